// The registered rules of the curricula's tables against the
// in-process data service and PostgreSQL: the checks see real rows, the
// delete batches and copies run on the database, the boxes are real modal
// windows. The module's entry point registers them.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

// Declared at global scope, outside the test namespaces, so that its address can be the template
// argument of the fixture. Inside a namespace this line would declare a different function and
// linking would fail.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

using Catalogue = ModuleRulesTest<&registerCurriculaModule>;

// Each row holds a table, an insert that returns the new key, an insert that makes the record
// used, with %1 for that key, and the refusal text expected. "Б1" appears in the first text
// because discipline_groups is registered with a title field. The other three tables have none, so
// the place of the name stays empty and a space stands before the comma or full stop.
const UsageCase UsageCases[] = {
    {"discipline_groups", "insert into discipline_groups(discipline_index) values ('Б1') returning dis_group_id",
     "insert into courses(title, dis_group_id) values ('Д', %1)",
     "Нельзя удалить группу дисциплин Б1. Существуют предметы, связанные с данной группой."},
    {"tracks", "insert into tracks(name) values ('Т') returning trid", "insert into tracks2course(trid) values (%1)",
     "Нельзя удалить учебный план , поскольку для него прописаны предметы."},
    {"xp_tracks", "insert into xp_tracks(name) values ('Т') returning xp_key", "insert into xp_track2course(xp_tracks) values (%1)",
     "Нельзя удалить учебный план , поскольку для него прописаны предметы."},
    {"track_profile", "insert into track_profile(name) values ('П') returning trp_id",
     "insert into tracks2course(trid, profile) values (1, %1)",
     "Нельзя удалить профиль обучения . Существуют учебные планы с этим профилем."},
};

TEST_F(Catalogue, UsageChecksPassFreeRecordsAndNameTheUsedOnes)
{
    checkUsageCases(UsageCases);
}

TEST_F(Catalogue, DisciplineInTheTimetableIsRefusedBeforeAnyCurriculumLookup)
{
    const int course = key(QStringLiteral("insert into courses(title) values ('Тактика') returning cid"));
    // The discipline is put into a curriculum and into the timetable at once. The message speaks
    // of the timetable alone, which fixes the order of the checks: the timetable comes first and
    // ends the search.
    sql(QStringLiteral("insert into curriculum(idcurriculum, cname) values (7001, 'УП-1');"
                       "insert into curriculum_detail(idcurriculum, cid) values (7001, %1);"
                       "insert into qdm_schedule(cid) values (%1);")
            .arg(course));
    ModalDriver boxes;
    // The answer has to be prepared before the call, because CanDelete does not return until its
    // modal box is closed.
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("courses"))->CanDelete(course));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Нельзя удалить дисциплину РПД Тактика. Она присутствует в расписании.")});

    const int other = key(QStringLiteral("insert into courses(title) values ('Огневая') returning cid"));
    // The same pair is inserted twice on purpose. The message must name РУП-3 once, so repeated
    // links may not repeat the plan.
    sql(QStringLiteral("insert into qualif_demands(q_demand_id, d_num) values (7301, 'РУП-3');"
                       "insert into q_demand_disciplines(cid, q_demand_id) values (%1, 7301), (%1, 7301)")
            .arg(other));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("courses"))->CanDelete(other));
    // The driver keeps the texts of earlier boxes, so the second box is at index 1. value() gives
    // an empty string if no second box came up, and the comparison fails without reading past the
    // end of the list.
    EXPECT_EQ(texts(boxes).value(1),
              QStringLiteral("Нельзя удалить дисциплину РПД Огневая. Она используется в рабочих учебных планах РУП-3."));

    // Rows in these two tables do not block the deletion; they are removed along with the
    // discipline.
    const int free = key(QStringLiteral("insert into courses(title) values ('Связь') returning cid"));
    sql(QStringLiteral("insert into direct_demand_2(cid) values (%1); insert into q_demand_tsu(cid) values (%1)").arg(free));
    // One rules object serves both the check and the deletion. No answer is prepared for it, as a
    // discipline free to go must raise no box.
    auto r = rules(QStringLiteral("courses"));
    EXPECT_TRUE(r->CanDelete(free));
    deleteRecord(*r, free);
    // Adding the two counts checks both tables in one query: the sum is 0 when both are empty for
    // this key.
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from direct_demand_2 where cid = %1) + (select count(*) from "
                                   "q_demand_tsu where cid = %1)")
                        .arg(free)),
              0);
}

