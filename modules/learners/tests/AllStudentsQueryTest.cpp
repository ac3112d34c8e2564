// The learners' list: headings by category, the base condition and the
// completeness figure of the personal file, run through the data service.
#include "ModuleTest.h"

#include "QStringPrintTo.h"
#include "xpAllStudentsQuery.h"
#include "xpDataModuleUnit.h"

namespace {

// 9931 a complete native file, 9932 the same born 31.12.1899, 9933 a
// foreigner with five of ten fields, 9934 a military further-education
// learner with all his fields, 9935 a civil foreign one with three of seven.
// 9936 has a file but no learner row; the category of 9937 has an apostrophe.
const char *const Fixture =
    "insert into prep_struc_category (cid, name) values (9921, 'Курсант'), (9922, 'Слушатель ДПО'), (9923, 'Курсант''с');"
    "insert into people (mid, lastname, firstname, patronymic) values (9931, 'Белов', 'Олег', 'Ильич'),"
    " (9932, 'Волков', 'Иван', 'Петрович'), (9933, 'Азизов', 'Тимур', null), (9934, 'Громов', 'Пётр', 'Ильич'),"
    " (9935, 'Дюпон', 'Жан', null), (9936, 'Егоров', 'Ян', 'Ильич'), (9937, 'Жуков', 'Лев', 'Ильич');"
    "insert into xp_personal_file (mid, category, number, birthday, sex, residingcountry, residingsubject, residingindex,"
    " residingaddress, residingtown, nationality, familystatus, registrationaddress, \"MilitaryRank\", svorank,"
    " \"EducationLevel\", \"GraduationDate\", \"EducationalInstitutionName\", \"GraduationCertificateNumber\","
    " \"SocialSostav\", \"SocialStatusID\", documentwhogive, documentwhengive, documenttype, documentnumber,"
    " documentseria, \"PassportIssuerEntityCode\", foreigncitizen, perstype) values"
    " (9931, 9921, '12', '2004-05-01', 'муж', 1, 2, '123456', 'ул. Лесная, 1', 'Тверь', 3, 'холост', 'ул. Лесная, 1',"
    " 4, 5, 'среднее', '2021-06-25', 'Школа № 5', 'А123', 'рабочие', 6, 'УФМС', '2018-05-10', 'паспорт', '123456',"
    " '2818', '690-001', 0, 'Военный'),"
    " (9932, 9921, '12', '1899-12-31', 'муж', 1, 2, '123456', 'ул. Лесная, 1', 'Тверь', 3, 'холост', 'ул. Лесная, 1',"
    " 4, 5, 'среднее', '2021-06-25', 'Школа № 5', 'А123', 'рабочие', 6, 'УФМС', '2018-05-10', 'паспорт', '123456',"
    " '2818', '690-001', null, 'Военный'),"
    " (9933, 9921, '', null, '', 7, null, null, null, null, 0, null, null, null, null, null, null, null, null, null,"
    " null, null, null, null, null, null, null, 1, null),"
    " (9934, 9922, '77', '1990-01-01', 'муж', null, null, null, null, null, null, null, null, 4, 5, null, null, null,"
    " null, null, null, 'УФМС', '2018-05-10', 'паспорт', '123456', '2818', '690-001', 0, 'Военный'),"
    " (9935, 9922, null, null, null, 0, null, null, null, null, null, null, null, 4, null, null, null, null, null,"
    " null, null, null, null, null, null, null, null, 2, 'Гражданский'),"
    " (9936, 9921, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,"
    " null, null, null, null, null, null, null, null, null, 0, null),"
    " (9937, 9923, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,"
    " null, null, null, null, null, null, null, null, null, 0, null);"
    "update xp_personal_file set photo = '\\x01'::bytea where mid = 9933;"
    "insert into students (mid) values (9931), (9932), (9933), (9934), (9935), (9937);";

class AllStudentsQuery : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The learners of the fixture that the condition keeps, by key.
    QString listed(const QString &Condition) { return value(
            QStringLiteral("select string_agg(p.mid::text, ',' order by p.mid) from people p"
                           " join xp_personal_file pf on pf.mid = p.mid"
                           " left join prep_struc_category psc on pf.category = psc.cid %1 and p.mid between 9931 and 9937")
                .arg(Condition)); }
    QString value(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
};

TEST(AllStudentsHeading, EachCategoryHasItsHeadingAndOtherTextsKeepTheFormsOwn)
{
    const struct {
        const char *category, *heading;
    } cases[] = {{"", "Переменный состав"},         {"Докторант", "Докторанты"}, {"Курсант", "Курсанты"},
                 {"Адъюнкт", "Адъюнкты"},          {"Слушатель", "Слушатели"}, {"Слушатель ДПО", "Слушатели ДПО"},
                 {"Стажёр", "Переменный состав"}, {"курсант", "Переменный состав"}};
    for (const auto &c : cases)
        EXPECT_EQ(xp::all_students::CategoryHeading(QString::fromUtf8(c.category)), QString::fromUtf8(c.heading))
            << c.category;
}

TEST_F(AllStudentsQuery, TheBaseConditionListsLearnersOrTheCategoryByName)
{
    using xp::all_students::BaseCondition;
    EXPECT_EQ(listed(BaseCondition(QString())), QStringLiteral("9931,9932,9933,9934,9935,9937"));
    EXPECT_EQ(listed(BaseCondition(QStringLiteral("Курсант"))), QStringLiteral("9931,9932,9933,9936"));
    EXPECT_EQ(listed(BaseCondition(QStringLiteral("Слушатель ДПО"))), QStringLiteral("9934,9935"));
    // The apostrophe reaches the server as part of the literal.
    EXPECT_EQ(BaseCondition(QStringLiteral("Курсант'с")), QStringLiteral("WHERE psc.name = E'Курсант\\'с'"));
    EXPECT_EQ(listed(BaseCondition(QStringLiteral("Курсант'с"))), QStringLiteral("9937"));
    EXPECT_EQ(listed(BaseCondition(QStringLiteral("Курсант' or '1'='1"))), QString());
}

TEST_F(AllStudentsQuery, TheTeacherLabelKeepsACaptionHoldingPlaceholders)
{
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into groupname (gid, name, class_teacher) values (9941, '9941', 9934);")),
              QString());
    // A later arg() of the statement would read these as its own placeholders.
    const QString caption = QStringLiteral("Куратор 10%1 раз, %2 и %10: ");
    EXPECT_EQ(value(xp::all_students::TeacherLabelSql(caption, QStringLiteral("class_teacher"), 9941)),
              caption + QStringLiteral("Громов Пётр Ильич"));
    EXPECT_EQ(value(xp::all_students::TeacherLabelSql(caption, QStringLiteral("class_teacher"), 9942)), caption.trimmed());
}

