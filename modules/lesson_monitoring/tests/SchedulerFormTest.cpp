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
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpFileDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

using xp::testing::ModalDriver;

// The fixture the tests here build on. It opens the form through the module shell and reaches
// cells by group id, weekday and period number instead of by grid position, so that a change in
// the order of columns or rows does not disturb the tests. The base fixture's m_form holds the
// open form.
class SchedulerForm : public lesson_monitoring_tests::MonitoringFormTest<TxpqdmSchedulerForm>
{
protected:
    // Asks the shell for the form by its class name and hands the result to m_form, which destroys
    // any form held before. The returned reference is therefore good until the next open() or
    // m_form.reset(), and cell pointers taken from an earlier form must not be used after either.
    TxpqdmSchedulerForm &open(int Faculty = 0, int Level = -1)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpqdmSchedulerForm");
        request.FacultyId = Faculty;
        request.EduLevel = Level;
        auto *f = qobject_cast<TxpqdmSchedulerForm *>(m_shell.CreateForm(request));
        EXPECT_NE(f, nullptr);
        m_form.reset(f);
        // The driver has to exist before show(), because showing the form can raise busy windows.
        // It lives until open() returns, so a test that clicks something modal sets up a driver of
        // its own.
        ModalDriver busy;
        busy.passBusyWindows();
        f->show();
        return *f;
    }
    TcxTreeListColumn *column(TxpqdmSchedulerForm &F, int Gid)
    {
        // Takes the plain group id, although the column's Tag holds it negated: group 4 is asked
        // for as 4 and its column carries -4.
        return F.FindGroupColumn(Gid, nullptr);
    }
    // The cell of a group on a day (1 Monday) in a period (1 the first).
    TxpCellInfoScheduller *cell(TxpqdmSchedulerForm &F, int Gid, int Day, int PeriodNo)
    {
        // PeriodNo is a place in the day, while the grid looks rows up by the period's database
        // key, so the key is read by order of start time. PeriodNo 2 becomes OFFSET 1, the second
        // earliest period of the school year that contains 2026-11-11.
        const QString period = scalar(QStringLiteral("SELECT lid FROM periods WHERE s_year_id = xp_fget_cur_school_year("
                                                     "'2026-11-11') ORDER BY starttime OFFSET %1 LIMIT 1")
                                          .arg(PeriodNo - 1));
        // A lesson that spans several rows is found from any of them, so the Period of the
        // returned cell can be an earlier one than the period asked for. An empty place gives
        // null.
        return F.CellAt(F.FindPeriodRow(Day, period.toInt()), column(F, Gid));
    }
    // Saturday's lesson of 111 with the teachers 6 and 3, focused; null when
    // the week has none.
    static TxpCellInfoScheduller *focusSaturdayLesson(TxpqdmSchedulerForm &F)
    {
        // The period is not known in advance, so the period rows are searched in turn. The null
        // test comes first and the lesson count comes before Lesson(0), since an empty place or an
        // event without lessons has no first lesson to look at. The teacher ids are compared as
        // text, so their order matters: "3,6" would not match.
        for (TcxTreeListNode *r : F.PeriodRows())
            if (TxpCellInfoScheduller *x = F.CellAt(r, F.FindGroupColumn(4, nullptr));
                x && x->DayOfWeek == 6 && x->LessonCount() > 0 && x->Lesson(0)->TeacherIds == QStringLiteral("6,3")) {
                F.Grid->SetFocusedNode(r);
                F.Grid->SetFocusedColumn(F.FindGroupColumn(4, nullptr));
                return x;
            }
        return nullptr;
    }
    void focus(TxpqdmSchedulerForm &F, int Gid, int Day, int PeriodNo)
    {
        TxpCellInfoScheduller *c = cell(F, Gid, Day, PeriodNo);
        ASSERT_NE(c, nullptr);
        // Focuses the row of the cell's own period rather than of PeriodNo. For a lesson over two
        // rows, asking for the second period still puts the focus on its first row.
        F.Grid->SetFocusedNode(F.FindPeriodRow(Day, c->Period));
        F.Grid->SetFocusedColumn(column(F, Gid));
    }
};

TEST_F(SchedulerForm, TheWeekShowsItsGroupsDaysAndPeriods)
{
    TxpqdmSchedulerForm &f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Расписание"));
    EXPECT_FALSE(f.Loading);
    // Key 3 is the week of 9 November 2026. Other tests name the same week_id in their SQL, so
    // they rely on the form opening on it.
    EXPECT_EQ(GetSelectedKey(f.WeekEdit, 0), 3);
    // Fatal on purpose: without a schedule there are no day rows or cells, and the checks below
    // have nothing to read.
    ASSERT_FALSE(f.NoSchedule);
    EXPECT_FALSE(f.pnInfo->isVisible());
    EXPECT_TRUE(f.AdvGlowButton1->isVisible());
    // One column per group, in course and name order, keyed by minus the group.
    QStringList columns;
    // Puts caption, component name and tag into one string, so that one comparison covers the
    // three. Group 4 with the caption 111 reads "111 NewClassColumn_4 -4".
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
    // The style handler is called directly, with no column, and returns its choice through the
    // last argument. Comparing the style pointers of three neighbouring days shows the alternation
    // without fixing the colours themselves.
    f.Grid->Styles()->OnGetContentStyle()(f.Grid, nullptr, monday, mon);
    f.Grid->Styles()->OnGetContentStyle()(f.Grid, nullptr, monday->GetNextSibling(), tue);
    f.Grid->Styles()->OnGetContentStyle()(f.Grid, nullptr, monday->GetNextSibling()->GetNextSibling(), wed);
    EXPECT_EQ(mon, wed);
    EXPECT_NE(mon, tue);
}

