/*
 * Tests the plain editors: labels, check boxes, text, spin and calc edits and the check list box,
 * then the loading protocol for widgets. Much of it concerns whether a properties or style object
 * is the control's own, acts directly on the widget, or is only referenced. The check box tests
 * also fix how values map to the checked state and which handlers fire while events are locked, on
 * unlocking and afterwards.
 */
#include "cxeditors.h"
#include "xpComponent.h"

#include "ControlsTestSupport.h"
#include "Variants.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Label, WordWrapActsOnTheLabelOnly)
{
    TcxLabel label;
    label.setCaption(QStringLiteral("Кафедра тактики и общей подготовки командиров"));
    EXPECT_FALSE(label.Properties()->WordWrap());
    label.Properties()->setWordWrap(true);
    EXPECT_TRUE(label.wordWrap());
    EXPECT_TRUE(label.Properties()->WordWrap());
    EXPECT_GT(label.heightForWidth(80), 2 * label.fontMetrics().height()) << "the caption wraps";
}

TEST(Label, WordWrapOnAGroupBoxDoesNothing)
{
    TcxGroupBox box;
    // These properties are built on a group box instead of a label, so setWordWrap() has nothing
    // to act on and WordWrap() keeps answering false.
    TcxLabelProperties properties(&box);
    box.setProperties(&properties);
    EXPECT_EQ(box.Properties(), &properties) << "a reference, not a copy";
    properties.setWordWrap(true);
    EXPECT_FALSE(properties.WordWrap());
    box.setProperties(nullptr);
    EXPECT_EQ(box.Properties(), nullptr);
}

TEST(Label, StyleFontColourAndStylesAreTheLabelsOwn)
{
    TcxLabel label;
    QFont font(QStringLiteral("DejaVu Serif"), 13);
    label.Style()->setFont(font);
    EXPECT_EQ(label.font().family(), font.family());
    EXPECT_EQ(label.font().pointSize(), 13);
    // Red sits in the low byte of this colour format, so 0x000000FF is pure red, not blue as it
    // would be in QRgb order.
    label.Style()->setTextColor(0x000000FF);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(label.Style()->TextColor(), 0x000000FF);
    label.Style()->setTextStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(label.font().underline());
    EXPECT_FALSE(label.font().italic());
    QFont changed = label.font();
    changed.setItalic(true);
    // The font is changed behind the style's back. TextStyle() still reports italic, so the style
    // must read the label's font and not keep a copy of its own.
    label.setFont(changed);
    EXPECT_TRUE(label.Style()->TextStyle().contains(TFontStyle::fsItalic)) << "read from the label";
}

TEST(Label, AssigningPropertiesCopies)
{
    TcxLabel a, b;
    a.Properties()->setAngle(90);
    a.Properties()->setWordWrap(true);
    // Passing a reference copies the values into b's own object, unlike the pointer passed to the
    // group box above. The copied word wrap also has to reach the widget itself.
    b.setProperties(*a.Properties());
    EXPECT_NE(b.Properties(), a.Properties());
    EXPECT_EQ(b.Properties()->Angle(), 90);
    EXPECT_TRUE(b.wordWrap());
}

