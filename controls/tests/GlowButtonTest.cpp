/*
 * Checks how TAdvGlowButton behaves on top of Qt's own button: its toggled state, its colours, its
 * stored properties and copying by Assign. The tests build buttons on the stack, change them
 * through setters or simulated clicks, and read the result back from the button's own getters and
 * from Qt's text, icon, palette and sizeHint. No state is shared between the tests.
 */
#include "AdvGlowButton.h"
#include "xpImageResources.h"

#include "ControlsTestSupport.h"
#include "Exception.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(GlowButton, ClicksToggleDown)
{
    TAdvGlowButton button;
    EXPECT_FALSE(button.Down());
    // The handler records Down as seen from inside the click. Four clicks starting at false must
    // give true, false, true, false; a toggle after the handler would give false, true, false,
    // true.
    QList<bool> downSeenByOnClick;
    button.setOnClick([&](QObject *) { downSeenByOnClick << button.Down(); });
    int clicked = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicked; });
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.Down());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(downSeenByOnClick, (QList<bool>{true, false, true, false})) << "toggled before OnClick";
    EXPECT_EQ(clicked, 4);
    EXPECT_FALSE(button.isDown()) << "the pressed look is untouched";
}

TEST(GlowButton, AppearanceColorIsTheButtonsColour)
{
    TAdvGlowButton button;
    button.Appearance()->setColor(clRed);
    EXPECT_EQ(button.Color(), clRed);
    EXPECT_EQ(button.palette().color(QPalette::Button), QColor(Qt::red));
    button.setColor(0x00FF00);
    EXPECT_EQ(button.Appearance()->Color(), 0x00FF00);
}

TEST(GlowButton, KeptPropertiesLoadAndLookLikeAPlainButton)
{
    TAdvGlowButton button;
    const QPixmap glyph = xp::controlImage(QStringLiteral("Select"));
    // Without an image the icon and iconSize checks below would prove nothing, so the test stops
    // here.
    ASSERT_FALSE(glyph.isNull());
    button.setCaption(QStringLiteral("Сохранить"));
    button.setPicture(glyph);
    button.setMaxButtonSizeState(TButtonSizeState::bsGlyph);
    button.setShortCutHintPos(TShortCutHintPos::shpLeft);
    button.Appearance()->setColorHot(0x123456);
    button.Appearance()->setGradientDown(TGDIPGradient::ggVertical);
    EXPECT_EQ(button.MaxButtonSizeState(), TButtonSizeState::bsGlyph);
    EXPECT_EQ(button.ShortCutHintPos(), TShortCutHintPos::shpLeft);
    EXPECT_EQ(button.Appearance()->ColorHot(), 0x123456);
    EXPECT_EQ(button.text(), QStringLiteral("Сохранить"));
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), glyph.size());

    // A QPushButton with the same text, icon and icon size is the yardstick: the hot colour,
    // gradient and hint settings above must not change the size asked for.
    QPushButton plain;
    plain.setText(button.text());
    plain.setIcon(button.icon());
    plain.setIconSize(button.iconSize());
    EXPECT_EQ(button.sizeHint(), plain.sizeHint());
    EXPECT_EQ(xp::enumName(TShortCutHintPos::shpLeft), QStringLiteral("shpLeft"));
    EXPECT_EQ(xp::enumName(TButtonSizeState::bsGlyph), QStringLiteral("bsGlyph"));
}

TEST(GlowButton, AssignCopiesPropertiesEventsAndSubObjects)
{
    TAdvGlowButton a, b;
    int clicks = 0;
    a.setCaption(QStringLiteral("Отмена"));
    a.setHint(QStringLiteral("Закрыть без сохранения"));
    a.setColor(clRed);
    a.setTag(7);
    a.setGroupIndex(3);
    a.setRounded(true);
    a.Appearance()->setBorderColor(0x0A0B0C);
    a.OfficeHint()->setTitle(QStringLiteral("Подсказка"));
    a.OfficeHint()->setNotes({QStringLiteral("строка")});
    a.setOnClick([&](QObject *) { ++clicks; });
    // This click leaves Down at true for Assign to copy. It also runs the handler, so the counter
    // is reset and the 1 expected below comes from the click on b alone.
    QTest::mouseClick(&a, Qt::LeftButton);
    clicks = 0;
    b.Assign(a);
    EXPECT_EQ(b.Caption(), QStringLiteral("Отмена"));
    EXPECT_EQ(b.Hint(), QStringLiteral("Закрыть без сохранения"));
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.GroupIndex(), 3);
    EXPECT_TRUE(b.Rounded());
    EXPECT_TRUE(b.Down());
    EXPECT_EQ(b.Appearance()->BorderColor(), 0x0A0B0C);
    EXPECT_EQ(b.OfficeHint()->Title(), QStringLiteral("Подсказка"));
    EXPECT_EQ(b.OfficeHint()->Notes(), QStringList{QStringLiteral("строка")});
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "the event came along";

    TAdvHintInfo hint;
    EXPECT_THROW(a.Appearance()->Assign(hint), EConvertError);
}

} // namespace
