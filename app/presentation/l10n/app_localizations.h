#pragma once

#include <QDateTime>
#include <QString>

namespace tessaro {

// The application's own texts, in English and French.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;
    virtual QString localeName() const = 0;
    virtual QString appSubtitle() const = 0;
    virtual QString deviceActivation() const = 0;
    virtual QString pairingStarting() const = 0;
    virtual QString pairingInstruction() const = 0;
    virtual QString pairingClaiming() const = 0;
    virtual QString pairingSucceeded() const = 0;
    virtual QString pairingRejected() const = 0;
    virtual QString pairingExpired() const = 0;
    virtual QString navDashboard() const = 0;
    virtual QString navConsumption() const = 0;
    virtual QString navByMachineType() const = 0;
    virtual QString navByOperator() const = 0;
    virtual QString navAbout() const = 0;
    virtual QString hideMenu() const = 0;
    virtual QString previousMonth() const = 0;
    virtual QString nextMonth() const = 0;
    virtual QString logout() const = 0;
    virtual QString confirmLogoutTitle() const = 0;
    virtual QString confirmLogoutText() const = 0;
    virtual QString cardConsumptionSubtitle() const = 0;
    virtual QString cardMachineTypeSubtitle() const = 0;
    virtual QString cardOperatorSubtitle() const = 0;
    virtual QString aboutDescription() const = 0;
    virtual QString startupFailed() const = 0;
    // The analysis sections.
    virtual QString ingredients() const = 0;
    virtual QString findIngredient() const = 0;
    virtual QString visits() const = 0;
    virtual QString avgPerVisit() const = 0;
    virtual QString mean() const = 0;
    virtual QString againstPreviousMonth() const = 0;
    virtual QString comparePreviousMonth() const = 0;
    virtual QString median() const = 0;
    virtual QString selectIngredient() const = 0;
    virtual QString noDataForPeriod() const = 0;
    virtual QString loadingError() const = 0;
    virtual QString downloadCsv() const = 0;
    virtual QString refresh() const = 0;
    virtual QString machineTypeTitle() const = 0;
    virtual QString operatorTitle() const = 0;
    virtual QString weekLabelPrefix() const = 0;
    virtual QString total() const = 0;
    virtual QString dayMon() const = 0;
    virtual QString dayTue() const = 0;
    virtual QString dayWed() const = 0;
    virtual QString dayThu() const = 0;
    virtual QString dayFri() const = 0;
    virtual QString daySat() const = 0;
    virtual QString daySun() const = 0;
    virtual QString loading() const = 0;
    // A load under way: "Received 3.2 MB of 8.6 MB", without the whole when unknown.
    virtual QString loadReceived(const QString& received, const QString& total) const = 0;
    virtual QString loadReceivedSoFar(const QString& received) const = 0;
    virtual QString loadDecoding() const = 0;
    virtual QString loadCancelled() const = 0;
    // "12 KB", "3.2 MB": the units of the interface's language; the figure never follows the
    // system's.
    virtual QString kilobytes(const QString& figure) const = 0;
    virtual QString megabytes(const QString& figure) const = 0;
    virtual QString noNetworkTitle() const = 0;
    virtual QString noNetworkMessage() const = 0;
    virtual QString serverUnavailableTitle() const = 0;
    virtual QString serverUnavailableMessage() const = 0;
    // The data server refuses the key (401, 403): this computer must be activated again.
    virtual QString activationRefusedTitle() const = 0;
    virtual QString activationRefusedMessage() const = 0;
    virtual QString activateAgain() const = 0;
    virtual QString confirmActivateAgainText() const = 0;
    virtual QString exportCompleted() const = 0;
    virtual QString exportCancelled() const = 0;
    // The reason follows as received.
    virtual QString exportFailed(const QString& reason) const = 0;
    // Figures shown from the copy kept on this computer, loaded at the given time.
    virtual QString offlineFiguresFrom(const QDateTime& loadedAt) const = 0;
    virtual QString printSection() const = 0;
    virtual QString printPageOf(int page, int pages) const = 0;
    virtual QString ingredient() const = 0;
    virtual QString machine() const = 0;
    virtual QString place() const = 0;
    virtual QString quantity() const = 0;
    virtual QString status() const = 0;
    virtual QString statusWord(const QString& status) const = 0;
    // Said of the chosen cell or ingredient by a screen reader.
    virtual QString selectedWord() const = 0;

    // Trends.
    virtual QString navTrends() const = 0;
    virtual QString cardTrendsSubtitle() const = 0;
    virtual QString month() const = 0;
    // "vs March 2024", "vs 12-month mean".
    virtual QString versus(const QString& what) const = 0;
    virtual QString twelveMonthMean() const = 0;
    // "≈ 212 kg next month · typical error ±9 %".
    virtual QString forecastLine(const QString& quantity, int errorPercent) const = 0;
    // "mean of the last 3 months, the most accurate over 21 past months".
    virtual QString forecastMethodLine(const QString& method, int months) const = 0;
    virtual QString methodRecentMean() const = 0;
    virtual QString methodSeasonalTrend() const = 0;
    virtual QString methodSmoothing() const = 0;
    virtual QString noForecastTooFewMonths() const = 0;
    virtual QString noForecastUntested() const = 0;
    virtual QString monthsMissing(int count) const = 0;
    virtual QString inAnotherUnit() const = 0;
    virtual QString purchaseList() const = 0;
    virtual QString nextMonthNeed() const = 0;

    // Machines to watch.
    virtual QString navWatch() const = 0;
    virtual QString cardWatchSubtitle() const = 0;
    virtual QString allIngredients() const = 0;
    virtual QString ingredientFilter() const = 0;
    virtual QString watchedMachines() const = 0;
    // Why a machine is listed: "critical 3 weeks, elevated 1 week in 4 months", and, where the
    // server gave thresholds, "12.4 kg above the threshold".
    virtual QString watchFlags(int criticalWeeks, int elevatedWeeks, int months) const = 0;
    virtual QString watchAbove(const QString& quantity) const = 0;
    virtual QString watchNobody() const = 0;
    virtual QString criticalWeeks() const = 0;
    virtual QString elevatedWeeks() const = 0;
    virtual QString aboveThreshold() const = 0;
    // The same as a column heading, short enough for the narrowest window.
    virtual QString aboveThresholdHeading() const = 0;
    virtual QString flaggedWeeks() const = 0;
    // "3 weeks".
    virtual QString weekCount(int count) const = 0;
    // "Days of March 2025".
    virtual QString daysOf(const QString& month) const = 0;
    virtual QString chooseMachine() const = 0;

    // The catalogue in force (the interface language chosen from the system's preferences).
    static const AppLocalizations& of();
};

// By language code only: "en" or "fr"; any other raises an error.
const AppLocalizations& lookupAppLocalizations(const QString& localeName);

// Loader of the application catalogue (for the toolkit's list of catalogues).
struct AppLocalizationsDelegate {
    static bool isSupported(const QString& localeName);
    static const AppLocalizations& load(const QString& localeName);
    static bool shouldReload() { return false; }
};

} // namespace tessaro
