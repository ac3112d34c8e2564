// The rating distribution of report 15: the indicators by the grades of the
// closed certification sheets of the period, the filters and their variables.
#include "ModuleTest.h"

#include "DateFormat.h"
#include "ReportRatingUnit.h"
#include "StatementRecorder.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

namespace {

// School year 1 (2025-2026) with its autumn term 11; groups Р-1 (80) and Р-2
// (81) of the command faculty, speciality of level 3, category 1 the seed's cadets. Learners of Р-1:
// Альфа (8001) with three 5s; Бета (8002) with 7 grades: one 5, two 4s,
// three 3s and a 2; Гамма (8003) in Р-1 and Р-2 with a 4 (one grade counted
// per group row); Дельта (8004), a foreign citizen, with a 3. Not counted:
// a grade of an open sheet, one of another kind (trmtid 11), a sheet
// outside the term, a value that is no grade ('н'). In the spring Ершов
// (8005) has a 4 and a '5-', a grade that is no number.
const char *const kRatingSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2025-2026', '2025-09-01', '2026-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (11, 'Осенний семестр', 1, '01.09.2025', '31.01.2026', 1), (12, 'Весенний семестр', 1, '01.02.2026', '30.06.2026', 1);
INSERT INTO faculty (idfaculty, faculty, "ShortName") VALUES (1, 'Командный факультет', 'КФ');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (1, 'Кафедра тактики', 1);
INSERT INTO edu_direction (edu_direct_id, name, program_level) VALUES (1, 'Управление подразделениями', 3);
INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (1, 'УП', 1);
INSERT INTO groupname (gid, name, year, idfaculty, idcathedra, f_militaryprofession) VALUES
  (80, 'Р-1', 1, 1, 1, 1), (81, 'Р-2', 1, 1, 1, 1);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (80, 1, 'Р-1 ', 1, 1), (81, 1, 'Р-2', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (8001, 'Альфа', 'Антон', 'Антонович'), (8002, 'Бета', 'Борис', 'Борисович'), (8003, 'Гамма', 'Глеб', 'Глебович'),
  (8004, 'Дельта', 'Денис', 'Денисович'), (8005, 'Ершов', 'Егор', 'Егорович');
INSERT INTO groupuser (mid, gid) VALUES (8001, 80), (8002, 80), (8003, 80), (8003, 81), (8004, 80), (8005, 80);
INSERT INTO xp_personal_file (mid, category, foreigncitizen) VALUES (8001, 1, 0), (8002, 1, 0), (8003, 0, 0), (8004, 1, 1),
  (8005, 1, 0);
INSERT INTO schedule_grades_values (value, text, isgrade) VALUES
  ('5', 'Отлично', 1), ('4', 'Хорошо', 1), ('3', 'Удовлетворительно', 1), ('2', 'Неудовлетворительно', 1),
  ('1', 'Плохо', 1), ('н', 'Не явился', 0), ('5-', 'Отлично с минусом', 1);
INSERT INTO journalcertification (jcid, jnumber, closed, certdate, gid) VALUES
  (1, 'Э-1', 1, '2025-12-20', 80), (2, 'Э-2', 0, '2025-12-21', 80), (3, 'Э-3', 1, '2026-03-10', 80),
  (4, 'Э-4', 1, '2025-12-22', 81), (5, 'Э-5', 1, '2026-03-15', 80);
INSERT INTO term_grades (jcid, mid, grade, trmtid) VALUES
  (1, 8001, '5', 9), (1, 8001, '5', 9), (1, 8001, '5', 7),
  (1, 8002, '5', 9), (1, 8002, '4', 9), (1, 8002, '4', 7), (1, 8002, '3', 9), (1, 8002, '3', 9), (1, 8002, '3', 7),
  (1, 8002, '2', 9),
  (4, 8003, '4', 9), (1, 8004, '3', 9),
  (2, 8001, '2', 9), (1, 8001, '2', 11), (3, 8001, '2', 9), (1, 8002, 'н', 9),
  (5, 8005, '4', 9), (5, 8005, '5-', 9);
)SQL";

class Report15 : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kRatingSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The table's rows on the builder's own session (it is temporary).
    QStringList rows()
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral(
            "SELECT string_agg(concat_ws('|', grpname, studentname, i1, i2, i3, i4, i5, round(averagegrade, 2), cnt5, "
            "cnt4, cnt3, cnt2, cnt1, bonus), ';' ORDER BY grpname, studentname) FROM reporttable15tmp"));
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    static QString variable(const TxpMemParamManager &V, const char *Name)
    {
        return V.GetParam(QLatin1String(Name)).toString();
    }
    static TDateTime day(int Y, int M, int D) { return xp::dateToDays(QDate(Y, M, D)); }
    // Group and learner of each row.
    QStringList learners()
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(grpname || '|' || studentname, ';' ORDER BY "
                                                   "grpname, studentname) FROM reporttable15tmp"));
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
};

