// The generation of group plans and a stream plan from a thematic plan,
// against the real database: the cascade, the tree of kinds, the checks and
// the rows the run writes.

#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "StreamPlanFixture.h"

#include "ThemePlanToCTPFormUnit.h"
#include "VirtualStringTree.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <ostream>

namespace stream_tests {
namespace {

// A seminar on the second section, an exam of the semester, the staff that
// may teach, the rooms of the discipline, and a stream plan that holds
// МСВ-21 on this plan with both lectures.
const char *const GenerationFixture = R"(
INSERT INTO eventtools (typeid, alias, typename, lessontype) VALUES (54, 'Э', 'Экзамен', 20)
  ON CONFLICT (typeid) DO UPDATE SET typename = EXCLUDED.typename, lessontype = EXCLUDED.lessontype;
UPDATE eventtools SET lessontype = 1 WHERE typeid = 51;
UPDATE eventtools SET lessontype = 2 WHERE typeid = 47;
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, "order", oid, test) VALUES
  (97304, 97181, 97043, 3, -3, 1);
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, oid, eventtool, hours, num, tema) VALUES
  (97903, 97401, 97303, 97802, 47, 2, 4, 'Оборона взвода на местности');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (97701, 'Работает'), (97702, 'Внешний совместитель');
INSERT INTO teachers (mid, cid) VALUES (97702, 97111);
INSERT INTO rooms2course (rid, cid) VALUES (97851, 97111), (97852, 97111);
INSERT INTO xp_teacher_room (teacher, room) VALUES (97701, 97851), (97702, 97852);
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_school_year, id_term, id_termslist, status, id_event_type) VALUES
  (97503, 'Лекции по общей тактике', 97001, 97011, 97043, 0, '{51}');
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, course_tema_plan, is_main) VALUES
  (97503, 97201, 97181, 97401, 0);
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, "order", ctpso_group) VALUES
  (97611, 97503, 51, 4, 4, 0, 0), (97612, 97503, 51, 2, 2, 1, 1);
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, oid, course_tema_detail, ctpso_group) VALUES
  (97503, 97181, 97801, 97901, 0), (97503, 97181, 97801, 97902, 1);
)";

