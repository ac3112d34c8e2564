// The delete and copy rules of work programmes against the real data service:
// who may delete, what is refused and why, the child rows and stored files
// that go with a programme (only once the delete is committed), the orphan
// clean-up, the dependents and the copied columns.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Streams.h"
#include "StringList.h"
#include "TableEvents.h"
#include "cxComboBox.h"
#include "list/xpCurriculumCourseLookFormUnit.h"
#include "list/xpCurriculumCourseTableEvents.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QTest>

#include <memory>

// Seeds one set of rows for the suite, then drives a grid data source set to curriculum_course, so
// that permission, deletion, copying and dependents are exercised through the table events object
// behind it. SetUp registers the module, installs a fake access service and makes person 2795 the
// current user; TearDown undoes the process-wide part. Refusals are read from the modal box that
// CanDelete opens, results from SQL queries and folder listings. The timetable cases go through
// the list form and its buttons instead, and the last test calls the duplication function of the
// database directly.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Programme 2750 of discipline 2761 (cathedra 2791, whose member is person
// 2795) with a row in each child table; 2752 with two thematic plans, 2753
// with a complex plan, 2754 in a stream plan, 2755 of a discipline of no
// cathedra of the user, 2756 whose delete the database refuses.
const char *const kRulesSql = R"SQL(
INSERT INTO curriculum (idcurriculum, cname) VALUES (2751, 'План 2751');
INSERT INTO courses (cid, title, course_index) VALUES (2761, 'Связь', 'Б1.О.30'), (2762, 'Химия', 'Б1.О.31');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (27511, 2751, 2761), (27512, 2751, 2762);
INSERT INTO cathedras (idcathedra, cathedra) VALUES (2791, 'Кафедра связи');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (2761, 2791, 1);
INSERT INTO people (mid, lastname, firstname) VALUES (2795, 'Орлов', 'Игорь');
INSERT INTO cathedra_personnel (cid, mid) VALUES (2791, 2795);
INSERT INTO school_year (xp_key, name, begdate) VALUES (2791, '2024/2025', '2024-09-01');
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version, confirm_mid, sign_mid, confirm_date, goal,
  whochange_mid) VALUES
  (2750, 'РПД Связь', 27511, 2, 2, 2795, 2795, '2024-08-30', 'Цель курса', 1), (2752, 'РПД Связь 2', 27511, 1, 2, NULL, NULL, NULL, NULL, 1),
  (2753, 'РПД Связь 3', 27511, 1, 2, NULL, NULL, NULL, NULL, 1), (2754, 'РПД Связь 4', 27511, 1, 2, NULL, NULL, NULL, NULL, 1),
  (2755, 'РПД Химия', 27512, 1, 2, NULL, NULL, NULL, NULL, 1), (2756, 'РПД Связь 6', 27511, 1, 2, NULL, NULL, NULL, NULL, 1);
INSERT INTO course_tema_plan (id, id_curriculum_course, name) VALUES (2771, 2752, 'План занятий А'), (2772, 2752, 'План занятий Б');
INSERT INTO complex_thematic_planning (id_ctp, title, id_curriculum_course, id_school_year) VALUES (2773, 'КТП группы 101', 2753, 2791);
INSERT INTO terms (trmid, title, year) VALUES (2791, 'Осенний семестр', 2791);
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term) VALUES (2774, 'КТП потока 1', 2791);
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, id_curriculum_course) VALUES (2774, 2754);
INSERT INTO curriculum_course_before (id_curriculum_course) VALUES (2750), (2752);
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num) VALUES (2750, 1, 1, 1);
INSERT INTO curriculum_course_competences (id_curriculum_course, compet_code_id) VALUES (2750, 1);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, lesson_type) VALUES (2750, 1, 1);
INSERT INTO curriculum_course_equipment (id_curriculum_course, name) VALUES (2750, 'Радиостанция');
INSERT INTO curriculum_course_homework_details (id_curriculum_course, oid, "order") VALUES (2750, 2781, 1), (2750, 2782, 2);
INSERT INTO curriculum_course_indicators (id_curriculum_course, indic_code_id) VALUES (2750, 1);
INSERT INTO curriculum_course_questions (id_curriculum_course, question) VALUES (2750, 'Вопрос');
INSERT INTO curriculum_course_rooms (id_curriculum_course, name) VALUES (2750, 'Класс связи');
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid) VALUES
  (27601, 2750, 1, 2781), (27602, 99750, 1, 2781);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES (27601, 1, 2), (27602, 1, 3);
