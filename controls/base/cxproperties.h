#pragma once

#include "cxCommonTypes.h"
#include "xpControlErrors.h"
#include "xpComponent.h"

#include <QChar>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QPainter;
class TDataSource;
class TStringList;
namespace xp {
class TComboStrings;
}

// The property and style objects of the editor controls: what the forms set
// under "Properties." and "Style.". Most values are only kept; the acting
// ones are marked.

// Declares a kept property: Name() and setName(). Leaves the class in its
// private section.
#define XP_PROPERTY(Type, Name, Init)                                              \
public:                                                                            \
    Type Name() const { return m_##Name; }                                         \
    void set##Name(Type const &value) { m_##Name = value; }                        \
                                                                                   \
private:                                                                           \
    Type m_##Name = Init;

// An event property: Name() gives the handler (empty when not assigned).
#define XP_EVENT(Type, Name)                                                       \
public:                                                                            \
    const Type &Name() const { return m_##Name; }                                  \
    void set##Name(Type handler) { m_##Name = std::move(handler); }                \
                                                                                   \
private:                                                                           \
    Type m_##Name;

using TcxEditValidateEvent =
    std::function<void(QObject *sender, QVariant &displayValue, QString &errorText, bool &error)>;
using TcxNewLookupDisplayTextEvent = std::function<void(QObject *sender, const QString &text)>;
using TcxEditDrawItemEvent =
    std::function<void(QObject *control, QPainter &painter, int index, const QRect &rect, bool selected)>;
using TcxEditMeasureItemEvent = std::function<void(QObject *control, int index, int &height)>;

// Root of the copyable objects: Assign copies from an object of the same
// class and raises the assignment error for any other.
class TPersistentObject
{
public:
    virtual ~TPersistentObject() = default;
    TPersistentObject(const TPersistentObject &) = delete;
    TPersistentObject &operator=(const TPersistentObject &) = delete;

    virtual QString ClassName() const = 0;
    virtual void Assign(const TPersistentObject &source);

protected:
    TPersistentObject() = default;
};

// The source of an Assign as the target's own class, else the assignment error.
template <typename T>
const T &sameClass(const TPersistentObject &source, const TPersistentObject &target)
{
    const auto *typed = dynamic_cast<const T *>(&source);
    if (!typed)
        xp::assignError(source.ClassName(), target.ClassName());
    return *typed;
}

#define XP_PERSISTENT_CLASS(Name)                                                  \
public:                                                                            \
    QString ClassName() const override { return QStringLiteral(#Name); }

// A persistent object that remembers the control owning it.
class TcxInterfacedPersistent : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxInterfacedPersistent)
public:
    explicit TcxInterfacedPersistent(QObject *owner) : m_owner(owner) {}
    QObject *Owner() const { return m_owner; }

private:
    QObject *m_owner;
};

class TcxEditAlignment : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxEditAlignment)
public:
    // Copies Horz and Vert.
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(TAlignment, Horz, taLeftJustify)
    XP_PROPERTY(TcxAlignmentVert, Vert, TcxAlignmentVert::vaTop)
};

class TcxCustomEditStyle : public TcxInterfacedPersistent
{
    XP_PERSISTENT_CLASS(TcxCustomEditStyle)
public:
    using TcxInterfacedPersistent::TcxInterfacedPersistent;
    // Copies the border, button, colour, gradient and popup values (not
    // TransparentBorder).
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(TColor, BorderColor, 0)
    XP_PROPERTY(TcxContainerBorderStyle, BorderStyle, TcxContainerBorderStyle::cbsNone)
    XP_PROPERTY(TcxEditButtonStyle, ButtonStyle, TcxEditButtonStyle::btsDefault)
    XP_PROPERTY(TcxEditButtonTransparency, ButtonTransparency, TcxEditButtonTransparency::ebtNone)
    XP_PROPERTY(TColor, Color, 0)
    XP_PROPERTY(TcxBorders, Edges, {})
    XP_PROPERTY(bool, Gradient, false)
    XP_PROPERTY(TcxEditGradientDirection, GradientDirection, TcxEditGradientDirection::dirLeft)
    XP_PROPERTY(TcxEditPopupBorderStyle, PopupBorderStyle, TcxEditPopupBorderStyle::epbsDefault)
};

