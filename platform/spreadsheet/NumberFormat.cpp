/*
 * Turns numbers, dates and times into the text that an Excel-style format code asks for. A cell
 * value is first sorted by type: dates become day numbers and join the path of plain numbers,
 * while text can only pass through a fourth section. For a number, the sign picks a section of the
 * code, the section is cut into tokens, and the tokens decide between the date writer and the
 * number writer. Both writers walk the token list in order, so the tokenizer has to settle what is
 * a month and what is a minute beforehand. Nothing is kept between calls.
 */
#include "NumberFormat.h"

#include "Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <vector>

namespace xp {

namespace {

enum class Tok { Literal, Digit, Point, Comma, Percent, Exponent, Date, AmPm, Elapsed, SubSecond, Text };

// For date and elapsed parts text holds the repeated letter, and its length gives the width or
// style: "hh" is two digits, "mmmm" the long month name. For a sub-second part it holds just the
// zeros, one per decimal.
struct Token
{
    Tok kind;
    QString text;
    // Date tokens: 'y', 'm', 'd', 'h', 's' (minutes become 'n'); elapsed: 'h', 'm', 's'.
    QChar part;
};

// The sections of a code, split at the semicolons outside quotes and brackets.
QStringList splitSections(const QString &code)
{
    QStringList out;
    QString current;
    bool quote = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Quotes, brackets and backslashes stay in the section text because tokenize() has to
        // interpret them again; here they only keep a semicolon inside them from splitting.
        if (quote) {
            quote = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quote = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        } else if (c == u';') {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added even when empty, so the list has at least one section and sections[0] is valid for an
    // empty code.
    out << current;
    return out;
}

// Works in two passes: the first cuts the text from left to right, the second looks at
// neighbouring date parts to tell minutes from months. An unclosed quote or bracket runs to the
// end of the section.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    const auto literal = [&out](const QString &text) {
        if (!out.empty() && out.back().kind == Tok::Literal)
            out.back().text += text;
        else
            out.push_back({Tok::Literal, text, QChar()});
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar lower = c.toLower();
        if (c == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            literal(s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1));
            i = end < 0 ? s.size() : end + 1;
        } else if (c == u'\\') {
            if (i + 1 < s.size())
                literal(QString(s[i + 1]));
            // May step past the end after a trailing backslash; the loop condition allows for
            // that. The same holds for "_" and "*" below.
            i += 2;
        } else if (c == u'_') {
            literal(QStringLiteral(" "));
            i += 2;
        } else if (c == u'*') {
            i += 2;
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i);
            const QString inner = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1).toLower();
            // Only one letter repeated counts as elapsed time: "[hh]" does, "[red]" does not.
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's')
                && inner.count(inner[0]) == inner.size())
                out.push_back({Tok::Elapsed, inner, inner[0]});
            // Colours, conditions and locales show nothing.
            i = end < 0 ? s.size() : end + 1;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            out.push_back({Tok::Digit, QString(c), QChar()});
            ++i;
        } else if (c == u'.') {
            // Decimals of seconds follow a seconds part.
            qsizetype j = i + 1;
            while (j < s.size() && s[j] == u'0')
                ++j;
            bool afterSeconds = false;
            // The nearest date part to the left decides, whatever literals lie between: in "ss.00"
            // the zeros are hundredths of a second, in "0.00" the point is a decimal point.
            for (auto it = out.rbegin(); it != out.rend(); ++it)
                if (it->kind == Tok::Date || it->kind == Tok::Elapsed) {
                    afterSeconds = it->part == u's';
                    break;
                }
            if (afterSeconds && j > i + 1) {
                out.push_back({Tok::SubSecond, s.mid(i + 1, j - i - 1), QChar()});
                i = j;
            } else {
                out.push_back({Tok::Point, QString(c), QChar()});
                ++i;
            }
        } else if (c == u',') {
            out.push_back({Tok::Comma, QString(c), QChar()});
            ++i;
        } else if (c == u'%') {
            out.push_back({Tok::Percent, QString(c), QChar()});
            ++i;
        } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            out.push_back({Tok::Exponent, s.mid(i, 2).toUpper(), QChar()});
            // Has to be tested as a whole before the date letters; otherwise "A" would become a
            // literal and "M" a month.
            i += 2;
        } else if (s.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            out.push_back({Tok::AmPm, s.mid(i, 5), QChar()});
            i += 5;
        } else if (s.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            out.push_back({Tok::AmPm, s.mid(i, 3), QChar()});
            i += 3;
        } else if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's') {
            qsizetype j = i;
            while (j < s.size() && s[j].toLower() == lower)
                ++j;
            out.push_back({Tok::Date, s.mid(i, j - i).toLower(), lower});
            i = j;
        } else if (c == u'@') {
            out.push_back({Tok::Text, QString(c), QChar()});
            ++i;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    // A month part right after hours or right before seconds is minutes.
    int previous = -1;
    // In "yyyy-mm-dd hh:mm" the first "mm" has a year before it and a day after it and stays a
    // month; the second follows the hours and becomes 'n'. In "mm:ss" the seconds to the right
    // decide. Three or more letters stay a month name. Literals are skipped, so the separator does
    // not matter.
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k].kind != Tok::Date && out[k].kind != Tok::Elapsed)
            continue;
        if (out[k].kind == Tok::Date && out[k].part == u'm' && out[k].text.size() <= 2) {
            bool minutes = previous >= 0 && out[size_t(previous)].part == u'h';
            for (size_t n = k + 1; !minutes && n < out.size(); ++n)
                if (out[n].kind == Tok::Date || out[n].kind == Tok::Elapsed) {
                    minutes = out[n].part == u's';
                    break;
                }
            if (minutes)
                out[k].part = u'n';
        }
        previous = int(k);
    }
    return out;
}

