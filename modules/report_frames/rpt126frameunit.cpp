/*
 * Offers check lists of cathedras, education levels, curricula, disciplines and thematic plans,
 * plus a school year, and passes the checked keys to a database function that prepares the report.
 * The lists form a cascade: a check handler stores the keys of its own list and refills the lists
 * below it, each from a query narrowed by the stored keys. A refill unchecks its list and clears
 * the matching key list, so the refills must run from the upper list to the lower. The checked
 * plans are read only in BuildData, which runs when the base class builds the report.
 */
#include "rpt126frameunit.h"

#include "Format.h"
#include "ReportGridFrameParts.h"
#include "StringList.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Serves as title and as registration caption; SelectReport looks the report up by this text.
const char16_t *const kReport126Caption = u"Сведения по загрузке учебно-методических материалов";

// An approved open curriculum, an approved course programme of its detail
// and an active thematic plan of the programme.
const char *const kApprovedOpen = "clm.confirm_date is not null and clm.close_date is null";
// A join fragment that needs the alias cd before it and adds cc and pln. Appending the single
// detail key to the array lets one test cover both: with details {4,5} and own detail 9 it matches
// 4, 5 and 9, and with a null array just 9. One detail may match several plans, so the queries
// using it select distinct rows.
const char *const kProgrammeOfDetail =
    " join curriculum_course cc on cc.status=2 and cd.id_curr_detail = any(cc.id_curr_details || cc.id_curr_detail)"
    " join course_tema_plan pln on pln.id_curriculum_course=cc.id_curriculum_course and pln.status=0";
// Needs the alias clm and adds mp, which yearJoin uses, and ps, which the level filter uses. The
// left joins keep a specialty without a direction or structure; its level is then null and the
// queries count it as level 1.
const char *const kSpecialty =
    " join qualif_demands q on q.q_demand_id=clm.q_demand_id join militaryprofession mp on mp.mpid=q.mpid"
    " left join edu_direction ed on ed.edu_direct_id=mp.edu_direct_id left join preparation_structure ps on "
    "ps.ps_id=ed.program_level";

// Gives the keys of the checked items, empty when nothing is checked. They are narrowed to int, so
// the ids in these lists must fit that range.
QList<int> checkedKeys(const QListWidget *List)
{
    QList<qint64> keys;
    CheckListBoxCheckedKeyArray(List, keys);
    QList<int> result;
    result.reserve(keys.size());
    for (qint64 key : keys)
        result.append(int(key));
    return result;
}

TcxCheckListBox *newCheckList(QWidget *Parent, const char *Name)
{
    auto *list = new TcxCheckListBox(Parent);
    list->setObjectName(QLatin1String(Name));
    list->setMinimumSize(360, 90);
    return list;
}

} // namespace

// Builds the controls and connects the cascade; the lists are filled in Init.
TReportFrame126::TReportFrame126(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    cxLabel1 = NewReportTitle(this, QString::fromUtf16(kReport126Caption));
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    QPalette navy = cxLabel1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    cxLabel1->setPalette(navy);
    layout->addWidget(cxLabel1);
    auto *form = new QGridLayout;
    cbYear = NewReportCombo(this, "cbYear", 200);
    ListCathedras = newCheckList(this, "ListCathedras");
    listLevels = newCheckList(this, "listLevels");
    // A check list like the others, in spite of its cb prefix: several curricula can be chosen.
    cbCurriculum = newCheckList(this, "cbCurriculum");
    ListCourses = newCheckList(this, "ListCourses");
    ListPlans = newCheckList(this, "ListPlans");
    int row = 0;
    for (const auto &[caption, control] :
         std::initializer_list<std::pair<QString, QWidget *>>{{QStringLiteral("Уч. год"), cbYear},
                                                              {QStringLiteral("Кафедра"), ListCathedras},
                                                              {QStringLiteral("Уровень образования"), listLevels},
                                                              {QStringLiteral("Уч. план"), cbCurriculum},
                                                              {QStringLiteral("Дисциплина"), ListCourses},
                                                              {QStringLiteral("Тем. план"), ListPlans}}) {
        // The lists are tall, so the caption is held at the top of its row instead of being
        // centred beside the list.
        form->addWidget(NewReportCaption(this, caption, control), row, 0, Qt::AlignTop);
        form->addWidget(control, row, 1);
        ++row;
    }
    // The call also sets rbMode to the button group. The buttons' ids, 0 to 2 in the order of the
    // texts, are the mode values that BuildData passes on.
    QGroupBox *modes = NewReportRadioGroup(
        this, QString(),
        {QStringLiteral("Полный"), QStringLiteral("Краткий по кафедрам"), QStringLiteral("Краткий по тем. планам")}, 3,
        rbMode);
    modes->setObjectName(QStringLiteral("rbMode"));
    // One mode is checked from the start, the short form by thematic plans, so checkedId finds a
    // button.
    rbMode->button(2)->setChecked(true);
    form->addWidget(modes, row, 1);
    form->setColumnStretch(2, 1);
    layout->addLayout(form);
    layout->addStretch(1);

    cbYear->setOnCloseUp([this](QObject *) { cbYearClick(); });
    // itemChanged is the signal a list widget sends when a check mark changes, but it is sent for
    // other item changes too, such as flags or text. That is why fillList blocks the list's
    // signals while it adds items. ListPlans is not connected, as no list depends on it.
    const auto onCheck = [this](QListWidget *List, void (TReportFrame126::*Handler)()) {
        connect(List, &QListWidget::itemChanged, this, [this, List, Handler] {
            if (!List->signalsBlocked())
                (this->*Handler)();
        });
    };
    onCheck(ListCathedras, &TReportFrame126::ListCathedrasClickCheck);
    onCheck(listLevels, &TReportFrame126::listLevelsClickCheck);
    onCheck(cbCurriculum, &TReportFrame126::cbCurriculumClick);
    onCheck(ListCourses, &TReportFrame126::cbCoursesClick);
}

