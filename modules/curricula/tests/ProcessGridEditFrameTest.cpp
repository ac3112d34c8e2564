// The schedule of the educational process of a qualification demand: week
// grids per education year, runs of days, the legend and saving, against the
// real data service.
#include "ModuleTest.h"

#include "Colors.h"
#include "ProcessGridEditFrameUnit.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Demand 4801: years 1 and 2 (the second listed first in the summary);
// year 1 holds a theory run of 2 weeks from Wednesday of week 3 (17..30),
// the session right after it (31..37), one theory day (1) and one holiday
// on the last day (364). Demand 4802 has no education years. Process 4890
// is a dark one of our own.
const char *const kProcessSql = R"SQL(
INSERT INTO processes (pid, name, shortname, on_calendar, color) VALUES
  (4881, 'Теоретическое обучение', 'Т', true, 13561798), (4882, 'Учебная практика', 'У', true, 10079487),
  (4883, 'Экзаменационная сессия', 'Э', true, 13421823), (4886, 'Каникулы', 'К', true, 16777215),
  (4890, 'Войсковая стажировка', 'ВС', true, 4194304),
  (4891, 'Скрытый процесс', 'СК', false, 255);
INSERT INTO educationyears (eyid, name, number) VALUES (4801, '1 курс', 1), (4802, '2 курс', 2);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES
  (4801, 1, 'Рабочий учебный план для графика', 'РУП-48/01'),
  (4802, 1, 'Рабочий учебный план без курсов', 'РУП-48/02');
INSERT INTO qualif_summary (q_demand_id, eyid) VALUES (4801, 4802), (4801, 4801), (4801, 4801);
INSERT INTO q_demand_processes (qpid, q_demand, process, weeks, week_start, day_of_week, eyid, title, hours, tlid) VALUES
  (4811, 4801, 4881, 2, 3, 3, 4801, 5, 72, 1),
  (4812, 4801, 4883, 1, 5, 3, 4801, NULL, NULL, NULL),
  (4813, 4801, 4881, 0.142857142857143, 1, 1, 4801, NULL, NULL, NULL),
  (4814, 4801, 4886, 0.142857142857143, 52, 7, 4801, NULL, NULL, NULL),
  (4815, 4801, 4882, 3, 1, 1, 4802, NULL, NULL, NULL);
)SQL";

