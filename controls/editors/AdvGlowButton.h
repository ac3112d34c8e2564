/*
 * Declares a push button with a wide set of glow-button properties, its appearance and hint
 * sub-objects, and the enumerations they use. The button owns both sub-objects for its whole life,
 * and the appearance points back to the button to reach its colour. Most properties are plain
 * stored values generated by macros, while caption, hint, picture, layout and colour act on the
 * underlying Qt button. Copying is written out by hand in the Assign methods, so a property added
 * here also needs a line there.
 */
#pragma once

#include "cxproperties.h"
#include "xpComponent.h"

#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include <memory>

// Enough here, because the menu is only held as a pointer.
class QMenu;
// The appearance class below points to the button before the button is defined. Its colour
// accessors therefore have their bodies in the source file, where the full type is known.
class TCustomAdvGlowButton;

// The enumerations of the button's vocabulary; the element names the forms use.
XP_ENUM(TAdvButtonStyle, bsButton, bsCheck)
XP_ENUM(TButtonSizeState, bsGlyph, bsSmall, bsLarge)
XP_ENUM(TDropDownPosition, dpRight, dpBottom)
XP_ENUM(TDropDownDirection, ddDown, ddRight)
XP_ENUM(TAntiAlias, aaNone, aaClearType, aaAntiAlias)
XP_ENUM(TFocusType, ftBorder, ftHot, ftHotBorder, ftNone)
XP_ENUM(TImageListType, itNormal, itAll)
XP_ENUM(TButtonPosition, bpStandalone, bpLeft, bpMiddle, bpRight)
XP_ENUM(TShortCutHintPos, shpLeft, shpTop, shpRight, shpBottom, shpCenter, shpAboveLeft, shpAboveRight,
        shpBelowLeft, shpBelowRight)
XP_ENUM(TStringTrimming, stNone, stCharacter, stWord, stEllipsisCharacter, stEllipsisWord, stEllipsisPath)
XP_ENUM(TGDIPGradient, ggRadial, ggVertical, ggDiagonalForward, ggDiagonalBackward)
XP_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

// The appearance object of a glow button. Color is the button's own colour;
// the other values are kept only.
class TGlowButtonAppearance : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TGlowButtonAppearance)
public:
    // Stores the pointer and does not touch the button, so the button can pass itself while it is
    // still being constructed.
    explicit TGlowButtonAppearance(TCustomAdvGlowButton *owner) : m_owner(owner) {}
    // Copies every value (Color through the owning button).
    void Assign(const TPersistentObject &source) override;

    // Returns the button's m_color, so the two cannot drift apart.
    TColor Color() const;
    // Has the same effect as setColor on the button, palette change included.
    void setColor(TColor color);

    // These colours start at 0, unlike the button's own colour, which starts at clDefault.
    XP_PROPERTY(TColor, BorderColor, 0)
    XP_PROPERTY(TColor, BorderColorHot, 0)
    XP_PROPERTY(TColor, BorderColorDown, 0)
    XP_PROPERTY(TColor, BorderColorChecked, 0)
    XP_PROPERTY(TColor, BorderColorDisabled, 0)
    XP_PROPERTY(TColor, ColorTo, 0)
    XP_PROPERTY(TColor, ColorChecked, 0)
    XP_PROPERTY(TColor, ColorCheckedTo, 0)
    XP_PROPERTY(TColor, ColorDisabled, 0)
    XP_PROPERTY(TColor, ColorDisabledTo, 0)
    XP_PROPERTY(TColor, ColorDown, 0)
    XP_PROPERTY(TColor, ColorDownTo, 0)
    XP_PROPERTY(TColor, ColorHot, 0)
    XP_PROPERTY(TColor, ColorHotTo, 0)
    XP_PROPERTY(TColor, ColorMirror, 0)
    XP_PROPERTY(TColor, ColorMirrorTo, 0)
    XP_PROPERTY(TColor, ColorMirrorHot, 0)
    XP_PROPERTY(TColor, ColorMirrorHotTo, 0)
    XP_PROPERTY(TColor, ColorMirrorDown, 0)
    XP_PROPERTY(TColor, ColorMirrorDownTo, 0)
    XP_PROPERTY(TColor, ColorMirrorChecked, 0)
    XP_PROPERTY(TColor, ColorMirrorCheckedTo, 0)
    XP_PROPERTY(TColor, ColorMirrorDisabled, 0)
    XP_PROPERTY(TColor, ColorMirrorDisabledTo, 0)
    XP_PROPERTY(TGDIPGradient, Gradient, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientMirror, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientHot, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientMirrorHot, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientDown, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientMirrorDown, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientChecked, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientMirrorChecked, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientDisabled, TGDIPGradient::ggRadial)
    XP_PROPERTY(TGDIPGradient, GradientMirrorDisabled, TGDIPGradient::ggRadial)
    XP_PROPERTY(bool, SystemFont, false)

