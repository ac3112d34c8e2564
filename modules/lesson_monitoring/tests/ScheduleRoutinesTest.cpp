// The server routines of the control-plan timetable view and its prints:
// each fills its session table on the caller's connection with the columns
// the view, its filters and the templates read.
#include "MonitoringFixture.h"

#include "Field.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <memory>

namespace {

using lesson_monitoring_tests::MonitoringTest;

class ScheduleRoutines : public MonitoringTest
{
protected:
    // Rows of a query on the program's connection, cells joined by "|".
    QStringList rows(const QString &SQL)
    {
        // The session tables can be seen only on the connection that filled them, so they are read
        // back through the data module here and not through db().
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->Fields().Count(); ++i)
                cells << q->Fields()[i]->AsString();
            // A one-column row is the bare value without a bar, and a query without rows gives an
            // empty list. Callers take value(0) where they want text, which turns a missing row
            // into an empty string instead of an out-of-range access. A bar inside a cell is not
            // escaped.
            out << cells.join(u'|');
        }
        return out;
    }
    QString year() { return scalar(QStringLiteral("SELECT xp_fget_cur_school_year('2026-11-11')")); }
    // A week can belong to several study periods, so min() settles on one of them. The key stays
    // text because it is pasted into the SQL of the calls.
    QString term() { return scalar(QStringLiteral("SELECT min(trmid) FROM term_weeks WHERE week_id = 3")); }
};

TEST_F(ScheduleRoutines, EachFillsItsTableWithTheColumnsItsReadersNeed)
{
    const QString y = year();
    const struct
    {
        // Call is the complete statement, Table what it fills, and Columns a select list pasted
        // unchanged into the check at the end of the loop. Table names are written in mixed case
        // but unquoted, so PostgreSQL folds them to lower case and ScheduleT matches schedulet.
        QString Call, Table, Columns;
        // The routine counts this table's rows.
        bool Counted = true;
    } cases[] = {
        {QStringLiteral("select qdm_fill_schedule_week(%1, 3, 0)").arg(y), QStringLiteral("ScheduleT"),
         QStringLiteral("tid, gid, year, groupname, sheid, sh_cid, cid, day_of_week, starttime, lesson_date, period, "
                        "week_id, sh_var_id, full_day, process_id, hours, gid1, part, st_state_id, state_color, "
                        "roomnames, name1, coursename, course_alias, theme, event_alias, teachers, teachermids, roomids")},
        {QStringLiteral("select qdm_fill_schedule_print(3)"), QStringLiteral("ScheduleTP"),
         QStringLiteral("sgid, period, groupname, day_of_week, day_name, periodname, periodtime, cell")},
        {QStringLiteral("select qdm_fill_schedule_print_ILU(%1, 3)").arg(y), QStringLiteral("ScheduleTP"),
         QStringLiteral("sgid, period, groupname, day_of_week, day_name, periodname, periodtime, cell")},
        {QStringLiteral("select qdm_fill_group_schedule_list(%1, 3, null, null, 0, 0, null)").arg(term()),
         QStringLiteral("tmptable1_qova877"), QStringLiteral("gid, groupname, lesson_date, m_num, lid, periodname, cell, lesson_desc")},
        {QStringLiteral("select print_schedule_month_sy(%1, 0, 1, '2026-11-01', '2026-11-30', true)").arg(y),
         QStringLiteral("tmp_schedule_month"), QStringLiteral("gid, groupname, lesson_date, period, periodname, cell")},
        {QStringLiteral("select print_schedule_month_sy(%1, 0, 1, '2026-11-01', '2026-11-30', true)").arg(y),
         QStringLiteral("tmp_groups"), QStringLiteral("gid, name, course"), false},
    };
    // Two cases fill ScheduleTP one after the other on the same connection. The comparison of
    // counts therefore also shows that a routine replaces the earlier rows: if 20 rows stayed and
    // 20 were added, the table would hold 40 against a result of 20.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Call.toStdString());
        const int filled = xp::sqlInt(c.Call);
        EXPECT_GT(filled, 0);
        const QString count = rows(QStringLiteral("SELECT count(*) FROM %1").arg(c.Table)).value(0);
        if (c.Counted)
            EXPECT_EQ(count, QString::number(filled)) << c.Table.toStdString();
        // For tmp_groups, whose rows the result of the call does not count, this is what shows
        // that the table was filled at all.
        EXPECT_GT(count.toInt(), 0) << c.Table.toStdString();
        // Every column the readers name, by a query that fails without one.
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2) x").arg(c.Columns, c.Table)), QStringList{count});
    }
}

