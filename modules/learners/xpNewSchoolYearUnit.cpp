/*
 * Moves the groups of a school year up one course or graduates them, in a single run of generated
 * SQL. Free functions in xp::new_school_year work out names and dates and build the queries and
 * scripts, and the form below gathers their input and runs them. Picking a school year sets the
 * next year, the date and the curricula; LoadGroupList then fills the grid, whose hidden columns
 * carry the group key, the tick and the marker bits. Those marks must be current before a run,
 * because AdvGlowButton1Click refuses a transfer on them. On a run the rows become TRunGroup
 * records, RunScript joins their SQL, and the list is loaded again. The mode index (0 transfer, 1
 * graduation) steers almost every step.
 */
#include "xpNewSchoolYearUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QByteArray>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

// Compares name and mask position by position and swaps the old course digit for the new one at
// the first # that sits on it. With mask **#* and courses 3 to 4, "A-31" becomes "A-41". A # over
// some other character is passed over and the search goes on; if none fits, the name comes back
// unchanged.
QString ApplyGroupNameTemplate(const QString &Name, const QString &Template, int OldCourse, int NewCourse)
{
    // Positions are counted in UTF-8 bytes, so a Cyrillic letter in the name takes up two mask
    // positions. Bytes of such a letter are all above the ASCII range and can't be mistaken for a
    // digit.
    QByteArray name = Name.toUtf8();
    const QByteArray mask = Template.toUtf8();
    // One position holds one digit, so both courses must lie in 0 to 9. A move from 9 to 10 leaves
    // the name as it is.
    if (OldCourse < 0 || OldCourse > 9 || NewCourse < 0 || NewCourse > 9)
        return Name;
    const char oldDigit = char('0' + OldCourse);
    // The shorter of the two sets the limit: name characters beyond the mask are kept, and mask
    // positions beyond the name are ignored.
    const int length = int(qMin(name.size(), mask.size()));
    for (int i = 0; i < length; ++i)
        if (mask[i] == '#' && name[i] == oldDigit) {
            // One ASCII digit replaces another, so the byte length stays the same and the text
            // remains valid UTF-8. Returning here means a second # is not applied as well.
            name[i] = char('0' + NewCourse);
            return QString::fromUtf8(name);
        }
    return Name;
}