// The week opens tall enough to show a whole day of lessons (the day's row
// and all its periods, each as high as its lessons' lines, under the
// header), or as tall as the screen lets it, its frame within the screen's
// height.
TEST_F(SchedulerForm, TheWeekOpensTallEnoughForAWholeDay)
{
    TxpqdmSchedulerForm &f = open();
    // Row heights, the viewport and above all the window frame have their final sizes once the
    // window is on screen, so nothing is measured before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_FALSE(f.NoSchedule);
    int longest = 0;
    for (TcxTreeListNode *day = f.Grid->GetFirstNode(); day; day = day->GetNextSibling()) {
        // Days are the top-level nodes and periods their children, so one day's height is its own
        // row plus its children's. The largest sum over the week is what the grid must be able to
        // show without scrolling.
        int rows = f.Grid->RowHeights(day->Row());
        for (TcxTreeListNode *p = day->GetFirstChild(); p; p = p->GetNextSibling())
            rows += f.Grid->RowHeights(p->Row());
        longest = std::max(longest, rows);
    }
    // Monday's second pair of 121: four lines (course, kind, room, teacher).
    TxpCellInfoScheduller *lesson = cell(f, 7, 1, 2);
    ASSERT_NE(lesson, nullptr);
    EXPECT_GE(f.Grid->RowHeights(f.FindPeriodRow(1, lesson->Period)->Row()), 4 * f.Grid->fontMetrics().height());
    const QRect area = f.screen()->availableGeometry();
    const QRect frame = f.frameGeometry();
    EXPECT_TRUE(frame.top() >= area.top() && frame.bottom() <= area.bottom())
        << "frame from " << frame.top() << " to " << frame.bottom() << " on " << area.height() << " pixels";
    // The one pixel of tolerance lets a frame of 1079 on an available height of 1080 count as full
    // height. In that case the grid may show less than a whole day, as the window has no room left
    // to grow.
    const bool screenHigh = frame.height() >= area.height() - 1;
    EXPECT_TRUE(f.Grid->viewport()->height() >= f.Grid->FixedHeight() + longest || screenHigh)
        << "the grid shows " << f.Grid->viewport()->height() << " of " << f.Grid->FixedHeight() + longest
        << " pixels; the window is " << f.height() << " high";
}

