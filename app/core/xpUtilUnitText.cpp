// Text and date helpers of xpUtilUnit.
#include "xpUtilUnit.h"

#include "Clock.h"
#include "DateFormat.h"
#include "Exception.h"
#include "FormatSettings.h"
#include "TextUtils.h"
#include "Utf8.h"

#include <cmath>
#include <limits>

namespace {

// Month names by month and case, capitalised.
const char *const MonthNames[12][6] = {
    {"Январь", "Января", "Январю", "Январь", "Январем", "Январе"},
    {"Февраль", "Февраля", "Февралю", "Февраль", "Февралем", "Феврале"},
    {"Март", "Марта", "Марту", "Март", "Мартом", "Марте"},
    {"Апрель", "Апреля", "Апрелю", "Апрель", "Апрелем", "Апреле"},
    {"Май", "Мая", "Маю", "Май", "Маем", "Мае"},
    {"Июнь", "Июня", "Июню", "Июнь", "Июнем", "Июне"},
    {"Июль", "Июля", "Июлю", "Июль", "Июлем", "Июле"},
    {"Август", "Августа", "Августу", "Август", "Августом", "Августе"},
    {"Сентябрь", "Сентября", "Сентябрю", "Сентябрь", "Сентябрем", "Сентябре"},
    {"Октябрь", "Октября", "Октябрю", "Октябрь", "Октябрем", "Октябре"},
    {"Ноябрь", "Ноября", "Ноябрю", "Ноябрь", "Ноябрем", "Ноябре"},
    {"Декабрь", "Декабря", "Декабрю", "Декабрь", "Декабрем", "Декабре"},
};

// Weekday names by day (0 Monday) and case: singular, plural.
const char *const WeekdayNames[7][6][2] = {
    {{"понедельник", "понедельники"}, {"понедельника", "понедельников"}, {"понедельнику", "понедельникам"}, {"понедельник", "понедельники"}, {"понедельником", "понедельниками"}, {"понедельнике", "понедельниках"}},
    {{"вторник", "вторники"}, {"вторника", "вторников"}, {"вторнику", "вторникам"}, {"вторник", "вторники"}, {"вторником", "вторниками"}, {"вторнике", "вторниках"}},
    {{"среда", "среды"}, {"среды", "сред"}, {"среде", "средам"}, {"среду", "среды"}, {"средой", "средами"}, {"среде", "средах"}},
    {{"четверг", "четверги"}, {"четверга", "четвергов"}, {"четвергу", "четвергам"}, {"четверг", "четверги"}, {"четвергом", "четвергами"}, {"четверге", "четвергах"}},
    {{"пятница", "пятницы"}, {"пятницы", "пятниц"}, {"пятнице", "пятницам"}, {"пятницу", "пятницы"}, {"пятницей", "пятницами"}, {"пятнице", "пятницах"}},
    {{"суббота", "субботы"}, {"субботы", "суббот"}, {"субботе", "субботам"}, {"субботу", "субботы"}, {"субботой", "субботами"}, {"субботе", "субботах"}},
    {{"воскресение", "воскресения"}, {"воскресения", "воскресений"}, {"воскресению", "воскресениям"}, {"воскресение", "воскресения"}, {"воскресением", "воскресениями"}, {"воскресении", "воскресениях"}},
};

// Separates two texts kept in one string. JoinWithDel writes it; SplitAtDel, IsEmptyOrDel and
// DelToLineBreaks read it, so they must all use the same character.
const QChar Del(0x7F);

bool isInitial(const QString &word)
{
    // The full stop of an initial is already gone here, because SplitFullName cuts words at it.
    return xp::utf8Length(word) == 1;
}

} // namespace

QString MonthNameGenitive(int month)
{
    // Any number outside 1 to 11 is treated as December, which keeps the index inside the table:
    // 0, 12 and 13 all give декабря.
    if (month < 1 || month > 11)
        month = 12;
    return QString::fromUtf8(MonthNames[month - 1][1]).toLower();
}

// The cases run from 0 to 5: nominative, genitive, dative, accusative, instrumental,
// prepositional. Month 3 in case 4 gives Мартом, or мартом when not capitalised. Numbers out of
// range give empty text, unlike MonthNameGenitive.
QString MonthNameCase(int month, bool capitalised, int grammaticalCase)
{
    if (month < 1 || month > 12 || grammaticalCase < 0 || grammaticalCase > 5)
        return QString();
    const QString name = QString::fromUtf8(MonthNames[month - 1][grammaticalCase]);
    return capitalised ? name : xp::utf8LowerCase(name);
}

