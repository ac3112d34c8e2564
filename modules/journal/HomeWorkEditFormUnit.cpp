/*
 * Edits the homework of one lesson occurrence: a common task with text, hours, test and files, and
 * a grid of learners with their own tasks, files and test results. The constructor builds the
 * widgets, then SetLesson picks the tables, and LoadHomework fills both pages using the learners
 * in Learners. Edits only enable the save button, whose state doubles as the mark of unsaved
 * changes. SaveData writes the texts, hours and tests in one transaction, while files are handled
 * by the two file frames outside it. The shared test and grid logic sits in m_core, which works on
 * the widgets handed to it here.
 */
#include "HomeWorkEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "HomeworkEditorCore.h"
#include "HomeworkShared.h"
#include "JournalFolders.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "StringList.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// An invalid or null value becomes an empty string, so an untouched cell and an emptied one look
// the same to the checks below.
QString hwText(const QVariant &v)
{
    return v.isValid() && !xp::varIsNull(v) ? v.toString() : QString();
}

TAdvGlowButton *hwButton(const QString &Name, const QString &Text, QWidget *Parent)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(Name);
    b->setCaption(Text);
    return b;
}

} // namespace

// m_core has to exist before buildUi, which takes the test panel and the grid columns from it.
// FinishCreate comes last, because FormCreate uses the page control, both file frames and the save
// button.
THomeWorkEditForm::THomeWorkEditForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_core(std::make_unique<homework::TEditorCore>(*this))
{
    buildUi();
    FinishCreate();
}

THomeWorkEditForm::~THomeWorkEditForm() = default;

