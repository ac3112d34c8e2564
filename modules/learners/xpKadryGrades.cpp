// The learner's intermediate-attestation tab: the working copy of his grades
// outside the journals (tmp_pfg on the form's connection) shown per
// discipline and semester, and the grades of semesters before admission
// added, changed and deleted through the grade dialog of attestation.
#include "xpKadryEditFormUnit.h"

#include "DBGridEh.h"
#include "Field.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QAbstractButton>

// Rebuilds the tab's data from the database in a fixed order: the tmp_pfg copy, the calls of the
// grade functions, the in-memory bdsGrades2, the title lists, then the grid. The queries of
// tmp_mid_grades2 and its titles come after xp_mid_grades_table_view, and the grid needs both
// bdsGrades2 and the titles. A repeat call drops tmp_pfg and copies it anew from
// xp_personal_file_grades, so changes held only in the temporary table are lost.
void TxpKadryEditForm::LoadGrades()
{
    TxpDataModule &dm = dataModule();
    // The first semester at or after the admission: the terms of the groups'
    // years that end before the year of the first admission (plus three months).
    qint32 admission = 1;
    // With three terms in the learner's school years that ended before the admission year began,
    // the count is 3 and the result 4, so bGradeAddClick accepts column 3 and refuses column 4. If
    // no admission year is found, the date comparison is null, no term is counted and the result
    // is 1.
    dm.GetRowFromSQL(
        xp::format(QStringLiteral(
                       "SELECT 1 + count(DISTINCT t.trmid) \r\nFROM terms t \r\nJOIN school_year y ON y.xp_key = t.year "
                       "\r\nWHERE y.xp_key IN (SELECT gh.school_year FROM group_history gh JOIN groupuser gu ON gu.gid = "
                       "gh.gid WHERE gu.mid = %0:d) \r\n  AND y.enddate < (SELECT y2.begdate FROM school_year y2 WHERE "
                       "y2.main IS NULL AND (SELECT min(gt.xp_date) FROM groupuser_transfer gt WHERE gt.mid = %0:d AND "
                       "gt.xp_status IN (7, 13)) + interval '3 months' BETWEEN y2.begdate AND y2.enddate ORDER BY "
                       "y2.begdate LIMIT 1) "),
                   {PersonId}),
        {&admission});
    AdmissionTermColumn = admission;
    // CREATE TABLE AS copies values but no defaults, so they are set again by hand. Taking
    // xp_pf_g_id from the permanent table's own sequence keeps the keys of new temporary rows from
    // colliding with keys stored there.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmp_pfg; \r\nCREATE TEMPORARY TABLE tmp_pfg AS \r\nSELECT * \r\nFROM "
                       "xp_personal_file_grades pfg \r\nWHERE pfg.mid = %0:d; \r\nALTER TABLE tmp_pfg ALTER COLUMN "
                       "xp_pf_g_id SET DEFAULT NEXTVAL('xp_personal_file_grades_xp_pf_g_id_seq'); \r\nALTER TABLE tmp_pfg "
                       "ALTER COLUMN mid SET DEFAULT %0:d; \r\nUPDATE tmp_pfg SET typeid = 54 WHERE typeid IS NULL; "),
        {PersonId}));
    // Runs while qdmTMG is still closed. On a repeat load an open qdmTMG is left as it is, and
    // just the view call below is made again.
    if (!qdmTMG->Active()) {
        dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_mid_grades_table(-%d)"), {PersonId}));
        qdmTMG->SetConnection(dm.qdmConnection());
        qdmTMG->Open();
    }
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_mid_grades_table_view(%d)"), {PersonId}));
    const std::unique_ptr<TqdmQuery> source =
        dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_mid_grades2 ORDER by processtypeid, mc_name"));
    // The structure follows whatever columns the query returned, so the old definitions are
    // dropped while the dataset is closed and the dataset is created afresh from the new ones.
    bdsGrades2->Close();
    bdsGrades2->FieldDefs().Clear();
    for (int i = 0; i < source->FieldCount(); ++i) {
        const TField *f = source->Fields()[i];
        bdsGrades2->FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
    }
    bdsGrades2->FieldDefs().Add(QStringLiteral("edited"), ftInteger);
    bdsGrades2->CreateDataset();
    for (source->First(); !source->Eof(); source->Next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < source->FieldCount(); ++i)
            row.push_back(source->Fields()[i]->AsVariant());
        // Values are matched to fields by position: the source columns in their order, then 0 for
        // the "edited" field that was defined last. A field added to one loop and not to the other
        // would shift the values.
        row.push_back(0);
        bdsGrades2->AppendRow(row);
    }
    bdsGrades2->First();
    GradesGrid2Fields.clear();
    GradesGrid2Captions.clear();
    const std::unique_ptr<TqdmQuery> titles = dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_mid_grades2_titles"));
    // The two lists run in parallel, and their index is the grid's column number, which the click
    // handlers use to get from a selected column to its field name.
    for (titles->First(); !titles->Eof(); titles->Next()) {
        GradesGrid2Captions << titles->Fields()[0]->AsString();
        GradesGrid2Fields << titles->Fields()[1]->AsString();
    }
    RefreshGradesGrid2();
}

