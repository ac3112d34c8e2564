/*
 * Builds a filter bar above a list of stream plans and turns its selections into the list's SQL.
 * FormShow fills the combos as a cascade: the school year decides the periods, the cathedra
 * decides the curricula and the curriculum decides the disciplines. A filter change refills the
 * combos below it, and RefreshButtonClick asks for the list again. GetSQL reads the selected keys,
 * where 0 means no restriction, and adds a discipline restriction that depends on the
 * administrator section. DeleteButtonClick checks the discipline of the selected row at the read
 * level of that section. Event locks and m_filtersReady keep the handlers quiet while the form
 * fills itself.
 */
#include "xpComplexThematicPlanningStreamLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

const QString StreamListGroup = QStringLiteral("Справочники");
const QString StreamListSection = QStringLiteral("Комплексный тем.план (КТП) потоков");
// A second access section, looked up beside the form's own one. Its level decides in GetSQL
// whether the list is limited to the user's disciplines, and in DeleteButtonClick whether the
// row's discipline is checked first.
const QString StreamListAdmin = QStringLiteral("Комплексный тем.план (КТП) потоков. Администратор");

// The label and the combo take their parent from the layout, so Row must already be installed on a
// widget. For a layout without one, parentWidget() returns null and both controls would start
// without a parent.
TcxComboBox *streamListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    QWidget *parent = Row->parentWidget();
    Row->addWidget(new QLabel(Caption, parent));
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setEditable(false);
    c->setMinimumWidth(140);
    Row->addWidget(c);
    return c;
}

} // namespace

// The base class gets the deferred-creation tag, and FinishLookCreate() closes the constructor
// after the filter bar exists and the signals are connected. Keep that call last: the filter
// combos are null pointers until the lines above it have run.
TxpComplexThematicPlanningStreamLookForm::TxpComplexThematicPlanningStreamLookForm(QObject *Owner)
    : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpComplexThematicPlanningStreamLookForm"));
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(panel);
    // The panel goes in at index 0, above whatever the client area already holds. With a layout
    // that is not a box layout this step is skipped and the panel stays outside the layout.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    SchoolYear = streamListCombo(row, "SchoolYear", QStringLiteral("Учебный год"));
    Term = streamListCombo(row, "Term", QStringLiteral("Учебный период"));
    Cathedra = streamListCombo(row, "Cathedra", QStringLiteral("Кафедра"));
    Curriculum = streamListCombo(row, "Curriculum", QStringLiteral("Учебный план"));
    Course = streamListCombo(row, "Course", QStringLiteral("Дисциплина"));
    RefreshButton = new TAdvGlowButton(panel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    row->addWidget(RefreshButton);
    row->addStretch(1);
    CloneButton->hide();
    // Drops the connections already made from this signal to the form, so one click runs the
    // handler connected next and not an earlier one as well.
    disconnect(DeleteButton, &QAbstractButton::clicked, this, nullptr);
    connect(DeleteButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    // A change reaches its handler when the form has finished filling its filters and the box
    // itself is not locked. Term and Course get no handler because no other combo depends on them;
    // GetSQL reads their keys directly.
    auto change = [this](TcxComboBox *Box, const char *Label, void (TxpComplexThematicPlanningStreamLookForm::*Handler)()) {
        connect(Box, &QComboBox::currentIndexChanged, this, [this, Box, Label, Handler] {
            if (m_filtersReady && !Box->EventsLocked())
                Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); });
        });
    };
    change(SchoolYear, "SchoolYearChange", &TxpComplexThematicPlanningStreamLookForm::SchoolYearChange);
    change(Cathedra, "CathedraPropertiesChange", &TxpComplexThematicPlanningStreamLookForm::CathedraPropertiesChange);
    change(Curriculum, "CurriculumPropertiesChange", &TxpComplexThematicPlanningStreamLookForm::CurriculumPropertiesChange);
    FinishLookCreate();
}

QString TxpComplexThematicPlanningStreamLookForm::GetAccessGroup() const
{
    return StreamListGroup;
}

QString TxpComplexThematicPlanningStreamLookForm::GetAccessSection() const
{
    return StreamListSection;
}

void TxpComplexThematicPlanningStreamLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Комплексный тем.план (КТП) потоков"));
    AccessGroup = StreamListGroup;
    AccessObject = StreamListSection;
    SetTableName(QStringLiteral("complex_thematic_planning_stream"));
    SetKeyField(QStringLiteral("id_ctps"));
}