bool isDateSection(const std::vector<Token> &tokens)
{
    for (const Token &t : tokens)
        if (t.kind == Tok::Date || t.kind == Tok::Elapsed || t.kind == Tok::AmPm)
            return true;
    return false;
}

QString withSeparator(QString text, const FormatSettings &fs)
{
    return text.replace(u'.', fs.decimalSeparator);
}

QString generalNumber(double v, const FormatSettings &fs)
{
    if (!std::isfinite(v))
        return QString::number(v);
    // Whole numbers below 1e11 are written in full; the limit also keeps the cast to qint64 in
    // range. Other values get ten significant digits, so 0.1 + 0.2 shows as 0.3 and 123456789012
    // as 1.23456789E+11.
    if (v == std::floor(v) && std::fabs(v) < 1e11)
        return QString::number(qint64(v));
    QString text = QString::number(v, 'g', 10);
    text.replace(QStringLiteral("e+"), QStringLiteral("E+")).replace(QStringLiteral("e-"), QStringLiteral("E-"));
    return withSeparator(text, fs);
}

QString grouped(const QString &digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right: "1234567" gets a separator with 6 and with 3 digits left,
        // "1,234,567". Expects digits only, without a sign.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString pad(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

QString formatDate(double days, const std::vector<Token> &tokens, const FormatSettings &fs)
{
    int decimals = 0;
    bool twelveHours = false;
    // Needs a pass of its own, since AM/PM usually stands after the hour that it changes.
    for (const Token &t : tokens) {
        if (t.kind == Tok::SubSecond)
            decimals = std::max(decimals, int(t.text.size()));
        twelveHours = twelveHours || t.kind == Tok::AmPm;
    }
    // At most milliseconds are shown; further zeros in the code add no digits.
    decimals = std::min(decimals, 3);
    const double scale = std::pow(10.0, decimals);
    // The value in units of the shown second fraction, rounded once.
    const qint64 units = qint64(std::llround(days * 86400.0 * scale));
    const qint64 totalSeconds = qint64(std::floor(double(units) / scale));
    const qint64 fraction = units - qint64(double(totalSeconds) * scale);
    // floor keeps the time of day positive for negative values: -0.25 is day -1 with 64800
    // seconds, 18:00 on 29 December 1899.
    const qint64 dayNumber = qint64(std::floor(double(totalSeconds) / 86400.0));
    const qint64 secondOfDay = totalSeconds - dayNumber * 86400;
    // Day 0 is 30 December 1899, which makes day 61 the 1st of March 1900, as in Excel.
    const QDate date = QDate(1899, 12, 30).addDays(dayNumber);
    const int hour = int(secondOfDay / 3600), minute = int(secondOfDay / 60 % 60), second = int(secondOfDay % 60);

    QString out;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Tok::Literal:
        case Tok::Comma:
        case Tok::Percent:
        case Tok::Digit:
        case Tok::Exponent:
        case Tok::Text: out += t.text; break;
        // Stays a plain dot whatever the decimal separator is, because in codes like "dd.mm.yyyy"
        // it divides the parts of a date.
        case Tok::Point: out += t.text; break;
        case Tok::SubSecond:
            out += fs.decimalSeparator;
            out += pad(fraction, decimals).left(int(t.text.size()));
            break;
        case Tok::AmPm: {
            const bool pm = hour >= 12;
            // The case follows the letter in the code that is shown: "a/p" gives "a" or "p".
            if (t.text.size() == 3)
                out += pm ? (t.text[2].isUpper() ? u'P' : u'p') : (t.text[0].isUpper() ? u'A' : u'a');
            else
                out += pm ? fs.timePMString : fs.timeAMString;
            break;
        }
        case Tok::Elapsed: {
            // Elapsed parts count from day 0 and do not wrap: 1.5 days is 36 under "[h]" and 2160
            // under "[m]".
            const qint64 total = t.part == u'h' ? totalSeconds / 3600 : t.part == u'm' ? totalSeconds / 60 : totalSeconds;
            out += pad(total, int(t.text.size()));
            break;
        }
        case Tok::Date: {
            const int n = int(t.text.size());
            switch (t.part.unicode()) {
            case u'y': out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4); break;
            case u'm':
                if (n <= 2)
                    out += pad(date.month(), n);
                else if (n == 3)
                    out += fs.shortMonthNames[size_t(date.month() - 1)];
                else if (n == 4)
                    out += fs.longMonthNames[size_t(date.month() - 1)];
                else
                    out += fs.longMonthNames[size_t(date.month() - 1)].left(1);
                break;
            case u'd':
                if (n <= 2)
                    out += pad(date.day(), n);
                else if (n == 3)
                    out += fs.shortDayNames[size_t(date.dayOfWeek() % 7)];
                else
                    out += fs.longDayNames[size_t(date.dayOfWeek() % 7)];
                break;
            case u'h': {
                int h = hour;
                // Midnight and noon both show 12, and 13 shows 1.
                if (twelveHours)
                    h = h % 12 == 0 ? 12 : h % 12;
                out += pad(h, std::min(n, 2));
                break;
            }
            case u'n': out += pad(minute, std::min(n, 2)); break;
            case u's': out += pad(second, std::min(n, 2)); break;
            default: break;
            }
            break;
        }
        }
    }
    return out;
}

