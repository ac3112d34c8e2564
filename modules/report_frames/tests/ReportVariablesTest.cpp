// The shared report variables against the real data service: the head and
// deputies from the posts the options name, the institution's names in
// their cases, and the period bounds.
#include "ModuleTest.h"

#include "xpAppUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpReportVariablesUnit.h"
#include "Clock.h"

#include <QDate>

namespace {

// The head's post is held by a working officer, the first deputy's by nobody
// (its only holder left), the second deputy's option names no post.
const char *const kVariablesSql = R"SQL(
INSERT INTO positions (pid, name) VALUES (1, 'Начальник института'), (2, 'Заместитель начальника института');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (1, 'Полковник', 'полковник');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (1, 'Морозов', 'Андрей', 'Петрович'),
  (2, 'Белов', 'Игорь', 'Сергеевич');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank") VALUES (1, 'Работает', 1, 1),
  (2, 'Уволен', 2, 1);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2024/2025', '2024-09-01', NULL),
  (2, '2025/2026', '2025-09-01', '2026-07-31');
INSERT INTO positions (pid, name) VALUES (3, 'Начальник учебного отдела'), (4, 'Заместитель по тылу');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (2, 'без звания', 'без звания');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (3, 'Соколова', 'Мария', 'Ильинична'),
  (10, 'Жуков', 'Павел', 'Олегович'), (11, 'Орлов', 'Денис', 'Андреевич'), (12, 'Титов', 'Егор', 'Романович');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank") VALUES (3, 'Работает', 3, 2);
INSERT INTO faculty (idfaculty, faculty) VALUES (6, 'Факультет связи');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (5, 'Кафедра радиосвязи', 6);
INSERT INTO groupname (gid, cid, name, idcathedra) VALUES (50, -1, 'ИВТ-11', NULL), (51, -1, 'РС-21', 5);
INSERT INTO groupuser (mid, gid) VALUES (11, 50), (12, 51);
)SQL";

// Checks the functions that put shared values into a parameter manager, and the one that returns
// the bounds of a period as quoted SQL dates. People, posts, groups and school years are loaded
// once, while the options that name the management posts are rewritten by setOptions before each
// build. The comparisons are exact, because a single blank and an empty string are different
// results: for the management, a blank means that no post was chosen, an empty string that a
// chosen key led to no value.
class ReportVariables : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kVariablesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Takes keys of positions, with 0 for no post. The old options are deleted first, so it can be
    // called repeatedly within one test. The values are stored as UTF-8 bytes, hence convert_to.
    void setOptions(int Head, int Zam1, int Zam2)
    {
        const QString error = db().errorOf(
            QStringLiteral("DELETE FROM options WHERE name IN ('position', 'Zam1', 'Zam2'); INSERT INTO options (name, value) "
                           "VALUES ('position', convert_to('%1', 'UTF8')), ('Zam1', convert_to('%2', 'UTF8')), "
                           "('Zam2', convert_to('%3', 'UTF8'));")
                .arg(Head)
                .arg(Zam1)
                .arg(Zam2));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Lists name and value in the manager's own order, so a comparison also covers the order and
    // number of the variables.
    static QStringList values(const TxpMemParamManager &V)
    {
        QStringList out;
        for (int i = 0; i < V.Count(); ++i)
            out << V.Name(i) + QStringLiteral("=") + V.Value(i).toString();
        return out;
    }
};

TEST_F(ReportVariables, ManagementWithoutOptionsIsBlank)
{
    setOptions(0, 0, 0);
    TxpMemParamManager v;
    SetManagementVariables(v);
    // Three people with four variables each: position, rank, name and short name.
    ASSERT_EQ(v.Count(), 12);
    for (int i = 0; i < v.Count(); ++i)
        EXPECT_EQ(v.Value(i).toString().toStdString(), " ") << v.Name(i).toStdString();
}

