/*
 * Pins down how the property objects of the edit controls behave, both on their own and tied to a
 * control. Some tests give them a null owner and use setters, getters and Assign, where the values
 * are plain storage. Others pass a widget as owner, because items, fonts and the password
 * character are carried out on it. Two errors mark the limits: Assign raises EConvertError for a
 * source it does not support, and an owner of the wrong kind raises EInvalidCast once such a value
 * is used.
 */
#include "cxComboBox.h"
#include "cxCommonTypes.h"
#include "cxeditors.h"
#include "cxproperties.h"
#include "xpControlErrors.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(CommonTypes, ElementNamesInDeclaredOrder)
{
    EXPECT_EQ(xp::enumNames<TcxEditDropDownListStyle>(),
              (QStringList{"lsEditFixedList", "lsEditList", "lsFixedList"}));
    EXPECT_EQ(xp::enumNames<TcxEditGradientDirection>(), (QStringList{"dirLeft", "dirRight", "dirUp", "dirDown"}));
    // The four direction names also occur in the gradient enum, but here dirNone comes first, so
    // dirLeft is second in this list and first in the other. The two types must not be exchanged
    // by ordinal.
    EXPECT_EQ(xp::enumNames<TcxDirection>(), (QStringList{"dirNone", "dirLeft", "dirRight", "dirUp", "dirDown"}));
    EXPECT_EQ(xp::enumNames<TImeMode>().size(), 12);
    EXPECT_EQ(xp::enumName(TImeMode::imHanguel), QStringLiteral("imHanguel"));
    EXPECT_EQ(xp::enumName(TcxLabelOrientation::cxoRightBottom), QStringLiteral("cxoRightBottom"));
    EXPECT_EQ(int(TVisibleButtonsKind::btnSeparator), 6);
    // Starts at another element, so the change to glHorizontal proves that the lookup wrote its
    // result. The lookup ignores case and returns false for a name it does not know.
    TcxGridLines lines = TcxGridLines::glBoth;
    EXPECT_TRUE(xp::enumFromName(QStringLiteral("GLHORIZONTAL"), lines));
    EXPECT_EQ(lines, TcxGridLines::glHorizontal);
    EXPECT_FALSE(xp::enumFromName(QStringLiteral("glDiagonal"), lines));
}

TEST(Properties, StartAtZeroWhateverTheDeclaredDefault)
{
    // A new object reads as zero throughout: no rows, false flags and, for the list style, the
    // first element of its enum. Code that needs other values has to set them itself.
    TcxComboBoxProperties combo(nullptr);
    EXPECT_EQ(combo.DropDownListStyle(), TcxEditDropDownListStyle::lsEditFixedList);
    EXPECT_EQ(combo.DropDownRows(), 0);
    EXPECT_FALSE(combo.AutoSelect());
    EXPECT_FALSE(combo.ImmediateDropDown());
    TcxLabelProperties label(nullptr);
    EXPECT_EQ(label.PenWidth(), 0);
    EXPECT_FALSE(label.ShowAccelChar());
    EXPECT_EQ(label.LineOptions()->Alignment(), TcxLabelLineAlignment::cxllaTop);
}

TEST(Properties, CopyOnlyWhatTheirAssignNames)
{
    // The numbers and flags set on the source differ from the zero start, so a value that Assign
    // skipped would show in the target as 0 or false. TransparentBorder is such a value: true in
    // a, still false in b.
    TcxEditStyle a(nullptr), b(nullptr);
    a.setBorderColor(1);
    a.setBorderStyle(TcxContainerBorderStyle::cbsFlat);
    a.setEdges({TcxBorder::bLeft, TcxBorder::bBottom});
    a.setButtonStyle(TcxEditButtonStyle::btsFlat);
    a.setButtonTransparency(TcxEditButtonTransparency::ebtAlways);
    a.setColor(2);
    a.setGradient(true);
    a.setGradientDirection(TcxEditGradientDirection::dirUp);
    a.setPopupBorderStyle(TcxEditPopupBorderStyle::epbsFlat);
    a.setTransparentBorder(true);
    b.Assign(a);
    EXPECT_EQ(b.BorderColor(), 1);
    EXPECT_EQ(b.BorderStyle(), TcxContainerBorderStyle::cbsFlat);
    EXPECT_EQ(b.Edges(), (TcxBorders{TcxBorder::bLeft, TcxBorder::bBottom}));
    EXPECT_EQ(b.ButtonStyle(), TcxEditButtonStyle::btsFlat);
    EXPECT_EQ(b.ButtonTransparency(), TcxEditButtonTransparency::ebtAlways);
    EXPECT_EQ(b.Color(), 2);
    EXPECT_TRUE(b.Gradient());
    EXPECT_EQ(b.GradientDirection(), TcxEditGradientDirection::dirUp);
    EXPECT_EQ(b.PopupBorderStyle(), TcxEditPopupBorderStyle::epbsFlat);
    EXPECT_FALSE(b.TransparentBorder()) << "not copied";

    TcxLabelProperties p(nullptr), q(nullptr);
    p.setAngle(45);
    p.setDepth(3);
    p.setLabelEffect(TcxLabelEffect::cxleCool);
    p.setLabelStyle(TcxLabelStyle::cxlsRaised);
    p.setOrientation(TcxLabelOrientation::cxoTop);
    p.setPenWidth(2);
    p.setShadowedColor(7);
    p.setShowAccelChar(true);
    // The nested line options travel with their parent: Assign on the label properties must also
    // bring Visible and InnerColor into q's own LineOptions object.
    p.LineOptions()->setVisible(true);
    p.LineOptions()->setInnerColor(9);
    q.Assign(p);
    EXPECT_EQ(q.Angle(), 45);
    EXPECT_EQ(q.Depth(), 3);
    EXPECT_EQ(q.LabelEffect(), TcxLabelEffect::cxleCool);
    EXPECT_EQ(q.LabelStyle(), TcxLabelStyle::cxlsRaised);
    EXPECT_EQ(q.Orientation(), TcxLabelOrientation::cxoTop);
    EXPECT_EQ(q.PenWidth(), 2);
    EXPECT_TRUE(q.LineOptions()->Visible());
    EXPECT_EQ(q.LineOptions()->InnerColor(), 9);
    EXPECT_EQ(q.ShadowedColor(), 0) << "not copied";
    EXPECT_FALSE(q.ShowAccelChar()) << "not copied";

    TcxLookupComboBoxProperties l(nullptr), m(nullptr);
    l.setDropDownAutoSize(true);
    l.setDropDownHeight(120);
    l.ListOptions()->setGridLines(TcxGridLines::glNone);
    l.ListOptions()->setSyncMode(true);
    m.Assign(l);
    EXPECT_TRUE(m.DropDownAutoSize());
    EXPECT_EQ(m.DropDownHeight(), 120);
    EXPECT_EQ(m.ListOptions()->GridLines(), TcxGridLines::glNone);
    EXPECT_TRUE(m.ListOptions()->SyncMode());
}

