/*
 * Edits one teacher's work plan for a school year. LoadData reads the yearly budget figures first,
 * then the tasks, the budget table, five section tables and the contents tree. Hours are typed in
 * the section tables; an edit there is summed and then copied to the matching rows of the budget
 * table and the contents tree. SaveData writes the parts in one transaction, sections before
 * contents, because the contents step updates rows that the sections step may have just inserted.
 * ApplyPlanRights runs at each show and decides which pages and status flags can be changed.
 */
#include "xpIndividualPlanEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "DateFormat.h"
#include "EditTableFields.h"
#include "Field.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "Clock.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// The base of the access object names. ApplyPlanRights appends a suffix such as ". Подразделение"
// to it, so the text is a lookup key as well as a caption and must stay the same as the name the
// rights are stored under.
const QString PlanRightsObject = QStringLiteral("Индивидуальные планы работы преподавателя");
constexpr qint32 PlanColorWhite = 0x00FFFFFF;
constexpr qint32 PlanColorActiveBorder = qint32(0x8000000Au);
constexpr qint32 PlanColorMenu = qint32(0x80000004u);
// The budget table's hidden columns and its first data row.
constexpr int BudgetKeyCol = 8;
// Holds a grid row index, not a database key: the row of the section that this line belongs to. It
// is valid just for the layout WriteBudgetTable last produced.
constexpr int BudgetParentCol = 9;
constexpr int BudgetCountCol = 10;
// Rows 0 to 2 are the three header lines, so data starts at 3.
constexpr int BudgetFirstRow = 3;

// Every control of a page but the lists, grids and page containers goes
// read-only; lists and grids keep their rows for reading.
void disableSectionControls(QWidget *Parent);

void disableSectionControl(QWidget *Control)
{
    // Tables are tested before the general branch, so they stay enabled and can still be scrolled
    // and read; they lose just their editing options. Both option sets are changed, the tree's own
    // and the grid's.
    if (auto *tree = qobject_cast<TcxCustomTreeList *>(Control)) {
        TcxTreeDataOptions data = tree->OptionsData();
        data.exclude(TcxTreeDataOption::tlEditing);
        tree->setOptionsData(data);
        TGridOptions options = tree->Options();
        options.exclude(TGridOption::goEditing);
        tree->setOptions(options);
    } else if (auto *grid = qobject_cast<xp::StringGrid *>(Control)) {
        TGridOptions options = grid->Options();
        options.exclude(TGridOption::goEditing);
        grid->setOptions(options);
    } else if (auto *pages = qobject_cast<QTabWidget *>(Control)) {
        for (int i = 0; i < pages->count(); ++i)
            disableSectionControls(pages->widget(i));
    } else if (auto *scroll = qobject_cast<QScrollArea *>(Control)) {
        if (scroll->widget())
            disableSectionControl(scroll->widget());
    } else {
        // The recursion goes on below a disabled widget, so that a table nested inside it also
        // loses its editing options.
        Control->setEnabled(false);
        disableSectionControls(Control);
    }
}

void disableSectionControls(QWidget *Parent)
{
    // Direct children only: a recursive search would also return the inner widgets of the tables,
    // such as their viewports, and the general branch would disable them.
    for (QWidget *child : Parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disableSectionControl(child);
}

TcxDBTextEdit *planTextEdit(QWidget *Parent, const char *Name, TDataSource *Source, const char *Field)
{
    auto *e = new TcxDBTextEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetDataSource(Source);
    e->SetDataField(QString::fromLatin1(Field));
    return e;
}

TcxDBCheckBox *planCheckBox(QWidget *Parent, const char *Name, const QString &Caption, TDataSource *Source,
                            const char *Field)
{
    auto *c = new TcxDBCheckBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setText(Caption);
    // The bound fields carry the texts 1 and 0, so both states have to be named here for the box
    // to read and write them.
    c->SetValueChecked(QStringLiteral("1"));
    c->SetValueUnchecked(QStringLiteral("0"));
    c->SetDataSource(Source);
    c->SetDataField(QString::fromLatin1(Field));
    return c;
}

TcxRxDBDateEdit *planDateEdit(QWidget *Parent, const char *Name, TDataSource *Source, const char *Field)
{
    auto *d = new TcxRxDBDateEdit(Parent);
    d->setObjectName(QString::fromLatin1(Name));
    d->SetDataSource(Source);
    d->SetDataField(QString::fromLatin1(Field));
    d->setMaximumWidth(130);
    return d;
}

} // namespace

int PlanRightLevel(const QString &Object)
{
    // Turns the access word into a number: 2 for full, 1 for reading, 0 for everything else,
    // including an empty answer. Case is ignored. The callers in this form compare with 2, so read
    // access counts there as no right to change.
    const QString level = AccessObjecLocal(QStringLiteral("Справочники"), Object);
    if (level.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0)
        return 2;
    if (level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

qint32 PlanUserMid()
{
    TxpUserInfo *user = xpApp().GetUserInfo();
    // Without user information the result is 0, which the status handlers also use to mean that
    // nobody approved or verified the plan.
    return user ? user->Mid : 0;
}

// --- the routines of the budget page and the print ---------------------------

void RemoveDuplicateBudgetRows(qint32 PlanID)
{
    // Keeps the row with the smallest id of each duplicate set: of ids 5, 7 and 9 the last two go,
    // since 5 has no smaller twin. Two statements are needed because in SQL NULL = NULL is not
    // true, so rows without a cid would slip through the first one.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DELETE FROM individual_plan_budget b WHERE b.ip_id = %0:d AND EXISTS (SELECT 1 FROM "
                       "individual_plan_budget o WHERE o.ip_id = b.ip_id AND o.meth_id = b.meth_id AND o.cid = b.cid "
                       "AND o.id < b.id); \r\n"
                       "DELETE FROM individual_plan_budget b WHERE b.ip_id = %0:d AND b.cid IS NULL AND EXISTS (SELECT 1 "
                       "FROM individual_plan_budget o WHERE o.ip_id = b.ip_id AND o.meth_id = b.meth_id AND o.cid IS "
                       "NULL AND o.id < b.id); "),
        {qint64(PlanID)}));
}

TIndividualPlanBudget LoadTeacherBudget(qint32 PlanID)
{
    TIndividualPlanBudget budget;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        // A teacher with posts at two cathedras has a row in each budget of
        // the year: the plan's cathedra and post come first.
        QStringLiteral("SELECT tb.* FROM individual_plans ip JOIN teacher_budget tb ON tb.mid = ip.mid JOIN "
                       "budget_cathedra bc ON bc.id = tb.budget AND bc.school_year = ip.school_year WHERE ip.id = %d "
                       "ORDER BY (bc.cathedra = (ip.depid & ~536870912)) DESC, (tb.pid = ip.positionid) DESC, tb.id"),
        {qint64(PlanID)}));
    // Only the first row counts; the ORDER BY puts the best match there, because true sorts before
    // false in descending order. The mask in the query clears one bit of depid before the
    // comparison. With no row the budget stays as it was constructed.
    if (!q->Eof()) {
        // The column names stand in the order of the indexes of Values. A new figure needs its
        // column at the same position here.
        static const char *const names[] = {"total", "study", "lecture", "methodical", "science", "tutor", "other"};
        for (size_t i = 0; i < budget.Values.size(); ++i)
            budget.Values[i] = qint32(xp::fieldNumber(*q, names[i]));
    }
    q->Close();
    return budget;
}

QString HoursWord(qint64 Hours)
{
    // Picks the Russian plural. The last two digits are checked first, because 11 to 19 take the
    // same form whatever their last digit: 112 gives 12, so "часов", while 101 gives 1, so "час",
    // and 22 gives "часа". The absolute value makes negative hours decline alike.
    const qint64 n = std::llabs(Hours);
    if (n % 100 >= 11 && n % 100 <= 19)
        return QStringLiteral("часов");
    switch (n % 10) {
    case 1:
        return QStringLiteral("час");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("часа");
    default:
        return QStringLiteral("часов");
    }
}

QString PlanInstitutionWord(int SchoolType)
{
    switch (SchoolType) {
    case 0:
    case 3:
        return QStringLiteral("ВУЗа");
    case 1:
        return QStringLiteral("организации ДПО");
    case 2:
    case 4:
        return QStringLiteral("филиала ВУЗа");
    default:
        return QString();
    }
}

QStringList BuildPlanBudgetLines(qint32 PlanID, const TIndividualPlanBudget &Budget)
{
    using B = TIndividualPlanBudget;
    // Returns the number with its matching word as two arguments, so that a sentence cannot pair a
    // number with the wrong plural form.
    auto hours = [](qint32 N) { return QVariantList{qint64(N), HoursWord(N)}; };
    QStringList lines;
    lines << xp::format(QStringLiteral("1. Годовой бюджет служебного (рабочего) времени - %0:d %1:s."),
                        hours(Budget[B::Total]));
    const qint32 work = Budget[B::Study] + Budget[B::Methodical] + Budget[B::Science] + Budget[B::Tutor];
    lines << xp::format(QStringLiteral("2. Годовой бюджет времени на учебную, методическую, научную "
                                       "(научно-исследовательскую) и воспитательную работы - %0:d %1:s."),
                        hours(work));
    const QString institution = PlanInstitutionWord(xpApp().SchoolType);
    std::unique_ptr<TqdmQuery> load = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT prikaz, datetostr(orderdate, 0) AS orderdate, total, lesson FROM year_load WHERE "
                       "school_year = (SELECT school_year FROM individual_plans WHERE id = %d)"),
        {qint64(PlanID)}));
    const QVariantList study = hours(Budget[B::Study]);
    const QVariantList lecture = hours(Budget[B::Lecture]);
    // Without an order for the plan's school year the line is still written, with blanks for date
    // and number. Both branches add exactly one line, so the list has four lines, one for each
    // label filled by ShowBudgetLines.
    if (!load->Eof())
        lines << xp::format(QStringLiteral("3. Учебная нагрузка, установленная приказом начальника %s от %s. № %s - %d "
                                           "%s, в том числе на проведение аудиторных занятий - %d %s."),
                            {institution, xp::fieldText(*load, "orderdate"), xp::fieldText(*load, "prikaz"), study[0],
                             study[1], lecture[0], lecture[1]});
    else
        lines << xp::format(QStringLiteral("3. Учебная нагрузка, установленная приказом начальника %s от _. № _ - %d %s "
                                           "в том числе на проведение аудиторных занятий - %d %s."),
                            {institution, study[0], study[1], lecture[0], lecture[1]});
    load->Close();
    lines << xp::format(
        QStringLiteral("4. Время на профессионально-должностную подготовку и другие виды деятельности - %0:d %1:s."),
        hours(Budget[B::Other]));
    return lines;
}

// --- the budget table's key filter ---------------------------------------------

QString TPlanBudgetGrid::PressKey(const QString &Key)
{
    // Works on a copy and returns what the key filter left of it: the same key if it was let
    // through, an empty string if it was refused.
    QString key = Key;
    UTF8KeyPress(key);
    return key;
}

void TPlanBudgetGrid::DrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState State)
{
    // Keeps the painter for the length of the base call. The custom draw callback gets no painter
    // of its own and fetches it through CellPainter; outside a paint the pointer is null and the
    // callback declines to draw.
    m_painter = &Painter;
    TAdvStringGrid::DrawCell(Painter, Col, Row, Rect, State);
    m_painter = nullptr;
}

void TPlanBudgetGrid::UTF8KeyPress(QString &Key)
{
    // The filter runs before the grid sees the key. Emptying Key is the way to refuse it, and the
    // base handler is then not called.
    if (OnKeyPress)
        OnKeyPress(Key);
    if (!Key.isEmpty())
        TAdvStringGrid::UTF8KeyPress(Key);
}

// --- the form ------------------------------------------------------------------

TxpIndividualPlanEditForm::TxpIndividualPlanEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{}), m_qryEmployee(std::make_unique<TqdmQuery>())
{
    // A plain pointer to the query for the rest of the form; the unique_ptr keeps the ownership.
    // It must be set before buildUi, which configures the query and binds dsEmployee to it.
    qryEmployee = m_qryEmployee.get();
    buildUi();
    FinishCreate();
    PageControl->setCurrentWidget(MainPage);
}

TxpIndividualPlanEditForm::~TxpIndividualPlanEditForm()
{
    // The query is a member and is destroyed before the base class deletes its child objects,
    // dsEmployee among them. Detaching it here keeps the data source from holding a pointer to a
    // dead query.
    if (dsEmployee)
        dsEmployee->SetDataSet(nullptr);
}

void TxpIndividualPlanEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpIndividualPlanEditForm"));
    setWindowTitle(QStringLiteral("Индивидуальный план работы"));
    UnitName = QStringLiteral("xpIndividualPlanEditFormUnit");
    resize(1100, 700);
    Table->SetTableName(QStringLiteral("individual_plans"));
    Table->KeyField = QStringLiteral("id");
    qryEmployee->Name = QStringLiteral("qryEmployee");
    qryEmployee->ReadOnly = true;
    dsEmployee = new TDataSource(this);
    dsEmployee->setObjectName(QStringLiteral("dsEmployee"));
    dsEmployee->SetDataSet(qryEmployee);

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    client->addWidget(PageControl);
    // The Tag property steers the buttons of the section pages. 0 means no buttons, 1 to 5 mean a
    // section whose Mode is Tag - 1, and 100 marks the contents page. The teaching page thus has
    // Tag 4 for Mode 3.
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption, int Tag) {
        Page = new QWidget(PageControl);
        Page->setObjectName(QString::fromLatin1(Name));
        Page->setProperty("Tag", Tag);
        PageControl->addTab(Page, Caption);
    };
    page(MainPage, "MainPage", QStringLiteral("Главная"), 0);
    page(TasksPage, "TasksPage", QStringLiteral("I. ЗАДАЧИ НА УЧЕБНЫЙ ГОД"), 0);
    page(BudgetPage, "BudgetPage", QStringLiteral("II. ГОДОВОЙ БЮДЖЕТ СЛУЖЕБНОГО (РАБОЧЕГО) ВРЕМЕНИ"), 0);
    page(TabSheet1, "TabSheet1", QStringLiteral("III Учебная работа"), 4);
    page(TabSheet2, "TabSheet2", QStringLiteral("IV Методическая работа"), 1);
    page(TabSheet3, "TabSheet3", QStringLiteral("V Научная (научно-исследовательская) работа"), 2);
    page(TabSheet4, "TabSheet4", QStringLiteral("VI Воспитательная работа"), 3);
    page(TabSheet5, "TabSheet5",
         QStringLiteral("VII Профессионально-должностная подготовка и другие виды деятельности"), 5);
    page(TabSheet6, "TabSheet6", QStringLiteral("VIII Содержание планируемых работ"), 100);
    // The captions are long: the tabs scroll rather than widen the form.
    PageControl->setUsesScrollButtons(true);
    PageControl->tabBar()->setExpanding(false);
    buildMainPage();
    buildTasksPage();
    buildBudgetPage();

    // The section pages' own buttons, outside the pages.
    GridPanel = new QFrame(BottomPanel);
    GridPanel->setObjectName(QStringLiteral("GridPanel"));
    // Hidden at first, because the form opens on the main page. PageControlChange shows it on
    // pages with a Tag above 0.
    GridPanel->setVisible(false);
    BottomPanel->layout()->addWidget(GridPanel);
    SaveContinueButton = new TAdvGlowButton(BottomPanel);
    SaveContinueButton->setObjectName(QStringLiteral("SaveContinueButton"));
    SaveContinueButton->setCaption(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(SaveContinueButton);
    SaveContinueButton->setAutoDefault(false);
    BottomPanel->layout()->addWidget(SaveContinueButton);
    // Comes after GridPanel has been created, since the section buttons are placed into that
    // panel.
    buildSectionPages();
    connect(SaveContinueButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveContinueButtonClick"), [this] { SaveContinueButtonClick(); }); });
}

void TxpIndividualPlanEditForm::buildMainPage()
{
    auto *grid = new QGridLayout(MainPage);
    HeaderLabel = new QLabel(QStringLiteral("Индивидуальный план работы на %s учебный год"), MainPage);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    QFont bold = HeaderLabel->font();
    bold.setBold(true);
    HeaderLabel->setFont(bold);
    // Saves the caption while it still contains its %s. LoadData replaces the label's text with
    // the finished heading, so later loads have to format from this copy.
    m_headerFormat = HeaderLabel->text();
    grid->addWidget(HeaderLabel, 0, 0, 1, 3);
    int row = 1;
    auto addRow = [&](const QString &Caption, QWidget *Editor, QWidget *Beside = nullptr) {
        auto *label = new QLabel(Caption, MainPage);
        label->setBuddy(Editor);
        grid->addWidget(label, row, 0);
        if (Beside) {
            grid->addWidget(Editor, row, 1);
            grid->addWidget(Beside, row, 2);
        } else {
            grid->addWidget(Editor, row, 1, 1, 2);
        }
        ++row;
    };
    // Editors on dsEmployee show the joined, read-only query about the teacher; editors on
    // DataSource work on the plan's own record and are the ones whose values get saved.
    cxDBTextEdit1 = planTextEdit(MainPage, "cxDBTextEdit1", dsEmployee, "fio");
    cxDBTextEdit1->setEnabled(false);
    addRow(QStringLiteral("Сотрудник"), cxDBTextEdit1);
    cxDBTextEdit2 = planTextEdit(MainPage, "cxDBTextEdit2", dsEmployee, "syname");
    cxDBTextEdit2->setEnabled(false);
    addRow(QStringLiteral("Учебный год"), cxDBTextEdit2);
    cxDBTextEdit3 = planTextEdit(MainPage, "cxDBTextEdit3", dsEmployee, "cathedra");
    cxDBTextEdit3->setEnabled(false);
    addRow(QStringLiteral("Кафедра (подразделение)"), cxDBTextEdit3);
    cxDBTextEdit6 = planTextEdit(MainPage, "cxDBTextEdit6", dsEmployee, "position_name");
    addRow(QStringLiteral("Должность"), cxDBTextEdit6);
    cxDBCheckBox1 = planCheckBox(MainPage, "cxDBCheckBox1", QString(), DataSource, "discussed");
    addRow(QStringLiteral("Обсужден на заседании"), cxDBCheckBox1);
    cxDBTextEdit4 = planTextEdit(MainPage, "cxDBTextEdit4", DataSource, "protocol_number");
    cxDBTextEdit4->SetMaxLength(12);
    cxDBTextEdit4->setMaximumWidth(130);
    addRow(QStringLiteral("Номер протокола"), cxDBTextEdit4);
    cxDBDateEdit1 = planDateEdit(MainPage, "cxDBDateEdit1", DataSource, "protocol_date");
    addRow(QStringLiteral("Дата"), cxDBDateEdit1);
    cxDBTextEdit5 = planTextEdit(MainPage, "cxDBTextEdit5", DataSource, "status");
    cxDBTextEdit5->setEnabled(false);
    cxDBTextEdit5->setMaximumWidth(200);
    addRow(QStringLiteral("Статус"), cxDBTextEdit5);
    cbAppr = planCheckBox(MainPage, "cbAppr", QString(), DataSource, "approved");
    // Not bound to a field: the plan stores the approver's mid, and LoadEmployee or FioToTextEdit
    // puts the matching name here.
    edtAppr = new TcxTextEdit(MainPage);
    edtAppr->setObjectName(QStringLiteral("edtAppr"));
    edtAppr->setEnabled(false);
    addRow(QStringLiteral("Утвержден"), cbAppr, edtAppr);
    cbPerf = planCheckBox(MainPage, "cbPerf", QString(), DataSource, "performed");
    addRow(QStringLiteral("Выполнен"), cbPerf);
    cbVer = planCheckBox(MainPage, "cbVer", QString(), DataSource, "verified");
    edtVer = new TcxTextEdit(MainPage);
    edtVer->setObjectName(QStringLiteral("edtVer"));
    edtVer->setEnabled(false);
    addRow(QStringLiteral("Проверен"), cbVer, edtVer);
    cxDBDateEdit2 = planDateEdit(MainPage, "cxDBDateEdit2", DataSource, "sign_date");
    addRow(QStringLiteral("Дата подписания"), cxDBDateEdit2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);

    connect(cbAppr, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("cbApprClick"), [this] { cbApprClick(); }); });
    connect(cbPerf, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("cbPerfClick"), [this] { cbPerfClick(); }); });
    connect(cbVer, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("cbVerClick"), [this] { cbVerClick(); }); });
}

void TxpIndividualPlanEditForm::buildTasksPage()
{
    auto *layout = new QVBoxLayout(TasksPage);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    AddButton = new TAdvGlowButton(TasksPage);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    AddButton->setCaption(QStringLiteral("Добавить"));
    AddButton->setAutoDefault(false);
    buttons->addWidget(AddButton);
    DeleteButton = new TAdvGlowButton(TasksPage);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    DeleteButton->setCaption(QStringLiteral("Удалить"));
    DeleteButton->setAutoDefault(false);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    tasksGrid = new TcxTreeList(TasksPage);
    tasksGrid->setObjectName(QStringLiteral("tasksGrid"));
    layout->addWidget(tasksGrid, 1);
    // The names given here are the keys by which tasksGridLoaded finds the columns again, so a
    // rename has to be made in both places.
    auto column = [this](const char *Name, const QString &Caption, int Width, bool Editing) {
        TcxTreeListColumn *c = tasksGrid->CreateColumn();
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->setWidth(Width);
        if (Editing)
            c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        return c;
    };
    column("nppcolumn", QStringLiteral("№ п/п"), 50, false)->Properties()->setReadOnly(true);
    column("taskcolumn", QStringLiteral("Задачи по видам деятельности"), 520, true);
    column("termcolumn", QStringLiteral("Срок выполнения"), 150, true)
        ->Properties()
        ->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    TcxTreeListColumn *performed = column("performedcolumn", QStringLiteral("Отметка о выполнении"), 90, true);
    performed->DataBinding()->setValueType(QStringLiteral("Boolean"));
    performed->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    performed->Properties()->setTrueValue(true);
    performed->Properties()->setFalseValue(false);
    // Not shown, but kept through a save: the copies of a plan carry it.
    TcxTreeListColumn *mode = column("modecolumn", QString(), 0, false);
    mode->DataBinding()->setValueType(QStringLiteral("Integer"));
    mode->setVisible(false);
    tasksGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    tasksGrid->setOnLoaded([this](QObject *) { Guard(QStringLiteral("tasksGridLoaded"), [this] { tasksGridLoaded(); }); });
    // Called by hand because the grid is built in code. It has to follow the creation of the
    // columns and the OnLoaded assignment, since tasksGridLoaded looks the columns up by name and
    // fills the pointers that LoadTasks and SaveTasks use.
    tasksGrid->loaded();

    connect(AddButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    connect(DeleteButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
}

void TxpIndividualPlanEditForm::buildBudgetPage()
{
    auto *layout = new QVBoxLayout(BudgetPage);
    Panel4 = new QWidget(BudgetPage);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *lines = new QVBoxLayout(Panel4);
    lines->setContentsMargins(0, 0, 0, 0);
    // Collects the addresses of the four label members so that one loop can create and store them;
    // the object names run from cxLabel11 to cxLabel14.
    QLabel **labels[] = {&cxLabel11, &cxLabel12, &cxLabel13, &cxLabel14};
    for (int i = 0; i < 4; ++i) {
        auto *label = new TcxLabel(Panel4);
        label->setObjectName(QStringLiteral("cxLabel%1").arg(11 + i));
        label->setWordWrap(true);
        lines->addWidget(label);
        *labels[i] = label;
    }
    layout->addWidget(Panel4);
    BudgetCaption = new QLabel(QStringLiteral("Распределение времени по семестрам и основным видам деятельности"), BudgetPage);
    BudgetCaption->setObjectName(QStringLiteral("BudgetCaption"));
    BudgetCaption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(BudgetCaption);
    BudgetGrid = new TPlanBudgetGrid(BudgetPage);
    BudgetGrid->setObjectName(QStringLiteral("BudgetGrid"));
    BudgetGrid->setColCount(11);
    BudgetGrid->setRowCount(4);
    BudgetGrid->setFixedCols(0);
    BudgetGrid->setFixedRows(BudgetFirstRow);
    TGridOptions options = BudgetGrid->Options();
    // The table is for reading: its hours come from the procedure at load and from the section
    // tables after an edit.
    options.exclude(TGridOption::goEditing);
    BudgetGrid->setOptions(options);
    BudgetGrid->setColWidths(0, 50);
    BudgetGrid->setColWidths(1, 330);
    for (int c = 2; c < 8; ++c)
        BudgetGrid->setColWidths(c, 80);
    // Zero width hides the key, parent and count columns while their cells stay usable as storage
    // for UpdateBudgetRow and BudgetCellColor.
    for (int c = BudgetKeyCol; c <= BudgetCountCol; ++c)
        BudgetGrid->setColWidths(c, 0);
    layout->addWidget(BudgetGrid, 1);
    BudgetGrid->OnKeyPress = [this](QString &Key) {
        // Key is captured by reference, because the handler answers by clearing it.
        Guard(QStringLiteral("BudgetGridKeyPress"), [this, &Key] { BudgetGridKeyPress(Key); });
    };
    BudgetGrid->setOnSelectCell([this](QObject *, int Col, int Row, bool &CanSelect) {
        Guard(QStringLiteral("BudgetGridSelectCell"),
              [this, Col, Row, &CanSelect] { BudgetGridSelectCell(Col, Row, CanSelect); });
    });
    BudgetGrid->OnCustomDrawCell = [this](TAdvStringGrid *, int Col, int Row, const QRect &Rect, TGridDrawState) {
        // Returning false leaves the cell to the grid's default drawing; true says that
        // BudgetGridDrawCell has painted it.
        QPainter *painter = BudgetGrid->CellPainter();
        if (!painter)
            return false;
        Guard(QStringLiteral("BudgetGridDrawCell"),
              [this, painter, Col, Row, &Rect] { BudgetGridDrawCell(*painter, Col, Row, Rect); });
        return true;
    };
    drawBudgetHeader();
}

void TxpIndividualPlanEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
}

qint32 TxpIndividualPlanEditForm::PlanID() const
{
    // An empty or null ID, as on a record that has no key yet, gives 0 instead of a failed
    // conversion.
    return xp::varIsEmptyOrNull(ID) ? 0 : qint32(xp::varToInt64(ID));
}

qint32 TxpIndividualPlanEditForm::PlanTeacher() const
{
    return fieldInt("mid");
}

void TxpIndividualPlanEditForm::setFieldValue(const char *Name, const QVariant &Value)
{
    methodical::setTableField(Table, Name, Value);
}

qint32 TxpIndividualPlanEditForm::fieldInt(const char *Name) const
{
    return methodical::tableFieldInt(Table, Name);
}

bool TxpIndividualPlanEditForm::editingRow() const
{
    // An inactive table has no row to write to, so its state is asked for only once it is open.
    return Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert);
}

// --- load and save

void TxpIndividualPlanEditForm::LoadData()
{
    // Closes a table left open by an earlier load, so that a second LoadData, as after save and
    // continue, starts again from the stored record.
    if (Table->Active())
        Table->Close();
    TxpEditForm::LoadData();
    const qint32 plan = PlanID();
    // Has to run before the sections and the contents are read: a duplicated budget row would
    // otherwise come back from their joins as a repeated line.
    RemoveDuplicateBudgetRows(plan);
    HeaderLabel->setText(xp::format(
        m_headerFormat,
        {xp::sqlText(xp::format(QStringLiteral("select REPLACE(Name, '-', '/') as name from school_year where xp_key = %d;"),
                                {qint64(fieldInt("school_year"))}))}));
    // Needed before the labels and the section tables: ShowBudgetLines prints these figures, and
    // SumSection puts one of them in brackets into the total row.
    BudgetRecord = LoadTeacherBudget(plan);
    ShowBudgetLines();
    LoadEmployee();
    LoadTasks();
    LoadBudgetTable();
    LoadTeachingSection();
    for (int mode : {0, 1, 2, 4})
        LoadSection(mode);
    LoadContent();
}

void TxpIndividualPlanEditForm::LoadEmployee()
{
    qryEmployee->Close();
    qryEmployee->SetConnection(dataModule().qdmConnection());
    // The rate is stored in hundredths, so 50 is shown as 0.50. The trim removes the blank that
    // to_char reserves for a sign. Left joins keep the row even if the year, the post or the
    // department is not found.
    qryEmployee->SetSQL(xp::format(
        QStringLiteral("SELECT xp_f_get_mid_fio(ip.mid, 0)::varchar(190) AS fio, sy.name AS syname, ip.status, "
                       "d.name AS cathedra, p.pid, (p.name || ' (' || trim(to_char(ip.rate / 100.00, '0.00')) || ')') AS "
                       "position_name, xp_f_get_mid_fio(ip.verified_mid, 0) AS ver_fio, xp_f_get_mid_fio(ip.approved_mid, "
                       "0) AS appr_fio \r\n  FROM individual_plans ip \r\n  LEFT JOIN school_year sy ON sy.xp_key = "
                       "ip.school_year \r\n  LEFT JOIN positions p ON p.pid = ip.positionid \r\n  LEFT JOIN vw_divisions d "
                       "ON d.id = ip.depid \r\n WHERE ip.id = %d"),
        {qint64(PlanID())}));
    // Stays open after the method ends, because the main page's editors read from it through
    // dsEmployee.
    qryEmployee->Open();
    edtAppr->setText(xp::fieldText(*qryEmployee, "appr_fio"));
    edtVer->setText(xp::fieldText(*qryEmployee, "ver_fio"));
}

void TxpIndividualPlanEditForm::LoadTasks()
{
    TStringList months;
    FillMonthList(months, xp::dateToDays(xp::today()));
    // The list of months is built from today's date at each load and offered in the combo box of
    // the term column.
    termcolumn->Properties()->setItems(months);
    tasksGrid->BeginUpdate();
    tasksGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM individual_plan_tasks WHERE ip_id = %s"), {QString::number(PlanID())}));
    int number = 0;
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *node = tasksGrid->Add();
        // The number is a counter given at load, not a stored value; SaveTasks does not write it.
        node->setValue(nppcolumn->ItemIndex(), ++number);
        TField *task = q->FieldByName(QStringLiteral("task"));
        TField *term = q->FieldByName(QStringLiteral("term"));
        // NULL is kept apart from an empty text by giving the cell an invalid QVariant.
        node->setValue(taskcolumn->ItemIndex(), task->IsNull() ? QVariant() : QVariant(task->AsString()));
        node->setValue(termcolumn->ItemIndex(), term->IsNull() ? QVariant() : QVariant(term->AsString()));
        node->setValue(performedcolumn->ItemIndex(), xp::fieldInt(*q, "performed") == 1);
        TField *mode = q->FieldByName(QStringLiteral("mode"));
        // The hidden mode is carried through unchanged. SaveTasks deletes and reinserts the rows,
        // so a value not held in the grid would be lost with the first save.
        node->setValue(modecolumn->ItemIndex(), mode->IsNull() ? QVariant() : QVariant(mode->AsInteger()));
    }
    q->Close();
    tasksGrid->FullExpand();
    tasksGrid->EndUpdate();
    // Heights are worked out after EndUpdate, when the rows are complete, and the column fit
    // follows.
    for (TcxTreeListNode *node = tasksGrid->GetFirstNode(); node; node = node->GetNextSibling())
        node->OptimalHeight();
    tasksGrid->ApplyBestFit();
}

