// The control-plan timetable view of a week: its grid of groups and
// periods, the cells' texts and spans, the search and selection, and the
// lessons it puts into the control plan.
#include "MonitoringFixture.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpLookupFormUnit.h"
#include "xpqdmSchedulerFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

using xp::testing::ModalDriver;

class SchedulerForm : public lesson_monitoring_tests::MonitoringFormTest<TxpqdmSchedulerForm>
{
protected:
    TxpqdmSchedulerForm &open(int Faculty = 0, int Level = -1)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpqdmSchedulerForm");
        request.FacultyId = Faculty;
        request.EduLevel = Level;
        auto *f = qobject_cast<TxpqdmSchedulerForm *>(m_shell.CreateForm(request));
        EXPECT_NE(f, nullptr);
        m_form.reset(f);
        ModalDriver busy;
        busy.passBusyWindows();
        f->show();
        return *f;
    }
    TcxTreeListColumn *column(TxpqdmSchedulerForm &F, int Gid)
    {
        return F.FindGroupColumn(Gid, nullptr);
    }
    // The cell of a group on a day (1 Monday) in a period (1 the first).
    TxpCellInfoScheduller *cell(TxpqdmSchedulerForm &F, int Gid, int Day, int PeriodNo)
    {
        const QString period = scalar(QStringLiteral("SELECT lid FROM periods WHERE s_year_id = xp_fget_cur_school_year("
                                                     "'2026-11-11') ORDER BY starttime OFFSET %1 LIMIT 1")
                                          .arg(PeriodNo - 1));
        return F.CellAt(F.FindPeriodRow(Day, period.toInt()), column(F, Gid));
    }
    void focus(TxpqdmSchedulerForm &F, int Gid, int Day, int PeriodNo)
    {
        TxpCellInfoScheduller *c = cell(F, Gid, Day, PeriodNo);
        ASSERT_NE(c, nullptr);
        F.Grid->SetFocusedNode(F.FindPeriodRow(Day, c->Period));
        F.Grid->SetFocusedColumn(column(F, Gid));
    }
};

TEST_F(SchedulerForm, TheWeekShowsItsGroupsDaysAndPeriods)
{
    TxpqdmSchedulerForm &f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Расписание"));
    EXPECT_FALSE(f.Loading);
    EXPECT_EQ(GetSelectedKey(f.WeekEdit, 0), 3);
    ASSERT_FALSE(f.NoSchedule);
    EXPECT_FALSE(f.pnInfo->isVisible());
    EXPECT_TRUE(f.AdvGlowButton1->isVisible());
    // One column per group, in course and name order, keyed by minus the group.
    QStringList columns;
    for (TcxTreeListColumn *c : f.GroupColumns())
        columns << QStringLiteral("%1 %2 %3").arg(c->Caption()->Text(), c->Name()).arg(c->Tag());
    EXPECT_EQ(columns.value(0), QStringLiteral("111 NewClassColumn_4 -4")) << columns.join(u',').toStdString();
    EXPECT_TRUE(columns.contains(QStringLiteral("121 NewClassColumn_7 -7")));
    // Day rows with the date, period rows with their times.
    TcxTreeListNode *monday = f.Grid->GetFirstNode();
    ASSERT_NE(monday, nullptr);
    EXPECT_EQ(monday->getValue(f.Name2Column->ItemIndex()).toString(), QStringLiteral("понедельник 09.11.2026"));
    TcxTreeListNode *first = monday->GetFirstChild();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getValue(f.Name3Column->ItemIndex()).toString(), QStringLiteral("9:00-10:30"));
    // The cell: course alias, kind, room, teacher on their lines.
    TxpCellInfoScheduller *c = cell(f, 7, 1, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetText(), QStringLiteral("ТПС\r\nЛ\r\n112\r\nМорозов В.Н."));
    // Monday and Wednesday share a stripe.
    TcxStyle *mon = nullptr, *tue = nullptr, *wed = nullptr;
    f.Grid->Styles()->OnGetContentStyle()(f.Grid, nullptr, monday, mon);
    f.Grid->Styles()->OnGetContentStyle()(f.Grid, nullptr, monday->GetNextSibling(), tue);
    f.Grid->Styles()->OnGetContentStyle()(f.Grid, nullptr, monday->GetNextSibling()->GetNextSibling(), wed);
    EXPECT_EQ(mon, wed);
    EXPECT_NE(mon, tue);
}

TEST_F(SchedulerForm, AFourHourLessonTakesTheNextEmptyRowOnly)
{
    TxpqdmSchedulerForm &f = open();
    // Tuesday's practical lesson of 111 lasts four hours; the next row is free.
    TxpCellInfoScheduller *lesson = cell(f, 4, 2, 1);
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->Hours, 4);
    EXPECT_EQ(cell(f, 4, 2, 2), lesson);
    EXPECT_EQ(lesson->ExtraPeriods.size(), 1u);
    // With the next row taken by another lesson of the group, only its own.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours) "
                    "SELECT sh_var_id, 2, (SELECT lid FROM periods WHERE s_year_id = xp_fget_cur_school_year('2026-11-11') "
                    "ORDER BY starttime OFFSET 1 LIMIT 1), 4, 2, ARRAY[7], ARRAY[4], 2 FROM qdm_weeks WHERE week_id = 3"))
                    .isEmpty());
    f.RefreshButton->click();
    lesson = cell(f, 4, 2, 1);
    ASSERT_NE(lesson, nullptr);
    EXPECT_NE(cell(f, 4, 2, 2), lesson);
    EXPECT_TRUE(lesson->ExtraPeriods.empty());
}