namespace xp::new_school_year {

// Gives the Monday two weeks after the Monday of the week in which EndDate falls. Qt numbers
// Monday 1 and Sunday 7, so a Monday moves by 14 days and a Sunday by 8. An invalid date gives an
// invalid date.
QDate MovementDate(const QDate &EndDate)
{
    return EndDate.isValid() ? EndDate.addDays(15 - EndDate.dayOfWeek()) : QDate();
}

// Flags both members of each equal pair, ignoring case: "A1", "B1", "a1" gives true, false, true.
// The result has one entry per input name, in the same order. Two empty strings count as equal
// here, which is why MarkDuplicateNewNames replaces blanks before calling. The pairwise scan grows
// with the square of the list.
QList<bool> RepeatedNames(const QStringList &Names)
{
    QList<bool> repeated(Names.size(), false);
    for (int i = 0; i < Names.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (Names[i].compare(Names[j], Qt::CaseInsensitive) == 0) {
                repeated[i] = true;
                repeated[j] = true;
            }
    return repeated;
}

// Tells whether the character under the first # of the mask is the digit of the old course. Later
// # signs are not looked at. Like ApplyGroupNameTemplate, it counts positions in UTF-8 bytes, so
// both functions line up on the same character.
bool HoldsCourseDigit(const QString &OldName, const QString &Template, int OldCourse)
{
    const QByteArray name = OldName.toUtf8(), mask = Template.toUtf8();
    const int at = int(mask.indexOf('#'));
    // Covers a mask without # (indexOf gives -1) and a name too short to reach it.
    if (at < 0 || at >= name.size())
        return false;
    bool ok = false;
    // A character that is no digit leaves ok false. Without that check its converted value of 0
    // would pass for course 0.
    const int digit = QString(QChar::fromLatin1(name[at])).toInt(&ok);
    return ok && digit == OldCourse;
}

} // namespace xp::new_school_year

namespace {

// The study years of a group's specialty: the years, one more when months or
// weeks are left over.
const char *const nsyYearsOfStudy =
    "(case when coalesce(ed.p_mastering_m, 0) = 0 and coalesce(ed.p_mastering_w, 0) = 0 then coalesce(ed.p_mastering_y, 1)"
    " else coalesce(ed.p_mastering_y, 1) + 1 end)";

// An empty name becomes SQL NULL, so the coalesce in TransferGroupSQL falls back to the name
// already stored in the history row.
QString nsyNameLiteral(const QString &Name)
{
    return Name.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(Name);
}

} // namespace

namespace xp::new_school_year {

// Builds the grid's query. Zero in the course, faculty, cathedra, curriculum or level key switches
// that condition off. The course key is compared with the current course plus one. Mode splits the
// groups by length of study: 4 years and 0 months counts as 4, so course 3 is listed for transfer
// and course 4 for graduation, while 4 years and 10 months counts as 5 and course 4 still
// transfers. A group needs a history row for the current year, members, and no graduation year.
QString GroupListSQL(const TListFilter &F)
{
    // The same chosen date serves cnt_ready: a member with a transfer record dated on or after it
    // is not counted as ready, nor is one with a record for the current year.
    const QString date = SqlDateLiteral(F.Date);
    return xp::format(
        QStringLiteral(
            "select g.gid, coalesce(gh.name, g.name) as old_name, coalesce(gh.year, g.year) as old_year,\r\n"
            "  coalesce(gh.year, g.year) + 1 as new_year, f.\"ShortName\" as faculty_name, c.\"ShortName\" as cathedra_name,\r\n"
            "  mp.shortname as milprof_name, ps.name as level_name,\r\n"
            "  (select count(distinct p.mid) from groupuser_period p where p.gid = g.gid and p.cid = -1) as cnt_students,\r\n"
            "  (select count(distinct p.mid) from groupuser_period p where p.gid = g.gid and p.cid = -1\r\n"
            "     and not exists (select 1 from groupuser_transfer t where t.mid = p.mid\r\n"
            "       and (coalesce(t.cid, -1) = -1 and t.transfer_year = %5:d or t.xp_date >= %8:s::date))) as cnt_ready\r\n"
            "from groupname g\r\n"
            "join militaryprofession mp on mp.mpid = g.f_militaryprofession\r\n"
            "join group_history gh on gh.gid = g.gid and gh.school_year = %5:d\r\n"
            "left join cathedras c on c.idcathedra = g.idcathedra\r\n"
            "left join faculty f on f.idfaculty = coalesce(nullif(g.idfaculty, 0), c.faculty)\r\n"
            "left join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id\r\n"
            "left join preparation_structure ps on ps.ps_id = ed.program_level\r\n"
            "where g.cid = -1 and coalesce(g.yeargraduation, 0) <= 0 and coalesce(g.ideducationlevel, 0) in (0,1,2,3)\r\n"
            "  and exists (select 1 from groupuser_period p where p.gid = g.gid and p.cid = -1)\r\n"
            "  and (%0:d = 0 or coalesce(gh.year, g.year) + 1 = %0:d)\r\n"
            "  and (%1:d = 0 or coalesce(nullif(g.idfaculty, 0), c.faculty) = %1:d)\r\n"
            "  and (%2:d = 0 or g.idcathedra = %2:d)\r\n"
            "  and (%3:d = 0 or exists (select 1 from studyyears2curriculum sc join curriculum cl on cl.idcurriculum = sc.idcurriculum\r\n"
            "       join qualif_demands q on q.q_demand_id = cl.q_demand_id\r\n"
            "       where sc.syid = g.syid and sc.idcurriculum = %3:d and q.mpid = g.f_militaryprofession))\r\n"
            "  and (%4:d = 0 or ed.program_level = %4:d)\r\n"
            "  and ((%9:s > coalesce(gh.year, g.year)) = (%7:d = 0))\r\n"
            "  and (exists (select 1 from groupuser_period p where p.gid = g.gid and p.cid = -1\r\n"
            "         and not exists (select 1 from groupuser_transfer t join xp_status s on s.xp_key = t.xp_status\r\n"
            "           where t.mid = p.mid and coalesce(t.cid, -1) = -1 and t.group_from = 0 and t.group_to = 0\r\n"
            "             and s.\"Type\" not in ('Поступление', 'Отчисление', 'Выпуск', 'Архивная запись')\r\n"
            "             and (t.transfer_year = %5:d or coalesce(t.transfer_year, 0) = 0\r\n"
            "               and (t.xp_date + interval '1 month') between (select begdate from school_year where xp_key = %6:d)\r\n"
            "                 and (select enddate - interval '3 months' from school_year where xp_key = %6:d))))\r\n"
            "       or not exists (select 1 from group_history h2 where h2.gid = g.gid\r\n"
            "         and h2.school_year in (select xp_key from school_year where %6:d in (xp_key, main))))\r\n"
            "order by faculty_name, cathedra_name, level_name, milprof_name, old_year, old_name"),
        {F.CourseKey, F.Faculty, F.Cathedra, F.Curriculum, F.Level, F.CurrentYear, F.NextYear, F.Mode, date,
         QString::fromLatin1(nsyYearsOfStudy)});
}

// Offers the years a transfer can lead to. A main year has a null main and a part points to its
// main year, so coalesce(y.main, y.xp_key) finds the main year from either. Measuring from the end
// of that main year keeps sibling parts of the chosen year out of the result. An unknown key, such
// as 0, yields no rows.
QString NextYearsSQL(qint32 SchoolYear)
{
    // The main years after the chosen one's main year with none between,
    // and their parts, all beginning after the chosen year's end.
    return xp::format(
        QStringLiteral(
            "with cur as (select y.enddate, m.enddate as main_end from school_year y\r\n"
            "  join school_year m on m.xp_key = coalesce(y.main, y.xp_key) where y.xp_key = %0:d),\r\n"
            "nxt as (select n.xp_key from school_year n, cur where n.main is null and n.begdate > cur.main_end\r\n"
            "  and not exists (select 1 from school_year o where o.main is null and o.begdate > cur.main_end and o.begdate < n.begdate))\r\n"
            "select s.xp_key, s.name from school_year s, cur\r\n"
            "where (s.xp_key in (select xp_key from nxt) or s.main in (select xp_key from nxt)) and s.begdate > cur.enddate\r\n"
            "order by s.begdate"),
        {SchoolYear});
}

// Lists the curricula followed by groups that have a history row in the given school year.
// CourseKey is the course a group moves to, so key 3 matches groups now on course 2; zero in
// Cathedra or CourseKey lifts that condition. Several groups can share a curriculum, and the
// grouping folds them into one row.
QString CurriculaSQL(qint32 Cathedra, qint32 CourseKey, qint32 SchoolYear)
{
    return xp::format(
        QStringLiteral(
            "select cl.idcurriculum, cl.cname from curriculum cl\r\n"
            "join qualif_demands q on q.q_demand_id = cl.q_demand_id\r\n"
            "join l_cath_milprof lc on lc.f_militaryprofession = q.mpid and (%0:d = 0 or lc.f_cathedras = %0:d)\r\n"
            "join groupname g on g.f_militaryprofession = q.mpid\r\n"
            "join group_history gh on gh.gid = g.gid and gh.school_year = %2:d and (%1:d = 0 or gh.year + 1 = %1:d)\r\n"
            "join studyyears2curriculum sc on sc.idcurriculum = cl.idcurriculum and sc.syid = g.syid\r\n"
            "group by cl.idcurriculum, cl.cname order by cl.cname"),
        {Cathedra, CourseKey, SchoolYear});
}

// The members of the group in the membership table, the group a study group.
static QString nsyMembers(qint32 Gid)
{
    // DISTINCT matters because a person may have several period rows in one group, and each would
    // otherwise produce its own transfer record. The text ends inside the WHERE clause so that
    // callers can append further AND conditions. A group with an owner_gid yields no members.
    return xp::format(QStringLiteral("FROM (SELECT DISTINCT mid, gid FROM groupuser_period WHERE cid = -1) p\r\n"
                                     "JOIN groupname g ON g.gid = p.gid AND g.cid = -1 AND coalesce(g.owner_gid, 0) = 0\r\n"
                                     "WHERE g.gid = %d"),
                      {Gid});
}

// Builds the transfer of one group: update the group, make sure the next year has a history row,
// then write one transfer record per member. A member gets status 12 if the latest attempt at some
// discipline failed, else 1. A grade text is matched to its value exactly if possible, otherwise
// by a value contained in it. Members who already have a record with status 1 or 12 for the year
// are skipped; records without a year are judged by whether their date lies between Window1 and
// Window2.
QString TransferGroupSQL(const TRunData &R, const TRunGroup &G)
{
    // The transfer records name the target group as it will be called afterwards, so without
    // renaming the old name stands on both sides.
    const QString recorded = R.Rename ? G.NewName : G.OldName;
    QString s;
    if (R.Rename)
        s += QStringLiteral("UPDATE groupname ") + QStringLiteral("\r\n") + QStringLiteral("SET name = ") +
             SqlStringLiteral(G.NewName) + QStringLiteral(",") + QStringLiteral("\r\n") + QStringLiteral("    year = ") +
             QString::number(G.NewCourse) + QStringLiteral("\r\n") + QStringLiteral("WHERE gid = ") +
             QString::number(G.Gid) + QStringLiteral(";") + QStringLiteral("\r\n");
    else
        s += QStringLiteral("UPDATE groupname ") + QStringLiteral("\r\n") + QStringLiteral("SET year = ") +
             QString::number(G.NewCourse) + QStringLiteral("\r\n") + QStringLiteral("WHERE gid = ") +
             QString::number(G.Gid) + QStringLiteral(";") + QStringLiteral("\r\n");
    // Has to follow the update of groupname, because the new history row copies name and course
    // from there. If the next year already has a row for the group, nothing is inserted and its
    // course and liter stay as they are.
    s += xp::format(QStringLiteral("INSERT INTO group_history (school_year, gid, name, year, liter, term_type_id)\r\n"
                                   "SELECT %0:d, g.gid, g.name, g.year, coalesce(g.liter, ''), 1 FROM groupname g WHERE g.gid = %1:d\r\n"
                                   "AND NOT EXISTS(SELECT 1 FROM group_history h WHERE h.gid = g.gid AND h.school_year = %0:d);\r\n"),
                    {R.NextYear, G.Gid});
    // Also reaches a history row that existed before this run. An empty NewName arrives as NULL
    // and keeps the stored name.
    s += xp::format(QStringLiteral("UPDATE group_history h SET  name=coalesce(%2:s,h.name) WHERE gid=%1:d AND school_year=%0:d; "),
                    {R.NextYear, G.Gid, nsyNameLiteral(G.NewName)}) +
         QStringLiteral("\r\n");
    // The latest attempt of a discipline in a closed journal decides: an
    // absence or a negative grade there moves the learner conditionally.
    const QString failing = QStringLiteral(
        "EXISTS (SELECT 1 FROM term_grades tg\r\n"
        "  JOIN journalcertification jc ON jc.jcid = tg.jcid AND jc.closed <> 0\r\n"
        "  JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule AND s.cid = tg.cid\r\n"
        "  JOIN qdm_weeks w ON w.week_id = jc.f_qdm_weeks\r\n"
        "  JOIN courses cr ON cr.cid = s.cid\r\n"
        "  JOIN schedule_grades_values v ON v.valid = (SELECT v2.valid FROM schedule_grades_values v2\r\n"
        "    WHERE v2.value = tg.grade OR coalesce(v2.value, '') <> '' AND position(v2.value in tg.grade) > 0\r\n"
        "    ORDER BY (v2.value = tg.grade) DESC, v2.valid LIMIT 1)\r\n"
        "  WHERE tg.mid = p.mid AND EXISTS (SELECT 1 FROM people tp WHERE tp.mid = ANY (s.teacher_mid))\r\n"
        "    AND (v.absent_sign <> 0 OR NOT coalesce(v.positive_grade, false) AND v.isgrade <> 0)\r\n"
        "    AND coalesce(s.retake, 0) = (SELECT max(coalesce(s2.retake, 0)) FROM term_grades tg2\r\n"
        "      JOIN journalcertification jc2 ON jc2.jcid = tg2.jcid AND jc2.closed <> 0\r\n"
        "      JOIN qdm_schedule s2 ON s2.sheid = jc2.f_qdm_schedule AND s2.cid = tg2.cid\r\n"
        "      WHERE tg2.mid = tg.mid AND tg2.cid = tg.cid AND tg2.trmid IS NOT DISTINCT FROM tg.trmid))");
    // Moved already when a transfer of the year exists, whatever its groups:
    // the rows of this run and of the group card hold the group twice.
    s += xp::format(
        QStringLiteral("INSERT INTO groupuser_transfer (transfer_year, mid, group_from, group_to, group_from_text, group_to_text, "
                       "xp_date, xp_status, prikaz, cid, who, \"when\", order_id)\r\n"
                       "SELECT %0:d, p.mid, g.gid, g.gid, %1:s, %2:s, %3:s::date, CASE WHEN %4:s THEN 12 ELSE 1 END, %5:s, -1, "
                       "%6:d, now(), %7:d\r\n"
                       "%8:s\r\n"
                       "AND NOT EXISTS (SELECT 1 FROM groupuser_transfer t WHERE t.mid = p.mid AND coalesce(t.cid, -1) = -1\r\n"
                       "  AND t.xp_status IN (1, 12) AND (t.transfer_year = %0:d OR coalesce(t.transfer_year, 0) = 0\r\n"
                       "  AND t.xp_date BETWEEN %9:s::date AND %10:s::date));\r\n"),
        {R.CurrentYear, SqlStringLiteral(G.OldName), SqlStringLiteral(recorded), SqlDateLiteral(R.Date), failing,
         SqlStringLiteral(R.OrderText), R.Who, R.OrderKey, nsyMembers(G.Gid), SqlDateLiteral(R.Window1),
         SqlDateLiteral(R.Window2)});
    return s;
}

// Builds the graduation of one group. Setting YearGraduation takes the group out of later lists,
// as GroupListSQL accepts only groups without one. Members get a transfer record that leads to
// group 0 with no target name.
QString GraduationGroupSQL(const TRunData &R, const TRunGroup &G)
{
    const QString year = QString::number(R.CurrentYear);
    // The name gains the school year in brackets, as in "A-41 (выпуск X)" for a year called X. The
    // transfer records below are not affected by this, since they take G.OldName from the grid
    // rather than the changed column.
    QString s = QStringLiteral("UPDATE groupname g ") + QStringLiteral("\r\n") + QStringLiteral("SET YearGraduation = ") +
                year + QStringLiteral("\r\n") +
                QStringLiteral(" , name = coalesce(concat(g.name,' (выпуск ',(select min(name) from school_year where xp_key=") +
                year + QStringLiteral("),')'),g.name) ") + QStringLiteral("WHERE gid = ") + QString::number(G.Gid) +
                QStringLiteral(";") + QStringLiteral("\r\n");
    // A member who already has a graduation record for this year is left out. Where such a record
    // has no transfer_year, its date plus one month decides which school year it belongs to.
    s += xp::format(
        QStringLiteral("INSERT INTO groupuser_transfer (transfer_year, mid, group_from, group_from_text, group_to, group_to_text, "
                       "xp_date, xp_status, prikaz, cid, who, \"when\", order_id)\r\n"
                       "SELECT %0:d, p.mid, g.gid, %1:s, 0, NULL, %2:s::date, 4, %3:s, -1, %4:d, now(), %5:d\r\n"
                       "%6:s\r\n"
                       "AND NOT EXISTS (SELECT 1 FROM groupuser_transfer t JOIN xp_status st ON st.xp_key = t.xp_status\r\n"
                       "  WHERE t.mid = p.mid AND coalesce(t.cid, -1) = -1 AND t.group_to = 0 AND st.\"Type\" = 'Выпуск'\r\n"
                       "  AND coalesce(t.transfer_year, (SELECT min(y.xp_key) FROM school_year y\r\n"
                       "    WHERE (t.xp_date + interval '1 month')::date BETWEEN y.begdate AND y.enddate)) = %0:d);\r\n"),
        {R.CurrentYear, SqlStringLiteral(G.OldName), SqlDateLiteral(R.Date), SqlStringLiteral(R.OrderText), R.Who,
         R.OrderKey, nsyMembers(G.Gid)});
    return s;
}

// Writes the study plan's term into the next year's history rows: odd plan terms go to trmid and
// trimid, and with Second the even ones go to trmid2 and trimid2. With two terms a year, the third
// year of study holds numbers 5 and 6, so the first call stores 5 and the second 6. Numbering runs
// over all terms since the intake and is filtered by year afterwards, or it would restart at 1. A
// plan assigned to the group wins over a general one. Gids is a comma-separated list and must not
// be empty.
QString TermsSQL(qint32 NextYear, const QString &Gids, bool Second)
{
    // Terms counted from the intake's first school year on; a plan term
    // numbered n takes the n-th of them when it falls in the next year.
    return xp::format(
        QStringLiteral(
            "UPDATE group_history h SET %2:s = x.trmid, %3:s = x.trimid FROM (\r\n"
            "  SELECT DISTINCT ON (g.gid) g.gid, t.trmid, coalesce(spt.trimid, 0) AS trimid\r\n"
            "  FROM groupname g\r\n"
            "  JOIN studyplans sp ON sp.syid = g.syid AND sp.status = 1\r\n"
            "  JOIN curriculum cl ON cl.idcurriculum = sp.idcurriculum\r\n"
            "  JOIN qualif_demands q ON q.q_demand_id = cl.q_demand_id AND q.mpid = g.f_militaryprofession\r\n"
            "  LEFT JOIN studyplan_groups spg ON spg.studyplan_id = sp.id AND spg.group_id = g.gid\r\n"
            "  JOIN studyplan_terms spt ON spt.studyplan = sp.id\r\n"
            "  JOIN termslist tl ON tl.tlid = spt.tlid AND tl.\"number\" ~ '^[0-9]+$'\r\n"
            "  JOIN (SELECT g2.gid, tr.trmid, tr.year, row_number() OVER (PARTITION BY g2.gid ORDER BY sy.begdate, "
            "to_date(tr.term_begin, 'DD.MM.YYYY'), tr.trmid) AS n\r\n"
            "        FROM groupname g2\r\n"
            "        JOIN school_year fy ON fy.xp_key = (SELECT min(school_year) FROM studyyears WHERE syid = g2.syid)\r\n"
            "        JOIN school_year sy ON sy.begdate >= fy.begdate\r\n"
            "        JOIN terms tr ON tr.year = sy.xp_key\r\n"
            "        WHERE g2.gid IN (%1:s)) t ON t.gid = g.gid AND t.year = %0:d AND t.n = tl.\"number\"::integer\r\n"
            "  WHERE g.gid IN (%1:s) AND (coalesce(sp.is_general, true) OR spg.group_id IS NOT NULL)\r\n"
            "    AND tl.\"number\"::integer %% 2 = %4:d\r\n"
            "  ORDER BY g.gid, (spg.group_id IS NULL), tl.\"number\"::integer) x\r\n"
            "WHERE h.gid = x.gid AND h.school_year = %0:d;\r\n"),
        {NextYear, Gids, QString::fromLatin1(Second ? "trmid2" : "trmid"), QString::fromLatin1(Second ? "trimid2" : "trimid"),
         Second ? 0 : 1});
}

// Joins the entire run into one script whose order matters. The membership table is filled for the
// run's date first, because the statements for each group read their members from it. Terms come
// last, since they update history rows that TransferGroupSQL may just have inserted. Without
// groups only the membership statements remain.
QString RunScript(const TRunData &R, const QList<TRunGroup> &Groups, bool Graduation)
{
    // Passed as both the first and the second argument, so the fill covers a single day.
    const QString d = SqlDateLiteral(R.Date);
    QString s = QStringLiteral("select xp_fill_groupuser_period_all(") + d + QStringLiteral("::date,") + d +
                QStringLiteral("::date);\r\n") + QStringLiteral("DELETE FROM groupuser_period WHERE cid <> -1;\r\n");
    QStringList gids;
    for (const TRunGroup &g : Groups) {
        s += Graduation ? GraduationGroupSQL(R, g) : TransferGroupSQL(R, g);
        gids << QString::number(g.Gid);
    }
    // Graduates get no terms for the next year. The check for groups also prevents an empty IN
    // list, which PostgreSQL rejects.
    if (!Graduation && !gids.isEmpty()) {
        // One pass for the odd plan terms and one for the even, as they land in different columns
        // of the same history row.
        s += TermsSQL(R.NextYear, gids.join(u','), false);
        s += TermsSQL(R.NextYear, gids.join(u','), true);
    }
    return s;
}

} // namespace xp::new_school_year

namespace xp::new_school_year {

// Lists the orders of one subtype, newest first, with idorder as the key column that the picker
// returns. With Window off, neither the school year nor the division narrows the list, and both
// arguments are ignored.
QString OrderPickerSQL(const QString &SubTypeName, bool Window, qint32 SchoolYear, qint32 Division)
{
    QString s = xp::format(
        QStringLiteral("select o.idorder, o.ordernum as \"№ приказа\", o.orderdate as \"дата приказа\", o.nir_name as \"Название "
                       "приказа\",\r\n"
                       "coalesce(xp_get_order_target(o.idorder), 'Общеакадемический') as \"Подразделения\"\r\n"
                       "from orders o join order_sub_type ost on ost.order_sub_type = o.order_sub_type\r\n"
                       "where o.order_type_id = 3 and o.doc_type = 'O' and ost.name = %s\r\n"),
        {SqlStringLiteral(SubTypeName)});
    // The window is the school year shifted by one month at both ends, so an order signed shortly
    // after the year's end is still offered.
    if (Window) {
        s += xp::format(QStringLiteral("  and o.orderdate between (select begdate + interval '1 month' from school_year where xp_key = %0:d)\r\n"
                                       "    and (select enddate + interval '1 month' from school_year where xp_key = %0:d)\r\n"),
                        {SchoolYear});
        // Division 0 means that no cathedra or faculty is chosen; orders of every division are
        // then shown.
        if (Division != 0)
            s += xp::format(QStringLiteral("  and o.idorder in (select f_order from l_order_division where f_sdid = %d)\r\n"),
                            {Division});
    }
    return s + QStringLiteral("order by o.orderdate desc, o.idorder desc");
}

} // namespace xp::new_school_year

namespace {

// Creates a grid column. The name is more than a label: GridLoaded looks the columns up by it, so
// the two spellings must agree.
TcxTreeListColumn *nsyColumn(TxpTreeList *Grid, const char *Name, const QString &Caption, const char *Type, bool Visible)
{
    TcxTreeListColumn *c = Grid->CreateColumn();
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QString::fromLatin1(Type));
    c->setVisible(Visible);
    return c;
}

QLabel *nsyLabel(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *l = new QLabel(Caption, Parent);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
}

// The object name is set on each control, as it is for labels and buttons; items are filled in
// elsewhere.
TcxComboBox *nsyCombo(QWidget *Parent, const char *Name)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    return c;
}

