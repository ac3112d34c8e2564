/*
 * Edits one event of method_plan_events in a modal form, together with its lists of responsibles
 * and members and its calendar entry. Execute passes the opening values in and reports the saved
 * key. LoadData reads the two month trees, and FormShow fills the boxes and remembers the stored
 * section, group and level, against which later choices are compared. ValidateData sets Accepted,
 * without which SaveData writes nothing. SaveData then numbers the event and stores the row, the
 * lists and the calendar links in one transaction. BeginUpdate and EndUpdate keep programmatic
 * filling from counting as an edit.
 */
#include "MethodEventEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "MethodPlanEventResponsiblesUnit.h"
#include "MethodPlanMonthTree.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
#include "ProgramMessages.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"
#include "xpSimpleTableEditUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>

#include <memory>

using namespace xp::record_form;

namespace {

TAdvGlowButton *toolButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // Qt makes push buttons in a dialog autodefault, so without this Enter in a field could open
    // one of the pickers.
    b->setAutoDefault(false);
    return b;
}

TVirtualStringTree *monthTree(QWidget *Parent, const char *Name)
{
    auto *t = new TVirtualStringTree(Parent);
    t->setObjectName(QString::fromLatin1(Name));
    t->setColumnCount(1);
    t->setHeaderHidden(true);
    t->header()->setStretchLastSection(true);
    t->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
        if (const TMonthItem *d = MonthItem(Node))
            Text = d->title;
    };
    return t;
}

// The query has to give an integer key first and a caption second, as the fields are read by
// position. Qt may select the first item added to an empty box, so the selection is cleared at the
// end and the caller picks by key.
void fillKeyed(TcxComboBox *Box, const QString &SQL)
{
    Box->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (q->First(); !q->Eof(); q->Next())
        AddComboItem(Box, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    Box->setCurrentIndex(-1);
}

// A null or empty result reads as 0, so callers take 0 as not found; numberEvent and
// ExportToCalendar rely on that to choose between reusing and creating.
int sqlInt(const QString &SQL)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, SQL);
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// The start and end of the stored event as dates, worked out by the server.
const char *const CalendarStart = "CASE WHEN e.from_year < 1 THEN NULL WHEN e.from_month < 1 THEN make_date(e.from_year, 1, 1) "
                                  "WHEN e.from_day < 1 THEN make_date(e.from_year, e.from_month, 1) "
                                  "ELSE make_date(e.from_year, e.from_month, e.from_day) END";
// A missing part widens the end as far as it can go: year 2024 alone gives 31 December 2024, and
// February 2024 without a day gives 1 February plus a month less a day, 29 February. CalendarStart
// goes the other way, to the first of the year or month. Both need the alias e for
// method_plan_events, and a year below 1 gives no date.
const char *const CalendarEnd = "CASE WHEN e.to_year < 1 THEN NULL WHEN e.to_month < 1 THEN make_date(e.to_year, 12, 31) "
                                "WHEN e.to_day < 1 THEN make_date(e.to_year, e.to_month, 1) + interval '1 month' - interval '1 day' "
                                "ELSE make_date(e.to_year, e.to_month, e.to_day) END";

} // namespace