// Each test builds its own frame in a shown host widget, while the rows in the database are
// inserted once for the suite. Cells are addressed by a day index that starts at 1 and runs
// through the weeks, (week - 1) * D + day: Wednesday of week 3 in a seven-day week is 2 * 7 + 3 =
// 17.
class ProcessGrid : public xp::testing::ModuleTest
{
protected:
    // The ids in the SQL are fixed, so it can go in only once; what the tests change afterwards is
    // put right in SetUp.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kProcessSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Rows added by earlier saves are recognised by a qpid outside 4811..4815. Row 4811 is
    // rewritten column by column because a save turns its title, hours and tlid into null and may
    // change its process, start and length.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Every test starts from the stored runs of the fixture.
        const QString error = db().errorOf(QStringLiteral(
            "DELETE FROM q_demand_processes WHERE q_demand = 4801 AND qpid NOT BETWEEN 4811 AND 4815; "
            "UPDATE q_demand_processes SET process = 4881, weeks = 2, week_start = 3, day_of_week = 3, eyid = 4801, "
            "title = 5, hours = 72, tlid = 1 WHERE qpid = 4811;"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_host = std::make_unique<QWidget>();
        m_host->resize(1200, 700);
        auto *layout = new QVBoxLayout(m_host.get());
        // The host is the Qt parent and deletes the frame, so the member stays a plain pointer and
        // must not be deleted here.
        frame = new TProcessGridEditFrame(m_host.get());
        // The shape of the year has to be set before LoadProcesses, which builds the grids from
        // it. N is kept equal to D * W, here 7 * 52 = 364.
        frame->D = 7;
        frame->W = 52;
        frame->N = 364;
        layout->addWidget(frame);
        // The widgets need a real geometry: clicks are aimed at cell rectangles and colours are
        // read from the painted viewport.
        m_host->show();
    }
    void TearDown() override
    {
        // Destroys the frame and its grids before the base fixture cleans up, so no widget
        // outlives what it works with.
        m_host.reset();
        ModuleTest::TearDown();
    }

    // Finds a year's grid by its Tag, which holds the eyid, and gives null when the demand has no
    // such year. A load replaces the grids, so the pointer must be fetched again after each
    // LoadProcesses.
    TPrGrid *grid(int eyid) const
    {
        for (TPrGrid *g : frame->Grids())
            if (g->Tag == eyid)
                return g;
        return nullptr;
    }
    // Sends a real mouse press and release, so selection goes through the grid's own event
    // handling. CellOfIndex gives the week as x and the day as y: index 20 is week 3, day 6, hence
    // column 3, row 6.
    void click(TPrGrid *g, int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QCoreApplication::processEvents(); // the layout of freshly loaded grids
        const QPoint cell = frame->CellOfIndex(index);
        // The viewport, not the grid itself, receives the mouse events of a scroll area, and the
        // cell rectangle is taken in its coordinates.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->CellRect(cell.x(), cell.y()).center());
    }
    // Index from 1 to N; 0 means that no process occupies the day.
    qint32 process(TPrGrid *g, int index) const { return frame->Cell(g, index)->Process; }
    // Reads the flag of every cell rather than SelStart and SelEnd, so a test can notice when the
    // marked cells and the reported limits disagree.
    QList<int> selected(TPrGrid *g) const
    {
        QList<int> list;
        for (int k = 1; k <= frame->N; ++k)
            if (frame->Cell(g, k)->Selected)
                list << k;
        return list;
    }
    // Changing the index from code still emits the combo box's change signal, and that is what
    // puts the process into the selected cells. A name that is not found ends this helper only;
    // the calling test goes on with its cells unchanged.
    void choose(const QString &name)
    {
        const int i = frame->PrNames->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        frame->PrNames->setCurrentIndex(i);
    }
    // concat_ws skips nulls, so the three nullable columns are turned into the word null first.
    // Without that a missing title would shift hours into its place and the compared string would
    // be ambiguous.
    QString rowOf(int qpid)
    {
        return scalar(QStringLiteral("SELECT concat_ws('|', process, weeks, week_start, day_of_week, eyid, "
                                     "coalesce(title::text, 'null'), coalesce(hours::text, 'null'), "
                                     "coalesce(tlid::text, 'null')) FROM q_demand_processes WHERE qpid = %1")
                          .arg(qpid));
    }
    // Collects the distinct colours inside one cell as 0xRRGGBB. The rectangle is drawn in by a
    // pixel or two to leave the grid lines out, and the mask removes the alpha byte so that the
    // values compare with plain constants.
    QSet<QRgb> colorsIn(TPrGrid *g, int index)
    {
        const QPoint cell = frame->CellOfIndex(index);
        const QRect r = g->CellRect(cell.x(), cell.y()).adjusted(1, 1, -2, -2);
        // grab() renders the widget at once, so no pending paint event has to be waited for.
        const QImage image = g->viewport()->grab().toImage();
        QSet<QRgb> colors;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                colors.insert(image.pixel(x, y) & 0xFFFFFF);
        return colors;
    }

    std::unique_ptr<QWidget> m_host;
    TProcessGridEditFrame *frame = nullptr;
};

// Follows the stored rows into cells and back. Row 4811 starts at 2 * 7 + 3 = 17 and lasts 2 * 7 =
// 14 days, so its last day is 30; every cell of the run also carries the qpid, by which the save
// finds the row again.
TEST_F(ProcessGrid, AStoredRunFillsItsCellsAndIsSavedBackAsStored)
{
    frame->LoadProcesses(4801);
    // The summary has three rows, year 2 first and year 1 twice, and must still give two grids in
    // order of the year number.
    ASSERT_EQ(frame->Grids().size(), 2);
    EXPECT_EQ(frame->Grids()[0]->Tag, 4801); // by the year's number, each year once
    EXPECT_EQ(frame->Grids()[1]->Tag, 4802);
    EXPECT_TRUE(frame->PrEdit->isEnabled());
    TPrGrid *g = grid(4801);
    // One column more than the weeks and one row more than the days, since column 0 and row 0 hold
    // the captions.
    EXPECT_EQ(g->ColCount(), 53);
    EXPECT_EQ(g->RowCount(), 8);
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g->Cells(52, 0), QStringLiteral("52"));
    EXPECT_EQ(g->Cells(0, 1), QStringLiteral("Пн"));
    EXPECT_EQ(g->Cells(0, 7), QStringLiteral("Вс"));
    EXPECT_EQ(g->ColWidths(0), 40);
    // Eight rows of 22, the caption row included, plus room for the horizontal scroll bar, whose
    // thickness depends on the style.
    EXPECT_EQ(g->height(), 22 * 8 + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    for (int k = 17; k <= 30; ++k) {
        EXPECT_EQ(process(g, k), 4881) << k;
        EXPECT_EQ(frame->Cell(g, k)->EntryId, 4811) << k;
    }
    EXPECT_EQ(process(g, 16), 0);
    // The session begins on the very next day, 4 * 7 + 3 = 31, so two runs can touch without a gap
    // and stay separate.
    EXPECT_EQ(process(g, 31), 4883);
    EXPECT_EQ(process(g, 364), 4886);
    // Three weeks from the first day fill 1..21, and 22 is the first free day.
    EXPECT_EQ(process(grid(4802), 21), 4882);
    EXPECT_EQ(process(grid(4802), 22), 0);
    // Only processes of the calendar are offered.
    EXPECT_GE(frame->PrNames->findText(QStringLiteral("Войсковая стажировка")), 0);
    EXPECT_LT(frame->PrNames->findText(QStringLiteral("Скрытый процесс")), 0);
    // The legend takes no room until a click makes one of the grids current.
    EXPECT_EQ(frame->pLegend->height(), 0);

    frame->SaveProcesses();
    // Position and length come back unchanged, but title, hours and tlid are written as null
    // although the row held 5, 72 and 1.
    EXPECT_EQ(rowOf(4811), QStringLiteral("4881|2|3|3|4801|null|null|null"));
    // One day is stored as 1/7 of a week with 15 significant digits; the load rounds it to a whole
    // day and the save yields the same digits.
    EXPECT_EQ(rowOf(4813), QStringLiteral("4881|0.142857142857143|1|1|4801|null|null|null"));
    // Still five rows: stored runs are written back into their own rows, not inserted anew.
    EXPECT_EQ(scalar("SELECT count(*) FROM q_demand_processes WHERE q_demand = 4801"), QStringLiteral("5"));
}

// Demand 4801 is loaded first so that there are grids to remove. The scroll area's children are
// searched too, because an empty list alone would not show that the old widgets are gone.
TEST_F(ProcessGrid, ADemandWithoutYearsHasNoGridAndADisabledPanel)
{
    frame->LoadProcesses(4801);
    frame->LoadProcesses(4802);
    EXPECT_TRUE(frame->Grids().isEmpty());
    EXPECT_TRUE(frame->sbPr->widget()->findChildren<TPrGrid *>().isEmpty());
    EXPECT_FALSE(frame->PrEdit->isEnabled());
}

// With six days and two weeks the index ends at 12, while most stored runs begin later: week 3,
// day 3 is now 2 * 6 + 3 = 15. The load has to cope with such rows.
TEST_F(ProcessGrid, SixDaysAWeekHaveNoSunday)
{
    frame->D = 6;
    frame->W = 2;
    frame->N = 12;
    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4801);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->RowCount(), 7);
    EXPECT_EQ(g->Cells(0, 6), QStringLiteral("Сб"));
    // Day 7 is the first day of week 2 here: (7 - 1) / 6 + 1 = 2 and (7 - 1) % 6 + 1 = 1.
    EXPECT_EQ(frame->CellOfIndex(7), QPoint(2, 1));
}