// Font, TextColor and TextStyle act: they are the owning label's font, font
// colour and font styles; with another owner they raise EInvalidCast.
class TcxEditStyle : public TcxCustomEditStyle
{
    XP_PERSISTENT_CLASS(TcxEditStyle)
public:
    using TcxCustomEditStyle::TcxCustomEditStyle;

    QFont Font() const;
    void setFont(const QFont &font);
    TColor TextColor() const;
    void setTextColor(TColor color);
    TFontStyles TextStyle() const;
    void setTextStyle(TFontStyles styles);

    XP_PROPERTY(bool, TransparentBorder, false)
};

class TcxCustomEditPropertiesValues : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxCustomEditPropertiesValues)
    XP_PROPERTY(bool, ReadOnly, false)
};

class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues
{
    XP_PERSISTENT_CLASS(TcxTextEditPropertiesValues)
    XP_PROPERTY(bool, DisplayFormat, false)
    XP_PROPERTY(bool, EditFormat, false)
    XP_PROPERTY(bool, MaxLength, false)
    XP_PROPERTY(bool, MaxValue, false)
    XP_PROPERTY(bool, MinValue, false)
};

class TcxCustomEditProperties : public TcxInterfacedPersistent
{
    XP_PERSISTENT_CLASS(TcxCustomEditProperties)
public:
    explicit TcxCustomEditProperties(QObject *owner);
    ~TcxCustomEditProperties() override;
    TcxEditAlignment *Alignment() const { return m_alignment.get(); }

private:
    std::unique_ptr<TcxEditAlignment> m_alignment;
};

class TcxCustomTextEditProperties : public TcxCustomEditProperties
{
    XP_PERSISTENT_CLASS(TcxCustomTextEditProperties)
public:
    explicit TcxCustomTextEditProperties(QObject *owner);
    ~TcxCustomTextEditProperties() override;
    TcxTextEditPropertiesValues *AssignedValues() const { return m_assignedValues.get(); }

    // Acts on a plain edit owner (hidden input for a non-null character);
    // does nothing for any other owner.
    QChar PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(QChar c);

private:
    std::unique_ptr<TcxTextEditPropertiesValues> m_assignedValues;
    QChar m_passwordChar;
};

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties
{
    XP_PERSISTENT_CLASS(TcxCustomMaskEditProperties)
public:
    using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// The values every edit's Properties publishes. Declared defaults (what a
// form omits): AutoSelect, CaseInsensitive, HideSelection, IncrementalSearch,
// ValidateOnEnter true, ImeMode imDontCare; the constructors set none of them.
class TcxEditPropertiesValuesMixin
{
public:
    virtual ~TcxEditPropertiesValuesMixin() = default;

    XP_PROPERTY(bool, AutoSelect, false)
    XP_PROPERTY(bool, BeepOnError, false)
    XP_PROPERTY(bool, CaseInsensitive, false)
    XP_PROPERTY(TEditCharCase, CharCase, TEditCharCase::ecNormal)
    XP_PROPERTY(TShortCut, ClearKey, 0)
    XP_PROPERTY(bool, HideSelection, false)
    XP_PROPERTY(TImeMode, ImeMode, TImeMode::imDisable)
    XP_PROPERTY(QString, ImeName, QString())
    XP_PROPERTY(bool, ImmediatePost, false)
    XP_PROPERTY(bool, ImmediateUpdateText, false)
    XP_PROPERTY(bool, IncrementalSearch, false)
    XP_PROPERTY(qint32, MaxLength, 0)
    XP_PROPERTY(bool, OEMConvert, false)
    XP_PROPERTY(bool, ReadOnly, false)
    XP_PROPERTY(bool, ValidateOnEnter, false)
    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnEditValueChanged)
    XP_EVENT(TcxEditValidateEvent, OnValidate)
};

