// The weekly timetable editor against the real data service: the load of
// the work table into bands, columns, rows and cells, the selection
// questions, row versions with undo and redo, the cell text, and the variant
// locks between two clients of the service.

#include "WeeklyEditorSuite.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"
#include "ModalDriver.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <iterator>
#include <limits>
#include <memory>

namespace {

using xp::testing::ModalDriver;

// A school year begun in 2025 with one term, two weeks of variant 9061, four
// periods (the last one self-study), the faculty 9031 with two groups of the
// first course and one of the second (through its cathedra), two subgroups of
// 9051, and the groups 65537 and 1 whose keys agree in their low 16 bits.
const char *const WeeklyFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9001, '2025-2026', '2025-09-01', '2026-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026');"
    "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status) VALUES (9021, '1 пара', 9001, 540, 630, 1),"
    " (9022, '2 пара', 9001, 640, 730, 1), (9023, '3 пара', 9001, 780, 870, 1), (9024, 'Самоподготовка', 9001, 1020, 1200, 0);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Факультет управления', 'Действующий');"
    "INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (9032, 'Кафедра тактики', 9031);"
    "INSERT INTO educationyears (eyid, name, number) VALUES (9041, '1 курс', 1), (9042, '2 курс', 2);"
    "INSERT INTO groupname (gid, name, year, idfaculty, idcathedra, owner_gid) VALUES (9051, 'А-11', 1, 9031, NULL, 0),"
    " (9052, 'А-12', 1, 9031, NULL, 0), (9053, 'Б-21', 2, NULL, 9032, 0), (9054, 'А-11/1', 1, 9031, NULL, 9051),"
    " (9055, 'А-11/2', 1, 9031, NULL, 9051), (65537, 'В-11', 1, 9031, NULL, 0), (1, 'Г-11', 1, 9031, NULL, 0);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1), (9052, 9001, 'А-12', 1),"
    " (9053, 9001, 'Б-21', 2), (9054, 9001, 'А-11/1', 1), (9055, 9001, 'А-11/2', 1), (65537, 9001, 'В-11', 1),"
    " (1, 9001, 'Г-11', 1);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное расписание', 9001),"
    " (9062, 'Запасной', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-03', '2025-09-09', 9061), (9072, '2 неделя', '2025-09-10', '2025-09-16', 9061);"
    // Bound as the weeks editor binds a year left without a variant (0): the
    // week's own.
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9071, 9011, 0), (9072, 9011, 0);"
    "INSERT INTO meta_course (id, name, shortname) VALUES (9083, 'История', 'Ист');"
    "INSERT INTO courses (cid, title, alias, meta_course) VALUES (9081, 'Тактика', 'ТАК', NULL), (9082, 'История России', '', 9083);"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9091, 'Лекционная', '301'), (9092, 'Класс', '112');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Морозов', 'Виктор', 'Николаевич');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9101, 'Работает'), (9102, 'Работает'), (9103, 'Работает');"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (9111, 'ПЗ', 'Практическое занятие');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111),"
    " (9202, 9061, 2, 9022, 9051, 9081, ARRAY[9101], ARRAY[9091], 6, 0, 9111),"
    " (9203, 9061, 1, 9022, 9052, 9082, ARRAY[9102], ARRAY[9092], 4, 0, 9111),"
    " (9204, 9061, 1, 9023, 9052, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111),"
    " (9205, 9061, 3, 9021, 9054, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111),"
    " (9206, 9061, 3, 9021, 9055, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111),"
    " (9207, 9061, 1, 9021, 65537, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111),"
    " (9208, 9061, 1, 9022, 1, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111),"
    " (9209, 9061, 3, 9023, 9051, 9081, ARRAY[9101], ARRAY[9091], 6, 0, 9111),"
    " (9210, 9061, 4, 9021, 9053, 9082, ARRAY[9102], ARRAY[9092], 6, 0, 9111);";