// A plain click selects one empty day or a whole run and sets the anchor. Shift extends from the
// anchor in either direction, provided that each day in between is empty; otherwise only the
// clicked day is selected.
TEST_F(ProcessGrid, ShiftClickSelectsARangeOnlyWhenItHoldsNoProcess)
{
    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4801);
    struct Case
    {
        int anchor;
        int target;
        Qt::KeyboardModifiers mods;
        int start;
        int end;
    };
    // In the third row both ends, 10 and 38, are empty, but 17..37 between them is occupied, so
    // the range shrinks to 38..38.
    const Case cases[] = {
        {40, 45, Qt::ShiftModifier, 40, 45},
        {45, 40, Qt::ShiftModifier, 40, 45},
        {10, 38, Qt::ShiftModifier, 38, 38},                       // crosses the runs
        {40, 45, Qt::ShiftModifier | Qt::ControlModifier, 45, 45}, // not Shift alone
        {40, 45, Qt::NoModifier, 45, 45},
    };
    // Each case starts with a plain click, which replaces whatever selection and anchor the
    // previous case left.
    for (const Case &c : cases) {
        click(g, c.anchor);
        click(g, c.target, c.mods);
        EXPECT_EQ(frame->SelStart(), c.start) << c.anchor << "-" << c.target;
        EXPECT_EQ(frame->SelEnd(), c.end) << c.anchor << "-" << c.target;
        EXPECT_EQ(frame->SelProcess(), 0);
        QList<int> expected;
        for (int k = c.start; k <= c.end; ++k)
            expected << k;
        EXPECT_EQ(selected(g), expected) << c.anchor << "-" << c.target;
    }
    // After the refused range the anchor is the second cell.
    click(g, 10);
    click(g, 38, Qt::ShiftModifier);
    // Extends from 38, giving 38..40. Had the anchor stayed at 10, the range would cross the runs
    // again and collapse to 40..40.
    click(g, 40, Qt::ShiftModifier);
    EXPECT_EQ(frame->SelStart(), 38);
    EXPECT_EQ(frame->SelEnd(), 40);

    // A cell of a run selects the whole run, and only in this grid.
    click(grid(4802), 3);
    click(g, 20);
    EXPECT_EQ(frame->SelStart(), 17);
    EXPECT_EQ(frame->SelEnd(), 30);
    EXPECT_EQ(frame->SelProcess(), 4881);
    // Clicking in one grid clears the marks of the other, where day 3 had selected the run 1..21.
    EXPECT_TRUE(selected(grid(4802)).isEmpty());
    // The editors split the indexes into weeks and days: 17 is week 3, day 3; 14 days are 2 weeks
    // and 0 days; 30 is 4 * 7 + 2, so week 5, day 2. The labels show the plain indexes.
    EXPECT_EQ(frame->ePrStartW->value(), 3);
    EXPECT_EQ(frame->ePrStartD->value(), 3);
    EXPECT_EQ(frame->ePrLengthW->value(), 2);
    EXPECT_EQ(frame->ePrLengthD->value(), 0);
    EXPECT_EQ(frame->ePrEndW->value(), 5);
    EXPECT_EQ(frame->ePrEndD->value(), 2);
    EXPECT_EQ(frame->lPrStart->text(), QStringLiteral("17"));
    EXPECT_EQ(frame->lPrLength->text(), QStringLiteral("14"));
    EXPECT_EQ(frame->lPrEnd->text(), QStringLiteral("30"));
    EXPECT_EQ(frame->PrNames->currentText(), QStringLiteral("Теоретическое обучение"));
}

