#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

// One running copy of a program per user: the first start listens on a socket in the user's own
// runtime folder (which only that user can enter); a later start finds it there, asks it to come
// forward and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` names the socket inside the runtime folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now listens for later starts); false when another copy
    // runs and has been asked to come forward.
    bool claim();
    QString socketPath() const { return m_path; }

signals:
    // A later start asked this copy to come forward.
    void anotherStart();

private:
    bool askRunningCopy() const;

    QString m_path;
    QLocalServer* m_server = nullptr;
};

} // namespace platform