INSERT INTO curriculum_course_rooms (id_curriculum_course, name) VALUES (99750, 'Забытый класс');
CREATE FUNCTION refuse_programme_delete() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN IF OLD.id_curriculum_course = 2756 THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$;
CREATE TRIGGER refuse_programme_delete BEFORE DELETE ON curriculum_course FOR EACH ROW EXECUTE FUNCTION refuse_programme_delete();
)SQL";

// The order matters: childRows() prints one count per table in this order, and the tests compare
// the joined string. The homework details stand sixth, which is why programme 2750 with its two
// homework rows gives "1,1,1,1,1,2,1,1,1". A table added here changes the expected strings in the
// delete test.
const char *const kChildTables[] = {
    "curriculum_course_before",      "curriculum_course_books",    "curriculum_course_competences",
    "curriculum_course_control",     "curriculum_course_equipment", "curriculum_course_homework_details",
    "curriculum_course_indicators",  "curriculum_course_questions", "curriculum_course_rooms",
};

// Replaces two pieces of process-wide state around each test, the access service and the Mid of
// the current user. A test that needs another right changes m_access.Levels instead of installing
// a service of its own.
class CurriculumCourseTableRules : public xp::testing::ModuleTest
{
protected:
    // The seed script runs once, before the first test, so the tests share its keys. errorOf()
    // gives an empty string on success; otherwise its text becomes the failure message.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kRulesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
        // The real user's Mid is kept before it is overwritten, because TearDown has to put it
        // back for whatever runs next in this process.
        m_mid = xpApp().GetUserInfo()->Mid;
        // 2795 belongs to cathedra 2791, which has discipline 2761 but not 2762. That makes
        // programme 2750 one of the user's own and 2755 a foreign one.
        xpApp().GetUserInfo()->Mid = 2795;
        m_source = std::make_unique<TxpGridEhDataSourse>(nullptr, nullptr);
        // Table name and key field tie the source to the work-programme rules; the first test
        // checks that TableEvents() then gives the expected class and key.
        m_source->setTableName(QStringLiteral("curriculum_course"));
        m_source->SetKeyField(QStringLiteral("id_curriculum_course"));
    }
    void TearDown() override
    {
        // The data source goes first, while the user and the access service it was used with are
        // still in place.
        m_source.reset();
        xpApp().GetUserInfo()->Mid = m_mid;
        // The service was handed over as the address of a member of this fixture, so the pointer
        // has to be cleared before the fixture is destroyed or it would dangle.
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Gives null when the source carries rules of another class. The first test asserts on that;
    // the others use the result directly.
    TxpTableEvents_curriculum_course *rules() const
    {
        return dynamic_cast<TxpTableEvents_curriculum_course *>(m_source->TableEvents());
    }
    // CanDelete expected to refuse with one warning box: the box's text.
    QStringList refusal(qint32 Key)
    {
        // The driver has to exist before CanDelete is called: the warning is modal and holds the
        // call until something closes it.
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) { w->close(); });
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. The
        // texts are still returned when CanDelete wrongly allows the delete.
        EXPECT_FALSE(m_source->CanDelete(Key));
        // The text of each box seen is collected, so comparing with a list of one entry also fails
        // when no box or a second one appeared.
        QStringList texts;
        for (const auto &seen : driver.seen())
            texts << seen.text;
        return texts;
    }
    // The content is a dummy, as the tests compare the names in a folder and not the bytes.
    static void put(const QString &Path)
    {
        TMemoryStream stream(QByteArray("file"));
        dataModule().qdmConnection()->UploadStream(stream, Path, false);
    }
    // Turns the listing into a QStringList so that a whole folder can be compared at once; an
    // empty list means that no file is left there.
    static QStringList listed(const QString &Folder)
    {
        TStringList files;
        dataModule().qdmConnection()->GetDirectoryListing(Folder, files);
        QStringList l;
        for (int i = 0; i < files.Count(); ++i)
            l << files.Strings(i);
        return l;
    }
    // Counts the rows of one programme in each of kChildTables and joins the counts with commas.
    // The table name is put into the text because SQL takes no parameter in that place.
    QString childRows(qint32 Programme)
    {
        QStringList counts;
        for (const char *t : kChildTables)
            counts << scalar(QStringLiteral("select count(*) from %1 where id_curriculum_course = %2").arg(QString::fromLatin1(t)).arg(Programme));
        return counts.join(u',');
    }

    // Shared by the two timetable tests. The argument is pasted into the script as a bare SQL
    // word, so it has to be a literal such as NULL or 0. A fatal assertion inside leaves only this
    // helper, so a caller should not go on working after it.
    void teacherInTheTimetableDeletes(const char *TermWeekVariant);

    xp::TModuleRegistry m_modules;
    // Each test starts with a fresh object at the full level; entries put into Levels then set the
    // level of a single named object.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpGridEhDataSourse> m_source;
    qint32 m_mid = 0;
};