TEST_F(AllStudentsQuery, CompletenessCountsTheFieldSetOfTheFile)
{
    const struct {
        int mid;
        const char *figure;
    } cases[] = {
        {9931, "100"}, // all 29
        {9932, "97"},  // 28 of 29: a birth date before 1900 is not filled
        {9933, "50"},  // foreign: 5 of 10, the empty texts and the 0 not counted
        {9934, "100"}, // further education, military, native: 6 + 2 + 6
        {9935, "43"},  // further education, civil, foreign: 3 of 7, the country 0 not counted
        {9936, "14"},  // native: the category name and key and the two names, 4 of 29
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(QStringLiteral("select %1 from people p join xp_personal_file pf on pf.mid = p.mid"
                                                       " left join prep_struc_category psc on pf.category = psc.cid"
                                                       " where p.mid = %2")
                                            .arg(xp::all_students::CompletenessSql())
                                            .arg(c.mid)),
                  QString::fromUtf8(c.figure))
            << c.mid;
}

// 9941 current in 151, 9942 expelled in 2025/2026, 9949 in 2024/2025,
// 9943 graduated in 2024/2025, 9944 archived; new files: 9945 by the user
// 9961, 9946 (admitted) by 9962 of his permission group, 9947 by 9963 of
// another group with the same divisions, 9948 by 9964 with other divisions.
const char *const StatusFixture =
    "insert into school_year (xp_key, name, begdate, enddate, main) values (9011, '2024/2025', '2024-09-01', '2025-08-31', null),"
    " (9012, '2025/2026', '2025-09-01', '2026-08-31', null);"
    "insert into groupname (gid, cid, name, year, owner_gid) values (9951, -1, '151', 1, 0);"
    "insert into people (mid, lastname, firstname) values (9941, 'Акимов', 'Ян'), (9942, 'Быков', 'Ян'),"
    " (9943, 'Вязов', 'Ян'), (9944, 'Гусев', 'Ян'), (9945, 'Дронов', 'Ян'), (9946, 'Ершов', 'Ян'), (9947, 'Жилин', 'Ян'),"
    " (9948, 'Зотов', 'Ян'), (9949, 'Исаев', 'Ян'), (9961, 'Кротов', 'Ян'), (9962, 'Лосев', 'Ян'), (9963, 'Мухин', 'Ян'),"
    " (9964, 'Носков', 'Ян');"
    "insert into xp_personal_file (mid, whocreate_mid) values (9941, null), (9942, null), (9943, null), (9944, null),"
    " (9945, 9961), (9946, 9962), (9947, 9963), (9948, 9964), (9949, null);"
    "insert into groupuser_transfer (mid, xp_status, xp_date) values (9941, 7, '2025-09-01'), (9942, 7, '2024-09-01'),"
    " (9942, 6, '2025-10-10'), (9949, 5, '2024-10-10'), (9943, 4, '2025-06-30'), (9944, 5, '2025-01-10'),"
    " (9944, 14, '2025-01-10'), (9946, 11, '2025-08-01');"
    // after the movements: their trigger keeps the memberships in step
    "insert into groupuser (mid, gid) values (9941, 9951);"
    "insert into permission_groups (pmid, name, sdid) values (9971, 'Кафедра 1', '{5}'), (9972, 'Кафедра 1 (б)', '{5}'),"
    " (9973, 'Кафедра 2', '{7}');"
    "insert into permission2mid (pmid, mid) values (9971, 9961), (9971, 9962), (9972, 9963), (9973, 9964);";

