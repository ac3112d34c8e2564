// The cell model over a tiny lesson class: keys, placeholders, copies, held
// lessons, the areas a cell paints and its size; and the merged spans over a
// grid of rows kept in memory.

#include "ModuleTest.h"

#include "BufDataset.h"
#include "Field.h"
#include "qdm_data_components.h"
#include "xpCellInfoUnit.h"
#include "xpControlErrors.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleSpans.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>

namespace {

// Smallest concrete lesson the tests can measure and draw. W and L stand in for measured text:
// TTestCell::PartText hands them out as width and line count, so expected sizes and split
// positions follow from plain numbers instead of font metrics.
class TTestLesson : public TLessonData
{
public:
    QString Name;
    qint32 W = 0;
    qint32 L = 1;

    // The source arrives as the base type, so the extra fields are copied only when the cast
    // succeeds. With another lesson class the base fields are still taken over, and Name, W and L
    // keep their old values.
    void Assign(const TLessonData &Source) override
    {
        TLessonData::Assign(Source);
        if (auto *s = dynamic_cast<const TTestLesson *>(&Source)) {
            Name = s->Name;
            W = s->W;
            L = s->L;
        }
    }
    // The column names must match the aliases in the tests' SELECT texts. Tid is not read here:
    // LoadLesson and ReloadLesson get the key as an argument.
    void LoadFromDataSet(TBufDataset &DataSet) override
    {
        Sheid = DataSet.FieldByName(u"sheid")->AsInteger();
        Part = DataSet.FieldByName(u"part")->AsInteger();
        Hours = DataSet.FieldByName(u"hours")->AsInteger();
        Period = DataSet.FieldByName(u"period")->AsInteger();
        Name = DataSet.FieldByName(u"name")->AsString();
    }
    void ReloadSQL(QString &Text) const override { Text = QStringLiteral("SELECT 1"); }
};

// Adds nothing but a different dynamic type, which is what GetLessonChecksTheClass needs to
// provoke EInvalidCast.
class TOtherLesson : public TTestLesson
{
};

// Part text: the names joined by "/", width and lines of the first lesson.
class TTestCell : public TxpCellInfo
{
public:
    using TxpCellInfo::TxpCellInfo;
    std::unique_ptr<TLessonData> NewLesson() const override { return std::make_unique<TTestLesson>(); }
    // Compares the exact dynamic type. A dynamic_cast would let TOtherLesson through, since it
    // derives from TTestLesson.
    void CheckLessonClass(const TLessonData &Lesson) const override
    {
        if (typeid(Lesson) != typeid(TTestLesson))
            xp::invalidCast();
    }
    void PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                  qint32 &Color) const override
    {
        // All four outputs are set before the early return, so an empty part yields no text, width
        // 0, one line and no colour. That single line counts in the sizes expected by
        // SizeIsMaxLinesByWidths.
        Text.clear();
        Width = 0;
        LineCount = 1;
        Color = CellPartNoColor;
        if (PartLessons.empty())
            return;
        // Only the first lesson decides width, lines and colour, while the text joins all of them:
        // names A and B give "A/B" with A's W and L.
        auto *first = static_cast<TTestLesson *>(PartLessons.front());
        for (TLessonData *l : PartLessons)
            Text += (Text.isEmpty() ? QString() : QStringLiteral("/")) + static_cast<TTestLesson *>(l)->Name;
        Width = first->W;
        LineCount = first->L;
        if (first->StateId != 0)
            Color = first->StateColor;
    }

    // Colour 0 doubles as "no state": StateId becomes 0 and PartText then reports CellPartNoColor,
    // so a black state cannot be requested here. The lesson's Hours and Period and the cell's
    // Hours are not set; callers do that themselves, partly through the returned pointer.
    TTestLesson *add(qint32 tid, int part, const QString &name, bool placeholder = false, qint32 color = 0,
                     qint32 w = 4, qint32 l = 1)
    {
        auto *lesson = static_cast<TTestLesson *>(GetOrAddLesson(tid));
        lesson->Part = part;
        lesson->Name = name;
        lesson->IsPlaceholder = placeholder;
        lesson->StateId = color ? 1 : 0;
        lesson->StateColor = color;
        lesson->W = w;
        lesson->L = l;
        return lesson;
    }
};

class CellInfo : public xp::testing::ModuleTest
{
};

