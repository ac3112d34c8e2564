// The import module base on its own institution through the real data
// service: the script runner, the name checks, the resolution steps and the
// protection of the lessons that already carry work.
#include "fixtures/ImportInstitutionTest.h"

#include "ModalDriver.h"
#include "ModuleSql.h"
#include "kvoru_import.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;
using xp::testing::ModalDriver;

// The day-sheet kind with its script and steps in reach of the cases.
class TProbeImport : public TKVORUImport
{
public:
    using TKVORUImport::TKVORUImport;
    // Hands out the list itself and not a copy, so that a case can clear it, fill it with its own
    // lines and look at what the steps have added.
    QStringList &script() { return FScript; }
};

// The question as its memo shows it.
QString lf(const QString &Text)
{
    // The copy is needed because replace() changes the string it is called on.
    return QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Drives the module without a window and without a file. stage() fills tmp_schedule directly, the
// cases then either add resolution steps or call Run(), which asks about lessons in the way, and
// RunScript() carries out what has been queued. The small helpers put an existing lesson, its
// sheet and a staged row at the same place: group 9501, Tuesday 8 September, week 9301.
class ImportModuleBase : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        // The module gets a pointer to the fixture's log, which is how the cases see its messages.
        // The file list stays empty because nothing is read from a workbook here.
        m_module = std::make_unique<TProbeImport>(TScheduleImportParams{kYear, kTerm, 0, 0, 0, &m_log, {}});
    }
    void TearDown() override
    {
        // The module goes first, while the log and the institution that it works on are still
        // there.
        m_module.reset();
        ImportInstitutionTest::TearDown();
    }
    // A fresh staging table and error list.
    void stage(const QStringList &Rows)
    {
        // The error table is made anew as well, so that ListErrors and the direct queries see just
        // the errors of this staging.
        m_module->CreateErrorsTable();
        m_module->script().clear();
        m_module->CreateStagingTable();
        m_module->script() << Rows;
        m_module->RunScript(nullptr);
        // Leaves an empty script behind, so that the lines found later are those of the steps or
        // of Run(), and the staging rows are not sent a second time.
        m_module->script().clear();
    }
    QString value(const QString &Sql) { return xp::sqlText(Sql); }
    // An existing lesson of the group on Tuesday 8 September at the period.
    int addLesson(int Period, int Group = kGroup)
    {
        // Variant 9201 and day 2 are fixed to match the rows of stagedAt(); the period alone
        // decides whether the two meet.
        return xp::sqlInt(xp::format(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, pair_type_id) "
                                                    "values (9201, 2, %d, %d, 9901, 9001) returning sheid"),
                                     {Period, Group}));
    }
    // The lesson id doubles as the id of the sheet, which ties the grade to it without a query.
    // The grade is quoted as text, so both "TRUE" and "5" can be stored.
    void addSheet(int Sheid, const QString &Grade)
    {
        dm().ExecuteSQL(xp::format(QStringLiteral("insert into journalcertification (jcid, f_qdm_schedule, f_qdm_weeks, cid, gid) values "
                                                  "(%d, %d, 9301, 9901, 9501); insert into term_grades (jcid, mid, grade) values (%d, "
                                                  "9951, %s)"),
                                   {Sheid, Sheid, Sheid, SqlStringLiteral(Grade)}));
    }
    // A row that already has its group, period and week ids, so Run() can look for lessons in its
    // way without the resolution steps.
    static QString stagedAt(int Period)
    {
        return xp::format(QStringLiteral("insert into tmp_schedule (lesson_date, lesson_group, gid, lid, week_id) values ('2026-09-08', "
                                         "'101', 9501, %d, 9301);"),
                          {Period});
    }
    std::unique_ptr<TProbeImport> m_module;
};