TEST_F(Catalogue, DisciplineCopyTakesCathedrasAndGroupsOfTheSource)
{
    const int course = key(QStringLiteral("insert into courses(title, dis_group_id, dis_group_ids) values ('Физика', 4, "
                                          "array[4,5]) returning cid"));
    // The values go in by column position: the discipline, the cathedra and the is_main flag. The
    // flags differ, 1 and 0, so a copy that lost them or set them all alike would be noticed.
    sql(QStringLiteral("insert into course2cathedra values (%1, 31, 1), (%1, 32, 0)").arg(course));
    ModalDriver boxes;
    // Copying asks for confirmation first, and without a prepared answer the call would wait on
    // the box.
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("courses"))->CopyRecord(course, false);
    // A copy that was not made would not give a key above the source's. The test stops here in
    // that case, since the queries below need the new key.
    ASSERT_GT(copy, course);
    // The title gains the prefix "Копия ". PostgreSQL writes the array as {4,5}, so this one text
    // covers both the single group and the list of groups.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, dis_group_id, dis_group_ids) from courses where cid = %1").arg(copy)),
              QStringLiteral("Копия Физика|4|{4,5}"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cathedraid || ':' || is_main, ',' order by cathedraid) from course2cathedra "
                                    "where cid = %1")
                         .arg(copy)),
              QStringLiteral("31:1,32:0"));
}

TEST_F(Catalogue, CurriculumWithPlanRowsButNoProgrammesAsksWithItsName)
{
    const int plan = key(QStringLiteral("insert into curriculum(cname) values ('План 2026') returning idcurriculum"));
    {
        // This driver has no answers prepared, as a curriculum without plan rows is allowed
        // without a question. Its block ends its life before the next driver is created.
        ModalDriver none;
        EXPECT_TRUE(rules(QStringLiteral("curriculum"))->CanDelete(plan));
    }
    const int detail =
        key(QStringLiteral("insert into curriculum_detail(idcurriculum, cid) values (%1, 1) returning id_curr_detail").arg(plan));
    ModalDriver boxes;
    // With plan rows but no programmes the user decides, and the answer No must come back as a
    // refusal.
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("curriculum"))->CanDelete(plan));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Присутствует план учебного процесса. Удалить уч.план План 2026?")});

    // A programme refers to plan rows through an array of their keys, not through the curriculum,
    // so the check has to go from the curriculum to its plan rows and on to the programmes.
    sql(QStringLiteral("insert into curriculum_course(title, id_curr_details) values ('Программа А', array[%1])").arg(detail));
    // Now the box offers nothing to decide: a programme in use turns the question into a plain
    // refusal.
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("curriculum"))->CanDelete(plan));
    EXPECT_EQ(texts(boxes).value(1),
              QStringLiteral("Нельзя удалить учебный план План 2026. Ссылка присутствует в учебных программах (Программа А)."));

    // These rows are added for the delete batch. The term row knows the plan row's key but not the
    // curriculum, so the batch can reach it only by way of curriculum_detail.
    sql(QStringLiteral("insert into study_by_terms(id_curr_detail) values (%1); insert into curr_detail_assign(idcurriculum) "
                       "values (%2)")
            .arg(detail)
            .arg(plan));
    auto r = rules(QStringLiteral("curriculum"));
    // The deletion runs without asking CanDelete, which would still refuse because of the
    // programme. What is tested here is which rows the batch removes.
    deleteRecord(*r, plan);
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from curriculum_detail where idcurriculum = %1) + (select count(*) "
                                   "from study_by_terms where id_curr_detail = %2) + (select count(*) from curr_detail_assign "
                                   "where idcurriculum = %1)")
                        .arg(plan)
                        .arg(detail)),
              0);
}