// Each case starts with the base rows, the rows of GenerationFixture and a form opened on plan
// 97401 with school year 97001 chosen, so it can go straight to ticking groups. The helpers work
// the form's own widgets and handlers; results are read back from GridTypes, from the message
// boxes and by SQL. The expected keys and hours are literals taken from the fixture rows, so
// changing a row there changes the expectations of several cases.
class Generation : public StreamTest
{
protected:
    // The rows go in before the form is built, because the form is opened on a plan that has to be
    // stored with its staff, rooms and stream by then. The school year is the one choice made by
    // hand here; a fatal failure on it makes GoogleTest skip the case's body.
    void SetUp() override
    {
        StreamTest::SetUp();
        run(QString::fromUtf8(GenerationFixture));
        m_form = std::make_unique<TThemePlanToCTPForm>();
        m_form->OpenForPlan(97401);
        ASSERT_TRUE(SelectComboByKey(m_form->cbSchoolYear, 97001));
    }
    // Reverse order of SetUp: the form goes first, so it is never alive while the base class takes
    // down what it set up.
    void TearDown() override
    {
        m_form.reset();
        StreamTest::TearDown();
    }
    static QStringList items(QComboBox *Combo)
    {
        QStringList r;
        for (int i = 0; i < Combo->count(); ++i)
            r << Combo->itemText(i);
        return r;
    }
    // Sets the state of every listed group, not just the named ones, so a call replaces the former
    // selection and an empty list unticks all. With both groups ticked, tick({"МСВ-21"}) leaves
    // one. A name the list does not hold is passed over silently and shows up only later, as a
    // missing row or plan.
    void tick(const QStringList &Names)
    {
        for (int i = 0; i < m_form->GroupList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_form->GroupList->topLevelItem(i);
            item->setCheckState(0, Names.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Rows as "name|form|teachers|rooms", children indented.
    QStringList tree() const
    {
        QStringList r;
        TVirtualStringTree *t = m_form->GridTypes;
        // GetFirst and GetNext walk the whole tree depth first, collapsed branches included: the
        // lecture row starts collapsed and its group rows are still expected in the result. Two
        // spaces mark a row that has a parent; they do not count levels.
        for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n))
            r << QString(t->NodeParent(n) ? QStringLiteral("  ") : QString()) + t->Text(n, 0) + u'|' + t->Text(n, 1) + u'|' + t->Text(n, 2) + u'|'
                     + t->Text(n, 3);
        return r;
    }
    // Without a group this returns the kind's own row, with one the child row of that group below
    // the kind. It returns null when nothing matches, for instance for the lecture once an
    // existing stream plan has taken that kind out of the tree; choose() fails the case on null.
    PVirtualNode node(const QString &Kind, const QString &Group = QString()) const
    {
        TVirtualStringTree *t = m_form->GridTypes;
        for (PVirtualNode n = t->GetFirstChild(nullptr); n; n = t->GetNextSibling(n))
            if (t->Text(n, 0) == Kind) {
                if (Group.isEmpty())
                    return n;
                for (PVirtualNode c = t->GetFirstChild(n); c; c = t->GetNextSibling(c))
                    if (t->Text(c, 0) == Group)
                        return c;
            }
        return nullptr;
    }
    // Focus the row, tick the keys in the pickers, close them up.
    void choose(PVirtualNode Node, const QString &Teachers, const QString &Rooms)
    {
        ASSERT_TRUE(Node);
        m_form->GridTypes->SetFocusedNode(Node);
        // The handler is called directly so that the pickers stand for this row before their ticks
        // are changed below; the order focus, ticks, close-up has to stay.
        m_form->GridTypesFocusChanged(Node);
        // All ticks are cleared first, so the given keys replace an earlier choice on the row
        // instead of adding to it. An empty string therefore means nobody or no room, which the
        // case of the missing choices uses to get a row with a teacher and no room.
        for (int i = 0; i < m_form->cbTeachers->Count(); ++i)
            m_form->cbTeachers->SetChecked(i, false);
        for (int i = 0; i < m_form->cbRooms->Count(); ++i)
            m_form->cbRooms->SetChecked(i, false);
        CheckComboSetKeys(m_form->cbTeachers, Teachers, u',');
        CheckComboSetKeys(m_form->cbRooms, Rooms, u',');
        // One close-up call, on the teachers' picker, comes after both pickers are set; the cases
        // then expect the teacher and the room on the row. Calling it between the two settings
        // would leave the new room out of what it sees.
        m_form->cbTeachersCloseUp();
    }
    void load(const QStringList &Groups)
    {
        // The groups must be ticked before the click: QAbstractButton::click() does nothing on a
        // disabled button, and the load button is disabled until a group has been ticked. Ticks
        // changed after the load have no rows in the tree.
        tick(Groups);
        m_form->LoadTypesButton->click();
    }
    // Teachers and rooms on every kind row.
    void staffAll()
    {
        // Needs all three kind rows, so it fits a tree with the lecture in it. After choosing an
        // existing stream plan the lecture is gone, and the case there calls choose() for the
        // seminar and the exam by itself.
        choose(node(QStringLiteral("Лекция")), QStringLiteral("97701"), QStringLiteral("97851"));
        choose(node(QStringLiteral("Семинар")), QStringLiteral("97702"), QStringLiteral("97852"));
        choose(node(QStringLiteral("Экзамен")), QStringLiteral("97701"), QStringLiteral("97851"));
    }
    QStringList rows(const QString &Sql) const
    {
        QStringList r;
        // The query has to return one text with its parts joined by ';' in a fixed order, since
        // the parts are compared as a list. A part that held a ';' itself would be split in two.
        const QString text = db().scalar(Sql);
        // Splitting an empty string gives a list with one empty entry, so an empty or null result
        // is kept apart and comes back as an empty list.
        if (!text.isEmpty())
            r = text.split(u';');
        return r;
    }
    // Runs the generation answering the message boxes in turn; their texts.
    QStringList produce(const QStringList &Presses)
    {
        // The driver and its answers must be in place before the click, because the click returns
        // only after the run's modal boxes have been closed. The returned texts are compared as a
        // whole list, which checks the number and the order of the boxes as well as their wording.
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            driver.press(p);
        m_form->ProduceCTP->click();
        QStringList r;
        for (const auto &box : driver.seen())
            r << box.text;
        return r;
    }

    // Built in SetUp and released in TearDown, so it is valid throughout a case's body. The
    // vocabulary case needs texts read later and builds a form of its own.
    std::unique_ptr<TThemePlanToCTPForm> m_form;
};

// SetUp chose nothing but the school year, so each value found here comes from the plan itself or
// from a list that offers a single row.
TEST_F(Generation, ThePlanFixesTheCascadeAndLoneRowsAreChosen)
{
    TThemePlanToCTPForm *f = m_form.get();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Формирование КТП"));
    EXPECT_EQ(f->cbCurriculum->currentText(), QStringLiteral("УП МСВ 2024"));
    EXPECT_EQ(items(f->cbCourse), QStringList{QStringLiteral("Общая тактика (Б1.О.10)")});
    EXPECT_EQ(f->cbCC->currentText(), QStringLiteral("РП по общей тактике"));
    EXPECT_EQ(f->cbPlan->currentText(), QStringLiteral("ТП по общей тактике"));
    EXPECT_EQ(items(f->cbKurs), QStringList{QStringLiteral("2 курс")});
    EXPECT_EQ(f->cbKurs->currentIndex(), 0);
    EXPECT_EQ(GetSelectedKey(f->cbTerm, 0), 97043);
    // The third semester is the first of the second course year: the autumn period.
    EXPECT_EQ(items(f->MainTerm), QStringList{QStringLiteral("Осенний семестр 2026")});
    EXPECT_EQ(GetSelectedKey(f->MainTerm, 0), 97011);
    EXPECT_EQ(items(f->MainFaculty), (QStringList{QStringLiteral("Все"), QStringLiteral("КФ")}));
    QStringList groups;
    for (int i = 0; i < f->GroupList->topLevelItemCount(); ++i)
        groups << f->GroupList->topLevelItem(i)->text(0);
    EXPECT_EQ(groups, (QStringList{QStringLiteral("МСВ-21"), QStringLiteral("МСВ-22")}));
    // The entry is spelled in small letters until SpeedButton1 is clicked; afterwards the list
    // starts with "Создать новый", as the case with an existing stream plan expects. The two texts
    // are not interchangeable.
    EXPECT_EQ(items(f->cbStreams), QStringList{QStringLiteral("создать новый")});
    // No group is ticked yet, so neither loading nor generating is possible.
    EXPECT_FALSE(f->LoadTypesButton->isEnabled());
    EXPECT_FALSE(f->ProduceCTP->isEnabled());
    EXPECT_FALSE(f->Panel4->isEnabled());
}

TEST_F(Generation, TheTreeHoldsTheKindsWithAGroupRowPerTickedGroup)
{
    load({QStringLiteral("МСВ-21"), QStringLiteral("МСВ-22")});
    EXPECT_TRUE(m_form->LoadTypesButton->isEnabled());
    EXPECT_EQ(m_form->edtTitle->text(), QStringLiteral("Общая тактика"));
    // Three kinds with two group rows each make nine rows. The lecture starts as "поток", the
    // seminar and the exam as "группа", and each group row repeats the form of its kind.
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("Лекция|поток||"), QStringLiteral("  МСВ-21|группа||"), QStringLiteral("  МСВ-22|группа||"),
                                   QStringLiteral("Семинар|группа||"), QStringLiteral("  МСВ-21|группа||"), QStringLiteral("  МСВ-22|группа||"),
                                   QStringLiteral("Экзамен|группа||"), QStringLiteral("  МСВ-21|группа||"), QStringLiteral("  МСВ-22|группа||")}));
    // A stream kind starts collapsed, as its groups have no choice of their own; the group kinds
    // start open.
    EXPECT_FALSE(m_form->GridTypes->Expanded(node(QStringLiteral("Лекция"))));
    EXPECT_TRUE(m_form->GridTypes->Expanded(node(QStringLiteral("Семинар"))));
    EXPECT_TRUE(m_form->ProduceCTP->isEnabled());
    // The kind row's choice goes down to its groups; a stream kind locks them.
    choose(node(QStringLiteral("Семинар")), QStringLiteral("97702"), QStringLiteral("97852"));
    // mid(3, 3) cuts out the seminar's block: rows 0 to 2 belong to the lecture, 3 is the seminar
    // and 4 and 5 are its groups.
    EXPECT_EQ(tree().mid(3, 3), (QStringList{QStringLiteral("Семинар|группа|Орлов А.В.|КТ-1 Класс тактики"),
                                             QStringLiteral("  МСВ-21|группа|Орлов А.В.|КТ-1 Класс тактики"),
                                             QStringLiteral("  МСВ-22|группа|Орлов А.В.|КТ-1 Класс тактики")}));
    m_form->GridTypesFocusChanged(node(QStringLiteral("Лекция"), QStringLiteral("МСВ-21")));
    EXPECT_TRUE(m_form->cbStream->isChecked());
    EXPECT_FALSE(m_form->cbStream->isEnabled());
    EXPECT_FALSE(m_form->cbTeachers->isEnabled());
    // The teacher picker offers the discipline's working staff.
    EXPECT_EQ(m_form->cbTeachers->Items(), (QStringList{QStringLiteral("Орлов А.В."), QStringLiteral("Сидоров П.И.")}));
    // Ticking another group asks for a new load first.
    tick({QStringLiteral("МСВ-21")});
    EXPECT_FALSE(m_form->ProduceCTP->isEnabled());
}

