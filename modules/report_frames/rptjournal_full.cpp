/*
 * Lays out a group's class journal as rows of temporary tables, by sending SQL built from the
 * group, year and term held in TJournalReport. RunJournalReport sets those fields and calls Build,
 * which creates the tables, reads the period's dates and fills the personnel part before the
 * courses, since the first printed page of the courses depends on how many pages the personnel
 * took. In both parts BuildDatePages comes first: it writes tmp_journal_pages, which later steps
 * read back for page numbers, date ranges and transfer counts. The learners of a page come from
 * groupuser_period, so xp_fill_groupuser_period runs before page rows are written.
 */
#include "rptjournal_full.h"

#include "Format.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <memory>
#include <vector>

namespace {

// BuildDatePages closes a page when a 23rd column arrives, so 50 columns give pages of 22, 22 and
// 6.
constexpr int kPageColumns = 22;
// pageRowsScript writes this many rows whatever the size of the group: 25 learners leave rows 26
// to 30 with a null mid.
constexpr int kPageRows = 30;

// A null date becomes 0, the value the period fields start with, so callers need no null check.
TDateTime fieldDays(const TqdmQuery &Query, const QString &Name)
{
    const TField *f = Query.FieldByName(Name);
    return f->IsNull() ? 0 : xp::dateTimeToDays(f->AsDateTime());
}

// Null reads as 0. BuildDatePages relies on this for part 0, whose rows are inserted without a
// celltime.
int fieldInt(const TqdmQuery &Query, const QString &Name)
{
    const TField *f = Query.FieldByName(Name);
    return f->IsNull() ? 0 : f->AsInteger();
}

// A date page as tmp_journal_pages holds it.
struct DatePage
{
    // Counted from 0 within one part and course, unlike the printed page numbers in
    // tmp_journal_content.
    int Page;
    // Both dates belong to the page: the queries that use them compare with between.
    TDateTime Start, End;
    // Moves counted for the page; above 0 it makes the page builders call xp_fill_groupuser_period
    // again for the page's dates.
    int Transfers;
};

// One value per row of the reading query.
template <class Row> std::vector<Row> readRows(const QString &Sql, Row (*Read)(const TqdmQuery &))
{
    // Read is a plain function pointer, so the lambdas passed in cannot capture anything, and
    // callers name Row explicitly because it cannot be deduced from a lambda.
    std::vector<Row> rows;
    // The query is freed on return, so Row must hold values and no pointers into it.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back(Read(*q));
    return rows;
}

std::vector<DatePage> readPages(int Part, int CourseId)
{
    // The order matters to the page builders: a page without moves keeps what an earlier call left
    // in groupuser_period, so pages are handled by rising number.
    return readRows<DatePage>(
        xp::format(QStringLiteral("select pagenum, date_start, date_end, transfer_count from tmp_journal_pages "
                                  "where part=%0:d and cid=%1:d order by pagenum"),
                   {Part, CourseId}),
        [](const TqdmQuery &q) {
            return DatePage{fieldInt(q, QStringLiteral("pagenum")), fieldDays(q, QStringLiteral("date_start")),
                            fieldDays(q, QStringLiteral("date_end")), fieldInt(q, QStringLiteral("transfer_count"))};
        });
}

QString fillPeriodScript(TDateTime From, TDateTime To, int GroupId)
{
    // No closing semicolon: callers that join this to more statements add one themselves.
    return xp::format(QStringLiteral("select xp_fill_groupuser_period(%0:s,%1:s,%2:d)"),
                      {SqlDateLiteral(From), SqlDateLiteral(To), GroupId});
}

} // namespace

void TJournalReport::ExecScript(const QString &Script)
{
    // Logged before it runs, so the text of a statement that raises is already in the log.
    TLogSystem::GetLogger(QStringLiteral("journal"))->Log(1, QStringLiteral("\r\n") + Script);
    dataModule().ExecuteSQL(Script, true);
}