// Finds the number's parts among the tokens, scales the value, rounds it to text, spreads the
// digits over the placeholders and finally writes the tokens in order. The tokens are taken by
// value because commas are rewritten on the way.
QString formatNumberSection(double v, std::vector<Token> tokens, bool withSign, const FormatSettings &fs)
{
    // Where the parts of the number stand.
    int point = -1, exponent = -1;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind == Tok::Point && point < 0 && exponent < 0)
            point = int(k);
        if (tokens[k].kind == Tok::Exponent && exponent < 0)
            exponent = int(k);
    }
    // These two ends divide the placeholders into integer, fraction and exponent. "0.00E+00" has
    // its point at 1 and its exponent at 4, so token 0 is integer, 2 and 3 are fraction, 5 and 6
    // are exponent.
    const int mantissaEnd = exponent >= 0 ? exponent : int(tokens.size());
    const int integerEnd = point >= 0 ? point : mantissaEnd;
    std::vector<int> intDigits, fracDigits, expDigits;
    for (int k = 0; k < int(tokens.size()); ++k) {
        if (tokens[size_t(k)].kind != Tok::Digit)
            continue;
        if (k < integerEnd)
            intDigits.push_back(k);
        else if (k < mantissaEnd)
            fracDigits.push_back(k);
        else
            expDigits.push_back(k);
    }
    // Commas: between integer placeholders they group; right after the last
    // one they divide by a thousand each; elsewhere they are text.
    bool grouping = false;
    int thousands = 0;
    for (int k = 0; k < int(tokens.size()); ++k) {
        if (tokens[size_t(k)].kind != Tok::Comma)
            continue;
        // In "#,##0" the comma lies before the last integer placeholder and groups. In "0,," both
        // lie behind it and divide by a million, so 1234567 shows as 1. Commas used up this way
        // lose their text, as the output loop would print it.
        const bool afterDigit = !intDigits.empty() && k > intDigits.front() && k < integerEnd + (point < 0 ? 1 : 0);
        if (afterDigit && k < intDigits.back()) {
            grouping = true;
            tokens[size_t(k)].kind = Tok::Literal, tokens[size_t(k)].text.clear();
        } else if (afterDigit || (!intDigits.empty() && k == intDigits.back() + 1 + thousands)) {
            ++thousands;
            tokens[size_t(k)].kind = Tok::Literal, tokens[size_t(k)].text.clear();
        } else {
            tokens[size_t(k)].kind = Tok::Literal;
        }
    }
    // The scaling comes before rounding: 0.256 under "0%" becomes 25.6 and then 26%.
    for (const Token &t : tokens)
        if (t.kind == Tok::Percent)
            v *= 100;
    v /= std::pow(1000.0, thousands);

    const bool negative = v < 0;
    double a = std::fabs(v);
    int exp10 = 0;
    if (exponent >= 0 && a != 0) {
        const int k = std::max(1, int(intDigits.size()));
        bool hash = false;
        for (int d : intDigits)
            hash = hash || tokens[size_t(d)].text == u"#";
        const int magnitude = int(std::floor(std::log10(a)));
        // With a "#" among several integer places the exponent is a multiple of their count: 12345
        // under "##0.0E+0" has magnitude 4, exponent 3 and shows 12.3E+3. Otherwise the integer
        // places are all filled: "00.0E+0" also takes 4 - 1 = 3, and "0.00E+00" gives 1.23E+04.
        exp10 = hash && k > 1 ? int(std::floor(double(magnitude) / k)) * k : magnitude - (k - 1);
        a /= std::pow(10.0, exp10);
        // Rounding may carry into one more digit.
        if (QString::number(a, 'f', int(fracDigits.size())).startsWith(QString::number(qint64(std::pow(10.0, k))))) {
            exp10 += hash && k > 1 ? k : 1;
            a /= hash && k > 1 ? std::pow(10.0, k) : 10.0;
        }
    }
    const QString fixed = QString::number(a, 'f', int(fracDigits.size()));
    const qsizetype dot = fixed.indexOf(u'.');
    QString intPart = dot < 0 ? fixed : fixed.left(dot);
    QString fracPart = dot < 0 ? QString() : fixed.mid(dot + 1);
    // A lone zero is dropped so that "#.0" shows 0.5 as ".5"; a "0" placeholder puts it back.
    if (intPart == u"0")
        intPart.clear();
    // No minus sign for a value that rounds to zero.
    const bool allZero = [&fixed] {
        for (QChar c : fixed)
            if (c.isDigit() && c != u'0')
                return false;
        return true;
    }();

    // The fraction: optional places drop their trailing zeros.
    QStringList fracShown;
    for (qsizetype i = 0; i < fracPart.size(); ++i)
        fracShown << QString(fracPart[i]);
    // Stops at the first digit that is not zero or whose placeholder is "0": 1.5 under "0.0#"
    // loses its last zero. "?" leaves a space to keep columns aligned. The point itself remains,
    // so 1 under "0.##" shows "1.".
    for (int i = int(fracDigits.size()) - 1; i >= 0; --i) {
        if (fracShown[i] != u"0")
            break;
        const QString &ph = tokens[size_t(fracDigits[size_t(i)])].text;
        if (ph == u"#")
            fracShown[i].clear();
        else if (ph == u"?")
            fracShown[i] = QStringLiteral(" ");
        else
            break;
    }

    // The integer digits over their placeholders, right to left; the first
    // takes what is left over.
    std::vector<QString> intShown(intDigits.size());
    if (grouping) {
        int zeros = 0;
        for (int d : intDigits)
            zeros += tokens[size_t(d)].text == u"0" ? 1 : 0;
        // With grouping the first placeholder carries the whole number and the others stay empty.
        // The count of "0" placeholders is the least width: 5 under "0,000" is padded to "0005"
        // and shown as "0,005".
        QString digits = intPart.rightJustified(zeros, u'0');
        if (!intShown.empty())
            intShown[0] = grouped(digits, fs.thousandSeparator);
    } else {
        // left counts the digits not yet placed. 1234567 under "000-00" puts 7, 6, 5 and 4 on the
        // last four placeholders and "123" on the first, giving "12345-67".
        qsizetype left = intPart.size();
        for (int i = int(intDigits.size()) - 1; i >= 0; --i) {
            const QString &ph = tokens[size_t(intDigits[size_t(i)])].text;
            if (i == 0) {
                intShown[0] = intPart.left(left);
                if (left == 0)
                    intShown[0] = ph == u"0" ? QStringLiteral("0") : ph == u"?" ? QStringLiteral(" ") : QString();
            } else if (left > 0) {
                intShown[size_t(i)] = QString(intPart[--left]);
            } else {
                intShown[size_t(i)] = ph == u"0" ? QStringLiteral("0") : ph == u"?" ? QStringLiteral(" ") : QString();
            }
        }
    }

    QString out;
    size_t nextInt = 0, nextFrac = 0;
    bool expWritten = false;
    for (int k = 0; k < int(tokens.size()); ++k) {
        const Token &t = tokens[size_t(k)];
        switch (t.kind) {
        case Tok::Digit:
            if (k < integerEnd) {
                out += intShown[nextInt++];
            } else if (k < mantissaEnd) {
                // The first exponent placeholder writes the whole exponent, padded to the number
                // of placeholders; the others write nothing.
                out += fracShown.value(int(nextFrac++));
            } else if (!expWritten) {
                expWritten = true;
                out += pad(std::abs(exp10), int(expDigits.size()));
            }
            break;
        case Tok::Point: out += fs.decimalSeparator; break;
        case Tok::Exponent:
            out += u'E';
            // "E-" shows a sign only for a negative exponent, "E+" for both.
            if (exp10 < 0)
                out += u'-';
            else if (t.text.endsWith(u'+'))
                out += u'+';
            break;
        case Tok::Text: out += generalNumber(v, fs); break;
        default: out += t.text; break;
        }
    }
    // The minus goes before leading literals too: -5 under a quoted "$" and 0 shows "-$5".
    if (withSign && negative && !allZero)
        out.prepend(u'-');
    return out;
}

} // namespace

