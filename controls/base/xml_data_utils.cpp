/*
 * Converts single values to the text form used in XML. VariantToXmlText picks the conversion by
 * the variant's kind and passes the value to the sibling methods, which can also be called
 * directly. IsCyrillicLetter stands apart from these and only tests a text.
 */
#include "xml_data_utils.h"

#include "DateFormat.h"
#include "FloatText.h"
#include "Streams.h"
#include "Utf8.h"
#include "VarUtils.h"
#include "xpUtilUnit.h"

// Each source character is looked at once, so the ampersands of entities just written are not
// escaped again; input that is already escaped is escaped a second time.
QString TXMLData::XmlEscapeValue(const QString &s)
{
    QString result;
    result.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': result += QLatin1String("&quot;"); break;
        case '&': result += QLatin1String("&amp;"); break;
        case '\'': result += QLatin1String("&apos;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        default: result += c;
        }
    }
    return result;
}

QString TXMLData::StreamToHexText(TStream &stream)
{
    // The leading :: selects the global function; without it the method would call itself
    // endlessly.
    return QStringLiteral("0x") + ::StreamToHexText(stream);
}

QString TXMLData::DateToXmlText(TDateTime d)
{
    return xp::formatDateTime(QStringLiteral("yyyy-mm-dd"), d);
}

QString TXMLData::DateTimeToXmlText(TDateTime d)
{
    // Minutes are "nn" because "mm" is the month; the quotes make T a literal.
    return xp::formatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss.zzz"), d);
}

QString TXMLData::FloatToDotText(double x)
{
    return xp::floatToStrDot(x);
}

QString TXMLData::BoolToLowerText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString TXMLData::VariantToXmlText(const QVariant &v)
{
    using xp::TVarKind;
    const TVarKind kind = xp::varKind(v);
    switch (kind) {
    case TVarKind::Empty:
        return QString();
    // A text "NULL" gives the same output, so a reader can't tell the two apart.
    case TVarKind::Null:
        return QStringLiteral("NULL");
    case TVarKind::Smallint:
    case TVarKind::Integer:
    case TVarKind::ShortInt:
    case TVarKind::Int64:
        return QString::number(v.toLongLong());
    // Unsigned kinds are read as unsigned: the largest QWord, 18446744073709551615, would come out
    // as -1 through toLongLong().
    case TVarKind::Byte:
    case TVarKind::Word:
    case TVarKind::LongWord:
    case TVarKind::QWord:
        return QString::number(v.toULongLong());
    case TVarKind::Single:
    case TVarKind::Double:
    case TVarKind::Currency:
        return FloatToDotText(xp::varToDouble(v));
    // The time of day is dropped here; DateTimeToXmlText keeps it.
    case TVarKind::Date:
        return DateToXmlText(xp::varToDateTime(v));
    case TVarKind::OleStr: {
        const QByteArray data = v.toByteArray();
        TBytesStream bytes(data);
        return StreamToHexText(bytes);
    }
    case TVarKind::Boolean:
        return BoolToLowerText(v.toBool());
    case TVarKind::String:
    case TVarKind::UString:
        return XmlEscapeValue(v.toString());
    case TVarKind::Other:
        break;
    }
    return QString();
}

bool IsCyrillicLetter(const QString &s)
{
    static const QString Letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    // The caller's text is a short string of at most 7 bytes.
    const QString text = QString::fromUtf8(s.toUtf8().left(7));
    // contains() would also accept an empty text or a run such as "абв", so the length is checked
    // first.
    if (xp::utf8Length(text) != 1)
        return false;
    return Letters.contains(xp::utf8LowerCase(text));
}