QString TJournalReport::scheduleFilter(const QString &Alias, const QString &YearColumn) const
{
    // A term of 0 turns the last condition into 0=0 and lets all terms of the year pass; a term of
    // 7 gives v.trmid=7 or 7=0, which keeps that term alone. Alias and YearColumn go in as bare
    // SQL names without quoting, so pass fixed names, as the callers do.
    return xp::format(QStringLiteral("%0:s.main_gid=%1:d and %0:s.%2:s=%3:d and (%0:s.trmid=%4:d or %4:d=0)"),
                      {Alias, FGroupId, YearColumn, FSchoolYear, FTermId});
}

int TJournalReport::groupMoves(TDateTime From, TDateTime To) const
{
    // Both end dates are included, and a row counts once whether it names the group as source, as
    // target or as both.
    QVariant count;
    dataModule().GetValueFromSQL(
        count, xp::format(QStringLiteral("select count(*) from groupuser_transfer where cid=-1 and xp_date between "
                                         "%0:s and %1:s and (group_to=%2:d or group_from=%2:d)"),
                          {SqlDateLiteral(From), SqlDateLiteral(To), FGroupId}));
    return count.toInt();
}

void TJournalReport::insertContent(int Part, int Num, int Level, const QString &Title, int PageStart, int PageEnd)
{
    // Level 0 is used for the sections and level 1 for the courses within part 2. Course titles
    // come from the database and may hold quotes, so Title goes through SqlStringLiteral.
    ExecScript(xp::format(QStringLiteral("insert into tmp_journal_content (part, num, level, title, page_start, "
                                         "page_end) values (%0:d, %1:d, %2:d, %3:s, %4:d, %5:d)"),
                          {Part, Num, Level, SqlStringLiteral(Title), PageStart, PageEnd}));
}

void TJournalReport::CreateTempTables()
{
    // Pairs of table name and column list. The inserts further down name their columns, so a
    // renamed column has to be changed there as well.
    static const char *const tables[][2] = {
        {"tmp_journal_content", "part integer, num integer, level integer, title character varying, "
                                "page_start integer, page_end integer"},
        {"tmp_journal_pages", "part integer, cid integer, pagenum integer, date_start date, date_end date, "
                              "time_start integer, time_end integer, student_count integer, column_count integer, "
                              "transfer_count integer"},
        {"tmp_journal_rows", "part integer, cid integer, pagenum integer, rownum integer, mid integer"},
        {"tmp_journal_cols", "part integer, cid integer, pagenum integer, colnum integer, mid integer, "
                             "sheid integer, week_id integer, celldate date, celltome integer"},
        {"tmp_journal_dates", "part integer, cid integer, pagenum integer, celldate date, celltime integer, "
                              "sheid integer, week_id integer, absent_count integer"},
        {"tmp_journal_absent", "pagenum integer, row_group integer, rownum integer, mid integer, lesson_date date, "
                               "cell character varying"},
        {"tmp_journal_grades", "cid integer, pagenum integer, row_group integer, rownum integer, mid integer, "
                               "lesson_date date, lesson_time integer, sheid integer, week_id integer, "
                               "grade character varying"},
        {"tmp_journal_transfer", "mid integer, trans_date date, prikaz character varying, "
                                 "direction character varying"},
        {"tmp_journal_transfer_page", "part integer, cid integer, pagenum integer, mid integer, "
                                      "transfer character varying"},
        {"tmp_course_summary", "cid integer, pagenum integer, typeid integer, hours integer"},
    };
    QStringList script;
    // Dropping first lets the report run again on the same connection, where the tables of the
    // last run still exist and would make the create fail.
    for (const auto &t : tables)
        script << xp::format(QStringLiteral("drop table if exists %0:s;\r\ncreate temporary table %0:s (%1:s);"),
                             {QString::fromLatin1(t[0]), QString::fromLatin1(t[1])});
    ExecScript(script.join(QStringLiteral("\r\n")));
}

