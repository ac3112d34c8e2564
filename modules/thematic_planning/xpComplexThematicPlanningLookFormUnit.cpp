/*
 * Shows the complex thematic plans of one school year as a filtered list. The constructor puts
 * five combo boxes and a refresh button in a panel at the start of the client area, FormShow fills
 * them from the database, and GetSQL turns the selection and the user's access level into the
 * query of the list. A change of year reloads the periods, a change of faculty the curricula, and
 * a change of curriculum the disciplines. The flag m_ready keeps these reloads quiet until
 * FormShow has finished the first fill.
 */
#include "xpComplexThematicPlanningLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

const QString CtpListGroup = QStringLiteral("Справочники");
const QString CtpListSection = QStringLiteral("Комплексный тем.план (КТП) по дисциплинам");

// The row must already be installed on a widget, because the label and the box take that widget as
// their parent; for a loose layout parentWidget() gives null and both would be created without an
// owner.
TcxComboBox *ctpListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption)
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

// TDeferredLookCreate leaves the rest of the creation to the FinishLookCreate call at the end. By
// then the boxes, the button and the connections exist, and virtual calls reach the overrides of
// this class, which C++ would not do from inside the base constructor.
TxpComplexThematicPlanningLookForm::TxpComplexThematicPlanningLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpComplexThematicPlanningLookForm"));
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(panel);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    SchoolYear = ctpListCombo(row, "SchoolYear", QStringLiteral("Учебный год"));
    Term = ctpListCombo(row, "Term", QStringLiteral("Учебный период"));
    Faculty = ctpListCombo(row, "Faculty", QStringLiteral("Факультет"));
    Curriculum = ctpListCombo(row, "Curriculum", QStringLiteral("Учебный план"));
    Course = ctpListCombo(row, "Course", QStringLiteral("Дисциплина"));
    btnRefresh = new TAdvGlowButton(panel);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setCaption(QStringLiteral("Обновить"));
    row->addWidget(btnRefresh);
    row->addStretch(1);
    connect(btnRefresh, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    // The three change handlers test m_ready when the signal arrives, so selections made during
    // FormShow start no reloads. Term and Course have no handler, since no other box is filled
    // from them.
    connect(SchoolYear, &QComboBox::currentIndexChanged, this, [this] {
        if (m_ready)
            Guard(QStringLiteral("SchoolYearChange"), [this] { LoadTermFilter(); });
    });
    connect(Faculty, &QComboBox::currentIndexChanged, this, [this] {
        if (m_ready)
            Guard(QStringLiteral("FacultyChange"), [this] { LoadCurriculumFilter(); });
    });
    connect(Curriculum, &QComboBox::currentIndexChanged, this, [this] {
        if (m_ready)
            Guard(QStringLiteral("CurriculumChange"), [this] { LoadCourseFilter(); });
    });
    FinishLookCreate();
}

QString TxpComplexThematicPlanningLookForm::GetAccessGroup() const
{
    return CtpListGroup;
}

QString TxpComplexThematicPlanningLookForm::GetAccessSection() const
{
    return CtpListSection;
}

void TxpComplexThematicPlanningLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Комплексный тематический план по дисциплинам"));
    AccessGroup = CtpListGroup;
    AccessObject = CtpListSection;
    SetTableName(QStringLiteral("complex_thematic_planning"));
    SetKeyField(QStringLiteral("id_ctp"));
}

// Signals stay blocked until the method returns, so clearing and filling do not run the handlers
// of the box. It ends with no row selected; the caller picks the starting row, again with signals
// blocked.
void TxpComplexThematicPlanningLookForm::FillFilterCombo(TcxComboBox *Combo, const QString &Sql, bool WithAll)
{
    const QSignalBlocker quiet(Combo);
    Combo->clear();
    dataModule().SetComboItemsFromSQL(Combo, Sql, WithAll, false);
    Combo->setCurrentIndex(-1);
}

