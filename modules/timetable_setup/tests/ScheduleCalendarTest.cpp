// The calendar of the teaching process against the real data service: the
// process dictionary, how the day grid is built and loaded, the checks, what
// a save stores (and that a failed save stores nothing), and the commands.

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "WindowDriver.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Colors.h"
#include "Field.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpScheduleCalendarEditFormUnit.h"
#include "Clock.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

// Both registration functions are declared by hand here, so their signatures must match the
// definitions linked in from the two modules, or the test program will not link. The last test
// uses this one to open the form through the registry.
void registerTimetableSetupModule(xp::TModuleRegistry &Registry);
// Registered by the export test alone; the test after it leaves the registry empty on purpose, to
// see what the form does when the export entry cannot be found.
void registerQualificationDemandsModule(xp::TModuleRegistry &Registry);

namespace {

// Year 96001 with the term 96021 from Wednesday 28.10.2026 to Sunday
// 08.11.2026 (study week "9 неделя" until 01.11, none after), its
// neighbours 96020 (the first term of the database) and 96022; two faculties,
// four study groups and a subgroup, a calendar group with two streams and
// one without; three calendars of the term: 96601 approved, 96602 new with
// its days, 96603 new without a status date.
const char *const CalendarFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES"
    " (96000, '2025-2026', '2025-09-01', '2026-08-31'), (96001, '2026-2027', '2026-09-01', '2027-08-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end, short_name) VALUES"
    " (96020, 'Весна 26', 96000, '01.02.2026', '30.06.2026', '2в'),"
    " (96021, 'Осень 26', 96001, '28.10.2026', '08.11.2026', '1о'),"
    " (96022, 'Весна 27', 96001, '01.02.2027', '30.06.2027', '2в');"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date) VALUES (96031, '9 неделя', '2026-10-26', '2026-11-01');"
    "INSERT INTO processes (pid, name, shortname, color) VALUES (2, 'Обучение', 'О', 1),"
    " (96101, 'Экзамены', 'Э', 13421823), (96102, 'Практика', 'П', 10079487), (96199, 'Запрещённый', 'З', 255);"
    "INSERT INTO faculty (idfaculty, faculty, \"ShortName\") VALUES (96201, 'Факультет связи', 'ФС'),"
    " (96202, 'Ракетный факультет', 'ФР');"
    "INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (96211, 'Кафедра ракет', 96202);"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid, idfaculty, idcathedra, ideducationlevel, foreigngroup, "
    "f_militaryprofession, syid) VALUES"
    " (96301, -1, 'С-11', 1, 0, 96201, NULL, 1, 0, 96721, 96751), (96305, -1, 'С-12', 1, 0, 96201, NULL, 2, 0, 96721, 96751),"
    " (96302, -1, 'С-21', 2, 0, 96201, NULL, 1, 0, NULL, NULL), (96303, -1, 'Р-11', 1, NULL, NULL, 96211, 1, 1, NULL, NULL),"
    " (96304, -1, 'С-11/1', 1, 96301, 96201, NULL, 1, 0, NULL, NULL);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (96301, 96001, 'С-11', 1), (96305, 96001, 'С-12', 1),"
    " (96302, 96001, 'С-21', 2), (96303, 96001, 'Р-11', 1), (96304, 96001, 'С-11/1', 1);"
    "INSERT INTO preparation_structure (ps_id, education_level, abbreviation) VALUES (96801, 2, 'ВО'), (96802, 1, 'СПО');"
    "INSERT INTO calendar_groups (id, name, owner_group, sorting) VALUES (96401, 'Поток А', NULL, 1),"
    " (96402, '1 взвод', 96401, 1), (96403, '2 взвод', 96401, 2), (96404, 'Сборы', NULL, 2);"
    "INSERT INTO cg_assign (id, calendar_group, school_year) VALUES (96411, 96402, 96001), (96412, 96403, 96001),"
    " (96413, 96404, 96001), (96414, 96402, 96000);"
    "INSERT INTO holidays (name, date, fromdate) VALUES ('День народного единства', '2026-11-04', NULL),"
    " ('Перенесённый', '2026-10-10', '2026-11-06'), ('Вне периода', '2026-12-31', NULL);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (96501, 'Петров', 'Пётр', 'Петрович');"
    "INSERT INTO teachers (mid, cid) VALUES (96501, 0);"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (96501, 'Работает');"
    "INSERT INTO schedule_calendar (id_si, title, term_id, status, create_date, sign_date, sign_mid, approve_mid, in_schedule) VALUES"
    " (96601, 'Утверждённый', 96021, 1, '2026-10-01', '2026-10-10', 96501, 96501, 1),"
    " (96602, 'Черновик', 96021, 0, '2026-10-02 09:30', NULL, NULL, NULL, 0),"
    " (96603, 'Без даты', 96021, 0, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to, transfer_term) VALUES"
    " (96601, 96301, 96102, '2026-10-28', '2026-11-08', 0),"
    " (96602, 96301, 96101, '2026-11-02', '2026-11-04', 96022),"
    " (96602, 96301, 2, '2026-10-28', '2026-10-29', 0),"
    " (96602, 96302, 96102, '2026-10-20', '2026-10-30', 0),"
    " (96602, 96303, 96101, '2026-11-05', '2026-11-10', 0);"
    "INSERT INTO calendar_group_dates (id_si, cg_assign, process_id, date_from, date_to) VALUES"
    " (96602, 96411, 96102, '2026-10-30', '2026-10-31');";

// The approved study plan of the first course of profession 96721 for the
// term, and a draft that must not count.
const char *const StudyPlanFixture =
    "INSERT INTO educationyears (eyid, name, number) VALUES (96701, '1 курс', 1);"
    "INSERT INTO termslist (tlid, eyid, name, sorting, \"number\") VALUES (96711, 96701, '1 семестр', 1, '1');"
    "INSERT INTO militaryprofession (mpid, name) VALUES (96721, 'Связист');"
    "INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (96731, 96721);"
    "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (96741, 'УП связистов', 96731);"
    "INSERT INTO studyyears (syid, number, name) VALUES (96751, '2026', 'Набор 2026');"
    "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (96741, 96751);"
    "INSERT INTO studyplans (id, title, idcurriculum, syid, status) VALUES (96761, 'КУГ', 96741, 96751, 1),"
    " (96762, 'Проект', 96741, 96751, 0);"
    "INSERT INTO studyplan_terms (studyplan, tlid, period_start, period_finish, trimid) VALUES"
    " (96761, 96711, '2026-09-01', '2027-01-31', NULL), (96762, 96711, '2026-09-01', '2027-01-31', NULL);"
    "INSERT INTO studyplan_dates (studyplan, tlid, process_id, date_from, date_to) VALUES"
    " (96761, 96711, 96101, '2026-10-28', '2026-11-01'), (96761, 96711, 96102, '2026-11-02', '2026-11-08'),"
    " (96762, 96711, 96199, '2026-10-28', '2026-11-08');";

