#pragma once

// Shared pieces of the catalogue's rule files: short SQL helpers over the
// data module, the keyed texts of the data-driven rules and the named rules
// classes made from them. Included by the catalogue's files and by the
// modules' rules files that came from them; no other header.

#include "StringList.h"
#include "TableEvents.h"
#include "TableEventsCatalogue.h"
#include "xpDataModuleUnit.h"

#include <QString>
#include <QVariant>

#include <exception>

#include <initializer_list>
#include <memory>
#include <utility>

namespace xp::catalogue {

inline const QString CRLF = QStringLiteral("\r\n");

// The data module's SQL operations.
using tablesql::Exec;
using tablesql::Text;
using tablesql::Value;
// A zero count, a false EXISTS and Null all mean "nothing found".
bool IsNothing(const QVariant &V);
// The value's integer, 0 when it is not a number.
int IntOf(const QVariant &V);
// An integer query answer, 0 for Null or not a number.
int IntFromSQL(const QString &SQL);

// "head" + Id + "tail" and the format text filled with Id.
inline TKeyedSql P(const QString &Head, const QString &Tail = QString()) { return TKeyedSql::Prefix(Head, Tail); }
inline TKeyedSql F(const QString &Text) { return TKeyedSql::Format(Text); }
inline TUsageCheck Use(const TKeyedSql &Query, const QString &Message) { return TUsageCheck{Query, Message}; }

// Format(Text, [Id]) through GetStringFromSQL.
QString TextFor(const QString &FormatText, int Id);

// The copy's select list of a record that starts again as a draft: the
// status column becomes 1.
QString StatusRestartSelectList(const TCopyFields &Fields);

// The two-part checks add their EXISTS answers as integers: PostgreSQL has
// no boolean addition.
TxpTableRules ExistsSum(const QString &Key, const QString &First, const QString &Second, const QString &Message);

// Shows Format(Message, [RecordTitle, S]) for the first lookup S that is
// not empty.
bool FirstListedUse(TxpTableEvents &Rules, int Id, std::initializer_list<std::pair<QString, QString>> Lookups);

// Logs and shows a failure of the file store after a committed delete.
void ReportFilesFailure(const QString &Operation, const std::exception &E);

// Removes the record's folders after the delete was committed. A failure
// of the file store cannot undo the delete: it is logged and shown.
template <class Body> void RemoveFilesAfterDelete(const QString &Operation, Body &&Remove)
{
    try {
        Remove(*xpDataModule());
    } catch (const std::exception &e) {
        ReportFilesFailure(Operation, e);
    }
}

// As the data module's folder removal: a folder that cannot be listed has
// nothing to remove.
template <class List> void ListOrNothing(List &&Fill, TStringList &Names)
{
    try {
        Fill();
    } catch (const std::exception &) {
        Names.Clear();
    }
}

} // namespace xp::catalogue

// A rules class over a fixed set of data-driven rules; the hand-written
// classes derive from it and override what the data cannot say.
template <std::shared_ptr<const TxpTableRules> (*MakeRules)()> class TxpCatalogueRules : public TxpRuleTableEvents
{
public:
    TxpCatalogueRules(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
                      const QString &ParamText)
        : TxpRuleTableEvents(Owner, TableName, KeyField, TitleField, ParamText, MakeRules())
    {
    }
};