void TxpIndividualPlanEditForm::SaveTasks()
{
    const QString table = QStringLiteral("individual_plan_tasks");
    const QString plan = QString::number(PlanID());
    // The tasks have no key in the grid, so the stored rows of the plan are deleted and the grid's
    // rows inserted anew. An empty grid therefore leaves the plan without tasks.
    QString script = xp::format(QStringLiteral("DELETE FROM %0:s WHERE ip_id = %1:s; "), {table, plan});
    for (TcxTreeListNode *node = tasksGrid->GetFirstNode(); node; node = node->GetNextSibling()) {
        // Turns a missing, null or empty cell into an invalid QVariant, so that a cell the user
        // has cleared is handed to VariantAsSQL in the same way as one that was never filled.
        auto cell = [node](const TcxTreeListColumn *Column) {
            const QVariant v = node->getValue(Column->ItemIndex());
            return !v.isValid() || v.isNull() || v.toString().isEmpty() ? QVariant() : QVariant(v.toString());
        };
        script += xp::format(
            QStringLiteral("INSERT INTO %0:s (ip_id, task, term, performed, mode) VALUES (%1:s, %2:s, %3:s::varchar(250), %4:d, "
                           "%5:s); "),
            {table, plan, VariantAsSQL(cell(taskcolumn)), VariantAsSQL(cell(termcolumn)),
             qint64(node->getValue(performedcolumn->ItemIndex()).toBool() ? 1 : 0),
             VariantAsSQL(node->getValue(modecolumn->ItemIndex()))});
    }
    // One text: the service runs it as one transaction, so a refused row
    // keeps the tasks stored before.
    dataModule().ExecuteSQL(script);
}

void TxpIndividualPlanEditForm::SaveData()
{
    // A record that is just being browsed is put into edit state first, unless the table was made
    // read-only by ApplyPlanRights. A record already in edit or insert state is left as it is.
    if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
        Table->Edit();
    Accepted = true;
    // The plan and its sections stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        // The section saves append their keys to these two lists. Starting again from 0 drops the
        // keys of an earlier save and also keeps the later NOT IN lists from being empty.
        KeptKinds = QStringLiteral("0");
        KeptCourses = QStringLiteral("0");
        SaveTasks();
        SaveTeachingSection();
        for (int mode : {0, 1, 2, 4})
            SaveSection(mode);
        // Must follow the section saves. It sends updates for hiden and termdate, and for a work
        // kind added in this session the row to update exists only after its section has been
        // stored.
        SaveContent();
    });
    // A question, asked once the plan is stored.
    CheckObsoleteDistribution();
}

void TxpIndividualPlanEditForm::SaveContinueButtonClick()
{
    // A new record takes the ordinary save path. The path below is for a plan that already has an
    // ID, which the reload needs.
    if (IsNewRecord()) {
        SaveButtonClick();
        return;
    }
    if (!ValidateData())
        return;
    SaveData();
    // Reads the plan back, so the tables show what was stored, and then repeats the show step, so
    // that rights and flag states are worked out again for the saved status.
    LoadData();
    OnDoShow();
}

// --- rights

void TxpIndividualPlanEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    ApplyPlanRights();
}

void TxpIndividualPlanEditForm::ApplyPlanRights()
{
    // PlanLevel becomes 2 in one of three ways, tried in this order: the administrator right; the
    // department right, if user and teacher share at least one depid; the right to one's own plan,
    // if the user is the teacher. Once it is 2 the remaining lookups are skipped, and their levels
    // stay 0.
    const qint32 user = PlanUserMid();
    const qint32 teacher = PlanTeacher();
    CanCheck = PlanRightLevel(PlanRightsObject + QStringLiteral(". Проверка и утверждение")) == 2;
    PlanLevel = PlanRightLevel(PlanRightsObject + QStringLiteral(". Администратор"));
    DepartmentLevel = 0;
    OwnLevel = 0;
    if (PlanLevel != 2) {
        DepartmentLevel = PlanRightLevel(PlanRightsObject + QStringLiteral(". Подразделение"));
        // The query counts the user's departments in which the teacher also appears. Because of
        // the && it is sent only to a user with the full department right.
        if (DepartmentLevel == 2
            && xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(*) FROM vw_personnel_with_dep vd WHERE mid = %0:d AND "
                                                    "EXISTS (SELECT 1 FROM vw_personnel_with_dep vd1 WHERE vd1.mid = %1:d "
                                                    "AND vd1.depid = vd.depid)"),
                                     {qint64(user), qint64(teacher)}))
                   > 0)
            PlanLevel = 2;
    }
    if (PlanLevel != 2) {
        OwnLevel = PlanRightLevel(PlanRightsObject);
        if (OwnLevel == 2 && teacher == user)
            PlanLevel = 2;
    }
    const bool fullRight = OwnLevel == 2 || PlanLevel == 2 || DepartmentLevel == 2;
    for (QWidget *w : std::initializer_list<QWidget *>{cxDBCheckBox1, cxDBTextEdit4, cxDBDateEdit1, cxDBDateEdit2})
        w->setEnabled(CanCheck);
    // The flags form a chain: approved, performed, verified. A flag can be changed only while the
    // next one is unset, and set only once the one before it is set. With approved ticked and
    // performed not, the first two are open and verified is locked; ticking performed reverses the
    // first and the last of them at the next show.
    cbAppr->setEnabled(CanCheck && !cbPerf->Checked() && fullRight);
    cbPerf->setEnabled(cbAppr->Checked() && !cbVer->Checked() && (teacher == user || fullRight));
    cbVer->setEnabled(CanCheck && cbAppr->Checked() && cbPerf->Checked() && fullRight);
    if (PlanLevel != 2)
        DisableSectionPages();
    else
        enableSectionPages();
    // An open edit is cancelled before the table turns read-only, so no half-made change stays in
    // it. SaveData looks at the same ReadOnly flag before it starts an edit.
    if (!Editable) {
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
        ReadOnly = true;
    }
    for (TAdvGlowButton *b : {SaveButton, SaveContinueButton}) {
        b->setEnabled(Editable);
        b->setVisible(Editable);
    }
}

// A form shown again (save and continue, or a hidden instance reused for
// another plan) gets back what an earlier view-only show took.
void TxpIndividualPlanEditForm::enableSectionPages()
{
    for (int i = 0; i < PageControl->count(); ++i) {
        QWidget *page = PageControl->widget(i);
        // The main page is left out, since its editors depend on the checks made in
        // ApplyPlanRights and would otherwise be opened to users without those rights.
        if (page == MainPage)
            continue;
        for (QWidget *w : page->findChildren<QWidget *>())
            if (!w->isEnabled())
                w->setEnabled(true);
        // The counterpart of what disableSectionControl takes from a tree list. The budget table
        // is not touched here: it is built without editing and stays so.
        for (TcxTreeList *tree : page->findChildren<TcxTreeList *>()) {
            TcxTreeDataOptions data = tree->OptionsData();
            tree->setOptionsData(data.include(TcxTreeDataOption::tlEditing));
            TGridOptions options = tree->Options();
            tree->setOptions(options.include(TGridOption::goEditing));
        }
    }
}

void TxpIndividualPlanEditForm::DisableSectionPages()
{
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->widget(i) != MainPage)
            disableSectionControls(PageControl->widget(i));
}

// --- the status flags

void TxpIndividualPlanEditForm::FioToTextEdit(TcxTextEdit *Edit, qint32 Mid)
{
    // A mid of 0 means nobody, so the box is cleared without a query.
    Edit->setText(Mid == 0 ? QString()
                           : xp::sqlText(xp::format(QStringLiteral("SELECT xp_format_fio(p.LastName, p.FirstName, "
                                                                   "p.Patronymic,0)::varchar(90) fio FROM people p WHERE "
                                                                   "mid = %d"),
                                                    {qint64(Mid)})));
}

void TxpIndividualPlanEditForm::cbApprClick()
{
    // The handler writes two fields of the plan, so it does nothing unless the record is in edit
    // or insert state.
    if (!editingRow())
        return;
    if (cbAppr->Checked()) {
        setFieldValue("status", QStringLiteral("Утвержден"));
        setFieldValue("approved_mid", PlanUserMid());
    } else {
        setFieldValue("status", QStringLiteral("Новый"));
        setFieldValue("approved_mid", 0);
        // A plan that is no longer approved cannot be marked as performed. The click handlers of
        // the three flags just lock boxes; opening them again is left to ApplyPlanRights.
        cbPerf->setEnabled(false);
    }
    FioToTextEdit(edtAppr, fieldInt("approved_mid"));
}

void TxpIndividualPlanEditForm::cbPerfClick()
{
    if (cbPerf->Checked()) {
        setFieldValue("status", QStringLiteral("Выполнен"));
        // Locks the earlier flag, so that approval cannot be withdrawn from under a plan marked as
        // performed. Unticking returns the status one step and locks the later flag instead.
        cbAppr->setEnabled(false);
    } else {
        setFieldValue("status", QStringLiteral("Утвержден"));
        cbVer->setEnabled(false);
    }
}

void TxpIndividualPlanEditForm::cbVerClick()
{
    if (cbVer->Checked()) {
        setFieldValue("status", QStringLiteral("Проверен"));
        // Status and mid change together: ticking stores the current user, unticking puts back 0
        // and the previous status. The name box is then filled from the field just written.
        setFieldValue("verified_mid", PlanUserMid());
        cbPerf->setEnabled(false);
    } else {
        setFieldValue("status", QStringLiteral("Выполнен"));
        setFieldValue("verified_mid", 0);
    }
    FioToTextEdit(edtVer, fieldInt("verified_mid"));
}

// --- tasks

void TxpIndividualPlanEditForm::AddButtonClick()
{
    TcxTreeListNode *node = tasksGrid->Add();
    // The row count already includes the new row, so the third task gets number 3. Existing
    // numbers are not changed by a deletion; the next load counts them afresh.
    node->setValue(nppcolumn->ItemIndex(), tasksGrid->GetRowsCount());
    tasksGrid->UpdateView();
    tasksGrid->SetFocusedNode(node);
    MarkModified();
}

void TxpIndividualPlanEditForm::DeleteButtonClick()
{
    if (TcxTreeListNode *node = tasksGrid->GetFocusedNode()) {
        node->Delete();
        tasksGrid->UpdateView();
        MarkModified();
    }
}

void TxpIndividualPlanEditForm::tasksGridLoaded()
{
    // Looks the columns up by the names given in buildTasksPage and keeps the pointers, whose
    // ItemIndex is used for reading and writing the cells.
    nppcolumn = tasksGrid->ColumnByName(QStringLiteral("nppcolumn"));
    taskcolumn = tasksGrid->ColumnByName(QStringLiteral("taskcolumn"));
    termcolumn = tasksGrid->ColumnByName(QStringLiteral("termcolumn"));
    performedcolumn = tasksGrid->ColumnByName(QStringLiteral("performedcolumn"));
    modecolumn = tasksGrid->ColumnByName(QStringLiteral("modecolumn"));
}

// --- the budget page

void TxpIndividualPlanEditForm::ShowBudgetLines()
{
    const QStringList lines = BuildPlanBudgetLines(PlanID(), BudgetRecord);
    QLabel *labels[] = {cxLabel11, cxLabel12, cxLabel13, cxLabel14};
    // value(i) gives an empty string past the end of the list, so a shorter list would blank a
    // label instead of failing.
    for (int i = 0; i < 4; ++i)
        labels[i]->setText(lines.value(i));
}

void TxpIndividualPlanEditForm::drawBudgetHeader()
{
    TAdvStringGrid *g = BudgetGrid;
    g->setCells(0, 0, QStringLiteral("№ п/п"));
    g->MergeCells(0, 0, 1, 3);
    g->setCells(1, 0, QStringLiteral("Основные виды деятельности"));
    g->MergeCells(1, 0, 1, 3);
    g->setCells(2, 0, QStringLiteral("Объем деятельности в часах"));
    g->MergeCells(2, 0, 6, 1);
    const QString terms[] = {QStringLiteral("I семестр"), QStringLiteral("II семестр"), QStringLiteral("Учебный год")};
    // A term takes two columns, plan and fact: i = 0 uses columns 2 and 3, i = 1 uses 4 and 5, and
    // i = 2, the school year, uses 6 and 7.
    for (int i = 0; i < 3; ++i) {
        g->setCells(2 + 2 * i, 1, terms[i]);
        g->MergeCells(2 + 2 * i, 1, 2, 1);
        g->setCells(2 + 2 * i, 2, QStringLiteral("по плану"));
        g->setCells(3 + 2 * i, 2, QStringLiteral("выполнено"));
    }
    const QString hidden[] = {QStringLiteral("id"), QStringLiteral("parent"), QStringLiteral("count")};
    for (int i = 0; i < 3; ++i) {
        g->setCells(BudgetKeyCol + i, 0, hidden[i]);
        g->MergeCells(BudgetKeyCol + i, 0, 1, 3);
    }
}

void TxpIndividualPlanEditForm::LoadBudgetTable()
{
    // The procedure prepares the rows of tmp_budget for this plan, so the call has to come before
    // the query that reads them. The order by sort1 and sort2 matters too, as WriteBudgetTable
    // expects a section row directly before its lines.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("CALL qdm_fill_ind_budget(%s)"), {QString::number(PlanID())}));
    std::unique_ptr<TqdmQuery> rows = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT id, parent, name, plan_1, fact_1, plan_2, fact_2, s_plan, s_fact, count, sort1 AS "
                       "num, sort2 FROM tmp_budget ORDER BY sort1, sort2"));
    WriteBudgetTable(*rows);
    rows->Close();
}

