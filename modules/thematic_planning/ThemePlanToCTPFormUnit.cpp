// The generation dialog: the cascade down to the groups of a semester, the
// tree of lesson kinds with teachers and rooms per kind and group, and the
// run that writes the group plans, their items and the stream plan.

#include "ThemePlanToCTPFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A key list with nothing chosen: empty or "0".
bool tpNoKeys(const QString &Keys)
{
    // A list such as "0,5" still counts as chosen; only a lone "0" or blanks mean no choice. Group
    // lists start their rows with "0" and the final-control rows start with an empty string, so
    // both forms have to be recognised here.
    const QString k = Keys.trimmed();
    return k.isEmpty() || k == QStringLiteral("0");
}

// Builds a PostgreSQL integer array from a comma-separated key list. Both "" and "0" give
// array[]::integer[], so a row without a choice stores an empty array and not one holding key 0.
// The cast is needed because PostgreSQL cannot work out the element type of a bare array[].
QString tpArray(const QString &Keys)
{
    return tpNoKeys(Keys) ? QStringLiteral("array[]::integer[]") : QStringLiteral("array[") + xp::SafeKeyList(Keys) + QStringLiteral("]::integer[]");
}

// Gives 0 when the box has no selected key. The queries of the cascade and the checks before
// generation take 0 as "nothing chosen", so this default must stay below 1.
qint32 tpKey(const QComboBox *Box)
{
    return qint32(GetSelectedKey(Box, 0));
}

// The final-control kinds by the negative section of the programme row.
const char *const TpFinalKinds = "case ccd.oid when -1 then 49 when -2 then 74 when -3 then 54 when -4 then 104 end";

} // namespace

// Builds the controls first, then connects the handlers, and only then starts the fills. The order
// matters: one fill runs down the whole cascade and touches GroupList, cbStreams and ProduceCTP at
// its end, so those have to exist before the first fill.
TThemePlanToCTPForm::TThemePlanToCTPForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
{
    setWindowTitle(QStringLiteral("Формирование КТП"));
    resize(1000, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    root->addLayout(top);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto combo = [this](QFormLayout *Form, const char *Name, const QString &Caption) {
        auto *c = new TcxComboBox(this);
        c->setObjectName(QString::fromLatin1(Name));
        Form->addRow(Caption, c);
        return c;
    };
    cbCurriculum = combo(left, "cbCurriculum", QStringLiteral("Уч. план"));
    cbCourse = combo(left, "cbCourse", QStringLiteral("Дисциплина"));
    cbCC = combo(left, "cbCC", QStringLiteral("РПД"));
    cbPlan = combo(left, "cbPlan", QStringLiteral("Тем. план"));
    cbKurs = combo(left, "cbKurs", QStringLiteral("Курс"));
    cbTerm = combo(left, "cbTerm", QStringLiteral("Семестр"));
    cbSchoolYear = combo(right, "cbSchoolYear", QStringLiteral("Учебный год"));
    MainTerm = combo(right, "MainTerm", QStringLiteral("Учебный период"));
    MainFaculty = combo(right, "MainFaculty", QStringLiteral("Факультет"));
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    right->addRow(QStringLiteral("Наименование"), edtTitle);
    auto *streams = new QHBoxLayout;
    cbStreams = new TcxComboBox(this);
    cbStreams->setObjectName(QStringLiteral("cbStreams"));
    SpeedButton1 = new TAdvGlowButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setCaption(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Заполнить список возможных КТП потоков"));
    streams->addWidget(cbStreams, 1);
    streams->addWidget(SpeedButton1);
    right->addRow(QStringLiteral("КТП потоков"), streams);

    GroupList = new QTreeWidget(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->setColumnCount(2);
    GroupList->setHeaderLabels({QStringLiteral("Группа"), QStringLiteral("Факультет")});
    GroupList->setRootIsDecorated(false);
    root->addWidget(GroupList, 1);

    LoadTypesButton = new TAdvGlowButton(this);
    LoadTypesButton->setObjectName(QStringLiteral("LoadTypesButton"));
    LoadTypesButton->setCaption(QStringLiteral("Настроить аудитории и преподавателей для выбранных групп"));
    LoadTypesButton->setEnabled(false);
    root->addWidget(LoadTypesButton);

    GridTypes = new TVirtualStringTree(this);
    GridTypes->setObjectName(QStringLiteral("GridTypes"));
    GridTypes->setColumnCount(4);
    GridTypes->setHeaderLabels({QStringLiteral("Тип занятия"), QStringLiteral("Форма проведения"), QStringLiteral("Преподаватель"),
                                QStringLiteral("Аудитория")});
    // The tree holds no text of its own; each cell is read from the row's TCTPTypeRow when it is
    // painted. Only Mark 1 reads as a stream, so group rows marked -1 under a streamed kind show
    // the group wording.
    GridTypes->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TCTPTypeRow *r = Row(Node);
        if (!r)
            return;
        switch (Column) {
        case 0: Text = r->Name; break;
        case 1: Text = r->Mark == 1 ? QStringLiteral("поток") : QStringLiteral("группа"); break;
        case 2: Text = r->TeacherNames; break;
        case 3: Text = r->RoomNames; break;
        default: break;
        }
    };
    // Cells are not edited in place. Choices go through the pickers of Panel4, and StoreRow copies
    // them back into the row.
    GridTypes->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    GridTypes->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex) { GridTypesFocusChanged(Node); };
    root->addWidget(GridTypes, 2);

    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *pickers = new QHBoxLayout(Panel4);
    pickers->addWidget(new QLabel(QStringLiteral("Преподаватель"), Panel4));
    cbTeachers = new TcxCheckComboBox(Panel4);
    cbTeachers->setObjectName(QStringLiteral("cbTeachers"));
    pickers->addWidget(cbTeachers, 1);
    TeacherShowAllButton = new TAdvGlowButton(Panel4);
    TeacherShowAllButton->setObjectName(QStringLiteral("TeacherShowAllButton"));
    TeacherShowAllButton->setCaption(QStringLiteral("Показать всех"));
    pickers->addWidget(TeacherShowAllButton);
    pickers->addWidget(new QLabel(QStringLiteral("Аудитория"), Panel4));
    cbRooms = new TcxCheckComboBox(Panel4);
    cbRooms->setObjectName(QStringLiteral("cbRooms"));
    pickers->addWidget(cbRooms, 1);
    RoomShowAllButton = new TAdvGlowButton(Panel4);
    RoomShowAllButton->setObjectName(QStringLiteral("RoomShowAllButton"));
    RoomShowAllButton->setCaption(QStringLiteral("Показать все"));
    pickers->addWidget(RoomShowAllButton);
    cbStream = new QCheckBox(QStringLiteral("Изучается в потоке"), Panel4);
    cbStream->setObjectName(QStringLiteral("cbStream"));
    pickers->addWidget(cbStream);
    Panel4->setEnabled(false);
    root->addWidget(Panel4);

    ProduceCTP = new TAdvGlowButton(this);
    ProduceCTP->setObjectName(QStringLiteral("ProduceCTP"));
    ProduceCTP->setCaption(QStringLiteral("Сформировать КТП"));
    ProduceCTP->setEnabled(false);
    root->addWidget(ProduceCTP);

    // Qt emits currentIndexChanged only when the index really changes. That is why the fill
    // methods below either set a new index, which gets here, or call the next handler themselves;
    // without the direct call the lower boxes would keep values of the former choice. While
    // m_quiet is set, the change goes no further.
    auto onChange = [this](QComboBox *Box, void (TThemePlanToCTPForm::*Handler)()) {
        connect(Box, &QComboBox::currentIndexChanged, this, [this, Handler] {
            if (!m_quiet)
                (this->*Handler)();
        });
    };
    onChange(cbCurriculum, &TThemePlanToCTPForm::cbCurriculumChange);
    onChange(cbCourse, &TThemePlanToCTPForm::cbCourseChange);
    onChange(cbCC, &TThemePlanToCTPForm::cbCCChange);
    onChange(cbPlan, &TThemePlanToCTPForm::cbPlanChange);
    onChange(cbKurs, &TThemePlanToCTPForm::cbKursChange);
    onChange(cbTerm, &TThemePlanToCTPForm::cbTermChange);
    onChange(cbSchoolYear, &TThemePlanToCTPForm::FillMainTerms);
    onChange(MainTerm, &TThemePlanToCTPForm::MainTermChange);
    onChange(MainFaculty, &TThemePlanToCTPForm::MainFacultyChange);
    // A tree loaded for another stream choice would miss or hold the wrong kinds.
    connect(cbStreams, &QComboBox::currentIndexChanged, this, [this] { ProduceCTP->setEnabled(false); });
    // itemChanged fires for a change in either column, while the check box sits in column 0.
    // MainFacultyChange blocks this signal as it refills the list, so a refill does not count as
    // ticking.
    connect(GroupList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int Column) {
        if (Column == 0)
            GroupListClickCheck();
    });
    connect(LoadTypesButton, &QAbstractButton::clicked, this, [this] { LoadTypesButtonClick(); });
    connect(ProduceCTP, &QAbstractButton::clicked, this, [this] { ProduceCTPClick(); });
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    // The present ticks are read before the refill and handed over, so widening the list to
    // teachers of other disciplines does not lose the selection.
    connect(TeacherShowAllButton, &QAbstractButton::clicked, this, [this] { FillTeachers(true, CheckComboCheckedKeys(cbTeachers)); });
    connect(RoomShowAllButton, &QAbstractButton::clicked, this, [this] { FillRooms(true, CheckComboCheckedKeys(cbRooms)); });
    connect(cbStream, &QAbstractButton::clicked, this, [this] { cbStreamClick(); });
    // Closing either picker stores the whole row, because StoreRow reads both pickers and the
    // stream check box together.
    cbTeachers->setOnCloseUp([this](QObject *) { cbTeachersCloseUp(); });
    cbRooms->setOnCloseUp([this](QObject *) { cbTeachersCloseUp(); });

    // Each of these calls runs on through the boxes below it: course year, semester, period,
    // faculty, groups, streams. Later calls repeat part of that chain with the values the earlier
    // ones could not know yet.
    FillKurs();
    FillCurricula();
    FillSchoolYears();
    ResetStreams();
    // The vocabulary pass over the controls built above.
    FinishCreate();
}

