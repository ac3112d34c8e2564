// The completeness of the personal files: the scripts of the staff and the
// learners' reports, run on the data module's session, and their field lists.
#include "ModuleTest.h"

#include "ReportFullnessUnit.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

namespace {

// Divisions: Управление (71) with its Отдел кадров (72; the owner as the
// division key), and Склад (73).
// Staff of 71: 9301, civilian, every field filled; 9302 the same but
// military without a rank; of 72: 9303 with names and sex only (the birthday
// of 1899 counts as none); of 73: 9304.
// Learners of 2026-2027 (faculty 1: Л-11, and Л-12 through its cathedra;
// faculty 2: Л-13): 9401 a citizen with every field; 9402 names and category
// only, in Л-11 and Л-12; in Л-13 foreign listeners of further training 9403
// (civilian without country) and 9404 (military without rank), and 9405 a
// foreign cadet with names and category; 9406 graduated, 9407 no learner.
const char *const kFullnessSql = R"SQL(
INSERT INTO struct_divisions (sdid, divisionname, f_owner, code) VALUES
  (71, 'Управление', 0, '1'), (72, 'Отдел кадров', 268435527, '1.1'), (73, 'Склад', 0, '2');
INSERT INTO positions (pid, name) VALUES (971, 'Начальник управления'), (972, 'Специалист');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9301, 'Архипов', 'Игорь', 'Олегович'), (9302, 'Блинов', 'Юрий', 'Петрович'), (9303, 'Веселов', 'Ян', 'Ильич'),
  (9304, 'Гаврилов', 'Лев', 'Ильич');
INSERT INTO division_personnel (sdid, positionid, mid) VALUES (71, 971, 9301), (71, 972, 9302), (72, 972, 9303),
  (73, 972, 9304);
INSERT INTO xp_personal_file (mid, workstatus, "Position", sex, birthday, persstate, perstype, svorank,
  "EducationalInstitutionName", "GraduationDate", "GraduationCertificateNumber", "EducationLevel", documentwhogive,
  documentwhengive, documenttype, documentnumber, documentseria, "PassportIssuerEntityCode")
SELECT v.mid, 'Работает', v.pos, 'мужской', '1980-01-01', 'Основная', v.kind, 1, 'Военный университет', '2002-06-30',
       '123456', 'Высшее', 'ОВД Центрального района', '2010-01-01', 'Паспорт', '123456', '4510', '770-001'
  FROM (VALUES (9301, 971, 'Гражданский персонал'), (9302, 972, 'Военнослужащие'), (9304, 972, 'Гражданский персонал'))
       v(mid, pos, kind);
INSERT INTO xp_personal_file (mid, workstatus, "Position", sex, birthday) VALUES (9303, 'Работает', 972, 'мужской', '1899-05-05');

INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2026-2027', '2026-09-01', '2027-08-31');
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1);
INSERT INTO faculty (idfaculty, faculty) VALUES (1, 'Командный факультет'), (2, 'Инженерный факультет');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (1, 'Кафедра тактики', 1);
INSERT INTO groupname (gid, name, year, idfaculty, idcathedra) VALUES (961, 'Л-11', 1, 1, NULL), (962, 'Л-12', 1, NULL, 1),
  (963, 'Л-13', 1, 2, NULL);
INSERT INTO group_history (gid, school_year, name, year) VALUES (961, 1, 'Л-11', 1), (962, 1, 'Л-12', 1), (963, 1, 'Л-13', 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9401, 'Дёмин', 'Олег', 'Юрьевич'), (9402, 'Ершов', 'Илья', 'Ильич'), (9403, 'Жданов', 'Марк', 'Львович'),
  (9404, 'Зуев', 'Роман', 'Ильич'), (9405, 'Исаев', 'Ян', 'Янович'), (9406, 'Клименко', 'Ян', 'Янович'),
  (9407, 'Лавров', 'Ян', 'Янович');