void TxpIndividualPlanEditForm::WriteBudgetTable(TBufDataset &Rows)
{
    TAdvStringGrid *g = BudgetGrid;
    g->ClearCellProperties();
    g->BeginGridUpdate();
    g->Clean();
    // Starts with the header and one spare row. A section adds as many rows as its count, which
    // includes the section row, and one more is added for the grand total. Two sections of 3 and 2
    // rows give 4 + 5 + 1 = 10: three header rows, five data rows, the subtotal in the spare row,
    // and the total.
    g->setRowCount(BudgetFirstRow + 1);
    // Drawn again because the cells and their merges have just been cleared.
    drawBudgetHeader();
    static const char *const values[] = {"plan_1", "fact_1", "plan_2", "fact_2", "s_plan", "s_fact"};
    qint64 subTotal[6] = {}, total[6] = {};
    auto writeSums = [g](int Row, const QString &Caption, const qint64 (&Sums)[6]) {
        g->setCells(0, Row, Caption);
        g->MergeCells(0, Row, 2, 1);
        for (int i = 0; i < 6; ++i)
            g->setCells(2 + i, Row, QString::number(Sums[i]));
        // The key 0 marks a row that is not a work kind, so BudgetCellColor shades it like a
        // section row. The caption covers columns 0 and 1.
        g->setCells(BudgetKeyCol, Row, QStringLiteral("0"));
    };
    int row = BudgetFirstRow;
    int section = 0;
    int sectionRow = BudgetFirstRow;
    // Forgets the subtotal of an earlier load; it stays -1 if no section with num 5 arrives.
    SubTotalRow = -1;
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        // A row without a parent opens a section; its lines follow it and carry one.
        const bool sectionRowHere = xp::fieldText(Rows, "parent").isEmpty();
        const int count = xp::fieldInt(Rows, "count");
        if (sectionRowHere) {
            // The subtotal is written just before the section with num 5, so it covers the
            // sections above it and leaves that one out. With sections of 100, 50, 30, 20 and 40
            // hours it shows 200, and the grand total shows 240.
            if (xp::fieldInt(Rows, "num") == 5) {
                writeSums(row, QStringLiteral("Итого:"), subTotal);
                SubTotalRow = row;
                ++row;
            }
            g->setRowCount(g->RowCount() + count);
            // The section number stands in one merged cell beside the section row and its lines.
            // UpdateBudgetRow later finds the section row by this number.
            g->MergeCells(0, row, 1, count);
            g->setCells(0, row, QString::number(++section));
        }
        g->setCells(1, row, xp::fieldText(Rows, "name"));
        for (int i = 0; i < 6; ++i)
            g->setCells(2 + i, row, xp::fieldText(Rows, values[i]));
        const QString key = xp::fieldText(Rows, "id");
        g->setCells(BudgetKeyCol, row, key);
        // Remembers where the current section starts, so that the lines after it can store that
        // row index in the parent column.
        if (key == QLatin1String("0"))
            sectionRow = row;
        g->setCells(BudgetParentCol, row, QString::number(sectionRow));
        g->setCells(BudgetCountCol, row, QString::number(count));
        // Only the lines are added up. The section row already shows the sum of its lines, so
        // including it would double the totals.
        if (!sectionRowHere)
            for (int i = 0; i < 6; ++i) {
                const qint64 v = xp::fieldInt(Rows, values[i]);
                subTotal[i] += v;
                total[i] += v;
            }
        ++row;
    }
    g->setRowCount(g->RowCount() + 1);
    writeSums(row, QStringLiteral("Всего:"), total);
    TotalRow = row;
    // Every cell takes part in the own drawing.
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            g->GetCellProperties(c, r);
    g->EndGridUpdate();
}

qint32 TxpIndividualPlanEditForm::BudgetCellColor(int Col, int Row) const
{
    // The header has its own colour. White marks columns 1 to 5 of a work kind row; the number,
    // the year columns and rows with the key 0 get the shaded colour.
    if (Row < BudgetFirstRow)
        return PlanColorActiveBorder;
    if (Col >= 1 && Col <= 5 && BudgetGrid->Cells(BudgetKeyCol, Row) != QLatin1String("0"))
        return PlanColorWhite;
    return PlanColorMenu;
}

void TxpIndividualPlanEditForm::BudgetGridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect)
{
    // Leaves the last pixel column and row of the cell unpainted, so that the grid lines stay
    // visible.
    Painter.fillRect(Rect.adjusted(0, 0, -1, -1), xp::tcolorToQColor(BudgetCellColor(Col, Row), BudgetGrid->palette()));
    const QString text = BudgetGrid->Cells(Col, Row);
    if (text.isEmpty())
        return;
    const QRect textRect = Rect.adjusted(4, 0, -4, 0);
    const int flags = Qt::TextWordWrap | Qt::AlignVCenter | (Col <= 1 ? Qt::AlignLeft : Qt::AlignHCenter);
    // Measures the wrapped text with the flags used for drawing. The width is at least 1, because
    // in the zero-width hidden columns the margins would make it negative.
    const QRect needed = QFontMetrics(BudgetGrid->font()).boundingRect(QRect(0, 0, std::max(textRect.width(), 1), 100000),
                                                                      flags, text);
    // If the text does not fit, the row is made higher and nothing is drawn now; the text appears
    // when the row is painted at its new height. The 2 extra pixels keep this test from being met
    // again for the same text.
    if (needed.height() > Rect.height()) {
        BudgetGrid->setRowHeights(Row, needed.height() + 2);
        return;
    }
    Painter.setPen(BudgetGrid->palette().color(QPalette::Text));
    Painter.drawText(textRect, flags, text);
}

void TxpIndividualPlanEditForm::BudgetGridKeyPress(QString &Key)
{
    // Lets through the digits 0 to 9 and backspace and clears everything else. The length check
    // comes first, so At(0) is not read from an empty key.
    const bool digit = Key.size() == 1 && Key.at(0) >= u'0' && Key.at(0) <= u'9';
    const bool backspace = Key == QStringLiteral("\b");
    if (!digit && !backspace)
        Key.clear();
}

void TxpIndividualPlanEditForm::BudgetGridSelectCell(int, int, bool &CanSelect)
{
    CanSelect = true;
}

void TxpIndividualPlanEditForm::BudgetGridSetEditText(int Col, int Row, const QString &Value)
{
    // Prepared for an editable table: the hours of columns 2 to 5 flow into
    // the section, the year and the total rows.
    if (Col < 2 || Col > 5 || Row < BudgetFirstRow)
        return;
    TAdvStringGrid *g = BudgetGrid;
    if (Value.isEmpty())
        g->setCells(Col, Row, QStringLiteral("0"));
    const int sectionRow = g->Cells(BudgetParentCol, Row).toInt();
    if (sectionRow < BudgetFirstRow || sectionRow == Row)
        return;
    const int count = g->Cells(BudgetCountCol, sectionRow).toInt();
    qint64 sum = 0;
    for (int r = sectionRow + 1; r < sectionRow + count && r < g->RowCount(); ++r)
        sum += g->Cells(Col, r).toLongLong();
    const qint64 difference = sum - g->Cells(Col, sectionRow).toLongLong();
    g->setCells(Col, sectionRow, QString::number(sum));
    if (difference != 0) {
        const int yearCol = Col % 2 == 0 ? 6 : 7;
        auto grow = [g, difference](int C, int R) {
            if (R >= 0)
                g->setCells(C, R, QString::number(g->Cells(C, R).toLongLong() + difference));
        };
        grow(yearCol, Row);
        grow(yearCol, sectionRow);
        grow(Col, TotalRow);
        grow(yearCol, TotalRow);
        if (SubTotalRow >= 0 && Row < SubTotalRow) {
            grow(Col, SubTotalRow);
            grow(yearCol, SubTotalRow);
        }
    }
    ShowBudgetLines();
}

// --- the section and contents pages ------------------------------------------------

namespace {

// Row types of the section and contents tables.
constexpr int RowHeading = -1;
constexpr int RowKind = 1;
// A kind whose hours are kept by discipline: its own row shows the sums of its RowCourse children
// and is not open for typing.
constexpr int RowKindByCourses = 2;
constexpr int RowCourse = 3;
// Marks the one total row at the end of a section table. It belongs to that table alone and has no
// partner in the contents tree.
constexpr int RowTotal = -100;
// Used by the top rows of the contents tree, whose key is the section's Mode. A null node also
// reports type 0, so a caller that tests for this value has to rule out null first.
constexpr int RowSection = 0;

struct TPlanSectionInfo
{
    // Number is the place of the section in the budget table and is compared with the number
    // written there; Figure picks the yearly hours shown in brackets in the section's total row.
    // The Mode is a separate key: the teaching section has Mode 3 and Number 1.
    int Mode;
    const char *Name;
    TIndividualPlanBudget::Item Figure;
    int Number;
};
// In the budget table's order.
const TPlanSectionInfo PlanSections[] = {
    {3, "Учебная работа", TIndividualPlanBudget::Study, 1},
    {0, "Методическая работа", TIndividualPlanBudget::Methodical, 2},
    {1, "Научная (научно-исследовательская) работа", TIndividualPlanBudget::Science, 3},
    {2, "Воспитательная работа", TIndividualPlanBudget::Tutor, 4},
    {4, "Профессионально-должностная подготовка", TIndividualPlanBudget::Other, 5},
};

const TPlanSectionInfo *planSectionInfo(int Mode)
{
    // Gives null for an unlisted mode. Callers use the result directly, which holds as long as the
    // five modes set up in buildSectionPages are listed in PlanSections.
    for (const TPlanSectionInfo &s : PlanSections)
        if (s.Mode == Mode)
            return &s;
    return nullptr;
}

int planCellInt(const TcxTreeListNode *Node, const TcxTreeListColumn *Column)
{
    // A missing column, an empty cell and a text that is not a number all read as 0.
    return Column ? Node->getValue(Column->ItemIndex()).toInt() : 0;
}

void planSetCell(TcxTreeListNode *Node, const TcxTreeListColumn *Column, const QVariant &Value)
{
    // Columns that exist just in the teaching table are null in the others; the write is then
    // skipped.
    if (Column)
        Node->setValue(Column->ItemIndex(), Value);
}

QVariant planHourValue(const QVariant &Value)
{
    // Keeps a blank hour cell apart from a typed 0, so that a blank can be stored as no value. A
    // text that is not a number becomes 0.
    return !Value.isValid() || Value.isNull() || Value.toString().isEmpty() ? QVariant() : QVariant(Value.toInt());
}

// A key list of integers from a comma text; keys that are not numbers are left out.
QList<int> planKeys(const QString &Text)
{
    QList<int> keys;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int key = part.trimmed().toInt(&ok);
        if (ok)
            keys << key;
    }
    return keys;
}

QString planIntArray(const QString &Keys)
{
    // Writes the keys as a typed SQL array: "4,9" becomes array[4,9]::integer[]. The empty list
    // has its own form, because an array without elements gives the database no type to work from.
    // Since planKeys keeps just integers, no other text reaches the statement.
    const QList<int> keys = planKeys(Keys);
    return keys.isEmpty() ? QStringLiteral("'{}'::integer[]")
                          : QStringLiteral("array[") + IntArrayToCsv(keys) + QStringLiteral("]::integer[]");
}

// The style of a row by its type; empty for none.
QString planRowStyleName(int Type)
{
    switch (Type) {
    case RowSection:
        return QStringLiteral("ROStyle");
    case RowKind:
        return QStringLiteral("GroupStyle");
    case RowKindByCourses:
        return QStringLiteral("GrpCourseStyle");
    case RowCourse:
        return QStringLiteral("StyleCourse");
    case RowHeading:
        return QStringLiteral("StyleRazdel");
    case RowTotal:
        return QStringLiteral("TotalStyle");
    default:
        return QString();
    }
}

TcxTreeListNode *planChild(TcxTreeListNode *Parent, const std::function<bool(TcxTreeListNode *)> &Match)
{
    // Looks at the direct children only and returns the first match. A null parent gives null, so
    // a failed lookup can be passed on to the next one.
    for (int i = 0; Parent && i < Parent->GetCount(); ++i)
        if (Match(Parent->getItem(i)))
            return Parent->getItem(i);
    return nullptr;
}

} // namespace

int TPlanSectionTable::Type(const TcxTreeListNode *Node) const
{
    // Null is allowed, so the result of GetFocusedNode can be passed in without a check.
    return Node ? planCellInt(Node, TypeNodeCol) : 0;
}

int TPlanSectionTable::Key(const TcxTreeListNode *Node) const
{
    return Node ? planCellInt(Node, IDCol) : 0;
}

QString TPlanSectionTable::Name(const TcxTreeListNode *Node) const
{
    return Node ? Node->getValue(JobNameCol->ItemIndex()).toString() : QString();
}

int TxpIndividualPlanEditForm::ContentType(const TcxTreeListNode *Node) const
{
    return Node ? planCellInt(Node, ContentKindCol) : 0;
}

int TxpIndividualPlanEditForm::ContentKey(const TcxTreeListNode *Node) const
{
    return Node ? planCellInt(Node, ContentIDCol) : 0;
}

void TxpIndividualPlanEditForm::buildStyles()
{
    struct
    {
        const char *Name;
        int R, G, B;
        qint32 Text;
        bool Bold, Italic;
    } const styles[] = {
        {"GroupStyle", 224, 224, 224, 0x000000, false, false},   {"ROStyle", 139, 36, 31, 0xFFFFFF, true, false},
        {"GrayHeader", -1, -1, -1, 0x000000, false, false},      {"PlanStyle", 233, 242, 162, 0x000000, false, false},
        {"FactStyle", 249, 217, 210, 0x000000, false, false},    {"TotalStyle", 64, 64, 64, 0xFFFFFF, true, false},
        {"StyleCourse", 224, 224, 255, 0x800000, false, true},   {"StyleRazdel", 243, 241, 156, 0x000000, false, false},
        {"GrpCourseStyle", 204, 255, 255, 0x000000, false, false},
    };
    for (const auto &d : styles) {
        auto style = std::make_unique<TcxStyle>();
        // Packs the parts with red in the lowest byte: 139, 36, 31 becomes 0x1F248B. A red of -1
        // stands for a system colour instead.
        style->setName(QString::fromLatin1(d.Name));
        // The form colour for the header style.
        style->setColor(d.R < 0 ? qint32(0x8000000Fu) : qint32(d.R | (d.G << 8) | (d.B << 16)));
        style->setTextColor(d.Text);
        QFont font = this->font();
        font.setBold(d.Bold);
        font.setItalic(d.Italic);
        style->setFont(font);
        style->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor, TcxStyleValue::svFont});
        m_styles.push_back(std::move(style));
    }
}

TcxStyle *TxpIndividualPlanEditForm::FindStyle(const QString &Name) const
{
    // The pointer stays owned by m_styles. An empty name matches no style, so a row type without a
    // style gives null and the grid keeps its own look.
    for (const auto &s : m_styles)
        if (s->Name() == Name)
            return s.get();
    return nullptr;
}

void TxpIndividualPlanEditForm::buildSectionPages()
{
    // The styles come first, because the content style callbacks of the tables look them up by
    // name.
    buildStyles();
    // The array follows the order of the tabs, while the last argument is the Mode, the key used
    // in the database. Code that starts from a Mode must therefore go through SectionTable and not
    // index the array.
    buildSectionTable(m_sections[0], TabSheet1, "TeachGrid", 3);
    buildSectionTable(m_sections[1], TabSheet2, "MethodGrid", 0);
    buildSectionTable(m_sections[2], TabSheet3, "ScienceGrid", 1);
    buildSectionTable(m_sections[3], TabSheet4, "TutorGrid", 2);
    buildSectionTable(m_sections[4], TabSheet5, "ProfGrid", 4);
    TeachGrid = m_sections[0].Grid;
    MethodGrid = m_sections[1].Grid;
    ScienceGrid = m_sections[2].Grid;
    TutorGrid = m_sections[3].Grid;
    ProfGrid = m_sections[4].Grid;
    buildContentPage();

    auto *panel = new QHBoxLayout(GridPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    // Takes the handler as a member pointer, so the five buttons share one connection pattern; the
    // button's name followed by Click labels the guarded call.
    auto button = [this, panel](const char *Name, const QString &Caption, void (TxpIndividualPlanEditForm::*Handler)()) {
        auto *b = new TAdvGlowButton(GridPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(Caption);
        b->setAutoDefault(false);
        panel->addWidget(b);
        connect(b, &QAbstractButton::clicked, this, [this, Name, Handler] {
            Guard(QString::fromLatin1(Name) + QStringLiteral("Click"), [this, Handler] { (this->*Handler)(); });
        });
        return b;
    };
    AddGrid = button("AddGrid", QStringLiteral("Показатель"), &TxpIndividualPlanEditForm::AddGridClick);
    AddGrid1 = button("AddGrid1", QStringLiteral("Дисциплина"), &TxpIndividualPlanEditForm::AddGrid1Click);
    RemoveGrid = button("RemoveGrid", QStringLiteral("Удалить"), &TxpIndividualPlanEditForm::RemoveGridClick);
    GridUp = button("GridUp", QStringLiteral("▲"), &TxpIndividualPlanEditForm::GridUpClick);
    GridUp->setToolTip(QStringLiteral("Вверх"));
    GridDown = button("GridDown", QStringLiteral("▼"), &TxpIndividualPlanEditForm::GridDownClick);
    GridDown->setToolTip(QStringLiteral("Вниз"));
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this] { Guard(QStringLiteral("PageControlChange"), [this] { PageControlChange(); }); });
}

