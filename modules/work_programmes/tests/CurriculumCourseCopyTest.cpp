// What a copied work programme takes over, against the real data service:
// plan rows, hours and homework by the term map and the chosen cells, nodes
// by title or by a copied content tree, resources, control, requirements,
// attestation, thematic plans with their lesson parts and the stored files.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "Streams.h"
#include "StringList.h"
#include "TableEvents.h"
#include "list/xpCurriculumCourseTableEvents.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Programme 2850 of discipline 2861 in curriculum 2851. Its content: section
// 28901 with themes 28902 and 28903, root theme 28904; discipline 2862 has
// two themes titled like 28902. Plan rows: 28501 (term 2871, theme 28902,
// lectures 4, practice 2), 28502 (2871, 28903, lectures 6), 28503 (2872,
// 28904, practice 8), the attestation row 28504 (2871, node -1).
const char *const kCopySql = R"SQL(
INSERT INTO curriculum (idcurriculum, cname) VALUES (2851, 'План набора 2024'), (2852, 'План набора 2025');
INSERT INTO courses (cid, title, course_index) VALUES (2861, 'Тактика', 'Б1.О.40'), (2862, 'Тактика подразделений', 'Б1.О.41');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES
  (28511, 2851, 2861), (28512, 2851, 2862), (28521, 2852, 2861), (28522, 2852, 2862);
INSERT INTO termslist (tlid, eyid, name, "number") VALUES (2871, 2881, '1 семестр', '1'), (2872, 2881, '2 семестр', '2'),
  (2873, 2882, '3 семестр', '3');
INSERT INTO eventtools (typeid, alias, typename) VALUES (2891, 'Л', 'Лекция'), (2892, 'ПЗ', 'Практическое занятие');
INSERT INTO organizations (oid, cid, title, prev_ref, level, "position") VALUES
  (28901, 2861, 'Раздел 1. Основы', -1, 0, 1), (28902, 2861, 'Тема 1.1. Бой', 28901, 1, 1),
  (28903, 2861, 'Тема 1.2. Марш', 28901, 1, 2), (28904, 2861, 'Тема 2. Оборона', -1, 0, 2),
  (28911, 2862, 'Тема 1.1. Бой', -1, 0, 1), (28912, 2862, 'Тема 1.1. Бой', -1, 0, 2);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version, whochange_mid) VALUES
  (2850, 'РПД Тактика', 28511, 2, 2, 1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order", test, interm_test) VALUES
  (28501, 2850, 2871, 2881, 28902, 1, NULL, NULL), (28502, 2850, 2871, 2881, 28903, 2, NULL, NULL),
  (28503, 2850, 2872, 2881, 28904, 1, NULL, NULL), (28504, 2850, 2871, 2881, -1, NULL, 2, NULL);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (28501, 2891, 4), (28501, 2892, 2), (28502, 2891, 6), (28503, 2892, 8);
INSERT INTO curriculum_course_homework_details (id_curriculum_course, oid, "order") VALUES
  (2850, 28904, 3), (2850, 28902, 1), (2850, 28903, 2);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, lesson_type, hours) VALUES (2850, 28902, 1, 2), (2850, 28903, 1, 1);
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num, razdel) VALUES (2850, 5, 1, 1, 'Основная');
INSERT INTO curriculum_course_rooms (id_curriculum_course, name) VALUES (2850, 'Класс тактики');
INSERT INTO curriculum_course_attestation_questions (id_curriculum_course, tlid, qnumber, qtext) VALUES
  (2850, 2871, 1, 'Виды боя'), (2850, 2872, 2, 'Виды обороны');
INSERT INTO organization_requirements (idcurriculum, mode, cid, oid, req_cid, req_oid) VALUES
  (2851, 0, 2861, 28902, 2862, NULL), (2851, 0, 2862, NULL, 2861, NULL), (2851, 1, 2861, NULL, NULL, NULL);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, name) VALUES (2855, 2850, 2861, 'План 1');
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, title, hours) VALUES
  (28551, 2855, 28501, 'Занятие 1', 2), (28552, 2855, 28502, 'Занятие 2', 2), (28553, 2855, 28503, 'Занятие 3', 4);
