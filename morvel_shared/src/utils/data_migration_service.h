#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace platform {
class PreferenceStore;
}

namespace morvel {

// One step of the local data: the step at position i takes the data from version i to i + 1.
using Migration = std::function<QCoro::Task<>()>;

// Brings an application's local data up to date, one recorded step at a time, so that a step
// that fails runs again at the next start and none after it has run.
class DataMigrationService {
public:
    // Uses the preference store of the service registry.
    static QCoro::Task<> run(QString appName, QList<Migration> migrations);
    static QCoro::Task<> run(platform::PreferenceStore& store, QString appName, QList<Migration> migrations);
};

} // namespace morvel