// Columns 0 to 2 hold faculty, course and group, so the days begin at column 3. A day's column is
// 3 plus its distance from 28.10.2026: 28 October is 3, 1 November is 7 and 8 November, the last,
// is 14.
constexpr int FirstDay = 3;
// Rows of the fixture's term: the study groups by faculty short name, then
// the calendar groups.
constexpr int RowR11 = 3, RowC11 = 4, RowC12 = 5, RowC21 = 6, RowStream1 = 7, RowStream2 = 8, RowCamp = 9;

// Common ground of the calendar tests. Each test opens the real form on the fixture's rows, works
// it through its own controls and then compares the grid cells, the database rows or the boxes
// shown. The helpers below turn cells and rows into short strings, so that a failed comparison
// prints the whole picture and not one number.
class ScheduleCalendar : public xp::testing::ModuleTest
{
protected:
    // Runs in a fixed order: the base class first, since it provides the database, then the
    // fixture rows, then the box driver and the access service. No form is opened here, because
    // several tests change the tables before opening one.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(CalendarFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
        // The service is handed over by address. It must be taken back before m_access is
        // destroyed with the fixture, which TearDown does by setting nullptr.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The runners set by the export tests capture locals of the test body by reference. Those
        // locals are gone by now, so the runner is removed here, which also covers a test that
        // returned early from a failed ASSERT.
        xp::setFileDialogRunner(nullptr);
        SetAccessService(nullptr);
        // A box that was scripted but not shown means the form skipped a question or message the
        // test counted on. Without this check such a test could still pass.
        EXPECT_EQ(m_boxes->pending(), 0) << "a scripted box was not shown";
        m_boxes.reset();
        ModuleTest::TearDown();
    }
    // Shows the form as a user would open it. The key has to be set before ShowIfUnlocked, which
    // loads by it; key 0 gives a new calendar. EXPECT is used because the function returns a
    // value, and gtest's ASSERT macros work in void functions only. processEvents then lets queued
    // work finish before the test looks at the form.
    std::unique_ptr<TxpScheduleCalendarEditForm> open(qint32 Key)
    {
        auto f = std::make_unique<TxpScheduleCalendarEditForm>();
        f->ID = QVariant(Key);
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    // Scripts one action for the next modal window of type Form. It has to be called before the
    // click that opens the window, because that click does not return until the window is closed.
    template <class Form> void onModal(std::function<void(Form *)> act)
    {
        // A step is used up by whichever window comes first. If that is another type, such as a
        // busy window, the same action is queued again for the next one. The lambda runs after
        // onModal has returned, so act is captured by copy.
        m_boxes->then([this, act](QWidget *w) {
            auto *form = qobject_cast<Form *>(w);
            if (!form) {
                onModal<Form>(act);
                return;
            }
            // The driver meets the window only once it is the active one,
            // that is after the busy window of its loading has gone.
            EXPECT_EQ(QApplication::activeModalWidget(), form);
            act(form);
        });
    }
    // Texts of the boxes with this title, counted from m_base onwards. A test that checks several
    // rounds sets m_base to seen().size() before each one; otherwise messages of earlier rounds
    // would be counted again.
    QStringList boxes(const QString &Title) const
    {
        QStringList out;
        for (qsizetype i = m_base; i < m_boxes->seen().size(); ++i)
            if (m_boxes->seen().at(i).title == Title)
                out << m_boxes->seen().at(i).text;
        return out;
    }
    // Lets the tests name a day by its number alone, which works because the term has no day
    // number twice: 28 to 31 are taken as October and lower numbers as November. So 30 gives
    // 30.10.2026, column 5, and 2 gives 02.11.2026, column 8. Month overrides the guess. A day
    // outside the term gives -1.
    static int column(const TxpScheduleCalendarEditForm &f, int Day, int Month = 0)
    {
        const QDate d(2026, Month ? Month : (Day >= 28 ? 10 : 11), Day);
        return f.FindDateColumn(d);
    }
    // The processes of a row's days, "pid/transfer" with the cell text, one a day.
    static QStringList days(const TxpScheduleCalendarEditForm &f, int Row)
    {
        QStringList out;
        for (int c = FirstDay; c < f.Grid->ColCount(); ++c) {
            const TCellInfo *info = f.CellInfo(c, Row);
            out << (info ? QStringLiteral("%1/%2%3").arg(info->ProcessId).arg(info->TransferTerm).arg(f.Grid->Cells(c, Row))
                         : QStringLiteral("-"));
        }
        return out;
    }
    // Takes the row first and the column second, while CellInfo takes the column first. Swapping
    // the two still compiles, since both are int.
    static QString process(const TxpScheduleCalendarEditForm &f, int Row, int Col)
    {
        const TCellInfo *info = f.CellInfo(Col, Row);
        return info ? QString::number(info->ProcessId) : QStringLiteral("-");
    }
    // Reads the intervals of one calendar straight from the database, ordered by key and start
    // date, so that the result does not depend on the order of insertion. concat_ws leaves out
    // NULL values: a row without a transfer term ends after date_to, while a stored 0 shows as
    // "|0".
    QString stored(const char *Table, qint32 Calendar, const char *Key)
    {
        return scalar(QStringLiteral("select string_agg(concat_ws('|', %3, process_id, date_from, date_to, transfer_term), ',' "
                                     "order by %3, date_from) from %1 where id_si = %2")
                          .arg(QString::fromLatin1(Table))
                          .arg(Calendar)
                          .arg(QString::fromLatin1(Key)));
    }
    // The corners are in grid order: left column, top row, right column, bottom row. Without Add
    // the new range replaces all earlier ones; with Add it joins them and becomes the last, which
    // matters for the clear button, as that works on the last range.
    static void select(TxpScheduleCalendarEditForm &f, int Left, int Top, int Right, int Bottom, bool Add = false)
    {
        const TGridRect r{Left, Top, Right, Bottom};
        if (Add)
            f.Grid->AddSelectedRange(r);
        else
            f.Grid->setSelection(r);
    }

    std::unique_ptr<xp::testing::ModalDriver> m_boxes;
    // Index into the driver's list of seen boxes from which boxes() starts to read. It stays 0 in
    // tests that do not need to tell rounds apart.
    qsizetype m_base = 0;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

// Colours are compared as six hex digits of the stored number, so 13421823 reads "ccccff" and
// 10079487 reads "99ccff". Processes 24 and 9 are not inserted by the fixture, yet they sort by
// name among those that are.
TEST_F(ScheduleCalendar, TheDictionaryHoldsTheEditorsOwnValuesThenTheProcessesByNameWithoutProcessTwo)
{
    auto f = open(96602);
    QStringList entries;
    for (const TDictRec &r : f->ProcessDictionary())
        entries << QStringLiteral("%1:%2:%3").arg(r.Pid).arg(r.Item.Name).arg(r.Item.Color, 6, 16, QLatin1Char('0'));
    EXPECT_EQ(entries, (QStringList{QStringLiteral("-1:недоступно:c0c0c0"), QStringLiteral("0:нет:ffffff"),
                                    QStringLiteral("24:Выходной день:c0c0ff"), QStringLiteral("96199:Запрещённый:0000ff"),
                                    QStringLiteral("9:Праздничный день:8080ff"), QStringLiteral("96102:Практика:99ccff"),
                                    QStringLiteral("96101:Экзамены:ccccff")}));
    // The combo box must hold the same entries in the same order as the dictionary, because the
    // item's position is what links a chosen line to its process. Index 2 is "Выходной день" in
    // both.
    ASSERT_EQ(f->ProcessTypeSelect->count(), entries.size());
    EXPECT_EQ(f->ProcessTypeSelect->itemText(2), QStringLiteral("Выходной день"));
    EXPECT_EQ(f->ProcessTypeSelect->currentIndex(), 0);
    // Process 2 does have a row in the processes table. It is unknown to the form because the
    // dictionary leaves it out, and both ways of filling a cell must then fall back to 0.
    EXPECT_FALSE(f->IsKnownProcess(2));
    // Putting an unknown process into a cell puts 0.
    f->SetCellRange(2, RowC21, column(*f, 30), column(*f, 30), 0, QString());
    EXPECT_EQ(process(*f, RowC21, column(*f, 30)), QStringLiteral("0"));
    f->SetCellProcess(2, RowC21, column(*f, 31), column(*f, 31));
    EXPECT_EQ(process(*f, RowC21, column(*f, 31)), QStringLiteral("0"));
}

TEST_F(ScheduleCalendar, TheGridHasADayColumnPerDayWithMonthsWeeksAndDaysInTheFixedRows)
{
    auto f = open(96602);
    TAdvStringGrid *g = f->Grid;
    // 28 October to 8 November, both ends included, makes 4 + 8 = 12 day columns after the three
    // fixed ones.
    ASSERT_EQ(g->ColCount(), FirstDay + 12);
    EXPECT_EQ(g->Cells(0, 0), QStringLiteral("Факультет"));
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral("Курс"));
    EXPECT_EQ(g->Cells(2, 0), QStringLiteral("Группа"));
    // The heading covers the month, week and day rows. This is also why the first group row is row
    // 3.
    EXPECT_EQ(g->GetCellProperties(0, 0)->RowSpan, 3);
    // Months: four days of October, eight of November.
    EXPECT_EQ(g->Cells(FirstDay, 0), QStringLiteral("октябрь"));
    EXPECT_EQ(g->GetCellProperties(FirstDay, 0)->ColSpan, 4);
    EXPECT_EQ(g->Cells(FirstDay + 4, 0), QStringLiteral("ноябрь"));
    EXPECT_EQ(g->GetCellProperties(FirstDay + 4, 0)->ColSpan, 8);
    // Weeks: the first one, begun before the term, by its first day; the
    // second one lies in no study week and is partial at the end.
    EXPECT_EQ(g->Cells(FirstDay, 1), QStringLiteral("9"));
    // 28.10.2026 is a Wednesday, so the first week has five columns, Wednesday to Sunday 1
    // November. It crosses the month border, which lies after four columns, so the spans of rows 0
    // and 1 do not line up. The heading is "9", the number taken from "9 неделя".
    EXPECT_EQ(g->GetCellProperties(FirstDay, 1)->ColSpan, 5);
    EXPECT_EQ(g->Cells(FirstDay + 5, 1), QString());
    EXPECT_EQ(g->GetCellProperties(FirstDay + 5, 1)->ColSpan, 7);
    EXPECT_EQ(g->Cells(FirstDay, 2), QStringLiteral("28"));
    EXPECT_EQ(f->ColumnDate(FirstDay), QDate(2026, 10, 28));
    EXPECT_EQ(f->ColumnDate(g->ColCount() - 1), QDate(2026, 11, 8));
    // The day cell carries its date as a whole number of days since 30.12.1899, here 46323. The
    // visible text "28" alone could not tell which month the column belongs to.
    EXPECT_EQ(g->GetCellObject(FirstDay, 2).toInt(), int(QDate(1899, 12, 30).daysTo(QDate(2026, 10, 28))));
    EXPECT_EQ(g->GetCellProperties(FirstDay + 2, RowC11)->Alignment, taCenter);
    struct Case
    {
        QDate date;
        int col;
    };
    // Both ends of the term, a day after the change of month, and the days just before and just
    // after the term. The last two must give -1 and not the nearest column, because callers use
    // the result as a column index.
    for (const Case &c : {Case{QDate(2026, 10, 28), FirstDay}, Case{QDate(2026, 11, 8), FirstDay + 11},
                          Case{QDate(2026, 11, 1), FirstDay + 4}, Case{QDate(2026, 10, 27), -1}, Case{QDate(2026, 11, 9), -1}})
        EXPECT_EQ(f->FindDateColumn(c.date), c.col) << c.date.toString(Qt::ISODate).toStdString();
}