void TxpComplexThematicPlanningLookForm::FormShow()
{
    TxpLookForm::FormShow();
    m_ready = false;
    AdminLevel = GetAccess(CtpListGroup, QStringLiteral("Комплексный тем.план (КТП) по дисциплинам. Администратор"));
    // The current school year sorts first, the others follow from newest to oldest.
    FillFilterCombo(SchoolYear,
                    QStringLiteral("select xp_key, name from school_year where main is null order by case when xp_fget_cur_school_year(now()) = "
                                   "xp_key then 1 else 0 end desc, begdate desc"),
                    false);
    QString current;
    dataModule().GetStringFromSQL(current, QStringLiteral("select name from school_year where xp_key = xp_fget_cur_school_year(now())"));
    {
        const QSignalBlocker quiet(SchoolYear);
        // The current year is matched by its name. If no row has that text, findText gives -1 and
        // the box stays without a selection; the key then falls back to -1 in LoadTermFilter and
        // GetSQL.
        SchoolYear->setCurrentIndex(SchoolYear->findText(current));
    }
    // The order follows the dependencies: the periods need the selected year, the curricula the
    // faculty, and the disciplines the curriculum. The handlers are still off here, so each list
    // has to be loaded by name.
    LoadTermFilter();
    LoadFacultyFilter();
    LoadCurriculumFilter();
    LoadCourseFilter();
    m_ready = true;
}

void TxpComplexThematicPlanningLookForm::LoadTermFilter()
{
    FillFilterCombo(Term, xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE year = %d ORDER BY trmid"), {qint32(GetSelectedKey(SchoolYear, -1))}),
                    true);
    const QSignalBlocker quiet(Term);
    Term->setCurrentIndex(0);
}

void TxpComplexThematicPlanningLookForm::LoadFacultyFilter()
{
    FillFilterCombo(Faculty, QStringLiteral("select idfaculty, faculty from faculty order by For_Sorted_With_Numder4(Faculty)"), true);
    const QSignalBlocker quiet(Faculty);
    Faculty->setCurrentIndex(0);
}

void TxpComplexThematicPlanningLookForm::LoadCurriculumFilter()
{
    // The faculty key stands in the condition twice: key 4 keeps the curricula linked to a
    // cathedra of faculty 4, while key 0 makes the second half true and lifts the filter. The
    // distinct is needed because one profession can be linked to several cathedras, which would
    // repeat the curriculum.
    FillFilterCombo(Curriculum,
                    xp::format(QStringLiteral("select distinct c.idcurriculum, c.cname from curriculum c  inner join qualif_demands qd on qd.q_demand_id "
                                              "= c.q_demand_id   inner join militaryprofession mp on mp.mpid = qd.mpid   inner join l_cath_milprof "
                                              "l on l.f_militaryprofession = qd.mpid   inner join cathedras cat on cat.idcathedra = l.f_cathedras "
                                              "where cat.faculty = %0:d OR %0:d=0 order by c.cname"),
                               {qint32(GetSelectedKey(Faculty, 0))}),
                    true);
    const QSignalBlocker quiet(Curriculum);
    Curriculum->setCurrentIndex(0);
}

void TxpComplexThematicPlanningLookForm::LoadCourseFilter()
{
    // The grouping keeps a discipline to one row even when the curriculum holds several
    // curriculum_detail rows for it. Unlike the faculty above, curriculum key 0 has no special
    // meaning in this condition and is compared as it stands.
    FillFilterCombo(Course,
                    xp::format(QStringLiteral("select c.cid, concat_ws(' ', nullif(c.course_index, ''), c.title) as title from courses c join "
                                              "curriculum_detail cd on cd.cid = c.cid where cd.idcurriculum = %d group by c.cid, c.course_index, "
                                              "c.title order by c.title"),
                               {qint32(GetSelectedKey(Curriculum, 0))}),
                    true);
    const QSignalBlocker quiet(Course);
    Course->setCurrentIndex(0);
}

void TxpComplexThematicPlanningLookForm::btnRefreshClick()
{
    Refresh();
}

