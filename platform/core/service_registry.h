#pragma once

#include "errors.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace platform {

// Process-wide registry of long-lived services, looked up by type. A service is created at its
// first lookup; one bound to a route is released when that route leaves the navigation stack,
// and created afresh at the next lookup.
class ServiceRegistry {
public:
    static ServiceRegistry& instance();

    template <typename T>
    void registerInstance(std::shared_ptr<T> service) {
        Entry entry;
        entry.instance = std::move(service);
        m_entries[typeid(T)] = std::move(entry);
    }

    template <typename T>
    void registerLazy(std::function<std::shared_ptr<T>()> factory) {
        Entry entry;
        entry.factory = [factory = std::move(factory)] { return std::shared_ptr<void>(factory()); };
        m_entries[typeid(T)] = std::move(entry);
    }

    template <typename T>
    void registerForRoute(const QString& route, std::function<std::shared_ptr<T>()> factory) {
        registerLazy<T>(std::move(factory));
        m_entries[typeid(T)].route = route;
    }

    template <typename T>
    T& get() {
        return *static_cast<T*>(lookup(typeid(T)));
    }

    // Shares ownership, for a screen that must keep its controller while it is torn down.
    template <typename T>
    std::shared_ptr<T> share() {
        lookup(typeid(T));
        return std::static_pointer_cast<T>(m_entries.at(typeid(T)).instance);
    }

    template <typename T>
    bool isRegistered() const {
        return m_entries.count(typeid(T)) > 0;
    }

    // True when the service exists now (created and not released).
    template <typename T>
    bool isAlive() const {
        const auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    // Releases every route-bound service whose route is not on the stack. The release is deferred
    // to the event loop, because the service may be the very caller that changed the stack.
    void releaseRoutesNotIn(const QStringList& stack);

    // Releases every route-bound service at once, for when no route's code can be running (its
    // screens are gone). Their work is called off while the services it runs on still exist.
    void releaseRoutesNow();

    // Drops every registration (tests start from a clean registry).
    void clear();

private:
    struct Entry {
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> instance;
        QString route;
    };
    void* lookup(std::type_index type);
    std::unordered_map<std::type_index, Entry> m_entries;
};

} // namespace platform
