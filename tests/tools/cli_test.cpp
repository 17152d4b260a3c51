/*
 * Starts the built tessaro-cli as a child process and judges it from outside: exit code, both
 * output streams, the files left on disk and the requests a local fixture server recorded. A test
 * scripts the server's answer for a path, builds arguments with exportArgs, runs them through
 * runCli and compares the results. Runs within a test share the server and mostly a folder, so
 * their order counts: a new answer is scripted before the run that needs it, and requests are
 * checked in the order of the runs. Exit code 0 means a written export, 1 a failed one, 2 wrong
 * usage.
 */
#include "tests/support/files.h"
#include "tests/support/fixture_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode;
    QByteArray out, err;
};

// The environment is taken by value, so setting the key changes the child's copy only. An empty
// key removes the variable, so that one set in the developer's shell cannot reach the CLI, which
// would then look in the credential store.
CliRun runCli(const QStringList& args, const QString& key = QStringLiteral("cli-key"),
              QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    if (key.isEmpty())
        env.remove(QStringLiteral("TESSARO_API_KEY"));
    else
        env.insert(QStringLiteral("TESSARO_API_KEY"), key);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TESSARO_BIN_DIR "/tessaro-cli"), args);
    // QProcess collects both streams while it waits, so a child that prints a lot does not block
    // on a full pipe.
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The month is fixed to March 2025, which the scripted answers and the expected file names
// (2025-03) rely on. Callers append further options or replace the value that follows --api-url.
QStringList exportArgs(const char* kind, const QString& output, const FixtureServer& server) {
    return {QStringLiteral("export"),    QString::fromUtf8(kind),
            QStringLiteral("--year"),    QStringLiteral("2025"),
            QStringLiteral("--month"),   QStringLiteral("3"),
            QStringLiteral("--output"),  output,
            QStringLiteral("--api-url"), server.baseUrl() + QStringLiteral("/api")};
}

TEST(Cli, WritesEachExportWithTheSameClientAndKey) {
    FixtureServer server;
    server.script(
        QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
        {200,
         R"({"year":2025,"month":3,"totals":[{"item_name":"Milk","quantity":7,"unit":"ml","visit_count":1}]})"});
    server.script(
        QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown-by-machine-type"),
        {200,
         R"({"year":2025,"month":3,"items":[{"item_name":"Milk","machine_types":[{"machine_type":"E","weeks":[{"week":10,"machines":[{"serial_number":"S","quantity":0.125}]}]}]}]})"});
    server.script(
        QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown-by-operator"),
        {200,
         R"({"year":2025,"month":3,"items":[{"item_name":"Milk","weeks":[{"week":10,"operators":[{"operator_id":"o1","operator_name":"Ana, B."}]}]}]})"});
    QTemporaryDir dir;

    const CliRun consumption =
        runCli(exportArgs("consumption", dir.filePath(QStringLiteral("c.csv")), server));
    EXPECT_EQ(consumption.exitCode, 0) << consumption.err.toStdString();
    // The scripted item has no category, hence the empty first cell, and quantity 7 is written as
    // 7.0. Records are separated by CRLF, with none after the last one.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("c.csv"))),
              QByteArray("Category,Item,Week,Quantity,Unit,Visits\r\n,Milk,TOTAL,7.0,ml,1"));

    // A folder as output: the suggested name inside it.
    const CliRun machines = runCli(exportArgs("by-machine-type", dir.path(), server));
    EXPECT_EQ(machines.exitCode, 0) << machines.err.toStdString();
    // 0.125 is written with two decimals as 0.13 and week 10 as W10. Texts the answer leaves out
    // become empty cells, and the missing visit count becomes 0.
    EXPECT_EQ(
        readFile(dir.filePath(QStringLiteral("by_machine_type_2025-03.csv"))),
        QByteArray("Item,Machine Type,Week,Serial Number,Client,Location,Quantity,Unit,Visits,Status\r\n"
                   "Milk,E,W10,S,,,0.13,,0,normal"));

    const CliRun operators = runCli(exportArgs("by-operator", dir.path(), server));
    EXPECT_EQ(operators.exitCode, 0) << operators.err.toStdString();
    // The comma in the operator's name forces the quotes. The answer lists no machines for her, so
    // her TOTAL row stands alone, and zero visits give 0.0 per visit instead of a division by
    // zero.
    EXPECT_EQ(
        readFile(dir.filePath(QStringLiteral("by_operator_2025-03.csv"))),
        QByteArray(
            "Item,Week,Operator,Machine Type,Serial Number,Client,Quantity,Unit,Visits,Qty/Visit,Status\r\n"
            "Milk,W10,\"Ana, B.\",TOTAL,,,0.0,,0,0.0,normal"));

    const auto requests = server.requests();
    // One request for each run: no retry and no extra lookup. It is an assertion because the lines
    // below index into the list.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].target, QStringLiteral("/api/results/monthly-breakdown?year=2025&month=3"));
    EXPECT_EQ(requests[1].target,
              QStringLiteral("/api/results/monthly-breakdown-by-machine-type?year=2025&month=3"));
    EXPECT_EQ(requests[2].target,
              QStringLiteral("/api/results/monthly-breakdown-by-operator?year=2025&month=3"));
    for (const auto& request : requests)
        EXPECT_EQ(request.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer cli-key"));
    // Neither stream may repeat the key, since the output of scheduled runs tends to end up in
    // logs.
    for (const CliRun& run : {consumption, machines, operators})
        EXPECT_FALSE(run.out.contains("cli-key") || run.err.contains("cli-key"));
}

