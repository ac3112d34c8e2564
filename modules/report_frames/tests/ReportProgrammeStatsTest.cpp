// The programme statistics: the admission campaign, the graduates by their
// assignment and the staffing of the programmes, read on the builder's session.
#include "ModuleTest.h"

#include "DateFormat.h"
#include "ReportProgrammeStatsUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

namespace {

// Two preparation levels of higher education, each with one direction and
// profession: Специалитет (901, 56.05.01, profession 901, groups Т-51 901 and
// Т-52 902) and Магистратура (902, 56.04.01, profession 902, group У-21 903).
const char *const kStandardsSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES
  (901, 'Высшее образование', 'ВО', 'Высшее');
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (901, 901, 'Специалитет'), (902, 901, 'Магистратура');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES
  (901, '56.05.01', 'Тыловое обеспечение'), (902, '56.04.01', 'Управление');
INSERT INTO edu_direction (edu_direct_id, name, program_level, training_direct_id, f_education_profiles, ranked_all,
                           doctors_all, equal_all, ranked_pro, doctors_pro, teachers_dir, teachers_org, ranked_adj) VALUES
  (901, 'Тыл', 901, 901, 7, 60, 10, 5, 50, 8, 3, 2, 1), (902, 'Управление', 902, 902, 7, 70, 12, 4, 55, 9, 2, 1, 1);
INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (901, 'ТО', 901), (902, 'У', 902);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2025-2026', '2025-09-01', '2026-08-31');
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (901, '2026', 'Набор 2026 года', 1), (902, '2025', 'Набор 2025 года', 1);
INSERT INTO groupname (gid, name, year, f_militaryprofession) VALUES (901, 'Т-51', 5, 901), (902, 'Т-52', 5, 901), (903, 'У-21', 2, 902);

-- The admission of 2026 over 01.03-31.07.2026: a plan of profession 901, one
-- of the same ending on 01.03 (not counted), one of direction 902 without a
-- profession. Candidates of 901: sent papers, enrolled, on the list; and
-- two that do not count (applied in February, another intake).
INSERT INTO receiveplan (yearid, date_start, date_finish, militaryprofession, edudirection, amount) VALUES
  (901, '2026-03-01', '2026-08-31', 901, 901, 25), (901, '2026-01-01', '2026-03-01', 901, 901, 40),
  (901, '2026-03-01', '2026-08-31', NULL, 902, 10);
INSERT INTO xp_applicant (child_lastname, "MilitaryProfession", studyyear, date, child_is_docs_sent, isstudent, gpp, vvk) VALUES
  ('Анисимов', 901, 901, '2026-04-10 10:00', 1, 0, NULL, NULL), ('Борисов', 901, 901, '2026-05-01 12:00', 0, 1, 4, 'Годен'),
  ('Власов', 901, 901, '2026-07-31 16:00', 0, 0, 2, 'Годен'), ('Гусев', 901, 901, '2026-02-01', 1, 1, 1, 'Годен'),
  ('Демин', 901, 902, '2026-04-01', 1, 1, 1, 'Годен'), ('Ершов', 902, 901, '2026-04-01', 0, 0, 3, 'Не годен');

-- Graduates of 2025-2026: 9101 from Т-51 to the ground forces of the western
-- district; 9102 named no group, last entered Т-52, to the air force; 9103
-- without assignment; 9104 from У-21 to another central body and the FSB.
-- Not graduates of the year: 9105 (2025), 9106 (expelled).
INSERT INTO cmilitarybranches (cmilitarybranches, name, shortname) VALUES
  (9901, 'Сухопутные войска', 'СВ'), (9902, 'Военно-воздушные силы', 'ВВС'), (9903, 'Другие органы', 'другие ЦОВ');
INSERT INTO cmilitaryregion (cmilitaryregion, name, shortname) VALUES
  (9901, 'Западный военный округ', 'ЗВО'), (9902, 'Федеральная служба безопасности', 'ФСБ');
INSERT INTO people (mid, lastname, firstname) VALUES
  (9101, 'Абрамов', 'Иван'), (9102, 'Белов', 'Пётр'), (9103, 'Волков', 'Олег'), (9104, 'Горин', 'Илья'),
  (9105, 'Давыдов', 'Лев'), (9106, 'Егоров', 'Марк');
INSERT INTO xp_personal_file (mid, dist_militarybranch, dist_militaryregion) VALUES
  (9101, 9901, 9901), (9102, 9902, NULL), (9103, NULL, NULL), (9104, 9903, 9902), (9105, 9901, 9901), (9106, 9901, 9901);
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) VALUES
  (9101, -1, 3, '2021-09-01', 0, 901), (9101, -1, 4, '2026-06-30', 901, 0),
  (9102, -1, 3, '2021-09-01', 0, 901), (9102, -1, 2, '2023-09-01', 901, 902), (9102, -1, 4, '2026-06-30', 0, 0),
  (9103, -1, 4, '2026-06-30', 901, 0), (9104, -1, 4, '2026-07-01', 903, 0),
  (9105, -1, 4, '2025-06-30', 901, 0), (9106, -1, 5, '2026-03-01', 901, 0);

