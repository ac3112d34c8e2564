/*
 * Edits one department's teaching-load budget for a school year, as a header record and a tree of
 * disciplines with group counts, programme hours and computed totals. LoadBudget runs the query
 * built by BudgetSQL and keeps the result as records in Budget; FillGrid turns those records into
 * discipline groups, discipline rows and a grand-total row. In term mode a row points at its
 * record, so an edit goes from the cell into the record and then up through the sums. SaveData
 * writes the header and then the records in one transaction, and only after ValidateData has
 * accepted. Rows and records share a lifetime, so ClearBudget drops both together.
 */
#include "CathedraBudgetEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "DialogConstructorUnit.h"
#include "EditTableFields.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Set on a department's id to get the id of its division: loadApprovers ORs it in, so department 5
// becomes division 536870917.
constexpr qint32 CathedraDivisionBit = 536870912;
// Upper limit of the number columns. GridEditValueChanged pulls larger typed values back to it.
// One count times one hours value at this limit is 1,073,610,756, which still fits the 32-bit int
// of the totals.
constexpr int MaxCellValue = 32766;

// 0 is the key the callers read as "nothing chosen": the filters take it as "all", and SaveData
// stores null instead of it.
qint32 comboKey(const TcxComboBox *Combo)
{
    return qint32(GetSelectedKey(Combo, 0));
}

// An empty cell reads as 0, because an empty QVariant converts to 0. FillGrid relies on this when
// it adds hours to a row it has just created, and CalcRow when a count is missing.
int cellInt(const TcxTreeListNode *Node, const TcxTreeListColumn *Column)
{
    return Node->getValue(Column->ItemIndex()).toInt();
}

void setCell(TcxTreeListNode *Node, const TcxTreeListColumn *Column, const QVariant &Value)
{
    Node->setValue(Column->ItemIndex(), Value);
}

} // namespace

// The deferred tag lets the controls exist before creation is finished. While the base constructor
// runs, virtual calls don't reach this class, and overrides such as FormCreate and SetAccess use
// edtLevel and ApplyButton without a null check, so buildUi has to come before FinishCreate.
TCathedraBudgetEditForm::TCathedraBudgetEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Empties the tree and the records while both members still exist, since the rows hold plain
// pointers into Budget.
TCathedraBudgetEditForm::~TCathedraBudgetEditForm()
{
    ClearBudget();
}