// Uses the same case numbers as MonthNameCase, with days counted from 0 for Monday: day 2, case 3,
// singular gives среду. Numbers out of range give empty text.
QString WeekdayNameCase(int day, int grammaticalCase, bool plural)
{
    if (day < 0 || day > 6 || grammaticalCase < 0 || grammaticalCase > 5)
        return QString();
    return QString::fromUtf8(WeekdayNames[day][grammaticalCase][plural ? 1 : 0]);
}

namespace {

QString documentDate(TDateTime date, QChar pad)
{
    // Zero stands for no date and yields a form with gaps to fill in by hand.
    if (date == 0)
        return QStringLiteral("«__» _____________20___г.");
    const QDate d = xp::daysToDate(date);
    // The pad character shows only in days of one digit: 5 March 2024 gives «05» with a zero and «
    // 5» with a blank.
    return QStringLiteral("«") + QString::number(d.day()).rightJustified(2, pad) + QStringLiteral("» ")
        + MonthNameGenitive(d.month()) + u' ' + QString::number(d.year()).rightJustified(4, u'0')
        + QStringLiteral("г.");
}

} // namespace

QString DocumentDateText(TDateTime date)
{
    return documentDate(date, u' ');
}

QString DocumentDateTextZero(TDateTime date)
{
    return documentDate(date, u'0');
}

// Lists 25 months, from a year before the date to a year after it. The returned 12 is the index of
// the date's own month, so it must change together with the loop's lower bound.
int FillMonthList(TStringList &list, TDateTime date)
{
    list.Clear();
    const QDateTime base = xp::daysToDateTime(date);
    for (int shift = -12; shift <= 12; ++shift) {
        // Each month is counted from the base date, not from the previous entry. Qt shortens a day
        // the month lacks, so 31 March gives 29 February in 2024, and counting onward from there
        // would lose the 31 for later months.
        const TDateTime shifted = xp::dateTimeToDays(QDateTime(base.date().addMonths(shift), base.time()));
        // The object holds the whole day number of the shifted date, which is generally not the
        // first of the month.
        list.AddObject(xp::formatDateTime(QStringLiteral("mmmm yyyy"), shifted), qint64(std::trunc(shifted)));
    }
    return 12;
}

QString PadLeftChars(const QString &text, int width, QChar ch)
{
    // The width counts UTF-8 bytes, not letters: a Cyrillic letter takes two, so one such letter
    // padded to width 4 gets two pad characters. Text that is already wide enough is returned
    // whole.
    const qsizetype missing = width - xp::utf8ByteLength(text);
    return missing > 0 ? QString(missing, ch) + text : text;
}

TDateTime StartOfMonthDate(TDateTime date)
{
    const QDate d = xp::daysToDate(date);
    return xp::dateToDays(QDate(d.year(), d.month(), 1));
}

// Gives the last millisecond of the month, so a range ending here includes its whole last day. For
// a day in February 2024 that is the 29th at 23:59:59.999.
TDateTime EndOfMonthDate(TDateTime date)
{
    const QDate d = xp::daysToDate(date);
    return xp::dateTimeToDays(QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(23, 59, 59, 999)));
}

TDateTime ReplaceTimePart(TDateTime date, TDateTime time)
{
    const QTime t = xp::daysToDateTime(time).time();
    // The time is rebuilt from hour, minute and second alone, so milliseconds are dropped.
    return xp::dateTimeToDays(QDateTime(xp::daysToDate(date), QTime(t.hour(), t.minute(), t.second())));
}

QString DateToStrFormat(TDateTime date, const QString &format)
{
    // Works on a copy, so the given format does not change the program's shared settings. An empty
    // format means the program's own short date.
    xp::FormatSettings fs = xp::formatSettings();
    if (!format.isEmpty())
        fs.shortDateFormat = format;
    return xp::dateToStr(date, fs);
}

TDateTime StrToDateFormat(const QString &text, const QString &format, QChar separator)
{
    const xp::FormatSettings &fs = xp::formatSettings();
    // Without a format the separator argument is ignored and the program's settings decide.
    if (format.isEmpty())
        return xp::strToDate(text, fs);
    return xp::strToDate(text, format, separator, fs);
}