-- The spring term's week of Т-51: tactics (a professional cycle) by 9201 and
-- 9202, history by 9203 and 9204. 9201 a doctor and head of the staff, 9202
-- a candidate, 9203 of the qualification category, 9204 without degree;
-- 9201 and 9204 of the direction's profile.
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (901, 'Весенний', 1, '01.02.2026', '30.06.2026', 1), (902, 'Осенний', 2, '01.09.2026', '31.01.2027', 1);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (901, 'Весна', 1);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (901, '1 неделя', '2026-03-09', '2026-03-15', 901);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (901, 901, 901);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle, is_prof) VALUES (901, 'Профессиональный цикл', true),
  (902, 'Гуманитарный цикл', false);
INSERT INTO discipline_groups (dis_group_id, discipline_group, dis_cycle_id) VALUES (901, 'Тактика', 901), (902, 'История', 902);
INSERT INTO courses (cid, title, dis_group_id) VALUES (901, 'Тактика', 901), (902, 'История', 902);
INSERT INTO AcademicDegree (agid, name, shortname) VALUES
  (901, 'Доктор военных наук', 'д.в.н.'), (902, 'Кандидат военных наук', 'к.в.н.'), (903, 'Квалификационная категория', 'квк');
INSERT INTO people (mid, lastname, firstname) VALUES (9201, 'Жуков', 'Ян'), (9202, 'Зотов', 'Ян'), (9203, 'Ильин', 'Ян'),
  (9204, 'Котов', 'Ян');
INSERT INTO xp_personal_file (mid, "AcademicDegree", "EducationProfile", category_stat) VALUES
  (9201, 901, 7, 'Руководящий состав'), (9202, 902, 3, NULL), (9203, 903, 3, NULL), (9204, NULL, 7, NULL);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, gid, cid, teacher_mid) VALUES
  (901, 901, 1, 901, 901, ARRAY[9201, 9202]), (902, 901, 2, 901, 902, ARRAY[9203, 9204]);
)SQL";

// The standards are inserted once for the suite, and the tests only read them. Each test runs a
// builder, then reads the temporary table it filled through dm(), as another session could not see
// it.
class ProgrammeStats : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // Called by hand, because this static function hides the one of the base. It must come
        // before the first use of db().
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kStandardsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The rows of a query on the builder's session, columns joined by '|'.
    QStringList rows(const QString &Columns, const QString &Table)
    {
        // The column text is pasted into the SQL as it stands. Names with capitals therefore need
        // their double quotes from the caller, and an expression such as a sum of columns works
        // too. concat_ws skips NULL values, so a NULL would shorten the row instead of leaving an
        // empty place. There is no ORDER BY: the rows come in the order the table yields them.
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(concat_ws('|', ") + Columns
                                        + QStringLiteral("), ';') FROM ") + Table);
        // No rows give an empty text, which split would turn into a list with one empty entry.
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    // Reads the names from the catalogue in the order of their creation, so a test can check the
    // layout even where the table has no rows. Positive numbers leave out the system columns, and
    // the regclass cast finds a temporary table of the same session by its bare name.
    QStringList columns(const QString &Table)
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(attname, '|' ORDER BY attnum) FROM pg_attribute "
                                                   "WHERE attrelid = '") + Table
                                        + QStringLiteral("'::regclass AND attnum > 0"));
        return text.split(u'|');
    }
    static TDateTime day(int Y, int M, int D) { return xp::dateToDays(QDate(Y, M, D)); }
};