void TxpIndividualPlanEditForm::buildSectionTable(TPlanSectionTable &Section, QWidget *Page, const char *Name, int Mode)
{
    Section.Mode = Mode;
    // Mode 3 is the one table with study groups. The flag adds the group columns here and the
    // matching columns to the load and save statements.
    Section.Teaching = Mode == 3;
    Section.Page = Page;
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TcxTreeList(Page);
    grid->setObjectName(QString::fromLatin1(Name));
    grid->setProperty("Tag", Mode);
    Section.Grid = grid;
    layout->addWidget(grid);
    auto band = [grid](const QString &Caption, TcxTreeListBand *Parent) {
        TcxTreeListBand *b = grid->Bands().Add();
        b->Caption()->setText(Caption);
        // A band with a parent is placed under it by index: the two terms and the school year sit
        // below the band for the hours.
        if (Parent)
            b->Position()->setBandIndex(Parent->Index());
        return b;
    };
    auto column = [grid](TcxTreeListBand *Band, const char *ColName, const QString &Caption, int Width, const char *Type) {
        TcxTreeListColumn *c = grid->CreateColumn(Band);
        c->setName(QString::fromLatin1(ColName));
        c->Caption()->setText(Caption);
        c->setWidth(Width);
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        return c;
    };
    TcxTreeListBand *kinds = band(QStringLiteral("Виды работ"), nullptr);
    TcxTreeListBand *volume = band(QStringLiteral("Объем работы в часах"), nullptr);
    TcxTreeListBand *term1 = band(QStringLiteral("I семестр"), volume);
    TcxTreeListBand *term2 = band(QStringLiteral("II семестр"), volume);
    TcxTreeListBand *year = band(QStringLiteral("Учебный год"), volume);
    Section.NumCol = column(kinds, "NumCol", QStringLiteral("№"), 40, "String");
    Section.JobNameCol = column(kinds, "JobNameCol", QStringLiteral("Виды работ"), Section.Teaching ? 330 : 450, "String");
    auto hours = [&](TcxTreeListBand *Band, const char *ColName, const QString &Caption) {
        TcxTreeListColumn *c = column(Band, ColName, Caption, 70, "String");
        // Editing is switched on for a column here and decided for a cell in sectionEditing, which
        // also looks at the type of the row.
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        return c;
    };
    auto groups = [&](TcxTreeListBand *Band, const char *ColName) {
        TcxTreeListColumn *c = column(Band, ColName, QStringLiteral("уч. группы"), 110, "String");
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceButtonEdit);
        // The button opens the group picker. SelectGroups takes row and column from the grid's
        // focus, so one handler serves both terms.
        c->Properties()->setOnButtonClick(
            [this](QObject *) { Guard(QStringLiteral("SelectGroups"), [this] { SelectGroups(); }); });
        return c;
    };
    // Created before the hour columns of its term, so that the groups stand to the left of them.
    if (Section.Teaching)
        Section.Groups1Col = groups(term1, "Groups1Col");
    Section.Plan1Col = hours(term1, "Plan1Col", QStringLiteral("по плану"));
    Section.Fact1Col = hours(term1, "Fact1Col", QStringLiteral("выполнено"));
    if (Section.Teaching)
        Section.Groups2Col = groups(term2, "Groups2Col");
    Section.Plan2Col = hours(term2, "Plan2Col", QStringLiteral("по плану"));
    Section.Fact2Col = hours(term2, "Fact2Col", QStringLiteral("выполнено"));
    Section.PlanYearCol = column(year, "PlanYearCol", QStringLiteral("по плану"), 80, "String");
    Section.FactYearCol = column(year, "FactYearCol", QStringLiteral("выполнено"), 70, "String");
    Section.FactYearCol->Properties()->setReadOnly(true);
    TcxTreeListBand *hidden = band(QString(), nullptr);
    hidden->setVisible(false);
    Section.IDCol = column(hidden, "IDCol", QString(), 10, "Integer");
    // The gids are kept in hidden columns as comma texts beside the visible group names. Saving
    // uses the gids; the names are for display.
    if (Section.Teaching) {
        Section.Gids1Col = column(hidden, "Gids1Col", QString(), 10, "String");
        Section.Gids2Col = column(hidden, "Gids2Col", QString(), 10, "String");
    }
    Section.HidenCol = column(hidden, "HidenCol", QString(), 10, "Boolean");
    Section.TypeNodeCol = column(hidden, "TypeNodeCol", QString(), 10, "Integer");
    Section.SortCol = column(hidden, "sort", QString(), 10, "Integer");
    // The two gid columns are null outside the teaching table, hence the check in the loop.
    for (TcxTreeListColumn *c : {Section.IDCol, Section.Gids1Col, Section.Gids2Col, Section.HidenCol, Section.TypeNodeCol,
                                 Section.SortCol})
        if (c)
            c->setVisible(false);
    grid->OptionsView()->setBands(true);
    grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // The same two handlers serve the five tables, the teaching table included; they find their
    // section from the Sender.
    grid->setOnEditing([this](TcxCustomTreeList *Sender, TcxTreeListColumn *Column, bool &Allow) {
        Guard(QStringLiteral("MethodGridEditing"),
              [this, Sender, Column, &Allow] { MethodGridEditing(Sender, Column, Allow); });
    });
    grid->setOnEdited([this](TcxCustomTreeList *Sender, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("MethodGridEdited"), [this, Sender, Column] { MethodGridEdited(Sender, Column); });
    });
    grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *Sender, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            // Style is replaced only if the row has a style of its own, so other rows keep what
            // the grid proposed.
            if (TPlanSectionTable *s = sectionOf(Sender))
                if (TcxStyle *own = SectionContentStyle(*s, Column, Node))
                    Style = own;
        });
    grid->loaded();
}

void TxpIndividualPlanEditForm::buildContentPage()
{
    auto *layout = new QVBoxLayout(TabSheet6);
    layout->setContentsMargins(0, 0, 0, 0);
    ContentGrid = new TcxTreeList(TabSheet6);
    ContentGrid->setObjectName(QStringLiteral("ContentGrid"));
    layout->addWidget(ContentGrid);
    // The names have no link to the code beyond this call; the returned pointers are what the rest
    // of the form uses.
    auto column = [this](const char *Name, const QString &Caption, int Width, const char *Type, bool Visible) {
        TcxTreeListColumn *c = ContentGrid->CreateColumn();
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->setWidth(Width);
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        c->setVisible(Visible);
        return c;
    };
    ContentIDCol = column("ContentIDCol", QString(), 10, "Integer", false);
    ContentKindCol = column("ContentKindCol", QString(), 10, "Integer", false);
    ContentNumberCol = column("ContentNumberCol", QStringLiteral("№ п/п"), 50, "String", true);
    ContentNameCol = column("ContentNameCol", QStringLiteral("Перечень работ"), 520, "String", true);
    ContentDateCol = column("ContentDateCol", QStringLiteral("План. сроки"), 160, "String", true);
    // The date is open for typing, while the plan and fact columns are filled from the section
    // tables through UpdateContentRow.
    ContentDateCol->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    ContentPlanCol = column("ContentPlanCol", QStringLiteral("План. время"), 80, "String", true);
    ContentFactCol = column("ContentFactCol", QStringLiteral("Факт. время"), 80, "String", true);
    ContentHidenCol = column("ContentHidenCol", QStringLiteral("Скрыт"), 50, "Boolean", false);
    ContentHidenCol->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    ContentHidenCol->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    ContentHidenCol->Properties()->setTrueValue(true);
    ContentHidenCol->Properties()->setFalseValue(false);
    ContentSortCol = column("sort", QString(), 10, "Integer", false);
    ContentGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    ContentGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        Guard(QStringLiteral("ContentGridEditing"), [this, Column, &Allow] { ContentGridEditing(Column, Allow); });
    });
    ContentGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
            if (TcxStyle *own = ContentContentStyle(Node))
                Style = own;
        });
    ContentGrid->loaded();
}

TPlanSectionTable *TxpIndividualPlanEditForm::SectionTable(int Mode)
{
    // Returns null for an unknown mode. Callers that pass 3 use the result unchecked, which relies
    // on buildSectionPages having set up the teaching table.
    for (TPlanSectionTable &s : m_sections)
        if (s.Mode == Mode)
            return &s;
    return nullptr;
}

TPlanSectionTable *TxpIndividualPlanEditForm::sectionOf(const TcxCustomTreeList *Grid)
{
    for (TPlanSectionTable &s : m_sections)
        if (s.Grid == Grid)
            return &s;
    return nullptr;
}

TcxStyle *TxpIndividualPlanEditForm::SectionContentStyle(const TPlanSectionTable &Section, TcxTreeListColumn *Column,
                                                         TcxTreeListNode *Node) const
{
    if (!Node)
        return nullptr;
    const int type = Section.Type(Node);
    // Rows that take hours get the plan and fact colours in their hour columns. A kind kept by
    // disciplines is left out, so its sums have the colour of the whole row.
    if (type == RowKind || type == RowCourse) {
        if (Column == Section.Plan1Col || Column == Section.Plan2Col)
            return FindStyle(QStringLiteral("PlanStyle"));
        if (Column == Section.Fact1Col || Column == Section.Fact2Col)
            return FindStyle(QStringLiteral("FactStyle"));
    }
    return FindStyle(planRowStyleName(type));
}

TcxStyle *TxpIndividualPlanEditForm::ContentContentStyle(TcxTreeListNode *Node) const
{
    if (!Node)
        return nullptr;
    return FindStyle(planRowStyleName(ContentType(Node)));
}

// --- loading the sections

void TxpIndividualPlanEditForm::loadSectionTable(TPlanSectionTable &Section)
{
    TcxTreeList *grid = Section.Grid;
    grid->BeginUpdate();
    grid->Clear();
    // Clear has just deleted the node this pointed to. It is set again only after the new rows
    // have been added.
    Section.TotalNode = nullptr;
    // The placeholder has index 1, so this piece is formatted with two arguments, of which it uses
    // the second. It lists the disciplines the plan's teacher teaches.
    const QString courses = QStringLiteral("(SELECT t.cid FROM teachers t WHERE t.mid = %1:d)");
    // Adds, for both terms, the gids as comma text and the group names. The names are taken from
    // group_history for the plan's school year, so a group appears under the name it has in that
    // year.
    const QString teachingColumns = QStringLiteral(
        ", array_to_string(b.gids1, ',') AS gids1, array_to_string(b.gids2, ',') AS gids2, "
        "(SELECT string_agg(gh.name, ',' ORDER BY gh.year, gh.name) FROM group_history gh WHERE gh.school_year = "
        "ip.school_year AND gh.gid = ANY (b.gids1)) AS groupnames1, "
        "(SELECT string_agg(gh.name, ',' ORDER BY gh.year, gh.name) FROM group_history gh WHERE gh.school_year = "
        "ip.school_year AND gh.gid = ANY (b.gids2)) AS groupnames2");
    // A kind kept by disciplines takes the rows of the teacher's disciplines, or, if it has none,
    // its own row without cid, so that the kind is still listed. Other kinds take just the row
    // without cid. A kind whose status is not 0 stays visible only while its four hour figures add
    // up to more than 0. The join br is the kind's own row: its sorting orders the kinds, while
    // b.sorting orders the disciplines within one.
    const QString sql = xp::format(
        QStringLiteral("SELECT w.kid AS id, replace(w.kind_name, E'\\n', %3:s) AS kind_name, coalesce(w.bycourses, false) "
                       "AS bycourses, c.cid, concat_ws(' ', c.title, c.course_index) AS title, b.plan_1, b.fact_1, "
                       "b.plan_2, b.fact_2, coalesce(b.hiden, false) AS hiden, coalesce(w.razdel, '') AS razdel, w.sort%4:s "
                       "\r\n  FROM methodical_work_kinds w \r\n  JOIN individual_plans ip ON ip.id = %0:d \r\n"
                       "  JOIN individual_plan_budget b ON b.ip_id = ip.id AND b.meth_id = w.kid AND CASE WHEN "
                       "coalesce(w.bycourses, false) THEN b.cid IN %5:s OR b.cid IS NULL AND NOT EXISTS (SELECT 1 FROM "
                       "individual_plan_budget x WHERE x.ip_id = b.ip_id AND x.meth_id = b.meth_id AND x.cid IN %5:s) "
                       "ELSE b.cid IS NULL END \r\n  LEFT JOIN courses c ON c.cid = b.cid \r\n"
                       "  LEFT JOIN individual_plan_budget br ON br.ip_id = b.ip_id AND br.meth_id = w.kid AND br.cid IS "
                       "NULL \r\n WHERE coalesce(w.mode, 0) = %2:d AND (coalesce(w.status, 0) = 0 OR coalesce(b.plan_1, 0) "
                       "+ coalesce(b.fact_1, 0) + coalesce(b.plan_2, 0) + coalesce(b.fact_2, 0) > 0) \r\n"
                       " ORDER BY w.sort, w.razdel, br.sorting, b.sorting, coalesce(w.sorting, 1), w.kind_name, w.kid, "
                       "c.title, c.course_index, c.cid"),
        {qint64(PlanID()), qint64(PlanTeacher()), qint64(Section.Mode),
         Section.Teaching ? QStringLiteral("' '") : QStringLiteral("''"),
         Section.Teaching ? teachingColumns : QString(), xp::format(courses, {qint64(PlanID()), qint64(PlanTeacher())})});
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    int number = 0;
    QString lastRazdel;
    TcxTreeListNode *heading = nullptr;
    TcxTreeListNode *kind = nullptr;
    auto newRow = [&](TcxTreeListNode *Parent) {
        TcxTreeListNode *n = Parent ? Parent->AddChild() : grid->Add();
        // Only top rows are numbered; rows below a heading or a kind leave the number blank.
        if (!Parent)
            planSetCell(n, Section.NumCol, QString::number(++number));
        return n;
    };
    auto zeroHours = [&](TcxTreeListNode *Node) {
        for (TcxTreeListColumn *c : Section.Hours())
            planSetCell(Node, c, 0);
        planSetCell(Node, Section.PlanYearCol, 0);
        planSetCell(Node, Section.FactYearCol, 0);
    };
    auto rowValues = [&](TcxTreeListNode *Node) {
        static const char *const names[] = {"plan_1", "fact_1", "plan_2", "fact_2"};
        // Hours() must give the columns in the order of the names above: plan 1, fact 1, plan 2,
        // fact 2. SumSection and the save rely on the same order.
        const auto cols = Section.Hours();
        for (int i = 0; i < 4; ++i) {
            TField *f = q->FieldByName(QString::fromLatin1(names[i]));
            planSetCell(Node, cols[size_t(i)], f->IsNull() ? QVariant() : QVariant(f->AsInteger()));
        }
        planSetCell(Node, Section.PlanYearCol, 0);
        planSetCell(Node, Section.FactYearCol, 0);
        planSetCell(Node, Section.HidenCol, xp::fieldInt(*q, "hiden") != 0);
        planSetCell(Node, Section.SortCol, xp::fieldInt(*q, "sort"));
        if (Section.Teaching) {
            planSetCell(Node, Section.Groups1Col, xp::fieldText(*q, "groupnames1"));
            planSetCell(Node, Section.Groups2Col, xp::fieldText(*q, "groupnames2"));
            planSetCell(Node, Section.Gids1Col, xp::fieldText(*q, "gids1"));
            planSetCell(Node, Section.Gids2Col, xp::fieldText(*q, "gids2"));
        }
    };
    for (; !q->Eof(); q->Next()) {
        const QString razdel = xp::fieldText(*q, "razdel");
        // Opens a heading when the razdel changes. This relies on the query keeping equal ones
        // together: the sequence A, A, empty, B gives a heading A with two rows, a top row of its
        // own, and a heading B.
        if (razdel != lastRazdel && !razdel.isEmpty()) {
            heading = newRow(nullptr);
            planSetCell(heading, Section.JobNameCol, razdel);
            planSetCell(heading, Section.TypeNodeCol, RowHeading);
            planSetCell(heading, Section.SortCol, xp::fieldInt(*q, "sort"));
            zeroHours(heading);
            kind = nullptr;
        }
        if (razdel.isEmpty())
            heading = nullptr;
        lastRazdel = razdel;
        const int key = xp::fieldInt(*q, "id");
        if (xp::fieldInt(*q, "bycourses") != 0) {
            // Successive disciplines of one kind share its row. A new row is made if the key
            // differs or if the kind now stands under another heading.
            if (!kind || Section.Key(kind) != key || kind->Parent() != (heading ? heading : grid->Root())) {
                kind = newRow(heading);
                planSetCell(kind, Section.IDCol, key);
                planSetCell(kind, Section.JobNameCol, xp::fieldText(*q, "kind_name").replace(u'\r', u' '));
                planSetCell(kind, Section.TypeNodeCol, RowKindByCourses);
                planSetCell(kind, Section.SortCol, xp::fieldInt(*q, "sort"));
                zeroHours(kind);
                planSetCell(kind, Section.HidenCol, false);
            }
            // A kind with no discipline yet arrives as a single row without a cid; it gets its own
            // line and no child.
            if (xp::fieldInt(*q, "cid") > 0) {
                TcxTreeListNode *course = kind->AddChild();
                planSetCell(course, Section.IDCol, xp::fieldInt(*q, "cid"));
                planSetCell(course, Section.JobNameCol, xp::fieldText(*q, "title"));
                planSetCell(course, Section.TypeNodeCol, RowCourse);
                rowValues(course);
            }
        } else {
            TcxTreeListNode *row = newRow(heading);
            planSetCell(row, Section.IDCol, key);
            planSetCell(row, Section.JobNameCol, xp::fieldText(*q, "kind_name"));
            planSetCell(row, Section.TypeNodeCol, RowKind);
            rowValues(row);
            // Ends the current discipline group, so that a later row cannot be hung below a kind
            // from before this line.
            kind = nullptr;
        }
    }
    q->Close();
    Section.TotalNode = grid->Add();
    // The key -1 is below 1, so the total row cannot be taken for a work kind, whose key is used
    // for matching.
    planSetCell(Section.TotalNode, Section.IDCol, -1);
    planSetCell(Section.TotalNode, Section.TypeNodeCol, RowTotal);
    planSetCell(Section.TotalNode, Section.JobNameCol, QStringLiteral("ИТОГО"));
    zeroHours(Section.TotalNode);
    // Needs the total row in place, since it writes the totals into it and otherwise stops before
    // that step.
    SumSection(Section);
    grid->FullExpand();
    grid->EndUpdate();
}

