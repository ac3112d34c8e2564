// The teaching-load reports: the load chart's variables, lists and fill
// calls of one teacher, and the planned volume by the number of learners.
#include "ModuleTest.h"

#include "ReportTeachingLoadUnit.h"
#include "StatementRecorder.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

namespace {

// School year 1 (2026-2027; sizes 0, so 100, 30 and 15) with the autumn
// term 1 and its week of 09.11.2026. Group 111 (speciality 1, intake 1,
// curriculum 1) of the first course with 31 learners. Тактика (1) and a
// discipline without title (2) by 9501 (a colonel) on Monday and Tuesday
// of that week, in the complex plan of 111 and the first course's stream;
// 9502 without lessons or rank.
// Curriculum: Тактика 60 hours in term-list entry 1 (40 more in entry 2,
// even), of them 20 stream lectures, 16 hours in subgroups of fifteen, a
// war game of 8 and 4 group hours; История 20 stream hours in entry 1.
const char *const kLoadSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate, stream_size, group_size, small_size) VALUES
  (1, '2026-2027', '2026-09-01', '2027-08-31', 0, 0, NULL);
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (1, 'Осенний семестр', 1, '01.09.2026', '31.01.2027', 1);
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, number) VALUES (1, 1, '1 семестр', 1), (2, 1, '2 семестр', 2);
INSERT INTO faculty (idfaculty, faculty) VALUES (1, 'Командный факультет');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (1, 'Кафедра тактики', 1);
INSERT INTO edu_direction (edu_direct_id, name, program_level) VALUES (1, 'Управление', 3);
INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (1, 'КУ', 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'Требования КУ');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (1, 'План КУ', 1);
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (1, '2026', 'Набор 2026 года', 1);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 1);
INSERT INTO groupname (gid, name, year, idfaculty, f_militaryprofession, syid) VALUES (1, '111', 1, 1, 1, 1);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (1, 1, '111', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) SELECT 9000 + n, 'Курсант' || n, 'Иван', 'Иванович'
  FROM generate_series(1, 31) n;
INSERT INTO groupuser (mid, gid, cid) SELECT 9000 + n, 1, -1 FROM generate_series(1, 31) n;
INSERT INTO courses (cid, title, course_index) VALUES (1, 'Тактика', 'Б1.О.01'), (2, '', 'Б1.О.02'), (3, 'История', 'Б1.О.03');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (1, 1, 1), (3, 1, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (1, 1, 1), (2, 1, 3);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES
  (1, 1, 1, 60, 't'), (1, 2, 1, 40, 't'), (2, 1, 1, 20, 't');
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (1, 'Тактика', 1), (2, 'История', 2);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid) VALUES
  (1, 1, 1, 1), (2, 1, 2, 1), (3, 2, 1, 1);
INSERT INTO eventtools (typeid, typename, lessontype) VALUES (901, 'Лекция', 1), (902, 'Практическое занятие', 3),
  (58, 'Военная игра', 2);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (1, 901, 20), (1, 902, 16), (1, 58, 8), (1, 54, 4), (1, 49, 0), (2, 901, 10), (3, 901, 20);

INSERT INTO military_rank (id_mil_rank, name, title) VALUES (901, 'полковник', 'полковник');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9501, 'Морозов', 'Игорь', 'Петрович'),
  (9502, 'Новиков', 'Олег', 'Ильич');
INSERT INTO xp_personal_file (mid, "MilitaryRank") VALUES (9501, 901), (9502, NULL);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (1, 'Основное', 1);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES (1, '11 неделя', '2026-11-09', '2026-11-15', 1);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (1, 1, 1);
INSERT INTO periods (lid, name, starttime) VALUES (1, '1 пара', 540);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, hours, pair_type_id, idcathedra) VALUES
  (1, 1, 1, 1, 1, 1, ARRAY[9501], 2, 901, 1), (2, 1, 2, 1, 1, 2, ARRAY[9501], 2, 902, 1);
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_term, id_school_year) VALUES (1, 'КТП 111', 1, 1, 1);
INSERT INTO complex_thematic_planning_items (id_ctp, gid, mid, hours) VALUES (1, 1, ARRAY[9501], 2);
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term, id_school_year) VALUES (1, 'Поток 1 курса', 1, 1);
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, hours) VALUES (1, 1, 2);
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsi, gid, mid) VALUES (1, ARRAY[1], ARRAY[9501]);
)SQL";