// A step is refused when it would leave 1..N, enter an occupied day or shrink a run below one day.
// The selection and all 364 days must then be as before.
TEST_F(ProcessGrid, StepsThatCannotBeMadeLeaveTheRunUnchanged)
{
    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4801);
    struct Case
    {
        const char *name;
        int cell;
        // A pointer to member, so that the table names a button without needing a frame; it is
        // applied to the current frame in the loop.
        QToolButton *TProcessGridEditFrame::*button;
    };
    // Cell 20 stands for the run 17..30, which touches the session at 31. Cells 1 and 364 are
    // one-day runs at the two edges of the year.
    const Case cases[] = {
        {"end right into the session", 20, &TProcessGridEditFrame::PrEndAdd},
        {"end a week right into the session", 20, &TProcessGridEditFrame::PrEndAdd2},
        {"move right into the session", 20, &TProcessGridEditFrame::PrMoveRight},
        {"start left out of the year", 1, &TProcessGridEditFrame::PrStartAdd},
        {"move left out of the year", 1, &TProcessGridEditFrame::PrMoveLeft},
        {"a one-day run keeps its start", 1, &TProcessGridEditFrame::PrStartMin},
        {"a one-day run keeps its end", 1, &TProcessGridEditFrame::PrEndMin},
        {"end right out of the year", 364, &TProcessGridEditFrame::PrEndAdd},
        {"move a week right out of the year", 364, &TProcessGridEditFrame::PrMoveRite2},
    };
    for (const Case &c : cases) {
        // Reloading drops whatever the previous case did to the unsaved grid. It also replaces the
        // grids, so the pointer is taken again.
        frame->LoadProcesses(4801);
        g = grid(4801);
        click(g, c.cell);
        const int s = frame->SelStart();
        const int e = frame->SelEnd();
        // The whole year is compared, not just the run, so that a neighbour overwritten by a
        // refused step would show.
        QList<qint32> before;
        for (int k = 1; k <= 364; ++k)
            before << process(g, k);
        (frame->*c.button)->click();
        EXPECT_EQ(frame->SelStart(), s) << c.name;
        EXPECT_EQ(frame->SelEnd(), e) << c.name;
        QList<qint32> after;
        for (int k = 1; k <= 364; ++k)
            after << process(g, k);
        EXPECT_EQ(after, before) << c.name;
    }
}