void TCathedraBudgetEditForm::buildUi()
{
    setObjectName(QStringLiteral("CathedraBudgetEditForm"));
    setWindowTitle(QStringLiteral("Расчёт объема учебной работы"));
    UnitName = QStringLiteral("CathedraBudgetEditFormUnit");
    resize(1340, 700);
    // The load, staff count and approval date editors are bound to this table through DataSource.
    // The combo boxes are not bound, so LoadData and SaveData carry their values to and from the
    // fields by hand; a new combo needs a line in both.
    Table->SetTableName(QStringLiteral("cathedra_budget"));
    Table->KeyField = QStringLiteral("id");
    // Wraps a handler so that it runs inside Guard under its name. The name is kept as a bare
    // pointer and read at each call, so pass string literals, not temporary buffers.
    auto guarded = [this](const char *Name, void (TCathedraBudgetEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(4, 4, 4, 4);
    auto *top = new QGridLayout;
    client->addLayout(top);
    auto combo = [this](const char *Name, int Width) {
        auto *c = new TcxComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        c->setMinimumWidth(Width);
        return c;
    };
    // Takes two grid columns, the caption at Col and the editor at Col + 1, which is why the calls
    // step by two. The buddy link lets a caption's shortcut key move focus to its editor.
    auto place = [this, top](int Row, int Col, const QString &Caption, QWidget *Editor) {
        auto *label = new QLabel(Caption, ClientPanel);
        label->setBuddy(Editor);
        top->addWidget(label, Row, Col);
        top->addWidget(Editor, Row, Col + 1);
    };
    edtLevel = combo("edtLevel", 80);
    edtYear = combo("edtYear", 130);
    edtCathedra = combo("edtCathedra", 300);
    cxMilprof = combo("cxMilprof", 160);
    place(0, 0, QStringLiteral("Уровень"), edtLevel);
    place(0, 2, QStringLiteral("Уч. год"), edtYear);
    place(0, 4, QStringLiteral("Кафедра"), edtCathedra);
    place(0, 6, QStringLiteral("ВС"), cxMilprof);
    edtStudyLoad = new TcxDBTextEdit(ClientPanel);
    edtStudyLoad->setObjectName(QStringLiteral("edtStudyLoad"));
    edtStudyLoad->SetDataSource(DataSource);
    edtStudyLoad->SetDataField(QStringLiteral("study_load"));
    edtStudyLoad->setMaximumWidth(100);
    place(0, 8, QStringLiteral("Объём нагрузки\nучебного подразделения"), edtStudyLoad);
    edtStaffCount = new TcxDBTextEdit(ClientPanel);
    edtStaffCount->setObjectName(QStringLiteral("edtStaffCount"));
    edtStaffCount->SetDataSource(DataSource);
    edtStaffCount->SetDataField(QStringLiteral("staff_count"));
    edtStaffCount->setMaximumWidth(60);
    place(1, 0, QStringLiteral("Кол-во сотрудников"), edtStaffCount);
    cbKurs = combo("cbKurs", 100);
    place(1, 2, QStringLiteral("Курс"), cbKurs);
    cbPredmet = combo("cbPredmet", 300);
    place(1, 4, QStringLiteral("Дисциплина"), cbPredmet);
    cbCourse = combo("cbCourse", 300);
    place(2, 4, QStringLiteral("Дисциплина РПД"), cbCourse);
    cxSemester = new QCheckBox(QStringLiteral("Семестры"), ClientPanel);
    cxSemester->setObjectName(QStringLiteral("cxSemester"));
    cxSemester->setChecked(true);
    top->addWidget(cxSemester, 2, 0, 1, 2);
    cbPart = combo("cbPart", 60);
    // The item order is part of the logic: loadAndFill passes the index to FillGrid as Part, where
    // 0 keeps both halves of the year, 1 the odd terms and 2 the even ones.
    for (const QString &s : {QStringLiteral("Все"), QStringLiteral("I"), QStringLiteral("II")})
        cbPart->addItem(s);
    cbPart->setCurrentIndex(0);
    top->addWidget(cbPart, 2, 3);
    RefreshButton = new TAdvGlowButton(ClientPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    // With autoDefault on, Enter pressed in a field of a Qt dialog could press this button and
    // start a reload.
    RefreshButton->setAutoDefault(false);
    top->addWidget(RefreshButton, 2, 6);
    top->setColumnStretch(10, 1);

    // Black text throughout; a discipline group's row on a light grey ground.
    cxGrayHeaderStyleRep = new TcxStyleRepository(this);
    // The styles are found again by these names in cxGrayHeaderStyleRepLoaded, so a renamed style
    // must be renamed there too.
    cxGrayHeaderStyleRep->setObjectName(QStringLiteral("cxGrayHeaderStyleRep"));
    for (const char *name : {"StylePredmet", "StyleKurs"}) {
        TcxStyle *s = cxGrayHeaderStyleRep->Styles().Add();
        s->setName(QString::fromLatin1(name));
        s->setTextColor(clBlack);
        const bool group = s->Name() == QLatin1String("StylePredmet");
        if (group)
            s->setColor(TColor(0xE8E8E8));
        // Only the group style claims a background colour; the other one sets just the text colour
        // and leaves the ground to the grid.
        s->setAssignedValues(group ? TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor}
                                   : TcxStyleValues{TcxStyleValue::svTextColor});
    }
    Grid = new TcxTreeList(ClientPanel);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setStyleRepository(cxGrayHeaderStyleRep);
    client->addWidget(Grid, 1);
    // A parent band must be added before its children, because the link is made through the
    // parent's index.
    auto band = [this](const QString &Caption, TcxTreeListBand *Parent) {
        TcxTreeListBand *b = Grid->Bands().Add();
        b->Caption()->setText(Caption);
        if (Parent)
            b->Position()->setBandIndex(Parent->Index());
        return b;
    };
    // Number columns get the integer type and the upper limit that GridEditValueChanged later
    // reads from the column's properties. The text and key columns get neither from here.
    auto column = [this](TcxTreeListBand *Band, const char *Name, const QString &Caption, int Width, bool Number) {
        TcxTreeListColumn *c = Grid->CreateColumn(Band);
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->setWidth(Width);
        if (Number) {
            c->Properties()->setMaxValue(MaxCellValue);
            c->DataBinding()->setValueType(QStringLiteral("Integer"));
        }
        return c;
    };
    CourseCol = column(band(QStringLiteral("Курс / семестр"), nullptr), "CourseCol", QStringLiteral("дисциплина (практика)"), 260,
                       false);
    MilProfCol = column(band(QStringLiteral("Военная специальность (специализация)"), nullptr), "MilProfCol",
                        QStringLiteral("учебный план"), 120, false);
    PlanHoursCol = column(band(QStringLiteral("Всего аудит. часов по всем видам занятий"), nullptr), "PlanHoursCol",
                          QStringLiteral("по плану"), 60, true);
    StudentCol = column(band(QStringLiteral("Числен- ность"), nullptr), "StudentCol", QStringLiteral("обуч-ся"), 50, true);
    TcxTreeListBand *counts = band(QStringLiteral("Кол-во уч. групп или подгрупп"), nullptr);
    StreamCol = column(band(QStringLiteral("в составе уч. потока"), counts), "StreamCol", QStringLiteral("потоки"), 50, true);
    GroupCol = column(band(QStringLiteral("в составе уч. группы"), counts), "GroupCol", QStringLiteral("группы"), 50, true);
    TcxTreeListBand *split = band(QStringLiteral("на которых уч. группа делится на подгруппы"), counts);
    Group15Col = column(split, "Group15Col", QStringLiteral("до 15 чел"), 50, true);
    Group8Col = column(split, "Group8Col", QStringLiteral("до 8 чел"), 50, true);
    Group4Col = column(split, "Group4Col", QStringLiteral("менее 8 чел"), 50, true);
    TcxTreeListBand *lessons = band(QStringLiteral("Проведение аудиторных занятий"), nullptr);
    TcxTreeListBand *stream = band(QStringLiteral("в потоке"), lessons);
    LectureCol = column(stream, "LectureCol", QStringLiteral("по программе"), 60, true);
    LectureTotalCol = column(stream, "LectureTotalCol", QStringLiteral("всего"), 50, true);
    TcxTreeListBand *groups = band(QStringLiteral("проведение групповых занятий"), lessons);
    TcxTreeListBand *group = band(QStringLiteral("в группе"), groups);
    GroupHoursCol = column(group, "GroupHoursCol", QStringLiteral("по программе"), 60, true);
    GroupHoursTotalCol = column(group, "GroupHoursTotalCol", QStringLiteral("всего"), 50, true);
    TcxTreeListBand *subgroups = band(QStringLiteral("в подгруппах"), groups);
    TcxTreeListBand *g15 = band(QStringLiteral("до 15 чел"), subgroups);
    Group15HoursCol = column(g15, "Group15HoursCol", QStringLiteral("по программе"), 60, true);
    Group15HoursTotalCol = column(g15, "Group15HoursTotalCol", QStringLiteral("всего"), 50, true);
    TcxTreeListBand *g8 = band(QStringLiteral("до 8 чел"), subgroups);
    Group8HoursCol = column(g8, "Group8HoursCol", QStringLiteral("по программе"), 60, true);
    Group8HoursTotalCol = column(g8, "Group8HoursTotalCol", QStringLiteral("всего"), 50, true);
    TcxTreeListBand *g4 = band(QStringLiteral("менее 8 чел"), subgroups);
    Group4HoursCol = column(g4, "Group4HoursCol", QStringLiteral("по программе"), 60, true);
    Group4HoursTotalCol = column(g4, "Group4HoursTotalCol", QStringLiteral("всего"), 50, true);
    TotalHoursCol = column(band(QStringLiteral("Всего часов по всем видам аудиторных занятий"), nullptr), "TotalHoursCol",
                           QStringLiteral("час"), 90, true);
    // These columns are not for the user. They hold the keys by which FillGrid decides whether the
    // next record belongs to the current row. CIDColumn has two meanings: the discipline group's
    // id on a top-level row and the discipline's id on a row below it.
    TcxTreeListBand *hidden = band(QString(), nullptr);
    hidden->setVisible(false);
    BudgetIDCol = column(hidden, "BudgetIDCol", QString(), 10, false);
    CIDColumn = column(hidden, "CIDColumn", QString(), 10, false);
    EYIDColumn = column(hidden, "EYIDColumn", QString(), 10, false);
    TLIDColumn = column(hidden, "TLIDColumn", QString(), 10, false);
    for (TcxTreeListColumn *c : {BudgetIDCol, CIDColumn, EYIDColumn, TLIDColumn})
        c->setVisible(false);
    Grid->ApplyBands(0);
    Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // The five programme-hours columns share one caption and differ only by the bands above them.
    // In the row dialog they need labels of their own. Labels are matched by position, so this
    // list must keep the order of hoursColumns().
    const QStringList labels{QStringLiteral("В потоке"), QStringLiteral("В группе"), QStringLiteral("В подгруппе до 15 чел."),
                             QStringLiteral("В подгруппе до 8 чел."), QStringLiteral("В подгруппе менее 8 чел.")};
    for (int k = 0; k < 5; ++k)
        hoursColumns().at(k)->Properties()->setDCLabel(labels.at(k));
    showInDialog({});
    // Allow is captured by reference and the grid reads it on return, so the handler has to run
    // inside this call and cannot be postponed.
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &allow) {
        Guard(QStringLiteral("GridEditing"), [this, c, &allow] { GridEditing(c, allow); });
    });
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEditValueChanged"), [this, c] { GridEditValueChanged(c); });
    });
    Grid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEdited"), [this, c] { GridEdited(c); });
    });
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *n, TcxStyle *&st) {
        GridcxTreeListStylesGetContentStyle(n, st);
    });
    cxGrayHeaderStyleRepLoaded();

    auto *bottom = new QHBoxLayout;
    client->addLayout(bottom);
    edtStatus = combo("edtStatus", 110);
    // The index is what goes into the status field: 0, 1 or 2 in this order. Reordering or
    // inserting items would change the meaning of stored budgets.
    for (const QString &s : {QStringLiteral("Проект"), QStringLiteral("Утвержден"), QStringLiteral("Архив")})
        edtStatus->addItem(s);
    auto *statusLabel = new QLabel(QStringLiteral("Статус"), ClientPanel);
    statusLabel->setBuddy(edtStatus);
    bottom->addWidget(statusLabel);
    bottom->addWidget(edtStatus);
    edtApproveDate = new TcxRxDBDateEdit(ClientPanel);
    edtApproveDate->setObjectName(QStringLiteral("edtApproveDate"));
    edtApproveDate->SetDataSource(DataSource);
    edtApproveDate->SetDataField(QStringLiteral("approvedate"));
    auto *dateLabel = new QLabel(QStringLiteral("Дата утверждения"), ClientPanel);
    dateLabel->setBuddy(edtApproveDate);
    bottom->addWidget(dateLabel);
    bottom->addWidget(edtApproveDate);
    edtApprover = combo("edtApprover", 360);
    auto *approverLabel = new QLabel(QStringLiteral("Утвердил"), ClientPanel);
    approverLabel->setBuddy(edtApprover);
    bottom->addWidget(approverLabel);
    bottom->addWidget(edtApprover, 1);
    ApplyButton = new TAdvGlowButton(ClientPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setText(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    ApplyButton->setAutoDefault(false);
    bottom->addWidget(ApplyButton);

    // The combo handlers hang on activated, which Qt emits for a user's choice and not for a
    // change made in code, so LoadData can select keys without running handlers that clear the
    // budget. The check box uses toggled, which setChecked also emits; its initial check is made
    // before this point and therefore triggers nothing.
    connect(RefreshButton, &QAbstractButton::clicked, this, guarded("RefreshButtonClick", &TCathedraBudgetEditForm::RefreshButtonClick));
    connect(ApplyButton, &QAbstractButton::clicked, this, guarded("ApplyButtonClick", &TCathedraBudgetEditForm::ApplyButtonClick));
    for (TcxComboBox *c : {edtYear, edtLevel, edtApprover})
        connect(c, &QComboBox::activated, this, guarded("edtYearChange", &TCathedraBudgetEditForm::edtYearChange));
    connect(edtCathedra, &QComboBox::activated, this, guarded("edtCathedraChange", &TCathedraBudgetEditForm::edtCathedraChange));
    connect(cxMilprof, &QComboBox::activated, this, guarded("cxMilprofChange", &TCathedraBudgetEditForm::cxMilprofChange));
    connect(cxSemester, &QCheckBox::toggled, this, guarded("cxSemesterChange", &TCathedraBudgetEditForm::cxMilprofChange));
    connect(cbPredmet, &QComboBox::activated, this, guarded("cbPredmetSelect", &TCathedraBudgetEditForm::cbPredmetSelect));
    connect(edtStatus, &QComboBox::activated, this, [this] { MarkModified(); });
}

// --- styles

void TCathedraBudgetEditForm::cxGrayHeaderStyleRepLoaded()
{
    // Until this lookup has run both pointers are unset, which is why the style callback tests
    // StylePredmet before using it.
    StylePredmet = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("StylePredmet"));
    StyleKurs = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("StyleKurs"));
}

