/*
 * Runs the whole application through device activation against a scripted pairing server.
 * Activation scripts the start and claim answers, initialises the services, builds the app and
 * registers a controller with a fixed clock; a test then scripts the status answers and calls
 * open(). From there the controller starts a session, polls its status and claims the credentials
 * once approved, while waitUntil() watches the route, the controller state and the labels. The
 * tests cover storing and logout, rejection, a store that refuses writes, an unreachable server,
 * retry and leaving the route.
 */
#include "app/domain/services/api_service.h"
#include "app/interface/app.h"
#include "app/interface/features/auth/controllers/auth_controller.h"
#include "app/interface/features/auth/controllers/pairing_controller.h"
#include "app/interface/features/auth/screens/pairing_screen.h"
#include "app/interface/startup.h"
#include "platform/core/language.h"
#include "platform/widgets/router.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Answer = FixtureServer::Answer;
using tessaro::PairingState;

// The s-1 in the status and claim paths is the session_id that started() hands out; they must
// change together.
const QString kStart = QStringLiteral("/api/v1/pairing/sessions/start");
const QString kStatus = QStringLiteral("/api/v1/pairing/sessions/s-1/status");
const QString kClaim = QStringLiteral("/api/v1/pairing/sessions/s-1/claim");
const QDateTime kNow(QDate(2031, 5, 1), QTime(10, 0), Qt::UTC);

// Against kNow the default expiry leaves 300 s, which the screen shows as 5:00.
Answer started(const char* code, const char* expiry = "2031-05-01T10:05:00Z") {
    return {201, QByteArray(R"({"session_id":"s-1","pairing_code":")") + code +
                     R"(","claim_token":"tok-secret","expires_at":")" + expiry + "\"}"};
}
Answer status(const char* value) {
    return {200, QByteArray(R"({"status":")") + value + "\"}"};
}
// The tests look for these same api_key and employee_name values in the stores, the request header
// and the log.
const Answer kClaimed{200, R"({"employee_id":"e-7","employee_name":"Camille Laurent","api_key":"key-secret",)"
                           R"("app_slug":"tessaro","company_id":"c-1"})"};

// The application opened without a stored key, so it goes to the activation screen, against a
// scripted pairing server; polls every 20 ms and the clock stands at kNow.
struct Activation {
    FixtureServer server; // outlives the client in the services, whose open connections it would wait for
    AppServices services;
    std::unique_ptr<tessaro::TessaroApp> app;

