#pragma once

#include "DateUtils.h"

#include <QString>
#include <QVariant>

class TStream;

// Values as text for XML attributes and elements (and SQL literals): the
// rating-schema export writes its file with these.
class TXMLData
{
public:
    TXMLData() = delete;

    // The text with " & ' < > written as their entities; all else unchanged.
    static QString XmlEscapeValue(const QString &s);
    // "0x" and two upper-case hex digits per byte of the whole stream.
    static QString StreamToHexText(TStream &stream);
    // "yyyy-mm-dd".
    static QString DateToXmlText(TDateTime d);
    // "yyyy-mm-ddThh:nn:ss.zzz".
    static QString DateTimeToXmlText(TDateTime d);
    // Shortest general form with a full stop whatever the locale.
    static QString FloatToDotText(double x);
    static QString BoolToLowerText(bool b);
    // By the variant's kind: Empty "", Null "NULL", integers in decimal,
    // floats and currency FloatToDotText, dates DateToXmlText, OLE strings
    // (byte arrays) StreamToHexText, booleans "true"/"false", texts escaped;
    // any other kind "".
    static QString VariantToXmlText(const QVariant &v);
};

// Whether the text is one letter of the Russian alphabet (either case, "ё"
// included). Only the first 7 bytes of the text count.
bool IsCyrillicLetter(const QString &s);
