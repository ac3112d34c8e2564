// The delete and copy rules of practice programmes against the real data
// service: the child rows and stored files that go with a programme, the
// orphan clean-up, the copied columns and what a copy takes over.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "Clock.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Streams.h"
#include "StringList.h"
#include "list/xpCurriculumCourseTableEvents.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

// Loads one practice programme with rows in seven list tables, then drives the event object of the
// curriculum_practice table through delete, orphan clean-up and copy. The SQL data is loaded once
// for the suite, while each test gets its own module registry, access object and data source. The
// module has to be registered and the table name set before the event object can be reached
// through the data source. Copy options are written to that object first and take effect in the
// copy that follows. Results are read back with plain SQL and folder listings, so the checks do
// not depend on the rules they test.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Practice 3050 of discipline 3061 in curriculum 3051 with a row in each of
// its seven lists; its details use themes 30902 and 30903 under section
// 30901. Discipline 3062 is the other target; rows of the gone practice
// 93050 are orphans; 3054 has the same lists as 3050 and is deleted.
const char *const kPracticeSql = R"SQL(
INSERT INTO curriculum (idcurriculum, cname) VALUES (3051, 'План практик'), (3052, 'План практик 2');
INSERT INTO courses (cid, title) VALUES (3061, 'Учебная практика'), (3062, 'Войсковая стажировка');
INSERT INTO curriculum_practice (id_curriculum_practice, title, status, idcurriculum, cid, whochange_mid) VALUES (3050, 'РПП Учебная практика', 2, 3051, 3061, 1);
INSERT INTO organizations (oid, cid, title, prev_ref, level) VALUES (30901, 3061, 'Раздел практики', -1, 0),
  (30902, 3061, 'Этап 1', 30901, 1), (30903, 3061, 'Этап 2', 30901, 1);
INSERT INTO curriculum_practice_details (id_curriculum_practice, tlid, oid, hours, "order", work_type) VALUES
  (3050, 3071, 30902, 36, 1, 'Выезд'), (3050, 3071, 30903, 72, 2, 'Стрельбы');
INSERT INTO curriculum_practice_competences (id_curriculum_practice, compet_code_id, know) VALUES (3050, 5, 'Знать'), (93050, 5, NULL);
INSERT INTO curriculum_practice_attestation_questions (id_curriculum_practice, qnumber, qtext) VALUES (3050, 1, 'Вопрос'), (93050, 1, 'x');
INSERT INTO curriculum_practice_attestation_tasks (id_curriculum_practice, tnumber, ttext) VALUES (3050, 1, 'Задание');
INSERT INTO curriculum_practice_books (id_curriculum_practice, bookid, part, num) VALUES (3050, 7, 1, 1);
INSERT INTO curriculum_practice_places (id_curriculum_practice, tfoid) VALUES (3050, 8);
INSERT INTO curriculum_practice_equipment (id_curriculum_practice, name) VALUES (3050, 'Радиостанция'), (93050, 'x');
INSERT INTO organization_requirements (idcurriculum, mode, cid, req_cid) VALUES (3051, 1, 3061, NULL), (3051, 1, 3062, 3061),
  (3051, 0, 3061, NULL);
INSERT INTO curriculum_practice (id_curriculum_practice, title, status, idcurriculum, cid) VALUES (3054, 'РПП на удаление', 1, 3051, 3061);
SELECT duplicate_record_by_foreign(t, k, 'id_curriculum_practice', 3050, 3054) FROM (VALUES
  ('curriculum_practice_competences', 'id'), ('curriculum_practice_details', 'id_curriculum_practice_details'),
  ('curriculum_practice_attestation_questions', 'cpaq_id'), ('curriculum_practice_attestation_tasks', 'cpat_id'),
  ('curriculum_practice_books', 'id'), ('curriculum_practice_places', 'id'), ('curriculum_practice_equipment', 'id')) AS l(t, k);
)SQL";

// The order here fixes the positions in the text counts() returns. The details table is second and
// holds two rows for practice 3050, hence the "1,2,1,1,1,1,1" in the tests.
const char *const kPracticeTables[] = {
    "curriculum_practice_competences", "curriculum_practice_details", "curriculum_practice_attestation_questions",
    "curriculum_practice_attestation_tasks", "curriculum_practice_books", "curriculum_practice_places", "curriculum_practice_equipment",
};