void TCathedraBudgetEditForm::GridcxTreeListStylesGetContentStyle(TcxTreeListNode *Node, TcxStyle *&Style)
{
    // Level 0 covers the discipline groups and also the grand-total row, since both are added at
    // the top of the tree.
    if (Node && Node->Level() == 0 && StylePredmet)
        Style = StylePredmet;
}

// --- the record's fields

void TCathedraBudgetEditForm::setFieldValue(const char *Name, const QVariant &Value)
{
    methodical::setTableField(Table, Name, Value);
}

qint32 TCathedraBudgetEditForm::fieldInt(const char *Name) const
{
    return methodical::tableFieldInt(Table, Name);
}

// An ID that is not a number gives 0. BudgetSQL uses this value to pick the stored rows, and
// SaveDetails writes it into the inserted ones.
qint32 TCathedraBudgetEditForm::BudgetID() const
{
    return ID.toInt();
}

// --- creation and display

void TCathedraBudgetEditForm::FormCreate()
{
    // The lists are filled here once, before any record is shown, because LoadData selects entries
    // in them by key. Without a data module the form stops here with empty lists. Years and
    // departments are limited to those that occur in vw_plan, the view the budget is computed
    // from.
    TxpEditForm::FormCreate();
    if (!xpDataModule())
        return;
    dataModule().FillComboFromSQL(
        edtLevel,
        QStringLiteral("SELECT ideducationlevel, CASE ideducationlevel WHEN 1 THEN 'ВО' WHEN 2 THEN 'СПО' WHEN 3 THEN 'ДПО' END "
                       "as shortname FROM education_levels WHERE ideducationlevel IN (1,2,3) ORDER BY ideducationlevel"),
        false, false);
    dataModule().FillComboFromSQL(edtYear,
                                  QStringLiteral("select sy.xp_key, sy.name from school_year sy where sy.xp_key in "
                                                 "(select school_year from vw_plan) order by sy.begdate"),
                                  false, false);
    dataModule().FillComboFromSQL(edtCathedra,
                                  QStringLiteral("select c.idcathedra, c.cathedra from cathedras c where c.idcathedra in "
                                                 "(select idcathedra from vw_plan) order by c.cathedra"),
                                  false, false);
}

// The title is set after the base call so that this text is the one that stays. The speciality
// list is loaded here because it depends on the department and year selected by then.
void TCathedraBudgetEditForm::FormShow()
{
    TxpEditForm::FormShow();
    setWindowTitle(QStringLiteral("Расчёт объема учебной работы"));
    LoadPlanFilter();
}

