// Rules of science plans,
// self-examination reports and diagnostic tests and the dictionaries of events and announcements.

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

// Plans of research events and of research works: the children are copied
// as not done. Their delete statements have no closing ";" of their own;
// the batch joiner ends every piece.
class TxpTableEvents_PLRIRR : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("plrirr_id"); }
    QString DeleteSQLAfter(int Id) override
    {
        return xp::format(QStringLiteral("DELETE FROM plrirr_events WHERE plrirr_id = %0:d"), {Id});
    }
    QString CopySelectList(int, const TCopyFields &Fields) override { return StatusRestartSelectList(Fields); }
    void AfterCopy(int NewId, int OldId) override
    {
        Exec(xp::format(QStringLiteral("INSERT INTO plrirr_events \r\n"
                                       "  (plrirr_id, \"section\", num, title, \"period\", responsibles, members, is_done) \r\n"
                                       "SELECT %1:d, \"section\", num, title, \"period\", responsibles, members, FALSE \r\n"
                                       "FROM plrirr_events pe \r\n"
                                       "WHERE plrirr_id = %0:d; "),
                        {OldId, NewId}));
    }
};

class TxpTableEvents_PLRIRRTema : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("plrirrt_id"); }
    QString DeleteSQLAfter(int Id) override
    {
        return xp::format(QStringLiteral("DELETE FROM plrirr_tema_works WHERE plrirrt_id = %0:d"), {Id});
    }
    QString CopySelectList(int, const TCopyFields &Fields) override { return StatusRestartSelectList(Fields); }
    void AfterCopy(int NewId, int OldId) override
    {
        Exec(xp::format(QStringLiteral("INSERT INTO plrirr_tema_works \r\n"
                                       "  (plrirrt_id, \"section\", num, title, date_from, date_to, fio, \"position\", division, "
                                       "proposal, is_done) \r\n"
                                       "SELECT %1:d, \"section\", num, title, date_from, date_to, fio, \"position\", division, "
                                       "proposal, 0 \r\n"
                                       "FROM plrirr_tema_works ptw \r\n"
                                       "WHERE plrirrt_id = %0:d; "),
                        {OldId, NewId}));
    }
};

class TxpTableEvents_self_examination : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("id"); }
    QString DeleteSQLAfter(int Id) override
    {
        return xp::format(QStringLiteral("delete from diagnostic_work where se_id = %d;"), {Id});
    }
    void AfterDelete(int Id) override
    {
        RemoveFilesAfterDelete(QStringLiteral("TxpTableEvents_self_examination.AfterDelete"), [Id](TxpDataModule &dm) {
            const QString folder = xp::format(QStringLiteral("SelfExamitanion\\%d\\"), {Id});
            TStringList files;
            ListOrNothing([&] { dm.qdmConnection()->GetDirectoryListing(folder, files); }, files);
            for (int i = 0; i < files.Count(); ++i)
                dm.qdmConnection()->RemoveFile(ConcatPaths({folder, files.Strings(i)}));
        });
    }
};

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
    const auto *ex = dynamic_cast<const Exception *>(&E);
    ShowWarning(ex ? ex->message() : QString::fromUtf8(E.what()));
}

} // namespace xp::catalogue

void RegisterScienceTableEvents()
{
    RegisterTableEvents<TxpTableEvents_PLRIRR>(QStringLiteral("plrirr"), QString());
    RegisterTableEvents<TxpTableEvents_PLRIRRTema>(QStringLiteral("plrirr_tema"), QString());
    RegisterTableEvents<TxpTableEvents_self_examination>(QStringLiteral("self_examination"), QString());
    // Forms and directions of events carry their name in the messages.
    const QString exists = QStringLiteral(") AS F;");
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
    RegisterTableRules(
        QStringLiteral("acttype"), QStringLiteral("name"),
        Rules(QStringLiteral("acid"),
              {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM news2  inner join acttype on acttype.acid = news2.acid "
                                    "WHERE news2.acid = "),
                     exists),
                   QStringLiteral("Нельзя удалить Форму мероприятия %s. Форма мероприятия работы уже используется."))}));
}
