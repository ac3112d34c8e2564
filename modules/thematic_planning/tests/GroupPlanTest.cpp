// The complex thematic plan of a group against the real database: the new
// plan's cascade, validation and first save, the hours to schedule, the
// proposals and the list of plans.

#include "QStringPrintTo.h"
#include "StreamPlanFixture.h"
#include "TestModuleShell.h"
#include "ThematicPlanOpeners.h"

#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpComplexThematicPlanningEditFormUnit.h"
#include "xpComplexThematicPlanningLookFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QSignalBlocker>
#include <QSpinBox>

#include <functional>
#include <QTabWidget>

#include <memory>
#include <ostream>

namespace stream_tests {
namespace {

using Plan = TxpComplexThematicPlanningEditForm;

// The plan of МСВ-21 with its scheduled hours (one added kind), a credit and
// an exam in the semester, an own item and two proposals.
const char *const GroupPlans = R"(
INSERT INTO eventtools (typeid, alias, typename) VALUES (110, 'Зч', 'Зачет (часы)'), (54, 'Э', 'Экзамен')
  ON CONFLICT (typeid) DO UPDATE SET typename = EXCLUDED.typename;
UPDATE curriculum_course_details SET eyid = 97032 WHERE id_curriculum_course_details IN (97301, 97302, 97303);
UPDATE curriculum_course_details SET interm_test = 2 WHERE id_curriculum_course_details = 97303;
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, "order", oid, test) VALUES
  (97304, 97181, 97043, 97032, 3, -3, 1);
INSERT INTO complex_thematic_planning (id_ctp, title, id_school_year, id_term, id_termslist, gid, id_curriculum_course, course_tema_plan,
  start_from_week, status) VALUES
  (97951, 'КТП МСВ-21: общая тактика', 97001, 97011, 97043, 97201, 97181, 97401, 0, 0);
INSERT INTO complex_thematic_planning_sheduled (id_ctp, id_event_type, scheduled_hours) VALUES
  (97951, 51, 36), (97951, 45, 6);
INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, event_tools_id, gid, oid, hours, hours_per_lesson, "order") VALUES
  (97961, 97951, 47, 97201, 97802, 3.5, 2, 0);
INSERT INTO complex_thematic_planning_notes (id_ctp, mid, note, date) VALUES
  (97951, 97701, 'Семинары ставить после лекций', '2026-09-05 12:00:00'),
  (97951, 97702, 'Учесть полевой выход', '2026-09-06 09:00:00');
)";

// Each case works on the rows of GroupPlans: plan 97951 of МСВ-21 with scheduled hours, one
// seminar of its own and two proposals. The edit form comes from CreateEditForm and is kept in
// m_ref. Most cases call the form's handlers directly; those about saving proposals click the
// buttons with the mouse.
class GroupPlan : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        run(QString::fromUtf8(GroupPlans));
    }
    // The list form is released before the base class takes down what it set up.
    void TearDown() override
    {
        m_list.reset();
        StreamTest::TearDown();
    }
    // An Id of 0 opens a new plan. The pointer is only borrowed: m_ref owns the form, so another
    // open() or m_ref.reset() ends its use. The checks are non-fatal because GoogleTest's ASSERT
    // macros need a function returning void; a form of another type gives null, which the callers
    // test.
    Plan *open(int Id)
    {
        m_ref = CreateEditForm(QStringLiteral("complex_thematic_planning"), QStringLiteral("id_ctp"), nullptr, QString(), Id);
        auto *f = qobject_cast<Plan *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // A missing key ends only this helper and the case goes on, so the message names the combo and
    // the key that failed; later failures in the same case usually follow from it.
    static void choose(TcxComboBox *Combo, qint64 Key) { ASSERT_TRUE(SelectComboByKey(Combo, Key)) << Combo->objectName().toStdString() << " " << Key; }
    static QStringList items(TcxComboBox *Combo)
    {
        QStringList r;
        for (int i = 0; i < Combo->count(); ++i)
            r << Combo->itemText(i);
        return r;
    }
    // One text per row as "kind|name|planned|scheduled", an empty cell staying empty. The last row
    // is the total, under kind -1.
    static QStringList hours(Plan *F)
    {
        QStringList r;
        for (TcxTreeListNode *n : Plan::GridRows(F->GridByType)) {
            QStringList cells;
            for (TcxTreeListColumn *c : {F->ColByTypeKind, F->ColByTypeType, F->ColByTypeHoursPlan, F->ColByTypeHoursScheduled})
                cells << Plan::Cell(n, c).toString();
            r << cells.join(u'|');
        }
        return r;
    }
    // A new plan of МСВ-21 for the autumn period up to the group.
    Plan *newPlan()
    {
        // The choices go from the top down, since each one fills the lists that follow: the year
        // gives the periods, the year of study the curricula, the curriculum the disciplines. No
        // group is chosen, because for the autumn period both groups already have a plan; the
        // caller changes the period, chooses the programme again and calls LoadPlanGroups().
        Plan *f = open(0);
        if (!f)
            return nullptr;
        f->MainTitle->setText(QStringLiteral("КТП МСВ-21: общая тактика (весна)"));
        choose(f->MainSchoolYear, 97001);
        choose(f->MainEducationYear, 97032);
        choose(f->MainTerm, 97011);
        choose(f->MainCurriculum, 97161);
        choose(f->MainCourse, 97111);
        choose(f->MainCurrCourse, 97181);
        return f;
    }
    // The proposals' page, chosen on its tab.
    static void showNotes(Plan *F)
    {
        // The form is shown first, because the click goes to the tab's rectangle on the bar. The
        // page's tab is hidden for a new plan, so this is for stored plans.
        F->show();
        QTabBar *bar = F->Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(F->Pages->indexOf(F->TabNotes)).center());
        ASSERT_EQ(F->Pages->currentWidget(), F->TabNotes);
    }
    // Used by the case of the list alone; it stays null in all the others.
    std::unique_ptr<TxpComplexThematicPlanningLookForm> m_list;
};