void TxpIndividualPlanEditForm::LoadTeachingSection()
{
    loadSectionTable(*SectionTable(3));
}

void TxpIndividualPlanEditForm::LoadSection(int Mode)
{
    if (TPlanSectionTable *s = SectionTable(Mode))
        loadSectionTable(*s);
}

void TxpIndividualPlanEditForm::SumTeachingSection()
{
    SumSection(*SectionTable(3));
}

void TxpIndividualPlanEditForm::SumSection(TPlanSectionTable &Section)
{
    TcxTreeList *grid = Section.Grid;
    const auto hours = Section.Hours();
    // Works from the leaves up. A row with children gets the sums of its children, and a leaf
    // keeps its typed hours; after that the year cells are filled. Two disciplines with 10 and 6
    // planned hours in the first term and 4 and 0 in the second give their kind 16, 4 and a year
    // plan of 20.
    std::function<void(TcxTreeListNode *)> sum = [&](TcxTreeListNode *Node) {
        if (Node->HasChildren()) {
            int totals[4] = {};
            for (int i = 0; i < Node->GetCount(); ++i) {
                TcxTreeListNode *child = Node->getItem(i);
                sum(child);
                for (int k = 0; k < 4; ++k)
                    totals[k] += planCellInt(child, hours[size_t(k)]);
            }
            for (int k = 0; k < 4; ++k)
                planSetCell(Node, hours[size_t(k)], totals[k]);
        }
        planSetCell(Node, Section.PlanYearCol, planCellInt(Node, Section.Plan1Col) + planCellInt(Node, Section.Plan2Col));
        planSetCell(Node, Section.FactYearCol, planCellInt(Node, Section.Fact1Col) + planCellInt(Node, Section.Fact2Col));
    };
    int totals[4] = {};
    int yearPlan = 0, yearFact = 0;
    for (int i = 0; i < grid->GetRowsCount(); ++i) {
        TcxTreeListNode *top = grid->getItem(i);
        // The total row is itself a top row, so adding it in would count the former totals again.
        if (top == Section.TotalNode)
            continue;
        sum(top);
        for (int k = 0; k < 4; ++k)
            totals[k] += planCellInt(top, hours[size_t(k)]);
        yearPlan += planCellInt(top, Section.PlanYearCol);
        yearFact += planCellInt(top, Section.FactYearCol);
    }
    if (!Section.TotalNode)
        return;
    for (int k = 0; k < 4; ++k)
        planSetCell(Section.TotalNode, hours[size_t(k)], totals[k]);
    planSetCell(Section.TotalNode, Section.FactYearCol, yearFact);
    // The total's year plan is a text with the planned hours and, in brackets, the yearly figure:
    // 120 (150) means 120 hours distributed of 150. Since it is no longer a number, the sum is
    // built from the rows and not read from this cell.
    const qint32 figure = BudgetRecord[planSectionInfo(Section.Mode)->Figure];
    planSetCell(Section.TotalNode, Section.PlanYearCol,
                Section.Teaching ? xp::format(QStringLiteral("%d (%d)"), {qint64(yearPlan), qint64(figure)})
                                 : xp::format(QStringLiteral("%s (%d)"), {QString::number(yearPlan), qint64(figure)}));
    grid->UpdateView();
    // The name column's text fits the row: 20 pixels a line and 5 more.
    const QFontMetrics metrics(grid->font());
    // The number of lines is the text width divided by the column width, rounded up. A text of 700
    // pixels in a column of 330 gives (700 + 329) / 330 = 3 lines and a height of 65. The lower
    // bound of 1 avoids a division by zero.
    const int width = std::max(Section.JobNameCol->Width(), 1);
    for (TcxTreeListNode *n = grid->GetFirstNode(); n; n = n->GetNext())
        if (n->Row() >= 0) {
            const int text = metrics.horizontalAdvance(Section.Name(n));
            grid->setRowHeights(n->Row(), std::max(1, (text + width - 1) / width) * 20 + 5);
        }
}

// --- editing

void TxpIndividualPlanEditForm::sectionEditing(TPlanSectionTable &Section, TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *node = Section.Grid->GetFocusedNode();
    const int type = Section.Type(node);
    const auto hours = Section.Hours();
    const bool hourColumn = std::find(hours.begin(), hours.end(), Column) != hours.end()
        || (Section.Teaching && Column && (Column == Section.Groups1Col || Column == Section.Groups2Col));
    // Typing is allowed only in a leaf that takes hours. A kind kept by disciplines is refused
    // even while it has no children, and headings and the total row are refused as well, since
    // their figures are calculated.
    Allow = node && !node->HasChildren() && (type == RowKind || type == RowCourse) && hourColumn;
}

void TxpIndividualPlanEditForm::TeachGridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    sectionEditing(*SectionTable(3), Column, Allow);
}

void TxpIndividualPlanEditForm::MethodGridEditing(TcxCustomTreeList *Sender, TcxTreeListColumn *Column, bool &Allow)
{
    // A grid that belongs to no section leaves Allow as the caller set it.
    if (TPlanSectionTable *s = sectionOf(Sender))
        sectionEditing(*s, Column, Allow);
}

void TxpIndividualPlanEditForm::sectionEdited(TPlanSectionTable &Section, TcxTreeListColumn *Column)
{
    TcxTreeListNode *node = Section.Grid->GetFocusedNode();
    if (!node || !Column)
        return;
    bool ok = false;
    const int value = node->getValue(Column->ItemIndex()).toString().trimmed().toInt(&ok);
    planSetCell(node, Column, ok ? value : 0);
    // Has to come before the next two calls: both copy the year cells, and the budget row also
    // copies the total row, and those are worked out here.
    SumSection(Section);
    UpdateBudgetRow(Section, node);
    UpdateContentRow(Section, node);
    ShowBudgetLines();
    MarkModified();
}

void TxpIndividualPlanEditForm::TeachGridEdited(TcxTreeListColumn *Column)
{
    sectionEdited(*SectionTable(3), Column);
}

void TxpIndividualPlanEditForm::MethodGridEdited(TcxCustomTreeList *Sender, TcxTreeListColumn *Column)
{
    if (TPlanSectionTable *s = sectionOf(Sender))
        sectionEdited(*s, Column);
}

void TxpIndividualPlanEditForm::UpdateBudgetRow(TPlanSectionTable &Section, TcxTreeListNode *Node)
{
    // The budget table is keyed by kind: a discipline's row updates its kind's.
    TcxTreeListNode *kind = Section.Type(Node) == RowCourse ? Node->Parent() : Node;
    // Turned into text because the cells of the budget table hold text. An edit in a discipline
    // row is looked up under the key of its kind.
    const QString key = QString::number(Section.Key(kind));
    TcxTreeListColumn *values[] = {Section.Plan1Col, Section.Fact1Col, Section.Plan2Col,
                                   Section.Fact2Col, Section.PlanYearCol, Section.FactYearCol};
    // Section rows in the budget table have the key 0, so they are told apart by the section
    // number in column 0.
    const QString number = QString::number(planSectionInfo(Section.Mode)->Number);
    TAdvStringGrid *g = BudgetGrid;
    for (int r = BudgetFirstRow; r < g->RowCount(); ++r) {
        const QString rowKey = g->Cells(BudgetKeyCol, r);
        TcxTreeListNode *source = nullptr;
        // Two kinds of row are refreshed: the line of the edited kind, from the kind's row, and
        // the row of its section, from the total row.
        if (rowKey == key && r != SubTotalRow && r != TotalRow)
            source = kind;
        else if (rowKey == QLatin1String("0") && g->Cells(0, r) == number)
            source = Section.TotalNode;
        if (!source)
            continue;
        for (int i = 0; i < 6; ++i)
            g->setCells(2 + i, r, source->getValue(values[i]->ItemIndex()).toString());
    }
}

void TxpIndividualPlanEditForm::UpdateContentRow(TPlanSectionTable &Section, TcxTreeListNode *Node)
{
    // A row without a partner in the contents tree is skipped. The contents show the year sums, so
    // both terms arrive there as one figure.
    if (TcxTreeListNode *content = FindContentRow(Section, Node)) {
        planSetCell(content, ContentPlanCol, Node->getValue(Section.PlanYearCol->ItemIndex()));
        planSetCell(content, ContentFactCol, Node->getValue(Section.FactYearCol->ItemIndex()));
        ContentGrid->UpdateView();
    }
}

// --- the contents page

TcxTreeListNode *TxpIndividualPlanEditForm::ContentSectionRow(int Mode) const
{
    // Compares the type as well as the key, since the Mode stored as key of a section row is a
    // small number that a work kind could also have.
    return planChild(ContentGrid->Root(),
                     [&](TcxTreeListNode *n) { return ContentType(n) == RowSection && ContentKey(n) == Mode; });
}

TcxTreeListNode *TxpIndividualPlanEditForm::FindContentRow(const TPlanSectionTable &Section, TcxTreeListNode *Node) const
{
    if (!Node)
        return nullptr;
    // Collects the row and its ancestors from the top down and then follows the same path through
    // the contents tree, starting at the row of the section. The path is needed because a
    // discipline's key can occur below several kinds.
    QList<TcxTreeListNode *> path;
    for (TcxTreeListNode *n = Node; n && n != Section.Grid->Root(); n = n->Parent())
        path.prepend(n);
    TcxTreeListNode *current = ContentSectionRow(Section.Mode);
    for (TcxTreeListNode *p : path) {
        if (!current)
            return nullptr;
        const int type = Section.Type(p), key = Section.Key(p);
        const QString name = Section.Name(p);
        current = planChild(current, [&](TcxTreeListNode *c) {
            // Rows with a key of 1 or more are matched by type and key. Headings have no key, so
            // they are matched by name and must have the same text in both trees.
            return ContentType(c) == type
                && (key >= 1 ? ContentKey(c) == key : c->getValue(ContentNameCol->ItemIndex()).toString() == name);
        });
    }
    return current;
}

TcxTreeListNode *TxpIndividualPlanEditForm::FindSectionRow(TcxTreeListNode *ContentNode, TPlanSectionTable *&Section)
{
    // Cleared first, so the caller does not see an old table after an early return. It can be set
    // while the result is null, therefore callers have to check the returned row.
    Section = nullptr;
    QList<TcxTreeListNode *> path;
    for (TcxTreeListNode *n = ContentNode; n && n != ContentGrid->Root(); n = n->Parent())
        path.prepend(n);
    if (path.isEmpty() || ContentType(path.first()) != RowSection)
        return nullptr;
    Section = SectionTable(ContentKey(path.first()));
    if (!Section)
        return nullptr;
    TcxTreeListNode *current = Section->Grid->Root();
    // Starts at 1, because the first step is the section row, which stands for the whole table and
    // has no row inside it.
    for (int i = 1; i < path.size(); ++i) {
        TcxTreeListNode *p = path[i];
        const int type = ContentType(p), key = ContentKey(p);
        const QString name = p->getValue(ContentNameCol->ItemIndex()).toString();
        current = planChild(current, [&](TcxTreeListNode *c) {
            return Section->Type(c) == type && (key >= 1 ? Section->Key(c) == key : Section->Name(c) == name);
        });
        if (!current)
            return nullptr;
    }
    // For the section row itself the loop does not run and current is still the grid's root; null
    // is returned, so that no caller takes the root for a row.
    return path.size() > 1 ? current : nullptr;
}