TEST_F(ScheduleCalendar, GroupRowsComeByFacultyAndCourseThenTheCalendarGroups)
{
    auto f = open(96602);
    TAdvStringGrid *g = f->Grid;
    // Three heading rows, four study groups and three calendar group rows make ten. The subgroup
    // С-11/1 has an owner group and gets no row, and assignment 96414 stays out because it belongs
    // to the other school year.
    ASSERT_EQ(g->RowCount(), RowCamp + 1);
    EXPECT_EQ(f->GroupsCnt->text(), QStringLiteral("4"));
    QStringList rows;
    // Each line is faculty, course and name, then the number kept with the name cell and the
    // number kept with the course cell. The name cell holds the gid of a study group but the
    // assignment id, not the calendar group id, of a stream. The course cell holds 0 for study
    // groups and 251658240 for calendar group rows, which tells the two kinds of id apart.
    for (int r = RowR11; r < g->RowCount(); ++r)
        rows << QStringLiteral("%1|%2|%3|%4|%5").arg(g->Cells(0, r), g->Cells(1, r), g->Cells(2, r))
                    .arg(g->GetCellObject(2, r).toInt())
                    .arg(g->GetCellObject(1, r).toInt());
    // Р-11 has no faculty of its own and gets "ФР" through its cathedra 96211. Below the first row
    // of a merged block the cells of study groups are empty, as with С-12, whereas the calendar
    // group name is repeated in each stream row.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ФР|1|Р-11|96303|0"), QStringLiteral("ФС|1|С-11|96301|0"),
                                 QStringLiteral("||С-12|96305|0"), QStringLiteral("|2|С-21|96302|0"),
                                 QStringLiteral("Поток А|1|1 взвод|96411|251658240"),
                                 QStringLiteral("Поток А|2|2 взвод|96412|251658240"),
                                 QStringLiteral("Сборы|||96413|251658240")}));
    EXPECT_EQ(g->GetCellProperties(0, RowC11)->RowSpan, 3) << "the faculty over its groups";
    EXPECT_EQ(g->GetCellProperties(1, RowC11)->RowSpan, 2) << "the course within the faculty";
    EXPECT_EQ(g->GetCellProperties(0, RowStream1)->RowSpan, 2) << "the calendar group over its streams";
    EXPECT_EQ(g->GetCellProperties(0, RowCamp)->ColSpan, 3) << "a group without streams over the fixed columns";
    EXPECT_EQ(f->FindGroupRow(96305), RowC12);
    // The two searches must not mix their keys: 96411 is found by FindCalendarGroupRow only. If
    // FindGroupRow accepted it, intervals of a study group could land in a stream's row.
    EXPECT_EQ(f->FindGroupRow(96411), -1) << "an assignment id is no group";
    EXPECT_EQ(f->FindCalendarGroupRow(96412), RowStream2);
    EXPECT_EQ(f->FindGroupRow(0), -1);
    // The filters: texts as literals, the level as a key, the foreign box ticked only.
    struct Case
    {
        const char *what;
        std::function<void()> set;
        QStringList groups;
    };
    // Each case sets one filter and lists the groups that must remain. The level case also checks
    // the key in use: "ВО" has ps_id 96801 but education level 2, and С-12 is the one group with
    // level 2. The greyed box must act like no filter, not like a ticked one.
    const Case cases[] = {
        {"faculty", [&] { f->cxFaculty->SetItemIndex(f->cxFaculty->findText(QStringLiteral("ФС"))); },
         {QStringLiteral("С-11"), QStringLiteral("С-12"), QStringLiteral("С-21")}},
        {"course", [&] { f->cxKurs->SetItemIndex(f->cxKurs->findText(QStringLiteral("2"))); }, {QStringLiteral("С-21")}},
        {"level", [&] { f->cxEducationLevel->SetItemIndex(f->cxEducationLevel->findText(QStringLiteral("ВО"))); },
         {QStringLiteral("С-12")}},
        {"foreign", [&] { f->cbForeign->setCheckState(Qt::Checked); }, {QStringLiteral("Р-11")}},
        {"greyed", [&] { f->cbForeign->setCheckState(Qt::PartiallyChecked); },
         {QStringLiteral("Р-11"), QStringLiteral("С-11"), QStringLiteral("С-12"), QStringLiteral("С-21")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All filters go back to their neutral state before each case. Otherwise the faculty of
        // the first case would still narrow the later ones, and "course" would no longer test the
        // course alone.
        for (TcxComboBox *b : {f->cxFaculty, f->cxKurs, f->cxEducationLevel})
            b->SetItemIndex(0);
        f->cbForeign->setCheckState(Qt::Unchecked);
        c.set();
        f->bRefresh->click();
        QStringList shown;
        // GroupsCnt counts study groups only, so it gives the length of the block to read. The
        // calendar group rows below are not touched by these filters.
        for (int r = RowR11; r < RowR11 + f->GroupsCnt->text().toInt(); ++r)
            shown << g->Cells(2, r);
        EXPECT_EQ(shown, c.groups);
    }
    // A faculty text with a quote reaches the query as a literal: no group.
    f->cxFaculty->addItem(QStringLiteral("Ф' OR '1'='1"));
    f->cxFaculty->SetItemIndex(f->cxFaculty->count() - 1);
    f->cbForeign->setCheckState(Qt::Unchecked);
    f->bRefresh->click();
    EXPECT_EQ(f->GroupsCnt->text(), QStringLiteral("0"));
    // Without a single study group the panel is locked, even though the streams are still listed.
    // One empty row stays where the groups would be, so the first stream is found at row 4 and not
    // at row 3.
    EXPECT_FALSE(f->GridPanel->isEnabled());
    EXPECT_EQ(g->Cells(2, RowR11), QString());
    EXPECT_EQ(g->Cells(2, RowR11 + 1), QStringLiteral("1 взвод")) << "the calendar groups still follow the empty row";
}

// Minimised and restored, the calendar shows what it showed: the faculty
// filter the user chose over the groups it filtered.
TEST_F(ScheduleCalendar, ARestoredCalendarKeepsItsFilterAndRows)
{
    auto f = open(96602);
    // The window must really be on screen before it is minimised, or there would be no state to
    // restore.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->cxFaculty->SetItemIndex(f->cxFaculty->findText(QStringLiteral("ФС")));
    f->bRefresh->click();
    ASSERT_EQ(f->GroupsCnt->text(), QStringLiteral("3"));
    ASSERT_TRUE(xp::testing::minimiseAndRestore(f.get()));
    EXPECT_EQ(f->cxFaculty->currentText(), QStringLiteral("ФС"));
    EXPECT_EQ(f->GroupsCnt->text(), QStringLiteral("3"));
    // С-11 stands in the first group row only while the filter holds, since Р-11 of the other
    // faculty comes first in the full list. The text of the combo box alone would not show that
    // the rows were filtered too.
    EXPECT_EQ(f->Grid->Cells(2, RowR11), QStringLiteral("С-11"));
}

TEST_F(ScheduleCalendar, StoredIntervalsAreShownOnlyInsideTheTermAndUnknownProcessesAsZero)
{
    auto f = open(96602);
    // The expected row starts as twelve days of process 0, then indexes 5 to 7, which are 2 to 4
    // November, get process 96101 with its transfer mark. The stored process 2 on 28 and 29
    // October needs no entry because it must read as 0.
    QStringList c11(12, QStringLiteral("0/0"));
    for (int i = 5; i <= 7; ++i)
        c11[i] = QStringLiteral("96101/96022") + QStringLiteral("2в");
    EXPECT_EQ(days(*f, RowC11), c11) << "process 2 is shown as 0, the transfer with the term's short name";
    // The stored interval runs from 20 to 30 October. It is left out as a whole and not cut to the
    // term, so 28 to 30 October are 0 as well. Row Р-11 shows the same at the other end, with an
    // interval to 10 November.
    EXPECT_EQ(days(*f, RowC21), QStringList(12, QStringLiteral("0/0"))) << "begins before the term";
    EXPECT_EQ(days(*f, RowR11), QStringList(12, QStringLiteral("0/0"))) << "ends after the term";
    EXPECT_EQ(process(*f, RowStream1, column(*f, 30)), QStringLiteral("96102"));
    EXPECT_EQ(process(*f, RowStream1, column(*f, 29)), QStringLiteral("0"));
    EXPECT_EQ(f->Grid->GetCellProperties(column(*f, 2), RowC11)->Color, 13421823) << "the stored colour as it is";
    // Filling the grid from the database must not count as a change by the user.
    EXPECT_FALSE(f->Modified);
}

TEST_F(ScheduleCalendar, SavingReplacesTheRowsShownWithTheirRunsAndLeavesTheRest)
{
    auto f = open(96602);
    ASSERT_TRUE(f->ProcessTypeSetButton->isEnabled());
    f->ProcessTypeSelect->SetItemIndex(f->ProcessTypeSelect->findText(QStringLiteral("Практика")));
    select(*f, column(*f, 30), RowC21, column(*f, 31), RowC21);
    // The second range is in a stream's row, so one click has to paint a study group and a
    // calendar group together; they are saved to different tables.
    select(*f, column(*f, 7), RowStream2, column(*f, 8), RowStream2, true);
    f->ProcessTypeSetButton->click();
    f->ProcessTypeSelect->SetItemIndex(f->ProcessTypeSelect->findText(QStringLiteral("недоступно")));
    // This selection replaces the two ranges painted before. If they were still selected, the next
    // click would overwrite their process with -1, and the stored rows below would show it.
    select(*f, column(*f, 5), RowCamp, column(*f, 5), RowCamp);
    f->ProcessTypeSetButton->click();
    EXPECT_TRUE(f->Modified);
    f->SaveButtonClick();
    EXPECT_TRUE(f->LastSaveOK);
    // Neighbouring days with equal content are stored as one interval. The row of С-11 gives
    // three: 0 up to 1 November, 96101 with its mark on 2 to 4 November, and 0 again from the 5th.
    // Days at 0 are stored for study groups, so each of their rows covers the whole term. The old
    // intervals reaching beyond the term are replaced too.
    EXPECT_EQ(stored("schedule_calendar_dates", 96602, "gid"),
              QStringLiteral("96301|0|2026-10-28|2026-11-01|0,96301|96101|2026-11-02|2026-11-04|96022,"
                             "96301|0|2026-11-05|2026-11-08|0,"
                             "96302|0|2026-10-28|2026-10-29|0,96302|96102|2026-10-30|2026-10-31|0,"
                             "96302|0|2026-11-01|2026-11-08|0,"
                             "96303|0|2026-10-28|2026-11-08|0,96305|0|2026-10-28|2026-11-08|0"));
    // Calendar groups are stored differently: their days at 0 get no row. The stream painted on 30
    // and 31 October keeps just that interval, and the value -1 is stored like a process.
    EXPECT_EQ(stored("calendar_group_dates", 96602, "cg_assign"),
              QStringLiteral("96411|96102|2026-10-30|2026-10-31,96412|96102|2026-11-07|2026-11-08,96413|-1|2026-11-05|2026-11-05"));
    EXPECT_EQ(stored("schedule_calendar_dates", 96601, "gid"), QStringLiteral("96301|96102|2026-10-28|2026-11-08|0"));
    // The time of day in create_date must survive a save in which nobody touched the header.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, term_id, status, create_date) from schedule_calendar where id_si = 96602")),
              QStringLiteral("Черновик|96021|0|2026-10-02 09:30:00"));
}

