#include "platform/core/network_thread.h"

#include "platform/core/background_priority.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace platform {

NetworkThread::NetworkThread() : m_anchor(new QObject) {
    m_thread.setObjectName(QStringLiteral("network"));
    m_anchor->moveToThread(&m_thread);
    // Deleted on its own thread, as that thread ends.
    QObject::connect(&m_thread, &QThread::finished, m_anchor, &QObject::deleteLater);
    m_thread.start();
    // First on the thread, before the manager starts its own thread for HTTP, which takes its
    // priority from this one: copying an answer in is bulk work, and at the window's priority
    // it held the window off a core for tens of milliseconds at a time.
    post([] { runBelowInterface(); });
}

NetworkThread::~NetworkThread() {
    post([this] {
        m_closing = true;
        if (m_manager) {
            // Idle kept-alive connections close now, not when the manager finally goes.
            m_manager->clearConnectionCache();
            const QList<QNetworkReply*> replies = m_manager->findChildren<QNetworkReply*>();
            for (QNetworkReply* reply : replies) {
                if (reply->isRunning())
                    reply->abort();
            }
        }
        // Aborted transfers end from the event loop; the last one to end stops the thread.
        post([this] { stopIfIdle(); });
    });
    m_thread.wait();
}

void NetworkThread::post(std::function<void()> work) const {
    QMetaObject::invokeMethod(m_anchor, std::move(work), Qt::QueuedConnection);
}

QNetworkAccessManager& NetworkThread::manager() {
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(m_anchor);
        // Redirects would hide the server's own 3xx answer, which counts as a failure.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *m_manager;
}

void NetworkThread::transferEnded() {
    --m_transfers;
    // Not at once: the transfer's reply may be in the middle of telling it so.
    if (m_closing)
        post([this] { stopIfIdle(); });
}

void NetworkThread::stopIfIdle() {
    if (!m_closing || m_transfers > 0)
        return;
    delete m_manager;
    m_manager = nullptr;
    m_thread.quit();
}

} // namespace platform