// Placeholders count in LessonCount, KeysCsv and FirstLessonKey, but not in the active count, the
// active keys or the text. Both key lists start with 0, so they are not empty even for a cell
// without lessons.
TEST_F(CellInfo, EmptyAndPlaceholderCells)
{
    TTestCell cell(nullptr);
    EXPECT_EQ(cell.GetText(), QString());
    // The pair is lines first, then width.
    EXPECT_EQ(cell.GetSize(), std::make_pair(1, 0));
    EXPECT_EQ(cell.KeysCsv(), QStringLiteral("0"));
    EXPECT_EQ(cell.ActiveKeysCsv(), QStringLiteral("0"));
    EXPECT_EQ(cell.FirstLessonKey(), 0);
    EXPECT_EQ(cell.Hours, 2);

    cell.add(17, 0, QStringLiteral("A"), true);
    cell.add(18, 1, QStringLiteral("B"), true);
    EXPECT_EQ(cell.LessonCount(), 2);
    EXPECT_EQ(cell.ActiveLessonCount(), 0);
    EXPECT_EQ(cell.KeysCsv(), QStringLiteral("0,17,18"));
    EXPECT_EQ(cell.ActiveKeysCsv(), QStringLiteral("0"));
    EXPECT_EQ(cell.GetText(), QString());
    EXPECT_EQ(cell.FirstPlaceholderLesson()->Tid, 17);
    EXPECT_EQ(cell.FirstLessonKey(), 17);

    cell.add(19, 2, QStringLiteral("C"));
    EXPECT_EQ(cell.ActiveKeysCsv(), QStringLiteral("0,19"));
    EXPECT_EQ(cell.GetText(), QStringLiteral("C"));
}

// Loading under a known key refills the existing object, so pointers to that lesson stay valid,
// and the last data set wins for the lesson's own fields. The cell's Hours behave differently: 4
// from the first load survives the later 2.
TEST_F(CellInfo, LoadLessonWithKnownTidReloadsIt)
{
    TTestCell cell(nullptr);
    auto q = dm().CreateDataSetFromSQL(
        QStringLiteral("SELECT 5 AS sheid, 1 AS part, 4 AS hours, 7 AS period, 'Тактика' AS name"));
    TLessonData *first = cell.LoadLesson(30, *q);
    EXPECT_EQ(cell.Hours, 4);
    auto q2 = dm().CreateDataSetFromSQL(
        QStringLiteral("SELECT 6 AS sheid, 2 AS part, 2 AS hours, 7 AS period, 'Связь' AS name"));
    TLessonData *second = cell.LoadLesson(30, *q2);
    EXPECT_EQ(first, second);
    ASSERT_EQ(cell.LessonCount(), 1);
    EXPECT_EQ(second->Sheid, 6);
    EXPECT_EQ(second->Part, 2);
    EXPECT_EQ(static_cast<TTestLesson *>(second)->Name, QStringLiteral("Связь"));
    EXPECT_EQ(cell.Hours, 4) << "hours are only raised";

    // A reload under a new key keeps the lesson object; an unknown old key adds one.
    EXPECT_EQ(cell.ReloadLesson(31, 30, *q), first);
    EXPECT_EQ(first->Tid, 31);
    // A null result does not mean that nothing happened: old key 99 is not found, yet lesson 40 is
    // added, as the key list below shows.
    EXPECT_EQ(cell.ReloadLesson(40, 99, *q), nullptr);
    EXPECT_EQ(cell.KeysCsv(), QStringLiteral("0,31,40"));
}

TEST_F(CellInfo, GetLessonChecksTheClass)
{
    TTestCell cell(nullptr);
    cell.add(1, 0, QStringLiteral("A"));
    // Pushed straight into Lessons, past NewLesson, because that would create the right class. The
    // mismatch surfaces only when GetLesson reaches index 1.
    cell.Lessons.push_back(std::make_unique<TOtherLesson>());
    EXPECT_NO_THROW(cell.GetLesson(0));
    EXPECT_THROW(cell.GetLesson(1), EInvalidCast);
}

