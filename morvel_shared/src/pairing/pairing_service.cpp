/*
 * Runs a pairing attempt as a chain of coroutines: start a session, poll its status on a timer,
 * claim the credentials. performFullPairing() drives the steps and suspends while polls are under
 * way; _poll() or cancel() ends that wait through _resolve(), which stores the status and resumes
 * the attempt from the event loop. After each wait the attempt checks m_cancelled, so a late
 * answer is dropped. The attempt and its polls hold shared pointers to the service, which must
 * therefore be owned by a shared_ptr, as create() arranges.
 */
#include "pairing_service.h"

#include "pairing_exception.h"
#include "platform/core/http_client.h"
#include "platform/core/json/json_reader.h"
#include "platform/core/logger.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace morvel {

namespace {

const platform::HttpHeaders kJsonHeaders{
    {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};

// Building the body through QJsonObject escapes the value: "app_slug" and "demo" give
// {"app_slug":"demo"}.
QString jsonBody(const char* key, const QString& value) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QLatin1String(key), value}}).toJson(QJsonDocument::Compact));
}

QString statusOf(const QByteArray& utf8) {
    using namespace platform::json;
    std::optional<QString> status;
    Document(utf8).forEachRootField([&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "status"))
            status = optionalString(v, at);
        else
            skip(v, at);
    });
    return required(std::move(status), Path(), "status");
}

} // namespace

std::shared_ptr<PairingService> PairingService::create(QString pairingBaseUrl, QString appSlug,
                                                       platform::HttpClient& http, Clock now,
                                                       std::chrono::milliseconds pollInterval) {
    // An empty clock means the system time. UTC suits any expiry, since QDateTime compares
    // instants whatever their zones.
    if (!now)
        now = [] { return QDateTime::currentDateTimeUtc(); };
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<PairingService>(new PairingService(std::move(pairingBaseUrl), std::move(appSlug),
                                                              http, std::move(now), pollInterval));
}

PairingService::PairingService(QString pairingBaseUrl, QString appSlug, platform::HttpClient& http, Clock now,
                               std::chrono::milliseconds pollInterval)
    : m_pairingBaseUrl(std::move(pairingBaseUrl)), m_appSlug(std::move(appSlug)), m_http(http),
      m_now(std::move(now)), m_pollInterval(pollInterval) {}

PairingService::~PairingService() {
    stopPolling();
}

// The state is stored before the callback runs, so a callback that reads state() sees the new one.
// Equal states are not filtered: cancel() on an idle service reports idle again.
void PairingService::_setState(PairingState state) {
    m_state = state;
    if (onStateChanged)
        onStateChanged(state);
}

// Needs m_startResult, so it may be called only once the session has started. Id "abc" with tail
// "/status" ends in "/sessions/abc/status".
QUrl PairingService::sessionUrl(const QString& tail) const {
    // The session id goes into the path as received.
    return QUrl(m_pairingBaseUrl + QStringLiteral("/api/v1/pairing/sessions/") + m_startResult->sessionId +
                tail);
}

void PairingService::throwIfCancelled() const {
    if (m_cancelled)
        throw PairingException(QStringLiteral("Cancelled"));
}

QCoro::Task<PairingClaimResult> PairingService::performFullPairing() {
    // The attempt may outlive its owner's interest (a cancel while a request is out).
    const auto self = shared_from_this();
    // Tells cancel() that there is an attempt to end. The old resolution must go too, or the wait
    // would return at once with the previous status.
    m_outcomePending = true;
    m_cancelled = false;
    m_resolution.reset();
    try {
        _setState(PairingState::starting);
        // Stored before waitingApproval is reported, so the state callback can already read the
        // pairing code from startResult().
        m_startResult = co_await _startSession();
        throwIfCancelled();
        _setState(PairingState::waitingApproval);

        const QString status = co_await _pollUntilResolved();
        // Must come before the status is compared: a cancel resolves the wait with a null text,
        // which would otherwise fall through to the expired case.
        throwIfCancelled();
        if (status == u"APPROVED") {
            _setState(PairingState::claiming);
            PairingClaimResult result = co_await _claimCredentials();
            // Credentials claimed after a cancel are dropped: the attempt's outcome is settled.
            throwIfCancelled();
            _setState(PairingState::completed);
            m_outcomePending = false;
            stopPolling();
            co_return result;
        }
        if (status == u"REJECTED") {
            _setState(PairingState::rejected);
            throw PairingException(QStringLiteral("Session rejected by admin"));
        }
        // Only "EXPIRED" can reach this point, since _resolve() gets no other status than the
        // three final ones and the null text of a cancel.
        _setState(PairingState::expired);
        throw PairingException(QStringLiteral("Session expired"));
    } catch (...) {
        // A cancelled attempt stays idle, as cancel left it.
        if (!m_cancelled && m_state != PairingState::rejected && m_state != PairingState::expired)
            _setState(PairingState::error);
        m_outcomePending = false;
        stopPolling();
        throw;
    }
}