// The base runs first, so ReadOnly is read after it has done its part. The same flag keeps
// editableRow from letting cells be edited.
void TCathedraBudgetEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    ApplyButton->setVisible(!ReadOnly);
}

// Year and department can be chosen only while the budget is new; LoadData locks them again for an
// existing record, whose stored rows were gathered for that pair.
void TCathedraBudgetEditForm::NewData()
{
    TxpEditForm::NewData();
    edtStatus->setCurrentIndex(0);
    edtYear->setEnabled(true);
    edtCathedra->setEnabled(true);
}

// Order matters here: the header's keys are selected first, because loadApprovers reads the
// department from its combo and comboKey reads the others. The grid is then filled with every
// filter at 0, so an opened budget shows all its disciplines.
void TCathedraBudgetEditForm::LoadData()
{
    m_loading = true;
    // Resets the flag on every way out, including an exception from one of the queries.
    const auto done = qScopeGuard([this] { m_loading = false; });
    TxpEditForm::LoadData();
    edtYear->setEnabled(false);
    edtCathedra->setEnabled(false);
    edtStatus->setCurrentIndex(fieldInt("status"));
    SelectComboByKey(edtLevel, fieldInt("ideducationlevel"));
    SelectComboByKey(edtYear, fieldInt("school_year"));
    SelectComboByKey(edtCathedra, fieldInt("idcathedra"));
    loadApprovers();
    const qint32 approver = fieldInt("approvemid");
    // Neither an unset approver nor one missing from the department's list selects anything:
    // findData gives -1 for a key it can't find.
    edtApprover->setCurrentIndex(approver > 0 ? edtApprover->findData(approver) : -1);
    TotalRow = nullptr;
    LoadBudget(fieldInt("ideducationlevel"), fieldInt("school_year"), fieldInt("idcathedra"), comboKey(cxMilprof));
    FillGrid(0, 0, 0, 0, cxSemester->isChecked());
}

// The verdict is kept in Accepted because SaveData has no other way to learn it. Each path that
// saves must therefore validate first, as RefreshButtonClick and ApplyButtonClick do.
bool TCathedraBudgetEditForm::ValidateData()
{
    Accepted = TxpEditForm::ValidateData();
    return Accepted;
}

void TCathedraBudgetEditForm::SaveData()
{
    // The base posts nothing unless validated; neither are the rows then.
    if (!Accepted)
        return;
    // Field values can be set only while the dataset is in edit or insert state, so a record that
    // is merely being browsed is switched to edit first.
    if (Table->Active() && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // A status with no selection is stored as 0, the first item. The keys below are stored as null
    // when nothing is chosen, so that no reference to a record 0 is written.
    setFieldValue("status", edtStatus->currentIndex() < 0 ? 0 : edtStatus->currentIndex());
    setFieldValue("school_year", comboKey(edtYear) > 0 ? QVariant(comboKey(edtYear)) : QVariant());
    setFieldValue("idcathedra", comboKey(edtCathedra) > 0 ? QVariant(comboKey(edtCathedra)) : QVariant());
    setFieldValue("ideducationlevel", comboKey(edtLevel) > 0 ? QVariant(comboKey(edtLevel)) : QVariant());
    setFieldValue("approvemid", comboKey(edtApprover) > 0 ? QVariant(comboKey(edtApprover)) : QVariant());
    // The budget and its rows stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The header goes first: SaveDetails puts BudgetID() into each row it inserts.
        TxpEditForm::SaveData();
        SaveDetails();
    });
    // Reached only if the transaction did not throw. After a failed save the form still counts as
    // modified and RefreshButtonClick will ask again.
    Modified = false;
}

// --- the filters

void TCathedraBudgetEditForm::LoadPlanFilter()
{
    // Offers only specialities that the department has in that year's plan, with the same tt_type
    // condition that BudgetSQL applies. The blocker keeps the clearing and refilling from sending
    // change signals.
    const QSignalBlocker block(cxMilprof);
    cxMilprof->clear();
    dataModule().FillComboFromSQL(
        cxMilprof,
        xp::format(QStringLiteral("select m.mpid, coalesce(nullif(trim(m.shortname),''), m.name) from militaryprofession m "
                                  "where m.mpid in (select p.mpid from vw_plan p where p.idcathedra=%0:d and p.school_year=%1:d "
                                  "and p.tt_type='t') order by 2"),
                   {comboKey(edtCathedra), comboKey(edtYear)}),
        true, false);
    cxMilprof->setCurrentIndex(0);
}

// Lists staff of the chosen department. With no department the key goes in as SQL null; null OR
// the bit is null, so coalesce falls back to d.id, the condition compares d.id with itself and
// every division passes. In that case the division's name is added to each entry to tell people
// apart.
void TCathedraBudgetEditForm::loadApprovers()
{
    const QSignalBlocker block(edtApprover);
    edtApprover->clear();
    const qint32 cathedra = comboKey(edtCathedra);
    dataModule().FillComboFromSQL(
        edtApprover,
        xp::format(QStringLiteral("select s.mid, concat_ws(', ',xp_format_fio(p.lastname,p.firstname,p.patronymic,1), "
                                  "pos.name,case when %0:s is null then d.name else null end)::character varying(250) as staff "
                                  "from vw_staff s join people p on p.mid=s.mid join positions pos on pos.pid=s.positionid "
                                  "join vw_divisions d on d.id=s.depid where d.id=coalesce(%0:s | %1:d,d.id) order by staff "),
                   {VariantAsSQL(cathedra > 0 ? QVariant(cathedra) : QVariant()), CathedraDivisionBit}),
        false, false);
}

// --- the load

