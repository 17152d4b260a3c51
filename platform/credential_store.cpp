/*
 * Stores secrets by key, either in the system keychain through QKeychain or in a container in
 * memory. Each keychain call keeps its job in the coroutine frame, suspends on JobRun until the
 * job has finished, then turns its error into a result or a PlatformException. The memory store
 * goes through check() first, which can throw a preset failure.
 */
#include "credential_store.h"

#include "errors.h"

#include <qt6keychain/keychain.h>

#include <coroutine>

namespace platform {
namespace {

PlatformException keychainError(const QKeychain::Job& job) {
    return PlatformException(QStringLiteral("keychain_%1").arg(int(job.error())), job.errorString());
}

// Starts the job and resumes once it has finished. The connection is made before start() and
// queued, because a job may report "finished" from inside start() (no D-Bus, for one).
struct JobRun {
    QKeychain::Job& job;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        // The job is a local of the waiting coroutine, so it must not delete itself when it
        // finishes.
        job.setAutoDelete(false);
        // With the job as context, destroying it also drops a resume still in the queue.
        QObject::connect(
            &job, &QKeychain::Job::finished, &job, [waiting] { waiting.resume(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        job.start();
    }
    void await_resume() const noexcept {}
};

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

// Never sets the insecure fallback: a secret must not end up in a plain settings file.
QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    co_await JobRun{job};
    // A missing key is an answer, not a failure. An entry holding an empty text still returns a
    // value, so callers can tell the two apart.
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw keychainError(job);
    co_return job.textData();
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QString value) {
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    co_await JobRun{job};
    if (job.error() != QKeychain::NoError)
        throw keychainError(job);
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    co_await JobRun{job};
    // Removing a key that is not there counts as done, so a repeated remove succeeds.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw keychainError(job);
}

// Runs before the entries are touched, so a preset failure leaves them unchanged. The access is
// counted first, which includes the calls that throw.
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