TEST_F(GroupPlan, ANewPlanCascadesToTheGroupsWithoutAPlan)
{
    Plan *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Проект"));
    // A plan that is not stored yet has only its main page to work on: the hours are disabled and
    // the proposals hidden until the first save.
    EXPECT_FALSE(f->Pages->isTabEnabled(f->Pages->indexOf(f->TabByTypes)));
    EXPECT_FALSE(f->Pages->isTabVisible(f->Pages->indexOf(f->TabNotes)));
    EXPECT_EQ(f->Pages->currentWidget(), f->TabMain);
    choose(f->MainSchoolYear, 97001);
    EXPECT_EQ(items(f->MainTerm), (QStringList{QStringLiteral("Осенний семестр 2026"), QStringLiteral("Весенний семестр 2027")}));
    choose(f->MainEducationYear, 97032);
    EXPECT_EQ(items(f->MainCurriculum), (QStringList{QStringLiteral("УП МСВ 2024"), QStringLiteral("УП связи 2025")}));
    EXPECT_EQ(items(f->MainEducationTerm), (QStringList{QStringLiteral("3 семестр"), QStringLiteral("4 семестр")}));
    // The second period of the second course year is its second semester.
    choose(f->MainTerm, 97012);
    EXPECT_EQ(GetSelectedKey(f->MainEducationTerm, 0), 97044);
    // Going back to the first period moves the semester back as well, so the semester follows the
    // period each time and not just on the first choice.
    choose(f->MainTerm, 97011);
    EXPECT_EQ(GetSelectedKey(f->MainEducationTerm, 0), 97043);
    choose(f->MainCurriculum, 97161);
    // "Все" is put in front of the cathedras; choosing the discipline below replaces it with the
    // discipline's own one.
    EXPECT_EQ(items(f->MainCathedra), (QStringList{QStringLiteral("Все"), QStringLiteral("КТ")}));
    EXPECT_EQ(items(f->MainCourse), QStringList{QStringLiteral("Общая тактика Б1.О.10")}) << "a discipline with a cathedra";
    choose(f->MainCourse, 97111);
    EXPECT_EQ(GetSelectedKey(f->MainCathedra, 0), 97121) << "the discipline's main cathedra";
    choose(f->MainCurrCourse, 97181);
    EXPECT_EQ(f->ProgrammeVersion, 2);
    EXPECT_EQ(items(f->MainThemes), QStringList{QStringLiteral("ТП по общей тактике")});
    // Both groups have a plan of this programme, semester and period.
    EXPECT_TRUE(items(f->MainGroup).isEmpty());
    // The spring period: the second semester of the course year; both free.
    choose(f->MainTerm, 97012);
    EXPECT_EQ(GetSelectedKey(f->MainEducationTerm, 0), 97044);
    // The programme is chosen again after the change of period and LoadPlanGroups() is called
    // directly, so the groups listed are those free in the spring period and not the empty list of
    // the autumn.
    choose(f->MainCurrCourse, 97181);
    f->LoadPlanGroups();
    EXPECT_EQ(items(f->MainGroup), (QStringList{QStringLiteral("МСВ-21"), QStringLiteral("МСВ-22")}));
    choose(f->MainGroup, 97202);
    // The list is filled anew here, which would drop the selection if the form did not restore it
    // by key.
    f->LoadPlanGroups();
    EXPECT_EQ(GetSelectedKey(f->MainGroup, 0), 97202) << "the chosen group stays chosen";
    choose(f->MainFaculty, 97132);
    EXPECT_TRUE(items(f->MainGroup).isEmpty()) << "another faculty";
}