// Four runs, each stopped by the next gap from the top: the lecture has no teacher, then a teacher
// but no room; with the lecture complete the seminar lacks a teacher; with the seminar complete
// the exam lacks a room.
TEST_F(Generation, MissingChoicesAreRefusedInOrderBeforeAnythingIsWritten)
{
    load({QStringLiteral("МСВ-21")});
    const QStringList ok{QStringLiteral("Ок")};
    QStringList warnings = produce(ok);
    choose(node(QStringLiteral("Лекция")), QStringLiteral("97701"), QString());
    warnings += produce(ok);
    choose(node(QStringLiteral("Лекция")), QStringLiteral("97701"), QStringLiteral("97851"));
    warnings += produce(ok);
    choose(node(QStringLiteral("Семинар")), QStringLiteral("97702"), QStringLiteral("97852"));
    // The choice is made on the group row alone and the exam's kind row stays empty. The warning
    // is still about the room and not the teacher, so for a group kind the check looks at the
    // group rows.
    choose(node(QStringLiteral("Экзамен"), QStringLiteral("МСВ-21")), QStringLiteral("97701"), QString());
    warnings += produce(ok);
    EXPECT_EQ(warnings,
              (QStringList{QStringLiteral("Укажите преподавателя"), QStringLiteral("Укажите кабинет"), QStringLiteral("Укажите преподавателя"),
                           QStringLiteral("Укажите кабинет")}));
    // The refused group row of the exam has the focus.
    EXPECT_EQ(m_form->GridTypes->FocusedNode(), node(QStringLiteral("Экзамен"), QStringLiteral("МСВ-21")));
    // Filtered by group because МСВ-22 has a stored plan from the start; МСВ-21 has none, so any
    // row here would come from a refused run.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning where gid = 97201")).toInt(), 0);
    m_form->cbPlan->setCurrentIndex(-1);
    // The button is enabled by hand, since a click on a disabled one would do nothing and no box
    // would come. The exam still has no room at this point, so the answer about the plan also
    // shows that the plan is checked before the rows of the tree.
    m_form->ProduceCTP->setEnabled(true);
    EXPECT_EQ(produce(ok), QStringList{QStringLiteral("Выберите тем. план")});
}