QCoro::Task<PairingStartResult> PairingService::_startSession() {
    const platform::HttpResponse response =
        co_await m_http.post(QUrl(m_pairingBaseUrl + QStringLiteral("/api/v1/pairing/sessions/start")),
                             kJsonHeaders, jsonBody("app_slug", m_appSlug));
    // Only 201 counts as a started session; even a 200 raises the error.
    if (response.statusCode != 201)
        throw PairingException(QStringLiteral("Failed to start pairing session: %1 %2")
                                   .arg(response.statusCode)
                                   .arg(response.body()));
    co_return PairingStartResult::fromJson(response.utf8());
}

QCoro::Task<QString> PairingService::_pollUntilResolved() {
    const QUrl statusUrl = sessionUrl(QStringLiteral("/status"));
    // The first poll goes out at once instead of one interval later. QCoro tasks start eagerly, so
    // the returned task need not be awaited.
    _poll(statusUrl);
    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, [this, statusUrl] { _poll(statusUrl); });
    m_pollTimer->start(m_pollInterval);
    // If the wait is already resolved, by a session past its expiry or by a cancel from the state
    // callback, await_ready() is true and the attempt goes on without suspending.
    co_return co_await Resolution{*this};
}

// One poll at a time: a tick while the last answer is still out sends nothing (unanswered polls
// would otherwise pile up and hold every connection to the server), and the polls still out when
// the wait ends are called off. The first final status wins.
QCoro::Task<> PairingService::_poll(QUrl statusUrl) {
    // Nobody awaits this task, so it keeps the service alive itself until its answer is in.
    const auto self = shared_from_this();
    if (m_resolution)
        co_return;
    // Checked before the in-flight test, so an unanswered poll cannot hold the attempt past its
    // expiry. With expiry at 12:00:00, a tick at 12:00:01 ends the wait even while a request is
    // out.
    if (m_now() > m_startResult->expiresAt) {
        _resolve(QStringLiteral("EXPIRED"));
        co_return;
    }
    if (m_pollInFlight)
        co_return;
    m_pollInFlight = true;
    // This poll keeps the token it started with, because stopPolling() puts a new one in the
    // member.
    const platform::Cancellation cancel = m_pollCancel;
    try {
        const platform::HttpResponse response = co_await m_http.get(statusUrl, {}, cancel);
        // Cleared as soon as the answer arrives, so every exit below leaves the next tick free to
        // poll. On cancellation the flag is left alone, since stopPolling() resets it.
        m_pollInFlight = false;
        // A bad answer does not end the wait: it is logged, and later ticks try again until the
        // session expires.
        if (response.statusCode != 200) {
            platform::logLine(QStringLiteral("[PairingService] Poll error: %1").arg(response.statusCode));
            co_return;
        }
        const QString status = statusOf(response.utf8());
        if (status == u"APPROVED" || status == u"REJECTED" || status == u"EXPIRED")
            _resolve(status);
    } catch (const platform::CancelledException&) {
        // The wait has ended; nothing to report.
    } catch (const platform::Error& error) {
        m_pollInFlight = false;
        platform::logLine(QStringLiteral("[PairingService] Poll exception: ") + error.toString());
    }
}

// The first call wins; later ones change nothing. If no one is waiting yet, the stored status is
// enough, as await_ready() will find it.
void PairingService::_resolve(QString status) {
    if (m_resolution)
        return;
    m_resolution = std::move(status);
    // Resumed from the event loop, never from inside the caller (a cancel may come from a destructor).
    if (const auto waiter = std::exchange(m_waiter, {}))
        QMetaObject::invokeMethod(
            this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<PairingClaimResult> PairingService::_claimCredentials() {
    const platform::HttpResponse response =
        co_await m_http.post(sessionUrl(QStringLiteral("/claim")), kJsonHeaders,
                             jsonBody("claim_token", m_startResult->claimToken));
    if (response.statusCode != 200)
        throw PairingException(QStringLiteral("Failed to claim credentials: %1 %2")
                                   .arg(response.statusCode)
                                   .arg(response.body()));
    co_return PairingClaimResult::fromJson(response.utf8());
}

// Can be called repeatedly: deleting a null timer does nothing. The member gets its new token
// before the old one is cancelled, so code run by that cancellation already sees the fresh one.
void PairingService::stopPolling() {
    delete std::exchange(m_pollTimer, nullptr);
    std::exchange(m_pollCancel, platform::Cancellation()).cancel();
    m_pollInFlight = false;
}

// m_cancelled is set before the wait is resolved, so the resumed attempt finds it and throws. If a
// start or claim request is out instead, the attempt notices when that request returns.
void PairingService::cancel() {
    stopPolling();
    if (m_outcomePending) {
        m_outcomePending = false;
        m_cancelled = true;
        // Ends the wait, so the attempt finishes instead of staying suspended for good.
        _resolve(QString());
    }
    _setState(PairingState::idle);
}

} // namespace morvel