TThemePlanToCTPForm::~TThemePlanToCTPForm() = default;

// --- cascade

void TThemePlanToCTPForm::OpenForPlan(int Plan)
{
    // m_plan limits the queries of the upper boxes to one plan, while m_themePlan is the plan the
    // course years and semesters are taken from. Both are set before the fills because the queries
    // read them at once.
    m_plan = Plan;
    m_themePlan = Plan;
    FillKurs();
    FillCurricula();
    // Goes from the outer box to the inner one, since choosing an entry refills the boxes after
    // it. A box that already has a choice is left alone.
    for (TcxComboBox *box : {cbCurriculum, cbCourse, cbCC, cbPlan})
        if (box->count() > 0 && box->currentIndex() < 0)
            box->setCurrentIndex(0);
}

// Offers the curricula that have a thematic plan and also at least one group of the matching
// profession and study year. The condition "(%0:d = 0 or tp.id = %0:d)" switches the plan filter:
// with m_plan 0 it is true for each plan, with 12 it keeps plan 12 only. The same switch returns
// in the next three queries.
void TThemePlanToCTPForm::FillCurricula()
{
    const QString sql = xp::format(
        QStringLiteral("select c.idcurriculum, c.cname from curriculum c where exists (select 1 from curriculum_detail cd join curriculum_course cc on "
                       "(cc.id_curr_detail = cd.id_curr_detail or cd.id_curr_detail = any(cc.id_curr_details)) join course_tema_plan tp on "
                       "tp.id_curriculum_course = cc.id_curriculum_course and tp.cid = cd.cid where cd.idcurriculum = c.idcurriculum and "
                       "(%0:d = 0 or tp.id = %0:d)) and exists (select 1 from groupname g join qualif_demands q on q.mpid = g.f_militaryprofession "
                       "join studyyears2curriculum s on s.syid = g.syid and s.idcurriculum = c.idcurriculum where q.q_demand_id = c.q_demand_id) "
                       "order by c.cname"),
        {m_plan});
    dataModule().FillComboFromSQL(cbCurriculum, sql, false, false);
    // With a fixed plan the first entry is chosen and the change signal carries the cascade on.
    // Otherwise the handler is called directly, so that the discipline box is refilled even when
    // no entry is selected.
    if (m_plan > 0 && cbCurriculum->count() > 0 && cbCurriculum->currentIndex() < 0)
        cbCurriculum->setCurrentIndex(0);
    else
        cbCurriculumChange();
}

// The inner select removes duplicates that arise when several details, programmes or plans lead to
// one discipline. It stands in a subquery because PostgreSQL lets a "select distinct" sort only by
// columns it returns, and the combo box needs just the key and the name.
void TThemePlanToCTPForm::cbCurriculumChange()
{
    const QString sql = xp::format(
        QStringLiteral("select cid, name from (select distinct co.cid, concat(co.title, ' (', co.course_index, ')') as name, co.title, co.course_index "
                       "from courses co join curriculum_detail cd on cd.cid = co.cid join curriculum_course cc on (cc.id_curr_detail = cd.id_curr_detail "
                       "or cd.id_curr_detail = any(cc.id_curr_details)) join course_tema_plan tp on tp.id_curriculum_course = cc.id_curriculum_course "
                       "and tp.cid = co.cid where cd.idcurriculum = %0:d and (%1:d = 0 or tp.id = %1:d)) x order by title, course_index"),
        {tpKey(cbCurriculum), m_plan});
    dataModule().FillComboFromSQL(cbCourse, sql, false, false);
    if (m_plan > 0 && cbCourse->count() > 0 && cbCourse->currentIndex() < 0)
        cbCourse->setCurrentIndex(0);
    else
        cbCourseChange();
}

void TThemePlanToCTPForm::cbCourseChange()
{
    // Kept as a field because later steps read it without going back to the box: the plan and
    // group queries, and the teacher and room lists of the pickers.
    m_course = tpKey(cbCourse);
    const QString sql = xp::format(
        QStringLiteral("select distinct cc.id_curriculum_course, cc.title from curriculum_course cc join curriculum_detail cd on (cc.id_curr_detail = "
                       "cd.id_curr_detail or cd.id_curr_detail = any(cc.id_curr_details)) join course_tema_plan tp on tp.id_curriculum_course = "
                       "cc.id_curriculum_course and tp.cid = cd.cid where cd.idcurriculum = %0:d and cd.cid = %1:d and (%2:d = 0 or tp.id = %2:d) "
                       "order by cc.title"),
        {tpKey(cbCurriculum), m_course, m_plan});
    dataModule().FillComboFromSQL(cbCC, sql, false, false);
    if (m_plan > 0 && cbCC->count() > 0 && cbCC->currentIndex() < 0)
        cbCC->setCurrentIndex(0);
    else
        cbCCChange();
}

