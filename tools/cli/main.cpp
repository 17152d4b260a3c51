// tessaro-cli: scheduled and scripted CSV exports with the application's own client and export code.
//   tessaro-cli export consumption|by-machine-type|by-operator --year Y --month M --output PATH [--api-url
//   URL] [--timeout SECONDS] [--deadline SECONDS] [--spreadsheet-safe]
//   tessaro-cli --version | --help
// The API key comes from TESSARO_API_KEY, else from the credential store of an activated installation.
#include "app/domain/analyses/month_analyses.h"
#include "app/domain/services/api_exception.h"
#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_export_service.h"
#include "app/domain/services/csv_writer.h"
#include "app/domain/services/settings.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "platform/core/http_client.h"
#include "platform/core/preference_store.h"
#include "platform/core/server_address.h"
#include "tessaro/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

QString usageText() {
    QStringList kinds;
    for (const tessaro::MonthAnalysisInfo& info : tessaro::monthAnalyses())
        kinds.append(info.name.toString());
    return QStringLiteral("usage: tessaro-cli export %1 --year Y --month M --output PATH [--api-url URL]\n"
                          "       [--timeout SECONDS] [--deadline SECONDS] [--spreadsheet-safe]\n"
                          "       tessaro-cli --version | --help\n"
                          "  --timeout: give up when the server sends nothing for that long (default 30).\n"
                          "  --deadline: give up when the export has not finished after that long (default "
                          "600).\n"
                          "  --spreadsheet-safe: a text starting with = + - @ or a tab is written after a '\n"
                          "    so that a spreadsheet does not run it as a formula.\n"
                          "  The API key is taken from TESSARO_API_KEY, else from this installation's "
                          "credential store.\n"
                          "  When PATH is a folder, the file gets its suggested name (%2.csv) inside it.\n")
        .arg(kinds.join(QLatin1Char('|')),
             tessaro::CsvExportService::suggestedName(tessaro::MonthAnalysis::Consumption, 2025, 3));
}

struct Request {
    tessaro::MonthAnalysis kind = tessaro::MonthAnalysis::Consumption;
    int year = 0;
    int month = 0;
    QString output;
    std::optional<QString> apiUrl;
    std::optional<double> timeoutSeconds;
    // A server that trickles a byte now and then is never silent for long: the whole export has
    // an end too.
    double deadlineSeconds = 600;
    bool spreadsheetSafe = false;
};

std::optional<Request> parse(const QStringList& args) {
    if (args.size() < 2 || args[0] != u"export")
        return std::nullopt;
    Request request;
    const std::optional<tessaro::MonthAnalysis> kind = tessaro::monthAnalysisNamed(args[1]);
    if (!kind)
        return std::nullopt;
    request.kind = *kind;
    for (qsizetype i = 2; i < args.size(); i += 2) {
        if (args[i] == u"--spreadsheet-safe") {
            request.spreadsheetSafe = true;
            --i; // a flag without a value
            continue;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        const QString& name = args[i];
        const QString& value = args[i + 1];
        bool ok = true;
        if (name == u"--year")
            request.year = value.toInt(&ok);
        else if (name == u"--month")
            request.month = value.toInt(&ok);
        else if (name == u"--output")
            request.output = value;
        else if (name == u"--api-url")
            request.apiUrl = value;
        else if (name == u"--timeout") {
            const double seconds = value.toDouble(&ok); // QString reads numbers whatever the locale
            ok = ok && seconds > 0 && seconds <= 24 * 3600;
            request.timeoutSeconds = seconds;
        } else if (name == u"--deadline") {
            request.deadlineSeconds = value.toDouble(&ok);
            ok = ok && request.deadlineSeconds > 0 && request.deadlineSeconds <= 24 * 3600;
        } else
            return std::nullopt;
        if (!ok)
            return std::nullopt;
    }
    if (request.year < 1 || request.month < 1 || request.month > 12 || request.output.isEmpty())
        return std::nullopt;
    return request;
}

// A message for the terminal: a server's text may carry escape sequences or direction overrides
// that would rewrite what the terminal shows, so control and format characters are dropped.
QString forTerminal(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Other_Format)
            shown.append(c);
    }
    return shown;
}

// The month is fetched whole first; its records go to the file as they are made.
QCoro::Task<tessaro::CsvProducer> fetchCsv(tessaro::ApiService& api, const Request& request,
                                           platform::Cancellation cancel) {
    auto month = co_await api.getMonth(request.kind, request.year, request.month, std::move(cancel));
    co_return [month, write = tessaro::monthAnalysisInfo(request.kind).writeCsv](tessaro::CsvWriter& csv) {
        write(month, csv);
    };
}