    explicit Activation(QString pairingUrl = {}) {
        server.script(QStringLiteral("POST"), kStart, started("ABC123"));
        server.script(QStringLiteral("POST"), kClaim, kClaimed);
        // Set before the services are initialised and the app is built, so that both find the
        // test's address.
        platform::EnvSettings::set(
            {{QStringLiteral("KVR_BASE_URL"), pairingUrl.isEmpty() ? server.baseUrl() : pairingUrl}});
        runSync(tessaro::_initializeServices());
        app = std::make_unique<tessaro::TessaroApp>(1ms);
        // The texts below are the English ones, whatever the system's language.
        platform::LanguageSelection::instance().update({QStringLiteral("en")});
        auto& registry = platform::ServiceRegistry::instance();
        // Registered before open(), so the controller made for the route has the standing clock
        // and the short poll interval.
        registry.registerForRoute<tessaro::PairingController>(QStringLiteral("/pairing"), [] {
            return std::make_shared<tessaro::PairingController>(
                platform::ServiceRegistry::instance().get<platform::HttpClient>(), [] { return kNow; }, 20ms);
        });
    }
    ~Activation() {
        // The selected language is global: a test that chose French must not pass it on. The app
        // goes next, while the services and the server are still there.
        platform::LanguageSelection::instance().update({QStringLiteral("en")});
        app.reset();
    }
    void open() {
        app->show();
        // ASSERT_TRUE needs a function returning void, so open() gives nothing back. The stack
        // must hold the pairing route alone.
        ASSERT_TRUE(waitUntil([&] { return stack() == QStringList{QStringLiteral("/pairing")}; }));
    }
    // May be called again in mid-test: later polls then get the new answers.
    void statuses(QList<Answer> answers) { server.scriptSequence(QStringLiteral("GET"), kStatus, answers); }
    QStringList stack() const { return app->router().stack(); }
    tessaro::PairingController& controller() const {
        return platform::ServiceRegistry::instance().get<tessaro::PairingController>();
    }
    bool inState(PairingState state) const {
        // The controller comes and goes with the route, so isAlive() is asked before get(); a wait
        // can then run while there is none.
        return platform::ServiceRegistry::instance().isAlive<tessaro::PairingController>() &&
               controller().state.get() == state;
    }
    template <typename W = QLabel>
    W* find(const char* name) const {
        return app->window()->findChild<W*>(QString::fromLatin1(name));
    }
    QString text(const char* name) const {
        auto* label = find(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    std::optional<QString> storedKey() const {
        return runSync(services.credentials->read(QStringLiteral("api_key")));
    }
    QVariant storedName() const { return services.prefs.raw(QStringLiteral("employee_name")); }
};

TEST(Activation, StoresTheCredentialsAndOpensTheDashboardWithoutLoggingSecrets) {
    // Declared first, so it also records the start-up and outlives the activation.
    LogCapture log;
    Activation activation;
    // Two PENDING answers come first, so the approval is found only if polling goes on after an
    // answer that settles nothing.
    activation.statuses({status("PENDING"), status("PENDING"), status("APPROVED")});
    activation.open();

    // The dashboard has replaced the pairing route, so there is no way back to it.
    ASSERT_TRUE(waitUntil([&] { return activation.stack() == QStringList{QStringLiteral("/dashboard")}; }));
    EXPECT_EQ(activation.storedKey(), QStringLiteral("key-secret"));
    EXPECT_EQ(activation.storedName(), QStringLiteral("Camille Laurent"));
    auto& registry = platform::ServiceRegistry::instance();
    EXPECT_TRUE(registry.get<tessaro::ApiService>().hasApiKey());
    EXPECT_EQ(registry.get<tessaro::ApiService>()._headers().value(QStringLiteral("Authorization")),
              QStringLiteral("Bearer key-secret"));
    EXPECT_EQ(registry.get<tessaro::AuthController>().employeeName.get(), QStringLiteral("Camille Laurent"));
    // Neither the claim token from started() nor the API key from kClaimed may reach the log.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("tok-secret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("key-secret"))) << line.toStdString();
    }

    // Logout forgets both values and leaves the activation screen alone on the stack.
    runSync(registry.get<tessaro::AuthController>().logout());
    EXPECT_EQ(activation.stack(), QStringList{QStringLiteral("/pairing")});
    EXPECT_FALSE(registry.get<tessaro::ApiService>().hasApiKey());
    EXPECT_EQ(activation.storedKey(), std::nullopt);
    EXPECT_FALSE(activation.storedName().isValid());
    EXPECT_EQ(registry.get<tessaro::AuthController>().employeeName.get(), QString());
}

TEST(Activation, ShowsTheCodeWhileWaitingAndARejectionStoresNothing) {
    LogCapture log;
    Activation activation;
    activation.statuses({status("PENDING")});
    activation.open();
    ASSERT_TRUE(waitUntil([&] { return activation.text("pairingCode") == QStringLiteral("ABC 123"); }));
    EXPECT_EQ(activation.text("pairingInstruction"),
              QStringLiteral("Give this code to your administrator to activate this device."));
    EXPECT_EQ(activation.text("pairingCountdown"), QStringLiteral("5:00"));
    EXPECT_EQ(activation.find<QPushButton>("retryButton"), nullptr);

    activation.statuses({status("REJECTED")});
    ASSERT_TRUE(waitUntil([&] { return activation.inState(PairingState::rejected); }));
    // The controller keeps and logs one text, while the screen words the rejection in its own way.
    EXPECT_EQ(activation.controller().errorMessage.get(), QStringLiteral("Session rejected by admin"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[Pairing] Error: Session rejected by admin")));
    EXPECT_EQ(activation.text("pairingError"), QStringLiteral("Activation rejected by administrator."));
    EXPECT_NE(activation.find<QPushButton>("retryButton"), nullptr);
    EXPECT_EQ(activation.storedKey(), std::nullopt);
    EXPECT_FALSE(activation.storedName().isValid());
    EXPECT_EQ(activation.stack(), QStringList{QStringLiteral("/pairing")});
}

TEST(Activation, CredentialsThatCannotBeStoredAreAFailureWithRetry) {
    LogCapture log;
    Activation activation;
    activation.services.credentials->failOn(platform::MemoryCredentialStore::Operation::Write,
                                            QStringLiteral("The keyring is locked"));
    activation.statuses({status("APPROVED")});
    activation.open();

    ASSERT_TRUE(waitUntil([&] { return !activation.controller().errorMessage.get().isEmpty(); }));
    // The server's approval stands although the key could not be saved. A completed state alone
    // therefore does not mean success: the screen has to look at errorMessage too.
    EXPECT_EQ(activation.controller().state.get(), PairingState::completed);
    const QString message = activation.controller().errorMessage.get();
    EXPECT_TRUE(message.contains(QStringLiteral("The keyring is locked"))) << message.toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[Pairing] Unexpected error: ") + message));
    // Not shown as a success: the failure and a way to try again.
    EXPECT_EQ(activation.text("pairingError"), message);
    EXPECT_NE(activation.find<QPushButton>("retryButton"), nullptr);
    EXPECT_EQ(activation.stack(), QStringList{QStringLiteral("/pairing")});
    // With the key refused, the name is not kept either, so no half of the credentials stays
    // behind.
    EXPECT_FALSE(activation.storedName().isValid());
}

TEST(Activation, AnUnreachableServerShowsTheTransportErrorVerbatimInFrench) {
    LogCapture log;
    // Nothing is expected to listen on port 1, so the connection is refused.
    Activation activation(QStringLiteral("http://127.0.0.1:1"));
    // Comes after the constructor, which sets English, and before open().
    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    activation.open();

    ASSERT_TRUE(waitUntil([&] { return activation.inState(PairingState::error); }));
    const QString message = activation.controller().errorMessage.get();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Connection refused"))) << message.toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[Pairing] Unexpected error: ") + message));
    EXPECT_EQ(activation.text("title"), QStringLiteral("Activation appareil"));
    // The title and the button are translated, the transport's message is not.
    EXPECT_EQ(activation.text("pairingError"), message);
    ASSERT_NE(activation.find<QPushButton>("retryButton"), nullptr);
    EXPECT_EQ(activation.find<QPushButton>("retryButton")->text(), QStringLiteral("Réessayer"));
}