// The rows of the ink a cell draws into a rect Width × Height, its frame
// left out: the extent of its text as the user sees it.
int drawnTextRows(TxpCellInfoScheduller &Cell, const QFont &Font, int Width, int Height)
{
    // Draws the cell on a white image of the given size and returns the distance from the first to
    // the last row with dark pixels. Since an extent is measured and not a position, the result
    // does not depend on where in the cell the text is placed vertically.
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read below.
        QPainter p(&image);
        QFont font = Font;
        // A controlled cell is measured in bold. Bold letters are wider and can wrap onto more
        // lines, so the plain font could give too small an extent.
        font.setBold(Cell.Controlled);
        p.setFont(font);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        Cell.Draw(p, QRect(0, 0, Width, Height));
    }
    int first = -1, last = -1;
    // Two pixels are skipped on each side to leave the frame out. One pixel darker than mid-grey
    // is enough to count a row, after which the scan moves to the next one. With ink from row 10
    // to row 37 the result is 37 - 10 + 1 = 28; with no ink at all it is 0.
    for (int y = 2; y < Height - 2; ++y)
        for (int x = 2; x < Width - 2; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// Each period row is as high as its tallest lesson: every lesson's text,
// wrapped in its group's column, is drawn whole in the rows it takes, as
// it would be in a cell of any height. 111's first pair on Monday has a
// long topic; its four-hour exercise on Tuesday, over two rows, a longer one
// taken from its plan.
TEST_F(SchedulerForm, EachPeriodRowIsAsHighAsItsTallestLesson)
{
    // Adds a long topic to the plan that topic 6 belongs to and links it to Tuesday's four-hour
    // lesson in the same statement. It runs before open() because the form reads the schedule as
    // it opens; a later change would need a refresh to be seen.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "WITH t AS (INSERT INTO course_tema_detail (course_tema_plan, oid, title, tema_num, tema, hours) "
                  "SELECT course_tema_plan, oid, 'Тема 3', '3', 'Организация и ведение разведки в интересах "
                  "подразделений при наступлении, обороне и на марше в условиях применения противником "
                  "высокоточного оружия, средств радиоэлектронной борьбы и беспилотных летательных аппаратов', 4 "
                  "FROM course_tema_detail WHERE id = 6 RETURNING id) "
                  "UPDATE qdm_schedule SET course_tema_detail_id = (SELECT id FROM t) "
                  "WHERE sh_var_id = 1 AND gid = 4 AND day_of_week = 2 AND hours = 4")),
              QString());
    TxpqdmSchedulerForm &f = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_FALSE(f.NoSchedule);
    TxpCellInfoScheduller *first = cell(f, 4, 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), QStringLiteral("ОТ\r\nЛ Характер и способы ведения боя\r\n301\r\nКузнецов О.С."));
    int measured = 0;
    int spanned = 0;
    for (TcxTreeListNode *r : f.PeriodRows())
        for (TcxTreeListColumn *c : f.GroupColumns()) {
            TxpCellInfoScheduller *x = f.CellAt(r, c);
            // Skips empty places, cells without active lessons, and the continuation rows of a
            // lesson that spans several. A spanning cell is returned for each of its rows, and the
            // comparison with its own period row makes it be measured once, from the top.
            if (!x || x->ActiveLessonCount() == 0 || f.FindPeriodRow(x->DayOfWeek, x->Period) != r)
                continue;
            // Lessons of the whole group: a cell split into halves draws
            // their frames too, which move with its height.
            TLessonList parts[3];
            x->SplitByPart(parts);
            if (!parts[1].empty() || !parts[2].empty())
                continue;
            int height = 0;
            // The loop runs one time more than there are extra periods, because the cell's own row
            // counts too. With one extra period the heights of rows r and r + 1 are added.
            for (size_t i = 0; i <= x->ExtraPeriods.size(); ++i)
                height += f.Grid->RowHeights(r->Row() + int(i));
            const int width = f.Grid->ColWidths(c->GridCol());
            const int shown = drawnTextRows(*x, f.Grid->font(), width, height);
            // The same cell is drawn again with 400 pixels to spare. If the real height cut the
            // text off, the taller drawing would have ink over more rows and the two extents would
            // differ.
            const int whole = drawnTextRows(*x, f.Grid->font(), width, height + 400);
            EXPECT_EQ(shown, whole) << c->Caption()->Text().toStdString() << " day " << x->DayOfWeek << ": "
                                    << x->GetText().toStdString() << " in " << width << " x " << height;
            ++measured;
            spanned += x->ExtraPeriods.empty() ? 0 : 1;
        }
    // Guards against an empty proof: if the filters above skipped nearly everything, the
    // comparisons would pass without having tested anything. The next check makes sure that at
    // least one spanning lesson was among them.
    EXPECT_GT(measured, 10);
    EXPECT_GE(spanned, 1);
    const TxpCellInfoScheduller *exercise = cell(f, 4, 2, 1);
    ASSERT_NE(exercise, nullptr);
    EXPECT_TRUE(exercise->GetText().contains(QStringLiteral("беспилотных"))) << exercise->GetText().toStdString();
}

TEST_F(SchedulerForm, AFourHourLessonTakesTheNextEmptyRowOnly)
{
    TxpqdmSchedulerForm &f = open();
    // Tuesday's practical lesson of 111 lasts four hours; the next row is free.
    TxpCellInfoScheduller *lesson = cell(f, 4, 2, 1);
    ASSERT_NE(lesson, nullptr);
    // Four hours take two period rows: the lesson's own and one more. That is why the second
    // period gives the same cell and ExtraPeriods holds one entry, not two.
    EXPECT_EQ(lesson->Hours, 4);
    EXPECT_EQ(cell(f, 4, 2, 2), lesson);
    EXPECT_EQ(lesson->ExtraPeriods.size(), 1u);
    // With the next row taken by another lesson of the group, only its own.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours) "
                    "SELECT sh_var_id, 2, (SELECT lid FROM periods WHERE s_year_id = xp_fget_cur_school_year('2026-11-11') "
                    "ORDER BY starttime OFFSET 1 LIMIT 1), 4, 2, ARRAY[7], ARRAY[4], 2 FROM qdm_weeks WHERE week_id = 3"))
                    .isEmpty());
    // The refresh makes the form read the inserted row. The cell is then looked up again, since a
    // pointer taken before the reload must not be relied on afterwards.
    f.RefreshButton->click();
    lesson = cell(f, 4, 2, 1);
    ASSERT_NE(lesson, nullptr);
    EXPECT_NE(cell(f, 4, 2, 2), lesson);
    EXPECT_TRUE(lesson->ExtraPeriods.empty());
}