// A plan has to match both the discipline and the programme, as one programme can be joined to
// more than one discipline through its list of curriculum details.
void TThemePlanToCTPForm::cbCCChange()
{
    const QString sql = xp::format(QStringLiteral("select id, name from course_tema_plan where cid = %0:d and id_curriculum_course = %1:d and "
                                                  "(%2:d = 0 or id = %2:d) order by name"),
                                   {m_course, tpKey(cbCC), m_plan});
    dataModule().FillComboFromSQL(cbPlan, sql, false, false);
    if (m_plan > 0 && cbPlan->count() > 0 && cbPlan->currentIndex() < 0)
        cbPlan->setCurrentIndex(0);
    else
        cbPlanChange();
}

void TThemePlanToCTPForm::cbPlanChange()
{
    // Must be set before FillKurs, because that query and the one in cbKursChange keep only the
    // years and semesters in which this plan has lessons. ProduceCTP goes off since the loaded
    // tree may belong to another plan.
    m_themePlan = tpKey(cbPlan);
    ProduceCTP->setEnabled(false);
    FillKurs();
}

// Without a plan (m_themePlan 0) each course year with a positive number is offered. With a plan,
// a year needs at least one lesson of it in one of the year's semesters.
void TThemePlanToCTPForm::FillKurs()
{
    const QString sql = xp::format(
        QStringLiteral("select e.eyid, e.name from educationyears e where e.number > 0 and (%0:d = 0 or exists (select 1 from course_tema_detail d "
                       "join curriculum_course_details ccd on ccd.id_curriculum_course_details = d.id_curriculum_course_details join termslist t on "
                       "t.tlid = ccd.tlid where d.course_tema_plan = %0:d and t.eyid = e.eyid)) order by e.number"),
        {m_themePlan});
    dataModule().FillComboFromSQL(cbKurs, sql, false, false);
    // A single entry is chosen for the user. If it is already current, setting the index again
    // would emit nothing, so the else branch calls the handler and the semesters are still
    // refilled.
    if (cbKurs->count() == 1 && cbKurs->currentIndex() != 0)
        cbKurs->setCurrentIndex(0);
    else
        cbKursChange();
}

// Works like FillKurs one level lower: a semester in which the chosen plan has no lessons is not
// offered, and a lone semester is selected at once.
void TThemePlanToCTPForm::cbKursChange()
{
    const QString sql = xp::format(
        QStringLiteral("select t.tlid, t.name from termslist t where t.eyid = %0:d and (%1:d = 0 or exists (select 1 from course_tema_detail d join "
                       "curriculum_course_details ccd on ccd.id_curriculum_course_details = d.id_curriculum_course_details where d.course_tema_plan = "
                       "%1:d and ccd.tlid = t.tlid)) order by t.sorting"),
        {tpKey(cbKurs), m_themePlan});
    dataModule().FillComboFromSQL(cbTerm, sql, false, false);
    if (cbTerm->count() == 1 && cbTerm->currentIndex() != 0)
        cbTerm->setCurrentIndex(0);
    else
        cbTermChange();
}

void TThemePlanToCTPForm::cbTermChange()
{
    // The tree of lesson kinds was loaded for one semester, so it must be loaded again before
    // plans can be generated for another.
    ProduceCTP->setEnabled(false);
    FillMainTerms();
}

void TThemePlanToCTPForm::FillSchoolYears()
{
    {
        // Signals stay blocked while the list is filled, so that a passing index does not start
        // the cascade for a school year the user does not end up with.
        const QSignalBlocker quiet(cbSchoolYear);
        dataModule().FillComboFromSQL(cbSchoolYear, QStringLiteral("select xp_key, name from school_year where main is null order by begdate desc"),
                                      false, false);
    }
    QVariant current;
    dataModule().GetValueFromSQLDef(current, QStringLiteral("select xp_fget_cur_school_year(now())"), 0);
    // A selected current year continues through the change signal. When no entry has that key,
    // FillMainTerms is called directly so that the lower boxes are still brought up to date.
    if (!SelectComboByKey(cbSchoolYear, VarToIntDef(current, 0)))
        FillMainTerms();
}

// Matches a semester, numbered through the whole course of study, with a period of one school
// year. Semester number 5 in course year 3 gives 5 - 2 * (3 - 1) = 1, the period with no other
// ending before it begins; number 6 gives 2, the period with one before it. The dates are stored
// as text, so to_date is needed to compare them by time and not by letters.
void TThemePlanToCTPForm::FillMainTerms()
{
    // A period's place in its year: one plus the periods ending before it starts.
    const QString sql = xp::format(
        QStringLiteral("select t.trmid, t.title from terms t where t.year = %0:d and 1 + (select count(*) from terms t2 where t2.year = t.year and "
                       "to_date(t2.term_end, 'dd.mm.yyyy') <= to_date(t.term_begin, 'dd.mm.yyyy')) = (select tl.\"number\"::integer - 2 * (e.number - 1) "
                       "from termslist tl join educationyears e on e.eyid = tl.eyid where tl.tlid = %1:d) order by to_date(t.term_begin, 'dd.mm.yyyy')"),
        {tpKey(cbSchoolYear), tpKey(cbTerm)});
    dataModule().FillComboFromSQL(MainTerm, sql, false, false);
    if (MainTerm->count() == 1 && MainTerm->currentIndex() != 0)
        MainTerm->setCurrentIndex(0);
    else
        MainTermChange();
}

namespace {

// The groups that learn the discipline on this programme in the course year
// and school year; f the faculty (own or the cathedra's).
QString tpGroupsFrom(int SchoolYear, int Course, int Programme, int Kurs)
{
    // Ends inside an open where clause, so callers put their select list in front and may append "
    // and ..." conditions. gh is the group's entry for the chosen school year and supplies the
    // name it had then. A group without a faculty of its own takes the cathedra's; one with
    // neither drops out through the inner join to faculty.
    return xp::format(
        QStringLiteral("from groupname g join group_history gh on gh.gid = g.gid and gh.school_year = %0:d left join cathedras ca on ca.idcathedra = "
                       "g.idcathedra join faculty f on f.idfaculty = coalesce(g.idfaculty, ca.faculty) where gh.year = (select number from "
                       "educationyears where eyid = %3:d) and exists (select 1 from qualif_demands q join curriculum c on c.q_demand_id = q.q_demand_id "
                       "join studyyears2curriculum s on s.idcurriculum = c.idcurriculum and s.syid = g.syid join curriculum_detail cd on "
                       "cd.idcurriculum = c.idcurriculum and cd.cid = %1:d join curriculum_course cc on cc.id_curriculum_course = %2:d and "
                       "(cc.id_curr_detail = cd.id_curr_detail or cd.id_curr_detail = any(cc.id_curr_details)) where q.mpid = g.f_militaryprofession)"),
        {SchoolYear, Course, Programme, Kurs});
}

} // namespace

void TThemePlanToCTPForm::MainTermChange()
{
    // The period itself is not part of the group query. The groups are refilled here because this
    // is the last step of the cascade, when discipline, programme, course year and school year are
    // all settled.
    const QString sql = QStringLiteral("select distinct f.idfaculty, f.\"ShortName\" ")
                        + tpGroupsFrom(tpKey(cbSchoolYear), m_course, tpKey(cbCC), tpKey(cbKurs)) + QStringLiteral(" order by 2");
    {
        // Blocked so that the refill and the reset to the first entry do not run MainFacultyChange
        // in between; it is called once afterwards, whether or not the index changed.
        const QSignalBlocker quiet(MainFaculty);
        dataModule().SetComboItemsFromSQL(MainFaculty, sql, true, false);
        MainFaculty->setCurrentIndex(0);
    }
    MainFacultyChange();
}

