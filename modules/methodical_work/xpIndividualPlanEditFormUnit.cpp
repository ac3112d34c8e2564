#include "xpIndividualPlanEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "DateFormat.h"
#include "EditTableFields.h"
#include "Field.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "Clock.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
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

#include <cstdlib>

namespace {

const QString PlanRightsObject = QStringLiteral("Индивидуальные планы работы преподавателя");
constexpr qint32 PlanColorWhite = 0x00FFFFFF;
constexpr qint32 PlanColorActiveBorder = qint32(0x8000000Au);
constexpr qint32 PlanColorMenu = qint32(0x80000004u);
// The budget table's hidden columns and its first data row.
constexpr int BudgetKeyCol = 8;
constexpr int BudgetParentCol = 9;
constexpr int BudgetCountCol = 10;
constexpr int BudgetFirstRow = 3;

int planRightLevel(const QString &Object)
{
    const QString level = AccessObjecLocal(QStringLiteral("Справочники"), Object);
    if (level.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0)
        return 2;
    if (level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

qint32 currentUserMid()
{
    TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

// Every control of a page but the lists, grids and page containers goes
// read-only; lists and grids keep their rows for reading.
void disableSectionControls(QWidget *Parent);

void disableSectionControl(QWidget *Control)
{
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
        Control->setEnabled(false);
        disableSectionControls(Control);
    }
}

void disableSectionControls(QWidget *Parent)
{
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

// --- the routines of the budget page and the print ---------------------------

void RemoveDuplicateBudgetRows(qint32 PlanID)
{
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
        QStringLiteral("SELECT tb.* FROM individual_plans ip JOIN teacher_budget tb ON tb.mid = ip.mid JOIN "
                       "budget_cathedra bc ON bc.id = tb.budget AND bc.school_year = ip.school_year WHERE ip.id = %d"),
        {qint64(PlanID)}));
    if (!q->Eof()) {
        static const char *const names[] = {"total", "study", "lecture", "methodical", "science", "tutor", "other"};
        for (size_t i = 0; i < budget.Values.size(); ++i)
            budget.Values[i] = qint32(xp::fieldNumber(*q, names[i]));
    }
    q->Close();
    return budget;
}

QString HoursWord(qint64 Hours)
{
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
    QString key = Key;
    UTF8KeyPress(key);
    return key;
}

void TPlanBudgetGrid::DrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState State)
{
    m_painter = &Painter;
    TAdvStringGrid::DrawCell(Painter, Col, Row, Rect, State);
    m_painter = nullptr;
}

void TPlanBudgetGrid::UTF8KeyPress(QString &Key)
{
    if (OnKeyPress)
        OnKeyPress(Key);
    if (!Key.isEmpty())
        TAdvStringGrid::UTF8KeyPress(Key);
}

// --- the form ------------------------------------------------------------------

TxpIndividualPlanEditForm::TxpIndividualPlanEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{}), m_qryEmployee(std::make_unique<TqdmQuery>())
{
    qryEmployee = m_qryEmployee.get();
    buildUi();
    FinishCreate();
    PageControl->setCurrentWidget(MainPage);
}

TxpIndividualPlanEditForm::~TxpIndividualPlanEditForm()
{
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
    GridPanel->setVisible(false);
    BottomPanel->layout()->addWidget(GridPanel);
    SaveContinueButton = new TAdvGlowButton(BottomPanel);
    SaveContinueButton->setObjectName(QStringLiteral("SaveContinueButton"));
    SaveContinueButton->setCaption(QStringLiteral("Сохранить и продолжить"));
    SaveContinueButton->setAutoDefault(false);
    BottomPanel->layout()->addWidget(SaveContinueButton);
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
    tasksGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    tasksGrid->setOnLoaded([this](QObject *) { Guard(QStringLiteral("tasksGridLoaded"), [this] { tasksGridLoaded(); }); });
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
    options.exclude(TGridOption::goEditing);
    BudgetGrid->setOptions(options);
    BudgetGrid->setColWidths(0, 50);
    BudgetGrid->setColWidths(1, 330);
    for (int c = 2; c < 8; ++c)
        BudgetGrid->setColWidths(c, 80);
    for (int c = BudgetKeyCol; c <= BudgetCountCol; ++c)
        BudgetGrid->setColWidths(c, 0);
    layout->addWidget(BudgetGrid, 1);
    BudgetGrid->OnKeyPress = [this](QString &Key) {
        Guard(QStringLiteral("BudgetGridKeyPress"), [this, &Key] { BudgetGridKeyPress(Key); });
    };
    BudgetGrid->setOnSelectCell([this](QObject *, int Col, int Row, bool &CanSelect) {
        Guard(QStringLiteral("BudgetGridSelectCell"),
              [this, Col, Row, &CanSelect] { BudgetGridSelectCell(Col, Row, CanSelect); });
    });
    BudgetGrid->OnCustomDrawCell = [this](TAdvStringGrid *, int Col, int Row, const QRect &Rect, TGridDrawState) {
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
    return Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert);
}

