/*
 * Edits one schedule restriction that concerns either a group (or all groups) or one lesson kind
 * of a thematic plan or stream. The two radio buttons pick the page, and the record's type field
 * keeps the choice: 0 for a group, 1 for a stream, 2 for a plan. Lookup data flows from term to
 * plans to lesson kinds, so a change at one level reopens the queries below it. LoadSubject turns
 * a stored record into control states, the Validate methods refuse incomplete input, and
 * StoreSubject writes the choice back and clears the fields of the other kind.
 */
#include "xpScheduleGroupEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A discipline of a plan: the course index and the title, the index left
// out when empty.
const char *const GroupRestrictionDiscipline =
    "trim(concat_ws(' ', nullif(trim(c.course_index), ''), c.title))";
// From a plan's curriculum course to its disciplines.
const char *const GroupRestrictionCourseJoins =
    "left join curriculum_course cc on cc.id_curriculum_course = %s.id_curriculum_course "
    "left join curriculum_detail cd on (coalesce(cardinality(cc.id_curr_details), 0) = 0 and cd.id_curr_detail = cc.id_curr_detail) "
    "or cd.id_curr_detail = any(cc.id_curr_details) "
    "left join courses c on c.cid = cd.cid ";

} // namespace

// The base is built in deferred mode so that FinishCreate runs only once buildUi has made the
// controls. FormCreate and SetAccess use Group and the other controls without null checks, so they
// must not run earlier.
TxpScheduleGroupEditForm::TxpScheduleGroupEditForm(QObject *Owner) : TxpScheduleRestrictionEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// The queries are unique_ptr members and die before the data sources, which are Qt children of the
// form and are deleted later, in the QObject destructor. Detaching here keeps the sources from
// holding pointers to destroyed datasets.
TxpScheduleGroupEditForm::~TxpScheduleGroupEditForm()
{
    if (dsCtp)
        dsCtp->SetDataSet(nullptr);
    if (dsEventTools)
        dsEventTools->SetDataSet(nullptr);
}

void TxpScheduleGroupEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleGroupEditForm"));
    setWindowTitle(QStringLiteral("Дополнительное ограничение"));
    Table->SetTableName(QStringLiteral("schedule_groups"));
    Table->KeyField = QStringLiteral("id_sg");
    auto *grid = new QGridLayout(ClientPanel);
    // From here on row is the next free line of the grid; each block below takes it and moves it
    // on.
    int row = buildCommonUi(grid, true);
    // A group restriction spans the dates its term sets.
    BeginDate->setEnabled(false);
    EndDate->setEnabled(false);

    TypeSelect = new TcxGroupBox(ClientPanel);
    TypeSelect->setObjectName(QStringLiteral("TypeSelect"));
    TypeSelect->setTitle(QStringLiteral("Ограничение"));
    auto *typeLayout = new QVBoxLayout(TypeSelect);
    TypeByGroup = new TcxRadioButton(TypeSelect);
    TypeByGroup->setText(QStringLiteral("По группе"));
    TypeByCtp = new TcxRadioButton(TypeSelect);
    TypeByCtp->setText(QStringLiteral("По КТП"));
    typeLayout->addWidget(TypeByGroup);
    typeLayout->addWidget(TypeByCtp);
    // The button ids match TypeSelectIndex: 0 for a group, 1 for КТП.
    auto *typeButtons = new QButtonGroup(TypeSelect);
    typeButtons->addButton(TypeByGroup, 0);
    typeButtons->addButton(TypeByCtp, 1);
    TypeByGroup->setChecked(true);
    // idClicked fires on user clicks only, not on setChecked. Loading code can therefore set the
    // radio buttons without marking the record as changed.
    connect(typeButtons, &QButtonGroup::idClicked, this, [this] {
        Guard(QStringLiteral("TypeSelectPropertiesEditValueChanged"), [this] { TypeSelectPropertiesEditValueChanged(); });
    });
    grid->addWidget(TypeSelect, row++, 0, 1, 2);

    PagesType = new QStackedWidget(ClientPanel);
    PagesType->setObjectName(QStringLiteral("PagesType"));
    PageByGroup = new QWidget(PagesType);
    PageByGroup->setObjectName(QStringLiteral("PageByGroup"));
    auto *byGroup = new QGridLayout(PageByGroup);
    Group = new TqdmButtonEdit(PageByGroup);
    Group->setObjectName(QStringLiteral("Group"));
    Group->setOnChange([this](QObject *) { MarkChanged(); });
    GroupsAll = new TcxCheckBox(PageByGroup);
    GroupsAll->setObjectName(QStringLiteral("GroupsAll"));
    GroupsAll->setText(QStringLiteral("Все"));
    GroupsAll->setOnChange([this](QObject *) {
        Guard(QStringLiteral("GroupsAllChange"), [this] { GroupsAllChange(); });
    });
    byGroup->addWidget(new QLabel(QStringLiteral("Группа"), PageByGroup), 0, 0);
    byGroup->addWidget(Group, 0, 1);
    byGroup->addWidget(GroupsAll, 0, 2);
    byGroup->addWidget(new QLabel(QStringLiteral("Причина"), PageByGroup), 1, 0);
    // The reason belongs to group restrictions alone, so it sits on this page; StoreSubject clears
    // reason_id for the КТП kind.
    byGroup->addWidget(Reason, 1, 1, 1, 2);
    PagesType->addWidget(PageByGroup);

    PageByCTP = new QWidget(PagesType);
    PageByCTP->setObjectName(QStringLiteral("PageByCTP"));
    auto *byCtp = new QGridLayout(PageByCTP);
    // The form owns the queries through unique_ptr and the data sources through Qt parentage,
    // which is why the destructor has to unlink them.
    qCtp = std::make_unique<TqdmQuery>();
    qCtp->ReadOnly = true;
    dsCtp = new TDataSource(this);
    dsCtp->SetDataSet(qCtp.get());
    qEventTools = std::make_unique<TqdmQuery>();
    qEventTools->ReadOnly = true;
    dsEventTools = new TDataSource(this);
    dsEventTools->SetDataSet(qEventTools.get());
    CtpIsStream = new TcxCheckBox(PageByCTP);
    CtpIsStream->setObjectName(QStringLiteral("CtpIsStream"));
    CtpIsStream->setText(QStringLiteral("Поток"));
    CtpIsStream->setOnChange([this](QObject *) {
        Guard(QStringLiteral("CtpIsStreamPropertiesEditValueChanged"), [this] { CtpIsStreamPropertiesEditValueChanged(); });
    });
    Ctp = new TcxDBLookupComboBox(PageByCTP);
    Ctp->setObjectName(QStringLiteral("Ctp"));
    Ctp->SetDataSource(DataSource);
    Ctp->SetDataField(QStringLiteral("id_ctp"));
    Ctp->SetLookupSource(dsCtp);
    Ctp->setKeyField(QStringLiteral("id_ctp"));
    // These names and the key id_ctp are column aliases in BuildCtpSQL. Both of its branches must
    // keep returning them, or the list loses its columns when the stream box is switched.
    Ctp->setListField(QStringLiteral("title;group;educationyears;course"));
    EventTools = new TcxDBLookupComboBox(PageByCTP);
    EventTools->setObjectName(QStringLiteral("EventTools"));
    EventTools->SetDataSource(DataSource);
    EventTools->SetDataField(QStringLiteral("event_tools_id"));
    EventTools->SetLookupSource(dsEventTools);
    EventTools->setKeyField(QStringLiteral("typeid"));
    EventTools->setListField(QStringLiteral("typename"));
    byCtp->addWidget(CtpIsStream, 0, 1);
    byCtp->addWidget(new QLabel(QStringLiteral("КТП"), PageByCTP), 1, 0);
    byCtp->addWidget(Ctp, 1, 1);
    byCtp->addWidget(new QLabel(QStringLiteral("Вид занятия"), PageByCTP), 2, 0);
    byCtp->addWidget(EventTools, 2, 1);
    PagesType->addWidget(PageByCTP);
    grid->addWidget(PagesType, row++, 0, 1, 2);

    // The "all" box and its list share a grid line, so row moves on only with the second widget of
    // each pair.
    grid->addWidget(DaysOfWeeksAll, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(DaysOfWeek, row++, 1);
    grid->addWidget(PeriodsAll, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(Periods, row++, 1);
    // Watching the field instead of the combo box also catches changes of id_ctp made in code.
    // Notifications without a field, or for another field, are ignored.
    connect(DataSource, &TDataSource::dataChange, this, [this](TField *field) {
        if (field && field->FieldName().compare(QStringLiteral("id_ctp"), Qt::CaseInsensitive) == 0)
            Guard(QStringLiteral("CtpPropertiesEditValueChanged"), [this] { CtpPropertiesEditValueChanged(); });
    });
}

QString TxpScheduleGroupEditForm::GetAccessSection() const
{
    return QStringLiteral("Выписки по дополнительным ограничениям");
}

QString TxpScheduleGroupEditForm::YearSQL() const
{
    return QStringLiteral("select xp_key, cast(name as varchar(254)) as name from school_year where main is null "
                          "order by begdate desc");
}

void TxpScheduleGroupEditForm::FormCreate()
{
    TxpScheduleRestrictionEditForm::FormCreate();
    // The picker's column names are quoted because they are the Cyrillic aliases given to the
    // temporary table below, and they must match those aliases exactly.
    Group->setDBTableName(QStringLiteral("tmp_groups"));
    Group->setDBKeyFieldName(QStringLiteral("gid"));
    Group->setDBFields(QStringLiteral("\"Группа\", \"Факультет\", \"Кафедра\", \"Ур. образовательной программы\""));
    Group->setDBLookFieldName(QStringLiteral("\"Группа\""));
    Group->setDBLookUpCaption(QStringLiteral("\"Группа\""));
    if (xpDataModule()) {
        // A temporary table is visible only in the database session that created it, so the picker
        // has to read over the same connection that ExecuteSQL uses. The drop beforehand lets the
        // form be opened again in one session, when the table from the previous time still exists.
        // A group without a faculty of its own shows the faculty of its cathedra.
        Group->setConnection(xpDataModule()->qdmConnection());
        // One row per group and school year; the picker narrows it to the year.
        xpDataModule()->ExecuteSQL(QStringLiteral(
            "drop table if exists tmp_groups;\r\n"
            "create temporary table tmp_groups as "
            "select g.gid, cast(g.name as varchar(254)) as \"Группа\", f.\"ShortName\" as \"Факультет\", "
            "c.\"ShortName\" as \"Кафедра\", el.title as \"Ур. образовательной программы\", gh.school_year "
            "from groupname g join group_history gh on gh.gid = g.gid "
            "left join education_levels el on el.ideducationlevel = g.ideducationlevel "
            "left join cathedras c on c.idcathedra = g.idcathedra "
            "left join faculty f on f.idfaculty = coalesce(g.idfaculty, c.faculty) "
            "where g.cid = -1 "
            "order by el.ideducationlevel, f.\"ShortName\", c.\"ShortName\", gh.school_year, g.name;"));
    }
    PagesType->setCurrentWidget(PageByGroup);
}

// Returns -1 when neither button is checked. Several methods test only for "not 0" and would treat
// that state as КТП; ValidateSubject is where it is refused.
int TxpScheduleGroupEditForm::TypeSelectIndex() const
{
    if (TypeByCtp->isChecked())
        return 1;
    return TypeByGroup->isChecked() ? 0 : -1;
}

// Any index other than 1 selects the group kind. The handler is called by hand because setChecked
// does not emit idClicked, so the record is also marked as changed.
void TxpScheduleGroupEditForm::SetTypeSelectIndex(int Index)
{
    (Index == 1 ? TypeByCtp : TypeByGroup)->setChecked(true);
    TypeSelectPropertiesEditValueChanged();
}

// Lists the plans or the streams of the selected term, depending on CtpIsStream. Disciplines come
// from the array id_curr_details; the single id_curr_detail is used only when that array is null
// or empty. The inner format call puts the table alias into the join first: with "p" it reads
// cc.id_curriculum_course = p.id_curriculum_course.
QString TxpScheduleGroupEditForm::BuildCtpSQL() const
{
    const qint32 term = SelectedTerm();
    // One row per stream, with its key renamed to id_ctp so that the same combo box serves both
    // cases. The joins multiply rows by main group and by discipline, and "distinct" in the
    // aggregates removes the repeats: two main groups A and B with three disciplines give "A,B",
    // not six names.
    if (CtpIsStream->isChecked())
        return xp::format(
            QStringLiteral(
                "select s.id_ctps as id_ctp, cast(trim(s.title) as varchar(254)) as title, "
                "cast(string_agg(distinct trim(xp_fget_group_name(sg.gid, t.year)), ',') as varchar(254)) as \"group\", "
                "cast(string_agg(distinct trim(ey.name), ',') as varchar(254)) as educationyears, "
                "cast(string_agg(distinct %s, ',') as varchar(254)) as course "
                "from complex_thematic_planning_stream s "
                "left join terms t on t.trmid = s.id_term "
                "left join complex_thematic_planning_stream_groups sg on sg.id_ctps = s.id_ctps and sg.is_main = 1 "
                "left join termslist tl on tl.tlid = s.id_termslist "
                "left join educationyears ey on ey.eyid = tl.eyid %s"
                "where s.id_term = %d group by s.id_ctps, s.title order by trim(s.title)"),
            {QString::fromLatin1(GroupRestrictionDiscipline),
             xp::format(QString::fromLatin1(GroupRestrictionCourseJoins), {QStringLiteral("sg")}), term});
    return xp::format(
        QStringLiteral("select p.id_ctp, cast(trim(p.title) as varchar(254)) as title, "
                       "cast(xp_fget_group_name(p.gid, t.year) as varchar(254)) as \"group\", "
                       "cast(ey.name as varchar(254)) as educationyears, cast(%s as varchar(254)) as course "
                       "from complex_thematic_planning p "
                       "left join terms t on t.trmid = p.id_term "
                       "left join termslist tl on tl.tlid = p.id_termslist "
                       "left join educationyears ey on ey.eyid = tl.eyid %s"
                       "where p.id_term = %d order by trim(p.title)"),
        {QString::fromLatin1(GroupRestrictionDiscipline),
         xp::format(QString::fromLatin1(GroupRestrictionCourseJoins), {QStringLiteral("p")}), term});
}

// Returns the lesson kinds that occur in the items of the chosen plan. The field id_ctp holds a
// stream id or a plan id, and only CtpIsStream tells which, so the table and the key column must
// switch together. Reading the wrong pair would look up an unrelated plan with the same number.
QString TxpScheduleGroupEditForm::BuildEventToolsSQL() const
{
    const qint32 plan = fieldInt("id_ctp", -1);
    return xp::format(QStringLiteral("select e.typeid, e.typename from eventtools e where e.typeid in "
                                     "(select i.event_tools_id from %s i where i.%s = %d) "
                                     "group by e.typeid, e.typename order by e.typename"),
                      {CtpIsStream->isChecked() ? QStringLiteral("complex_thematic_planning_stream_items")
                                                : QStringLiteral("complex_thematic_planning_items"),
                       CtpIsStream->isChecked() ? QStringLiteral("id_ctps") : QStringLiteral("id_ctp"), plan});
}

// Reads the term and the stream box at the moment of the call, so callers must set both first. The
// query goes over the table's own connection, or the data module's when the table has none yet.
void TxpScheduleGroupEditForm::reopenCtp()
{
    qCtp->Close();
    qCtp->SetConnection(Table->Connection() ? Table->Connection() : dataModule().qdmConnection());
    qCtp->SetSQL(BuildCtpSQL());
    qCtp->Open();
}

void TxpScheduleGroupEditForm::reopenEventTools()
{
    qEventTools->Close();
    qEventTools->SetConnection(Table->Connection() ? Table->Connection() : dataModule().qdmConnection());
    qEventTools->SetSQL(BuildEventToolsSQL());
    qEventTools->Open();
}

// The base part goes first; then both lookups are opened, so that the bound combo boxes have rows
// in which to find the record's keys.
void TxpScheduleGroupEditForm::TableBeforeOpen()
{
    TxpScheduleRestrictionEditForm::TableBeforeOpen();
    reopenCtp();
    reopenEventTools();
}

// The temporary table holds a group once for each school year in its history. Without this filter,
// a group with four years of history would be offered four times.
void TxpScheduleGroupEditForm::YearPropertiesEditValueChanged()
{
    TxpScheduleRestrictionEditForm::YearPropertiesEditValueChanged();
    Group->setDBFilter(xp::format(QStringLiteral("school_year = %d"), {SelectedYear()}));
}

void TxpScheduleGroupEditForm::TermPropertiesEditValueChanged()
{
    // While the handler is detached or the table is closed nothing may react, so the base handler
    // is skipped as well.
    if (m_termHandlerDetached || !Table->Active())
        return;
    TxpScheduleRestrictionEditForm::TermPropertiesEditValueChanged();
    // Plans depend on the term and lesson kinds on the plan, so both lists are read again, in that
    // order.
    reopenCtp();
    reopenEventTools();
}

// Runs for a user's choice and marks the record as changed before anything else. LoadSubject and
// NewSubject set the buttons and the page themselves to avoid that mark.
void TxpScheduleGroupEditForm::TypeSelectPropertiesEditValueChanged()
{
    MarkChanged();
    if (TypeSelectIndex() != 0) {
        PagesType->setCurrentWidget(PageByCTP);
        reopenCtp();
        reopenEventTools();
    } else {
        PagesType->setCurrentWidget(PageByGroup);
    }
}

// The group picker is usable only when "Все" is off and the form is editable; SetAccess applies
// the same condition.
void TxpScheduleGroupEditForm::GroupsAllChange()
{
    Group->setEnabled(!GroupsAll->isChecked() && !ReadOnly);
}

// Only the lesson kinds depend on the plan, so the plan list stays open.
void TxpScheduleGroupEditForm::CtpPropertiesEditValueChanged()
{
    reopenEventTools();
}

void TxpScheduleGroupEditForm::CtpIsStreamPropertiesEditValueChanged()
{
    // The lookups are first opened by TableBeforeOpen, so a change made before the table is active
    // needs no reload here.
    if (!Table->Active())
        return;
    reopenCtp();
    reopenEventTools();
}

// A new record starts as a restriction of all groups, with no reason, plan or lesson kind.
// Clearing fields needs a table that is already in an insert or edit state.
void TxpScheduleGroupEditForm::NewSubject(IxpScheduleRestrictionList *)
{
    GroupsAll->setChecked(true);
    // Called directly because ticking a box that is already ticked changes nothing, and the picker
    // might then keep its old state.
    GroupsAllChange();
    for (const char16_t *name : {u"reason_id", u"id_ctp", u"event_tools_id"})
        Table->FieldByName(QString::fromUtf16(name))->Clear();
    CtpIsStream->setChecked(false);
    TypeByGroup->setChecked(true);
    PagesType->setCurrentWidget(PageByGroup);
}

// Types 1 and 2 open the КТП page; any other value, including 0, is treated as a group
// restriction.
void TxpScheduleGroupEditForm::LoadSubject()
{
    const qint32 type = fieldInt("type");
    if (type == 1 || type == 2) {
        TypeByCtp->setChecked(true);
        PagesType->setCurrentWidget(PageByCTP);
        // Events are locked so that setting the box does not run its handler; the two reopen calls
        // below then load the lists once, after the box has its final state.
        CtpIsStream->SetEventsLocked(true, false);
        CtpIsStream->setChecked(type == 1);
        CtpIsStream->SetEventsLocked(false, false);
        reopenCtp();
        reopenEventTools();
        return;
    }
    TypeByGroup->setChecked(true);
    PagesType->setCurrentWidget(PageByGroup);
    const qint32 gid = fieldInt("gid");
    // A gid of -1 means all groups, the same value StoreSubject writes.
    GroupsAll->setChecked(gid == -1);
    GroupsAllChange();
    Group->ShowValueOf(gid);
    CtpIsStream->SetEventsLocked(true, false);
    CtpIsStream->setChecked(false);
    CtpIsStream->SetEventsLocked(false, false);
    // A group restriction carries no plan, so leftovers are removed when the record may be edited.
    // Fields that are already null are left alone, which avoids touching a record that needs no
    // change.
    if (!ReadOnly)
        for (const char16_t *name : {u"id_ctp", u"event_tools_id"})
            if (TField *f = Table->FieldByName(QString::fromUtf16(name)); !f->IsNull())
                f->Clear();
}

bool TxpScheduleGroupEditForm::ValidateSubject()
{
    if (TypeSelectIndex() < 0)
        return refuse(QStringLiteral("Укажите тип ограничения."), TypeSelect);
    return true;
}

// Only a group restriction needs a reason, and the base checks it. For КТП, a plan and a lesson
// kind are required instead. The page is switched before the check so that a refused control is
// visible to the user.
bool TxpScheduleGroupEditForm::ValidateReason()
{
    if (TypeSelectIndex() == 0) {
        PagesType->setCurrentWidget(PageByGroup);
        return TxpScheduleRestrictionEditForm::ValidateReason();
    }
    PagesType->setCurrentWidget(PageByCTP);
    if (fieldInt("id_ctp") <= 0)
        return refuse(QStringLiteral("Укажите КТП."), Ctp);
    if (fieldInt("event_tools_id") <= 0)
        return refuse(QStringLiteral("Укажите вид занятия."), EventTools);
    return true;
}

// Covers the group kind only; the required fields of the КТП kind are checked in ValidateReason.
bool TxpScheduleGroupEditForm::ValidateTail()
{
    // A restriction of no group is refused rather than stored for group 0.
    if (TypeSelectIndex() == 0 && !GroupsAll->isChecked() && Group->KeyValue() <= 0) {
        PagesType->setCurrentWidget(PageByGroup);
        return refuse(QStringLiteral("Укажите группу."), Group);
    }
    return true;
}

// Leaves the record with one kind's data only. A ticked stream gives type 1 with gid and reason_id
// null; "Все" on the group page gives type 0 with gid -1 and no plan or lesson kind. The plan and
// lesson kind are not written here because their combo boxes are bound to the fields.
void TxpScheduleGroupEditForm::StoreSubject()
{
    TField *gid = Table->FieldByName(u"gid");
    if (TypeSelectIndex() != 0) {
        Table->FieldByName(u"type")->SetAsInteger(CtpIsStream->isChecked() ? 1 : 2);
        gid->Clear();
        Table->FieldByName(u"reason_id")->Clear();
    } else {
        Table->FieldByName(u"type")->SetAsInteger(0);
        gid->SetAsInteger(GroupsAll->isChecked() ? -1 : Group->KeyValue());
        Table->FieldByName(u"id_ctp")->Clear();
        Table->FieldByName(u"event_tools_id")->Clear();
    }
}

void TxpScheduleGroupEditForm::SetAccess()
{
    TxpScheduleRestrictionEditForm::SetAccess();
    for (QWidget *w : std::initializer_list<QWidget *>{TypeSelect, PagesType, GroupsAll, CtpIsStream})
        w->setEnabled(!ReadOnly);
    // Group is kept out of the loop because it also depends on "Все". Enabling the page re-enables
    // its children, except those disabled explicitly, as here.
    Group->setEnabled(!GroupsAll->isChecked() && !ReadOnly);
}
