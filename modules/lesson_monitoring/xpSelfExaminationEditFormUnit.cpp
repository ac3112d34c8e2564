/*
 * Builds and runs the edit form of one self_examination row: a flag with attached files on one
 * page, learners' diagnostic results on the other. LoadData fills the header, the files and the
 * results grid from the row, and SaveData validates and then writes the row and the results
 * together. The grid is not bound to the row's Table; its Tag property (0 or 1) records whether
 * SaveResults has anything to write. Printing works from the record's id, so it reads what is
 * stored in the database, not what is still being typed.
 */
#include "xpSelfExaminationEditFormUnit.h"

#include "AdvGlowButton.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "RecordSaveRollback.h"
#include "SqlText.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRecordFormControls.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Serves both as the key for the signatures prompt and as the report's name in PrintReport, so a
// change here affects both lookups.
const QString kSelfExaminationReport = QStringLiteral("Отчет о самообследовании");

// Id 12 gives SelfExamitanion\12\. MatchRecordPath parses this same layout, so the spelling and
// the trailing backslash must stay the same in both places.
QString selfExaminationFolder(qint32 Id)
{
    return xp::format(QStringLiteral("SelfExamitanion\\%d\\"), {Id});
}

} // namespace

// Creation is deferred in the base constructor because virtual calls made from there would not
// reach this class's overrides, and those overrides use controls that are created only in this
// body.
TxpSelfExaminationEditForm::TxpSelfExaminationEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpSelfExaminationEditForm"));
    setWindowTitle(QStringLiteral("Отчет о самообследовании"));
    Table->SetTableName(QStringLiteral("self_examination"));
    Table->KeyField = QStringLiteral("id");
    resize(720, 560);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    auto *panel1 = new QWidget(ClientPanel);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel1);
    edtSchoolYear = new QLabel(panel1);
    edtSchoolYear->setObjectName(QStringLiteral("edtSchoolYear"));
    edtMilProf = new QPlainTextEdit(panel1);
    edtMilProf->setObjectName(QStringLiteral("edtMilProf"));
    edtMilProf->setReadOnly(true);
    edtMilProf->setMaximumHeight(52);
    int row = 0;
    xp::record_form::AddRow(grid, row, panel1, QStringLiteral("Учебный год"), edtSchoolYear);
    xp::record_form::AddRow(grid, row, panel1, QStringLiteral("Военная специальность"), edtMilProf);
    root->addWidget(panel1);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = xp::record_form::AddPage(PageControl1, "TabSheet1", QStringLiteral("Отчет о самообследовании"));
    TabSheet2 = xp::record_form::AddPage(PageControl1, "TabSheet2", QStringLiteral("Результаты диагностической работы"));
    root->addWidget(PageControl1, 1);
    auto *report = new QVBoxLayout(TabSheet1);
    cbCorrect = new TcxDBCheckBox(TabSheet1);
    cbCorrect->setObjectName(QStringLiteral("cbCorrect"));
    cbCorrect->setText(QStringLiteral("Соответствует"));
    cbCorrect->SetDataSource(DataSource);
    cbCorrect->SetDataField(QStringLiteral("correct"));
    report->addWidget(cbCorrect);
    FilesFrame = new TxpFilesFrame(TabSheet1);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    report->addWidget(FilesFrame, 1);
    auto *results = new QVBoxLayout(TabSheet2);
    StudentGrid = new TcxTreeList(TabSheet2);
    StudentGrid->setObjectName(QStringLiteral("StudentGrid"));
    results->addWidget(StudentGrid);
    const auto column = [this](const char *Name, const QString &Caption, const char *Type) {
        TcxTreeListColumn *c = StudentGrid->CreateColumn();
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        return c;
    };
    column("GroupNameColumn", QStringLiteral("Группа"), "String")->Properties()->setReadOnly(true);
    column("StudentNameColumn", QStringLiteral("ФИО обучающегося"), "String")->Properties()->setReadOnly(true);
    TcxTreeListColumn *result = column("ResultColumn", QStringLiteral("Результат"), "Integer");
    result->Properties()->setMaxValue(100);
    // The one column the user types into.
    result->setOptions({TcxTreeDataOption::tlEditing});
    // Hidden, but needed: it carries each row's diagnostic_work.id from LoadResults to the WHERE
    // clause in SaveResults.
    column("RecIdColumn", QString(), "Integer")->setVisible(false);
    StudentGrid->setOptionsData({TcxTreeDataOption::tlEditing});
    // Handlers are attached and columns created before loaded() is called, because
    // StudentGridLoaded finds the columns by name and LoadResults and SaveResults use the pointers
    // it stores.
    StudentGrid->setOnLoaded([this](QObject *) { StudentGridLoaded(); });
    StudentGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { StudentGridEdited(); });
    StudentGrid->loaded();
    PrintButton = new TAdvGlowButton(this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Печать"));
    // In a dialog Qt lets Enter press an auto-default button; this keeps Enter in a field from
    // starting a print.
    PrintButton->setAutoDefault(false);
    // The button goes first in the row that holds SaveButton; if that parent has no box layout,
    // the cast gives null and the insertion is skipped.
    if (auto *buttons = qobject_cast<QBoxLayout *>(SaveButton->parentWidget()->layout()))
        buttons->insertWidget(0, PrintButton);
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    // Comes last, when every control the overrides dereference has been built.
    FinishCreate();
}

int TxpSelfExaminationEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^SelfExamitanion\\\\(\\d+)\\\\$"), Path);
}

QString TxpSelfExaminationEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpSelfExaminationEditForm::GetAccessSection() const
{
    return QStringLiteral("Отчеты о самообследовании/диагностической работе");
}

void TxpSelfExaminationEditForm::StudentGridLoaded()
{
    GroupNameColumn = StudentGrid->ColumnByName(QStringLiteral("GroupNameColumn"));
    StudentNameColumn = StudentGrid->ColumnByName(QStringLiteral("StudentNameColumn"));
    ResultColumn = StudentGrid->ColumnByName(QStringLiteral("ResultColumn"));
    RecIdColumn = StudentGrid->ColumnByName(QStringLiteral("RecIdColumn"));
}

// One mark covers the whole grid, so a single edited cell makes SaveResults write every row.
void TxpSelfExaminationEditForm::StudentGridEdited()
{
    StudentGrid->setProperty("Tag", 1);
}

void TxpSelfExaminationEditForm::SetAccess()
{
    // The base goes first, so that Table->ReadOnly is read after its access handling has run.
    TxpEditForm::SetAccess();
    if (Table->ReadOnly)
        StudentGrid->setOptionsData({});
    FilesFrame->SetEditable(!Table->ReadOnly);
}

void TxpSelfExaminationEditForm::LoadData()
{
    PageControl1->setCurrentWidget(TabSheet1);
    // The base call precedes the field reads below, which take the school year and specialty keys
    // from the record.
    TxpEditForm::LoadData();
    const qint32 year = Table->FieldByName(QStringLiteral("syid"))->AsInteger();
    const qint32 specialty = Table->FieldByName(QStringLiteral("mpid"))->AsInteger();
    edtSchoolYear->setText(xp::sqlText(xp::format(QStringLiteral("SELECT name FROM school_year WHERE xp_key = %d"), {year})));
    // Name A with specialization B shows as "A (B)". If specialization is NULL, the || expression
    // is NULL too, and PostgreSQL's CONCAT skips it, leaving just the name.
    edtMilProf->setPlainText(xp::sqlText(xp::format(
        QStringLiteral("SELECT CONCAT(name, ' ('||specialization||')') FROM militaryprofession WHERE mpid = %d"), {specialty})));
    // Clearing first keeps a repeated load from adding a second folder to the list.
    FilesFrame->Clear();
    FilesFrame->SetOptions(4);
    FilesFrame->SetConnection(dataModule().qdmConnection());
    FilesFrame->AddFolder(selfExaminationFolder(qint32(xp::varToInt64(ID))), true, TColor(0x80000005), 7);
    FilesFrame->LoadData();
    FilesFrame->SetEditable(!Table->ReadOnly);
    LoadResults();
}

