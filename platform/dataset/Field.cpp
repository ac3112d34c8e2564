/*
 * Reads and writes single column values of a dataset's current record and converts between the
 * type a caller uses and the type a column keeps. Getters fetch the value through currentValue and
 * branch on the type the QVariant really holds, not on the declared column type. Setters run the
 * other way: ConvertValue normalises the input by declared type, and store hands the result to the
 * dataset. Both directions share the parsing and formatting helpers at the top. TFields owns the
 * field objects and keeps a name index beside them, which has to be rebuilt whenever a field is
 * renamed.
 */
#include "Field.h"

#include "BufDataset.h"
#include "DateUtils.h"
#include "Exception.h"
#include "Variants.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

enum class Kind { Text, Int32, Int64, Float, Boolean, DateTime, Binary, Other };

// Collapses the many column types into the few storage forms ConvertValue switches on. Memo types
// count as text, and a type without a case ends as Other, whose values ConvertValue passes through
// as given.
Kind kindOf(TFieldType type)
{
    if (xp::isTextFieldType(type))
        return Kind::Text;
    if (xp::isBinaryFieldType(type))
        return Kind::Binary;
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        return Kind::Int32;
    case ftLargeint:
        return Kind::Int64;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return Kind::Float;
    case ftBoolean:
        return Kind::Boolean;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return Kind::DateTime;
    default:
        return Kind::Other;
    }
}

// The date part given to a value that is only a time of day. ConvertValue compares ftTime values
// against it, so the time-only paths must all use this same date.
QDate dayZeroDate()
{
    return QDate(1899, 12, 30);
}

bool isIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool isTextType(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

bool isDateType(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
           || v.typeId() == QMetaType::QTime;
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". The price is that
// two doubles differing only beyond that produce the same text.
QString floatText(double v)
{
    return QString::number(v, 'g', 15);
}

// parseBoolean lowercases its input, so both words written here can be read back.
QString boolText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QDateTime naive(const QDate &d, const QTime &t)
{
    return xp::naiveDateTime(d, t.isValid() ? t : QTime(0, 0));
}

// Brings a QDate, QTime or QDateTime to one naive QDateTime: a date gets midnight, a time gets day
// zero. A value without a valid date comes back as it is, which lets ConvertValue detect and
// reject it.
QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return naive(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return naive(dayZeroDate(), v.toTime());
    default: {
        // Values from elsewhere (an editor, the clock) come as local time:
        // their fields are kept, their zone is dropped.
        const QDateTime dt = v.toDateTime();
        return dt.date().isValid() ? xp::asNaive(dt) : dt;
    }
    }
}

// Formatted by hand: QDateTime::toString is a hundred times slower, and grids
// and payload writers read every value as text.
QString dateTimeText(const QDateTime &dt, TFieldType type)
{
    char buf[32];
    const QDate d = dt.date();
    const QTime t = dt.time();
    int n = 0;
    // ftTime shows its time even at midnight, and ftDate shows none. Other types drop a midnight
    // time: 5 March 2024 14:07:09 gives "05.03.2024 14:07:09", while the same day at 00:00:00
    // gives just "05.03.2024". Milliseconds are not written.
    const bool withTime = type == ftTime || (type != ftDate && t != QTime(0, 0));
    if (type != ftTime)
        n = std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
    if (withTime)
        n += std::snprintf(buf + n, sizeof buf - size_t(n), "%s%02d:%02d:%02d", type == ftTime ? "" : " ",
                           t.hour(), t.minute(), t.second());
    // n is the sum of what both prints wrote, so the text length needs no second scan of the
    // buffer.
    return QString::fromLatin1(buf, n);
}

// Base 10 is fixed, so "010" is ten and "0x10" fails. A decimal such as "1.0" fails too; it isn't
// rounded the way a double is.
bool parseInteger(const QString &text, qint64 &out)
{
    bool ok = false;
    out = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

bool parseFloat(const QString &text, double &out)
{
    QString t = text.trimmed();
    // A comma is taken as the decimal separator, so "1,5" reads as 1.5. Grouped digits are not
    // supported: "1,234.5" becomes "1.234.5" and fails.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    out = t.toDouble(&ok);
    return ok;
}

// Returns whether the text was recognised; the value itself goes to out, which is left untouched
// on failure. Numbers other than 1 and 0 are refused as text, although an integer 2 counts as
// true.
bool parseBoolean(const QString &text, bool &out)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1") {
        out = true;
        return true;
    }
    if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0") {
        out = false;
        return true;
    }
    return false;
}

