/*
 * Supplies the English wording of the application's texts. Most methods return a fixed literal,
 * while the rest place the caller's figures or words in a sentence, choose between singular and
 * plural, or turn a status code into a word. Figures that come as text are inserted unchanged, so
 * their rounding, decimal mark and often their unit are settled before the call. The class has no
 * fields, so one const object can serve all callers, and a result depends on the arguments alone.
 */
#pragma once

#include "app/presentation/l10n/app_localizations.h"

#include <QLocale>
#include <QStringList>

namespace tessaro {

// Each pure virtual method of the base needs an override here: a text added to AppLocalizations
// keeps this class abstract, and lookupAppLocalizations() from compiling, until it is worded in
// both languages.
class AppLocalizationsEn final : public AppLocalizations {
public:
    // The bare language code; the country is named only where a date is formatted.
    QString localeName() const override { return QStringLiteral("en"); }
    QString appSubtitle() const override { return QStringLiteral("Refill Accounting"); }
    QString deviceActivation() const override { return QStringLiteral("Device Activation"); }
    QString pairingStarting() const override { return QStringLiteral("Starting activation..."); }
    QString pairingInstruction() const override {
        return QStringLiteral("Give this code to your administrator to activate this device.");
    }
    QString pairingClaiming() const override { return QStringLiteral("Retrieving credentials..."); }
    QString pairingSucceeded() const override { return QStringLiteral("Activation successful!"); }
    QString pairingRejected() const override {
        return QStringLiteral("Activation rejected by administrator.");
    }
    QString pairingExpired() const override { return QStringLiteral("Activation code expired."); }
    QString navDashboard() const override { return QStringLiteral("Dashboard"); }
    QString navConsumption() const override { return QStringLiteral("Consumption"); }
    QString navByMachineType() const override { return QStringLiteral("By Machine Type"); }
    QString navByOperator() const override { return QStringLiteral("By Operator"); }
    QString navAbout() const override { return QStringLiteral("About"); }
    QString hideMenu() const override { return QStringLiteral("Hide menu"); }
    QString previousMonth() const override { return QStringLiteral("Previous month"); }
    QString nextMonth() const override { return QStringLiteral("Next month"); }
    QString logout() const override { return QStringLiteral("Logout"); }
    QString confirmLogoutTitle() const override { return QStringLiteral("Confirm Logout"); }
    QString confirmLogoutText() const override { return QStringLiteral("Are you sure you want to logout?"); }
    QString cardConsumptionSubtitle() const override { return QStringLiteral("Overview"); }
    QString cardMachineTypeSubtitle() const override { return QStringLiteral("Analysis by Machine Type"); }
    QString cardOperatorSubtitle() const override { return QStringLiteral("Analysis by Operator"); }
    // The compiler joins the adjacent literals into one, so the space that ends the first piece is
    // what keeps "coffee" and "machines" apart.
    QString aboutDescription() const override {
        return QStringLiteral(
            "Desktop application for viewing and analyzing ingredient consumption of coffee "
            "machines. Track refills by machine, by operator, and export your data to CSV.");
    }
    QString startupFailed() const override { return QStringLiteral("Tessaro could not start"); }
    QString exportCompleted() const override { return QStringLiteral("Export completed"); }
    QString ingredients() const override { return QStringLiteral("Ingredients"); }
    QString findIngredient() const override { return QStringLiteral("Find an ingredient"); }
    QString visits() const override { return QStringLiteral("Visits"); }
    QString avgPerVisit() const override { return QStringLiteral("avg/vis"); }
    QString mean() const override { return QStringLiteral("mean"); }
    QString againstPreviousMonth() const override { return QStringLiteral("against the previous month"); }
    // The short form of the comparison; againstPreviousMonth() spells it out.
    QString comparePreviousMonth() const override { return QStringLiteral("vs previous month"); }
    QString median() const override { return QStringLiteral("median"); }
    QString selectIngredient() const override {
        return QStringLiteral("Select an ingredient to view details");
    }
    QString noDataForPeriod() const override { return QStringLiteral("No data for this period"); }
    QString loadingError() const override { return QStringLiteral("Loading Error"); }
    QString downloadCsv() const override { return QStringLiteral("Download CSV"); }
    QString refresh() const override { return QStringLiteral("Refresh"); }
    QString machineTypeTitle() const override { return QStringLiteral("Analysis by Machine Type"); }
    QString operatorTitle() const override { return QStringLiteral("Analysis by Operator"); }
    // Only the letter: the caller adds the week's number.
    QString weekLabelPrefix() const override { return QStringLiteral("W"); }
    QString total() const override { return QStringLiteral("Total"); }
    // The day names are written out here, not asked of QLocale, so they follow the interface's
    // language and not the system's.
    QString dayMon() const override { return QStringLiteral("Mon"); }
    QString dayTue() const override { return QStringLiteral("Tue"); }
    QString dayWed() const override { return QStringLiteral("Wed"); }
    QString dayThu() const override { return QStringLiteral("Thu"); }
    QString dayFri() const override { return QStringLiteral("Fri"); }
    QString daySat() const override { return QStringLiteral("Sat"); }
    QString daySun() const override { return QStringLiteral("Sun"); }
    QString loading() const override { return QStringLiteral("Loading"); }
    // Both texts go in through a single arg() call, which fills the two places at once and does
    // not search the inserted text for further markers. The parameter total hides the method
    // total() here.
    QString loadReceived(const QString& received, const QString& total) const override {
        return QStringLiteral("Received %1 of %2").arg(received, total);
    }
    // A sentence of its own for an unknown size: loadReceived() with an empty total would end in a
    // dangling "of".
    QString loadReceivedSoFar(const QString& received) const override {
        return QStringLiteral("Received %1").arg(received);
    }
    QString loadDecoding() const override { return QStringLiteral("Decoding…"); }
    QString loadCancelled() const override { return QStringLiteral("Loading called off."); }
    // The figure comes as finished text and only the unit is added: "12" becomes "12 KB".
    QString kilobytes(const QString& figure) const override { return figure + QStringLiteral(" KB"); }
    QString megabytes(const QString& figure) const override { return figure + QStringLiteral(" MB"); }
    QString noNetworkTitle() const override { return QStringLiteral("No network connection"); }
    QString noNetworkMessage() const override {
        return QStringLiteral("Check your internet connection and try again.");
    }
    QString serverUnavailableTitle() const override { return QStringLiteral("Server unavailable"); }
    QString serverUnavailableMessage() const override {
        return QStringLiteral(
            "We're sorry, the server is temporarily unavailable. It will be back online very soon.");
    }
    QString exportCancelled() const override { return QStringLiteral("Export cancelled"); }
    // The locale is named outright so that the month's name is English on any system. The pattern
    // gives the day without a leading zero and the time on 24 hours: 5 March 2025 at 14:07 ends
    // the text with "5 March 2025, 14:07". The date and time are written as loadedAt holds them,
    // without conversion to another time zone.
    QString offlineFiguresFrom(const QDateTime& loadedAt) const override {
        return QStringLiteral("Offline: figures from %1")
            .arg(QLocale(QLocale::English, QLocale::UnitedKingdom)
                     .toString(loadedAt, QStringLiteral("d MMMM yyyy, HH:mm")));
    }
    QString printSection() const override { return QStringLiteral("Print or save as PDF"); }
    // Each arg() fills the lowest marker left, so page must come before pages. Both are printed as
    // given: page has to count from 1 already.
    QString printPageOf(int page, int pages) const override {
        return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    }
    QString ingredient() const override { return QStringLiteral("Ingredient"); }
    QString machine() const override { return QStringLiteral("Machine"); }
    QString place() const override { return QStringLiteral("Place"); }
    QString quantity() const override { return QStringLiteral("Quantity"); }
    QString status() const override { return QStringLiteral("Status"); }
    QString activationRefusedTitle() const override {
        return QStringLiteral("Activation no longer accepted");
    }
    QString activationRefusedMessage() const override {
        return QStringLiteral(
            "The data server no longer accepts this computer's activation. Activate it again "
            "to see the figures.");
    }
    QString activateAgain() const override { return QStringLiteral("Activate again"); }
    QString confirmActivateAgainText() const override {
        return QStringLiteral(
            "This computer will forget its activation and show a new activation code for an "
            "administrator to approve.");
    }
    QString navTrends() const override { return QStringLiteral("Trends"); }
    QString cardTrendsSubtitle() const override {
        return QStringLiteral("Twelve months per ingredient and next month's need");
    }
    QString month() const override { return QStringLiteral("Month"); }
    // What follows must already be worded in English, as twelveMonthMean() is: together they give
    // "vs 12-month mean".
    QString versus(const QString& what) const override { return QStringLiteral("vs ") + what; }
    QString twelveMonthMean() const override { return QStringLiteral("12-month mean"); }
    // The first arg() puts in the quantity, unit included, and the second the error. The second
    // call searches the whole text again, so quantity must not hold a marker such as %1. The
    // closing percent sign has no digit after it, so arg() leaves it in place: "212 kg" and 9 end
    // in "±9 %".
    QString forecastLine(const QString& quantity, int errorPercent) const override {
        return QStringLiteral("≈ %1 next month · typical error ±%2 %").arg(quantity).arg(errorPercent);
    }
    // The method's name opens the sentence, which is why the three method texts below start with a
    // capital: methodRecentMean() and 21 give "Mean of the last 3 months, the closest over 21 past
    // months".
    QString forecastMethodLine(const QString& method, int months) const override {
        return QStringLiteral("%1, the closest over %2 past months").arg(method).arg(months);
    }
    // The 3 is part of the wording and not computed, so it has to be kept in step with the number
    // of months the forecast averages.
    QString methodRecentMean() const override { return QStringLiteral("Mean of the last 3 months"); }
    QString methodSeasonalTrend() const override { return QStringLiteral("Same month last year × trend"); }
    QString methodSmoothing() const override { return QStringLiteral("Exponential smoothing"); }
    // Here too the limit is fixed in the text: a forecast that accepted fewer months would need
    // new words in both catalogues.
    QString noForecastTooFewMonths() const override {
        return QStringLiteral("No forecast: fewer than 3 months of figures");
    }
    // Tells apart the case where there are figures, but no past month on which the forecast's
    // error could be measured.
    QString noForecastUntested() const override {
        return QStringLiteral("No forecast: no past month to check it against");
    }
    // Only 1 takes the singular, so 0 reads "0 months missing"; whether to show the text at all is
    // left to the caller.
    QString monthsMissing(int count) const override {
        return count == 1 ? QStringLiteral("1 month missing")
                          : QStringLiteral("%1 months missing").arg(count);
    }
    QString inAnotherUnit() const override { return QStringLiteral("in another unit"); }
    QString purchaseList() const override { return QStringLiteral("Purchase list"); }
    QString nextMonthNeed() const override { return QStringLiteral("Next month"); }