// A group value of 0 stands for outside: from 0 is an enrolment, to 0 a departure, whose wording
// comes from xp_status. FillTransferPages joins these rows to pages by date, so they have to exist
// before it runs.
void TJournalReport::FillTransfers()
{
    // Into the group from another, out of it into another (only when that
    // group has its name of the year), enrolment, departure.
    ExecScript(xp::format(
        QStringLiteral(
            "insert into tmp_journal_transfer (mid, trans_date, prikaz, direction) "
            "select t.mid, t.xp_date, t.prikaz, 'перевод из ' || gh.name from groupuser_transfer t "
            "join group_history gh on gh.gid=t.group_from and gh.school_year=%3:d "
            "where t.cid=-1 and t.xp_date between %0:s and %1:s and t.group_to=%2:d;\r\n"
            "insert into tmp_journal_transfer (mid, trans_date, prikaz, direction) "
            "select t.mid, t.xp_date, t.prikaz, 'перевод в ' || gh.name from groupuser_transfer t "
            "join group_history gh on gh.gid=t.group_to and gh.school_year=%3:d "
            "where t.cid=-1 and t.xp_date between %0:s and %1:s and t.group_from=%2:d;\r\n"
            "insert into tmp_journal_transfer (mid, trans_date, prikaz, direction) "
            "select t.mid, t.xp_date, t.prikaz, 'зачисление' from groupuser_transfer t "
            "where t.cid=-1 and t.xp_date between %0:s and %1:s and t.group_to=%2:d and t.group_from=0;\r\n"
            "insert into tmp_journal_transfer (mid, trans_date, prikaz, direction) "
            "select t.mid, t.xp_date, t.prikaz, s.\"Type\" from groupuser_transfer t "
            "join xp_status s on s.xp_key=t.xp_status "
            "where t.cid=-1 and t.xp_date between %0:s and %1:s and t.group_from=%2:d and t.group_to=0;"),
        {SqlDateLiteral(FStartDate), SqlDateLiteral(FEndDate), FGroupId, FSchoolYear}));
    // Counted from groupuser_transfer itself. The number can exceed the rows just inserted,
    // because the joins above drop a move whose other group has no name for the year.
    FTransferCount = groupMoves(FStartDate, FEndDate);
}