// Fixture for the tests below. A test calls open() or loaded(), drives the one form kept in
// m_form, and checks the result both on the form and in the database with intOf() and scalar().
// The lock tests add a second client through peer() and lock rows written by takenBy(), so that
// two programs meet on the same variant.
class WeeklyEditor : public WeeklyEditorSuite
{
protected:
    void SetUp() override
    {
        // ModuleTest::SetUp is called by name, so a SetUp of the class in between does not run. An
        // ASSERT that fails below makes the framework skip the test body, though TearDown still
        // runs, which is why TearDown has to cope with an m_form that was never built.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(WeeklyFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        // Person 9103 is the current user: the saved group order is looked up for this key and the
        // lock rows carry it as userid. The interval is set before a form exists. At a minute it
        // is long beside a test, so the lock tests call the confirmation handler themselves
        // instead of waiting for a tick.
        xpApp().GetUserInfo()->Mid = 9103;
        TxpqdmSchedulingForm::SetLockConfirmInterval(60000);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the module's data are still there for
        // its destructor. Resetting an empty m_form does nothing.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // Builds the new form before the assignment deletes the old one, so for a moment both exist. A
    // second call in one test leaves references from the first call dangling; take the form from
    // the return value or from m_form again.
    TxpqdmSchedulingForm &open(const QString &mode = QStringLiteral("Main"))
    {
        m_form = std::make_unique<TxpqdmSchedulingForm>(nullptr, mode);
        m_form->UpdateAccess();
        SelectComboByKey(m_form->cxcbxSchoolYears, 9001);
        SelectComboByKey(m_form->cxCbxFacult, 9031);
        return *m_form;
    }
    // The variant without a week, every group.
    TxpqdmSchedulingForm &loaded(bool week = false)
    {
        // The week is selected before the variant because a chosen week fills in the variant and
        // disables its list. With key 0 the week list shows Все, and choosing variant 9061 then
        // moves it to that variant's first week, so even loaded() without an argument ends on week
        // 9071.
        TxpqdmSchedulingForm &f = open();
        SelectComboByKey(f.cbWeek, week ? 9071 : 0);
        SelectComboByKey(f.cxcbxScheduleVariants, 9061);
        // The first argument true asks for a full load, which takes the variant lock, empties the
        // undo history and rebuilds the grid. With false, as the undo tests use it, the grid is
        // only refreshed for the given row keys.
        f.LoadWeekGrid(true, QStringLiteral("0"));
        return f;
    }
    // The columns a new row version copies, as "name=value" lines.
    QStringList copiedColumnsOf(int tid)
    {
        static const char *const columns[] = {
            "sh_var_id", "day_of_week", "sheid", "sh_cid", "period", "extra_periods", "starttime", "stoptime", "gid1",
            "name1", "g_cid", "gid", "groupname", "groupyear", "groupliter", "owner_gid", "owner_name", "periodfullname",
            "periodname", "coursename", "lesson_topic", "teacher", "teachermid", "retake", "roomid", "roomname", "part",
            "pair_type_id", "pair_type", "st_state_id", "st_cancel_id", "teacher_mid_before_replace", "study_state",
            "state_color", "title", "f_organizations", "idcathedra", "is_webinar", "kursid", "course_tema_detail_id",
            "lesson_num", "hours"};
        // The list must stay in step with the columns NewRowVersion copies. The count catches a
        // column dropped or added here by accident, and the test of the full copy expects the same
        // 42 lines.
        static_assert(std::size(columns) == 42);
        QStringList parts;
        for (const char *c : columns)
            parts << QStringLiteral("'%1=' || coalesce(%1::text, 'null')").arg(QLatin1String(c));
        // concat_ws skips nulls, so a null column is turned into the word null first; otherwise
        // its line would vanish and two different rows could compare as equal. A group key comes
        // out as "gid=9051". The lines are split on the newline, so a value containing one would
        // give more than 42 entries.
        QVariant v;
        dm().GetValueFromSQL(v, QStringLiteral("select concat_ws(E'\\n', %1) from schedulingt where tid = %2")
                                    .arg(parts.join(QStringLiteral(", ")))
                                    .arg(tid));
        return v.toString().split(QLatin1Char('\n'));
    }
    // The message boxes a driver saw, without the busy window of a load.
    static QList<xp::testing::ModalSeen> messages(const ModalDriver &boxes) { return WeeklyEditorSuite::boxes(boxes); }
    // The answer to a box; the busy window of the load that follows goes by.
    static void answerThenLoad(ModalDriver &boxes, const QString &caption)
    {
        boxes.passBusyWindows();
        boxes.press(caption);
    }
    // Opens a second connection to the same service and database, with a client number of its own.
    // Keep the returned pointer alive for as long as the test needs that client to be listed or to
    // hold record locks. The login is checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<TqdmConnection> peer()
    {
        TqdmConnection *mine = dm().qdmConnection();
        auto c = std::make_unique<TqdmConnection>();
        c->SetRemoteHost(mine->RemoteHost());
        c->SetRemotePort(mine->RemotePort());
        c->Database = mine->Database;
        c->ClientRunMode = rmStandard;
        c->SetTimeOut(20);
        c->Open();
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        return c;
    }
    // A taken lock row of another program.
    void takenBy(qint64 client, int user, const QString &groups)
    {
        // Writes only the table row, with flag 1 and a fresh confirm time, and takes no record
        // lock on it. The groups are pasted into ARRAY[...], so "9052,9053" makes one row covering
        // two groups. The ASSERT below leaves only this helper; the calling test goes on.
        const QString error = db().errorOf(QStringLiteral("INSERT INTO sh_var_lock (sh_var_id, gid, flag, userid, clientid, confirm) "
                                                          "VALUES (ARRAY[9061], ARRAY[%1], 1, %2, %3, now())")
                                               .arg(groups)
                                               .arg(user)
                                               .arg(client));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

};

TEST_F(WeeklyEditor, ModeSetsTheEightNames)
{
    TxpqdmSchedulingForm &f = open(QStringLiteral("DO"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Редактирование расписания на неделю"));
    EXPECT_EQ(f.ScheduleTable, QStringLiteral("qdm_do_schedule"));
    EXPECT_EQ(f.HomeworkTable, QStringLiteral("qdm_do_homework"));
    EXPECT_EQ(f.LessonTopicTable, QStringLiteral("qdm_do_schedule_modules"));
    EXPECT_EQ(f.VariantsTable, QStringLiteral("qdm_do_schedule_variants"));
    EXPECT_EQ(f.GradesTable, QStringLiteral("qdm_do_sh_grades"));
    EXPECT_EQ(f.FillFunction, QStringLiteral("qdm_fill_do_scheduling"));
    EXPECT_EQ(f.WorkTable, QStringLiteral("SchedulingT_DO"));
    EXPECT_EQ(f.VariantKey, QStringLiteral("do_sh_var_id"));
    EXPECT_EQ(f.GetAccessSection(), QStringLiteral("Составление расписания (доп.)"));
    // The form is never shown, so isVisible() would be false for the button in either mode.
    // isHidden() tells whether the button itself was hidden, which is what differs between DO and
    // Main.
    EXPECT_TRUE(f.ErrorButton->isHidden());
    EXPECT_EQ(f.CellPartOrder, 15);
    EXPECT_EQ(f.bUndo->toolTip(), QStringLiteral("Отменить (Ctrl-Z)"));
    EXPECT_EQ(f.bRedo->toolTip(), QStringLiteral("Повторить (Ctrl-R)"));
    EXPECT_EQ(f.cbStatus0->text(), QStringLiteral("Вкл. периоды сампо.."));
    EXPECT_EQ(f.ColorSelect_cxCheckBox->text(),
              QStringLiteral(" Выделить цветом ячейки (согласно параметру поиска или дисциплине выделенной ячейки)."));
    EXPECT_EQ(f.StyleFound->Color(), 0);
    EXPECT_EQ(f.Timer1->interval(), 60000);
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_TRUE(f.SaveAsButton->isEnabled());
    EXPECT_EQ(f.cbKurs->currentText(), QStringLiteral("Все"));

    // The second form is built while the DO form is still alive, which shows that the table names
    // belong to the form and are not shared between modes.
    TxpqdmSchedulingForm main(nullptr, QStringLiteral("Main"));
    main.UpdateAccess();
    EXPECT_EQ(main.WorkTable, QStringLiteral("SchedulingT"));
    EXPECT_EQ(main.VariantKey, QStringLiteral("sh_var_id"));
    EXPECT_FALSE(main.ErrorButton->isHidden());
}

TEST_F(WeeklyEditor, FullLoadBuildsBandsColumnsRowsAndSpans)
{
    // Two rows reverse 9051 and 9052 for the current user. The third belongs to person 9101 and
    // gives 9051 position 0; if rows were not filtered by user, it would compete with 9052 for the
    // first place and А-12 would no longer surely lead.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO sh_group_display_order (gid, school_year, mid, sort_pos) VALUES (9052, 9001, 9103, 0), (9051, 9001, 9103, 1);"
        "INSERT INTO sh_group_display_order (gid, school_year, mid, sort_pos) VALUES (9051, 9001, 9101, 0);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpqdmSchedulingForm &f = loaded();
    ASSERT_TRUE(f.OkButton->isEnabled() == false);
    // Bands: the fixed one, then one per course captioned with its name and holding its key.
    ASSERT_EQ(f.Grid->Bands().Count(), 3);
    EXPECT_EQ(f.Grid->Bands().GetItem(1)->Caption()->Text(), QStringLiteral("1 курс"));
    // The tag is neither the fixture's eyid (9041) nor the course number (1). The lesson that the
    // partial refresh test inserts by hand for a first-course group carries the same 2 in kursid.
    EXPECT_EQ(f.Grid->Bands().GetItem(1)->Tag(), 2);
    EXPECT_EQ(f.Grid->Bands().GetItem(2)->Caption()->Text(), QStringLiteral("2 курс"));
    // The saved order of this user first, then the default order by name.
    QStringList captions;
    // Columns 0 and 1 stand before the groups, so the group columns start at 2. Б-21 comes last
    // although its name sorts before В-11, because it sits in the band of the second course. The
    // subgroups А-11/1 and А-11/2 get no column of their own.
    for (int i = 2; i < f.Grid->GetColumnCount(); ++i)
        captions << f.Grid->Columns()[i]->Caption()->Text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("А-12"), QStringLiteral("А-11"), QStringLiteral("В-11"),
                                     QStringLiteral("Г-11"), QStringLiteral("Б-21")}));
    EXPECT_EQ(f.Grid->Columns()[2]->Name(), QStringLiteral("ScheduleGroupColumn9052"));
    // Rows: six days by three periods; the self-study period is gone.
    EXPECT_EQ(f.Grid->GetRowsCount(), 18);
    EXPECT_EQ(f.GetPeriodNode(1, 9024), nullptr);
    TcxTreeListNode *mon1 = f.GetPeriodNode(1, 9021);
    TcxTreeListNode *mon3 = f.GetPeriodNode(1, 9023);
    ASSERT_TRUE(mon1 && mon3);
    // Merging is checked by identity: rows of one day return the same cell data pointer, and the
    // next day's rows return another one. Comparing the texts would not prove that the cell is
    // shared.
    EXPECT_EQ(VarToCellData(mon1->getValue(0)), VarToCellData(mon3->getValue(0))) << "the day cell is merged";
    EXPECT_NE(VarToCellData(mon1->getValue(0)), VarToCellData(f.GetPeriodNode(2, 9021)->getValue(0)));
    // Week 9071 is stored as starting on 2025-09-03, a Wednesday. The day captions count from the
    // Monday of that week, hence 01.09.2025 for the first day.
    EXPECT_EQ(VarToCellData(mon1->getValue(0))->GetText(), QStringLiteral("Понедельник\r\n01.09.2025"))
        << "the variant chosen under Все takes its first week";
    EXPECT_EQ(f.GetDayNode(2), f.GetPeriodNode(2, 9021));
    // Slot rows are placeholders; a lesson is a lesson.
    TxpCellInfoSheduling *empty = cell(4, 9021, 9051);
    ASSERT_TRUE(empty);
    // LessonCount() includes the placeholder that stands for the free slot, while
    // ActiveLessonCount() leaves it out. Code asking whether a cell is free has to use the second,
    // since a free cell still reports one lesson.
    EXPECT_EQ(empty->LessonCount(), 1);
    EXPECT_EQ(empty->ActiveLessonCount(), 0);
    EXPECT_EQ(empty->GetText(), QString());
    TxpCellInfoSheduling *lesson = cell(1, 9021, 9051);
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->ActiveLessonCount(), 1);
    EXPECT_EQ(lesson->GroupId, 9051);
    // The cell uses the short forms: the alias of the course, the alias of the pair type, the
    // short name of the room, then surname and initials. The parts are separated by CR LF with
    // none after the last.
    EXPECT_EQ(lesson->GetText(), QStringLiteral("ТАК\r\nПЗ\r\n301\r\nКузнецов О.С."));
    // A 6-hour lesson in the second period absorbs the third only, never a row of the next day.
    TxpCellInfoSheduling *longOne = cell(2, 9022, 9051);
    EXPECT_EQ(cell(2, 9023, 9051), longOne);
    EXPECT_NE(cell(3, 9021, 9051), longOne);
    EXPECT_EQ(longOne->ExtraPeriods, std::vector<qint32>{9023});
    // A 6-hour lesson in the first period takes the two free periods after it.
    TxpCellInfoSheduling *six = cell(4, 9021, 9053);
    EXPECT_EQ(cell(4, 9022, 9053), six);
    EXPECT_EQ(cell(4, 9023, 9053), six);
    EXPECT_EQ(six->ExtraPeriods, (std::vector<qint32>{9022, 9023}));
    EXPECT_EQ(six->HeldLessons.size(), 2u) << "the slot rows it absorbed";
    // A 6-hour lesson in the last period of a day stays in its row.
    EXPECT_NE(cell(3, 9023, 9051), cell(4, 9021, 9051));
    // A 4-hour lesson whose next row holds a lesson keeps its hours in one row.
    TxpCellInfoSheduling *blocked = cell(1, 9022, 9052);
    EXPECT_NE(cell(1, 9023, 9052), blocked);
    EXPECT_EQ(blocked->Hours, 4);
    // Groups 65537 and 1 have their own columns and lessons.
    ASSERT_NE(f.GetGroupColumn(65537), f.GetGroupColumn(1));
    EXPECT_EQ(TxpqdmSchedulingForm::TagFacultyId(f.GetGroupColumn(65537)->Tag()), 9031);
    EXPECT_EQ(cell(1, 9021, 65537)->ActiveLessonCount(), 1);
    EXPECT_EQ(cell(1, 9021, 1)->ActiveLessonCount(), 0);
    EXPECT_EQ(cell(1, 9022, 1)->ActiveLessonCount(), 1);
    // The two subgroups in one cell, each on its subgroup line.
    EXPECT_EQ(cell(3, 9021, 9051)->GetText(),
              QStringLiteral("А-11/1/А-11/2\r\nТАК/Ист\r\nПЗ\r\n301/112\r\nКузнецов О.С./Ершова Г.П."));
    EXPECT_EQ(f.CellPartOrder, 2257);
    EXPECT_EQ(f.Grid->property("Tag").toInt(), 9061);
    // The room-occupancy button: a focused cell with rooms and a week.
    f.Grid->SetFocusedNode(mon1);
    f.Grid->SetFocusedColumn(f.GetGroupColumn(9051));
    f.UpdateRoomBusyButton();
    EXPECT_TRUE(f.btnCheckRoomBusy->isEnabled());
    // The events are locked so that the list can move to Все without setting off the week's change
    // handling. The focused cell and the loaded grid stay as they were, and only the missing week
    // can turn the button off.
    f.cbWeek->SetEventsLocked(true, false);
    f.cbWeek->setCurrentIndex(0);
    f.UpdateRoomBusyButton();
    EXPECT_FALSE(f.btnCheckRoomBusy->isEnabled()) << "the week list shows Все";
    EXPECT_TRUE(f.Panel1->isVisibleTo(&f));
    EXPECT_TRUE(f.isEnabled());
}