QString formatSpreadsheetNumber(double Value, const QString &Code, const FormatSettings &Settings)
{
    if (Code.isEmpty() || Code.compare(u"General", Qt::CaseInsensitive) == 0)
        return generalNumber(Value, Settings);
    const QStringList sections = splitSections(Code);
    QString section = sections[0];
    bool withSign = true;
    double v = Value;
    // A section for negative numbers gets the absolute value and must bring its own sign: -5 under
    // "0;(0)" shows "(5)". With a single section the minus is added, and zero uses the first
    // section unless there is a third.
    if (sections.size() >= 2 && Value < 0) {
        section = sections[1];
        withSign = false;
        v = -Value;
    } else if (sections.size() >= 3 && Value == 0) {
        section = sections[2];
    }
    // Has to be caught before tokenizing, which would print the word as literal text.
    if (section.compare(u"General", Qt::CaseInsensitive) == 0)
        return (withSign || v >= 0 ? QString() : QStringLiteral("-")) + generalNumber(v, Settings);
    const std::vector<Token> tokens = tokenize(section);
    if (isDateSection(tokens))
        return formatDate(v, tokens, Settings);
    return formatNumberSection(v, tokens, withSign, Settings);
}

QString formatSpreadsheetNumber(double Value, const QString &Code)
{
    return formatSpreadsheetNumber(Value, Code, formatSettings());
}

