// The list builders of the parameter page: the groups, courses, faculties,
// specialities, curricula and disciplines the page's combos offer, each
// narrowed by the choices above it.
#include "xpEducationMainFormUnit.h"

#include "BuiltinReports.h"
#include "Format.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "Field.h"
#include "qdm_data_components.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "cxeditors.h"
#include "xpUtilUnit.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// isHidden() is true only for a widget that was itself hidden, so a control on a page that is not
// on screen yet still counts as shown. A missing control counts as not shown.
bool shown(const QWidget *W)
{
    return W && !W->isHidden();
}

// A hidden button can keep its checked state from an earlier report, so its mark counts only while
// the button itself is not hidden.
bool ticked(const QRadioButton *R)
{
    return R && !R->isHidden() && R->isChecked();
}

// The key of a combo, "-1" when nothing or the first item is chosen.
QString keyOrMinusOne(const QComboBox *Combo)
{
    // The first item is taken as the entry for no choice, whatever its key, so index 0 gives "-1"
    // just like an empty combo with index -1. Use this only for combos whose first item is such an
    // entry.
    if (!Combo || Combo->currentIndex() <= 0)
        return QStringLiteral("-1");
    return QString::number(GetSelectedKey(Combo, -1));
}

QString dateLiteral(const QDate &Day)
{
    // An invalid date becomes '1900-01-01'. The conditions on edtDate have a branch "<=
    // '1900-01-01'" that turns the date test off for this value, so the two must change together.
    return Day.isValid() ? SqlDateLiteral(Day) : QStringLiteral("'1900-01-01'");
}

} // namespace

QComboBox *TxpLumeraMainForm::ParamCombo(const char *Name) const
{
    return ParamControlAs<QComboBox>(QString::fromLatin1(Name));
}

// A default of 0 means no filter only where the SQL has a "= 0 OR" branch. The school year in
// ActiveGroupsQuery and the speciality in FillCurriculumTree are compared directly, so 0 there
// matches only a key of 0.
qint64 TxpLumeraMainForm::ParamKey(const char *Name, qint64 Default) const
{
    return GetSelectedKey(ParamCombo(Name), Default);
}

// Refills a combo, goes back to the key chosen before if the new list still has it, else takes the
// first item, and only then runs the combo's change handler, so lists that depend on it see the
// final choice.
void TxpLumeraMainForm::FillListKeepingChoice(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    // -2 marks that there was nothing to keep. 0 and -1 remain ordinary keys that can be chosen
    // again after the refill.
    const qint64 kept = GetSelectedKey(Combo, -2);
    {
        // Refilling and choosing would send change signals for passing states. The block ends
        // before the handler is run below, so the handler is not affected by the silence.
        const QSignalBlocker quiet(Combo);
        dataModule().FillComboFromSQL(Combo, SQL, WithAll, WithNone);
        // A skipped refill leaves the list as it was: choose again either way.
        if (!(kept != -2 && SelectComboByKey(Combo, kept)))
            Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
    }
    // Runs even when the same key was chosen again, because the lists below may depend on other
    // controls that have changed meanwhile.
    RunChangeHandler(Combo);
}

