#include "app/domain/services/background_file_writer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using tessaro::BackgroundFileWriter;

// The chunks arrive in the order handed over, each with its own size, while two buffers take turns.
TEST(BackgroundFileWriter, WritesTheChunksInOrderWithTwoBuffersTakingTurns) {
    QByteArray file;
    BackgroundFileWriter writer([&file](const char* bytes, qsizetype size) {
        file.append(bytes, size);
        return true;
    });
    QByteArray chunk(4, Qt::Uninitialized);
    std::set<const char*> buffers;
    QByteArray expected;
    for (int i = 0; i < 50; ++i) {
        buffers.insert(chunk.constData());
        const QByteArray text = QByteArray::number(i % 1000).leftJustified(4, '.', true);
        const qsizetype size = 1 + i % 4; // the last chunk is rarely full
        std::memcpy(chunk.data(), text.constData(), size_t(size));
        expected.append(text.left(size));
        ASSERT_TRUE(writer.hand(chunk, size));
        EXPECT_EQ(chunk.size(), 4);
    }
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(file, expected);
    EXPECT_EQ(buffers.size(), 2u);
}

// A chunk the file refused stops the writing: a later hand-over or the finish says so, and
// nothing after it is written.
TEST(BackgroundFileWriter, AFailedWriteIsReportedAndEndsTheWriting) {
    int writes = 0;
    BackgroundFileWriter writer([&writes](const char*, qsizetype) { return ++writes < 2; });
    QByteArray chunk(8, 'x');
    bool handed = true;
    for (int i = 0; i < 10 && handed; ++i)
        handed = writer.hand(chunk, 8);
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writes, 2);
}

} // namespace
