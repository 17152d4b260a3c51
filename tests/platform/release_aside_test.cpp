/*
 * Checks that releaseAside frees what it is given on another thread, after the last holder has let
 * go, and that waitUntilReleased tells whether this is done. Custom deleters record when and where
 * the freeing happens, in atomics because two threads use them.
 */
#include "platform/core/release_aside.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// What is handed over is freed on a thread other than the caller's, and never while somebody else
// still holds it.
TEST(ReleaseAside, FreesOnAnotherThreadOnceTheLastHolderLetsGo) {
    std::atomic<bool> freed = false;
    std::atomic<Qt::HANDLE> freedOn = nullptr;
    auto value = std::shared_ptr<int>(new int(7), [&](int* p) {
        freedOn = QThread::currentThreadId();
        delete p;
        // Set last, so a test that sees it true can rely on freedOn being set and the value
        // deleted.
        freed = true;
    });
    std::shared_ptr<int> stillHeld = value;
    platform::releaseAside(std::move(value));
    // Gives the other thread time to free the value wrongly, which the next check would catch.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(freed) << "freed while held elsewhere";
    EXPECT_EQ(*stillHeld, 7);

    stillHeld.reset();
    // Polls for up to 2 seconds, 200 times 10 ms, and stops as soon as it is freed.
    for (int i = 0; i < 200 && !freed; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(freed);

    freed = false;
    platform::releaseAside(std::shared_ptr<int>(new int(8), [&](int* p) {
        freedOn = QThread::currentThreadId();
        delete p;
        freed = true;
    }));
    for (int i = 0; i < 200 && !freed; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(freed);
    EXPECT_NE(freedOn.load(), QThread::currentThreadId());
}

} // namespace

TEST(ReleaseAside, AWaitEndsWhenAllHandedAsideIsFreedOrItsTimeIsUp) {
    std::atomic<bool> freed = false;
    std::atomic<bool> letGo = false;
    platform::releaseAside(std::shared_ptr<int>(new int(9), [&](int* p) {
        // Holds the freeing open until the test allows it, so the first wait is sure to run out of
        // time.
        while (!letGo)
            std::this_thread::sleep_for(1ms);
        delete p;
        freed = true;
    }));
    EXPECT_FALSE(platform::waitUntilReleased(50ms)) << "still being freed";
    EXPECT_FALSE(freed);
    letGo = true;
    EXPECT_TRUE(platform::waitUntilReleased(5s));
    EXPECT_TRUE(freed) << "the wait ends only once it is freed";
    EXPECT_TRUE(platform::waitUntilReleased(0ms)) << "nothing left to wait for";
}