INSERT INTO lesson_parts (course_tema_detail, part, num, name, part_time) VALUES (28552, 1, 1, 'Вводная часть', 10);
)SQL";

class CurriculumCourseCopy : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kCopySql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
        m_source = std::make_unique<TxpGridEhDataSourse>(nullptr, nullptr);
        m_source->setTableName(QStringLiteral("curriculum_course"));
        m_source->SetKeyField(QStringLiteral("id_curriculum_course"));
    }
    void TearDown() override
    {
        m_source.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    TxpTableEvents_curriculum_course *rules() const
    {
        return dynamic_cast<TxpTableEvents_curriculum_course *>(m_source->TableEvents());
    }
    // The copy gets a key of its own per test case: its stored files live
    // in folders of that key.
    int copyTo(qint32 Detail, qint32 Key)
    {
        EXPECT_EQ(db().errorOf(QStringLiteral("SELECT setval(pg_get_serial_sequence('curriculum_course', 'id_curriculum_course'), %1)")
                                   .arg(Key - 1)),
                  QString());
        rules()->NewTitle = QStringLiteral("Копия РПД Тактика");
        rules()->TargetDetail = Detail;
        const int copy = rules()->CopyRecord(2850, true);
        EXPECT_EQ(copy, Key);
        return copy;
    }
    QString rows(const QString &Sql, int Copy) { return scalar(Sql.arg(Copy)); }
    static void put(const QString &Path)
    {
        TMemoryStream stream(QByteArray("file"));
        dataModule().qdmConnection()->UploadStream(stream, Path, false);
    }
    static QStringList listed(const QString &Folder)
    {
        TStringList files;
        dataModule().qdmConnection()->GetDirectoryListing(Folder, files);
        QStringList l;
        for (int i = 0; i < files.Count(); ++i)
            l << files.Strings(i);
        return l;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpGridEhDataSourse> m_source;
};

// Plan rows as term:eyid:node-title:order:hours by type.
const char *const kPlanRows =
    "select string_agg(concat_ws(':', d.tlid, d.eyid, coalesce(o.title, d.oid::text, 'null'), d.\"order\", "
    "(select string_agg(concat(h.typeid, '=', h.hours::int), '+' order by h.typeid) from curriculum_course_detail_hours h "
    "where h.id_curriculum_course_details = d.id_curriculum_course_details)), ' | ' order by d.tlid, d.\"order\", d.oid) "
    "from curriculum_course_details d left join organizations o on o.oid = d.oid and d.oid > 0 where d.id_curriculum_course = %1";

TEST_F(CurriculumCourseCopy, WithinTheCurriculumAndDisciplineEverythingKeepsItsNodesAndTerms)
{
    put(QStringLiteral("curriculum-course\\2850\\files\\Программа.docx"));
    put(QStringLiteral("curriculum-course\\2850\\methodical\\Методичка.pdf"));
    put(QStringLiteral("curriculum-course-homework-details\\2850\\28903\\Задание.pdf"));
    put(QStringLiteral("curriculum-course-details\\2850\\2881-2871\\28902\\Слайды.pptx"));
    rules()->CopyDetail = true;
    rules()->CopyPlans = true;
    rules()->LessonTypes = QStringLiteral("0,2891,2892");
    const int copy = copyTo(28511, 928601);
    EXPECT_EQ(rows(QString::fromUtf8(kPlanRows), copy),
              QStringLiteral("2871:2881:Тема 1.1. Бой:1:2891=4+2892=2 | 2871:2881:Тема 1.2. Марш:2:2891=6 | 2871:2881:-1 | "
                             "2872:2881:Тема 2. Оборона:1:2892=8"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(oid::text, ',' order by oid) from curriculum_course_details where "
                                  "id_curriculum_course = %1 and oid > 0"), copy),
              QStringLiteral("28902,28903,28904"));
    // Each homework row points at the duplicate of its own theme.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(h.\"order\", ':', o.title, ':', o.oid not in (28902, 28903, 28904)), ', ' order by h.\"order\") "
                                  "from curriculum_course_homework_details h join organizations o on o.oid = h.oid "
                                  "where h.id_curriculum_course = %1"), copy),
              QStringLiteral("1:Тема 1.1. Бой:t, 2:Тема 1.2. Марш:t, 3:Тема 2. Оборона:t"));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', (select string_agg(razdel, ',') from curriculum_course_books where id_curriculum_course = %1), "
                                  "(select string_agg(name, ',') from curriculum_course_rooms where id_curriculum_course = %1), "
                                  "(select string_agg(concat(oid, ':', hours::int), ',' order by oid) from curriculum_course_control "
                                  "where id_curriculum_course = %1), "
                                  "(select string_agg(concat(tlid, ':', qtext), ',' order by qnumber) from curriculum_course_attestation_questions "
                                  "where id_curriculum_course = %1))"), copy),
              QStringLiteral("Основная|Класс тактики|28902:2,28903:1|2871:Виды боя,2872:Виды обороны"));
    // The requirements of the discipline are doubled in its own curriculum,
    // the ones of another mode are not.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(',', count(*) filter (where cid = 2861 and mode = 0), "
                                    "count(*) filter (where req_cid = 2861 and mode = 0), count(*) filter (where mode = 1)) "
                                    "from organization_requirements where idcurriculum = 2851")),
              QStringLiteral("2,2,1"));
    // The plan comes with its lessons on the copy's plan rows and the parts.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws(':', p.name, p.status, d.title, n.id_curriculum_course, o.title, "
                                  "(select string_agg(l.name || l.part_time, ',') from lesson_parts l where l.course_tema_detail = d.id)), "
                                  "' | ' order by d.title) from course_tema_plan p join course_tema_detail d on d.course_tema_plan = p.id "
                                  "join curriculum_course_details n on n.id_curriculum_course_details = d.id_curriculum_course_details "
                                  "join organizations o on o.oid = n.oid where p.id_curriculum_course = %1"), copy),
              QStringLiteral("Копия План 1:2:Занятие 1:%1:Тема 1.1. Бой | Копия План 1:2:Занятие 2:%1:Тема 1.2. Марш:Вводная часть10 | "
                             "Копия План 1:2:Занятие 3:%1:Тема 2. Оборона").arg(copy));
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\%1\\files\\").arg(copy)), QStringList{QStringLiteral("Программа.docx")});
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\%1\\methodical\\").arg(copy)), QStringList{QStringLiteral("Методичка.pdf")});
    EXPECT_EQ(listed(QStringLiteral("curriculum-course-details\\%1\\2881-2871\\28902\\").arg(copy)), QStringList{QStringLiteral("Слайды.pptx")});
    const QString homework = rows(QStringLiteral("select h.oid from curriculum_course_homework_details h where h.id_curriculum_course = %1 "
                                                 "and h.\"order\" = 2"), copy);
    EXPECT_EQ(listed(QStringLiteral("curriculum-course-homework-details\\%1\\%2\\").arg(copy).arg(homework)),
              QStringList{QStringLiteral("Задание.pdf")});
    // The connection's temporary tables are gone.
    QString left;
    dataModule().GetStringFromSQL(left, QStringLiteral("select concat(to_regclass('tmp_key_convert'), to_regclass('tmp_termlist_convert'), "
                                                       "to_regclass('oid_mapping'), '-')"));
    EXPECT_EQ(left, QStringLiteral("-"));
}

