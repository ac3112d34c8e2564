/*
 * Edits one qdm_homework_fact record together with a grid of learners, each with a task text, a
 * test and files of their own. NewData and LoadData fill the controls under an update lock, with
 * the rows taken from Learners and completed from the database. Test picking, grid columns and the
 * Save button are largely handled by the shared TEditorCore, which works on this form's widgets.
 * The focused grid cell decides which folders the lower file frame shows, and changes in that
 * frame are written back into the cell. SaveData posts the record first and then the learner rows,
 * in one transaction.
 */
#include "xpqdmHomeWorkFactEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DBCtrls.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "HomeworkEditorCore.h"
#include "HomeworkShared.h"
#include "JournalFolders.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "RecordSaveRollback.h"
#include "StringList.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpUtilUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// The core is created in the initializer list because buildUi already builds panels and columns
// through it. FinishCreate follows when the widgets exist, since FormCreate configures them.
TxpqdmHomeWorkFactEditForm::TxpqdmHomeWorkFactEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{}), m_core(std::make_unique<homework::TEditorCore>(*this))
{
    buildUi();
    FinishCreate();
}

// Defined here, where HomeworkEditorCore.h is included, so that the unique_ptr deletes a complete
// type.
TxpqdmHomeWorkFactEditForm::~TxpqdmHomeWorkFactEditForm() = default;

void TxpqdmHomeWorkFactEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmHomeWorkFactEditForm"));
    setWindowTitle(QStringLiteral("Задания на самостоятельную работу - Факт"));
    Table->SetTableName(QStringLiteral("qdm_homework_fact"));
    // The form's ID is therefore the hwid that the learner rows refer to.
    Table->KeyField = QStringLiteral("hwid");
    resize(900, 560);
    setMinimumWidth(895);
    auto *root = new QVBoxLayout(ClientPanel);

    pnlInfo = homework::TEditorCore::BuildInfoPanel(ClientPanel, PredmetLabel, ClassNameLabel, LessonDateLabel);
    root->addWidget(pnlInfo);

    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tabCommon = new QWidget(PageControl);
    tabCommon->setObjectName(QStringLiteral("tabCommon"));
    tabIndividual = new QWidget(PageControl);
    tabIndividual->setObjectName(QStringLiteral("tabIndividual"));
    PageControl->addTab(tabCommon, QStringLiteral("Общее"));
    PageControl->addTab(tabIndividual, QStringLiteral("Индивидуальное"));
    root->addWidget(PageControl, 1);

    auto *common = new QHBoxLayout(tabCommon);
    auto *left = new QVBoxLayout;
    CommonTestPanel = m_core->BuildTestPanel(tabCommon);
    // The edit and the button are made by BuildTestPanel and kept in the core; the form's own
    // pointers are aliases, so they can be read only after that call.
    edtTest = m_core->TestEdit;
    btnDelTest = m_core->DelTestButton;
    left->addWidget(CommonTestPanel);
    left->addWidget(homework::TEditorCore::Label(QStringLiteral("Label4"), QStringLiteral("Текст"), tabCommon));
    TextEdit = new TDBMemo(tabCommon);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->SetDataSource(DataSource);
    TextEdit->SetDataField(QStringLiteral("text"));
    left->addWidget(TextEdit, 1);
    pnlHours = new QFrame(tabCommon);
    pnlHours->setObjectName(QStringLiteral("pnlHours"));
    auto *hours = new QHBoxLayout(pnlHours);
    hours->addWidget(
        homework::TEditorCore::Label(QStringLiteral("Label6"), QStringLiteral("Время на выполнение самостоятельной работы, ч."), pnlHours));
    // Unlike TextEdit, this edit gets no data source here. NewData and LoadData set its value and
    // SaveData copies it to work_hours, so a new way of loading the record has to do the same.
    cxDBSpinEdit1 = new TcxDBSpinEdit(pnlHours);
    cxDBSpinEdit1->setObjectName(QStringLiteral("cxDBSpinEdit1"));
    cxDBSpinEdit1->setMaximum(9999);
    hours->addWidget(cxDBSpinEdit1);
    hours->addStretch(1);
    left->addWidget(pnlHours);
    common->addLayout(left, 1);
    GroupBox1 = new QGroupBox(QStringLiteral("Файлы"), tabCommon);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *filesLayout = new QVBoxLayout(GroupBox1);
    xpCommonFiles = new TxpFilesFrame(GroupBox1);
    xpCommonFiles->setObjectName(QStringLiteral("xpCommonFiles"));
    filesLayout->addWidget(xpCommonFiles);
    common->addWidget(GroupBox1, 1);

    auto *individual = new QVBoxLayout(tabIndividual);
    auto *splitter = new QSplitter(Qt::Vertical, tabIndividual);
    individual->addWidget(splitter);
    gdPersonalHW = new TxpTreeList(splitter);
    gdPersonalHW->setObjectName(QStringLiteral("gdPersonalHW"));
    // The core receives the grid before it is asked to add bands and columns.
    m_core->Grid = gdPersonalHW;
    m_core->SaveButton = SaveButton;
    m_core->OnTestEdited = [this] { MarkModified(); };
    // The band number in the add calls below counts from 0 in this list: 0 is the learner, 1 the
    // task, 2 the results.
    m_core->AddBands({QString(), QStringLiteral("Задание"), QStringLiteral("Результаты")});
    auto add = [this](const char *name, const QString &caption, int band, const char *type, TColumnEditorClass editor,
                      int width) { return m_core->AddColumn(name, caption, band, type, editor, width); };
    // Hidden, but needed: this column ties a grid row to its learner when results are opened and
    // rows are saved. The hidden test id column below does the same for the chosen test, whose
    // visible counterpart shows just the name.
    add("Mid", QString(), 0, "Integer", TColumnEditorClass::ceDefault, 40)->setVisible(false);
    add("Student", QStringLiteral("ФИО"), 0, "String", TColumnEditorClass::ceDefault, 200);
    add("gcPersonalHWTestID", QString(), 0, "Integer", TColumnEditorClass::ceDefault, 40)->setVisible(false);
    add("Text", QStringLiteral("Текст"), 1, "String", TColumnEditorClass::ceTextEdit, 200);
    add("gcPersonalHWTest", QStringLiteral("тест"), 1, "String", TColumnEditorClass::ceButtonEdit, 120)->setVisible(false);
    add("Files", QStringLiteral("Файлы"), 1, "String", TColumnEditorClass::ceTextEdit, 150);
    add("CommonRes", QStringLiteral("Общее"), 2, "String", TColumnEditorClass::ceButtonEdit, 120);
    add("IndRes", QStringLiteral("Индивид."), 2, "String", TColumnEditorClass::ceButtonEdit, 120);
    gdPersonalHW->OptionsView()->setBands(true);
    gdPersonalHW->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    gdPersonalHW->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    PersFiles = new TxpFilesFrame(splitter);
    PersFiles->setObjectName(QStringLiteral("PersFiles"));
    // Both widgets are already children of the splitter; adding them again fixes the order, with
    // the grid above the files.
    splitter->addWidget(gdPersonalHW);
    splitter->addWidget(PersFiles);

    connect(TextEdit, &QPlainTextEdit::textChanged, this,
            [this] { Guard(QStringLiteral("TextEditChange"), [this] { TextEditChange(); }); });
    connect(cxDBSpinEdit1, &QSpinBox::valueChanged, this, [this] {
        Guard(QStringLiteral("TextEditPropertiesChange"), [this] {
            // Loading sets the value between BeginUpdate and EndUpdate, and that must not mark the
            // record as modified. A change by the user comes outside of it and does.
            if (!IsUpdating())
                MarkModified();
            TextEditChange();
        });
    });
    connect(btnDelTest, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDelTestClick"), [this] { btnDelTestClick(); }); });
    edtTest->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtTestButtonClick"), [this] { edtTestButtonClick(); }); });
    gdPersonalHW->ApplyBands(0);
    // Looks the columns up by name, so it has to follow the add calls above.
    gdPersonalHWLoaded();
}