// Checks two report builders against one small data set whose results can be worked out by hand.
// BuildReport45Data sets variables and fills tmp_report_45 with a teacher's lessons;
// BuildReport54Data fills tmp_rpt_54 with planned hours and tmp_report_54 with the volume. A test
// calls a builder, then looks at the variables, the recorded SQL or the rows of these tables. Each
// build replaces the rows of the one before, so they have to be read before the next call. The
// data is loaded once, and a test that changes it has to put it back.
class TeachingLoad : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kLoadSql));
        // errorOf gives the database's message, empty on success, so a failed load shows up here
        // and not as wrong figures later.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Joins the columns of a row with | and the rows with ; in text order, so the result does not
    // depend on the order in the table. concat_ws skips a NULL together with its separator, which
    // shifts the columns after it, whereas an empty string stays visible as ||. Values that
    // contain ; would be split into two rows.
    QStringList rows(const QString &Columns, const QString &Table)
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(r, ';' ORDER BY r) FROM (SELECT concat_ws('|', ")
                                        + Columns + QStringLiteral(") AS r FROM ") + Table + QStringLiteral(") q"));
        // string_agg over no rows gives NULL, which arrives as an empty text. Splitting that would
        // give a list with one empty entry, so an empty list is returned instead.
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    static QString var(const TxpMemParamManager &V, const char *Name)
    {
        return V.GetParam(QString::fromUtf8(Name)).toString();
    }
    // One caption for each mode, in the order term, month, week. The builder takes the one at the
    // index of the mode and adds a full stop.
    const std::array<QString, 3> captions{QStringLiteral("Осенний семестр"), QStringLiteral("Ноябрь"),
                                          QStringLiteral("11 неделя")};
};

// The two lessons fall on 09.11.2026 and 10.11.2026. The term, November and the week all contain
// both days, so each mode has to give the same lists and chart rows; only the caption, the fill
// call and the restriction differ.
TEST_F(TeachingLoad, ChartOfATeacherByTermMonthAndWeek)
{
    struct Case
    {
        int mode;
        // Only the entry at the index of the mode is set: term key 1, month number 11 or week key
        // 1.
        std::array<int, 3> values;
        const char *term;    // Семестр
        const char *call;    // the fill call as recorded
        // Compared with the end of the lesson query, so the blanks around it count.
        const char *restriction;
    };
    const Case cases[] = {
        {0, {1, 0, 0}, "Осенний семестр.",
         "SELECT xp_fill_report_45(1::integer,1::integer,1::integer,0::integer,9501::integer);", " and v.trmid=1 "},
        {1, {0, 11, 0}, "Ноябрь.", "SELECT xp_fill_report_45m(1,11,1,0,9501);",
         " and extract(month from v.lesson_date)=11 "},
        {2, {0, 0, 1}, "11 неделя.", "SELECT xp_fill_report_45w(1,1,1,0,9501);", " and v.week_id=1 "},
    };
    for (const Case &c : cases) {
        TxpMemParamManager v;
        // Starts anew for each case, before the build, so the statements examined below belong to
        // this mode alone.
        xp::testing::StatementRecorder recorder;
        BuildReport45Data(c.mode, 1, c.values, captions, 1, 0, 9501, v);
        EXPECT_EQ(var(v, "Факультет"), QStringLiteral("Командный факультет")) << c.mode;
        EXPECT_EQ(var(v, "Семестр"), QString::fromUtf8(c.term)) << c.mode;
        EXPECT_EQ(var(v, "Преподаватель"), QStringLiteral("Морозов Игорь Петрович")) << c.mode;
        // A rank is followed by a blank; a teacher without one gets an empty string, as the next
        // test shows.
        EXPECT_EQ(var(v, "Звание"), QStringLiteral("полковник ")) << c.mode;
        // Discipline 2 has an empty title, which this list shows as "н/д", while the chart rows
        // below keep it empty.
        EXPECT_EQ(var(v, "Дисциплины"), QStringLiteral("Б1.О.01 Тактика, Б1.О.02 н/д")) << c.mode;
        EXPECT_EQ(var(v, "Группы"), QStringLiteral("111")) << c.mode;
        EXPECT_EQ(var(v, "УчПланы"), QStringLiteral("КТП 111")) << c.mode;
        EXPECT_EQ(var(v, "Потоки"), QStringLiteral("Поток 1 курса")) << c.mode;
        ASSERT_FALSE(recorder.texts().isEmpty());
        // The fill call has to be the builder's last statement. It is compared before rows() sends
        // a query of its own.
        EXPECT_EQ(recorder.texts().last(), QString::fromUtf8(c.call)) << c.mode;
        // The place of the lesson query among the statements is not fixed, so all are searched.
        // The table and the restriction have to be found in the same statement.
        bool restricted = false;
        for (const QString &t : recorder.texts())
            restricted = restricted || (t.contains(QStringLiteral("FROM vw_schedule v")) && t.endsWith(QString::fromUtf8(c.restriction)));
        EXPECT_TRUE(restricted) << c.mode;
        // The chart: both lessons of the week by day and period.
        EXPECT_EQ(rows(QStringLiteral("lesson_date, day_of_week, period_name, course_name, group_names, lesson_kind, hours"),
                       QStringLiteral("tmp_report_45")),
                  (QStringList{QStringLiteral("2026-11-09|1|1 пара|Тактика|111|Лекция|2"),
                               QStringLiteral("2026-11-10|2|1 пара||111|Практическое занятие|2")}))
            << c.mode;
    }
}