TEST(CheckBox, EditValueFollowsTheCheckedAndUncheckedValues)
{
    TcxCheckBox box;
    EXPECT_EQ(box.ValueChecked(), QVariant(true));
    EXPECT_EQ(box.ValueUnchecked(), QVariant(false));
    box.setValueChecked(QStringLiteral("1"));
    box.setValueUnchecked(QStringLiteral("0"));
    struct Step
    {
        QVariant value;
        bool checkedAfter;
    };
    // The order matters, because a value matching neither side leaves the state alone: "2" stays
    // checked after "1" and unchecked after "0". The integers 1 and 0 match the strings "1" and
    // "0".
    const Step steps[] = {{QStringLiteral("1"), true},  {QStringLiteral("2"), true}, {QStringLiteral("0"), false},
                          {QStringLiteral("2"), false}, {1, true},                   {0, false},
                          {xp::varNull(), false}};
    for (const Step &s : steps) {
        box.SetEditValue(s.value);
        EXPECT_EQ(box.isChecked(), s.checkedAfter) << s.value.toString().toStdString();
        // What comes back is one of the two configured strings, never the value that was written:
        // after "2" or the integer 1 the result is still "1" while the box is checked.
        EXPECT_EQ(box.GetEditValue(), QVariant(box.isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
    }
}

TEST(CheckBox, LockedEventsFireNothingAndUnlockNotifiesInOrder)
{
    TcxCheckBox box;
    TcxCheckBoxProperties properties(&box);
    box.setProperties(&properties);
    QStringList fired;
    box.setOnChange([&](QObject *) { fired << "OnChange"; });
    box.setOnEditingDone([&](QObject *) { fired << "EditingDone"; });
    properties.setOnEditValueChanged([&](QObject *) { fired << "Properties.OnEditValueChanged"; });
    properties.setOnChange([&](QObject *) { fired << "Properties.OnChange"; });

    // The first argument locks or unlocks. The second matters on unlocking: true reports the
    // change then, false drops it silently.
    box.SetEventsLocked(true, false);
    box.setChecked(true);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(fired.isEmpty()) << fired.join(',').toStdString();

    box.SetEventsLocked(false, true);
    // Unlocking reaches only the two handlers on the properties; the box's own handlers stay
    // quiet.
    EXPECT_EQ(fired, (QStringList{"Properties.OnEditValueChanged", "Properties.OnChange"}));

    fired.clear();
    // Toggles from whatever state the locked steps left, so there is certainly a change to report.
    // This time the box's own handlers fire, EditingDone first.
    box.setChecked(!box.isChecked());
    EXPECT_EQ(fired, (QStringList{"EditingDone", "OnChange"}));

    fired.clear();
    box.SetEventsLocked(true, false);
    box.SetEventsLocked(false, false);
    EXPECT_TRUE(fired.isEmpty());
}

TEST(Edits, EditValues)
{
    TcxTextEdit text;
    // The number comes back as a string: a text edit's value is its text. Null likewise turns into
    // an empty string and does not stay null.
    text.SetEditValue(42);
    EXPECT_EQ(text.GetEditValue(), QVariant(QStringLiteral("42")));
    text.SetEditValue(xp::varNull());
    EXPECT_EQ(text.GetValue(), QVariant(QString()));

    TcxSpinEdit spin;
    spin.SetEditValue(QStringLiteral("17"));
    EXPECT_EQ(spin.Value(), 17);
    EXPECT_EQ(spin.GetEditValue(), QVariant(17));
    // A large negative number must come back unclamped.
    spin.SetEditValue(-3000000);
    EXPECT_EQ(spin.Value(), -3000000);

    TcxCalcEdit calc;
    calc.setValue(12.75);
    EXPECT_DOUBLE_EQ(calc.Value(), 12.75);
}

TEST(Editors, ReferencedObjectsAreNeitherMadeNorFreed)
{
    // Created outside the inner block so that it outlives the edit; if the edit freed it, the use
    // after the block would touch a dead object.
    auto style = std::make_unique<TcxEditStyle>(nullptr);
    {
        TcxTextEdit edit;
        EXPECT_EQ(edit.Properties(), nullptr);
        EXPECT_EQ(edit.Style(), nullptr);
        edit.setStyle(style.get());
        EXPECT_EQ(edit.Style(), style.get());
    }
    style->setColor(5); // still alive after the edit is gone
    EXPECT_EQ(style->Color(), 5);
}

TEST(CheckListBox, ItemsAreDrawnIndented)
{
    TcxCheckListBox list;
    list.resize(200, 80);
    // The list is the parent, which inserts the item and makes the list its owner.
    auto *item = new QListWidgetItem(QStringLiteral("Пункт"), &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    // The yardstick: an ordinary list with the same size, text and check state, so a difference in
    // the left edges can only come from the indent.
    QListWidget plain;
    plain.resize(200, 80);
    auto *same = new QListWidgetItem(QStringLiteral("Пункт"), &plain);
    same->setFlags(same->flags() | Qt::ItemIsUserCheckable);
    same->setCheckState(Qt::Checked);
    xp::testing::showAndWait(&list);
    xp::testing::showAndWait(&plain);
    const QColor base = list.palette().color(QPalette::Base);
    const QRect itemRect = list.visualItemRect(item);
    const QImage indented = list.viewport()->grab().toImage();
    const QImage normal = plain.viewport()->grab().toImage();
    const QRect a = xp::testing::inkBounds(indented, base, itemRect);
    const QRect b = xp::testing::inkBounds(normal, base, plain.visualItemRect(same));
    // A null rectangle means nothing was found drawn, and the difference of the edges would then
    // mean nothing.
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(a.left() - b.left(), TcxCustomCheckListBox::ItemIndent);
}

// Writes its name to a shared log when loaded() is called, with "+" if it still counts as loading
// and "-" if not. The log belongs to the test.
class LoadedProbe : public QWidget, public xp::TLoadable
{
public:
    LoadedProbe(QWidget *parent, QStringList *log) : QWidget(parent), m_log(log) {}
    void loaded() override { *m_log << objectName() + (xp::isLoading(this) ? "+" : "-"); }
    QStringList *m_log;
};

TEST(Loading, FinishLoadingCallsLoadedInCreationOrder)
{
    QWidget form;
    QStringList log;
    xp::beginLoading(&form);
    auto *a = new LoadedProbe(&form, &log);
    a->setObjectName("a");
    // A plain widget that is not loadable itself: b sits below it, so finishLoading has to go down
    // through such widgets to find b.
    auto *panel = new QWidget(&form);
    auto *b = new LoadedProbe(panel, &log);
    b->setObjectName("b");
    auto *c = new LoadedProbe(&form, &log);
    c->setObjectName("c");
    // b was created after beginLoading and is a grandchild of the form, yet it counts as loading.
    EXPECT_TRUE(xp::isLoading(b));
    xp::finishLoading(&form);
    // The minus signs show that the loading state was already over when loaded() ran.
    EXPECT_EQ(log, (QStringList{"a-", "b-", "c-"}));
    EXPECT_FALSE(xp::isLoading(b));
}

} // namespace