TAdvGlowButton *nsyButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    return b;
}

// Leaves three positions alone and treats the fourth as the course digit: "A-12" becomes "A-13"
// when moving from course 2 to 3. Used until a run has stored another mask.
const QString nsyDefaultMask = QStringLiteral("***#");

} // namespace

// The controls must exist before creation is finished, because FormCreate and SetAccess work on
// widgets that buildUi makes.
TxpNewSchoolYearForm::TxpNewSchoolYearForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpNewSchoolYearForm::~TxpNewSchoolYearForm() = default;

// Creates the controls, the grid with its columns and styles, and then the connections. The
// widgets are parented to the client area. The grid's handler is attached before loaded() is
// called, and the styles are added before they are looked up, so these steps can't be swapped
// freely.
void TxpNewSchoolYearForm::buildUi()
{
    setObjectName(QStringLiteral("xpNewSchoolYearForm"));
    setWindowTitle(QStringLiteral("Новый учебный год"));
    UnitName = QStringLiteral("xpNewSchoolYearUnit");
    resize(1000, 640);
    QWidget *area = ClientArea();
    auto *root = new QVBoxLayout(area);
    auto *top = new QGridLayout;
    lYear = nsyLabel(area, "lYear", QStringLiteral("Учебный год"));
    lNewYear = nsyLabel(area, "lNewYear", QStringLiteral("на год"));
    lDate = nsyLabel(area, "lDate", QStringLiteral("Дата перевода/выпуска"));
    lOrder = nsyLabel(area, "lOrder", QStringLiteral("Номер приказа"));
    lFaculty = nsyLabel(area, "lFaculty", QStringLiteral("Факультет"));
    lCathedra = nsyLabel(area, "lCathedra", QStringLiteral("Кафедра"));
    lKurs = nsyLabel(area, "lKurs", QStringLiteral("Курс"));
    lLevel = nsyLabel(area, "lLevel", QStringLiteral("Уровень"));
    lPlan = nsyLabel(area, "lPlan", QStringLiteral("Уч. план"));
    YearGraduationEdit = nsyCombo(area, "YearGraduationEdit");
    newYearEdit = nsyCombo(area, "newYearEdit");
    edtCommonDate = new TcxRxDateEdit(area);
    edtCommonDate->setObjectName(QStringLiteral("edtCommonDate"));
    edtCommonOrder = new TqdmButtonEdit(area);
    edtCommonOrder->setObjectName(QStringLiteral("edtCommonOrder"));
    AllOrdersButton = nsyButton(area, "AllOrdersButton", QStringLiteral("Все"));
    cbFaculty = nsyCombo(area, "cbFaculty");
    cbCathedra = nsyCombo(area, "cbCathedra");
    cbKurs = nsyCombo(area, "cbKurs");
    cbLevel = nsyCombo(area, "cbLevel");
    cbPlan = nsyCombo(area, "cbPlan");
    doRename = new QCheckBox(QStringLiteral("Переименовать группы"), area);
    doRename->setObjectName(QStringLiteral("doRename"));
    cbNameMask = nsyCombo(area, "cbNameMask");
    // Editable, so users can type a mask of their own; the items are only suggestions. It is also
    // what gives the box the line edit that is connected further down.
    cbNameMask->setEditable(true);
    cbNameMask->addItems({QStringLiteral("123456"), QStringLiteral("#23456"), QStringLiteral("12345#"),
                          QStringLiteral("12345/0#")});
    cbMode = nsyCombo(area, "cbMode");
    // The item order is part of the logic: index 0 is read as transfer and index 1 as graduation
    // throughout the form, and the index goes into the list query as Mode.
    cbMode->addItems({QStringLiteral("Перевод"), QStringLiteral("Выпуск")});
    RunMode = nsyCombo(area, "RunMode");
    // Index 1 restricts a run to ticked rows; any other index takes them all. ChosenRows and
    // RunModeChange rely on this order.
    RunMode->addItems({QStringLiteral("всех групп из списка"), QStringLiteral("выбранных групп")});
    top->addWidget(lYear, 0, 0);
    top->addWidget(YearGraduationEdit, 0, 1);
    top->addWidget(lNewYear, 0, 2);
    top->addWidget(newYearEdit, 0, 3);
    top->addWidget(lDate, 0, 4);
    top->addWidget(edtCommonDate, 0, 5);
    top->addWidget(lOrder, 1, 0);
    top->addWidget(edtCommonOrder, 1, 1, 1, 2);
    top->addWidget(AllOrdersButton, 1, 3);
    top->addWidget(cbMode, 1, 4);
    top->addWidget(RunMode, 1, 5);
    top->addWidget(lFaculty, 2, 0);
    top->addWidget(cbFaculty, 2, 1);
    top->addWidget(lCathedra, 2, 2);
    top->addWidget(cbCathedra, 2, 3);
    top->addWidget(lKurs, 2, 4);
    top->addWidget(cbKurs, 2, 5);
    top->addWidget(lLevel, 3, 0);
    top->addWidget(cbLevel, 3, 1);
    top->addWidget(lPlan, 3, 2);
    top->addWidget(cbPlan, 3, 3);
    top->addWidget(doRename, 3, 4);
    top->addWidget(cbNameMask, 3, 5);
    root->addLayout(top);
    auto *bar = new QHBoxLayout;
    NextButton = nsyButton(area, "NextButton", QStringLiteral("Обновить"));
    SelectAll = nsyButton(area, "SelectAll", QStringLiteral("Выделить все"));
    bar->addWidget(NextButton);
    bar->addWidget(SelectAll);
    bar->addStretch(1);
    root->addLayout(bar);

    Grid = new TxpTreeList(area);
    Grid->setObjectName(QStringLiteral("Grid"));
    nsyColumn(Grid, "GidColumn", QString(), "Integer", false);
    // Starts hidden and is shown by RunModeChange once the user switches to chosen groups.
    nsyColumn(Grid, "CheckCol", QStringLiteral("Выбор"), "Boolean", false);
    nsyColumn(Grid, "FacultyCol", QStringLiteral("Факультет"), "String", true);
    nsyColumn(Grid, "CathedraCol", QStringLiteral("Кафедра"), "String", true);
    nsyColumn(Grid, "MilProfCol", QStringLiteral("Военн. спец."), "String", true);
    nsyColumn(Grid, "OldNameColumn", QStringLiteral("Старое название группы"), "String", true);
    nsyColumn(Grid, "OldYearColumn", QStringLiteral("С курса"), "Integer", true);
    nsyColumn(Grid, "NewNameColumn", QStringLiteral("Новое название группы"), "String", true);
    // Keeps the name worked out from the mask next to the editable one, so a manual change to the
    // visible name does not alter it.
    nsyColumn(Grid, "NewNameCalcColumn", QString(), "String", false);
    nsyColumn(Grid, "NewYearColumn", QStringLiteral("На курс"), "Integer", true);
    nsyColumn(Grid, "StudentsCol", QStringLiteral("Кол-во обучающихся"), "Integer", true);
    nsyColumn(Grid, "ReadyCount", QStringLiteral("Обучающихся к переводу"), "Integer", true);
    // Holds marker bits for the row: 1 for a new name that another row repeats, 2 for an old name
    // whose course digit lies under the mask's #. The bits are set and cleared independently of
    // each other.
    nsyColumn(Grid, "OptCol", QString(), "Integer", false);
    Grid->setOptionsData({TcxTreeDataOption::tlEditing});
    // Highlighting several rows serves the debt report, which takes the highlighted groups when
    // the run is limited to chosen ones. Ticks are separate from this selection.
    Grid->setOptionsSelection({TcxTreeSelectionOption::MultiSelect});
    // Attached before loaded() so that GridLoaded can store the column pointers used by the rest
    // of the form.
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    root->addWidget(Grid, 1);

    StyleRep = new TcxStyleRepository(this);
    StyleRep->setObjectName(QStringLiteral("cxGrayHeaderStyleRep"));
    cxGrayHeaderStyleRep = StyleRep;
    {
        using V = TcxStyleValue;
        // Marks just the colour as assigned, leaving the other attributes of the style unset.
        auto style = [this](const char *Name, TColor Color) {
            TcxStyle *st = StyleRep->Styles().Add();
            st->setName(QString::fromLatin1(Name));
            st->setColor(Color);
            st->setAssignedValues({V::svColor});
        };
        // Colours as the class library writes them: $BBGGRR.
        style("StyleError", TColor(0xCCCCFF));
        // Read as blue, green, red: CC, FF, CC is a light green, and the error colour above, with
        // FF in the red place, is a light red.
        style("StyleOK", TColor(0xCCFFCC));
    }
    // Called after both styles have been added, since it finds them by name in the repository.
    cxGrayHeaderStyleRepLoaded();
    Grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridcxTreeListStylesGetContentStyle(Column, Node, Style);
        });
    // editing is always allowed; an edit re-marks the names
    Grid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { GridEdited(); });

    auto *bottom = new QHBoxLayout;
    PrintDebtButton = nsyButton(area, "PrintDebtButton", QStringLiteral("Академическая задолженность"));
    AdvGlowButton1 = nsyButton(area, "AdvGlowButton1", QStringLiteral("Выполнить"));
    CloseButton = nsyButton(area, "CloseButton", QStringLiteral("Закрыть"));
    bottom->addWidget(PrintDebtButton);
    bottom->addStretch(1);
    bottom->addWidget(AdvGlowButton1);
    bottom->addWidget(CloseButton);
    root->addLayout(bottom);

    // The activated signal comes from a user's choice and not from setCurrentIndex. Code that
    // selects an entry itself therefore has to call the handler, as LoadSchoolYears does.
    connect(YearGraduationEdit, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("YearGraduationEditPropertiesChange"), [this] { YearGraduationEditPropertiesChange(); }); });
    connect(newYearEdit, &QComboBox::activated, this,
            [this] { NextSchoolYear = KeyOf(newYearEdit); });
    connect(cbKurs, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbKurscxComboBoxPropertiesChange"), [this] { cbKurscxComboBoxPropertiesChange(); }); });
    connect(cbCathedra, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbCathedracxComboBoxPropertiesChange"), [this] { cbCathedracxComboBoxPropertiesChange(); }); });
    connect(cbMode, &QComboBox::activated, this, [this] { Guard(QStringLiteral("cbModeChange"), [this] { cbModeChange(); }); });
    connect(RunMode, &QComboBox::activated, this, [this] { Guard(QStringLiteral("RunModeChange"), [this] { RunModeChange(); }); });
    // Unlike activated, this signal also fires when the program changes the text, and on each
    // keystroke. It is tied to the cheap re-marking of old names, while the new names are rebuilt
    // once editing has finished.
    connect(cbNameMask, &QComboBox::currentTextChanged, this,
            [this] { Guard(QStringLiteral("cbNameMaskChange"), [this] { cbNameMaskChange(); }); });
    if (QLineEdit *e = cbNameMask->lineEdit())
        connect(e, &QLineEdit::editingFinished, this,
                [this] { Guard(QStringLiteral("doRenameChecked"), [this] { doRenameChecked(); }); });
    // The clicked signal ignores setChecked, so the reset in FormCreate does not touch the grid.
    connect(doRename, &QCheckBox::clicked, this, [this] { Guard(QStringLiteral("doRenameChecked"), [this] { doRenameChecked(); }); });
    connect(NextButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    connect(SelectAll, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("SelectAllClick"), [this] { SelectAllClick(); }); });
    connect(AdvGlowButton1, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton1Click"), [this] { AdvGlowButton1Click(); }); });
    connect(PrintDebtButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintDebtButtonClick"), [this] { PrintDebtButtonClick(); }); });
    connect(CloseButton, &QAbstractButton::clicked, this, [this] { SetModalResult(mrClose); });
    // The button inside the field offers orders within the school year's window; the separate one
    // below passes true and drops that limit.
    edtCommonOrder->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("edtCommonOrderPropertiesButtonClick"), [this] { edtCommonOrderPropertiesButtonClick(false); });
    });
    connect(AllOrdersButton, &QAbstractButton::clicked, this, [this] {
        Guard(QStringLiteral("edtCommonOrderPropertiesButtonClick"), [this] { edtCommonOrderPropertiesButtonClick(true); });
    });
}

