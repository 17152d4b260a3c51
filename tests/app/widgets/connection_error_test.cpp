/*
 * Follows a failure from exception to notice: LoadError::from captures it, two rules of
 * ConnectionErrorWidget classify it, and the widget shows a text for the kind found. One rule says
 * whether the failure counts as a connection problem, the other which kind to show, and they
 * answer independently. The rules are tried first on constructed exceptions, then on real failed
 * requests, so the constructed ones are tied to what the client really throws. The last case
 * changes the process-wide language while notices exist and must set it back.
 */
#include "app/domain/services/api_exception.h"
#include "app/domain/services/load_error.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "platform/core/http_client.h"
#include "platform/core/language.h"
#include "tests/support/run_sync.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tessaro::ConnectionErrorType;
using tessaro::ConnectionErrorWidget;
using tessaro::LoadError;

// The parameter is the base type, so LoadError::from has to find the concrete exception at run
// time. The exceptions in the table below are temporaries, gone before the rules run, so the
// LoadError must hold all that the rules need.
LoadError caught(const std::exception& error) {
    return LoadError::from(error);
}

// What a real request through the HTTP client fails with.
LoadError requestFailure(const QString& url) {
    platform::HttpClient client;
    try {
        // runSync waits for the request and lets its failure out as an exception, which the
        // handler turns into a LoadError just as caught does.
        runSync(client.get(QUrl(url), {}));
    } catch (const std::exception& error) {
        return LoadError::from(error);
    }
    // Reached only if the request succeeds. The failure is recorded and an empty error returned,
    // so the caller's own checks still run.
    ADD_FAILURE() << "no failure for " << url.toStdString();
    return {};
}

TEST(ConnectionErrorRules, ByTypeAndTransportKindFirstThenByText) {
    using Kind = platform::TransportException::Kind;
    const struct {
        const char* name;
        LoadError error;
        // Outside transport errors this depends on the exact words: "Connection refused" counts,
        // the same in lower case does not. The status code does not settle it either: 500 with
        // "boom" is no connection problem, while 504 with "upstream timed out" is one.
        bool connection;
        // This is filled in even where connection is false, and serverUnavailable is the answer
        // when nothing points to the network. Letter case is ignored here: "NETWORK IS
        // UNREACHABLE" from a plain Error gives noNetwork although it does not count as a
        // connection problem.
        ConnectionErrorType type;
    } cases[] = {
        {"transport error naming a failed lookup",
         caught(
             platform::TransportException(Kind::HostLookupFailed, QStringLiteral("Failed host lookup: 'x'"))),
         true, ConnectionErrorType::noNetwork},
        // The transport's kind decides, whatever its words.
        {"transport lookup failure in other words",
         caught(platform::TransportException(Kind::HostLookupFailed, QStringLiteral("resolver: no answer"))),
         true, ConnectionErrorType::noNetwork},
        {"transport refusal whose words name a lookup",
         caught(platform::TransportException(Kind::ConnectionRefused,
                                             QStringLiteral("after failed host lookup"))),
         true, ConnectionErrorType::serverUnavailable},
        {"other type saying Connection refused",
         caught(platform::Error(QStringLiteral("Connection refused (h:1)"))), true,
         ConnectionErrorType::serverUnavailable},
        {"the words in lower case only", caught(platform::Error(QStringLiteral("connection refused"))), false,
         ConnectionErrorType::serverUnavailable},
        {"NETWORK IS UNREACHABLE in capitals, not by type",
         caught(platform::Error(QStringLiteral("NETWORK IS UNREACHABLE"))), false,
         ConnectionErrorType::noNetwork},
        {"the same in capitals from the transport",
         caught(platform::TransportException(Kind::Other, QStringLiteral("NETWORK IS UNREACHABLE"))), true,
         ConnectionErrorType::noNetwork},
        {"getaddrinfo failed", caught(platform::Error(QStringLiteral("getaddrinfo failed"))), false,
         ConnectionErrorType::noNetwork},
        {"no address associated",
         caught(platform::Error(QStringLiteral("No address associated with hostname"))), false,
         ConnectionErrorType::noNetwork},
        {"server error answer", caught(tessaro::ApiException(500, QStringLiteral("boom"))), false,
         ConnectionErrorType::serverUnavailable},
        {"server error whose message names a timeout",
         caught(tessaro::ApiException(504, QStringLiteral("upstream timed out"))), true,
         ConnectionErrorType::serverUnavailable},
        {"reset by the peer",
         caught(platform::TransportException(Kind::ConnectionClosed,
                                             QStringLiteral("Connection reset by peer"))),
         true, ConnectionErrorType::serverUnavailable},
        {"malformed answer",
         caught(platform::DecodingException(QStringLiteral("items[0]: expected an object"))), false,
         ConnectionErrorType::serverUnavailable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConnectionErrorWidget::isConnectionError(&c.error), c.connection) << c.name;
        EXPECT_EQ(ConnectionErrorWidget::_detectErrorType(c.error), c.type) << c.name;
    }
    // A null pointer stands for "no error", which is why this rule takes a pointer while
    // _detectErrorType takes a reference and needs a real error.
    EXPECT_FALSE(ConnectionErrorWidget::isConnectionError(nullptr));
}