// Reads day, month and year in this order, split by full stops or, when the text has none, by
// hyphens. Text with another number of parts, or with a number out of range, gives today's date,
// so the caller cannot see that the input was unusable.
TDateTime ParseDayMonthYear(const QString &text)
{
    QStringList parts = SplitByChar(text, u'.');
    if (parts.size() == 1)
        parts = SplitByChar(text, u'-');
    if (parts.size() == 3) {
        // A part that is no number becomes 0, which fails the range test below and leads to
        // today's date.
        const int day = xp::strToIntDef(parts.at(0), 0);
        const int month = xp::strToIntDef(parts.at(1), 0);
        const int year = xp::strToIntDef(parts.at(2), 0);
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1900 && year <= 3000) {
            // 29 February in a year not divisible by 4 moves to the 28th: 29.02.2023 becomes
            // 28.02.2023.
            if (month == 2 && day == 29 && year % 4 != 0)
                return xp::encodeDate(year, month, 28);
            return xp::encodeDate(year, month, day);
        }
    }
    return xp::dateToDays(xp::today());
}

QStringList SplitByChar(const QString &text, QChar ch)
{
    // Empty parts are kept, and empty text gives one empty part. MakeAbbreviation relies on this
    // when it divides by the number of parts.
    return text.split(ch, Qt::KeepEmptyParts);
}

// Compares whole code points, so a delimiter stored as a surrogate pair is matched as one
// character. Empty parts inside the text are kept but one at the end is not: a;;b gives three
// parts and a;b; gives two.
int SplitByChars(const QString &text, const QString &delimiters, QStringList &parts)
{
    parts.clear();
    const QList<uint> delims = delimiters.toUcs4();
    QString current;
    const QList<uint> chars = text.toUcs4();
    for (uint c : chars) {
        if (delims.contains(c)) {
            parts.append(current);
            current.clear();
        } else {
            current += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        }
    }
    if (!current.isEmpty())
        parts.append(current);
    return int(parts.size());
}

int SplitToStrings(const QString &text, const QString &delimiters, TStringList *list)
{
    // The list is cleared before the arguments are checked, so a return of 0 never leaves old
    // lines in it.
    if (list)
        list->Clear();
    if (text.isEmpty() || delimiters.isEmpty() || !list)
        return 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (delimiters.contains(text.at(i))) {
            list->Add(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last delimiter is added even when empty, so a; gives two lines, where
    // SplitByChars gives one part.
    list->Add(text.mid(start));
    return list->Count();
}

// The first character of the text that is an ASCII delimiter is used for the whole split, and the
// other delimiters stay in the parts: a;b,c;d with both comma and semicolon allowed gives a, then
// b,c, then d. With no delimiter found, the text is split at blanks.
QStringList SplitAtFirstDelimiter(const QString &text, const QString &delimiters)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && delimiters.contains(c))
            return SplitByChar(text, c);
    }
    return SplitByChar(text, u' ');
}

// Cuts at the first ch only: a=b=c gives a and b=c. Without ch the whole text goes to right and
// left is empty. Since left is written before text is read again, the two must not be the same
// variable.
bool SplitPair(const QString &text, QChar ch, QString &left, QString &right)
{
    const qsizetype at = text.indexOf(ch);
    if (at < 0) {
        left.clear();
        right = text;
        return false;
    }
    left = text.left(at);
    right = text.mid(at + 1);
    return true;
}

// Cuts the text into words, then decides from their number, their length and the separator after
// them which is which. An initial is returned with a percent sign added, the form of a prefix
// pattern in SQL LIKE. Parts that are not found come back empty.
void SplitFullName(const QString &text, QString &lastName, QString &firstName, QString &middleName)
{
    // Each word with the separator after it: 1 blank, 2 underscore, 3 full
    // stop, 0 none.
    struct Word
    {
        QString text;
        int separator;
    };
    QList<Word> words;
    QString current;
    const auto finish = [&](int separator) {
        const QString w = xp::trim(current);
        // Blank pieces are dropped, so in "A. Smith" the blank after the full stop adds no word
        // and A keeps separator 3.
        if (!w.isEmpty())
            words.append(Word{w, separator});
        current.clear();
    };
    for (const QChar c : text) {
        if (c == u' ')
            finish(1);
        else if (c == u'_')
            finish(2);
        else if (c == u'.')
            finish(3);
        else
            current += c;
    }
    finish(0);

    lastName.clear();
    firstName.clear();
    middleName.clear();
    const QString percent = QStringLiteral("%");
    if (words.isEmpty())
        return;
    if (words.size() == 1) {
        lastName = words.at(0).text;
    } else if (words.size() == 2) {
        const Word &a = words.at(0);
        const Word &b = words.at(1);
        // "A. Smith" and "Smith A." both give last name Smith and first name A%. Two full words
        // are read with the first name in front: "John Smith" gives first name John.
        if (isInitial(a.text) && a.separator == 3) {
            firstName = a.text + percent;
            lastName = b.text;
        } else if (isInitial(b.text)) {
            lastName = a.text;
            firstName = b.text + percent;
        } else {
            firstName = a.text;
            lastName = b.text;
        }
    } else {
        const Word &a = words.at(0);
        const Word &b = words.at(1);
        const Word &c = words.at(2);
        // A full stop after the first word means the last name comes third: "A. B. Smith" gives
        // Smith, A% and B%. Otherwise the order is last, first, middle. Words after the third are
        // ignored.
        if (a.separator == 3) {
            lastName = c.text;
            firstName = a.text + percent;
            middleName = b.text + percent;
        } else {
            lastName = a.text;
            // A one-letter first name counts as an initial only with its full stop, while a
            // one-letter middle name does so without one.
            firstName = isInitial(b.text) && b.separator == 3 ? b.text + percent : b.text;
            middleName = isInitial(c.text) ? c.text + percent : c.text;
        }
    }
}

