#include "router.h"

#include "platform/core/errors.h"
#include "platform/core/service_registry.h"

#include <QStackedWidget>

namespace platform {

Router::Router(QStackedWidget* host, ServiceRegistry& registry, QObject* parent)
    : QObject(parent), m_host(host), m_registry(registry) {}

void Router::addRoute(const QString& name, Builder builder) {
    m_builders.insert(name, std::move(builder));
}

QWidget* Router::build(const QString& name) {
    const auto it = m_builders.constFind(name);
    if (it == m_builders.constEnd())
        throw Error(QStringLiteral("Unknown route: %1").arg(name));
    // The name is on the stack before the screen is built, so route-bound services that the
    // screen looks up while it is built belong to the new route.
    m_pages.append({name, nullptr});
    QWidget* screen = (*it)();
    m_pages.last().screen = screen;
    m_host->addWidget(screen);
    m_host->setCurrentWidget(screen);
    return screen;
}

void Router::push(const QString& name) {
    build(name);
    settle();
}

void Router::replaceAll(const QString& name) {
    const QList<Page> old = m_pages;
    m_pages.clear();
    // Every old route leaves, even one of the same name: its bound services go, and the new
    // route gets fresh ones.
    m_registry.releaseRoutesNotIn({});
    build(name);
    for (const Page& page : old) {
        if (page.screen) {
            m_host->removeWidget(page.screen);
            page.screen->deleteLater();
        }
    }
    settle();
}

bool Router::pop() {
    if (m_pages.size() < 2)
        return false;
    const Page top = m_pages.takeLast();
    if (top.screen) {
        m_host->removeWidget(top.screen);
        top.screen->deleteLater();
    }
    m_host->setCurrentWidget(m_pages.last().screen);
    settle();
    return true;
}

void Router::settle() {
    const QStringList names = stack();
    m_registry.releaseRoutesNotIn(names);
    emit stackChanged(names);
}

QStringList Router::stack() const {
    QStringList names;
    for (const Page& page : m_pages)
        names.append(page.name);
    return names;
}

QWidget* Router::currentScreen() const {
    return m_pages.isEmpty() ? nullptr : m_pages.last().screen.data();
}

} // namespace platform