void TThemePlanToCTPForm::MainFacultyChange()
{
    // A key of 0 or less adds no faculty condition, so the groups of all faculties are listed.
    const int faculty = tpKey(MainFaculty);
    QString sql = QStringLiteral("select g.gid, gh.name, f.\"ShortName\" as faculty ")
                  + tpGroupsFrom(tpKey(cbSchoolYear), m_course, tpKey(cbCC), tpKey(cbKurs));
    if (faculty > 0)
        sql += QStringLiteral(" and f.idfaculty = ") + QString::number(faculty);
    sql += QStringLiteral(" order by gh.name");
    {
        // Setting a check state emits itemChanged, which would run GroupListClickCheck and enable
        // LoadTypesButton although nobody ticked a group. The refill starts with no ticks, so
        // earlier ones are dropped.
        const QSignalBlocker quiet(GroupList);
        GroupList->clear();
        auto q = dataModule().CreateDataSetFromSQL(sql);
        while (!q->Eof()) {
            auto *item = new QTreeWidgetItem(GroupList, {q->FieldByName(u"name")->AsString(), q->FieldByName(u"faculty")->AsString()});
            // The group key travels in the user data of column 0, where TickedGroups reads it
            // back.
            item->setData(0, Qt::UserRole, q->FieldByName(u"gid")->AsInteger());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            q->Next();
        }
    }
    ResetStreams();
}

// Leaves one entry with key 0, which stands for a stream plan still to be created. Stream plans
// found earlier were searched for other groups or another period, so they are dropped with each
// refill of the groups. The signal is blocked, hence the button is disabled here explicitly.
void TThemePlanToCTPForm::ResetStreams()
{
    const QSignalBlocker quiet(cbStreams);
    cbStreams->clear();
    AddComboItem(cbStreams, 0, QStringLiteral("создать новый"));
    cbStreams->setCurrentIndex(0);
    ProduceCTP->setEnabled(false);
}

bool TThemePlanToCTPForm::StreamsOnFirst() const
{
    // The first entry is the "create new" one, and an index of -1 counts the same. The test is by
    // position, so that entry has to stay at index 0 in each fill of the box.
    return cbStreams->currentIndex() <= 0;
}

// Returns the groups in list order with Id 0. GenerateCTPs later puts the key of the inserted
// group plan into Id, in its own copy.
std::vector<TCTPData> TThemePlanToCTPForm::TickedGroups() const
{
    std::vector<TCTPData> r;
    for (int i = 0; i < GroupList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = GroupList->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            r.push_back({0, item->data(0, Qt::UserRole).toInt(), item->text(0)});
    }
    return r;
}

QString TThemePlanToCTPForm::TickedGidList() const
{
    // The leading 0 keeps "in (...)" valid SQL when no group is ticked. Groups 7 and 9 give
    // "0,7,9"; CheckStreamGroups leaves gid 0 out again.
    QString r = QStringLiteral("0");
    for (const TCTPData &g : TickedGroups())
        r += u',' + QString::number(g.Gid);
    return r;
}

void TThemePlanToCTPForm::GroupListClickCheck()
{
    LoadTypesButton->setEnabled(true);
    // A group ticked after loading has no rows in the tree.
    ProduceCTP->setEnabled(false);
}

// --- tree

TCTPTypeRow *TThemePlanToCTPForm::Row(PVirtualNode Node) const
{
    // Passes a null node through as a null row. StoreRow, ShowRow and the generation rely on this
    // when nothing is focused or a kind has no row.
    return Node ? TVirtualStringTree::GetNodeData<TCTPTypeRow>(Node) : nullptr;
}

// Searches the top level only, where Key is the lesson kind; one level down Key is a group. Null
// is a normal result: kinds held by a chosen existing stream plan are not loaded into the tree.
PVirtualNode TThemePlanToCTPForm::KindRow(int Kind) const
{
    for (PVirtualNode n = GridTypes->GetFirstChild(nullptr); n; n = GridTypes->GetNextSibling(n))
        if (Row(n)->Key == Kind)
            return n;
    return nullptr;
}

PVirtualNode TThemePlanToCTPForm::GroupRow(PVirtualNode Kind, int Gid) const
{
    // Accepts null so that the result of KindRow can be passed on without a check.
    if (!Kind)
        return nullptr;
    for (PVirtualNode c = GridTypes->GetFirstChild(Kind); c; c = GridTypes->GetNextSibling(c))
        if (Row(c)->Key == Gid)
            return c;
    return nullptr;
}

void TThemePlanToCTPForm::LoadTypesButtonClick()
{
    if (tpKey(cbPlan) > 0 && tpKey(cbTerm) > 0)
        LoadLessonKinds(tpKey(cbPlan), tpKey(cbTerm));
    QString title;
    // nullif turns an empty alias into null, so coalesce falls back to the full title. The field
    // is rewritten on each load, which replaces a title the user has typed before it.
    dataModule().GetStringFromSQL(title, xp::format(QStringLiteral("select coalesce(nullif(alias,''),Title) from courses where cid=%d"), {tpKey(cbCourse)}));
    edtTitle->setText(title);
}

void TThemePlanToCTPForm::LoadLessonKinds(int Plan, int Semester)
{
    // Must be reset before Clear frees the nodes. Otherwise the next focus change would call
    // StoreRow on a node that no longer exists.
    m_current = nullptr;
    GridTypes->Clear();
    Panel4->setEnabled(false);
    const std::vector<TCTPData> groups = TickedGroups();
    // With 0 the subquery finds no stream plan, coalesce supplies an empty array, and "<> all" of
    // an empty array is true, so no kind is left out. With an existing stream plan its kinds are
    // skipped, as their lessons are linked to items that plan already has.
    const int stream = StreamsOnFirst() ? 0 : tpKey(cbStreams);
    // Puts one row per ticked group under a kind. Mark -1 tells a group row from a kind row, whose
    // Mark is 1 for a stream and 0 for separate groups; the room type is copied down so that
    // FillRooms can filter for a group row too.
    auto addGroups = [&](PVirtualNode Kind, const TCTPTypeRow &K, const QString &Keys) {
        for (const TCTPData &g : groups) {
            PVirtualNode c = GridTypes->AddChild(Kind);
            *Row(c) = TCTPTypeRow{g.Gid, g.Name, -1, K.RoomType, Keys, Keys, QString(), QString()};
        }
    };
    GridTypes->BeginUpdate();
    // The room type comes from the lessons when they agree and from the kind when they do not.
    // Places 3 and 3 give 3; places 3 and null count as two different values, 3 and 0, so the
    // kind's own roomtype is used.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select e.typeid, e.typename, case when count(distinct coalesce(d.place, 0)) = 1 then max(coalesce(d.place, 0)) else "
                       "max(e.roomtype) end as roomtype from course_tema_detail d join curriculum_course_details ccd on "
                       "ccd.id_curriculum_course_details = d.id_curriculum_course_details join eventtools e on e.typeid = d.eventtool where "
                       "d.course_tema_plan = %0:d and ccd.tlid = %1:d and e.typeid <> all(coalesce((select id_event_type from "
                       "complex_thematic_planning_stream where id_ctps = %2:d), array[]::integer[])) group by e.typeid, e.typename, e.lessontype "
                       "order by e.lessontype, e.typename, e.typeid"),
        {Plan, Semester, stream}));
    while (!q->Eof()) {
        const int kind = q->FieldByName(u"typeid")->AsInteger();
        PVirtualNode n = GridTypes->AddChild(nullptr);
        // Kind 51 starts as a stream kind, but only when a new stream plan is to be created. It is
        // also the one kind shown collapsed, whichever stream is chosen.
        TCTPTypeRow r{kind, q->FieldByName(u"typename")->AsString(), StreamsOnFirst() && kind == 51 ? 1 : 0, q->FieldByName(u"roomtype")->AsInteger(),
                      QStringLiteral("0"), QStringLiteral("0"), QString(), QString()};
        *Row(n) = r;
        addGroups(n, r, QStringLiteral("0"));
        GridTypes->SetExpanded(n, kind != 51);
        q->Next();
    }
    // The final-control kinds follow the lesson kinds. They come from programme rows with a
    // negative oid and a positive test value; the case expression gives null for other sections,
    // and the join then drops them. Their RoomType 0 means that rooms are not filtered by type.
    auto f = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select distinct e.typeid, e.typename, e.lessontype from curriculum_course_details ccd join eventtools e on e.typeid = %2:s "
                       "where ccd.id_curriculum_course = (select id_curriculum_course from course_tema_plan where id = %0:d) and ccd.tlid = %1:d and "
                       "ccd.oid < 0 and ccd.test > 0 order by e.lessontype, e.typename, e.typeid"),
        {Plan, Semester, QString::fromLatin1(TpFinalKinds)}));
    while (!f->Eof()) {
        PVirtualNode n = GridTypes->AddChild(nullptr);
        TCTPTypeRow r{f->FieldByName(u"typeid")->AsInteger(), f->FieldByName(u"typename")->AsString(), 0, 0, QString(), QString(), QString(), QString()};
        *Row(n) = r;
        addGroups(n, r, QString());
        GridTypes->SetExpanded(n, true);
        f->Next();
    }
    GridTypes->EndUpdate();
    ProduceCTP->setEnabled(GridTypes->GetFirst() != nullptr);
}

