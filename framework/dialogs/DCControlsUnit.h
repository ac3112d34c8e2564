#pragma once

#include "DCControlTypesUnit.h"
#include "cxComboBox.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TStringList;

// The kinds of controls of the dialog constructor (callers pass the numbers).
enum TDCControlType : qint32 {
    dcctNone = 0,
    dcctLabel = 1,
    dcctEdit = 2,
    dcctInteger = 3,
    dcctFloat = 4,
    dcctDate = 5,
    dcctMemo = 7,
    dcctCheckBox = 8,
    dcctComboBox = 9,
};

// The empty date mask of the date controls.
inline const QString DCEmptyDate = QStringLiteral("  .  .    ");

// One control of a constructed dialog: the editing control and, for kinds
// that need one, a caption label; with the layout values the dialog uses.
class TDCControl
{
public:
    // Raises EUnknownControlType "Unknown control type" for kinds 0 and 6
    // (and numbers that are no kind).
    TDCControl(qint32 kind, const QString &name, const QString &caption, QWidget *parent);
    ~TDCControl();
    TDCControl(const TDCControl &) = delete;
    TDCControl &operator=(const TDCControl &) = delete;

    qint32 Kind() const { return m_kind; }
    QWidget *Control() const { return m_control; }
    QLabel *CaptionLabel() const { return m_label; }
    QString Name() const;

    QString GetText() const;
    QVariant GetValue() const;
    void SetText(const QString &text);
    void SetValue(const QVariant &value);
    QString GetCaption() const;
    bool GetReadOnly() const;
    void SetReadOnly(bool value);
    void SetMaxLength(int length);
    int GetWidth() const;
    void SetWidth(int width);
    void SetHeight(int height);
    void SetItems(const QStringList &items);
    void SetItems(const TStringList &items);
    void SetStyle(TComboBoxStyle style);
    void SetFocus();

    bool IsValidInteger() const;
    bool IsValidFloat() const;
    bool IsValidDate() const;

    // Layout.
    void CalcSize();
    void SetLeft(int x);
    void SetTop(int y);
    void Indent(int n);
    void StretchTo(int x);
    void ApplyAnchors();
    // Keeps an anchored control's right edge where it was from the right of
    // its parent.
    void FollowParentWidth(int parentWidth);

    TDCControlPosition Position = TDCControlPosition::dccpNextLine;
    TDCLabelPosition LabelPosition = TDCLabelPosition::dclpDefault;
    qint32 ControlVOffset = 0; // height taken above the control (row alignment)
    qint32 LabelX = 0;
    qint32 LabelY = 0;
    qint32 ControlX = 0;
    qint32 ControlY = 0;
    qint32 IndentN = 0;
    qint32 CompositeLeft = 0;
    qint32 CompositeHeight = 0;
    qint32 CompositeTop = 0;
    qint32 CompositeWidth = 0;
    bool Stretch = false;
    bool NotNull = false;
    bool Modified = false;
    std::function<void(const QString &text, const QVariant &value)> OnChange;

    // The colour of a control the user changed ($CCFFFF).
    static QColor ChangedColor() { return QColor(0xFF, 0xFF, 0xCC); }

private:
    void check() const;
    [[noreturn]] void unknownProperty() const;
    bool isEditKind() const;
    void ControlChange();
    QString rawText() const;

    qint32 m_kind;
    QPointer<QWidget> m_control;
    QPointer<QLabel> m_label;
    bool m_suppress = false;
    bool m_anchored = false;
    int m_rightGap = 0;
    int m_maxLength = 0;
};

// The controls of a dialog by name, in the order they were added; owns them.
class TDCControlList
{
public:
    explicit TDCControlList(QWidget *parent) : m_parent(parent) {}
    ~TDCControlList();
    TDCControlList(const TDCControlList &) = delete;
    TDCControlList &operator=(const TDCControlList &) = delete;

    int Count() const { return int(m_items.size()); }
    QString Strings(int index) const { return m_items[size_t(index)].first; }
    // nullptr outside the list.
    TDCControl *GetControl(int index) const;
    QWidget *Parent() const { return m_parent; }

    // Position dccpNextLine.
    TDCControl *AddControl(qint32 kind, const QString &name, const QString &caption);
    TDCControl *AddEdit(const QString &name, const QString &caption) { return AddControl(dcctEdit, name, caption); }
    TDCControl *AddInteger(const QString &name, const QString &caption) { return AddControl(dcctInteger, name, caption); }
    TDCControl *AddFloat(const QString &name, const QString &caption) { return AddControl(dcctFloat, name, caption); }
    TDCControl *AddDate(const QString &name, const QString &caption) { return AddControl(dcctDate, name, caption); }
    // 50 pixels high.
    TDCControl *AddMemo(const QString &name, const QString &caption);
    TDCControl *AddCheckBox(const QString &name, const QString &caption) { return AddControl(dcctCheckBox, name, caption); }
    TDCControl *AddComboBox(const QString &name, const QString &caption) { return AddControl(dcctComboBox, name, caption); }
    void ApplyAnchors();
    // Frees every control, the last first.
    void Clear();

private:
    QWidget *m_parent;
    std::vector<std::pair<QString, std::unique_ptr<TDCControl>>> m_items;
};
