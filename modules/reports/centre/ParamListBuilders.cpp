// The list builders of the parameter page: the groups, courses, faculties,
// specialities, curricula and disciplines the page's combos offer, each
// narrowed by the choices above it.
#include "xpEducationMainFormUnit.h"

#include "BuiltinReports.h"
#include "Format.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "cxeditors.h"
#include "xpUtilUnit.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

bool shown(const QWidget *W)
{
    return W && !W->isHidden();
}

bool ticked(const QRadioButton *R)
{
    return R && !R->isHidden() && R->isChecked();
}

// The key of a combo, "-1" when nothing or the first item is chosen.
QString keyOrMinusOne(const QComboBox *Combo)
{
    if (!Combo || Combo->currentIndex() <= 0)
        return QStringLiteral("-1");
    return QString::number(GetSelectedKey(Combo, -1));
}

QString dateLiteral(const QDate &Day)
{
    return Day.isValid() ? SqlDateLiteral(Day) : QStringLiteral("'1900-01-01'");
}

} // namespace

QComboBox *TxpLumeraMainForm::ParamCombo(const char *Name) const
{
    return ParamControlAs<QComboBox>(QString::fromLatin1(Name));
}

qint64 TxpLumeraMainForm::ParamKey(const char *Name, qint64 Default) const
{
    return GetSelectedKey(ParamCombo(Name), Default);
}

void TxpLumeraMainForm::FillListKeepingChoice(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    const qint64 kept = GetSelectedKey(Combo, -2);
    {
        const QSignalBlocker quiet(Combo);
        dataModule().FillComboFromSQL(Combo, SQL, WithAll, WithNone);
        // A skipped refill leaves the list as it was: choose again either way.
        if (!(kept != -2 && SelectComboByKey(Combo, kept)))
            Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
    }
    RunChangeHandler(Combo);
}

QString TxpLumeraMainForm::TermKeysForLists() const
{
    QComboBox *term = ParamCombo("edtSemester");
    if (!term || term->currentIndex() < 0 || !ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"))))
        return QStringLiteral("-1");
    const qint64 key = GetSelectedKey(term, 0);
    if (key == 0 && BuiltinReportHas(FReportNo, 15)) {
        QStringList all;
        for (int i = 0; i < term->count(); ++i)
            if (const qint64 k = term->itemData(i).toLongLong(); k > 0)
                all << QString::number(k);
        return all.isEmpty() ? QStringLiteral("-1") : all.join(u',');
    }
    return key > 0 ? QString::number(key) : QStringLiteral("-1");
}

QString TxpLumeraMainForm::TermGroupsQuery(bool ShowCourse) const
{
    // 1.-3.
    const qint64 year =
        ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))) ? ParamKey("edtSchoolYear", 0) : 0;
    const QString terms = TermKeysForLists();
    const bool range = ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo")));
    const QString d1 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date()) : QStringLiteral("NULL");
    const QString d2 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date()) : QStringLiteral("NULL");
    // 4.
    const auto listCondition = [this](const char *Combo, const char *Check, const QString &Column) {
        QComboBox *c = ParamCombo(Combo);
        if (shown(c) && GetSelectedKey(c, 0) > 0)
            return Column + QStringLiteral(" = ") + QString::number(GetSelectedKey(c, 0));
        auto *check = ParamControlAs<TcxCheckComboBox>(QString::fromLatin1(Check));
        if (shown(check) && !CheckComboCheckedKeys(check).isEmpty())
            return Column + QStringLiteral(" = any(array[") + CheckComboCheckedKeys(check) + QStringLiteral("]::integer[])");
        return QString();
    };
    const QString faculty = listCondition("edtFaculty", "cbFaculty", QStringLiteral("AND gn.idfaculty"));
    const QString course = listCondition("edtEducationYear", "cbEducationYear", QStringLiteral("AND vgt.kurs"));
    const qint64 cathedra = shown(ParamCombo("edtCathedra")) ? ParamKey("edtCathedra", 0) : 0;
    // 5. The first term place reads one key: a list of several would not parse there.
    return xp::format(QStringLiteral("SELECT DISTINCT vgt.gid, %8:s AS name FROM vw_group_terms vgt JOIN terms t ON t.trmid "
                                     "= vgt.trmid JOIN school_year sy ON sy.xp_key = t.year JOIN groupname gn ON gn.gid = "
                                     "vgt.gid WHERE (%0:d = 0 OR sy.xp_key = %0:d)   AND (%7:s = -1 OR vgt.trmid IN "
                                     "(%1:s))   AND ((%2:s IS NULL AND %3:s IS NULL) OR (vgt.term_end > %2:s AND "
                                     "vgt.term_begin < %3:s)) %4:s  AND (%5:d = 0 OR gn.idcathedra = %5:d) %6:s ORDER BY 2"),
                      {year, terms, d1, d2, faculty, cathedra, course, terms.section(u',', 0, 0),
                       ShowCourse ? QStringLiteral("gn.name || ' (' || vgt.kurs || ' курс)'") : QStringLiteral("gn.name")});
}