// Lists teachers of this discipline, or of any discipline with All. Teachers already ticked are
// added by key, so a choice made through "show all" is still listed when the row is shown again
// with the narrow list. The work status condition stands outside that "or" and so applies to
// ticked teachers as well.
void TThemePlanToCTPForm::FillTeachers(bool All, const QString &Ticked)
{
    const QString ticked = xp::SafeKeyList(Ticked);
    QString sql = QStringLiteral("select p.mid as id, concat_ws(', ', xp_fget_short_fio(p.lastname, p.firstname, p.patronymic), (select "
                                 "string_agg(d.shortname, ',') from vw_staff s join vw_divisions d on d.id = s.depid where s.mid = p.mid and s.is_main)) "
                                 "as name from people p join xp_personal_file pf on pf.mid = p.mid where trim(coalesce(p.lastname, '')) <> '' and "
                                 "pf.workstatus in ('Внешний совместитель', 'Работает') and (p.mid in (select t.mid from teachers t");
    if (!All)
        sql += QStringLiteral(" where t.cid = ") + QString::number(m_course);
    sql += QStringLiteral(") or p.mid in (") + ticked + QStringLiteral(")) order by p.lastname, p.firstname, p.patronymic");
    const QSignalBlocker quiet(cbTeachers);
    cbTeachers->Clear();
    auto q = dataModule().CreateDataSetFromSQL(sql);
    while (!q->Eof()) {
        cbTeachers->AddItem(q->FieldByName(u"name")->AsString(), q->FieldByName(u"id")->AsInteger());
        q->Next();
    }
    if (!tpNoKeys(Ticked))
        CheckComboSetKeys(cbTeachers, ticked, u',');
}

// Depends on two things set beforehand: m_current, whose row gives the room type, and the ticks in
// cbTeachers, which narrow the list to rooms linked to those teachers. Callers therefore set the
// current row and fill the teachers first.
void TThemePlanToCTPForm::FillRooms(bool All, const QString &Ticked)
{
    const QString ticked = xp::SafeKeyList(Ticked);
    const TCTPTypeRow *r = Row(m_current);
    // Puts the short name in front only when the name does not already begin with it. Short name
    // "101" with name "101 Lab" stays "101 Lab", while the name "Lab" becomes "101 Lab". The two
    // opening brackets keep the filters together, so that the "or" for ticked rooms added at the
    // end sets aside the filters but not the test for a blank name.
    QString sql = QStringLiteral("select r.rid as id, case when strpos(r.name, coalesce(r.short_name, '')) = 1 then r.name else concat_ws(' ', r.short_name, "
                                 "r.name) end as name from rooms r where trim(coalesce(r.name, '')) <> '' and ((");
    if (All)
        sql += QStringLiteral("true");
    else {
        sql += QStringLiteral("r.rid in (select rc.rid from rooms2course rc where rc.cid = ") + QString::number(m_course) + u')';
        // RoomType 0 means no particular type, so no condition is added.
        if (r && r->RoomType != 0)
            sql += QStringLiteral(" and r.type = ") + QString::number(r->RoomType);
        const QString teachers = CheckComboCheckedKeys(cbTeachers);
        if (!teachers.isEmpty())
            sql += QStringLiteral(" and r.rid in (select x.room from xp_teacher_room x where x.teacher in (") + xp::SafeKeyList(teachers) + QStringLiteral("))");
    }
    sql += QStringLiteral(") or r.rid in (") + ticked + QStringLiteral(")) group by r.rid, r.name, r.short_name order by r.short_name, r.name");
    const QSignalBlocker quiet(cbRooms);
    cbRooms->Clear();
    auto q = dataModule().CreateDataSetFromSQL(sql);
    while (!q->Eof()) {
        cbRooms->AddItem(q->FieldByName(u"name")->AsString(), q->FieldByName(u"id")->AsInteger());
        q->Next();
    }
    if (!tpNoKeys(Ticked))
        CheckComboSetKeys(cbRooms, ticked, u',');
}

void TThemePlanToCTPForm::ShowRow(PVirtualNode Node)
{
    // With no row there is nothing to show, and the panel stays as it was.
    const TCTPTypeRow *r = Row(Node);
    if (!r)
        return;
    Panel4->setEnabled(true);
    // Teachers go first because FillRooms reads their ticks from the picker; in the other order
    // the rooms would be narrowed by the teachers of the row shown before.
    FillTeachers(false, r->TeacherKeys);
    FillRooms(false, r->RoomKeys);
    // Whether a kind is taught in a stream can be changed only for a plan still to be created; an
    // existing stream plan has its kinds fixed. Rows marked -1 follow their kind.
    cbStream->setEnabled(r->Mark != -1 && StreamsOnFirst());
    const QSignalBlocker quiet(cbStream);
    if (r->Mark == -1) {
        const TCTPTypeRow *parent = Row(GridTypes->NodeParent(Node));
        // Under a streamed kind the group's pickers are locked, because StoreRow copies the kind's
        // teachers and rooms into each group row. Mark -1 alone does not show this: freshly loaded
        // group rows carry it under separate kinds too, so the parent has to be asked.
        const bool inStream = parent && parent->Mark == 1;
        cbStream->setChecked(inStream);
        cbTeachers->setEnabled(!inStream);
        cbRooms->setEnabled(!inStream);
    } else {
        cbStream->setChecked(r->Mark == 1);
        cbTeachers->setEnabled(true);
        cbRooms->setEnabled(true);
    }
}

