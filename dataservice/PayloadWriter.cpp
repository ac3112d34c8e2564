#include "PayloadWriter.h"

#include "DateUtils.h"
#include "Variants.h"

#include <QDateTime>
#include <QtEndian>

#include <bit>
#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

namespace xp::ds {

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

struct ColumnPlan
{
    std::string name; // with its terminating zero
    ElementType type;
    unsigned int oid;
};

inline void putNamed(PayloadWriter &w, char kind, const std::string &nameWithZero)
{
    w.reserveMore(qsizetype(nameWithZero.size()) + 1);
    char *c = w.cursor();
    *c = kind;
    std::memcpy(c + 1, nameWithZero.data(), nameWithZero.size());
    w.advance(qsizetype(nameWithZero.size()) + 1);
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

void writeValue(PayloadWriter &w, const ColumnPlan &col, const char *v, int len)
{
    const char *end = v + len;
    switch (col.type) {
    case ElementType::Int32: {
        qint32 n = 0;
        if (std::from_chars(v, end, n).ec == std::errc()) {
            putNamed(w, 0x10, col.name);
            w.putInt32(n);
            return;
        }
        break;
    }
    case ElementType::Int64: {
        qint64 n = 0;
        if (std::from_chars(v, end, n).ec == std::errc()) {
            putNamed(w, 0x12, col.name);
            w.putInt64(n);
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
            putNamed(w, 0x01, col.name);
            w.putInt64(std::bit_cast<qint64>(d));
            return;
        }
        break;
    }
    case ElementType::Boolean:
        putNamed(w, 0x08, col.name);
        w.putByte(len > 0 && (v[0] == 't' || v[0] == 'T' || v[0] == '1') ? 1 : 0);
        return;
    case ElementType::DateTime: {
        qint64 ms = 0;
        if (parsePgDateTime(v, len, ms)) {
            putNamed(w, 0x09, col.name);
            w.putInt64(ms);
            return;
        }
        break;
    }
    case ElementType::Binary: {
        if (len >= 2 && v[0] == '\\' && v[1] == 'x') {
            const qsizetype n = (len - 2) / 2;
            putNamed(w, 0x05, col.name);
            w.reserveMore(n + 5);
            w.putInt32(qint32(n));
            w.putByte(0);
            char *out = w.cursor();
            const char *p = v + 2;
            for (qsizetype i = 0; i < n; ++i, p += 2)
                out[i] = char((hexValue(p[0]) << 4) | hexValue(p[1]));
            w.advance(n);
        } else {
            const QByteArray raw = unescapeBytea(v);
            putNamed(w, 0x05, col.name);
            w.putInt32(qint32(raw.size()));
            w.putByte(0);
            w.putBytes(raw.constData(), raw.size());
        }
        return;
    }
    default:
        break;
    }
    // Strings, and values of the other types that did not parse (NaN text
    // of an integer column cannot happen; an out-of-range date can): as text.
    if (col.type == ElementType::DateTime) {
        putNamed(w, 0x0A, col.name);
        return;
    }
    putNamed(w, 0x02, col.name);
    w.reserveMore(len + 5);
    w.putInt32(len + 1);
    w.putBytes(v, len);
    w.putByte(0);
}

} // namespace

// PayloadWriter

PayloadWriter::PayloadWriter(qsizetype reserve) : m_data(std::max<qsizetype>(reserve, 16), Qt::Uninitialized)
{
}

PayloadWriter::PayloadWriter(QByteArray reuse) : m_data(std::move(reuse))
{
    // All of the capacity, without touching the bytes.
    m_data.resize(std::max<qsizetype>(m_data.capacity(), 256));
}

void PayloadWriter::grow(qsizetype n)
{
    qsizetype cap = std::max<qsizetype>(m_data.size(), 16);
    while (cap < m_size + n)
        cap *= 2;
    m_data.resize(cap);
}

void PayloadWriter::putInt32(qint32 v)
{
    reserveMore(4);
    qToLittleEndian(v, m_data.data() + m_size);
    m_size += 4;
}

void PayloadWriter::putInt64(qint64 v)
{
    reserveMore(8);
    qToLittleEndian(v, m_data.data() + m_size);
    m_size += 8;
}

void PayloadWriter::putName(char kind, std::string_view name)
{
    reserveMore(qsizetype(name.size()) + 2);
    char *c = m_data.data() + m_size;
    c[0] = kind;
    std::memcpy(c + 1, name.data(), name.size());
    c[1 + name.size()] = 0;
    m_size += qsizetype(name.size()) + 2;
}

qsizetype PayloadWriter::beginDocument()
{
    const qsizetype start = m_size;
    putInt32(0);
    return start;
}

void PayloadWriter::endDocument(qsizetype start)
{
    putByte(0);
    qToLittleEndian(qint32(m_size - start), m_data.data() + start);
}

qsizetype PayloadWriter::beginNested(char kind, std::string_view name)
{
    putName(kind, name);
    return beginDocument();
}

void PayloadWriter::addDouble(std::string_view name, double v)
{
    putName(0x01, name);
    putInt64(std::bit_cast<qint64>(v));
}

void PayloadWriter::addString(std::string_view name, std::string_view utf8)
{
    putName(0x02, name);
    putInt32(qint32(utf8.size() + 1));
    putBytes(utf8.data(), qsizetype(utf8.size()));
    putByte(0);
}

void PayloadWriter::addBinary(std::string_view name, const char *data, qsizetype size)
{
    putName(0x05, name);
    putInt32(qint32(size));
    putByte(0);
    putBytes(data, size);
}

void PayloadWriter::addBoolean(std::string_view name, bool v)
{
    putName(0x08, name);
    putByte(v ? 1 : 0);
}

void PayloadWriter::addDateTime(std::string_view name, qint64 msecs)
{
    putName(0x09, name);
    putInt64(msecs);
}

void PayloadWriter::addNull(std::string_view name)
{
    putName(0x0A, name);
}

void PayloadWriter::addInt32(std::string_view name, qint32 v)
{
    putName(0x10, name);
    putInt32(v);
}

void PayloadWriter::addInt64(std::string_view name, qint64 v)
{
    putName(0x12, name);
    putInt64(v);
}

bool PayloadWriter::addVariant(std::string_view name, const QVariant &v)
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
        addInt32(name, v.toInt());
        return true;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        addInt64(name, v.toLongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        addDouble(name, v.toDouble());
        return true;
    case QMetaType::Bool:
        addBoolean(name, v.toBool());
        return true;
    case QMetaType::QString: {
        const QByteArray u = v.toString().toUtf8();
        addString(name, std::string_view(u.constData(), size_t(u.size())));
        return true;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        addBinary(name, b.constData(), b.size());
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Whole seconds, as the client keeps them.
        const qint64 ms = dt.isValid() ? xp::naiveMSecsSinceEpoch(dt) : xp::naiveMSecsSinceEpoch(xp::dayZero());
        addDateTime(name, ms - (((ms % 1000) + 1000) % 1000));
        return true;
    }
    case QMetaType::QDate:
        addDateTime(name, xp::naiveMSecsSinceEpoch(QDateTime(v.toDate(), QTime(0, 0))));
        return true;
    default:
        return false;
    }
}