// Brings the frame to a state without choices. Cathedras and levels come first because their
// queries depend on no choice.
void TReportFrame126::Init(int AReportNumber)
{
    TReportFrame::Init(AReportNumber);
    FillCathedras();
    FillLevels();
    FillYears();
    // Must be 0 before the curricula are filled, because yearJoin would otherwise narrow them by
    // the year of an earlier use.
    SchoolYearId = 0;
    FillCurricula();
    CathedraIds.clear();
    LevelIds.clear();
    CurriculumIds.clear();
    CourseIds.clear();
    PlanIds.clear();
    // With no cathedra, curriculum or discipline chosen, this lists all disciplines the base
    // conditions admit, while the plan list after it stays empty.
    FillCourses();
    FillPlans();
    SetReady(true);
}

void TReportFrame126::UpdateReadyState()
{
    SetReady(true);
}

// Replaces the items of a list with the rows of a query that gives a key and a name. The query
// runs before the list is touched, so if it throws the old items remain.
void TReportFrame126::fillList(QListWidget *List, const QString &Sql)
{
    TStringList items;
    dataModule().SetItemsFromSQL(&items, Sql, false, false);
    // A refill checks nothing: the check handlers stay out of it.
    List->blockSignals(true);
    // The guard lifts the block however the method is left; a list left blocked would no longer
    // react to checks.
    const auto unblock = qScopeGuard([List] { List->blockSignals(false); });
    List->clear();
    for (int i = 0; i < items.Count(); ++i) {
        // An item created with the list as its parent is appended and owned by it, so the rows
        // keep the query's order and clear() deletes them.
        auto *item = new QListWidgetItem(items.Strings(i), List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, items.Objects(i));
        // The state has to be set even though it is unchecked: Qt draws no check box for an item
        // that has no check state.
        item->setCheckState(Qt::Unchecked);
    }
}

// Restricts a query to curricula studied by groups that have a history entry in the chosen year.
// It relies on the aliases mp and clm, so it goes after kSpecialty. Below 1 it adds nothing; with
// 12 the text ends in gh.school_year=12.
QString TReportFrame126::yearJoin() const
{
    if (SchoolYearId < 1)
        return QString();
    return xp::format(QStringLiteral(" join groupname g on g.f_militaryprofession=mp.mpid join studyyears2curriculum s2c "
                                     "on s2c.idcurriculum=clm.idcurriculum and s2c.syid=g.syid join group_history gh on "
                                     "gh.gid=g.gid and gh.school_year=%d"),
                      {SchoolYearId});
}

void TReportFrame126::FillYears()
{
    dataModule().FillComboFromSQL(cbYear, QStringLiteral("select xp_key, name from school_year order by begdate desc"),
                                  true, false);
    SetComboIndex(cbYear, 0, false);
}