TEST_F(ScheduleCalendar, AFailingIntervalTextLeavesNeitherTheHeaderNorTheDays)
{
    // The constraint makes the database itself refuse process 96199, so the save fails at the
    // intervals, after the form's own checks have passed. That is the point where a header could
    // be left behind without its days.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE schedule_calendar_dates ADD CONSTRAINT no_96199 CHECK (process_id <> 96199)"))
                    .isEmpty());
    const QString before = scalar(QStringLiteral("select count(*) from schedule_calendar"));
    auto f = open(0);
    f->Table->FieldByName(u"title")->SetAsString(QStringLiteral("Новый график"));
    // The year has to be chosen before the term, because a change of year empties the term.
    ASSERT_TRUE(SelectComboByKey(f->Year, 96001));
    ASSERT_TRUE(SelectComboByKey(f->Term, 96021));
    ASSERT_EQ(f->ColumnDate(FirstDay), QDate(2026, 10, 28)) << "the term change loaded the grid";
    f->SetCellProcess(96199, RowC11, column(*f, 29), column(*f, 29));
    EXPECT_ANY_THROW(f->SaveButtonClick());
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_EQ(GetSelectedKey(f->Year, 0), 96001);
    EXPECT_EQ(GetSelectedKey(f->Term, 0), 96021);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schedule_calendar")), before);
    // The fixture stores days for calendars 96601 and 96602 only. Any row under another id would
    // therefore be left over from the failed save.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schedule_calendar_dates where id_si not in (96601, 96602)")),
              QStringLiteral("0"));
    // The form must still regard the record as new. If it kept the id of the header that was
    // undone, the second save would update a row that does not exist.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Table->FieldByName(u"title")->AsString(), QStringLiteral("Новый график"));
    EXPECT_EQ(process(*f, RowC11, column(*f, 29)), QStringLiteral("96199")) << "the grid as the user left it";
    // Once the day is fixed the same form stores header and days together.
    f->SetCellProcess(96101, RowC11, column(*f, 29), column(*f, 29));
    f->SaveButtonClick();
    ASSERT_TRUE(f->LastSaveOK);
    const QString id = scalar(QStringLiteral("select id_si from schedule_calendar where title = 'Новый график'"));
    // Only 29 October has process 96101, so the run is one day long and makes exactly one row. The
    // days around it are stored as runs of process 0.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schedule_calendar_dates where id_si = %1 and process_id = 96101").arg(id)),
              QStringLiteral("1"));
}