TEST_F(SchedulerForm, TheSearchColoursAndFindsTheNextCell)
{
    TxpqdmSchedulerForm &f = open();
    // Room 014: the physical training of 112 on Monday.
    f.LookFor_cxTextEdit->setText(QStringLiteral("014"));
    TxpCellInfoScheduller *found = cell(f, 5, 1, 4);
    ASSERT_NE(found, nullptr);
    TLessonList parts[3];
    found->SplitByPart(parts);
    QString text;
    qint32 width = 0, lines = 0, color = 0;
    found->PartText(parts[0], text, width, lines, color);
    EXPECT_EQ(color, f.StyleFoundRoom->Color());
    // A teacher's name colours with the teacher's colour.
    f.LookFor_cxTextEdit->setText(QStringLiteral("Титов"));
    found->PartText(parts[0], text, width, lines, color);
    EXPECT_EQ(color, f.StyleFoundTeacher->Color());
    // Enter: from the first cell to the first match.
    f.LookFor_cxTextEdit->setText(QStringLiteral("014"));
    f.LookFor_cxTextEditKeyPress(Qt::Key_Return);
    EXPECT_EQ(f.FocusedCell()->Matches(QStringLiteral("014")), true);
    TcxTreeListNode *at = f.Grid->GetFocusedNode();
    f.FilterBtnClick(f.btnFilterNext);
    f.FilterBtnClick(f.btnFilterBack);
    EXPECT_EQ(f.Grid->GetFocusedNode(), at);
}

TEST_F(SchedulerForm, CtrlTogglesASelectedCellAndTheHundredAndFirstDropsTheOldest)
{
    TxpqdmSchedulerForm &f = open();
    const std::vector<TcxTreeListNode *> rows = f.PeriodRows();
    const std::vector<TcxTreeListColumn *> columns = f.GroupColumns();
    ASSERT_GE(rows.size() * columns.size(), 101u);
    // The list alone: the grid's own notifications stay out of the count.
    f.Grid->setOnSelectionChanged(nullptr);
    f.CtrlDown = true;
    std::vector<std::pair<TcxTreeListNode *, TcxTreeListColumn *>> clicked;
    for (TcxTreeListColumn *c : columns)
        for (TcxTreeListNode *r : rows)
            if (clicked.size() < 101)
                clicked.emplace_back(r, c);
    for (const auto &[r, c] : clicked) {
        f.Grid->SetFocusedNode(r);
        f.Grid->SetFocusedColumn(c);
        f.GridSelectionChanged();
    }
    ASSERT_EQ(f.SelectedCells.size(), 100u);
    EXPECT_FALSE(f.IsSelected(clicked[0].first, clicked[0].second));
    EXPECT_TRUE(f.IsSelected(clicked[100].first, clicked[100].second));
    // Again on one: removed, nothing added.
    f.Grid->SetFocusedNode(clicked[5].first);
    f.Grid->SetFocusedColumn(clicked[5].second);
    f.GridSelectionChanged();
    EXPECT_EQ(f.SelectedCells.size(), 99u);
    EXPECT_FALSE(f.IsSelected(clicked[5].first, clicked[5].second));
    // Without Ctrl the focused cell alone.
    f.CtrlDown = false;
    f.GridSelectionChanged();
    EXPECT_EQ(f.SelectedCells.size(), 1u);
}

TEST_F(SchedulerForm, TheControlPlanTakesTheLessonsTeacherOncePerOccurrence)
{
    // Teacher 6 of Monday's lesson of 121 holds a teacher's post.
    db().errorOf(QStringLiteral("UPDATE positions SET is_teacher = true, is_manager = false WHERE pid IN (SELECT positionid "
                                "FROM vw_staff WHERE mid = 6 AND is_main)"));
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph"));
    TxpqdmSchedulerForm &f = open();
    EXPECT_TRUE(f.SetControlledButton->isVisible());
    focus(f, 7, 1, 2);
    TxpCellInfoScheduller *c = f.FocusedCell();
    ASSERT_FALSE(c->Controlled);
    f.SetControlledButton->click();
    EXPECT_TRUE(c->Controlled);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph")).toInt(), before.toInt() + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', f_people_tchr, f_groupname, \"date\") FROM f_stdyctrlgraph "
                                    "ORDER BY f_stdyctrlgraph DESC LIMIT 1")),
              QStringLiteral("6|7|2026-11-09"));
    // Now in the plan: refused, nothing added.
    f.SetControlledButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Уже в плане контроля на это занятие")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph")).toInt(), before.toInt() + 1);
    // No right on either plan section: the button is hidden.
    m_form.reset();
    m_access.Fallback = QStringLiteral("Чтение");
    EXPECT_FALSE(open().SetControlledButton->isVisible());
}

TEST_F(SchedulerForm, AWeekWithoutLessonsShowsTheInformation)
{
    TxpqdmSchedulerForm &f = open();
    const int empty = scalar(QStringLiteral("SELECT min(week_id) FROM qdm_weeks w WHERE NOT EXISTS (SELECT 1 FROM "
                                            "qdm_schedule s WHERE s.sh_var_id = w.sh_var_id)"))
                          .toInt();
    ASSERT_GT(empty, 0);
    if (!SelectComboByKey(f.WeekEdit, empty)) {
        AddComboItem(f.WeekEdit, empty, QStringLiteral("пустая"));
        SelectComboByKey(f.WeekEdit, empty);
    }
    EXPECT_TRUE(f.NoSchedule);
    EXPECT_FALSE(f.pnInfo->isHidden());
    EXPECT_EQ(f.pnInfo->text(), QStringLiteral("Нет расписания на выбранный период"));
    EXPECT_TRUE(f.AdvGlowButton1->isHidden());
}

} // namespace