void TxpComplexThematicPlanningLookForm::GetSQL(QString &SQL)
{
    // Own hours and stream hours are summed in separate subqueries before the join, so that items
    // of one kind do not multiply the other. A plan with 20 own hours and two streams of 6 and 4
    // hours, matched by one curriculum row, shows 30; a missing side counts as 0. The text ends
    // inside the WHERE clause with a space, which lets the conditions below be appended directly.
    SQL = xp::format(
        QStringLiteral("select ctp.id_ctp, ctp.title as \"КТП\", c.cname as \"Учебный план\", "
                       "concat_ws(' ', courses.course_index, courses.title) as \"Дисциплина\", "
                       "xp_fget_group_fullname(ctp.gid, ctp.id_school_year) as \"Группа\", ey.name as \"Курс\", tl.name as \"Семестр\", "
                       "(coalesce(own.hours, 0) + coalesce(sum(st.hours), 0))::integer as \"Часов\" "
                       "from complex_thematic_planning ctp "
                       "join termslist tl on tl.tlid = ctp.id_termslist "
                       "join educationyears ey on ey.eyid = tl.eyid "
                       "join curriculum_course cc on cc.id_curriculum_course = ctp.id_curriculum_course "
                       "join curriculum_detail cd on ( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                       "cd.id_curr_detail=any(cc.id_curr_details) ) "
                       "join curriculum c on c.idcurriculum = cd.idcurriculum "
                       "join qualif_demands qd on qd.q_demand_id = c.q_demand_id "
                       "join militaryprofession mp on mp.mpid = qd.mpid "
                       "join courses on courses.cid = cd.cid "
                       "join groupname gn on gn.gid = ctp.gid "
                       "left join cathedras cat on cat.idcathedra = gn.idcathedra "
                       "left join (select i.id_ctp, sum(i.hours) as hours from complex_thematic_planning_items i group by i.id_ctp) own "
                       "on own.id_ctp = ctp.id_ctp "
                       "left join (select s.id_term, sg.gid, sg.id_curriculum_course, s.id_ctps, sum(si.hours) as hours "
                       "from complex_thematic_planning_stream s join complex_thematic_planning_stream_groups sg on sg.id_ctps = s.id_ctps "
                       "join complex_thematic_planning_stream_items si on si.id_ctps = s.id_ctps "
                       "group by s.id_term, sg.gid, sg.id_curriculum_course, s.id_ctps) st on st.id_term = ctp.id_term and st.gid = ctp.gid "
                       "and st.id_curriculum_course = ctp.id_curriculum_course "
                       "where ctp.id_school_year = %d "
                       "AND EXISTS (SELECT 1 FROM studyyears2curriculum s2c WHERE s2c.idcurriculum = c.idcurriculum AND s2c.syid  = gn.syid) "),
        {qint32(GetSelectedKey(SchoolYear, -1))});
    // Just the level "Нет" narrows the list to the disciplines of the user's cathedra; with
    // another value in AdminLevel no such condition is added.
    if (AdminLevel == QStringLiteral("Нет"))
        SQL += QStringLiteral("AND courses.cid IN (") + GetUserCathedraCoursesFilter() + QStringLiteral(") ");
    const qint64 faculty = GetSelectedKey(Faculty, 0), curriculum = GetSelectedKey(Curriculum, 0), course = GetSelectedKey(Course, 0),
                 term = GetSelectedKey(Term, 0);
    // Keys of 0 or below add no condition, so an empty selection does not filter. A group's own
    // faculty comes first, and the faculty of its cathedra is used when the group has none.
    if (faculty > 0)
        SQL += QStringLiteral("and coalesce(gn.idfaculty, cat.faculty) = ") + QString::number(faculty) + QStringLiteral(" ");
    if (curriculum > 0)
        SQL += QStringLiteral("and c.idcurriculum = ") + QString::number(curriculum) + QStringLiteral(" ");
    if (course > 0)
        SQL += QStringLiteral("and courses.cid = ") + QString::number(course) + QStringLiteral(" ");
    if (term > 0)
        SQL += QStringLiteral("and ctp.id_term =") + QString::number(term) + QStringLiteral(" ");
    // Grouping and ordering must come after the last optional condition. own.hours is grouped
    // rather than summed, because it is already one total per plan, and ey.number and tl.sorting
    // are listed because the ordering uses them.
    SQL += QStringLiteral("group by ctp.id_ctp, ctp.title, c.cname, courses.course_index, courses.title, ctp.gid, ctp.id_school_year, ey.name, "
                          "ey.number, tl.name, tl.sorting, own.hours "
                          "order by c.cname, courses.title, ey.number, tl.sorting, ctp.title");
}