// Resolves the columns by the names given in buildUi and keeps the pointers. Other methods index
// node values through them, so a column renamed in one place must be renamed in the other.
void TxpNewSchoolYearForm::GridLoaded()
{
    auto col = [this](const char *Name) { return Grid->ColumnByName(QString::fromLatin1(Name)); };
    GidColumn = col("GidColumn");
    CheckCol = col("CheckCol");
    FacultyCol = col("FacultyCol");
    CathedraCol = col("CathedraCol");
    MilProfCol = col("MilProfCol");
    OldNameColumn = col("OldNameColumn");
    OldYearColumn = col("OldYearColumn");
    NewNameColumn = col("NewNameColumn");
    NewNameCalcColumn = col("NewNameCalcColumn");
    NewYearColumn = col("NewYearColumn");
    StudentsCol = col("StudentsCol");
    ReadyCount = col("ReadyCount");
    OptCol = col("OptCol");
    CheckCol->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    // Only the tick and the new name are the user's to change.
    CheckCol->setOptions({TcxTreeDataOption::tlEditing});
    NewNameColumn->setOptions({TcxTreeDataOption::tlEditing});
}

// Matches the repository's styles by name. Both pointers are cleared first, so a name that is not
// found leaves null rather than an old pointer.
void TxpNewSchoolYearForm::cxGrayHeaderStyleRepLoaded()
{
    StyleError = StyleOK = nullptr;
    for (int i = 0; i < StyleRep->Styles().Count(); ++i) {
        TcxStyle *st = StyleRep->Styles().GetItem(i);
        if (st->Name() == QStringLiteral("StyleError"))
            StyleError = st;
        else if (st->Name() == QStringLiteral("StyleOK"))
            StyleOK = st;
    }
}