QByteArray PayloadWriter::take()
{
    m_data.truncate(m_size);
    QByteArray out = std::move(m_data);
    m_data = QByteArray();
    m_size = 0;
    return out;
}

// Answers

namespace {

void writeDataStruct(PayloadWriter &w, const std::vector<Column> &columns)
{
    const qsizetype ds = w.beginArray("DataStruct");
    char idx[16];
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto r = std::to_chars(idx, idx + sizeof idx, i);
        const qsizetype item = w.beginSubDocument(std::string_view(idx, size_t(r.ptr - idx)));
        const QByteArray n = columns[i].name.toUtf8();
        w.addString("Name", std::string_view(n.constData(), size_t(n.size())));
        w.addInt32("Type", qint32(columns[i].type));
        // A string size of 0 would read as a 1-character column.
        w.addInt32("Size", columns[i].size == 0 ? -1 : columns[i].size);
        w.endDocument(item);
    }
    w.endDocument(ds);
}

} // namespace

QByteArray encodeAnswer(const Answer &answer)
{
    if (answer.hasPayload())
        return answer.payload();
    bool anyVar = false;
    for (const auto &v : answer.vars())
        anyVar = anyVar || (v.second.isValid() && !xp::varIsNull(v.second));
    if (!anyVar && !answer.hasRowSet())
        return QByteArray();

    PayloadWriter w;
    const qsizetype doc = w.beginDocument();
    const qsizetype vars = w.beginSubDocument("Vars");
    for (const auto &v : answer.vars()) {
        const QByteArray n = v.first.toUtf8();
        w.addVariant(std::string_view(n.constData(), size_t(n.size())), v.second);
    }
    w.endDocument(vars);
    writeDataStruct(w, answer.columns());
    const qsizetype data = w.beginArray("Data");
    char idx[16];
    std::vector<QByteArray> names;
    for (const auto &c : answer.columns())
        names.push_back(c.name.toUtf8());
    for (size_t r = 0; r < answer.rows().size(); ++r) {
        const auto t = std::to_chars(idx, idx + sizeof idx, r);
        const qsizetype row = w.beginSubDocument(std::string_view(idx, size_t(t.ptr - idx)));
        const auto &values = answer.rows()[r];
        for (size_t c = 0; c < names.size() && c < values.size(); ++c) {
            const std::string_view name(names[c].constData(), size_t(names[c].size()));
            if (!w.addVariant(name, values[c]))
                w.addNull(name);
        }
        w.endDocument(row);
    }
    w.endDocument(data);
    w.endDocument(doc);
    return w.take();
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
        m_plan->columns.push_back(ColumnPlan{std::string(fname, std::strlen(fname) + 1), elementTypeOf(oid), oid});
        columns.push_back(Column{QString::fromUtf8(fname), elementTypeOf(oid), elementSizeOf(oid, PQfmod(res, c))});
    }
    m_writer.reset();
    m_doc = m_writer.beginDocument();
    m_writer.putName(0x03, "Vars");
    m_writer.putInt32(5);
    m_writer.putByte(0);
    writeDataStruct(m_writer, columns);
    m_data = m_writer.beginArray("Data");
    m_rows = 0;
    m_started = true;
}