TEST_F(ScheduleRoutines, TheWeekHasOneRowPerLessonAndThePlannedDaysOfItsGroups)
{
    const QString y = year();
    // A subgroup's lesson and a holiday of group 121 on Wednesday.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO groupname (gid, name, owner_gid, cid, ideducationlevel, idfaculty) "
                    "VALUES (951, '121/1', 7, 5, 1, NULL); "
                    "INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours) "
                    "SELECT sh_var_id, 4, (SELECT min(lid) FROM periods WHERE s_year_id = %1 AND status <> 0), 951, 5, "
                    "ARRAY[2], ARRAY[]::integer[], 2 FROM qdm_weeks WHERE week_id = 3; "
                    "INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to) "
                    "SELECT 1, 7, 9, wstart_date + 2, wstart_date + 2 FROM qdm_weeks WHERE week_id = 3")
                                 .arg(y))
                    .isEmpty());
    // Counted after the inserts above, so the subgroup's new lesson is part of the expected
    // number. The lessons are those of the variant that the week itself names.
    const int lessons = scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule s JOIN qdm_weeks w ON w.sh_var_id = "
                                              "s.sh_var_id WHERE w.week_id = 3")).toInt();
    xp::sqlInt(QStringLiteral("select qdm_fill_schedule_week(%1, 3, 0)").arg(y));
    // Planned days stand in the same table with sheid 0, so the condition keeps them out of the
    // lesson count.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM ScheduleT WHERE sheid > 0")), QStringList{QString::number(lessons)});
    // The subgroup keeps its own key here; the view folds it.
    EXPECT_EQ(rows(QStringLiteral("SELECT gid, gid1, cid, day_of_week, teachermids FROM ScheduleT WHERE gid = 951")),
              QStringList{QStringLiteral("951|951|5|4|2")});
    // The holiday: a planned full-day event without a record.
    const QStringList planned =
        rows(QStringLiteral("SELECT gid, sheid, process_id, full_day, day_of_week, event_alias FROM ScheduleT WHERE "
                            "process_id > 0 AND gid = 7 AND day_of_week = 3"));
    // Days are numbered from 1 at the start of the week: the holiday was entered at wstart_date +
    // 2 and comes back as day 3. Exactly one row is expected, so a holiday repeated for several
    // periods would fail.
    EXPECT_EQ(planned, QStringList{QStringLiteral("7|0|9|True|3|П")}) << planned.join(u',').toStdString();
    // One faculty's groups only.
    xp::sqlInt(QStringLiteral("select qdm_fill_schedule_week(%1, 3, 2)").arg(y));
    // A row's faculty is looked up through its main group: 951 has the owner 7, so group 7 is
    // joined, while a group without an owner is joined itself. The group's own idfaculty counts
    // first, and a null or 0 there falls back to the faculty of its cathedra.
    const QStringList faculties = rows(QStringLiteral(
        "SELECT DISTINCT coalesce(nullif(g.idfaculty, 0), c.faculty) FROM ScheduleT t JOIN groupname g ON g.gid = "
        "coalesce(nullif((SELECT owner_gid FROM groupname WHERE gid = t.gid), 0), t.gid) LEFT JOIN cathedras c ON "
        "c.idcathedra = g.idcathedra"));
    // An empty result passes as well, because the check is that no other faculty gets in, not that
    // faculty 2 has lessons this week. A row whose faculty can't be found would add an empty entry
    // and fail.
    EXPECT_TRUE(faculties.isEmpty() || faculties == QStringList{QStringLiteral("2")}) << faculties.join(u',').toStdString();
}