TEST_F(Catalogue, CurriculumCopyFollowsTheDialog)
{
    // One answer of the dialog and what the copy should then contain. The expected lists are
    // sorted keys joined by commas, and an empty text means no rows.
    struct Case
    {
        bool distribution;
        // The text the dialog returns as the list of disciplines to leave out; empty means that
        // none is left out.
        const char *excluded;
        // cid list of the copy's detail rows, ovp rows, and the term rows' cids
        const char *details, *ovp, *terms;
    };
    // Without distribution the curriculum row alone is copied. With it, all three disciplines come
    // along, and excluding 2 turns details 1,2,3 into 1,3, ovp rows 1,2 into 1, and term rows
    // 1,2,3 into 1,3. In the last row the entry is dropped as a whole: its leading 2 is not taken
    // as a key, so discipline 2 is still copied.
    const Case cases[] = {
        {false, "", "", "", ""},
        {true, "", "1,2,3", "1,2", "1,2,3"},
        {true, "2", "1,3", "1", "1,3"},
        // Anything but keys is dropped: the list goes into the SQL text.
        {true, "2); drop table curriculum; --", "1,2,3", "1,2", "1,2,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.excluded);
        // Every pass builds its own source, so the copies of one case cannot be mistaken for those
        // of another. The status, demand and confirmation date are filled in to show below that
        // they are not carried over.
        const int source = key(QStringLiteral("insert into curriculum(cname, q_demand_id, status, confirm_date) values "
                                              "('Исходный', 40, 2, '2026-01-01') returning idcurriculum"));
        for (int cid : {1, 2, 3}) {
            // The discipline's key is also used as the seminar value, and as trim_time in the term
            // row below. A copied term row can then be matched to its discipline by value.
            const int d = key(QStringLiteral("insert into curriculum_detail(idcurriculum, cid, seminar) values (%1, %2, %2) "
                                             "returning id_curr_detail")
                                  .arg(source)
                                  .arg(cid));
            sql(QStringLiteral("insert into study_by_terms(id_curr_detail, tlid, trim_time) values (%1, 5, %2)").arg(d).arg(cid));
        }
        sql(QStringLiteral("insert into curriculum_detail_ovp(cid, idcurriculum) values (1, %1), (2, %1)").arg(source));
        // The dialog is replaced by an object that returns Answer and records in Given what the
        // rule passed to it. The answer must be complete before CopyRecord runs.
        curricula.Answer.Distribution = c.distribution;
        curricula.Answer.ExcludedCourseIds = QString::fromUtf8(c.excluded);
        curricula.Answer.QDemandId = 41;
        curricula.Answer.Name = QStringLiteral("Новый план");
        ModalDriver boxes;
        boxes.press(Yes);
        const int copy = rules(QStringLiteral("curriculum"))->CopyRecord(source, false);
        ASSERT_GT(copy, 0);
        // The dialog must be offered the source's own key and demand, and the suggested name with
        // its prefix. The name and demand of the result come from the answer instead, as the next
        // query shows.
        EXPECT_EQ(curricula.Given.SourceId, source);
        EXPECT_EQ(curricula.Given.SourceQDemandId, 40);
        EXPECT_EQ(curricula.Given.Name, QStringLiteral("Копия Исходный"));
        // concat_ws skips nulls, so three parts and no fourth mean that the confirmation date is
        // null in the copy. The status goes from 2 back to 0: a copied curriculum starts
        // unconfirmed.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', cname, q_demand_id, status, confirm_date) from curriculum where "
                                        "idcurriculum = %1")
                             .arg(copy)),
                  QStringLiteral("Новый план|41|0"));
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(cid::text, ',' order by cid), '') from curriculum_detail "
                                        "where idcurriculum = %1")
                             .arg(copy)),
                  QString::fromUtf8(c.details));
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(cid::text, ',' order by cid), '') from curriculum_detail_ovp "
                                        "where idcurriculum = %1")
                             .arg(copy)),
                  QString::fromUtf8(c.ovp));
        // The join runs through the plan rows of the copy, so a term row still pointing to a plan
        // row of the source would be missing here. The conditions on trim_time and tlid check that
        // the values came along with the right discipline.
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(d.cid::text, ',' order by d.cid), '') from study_by_terms t "
                                        "join curriculum_detail d on d.id_curr_detail = t.id_curr_detail where d.idcurriculum = %1 "
                                        "and t.trim_time = d.cid and t.tlid = 5")
                             .arg(copy)),
                  QString::fromUtf8(c.terms));
    }
    // Four cases made four sources, and all are still there under their own name. The copies carry
    // the name from the dialog and are not counted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from curriculum where cname = 'Исходный'")), 4);
}

TEST_F(Catalogue, CancelledCurriculumDialogCopiesNothing)
{
    const int source = key(QStringLiteral("insert into curriculum(cname) values ('Один') returning idcurriculum"));
    // The confirmation box is still answered with Yes; it is the dialog after it that is declined.
    // The result is key 0.
    curricula.Accept = false;
    ModalDriver boxes;
    boxes.press(Yes);
    EXPECT_EQ(rules(QStringLiteral("curriculum"))->CopyRecord(source, false), 0);
    // The pattern also matches "Копия Один", so a copy left under the suggested name would raise
    // the count to 2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from curriculum where cname like '%Один%'")), 1);
}

TEST_F(Catalogue, DisciplineCycleInUseListsItsBlocks)
{
    const int cycle = key(QStringLiteral("insert into discipline_cycles(dis_cycle) values ('Ц') returning dis_cycle_id"));
    {
        ModalDriver none;
        // A cycle without blocks may be deleted, and no answer is prepared because no box is
        // expected.
        EXPECT_TRUE(rules(QStringLiteral("discipline_cycles"))->CanDelete(cycle));
    }
    sql(QStringLiteral("insert into discipline_groups(discipline_group, dis_cycle_id) values ('Блок 1', %1)").arg(cycle));
    ModalDriver boxes;
    QString memo;
    // This window holds its text in a memo, so the text is taken while the window is open. It is
    // set up before the call, and memo can be compared after CanDelete has returned.
    readMemo(boxes, memo);
    EXPECT_FALSE(rules(QStringLiteral("discipline_cycles"))->CanDelete(cycle));
    EXPECT_EQ(memo, QStringLiteral("Нельзя удалить, цикл дисциплин используется в блоках дисциплин: \nБлок 1"));
}

