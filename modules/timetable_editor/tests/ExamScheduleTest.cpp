// The exam timetable view against the real data service: the period chosen
// for today, the type, faculty and course filters, subgroups under their
// owner group, one row per transfer, no reload before the first showing,
// and the print.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpDataModuleUnit.h"
#include "xpExamScheduleLookFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QApplication>

#include <memory>

namespace {

// Year 9001 holds today; its periods 9011 and 9012 do not. Week 9101 of
// variant 9061 belongs to 9011. A consultation of group 9051 (faculty
// 9031), an exam of its subgroup 9052 whose sheet moved twice, an exam of
// group 9053 with no faculty at all, and a lecture.
const char *const ExamFixture =
    "INSERT INTO school_year (xp_key, name, main, begdate, enddate) VALUES"
    " (9001, 'Текущий', NULL, current_date - 200, current_date + 100);"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES"
    " (9012, 'Второй', 9001, to_char(current_date - 50, 'dd.mm.yyyy'), to_char(current_date - 10, 'dd.mm.yyyy')),"
    " (9011, 'Первый', 9001, to_char(current_date - 190, 'dd.mm.yyyy'), to_char(current_date - 60, 'dd.mm.yyyy'));"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основной', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9101, 'Сессия', '2025-12-22', '2025-12-28', 9061);"
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9101, 9011, 0);"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES"
    " (9021, '1 пара', '1', 9001, 540, 630, 1);"
    "INSERT INTO eventtools (typeid, alias, typename, name, trmtid) VALUES (89, 'Конс', 'Консультация', 'Консультация', 0),"
    " (9091, 'Э', 'Экзамен', 'Экзамен', 9),"
    " (9092, 'Л', 'Лекция', 'Лекция', 0);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Командный', 'Действующий');"
    "INSERT INTO cathedras (idcathedra, cathedra, \"ShortName\", faculty, state) VALUES (9041, 'Тактики', 'КТ', 9031, 'Действующая');"
    "INSERT INTO groupname (gid, name, idfaculty, idcathedra, owner_gid) VALUES (9051, 'А-11', NULL, 9041, 0),"
    " (9052, 'А-11/1', NULL, NULL, 9051), (9053, 'Б-21', NULL, NULL, 0);"
    "INSERT INTO group_history (ghid, gid, school_year, name, year) VALUES (9071, 9051, 9001, 'А-11', 1),"
    " (9072, 9053, 9001, 'Б-21', 2);"
    "INSERT INTO courses (cid, title, alias) VALUES (9081, 'Тактика', 'Такт.'), (9082, 'История', '');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна');"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9401, 'Ауд. 101', '101'), (9402, 'Ауд. 202', '202');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, '{9101}', '{9401}', 89),"
    " (9202, 9061, 2, 9021, 9052, 9082, '{9102,9101}', '{9402,9401}', 9091),"
    " (9203, 9061, 3, 9021, 9053, 9081, '{9101}', '{}', 9091),"
    " (9204, 9061, 4, 9021, 9051, 9081, '{9101}', '{9401}', 9092);"
    "INSERT INTO journalcertification (jcid, f_qdm_schedule, f_qdm_weeks) VALUES (9601, 9202, 9101);"
    "INSERT INTO journalcertification_history (jcid, \"date\") VALUES (9601, '2026-01-10'), (9601, '2026-01-20');";