// --- load and save

void TxpIndividualPlanEditForm::LoadData()
{
    if (Table->Active())
        Table->Close();
    TxpEditForm::LoadData();
    const qint32 plan = PlanID();
    RemoveDuplicateBudgetRows(plan);
    HeaderLabel->setText(xp::format(
        m_headerFormat,
        {xp::sqlText(xp::format(QStringLiteral("select REPLACE(Name, '-', '/') as name from school_year where xp_key = %d;"),
                                {qint64(fieldInt("school_year"))}))}));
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
    qryEmployee->SetSQL(xp::format(
        QStringLiteral("SELECT xp_f_get_mid_fio(ip.mid, 0)::varchar(190) AS fio, sy.name AS syname, ip.status, "
                       "d.name AS cathedra, p.pid, (p.name || ' (' || trim(to_char(ip.rate / 100.00, '0.00')) || ')') AS "
                       "position_name, xp_f_get_mid_fio(ip.verified_mid, 0) AS ver_fio, xp_f_get_mid_fio(ip.approved_mid, "
                       "0) AS appr_fio \r\n  FROM individual_plans ip \r\n  LEFT JOIN school_year sy ON sy.xp_key = "
                       "ip.school_year \r\n  LEFT JOIN positions p ON p.pid = ip.positionid \r\n  LEFT JOIN vw_divisions d "
                       "ON d.id = ip.depid \r\n WHERE ip.id = %d"),
        {qint64(PlanID())}));
    qryEmployee->Open();
    edtAppr->setText(xp::fieldText(*qryEmployee, "appr_fio"));
    edtVer->setText(xp::fieldText(*qryEmployee, "ver_fio"));
}

void TxpIndividualPlanEditForm::LoadTasks()
{
    TStringList months;
    FillMonthList(months, xp::dateToDays(xp::today()));
    termcolumn->Properties()->setItems(months);
    tasksGrid->BeginUpdate();
    tasksGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM individual_plan_tasks WHERE ip_id = %s"), {QString::number(PlanID())}));
    int number = 0;
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *node = tasksGrid->Add();
        node->setValue(nppcolumn->ItemIndex(), ++number);
        TField *task = q->FieldByName(QStringLiteral("task"));
        TField *term = q->FieldByName(QStringLiteral("term"));
        node->setValue(taskcolumn->ItemIndex(), task->IsNull() ? QVariant() : QVariant(task->AsString()));
        node->setValue(termcolumn->ItemIndex(), term->IsNull() ? QVariant() : QVariant(term->AsString()));
        node->setValue(performedcolumn->ItemIndex(), xp::fieldInt(*q, "performed") == 1);
    }
    q->Close();
    tasksGrid->FullExpand();
    tasksGrid->EndUpdate();
    for (TcxTreeListNode *node = tasksGrid->GetFirstNode(); node; node = node->GetNextSibling())
        node->OptimalHeight();
    tasksGrid->ApplyBestFit();
}

void TxpIndividualPlanEditForm::SaveTasks()
{
    const QString table = QStringLiteral("individual_plan_tasks");
    const QString plan = QString::number(PlanID());
    QString script = xp::format(QStringLiteral("DELETE FROM %0:s WHERE ip_id = %1:s; "), {table, plan});
    for (TcxTreeListNode *node = tasksGrid->GetFirstNode(); node; node = node->GetNextSibling()) {
        auto cell = [node](const TcxTreeListColumn *Column) {
            const QVariant v = node->getValue(Column->ItemIndex());
            return !v.isValid() || v.isNull() || v.toString().isEmpty() ? QVariant() : QVariant(v.toString());
        };
        script += xp::format(
            QStringLiteral("INSERT INTO %0:s (ip_id, task, term, performed) VALUES (%1:s, %2:s, %3:s::varchar(250), %4:d); "),
            {table, plan, VariantAsSQL(cell(taskcolumn)), VariantAsSQL(cell(termcolumn)),
             qint64(node->getValue(performedcolumn->ItemIndex()).toBool() ? 1 : 0)});
    }
    // One text: the service runs it as one transaction, so a refused row
    // keeps the tasks stored before.
    dataModule().ExecuteSQL(script);
}