TEST_F(ReportVariables, ManagementFromThePosts)
{
    // Post 1 has a working holder, the only holder of post 2 has left, and 99 is the key of no
    // post.
    setOptions(1, 2, 99);
    TxpMemParamManager v;
    SetManagementVariables(v);
    // The position comes out in capitals, and the rank is the title "полковник", not the
    // capitalised name of the same row. Post 2 still gives its position, though its former holder
    // gives neither rank nor name. The names are fetched with the same database function, so this
    // does not pin down their format.
    EXPECT_EQ(values(v), (QStringList{
                             QStringLiteral("Boss_Position=НАЧАЛЬНИК ИНСТИТУТА"), QStringLiteral("Boss_Rank=полковник"),
                             QStringLiteral("Boss_Name=") + scalar(QStringLiteral("SELECT xp_f_get_mid_fio(1, 0)")),
                             QStringLiteral("Boss_ShortName=") + scalar(QStringLiteral("SELECT xp_f_get_mid_fio(1, 1)")),
                             QStringLiteral("Zam1_Position=ЗАМЕСТИТЕЛЬ НАЧАЛЬНИКА ИНСТИТУТА"), QStringLiteral("Zam1_Rank="),
                             QStringLiteral("Zam1_Name="), QStringLiteral("Zam1_ShortName="), QStringLiteral("Zam2_Position="),
                             QStringLiteral("Zam2_Rank="), QStringLiteral("Zam2_Name="), QStringLiteral("Zam2_ShortName=-"),
                         }));
    // If the function gave nothing, the comparison above would also pass with empty names.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT xp_f_get_mid_fio(1, 0)")).isEmpty());
}

TEST_F(ReportVariables, OrganizationNamesDefaultToTheName)
{
    // The blanks and the tab around the name have to be gone from the variables.
    xpApp().GOUName = QStringLiteral("  Военный институт\t");
    TxpMemParamManager v;
    SetOrganizationNameVariables(v);
    // None of these names has been given an option yet, so each falls back to the common name.
    for (const char *name : {"GOU_Name", "GOU_Name1", "GOU_Name2", "GOU_Name3", "GOU_Name4", "GOU_Name5"})
        EXPECT_EQ(v.GetParam(QString::fromLatin1(name)).toString().toStdString(), "Военный институт") << name;
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO options (name, value) VALUES ('GOU_Name2', "
                                            "convert_to(' Военного института ', 'UTF8'))"))
                    .isEmpty());
    // A fresh manager, so no value of the first call can be mistaken for one of the second.
    TxpMemParamManager cases;
    SetOrganizationNameVariables(cases);
    EXPECT_EQ(cases.GetParam(QStringLiteral("GOU_Name2")).toString().toStdString(), "Военного института");
    // Still without an option of its own, so it keeps the common name although its neighbour now
    // has one.
    EXPECT_EQ(cases.GetParam(QStringLiteral("GOU_Name3")).toString().toStdString(), "Военный институт");
}

// The second argument selects the source: 1 reads a school year, 0 a term, and the value 5 tried
// at the end gives 1900-01-01 for both bounds. The results carry their SQL quotes.
TEST_F(ReportVariables, PeriodBounds)
{
    QString begin, end;
    GetPeriodBoundsSQL(1, 1, begin, end);
    EXPECT_EQ(begin.toStdString(), "'2024-09-01'");
    // School year 1 has no end date. The expected value comes from the program's clock, which is
    // not yet replaced here.
    EXPECT_EQ(end.toStdString(), ("'" + xp::today().toString(Qt::ISODate) + "'").toStdString())
        << "a missing date is today";
    // A term: its texts read as dates; an empty or blank end is today.
    xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(9, 0)); });
    // Terms keep their dates as text with the day first, so '01.09.2024' has to come back as
    // 2024-09-01.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES "
                                            "(1, '1 семестр', 1, '01.09.2024', '28.12.2024'), "
                                            "(2, '2 семестр', 1, '09.02.2025', ''), (3, '3 семестр', 1, '01.09.2025', '  ');"))
                    .isEmpty());
    GetPeriodBoundsSQL(1, 0, begin, end);
    EXPECT_EQ(begin.toStdString(), "'2024-09-01'");
    EXPECT_EQ(end.toStdString(), "'2024-12-28'");
    // Term 2 ends in an empty string and term 3 in two blanks; both have to give the date of the
    // fixed clock.
    for (int term : {2, 3}) {
        GetPeriodBoundsSQL(term, 0, begin, end);
        EXPECT_EQ(end.toStdString(), "'2026-11-11'") << term;
    }
    // Takes the fixed clock out again, since it would otherwise stay in force after this test.
    xp::setClock(nullptr);
    GetPeriodBoundsSQL(1, 5, begin, end);
    EXPECT_EQ(begin.toStdString(), "'1900-01-01'");
    EXPECT_EQ(end.toStdString(), "'1900-01-01'");
}