TEST_F(ScheduleCalendar, ANewCalendarTakesTheCurrentYearAndTermAndStaysUnmodified)
{
    auto f = open(0);
    // The expected year and term are asked from the database functions at run time, so the test
    // does not depend on the date it runs. coalesce gives 0 where there is none, the same default
    // GetSelectedKey returns when nothing is chosen.
    EXPECT_EQ(QString::number(GetSelectedKey(f->Year, 0)),
              scalar(QStringLiteral("select coalesce(xp_fget_cur_school_year(now()), 0)")));
    EXPECT_EQ(QString::number(GetSelectedKey(f->Term, 0)), scalar(QStringLiteral("select coalesce(xp_fget_cur_trim(now()), 0)")));
    EXPECT_EQ(f->Status->currentText(), QStringLiteral("Новый"));
    EXPECT_EQ(f->StatusDate->DataField(), QStringLiteral("create_date"));
    TField *created = f->Table->FieldByName(u"create_date");
    ASSERT_FALSE(created->IsNull());
    // The date was filled when the form opened, a little earlier than this comparison, so two
    // minutes of difference are allowed.
    EXPECT_LE(std::abs(created->AsDateTime().secsTo(xp::now())), 120);
    EXPECT_EQ(f->InSchedule->text(), QStringLiteral("Нет"));
    EXPECT_FALSE(f->Modified);
    EXPECT_FALSE(f->Rebuild->isEnabled()) << "no rows under key 0";
    EXPECT_TRUE(f->GridPanel->isEnabled()) << "the show enables it after the first load";
    EXPECT_EQ(f->Part2Month->currentText(), QStringLiteral("февраля"));
    // A year change empties the term and, through it, the grid.
    ASSERT_TRUE(SelectComboByKey(f->Year, 96001));
    ASSERT_TRUE(SelectComboByKey(f->Term, 96021));
    ASSERT_EQ(f->Grid->ColCount(), FirstDay + 12);
    ASSERT_TRUE(SelectComboByKey(f->Year, 96000));
    // The term list now holds the one term of 2025-2026, but nothing is chosen even so. With no
    // term there are no dates: the grid shrinks to a single day column without a date and the
    // panel is locked.
    EXPECT_EQ(f->Term->currentIndex(), -1);
    EXPECT_EQ(f->Term->count(), 1);
    EXPECT_EQ(f->Grid->ColCount(), FirstDay + 1);
    EXPECT_FALSE(f->ColumnDate(FirstDay).isValid());
    EXPECT_FALSE(f->GridPanel->isEnabled());
    EXPECT_TRUE(f->Modified);
}

