#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

namespace platform {

// Secure storage of texts by key. The store's own failures raise PlatformException.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Deleting a key that does not exist is no error.
    virtual QCoro::Task<> remove(QString key) = 0;
};

// The operating system's credential store (Credential Manager, Keychain, Secret Service).
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};

// Kept in memory, for tests: each operation can be made to fail with a platform error.
class MemoryCredentialStore final : public CredentialStore {
public:
    enum class Operation { Read, Write, Remove };

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    void failOn(Operation operation, QString message) { m_failures.insert(operation, std::move(message)); }
    const QHash<QString, QString>& entries() const { return m_entries; }
    int accessCount() const { return m_accesses; }

private:
    void check(Operation operation);
    QHash<QString, QString> m_entries;
    QHash<Operation, QString> m_failures;
    int m_accesses = 0;
};

} // namespace platform