class CurriculumPracticeTableRules : public xp::testing::ModuleTest
{
protected:
    // Runs once, so rows changed by one test are not reloaded here for the next.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // An empty string means the whole script went through; otherwise the text is the database
        // error and is printed with the failure.
        const QString error = db().errorOf(QString::fromUtf8(kPracticeSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerWorkProgrammesModule(m_modules);
        // The service receives a pointer to a member of the fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        SetAccessService(&m_access);
        // Built after registration and access are in place, then told its table and key, because
        // rules() depends on the events found for that table.
        m_source = std::make_unique<TxpGridEhDataSourse>(nullptr, nullptr);
        m_source->setTableName(QStringLiteral("curriculum_practice"));
        m_source->SetKeyField(QStringLiteral("id_curriculum_practice"));
    }
    void TearDown() override
    {
        // The data source goes first, while the access service it was created under is still set.
        m_source.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Gives null when the table's event object is of another type; the first test asserts that it
    // is not. The tests set options through one call and copy through another, so they rely on
    // TableEvents() returning the same object each time.
    TxpTableEvents_curriculum_practice *rules() const
    {
        return dynamic_cast<TxpTableEvents_curriculum_practice *>(m_source->TableEvents());
    }
    // Joins one row count per list table with commas, so a single comparison covers all seven
    // lists and a failure shows which position differs.
    QString counts(int Practice)
    {
        QStringList l;
        for (const char *t : kPracticeTables)
            l << scalar(QStringLiteral("select count(*) from %1 where id_curriculum_practice = %2").arg(QString::fromLatin1(t)).arg(Practice));
        return l.join(u',');
    }
    // A copy under a key of its own per test case (its files' folder).
    int copyAs(qint32 Key)
    {
        // After setval the sequence hands out the next higher number. For key 93061 it is set to
        // 93060, and the next insert gets 93061.
        EXPECT_EQ(db().errorOf(QStringLiteral("SELECT setval(pg_get_serial_sequence('curriculum_practice', 'id_curriculum_practice'), %1)").arg(Key - 1)), QString());
        const int copy = rules()->CopyRecord(3050, true);
        // Proves that the copy took its key from the sequence; the file checks build the folder
        // name from this key.
        EXPECT_EQ(copy, Key);
        return copy;
    }
    // Moves the names into a QStringList so that the result can be compared directly; a folder
    // without files gives an empty list.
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

// Deletes 3054, which has the same list rows as 3050, so a delete that reached too far would show
// in the rows of 3050.
TEST_F(CurriculumPracticeTableRules, TheDeleteTakesTheSevenListsAndThenTheStoredFiles)
{
    ASSERT_NE(rules(), nullptr);
    EXPECT_EQ(rules()->GetTitleField(), QStringLiteral("title"));
    TMemoryStream stream(QByteArray("file"));
    // Puts a file in the programme's folder so that the empty listing at the end has something to
    // prove.
    dataModule().qdmConnection()->UploadStream(stream, QStringLiteral("curriculum-practice\\3054\\files\\Отчёт.docx"), false);
    // The starting counts are checked first; without them the zeros after the delete could also
    // mean that the lists were never filled.
    EXPECT_EQ(counts(3054), QStringLiteral("1,2,1,1,1,1,1"));
    ASSERT_TRUE(m_source->DeleteNode(3054));
    // Covers the whole table, so this holds only while no copy made by another test is in it.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id_curriculum_practice::text, ',') from curriculum_practice")), QStringLiteral("3050"));
    EXPECT_EQ(counts(3054), QStringLiteral("0,0,0,0,0,0,0"));
    EXPECT_EQ(counts(3050), QStringLiteral("1,2,1,1,1,1,1"));
    EXPECT_EQ(listed(QStringLiteral("curriculum-practice\\3054\\files\\")), QStringList());
}

// Practice 93050 has no row in curriculum_practice but does have one row each in the competences,
// questions and equipment lists, so its counts start as "1,0,1,0,0,0,1". The rows of 3050 have an
// owner and must stay.
TEST_F(CurriculumPracticeTableRules, TheOrphanCleanUpTakesOnlyRowsOfGoneProgrammes)
{
    rules()->DeleteOrphans();
    EXPECT_EQ(counts(93050), QStringLiteral("0,0,0,0,0,0,0"));
    EXPECT_EQ(counts(3050), QStringLiteral("1,2,1,1,1,1,1"));
}

// Copies into curriculum 3052 but keeps discipline 3061, so the details can go on using the same
// nodes. Of the three seeded requirement rows two have mode 1: one for 3061 itself and one for
// 3062 that requires 3061. Both are expected in the target, the mode 0 row is not.
TEST_F(CurriculumPracticeTableRules, ACopyToTheSameDisciplineDuplicatesTheListsWithoutNewNodes)
{
    TMemoryStream stream(QByteArray("file"));
    dataModule().qdmConnection()->UploadStream(stream, QStringLiteral("curriculum-practice\\3050\\files\\Дневник.docx"), false);
    rules()->NewTitle = QStringLiteral("Копия РПП");
    rules()->CopyDetail = true;
    rules()->CopyOrg = true;
    rules()->TargetCurriculum = 3052;
    rules()->TargetCourse = 3061;
    const int copy = copyAs(93061);
    // The copy is stamped by the client's clock.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, status, idcurriculum, cid, whochange_mid, whenchange::date = '%2'::date) "
                                    "from curriculum_practice where id_curriculum_practice = %1")
                         .arg(copy)
                         .arg(xp::today().toString(Qt::ISODate))),
              QStringLiteral("РПП Учебная практика|0|3052|3061|%1|t").arg(xpApp().GetUserInfo()->Mid));
    // An exact copy keeps the title; otherwise the dialog's title is written.
    TCopyFields fields;
    for (const char *name : {"title", "status", "whochange_mid", "tlid"})
        fields.append({QString::fromLatin1(name), 0});
    // Title, status and user are replaced by values, while a column without a rule of its own,
    // here tlid, comes back as its quoted name to be read from the source row.
    EXPECT_EQ(rules()->CopySelectList(3050, fields),
              QStringLiteral("'Копия РПП', 0, '%1', \"tlid\"")
                  .arg(xpApp().GetUserInfo()->Mid));
    EXPECT_EQ(counts(copy), QStringLiteral("1,2,1,1,1,1,1"));
    // The oid values are those of the source, 30902 and 30903, which shows that the copied details
    // share its nodes.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(oid, ':', work_type), ',' order by \"order\") from curriculum_practice_details "
                                    "where id_curriculum_practice = %1").arg(copy)),
              QStringLiteral("30902:Выезд,30903:Стрельбы"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from organizations")), QStringLiteral("3"));
    // The mode-1 rows of the discipline go to the target curriculum once.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(cid, '>', coalesce(req_cid, 0)), ',' order by id) from organization_requirements "
                                    "where idcurriculum = 3052")),
              QStringLiteral("3061>0,3062>3061"));
    // The file uploaded for 3050 must turn up under the same name in the folder of the new key.
    EXPECT_EQ(listed(QStringLiteral("curriculum-practice\\%1\\files\\").arg(copy)), QStringList{QStringLiteral("Дневник.docx")});
    rules()->NewTitle = QStringLiteral("Копия РПП 2");
    copyAs(93062);
    // A second copy into the same curriculum finds the two requirement rows already there; adding
    // them again would make four.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from organization_requirements where idcurriculum = 3052")), QStringLiteral("2"));
}