TEST_F(GroupPlan, ValidationGoesInOrderAndTheFirstSaveWritesHeaderAndSubgroups)
{
    Plan *f = newPlan();
    ASSERT_TRUE(f);
    choose(f->MainTerm, 97012);
    choose(f->MainCurrCourse, 97181);
    f->LoadPlanGroups();
    choose(f->MainGroup, 97201);
    choose(f->MainThemes, 97401);
    // Expects exactly one box with this text, a false result and the main page in front.
    auto fails = [&](const QString &Text) {
        EXPECT_EQ(boxes([f] { EXPECT_FALSE(f->ValidateData()); }), QStringList{Text});
        EXPECT_EQ(f->Pages->currentWidget(), f->TabMain);
    };
    const QString title = f->MainTitle->text();
    // The fields stand in the order in which validation asks for them, and the texts below follow
    // the same order. All five are emptied first and then restored one by one, so each round
    // brings up the message of the next field.
    const QList<TcxComboBox *> order{f->MainSchoolYear, f->MainCurrCourse, f->MainEducationTerm, f->MainTerm, f->MainGroup};
    QList<int> kept;
    for (TcxComboBox *c : order) {
        kept << c->currentIndex();
        // Blocked signals keep the cascade quiet. Otherwise emptying the school year would refill
        // the lists below it, and the indexes kept here would no longer point at the same entries.
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(-1);
    }
    // A title of blanks counts as missing, and it is asked for before any of the combos.
    f->MainTitle->setText(QStringLiteral("  "));
    fails(QStringLiteral("Задайте название"));
    f->MainTitle->setText(title);
    const QStringList texts{QStringLiteral("Укажите учебный год"), QStringLiteral("Укажите учебную программу"), QStringLiteral("Укажите семестр"),
                            QStringLiteral("Укажите учебный период"), QStringLiteral("Укажите группу")};
    for (int i = 0; i < int(order.size()); ++i) {
        fails(texts[i]);
        const QSignalBlocker quiet(order[i]);
        order[i]->setCurrentIndex(kept[i]);
    }
    EXPECT_TRUE(f->ValidateData());
    // A kind given twice is refused; the seminar goes to subgroups.
    f->MainAddGroupingTypeButtonClick();
    // The row just added has the focus, which is how the case gets hold of it.
    TcxTreeListNode *row = f->GridMainGroupingType->GetFocusedNode();
    ASSERT_TRUE(row);
    row->setValue(f->ColMainGroupingTypeEventType->ItemIndex(), QStringLiteral("Семинар"));
    // The kind already stands in this very row and is still accepted: only other rows count as a
    // repetition.
    EXPECT_TRUE(f->ValidateGroupingKind(row, QStringLiteral("Семинар")).isEmpty());
    row->setValue(f->ColMainGroupingTypeGroupingType->ItemIndex(), QStringLiteral("Подгруппа"));
    // The value was put into the cell directly and not through an editor, so the handler of an
    // edited cell is called by hand.
    f->GroupingCellEdited(row, f->ColMainGroupingTypeGroupingType);
    f->MainAddGroupingTypeButtonClick();
    TcxTreeListNode *second = f->GridMainGroupingType->GetFocusedNode();
    EXPECT_EQ(f->ValidateGroupingKind(second, QStringLiteral("Семинар")), QStringLiteral("Вид занятия \"Семинар\" уже указан"));
    EXPECT_TRUE(f->ValidateGroupingKind(second, QStringLiteral("Нет такого")).isEmpty());
    EXPECT_TRUE(Plan::Cell(second, f->ColMainGroupingTypeEventType).toString().isEmpty()) << "a text that is no item is emptied";
    f->SaveData();
    const int id = f->PlanId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', title, id_school_year, id_term, id_termslist, gid, id_curriculum_course, "
                                    "course_tema_plan, status) from complex_thematic_planning where id_ctp = %1").arg(id)),
              QStringLiteral("КТП МСВ-21: общая тактика (весна):97001:97012:97044:97201:97181:97401:0"));
    // One row, although two were added: the second lost its text above and is not written without
    // a kind. "Подгруппа" is stored as 2.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', id_event_type, grouping_type), ' ') from complex_thematic_planning_grouping "
                                    "where id_ctp = %1").arg(id)),
              QStringLiteral("47:2"));
    // "Сохранить и продолжить" turns it into an existing plan.
    f->SaveAndKeepButtonClick();
    // After this save the pages that depend on a stored plan can be used, without the form being
    // opened again.
    EXPECT_TRUE(f->Pages->isTabEnabled(f->Pages->indexOf(f->TabByTypes)));
    EXPECT_TRUE(f->Pages->isTabVisible(f->Pages->indexOf(f->TabFiles)));
    EXPECT_FALSE(f->GridMainGroupingType->isEnabled()) << "the subgroup kinds are written with the first save only";
    EXPECT_EQ(Plan::GridRows(f->GridMainGroupingType).size(), 1);
}

TEST_F(GroupPlan, TheHoursToScheduleShowPlannedAddedCreditAndFinalControl)
{
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    // A stored plan opens on its scheme, whereas a new one opens on the main page.
    EXPECT_EQ(f->Pages->currentWidget(), f->TabByThemes);
    EXPECT_EQ(f->Files->DefaultFolder(), QStringLiteral("ctp\\97951\\"));
    // The planned total is 40 + 24 + 2 + 36 = 102 and the scheduled one 36 + 6 = 42. The practical
    // lessons are the added kind: they have scheduled hours and an empty planned cell, and they
    // stand between the kinds of the plan and the credit and exam.
    EXPECT_EQ(hours(f), (QStringList{QStringLiteral("51|Лекция|40|36"), QStringLiteral("47|Семинар|24|"),
                                     QStringLiteral("45|Практическое занятие||6"), QStringLiteral("110|Зачет (часы)|2|"),
                                     QStringLiteral("54|Экзамен|36|"), QStringLiteral("-1|ИТОГО|102|42")}));
    // The total row's -1 is left out, and a kind that is not in the grid counts as 0.0 hours.
    EXPECT_EQ(f->CollectHoursByTypeKinds(), (QList<int>{51, 47, 45, 110, 54}));
    EXPECT_EQ(f->GetScheduledHoursOfKind(51), 36.0);
    EXPECT_EQ(f->GetScheduledHoursOfKind(75), 0.0);
    // The plan's own group is listed for it, МСВ-22 with its plan is not.
    f->LoadPlanGroups();
    EXPECT_EQ(items(f->MainGroup), QStringList{QStringLiteral("МСВ-21")});
    // Only an added kind is deleted; one the scheme uses is refused.
    QList<TcxTreeListNode *> rows = Plan::GridRows(f->GridByType);
    // The lecture comes from the thematic plan, so the delete button leaves it alone without a
    // box: five kinds and the total remain.
    f->GridByType->SetFocusedNode(rows[0]);
    f->ByTypeDeleteButtonClick();
    EXPECT_EQ(Plan::GridRows(f->GridByType).size(), 6);
    // An item of the scheme uses the practical lessons.
    f->GridByThemesItems->Add()->setValue(f->ColByThemesItemsKind->ItemIndex(), 45);
    f->GridByType->SetFocusedNode(rows[2]);
    EXPECT_EQ(boxes([f] { f->ByTypeDeleteButtonClick(); }),
              QStringList{QStringLiteral("Удаление вида занятия невозможно, он уже используется в СЛС")});
    // The copy takes the planned hours; 7.5 is stored as 8, an emptied cell goes.
    f->ByTypeCopyButtonClick();
    // The copy gives 40 + 24 + 2 + 36 = 102, and the practical lessons, which have no planned
    // hours, keep their 6: together 108.
    EXPECT_EQ(hours(f).last(), QStringLiteral("-1|ИТОГО|102|108"));
    rows[1]->setValue(f->ColByTypeHoursScheduled->ItemIndex(), 7.5);
    rows[3]->setValue(f->ColByTypeHoursScheduled->ItemIndex(), QVariant());
    f->SaveData();
    // The credit, kind 110, is missing from the stored rows because its cell was emptied; the
    // seminar's 7.5 was rounded to 8.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', id_event_type, scheduled_hours), ' ' order by id_event_type) from "
                                    "complex_thematic_planning_sheduled where id_ctp = 97951")),
              QStringLiteral("45:6 47:8 51:40 54:36"));
}