// The earlier terms of the variant's term in its school year, 1 for a
// first term.
TEST_F(WeeklyEditor, TheTermOrdinalCountsTheEarlierTermsAndIsOneForTheFirst)
{
    // The inserted terms stay in the database from one pass to the next, so the passes see 0, 1
    // and 2 earlier terms. The expected ordinals are 1, 1 and 2: the count itself, but never less
    // than 1. Reordering the cases would change the results.
    const struct
    {
        const char *earlier; // a term added before the autumn one, or none
        qint32 ordinal;
    } cases[] = {{nullptr, 1},
                 {"(9012, 'Летний', 9001, '01.07.2025', '31.07.2025')", 1},
                 {"(9013, 'Подготовительный', 9001, '01.08.2025', '31.08.2025')", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ordinal);
        if (c.earlier) {
            ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES ")
                                     + QString::fromUtf8(c.earlier))
                            .isEmpty());
        }
        // A new form is built and loaded on each pass, because the ordinal is read after a load
        // and must reflect the term just inserted.
        EXPECT_EQ(loaded().TermOrdinal, c.ordinal);
    }
}

TEST_F(WeeklyEditor, FillArgumentsFollowTheSelection)
{
    TxpqdmSchedulingForm &f = open();
    SelectComboByKey(f.cbWeek, 9071);
    f.cbWeekPropertiesChange();
    EXPECT_FALSE(f.cxcbxScheduleVariants->isEnabled()) << "a week restricts the variants";
    // The test never picks a variant. Week 9071 belongs to 9061, so choosing the week is enough to
    // select it.
    EXPECT_EQ(GetSelectedKey(f.cxcbxScheduleVariants, 0), 9061);
    f.cbAllGroups->setChecked(false);
    // The loop sets the mark of each entry explicitly, so only 9053 remains checked whatever was
    // marked before. The work table must then hold a single owner_gid, which proves that the
    // selection reached the fill and was not merely applied to the display.
    for (int i = 0; i < f.cbGroup->Count(); ++i)
        f.cbGroup->SetChecked(i, f.cbGroup->GetItemKey(i) == 9053);
    // This box lets in periods with status 0. Period 9024 joins the other three, so the grid has 6
    // days by 4 periods, 24 rows instead of 18.
    f.cbStatus0->setChecked(true);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    EXPECT_EQ(intOf(QStringLiteral("select count(distinct owner_gid) from schedulingt")), 1);
    EXPECT_EQ(intOf(QStringLiteral("select min(week_id) from schedulingt")), 9071);
    EXPECT_EQ(f.Grid->GetRowsCount(), 24) << "the self-study period stays";
    EXPECT_EQ(f.WeekStart, QDate(2025, 9, 1)) << "the Monday of the week";
    EXPECT_EQ(f.TermId, 9011);
    EXPECT_EQ(VarToCellData(f.GetDayNode(1)->getValue(0))->GetText(), QStringLiteral("Понедельник\r\n01.09.2025"));
}