// Buttons with the suffix 2 move by seven days, the others by one. Each expected position follows
// from the last, so the order of the clicks matters.
TEST_F(ProcessGrid, StepsMoveAndStretchTheRunDayByDayAndWeekByWeek)
{
    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4801);
    click(g, 20);
    frame->PrStartAdd2->click(); // 10..30
    EXPECT_EQ(frame->SelStart(), 10);
    frame->PrStartMin->click(); // 11..30
    frame->PrEndMin2->click();  // 11..23
    EXPECT_EQ(frame->SelStart(), 11);
    EXPECT_EQ(frame->SelEnd(), 23);
    // The days given up on both sides are emptied, while the remaining cells keep the qpid, so the
    // save updates the stored row.
    EXPECT_EQ(process(g, 10), 0);
    EXPECT_EQ(process(g, 24), 0);
    EXPECT_EQ(frame->Cell(g, 11)->EntryId, 4811);
    // 11..23 becomes 18..30, the furthest right it can go, since the session starts at 31.
    frame->PrMoveRite2->click(); // a week right: 18..30
    EXPECT_EQ(frame->SelStart(), 18);
    EXPECT_EQ(frame->SelEnd(), 30);
    frame->PrMoveLeft->click(); // 17..29
    EXPECT_EQ(frame->SelStart(), 17);
    EXPECT_EQ(frame->SelEnd(), 29);
    // A week of start steps stops at the occupied day but tries every step.
    frame->PrStartAdd2->click();
    EXPECT_EQ(frame->SelStart(), 10);
    // 10..29 is 20 days, saved as 20 / 7 = 2.85714285714286 weeks; day 10 is week 2, day 3.
    frame->PrApplyClick();
    frame->SaveProcesses();
    // 20 days from Wednesday of week 2.
    EXPECT_EQ(rowOf(4811), QStringLiteral("4881|2.85714285714286|2|3|4801|null|null|null"));
    // The stored fraction has to turn back into exactly 20 days: 29 is still filled and 30 is
    // free.
    frame->LoadProcesses(4801);
    EXPECT_EQ(process(grid(4801), 10), 4881);
    EXPECT_EQ(process(grid(4801), 29), 4881);
    EXPECT_EQ(process(grid(4801), 30), 0);
}