TEST_F(SchedulerForm, APlannedDayOffFillsItsDayAsOneEvent)
{
    TxpqdmSchedulerForm &f = open();
    // Group 122 is off on Saturday: the first period's event spans the day.
    TxpCellInfoScheduller *off = cell(f, 9, 6, 1);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->FullDay);
    EXPECT_TRUE(off->Planned);
    EXPECT_EQ(off->GetText(), QStringLiteral("В"));
    // The parent of a period row is its day, so the loop below visits Saturday's periods without
    // knowing how many there are. Each must give the very same cell object, not an equal copy.
    TcxTreeListNode *saturday = f.FindPeriodRow(6, off->Period)->Parent();
    int rows = 0;
    for (TcxTreeListNode *p = saturday->GetFirstChild(); p; p = p->GetNextSibling(), ++rows)
        EXPECT_EQ(f.CellAt(p, f.FindGroupColumn(9, nullptr)), off);
    EXPECT_GT(rows, 1);
    // ExtraPeriods leaves out the row the event starts on: a day of n periods gives n - 1 entries.
    EXPECT_EQ(int(off->ExtraPeriods.size()), rows - 1);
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
    // PartText returns the text, width, line count and colour through its arguments; the colour is
    // what matters here. The search text is matched against the cell as it stands, so the same
    // pointer serves again after the search changes, with no reload in between.
    found->PartText(parts[0], text, width, lines, color);
    EXPECT_EQ(color, f.StyleFoundRoom->Color());
    // A teacher's name colours with the teacher's colour.
    f.LookFor_cxTextEdit->setText(QStringLiteral("Титов"));
    found->PartText(parts[0], text, width, lines, color);
    EXPECT_EQ(color, f.StyleFoundTeacher->Color());
    // Enter: from the first cell to the first match.
    f.LookFor_cxTextEdit->setText(QStringLiteral("014"));
    // The key handler is called directly, so the test does not depend on which widget has the
    // keyboard focus.
    f.LookFor_cxTextEditKeyPress(Qt::Key_Return);
    EXPECT_EQ(f.FocusedCell()->Matches(QStringLiteral("014")), true);
    TcxTreeListNode *at = f.Grid->GetFocusedNode();
    // A step forward followed by a step back must end on the row it started from. The row alone is
    // compared, not the column.
    f.FilterBtnClick(f.btnFilterNext);
    f.FilterBtnClick(f.btnFilterBack);
    EXPECT_EQ(f.Grid->GetFocusedNode(), at);
}

TEST_F(SchedulerForm, CtrlTogglesASelectedCellAndTheHundredAndFirstDropsTheOldest)
{
    TxpqdmSchedulerForm &f = open();
    const std::vector<TcxTreeListNode *> rows = f.PeriodRows();
    const std::vector<TcxTreeListColumn *> columns = f.GroupColumns();
    // The cap on the selection can be seen only with one cell more than it allows, so the week
    // must offer at least 101 different places.
    ASSERT_GE(rows.size() * columns.size(), 101u);
    // The list alone: the grid's own notifications stay out of the count.
    f.Grid->setOnSelectionChanged(nullptr);
    // Sets the form's own flag in place of a key press. With the grid's notification switched off
    // above, GridSelectionChanged runs exactly once for each simulated click; a second run on the
    // same cell would toggle it off again.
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
    // Of 101 clicks 100 remain: the first cell, index 0, has made room for the last, index 100. A
    // further click on index 5 then leaves 99, because a cell already in the list is taken out and
    // not added again.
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
    // The key column has the same name as its table, and the highest key is the row just added.
    // The expected date is not stored with the weekly lesson: it is the Monday of the week on
    // show, 2026-11-09.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', f_people_tchr, f_groupname, \"date\") FROM f_stdyctrlgraph "
                                    "ORDER BY f_stdyctrlgraph DESC LIMIT 1")),
              QStringLiteral("6|7|2026-11-09"));
    // Now in the plan: refused, nothing added.
    f.SetControlledButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Уже в плане контроля на это занятие")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph")).toInt(), before.toInt() + 1);
    // No right on either plan section: the button is hidden.
    m_form.reset();
    // The rights are changed between two forms, and the button is checked on the one opened
    // afterwards. The old form is released first so that it does not outlive the rights it was
    // opened with.
    m_access.Fallback = QStringLiteral("Чтение");
    EXPECT_FALSE(open().SetControlledButton->isVisible());
}

TEST_F(SchedulerForm, ThePickerRefusesATeacherWithAnInformationText)
{
    // Saturday's lesson of 111 has the teachers 6 and 3; only 6 holds a
    // post the plan takes.
    db().errorOf(QStringLiteral("UPDATE positions SET is_teacher = false, is_manager = false WHERE pid IN (SELECT positionid "
                                "FROM vw_staff WHERE mid = 3 AND is_main); UPDATE positions SET is_teacher = true, "
                                "is_manager = false WHERE pid IN (SELECT positionid FROM vw_staff WHERE mid = 6 AND is_main)"));
    const int before = scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph")).toInt();
    TxpqdmSchedulerForm &f = open();
    TxpCellInfoScheduller *c = focusSaturdayLesson(f);
    ASSERT_NE(c, nullptr);
    {
        // The answer to the picker has to be queued before the click, because the click does not
        // return until the picker is closed. The lambda runs while the click is still in progress.
        ModalDriver d;
        d.passBusyWindows();
        d.then([this](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выберите преподавателей"));
            EXPECT_FALSE(picker->AddButton->isVisible());
            picker->MarkKeys(QStringLiteral("3,6"));
            picker->SelectButton->click();
            // Refused: the window stays, with the teacher's text shown.
            EXPECT_TRUE(picker->isVisible());
            // The first 26 characters are exactly the fixed opening of the message; what follows
            // depends on the teacher and is left out of the comparison. value(0) gives an empty
            // string if no message was shown, so the check fails instead of reading past the end.
            EXPECT_EQ(shown(QStringLiteral("ShowInformation")).value(0).left(26),
                      QStringLiteral("Не включен в план контроля"));
            // The marks are cleared before the second try, so that teacher 3 from the refused
            // choice is not part of the new one.
            picker->DataGrid->clearMarks();
            picker->MarkKeys(QStringLiteral("6"));
            picker->SelectButton->click();
        });
        f.SetControlledButton->click();
        // Zero pending steps prove that the picker really appeared and the lambda ran; otherwise
        // its checks could be missing without notice.
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_TRUE(c->Controlled);
    // One row in total, although teacher 6 was marked both times: the refused choice of 3 and 6
    // must not have entered 6 on its own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph")).toInt(), before + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_people_tchr FROM f_stdyctrlgraph ORDER BY f_stdyctrlgraph DESC LIMIT 1")),
              QStringLiteral("6"));
}