// Offers just the levels that occur among the specialties of existing groups, with a missing level
// taken as 1, the same rule the level filters use.
void TReportFrame126::FillLevels()
{
    fillList(listLevels,
             QStringLiteral("select el.ideducationlevel, el.shortname from education_levels el where el.ideducationlevel "
                            "in (select coalesce(ps.education_level,1) from groupname g join militaryprofession mp on "
                            "mp.mpid=g.f_militaryprofession left join edu_direction ed on "
                            "ed.edu_direct_id=mp.edu_direct_id left join preparation_structure ps on ps.ps_id=ed.program_level) "
                            "order by el.ideducationlevel"));
    LevelIds.clear();
}

// Lists a cathedra if it is the main one of a discipline that has an approved programme in an
// approved open curriculum. No active thematic plan is asked for here, unlike in the curriculum
// and discipline queries.
void TReportFrame126::FillCathedras()
{
    fillList(ListCathedras,
             QStringLiteral("select cat.idcathedra, cat.cathedra from cathedras cat where exists (select 1 from "
                            "course2cathedra c2c join q_demand_disciplines qd on qd.cid=c2c.cid join curriculum clm on "
                            "clm.q_demand_id=qd.q_demand_id join curriculum_detail cd on cd.idcurriculum=clm.idcurriculum "
                            "and cd.cid=qd.cid join curriculum_course cc on cc.status=2 and cd.id_curr_detail = "
                            "any(cc.id_curr_details || cc.id_curr_detail) where c2c.cathedraid=cat.idcathedra and "
                            "c2c.is_main<>0 and ")
                 + QLatin1String(kApprovedOpen) + QStringLiteral(") order by cat.\"ShortName\""));
    CathedraIds.clear();
}

// The fragments must stay in this order, since each uses aliases joined before it, and each begins
// with a space so that the texts can be put together directly.
QString TReportFrame126::CurriculaSql() const
{
    QString sql = QStringLiteral("select distinct clm.idcurriculum, clm.cname from curriculum clm")
                  + QLatin1String(kSpecialty)
                  + QStringLiteral(" join curriculum_detail cd on cd.idcurriculum=clm.idcurriculum")
                  + QLatin1String(kProgrammeOfDetail)
                  + QStringLiteral(" left join course2cathedra c2c on c2c.cid=cd.cid and c2c.is_main<>0") + yearJoin()
                  + QStringLiteral(" where ") + QLatin1String(kApprovedOpen);
    // The cathedra is left-joined, so disciplines without a main cathedra count while nothing is
    // checked and drop out once this condition is added. An empty list must add no condition at
    // all, because "in ()" is a syntax error in PostgreSQL.
    if (!CathedraIds.isEmpty())
        sql += xp::format(QStringLiteral(" and cathedraid in (%s)"), {IntArrayToCsv(CathedraIds)});
    if (!LevelIds.isEmpty())
        sql += xp::format(QStringLiteral(" and coalesce(ps.education_level,1) in (%s)"), {IntArrayToCsv(LevelIds)});
    return sql + QStringLiteral(" order by clm.cname");
}

QString TReportFrame126::CoursesSql() const
{
    QString sql = QStringLiteral("select distinct c.cid, c.title from courses c join q_demand_disciplines qd on "
                                 "qd.cid=c.cid join curriculum clm on clm.q_demand_id=qd.q_demand_id")
                  + QLatin1String(kSpecialty)
                  + QStringLiteral(" join curriculum_detail cd on cd.idcurriculum=clm.idcurriculum and cd.cid=c.cid")
                  + QLatin1String(kProgrammeOfDetail) + yearJoin() + QStringLiteral(" where ")
                  + QLatin1String(kApprovedOpen);
    if (!CurriculumIds.isEmpty())
        sql += xp::format(QStringLiteral(" and clm.idcurriculum in (%s)"), {IntArrayToCsv(CurriculumIds)});
    // Here the cathedra is tested in a subquery, so course2cathedra adds no rows to the join.
    if (!CathedraIds.isEmpty())
        sql += xp::format(QStringLiteral(" AND qd.cid in (select c2c.cid from course2cathedra c2c where c2c.is_main<>0 "
                                         "AND c2c.cathedraid IN (%0:s))"),
                          {IntArrayToCsv(CathedraIds)});
    if (!LevelIds.isEmpty())
        sql += xp::format(QStringLiteral(" and coalesce(ps.education_level,1) in (%s)"), {IntArrayToCsv(LevelIds)});
    return sql + QStringLiteral(" order by c.title");
}