private:
    // Not owned. The button holds this object in m_appearance and so outlives it.
    TCustomAdvGlowButton *m_owner;
};

// The hint information of a glow button; kept only.
class TAdvHintInfo : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TAdvHintInfo)
public:
    // Copies Notes, Picture, ShowHelp, Title and the two wide texts.
    void Assign(const TPersistentObject &source) override;

    // Unlike the appearance, this object has no link to its button; changing a value here does not
    // alter the button's tool tip.
    XP_PROPERTY(QString, Title, QString())
    XP_PROPERTY(QStringList, Notes, QStringList())
    XP_PROPERTY(QPixmap, Picture, QPixmap())
    XP_PROPERTY(bool, ShowHelp, false)
    XP_PROPERTY(QString, WideTitle, QString())
    XP_PROPERTY(QString, WideNotes, QString())
};

// The command button of the forms: a push button with a glyph that accepts
// the glow-button vocabulary. Only Picture, Layout, Appearance.Color and the
// Down toggle act; the rest is kept.
class TCustomAdvGlowButton : public QPushButton
{
    Q_OBJECT
public:
    // Creates both sub-objects and connects the clicked signal to Click.
    explicit TCustomAdvGlowButton(QWidget *parent = nullptr);
    ~TCustomAdvGlowButton() override;

    // Copies every property and event (sub-objects through their Assign).
    void Assign(const TCustomAdvGlowButton &source);

    using QWidget::setStyle;

