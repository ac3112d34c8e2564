// The teacher's personal timetable against the real data service: who may
// be picked, the week's rows with their merged day and period cells and
// colours, the search, the cell hints, the extract periods and the extract.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Colors.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpqdmScheduleTeachersFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

// Week 9101 (1 to 7 September) and week 9102 (29 September to 5 October)
// of variant 9061, both in the autumn period 9011. Teacher 9101 has two
// lessons at the first period on Monday, one on Tuesday (a holiday), and
// the first and second periods on Wednesday, the second in state 9701;
// teacher 9102 teaches on Thursday; 9103 has left.
const char *const PersonalFixture =
    "INSERT INTO school_year (xp_key, name, main, begdate, enddate) VALUES (9001, '2025-2026', NULL, '2025-09-01', '2026-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES"
    " (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026'), (9012, 'Весенний', 9001, '01.02.2026', '30.06.2026');"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основной', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9101, '1 неделя', '2025-09-01', '2025-09-07', 9061), (9102, '5 неделя', '2025-09-29', '2025-10-05', 9061);"
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9101, 9011, 0), (9102, 9011, 0);"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES"
    " (9021, '1 пара', '1', 9001, 540, 630, 1), (9022, '2 пара', '2', 9001, 640, 730, 1);"
    "INSERT INTO groupname (gid, name) VALUES (9051, 'А-11'), (9052, 'А-12');"
    "INSERT INTO courses (cid, title) VALUES (9081, 'Тактика'), (9082, 'История');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Петров', 'Иван', 'Ильич');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9101, 'Работает'), (9102, 'Работает'), (9103, 'Уволен');"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9401, 'Ауд. 101', '101');"
    "INSERT INTO holidays (hid, name, date) VALUES (9801, 'Праздник', '2025-09-02');"
    "INSERT INTO study_states (st_state_id, study_state, state_color) VALUES (9701, 'Замена', 65280);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, st_state_id) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, '{9101}', '{9401}', 2, NULL),"
    " (9202, 9061, 1, 9021, 9052, 9082, '{9101}', '{}', 2, NULL),"
    " (9203, 9061, 2, 9022, 9051, 9081, '{9101}', '{9401}', 2, NULL),"
    " (9204, 9061, 3, 9021, 9051, 9081, '{9101}', '{9401}', 2, NULL),"
    " (9205, 9061, 3, 9022, 9052, 9082, '{9101}', '{9401}', 2, 9701),"
    " (9206, 9061, 4, 9021, 9051, 9081, '{9102,9103}', '{9401}', 2, NULL);";