// Builds the whole form in code. The order matters in places: the core gets the grid before it is
// asked for columns, and gdPersonalHWLoaded runs at the end because it looks up the finished
// columns by name.
void THomeWorkEditForm::buildUi()
{
    setObjectName(QStringLiteral("HomeWorkEditForm"));
    setWindowTitle(QStringLiteral("Задания на самостоятельную работу"));
    resize(1024, 572);
    setMinimumWidth(1000);
    auto *root = new QVBoxLayout(ClientArea());

    pnlInfo = homework::TEditorCore::BuildInfoPanel(ClientArea(), PredmetLabel, ClassNameLabel, LessonDateLabel);
    root->addWidget(pnlInfo);

    PageControl = new QTabWidget(ClientArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageCommon = new QWidget(PageControl);
    PageCommon->setObjectName(QStringLiteral("PageCommon"));
    PagePersonal = new QWidget(PageControl);
    PagePersonal->setObjectName(QStringLiteral("PagePersonal"));
    PageControl->addTab(PageCommon, QStringLiteral("Общее"));
    PageControl->addTab(PagePersonal, QStringLiteral("Индивидуальное"));
    root->addWidget(PageControl, 1);

    // The common page: description, test and hours on the left, files on the right.
    auto *commonLayout = new QHBoxLayout(PageCommon);
    commonLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, PageCommon);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    commonLayout->addWidget(Splitter1);
    TextPanel = new QFrame(Splitter1);
    TextPanel->setObjectName(QStringLiteral("TextPanel"));
    TextPanel->setMinimumWidth(MinTextWidth);
    auto *textLayout = new QVBoxLayout(TextPanel);
    TextEdit = new QPlainTextEdit(TextPanel);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    textLayout->addWidget(TextEdit, 1);
    CommonTestPanel = m_core->BuildTestPanel(TextPanel);
    // The core creates these two when it builds the panel, so they can be picked up only after
    // BuildTestPanel.
    edtTest = m_core->TestEdit;
    btnDelTest = m_core->DelTestButton;
    textLayout->addWidget(CommonTestPanel);
    Panel4 = new QFrame(TextPanel);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *hoursLayout = new QHBoxLayout(Panel4);
    hoursLayout->addWidget(
        homework::TEditorCore::Label(QStringLiteral("Label4"), QStringLiteral("Время на выполнение самостоятельной работы, ч."), Panel4));
    HoursReq = new QDoubleSpinBox(Panel4);
    HoursReq->setObjectName(QStringLiteral("HoursReq"));
    // Qt's default maximum for this spin box is 99.99, and larger values set from code would be
    // cut to it.
    HoursReq->setMaximum(9999);
    HoursReq->setDecimals(2);
    hoursLayout->addWidget(HoursReq);
    hoursLayout->addStretch(1);
    textLayout->addWidget(Panel4);
    Files = new TxpFilesFrame(Splitter1);
    Files->setObjectName(QStringLiteral("Files"));
    Files->setMinimumWidth(MinFilesWidth);
    // The order fixes the pane indexes: the text is 0 and the files are 1. The splitter handler
    // and FormResize read the files' width as sizes.at(1).
    Splitter1->addWidget(TextPanel);
    Splitter1->addWidget(Files);

    // The personal page: the learners over their files.
    auto *personalLayout = new QVBoxLayout(PagePersonal);
    personalLayout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, PagePersonal);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    personalLayout->addWidget(Splitter2);
    gdPersonalHW = new TxpTreeList(Splitter2);
    gdPersonalHW->setObjectName(QStringLiteral("gdPersonalHW"));
    // AddBands and AddColumn receive no grid argument, so the core must know the grid first.
    m_core->Grid = gdPersonalHW;
    m_core->AddBands({QString(), QStringLiteral("Задание"), QStringLiteral("Файлы обучающегося"),
                      QStringLiteral("Результаты тестирования")});
    // The band argument is an index into the list just passed to AddBands: 0 is the band without a
    // caption, 1 the task, 2 the learner's files, 3 the test results.
    auto add = [this](const char *name, const QString &caption, int band, const char *type, TColumnEditorClass editor,
                      int width) { return m_core->AddColumn(name, caption, band, type, editor, width); };
    const auto btn = TColumnEditorClass::ceButtonEdit;
    add("gcPersonalHWMid", QString(), 0, "Integer", TColumnEditorClass::ceDefault, 40)->setVisible(false);
    add("gcPersonalHWStudent", QStringLiteral("ФИО"), 0, "String", TColumnEditorClass::ceDefault, 200);
    // This hidden column holds the key of the learner's own test and is what gets saved;
    // gcPersonalHWTest shows only its name.
    add("gcPersonalHWTestID", QString(), 0, "Integer", TColumnEditorClass::ceDefault, 40)->setVisible(false);
    add("gcPersonalHWText", QStringLiteral("Текст"), 1, "String", TColumnEditorClass::ceTextEdit, 200);
    add("gcPersonalHWTest", QStringLiteral("тест"), 1, "String", btn, 120)->setVisible(false);
    add("gcPersonalHWFiles", QStringLiteral("Файлы"), 1, "String", btn, 120);
    add("gcPersonalHWGroupFiles", QStringLiteral("Гр. СР"), 2, "String", btn, 100);
    add("gcPersonalHWIndFiles", QStringLiteral("Инд. СР"), 2, "String", btn, 100);
    add("gcPersonalHWCommonTest", QStringLiteral("Гр. тест"), 3, "String", btn, 100);
    add("gcPersonalHWIndTest", QStringLiteral("Инд. тест"), 3, "String", btn, 100);
    gdPersonalHW->OptionsView()->setBands(true);
    gdPersonalHW->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    gdPersonalHW->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    persFiles = new TxpFilesFrame(Splitter2);
    persFiles->setObjectName(QStringLiteral("persFiles"));
    Splitter2->addWidget(gdPersonalHW);
    Splitter2->addWidget(persFiles);

    Panel1 = new QFrame(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    ClearButton = hwButton(QStringLiteral("ClearButton"), QStringLiteral("Очистить СР"), Panel1);
    buttons->addWidget(ClearButton);
    buttons->addStretch(1);
    SaveButton = hwButton(QStringLiteral("SaveButton"), QStringLiteral("Сохранить"), Panel1);
    buttons->addWidget(SaveButton);
    CancelButton = hwButton(QStringLiteral("CancelButton"), QStringLiteral("Отмена"), Panel1);
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(CancelButton);
    root->addWidget(Panel1);
    // enableSave works through the core, so the core needs the button before an edit can arrive.
    m_core->SaveButton = SaveButton;

    // The signal also fires when code sets the text, so loading enables the save button and
    // LoadHomework has to switch it off again.
    connect(TextEdit, &QPlainTextEdit::textChanged, this,
            [this] { Guard(QStringLiteral("TextEditChange"), [this] { TextEditChange(); }); });
    // The hours count as a change too, so that an edit of them alone is saved.
    connect(HoursReq, &QDoubleSpinBox::valueChanged, this,
            [this] { Guard(QStringLiteral("TextEditChange"), [this] { TextEditChange(); }); });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(ClearButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ClearButtonClick"), [this] { ClearButtonClick(); }); });
    connect(btnDelTest, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDelTestClick"), [this] { btnDelTestClick(); }); });
    edtTest->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtTestButtonClick"), [this] { edtTestButtonClick(); }); });
    // The signal comes from dragging the handle, not from setSizes, so the correction made in
    // FormResize does not call this handler again.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = Splitter1->sizes();
        if (sizes.size() == 2 && !Splitter1CanResize(sizes.at(1)))
            FormResize();
    });
    gdPersonalHW->ApplyBands(0);
    gdPersonalHWLoaded();
}

// Creates the empty learner list, which has to be filled before LoadHomework, since the grid gets
// its rows from it. Without a data module the file frames get a null connection.
void THomeWorkEditForm::FormCreate()
{
    TxpForm::FormCreate();
    Learners = std::make_unique<TStringList>();
    PageControl->setCurrentWidget(PageCommon);
    TqdmConnection *connection = xpDataModule() ? xpDataModule()->qdmConnection() : nullptr;
    Files->SetConnection(connection);
    Files->SetOptions(12);
    persFiles->SetConnection(connection);
    persFiles->SetOptions(12);
    Files->OnChange = [this](QObject *) { Guard(QStringLiteral("TextEditChange"), [this] { TextEditChange(); }); };
    persFiles->OnChange = [this](QObject *) {
        Guard(QStringLiteral("PersonalFilesChanged"), [this] { PersonalFilesChanged(); });
    };
    // This is only the starting state; LoadHomework disables the button once the data is in.
    SaveButton->setEnabled(!ReadOnly);
}