// Traces the candidates of Специалитет: Анисимов sent papers, Борисов is enrolled, Власов is on
// the list, which makes 3 candidates with 1 in each of the last columns. Власов applied at 16:00
// on 31.07, so the last day of the period counts in full, although the end is passed as a date
// without a time.
TEST_F(ProgrammeStats, AdmissionCampaignByLevel)
{
    TxpMemParamManager v;
    BuildReport23Data(v, nullptr, day(2026, 3, 1), day(2026, 7, 31), 901, QStringLiteral("Набор 2026 года"));
    // The names and their order are part of the result, so a renamed or moved column fails here
    // before the rows are compared.
    EXPECT_EQ(columns(QStringLiteral("report23tmp")),
              (QStringList{QStringLiteral("Уровень образования"), QStringLiteral("Уровень подготовки"),
                           QStringLiteral("План приема"), QStringLiteral("Кандидаты"),
                           QStringLiteral("Документы отправлены"), QStringLiteral("Студенты"), QStringLiteral("Список")}));
    // The plan ending on the first day is not counted; Ершов is direction
    // 902's candidate (a plan without profession), without papers or fitness.
    EXPECT_EQ(rows(QStringLiteral("\"Уровень образования\", \"Уровень подготовки\", \"План приема\", \"Кандидаты\", "
                                  "\"Документы отправлены\", \"Студенты\", \"Список\""),
                   QStringLiteral("report23tmp")),
              (QStringList{QStringLiteral("Высшее|Магистратура|10|1|0|0|0"),
                           QStringLiteral("Высшее|Специалитет|25|3|1|1|1")}));
    // The bounds are stored as formatted text, and stYear repeats the intake title handed in.
    EXPECT_EQ(v.GetParam(QStringLiteral("pDateFrom")).toString(), QStringLiteral("01.03.2026"));
    EXPECT_EQ(v.GetParam(QStringLiteral("pDateTo")).toString(), QStringLiteral("31.07.2026"));
    EXPECT_EQ(v.GetParam(QStringLiteral("stYear")).toString(), QStringLiteral("Набор 2026 года"));
    // From 01.02 the early plan overlaps and Гусев applied in the period.
    BuildReport23Data(v, nullptr, day(2026, 2, 1), day(2026, 7, 31), 901, QString());
    // The plan is now 25 + 40 = 65 and the candidates are the three from before and Гусев. Демин
    // stays out, as he belongs to another intake. The second build replaces the rows of the first;
    // added to them, the levels would show up twice.
    EXPECT_EQ(rows(QStringLiteral("\"Уровень подготовки\", \"План приема\", \"Кандидаты\""), QStringLiteral("report23tmp")),
              (QStringList{QStringLiteral("Магистратура|10|1"), QStringLiteral("Специалитет|65|4")}));
}