void RowSetEncoder::addRow(const pg_result *result, int r)
{
    PGresult *res = const_cast<PGresult *>(result);
    char idx[16];
    const auto t = std::to_chars(idx, idx + sizeof idx, m_rows++);
    const qsizetype row = m_writer.beginSubDocument(std::string_view(idx, size_t(t.ptr - idx)));
    const int nf = int(m_plan->columns.size());
    for (int c = 0; c < nf; ++c) {
        const ColumnPlan &cp = m_plan->columns[size_t(c)];
        if (PQgetisnull(res, r, c))
            putNamed(m_writer, 0x0A, cp.name);
        else
            writeValue(m_writer, cp, PQgetvalue(res, r, c), PQgetlength(res, r, c));
    }
    m_writer.endDocument(row);
}

void RowSetEncoder::addRows(const pg_result *result)
{
    const int nt = PQntuples(const_cast<PGresult *>(result));
    for (int r = 0; r < nt; ++r)
        addRow(result, r);
}

QByteArray RowSetEncoder::finish()
{
    m_writer.endDocument(m_data);
    m_writer.endDocument(m_doc);
    m_started = false;
    return m_writer.take();
}

QByteArray encodePgResult(const pg_result *result)
{
    RowSetEncoder e;
    e.start(result);
    e.addRows(result);
    return e.finish();
}

} // namespace xp::ds
