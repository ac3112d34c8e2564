#include "xml_data_utils.h"

#include "DateFormat.h"
#include "SqlText.h"
#include "Streams.h"
#include "VarUtils.h"

QString TXMLData::Escape(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (QChar c : Text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

QString TXMLData::BinaryToHex(TStream &Stream)
{
    return QStringLiteral("0x") + qdmDataSet::StreamToHexText(Stream);
}

QString TXMLData::DateValue(TDateTime Value)
{
    return xp::formatDateTime(QStringLiteral("yyyy-mm-dd"), Value);
}

QString TXMLData::DateTimeValue(TDateTime Value)
{
    return DateValue(Value) + u'T' + xp::formatDateTime(QStringLiteral("hh:nn:ss.zzz"), Value);
}

QString TXMLData::FloatValue(double Value)
{
    return qdmDataSet::FloatToSqlStr(Value);
}

QString TXMLData::BoolValue(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

void TXMLData::VariantValue(const QVariant &Value, QString &Target)
{
    using xp::TVarKind;
    const TVarKind kind = xp::varKind(Value);
    switch (kind) {
    case TVarKind::Empty: Target.clear(); return;
    case TVarKind::Null: Target = QStringLiteral("NULL"); return;
    case TVarKind::QWord: Target = QString::number(Value.toULongLong()); return;
    case TVarKind::Single:
    case TVarKind::Double: Target = FloatValue(Value.toDouble()); return;
    case TVarKind::Currency: Target = FloatValue(Value.value<xp::Currency>().toDouble()); return;
    case TVarKind::Date: Target = DateValue(xp::varToDateTime(Value)); return;
    case TVarKind::OleStr: {
        TMemoryStream stream;
        const QByteArray bytes = Value.toByteArray();
        stream.WriteBuffer(bytes.constData(), bytes.size());
        Target = BinaryToHex(stream);
        return;
    }
    case TVarKind::Boolean: Target = BoolValue(Value.toBool()); return;
    case TVarKind::String:
    case TVarKind::UString: Target = Escape(Value.toString()); return;
    default:
        if (xp::varKindIsInteger(kind))
            Target = QString::number(Value.toLongLong());
    }
}