TEST_F(Report15, IndicatorsOfTheTermsClosedSheets)
{
    TxpMemParamManager v;
    xp::testing::StatementRecorder recorder;
    BuildReport15ForTerm(v, nullptr, 0, 0, 0, 0, true, {3}, 11);
    // The data module sends the CALL as a SELECT.
    EXPECT_TRUE(recorder.texts().contains(QStringLiteral(
        "SELECT xp_fill_groupuser_period_all(CAST('2025-09-01' AS DATE), CAST('2026-01-31' AS DATE));")))
        << recorder.texts().join(u'\n').toStdString();
    // Only 5s: the bonus and the full indicators; 1 five, 2 fours, one 2 of 7:
    // I2 150/7 = 21, I3 450/7 = 64, I4 130 - 130/7 = 112 (integer division).
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Р-1|Альфа Антон Антонович|150|150|150|130|130|5.00|3|0|0|0|0|300"),
                                   QStringLiteral("Р-1|Бета Борис Борисович|71|21|64|112|130|3.43|1|2|3|1|0|0"),
                                   QStringLiteral("Р-1|Гамма Глеб Глебович|100|0|150|130|130|4.00|0|1|0|0|0|0"),
                                   QStringLiteral("Р-1|Дельта Денис Денисович|50|0|0|130|130|3.00|0|0|1|0|0|0"),
                                   QStringLiteral("Р-2|Гамма Глеб Глебович|100|0|150|130|130|4.00|0|1|0|0|0|0")}));
    EXPECT_EQ(variable(v, "Foreign"), QStringLiteral("(включая иностранных граждан)"));
    EXPECT_EQ(variable(v, "DateFrom"), QStringLiteral("01.09.2025"));
    EXPECT_EQ(variable(v, "DateTo"), QStringLiteral("31.01.2026"));
    for (const char *name : {"FacultyName", "CathedraName", "GroupName", "CategoryName"})
        EXPECT_EQ(variable(v, name), QString()) << name;
}

TEST_F(Report15, FiltersRestrictAndNameThemselves)
{
    const QString alpha = QStringLiteral("Р-1|Альфа Антон Антонович");
    const QString beta = QStringLiteral("Р-1|Бета Борис Борисович");
    const QString gamma1 = QStringLiteral("Р-1|Гамма Глеб Глебович");
    const QString delta = QStringLiteral("Р-1|Дельта Денис Денисович");
    const QString gamma2 = QStringLiteral("Р-2|Гамма Глеб Глебович");
    struct Case
    {
        const char *name;
        int faculty, cathedra, group, category;
        bool foreign;
        QList<int> levels;
        const char *variable; // and its text
        QString text;
        QStringList rows;
    };
    const Case cases[] = {
        {"faculty", 1, 0, 0, 0, true, {3}, "FacultyName", QStringLiteral("Факультет: Командный факультет"),
         {alpha, beta, gamma1, delta, gamma2}},
        {"faculty without a row", 99, 0, 0, 0, true, {3}, "FacultyName", QStringLiteral("Факультет: "), {}},
        {"cathedra", 0, 1, 0, 0, true, {3}, "CathedraName", QStringLiteral("Кафедра: Кафедра тактики"),
         {alpha, beta, gamma1, delta, gamma2}},
        {"group", 0, 0, 81, 0, true, {3}, "GroupName", QStringLiteral("Группа: Р-2"), {gamma2}},
        {"category", 0, 0, 0, 1, true, {3}, "CategoryName", QStringLiteral("Категория: Курсант"), {alpha, beta, delta}},
        {"no foreign citizens", 0, 0, 0, 0, false, {3}, "Foreign", QStringLiteral("(без иностранных граждан)"),
         {alpha, beta, gamma1, gamma2}},
        {"another level", 0, 0, 0, 0, true, {4, 5}, "FacultyName", QString(), {}},
        {"no level at all", 0, 0, 0, 0, true, {}, "FacultyName", QString(), {}},
    };
    for (const Case &c : cases) {
        TxpMemParamManager v;
        BuildReport15Data(v, nullptr, c.faculty, c.cathedra, c.group, c.category, c.foreign, c.levels,
                          day(2025, 9, 1), day(2026, 1, 31));
        EXPECT_EQ(variable(v, c.variable), c.text) << c.name;
        EXPECT_EQ(learners(), c.rows) << c.name;
    }
}

TEST_F(Report15, YearPeriodCoefficientAndAYearlessStart)
{
    TxpMemParamManager v;
    // The year holds the spring sheet's 2 of Альфа: no bonus any more.
    BuildReport15ForYear(v, nullptr, 0, 0, 80, 0, true, {3}, 1);
    EXPECT_EQ(variable(v, "DateTo"), QStringLiteral("31.08.2026"));
    const QStringList year = rows();
    ASSERT_EQ(year.size(), 5);
    EXPECT_EQ(year.first(), QStringLiteral("Р-1|Альфа Антон Антонович|113|112|112|98|130|4.25|3|0|0|1|0|0"));
    // The '5-' counts among the grades but not in the average.
    EXPECT_EQ(year.last(), QStringLiteral("Р-1|Ершов Егор Егорович|100|0|75|130|130|4.00|0|1|0|0|0|0"));

    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO calc_rates (calc_group, formula, name, value) VALUES "
                                            "(1, 1, 'weight_5', 70)")).isEmpty());
    BuildReport15Data(v, nullptr, 0, 0, 80, 0, true, {3}, day(2025, 9, 1), day(2026, 1, 31));
    // I2 = 70 × fives / grades: 70 for Альфа, 70/7 = 10 for Бета.
    const QStringList weighted = rows();
    ASSERT_EQ(weighted.size(), 4);
    EXPECT_TRUE(weighted[0].startsWith(QStringLiteral("Р-1|Альфа Антон Антонович|150|70|150|"))) << weighted[0].toStdString();
    EXPECT_TRUE(weighted[1].startsWith(QStringLiteral("Р-1|Бета Борис Борисович|71|10|64|"))) << weighted[1].toStdString();
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM calc_rates WHERE name = 'weight_5'")).isEmpty());

    // A start before every school year: no year, no rows.
    BuildReport15Data(v, nullptr, 0, 0, 0, 0, true, {3}, day(2025, 8, 15), day(2026, 1, 31));
    EXPECT_EQ(learners(), QStringList());
}

} // namespace