TEST(ConnectionErrorRules, RealFailuresOfTheHttpClient) {
    QTcpServer probe; // a port that was free a moment ago: nothing listens there
    // No port is given, so the system picks a free one. The check is fatal because without a port
    // the request below would have no meaningful target.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    // The socket must be closed before the request: while it listens, the connection would be
    // accepted and not refused.
    probe.close();
    const LoadError refused = requestFailure(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    // The error's text is printed on failure, since its wording comes from a real request and may
    // differ between systems.
    EXPECT_TRUE(ConnectionErrorWidget::isConnectionError(&refused)) << refused.text.toStdString();
    EXPECT_EQ(ConnectionErrorWidget::_detectErrorType(refused), ConnectionErrorType::serverUnavailable);

    // ".invalid" never resolves (RFC 2606).
    const LoadError lookup = requestFailure(QStringLiteral("http://tessaro-data.invalid/api"));
    EXPECT_TRUE(ConnectionErrorWidget::isConnectionError(&lookup)) << lookup.text.toStdString();
    EXPECT_EQ(ConnectionErrorWidget::_detectErrorType(lookup), ConnectionErrorType::noNetwork)
        << lookup.text.toStdString();
}

TEST(ConnectionErrorNotice, TextsOfEachKindInBothLanguagesAndRetryRunsOnce) {
    // The retry callback holds a reference to this counter, so it is declared before the notice
    // and outlives it.
    int retries = 0;
    const LoadError serverError = caught(tessaro::ApiException(500, QStringLiteral("Internal error")));
    // The notice has no parent widget here, so the unique_ptr is what deletes it.
    std::unique_ptr<ConnectionErrorWidget> notice(
        ConnectionErrorWidget::fromError(serverError, [&] { ++retries; }));
    EXPECT_EQ(notice->errorType(), ConnectionErrorType::serverUnavailable);
    // Looks the label up on each call, so the checks after the language change read what is on
    // screen then. The names must match the widgets' object names: findChild gives null for an
    // unknown one, and that is dereferenced here.
    const auto text = [&](const char* name) {
        return notice->findChild<QLabel*>(QLatin1String(name))->text();
    };
    EXPECT_EQ(text("connectionErrorTitle"), QStringLiteral("Server unavailable"));
    // The server's own words stay out of the message; the user sees only the prepared text for
    // this kind of failure.
    EXPECT_FALSE(text("connectionErrorMessage").contains(QStringLiteral("Internal error")));
    // This pointer is used again after the language change, so the button has to be retranslated
    // in place and not replaced.
    auto* retry = notice->findChild<QPushButton*>(QStringLiteral("retryButton"));
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    notice->show();
    QTest::mouseClick(retry, Qt::LeftButton);
    // Exactly one: a click signal connected twice would give 2.
    EXPECT_EQ(retries, 1);

    // No event loop runs between this call and the checks, so existing notices must take the new
    // texts during update itself.
    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    EXPECT_EQ(text("connectionErrorTitle"), QStringLiteral("Serveur indisponible"));
    EXPECT_EQ(retry->text(), QStringLiteral("Réessayer"));
    // Built while French is selected, so its first texts come from construction and not from a
    // language change.
    ConnectionErrorWidget offline([] {}, ConnectionErrorType::noNetwork);
    EXPECT_EQ(offline.findChild<QLabel*>(QStringLiteral("connectionErrorTitle"))->text(),
              QStringLiteral("Pas de connexion réseau"));
    EXPECT_EQ(offline.findChild<QLabel*>(QStringLiteral("connectionErrorMessage"))->text(),
              QStringLiteral("Vérifiez votre connexion internet et réessayez."));
    // Checks a live switch on the second notice and also leaves the process in English, which the
    // first texts of this case rely on.
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
    EXPECT_EQ(offline.findChild<QLabel*>(QStringLiteral("connectionErrorTitle"))->text(),
              QStringLiteral("No network connection"));
}

} // namespace