QString TCathedraBudgetEditForm::BudgetSQL(qint32 Level, qint32 Year, qint32 Cathedra, qint32 Plan) const
{
    // The stored rows are this budget's only: the same discipline, course
    // year and term recur in every year's budget.
    return xp::format(
        QStringLiteral(
            "with lmp as (select l.id, l.title, STRING_AGG(mp.shortname, ', ' ORDER BY mp.shortname) AS milprofs \r\n"
            "  from large_mil_prof l join large_mil_prof_detail lmpd on lmpd.large_mil_prof_id=l.id \r\n"
            "  join militaryprofession mp on mp.mpid = lmpd.mil_prof_id where l.s_year_id=%1:d group by l.id, l.title) \r\n"
            "select d.id, tl.tlid, ey.eyid, ey.name as kurs, tl.name as semester, tl.number::integer as term_num, \r\n"
            "  concat_ws(' ',crs.title,crs.course_index) as title, t.cid, m.id as m_id, m.name as meta_course, t.trim_time, \r\n"
            "  COALESCE(lmp.title, t.milprof) as milprof, d.hours_total, d.instream, d.ingroup, d.ingroup15, d.ingroup8, \r\n"
            "  d.ingroup_l8, \r\n"
            "  coalesce(nullif(d.stream_count,0),cnt_stream, ceil(1.0*t.students / coalesce(nullif(sy.stream_size,0),100))) "
            "as stream_count, \r\n"
            "  coalesce(nullif(d.group_count,0),cnt_group, ceil(1.0*t.students / coalesce(nullif(sy.group_size,0),30))) "
            "as group_count, \r\n"
            "  coalesce(nullif(d.group15_count,0),cnt_15) as group15_count, \r\n"
            "  coalesce(nullif(d.group8_count,0), cnt_8) as group8_count, \r\n"
            "  coalesce(nullif(d.group_l8_count,0),cnt_less, ceil(1.0*t.students / coalesce(nullif(sy.small_size,0),15))) "
            "as group_l8_count, \r\n"
            "  t.students \r\n"
            "from (select tl.tlid, p.cid, sum(p.trim_time) as trim_time, \r\n"
            "    string_agg(DISTINCT milprof,', ' ORDER BY milprof) as milprof, \r\n"
            "    (select count(*) from groupuser where gid = any(array_agg(p.gid))) as students, \r\n"
            "    sum(sd.cnt_stream) as cnt_stream, sum(sd.cnt_group) as cnt_group, sum(sd.cnt_15) as cnt_15, \r\n"
            "    sum(sd.cnt_8) as cnt_8, sum(sd.cnt_less) as cnt_less \r\n"
            "  from vw_plan p \r\n"
            "  join termslist tl on tl.tlid=p.tlid \r\n"
            "  join educationyears ey on ey.eyid=tl.eyid \r\n"
            "  join militaryprofession m on m.mpid=p.mpid \r\n"
            "  left join edu_direction ed on ed.edu_direct_id=m.edu_direct_id \r\n"
            "  left join preparation_structure ps on ps.ps_id=ed.program_level \r\n"
            "  left join stream_distributions sd on sd.school_year=%1:d and sd.profid=m.mpid and sd.ps_id=ps.ps_id \r\n"
            "    and sd.kurs=ey.number and sd.type=0 \r\n"
            "  where coalesce(ps.education_level,1)=%0:d and p.idcathedra=%2:d and p.school_year=%1:d and p.tt_type='t' \r\n"
            "    and (m.mpid=%3:d or %3:d=0) \r\n"
            "  group by tl.tlid, p.cid) t \r\n"
            "join termslist tl on tl.tlid=t.tlid \r\n"
            "join courses crs on crs.cid=t.cid \r\n"
            "join school_year sy on sy.xp_key=%1:d \r\n"
            "join educationyears ey on ey.eyid=tl.eyid \r\n"
            "left join meta_course m on m.id=crs.meta_course \r\n"
            "left join cathedra_budget_detail d on d.eyid=tl.eyid and d.cid=t.cid and d.tlid=tl.tlid and d.budget=%4:d \r\n"
            "left join lmp on lmp.milprofs=t.milprof \r\n"
            "order by m.name, m.id, crs.title, crs.cid, ey.number, ey.eyid, tl.number::integer, tl.tlid"),
        {Level, Year, Cathedra, Plan, BudgetID()});
}

// Also run by the filter handlers, so the screen never shows figures for a choice that no longer
// holds. The term rows point into Budget; a row that outlived its record would make GridEdited
// write to freed memory.
void TCathedraBudgetEditForm::ClearBudget()
{
    Budget.clear();
    TotalRow = nullptr;
    if (Grid)
        Grid->Clear();
}

// Reads the records and rebuilds the lists that depend on them, but does not touch the tree beyond
// emptying it. The caller must follow with FillGrid.
void TCathedraBudgetEditForm::LoadBudget(qint32 Level, qint32 Year, qint32 Cathedra, qint32 Plan)
{
    ClearBudget();
    // Plan is compared with the speciality id, and 0 lifts that condition. A non-zero stored count
    // wins; otherwise the stream distribution is used, and for streams, groups and the smallest
    // subgroups a count from the number of students comes last. With 130 students and no sizes set
    // for the year that gives ceil(1.3) = 2 streams, ceil(4.33) = 5 groups and ceil(8.67) = 9
    // small subgroups. The factor 1.0 prevents integer division, which would turn 130 / 100 into
    // 1. The middle two subgroup counts have no such last step.
    const QString sql = BudgetSQL(Level, Year, Cathedra, Plan);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        auto r = std::make_unique<TBudgetRec>();
        r->id = xp::fieldInt(*q, "id");
        r->tlid = xp::fieldInt(*q, "tlid");
        r->eyid = xp::fieldInt(*q, "eyid");
        r->kurs = xp::fieldText(*q, "kurs");
        r->semester = xp::fieldText(*q, "semester");
        r->term_num = xp::fieldInt(*q, "term_num");
        r->title = xp::fieldText(*q, "title");
        r->cid = xp::fieldInt(*q, "cid");
        r->m_id = xp::fieldInt(*q, "m_id");
        r->meta_course = xp::fieldText(*q, "meta_course");
        r->trim_time = xp::fieldInt(*q, "trim_time");
        r->milprof = xp::fieldText(*q, "milprof");
        r->hours_total = xp::fieldInt(*q, "hours_total");
        r->instream = xp::fieldInt(*q, "instream");
        r->ingroup = xp::fieldInt(*q, "ingroup");
        r->ingroup15 = xp::fieldInt(*q, "ingroup15");
        r->ingroup8 = xp::fieldInt(*q, "ingroup8");
        r->ingroup_l8 = xp::fieldInt(*q, "ingroup_l8");
        r->stream_count = xp::fieldInt(*q, "stream_count");
        r->group_count = xp::fieldInt(*q, "group_count");
        r->group15_count = xp::fieldInt(*q, "group15_count");
        r->group8_count = xp::fieldInt(*q, "group8_count");
        r->group_l8_count = xp::fieldInt(*q, "group_l8_count");
        r->students = xp::fieldInt(*q, "students");
        Budget.push_back(std::move(r));
    }

    {
        // The whole budget query is nested here as a subquery, and again for the course keys and
        // the course years. BudgetSQL must therefore stay a single select without a closing
        // semicolon; its leading WITH is allowed inside parentheses in PostgreSQL. Each load runs
        // it four times in all, so added cost there counts fourfold.
        const QSignalBlocker block(cbPredmet);
        cbPredmet->clear();
        dataModule().FillComboFromSQL(
            cbPredmet,
            QStringLiteral("select m_id, meta_course from (%1) t group by m_id,meta_course order by meta_course").arg(sql), true,
            false);
        cbPredmet->setCurrentIndex(0);
    }
    // Collects the disciplines of the loaded budget as one list: rows with cid 12, 12 and 15 give
    // "12,15". No rows give null, which becomes an empty list.
    QVariant keys;
    dataModule().GetValueFromSQL(keys,
                                 QStringLiteral("select string_agg(distinct t.cid::character varying, ',') from (%1) t").arg(sql));
    // Parsed, so that only integers reach the filter's query.
    CourseKeys = ParseKeyList(keys.isNull() ? QString() : keys.toString(), QLatin1Char(',')).join(QLatin1Char(','));
    {
        const QSignalBlocker block(cbCourse);
        cbCourse->clear();
        // An empty key list would produce "in ()", which is a syntax error in SQL, so the query is
        // left out and the combo ends with no selection.
        if (!CourseKeys.isEmpty())
            dataModule().FillComboFromSQL(
                cbCourse, QStringLiteral("select cid, title from courses where cid in (%1) order by title").arg(CourseKeys), true,
                false);
        cbCourse->setCurrentIndex(cbCourse->count() > 0 ? 0 : -1);
    }
    {
        const QSignalBlocker block(cbKurs);
        cbKurs->clear();
        dataModule().FillComboFromSQL(
            cbKurs, QStringLiteral("select eyid, kurs from (%1) t group by eyid,kurs order by kurs").arg(sql), true, false);
        cbKurs->setCurrentIndex(0);
    }
}