TEST_F(CurriculumCourseTableRules, TheRulesAreThoseOfWorkProgrammes)
{
    // Fatal, because the next line dereferences the pointer.
    ASSERT_TRUE(rules());
    EXPECT_EQ(rules()->GetKeyField(), QStringLiteral("id_curriculum_course"));
}

// Each of the three programmes has one kind of plan only, so each case reaches a different
// refusal. The year in brackets is found by two routes: plan 2773 names school year 2791 itself,
// while stream plan 2774 names term 2791, whose year is 2791. Both end in "2024/2025".
TEST_F(CurriculumCourseTableRules, PlansOfTheProgrammeRefuseTheDeleteEvenForAnAdministrator)
{
    const struct
    {
        qint32 Key;
        const char *Warning;
    } cases[] = {
        {2752, "Нельзя удалить учебную программу РПД Связь 2. Существуют тематические планы занятий: \r\nПлан занятий А, План занятий Б"},
        {2753, "Нельзя удалить учебную программу РПД Связь 3. Существуют КТП: \r\nКТП группы 101 (2024/2025)"},
        {2754, "Нельзя удалить учебную программу РПД Связь 4. Существуют КТП потока: \r\nКТП потока 1 (2024/2025)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(refusal(c.Key), QStringList{QString::fromUtf8(c.Warning)});
    }
    // The counter-case: 2750 has rows in all the child tables but no plan of the three kinds, so
    // child rows alone do not block a delete.
    EXPECT_TRUE(m_source->CanDelete(2750));
}

TEST_F(CurriculumCourseTableRules, AFullUserWhoReadsTheAdministratorObjectDeletesOnlyProgrammesOfHisDisciplines)
{
    // Reading level on the administrator object is what switches the discipline check on.
    // Programme 2750 leads through detail 27511 to discipline 2761 and cathedra 2791, where the
    // user is a member; 2755 leads through 27512 to discipline 2762, which has no cathedra.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    EXPECT_TRUE(m_source->CanDelete(2750));
    EXPECT_EQ(refusal(2755), QStringList{QStringLiteral("Нет доступа к данной учебной программе.")});
    // Another level on the administrator object skips the check.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Нет"));
    // The same programme that was refused above is now allowed, so the refusal came from the level
    // and not from the data of 2755.
    EXPECT_TRUE(m_source->CanDelete(2755));
}

// A teacher of the discipline in this year's timetable may delete; the week
// is stored as the weeks editor stores it, the term keeping the week's own
// variant: NULL where it equals the week's, 0 for a year left without one.
void CurriculumCourseTableRules::teacherInTheTimetableDeletes(const char *TermWeekVariant)
{
    // With the discipline check on, programme 2755 would be refused as in the test above, since
    // its discipline 2762 has no cathedra. Only the timetable row inserted next can allow the
    // delete.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    // The chain the rule has to follow: schedule row 27951 names teacher 2795 and discipline 2762
    // under variant 2793, week 2794 has that variant, and term 2792 ties the week to school year
    // 2792. The term's own variant for the week, %1, is the one value that differs between the two
    // tests.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (2792, '2026/2027', '2026-09-01', '2027-08-31'); "
                  "INSERT INTO terms (trmid, title, year) VALUES (2792, 'Осенний семестр', 2792); "
                  "INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (2793, 'Осень 2026', 2792); "
                  "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES "
                  "(2794, '11 неделя', '2026-11-09', '2026-11-15', 2793); "
                  "INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES (2794, 2792, %1, '11 неделя', 11); "
                  "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, gid, cid, teacher_mid) "
                  "VALUES (27951, 2793, 3, 1, 2762, '{2795}');")
                  .arg(QString::fromLatin1(TermWeekVariant))),
              QString());
    // The year just inserted has to be the current one, or the timetable row would not count as
    // this year's. Checked here so that a wrong year shows up as such and not as a refused delete
    // further down.
    ASSERT_EQ(scalar(QStringLiteral("select xp_fget_cur_school_year(now())")), QStringLiteral("2792"));
    // The list as the main window opens it, on the programme's curriculum
    // (of a standard of the higher level, the discipline in its demand).
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES (1, 'Высшее образование', "
                  "'ВО', 'ВО') ON CONFLICT DO NOTHING; "
                  "INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (2751, 1, 'Специалитет'); "
                  "INSERT INTO edu_direction (edu_direct_id, program_level) VALUES (2751, 2751); "
                  "INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (2751, 'ВУС-751', 'Связист', 2751); "
                  "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2751, 2751, 'КТ 2751'); "
                  "INSERT INTO q_demand_disciplines (q_demand_id, cid, hours) VALUES (2751, 2761, 72), (2751, 2762, 72); "
                  "UPDATE curriculum SET q_demand_id = 2751 WHERE idcurriculum = 2751;")),
              QString());
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpCurriculumCourseLookForm");
    // The registry creates the form by its class name; the cast gives null for another class, and
    // the assertion below stops the test then. The pointer owns the form until the test ends.
    std::unique_ptr<TxpCurriculumCourseLookForm> list(qobject_cast<TxpCurriculumCourseLookForm *>(m_modules.CreateForm(request)));
    ASSERT_TRUE(list);
    list->show();
    // Curriculum 2751 and discipline 2762 meet in detail 27512, which only programme 2755 uses.
    // The list is thus narrowed to one row, and the CurrentID check makes sure that the Delete
    // button acts on that row.
    ASSERT_TRUE(SelectComboByKey(list->cbCurriculum, 2751));
    ASSERT_TRUE(SelectComboByKey(list->cbCourse, 2762));
    QTest::mouseClick(list->RefreshButton, Qt::LeftButton);
    ASSERT_EQ(list->DataSource()->CurrentID(), 2755);
    // Set up before the click, because the confirmation is modal and the click does not return
    // until it has been answered.
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.press(QStringLiteral("Да"));
    QTest::mouseClick(list->DeleteButton, Qt::LeftButton);
    // Nothing pending means that the queued "Да" was used, so the question was really asked and
    // the delete did not just pass without it.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course where id_curriculum_course = 2755")), QStringLiteral("0"));
}