TEST_F(SchedulerForm, ALessonPlannedInAnotherWeekCanBePlannedInThisOne)
{
    db().errorOf(QStringLiteral("UPDATE positions SET is_teacher = true, is_manager = false WHERE pid IN (SELECT positionid "
                                "FROM vw_staff WHERE mid = 6 AND is_main)"));
    TxpqdmSchedulerForm &f = open();
    focus(f, 7, 1, 2);
    TxpCellInfoScheduller *c = f.FocusedCell();
    ASSERT_TRUE(c && c->LessonCount() > 0);
    const QString sheid = QString::number(c->Lesson(0)->Sheid);
    const QString rows = QStringLiteral("SELECT string_agg(\"date\"::text, ',' ORDER BY \"date\") FROM f_stdyctrlgraph WHERE "
                                        "f_people_tchr = 6 AND sheid = ") + sheid;
    // Removes the lesson's plan rows on any way out of the test, including a failed ASSERT. The
    // guard is declared after sheid, which it uses by reference, so it runs before sheid is
    // destroyed.
    const auto restore = qScopeGuard([&] { db().errorOf(QStringLiteral("DELETE FROM f_stdyctrlgraph WHERE sheid = ") + sheid); });
    // The same weekly lesson, planned for the week before.
    db().errorOf(QStringLiteral("DELETE FROM f_stdyctrlgraph WHERE sheid = %1; INSERT INTO f_stdyctrlgraph (f_people_tchr, "
                                "f_groupname, \"date\", sheid) VALUES (6, 7, '2026-11-02', %1)")
                     .arg(sheid));
    f.SetControlledButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList());
    // Both rows carry the same sheid and lie seven days apart. A duplicate is therefore judged by
    // lesson and date together; a check on the sheid alone would have refused the second week.
    EXPECT_EQ(scalar(rows), QStringLiteral("2026-11-02,2026-11-09"));
    // And not twice for this week.
    f.SetControlledButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Уже в плане контроля на это занятие")});
    EXPECT_EQ(scalar(rows), QStringLiteral("2026-11-02,2026-11-09"));
}

TEST_F(SchedulerForm, TeachersChosenTogetherGoInTogetherOrNotAtAll)
{
    db().errorOf(QStringLiteral("UPDATE positions SET is_teacher = true, is_manager = false WHERE pid IN (SELECT positionid "
                                "FROM vw_staff WHERE mid IN (3, 6) AND is_main)"));
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph"));
    // Whichever of the two goes in second is refused.
    const QString last = scalar(QStringLiteral("SELECT coalesce(max(f_stdyctrlgraph), 0) FROM f_stdyctrlgraph"));
    // The trigger looks at rows with a key above the highest one before the test, so older plan
    // rows do not set it off. The first teacher's row passes, and the second, having a different
    // teacher, raises the error. The order in which the form inserts them does not matter.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "CREATE FUNCTION test_refuse_second_teacher() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "IF EXISTS (SELECT 1 FROM f_stdyctrlgraph WHERE f_stdyctrlgraph > %1 AND f_people_tchr <> NEW.f_people_tchr) "
                  "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
                  "CREATE TRIGGER test_refuse_second_teacher BEFORE INSERT ON f_stdyctrlgraph FOR EACH ROW "
                  "EXECUTE FUNCTION test_refuse_second_teacher()")
                  .arg(last)),
              QString());
    // The trigger would go on refusing inserts in later tests, so it is dropped however this test
    // ends. It goes before the function, which cannot be dropped while the trigger depends on it.
    const auto dropTrigger = qScopeGuard([] {
        db().errorOf(QStringLiteral("DROP TRIGGER test_refuse_second_teacher ON f_stdyctrlgraph; "
                                    "DROP FUNCTION test_refuse_second_teacher()"));
    });
    TxpqdmSchedulerForm &f = open();
    ASSERT_NE(focusSaturdayLesson(f), nullptr);
    ModalDriver d;
    d.passBusyWindows();
    d.then([](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_NE(picker, nullptr);
        picker->MarkKeys(QStringLiteral("3,6"));
        picker->SelectButton->click();
    });
    // The handler is called directly and not through the button, so that the exception reaches
    // this check without passing through Qt's signal delivery, which does not support it.
    EXPECT_ANY_THROW(f.SetControlledButtonClick());
    EXPECT_EQ(d.pending(), 0);
    // The first teacher's row was accepted before the second was refused, so an unchanged count
    // means that the first insert was undone as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph")), before);
}