// Themes belong to a discipline, so a copy to 3062 needs new nodes for both themes and for the
// section above them.
TEST_F(CurriculumPracticeTableRules, ACopyToAnotherDisciplineCopiesEachNodeAndAncestorOnce)
{
    rules()->CopyDetail = true;
    rules()->CopyOrg = true;
    rules()->TargetCurriculum = 3051;
    rules()->TargetCourse = 3062;
    const int copy = copyAs(93063);
    // The conditions leave out the source themes and any node still hanging under section 30901. A
    // row is listed only if both its theme and the theme's parent are new.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(o.title, ':', coalesce(p.title, '-'), ':', d.hours::int), ',' order by d.\"order\") "
                                    "from curriculum_practice_details d join organizations o on o.oid = d.oid "
                                    "left join organizations p on p.oid = o.prev_ref where d.id_curriculum_practice = %1 "
                                    "and d.oid not in (30902, 30903) and o.prev_ref <> 30901").arg(copy)),
              QStringLiteral("Этап 1:Раздел практики:36,Этап 2:Раздел практики:72"));
    // Both themes share one section, so it is copied once: the original and one copy make 2. A
    // copy per theme would give 3.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from organizations where title = 'Раздел практики'")), QStringLiteral("2"));
    // Three seeded nodes plus one new section and two new themes make 6.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from organizations")), QStringLiteral("6"));
    // Without the content only the structure is duplicated.
    rules()->CopyOrg = false;
    // The other options keep their values from the first copy, so only CopyOrg differs. The
    // details are still copied but point to the old nodes 30902 and 30903.
    const int second = copyAs(93064);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(oid::text, ',' order by \"order\") from curriculum_practice_details "
                                    "where id_curriculum_practice = %1").arg(second)),
              QStringLiteral("30902,30903"));
}

} // namespace