void TxpIndividualPlanEditForm::LoadContent()
{
    ContentGrid->BeginUpdate();
    ContentGrid->Clear();
    // Builds the WHEN branches of the CASE from PlanSections, so the section names in the query
    // are the ones AddKinds uses for a section row it adds.
    QString modeNames;
    for (const TPlanSectionInfo &s : PlanSections)
        modeNames += xp::format(QStringLiteral(" WHEN %d THEN %s"), {qint64(s.Mode), SqlStringLiteral(QString::fromUtf8(s.Name))});
    // Mode 3 is sorted to the front and the other modes follow by number, in step with the order
    // of the tabs. Plan and fact are the sums of both terms, with a missing term counted as 0.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT CASE coalesce(w.mode, 0)%2:s END AS mode_name, c.cid, concat_ws(' ', c.title, "
                       "c.course_index) AS title, b.id AS budget_id, b.termdate AS budget_term, coalesce(b.hiden, false) "
                       "AS hiden, coalesce(b.plan_1, 0) + coalesce(b.plan_2, 0) AS budget_plan, coalesce(b.fact_1, 0) + "
                       "coalesce(b.fact_2, 0) AS budget_fact, w.kid, replace(w.kind_name, E'\\n', '') AS kind_name, "
                       "coalesce(w.mode, 0) AS mode, coalesce(w.razdel, '') AS razdel, coalesce(w.bycourses, false) AS "
                       "bycourses \r\n  FROM individual_plan_budget b \r\n  JOIN methodical_work_kinds w ON w.kid = "
                       "b.meth_id \r\n  LEFT JOIN courses c ON c.cid = b.cid \r\n  LEFT JOIN individual_plan_budget br ON "
                       "br.ip_id = b.ip_id AND br.meth_id = b.meth_id AND br.cid IS NULL \r\n WHERE b.ip_id = %0:d AND "
                       "(b.cid IS NULL OR b.cid IN (SELECT t.cid FROM teachers t WHERE t.mid = %1:d)) \r\n ORDER BY CASE "
                       "WHEN coalesce(w.mode, 0) = 3 THEN 0 ELSE 1 END, coalesce(w.mode, 0), w.sort, w.razdel, "
                       "coalesce(br.sorting, w.sorting), b.sorting, w.kind_name, w.kid, c.title, c.cid"),
        {qint64(PlanID()), qint64(PlanTeacher()), modeNames}));
    TcxTreeListNode *section = nullptr, *heading = nullptr, *kind = nullptr;
    int mode = -1;
    QString razdel;
    auto row = [this](TcxTreeListNode *Parent, int Type, int Key, const QString &Name) {
        TcxTreeListNode *n = Parent ? Parent->AddChild() : ContentGrid->Add();
        planSetCell(n, ContentKindCol, Type);
        planSetCell(n, ContentIDCol, Key);
        planSetCell(n, ContentNameCol, Name);
        return n;
    };
    auto values = [&](TcxTreeListNode *Node) {
        planSetCell(Node, ContentPlanCol, xp::fieldInt(*q, "budget_plan"));
        planSetCell(Node, ContentFactCol, xp::fieldInt(*q, "budget_fact"));
        TField *term = q->FieldByName(QStringLiteral("budget_term"));
        planSetCell(Node, ContentDateCol, term->IsNull() ? QVariant() : QVariant(term->AsString()));
        planSetCell(Node, ContentHidenCol, xp::fieldInt(*q, "hiden") != 0);
    };
    for (; !q->Eof(); q->Next()) {
        // A change of mode starts a new section. The heading, the kind and the remembered razdel
        // are reset, so that a section opening with the razdel the last one ended with still gets
        // its own heading.
        if (xp::fieldInt(*q, "mode") != mode || !section) {
            mode = xp::fieldInt(*q, "mode");
            section = row(nullptr, RowSection, mode, xp::fieldText(*q, "mode_name"));
            heading = nullptr;
            kind = nullptr;
            razdel.clear();
        }
        const QString kindRazdel = xp::fieldText(*q, "razdel");
        if (kindRazdel != razdel) {
            // An empty razdel ends the heading, and the following kinds then hang directly below
            // the section.
            heading = kindRazdel.isEmpty() ? nullptr : row(section, RowHeading, 0, kindRazdel);
            razdel = kindRazdel;
            kind = nullptr;
        }
        const int kid = xp::fieldInt(*q, "kid");
        const bool byCourses = xp::fieldInt(*q, "bycourses") != 0;
        // The disciplines of one kind arrive one after another, so the kind's row is made for the
        // first of them and reused for the rest.
        if (!kind || ContentKey(kind) != kid) {
            kind = row(heading ? heading : section, byCourses ? RowKindByCourses : RowKind, kid,
                       xp::fieldText(*q, "kind_name"));
            // A kind kept by disciplines gets no values of its own; date, hours and the hidden
            // mark stand in its discipline rows.
            if (!byCourses)
                values(kind);
        }
        if (byCourses && xp::fieldInt(*q, "cid") > 0)
            values(row(kind, RowCourse, xp::fieldInt(*q, "cid"), xp::fieldText(*q, "title")));
    }
    q->Close();
    ContentGrid->FullExpand();
    ContentGrid->EndUpdate();
    // Hidden rows are not shown; a kind planned by discipline shows while one of them does.
    std::function<bool(TcxTreeListNode *)> show = [&](TcxTreeListNode *Node) {
        bool anyShown = false;
        // The recursive call stands on the left of the ||. The other way round, the first visible
        // child would end the evaluation, and the children after it would not have their
        // visibility set.
        for (int i = 0; i < Node->GetCount(); ++i)
            anyShown = show(Node->getItem(i)) || anyShown;
        const int type = ContentType(Node);
        bool shown = true;
        if (type == RowKind || type == RowCourse)
            shown = !Node->getValue(ContentHidenCol->ItemIndex()).toBool();
        else if (type == RowKindByCourses && Node->HasChildren())
            shown = anyShown;
        Node->SetVisible(shown);
        return shown;
    };
    for (int i = 0; i < ContentGrid->GetRowsCount(); ++i)
        show(ContentGrid->getItem(i));
}

void TxpIndividualPlanEditForm::ContentGridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    // With no focused row the type is 0, which is not among the allowed ones, so editing is
    // refused without a separate check.
    const int type = ContentType(ContentGrid->GetFocusedNode());
    Allow = (type == RowKind || type == RowCourse) && (Column == ContentDateCol || Column == ContentHidenCol);
}

// --- saving

void TxpIndividualPlanEditForm::saveSectionTable(TPlanSectionTable &Section)
{
    const qint64 plan = PlanID();
    QString keep;
    QString writes;
    auto hourValues = [&](TcxTreeListNode *Node) {
        QStringList v;
        for (TcxTreeListColumn *c : Section.Hours())
            v << VariantAsSQL(planHourValue(Node->getValue(c->ItemIndex())));
        return v;
    };
    auto upsert = [&](TcxTreeListNode *Node, int Sorting, int Kind, int Course) {
        const QStringList h = hourValues(Node);
        // The row of a kind itself has no cid, and a comparison with = does not find NULL, so the
        // condition has two forms. The same text is used by the update and by the insert's check.
        const QString where = Course > 0 ? xp::format(QStringLiteral("cid = %d"), {qint64(Course)}) : QStringLiteral("cid IS NULL");
        QString groups, groupColumns, groupValues;
        if (Section.Teaching) {
            const QString g1 = planIntArray(Node->getValue(Section.Gids1Col->ItemIndex()).toString());
            const QString g2 = planIntArray(Node->getValue(Section.Gids2Col->ItemIndex()).toString());
            groups = xp::format(QStringLiteral(", gids1 = %s, gids2 = %s"), {g1, g2});
            groupColumns = QStringLiteral(", gids1, gids2");
            groupValues = xp::format(QStringLiteral(", %s, %s"), {g1, g2});
        }
        // Sends an update and an insert that acts only if the row does not exist. A stored row is
        // changed and the insert adds nothing; for a new row the update finds nothing and the
        // insert creates it. Columns not named here, such as hiden and termdate, keep their values
        // in an existing row.
        writes += xp::format(
            QStringLiteral("update individual_plan_budget set sorting = %2:d, plan_1 = %4:s, fact_1 = %5:s, plan_2 = "
                           "%6:s, fact_2 = %7:s%8:s where ip_id = %0:d and meth_id = %1:d and %3:s; \r\n"
                           "insert into individual_plan_budget (ip_id, meth_id, cid, sorting, plan_1, fact_1, plan_2, "
                           "fact_2%9:s) select %0:d, %1:d, %11:s, %2:d, %4:s, %5:s, %6:s, %7:s%10:s where not exists "
                           "(select 1 from individual_plan_budget where ip_id = %0:d and meth_id = %1:d and %3:s); \r\n"),
            {plan, qint64(Kind), qint64(Sorting), where, h[0], h[1], h[2], h[3], groups, groupColumns, groupValues,
             Course > 0 ? QString::number(Course) : QStringLiteral("NULL")});
    };
    std::function<void(TcxTreeListNode *, int, int)> walk = [&](TcxTreeListNode *Parent, int ParentKind, int ParentCourse) {
        for (int i = 0; i < Parent->GetCount(); ++i) {
            TcxTreeListNode *node = Parent->getItem(i);
            const int type = Section.Type(node);
            const int key = Section.Key(node);
            // Passes the kind down the tree, because a discipline row knows just its own cid,
            // while the stored row is found by kind and cid together.
            const int kind = type == RowKind || type == RowKindByCourses ? key : ParentKind;
            const int course = type == RowCourse ? key : ParentCourse;
            KeptKinds += u',' + QString::number(kind);
            KeptCourses += u',' + QString::number(course);
            // Builds the list of pairs to keep, with 0 for no discipline. Headings and the total
            // row contribute the pair 0, 0, which matches no kind that is in use.
            keep += xp::format(QStringLiteral("\r\nunion select %d as method, %d as cid "), {qint64(kind), qint64(course)});
            // A kind with disciplines also keeps a row without cid, which carries its place in the
            // order; loadSectionTable sorts by it. If kind 12 is at index 2 with disciplines 45
            // and 46, the sorting values are 2 for the kind, 0 for 45 and 1 for 46.
            if (type == RowKindByCourses && node->HasChildren()) {
                writes += xp::format(
                    QStringLiteral("insert into individual_plan_budget (ip_id, meth_id, cid, sorting) select %0:d, %1:d, "
                                   "NULL, %2:d where not exists (select 1 from individual_plan_budget where ip_id = %0:d and "
                                   "meth_id = %1:d and cid is null); \r\n"
                                   "update individual_plan_budget set sorting=%2:d where ip_id=%0:d and meth_id=%1:d and cid "
                                   "is null; \r\n"),
                    {plan, qint64(key), qint64(i)});
                walk(node, kind, course);
            } else if (type == RowKind || type == RowKindByCourses) {
                // Also reached by a kind kept by disciplines that has none at the moment, so that
                // the kind itself remains in the plan.
                upsert(node, i, key, 0);
            } else if (type == RowCourse) {
                upsert(node, i, kind, key);
            } else if (node->HasChildren()) {
                // A heading is not stored; just its kinds are. Their index starts at 0 again below
                // each heading.
                walk(node, kind, course);
            }
        }
    };
    walk(Section.Grid->Root(), 0, 0);
    // The delete comes first and is limited to the kinds of this section's mode, so the other
    // sections are not touched. If kind 12 is stored with 45 and 46 and the table now shows just
    // 45, the row for 46 goes. The leading select of 0, 0 keeps the list valid even for an empty
    // table.
    const QString script =
        xp::format(QStringLiteral("delete from individual_plan_budget b where ip_id=%0:d and meth_id in (select kid from "
                                  "methodical_work_kinds where coalesce(mode, 0) = %1:d) and not exists (select 1 from "
                                  "(%2:s) t where t.method=b.meth_id and t.cid=coalesce(b.cid,0)); \r\n"),
                   {plan, qint64(Section.Mode), QStringLiteral("select 0 as method, 0 as cid ") + keep})
        + writes;
    // One text: the service runs it as one transaction.
    dataModule().ExecuteSQL(script);
}

void TxpIndividualPlanEditForm::SaveTeachingSection()
{
    saveSectionTable(*SectionTable(3));
}

void TxpIndividualPlanEditForm::SaveSection(int Mode)
{
    if (TPlanSectionTable *s = SectionTable(Mode))
        saveSectionTable(*s);
}

void TxpIndividualPlanEditForm::SaveContent()
{
    const qint64 plan = PlanID();
    QString script = xp::format(QStringLiteral("delete from individual_plan_details where budget_id in (select id from  "
                                               "individual_plan_budget where ip_id=%0:d) and id not in (%1:s); "),
                                {plan, QStringLiteral("0")});
    auto contentDate = [this](TcxTreeListNode *Node) {
        const QVariant v = Node->getValue(ContentDateCol->ItemIndex());
        return !v.isValid() || v.isNull() || v.toString().isEmpty() ? QVariant() : QVariant(v.toString());
    };
    std::function<void(TcxTreeListNode *, int)> walk = [&](TcxTreeListNode *Parent, int ParentKind) {
        for (int i = 0; i < Parent->GetCount(); ++i) {
            TcxTreeListNode *node = Parent->getItem(i);
            const int type = ContentType(node);
            // A discipline row takes the kind of its parent; together with its cid this identifies
            // the stored row.
            const int kind = type == RowKind || type == RowKindByCourses ? ContentKey(node) : ParentKind;
            // These are the two row types that show a date and a hidden mark. They are updates
            // only, so a row that is not yet stored would be passed over; this is why the sections
            // are saved first.
            if (type == RowKind || type == RowCourse)
                script += xp::format(
                    QStringLiteral("update individual_plan_budget set hiden=%3:s, termdate=%4:s where ip_id=%0:d and "
                                   "meth_id=%1:d and coalesce(cid,0)=%2:d; "),
                    {plan, qint64(kind), qint64(type == RowCourse ? ContentKey(node) : 0),
                     node->getValue(ContentHidenCol->ItemIndex()).toBool() ? QStringLiteral("'true'")
                                                                          : QStringLiteral("'false'"),
                     VariantAsSQL(contentDate(node))});
            if (node->HasChildren())
                walk(node, kind);
        }
    };
    walk(ContentGrid->Root(), 0);
    dataModule().ExecuteSQL(script);
}

void TxpIndividualPlanEditForm::CheckObsoleteDistribution()
{
    // Runs the collected texts through planKeys, so that just integers get into the condition. The
    // lists cover the five sections, as the save resets them once and each section adds to them.
    const QString kinds = IntArrayToCsv(planKeys(KeptKinds));
    const QString courses = IntArrayToCsv(planKeys(KeptCourses));
    // Counting and deleting use the same condition, so the question is about exactly the rows that
    // would go. For a row without cid the second test gives NULL, so it counts only if its kind is
    // gone. With kinds 0,12 and courses 0,45 the pairs 13 without cid and 12 with 46 match, while
    // 12 without cid does not.
    const QString condition = xp::format(
        QStringLiteral("ip_id = %d AND (meth_id not in (%s) or cid not in (%s));"),
        {qint64(PlanID()), kinds.isEmpty() ? QStringLiteral("0") : kinds, courses.isEmpty() ? QStringLiteral("0") : courses});
    if (xp::sqlInt(QStringLiteral("SELECT COUNT(*) FROM individual_plan_budget WHERE ") + condition) == 0)
        return;
    if (ConfirmYesNo(QStringLiteral("В индивидуальном плане имеется распределение по удаленным видам работ/дисциплинам.\r\n"
                                    "Удалить неактуальное распределение?")))
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM individual_plan_budget WHERE ") + condition);
}

// --- the buttons of the section pages

void TxpIndividualPlanEditForm::PageControlChange()
{
    const int tag = PageControl->currentWidget() ? PageControl->currentWidget()->property("Tag").toInt() : 0;
    GridPanel->setVisible(tag > 0);
    // The contents page has Tag 100 and gets the add and remove buttons but not the arrows, since
    // the order is stored from the section tables.
    GridUp->setVisible(tag > 0 && tag < 100);
    GridDown->setVisible(tag > 0 && tag < 100);
}

