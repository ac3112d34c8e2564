/*
 * Implements a push button that carries the glow-button properties and can copy them from another
 * button. Qt's clicked signal leads to Click, which flips the toggle, stores it through setDown
 * and then calls the OnClick handler. Picture, layout and colour are translated into the icon,
 * layout direction and palette of the Qt button. The appearance object has no colour of its own:
 * it reads and writes that of its button.
 */
#include "AdvGlowButton.h"

#include "Colors.h"
#include "xpControlErrors.h"

#include <QIcon>

void TGlowButtonAppearance::Assign(const TPersistentObject &source)
{
    // The type is tested before the first setter runs, so a source of another class changes
    // nothing.
    const auto *s = dynamic_cast<const TGlowButtonAppearance *>(&source);
    if (!s)
        xp::assignError(source.ClassName(), ClassName());
    // This one lands in the owning button and changes its palette; the setters below only store
    // values in this object.
    setColor(s->Color());
    setBorderColor(s->BorderColor());
    setBorderColorHot(s->BorderColorHot());
    setBorderColorDown(s->BorderColorDown());
    setBorderColorChecked(s->BorderColorChecked());
    setBorderColorDisabled(s->BorderColorDisabled());
    setColorTo(s->ColorTo());
    setColorChecked(s->ColorChecked());
    setColorCheckedTo(s->ColorCheckedTo());
    setColorDisabled(s->ColorDisabled());
    setColorDisabledTo(s->ColorDisabledTo());
    setColorDown(s->ColorDown());
    setColorDownTo(s->ColorDownTo());
    setColorHot(s->ColorHot());
    setColorHotTo(s->ColorHotTo());
    setColorMirror(s->ColorMirror());
    setColorMirrorTo(s->ColorMirrorTo());
    setColorMirrorHot(s->ColorMirrorHot());
    setColorMirrorHotTo(s->ColorMirrorHotTo());
    setColorMirrorDown(s->ColorMirrorDown());
    setColorMirrorDownTo(s->ColorMirrorDownTo());
    setColorMirrorChecked(s->ColorMirrorChecked());
    setColorMirrorCheckedTo(s->ColorMirrorCheckedTo());
    setColorMirrorDisabled(s->ColorMirrorDisabled());
    setColorMirrorDisabledTo(s->ColorMirrorDisabledTo());
    setGradient(s->Gradient());
    setGradientMirror(s->GradientMirror());
    setGradientHot(s->GradientHot());
    setGradientMirrorHot(s->GradientMirrorHot());
    setGradientDown(s->GradientDown());
    setGradientMirrorDown(s->GradientMirrorDown());
    setGradientChecked(s->GradientChecked());
    setGradientMirrorChecked(s->GradientMirrorChecked());
    setGradientDisabled(s->GradientDisabled());
    setGradientMirrorDisabled(s->GradientMirrorDisabled());
    setSystemFont(s->SystemFont());
}

TColor TGlowButtonAppearance::Color() const
{
    return m_owner->Color();
}

void TGlowButtonAppearance::setColor(TColor color)
{
    // The owner is used without a null test, so an appearance needs a button for as long as it is
    // in use.
    m_owner->setColor(color);
}

void TAdvHintInfo::Assign(const TPersistentObject &source)
{
    const auto *s = dynamic_cast<const TAdvHintInfo *>(&source);
    if (!s)
        xp::assignError(source.ClassName(), ClassName());
    setNotes(s->Notes());
    setPicture(s->Picture());
    setShowHelp(s->ShowHelp());
    setTitle(s->Title());
    setWideTitle(s->WideTitle());
    setWideNotes(s->WideNotes());
}

TCustomAdvGlowButton::TCustomAdvGlowButton(QWidget *parent)
    : QPushButton(parent),
      m_appearance(std::make_unique<TGlowButtonAppearance>(this)),
      m_officeHint(std::make_unique<TAdvHintInfo>())
{
    // Connected first, so the toggle is set before any other clicked handler.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TCustomAdvGlowButton::~TCustomAdvGlowButton() = default;

void TCustomAdvGlowButton::Click()
{
    // Flips a toggle separate from m_down, so clicks on a new button give true, false, true,
    // whatever setDown was passed in between.
    m_toggle = !m_toggle;
    setDown(m_toggle);
    // Called last, so the handler already sees the new Down value. An empty handler is skipped.
    if (OnClick())
        OnClick()(this);
}

void TCustomAdvGlowButton::setDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    m_drawnUp = down;
}

void TCustomAdvGlowButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // A null picture replaces the old icon with an empty one and leaves the icon size as it was.
    // Any other picture sets the size to its own, so it is not scaled down to the style's default.
    setIcon(QIcon(picture));
    if (!picture.isNull())
        setIconSize(picture.size());
}

void TCustomAdvGlowButton::setLayout(TButtonLayout layout)
{
    // Keeps the requested value, so Layout() returns blGlyphTop or blGlyphBottom even though both
    // are shown like blGlyphLeft.
    m_layout = layout;
    // A push button puts its icon before or after the text only.
    setLayoutDirection(layout == TButtonLayout::blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCustomAdvGlowButton::setColor(TColor color)
{
    m_color = color;
    QPalette pal = palette();
    // The default colour drops the button's own palette, so it inherits colours from its parent or
    // the application again. Any other colour changes only the Button role in a copy of the
    // current palette.
    if (color == clDefault) {
        setPalette(QPalette());
        return;
    }
    pal.setColor(QPalette::Button, xp::tcolorToQColor(color, pal));
    setPalette(pal);
}

void TCustomAdvGlowButton::Assign(const TCustomAdvGlowButton &s)
{
    setCaption(s.Caption());
    setHint(s.Hint());
    setEnabled(s.isEnabled());
    setPicture(s.Picture());
    setLayout(s.Layout());
    setColor(s.Color());
    // Copied directly rather than through setDown, which would return early on an equal value and
    // derive both flags from one argument.
    m_down = s.m_down;
    m_drawnUp = s.m_drawnUp;
    // Copies values into the existing sub-object, so each button keeps its own appearance, tied to
    // itself. The colour is set a second time here, with the same value.
    m_appearance->Assign(*s.Appearance());
    m_officeHint->Assign(*s.OfficeHint());
    setNotes(s.Notes());
    setNotesFont(s.NotesFont());
    setDisabledPicture(s.DisabledPicture());
    setHotPicture(s.HotPicture());
    // Both buttons now share the handlers; the sender passed to OnClick tells them apart.
    setOnClick(s.OnClick());
    setOnDropDown(s.OnDropDown());
    setOnMouseEnter(s.OnMouseEnter());
    setOnMouseLeave(s.OnMouseLeave());
    setOnDrawButton(s.OnDrawButton());
    setTag(s.Tag());
    setAllowAllUp(s.AllowAllUp());
    setGroupIndex(s.GroupIndex());
    setStyle(s.Style());
    setMaxButtonSizeState(s.MaxButtonSizeState());
    setMinButtonSizeState(s.MinButtonSizeState());
    setDropDownButton(s.DropDownButton());
    setDropDownPosition(s.DropDownPosition());
    setDropDownDirection(s.DropDownDirection());
    setDropDownSplit(s.DropDownSplit());
    // Copies the pointer, not the menu, so both buttons refer to one QMenu. The image properties
    // below work the same way.
    setDropDownMenu(s.DropDownMenu());
    setAntiAlias(s.AntiAlias());
    setBorderStyle(s.BorderStyle());
    setDisabledImages(s.DisabledImages());
    setFocusType(s.FocusType());
    setHotImages(s.HotImages());
    setImageListType(s.ImageListType());
    setMarginVert(s.MarginVert());
    setMarginHorz(s.MarginHorz());
    setPosition(s.Position());
    setInitRepeatPause(s.InitRepeatPause());
    setRepeatPause(s.RepeatPause());
    setRepeatClick(s.RepeatClick());
    setRounded(s.Rounded());
    setShortCutHint(s.ShortCutHint());
    setShortCutHintPos(s.ShortCutHintPos());
    setShowCaption(s.ShowCaption());
    setShowDisabled(s.ShowDisabled());
    setTransparent(s.Transparent());
    setTrimming(s.Trimming());
    setVersion(s.Version());
    setWordWrap(s.WordWrap());
}