class TcxEditProperties : public TcxCustomMaskEditProperties, public TcxEditPropertiesValuesMixin
{
    XP_PERSISTENT_CLASS(TcxEditProperties)
public:
    using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties
{
    XP_PERSISTENT_CLASS(TcxCustomDropDownEditProperties)
public:
    using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

// As TcxEditProperties, with a plain left/right/centre Alignment.
class TcxCheckBoxProperties : public TcxCustomMaskEditProperties, public TcxEditPropertiesValuesMixin
{
    XP_PERSISTENT_CLASS(TcxCheckBoxProperties)
public:
    using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;

    XP_PROPERTY(TAlignment, Alignment, taLeftJustify)
};

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties
{
    XP_PERSISTENT_CLASS(TcxCustomComboBoxProperties)
public:
    using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
};

// Items acts: it is the owning combo box's own item list (no copy); writing
// copies into it. Any other owner raises EInvalidCast. The class defines no
// copying, so assigning it as a whole raises the assignment error.
class TcxComboBoxProperties : public TcxCustomComboBoxProperties, public TcxEditPropertiesValuesMixin
{
    XP_PERSISTENT_CLASS(TcxComboBoxProperties)
public:
    using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;

    xp::TComboStrings &Items() const;
    void setItems(const TStringList &items);
    void setItems(const QStringList &items);

    // Declared defaults: DropDownAutoWidth and ImmediateDropDown true,
    // DropDownListStyle lsEditList, DropDownRows 8.
    XP_PROPERTY(bool, DropDownAutoWidth, false)
    XP_PROPERTY(TcxEditDropDownListStyle, DropDownListStyle, TcxEditDropDownListStyle::lsEditFixedList)
    XP_PROPERTY(qint32, DropDownRows, 0)
    XP_PROPERTY(bool, DropDownSizeable, false)
    XP_PROPERTY(qint32, DropDownWidth, 0)
    XP_PROPERTY(bool, ImmediateDropDown, false)
    XP_PROPERTY(qint32, ItemHeight, 0)
    XP_PROPERTY(bool, PostPopupValueOnTab, false)
    XP_PROPERTY(bool, Revertable, false)
    XP_PROPERTY(bool, Sorted, false)
    XP_EVENT(TNotifyEvent, OnCloseUp)
    XP_EVENT(TcxEditDrawItemEvent, OnDrawItem)
    XP_EVENT(TNotifyEvent, OnInitPopup)
    XP_EVENT(TcxEditMeasureItemEvent, OnMeasureItem)
    XP_EVENT(TcxNewLookupDisplayTextEvent, OnNewLookupDisplayText)
    XP_EVENT(TNotifyEvent, OnPopup)
};

class TcxLabelLineOptions : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxLabelLineOptions)
public:
    void Assign(const TPersistentObject &source) override;

    // Declared defaults: Alignment cxllaCenter, OuterColor clDefault.
    XP_PROPERTY(TcxLabelLineAlignment, Alignment, TcxLabelLineAlignment::cxllaTop)
    XP_PROPERTY(TColor, InnerColor, 0)
    XP_PROPERTY(TColor, OuterColor, 0)
    XP_PROPERTY(bool, Visible, false)
};

// WordWrap acts: it is the owning label's word wrap; with another owner it
// reads false and ignores writes.
class TcxCustomLabelProperties : public TcxCustomEditProperties
{
    XP_PERSISTENT_CLASS(TcxCustomLabelProperties)
public:
    explicit TcxCustomLabelProperties(QObject *owner);
    ~TcxCustomLabelProperties() override;

    // Copies LineOptions, Angle, Depth, LabelEffect, LabelStyle, Orientation,
    // PenWidth and WordWrap.
    void Assign(const TPersistentObject &source) override;

    TcxLabelLineOptions *LineOptions() const { return m_lineOptions.get(); }
    void setLineOptions(const TcxLabelLineOptions &options) { m_lineOptions->Assign(options); }
    bool WordWrap() const;
    void setWordWrap(bool wrap);

    // Declared defaults: Orientation cxoRightBottom, PenWidth 1.
    XP_PROPERTY(qint32, Angle, 0)
    XP_PROPERTY(quint16, Depth, 0)
    XP_PROPERTY(TcxLabelEffect, LabelEffect, TcxLabelEffect::cxleNormal)
    XP_PROPERTY(TcxLabelStyle, LabelStyle, TcxLabelStyle::cxlsNormal)
    XP_PROPERTY(TcxLabelOrientation, Orientation, TcxLabelOrientation::cxoLeft)
    XP_PROPERTY(qint32, PenWidth, 0)

private:
    std::unique_ptr<TcxLabelLineOptions> m_lineOptions;
};