void TxpLumeraMainForm::FillTermGroups(bool ShowCourse)
{
    auto *groups = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
    if (!shown(groups))
        return;
    groups->Clear();
    dataModule().SetCheckComboItemsFromSQL(groups, TermGroupsQuery(ShowCourse), false, false);
    CheckComboAllText(groups, true);
}

QString TxpLumeraMainForm::CourseListQuery() const
{
    const qint64 year =
        ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))) ? ParamKey("edtSchoolYear", 0) : 0;
    const QString terms = TermKeysForLists();
    const bool range = ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo")));
    const QString d1 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date()) : QStringLiteral("NULL");
    const QString d2 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date()) : QStringLiteral("NULL");
    auto *day = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"));
    const QString date = shown(day) ? dateLiteral(day->Date()) : QStringLiteral("'1900-01-01'");
    return xp::format(QStringLiteral("SELECT vgt.kurs, vgt.kurs || ' курс' FROM vw_group_terms vgt JOIN terms t ON t.trmid = "
                                     "vgt.trmid JOIN school_year sy ON sy.xp_key = t.year WHERE (%0:d = 0 OR sy.xp_key = "
                                     "%0:d) AND (%6:s = -1 OR vgt.trmid IN (%1:s)) AND ((%2:s IS NULL AND %3:s IS NULL) OR "
                                     "(vgt.term_end > %2:s AND vgt.term_begin < %3:s)) AND (%4:s between vgt.term_begin and "
                                     "vgt.term_end OR %4:s <= '1900-01-01') GROUP BY vgt.kurs ORDER BY vgt.kurs"),
                      {year, terms, d1, d2, date, QString(), terms.section(u',', 0, 0)});
}

void TxpLumeraMainForm::FillCourseList()
{
    const int r = FReportNo;
    if (BuiltinReportHas(r, 8)) {
        auto *courses = cbEducationYear;
        courses->Clear();
        dataModule().SetCheckComboItemsFromSQL(courses, CourseListQuery(), false, false);
        CheckComboAllText(courses, true);
    } else if (BuiltinReportHas(r, 5) || BuiltinReportHas(r, 6) || BuiltinReportHas(r, 7)) {
        FillListKeepingChoice(ParamCombo("edtEducationYear"), CourseListQuery(), BuiltinReportHas(r, 6), false);
    }
}

