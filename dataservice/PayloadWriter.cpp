#include "PayloadWriter.h"

#include "CRC32.h"
#include "DateUtils.h"
#include "Protocol.h"
#include "Variants.h"

#include <QDateTime>

#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

namespace xp::ds {

// Outside the unnamed namespace: the encoder's plan, a member of a class
// with linkage, holds it.
struct ColumnPlan
{
    std::string name;
    ElementType type;
    unsigned int oid;
};

namespace {

// Type oids of pg_type that the row encoder maps.
enum : unsigned int {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    TimetzOid = 1266,
    NumericOid = 1700,
};

constexpr qint64 MSecsPerDay = 86400000;
// 1899-12-30, the zero date, for times of day without a date.
constexpr qint64 DayZeroMSecs = -25569 * MSecsPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// Reads digits at p; false when none.
bool readNumber(const char *&p, const char *end, qint64 &v, int maxDigits)
{
    v = 0;
    int n = 0;
    while (p < end && *p >= '0' && *p <= '9' && n < maxDigits) {
        v = v * 10 + (*p - '0');
        ++p;
        ++n;
    }
    return n > 0;
}

bool readTime(const char *&p, const char *end, qint64 &ms)
{
    qint64 h, mi, s = 0;
    if (!readNumber(p, end, h, 2) || p >= end || *p != ':')
        return false;
    ++p;
    if (!readNumber(p, end, mi, 2))
        return false;
    if (p < end && *p == ':') {
        ++p;
        if (!readNumber(p, end, s, 2))
            return false;
    }
    // Fractions of a second are dropped, as the wire keeps whole seconds.
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
    }
    if (h > 24 || mi > 59 || s > 60)
        return false;
    ms = ((h * 60 + mi) * 60 + s) * 1000;
    return true;
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// libpq's escape form (bytea_output = escape), in case a database sets it.
QByteArray unescapeBytea(const char *text)
{
    size_t n = 0;
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
    if (!raw)
        return QByteArray();
    QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(n));
    PQfreemem(raw);
    return out;
}

void writeValue(BsonBuilder &w, const ColumnPlan &col, const char *v, int len)
{
    const char *end = v + len;
    const std::string_view name(col.name);
    switch (col.type) {
    case ElementType::Int32: {
        qint32 n = 0;
        if (std::from_chars(v, end, n).ec == std::errc()) {
            w.appendInt32(name, n);
            return;
        }
        break;
    }
    case ElementType::Int64: {
        qint64 n = 0;
        if (std::from_chars(v, end, n).ec == std::errc()) {
            w.appendInt64(name, n);
            return;
        }
        break;
    }
    case ElementType::Float: {
        double d = 0;
        const char *p = v;
        if (p < end && *p == '+')
            ++p;
        if (std::from_chars(p, end, d).ec == std::errc()) {
            w.appendDouble(name, d);
            return;
        }
        break;
    }
    case ElementType::Boolean:
        w.appendBoolean(name, len > 0 && (v[0] == 't' || v[0] == 'T' || v[0] == '1'));
        return;
    case ElementType::DateTime: {
        qint64 ms = 0;
        if (parsePgDateTime(v, len, ms)) {
            w.appendDateTime(name, ms);
            return;
        }
        break;
    }
    case ElementType::Binary: {
        if (len >= 2 && v[0] == '\\' && v[1] == 'x') {
            const qsizetype n = (len - 2) / 2;
            char *out = w.appendBinarySpace(name, n);
            const char *p = v + 2;
            for (qsizetype i = 0; i < n; ++i, p += 2)
                out[i] = char((hexValue(p[0]) << 4) | hexValue(p[1]));
        } else {
            const QByteArray raw = unescapeBytea(v);
            w.appendBinary(name, raw.constData(), raw.size());
        }
        return;
    }
    default:
        break;
    }
    // Strings, and values of the other types that did not parse (NaN text
    // of an integer column cannot happen; an out-of-range date can): as text.
    if (col.type == ElementType::DateTime) {
        w.appendNull(name);
        return;
    }
    w.appendString(name, std::string_view(v, size_t(len)));
}

// A variable or row value of an answer; false when its type has no element.
bool appendValue(BsonBuilder &w, std::string_view name, const QVariant &v)
{
    if (!v.isValid() || xp::varIsNull(v))
        return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        w.appendInt32(name, v.toInt());
        return true;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        w.appendInt64(name, v.toLongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        w.appendDouble(name, v.toDouble());
        return true;
    case QMetaType::Bool:
        w.appendBoolean(name, v.toBool());
        return true;
    case QMetaType::QString:
        w.appendString(name, v.toString());
        return true;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        w.appendBinary(name, b.constData(), b.size());
        return true;
    }
    case QMetaType::QDateTime:
        // Whole seconds, as the client keeps them; no value at all is the zero date.
        w.appendDateTime(name, v.toDateTime());
        return true;
    case QMetaType::QDate:
        w.appendDateTime(name, xp::naiveMSecsSinceEpoch(xp::naiveDateTime(v.toDate())));
        return true;
    default:
        return false;
    }
}