// Splits the sorted columns into pages in one pass, then writes the page rows and the pagenum of
// the dates in one script. Part 0 is called with course 0 while its date rows have no cid, hence
// coalesce(cid,0) below; a null cid compared with 0 directly would match nothing.
void TJournalReport::BuildDatePages(int Part, int CourseId)
{
    // Part 0 takes one column per distinct day, however many lessons it has; otherwise a column is
    // a lesson of the course with its start time. The inner join to periods leaves out lessons
    // whose period has no row there.
    if (Part == 0)
        ExecScript(xp::format(QStringLiteral("insert into tmp_journal_dates (part, celldate) select distinct 0, "
                                             "v.lesson_date from vw_schedule v where %0:s order by 2"),
                              {scheduleFilter(QStringLiteral("v"), QStringLiteral("std_year"))}));
    else
        ExecScript(xp::format(
            QStringLiteral("insert into tmp_journal_dates (part, cid, celldate, celltime, sheid, week_id) "
                           "select distinct %0:d, %1:d, v.lesson_date, p.starttime, v.sheid, v.week_id "
                           "from vw_schedule v join periods p on p.lid=v.period where %2:s and v.cid=%1:d "
                           "order by v.lesson_date, p.starttime"),
            {Part, CourseId, scheduleFilter(QStringLiteral("v"), QStringLiteral("std_year"))}));

    struct Column
    {
        TDateTime Date;
        int Time;
    };
    // Read back with its own order by, because the paging depends on rising dates and the order of
    // an insert guarantees nothing for a later select.
    const std::vector<Column> columns = readRows<Column>(
        xp::format(QStringLiteral("select celldate, celltime from tmp_journal_dates where part=%0:d and "
                                  "coalesce(cid,0)=%1:d order by celldate, celltime"),
                   {Part, CourseId}),
        [](const TqdmQuery &q) {
            return Column{fieldDays(q, QStringLiteral("celldate")), fieldInt(q, QStringLiteral("celltime"))};
        });

    QStringList script;
    int count = 0;
    int page = 0;
    int transfers = 0;
    // The first page opens at the start of the period and not at its first lesson, which is why
    // hasStart begins as true.
    TDateTime start = FStartDate;
    TDateTime end = FEndDate;
    int timeStart = 0;
    int timeEnd = 0;
    bool hasStart = true;
    bool hasPrevious = false;
    TDateTime previous = 0;
    // Moves still to be found. At 0 the loop stops asking, so a group without moves costs no query
    // per column.
    int remaining = FTransferCount;
    // Captures by reference and writes what page, start, end and transfers hold at the call, so it
    // has to run before the loop resets them for the next page.
    const auto closePage = [&](int Columns) {
        script << xp::format(QStringLiteral("insert into tmp_journal_pages (part, cid, pagenum, date_start, date_end, "
                                            "time_start, time_end, column_count, transfer_count) values "
                                            "(%0:d, %1:d, %2:d, %3:s, %4:s, %5:d, %6:d, %7:d, %8:d);"),
                             {Part, CourseId, page, SqlDateLiteral(start), SqlDateLiteral(end), timeStart, timeEnd,
                              Columns, transfers});
        script << xp::format(QStringLiteral("update tmp_journal_dates set pagenum=%0:d where part=%1:d and "
                                            "coalesce(cid,0)=%2:d and celldate between %3:s and %4:s;"),
                             {page, Part, CourseId, SqlDateLiteral(start), SqlDateLiteral(end)});
    };
    for (const Column &column : columns) {
        if (!hasPrevious) {
            previous = column.Date;
            hasPrevious = true;
        }
        int moves = 0;
        if (remaining > 0) {
            // Both ends inclusive: a move on a column date counts in two intervals.
            moves = groupMoves(previous, column.Date);
            remaining -= moves;
        }
        // The current column is already counted but belongs to the next page: at the 23rd the page
        // is closed with 22 and the count restarts at 1. end still holds the date of the 22nd
        // column, because it moves on further down.
        if (++count > kPageColumns) {
            closePage(count - 1);
            count = 1;
            transfers = 0;
            hasStart = false;
            ++page;
        }
        // True for the first column after a page break; page 0 keeps the period's start.
        if (!hasStart) {
            start = column.Date;
            timeStart = column.Time;
            hasStart = true;
        }
        end = column.Date;
        timeEnd = column.Time;
        // Added after a possible page break, so moves between the last column of one page and the
        // first of the next go to the new page.
        transfers += moves;
        previous = column.Date;
    }
    // The last page runs to the period's end; a part without columns still gets one.
    end = FEndDate;
    // With no columns this writes page 0 with a column count of 0, spanning the whole period.
    closePage(count);
    ExecScript(script.join(QStringLiteral("\r\n")));
}

void TJournalReport::FillTransferPages(int Part, int CourseId)
{
    // One row per learner and page: somebody who left and came back within the page has both moves
    // in one text, oldest first. nullif turns empty parts into null and concat_ws skips those, so
    // a move without a prikaz leaves no stray space.
    ExecScript(xp::format(
        QStringLiteral("insert into tmp_journal_transfer_page (part, cid, pagenum, mid, transfer) "
                       "select %0:d, %1:d, pg.pagenum, t.mid, string_agg(concat_ws(' ', nullif(t.direction, ''), "
                       "to_char(t.trans_date, 'dd.mm.yyyy'), nullif(t.prikaz, '')), %2:s order by t.trans_date) "
                       "from tmp_journal_pages pg join tmp_journal_transfer t on t.trans_date between pg.date_start "
                       "and pg.date_end where pg.part=%0:d and pg.cid=%1:d group by pg.pagenum, t.mid"),
        {Part, CourseId, SqlStringLiteral(QStringLiteral(",\r\n"))}));
}

