// Switching a week to another timetable variant: the graded lessons without
// a twin, the questions on homework and topics, the server's carry-over and
// its error report, for the main, additional and individual timetables.

#include "ModuleTest.h"

#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpWeeksEditFormUnit.h"

#include <QApplication>
#include <QScopeGuard>

#include <functional>
#include <memory>
#include <vector>

namespace {

using xp::testing::ModalDriver;

// Week 9601 runs on variant 9501; variant 9502 has the twin of lesson 9701
// only, and 9713 differs from 9703 in the half of the pair alone. The DO
// timetable has the same shape in 9521/9522; the individual timetable
// lessons 9731 (teacher 9302) and 9732 of learner 9301 in 9531, their
// twins in 9532 with another teacher for 9731.
const char *const WeekVariantFixture = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9301, 'Лебедев', 'Иван', 'Петрович'),
  (9302, 'Орлова', 'Нина', 'Андреевна'), (9303, 'Титов', 'Павел', 'Ильич');
INSERT INTO courses (cid, title) VALUES (9401, 'Тактика'), (9402, 'Связь');
INSERT INTO groupname (gid, name, cid, owner_gid) VALUES (9451, 'Т-11', -1, 0);
INSERT INTO xp_courses (xp_key, name) VALUES (9401, 'Шахматы');
INSERT INTO xp_group (xp_key, name) VALUES (9451, 'Кружок');
INSERT INTO organizations (oid, cid, title) VALUES (9481, 9401, 'Оборона взвода');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, sh_var_id) VALUES
  (9601, '1 неделя', '2030-09-02', '2030-09-08', 0, 9501), (9602, '2 неделя', '2030-09-09', '2030-09-15', 0, 9501);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES
  (9701, 9501, 1, 1, 9451, 9401, 0), (9702, 9501, 2, 1, 9451, 9401, 0), (9703, 9501, 3, 1, 9451, 9402, 1),
  (9711, 9502, 1, 1, 9451, 9401, 0), (9713, 9502, 3, 1, 9451, 9402, 2);
INSERT INTO qdm_do_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES
  (9721, 9521, 3, 1, 9451, 9401, 1), (9722, 9522, 3, 1, 9451, 9401, 2);
INSERT INTO qdm_schedule_students (sheid, sh_var_id, day_of_week, period, cid, student_mid, teacher1_mid, xp_part) VALUES
  (9731, 9531, 1, 1, 9401, 9301, 9302, 0), (9732, 9531, 2, 1, 9401, 9301, 9302, 0),
  (9741, 9532, 1, 1, 9401, 9301, 9303, 0), (9742, 9532, 2, 1, 9401, 9301, 9302, 0);
)SQL";

