/*
 * Supplies the default regional settings and the one shared instance of them. The constructor
 * fills every field, so a separately built object is complete and may be altered without touching
 * the shared one, which serves conversions called without explicit settings.
 */
#include "FormatSettings.h"

namespace xp {

// The thousand separator is the no-break space U+00A0, which does not compare equal to an ordinary
// blank.
FormatSettings::FormatSettings()
    : dateSeparator(u'.')
    , timeSeparator(u':')
    , decimalSeparator(u',')
    , thousandSeparator(QChar(0x00A0))
    , shortDateFormat(QStringLiteral("dd.mm.yyyy"))
    , longDateFormat(QStringLiteral("dd.mm.yyyy"))
    , shortTimeFormat(QStringLiteral("hh:nn"))
    , longTimeFormat(QStringLiteral("hh:nn:ss"))
    , timeAMString(QStringLiteral("AM"))
    , timePMString(QStringLiteral("PM"))
    , currencyString(QStringLiteral("₽"))
    , currencyFormat(3)
    , negCurrFormat(8)
    , currencyDecimals(2)
    , twoDigitYearCenturyWindow(50)
    , shortMonthNames{QStringLiteral("янв"), QStringLiteral("фев"), QStringLiteral("мар"),
                      QStringLiteral("апр"), QStringLiteral("май"), QStringLiteral("июн"),
                      QStringLiteral("июл"), QStringLiteral("авг"), QStringLiteral("сен"),
                      QStringLiteral("окт"), QStringLiteral("ноя"), QStringLiteral("дек")}
    , longMonthNames{QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
                     QStringLiteral("Апрель"), QStringLiteral("Май"), QStringLiteral("Июнь"),
                     QStringLiteral("Июль"), QStringLiteral("Август"), QStringLiteral("Сентябрь"),
                     QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")}
    , shortDayNames{QStringLiteral("Вс"), QStringLiteral("Пн"), QStringLiteral("Вт"),
                    QStringLiteral("Ср"), QStringLiteral("Чт"), QStringLiteral("Пт"),
                    QStringLiteral("Сб")}
    , longDayNames{QStringLiteral("воскресенье"), QStringLiteral("понедельник"),
                   QStringLiteral("вторник"), QStringLiteral("среда"), QStringLiteral("четверг"),
                   QStringLiteral("пятница"), QStringLiteral("суббота")}
{
}

FormatSettings &formatSettings()
{
    // Built on the first call, so static initialisers elsewhere may already use it. That
    // construction is thread-safe, but later reads and changes of the fields take no lock.
    static FormatSettings settings;
    return settings;
}

} // namespace xp