void writeDataStruct(BsonBuilder &w, const std::vector<Column> &columns)
{
    w.beginArray("DataStruct");
    for (size_t i = 0; i < columns.size(); ++i) {
        w.beginDocument(BsonBuilder::Index(quint32(i)));
        w.appendString("Name", columns[i].name);
        w.appendInt32("Type", qint32(columns[i].type));
        // A string size of 0 would read as a 1-character column.
        w.appendInt32("Size", columns[i].size == 0 ? -1 : columns[i].size);
        w.end();
    }
    w.end();
}

} // namespace

// Answers

QByteArray encodeAnswer(const Answer &answer)
{
    if (answer.hasPayload())
        return answer.payload();
    bool anyVar = false;
    for (const auto &v : answer.vars())
        anyVar = anyVar || (v.second.isValid() && !xp::varIsNull(v.second));
    if (!anyVar && !answer.hasRowSet())
        return QByteArray();

    BsonBuilder w;
    w.beginDocument("Vars");
    for (const auto &v : answer.vars()) {
        const QByteArray n = v.first.toUtf8();
        appendValue(w, std::string_view(n.constData(), size_t(n.size())), v.second);
    }
    w.end();
    writeDataStruct(w, answer.columns());
    w.beginArray("Data");
    std::vector<QByteArray> names;
    for (const auto &c : answer.columns())
        names.push_back(c.name.toUtf8());
    for (size_t r = 0; r < answer.rows().size(); ++r) {
        w.beginDocument(BsonBuilder::Index(quint32(r)));
        const auto &values = answer.rows()[r];
        for (size_t c = 0; c < names.size() && c < values.size(); ++c) {
            const std::string_view name(names[c].constData(), size_t(names[c].size()));
            if (!appendValue(w, name, values[c]))
                w.appendNull(name);
        }
        w.end();
    }
    return w.finish();
}

// Query results

ElementType elementTypeOf(unsigned int oid)
{
    switch (oid) {
    case Int2Oid:
    case Int4Oid:
        return ElementType::Int32;
    case Int8Oid:
    case OidOid:
        return ElementType::Int64;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return ElementType::Float;
    case BoolOid:
        return ElementType::Boolean;
    case DateOid:
    case TimeOid:
    case TimestampOid:
    case TimestamptzOid:
    case TimetzOid:
        return ElementType::DateTime;
    case ByteaOid:
        return ElementType::Binary;
    default:
        return ElementType::String;
    }
}

qint32 elementSizeOf(unsigned int oid, int typeMod)
{
    if ((oid == VarcharOid || oid == BpcharOid) && typeMod > 4)
        return typeMod - 4;
    return -1;
}

