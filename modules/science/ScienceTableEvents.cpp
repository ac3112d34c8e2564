#include "ScienceTableEvents.h"

#include "xpMessageUnit.h"

using namespace xp::catalogue;

std::shared_ptr<const TxpTableRules> OrdersRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("idorder");
        const QString used = QStringLiteral("Нельзя удалить приказ %s. Приказ уже используется.");
        r.UsageChecks = {
            Use(P(QStringLiteral("SELECT COUNT(1) FROM faculty_personnel WHERE orderid = ")), used),
            Use(P(QStringLiteral("SELECT COUNT(1) FROM cathedra_personnel WHERE orderid = ")), used),
            Use(P(QStringLiteral("SELECT COUNT(1) FROM division_personnel WHERE orderid = ")), used),
        };
        r.DeleteBefore = {P(QStringLiteral("DELETE FROM order_okr_phases WHERE id_order = "))};
        r.CopyNameColumn = QStringLiteral("ordernum");
        r.CopyNameUpdate = QStringLiteral("UPDATE orders SET ordernum = %s WHERE idorder = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

bool TxpTableEvents_orders::GetAccessSection(QString &Group, QString &Section)
{
    Group = QStringLiteral("Режимы");
    if (ParamText == QLatin1String("O"))
        Section = QStringLiteral("Приказы");
    else if (ParamText == QLatin1String("S"))
        Section = QStringLiteral("Научные работы");
    else
        return false;
    return true;
}

std::shared_ptr<const TxpTableRules> ScienceReportRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("id");
        r.DeleteAfter = {F(QStringLiteral("DELETE FROM science_report_forums WHERE sr_id = %0:d; \r\n"
                                          "DELETE FROM science_report_oper WHERE science_report = %0:d; \r\n"
                                          "DELETE FROM science_report_results WHERE sr_id = %0:d; \r\n"
                                          "DELETE FROM science_report_trainings WHERE sr_id = %0:d; "))};
        r.AfterCopySQL = {
            QStringLiteral("INSERT INTO science_report_forums \r\n"
                           "  (sr_id, num, title, place, tema, goal, members, orators, results, labor_fact) \r\n"
                           "SELECT %0:d, num, title, place, tema, goal, members, orators, results, labor_fact \r\n"
                           "FROM science_report_forums srf_src \r\n"
                           "WHERE srf_src.sr_id = %1:d; "),
            QStringLiteral("INSERT INTO science_report_oper \r\n"
                           "  (science_report, tema, goal, task, result, start_date, end_date, document, hours, contractor) \r\n"
                           "SELECT %0:d, tema, goal, task, result, start_date, end_date, document, hours, contractor \r\n"
                           "FROM science_report_oper sro \r\n"
                           "WHERE sro.science_report = %1:d; "),
            QStringLiteral("INSERT INTO science_report_results \r\n"
                           "  (sr_id, num, title, results, estimation, labor_plan, labor_fact) \r\n"
                           "SELECT %0:d, num, title, results, estimation, labor_plan, labor_fact \r\n"
                           "FROM science_report_results srr \r\n"
                           "WHERE srr.sr_id = %1:d; "),
            QStringLiteral("INSERT INTO science_report_trainings \r\n"
                           "  (sr_id, place, title, goal, results, members, period, labor_fact, description, estimation) \r\n"
                           "SELECT %0:d, place, title, goal, results, members, period, labor_fact, description, estimation \r\n"
                           "FROM science_report_trainings srt \r\n"
                           "WHERE srt.sr_id = %1:d; ")};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

bool TxpTableEvents_ScienceReport::CanDelete(int Id)
{
    if (!TxpTableEvents::CanDelete(Id))
        return false;
    if (TextFor(QStringLiteral("SELECT 1 FROM science_report WHERE id = %d AND status = 3"), Id).isEmpty())
        return true;
    ShowInformation(QStringLiteral("Отчёт со статусом \"Утверждён\" удалять нельзя"));
    return false;
}

QString TxpTableEvents_ScienceReport::CopySelectList(int, const TCopyFields &Fields)
{
    return StatusRestartSelectList(Fields);
}

// The delete statements have no closing ";" of their own: the batch joiner
// ends every piece.
QString TxpTableEvents_PLRIRR::DeleteSQLAfter(int Id)
{
    return xp::format(QStringLiteral("DELETE FROM plrirr_events WHERE plrirr_id = %0:d"), {Id});
}

QString TxpTableEvents_PLRIRR::CopySelectList(int, const TCopyFields &Fields)
{
    return StatusRestartSelectList(Fields);
}

void TxpTableEvents_PLRIRR::AfterCopy(int NewId, int OldId)
{
    Exec(xp::format(QStringLiteral("INSERT INTO plrirr_events \r\n"
                                   "  (plrirr_id, \"section\", num, title, \"period\", responsibles, members, is_done) \r\n"
                                   "SELECT %1:d, \"section\", num, title, \"period\", responsibles, members, FALSE \r\n"
                                   "FROM plrirr_events pe \r\n"
                                   "WHERE plrirr_id = %0:d; "),
                    {OldId, NewId}));
}

QString TxpTableEvents_PLRIRRTema::DeleteSQLAfter(int Id)
{
    return xp::format(QStringLiteral("DELETE FROM plrirr_tema_works WHERE plrirrt_id = %0:d"), {Id});
}

QString TxpTableEvents_PLRIRRTema::CopySelectList(int, const TCopyFields &Fields)
{
    return StatusRestartSelectList(Fields);
}

void TxpTableEvents_PLRIRRTema::AfterCopy(int NewId, int OldId)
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