// Tries date with time, then date alone, then time alone, and takes the first format that fits the
// whole text. Thus "5.3.2024" becomes midnight of that day and "14:30" becomes 1899-12-30 14:30.
// Day comes before month in the dotted form.
bool parseDateTime(const QString &text, QDateTime &out)
{
    const QString t = text.trimmed();
    static const char *const dateTimeFormats[] = {
        "d.M.yyyy H:m:s.z", "d.M.yyyy H:m:s", "d.M.yyyy H:m", "yyyy-M-d H:m:s.z", "yyyy-M-d H:m:s",
        "yyyy-M-d H:m", "yyyy-M-dTH:m:s.z", "yyyy-M-dTH:m:s", "yyyy-M-dTH:m"};
    for (const char *f : dateTimeFormats) {
        // Read as local time, which is invalid inside a daylight-saving gap
        // although the fields are there: only the fields count.
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.date().isValid() && dt.time().isValid()) {
            out = naive(dt.date(), dt.time());
            return true;
        }
    }
    for (const char *f : {"d.M.yyyy", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            out = naive(d, QTime(0, 0));
            return true;
        }
    }
    for (const char *f : {"H:m:s.z", "H:m:s", "H:m"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid()) {
            out = naive(dayZeroDate(), tm);
            return true;
        }
    }
    return false;
}

[[noreturn]] void notValid(const QString &value, const char *what, const QString &field)
{
    throw EConvertError(QStringLiteral("\"%1\" is not a valid %2 value for field \"%3\"")
                            .arg(value, QLatin1String(what), field));
}

} // namespace

TField::TField(TBufDataset *dataSet, const TFieldDef &def, int index)
    : Required(def.Required), m_dataSet(dataSet), m_fieldName(def.Name), m_dataType(def.DataType),
      m_size(def.Size), m_index(index)
{
}

// The name index holds its own copy of each name, so a rename has to refresh it or lookups would
// still answer to the old name. A field without a dataset has no index to refresh.
void TField::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    if (m_dataSet)
        m_dataSet->m_fields.rebuildIndex();
}

// Needs a dataset: unlike SetFieldName, neither this nor store checks m_dataSet for null.
const QVariant &TField::currentValue() const
{
    return m_dataSet->fieldValue(m_index);
}

// Does no conversion of its own. Callers pass a value that has been through ConvertValue, or Null,
// otherwise the column would hold a type its declaration doesn't promise.
void TField::store(QVariant value)
{
    m_dataSet->setFieldValue(this, std::move(value));
}

void TField::conversionError(const char *target) const
{
    throw EDatabaseError(QStringLiteral("Invalid type conversion between %1 and field \"%2\" of type %3")
                             .arg(QLatin1String(target), m_fieldName, xp::fieldTypeName(m_dataType)));
}

bool TField::IsNull() const
{
    return xp::varIsEmptyOrNull(currentValue());
}

// An unset QVariant and an explicit Null both come out as xp::varNull(), so callers meet one form
// of Null.
QVariant TField::AsVariant() const
{
    const QVariant &v = currentValue();
    return v.isValid() ? v : xp::varNull();
}

QString TField::AsString() const
{
    const QVariant &v = currentValue();
    // Null and an empty text both read as an empty string; only IsNull tells them apart. The other
    // typed getters likewise return a default for Null.
    if (xp::varIsEmptyOrNull(v))
        return QString();
    if (isTextType(v))
        return v.toString();
    if (isIntegerType(v))
        return v.toString();
    if (isFloatType(v))
        return floatText(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return boolText(v.toBool());
    // An ftVariant column says nothing about which date form it holds, so its dates are written as
    // ftDateTime.
    if (isDateType(v))
        return dateTimeText(toDateTime(v), m_dataType == ftVariant ? ftDateTime : m_dataType);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.canConvert<QString>())
        return v.toString();
    conversionError("String");
}