// Opens the real form as user 9101 on the fixture's two weeks. SetUp replaces three things that
// live outside the fixture (the access service, the report shower and the current user's key), and
// TearDown has to give them back, or the next test would run with them. Tests drive the form
// through its public handlers and read the result from the grid, the combo boxes, the recorded
// reports and the closed message boxes.
class PersonalTimetable : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since db() is used right after it.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PersonalFixture));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half a
        // fixture.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        setReportShower(&m_reports);
        // The user info belongs to the application object and outlives the test, hence the saved
        // key. It is set to 9101 before a form is opened, because the form takes its own user from
        // there.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 9101;
    }
    void TearDown() override
    {
        // The form is destroyed before the services it works with are withdrawn. Left to the
        // destructor it would also outlive m_printShell, which is declared after it and so
        // destroyed first.
        m_form.reset();
        xpApp().GetUserInfo()->Mid = m_mid;
        setReportShower(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Shows a new form and lets the pending events run, so the week is loaded on return. A second
    // call builds the new form before the old one is destroyed, and references from the earlier
    // call are dead afterwards.
    TxpqdmScheduleTeachersForm &open()
    {
        m_form = std::make_unique<TxpqdmScheduleTeachersForm>();
        m_form->show();
        QApplication::processEvents();
        return *m_form;
    }
    // ASSERT_TRUE needs a void function and leaves this helper alone: the calling test goes on
    // after a failure, with the week it had.
    void chooseWeek(qint64 Week)
    {
        ASSERT_TRUE(SelectComboByKey(m_form->WeekEdit, Week));
    }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    // Runs an action that is expected to show one message box and returns the texts seen. The
    // closing step is queued before the action, because a modal box blocks the call until
    // something closes it; a step still pending afterwards means that no box came up.
    static QStringList messagesOf(const std::function<void()> &Action)
    {
        xp::testing::ModalDriver boxes;
        boxes.closeWindow();
        Action();
        // The box is modal: met and closed inside the call.
        EXPECT_EQ(boxes.pending(), 0);
        QStringList out;
        for (const auto &seen : boxes.seen())
            out << seen.text;
        return out;
    }
    // day|period|discipline|group|room of each data row.
    QStringList gridRows() const
    {
        QStringList out;
        // Row 0 holds the titles, so grid row r is item r - 1 of the result. Rows covered by a
        // merged cell still give their own day and period text, which lets the tests compare full
        // rows.
        for (int r = 1; r < m_form->AdvGrid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << m_form->AdvGrid->Cells(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    // The span is kept at the top cell of a merged block: for two Monday lessons it is read at row
    // 1 and gives 2.
    int rowSpan(int Column, int Row) const { return m_form->AdvGrid->GetCellProperties(Column, Row)->RowSpan; }
    // Colours are plain numbers with red in the low byte: 255 is red, 65280 is green, and 0x00FFFF
    // is red with green, that is yellow.
    qint32 color(int Column, int Row) const { return m_form->AdvGrid->GetCellProperties(Column, Row)->Color; }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    std::unique_ptr<TxpqdmScheduleTeachersForm> m_form;
    // The key of the user before SetUp, put back by TearDown.
    qint32 m_mid = 0;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// The fixture puts nobody into a division, so the full level falls back to the user just as the
// reading level does. The next test adds divisions and gets a longer list with two of these same
// levels.
TEST_F(PersonalTimetable, ReadersAndUsersWithoutADivisionSeeOnlyThemselves)
{
    for (const QString &level : {QStringLiteral("Чтение"), QStringLiteral("Полный"), QStringLiteral("Нет")}) {
        SCOPED_TRACE(level.toStdString());
        // Set before open(), as the new form fills its teacher list from the level it finds.
        // insert() replaces the level of the previous round.
        m_access.Levels.insert(QStringLiteral("Личное расписание преподавателя"), level);
        TxpqdmScheduleTeachersForm &f = open();
        EXPECT_EQ(items(f.TeacherEdit), (QStringList{"Кузнецов Олег Сергеевич"}));
        EXPECT_EQ(GetSelectedKey(f.TeacherEdit, 0), 9101);
    }
}

// User 9101 sits in 9601, so the list takes in 9102 from 9602 below it and leaves out 9104 of
// 9603, although that teacher has a lesson too. The user stands first even though the surname
// sorts after the other one.
TEST_F(PersonalTimetable, AnyOtherLevelListsTheDivisionAndTheDivisionsBelowUserFirst)
{
    // 9601 holds 9602; 9603 stands apart. 9104 teaches in 9603.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO struct_divisions (sdid, divisionname, f_owner) VALUES (9601, 'Учебный отдел', 0),"
                                 " (9602, 'Отделение расписания', 268445057), (9603, 'Библиотека', 0);"
                                 "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9104, 'Белов', 'Юрий', 'Олегович');"
                                 "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9104, 'Работает');"
                                 "INSERT INTO division_personnel (dpid, sdid, mid) VALUES (9901, 9601, 9101), (9902, 9602, 9102),"
                                 " (9903, 9603, 9104), (9904, 9602, 9103);"
                                 "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid) VALUES"
                                 " (9207, 9061, 5, 9021, 9051, 9081, '{9104}');"))
                    .isEmpty());
    for (const QString &level : {QStringLiteral("Полный"), QStringLiteral("Нет")}) {
        SCOPED_TRACE(level.toStdString());
        m_access.Levels.insert(QStringLiteral("Личное расписание преподавателя"), level);
        TxpqdmScheduleTeachersForm &f = open();
        // The one who left is not listed.
        EXPECT_EQ(items(f.TeacherEdit), (QStringList{"Кузнецов Олег Сергеевич", "Ершова Галина Павловна"}));
    }
    // A division the view does not know: the user alone.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM struct_divisions WHERE sdid = 9601")).isEmpty());
    // The loop above ended with another level, so the full one is set again. The user's personnel
    // row still points to the deleted division, and the expected list shrinks to the user.
    m_access.Levels.insert(QStringLiteral("Личное расписание преподавателя"), QStringLiteral("Полный"));
    TxpqdmScheduleTeachersForm &f = open();
    EXPECT_EQ(items(f.TeacherEdit), (QStringList{"Кузнецов Олег Сергеевич"}));
}

// Follows a week from opening to the painted grid. The lessons are checked as text first, since
// the spans and colours below are addressed by row number: Monday takes rows 1 and 2, Tuesday row
// 3, Wednesday rows 4 and 5.
TEST_F(PersonalTimetable, TheWeekLoadsQuietlyWithMergedDaysAndPeriods)
{
    TxpqdmScheduleTeachersForm &f = open();
    EXPECT_EQ(f.cxcbxSchoolYears->currentText(), QStringLiteral("2025-2026"));
    // The latest begun week is loaded at show.
    EXPECT_EQ(GetSelectedKey(f.WeekEdit, 0), 9102);
    EXPECT_TRUE(m_dialogs.calls().isEmpty())
        << (m_dialogs.calls().isEmpty() ? std::string() : m_dialogs.calls().at(0).texts.join(u'\n').toStdString());
    // The handler steps one week back, from 9102 to 9101, and loads it without a separate refresh.
    f.AdvGlowButton3Click();
    EXPECT_EQ(GetSelectedKey(f.WeekEdit, 0), 9101);
    const QStringList rows = gridRows();
    // Five of the fixture's six lessons: the sixth, on Thursday, belongs to teachers 9102 and
    // 9103. The check is fatal because the code below takes iterators up to the second row.
    ASSERT_EQ(rows.size(), 5) << rows.join(u'\n').toStdString();
    // The two Monday lessons share day and period; their order is open.
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.begin() + 2),
              (QSet<QString>{"1 сентября, Понедельник|1 пара|Тактика|А-11|101",
                             "1 сентября, Понедельник|1 пара|История|А-12|"}));
    EXPECT_EQ(rows.mid(2), (QStringList{"2 сентября, Вторник|2 пара|Тактика|А-11|101",
                                        "3 сентября, Среда|1 пара|Тактика|А-11|101",
                                        "3 сентября, Среда|2 пара|История|А-12|101"}));
    // Monday: one day cell and one period cell over two rows; Tuesday
    // alone; Wednesday's last row keeps its own period cell.
    EXPECT_EQ(rowSpan(0, 1), 2);
    EXPECT_EQ(rowSpan(1, 1), 2);
    EXPECT_EQ(f.AdvGrid->GetCellProperties(0, 1)->FontSize, 12);
    EXPECT_EQ(rowSpan(0, 3), 1);
    EXPECT_EQ(rowSpan(1, 3), 1);
    EXPECT_EQ(rowSpan(0, 4), 2);
    EXPECT_EQ(rowSpan(1, 4), 1);
    EXPECT_EQ(rowSpan(1, 5), 1);
    // Read from the last row, so the formatting is shown to reach the end of the grid.
    EXPECT_EQ(f.AdvGrid->GetCellProperties(1, 5)->Alignment, taCenter);
    EXPECT_EQ(f.AdvGrid->GetCellProperties(0, 5)->Layout, TcxAlignmentVert::vaBottom);
    // Holiday red, the state's colour, else the day band.
    const QPalette palette = f.AdvGrid->palette();
    EXPECT_EQ(color(2, 1), xp::colorToRgb(clBtnFace, palette));
    EXPECT_EQ(color(2, 3), 255);
    // Column 10 lies beyond the five that gridRows reads: the holiday colour runs along the row
    // and is not kept to the lesson text.
    EXPECT_EQ(color(10, 3), 255);
    EXPECT_EQ(color(2, 4), xp::colorToRgb(clBtnFace, palette));
    // Row 5 is lesson 9205, whose state 9701 carries the colour 65280. The other Wednesday lesson
    // has no state and keeps the day band.
    EXPECT_EQ(color(4, 5), 65280);
    EXPECT_TRUE(f.PrintButton->isEnabled());
}