// Returns the text without running it, so callers can put the groupuser_period refresh in front
// and more inserts behind. The descending sort puts 'мужской' first because м follows ж in the
// alphabet. distinct and min(sex) per mid give a learner a single place in the numbering, and
// gp.mid at the end settles equal names the same way on every page.
QString TJournalReport::pageRowsScript(int Part, int CourseId, int Page) const
{
    // Men first (an empty sex counts as 'мужской'), then by name; learners
    // without a personal file are left out, those beyond the rows get none.
    return xp::format(
        QStringLiteral("insert into tmp_journal_rows (part, cid, pagenum, rownum) select %0:d, %1:d, %2:d, n "
                       "from generate_series(1, %3:d) n;\r\n"
                       "update tmp_journal_rows r set mid=l.mid from (select gp.mid, row_number() over (order by "
                       "coalesce(nullif(pf.sex, ''), 'мужской') desc, pe.lastname, pe.firstname, pe.patronymic, "
                       "gp.mid) as n from (select distinct mid from groupuser_period) gp "
                       "join (select mid, min(sex) as sex from xp_personal_file group by mid) pf on pf.mid=gp.mid "
                       "join people pe on pe.mid=gp.mid) l "
                       "where r.part=%0:d and r.cid=%1:d and r.pagenum=%2:d and r.rownum=l.n;"),
        {Part, CourseId, Page, kPageRows});
}

int TJournalReport::BuildPersonnelPages()
{
    // Loads the group as of the first day, so pages before the first move have learners to list.
    ExecScript(fillPeriodScript(FStartDate, FStartDate, FGroupId));
    const std::vector<DatePage> pages = readPages(0, 0);
    for (const DatePage &page : pages) {
        QString script;
        // With moves, groupuser_period is refilled for the page's dates ahead of the rows that
        // read it; without moves it is used as it stands.
        if (page.Transfers > 0)
            script = fillPeriodScript(page.Start, page.End, FGroupId) + QStringLiteral(";\r\n");
        ExecScript(script + pageRowsScript(0, 0, page.Page));
    }
    // marks is the number of a learner's absence marks on one day: with four lessons in the
    // timetable, four marks give a row and three give none. The cell joins the distinct marks with
    // commas. absent_count comes last, since it counts the rows just inserted by the pagenum that
    // BuildDatePages has set.
    const QString filter = scheduleFilter(QStringLiteral("v"), QStringLiteral("school_year"));
    // A day counts when every lesson of the group that day carries an absence mark.
    ExecScript(xp::format(
        QStringLiteral(
            "insert into tmp_journal_absent (pagenum, row_group, mid, lesson_date, cell) "
            "select pg.pagenum, 0, a.mid, a.lesson_date, a.cell from (select g.student_mid as mid, v.lesson_date, "
            "string_agg(distinct g.grade, ',' order by g.grade) as cell, count(*) as marks from vw_schedule v "
            "join qdm_sh_grades g on g.sheid=v.sheid and g.week_id=v.week_id "
            "where %0:s and exists (select 1 from schedule_grades_values sv where sv.value=g.grade and "
            "sv.absent_sign<>0) group by g.student_mid, v.lesson_date) a "
            "join tmp_journal_pages pg on pg.part=0 and a.lesson_date between pg.date_start and pg.date_end "
            "where a.marks=(select count(*) from vw_schedule v where %0:s and v.lesson_date=a.lesson_date);\r\n"
            "update tmp_journal_dates d set absent_count=(select count(*) from tmp_journal_absent a "
            "where a.pagenum=d.pagenum and a.lesson_date=d.celldate) where d.part=0;"),
        {filter}));
    // One printed page per date page.
    return qMax(int(pages.size()), 1);
}