// Days are counted per process. Several runs of one process are listed with their sum, 1 + 14 = 15
// for theory, a single run with its length alone. The session directly after theory must lose no
// day at the border.
TEST_F(ProcessGrid, TheLegendCountsAdjacentProcessesInFullAndSumsSeveralRuns)
{
    frame->LoadProcesses(4801);
    // Day 50 is empty in both years; the click only decides whose legend is shown.
    click(grid(4801), 50);
    EXPECT_EQ(frame->LegendTexts(), (QStringList{QStringLiteral("- Теоретическое обучение, 1+14 = 15 дн. "),
                                                 QStringLiteral("- Экзаменационная сессия, 7 дн. "),
                                                 QStringLiteral("- Каникулы, 1 дн. ")}))
        << frame->LegendTexts().join('|').toStdString();
    // A margin of 8 above and below and 20 for each line: 76 for three processes, 36 for one.
    EXPECT_EQ(frame->pLegend->height(), 8 + 3 * 20 + 8);
    click(grid(4802), 50);
    EXPECT_EQ(frame->LegendTexts(), QStringList{QStringLiteral("- Учебная практика, 21 дн. ")});
    EXPECT_EQ(frame->pLegend->height(), 8 + 20 + 8);
}

// Follows a run from selection through the panel to the database. Until it is saved its cells have
// the entry id -1; the reload shows the real one.
TEST_F(ProcessGrid, ANewRunAppliedAndSavedIsInsertedOnce)
{
    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4801);
    click(g, 40);
    click(g, 42, Qt::ShiftModifier);
    // Choosing a process fills the selected empty days at once, before Apply, and the legend
    // follows.
    choose(QStringLiteral("Войсковая стажировка"));
    for (int k = 40; k <= 42; ++k) {
        EXPECT_EQ(process(g, k), 4890);
        EXPECT_EQ(frame->Cell(g, k)->EntryId, -1);
        EXPECT_EQ(frame->Cell(g, k)->Color, 4194304);
    }
    EXPECT_TRUE(frame->LegendTexts().contains(QStringLiteral("- Войсковая стажировка, 3 дн. ")));
    frame->PrApply->click();
    // Apply takes the run over into the entries and ends the editing: no current grid and a
    // selection start of -1.
    EXPECT_EQ(frame->CurrentGrid(), nullptr);
    EXPECT_EQ(frame->SelStart(), -1);
    // Five stored runs and the new one; nothing has been written to the database yet.
    EXPECT_EQ(frame->Entries().size(), 6);
    frame->SaveProcesses();
    EXPECT_EQ(scalar("SELECT count(*) FROM q_demand_processes WHERE q_demand = 4801"), QStringLiteral("6"));
    // Three days are 3 / 7 = 0.428571428571429 weeks. Day 40 is (40 - 1) / 7 + 1 = 6 for the week
    // and (40 - 1) % 7 + 1 = 5 for the day.
    EXPECT_EQ(scalar("SELECT concat_ws('|', weeks, week_start, day_of_week, eyid) FROM q_demand_processes "
                     "WHERE q_demand = 4801 AND process = 4890"),
              QStringLiteral("0.428571428571429|6|5|4801"));
    frame->LoadProcesses(4801);
    EXPECT_EQ(process(grid(4801), 40), 4890);
    EXPECT_EQ(process(grid(4801), 42), 4890);
    EXPECT_EQ(process(grid(4801), 43), 0);
    EXPECT_GT(frame->Cell(grid(4801), 40)->EntryId, 0);
}