// Binds the column members that all later cell access uses. The names must match the add calls in
// buildUi exactly, so a renamed column has to be changed in both places.
void THomeWorkEditForm::gdPersonalHWLoaded()
{
    gcPersonalHWMid = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWMid"));
    gcPersonalHWStudent = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWStudent"));
    gcPersonalHWTestID = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWTestID"));
    gcPersonalHWText = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWText"));
    gcPersonalHWTest = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWTest"));
    gcPersonalHWFiles = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWFiles"));
    gcPersonalHWGroupFiles = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWGroupFiles"));
    gcPersonalHWIndFiles = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWIndFiles"));
    gcPersonalHWCommonTest = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWCommonTest"));
    gcPersonalHWIndTest = gdPersonalHW->ColumnByName(QStringLiteral("gcPersonalHWIndTest"));
    gcPersonalHWText->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("PersonalTextChange"), [this] { PersonalTextChange(); }); });
    // All six button columns share one handler, which finds out from the focused column what to
    // do.
    for (TcxTreeListColumn *c : {gcPersonalHWFiles, gcPersonalHWGroupFiles, gcPersonalHWIndFiles, gcPersonalHWTest,
                                 gcPersonalHWCommonTest, gcPersonalHWIndTest})
        c->Properties()->setOnButtonClick([this](QObject *) {
            Guard(QStringLiteral("PersonalCellButtonClick"), [this] { PersonalCellButtonClick(); });
        });
    // The core reads the learner and test keys through these columns, so they are handed over
    // before its grid events are connected.
    m_core->MidColumn = gcPersonalHWMid;
    m_core->TestIdColumn = gcPersonalHWTestID;
    m_core->TestColumn = gcPersonalHWTest;
    m_core->ConnectGrid([this](TcxTreeListColumn *c) { gdPersonalHWEditValueChanged(c); },
                        [this] { gdPersonalHWSelectionChanged(); });
}

// --- opening -------------------------------------------------------------------------

void THomeWorkEditForm::SetLesson(int Sheid, int WeekId, int Gid)
{
    sheid = Sheid;
    week_id = WeekId;
    gid = Gid;
    // FactMode is read here once for the table and the row type: fact mode gives qdm_homework_fact
    // and 4, otherwise qdm_homework and 2. It must be set before this call and kept afterwards,
    // because learnerFolder and SaveData read it again and would otherwise mix the two modes.
    HomeworkTable = FactMode ? QStringLiteral("qdm_homework_fact") : QStringLiteral("qdm_homework");
    LearnerTable = QStringLiteral("qdm_homework_student");
    LearnerRowType = FactMode ? 4 : 2;
}

void THomeWorkEditForm::SetEditable(bool Editable)
{
    ReadOnly = !Editable;
    SetAccess();
}

// Applies ReadOnly to the inputs. Needs the columns bound by gdPersonalHWLoaded.
void THomeWorkEditForm::SetAccess()
{
    Files->SetReadOnly(ReadOnly);
    persFiles->SetReadOnly(ReadOnly);
    TextEdit->setReadOnly(ReadOnly);
    HoursReq->setReadOnly(ReadOnly);
    // Saving is only ever switched off here. Becoming editable does not enable the button, since
    // that would mark an unchanged form as changed.
    if (ReadOnly)
        SaveButton->setEnabled(false);
    gcPersonalHWText->setOptions(ReadOnly ? TcxTreeDataOptions{} : TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    gcPersonalHWText->Properties()->setReadOnly(ReadOnly);
}

// Finds the lesson of the thematic plan that this occurrence is linked to. LoadHomework takes only
// a positive key as a link.
int THomeWorkEditForm::planLesson() const
{
    return homework::IntFromSQL(dataModule(), xp::format(QStringLiteral("select d.id from qdm_schedule s join course_tema_detail d "
                                                                  "on d.id = s.course_tema_detail_id where s.sheid = %d"),
                                                   {sheid}));
}

void THomeWorkEditForm::takePlanHours()
{
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("select d.hw_hours from qdm_schedule s join course_tema_detail d "
                                                        "on d.id = s.course_tema_detail_id where s.sheid = %d"),
                                         {sheid}));
    // An occurrence without a plan lesson, or a plan lesson without hours, gives 0. Fractions are
    // kept, so 1.5 planned hours show as 1.5.
    HoursReq->setValue(v.isValid() && !xp::varIsNull(v) ? v.toDouble() : 0.0);
}

// Replaces the whole description with the plan's homework text; without a plan lesson or text it
// becomes empty.
void THomeWorkEditForm::takePlanText()
{
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("select d.homework from qdm_schedule s join course_tema_detail d "
                                                        "on d.id = s.course_tema_detail_id where s.sheid = %d"),
                                         {sheid}));
    TextEdit->setPlainText(hwText(v));
}