// The base constructor is told to defer its work, so that buildUi can name the table and key and
// create the controls before FinishCreate runs.
TMethodEventEditForm::TMethodEventEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TMethodEventEditForm::buildUi()
{
    setObjectName(QStringLiteral("MethodEventEditForm"));
    setWindowTitle(QStringLiteral("Мероприятие"));
    Table->SetTableName(QStringLiteral("method_plan_events"));
    Table->KeyField = QStringLiteral("mpeid");
    TableName = QStringLiteral("method_plan_events");

    auto *outer = new QHBoxLayout(ClientPanel);
    pLeft = new QWidget(ClientPanel);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    outer->addWidget(pLeft, 1);
    auto *grid = new QGridLayout(pLeft);
    int row = 0;
    const auto withButton = [this, grid, &row](const QString &Caption, TcxComboBox *Box, TAdvGlowButton *Button) {
        auto *l = new QLabel(Caption, pLeft);
        l->setBuddy(Box);
        grid->addWidget(l, row, 0);
        auto *box = new QHBoxLayout;
        box->addWidget(Box, 1);
        if (Button)
            box->addWidget(Button);
        grid->addLayout(box, row++, 1);
    };
    cbSection = FixedListCombo(pLeft, "cbSection");
    sbSection = toolButton(pLeft, "sbSection", QStringLiteral("..."));
    withButton(QStringLiteral("Раздел"), cbSection, sbSection);
    cbGroup = FixedListCombo(pLeft, "cbGroup");
    sbGroup = toolButton(pLeft, "sbGroup", QStringLiteral("..."));
    withButton(QStringLiteral("Группа"), cbGroup, sbGroup);
    cbLevel = FixedListCombo(pLeft, "cbLevel");
    withButton(QStringLiteral("Уровень мероприятия"), cbLevel, nullptr);
    mTitle = DBMemo(pLeft, DataSource, "mTitle", "title");
    mTitle->setMaximumHeight(70);
    AddRow(grid, row, pLeft, QStringLiteral("Наименование мероприятия"), mTitle);

    auto *period = new QHBoxLayout;
    const auto box = [this, period](const char *Name, int Width) {
        TcxComboBox *b = FixedListCombo(pLeft, Name);
        b->setMinimumWidth(Width);
        period->addWidget(b);
        return b;
    };
    cbFromDay = box("cbFromDay", 56);
    cbFromMonth = box("cbFromMonth", 110);
    cbFromYear = box("cbFromYear", 76);
    period->addWidget(new QLabel(QStringLiteral("—"), pLeft));
    cbToDay = box("cbToDay", 56);
    cbToMonth = box("cbToMonth", 110);
    cbToYear = box("cbToYear", 76);
    SpeedButton2 = toolButton(pLeft, "SpeedButton2", QStringLiteral("по учебному году"));
    SpeedButton2->setToolTip(QStringLiteral("Устанавливает период с начала до конца учебного года"));
    period->addWidget(SpeedButton2);
    period->addStretch(1);
    auto *periodLabel = new QLabel(QStringLiteral("Планируемый период"), pLeft);
    periodLabel->setBuddy(cbFromDay);
    grid->addWidget(periodLabel, row, 0);
    grid->addLayout(period, row++, 1);

    auto *trees = new QGridLayout;
    const auto treeColumn = [this, trees](int Column, const QString &Caption, TVirtualStringTree *Tree,
                                          TAdvGlowButton *Button) {
        auto *head = new QHBoxLayout;
        auto *l = new QLabel(Caption, pLeft);
        l->setBuddy(Tree);
        head->addWidget(l, 1);
        head->addWidget(Button);
        trees->addLayout(head, 0, Column);
        trees->addWidget(Tree, 1, Column);
    };
    vtResponsibles = monthTree(pLeft, "vtResponsibles");
    sbResponsibles = toolButton(pLeft, "sbResponsibles", QStringLiteral("..."));
    vtMembers = monthTree(pLeft, "vtMembers");
    sbMembers = toolButton(pLeft, "sbMembers", QStringLiteral("..."));
    treeColumn(0, QStringLiteral("Ответственные"), vtResponsibles, sbResponsibles);
    treeColumn(1, QStringLiteral("Участники"), vtMembers, sbMembers);
    grid->addLayout(trees, row++, 0, 1, 2);
    grid->setRowStretch(row - 1, 1);

    cbIsDone = new TcxDBCheckBox(pLeft);
    cbIsDone->setObjectName(QStringLiteral("cbIsDone"));
    cbIsDone->setText(QStringLiteral("Отметка о выполнении"));
    cbIsDone->SetValueChecked(QStringLiteral("1"));
    cbIsDone->SetValueUnchecked(QStringLiteral("0"));
    cbIsDone->SetDataSource(DataSource);
    cbIsDone->SetDataField(QStringLiteral("is_done"));
    grid->addWidget(cbIsDone, row++, 1);
    cbToCalendar = new QCheckBox(QStringLiteral("Отправить (учесть) запись в плане-календаре основных мероприятий"), pLeft);
    cbToCalendar->setObjectName(QStringLiteral("cbToCalendar"));
    grid->addWidget(cbToCalendar, row++, 1);
    grid->setColumnStretch(1, 1);

    // The units whose calendars the event goes to; kept hidden.
    Panel1 = new QWidget(ClientPanel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *divisions = new QVBoxLayout(Panel1);
    divisions->addWidget(new QLabel(QStringLiteral("Для подразделений"), Panel1));
    cbDivisionFilter = FixedListCombo(Panel1, "cbDivisionFilter");
    // Filling the box before its signal is connected leaves lbDivisions empty until the user
    // changes the filter. The order of the captions has to match the Kinds array in FillDivisions,
    // which is indexed by position.
    cbDivisionFilter->addItems({QStringLiteral("Все"), QStringLiteral("Факультеты"), QStringLiteral("Факультеты, кафедры"),
                                QStringLiteral("Кафедры"), QStringLiteral("Структурные подразделения")});
    divisions->addWidget(cbDivisionFilter);
    lbDivisions = new TcxCheckListBox(Panel1);
    lbDivisions->setObjectName(QStringLiteral("lbDivisions"));
    divisions->addWidget(lbDivisions, 1);
    bCheckAll = toolButton(Panel1, "bCheckAll", QStringLiteral("Выбрать все"));
    bUncheckAll = toolButton(Panel1, "bUncheckAll", QStringLiteral("Сбросить все"));
    divisions->addWidget(bCheckAll);
    divisions->addWidget(bUncheckAll);
    Panel1->setVisible(false);
    outer->addWidget(Panel1);
    resize(900, 600);

    for (TcxComboBox *b : {cbSection, cbGroup, cbLevel})
        connect(b, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, b] { Guard(QStringLiteral("cbSectionChange"), [this, b] { cbSectionChange(b); }); });
    // The handler runs even between BeginUpdate and EndUpdate, where it is Shown that decides
    // whether the days are refilled; only the modified mark depends on IsUpdating.
    const auto onPeriod = [this](TcxComboBox *Box, void (TMethodEventEditForm::*Handler)(), const char *Name) {
        connect(Box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, Handler, Name] {
            Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); });
            if (!IsUpdating())
                MarkModified();
        });
    };
    onPeriod(cbFromYear, &TMethodEventEditForm::cbFromYearChange, "cbFromYearChange");
    onPeriod(cbFromMonth, &TMethodEventEditForm::cbFromMonthChange, "cbFromMonthChange");
    onPeriod(cbToYear, &TMethodEventEditForm::cbToYearChange, "cbToYearChange");
    onPeriod(cbToMonth, &TMethodEventEditForm::cbToMonthChange, "cbToMonthChange");
    for (TcxComboBox *b : {cbFromDay, cbToDay})
        connect(b, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            if (!IsUpdating())
                MarkModified();
        });
    const auto click = [this](TAdvGlowButton *Button, void (TMethodEventEditForm::*Handler)(), const char *Name) {
        connect(Button, &QPushButton::clicked, this,
                [this, Handler, Name] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    click(sbSection, &TMethodEventEditForm::sbSectionClick, "sbSectionClick");
    click(sbGroup, &TMethodEventEditForm::sbGroupClick, "sbGroupClick");
    click(sbResponsibles, &TMethodEventEditForm::sbResponsiblesClick, "sbResponsiblesClick");
    click(sbMembers, &TMethodEventEditForm::sbMembersClick, "sbMembersClick");
    click(SpeedButton2, &TMethodEventEditForm::SpeedButton2Click, "SpeedButton2Click");
    click(bCheckAll, &TMethodEventEditForm::bCheckAllClick, "bCheckAllClick");
    click(bUncheckAll, &TMethodEventEditForm::bUncheckAllClick, "bUncheckAllClick");
    connect(cbDivisionFilter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbDivisionFilterChange"), [this] { cbDivisionFilterChange(); }); });
    connect(cbToCalendar, &QCheckBox::toggled, this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
}

// The key is read from ID only after the modal loop, because a new event gets it while being
// saved. On false SavedID keeps the caller's value.
bool TMethodEventEditForm::Execute(QWidget *Owner, const TOpenValues &Values, qint32 &SavedID)
{
    TMethodEventEditForm form(Owner);
    form.SetOpenValues(Values);
    form.ShowModal();
    if (!form.Accepted)
        return false;
    SavedID = qint32(xp::varToInt64(form.ID));
    return true;
}

// Has to run before the form is shown: NewData takes the plan, the type and the current event from
// here, and FormShow the school year.
void TMethodEventEditForm::SetOpenValues(const TOpenValues &Values)
{
    ID = Values.ID;
    PlanID = Values.PlanID;
    SchoolYearID = Values.SchoolYearID;
    EventType = Values.EventType;
    CurrentEventID = Values.CurrentEventID;
    SecondID = Values.SecondID;
    CodeSection = Values.CodeSection;
    CodeGroup = Values.CodeGroup;
    CodeVuz = Values.CodeVuz;
    CodeFaculty = Values.CodeFaculty;
    DivisionID = Values.DivisionID;
}

qint32 TMethodEventEditForm::key(const TcxComboBox *Box) const
{
    return qint32(GetSelectedKey(Box, 0));
}

qint32 TMethodEventEditForm::storedInt(const char *Field) const
{
    TField *f = Table->FindField(QString::fromLatin1(Field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The base class may leave the table in another state than insert; then there is no new row to
// fill. The section and group come from the event CurrentEventID names, so a new one starts in the
// same group. If that event is not found, both are left alone.
void TMethodEventEditForm::NewData()
{
    TxpEditForm::NewData();
    if (Table->State() != dsInsert)
        return;
    Table->FieldByName(QStringLiteral("mpid"))->SetAsInteger(PlanID);
    Table->FieldByName(QStringLiteral("event_type"))->SetAsInteger(EventType);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM method_plan_events WHERE mpeid = %0:d"), {CurrentEventID}));
    if (q->RecordCount() == 1) {
        Table->FieldByName(QStringLiteral("event_section"))->SetAsInteger(xp::fieldInt(*q, "event_section"));
        Table->FieldByName(QStringLiteral("event_group"))->SetAsInteger(xp::fieldInt(*q, "event_group"));
    }
}

void TMethodEventEditForm::LoadData()
{
    TxpEditForm::LoadData();
    LoadResponsibles();
    LoadMembers();
}

void TMethodEventEditForm::fillDictionaries()
{
    fillKeyed(cbLevel, QStringLiteral("SELECT mpel_level, title FROM method_plan_event_level ORDER BY mpel_level"));
    fillKeyed(cbSection, QStringLiteral("SELECT id, title FROM method_plan_event_sections ORDER BY title"));
    fillKeyed(cbGroup, QStringLiteral("SELECT id, title FROM method_plan_event_groups ORDER BY title"));
}

// The order matters: a day list is built from its month and year boxes, so those are filled and
// selected first. A new event gets the years in which the school year begins and ends, say 2024
// and 2025, a stored one its own. All of it runs inside one update, so opening the form does not
// mark it modified.
void TMethodEventEditForm::FormShow()
{
    BeginUpdate();
    TxpEditForm::FormShow();
    fillDictionaries();
    SelectComboByKey(cbSection, storedInt("event_section"));
    SelectComboByKey(cbGroup, storedInt("event_group"));
    SelectComboByKey(cbLevel, storedInt("event_level"));
    const int begin =
        sqlInt(xp::format(QStringLiteral("SELECT EXTRACT(YEAR FROM begdate) FROM school_year WHERE xp_key = %d "), {SchoolYearID}));
    const int end =
        sqlInt(xp::format(QStringLiteral("SELECT EXTRACT(YEAR FROM enddate) FROM school_year WHERE xp_key = %d "), {SchoolYearID}));
    const bool isNew = IsNewRecord();
    FillYearItems(cbFromYear, begin, isNew ? begin : storedInt("from_year"));
    FillYearItems(cbToYear, end, isNew ? end : storedInt("to_year"));
    FillMonthItems(cbFromMonth);
    FillMonthItems(cbToMonth);
    SelectPeriodKey(cbFromMonth, storedInt("from_month"));
    SelectPeriodKey(cbToMonth, storedInt("to_month"));
    FillDayItems(cbFromDay, cbFromMonth, cbFromYear);
    FillDayItems(cbToDay, cbToMonth, cbToYear);
    SelectPeriodKey(cbFromDay, storedInt("from_day"));
    SelectPeriodKey(cbToDay, storedInt("to_day"));
    // Until here the period handlers skipped their refill, since the boxes were only half filled;
    // from now on a change of month or year rebuilds the days.
    Shown = true;
    UpdateCalendarCheck();
    m_section = storedInt("event_section");
    m_group = storedInt("event_group");
    m_level = storedInt("event_level");
    EndUpdate();
}

// Compares with the saved key instead of just noting a change, so going from section 3 to 5 and
// back to 3 clears the flag and the event keeps its number. An index below 0, as when a list is
// cleared, is not a choice of the user.
void TMethodEventEditForm::cbSectionChange(TcxComboBox *Box)
{
    if (!Shown || IsUpdating() || Box->currentIndex() < 0)
        return;
    const qint32 k = key(Box);
    if (Box == cbSection)
        SectionChanged = k != m_section;
    else if (Box == cbGroup)
        GroupChanged = k != m_group;
    else
        LevelChanged = k != m_level;
    MarkModified();
}

// The days on offer depend on both boxes, as with February in a leap year, so the month handler
// calls this one.
void TMethodEventEditForm::cbFromYearChange()
{
    if (Shown)
        FillDayItems(cbFromDay, cbFromMonth, cbFromYear);
}

void TMethodEventEditForm::cbFromMonthChange()
{
    cbFromYearChange();
}

void TMethodEventEditForm::cbToYearChange()
{
    if (Shown)
        FillDayItems(cbToDay, cbToMonth, cbToYear);
}

void TMethodEventEditForm::cbToMonthChange()
{
    cbToYearChange();
}

// Takes the dates from the school year of the stored plan, not from SchoolYearID. For a year from
// 1 September 2024 to 31 August 2025 the from boxes are set to 1, 9, 2024 and the to boxes to 31,
// 8, 2025. Without a plan row the period stays as it was.
void TMethodEventEditForm::SpeedButton2Click()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT DATE_PART('year', sy.begdate)::int AS fy, DATE_PART('month', sy.begdate)::int AS fm, "
                       "DATE_PART('day', sy.begdate)::int AS fd, DATE_PART('year', sy.enddate)::int AS ty, "
                       "DATE_PART('month', sy.enddate)::int AS tm, DATE_PART('day', sy.enddate)::int AS td \r\n"
                       "FROM method_plan mp JOIN school_year sy ON mp.school_year = sy.xp_key WHERE mp.id = %0:d"),
        {PlanID}));
    if (q->Eof())
        return;
    // The day boxes follow the months, so that the day can be chosen.
    SelectPeriodKey(cbFromYear, xp::fieldInt(*q, "fy"));
    SelectPeriodKey(cbFromMonth, xp::fieldInt(*q, "fm"));
    FillDayItems(cbFromDay, cbFromMonth, cbFromYear);
    SelectPeriodKey(cbFromDay, xp::fieldInt(*q, "fd"));
    SelectPeriodKey(cbToYear, xp::fieldInt(*q, "ty"));
    SelectPeriodKey(cbToMonth, xp::fieldInt(*q, "tm"));
    FillDayItems(cbToDay, cbToMonth, cbToYear);
    SelectPeriodKey(cbToDay, xp::fieldInt(*q, "td"));
    MarkModified();
}

// InUse is handed on with its %s unfilled, for the editor to put a key in. The lists are reloaded
// whatever the dialog returned, because entries may have been added, renamed or removed in it.
void TMethodEventEditForm::editDictionary(const QString &TableName, const QString &Caption, const QString &InUse)
{
    auto *editor = new TxpSimpleTableEdit(this);
    editor->TableName = TableName;
    editor->KeyField = QStringLiteral("id");
    editor->FieldSpecs = QStringList{QStringLiteral("title::varchar(150) AS \"%1\"").arg(Caption)};
    editor->InUseSQL = InUse;
    // The dictionaries of the plan's events are edited with the plan's rights.
    editor->SetAccessObject(QStringLiteral("Режимы"), QStringLiteral("План методической деятельности вуза на учебный год"));
    editor->LoadData();
    editor->exec();
    // Read before fillDictionaries clears the boxes, and by key, since positions can shift when
    // titles change the sort order. The update keeps the refill from setting the changed flags.
    const qint32 section = key(cbSection);
    const qint32 group = key(cbGroup);
    BeginUpdate();
    fillDictionaries();
    SelectComboByKey(cbSection, section);
    SelectComboByKey(cbGroup, group);
    SelectComboByKey(cbLevel, storedInt("event_level"));
    EndUpdate();
}

void TMethodEventEditForm::sbSectionClick()
{
    editDictionary(QStringLiteral("method_plan_event_sections"), QStringLiteral("Раздел"),
                   QStringLiteral("SELECT mpid FROM method_plan_events WHERE event_section = %s"));
}

void TMethodEventEditForm::sbGroupClick()
{
    editDictionary(QStringLiteral("method_plan_event_groups"), QStringLiteral("Группа"),
                   QStringLiteral("SELECT mpid FROM method_plan_events WHERE event_group = %s"));
}

// Works on a copy in the dialog, so Cancel leaves the tree as it was. A month box at position 0 or
// below counts as no month, and the range is then widened: no month in 2024 to May 2025 offers
// January 2024 to May 2025.
void TMethodEventEditForm::pickPeople(TVirtualStringTree *Tree)
{
    TMethodPlanEventResponsibles dialog(this);
    const int fromMonth = cbFromMonth->currentIndex() >= 1 ? PeriodBoxKey(cbFromMonth) : 1;
    const int toMonth = cbToMonth->currentIndex() >= 1 ? PeriodBoxKey(cbToMonth) : 12;
    BuildMonthTree(dialog.vtMonths, fromMonth, PeriodBoxKey(cbFromYear), toMonth, PeriodBoxKey(cbToYear));
    CopyItemsIntoTree(Tree, dialog.vtMonths);
    if (dialog.ShowModal() == mrOk) {
        CopyTreeBack(dialog.vtMonths, Tree);
        Tree->expandAll();
        MarkModified();
    }
}

void TMethodEventEditForm::sbResponsiblesClick()
{
    pickPeople(vtResponsibles);
    UpdateCalendarCheck();
}

void TMethodEventEditForm::sbMembersClick()
{
    pickPeople(vtMembers);
}

// The calendar is offered when at least one responsible has type 1, the kind whose id
// ExportToCalendar writes as a division, and never for event type 2. The search stops at the first
// one found.
void TMethodEventEditForm::UpdateCalendarCheck()
{
    bool unit = false;
    for (int i = 0; i < vtResponsibles->topLevelItemCount() && !unit; ++i) {
        QTreeWidgetItem *month = vtResponsibles->topLevelItem(i);
        for (int c = 0; c < month->childCount() && !unit; ++c)
            unit = MonthItem(month->child(c))->type == 1;
    }
    const bool on = unit && EventType != 2;
    // A caller may already be inside an update, as FormShow is, and then ends it itself. Without
    // an update the tick would reach the toggled handler and mark the form modified.
    const bool updating = IsUpdating();
    if (!updating)
        BeginUpdate();
    cbToCalendar->setVisible(on);
    cbToCalendar->setChecked(on);
    if (!updating)
        EndUpdate();
}

// Years are compared as numbers, because the two year lists may be built around different years
// and their positions need not correspond; months and days are compared by position. 15 March to
// 10 March of one year fails and puts the focus on cbFromDay. If a year box holds no number there
// is nothing to compare, and the period passes.
bool TMethodEventEditForm::CheckPeriod()
{
    bool okFrom = false, okTo = false;
    const int from = cbFromYear->currentText().toInt(&okFrom);
    const int to = cbToYear->currentText().toInt(&okTo);
    if (!okFrom || !okTo)
        return true;
    QWidget *focus = nullptr;
    if (from > to)
        focus = cbFromYear;
    else if (from == to && cbFromMonth->currentIndex() > cbToMonth->currentIndex())
        focus = cbFromMonth;
    else if (from == to && cbFromMonth->currentIndex() == cbToMonth->currentIndex()
             && cbFromDay->currentIndex() > cbToDay->currentIndex())
        focus = cbFromDay;
    if (!focus)
        return true;
    program_messages::Information(QStringLiteral("Дата начала планируемого периода не может быть больше даты окончания."));
    focus->setFocus();
    return false;
}

// Accepted is dropped first, so a failure after an earlier success cannot leave SaveData or
// Execute with a stale yes. The checks go in the order of the table and stop at the first failure,
// so the user gets one message at a time, with the focus on the control to fill.
bool TMethodEventEditForm::ValidateData()
{
    Accepted = false;
    if (!TxpEditForm::ValidateData())
        return false;
    const struct
    {
        bool Failed;
        const char *Message;
        QWidget *Focus;
    } checks[] = {
        {cbSection->currentText().isEmpty(), "Выберите раздел", cbSection},
        {cbGroup->currentText().isEmpty(), "Выберите группу", cbGroup},
        {cbLevel->currentText().isEmpty(), "Выберите уровень", cbLevel},
        {mTitle->toPlainText().isEmpty(), "Укажите наименование", mTitle},
    };
    for (const auto &c : checks)
        if (c.Failed) {
            program_messages::Information(QString::fromUtf8(c.Message));
            c.Focus->setFocus();
            return false;
        }
    Accepted = CheckPeriod();
    return Accepted;
}

// Section codes count within a plan and event type, group codes within a section, and event
// numbers run through a section. A section or group already in use keeps its code, a new one gets
// the highest plus 1. If section 2 holds group 1 with events 1 to 3 and group 2 with event 4, a
// new event in group 1 gets number 4 and code 2.4, and the old 4 becomes 5. It has to run inside
// the transaction of SaveData, since it also changes other events.
void TMethodEventEditForm::numberEvent()
{
    const qint32 section = key(cbSection);
    const qint32 group = key(cbGroup);
    const qint32 self = IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
    const QString planType = QStringLiteral("FROM method_plan_events WHERE mpid = %0:d AND event_type = %1:d ");
    int codeSection = sqlInt(xp::format(QStringLiteral("SELECT code_section ") + planType
                                            + QStringLiteral("AND event_section = %2:d LIMIT 1"),
                                        {PlanID, EventType, section}));
    if (codeSection == 0)
        codeSection = sqlInt(xp::format(QStringLiteral("SELECT COALESCE(MAX(code_section), 0) + 1 ") + planType,
                                        {PlanID, EventType}));
    int codeGroup = sqlInt(xp::format(QStringLiteral("SELECT code_group ") + planType
                                          + QStringLiteral("AND event_section = %2:d AND event_group = %3:d LIMIT 1"),
                                      {PlanID, EventType, section, group}));
    if (codeGroup == 0)
        codeGroup = sqlInt(xp::format(QStringLiteral("SELECT COALESCE(MAX(code_group), 0) + 1 ") + planType
                                          + QStringLiteral("AND event_section = %2:d"),
                                      {PlanID, EventType, section}));
    // A result of 1 means that the group holds no other event, and the next query then continues
    // after the groups before it: with numbers up to 5 there, the event gets 6.
    int number = sqlInt(xp::format(QStringLiteral("SELECT COALESCE(MAX(event_number), 0) + 1 ") + planType
                                       + QStringLiteral("AND event_section = %2:d AND event_group = %3:d AND mpeid <> %4:d"),
                                   {PlanID, EventType, section, group, self}));
    // Numbers run on through the groups of a section in their order.
    if (number == 1)
        number = sqlInt(xp::format(QStringLiteral("SELECT COALESCE(MAX(event_number), 0) + 1 ") + planType
                                       + QStringLiteral("AND code_section = %2:d AND code_group < %3:d AND mpeid <> %4:d"),
                                   {PlanID, EventType, codeSection, codeGroup, self}));
    Table->FieldByName(QStringLiteral("code_section"))->SetAsInteger(codeSection);
    Table->FieldByName(QStringLiteral("code_group"))->SetAsInteger(codeGroup);
    Table->FieldByName(QStringLiteral("event_number"))->SetAsInteger(number);
    Table->FieldByName(QStringLiteral("code"))->SetAsString(QString::number(codeSection) + u'.' + QString::number(number));
    // Makes room by moving the later groups up by one. Both assignments read the old event_number,
    // as SQL does in a SET list, so number 4 becomes 5 and its code ends in 5 as well.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE method_plan_events \r\nSET event_number = event_number + 1, \r\n"
                                                      "    code = CONCAT(code_section, '.', event_number + 1) \r\n"
                                                      "WHERE mpid = %0:d \r\n  AND event_type = %1:d \r\n"
                                                      "  AND code_section = %2:d \r\n  AND code_group > %3:d \r\n"
                                                      "  AND mpeid <> %4:d"),
                                       {PlanID, EventType, codeSection, codeGroup, self}));
}