void TxpComplexThematicPlanningStreamLookForm::FormShow()
{
    TxpLookForm::FormShow();
    TxpDataModule &dm = dataModule();
    // Cleared again on each show, since the refill below changes the current index of several
    // combos and would otherwise start the cascade halfway through.
    m_filtersReady = false;
    for (TcxComboBox *c : {SchoolYear, Term, Cathedra, Curriculum, Course})
        c->SetEventsLocked(true, false);
    // The current school year sorts first, then the others from the newest start date back. Rows
    // with a value in main are left out.
    dm.FillComboFromSQL(SchoolYear,
                        QStringLiteral("select xp_key, name from school_year where main is null order by case when "
                                       "xp_fget_cur_school_year(now()) = xp_key then 1 else 0 end desc, begdate desc"),
                        false, false);
    QVariant current;
    dm.GetValueFromSQL(current, QStringLiteral("select xp_fget_cur_school_year(now())"));
    // Without a current year the key -1 is looked for, and when no row has it the combo ends with
    // no selection. GetSelectedKey then falls back to -1, which the period query and GetSQL use as
    // the year.
    if (!SelectComboByKey(SchoolYear, current.isNull() ? -1 : VarToIntDef(current, -1)))
        SchoolYear->setCurrentIndex(-1);
    dm.FillComboFromSQL(
        Cathedra,
        QStringLiteral("select cat.idcathedra, cat.cathedra from cathedras cat join l_cath_milprof l on l.f_cathedras = cat.idcathedra "
                       "join qualif_demands qd on qd.mpid = l.f_militaryprofession join curriculum c on c.q_demand_id = qd.q_demand_id "
                       "join curriculum_detail cd on cd.idcurriculum = c.idcurriculum join curriculum_course cc on "
                       "( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and cd.id_curr_detail=any(cc.id_curr_details) ) "
                       "group by cat.idcathedra, cat.cathedra order by For_Sorted_With_Numder4(cat.cathedra)"),
        true, false);
    Cathedra->setCurrentIndex(0);
    for (TcxComboBox *c : {SchoolYear, Term, Cathedra, Curriculum, Course})
        c->SetEventsLocked(false, false);
    // The changes above ran under the locks, so the dependent combos are filled by hand here:
    // periods from the year, then curricula, which in turn fills the disciplines. m_filtersReady
    // is set after that.
    FillTermFilter();
    CathedraPropertiesChange();
    m_filtersReady = true;
}

// Refills the periods for the selected year with the combo's signals blocked, then goes to the
// first row, so a period chosen for the former year does not stay selected.
void TxpComplexThematicPlanningStreamLookForm::FillTermFilter()
{
    const QSignalBlocker quiet(Term);
    Term->clear();
    dataModule().SetComboItemsFromSQL(
        Term, xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE year = %d ORDER BY trmid"), {qint32(GetSelectedKey(SchoolYear, -1))}),
        true, false);
    Term->setCurrentIndex(0);
}

void TxpComplexThematicPlanningStreamLookForm::SchoolYearChange()
{
    FillTermFilter();
}

// The inner block ends the signal blocker before the next step of the cascade is called. Key 0
// makes the condition true for every row, so without a cathedra all curricula reachable through
// the joins are offered.
void TxpComplexThematicPlanningStreamLookForm::CathedraPropertiesChange()
{
    {
        const QSignalBlocker quiet(Curriculum);
        Curriculum->clear();
        dataModule().SetComboItemsFromSQL(
            Curriculum,
            xp::format(QStringLiteral("select distinct c.idcurriculum, c.cname from curriculum c  inner join qualif_demands qd on "
                                      "qd.q_demand_id = c.q_demand_id   inner join militaryprofession mp on mp.mpid = qd.mpid   inner "
                                      "join l_cath_milprof l on l.f_militaryprofession = qd.mpid   inner join cathedras cat on "
                                      "cat.idcathedra = l.f_cathedras where cat.idcathedra = %0:d OR %0:d=0 order by c.cname"),
                       {qint32(GetSelectedKey(Cathedra, 0))}),
            true, false);
        Curriculum->setCurrentIndex(0);
    }
    CurriculumPropertiesChange();
}

// Disciplines are read for exactly the selected curriculum. With key 0 the query asks for
// curriculum 0 and not for all of them, unlike the cathedra step above.
void TxpComplexThematicPlanningStreamLookForm::CurriculumPropertiesChange()
{
    const QSignalBlocker quiet(Course);
    Course->clear();
    dataModule().SetComboItemsFromSQL(
        Course,
        QStringLiteral("select c.cid, concat_ws(' ',c.title, nullif(c.course_index, '')) as title from courses c   inner join "
                       "curriculum_detail cd on cd.cid = c.cid where cd.idcurriculum = ")
            + QString::number(GetSelectedKey(Curriculum, 0)) + QStringLiteral(" ") + QStringLiteral("group by c.cid, c.course_index, c.title ")
            + QStringLiteral("order by c.title"),
        true, false);
    Course->setCurrentIndex(0);
}

void TxpComplexThematicPlanningStreamLookForm::RefreshButtonClick()
{
    Refresh();
}