// The same edit is made twice, first undone with Cancel, then saved with no Apply in between,
// which must still store it.
TEST_F(ProcessGrid, CancelDropsUnappliedEditsAndSaveTakesThemWithoutApply)
{
    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4802);
    click(g, 30);
    choose(QStringLiteral("Каникулы"));
    EXPECT_EQ(process(g, 30), 4886);
    frame->PrCancel->click();
    EXPECT_EQ(process(g, 30), 0);
    EXPECT_EQ(frame->CurrentGrid(), nullptr);
    click(g, 30);
    choose(QStringLiteral("Каникулы"));
    frame->SaveProcesses();
    // The new row is the one outside the fixture's ids. Day 30 is week 5, day 2: 4 * 7 + 2.
    EXPECT_EQ(scalar("SELECT concat_ws('|', process, week_start, day_of_week, eyid) FROM q_demand_processes "
                     "WHERE q_demand = 4801 AND qpid NOT BETWEEN 4811 AND 4815"),
              QStringLiteral("4886|5|2|4802"));
}

// Any cell of a run stands for the whole run: day 35 selects 31..37, and Clear empties all seven
// days.
TEST_F(ProcessGrid, AStoredRunDeletedInTheGridIsDeletedOnSave)
{
    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4801);
    click(g, 35);
    frame->PrClear->click();
    EXPECT_EQ(frame->SelStart(), -1);
    EXPECT_EQ(process(g, 31), 0);
    EXPECT_EQ(process(g, 37), 0);
    EXPECT_TRUE(frame->lPrStart->text().isEmpty());
    // Deleting an empty selection does nothing.
    click(g, 35);
    // Day 35 is free by now, so there is nothing to delete and the selection stays where it is,
    // instead of being reset to -1 as after a real deletion.
    frame->PrClear->click();
    EXPECT_EQ(frame->SelStart(), 35);
    frame->SaveProcesses();
    EXPECT_EQ(scalar("SELECT string_agg(qpid::text, ',' ORDER BY qpid) FROM q_demand_processes WHERE q_demand = 4801"),
              QStringLiteral("4811,4813,4814,4815"));
}

// The save combines a deletion the database accepts with an insert it rejects. Both belong to one
// unit, so the deleted session must still be there afterwards.
TEST_F(ProcessGrid, AFailingSaveReachesTheOwnerAndChangesNothing)
{
    // NOT VALID leaves existing rows unchecked but applies to every row written from now on.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE q_demand_processes ADD CONSTRAINT t48_no_stage "
                                            "CHECK (process <> 4890) NOT VALID")).isEmpty());
    frame->LoadProcesses(4801);
    click(grid(4801), 35);
    frame->PrClear->click();
    click(grid(4801), 50);
    choose(QStringLiteral("Войсковая стажировка"));
    EXPECT_ANY_THROW(frame->SaveProcesses());
    // Dropped before the results are checked, because the table is shared with the other tests of
    // the suite.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE q_demand_processes DROP CONSTRAINT t48_no_stage")).isEmpty());
    EXPECT_EQ(scalar("SELECT string_agg(qpid::text, ',' ORDER BY qpid) FROM q_demand_processes WHERE q_demand = 4801"),
              QStringLiteral("4811,4812,4813,4814,4815"));
    // The values 5, 72 and 1 show that the row was not touched at all; a completed save would have
    // made them null.
    EXPECT_EQ(rowOf(4811), QStringLiteral("4881|2|3|3|4801|5|72|1"));
}

// Replacing the process of a stored run keeps its qpid, so the save updates that row instead of
// deleting it and inserting another.
TEST_F(ProcessGrid, AnotherProcessChosenForAStoredRunIsSavedWithIt)
{
    frame->LoadProcesses(4801);
    click(grid(4801), 20);
    choose(QStringLiteral("Войсковая стажировка"));
    EXPECT_EQ(frame->Cell(grid(4801), 20)->EntryId, 4811);
    frame->PrApply->click();
    EXPECT_EQ(process(grid(4801), 20), 4890);
    frame->SaveProcesses();
    EXPECT_EQ(rowOf(4811), QStringLiteral("4890|2|3|3|4801|null|null|null"));
}