TEST(Activation, RetryAfterAnExpiryStartsAFreshSessionWithItsOwnCountdown) {
    Activation activation;
    activation.statuses({status("EXPIRED")});
    activation.open();
    ASSERT_TRUE(waitUntil([&] { return activation.inState(PairingState::expired); }));
    EXPECT_EQ(activation.controller().errorMessage.get(), QStringLiteral("Session expired"));
    EXPECT_EQ(activation.text("pairingError"), QStringLiteral("Activation code expired."));

    // Scripted before the click, which starts the new session. Eight characters are shown
    // ungrouped, and 10:02:05 less 10:00 leaves 125 s, so 2:05 and not the 5:00 of the default
    // expiry.
    activation.server.script(QStringLiteral("POST"), kStart, started("XYZ78901", "2031-05-01T10:02:05Z"));
    activation.statuses({status("PENDING")});
    QTest::mouseClick(activation.find<QPushButton>("retryButton"), Qt::LeftButton);
    // At once: the message is gone and the screen says it is starting.
    EXPECT_EQ(activation.controller().errorMessage.get(), QString());
    EXPECT_EQ(activation.text("pairingStatus"), QStringLiteral("Starting activation..."));

    ASSERT_TRUE(waitUntil([&] { return activation.text("pairingCode") == QStringLiteral("XYZ78901"); }));
    EXPECT_EQ(activation.text("pairingCountdown"), QStringLiteral("2:05"));
    // One start for the first attempt and one for the retry.
    EXPECT_EQ(activation.server.requestsTo(QStringLiteral("POST"), kStart).size(), 2);
}

TEST(Activation, LeavingTheRouteCancelsTheAttempt) {
    Activation activation;
    activation.statuses({status("PENDING")});
    activation.open();
    ASSERT_TRUE(waitUntil([&] { return activation.inState(PairingState::waitingApproval); }));
    // A weak pointer, so the test itself does not keep the service alive; expired() then means
    // that its last owner let go.
    std::weak_ptr<morvel::PairingService> service = activation.controller().service;

    activation.app->router().replaceAll(QStringLiteral("/dashboard"));
    ASSERT_TRUE(waitUntil([&] { return service.expired(); }));
    // Counted after the service is gone. The 100 ms wait spans five poll intervals of 20 ms, so a
    // poll still running would raise the number.
    const auto polls = activation.server.requestsTo(QStringLiteral("GET"), kStatus).size();
    QTest::qWait(100);
    EXPECT_EQ(activation.server.requestsTo(QStringLiteral("GET"), kStatus).size(), polls);
    EXPECT_TRUE(activation.server.requestsTo(QStringLiteral("POST"), kClaim).isEmpty());
}

} // namespace