TEST_F(ReportVariables, ManagementPostsHeldWithoutRankOrByNobody)
{
    struct Case
    {
        int head, zam1, zam2;
        QStringList expected;
    };
    // Option 0 gives four blanks for that person, and a key without a post gives empty strings.
    // The holder of post 3 has the rank "без звания", which has to come out as an empty rank.
    const Case cases[] = {
        // A working holder without a rank: the rank empty, the names his.
        {3, 0, 0,
         {QStringLiteral("Boss_Position=НАЧАЛЬНИК УЧЕБНОГО ОТДЕЛА"), QStringLiteral("Boss_Rank="),
          QStringLiteral("Boss_Name=") + scalar(QStringLiteral("SELECT xp_f_get_mid_fio(3, 0)")),
          QStringLiteral("Boss_ShortName=") + scalar(QStringLiteral("SELECT xp_f_get_mid_fio(3, 1)")),
          QStringLiteral("Zam1_Position= "), QStringLiteral("Zam1_Rank= "), QStringLiteral("Zam1_Name= "),
          QStringLiteral("Zam1_ShortName= "), QStringLiteral("Zam2_Position= "), QStringLiteral("Zam2_Rank= "),
          QStringLiteral("Zam2_Name= "), QStringLiteral("Zam2_ShortName= ")}},
        // A post nobody holds: the post, nothing else.
        {0, 4, 0,
         {QStringLiteral("Boss_Position= "), QStringLiteral("Boss_Rank= "), QStringLiteral("Boss_Name= "),
          QStringLiteral("Boss_ShortName= "), QStringLiteral("Zam1_Position=ЗАМЕСТИТЕЛЬ ПО ТЫЛУ"),
          QStringLiteral("Zam1_Rank="), QStringLiteral("Zam1_Name="), QStringLiteral("Zam1_ShortName="),
          QStringLiteral("Zam2_Position= "), QStringLiteral("Zam2_Rank= "), QStringLiteral("Zam2_Name= "),
          QStringLiteral("Zam2_ShortName= ")}},
        // Keys of no post: only the second deputy's short name is "-".
        {98, 97, 99,
         {QStringLiteral("Boss_Position="), QStringLiteral("Boss_Rank="), QStringLiteral("Boss_Name="),
          QStringLiteral("Boss_ShortName="), QStringLiteral("Zam1_Position="), QStringLiteral("Zam1_Rank="),
          QStringLiteral("Zam1_Name="), QStringLiteral("Zam1_ShortName="), QStringLiteral("Zam2_Position="),
          QStringLiteral("Zam2_Rank="), QStringLiteral("Zam2_Name="), QStringLiteral("Zam2_ShortName=-")}},
    };
    // Makes sure that the expected name of the first case is a real one and not just blanks.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT xp_f_get_mid_fio(3, 0)")).trimmed().isEmpty());
    for (const Case &c : cases) {
        // The head's key differs in each case (3, 0, 98), so it is enough to name the failing one.
        SCOPED_TRACE(c.head);
        setOptions(c.head, c.zam1, c.zam2);
        // A new manager for each case, so the list holds just the variables of this call.
        TxpMemParamManager v;
        SetManagementVariables(v);
        EXPECT_EQ(values(v), c.expected);
    }
}

// Follows the chain from the person to the group, its cathedra and that cathedra's faculty. Where
// a link is missing, the variables from there on are a single blank.
TEST_F(ReportVariables, StudentGroupFromTheGroupItsCathedraAndFaculty)
{
    struct Case
    {
        int mid;
        const char *group, *cathedra, *faculty;
    };
    // Person 10 is in no group, 11 is in a group without a cathedra, and 12 is in group 51, whose
    // cathedra 5 belongs to faculty 6.
    const Case cases[] = {
        {10, " ", " ", " "},
        {11, "ИВТ-11", " ", " "},
        {12, "РС-21", "Кафедра радиосвязи", "Факультет связи"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mid);
        TxpMemParamManager v;
        SetStudentGroupVariables(v, c.mid);
        EXPECT_EQ(v.GetParam(QStringLiteral("Group")).toString().toStdString(), c.group);
        EXPECT_EQ(v.GetParam(QStringLiteral("Cathedra")).toString().toStdString(), c.cathedra);
        EXPECT_EQ(v.GetParam(QStringLiteral("Faculty")).toString().toStdString(), c.faculty);
    }
}

// With both dates present the end is the stored one, and today's date plays no part.
TEST_F(ReportVariables, PeriodBoundsOfASchoolYearWithBothDates)
{
    QString begin, end;
    GetPeriodBoundsSQL(2, 1, begin, end);
    EXPECT_EQ(begin.toStdString(), "'2025-09-01'");
    EXPECT_EQ(end.toStdString(), "'2026-07-31'");
}

} // namespace