TEST_F(GroupPlan, AKindIsAddedBeforeTheTotalRow)
{
    // Kind 45 is taken out of the stored hours first, so that there is a kind left to offer.
    run(QStringLiteral("delete from complex_thematic_planning_sheduled where id_ctp = 97951 and id_event_type = 45"));
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    QStringList offered;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The picker is modal, so what to do in it is queued before the button's handler is
        // called. Its rows are read before the choice is made, as choosing closes it.
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0) + u'|' + t->text(r, 1);
            picker->DataSource()->LocateID(45);
            picker->SelectButtonClick();
        });
        f->ByTypeAddButtonClick();
    }
    // The kinds already in the grid, 51, 47, 110 and 54, are not offered again.
    EXPECT_EQ(offered, QStringList{QStringLiteral("45|Практическое занятие")});
    // mid(4) skips those four kinds. The new row has no hours yet, so the total stays at 102 and
    // 36.
    EXPECT_EQ(hours(f).mid(4), (QStringList{QStringLiteral("45|Практическое занятие||"), QStringLiteral("-1|ИТОГО|102|36")}));
    EXPECT_FALSE(f->Modified) << "adding a kind marks nothing";
}

TEST_F(GroupPlan, OnlyOwnProposalsAreDeletedAndTheRightsFollowTheCathedra)
{
    installProposalDialog();
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    QList<TcxTreeListNode *> notes = Plan::GridRows(f->GridNotes);
    ASSERT_EQ(notes.size(), 2);
    // The proposals are listed by date: Сидоров's of the 5th first, then the one of the 6th by
    // 97702, who is the current user in these cases.
    EXPECT_EQ(Plan::Cell(notes[0], f->ColNotesTeacher).toString(), QStringLiteral("Сидоров П.И."));
    showNotes(f);
    f->GridNotes->SetFocusedNode(notes[0]);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->NotesDeleteButton, Qt::LeftButton); }),
              QStringList{QStringLiteral("Удалять можно только записи созданные текущим пользователем.")});
    // The user's own proposal goes without any box. The deletion and the new text are both looked
    // for in the database only after the save button.
    f->GridNotes->SetFocusedNode(notes[1]);
    QTest::mouseClick(f->NotesDeleteButton, Qt::LeftButton);
    const TShownProposal shown = propose(f->NotesAddButton, QStringLiteral(" Лекции в первой половине дня "));
    EXPECT_EQ(shown.Caption, QStringLiteral("Предложения по составлению расписания дисциплины Б1.О.10 Общая тактика"));
    EXPECT_EQ(shown.Authors, QStringLiteral("Орлов Андрей Викторович"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    // The blanks around the new text are gone in the stored note, and the deleted one no longer
    // appears.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', mid, note), ' / ' order by date) from complex_thematic_planning_notes "
                                    "where id_ctp = 97951")),
              QStringLiteral("97701:Семинары ставить после лекций / 97702:Лекции в первой половине дня"));
    // The form is closed before the access level changes, so the next open() builds one that works
    // out its rights afresh.
    m_ref.reset();
    // A reading administrator outside the plan's cathedra opens it read-only.
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) по дисциплинам. Администратор"), QStringLiteral("Чтение"));
    Plan *r = open(97951);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ReadOnly);
    m_ref.reset();
    // The access level is still "Чтение"; being on the staff of the plan's cathedra is the single
    // thing that changes, and it makes the plan editable.
    run(QStringLiteral("insert into cathedra_personnel (cid, mid) values (97121, 97702)"));
    Plan *o = open(97951);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->ReadOnly);
}

// The dialog as the curricula module opens it: the cathedra named in its
// messages and the text cut to the 250 characters the note holds; a
// read-only plan does not open it.
TEST_F(GroupPlan, TheProposalDialogNamesTheCathedraAndKeeps250Characters)
{
    installProposalDialog();
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    showNotes(f);
    // Another author, who is not on the cathedra's staff.
    f->GridNotes->SetFocusedNode(Plan::GridRows(f->GridNotes)[0]);
    TShownProposal shown = propose(f->NotesEditButton, QString(), false, 1);
    EXPECT_EQ(shown.Boxes, QStringList{QStringLiteral("Ранее автором предложения был указанСидоров П.И., не работающий на кафедре "
                                                      "«Кафедра тактики».\r\nЗаменён текущим пользователем.")});
    EXPECT_EQ(shown.Hint, QStringLiteral("Для выбора преподавателя его необходимо внести в Штат кафедры «Кафедра тактики»"));
    EXPECT_TRUE(shown.SaveShown);
    EXPECT_TRUE(shown.SaveEnabled);
    // 240 letters and 15 more characters make 255, five above the limit. The dialog's own field
    // already holds the shortened text, before anything is saved.
    const QString longText = QString(240, QChar(u'п')) + QStringLiteral(" и ещё двадцать");
    shown = propose(f->NotesAddButton, longText);
    EXPECT_EQ(shown.Memo, longText.left(250));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    // The user 97702 has another note from the fixture rows, so the search is narrowed by the
    // first letters of the new one.
    EXPECT_EQ(scalar(QStringLiteral("select char_length(note) from complex_thematic_planning_notes where id_ctp = 97951 and mid = 97702 "
                                    "and note like 'ппп%'")),
              QStringLiteral("250"));
    m_ref.reset();
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) по дисциплинам. Администратор"), QStringLiteral("Чтение"));
    Plan *r = open(97951);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->ReadOnly);
    showNotes(r);
    r->GridNotes->SetFocusedNode(Plan::GridRows(r->GridNotes)[0]);
    // Its proposals are only listed: no button opens the dialog.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(r->NotesAddButton), static_cast<QAbstractButton *>(r->NotesEditButton),
                               static_cast<QAbstractButton *>(r->NotesDeleteButton)})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
}