// Writes nothing unless ValidateData has accepted the input. The period is stored twice, as text
// in from_date and to_date and as separate numbers, which the calendar expressions and FormShow
// read.
void TMethodEventEditForm::SaveData()
{
    if (!Accepted)
        return;
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    const auto put = [this](const char *Field, qint32 Value) {
        Table->FieldByName(QString::fromLatin1(Field))->SetAsInteger(Value);
    };
    Table->FieldByName(QStringLiteral("from_date"))
        ->SetAsString(PeriodTextFromCombos(cbFromDay->currentText(), cbFromMonth->currentText(), cbFromYear->currentText()));
    Table->FieldByName(QStringLiteral("to_date"))
        ->SetAsString(PeriodTextFromCombos(cbToDay->currentText(), cbToMonth->currentText(), cbToYear->currentText()));
    put("from_day", PeriodBoxKey(cbFromDay));
    put("from_month", PeriodBoxKey(cbFromMonth));
    put("from_year", PeriodBoxKey(cbFromYear));
    put("to_day", PeriodBoxKey(cbToDay));
    put("to_month", PeriodBoxKey(cbToMonth));
    put("to_year", PeriodBoxKey(cbToYear));
    put("event_section", key(cbSection));
    put("event_group", key(cbGroup));
    put("event_level", key(cbLevel));
    // Taken before the save, which can change the state and the key, and after the boxes were
    // copied into the fields, so RestoreAfterFailedSave is handed what the user entered.
    const bool wasNew = IsNewRecord();
    const qint64 storedKey = xp::varToInt64(ID);
    const QVariantList values = xp::record_form::FieldValues(*Table);
    try {
        // The later groups are renumbered, and the event's lists written,
        // only together with a successful save.
        TxpTransaction transaction(dataModule());
        // A stored event keeps its number if, say, only its title or period was changed.
        if (wasNew || (Modified && (SectionChanged || GroupChanged || LevelChanged)))
            numberEvent();
        put("event_type", EventType);
        if (cbToCalendar->isChecked())
            put("tocalendar", 1);
        // The event goes first: its lists refer to it by ID, which a new event lacks until it is
        // stored, and ExportToCalendar selects from the stored row.
        TxpEditForm::SaveData();
        SaveResponsibles();
        SaveMembers();
        SaveCalendarDivisions();
        if (cbToCalendar->isChecked())
            ExportToCalendar();
        transaction.Commit();
    } catch (...) {
        // Rolled back: the event is unsaved again, numbered afresh by the next
        // save, which sends it whole.
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, storedKey, values);
        // The transaction object was destroyed on leaving the try block, before this handler ran.
        // Rethrowing skips the lines below, so a failed save does not become the new baseline for
        // section, group and level.
        throw;
    }
    // After the commit the saved keys are the new baseline, so saving again from the open form
    // does not renumber the event.
    m_section = key(cbSection);
    m_group = key(cbGroup);
    m_level = key(cbLevel);
    SectionChanged = GroupChanged = LevelChanged = false;
}