// Sets what this form differs in from others that use the shared homework helpers: its tables and
// the learner row type. The same LearnerRowType goes into the select, delete and upsert of learner
// rows; with different values the form would not read back what it saved.
void TxpqdmHomeWorkFactEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    Editable = true;
    HomeworkTable = QStringLiteral("qdm_homework_fact");
    LearnerTable = QStringLiteral("qdm_homework_student");
    LearnerRowType = 4;
    PageControl->setCurrentWidget(tabCommon);
    // Starts empty. The grid gets one row per entry, with the name as the string and the learner's
    // mid as the object, so the list has to be filled before NewData or LoadData runs.
    Learners = std::make_unique<TStringList>();
    // Without a data module the file frames get a null connection.
    TqdmConnection *connection = xpDataModule() ? xpDataModule()->qdmConnection() : nullptr;
    xpCommonFiles->SetConnection(connection);
    xpCommonFiles->SetOptions(12);
    PersFiles->SetConnection(connection);
    PersFiles->SetOptions(12);
    // Nothing is focused yet, so the frame starts locked; the grid's selection handler later sets
    // its mode for each cell.
    PersFiles->SetReadOnly(true);
    PersFiles->AppendMode->setVisible(false);
    PersFiles->OnChange = [this](QObject *) {
        Guard(QStringLiteral("PersonalFileSelect"), [this] { PersonalFileSelect(); });
    };
    SaveButton->setEnabled(!ReadOnly);
}

// A new record can be saved at once, while an existing one waits until enableSave reports a
// change. CancelEdit takes the button's state as the sign of unsaved data, so a new record leads
// to its question even when nothing was typed.
void TxpqdmHomeWorkFactEditForm::FormShow()
{
    TxpEditForm::FormShow();
    SaveButton->setEnabled(IsNewRecord() && !ReadOnly);
}

// Caches the columns that the rest of the form addresses through ItemIndex. The names must match
// those given to the add calls in buildUi, because a column that is not found would be used a few
// lines further down.
void TxpqdmHomeWorkFactEditForm::gdPersonalHWLoaded()
{
    Mid = gdPersonalHW->ColumnByName(QStringLiteral("Mid"));
    Student = gdPersonalHW->ColumnByName(QStringLiteral("Student"));
    gcPersonalHWTestID = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWTestID"));
    Text = gdPersonalHW->ColumnByName(QStringLiteral("Text"));
    gcPersonalHWTest = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWTest"));
    Files = gdPersonalHW->ColumnByName(QStringLiteral("Files"));
    CommonRes = gdPersonalHW->ColumnByName(QStringLiteral("CommonRes"));
    IndRes = gdPersonalHW->ColumnByName(QStringLiteral("IndRes"));
    Text->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("PersonalTextChange"), [this] { PersonalTextChange(); }); });
    gcPersonalHWTest->Properties()->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("PersonalTestSelect"), [this] { PersonalTestSelect(); }); });
    CommonRes->Properties()->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("CommonTestResult"), [this] { CommonTestResult(); }); });
    IndRes->Properties()->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("PersonalTestResult"), [this] { PersonalTestResult(); }); });
    // The core needs these three columns for its own work on rows and tests, so they are set
    // before ConnectGrid lets grid events reach it.
    m_core->MidColumn = Mid;
    m_core->TestIdColumn = gcPersonalHWTestID;
    m_core->TestColumn = gcPersonalHWTest;
    m_core->ConnectGrid([this](TcxTreeListColumn *c) { gdPersonalHWEditValueChanged(c); },
                        [this] { gdPersonalHWSelectionChanged(); });
}

// --- the record ----------------------------------------------------------------------

