#pragma once

#include "CommandHandler.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <cstring>
#include <memory>
#include <string_view>

struct pg_result;

namespace xp::ds {

// A little-endian BSON writer into one growing buffer: no element objects,
// no per-value allocation. Documents are opened and closed in order; the
// length of each is patched in when it is closed.
class PayloadWriter
{
public:
    explicit PayloadWriter(qsizetype reserve = 256);
    // Writes into a buffer kept from an earlier answer, so that a long answer
    // does not touch fresh memory every time.
    explicit PayloadWriter(QByteArray reuse);

    // Empties the writer, keeping its buffer.
    void reset() { m_size = 0; }

    qsizetype beginDocument();
    void endDocument(qsizetype start);
    // An embedded document (3) or array (4) element; close with endDocument.
    qsizetype beginSubDocument(std::string_view name) { return beginNested(0x03, name); }
    qsizetype beginArray(std::string_view name) { return beginNested(0x04, name); }

    void addDouble(std::string_view name, double v);
    void addString(std::string_view name, std::string_view utf8);
    void addBinary(std::string_view name, const char *data, qsizetype size);
    void addBoolean(std::string_view name, bool v);
    // Milliseconds since 1970-01-01 00:00 of a wall-clock value.
    void addDateTime(std::string_view name, qint64 msecs);
    void addNull(std::string_view name);
    void addInt32(std::string_view name, qint32 v);
    void addInt64(std::string_view name, qint64 v);
    // A QVariant as RequestData holds them; false when its type has no element.
    bool addVariant(std::string_view name, const QVariant &v);

    // Raw access for the row encoder.
    void reserveMore(qsizetype n)
    {
        if (m_size + n > m_data.size())
            grow(n);
    }
    char *cursor() { return m_data.data() + m_size; }
    void advance(qsizetype n) { m_size += n; }
    void putByte(char b)
    {
        reserveMore(1);
        m_data.data()[m_size++] = b;
    }
    void putBytes(const void *p, qsizetype n)
    {
        reserveMore(n);
        std::memcpy(m_data.data() + m_size, p, size_t(n));
        m_size += n;
    }
    void putInt32(qint32 v);
    void putInt64(qint64 v);
    void putName(char kind, std::string_view name);

    qsizetype size() const { return m_size; }
    // The finished bytes; the writer is empty afterwards.
    QByteArray take();

private:
    qsizetype beginNested(char kind, std::string_view name);
    void grow(qsizetype n);

    QByteArray m_data;
    qsizetype m_size = 0;
};

// The payload of an answer: "Vars", "DataStruct", "Data" as the client reads
// them; an answer without variables and without a row set is empty.
QByteArray encodeAnswer(const Answer &answer);

// The payload of a query result: no variables, one column description per
// field and one row document per tuple, straight from libpq's text values.
// Rows may come one at a time (libpq's single-row mode): start with the first
// result of the set, then add each row as it arrives.
class RowSetEncoder
{
public:
    explicit RowSetEncoder(QByteArray buffer = QByteArray());
    ~RowSetEncoder();
    RowSetEncoder(const RowSetEncoder &) = delete;
    RowSetEncoder &operator=(const RowSetEncoder &) = delete;

    // Begins a new row set shaped like result (its columns); anything
    // encoded before is dropped.
    void start(const pg_result *result);
    bool started() const { return m_started; }
    void addRow(const pg_result *result, int row);
    void addRows(const pg_result *result);
    QByteArray finish();

private:
    struct Plan;
    PayloadWriter m_writer;
    std::unique_ptr<Plan> m_plan;
    qsizetype m_doc = 0;
    qsizetype m_data = 0;
    int m_rows = 0;
    bool m_started = false;
};

QByteArray encodePgResult(const pg_result *result);

// Column type and size of a PostgreSQL type (oid, type modifier).
ElementType elementTypeOf(unsigned int typeOid);
qint32 elementSizeOf(unsigned int typeOid, int typeMod);

// Milliseconds since 1970 of a PostgreSQL date, timestamp(tz) or time text
// (ISO style), whole seconds; false for infinity and texts it cannot read.
bool parsePgDateTime(const char *text, int length, qint64 &msecs);

} // namespace xp::ds