void TThemePlanToCTPForm::StoreRow(PVirtualNode Node)
{
    // Takes the values from the shared pickers and not from the tree, so Node has to be the row
    // the pickers show at that moment. The callers pass m_current for this reason.
    TCTPTypeRow *r = Row(Node);
    if (!r)
        return;
    // A group row marked -1 keeps its mark; the check box then only mirrors the parent's state.
    if (r->Mark != -1)
        r->Mark = cbStream->isChecked() ? 1 : 0;
    r->TeacherKeys = CheckComboCheckedKeys(cbTeachers);
    r->RoomKeys = CheckComboCheckedKeys(cbRooms);
    r->TeacherNames = CheckComboCheckedTexts(cbTeachers, QStringLiteral(", "));
    r->RoomNames = CheckComboCheckedTexts(cbRooms, QStringLiteral(", "));
    // Hands the kind's choice down to its groups. For a stream even an empty choice is copied, as
    // the groups must not differ. For separate groups only a real choice is: if the kind has
    // teacher 5, a group with 7 becomes 5, but if the kind has none, the group keeps 7. Teachers
    // and rooms are decided apart. A group row has no children, so the loop does nothing there.
    for (PVirtualNode c = GridTypes->GetFirstChild(Node); c; c = GridTypes->GetNextSibling(c)) {
        TCTPTypeRow *child = Row(c);
        if (r->Mark == 1 || !tpNoKeys(r->TeacherKeys)) {
            child->TeacherKeys = r->TeacherKeys;
            child->TeacherNames = r->TeacherNames;
        }
        if (r->Mark == 1 || !tpNoKeys(r->RoomKeys)) {
            child->RoomKeys = r->RoomKeys;
            child->RoomNames = r->RoomNames;
        }
        // Mark -1 locks the group rows of a streamed kind, and 0 frees them once the kind goes
        // back to separate groups.
        child->Mark = r->Mark == 1 ? -1 : 0;
        GridTypes->InvalidateNode(c);
    }
    GridTypes->InvalidateNode(Node);
}

void TThemePlanToCTPForm::GridTypesFocusChanged(PVirtualNode Node)
{
    // The pickers still hold the former row's values here, so they have to be stored before
    // ShowRow overwrites them. m_current is then moved before ShowRow, because FillRooms takes the
    // room type from it.
    if (m_current && m_current != Node)
        StoreRow(m_current);
    m_current = Node;
    ShowRow(Node);
}

void TThemePlanToCTPForm::cbTeachersCloseUp()
{
    StoreRow(m_current);
}

void TThemePlanToCTPForm::cbStreamClick()
{
    // Storing first writes the new mark to the kind and its groups; showing the row again then
    // enables or locks the pickers according to that mark.
    StoreRow(m_current);
    ShowRow(m_current);
}

// --- streams and the run

void TThemePlanToCTPForm::SpeedButton1Click()
{
    // Finds stream plans of the same school year and period that hold at least one ticked group
    // with this programme and plan. The semester may differ if its number has the same parity: 3
    // and 5 both leave 1 when divided by 2. The doubled percent sign comes out of the formatting
    // as a single one. That each ticked group belongs to the stream is tested only later, in
    // CheckStreamGroups.
    const QString sql = xp::format(
        QStringLiteral("select distinct s.id_ctps, s.title from complex_thematic_planning_stream s join complex_thematic_planning_stream_groups sg on "
                       "sg.id_ctps = s.id_ctps where s.id_school_year = %0:d and s.id_term = %1:d and (s.id_termslist = %2:d or (select "
                       "t.\"number\"::integer %% 2 from termslist t where t.tlid = s.id_termslist) = (select t.\"number\"::integer %% 2 from termslist t "
                       "where t.tlid = %2:d)) and sg.is_main = 0 and sg.id_curriculum_course = %3:d and sg.course_tema_plan = %4:d and sg.gid in (%5:s) "
                       "order by s.title"),
        {tpKey(cbSchoolYear), tpKey(MainTerm), tpKey(cbTerm), tpKey(cbCC), tpKey(cbPlan), xp::SafeKeyList(TickedGidList())});
    const QSignalBlocker quiet(cbStreams);
    dataModule().SetComboItemsFromSQL(cbStreams, sql, true, false);
    // Inserted at index 0 because StreamsOnFirst goes by position. Key 0 is what tpKey gives for
    // "no stream yet".
    cbStreams->insertItem(0, QStringLiteral("Создать новый"), QVariant(qint64(0)));
    cbStreams->setCurrentIndex(0);
    ProduceCTP->setEnabled(false);
}

void TThemePlanToCTPForm::ProduceCTPClick()
{
    // The pickers of the focused row count as chosen.
    StoreRow(m_current);
    const int plan = tpKey(cbPlan), year = tpKey(cbSchoolYear), programme = tpKey(cbCC), semester = tpKey(cbTerm), period = tpKey(MainTerm);
    // Filled by the validation with the kinds marked as streamed and passed on to the run, so both
    // work from one reading of the tree.
    QString streamKinds;
    if (ValidateGeneration(plan, year, programme, semester, period, streamKinds))
        GenerateCTPs(plan, year, programme, semester, period, streamKinds);
}