// Copies bdsGrades2 into the grid's own table and puts the current row and column back afterwards.
// Rows are copied in dataset order without skipping, and learnerGradeRow depends on that to find
// the dataset record behind a grid row.
void TxpKadryEditForm::RefreshGradesGrid2()
{
    // The grid shows the title columns of bdsGrades2, row for row.
    const int record = GradesGrid2->currentRecord();
    TColumnEh *selected = GradesGrid2->columnsCount() > 0 ? GradesGrid2->SelectedColumn() : nullptr;
    // The number is kept, not the pointer, because the table is attached to the grid again below
    // and the column is then looked up anew.
    const int selectedIndex = selected ? selected->Index() : -1;
    std::vector<xp::MemColumn> columns;
    for (int i = 0; i < GradesGrid2Fields.size(); ++i) {
        // A title without a matching field still gets a string column with empty cells. Leaving it
        // out would shift the columns after it, and column numbers stand for semesters.
        const TField *f = bdsGrades2->Active() ? bdsGrades2->FindField(GradesGrid2Fields[i]) : nullptr;
        columns.push_back({GradesGrid2Fields[i], GradesGrid2Captions[i], f ? f->DataType() : ftString, 0});
    }
    std::vector<std::vector<QVariant>> rows;
    if (bdsGrades2->Active()) {
        // The loop moves the dataset's own cursor, so the place is remembered and restored if the
        // bookmark is still valid.
        const TBookmark here = bdsGrades2->GetBookmark();
        for (bdsGrades2->First(); !bdsGrades2->Eof(); bdsGrades2->Next()) {
            std::vector<QVariant> row;
            for (const QString &name : GradesGrid2Fields) {
                const TField *f = bdsGrades2->FindField(name);
                row.push_back(f ? f->AsVariant() : QVariant());
            }
            rows.push_back(std::move(row));
        }
        if (bdsGrades2->BookmarkValid(here))
            bdsGrades2->GotoBookmark(here);
    }
    // Has to be taken before setColumns replaces the old columns. It compares the number of
    // columns, not their names.
    const bool sameColumns = GradesGrid2View->fieldCount() == int(columns.size());
    GradesGrid2View->setColumns(std::move(columns));
    GradesGrid2View->setRows(std::move(rows));
    GradesGrid2->setMemTable(nullptr);
    GradesGrid2->setMemTable(GradesGrid2View);
    for (int i = 0; i < GradesGrid2->columnsCount(); ++i) {
        TColumnEh *c = GradesGrid2->Column(i);
        c->SetMinWidth(i == 0 ? 200 : 40);
        c->SetWidth(i == 0 ? 400 : 80);
    }
    if (record >= 0 && record < GradesGrid2View->recordCount())
        GradesGrid2->setCurrentRecord(record);
    if (sameColumns && selectedIndex >= 0 && selectedIndex < GradesGrid2->columnsCount())
        GradesGrid2->SetSelectedColumn(GradesGrid2->Column(selectedIndex));
}

// Gives -1 when the grid has no columns or none is selected. The index also serves as the semester
// number: column 3 is passed to the dialog as semester 3 and is deleted as semestr = 3.
int TxpKadryEditForm::SelectedGradeColumn() const
{
    TColumnEh *c = GradesGrid2->columnsCount() > 0 ? GradesGrid2->SelectedColumn() : nullptr;
    return c ? c->Index() : -1;
}