// --- the tree

void TCathedraBudgetEditForm::FillGrid(qint32 Group, qint32 Course, qint32 Kurs, qint32 Part, bool Terms)
{
    // Builds the tree in one pass over Budget. A new row is opened when a key differs from that of
    // the row before, so the pass depends on the ORDER BY of BudgetSQL; unsorted records would
    // scatter one discipline over several rows. With Terms a row stands for one term, without it
    // for a whole course year. A filter value of 0 means no filter.
    Grid->Clear();
    TotalRow = nullptr;
    TcxTreeListNode *groupRow = nullptr;
    TcxTreeListNode *row = nullptr;
    const TcxTreeListColumn *counts[] = {StreamCol, GroupCol, Group15Col, Group8Col, Group4Col};
    const TcxTreeListColumn *hours[] = {LectureCol, GroupHoursCol, Group15HoursCol, Group8HoursCol, Group4HoursCol};
    const TcxTreeListColumn *totals[] = {LectureTotalCol, GroupHoursTotalCol, Group15HoursTotalCol, Group8HoursTotalCol,
                                         Group4HoursTotalCol};
    for (const std::unique_ptr<TBudgetRec> &p : Budget) {
        const TBudgetRec &r = *p;
        // Part is compared by parity: for Part 1, term 3 passes (1 = 1) and term 4 does not (0
        // against 1); for Part 2 it is the reverse. In year mode Part is ignored, because a row
        // there joins the terms. Skipping happens before the group check, so a group whose records
        // are all filtered out gets no row.
        if ((Group != 0 && Group != r.m_id) || (Course != 0 && Course != r.cid) || (Kurs != 0 && Kurs != r.eyid)
            || (Part != 0 && Terms && r.term_num % 2 != Part % 2))
            continue;
        // Forgetting the current row along with the group matters: otherwise a first discipline
        // with equal keys would be added to the previous group's last row.
        if (!groupRow || cellInt(groupRow, CIDColumn) != r.m_id) {
            groupRow = Grid->Add();
            setCell(groupRow, CIDColumn, r.m_id);
            setCell(groupRow, CourseCol, r.meta_course);
            row = nullptr;
        }
        if (!row || cellInt(row, CIDColumn) != r.cid || cellInt(row, EYIDColumn) != r.eyid
            || (Terms && cellInt(row, TLIDColumn) != r.tlid)) {
            row = groupRow->AddChild();
            setCell(row, CIDColumn, r.cid);
            setCell(row, EYIDColumn, r.eyid);
            setCell(row, CourseCol, r.title + QLatin1Char(' ') + r.kurs);
        }
        // In year mode these cells are overwritten by each further term, so they describe the last
        // one read and not the whole row.
        setCell(row, BudgetIDCol, r.id);
        setCell(row, MilProfCol, r.milprof);
        setCell(row, TLIDColumn, r.tlid);
        const int recCounts[] = {r.stream_count, r.group_count, r.group15_count, r.group8_count, r.group_l8_count};
        const int recHours[] = {r.instream, r.ingroup, r.ingroup15, r.ingroup8, r.ingroup_l8};
        if (Terms) {
            // The term's name is appended to the title and course year written when the row was
            // opened.
            setCell(row, CourseCol, row->getValue(CourseCol->ItemIndex()).toString() + QLatin1Char(' ') + r.semester);
            setCell(row, PlanHoursCol, r.trim_time);
            setCell(row, StudentCol, r.students);
            for (int k = 0; k < 5; ++k) {
                setCell(row, counts[k], recCounts[k]);
                setCell(row, hours[k], recHours[k]);
                setCell(row, totals[k], recCounts[k] * recHours[k]);
            }
            // This pointer is what makes a row editable. Budget holds the records through
            // unique_ptr, so they keep their address when the vector grows, and they live until
            // ClearBudget. Year rows get no pointer, since one row there may stand for several
            // records.
            row->setData(p.get());
        } else {
            // The plan hours of the terms add up: 36 and then 40 give 76. The first addition
            // starts from an empty cell, which reads as 0.
            setCell(row, PlanHoursCol, cellInt(row, PlanHoursCol) + r.trim_time);
            setCell(row, StudentCol, r.students);
            for (int k = 0; k < 5; ++k) {
                setCell(row, hours[k], cellInt(row, hours[k]) + recHours[k]);
                setCell(row, counts[k], recCounts[k]);
                setCell(row, totals[k], cellInt(row, totals[k]) + recCounts[k] * recHours[k]);
            }
        }
        CalcRow(row);
    }
    // Has to happen before the grand-total row is added. That row sits at the same level but has
    // no children, so SumChildren would only fill it with zeros.
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        SumChildren(Grid->Root()->getItem(i));
    // The grand total adds up the group rows, so it is computed once they hold their sums.
    TotalRow = Grid->Add();
    setCell(TotalRow, CourseCol, QStringLiteral("Объём учебной нагрузки"));
    CalcTotalRow();
    Grid->FullRefresh();
}

