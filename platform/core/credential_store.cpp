#include "credential_store.h"

#include "errors.h"

#include "off_thread.h"

#include <QEventLoop>
#include <QThreadPool>
#include <qt6keychain/keychain.h>

#include <memory>

namespace platform {
namespace {

// Runs a job to its end on the calling thread, in an event loop of its own.
void runJob(QKeychain::Job& job) {
    QEventLoop loop;
    job.setAutoDelete(false);
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    job.start();
    loop.exec();
}

// The store's work (a D-Bus exchange and a key agreement with the Secret Service, on Linux)
// runs on one thread of its own, so the interface thread stays free meanwhile. One thread for
// every job: the platform libraries bind their connection to the thread that opened it.
QThreadPool& keychainThread() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

struct Outcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;

    void throwIfFailed(bool missingIsFine) const {
        if (error == QKeychain::NoError || (missingIsFine && error == QKeychain::EntryNotFound))
            return;
        throw PlatformException(QStringLiteral("keychain_%1").arg(int(error)), errorString);
    }
};

template <typename Prepare>
QCoro::Task<Outcome> onKeychainThread(Prepare prepare) {
    return offThread(
        [prepare] {
            auto job = prepare();
            runJob(*job);
            Outcome outcome{job->error(), job->errorString(), {}};
            if constexpr (requires { job->textData(); })
                outcome.text = job->textData();
            return outcome;
        },
        &keychainThread());
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

// Each task is named before it is awaited: g++ 12 destroys a lambda temporary inside a
// co_await expression too early.
// Never sets the insecure fallback: a secret must not end up in a plain settings file.
QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
    auto pending = onKeychainThread([service = m_service, key] {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
        job->setKey(key);
        return job;
    });
    const Outcome outcome = co_await std::move(pending);
    outcome.throwIfFailed(true);
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return outcome.text;
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QString value) {
    auto pending = onKeychainThread([service = m_service, key, value] {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
    const Outcome outcome = co_await std::move(pending);
    outcome.throwIfFailed(false);
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
    auto pending = onKeychainThread([service = m_service, key] {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
        job->setKey(key);
        return job;
    });
    const Outcome outcome = co_await std::move(pending);
    outcome.throwIfFailed(true);
}

void MemoryCredentialStore::check(Operation operation) {
    ++m_accesses;
    const auto it = m_failures.constFind(operation);
    if (it != m_failures.constEnd())
        throw PlatformException(QStringLiteral("memory_store"), *it);
}

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key) {
    check(Operation::Read);
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemoryCredentialStore::write(QString key, QString value) {
    check(Operation::Write);
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryCredentialStore::remove(QString key) {
    check(Operation::Remove);
    m_entries.remove(key);
    co_return;
}

} // namespace platform