TEST_F(WeeklyEditor, VariantChosenWithAllWeeksSelectsItsFirstWeek)
{
    TxpqdmSchedulingForm &f = open();
    SelectComboByKey(f.cbWeek, 0);
    f.cbWeekPropertiesChange();
    ASSERT_TRUE(f.cxcbxScheduleVariants->isEnabled());
    SelectComboByKey(f.cxcbxScheduleVariants, 9061);
    // Both weeks belong to 9061; 9071 starts on 3 September and 9072 on the 10th, so the earlier
    // one is taken. The variant list is then disabled, just as if the user had picked the week
    // first, and it must keep showing 9061.
    EXPECT_EQ(GetSelectedKey(f.cbWeek, 0), 9071);
    EXPECT_FALSE(f.cxcbxScheduleVariants->isEnabled());
    EXPECT_EQ(GetSelectedKey(f.cxcbxScheduleVariants, 0), 9061);
}

TEST_F(WeeklyEditor, LoadRefusals)
{
    TxpqdmSchedulingForm &f = open();
    ModalDriver boxes;
    // The boxes are modal and block the load that raises them, so the three answers have to be
    // queued beforehand.
    for (int i = 0; i < 3; ++i)
        boxes.press(QStringLiteral("Ок"));
    // Each of the three loads lacks one thing: a group, then a variant, then a faculty. What the
    // previous step took away is put back before the next one, so the message names the missing
    // item. A refused load must leave neither rows nor a lock behind.
    f.cbAllGroups->setChecked(false);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    f.cbAllGroups->setChecked(true);
    SelectComboByKey(f.cbWeek, 0);
    f.cbWeekPropertiesChange();
    f.LoadWeekGrid(true, QStringLiteral("0"));
    SelectComboByKey(f.cxcbxScheduleVariants, 9061);
    f.cxCbxFacult->setCurrentIndex(-1);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    ASSERT_EQ(boxes.seen().size(), 3);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Не выбрана группа"));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Информация"));
    EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Укажите вариант расписания."));
    EXPECT_EQ(boxes.seen()[2].text, QStringLiteral("Укажите факультет."));
    EXPECT_EQ(f.Grid->GetRowsCount(), 0);
    EXPECT_EQ(f.LockId, 0);
}

// Every copied column of a lesson that fills them all.
TEST_F(WeeklyEditor, ANewRowVersionCopiesEveryListedColumn)
{
    TxpqdmSchedulingForm &f = loaded();
    const int old = cell(1, 9021, 9051)->FirstLessonKey();
    // Fills the columns that the normal load may leave null. Without this, a column forgotten in
    // the copy would compare null with null and pass; the check for "=null" below makes sure that
    // no such column remains.
    dm().ExecuteSQL(QStringLiteral("update schedulingt set extra_periods = ARRAY[9022], retake = 1, st_cancel_id = 5, "
                                   "teacher_mid_before_replace = ARRAY[9103], study_state = 'Замена', state_color = 255, "
                                   "title = 'Тема', f_organizations = 77, idcathedra = 12, is_webinar = 1, "
                                   "course_tema_detail_id = 78, lesson_num = 3, lesson_topic = '1.1', owner_name = 'А-11', "
                                   "groupliter = 'А', st_state_id = 1 where tid = %1").arg(old));
    const QStringList before = copiedColumnsOf(old);
    ASSERT_EQ(before.size(), 42);
    EXPECT_TRUE(before.filter(QStringLiteral("=null")).isEmpty()) << before.join(u';').toStdString();
    const int fresh = f.NewRowVersion(old);
    EXPECT_EQ(copiedColumnsOf(fresh), before);
}

TEST_F(WeeklyEditor, RowVersionsUndoAndRedo)
{
    TxpqdmSchedulingForm &f = loaded();
    // The 0 in the lists keeps the SQL valid while they are empty, since IN () is not allowed, and
    // it matches no row key. The condition takes the baseline rows plus those made by recorded
    // steps and leaves out the ones they replaced.
    EXPECT_EQ(f.CurrentRowsCondition(), QStringLiteral("((DefaultValue = 1 OR tid IN (0)) AND tid NOT IN (0) AND tid NOT IN (0))"));
    EXPECT_FALSE(f.bUndo->isEnabled());
    EXPECT_FALSE(f.bRedo->isEnabled());
    const int old = cell(1, 9021, 9051)->FirstLessonKey();
    const int fresh = f.NewRowVersion(old);
    ASSERT_GT(fresh, old);
    // The copy: the 42 copied columns, defaults for the others, not baseline.
    EXPECT_EQ(copiedColumnsOf(fresh), copiedColumnsOf(old));
    // The join yields its single row only if everything holds at once: columns outside the list
    // stay null, the copy is not baseline, and actualstate has passed from the old row to the new
    // one.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt a join schedulingt b on b.tid = %1 where a.tid = %2 "
                                   "and b.week_id is null and b.kursname is null and b.teacher_id_all is null "
                                   "and b.roomid_all is null and b.defaultvalue = 0 and b.actualstate = 1 and a.actualstate = 0")
                        .arg(fresh)
                        .arg(old)),
              1);
    // The edit goes into the copy and the old row keeps its room, which is what lets undo bring
    // back 301. The cell on screen still points at the old key, so it is moved to the new one
    // before the step is recorded as new row, then replaced row.
    dm().ExecuteSQL(QStringLiteral("update schedulingt set roomid = ARRAY[9092], roomname = '112' where tid = %1").arg(fresh));
    cell(1, 9021, 9051)->SetLessonKey(0, fresh);
    f.RecordUndoStep(fresh, old, 0);
    EXPECT_EQ(f.CurrentRowsCondition(),
              QStringLiteral("((DefaultValue = 1 OR tid IN (0, %1)) AND tid NOT IN (0, %2) AND tid NOT IN (0))").arg(fresh).arg(old));
    // The keys name both versions of the lesson, so the refresh reaches the group-day they belong
    // to. A list of just "0" refreshes the group-days of the whole grid.
    f.LoadWeekGrid(false, QStringLiteral("%1,%2").arg(fresh).arg(old));
    EXPECT_TRUE(cell(1, 9021, 9051)->GetText().contains(QStringLiteral("112")));
    EXPECT_TRUE(f.OkButton->isEnabled());
    EXPECT_TRUE(f.bUndo->isEnabled());
    EXPECT_FALSE(f.bRedo->isEnabled());
    // The span of another day is rebuilt as it was.
    TxpCellInfoSheduling *tuesday = cell(2, 9022, 9051);

    f.UndoEdit();
    // The position counts the steps in force, not the length of the history. After the undo it is
    // 0 while the step is still stored, which is what makes the redo below possible.
    EXPECT_EQ(f.UndoPosition(), 0);
    EXPECT_TRUE(cell(1, 9021, 9051)->GetText().contains(QStringLiteral("301")));
    EXPECT_FALSE(cell(1, 9021, 9051)->GetText().contains(QStringLiteral("112")));
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from schedulingt where tid = %1").arg(old)), 1);
    EXPECT_EQ(intOf(QStringLiteral("select actualstate from schedulingt where tid = %1").arg(fresh)), 0);
    EXPECT_FALSE(f.bUndo->isEnabled());
    EXPECT_TRUE(f.bRedo->isEnabled());
    EXPECT_TRUE(f.OkButton->isEnabled()) << "an undo leaves unsaved changes";
    EXPECT_EQ(cell(2, 9023, 9051), cell(2, 9022, 9051));
    (void)tuesday;

    f.RedoEdit();
    EXPECT_EQ(f.UndoPosition(), 1);
    EXPECT_TRUE(cell(1, 9021, 9051)->GetText().contains(QStringLiteral("112")));
    EXPECT_FALSE(f.bRedo->isEnabled());

    // A full load empties the history and leaves nothing to save.
    ModalDriver boxes;
    // The redo left an unsaved step, so the full load will ask first. The answer is queued ahead
    // of the call, and messages() filters out the busy window that the load also shows.
    answerThenLoad(boxes, QStringLiteral("Нет"));
    f.LoadWeekGrid(true, QStringLiteral("0"));
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_TRUE(f.UndoHistory.empty());
    EXPECT_EQ(f.UndoPosition(), 0);
}

