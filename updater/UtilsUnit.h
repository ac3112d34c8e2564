#pragma once

#include "Exception.h"
#include "SqlText.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TqdmConnection;
class TqdmQuery;
class TqdmTable;

// The updater's helpers for composing SQL, wrapping failures with the step
// they happened in, placeholders and the command table. GUI thread.

// The literal writers are the client library's.
using qdmDataSet::BoolToSqlStr;
using qdmDataSet::FloatToSqlStr;
using qdmDataSet::IndexOfText;
using qdmDataSet::SqlDateLiteral;
using qdmDataSet::SqlDateRangeCondition;
using qdmDataSet::SqlDateTimeLiteral;
using qdmDataSet::SqlStringLiteral;
using qdmDataSet::StreamToSqlBytea;
using qdmDataSet::TextInArray;
using qdmDataSet::Utf8DropRight;
using qdmDataSet::VariantAsSQL;
inline QString BufferToSqlBytea(const void *Buffer, qint32 Count) { return qdmDataSet::BytesToSqlBytea(Buffer, Count); }
inline QString CurrencyToSqlLiteral(const xp::Currency &Value) { return qdmDataSet::CurrToSqlStr(Value); }

// Identifiers: reserved words and anything but [_a-z][a-z0-9_$]* between
// double quotes, inner double quotes doubled; empty stays empty.
QString QuoteSqlName(const QString &Name);
// Every occurrence of Name, also inside longer words.
QString QuoteNameInText(const QString &Text, const QString &Name);
// List holds names separated by ", ", applied left to right.
QString QuoteNameListInText(const QString &List, const QString &Text);
// "(a, b)": the names between the outer characters quoted in place.
QString QuoteParenNameList(const QString &Text);

// More well-formed two-byte UTF-8 sequences than broken ones.
bool LooksLikeUtf8(const QString &Text);

// Frees the object whatever its destructor raises; the pointer is null after.
template <class T, class D>
void SafeFreeAndNil(std::unique_ptr<T, D> &Object)
{
    T *raw = Object.release();
    if (!raw)
        return;
    try {
        Object.get_deleter()(raw);
    } catch (...) {
    }
}

// Frees the objects of a list of (text, object) items in order, then the list.
template <class List>
void FreeListObjects(std::unique_ptr<List> &Items)
{
    if (!Items)
        return;
    for (auto &item : *Items)
        SafeFreeAndNil(item.second);
    Items.reset();
}

// A failure passed outwards with the steps it went through: the message stays
// the first failure's, Trail holds the inner contexts and, last, that message.
class TqdmException : public Exception
{
    XP_EXCEPTION_BODY(TqdmException)
public:
    static constexpr int TrailSize = 65;

    TqdmException(const std::exception &Inner, const QString &Context);

    std::shared_ptr<const std::exception> InnerException;
    QString Context;
    std::array<QString, TrailSize> Trail;
    qint32 TrailCount = 0;

    // "*" + Context + " " + message, then each entry from the innermost out,
    // after as many full stops as its index.
    void WriteTrail(const std::function<void(const QString &)> &Writer) const;
};

// The message of any exception.
QString ExceptionText(const std::exception &Error);

// A connection opened for the updater (the caller owns it); time-out 60 s
// when 0 or less is given.
std::unique_ptr<TqdmConnection> OpenConnection(const QString &Host, quint16 Port, const QString &Database,
                                               const QString &Label, qint32 TimeOut);
// The same, failures as a plain Exception naming host, port and database.
std::unique_ptr<TqdmConnection> SetupConnection(const QString &Host, quint16 Port, const QString &Database,
                                                const QString &Label, qint32 TimeOut);
std::unique_ptr<TqdmQuery> OpenQuery(TqdmConnection *Connection, const QString &SQL);
std::unique_ptr<TqdmTable> OpenTable(TqdmConnection *Connection, const QString &TableName, const QString &KeyField);

// Name and value pairs in order of first setting; "{name}" placeholders.
class TVariables
{
public:
    // Names compared ignoring case.
    int IndexOf(const QString &Name) const;
    QString GetValue(const QString &Name) const;
    void SetValue(const QString &Name, const QString &Value);
    // The placeholder of the stored name (case as stored) replaced by its
    // value; the search goes on after each inserted value.
    void ReplaceVariable(int Index, QString &Text) const;
    void ReplaceVariables(QString &Text) const;
    void Substitute(QString &Target, const QString &Source) const;
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::pair<QString, QString>> m_items;
};

using TCommandHandler = std::function<void(const QString &, const QString &, const QString &)>;

// Handlers by command name, names compared ignoring case.
class TCommands
{
public:
    void AddCommand(const QString &Name, TCommandHandler Handler);
    // Unknown names do nothing; a failing handler is wrapped in TqdmException.
    void ProcessCommand(const QString &Name, const QString &P1, const QString &P2, const QString &P3);
    int Count() const { return int(m_items.size()); }

private:
    int find(const QString &Name) const;
    std::vector<std::pair<QString, TCommandHandler>> m_items;
};