// Gives the key stored with the selected entry, or 0 when nothing is selected or the entry carries
// no number. The queries read 0 as "no restriction", so an empty box and an unfiltered one behave
// alike.
qint32 TxpNewSchoolYearForm::KeyOf(const TcxComboBox *Box)
{
    return Box->currentIndex() < 0 ? 0 : Box->currentData().toInt();
}

// Takes the visible text instead of the selected index, because a typed mask need not be among the
// items.
QString TxpNewSchoolYearForm::templateText() const
{
    return cbNameMask->currentText();
}

// Read-only access disables just the button that performs the run; listing groups and printing
// debts stay available.
void TxpNewSchoolYearForm::SetAccess()
{
    TxpForm::SetAccess();
    AdvGlowButton1->setEnabled(!ReadOnly);
}

void TxpNewSchoolYearForm::FormCreate()
{
    TxpForm::FormCreate();
    doRename->setChecked(false);
    edtCommonDate->setDate(xp::today());
    cbNameMask->setShowHint(true);
    cbNameMask->setHint(QStringLiteral("Шаблон сопоставляется с существующим номером группы слева направо.\r\n"
                                          "Позиции отмеченные * не меняются.\r\n"
                                          "Позиция отмеченная # (если совпадает с текущим курсом)\r\n"
                                          "меняется на новый курс. "));
    // Setting the text would otherwise fire currentTextChanged and re-mark the grid from inside
    // form creation.
    const QSignalBlocker block(cbNameMask);
    // The stored mask is the one saved by AdvGlowButton1Click after its last successful run.
    cbNameMask->setEditText(GetOption(QStringLiteral("GroupNameMask"), nsyDefaultMask));
}

// Fills the filters and then the school years. LoadSchoolYears comes after the cathedra and course
// boxes because its change handler loads the curricula, and that query reads both of them.
void TxpNewSchoolYearForm::FormShow()
{
    TxpForm::FormShow();
    LoadFaculties();
    LoadCathedras();
    cbKurs->clear();
    // Key and label differ by one: a group on course 2 is offered under the label 2 with key 3.
    // GroupListSQL and CurriculaSQL expect the key in this form, as they compare it with the
    // course plus one.
    dataModule().FillComboFromSQL(
        cbKurs, QStringLiteral("select gh.year+1,gh.year from group_history  gh where gh.year>=0 group by gh.year order by gh.year"),
        true, false);
    cbKurs->setCurrentIndex(0);
    // Remains only if no school year is found; otherwise LoadSchoolYears puts the movement date in
    // its place.
    edtCommonDate->setDate(xp::today());
    LoadPreparationLevels();
    LoadSchoolYears();
    // The order can only be picked, not typed, which keeps the shown number and the stored key in
    // step.
    edtCommonOrder->setReadOnly(true);
    // Applies the state for "all groups" when the form opens, also when no entry is selected
    // (index -1).
    if (RunMode->currentIndex() <= 0) {
        CheckCol->setVisible(false);
        SelectAll->setEnabled(false);
        m_selectAllOn = false;
        SelectAll->setCaption(QStringLiteral("Выделить все"));
    }
}