qint64 TField::AsLargeInt() const
{
    const QVariant &v = currentValue();
    if (xp::varIsEmptyOrNull(v))
        return 0;
    if (isIntegerType(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isFloatType(v)) {
        // With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4.
        const double r = std::nearbyint(v.toDouble());
        // The upper bound is exclusive because 2^63 is exact as a double but one too large for
        // qint64. Writing the test as a negated "in range" also catches NaN, for which each
        // comparison is false; casting such values would be undefined.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
            throw ERangeError(QStringLiteral("%1 is out of range of a large integer in field \"%2\"")
                                  .arg(floatText(v.toDouble()), m_fieldName));
        return qint64(r);
    }
    if (isTextType(v)) {
        qint64 n = 0;
        if (!parseInteger(v.toString(), n))
            notValid(v.toString(), "integer", m_fieldName);
        return n;
    }
    conversionError("LargeInt");
}

int TField::AsInteger() const
{
    // Shares all conversions and the zero for Null with AsLargeInt, then only narrows. A value
    // such as 3000000000 raises instead of wrapping to a negative int.
    const qint64 n = AsLargeInt();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw ERangeError(QStringLiteral("%1 is out of range of an integer in field \"%2\"")
                              .arg(n)
                              .arg(m_fieldName));
    return int(n);
}

// Accepts numbers, dates and text. A boolean value raises here, although AsLargeInt turns it into
// 1 or 0.
double TField::AsFloat() const
{
    const QVariant &v = currentValue();
    if (xp::varIsEmptyOrNull(v))
        return 0.0;
    if (isFloatType(v) || isIntegerType(v))
        return v.toDouble();
    if (isDateType(v))
        return xp::dateTimeToDays(toDateTime(v));
    if (isTextType(v)) {
        double d = 0;
        if (!parseFloat(v.toString(), d))
            notValid(v.toString(), "floating-point", m_fieldName);
        return d;
    }
    conversionError("Float");
}

// A double has no reading as a boolean and raises, whereas a nonzero integer of either sign is
// true.
bool TField::AsBoolean() const
{
    const QVariant &v = currentValue();
    if (xp::varIsEmptyOrNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isIntegerType(v))
        return v.toLongLong() != 0;
    if (isTextType(v)) {
        bool b = false;
        if (!parseBoolean(v.toString(), b))
            notValid(v.toString(), "boolean", m_fieldName);
        return b;
    }
    conversionError("Boolean");
}

QDateTime TField::AsDateTime() const
{
    const QVariant &v = currentValue();
    // Null gives the dataset's m_dayZero, not an invalid QDateTime, so a caller who must recognise
    // Null has to ask IsNull.
    if (xp::varIsEmptyOrNull(v))
        return m_dataSet->m_dayZero;
    if (isDateType(v))
        return toDateTime(v);
    if (isFloatType(v) || isIntegerType(v))
        return xp::daysToDateTime(v.toDouble());
    if (isTextType(v)) {
        QDateTime dt;
        if (!parseDateTime(v.toString(), dt))
            notValid(v.toString(), "date and time", m_fieldName);
        return dt;
    }
    conversionError("DateTime");
}

// Only bytes and text have a byte form; text is encoded as UTF-8, matching how AsString decodes
// bytes. Numbers, booleans and dates raise.
QByteArray TField::AsBytes() const
{
    const QVariant &v = currentValue();
    if (xp::varIsEmptyOrNull(v))
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    if (isTextType(v))
        return v.toString().toUtf8();
    conversionError("Bytes");
}

QVariant TField::OldValue() const
{
    return m_dataSet->oldFieldValue(m_index);
}

// Works in three stages: Null and pass-through types return early, then the switch picks the
// target form, and a source type with no rule breaks out to the conversionError at the end. It
// touches no record, so it can also be used to test a value without storing it.
QVariant TField::ConvertValue(const QVariant &value) const
{
    if (xp::varIsEmptyOrNull(value))
        return xp::varNull();
    const Kind kind = kindOf(m_dataType);
    if (kind == Kind::Other)
        return value;

    // The test below is for a truly empty text. A single space is not empty, so in an integer
    // column it reaches parseInteger and raises EConvertError.
    const bool text = isTextType(value);
    // An empty text clears a field that cannot hold one.
    if (text && kind != Kind::Text && kind != Kind::Binary && value.toString().isEmpty())
        return xp::varNull();

    switch (kind) {
    case Kind::Text:
        if (text)
            return QVariant(value.toString());
        if (isIntegerType(value))
            return QVariant(value.toString());
        if (isFloatType(value))
            return QVariant(floatText(value.toDouble()));
        if (value.typeId() == QMetaType::Bool)
            return QVariant(boolText(value.toBool()));
        // Here the type of the incoming value picks the format, since the column itself is text: a
        // QDate is written without a time and a QTime without a date.
        if (value.typeId() == QMetaType::QDate)
            return QVariant(dateTimeText(toDateTime(value), ftDate));
        if (value.typeId() == QMetaType::QTime)
            return QVariant(dateTimeText(toDateTime(value), ftTime));
        if (isDateType(value))
            return QVariant(dateTimeText(toDateTime(value), ftDateTime));
        if (value.typeId() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        break;

    case Kind::Int32:
    case Kind::Int64: {
        qint64 n = 0;
        if (isIntegerType(value)) {
            // Only the 64-bit unsigned types can exceed qint64. Without this check
            // 9223372036854775808 would wrap to a negative number and be stored as such.
            if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
                const quint64 u = value.toULongLong();
                if (u > quint64(std::numeric_limits<qint64>::max()))
                    throw ERangeError(QStringLiteral("%1 is not a valid value for field \"%2\"")
                                          .arg(u)
                                          .arg(m_fieldName));
                n = qint64(u);
            } else {
                n = value.toLongLong();
            }
        } else if (value.typeId() == QMetaType::Bool) {
            n = value.toBool() ? 1 : 0;
        } else if (isFloatType(value)) {
            const double r = std::nearbyint(value.toDouble());
            // Same half-open range as in AsLargeInt; it must come before the cast, since the
            // column range check further down sees only the qint64.
            if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
                throw ERangeError(QStringLiteral("%1 is not a valid value for field \"%2\"")
                                      .arg(floatText(value.toDouble()), m_fieldName));
            n = qint64(r);
        } else if (text) {
            if (!parseInteger(value.toString(), n))
                notValid(value.toString(), "integer", m_fieldName);
        } else {
            break;
        }
        if (kind == Kind::Int64)
            return QVariant(qlonglong(n));
        // ftInteger and ftAutoInc take the whole int range; the two smaller types narrow it. So
        // 40000 fits ftWord but raises for ftSmallint, and -1 does the reverse.
        qint64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        if (m_dataType == ftSmallint) {
            lo = -32768;
            hi = 32767;
        } else if (m_dataType == ftWord) {
            lo = 0;
            hi = 65535;
        }
        if (n < lo || n > hi)
            throw ERangeError(
                QStringLiteral("%1 is not a valid value for field \"%2\". The allowed range is %3 to %4")
                    .arg(n)
                    .arg(m_fieldName)
                    .arg(lo)
                    .arg(hi));
        return QVariant(int(n));
    }

    case Kind::Float:
        // A boolean isn't accepted by a floating-point column and falls through to the conversion
        // error.
        if (isFloatType(value) || isIntegerType(value))
            return QVariant(value.toDouble());
        if (isDateType(value))
            return QVariant(xp::dateTimeToDays(toDateTime(value)));
        if (text) {
            double d = 0;
            if (!parseFloat(value.toString(), d))
                notValid(value.toString(), "floating-point", m_fieldName);
            return QVariant(d);
        }
        break;

    case Kind::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (isIntegerType(value))
            return QVariant(value.toLongLong() != 0);
        if (text) {
            bool b = false;
            if (!parseBoolean(value.toString(), b))
                notValid(value.toString(), "boolean", m_fieldName);
            return QVariant(b);
        }
        break;

    case Kind::DateTime: {
        QDateTime dt;
        if (isDateType(value))
            dt = toDateTime(value);
        else if (isFloatType(value) || isIntegerType(value))
            dt = xp::daysToDateTime(value.toDouble());
        else if (text) {
            if (!parseDateTime(value.toString(), dt))
                notValid(value.toString(), "date and time", m_fieldName);
        } else {
            break;
        }
        // Catches date values that toDateTime passed through without a valid date, as well as
        // numbers that give no valid date.
        if (!dt.isValid())
            notValid(value.toString(), "date and time", m_fieldName);
        // Keeps only the half the column stands for: 2024-03-05 14:30 becomes 2024-03-05 00:00 in
        // an ftDate column and 1899-12-30 14:30 in an ftTime column. Equal dates or times
        // therefore compare equal whatever the input carried.
        if (m_dataType == ftDate && dt.time() != QTime(0, 0))
            dt = naive(dt.date(), QTime(0, 0));
        else if (m_dataType == ftTime && dt.date() != dayZeroDate())
            dt = naive(dayZeroDate(), dt.time());
        return QVariant(dt);
    }

    case Kind::Binary:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        if (text)
            return QVariant(value.toString().toUtf8());
        break;

    case Kind::Other:
        break;
    }
    conversionError(value.typeName() ? value.typeName() : "unknown");
}

// Conversion finishes before store is called, so a value that raises never reaches the dataset.
// The typed setters below work the same way.
void TField::SetAsVariant(const QVariant &value)
{
    store(ConvertValue(value));
}

void TField::SetAsString(const QString &value)
{
    store(ConvertValue(QVariant(value)));
}

// An int is still checked against the column: 70000 raises for ftSmallint and becomes "70000" in a
// text column.
void TField::SetAsInteger(int value)
{
    store(ConvertValue(QVariant(value)));
}

void TField::SetAsLargeInt(qint64 value)
{
    store(ConvertValue(QVariant(qlonglong(value))));
}

void TField::SetAsFloat(double value)
{
    store(ConvertValue(QVariant(value)));
}

void TField::SetAsBoolean(bool value)
{
    store(ConvertValue(QVariant(value)));
}

void TField::SetAsDateTime(const QDateTime &value)
{
    // Without a date there is no value; a local time in a daylight-saving gap
    // is invalid yet holds one.
    if (!value.date().isValid()) {
        Clear();
        return;
    }
    store(ConvertValue(QVariant(value)));
}

void TField::SetAsBytes(const QByteArray &value)
{
    // A null QByteArray still means "0 bytes", not Null.
    store(ConvertValue(QVariant(value.isNull() ? QByteArray("") : value)));
}

// Skips ConvertValue because Null is valid for every column type. Required is not consulted here.
void TField::Clear()
{
    store(xp::varNull());
}

// TFields

TField *TFields::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw ERangeError(QStringLiteral("Field index %1 out of range (%2 fields)").arg(index).arg(Count()));
    // The pointer is borrowed: TFields keeps ownership, and clear ends its life.
    return m_items[size_t(index)].get();
}