void TxpIndividualPlanEditForm::SaveData()
{
    if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
        Table->Edit();
    Accepted = true;
    TxpEditForm::SaveData();
    KeptKinds = QStringLiteral("0");
    KeptCourses = QStringLiteral("0");
    SaveTasks();
    SaveTeachingSection();
    for (int mode : {0, 1, 2, 4})
        SaveSection(mode);
    SaveContent();
    CheckObsoleteDistribution();
}

// The section pages fill these in; until then they hold nothing to load or save.
void TxpIndividualPlanEditForm::LoadTeachingSection() {}
void TxpIndividualPlanEditForm::LoadSection(int) {}
void TxpIndividualPlanEditForm::LoadContent() {}
void TxpIndividualPlanEditForm::SaveTeachingSection() {}
void TxpIndividualPlanEditForm::SaveSection(int) {}
void TxpIndividualPlanEditForm::SaveContent() {}
void TxpIndividualPlanEditForm::CheckObsoleteDistribution() {}

void TxpIndividualPlanEditForm::SaveContinueButtonClick()
{
    if (IsNewRecord()) {
        SaveButtonClick();
        return;
    }
    if (!ValidateData())
        return;
    SaveData();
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
    const qint32 user = currentUserMid();
    const qint32 teacher = PlanTeacher();
    CanCheck = planRightLevel(PlanRightsObject + QStringLiteral(". Проверка и утверждение")) == 2;
    PlanLevel = planRightLevel(PlanRightsObject + QStringLiteral(". Администратор"));
    DepartmentLevel = 0;
    OwnLevel = 0;
    if (PlanLevel != 2) {
        DepartmentLevel = planRightLevel(PlanRightsObject + QStringLiteral(". Подразделение"));
        if (DepartmentLevel == 2
            && xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(*) FROM vw_personnel_with_dep vd WHERE mid = %0:d AND "
                                                    "EXISTS (SELECT 1 FROM vw_personnel_with_dep vd1 WHERE vd1.mid = %1:d "
                                                    "AND vd1.depid = vd.depid)"),
                                     {qint64(user), qint64(teacher)}))
                   > 0)
            PlanLevel = 2;
    }
    if (PlanLevel != 2) {
        OwnLevel = planRightLevel(PlanRightsObject);
        if (OwnLevel == 2 && teacher == user)
            PlanLevel = 2;
    }
    const bool fullRight = OwnLevel == 2 || PlanLevel == 2 || DepartmentLevel == 2;
    for (QWidget *w : std::initializer_list<QWidget *>{cxDBCheckBox1, cxDBTextEdit4, cxDBDateEdit1, cxDBDateEdit2})
        w->setEnabled(CanCheck);
    cbAppr->setEnabled(CanCheck && !cbPerf->Checked() && fullRight);
    cbPerf->setEnabled(cbAppr->Checked() && !cbVer->Checked() && (teacher == user || fullRight));
    cbVer->setEnabled(CanCheck && cbAppr->Checked() && cbPerf->Checked() && fullRight);
    if (PlanLevel != 2)
        DisableSectionPages();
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

void TxpIndividualPlanEditForm::DisableSectionPages()
{
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->widget(i) != MainPage)
            disableSectionControls(PageControl->widget(i));
}

// --- the status flags

void TxpIndividualPlanEditForm::FioToTextEdit(TcxTextEdit *Edit, qint32 Mid)
{
    Edit->setText(Mid == 0 ? QString()
                           : xp::sqlText(xp::format(QStringLiteral("SELECT xp_format_fio(p.LastName, p.FirstName, "
                                                                   "p.Patronymic,0)::varchar(90) fio FROM people p WHERE "
                                                                   "mid = %d"),
                                                    {qint64(Mid)})));
}

void TxpIndividualPlanEditForm::cbApprClick()
{
    if (!editingRow())
        return;
    if (cbAppr->Checked()) {
        setFieldValue("status", QStringLiteral("Утвержден"));
        setFieldValue("approved_mid", currentUserMid());
    } else {
        setFieldValue("status", QStringLiteral("Новый"));
        setFieldValue("approved_mid", 0);
        cbPerf->setEnabled(false);
    }
    FioToTextEdit(edtAppr, fieldInt("approved_mid"));
}