// The plan row, its hours, scheme and notes go in one transaction: a note
// the database refuses leaves the stored plan as it was and the form with
// the user's changes.
TEST_F(GroupPlan, ARefusedNoteLeavesThePlanItsHoursAndItsNotesAsTheyWere)
{
    // The refusal comes from the database at the insert of a note. The title and the rest of the
    // plan are changed in the same save, and the case checks that they are taken back with it.
    run(QStringLiteral("CREATE FUNCTION refuse_plan_note() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'refused'; END $$; "
                       "CREATE TRIGGER refuse_plan_note BEFORE INSERT ON complex_thematic_planning_notes FOR EACH ROW "
                       "EXECUTE FUNCTION refuse_plan_note();"));
    installProposalDialog();
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    // Title, hours per kind, order of the items and number of notes in one text. The same query is
    // run after the failed save, so the two copies have to stay alike.
    const QString before = scalar(QStringLiteral(
        "select concat_ws(' / ', p.title, (select string_agg(id_event_type || '=' || scheduled_hours, ',' order by id_event_type) "
        "from complex_thematic_planning_sheduled s where s.id_ctp = p.id_ctp), (select string_agg(\"order\"::text, ',') from "
        "complex_thematic_planning_items i where i.id_ctp = p.id_ctp), (select count(*) from complex_thematic_planning_notes n "
        "where n.id_ctp = p.id_ctp)) from complex_thematic_planning p where p.id_ctp = 97951"));
    f->MainTitle->setFocus();
    f->MainTitle->selectAll();
    // The title is typed and not set, so that the field sees a user's edit. selectAll() before it
    // makes the first letter replace the old title, and each event carries its letter as text
    // because Cyrillic has no plain key code here.
    for (const QChar c : QStringLiteral("КТП МСВ-21: тактика"))
        QTest::sendKeyEvent(QTest::Click, f->MainTitle, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    showNotes(f);
    propose(f->NotesAddButton, QStringLiteral("Стрельбы во вторник"));
    ASSERT_TRUE(f->Modified);
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_FALSE(f->LastSaveOK);
    bool reported = false;
    // "refused" is the text the trigger raises; any dialog that contains it will do, whatever
    // wording the form puts around it.
    for (const auto &c : m_dialogs.calls())
        reported = reported || c.texts.join(u' ').contains(QStringLiteral("refused"));
    EXPECT_TRUE(reported) << "the error reaches the user";
    EXPECT_EQ(scalar(QStringLiteral(
                  "select concat_ws(' / ', p.title, (select string_agg(id_event_type || '=' || scheduled_hours, ',' order by id_event_type) "
                  "from complex_thematic_planning_sheduled s where s.id_ctp = p.id_ctp), (select string_agg(\"order\"::text, ',') from "
                  "complex_thematic_planning_items i where i.id_ctp = p.id_ctp), (select count(*) from complex_thematic_planning_notes n "
                  "where n.id_ctp = p.id_ctp)) from complex_thematic_planning p where p.id_ctp = 97951")),
              before);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->MainTitle->text(), QStringLiteral("КТП МСВ-21: тактика"));
    // The two stored proposals and the one that was refused.
    EXPECT_EQ(Plan::GridRows(f->GridNotes).size(), 3) << "the new note stays to be saved";
    xp::testing::ModalDriver driver;
    // "Отмена" in the question about unsaved data takes back the closing itself, so the form has
    // to be visible afterwards with the changes in it.
    driver.press(QStringLiteral("Отмена"));
    QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(GroupPlan, TheListCountsOwnAndStreamHoursOfTheYear)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpComplexThematicPlanningLookForm");
    // The list form is created by its class name through the module registry; the cast gives null
    // for any other type, and the next line stops the case then.
    m_list.reset(qobject_cast<TxpComplexThematicPlanningLookForm *>(m_modules.CreateForm(request)));
    ASSERT_TRUE(m_list);
    m_list->show();
    EXPECT_EQ(m_list->windowTitle(), QStringLiteral("Комплексный тематический план по дисциплинам"));
    ASSERT_TRUE(SelectComboByKey(m_list->SchoolYear, 97001));
    // The form's own query is wrapped as a subquery, so the filters are checked on the SQL the
    // form really builds. Sorting by id_ctp puts МСВ-22 first, whose plan has the lower id.
    auto listed = [this] {
        QString sql;
        m_list->GetSQL(sql);
        return scalar(QStringLiteral("select string_agg(concat_ws('|', \"КТП\", \"Учебный план\", \"Дисциплина\", \"Группа\", \"Курс\", \"Семестр\", "
                                     "\"Часов\"), ' / ' order by id_ctp) from (%1) t")
                          .arg(sql));
    };
    // МСВ-21: 3.5 own hours and 6.5 of the stream it attends with the same programme.
    EXPECT_EQ(listed(), QStringLiteral("КТП МСВ-22: общая тактика|УП МСВ 2024|Б1.О.10 Общая тактика|") +
                            scalar(QStringLiteral("select xp_fget_group_fullname(97202, 97001)")) +
                            QStringLiteral("|2 курс|3 семестр|7 / КТП МСВ-21: общая тактика|УП МСВ 2024|Б1.О.10 Общая тактика|") +
                            scalar(QStringLiteral("select xp_fget_group_fullname(97201, 97001)")) + QStringLiteral("|2 курс|3 семестр|10"));
    ASSERT_TRUE(SelectComboByKey(m_list->Faculty, 97132));
    EXPECT_TRUE(listed().isEmpty());
    m_list->Faculty->setCurrentIndex(0);
    // The open form is given the level directly as well, besides the access service. The user is
    // not on the staff of any cathedra with a plan here, so the list is empty.
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) по дисциплинам. Администратор"), QStringLiteral("Нет"));
    m_list->AdminLevel = QStringLiteral("Нет");
    EXPECT_TRUE(listed().isEmpty()) << "no discipline of the user's cathedra";
}