// Two tables of the same shape are served by one routine, with the prefix completing the column
// names, so resp_ gives resp_year. The first node keeps the default TMonthItem and is meant for
// entries tied to no month, which is why the month query asks for a year above 0.
void TMethodEventEditForm::loadMonthTree(TVirtualStringTree *Tree, const char *Table, const char *Prefix)
{
    Tree->Clear();
    TMonthItem whole;
    FormatMonthNode(whole);
    AddMonthNode(Tree, nullptr, whole);
    const QString p = QString::fromLatin1(Prefix);
    const QString table = QString::fromLatin1(Table);
    const qint32 id = qint32(xp::varToInt64(this->ID));
    const std::unique_ptr<TqdmQuery> months = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT %1year, %1month \r\nFROM %2 \r\nWHERE mpe_id = ").arg(p, table) + QString::number(id)
        + QStringLiteral(" AND %1year > 0").arg(p) + QStringLiteral("\r\n") + QStringLiteral("ORDER BY %1year, %1month ").arg(p));
    for (months->First(); !months->Eof(); months->Next()) {
        TMonthItem m;
        m.year = months->Fields()[0]->AsInteger();
        m.month = months->Fields()[1]->AsInteger();
        FormatMonthNode(m);
        AddMonthNode(Tree, nullptr, m);
    }
    // Entries come second, as FindMonthNode needs the month nodes to be there. The fields are read
    // by position, so the order of the SELECT list is fixed. $P and $T are replaced before
    // xp::format fills in the key.
    const std::unique_ptr<TqdmQuery> rows = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT $Pyear, $Pmonth, $Ptype, $Pid, title \r\nFROM $T \r\nWHERE mpe_id = %0:d \r\n"
                                  "ORDER BY $Pyear, $Pmonth ")
                       .replace(QStringLiteral("$P"), p)
                       .replace(QStringLiteral("$T"), table),
                   {id}));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        TMonthItem e;
        e.year = rows->Fields()[0]->AsInteger();
        e.month = rows->Fields()[1]->AsInteger();
        e.type = rows->Fields()[2]->AsInteger();
        e.id = rows->Fields()[3]->AsInteger();
        e.title = rows->Fields()[4]->AsString();
        AddMonthNode(Tree, FindMonthNode(Tree, e.month, e.year), e);
    }
    Tree->expandAll();
}

