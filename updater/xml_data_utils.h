#pragma once

#include "DateUtils.h"

#include <QString>
#include <QVariant>

class TStream;

// Data values as the texts of XML attributes.
class TXMLData
{
public:
    TXMLData() = delete;
    // Exactly & < > " and ' replaced.
    static QString Escape(const QString &Text);
    // "0x" and every byte from position 0 in upper-case hex.
    static QString BinaryToHex(TStream &Stream);
    static QString DateValue(TDateTime Value);
    // yyyy-mm-ddThh:nn:ss.zzz
    static QString DateTimeValue(TDateTime Value);
    static QString FloatValue(double Value);
    static QString BoolValue(bool Value);
    // Kinds without a text (arrays, references) leave Target as it is.
    static void VariantValue(const QVariant &Value, QString &Target);
};