// Covers two ways to fail after the arguments were accepted, an HTTP error and a 200 whose body
// does not decode, then arguments that are refused before any request. In the first two the month
// is fetched and decoded before the output file is opened, which is why the old content survives.
TEST(Cli, AFailedRequestWritesNothingAndWrongUsageSaysHow) {
    FixtureServer server;
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                  {500, R"({"error":"Database down"})"});
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown-by-operator"),
                  {200, R"({"year":2025,"month":3,"items":[{"item_name":"Milk","visit_count":2.5}]})"});
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("keep.csv"));
    ASSERT_TRUE(writeFile(existing, "old"));

    const CliRun failed = runCli(exportArgs("consumption", existing, server));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("ApiException: 500 - Database down")) << failed.err.toStdString();
    // 2.5 visits cannot be an integer, and the message has to name the exact place in the answer,
    // not just say that decoding failed.
    const CliRun undecodable = runCli(exportArgs("by-operator", existing, server));
    EXPECT_EQ(undecodable.exitCode, 1);
    EXPECT_TRUE(undecodable.err.contains("items[0].visit_count: expected an integer, got 2.5"))
        << undecodable.err.toStdString();
    EXPECT_EQ(readFile(existing), QByteArray("old"));
    // Listing the folder also catches a stray file next to the target, which reading keep.csv
    // alone would miss.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.csv")});

    // In turn: no arguments at all, an unknown kind of export, an empty output path and month 13.
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("export"), QStringLiteral("everything")},
          exportArgs("consumption", QString(), server),
          QStringList{QStringLiteral("export"), QStringLiteral("consumption"), QStringLiteral("--month"),
                      QStringLiteral("13"), QStringLiteral("--year"), QStringLiteral("2025"),
                      QStringLiteral("--output"), existing}}) {
        const CliRun wrong = runCli(args);
        EXPECT_EQ(wrong.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(wrong.err.startsWith("usage: tessaro-cli export"));
    }
    // Still the two requests of the failed runs: wrong usage never got as far as the server, and
    // the 500 was not tried again.
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace

namespace {

// What the CLI says when the server misbehaves: in words, within its time limit, and without
// passing a server's terminal escapes to the terminal.
TEST(Cli, ServerFaultsEndInWordsAndInTime) {
    FixtureServer server;
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
                  {401, R"({"error":"Invalid or missing API key"})"});
    // Decoding the JSON turns these escapes into real ESC, BEL and U+202E characters. The CLI
    // drops just those and keeps the printable rest, so the text expected below still contains [2J
    // and ]0;owned.
    server.script(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown-by-operator"),
                  {500, "{\"error\":\"\\u001b[2J\\u001b]0;owned\\u0007Database down\\u202e\"}"});
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.csv"));

    const CliRun refused = runCli(exportArgs("consumption", out, server));
    EXPECT_EQ(refused.exitCode, 1);
    // For 401 and 403 the CLI puts advice in front of the exception's own text; both parts are
    // checked.
    EXPECT_TRUE(refused.err.contains("no longer accepts this computer's activation"))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("ApiException: 401")) << refused.err.toStdString();

    const CliRun escapes = runCli(exportArgs("by-operator", out, server));
    EXPECT_EQ(escapes.exitCode, 1);
    EXPECT_TRUE(escapes.err.contains("[2J]0;ownedDatabase down")) << escapes.err.toStdString();
    // The three bytes in the last check are U+202E, the right-to-left override, in UTF-8.
    EXPECT_FALSE(escapes.err.contains('\x1b') || escapes.err.contains('\x07') ||
                 escapes.err.contains("\xe2\x80\xae"));

    // A server that takes the connection and never answers: given up after --timeout.
    QTcpServer silent;
    // Listening is enough: the system completes the connection by itself, so the CLI connects and
    // then waits for an answer that does not come.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QStringList args = exportArgs("consumption", out, server);
    args[args.indexOf(QStringLiteral("--api-url")) + 1] =
        QStringLiteral("http://127.0.0.1:%1/api").arg(silent.serverPort());
    QElapsedTimer clock;
    clock.start();
    // 0.5 becomes 500 ms, used both for connecting and for silence on an open connection.
    const CliRun stalled = runCli(args + QStringList{QStringLiteral("--timeout"), QStringLiteral("0.5")});
    EXPECT_EQ(stalled.exitCode, 1);
    EXPECT_TRUE(stalled.err.contains("timed out")) << stalled.err.toStdString();
    // 20 s is less than the CLI's default timeout of 30 s, so a run that ignored the option would
    // fail here.
    EXPECT_LT(clock.elapsed(), 20000);

    // The key never goes in the clear to another computer.
    args[args.indexOf(QStringLiteral("--api-url")) + 1] = QStringLiteral("http://data.example/api");
    // The address is checked before the HTTP client is created, so this host name is never looked
    // up. The message names TESSARO_API_URL because --api-url is stored under that setting.
    const CliRun clear = runCli(args);
    EXPECT_EQ(clear.exitCode, 1);
    EXPECT_TRUE(clear.err.contains("TESSARO_API_URL uses http://")) << clear.err.toStdString();
    // All four runs above were given this path, so this one look covers them all.
    EXPECT_FALSE(QFile::exists(out));
}