INSERT INTO students (mid) VALUES (9401), (9402), (9403), (9404), (9405), (9406);
INSERT INTO groupuser (mid, gid) VALUES (9401, 961), (9402, 961), (9402, 962), (9403, 963), (9404, 963), (9405, 963),
  (9406, 961), (9407, 961);
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) VALUES (9406, -1, 4, '2027-06-30', 961, 0);
INSERT INTO xp_personal_file (mid, category, number, birthday, sex, residingcountry, residingsubject, residingindex,
  residingaddress, residingtown, nationality, familystatus, registrationaddress, "MilitaryRank", svorank,
  "EducationLevel", "GraduationDate", "EducationalInstitutionName", "GraduationCertificateNumber", "SocialSostav",
  "SocialStatusID", documentwhogive, documentwhengive, documenttype, documentnumber, documentseria,
  "PassportIssuerEntityCode") VALUES
  (9401, 1, 'Ж-123456', '2006-03-01', 'мужской', 1, 77, '101000', 'ул. Ленина, 1', 'Москва', 1, 'холост',
   'ул. Ленина, 1', 2, 1, 'Среднее общее', '2024-06-25', 'Школа № 1', 'А-123', 'служащие', 1, 'ОВД', '2020-03-10',
   'Паспорт', '654321', '4520', '770-002');
INSERT INTO xp_personal_file (mid, category) VALUES (9402, 1), (9405, 1), (9406, 1), (9407, 1);
INSERT INTO xp_personal_file (mid, category, foreigncitizen, perstype, birthday, sex, svorank, number, residingcountry) VALUES
  (9403, 5, 1, 'Гражданский', '1990-01-01', 'мужской', 1, NULL, NULL),
  (9404, 5, 1, 'Военный', '1990-01-01', 'мужской', 1, 'К-777', 3);
UPDATE xp_personal_file SET foreigncitizen = 1 WHERE mid = 9405;
)SQL";