// Gives the terms as text for an SQL "IN (...)": one key, several joined by commas, or "-1" for no
// term filter. The queries that use it test the first key against -1, so the result must never be
// empty.
QString TxpLumeraMainForm::TermKeysForLists() const
{
    QComboBox *term = ParamCombo("edtSemester");
    // The term counts only while its radio button is ticked; with the school year or the dates
    // chosen instead, a key left in the combo must not narrow the lists.
    if (!term || term->currentIndex() < 0 || !ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"))))
        return QStringLiteral("-1");
    const qint64 key = GetSelectedKey(term, 0);
    // For reports with element 15 the key 0 stands for all terms on offer and is spelled out from
    // the combo's items: items 0, 11 and 12 give "11,12". In other reports 0 ends as "-1" below.
    if (key == 0 && BuiltinReportHas(FReportNo, 15)) {
        QStringList all;
        // Keys of 0 and below are special entries, not terms, and are left out.
        for (int i = 0; i < term->count(); ++i)
            if (const qint64 k = term->itemData(i).toLongLong(); k > 0)
                all << QString::number(k);
        // "IN ()" would not parse, so a combo without real terms gives "-1" as well.
        return all.isEmpty() ? QStringLiteral("-1") : all.join(u',');
    }
    return key > 0 ? QString::number(key) : QStringLiteral("-1");
}

// Builds the query for the groups that have a term matching the period, faculty, course and
// cathedra. DISTINCT folds a group's terms into one row. With ShowCourse the course is part of the
// caption, so a group whose matching terms lie in two courses gives two rows.
QString TxpLumeraMainForm::TermGroupsQuery(bool ShowCourse) const
{
    // 1.-3.
    const qint64 year =
        ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))) ? ParamKey("edtSchoolYear", 0) : 0;
    const QString terms = TermKeysForLists();
    const bool range = ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo")));
    // Without the date range both ends are the word NULL, and the "IS NULL" branch of the query
    // lets every term through. With a range a term has to overlap it: it must end after the first
    // date and begin before the last. The comparisons are strict, so a term that ends on the first
    // date is left out.
    const QString d1 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date()) : QStringLiteral("NULL");
    const QString d2 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date()) : QStringLiteral("NULL");
    // 4.
    const auto listCondition = [this](const char *Combo, const char *Check, const QString &Column) {
        // The single combo goes first; when it is hidden or has no key above 0, the check list is
        // asked. Column brings its own "AND", so the result is a whole condition or nothing: key 5
        // gives "AND gn.idfaculty = 5", ticked 3 and 4 give "AND gn.idfaculty =
        // any(array[3,4]::integer[])".
        QComboBox *c = ParamCombo(Combo);
        if (shown(c) && GetSelectedKey(c, 0) > 0)
            return Column + QStringLiteral(" = ") + QString::number(GetSelectedKey(c, 0));
        auto *check = ParamControlAs<TcxCheckComboBox>(QString::fromLatin1(Check));
        // Nothing ticked means no filter. An empty array in the condition would match no group at
        // all.
        if (shown(check) && !CheckComboCheckedKeys(check).isEmpty())
            return Column + QStringLiteral(" = any(array[") + CheckComboCheckedKeys(check) + QStringLiteral("]::integer[])");
        return QString();
    };
    const QString faculty = listCondition("edtFaculty", "cbFaculty", QStringLiteral("AND gn.idfaculty"));
    const QString course = listCondition("edtEducationYear", "cbEducationYear", QStringLiteral("AND vgt.kurs"));
    // The cathedra is taken into account only while its combo is shown; 0 turns its condition off
    // in the query.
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
    // Reports that do not show the group list are spared the query.
    if (!shown(groups))
        return;
    groups->Clear();
    dataModule().SetCheckComboItemsFromSQL(groups, TermGroupsQuery(ShowCourse), false, false);
    CheckComboAllText(groups, true);
}

// Offers the courses that have a term in the chosen period. The year, term and date range work as
// in TermGroupsQuery, so a change to these filters belongs in both; faculty and cathedra play no
// part here, but the single date edtDate does.
QString TxpLumeraMainForm::CourseListQuery() const
{
    const qint64 year =
        ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))) ? ParamKey("edtSchoolYear", 0) : 0;
    const QString terms = TermKeysForLists();
    const bool range = ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo")));
    const QString d1 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date()) : QStringLiteral("NULL");
    const QString d2 = range ? dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date()) : QStringLiteral("NULL");
    auto *day = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"));
    // With edtDate hidden the literal '1900-01-01' satisfies the second branch of the date
    // condition, and courses of any date remain.
    const QString date = shown(day) ? dateLiteral(day->Date()) : QStringLiteral("'1900-01-01'");
    // The arguments are addressed by number. The empty one in place 5 is not used by the text, but
    // it keeps the first term key in place 6; dropping it would shift that key out of reach of %6.
    // For terms "11,12" the test reads "11 = -1 OR vgt.trmid IN (11,12)".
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
    // Element 8 stands for the check list of courses, and it wins over the single combo when a
    // report has both.
    if (BuiltinReportHas(r, 8)) {
        auto *courses = cbEducationYear;
        courses->Clear();
        dataModule().SetCheckComboItemsFromSQL(courses, CourseListQuery(), false, false);
        CheckComboAllText(courses, true);
    } else if (BuiltinReportHas(r, 5) || BuiltinReportHas(r, 6) || BuiltinReportHas(r, 7)) {
        // The combo is filled for any of the elements 5, 6 and 7, but only element 6 adds the
        // entry for all courses.
        FillListKeepingChoice(ParamCombo("edtEducationYear"), CourseListQuery(), BuiltinReportHas(r, 6), false);
    }
}