// Each row gives its level, code, title and credit, then one cell for each lesson kind column and
// the final control last. The number of cells therefore depends on the kinds the plan has.
QStringList planGrid(Plan *F)
{
    QStringList r;
    // A std::function, because the lambda calls itself for the children; a parent is written
    // before them, which keeps the order of the grid.
    std::function<void(TcxTreeListNode *)> walk = [&](TcxTreeListNode *n) {
        QStringList cells{QString::number(n->Level()), Plan::Cell(n, F->ColByThemesPlanCode).toString(), Plan::Cell(n, F->ColByThemesPlanTitle).toString(),
                          Plan::Cell(n, F->ColByThemesPlanCredit).toString()};
        for (TcxTreeListColumn *c : F->LessonKindColumns)
            cells << Plan::Cell(n, c).toString();
        cells << Plan::Cell(n, F->ColByThemesPlanSession).toString();
        r << cells.join(u'|');
        for (int i = 0; i < n->GetCount(); ++i)
            walk(n->getItem(i));
    };
    for (TcxTreeListNode *n : Plan::GridRows(F->GridByThemesPlan))
        walk(n);
    return r;
}

// The first cell tells the two sorts of row apart: a stream lesson shows its id there, the plan's
// own item leaves it empty.
QStringList scheme(Plan *F)
{
    QStringList r;
    for (TcxTreeListNode *n : Plan::GridRows(F->GridByThemesItems)) {
        QStringList cells;
        for (TcxTreeListColumn *c : {F->ColByThemesItemsStreamItem, F->ColByThemesItemsCode, F->ColByThemesItemsTitle, F->ColByThemesItemsEventTools,
                                     F->ColByThemesItemsGroup, F->ColByThemesItemsHours, F->ColByThemesItemsTeachers, F->ColByThemesItemsRooms})
            cells << Plan::Cell(n, c).toString();
        r << cells.join(u'|');
    }
    return r;
}

TEST_F(GroupPlan, ThePlanGridShowsTopicsLessonsCreditAndFinalControl)
{
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->LessonKindColumns.size(), 2);
    EXPECT_EQ(f->LessonKindColumns[0]->Name(), QStringLiteral("LTColumnUsr51"));
    EXPECT_TRUE(f->ColByThemesPlanCredit->IsVisible()) << "the semester has credit hours";
    // The cells after the title are credit, lectures, seminars and final control. The semester's
    // 40 and 24 are the sums of the two topics, 20 + 20 and 12 + 12; the exam has nothing but its
    // 36 hours at the end.
    EXPECT_EQ(planGrid(f), (QStringList{QStringLiteral("0||3 семестр|2|40|24|"), QStringLiteral("1|1|Основы общевойскового боя||20|12|"),
                                        QStringLiteral("2|1,2|Современный общевойсковой бой||4||"), QStringLiteral("2|3|Виды боя||2||"),
                                        QStringLiteral("1|2|Оборона взвода|2|20|12|"), QStringLiteral("1||Экзамен||||36")}));
    EXPECT_EQ(f->StreamKinds, (QList<int>{47, 51}));
    // The stream lecture of МСВ-21 first, then the plan's own seminar.
    EXPECT_EQ(scheme(f), (QStringList{QStringLiteral("97601|1-1|Современный общевойсковой бой|Л||4|Сидоров П.И.|101"),
                                      QStringLiteral("|2|Оборона взвода|Семинар|МСВ-21|3.5||")}));
}