// What a hostile server or another user of a shared folder can do ends in words, in time and
// within bounds; nothing is written through a link.
TEST(Cli, HostileAnswersAndFoldersMeetBounds) {
    FixtureServer server;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.csv"));
    const QString path = QStringLiteral("/api/results/monthly-breakdown");

    // Nested a hundred thousand deep in a key the client does not know.
    server.script(QStringLiteral("GET"), path,
                  {200, R"({"year":2025,"month":3,"extra":)" + QByteArray(100'000, '[') +
                            QByteArray(100'000, ']') + "}"});
    const CliRun deep = runCli(exportArgs("consumption", out, server));
    EXPECT_EQ(deep.exitCode, 1);
    EXPECT_TRUE(deep.err.contains("nested deeper than 64 levels")) << deep.err.left(300).toStdString();
    // The body has 200,000 brackets; a message that quoted it would break this limit.
    EXPECT_LT(deep.err.size(), 2048);

    // A 500 with 60 MB of text: said in about a kilobyte.
    server.script(QStringLiteral("GET"), path, {500, QByteArray(60 << 20, 'w'), "application/octet-stream"});
    const CliRun error = runCli(exportArgs("consumption", out, server));
    EXPECT_EQ(error.exitCode, 1);
    EXPECT_TRUE(error.err.contains("ApiException: 500 - www")) << error.err.left(300).toStdString();
    // The body is 60 << 20 = 62,914,560 bytes, the ceiling 20,480: quoting the body whole, or even
    // a thousandth of it, would fail.
    EXPECT_LT(error.err.size(), 20 * 1024);
    EXPECT_FALSE(QFile::exists(out));

    // Another user's link at the file's name in a shared folder, to a file of ours: refused.
    server.script(QStringLiteral("GET"), path, {200, R"({"year":2025,"month":3,"totals":[],"weeks":[]})"});
    QTemporaryDir shared;
    const QString mine = dir.filePath(QStringLiteral("mine.txt"));
    ASSERT_TRUE(writeFile(mine, "mine"));
    // The link carries the suggested name. Given only the folder, the CLI composes that same name
    // and so runs into the link by itself.
    ASSERT_TRUE(QFile::link(mine, shared.filePath(QStringLiteral("consumption_2025-03.csv"))));
    const CliRun linked = runCli(exportArgs("consumption", shared.path(), server));
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_TRUE(linked.err.contains("is a symbolic link")) << linked.err.toStdString();
    EXPECT_EQ(readFile(mine), "mine");
    // The link itself must survive too: replacing it with a regular file would leave mine.txt
    // intact and still count as writing there.
    EXPECT_TRUE(QFileInfo(shared.filePath(QStringLiteral("consumption_2025-03.csv"))).isSymLink());

    // The settings' bound on an answer's size holds here too, and an absurd one is clamped.
    QTemporaryDir config;
    QDir().mkpath(config.filePath(QStringLiteral("Tessaro")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On Linux, QSettings looks below this folder for Tessaro/Tessaro.conf, from the CLI's
    // organization and application names. The child therefore reads the file written here and not
    // the developer's own settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // Each run is a new process and reads the file afresh, so rewriting it between runs is enough.
    // The lambda returns nothing because ASSERT_TRUE only works in a void function.
    const auto bound = [&](const char* megabytes) {
        ASSERT_TRUE(writeFile(config.filePath(QStringLiteral("Tessaro/Tessaro.conf")),
                              QByteArray("[General]\nmax_answer_megabytes=") + megabytes + "\n"));
    };
    // The padding alone is 2 << 20 = 2,097,152 bytes, above a bound of 1 MB. The same answer
    // serves both runs, so only the setting can explain their different ends.
    server.script(
        QStringLiteral("GET"), path,
        {200, R"({"year":2025,"month":3,"totals":[],"weeks":[],"pad":")" + QByteArray(2 << 20, ' ') + "\"}"});
    bound("1");
    const CliRun large = runCli(exportArgs("consumption", out, server), QStringLiteral("cli-key"), env);
    EXPECT_EQ(large.exitCode, 1);
    EXPECT_TRUE(large.err.contains("larger than 1 MB")) << large.err.toStdString();
    // Converted to bytes this is about 9.4e21, beyond the 9.2e18 a signed 64-bit number holds.
    // Unclamped, it could wrap to a small or negative bound and refuse the 2 MB answer.
    bound("9000000000000000");
    const CliRun clamped = runCli(exportArgs("consumption", out, server), QStringLiteral("cli-key"), env);
    EXPECT_EQ(clamped.exitCode, 0) << clamped.err.toStdString();

    // A server that trickles its answer, never silent long enough to time out: the deadline ends it.
    FixtureServer::Answer trickle{200, R"({"year":2025,"month":3,"totals":[],"weeks":[]})"};
    // Pauses of 2 s stay far below the default silence limit of 30 s, so only the 1 s deadline can
    // end this run.
    trickle.pieceDelayMs = 2000;
    server.script(QStringLiteral("GET"), path, trickle);
    QElapsedTimer clock;
    clock.start();
    const CliRun late = runCli(exportArgs("consumption", dir.filePath(QStringLiteral("late.csv")), server) +
                               QStringList{QStringLiteral("--deadline"), QStringLiteral("1")});
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_TRUE(late.err.contains("had not finished after 1 s (--deadline)")) << late.err.toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
    // The deadline cancels the fetch, which comes before the file is opened.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("late.csv"))));
}

// Exports one answer twice, with and without the flag. The item name =1+1 would run as a formula
// in a spreadsheet; with the flag it gets a leading apostrophe, while without it the file keeps
// the server's text unchanged.
TEST(Cli, SpreadsheetSafeOnlyWhenAskedFor) {
    FixtureServer server;
    server.script(
        QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
        {200,
         R"({"year":2025,"month":3,"totals":[{"item_name":"=1+1","quantity":7,"unit":"ml","visit_count":1}]})"});
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    const QString safe = dir.filePath(QStringLiteral("safe.csv"));
    EXPECT_EQ(runCli(exportArgs("consumption", plain, server)).exitCode, 0);
    EXPECT_EQ(
        runCli(exportArgs("consumption", safe, server) + QStringList{QStringLiteral("--spreadsheet-safe")})
            .exitCode,
        0);
    EXPECT_EQ(readFile(plain), QByteArray("Category,Item,Week,Quantity,Unit,Visits\r\n,=1+1,TOTAL,7.0,ml,1"));
    EXPECT_EQ(readFile(safe), QByteArray("Category,Item,Week,Quantity,Unit,Visits\r\n,'=1+1,TOTAL,7.0,ml,1"));
}

} // namespace