// Clear puts Hours back to 2 and drops both own and held lessons, but the list of additional
// periods survives and has to be emptied separately.
TEST_F(CellInfo, ClearKeepsExtraPeriods)
{
    TTestCell cell(nullptr);
    cell.add(1, 0, QStringLiteral("A"))->Hours = 4;
    cell.SetHours(4);
    cell.PushExtraPeriod(12);
    // Gives the cell a held lesson first; otherwise the check for empty HeldLessons after Clear
    // would hold trivially.
    TTestCell other(nullptr);
    other.add(2, 0, QStringLiteral("B"), true);
    cell.AbsorbCell(other);
    cell.Clear();
    EXPECT_EQ(cell.Hours, 2);
    EXPECT_EQ(cell.LessonCount(), 0);
    EXPECT_TRUE(cell.HeldLessons.empty());
    EXPECT_EQ(cell.ExtraPeriods, std::vector<qint32>{12});
    cell.PopExtraPeriod();
    // The list is already empty here: a surplus pop must be harmless.
    cell.PopExtraPeriod();
    EXPECT_TRUE(cell.ExtraPeriods.empty());
}

// Absorbing moves lessons out of the source, both its own and those it already held: one from a
// plus two from b make three. They are handed back by period, the latest absorbed first.
TEST_F(CellInfo, AbsorbAndTakeHeldLessons)
{
    TTestCell cell(nullptr);
    cell.add(1, 0, QStringLiteral("A"));
    TTestCell a(nullptr);
    a.add(10, 0, QStringLiteral("slot"), true)->Period = 3;
    TTestCell b(nullptr);
    b.add(11, 0, QStringLiteral("slot2"), true)->Period = 3;
    b.HeldLessons.push_back(std::make_unique<TTestLesson>());
    b.HeldLessons.back()->Tid = 12;
    b.HeldLessons.back()->Period = 4;
    cell.AbsorbCell(a);
    cell.AbsorbCell(b);
    EXPECT_TRUE(a.Lessons.empty());
    EXPECT_TRUE(b.Lessons.empty() && b.HeldLessons.empty());
    ASSERT_EQ(cell.HeldLessons.size(), 3u);

    // Keys 10 and 11 both have period 3. Taking 11 here leaves 10 for the release into target
    // below, after which only key 12 of period 4 is still held.
    std::unique_ptr<TLessonData> last = cell.TakeHeldLesson(3);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Tid, 11) << "the one absorbed last";
    EXPECT_FALSE(cell.TakeHeldLesson(9));

    TTestCell target(nullptr);
    cell.ReleaseHeldLesson(target, 3);
    ASSERT_EQ(target.LessonCount(), 1);
    EXPECT_EQ(target.FirstLessonKey(), 10);
    EXPECT_EQ(cell.HeldLessons.size(), 1u);
}

// A copy keeps the lesson keys and contents but gets Sheid 0 in each lesson, and it takes over
// neither the additional periods nor GroupId.
TEST_F(CellInfo, AssignGivesSheidZeroAndSourceKeys)
{
    TTestCell source(nullptr);
    TTestLesson *l = source.add(21, 1, QStringLiteral("Тактика"));
    l->Sheid = 900;
    l->Hours = 6;
    l->CourseId = 77;
    source.add(22, 2, QStringLiteral("Связь"))->Sheid = 901;
    source.PushExtraPeriod(5);
    source.GroupId = 3;

    TTestCell copy(nullptr);
    // Present beforehand to show that Assign replaces the target's lessons rather than appending
    // to them.
    copy.add(99, 0, QStringLiteral("old"));
    copy.Assign(source);
    EXPECT_EQ(copy.KeysCsv(), QStringLiteral("0,21,22"));
    EXPECT_EQ(copy.GetLesson(0)->Sheid, 0);
    EXPECT_EQ(copy.GetLesson(1)->Sheid, 0);
    EXPECT_EQ(copy.GetLesson(0)->CourseId, 77);
    EXPECT_EQ(static_cast<TTestLesson *>(copy.GetLesson(0))->Name, QStringLiteral("Тактика"));
    // The test sets 6 only on the lesson, not on the source cell, so the copy's hours must come
    // from its lessons.
    EXPECT_EQ(copy.Hours, 6);
    EXPECT_TRUE(copy.ExtraPeriods.empty());
    EXPECT_EQ(copy.GroupId, 0);

    copy.InsertLessonCopy(23, 0);
    EXPECT_EQ(copy.GetLesson(2)->Tid, 23);
    EXPECT_EQ(copy.GetLesson(2)->Sheid, 0);
    copy.DeleteLessonByKey(22);
    // An unknown key is ignored; the key list below loses only 22.
    copy.DeleteLessonByKey(500);
    EXPECT_EQ(copy.KeysCsv(), QStringLiteral("0,21,23"));
    EXPECT_TRUE(source.HasSheid(901));
    EXPECT_FALSE(copy.HasSheid(901));
}