QString TxpLumeraMainForm::SchoolYearsForGroups() const
{
    const int r = FReportNo;
    QComboBox *schoolYear = ParamCombo("edtSchoolYear");
    QString years = QStringLiteral("0");
    if (shown(schoolYear)
        && (!BuiltinReportHas(r, 11) || ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear")))))
        years = QString::number(GetSelectedKey(schoolYear, 0));
    if (years != QLatin1String("0"))
        return years;
    QComboBox *term = ParamCombo("edtSemester");
    if (ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"))) && shown(term)) {
        if (const qint64 key = GetSelectedKey(term, 0); key > 0) {
            QVariant v;
            dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("SELECT year FROM terms WHERE trmid = %d"), {key}));
            return xp::varIsNull(v) ? QStringLiteral("0") : v.toString();
        }
        return QString::number(GetSelectedKey(schoolYear, 0));
    }
    if (ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo")))) {
        QVariant v;
        dataModule().GetValueFromSQL(
            v, xp::format(QStringLiteral("SELECT STRING_AGG(xp_key::text, ',') FROM school_year WHERE begdate >= %0:s AND "
                                         "enddate <= %1:s"),
                          {dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date()),
                           dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date())}));
        // No school year wholly inside the dates: a key no year has, so the list is empty.
        return v.toString().isEmpty() ? QStringLiteral("-1") : v.toString();
    }
    return years;
}

QString TxpLumeraMainForm::GroupsByTermsConditions(bool ForCourses) const
{
    const auto keys = [this](const char *Combo, const char *Check) {
        QComboBox *c = ParamCombo(Combo);
        if (shown(c))
            return QString::number(GetSelectedKey(c, 0));
        auto *check = ParamControlAs<TcxCheckComboBox>(QString::fromLatin1(Check));
        if (shown(check) && !CheckComboCheckedKeys(check).isEmpty())
            return CheckComboCheckedKeys(check);
        return QStringLiteral("0");
    };
    const auto condition = [](const char *Format, const QString &Value) {
        return xp::format(QString::fromUtf8(Format), {Value});
    };
    auto *day = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"));
    const QString date = shown(day) ? dateLiteral(day->Date()) : QStringLiteral("'1900-01-01'");
    QStringList out{condition("(vgt.school_year IN (%0:s) OR '%0:s' = '0')", SchoolYearsForGroups()),
                    condition("(vgt.kurs IN (%0:s) OR '%0:s' = '0')", keys("edtEducationYear", "cbEducationYear")),
                    condition("(COALESCE(f.idfaculty, 0) IN (%0:s) OR '%0:s' = '0')", keys("edtFaculty", "cbFaculty"))};
    if (!ForCourses)
        out << condition("(gn.ideducationlevel IN (%0:s) OR '%0:s' = '0')", QString::number(ParamKey("edtEducationLevel", 0)))
            << condition("(gn.f_militaryprofession IN (%0:s) OR '%0:s' = '0')",
                         QString::number(ParamKey("MilProf_cxComboBox", 0)));
    out << condition("(%0:s between vgt.term_begin and vgt.term_end OR %0:s <= '1900-01-01')", date);
    return out.join(QStringLiteral(" AND "));
}

void TxpLumeraMainForm::FillGroupsByTerms(bool WithCourses, bool WithAll)
{
    const int r = FReportNo;
    QComboBox *group = ParamCombo("edtGroup");
    QComboBox *course = ParamCombo("edtEducationYear");
    const QString from = QStringLiteral(" FROM vw_group_terms vgt JOIN groupname gn ON gn.gid = vgt.gid LEFT JOIN faculty f "
                                        "ON f.idfaculty = gn.idfaculty WHERE ");
    if (shown(group))
        FillListKeepingChoice(group,
                              QStringLiteral("SELECT DISTINCT vgt.gid, vgt.name") + from + GroupsByTermsConditions(false)
                                  + QStringLiteral(" ORDER BY vgt.name"),
                              WithAll && BuiltinReportHas(r, 24), false);
    if (WithCourses && shown(course))
        FillListKeepingChoice(course,
                              QStringLiteral("SELECT DISTINCT vgt.kurs, vgt.kurs") + from + GroupsByTermsConditions(true)
                                  + QStringLiteral(" ORDER BY vgt.kurs"),
                              BuiltinReportHas(r, 6), false);
}

