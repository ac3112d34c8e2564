/*
 * Supplies the plan form with its table names, captions and SQL, while the shared editing logic
 * comes from TxpPLRIRRBaseEditForm. Each section of a plan is edited in its own temporary table:
 * WorkingCopySQL fills it from plrirr_events, the scheme's statements change it, and WriteBackSQL
 * carries the result back. Printing takes a separate path and reads the stored tables.
 */
#include "xpplrirreditformunit.h"

#include "ModuleContract.h"
#include "ModuleSql.h"
#include "xpMemParamManagerUnit.h"
#include "xpplrirreventeditformunit.h"

namespace {

// Describes the plan to the base form. The section number is %0 in CopyName but %1 in the row
// statements, and both must lead to the table WorkingCopySQL creates, such as plrirr_events_tmp_2
// for section 2.
TPLRIRRScheme planScheme()
{
    TPLRIRRScheme s;
    s.Table = QStringLiteral("plrirr");
    s.KeyField = QStringLiteral("plrirr_id");
    s.Folder = QStringLiteral("plrirr\\%d\\");
    s.ItemKey = QStringLiteral("piev_id");
    s.AccessSection = QStringLiteral("План ПЛР и ИРР");
    s.Caption = QStringLiteral("План ПЛР и ИРР");
    s.TabCaptions = {QStringLiteral("I. Организация ПЛР и ИРР"), QStringLiteral("II. Обучение личного состава"),
                     QStringLiteral("III. Сборы с должностными лицами"), QStringLiteral("IV. Участие изобретателей и рационализаторов"),
                     QStringLiteral("V. Популяризация ПЛР и ИРР")};
    s.CopyName = QStringLiteral("plrirr_events_tmp_%0:d");
    // Closes the gap after a row is removed. With %2 = 2, rows numbered 3 and 4 become 2 and 3,
    // while row 1 keeps its number.
    s.RenumberSQL = QStringLiteral("UPDATE plrirr_events_tmp_%1:d SET num = num - 1 WHERE plrirr_id = %0:d AND \"section\" = %1:d AND "
                                   "num > %2:d; ");
    s.DeleteSQL = QStringLiteral("DELETE FROM plrirr_events_tmp_%1:d WHERE piev_id = %0:d; ");
    s.DoneSQL = QStringLiteral("UPDATE plrirr_events_tmp_%1:d SET is_done = TRUE WHERE piev_id = %0:d; ");
    s.UndoneSQL = QStringLiteral("UPDATE plrirr_events_tmp_%1:d SET is_done = FALSE WHERE piev_id = %0:d; ");
    s.GridColumns = QStringLiteral("piev_id, num AS _num, num AS \"№ п/п\", title AS \"Наименование мероприятий\", "
                                   "\"period\" AS \"Период проведения\", responsibles AS \"Ответственный исполнитель\", "
                                   "members AS \"Привлекаемый личный состав\", is_done AS \"Отметка о выполнении\"");
    s.DeleteQuestion = QStringLiteral("Удалить выделенные записи?");
    return s;
}

} // namespace

// The scheme is built before the base constructor starts, so the base can use it during its own
// construction.
TxpPLRIRREditForm::TxpPLRIRREditForm(QObject *Owner) : TxpPLRIRRBaseEditForm(Owner, planScheme())
{
    setObjectName(QStringLiteral("xpPLRIRREditForm"));
}

int TxpPLRIRREditForm::MatchRecordPath(const QString &Path)
{
    // Mirrors the Folder pattern of the scheme: "plrirr\15\" yields 15. The anchors reject longer
    // paths, so a change to Folder has to be repeated here.
    return ExtractID(QStringLiteral("^plrirr\\\\(\\d+)\\\\$"), Path);
}

// Recreates the temporary table of one section from the stored rows; the DROP discards an earlier
// copy left in the same session. CREATE TABLE AS does not take over column defaults, so piev_id
// gets one from the sequence of the real table. Rows added to the copy then have ids that do not
// clash with stored ones.
QString TxpPLRIRREditForm::WorkingCopySQL(int Section) const
{
    return xp::format(QStringLiteral("DROP TABLE IF EXISTS plrirr_events_tmp_%1:d; \r\n"
                                     "CREATE TEMPORARY TABLE plrirr_events_tmp_%1:d AS \r\n"
                                     "SELECT piev_id, plrirr_id, \"section\", num, title, \"period\", responsibles, members, \r\n"
                                     "       COALESCE(is_done, FALSE) AS is_done \r\n"
                                     "FROM plrirr_events WHERE plrirr_id = %0:d AND \"section\" = %1:d; \r\n"
                                     "ALTER TABLE plrirr_events_tmp_%1:d ALTER COLUMN piev_id SET DEFAULT nextval('plrirr_events_id_seq'); "),
                      {PlanKey(), Section});
}