// Loads the fixture rows into the test database, installs a fake access service and a report
// recorder, and gives each test an exam timetable form. create() leaves the form unshown, so
// filters can be set before its first load; open() shows and refreshes it. rows() and keys() read
// the form's in-memory table, so tests compare the data behind the grid rather than what is
// painted. The form is held in m_form, and a reference from an earlier create() is dead after the
// next one.
class ExamSchedule : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because db() is used right after it. A failing fixture ends
        // SetUp at the assertion; the test body is then skipped, but TearDown still runs.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ExamFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        setReportShower(&m_reports);
    }
    void TearDown() override
    {
        // The form goes while its services and the database are still in place. Both hooks point
        // at members of this fixture object, so they are unset before it dies.
        m_form.reset();
        setReportShower(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    TExamScheduleLookForm &create()
    {
        // On a second call the new form is built before the assignment destroys the old one, so
        // for a moment both exist.
        m_form = std::make_unique<TExamScheduleLookForm>();
        m_form->DataSource()->ShowIndicator = false;
        return *m_form;
    }
    TExamScheduleLookForm &open()
    {
        TExamScheduleLookForm &f = create();
        // The first showing loads the data once events are processed; Refresh() then loads it
        // again, so a test starts from a finished load.
        f.show();
        QApplication::processEvents();
        f.Refresh();
        return f;
    }
    // key|date|time|type|discipline|group|teachers|rooms|transfer
    QStringList rows() const
    {
        QStringList out;
        xp::MemTable *t = m_form->DataSource()->MemTable();
        // A null table gives an empty list, the same answer as a table without records. Tests can
        // therefore call this before anything is loaded.
        for (int r = 0; t && r < t->recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->fieldCount(); ++c)
                cells << t->text(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // Repeated keys are kept: an exam whose sheet moved twice appears twice, which lets the filter
    // tests check the row count and the order together.
    QStringList keys() const
    {
        QStringList out;
        xp::MemTable *t = m_form->DataSource()->MemTable();
        for (int r = 0; t && r < t->recordCount(); ++r)
            out << t->text(r, 0);
        return out;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    std::unique_ptr<TExamScheduleLookForm> m_form;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// The later period is inserted first and also sorts first by name, so neither of these orders
// would give the expected "Первый".
TEST_F(ExamSchedule, TheYearOfTodayAndThePeriodOfTodayOrTheFirst)
{
    {
        // Today lies in no period: the first by its begin date.
        TExamScheduleLookForm &f = create();
        // The year runs from 200 days back to 100 days ahead and so holds today, whatever the day
        // of the run.
        EXPECT_EQ(GetSelectedKey(f.cbYear, 0), 9001);
        EXPECT_EQ(f.cbPeriod->currentText(), QStringLiteral("Первый"));
        EXPECT_EQ(f.cbPeriod->count(), 2);
    }
    // The later period now runs from 50 days back to 5 days ahead. It holds today and must win
    // over the one that begins earlier. A new form is made because the choice is checked as it
    // stands after construction.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE terms SET term_end = to_char(current_date + 5, 'dd.mm.yyyy') "
                                            "WHERE trmid = 9012"))
                    .isEmpty());
    TExamScheduleLookForm &f = create();
    EXPECT_EQ(f.cbPeriod->currentText(), QStringLiteral("Второй"));
}

// Filters changed before the showing must not load anything, yet must still count afterwards. The
// exam type set here stays in force, so the last check lists exams without the consultation.
TEST_F(ExamSchedule, ReadOnlyAndNothingReloadsBeforeTheFirstShowing)
{
    TExamScheduleLookForm &f = create();
    f.cbType->setCurrentIndex(2);
    f.cbKurs->setCurrentIndex(1);
    EXPECT_FALSE(f.Loaded());
    EXPECT_TRUE(keys().isEmpty());
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.Loaded());
    // A child of a hidden window is never visible, so this check means something only after
    // show().
    for (TAdvGlowButton *b : {f.AddButton, f.EditButton, f.DeleteButton, f.CloneButton})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(f.ReadOnly);
    // From now on a change reloads.
    f.cbKurs->setCurrentIndex(0);
    // 9203 belongs to a second-course group and was shut out by course index 1. Its presence
    // proves that clearing the filter reloaded the table.
    EXPECT_EQ(keys(), (QStringList{"9202", "9202", "9203"}));
}

// The lecture 9204 appears in no expected list, even with all filters open. Lesson 9202 is on day
// 2 of a week that begins on Monday, hence the 23rd, and its start of 540 minutes prints as 09:00.
// Its teacher array {9102,9101} keeps that order instead of being sorted by key.
TEST_F(ExamSchedule, TypeFacultyAndCourseFilters)
{
    TExamScheduleLookForm &f = open();
    // A subgroup's exam under its owner group, once per transfer row; the
    // teachers and rooms in the lesson's order.
    EXPECT_EQ(rows(), (QStringList{
                          "9201|22.12.2025|09:00|Консультация|Тактика|А-11|Кузнецов О.С.|101|",
                          "9202|23.12.2025|09:00|Экзамен|История|А-11|Ершова Г.П., Кузнецов О.С.|202, 101|10.01.2026",
                          "9202|23.12.2025|09:00|Экзамен|История|А-11|Ершова Г.П., Кузнецов О.С.|202, 101|20.01.2026",
                          "9203|24.12.2025|09:00|Экзамен|Тактика|Б-21|Кузнецов О.С.||"}));
    struct Case
    {
        int type;
        qint64 faculty;
        int course;
        QStringList keys;
    };
    // Index or key 0 leaves a filter open. In the last case type 2 drops 9201, faculty 9031 drops
    // 9203, and course 1 keeps 9202 with its two transfers. Subgroup 9052 has no course record or
    // cathedra of its own; both come from its owner 9051.
    const Case cases[] = {
        {1, 0, 0, {"9201"}},
        {2, 0, 0, {"9202", "9202", "9203"}},
        // The cathedra's faculty stands for a group without its own; a
        // group with neither shows under "Все" only.
        {0, 9031, 0, {"9201", "9202", "9202"}},
        {0, 0, 2, {"9203"}},
        {2, 9031, 1, {"9202", "9202"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 100 + c.course);
        // The form keeps its filters between cases, so all three are set each time and the keys
        // are read only after the last change.
        f.cbType->setCurrentIndex(c.type);
        SelectComboByKey(f.cbFaculty, c.faculty);
        f.cbKurs->setCurrentIndex(c.course);
        EXPECT_EQ(keys(), c.keys);
        // The faculty change kept the period.
        EXPECT_EQ(f.cbPeriod->currentText(), QStringLiteral("Первый"));
    }
}

TEST_F(ExamSchedule, PrintFillsTheTableAndRunsTheReport)
{
    TExamScheduleLookForm &f = open();
    struct Case
    {
        int type;
        QString etype;
        int rows;
    };
    // The print has one row per lesson, not per transfer: with type 0 the grid shows four rows but
    // three are printed. Only the consultation type changes the heading word. The counts run 1, 3,
    // 2, so each print must empty the table first; adding up would give 1, 4, 6.
    const Case cases[] = {{1, "КОНСУЛЬТАЦИЙ", 1}, {0, "ЭКЗАМЕНОВ", 3}, {2, "ЭКЗАМЕНОВ", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The recorder keeps earlier calls; without the clearing the size check would fail from
        // the second case on.
        m_reports.Calls.clear();
        f.cbType->setCurrentIndex(c.type);
        f.PrintButtonClick();
        ASSERT_EQ(m_reports.Calls.size(), 1);
        const auto &call = m_reports.Calls.at(0);
        EXPECT_EQ(call.Name, QStringLiteral("Расписание экзаменов"));
        QStringList names;
        for (const auto &p : call.Params)
            names << p.first;
        EXPECT_EQ(names, (QStringList{"UserName", "PrepodName", "GOU_Logo", "GOU_Name", "Dep_Logo", "Dep_Name", "Period",
                                      "Year", "EType"}));
        // Positions 6, 7 and 8 are Period, Year and EType in the name list checked just above.
        EXPECT_EQ(call.Params.at(6).second.toString(), QStringLiteral("Первый"));
        EXPECT_EQ(call.Params.at(7).second.toString(), QStringLiteral("Текущий"));
        EXPECT_EQ(call.Params.at(8).second.toString(), c.etype);
        EXPECT_TRUE(call.TextParams.isEmpty());
        QVariant n;
        dm().GetValueFromSQL(n, QStringLiteral("select count(*) from tmp_rpt_exams"));
        EXPECT_EQ(n.toInt(), c.rows);
    }
    // Reads what the last case left, the exams-only print, where 9202 has a single row despite two
    // transfers. concat_ws skips nulls, so a column left null would shorten the text and fail the
    // comparison. Group, course and faculty are those of the owner group.
    QString row;
    dm().GetStringFromSQL(row, QStringLiteral("select concat_ws('|', examdate, examtime, predmet, classname, kurs, "
                                              "faculty, exam_teachers, exam_rooms, typename, wday) from tmp_rpt_exams "
                                              "where sheid = 9202"));
    EXPECT_EQ(row, QStringLiteral("2025-12-23|09:00|История|А-11|1|Командный|Ершова Г.П., Кузнецов О.С.|202, 101|"
                                  "Экзамен|Вторник"));
}

} // namespace