// NULL in the term's row means that the variant has to come from the week itself, 2793. Comparing
// the term's column alone with the schedule would find nothing, as NULL equals no value in SQL.
TEST_F(CurriculumCourseTableRules, ATeacherInTheTimetableOfAWeekOnItsOwnVariantDeletes)
{
    teacherInTheTimetableDeletes("NULL");
}

// The case a plain coalesce would miss: 0 is not NULL, so it would be taken as the variant and
// match no schedule row. The week's own variant, 2793, has to be used here too.
TEST_F(CurriculumCourseTableRules, ATeacherInTheTimetableOfAWeekBoundThrough0Deletes)
{
    teacherInTheTimetableDeletes("0");
}

TEST_F(CurriculumCourseTableRules, TheDeleteTakesTheChildRowsAndThenTheStoredFiles)
{
    // The homework folders are named by programme and then by the oid of the homework row, so 2781
    // and 2782 below match the two rows seeded for 2750.
    put(QStringLiteral("curriculum-course\\2750\\files\\Программа.docx"));
    put(QStringLiteral("curriculum-course-homework-details\\2750\\2781\\Задание.pdf"));
    put(QStringLiteral("curriculum-course-homework-details\\2750\\2782\\Схема.pdf"));
    // Shows that each listed table has something to lose; without it the zeros after the delete
    // would prove nothing.
    EXPECT_EQ(childRows(2750), QStringLiteral("1,1,1,1,1,2,1,1,1"));
    // Later tests read programme 2750 again, so they cannot run on the state that this call
    // leaves.
    ASSERT_TRUE(m_source->DeleteNode(2750));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course where id_curriculum_course = 2750")), QStringLiteral("0"));
    EXPECT_EQ(childRows(2750), QStringLiteral("0,0,0,0,0,0,0,0,0"));
    // The neighbour's single row, in the first table, has to survive: the child deletes are
    // limited to the key given.
    EXPECT_EQ(childRows(2752), QStringLiteral("1,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\2750\\files\\")), QStringList());
    EXPECT_EQ(listed(QStringLiteral("curriculum-course-homework-details\\2750\\2781\\")), QStringList());
    EXPECT_EQ(listed(QStringLiteral("curriculum-course-homework-details\\2750\\2782\\")), QStringList());
}