TEST_F(CurriculumCourseCopy, ToAnotherDisciplineWithoutTheContentNodesAreMatchedByTitle)
{
    rules()->CopyDetail = true;
    rules()->CopyPlans = true;
    rules()->LessonTypes = QStringLiteral("0,2891,2892");
    const int copy = copyTo(28522, 928602);
    // Unmatched themes keep their plan rows without a node and without hours.
    EXPECT_EQ(rows(QString::fromUtf8(kPlanRows), copy),
              QStringLiteral("2871:2881:Тема 1.1. Бой:1:2891=4+2892=2 | 2871:2881:null:2 | 2871:2881:-1 | 2872:2881:null:1"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(oid::text, ',') from curriculum_course_details where id_curriculum_course = %1 "
                                  "and oid > 0"), copy),
              QStringLiteral("28911"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(oid, ':', hours::int), ',') from curriculum_course_control "
                                  "where id_curriculum_course = %1"), copy),
              QStringLiteral("28911:2"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', cid, coalesce(oid, 0), coalesce(req_cid, 0), mode), ',' order by id) "
                                    "from organization_requirements where idcurriculum = 2852")),
              QStringLiteral("2862:28911:2862:0,2862:0:2862:0"));
    // Another discipline without its content: no files, no attestation; the
    // plan comes with the lesson whose plan row found its theme.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from curriculum_course_attestation_questions where id_curriculum_course = %1"), copy),
              QStringLiteral("0"));
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\%1\\files\\").arg(copy)), QStringList());
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(p.cid, ':', d.title), ',') from course_tema_plan p "
                                  "left join course_tema_detail d on d.course_tema_plan = p.id where p.id_curriculum_course = %1"), copy),
              QStringLiteral("2862:Занятие 1"));
}