// Reads everything for the occurrence chosen by SetLesson. Stored data comes first, and the plan
// fills in only what is absent: hours, text and files are each decided separately.
void THomeWorkEditForm::LoadHomework()
{
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->setWindowTitle(QStringLiteral("Загрузка..."));
    progress->SetTitle(QStringLiteral("Идёт загрузка данных"));
    // Equals the number of step calls below, so adding or removing a stage means changing it too.
    progress->SetMax(6);
    progress->SetPosition(0);
    progress->show();
    auto step = [&progress](const QString &Text) {
        progress->SetTitle(Text);
        progress->StepBy(1);
    };

    step(QStringLiteral("Подготовка..."));
    // Should there be several rows for the occurrence, the one with the lowest key is edited. A
    // hwid of 0 means that nothing is stored yet; SaveData then inserts instead of updating, and
    // ShowTestResult refuses to open.
    hwid = homework::IntFromSQL(
        dataModule(), xp::format(QStringLiteral("select coalesce((select min(hwid) from %0:s where sheid=%1:d and week_id=%2:d),0)"),
                           {HomeworkTable, sheid, week_id}));

    step(QStringLiteral("Подготовка параметров..."));
    LoadTestParams();

    step(QStringLiteral("Загрузка задания..."));
    int testId = 0;
    QString testName;
    homework::ReadCommonTest(dataModule(), HomeworkTable, hwid, testId, testName);
    // Has to precede LoadLearners, which asks CommonTestId for the test whose status it shows in
    // each row.
    SetCommonTest(testId, testName);
    QVariant hours;
    dataModule().GetValueFromSQL(hours, xp::format(QStringLiteral("select coalesce((select work_hours from %0:s where hwid=%1:d),0)"),
                                             {HomeworkTable, hwid}));
    // Stored hours are whole numbers.
    const int storedHours = hours.isValid() && !xp::varIsNull(hours) ? int(std::trunc(hours.toDouble())) : 0;
    HoursReq->setValue(storedHours);
    // A stored 0 and a missing row both arrive as 0, so both take the plan's hours.
    if (HoursReq->value() == 0)
        takePlanHours();
    QVariant text;
    dataModule().GetValueFromSQL(text, xp::format(QStringLiteral("select text from %0:s where hwid=%1:d"), {HomeworkTable, hwid}));
    TextEdit->setPlainText(hwText(text));
    // An empty stored text is treated like a missing one and gives way to the plan's text.
    if (hwText(text).isEmpty())
        takePlanText();

    step(QStringLiteral("Загрузка файлов..."));
    Files->Clear();
    Files->AddFolder(journal_folders::Homework(sheid, week_id), true, clWindow, 7);
    Files->LoadData();
    Files->SetEditable(true);

    step(QStringLiteral("Загрузка заданий студентов..."));
    if (!LearnerTable.isEmpty())
        LoadLearners(progress.get());

    // The setters above have fired the change handlers. Without this line a freshly opened form
    // would ask about unsaved changes on cancel.
    SaveButton->setEnabled(false);

    step(QStringLiteral("Копирование файлов из тематического плана..."));
    const int plan = planLesson();
    // The condition looks at the file list and not at hwid, so a stored homework without files
    // gets the plan's files as well. An occurrence that already has a file is left as it is.
    if (plan > 0 && Files->lbFiles->count() == 0) {
        TqdmConnection *c = dataModule().qdmConnection();
        const QString source = journal_folders::LessonDetailStudents(plan);
        TStringList list;
        c->GetDirectoryListing(source, list);
        for (int i = 0; i < list.Count(); ++i)
            c->CopyServerFile(ConcatPaths({source, list.Strings(i)}),
                              ConcatPaths({journal_folders::Homework(sheid, week_id), list.Strings(i)}));
        // The frame read the folder before the copying, so it must read it again to show the new
        // files.
        if (list.Count() > 0)
            Files->LoadData();
        // The copy is the plan's own material: the form stays unchanged.
        SaveButton->setEnabled(false);
    }
    progress->close();
}

void THomeWorkEditForm::LoadTestParams()
{
    m_core->LoadTestParams(sheid, week_id);
}

QString THomeWorkEditForm::learnerFolder(int Mid) const
{
    // Only the folder with the learner's task files depends on the mode. The two folders with the
    // learner's results are the same in both.
    return FactMode ? journal_folders::HomeworkStudentFact(Mid, sheid, week_id)
                    : journal_folders::HomeworkStudent(Mid, sheid, week_id);
}