namespace {

// bdsGrades2 on the grid's current row.
bool learnerGradeRow(TDBGridEh *Grid, TBufDataset *Grades)
{
    const int record = Grid->currentRecord();
    if (!Grades->Active() || record < 0 || record >= Grades->RecordCount())
        return false;
    // Grid records count from 0 and RecNo from 1, so grid row 0 is record 1. The move is the
    // purpose of the call: after true, callers read and edit the dataset's current record.
    Grades->SetRecNo(record + 1);
    return true;
}

} // namespace

// Asks the module shell for the dialog by name, so this code needs no link to its class. Key 0
// stands for a new grade; otherwise it is the xp_pf_g_id of a tmp_pfg row. The result is null when
// there is no shell or the form can't be had, so callers test it before ShowModal.
std::unique_ptr<TxpEditForm> TxpKadryEditForm::CreateGradeDialog(qint32 Key, qint32 Course, qint32 Semester)
{
    xp::TModuleShell *shell = xp::moduleShell();
    const QString name = QStringLiteral("TStartGradeEditForm");
    if (!shell)
        return nullptr;
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.TableName = QStringLiteral("tmp_pfg");
    request.KeyField = QStringLiteral("xp_pf_g_id");
    request.KeyValue = Key;
    request.PersonId = PersonId;
    request.AdmissionTerm = AdmissionTermColumn;
    request.CourseId = Course;
    request.Semester = Semester;
    // Owns the widget until its type is known: if the cast fails, the return below destroys it.
    // After a successful cast, release() hands it over, so that two owners don't delete it.
    std::unique_ptr<QWidget> made(shell->HasForm(name) ? shell->CreateForm(request) : nullptr);
    auto *form = qobject_cast<TxpEditForm *>(made.get());
    if (!form) {
        shell->ModuleMissing(name);
        return nullptr;
    }
    made.release();
    return std::unique_ptr<TxpEditForm>(form);
}

void TxpKadryEditForm::bGradeAddClick()
{
    const int column = SelectedGradeColumn();
    if (column >= AdmissionTermColumn) {
        ShowInformation(QStringLiteral("Оценки можно ставить за семестры до поступления. "));
        return;
    }
    // Without a usable row the dialog starts with course 0, that is, with no discipline preset.
    const qint32 course = learnerGradeRow(GradesGrid2, bdsGrades2.get())
                              ? bdsGrades2->FieldByName(QStringLiteral("cid"))->AsInteger()
                              : 0;
    const std::unique_ptr<TxpEditForm> dialog = CreateGradeDialog(0, course, column);
    if (!dialog)
        return;
    dialog->ShowModal();
    if (!dialog->Accepted)
        return;
    // The discipline is taken from the dialog, not from the row that was current at the click, so
    // the grade lands in the row of the discipline that was saved.
    const qint32 saved = dialog->property("CourseId").toInt();
    const qint32 key = VarToIntDef(dialog->ID, 0);
    const QString grade = dialog->property("Grade").toString();
    bool found = false;
    bdsGrades2->First();
    while (!bdsGrades2->Eof() && !found) {
        found = bdsGrades2->FieldByName(QStringLiteral("cid"))->AsInteger() == saved;
        if (!found)
            bdsGrades2->Next();
    }
    // The discipline has no row yet, so one is appended. Its title is the meta course's name if
    // there is one, else the course's own. The appended record stays current for the Edit below.
    if (!found) {
        QString title;
        dataModule().GetStringFromSQL(
            title, xp::format(QStringLiteral("SELECT COALESCE(mc.name, c.title) FROM courses c \r\nLEFT JOIN meta_course mc "
                                             "ON mc.id = c.meta_course WHERE c.cid = %0:d "),
                              {saved}));
        bdsGrades2->Append();
        bdsGrades2->FieldByName(QStringLiteral("cid"))->SetAsInteger(saved);
        bdsGrades2->FieldByName(QStringLiteral("mc_name"))->SetAsString(title);
        bdsGrades2->FieldByName(QStringLiteral("edited"))->SetAsInteger(0);
        bdsGrades2->Post();
    }
    const QString field = column >= 0 && column < GradesGrid2Fields.size() ? GradesGrid2Fields[column] : QString();
    bdsGrades2->Edit();
    // The partner field with the "_info" suffix holds the key of the grade's tmp_pfg row. Editing
    // and deleting start from it and do nothing while it is null.
    if (TField *f = bdsGrades2->FindField(field)) {
        f->SetAsString(grade);
        if (TField *info = bdsGrades2->FindField(field + QStringLiteral("_info")))
            info->SetAsInteger(key);
    }
    if (dialog->property("ToDiplom").toBool()) {
        bdsGrades2->FieldByName(QStringLiteral("diplom"))->SetAsString(grade);
        bdsGrades2->FieldByName(QStringLiteral("diplom_info"))->SetAsInteger(key);
    }
    bdsGrades2->Post();
    RefreshGradesGrid2();
}