TEST_F(CurriculumCourseCopy, OnlyMappedTermsAndChosenCellsAreTakenOver)
{
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_termlist_convert; "
                                           "create temporary table tmp_termlist_convert (from_term integer, to_term integer); "
                                           "INSERT INTO tmp_termlist_convert(from_term,to_term) VALUES(2871,2873); "
                                           "INSERT INTO tmp_termlist_convert(from_term,to_term) VALUES(2872,-1); "));
    rules()->TermMapWritten = true;
    rules()->CopyDetail = true;
    rules()->LessonTypes = QStringLiteral("0,2891,2892");
    rules()->CellFilter = QStringLiteral("SELECT 0 as typeid, 0 as tlid \r\nUNION SELECT 2891,2871");
    const int copy = copyTo(28521, 928603);
    EXPECT_EQ(rows(QString::fromUtf8(kPlanRows), copy),
              QStringLiteral("2873:2882:Тема 1.1. Бой:1:2891=4 | 2873:2882:Тема 1.2. Марш:2:2891=6"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(tlid, ':', qtext), ',') from curriculum_course_attestation_questions "
                                  "where id_curriculum_course = %1"), copy),
              QStringLiteral("2873:Виды боя"));
}

TEST_F(CurriculumCourseCopy, WithNoTermMappedOnlyTheTermFreeDataIsCopied)
{
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_termlist_convert; "
                                           "create temporary table tmp_termlist_convert (from_term integer, to_term integer); "));
    rules()->TermMapWritten = true;
    rules()->CopyDetail = true;
    rules()->LessonTypes = QStringLiteral("0,2891,2892");
    const int copy = copyTo(28511, 928604);
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', (select count(*) from curriculum_course_details where id_curriculum_course = %1 "
                                  "and oid > 0), (select count(*) from curriculum_course_attestation_questions where id_curriculum_course = %1), "
                                  "(select count(*) from curriculum_course_books where id_curriculum_course = %1), "
                                  "(select count(*) from curriculum_course_control where id_curriculum_course = %1), "
                                  "(select count(*) from curriculum_course_rooms where id_curriculum_course = %1))"), copy),
              QStringLiteral("0|0|1|2|1"));
}

TEST_F(CurriculumCourseCopy, WithTheContentTheTreeIsCopiedToTheOtherDiscipline)
{
    rules()->CopyDetail = true;
    rules()->CopyOrg = true;
    rules()->LessonTypes = QStringLiteral("0,2891,2892");
    const int copy = copyTo(28522, 928605);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', o.title, o.level, coalesce(p.title, '-'), o.__teacher_mid), ' | ' "
                                    "order by o.title) from organizations o left join organizations p on p.oid = o.prev_ref "
                                    "where o.cid = 2862 and o.oid not in (28911, 28912)")),
              QStringLiteral("Раздел 1. Основы:0:-:28901 | Тема 1.1. Бой:1:Раздел 1. Основы:28902 | Тема 1.2. Марш:1:Раздел 1. Основы:28903 | "
                             "Тема 2. Оборона:0:-:28904"));
    // The plan rows and hours are on the copies of the nodes.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(o.title, ':', o.cid), ',' order by o.title) from curriculum_course_details d "
                                  "join organizations o on o.oid = d.oid where d.id_curriculum_course = %1"), copy),
              QStringLiteral("Тема 1.1. Бой:2862,Тема 1.2. Марш:2862,Тема 2. Оборона:2862"));
    EXPECT_EQ(rows(QStringLiteral("select sum(h.hours)::int from curriculum_course_detail_hours h join curriculum_course_details d on "
                                  "d.id_curriculum_course_details = h.id_curriculum_course_details where d.id_curriculum_course = %1"), copy),
              QStringLiteral("20"));
}