TEST_F(ImportModuleBase, TheRunnerSendsBatchesOfFiftyAndFlushesAtComments)
{
    QStringList sent;
    // Replaces the sending, so the statements are recorded and do not reach the database. That is
    // why lines such as "a;" can be used below.
    m_module->ScriptExecutor = [&](const QString &Sql) { sent << Sql; };
    for (int i = 0; i < 120; ++i)
        m_module->script() << QStringLiteral("select %1").arg(i);
    TxpFindIndicatorForm busy;
    m_module->RunScript(&busy);
    // Fatal on purpose: the loop below indexes the three batches.
    ASSERT_EQ(sent.size(), 3);
    const QList<int> sizes{50, 50, 20};
    for (int b = 0; b < 3; ++b) {
        // A line break before every line and no ";" of the runner's own.
        QString expected;
        // The numbers run on across the batches: the third one holds "select 100" to "select 119".
        for (int i = 0; i < sizes[b]; ++i)
            expected += QStringLiteral("\r\nselect %1").arg(b * 50 + i);
        EXPECT_EQ(sent[b], expected) << b;
    }
    // The busy form counts lines and not batches.
    EXPECT_EQ(busy.GetPosition(), 120);

    sent.clear();
    m_module->script() = QStringList{QStringLiteral("a;"), QStringLiteral("-- шаг"), QStringLiteral("b;"), QStringLiteral("c;")};
    m_module->RunScript(&busy);
    // A comment line ends the batch before it, even one of a single statement. It is not sent
    // itself; its text after the dashes, with the leading space, becomes the detail of the busy
    // form.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("\r\na;"), QStringLiteral("\r\nb;\r\nc;")}));
    EXPECT_EQ(busy.Detail(), QStringLiteral(" шаг"));

    // One by one: with the busy form a comment is shown, not sent.
    sent.clear();
    m_module->RunScript(&busy, true);
    // Sent singly, a statement has no line break in front of it.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("a;"), QStringLiteral("b;"), QStringLiteral("c;")}));
    sent.clear();
    m_module->RunScript(nullptr, true);
    // With no busy form to show it, the comment goes out as a statement too: four instead of
    // three.
    EXPECT_EQ(sent.size(), 4);
}

TEST_F(ImportModuleBase, AFailingStatementRaisesOutOfTheRunner)
{
    // No executor is set here, so the lines go to the real database, where the division by zero is
    // a run-time error.
    m_module->script() << QStringLiteral("select 1;") << QStringLiteral("select 1/0;");
    EXPECT_ANY_THROW(m_module->RunScript(nullptr));
}

// Each check returns true and stays silent when the names are known; otherwise it returns false
// and writes one line with the unknown ones joined by commas. The second argument of the teacher
// check selects the accepted spellings: with none given the code "ИВ" is known and the full name
// is not, with {1} it is the other way round, {9} takes initials without the final dot and {7} the
// initial in front. Letter case does not matter in the {1} example or for the type "л".
TEST_F(ImportModuleBase, TheChecksWriteOneLineOfTheUnknownNames)
{
    const struct
    {
        // Kept as a function, so that the check runs inside the loop, after the log has been
        // cleared, and not while the table is built.
        std::function<bool()> check;
        // Null stands for a case in which the names are known: true is expected and no line.
        const char *line;
    } cases[] = {
        {[&] { return m_module->CheckTeacherNames({QStringLiteral("ИВ"), QStringLiteral("Иванов И.И.")}, {}); },
         "Не найдены преподаватели: Иванов И.И."},
        {[&] { return m_module->CheckTeacherNames({QStringLiteral("иванов и.и."), QStringLiteral("ИВ")}, {1}); },
         "Не найдены преподаватели: ИВ"},
        {[&] { return m_module->CheckTeacherNames({QStringLiteral("Петров П.П"), QStringLiteral("Иванов И.И.")}, {9}); },
         "Не найдены преподаватели: Иванов И.И."},
        {[&] { return m_module->CheckTeacherNames({QStringLiteral("П.Петров"), QStringLiteral("С.Сидоров")}, {7}); }, nullptr},
        {[&] { return m_module->CheckLessonTypeNames({QStringLiteral("л"), QStringLiteral("Лекция"), QStringLiteral("ХХ")}, 0); },
         "Не найдены типы занятий: Лекция, ХХ"},
        {[&] { return m_module->CheckRoomNames({QStringLiteral("101"), QStringLiteral("999")}, 0); }, "Не найдены аудитории: 999"},
        {[&] { return m_module->CheckPeriodNames({QStringLiteral("1"), QStringLiteral("2 пара"), QStringLiteral("9")}); },
         "Не найдены учебные интервалы: 9"},
        {[&] { return m_module->CheckDisciplineNames({QStringLiteral("ОВП"), QStringLiteral("Тактика"), QStringLiteral("Связь")}); },
         "Не найдены дисциплины: Связь"},
    };
    for (const auto &c : cases) {
        m_log.lines.clear();
        EXPECT_EQ(c.check(), c.line == nullptr) << c.line;
        EXPECT_EQ(m_log.lines, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList()) << c.line;
    }
}