// The order is tested by breaking more than one thing at once. The title case also clears the year
// and the year case also clears the status, so the right message appears only if the earlier check
// runs first. A title of three blanks counts as empty.
TEST_F(ScheduleCalendar, TheChecksRefuseInOrderWithTheirMessages)
{
    struct Case
    {
        const char *title;
        std::function<void(TxpScheduleCalendarEditForm &)> spoil;
        QString message;
    };
    const Case cases[] = {
        {"title", [](TxpScheduleCalendarEditForm &f) {
             f.Table->FieldByName(u"title")->SetAsString(QStringLiteral("   "));
             f.Year->SetItemIndex(-1);
         }, QStringLiteral("Укажите наименование.")},
        {"year", [](TxpScheduleCalendarEditForm &f) {
             f.Year->SetItemIndex(-1);
             f.Status->SetItemIndex(-1);
         }, QStringLiteral("Укажите учебный год.")},
        {"term", [](TxpScheduleCalendarEditForm &f) { f.Term->SetItemIndex(-1); }, QStringLiteral("Укажите период.")},
        {"status", [](TxpScheduleCalendarEditForm &f) { f.Status->SetItemIndex(-1); }, QStringLiteral("Укажите статус.")},
        {"date", [](TxpScheduleCalendarEditForm &f) { f.Table->FieldByName(u"create_date")->Clear(); },
         QStringLiteral("Укажите дату статуса.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        auto f = open(96602);
        c.spoil(*f);
        m_base = m_boxes->seen().size();
        // The answer must be queued before the save, since the message box is modal and
        // SaveButtonClick does not return until it is closed.
        m_boxes->press(QStringLiteral("Ок"));
        f->SaveButtonClick();
        EXPECT_FALSE(f->LastSaveOK);
        // Comparing with a list of one text also proves that checking stops at the first failure:
        // a second message in the same round would make the list longer.
        EXPECT_EQ(boxes(QStringLiteral("Внимание")), QStringList{c.message});
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, term_id, status) from schedule_calendar where id_si = 96602")),
              QStringLiteral("Черновик|96021|0"));
}

TEST_F(ScheduleCalendar, AnApprovedCalendarIsLockedButItsStatusStaysChangeable)
{
    auto f = open(96601);
    EXPECT_TRUE(f->Title->ReadOnly());
    EXPECT_TRUE(f->StatusDate->ReadOnly());
    EXPECT_FALSE(f->Year->isEnabled());
    EXPECT_FALSE(f->Term->isEnabled());
    EXPECT_FALSE(f->ProcessTypeSetButton->isEnabled());
    EXPECT_FALSE(f->ProcessTypeClearButton->isEnabled());
    EXPECT_TRUE(f->Status->isEnabled());
    EXPECT_TRUE(f->Rebuild->isEnabled());
    EXPECT_TRUE(f->SignMid->isEnabled()) << "signers of an approved calendar";
    EXPECT_EQ(f->SignMid->KeyValue(), 96501);
    EXPECT_EQ(f->SignMid->Text(), QStringLiteral("Петров Пётр Петрович"));
    EXPECT_EQ(f->InSchedule->text(), QStringLiteral("Да"));
    // The status decides which column the date editor is bound to: create_date for a new calendar,
    // sign_date for an approved one. A change of status therefore changes what the same editor
    // reads and writes.
    EXPECT_EQ(f->StatusDate->DataField(), QStringLiteral("sign_date"));
    // Archived: the archive date is put in and stored only with the save.
    f->Status->SetItemIndex(2);
    EXPECT_FALSE(f->SignMid->isEnabled());
    EXPECT_FALSE(f->Table->FieldByName(u"archive_date")->IsNull());
    EXPECT_EQ(scalar(QStringLiteral("select archive_date is null from schedule_calendar where id_si = 96601")), QStringLiteral("t"));
    f->SaveButtonClick();
    ASSERT_TRUE(f->LastSaveOK);
    // The signer remains stored although its editor was disabled by the change of status.
    // Disabling an editor must not clear its field.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', status, archive_date is not null, sign_mid) from schedule_calendar "
                                    "where id_si = 96601")),
              QStringLiteral("2|t|96501"));
}

TEST_F(ScheduleCalendar, AnEmptyStatusDateIsFilledAtOpeningAndStoredOnlyBySaving)
{
    auto f = open(96603);
    // The form's record has a date while the table still holds NULL. Modified stays false, so
    // merely looking at such a calendar leaves it unchanged.
    EXPECT_FALSE(f->Table->FieldByName(u"create_date")->IsNull());
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(scalar(QStringLiteral("select create_date is null from schedule_calendar where id_si = 96603")), QStringLiteral("t"));
    EXPECT_TRUE(f->ProcessTypeSetButton->isEnabled()) << "a new calendar is not locked";
}

TEST_F(ScheduleCalendar, SetPaintsEveryRangeKeepingMarksAndClearResetsTheCurrentRangeOnly)
{
    auto f = open(96602);
    f->ProcessTypeSelect->SetItemIndex(f->ProcessTypeSelect->findText(QStringLiteral("Практика")));
    select(*f, column(*f, 2), RowC11, column(*f, 3), RowC12);
    select(*f, column(*f, 28), RowR11, column(*f, 28), RowR11, true);
    f->ProcessTypeSetButton->click();
    // Indexes 5 to 7 are 2 to 4 November. The first two were painted with 96102 and keep transfer
    // term 96022; the third lies outside the selection and keeps its process 96101.
    EXPECT_EQ(days(*f, RowC11).mid(5, 3), (QStringList{QStringLiteral("96102/960222в"), QStringLiteral("96102/960222в"),
                                                      QStringLiteral("96101/960222в")}))
        << "the marks stay";
    EXPECT_EQ(process(*f, RowC12, column(*f, 3)), QStringLiteral("96102"));
    EXPECT_EQ(process(*f, RowR11, column(*f, 28)), QStringLiteral("96102"));
    EXPECT_EQ(f->Grid->GetCellProperties(column(*f, 2), RowC12)->Color, 10079487);
    // "Сбросить" with two ranges: the last one only.
    select(*f, column(*f, 2), RowC11, column(*f, 3), RowC12);
    select(*f, column(*f, 28), RowR11, column(*f, 28), RowR11, true);
    f->ProcessTypeClearButton->click();
    EXPECT_EQ(process(*f, RowR11, column(*f, 28)), QStringLiteral("0"));
    EXPECT_EQ(process(*f, RowC12, column(*f, 3)), QStringLiteral("96102"));
    select(*f, column(*f, 2), RowC11, column(*f, 3), RowC11);
    f->ProcessTypeClearButton->click();
    EXPECT_EQ(days(*f, RowC11).mid(5, 3),
              (QStringList{QStringLiteral("0/0"), QStringLiteral("0/0"), QStringLiteral("96101/960222в")}))
        << "reset drops the marks";
    // Nothing chosen: nothing painted.
    f->ProcessTypeSelect->SetItemIndex(-1);
    select(*f, column(*f, 30), RowC21, column(*f, 30), RowC21);
    f->ProcessTypeSetButton->click();
    EXPECT_EQ(process(*f, RowC21, column(*f, 30)), QStringLiteral("0"));
}

