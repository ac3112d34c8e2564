// Rules of self-examination reports and diagnostic tests and the dictionaries of events and announcements.

#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "StringList.h"
#include "cxlogger.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

// The files of a report live in a store outside the database, so SQL rules alone cannot clear
// them; this class adds that step after the delete.
class TxpTableEvents_self_examination : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("id"); }
    // Builds the text without running it. For Id 7 it reads "delete from diagnostic_work where
    // se_id = 7;".
    QString DeleteSQLAfter(int Id) override
    {
        return xp::format(QStringLiteral("delete from diagnostic_work where se_id = %d;"), {Id});
    }
    // The record is already gone here, so a failing file store is logged and shown instead of
    // being thrown to the caller.
    void AfterDelete(int Id) override
    {
        RemoveFilesAfterDelete(QStringLiteral("TxpTableEvents_self_examination.AfterDelete"), [Id](TxpDataModule &dm) {
            // For Id 7 the folder is SelfExamitanion\7\, with the trailing separator.
            const QString folder = xp::format(QStringLiteral("SelfExamitanion\\%d\\"), {Id});
            TStringList files;
            // A folder that cannot be listed leaves the list empty and the loop idle. A failing
            // RemoveFile, by contrast, ends the loop, and the files after it stay in the store.
            ListOrNothing([&] { dm.qdmConnection()->GetDirectoryListing(folder, files); }, files);
            for (int i = 0; i < files.Count(); ++i)
                dm.qdmConnection()->RemoveFile(ConcatPaths({folder, files.Strings(i)}));
        });
    }
};

// The registrations below pass just a key and usage checks, so their DeleteBefore and DeleteAfter
// lists stay empty.
TxpTableRules Rules(const QString &Key, QList<TUsageCheck> Checks = {}, QList<TKeyedSql> Before = {},
                    QList<TKeyedSql> After = {})
{
    TxpTableRules r;
    r.KeyField = Key;
    r.UsageChecks = std::move(Checks);
    r.DeleteBefore = std::move(Before);
    r.DeleteAfter = std::move(After);
    return r;
}

} // namespace

namespace xp::catalogue {

void ReportFilesFailure(const QString &Operation, const std::exception &E)
{
    TLogSystem::GetLogger(QStringLiteral("files"))->LogExceptionAs(Operation, E, Operation);
    // An Exception carries its own QString text; what() of another exception gives bytes, which
    // are read as UTF-8.
    const auto *ex = dynamic_cast<const Exception *>(&E);
    ShowWarning(ex ? ex->message() : QString::fromUtf8(E.what()));
}

} // namespace xp::catalogue

void RegisterScienceTableEvents()
{
    RegisterTableEvents<TxpTableEvents_self_examination>(QStringLiteral("self_examination"), QString());
    // Forms and directions of events carry their name in the messages.
    const QString exists = QStringLiteral(") AS F;");
    // P puts the record's Id between the head and the shared tail: for Id 5 the query ends in
    // "news_level_id = 5) AS F;".
    RegisterTableRules(
        QStringLiteral("xp_news_levels"), QString(),
        Rules(QStringLiteral("news_level_id"),
              {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM news2  inner join xp_news_levels on "
                                    "xp_news_levels.news_level_id = news2.news_level_id WHERE xp_news_levels.news_level_id = "),
                     exists),
                   QStringLiteral("Нельзя удалить уровень мероприятия %s. Уровень уже используется."))}));
    RegisterTableRules(
        QStringLiteral("educdirection"), QStringLiteral("name"),
        Rules(QStringLiteral("edid"),
              {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM news2  inner join educdirection on educdirection.edid = "
                                    "news2.edid WHERE educdirection.edid = "),
                     exists),
                   QStringLiteral("Нельзя удалить Направление воспитательной работы %s. Направление воспитательной работы уже "
                                  "используется."))}));
    // Filters on news2.acid, not on the dictionary's own key as the two rules above do; the inner
    // join makes both equal, so the answer is the same.
    RegisterTableRules(
        QStringLiteral("acttype"), QStringLiteral("name"),
        Rules(QStringLiteral("acid"),
              {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM news2  inner join acttype on acttype.acid = news2.acid "
                                    "WHERE news2.acid = "),
                     exists),
                   QStringLiteral("Нельзя удалить Форму мероприятия %s. Форма мероприятия работы уже используется."))}));
}