TEST_F(GroupPlan, TheSchemeEditorRefusesInOrderAndChecksTheHours)
{
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    f->GridByThemesItems->SetFocusedNode(nullptr);
    // A key that a combo does not hold empties it, and the table below uses this: kind 0, topic
    // -999 and length 0 each mean "not chosen". Without the room flag no room is ticked.
    auto set = [f](int Kind, int ThemeKey, int Hours, int Length, bool Room) {
        if (!SelectComboByKey(f->ByThemesEventTools, Kind))
            f->ByThemesEventTools->setCurrentIndex(-1);
        if (!SelectComboByKey(f->ByThemesTheme, ThemeKey))
            f->ByThemesTheme->setCurrentIndex(-1);
        f->ByThemesHours->setValue(Hours);
        if (!SelectComboByKey(f->ByThemesOneLessonHours, Length))
            f->ByThemesOneLessonHours->setCurrentIndex(-1);
        f->ByThemesWorks->setValue(0);
        f->LoadSchemeRooms(true, Room ? QStringLiteral("97851") : QString());
    };
    f->LoadSchemeThemes(-1, -1);
    // The rows follow the order of the checks. 5 hours do not divide by lessons of 2. Kind 110
    // gets past both that check and the one for a topic, and fails on its sum of hours. 22 hours
    // of lectures pass the limit of the kind but exceed the 20 that the topic has.
    const struct
    {
        int kind, theme, hours, length;
        bool room;
        const char *text;
    } cases[] = {
        {0, 97802, 2, 2, true, "Укажите вид занятия"},
        {51, 97802, 2, 2, false, "Укажите аудиторию"},
        {51, 97802, 0, 2, true, "Неверное количество часов"},
        {51, 97802, 2, 0, true, "Неверная длительность занятия"},
        {51, 97802, 5, 2, true, "Количество часов не кратно длительности одного занятия"},
        {51, -999, 2, 2, true, "Укажите тему занятия"},
        {110, -999, 5, 2, true, "Превышена сумма часов по виду занятия"},
        {51, 97802, 22, 2, true, "Кол-во часов превышает общее кол-во часов по этой теме"},
    };
    for (const auto &c : cases) {
        set(c.kind, c.theme, c.hours, c.length, c.room);
        // A null argument stands for a new item, not a change of a row. The row count after the
        // loop shows that no refused item was added.
        EXPECT_EQ(boxes([f] { EXPECT_FALSE(f->ApplySchemeItem(nullptr)); }), QStringList{QString::fromUtf8(c.text)}) << c.text;
    }
    EXPECT_EQ(Plan::GridRows(f->GridByThemesItems).size(), 2);
    // The exam needs no topic: stored with topic -3.
    run(QStringLiteral("insert into complex_thematic_planning_sheduled (id_ctp, id_event_type, scheduled_hours) values (97951, 54, 2)"));
    // The exam's hours were stored after the form was opened, so the hours are read again, then
    // the kinds on offer, before the exam can be chosen.
    f->LoadHoursByType(f->ProgrammeVersion);
    f->LoadSchemeLessonKinds();
    set(54, -999, 2, 2, true);
    ASSERT_TRUE(f->ApplySchemeItem(nullptr));
    EXPECT_EQ(Plan::Cell(Plan::GridRows(f->GridByThemesItems).last(), f->ColByThemesItemsOid).toInt(), -3);
}

TEST_F(GroupPlan, SavingTheSchemeKeepsItsPlaceAmongTheStreamItems)
{
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    // With no row in focus the new lecture goes to the end of the scheme, behind the plan's
    // seminar.
    f->GridByThemesItems->SetFocusedNode(nullptr);
    SelectComboByKey(f->ByThemesEventTools, 51);
    f->LoadSchemeThemes(97801, 0);
    f->ByThemesHours->setValue(2);
    SelectComboByKey(f->ByThemesOneLessonHours, 2);
    f->LoadSchemeRooms(true, QStringLiteral("97851"));
    ASSERT_TRUE(f->ApplySchemeItem(nullptr));
    f->SaveData();
    // The null of an item without a stream lesson before it is printed as 0, so each item gives
    // the same number of parts.
    const QString items = QStringLiteral("select string_agg(concat_ws(':', id_ctpi, event_tools_id, oid, hours, \"order\", coalesce(after_id_ctpsi, 0), "
                                         "array_to_string(rid, ',')), ' ' order by \"order\") from complex_thematic_planning_items where id_ctp = 97951");
    const QString saved = scalar(items);
    // The seminar keeps its id and is now tied to stream lesson 97601, the row above it. The new
    // lecture behind the seminar gets order 1 and no tie; its id is new, so the comparison begins
    // after it.
    EXPECT_TRUE(saved.startsWith(QStringLiteral("97961:47:97802:3.5:0:97601:"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral(":51:97801:2:1:0:97851"))) << saved.toStdString();
    // A reload places them the same way; an unchanged save reuses every item.
    f->LoadData();
    EXPECT_EQ(scheme(f).size(), 3);
    EXPECT_TRUE(scheme(f)[1].startsWith(QStringLiteral("|2|Оборона взвода"))) << scheme(f).join(u'/').toStdString();
    f->SaveData();
    EXPECT_EQ(scalar(items), saved);
    // Up past the stream row: first in the scheme, after no stream item.
    f->GridByThemesItems->SetFocusedNode(Plan::GridRows(f->GridByThemesItems)[1]);
    // Row 1 is the seminar, just below the stream lesson; one step up puts it on top, and the save
    // has to clear the tie.
    f->ByThemesUpButtonClick();
    f->SaveData();
    EXPECT_TRUE(scalar(items).startsWith(QStringLiteral("97961:47:97802:3.5:0:0:"))) << scalar(items).toStdString();
}

// Installs a topic picker for the case and puts the one before back.
class PickerGuard
{
public:
    // The present picker is copied in the initializer list, before the body replaces it. The
    // picker is one setting shared by the whole program, so without the guard a case would leave
    // its own behind for the next.
    explicit PickerGuard(TCourseStructurePicker Picker) : m_previous(CourseStructurePicker())
    {
        SetCourseStructurePicker(std::move(Picker));
    }
    // Guards have to end in the reverse order of their making; the empty one below sits in a block
    // of its own and is gone before the second is made.
    ~PickerGuard() { SetCourseStructurePicker(m_previous); }

private:
    TCourseStructurePicker m_previous;
};

TEST_F(GroupPlan, AnotherTopicIsChosenInTheCurriculaPickerAndTheListReloaded)
{
    Plan *f = open(97951);
    ASSERT_TRUE(f);
    // The panel and the combo are enabled by hand, since no scheme row is being edited and a click
    // on a disabled button would do nothing.
    f->Panel3Top->setEnabled(true);
    f->ByThemesTheme->setEnabled(true);
    f->LoadSchemeThemes(97801, 0);
    ASSERT_GE(f->ByThemesTheme->currentIndex(), 0);
    const int entries = f->ByThemesTheme->count();
    {
        xp::testing::TestModuleShell shell;
        PickerGuard none{TCourseStructurePicker()};
        // Warnings may have been collected earlier, so only those after this position are
        // compared.
        const qsizetype before = dialogWarnings().size();
        f->ByThemesSelectThemeButton->click();
        EXPECT_EQ(dialogWarnings().mid(before), QStringList{xp::moduleNotAvailableText(QStringLiteral("curricula"))});
        EXPECT_GE(f->ByThemesTheme->currentIndex(), 0);
    }
    QList<std::pair<qint32, qint32>> asked;
    bool enabledWhileOpen = true;
    bool choose = false;
    PickerGuard guard([&](qint32 Curriculum, qint32 Discipline) {
        asked.append({Curriculum, Discipline});
        enabledWhileOpen = f->isEnabled();
        return choose;
    });
    // Closed without choosing: the topic stays.
    f->ByThemesSelectThemeButton->click();
    EXPECT_GE(f->ByThemesTheme->currentIndex(), 0);
    choose = true;
    f->ByThemesSelectThemeButton->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], std::make_pair(f->CurriculumId, f->CourseId));
    EXPECT_GT(f->CurriculumId, 0);
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_TRUE(f->isEnabled());
    // After a choice the list is loaded again with the same entries but no topic selected, because
    // the old selection may no longer be the wanted one.
    EXPECT_EQ(f->ByThemesTheme->currentIndex(), -1);
    EXPECT_EQ(f->ByThemesTheme->count(), entries);
    // A read-only plan does not open it.
    f->ReadOnly = true;
    f->ByThemesSelectThemeButton->click();
    // Still two calls: with ReadOnly set the third click never reached the picker.
    EXPECT_EQ(asked.size(), 2);
}

} // namespace
} // namespace stream_tests