TEST_F(Generation, ANewStreamPlanTakesTheLecturesAndTheGroupItemsFollowThem)
{
    // МСВ-22 starts with a stored plan. Left in place it would add the question "КТП уже
    // сформировано" to the list expected below, and the unfiltered queries would find its row too.
    run(QStringLiteral("DELETE FROM complex_thematic_planning WHERE gid = 97202"));
    load({QStringLiteral("МСВ-21"), QStringLiteral("МСВ-22")});
    staffAll();
    // Both groups are in stream 97501 with lectures: go on for each.
    EXPECT_EQ(produce({QStringLiteral("Да"), QStringLiteral("Да"), QStringLiteral("Ок")}),
              (QStringList{QStringLiteral("Для группы МСВ-21 уже сформировано  КТП потоков. Продолжить?"),
                           QStringLiteral("Для группы МСВ-22 уже сформировано  КТП потоков. Продолжить?"), QStringLiteral("КТП сформированы")}));
    // Each plan's title is the form's title followed by the group in brackets. The query needs no
    // filter, as the run's two plans are the only ones in the table.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', title, id_school_year, id_curriculum_course, id_termslist, id_term, course_tema_plan), "
                                  "';' order by gid) from complex_thematic_planning")),
              (QStringList{QStringLiteral("Общая тактика [МСВ-21]|97001|97181|97043|97011|97401"),
                           QStringLiteral("Общая тактика [МСВ-22]|97001|97181|97043|97011|97401")}));
    // The lecture hours are the sum of the two stream lessons, 4 + 2 = 6, and the seminar has its
    // 2. The exam gets no row of scheduled hours.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', p.gid, s.id_event_type, s.scheduled_hours), ';' order by p.gid, s.id_event_type) from "
                                  "complex_thematic_planning_sheduled s join complex_thematic_planning p on p.id_ctp = s.id_ctp")),
              (QStringList{QStringLiteral("97201|47|2"), QStringLiteral("97201|51|6"), QStringLiteral("97202|47|2"), QStringLiteral("97202|51|6")}));
    const int stream = db().scalar(QStringLiteral("select id_ctps from complex_thematic_planning_stream where title = 'Общая тактика'")).toInt();
    // Fatal, because the id goes into every query below; a missing stream would read as 0 and make
    // them all fail without saying why.
    ASSERT_GT(stream, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select concat_ws('|', id_school_year, id_termslist, id_term, id_event_type) from complex_thematic_planning_stream "
                                         "where id_ctps = %1").arg(stream)),
              QStringLiteral("97001|97043|97011|{51}"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', gid, id_curriculum_course, is_main, course_tema_plan), ';' order by gid) from "
                                  "complex_thematic_planning_stream_groups where id_ctps = %1").arg(stream)),
              (QStringList{QStringLiteral("97201|97181|-1|97401"), QStringLiteral("97202|97181|-1|97401")}));
    // The lectures are numbered from 1 in both "order" and ctpso_group, and each has an
    // organization row of its own, so the join gives one line per lesson. Both groups share that
    // line as {97201,97202} instead of having one each.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', i.\"order\", i.ctpso_group, i.hours, i.hours_per_lesson, o.oid, o.course_tema_detail, g.gid, "
                                  "g.mid, g.rid), ';' order by i.\"order\") from complex_thematic_planning_stream_items i join "
                                  "complex_thematic_planning_stream_organizations o on o.id_ctps = i.id_ctps and o.ctpso_group = i.ctpso_group join "
                                  "complex_thematic_planning_stream_items_groups g on g.id_ctpsi = i.id_ctpsi where i.id_ctps = %1").arg(stream)),
              (QStringList{QStringLiteral("1|1|4|4|97801|97901|{97201,97202}|{97701}|{97851}"),
                           QStringLiteral("2|2|2|2|97801|97902|{97201,97202}|{97701}|{97851}")}));
    // The id is assigned by the run, so the next query prints after_id_ctpsi as its distance from
    // this one: 0 is a link to the second lecture, and -1 stands for the null of an item without a
    // link.
    const int last = db().scalar(QStringLiteral("select id_ctpsi from complex_thematic_planning_stream_items where id_ctps = %1 and \"order\" = 2").arg(stream)).toInt();
    // The seminar follows the second lecture; the exam comes last, unlinked.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', i.gid, i.event_tools_id, i.oid, i.hours, i.\"order\", i.hours_per_lesson, "
                                  "coalesce(i.after_id_ctpsi - %1, -1), i.course_tema_detail, i.mid, i.rid, i.works, i.checked_work), ';' order by i.gid, "
                                  "i.\"order\") from complex_thematic_planning_items i").arg(last)),
              (QStringList{QStringLiteral("97201|47|97802|2|3|2|0|97903|{97702}|{97852}|0|0"), QStringLiteral("97201|54|-3|1|4|2|-1|0|{97701}|{97851}|0|0"),
                           QStringLiteral("97202|47|97802|2|3|2|0|97903|{97702}|{97852}|0|0"),
                           QStringLiteral("97202|54|-3|1|4|2|-1|0|{97701}|{97851}|0|0")}));
}