void TxpSelfExaminationEditForm::LoadResults()
{
    StudentGrid->Clear();
    StudentGrid->setProperty("Tag", 0);
    // The group's name comes from group_history for the report's own school year, falling back to
    // the current groupname when no history row exists. Both are left joins, so a learner without
    // a matching group is still listed. ORDER BY 4, 3 sorts by group name, then by learner, and
    // depends on the order of the selected columns.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT dw.id, dw.res, xp_f_get_mid_fio(dw.mid, 1) AS fio, COALESCE(gh.name, g.name) AS groupname "
                       "FROM diagnostic_work dw JOIN self_examination se ON se.id = dw.se_id "
                       "LEFT JOIN group_history gh ON gh.gid = dw.gid AND gh.school_year = se.syid "
                       "LEFT JOIN groupname g ON g.gid = dw.gid WHERE dw.se_id = %d ORDER BY 4, 3"),
        {qint32(xp::varToInt64(ID))}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = StudentGrid->Add();
        n->setValue(GroupNameColumn->ItemIndex(), xp::fieldText(*q, "groupname"));
        n->setValue(StudentNameColumn->ItemIndex(), xp::fieldText(*q, "fio"));
        TField *res = q->FieldByName(u"res");
        // A NULL result appears as an empty cell, which keeps it distinct in the grid from a score
        // of 0.
        n->setValue(ResultColumn->ItemIndex(), res->IsNull() ? QVariant() : QVariant(res->AsInteger()));
        n->setValue(RecIdColumn->ItemIndex(), xp::fieldInt(*q, "id"));
    }
    // Reset again after filling, so that values set by the load itself can't count as user edits.
    StudentGrid->setProperty("Tag", 0);
}

// A file is demanded only when the flag is set; a NULL or false flag passes with no attachment.
bool TxpSelfExaminationEditForm::ValidateData()
{
    TField *correct = Table->FieldByName(QStringLiteral("correct"));
    if (!correct->IsNull() && correct->AsBoolean() && FilesFrame->lbFiles->count() == 0) {
        program_messages::Information(QStringLiteral("Отсутствует вложение с отчетом о самообследовании"));
        return false;
    }
    return true;
}

void TxpSelfExaminationEditForm::SaveData()
{
    // A failed check leaves Accepted false and returns before any transaction is opened.
    Accepted = ValidateData();
    if (!Accepted)
        return;
    // The record and the learners' results: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        TxpEditForm::SaveData();
        SaveResults();
    });
}

void TxpSelfExaminationEditForm::SaveResults()
{
    // Nothing is sent when no cell was edited or the grid is empty, so ExecuteSQL never gets an
    // empty batch.
    if (StudentGrid->property("Tag").toInt() == 0 || !StudentGrid->GetFirstNode())
        return;
    QString batch;
    // LoadResults adds every node at the top level, so walking siblings visits all rows. The
    // format picks arguments by index: id 15 with result 80 gives "UPDATE diagnostic_work SET res
    // = 80 WHERE id = 15; ".
    for (TcxTreeListNode *n = StudentGrid->GetFirstNode(); n; n = n->GetNextSibling())
        batch += xp::format(QStringLiteral("UPDATE diagnostic_work SET res = %1:d WHERE id = %0:d; "),
                            {n->getValue(RecIdColumn->ItemIndex()).toInt(), n->getValue(ResultColumn->ItemIndex()).toInt()});
    dataModule().ExecuteSQL(batch);
    // Cleared only after the batch has run; if ExecuteSQL throws, the mark stays and the next save
    // sends the rows again.
    StudentGrid->setProperty("Tag", 0);
}

void TxpSelfExaminationEditForm::PrintButtonClick()
{
    // A new record has no stored row for the report to read, so the click does nothing.
    if (IsNewRecord())
        return;
    PrintReport(qint32(xp::varToInt64(ID)));
}

void TxpSelfExaminationEditForm::PrintReport(qint32 Id)
{
    TxpMemParamManager params;
    TxpMemParamManager second;
    // Declining the signatures ends here, before the fill function has run.
    if (!UniversalSign().ShowUniversalSignatures(kSelfExaminationReport, params))
        return;
    // The report's data is prepared on the server for this id, so this must finish before the
    // report is shown.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_self_examination_report(%d)"), {Id}));
    xp::ShowReportWithParam(kSelfExaminationReport, params, &second, 0);
}