namespace {

// Works on the demo database with full access. Unlike GroupPlan it sets up the access service and
// the module registry itself.
class GroupPlanDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        // The service is a pointer to the member m_access, so it is cleared before the object goes
        // away.
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(GroupPlanDemo, TheHistoryPlanOf111MixesItsOwnItemsAmongTheStreamLectures)
{
    using Plan = TxpComplexThematicPlanningEditForm;
    // The reference owns the form and must outlive f, which only points into it.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("complex_thematic_planning"), QStringLiteral("id_ctp"), nullptr, QString(), 46);
    auto *f = qobject_cast<Plan *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    QStringList rows;
    // Rows with a number in the first cell are the stream's lessons, the others the plan's own
    // items: three and five of them.
    for (TcxTreeListNode *n : Plan::GridRows(f->GridByThemesItems)) {
        QStringList cells;
        for (TcxTreeListColumn *c : {f->ColByThemesItemsStreamItem, f->ColByThemesItemsTitle, f->ColByThemesItemsEventTools,
                                     f->ColByThemesItemsHours})
            cells << Plan::Cell(n, c).toString();
        rows << cells.join(u'|');
    }
    // After the stream's second lecture its seminar, then the practical
    // lesson; the seminar and the exam after the third keep their order.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("411|Крещение Руси и его историческое значение|Л|4"),
                                 QStringLiteral("|Древняя Русь|Семинар|4"), QStringLiteral("412|Русь в XI–XII веках|Л|4"),
                                 QStringLiteral("|Образование Древнерусского государства|Семинар|4"),
                                 QStringLiteral("|Русь в XI–XII веках|Практическое занятие|4"),
                                 QStringLiteral("413|Становление Московского государства|Л|4"),
                                 QStringLiteral("|Московское государство|Семинар|4"), QStringLiteral("||Экзамен|2")}));
    // Saved unchanged and read again: the same places.
    const QString items = QStringLiteral("select string_agg(id_ctpi || ':' || \"order\" || ':' || coalesce(after_id_ctpsi, 0), ' ' "
                                         "order by \"order\") from complex_thematic_planning_items where id_ctp = 46");
    f->SaveData();
    // The state after the first save is the measure; reading it back and saving again must give
    // the same ids, orders and ties.
    const QString saved = scalar(items);
    f->LoadData();
    f->SaveData();
    EXPECT_EQ(scalar(items), saved);
}

TEST_F(GroupPlanDemo, TheHistoryPlanOf111ShowsItsHoursProposalsAndSubgroupsElsewhere)
{
    using Plan = TxpComplexThematicPlanningEditForm;
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("complex_thematic_planning"), QStringLiteral("id_ctp"), nullptr, QString(), 46);
    auto *f = qobject_cast<Plan *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    QStringList rows;
    for (TcxTreeListNode *n : Plan::GridRows(f->GridByType))
        rows << Plan::Cell(n, f->ColByTypeType).toString() + u'|' + Plan::Cell(n, f->ColByTypeHoursPlan).toString() + u'|'
                    + Plan::Cell(n, f->ColByTypeHoursScheduled).toString();
    // The planned hours add up to 38 + 26 + 2 = 66 and the scheduled ones to 12 + 12 + 4 = 28. The
    // practical lessons have no planned hours, the credit hours nothing scheduled.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Лекция|38|12"), QStringLiteral("Семинар|26|12"), QStringLiteral("Практическое занятие||4"),
                                 QStringLiteral("Самостоятельная работа|2|"), QStringLiteral("ИТОГО|66|28")}))
        << "the credit hours of the term come as kind 110";
    EXPECT_EQ(Plan::GridRows(f->GridNotes).size(), 2);
    EXPECT_EQ(f->MainThemes->currentText(), QStringLiteral("Тематический план по истории России (2026 г.)"));
    // The division into subgroups belongs to plan 47, so it is read from the table and not from
    // the form open on plan 46.
    EXPECT_EQ(scalar(QStringLiteral("select grouping_type from complex_thematic_planning_grouping where id_ctp = 47")), QStringLiteral("2"));
}

} // namespace