// The seeded trigger raises an exception for 2756 before the row is deleted. A removed file could
// not be brought back by a rollback, hence the rule that files go only after the commit.
TEST_F(CurriculumCourseTableRules, ADeleteTheDatabaseRefusesKeepsTheStoredFiles)
{
    put(QStringLiteral("curriculum-course\\2756\\files\\Программа.docx"));
    EXPECT_ANY_THROW(m_source->DeleteNode(2756));
    // The row has to be there still; otherwise the file left in its folder would prove nothing
    // about a refused delete.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course where id_curriculum_course = 2756")), QStringLiteral("1"));
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\2756\\files\\")), QStringList{QStringLiteral("Программа.docx")});
}

TEST_F(CurriculumCourseTableRules, TheOrphanCleanUpLeavesTheRowsOfExistingProgrammes)
{
    // The seed has rows of programme 99750, which does not exist: a room, and detail 27602 with an
    // hours row. These have to go, while the rows of 2750 stay.
    rules()->DeleteOrphans();
    // Reads the whole table without a filter, so one room name means that the orphan is gone and
    // that nothing else was left or added.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(name, ',' order by name) from curriculum_course_rooms")),
              QStringLiteral("Класс связи"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id_curriculum_course_details::text, ',') from curriculum_course_details "
                                    "where id_curriculum_course_details in (27601, 27602)")),
              QStringLiteral("27601"));
    // Hours rows are seeded with the key of a detail and not of a programme, so they become
    // orphans at second hand: 27602 has to go along with its detail.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id_curriculum_course_details::text, ',') from curriculum_course_detail_hours "
                                    "where id_curriculum_course_details in (27601, 27602)")),
              QStringLiteral("27601"));
}

TEST_F(CurriculumCourseTableRules, TheDependentsAreThePlansOfTheProgramme)
{
    // Each entry is named "table=key column" and holds the titles found. All three kinds are
    // listed even when empty: 2752 has two thematic plans, so the other two entries end right
    // after the colon.
    TxpDependentList dependents;
    EXPECT_TRUE(rules()->CollectDependents(2752, dependents));
    QStringList entries;
    for (int i = 0; i < dependents.Count(); ++i) {
        QStringList items;
        for (int j = 0; j < dependents.Items(i).Count(); ++j)
            items << dependents.Items(i).Strings(j);
        entries << dependents.Names(i) + u':' + items.join(u'/');
    }
    EXPECT_EQ(entries, QStringList({"course_tema_plan=id:План занятий А/План занятий Б", "complex_thematic_planning=id_ctp:",
                                    "complex_thematic_planning_stream=id_ctps:"}));
}