class TcxLabelProperties : public TcxCustomLabelProperties
{
    XP_PERSISTENT_CLASS(TcxLabelProperties)
public:
    using TcxCustomLabelProperties::TcxCustomLabelProperties;

    // Declared defaults: ShadowedColor clGrayText, ShowAccelChar true.
    XP_PROPERTY(TColor, ShadowedColor, 0)
    XP_PROPERTY(bool, ShowAccelChar, false)
};

class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties
{
    XP_PERSISTENT_CLASS(TcxCustomLookupEditProperties)
public:
    using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
    // Copies the drop-down values.
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(bool, DropDownAutoSize, false)
    XP_PROPERTY(qint32, DropDownHeight, 0)
    XP_PROPERTY(bool, DropDownSizeable, false)
    XP_PROPERTY(qint32, DropDownWidth, 0)

protected:
    void assignDropDown(const TcxCustomLookupEditProperties &source);
};

class TcxLookupDBGridOptions : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxLookupDBGridOptions)
public:
    void Assign(const TPersistentObject &source) override;

    // Declared defaults: ColumnSorting, FocusRowOnMouseMove, RowSelect,
    // ShowHeader and SyncMode true.
    XP_PROPERTY(bool, AnsiSort, false)
    XP_PROPERTY(bool, CaseInsensitive, false)
    XP_PROPERTY(bool, ColumnSorting, false)
    XP_PROPERTY(bool, FocusRowOnMouseMove, false)
    XP_PROPERTY(TcxGridLines, GridLines, TcxGridLines::glBoth)
    XP_PROPERTY(bool, RowSelect, false)
    XP_PROPERTY(bool, ShowHeader, false)
    XP_PROPERTY(bool, SyncMode, false)
};

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties
{
    XP_PERSISTENT_CLASS(TcxCustomDBLookupEditProperties)
public:
    explicit TcxCustomDBLookupEditProperties(QObject *owner);
    ~TcxCustomDBLookupEditProperties() override;
    // Copies ListOptions and the drop-down values.
    void Assign(const TPersistentObject &source) override;

    TcxLookupDBGridOptions *ListOptions() const { return m_listOptions.get(); }
    void setListOptions(const TcxLookupDBGridOptions &options) { m_listOptions->Assign(options); }

    // The owner's key field, list fields, list source and list field index
    // when the owner is the class library's lookup combo box (TDBLookupComboBox);
    // empty, nullptr and 0 for any other owner.
    QString GetKeyFieldNames() const;
    QString GetListFieldNames() const;
    TDataSource *GetListSource() const;
    int GetListFieldIndex() const;

private:
    std::unique_ptr<TcxLookupDBGridOptions> m_listOptions;
};

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties
{
    XP_PERSISTENT_CLASS(TcxLookupComboBoxProperties)
public:
    using TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties;

    // Declared defaults: DropDownListStyle lsEditFixedList, DropDownRows 8.
    XP_PROPERTY(bool, AutoSelect, false)
    XP_PROPERTY(TEditCharCase, CharCase, TEditCharCase::ecNormal)
    XP_PROPERTY(TShortCut, ClearKey, 0)
    XP_PROPERTY(TcxEditDropDownListStyle, DropDownListStyle, TcxEditDropDownListStyle::lsEditFixedList)
    XP_PROPERTY(qint32, DropDownRows, 0)
    XP_PROPERTY(bool, ValidateOnEnter, false)
    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnCloseUp)
    XP_EVENT(TNotifyEvent, OnEditValueChanged)
    XP_EVENT(TNotifyEvent, OnInitPopup)
    XP_EVENT(TcxNewLookupDisplayTextEvent, OnNewLookupDisplayText)
    XP_EVENT(TNotifyEvent, OnPopup)
    XP_EVENT(TcxEditValidateEvent, OnValidate)
};

// The combo box's TestProp: one kept integer.
class TTestProp : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TTestProp)
public:
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(qint32, Test, 0)
};