void TMethodEventEditForm::LoadResponsibles()
{
    loadMonthTree(vtResponsibles, "method_plan_events_responsibles", "resp_");
}

void TMethodEventEditForm::LoadMembers()
{
    loadMonthTree(vtMembers, "method_plan_events_members", "mem_");
}

// Replaces the stored list as a whole. Only the entries below the month nodes are written, each
// with its own year and month, so a month without entries is not kept. An empty tree leaves just
// the DELETE, which clears the list.
void TMethodEventEditForm::saveMonthTree(TVirtualStringTree *Tree, const char *Table, const char *Prefix)
{
    const qint32 id = qint32(xp::varToInt64(ID));
    const QString table = QString::fromLatin1(Table);
    const QString p = QString::fromLatin1(Prefix);
    QString batch = xp::format(QStringLiteral("DELETE FROM $T \r\nWHERE mpe_id = %0:d; ").replace(QStringLiteral("$T"), table), {id});
    const QString text = QStringLiteral("INSERT INTO $T \r\n  (mpe_id, $Ptype, $Pyear, $Pmonth, $Pid, title) \r\n"
                                        "VALUES(%0:d, %1:d, %2:d, %3:d, %4:d, %5:s); ")
                             .replace(QStringLiteral("$T"), table)
                             .replace(QStringLiteral("$P"), p);
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *month = Tree->topLevelItem(i);
        for (int c = 0; c < month->childCount(); ++c) {
            const TMonthItem *d = MonthItem(month->child(c));
            // Titles are cut to 255 characters and go in through SqlStringLiteral, so a quote in a
            // name does not end the literal.
            batch += QStringLiteral("\r\n")
                   + xp::format(text, {id, d->type, d->year, d->month, d->id, SqlStringLiteral(d->title.left(255))});
        }
    }
    dataModule().ExecuteSQL(batch);
}