TEST_F(CurriculumCourseCopy, AttestationRowsGoOnlyWhereTheTargetPlanHoldsTheirTerm)
{
    // Curriculum 2852 holds the discipline in term 2871 for a group, 2851 in none.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2856, 2857, 'КТ 2856'); "
                  "UPDATE curriculum SET q_demand_id = 2856 WHERE idcurriculum = 2852; "
                  "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (2852, 2858); "
                  "INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (2859, 'Группа 2859', 2857, 2858); "
                  "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (28521, 2871, 2881, 72, 't');")),
              QString());
    const QString attestation = QStringLiteral("select string_agg(concat_ws(':', tlid, oid, test::int), ',') from curriculum_course_details "
                                               "where id_curriculum_course = %1 and test is not null");
    // With the distribution copied and no hour grid shown, the row comes once
    // and with its credit; where the target plan lacks its term the
    // distribution's row stays without one.
    const QString all = QStringLiteral("select count(*) from curriculum_course_details where id_curriculum_course = %1 and oid < 0");
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "with the distribution" : "without the distribution");
        rules()->CopyDetail = detail;
        rules()->CellFilter.clear();
        const int copy = copyTo(28521, detail ? 928608 : 928606);
        EXPECT_EQ(rows(attestation, copy), QStringLiteral("2871:-1:2"));
        EXPECT_EQ(rows(all, copy), QStringLiteral("1"));
        const int other = copyTo(28511, detail ? 928609 : 928607);
        EXPECT_EQ(rows(attestation, other), QString());
        EXPECT_EQ(rows(all, other), detail ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// The user maps term 2871 to 2873: the distribution moves the attestation
// row there, and there it takes its credit, once, whether the target plan
// holds the source's term as well or not.
TEST_F(CurriculumCourseCopy, WithTheDistributionAttestationRowsGoToTheMappedTerm)
{
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2856, 2857, 'КТ 2856'); "
                  "UPDATE curriculum SET q_demand_id = 2856 WHERE idcurriculum = 2852; "
                  "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (2852, 2858); "
                  "INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (2859, 'Группа 2859', 2857, 2858); "
                  "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (28521, 2873, 2882, 72, 't');")),
              QString());
    const QString attestation = QStringLiteral("select string_agg(concat_ws(':', tlid, eyid, oid, coalesce(test::int, 0)), ',' "
                                               "order by tlid) from curriculum_course_details where id_curriculum_course = %1 and oid < 0");
    const struct
    {
        const char *what;
        const char *plan;
        qint32 key;
    } cases[] = {
        {"the target plan holds the mapped term only", "", 928610},
        {"the target plan holds the source's term too",
         "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (28521, 2871, 2881, 36, 't');", 928611},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.plan)
            ASSERT_EQ(db().errorOf(QString::fromUtf8(c.plan)), QString());
        dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_termlist_convert; "
                                               "create temporary table tmp_termlist_convert (from_term integer, to_term integer); "
                                               "INSERT INTO tmp_termlist_convert(from_term,to_term) VALUES(2871,2873); "
                                               "INSERT INTO tmp_termlist_convert(from_term,to_term) VALUES(2872,2873); "));
        rules()->TermMapWritten = true;
        rules()->CopyDetail = true;
        rules()->LessonTypes = QStringLiteral("0,2891,2892");
        rules()->CellFilter.clear();
        const int copy = copyTo(28521, c.key);
        EXPECT_EQ(rows(attestation, copy), QStringLiteral("2873:2882:-1:2"));
    }
}

} // namespace