// Part 0 stands beside parts 1 and 2, which are stacked. Lines are the larger of part 0 and the
// sum of the halves, width is part 0 plus the wider half. For the second case that is max(1, 2 +
// 2) = 4 lines and 5 + max(3, 6) = 11. A missing half still counts one line, so a lone second hour
// of 2 lines gives 3.
TEST_F(CellInfo, SizeIsMaxLinesByWidths)
{
    struct Case {
        const char *name;
        std::vector<std::tuple<int, int, int>> lessons; // part, width, lines
        std::pair<int, int> size;
    };
    const std::vector<Case> cases = {
        {"whole only", {{0, 7, 3}}, {3, 7}},
        {"halves outgrow the pair", {{0, 5, 1}, {1, 3, 2}, {2, 6, 2}}, {4, 11}},
        {"pair outgrows halves", {{0, 5, 5}, {1, 9, 1}}, {5, 14}},
        {"second hour only", {{2, 4, 2}}, {3, 4}},
    };
    for (const Case &c : cases) {
        TTestCell cell(nullptr);
        int tid = 1;
        for (auto [part, w, l] : c.lessons)
            cell.add(tid++, part, QStringLiteral("x"), false, 0, w, l);
        EXPECT_EQ(cell.GetSize(), c.size) << c.name;
    }
    // The 9 by 9 placeholder adds nothing. The 2 lines are the two empty halves at one line each,
    // whereas a cell with no lessons at all measures 1.
    TTestCell placeholders(nullptr);
    placeholders.add(1, 0, QStringLiteral("x"), true, 0, 9, 9);
    EXPECT_EQ(placeholders.GetSize(), std::make_pair(2, 0)) << "placeholders are not measured";
}

// Paints the cell on white with a black pen, 100 by 60.
QImage paintCell(TTestCell &cell)
{
    QImage image(100, 60, QImage::Format_RGB32);
    // Pixels that Draw leaves alone stay green, so a white, black, red or blue probe cannot match
    // by accident.
    image.fill(Qt::green);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    cell.Draw(painter, QRect(0, 0, 100, 60));
    return image;
}

// Red sits in the lowest byte and blue in the third, the reverse of the usual RGB hex order:
// 0x0000FF is expected on screen as QColor(255, 0, 0).
constexpr qint32 Red = 0x0000FF, Lime = 0x00FF00, Blue = 0xFF0000;

TEST_F(CellInfo, DrawAreas)
{
    struct Probe {
        int x, y;
        QColor color;
    };
    struct Case {
        const char *name;
        std::vector<std::tuple<int, qint32, int, int>> lessons; // part, colour, width, lines
        std::vector<Probe> probes;
    };
    const QColor red(255, 0, 0), lime(0, 255, 0), blue(0, 0, 255), white(Qt::white), black(Qt::black);
    const std::vector<Case> cases = {
        {"three parts", {{0, Red, 4, 1}, {1, Lime, 4, 1}, {2, Blue, 2, 1}},
         {{10, 30, red}, {48, 30, red}, {50, 10, black}, {60, 10, lime}, {60, 29, black}, {60, 31, blue}, {60, 45, blue}, {97, 57, blue}}},
        {"weights", {{0, Red, 1, 1}, {1, Lime, 3, 1}, {2, Blue, 3, 2}},
         {{12, 30, red}, {25, 10, black}, {60, 10, lime}, {60, 40, blue}, {60, 20, black}}},
        {"only the second hour", {{2, Blue, 4, 1}},
         {{50, 10, white}, {50, 30, black}, {50, 45, blue}}},
        {"zero widths", {{0, Red, 0, 1}, {2, Blue, 0, 1}},
         {{10, 30, red}, {50, 10, black}, {75, 10, white}, {75, 45, blue}}},
        {"zero line counts", {{1, Lime, 3, 0}, {2, Blue, 3, 0}},
         {{50, 10, lime}, {50, 30, black}, {50, 45, blue}}},
        {"whole pair only", {{0, Red, 4, 1}}, {{2, 2, red}, {50, 30, red}, {97, 57, red}, {0, 0, black}}},
    };
    for (const Case &c : cases) {
        TTestCell cell(nullptr);
        int tid = 1;
        // Names stay empty so that no glyph can cover a probed pixel.
        for (auto [part, color, w, l] : c.lessons)
            cell.add(tid++, part, QString(), false, color, w, l);
        const QImage image = paintCell(cell);
        for (const Probe &p : c.probes)
            EXPECT_EQ(image.pixelColor(p.x, p.y), p.color) << c.name << " at " << p.x << "," << p.y;
    }
}