int TJournalReport::BuildCoursePages(int FirstPage)
{
    struct Course
    {
        int Id;
        QString Title;
    };
    // The title order fixes both the numbers and the page ranges of the courses in the contents.
    const std::vector<Course> courses = readRows<Course>(
        xp::format(QStringLiteral("select c.cid, c.title from courses c where c.cid in (select v.cid from "
                                  "vw_schedule v where %0:s) order by c.title"),
                   {scheduleFilter(QStringLiteral("v"), QStringLiteral("std_year"))}),
        [](const TqdmQuery &q) { return Course{fieldInt(q, QStringLiteral("cid")), q.FieldByName(u"title")->AsString()}; });
    int total = 0;
    int num = 0;
    for (const Course &course : courses) {
        const int pages = BuildCourse(course.Id);
        // With FirstPage 5 and courses of 2 and 4 pages the ranges are 5 to 6 and 7 to 10, and the
        // method returns 6.
        insertContent(2, ++num, 1, course.Title, FirstPage + total, FirstPage + total + pages - 1);
        total += pages;
    }
    return total;
}

int TJournalReport::BuildCourse(int CourseId)
{
    // Has to come first: the two calls below read the pages it writes.
    BuildDatePages(1, CourseId);
    FillTransferPages(1, CourseId);
    return BuildCourseGrades(CourseId);
}

// A learner's marks in one lesson are joined by id within their type: 5 and 4 give 54, and a third
// mark is cut off. The left join to periods keeps a mark whose lesson has no period row, with a
// null lesson_time.
int TJournalReport::BuildCourseGrades(int CourseId)
{
    const std::vector<DatePage> pages = readPages(1, CourseId);
    const QString filter = scheduleFilter(QStringLiteral("v"), QStringLiteral("school_year"));
    for (const DatePage &page : pages) {
        QString script;
        if (page.Transfers > 0)
            script = fillPeriodScript(page.Start, page.End, FGroupId) + QStringLiteral(";\r\n");
        // The rows go in before the marks, because the insert below takes the learner and the row
        // number from tmp_journal_rows.
        script += pageRowsScript(1, CourseId, page.Page);
        // The marks of type 1 go after the others; the cell keeps two characters.
        script += xp::format(
            QStringLiteral(
                "\r\ninsert into tmp_journal_grades (cid, pagenum, row_group, rownum, mid, lesson_date, lesson_time, "
                "sheid, week_id, grade) select %0:d, %1:d, 0, r.rownum, r.mid, v.lesson_date, p.starttime, v.sheid, "
                "v.week_id, left(string_agg(g.grade, '' order by coalesce(g.grade_type, 0)=1, g.id_sh_grade), 2) "
                "from tmp_journal_rows r join vw_schedule v on %2:s and v.cid=%0:d and v.lesson_date between %3:s "
                "and %4:s join qdm_sh_grades g on g.sheid=v.sheid and g.week_id=v.week_id and g.student_mid=r.mid "
                "left join periods p on p.lid=v.period "
                "where r.part=1 and r.cid=%0:d and r.pagenum=%1:d and r.mid is not null "
                "group by r.rownum, r.mid, v.lesson_date, p.starttime, v.sheid, v.week_id;"),
            {CourseId, page.Page, filter, SqlDateLiteral(page.Start), SqlDateLiteral(page.End)});
        ExecScript(script);
    }
    // A date page of a course counts as two printed pages, against one in the personnel part.
    return 2 * int(pages.size());
}

void TJournalReport::UpdateCourseAbsentCounts()
{
    // Counts marks, not learners, and includes students who have no row on the page. exists keeps
    // a mark from counting twice when several value rows match it. Lessons without such marks get
    // 0.
    ExecScript(QStringLiteral("update tmp_journal_dates d set absent_count=(select count(*) from qdm_sh_grades g "
                              "where g.sheid=d.sheid and g.week_id=d.week_id and exists (select 1 from "
                              "schedule_grades_values sv where sv.value=g.grade and sv.absent_sign<>0)) "
                              "where d.part=1"));
}