// Multiplies each count by its programme hours: 2 streams with 20 hours give 40, 5 groups with 30
// hours give 150, and the row's total is 190. Meant for discipline rows only. Group rows and the
// grand total have empty count cells, so their products would all become 0.
void TCathedraBudgetEditForm::CalcRow(TcxTreeListNode *Node)
{
    setCell(Node, LectureTotalCol, cellInt(Node, StreamCol) * cellInt(Node, LectureCol));
    setCell(Node, GroupHoursTotalCol, cellInt(Node, GroupCol) * cellInt(Node, GroupHoursCol));
    setCell(Node, Group15HoursTotalCol, cellInt(Node, Group15Col) * cellInt(Node, Group15HoursCol));
    setCell(Node, Group8HoursTotalCol, cellInt(Node, Group8Col) * cellInt(Node, Group8HoursCol));
    setCell(Node, Group4HoursTotalCol, cellInt(Node, Group4Col) * cellInt(Node, Group4HoursCol));
    CalcRowTotal(Node);
}

// Adds the five ready totals and never looks at counts, which is why it also serves the group rows
// and the grand total after sumRows has filled them.
void TCathedraBudgetEditForm::CalcRowTotal(TcxTreeListNode *Node)
{
    setCell(Node, TotalHoursCol,
            cellInt(Node, LectureTotalCol) + cellInt(Node, GroupHoursTotalCol) + cellInt(Node, Group15HoursTotalCol)
                + cellInt(Node, Group8HoursTotalCol) + cellInt(Node, Group4HoursTotalCol));
}

namespace {

// The plan hours and the ten hour columns of a discipline group or the grand total.
template <class Columns> void sumRows(TcxTreeListNode *Target, const Columns &Cols, const QList<TcxTreeListNode *> &Rows)
{
    // With no rows the sum is still written, as 0, so an earlier value can't remain in the cell.
    for (const TcxTreeListColumn *c : Cols) {
        int sum = 0;
        for (const TcxTreeListNode *n : Rows)
            sum += cellInt(n, c);
        setCell(Target, c, sum);
    }
}

} // namespace

// Counts and student numbers are left out of the list and stay blank on a group row. Needs the
// totals of the child rows, so CalcRow comes first.
void TCathedraBudgetEditForm::SumChildren(TcxTreeListNode *Node)
{
    QList<TcxTreeListNode *> rows;
    for (int i = 0; i < Node->GetCount(); ++i)
        rows << Node->getItem(i);
    const TcxTreeListColumn *cols[] = {PlanHoursCol,       LectureCol,           GroupHoursCol,       Group15HoursCol,
                                       Group8HoursCol,     Group4HoursCol,       LectureTotalCol,     GroupHoursTotalCol,
                                       Group15HoursTotalCol, Group8HoursTotalCol, Group4HoursTotalCol};
    sumRows(Node, cols, rows);
    CalcRowTotal(Node);
}

void TCathedraBudgetEditForm::CalcTotalRow()
{
    // There is no total row between the clearing of the tree and the end of FillGrid.
    if (!TotalRow)
        return;
    // The total row is itself a child of the root. If it were not left out, each recalculation
    // would add the previous total to the new one.
    QList<TcxTreeListNode *> rows;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        if (Grid->Root()->getItem(i) != TotalRow)
            rows << Grid->Root()->getItem(i);
    const TcxTreeListColumn *cols[] = {PlanHoursCol,       LectureCol,           GroupHoursCol,       Group15HoursCol,
                                       Group8HoursCol,     Group4HoursCol,       LectureTotalCol,     GroupHoursTotalCol,
                                       Group15HoursTotalCol, Group8HoursTotalCol, Group4HoursTotalCol};
    sumRows(TotalRow, cols, rows);
    CalcRowTotal(TotalRow);
    // The grand total is also shown in the column header: 1200 becomes "1200, час". ApplyBands is
    // called after the caption is changed, as buildUi does once its captions are set.
    const QString total = QString::number(cellInt(TotalRow, TotalHoursCol));
    TotalHoursCol->Caption()->setText(total + QStringLiteral(", час"));
    Grid->ApplyBands(0);
    if (edtStudyLoad->text() == total) {
        QPalette pal = edtStudyLoad->palette();
        pal.setColor(QPalette::Base, xp::tcolorToQColor(0xCCFFCC));
        edtStudyLoad->setPalette(pal);
    }
}

// --- saving

void TCathedraBudgetEditForm::SaveDetails()
{
    // Writes every loaded record, including those hidden by a filter or left unedited. An id below
    // 1 means that the left join found no stored row, so the record is inserted; otherwise the row
    // with that id is updated. Inserted records don't receive their new id here, so the budget
    // must be reloaded before another save, or the same rows would be inserted again.
    QString sql;
    for (const std::unique_ptr<TBudgetRec> &p : Budget) {
        const TBudgetRec &r = *p;
        if (r.id < 1)
            sql += xp::format(
                QStringLiteral("insert into cathedra_budget_detail(budget,eyid,tlid,cid,  stream_count, group_count,group15_count,"
                               "group8_count,group_l8_count,  instream, ingroup, ingroup15, ingroup8, ingroup_l8, hours_total) \r\n"
                               "values (%0:d,%1:d,%2:d,%3:d,  %4:d,%5:d,%6:d,%7:d, %8:d,  %9:d,%10:d,%11:d,%12:d, %13:d, %14:d); \r\n"),
                {BudgetID(), r.eyid, r.tlid, r.cid, r.stream_count, r.group_count, r.group15_count, r.group8_count,
                 r.group_l8_count, r.instream, r.ingroup, r.ingroup15, r.ingroup8, r.ingroup_l8, r.hours_total});
        else
            sql += xp::format(
                QStringLiteral("update  cathedra_budget_detail set \r\nstream_count=%1:d, group_count=%2:d, group15_count=%3:d, "
                               "group8_count=%4:d, group_l8_count=%5:d, \r\ninstream=%6:d, ingroup=%7:d, ingroup15=%8:d, "
                               "ingroup8=%9:d, ingroup_l8=%10:d, \r\nhours_total=%11:d where id=%0:d; \r\n"),
                {r.id, r.stream_count, r.group_count, r.group15_count, r.group8_count, r.group_l8_count, r.instream, r.ingroup,
                 r.ingroup15, r.ingroup8, r.ingroup_l8, r.hours_total});
    }
    // All statements go out in one call. After ClearBudget there are none, and a save then stores
    // only the header.
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql);
}

// --- handlers

void TCathedraBudgetEditForm::loadAndFill()
{
    LoadBudget(comboKey(edtLevel), comboKey(edtYear), comboKey(edtCathedra), comboKey(cxMilprof));
    FillGrid(comboKey(cbPredmet), comboKey(cbCourse), comboKey(cbKurs), qMax(0, cbPart->currentIndex()),
             cxSemester->isChecked());
}