// A run refused midway (the third group item) leaves no plan, no stream and
// no item; the next run builds each group's plan once.
TEST_F(Generation, ARunRefusedMidwayLeavesNothingAndTheNextBuildsEachPlanOnce)
{
    run(QStringLiteral("DELETE FROM complex_thematic_planning WHERE gid = 97202"));
    // Six row counts joined into one text, one for each of the main tables a run writes to, so a
    // single comparison before and after shows whether any of them kept a row.
    const QString written = QStringLiteral(
        "select concat_ws('|', (select count(*) from complex_thematic_planning), (select count(*) from "
        "complex_thematic_planning_stream), (select count(*) from complex_thematic_planning_stream_groups), (select count(*) "
        "from complex_thematic_planning_stream_items), (select count(*) from complex_thematic_planning_items), (select count(*) "
        "from complex_thematic_planning_sheduled))");
    const QString before = db().scalar(written);
    // QTest::mouseClick sends mouse events to the widget, unlike click() in produce(), so the form
    // has to be on the screen.
    m_form->show();
    load({QStringLiteral("МСВ-21"), QStringLiteral("МСВ-22")});
    staffAll();
    // The run's error goes on to the application's handler.
    bool failed = false;
    const auto press = [this, &failed](const QStringList &Presses) {
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            driver.press(p);
        // The exception is caught inside the lambda so that the texts of the boxes shown before
        // the failure can still be returned and compared.
        try {
            QTest::mouseClick(m_form->ProduceCTP, Qt::LeftButton);
        } catch (const std::exception &) {
            failed = true;
        }
        QStringList r;
        for (const auto &box : driver.seen())
            r << box.text;
        return r;
    };
    const QStringList asked{QStringLiteral("Для группы МСВ-21 уже сформировано  КТП потоков. Продолжить?"),
                            QStringLiteral("Для группы МСВ-22 уже сформировано  КТП потоков. Продолжить?")};
    {
        // Two groups with a seminar and an exam each make four inserts, and the third is refused,
        // so rows of the same run are already written when it fails. The trigger lives only in
        // this block: the second run below has to find it gone.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("complex_thematic_planning_items"), QStringLiteral("INSERT"),
                                            QStringLiteral("пункт не принимается"), xp::testing::RefusingTrigger::AtStatement, 3);
        EXPECT_EQ(press({QStringLiteral("Да"), QStringLiteral("Да")}), asked);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(db().scalar(written), before);
    // The lambda only ever sets the flag, so it is cleared before the second run.
    failed = false;
    // Nothing of the refused run is asked about: the same questions, once each.
    EXPECT_EQ(press({QStringLiteral("Да"), QStringLiteral("Да"), QStringLiteral("Ок")}), asked + QStringList{QStringLiteral("КТП сформированы")});
    EXPECT_FALSE(failed);
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', gid, title, (select count(*) from complex_thematic_planning_items i "
                                  "where i.id_ctp = p.id_ctp)), ';' order by gid) from complex_thematic_planning p")),
              (QStringList{QStringLiteral("97201|Общая тактика [МСВ-21]|2"), QStringLiteral("97202|Общая тактика [МСВ-22]|2")}));
    // One stream in total: the refused run left none behind that the second would have doubled.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream where title = 'Общая тактика'")),
              QStringLiteral("1"));
}