int TFields::IndexOf(QStringView name) const
{
    // The transparent hash and comparison let the map be searched with a view, without building a
    // QString for each lookup.
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? -1 : it->second;
}

TField *TFields::FindField(QStringView name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
}

// For names that must exist. FindField does the same lookup but returns nullptr, which suits
// optional columns.
TField *TFields::FieldByName(QStringView name) const
{
    if (TField *f = FindField(name))
        return f;
    if (m_owner && !m_owner->Name.isEmpty())
        throw EDatabaseError(
            QStringLiteral("%1: Field \"%2\" not found").arg(m_owner->Name, name.toString()));
    throw EDatabaseError(QStringLiteral("Field \"%1\" not found").arg(name.toString()));
}

// Destroys the field objects, so TField pointers handed out earlier dangle afterwards.
void TFields::clear()
{
    m_byName.clear();
    m_items.clear();
}

void TFields::add(std::unique_ptr<TField> field)
{
    // Must run before the push: the current size is the position the field is about to take, and
    // field is still usable until it is moved. try_emplace leaves an existing entry alone, so the
    // first of equal names stays the one found.
    m_byName.try_emplace(field->FieldName(), int(m_items.size()));
    m_items.push_back(std::move(field));
}

// Starts from nothing because a rename can change which duplicate wins. With fields A, A the map
// gives A as 0; after the first becomes B, a full pass gives B as 0 and A as 1, where patching one
// entry could lose the second field.
void TFields::rebuildIndex()
{
    m_byName.clear();
    for (size_t i = 0; i < m_items.size(); ++i)
        m_byName.try_emplace(m_items[i]->FieldName(), int(i));
}
