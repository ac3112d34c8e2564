#pragma once

#include <QChar>
#include <QString>
#include <array>

namespace xp {

// The regional format settings of the class library: what dates, times and
// numbers look like when no explicit format is given. Starts with the values
// of a Russian workstation as the program sets them at start-up (dd.mm.yyyy,
// hh:nn, hh:nn:ss, decimal comma).
struct FormatSettings
{
    FormatSettings();

    QChar dateSeparator;
    QChar timeSeparator;
    QChar decimalSeparator;
    QChar thousandSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString timeAMString;
    QString timePMString;
    QString currencyString;
    int currencyFormat;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int negCurrFormat;    // 0 "($1)" ... 15 "(1 $)", the class library's table
    int currencyDecimals;
    int twoDigitYearCenturyWindow;
    // Index 0 is January.
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    // Index 0 is Sunday, as the class library counts days of the week.
    std::array<QString, 7> shortDayNames;
    std::array<QString, 7> longDayNames;
};

// The program-wide settings every conversion without explicit settings uses.
// Lives for the whole run; read and changed on the GUI thread.
FormatSettings &formatSettings();

} // namespace xp