bool parsePgDateTime(const char *text, int length, qint64 &msecs)
{
    const char *p = text, *end = text + length;
    // A time of day alone: "hh:mm:ss[.f][+tz]".
    if (length >= 5 && p[2] == ':') {
        qint64 t = 0;
        if (!readTime(p, end, t))
            return false;
        msecs = DayZeroMSecs + t;
        return true;
    }
    qint64 y, m, d;
    if (!readNumber(p, end, y, 7) || p >= end || *p != '-')
        return false;
    ++p;
    if (!readNumber(p, end, m, 2) || p >= end || *p != '-')
        return false;
    ++p;
    if (!readNumber(p, end, d, 2))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    qint64 t = 0;
    if (p < end && (*p == ' ' || *p == 'T')) {
        ++p;
        if (!readTime(p, end, t))
            return false;
    }
    // The zone offset of timestamptz is not applied: the wall clock as the
    // session shows it is what travels. A BC date is not representable.
    for (const char *q = p; q + 1 < end; ++q)
        if (q[0] == 'B' && q[1] == 'C')
            return false;
    msecs = daysFromCivil(y, unsigned(m), unsigned(d)) * MSecsPerDay + t;
    return true;
}

struct RowSetEncoder::Plan
{
    std::vector<ColumnPlan> columns;
};

RowSetEncoder::RowSetEncoder(QByteArray buffer) : m_writer(std::move(buffer)), m_plan(std::make_unique<Plan>()) {}

RowSetEncoder::~RowSetEncoder() = default;

void RowSetEncoder::start(const pg_result *result)
{
    PGresult *res = const_cast<PGresult *>(result);
    const int nf = PQnfields(res);
    m_plan->columns.clear();
    std::vector<Column> columns;
    for (int c = 0; c < nf; ++c) {
        const char *fname = PQfname(res, c);
        const unsigned int oid = PQftype(res, c);
        m_plan->columns.push_back(ColumnPlan{std::string(fname), elementTypeOf(oid), oid});
        columns.push_back(Column{QString::fromUtf8(fname), elementTypeOf(oid), elementSizeOf(oid, PQfmod(res, c))});
    }
    m_writer.clear();
    m_writer.beginDocument("Vars");
    m_writer.end();
    writeDataStruct(m_writer, columns);
    m_writer.beginArray("Data");
    m_rows = 0;
    m_started = true;
    m_rowsFrom = m_checkedTo = m_writer.size();
    m_rowsCrc = 0xFFFFFFFFu;
}

void RowSetEncoder::addRow(const pg_result *result, int r)
{
    PGresult *res = const_cast<PGresult *>(result);
    m_writer.beginDocument(BsonBuilder::Index(m_rows++));
    const int nf = int(m_plan->columns.size());
    for (int c = 0; c < nf; ++c) {
        const ColumnPlan &cp = m_plan->columns[size_t(c)];
        // A null has length 0: only then is it worth asking.
        const int length = PQgetlength(res, r, c);
        if (length == 0 && PQgetisnull(res, r, c))
            m_writer.appendNull(cp.name);
        else
            writeValue(m_writer, cp, PQgetvalue(res, r, c), length);
    }
    m_writer.end();
    // In pieces big enough for the fast path, while they are still in the cache.
    if (m_writer.size() - m_checkedTo >= 16 * 1024)
        checkRows();
}

void RowSetEncoder::checkRows()
{
    Crc32Update(m_writer.data() + m_checkedTo, m_writer.size() - m_checkedTo, m_rowsCrc);
    m_checkedTo = m_writer.size();
}

void RowSetEncoder::addRows(const pg_result *result)
{
    const int nt = PQntuples(const_cast<PGresult *>(result));
    for (int r = 0; r < nt; ++r)
        addRow(result, r);
}

QByteArray RowSetEncoder::finish()
{
    if (!m_started) {
        QByteArray out = m_writer.finish();
        m_crc = TPacket::PayloadCRCOf(out);
        return out;
    }
    m_started = false;
    checkRows();
    const qsizetype rowsEnd = m_checkedTo;
    QByteArray out = m_writer.finish();
    // The bytes in front of the rows hold the lengths patched in just now.
    quint32 head = 0xFFFFFFFFu;
    Crc32Update(out.constData(), m_rowsFrom, head);
    quint32 reg = ~xp::crc32Combine(~head, ~m_rowsCrc, rowsEnd - m_rowsFrom);
    Crc32Update(out.constData() + rowsEnd, out.size() - rowsEnd, reg);
    m_crc = ~reg;
    return out;
}

QByteArray encodePgResult(const pg_result *result)
{
    RowSetEncoder e;
    e.start(result);
    e.addRows(result);
    return e.finish();
}

} // namespace xp::ds