TEST_F(WeeklyEditor, NewEditAfterUndosDiscardsTheUndoneSteps)
{
    TxpqdmSchedulingForm &f = loaded();
    std::vector<int> made;
    int tid = cell(1, 9021, 9051)->FirstLessonKey();
    // Builds a chain on one lesson: the first copy replaces the baseline row, the second replaces
    // the first, the third replaces the second. Two undos then leave only the first step in force.
    for (int i = 0; i < 3; ++i) {
        const int next = f.NewRowVersion(tid);
        f.RecordUndoStep(next, tid, 0);
        made.push_back(next);
        tid = next;
    }
    f.UndoEdit();
    f.UndoEdit();
    const int other = cell(1, 9022, 9052)->FirstLessonKey();
    const int fresh = f.NewRowVersion(other);
    f.RecordUndoStep(fresh, other, 0);
    // The history holds the first step and the new one. Dropping the two undone steps also deletes
    // their rows, made[1] and made[2], from the work table; left there, they would be versions
    // that no step could reach.
    EXPECT_EQ(f.UndoHistory.size(), 2u);
    EXPECT_FALSE(f.bRedo->isEnabled());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where tid in (%1, %2)").arg(made[1]).arg(made[2])), 0);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where tid in (%1, %2)").arg(made[0]).arg(fresh)), 2);
}

TEST_F(WeeklyEditor, TheFiveHundredAndFirstStepCommitsTheFirst)
{
    TxpqdmSchedulingForm &f = loaded();
    const int first = cell(1, 9021, 9051)->FirstLessonKey();
    const int firstNew = f.NewRowVersion(first);
    f.RecordUndoStep(firstNew, first, 0);
    // Only the first step concerns real rows. These 499 steps with zero keys fill the history up
    // to its limit of 500 without touching the table, so a change in the rows can only come from
    // the first step.
    for (int i = 1; i < 500; ++i)
        f.RecordUndoStep(0, 0, 0);
    EXPECT_EQ(f.UndoPosition(), 500);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where tid = %1").arg(first)), 1);
    f.RecordUndoStep(0, 0, 0);
    EXPECT_EQ(f.UndoPosition(), 500);
    EXPECT_EQ(f.UndoHistory.size(), 500u);
    // The step pushed out can no longer be undone, so it becomes final: the replaced row is
    // deleted and its successor turns into a baseline row with defaultvalue 1. Otherwise the
    // lesson would drop out of CurrentRowsCondition once its step had left the history.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from schedulingt where tid = %1").arg(first)), 0);
    EXPECT_EQ(intOf(QStringLiteral("select defaultvalue from schedulingt where tid = %1").arg(firstNew)), 1);
}

TEST_F(WeeklyEditor, OneCtrlZKeystrokeUndoesOneStep)
{
    TxpqdmSchedulingForm &f = loaded();
    int tid = cell(1, 9021, 9051)->FirstLessonKey();
    for (int i = 0; i < 2; ++i) {
        const int next = f.NewRowVersion(tid);
        f.RecordUndoStep(next, tid, 0);
        tid = next;
    }
    // Two steps are in force, so a keystroke handled twice would be seen as position 0 instead of
    // 1. The last stroke is sent to the grid and not to the form, since the key must also count
    // once when the grid has the focus.
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.UndoPosition(), 1);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(f.UndoPosition(), 2);
    QTest::keyClick(f.Grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.UndoPosition(), 1);
}

TEST_F(WeeklyEditor, PartialRefreshShowsANewLessonAndAllGroupDaysWithZero)
{
    TxpqdmSchedulingForm &f = loaded();
    // A lesson made in this session: no timetable key, not baseline.
    dm().ExecuteSQL(QStringLiteral(
        "insert into schedulingt (sh_var_id, day_of_week, period, starttime, stoptime, periodname, sheid, sh_cid, coursename, "
        "kursid, gid, groupname, owner_gid, gid1, part, hours, defaultvalue) "
        "values (9061, 4, 9021, 540, 630, '1 пара', 0, 9081, 'НОВ', 2, 9052, 'А-12', 9052, 9052, 0, 2, 0)"));
    // The row just inserted has the highest key. Recording it with 0 as the replaced row marks a
    // lesson that replaces nothing, and also puts the key into CurrentRowsCondition; with
    // defaultvalue 0 the refresh would not pick the row up otherwise.
    const int tid = intOf(QStringLiteral("select max(tid) from schedulingt"));
    f.RecordUndoStep(tid, 0, 0);
    f.LoadWeekGrid(false, QStringLiteral("0"));
    TxpCellInfoSheduling *c = cell(4, 9021, 9052);
    ASSERT_TRUE(c->FindLesson(tid));
    // The row has sheid 0 because it is not in the saved timetable yet. That alone must not make
    // it a placeholder, or a new lesson would look like a free slot.
    EXPECT_FALSE(c->FindLesson(tid)->IsPlaceholder);
    EXPECT_TRUE(c->GetText().startsWith(QStringLiteral("НОВ")));
    // Every other group-day was rebuilt as well, spans included.
    EXPECT_EQ(cell(2, 9023, 9051), cell(2, 9022, 9051));
    EXPECT_EQ(cell(1, 9021, 9051)->ActiveLessonCount(), 1);
}