TEST_F(TeachingLoad, ATeacherWithoutLessonsOrRankAndNothingChosen)
{
    TxpMemParamManager v;
    // Month 0 stands for nothing chosen: the term variable stays empty although a caption for the
    // month is passed. The 0 after the captions, where the chart test passes 1, leaves the faculty
    // empty.
    BuildReport45Data(1, 1, {0, 0, 0}, captions, 0, 0, 9502, v);
    EXPECT_EQ(var(v, "Семестр"), QString());
    EXPECT_EQ(var(v, "Факультет"), QString());
    EXPECT_EQ(var(v, "Звание"), QString());
    // Unlike the variables above, an empty list is spelled out as a word.
    for (const char *name : {"Дисциплины", "Группы", "УчПланы", "Потоки"})
        EXPECT_EQ(var(v, name), QStringLiteral("нет")) << name;
    EXPECT_EQ(rows(QStringLiteral("rn"), QStringLiteral("tmp_report_45")), QStringList());
}

TEST_F(TeachingLoad, PlannedVolumeByTheNumberOfLearners)
{
    TxpMemParamManager v;
    xp::testing::StatementRecorder recorder;
    BuildReport54Data(v, nullptr, 1, 1, 0, 0, 0, 0, 0, true);
    ASSERT_FALSE(recorder.texts().isEmpty());
    // The recorded call repeats the numbers in the order they were passed and turns the final true
    // into 1.
    EXPECT_EQ(recorder.texts().last(), QStringLiteral("SELECT xp_fill_report_54(1,1,0,0,0,0,0,1);"));
    // 31 learners, a group of 30 (the year's 0): two groups, three subgroups
    // of fifteen, one stream; no group hours, no group count.
    // Empty values shown as "-".
    QStringList shown;
    // rows() would skip NULL columns, and with twenty columns nobody could tell which were
    // missing. The cast comes first because COALESCE needs both values of one type.
    for (const char *c : {"cathedra", "milprof", "school_year", "eyid", "mpid", "kurs", "discipline", "students",
                          "hrs_total", "hrs_stream", "hrs_group", "hrs_15", "hrs_8", "hrs_small", "war_games",
                          "stream_count", "group_count", "group15_count", "group8_count", "small_group_count"})
        shown << QStringLiteral("COALESCE(CAST(%1 AS text), '-')").arg(QLatin1String(c));
    // For Тактика the total of 60 is the trim_time of entry 1, not the sum of the hours by type,
    // which is 20 + 16 + 8 + 4 = 48; the 40 of entry 2 stay out. The 12 group hours are the 8 of
    // the war game and the 4 of type 54, and the 8 appear again under war_games. With 31 learners,
    // 31 / 30 rounds up to 2 groups and 31 / 15 to 3 subgroups.
    EXPECT_EQ(rows(shown.join(QStringLiteral(", ")), QStringLiteral("tmp_rpt_54")),
              (QStringList{QStringLiteral("Кафедра тактики|КУ|1|1|1|1|История|31|20|20|-|-|-|-|-|1|-|-|-|-"),
                           QStringLiteral("Кафедра тактики|КУ|1|1|1|1|Тактика|31|60|20|12|16|-|-|8|1|2|3|-|-")}));
    // The volume: 20 × 1 + 12 × 2 + 16 × 3 for Тактика.
    EXPECT_EQ(rows(QStringLiteral("discipline, volume"), QStringLiteral("tmp_report_54")),
              (QStringList{QStringLiteral("История|20"), QStringLiteral("Тактика|92")}));

    struct Case
    {
        const char *name;
        // 0 leaves a filter out, so each case below sets one filter and shows its effect alone.
        int cathedra, courseYear, level, profession, faculty;
        // The number of rows expected in tmp_rpt_54, where the unfiltered result has two, one for
        // each discipline.
        int rows;
    };
    // The data has cathedra 1, course year 1, level 3, profession 1 and faculty 1; the cases named
    // "another" ask for a key that differs from these.
    const Case cases[] = {
        {"the cathedra", 1, 0, 0, 0, 0, 2},  {"another cathedra", 99, 0, 0, 0, 0, 0},
        {"the course year", 0, 1, 0, 0, 0, 2}, {"another course year", 0, 2, 0, 0, 0, 0},
        {"another level", 0, 0, 4, 0, 0, 0}, {"another profession", 0, 0, 0, 7, 0, 0},
        {"another faculty (the volume only)", 0, 0, 0, 0, 5, 2},
    };
    for (const Case &c : cases) {
        // The builder takes the faculty first, whereas the case lists it last.
        BuildReport54Data(v, nullptr, 1, 0, c.faculty, c.cathedra, c.courseYear, c.level, c.profession, true);
        EXPECT_EQ(rows(QStringLiteral("discipline"), QStringLiteral("tmp_rpt_54")).size(), c.rows) << c.name;
    }
    // Reads what the last case left behind. Faculty 5 keeps both rows of tmp_rpt_54 but empties
    // the volume table, so that case has to stay at the end of the list.
    EXPECT_EQ(rows(QStringLiteral("discipline"), QStringLiteral("tmp_report_54")), QStringList());
}