TEST_F(SchedulerForm, TheExportWritesTheGridIntoASheetNamedAfterTheFile)
{
    TxpqdmSchedulerForm &f = open();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("неделя.xlsx"));
    // Replaces the file dialog with a function that returns the path at once. The function refers
    // to a local variable, so the guard below takes it out again before that variable is gone.
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });
    const auto restore = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    f.AdvGlowButton1->click();
    const xp::Workbook book = xp::readWorkbook(file);
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("неделя.xlsx")});
    // The group captions and a day row are there.
    QStringList texts;
    const xp::Worksheet &sheet = book.sheet(0);
    // Searches the top left corner, 6 rows by 12 columns, for the texts. The exact cell of each
    // stays open, so a change in the sheet's layout does not break the test as long as they remain
    // in that area.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c)
            texts << sheet.value(r, c).toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("121"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("понедельник 09.11.2026"))) << texts.join(u'|').toStdString();
}

TEST_F(SchedulerForm, AWeekWithoutLessonsShowsTheInformation)
{
    TxpqdmSchedulerForm &f = open();
    // Finds the lowest week whose schedule variant has no lessons. With no such week min() gives
    // NULL, which turns into 0 here and is caught by the check below.
    const int empty = scalar(QStringLiteral("SELECT min(week_id) FROM qdm_weeks w WHERE NOT EXISTS (SELECT 1 FROM "
                                            "qdm_schedule s WHERE s.sh_var_id = w.sh_var_id)"))
                          .toInt();
    ASSERT_GT(empty, 0);
    // The empty week may be missing from the form's list, in which case an item with its key is
    // added first. Selecting it is enough to make the form load it, as no refresh is clicked.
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

#include "timetable_setup/dlgSchedulePrintWeekUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using lesson_monitoring_tests::PrintedReport;

// Replaces the shell's printer with a recorder, so a print leaves an entry in three lists instead
// of producing a report. The tests then check the name, parameters and hook that the form passes
// on.
class SchedulerPrints : public SchedulerForm
{
protected:
    void SetUp() override
    {
        // The base set-up comes first; the recorder is then put into the shell it leaves behind
        // and is in place before any test opens a form.
        SchedulerForm::SetUp();
        m_shell.Printer = [this](const xp::TReportRequest &R) {
            m_prints << PrintedReport::of(R);
            // A report without text parameters adds an empty string here, so that the same index
            // in the three lists means the same print.
            m_second << (R.TextParams && R.TextParams->Count() > 0 ? R.TextParams->Value(0).toString() : QString());
            m_hooks << bool(R.OnGetFieldValue);
        };
    }
    // Rows of a session table of the program's connection.
    int count(const QString &SQL) { return xp::sqlInt(SQL); }
    // The three lists grow together and are paired by index. After a test clears m_prints alone,
    // as the course month test does, the other two can no longer be matched with it.
    QList<PrintedReport> m_prints;
    QStringList m_second;
    QList<bool> m_hooks;
};

TEST_F(SchedulerPrints, TheWeekAndSchoolYearInTheWeeklyPrintsWords)
{
    // Template 0 puts the word for week into the genitive, template 1 only lowers its first
    // letter. The last row has the word twice: the leading one is changed and the one in brackets
    // stays.
    const struct
    {
        const char *Week;
        int Template;
        const char *Text;
    } weeks[] = {{"2 Неделя (02.09.2024-08.09.2024)", 0, "2 недели (02.09.2024-08.09.2024)"},
                 {"2 Неделя (02.09.2024-08.09.2024)", 1, "2 неделя (02.09.2024-08.09.2024)"},
                 {"Неделя 5 (неделя отпуска)", 0, "недели 5 (неделя отпуска)"}};
    for (const auto &w : weeks)
        EXPECT_EQ(TxpqdmSchedulerForm::WeekPeriodText(QString::fromUtf8(w.Week), w.Template), QString::fromUtf8(w.Text));
    // Surrounding blanks are dropped and 2026-2027 becomes 2026/27. Names with further words, and
    // the pairs 1999-2000 and 0999-1000, come back unchanged.
    const std::pair<const char *, const char *> years[] = {
        {"2024-2025", "2024/25"}, {"1999-2000", "1999-2000"}, {" 2026-2027 ", "2026/27"},
        {"2026-2027 (выпускной курс)", "2026-2027 (выпускной курс)"}, {"0999-1000", "0999-1000"}};
    for (const auto &[name, text] : years)
        EXPECT_EQ(TxpqdmSchedulerForm::SchoolYearShort(QString::fromUtf8(name)), QString::fromUtf8(text)) << name;
}

TEST_F(SchedulerPrints, TheWeeklyPrintPassesItsTemplatesParameters)
{
    TxpqdmSchedulerForm &f = open();
    // The dialog is modal, so each pass queues its answer before the click. Modes 0 and 1 run in
    // this order and land in m_prints[0] and m_prints[1], which the checks below rely on.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ModalDriver d;
        d.passBusyWindows();
        d.then([mode](QWidget *w) {
            auto *dialog = qobject_cast<TdlgSchedulePrintWeek *>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->cbMode->setCurrentIndex(mode);
            dialog->btnPrint->click();
        });
        f.PrintButton->click();
        EXPECT_EQ(d.pending(), 0);
    }
    ASSERT_EQ(m_prints.size(), 2);
    const PrintedReport &ilu = m_prints[0];
    EXPECT_EQ(ilu.Name, QStringLiteral("Расписание (ИЛУ)"));
    // The lists are compared with their order, so moving a parameter in the form's call breaks
    // this check as much as renaming one does.
    EXPECT_EQ(ilu.Names, (QStringList{QStringLiteral("Fmt"), QStringLiteral("MyFaculty"), QStringLiteral("MySchoolYear"),
                                      QStringLiteral("Author"), QStringLiteral("AuthorRank"), QStringLiteral("AuthorPos"),
                                      QStringLiteral("MakeDate"), QStringLiteral("Signee"), QStringLiteral("SigneeRank"),
                                      QStringLiteral("SigneePos"), QStringLiteral("SignDate")}));
    // Faculty "Все": the institution in the genitive; switched-off signatures blank.
    EXPECT_EQ(ilu.value("MyFaculty"), GetOption(QStringLiteral("GOU_Name1"), QStringLiteral("<none>")));
    EXPECT_NE(ilu.value("MyFaculty"), QStringLiteral("<none>"));
    EXPECT_EQ(ilu.value("MySchoolYear"), QString());
    EXPECT_EQ(ilu.value("MakeDate"), DocumentDateText(0));
    const QString week = f.WeekEdit->currentText().toLower();
    EXPECT_TRUE(m_second[0].startsWith(TxpqdmSchedulerForm::WeekPeriodText(f.WeekEdit->currentText(), 0) + QStringLiteral("\r\n")))
        << m_second[0].toStdString();
    EXPECT_TRUE(m_second[0].endsWith(QStringLiteral(" 2026/27 учебного года"))) << m_second[0].toStdString();
    const PrintedReport &plain = m_prints[1];
    EXPECT_EQ(plain.Name, QStringLiteral("Расписание (New)"));
    EXPECT_EQ(plain.value("MyFaculty"), QStringLiteral("<unset>"));
    EXPECT_TRUE(m_second[1].startsWith(week + QStringLiteral("\r\n")));
    EXPECT_TRUE(m_second[1].endsWith(QStringLiteral(" учебный год")));
    EXPECT_EQ(m_hooks, (QList<bool>{false, false}));
    // The print table holds the week's lessons without self-study periods.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM ScheduleTP")), 0);
    // Counts the rows that must not be there. It says something only together with the check above
    // it, since an empty table would satisfy it too.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ScheduleTP WHERE period IN (SELECT lid FROM periods WHERE status = 0)")), 0);
}

