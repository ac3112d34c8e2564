/*
 * Implements the property and style objects that hang off an editor control. Most values are plain
 * fields copied by Assign, but some have no field here and are read from and written to the owning
 * control, found by casting the owner at each call. What a wrong owner causes differs: the label
 * font and combo item accessors raise an error, while word wrap, the password character and the
 * lookup getters carry on without one.
 */
#include "cxproperties.h"

#include "Colors.h"
#include "StringList.h"
#include "DBCtrls.h"
#include "cxComboBox.h"
#include "xpControlErrors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

// Finds the label behind a style object. The cast also yields null for a null owner, so a style
// without an owner ends in the same error as one owned by another kind of control.
QLabel *ownerLabel(QObject *owner)
{
    auto *label = qobject_cast<QLabel *>(owner);
    if (!label)
        xp::invalidCast();
    return label;
}

} // namespace

// Reached by classes that define no copying of their own, and then it raises even when the source
// has the same class.
void TPersistentObject::Assign(const TPersistentObject &source)
{
    xp::assignError(source.ClassName(), ClassName());
}

void TcxEditAlignment::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxEditAlignment>(source, *this);
    m_Horz = s.m_Horz;
    m_Vert = s.m_Vert;
}

// The class check comes first, so a refused source leaves the target unchanged. A derived object
// passes it too: a TcxEditStyle can be the source, but its font and text colour live in its label
// and are not copied.
void TcxCustomEditStyle::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxCustomEditStyle>(source, *this);
    setBorderColor(s.BorderColor());
    setBorderStyle(s.BorderStyle());
    setEdges(s.Edges());
    setButtonStyle(s.ButtonStyle());
    setButtonTransparency(s.ButtonTransparency());
    setColor(s.Color());
    setGradient(s.Gradient());
    setGradientDirection(s.GradientDirection());
    setPopupBorderStyle(s.PopupBorderStyle());
}

QFont TcxEditStyle::Font() const
{
    return ownerLabel(Owner())->font();
}

void TcxEditStyle::setFont(const QFont &font)
{
    ownerLabel(Owner())->setFont(font);
}

TColor TcxEditStyle::TextColor() const
{
    return xp::qcolorToTColor(ownerLabel(Owner())->palette().color(QPalette::WindowText));
}

void TcxEditStyle::setTextColor(TColor color)
{
    QLabel *label = ownerLabel(Owner());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, xp::tcolorToQColor(color, palette));
    // The change was made in a copy of the palette; the label takes it up only here.
    label->setPalette(palette);
}

TFontStyles TcxEditStyle::TextStyle() const
{
    const QFont font = ownerLabel(Owner())->font();
    TFontStyles styles;
    // QFont counts any weight above medium as bold, so a demi-bold label also reports fsBold.
    if (font.bold())
        styles.include(TFontStyle::fsBold);
    if (font.italic())
        styles.include(TFontStyle::fsItalic);
    if (font.underline())
        styles.include(TFontStyle::fsUnderline);
    if (font.strikeOut())
        styles.include(TFontStyle::fsStrikeOut);
    return styles;
}

// The set replaces all four flags: writing just fsBold to an italic, underlined label leaves it
// bold only. Family and size stay, because the label's own font is the starting point.
void TcxEditStyle::setTextStyle(TFontStyles styles)
{
    QLabel *label = ownerLabel(Owner());
    QFont font = label->font();
    font.setBold(styles.contains(TFontStyle::fsBold));
    font.setItalic(styles.contains(TFontStyle::fsItalic));
    font.setUnderline(styles.contains(TFontStyle::fsUnderline));
    font.setStrikeOut(styles.contains(TFontStyle::fsStrikeOut));
    label->setFont(font);
}

TcxCustomEditProperties::TcxCustomEditProperties(QObject *owner)
    : TcxInterfacedPersistent(owner), m_alignment(std::make_unique<TcxEditAlignment>())
{
}

TcxCustomEditProperties::~TcxCustomEditProperties() = default;