// Changes the shared links of one discipline, builds the report without a filter and then for the
// new cathedra, and restores the links.
TEST_F(TeachingLoad, ADisciplineCountsForEachCathedraItIsLinkedWith)
{
    // История is no cathedra's main discipline and also belongs to a second one.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (2, 'Кафедра истории', 1); "
        "UPDATE course2cathedra SET is_main = 0 WHERE cid = 3; "
        "INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (3, 2, 0);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpMemParamManager v;
    BuildReport54Data(v, nullptr, 1, 1, 0, 0, 0, 0, 0, true);
    // Copied out now, because the next build overwrites the table.
    const QStringList all = rows(QStringLiteral("cathedra, discipline, hrs_total"), QStringLiteral("tmp_rpt_54"));
    BuildReport54Data(v, nullptr, 1, 1, 0, 2, 0, 0, 0, true);
    const QStringList second = rows(QStringLiteral("cathedra, discipline, hrs_total"), QStringLiteral("tmp_rpt_54"));
    // Restores the data before the comparisons, so the other tests find it as loaded even when one
    // of these fails. The link is deleted before the cathedra it points to.
    db().errorOf(QStringLiteral("DELETE FROM course2cathedra WHERE cid = 3 AND cathedraid = 2; "
                                "UPDATE course2cathedra SET is_main = 1 WHERE cid = 3; DELETE FROM cathedras WHERE idcathedra = 2;"));
    // The 20 hours are not divided between the two cathedras: each gets a row with the full 20.
    EXPECT_EQ(all, (QStringList{QStringLiteral("Кафедра истории|История|20"), QStringLiteral("Кафедра тактики|История|20"),
                                QStringLiteral("Кафедра тактики|Тактика|60")}));
    // The filter picks the link with cathedra 2 and drops the row of the same discipline under
    // cathedra 1.
    EXPECT_EQ(second, QStringList{QStringLiteral("Кафедра истории|История|20")});
}

} // namespace