// The search repaints the grid: matches turn yellow and the other cells go back to the band of
// their day. The colours of the week's first painting do not survive it.
TEST_F(PersonalTimetable, SearchColoursMatchesAndTellsWhenNothingMatched)
{
    TxpqdmScheduleTeachersForm &f = open();
    chooseWeek(9101);
    const QPalette palette = f.AdvGrid->palette();
    const qint32 yellow = 0x00FFFF, face = xp::colorToRgb(clBtnFace, palette),
                 info = xp::colorToRgb(TColor(0x80000018u), palette);
    // Capital letters and a part of a word: the match is by substring and ignores case, so the
    // discipline cell of row 3 is found.
    f.eFind->setText(QStringLiteral("ТАКТ"));
    EXPECT_TRUE(f.FindText(true));
    EXPECT_EQ(color(2, 3), yellow);
    // Tuesday's other cells take the information background, Wednesday's
    // the button face, the holiday's red included.
    EXPECT_EQ(color(3, 3), info);
    // This cell had the state's colour 65280 before the search.
    EXPECT_EQ(color(4, 5), face);
    // The title row is painted with the button face as well.
    EXPECT_EQ(color(3, 0), face);

    f.eFind->setText(QStringLiteral("Химия"));
    // Goes through the button's handler, since it is the one that shows the message; FindText
    // above is called directly for its result.
    EXPECT_EQ(messagesOf([&f] { f.sbFindClick(); }), (QStringList{"Ничего не найдено"}));
    // The yellow of the previous search is gone although the new one found nothing, so the
    // repainting does not depend on a match.
    EXPECT_EQ(color(2, 3), info);
}