    QString navWatch() const override { return QStringLiteral("Machines to watch"); }
    QString cardWatchSubtitle() const override {
        return QStringLiteral("Machines flagged month after month, above their thresholds");
    }
    QString allIngredients() const override { return QStringLiteral("All ingredients"); }
    QString ingredientFilter() const override { return QStringLiteral("Ingredient"); }
    // "Two" is fixed in this title and in watchNobody(), so a change to the rule that lists
    // machines must be carried into both.
    QString watchedMachines() const override {
        return QStringLiteral("Machines flagged in two months or more");
    }
    // Builds the reason from the counts above zero: 0 critical, 2 elevated and 5 months give
    // "elevated 2 weeks in 5 months". At least one count must be positive, or nothing stands
    // before " in". The parameters criticalWeeks and elevatedWeeks hide the column headings of the
    // same names inside this method.
    QString watchFlags(int criticalWeeks, int elevatedWeeks, int months) const override {
        QStringList flags;
        if (criticalWeeks > 0)
            flags.append(QStringLiteral("critical ") + weekCount(criticalWeeks));
        if (elevatedWeeks > 0)
            flags.append(QStringLiteral("elevated ") + weekCount(elevatedWeeks));
        // join() writes the comma only between two parts, so a single flag needs no special case.
        return flags.join(QStringLiteral(", ")) + QStringLiteral(" in %1 months").arg(months);
    }
    // The quantity must carry its unit, since the sentence adds none.
    QString watchAbove(const QString& quantity) const override {
        return QStringLiteral("%1 above the threshold").arg(quantity);
    }
    QString watchNobody() const override {
        return QStringLiteral("No machine was flagged in two of these months");
    }
    QString criticalWeeks() const override { return QStringLiteral("Critical"); }
    QString elevatedWeeks() const override { return QStringLiteral("Elevated"); }
    QString aboveThreshold() const override { return QStringLiteral("Above threshold"); }
    QString aboveThresholdHeading() const override { return QStringLiteral("Above"); }
    QString flaggedWeeks() const override { return QStringLiteral("Flagged weeks"); }
    // Shared with watchFlags(), so the plural rule is kept in one place: 1 gives "1 week", 0 and 3
    // give "0 weeks" and "3 weeks".
    QString weekCount(int count) const override {
        return count == 1 ? QStringLiteral("1 week") : QStringLiteral("%1 weeks").arg(count);
    }
    // The month is appended unchanged, as English month names keep their capital inside a
    // sentence. The parameter hides the method month().
    QString daysOf(const QString& month) const override { return QStringLiteral("Days of ") + month; }
    QString chooseMachine() const override { return QStringLiteral("Choose a machine to see its months"); }
    QString selectedWord() const override { return QStringLiteral("selected"); }
    // The words equal the codes in English, yet the codes are still tested one by one, so that
    // another value, "normal" for instance, gives an empty text instead of reaching the screen.
    // The match is exact: "Critical" would give nothing.
    QString statusWord(const QString& status) const override {
        return status == u"critical"   ? QStringLiteral("critical")
               : status == u"elevated" ? QStringLiteral("elevated")
                                       : QString();
    }
    // The reason is inserted as received, in whatever language it came; with a single arg() call,
    // percent signs inside it stay as they are.
    QString exportFailed(const QString& reason) const override {
        return QStringLiteral("Export failed: %1").arg(reason);
    }
};

} // namespace tessaro