// The active state is required unless ShowHidenDivisions is set, in which case the second half of
// the condition lets the other faculties in too. LoadCathedras works the same way.
void TxpNewSchoolYearForm::LoadFaculties()
{
    cbFaculty->clear();
    dataModule().FillComboFromSQL(
        cbFaculty,
        xp::format(QStringLiteral("SELECT idfaculty,\"ShortName\" FROM faculty WHERE state='Действующий' or %s ORDER BY 2"),
                   {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
        true, false);
    cbFaculty->setCurrentIndex(0);
}

void TxpNewSchoolYearForm::LoadCathedras()
{
    cbCathedra->clear();
    dataModule().FillComboFromSQL(
        cbCathedra,
        xp::format(QStringLiteral("SELECT idcathedra,\"ShortName\" FROM cathedras WHERE (state='Действующая'  or %s) ORDER BY 2"),
                   {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
        true, false);
    cbCathedra->setCurrentIndex(0);
}

// Ordered by education level and name, although only the abbreviation is shown.
void TxpNewSchoolYearForm::LoadPreparationLevels()
{
    cbLevel->clear();
    dataModule().FillComboFromSQL(
        cbLevel, QStringLiteral("SELECT ps_id, abbreviation FROM preparation_structure ORDER BY education_level,name"), true, false);
    cbLevel->setCurrentIndex(0);
}

// Offers just the years that have history rows of ungraduated study groups above course 0, latest
// first. The handler is called directly because selecting an entry in code does not raise
// activated. With no such year the keys and the date are left alone.
void TxpNewSchoolYearForm::LoadSchoolYears()
{
    YearGraduationEdit->clear();
    dataModule().FillComboFromSQL(
        YearGraduationEdit,
        QStringLiteral("select sy.xp_key, sy.name from school_year sy where exists (select 1 from groupname g join group_history gh "
                       "on gh.gid = g.gid where gh.school_year = sy.xp_key and gh.year > 0 and g.cid = -1 and coalesce(g.owner_gid, 0) "
                       "= 0 and coalesce(g.yeargraduation, 0) <= 0 and g.ideducationlevel in (0,1,2,3)) order by sy.begdate desc"),
        false, false);
    if (YearGraduationEdit->count() > 0) {
        YearGraduationEdit->setCurrentIndex(0);
        YearGraduationEditPropertiesChange();
    }
}

// Everything that depends on the school year is renewed here: the possible next years, the
// movement date, the membership table and the curricula. CurrentSchoolYear is set first because
// the queries that follow use it.
void TxpNewSchoolYearForm::YearGraduationEditPropertiesChange()
{
    CurrentSchoolYear = KeyOf(YearGraduationEdit);
    newYearEdit->clear();
    // Forgets the old target before the search, so a year that has no successor leaves 0, which
    // AdvGlowButton1Click rejects for a transfer.
    NextSchoolYear = 0;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::new_school_year::NextYearsSQL(CurrentSchoolYear));
    for (; !q->Eof(); q->Next())
        AddComboItem(newYearEdit, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    // A single candidate is taken at once. With several, such as a main year and its parts, none
    // is preselected and the user has to choose.
    if (newYearEdit->count() == 1) {
        newYearEdit->setCurrentIndex(0);
        NextSchoolYear = KeyOf(newYearEdit);
    } else {
        newYearEdit->setCurrentIndex(-1);
    }
    QVariant end;
    dataModule().GetValueFromSQLDef(end, xp::format(QStringLiteral("select enddate from school_year where xp_key = %d"),
                                                    {CurrentSchoolYear}),
                                    QVariant());
    const QDate endDate = end.toDate();
    // no end date counts as day 0 of the calendar
    const QDate date = endDate.isValid() ? xp::new_school_year::MovementDate(endDate)
                                         : xp::new_school_year::MovementDate(QDate(1899, 12, 30));
    // Overwrites a date the user may have entered. In the fallback case day 0 is a Saturday, so
    // the date shown is the Monday nine days later.
    edtCommonDate->setDate(date);
    // Fills the membership table as of the year's last day. Without an end date there is no day to
    // fill it for, so the step is skipped.
    if (endDate.isValid())
        dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_groupuser_period_all(%0:s::date,%0:s::date);"),
                                           {SqlDateLiteral(endDate)}));
    LoadCurricula();
}

void TxpNewSchoolYearForm::cbKurscxComboBoxPropertiesChange()
{
    LoadCurricula();
}

void TxpNewSchoolYearForm::cbCathedracxComboBoxPropertiesChange()
{
    LoadCurricula();
}

// Runs whenever the school year, cathedra or course changes. Rebuilding the box and going back to
// its first entry ensures that a plan from the previous combination can't linger as a filter.
void TxpNewSchoolYearForm::LoadCurricula()
{
    cbPlan->clear();
    dataModule().FillComboFromSQL(
        cbPlan, xp::new_school_year::CurriculaSQL(KeyOf(cbCathedra), KeyOf(cbKurs), CurrentSchoolYear), true, false);
    cbPlan->setCurrentIndex(0);
}

// The two modes list different groups, so the grid is loaded again rather than filtered.
void TxpNewSchoolYearForm::cbModeChange()
{
    LoadGroupList(cbMode->currentIndex());
}

void TxpNewSchoolYearForm::NextButtonClick()
{
    LoadGroupList(cbMode->currentIndex());
}

// Refreshes the membership table, reads the filters and rebuilds the grid from the query. Edited
// names, ticks and marks of the previous list are lost. The order matters: the query counts
// members from the table that the fill has just renewed, and duplicates can be marked only once
// the rows are in.
void TxpNewSchoolYearForm::LoadGroupList(int Mode)
{
    NewNameColumn->setVisible(Mode == 0);
    NewYearColumn->setVisible(Mode == 0);
    const QDate date = edtCommonDate->Date();
    QVariant beg;
    dataModule().GetValueFromSQLDef(beg, QStringLiteral("select begdate from school_year where xp_key=") +
                                             QString::number(CurrentSchoolYear),
                                    QVariant());
    // Refills the membership only for a date after the start of the school year; for an earlier or
    // invalid date the table keeps its present content.
    if (date.isValid() && beg.toDate().isValid() && date > beg.toDate())
        dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_groupuser_period_all(%0:s::date,%0:s::date);"),
                                           {SqlDateLiteral(date)}));
    NextSchoolYear = KeyOf(newYearEdit);
    // Holds back repainting until the matching EndUpdate, after the rows have been added.
    Grid->BeginUpdate();
    Grid->Clear();
    xp::new_school_year::TListFilter f;
    f.CourseKey = KeyOf(cbKurs);
    f.Faculty = KeyOf(cbFaculty);
    f.Cathedra = KeyOf(cbCathedra);
    f.Curriculum = KeyOf(cbPlan);
    f.Level = KeyOf(cbLevel);
    f.CurrentYear = CurrentSchoolYear;
    f.NextYear = NextSchoolYear;
    f.Mode = Mode;
    f.Date = date;
    const QString mask = templateText();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::new_school_year::GroupListSQL(f));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        const int oldYear = xp::fieldInt(*q, "old_year");
        const QString oldName = xp::fieldText(*q, "old_name");
        n->setValue(GidColumn->ItemIndex(), xp::fieldInt(*q, "gid"));
        n->setValue(CheckCol->ItemIndex(), false);
        n->setValue(FacultyCol->ItemIndex(), xp::fieldText(*q, "faculty_name"));
        n->setValue(CathedraCol->ItemIndex(), xp::fieldText(*q, "cathedra_name"));
        n->setValue(MilProfCol->ItemIndex(), xp::fieldText(*q, "milprof_name"));
        n->setValue(OldNameColumn->ItemIndex(), oldName);
        n->setValue(OldYearColumn->ItemIndex(), oldYear);
        n->setValue(StudentsCol->ItemIndex(), xp::fieldInt(*q, "cnt_students"));
        n->setValue(ReadyCount->ItemIndex(), xp::fieldInt(*q, "cnt_ready"));
        n->setValue(OptCol->ItemIndex(), 0);
        // A transfer moves each group up by exactly one course and proposes a name from the mask:
        // "A-21" on course 2 with **#* gives course 3 and "A-31". A graduation has neither, and
        // the blank names are not taken for duplicates of each other.
        if (Mode == 0) {
            const QString calc = ApplyGroupNameTemplate(oldName, mask, oldYear, oldYear + 1);
            n->setValue(NewYearColumn->ItemIndex(), oldYear + 1);
            n->setValue(NewNameColumn->ItemIndex(), calc);
            n->setValue(NewNameCalcColumn->ItemIndex(), calc);
        } else {
            n->setValue(NewYearColumn->ItemIndex(), QVariant());
            n->setValue(NewNameColumn->ItemIndex(), QString());
            n->setValue(NewNameCalcColumn->ItemIndex(), QString());
        }
    }
    Grid->EndUpdate();
    // The fresh rows are all unticked, so the toggle and its caption go back to the matching
    // state.
    m_selectAllOn = false;
    SelectAll->setCaption(QStringLiteral("Выделить все"));
    MarkDuplicateNewNames();
}