// Pins the border at which a hint appears. Text needs its own width plus 8 pixels: a text of 50
// pixels has no hint in a column of 58 and gets one in a column of 57.
TEST_F(PersonalTimetable, CellHintIsTheTextOfACellTooNarrowForIt)
{
    TxpqdmScheduleTeachersForm &f = open();
    chooseWeek(9101);
    // Measured with the grid's own font at run time, because the width differs between machines.
    const int width = f.AdvGrid->fontMetrics().horizontalAdvance(f.AdvGrid->Cells(2, 3));
    f.AdvGrid->setColWidths(2, width + 8);
    EXPECT_EQ(f.AdvGrid->CellHint(2, 3), QString());
    f.AdvGrid->setColWidths(2, width + 7);
    EXPECT_EQ(f.AdvGrid->CellHint(2, 3), QStringLiteral("Тактика"));
}

// The extract list holds the week, then the months it touches, then the study periods of the
// school year, so the position of a study period moves with the week. Code that goes by index has
// to use LastMonthIndex.
TEST_F(PersonalTimetable, ExtractPeriodsOfAWeekInOneMonthAndAcrossTwo)
{
    TxpqdmScheduleTeachersForm &f = open();
    chooseWeek(9101);
    EXPECT_EQ(items(f.cbVypiska),
              (QStringList{"1 неделя (01.09.2025-07.09.2025)", "Сентябрь 2025", "Осенний", "Весенний"}));
    // One month after the week item gives index 1; the week from 29 September to 5 October touches
    // two months and gives 2 below.
    EXPECT_EQ(f.LastMonthIndex(), 1);
    // With four items, index 3 is the last one, the spring period.
    EXPECT_EQ(f.cbVypiska->currentIndex(), 3);
    chooseWeek(9102);
    EXPECT_EQ(items(f.cbVypiska), (QStringList{"5 неделя (29.09.2025-05.10.2025)", "Сентябрь 2025", "Октябрь 2025",
                                                "Осенний", "Весенний"}));
    EXPECT_EQ(f.LastMonthIndex(), 2);
}

