// The loaders of the study process, the facilities, the disciplines, the
// equipment and the methodical links against the real database: each fed a
// small grid and loaded twice.

#include "InitialImportTestSupport.h"
#include "initial_import/InitialImportRun.h"

#include "Exception.h"
#include "qdmDBClient.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Rows = initial_import_test::Rows;

// Holds the stored rows that the tests' grids refer to by name, short name or code. The tests
// compare whole tables, so their expected lists hold just while no other test's rows remain in the
// loaded tables. The seeded ids come back in those lists: 901 to 903 for people and courses, 801
// to 803 for umk.
class InitialImportLoaders : public initial_import_test::RunFixture
{
protected:
    // The base set-up must run first, because db() is used right after it. Some rows are there for
    // one case: two courses share the title Тактика, so a single link row has to reach both umk
    // 801 and 802, and person 903 is marked Уволен, which decides a teacher field of group С-11.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // Rows that refer to others come after them: xp_personal_file takes the mids of people,
        // umk the cids of courses. A failure anywhere in the batch comes back as text, and an
        // empty text means success.
        const QString error = db().errorOf(QStringLiteral(
            "INSERT INTO faculty (idfaculty, faculty, subdivision_code, state) VALUES (1, 'Факультет связи', '0500', 'Действующий');"
            "INSERT INTO cathedras (idcathedra, cathedra, \"ShortName\", subdivision_code, state) VALUES "
            "(1, 'Кафедра связи', 'КС', '0501', 'Действующая');"
            "INSERT INTO militarydistrict (name, shortname) VALUES ('Западный военный округ', 'ЗВО');"
            "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (901, 'Иванов', 'Иван', 'Иванович'),"
            " (902, 'Петров', 'Пётр', 'Петрович'), (903, 'Сидоров', 'Сидор', 'Сидорович');"
            "INSERT INTO xp_personal_file (mid, workstatus) VALUES (901, 'Работает'), (902, 'Работает'), (903, 'Уволен');"
            "INSERT INTO courses (cid, title, course_index) VALUES (901, 'Тактика', 'Б1.О.02'), (902, 'Тактика', 'Б1.В.02'),"
            " (903, 'Связь', 'Б1.О.03');"
            "INSERT INTO umk (id, cid) VALUES (801, 901), (802, 902), (803, 903);"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Every message the run showed, as a failure text when it was not the clean end.
    void expectClean(int Pass)
    {
        // The messages add up over the runs of one test, so the count has to equal the number of
        // runs so far: 1 after the first pass, 2 after the second. EXPECT_EQ lets the test go on,
        // so the table checks that follow still report.
        EXPECT_EQ(shown(QStringLiteral("ShowInformation")).size(), Pass)
            << shown(QStringLiteral("ShowWarning")).join(u'\n').toStdString() << errorFile().join(u'\n').toStdString();
    }
};

// Fills ten related sheets, then imports them twice and compares the same lists after each pass. A
// loader that inserted where it should match would lengthen a list in pass 2. One semester row is
// wrong on purpose, so the run ends with an error file, not with the information message.
TEST_F(InitialImportLoaders, TheStudyProcessLoadsTwiceWithoutDoubles)
{
    // The grid has courses 1 and 2 alone, yet the expected list below also holds 3 and 5: course
    // 3, for instance, is the one group С-31 names. In the semester rows that follow, the first
    // cell becomes the number and the second the sorting, so 3 and 1 are stored as "3:3
    // семестр:1".
    fill(23, {{QStringLiteral("1"), QStringLiteral("1 курс")}, {QStringLiteral("2"), QStringLiteral("2 курс")}});
    // The last semester names no course: no semester, no error.
    fill(24, {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1 семестр"), QStringLiteral("1 курс")},
              {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2 семестр"), QStringLiteral("1 курс")},
              {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3 семестр"), QStringLiteral("2 курс")},
              {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("5 семестр"), QStringLiteral("9 курс")}});
    // The fourth year runs from 2026-10-01 to 2027-06-30, inside 2026/2027. It is not stored and
    // adds no line to the error file. Each stored year also gets a studyyears row numbered by the
    // last two digits of its start, 2024 giving 24.
    fill(5, {{QStringLiteral("2024/2025"), QStringLiteral("2024-09-01"), QStringLiteral("2025-08-31")},
             {QStringLiteral("2025/2026"), QStringLiteral("2025-09-01"), QStringLiteral("2026-08-31")},
             {QStringLiteral("2026/2027"), QStringLiteral("2026-09-01"), QStringLiteral("2027-08-31")},
             {QStringLiteral("Пересекающийся"), QStringLiteral("2026-10-01"), QStringLiteral("2027-06-30")}});
    // Times become minutes from midnight: 8.30 is 8 * 60 + 30 = 510 and 9.50 is 590. The short
    // name is cut to ten characters, "1 пара занятий" to "1 пара зан". One row here is stored once
    // for each of the three school years.
    fill(7, {{QStringLiteral("1 пара"), QStringLiteral("8.30"), QStringLiteral("9.50"), QStringLiteral("1 пара занятий")}});
    // The second semester names 2099/2100, a year that no row loads. It is the one row of this
    // test that must reach the error file, and it must not appear in terms.
    fill(6, {{QStringLiteral("1 семестр"), QStringLiteral("2026-09-01"), QStringLiteral("2027-01-31"), QStringLiteral("2026/2027")},
             {QStringLiteral("Осенний"), QStringLiteral("2099-09-01"), QStringLiteral("2099-12-31"), QStringLiteral("2099/2100")}});
    fill(8, {{QStringLiteral("11.05.02"), QStringLiteral("Специальные радиотехнические системы"), QStringLiteral("Инженер"),
              QStringLiteral("3++")}});
    // The three durations cover the forms of the period text: "4 года 6 мес." gives year 4 and
    // month 6, "10 мес." leaves the year null, "5 лет" leaves the month null. Магистратура has no
    // listener category, which must stay null and not drop the row.
    fill(10, {{QStringLiteral("Высшее образование - специалитет"), QStringLiteral("ВО"), QStringLiteral("Курсант"),
               QStringLiteral("4 года 6 мес."), QString()},
              {QStringLiteral("Среднее профессиональное образование"), QStringLiteral("СПО"), QStringLiteral("Слушатель"),
               QStringLiteral("10 мес."), QString()},
              {QStringLiteral("Магистратура"), QStringLiteral("МАГ"), QString(), QStringLiteral("5 лет"), QString()}});
    // The registration number 1234 is the key that the profession in grid 9 uses to find this
    // direction. The level is given by its abbreviation ВО and the training direction by its index
    // 11.05.02, both from the grids above.
    fill(12, {{QStringLiteral("ВО"), QStringLiteral("Применение систем связи"), QStringLiteral("3++"), QStringLiteral("Очная"),
               QStringLiteral("11.05.02"), QStringLiteral("Связь"), QStringLiteral("1234"), QStringLiteral("2020-01-15"),
               QStringLiteral("11.05.02"), QStringLiteral("Инженер"), QStringLiteral("Специальные радиотехнические системы"),
               QStringLiteral("5 лет")}});
    fill(9, {{QStringLiteral("Применение подразделений связи"), QStringLiteral("ППС"), QStringLiteral("1234"),
              QStringLiteral("5"), QStringLiteral("Связь"), QStringLiteral("Командир взвода")}});
    // The two groups give the same facts in different forms: the course as "3 курс" or "1", the
    // entry year as 2024 or 2026/2027, the cathedra by code 0501 or short name КС, the foreign
    // mark as нет or да. Teachers come with initials after the surname, initials before it, or as
    // a full name in lower case.
    fill(11, {{QStringLiteral("С-31"), QStringLiteral("3 курс"), QStringLiteral("2024"), QStringLiteral("0501"),
               QStringLiteral("ППС"), QStringLiteral("ВО"), QStringLiteral("нет"), QString(), QString(),
               QStringLiteral("Иванов И.И."), QStringLiteral("П.П. Петров")},
              {QStringLiteral("С-11"), QStringLiteral("1"), QStringLiteral("2026/2027"), QStringLiteral("КС"),
               QStringLiteral("ППС"), QStringLiteral("ВО"), QStringLiteral("да"), QString(), QString(),
               QStringLiteral("сидоров сидор сидорович"), QStringLiteral("иванов иван иванович")}});
    // Only the first code is stored as it stands. 0000 and 12a45 are dropped, and 1234567890 is
    // cut to its first seven digits, 1234567. None of the three adds a line to the error file.
    fill(38, {{QStringLiteral("123456"), QStringLiteral("Связист")}, {QStringLiteral("0000"), QStringLiteral("Нули")},
              {QStringLiteral("12a45"), QStringLiteral("Буква")}, {QStringLiteral("1234567890"), QStringLiteral("Длинный")}});
    // The grids are filled once, outside the loop, so both passes read the same cells.
    for (int pass = 1; pass <= 2; ++pass) {
        run();
        // The whole file is compared: the sheet's title in brackets, then one line for the failed
        // row. That row is the second of its grid and is reported as row 6. A new complaint from
        // another loader would also fail here.
        EXPECT_EQ(errorFile(), (QStringList{QStringLiteral("[Уч. периоды]"),
                                            QStringLiteral("6 строка: [Название]=(Осенний)  [Нач. периода]=(2099-09-01)  "
                                                           "[Оконч.периода]=(2099-12-31)  [Учебный год]=(2099/2100)  - не "
                                                           "найден учебный год")}))
            << pass;
        // The error files are written under this folder. Clearing it after the check leaves the
        // next pass with its own error file alone.
        QDir(GetUserDocumentsFolder()).removeRecursively();
        // The left join keeps courses that have no semester, such as 3 and 5. For them string_agg
        // gives null, and null would blank the whole concatenated row, so coalesce turns it into
        // an empty string. Course 9, named by one semester row, must be absent.
        EXPECT_EQ(table(QStringLiteral("SELECT y.\"number\" || '|' || y.name || '|' || coalesce(string_agg(t.\"number\" || ':' "
                                       "|| t.name || ':' || t.sorting, ',' ORDER BY t.\"number\"), '') FROM educationyears y "
                                       "LEFT JOIN termslist t ON t.eyid = y.eyid GROUP BY y.eyid ORDER BY y.\"number\"")),
                  (QStringList{QStringLiteral("1|1 курс|1:1 семестр:1,2:2 семестр:2"), QStringLiteral("2|2 курс|3:3 семестр:1"),
                               QStringLiteral("3|3 курс|"), QStringLiteral("5|5 курс|")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT y.name || '|' || y.begdate || '|' || s.\"number\" || '|' || s.name FROM "
                                       "school_year y JOIN studyyears s ON s.school_year = y.xp_key ORDER BY y.begdate")),
                  (QStringList{QStringLiteral("2024/2025|2024-09-01|24|2024/2025"),
                               QStringLiteral("2025/2026|2025-09-01|25|2025/2026"),
                               QStringLiteral("2026/2027|2026-09-01|26|2026/2027")}))
            << pass;
        // The join on the school year shows which year each copy of the period belongs to: three
        // years and one period make three rows, still three after pass 2.
        EXPECT_EQ(table(QStringLiteral("SELECT y.name || '|' || p.name || '|' || p.short_name || '|' || p.starttime || '|' || "
                                       "p.stoptime FROM periods p JOIN school_year y ON y.xp_key = p.s_year_id ORDER BY y.begdate")),
                  (QStringList{QStringLiteral("2024/2025|1 пара|1 пара зан|510|590"),
                               QStringLiteral("2025/2026|1 пара|1 пара зан|510|590"),
                               QStringLiteral("2026/2027|1 пара|1 пара зан|510|590")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT y.name || '|' || t.title || '|' || t.term_begin || '|' || t.term_end FROM terms t "
                                       "JOIN school_year y ON y.xp_key = t.year")),
                  QStringList{QStringLiteral("2026/2027|1 семестр|01.09.2026|31.01.2027")});
        EXPECT_EQ(table(QStringLiteral("SELECT training_index || '|' || training_direct || '|' || qualification || '|' || "
                                       "\"Gen_GOS\" FROM training_directions")),
                  QStringList{QStringLiteral("11.05.02|Специальные радиотехнические системы|Инженер|3++")});
        // The null columns are shown as "-", which tells an absent year or month from a stored
        // zero.
        EXPECT_EQ(table(QStringLiteral("SELECT s.name || '|' || s.abbreviation || '|' || coalesce(c.name, '-') || '|' || "
                                       "coalesce(s.period_year, '-') || '|' || coalesce(s.period_month, '-') FROM "
                                       "preparation_structure s LEFT JOIN prep_struc_category c ON c.cid = s.listener_category "
                                       "ORDER BY s.name")),
                  (QStringList{QStringLiteral("Высшее образование - специалитет|ВО|Курсант|4|6"),
                               QStringLiteral("Магистратура|МАГ|-|5|-"),
                               QStringLiteral("Среднее профессиональное образование|СПО|Слушатель|-|10")}))
            << pass;
        // The inner joins are part of the check: a direction whose level or training direction was
        // not resolved would vanish from the result. "5 лет" must give 5 years and null months.
        EXPECT_EQ(table(QStringLiteral("SELECT e.program_name || '|' || e.\"EduForm\" || '|' || ps.abbreviation || '|' || "
                                       "e.dir_reg_num || '|' || e.dir_reg_date || '|' || e.p_mastering_y || '|' || "
                                       "coalesce(e.p_mastering_m::text, '-') || '|' || td.training_index || '|' || e.dir_state "
                                       "FROM edu_direction e JOIN preparation_structure ps ON ps.ps_id = e.program_level "
                                       "JOIN training_directions td ON td.training_direct_id = e.training_direct_id")),
                  QStringList{QStringLiteral("Применение систем связи|Очная|ВО|1234|2020-01-15|5|-|11.05.02|true")});
        EXPECT_EQ(table(QStringLiteral("SELECT m.name || '|' || m.shortname || '|' || m.specialization || '|' || "
                                       "m.purposegraduates || '|' || e.dir_reg_num FROM militaryprofession m "
                                       "JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id")),
                  QStringList{QStringLiteral("Применение подразделений связи|ППС|Связь|Командир взвода|1234")});
        // Both groups bring the same cathedra and profession together, and the import runs twice,
        // but the pair is linked once.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM l_cath_milprof")), 1);
        // The last field is the history by school year. С-31 entered in 2024/2025, so it has
        // course 1 there, 2 in 2025/2026 and 3 in 2026/2027; С-11 entered in 2026/2027 and has one
        // entry. In С-11 the first teacher is 0, as person 903 is dismissed, while person 901,
        // also written in lower case, is found as the second.
        EXPECT_EQ(table(QStringLiteral(
                      "SELECT g.name || '|' || g.year || '|' || s.name || '|' || c.cathedra || '|' || m.shortname || '|' || "
                      "g.foreigngroup || '|' || g.class_teacher || '|' || g.class_teacher2 || '|' || g.cid || '|' || "
                      "g.owner_gid || '|' || coalesce(string_agg(y.name || ':' || h.year, ',' ORDER BY y.begdate), '') "
                      "FROM groupname g JOIN studyyears s ON s.syid = g.syid JOIN cathedras c ON c.idcathedra = g.idcathedra "
                      "JOIN militaryprofession m ON m.mpid = g.f_militaryprofession LEFT JOIN group_history h ON h.gid = g.gid "
                      "LEFT JOIN school_year y ON y.xp_key = h.school_year GROUP BY g.gid, s.name, c.cathedra, m.shortname "
                      "ORDER BY g.name")),
                  (QStringList{QStringLiteral("С-11|1|2026/2027|Кафедра связи|ППС|1|0|901|-1|0|2026/2027:1"),
                               QStringLiteral("С-31|3|2024/2025|Кафедра связи|ППС|0|901|902|-1|0|"
                                              "2024/2025:1,2025/2026:2,2026/2027:3")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT code || '|' || name FROM vus ORDER BY code")),
                  (QStringList{QStringLiteral("123456|Связист"), QStringLiteral("1234567|Длинный")}))
            << pass;
        // The semester of 2099/2100 fails in both passes, so the message of a clean end must not
        // have been shown even once.
        EXPECT_TRUE(shown(QStringLiteral("ShowInformation")).isEmpty());
    }
}

// Covers a semester sheet imported without a course sheet: grid 23 is not filled, yet the semester
// must be stored under course 1, named "1 курс". Compare the study process test, where grid 23 has
// rows and the semester of "9 курс" is left out.
TEST_F(InitialImportLoaders, SemestersLoadWithAnEmptyCourseGrid)
{
    fill(24, {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Осенний"), QStringLiteral("1 курс")}});
    run();
    expectClean(1);
    EXPECT_EQ(table(QStringLiteral("SELECT y.\"number\" || '|' || y.name || '|' || t.name FROM educationyears y "
                                   "JOIN termslist t ON t.eyid = y.eyid")),
              QStringList{QStringLiteral("1|1 курс|Осенний")});
}

// Loads buildings, rooms, disciplines and equipment twice. Most lists must be the same after both
// passes; the exceptions are the norm of one building type, changed between the passes, and the
// equipment, which grows.
TEST_F(InitialImportLoaders, FacilitiesAndDisciplinesLoadTwiceWithoutDoubles)
{
    fill(14, {{QStringLiteral("Учебный корпус"), QStringLiteral("2")}});
    // The district is found by its short name ЗВО. The second base has none and must be stored
    // with a null district.
    fill(13, {{QStringLiteral("Основная база"), QStringLiteral("ЗВО")}, {QStringLiteral("Полевая база"), QString()}});
    fill(16, {{QStringLiteral("Лекционная")}});
    // Neither the base "Новая база" nor the type "Новый тип" is in grids 13 and 14. The building's
    // row has to create both, which is why they appear below without a district and without a
    // norm.
    fill(15, {{QStringLiteral("Корпус 1"), QStringLiteral("Учебный корпус № 1"), QStringLiteral("Новая база"),
               QStringLiteral("Новый тип"), QStringLiteral("0500"), QStringLiteral("Иванов И.И."),
               QStringLiteral("ул. Ленина, 1"), QStringLiteral("3")}});
    // The rooms name their building by short title in two rows and by full title in one, and all
    // three must land in Корпус 1. The capacity text becomes a code: "40-100" gives 1, "свыше 100"
    // gives 2, and the unknown "много" gives 0. "12,5" with a decimal comma is stored as 12.50,
    // and "лекционная" finds the type Лекционная despite its case.
    fill(17, {{QStringLiteral("Аудитория"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("Корпус 1"),
               QStringLiteral("КС"), QStringLiteral("лекционная"), QStringLiteral("Петров Пётр Петрович"), QStringLiteral("40"),
               QStringLiteral("2"), QStringLiteral("40-100"), QStringLiteral("12,5"), QStringLiteral("30")},
              {QStringLiteral("Класс"), QStringLiteral("102"), QString(), QStringLiteral("Учебный корпус № 1"), QString(),
               QStringLiteral("Лекционная"), QString(), QString(), QString(), QStringLiteral("много"), QString(), QString()},
              {QStringLiteral("Зал"), QStringLiteral("103"), QString(), QStringLiteral("Корпус 1"), QString(), QString(), QString(),
               QString(), QString(), QStringLiteral("свыше 100"), QString(), QString()}});
    fill(22, {{QStringLiteral("Б1"), QStringLiteral("Дисциплины (модули)")}});
    fill(21, {{QStringLiteral("Б1.О"), QStringLiteral("Обязательная часть")}});
    // The second row names a cycle that grid 21 does not have. The cycle is then stored by its
    // name alone, with a null index.
    fill(20, {{QStringLiteral("Б1.О.01"), QStringLiteral("Гуманитарный модуль"), QStringLiteral("Б1.О"),
               QStringLiteral("Обязательная часть")},
              {QStringLiteral("Б1.В.01"), QStringLiteral("Вариативный модуль"), QString(), QStringLiteral("Новый цикл")}});
    // One discipline gives its cathedra by code, the other by short name; both must be linked to
    // Кафедра связи.
    fill(18, {{QStringLiteral("Б1.О.01.01"), QStringLiteral("История"), QStringLiteral("Ист."), QStringLiteral("0501")},
              {QStringLiteral("Б1.О.01.02"), QStringLiteral("Философия"), QStringLiteral("Фил."), QStringLiteral("КС")}});
    // The title differs from that of the discipline, "История России" against "История". What the
    // two rows share is the index Б1.О.01.01 and the short name, and the course must still be tied
    // to that discipline.
    fill(19, {{QStringLiteral("Б1.О.01.01"), QStringLiteral("История России"), QStringLiteral("Ист."),
               QStringLiteral("Гуманитарный модуль")}});
    // An empty quantity is stored as 0, not null; a null would blank the concatenated row in the
    // checks below.
    fill(25, {{QStringLiteral("ИН-1"), QStringLiteral("01"), QStringLiteral("Проектор"), QStringLiteral("шт"), QString()},
              {QStringLiteral("ИН-2"), QStringLiteral("02"), QStringLiteral("Экран"), QStringLiteral("шт"), QStringLiteral("3")}});
    for (int pass = 1; pass <= 2; ++pass) {
        // The same type comes back with another norm, 4 in place of 2. The second pass has to
        // update the stored row: a second row, or a kept 2, would fail the first check after the
        // run.
        if (pass == 2)
            fill(14, {{QStringLiteral("Учебный корпус"), QStringLiteral("4")}});
        run();
        expectClean(pass);
        EXPECT_EQ(table(QStringLiteral("SELECT title || '|' || coalesce(norm_qty::text, '-') FROM "
                                       "training_facilites_object_types ORDER BY title")),
                  (QStringList{QStringLiteral("Новый тип|-"), QStringLiteral("Учебный корпус|%1").arg(pass == 1 ? 2 : 4)}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT b.title || '|' || coalesce(d.shortname, '-') FROM "
                                       "training_facilites_object_bases b LEFT JOIN militarydistrict d ON d.mdid = "
                                       "b.militarydistrict ORDER BY b.title")),
                  (QStringList{QStringLiteral("Новая база|-"), QStringLiteral("Основная база|ЗВО"),
                               QStringLiteral("Полевая база|-")}))
            << pass;
        // The sheet gives the name alone; the purpose "учебная" is set by the loader.
        EXPECT_EQ(table(QStringLiteral("SELECT name || '|' || purpose FROM roomtypes")),
                  QStringList{QStringLiteral("Лекционная|учебная")});
        // The inner joins demand that base, type and faculty were all resolved, the faculty from
        // its code 0500. The responsible person, given as surname and initials, must come out as
        // 901.
        EXPECT_EQ(table(QStringLiteral("SELECT o.short_title || '|' || o.full_title || '|' || o.address || '|' || b.title || '|' || "
                                       "t.title || '|' || d.name || '|' || o.teacher_mid FROM training_facilites_objects o "
                                       "JOIN training_facilites_object_bases b ON b.tfobid = o.baseid JOIN "
                                       "training_facilites_object_types t ON t.tfotid = o.typeid JOIN vw_divisions d ON "
                                       "d.id = o.faculty")),
                  QStringList{QStringLiteral("Корпус 1|Учебный корпус № 1|ул. Ленина, 1|Новая база|Новый тип|Факультет связи|901")})
            << pass;
        // Left joins with "-" for null keep the rooms that have no division, type or person. An
        // inner join would hide rooms 102 and 103 and with them the checks of empty cells.
        EXPECT_EQ(table(QStringLiteral("SELECT r.name || '|' || r.short_name || '|' || coalesce(r.floor::text, '-') || '|' || "
                                       "o.short_title || '|' || coalesce(d.name, '-') || '|' || coalesce(t.name, '-') || '|' || "
                                       "coalesce(r.mid::text, '-') || '|' || coalesce(r.volume::text, '-') || '|' || "
                                       "r.capacity_range || '|' || coalesce(r.area::text, '-') || '|' || r.status FROM rooms r "
                                       "JOIN training_facilites_objects o ON o.tfoid = r.tfoid LEFT JOIN vw_divisions d ON "
                                       "d.id = r.div_id LEFT JOIN roomtypes t ON t.rtid = r.type ORDER BY r.short_name")),
                  (QStringList{QStringLiteral("Аудитория|101|1|Корпус 1|Кафедра связи|Лекционная|902|40|1|12.50|1"),
                               QStringLiteral("Класс|102|-|Корпус 1|-|Лекционная|-|-|0|-|1"),
                               QStringLiteral("Зал|103|-|Корпус 1|-|-|-|-|2|-|1")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT index || '|' || name FROM discipline_blocks")),
                  QStringList{QStringLiteral("Б1|Дисциплины (модули)")});
        EXPECT_EQ(table(QStringLiteral("SELECT coalesce(dis_cycle_index, '-') || '|' || dis_cycle FROM discipline_cycles "
                                       "ORDER BY dis_cycle")),
                  (QStringList{QStringLiteral("-|Новый цикл"), QStringLiteral("Б1.О|Обязательная часть")}))
            << pass;
        // The inner join lists groups tied to a cycle, so this checks the tie of Гуманитарный
        // модуль; the new cycle itself is checked in the query before.
        EXPECT_EQ(table(QStringLiteral("SELECT g.discipline_index || '|' || g.discipline_group || '|' || c.dis_cycle FROM "
                                       "discipline_groups g JOIN discipline_cycles c ON c.dis_cycle_id = g.dis_cycle_id")),
                  QStringList{QStringLiteral("Б1.О.01|Гуманитарный модуль|Обязательная часть")})
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT m.name || '|' || m.shortname || '|' || m.code || '|' || m.status || '|' || "
                                       "coalesce(string_agg(c.cathedra, ','), '-') FROM meta_course m LEFT JOIN "
                                       "l_mcourse_cathedra l ON l.meta_course = m.id LEFT JOIN cathedras c ON c.idcathedra = "
                                       "l.idcathedra GROUP BY m.id ORDER BY m.name")),
                  (QStringList{QStringLiteral("История|Ист.|Б1.О.01.01|0|Кафедра связи"),
                               QStringLiteral("Философия|Фил.|Б1.О.01.02|0|Кафедра связи")}))
            << pass;
        // The seeded courses 901 to 903 have no discipline set, so the join leaves them out and
        // the loaded course stands alone.
        EXPECT_EQ(table(QStringLiteral("SELECT c.title || '|' || c.course_index || '|' || m.name || '|' || g.discipline_group "
                                       "|| '|' || c.status FROM courses c JOIN meta_course m ON m.id = c.meta_course JOIN "
                                       "discipline_groups g ON g.dis_group_id = c.dis_group_id")),
                  QStringList{QStringLiteral("История России|Б1.О.01.01|История|Гуманитарный модуль|0")})
            << pass;
        // Equipment rows are added on every load.
        EXPECT_EQ(table(QStringLiteral("SELECT inventnumber || '|' || quantity FROM equipment ORDER BY idequipment")).size(),
                  2 * pass);
        // DISTINCT folds the copies left by the passes, so the list is the same after one pass and
        // after two. It also shows that the copies do not differ in these columns.
        EXPECT_EQ(table(QStringLiteral("SELECT DISTINCT inventnumber || '|' || equipname || '|' || quantity FROM equipment "
                                       "ORDER BY 1")),
                  (QStringList{QStringLiteral("ИН-1|Проектор|0"), QStringLiteral("ИН-2|Экран|3")}));
    }
}

// Follows link rows from the sheet to umk_links and, for files, on to the file store. Files are
// looked for beside the workbook the tab was read from. Rows whose file is missing or lies outside
// that folder leave no link, and the run still counts as clean.
TEST_F(InitialImportLoaders, LinkFilesAreCheckedUploadedOnceAndTakenBesideTheirWorkbook)
{
    QTemporaryDir books;
    ASSERT_TRUE(books.isValid());
    ASSERT_TRUE(QDir(books.path()).mkpath(QStringLiteral("links/docs")));
    ASSERT_TRUE(QDir(books.path()).mkpath(QStringLiteral("other/docs")));
    // The file is closed when the lambda returns, so its bytes are on disk before the import reads
    // them. ASSERT_TRUE leaves just the lambda, not the test.
    const auto write = [](const QString &Path, const QByteArray &Bytes) {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    };
    write(books.filePath(QStringLiteral("links/docs/учебник.pdf")), "учебник");
    write(books.filePath(QStringLiteral("other/docs/чужой.pdf")), "чужой");
    write(books.filePath(QStringLiteral("secret.txt")), "секрет");
    // The tab was read from the workbook in links/; another workbook is shown in cbFiles.
    form->Settings[31].FileName = books.filePath(QStringLiteral("links/ссылки.xlsx"));
    // Settings counts from 0 and fill from 1: entries 31 and 34 belong to grids 32 and 35.
    form->Settings[34].FileName = books.filePath(QStringLiteral("links/ссылки.xlsx"));
    form->cbFiles->addItem(books.filePath(QStringLiteral("other/другая.xlsx")));
    // Index 1 is the added workbook as long as the list already holds one entry. The selection
    // points to other/, so a loader that used the shown workbook would find чужой.pdf and miss
    // учебник.pdf.
    form->cbFiles->setCurrentIndex(1);
    // Course titles match without regard to case or outer spaces. The kinds текст, URL and ФАЙЛ
    // are stored as 3, 0 and 1, and the order "x" is no number and becomes null. The last row
    // repeats the Сайт link with order 8: it adds nothing, and the stored order stays 2. The four
    // files before it are, in turn, missing, beside the other workbook, above the folder, and
    // given by an absolute path.
    fill(32, {{QStringLiteral(" тактика "), QStringLiteral("1"), QStringLiteral("Учебник по тактике"), QStringLiteral("текст"),
               QStringLiteral("Тактика. М., 2020"), QStringLiteral("1"), QStringLiteral("ISBN 978-5")},
              {QStringLiteral("ТАКТИКА"), QStringLiteral("1"), QStringLiteral("Сайт"), QStringLiteral("URL"),
               QStringLiteral("http://example.org/tactics"), QStringLiteral("2"), QString()},
              {QStringLiteral("Тактика"), QStringLiteral("1"), QStringLiteral("Учебник"), QStringLiteral("ФАЙЛ"),
               QStringLiteral("docs\\учебник.pdf"), QStringLiteral("x"), QString()},
              {QStringLiteral("Тактика"), QStringLiteral("1"), QStringLiteral("Нет файла"), QStringLiteral("ФАЙЛ"),
               QStringLiteral("docs\\нет.pdf"), QStringLiteral("4"), QString()},
              {QStringLiteral("Тактика"), QStringLiteral("1"), QStringLiteral("Чужой"), QStringLiteral("ФАЙЛ"),
               QStringLiteral("docs\\чужой.pdf"), QStringLiteral("5"), QString()},
              {QStringLiteral("Тактика"), QStringLiteral("1"), QStringLiteral("Выше"), QStringLiteral("ФАЙЛ"),
               QStringLiteral("..\\secret.txt"), QStringLiteral("6"), QString()},
              {QStringLiteral("Тактика"), QStringLiteral("1"), QStringLiteral("Абсолютный"), QStringLiteral("ФАЙЛ"),
               books.filePath(QStringLiteral("secret.txt")), QStringLiteral("7"), QString()},
              {QStringLiteral("Тактика"), QStringLiteral("1"), QStringLiteral("Сайт"), QStringLiteral("URL"),
               QStringLiteral("http://example.org/tactics"), QStringLiteral("8"), QString()}});
    fill(35, {{QStringLiteral("Связь"), QString(), QStringLiteral("Рекомендации"), QStringLiteral("ТЕКСТ"),
               QStringLiteral("Методические рекомендации"), QString(), QString()}});
    TqdmConnection &store = *dm().qdmConnection();
    // The name in the store holds the umk id and the link as the sheet writes it, backslash
    // included. Each of the two Тактика courses therefore has its own copy of the file.
    const QString stored = QStringLiteral("UMK-LINKS\\801\\1\\docs\\учебник.pdf");
    for (int pass = 1; pass <= 2; ++pass) {
        // The local file gets new bytes before the second pass. If it were uploaded again, the
        // download below would return them.
        if (pass == 2)
            write(books.filePath(QStringLiteral("links/docs/учебник.pdf")), "новая редакция");
        run();
        expectClean(pass);
        // Three accepted rows of grid 32 times two courses titled Тактика make six links, and the
        // row of grid 35 makes the seventh. The subtype follows the sheet: 1 for grid 32, 3 for
        // grid 35. Empty section and code cells are stored as empty strings; a null would blank
        // the whole row.
        EXPECT_EQ(table(QStringLiteral("SELECT umk || '|' || umk_subtype || '|' || coalesce(sorting::text, '-') || '|' || link || "
                                       "'|' || description || '|' || link_type || '|' || razdel || '|' || code FROM umk_links "
                                       "ORDER BY umk, umk_subtype, link_type, description")),
                  (QStringList{QStringLiteral("801|1|2|http://example.org/tactics|Сайт|0|1|"),
                               QStringLiteral("801|1|-|docs\\учебник.pdf|Учебник|1|1|"),
                               QStringLiteral("801|1|1|Тактика. М., 2020|Учебник по тактике|3|1|ISBN 978-5"),
                               QStringLiteral("802|1|2|http://example.org/tactics|Сайт|0|1|"),
                               QStringLiteral("802|1|-|docs\\учебник.pdf|Учебник|1|1|"),
                               QStringLiteral("802|1|1|Тактика. М., 2020|Учебник по тактике|3|1|ISBN 978-5"),
                               QStringLiteral("803|3|-|Методические рекомендации|Рекомендации|3||")}))
            << pass;
        EXPECT_TRUE(store.ServerFileExists(stored));
        EXPECT_TRUE(store.ServerFileExists(QStringLiteral("UMK-LINKS\\802\\1\\docs\\учебник.pdf")));
        // A file already in the store is not uploaded again.
        QTemporaryDir back;
        const QString copy = back.filePath(QStringLiteral("копия.pdf"));
        // Reading the content back is what proves the point: ServerFileExists would be true after
        // a second upload as well. The bytes must be those of the first version in both passes.
        store.DownloadFileToDisk(stored, copy);
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("учебник")) << pass;
    }
    // The file beside the other workbook is not taken.
    EXPECT_FALSE(store.ServerFileExists(QStringLiteral("UMK-LINKS\\801\\1\\docs\\чужой.pdf")));
}

// Calls UmkLinkLocalFile directly, with no import: a link gives a full path when it names an
// existing file under the base folder, and an empty string otherwise.
TEST_F(InitialImportLoaders, LinkLocalFilesStayInsideTheBaseFolder)
{
    QTemporaryDir base;
    ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("a/b")));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. Existence is enough here.
    QFile(base.filePath(QStringLiteral("a/b/файл.txt"))).open(QIODevice::WriteOnly);
    QFile(base.filePath(QStringLiteral("a/верхний.txt"))).open(QIODevice::WriteOnly);
    // The expected paths are built on the canonical folder, so a temporary directory reached
    // through a symbolic link does not spoil the comparison.
    const QString inner = QDir(base.filePath(QStringLiteral("a"))).canonicalPath();
    const struct
    {
        const char *link;
        // The path relative to the base, with forward slashes; nullptr means that the link must be
        // refused.
        const char *expected;
    } cases[] = {{"b\\файл.txt", "b/файл.txt"}, {"b/файл.txt", "b/файл.txt"}, {"верхний.txt", "верхний.txt"},
                 {"b\\нет.txt", nullptr},        {"..\\a\\верхний.txt", nullptr}, {"b\\..\\верхний.txt", nullptr},
                 {"\\a\\верхний.txt", nullptr},  {"C:\\a\\верхний.txt", nullptr}, {"b", nullptr}, {"", nullptr}};
    // Both kinds of slash are accepted. A ".." is refused even where the path would end inside the
    // base, as in "b\..\верхний.txt". A leading slash, a drive letter, a folder in place of a file
    // and an empty link are refused too.
    for (const auto &c : cases) {
        const QString got = UmkLinkLocalFile(inner, QString::fromUtf8(c.link));
        EXPECT_EQ(got, c.expected ? inner + u'/' + QString::fromUtf8(c.expected) : QString()) << c.link;
    }
    // The file exists and lies inside the base, but an absolute link is refused all the same. The
    // next check does the same for an empty base folder, which must not fall back to some other
    // directory.
    EXPECT_EQ(UmkLinkLocalFile(inner, base.filePath(QStringLiteral("a/верхний.txt"))), QString());
    EXPECT_EQ(UmkLinkLocalFile(QString(), QStringLiteral("верхний.txt")), QString());
}

// Makes the database refuse the second link and checks three things: the first link stays stored,
// the sheets after the failure are not loaded, and the user gets a warning in place of the clean
// message.
TEST_F(InitialImportLoaders, AFailingLinkStatementEndsTheRunAndKeepsTheLinksBefore)
{
    fill(32, {{QStringLiteral("Связь"), QString(), QStringLiteral("Первая"), QStringLiteral("ТЕКСТ"), QStringLiteral("Один")},
              {QStringLiteral("Связь"), QString(), QStringLiteral("Вторая"), QStringLiteral("ТЕКСТ"), QStringLiteral("Два")}});
    // This row sits in a later sheet and has nothing wrong with it. Its absence afterwards shows
    // that the whole run ended, not just the sheet with the failure.
    fill(33, {{QStringLiteral("Связь"), QString(), QStringLiteral("Третья"), QStringLiteral("ТЕКСТ"), QStringLiteral("Три")}});
    int inserts = 0;
    SetStatementObserver([&](const QString &s) {
        // The counter moves for link inserts alone, because && skips it for other statements. Just
        // the second insert throws; a third would pass, so if Третья is missing it was never
        // tried.
        if (s.startsWith(QLatin1String("INSERT INTO umk_links")) && ++inserts == 2)
            throw EDatabaseError(QStringLiteral("отказ записи"));
    });
    run();
    // The observer holds a reference to the local counter, so it must be removed before the test
    // returns.
    SetStatementObserver({});
    // The first link was written before the failure and must not be rolled back with it.
    EXPECT_EQ(table(QStringLiteral("SELECT description FROM umk_links")), QStringList{QStringLiteral("Первая")});
    EXPECT_TRUE(shown(QStringLiteral("ShowInformation")).isEmpty());
    // Counted in the error list, not written to the error file.
    const QStringList warnings = shown(QStringLiteral("ShowWarning"));
    // Fatal on purpose: the next check reads warnings[0], which needs a list that is not empty.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("При импорте возникли ошибки, некоторые данные () не импортированы.\r\n"
                                                      "(подробнее см. ")
                                       + GetUserDocumentsFolder() + QStringLiteral("import-errors_")))
        << warnings[0].toStdString();
    EXPECT_TRUE(errorFileName().isEmpty());
}

} // namespace