TcxCustomTextEditProperties::TcxCustomTextEditProperties(QObject *owner)
    : TcxCustomEditProperties(owner), m_assignedValues(std::make_unique<TcxTextEditPropertiesValues>())
{
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties() = default;

// The character is kept for any owner, but a line edit learns only whether there is one: '*' and
// '#' both switch to the same password mode, and a null character returns it to normal display.
void TcxCustomTextEditProperties::setPasswordChar(QChar c)
{
    m_passwordChar = c;
    if (auto *edit = qobject_cast<QLineEdit *>(Owner()))
        edit->setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

// The dynamic cast goes sideways from QObject to the item list interface, so any control
// implementing that interface will do. A null owner fails like a wrong one.
xp::TComboStrings &TcxComboBoxProperties::Items() const
{
    // Every combo box of the vocabulary offers its item list.
    auto *combo = dynamic_cast<IcxComboItems *>(Owner());
    if (!combo)
        xp::invalidCast();
    return combo->ComboItems();
}

void TcxComboBoxProperties::setItems(const TStringList &items)
{
    Items().Assign(items);
}

void TcxComboBoxProperties::setItems(const QStringList &items)
{
    Items().Assign(items);
}

void TcxLabelLineOptions::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxLabelLineOptions>(source, *this);
    setAlignment(s.Alignment());
    setInnerColor(s.InnerColor());
    setOuterColor(s.OuterColor());
    setVisible(s.Visible());
}

TcxCustomLabelProperties::TcxCustomLabelProperties(QObject *owner)
    : TcxCustomEditProperties(owner), m_lineOptions(std::make_unique<TcxLabelLineOptions>())
{
}

TcxCustomLabelProperties::~TcxCustomLabelProperties() = default;

void TcxCustomLabelProperties::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxCustomLabelProperties>(source, *this);
    // Copied into the existing object, so pointers obtained from LineOptions stay valid.
    m_lineOptions->Assign(*s.LineOptions());
    setAngle(s.Angle());
    setDepth(s.Depth());
    setLabelEffect(s.LabelEffect());
    setLabelStyle(s.LabelStyle());
    setOrientation(s.Orientation());
    setPenWidth(s.PenWidth());
    // This goes from label to label: it reads the source's owner and writes the target's. A source
    // without a label reads as false and so switches wrapping off in the target's label.
    setWordWrap(s.WordWrap());
}

// Does not use ownerLabel, which would raise; Assign can therefore run on objects whose owner is
// no label.
bool TcxCustomLabelProperties::WordWrap() const
{
    const auto *label = qobject_cast<const QLabel *>(Owner());
    return label && label->wordWrap();
}

void TcxCustomLabelProperties::setWordWrap(bool wrap)
{
    if (auto *label = qobject_cast<QLabel *>(Owner()))
        label->setWordWrap(wrap);
}

void TcxCustomLookupEditProperties::Assign(const TPersistentObject &source)
{
    assignDropDown(sameClass<TcxCustomLookupEditProperties>(source, *this));
}

// Kept apart from Assign so that the database lookup class can reuse it after its own, stricter
// class check.
void TcxCustomLookupEditProperties::assignDropDown(const TcxCustomLookupEditProperties &s)
{
    setDropDownAutoSize(s.DropDownAutoSize());
    setDropDownHeight(s.DropDownHeight());
    setDropDownSizeable(s.DropDownSizeable());
    setDropDownWidth(s.DropDownWidth());
}

void TcxLookupDBGridOptions::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxLookupDBGridOptions>(source, *this);
    setAnsiSort(s.AnsiSort());
    setCaseInsensitive(s.CaseInsensitive());
    setColumnSorting(s.ColumnSorting());
    setFocusRowOnMouseMove(s.FocusRowOnMouseMove());
    setGridLines(s.GridLines());
    setRowSelect(s.RowSelect());
    setShowHeader(s.ShowHeader());
    setSyncMode(s.SyncMode());
}

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(QObject *owner)
    : TcxCustomLookupEditProperties(owner), m_listOptions(std::make_unique<TcxLookupDBGridOptions>())
{
}

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() = default;

void TcxCustomDBLookupEditProperties::Assign(const TPersistentObject &source)
{
    // A source that is only a TcxCustomLookupEditProperties is refused here, before the list
    // options or drop-down values change.
    const auto &s = sameClass<TcxCustomDBLookupEditProperties>(source, *this);
    m_listOptions->Assign(*s.ListOptions());
    assignDropDown(s);
}

namespace {

// Gives null for an owner of another class, which the getters below turn into their empty results.
// An index of 0 can therefore mean either the first list field or no lookup owner.
const TDBLookupComboBox *ownerLookup(QObject *owner)
{
    return qobject_cast<const TDBLookupComboBox *>(owner);
}

} // namespace

QString TcxCustomDBLookupEditProperties::GetKeyFieldNames() const
{
    const TDBLookupComboBox *combo = ownerLookup(Owner());
    return combo ? combo->KeyField() : QString();
}

QString TcxCustomDBLookupEditProperties::GetListFieldNames() const
{
    const TDBLookupComboBox *combo = ownerLookup(Owner());
    return combo ? combo->ListField() : QString();
}

TDataSource *TcxCustomDBLookupEditProperties::GetListSource() const
{
    const TDBLookupComboBox *combo = ownerLookup(Owner());
    return combo ? combo->ListSource() : nullptr;
}

int TcxCustomDBLookupEditProperties::GetListFieldIndex() const
{
    const TDBLookupComboBox *combo = ownerLookup(Owner());
    return combo ? combo->ListFieldIndex() : 0;
}

void TTestProp::Assign(const TPersistentObject &source)
{
    setTest(sameClass<TTestProp>(source, *this).Test());
}