TEST_F(ScheduleCalendar, SundaysAndHolidaysGoOnlyIntoDaysAtZero)
{
    auto f = open(96602);
    // A transfer mark on a day of process 0 that becomes a Sunday.
    f->SetTransferTerm(RowC12, column(*f, 1), column(*f, 1), 96022, QStringLiteral("2в"));
    f->AdvGlowButton1->click();
    struct Case
    {
        int row, day;
        QString expected;
    };
    // 1 and 8 November are Sundays and get 24. 4 November is a holiday by its date and gets 9; 6
    // November gets 9 through fromdate, although that holiday's own date is 10 October. 5 November
    // is an ordinary day and stays 0. Days with process 96101 or 96102 are left alone, including 4
    // November in the row of С-11.
    for (const Case &c : {Case{RowC12, 1, QStringLiteral("24/0")}, Case{RowC12, 8, QStringLiteral("24/0")},
                          Case{RowC12, 4, QStringLiteral("9/0")}, Case{RowC12, 6, QStringLiteral("9/0")},
                          Case{RowC12, 5, QStringLiteral("0/0")}, Case{RowC11, 4, QStringLiteral("96101/960222в")},
                          Case{RowC11, 1, QStringLiteral("24/0")}, Case{RowStream1, 31, QStringLiteral("96102/0")},
                          Case{RowCamp, 8, QStringLiteral("24/0")}, Case{RowR11, 10, QStringLiteral("-")}}) {
        const int col = c.day == 10 ? -1 : column(*f, c.day);
        const int index = col - FirstDay;
        // The test for a negative column comes first, so at() is not called with a negative index,
        // which would stop the program in a debug build.
        EXPECT_EQ(col < 0 ? QStringLiteral("-") : days(*f, c.row).at(index), c.expected)
            << "row " << c.row << " day " << c.day;
    }
}

TEST_F(ScheduleCalendar, AnotherTermOffersTheNeighboursAndMarksEveryRange)
{
    auto f = open(96602);
    std::set<qint64> offered;
    QString caption;
    // The picker's rows are read while it is open, because the window and its data are gone once
    // the click returns. The results go into locals captured by reference, which is fine here as
    // the click ends before they do.
    onModal<TxpLookupForm>([&](TxpLookupForm *picker) {
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered.insert(t->value(r, t->indexOfField(u"trmid")).toLongLong());
        caption = picker->windowTitle();
        picker->DataSource()->LocateID(96022);
        picker->SelectButtonClick();
    });
    select(*f, column(*f, 30), RowC21, column(*f, 31), RowC21);
    // This range spans both stream rows on 6 November, so the mark has to reach study groups and
    // calendar groups alike.
    select(*f, column(*f, 6), RowStream1, column(*f, 6), RowStream2, true);
    f->btnOtherTerm->click();
    // Exactly the terms before and after the calendar's own are offered. The own term 96021 must
    // be missing, since a transfer into the same term would mean nothing.
    EXPECT_EQ(offered, (std::set<qint64>{96020, 96022}));
    EXPECT_EQ(caption, QStringLiteral("Выберите учебный период"));
    EXPECT_EQ(days(*f, RowC21).mid(2, 2), (QStringList{QStringLiteral("0/960222в"), QStringLiteral("0/960222в")}));
    EXPECT_EQ(days(*f, RowStream2).at(column(*f, 6) - FirstDay), QStringLiteral("0/960222в"));
    EXPECT_EQ(process(*f, RowStream1, column(*f, 30)), QStringLiteral("96102")) << "processes stay";

    // The first term of the database has only a following one.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE schedule_calendar SET term_id = 96020 WHERE id_si = 96603")).isEmpty());
    auto first = open(96603);
    // The set is filled by insert, so the terms found in the first round would otherwise still be
    // in it.
    offered.clear();
    onModal<TxpLookupForm>([&](TxpLookupForm *picker) {
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered.insert(t->value(r, t->indexOfField(u"trmid")).toLongLong());
        // Closing without a choice is enough here: only the list is checked.
        picker->close();
    });
    first->btnOtherTerm->click();
    EXPECT_EQ(offered, (std::set<qint64>{96021}));
}

TEST_F(ScheduleCalendar, RebuildReplacesTheConcernedGroupsDaysOfThisCalendarOnly)
{
    // The study plan is loaded in this test alone, since the other tests expect no plan. Groups
    // are tied to it by profession 96721 and year set 96751, which С-11 and С-12 have and the
    // others lack.
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(StudyPlanFixture)).isEmpty());
    auto f = open(96602);
    ASSERT_TRUE(f->Rebuild->isEnabled());
    f->Rebuild->click();
    // The click writes to the database without a save. С-11 and С-12 get the plan's two intervals.
    // С-21 and Р-11 keep their stored rows unchanged, even the parts outside the term. Process
    // 96199 appears nowhere, as its plan 96762 has status 0.
    EXPECT_EQ(stored("schedule_calendar_dates", 96602, "gid"),
              QStringLiteral("96301|96101|2026-10-28|2026-11-01|0,96301|96102|2026-11-02|2026-11-08|0,"
                             "96302|96102|2026-10-20|2026-10-30|0,96303|96101|2026-11-05|2026-11-10|0,"
                             "96305|96101|2026-10-28|2026-11-01|0,96305|96102|2026-11-02|2026-11-08|0"));
    EXPECT_EQ(stored("schedule_calendar_dates", 96601, "gid"), QStringLiteral("96301|96102|2026-10-28|2026-11-08|0"));
    EXPECT_EQ(process(*f, RowC12, column(*f, 2)), QStringLiteral("96102")) << "the grid reloaded";
    // A failing insert leaves the days as they were and the grid unloaded.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE schedule_calendar_dates ADD CONSTRAINT no_96102 CHECK (process_id <> 96102) NOT VALID"))
                    .isEmpty());
    // This change is in the grid only and serves as a marker. A reload would bring back the stored
    // 96102, so finding 96101 at the end proves that the grid was not loaded after the failure.
    f->SetCellProcess(96101, RowC12, column(*f, 2), column(*f, 2));
    const QString before = stored("schedule_calendar_dates", 96602, "gid");
    // The handler is called directly and not through a click, so the exception reaches the test
    // without passing through Qt's signal delivery, which does not support exceptions.
    EXPECT_ANY_THROW(f->RebuildClick());
    EXPECT_EQ(stored("schedule_calendar_dates", 96602, "gid"), before);
    EXPECT_EQ(process(*f, RowC12, column(*f, 2)), QStringLiteral("96101"));
}

