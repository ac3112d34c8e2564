/*
 * Writes values as PostgreSQL literal text and blanks out literals in SQL meant for a log.
 * VariantAsSQL sorts a variant by kind and hands it to one of the other writers. The byte writers
 * meet in hexOf, mostly by way of byteaLiteral, and the integer list writers meet in joinInts. The
 * functions share no changing state, so they can be called in any order, but those that take a
 * stream move its position.
 */
#include "SqlText.h"

#include "DateFormat.h"
#include "Exception.h"
#include "FloatText.h"
#include "FormatSettings.h"
#include "SqlScanner.h"
#include "Streams.h"
#include "Utf8.h"
#include "VarUtils.h"

#include <QRegularExpression>

namespace qdmDataSet {

namespace {

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The bytes from the stream's start; leaves the stream at its end.
QByteArray streamBytes(TStream &stream)
{
    // The caller's position does not matter on entry and is not restored.
    stream.SetPosition(0);
    QByteArray bytes;
    char buffer[4096];
    qint64 n;
    // A short read is no problem: just the n bytes received are appended, and the loop asks again
    // until Read gives 0 or less.
    while ((n = stream.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

QString byteaLiteral(const QByteArray &bytes)
{
    // Two layers of escaping: the SQL text holds E'\\x, the escape string turns that into \x, and
    // bytea input takes \x as the start of hex. Bytes 01 AB give E'\\x01AB'.
    return QStringLiteral("E'\\\\x") + hexOf(bytes) + u'\'';
}

QString joinInts(const QList<int> &values)
{
    QString out;
    for (int v : values) {
        // A number's text is never empty, so an empty result marks the first item.
        if (!out.isEmpty())
            out += u',';
        out += QString::number(v);
    }
    return out;
}

QString integerArray(const QList<int> &values)
{
    // The cast gives the empty array its type; PostgreSQL cannot infer one from ARRAY[] alone.
    return QStringLiteral("ARRAY[%1]::integer[]").arg(joinInts(values));
}

} // namespace

QString FloatToSqlStr(double Value)
{
    return xp::floatToStrDot(Value);
}

QString SqlDateLiteral(TDateTime Value)
{
    // A private copy: the program's settings stay as they are.
    xp::FormatSettings fs = xp::formatSettings();
    fs.dateSeparator = u'-';
    // TDateTime counts days from 1899-12-30, so 2.0 is 1900-01-01. A bare time of day such as 0.75
    // is clamped as well.
    return u'\'' + xp::formatDateTime(QStringLiteral("yyyy-mm-dd"), Value < 2.0 ? 2.0 : Value, fs) + u'\'';
}

QString SqlDateTimeLiteral(TDateTime Value)
{
    // Nor may the program's time separator reach the SQL.
    xp::FormatSettings fs = xp::formatSettings();
    fs.timeSeparator = u':';
    QString out = SqlDateLiteral(Value);
    // The closing quote goes so that the time lands inside the same literal. 0.75 gives
    // '1900-01-01' first, then '1900-01-01 18:00:00', because the time is taken from the unclamped
    // value. In the format "nn" is minutes, as "mm" is the month.
    out.chop(1);
    return out + u' ' + xp::formatDateTime(QStringLiteral("hh:nn:ss"), Value, fs) + u'\'';
}

QString SqlStringLiteral(const QString &Text)
{
    QString out;
    // Room for two quotes and the E; escapes may still make the text grow.
    out.reserve(Text.size() + 3);
    out += u'\'';
    bool escaped = false;
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case 0:
            throw EConvertError(QStringLiteral("SqlStringLiteral: символ NUL в тексте"));
        case 8: out += QLatin1String("\\b"); escaped = true; break;
        case 9: out += QLatin1String("\\t"); escaped = true; break;
        case 10: out += QLatin1String("\\n"); escaped = true; break;
        case 13: out += QLatin1String("\\r"); escaped = true; break;
        // Not \Z: PostgreSQL reads that as a plain Z.
        case 26: out += QLatin1String("\\x1A"); escaped = true; break;
        case u'"': out += QLatin1String("\\\""); escaped = true; break;
        case u'\'': out += QLatin1String("\\'"); escaped = true; break;
        case u'\\': out += QLatin1String("\\\\"); escaped = true; break;
        default: out += c; break;
        }
    }
    out += u'\'';
    // Known only after the whole text was seen. Without the E, PostgreSQL with standard strings
    // takes a backslash as an ordinary character, and \' would end the literal early. The text
    // it's becomes E'it\'s'.
    if (escaped)
        out.prepend(u'E');
    return out;
}

QString CurrToSqlStr(const xp::Currency &Value)
{
    // The point is passed in, so no regional decimal comma gets into the SQL. The result is
    // quoted, while FloatToSqlStr gives a bare number.
    return SqlStringLiteral(Value.toText(u'.'));
}

QString BoolToSqlStr(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

QString BytesToSqlBytea(const void *Buffer, qint64 Size)
{
    if (Size <= 0)
        return QStringLiteral("null");
    // fromRawData does not copy. That is enough here because the hex text is built before the
    // return, so Buffer need only live through the call.
    return byteaLiteral(QByteArray::fromRawData(static_cast<const char *>(Buffer), Size));
}

QString StreamToSqlBytea(const QByteArray &Bytes)
{
    return BytesToSqlBytea(Bytes.constData(), Bytes.size());
}

QString StreamToSqlBytea(TStream &Stream)
{
    // An empty stream returns here with its position untouched; others end up at their end.
    if (Stream.Size() == 0)
        return QStringLiteral("null");
    return StreamToSqlBytea(streamBytes(Stream));
}

QString StreamToSqlHex(TStream &Stream)
{
    // With no test for empty, a stream without bytes becomes a zero-length bytea, which SQL keeps
    // distinct from null.
    return byteaLiteral(streamBytes(Stream));
}

QString StreamToHexText(TStream &Stream)
{
    return hexOf(streamBytes(Stream));
}

QString BytesToSqlHexLiteral(const void *Buffer, qint64 Length)
{
    if (Length <= 0)
        return QStringLiteral("null");
    // Hex digits contain nothing that SqlStringLiteral escapes, so the E prefix does not appear:
    // bytes 01 AB give '01AB'.
    return SqlStringLiteral(hexOf(QByteArray::fromRawData(static_cast<const char *>(Buffer), Length)));
}

QString BytesToSqlHexLiteral(const QByteArray &Bytes)
{
    return BytesToSqlHexLiteral(Bytes.constData(), Bytes.size());
}

QString IntArrayToSqlArray(const QList<int> &Values)
{
    return integerArray(Values);
}

QString IntArrayToSqlArrayOrNull(const QList<int> &Values)
{
    return Values.isEmpty() ? QStringLiteral("NULL::integer[]") : integerArray(Values);
}

QString IntArrayToCsv(const QList<int> &Values)
{
    return joinInts(Values);
}

QString IntArrayToCsvOrZero(const QList<int> &Values)
{
    // PostgreSQL rejects IN (), while IN (0) is valid and still matches rows that hold 0.
    return Values.isEmpty() ? QStringLiteral("0") : joinInts(Values);
}

QString VariantAsSQL(const QVariant &Value)
{
    using xp::TVarKind;
    const TVarKind kind = xp::varKind(Value);
    switch (kind) {
    case TVarKind::Empty:
    case TVarKind::Null:
        return QStringLiteral("NULL");
    // Unsigned 64-bit values have their own case: above 9223372036854775807 they do not fit the
    // toLongLong used for the other integers.
    case TVarKind::QWord:
        return QString::number(Value.toULongLong());
    case TVarKind::Double:
        return FloatToSqlStr(Value.toDouble());
    // Going through Currency drops the noise of widening a float: 0.1f read as a double is
    // 0.10000000149, and four decimals leave 0.1.
    case TVarKind::Single:
        return CurrToSqlStr(xp::Currency::fromDouble(Value.toDouble()));
    case TVarKind::Currency:
        return CurrToSqlStr(Value.value<xp::Currency>());
    // A time of day in the value is not written; a caller who needs it must use
    // SqlDateTimeLiteral.
    case TVarKind::Date:
        return SqlDateLiteral(xp::varToDateTime(Value));
    case TVarKind::OleStr:
        return StreamToSqlBytea(Value.toByteArray());
    case TVarKind::Boolean:
        return BoolToSqlStr(Value.toBool());
    case TVarKind::String:
    case TVarKind::UString:
        return SqlStringLiteral(Value.toString());
    default:
        if (xp::varKindIsInteger(kind))
            return QString::number(Value.toLongLong());
        throw Exception(QStringLiteral("VariantAsSQL: Неверный тип ") + xp::varToStr(Value));
    }
}

QString SqlDateRangeCondition(TDateTime From, TDateTime To)
{
    // Both ends must be empty for the open form. With From 0 and To 45000 the result is BETWEEN
    // '1900-01-01' AND '2023-03-15', since the literal writer clamps the empty start.
    if (From <= 2.0 && To <= 2.0)
        return QStringLiteral(">='1900-01-01'");
    return QStringLiteral("BETWEEN ") + SqlDateLiteral(From) + QStringLiteral(" AND ") + SqlDateLiteral(To);
}

QString Utf8DropRight(const QString &Text, int Count)
{
    if (Count <= 0)
        return Text;
    const qsizetype keep = xp::utf8Length(Text) - Count;
    // Positions count from 1. Five sequences less a Count of 2 keep 3; a Count of 5 or more gives
    // an empty text.
    return keep > 0 ? xp::utf8Copy(Text, 1, keep) : QString();
}

int IndexOfText(const QString &Text, const QStringList &Array, bool IgnoreCase)
{
    // Lowered once here, while the items are lowered one at a time, so a match near the front
    // saves work on the rest.
    const QString wanted = IgnoreCase ? Text.toLower() : Text;
    for (qsizetype i = 0; i < Array.size(); ++i) {
        if ((IgnoreCase ? Array.at(i).toLower() : Array.at(i)) == wanted)
            return int(i);
    }
    return -1;
}

bool TextInArray(const QString &Text, const QStringList &Array, bool IgnoreCase)
{
    return IndexOfText(Text, Array, IgnoreCase) >= 0;
}

} // namespace qdmDataSet

QString xp::maskSecretLiterals(const QString &sql)
{
    static const QRegularExpression passwordForm(QStringLiteral("\\*[0-9A-Fa-f]{40}"));
    // The whole text is searched, not just its literals. Without a match the SQL comes back as it
    // is, other literals included.
    if (!sql.contains(passwordForm))
        return sql;
    QString out;
    out.reserve(sql.size());
    // The output is built from the spans alone, so this relies on sqlSpans covering the text in
    // order and without gaps.
    for (const TSqlSpan &span : sqlSpans(sql)) {
        const QStringView text = QStringView(sql).mid(span.begin, span.end - span.begin);
        if (span.part == TSqlPart::Literal) {
            out += QLatin1String("'***'");
        } else if (span.part == TSqlPart::DollarQuoted) {
            // A dollar-quoted body is a string literal too.
            const QStringView tag = text.left(text.indexOf(u'$', 1) + 1);
            // The tag runs to the second dollar sign: $fn$body$fn$ becomes $fn$***$fn$. An
            // unclosed body gets no closing tag, so the result still shows it as open.
            out += tag;
            out += QLatin1String("***");
            if (span.closed)
                out += tag;
        } else {
            out += text;
        }
    }
    return out;
}