QString JoinStrings(const QStringList &parts, const QString &separator)
{
    QString out;
    for (const QString &p : parts)
        out = out.isEmpty() ? p : out + separator + p;
    return out;
}

QString JoinNonEmpty(const QString &separator, const QStringList &parts)
{
    QString out;
    for (const QString &p : parts) {
        const QString t = xp::trim(p);
        if (t.isEmpty())
            continue;
        if (!out.isEmpty())
            out += separator;
        out += t;
    }
    return out;
}

QString JoinNonEmptyDyn(const QString &separator, const QStringList &parts)
{
    return JoinNonEmpty(separator, parts);
}

void AppendDelimited(const QString &text, const QString &separator, QString &target)
{
    // Empty text leaves the target as it is, so no stray separator is added.
    if (text.isEmpty())
        return;
    target = target.isEmpty() ? text : target + separator + text;
}

QString JoinWithDel(const QString &first, const QString &second)
{
    // Two empty texts leave the separator alone, which IsEmptyOrDel counts as empty.
    return xp::trim(xp::trim(first) + Del + xp::trim(second));
}

QString SplitAtDel(QString &stored)
{
    const qsizetype at = stored.indexOf(Del);
    if (at < 0)
        return QString();
    // The second part is copied before stored is cut down to the first. Only the first separator
    // counts; a later one stays in the returned text. Without a separator stored is unchanged.
    const QString after = stored.mid(at + 1);
    stored = stored.left(at);
    return after;
}

bool IsEmptyOrDel(const QString &text)
{
    const QString t = xp::trim(text);
    return t.isEmpty() || t == QString(Del);
}

QString DelToLineBreaks(const QString &text)
{
    QString t = text;
    t.replace(Del, QStringLiteral("\r\n"));
    // Trimming after the replacement removes the line break that an empty first or second part
    // would leave.
    return xp::trim(t);
}

int LineCount(const QString &text)
{
    // Counts line feeds plus one, so text that ends with a line feed has one more, empty, line.
    return text.isEmpty() ? 0 : 1 + int(text.count(u'\n'));
}

int CountOccurrences(const QString &fragment, const QString &text)
{
    // An empty fragment must be refused: it would match at every position without moving the
    // search on, and the loop would not end.
    if (fragment.isEmpty() || text.isEmpty())
        return 0;
    int n = 0;
    qsizetype at = 0;
    while ((at = text.indexOf(fragment, at)) >= 0) {
        ++n;
        // Moving past the whole match counts only occurrences that do not overlap: aa occurs once
        // in aaa.
        at += fragment.size();
    }
    return n;
}

QString Utf8DropLeft(const QString &text, int count)
{
    return count <= 0 ? text : xp::utf8Delete(text, 1, count);
}

// Accepts three forms: 2+1/3 gives 2, 1, 3; 3/4 gives 0, 3, 4; and 5 gives 5, 0, 1. A plus without
// a slash after it returns false, while a number outside 16 bits raises EConvertError.
bool ParseMixedFraction(const QString &text, qint16 &whole, qint16 &numerator, qint16 &denominator)
{
    const qsizetype plus = text.indexOf(u'+');
    const qsizetype slash = text.indexOf(u'/');
    if ((plus >= 0 && slash < 0) || (slash >= 0 && plus >= 0 && slash < plus))
        return false;
    QString w, n, d;
    if (plus >= 0) {
        w = text.left(plus);
        // The length leaves out both signs: in 2+1/3 the plus is at 1 and the slash at 3, so one
        // character is taken.
        n = text.mid(plus + 1, slash - plus - 1);
        d = text.mid(slash + 1);
    } else if (slash < 0) {
        w = text;
        n = QStringLiteral("0");
        d = QStringLiteral("1");
    } else {
        w = QStringLiteral("0");
        n = text.left(slash);
        d = text.mid(slash + 1);
    }
    // A value outside 16 bits is no 16-bit integer: refused rather than wrapped.
    const auto toInt16 = [](const QString &part) {
        const QString t = xp::trim(part);
        const int v = xp::strToInt(t);
        if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            throw EConvertError(QStringLiteral("\"%1\" is an invalid integer").arg(t));
        return qint16(v);
    };
    const qint16 a = toInt16(w);
    const qint16 b = toInt16(n);
    const qint16 c = toInt16(d);
    // The results are assigned only after all three parts have converted, so an exception leaves
    // the caller's values untouched.
    whole = a;
    numerator = b;
    denominator = c;
    return true;
}