// The week's study period on a variant of its own: the week view and the
// weekly print take that variant's lessons, not those of the week's own.
TEST_F(ScheduleRoutines, AWeekOfAStudyPeriodOnAnotherVariantShowsThatVariantsLessons)
{
    const QString y = year();
    // The week's study periods as they were, put back at the end: the suite
    // shares its database.
    QString restore = QStringLiteral("DELETE FROM qdm_schedule WHERE sheid = 95311; DELETE FROM qdm_schedule_variants WHERE sh_var_id = 9531; ");
    // The old values have to be read before the update below overwrites them. A null variant is
    // fetched as the word NULL and pasted back unquoted: a row "12|NULL" becomes SET sh_var_id =
    // NULL WHERE tw_id = 12.
    for (const QString &row : rows(QStringLiteral("SELECT tw_id, coalesce(sh_var_id::text, 'NULL') FROM term_weeks WHERE week_id = 3")))
        restore += QStringLiteral("UPDATE term_weeks SET sh_var_id = %2 WHERE tw_id = %1; ").arg(row.section(u'|', 0, 0), row.section(u'|', 1, 1));
    // Comparing the error text with an empty string, rather than testing isEmpty(), makes a
    // failure print the database's message.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) "
                  "SELECT 9531, 'Вариант периода', s_year_id FROM qdm_schedule_variants v JOIN qdm_weeks w ON "
                  "w.sh_var_id = v.sh_var_id WHERE w.week_id = 3; "
                  "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours) "
                  "VALUES (95311, 9531, 2, (SELECT min(lid) FROM periods WHERE s_year_id = %1 AND status <> 0), 7, 5, "
                  "ARRAY[2], ARRAY[]::integer[], 2); "
                  "UPDATE term_weeks SET sh_var_id = 9531 WHERE week_id = 3")
                               .arg(y)),
              QString());
    xp::sqlInt(QStringLiteral("select qdm_fill_schedule_week(%1, 3, 0)").arg(y));
    // The full list is compared, so this one row shows both that the period's lesson is there and
    // that the lessons of the week's own variant are not.
    EXPECT_EQ(rows(QStringLiteral("SELECT sheid, sh_var_id, gid, day_of_week FROM ScheduleT WHERE sheid > 0")),
              QStringList{QStringLiteral("95311|9531|7|2")});
    // The print gets just the week number, so it has to find the study period's variant by itself.
    xp::sqlInt(QStringLiteral("select qdm_fill_schedule_print(3)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT sheid, sgid, day_of_week FROM ScheduleTP")), QStringList{QStringLiteral("95311|7|2")});
    // A study period's variant of 0 is none: the week's own counts.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE term_weeks SET sh_var_id = 0 WHERE week_id = 3")), QString());
    // Counted through qdm_weeks, whose variant this test leaves alone; lesson 95311 belongs to
    // variant 9531 and stays out of the number.
    const QString own = scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule s JOIN qdm_weeks w ON w.sh_var_id = "
                                              "s.sh_var_id WHERE w.week_id = 3"));
    xp::sqlInt(QStringLiteral("select qdm_fill_schedule_week(%1, 3, 0)").arg(y));
    // Two counts in one row: all lessons, and those that are the period's lesson. With 12 lessons
    // in the week's own variant the expected text is "12|0".
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), count(*) FILTER (WHERE sheid = 95311) FROM ScheduleT WHERE sheid > 0")),
              QStringList{own + QStringLiteral("|0")});
    EXPECT_EQ(db().errorOf(restore), QString());
}

