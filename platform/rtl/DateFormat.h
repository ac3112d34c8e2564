#pragma once

#include "DateUtils.h"
#include "FormatSettings.h"

#include <QDate>

// Date and time text as the class library writes and reads it.
namespace xp {

// The class library's date-time formatting. Tokens (any letter case):
// d dd (day), ddd dddd (short/long day name), ddddd dddddd (short/long date
// format), m mm (month, or minutes right after an hour token), mmm mmmm
// (short/long month name), yy yyyy, h hh, n nn, s ss, z zzz, t tt (short/long
// time format), c (short date, then the long time unless it is midnight),
// am/pm a/p ampm (12-hour clock), "/" and ":" the settings' separators, text
// in double or single quotes as it stands; any other character is copied.
QString formatDateTime(const QString &format, TDateTime value,
                       const FormatSettings &fs = formatSettings());
QString dateToStr(TDateTime value, const FormatSettings &fs = formatSettings());
QString timeToStr(TDateTime value, const FormatSettings &fs = formatSettings());
QString dateTimeToStr(TDateTime value, const FormatSettings &fs = formatSettings());

// Reads a date whose day, month and year stand in the order of the format's
// first d, m and y, split at the separator (0: the settings' date separator).
// Blanks are ignored, a missing year is this year and a missing month this
// month (of xp::today()), a two-digit year falls in the century window.
// Raises EConvertError "\"<text>\" is not a valid date format" for text that
// does not read, "Invalid date" for a day the calendar does not have.
TDateTime strToDate(const QString &s, const QString &format, QChar separator,
                    const FormatSettings &fs = formatSettings());
TDateTime strToDate(const QString &s, const FormatSettings &fs = formatSettings());
bool tryStrToDate(const QString &s, TDateTime &value, const FormatSettings &fs = formatSettings());
// "h[:n[:s[.z]]]" with the time separator, optionally followed by AM or PM.
TDateTime strToTime(const QString &s, const FormatSettings &fs = formatSettings());
// A date, a blank and a time; or a date or a time alone.
TDateTime strToDateTime(const QString &s, const FormatSettings &fs = formatSettings());

bool tryEncodeDate(int year, int month, int day, TDateTime &value);
// Raises EConvertError "<y>-<m>-<d> is not a valid date specification".
TDateTime encodeDate(int year, int month, int day);

// Whole day numbers of calendar dates; an invalid QDate is day 0.
TDateTime dateToDays(const QDate &date);
QDate daysToDate(TDateTime value);

} // namespace xp