TEST_F(Generation, WithoutAStreamKindEveryLessonIsAGroupItemAndNoStreamIsWritten)
{
    run(QStringLiteral("DELETE FROM complex_thematic_planning WHERE gid = 97202"));
    // A programme serving a second curriculum detail gets each final-control item once per detail.
    run(QStringLiteral("UPDATE curriculum_course SET id_curr_details = '{97173}' WHERE id_curriculum_course = 97181"));
    load({QStringLiteral("МСВ-22")});
    PVirtualNode lectures = node(QStringLiteral("Лекция"));
    // cbStream acts on the row last focused, so the lecture is focused first, then the box is
    // cleared and its handler called. The staff is chosen after that, when the lecture already
    // counts as a group kind.
    m_form->GridTypesFocusChanged(lectures);
    m_form->cbStream->setChecked(false);
    m_form->cbStreamClick();
    staffAll();
    EXPECT_EQ(tree().value(0), QStringLiteral("Лекция|группа|Сидоров П.И.|101 Аудитория 101"));
    // Streams exist before the run, so the number is compared with the earlier one and not with
    // zero.
    const int streams = db().scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream")).toInt();
    // МСВ-22 attends a stream with lectures, yet no question comes before the final box: with no
    // stream kind there is no new stream to ask about.
    EXPECT_EQ(produce({QStringLiteral("Ок")}), QStringList{QStringLiteral("КТП сформированы")});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream")).toInt(), streams);
    // Both lectures are now items of the group, numbered in one sequence with the seminar; none is
    // linked to a stream lesson. The exam stands twice, as 4 and 5, once for each curriculum
    // detail.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', event_tools_id, \"order\", coalesce(after_id_ctpsi, 0), course_tema_detail, mid), ';' order "
                                  "by \"order\") from complex_thematic_planning_items")),
              (QStringList{QStringLiteral("51|1|0|97901|{97701}"), QStringLiteral("51|2|0|97902|{97701}"), QStringLiteral("47|3|0|97903|{97702}"),
                           QStringLiteral("54|4|0|0|{97701}"), QStringLiteral("54|5|0|0|{97701}")}));
}