TPlanSectionTable *TxpIndividualPlanEditForm::ChooseSectionTable()
{
    QStringList captions;
    // Tabs 3 to 7 are the five section pages; the captions offered are those on the tabs.
    for (int page = 3; page <= 7; ++page)
        captions << PageControl->tabText(page);
    const int index = InputComboIndex(QString(), QStringLiteral("Выберите раздел"), captions, 0);
    if (index < 0)
        return nullptr;
    // The index in the list is turned back into a tab by adding 3, and the tab's Tag into a Mode
    // by subtracting 1. The second entry is tab 4 with Tag 1, so Mode 0.
    return SectionTable(PageControl->widget(index + 3)->property("Tag").toInt() - 1);
}

TPlanSectionTable *TxpIndividualPlanEditForm::PageSectionTable(bool Choose)
{
    QWidget *page = PageControl->currentWidget();
    // The contents page covers all five sections, so the user is asked which one is meant, if the
    // caller permits a question. Otherwise the answer is null, as on pages without a section.
    if (page == TabSheet6)
        return Choose ? ChooseSectionTable() : nullptr;
    const int tag = page ? page->property("Tag").toInt() : 0;
    return tag > 0 && tag < 100 ? SectionTable(tag - 1) : nullptr;
}

QString TxpIndividualPlanEditForm::CollectRowKeys(const TPlanSectionTable &Section) const
{
    // Starts with 0, so that the NOT IN list built from it has an entry even for an empty table.
    // The walk goes below headings, where kinds can also stand.
    QList<int> keys{0};
    std::function<void(TcxTreeListNode *)> walk = [&](TcxTreeListNode *Parent) {
        for (int i = 0; i < Parent->GetCount(); ++i) {
            TcxTreeListNode *n = Parent->getItem(i);
            if (Section.Type(n) == RowKind || Section.Type(n) == RowKindByCourses)
                keys << Section.Key(n);
            walk(n);
        }
    };
    walk(Section.Grid->Root());
    return IntArrayToCsv(keys);
}

void TxpIndividualPlanEditForm::AddGridClick()
{
    AddKinds();
}

void TxpIndividualPlanEditForm::AddKinds()
{
    TPlanSectionTable *section = PageSectionTable(true);
    if (!section)
        return;
    QString chosen;
    // Offers the active kinds of this section that are not in the table yet, so a kind cannot be
    // added twice. Leaving the picker without a choice changes nothing.
    if (!SelectValues(xp::format(QStringLiteral("SELECT kid, razdel AS \"Раздел\", kind_name AS \"Показатель\" FROM "
                                                "methodical_work_kinds WHERE coalesce(mode, 0) = %d AND coalesce(status, 0) "
                                                "= 0 AND kid NOT IN (%s) ORDER BY razdel, sorting, kind_name"),
                                 {qint64(section->Mode), CollectRowKeys(*section)}),
                      QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), this, QVariant(), chosen, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QList<int> keys = planKeys(chosen);
    if (keys.isEmpty())
        return;
    // Reads the chosen kinds again, because the picker returns just keys while the rows also need
    // the name, the razdel and the split by disciplines.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT kid, replace(kind_name, E'\\n', '') AS kind_name, coalesce(razdel, '') AS razdel, "
                       "coalesce(bycourses, false) AS bycourses FROM methodical_work_kinds WHERE kid IN (%s) AND "
                       "coalesce(status, 0) = 0 ORDER BY razdel, coalesce(sorting, 1), kind_name, kid"),
        {IntArrayToCsv(keys)}));
    // LoadContent makes a section row only for a mode that has stored rows, so the first kind of
    // an empty section has to bring its section row along.
    TcxTreeListNode *contentSection = ContentSectionRow(section->Mode);
    if (!contentSection) {
        contentSection = ContentGrid->Add();
        planSetCell(contentSection, ContentKindCol, RowSection);
        planSetCell(contentSection, ContentIDCol, section->Mode);
        planSetCell(contentSection, ContentNameCol, QString::fromUtf8(planSectionInfo(section->Mode)->Name));
    }
    TcxTreeList *grid = section->Grid;
    // New top rows go in front of the total row, which has to stay last.
    auto topRow = [&] { return section->TotalNode ? grid->Insert(section->TotalNode) : grid->Add(); };
    for (; !q->Eof(); q->Next()) {
        const QString razdel = xp::fieldText(*q, "razdel");
        TcxTreeListNode *heading = nullptr;
        TcxTreeListNode *contentParent = contentSection;
        if (!razdel.isEmpty()) {
            // An existing heading is reused by name. Both trees are searched separately, since one
            // of them may have the heading while the other lacks it.
            heading = planChild(grid->Root(), [&](TcxTreeListNode *n) {
                return section->Type(n) == RowHeading && section->Name(n) == razdel;
            });
            if (!heading) {
                heading = topRow();
                planSetCell(heading, section->TypeNodeCol, RowHeading);
                planSetCell(heading, section->JobNameCol, razdel);
            }
            contentParent = planChild(contentSection, [&](TcxTreeListNode *n) {
                return ContentType(n) == RowHeading && n->getValue(ContentNameCol->ItemIndex()).toString() == razdel;
            });
            if (!contentParent) {
                contentParent = contentSection->AddChild();
                planSetCell(contentParent, ContentKindCol, RowHeading);
                planSetCell(contentParent, ContentNameCol, razdel);
            }
        }
        const int type = xp::fieldInt(*q, "bycourses") != 0 ? RowKindByCourses : RowKind;
        const int kid = xp::fieldInt(*q, "kid");
        const QString name = xp::fieldText(*q, "kind_name");
        // The same kind is added to both trees with equal type and key, because FindContentRow and
        // FindSectionRow pair the rows by these. The hours stay blank, and the database is not
        // changed until the plan is saved.
        TcxTreeListNode *row = heading ? heading->AddChild() : topRow();
        planSetCell(row, section->TypeNodeCol, type);
        planSetCell(row, section->IDCol, kid);
        planSetCell(row, section->JobNameCol, name);
        TcxTreeListNode *content = contentParent->AddChild();
        planSetCell(content, ContentKindCol, type);
        planSetCell(content, ContentIDCol, kid);
        planSetCell(content, ContentNameCol, name);
    }
    q->Close();
    grid->FullExpand();
    grid->UpdateView();
    ContentGrid->FullExpand();
    ContentGrid->UpdateView();
    MarkModified();
}

void TxpIndividualPlanEditForm::AddGrid1Click()
{
    AddDisciplines();
}

void TxpIndividualPlanEditForm::AddDisciplines()
{
    TPlanSectionTable *section = nullptr;
    TcxTreeListNode *node = nullptr;
    if (PageControl->currentWidget() == TabSheet6) {
        // On the contents page the focused row is translated into its partner in the section
        // table, which also tells which section is meant. The partner gets the focus there.
        node = FindSectionRow(ContentGrid->GetFocusedNode(), section);
        if (node)
            section->Grid->SetFocusedNode(node);
    } else if ((section = PageSectionTable(false))) {
        node = section->Grid->GetFocusedNode();
    }
    if (!section || !node)
        return;
    // The focus may be on the kind or on one of its disciplines; either way the new rows go below
    // the kind. On other rows the method does nothing.
    TcxTreeListNode *kind = section->Type(node) == RowKindByCourses ? node
        : section->Type(node) == RowCourse                         ? node->Parent()
                                                                   : nullptr;
    if (!kind)
        return;
    // The 0 keeps the NOT IN list from being empty for a kind without disciplines; the others are
    // the ones already listed below it.
    QList<int> present{0};
    for (int i = 0; i < kind->GetCount(); ++i)
        present << section->Key(kind->getItem(i));
    // Only disciplines of the plan's teacher are offered. loadSectionTable applies the same limit
    // when it reads the plan back, so a discipline outside it would not reappear.
    const QString taught = xp::format(QStringLiteral("SELECT t.cid FROM teachers t WHERE t.mid = %d"), {qint64(PlanTeacher())});
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("SELECT cid, concat_ws(' ', title, course_index) AS \"Дисциплина\" FROM "
                                                "courses WHERE coalesce(status, 0) = 0 AND cid IN (%s) AND cid NOT IN (%s) "
                                                "ORDER BY 2"),
                                 {taught, IntArrayToCsv(present)}),
                      QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), chosen, QString(), QString(),
                      false, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QList<int> keys = planKeys(chosen);
    if (keys.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT cid, concat_ws(' ', title, course_index) AS title FROM courses WHERE cid IN (%s) "
                                  "AND coalesce(status, 0) = 0 AND cid IN (%s) ORDER BY 2"),
                   {IntArrayToCsv(keys), taught}));
    // Looked up once before the loop, as the parent stays the same for the chosen disciplines. If
    // the kind has no partner, the section table still gets its rows.
    TcxTreeListNode *contentKind = FindContentRow(*section, kind);
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *row = kind->AddChild();
        // Type and cid are all that later steps need: the walk in saveSectionTable takes the kind
        // from the parent row.
        planSetCell(row, section->TypeNodeCol, RowCourse);
        planSetCell(row, section->IDCol, xp::fieldInt(*q, "cid"));
        planSetCell(row, section->JobNameCol, xp::fieldText(*q, "title"));
        if (contentKind) {
            TcxTreeListNode *content = contentKind->AddChild();
            planSetCell(content, ContentKindCol, RowCourse);
            planSetCell(content, ContentIDCol, xp::fieldInt(*q, "cid"));
            planSetCell(content, ContentNameCol, xp::fieldText(*q, "title"));
        }
    }
    q->Close();
    section->Grid->FullExpand();
    section->Grid->UpdateView();
    ContentGrid->FullExpand();
    ContentGrid->UpdateView();
    MarkModified();
}

void TxpIndividualPlanEditForm::RemoveGridClick()
{
    if (PageControl->currentWidget() == TabSheet6) {
        TcxTreeListNode *candidate = ContentGrid->GetFocusedNode();
        // A whole section cannot be removed from the contents page.
        if (!candidate || ContentType(candidate) == RowSection)
            return;
        // Climbs while the row is the only child of its parent, so that no empty parent is left
        // behind, and stops below the section row. Removing the one discipline of the one kind
        // under a heading therefore removes the kind and the heading too.
        while (candidate->Parent() && candidate->Parent() != ContentGrid->Root()
               && ContentType(candidate->Parent()) != RowSection && candidate->Parent()->GetCount() == 1)
            candidate = candidate->Parent();
        TPlanSectionTable *section = nullptr;
        // Found before anything is deleted, since the search reads the ancestors of the contents
        // row. Without a partner in the section table neither tree is changed.
        TcxTreeListNode *row = FindSectionRow(candidate, section);
        if (!row)
            return;
        candidate->Delete();
        row->Delete();
        section->Grid->UpdateView();
        ContentGrid->UpdateView();
        MarkModified();
        return;
    }
    TPlanSectionTable *section = PageSectionTable(false);
    TcxTreeListNode *candidate = section ? section->Grid->GetFocusedNode() : nullptr;
    // The total row is fixed. The earlier condition leaves candidate null on a page without a
    // section, so section is not read in that case.
    if (!candidate || section->Type(candidate) == RowTotal)
        return;
    // The same climb as on the contents page; here the limit is the root of the grid, as a section
    // table has no section row.
    while (candidate->Parent() && candidate->Parent() != section->Grid->Root() && candidate->Parent()->GetCount() == 1)
        candidate = candidate->Parent();
    const int type = section->Type(candidate);
    if (type == RowHeading || type == RowKind || type == RowKindByCourses || type == RowCourse)
        if (TcxTreeListNode *content = FindContentRow(*section, candidate))
            content->Delete();
    candidate->Delete();
    // The parents and the total still contain the removed hours, so the sums are worked out again.
    SumSection(*section);
    ContentGrid->UpdateView();
    ShowBudgetLines();
    MarkModified();
}

void TxpIndividualPlanEditForm::GridUpClick()
{
    TPlanSectionTable *section = PageSectionTable(false);
    TcxTreeListNode *node = section ? section->Grid->GetFocusedNode() : nullptr;
    // A row moves among its siblings only, and a row with children stays where it is. The first
    // sibling has nothing above it to change places with.
    if (!node || node->HasChildren() || node == section->TotalNode || !node->GetPrevSibling())
        return;
    node->MoveUp();
    section->Grid->UpdateView();
    section->Grid->SetFocusedNode(node);
    // The new order is kept just in the tree for now; saveSectionTable stores the position of a
    // row as its sorting.
    MarkModified();
}

void TxpIndividualPlanEditForm::GridDownClick()
{
    TPlanSectionTable *section = PageSectionTable(false);
    TcxTreeListNode *node = section ? section->Grid->GetFocusedNode() : nullptr;
    // The ИТОГО row stays the last one.
    if (!node || node->HasChildren() || node == section->TotalNode || !node->GetNextSibling()
        || node->GetNextSibling() == section->TotalNode)
        return;
    node->MoveDown();
    section->Grid->UpdateView();
    section->Grid->SetFocusedNode(node);
    MarkModified();
}

// --- study groups of the teaching table

void TxpIndividualPlanEditForm::SetGroups(TcxTreeListNode *Node, int Term, const QString &Keys)
{
    // The teaching table is the one with group columns, so the method goes to it directly and not
    // through the current page.
    TPlanSectionTable &teaching = *SectionTable(3);
    // Brings the keys into a clean comma form: parts that are not integers are dropped before the
    // text is stored and used in the query.
    const QString keys = IntArrayToCsv(planKeys(Keys));
    planSetCell(Node, Term == 1 ? teaching.Gids1Col : teaching.Gids2Col, keys);
    // Shows the names that belong to the stored keys in the plan's school year. For no keys the
    // cell is emptied without a query, since an empty IN list is not valid SQL.
    planSetCell(Node, Term == 1 ? teaching.Groups1Col : teaching.Groups2Col,
                keys.isEmpty() ? QString()
                               : xp::sqlText(xp::format(QStringLiteral("select string_agg(gh.name,',' order by gh.year, "
                                                                       "gh.name) from group_history gh join individual_plans "
                                                                       "p on p.school_year=gh.school_year where p.id=%d and "
                                                                       "gh.gid in (%s) "),
                                                        {qint64(PlanID()), keys})));
    teaching.Grid->UpdateView();
    MarkModified();
}

void TxpIndividualPlanEditForm::SelectGroups()
{
    TPlanSectionTable &teaching = *SectionTable(3);
    TcxTreeListColumn *column = teaching.Grid->GetFocusedColumn();
    TcxTreeListNode *node = teaching.Grid->GetFocusedNode();
    // The button belongs to the cell in focus, and the focused column decides the term; on another
    // column nothing happens.
    if (!node || (column != teaching.Groups1Col && column != teaching.Groups2Col))
        return;
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("SELECT gh.gid, gh.year AS \"Курс\", gh.name AS \"Группа\" FROM "
                                                "group_history gh JOIN individual_plans p ON p.school_year = gh.school_year "
                                                "WHERE p.id = %d ORDER BY gh.year, gh.name"),
                                 {qint64(PlanID())}),
                      QStringLiteral("groupname"), QStringLiteral("gid"), this, QVariant(), chosen, QString(), QString(),
                      false, true, 0, QStringLiteral("Режимы"), QString(), QString(), false, true))
        return;
    SetGroups(node, column == teaching.Groups1Col ? 1 : 2, chosen);
    // The cell's editor was open while the value changed beneath it, so it is told to take over
    // the new text.
    teaching.Grid->RefreshEditorValue();
}