TEST_F(SchedulerPrints, TheGroupListTakesItsPeriodAndGroups)
{
    TxpqdmSchedulerForm &f = open();
    const int term = scalar(QStringLiteral("SELECT min(trmid) FROM term_weeks WHERE week_id = 3")).toInt();
    // A month: its name, the month's rows only, the value hook on.
    f.PrintGroupList(term, 0, 11, 1, 0, QDate(), QDate(), QString(), QStringLiteral("Группы"));
    ASSERT_EQ(m_prints.size(), 1);
    EXPECT_EQ(m_prints[0].Name, QStringLiteral("Расписание по списку групп"));
    EXPECT_EQ(m_prints[0].Names, (QStringList{QStringLiteral("PrintA3"), QStringLiteral("month"), QStringLiteral("week"),
                                              QStringLiteral("Title")}));
    EXPECT_EQ(m_prints[0].Values, (QStringList{QStringLiteral("1"), QStringLiteral("Ноябрь"), QStringLiteral("0"),
                                               QStringLiteral("Группы")}));
    EXPECT_EQ(m_hooks, QList<bool>{true});
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM tmptable1_qova877")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tmptable1_qova877 WHERE m_num <> 11")), 0);
    // A date range of two days and one group.
    f.PrintGroupList(term, 0, -1, 0, -1, QDate(2026, 11, 9), QDate(2026, 11, 10), QStringLiteral("7"), QString());
    EXPECT_EQ(m_prints[1].value("month"), QString());
    EXPECT_EQ(m_prints[1].value("week"), QStringLiteral("0"));
    // DISTINCT folds a day's lessons into one entry, so two days give two entries and both ends of
    // the range are included. The query has no filter, so rows left over from the month print
    // would show up here.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(DISTINCT gid::text || '|' || lesson_date::text, ',') FROM tmptable1_qova877")),
              QStringLiteral("7|2026-11-09,7|2026-11-10"));
    // The hook lays out the cell texts and passes the rest.
    QVariant result;
    // The function gets the raw value last and answers through its first argument. For the field
    // "cell" the "$" text is laid out and ends with a line break; for "groupname" the same kind of
    // text passes through untouched.
    TxpqdmSchedulerForm::LayoutReportValue(result, QStringLiteral("Schedule"), QStringLiteral("cell"), QStringLiteral("ОТ$Л"));
    EXPECT_NE(result.toString(), QStringLiteral("ОТ$Л"));
    EXPECT_TRUE(result.toString().endsWith(QStringLiteral("\r\n")));
    TxpqdmSchedulerForm::LayoutReportValue(result, QStringLiteral("Schedule"), QStringLiteral("groupname"), QStringLiteral("А$Б"));
    EXPECT_EQ(result.toString(), QStringLiteral("А$Б"));
}

