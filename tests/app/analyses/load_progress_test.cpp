/*
 * Follows a slow load from its first bytes to its end, or to Escape. The fixture server sends a
 * padded month in timed pieces, which leaves time to look at the progress bar, its text and the
 * cancel button while the load is still running. The second test calls the load off, then checks
 * the closed connection, the section's state, the file cache and a redraw in another theme and
 * language before it retries. Language, palette and style sheet belong to the whole process, so
 * the tests put them back.
 */
#include "app/interface/features/analyses/loading_notice.h"
#include "app/interface/theme/app_theme.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/file_cache.h"
#include "platform/core/language.h"
#include "tests/support/analysis_section_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tessaro::DashboardSection;
using tessaro::LoadingNotice;

const char* kPath = "/api/results/monthly-breakdown-by-machine-type";
const QByteArray kMonth = R"({"year":2025,"month":3,"items":[{"item_name":"Milk","quantity":2,"unit":"kg",
  "visit_count":4,"machine_types":[]}]})";

// March padded with spaces to 1.6 MB, sent in eight pieces `pieceMs` apart.
FixtureServer::Answer slowMonth(int pieceMs) {
    // JSON allows white space after the document, so the padding makes the answer long without
    // changing what it decodes to.
    return {200, kMonth + QByteArray(1'600'000, ' '), "application/json", 0, pieceMs};
}

// What the bar and the line under it say, in both languages, and the words of a load's stages.
TEST(LoadProgress, ALongLoadShowsItsBytesInWordsThatAScreenReaderHears) {
    struct Case {
        const char* language;
        const char* received; // how the line starts once bytes have come
        const char* decoding;
    };
    for (const Case c :
         {Case{"en", "Received ", "Decoding…"}, Case{"fr", " reçus sur 1.6 Mo", "Décodage…"}}) {
        SCOPED_TRACE(c.language);
        // Set before the section is opened, so its texts are in this language from the start.
        platform::LanguageSelection::instance().update({QString::fromLatin1(c.language)});
        Section s;
        s.server.script(QStringLiteral("GET"), QString::fromLatin1(kPath), slowMonth(200));
        s.open(DashboardSection::ByMachineType);
        auto* view = s.find<LoadingNotice>("sectionLoading");
        ASSERT_NE(view, nullptr);
        // Read straight after opening, with no event loop run in between, so the half second
        // cannot have passed yet.
        EXPECT_EQ(view->progressBar(), nullptr) << "no bar in the first half second";
        ASSERT_TRUE(waitUntil([&] { return view->progressBar() != nullptr; }, 3000));
        QProgressBar* bar = view->progressBar();
        // The bar may appear before its value has moved; the text is read once bytes have been
        // counted.
        ASSERT_TRUE(waitUntil([&] { return bar->value() > 0; }, 3000));
        EXPECT_LT(bar->value(), bar->maximum()) << "part of the month, not all of it";
        const QString line = s.find<QLabel>("loadProgressText")->text();
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.received))) << line.toStdString();
        // No events are handled between reading the line and this check, so both describe the same
        // moment of the load.
        EXPECT_EQ(bar->accessibleDescription(), line);
        EXPECT_EQ(bar->accessibleName(), tessaro::AppLocalizations::of().loading());
        EXPECT_TRUE(s.find<QPushButton>("cancelLoadButton")->isVisible());
        // All 10 of 10 bytes are here and the last field is true: the words change from received
        // bytes to decoding.
        EXPECT_EQ(tessaro::loadProgressText({10, 10, true}), QString::fromUtf8(c.decoding));
        ASSERT_TRUE(s.waitFor<tessaro::monthState::Content>());
    }
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
    // Sizes count in thousands, not 1024s, and are rounded: 999 bytes give 1 KB, and 8,640,000
    // bytes give 8.6 MB.
    EXPECT_EQ(tessaro::byteSizeText(999), QStringLiteral("1 KB"));
    EXPECT_EQ(tessaro::byteSizeText(8'640'000), QStringLiteral("8.6 MB"));
    // A total of -1 means the size is unknown, so the text leaves out the "of" part.
    EXPECT_EQ(tessaro::loadProgressText({2'000'000, -1, false}), QStringLiteral("Received 2.0 MB"));
}

// Escape while the month comes: the connection closes, nothing of it is decoded, shown or kept;
// the section says so and Retry loads it.
TEST(LoadProgress, EscapeCallsTheLoadOffAndRetryLoadsIt) {
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
    Section s;
    s.server.script(QStringLiteral("GET"), QString::fromLatin1(kPath), slowMonth(250));
    s.open(DashboardSection::ByMachineType);
    auto* view = s.find<LoadingNotice>("sectionLoading");
    // Waiting for the bar makes sure that Escape arrives in the middle of the load.
    ASSERT_TRUE(waitUntil([&] { return view->progressBar() != nullptr; }, 3000));
    QApplication::setActiveWindow(s.section.get());
    QTest::keyClick(s.section.get(), Qt::Key_Escape);
    ASSERT_NE(s.find("sectionCancelled"), nullptr);
    EXPECT_NE(s.find("sectionCancelled")->findChild<QPushButton*>(QStringLiteral("retryButton")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return s.server.abandoned() == 1; }, 5000)) << "the connection closed";
    // Gives a late result the chance to arrive, so that the checks below would notice one being
    // applied.
    settle();
    // A load called off leaves the state at Loading; what tells it apart from a running one is the
    // sectionCancelled widget.
    EXPECT_TRUE(std::holds_alternative<tessaro::monthState::Loading>(s.section->state()))
        << "nothing applied";
    EXPECT_NE(s.find("sectionCancelled"), nullptr);
    auto& cache = platform::ServiceRegistry::instance().get<platform::FileCache>();
    // Pending cache writes must finish before the folder is listed, or an empty listing would
    // prove nothing.
    cache.waitForDone();
    EXPECT_TRUE(QDir(cache.folder()).entryList(QDir::Files).filter(QStringLiteral("machine-type")).isEmpty());

    // A switch of theme and language redraws the section: still called off, in the new words (it
    // showed a spinner for ever, with no load running).
    const QPalette palette = QApplication::palette();
    const QString styleSheet = qApp->styleSheet();
    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    QApplication::setPalette(tessaro::AppTheme::of(true).palette);
    qApp->setStyleSheet(tessaro::AppTheme::of(true).styleSheet);
    settle();
    EXPECT_EQ(s.find("sectionLoading"), nullptr);
    ASSERT_NE(s.find("sectionCancelled"), nullptr);
    QStringList texts;
    for (const QLabel* label : s.find("sectionCancelled")->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Chargement annulé."))) << texts.join(u'|').toStdString();
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
    QApplication::setPalette(palette);
    qApp->setStyleSheet(styleSheet);
    settle();
    ASSERT_NE(s.find("sectionCancelled"), nullptr);

    // Replaces the slow answer before the click, so that Retry gets the short month at once.
    s.month(kPath, 200, kMonth);
    s.find<QPushButton>("retryButton")->click();
    ASSERT_TRUE(s.waitFor<tessaro::monthState::Content>());
}

} // namespace