// A graduate is counted by the direction of the group left, in the total and in the columns of the
// branch and of the district. These are independent: 9101 counts in both СВ and ЗВО, 9104 in both
// ЦОВ and ФСБ, yet each is one person in the total. The assignment columns therefore need not add
// up to it. The total of 3 for Специалитет is 9101 and 9103 from Т-51 and 9102 from Т-52.
TEST_F(ProgrammeStats, GraduatesByAssignment)
{
    TxpMemParamManager v;
    BuildReport26Data(v, nullptr, day(2026, 9, 1), 1, QStringLiteral("1"), {901, 902});
    const QStringList all = columns(QStringLiteral("report26tmp"));
    // The first three columns describe the row and its total, the other 17 are assignments. The
    // loop below relies on this order.
    EXPECT_EQ(all.join(u','), QStringLiteral("Уровень,Направление подготовки,Всего,СВ,ВВС,ВМФ,РВСН,ПВО,ВВКО,ВДВ,ЦОВ,МВД,"
                                             "ФСБ,ЗВО,ВВО,ЮВО,ЦВО,ФСО,МЧС,ФОИВ"));
    // The columns where the data place somebody, with the three leading ones. The quotes are
    // needed, since PostgreSQL would otherwise fold the capitals.
    const QString picked = QStringLiteral("\"Уровень\", \"Направление подготовки\", \"Всего\", \"СВ\", \"ВВС\", "
                                          "\"ЦОВ\", \"ЗВО\", \"ФСБ\"");
    // 9102 counts in Т-52 (last entered), 9103 in the total only.
    EXPECT_EQ(rows(picked, QStringLiteral("report26tmp")),
              (QStringList{QStringLiteral("Магистратура|56.04.01 Управление|1|0|0|1|0|1"),
                           QStringLiteral("Специалитет|56.05.01 Тыловое обеспечение|3|1|1|0|1|0")}));
    // Every other column counts nobody.
    QStringList others;
    // Skips the three leading columns and the five checked above, and collects the remaining 12 as
    // quoted names.
    for (const QString &c : all.mid(3))
        if (!QStringList{QStringLiteral("СВ"), QStringLiteral("ВВС"), QStringLiteral("ЦОВ"), QStringLiteral("ЗВО"),
                         QStringLiteral("ФСБ")}
                 .contains(c))
            others << u'"' + c + u'"';
    // The names are joined into one sum for each row. Counts cannot be negative, so a sum of 0
    // means that all of them are 0. A NULL in one column would make the whole sum NULL and fail
    // the check as well.
    EXPECT_EQ(rows(others.join(QStringLiteral(" + ")), QStringLiteral("report26tmp")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(v.GetParam(QStringLiteral("pDate")).toString(), QStringLiteral("01.09.2026"));
    EXPECT_EQ(v.GetParam(QStringLiteral("stYear")).toString(), QStringLiteral("1"));
    EXPECT_EQ(v.GetParam(QStringLiteral("pYear")).toString(), QStringLiteral("2026"));
    // Only the chosen levels; none chosen matches nothing.
    BuildReport26Data(v, nullptr, day(2026, 9, 1), 1, QStringLiteral("1"), {901});
    // The row of Магистратура from the first build has to be gone, so this also shows that the
    // table is filled anew.
    EXPECT_EQ(rows(QStringLiteral("\"Уровень\""), QStringLiteral("report26tmp")), QStringList{QStringLiteral("Специалитет")});
    // An empty choice must not be read as no restriction, which would bring back both levels.
    BuildReport26Data(v, nullptr, day(2026, 9, 1), 1, QStringLiteral("1"), {});
    EXPECT_EQ(rows(QStringLiteral("\"Уровень\""), QStringLiteral("report26tmp")), QStringList());
}

// The date picks the term, here 01.02-30.06.2026, and the lessons in the weeks of that term give
// the teachers. Both levels are asked for, but only Т-51 has lessons, so Магистратура gets no row,
// not even one with zeros.
TEST_F(ProgrammeStats, StaffingOfTheTermsLessons)
{
    TxpMemParamManager v;
    BuildReport34Data(v, nullptr, day(2026, 3, 10), {901, 902});
    // The row starts with the level, the direction and the bounds of the term. Ten counts of
    // teachers follow, then the eight required values of the direction.
    EXPECT_EQ(columns(QStringLiteral("report34tmp")).join(u','),
              QStringLiteral("Уровень,training_index,training_direct,term_begin,term_end,Всего,По профилю,"
                             "СтепеньИлиЗвание,ДоктораПрофессора,Приравненные,ЦиклВсего,ЦиклСтепеньИлиЗвание,"
                             "ЦиклДоктораПрофессора,ЦиклРуководители,Требования_Степень,Требования_Профессор,"
                             "Требования_Равные,Требования_ЦиклСтепень,Требования_ЦиклПроф,Требования_Руководители,"
                             "Требования_Управленцы,Требования_Адьюнкты"));
    // The names are read back from the table and quoted, because the Cyrillic ones contain
    // capitals. All 23 columns are then compared in one row, in the order of the table.
    QStringList quoted;
    for (const QString &c : columns(QStringLiteral("report34tmp")))
        quoted << u'"' + c + u'"';
    // The row ends with the standards stored for direction 901, copied unchanged: 60, 10 and 5 for
    // the whole staff, 50 and 8 for the professional cycle, then 3, 2 and 1. The counts before
    // them come from the lessons, where 9201 to 9204 each appear once. The list of columns is used
    // again after the second build.
    const QString all = quoted.join(QStringLiteral(", "));
    // Four teachers, two of the profile, three with a degree (the category
    // counts), one doctor, one of the category; of the professional cycle
    // two, both with a degree, the doctor, one head of the staff.
    EXPECT_EQ(rows(all, QStringLiteral("report34tmp")),
              QStringList{QStringLiteral("Специалитет|56.05.01|Тыловое обеспечение|01.02.2026|30.06.2026|4|2|3|1|1|2|2|1|1|"
                                         "60|10|5|50|8|3|2|1")});
    // The variable holds the date asked for, not the start of the term found by it.
    EXPECT_EQ(v.GetParam(QStringLiteral("pDate")).toString(), QStringLiteral("10.03.2026"));
    // Between the terms: nothing.
    BuildReport34Data(v, nullptr, day(2026, 7, 15), {901, 902});
    // 15.07.2026 is after the end of the spring term on 30.06 and before the start of the autumn
    // term on 01.09. The builder does not fall back to the nearest term, and the row of the first
    // build must not remain.
    EXPECT_EQ(rows(all, QStringLiteral("report34tmp")), QStringList());
}

} // namespace