TEST_F(Generation, AnExistingStreamPlanLinksTheGroupItemsToItsLessons)
{
    // The group is ticked before SpeedButton1 is clicked, and the stream plans offered then
    // include the one of the fixture rows that holds it.
    tick({QStringLiteral("МСВ-21")});
    m_form->SpeedButton1->click();
    EXPECT_EQ(items(m_form->cbStreams),
              (QStringList{QStringLiteral("Создать новый"), QStringLiteral("Все"), QStringLiteral("Лекции по общей тактике")}));
    EXPECT_EQ(m_form->cbStreams->currentIndex(), 0);
    // Index 2 is stream 97503, behind the two fixed entries; its lessons are 97611 and 97612.
    m_form->cbStreams->setCurrentIndex(2);
    m_form->LoadTypesButton->click();
    // The stream's kinds are gone; nothing starts as a stream kind.
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("Семинар|группа||"), QStringLiteral("  МСВ-21|группа||"), QStringLiteral("Экзамен|группа||"),
                                   QStringLiteral("  МСВ-21|группа||")}));
    m_form->GridTypesFocusChanged(node(QStringLiteral("Семинар")));
    EXPECT_FALSE(m_form->cbStream->isEnabled());
    choose(node(QStringLiteral("Семинар")), QStringLiteral("97702"), QStringLiteral("97852"));
    choose(node(QStringLiteral("Экзамен")), QStringLiteral("97701"), QStringLiteral("97851"));
    const int streams = db().scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream")).toInt();
    EXPECT_EQ(produce({QStringLiteral("Ок")}), QStringList{QStringLiteral("КТП сформированы")});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream")).toInt(), streams);
    // The two stream lessons count as 1 and 2, so the seminar gets 3 and hangs on the later lesson
    // 97612; the exam gets 4 and no link.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws('|', event_tools_id, \"order\", coalesce(after_id_ctpsi, 0)), ';' order by \"order\") from "
                                  "complex_thematic_planning_items where gid = 97201")),
              (QStringList{QStringLiteral("47|3|97612"), QStringLiteral("54|4|0")}));
    // The lectures' 6 hours come from the lessons the chosen stream already had, 4 + 2, though the
    // run wrote no lecture itself.
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(concat(id_event_type, ':', scheduled_hours), ',' order by id_event_type) from "
                                         "complex_thematic_planning_sheduled")),
              QStringLiteral("47:2,51:6"));
}

TEST_F(Generation, AllInTheStreamSelectorFailsEveryTickedGroup)
{
    tick({QStringLiteral("МСВ-21"), QStringLiteral("МСВ-22")});
    m_form->SpeedButton1->click();
    // Index 1 is "Все", which is no stream plan. The lecture row stays in the tree in this case,
    // so staffAll() can be used.
    m_form->cbStreams->setCurrentIndex(1);
    m_form->LoadTypesButton->click();
    staffAll();
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    driver.press(QStringLiteral("Ок"));
    m_form->ProduceCTP->click();
    QStringList seen;
    for (const auto &box : driver.seen())
        seen << box.text;
    // The question about the stored plan of МСВ-22 comes before the membership check, and the
    // refusal then names both groups at once with the selector's text in the place of a title.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Для группы МСВ-22 КТП уже сформировано. Продолжить?"),
                                 QStringLiteral("Группы МСВ-21, МСВ-22 не входят в КТП потоков Все")}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning where gid = 97201")).toInt(), 0);
}

TEST_F(Generation, ASecondRunAsksPerGroupWithAPlanAndNoStopsIt)
{
    // Both groups are in stream 97501, whose lectures the new stream would hold again.
    load({QStringLiteral("МСВ-21"), QStringLiteral("МСВ-22")});
    staffAll();
    // МСВ-22 is asked about twice, first for its own plan and then for the stream. "Нет" at the
    // last question also drops МСВ-21, which had been agreed to: the single plan counted below is
    // the one stored before the run.
    EXPECT_EQ(produce({QStringLiteral("Да"), QStringLiteral("Да"), QStringLiteral("Нет")}), (QStringList{QStringLiteral("Для группы МСВ-21 уже сформировано  КТП потоков. Продолжить?"),
                                                                        QStringLiteral("Для группы МСВ-22 КТП уже сформировано. Продолжить?"),
                                                                        QStringLiteral("Для группы МСВ-22 уже сформировано  КТП потоков. Продолжить?")}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning")).toInt(), 1);
}

TEST_F(Generation, NoTickedGroupWritesOnlyTheStreamPlanWithEmptyGroupArrays)
{
    // Ticked and unticked again: the load button is on, no group is ticked.
    tick({QStringLiteral("МСВ-21")});
    load({});
    // Only the lecture needs a teacher and a room: without ticked groups the seminar and the exam
    // have no group rows to check.
    choose(node(QStringLiteral("Лекция")), QStringLiteral("97701"), QStringLiteral("97851"));
    const int plans = db().scalar(QStringLiteral("select count(*) from complex_thematic_planning")).toInt();
    EXPECT_EQ(produce({QStringLiteral("Ок")}), QStringList{QStringLiteral("КТП сформированы")});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning")).toInt(), plans);
    // One empty array for each of the two lectures: the stream's lessons are written even though
    // nobody attends them.
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(g.gid::text, ';') from complex_thematic_planning_stream_items_groups g join "
                                         "complex_thematic_planning_stream_items i on i.id_ctpsi = g.id_ctpsi join complex_thematic_planning_stream s on "
                                         "s.id_ctps = i.id_ctps where s.title = 'Общая тактика'")),
              QStringLiteral("{};{}"));
}

