/*
 * Turns day-count values into text by a format string and reads dates and times back from text.
 * Writing goes through DateTimeWriter, whose store() walks the format and calls itself for letters
 * that stand for a whole configured format. Reading is split: strToDate takes the order of day,
 * month and year from a format, strToTime expects hours first, and strToDateTime cuts the text in
 * two for them. Text that cannot be read throws EConvertError, which tryStrToDate turns into
 * false. Missing parts and two-digit years are filled in from xp::today(), so an installed clock
 * changes the result.
 */
#include "DateFormat.h"

#include "Clock.h"
#include "Exception.h"

#include <cmath>

namespace xp {

namespace {

// Pads but never cuts: 5 with two digits gives 05, while 123 stays 123.
QString padded(int value, int digits)
{
    return QString::number(value).rightJustified(digits, u'0');
}

class DateTimeWriter
{
public:
    // Keeps a reference to the settings, so the writer must not outlive them.
    DateTimeWriter(TDateTime value, const FormatSettings &fs) : m_fs(fs)
    {
        const QDateTime dt = daysToDateTime(value);
        m_date = dt.date();
        m_time = dt.time();
    }

    // The output is not cleared first, so a writer serves one call.
    QString write(const QString &format)
    {
        store(format, 0, false);
        return m_out;
    }

private:
    // Appends to the shared m_out, so a nested format lands in its place. With timeFlag set, M
    // means minutes throughout. Depths 0 to 2 are written and deeper ones dropped, which ends the
    // recursion when a short date format contains ddddd itself.
    void store(const QString &format, int nesting, bool timeFlag)
    {
        // Nested formats name each other (ddddd inside a short date format).
        if (nesting > 2)
            return;
        const QString upper = format.toUpper();
        // Decided before the walk, because the mark usually stands after the hour it affects. A
        // nested format is searched for its own mark.
        const bool clock12 = upper.contains(QLatin1String("AM/PM")) || upper.contains(QLatin1String("A/P"))
            || upper.contains(QLatin1String("AMPM"));
        // Separators, quoted text and other plain characters leave this alone, so in hh:mm the M
        // still sees the H before it.
        QChar lastToken = u' ';
        qsizetype i = 0;
        const qsizetype n = format.size();
        while (i < n) {
            const QChar c = format.at(i);
            const QChar token = c.toUpper();
            if (c == u'"' || c == u'\'') {
                // Quoted text is copied without its quotes. If the closing quote is missing, the
                // rest of the format counts as quoted.
                const qsizetype close = format.indexOf(c, i + 1);
                const qsizetype end = close < 0 ? n : close;
                m_out += format.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            if (c == u'/') {
                m_out += m_fs.dateSeparator;
                ++i;
                continue;
            }
            if (c == u':') {
                m_out += m_fs.timeSeparator;
                ++i;
                continue;
            }
            if (token == u'A') {
                if (upper.mid(i, 5) == QLatin1String("AM/PM")) {
                    // Taken from the format itself, which keeps its letter case: am/pm at 15:00
                    // gives pm.
                    const QString part = format.mid(m_time.hour() < 12 ? i : i + 3, 2);
                    m_out += part;
                    i += 5;
                    lastToken = token;
                    continue;
                }
                if (upper.mid(i, 3) == QLatin1String("A/P")) {
                    m_out += format.at(m_time.hour() < 12 ? i : i + 2);
                    i += 3;
                    lastToken = token;
                    continue;
                }
                if (upper.mid(i, 4) == QLatin1String("AMPM")) {
                    m_out += m_time.hour() < 12 ? m_fs.timeAMString : m_fs.timePMString;
                    i += 4;
                    lastToken = token;
                    continue;
                }
                m_out += c;
                ++i;
                continue;
            }
            if (!QStringLiteral("CDMYHNSZT").contains(token)) {
                m_out += c;
                ++i;
                continue;
            }
            // A run counts the same letter in either case, so dD is a run of two.
            qsizetype count = 1;
            while (i + count < n && format.at(i + count).toUpper() == token)
                ++count;
            i += count;
            switch (token.unicode()) {
            case u'C':
                store(m_fs.shortDateFormat, nesting + 1, false);
                // Midnight leaves the date alone, and milliseconds by themselves do not bring the
                // time in.
                if (m_time.hour() != 0 || m_time.minute() != 0 || m_time.second() != 0) {
                    m_out += u' ';
                    store(m_fs.longTimeFormat, nesting + 1, true);
                }
                break;
            case u'D':
                switch (count) {
                case 1: m_out += QString::number(m_date.day()); break;
                case 2: m_out += padded(m_date.day(), 2); break;
                // Qt counts Monday as 1 and Sunday as 7; the remainder makes Sunday 0, so the name
                // lists start with Sunday.
                case 3: m_out += m_fs.shortDayNames[m_date.dayOfWeek() % 7]; break;
                case 4: m_out += m_fs.longDayNames[m_date.dayOfWeek() % 7]; break;
                case 5: store(m_fs.shortDateFormat, nesting + 1, false); break;
                default: store(m_fs.longDateFormat, nesting + 1, false); break;
                }
                break;
            case u'M':
                // M is minutes right after an hour or inside a time format, otherwise the month.
                // In hh:ss:mm the last letter seen is S, so mm is the month there; N is always
                // minutes.
                if (lastToken == u'H' || timeFlag) {
                    m_out += count == 1 ? QString::number(m_time.minute()) : padded(m_time.minute(), 2);
                } else {
                    switch (count) {
                    case 1: m_out += QString::number(m_date.month()); break;
                    case 2: m_out += padded(m_date.month(), 2); break;
                    case 3: m_out += m_fs.shortMonthNames[m_date.month() - 1]; break;
                    default: m_out += m_fs.longMonthNames[m_date.month() - 1]; break;
                    }
                }
                break;
            case u'Y':
                // One or two letters give two digits, more give four: 2007 becomes 07 or 2007.
                if (count <= 2)
                    m_out += padded(std::abs(m_date.year()) % 100, 2);
                else
                    m_out += padded(m_date.year(), 4);
                break;
            case u'H': {
                int h = m_time.hour();
                if (clock12) {
                    // Hours 0 and 12 both show as 12, and 13 shows as 1.
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                m_out += count == 1 ? QString::number(h) : padded(h, 2);
                break;
            }
            case u'N':
                m_out += count == 1 ? QString::number(m_time.minute()) : padded(m_time.minute(), 2);
                break;
            case u'S':
                m_out += count == 1 ? QString::number(m_time.second()) : padded(m_time.second(), 2);
                break;
            case u'Z':
                // 7 milliseconds give 7 for z or zz and 007 from zzz on.
                m_out += count <= 2 ? QString::number(m_time.msec()) : padded(m_time.msec(), 3);
                break;
            case u'T':
                store(count == 1 ? m_fs.shortTimeFormat : m_fs.longTimeFormat, nesting + 1, true);
                break;
            }
            lastToken = token;
        }
    }

    const FormatSettings &m_fs;
    QDate m_date;
    QTime m_time;
    QString m_out;
};

[[noreturn]] void invalidDateFormat(const QString &s)
{
    throw EConvertError(QStringLiteral("\"%1\" is not a valid date format").arg(s));
}

// Accepts ASCII digits only, whereas QChar::isDigit also takes digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString formatDateTime(const QString &format, TDateTime value, const FormatSettings &fs)
{
    return DateTimeWriter(value, fs).write(format);
}

QString dateToStr(TDateTime value, const FormatSettings &fs)
{
    return formatDateTime(QStringLiteral("ddddd"), value, fs);
}

QString timeToStr(TDateTime value, const FormatSettings &fs)
{
    return formatDateTime(QStringLiteral("tt"), value, fs);
}

QString dateTimeToStr(TDateTime value, const FormatSettings &fs)
{
    return formatDateTime(QStringLiteral("c"), value, fs);
}

// Leaves value untouched when it returns false, for example for 29 February 2023 or year 0.
bool tryEncodeDate(int year, int month, int day, TDateTime &value)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    value = dateToDays(QDate(year, month, day));
    return true;
}

TDateTime encodeDate(int year, int month, int day)
{
    TDateTime v = 0;
    if (!tryEncodeDate(year, month, day, v))
        throw EConvertError(QStringLiteral("%1-%2-%3 is not a valid date specification").arg(year).arg(month).arg(day));
    return v;
}

// Days before day zero are negative. An invalid date gives 0, the same as day zero itself, so
// validity has to be checked beforehand.
TDateTime dateToDays(const QDate &date)
{
    return date.isValid() ? double(dayZero().date().daysTo(date)) : 0.0;
}

QDate daysToDate(TDateTime value)
{
    return daysToDateTime(value).date();
}

// One number is read as a day of the current month, two as day and month of the current year in
// the format's order, three by their positions in the format. Trailing spaces and tabs are
// ignored, and text with nothing else in it is refused.
TDateTime strToDate(const QString &s, const QString &format, QChar separator, const FormatSettings &fs)
{
    qsizetype len = s.size();
    while (len > 0 && (s.at(len - 1) == u' ' || s.at(len - 1) == u'\t'))
        --len;
    if (len == 0)
        invalidDateFormat(QString());
    if (separator.isNull())
        separator = fs.dateSeparator.isNull() ? QChar(u'/') : fs.dateSeparator;

    // Order of day, month and year as the format's first d, m and y give it.
    int yp = 0, mp = 0, dp = 0, which = 0;
    const QString df = format.toUpper();
    for (qsizetype i = 0; i < df.size() && which < 3; ++i) {
        const QChar c = df.at(i);
        if (c == u'Y' && yp == 0)
            yp = ++which;
        else if (c == u'M' && mp == 0)
            mp = ++which;
        else if (c == u'D' && dp == 0)
            dp = ++which;
    }

    // Slot 0 is never filled: n counts from 1 like yp, mp and dp. With dd.mm.yyyy these are 3, 2
    // and 1, so values[yp] is the third number.
    int values[4] = {0, 0, 0, 0};
    bool yearMoreThanTwoDigits = false;
    QString digits;
    int n = 0;
    for (qsizetype i = 0; i < len; ++i) {
        const QChar c = s.at(i);
        if (isDigit(c))
            digits += c;
        if (separator != u' ' && c == u' ')
            continue;
        // A number ends at a separator or at the last digit of the text, so 5.3. with a closing
        // separator still gives two numbers. Two separators in a row leave no digits, and toInt
        // refuses that.
        if (c == separator || (i == len - 1 && isDigit(c))) {
            // Refused before anything is stored, which keeps n within the array.
            if (++n > 3)
                invalidDateFormat(s);
            // A year typed with more than two digits is meant literally: 0024 stays year 24.
            if (n == yp && digits.size() > 2)
                yearMoreThanTwoDigits = true;
            bool ok = false;
            values[n] = digits.toInt(&ok);
            if (!ok)
                invalidDateFormat(s);
            digits.clear();
        } else if (!isDigit(c)) {
            invalidDateFormat(s);
        }
    }
    if (which < 3 && n > which)
        invalidDateFormat(s);

    // Read once, so the filled-in month and year and the century all come from the same day.
    const QDate today = xp::today();
    int y, m, d;
    if (n == 3) {
        y = values[yp];
        m = values[mp];
        d = values[dp];
    } else {
        y = today.year();
        if (n < 2) {
            d = values[1];
            m = today.month();
        } else if (dp < mp) {
            // With dd.mm.yyyy, 5.3 is 5 March; with mm/dd/yyyy the branch below reads 5/3 as 3
            // May.
            d = values[1];
            m = values[2];
        } else {
            d = values[2];
            m = values[1];
        }
    }
    if (y >= 0 && y < 100 && !yearMoreThanTwoDigits) {
        // The window starts this many years before today. In 2024 with a window of 50 it starts at
        // 1974: 80 becomes 1980, while 24 first becomes 1924 and then moves on to 2024. A window
        // of 0 keeps the current century.
        const int ly = today.year() - fs.twoDigitYearCenturyWindow;
        y += ly / 100 * 100;
        if (fs.twoDigitYearCenturyWindow > 0 && y < ly)
            y += 100;
    }
    TDateTime result = 0;
    if (!tryEncodeDate(y, m, d, result))
        throw EConvertError(QStringLiteral("Invalid date"));
    return result;
}

TDateTime strToDate(const QString &s, const FormatSettings &fs)
{
    return strToDate(s, fs.shortDateFormat, fs.dateSeparator, fs);
}

// On failure value keeps what it held, since the exception comes before the assignment. Other
// kinds of exception pass through.
bool tryStrToDate(const QString &s, TDateTime &value, const FormatSettings &fs)
{
    try {
        value = strToDate(s, fs);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// Removes a trailing AM or PM mark, splits the rest at the time separator and returns the time as
// a fraction of a day. Minutes and seconds may be left out, so 7 is 07:00:00.
TDateTime strToTime(const QString &s, const FormatSettings &fs)
{
    const auto invalid = [&s]() -> EConvertError {
        return EConvertError(QStringLiteral("\"%1\" is not a valid time").arg(s));
    };
    QString t = s.trimmed();
    int shift = -1; // -1: 24-hour clock, 0: AM, 12: PM
    const QString upper = t.toUpper();
    for (const auto &[mark, value] : {std::pair{fs.timeAMString.toUpper(), 0}, std::pair{QStringLiteral("AM"), 0},
                                      std::pair{fs.timePMString.toUpper(), 12}, std::pair{QStringLiteral("PM"), 12}}) {
        // Every string ends with an empty mark, so an empty one in the settings has to be skipped.
        if (!mark.isEmpty() && upper.endsWith(mark)) {
            shift = value;
            t = t.left(t.size() - mark.size()).trimmed();
            break;
        }
    }
    if (t.isEmpty())
        throw invalid();
    QStringList parts = t.split(fs.timeSeparator);
    if (parts.size() > 3)
        throw invalid();
    int msec = 0;
    if (parts.size() == 3 && parts.at(2).contains(u'.')) {
        const qsizetype dot = parts.at(2).indexOf(u'.');
        bool ok = false;
        // The digits after the point are a count of milliseconds, not a decimal fraction: 10.5 is
        // 10 seconds and 5 milliseconds.
        msec = parts.at(2).mid(dot + 1).toInt(&ok);
        if (!ok)
            throw invalid();
        parts[2] = parts.at(2).left(dot);
    }
    int fields[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        bool ok = !p.isEmpty();
        // Checked character by character because toInt would also accept a sign.
        for (QChar c : p)
            ok = ok && isDigit(c);
        if (!ok)
            throw invalid();
        fields[i] = p.toInt();
    }
    int h = fields[0];
    if (shift >= 0) {
        if (h < 1 || h > 12)
            throw invalid();
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        h = h % 12 + shift;
    }
    if (h > 23 || fields[1] > 59 || fields[2] > 59 || msec > 999)
        throw invalid();
    // Milliseconds since midnight over those of a whole day: 6:00 is 21600000 / 86400000 = 0.25.
    return (((h * 60 + fields[1]) * 60 + fields[2]) * 1000 + msec) / 86400000.0;
}

TDateTime strToDateTime(const QString &s, const FormatSettings &fs)
{
    qsizetype i = s.indexOf(fs.timeSeparator);
    if (i < 0)
        return strToDate(s, fs);
    // Walks back from the first time separator to the blank before the hour, so 05.03.2024 14:30
    // is cut between date and time. With no blank in front, the whole text is a time.
    while (i >= 0 && s.at(i) != u' ')
        --i;
    if (i < 0)
        return strToTime(s, fs);
    const QDate date = daysToDate(strToDate(s.left(i), fs));
    const QTime time = daysToDateTime(strToTime(s.mid(i + 1), fs)).time();
    return dateTimeToDays(QDateTime(date, time));
}

} // namespace xp