void TxpIndividualPlanEditForm::cbPerfClick()
{
    if (cbPerf->Checked()) {
        setFieldValue("status", QStringLiteral("Выполнен"));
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
        setFieldValue("verified_mid", currentUserMid());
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
    nppcolumn = tasksGrid->ColumnByName(QStringLiteral("nppcolumn"));
    taskcolumn = tasksGrid->ColumnByName(QStringLiteral("taskcolumn"));
    termcolumn = tasksGrid->ColumnByName(QStringLiteral("termcolumn"));
    performedcolumn = tasksGrid->ColumnByName(QStringLiteral("performedcolumn"));
}

// --- the budget page

void TxpIndividualPlanEditForm::ShowBudgetLines()
{
    const QStringList lines = BuildPlanBudgetLines(PlanID(), BudgetRecord);
    QLabel *labels[] = {cxLabel11, cxLabel12, cxLabel13, cxLabel14};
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
    g->setRowCount(BudgetFirstRow + 1);
    drawBudgetHeader();
    static const char *const values[] = {"plan_1", "fact_1", "plan_2", "fact_2", "s_plan", "s_fact"};
    qint64 subTotal[6] = {}, total[6] = {};
    auto writeSums = [g](int Row, const QString &Caption, const qint64 (&Sums)[6]) {
        g->setCells(0, Row, Caption);
        g->MergeCells(0, Row, 2, 1);
        for (int i = 0; i < 6; ++i)
            g->setCells(2 + i, Row, QString::number(Sums[i]));
        g->setCells(BudgetKeyCol, Row, QStringLiteral("0"));
    };
    int row = BudgetFirstRow;
    int section = 0;
    int sectionRow = BudgetFirstRow;
    SubTotalRow = -1;
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        const bool sectionRowHere = xp::fieldText(Rows, "parent").isEmpty();
        const int count = xp::fieldInt(Rows, "count");
        if (sectionRowHere) {
            if (xp::fieldInt(Rows, "num") == 5) {
                writeSums(row, QStringLiteral("Итого:"), subTotal);
                SubTotalRow = row;
                ++row;
            }
            g->setRowCount(g->RowCount() + count);
            g->MergeCells(0, row, 1, count);
            g->setCells(0, row, QString::number(++section));
        }
        g->setCells(1, row, xp::fieldText(Rows, "name"));
        for (int i = 0; i < 6; ++i)
            g->setCells(2 + i, row, xp::fieldText(Rows, values[i]));
        const QString key = xp::fieldText(Rows, "id");
        g->setCells(BudgetKeyCol, row, key);
        if (key == QLatin1String("0"))
            sectionRow = row;
        g->setCells(BudgetParentCol, row, QString::number(sectionRow));
        g->setCells(BudgetCountCol, row, QString::number(count));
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
    if (Row < BudgetFirstRow)
        return PlanColorActiveBorder;
    if (Col >= 1 && Col <= 5 && BudgetGrid->Cells(BudgetKeyCol, Row) != QLatin1String("0"))
        return PlanColorWhite;
    return PlanColorMenu;
}

void TxpIndividualPlanEditForm::BudgetGridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect)
{
    Painter.fillRect(Rect.adjusted(0, 0, -1, -1), xp::tcolorToQColor(BudgetCellColor(Col, Row), BudgetGrid->palette()));
    const QString text = BudgetGrid->Cells(Col, Row);
    if (text.isEmpty())
        return;
    const QRect textRect = Rect.adjusted(4, 0, -4, 0);
    const int flags = Qt::TextWordWrap | Qt::AlignVCenter | (Col <= 1 ? Qt::AlignLeft : Qt::AlignHCenter);
    const QRect needed = QFontMetrics(BudgetGrid->font()).boundingRect(QRect(0, 0, std::max(textRect.width(), 1), 100000),
                                                                      flags, text);
    if (needed.height() > Rect.height()) {
        BudgetGrid->setRowHeights(Row, needed.height() + 2);
        return;
    }
    Painter.setPen(BudgetGrid->palette().color(QPalette::Text));
    Painter.drawText(textRect, flags, text);
}

void TxpIndividualPlanEditForm::BudgetGridKeyPress(QString &Key)
{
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