// More than a hundred ticked groups: every one gets its plan.
TEST_F(Generation, EveryOneOfManyTickedGroupsGetsItsPlan)
{
    run(QStringLiteral("INSERT INTO groupname (gid, name, syid, f_militaryprofession, idfaculty) SELECT 98000 + n, 'МСВ-2' || lpad(n::text, 3, '0'), "
                       "97021, 97141, 97131 FROM generate_series(1, 101) n; INSERT INTO group_history (gid, school_year, name, year) SELECT 98000 + n, "
                       "97001, 'МСВ-2' || lpad(n::text, 3, '0'), 2 FROM generate_series(1, 101) n"));
    // The form was opened before these groups existed, so the list is read again; without it
    // tick() would pass over all the new names.
    m_form->MainFacultyChange();
    QStringList names;
    // The names must match what lpad built in the SQL: n = 7 gives МСВ-2007 and n = 101 gives
    // МСВ-2101.
    for (int n = 1; n <= 101; ++n)
        names << QStringLiteral("МСВ-2%1").arg(n, 3, 10, QChar(u'0'));
    load(names);
    choose(node(QStringLiteral("Лекция")), QStringLiteral("97701"), QStringLiteral("97851"));
    choose(node(QStringLiteral("Семинар")), QStringLiteral("97702"), QStringLiteral("97852"));
    choose(node(QStringLiteral("Экзамен")), QStringLiteral("97701"), QStringLiteral("97851"));
    EXPECT_EQ(produce({QStringLiteral("Ок")}), QStringList{QStringLiteral("КТП сформированы")});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(distinct gid) from complex_thematic_planning where gid > 98000")).toInt(), 101);
    // Group 98101 is the last of the 101. Its two items are the seminar and the exam; the lectures
    // are in the stream.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from complex_thematic_planning_items where gid = 98101")).toInt(), 2);
}

TEST_F(Generation, TheFormsTextsTakeTheVocabulary)
{
    run(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Сформировать КТП', 'Сформировать план'), "
                       "('Формирование КТП', 'Формирование плана')"));
    // m_form was built before the words were inserted, so the stored terms are refreshed first and
    // a second form is built after that.
    dm().RefreshLocalInfo();
    TThemePlanToCTPForm form;
    EXPECT_EQ(form.ProduceCTP->text(), QStringLiteral("Сформировать план"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Формирование плана"));
}

} // namespace
} // namespace stream_tests

namespace {

class GenerationDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(GenerationDemo, TheLessonPlanOfGeneralTacticsServesBothFirstCourseGroups)
{
    TThemePlanToCTPForm f;
    // The demo plan is looked up by its name, so the case does not depend on its id.
    f.OpenForPlan(scalar(QStringLiteral("select id from course_tema_plan where name = 'Поурочный тематический план по общей тактике'")).toInt());
    EXPECT_EQ(f.cbKurs->currentText(), QStringLiteral("1 курс"));
    EXPECT_EQ(f.cbTerm->currentText(), QStringLiteral("2 семестр"));
    QStringList groups;
    for (int i = 0; i < f.GroupList->topLevelItemCount(); ++i) {
        groups << f.GroupList->topLevelItem(i)->text(0);
        f.GroupList->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    EXPECT_EQ(groups, (QStringList{QStringLiteral("111"), QStringLiteral("112")}));
    f.LoadTypesButton->click();
    QStringList kinds;
    TVirtualStringTree *t = f.GridTypes;
    // Only the kind rows are walked; the number after the slash counts their children, one for
    // each of the two groups ticked above.
    for (PVirtualNode n = t->GetFirstChild(nullptr); n; n = t->GetNextSibling(n))
        kinds << t->Text(n, 0) + u'/' + QString::number(t->ChildCount(n));
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("Лекция/2"), QStringLiteral("Групповое упражнение/2"),
                                  QStringLiteral("Практическое занятие/2")}));
    EXPECT_TRUE(f.ProduceCTP->isEnabled());
}


} // namespace