// Only the colouring follows the typing. Rebuilding the names on each keystroke would overwrite
// manual edits with results of a half-typed mask; doRenameChecked does that when editing ends.
void TxpNewSchoolYearForm::cbNameMaskChange()
{
    MarkCourseDigitMatches();
}

// Recalculates the names from the current mask and shows either the result or the old name,
// depending on the checkbox. Names edited by hand are replaced in both cases. Marking has to come
// last, because it compares the names just written.
void TxpNewSchoolYearForm::doRenameChecked()
{
    // In graduation mode the rows have no new course, so their names are left blank.
    if (cbMode->currentIndex() == 0) {
        const QString mask = templateText();
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = Grid->Root()->getItem(i);
            const QString oldName = n->getValue(OldNameColumn->ItemIndex()).toString();
            const int oldYear = n->getValue(OldYearColumn->ItemIndex()).toInt();
            const QString calc =
                ApplyGroupNameTemplate(oldName, mask, oldYear, n->getValue(NewYearColumn->ItemIndex()).toInt());
            n->setValue(NewNameCalcColumn->ItemIndex(), calc);
            n->setValue(NewNameColumn->ItemIndex(), doRename->isChecked() ? calc : oldName);
        }
    }
    MarkCourseDigitMatches();
    MarkDuplicateNewNames();
}

// Sets bit 2 in rows whose old name has the course digit under the first #, so users see where the
// mask fits. The colour itself is applied in GridcxTreeListStylesGetContentStyle.
void TxpNewSchoolYearForm::MarkCourseDigitMatches()
{
    // The column pointer is null until GridLoaded has run, and graduation doesn't use the mask.
    if (!OptCol || cbMode->currentIndex() == 1)
        return;
    const QString mask = templateText();
    const bool withHash = mask.contains(u'#');
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        // Clears just this method's bit: 3 becomes 1, so a duplicate mark survives. Without
        // clearing, a row that matched the previous mask would stay marked.
        int opt = n->getValue(OptCol->ItemIndex()).toInt() & ~2;
        if (withHash && xp::new_school_year::HoldsCourseDigit(n->getValue(OldNameColumn->ItemIndex()).toString(), mask,
                                                              n->getValue(OldYearColumn->ItemIndex()).toInt()))
            opt |= 2;
        n->setValue(OptCol->ItemIndex(), opt);
    }
    Grid->FullRefresh();
}

// Sets bit 1 in every row whose new name occurs more than once in the grid and clears it
// elsewhere. It must run after any change to the new names, since a transfer is refused on the
// strength of this bit.
void TxpNewSchoolYearForm::MarkDuplicateNewNames()
{
    const int count = Grid->Root()->GetCount();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << Grid->Root()->getItem(i)->getValue(NewNameColumn->ItemIndex()).toString();
    // empty names never repeat one another
    QStringList keyed = names;
    // Gives each blank a key of its own, a control character followed by the row index, so
    // RepeatedNames never pairs two blanks. The keys live only in this copy and the grid stays
    // blank.
    for (int i = 0; i < count; ++i)
        if (keyed[i].isEmpty())
            keyed[i] = QStringLiteral("\x01%1").arg(i);
    const QList<bool> repeated = xp::new_school_year::RepeatedNames(keyed);
    for (int i = 0; i < count; ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        // The mirror of the mask in MarkCourseDigitMatches: 3 becomes 2, so the course mark is
        // kept.
        int opt = n->getValue(OptCol->ItemIndex()).toInt() & ~1;
        if (repeated[i])
            opt |= 1;
        n->setValue(OptCol->ItemIndex(), opt);
    }
    Grid->FullRefresh();
}

// One edit can affect other rows, either by creating a clash or by resolving one, so the whole
// grid is checked again.
void TxpNewSchoolYearForm::GridEdited()
{
    MarkDuplicateNewNames();
}

// Turns the marker bits into colours, each in its own column. Cells that match neither case keep
// whatever Style they came with. The grid may ask for styles before GridLoaded has run, hence the
// check on OptCol.
void TxpNewSchoolYearForm::GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                               TcxStyle *&Style)
{
    if (!Node || !OptCol)
        return;
    const int opt = Node->getValue(OptCol->ItemIndex()).toInt();
    if (Column == NewNameColumn && (opt & 1))
        Style = StyleError;
    else if (Column == OldNameColumn && (opt & 2))
        Style = StyleOK;
}

// Shows or hides the ticks along with the button that sets them. Going back to all groups clears
// the ticks, so none reappear when the user switches to chosen groups again.
void TxpNewSchoolYearForm::RunModeChange()
{
    const bool chosen = RunMode->currentIndex() == 1;
    CheckCol->setVisible(chosen);
    SelectAll->setEnabled(chosen);
    if (!chosen) {
        for (int i = 0; i < Grid->Root()->GetCount(); ++i)
            Grid->Root()->getItem(i)->setValue(CheckCol->ItemIndex(), false);
        m_selectAllOn = false;
        SelectAll->setCaption(QStringLiteral("Выделить все"));
    }
    Grid->FullRefresh();
}

// Flips between ticking and clearing all rows; the caption names what the next click will do. It
// follows its own flag and not the ticks, so rows ticked by hand do not change its direction.
void TxpNewSchoolYearForm::SelectAllClick()
{
    m_selectAllOn = !m_selectAllOn;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        Grid->Root()->getItem(i)->setValue(CheckCol->ItemIndex(), m_selectAllOn);
    SelectAll->setCaption(m_selectAllOn ? QStringLiteral("Снять все") : QStringLiteral("Выделить все"));
    Grid->FullRefresh();
}

// Lets the user pick an order that suits the current mode and stores its key and number.
// Cancelling, or a result without a usable key, leaves the previous order in place.
void TxpNewSchoolYearForm::edtCommonOrderPropertiesButtonClick(bool AllOrders)
{
    const qint32 cathedra = KeyOf(cbCathedra);
    // A chosen cathedra takes precedence over the faculty. Bit 29 keeps the two key ranges apart:
    // cathedra 5 becomes 536870917, while faculty 5 stays 5. With neither chosen the value is 0
    // and OrderPickerSQL does not filter by division.
    OrderDivision = cathedra > 0 ? (cathedra | (1 << 29)) : KeyOf(cbFaculty);
    OrderSubTypeName = cbMode->currentIndex() == 1 ? QStringLiteral("о выпуске") : QStringLiteral("о переводе на следующий курс");
    QString chosen;
    if (!SelectValuesWithAccess(xp::new_school_year::OrderPickerSQL(OrderSubTypeName, !AllOrders, CurrentSchoolYear,
                                                                    OrderDivision),
                                QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), chosen,
                                QStringLiteral("O"), QStringLiteral("Приказы"), true, false, edtCommonOrder->KeyValue(),
                                QStringLiteral("Режимы"), QStringLiteral("Приказы"), QString(), QString()))
        return;
    // The picker returns keys as comma-separated text and the first one counts. Empty text
    // converts to 0 and is dropped by the check that follows.
    const qint32 key = chosen.split(u',').value(0).toInt();
    if (key <= 0)
        return;
    // The key ends up in order_id of the transfer records, and the number shown in the field
    // becomes their prikaz text.
    edtCommonOrder->setKeyValue(key);
    QVariant num;
    dataModule().GetValueFromSQLDef(
        num, xp::format(QStringLiteral("SELECT max(ordernum) FROM orders WHERE idOrder IN (%s) "), {QString::number(key)}),
        QString());
    edtCommonOrder->setText(num.toString());
}

// The rows a run applies to, in grid order: the ticked ones in chosen mode, otherwise the full
// list. Highlighting plays no part here. The nodes belong to the grid, and LoadGroupList clears
// them, so the pointers must not be kept beyond a reload.
QList<TcxTreeListNode *> TxpNewSchoolYearForm::ChosenRows() const
{
    QList<TcxTreeListNode *> rows;
    const bool ticked = RunMode->currentIndex() == 1;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        if (!ticked || n->getValue(CheckCol->ItemIndex()).toBool())
            rows << n;
    }
    return rows;
}