TEST_F(WeeklyEditor, CellTextRules)
{
    TxpqdmSchedulingForm &f = open();
    // The cell is built outside the grid but still needs the form, from which it reads
    // CellPartOrder and the search settings. Its lessons are added by hand so that single text
    // rules can be checked without a load.
    TxpCellInfoSheduling c(&f, nullptr);
    c.GroupId = 9051;
    const auto add = [&](int tid, const QString &course, const QString &room, int group, const QString &sub) {
        auto *l = static_cast<TLessonDataScheduling *>(c.GetOrAddLesson(tid));
        l->IsPlaceholder = false;
        l->CourseName = course;
        l->RoomNames = room;
        l->SubgroupId = group;
        l->SubgroupName = sub;
        l->PairTypeName = QStringLiteral("Л");
        l->TeacherNames = QStringLiteral("Кузнецов О.С.");
        return l;
    };
    f.CellPartOrder = 2257;
    add(1, QStringLiteral("A"), QStringLiteral("301"), 9051, QStringLiteral("А-11"));
    add(2, QStringLiteral("B"), QStringLiteral("301"), 9051, QStringLiteral("А-11"));
    // Only the course line differs between the two lessons, so it alone is joined with a slash;
    // type, room and teacher are written once. There is no subgroup line because SubgroupId equals
    // the GroupId of the cell.
    EXPECT_EQ(c.GetText(), QStringLiteral("A/B\r\nЛ\r\n301\r\nКузнецов О.С."));

    TxpCellInfoSheduling s(&f, nullptr);
    s.GroupId = 9051;
    auto *sub = static_cast<TLessonDataScheduling *>(s.GetOrAddLesson(5));
    sub->IsPlaceholder = false;
    sub->SubgroupId = 9054;
    sub->SubgroupName = QStringLiteral("А-11/1");
    sub->CourseName = QStringLiteral("ТАК");
    sub->PairTypeName = QStringLiteral("ПЗ");
    sub->TopicCode = QStringLiteral("1234567890123456789012345");
    sub->LessonNum = 3;
    // The topic code has 25 characters and is cut to its first 17 plus three dots, 20 in all. The
    // lesson number follows after the slash and is not part of the cut. The cell text below also
    // shows that an empty room or teacher leaves no blank line.
    EXPECT_EQ(sub->KindText(), QStringLiteral("ПЗ (12345678901234567.../3)"));
    EXPECT_EQ(s.GetText(), QStringLiteral("А-11/1\r\nТАК\r\nПЗ (12345678901234567.../3)"));
    f.CellPartOrder = 0;
    EXPECT_EQ(s.GetText(), QStringLiteral("А-11/1")) << "with every view item unchecked only the subgroup line";

    struct Kind {
        QString code, name;
        int num;
        QString text;
    };
    // The brackets appear only when there is something to put in them. A topic name is used when
    // there is no code, and a code wins over the name: 1.2 with Тема and number 4 gives "(1.2/4)".
    for (const Kind &k : {Kind{QString(), QString(), 0, QStringLiteral("ПЗ")}, Kind{QString(), QString(), 2, QStringLiteral("ПЗ (2)")},
                          Kind{QString(), QStringLiteral("Тема"), 0, QStringLiteral("ПЗ (Тема)")},
                          Kind{QStringLiteral("1.2"), QStringLiteral("Тема"), 4, QStringLiteral("ПЗ (1.2/4)")}}) {
        sub->TopicCode = k.code;
        sub->TopicName = k.name;
        sub->LessonNum = k.num;
        EXPECT_EQ(sub->KindText(), k.text);
    }

    // Highlighting by the search text: the colour of "StyleFound" (unset, 0).
    TLessonList part{c.GetLesson(0), c.GetLesson(1)};
    QString text;
    qint32 w = 0, lines = 0, color = 0;
    c.PartText(part, text, w, lines, color);
    // An unset style colour is 0, so 0 is a real highlight and cannot also mean "no colour".
    // CellPartNoColor is the separate value for that; code using the result must compare with it
    // and not test for zero.
    EXPECT_EQ(color, CellPartNoColor);
    f.ColorSelect_cxCheckBox->setChecked(true);
    // The search ignores case: a small "b" finds the course "B". One matching lesson is enough to
    // colour the whole part, although the other lesson in it is "A".
    f.LookFor_cxTextEdit->setText(QStringLiteral("b"));
    c.PartText(part, text, w, lines, color);
    EXPECT_EQ(color, 0);
    f.LookFor_cxTextEdit->setText(QStringLiteral("нет такого"));
    c.PartText(part, text, w, lines, color);
    EXPECT_EQ(color, CellPartNoColor);
}

TEST_F(WeeklyEditor, FocusedCellHighlightsOthersOfItsDisciplineNeverItself)
{
    TxpqdmSchedulingForm &f = loaded();
    // The search text is left empty, so the colour follows the discipline of the focused cell.
    // That is course 9081, which group 1 also has in the second period, while group 65537 has 9082
    // in the first.
    f.ColorSelect_cxCheckBox->setChecked(true);
    TcxTreeListNode *node = f.GetPeriodNode(1, 9021);
    f.Grid->SetFocusedNode(node);
    f.Grid->SetFocusedColumn(f.GetGroupColumn(9051));
    ASSERT_EQ(f.GetCellInfo(), cell(1, 9021, 9051));
    const auto colorOf = [](TxpCellInfoSheduling *c) {
        // The fixture's lessons have xp_part 0 and are therefore found in the first of the three
        // parts.
        TLessonList parts[3];
        c->SplitByPart(parts);
        QString t;
        qint32 w, l, color;
        c->PartText(parts[0], t, w, l, color);
        return color;
    };
    EXPECT_EQ(colorOf(cell(1, 9022, 1)), 0) << "one lesson of the same discipline";
    EXPECT_EQ(colorOf(cell(1, 9021, 9051)), CellPartNoColor) << "never the focused cell";
    EXPECT_EQ(colorOf(cell(1, 9021, 65537)), CellPartNoColor) << "another discipline";
}

