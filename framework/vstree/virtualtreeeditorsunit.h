#pragma once

#include "VirtualStringTree.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class TStringList;

using TVTEndEditingEvent =
    std::function<void(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column, QWidget *editor)>;
using TVTButtonClickEvent = std::function<void(QObject *sender)>;

// An edit link that makes and owns its editor control. Stopping makes the end
// and cancel operations run once; a cancelled link stays stopped.
class TVirtualTreeEditLink : public IVTEditLink
{
public:
    using TEditControlClass = std::function<QWidget *()>;

    TVirtualTreeEditLink(TEditControlClass editControlClass, TVTEndEditingEvent onEndEditing);
    ~TVirtualTreeEditLink() override;

    // Fires OnEndEditing; descendants then read their control.
    virtual QString GetText();
    virtual void SetText(const QString &text);
    // Hook for descendants; the base leaves the bounds as they are.
    virtual void AdjustBounds(QRect &bounds);

    bool BeginEdit() override;
    bool CancelEdit() override;
    bool EndEdit() override;
    QRect GetBounds() override;
    bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override;
    void ProcessMessage(QEvent *message) override;
    void SetBounds(const QRect &bounds) override;
    QWidget *EditorWidget() const override { return FEditControl; }

    bool Stopping() const { return FStopping; }

protected:
    QPointer<QWidget> FEditControl;
    TEditControlClass FEditControlClass;
    bool FStopping = false;
    TVTEndEditingEvent FOnEndEditing;
    TVirtualStringTree *FTree = nullptr;
    PVirtualNode FNode = nullptr;
    TColumnIndex FColumn = -1;
};

// A one-line edit that takes only the allowed characters (all with an empty
// set).
class TVirtualEditStringLink : public TVirtualTreeEditLink
{
public:
    TVirtualEditStringLink(int maxLength, const QString &allowedChars);

    QString GetText() override;
    void SetText(const QString &text) override;
    QLineEdit *Edit() const;

private:
    QString FAllowedChars;
};

// An edit with a button; typing is off, the button runs the handler.
class TVirtualEditButtonLink : public TVirtualTreeEditLink
{
public:
    explicit TVirtualEditButtonLink(TVTButtonClickEvent onButtonClick);

    QString GetText() override;
    void SetText(const QString &text) override;
    QLineEdit *Edit() const;
};

// A combo box; the cell text selects the item with that text (none when no
// item has it).
class TVirtualEditComboLink : public TVirtualTreeEditLink
{
public:
    // An editable drop-down with the items in order.
    TVirtualEditComboLink(const QStringList &items, TVTEndEditingEvent onEndEditing);
    // The list's items; a drop-down list only when listOnly, else editable.
    static std::shared_ptr<TVirtualEditComboLink> CreateFromList(const TStringList &items,
                                                                 TVTEndEditingEvent onEndEditing, bool listOnly);

    QString GetText() override;
    void SetText(const QString &text) override;
    QComboBox *Combo() const;
};