// Works in two passes. The first makes a row for each entry of Learners, with the file captions
// and the common test's status; the second writes the stored texts and tests into the rows with
// the same learner key. Progress may be null.
void THomeWorkEditForm::LoadLearners(TxpFindIndicatorForm *Progress)
{
    TqdmConnection &c = *dataModule().qdmConnection();
    gdPersonalHW->BeginUpdate();
    // Ends the update on every way out, including an exception from one of the many queries below.
    const auto done = qScopeGuard([this] { gdPersonalHW->EndUpdate(); });
    gdPersonalHW->Clear();
    const int common = CommonTestId();
    const int count = Learners->Count();
    for (int i = 0; i < count; ++i) {
        if (Progress)
            Progress->SetTitle(xp::format(QStringLiteral("Загрузка данных студента %d из %d..."), {i + 1, count}));
        // The list keeps the learner key as the object beside the name.
        const int mid = int(xp::objectToInt(Learners->Objects(i)));
        TcxTreeListNode *n = gdPersonalHW->Add();
        n->setValue(gcPersonalHWMid->ItemIndex(), mid);
        n->setValue(gcPersonalHWStudent->ItemIndex(), Learners->Strings(i));
        // The captions are more than display: IsEmpty takes a non-empty one as a sign that files
        // exist, and SaveLearnerRows does so for the two result columns.
        n->setValue(gcPersonalHWFiles->ItemIndex(), homework::FolderCaption(c, learnerFolder(mid)));
        n->setValue(gcPersonalHWGroupFiles->ItemIndex(),
                    homework::FolderCaption(c, journal_folders::HomeworkResult(sheid, week_id, mid)));
        n->setValue(gcPersonalHWIndFiles->ItemIndex(),
                    homework::FolderCaption(c, journal_folders::HomeworkStudentResult(mid, sheid, week_id)));
        n->setValue(gcPersonalHWCommonTest->ItemIndex(),
                    common != 0 ? homework::TestStatusText(dataModule(), common, mid) : QString());
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        homework::LearnerRowsSQL(HomeworkTable, LearnerTable, LearnerRowType, sheid, week_id, gid));
    // A stored row whose learner is not in Learners finds no node and is skipped. If a learner has
    // several stored rows, the last one read remains in the grid.
    for (; q && !q->Eof(); q->Next()) {
        const int mid = q->FieldByName(u"student_mid")->AsInteger();
        for (TcxTreeListNode *n = gdPersonalHW->GetFirstNode(); n; n = n->GetNextSibling()) {
            if (rowMid(n) != mid)
                continue;
            const int test = q->FieldByName(u"questionset")->AsInteger();
            n->setValue(gcPersonalHWText->ItemIndex(), q->FieldByName(u"text")->AsString());
            n->setValue(gcPersonalHWTestID->ItemIndex(), test);
            n->setValue(gcPersonalHWTest->ItemIndex(), q->FieldByName(u"test_name")->AsString());
            n->setValue(gcPersonalHWIndTest->ItemIndex(),
                        test != 0 ? homework::TestStatusText(dataModule(), test, mid) : QString());
        }
    }
}

// --- state ---------------------------------------------------------------------------

int THomeWorkEditForm::CommonTestId() const
{
    return m_core->CommonTestId();
}

void THomeWorkEditForm::SetCommonTest(int Id, const QString &Name)
{
    m_core->SetCommonTest(Id, Name);
}

int THomeWorkEditForm::rowMid(TcxTreeListNode *Node) const
{
    return m_core->RowMid(Node);
}

QString THomeWorkEditForm::cellText(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    return hwText(Node->getValue(Column->ItemIndex()));
}

QList<int> THomeWorkEditForm::gridMids() const
{
    return m_core->GridMids();
}

bool THomeWorkEditForm::individualAnswersExist() const
{
    // Asks the database once for each learner with an own test and stops at the first answer
    // found.
    for (TcxTreeListNode *n = gdPersonalHW->GetFirstNode(); n; n = n->GetNextSibling()) {
        const int test = VarToIntDef(n->getValue(gcPersonalHWTestID->ItemIndex()), 0);
        if (test != 0 && homework::AnswersExist(dataModule(), test, rowMid(n)))
            return true;
    }
    return false;
}

// True when there is no common text or file and no learner has a text, a file caption or an own
// test. The hours and the common test are not looked at. SaveData uses the result to choose
// between writing the homework and deleting it.
bool THomeWorkEditForm::IsEmpty() const
{
    if (!TextEdit->toPlainText().trimmed().isEmpty() || Files->lbFiles->count() > 0)
        return false;
    for (TcxTreeListNode *n = gdPersonalHW->GetFirstNode(); n; n = n->GetNextSibling()) {
        // gcPersonalHWCommonTest and gcPersonalHWIndTest are left out because they only show
        // results; the own test is checked below by its key.
        for (TcxTreeListColumn *c : {gcPersonalHWText, gcPersonalHWFiles, gcPersonalHWGroupFiles, gcPersonalHWIndFiles})
            if (!cellText(n, c).isEmpty())
                return false;
        if (VarToIntDef(n->getValue(gcPersonalHWTestID->ItemIndex()), 0) != 0)
            return false;
    }
    return true;
}

// The enabled button is the form's only change mark, and CancelButtonClick reads it to decide
// whether to ask.
void THomeWorkEditForm::enableSave()
{
    m_core->EnableSave();
}

void THomeWorkEditForm::TextEditChange()
{
    enableSave();
}

void THomeWorkEditForm::PersonalTextChange()
{
    enableSave();
}

// --- tests ---------------------------------------------------------------------------

void THomeWorkEditForm::edtTestButtonClick()
{
    int chosen = 0;
    if (!m_core->PickTest(sheid, week_id, 0, chosen))
        return;
    const QString name = homework::QuestionSetName(dataModule(), chosen);
    SetCommonTest(chosen, name);
    // DescriptionMissing refuses a common test without a description, so the test's name fills an
    // empty one. A text already typed is kept.
    if (TextEdit->toPlainText().trimmed().isEmpty())
        TextEdit->setPlainText(name);
    enableSave();
}

// Gives the focused learner an own test. Unlike the common test, it does not fill in the learner's
// text, so that must be entered before DescriptionMissing lets the save through.
void THomeWorkEditForm::PersonalTestSelect()
{
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    if (!n)
        return;
    int chosen = 0;
    if (!m_core->PickTest(sheid, week_id, CommonTestId(), chosen))
        return;
    // Key, name and status have to change together: the key is saved, the name is what
    // DescriptionMissing checks, and the status belongs to the chosen test.
    n->setValue(gcPersonalHWTestID->ItemIndex(), chosen);
    n->setValue(gcPersonalHWTest->ItemIndex(), homework::QuestionSetName(dataModule(), chosen));
    n->setValue(gcPersonalHWIndTest->ItemIndex(), homework::TestStatusText(dataModule(), chosen, rowMid(n)));
    n->UpdateCell(gcPersonalHWTest);
    n->UpdateCell(gcPersonalHWIndTest);
    enableSave();
}