QString RemoveBlanks(const QString &text)
{
    QString t = text;
    t.remove(u' ');
    return t;
}

QString NormalizeFloatText(const QString &text)
{
    const QChar sep = xp::formatSettings().decimalSeparator;
    QString t = RemoveBlanks(text);
    // Runs from the end, so removing a character does not shift those still to be visited. With a
    // full stop as separator, "1 234,5 kg" becomes 1234.5. The result is only filtered, not
    // checked: several separators or signs may remain.
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        QChar c = t.at(i);
        if (c == u',' || c == u'.') {
            t[i] = sep;
            c = sep;
        }
        const bool keep = (c >= u'0' && c <= u'9') || c == u'-' || c == u'E' || c == u'e' || c == sep;
        if (!keep)
            t.remove(i, 1);
    }
    return t;
}

QString ReplaceNbsp(const QString &text)
{
    QString t = text;
    // Must come before the trim, so that no-break spaces at the ends are removed as ordinary
    // blanks.
    t.replace(QChar(0x00A0), u' ');
    return xp::utf8Trim(t);
}

QString CollapseWhitespace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        // Tabs, line breaks and other control characters count as blanks here, but a no-break
        // space does not.
        if (c.unicode() <= u' ') {
            if (!inRun)
                out += u' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return xp::utf8Trim(out);
}

QString StripSpecialChars(const QString &text)
{
    QString t;
    for (const QChar c : text) {
        if (!QStringLiteral("#%$!?*'\"").contains(c))
            t += c;
    }
    // Leading blanks and full stops go only after the special characters are removed, so a full
    // stop behind a # is caught too. Full stops at the end stay.
    qsizetype b = 0;
    while (b < t.size() && (t.at(b) == u' ' || t.at(b) == u'.'))
        ++b;
    return xp::trimRight(t.mid(b));
}

QString KeepChars(const QString &text, const QString &allowed, bool firstRunOnly)
{
    QString out;
    for (const QChar c : text) {
        if (allowed.contains(c))
            out += c;
        else if (firstRunOnly && !out.isEmpty())
            break;
    }
    return out;
}

bool SameTextIgnoringChars(const QString &first, const QString &second, const QString &chars)
{
    QString a = first;
    QString b = second;
    for (const QChar c : chars) {
        a.remove(c);
        b.remove(c);
    }
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Tests characters, not the number's form: a minus or comma counts as non-numeric, while empty
// text and several full stops do not.
bool HasNonNumericChars(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || c == u'.'))
            return true;
    }
    return false;
}

bool IsTwelveDigits(const QString &text)
{
    // Empty text passes, so a caller that needs a value must test for it separately.
    if (text.isEmpty())
        return true;
    if (text.size() != 12)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString MakeAbbreviation(const QString &text)
{
    const QStringList words = SplitByChar(text, u' ');
    const int n = int(words.size());
    // Integer division gives 2 for one word and 0 or less for more. A single word thus yields its
    // first three letters, hello becoming Hel, and several words yield initials only, data base
    // becoming DB. Empty parts from double blanks count as words here.
    const int more = (4 - n) / n - 1;
    QString out;
    for (const QString &word : words) {
        if (word.isEmpty())
            continue;
        QString first = xp::utf8Copy(word, 1, 1);
        // Only Latin letters are raised to upper case; a Cyrillic first letter keeps the case it
        // has.
        if (first.size() == 1 && first.at(0) >= u'a' && first.at(0) <= u'z')
            first = first.toUpper();
        out += first;
        if (more > 0)
            out += xp::utf8Copy(word, 2, more);
    }
    return out;
}

QString AnsiToUtf8Text(const QByteArray &text)
{
    // The bytes are decoded as UTF-8; invalid sequences become replacement characters and raise no
    // error.
    return QString::fromUtf8(text);
}
