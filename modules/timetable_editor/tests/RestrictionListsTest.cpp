// The restriction lists of teachers, rooms and groups against the real data
// service: the days and pairs texts, the filters and when they reload, the
// order of the group list, and the statements with their rights.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "MemTable.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpScheduleRestrictionLookForms.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

// Year 9001 holds today with term 9011 and the active periods 9021, 9022
// and the additional 9023 (9024 is inactive); year 9002 has no periods.
// Teacher 9101 has thematic-plan items in two plans of discipline 9061 of a
// curriculum whose speciality belongs to cathedra 9041 (the joins repeat
// his rows); discipline 9061 is taught by two cathedras.
const char *const RestrictionsFixture =
    "INSERT INTO school_year (xp_key, name, main, begdate, enddate) VALUES"
    " (9001, 'Текущий', NULL, current_date - 100, current_date + 100),"
    " (9002, '2010-2011', NULL, '2010-09-01', '2011-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES"
    " (9011, 'Текущий семестр', 9001, to_char(current_date - 30, 'dd.mm.yyyy'), to_char(current_date + 30, 'dd.mm.yyyy')),"
    " (9012, 'Старый семестр', 9002, '01.09.2010', '31.01.2011');"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status, dopstatus) VALUES"
    " (9021, '1 пара', '1', 9001, 540, 630, 1, 0), (9022, '2 пара', '2', 9001, 640, 730, 1, 0),"
    " (9023, 'Доп.', 'Д', 9001, 800, 890, 0, 1), (9024, 'Старая', 'С', 9001, 900, 990, 0, 0);"
    "INSERT INTO cancellessonreasons (clrid, number, name) VALUES (9031, '1', 'Отпуск'), (9032, '2', 'Ремонт');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна');"
    "INSERT INTO teachers (pid, mid) VALUES (9101, 9101), (9102, 9102);"
    "INSERT INTO cathedras (idcathedra, cathedra, \"ShortName\", state) VALUES (9041, 'Кафедра тактики', 'КТ', 'Действующая'),"
    " (9042, 'Кафедра истории', 'КИ', 'Действующая');"
    "INSERT INTO cathedra_personnel (cpid, cid, mid) VALUES (9051, 9041, 9101), (9052, 9042, 9102);"
    "INSERT INTO courses (cid, title, course_index, status) VALUES (9061, 'Тактика', 'Б1', 1), (9062, 'История', '', 1);"
    "INSERT INTO course2cathedra (cid, cathedraid) VALUES (9061, 9041), (9061, 9042), (9062, 9042);"
    "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9341, 9351, 'Требования');"
    "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9331, 'План 2025', 9341);"
    "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (9321, 9331, 9061);"
    "INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (9311, 'Тактика', 9321);"
    "INSERT INTO l_cath_milprof (l_cath_milprof, f_cathedras, f_militaryprofession) VALUES (9361, 9041, 9351);"
    "INSERT INTO complex_thematic_planning (id_ctp, title, id_curriculum_course) VALUES"
    " (9301, 'КТП 1', 9311), (9302, 'КТП 2', 9311);"
    "INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, mid) VALUES (9381, 9301, '{9101}'), (9382, 9302, '{9101}');"
    "INSERT INTO schedule_teachers (id_st, term_id, day_of_week, period_id, begin_date, end_date, reason_id, mid) VALUES"
    " (9201, 9011, '{1,2,3,4,5,6}', '{9021,9022,9023}', '2025-09-01', '2025-09-30', 9031, 9101),"
    " (9202, 9011, '{1,3}', '{9021}', '2025-10-01', '2025-10-10', 9032, 9102),"
    " (9203, 9012, '{2}', '{}', '2010-10-01', '2010-10-10', 9031, 9101);";

const char *const RoomsFixture =
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9071, 'Командный', 'Действующий');"
    "INSERT INTO training_facilites_objects (tfoid, full_title, faculty) VALUES (9081, 'Корпус 1', 9071),"
    " (9082, 'Корпус 2', 0);"
    "INSERT INTO roomtypes (rtid, name) VALUES (9091, 'Лекционная');"
    "INSERT INTO rooms (rid, name, short_name, type, status, tfoid) VALUES (9401, 'Ауд. 101', '101', 9091, 1, NULL),"
    " (9402, 'Ауд. 202', '202', 9091, 1, 9081);"
    "INSERT INTO rooms2course (rid, cid) VALUES (9402, 9061);"
    "INSERT INTO groupname (gid, name) VALUES (9501, 'А-11'), (9502, 'Б-21');"
    "INSERT INTO schedule_rooms (id_sr, term_id, day_of_week, period_id, begin_date, end_date, reason_id, rid, gid, cid)"
    " VALUES (9211, 9011, '{1,2,3,4,5,6}', '{9021,9022,9023}', '2025-09-01', '2025-12-31', 9032, 9401, 9502, 9061),"
    " (9212, 9011, '{5}', '{9022}', '2025-09-01', '2025-09-05', 9032, 9401, 9501, 9062);"
    "INSERT INTO schedule_groups (id_sg, term_id, \"type\", gid, reason_id, begin_date, end_date, day_of_week, period_id)"
    " VALUES (9221, 9011, 0, -1, 9031, '2025-09-01', '2025-09-01', '{1}', '{9021}'),"
    " (9222, 9011, 0, 9502, 9031, '2025-09-01', '2025-09-01', '{1}', '{9021}'),"
    " (9223, 9011, 0, 9501, 9032, '2025-09-01', '2025-09-01', '{1}', '{9022}'),"
    " (9224, 9012, 0, 9501, 9032, '2010-09-01', '2010-09-01', '{1}', '{}');";

// Serves three list forms that share the base TxpLookForm. The helpers read rows through the base
// pointer and its data source, while open() returns the concrete type for the filters that a form
// has of its own. Row texts come from the form's memory table, so a test sees what the list last
// loaded and not what the database holds now; several tests use this to tell whether a filter
// reloads.
class RestrictionLists : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The order matters: the rooms fixture refers to the term, periods, reasons and
        // disciplines that the first one inserts.
        for (const char *fixture : {RestrictionsFixture, RoomsFixture}) {
            const QString error = db().errorOf(QString::fromUtf8(fixture));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        setReportShower(&m_reports);
    }
    void TearDown() override
    {
        // The form goes before the report shower and the access service are withdrawn.
        m_form.reset();
        setReportShower(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Creates, shows and loads a form of the given type. The previous form is destroyed after the
    // new one is constructed, so two lists can follow each other in one test, but references to
    // the earlier one must not be used again.
    template <class TForm> TForm &open()
    {
        auto *f = new TForm();
        // The base pointer takes ownership; f keeps the concrete type for the caller.
        m_form.reset(f);
        // Set before show(), because the first load starts with showing the form.
        f->DataSource()->ShowIndicator = false;
        f->show();
        QApplication::processEvents();
        return *f;
    }
    // The rows shown: key|begin|end|days|pairs|own columns...
    QStringList rows() const
    {
        QStringList out;
        xp::MemTable *t = m_form->DataSource()->MemTable();
        for (int r = 0; t && r < t->recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->fieldCount(); ++c)
                cells << t->text(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // The first field of each row, in list order: enough where a test asks which records came and
    // how they are sorted.
    QStringList keys() const
    {
        QStringList out;
        xp::MemTable *t = m_form->DataSource()->MemTable();
        for (int r = 0; t && r < t->recordCount(); ++r)
            out << t->text(r, 0);
        return out;
    }
    // Through the service's connection, which holds the temporary tables.
    int count(const QString &Sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        return v.toInt();
    }
    // The texts of the message boxes the action shows, each closed.
    static QStringList messagesOf(const std::function<void()> &Action, int Boxes = 1)
    {
        xp::testing::ModalDriver boxes;
        for (int i = 0; i < Boxes; ++i)
            boxes.closeWindow();
        Action();
        // The boxes are answered inside the action.
        EXPECT_EQ(boxes.pending(), 0);
        QStringList out;
        for (const auto &seen : boxes.seen())
            out << seen.text;
        return out;
    }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    // Selects by key as a user would by hand, so the form's change handling runs. Where a key
    // comes twice, the first item is taken. Choosing the item that is already current changes no
    // index, and Qt then sends no signal. A missing key is reported without ending the test.
    static void choose(QComboBox *Combo, qint64 Key)
    {
        for (int i = 0; i < Combo->count(); ++i)
            if (ItemKey(Combo, i) == Key) {
                Combo->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no item with key " << Key;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    std::unique_ptr<TxpLookForm> m_form;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// Finds a report parameter by name. A missing name gives an invalid QVariant, whose toString() is
// empty just like that of an empty value; paramNames is there to check that the names themselves
// were passed.
QVariant paramOf(const TReportShowRecorder::Call &Call, const QString &Name)
{
    for (const auto &p : Call.Params)
        if (p.first == Name)
            return p.second;
    return QVariant();
}

QStringList paramNames(const TReportShowRecorder::Call &Call)
{
    QStringList out;
    for (const auto &p : Call.Params)
        out << p.first;
    return out;
}

// The fixture places term 9011 around today, so it is the one chosen at opening, and record 9203
// of the old term stays out.
TEST_F(RestrictionLists, TeacherListLoadsTheCurrentTermWithItsDaysAndPairsTexts)
{
    auto &f = open<TxpScheduleTeacherLookForm>();
    // The key of the chosen term, read from the form before its rows are compared.
    EXPECT_EQ(f.RestrictionTermKey(), 9011);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Выписки по преподавателям"));
    // All six days and all active periods give "Все"; the thematic-plan
    // joins do not repeat the rows.
    EXPECT_EQ(rows(), (QStringList{"9201|01.09.2025|30.09.2025|Все|Все|Отпуск|Кузнецов Олег Сергеевич",
                                   "9202|01.10.2025|10.10.2025|понедельник,среда|1|Ремонт|Ершова Галина Павловна"}));

    // "Все" as term: the old term's school year has no active periods.
    choose(f.Term, 0);
    // Sorted by the begin date: 2010 first, then September and October 2025.
    EXPECT_EQ(keys(), (QStringList{"9203", "9201", "9202"}));
    // Record 9203 has an empty period list, and its school year has no active periods to miss, so
    // the pairs text is the one for a full set. Its single day, 2, is still named.
    EXPECT_TRUE(rows().at(0).startsWith(QStringLiteral("9203|01.10.2010|10.10.2010|вторник|Все|")));
}

// With the changed row, term 9011 is no longer taken as the current one, and the combo stays on
// its first item. The list is then empty at opening, unlike the test above, where choosing the
// same item by hand loads the records of both terms.
TEST_F(RestrictionLists, TeacherListWithoutTheCurrentTermShowsNothing)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE terms SET main = 1 WHERE trmid = 9011")).isEmpty());
    auto &f = open<TxpScheduleTeacherLookForm>();
    EXPECT_EQ(f.Term->currentIndex(), 0);
    EXPECT_EQ(f.Term->currentText(), QStringLiteral("Все"));
    EXPECT_TRUE(keys().isEmpty());
}

// Follows the chain of filters: the cathedra narrows the disciplines and teachers, the discipline
// narrows the teachers, and the list reloads after a real change. New records are inserted behind
// the form's back to make a reload visible.
TEST_F(RestrictionLists, CathedraChoiceRefillsCoursesAndTeachersAndReloadsOnce)
{
    auto &f = open<TxpScheduleTeacherLookForm>();
    // With "Все" a discipline of two cathedras comes twice.
    EXPECT_EQ(items(f.Course), (QStringList{"Все", "История", "Б1 Тактика", "Б1 Тактика"}));
    // Cathedras are listed by their short names, in alphabetical order after the first item.
    EXPECT_EQ(items(f.Cathedra), (QStringList{"Все", "КИ", "КТ"}));
    EXPECT_EQ(items(f.Teacher), (QStringList{"Все", "Ершова Галина Павловна", "Кузнецов Олег Сергеевич"}));
    choose(f.Teacher, 9101);
    EXPECT_EQ(keys(), (QStringList{"9201"}));

    // Teacher 9101 belongs to this cathedra, so the choice survives the refill of the teacher
    // list, as the subject key shows.
    choose(f.Cathedra, 9041);
    EXPECT_EQ(items(f.Course), (QStringList{"Все", "Б1 Тактика"}));
    EXPECT_EQ(items(f.Teacher), (QStringList{"Все", "Кузнецов Олег Сергеевич"}));
    EXPECT_EQ(f.RestrictionSubjectKey(), 9101);
    EXPECT_EQ(keys(), (QStringList{"9201"}));
    // The form keeps the key of the cathedra it last worked with.
    EXPECT_EQ(f.RememberedKey(1), 9041);

    // The same cathedra again: no reload (the new row stays unseen).
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO schedule_teachers (id_st, term_id, day_of_week, period_id, begin_date, "
                                 "end_date, reason_id, mid) VALUES (9204, 9011, '{4}', '{9022}', '2025-11-01', "
                                 "'2025-11-02', 9031, 9101)"))
                    .isEmpty());
    // Called directly, because choosing the current item again would send no signal and the test
    // would prove nothing.
    f.FilterEditValueChanged(f.Cathedra);
    EXPECT_EQ(keys(), (QStringList{"9201"}));
    // The refresh button reloads without asking whether a filter changed, and the inserted record
    // 9204 appears.
    f.RefreshButtonClick();
    EXPECT_EQ(keys(), (QStringList{"9201", "9204"}));

    // A cathedra the chosen teacher is not in: back to "Все".
    choose(f.Cathedra, 9042);
    // Teacher 9102 remains as the cathedra's only member, and the earlier choice cannot be kept.
    EXPECT_EQ(items(f.Teacher), (QStringList{"Все", "Ершова Галина Павловна"}));
    EXPECT_EQ(f.Teacher->currentText(), QStringLiteral("Все"));
    // Record 9202 belongs to a teacher of this cathedra and is still not listed. The condition
    // runs from the thematic-plan items through the curriculum and its demand to the speciality,
    // and the fixture ties speciality 9351 to cathedra 9041 alone.
    EXPECT_TRUE(keys().isEmpty()) << rows().join(u'\n').toStdString();

    // The course condition through the thematic plans.
    choose(f.Cathedra, 0);
    // The discipline stands in the list twice here; both items carry the same key, so the first
    // one will do.
    choose(f.Course, 9061);
    // Teacher 9102 is missing although the discipline is assigned to that cathedra too: the
    // thematic-plan items name 9101.
    EXPECT_EQ(items(f.Teacher), (QStringList{"Все", "Кузнецов Олег Сергеевич"}));
    EXPECT_EQ(keys(), (QStringList{"9201", "9204"}));
}

// In the room list the building and discipline filters wait for the refresh button, while a change
// of faculty refills the buildings at once.
TEST_F(RestrictionLists, RoomListFiltersAtShowOnlyAndReloadsOnRefresh)
{
    auto &f = open<TxpScheduleRoomLookForm>();
    f.Refresh();
    EXPECT_EQ(f.Term->currentText(), QStringLiteral("Текущий семестр"));
    // This list offers the terms alone, without the item for all of them that the teacher list
    // has.
    EXPECT_EQ(items(f.Term), (QStringList{"Текущий семестр", "Старый семестр"}));
    EXPECT_EQ(items(f.Faculty).first(), QStringLiteral("Все"));
    // "Все" as faculty lists no building; the rooms of no building and no
    // discipline.
    EXPECT_EQ(items(f.TrainingFacilitesObject), (QStringList{"Все"}));
    // Room 9402 stands in building 9081 and has a discipline assigned, so it is left out while
    // neither filter is set.
    EXPECT_EQ(items(f.Room), (QStringList{"Все", "Ауд. 101"}));
    // The last column joins the group and the discipline of the record.
    EXPECT_EQ(rows(), (QStringList{"9212|01.09.2025|05.09.2025|пятница|2|Ремонт|Ауд. 101|А-11/История",
                                   "9211|01.09.2025|31.12.2025|Все|Все|Ремонт|Ауд. 101|Б-21/Тактика"}));

    // Faculty 9071 owns building 9081; the building list is refilled without a refresh.
    choose(f.Faculty, 9071);
    EXPECT_EQ(items(f.TrainingFacilitesObject), (QStringList{"Все", "Корпус 1"}));
    // Building and course changes neither refill the rooms nor reload.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM schedule_rooms WHERE id_sr = 9212")).isEmpty());
    // A record was deleted just before, so a reload caused by either choice would show as a
    // missing key.
    choose(f.TrainingFacilitesObject, 9081);
    choose(f.Course, 9061);
    EXPECT_EQ(items(f.Room), (QStringList{"Все", "Ауд. 101"}));
    EXPECT_EQ(keys(), (QStringList{"9212", "9211"}));
    f.RefreshButtonClick();
    // The deleted record is gone now. Record 9211 stays although its room has no building and 9081
    // is chosen, so the building does not narrow the rows.
    EXPECT_EQ(keys(), (QStringList{"9211"}));
}

// A record with group -1 applies to all groups and has no row in groupname; it is shown with its
// own text and after the named groups, although its key is the lowest.
TEST_F(RestrictionLists, GroupListPutsAllGroupsAfterTheNamedOnesAndReloadsOnTermChange)
{
    auto &f = open<TxpScheduleGroupLookForm>();
    f.Refresh();
    EXPECT_EQ(items(f.Term), (QStringList{"Текущий семестр", "Старый семестр"}));
    EXPECT_EQ(rows(), (QStringList{"9223|01.09.2025|01.09.2025|понедельник|2|Ремонт|А-11",
                                   "9222|01.09.2025|01.09.2025|понедельник|1|Отпуск|Б-21",
                                   "9221|01.09.2025|01.09.2025|понедельник|1|Отпуск|Все"}));
    // Changing the term reloads at once, with no refresh in between. Record 9224 is the one the
    // fixture gives the old term.
    choose(f.Term, 9012);
    EXPECT_EQ(keys(), (QStringList{"9224"}));
}

TEST_F(RestrictionLists, StatementsRunTheirFillAndReport)
{
    {
        // The blocks share one recorder, so the expected number of calls grows from block to
        // block: 1, 2, still 2 after the warning, then 3 and 4. A block moved elsewhere needs its
        // numbers and indexes changed.
        auto &f = open<TxpScheduleTeacherLookForm>();
        // The statement is made for the current row, here the first one: record 9201 with teacher
        // 9101 and term 9011.
        f.PrintButtonClick();
        ASSERT_EQ(m_reports.Calls.size(), 1);
        const auto &call = m_reports.Calls.at(0);
        EXPECT_EQ(call.Name, QStringLiteral("Выписка по преподавателю"));
        EXPECT_EQ(paramNames(call),
                  (QStringList{"Период", "Уч. год", "Преподаватель", "Дисциплины", "Уч. планы", "КТП", "Группы", "Потоки"}));
        EXPECT_EQ(paramOf(call, "Период").toString(), QStringLiteral("Текущий семестр"));
        EXPECT_EQ(paramOf(call, "Уч. год").toString(), QStringLiteral("Текущий"));
        EXPECT_EQ(paramOf(call, "Преподаватель").toString(), QStringLiteral("Кузнецов Олег Сергеевич"));
        EXPECT_TRUE(call.TextParams.isEmpty());
        // One record: the teacher's other one, 9203, lies in the old term.
        EXPECT_EQ(count(QStringLiteral("select count(*) from tmp_schedule_teacher")), 1);
    }
    {
        // An empty list prints with term and teacher -1.
        auto &f = open<TxpScheduleTeacherLookForm>();
        // No speciality of cathedra 9042 has thematic plans.
        choose(f.Cathedra, 9042);
        // Without this check a stray row would give the print a real teacher, and the empty values
        // below would fail for an unclear reason.
        ASSERT_TRUE(keys().isEmpty());
        f.PrintButtonClick();
        ASSERT_EQ(m_reports.Calls.size(), 2);
        // Key -1 matches no term and no teacher, so the texts stay empty, yet the report is still
        // shown.
        EXPECT_EQ(paramOf(m_reports.Calls.at(1), "Период").toString(), QString());
        EXPECT_EQ(paramOf(m_reports.Calls.at(1), "Преподаватель").toString(), QString());
        // The table held one row after the first print on this same connection, so the fill
        // replaces the old content and does not add to it.
        EXPECT_EQ(count(QStringLiteral("select count(*) from tmp_schedule_teacher")), 0);
    }
    {
        auto &f = open<TxpScheduleRoomLookForm>();
        // "Все" as room: the warning, nothing printed.
        EXPECT_EQ(messagesOf([&f] { f.PrintButtonClick(); }), (QStringList{"Укажите конкретную аудиторию."}));
        // Still the two teacher prints: the warning ends the handler before the report.
        EXPECT_EQ(m_reports.Calls.size(), 2);
        // Choosing a room is what lets the second print through.
        choose(f.Room, 9401);
        // What a new record form takes over from the list.
        EXPECT_EQ(f.RestrictionTermKey(), 9011);
        EXPECT_EQ(f.RestrictionSubjectKey(), 9401);
        EXPECT_EQ(f.RestrictionTableName(), QStringLiteral("schedule_rooms"));
        f.PrintButtonClick();
        ASSERT_EQ(m_reports.Calls.size(), 3);
        const auto &call = m_reports.Calls.at(2);
        EXPECT_EQ(call.Name, QStringLiteral("Выписка по аудитории"));
        EXPECT_EQ(paramNames(call), (QStringList{"Период", "Уч. год", "Аудитория", "ТипАудитории", "Группы", "Потоки"}));
        EXPECT_EQ(paramOf(call, "Аудитория").toString(), QStringLiteral("Ауд. 101"));
        EXPECT_EQ(paramOf(call, "ТипАудитории").toString(), QStringLiteral("Лекционная"));
        // Both records of the room count, each with its own group; the names are sorted and joined
        // with a comma and no space.
        EXPECT_EQ(paramOf(call, "Группы").toString(), QStringLiteral("А-11,Б-21"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from tmp_schedule_room")), 2);
    }
    {
        auto &f = open<TxpScheduleGroupLookForm>();
        f.PrintButtonClick();
        ASSERT_EQ(m_reports.Calls.size(), 4);
        EXPECT_EQ(m_reports.Calls.at(3).Name, QStringLiteral("Выписка по дополнительным ограничениям"));
        EXPECT_EQ(paramNames(m_reports.Calls.at(3)), (QStringList{"Период", "Уч. год"}));
        // Records 9221, 9222 and 9223 of the current term, the one for all groups included; 9224
        // belongs to the old term.
        EXPECT_EQ(count(QStringLiteral("select count(*) from tmp_schedule_groups")), 3);
    }
}

// The teacher statement's curricula are those of the demand that the
// lesson's group's study year studies by, not every curriculum of the demand.
TEST_F(RestrictionLists, TheTeacherStatementListsTheCurriculaOfTheGroupsStudyYear)
{
    // Two curricula answer the same demand 9341 and both contain discipline 9061, so the demand
    // alone cannot tell them apart. Group 9503 has study year 9601, which is linked to 9331; 9332
    // is linked to 9602 and has to stay out. The number 9601 is also used as the key of the
    // schedule variant, which is another table. The week ends yesterday and so lies within the
    // current term.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9332, 'План 2024', 9341);"
        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (9322, 9332, 9061);"
        "INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (9503, 'В-31', 9351, 9601);"
        "INSERT INTO group_history (gid, school_year, name, year) VALUES (9503, 9001, 'В-31', 1);"
        "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9331, 9601), (9332, 9602);"
        "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9601, 'Основной', 9001);"
        "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
        " (9611, '1 неделя', current_date - 7, current_date - 1, 9601);"
        "INSERT INTO term_weeks (trmid, week_id) VALUES (9011, 9611);"
        "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid) VALUES"
        " (9621, 9601, 1, 1, 9503, 9061, '{9101}');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    auto &f = open<TxpScheduleTeacherLookForm>();
    // value(0) gives an empty string on an empty list, so a missing row fails the check and does
    // not crash the test.
    ASSERT_EQ(keys().value(0), QStringLiteral("9201")) << "the current row: teacher 9101 in the current term";
    // A real click, unlike the direct handler calls above: it also needs the button to be enabled
    // and connected.
    QTest::mouseClick(f.PrintButton, Qt::LeftButton);
    ASSERT_EQ(m_reports.Calls.size(), 1);
    const auto &call = m_reports.Calls.at(0);
    EXPECT_EQ(paramOf(call, "Дисциплины").toString(), QStringLiteral("Б1 Тактика"));
    // The group comes from the teacher's lesson in the schedule, not from a restriction record.
    EXPECT_EQ(paramOf(call, "Группы").toString(), QStringLiteral("В-31"));
    // A single name: a statement that went by the demand would list the plan of 2024 as well.
    EXPECT_EQ(paramOf(call, "Уч. планы").toString(), QStringLiteral("План 2025"));
}

TEST_F(RestrictionLists, StatementWithoutTheReportRightWarnsAndStops)
{
    // The level is stored under the report's bare name, while the form asks with the section in
    // front, as the last check shows. Only this report is denied, so the list itself still opens.
    m_access.Levels.insert(QStringLiteral("Выписка по дополнительным ограничениям"), QStringLiteral("Нет"));
    auto &f = open<TxpScheduleGroupLookForm>();
    // The print handler shows the warning in a modal box, so it runs inside messagesOf.
    EXPECT_EQ(messagesOf([&f] { f.PrintButtonClick(); }),
              (QStringList{"Вы не имеете права составлять данный отчёт."}));
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    // Proves that the right was really asked for, and under which path; the warning text alone
    // would not tell.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Отчётность/Выписка по дополнительным ограничениям")));
}

} // namespace