// A lesson with a qdm_sh_module_fact row adds its hours, or 2 when they are null; without one it
// adds 0, but its kind still gets a line. Two lessons with facts and null hours plus one without a
// fact give 4. limit 1 in the lateral joins keeps several module rows from multiplying the hours,
// and nulls last prefers a row that names a kind. d.cid>0 leaves out part 0, whose cid is null.
void TJournalReport::FillCourseSummary()
{
    // The kind: the fact's, else the planned module's, else the lesson's own
    // (0 is the columns' default and names no kind).
    ExecScript(QStringLiteral(
        "insert into tmp_course_summary (cid, pagenum, typeid, hours) "
        "select d.cid, d.pagenum, e.typeid, sum(case when f.sheid is not null then coalesce(s.hours, 2) else 0 end) "
        "from tmp_journal_dates d "
        "join vw_schedule v on v.sheid=d.sheid and v.week_id=d.week_id "
        "join qdm_schedule s on s.sheid=d.sheid "
        "left join lateral (select mf.sheid, mf.event_type from qdm_sh_module_fact mf where mf.sheid=d.sheid and "
        "mf.week_id=d.week_id order by nullif(mf.event_type, 0) nulls last limit 1) f on true "
        "left join lateral (select nullif(m.event_type, 0) as event_type from qdm_schedule_modules m where "
        "m.sheid=d.sheid and m.week_id=d.week_id order by 1 nulls last limit 1) sm on true "
        "join eventtools e on e.typeid=coalesce(nullif(f.event_type, 0), sm.event_type, s.pair_type_id) "
        "where d.cid>0 group by d.cid, d.pagenum, e.typeid"));
}

void TJournalReport::Build()
{
    CreateTempTables();
    const std::unique_ptr<TqdmQuery> period = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select min(term_begin) as start_date, max(term_end) as end_date from vw_group_terms "
                       "where gid=%0:d and school_year=%1:d and (std_trmid=%2:d or %2:d=0)"),
        {FGroupId, FSchoolYear, FTermId}));
    // min and max without grouping return one row even when no term matches, so Eof is not tested;
    // the dates are then null and become 0.
    period->First();
    FStartDate = fieldDays(*period, QStringLiteral("start_date"));
    FEndDate = fieldDays(*period, QStringLiteral("end_date"));

    // Printed page number. The first section takes page 2 and the personnel start at 3; if they
    // take two pages, the courses start at 5.
    int page = 2;
    insertContent(0, 0, 0, QStringLiteral("1. ОБЯЗАННОСТИ ДОЛЖНОСТНЫХ ЛИЦ ПО ВЕДЕНИЮ И ХРАНЕНИЮ ЖУРНАЛА"), page, page);
    // Needs the period's dates from above and sets FTransferCount, which BuildDatePages starts
    // from.
    FillTransfers();
    BuildDatePages(0, 0);
    FillTransferPages(0, 0);
    ++page;
    int pages = BuildPersonnelPages();
    insertContent(1, 0, 0, QStringLiteral("2. УЧЕТ ЛИЧНОГО СОСТАВА"), page, page + pages - 1);
    page += pages;
    pages = BuildCoursePages(page);
    // Written after the course rows because its range needs the total that BuildCoursePages
    // returns.
    insertContent(2, 0, 0, QStringLiteral("3. УЧЕТ ПОСЕЩАЕМОСТИ И ТЕКУЩЕЙ УСПЕВАЕМОСТИ"), page, page + pages - 1);
    // This and the summary work over the dates of all courses at once, so they follow the course
    // pages.
    UpdateCourseAbsentCounts();
    FillCourseSummary();
}

void RunJournalReport(int SchoolYear, int TermId, int GroupId)
{
    const auto report = std::make_unique<TJournalReport>();
    // The query for the period in Build already filters by all three fields, so they are set
    // before the call.
    report->FSchoolYear = SchoolYear;
    report->FTermId = TermId;
    report->FGroupId = GroupId;
    report->Build();
}