TEST_F(SchedulerPrints, TheCourseMonthFallsInsideTheSchoolYear)
{
    TxpqdmSchedulerForm &f = open();
    f.btnPrintKursSchedule->click();
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")), QStringList{QStringLiteral("Выберите курс")});
    EXPECT_TRUE(m_prints.isEmpty());
    const int year = int(GetSelectedKey(f.cxcbxSchoolYears, 0));
    // The demo year runs from September 2026: September and January of it.
    const struct
    {
        int Month;
        const char *Name, *Year;
    } cases[] = {{9, "Сентябрь", "2026"}, {1, "Январь", "2027"}, {11, "Ноябрь", "2026"}};
    // A school year spans two calendar years: for 2026-2027, September and November belong to 2026
    // and January to 2027. November has to stay the last case, because the checks after the loop
    // read the table that the last print filled.
    for (const auto &c : cases) {
        m_prints.clear();
        f.PrintCourseMonth(year, 0, 1, c.Month, 0, 0, QDate(), QDate(), QString(), QStringLiteral("Курс"), true, false);
        ASSERT_EQ(m_prints.size(), 1);
        const PrintedReport &p = m_prints[0];
        EXPECT_EQ(p.Name, QStringLiteral("Расписание по курсу на месяц"));
        EXPECT_EQ(p.value("month"), QString::fromUtf8(c.Name));
        EXPECT_EQ(p.value("year"), QString::fromLatin1(c.Year));
        EXPECT_EQ(p.value("Факультет"), QStringLiteral("ВСЕ ФАКУЛЬТЕТЫ"));
        EXPECT_EQ(p.value("RepeatTitle"), QStringLiteral("1"));
        EXPECT_EQ(p.value("уч. год"), f.cxcbxSchoolYears->currentText() + QStringLiteral(" учебный год\r\n"));
    }
    // November's lessons of the first course's groups.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM tmp_schedule_month")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tmp_schedule_month WHERE extract(month FROM lesson_date) <> 11")), 0);
    // No format chosen: no print.
    m_prints.clear();
    // The -1 in fifth place stands for no format. The call must return without printing, and the
    // group list "4" must let no other group into tmp_groups.
    f.PrintCourseMonth(year, 1, 1, 11, -1, 0, QDate(), QDate(), QStringLiteral("4"), QString(), false, true);
    EXPECT_TRUE(m_prints.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tmp_groups WHERE gid <> 4")), 0);
}

} // namespace

#include "timetable_setup/xpPrintGroupScheduleFormUnit.h"

namespace {

TEST_F(SchedulerPrints, TheGroupPrintFromAnEmptyCellPresetsItsColumnsGroup)
{
    TxpqdmSchedulerForm &f = open();
    // A period row where 121 has no lesson.
    TcxTreeListColumn *column = f.FindGroupColumn(7, nullptr);
    ASSERT_NE(column, nullptr);
    // Takes the first period row without a cell in this column; the second half of the condition
    // keeps later matches from replacing it.
    TcxTreeListNode *free = nullptr;
    for (TcxTreeListNode *r : f.PeriodRows())
        if (!f.CellAt(r, column) && !free)
            free = r;
    ASSERT_NE(free, nullptr);
    f.Grid->SetFocusedNode(free);
    f.Grid->SetFocusedColumn(column);
    // Confirms the starting point: with no cell in focus, the preset group can only come from the
    // focused column.
    ASSERT_EQ(f.FocusedCell(), nullptr);
    QString preset;
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([&preset](QWidget *w) {
            auto *dialog = qobject_cast<TxpPrintGroupScheduleForm *>(w);
            ASSERT_NE(dialog, nullptr);
            // The list is copied before reject() closes the dialog and is checked after the click
            // has returned, when the dialog is no longer needed.
            preset = dialog->GroupList;
            dialog->reject();
        });
        f.btPrintGroupSchedule->click();
        EXPECT_EQ(d.pending(), 0);
    }
    // The list is split at the commas and searched for a whole entry, since a plain text search
    // for "7" would also accept "17".
    EXPECT_TRUE(preset.split(u',').contains(QStringLiteral("7"))) << preset.toStdString();
    // Cancelled: nothing printed.
    EXPECT_TRUE(m_prints.isEmpty());
}

TEST_F(SchedulerForm, ItsControlsTakeTheVocabulary)
{
    // The order matters: the terms go into the database, RefreshLocalInfo() makes the program read
    // them, and only then is the form opened, so that its controls are created with the
    // replacements known.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Факультет:', 'Институт:'), "
                                          "('Закрыть', 'Выход')")),
              QString());
    dm().RefreshLocalInfo();
    TxpqdmSchedulerForm &f = open();
    // The labels are collected by their text, not by name. The test therefore also sees that the
    // old wording is gone from the whole form and not just from one label.
    QStringList labels;
    for (QLabel *l : f.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Институт:"))) << labels.join(u',').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Факультет:")));
    EXPECT_EQ(f.CancelButton->text(), QStringLiteral("Выход"));
}

} // namespace