void TxpLumeraMainForm::FillApplicantGroups()
{
    const int r = FReportNo;
    QComboBox *group = ParamCombo("edtGroup");
    if (r >= 1 && r <= 4) {
        const QString year = keyOrMinusOne(ParamCombo("edtStudyYear"));
        const QString faculty = keyOrMinusOne(ParamCombo("edtFaculty"));
        QString sql = QStringLiteral("SELECT DISTINCT group_nr, group_nr::text AS name FROM xp_applicant WHERE group_nr IS NOT NULL");
        if (year != QLatin1String("-1"))
            sql += QStringLiteral(" AND studyyear = ") + year;
        if (faculty != QLatin1String("-1"))
            sql += QStringLiteral(" AND faculty = ") + faculty;
        sql += QStringLiteral(" ORDER BY group_nr");
        FillListKeepingChoice(group, sql, BuiltinReportHas(r, 24), false);
        return;
    }
    if (r != 135 && r != 12)
        return;
    const QString narrowing = r == 135 ? QStringLiteral("gn.ideducationlevel = 3") : QStringLiteral("(%2:d = 0 OR gh.year = %2:d)");
    FillComboAndSelectFirst(group,
                            xp::format(QStringLiteral("select gn.gid, gn.name   from groupname gn   join group_history gh on "
                                                      "gh.gid = gn.gid and gh.school_year = %0:d  where gn.cid = -1 and "
                                                      "gn.owner_gid=0    and (gn.idfaculty = %1:d or %1:d = 0)    and ")
                                           + narrowing + QStringLiteral("  order by gn.name; "),
                                       {ParamKey("edtSchoolYear", 0), ParamKey("edtFaculty", 0), ParamKey("edtEducationYear", 0)}),
                            r == 12, false);
}

void TxpLumeraMainForm::FillSpecialitiesByLevel()
{
    FillComboAndSelectFirst(
        ParamCombo("MilProf_cxComboBox"),
        xp::format(QStringLiteral("SELECT mp.mpid, mp.name FROM militaryprofession mp JOIN groupname gn ON "
                                  "gn.f_militaryprofession = mp.mpid JOIN group_history gh ON gh.gid = gn.gid JOIN school_year "
                                  "sy ON sy.xp_key = gh.school_year WHERE (sy.xp_key = %0:d OR %0:d = 0) AND "
                                  "(gn.ideducationlevel = %1:d OR %1:d = 0) ORDER BY mp.name"),
                   {ParamKey("edtSchoolYear", 0), ParamKey("edtEducationLevel", 0)}),
        true, false);
}

QString TxpLumeraMainForm::ActiveGroupsQuery(const QString &Select, const QString &Further, const QString &Tail) const
{
    const QString levels = GetCheckedPreparationKeys(false);
    return Select
           + QStringLiteral(" FROM groupname gn JOIN group_history gh ON gh.gid = gn.gid JOIN militaryprofession m ON m.mpid = "
                            "gn.f_militaryprofession JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id LEFT JOIN "
                            "training_directions t ON t.training_direct_id = ed.training_direct_id LEFT JOIN faculty f ON "
                            "f.idfaculty = gn.idfaculty WHERE gn.cid = -1 AND gn.owner_gid = 0 ")
           + xp::format(QStringLiteral("  AND gh.school_year = %d "), {ParamKey("edtSchoolYear", 0)})
           + (levels.isEmpty() ? QString() : xp::format(QStringLiteral("  AND ed.program_level IN (%s) "), {levels})) + Further
           + Tail;
}

void TxpLumeraMainForm::FillFacultiesByProgramLevels()
{
    FillComboAndSelectFirst(ParamCombo("edtFaculty"),
                            ActiveGroupsQuery(QStringLiteral("SELECT DISTINCT f.idfaculty, f.\"ShortName\""), QString(),
                                              QStringLiteral(" ORDER BY f.\"ShortName\"")),
                            true, false);
}