// Fixture for both reports. Each test builds a script, runs it on the data module and reads the
// temporary tables it leaves, so the script and the reading must share one session.
class Fullness : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The rows are inserted once for the suite; the tests below only rebuild temporary tables
        // from them.
        const QString error = db().errorOf(QString::fromUtf8(kFullnessSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The institution's name lives in the shared application object and ends up in the
        // generated script. The old value is kept so that TearDown can put it back for other
        // tests.
        m_gou = xpApp().GOUName;
        xpApp().GOUName = QStringLiteral("Военная академия");
    }
    void TearDown() override
    {
        xpApp().GOUName = m_gou;
        ModuleTest::TearDown();
    }
    // Reads a table as one string per row, the columns joined by bars and the rows sorted as text,
    // so the result does not depend on the order the database returns. Table may carry a WHERE
    // clause. A value with a semicolon would be split into two rows.
    QStringList rows(const QString &Columns, const QString &Table)
    {
        QString text;
        // concat_ws leaves out NULL columns together with their separator. An expected row that
        // ends in a bar, such as "9301|" for the missed fields, therefore demands an empty string
        // and not NULL.
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(r, ';' ORDER BY r) FROM (SELECT concat_ws('|', ")
                                        + Columns + QStringLiteral(") AS r FROM ") + Table + QStringLiteral(") q"));
        // string_agg over no rows gives NULL, which arrives as an empty text. Splitting that would
        // yield a list with one empty entry, so it is turned into an empty list first.
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    // A division key is the sdid combined with a high bit: 71 | 268435456 = 268435527. The same
    // number appears as f_owner of division 72 and in the expected scripts.
    static constexpr int kManagement = 71 | 268435456;
    static constexpr int kStaffOffice = 72 | 268435456;
    QString m_gou;
};

// The words as the reports name the missing fields, in order.
TEST_F(Fullness, MissingFieldWordsInTheirOrder)
{
    // The staff list has 18 words. The rank counts for military staff only, which is why a
    // civilian is measured against 17.
    EXPECT_EQ(StaffMissingFieldWords().join(u','),
              QStringLiteral("фамилия,имя,пол,дата рождения,тип документа,серия документа,номер документа,дата выдачи "
                             "документа,кем выдан документ,код подразделения выдавшего документ,характер работы,тип,"
                             "текущее воинское звание,категория,уровень образования,образовательная организация,дата "
                             "окончания образования,номер документа об образовании"));
    // The argument selects one of three lists with 15, 29 and 10 words. Spelling, capitals and
    // order are all part of the expected text.
    EXPECT_EQ(LearnerMissingFieldWords(0).join(u','),
              QStringLiteral("категория обучающегося,фамилия,имя,дата рождения,пол,категория,текущее воинское звание,"
                             "личный номер,страна,кем выдан документ,дата выдачи документа,тип документа,номер "
                             "документа,серия документа,код подразделения"));
    EXPECT_EQ(LearnerMissingFieldWords(1).join(u','),
              QStringLiteral("категория обучающегося,фамилия,имя,личный номер,дата рождения,пол,страна,субъект РФ,"
                             "индекс,адрес фактического проживания,населенный пункт,национальность,семейное положение,"
                             "адрес по месту постоянной регистрации,текущее воинское звание,категория СВО,Категория "
                             "обучающегося,уровень образования,дата окончания образования,образовательная организация, "
                             "в которой получено образование,номер документа об образовании,социальный состав,"
                             "социальный статус,кем выдан документ,дата выдачи документа,Тип документа,номер документа,"
                             "серия документа,код подразделения выдавшего документа"));
    // The size is checked separately because one word contains a comma itself, "образовательная
    // организация, в которой получено образование". Counting the commas of the joined text would
    // suggest 30 words.
    EXPECT_EQ(LearnerMissingFieldWords(1).size(), 29);
    EXPECT_EQ(LearnerMissingFieldWords(2).join(u','),
              QStringLiteral("фамилия,имя,дата рождения,пол,страна,национальность,текущее воинское звание,Категория "
                             "обучающегося,категория СВО,Фото"));
}

TEST_F(Fullness, StaffOfOneDivision)
{
    QString script;
    // The two flags ask for subdivisions and for incomplete files only. Both are off here, so the
    // script takes division 71 alone and keeps complete files.
    BuildReport123Data(script, kManagement, false, false);
    // Each temporary table is dropped before it is created, so the script can run again and again
    // in one session, as this test does three times.
    EXPECT_TRUE(script.startsWith(QStringLiteral(
        "drop table if exists tmp_divisions; create temporary table tmp_divisions as select id,name, 1 as dNum from "
        "vw_divisions where id=268435527 union select 0 as id , 'Военная академия' as name, 1 as dNum; drop table if "
        "exists tmp_fullness; create temporary table tmp_fullness as select ")))
        << script.toStdString();
    EXPECT_TRUE(script.endsWith(QStringLiteral("where s.depid in (268435527); "))) << script.right(80).toStdString();
    // The percentages are rounded: 17 of 18 is 94.4, giving 94. Member 9303 is missing from the
    // result because division 72 was not asked for.
    dm().ExecuteSQL(script);
    // Complete: 17 of 17; the military member without rank 17 of 18.
    EXPECT_EQ(rows(QStringLiteral("mid, department, position, fio, depid, fullness, missed_fields"),
                   QStringLiteral("tmp_fullness")),
              (QStringList{QStringLiteral("9301|Управление|Начальник управления|Архипов И.О.|268435527|100|"),
                           QStringLiteral("9302|Управление|Специалист|Блинов Ю.П.|268435527|94|текущее воинское звание")}));
    // Besides the division, the table gets a row with id 0 that carries the institution's name set
    // by the fixture.
    EXPECT_EQ(rows(QStringLiteral("id, name, dnum"), QStringLiteral("tmp_divisions")),
              (QStringList{QStringLiteral("0|Военная академия|1"), QStringLiteral("268435527|Управление|1")}));

    BuildReport123Data(script, kManagement, false, true);
    // Incomplete files are not filtered while selecting; full ones are deleted afterwards. Member
    // 9301 at 100 goes and 9302 at 94 stays.
    EXPECT_TRUE(script.endsWith(QStringLiteral("where s.depid in (268435527);  delete from tmp_fullness where fullness = 100 ")));
    dm().ExecuteSQL(script);
    EXPECT_EQ(rows(QStringLiteral("mid"), QStringLiteral("tmp_fullness")), QStringList{QStringLiteral("9302")});

    // No division and no subdivisions: the institution alone, nobody.
    BuildReport123Data(script, 0, false, false);
    // Key 0 matches no division, and the script still has to be valid SQL: it must create both
    // tables, with tmp_fullness empty.
    dm().ExecuteSQL(script);
    EXPECT_EQ(rows(QStringLiteral("id, name, dnum"), QStringLiteral("tmp_divisions")),
              QStringList{QStringLiteral("0|Военная академия|1")});
    EXPECT_EQ(rows(QStringLiteral("mid"), QStringLiteral("tmp_fullness")), QStringList());
}

TEST_F(Fullness, StaffOfADivisionTree)
{
    QString script;
    // With the subdivision flag on, the division table comes from the tree query, and the staff is
    // filtered by the list of all ids in that tree.
    BuildReport123Data(script, kManagement, true, false);
    QString tree;
    // The expected script is put together from the same two helpers the report relies on, so this
    // checks how they are combined; the id list itself is compared with fixed numbers below.
    DivisionTreeSQL(tree, kManagement);
    QString ids;
    DivisionIdList(ids, kManagement, 0);
    // Division 72 belongs to the tree through its owner key. Division 73 has owner 0, so its
    // member 9304 must not appear in any result of this test.
    EXPECT_EQ(ids, QStringLiteral("268435527,268435528"));
    EXPECT_TRUE(script.startsWith(QStringLiteral("drop table if exists tmp_divisions; create temporary table "
                                                 "tmp_divisions as ")
                                  + tree + QStringLiteral("drop table if exists tmp_fullness; ")))
        << script.left(400).toStdString();
    EXPECT_TRUE(script.endsWith(QStringLiteral("where s.depid in (") + ids + QStringLiteral("); ")));
    // For 9303 the share is 3 / 17 = 17.6, rounded to 18. The 1899 birthday is filled in the table
    // but is still listed as missing below.
    dm().ExecuteSQL(script);
    // 9303: names and sex, 3 of 17.
    EXPECT_EQ(rows(QStringLiteral("mid, department, fullness"), QStringLiteral("tmp_fullness")),
              (QStringList{QStringLiteral("9301|Управление|100"), QStringLiteral("9302|Управление|94"),
                           QStringLiteral("9303|Отдел кадров|18")}));
    // These are the 14 words left after names and sex, 17 - 3. The rank is not among them, as this
    // member is not marked as military.
    EXPECT_EQ(rows(QStringLiteral("missed_fields"), QStringLiteral("tmp_fullness WHERE mid = 9303")),
              QStringList{QStringLiteral("дата рождения, тип документа, серия документа, номер документа, дата выдачи "
                                         "документа, кем выдан документ, код подразделения выдавшего документ, характер "
                                         "работы, тип, категория, уровень образования, образовательная организация, "
                                         "дата окончания образования, номер документа об образовании")});
    // Unlike the report on a single division, the tree adds no row with id 0 for the institution.
    EXPECT_EQ(rows(QStringLiteral("id"), QStringLiteral("tmp_divisions")),
              (QStringList{QStringLiteral("268435527"), QStringLiteral("268435528")}));
}

TEST_F(Fullness, LearnersOfTheYear)
{
    QString script;
    // The numbers are faculty, course, school year and group, in that order; 0 for a filter means
    // no restriction. The year is the key of its school_year row.
    BuildReport124Data(script, 0, 0, 1, 0, false);
    EXPECT_TRUE(script.startsWith(QStringLiteral("drop table if exists tmp_fullness; create temporary table tmp_fullness "
                                                 "as select ")));
    // Two people of group Л-11 must be absent: 9406 has a transfer to group 0 within the year, and
    // 9407 has no row in students. The shares are rounded: 4 / 29 = 13.8 gives 14, 6 / 7 = 85.7
    // gives 86 and 8 / 9 = 88.9 gives 89.
    dm().ExecuteSQL(script);
    // 9402 once per group; 9403 6 of 7 (no country), 9404 8 of 9 (no rank),
    // 9405 3 of 10; 9402 4 of 29.
    EXPECT_EQ(rows(QStringLiteral("mid, class_name, faculty, idfaculty, year, fio, fullness"),
                   QStringLiteral("tmp_fullness")),
              (QStringList{QStringLiteral("9401|Л-11|Командный факультет|1|1|Дёмин О.Ю.|100"),
                           QStringLiteral("9402|Л-11|Командный факультет|1|1|Ершов И.И.|14"),
                           QStringLiteral("9402|Л-12|Командный факультет|1|1|Ершов И.И.|14"),
                           QStringLiteral("9403|Л-13|Инженерный факультет|2|1|Жданов М.Л.|86"),
                           QStringLiteral("9404|Л-13|Инженерный факультет|2|1|Зуев Р.И.|89"),
                           QStringLiteral("9405|Л-13|Инженерный факультет|2|1|Исаев Я.Я.|30")}));
    // Neither 9403 nor 9404 has any document data, yet only the country and the rank are reported.
    // 9403 also lacks a rank and a personal number, which are not counted for a civilian listener.
    EXPECT_EQ(rows(QStringLiteral("mid, missed_fields"), QStringLiteral("tmp_fullness WHERE mid IN (9401, 9403, 9404, 9405)")),
              (QStringList{QStringLiteral("9401|"), QStringLiteral("9403|страна"),
                           QStringLiteral("9404|текущее воинское звание"),
                           QStringLiteral("9405|дата рождения, пол, страна, национальность, текущее воинское звание, "
                                          "категория СВО, Фото")}));

    // One combination of filters with the rows it must leave. The rows are compared as sorted
    // text, so they are listed by person and then by group.
    struct Case
    {
        const char *name;
        int faculty, course, group;
        bool onlyIncomplete;
        QStringList rows; // mid|group
    };
    // Group Л-12 has no faculty of its own and is found under faculty 1 through cathedra 1. The
    // "course" row also asks for incomplete files only, which removes 9401 at 100. No group is in
    // course 2, so the last row expects nothing.
    const Case cases[] = {
        {"faculty through the cathedra", 1, 0, 0, false,
         {QStringLiteral("9401|Л-11"), QStringLiteral("9402|Л-11"), QStringLiteral("9402|Л-12")}},
        {"group", 0, 0, 962, false, {QStringLiteral("9402|Л-12")}},
        {"course", 1, 1, 0, true, {QStringLiteral("9402|Л-11"), QStringLiteral("9402|Л-12")}},
        {"another course", 0, 2, 0, false, {}},
    };
    for (const Case &c : cases) {
        // Each script drops and rebuilds tmp_fullness, so no case sees the rows of the one before
        // it.
        BuildReport124Data(script, c.faculty, c.course, 1, c.group, c.onlyIncomplete);
        dm().ExecuteSQL(script);
        EXPECT_EQ(rows(QStringLiteral("mid, class_name"), QStringLiteral("tmp_fullness")), c.rows) << c.name;
    }
}

} // namespace