// Prints the extract for three items of the list and reads the parameters handed to the report.
// Each lesson of the fixture has 2 hours, so the hours are twice the total.
TEST_F(PersonalTimetable, ExtractOverAMonthOrAStudyPeriod)
{
    TxpqdmScheduleTeachersForm &f = open();
    chooseWeek(9101);
    struct Case
    {
        int item;
        int total, hours;
    };
    // The variant serves both weeks: the week, September (with three
    // lessons of the fifth week) and, as item 2 when the week lies in one
    // month, the whole autumn period.
    const Case cases[] = {{0, 5, 10}, {1, 8, 16}, {2, 10, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // The recorder gathers calls over the whole test; without clearing it, the size check
        // would fail in the second round.
        m_reports.Calls.clear();
        f.cbVypiska->setCurrentIndex(c.item);
        f.PrintButtonClick();
        ASSERT_EQ(m_reports.Calls.size(), 1);
        const auto &call = m_reports.Calls.at(0);
        EXPECT_EQ(call.Name, QStringLiteral("Выписка по преподавателям"));
        QStringList names;
        for (const auto &p : call.Params)
            names << p.first;
        // The order is compared too, because the checks below go by position.
        EXPECT_EQ(names, (QStringList{"total", "total_hours", "plans", "courses", "groups", "pairs", "hours", "teacher",
                                      "mode", "period", "format"}));
        EXPECT_EQ(call.Params.at(0).second.toInt(), c.total);
        EXPECT_EQ(call.Params.at(1).second.toInt(), c.hours);
        // Disciplines and groups come sorted and once each, however many lessons repeat them.
        EXPECT_EQ(call.Params.at(3).second.toString(), QStringLiteral("История, Тактика"));
        EXPECT_EQ(call.Params.at(4).second.toString(), QStringLiteral("А-11, А-12"));
        // The same two words suit the three cases: 5, 8 and 10 pairs, 10, 16 and 20 hours.
        EXPECT_EQ(call.Params.at(5).second.toString(), QStringLiteral("учебных пар"));
        EXPECT_EQ(call.Params.at(6).second.toString(), QStringLiteral("часов"));
        EXPECT_EQ(call.Params.at(7).second.toString(), QStringLiteral("Кузнецов Олег Сергеевич"));
        // The mode is the index of the chosen item, and the period is its text.
        EXPECT_EQ(call.Params.at(8).second.toInt(), c.item);
        EXPECT_EQ(call.Params.at(9).second.toString(), f.cbVypiska->currentText());
        EXPECT_EQ(call.Params.at(10).second.toInt(), 0);
        EXPECT_TRUE(call.TextParams.isEmpty());
    }
}

// The second refusal rests on the first: the refresh without a teacher leaves the grid empty, and
// the print then finds no rows. Swapping the two calls would print the loaded week.
TEST_F(PersonalTimetable, RefusalsComeInOrder)
{
    TxpqdmScheduleTeachersForm &f = open();
    chooseWeek(9101);
    // Index -1 clears the choice in a Qt combo box, so no teacher is selected.
    f.TeacherEdit->setCurrentIndex(-1);
    EXPECT_EQ(messagesOf([&f] { f.RefreshButtonClick(); }), (QStringList{"Укажите преподавателя."}));
    // The grid was cut to its title row: nothing to extract.
    EXPECT_EQ(messagesOf([&f] { f.PrintButtonClick(); }),
              (QStringList{"В личном расписании преподавателя отсутствуют записи за выбранный период.\r\n"
                           "Формирование выписки невозможно."}));
    // Neither refusal got as far as the report shower.
    EXPECT_TRUE(m_reports.Calls.isEmpty());
}

TEST_F(PersonalTimetable, WordsAfterTheTotals)
{
    struct Case
    {
        int number;
        QString pairs, hours;
    };
    const Case cases[] = {{21, "учебная пара", "часа"}, {12, "учебных пар", "часа"}, {1, "учебная пара", "час"},
                          {112, "учебные пары", "часа"},  {11, "учебных пар", "часа"}, {5, "учебных пар", "часов"}};
    // Both functions are static, so no form is opened here; the number is traced to name the
    // failing case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(TxpqdmScheduleTeachersForm::PairsWord(c.number), c.pairs);
        EXPECT_EQ(TxpqdmScheduleTeachersForm::HoursWord(c.number), c.hours);
    }
}

} // namespace