TEST_F(Catalogue, OrphanedCurriculumRowsArePurged)
{
    const int plan = key(QStringLiteral("insert into curriculum(cname) values ('Живой') returning idcurriculum"));
    const int kept = key(QStringLiteral("insert into curriculum_detail(idcurriculum) values (%1) returning id_curr_detail").arg(plan));
    // No curriculum has the key plan + 500, which makes this plan row an orphan from the start.
    // The umk row with the same number below is one too.
    const int lost = key(QStringLiteral("insert into curriculum_detail(idcurriculum) values (%1) returning id_curr_detail").arg(plan + 500));
    // A term row without a module test is kept; one naming a lost test goes.
    sql(QStringLiteral("insert into study_by_terms(id_curr_detail) values (%1), (%2); insert into umk(idcurriculum) values (%3), (%4);"
                       "insert into study_by_terms(id_curr_detail, module_test) values (%1, 99999)")
            .arg(kept)
            .arg(lost)
            .arg(plan)
            .arg(plan + 500));
    rules(QStringLiteral("curriculum"))->DeleteOrphans();
    // The query has no filter, so it covers the whole table. Of the three term rows one survives:
    // the row of the lost plan row goes, and so does the row of the kept one that names test
    // 99999. If that last row had stayed, the kept key would appear twice.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id_curr_detail::text, ',') from study_by_terms")), QString::number(kept));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(idcurriculum::text, ',') from umk")), QString::number(plan));
    EXPECT_EQ(count(QStringLiteral("select count(*) from curriculum_detail where id_curr_detail = %1").arg(lost)), 0);
}

TEST_F(Catalogue, CourseResourceStillCountedIsRefusedSilentlyAndAnInsertRecounts)
{
    // The two links differ in their count: 2 blocks the deletion and 0 allows it.
    const int link = key(QStringLiteral("insert into meta_course_resources(resid, ref_count) values (61, 2) returning mcrid"));
    const int free = key(QStringLiteral("insert into meta_course_resources(resid, ref_count) values (62, 0) returning mcrid"));
    ModalDriver none;
    EXPECT_FALSE(rules(QStringLiteral("meta_course_resources"))->CanDelete(link));
    EXPECT_TRUE(rules(QStringLiteral("meta_course_resources"))->CanDelete(free));
    // The refusal comes without a message, so the caller gets nothing but the false result to act
    // on.
    EXPECT_TRUE(none.seen().isEmpty());
    rules(QStringLiteral("meta_course_resources"))->AfterInsert(free);
    // AfterInsert receives the key of the link, but the recount is asked for the resource, 62. The
    // list has one entry, so the two CanDelete calls above started no recount.
    EXPECT_EQ(curricula.Recounted, QList<int>{62});
}

TEST_F(Catalogue, ServerChecksAllowAnEmptyAnswerAndShowTheReasons)
{
    // A row gives the table, the insert that returns the key, the name of the server check, and
    // the reason that must reach the user.
    const ServerCheckCase cases[] = {
        {"xp_courses", "insert into xp_courses(name) values ('К') returning xp_key", "xp_checkdocourses", "Есть занятия"},
    };
    checkServerCases(cases);
}

TEST_F(Catalogue, DependentsListTheRowsThatGoWithTheRecord)
{
    // The case below uses the fixed key 9509 instead of one returned by an insert, so these rows
    // must be in place before the check.
    seedDependentRows();
    // The expected text reads as the dependent table, its key field after the equals sign, and the
    // title of the row after the colon.
    const DependentsCase cases[] = {
        {"curriculum", 9509, "curriculum_course=id_curriculum_course:Программа"},
    };
    checkDependentCases(cases);
}

} // namespace
} // namespace xp::ds::testing

namespace xp::ds::testing {
namespace {

// Every table of the module with its key column and registered title.
TEST(CatalogueRegistry, EveryTableHasItsKeyAndTitle)
{
    // This is a plain test without the fixture, so it registers the rules itself and gives the
    // same result when run alone or after the others.
    Catalogue::RegisterOnce();
    // An empty third value means that the table is registered without a title field. Adding a
    // table to the module or changing its key or title field calls for a matching change here.
    const RegistryEntry entries[] = {
        {"courses", "cid", "title"}, {"curriculum", "idcurriculum", "cname"},
        {"discipline_groups", "dis_group_id", "discipline_index"}, {"discipline_cycles", "dis_cycle_id", ""},
        {"tracks", "trid", ""}, {"xp_tracks", "xp_key", ""}, {"track_profile", "trp_id", ""},
        {"xp_courses", "xp_key", ""}, {"meta_course_resources", "mcrid", ""},
    };
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
