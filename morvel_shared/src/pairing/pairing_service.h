#pragma once

#include "pairing_results.h"
#include "pairing_state.h"

#include "platform/core/cancellation.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace platform {
class HttpClient;
}

namespace morvel {

// The pairing protocol: start a session and get its activation code, poll the session's status
// until an administrator approves or rejects it or it expires, then claim the credentials. One
// service serves one attempt. Everything runs on the interface thread.
class PairingService : public QObject, public std::enable_shared_from_this<PairingService> {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr std::chrono::milliseconds kPollInterval{2500};

    // Shared, because an attempt keeps its service alive until its last request has answered.
    static std::shared_ptr<PairingService> create(QString pairingBaseUrl, QString appSlug,
                                                  platform::HttpClient& http, Clock now = {},
                                                  std::chrono::milliseconds pollInterval = kPollInterval);
    ~PairingService() override;

    // Runs the whole attempt; raises PairingException, or the transport or decoding error as it came.
    QCoro::Task<PairingClaimResult> performFullPairing();
    // Ends the attempt: no further polls, no claim, state idle. A request already sent is not
    // interrupted, but its answer changes nothing.
    void cancel();

    const QString& pairingBaseUrl() const { return m_pairingBaseUrl; }
    const QString& appSlug() const { return m_appSlug; }
    PairingState state() const { return m_state; }
    const std::optional<PairingStartResult>& startResult() const { return m_startResult; }
    bool isPolling() const { return m_pollTimer != nullptr; }

    // Called synchronously with the new state on every state change.
    std::function<void(PairingState)> onStateChanged;

private:
    PairingService(QString pairingBaseUrl, QString appSlug, platform::HttpClient& http, Clock now,
                   std::chrono::milliseconds pollInterval);

    // Suspends the attempt until the wait for a final status is resolved.
    struct Resolution {
        PairingService& service;
        bool await_ready() const noexcept { return service.m_resolution.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { service.m_waiter = waiter; }
        QString await_resume() const { return *service.m_resolution; }
    };

    void _setState(PairingState state);
    QCoro::Task<PairingStartResult> _startSession();
    QCoro::Task<QString> _pollUntilResolved();
    QCoro::Task<> _poll(QUrl statusUrl);
    QCoro::Task<PairingClaimResult> _claimCredentials();
    void _resolve(QString status);
    void stopPolling();
    QUrl sessionUrl(const QString& tail) const;
    void throwIfCancelled() const;

    QString m_pairingBaseUrl;
    QString m_appSlug;
    platform::HttpClient& m_http;
    Clock m_now;
    std::chrono::milliseconds m_pollInterval;
    PairingState m_state = PairingState::idle;
    std::optional<PairingStartResult> m_startResult;
    QTimer* m_pollTimer = nullptr;
    platform::Cancellation m_pollCancel; // the poll still out, called off when polling stops
    bool m_pollInFlight = false;
    bool m_outcomePending = false;
    bool m_cancelled = false;
    std::optional<QString> m_resolution;
    std::coroutine_handle<> m_waiter;
};

} // namespace morvel