QCoro::Task<int> run(Request request, platform::Cancellation deadline) {
    platform::EnvSettings::load(tessaro::kEnvResource);
    if (request.apiUrl) {
        auto values = QHash<QString, QString>{{QStringLiteral("TESSARO_API_URL"), *request.apiUrl}};
        if (auto pairing = platform::EnvSettings::value(QStringLiteral("KVR_BASE_URL")))
            values.insert(QStringLiteral("KVR_BASE_URL"), *pairing);
        platform::EnvSettings::set(values);
    }
    platform::requireSafeServerAddress(QStringLiteral("TESSARO_API_URL"),
                                       platform::EnvSettings::value(QStringLiteral("TESSARO_API_URL"))
                                           .value_or(tessaro::ApiService::kDefaultBaseUrl));
    // A key given in the environment is used for this run only and stored nowhere.
    std::unique_ptr<platform::CredentialStore> credentials;
    if (qEnvironmentVariableIsSet("TESSARO_API_KEY")) {
        auto memory = std::make_unique<platform::MemoryCredentialStore>();
        co_await memory->write(tessaro::ApiService::kApiKeyKey, qEnvironmentVariable("TESSARO_API_KEY"));
        credentials = std::move(memory);
    } else {
        credentials = std::make_unique<platform::KeychainCredentialStore>(QStringLiteral("Tessaro"));
    }
    tessaro::Settings preferences(std::make_shared<platform::PreferenceStore>());
    // The window's bound on an answer's size too.
    platform::HttpClient http(tessaro::answerLimits(preferences));
    if (request.timeoutSeconds) {
        platform::HttpLimits limits = http.limits();
        const auto wait = std::chrono::milliseconds(qint64(*request.timeoutSeconds * 1000.0));
        limits.connectTimeout = wait;
        limits.inactivityTimeout = wait;
        http.setLimits(limits);
    }
    tessaro::ApiService api(*credentials, preferences, http);
    co_await api.init();
    if (!api.hasApiKey()) {
        std::fputs("tessaro-cli: no API key: set TESSARO_API_KEY or activate Tessaro on this computer\n",
                   stderr);
        co_return kFailure;
    }

    const tessaro::CsvProducer csv = co_await fetchCsv(api, request, std::move(deadline));
    QString path = request.output;
    if (QFileInfo(path).isDir())
        path = QDir(path).filePath(
            tessaro::CsvExportService::suggestedName(request.kind, request.year, request.month) +
            QStringLiteral(".csv"));
    // The output folder may be shared with other users: a link planted at the file's name is refused.
    tessaro::CsvExportService::writeFile(path, csv, request.spreadsheetSafe,
                                         platform::SafeFileWriter::Links::Refuse);
    std::fprintf(stdout, "%s\n", qPrintable(path));
    co_return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::printf("tessaro-cli %s\n", tessaro::kVersion);
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--help")}) {
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    }
    const std::optional<Request> request = parse(arguments);
    if (!request) {
        std::fputs(qPrintable(usageText()), stderr);
        return kUsage;
    }
    int exitCode = kFailure;
    platform::Cancellation deadline;
    QTimer::singleShot(std::chrono::milliseconds(qint64(request->deadlineSeconds * 1000.0)), &app,
                       [deadline]() mutable { deadline.cancel(); });
    // Named: the coroutine keeps using the lambda, which must outlive it.
    auto body = [&]() -> QCoro::Task<> {
        try {
            exitCode = co_await run(*request, deadline);
        } catch (const platform::CancelledException&) {
            // QString writes the number whatever the locale; printf would follow it.
            std::fprintf(stderr,
                         "tessaro-cli: gave up: the export had not finished after %s s (--deadline)\n",
                         qPrintable(QString::number(request->deadlineSeconds)));
            exitCode = kFailure;
        } catch (const tessaro::ApiException& error) {
            // A refused key: no retry helps, only a new activation (or another key).
            const bool refused = error.statusCode() == 401 || error.statusCode() == 403;
            std::fprintf(stderr, "tessaro-cli: %s%s\n",
                         refused ? "The data server no longer accepts this computer's activation (or the "
                                   "TESSARO_API_KEY given): activate Tessaro again. "
                                 : "",
                         qPrintable(forTerminal(error.toString())));
            exitCode = kFailure;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tessaro-cli: %s\n",
                         qPrintable(forTerminal(QString::fromUtf8(error.what()))));
            exitCode = kFailure;
        }
        QCoreApplication::exit(exitCode);
    };
    auto task = body();
    // The task may have ended before the event loop runs, when exit() would have no effect.
    if (task.isReady())
        return exitCode;
    app.exec();
    return exitCode;
}