QString formatSpreadsheetValue(const QVariant &Value, const QString &Code, const FormatSettings &Settings)
{
    // Tested before the numeric types. A general code would show a bare day count, so a default
    // date code takes its place.
    if (isDateTimeValue(Value)) {
        const bool general = Code.isEmpty() || Code.compare(u"General", Qt::CaseInsensitive) == 0;
        return formatSpreadsheetNumber(dateTimeValueToDays(Value), general ? defaultDateFormatCode(Value) : Code,
                                       Settings);
    }
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return formatSpreadsheetNumber(Value.toDouble(), Code, Settings);
    default: break;
    }
    // A text section shows text through "@".
    const QStringList sections = splitSections(Code);
    // With fewer than four sections text is shown unchanged. Under a fourth section of "<"@">"
    // with quoted brackets, abc shows as <abc>; a section without "@" hides the text.
    if (Value.typeId() == QMetaType::QString && sections.size() >= 4) {
        QString out;
        for (const Token &t : tokenize(sections[3]))
            out += t.kind == Tok::Text ? Value.toString() : t.text;
        return out;
    }
    return Value.toString();
}

QString formatSpreadsheetValue(const QVariant &Value, const QString &Code)
{
    return formatSpreadsheetValue(Value, Code, formatSettings());
}

} // namespace xp