// Makes the stored section equal to its copy. With 10, 11 and 12 stored and 10, 12 and 40 in the
// copy, 11 is deleted, 10 and 12 are updated and 40 is inserted. The copy must not hold a NULL
// piev_id: NOT IN would then match no row, and nothing would be deleted.
QString TxpPLRIRREditForm::WriteBackSQL(int Section) const
{
    return xp::format(QStringLiteral("DELETE FROM plrirr_events WHERE plrirr_id = %0:d AND \"section\" = %1:d \r\n"
                                     "  AND piev_id NOT IN (SELECT piev_id FROM plrirr_events_tmp_%1:d); \r\n"
                                     "INSERT INTO plrirr_events (piev_id, plrirr_id, \"section\", num, title, \"period\", responsibles, "
                                     "members, is_done) \r\n"
                                     "SELECT piev_id, plrirr_id, \"section\", num, title, \"period\", responsibles, members, is_done \r\n"
                                     "FROM plrirr_events_tmp_%1:d \r\n"
                                     "ON CONFLICT (piev_id) DO UPDATE SET num = EXCLUDED.num, title = EXCLUDED.title, "
                                     "\"period\" = EXCLUDED.\"period\", responsibles = EXCLUDED.responsibles, members = EXCLUDED.members, "
                                     "is_done = EXCLUDED.is_done; "),
                      {PlanKey(), Section});
}

std::unique_ptr<TxpPLRIRRRowEditForm> TxpPLRIRREditForm::CreateRowDialog()
{
    return std::make_unique<TxpPLRIRREventEditForm>(this);
}

void TxpPLRIRREditForm::MoveEvent(bool Up)
{
    MoveRow(Up);
}

void TxpPLRIRREditForm::Print(qint32 Key)
{
    PrintPLRIRRPlan(Key);
}

// Prints the stored plan with this key. The report tables are filled from plrirr and
// plrirr_events, not from the working copies, so edits that have not been written back do not
// appear. The list pairs each caption with the flag that belongs to it.
void PrintPLRIRRPlan(qint32 Id)
{
    // Both are passed to PreparePLRIRRPrint and then on to the report, so they have to outlive the
    // condition. If the preparation returns false, no report is shown.
    TxpMemParamManager flags, variables;
    if (PreparePLRIRRPrint(QStringLiteral("plrirr"), QStringLiteral("plrirr_id"), Id,
                        {{QStringLiteral("Главная"), QStringLiteral("SectionMainVisible")},
                         {QStringLiteral("I. Организация ПЛР и ИРР"), QStringLiteral("Section1Visible")},
                         {QStringLiteral("II. Обучение личного состава"), QStringLiteral("Section2Visible")},
                         {QStringLiteral("III. Сборы с должностными лицами"), QStringLiteral("Section3Visible")},
                         {QStringLiteral("IV. Участие изобретателей и рационализаторов"), QStringLiteral("Section4Visible")},
                         {QStringLiteral("V. Популяризация ПЛР и ИРР"), QStringLiteral("Section5Visible")},
                         {QStringLiteral("Показать кто создал отчёт"), QStringLiteral("FooterVisible")}},
                        QStringLiteral("DROP TABLE IF EXISTS plrirr_report_main_tmp; \r\n"
                                       "CREATE TEMPORARY TABLE plrirr_report_main_tmp AS SELECT * FROM plrirr WHERE plrirr_id = %0:d; \r\n"
                                       "DROP TABLE IF EXISTS plrirr_report_1_tmp; \r\n"
                                       "CREATE TEMPORARY TABLE plrirr_report_1_tmp AS SELECT * FROM plrirr_events WHERE plrirr_id = %0:d AND \"section\" = 1; \r\n"
                                       "DROP TABLE IF EXISTS plrirr_report_2_tmp; \r\n"
                                       "CREATE TEMPORARY TABLE plrirr_report_2_tmp AS SELECT * FROM plrirr_events WHERE plrirr_id = %0:d AND \"section\" = 2; \r\n"
                                       "DROP TABLE IF EXISTS plrirr_report_3_tmp; \r\n"
                                       "CREATE TEMPORARY TABLE plrirr_report_3_tmp AS SELECT * FROM plrirr_events WHERE plrirr_id = %0:d AND \"section\" = 3; \r\n"
                                       "DROP TABLE IF EXISTS plrirr_report_4_tmp; \r\n"
                                       "CREATE TEMPORARY TABLE plrirr_report_4_tmp AS SELECT * FROM plrirr_events WHERE plrirr_id = %0:d AND \"section\" = 4; \r\n"
                                       "DROP TABLE IF EXISTS plrirr_report_5_tmp; \r\n"
                                       "CREATE TEMPORARY TABLE plrirr_report_5_tmp AS SELECT * FROM plrirr_events WHERE plrirr_id = %0:d AND \"section\" = 5; "), flags, variables))
        xp::ShowReportWithParam(QStringLiteral("План ПЛР ИРР"), variables, &flags, 0);
}