class AllStudentsStatus : public AllStudentsQuery
{
protected:
    void SetUp() override
    {
        AllStudentsQuery::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StatusFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(AllStudentsStatus, EachStatusKeepsItsLearners)
{
    const struct {
        const char *status, *groups;
        int year;
        bool admin;
        const char *listed;
    } cases[] = {
        {"Текущие", "0,9951", 0, true, "9941"},
        {"Текущие", "0", 0, true, ""},
        {"Текущие", "", 0, true, ""},
        {"Отчислены", "", 0, true, "9942,9949"},
        {"Отчислены", "", 9012, true, "9942"},
        {"Отчислены", "", 9011, true, "9949"},
        {"Выпускники", "", 0, true, "9943"},
        {"Выпускники", "", 9012, true, ""},
        {"Выпускники", "", 9011, true, "9943"},
        {"Архивная запись", "", 0, true, "9944"},
        {"Новый", "", 0, true, "9945,9946,9947,9948"},
        {"Новый", "", 0, false, "9945,9946,9947"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(QStringLiteral("select string_agg(distinct p.mid::text, ',') from people p"
                                       " join xp_personal_file pf on pf.mid = p.mid"
                                       " left join groupuser gu on gu.mid = p.mid"
                                       " left join groupname gn on gn.gid = gu.gid and gn.cid = -1 and xp_is_main_group(gn.owner_gid) %1"
                                       " where p.mid between 9941 and 9949 %2")
                            .arg(xp::all_students::CurrentStatusJoin(),
                                 xp::all_students::StatusCondition(QString::fromUtf8(c.status), QString::fromUtf8(c.groups),
                                                                   c.year, c.admin, 9961))),
                  QString::fromUtf8(c.listed))
            << c.status << " " << c.year << " " << c.admin;
    EXPECT_EQ(xp::all_students::StatusCondition(QStringLiteral("Прочие"), QStringLiteral("1"), 0, true, 9961), QString());
}

} // namespace