int TxpqdmHomeWorkFactEditForm::recordInt(const char16_t *Field) const
{
    // A closed table, an absent field and a null value all give 0, so callers cannot tell them
    // from a stored 0. That suits questionset, where openResult treats 0 as no test of its own.
    TField *f = Table->Active() ? Table->FindField(Field) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

void TxpqdmHomeWorkFactEditForm::NewData()
{
    BeginUpdate();
    // The guard ends the update on every way out, also when a query throws.
    const auto done = qScopeGuard([this] { EndUpdate(); });
    TxpEditForm::NewData();
    // The keys are written only if the base class really put the table into insert state.
    if (Table->State() == dsInsert) {
        Table->FieldByName(u"sheid")->SetAsInteger(sheid);
        Table->FieldByName(u"week_id")->SetAsInteger(week_id);
        Table->FieldByName(u"gid")->SetAsInteger(gid);
    }
    cxDBSpinEdit1->setValue(0);
    LoadTestParams();
    LoadCommonFiles();
    LoadLearners();
    // Id 0 with an empty name stands for no common test; this clears what the previous record left
    // in the panel.
    SetCommonTest(0, QString());
}

void TxpqdmHomeWorkFactEditForm::LoadData()
{
    BeginUpdate();
    const auto done = qScopeGuard([this] { EndUpdate(); });
    TxpEditForm::LoadData();
    // Comes after the base LoadData, because recordInt reads the record that is current in the
    // table.
    cxDBSpinEdit1->setValue(recordInt(u"work_hours"));
    LoadTestParams();
    LoadCommonFiles();
    LoadLearners();
    int id = 0;
    QString name;
    homework::ReadCommonTest(dataModule(), HomeworkTable, int(xp::varToInt64(ID)), id, name);
    SetCommonTest(id, name);
}

void TxpqdmHomeWorkFactEditForm::LoadTestParams()
{
    m_core->LoadTestParams(sheid, week_id);
}

void TxpqdmHomeWorkFactEditForm::LoadCommonFiles()
{
    // Clearing first keeps a second load from listing the folders twice.
    xpCommonFiles->Clear();
    xpCommonFiles->AddFolder(journal_folders::Homework(sheid, week_id), false, clSilver, 6);
    xpCommonFiles->AddFolder(journal_folders::HomeworkFact(sheid, week_id), true, clWindow, 7);
    xpCommonFiles->LoadData();
}

// The Learners list decides which rows appear and in what order. For each learner the dataset is
// searched from the start for the matching student_mid, so 25 learners and 10 stored rows cost at
// most 250 steps. A learner without a stored row keeps only mid and name, and a stored row of
// somebody not in the list is not shown.
void TxpqdmHomeWorkFactEditForm::LoadLearners()
{
    gdPersonalHW->BeginUpdate();
    const auto done = qScopeGuard([this] { gdPersonalHW->EndUpdate(); });
    gdPersonalHW->Clear();
    std::unique_ptr<TqdmQuery> q;
    // A new record has no learner rows to read yet, so q stays null and the loop below fills in
    // the names alone.
    if (!IsNewRecord())
        q = dataModule().CreateDataSetFromSQL(
            homework::LearnerRowsSQL(HomeworkTable, LearnerTable, LearnerRowType, sheid, week_id, gid));
    for (int i = 0; i < Learners->Count(); ++i) {
        const int mid = int(xp::objectToInt(Learners->Objects(i)));
        TcxTreeListNode *n = gdPersonalHW->Add();
        n->setValue(Mid->ItemIndex(), mid);
        n->setValue(Student->ItemIndex(), Learners->Strings(i));
        if (!q)
            continue;
        for (q->First(); !q->Eof(); q->Next()) {
            if (q->FieldByName(u"student_mid")->AsInteger() != mid)
                continue;
            TField *test = q->FieldByName(u"test_id");
            n->setValue(Text->ItemIndex(), q->FieldByName(u"text")->AsString());
            n->setValue(gcPersonalHWTest->ItemIndex(), q->FieldByName(u"test_name")->AsString());
            // Null is kept apart from 0 on purpose: SaveLearnerRows can delete a row whose test is
            // 0, but writes one whose test is null.
            n->setValue(gcPersonalHWTestID->ItemIndex(), test->IsNull() ? xp::varNull() : QVariant(test->AsInteger()));
            // One cell for the files of two folders, the learner's homework folder and its fact
            // folder. The selection handler shows the same pair when this cell is focused. The
            // text is for display; SaveLearnerRows does not store it.
            n->setValue(Files->ItemIndex(), homework::FolderCommaText(dataModule(), {journal_folders::HomeworkStudent(mid, sheid, week_id),
                                                                                 journal_folders::HomeworkStudentFact(mid, sheid, week_id)}));
            n->setValue(CommonRes->ItemIndex(),
                        homework::FolderCommaText(dataModule(), {journal_folders::HomeworkResult(sheid, week_id, mid)}));
            n->setValue(IndRes->ItemIndex(),
                        homework::FolderCommaText(dataModule(), {journal_folders::HomeworkStudentResult(mid, sheid, week_id)}));
            // The first stored row for a learner wins.
            break;
        }
    }
}

int TxpqdmHomeWorkFactEditForm::CommonTestId() const
{
    return m_core->CommonTestId();
}

void TxpqdmHomeWorkFactEditForm::SetCommonTest(int Id, const QString &Name)
{
    m_core->SetCommonTest(Id, Name);
}

// The selection handler calls this before it has tested its node, so Node may be null here.
int TxpqdmHomeWorkFactEditForm::rowMid(TcxTreeListNode *Node) const
{
    return m_core->RowMid(Node);
}

QList<int> TxpqdmHomeWorkFactEditForm::gridMids() const
{
    return m_core->GridMids();
}

void TxpqdmHomeWorkFactEditForm::enableSave()
{
    m_core->EnableSave();
}

// Runs for the common text and also for the hours edit, which calls it after its own check for
// loading.
void TxpqdmHomeWorkFactEditForm::TextEditChange()
{
    enableSave();
}

void TxpqdmHomeWorkFactEditForm::PersonalTextChange()
{
    enableSave();
}

// The base class decides first and Editable can only narrow the result: with ReadOnly already true
// it changes nothing, and with Editable false the form is locked whatever the base allowed.
void TxpqdmHomeWorkFactEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    ReadOnly = ReadOnly || !Editable;
    PersFiles->SetReadOnly(ReadOnly);
    xpCommonFiles->SetReadOnly(ReadOnly);
    gdPersonalHW->setOptionsData(ReadOnly ? TcxTreeDataOptions{} : TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // A learner's own task is typed in the row; files, test and results come from their frame and pickers.
    Text->setOptions(ReadOnly ? TcxTreeDataOptions{} : TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TextEdit->SetReadOnly(ReadOnly);
    edtTest->setEnabled(!ReadOnly);
    btnDelTest->setEnabled(!ReadOnly);
    cxDBSpinEdit1->setReadOnly(ReadOnly);
    // Access only ever switches the button off here. Switching it on is left to FormShow and
    // enableSave, so granting access alone does not look like a change.
    if (ReadOnly)
        SaveButton->setEnabled(false);
    PersFiles->SetEditable(true);
}

// --- tests ---------------------------------------------------------------------------

void TxpqdmHomeWorkFactEditForm::edtTestButtonClick()
{
    // A false result leaves the current test as it was. Otherwise chosen holds the new id, and the
    // name is looked up from it.
    int chosen = 0;
    if (!m_core->PickTest(sheid, week_id, 0, chosen))
        return;
    SetCommonTest(chosen, homework::QuestionSetName(dataModule(), chosen));
    enableSave();
}

// Sets the test of the focused learner only. The id goes into the hidden column, which is what
// gets saved, and the name into the visible one, so the two have to be changed together.
void TxpqdmHomeWorkFactEditForm::PersonalTestSelect()
{
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    if (!n)
        return;
    int chosen = 0;
    if (!m_core->PickTest(sheid, week_id, CommonTestId(), chosen))
        return;
    n->setValue(gcPersonalHWTestID->ItemIndex(), chosen);
    n->setValue(gcPersonalHWTest->ItemIndex(), homework::QuestionSetName(dataModule(), chosen));
    n->UpdateCell(gcPersonalHWTest);
    MarkModified();
    enableSave();
}

void TxpqdmHomeWorkFactEditForm::btnDelTestClick()
{
    m_core->RemoveCommonTest();
}

void TxpqdmHomeWorkFactEditForm::gdPersonalHWEditValueChanged(TcxTreeListColumn *Column)
{
    m_core->TestCellEdited(Column);
}

void TxpqdmHomeWorkFactEditForm::openResult(bool Personal)
{
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    if (!n)
        return;
    // The learner's own test comes first, then the record's common one. With a learner test of 57
    // and a questionset of 12, the personal button opens 57 and the common button 12; if the
    // learner's test is null or 0, both open 12.
    int set = Personal ? VarToIntDef(n->getValue(gcPersonalHWTestID->ItemIndex()), 0) : 0;
    if (set == 0)
        set = recordInt(u"questionset");
    homework::ShowTestResultForm(this, rowMid(n), set, recordInt(u"sheid"), recordInt(u"week_id"),
                                 int(xp::varToInt64(ID)));
}

void TxpqdmHomeWorkFactEditForm::CommonTestResult()
{
    openResult(false);
}

void TxpqdmHomeWorkFactEditForm::PersonalTestResult()
{
    openResult(true);
}

// --- learners' files -----------------------------------------------------------------

void TxpqdmHomeWorkFactEditForm::gdPersonalHWSelectionChanged()
{
    // Emptied before the cases are told apart, so that files of the previous cell never stay
    // beside another learner or column.
    PersFiles->Clear();
    FocusedFolder.clear();
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    TcxTreeListColumn *c = gdPersonalHW->GetFocusedColumn();
    const int mid = rowMid(n);
    if (n && c == Files) {
        // The files cell shows two folders, but FocusedFolder names only the second, the fact
        // folder. The result columns below add a single folder.
        PersFiles->AddFolder(journal_folders::HomeworkStudent(mid, sheid, week_id), false, clSilver, 6);
        FocusedFolder = journal_folders::HomeworkStudentFact(mid, sheid, week_id);
        PersFiles->AddFolder(FocusedFolder, true, clWindow, 7);
        PersFiles->LoadData();
        PersFiles->SetReadOnly(ReadOnly);
        PersFiles->SetEditable(!ReadOnly);
        for (QPushButton *b : {PersFiles->btnAddFile, PersFiles->btnDeleteFile, PersFiles->btnGetFile, PersFiles->btnViewFile})
            b->setEnabled(!ReadOnly);
    } else if (n && (c == CommonRes || c == IndRes)) {
        // The two functions take mid in different places, last in HomeworkResult and first in
        // HomeworkStudentResult. Mixing them up would point to the folder of another key.
        FocusedFolder = c == CommonRes ? journal_folders::HomeworkResult(sheid, week_id, mid)
                                       : journal_folders::HomeworkStudentResult(mid, sheid, week_id);
        PersFiles->AddFolder(FocusedFolder, true, clWindow, 7);
        PersFiles->LoadData();
        // Results can be fetched and viewed but not changed from here, whatever ReadOnly says.
        PersFiles->SetReadOnly(true);
        PersFiles->btnAddFile->setEnabled(false);
        PersFiles->btnDeleteFile->setEnabled(false);
        PersFiles->btnGetFile->setEnabled(true);
        PersFiles->btnViewFile->setEnabled(true);
    } else {
        // For other columns, or with no row focused, the list is empty and there is no folder to
        // add to or delete from.
        PersFiles->btnAddFile->setEnabled(false);
        PersFiles->btnDeleteFile->setEnabled(false);
    }
}

// Called when the file frame reports a change. The focused cell is the one whose folders the frame
// shows, so its text is rebuilt from the full list and stays in step with what LoadLearners would
// read.
void TxpqdmHomeWorkFactEditForm::PersonalFileSelect()
{
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    TcxTreeListColumn *c = gdPersonalHW->GetFocusedColumn();
    if (n && c) {
        TStringList names;
        for (int i = 0; i < PersFiles->lbFiles->count(); ++i)
            names.Add(PersFiles->lbFiles->item(i)->text());
        // CommaText quotes names with spaces or commas: plan.doc and my work.doc become
        // plan.doc,"my work.doc".
        n->setValue(c->ItemIndex(), names.CommaText());
        n->UpdateCell(c);
    }
    MarkModified();
    enableSave();
}

// --- saving --------------------------------------------------------------------------

void TxpqdmHomeWorkFactEditForm::SaveLearnerRows(QStringList &Statements) const
{
    // Adds exactly one statement per grid row. The hwid is taken from ID, so a new record has to
    // be posted before this is called, as SaveData does.
    const int hwid = int(xp::varToInt64(ID));
    for (TcxTreeListNode *n = gdPersonalHW->GetFirstNode(); n; n = n->GetNextSibling()) {
        const int mid = rowMid(n);
        const QVariant text = n->getValue(Text->ItemIndex());
        const QVariant test = n->getValue(gcPersonalHWTestID->ItemIndex());
        // Both flags need a value that is really there. Text "" with test 0 removes the learner's
        // row; text "" with a null test, or a cell never filled, goes to the upsert instead.
        const bool textEmpty = text.isValid() && !xp::varIsNull(text) && text.toString().isEmpty();
        const bool testZero = test.isValid() && !xp::varIsNull(test) && test.toInt() == 0;
        if (textEmpty && testZero) {
            Statements << homework::LearnerDeleteSQL(LearnerTable, hwid, LearnerRowType, mid);
            continue;
        }
        // Unset and null text are both passed on as an empty QString. The test value goes through
        // VariantAsSQLOrNull, which keeps a null test apart from 0.
        const QString textLiteral = VariantAsSQL(text.isValid() && !xp::varIsNull(text) ? text.toString() : QString());
        Statements << homework::LearnerUpsertSQL(LearnerTable, hwid, LearnerRowType, mid, textLiteral,
                                                 VariantAsSQLOrNull(test));
    }
}

void TxpqdmHomeWorkFactEditForm::SaveData()
{
    if (ReadOnly)
        return;
    // Taken before the post, because afterwards the record may no longer count as new and a failed
    // save has to be put back into its former state.
    const bool wasNew = IsNewRecord();
    // Fields can be assigned only while the table is in edit or insert state.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // Brings pending input of the data-bound controls into the fields. It has to come before the
    // null check on text below, which would otherwise judge the old value.
    Table->UpdateRecord();
    Table->FieldByName(u"gid")->SetAsInteger(gid);
    Table->FieldByName(u"sheid")->SetAsInteger(sheid);
    Table->FieldByName(u"week_id")->SetAsInteger(week_id);
    Table->FieldByName(u"teacher_mid")->SetAsInteger(homework::TEditorCore::UserMid());
    Table->FieldByName(u"questionset")->SetAsInteger(CommonTestId());
    Table->FieldByName(u"work_hours")->SetAsInteger(cxDBSpinEdit1->value());
    // Only a null is replaced by a single space; an empty string that is not null stays as it is.
    if (Table->FieldByName(u"text")->IsNull())
        Table->FieldByName(u"text")->SetAsString(QStringLiteral(" "));
    // Copied when all fields are set and before anything is sent, so that a failed save can give
    // back the complete input.
    const QVariantList values = xp::record_form::FieldValues(*Table);
    // The row is posted in any case.
    Modified = true;
    Accepted = true;
    try {
        // Covers the homework record and the learner rows, so either both are stored or neither.
        // It is destroyed on leaving the try block without Commit, which happens before the catch
        // body runs; the restore therefore works on a database already rolled back.
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        QStringList learners;
        SaveLearnerRows(learners);
        // The statements are joined without a separator, so each one from the SQL helpers must
        // bring its own terminator. An empty grid gives no statements and no call.
        if (!learners.isEmpty())
            dataModule().ExecuteSQL(learners.join(QString()));
        transaction.Commit();
    } catch (...) {
        // Rolled back: the record waits for the next save as it was.
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, xp::varToInt64(ID), values);
        // Passed on so that the caller learns of the failure; in CancelEdit it also keeps the rest
        // of the method from running.
        throw;
    }
}

void TxpqdmHomeWorkFactEditForm::CancelEdit()
{
    // The enabled Save button stands for unsaved changes, so code that changes data has to go
    // through enableSave or this question will not appear.
    if (SaveButton->isEnabled() && !ReadOnly) {
        const int answer = homework::WarningYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        // Cancel returns to editing with nothing changed. Yes saves and leaves without the base
        // CancelEdit, which would treat the edit as given up. Any other answer falls through to
        // it.
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            SaveData();
            return;
        }
    }
    TxpEditForm::CancelEdit();
}