// Finds the school years for "IN (...)" from the first source that applies: the school year combo,
// then the year of the chosen term, then the dates. "0" means no filter, while "-1" means that no
// year fits, which leaves the list empty.
QString TxpLumeraMainForm::SchoolYearsForGroups() const
{
    const int r = FReportNo;
    QComboBox *schoolYear = ParamCombo("edtSchoolYear");
    QString years = QStringLiteral("0");
    // Reports with element 11 let the user pick the kind of period, so there the radio button must
    // be ticked too. In other reports it is enough that the combo is shown.
    if (shown(schoolYear)
        && (!BuiltinReportHas(r, 11) || ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear")))))
        years = QString::number(GetSelectedKey(schoolYear, 0));
    // A key of 0 does not settle the matter: the term or the dates may still narrow the years.
    if (years != QLatin1String("0"))
        return years;
    QComboBox *term = ParamCombo("edtSemester");
    if (ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"))) && shown(term)) {
        if (const qint64 key = GetSelectedKey(term, 0); key > 0) {
            QVariant v;
            // The term's own row names its school year, so the result does not depend on what the
            // school year combo holds. A term without a year gives "0", no filter.
            dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("SELECT year FROM terms WHERE trmid = %d"), {key}));
            return xp::varIsNull(v) ? QStringLiteral("0") : v.toString();
        }
        // The term combo has no real term chosen, so the school year combo decides, even though it
        // gave nothing under the stricter test above.
        return QString::number(GetSelectedKey(schoolYear, 0));
    }
    if (ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo")))) {
        QVariant v;
        // Only years lying wholly inside the dates are joined. A year from 1 September 2023 to 31
        // August 2024 is left out if the range begins on 1 October 2023. Over no rows STRING_AGG
        // gives NULL, which arrives here as an empty text.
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

// Each value is written into its condition twice, as a list and as a quoted text. "3,4" gives
// "(vgt.kurs IN (3,4) OR '3,4' = '0')", which filters; "0" makes the second half true and switches
// the condition off. A value must never be empty, or the IN would not parse.
QString TxpLumeraMainForm::GroupsByTermsConditions(bool ForCourses) const
{
    const auto keys = [this](const char *Combo, const char *Check) {
        QComboBox *c = ParamCombo(Combo);
        // A shown combo decides alone, even with key 0. This differs from TermGroupsQuery, where a
        // key of 0 still lets the check list have its say.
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
    // Education level and speciality narrow only the groups; the list of courses does not depend
    // on them.
    if (!ForCourses)
        out << condition("(gn.ideducationlevel IN (%0:s) OR '%0:s' = '0')", QString::number(ParamKey("edtEducationLevel", 0)))
            << condition("(gn.f_militaryprofession IN (%0:s) OR '%0:s' = '0')",
                         QString::number(ParamKey("MilProf_cxComboBox", 0)));
    out << condition("(%0:s between vgt.term_begin and vgt.term_end OR %0:s <= '1900-01-01')", date);
    return out.join(QStringLiteral(" AND "));
}

// Fills the groups and, on request, the courses, from the same tables. Both go through
// FillListKeepingChoice, so a choice that is still valid survives and each combo's change handler
// runs.
void TxpLumeraMainForm::FillGroupsByTerms(bool WithCourses, bool WithAll)
{
    const int r = FReportNo;
    QComboBox *group = ParamCombo("edtGroup");
    QComboBox *course = ParamCombo("edtEducationYear");
    // GroupsByTermsConditions refers to the aliases vgt, gn and f, so they cannot be renamed here
    // alone. The faculty is a LEFT JOIN so that groups without one stay in the list while no
    // faculty is chosen.
    const QString from = QStringLiteral(" FROM vw_group_terms vgt JOIN groupname gn ON gn.gid = vgt.gid LEFT JOIN faculty f "
                                        "ON f.idfaculty = gn.idfaculty WHERE ");
    // The entry for all groups needs both the caller's WithAll and element 24 of the report.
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
    // These reports list the group numbers of applicants; the number serves as both key and
    // caption, so the combo's key is not a gid here.
    if (r >= 1 && r <= 4) {
        const QString year = keyOrMinusOne(ParamCombo("edtStudyYear"));
        const QString faculty = keyOrMinusOne(ParamCombo("edtFaculty"));
        QString sql = QStringLiteral("SELECT DISTINCT group_nr, group_nr::text AS name FROM xp_applicant WHERE group_nr IS NOT NULL");
        // A filter is added only for a real choice. "-1" also covers the first item of the combo,
        // so that entry never reaches the SQL.
        if (year != QLatin1String("-1"))
            sql += QStringLiteral(" AND studyyear = ") + year;
        if (faculty != QLatin1String("-1"))
            sql += QStringLiteral(" AND faculty = ") + faculty;
        sql += QStringLiteral(" ORDER BY group_nr");
        FillListKeepingChoice(group, sql, BuiltinReportHas(r, 24), false);
        return;
    }
    // Any other report keeps the list it has.
    if (r != 135 && r != 12)
        return;
    // The text is joined in before formatting, so its %2 is replaced along with the others. Report
    // 135 fixes the education level and leaves the course argument unused; report 12 filters by
    // course, with 0 for all courses.
    const QString narrowing = r == 135 ? QStringLiteral("gn.ideducationlevel = 3") : QStringLiteral("(%2:d = 0 OR gh.year = %2:d)");
    FillComboAndSelectFirst(group,
                            xp::format(QStringLiteral("select gn.gid, gn.name   from groupname gn   join group_history gh on "
                                                      "gh.gid = gn.gid and gh.school_year = %0:d  where gn.cid = -1 and "
                                                      "xp_is_main_group(gn.owner_gid)    and (gn.idfaculty = %1:d or %1:d = 0)    and ")
                                           + narrowing + QStringLiteral("  order by gn.name; "),
                                       {ParamKey("edtSchoolYear", 0), ParamKey("edtFaculty", 0), ParamKey("edtEducationYear", 0)}),
                            r == 12, false);
}

// Offers only specialities that have a group in the chosen school year and education level,
// because the query goes from the speciality through its groups and their history. DISTINCT is
// needed, as one speciality comes up once for each such group and year.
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

// Puts a query together for the callers: Select names the columns, Further adds conditions that
// begin with AND, Tail holds the ordering. They may use the aliases gn, gh, m, ed, t and f. The
// speciality and its edu_direction are inner joins, so a group lacking either is not found.
QString TxpLumeraMainForm::ActiveGroupsQuery(const QString &Select, const QString &Further, const QString &Tail) const
{
    // With no level ticked the condition is left out altogether, so groups of all levels count.
    const QString levels = GetCheckedPreparationKeys(false);
    return Select
           + QStringLiteral(" FROM groupname gn JOIN group_history gh ON gh.gid = gn.gid JOIN militaryprofession m ON m.mpid = "
                            "gn.f_militaryprofession JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id LEFT JOIN "
                            "training_directions t ON t.training_direct_id = ed.training_direct_id LEFT JOIN faculty f ON "
                            "f.idfaculty = gn.idfaculty WHERE gn.cid = -1 AND xp_is_main_group(gn.owner_gid) ")
           + xp::format(QStringLiteral("  AND gh.school_year = %d "), {ParamKey("edtSchoolYear", 0)})
           + (levels.isEmpty() ? QString() : xp::format(QStringLiteral("  AND ed.program_level IN (%s) "), {levels})) + Further
           + Tail;
}

// First of three lists that depend on one another. FillTrainingDirections reads the faculty chosen
// here, and FillGroupCourses reads both the faculty and the direction, so they have to be filled
// in that order.
void TxpLumeraMainForm::FillFacultiesByProgramLevels()
{
    FillComboAndSelectFirst(ParamCombo("edtFaculty"),
                            ActiveGroupsQuery(QStringLiteral("SELECT DISTINCT f.idfaculty, f.\"ShortName\""), QString(),
                                              QStringLiteral(" ORDER BY f.\"ShortName\"")),
                            true, false);
}

// NULLIF turns an empty index into NULL, and joining ', ' to NULL is NULL again, so such a
// direction shows its name without a stray comma in front.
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

// The key is the course as a number and the caption the same number as text. Ordering by column 1
// sorts by the number, so 10 comes after 2.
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

// The school year has no "= 0 OR" branch here or in the two methods below, so the caller must pass
// a real one. DISTINCT sits in an inner query because PostgreSQL allows SELECT DISTINCT to be
// ordered only by expressions in its select list, and the sort function is not one.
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

// Takes its filters as arguments and does not read the combos. A Faculty of 0 means all faculties.
void TxpLumeraMainForm::FillCoursesOfGroups(int SchoolYear, int Faculty)
{
    FillComboAndSelectFirst(ParamCombo("edtEducationYear"),
                            QString::fromUtf8(GroupsNotGraduated)
                                + xp::format(QStringLiteral("SELECT DISTINCT kurs, kurs || ' курс' FROM cte WHERE school_year = "
                                                            "%0:d AND (%1:d = 0 OR idfaculty = %1:d) ORDER BY 2"),
                                             {SchoolYear, Faculty}),
                            true, false);
}

// Last step after faculties and courses; 0 for Faculty or Course lifts that filter. DISTINCT is
// needed because the view has a row for each term of a group.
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

// Builds the list of curricula step by step. Each filter is written straight after the JOIN it
// belongs to and becomes part of that join's ON, so the order of the pieces must not change.
QString TxpLumeraMainForm::CurriculumListQuery() const
{
    const int r = FReportNo;
    const auto has = [r](int Element) { return BuiltinReportHas(r, Element); };
    // A combo is read only if the report has the matching element; a choice left in a control the
    // report does not use must not narrow the list.
    const qint64 cathedra = has(20) || has(21) ? ParamKey("edtCathedra", 0) : 0;
    // Report 144 starts from the topic plans with status 0 and goes up to their curricula. Of all
    // the other filters only the cathedra applies, matched against the discipline's link marked as
    // main.
    if (r == 144)
        return QStringLiteral("select distinct        cur.idcurriculum,        cur.cname   from course_tema_plan p   join "
                              "curriculum_course cc on cc.id_curriculum_course=p.id_curriculum_course   join curriculum_detail "
                              "cd on cd.id_curr_detail=cc.id_curr_detail   join curriculum cur on cur.idcurriculum = "
                              "cd.idcurriculum   join courses crs on crs.cid=cd.cid   join course2cathedra c2c on "
                              "c2c.cid=crs.cid   join cathedras cs on c2c.cathedraid = cs.idcathedra  where p.status = 0    and "
                              "c2c.is_main <> 0 ")
               + (cathedra > 0 ? QStringLiteral(" and cs.idcathedra = ") + QString::number(cathedra) : QString())
               + QStringLiteral(" group by cs.idcathedra, cur.idcurriculum ") + QStringLiteral(" order by cur.cname");
    const qint64 year = has(9) ? ParamKey("edtSchoolYear", 0) : 0;
    const qint64 faculty = has(16) || has(17) ? ParamKey("edtFaculty", 0) : 0;
    const qint64 group = has(23) || has(24) ? ParamKey("edtGroup", 0) : 0;
    // The study year's school year is paired with the school years beginning 0 to 5 years later. A
    // curriculum for an intake of 2020 is thus offered for school years beginning in 2020 to 2025,
    // but not in 2026.
    QString sql = QStringLiteral(
        "SELECT DISTINCT clm.idcurriculum,  clm.cname FROM curriculum clm JOIN studyyears2curriculum s2c ON s2c.idcurriculum "
        "= clm.idcurriculum   JOIN studyyears sty ON sty.syid = s2c.syid    JOIN school_year scy ON scy.xp_key = "
        "sty.school_year      JOIN school_year scy2 ON (date_part('Year',scy2.begdate) - date_part('Year',scy.begdate) >=0) "
        "AND (date_part('Year',scy2.begdate) - date_part('Year',scy.begdate) <6) ");
    // The fixed parts always; each filter only when chosen.
    if (year > 0)
        sql += QStringLiteral(" and scy2.xp_key = ") + QString::number(year);
    sql += QStringLiteral(" JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id ")
           + QStringLiteral("  JOIN militaryprofession mp ON mp.mpid = qd.mpid ")
           + QStringLiteral("   JOIN l_cath_milprof lcm ON lcm.f_militaryprofession = mp.mpid ")
           + QStringLiteral("    JOIN cathedras cs ON cs.idcathedra = lcm.f_cathedras ");
    if (cathedra > 0)
        sql += QStringLiteral(" and cs.idcathedra = ") + QString::number(cathedra);
    // A group must share both the speciality and the study year with the curriculum. As an inner
    // join it also drops curricula that have no such group.
    sql += QStringLiteral("     JOIN groupname grp ON grp.f_militaryprofession = mp.mpid   and grp.syid = s2c.syid ");
    if (group > 0)
        sql += QStringLiteral(" and grp.gid = ") + QString::number(group);
    // The group's own faculty goes first; the faculty of the cathedra steps in when the group has
    // none.
    sql += QStringLiteral("       JOIN faculty f ON f.idfaculty = coalesce(grp.idfaculty,cs.faculty) ");
    // A chosen cathedra replaces the faculty filter, so the two never apply together.
    if (faculty > 0 && cathedra <= 0)
        sql += QStringLiteral(" and f.idfaculty = ") + QString::number(faculty);
    return sql + QStringLiteral(" ORDER BY cname");
}

void TxpLumeraMainForm::FillCurriculumList()
{
    QComboBox *curriculum = ParamCombo("edtCurriculum");
    // There is no null check, so this may be called only while the page has edtCurriculum.
    if (curriculum->isHidden())
        return;
    FillComboAndSelectFirst(curriculum, CurriculumListQuery(), BuiltinReportHas(FReportNo, 29), false);
}

void TxpLumeraMainForm::FillDisciplineList(int Report)
{
    if (Report == 4 || edtDiscipline->isHidden())
        return;
    const qint64 group = ParamKey("edtGroup", 0);
    // Lists disciplines that occur in the schedule. The extra condition of report 21 extends the
    // ON of the last join and so must stand before "where"; PeriodCondition is added after it. A
    // discipline without a course index gets no brackets, since joining text to NULL gives NULL
    // and coalesce makes it empty.
    FillComboAndSelectFirst(
        edtDiscipline,
        QStringLiteral("select distinct  cr.cid, coalesce(cr.title,'') || coalesce('(' || cr.course_index || ')','') as "
                       "discipline_title from courses cr join qdm_schedule s on s.cid = cr.cid join vw_schedule v on v.sheid "
                       "= s.sheid join groupname g on g.gid = v.gid join eventtools et on et.typeid = v.pair_type_id ")
            + (Report == 21 ? QStringLiteral(" AND (SELECT summary_group FROM processes WHERE pid = et.processtypeid) IN (2, 6) ")
                            : QString())
            + xp::format(QStringLiteral("where  (g.gid = %0:d or 0 = %0:d) "), {group}) + PeriodCondition(Report)
            + QStringLiteral(" order by discipline_title"),
        BuiltinReportHas(Report, 59), false);
}

// Fills the group combo of report 19 from one of two sources, by category: real groups existing on
// the date, or the group numbers of applicants.
void TxpLumeraMainForm::FillGroupsOfStructure()
{
    if (FReportNo != 19)
        return;
    const int category = ParamCombo("StdAppCategory_cxComboBox")->currentIndex();
    const QDate day = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"))->Date();
    // Without a valid date the lists are made for the present moment.
    const QString date = day.isValid() ? SqlDateLiteral(day) : QStringLiteral("NOW()");
    const QString faculty = keyOrMinusOne(ParamCombo("edtFaculty"));
    const QString cathedra = keyOrMinusOne(ParamCombo("edtCathedra"));
    QString sql;
    // Index 0 or an empty combo leads to the applicants. For groups, the year of intake must have
    // begun by the date, and a group that has graduated stays only if its graduation year ends on
    // or after the date. The cathedra filter applies to groups only.
    if (category > 0)
        sql = xp::format(QStringLiteral("SELECT g.gid, g.name || COALESCE(' (' || e.name || ')', '') AS name FROM groupname g "
                                        "JOIN studyyears sy ON sy.syid = g.syid JOIN school_year y ON y.xp_key = sy.school_year "
                                        "LEFT JOIN educationyears e ON e.number = g.year LEFT JOIN cathedras c ON c.idcathedra = "
                                        "g.idcathedra WHERE g.cid = -1 AND y.begdate <= %0:s AND (COALESCE(g.yeargraduation, 0) "
                                        "= 0 OR (SELECT gy.enddate FROM school_year gy WHERE gy.xp_key = g.yeargraduation) >= "
                                        "%0:s) AND (%1:s = -1 OR g.idcathedra = %1:s) AND (%2:s = -1 OR "
                                        "COALESCE(g.idfaculty, c.faculty) = %2:s) ORDER BY 2"),
                         {date, cathedra, faculty});
    else
        sql = xp::format(QStringLiteral("SELECT DISTINCT a.group_nr, a.group_nr::text AS name FROM xp_applicant a JOIN "
                                        "studyyears st ON st.syid = a.studyyear JOIN school_year y ON y.xp_key = st.school_year "
                                        "AND y.main IS NULL AND %0:s BETWEEN y.begdate AND y.enddate WHERE a.group_nr IS NOT "
                                        "NULL AND (%1:s = -1 OR a.faculty = %1:s) ORDER BY 2"),
                         {date, faculty});
    FillComboAndSelectFirst(ParamCombo("edtGroup"), sql, BuiltinReportHas(19, 24), BuiltinReportHas(19, 25));
}

void TxpLumeraMainForm::FillSpecialityGroups(bool WithSpecialities)
{
    const int r = FReportNo;
    QString years = QString::number(ParamKey("edtSchoolYear", 0));
    // For a date range the key is replaced by a subquery that both statements place inside "in
    // (...)". It picks the school years that contain the first or the last date.
    if (ticked(ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo"))))
        years = QStringLiteral("select xp_key from school_year where ")
                + dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date())
                + QStringLiteral(" between begdate and enddate or ")
                + dateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date())
                + QStringLiteral(" between begdate and enddate");
    const qint64 faculty = ParamKey("edtFaculty", 0), course = ParamKey("edtEducationYear", 0);
    // Specialities come before groups because the group query below reads the speciality chosen
    // here.
    if (WithSpecialities) {
        QComboBox *speciality = ParamCombo("MilProf_cxComboBox");
        // A signal from this combo could lead to MilProf_cxComboBoxPropertiesChange, and in report
        // 132 from there through FillCurriculumTree back into this method. The block keeps the
        // refill from starting that round.
        const QSignalBlocker quiet(speciality);
        dataModule().FillComboFromSQL(
            speciality,
            xp::format(QStringLiteral("select distinct m.mpid, m.name   from groupname g   join group_history gh on g.gid = "
                                      "gh.gid   join militaryprofession m on m.mpid = g.f_militaryprofession  where "
                                      "(g.idfaculty = %0:d or %0:d = 0)    and gh.school_year in (%1:s)    and (g.year = %2:d "
                                      "or %2:d = 0)   and g.cid = -1  ORDER BY 2"),
                       {faculty, years, course}),
            BuiltinReportHas(r, 39), BuiltinReportHas(r, 38));
        speciality->setCurrentIndex(speciality->count() > 0 ? 0 : -1);
    }
    QComboBox *group = ParamCombo("edtGroup");
    {
        // Unlike FillListKeepingChoice, this does not run the change handler afterwards and does
        // not keep the earlier choice: the first group is always taken.
        const QSignalBlocker quiet(group);
        dataModule().FillComboFromSQL(
            group,
            xp::format(QStringLiteral("select distinct g.gid, g.name   from groupname g   join group_history gh on g.gid = "
                                      "gh.gid  where (g.idfaculty = %0:d or %0:d = 0)    and gh.school_year in (%1:s)    and "
                                      "(g.year = %2:d or %2:d = 0)   and (g.f_militaryprofession = %3:d or %3:d = 0)   and "
                                      "g.cid = -1"),
                       {faculty, years, course, ParamKey("MilProf_cxComboBox", 0)}),
            BuiltinReportHas(r, 24), BuiltinReportHas(r, 25));
        group->setCurrentIndex(group->count() > 0 ? 0 : -1);
    }
}

void TxpLumeraMainForm::cbCommon_01Click()
{
    // In these two reports the boxes work as a pair and the return keeps ApplyCommonCheckBox out
    // of it. The state read here is the one after the click, so an unticked box means the user has
    // just tried to clear it.
    if (FReportNo == 147 || FReportNo == 157) {
        // One of the two boxes stays ticked: this one cannot be cleared by a click.
        if (cbCommon_01->isChecked())
            cbCommon_02->setChecked(false);
        else
            cbCommon_01->setChecked(true);
        return;
    }
    ApplyCommonCheckBox();
}

void TxpLumeraMainForm::PrepStru_cxComboBoxPropertiesChange()
{
    QComboBox *level = ParamCombo("PrepStru_cxComboBox");
    if (level->isHidden())
        return;
    // Report 114 has no training direction in between, so the level leads straight to the
    // specialities. A level of 0 offers all of them.
    if (FReportNo == 114) {
        // The specialities of the level; the query takes the level itself, not a condition.
        RefreshDependentCombo(level, ParamCombo("MilProf_cxComboBox"),
                              xp::format(QStringLiteral("SELECT DISTINCT        m.mpid,        COALESCE(m.shortname || ', ', "
                                                        "'') || m.name AS name FROM        militaryprofession  AS m LEFT JOIN "
                                                        "  edu_direction       AS e ON e.edu_direct_id = m.edu_direct_id WHERE "
                                                        "%0:d = 0 or e.program_level = %0:d ORDER BY        "
                                                        "COALESCE(m.shortname || ', ', '') || m.name;"),
                                         {GetSelectedKey(level, 0)}),
                              QString(), true, false);
        return;
    }
    // "WHERE 1 = 1" is there so that the condition put in place of %s can begin with AND, and the
    // query stays valid when there is none.
    RefreshDependentCombo(level, ParamCombo("TrainDir_cxComboBox"),
                          QStringLiteral("SELECT DISTINCT t.training_direct_id, COALESCE(t.training_index || ', ', '') || "
                                         "'(ГОС:' || COALESCE(e.\"Gen_GOS\", '') || '), ' || t.training_direct AS name FROM "
                                         "training_directions t JOIN edu_direction e ON e.training_direct_id = "
                                         "t.training_direct_id WHERE 1 = 1 %s ORDER BY 2"),
                          QStringLiteral("AND e.program_level "), false, false);
}

void TxpLumeraMainForm::TrainDir_cxComboBoxPropertiesChange()
{
    QComboBox *direction = ParamCombo("TrainDir_cxComboBox");
    if (direction->isHidden())
        return;
    // In these reports the direction narrows the courses, not the specialities.
    if (FReportNo == 155 || FReportNo == 157) {
        FillGroupCourses();
        return;
    }
    // The level combo goes along as a second source of conditions, so the specialities can be
    // narrowed by level as well as by direction.
    RefreshDependentCombo(direction, ParamCombo("MilProf_cxComboBox"),
                          QStringLiteral("SELECT DISTINCT        m.mpid,        COALESCE(m.shortname || ', ', '') || m.name AS "
                                         "name FROM        militaryprofession  AS m JOIN   edu_direction       AS e ON "
                                         "e.edu_direct_id = m.edu_direct_id WHERE 1=1        %s ORDER BY        "
                                         "COALESCE(m.shortname || ', ', '') || m.name ;"),
                          QStringLiteral(" AND e.training_direct_id "), false, true, ParamCombo("PrepStru_cxComboBox"),
                          QStringLiteral(" AND e.program_level "));
}

void TxpLumeraMainForm::edtDatePropertiesEditValueChanged()
{
    const int r = FReportNo;
    if (r == 19)
        FillGroupsOfStructure();
    else if (r == 40) {
        // Courses come first: the condition for the groups reads the chosen course, which this
        // refill may change.
        FillCourseList();
        FillGroupsByTerms(false);
    }
    // The date affects what hangs on the cathedra too, so its handler is run although the cathedra
    // itself has not changed.
    if (BuiltinReportHas(r, 20) || BuiltinReportHas(r, 21))
        RunChangeHandler(ParamCombo("edtCathedra"));
}

// Shows the curricula of the chosen speciality, one node for each. The old nodes are removed
// first, so a speciality without curricula leaves the tree empty.
void TxpLumeraMainForm::FillCurriculumTree()
{
    auto *tree = ParamControlAs<TcxTreeList>(QStringLiteral("Curriculum_cxTreeList"));
    tree->Clear();
    // The data set belongs to this method and is freed on leaving it; the nodes hold values read
    // as text, not references to its fields.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT c.idcurriculum, m.shortname AS VS, q.d_num AS KT, e.dir_reg_num AS FGOS, c.cname AS UP "
                                  "FROM qualif_demands q JOIN militaryprofession m ON m.mpid = q.mpid JOIN curriculum c ON "
                                  "c.q_demand_id = q.q_demand_id JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id "
                                  "WHERE m.mpid = %d ORDER BY c.cname"),
                   {ParamKey("MilProf_cxComboBox", 0)}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = tree->Add();
        // Values are placed by the column's own index, so each goes with its column and not with
        // the order of fields in the query. The key is kept in a column too.
        n->setValue(UP_id_Column->ItemIndex(), q->FieldByName(u"idcurriculum")->AsString());
        n->setValue(MilProf_Column->ItemIndex(), q->FieldByName(u"VS")->AsString());
        n->setValue(KT_Column->ItemIndex(), q->FieldByName(u"KT")->AsString());
        n->setValue(FGOS_Column->ItemIndex(), q->FieldByName(u"FGOS")->AsString());
        n->setValue(UP_Column->ItemIndex(), q->FieldByName(u"UP")->AsString());
    }
    tree->UpdateView();
    // Only the groups are refilled. Passing true would refill the speciality combo, whose change
    // may be what led here, and lose the user's choice.
    if (FReportNo == 132)
        FillSpecialityGroups(false);
}

void TxpLumeraMainForm::MilProf_cxComboBoxPropertiesChange()
{
    if (ParamCombo("MilProf_cxComboBox")->isHidden())
        return;
    // Report 150 uses the speciality to narrow groups and does not fill the tree here.
    if (FReportNo == 150)
        FillGroupsByTerms(true);
    else
        FillCurriculumTree();
}

// Both radio buttons end in the same handler, so a change made there applies to either.
void TxpLumeraMainForm::rbMilitarySpecialClick()
{
    cbTrainingDirectionPropertiesChange();
}

void TxpLumeraMainForm::rbTrainingDirectionClick()
{
    cbTrainingDirectionPropertiesChange();
}