void TMethodEventEditForm::SaveResponsibles()
{
    saveMonthTree(vtResponsibles, "method_plan_events_responsibles", "resp_");
}

void TMethodEventEditForm::SaveMembers()
{
    saveMonthTree(vtMembers, "method_plan_events_members", "mem_");
}

void TMethodEventEditForm::SaveCalendarDivisions()
{
    // Only the units the list shows are rewritten: it is filled by a change
    // of its filter, and then with the units of that filter only, so the
    // links of the others stay as stored.
    if (lbDivisions->count() == 0)
        return;
    const qint32 id = qint32(xp::varToInt64(ID));
    // An empty list has been turned away above, as it would give IN () and that is no valid SQL.
    // With units 3, 7 and 9 listed and 7 ticked, the three links are deleted and that of 7 is
    // inserted again.
    QStringList listed;
    for (int i = 0; i < lbDivisions->count(); ++i)
        listed << QString::number(ItemKey(lbDivisions, i));
    QString batch = xp::format(QStringLiteral("DELETE FROM method_plan_events_tocalendar \r\nWHERE mpeid = %0:d AND struct_id IN (%1:s); "),
                               {id, listed.join(u',')});
    for (int i = 0; i < lbDivisions->count(); ++i)
        if (lbDivisions->item(i)->checkState() == Qt::Checked)
            batch += QStringLiteral("\r\n")
                   + xp::format(QStringLiteral("INSERT INTO method_plan_events_tocalendar (mpeid, struct_id) \r\n"
                                               "  VALUES (%0:d, %1:d); "),
                                {id, qint32(ItemKey(lbDivisions, i))});
    dataModule().ExecuteSQL(batch);
}

