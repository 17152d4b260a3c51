/*
 * Names months through a locale built at each call from the current interface language, so a text
 * already handed out keeps the language it was made in.
 */
#include "app/domain/utils/month_text.h"

#include "platform/core/language.h"

#include <QLocale>

namespace tessaro {

QString monthYearText(int year, int month) {
    QString name = QLocale(platform::LanguageSelection::instance().current()).standaloneMonthName(month);
    // Qt gives an empty name for a month outside 1 to 12, and name[0] needs a character to change.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name + QLatin1Char(' ') + QString::number(year);
}

QString shortMonthText(int month) {
    return QLocale(platform::LanguageSelection::instance().current())
        .standaloneMonthName(month, QLocale::ShortFormat);
}

} // namespace tessaro