TEST_F(ScheduleCalendar, ExportWritesTheSchoolYearToTheChosenFileAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The export is the qualification demands' entry, reached through the shell.
    xp::TModuleRegistry registry;
    registerQualificationDemandsModule(registry);
    xp::testing::TestModuleShell shell(&registry);
    auto f = open(96602);
    QString proposed;
    QStringList filters;
    for (const char *ext : {"xlsx", "xml"}) {
        SCOPED_TRACE(ext);
        const QString file = dir.filePath(QStringLiteral("graph.") + QString::fromLatin1(ext));
        // The runner stands in for the file dialog: it notes what the form proposed and returns
        // the chosen path without showing a window.
        xp::setFileDialogRunner([&](QFileDialog &d) {
            proposed = d.selectedFiles().value(0);
            filters = d.nameFilters();
            return file;
        });
        m_base = m_boxes->seen().size();
        // The order of the script follows the order of the windows: first the progress window,
        // then the message that has to be answered.
        m_boxes->passBusyWindows(); // the progress window goes by
        m_boxes->press(QStringLiteral("Ок"));
        f->btnPrint->click();
        EXPECT_EQ(boxes(QStringLiteral("Информация")), QStringList{QStringLiteral("Файл ") + file + QStringLiteral(" сформирован.")});
        ASSERT_TRUE(QFile::exists(file));
    }
    // The value is from the last round, in which an xml path was returned. The proposal is made
    // before the choice, so it is the calendar's title with .xlsx in both rounds.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Черновик.xlsx"))) << proposed.toStdString();
    EXPECT_EQ(filters.size(), 3);
    // The first half-year from 1 August to 31 January (split "февраля").
    const xp::Workbook book = xp::readWorkbook(dir.filePath(QStringLiteral("graph.xlsx")));
    const xp::Worksheet &ws = book.sheet(0);
    EXPECT_EQ(ws.name(), QStringLiteral("График-клендарь"));
    // The sheet starts with August and not with the term's 28 October, because the export covers
    // the school year. Row 4 holds the month and row 5 the day, with the first day in column 5.
    EXPECT_EQ(ws.value(4, 5).toString(), QStringLiteral("август"));
    EXPECT_EQ(ws.value(5, 5).toInt(), 1);
    EXPECT_EQ(ws.value(4, 3).toString(), QStringLiteral("Группа"));
    const QString xml = [&] {
        QFile in(dir.filePath(QStringLiteral("graph.xml")));
        in.open(QIODevice::ReadOnly);
        return QString::fromUtf8(in.readAll());
    }();
    EXPECT_TRUE(xml.contains(QStringLiteral("График-клендарь")));
    EXPECT_TRUE(xml.contains(QStringLiteral("август")));
    // Closed without a file: no export, no message.
    xp::setFileDialogRunner([](QFileDialog &) { return QString(); });
    m_base = m_boxes->seen().size();
    f->btnPrint->click();
    EXPECT_TRUE(boxes(QStringLiteral("Информация")).isEmpty());
}

TEST_F(ScheduleCalendar, WithoutTheQualificationDemandsTheExportNamesTheMissingModuleAndAsksNoFile)
{
    // An empty registry with a working shell: the form can ask for the export entry but does not
    // find it. The question for a file must come after that lookup, or the user would choose a
    // file for nothing.
    xp::TModuleRegistry registry;
    xp::testing::TestModuleShell shell(&registry);
    auto f = open(96602);
    bool asked = false;
    xp::setFileDialogRunner([&](QFileDialog &) {
        asked = true;
        return QString();
    });
    f->btnPrint->click();
    EXPECT_FALSE(asked);
    // Asserted and not merely expected, because last() on an empty list below is undefined.
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), xp::moduleNotAvailableText(QStringLiteral("TXlsGrafikCalendar")));
}

TEST_F(ScheduleCalendar, TheProcessListDrawsTheColourSwatchBesideTheName)
{
    auto f = open(96602);
    QImage image(200, 20, QImage::Format_RGB32);
    // Black is not a colour the drawing is expected to leave behind, so each pixel compared below
    // shows that the handler really painted there.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        // A brush the handler would not choose by itself. If it is still green afterwards, the
        // handler has put back the state it found; otherwise the next list item would be drawn
        // with the wrong brush.
        painter.setBrush(Qt::green);
        const int index = f->ProcessTypeSelect->findText(QStringLiteral("Экзамены"));
        f->ProcessTypeSelectPropertiesDrawItem(painter, index, QRect(0, 0, 200, 20));
        EXPECT_EQ(painter.brush().color(), QColor(Qt::green)) << "the brush is restored";
    }
    EXPECT_EQ(QColor(image.pixel(1, 1)), xp::tcolorToQColor(0xACACB0)) << "the frame of the swatch";
    EXPECT_EQ(QColor(image.pixel(10, 10)), xp::tcolorToQColor(13421823));
    // A point far to the right, beyond the name, has the same colour as the frame, so 0xACACB0 is
    // also the background of the item. The search for text below relies on that.
    EXPECT_EQ(QColor(image.pixel(195, 2)), xp::tcolorToQColor(0xACACB0));
    // Looks for one pixel right of the swatch that differs from the background. Exact pixels would
    // depend on the installed fonts, so the test asks only whether something was drawn.
    bool text = false;
    for (int x = 20; x < 200 && !text; ++x)
        for (int y = 0; y < 20 && !text; ++y)
            text = QColor(image.pixel(x, y)) != xp::tcolorToQColor(0xACACB0);
    EXPECT_TRUE(text) << "the name right of the swatch";
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(QColor(image.pixel(x, 0)), xp::tcolorToQColor(0xACACB0)) << x;
}

TEST_F(ScheduleCalendar, TheListOfCalendarsOpensThisFormByTableName)
{
    xp::TModuleRegistry registry;
    registerTimetableSetupModule(registry);
    m_boxes->passBusyWindows(); // the registry's busy window goes by
    // The form is asked for by table and key column, as a list of records would do it, and not by
    // its class. The registry has to be filled before this call, and the ASSERT after it protects
    // the calls through f.
    TxpEditFormRef f = CreateEditForm(QStringLiteral("schedule_calendar"), QStringLiteral("id_si"), nullptr, QString(), 96602);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TxpScheduleCalendarEditForm"));
    // Access rights are looked up by these two texts, so they are compared letter by letter.
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("График календарь учебного процесса"));
}

} // namespace