// Asks for confirmation in a separate dialog when the run includes groups with ideducationlevel 3.
// It returns true at once if there are none, and false if the dialog is cancelled or can't be
// opened, which stops the graduation.
bool TxpNewSchoolYearForm::ConfirmAdditionalEducationGroups()
{
    // the run's own groups: a ticked group is the one graduated
    QString keys = QStringLiteral("0");
    // The list starts with 0, so the IN condition stays valid even when no row is chosen.
    for (TcxTreeListNode *n : ChosenRows())
        keys += u',' + QString::number(n->getValue(GidColumn->ItemIndex()).toInt());
    const QString reduced = xp::format(QStringLiteral("select g.gid from groupname g  join group_history gh on gh.gid=g.gid and "
                                                      "gh.school_year=%d where g.gid in (%s) and g.ideducationlevel=3  "),
                                       {CurrentSchoolYear, keys});
    QVariant found;
    dataModule().GetValueFromSQLDef(
        found, xp::format(QStringLiteral("select string_agg(gid::character varying,',') from (%s) t "), {reduced}), QVariant());
    const QString gids = found.toString();
    // string_agg over no rows gives NULL, which reads as empty text here: nothing needs
    // confirming.
    if (gids.isEmpty())
        return true;
    xp::TModuleShell *shell = xp::moduleShell();
    const QString name = QStringLiteral("ShowDPORecreateDialog");
    // A dialog that is not available counts as a refusal, so these groups are not graduated
    // unconfirmed.
    if (!shell || !shell->HasForm(name)) {
        if (shell)
            shell->ModuleMissing(name);
        return false;
    }
    xp::TFormRequest r;
    r.Name = name;
    r.Owner = this;
    r.Ids = gids;
    r.KeyValue = CurrentSchoolYear;
    // Can be 0, since a graduation does not require a next school year.
    r.Tag = NextSchoolYear;
    r.MinDate = xp::dateToDays(edtCommonDate->Date());
    // The pointer owns the dialog and destroys it on return, after exec has delivered its result.
    // A widget that is not a QDialog fails the cast and counts as not accepted.
    std::unique_ptr<QWidget> w(shell->CreateForm(r));
    auto *dialog = qobject_cast<QDialog *>(w.get());
    return dialog && dialog->exec() == QDialog::Accepted;
}

// Carries out the transfer or graduation. It checks the input, collects the chosen rows, builds
// one script and runs it as a single batch, then reloads the list. Until the batch starts nothing
// is written by this method, so each early return leaves the groups untouched. Questions about the
// next school year, the mask and duplicate names concern transfers alone.
void TxpNewSchoolYearForm::AdvGlowButton1Click()
{
    using namespace xp::new_school_year;
    CurrentSchoolYear = KeyOf(YearGraduationEdit);
    const bool graduation = cbMode->currentIndex() == 1;
    if (edtCommonOrder->Text().trimmed().isEmpty()) {
        edtCommonOrder->setFocus();
        ShowWarning(QStringLiteral("Задайте номер приказа"));
        return;
    }
    if (Grid->Root()->GetCount() == 0) {
        ShowWarning(QStringLiteral("Нет групп"));
        return;
    }
    TRunData run;
    run.CurrentYear = CurrentSchoolYear;
    run.NextYear = NextSchoolYear;
    run.Date = edtCommonDate->Date();
    run.OrderText = edtCommonOrder->Text();
    run.OrderKey = edtCommonOrder->KeyValue();
    run.Rename = doRename->isChecked();
    if (TxpUserInfo *u = xpApp().GetUserInfo())
        run.Who = u->Mid;
    // A graduation leads to no next year, so it skips the question about an unfinished year and
    // also the date window.
    if (!graduation) {
        QVariant open;
        dataModule().GetValueFromSQLDef(
            open, xp::format(QStringLiteral("SELECT NOW()<enddate FROM school_year WHERE xp_key=%d"), {CurrentSchoolYear}),
            false);
        if (open.toBool() && !ConfirmYesNo(QStringLiteral("Указанный учебный год еще не закончился. Вы хотите продолжить?")))
            return;
        // Happens when the chosen year has no successor, or has several and the user has not
        // picked one.
        if (NextSchoolYear < 1) {
            ShowWarning(QStringLiteral("Не задан следующий учебный год."));
            return;
        }
        // Evaluated for both years, this gives a span from one month into the current year to one
        // month into the next. TransferGroupSQL uses it to recognise earlier transfer records that
        // carry no year.
        const QString window = QStringLiteral("select begdate + interval '1 month' from school_year  where xp_key=%0:d");
        QVariant d1, d2;
        dataModule().GetValueFromSQLDef(d1, xp::format(window, {CurrentSchoolYear}), QVariant());
        dataModule().GetValueFromSQLDef(d2, xp::format(window, {NextSchoolYear}), QVariant());
        run.Window1 = d1.toDate();
        run.Window2 = d2.toDate();
    }
    const QList<TcxTreeListNode *> rows = ChosenRows();
    QList<TRunGroup> groups;
    for (TcxTreeListNode *n : rows) {
        // The bit was computed over the whole grid, so a chosen group is also refused when the row
        // sharing its name is not part of the run. The cursor moves to the row in question before
        // the warning.
        if (!graduation && (n->getValue(OptCol->ItemIndex()).toInt() & 1)) {
            Grid->SetFocusedNode(n);
            ShowWarning(QStringLiteral("Совпадение названий групп"));
            return;
        }
        TRunGroup g;
        g.Gid = n->getValue(GidColumn->ItemIndex()).toInt();
        g.OldName = n->getValue(OldNameColumn->ItemIndex()).toString();
        g.NewName = n->getValue(NewNameColumn->ItemIndex()).toString();
        g.NewCourse = n->getValue(NewYearColumn->ItemIndex()).toInt();
        groups << g;
    }
    // Just text at this point; a refusal in the dialog below discards it without any effect on the
    // database.
    const QString script = RunScript(run, groups, graduation);
    if (graduation && !ConfirmAdditionalEducationGroups())
        return;
    TxpDataModule &dm = dataModule();
    try {
        // The script goes in as one entry, so the groups are not split over separate batches.
        TxpTransaction::RunBatch(dm, {script});
    } catch (const std::exception &e) {
        // Wraps the cause in a message the user can place. The exception leaves the method, so
        // neither the reload nor the saving of the mask takes place.
        throw Exception(QStringLiteral("Ошибка при переходе на новый учебный год:\r\n") + xp::exceptionMessage(e) +
                        QStringLiteral("\r\n") + QStringLiteral("Сохранение не выполнено."));
    }
    ShowInformation(QStringLiteral("Выполнено!"));
    // Shows the state after the run, and the old nodes with their names and marks are gone.
    LoadGroupList(cbMode->currentIndex());
    // Remembered only after a successful run, so trying out a mask does not change the default for
    // the next opening.
    SetOption(QStringLiteral("GroupNameMask"), templateText());
}

// Prints the academic debts of the listed groups. The report's data is filled on the database side
// first, and the parameters passed along supply the heading. The list must be loaded beforehand,
// because the group keys come from the grid.
void TxpNewSchoolYearForm::PrintDebtButtonClick()
{
    // every row, or the highlighted ones when groups are chosen
    QString keys = QStringLiteral("0");
    // Chosen mode goes by highlighted rows here, not by ticks as in ChosenRows. With nothing
    // highlighted, just the leading 0 is passed.
    if (RunMode->currentIndex() == 1) {
        for (int i = 0; i < Grid->GetSelectionCount(); ++i)
            keys += u',' + QString::number(Grid->getSelected(i)->getValue(GidColumn->ItemIndex()).toInt());
    } else {
        for (int i = 0; i < Grid->Root()->GetCount(); ++i)
            keys += u',' + QString::number(Grid->Root()->getItem(i)->getValue(GidColumn->ItemIndex()).toInt());
    }
    // The leading 0 in keys keeps the array from being empty; PostgreSQL can't determine the type
    // of a bare ARRAY[].
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_160(%0:d, 0, 0, ARRAY[%1:s]);"),
                                       {CurrentSchoolYear, keys}));
    TxpMemParamManager params;
    TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    // the pictures go by the names the report layer resolves them by
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    // Without a filter the first entry's text would be printed as if it were a faculty, so an
    // empty value is sent.
    params.SetParam(QStringLiteral("Faculty"), KeyOf(cbFaculty) == 0 ? QString() : cbFaculty->currentText());
    // Uses the label and not the key, so the heading shows the current course: the entry with
    // label 2 and key 3 prints as "2 курс".
    params.SetParam(QStringLiteral("Kurs"), KeyOf(cbKurs) == 0 ? QString() : cbKurs->currentText() + QStringLiteral(" курс"));
    xp::ShowReportWithParam(QStringLiteral("Академическая задолженность"), params);
}
