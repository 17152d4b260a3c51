/*
 * Runs the migrations an application has not applied yet, in list order, and stores the version
 * reached after each one. The shorter overload fetches the registered preference store and hands
 * over to the other, which does the work. The stored version doubles as the index of the next
 * step, so new steps belong at the end of the list.
 */
#include "data_migration_service.h"

#include "platform/core/logger.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"

namespace morvel {
namespace {

const QString kPrefix = QStringLiteral("\U0001F4E6 [Migration] ");
const QString kArrow = QStringLiteral(" \u2192 v");

} // namespace

QCoro::Task<> DataMigrationService::run(QString appName, QList<Migration> migrations) {
    if (migrations.isEmpty())
        co_return;
    auto& store = platform::ServiceRegistry::instance().get<platform::PreferenceStore>();
    co_await run(store, std::move(appName), std::move(migrations));
}

QCoro::Task<> DataMigrationService::run(platform::PreferenceStore& store, QString appName,
                                        QList<Migration> migrations) {
    if (migrations.isEmpty())
        co_return;
    const QString versionKey = appName + QStringLiteral("_data_schema_version");
    qint64 current = store.getInt(versionKey).value_or(0);
    // No version is below 0: such a value was not written by us. Taken as a fresh installation,
    // every step runs again (each is safe to repeat), rather than indexing before the first.
    if (current < 0) {
        platform::logLine(kPrefix + appName +
                          QStringLiteral(": version %1 invalide, reprise depuis v0").arg(current));
        current = 0;
    }
    const qint64 target = migrations.size();
    // With 3 steps, a stored 3 or 5 returns here, and a higher version is left as it stands.
    if (current >= target)
        co_return;

    platform::logLine(kPrefix + appName + QStringLiteral(": v%1").arg(current) + kArrow +
                      QStringLiteral("%1 (%2 migration(s))").arg(target).arg(target - current));
    for (qint64 i = current; i < target; ++i) {
        platform::logLine(kPrefix + appName + QStringLiteral(": exécution v%1").arg(i) + kArrow +
                          QString::number(i + 1));
        co_await migrations[i]();
        // Stored only once the step has finished: if the step from v1 to v2 throws, the store
        // still holds 1 and the next run resumes there.
        store.setInt(versionKey, i + 1);
    }
    platform::logLine(kPrefix + appName + QStringLiteral(": terminé (v%1)").arg(target));
}

} // namespace morvel