    // Caption has no field of its own: it is the Qt button text, so an ampersand marks the
    // shortcut letter as usual in Qt.
    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    // Likewise the Qt tool tip, separate from the texts in OfficeHint.
    QString Hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }

    // The glyph of the bitmap button.
    QPixmap Picture() const { return m_picture; }
    // Sets the icon as well as the stored pixmap. Calling setIcon directly would leave Picture()
    // with the old value.
    void setPicture(const QPixmap &picture);
    TButtonLayout Layout() const { return m_layout; }
    // Only blGlyphRight changes the look, by turning the layout direction to right-to-left; the
    // other three values give left-to-right.
    void setLayout(TButtonLayout layout);
    // The button's own colour.
    TColor Color() const { return m_color; }
    // Accepts clDefault to return to the inherited palette.
    void setColor(TColor color);

    // Stored; hides QAbstractButton's pressed state on purpose (no drawing
    // reads it).
    bool Down() const { return m_down; }
    // The Qt method of this name is not virtual, so a call through a QPushButton or
    // QAbstractButton pointer sets Qt's pressed state and leaves this flag alone.
    void setDown(bool down);

    // The button keeps ownership; callers may change the object through the pointer but must not
    // delete it.
    TGlowButtonAppearance *Appearance() const { return m_appearance.get(); }
    // Copies into the existing object instead of replacing it, so pointers obtained earlier from
    // Appearance() stay valid.
    void setAppearance(const TGlowButtonAppearance &appearance) { m_appearance->Assign(appearance); }
    TAdvHintInfo *OfficeHint() const { return m_officeHint.get(); }
    // Copies values too, so the caller keeps its own hint object.
    void setOfficeHint(const TAdvHintInfo &hint) { m_officeHint->Assign(hint); }
    QStringList Notes() const { return m_notes; }
    void setNotes(const QStringList &notes) { m_notes = notes; }
    QFont NotesFont() const { return m_notesFont; }
    void setNotesFont(const QFont &font) { m_notesFont = font; }
    // Returned by value at little cost, as QPixmap shares its data until one copy is changed.
    QPixmap DisabledPicture() const { return m_disabledPicture; }
    void setDisabledPicture(const QPixmap &picture) { m_disabledPicture = picture; }
    QPixmap HotPicture() const { return m_hotPicture; }
    void setHotPicture(const QPixmap &picture) { m_hotPicture = picture; }

    // Of these events, Click calls OnClick, after the toggle has been updated.
    XP_EVENT(TNotifyEvent, OnClick)
    XP_EVENT(TNotifyEvent, OnDropDown)
    XP_EVENT(TNotifyEvent, OnMouseEnter)
    XP_EVENT(TNotifyEvent, OnMouseLeave)
    XP_EVENT(TNotifyEvent, OnDrawButton)
    XP_PROPERTY(qint32, Tag, 0)
    XP_PROPERTY(bool, AllowAllUp, false)
    XP_PROPERTY(qint32, GroupIndex, 0)
    XP_PROPERTY(TAdvButtonStyle, Style, TAdvButtonStyle::bsButton)
    XP_PROPERTY(TButtonSizeState, MaxButtonSizeState, TButtonSizeState::bsGlyph)
    XP_PROPERTY(TButtonSizeState, MinButtonSizeState, TButtonSizeState::bsGlyph)
    XP_PROPERTY(bool, DropDownButton, false)
    XP_PROPERTY(TDropDownPosition, DropDownPosition, TDropDownPosition::dpRight)
    XP_PROPERTY(TDropDownDirection, DropDownDirection, TDropDownDirection::ddDown)
    XP_PROPERTY(bool, DropDownSplit, false)
    XP_PROPERTY(QMenu *, DropDownMenu, nullptr)
    XP_PROPERTY(TAntiAlias, AntiAlias, TAntiAlias::aaNone)
    XP_PROPERTY(qint32, BorderStyle, 0)
    XP_PROPERTY(QObject *, DisabledImages, nullptr)
    XP_PROPERTY(TFocusType, FocusType, TFocusType::ftBorder)
    XP_PROPERTY(QObject *, HotImages, nullptr)
    XP_PROPERTY(TImageListType, ImageListType, TImageListType::itNormal)
    XP_PROPERTY(qint32, MarginVert, 0)
    XP_PROPERTY(qint32, MarginHorz, 0)
    XP_PROPERTY(TButtonPosition, Position, TButtonPosition::bpStandalone)
    XP_PROPERTY(qint32, InitRepeatPause, 0)
    XP_PROPERTY(qint32, RepeatPause, 0)
    XP_PROPERTY(bool, RepeatClick, false)
    XP_PROPERTY(bool, Rounded, false)
    XP_PROPERTY(QString, ShortCutHint, QString())
    XP_PROPERTY(TShortCutHintPos, ShortCutHintPos, TShortCutHintPos::shpLeft)
    XP_PROPERTY(bool, ShowCaption, false)
    XP_PROPERTY(bool, ShowDisabled, false)
    XP_PROPERTY(bool, Transparent, false)
    XP_PROPERTY(TStringTrimming, Trimming, TStringTrimming::stNone)
    XP_PROPERTY(QString, Version, QString())
    XP_PROPERTY(bool, WordWrap, false)

public:
    // The drawing state written with Down (up for true, down for false).
    bool DrawnUp() const { return m_drawnUp; }

private:
    // Runs for each clicked signal, so the mouse, the keyboard and a call of click() all take this
    // path, while setDown does not.
    void Click();

    // Created in the constructor and never replaced, so accessors use it without a null test.
    std::unique_ptr<TGlowButtonAppearance> m_appearance;
    std::unique_ptr<TAdvHintInfo> m_officeHint;
    QStringList m_notes;
    QFont m_notesFont;
    QPixmap m_disabledPicture;
    QPixmap m_hotPicture;
    // Holds the picture as it was given, so Picture() need not extract it from the icon.
    QPixmap m_picture;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    // The value as requested, before it is turned into a Qt colour for the palette.
    TColor m_color = clDefault;
    // Written only by Click; it decides the value that the next click passes to setDown.
    bool m_toggle = false;
    bool m_down = false;
    // Equal to m_down at all times: both start false, setDown writes them together and Assign
    // copies them together.
    bool m_drawnUp = false;
};

// Adds nothing but a constructor; all behaviour comes from the base class.
class TAdvGlowButton : public TCustomAdvGlowButton
{
    Q_OBJECT
public:
    explicit TAdvGlowButton(QWidget *parent = nullptr) : TCustomAdvGlowButton(parent) {}
};