void THomeWorkEditForm::btnDelTestClick()
{
    m_core->RemoveCommonTest();
}

void THomeWorkEditForm::gdPersonalHWEditValueChanged(TcxTreeListColumn *Column)
{
    m_core->TestCellEdited(Column);
}

void THomeWorkEditForm::ShowTestResult()
{
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    TcxTreeListColumn *c = gdPersonalHW->GetFocusedColumn();
    if (!n || !c)
        return;
    // Checked before the test itself, because a test picked in a new form is not stored until the
    // homework is.
    if (hwid == 0) {
        program_messages::Information(QStringLiteral("Тестовые задания не выданы: сначала сохраните задание."));
        return;
    }
    // Only the individual result column uses the learner's own test; from any other column the
    // common test is shown.
    const int test = c == gcPersonalHWIndTest ? VarToIntDef(n->getValue(gcPersonalHWTestID->ItemIndex()), 0) : CommonTestId();
    if (test == 0) {
        program_messages::Information(QStringLiteral("Тестовые задания не выданы."));
        return;
    }
    homework::ShowTestResultForm(this, rowMid(n), test, sheid, week_id, hwid);
}

// --- learners' files -----------------------------------------------------------------

QString THomeWorkEditForm::FocusedCellFolder() const
{
    // An empty result means that the focused cell stands for no folder, and the callers rely on
    // that to leave the file pane empty or skip the caption.
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    TcxTreeListColumn *c = gdPersonalHW->GetFocusedColumn();
    if (!n || !c)
        return QString();
    const int mid = rowMid(n);
    if (c == gcPersonalHWFiles)
        return learnerFolder(mid);
    if (c == gcPersonalHWGroupFiles)
        return journal_folders::HomeworkResult(sheid, week_id, mid);
    if (c == gcPersonalHWIndFiles)
        return journal_folders::HomeworkStudentResult(mid, sheid, week_id);
    return QString();
}

// Makes the lower file pane follow the focused cell. On a column without files the pane is emptied
// and locked, so nothing can be added without a target folder.
void THomeWorkEditForm::gdPersonalHWSelectionChanged()
{
    persFiles->Clear();
    const QString folder = FocusedCellFolder();
    if (!folder.isEmpty())
        persFiles->AddFolder(folder, true, clWindow, 7);
    persFiles->LoadData();
    persFiles->SetEditable(!folder.isEmpty());
}

void THomeWorkEditForm::PersonalCellButtonClick()
{
    // The handler gets no cell, so the action depends on the grid having focused the clicked one.
    TcxTreeListColumn *c = gdPersonalHW->GetFocusedColumn();
    if (c == gcPersonalHWFiles || c == gcPersonalHWGroupFiles || c == gcPersonalHWIndFiles)
        AddLearnerFile();
    else if (c == gcPersonalHWTest)
        PersonalTestSelect();
    else if (c == gcPersonalHWCommonTest || c == gcPersonalHWIndTest)
        ShowTestResult();
}

void THomeWorkEditForm::AddLearnerFile()
{
    // Points the file pane at the focused cell's folder first; otherwise the file could go to the
    // folder shown before.
    gdPersonalHWSelectionChanged();
    // The frame's own button decides whether adding is possible, so its state is respected here
    // and not worked out a second time.
    if (persFiles->btnAddFile->isEnabled() && persFiles->btnAddFile->isVisible())
        persFiles->btnAddFileClick();
}

// Recomputes the focused cell's caption after its folder changed. The saving code reads captions
// instead of folders, so an outdated one would make it misjudge whether the learner has files.
void THomeWorkEditForm::PersonalFilesChanged()
{
    enableSave();
    TcxTreeListNode *n = gdPersonalHW->GetFocusedNode();
    TcxTreeListColumn *c = gdPersonalHW->GetFocusedColumn();
    const QString folder = FocusedCellFolder();
    if (!n || !c || folder.isEmpty())
        return;
    n->setValue(c->ItemIndex(), homework::FolderCaption(*dataModule().qdmConnection(), folder));
    n->UpdateCell(c);
}

// --- saving --------------------------------------------------------------------------

bool THomeWorkEditForm::DescriptionMissing() const
{
    const bool blank = TextEdit->toPlainText().trimmed().isEmpty();
    for (TcxTreeListNode *n = gdPersonalHW->GetFirstNode(); n; n = n->GetNextSibling()) {
        // A learner's own test needs that learner's own text; the common description does not
        // stand in for it. One such row stops the whole save.
        if (!cellText(n, gcPersonalHWTest).isEmpty() && cellText(n, gcPersonalHWText).isEmpty())
            return true;
        if (blank && CommonTestId() != 0)
            return true;
    }
    return false;
}

