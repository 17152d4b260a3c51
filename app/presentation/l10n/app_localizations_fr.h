/*
 * Supplies the French wording of the same texts as the English catalogue, method for method. The
 * sentences are built from the same arguments, but word order, agreement, spacing and capitals
 * follow French, so some methods do more than swap a literal. The caller's figures are inserted as
 * they come: a decimal comma has to be in them already. Like its English counterpart, the class
 * has no fields, and its results depend on the arguments alone.
 */
#pragma once

#include "app/presentation/l10n/app_localizations.h"

#include <QLocale>
#include <QStringList>

namespace tessaro {

// A method with a new parameter or meaning has to change here and in AppLocalizationsEn together,
// since callers reach both through the base class and cannot tell which one answers. The accented
// literals are decoded at compile time, so the file must be saved in the encoding the compiler
// reads.
class AppLocalizationsFr final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("fr"); }
    QString appSubtitle() const override { return QStringLiteral("Comptabilité des rechargements"); }
    QString deviceActivation() const override { return QStringLiteral("Activation appareil"); }
    QString pairingStarting() const override { return QStringLiteral("Activation en cours..."); }
    QString pairingInstruction() const override {
        return QStringLiteral("Communiquez ce code à votre administrateur pour activer cet appareil.");
    }
    QString pairingClaiming() const override { return QStringLiteral("Récupération des identifiants..."); }
    // French sets a space before the exclamation mark; the question mark in confirmLogoutText()
    // and the colons in offlineFiguresFrom() and exportFailed() are spaced in the same way.
    QString pairingSucceeded() const override { return QStringLiteral("Activation réussie !"); }
    QString pairingRejected() const override {
        return QStringLiteral("Activation refusée par l'administrateur.");
    }
    QString pairingExpired() const override { return QStringLiteral("Code d'activation expiré."); }
    QString navDashboard() const override { return QStringLiteral("Tableau de bord"); }
    QString navConsumption() const override { return QStringLiteral("Consommation"); }
    QString navByMachineType() const override { return QStringLiteral("Par type de machine"); }
    QString navByOperator() const override { return QStringLiteral("Par opérateur"); }
    QString navAbout() const override { return QStringLiteral("À propos"); }
    QString hideMenu() const override { return QStringLiteral("Masquer le menu"); }
    QString previousMonth() const override { return QStringLiteral("Mois précédent"); }
    QString nextMonth() const override { return QStringLiteral("Mois suivant"); }
    QString logout() const override { return QStringLiteral("Déconnexion"); }
    QString confirmLogoutTitle() const override { return QStringLiteral("Confirmer la déconnexion"); }
    QString confirmLogoutText() const override {
        return QStringLiteral("Voulez-vous vraiment vous déconnecter ?");
    }
    QString cardConsumptionSubtitle() const override { return QStringLiteral("Vue d'ensemble"); }
    QString cardMachineTypeSubtitle() const override { return QStringLiteral("Analyse par type de machine"); }
    QString cardOperatorSubtitle() const override { return QStringLiteral("Analyse par opérateur"); }
    // Three literals joined by the compiler: the space at the end of each of the first two
    // separates the words across the break.
    QString aboutDescription() const override {
        return QStringLiteral(
            "Application desktop pour consulter et analyser les consommations d'ingrédients des "
            "machines à café. Suivez les rechargements par machine, par opérateur, et exportez vos "
            "données en CSV.");
    }
    QString startupFailed() const override { return QStringLiteral("Tessaro n'a pas pu démarrer"); }
    QString exportCompleted() const override { return QStringLiteral("Export terminé"); }
    QString ingredients() const override { return QStringLiteral("Ingrédients"); }
    QString findIngredient() const override { return QStringLiteral("Chercher un ingrédient"); }
    QString visits() const override { return QStringLiteral("Visites"); }
    QString avgPerVisit() const override { return QStringLiteral("moy/vis"); }
    QString mean() const override { return QStringLiteral("moyenne"); }
    QString againstPreviousMonth() const override { return QStringLiteral("par rapport au mois précédent"); }
    QString comparePreviousMonth() const override { return QStringLiteral("vs mois précédent"); }
    QString median() const override { return QStringLiteral("médiane"); }
    QString selectIngredient() const override {
        return QStringLiteral("Sélectionner un ingrédient pour voir le détail");
    }
    QString noDataForPeriod() const override { return QStringLiteral("Aucune donnée pour cette période"); }
    QString loadingError() const override { return QStringLiteral("Erreur de chargement"); }
    QString downloadCsv() const override { return QStringLiteral("Télécharger CSV"); }
    QString refresh() const override { return QStringLiteral("Actualiser"); }
    QString machineTypeTitle() const override { return QStringLiteral("Analyse par type de machine"); }
    QString operatorTitle() const override { return QStringLiteral("Analyse par opérateur"); }
    // S for "semaine"; as in English, the week's number is added by the caller.
    QString weekLabelPrefix() const override { return QStringLiteral("S"); }
    QString total() const override { return QStringLiteral("Total"); }
    // Three letters, a capital and no full stop: written out here, the form does not depend on the
    // abbreviations in Qt's locale data.
    QString dayMon() const override { return QStringLiteral("Lun"); }
    QString dayTue() const override { return QStringLiteral("Mar"); }
    QString dayWed() const override { return QStringLiteral("Mer"); }
    QString dayThu() const override { return QStringLiteral("Jeu"); }
    QString dayFri() const override { return QStringLiteral("Ven"); }
    QString daySat() const override { return QStringLiteral("Sam"); }
    QString daySun() const override { return QStringLiteral("Dim"); }
    QString loading() const override { return QStringLiteral("Chargement"); }
    // In French the received amount opens the sentence, but the markers keep the order of the
    // arguments: "3,2 Mo" and "8,6 Mo" give "3,2 Mo reçus sur 8,6 Mo". Both are filled by one
    // call, so neither text is searched for markers.
    QString loadReceived(const QString& received, const QString& total) const override {
        return QStringLiteral("%1 reçus sur %2").arg(received, total);
    }
    // Without a known whole, the "sur" part has to go too, hence a separate sentence.
    QString loadReceivedSoFar(const QString& received) const override {
        return QStringLiteral("%1 reçus").arg(received);
    }
    QString loadDecoding() const override { return QStringLiteral("Décodage…"); }
    QString loadCancelled() const override { return QStringLiteral("Chargement annulé."); }
    // French counts in octets, hence "ko" and "Mo". Only the unit is translated: the figure's
    // decimal mark is the caller's choice.
    QString kilobytes(const QString& figure) const override { return figure + QStringLiteral(" ko"); }
    QString megabytes(const QString& figure) const override { return figure + QStringLiteral(" Mo"); }
    QString noNetworkTitle() const override { return QStringLiteral("Pas de connexion réseau"); }
    QString noNetworkMessage() const override {
        return QStringLiteral("Vérifiez votre connexion internet et réessayez.");
    }
    QString serverUnavailableTitle() const override { return QStringLiteral("Serveur indisponible"); }
    QString serverUnavailableMessage() const override {
        return QStringLiteral("Nous sommes désolés, le serveur est temporairement indisponible. Il sera de "
                              "nouveau accessible très bientôt.");
    }
    QString exportCancelled() const override { return QStringLiteral("Export annulé"); }
    // The French locale supplies the month's name, in lower case, whatever the system's language.
    // In the pattern, the single quotes mark "à" as plain text and are not printed: 5 March 2025
    // at 14:07 gives "Hors ligne : chiffres du 5 mars 2025 à 14:07".
    QString offlineFiguresFrom(const QDateTime& loadedAt) const override {
        return QStringLiteral("Hors ligne : chiffres du %1")
            .arg(QLocale(QLocale::French, QLocale::France)
                     .toString(loadedAt, QStringLiteral("d MMMM yyyy 'à' HH:mm")));
    }
    QString printSection() const override { return QStringLiteral("Imprimer ou enregistrer en PDF"); }
    // The page goes into %1 and the count into %2 because arg() fills the lowest marker first;
    // swapping the calls would swap the numbers.
    QString printPageOf(int page, int pages) const override {
        return QStringLiteral("Page %1 sur %2").arg(page).arg(pages);
    }
    QString ingredient() const override { return QStringLiteral("Ingrédient"); }
    QString machine() const override { return QStringLiteral("Machine"); }
    QString place() const override { return QStringLiteral("Emplacement"); }
    QString quantity() const override { return QStringLiteral("Quantité"); }
    QString status() const override { return QStringLiteral("Statut"); }
    QString activationRefusedTitle() const override { return QStringLiteral("Activation refusée"); }
    QString activationRefusedMessage() const override {
        return QStringLiteral(
            "Le serveur de données n'accepte plus l'activation de cet ordinateur. Activez-le "
            "de nouveau pour voir les chiffres.");
    }
    QString activateAgain() const override { return QStringLiteral("Activer de nouveau"); }
    QString confirmActivateAgainText() const override {
        return QStringLiteral(
            "Cet ordinateur oubliera son activation et affichera un nouveau code d'activation "
            "à faire approuver par un administrateur.");
    }
    QString navTrends() const override { return QStringLiteral("Tendances"); }
    QString cardTrendsSubtitle() const override {
        return QStringLiteral("Douze mois par ingrédient et le besoin du mois prochain");
    }
    QString month() const override { return QStringLiteral("Mois"); }
    // "vs" is the same in both languages; the words after it must come from this catalogue or be
    // French already.
    QString versus(const QString& what) const override { return QStringLiteral("vs ") + what; }
    // Begins in lower case because it can follow versus(): "vs moyenne sur 12 mois".
    QString twelveMonthMean() const override { return QStringLiteral("moyenne sur 12 mois"); }
    // With "212 kg" and 9 the text is "≈ 212 kg le mois prochain · erreur typique ±9 %". The last
    // percent sign is not a marker, having no digit behind it. As the second arg() also goes
    // through the inserted quantity, that text must be free of markers.
    QString forecastLine(const QString& quantity, int errorPercent) const override {
        return QStringLiteral("≈ %1 le mois prochain · erreur typique ±%2 %").arg(quantity).arg(errorPercent);
    }
    // The method's name comes first and brings its own capital: methodRecentMean() and 21 give
    // "Moyenne des 3 derniers mois, la plus juste sur 21 mois passés".
    QString forecastMethodLine(const QString& method, int months) const override {
        return QStringLiteral("%1, la plus juste sur %2 mois passés").arg(method).arg(months);
    }
    // The number of months is fixed in the words, as in the English text, so both must change
    // together.
    QString methodRecentMean() const override { return QStringLiteral("Moyenne des 3 derniers mois"); }
    QString methodSeasonalTrend() const override {
        return QStringLiteral("Même mois l'an dernier × tendance");
    }
    QString methodSmoothing() const override { return QStringLiteral("Lissage exponentiel"); }
    // States the same limit of 3 months as the English catalogue; the number is not passed in.
    QString noForecastTooFewMonths() const override {
        return QStringLiteral("Pas de prévision : moins de 3 mois de chiffres");
    }
    QString noForecastUntested() const override {
        return QStringLiteral("Pas de prévision : aucun mois passé pour la vérifier");
    }
    // "Mois" has the same form in singular and plural, so only "manquant" changes: 1 gives "1 mois
    // manquant", 4 gives "4 mois manquants".
    QString monthsMissing(int count) const override {
        return count == 1 ? QStringLiteral("1 mois manquant")
                          : QStringLiteral("%1 mois manquants").arg(count);
    }
    QString inAnotherUnit() const override { return QStringLiteral("dans une autre unité"); }
    QString purchaseList() const override { return QStringLiteral("Liste d'achats"); }
    QString nextMonthNeed() const override { return QStringLiteral("Mois prochain"); }

    QString navWatch() const override { return QStringLiteral("Machines à surveiller"); }
    QString cardWatchSubtitle() const override {
        return QStringLiteral("Machines signalées mois après mois, au-dessus de leurs seuils");
    }
    QString allIngredients() const override { return QStringLiteral("Tous les ingrédients"); }
    QString ingredientFilter() const override { return QStringLiteral("Ingrédient"); }
    // The threshold of two months is written in words here and again in watchNobody(), so the two
    // must agree.
    QString watchedMachines() const override {
        return QStringLiteral("Machines signalées sur deux mois ou plus");
    }
    // Only counts above zero are named, the critical one first: 3, 1 and 4 give "critique 3
    // semaines, élevé 1 semaine sur 4 mois". The status words stand before the count and keep one
    // form whatever the number. As in English, one of the two counts has to be positive for the
    // text to have a beginning.
    QString watchFlags(int criticalWeeks, int elevatedWeeks, int months) const override {
        QStringList flags;
        if (criticalWeeks > 0)
            flags.append(QStringLiteral("critique ") + weekCount(criticalWeeks));
        if (elevatedWeeks > 0)
            flags.append(QStringLiteral("élevé ") + weekCount(elevatedWeeks));
        // No plural test is needed for the months, since "mois" does not change.
        return flags.join(QStringLiteral(", ")) + QStringLiteral(" sur %1 mois").arg(months);
    }
    QString watchAbove(const QString& quantity) const override {
        return QStringLiteral("%1 au-dessus du seuil").arg(quantity);
    }
    QString watchNobody() const override {
        return QStringLiteral("Aucune machine signalée sur deux de ces mois");
    }
    // This heading and the next are feminine plural, agreeing with "semaines"; statusWord() uses
    // the masculine singular, so neither can stand in for the other.
    QString criticalWeeks() const override { return QStringLiteral("Critiques"); }
    QString elevatedWeeks() const override { return QStringLiteral("Élevées"); }
    QString aboveThreshold() const override { return QStringLiteral("Au-dessus du seuil"); }
    QString aboveThresholdHeading() const override { return QStringLiteral("Au-dessus"); }
    QString flaggedWeeks() const override { return QStringLiteral("Semaines signalées"); }
    // The only place where "semaine" takes its plural; watchFlags() relies on it for both of its
    // counts.
    QString weekCount(int count) const override {
        return count == 1 ? QStringLiteral("1 semaine") : QStringLiteral("%1 semaines").arg(count);
    }
    // Lowers the first letter alone and keeps the rest: "Mars 2025" splits into "M" and "ars 2025"
    // and gives "Jours de mars 2025". An empty month is harmless to left() and mid(), which then
    // return empty text.
    QString daysOf(const QString& month) const override {
        // "Mars 2025" stands alone; inside a sentence the month is written small.
        return QStringLiteral("Jours de ") + month.left(1).toLower() + month.mid(1);
    }
    QString chooseMachine() const override {
        return QStringLiteral("Choisissez une machine pour voir ses mois");
    }
    QString selectedWord() const override { return QStringLiteral("sélectionné"); }
    // The argument is the code kept in the data, "critical" or "elevated", and not a French word:
    // passing a result of this method back in would give an empty text. Other codes, "normal"
    // among them, give an empty text too, so a caller can test for that to say nothing.
    QString statusWord(const QString& status) const override {
        return status == u"critical"   ? QStringLiteral("critique")
               : status == u"elevated" ? QStringLiteral("élevé")
                                       : QString();
    }
    // Only the lead-in is French: the reason keeps the language it was received in.
    QString exportFailed(const QString& reason) const override {
        return QStringLiteral("Échec de l'export : %1").arg(reason);
    }
};

} // namespace tessaro