TEST_F(ImportModuleBase, TheStepsResolveTheRowsAndRecordTheOnesTheyDrop)
{
    // The theme, the two rooms and the two teachers are the same in each row, so the cases differ
    // just in what may fail to resolve: date, group, periods, kind and course.
    const auto row = [](const char *Date, const char *Group, const char *Pairs, const char *Kind, const char *Course) {
        return QStringLiteral("insert into tmp_schedule (lesson_date, lesson_group, lesson_pair, lesson_type, lesson_course, lesson_theme, "
                              "lesson_rooms, lesson_teachers) values ('%1', '%2', '%3', '%4', '%5', 'Тема импорта', '{101,103}', "
                              "'{Иванов И.И,Сидоров С.С}');")
            .arg(QString::fromUtf8(Date), QString::fromUtf8(Group), QString::fromUtf8(Pairs), QString::fromUtf8(Kind),
                 QString::fromUtf8(Course));
    };
    // Seven rows, four of them with one fault each: a date outside the year, an unknown group, an
    // unknown period and an unknown kind. The first, the sixth and the seventh have to survive.
    // The first also tries a list of two periods and a kind with a trailing space in lower case.
    stage({row("2026-09-08", "101", "{1,2 пара}", "л ", "ОВП"), row("2025-01-01", "101", "{1}", "Л", "ОВП"),
           row("2026-09-09", "Ч99", "{1}", "Л", "ОВП"), row("2026-09-09", "101", "{седьмая}", "Л", "ОВП"),
           row("2026-09-10", "101", "{1}", "ХХ", "ОВП"), row("2026-09-15", "102", "{3}", "Л", "ОВП"),
           row("2027-01-12", "101", "{3}", "ПЗ", "Тактика")});
    TProbeImport &m = *m_module;
    // The steps just append to the script; nothing is carried out before RunScript. Their order
    // shows in the error table, where the bad period stands before the bad date, the group and the
    // kind.
    m.AddPeriodsStep();
    m.AddWeeksStep();
    m.AddGroupsStep();
    m.AddLessonTypesStep(-1);
    m.AddDisciplinesStep();
    m.AddRoomsStep(true);
    m.AddTeachersStep({9});
    m.AddThemesStep(true);
    EXPECT_EQ(firstOf(m.script()), QStringLiteral("-- распорядок"));
    m.RunScript(nullptr);
    // The four dropped rows leave one line each, in the order of the steps and not of the rows.
    EXPECT_EQ(column(QStringLiteral("select error from tmp_import_errors")),
              (QStringList{QStringLiteral("Не найден интервал седьмая"), QStringLiteral("Не найдена дата занятия 01.01.2025"),
                           QStringLiteral("Не найдена группа Ч99"), QStringLiteral("Не найден вид занятия ХХ")}));
    // The first row shows the whole path: of '{1,2 пара}' the first period becomes lid 9401 and
    // the rest extra_periods {9402}, "л " becomes 9001 and ОВП 9901. With the flag set, of rooms
    // 101 and 103 just 9801 is taken. The coalesce calls keep the fields in place, since concat_ws
    // drops nulls.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', lesson_date, week_id, day_of_week, gid, lid, coalesce(extra_periods::text, '-'), "
                                    "pair_type_id, coalesce(cid, 0), rid, teacher_mid) from tmp_schedule order by lesson_date")),
              (QStringList{QStringLiteral("2026-09-08|9301|2|9501|9401|{9402}|9001|9901|{9801}|{9951,9953}"),
                           // A group without a curriculum and a course outside the demand stay without course.
                           QStringLiteral("2026-09-15|9302|2|9502|9403|-|9001|0|{9801}|{9951,9953}"),
                           QStringLiteral("2027-01-12|9303|2|9501|9403|-|9002|0|{9801}|{9951,9953}")}));
    // A theme of the known course, made once.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', cid, title, title_index, description, __s_year_id, level, prev_ref) from "
                                    "organizations where cid in (9901, 9902)")),
              QStringList{QStringLiteral("9901|Тема импорта|Тема импорта|Создано импортом|9001|0|-1")});
    // Of the three remaining rows just the first has a course, so it alone can point to the new
    // theme.
    EXPECT_EQ(value(QStringLiteral("select count(*) from tmp_schedule where oid = (select oid from organizations where cid = 9901)")),
              QStringLiteral("1"));

    // Without the flag a room of any purpose; a closed room never.
    m.script() = QStringList{QStringLiteral("update tmp_schedule set lesson_rooms = '{101,103,104}';")};
    m.AddRoomsStep(false);
    m.RunScript(nullptr);
    EXPECT_EQ(value(QStringLiteral("select rid from tmp_schedule where lesson_date = '2026-09-08'")), QStringLiteral("{9801,9803}"));
}

