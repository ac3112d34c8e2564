/*
 * Supplies what sets the thematic plan apart from its base form: the names and SQL texts, the
 * order of the tabs, and the way rows enter and leave the working copies. WorkingCopySQL copies a
 * section's stored rows into a temporary table; the grid texts, the row dialog and the row
 * statements work on that table, and WriteBackSQL carries the result back to plrirr_tema_works.
 * The temporary tables are named by section number, which differs from the tab number. Printing
 * reads the stored rows, so edits not yet written back do not appear on paper.
 */
#include "xpPLRIRRTemaEditFormUnit.h"

#include "DBGridEh.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "xpMemParamManagerUnit.h"
#include "xpPLRIRRTemaWorkEditFormUnit.h"

#include <QLineEdit>

namespace {

TPLRIRRScheme temaScheme()
{
    TPLRIRRScheme s;
    s.Table = QStringLiteral("plrirr_tema");
    s.KeyField = QStringLiteral("plrirrt_id");
    s.Folder = QStringLiteral("plrirr_tema\\%d\\");
    s.ItemKey = QStringLiteral("pitw_id");
    s.AccessSection = QStringLiteral("Тематический план ПЛР и ИРР");
    s.Caption = QStringLiteral("Тематический план патентно-лицензионной, изобретательской и рационализаторской работы");
    s.TabCaptions = {QStringLiteral("Изобретения"), QStringLiteral("Полезные модели"),
                     QStringLiteral("Свидетельство о государственной регистрации программы для ЭВМ"),
                     QStringLiteral("Рационализаторские предложения")};
    // The section is parameter 0 here, while the SQL texts below take it as parameter 1; section 3
    // gives plrirr_tema_works_tmp_3.
    s.CopyName = QStringLiteral("plrirr_tema_works_tmp_%0:d");
    // Closes the gap a removed row leaves: with rows 1 to 5 and row 3 gone, 4 and 5 become 3 and
    // 4. Parameter 0 is the plan key in this text, but the row key in the three that follow.
    s.RenumberSQL = QStringLiteral("UPDATE plrirr_tema_works_tmp_%1:d SET num = num - 1 WHERE plrirrt_id = %0:d AND \"section\" = %1:d "
                                   "AND num > %2:d; ");
    s.DeleteSQL = QStringLiteral("DELETE FROM plrirr_tema_works_tmp_%1:d WHERE pitw_id = %0:d; ");
    s.DoneSQL = QStringLiteral("UPDATE plrirr_tema_works_tmp_%1:d SET is_done = 1 WHERE pitw_id = %0:d; ");
    s.UndoneSQL = QStringLiteral("UPDATE plrirr_tema_works_tmp_%1:d SET is_done = 0 WHERE pitw_id = %0:d; ");
    // The author and period columns are added by WorkingCopySQL and are not read from stored
    // fields, so this list fits the working copy and not plrirr_tema_works itself.
    s.GridColumns = QStringLiteral("pitw_id, num AS _num, num AS \"№ п/п\", title AS \"Наименование мероприятий\", "
                                   "\"period\" AS \"Период проведения\", author AS \"Должность, ФИО автора\", "
                                   "division AS \"Подразделение\", proposal AS \"Предложения по дальнейшему применению\", "
                                   "is_done = 1 AS \"Отметка о выполнении\"");
    s.DeleteQuestion = QStringLiteral("Удалить выделенную запись?");
    s.ClearUntickedBlocks = true;
    s.HideSaveWhenReadOnly = true;
    return s;
}

} // namespace

TxpPLRIRRTemaEditForm::TxpPLRIRRTemaEditForm(QObject *Owner) : TxpPLRIRRBaseEditForm(Owner, temaScheme())
{
    setObjectName(QStringLiteral("xpPLRIRRTemaEditForm"));
    // The year stays locked for an existing plan; NewData unlocks it for a new one, after the base
    // has set up the record.
    cxYear->setEnabled(false);
    connect(DataGrid, &TDBGridEh::DblClick, this, [this] { Guard(QStringLiteral("DataGridDblClick"), [this] { DataGridDblClick(); }); });
}

int TxpPLRIRRTemaEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^plrirr_tema\\\\(\\d+)\\\\$"), Path);
}

int TxpPLRIRRTemaEditForm::SectionOfPage(int Page) const
{
    // Pages follow the order of TabCaptions, but the result is the value kept in the section
    // column: the second tab, the utility models, is section 3. A change to the captions must be
    // matched here and in the captions of the print selector.
    switch (Page) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 2;
    default:
        return 0;
    }
}

void TxpPLRIRRTemaEditForm::NewData()
{
    TxpPLRIRRBaseEditForm::NewData();
    cxYear->setEnabled(true);
}

QString TxpPLRIRRTemaEditForm::WorkingCopySQL(int Section) const
{
    // The two expressions become real text columns of the copy, so they go stale when a row
    // changes and the row dialog has to recompute them. CREATE TABLE AS carries over no column
    // defaults; without the ALTER a row added to the copy would get no key from the sequence, and
    // WriteBackSQL relies on that key.
    return xp::format(QStringLiteral("DROP TABLE IF EXISTS plrirr_tema_works_tmp_%1:d; \r\n"
                                     "CREATE TEMPORARY TABLE plrirr_tema_works_tmp_%1:d AS \r\n"
                                     "SELECT w.*, %2:s AS author, %3:s AS \"period\" \r\n"
                                     "FROM plrirr_tema_works w WHERE w.plrirrt_id = %0:d AND w.\"section\" = %1:d; \r\n"
                                     "ALTER TABLE plrirr_tema_works_tmp_%1:d ALTER COLUMN pitw_id SET DEFAULT nextval('pitw_id_seq'); "),
                      {PlanKey(), Section, TxpPLRIRRTemaWorkEditForm::AuthorExpression(),
                       TxpPLRIRRTemaWorkEditForm::PeriodExpression()});
}