// The placeholders carry state colours, yet only the pen's border and the brush's white may
// appear. The probe at (50, 1) also checks that the border is one pixel thick.
TEST_F(CellInfo, DrawWithoutActiveLessonsPaintsOnlyTheRectangle)
{
    TTestCell empty(nullptr);
    TTestCell placeholders(nullptr);
    placeholders.add(1, 0, QStringLiteral("x"), true, Red);
    placeholders.add(2, 1, QStringLiteral("y"), true, Lime);
    for (TTestCell *cell : {&empty, &placeholders}) {
        const QImage image = paintCell(*cell);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(99, 59), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(50, 1), QColor(Qt::white));
    }
}

// Without a state the part must take the painter's brush. If the missing colour were painted as
// the value 0, the middle would be black.
TEST_F(CellInfo, PartTextNoColourUsesThePlainBackground)
{
    TTestCell cell(nullptr);
    cell.add(1, 0, QString(), false, 0);
    const QImage image = paintCell(cell);
    EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::white));
}

// Rows of two days: day 1 periods 1..4, day 2 periods 1..2.
class MemoryGrid : public TScheduleSpanGrid
{
public:
    struct Row {
        int day, period;
    };
    std::vector<Row> rows{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}};
    // Owns the cells, while shown only points to them. Holding them through unique_ptr keeps their
    // addresses valid when the vector grows.
    std::vector<std::unique_ptr<TTestCell>> cells;
    // After a merge several rows point to the same cell; comparing these pointers is how the tests
    // recognise a span.
    std::map<int, TxpCellInfo *> shown; // row -> cell of column 0

    MemoryGrid()
    {
        for (int r = 0; r < int(rows.size()); ++r) {
            TxpCellInfo *c = NewCell(0);
            c->Period = rows[r].period;
            shown[r] = c;
        }
    }
    int RowCount() const override { return int(rows.size()); }
    int RowDay(int r) const override { return rows[r].day; }
    int RowPeriod(int r) const override { return rows[r].period; }
    TxpCellInfo *CellAt(int r, int) const override { return shown.at(r); }
    // Only redirects the row. The cell shown before stays alive until FreeCell is called for it.
    void ShowCell(int r, int, TxpCellInfo *c) override { shown[r] = c; }
    TxpCellInfo *NewCell(int) override
    {
        cells.push_back(std::make_unique<TTestCell>(nullptr));
        return cells.back().get();
    }
    // Destroys the cell but does not touch shown, so a row still pointing to it would be left
    // dangling. Rows have to be redirected before they are read again.
    void FreeCell(TxpCellInfo *c) override
    {
        std::erase_if(cells, [c](const auto &p) { return p.get() == c; });
    }
    TTestCell *at(int r) { return static_cast<TTestCell *>(shown.at(r)); }
    // A slot row (placeholder) in every cell, as the load gives them.
    void fillSlots()
    {
        // Key 100 + r records the home row, so a slot handed back after an unmerge can be traced:
        // row 2 must get 102. Fill before merging, while each row still has its own cell.
        for (int r = 0; r < RowCount(); ++r)
            at(r)->add(100 + r, 0, QStringLiteral("slot"), true)->Period = rows[r].period;
    }
    // Puts an active lesson beside the row's slot. The cell's Hours are raised here because add
    // leaves them alone, and they set the span: at 2 hours a row, 6 hours ask for three rows.
    void lesson(int r, int tid, int hours)
    {
        TTestLesson *l = at(r)->add(tid, 0, QStringLiteral("L%1").arg(tid));
        l->Hours = hours;
        l->Period = rows[r].period;
        at(r)->Hours = std::max(at(r)->Hours, hours);
    }
};

TEST_F(CellInfo, MergeDaySpansGrowsOverFreeRowsOfTheDay)
{
    MemoryGrid g;
    g.fillSlots();
    g.lesson(0, 1, 6); // absorbs rows 1 and 2
    g.lesson(3, 2, 6); // last period of the day: nothing to absorb on day 2
    // Counted before the merge, since absorbing rows 1 and 2 must destroy exactly their two cells.
    const size_t before = g.cells.size();
    MergeDaySpans(g, 0, 0);
    EXPECT_EQ(g.at(1), g.at(0));
    EXPECT_EQ(g.at(2), g.at(0));
    EXPECT_NE(g.at(3), g.at(0));
    EXPECT_NE(g.at(4), g.at(3)) << "never a row of the next day";
    EXPECT_EQ(g.at(0)->ExtraPeriods, (std::vector<qint32>{2, 3}));
    EXPECT_EQ(g.at(0)->HeldLessons.size(), 2u);
    EXPECT_EQ(g.cells.size(), before - 2) << "absorbed cells are freed";
    EXPECT_EQ(g.at(0)->Hours, 6);
}