TEST_F(CurriculumCourseTableRules, ACopyReplacesExactlyTheListedColumns)
{
    // The apostrophe is deliberate: it would end an SQL string literal early if the title were not
    // quoted properly on its way into the copy.
    rules()->NewTitle = QStringLiteral("РПД Связь (копия О'Нил)");
    rules()->TargetDetail = 27512;
    // Returns the key of the new row, which the queries below look up. The source is a confirmed
    // programme with status 2, so the resets have something to change.
    const int copy = rules()->CopyRecord(2750, true);
    ASSERT_GT(copy, 0);
    // Status falls from 2 to 1, the changer becomes the current user 2795, and confirmation and
    // signature are emptied, while version 2 and the goal are kept. The empty columns are tested
    // with "is null" because concat_ws skips NULL arguments and would shift the fields. The
    // comparison after it takes its column count from the database, so a column added to the table
    // later is covered too; columns empty in both rows count as equal, as both turn into a JSON
    // null.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, id_curr_detail, status, whochange_mid, whenchange::date = current_date, "
                                    "confirm_mid is null, confirm_date is null, sign_mid is null, version, goal) from curriculum_course "
                                    "where id_curriculum_course = %1").arg(copy)),
              QStringLiteral("РПД Связь (копия О'Нил)|27512|1|2795|t|t|t|t|2|Цель курса"));
    // Every other column as the source has it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.columns c where c.table_name = 'curriculum_course' "
                                    "and c.column_name not in ('id_curriculum_course', 'title', 'id_curr_detail', 'status', "
                                    "'whochange_mid', 'whenchange', 'confirm_mid', 'confirm_date', 'sign_mid')")),
              scalar(QStringLiteral("select count(*) from (select (jsonb_each(to_jsonb(a) - 'id_curriculum_course' - 'title' - "
                                    "'id_curr_detail' - 'status' - 'whochange_mid' - 'whenchange' - 'confirm_mid' - 'confirm_date' - "
                                    "'sign_mid')).* from curriculum_course a where a.id_curriculum_course = 2750) s "
                                    "join (select (jsonb_each(to_jsonb(b))).* from curriculum_course b where "
                                    "b.id_curriculum_course = %1) t using (key) where s.value = t.value").arg(copy)));
}

TEST_F(CurriculumCourseTableRules, ChildRowsAreDuplicatedUnderNewKeysForTheOtherRecord)
{
    // Copies the two homework rows of 2750 to 2755, which has none before, so what is found under
    // 2755 afterwards came from this call.
    EXPECT_EQ(db().errorOf(QStringLiteral("SELECT duplicate_record_by_foreign('curriculum_course_homework_details', 'id', "
                                          "'id_curriculum_course', 2750, 2755);")),
              QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', oid, \"order\"), ' ' ORDER BY oid) FROM "
                                    "curriculum_course_homework_details WHERE id_curriculum_course = 2755")),
              QStringLiteral("2781:1 2782:2"));
    // Four different ids for two programmes with two rows each: the copies got keys of their own
    // and the source rows stayed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT id) FROM curriculum_course_homework_details WHERE id_curriculum_course IN (2750, 2755)")),
              QStringLiteral("4"));
    // A name is an identifier, never SQL text.
    EXPECT_NE(db().errorOf(QStringLiteral("SELECT duplicate_record_by_foreign('curriculum_course_rooms; DELETE FROM curriculum_course', "
                                          "'id', 'id_curriculum_course', 2750, 2755);")),
              QString());
    // Had the text after the semicolon been run, this programme would be gone; the error alone
    // would not show that.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM curriculum_course WHERE id_curriculum_course = 2750")), QStringLiteral("1"));
}

} // namespace
