/*
 * Holds services by type and builds a lazy one through its factory at the first lookup. Releasing
 * a route empties only the instance and keeps the factory, so the next lookup builds a new one.
 */
#include "service_registry.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace platform {

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry registry;
    return registry;
}

void* ServiceRegistry::lookup(std::type_index type) {
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw Error(QStringLiteral("No service registered for %1").arg(QString::fromLatin1(type.name())));
    Entry& entry = it->second;
    if (!entry.instance)
        entry.instance = entry.factory();
    return entry.instance.get();
}

void ServiceRegistry::releaseRoutesNotIn(const QStringList& stack) {
    for (auto& [type, entry] : m_entries) {
        if (entry.route.isEmpty() || !entry.instance || stack.contains(entry.route))
            continue;
        // The empty lambda owns the service until the event loop drops it, after the caller has
        // returned. The move has already emptied the entry, so a lookup in between builds a new
        // service.
        QTimer::singleShot(0, QCoreApplication::instance(), [released = std::move(entry.instance)] {});
        entry.instance.reset();
    }
}

void ServiceRegistry::releaseRoutesNow() {
    // Destroyed after the walk: a destructor may look up other services.
    std::vector<std::shared_ptr<void>> released;
    for (auto& [type, entry] : m_entries)
        if (!entry.route.isEmpty() && entry.instance)
            released.push_back(std::move(entry.instance));
}

void ServiceRegistry::clear() {
    m_entries.clear();
}

} // namespace platform