// Opens the grade behind the selected cell by its key, so course and semester are passed as 0.
// Columns whose field name doesn't start with an underscore, and cells without a key, are ignored
// silently.
void TxpKadryEditForm::EditButtonClick()
{
    const int column = SelectedGradeColumn();
    if (column < 0 || column >= GradesGrid2Fields.size() || !GradesGrid2Fields[column].startsWith(u'_') ||
        !learnerGradeRow(GradesGrid2, bdsGrades2.get()))
        return;
    const QString field = GradesGrid2Fields[column];
    TField *info = bdsGrades2->FindField(field + QStringLiteral("_info"));
    if (!info || info->IsNull())
        return;
    const qint32 key = info->AsInteger();
    const std::unique_ptr<TxpEditForm> dialog = CreateGradeDialog(key, 0, 0);
    if (!dialog)
        return;
    dialog->ShowModal();
    if (!dialog->Accepted)
        return;
    const QString grade = dialog->property("Grade").toString();
    bdsGrades2->Edit();
    bdsGrades2->FieldByName(field)->SetAsString(grade);
    TField *diplom = bdsGrades2->FieldByName(QStringLiteral("diplom"));
    TField *diplomInfo = bdsGrades2->FieldByName(QStringLiteral("diplom_info"));
    // Ticked, the grade and its key become the diploma grade. Unticked, the diploma is cleared if
    // it came from this very grade: for key 15, a diplom_info of 15 is cleared and one of 12 is
    // kept.
    if (dialog->property("ToDiplom").toBool()) {
        diplom->SetAsString(grade);
        diplomInfo->SetAsInteger(key);
    } else if (!diplomInfo->IsNull() && diplomInfo->AsInteger() == key) {
        // A diploma grade taken from another semester stays.
        diplom->Clear();
        diplomInfo->Clear();
    }
    bdsGrades2->Post();
    RefreshGradesGrid2();
}

// Removes the selected grade from tmp_pfg and clears its cell, working on the same kind of columns
// as EditButtonClick. The row is found by discipline and semester, with the column index as the
// semester, so every tmp_pfg row of that pair goes.
void TxpKadryEditForm::bGradeDeleteClick()
{
    const int column = SelectedGradeColumn();
    if (!bdsGrades2->Active() || column < 0 || column >= GradesGrid2Fields.size() ||
        !GradesGrid2Fields[column].startsWith(u'_') || !learnerGradeRow(GradesGrid2, bdsGrades2.get()))
        return;
    const QString field = GradesGrid2Fields[column];
    TField *info = bdsGrades2->FindField(field + QStringLiteral("_info"));
    if (!info || info->IsNull())
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM tmp_pfg \r\nWHERE cid = %0:d AND semestr = %1:d "),
                                       {bdsGrades2->FieldByName(QStringLiteral("cid"))->AsInteger(), column}));
    bdsGrades2->Edit();
    TField *diplomInfo = bdsGrades2->FieldByName(QStringLiteral("diplom_info"));
    // This comparison has to come before info is cleared below, since the key in info is what
    // tells whether the diploma grade was taken from the deleted one.
    if (!diplomInfo->IsNull() && diplomInfo->AsInteger() == info->AsInteger()) {
        bdsGrades2->FieldByName(QStringLiteral("diplom"))->Clear();
        diplomInfo->Clear();
    }
    bdsGrades2->FieldByName(field)->Clear();
    info->Clear();
    bdsGrades2->Post();
    RefreshGradesGrid2();
}