TEST_F(ScheduleRoutines, ThePrintTablesKeepTheirGroupsMonthsAndCourse)
{
    const QString y = year();
    // Subgroup 952 takes over the lowest-numbered lesson of its main group 4 in the week's
    // variant, which gives both prints a lesson to fold. If group 4 had none, the update would
    // change nothing without an error, and the check of the cell's first line below would fail on
    // an empty string.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO groupname (gid, name, owner_gid, cid) VALUES (952, '111/2', 4, 1); "
                                            "UPDATE qdm_schedule SET gid = 952 WHERE sheid = (SELECT min(s.sheid) FROM "
                                            "qdm_schedule s JOIN qdm_weeks w ON w.sh_var_id = s.sh_var_id WHERE "
                                            "w.week_id = 3 AND s.gid = 4)"))
                    .isEmpty());
    // The weekly print: a subgroup's lesson under its main group, teachers
    // only in the template with them.
    xp::sqlInt(QStringLiteral("select qdm_fill_schedule_print(3)"));
    // Zero rows would also result from a lost lesson; the cell read next by the subgroup's name
    // shows that it was kept.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM ScheduleTP WHERE sgid = 952")), QStringList{QStringLiteral("0")});
    const QString withoutTeachers = rows(QStringLiteral("SELECT cell FROM ScheduleTP WHERE subgroup = '111/2'")).value(0);
    // This call fills ScheduleTP again, so the cell without teachers had to be read before it.
    xp::sqlInt(QStringLiteral("select qdm_fill_schedule_print_ilu(%1, 3)").arg(y));
    const QString withTeachers = rows(QStringLiteral("SELECT cell FROM ScheduleTP WHERE sgid = 4 AND subgroup = '111/2'")).value(0);
    EXPECT_TRUE(withoutTeachers.startsWith(QStringLiteral("111/2\r\n"))) << withoutTeachers.toStdString();
    // The cell with teachers repeats the other one whole and goes on after a line break: "111/2",
    // the lesson's lines, then at least one more line.
    EXPECT_TRUE(withTeachers.startsWith(withoutTeachers + QStringLiteral("\r\n"))) << withTeachers.toStdString();
    // The group list of one week: its month, one group when asked.
    xp::sqlInt(QStringLiteral("select qdm_fill_group_schedule_list(%1, 3, null, null, 0, 0, array[7]::integer[])").arg(term()));
    // DISTINCT folds the lessons into one row, so another group or a second month would show up as
    // an extra entry.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT gid, m_num FROM tmptable1_qova877")),
              QStringList{QStringLiteral("7|11")});
    // A date range instead of the week.
    xp::sqlInt(QStringLiteral("select qdm_fill_group_schedule_list(%1, -1, '2026-11-09', '2026-11-10', 0, 0, null)").arg(term()));
    // On an empty table min and max are null and so is the condition, which does not read as
    // "True"; the check thus also requires that the range has lessons.
    EXPECT_EQ(rows(QStringLiteral("SELECT min(lesson_date) >= '2026-11-09' AND max(lesson_date) <= '2026-11-10' FROM "
                                  "tmptable1_qova877")),
              QStringList{QStringLiteral("True")});
    // The course: only groups of that study year; their lessons of the range.
    xp::sqlInt(QStringLiteral("select print_schedule_month_sy(%1, 0, 2, '2026-11-01', '2026-11-30', false)").arg(y));
    const QStringList groups = rows(QStringLiteral("SELECT DISTINCT course FROM tmp_groups"));
    EXPECT_EQ(groups, QStringList{QStringLiteral("2")});
    // This count is 0 for an empty table too, so the next check requires that lessons were found.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM tmp_schedule_month WHERE gid NOT IN (SELECT gid FROM tmp_groups)")),
              QStringList{QStringLiteral("0")});
    EXPECT_NE(rows(QStringLiteral("SELECT count(*) FROM tmp_schedule_month")), QStringList{QStringLiteral("0")});
}

} // namespace