TEST(Properties, AssigningFromAnotherClassIsTheAssignmentError)
{
    TcxLabelProperties label(nullptr);
    TcxEditStyle style(nullptr);
    TcxComboBoxProperties combo(nullptr), otherCombo(nullptr);
    struct Case
    {
        // Base-class pointers let one loop call Assign on unrelated classes, and the refusal then
        // comes from the target's own class.
        TPersistentObject *target;
        const TPersistentObject *source;
        const char *message;
    };
    // The message names the source first and the target second. In the last row both have the same
    // class and the copy is still refused, so combo box properties cannot be duplicated through
    // Assign.
    const Case cases[] = {
        {&label, &style, "Cannot assign a TcxEditStyle to a TcxLabelProperties."},
        {&style, &label, "Cannot assign a TcxLabelProperties to a TcxEditStyle."},
        {&combo, &otherCombo, "Cannot assign a TcxComboBoxProperties to a TcxComboBoxProperties."},
    };
    for (const Case &c : cases) {
        try {
            c.target->Assign(*c.source);
            // Without this line an Assign that raised nothing would pass unnoticed. It does not
            // end the test, so the remaining rows still run.
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(Properties, ActingValuesNeedTheirOwnerKind)
{
    // A group box is a widget but neither a combo box nor a label. Building the objects on it
    // succeeds, and the cast fails when a value that needs the owner is read or set.
    QGroupBox box;
    TcxComboBoxProperties notACombo(&box);
    EXPECT_THROW(notACombo.Items(), EInvalidCast);
    TcxEditStyle notALabel(&box);
    EXPECT_THROW(notALabel.Font(), EInvalidCast);
    EXPECT_THROW(notALabel.TextColor(), EInvalidCast);
    EXPECT_THROW(notALabel.setTextStyle({TFontStyle::fsBold}), EInvalidCast);
    // A missing owner ends in the same exception as a wrong one.
    TcxEditStyle noOwner(nullptr);
    EXPECT_THROW(noOwner.Font(), EInvalidCast);
}

TEST(Properties, PasswordCharActsOnAPlainEditOnly)
{
    TcxTextEdit edit;
    TcxEditProperties onEdit(&edit);
    // The character sets the edit's echo mode: a star hides the text, and a null QChar shows it
    // again.
    onEdit.setPasswordChar(u'*');
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    onEdit.setPasswordChar(QChar());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);

    QLabel label;
    TcxEditProperties onLabel(&label);
    // On a label the character is just kept and can be read back. There is no exception, unlike
    // the items and fonts that need their owner kind.
    onLabel.setPasswordChar(u'*');
    EXPECT_EQ(onLabel.PasswordChar(), u'*');
}

TEST(Properties, ComboItemsAreTheComboBoxsOwnList)
{
    TcxComboBox combo;
    xp::TComboStrings &items = combo.Properties()->Items();
    items.AddObject(QStringLiteral("Первый"), 10);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(&combo.Properties()->Items(), &items) << "no copy";
    // The list is refilled in place: one item becomes two, and the reference taken before the call
    // reads the new second item.
    combo.Properties()->setItems(QStringList{QStringLiteral("А"), QStringLiteral("Б")});
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(items.Strings(1), QStringLiteral("Б"));
    EXPECT_EQ(combo.currentIndex(), -1) << "filling chooses nothing";
}

TEST(Properties, TestPropCopiesItsValue)
{
    TTestProp a, b;
    a.setTest(17);
    b.Assign(a);
    EXPECT_EQ(b.Test(), 17);
}

} // namespace