void TxpLumeraMainForm::FillTrainingDirections()
{
    const qint64 faculty = ParamKey("edtFaculty", 0);
    FillComboAndSelectFirst(
        ParamCombo("TrainDir_cxComboBox"),
        ActiveGroupsQuery(QStringLiteral("SELECT DISTINCT t.training_direct_id, COALESCE(NULLIF(t.training_index, '') || ', ', '') "
                                         "|| t.training_direct"),
                          xp::format(QStringLiteral("  AND (%d = 0 OR gn.idfaculty = %d) "), {faculty, faculty}),
                          QStringLiteral("ORDER BY 2")),
        true, false);
}

void TxpLumeraMainForm::FillGroupCourses()
{
    const qint64 faculty = ParamKey("edtFaculty", 0);
    const qint64 direction = ParamKey("TrainDir_cxComboBox", 0);
    FillComboAndSelectFirst(
        ParamCombo("edtEducationYear"),
        ActiveGroupsQuery(QStringLiteral("SELECT DISTINCT gh.year, gh.year::text"),
                          xp::format(QStringLiteral("  AND (%d = 0 OR gn.idfaculty = %d) "), {faculty, faculty})
                              + xp::format(QStringLiteral("  AND (%d = 0 OR t.training_direct_id = %d) "), {direction, direction}),
                          QStringLiteral("ORDER BY 1")),
        true, false);
}

namespace {

// Real groups not graduated yet, by school year, faculty and course.
const char *const GroupsNotGraduated =
    "WITH cte AS (SELECT vgt.gid, vgt.name, vgt.school_year, gn.idfaculty, f.faculty, vgt.kurs FROM vw_group_terms vgt JOIN "
    "groupname gn ON gn.gid = vgt.gid AND gn.cid = -1 AND gn.yeargraduation = 0 LEFT JOIN faculty f ON f.idfaculty = "
    "gn.idfaculty) ";

} // namespace

void TxpLumeraMainForm::FillFacultiesOfGroups(int SchoolYear)
{
    FillComboAndSelectFirst(ParamCombo("edtFaculty"),
                            QString::fromUtf8(GroupsNotGraduated)
                                + xp::format(QStringLiteral("SELECT idfaculty, faculty FROM (SELECT DISTINCT idfaculty, faculty "
                                                            "FROM cte WHERE school_year = %0:d) d ORDER BY "
                                                            "for_sorted_with_numder4(faculty)"),
                                             {SchoolYear}),
                            true, false);
}

void TxpLumeraMainForm::FillCoursesOfGroups(int SchoolYear, int Faculty)
{
    FillComboAndSelectFirst(ParamCombo("edtEducationYear"),
                            QString::fromUtf8(GroupsNotGraduated)
                                + xp::format(QStringLiteral("SELECT DISTINCT kurs, kurs || ' курс' FROM cte WHERE school_year = "
                                                            "%0:d AND (%1:d = 0 OR idfaculty = %1:d) ORDER BY 2"),
                                             {SchoolYear, Faculty}),
                            true, false);
}

void TxpLumeraMainForm::FillGroupsOfGroups(int SchoolYear, int Faculty, int Course)
{
    FillComboAndSelectFirst(ParamCombo("edtGroup"),
                            QString::fromUtf8(GroupsNotGraduated)
                                + xp::format(QStringLiteral("SELECT DISTINCT gid, name FROM cte WHERE school_year = %0:d AND "
                                                            "(%1:d = 0 OR idfaculty = %1:d) AND (%2:d = 0 OR kurs = %2:d) ORDER "
                                                            "BY name"),
                                             {SchoolYear, Faculty, Course}),
                            true, false);
}

QString TxpLumeraMainForm::ReportNameOrEmpty(const QString &Name) const
{
    return FReportNo == -1 ? QString() : Name;
}