bool TThemePlanToCTPForm::ValidateGeneration(int Plan, int SchoolYear, int Programme, int Semester, int Period, QString &StreamKinds)
{
    // Checked in this order, and the first missing choice ends the validation with its own
    // warning.
    const std::pair<int, const char *> choices[] = {
        {Plan, "Выберите тем. план"}, {SchoolYear, "Выберите учебный год"}, {Semester, "Выберите семестр"}, {Period, "Выберите учебный период"}};
    for (const auto &[value, text] : choices)
        if (value < 1) {
            ShowWarning(QString::fromUtf8(text));
            return false;
        }
    StreamKinds.clear();
    // Focusing the row first brings its values into the pickers, so the user can fill the gap
    // straight after closing the warning.
    auto refuse = [this](PVirtualNode Node, const QString &Text) {
        GridTypes->SetFocusedNode(Node);
        ShowWarning(Text);
        return false;
    };
    for (PVirtualNode n = GridTypes->GetFirstChild(nullptr); n; n = GridTypes->GetNextSibling(n)) {
        const TCTPTypeRow *r = Row(n);
        if (r->Mark == 1) {
            // A new stream takes teachers and rooms from the kind's row, so they are required
            // there. An existing stream plan already has its own.
            if (StreamsOnFirst()) {
                if (tpNoKeys(r->TeacherKeys))
                    return refuse(n, QStringLiteral("Укажите преподавателя"));
                if (tpNoKeys(r->RoomKeys))
                    return refuse(n, QStringLiteral("Укажите кабинет"));
            }
            // Collects a comma-separated list without a leading 0, since an empty list later means
            // that no stream plan is to be created. Streamed kinds 51 and 12 give "51,12".
            StreamKinds += (StreamKinds.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(r->Key);
        } else if (r->Mark == 0) {
            // For separate groups the items are written from the group rows, so each of those
            // needs a teacher and a room, whatever the kind's own row says.
            for (PVirtualNode c = GridTypes->GetFirstChild(n); c; c = GridTypes->GetNextSibling(c)) {
                if (tpNoKeys(Row(c)->TeacherKeys))
                    return refuse(c, QStringLiteral("Укажите преподавателя"));
                if (tpNoKeys(Row(c)->RoomKeys))
                    return refuse(c, QStringLiteral("Укажите кабинет"));
            }
        }
    }
    for (const TCTPData &g : TickedGroups()) {
        QVariant count;
        dataModule().GetValueFromSQLDef(count,
                                        xp::format(QStringLiteral("select count(*) from complex_thematic_planning where id_school_year = %d and "
                                                                  "id_curriculum_course=%d and id_termslist=%d and id_term=%d and gid=%d"),
                                                   {SchoolYear, Programme, Semester, Period, g.Gid}),
                                        0);
        // Answering yes does not replace the existing plan: the run only inserts, so a further
        // plan for the group is added beside it.
        if (VarToIntDef(count, 0) > 0 && !ConfirmYesNo(xp::format(QStringLiteral("Для группы %s КТП уже сформировано. Продолжить?"), {g.Name})))
            return false;
        // Asks again when a stream plan with this group and programme shares at least one kind
        // with the new one. The && operator tests arrays for a common element, so {51,12} and {12}
        // meet while {51} and {12} do not.
        if (StreamsOnFirst() && !StreamKinds.isEmpty()) {
            dataModule().GetValueFromSQLDef(
                count,
                xp::format(QStringLiteral("select count(distinct s.id_ctps) from complex_thematic_planning_stream s join complex_thematic_planning_stream_groups "
                                          "sg on sg.id_ctps = s.id_ctps where s.id_school_year = %0:d and s.id_termslist = %1:d and s.id_term = %2:d and "
                                          "sg.gid = %3:d and sg.id_curriculum_course = %4:d and s.id_event_type && array[%5:s]::integer[]"),
                           {SchoolYear, Semester, Period, g.Gid, Programme, xp::SafeKeyList(StreamKinds)}),
                0);
            if (VarToIntDef(count, 0) > 0
                && !ConfirmYesNo(xp::format(QStringLiteral("Для группы %s уже сформировано  КТП потоков. Продолжить?"), {g.Name})))
                return false;
        }
    }
    return CheckStreamGroups(Plan, SchoolYear, Programme);
}

bool TThemePlanToCTPForm::CheckStreamGroups(int Plan, int SchoolYear, int Programme)
{
    // A new stream plan gets exactly the ticked groups, so there is nothing to compare.
    if (StreamsOnFirst())
        return true;
    QString names;
    // Collects the names of ticked groups that the chosen stream plan does not hold for this
    // programme and plan. An empty result means that each ticked group found belongs to it;
    // otherwise the names go into the message and the run is refused.
    dataModule().GetStringFromSQL(
        names, xp::format(QStringLiteral("select string_agg(gh.name, ', ' order by gh.name) from group_history gh where gh.school_year = %0:d and gh.gid in "
                                         "(%1:s) and gh.gid <> 0 and not exists (select 1 from complex_thematic_planning_stream_groups sg where sg.id_ctps = "
                                         "%2:d and sg.gid = gh.gid and sg.is_main = 0 and sg.id_curriculum_course = %3:d and sg.course_tema_plan = %4:d)"),
                          {SchoolYear, xp::SafeKeyList(TickedGidList()), tpKey(cbStreams), Programme, Plan}));
    if (names.isEmpty())
        return true;
    ShowMessageBox(xp::format(QStringLiteral("Группы %s не входят в КТП потоков %s"), {names, cbStreams->currentText()}), QString(),
                   TMsgDlgType::mtCustom, mbOK);
    return false;
}

// Writes in the order of the keys needed: group plans first, then the stream plan with its groups,
// the scheduled hours per kind, the lesson items, and the final controls last. Each insert that
// others refer to returns its key through the "returning" helper. The choices are expected to have
// passed ValidateGeneration.
void TThemePlanToCTPForm::GenerateCTPs(int Plan, int SchoolYear, int Programme, int Semester, int Period, const QString &StreamKinds)
{
    TxpDataModule &dm = dataModule();
    auto returning = [&dm](const QString &Sql) {
        QVariant v;
        dm.GetValueFromSQL(v, Sql);
        return VarToIntDef(v, 0);
    };
    // The plans are built whole or not at all: a failure midway leaves
    // nothing, and the next run starts clean.
    TxpTransaction transaction(dm);
    // Entry 0 the stream plan, then one entry per ticked group: no upper bound.
    std::vector<TCTPData> data(1);
    for (const TCTPData &g : TickedGroups())
        data.push_back(g);
    // planIds starts with 0 so that "in (...)" stays valid without groups. gids has no such filler
    // because it is stored as the group array of the stream items, where a 0 would be kept as a
    // group.
    QString planIds = QStringLiteral("0"), gids;
    for (size_t i = 1; i < data.size(); ++i) {
        // The group's name goes into the title in brackets, so "Physics" for group 101 becomes
        // "Physics [101]". The title is user input and is therefore written through
        // SqlStringLiteral.
        data[i].Id = returning(xp::format(
            QStringLiteral("insert into complex_thematic_planning (title, id_school_year, id_curriculum_course, id_termslist, id_term, gid, course_tema_plan) "
                           "values (%0:s, %1:d, %2:d, %3:d, %4:d, %5:d, %6:d) returning id_ctp"),
            {SqlStringLiteral(xp::format(QStringLiteral("%s [%s]"), {edtTitle->text(), data[i].Name})), SchoolYear, Programme, Semester, Period,
             data[i].Gid, Plan}));
        planIds += u',' + QString::number(data[i].Id);
        gids += (gids.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(data[i].Gid);
    }
    int stream = 0;
    QString kinds = StreamKinds;
    // A stream plan is created only if at least one kind is marked as streamed and the "create
    // new" entry is selected. In the other cases the run uses the chosen stream plan or none.
    const bool newStream = !StreamKinds.isEmpty() && StreamsOnFirst();
    if (!newStream) {
        if (cbStreams->currentIndex() < 1) {
            kinds = QStringLiteral("0");
        } else {
            stream = tpKey(cbStreams);
            // For an existing stream plan the kinds come from the plan itself and not from the
            // tree, which does not list them.
            dm.GetStringFromSQL(kinds, xp::format(QStringLiteral("select string_agg(e.typeid::character varying,',') from eventtools e  join "
                                                                 "complex_thematic_planning_stream s on e.typeid =any(s.id_event_type) where s.id_ctps=%d"),
                                                  {stream}));
        }
    } else {
        stream = returning(xp::format(QStringLiteral("insert into complex_thematic_planning_stream (title, id_school_year, id_termslist, id_term, "
                                                     "id_event_type) values (%0:s, %1:d, %2:d, %3:d, array[%4:s]::integer[]) returning id_ctps"),
                                      {SqlStringLiteral(edtTitle->text()), SchoolYear, Semester, Period, xp::SafeKeyList(StreamKinds)}));
        for (size_t i = 1; i < data.size(); ++i)
            dm.ExecuteSQL(xp::format(QStringLiteral("insert into complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, is_main, "
                                                    "course_tema_plan) values (%d, %d, %d, -1, %d)"),
                                     {stream, data[i].Gid, Programme, Plan}));
    }
    data[0].Id = stream;
    // Falls back to "0" when there are no streamed kinds, so that the array in the lesson query
    // has an element and no lesson of a real kind matches it.
    const QString kindList = xp::SafeKeyList(kinds.isEmpty() ? QStringLiteral("0") : kinds);

    // Adds up the plan's hours per lesson kind once for each new group plan. Three lessons of one
    // kind with 2, 2 and 4 hours give 8 in each plan. Streamed kinds are counted as well, although
    // their lessons get no group items.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("insert into complex_thematic_planning_sheduled (id_ctp, id_event_type, scheduled_hours) select p.id_ctp, d.eventtool, sum(d.hours) "
                       "from complex_thematic_planning p join course_tema_detail d on d.course_tema_plan = %0:d join curriculum_course_details ccd on "
                       "ccd.id_curriculum_course_details = d.id_curriculum_course_details and ccd.tlid = %1:d where p.id_ctp in (%2:s) group by "
                       "p.id_ctp, d.eventtool"),
        {Plan, Semester, xp::SafeKeyList(planIds)}));

    // position numbers the lessons across stream and group plans alike, so the two can be put in
    // one sequence. lastStream holds the key of the latest stream item until the next group items
    // have been linked to it.
    int position = 0, lastStream = 0;
    // Leaves its arguments untouched when the node is null. groupItems uses this: it loads the
    // kind's choice first and then lets the group's row override it, if there is one.
    auto keysOf = [this](PVirtualNode Node, QString &Teachers, QString &Rooms) {
        if (const TCTPTypeRow *r = Row(Node)) {
            Teachers = r->TeacherKeys;
            Rooms = r->RoomKeys;
        }
    };
    // Writes one lesson as an item in each group plan, all with the same position and the same
    // link to the preceding stream item. Counting starts at 1 because entry 0 is the stream plan.
    auto groupItems = [&](int Kind, const QString &Oid, const QString &Hours, const QString &PerLesson, int Lesson) {
        QString teachers, rooms;
        PVirtualNode kindRow = KindRow(Kind);
        keysOf(kindRow, teachers, rooms);
        for (size_t i = 1; i < data.size(); ++i) {
            QString t = teachers, r = rooms;
            keysOf(GroupRow(kindRow, data[i].Gid), t, r);
            returning(xp::format(
                QStringLiteral("insert into complex_thematic_planning_items (id_ctp, event_tools_id, gid, mid, rid, oid, hours, works, checked_work, "
                               "\"order\", hours_per_lesson, after_id_ctpsi, course_tema_detail) values (%0:d, %1:d, %2:d, %3:s, %4:s, %5:s, %6:s, 0, 0, "
                               "%7:d, %8:s, %9:s, %10:d) returning id_ctpi"),
                {data[i].Id, Kind, data[i].Gid, tpArray(t), tpArray(r), Oid, Hours, position, PerLesson,
                 lastStream > 0 ? QString::number(lastStream) : QStringLiteral("NULL"), Lesson}));
        }
        // Cleared only after the loop, so each group's item for this lesson gets the link and the
        // following lesson does not.
        lastStream = 0;
    };

    // The sort order is essential: position and the link to the preceding stream item are both
    // worked out from the sequence in which the rows arrive.
    auto lessons = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select d.eventtool as typeid, ccd.oid, d.num, d.hours, d.eventtool = any(array[%2:s]::integer[]) as in_stream, d.id from "
                       "course_tema_detail d join curriculum_course_details ccd on ccd.id_curriculum_course_details = d.id_curriculum_course_details "
                       "where d.course_tema_plan = %0:d and ccd.tlid = %1:d order by ccd.\"order\", d.num"),
        {Plan, Semester, kindList}));
    while (!lessons->Eof()) {
        const int kind = lessons->FieldByName(u"typeid")->AsInteger();
        const int oid = lessons->FieldByName(u"oid")->AsInteger();
        const int lesson = lessons->FieldByName(u"id")->AsInteger();
        const QString hours = VariantAsSQL(lessons->FieldByName(u"hours")->AsVariant());
        // Streamed lessons use up a number too. For the sequence stream, group, group the stream
        // item has order 1 and the group items 2 and 3, and only number 2 refers back to the
        // stream item.
        ++position;
        if (!lessons->FieldByName(u"in_stream")->AsBoolean()) {
            groupItems(kind, QString::number(oid), hours, hours, lesson);
        } else if (newStream) {
            // The kind's row is read here, not the group rows, as one stream item serves all the
            // groups together.
            QString teachers, rooms;
            keysOf(KindRow(kind), teachers, rooms);
            // ctpso_group takes the position and ties this row to the stream item written next.
            // Later runs that pick this stream plan find the item for a lesson through the same
            // pair of stream key and ctpso_group.
            dm.ExecuteSQL(xp::format(QStringLiteral("insert into complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, oid, "
                                                    "ctpso_group, course_tema_detail) values (%d, %d, %d, %d, %d)"),
                                     {stream, Programme, oid, position, lesson}));
            lastStream = returning(xp::format(QStringLiteral("insert into complex_thematic_planning_stream_items (id_ctps, event_tools_id, ctpso_group, "
                                                             "hours, works, checked_work, \"order\", hours_per_lesson) values (%0:d, %1:d, %2:d, %3:s, 0, "
                                                             "0, %2:d, %3:s) returning id_ctpsi"),
                                              {stream, kind, position, hours}));
            dm.ExecuteSQL(xp::format(QStringLiteral("insert into complex_thematic_planning_stream_items_groups (id_ctpsi, gid, mid, rid) values (%d, "
                                                    "%s, %s, %s)"),
                                     {lastStream, gids.isEmpty() ? QStringLiteral("array[]::integer[]") : QStringLiteral("array[") + gids + QStringLiteral("]::integer[]"),
                                      tpArray(teachers), tpArray(rooms)}));
        } else {
            QVariant item;
            // Nothing is added to an existing stream plan; its item for this very lesson,
            // programme and section is looked up, so that the next group items can follow it.
            dm.GetValueFromSQLDef(item,
                                  xp::format(QStringLiteral("select i.id_ctpsi from complex_thematic_planning_stream_items i join "
                                                            "complex_thematic_planning_stream_organizations o on o.id_ctps = i.id_ctps and o.ctpso_group = "
                                                            "i.ctpso_group where i.id_ctps = %d and o.id_curriculum_course = %d and o.oid = %d and "
                                                            "o.course_tema_detail = %d order by i.id_ctpsi limit 1"),
                                             {stream, Programme, oid, lesson}),
                                  0);
            // A lesson the stream plan holds no item for leaves the next group item unlinked.
            lastStream = VarToIntDef(item, 0);
        }
        lessons->Next();
    }

    // Final controls come after the lessons and go on with the same numbering. They are written
    // for each group and not for the stream. If the last lesson was a streamed one, the first
    // final control takes over the link to it.
    auto finals = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select ccd.oid, %3:s as typeid, ccd.test from curriculum_course cc join curriculum_course_details ccd on ccd.id_curriculum_course = "
                       "cc.id_curriculum_course join curriculum_detail cd on (cd.id_curr_detail = cc.id_curr_detail or cd.id_curr_detail = "
                       "any(cc.id_curr_details)) join eventtools e on e.typeid = %3:s where cc.id_curriculum_course = %0:d and ccd.tlid = %1:d and "
                       "ccd.oid < 0 and ccd.test > 0 and %2:d > 0 order by e.lessontype, e.typename, e.typeid"),
        {Programme, Semester, Plan, QString::fromLatin1(TpFinalKinds)}));
    while (!finals->Eof()) {
        ++position;
        // The hours come from the test value, hours_per_lesson is fixed at 2, and the lesson key
        // is 0 because no row of the thematic plan stands behind a final control.
        groupItems(finals->FieldByName(u"typeid")->AsInteger(), QString::number(finals->FieldByName(u"oid")->AsInteger()),
                   VariantAsSQL(finals->FieldByName(u"test")->AsVariant()), QStringLiteral("2"), 0);
        finals->Next();
    }
    // The success message follows the commit, so it appears only once the plans are stored.
    transaction.Commit();
    ShowInformation(QStringLiteral("КТП сформированы"));
}