// Asks before unsaved edits are lost, because loading rebuilds the records from the database.
// Cancel keeps everything as it is, Yes saves first and gives up if validation fails, and No goes
// on to the reload.
void TCathedraBudgetEditForm::RefreshButtonClick()
{
    if (Modified) {
        switch (WarningYesNoCancel(QStringLiteral("Имеются несохраненные изменения. Сохранить?"))) {
        case mrCancel:
            return;
        case mrYes:
            // The base save posts the record only once validated.
            if (!ValidateData())
                return;
            SaveData();
            break;
        default:
            break;
        }
    }
    loadAndFill();
}

// The reload after the save gives newly inserted rows their ids. SaveData has cleared Modified by
// then, so RefreshButtonClick goes straight to loading and asks nothing.
void TCathedraBudgetEditForm::ApplyButtonClick()
{
    if (!ValidateData())
        return;
    SaveData();
    RefreshButtonClick();
}

void TCathedraBudgetEditForm::edtYearChange()
{
    ClearBudget();
    LoadPlanFilter();
}

void TCathedraBudgetEditForm::edtCathedraChange()
{
    ClearBudget();
    loadApprovers();
}

// Serves the speciality combo and the term check box alike. Nothing is reloaded here: the tree
// stays empty until Refresh is pressed.
void TCathedraBudgetEditForm::cxMilprofChange()
{
    ClearBudget();
}

// Narrows the discipline list to the chosen group, within the keys collected by the last load. Key
// 0 matches any group through the second half of the condition, and an empty key list skips the
// query for the same reason as in LoadBudget.
void TCathedraBudgetEditForm::cbPredmetSelect()
{
    const QSignalBlocker block(cbCourse);
    cbCourse->clear();
    if (!CourseKeys.isEmpty())
        dataModule().FillComboFromSQL(
            cbCourse,
            xp::format(QStringLiteral("select cid, title from courses where cid in (%0:s) and (meta_course=%1:d or %1:d=0) "
                                      "order by title"),
                       {CourseKeys, comboKey(cbPredmet)}),
            true, false);
    cbCourse->setCurrentIndex(cbCourse->count() > 0 ? 0 : -1);
}

// --- editing

QList<TcxTreeListColumn *> TCathedraBudgetEditForm::countColumns() const
{
    // The order runs from the stream down to the smallest subgroup and is the same in
    // hoursColumns() and in the arrays of FillGrid, where position k pairs a count with its hours.
    return {StreamCol, GroupCol, Group15Col, Group8Col, Group4Col};
}

QList<TcxTreeListColumn *> TCathedraBudgetEditForm::hoursColumns() const
{
    return {LectureCol, GroupHoursCol, Group15HoursCol, Group8HoursCol, Group4HoursCol};
}

// Sets the flag on all columns, on or off, so each call fully replaces the choice of the one
// before. An empty list hides everything.
void TCathedraBudgetEditForm::showInDialog(const QList<TcxTreeListColumn *> &Columns)
{
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
        c->Properties()->setDCShowInDialog(Columns.contains(c));
    }
}

// A row of one record: term mode, under a discipline group, on a writable form.
bool TCathedraBudgetEditForm::editableRow(const TcxTreeListNode *Node) const
{
    // Node->Data() is the key test: callers cast it to TBudgetRec, and only term rows carry it.
    return Node && Node->Level() == 1 && Node->Data() && cxSemester->isChecked() && !ReadOnly;
}

// The grid as a whole allows editing, so this decides cell by cell. Plan hours and totals stay
// closed because they come from the plan or from CalcRow.
void TCathedraBudgetEditForm::GridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    Allow = editableRow(Grid->GetFocusedNode())
            && (Column == StudentCol || countColumns().contains(Column) || hoursColumns().contains(Column));
}

// Opens a dialog with the five counts or the five hours, depending on the column clicked. Other
// columns do nothing.
void TCathedraBudgetEditForm::GridDblClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    if (!editableRow(node) || !column)
        return;
    if (countColumns().contains(column))
        showInDialog(countColumns());
    else if (hoursColumns().contains(column))
        showInDialog(hoursColumns());
    else
        return;
    // Hides the columns again on cancel and on an exception as well as after a normal edit.
    const auto hide = qScopeGuard([this] { showInDialog({}); });
    if (!EditTreeRowByDialog(Grid, nullptr))
        return;
    // The dialog can change several cells at once, so the limits are applied to all ten columns,
    // and then GridEdited copies the row to its record in one go. Both handlers fetch the focused
    // node again, so focus must still be on this row.
    for (TcxTreeListColumn *c : countColumns() + hoursColumns())
        GridEditValueChanged(c);
    MarkModified();
    GridEdited(column);
}

// Brings the focused cell within its column's limits before GridEdited reads it. A limit of 0
// means that the column has none. With the limit of the number columns, 40000 becomes 32766.
void TCathedraBudgetEditForm::GridEditValueChanged(TcxTreeListColumn *Column)
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (!node || !Column)
        return;
    const QVariant value = node->getValue(Column->ItemIndex());
    const int max = int(Column->Properties()->MaxValue());
    const int length = Column->Properties()->MaxLength();
    if (length > 0 && value.toString().size() > length)
        setCell(node, Column, value.toString().left(length));
    bool number = false;
    // Read as 64 bits so that input beyond the int range, such as 3000000000, is still recognised
    // as a number and cut to the limit; a 32-bit conversion would fail and leave it in the cell.
    const qint64 n = value.toString().toLongLong(&number);
    if (max > 0 && number && n > max)
        setCell(node, Column, max);
}

void TCathedraBudgetEditForm::GridEdited(TcxTreeListColumn *)
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    MarkModified();
    if (!editableRow(node))
        return;
    // Copies every editable cell, not just the changed one, since the row dialog may have changed
    // several. The record, not the tree, is what SaveDetails writes, so a new editable column has
    // to be added here too.
    auto *r = static_cast<TBudgetRec *>(node->Data());
    r->students = cellInt(node, StudentCol);
    r->stream_count = cellInt(node, StreamCol);
    r->group_count = cellInt(node, GroupCol);
    r->group15_count = cellInt(node, Group15Col);
    r->group8_count = cellInt(node, Group8Col);
    r->group_l8_count = cellInt(node, Group4Col);
    r->instream = cellInt(node, LectureCol);
    r->ingroup = cellInt(node, GroupHoursCol);
    r->ingroup15 = cellInt(node, Group15HoursCol);
    r->ingroup8 = cellInt(node, Group8HoursCol);
    r->ingroup_l8 = cellInt(node, Group4HoursCol);
    // Goes from the bottom up, as each level adds what the one below has stored. Raising the hours
    // from 20 to 24 with 2 streams turns the row's 40 into 48, and then the group and the grand
    // total grow by 8.
    CalcRow(node);
    SumChildren(node->Parent());
    CalcTotalRow();
    Grid->FullRefresh();
}