// The inner select picks one programme per stream, preferring the member row marked as main, and
// the curriculum and discipline columns come from it. A stream without member rows has no such
// programme and drops out at the inner join, although the members themselves are left joined. A
// programme attached to details of two curricula gives one row for each.
void TxpComplexThematicPlanningStreamLookForm::GetSQL(QString &SQL)
{
    SQL = xp::format(
        QStringLiteral("select ctps.id_ctps, ctps.title as \"Поток\", c.cname as \"Учебный план\", "
                       "concat_ws(' ', courses.course_index, courses.title) as \"Дисциплина\", "
                       "string_agg(xp_fget_group_name(ctpsg.gid, ctps.id_school_year), ',' order by ctpsg.id_ctpsg) as \"Состав\", "
                       "ey.name as \"Курс\", tl.name as \"Семестр\", "
                       "coalesce((select sum(i.hours) from complex_thematic_planning_stream_items i where i.id_ctps = ctps.id_ctps), 0) "
                       "as \"Часов\", courses.cid as _cid "
                       "from (select s.*, (select sg.id_curriculum_course from complex_thematic_planning_stream_groups sg "
                       "where sg.id_ctps = s.id_ctps order by sg.is_main desc limit 1) as main_programme "
                       "from complex_thematic_planning_stream s) ctps "
                       "join termslist tl on tl.tlid = ctps.id_termslist "
                       "join educationyears ey on ey.eyid = tl.eyid "
                       "join curriculum_course cc on cc.id_curriculum_course = ctps.main_programme "
                       "join curriculum_detail cd on ( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                       "cd.id_curr_detail=any(cc.id_curr_details) ) "
                       "join curriculum c on c.idcurriculum = cd.idcurriculum "
                       "join qualif_demands qd on qd.q_demand_id = c.q_demand_id "
                       "join militaryprofession mp on mp.mpid = qd.mpid "
                       "join courses on courses.cid = cd.cid "
                       "left join complex_thematic_planning_stream_groups ctpsg on ctpsg.id_ctps = ctps.id_ctps "
                       "where ctps.id_school_year = %d "),
        {qint32(GetSelectedKey(SchoolYear, -1))});
    // At this level the list holds just the disciplines of the user's own filter. The filter text
    // is itself a subquery, so it fits inside the IN brackets.
    if (GetAccess(StreamListGroup, StreamListAdmin) == QStringLiteral("Нет"))
        SQL += QStringLiteral("AND courses.cid IN (") + GetUserCathedraCoursesFilter() + QStringLiteral(") ");
    const qint64 cathedra = GetSelectedKey(Cathedra, 0), curriculum = GetSelectedKey(Curriculum, 0),
                 course = GetSelectedKey(Course, 0), term = GetSelectedKey(Term, 0);
    if (cathedra > 0)
        SQL += QStringLiteral("and qd.mpid IN (select f_militaryprofession from l_cath_milprof l join cathedras cat on cat.idcathedra = "
                              "l.f_cathedras where   cat.idCathedra = ")
               + QString::number(cathedra) + QStringLiteral(") ") + QStringLiteral(" ");
    if (curriculum > 0)
        SQL += QStringLiteral("and c.idcurriculum = ") + QString::number(curriculum) + QStringLiteral(" ");
    if (course > 0)
        SQL += QStringLiteral("and courses.cid = ") + QString::number(course) + QStringLiteral(" ");
    if (term > 0)
        SQL += QStringLiteral("and ctps.id_term =") + QString::number(term) + QStringLiteral(" ");
    // The grouping has to follow the last condition, so new filters belong above this statement.
    // ey.number and tl.sorting are grouped because the ordering uses them.
    SQL += QStringLiteral("group by ctps.id_ctps, ctps.title, c.cname, courses.cid, courses.course_index, courses.title, ey.name, tl.name, "
                          "ey.number, tl.sorting ")
           + QStringLiteral("order by c.cname, courses.title, ey.number, tl.sorting, ctps.title");
}

// The extra check applies to the read level, at which GetSQL lists all disciplines. Without the
// right the list is already narrowed to the user's own disciplines, so that case goes straight to
// the base class, as do the other levels.
void TxpComplexThematicPlanningStreamLookForm::DeleteButtonClick()
{
    if (GetAccess(StreamListGroup, StreamListAdmin) != QStringLiteral("Чтение")) {
        TxpLookForm::DeleteButtonClick();
        return;
    }
    TxpGridEhDataSourse *source = DataSource();
    if (!source)
        return;
    // Only row 0 is checked below, so a larger selection is refused instead of being deleted on
    // the strength of its first row.
    if (source->SelectedCount() > 1) {
        ShowInformation(QStringLiteral("Выберите одну запись для удаления"));
        return;
    }
    QString cid;
    // _cid is the column alias given in GetSQL; renaming it there breaks this lookup. An empty
    // value turns into discipline 0 in the query below.
    source->SelectedValue(0, QStringLiteral("_cid"), cid);
    QVariant own;
    // The query returns a row with 1 when the discipline is among the user's own and no row
    // otherwise, in which case the default 0 leads to the refusal.
    dataModule().GetValueFromSQLDef(own,
                                    xp::format(QStringLiteral("SELECT 1 WHERE EXISTS (SELECT cid FROM (%s) q WHERE q.cid = %d) "),
                                               {GetUserCathedraCoursesFilter(), cid.toInt()}),
                                    0);
    if (VarToIntDef(own, 0) != 1) {
        ShowInformation(QStringLiteral("Недостаточно прав для удаления записи"));
        return;
    }
    TxpLookForm::DeleteButtonClick();
}