QString TxpPLRIRRTemaEditForm::WriteBackSQL(int Section) const
{
    // The delete comes first and removes stored rows that are no longer in the copy; the insert
    // then adds or updates the rest. With stored keys 10, 11, 12 and a copy of 10, 12, 15, row 11
    // goes, 10 and 12 are updated and 15 is added. An empty copy empties the section. The columns
    // are named one by one because the copy also has author and period, which are left out here.
    return xp::format(QStringLiteral("DELETE FROM plrirr_tema_works WHERE plrirrt_id = %0:d AND \"section\" = %1:d \r\n"
                                     "  AND pitw_id NOT IN (SELECT pitw_id FROM plrirr_tema_works_tmp_%1:d); \r\n"
                                     "INSERT INTO plrirr_tema_works (pitw_id, plrirrt_id, \"section\", num, title, date_from, date_to, fio, "
                                     "\"position\", division, proposal, is_done) \r\n"
                                     "SELECT pitw_id, plrirrt_id, \"section\", num, title, date_from, date_to, fio, \"position\", division, "
                                     "proposal, is_done \r\n"
                                     "FROM plrirr_tema_works_tmp_%1:d \r\n"
                                     "ON CONFLICT (pitw_id) DO UPDATE SET num = EXCLUDED.num, title = EXCLUDED.title, "
                                     "date_from = EXCLUDED.date_from, date_to = EXCLUDED.date_to, fio = EXCLUDED.fio, "
                                     "\"position\" = EXCLUDED.\"position\", division = EXCLUDED.division, proposal = EXCLUDED.proposal, "
                                     "is_done = EXCLUDED.is_done; "),
                      {PlanKey(), Section});
}

std::unique_ptr<TxpPLRIRRRowEditForm> TxpPLRIRRTemaEditForm::CreateRowDialog()
{
    return std::make_unique<TxpPLRIRRTemaWorkEditForm>(this);
}

void TxpPLRIRRTemaEditForm::MoveWork(bool Up)
{
    // MoveRow is protected in the base; this gives outside callers a way to it.
    MoveRow(Up);
}

void TxpPLRIRRTemaEditForm::DataGridDblClick()
{
    // A double click on the titles opens nothing.
    if (DataGrid->lastDoubleClickOnTitle())
        return;
    // The double click follows the state of the edit button, so it opens nothing where the button
    // is hidden or disabled.
    if (EditButton->isVisible() && EditButton->isEnabled())
        EditButtonClick();
}

void TxpPLRIRRTemaEditForm::Print(qint32 Key)
{
    PrintPLRIRRTema(Key);
}

void PrintPLRIRRTema(qint32 Id)
{
    // This text is not formatted here, so its single-percent key parameter stays in place for
    // PreparePLRIRRPrint to fill.
    QString tables = QStringLiteral("DROP TABLE IF EXISTS plrirr_tema_report_main_tmp; \r\n"
                                    "CREATE TEMPORARY TABLE plrirr_tema_report_main_tmp AS SELECT * FROM plrirr_tema WHERE plrirrt_id = %0:d; ");
    // These pieces are formatted twice. The first pass puts in the section and turns the doubled
    // percent into a single one: for section 2 the text ends up with plrirr_tema_report_2_tmp and
    // a key parameter still open, like the one in the text above.
    for (int s = 1; s <= 4; ++s)
        tables += xp::format(QStringLiteral("\r\nDROP TABLE IF EXISTS plrirr_tema_report_%0:d_tmp; \r\n"
                                            "CREATE TEMPORARY TABLE plrirr_tema_report_%0:d_tmp AS SELECT * FROM plrirr_tema_works "
                                            "WHERE plrirrt_id = %%0:d AND \"section\" = %0:d; "),
                             {s});
    TxpMemParamManager flags, variables;
    // The flag names carry section numbers, while the captions number the parts in tab order: part
    // II goes with Section3Visible and part IV with Section2Visible. The report is shown only when
    // the call returns true.
    if (PreparePLRIRRPrint(QStringLiteral("plrirr_tema"), QStringLiteral("plrirrt_id"), Id,
                        {{QStringLiteral("Главная"), QStringLiteral("SectionMainVisible")},
                         {QStringLiteral("I. Изобретения"), QStringLiteral("Section1Visible")},
                         {QStringLiteral("II. Полезные модели"), QStringLiteral("Section3Visible")},
                         {QStringLiteral("III. Свидетельство о государственной регистрации программы для ЭВМ"), QStringLiteral("Section4Visible")},
                         {QStringLiteral("IV. Рационализаторские предложения"), QStringLiteral("Section2Visible")},
                         {QStringLiteral("Показать, кто создал отчёт"), QStringLiteral("FooterVisible")}},
                        tables, flags, variables))
        xp::ShowReportWithParam(QStringLiteral("Тематический план ПЛР ИРР"), variables, &flags, 0);
}