TEST_F(WeeklyEditor, UnsavedChangesQuestionOnAGroupCheck)
{
    TxpqdmSchedulingForm &f = loaded();
    // The enabled state of this button is what the form takes as "there are unsaved changes".
    // Enabling it by hand brings up the question without a real edit.
    f.OkButton->setEnabled(true);
    const int before = f.LockId;
    ASSERT_GT(before, 0);
    ModalDriver boxes;
    boxes.press(QStringLiteral("Отмена"));
    boxes.press(QStringLiteral("Нет"));
    f.cbGroup->SetChecked(0, true);
    EXPECT_FALSE(f.cbGroup->Checked(0)) << "Отмена puts the mark back";
    EXPECT_GT(f.Grid->GetRowsCount(), 0);
    EXPECT_EQ(f.LockId, before);
    f.cbGroup->SetChecked(0, true);
    EXPECT_TRUE(f.cbGroup->Checked(0));
    EXPECT_EQ(f.Grid->GetRowsCount(), 0) << "Нет discards and clears the grid";
    EXPECT_EQ(f.LockId, 0);
    EXPECT_FALSE(f.OkButton->isEnabled());
    // Two boxes for two clicks: putting the mark back after Отмена must not ask the question
    // again. If it did, it would use up the queued Нет and the count would be off.
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    EXPECT_EQ(boxes.seen()[0].buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
}

TEST_F(WeeklyEditor, UnsavedChangesQuestionOnTheWeekCancelKeepsIt)
{
    TxpqdmSchedulingForm &f = loaded();
    f.OkButton->setEnabled(true);
    const qint64 week = GetSelectedKey(f.cbWeek, 0);
    ModalDriver boxes;
    boxes.press(QStringLiteral("Отмена"));
    // Cancelling has to set the list back to the old week, which is itself a change of the list.
    // The single box seen below shows that this inner change asks nothing.
    f.cbWeek->setCurrentIndex(f.cbWeek->findText(QStringLiteral("Все")));
    EXPECT_EQ(GetSelectedKey(f.cbWeek, 0), week);
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_GT(f.Grid->GetRowsCount(), 0);
}

// --- locks between two clients

TEST_F(WeeklyEditor, LockIsTakenConfirmedAndRetakenOnReload)
{
    TxpqdmSchedulingForm &f = loaded();
    ASSERT_GT(f.LockId, 0);
    const int id = f.LockId;
    EXPECT_EQ(intOf(QStringLiteral("select flag from sh_var_lock where id = %1").arg(id)), 1);
    EXPECT_EQ(intOf(QStringLiteral("select userid from sh_var_lock where id = %1").arg(id)), 9103);
    EXPECT_EQ(intOf(QStringLiteral("select clientid from sh_var_lock where id = %1").arg(id)),
              int(dm().qdmConnection()->GetClientID()));
    EXPECT_FALSE(f.EditLocked);
    // The record lock on the held row is this client's.
    std::unique_ptr<TqdmConnection> other = peer();
    // Two locks are involved. The row in sh_var_lock states who edits which groups, and the
    // service's record lock on that row belongs to the connection holding it. The record lock on
    // the variant is needed only during the acquire, so the second client can take it here.
    EXPECT_THROW(other->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), id), QdmDbClientLockException);
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9061))
        << "the variant's record lock is given back after the acquire";
    // The second client must give this lock back before the reload, because an acquire that cannot
    // lock the variant's record is refused.
    other->RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9061);
    // Reload with the same selection: the same row is freed and taken again.
    dm().ExecuteSQL(QStringLiteral("update sh_var_lock set confirm = now() - interval '1 hour' where id = %1").arg(id));
    f.LoadWeekGrid(true, QStringLiteral("0"));
    ASSERT_GT(f.LockId, 0);
    // Neither column is negative, so a sum of 0 means that both are 0. The old row is left free
    // while the row under the new LockId has flag 1, so the reload ends on a different row; that
    // is why the tests read LockId again after a load.
    EXPECT_EQ(intOf(QStringLiteral("select flag + userid from sh_var_lock where id = %1").arg(id)), 0)
        << "the reload freed the row it held (step 1 never short-cuts a reload)";
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where id = %1 and flag = 1 and confirm > now() - interval '1 minute'")
                        .arg(f.LockId)),
              1);
    const int held = f.LockId;
    // The timer confirms a held lock ...
    dm().ExecuteSQL(QStringLiteral("update sh_var_lock set confirm = now() - interval '1 hour' where id = %1").arg(held));
    // The handler is called directly instead of waiting for the interval, and processEvents() lets
    // through what it may have posted. The confirm time was set back an hour so that a refresh can
    // be told from the value written when the lock was taken.
    f.LockConfirmTimerTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where id = %1 and confirm > now() - interval '1 minute'").arg(held)), 1);
    // ... and nothing after a release.
    f.ReleaseVariantLock();
    EXPECT_EQ(f.LockId, 0);
    EXPECT_EQ(intOf(QStringLiteral("select flag from sh_var_lock where id = %1").arg(held)), 0);
    f.LockConfirmTimerTimer();
    QCoreApplication::processEvents();
    // A tick can still arrive after the release. It must leave the row with a null confirm time
    // and flag 0, or a variant nobody edits would look taken again.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where id = %1 and confirm is null and flag = 0").arg(held)), 1);
}

TEST_F(WeeklyEditor, ReleaseAfterTheGroupChoiceChangedDeletesTheRow)
{
    TxpqdmSchedulingForm &f = loaded();
    const int id = f.LockId;
    // The lock was taken for the selection made at the load. Once the group choice differs, the
    // row is removed altogether, unlike a release with the same selection, which keeps the row and
    // sets its flag to 0.
    f.cbAllGroups->setChecked(false);
    f.cbGroup->SetChecked(0, true);
    f.ReleaseVariantLock();
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where id = %1").arg(id)), 0);
}

TEST_F(WeeklyEditor, AnotherUserHoldingTheGroupsGivesAReadOnlyGrid)
{
    // The peer has to stay connected: a row whose client is not listed by the service is deleted
    // at the next acquire, and the load would then succeed instead of being refused.
    std::unique_ptr<TqdmConnection> other = peer();
    takenBy(other->GetClientID(), 9102, QStringLiteral("9051"));
    ModalDriver boxes;
    answerThenLoad(boxes, QStringLiteral("Ок"));
    TxpqdmSchedulingForm &f = loaded();
    const QString name = scalar(QStringLiteral("select xp_f_get_mid_fio(9102,1)"));
    ASSERT_FALSE(name.isEmpty());
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text,
              QStringLiteral("Выбранный Вами вариант расписания в данный момент редактируется другим пользователем: \r\n") + name);
    EXPECT_EQ(messages(boxes)[0].title, QStringLiteral("Информация"));
    EXPECT_EQ(f.LockId, 0);
    EXPECT_TRUE(f.EditLocked);
    EXPECT_TRUE(f.ReadOnly);
    // A refused lock does not stop the load. The grid is filled but cannot be edited, and the
    // commands that would change or save the timetable are off, so the user can still look at it.
    EXPECT_FALSE(f.Grid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    EXPECT_FALSE(f.SaveAsButton->isEnabled());
    EXPECT_FALSE(f.btnAddHours->isEnabled());
    EXPECT_FALSE(f.btnDelHours->isEnabled());
    EXPECT_FALSE(f.mntCombineAll->isEnabled());
    EXPECT_FALSE(f.mntSplitAll->isEnabled());
    EXPECT_GT(f.Grid->GetRowsCount(), 0) << "the grid is shown";
    // The refusal comes after the variant's record lock was taken, so it has to be released on
    // this way out too. Otherwise other programs could not acquire any groups of the variant.
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9061));
}

// A user who may only read the timetable views it holding no lock row, so
// an editor opening the variant's groups meanwhile is not refused.
TEST_F(WeeklyEditor, AViewerTakesNoLock)
{
    // The right is set before the form is built, because open() calls UpdateAccess(), which reads
    // it.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpqdmSchedulingForm &f = loaded();
    EXPECT_TRUE(f.ReadOnly);
    EXPECT_EQ(f.LockId, 0);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where flag = 1 or userid = 9103")), 0);
    EXPECT_GT(f.Grid->GetRowsCount(), 0) << "the grid is shown";
}

TEST_F(WeeklyEditor, TheSameUserInASecondProgramIsRefused)
{
    std::unique_ptr<TqdmConnection> other = peer();
    // The userid is the current user's own; only the client number differs. The conflict is
    // therefore decided by the client, and the overlap of the groups is enough: this row covers
    // 9052 and 9053 while the load asks for all groups.
    takenBy(other->GetClientID(), 9103, QStringLiteral("9052,9053"));
    ModalDriver boxes;
    answerThenLoad(boxes, QStringLiteral("Ок"));
    TxpqdmSchedulingForm &f = loaded();
    EXPECT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(f.LockId, 0);
    EXPECT_TRUE(f.EditLocked);
}

TEST_F(WeeklyEditor, DisjointGroupsBothGetTheirLocks)
{
    std::unique_ptr<TqdmConnection> other = peer();
    takenBy(other->GetClientID(), 9102, QStringLiteral("9053"));
    TxpqdmSchedulingForm &f = open();
    SelectComboByKey(f.cbWeek, 0);
    SelectComboByKey(f.cxcbxScheduleVariants, 9061);
    f.cbAllGroups->setChecked(false);
    // The other client holds 9053 of the same variant. Leaving that group unchecked makes the two
    // sets disjoint, so both rows may be taken at the same time.
    for (int i = 0; i < f.cbGroup->Count(); ++i)
        f.cbGroup->SetChecked(i, f.cbGroup->GetItemKey(i) == 9051 || f.cbGroup->GetItemKey(i) == 9052);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    EXPECT_GT(f.LockId, 0);
    EXPECT_FALSE(f.EditLocked);
    EXPECT_EQ(f.LockedGroups, CheckComboCheckedKeys(f.cbGroup));
}