// The calendar row in news2 is tied to the event by the negated key, so event 42 has mid -42.
// Looking for it first makes repeated saves update one row instead of adding more. Dates and title
// are read from the stored event by the statement itself, so the event has to be saved before.
void TMethodEventEditForm::ExportToCalendar()
{
    const qint32 id = qint32(xp::varToInt64(ID));
    const QString nidSql = xp::format(QStringLiteral("SELECT nid \r\nFROM news2 \r\nWHERE mid = 0 - %0:d; "), {id});
    if (sqlInt(nidSql) == 0)
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("INSERT INTO news2 (\"date\", title, author, message, lang, show, acid, dend, edid, mid, "
                           "news_level_id, ev_type_id) \r\nSELECT %1:s, e.title, '', NULL, '', 1, NULL, %2:s, NULL, "
                           "0 - e.mpeid, NULL, e.event_level - 1 \r\nFROM method_plan_events e WHERE e.mpeid = %0:d; "),
            {id, QString::fromLatin1(CalendarStart), QString::fromLatin1(CalendarEnd)}));
    else
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("UPDATE news2 n SET \"date\" = %1:s, dend = %2:s, title = e.title, ev_type_id = e.event_level - 1 "
                           "\r\nFROM method_plan_events e WHERE e.mpeid = %0:d AND n.mid = 0 - e.mpeid; "),
            {id, QString::fromLatin1(CalendarStart), QString::fromLatin1(CalendarEnd)}));
    const qint32 nid = sqlInt(nidSql);
    QString lines;
    for (int i = 0; i < vtResponsibles->topLevelItemCount(); ++i) {
        QTreeWidgetItem *month = vtResponsibles->topLevelItem(i);
        for (int c = 0; c < month->childCount(); ++c)
            if (const TMonthItem *d = MonthItem(month->child(c)); d->type == 1)
                lines += xp::format(QStringLiteral("INSERT INTO newsdivisions (nid, divisionid) \r\nVALUES (%d, %d); "),
                                    {nid, d->id});
    }
    // The DELETE leads the batch, so links from an earlier save are replaced and not doubled.
    if (!lines.isEmpty())
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM newsdivisions WHERE nid = ") + QString::number(nid)
                                + QStringLiteral(";\r\n") + lines);
}

