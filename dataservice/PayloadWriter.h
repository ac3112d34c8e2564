#pragma once

#include "BSON.h"
#include "CommandHandler.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <memory>

struct pg_result;

namespace xp::ds {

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
    // The CRC-32 of what finish gave, made mostly while the rows came.
    quint32 payloadCRC() const { return m_crc; }

private:
    // Feeds the rows written since the last call into the rows' CRC.
    void checkRows();

    struct Plan;
    BsonBuilder m_writer;
    std::unique_ptr<Plan> m_plan;
    quint32 m_rows = 0;
    bool m_started = false;
    // The rows' bytes never change once written: their CRC is made as they
    // come, and joined to the CRC of the bytes around them at the end.
    qsizetype m_rowsFrom = 0;
    qsizetype m_checkedTo = 0;
    quint32 m_rowsCrc = 0xFFFFFFFFu;
    quint32 m_crc = 0;
};

QByteArray encodePgResult(const pg_result *result);

// Column type and size of a PostgreSQL type (oid, type modifier).
ElementType elementTypeOf(unsigned int typeOid);
qint32 elementSizeOf(unsigned int typeOid, int typeMod);

// Milliseconds since 1970 of a PostgreSQL date, timestamp(tz) or time text
// (ISO style), whole seconds; false for infinity and texts it cannot read.
bool parsePgDateTime(const char *text, int length, qint64 &msecs);

} // namespace xp::ds