QString TReportFrame126::PlansSql() const
{
    // Level and year alone do not open the plan list: with just level 2 checked it stays empty.
    // The query returns no rows but has the usual two columns, so fillList can run it and clear
    // the list.
    if (CathedraIds.isEmpty() && CurriculumIds.isEmpty() && CourseIds.isEmpty())
        return QStringLiteral("select 0 as id, null as name where false");
    QString sql = QStringLiteral("select distinct pln.id, pln.name from course_tema_plan pln join curriculum_course cc on "
                                 "cc.id_curriculum_course=pln.id_curriculum_course and cc.status=2 join "
                                 "curriculum_detail cd on cd.id_curr_detail = any(cc.id_curr_details || "
                                 "cc.id_curr_detail) join curriculum clm on clm.idcurriculum=cd.idcurriculum join "
                                 "q_demand_disciplines qd on qd.q_demand_id=clm.q_demand_id and qd.cid=cd.cid join "
                                 "courses c on c.cid=cd.cid")
                  + QLatin1String(kSpecialty) + yearJoin() + QStringLiteral(" where pln.status=0 and ")
                  + QLatin1String(kApprovedOpen);
    if (!CurriculumIds.isEmpty())
        sql += xp::format(QStringLiteral(" and clm.idcurriculum in (%s)"), {IntArrayToCsv(CurriculumIds)});
    if (!CourseIds.isEmpty())
        sql += xp::format(QStringLiteral(" and c.cid in (%s)"), {IntArrayToCsv(CourseIds)});
    if (!CathedraIds.isEmpty())
        sql += xp::format(QStringLiteral(" AND qd.cid in (select c2c.cid from course2cathedra c2c where c2c.is_main<>0 "
                                         "AND c2c.cathedraid IN (%0:s))"),
                          {IntArrayToCsv(CathedraIds)});
    if (!LevelIds.isEmpty())
        sql += xp::format(QStringLiteral(" and coalesce(ps.education_level,1) in (%s)"), {IntArrayToCsv(LevelIds)});
    return sql + QStringLiteral(" order by pln.name");
}

// The stored keys are cleared with the check marks; otherwise the queries below would go on
// filtering by curricula that no longer appear checked.
void TReportFrame126::FillCurricula()
{
    fillList(cbCurriculum, CurriculaSql());
    CurriculumIds.clear();
}

void TReportFrame126::FillCourses()
{
    fillList(ListCourses, CoursesSql());
    CourseIds.clear();
}

void TReportFrame126::FillPlans()
{
    fillList(ListPlans, PlansSql());
    PlanIds.clear();
}

// FillCurricula goes first, as it clears the curriculum keys that the plan query reads.
void TReportFrame126::cbYearClick()
{
    SchoolYearId = ChosenKey(cbYear);
    FillCurricula();
    FillPlans();
}

// Top of the cascade. FillCurricula clears CurriculumIds before FillCourses reads them, and
// FillCourses clears CourseIds before FillPlans does; in another order a list would be narrowed by
// choices that are about to vanish.
void TReportFrame126::ListCathedrasClickCheck()
{
    CathedraIds = checkedKeys(ListCathedras);
    FillCurricula();
    FillCourses();
    FillPlans();
}

void TReportFrame126::listLevelsClickCheck()
{
    LevelIds = checkedKeys(listLevels);
    FillCurricula();
    FillCourses();
    FillPlans();
}

// Leaves its own list alone, since a refill would remove the check mark just set.
void TReportFrame126::cbCurriculumClick()
{
    CurriculumIds = checkedKeys(cbCurriculum);
    FillCourses();
    FillPlans();
}

void TReportFrame126::cbCoursesClick()
{
    CourseIds = checkedKeys(ListCourses);
    FillPlans();
}

// The plan checks are collected here because no handler keeps PlanIds up to date. The other keys
// were stored by their handlers.
void TReportFrame126::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    PlanIds = checkedKeys(ListPlans);
    const int mode = rbMode->checkedId();
    // The arguments are positional: levels, cathedras, curricula, year, disciplines, plans, mode.
    // A year of 0 means none was chosen.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("SELECT xp_fill_report_126_2(%s,%s,%s, %d,%s,%s, %d);"),
        {IntArrayToSqlArrayOrNull(LevelIds), IntArrayToSqlArrayOrNull(CathedraIds),
         IntArrayToSqlArrayOrNull(CurriculumIds), SchoolYearId, IntArrayToSqlArrayOrNull(CourseIds),
         IntArrayToSqlArrayOrNull(PlanIds), mode}));
    // The report gets the same mode that the function was called with, so its form matches the
    // prepared data.
    Variables.SetParam(QStringLiteral("mode"), mode);
}

void RegisterReportFrame126()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kReport126Caption), 126, TReportFrameClass::of<TReportFrame126>());
}