TEST_F(ImportModuleBase, ASheetOfTrueFalseGradesIsCaughtByTheSecondMark)
{
    const int lesson = addLesson(9401);
    addSheet(lesson, QStringLiteral("TRUE"));
    // Staged at the place of the lesson; without a staged row there the lesson would not be in the
    // way.
    stage({stagedAt(9401)});
    ModalDriver driver;
    QString text;
    answerWith(driver, QStringLiteral("Отмена"), &text);
    // Отмена makes Run() return false, which tells the caller to stop.
    EXPECT_FALSE(m_module->Run(nullptr));
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(firstOf(driver.seen()).title, QStringLiteral("Подтверждение"));
    // Three buttons: with the grade "TRUE" the sheet comes under the question that offers to
    // clear. The next case, which differs by the grade "5", gets two buttons and can merely skip.
    EXPECT_EQ(firstOf(driver.seen()).buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    EXPECT_EQ(text, lf(QStringLiteral("В существующем расписании имеются занятия с оценками, заданиями, планом проведения занятия или "
                                      "ведомостями без оценок.\r\nПроизвести очистку в расписании?\r\nДата: 08.09.2026 Группа: 101 "
                                      "Дисциплина: Огневая подготовка\r\n")));
    // Asking alone changes nothing: after Отмена the lesson is still there.
    EXPECT_EQ(value(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {lesson})), QStringLiteral("1"));
}

TEST_F(ImportModuleBase, ARealSheetGradeAsksToSkipTheLesson)
{
    const int lesson = addLesson(9401);
    addSheet(lesson, QStringLiteral("5"));
    // Отмена comes first because it leaves the data as they were; the checks after the loop look
    // at what Да has left.
    for (const char *press : {"Отмена", "Да"}) {
        // The second place is free, so that skipping the first still leaves something to import.
        stage({stagedAt(9401), stagedAt(9402)});
        ModalDriver driver;
        QString text;
        answerWith(driver, QString::fromUtf8(press), &text);
        const bool ran = m_module->Run(nullptr);
        ASSERT_EQ(driver.seen().size(), 1) << press;
        EXPECT_EQ(firstOf(driver.seen()).buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Отмена")}));
        EXPECT_TRUE(text.startsWith(lf(QStringLiteral("В существующем расписании имеются занятия с оценками в промежуточной/итоговой "
                                                      "аттестации.\r\nПропустить указанные занятия?\r\nДа - пропустить. Отмена - "
                                                      "прервать импорт.\r\nДата: 08.09.2026"))))
            << text.toStdString();
        EXPECT_EQ(ran, QString::fromUtf8(press) == u"Да");
    }
    // "Да" skipped the staged lesson at its place: the place-wise delete
    // that the load runs leaves the graded lesson.
    EXPECT_EQ(value(QStringLiteral("select count(*) from tmp_schedule")), QStringLiteral("1"));
    // Run() ends by queuing this delete and does not carry it out; the next line does. It works by
    // the places still staged, so the graded lesson survives because its staged row is gone.
    EXPECT_TRUE(lastOf(m_module->script()).startsWith(QStringLiteral("DELETE FROM qdm_schedule s USING vw_schedule vs")));
    m_module->RunScript(nullptr);
    EXPECT_EQ(value(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {lesson})), QStringLiteral("1"));
}