// Rows holding only slots can be absorbed, a row with an active lesson cannot. The 6 hours ask for
// rows 0 to 2, but row 2 is taken, so the span ends after row 1 while Hours stay 6.
TEST_F(CellInfo, MergeStopsAtAnActiveLesson)
{
    MemoryGrid g;
    g.fillSlots();
    g.lesson(0, 1, 6);
    g.lesson(2, 2, 2);
    MergeDaySpans(g, 0, 0);
    EXPECT_EQ(g.at(1), g.at(0));
    EXPECT_NE(g.at(2), g.at(0));
    EXPECT_EQ(g.at(0)->Hours, 6) << "the lesson keeps its hours";
    EXPECT_EQ(g.at(0)->ExtraPeriods, std::vector<qint32>{2});
}

// Each released row gets a separate cell again, with its own slot found by period and the default
// 2 hours. The lesson in row 0 stays, so a second merge can build the same span.
TEST_F(CellInfo, UnmergeGivesTheHeldLessonsBack)
{
    MemoryGrid g;
    g.fillSlots();
    g.lesson(0, 1, 6);
    MergeDaySpans(g, 0, 0);
    UnmergeDaySpans(g, 0, 0, false);
    for (int r = 1; r < 3; ++r) {
        EXPECT_NE(g.at(r), g.at(0));
        ASSERT_EQ(g.at(r)->LessonCount(), 1) << r;
        EXPECT_EQ(g.at(r)->FirstLessonKey(), 100 + r);
        EXPECT_EQ(g.at(r)->Hours, 2);
    }
    EXPECT_TRUE(g.at(0)->ExtraPeriods.empty());
    EXPECT_TRUE(g.at(0)->HeldLessons.empty());
    EXPECT_EQ(g.at(0)->ActiveKeysCsv(), QStringLiteral("0,1"));
    // and back again
    MergeDaySpans(g, 0, 0);
    EXPECT_EQ(g.at(2), g.at(0));
}

// With the last argument true the slots are dropped along with the lessons, and rows outside the
// span, here 2 and 3, are emptied too. The clearing stops at the end of the day.
TEST_F(CellInfo, UnmergeWithClearAllEmptiesEveryRowOfTheDayToTheLastRow)
{
    MemoryGrid g;
    g.fillSlots();
    g.lesson(0, 1, 4);
    g.lesson(4, 3, 4); // day 2: rows 4 and 5, the last row of the grid
    MergeDaySpans(g, 0, 0);
    MergeDaySpans(g, 4, 0);
    ASSERT_EQ(g.at(5), g.at(4));
    UnmergeDaySpans(g, 0, 0, true);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(g.at(r)->LessonCount(), 0) << r;
        EXPECT_EQ(g.at(r)->Hours, 2);
    }
    EXPECT_EQ(g.at(5), g.at(4)) << "another day is left alone";
    UnmergeDaySpans(g, 4, 0, true);
    EXPECT_NE(g.at(5), g.at(4));
    EXPECT_EQ(g.at(5)->LessonCount(), 0);
    EXPECT_EQ(g.at(4)->LessonCount(), 0) << "also in the last row of the grid";
}

// The result lets a caller step from span to span. Row 0 stands alone and gives 1; the 4-hour
// lesson in row 1 covers rows 1 and 2 and gives 3; after row 5, the last of the grid, there is
// nothing left and the result is -1.
TEST_F(CellInfo, UnmergeSpanReturnsTheRowAfterTheSpan)
{
    MemoryGrid g;
    g.fillSlots();
    g.lesson(1, 1, 4);
    // Starting at row 0 also merges the span that begins in row 1, so the call handles later rows
    // of the day as well.
    MergeDaySpans(g, 0, 0);
    EXPECT_EQ(UnmergeSpan(g, 0, 0, false), 1);
    EXPECT_EQ(UnmergeSpan(g, 1, 0, false), 3);
    EXPECT_EQ(UnmergeSpan(g, 5, 0, false), -1);
}

} // namespace