// Keys from three tables share one list, so cathedras and struct divisions are shifted by a
// constant: faculty 5 stays 5, cathedra 5 becomes 536870917 and struct division 5 becomes
// 268435461. The same constants serve as the kind by which the filter selects. Cathedras sort
// below their faculty through the joined ord, and struct divisions come last through part.
void TMethodEventEditForm::FillDivisions()
{
    static const char *const Kinds[] = {"0, 536870912, 268435456", "0", "0, 536870912", "536870912", "268435456"};
    const int filter = qBound(0, cbDivisionFilter->currentIndex(), 4);
    const qint32 id = qint32(xp::varToInt64(ID));
    // A stored event with a division offers only that unit. DivisionID is compared with the
    // shifted key, so it has to carry the same offset.
    const bool one = !IsNewRecord() && DivisionID >= 1;
    lbDivisions->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT d.k, d.title, EXISTS (SELECT 1 FROM method_plan_events_tocalendar t WHERE t.mpeid = %0:d "
                       "AND t.struct_id = d.k) AS ticked FROM ( \r\n"
                       "  SELECT 0 AS t, f.idfaculty AS k, f.faculty AS title, 0 AS part, f.faculty AS ord FROM faculty f \r\n"
                       "  UNION ALL \r\n"
                       "  SELECT 536870912, c.idcathedra + 536870912, c.cathedra, 0, concat(f.faculty, '.', c.cathedra) \r\n"
                       "  FROM cathedras c LEFT JOIN faculty f ON f.idfaculty = c.faculty \r\n"
                       "  UNION ALL \r\n"
                       "  SELECT 268435456, s.sdid + 268435456, s.divisionname, 1, s.divisionname FROM struct_divisions s \r\n"
                       ") d WHERE d.t IN (%1:s) AND (%2:d = 0 OR d.k = %3:d) \r\nORDER BY d.part, d.ord, d.k"),
        {id, QString::fromLatin1(Kinds[filter]), one ? 1 : 0, DivisionID}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(xp::fieldText(*q, "title"), lbDivisions);
        item->setData(Qt::UserRole, xp::fieldInt(*q, "k"));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(q->FieldByName(u"ticked")->AsBoolean() ? Qt::Checked : Qt::Unchecked);
    }
}

void TMethodEventEditForm::cbDivisionFilterChange()
{
    FillDivisions();
}

// Reaches only the units the filter lists now. The ticks are stored when SaveCalendarDivisions
// runs within the next save.
void TMethodEventEditForm::bCheckAllClick()
{
    for (int i = 0; i < lbDivisions->count(); ++i)
        lbDivisions->item(i)->setCheckState(Qt::Checked);
}

void TMethodEventEditForm::bUncheckAllClick()
{
    for (int i = 0; i < lbDivisions->count(); ++i)
        lbDivisions->item(i)->setCheckState(Qt::Unchecked);
}