TEST_F(ImportModuleBase, YesClearsTheLessonsWorkAndNoKeepsIt)
{
    QStringList sent;
    for (const char *press : {"Да", "Нет"}) {
        // The round with Да deletes lessons, so each answer starts from freshly seeded data.
        seedModuleData(dm());
        // Staging goes through a plain executor; the recording one is set afterwards, so that the
        // list holds the statements of Run() alone.
        m_module->ScriptExecutor = [this](const QString &Sql) { dm().ExecuteSQL(Sql); };
        // One lesson gets work attached and the other stays bare. Both are at staged places, but
        // just the first is a reason to ask.
        const int marked = addLesson(9401), other = addLesson(9402);
        // Three kinds of work on one lesson: a grade, a topic and a sheet without grades. Such a
        // sheet does not lead to the question that can merely skip.
        dm().ExecuteSQL(xp::format(QStringLiteral("insert into qdm_sh_grades (sheid, week_id, student_mid, grade) values (%d, 9301, 9951, "
                                                  "'4'); insert into qdm_schedule_modules (sheid, week_id, module_id) values (%d, 9301, "
                                                  "1); insert into journalcertification (f_qdm_schedule, f_qdm_weeks) values (%d, 9301)"),
                                   {marked, marked, marked}));
        stage({stagedAt(9401), stagedAt(9402)});
        sent.clear();
        // Records the statement and still carries it out, since the checks below read the real
        // tables.
        m_module->ScriptExecutor = [&](const QString &Sql) {
            sent << Sql;
            dm().ExecuteSQL(Sql);
        };
        ModalDriver driver;
        answerWith(driver, QString::fromUtf8(press));
        ASSERT_TRUE(m_module->Run(nullptr)) << press;
        const QString count = xp::format(QStringLiteral("select count(*) from %s where sheid = %d"), {QStringLiteral("qdm_sh_grades"), marked});
        if (QString::fromUtf8(press) == u"Да") {
            // Grades, topics, homework, facts, the lessons, their sheets.
            QStringList tables;
            // The third word of a statement is its table. Statements sent in a batch begin with a
            // line break and would not match, so this picks up the deletes that Run() sends one by
            // one.
            for (const QString &s : sent)
                if (s.startsWith(QStringLiteral("DELETE FROM ")))
                    tables << s.section(u' ', 2, 2);
            // The whole list is compared, so a table left out, added or moved fails the case.
            EXPECT_EQ(tables, (QStringList{QStringLiteral("qdm_sh_grades"), QStringLiteral("qdm_schedule_modules"),
                                           QStringLiteral("qdm_homework"), QStringLiteral("qdm_sh_module_fact"),
                                           QStringLiteral("qdm_schedule"), QStringLiteral("journalcertification")}));
            EXPECT_EQ(value(count), QStringLiteral("0"));
            EXPECT_EQ(value(xp::format(QStringLiteral("select count(*) from journalcertification where f_qdm_schedule = %d"), {marked})),
                      QStringLiteral("0"));
            // After Да both rows stay staged and both lessons will be replaced.
            EXPECT_EQ(value(QStringLiteral("select count(*) from tmp_schedule")), QStringLiteral("2"));
        } else {
            EXPECT_EQ(value(count), QStringLiteral("1"));
            // Нет takes the staged row of the marked lesson away. That is what protects it from
            // the delete below and leaves 9402 as the sole place to import.
            EXPECT_EQ(value(QStringLiteral("select lid from tmp_schedule")), QStringLiteral("9402"));
        }
        // The load's place-wise delete: the other place is replaced either way.
        m_module->RunScript(nullptr);
        EXPECT_EQ(value(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {other})), QStringLiteral("0"));
        // The marked lesson went with its work on Да. On Нет its place is no longer staged, so the
        // delete passes it by.
        EXPECT_EQ(value(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {marked})),
                  QString::fromUtf8(press) == u"Да" ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST_F(ImportModuleBase, TheReportCountsTheStagedLessonsPerWeek)
{
    // Two rows for the first week and two for the second, one of them without a lesson type. That
    // one is not counted, so the second week reports 1.
    stage({QStringLiteral("insert into tmp_schedule (week_id, pair_type_id, lid) values (9301, 9001, 9401), (9301, 9001, 9402), (9302, "
                          "9002, 9401), (9302, null, 9401);")});
    m_module->ReportUpdatedWeeks();
    EXPECT_EQ(m_log.lines, (QStringList{QStringLiteral("Обновлено расписание 1 неделя - 2 записей"),
                                        QStringLiteral("Обновлено расписание 2 неделя - 1 записей")}));
    m_module->script() << QStringLiteral("insert into tmp_import_errors(error) values ('первая'), ('вторая');");
    m_module->RunScript(nullptr);
    // The week lines have to go first, so that the log shows just what ListErrors writes: one line
    // for each error.
    m_log.lines.clear();
    m_module->ListErrors();
    EXPECT_EQ(m_log.lines, (QStringList{QStringLiteral("первая"), QStringLiteral("вторая")}));
}

// Both helpers are static and need no institution, so this case does without the fixture. Line
// breaks and tabs turn into one space per character, which is why "\r\n" leaves two; empty items
// are dropped and the order of the rest is kept.
TEST(ImportModuleText, SanitizeAndEmptyItems)
{
    EXPECT_EQ(TScheduleImportModule::SanitizeText(QStringLiteral("Л,\r\nОВП\t101")), QStringLiteral("Л,  ОВП 101"));
    EXPECT_EQ(TScheduleImportModule::RemoveEmptyItems({QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace
