// The mass replacement dialog over a group term editor's work table: the
// grids of each mode, the lesson list with its blockers and clashes, the
// checks of "Применить" and what the returned statements change.

#include "ModalDriver.h"
#include "ModuleTest.h"

#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleReplaceFormUnit.h"

#include <QStackedWidget>

#include <algorithm>

#include <memory>

namespace {

// Three pairs; disciplines "Тактика" and "Связь"; teachers Иванов, Петров,
// Сидоров in service; rooms 101, 102 and the hall; groups Л-11 and Л-12.
// Lesson 97801 has a grade, 97802 homework, 97803 an exam sheet.
const char *const ReplaceFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (97001, '2026-2027', '2026-09-01', '2027-08-31');"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES"
    " (97011, '1 пара', '1п', 97001, 540, 630, 1), (97012, '2 пара', '2п', 97001, 640, 730, 1),"
    " (97013, '3 пара', '3п', 97001, 740, 830, 1);"
    "INSERT INTO courses (cid, title) VALUES (97301, 'Тактика'), (97302, 'Связь');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (97501, 'Иванов', 'Иван', 'Иванович'),"
    " (97502, 'Петров', 'Пётр', 'Петрович'), (97503, 'Сидоров', 'Семён', 'Семёнович'), (97504, 'Орлов', 'Олег', 'Олегович');"
    "INSERT INTO teachers (mid, cid) VALUES (97501, 0), (97502, 0), (97503, 0);"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (97501, 'Работает'), (97502, 'Работает'),"
    " (97503, 'Внешний совместитель'), (97504, 'Работает');"
    "INSERT INTO rooms (rid, name, short_name, status) VALUES (97601, 'Аудитория 101', '101', 1),"
    " (97602, 'Аудитория 102', '102', 1), (97603, 'Спортивный зал', '', 1), (97604, 'Склад', 'С', 0);"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid) VALUES (97101, -1, 'Л-11', 1, 0), (97102, -1, 'Л-12', 1, 0);"
    "INSERT INTO qdm_sh_grades (sheid, grade) VALUES (97801, '5');"
    "INSERT INTO qdm_homework (sheid, task) VALUES (97802, 'Читать устав');"
    "INSERT INTO journalcertification (jnumber, f_qdm_schedule) VALUES ('15', 97803);";

// The group term editor's work table of this session.
const char *const ReplaceWorkTable =
    "drop table if exists pg_temp.schedulingt;"
    "create temporary table schedulingt (tid serial primary key, sheid integer default 0, actualstate integer default 1,"
    " gid integer, groupname text, date date, period integer, extra_periods integer[], sh_cid integer,"
    " teachermid integer[], teacher_id_all integer[], teacher text, teacherall text, roomid integer[],"
    " roomid_all integer[], roomid_all_stream integer[], roomname text, isedited integer default 0);"
    "insert into schedulingt (tid, sheid, gid, groupname, date, period, extra_periods, sh_cid, teachermid, teacher_id_all,"
    " roomid, roomid_all, roomid_all_stream) values"
    " (1, 97801, 97101, 'Л-11', '2026-09-07', 97011, '{97012}', 97301, '{97501,97502}', '{97501,97502}', '{97601}', '{97601}', '{97601}'),"
    " (2, 97802, 97101, 'Л-11', '2026-09-08', 97011, NULL, 97301, '{97501}', '{97501}', '{97601}', '{97601}', '{97601}'),"
    " (3, 0, 97101, 'Л-11', '2026-09-09', 97012, NULL, 97301, '{97501}', '{97501}', '{97601}', '{97601}', '{97601}'),"
    " (4, 0, 97101, 'Л-11', '2026-09-09', 97013, NULL, 97302, '{97503}', '{97503}', '{97602}', '{97602}', '{97602}'),"
    " (5, 0, 97102, 'Л-12', '2026-09-09', 97012, NULL, 97302, '{97503}', '{97503}', '{97602}', '{97602}', '{97602}'),"
    " (6, 0, 97101, 'Л-11', '2026-09-09', 97012, NULL, 97302, '{97503}', '{97503}', '{97603}', '{97603}', '{97603}'),"
    " (7, 97803, 97101, 'Л-11', '2026-09-10', 97011, NULL, 97301, '{97502}', '{97502}', '{97601}', '{97601}', '{97601}'),"
    " (8, 0, 97101, 'Л-11', '2026-10-20', 97011, NULL, 97301, '{97501}', '{97501}', '{97601}', '{97601}', '{97601}');";

// Each test works on the same eight lessons in a temporary table. The form builds UpdateSQL but
// does not run it: the tests execute it themselves and then read the table back through work.
class ScheduleReplace : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ReplaceFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // A temporary table is visible to the connection that created it, so it is made through
        // dm(), which later also runs the update statements and the queries of work.
        dm().ExecuteSQL(QString::fromUtf8(ReplaceWorkTable));
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        // Must come before the reset, which destroys the driver and its queue. A press that was
        // queued but found no box is reported here.
        EXPECT_EQ(m_boxes->pending(), 0) << "a scripted box was not shown";
        m_boxes.reset();
        ModuleTest::TearDown();
    }
    // Fills the form without showing it. Mode 0 is the discipline, 1 the teacher and 2 the room;
    // Tid names the lesson whose current values fill the grid. The period is September 2026, which
    // leaves lesson 8 of 20 October out of the lists.
    std::unique_ptr<TxpScheduleReplaceForm> prepared(qint32 Mode, qint32 Tid)
    {
        auto f = std::make_unique<TxpScheduleReplaceForm>();
        f->Prepare(Mode, Tid, QDate(2026, 9, 1), QDate(2026, 9, 30));
        return f;
    }
    // Chooses the replacement of a row as the in-place editor does.
    static void choose(TxpScheduleReplaceForm &f, TxpReplaceStringGrid *Grid, int Row, qint64 Key)
    {
        // Key -1 stands for "Очистить"; other keys are ids. ASSERT_TRUE leaves this helper alone
        // on failure, so the calling test carries on.
        ASSERT_TRUE(SelectComboByKey(f.Editor, Key));
        // Column 1 holds the replacement in all three grids, and the form takes it from the
        // editor's current item, so the selection above has to come first.
        f.GridSetEditText(Grid, 1, Row);
    }
    // A copy of one list line. It does not follow later changes, so a tick set after rows() has to
    // be read from the grid again.
    struct Row
    {
        qint32 tid;
        bool checked;
        QString periods, text;
    };
    static QList<Row> rows(TxpScheduleReplaceForm &f)
    {
        QList<Row> out;
        for (PVirtualNode n = f.Grid->GetFirst(); n; n = f.Grid->GetNext(n))
            out.append({TVirtualStringTree::GetNodeData<TxpReplaceLesson>(n)->Tid, f.Grid->Checked(n), f.Grid->Text(n, 1),
                        f.Grid->Text(n, 2)});
        return out;
    }
    // Returns null when the lesson is not in the list.
    PVirtualNode nodeOf(TxpScheduleReplaceForm &f, qint32 Tid)
    {
        for (PVirtualNode n = f.Grid->GetFirst(); n; n = f.Grid->GetNext(n))
            if (TVirtualStringTree::GetNodeData<TxpReplaceLesson>(n)->Tid == Tid)
                return n;
        return nullptr;
    }
    // Callers phrase the query to give one text, with string_agg ordered by tid so that the result
    // does not depend on row order.
    QString work(const QString &sql)
    {
        QString s;
        dm().GetStringFromSQL(s, sql);
        return s;
    }
    // Gives the texts of the information boxes seen since m_base was last set; boxes with other
    // titles are skipped.
    QStringList infos() const
    {
        QStringList out;
        for (qsizetype i = m_base; i < m_boxes->seen().size(); ++i)
            if (m_boxes->seen().at(i).title == QStringLiteral("Информация"))
                out << m_boxes->seen().at(i).text;
        return out;
    }
    static QStringList editorItems(const TxpScheduleReplaceForm &f)
    {
        QStringList out;
        for (int i = 0; i < f.Editor->count(); ++i)
            out << f.Editor->itemText(i);
        return out;
    }

    std::unique_ptr<xp::testing::ModalDriver> m_boxes;
    // The number of boxes already seen when a check begins. The driver keeps its whole record, so
    // a test moves this forward before the action it examines.
    qsizetype m_base = 0;
};

TEST_F(ScheduleReplace, EachModeShowsItsGridAndTheEditorList)
{
    auto course = prepared(0, 1);
    EXPECT_EQ(course->windowTitle(), QStringLiteral("Замена дисциплины"));
    EXPECT_EQ(course->pcType->currentWidget(), course->tsCourse);
    EXPECT_EQ(course->GridCourse->Cells(1, 0), QStringLiteral("Тактика"));
    // The cell shows the name while the object behind it carries the id used for the replacement.
    EXPECT_EQ(course->GridCourse->Objects(1, 0).toInt(), 97301);
    EXPECT_EQ(course->GridCourse->Cells(1, 1), QStringLiteral("Не менять"));
    EXPECT_EQ(editorItems(*course), (QStringList{QStringLiteral("Очистить"), QStringLiteral("Не менять")}));
    // Starts as true, so the false checked below must come from GridSelectCell.
    bool can = true;
    course->GridSelectCell(course->GridCourse, 1, 0, can);
    EXPECT_FALSE(can) << "the current discipline is not edited";

    auto teacher = prepared(1, 1);
    EXPECT_EQ(teacher->windowTitle(), QStringLiteral("Замена преподавателя"));
    // One heading row and one row for each of lesson 1's two teachers.
    ASSERT_EQ(teacher->GridTeacher->RowCount(), 3);
    EXPECT_EQ(teacher->GridTeacher->Cells(0, 0), QStringLiteral("Текущий"));
    EXPECT_EQ(teacher->GridTeacher->Cells(0, 1), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(teacher->GridTeacher->Objects(0, 2).toInt(), 97502);
    // Орлов is in service too but has no row in teachers, so he is not offered, while the external
    // part-timer Сидоров is.
    EXPECT_EQ(editorItems(*teacher), (QStringList{QStringLiteral("Очистить"), QStringLiteral("Не менять"),
                                                  QStringLiteral("Сидоров Семён Семёнович")}))
        << "teachers in service without the lesson's own";

    auto room = prepared(2, 1);
    EXPECT_EQ(room->windowTitle(), QStringLiteral("Замена аудитории"));
    EXPECT_EQ(room->GridRoom->Cells(0, 1), QStringLiteral("101"));
    EXPECT_EQ(editorItems(*room).mid(0, 2), (QStringList{QStringLiteral("Очистить"), QStringLiteral("Не менять")}));
    // Four fits the two fixed items plus rooms 97602 and 97603: 97601 is the lesson's own and
    // 97604 has status 0.
    EXPECT_EQ(editorItems(*room).size(), 4) << "the rooms in use without the lesson's own";
}

TEST_F(ScheduleReplace, WithoutAReplacementTheListStaysEmpty)
{
    auto f = prepared(1, 1);
    f->BuildLessonList();
    EXPECT_EQ(f->Grid->topLevelItemCount(), 0);
    m_base = m_boxes->seen().size();
    // Queued before the click because the message box is modal and bSaveClick returns after it is
    // closed.
    m_boxes->press(QStringLiteral("Ок"));
    f->bSaveClick();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("Нет указана ни одна замена")});
    // A refused save must not set mrOk, or Execute would report a replacement.
    EXPECT_NE(f->ModalResult(), mrOk);
}

TEST_F(ScheduleReplace, DisciplineModeBlocksLessonsWithJournalDataAndClearsTheOthers)
{
    auto f = prepared(0, 1);
    choose(*f, f->GridCourse, 1, -1);
    EXPECT_EQ(f->GridCourse->Cells(1, 1), QStringLiteral("Очистить"));
    f->BuildLessonList();
    const QList<Row> list = rows(*f);
    // Lessons 1, 2, 3 and 7. Lesson 8 has the same discipline but lies in October, and 4, 5 and 6
    // have the other one.
    ASSERT_EQ(list.size(), 4) << "the period's lessons of the discipline";
    EXPECT_EQ(list[0].tid, 1);
    // The lesson's period 97011 and its extra period 97012 are joined into one range.
    EXPECT_EQ(list[0].periods, QStringLiteral("1 пара - 2 пара"));
    EXPECT_EQ(list[0].text, QStringLiteral("Имеются проставленные оценки"));
    EXPECT_FALSE(list[0].checked);
    EXPECT_EQ(list[1].text, QStringLiteral("Имеется задание на самостоятельную работу"));
    EXPECT_EQ(list[2].tid, 3);
    EXPECT_EQ(list[2].periods, QStringLiteral("2 пара"));
    // Lesson 3 has sheid 0, so no grade, homework or exam sheet refers to it, and it is ticked
    // from the start.
    EXPECT_TRUE(list[2].checked);
    EXPECT_EQ(list[3].text, QStringLiteral("Имеется ведомость №15"));
    EXPECT_FALSE(f->Grid->ToggleCheck(nodeOf(*f, 1))) << "an error row cannot be marked";
    EXPECT_FALSE(f->Grid->Checked(nodeOf(*f, 1)));
    f->bSaveClick();
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_EQ(f->MarkedTids, QStringLiteral("3"));
    // Clearing is written as 0, not as the editor's key -1. The condition on the old discipline
    // leaves a row alone if its discipline changed after the list was built.
    EXPECT_EQ(f->UpdateSQL, QStringLiteral("update schedulingt set sh_cid = 0, isedited = 1 where tid in (3) and sh_cid = 97301;"));
    dm().ExecuteSQL(f->UpdateSQL);
    EXPECT_EQ(work(QStringLiteral("select string_agg(concat_ws(':', tid, sh_cid, isedited), ',' order by tid) from schedulingt where tid <= 3")),
              QStringLiteral("1:97301:0,2:97301:0,3:0:1"));
}

TEST_F(ScheduleReplace, TeacherModeWarnsOfClashesWithOtherGroupsAndReplacesOnlyTheChosenTeacher)
{
    auto f = prepared(1, 1);
    choose(*f, f->GridTeacher, 1, 97503); // Иванов by Сидоров, Петров unchanged
    f->BuildLessonList();
    const QList<Row> list = rows(*f);
    // Lessons 1, 2 and 3 have Иванов within September; lesson 8 has him in October.
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0].checked);
    EXPECT_EQ(list[2].tid, 3);
    // Lesson 5 puts Сидоров with Л-12 on 9 September in the second pair, the same time as lesson
    // 3. Lesson 6 has him at that time as well, but for Л-11 itself, so it is not named.
    EXPECT_EQ(list[2].text, QStringLiteral("Пересечение по преподавателям: Сидоров С.С., гр. Л-12, Связь"))
        << "the lesson of the same group at that time is no clash";
    // A warning row starts unticked but accepts a tick, unlike the error rows of discipline mode.
    EXPECT_FALSE(list[2].checked);
    EXPECT_TRUE(f->Grid->ToggleCheck(nodeOf(*f, 3))) << "a warning row can be marked";
    // A row that no longer holds the teacher is left alone.
    dm().ExecuteSQL(QStringLiteral("update schedulingt set teachermid = '{97502}', teacher_id_all = '{97502}' where tid = 2"));
    f->bSaveClick();
    EXPECT_EQ(f->ModalResult(), mrOk);
    // Lesson 2 is still listed although it lost Иванов after the list was built, so the check for
    // the old teacher has to sit in the statement itself.
    EXPECT_EQ(f->MarkedTids, QStringLiteral("1,2,3"));
    // The text must hold no begin, so opening a transaction is left to whoever runs it.
    EXPECT_FALSE(f->UpdateSQL.contains(QStringLiteral("begin"), Qt::CaseInsensitive));
    dm().ExecuteSQL(f->UpdateSQL);
    // In lesson 1, 97503 takes the place of 97501 in the array, while the rebuilt names come out
    // as Петров, then Сидоров. Lesson 2 ends after its isedited 0 because concat_ws skips the NULL
    // teacher.
    EXPECT_EQ(work(QStringLiteral("select string_agg(concat_ws(':', tid, teachermid, teacher_id_all, isedited, teacher), ',' order by tid) "
                                  "from schedulingt where tid <= 3")),
              QStringLiteral("1:{97503,97502}:{97503,97502}:1:Петров П.П.,Сидоров С.С.,2:{97502}:{97502}:0,"
                             "3:{97503}:{97503}:1:Сидоров С.С."));
}

TEST_F(ScheduleReplace, ClearingATeacherOrRoomRemovesItFromEveryArrayOfTheMarkedRows)
{
    auto t = prepared(1, 1);
    choose(*t, t->GridTeacher, 2, -1); // Петров removed
    t->BuildLessonList();
    // Lesson 7 has an exam sheet, which blocks it in discipline mode; here it is ticked from the
    // start and gets cleared below.
    ASSERT_EQ(rows(*t).size(), 2) << "lessons 1 and 7 have Петров within the period";
    t->bSaveClick();
    dm().ExecuteSQL(t->UpdateSQL);
    // Lesson 7 lost its one teacher: the arrays are empty rather than NULL, while both name
    // columns are NULL and therefore absent from the text.
    EXPECT_EQ(work(QStringLiteral("select string_agg(concat_ws(':', tid, teachermid, teacher_id_all, teacher, teacherall), ',' order by tid) "
                                  "from schedulingt where tid in (1, 7)")),
              QStringLiteral("1:{97501}:{97501}:Иванов И.И.:Иванов И.И.,7:{}:{}"));

    // The second form works on the table as the first one left it; that changed teachers, so the
    // room values are still those of the fixture.
    auto r = prepared(2, 3);
    choose(*r, r->GridRoom, 1, -1);
    r->BuildLessonList();
    r->bSaveClick();
    EXPECT_EQ(r->ModalResult(), mrOk);
    dm().ExecuteSQL(r->UpdateSQL);
    // Lesson 1 is cleared as well, though the form was prepared on lesson 3, because it uses room
    // 97601 within the period. The braces show empty arrays, as concat_ws would have dropped
    // NULLs.
    EXPECT_EQ(work(QStringLiteral("select string_agg(concat_ws(':', tid, roomid, roomid_all, roomid_all_stream), ',' order by tid) "
                                  "from schedulingt where tid in (1, 3)")),
              QStringLiteral("1:{}:{}:{},3:{}:{}:{}"));
}

TEST_F(ScheduleReplace, RoomModeWarnsOfARoomInUseByAnotherGroup)
{
    auto f = prepared(2, 3);
    // Lesson 5 holds room 97602 for Л-12 in lesson 3's pair. Lesson 4 uses the room on the same
    // day, but in the third pair.
    choose(*f, f->GridRoom, 1, 97602);
    f->BuildLessonList();
    const QList<Row> list = rows(*f);
    ASSERT_FALSE(list.isEmpty());
    // Looked up by tid, since the other lessons in room 97601 are listed too.
    const auto it = std::find_if(list.begin(), list.end(), [](const Row &r) { return r.tid == 3; });
    ASSERT_TRUE(it != list.end());
    EXPECT_EQ(it->text, QStringLiteral("Пересечение по аудиториям: 102, гр. Л-12, Связь"));
    EXPECT_FALSE(it->checked);
    // The clash left the row unticked, so without this the update would pass over lesson 3.
    f->Grid->ToggleCheck(nodeOf(*f, 3));
    f->bSaveClick();
    dm().ExecuteSQL(f->UpdateSQL);
    // The room name is rebuilt from the short name, "102", together with the arrays.
    EXPECT_EQ(work(QStringLiteral("select concat_ws(':', roomid, roomid_all_stream, roomname) from schedulingt where tid = 3")),
              QStringLiteral("{97602}:{97602}:102"));
}

