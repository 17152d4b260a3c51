#include "platform/core/service_registry.h"
#include "platform/widgets/router.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

struct Controller {
    explicit Controller(int* alive) : alive(alive) { ++*alive; }
    ~Controller() { --*alive; }
    int* alive;
};

struct Other {};

TEST(Router, ReplacingTheStackReleasesRouteBoundServicesAfterTheCurrentEvent) {
    platform::ServiceRegistry registry;
    QStackedWidget host;
    platform::Router router(&host, registry);
    int alive = 0;
    int created = 0;
    registry.registerForRoute<Controller>(QStringLiteral("/pairing"), [&] {
        ++created;
        return std::make_shared<Controller>(&alive);
    });
    registry.registerLazy<Other>([] { return std::make_shared<Other>(); });
    router.addRoute(QStringLiteral("/pairing"), [&] {
        registry.get<Controller>();
        return new QLabel(QStringLiteral("pairing"));
    });
    router.addRoute(QStringLiteral("/dashboard"), [] { return new QLabel(QStringLiteral("dashboard")); });

    EXPECT_EQ(created, 0); // nothing is created before its first lookup
    router.replaceAll(QStringLiteral("/pairing"));
    EXPECT_EQ(alive, 1);
    registry.get<Other>();

    router.replaceAll(QStringLiteral("/dashboard"));
    EXPECT_EQ(router.stack(), QStringList{QStringLiteral("/dashboard")});
    EXPECT_FALSE(registry.isAlive<Controller>());
    EXPECT_EQ(alive, 1); // the caller may still be running inside it
    QCoreApplication::processEvents();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(registry.isAlive<Other>()); // permanent services stay

    // Entering the route anew gives a fresh controller.
    router.replaceAll(QStringLiteral("/pairing"));
    EXPECT_EQ(created, 2);
    EXPECT_EQ(alive, 1);

    // Once the screens are gone (the window closing), the route's services go at once, while the
    // permanent ones they may use are still there; no later event may find them alive.
    registry.releaseRoutesNow();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(registry.isAlive<Controller>());
    EXPECT_TRUE(registry.isAlive<Other>());
    registry.clear();
    QCoreApplication::processEvents();
}

TEST(Router, PushKeepsTheStackAndUnknownRoutesAreErrors) {
    platform::ServiceRegistry registry;
    QStackedWidget host;
    platform::Router router(&host, registry);
    router.addRoute(QStringLiteral("/"), [] { return new QLabel(QStringLiteral("a")); });
    router.addRoute(QStringLiteral("/about"), [] { return new QLabel(QStringLiteral("b")); });
    router.replaceAll(QStringLiteral("/"));
    router.push(QStringLiteral("/about"));
    EXPECT_EQ(router.stack(), (QStringList{QStringLiteral("/"), QStringLiteral("/about")}));
    EXPECT_EQ(static_cast<QLabel*>(router.currentScreen())->text(), QStringLiteral("b"));
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.stack(), QStringList{QStringLiteral("/")});
    EXPECT_THROW(router.push(QStringLiteral("/nowhere")), platform::Error);
}

} // namespace