// Calls the item painter directly on an image, which makes single pixels checkable without opening
// the list.
TEST_F(ProcessGrid, TheProcessListPaintsItsColourBeforeTheName)
{
    frame->LoadProcesses(4801);
    const int item = frame->PrNames->findText(QStringLiteral("Войсковая стажировка"));
    ASSERT_GE(item, 0);
    for (const bool selected : {false, true}) {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.palette = frame->PrNames->palette();
        if (selected)
            option.state |= QStyle::State_Selected;
        {
            // The inner scope ends the painter before the image is read.
            QPainter p(&image);
            frame->PrNamesDrawItem(p, option, item);
        }
        // 4194304 is 0x400000, and a TColor keeps blue in the high byte, so the swatch must be red
        // 0, green 0, blue 64.
        EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, xp::tcolorToQColor(4194304).rgb() & 0xFFFFFF) << selected;
        const QRgb back = selected ? option.palette.color(QPalette::Highlight).rgb() : qRgb(255, 255, 255);
        // A pixel at the right edge, clear of swatch and text, shows the background; the text is
        // then any pixel from x = 22 on that differs from it.
        EXPECT_EQ(image.pixel(199, 1) & 0xFFFFFF, back & 0xFFFFFF) << selected;
        bool text = false;
        for (int x = 22; x < 199 && !text; ++x)
            for (int y = 2; y < 18 && !text; ++y)
                text = (image.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF);
        EXPECT_TRUE(text) << selected;
    }
}

// Checks the choice of the hatch colour by itself first, then on painted cells. The hatch marks
// the selection and has to stand out from the colour of the cell.
TEST_F(ProcessGrid, TheHatchIsRedOnEmptyBlackOnLightAndWhiteOnDark)
{
    struct Case
    {
        bool empty;
        qint32 color;
        qint32 hatch;
    };
    // An empty day is hatched red whatever its colour. Otherwise brightness decides, and the limit
    // lies between 126 and 127: grey 0x7F still gets black, 0x7E white. The 76 for red and 150 for
    // green are 0.299 * 255 and 0.587 * 255 rounded.
    const Case cases[] = {
        {true, 0xFFFFFF, clRed},   {false, 0xFFFFFF, clBlack}, {false, 0x7F7F7F, clBlack},
        {false, 0x7E7E7E, clWhite}, {false, 4194304, clWhite},  {false, 0x0000FF, clWhite}, // red: 76
        {false, 0x00FF00, clBlack},                                                       // green: 150
    };
    for (const Case &c : cases)
        EXPECT_EQ(TProcessGridEditFrame::HatchColor(c.empty, c.color), c.hatch) << std::hex << c.color;

    frame->LoadProcesses(4801);
    TPrGrid *g = grid(4801);
    click(g, 60);
    QSet<QRgb> colors = colorsIn(g, 60);
    EXPECT_TRUE(colors.contains(0xFF0000)) << "red hatch on an empty cell";
    EXPECT_TRUE(colors.contains(0xFFFFFF));
    // Unselected, the empty cell is plain white.
    click(g, 61);
    // The exact set is compared, so a leftover of the hatch or a grid line inside the sampled area
    // would fail here.
    EXPECT_EQ(colorsIn(g, 60), QSet<QRgb>{0xFFFFFF});

    click(g, 70);
    choose(QStringLiteral("Войсковая стажировка"));
    g->viewport()->repaint();
    const QRgb dark = xp::tcolorToQColor(4194304).rgb() & 0xFFFFFF;
    colors = colorsIn(g, 70);
    EXPECT_TRUE(colors.contains(dark));
    EXPECT_TRUE(colors.contains(0xFFFFFF)) << "white hatch on a dark colour";
    // Black would be hard to see on this dark blue, so only the cell colour and white are
    // expected.
    EXPECT_FALSE(colors.contains(0x000000));

    click(g, 20);
    // Theory is 13561798, or 0xCEEFC6: red 198, green 239, blue 206, a brightness of about 223 and
    // so a black hatch.
    colors = colorsIn(g, 20);
    EXPECT_TRUE(colors.contains(0x000000)) << "black hatch on a light colour";
}

} // namespace
