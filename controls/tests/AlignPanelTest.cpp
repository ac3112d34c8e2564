/*
 * Checks the layout rules of TxpAlignPanel: how controls are classed, grouped into rows, spaced
 * and widened. The first two tests call its static helpers; the others place controls, arrange
 * them directly or by showing the panel, and compare geometry. Arranging and stretching are
 * separate steps: CaptureLayout records the state from which DistributeWidth later computes, so it
 * has to run before the resize. The stretch and exclusion lists refer to controls by object name.
 */
#include "AdvGlowButton.h"
#include "cxeditors.h"
#include "xpAlignPanelUnit.h"
#include "xpComponent.h"

#include "ControlsTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

template <typename T>
T *place(QWidget *parent, const char *name, QRect geometry)
{
    // The parent takes ownership, so the tests can keep plain pointers and need no clean-up.
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

TEST(AlignPanel, KindsAndGapsByClassName)
{
    QWidget parent;
    struct Case
    {
        QWidget *control;
        int kind;
        int offset;
    };
    // Similar controls can differ in kind: TcxTextEdit is 2 but QLineEdit 4, and TcxRxDateEdit is
    // 2 but TcxDateEdit 4. The offset is a vertical shift within the row, down for labels and up
    // for the glow button.
    const Case cases[] = {
        {new TxpAlignPanel(&parent), 0, 0},  {new TcxLabel(&parent), 1, 3},     {new QLabel(&parent), 1, 3},
        {new TcxTextEdit(&parent), 2, 0},    {new TcxComboBox(&parent), 2, 0},  {new TcxSpinEdit(&parent), 2, 0},
        {new TcxRxDateEdit(&parent), 2, 0},  {new QRadioButton(&parent), 3, 0}, {new TAdvGlowButton(&parent), 3, -4},
        {new QLineEdit(&parent), 4, 0},      {new TcxCheckBox(&parent), 4, 0},  {new TcxDateEdit(&parent), 4, 0},
    };
    for (const Case &c : cases) {
        // 99 is not an expected offset, so a call that left the output untouched would be noticed.
        int offset = 99;
        EXPECT_EQ(TxpAlignPanel::ControlKind(c.control, &offset), c.kind) << c.control->metaObject()->className();
        EXPECT_EQ(offset, c.offset) << c.control->metaObject()->className();
    }
    // LeftGap(previous, own) and RightGap(own, right neighbour).
    EXPECT_EQ(TxpAlignPanel::LeftGap(4, 1), 8);
    // With the kinds above, this is an edit after a label, which sits close to it at 4, while two
    // edits in a row are kept 12 apart.
    EXPECT_EQ(TxpAlignPanel::LeftGap(1, 2), 4);
    EXPECT_EQ(TxpAlignPanel::LeftGap(2, 2), 12);
    EXPECT_EQ(TxpAlignPanel::LeftGap(2, 4), 12);
    EXPECT_EQ(TxpAlignPanel::LeftGap(3, 0), 0);
    EXPECT_EQ(TxpAlignPanel::RightGap(3, 4), 8);
    EXPECT_EQ(TxpAlignPanel::RightGap(0, 3), 0);
    EXPECT_EQ(TxpAlignPanel::RightGap(3, 2), 4);
    EXPECT_EQ(TxpAlignPanel::RightGap(3, 3), 12);
}

TEST(AlignPanel, HalfOverlapIsTheRowBoundary)
{
    auto item = [](int top, int left, int height) {
        TxpAlignPanel::Item i;
        i.top = top;
        i.left = left;
        i.height = height;
        i.width = 10;
        return i;
    };
    struct Case
    {
        const char *what;
        int secondTop;
        int secondHeight;
        size_t rows;
    };
    // The first item spans 0 to 20. A second one of height 20 shares 10 pixels from top 10,
    // exactly half, and starts a new row; from top 9 it shares 11 and joins. With height 10 the
    // limit is 5: top 15 shares 5 and separates, top 14 shares 6 and joins.
    const Case cases[] = {
        {"overlap exactly half of 20", 10, 20, 2},
        {"overlap one more", 9, 20, 1},
        {"half of the smaller height (10): 5 is not more", 15, 10, 2},
        {"6 of 10 is", 14, 10, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TxpAlignPanel::GroupRows({item(0, 0, 20), item(c.secondTop, 50, c.secondHeight)}).size(), c.rows)
            << c.what;

    // Rows keep the top-then-left order, each row sorted by left.
    const auto rows = TxpAlignPanel::GroupRows({item(40, 5, 20), item(2, 90, 20), item(0, 30, 20), item(41, 1, 20)});
    // Tops 0 and 2 share 18 of 20 pixels, tops 40 and 41 share 19, hence two rows. In the second
    // one the item with the lower top has left 5 and still comes after the one with left 1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].left, 30);
    EXPECT_EQ(rows[0][1].left, 90);
    EXPECT_EQ(rows[1][0].left, 1) << "each row sorted by left";
    EXPECT_EQ(rows[1][1].left, 5);
}

class AlignPanelLayout : public ::testing::Test
{
protected:
    TxpAlignPanel panel;
    void SetUp() override { panel.setGeometry(0, 0, 500, 300); }
};

TEST_F(AlignPanelLayout, LabelEditRowAndTheGapsBetweenNeighbours)
{
    // The rough positions already decide the rows: the first five controls have tops from 18 to 20
    // and overlap by more than half, and the last two, at 60 and 62, form the second row.
    auto *label = place<TcxLabel>(&panel, "lbName", {30, 20, 60, 17});
    auto *edit = place<TcxTextEdit>(&panel, "edName", {100, 18, 120, 24});
    auto *edit2 = place<TcxTextEdit>(&panel, "edCode", {240, 18, 50, 24});
    auto *other = place<QLineEdit>(&panel, "edOther", {300, 19, 40, 24});
    auto *after = place<TcxComboBox>(&panel, "cbAfter", {350, 19, 60, 24});
    auto *button = place<TAdvGlowButton>(&panel, "btnGo", {30, 60, 80, 28});
    auto *second = place<TcxTextEdit>(&panel, "edSecond", {120, 62, 80, 24});
    panel.ArrangeControls();

    // The label's y is the row's top, 8, plus the offset 3 that ControlKind reports for labels.
    EXPECT_EQ(label->pos(), QPoint(8, 11)) << "8 from the left, 3 below the row's top";
    EXPECT_EQ(edit->pos(), QPoint(8 + 60 + 4, 8)) << "4 after the label";
    EXPECT_EQ(edit2->x(), edit->x() + 120 + 12) << "edit to edit";
    EXPECT_EQ(other->x(), edit2->x() + 50 + 12) << "other class after an edit";
    EXPECT_EQ(after->x(), other->x() + 40 + 8) << "anything after an other class";

    const int row2 = 8 + 24 + 8; // the first row's bottom + 8
    EXPECT_EQ(button->pos(), QPoint(8, row2 - 4)) << "a glow button sits 4 higher";
    EXPECT_EQ(second->pos(), QPoint(8 + 80 + 12, row2));
    // The raised button ends at 36 + 28 and the edit at 40 + 24, both 64, so the panel becomes 72
    // high.
    EXPECT_EQ(panel.height(), row2 + 24 + 8) << "the last row's bottom + 8";
    EXPECT_EQ(edit->minimumWidth(), 120) << "edits keep their width as the minimum";
    // Arranging alone does not count as a captured layout.
    EXPECT_FALSE(panel.LayoutDone());
}

TEST_F(AlignPanelLayout, AnchoredAlignedAndExcludedControls)
{
    auto *edit = place<TcxTextEdit>(&panel, "edName", {20, 20, 100, 24});
    auto *ok = place<TAdvGlowButton>(&panel, "btnOk", {300, 20, 80, 28});
    auto *cancel = place<TAdvGlowButton>(&panel, "btnCancel", {400, 20, 80, 28});
    // Right-anchored controls are placed from the right edge inwards: btnCancel ends at 500 - 8 =
    // 492 and starts at 412, so btnOk ends 12 before that, at 400.
    xp::setAnchors(ok, akTop | akRight);
    xp::setAnchors(cancel, akTop | akRight);
    auto *bottom = place<TcxTextEdit>(&panel, "edBottom", {30, 100, 60, 24});
    xp::setAnchors(bottom, akLeft | akBottom);
    auto *aligned = place<TcxTextEdit>(&panel, "edAligned", {200, 150, 60, 24});
    xp::setAlign(aligned, alBottom);
    auto *excluded = place<TcxTextEdit>(&panel, "edFree", {250, 200, 60, 24});
    // Surrounding blanks and letter case do not matter when the name is matched. The stored name
    // is trimmed but keeps its case, as the check on ExcludedControls shows.
    panel.setExcludedControls({QStringLiteral("  EDFREE \t")});
    panel.ArrangeControls();

    // QRect::right() is the last pixel inside the rectangle, hence the + 1 for the edge.
    EXPECT_EQ(cancel->geometry().right() + 1, 500 - 8) << "ends 8 from the right edge";
    EXPECT_EQ(ok->geometry().right() + 1, cancel->x() - 12);
    EXPECT_EQ(ok->y(), 8 - 4);
    EXPECT_EQ(edit->pos(), QPoint(8, 8));
    EXPECT_EQ(bottom->y(), 100) << "a bottom-anchored control keeps its top";
    EXPECT_EQ(bottom->x(), 8);
    EXPECT_EQ(aligned->pos(), QPoint(200, 150));
    EXPECT_EQ(excluded->pos(), QPoint(250, 200));
    EXPECT_EQ(panel.ExcludedControls(), QStringList{QStringLiteral("EDFREE")});

    xp::testing::showAndWait(&panel);
    // The widths grow and then fall below the original 500, so an error that adds up from one
    // resize to the next would show.
    for (int w : {600, 650, 420}) {
        panel.resize(w, panel.height());
        EXPECT_EQ(cancel->geometry().right() + 1, w - 8) << "the anchors follow the panel at " << w;
        EXPECT_EQ(ok->geometry().right() + 1, cancel->x() - 12);
        EXPECT_EQ(edit->x(), 8);
    }
}

TEST_F(AlignPanelLayout, StretchSpreadsTheGrowthByWidth)
{
    auto *a = place<TcxTextEdit>(&panel, "edA", {10, 10, 100, 24});
    auto *b = place<TcxTextEdit>(&panel, "edB", {130, 10, 300, 24});
    auto *fixed = place<TcxTextEdit>(&panel, "edFixed", {440, 10, 40, 24});
    panel.setStretchControls({QStringLiteral("eda"), QStringLiteral(" EDB")});
    panel.ArrangeControls();
    // The growth is measured from the width captured here; captured after the resize, it would be
    // 0.
    panel.CaptureLayout();
    // The 41 pixels are shared in proportion to the widths 100 and 300: 41*100/400 = 10.25 and
    // 41*300/400 = 30.75. The rounded parts add up to 41, so no remainder is left, and edFixed is
    // not listed and gets nothing.
    panel.resize(panel.width() + 41, panel.height());
    panel.DistributeWidth();
    EXPECT_EQ(a->width(), 110) << "10.25 rounds to 10";
    EXPECT_EQ(b->width(), 331) << "30.75 rounds to 31";
    EXPECT_EQ(fixed->width(), 40);
}

TEST_F(AlignPanelLayout, StretchRemainderWalksOnePixelAtATime)
{
    struct Case
    {
        std::vector<int> widths;
        int growth;
        std::vector<int> expected;
    };
    // Shares are rounded half to even, and what the rounding leaves over is settled one pixel at a
    // time from the first control. Shrinking works alike: -1 over three equal widths rounds to 0
    // each, so the first one loses the pixel; -41 over 100 and 300 gives -10 and -31, which needs
    // no correction.
    const Case cases[] = {
        {{1, 1, 1}, 1, {2, 1, 1}},        // 0.33 each rounds to 0, the pixel goes to the first
        {{1, 1, 1}, 2, {1, 2, 2}},        // 0.67 rounds to 1 each: one too many, taken from the first
        {{1, 1, 1}, -1, {0, 1, 1}},
        {{50, 150}, 2, {50, 152}},        // 0.5 to even 0, 1.5 to even 2
        {{50, 150}, 6, {52, 154}},        // 1.5 to 2, 4.5 to 4
        {{100, 300}, -41, {90, 269}},
    };
    for (const Case &c : cases) {
        // A new panel for each case keeps captured widths of the previous one out of the result.
        TxpAlignPanel p;
        p.setGeometry(0, 0, 600, 100);
        QStringList names;
        std::vector<QWidget *> widgets;
        int x = 10;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            // A plain QWidget has no minimum width of its own, so it can start at 1 pixel and
            // shrink to 0, as the third case needs.
            auto *w = new QWidget(&p);
            w->setObjectName(QStringLiteral("w%1").arg(i));
            w->setGeometry(x, 10, c.widths[i], 20);
            x += c.widths[i] + 5;
            names << w->objectName();
            widgets.push_back(w);
        }
        p.setStretchControls(names);
        p.CaptureLayout();
        p.resize(600 + c.growth, 100);
        p.DistributeWidth();
        std::vector<int> got;
        for (QWidget *w : widgets)
            got.push_back(w->width());
        EXPECT_EQ(got, c.expected) << "growth " << c.growth;
    }
}

TEST(AlignPanelShown, ArrangesWhenShownAndStretchesAfterResizes)
{
    QWidget window;
    window.resize(700, 300);
    auto *panel = new TxpAlignPanel(&window);
    panel->setGeometry(0, 0, 500, 200);
    auto *label = place<TcxLabel>(panel, "lb", {40, 40, 50, 17});
    auto *edit = place<TcxTextEdit>(panel, "ed", {100, 40, 200, 24});
    panel->setStretchControls({QStringLiteral("ed")});
    auto *nested = new TxpAlignPanel(panel);
    nested->setObjectName(QStringLiteral("pnNested"));
    nested->setGeometry(10, 100, 100, 40);
    // Half of the outer panel's width, which the loop below checks as w / 2 after each resize.
    nested->setWidthPercent(50);
    // The alignment keeps the nested panel out of the rows, so the outer height below is 8 + 24 +
    // 8 without it.
    xp::setAlign(nested, alBottom);
    xp::testing::showAndWait(&window);

    EXPECT_EQ(label->pos(), QPoint(8, 11));
    // 62 is the left margin 8, the label's width 50 and the gap 4 after a label.
    EXPECT_EQ(edit->pos(), QPoint(62, 8));
    EXPECT_EQ(panel->height(), 8 + 24 + 8);

    // The first resize after an arrangement captures; the later ones stretch.
    for (int w : {520, 540, 480, 610}) {
        panel->resize(w, panel->height());
        EXPECT_EQ(nested->width(), w / 2) << "half of the outer panel at " << w;
    }
    ASSERT_TRUE(panel->LayoutDone());
    // The captured width is read from the panel, so the check depends only on the growth since the
    // capture. As the sole stretched control, the edit receives all of it, even after the panel
    // had shrunk in between.
    const int captured = panel->CapturedWidth();
    EXPECT_EQ(edit->width(), 200 + (610 - captured));
    EXPECT_EQ(edit->x(), 62);
}

TEST(AlignPanelShown, RemovedControlsLeaveTheStretchList)
{
    TxpAlignPanel panel;
    auto *a = place<TcxTextEdit>(&panel, "edA", {0, 0, 10, 10});
    place<TcxTextEdit>(&panel, "edB", {0, 20, 10, 10});
    panel.setStretchControls({QStringLiteral("edA"), QStringLiteral("edB"), QStringLiteral("nothing")});
    delete a;
    // Neither the deleted control nor the name that matches no child is returned.
    EXPECT_EQ(panel.StretchControls(), QStringList{QStringLiteral("edB")});
}

} // namespace