TEST_F(WeeklyEditor, TheRowOfAGoneClientIsDeletedAtTheNextAcquire)
{
    // A row of a client the service does not list: left, say, by a program
    // of the service's earlier run (the numbers start again with each run).
    // A connection closed here would leave the list on the service's own
    // time, which no signal of this program tells.
    const qint64 gone = std::numeric_limits<qint32>::max();
    {
        std::unique_ptr<TqdmIDDataSet> clients = dm().qdmConnection()->GetClients();
        // Makes sure that the chosen number really is absent from the service's list. The inner
        // block closes the data set before the load begins.
        ASSERT_GT(clients->RecordCount(), 0);
        for (clients->First(); !clients->Eof(); clients->Next())
            ASSERT_NE(clients->FieldByName(u"ID")->AsInteger(), gone);
    }
    takenBy(gone, 9102, QStringLiteral("9051"));
    TxpqdmSchedulingForm &f = loaded();
    // The row covers 9051 and so would block a load of all groups. Getting a lock shows that it
    // was removed before the conflict check and not merely afterwards.
    EXPECT_GT(f.LockId, 0);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where clientid = %1").arg(gone)), 0);
}

TEST_F(WeeklyEditor, StaleRowsAreFreedWhenAnEditorSetsUpItsAccess)
{
    // The client is connected, so the removal of rows of absent clients cannot explain the result.
    // The rows differ in age: one was confirmed six minutes ago, the other just now.
    std::unique_ptr<TqdmConnection> other = peer();
    takenBy(other->GetClientID(), 9102, QStringLiteral("9051"));
    takenBy(other->GetClientID(), 9101, QStringLiteral("9052"));
    ASSERT_TRUE(db().errorOf(QStringLiteral("update sh_var_lock set confirm = now() - interval '6 minutes' where userid = 9102")).isEmpty());
    // No grid is loaded here. The stale row is freed while the form sets up its access, and it is
    // kept with flag 0, userid 0 and no confirm time instead of being deleted. The freshly
    // confirmed row of the same client must stay taken.
    open();
    EXPECT_EQ(scalar(QStringLiteral("select flag || ',' || userid || ',' || coalesce(confirm::text, 'null') from sh_var_lock "
                                    "where 9051 = any(gid)")),
              QStringLiteral("0,0,null"));
    EXPECT_EQ(scalar(QStringLiteral("select flag from sh_var_lock where 9052 = any(gid)")), QStringLiteral("1"));
}

TEST_F(WeeklyEditor, AFailedAcquireHoldsNothing)
{
    TxpqdmSchedulingForm &f = loaded();
    // The test starts from a lock actually held. The reload gives it up first, so a failure
    // afterwards must leave the form without any lock and with the fields back at their empty
    // values, not at those of the old one.
    const int row = f.LockId;
    ASSERT_GT(row, 0);
    std::unique_ptr<TqdmConnection> other = peer();
    ModalDriver boxes;
    answerThenLoad(boxes, QStringLiteral("Ок"));
    answerThenLoad(boxes, QStringLiteral("Ок"));
    // The variant's record lock held elsewhere: step 3 fails.
    other->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9061);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    EXPECT_EQ(f.LockId, 0);
    EXPECT_EQ(f.LockedVariantId, 0);
    EXPECT_EQ(f.LockedGroups, QStringLiteral("0"));
    EXPECT_TRUE(f.EditLocked);
    other->RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9061);
    // The lock of the row to take held elsewhere: step 8 fails after LockId was set.
    const int next = intOf(QStringLiteral("select max(id) + 1 from sh_var_lock"));
    other->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), next);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    EXPECT_EQ(f.LockId, 0);
    EXPECT_EQ(f.LockedVariantId, 0);
    EXPECT_TRUE(f.EditLocked);
    // These failures have their own message: no user name and the title Внимание. The refusal
    // because of another user's row names that user and is titled Информация.
    ASSERT_EQ(messages(boxes).size(), 2);
    for (const auto &b : messages(boxes)) {
        EXPECT_EQ(b.text, QStringLiteral("Выбранный Вами вариант расписания в данный момент редактируется другим пользователем"));
        EXPECT_EQ(b.title, QStringLiteral("Внимание"));
    }
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9061))
        << "the variant's record lock is not left behind";
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where flag = 1")), 0);
    // The confirmation does not mark the row taken.
    f.ConfirmVariantLock();
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where flag = 1")), 0);
}

} // namespace

namespace {

TEST_F(WeeklyEditor, DaysAlternateInColour)
{
    TxpqdmSchedulingForm &f = loaded();
    const QPalette palette = QGuiApplication::palette();
    struct Case {
        int day;
        QPalette::ColorRole role;
    };
    for (const Case &c : {Case{1, QPalette::ToolTipBase}, Case{2, QPalette::Button}, Case{3, QPalette::ToolTipBase}}) {
        // Each case paints on a fresh image, so the brush of the previous day cannot carry over.
        // The image is declared before the painter because it must outlive it.
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        cell(c.day, 9021, 9052)->PrepareCanvas(painter, nullptr, false);
        EXPECT_EQ(painter.brush().color(), palette.color(c.role)) << c.day;
        EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
        // The day cell is prepared as well as the lesson cell, since both have to take the same
        // colour for the day to read as one band. Days 1 and 3 share a colour and day 2 has the
        // other.
        VarToCellData(f.GetDayNode(c.day)->getValue(0))->PrepareCanvas(painter, nullptr, false);
        EXPECT_EQ(painter.brush().color(), palette.color(c.role)) << "day cell " << c.day;
    }
}

TEST_F(WeeklyEditor, GroupOrderCommand)
{
    TxpqdmSchedulingForm &f = open();
    f.SchoolYearId = 0;
    {
        // The driver lives in its own block, so it is gone before the second one is created for
        // the dialog.
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f.btnGroupSort->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Выберите учебный год"));
    }
    // loaded() builds another form and deletes the first, so f must not be used from here on; g
    // refers to the new one.
    loaded();
    TxpqdmSchedulingForm &g = *m_form;
    ASSERT_EQ(g.SchoolYearId, 9001);
    ModalDriver boxes;
    boxes.passBusyWindows();
    // The steps run while the dialog is open, because click() on the button returns only after it
    // has closed. The entry moved down is А-11, which comes first by default; after saving it
    // stands behind А-12.
    boxes.then([](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstGroups"));
        list->setCurrentRow(1);
        dialog->findChild<QPushButton *>(QStringLiteral("btnDown"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    });
    g.btnGroupSort->click();
    // At least one window and not exactly one: the grid is reloaded after the dialog, and the busy
    // window of that load may be counted too. The dialog is the first one seen.
    ASSERT_GE(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Настройка порядка отображения групп"));
    // The saved order is the one the reloaded grid shows.
    EXPECT_EQ(g.Grid->Columns()[2]->Caption()->Text(), QStringLiteral("А-12"));
    EXPECT_EQ(g.Grid->Columns()[3]->Caption()->Text(), QStringLiteral("А-11"));
}

} // namespace