// The tests call the week-change functions directly, without a week form. Their arguments are the
// week, the old variant, the new variant and, except for the individual timetable, a mode.
// CheckWeekVariantChange puts the questions and then runs the carry-over, while
// PrepareWeekVariantChange and RunWeekVariantCarryOver do one half each. A lesson's twin is the
// matching lesson of the new variant: 9701 has 9711, and 9702 has none. Records that hang on a
// lesson follow it to its twin.
class WeekVariantChange : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base provides the database that the next line fills.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(WeekVariantFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // ASSERT leaves this helper, not the calling test. A failed statement is recorded as a fatal
    // failure, but the test goes on with its next line.
    void exec(const char *Sql)
    {
        const QString error = db().errorOf(QString::fromUtf8(Sql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Runs Act with the windows it opens handled in order: "list" notes and
    // closes a result list ("caption: table", " ro" when read-only), any
    // other entry presses that button of a message box ("title: text").
    // The busy window of a loading list goes by itself; OnList runs while a
    // list is open.
    QStringList run(const std::function<void()> &Act, const QStringList &Script,
                    const std::function<void()> &OnList = {})
    {
        QStringList seen;
        ModalDriver driver;
        // Every queued action is this one dispatcher, so a busy window put
        // back at the end of the queue changes nothing in the order.
        qsizetype next = 0;
        // Captures itself by reference so that it can be queued again. Everything it touches lives
        // in run() until Act has returned.
        std::function<void(QWidget *)> act = [&](QWidget *w) {
            auto *list = qobject_cast<TxpLookForm *>(w);
            const xp::testing::ModalSeen d = ModalDriver::describe(w);
            // Returns before the script is advanced, so a busy window uses up no step.
            if (!list && d.title.startsWith(QStringLiteral("Загрузка"))) {
                driver.then(act);
                return;
            }
            const QString step = Script.value(next++);
            if (list) {
                // A result list counts as read-only when its add, edit and delete buttons are all
                // hidden. One visible button is enough to lose the " ro" mark and fail the
                // comparison.
                const bool readOnly = !list->AddButton->isVisible() && !list->EditButton->isVisible()
                                      && !list->DeleteButton->isVisible();
                seen << list->windowTitle() + QStringLiteral(": ") + list->TableName()
                            + (readOnly ? QStringLiteral(" ro") : QString());
                // A list that turns up where the script names a button is reported here, but it is
                // still closed so that the run can finish.
                EXPECT_EQ(step, QStringLiteral("list"));
                // Called before the close, because the routine drops the list's table once the
                // window is gone.
                if (OnList)
                    OnList();
                w->close();
                return;
            }
            // Line breaks as the box was given them, CR LF or not.
            seen << d.title + QStringLiteral(": ") + QString(d.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            xp::testing::clickButton(w, step);
        };
        // One handler is queued for each step. A busy window takes one and puts one back, so the
        // handlers left always match the steps left.
        for (qsizetype i = 0; i < Script.size(); ++i)
            driver.then(act);
        Act();
        // Lets events still queued by the closed windows run before the test looks at the result.
        QApplication::processEvents();
        return seen;
    }
    // to_regclass gives NULL for an unknown name where a cast would raise an error. The pg_temp
    // prefix limits the search to temporary tables, and those are visible only in the session that
    // made them, hence the query through dm().
    bool tableExists(const QString &Name)
    {
        QVariant v;
        dm().GetValueFromSQL(v, QStringLiteral("select to_regclass('pg_temp.") + Name + QStringLiteral("') is not null"));
        return v.toBool();
    }
};

const char *const HomeworkQuestion = "По занятиям, отсутствующим в новом расписании введены домашние задания. Показать список?";
const char *const TopicQuestion = "По занятиям, отсутствующим в новом расписании заполнены темы. Показать список?";

// Builds the entry that run() records for a confirmation box, so the expected lists can be written
// with the bare question text.
QString question(const char *Text)
{
    return QStringLiteral("Подтверждение: ") + QString::fromUtf8(Text);
}

// Asked after the homework question and again after the topics question, whether or not the list
// was looked at. "Нет" at either point ends the change.
const QString Replace = QStringLiteral("Подтверждение: Заменить расписание?");

// One grade sits on 9702, which has no twin, and one on 9701, which has. The first is enough to
// refuse the whole change.
TEST_F(WeekVariantChange, GradesOnALessonWithoutTwinRefuseWithTheirList)
{
    exec("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9702, 9301, '4', 9601), (9701, 9301, '5', 9601);");
    bool ok = true;
    // ok starts as true, so the false checked below must come from the call.
    const QStringList seen = run([&] { ok = CheckWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")); },
                                 {QStringLiteral("Ок"), QStringLiteral("list")});
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Внимание: По несовпадающим занятиям есть оценки.\nНевозможно изменить вариант расписания."),
                                 QStringLiteral("Имеются оценки: diff_sheids ro")}));
    // The table behind the list is temporary and must not outlive the call.
    EXPECT_FALSE(tableExists(QStringLiteral("diff_sheids")));
    // The grade on 9701 could have moved to 9711. That it stays shows that a refusal is complete
    // and not partial.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(sheid::text, ',' order by sheid) from qdm_sh_grades")),
              QStringLiteral("9701,9702"))
        << "nothing moved";
}

// Checks the content of the list: the lesson id, the course and group joined in one title, and the
// date. The week starts on 2030-09-02 and lesson 9702 is on day 2, which gives 2030-09-03.
TEST_F(WeekVariantChange, TheGradedListNamesDisciplineGroupAndDate)
{
    exec("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9702, 9301, '4', 9601);");
    QString row;
    {
        ModalDriver driver;
        // The warning comes before the list, so the first handler presses its button and the
        // second waits for the list.
        driver.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Ок")); });
        std::function<void(QWidget *)> act = [&](QWidget *w) {
            // Anything that is not a list is taken for the busy window, and the handler queues
            // itself again.
            if (!qobject_cast<TxpLookForm *>(w)) {
                driver.then(act);
                return;
            }
            // The prepared table, read before the routine drops it again.
            QVariant v;
            dm().GetValueFromSQL(v, QStringLiteral("select sheid || '|' || Title || '|' || JDate from diff_sheids"));
            row = v.toString();
            w->close();
        };
        driver.then(act);
        EXPECT_FALSE(PrepareWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")));
    }
    EXPECT_EQ(row, QStringLiteral("9702|Тактика, Т-11|2030-09-03"));
}

// Lesson 9702 has no twin, but its grade belongs to week 9602 while 9601 is the week being
// changed, so it neither blocks nor moves. The grade on 9701 goes to 9711, giving
// "9711:9601,9702:9602" in week order.
TEST_F(WeekVariantChange, AGradeInAnotherWeekIsNotReportedAndTheCarryOverRuns)
{
    exec("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9702, 9301, '4', 9602), (9701, 9301, '5', 9601);");
    EXPECT_TRUE(run([&] { EXPECT_TRUE(CheckWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main"))); }, {}).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(sheid || ':' || week_id, ',' order by week_id) from qdm_sh_grades")),
              QStringLiteral("9711:9601,9702:9602"));
}

// Lessons 9703 and 9713 agree in day, period, group and course but have xp_part 1 and 2. The main
// timetable sees no twin and refuses, whereas the additional one pairs 9721 with 9722 in spite of
// the same difference.
TEST_F(WeekVariantChange, LessonsDifferingInTheHalfOfThePairMatchOnlyInTheDoTimetable)
{
    exec("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9703, 9301, '3', 9601);"
         "INSERT INTO qdm_do_sh_grades (sheid, student_mid, grade, week_id) VALUES (9721, 9301, '3', 9601);");
    bool ok = true;
    // The texts of the windows are covered by another test, so just the answer is kept here.
    run([&] { ok = CheckWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")); }, {QStringLiteral("Ок"), QStringLiteral("list")});
    EXPECT_FALSE(ok) << "Main compares the half";
    // ok is false from the call above, so the true expected next can come only from this one.
    run([&] { ok = CheckWeekVariantChange(9601, 9521, 9522, QStringLiteral("DO")); }, {});
    EXPECT_TRUE(ok);
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_do_sh_grades")), QStringLiteral("9722"));
}

// The mode is compared with its case: "main" is not "Main". An unknown mode returns true without
// looking at the data, although the grade on 9702 would have refused the change in the main mode.
// That no diff_sheids table is left fits this.
TEST_F(WeekVariantChange, AnotherModeDoesNothing)
{
    exec("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9702, 9301, '4', 9601);");
    bool ok = false;
    EXPECT_TRUE(run([&] { ok = CheckWeekVariantChange(9601, 9501, 9502, QStringLiteral("main")); }, {}).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_FALSE(tableExists(QStringLiteral("diff_sheids")));
}

// Homework and topics do not refuse by themselves, unlike grades: the user decides. Here the
// homework list is declined and the change accepted, then the topics list is viewed and the change
// rejected. Both subjects have to be agreed to, so the last "Нет" stops everything.
TEST_F(WeekVariantChange, HomeworkAndTopicsAskTwiceAndANoStopsBeforeTheCarryOver)
{
    exec("INSERT INTO qdm_homework (sheid, text, week_id) VALUES (9702, 'Устав, гл. 3', 9601);"
         "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9702, 9601, 9481);"
         "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9701, 9301, '5', 9601);");
    bool ok = true;
    // Read in order: no homework list, replace, show the topics, close their list, do not replace.
    const QStringList seen = run([&] { ok = CheckWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")); },
                                 {QStringLiteral("Нет"), QStringLiteral("Да"), QStringLiteral("Да"), QStringLiteral("list"),
                                  QStringLiteral("Нет")});
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen, (QStringList{question(HomeworkQuestion), Replace, question(TopicQuestion),
                                 QStringLiteral("Занятия с заполненными темами, отсутствующие в новом расписании: "
                                                "tmp_schedule_modules ro"),
                                 Replace}));
    // The grade on 9701 has a twin and would have moved, so its staying shows that the carry-over
    // was not started.
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_sh_grades")), QStringLiteral("9701")) << "no carry-over";
    // Both tables have to be gone, including the homework one, whose list was never opened.
    EXPECT_FALSE(tableExists(QStringLiteral("tmp_homeworks")));
    EXPECT_FALSE(tableExists(QStringLiteral("tmp_schedule_modules")));
}

// The same two questions, both agreed to. Records with a twin move and the others keep their old
// lesson: the homework on 9701 goes to 9711, while the homework and the topic on 9702 stay where
// they are.
TEST_F(WeekVariantChange, HomeworkAndTopicsWithoutTwinStayOnTheOldLessonOnceTheUserAgrees)
{
    exec("INSERT INTO qdm_homework (sheid, text, week_id) VALUES (9702, 'Устав', 9601), (9701, 'Карта', 9601);"
         "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9702, 9601, 9481);"
         "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9701, 9301, '5', 9601);");
    bool ok = false;
    // Both lists are declined, so four boxes and no list window are expected.
    const QStringList seen = run([&] { ok = CheckWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")); },
                                 {QStringLiteral("Нет"), QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Да")});
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen, (QStringList{question(HomeworkQuestion), Replace, question(TopicQuestion), Replace}));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_sh_grades")), QStringLiteral("9711"));
    // Ordered by text, so Карта, which moved, comes before Устав, which stayed.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(text || ':' || sheid, ',' order by text) from qdm_homework")),
              QStringLiteral("Карта:9711,Устав:9702"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_schedule_modules")), QStringLiteral("9702"));
}

// Called without the questions, the server still refuses a grade that would
// lose its lesson, and then moves nothing.
TEST_F(WeekVariantChange, TheServerRefusesGradesWithoutTwinAndMovesNothing)
{
    // Prepares a refusal for each mode. Two learners have grades on 9702, so the report can be
    // checked for naming a lesson once. Lesson 9722 is deleted to leave 9721 without a twin, and
    // the individual homework on 9732 does have one, 9742.
    exec("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9702, 9301, '4', 9601), (9702, 9302, '3', 9601),"
         " (9701, 9301, '5', 9601);"
         "INSERT INTO qdm_do_sh_grades (sheid, student_mid, grade, week_id) VALUES (9721, 9301, '3', 9601);"
         "INSERT INTO qdm_ind_sh_grades (sheid, student_mid, grade, week_id) VALUES (9731, 9301, '5', 9601);"
         "INSERT INTO qdm_ind_homework (sheid, student_mid, task, week_id) VALUES (9732, 9301, 'Задача 5', 9601);"
         "DELETE FROM qdm_do_schedule WHERE sheid = 9722;");
    // Two grades on the same lesson give one line. It names the course, the group and the weekday,
    // day 2 being Вторник.
    EXPECT_EQ(RunWeekVariantCarryOver(9601, 9501, 9502, QStringLiteral("Main")),
              QStringList{QStringLiteral("Нет занятия в новом варианте для оценки: Тактика, Т-11, Вторник")});
    // The grade on 9701 has a twin but stays as well, so the refusal covers the whole week.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(distinct sheid::text, ',') from qdm_sh_grades")), QStringLiteral("9701,9702"));
    // The additional mode takes its course and group names from its own tables, xp_courses and
    // xp_group. Day 3 reads as Среда.
    EXPECT_EQ(RunWeekVariantCarryOver(9601, 9521, 9522, QStringLiteral("DO")),
              QStringList{QStringLiteral("Нет занятия в новом варианте для оценки: Шахматы, Кружок, Среда")});
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_do_sh_grades")), QStringLiteral("9721"));
    // The grade on 9731 was given under teacher 9302, while the lesson at the same place in the
    // new variant has teacher 9303.
    EXPECT_EQ(RunWeekVariantCarryOver(9601, 9531, 9532, QStringLiteral("Ind")).size(), 1) << "9741 has another teacher";
    // The homework on 9732 could have moved to 9742. It stays because the grade on another lesson
    // refused the run.
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_ind_homework")), QStringLiteral("9732"));
}

TEST_F(WeekVariantChange, TheCarryOversFailuresComeInOneErrorBox)
{
    // A server routine that leaves two lines and changes nothing.
    exec("ALTER FUNCTION xp_upshift_week_schedule(integer, integer, integer) RENAME TO test_upshift_real;"
         "CREATE FUNCTION xp_upshift_week_schedule(w integer, o integer, v integer) RETURNS void LANGUAGE plpgsql AS "
         "$$ BEGIN CREATE TEMPORARY TABLE IF NOT EXISTS ErrMsg (ErrMessage text); DELETE FROM pg_temp.ErrMsg; "
         "INSERT INTO pg_temp.ErrMsg VALUES ('первая'), ('вторая'); END $$;");
    // The guard puts the real routine back on every way out, including the early return of a
    // failed ASSERT. The substitute is dropped first because it occupies the name and the argument
    // types that the renamed routine gets back.
    const auto restore = qScopeGuard([this] {
        exec("DROP FUNCTION xp_upshift_week_schedule(integer, integer, integer);"
             "ALTER FUNCTION test_upshift_real(integer, integer, integer) RENAME TO xp_upshift_week_schedule;");
    });
    bool ok = true;
    // There is no homework, topic or grade in this test, so no question comes up and the error box
    // is the one window to answer.
    const QStringList seen = run([&] { ok = CheckWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")); },
                                 {QStringLiteral("Ок")});
    EXPECT_FALSE(ok);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Ошибка: "))) << seen[0].toStdString();
    const QStringList lines = seen[0].split(QLatin1Char('\n'));
    // The heading is searched for and not expected at a fixed place, so text in front of it does
    // not matter. What follows it must be the two reported lines and nothing else, in the order
    // they were written.
    const qsizetype head = lines.indexOf(QStringLiteral("Не удалось заменить расписание:"));
    ASSERT_GE(head, 0) << seen[0].toStdString();
    EXPECT_EQ(lines.mid(head + 1), (QStringList{QStringLiteral("первая"), QStringLiteral("вторая")}));
}

// The homework list shows the text the journal wrote.
TEST_F(WeekVariantChange, TheHomeworkListShowsTheJournalsText)
{
    // The homework sits on 9702, which has no twin, so it appears in the list. Its id is fixed at
    // 9771 to make the whole row predictable.
    exec("INSERT INTO qdm_homework (hwid, sheid, text, week_id) VALUES (9771, 9702, 'Устав, гл. 3', 9601);");
    QString row;
    bool ok = true;
    // The table is read while the list is open; the routine drops it after.
    run([&] { ok = PrepareWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")); },
        {QStringLiteral("Да"), QStringLiteral("list"), QStringLiteral("Нет")},
        [&] {
            QVariant v;
            // concat_ws leaves out NULL values together with their separator, so an unfilled
            // column shows up as a missing part of the row.
            dm().GetValueFromSQL(v, QStringLiteral("select concat_ws('|', hwid, Title, name, HWDate, text) from tmp_homeworks"));
            row = v.toString();
        });
    // The final "Нет" in the script declines the replacement, and the preparing half reports that
    // as false.
    EXPECT_FALSE(ok);
    // Course and group are separate columns here, while the list of graded lessons joins them in
    // one title. The date again comes from day 2 of a week that starts on 2030-09-02.
    EXPECT_EQ(row, QStringLiteral("9771|Тактика|Т-11|2030-09-03|Устав, гл. 3"));
}

// Homework on 9701 has a twin, so the first half finds nothing to ask and returns true. The row is
// read between the halves to show that the move from 9701 to 9711 belongs to the second one.
TEST_F(WeekVariantChange, TheTwoHalvesComposeAndErrMsgIsEmptyAfterASuccess)
{
    exec("INSERT INTO qdm_homework (sheid, text, week_id) VALUES (9701, 'Устав', 9601);");
    EXPECT_TRUE(PrepareWeekVariantChange(9601, 9501, 9502, QStringLiteral("Main")));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_homework")), QStringLiteral("9701")) << "the questions write nothing";
    // An empty list means success: each line would be one reason for a refusal.
    EXPECT_TRUE(RunWeekVariantCarryOver(9601, 9501, 9502, QStringLiteral("Main")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_homework")), QStringLiteral("9711"));
    // The error table remains after the run and is merely empty. PostgreSQL folds unquoted names
    // to lower case, so ErrMsg is looked up as errmsg.
    EXPECT_TRUE(tableExists(QStringLiteral("errmsg")));
}

// Lessons 9731 and 9741 share day, period, course and learner, but have teachers 9302 and 9303. A
// grade on 9731 therefore has no twin and refuses the change, while homework on the same lesson
// moves to 9741.
TEST_F(WeekVariantChange, IndividualGradesMatchOnTheTeacherAndHomeworkDoesNot)
{
    exec("INSERT INTO qdm_ind_sh_grades (sheid, student_mid, grade, week_id) VALUES (9731, 9301, '5', 9601);");
    bool ok = true;
    const QStringList seen = run([&] { ok = CheckIndWeekVariantChange(9601, 9531, 9532); },
                                 {QStringLiteral("Ок"), QStringLiteral("list")});
    EXPECT_FALSE(ok) << "9741 has another teacher";
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Внимание: По несовпадающим занятиям есть оценки.\n"
                                                "Невозможно изменить вариант индивидуального расписания."),
                                 QStringLiteral("Имеются оценки: diff_ind_sheids ro")}));

    // Removes the grade that refused the first call, then adds homework on 9731 and a grade on
    // 9732. The latter has a twin with the same teacher, 9742, so nothing blocks the second call.
    exec("DELETE FROM qdm_ind_sh_grades;"
         "INSERT INTO qdm_ind_homework (sheid, student_mid, task, week_id) VALUES (9731, 9301, 'Задача 5', 9601);"
         "INSERT INTO qdm_ind_sh_grades (sheid, student_mid, grade, week_id) VALUES (9732, 9301, '4', 9601);");
    // ok is still false from the refusal, so the true checked next belongs to this call.
    run([&] { ok = CheckIndWeekVariantChange(9601, 9531, 9532); }, {});
    EXPECT_TRUE(ok);
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_ind_homework")), QStringLiteral("9741"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_ind_sh_grades")), QStringLiteral("9742"));
}

// Without 9742 the new variant has no lesson for 9732 on day 2, so its homework has no twin even
// though teachers are not compared. The question has its own wording for individual lessons, and
// the replacement is then asked for in the same words as elsewhere.
TEST_F(WeekVariantChange, IndividualHomeworkWithoutTwinAsksItsOwnQuestion)
{
    exec("INSERT INTO qdm_ind_homework (sheid, student_mid, task, week_id) VALUES (9732, 9301, 'Задача 5', 9601);"
         "DELETE FROM qdm_schedule_students WHERE sheid = 9742;");
    bool ok = true;
    // The list is viewed first and the replacement declined after it, so the homework must still
    // be on 9732.
    const QStringList seen = run([&] { ok = CheckIndWeekVariantChange(9601, 9531, 9532); },
                                 {QStringLiteral("Да"), QStringLiteral("list"), QStringLiteral("Нет")});
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Подтверждение: По индивидуальным занятиям, отсутствующим в новом расписании "
                                                "введены домашние задания. Показать список?"),
                                 QStringLiteral("Занятия с ДЗ, отсутствующие в новом расписании: tmp_ind_homeworks ro"), Replace}));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_ind_homework")), QStringLiteral("9732"));
}

} // namespace