TEST_F(ScheduleReplace, NothingMarkedIsRefused)
{
    auto f = prepared(1, 3);
    choose(*f, f->GridTeacher, 1, 97503);
    f->BuildLessonList();
    // A replacement is chosen and the list has rows, so what remains to refuse is the lack of
    // ticks, which has its own message.
    for (PVirtualNode n = f->Grid->GetFirst(); n; n = f->Grid->GetNext(n))
        f->Grid->SetCheckState(n, TCheckState::csUncheckedNormal);
    m_base = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->bSaveClick();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("Нет отмеченных занятий для отмены")});
    EXPECT_NE(f->ModalResult(), mrOk);
}

TEST_F(ScheduleReplace, ThePeriodRulesRefuseDates)
{
    auto f = prepared(1, 1);
    // An end before the period's last day makes the order rule testable by itself: 21 September is
    // inside the period but after this end.
    f->dTo->setDate(QDate(2026, 9, 20));
    struct Case
    {
        // Selects the check to call: true for the start date, false for the end date.
        bool from;
        QDate date;
        QStringList messages;
    };
    // An empty message list means the date is accepted. 30 August as the end date also lies before
    // the period, but the message expected is the one about the order of the two dates.
    const Case cases[] = {
        {true, QDate(2026, 8, 31), {QStringLiteral("Дата не может быть меньше даты начала редактируемого периода расписания")}},
        {true, QDate(2026, 9, 21), {QStringLiteral("Дата начала не может быть больше даты окончания")}},
        {true, QDate(2026, 9, 10), {}},
        {false, QDate(2026, 10, 1), {QStringLiteral("Дата не может быть больше даты окончания редактируемого периода расписания")}},
        {false, QDate(2026, 8, 30),
         {QStringLiteral("Дата начала не может быть больше даты окончания")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        m_base = m_boxes->seen().size();
        // Queues one press per expected message; if a box does not appear, its press stays pending
        // and TearDown reports it.
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            m_boxes->press(QStringLiteral("Ок"));
        const bool accepted = c.from ? f->dFromAcceptDate(c.date) : f->dToAcceptDate(c.date);
        EXPECT_EQ(accepted, c.messages.isEmpty());
        EXPECT_EQ(infos(), c.messages);
    }
}

TEST_F(ScheduleReplace, ExecuteIsTrueOnlyAfterApplying)
{
    // Execute gets the mode, lesson and period itself, so the form is created without prepared.
    auto f = std::make_unique<TxpScheduleReplaceForm>();
    m_boxes->press(QStringLiteral("Отмена"));
    EXPECT_FALSE(f->Execute(1, 1, QDate(2026, 9, 1), QDate(2026, 9, 30)));
    auto g = std::make_unique<TxpScheduleReplaceForm>();
    // Runs while Execute is blocked showing the form; the mrOk set by bSaveClick ends that wait
    // and makes Execute return true.
    m_boxes->then([&](QWidget *) {
        choose(*g, g->GridTeacher, 1, 97503);
        g->BuildLessonList();
        g->bSaveClick();
    });
    EXPECT_TRUE(g->Execute(1, 1, QDate(2026, 9, 1), QDate(2026, 9, 30)));
    // Lesson 3 has Иванов too, but its clash with lesson 5 left it unticked, so 1 and 2 remain.
    EXPECT_EQ(g->MarkedTids, QStringLiteral("1,2"));
}

} // namespace