// Adds one statement for each row of the grid and runs none of them; the caller executes them in
// its transaction. Each contains hwid, so that must already be the key of the stored homework.
void THomeWorkEditForm::SaveLearnerRows(QStringList &Statements) const
{
    for (TcxTreeListNode *n = gdPersonalHW->GetFirstNode(); n; n = n->GetNextSibling()) {
        const int mid = rowMid(n);
        const QVariant text = n->getValue(gcPersonalHWText->ItemIndex());
        const QVariant test = n->getValue(gcPersonalHWTestID->ItemIndex());
        const bool noText = hwText(text).isEmpty();
        const bool noTest = VarToIntDef(test, 0) == 0;
        // A learner's row is kept while it has a text, a test or files in one of the two result
        // folders. Otherwise a delete is issued, which also removes what an earlier save stored.
        if (noText && noTest && cellText(n, gcPersonalHWGroupFiles).trimmed().isEmpty()
            && cellText(n, gcPersonalHWIndFiles).trimmed().isEmpty()) {
            Statements << homework::LearnerDeleteSQL(LearnerTable, hwid, LearnerRowType, mid);
            continue;
        }
        // A cell never filled is written as an empty text and test 0, not as null.
        Statements << homework::LearnerUpsertSQL(LearnerTable, hwid, LearnerRowType, mid,
                                                 VariantAsSQL(hwText(text)), VariantAsSQL(VarToIntDef(test, 0)));
    }
}

void THomeWorkEditForm::SaveButtonClick()
{
    if (!ReadOnly)
        SaveData();
}

// Chooses by hwid and IsEmpty: a stored homework is updated, or deleted if it has become empty,
// and a new one is inserted unless it is empty. The form closes with mrOk only after a commit, so
// a failed check or an exception leaves it open with the input intact.
void THomeWorkEditForm::SaveData()
{
    if (ReadOnly)
        return;
    if (DescriptionMissing()) {
        program_messages::Warning(QStringLiteral("Не заполнено поле описания задания."));
        return;
    }
    // Text and hours are inserted into the SQL through plain %s places, so they must be turned
    // into SQL literals here.
    const QString text = SqlStringLiteral(TextEdit->toPlainText());
    const QString hours = FloatToSqlStr(HoursReq->value());
    const int test = CommonTestId();
    const bool empty = IsEmpty();
    TxpDataModule &dm = dataModule();
    if (hwid > 0 && !empty) {
        // Only the plan table gets filescount; the statement for the fact table does not name that
        // column.
        QString sql = FactMode
                          ? xp::format(QStringLiteral("UPDATE %s SET text=%2:s, work_hours=%3:s, questionset=%4:d WHERE hwid=%1:d; "),
                                       {HomeworkTable, hwid, text, hours, test})
                          : xp::format(QStringLiteral("UPDATE %s SET text=%2:s, work_hours=%3:s, filescount=%4:d, questionset=%5:d WHERE hwid=%1:d; "),
                                       {HomeworkTable, hwid, text, hours, Files->lbFiles->count(), test});
        // Sets the group only where none is stored: a row with gid 0 or null takes the current
        // one, while a row with gid 7 keeps 7.
        sql += xp::format(QStringLiteral("UPDATE %0:s SET gid = %1:d WHERE hwid = %2:d and COALESCE(gid, 0) = 0;"),
                          {HomeworkTable, gid, hwid});
        QStringList learners;
        SaveLearnerRows(learners);
        // Homework and learner rows are committed together, so a failure in the second statement
        // does not leave the first one applied.
        TxpTransaction t(dm);
        dm.ExecuteSQL(sql);
        // The statements are joined without a separator, so each has to bring its own terminator.
        if (!learners.isEmpty())
            dm.ExecuteSQL(learners.join(QString()));
        t.Commit();
        SetModalResult(mrOk);
    } else if (hwid > 0) {
        // Only this mode's learner rows: the two homework tables number their rows apart.
        const QString sql =
            xp::format(QStringLiteral("DELETE FROM %0:s WHERE hwid=%1:d"), {HomeworkTable, hwid}) + QStringLiteral("; ")
            + xp::format(QStringLiteral("delete from %0:s where hwid=%1:d and type=%2:d; "), {LearnerTable, hwid, LearnerRowType});
        TxpTransaction t(dm);
        dm.ExecuteSQL(sql);
        t.Commit();
        SetModalResult(mrOk);
    } else if (!empty) {
        const QString sql =
            FactMode ? xp::format(QStringLiteral("INSERT INTO %0:s (sheid,week_id,gid,text,work_hours,teacher_mid,questionset) "
                                                 "VALUES (%1:d,%2:d,%3:d,%4:s, %5:s, %6:d, %7:d) RETURNING hwid"),
                                  {HomeworkTable, sheid, week_id, gid, text, hours, homework::TEditorCore::UserMid(), test})
                     : xp::format(QStringLiteral("INSERT INTO %0:s (sheid,week_id,gid,text,work_hours,teacher_mid, filescount,questionset) "
                                                 "VALUES (%1:d,%2:d,%3:d,%4:s, %5:s, %6:d, %7:d, %8:d) RETURNING hwid"),
                                  {HomeworkTable, sheid, week_id, gid, text, hours, homework::TEditorCore::UserMid(), Files->lbFiles->count(), test});
        try {
            TxpTransaction t(dm);
            QVariant id;
            dm.GetValueFromSQL(id, sql);
            // Must be set before SaveLearnerRows, which puts hwid into the learner statements.
            hwid = VarToIntDef(id, 0);
            QStringList learners;
            SaveLearnerRows(learners);
            if (!learners.isEmpty())
                dm.ExecuteSQL(learners.join(QString()));
            t.Commit();
        } catch (...) {
            // Rolled back: the next save inserts again.
            hwid = 0;
            // Passed on so that the error reaches the caller and the form is not closed as if it
            // had been saved.
            throw;
        }
        SetModalResult(mrOk);
    }
}

void THomeWorkEditForm::CancelButtonClick()
{
    if (SaveButton->isEnabled()) {
        const int answer = homework::WarningYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            // SaveData sets the modal result itself. If it stops at a missing description, the
            // form stays open and nothing is lost.
            SaveData();
            return;
        }
    }
    SetModalResult(mrCancel);
}

// Deletes in rounds until the list is empty. A round that removes nothing, say 3 files before and
// 3 after, ends the loop, which would otherwise run forever on a file that cannot be deleted.
void THomeWorkEditForm::deleteAllFiles(TxpFilesFrame *Frame)
{
    while (Frame->lbFiles->count() > 0) {
        const int before = Frame->lbFiles->count();
        Frame->lbFiles->selectAll();
        Frame->DeleteSelected(false);
        if (Frame->lbFiles->count() >= before)
            break;
    }
}

// Removes the homework from the file store and the database at once, without waiting for a save.
// The files go first and are outside the transaction, so they do not come back if the SQL fails.
void THomeWorkEditForm::ClearAll()
{
    TextEdit->clear();
    HoursReq->setValue(0);
    SetCommonTest(0, QString());
    deleteAllFiles(Files);
    for (TcxTreeListNode *n = gdPersonalHW->GetFirstNode(); n; n = n->GetNextSibling()) {
        const int mid = rowMid(n);
        // The personal file pane is used as the tool for deletion: each of the learner's three
        // folders is loaded into it in turn and emptied.
        for (const QString &folder : {learnerFolder(mid), journal_folders::HomeworkStudentResult(mid, sheid, week_id),
                                      journal_folders::HomeworkResult(sheid, week_id, mid)}) {
            persFiles->Clear();
            persFiles->AddFolder(folder, true, clWindow, 7);
            persFiles->LoadData();
            // The last focused cell may have left the pane locked by gdPersonalHWSelectionChanged.
            persFiles->SetEditable(true);
            deleteAllFiles(persFiles);
        }
    }
    // Drops the last learner's folder from the pane, which no longer matches the focused cell.
    persFiles->Clear();
    // Only this mode's learner rows, as in saving.
    const QString sql =
        xp::format(QStringLiteral("DELETE FROM %0:s WHERE hwid = %1:d; "), {HomeworkTable, hwid}) + QStringLiteral("\r\n")
        + xp::format(QStringLiteral("DELETE FROM %0:s WHERE hwid = %1:d and type = %2:d; "), {LearnerTable, hwid, LearnerRowType});
    TxpTransaction t(dataModule());
    dataModule().ExecuteSQL(sql);
    t.Commit();
}

// Asks once in general and a second time if any learner has already answered a test. The
// individual answers are queried only when the common test has none, which saves a query for each
// learner.
void THomeWorkEditForm::ClearButtonClick()
{
    if (!program_messages::ConfirmYesNo(QStringLiteral("Будут удалены все данные и файлы о самостоятельной работе. Продолжить?")))
        return;
    const int common = CommonTestId();
    if (((common != 0 && homework::AnswersExistForGroup(dataModule(), common, gridMids())) || individualAnswersExist())
        && !program_messages::ConfirmYesNo(homework::AnswersQuestion()))
        return;
    ClearAll();
    // ClearAll has already committed, so the form closes without going through SaveData.
    SetModalResult(mrOk);
}

// --- layout --------------------------------------------------------------------------

bool THomeWorkEditForm::Splitter1CanResize(int NewWidth) const
{
    const int page = PageCommon->width();
    // NewWidth is the files' pane. If the page were 1000 wide, the handle 5 and the minimums 300
    // for text and 250 for files, 695 would pass, while 700 would leave the text 295 and be
    // refused.
    return page - Splitter1->handleWidth() - NewWidth >= MinTextWidth && NewWidth >= MinFilesWidth;
}

// Only ever narrows the files' pane, giving the freed width to the text. With the same assumed
// numbers the limit is 1000 - 5 - 300 = 695, so sizes of 200 and 795 become 300 and 695.
void THomeWorkEditForm::FormResize()
{
    // On a page too narrow for both minimums the files' minimum wins: at 500 the subtraction gives
    // 195, so the limit becomes 250.
    const int limit = std::max(MinFilesWidth, PageCommon->width() - Splitter1->handleWidth() - MinTextWidth);
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2 && sizes.at(1) > limit) {
        const int total = sizes.at(0) + sizes.at(1);
        Splitter1->setSizes({total - limit, limit});
    }
}

void THomeWorkEditForm::resizeEvent(QResizeEvent *e)
{
    TxpForm::resizeEvent(e);
    // The limit depends on the page width, and a window resize does not raise splitterMoved, so it
    // is applied again here.
    FormResize();
}
