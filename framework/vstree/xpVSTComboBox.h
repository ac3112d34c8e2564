#pragma once

#include "VirtualStringTree.h"

#include <QPointer>

#include <functional>

using TVTEditedEvent =
    std::function<void(QWidget *editor, TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)>;

// An edit link over a control that the form made and filled. It adopts the
// control in PrepareEdit and frees it when it is destroyed, so the form
// makes a new control for every edit. The editor spans the whole column.
class TStringEditLink : public IVTEditLink
{
public:
    TStringEditLink(QWidget *editor, TVTEditedEvent onEdited);
    ~TStringEditLink() override;

    bool BeginEdit() override;
    bool CancelEdit() override;
    // Writes the control's text into the cell and reports it to OnEdited.
    bool EndEdit() override;
    QRect GetBounds() override;
    bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override;
    void ProcessMessage(QEvent *message) override;
    void SetBounds(const QRect &bounds) override;
    QWidget *EditorWidget() const override { return FEdit; }
    // Enter ends the edit and moves to the next row; Escape cancels.
    bool EditKeyDown(QKeyEvent *event) override;

protected:
    // The text the cell gets.
    virtual QString EditorText() const;
    // Posts the down-arrow key to the tree: the next row becomes current once
    // the edit has ended.
    void PostDownArrow() const;

    QPointer<QWidget> FEditor; // handed to the constructor
    QPointer<QWidget> FEdit;   // in use, owned from PrepareEdit on
    TVirtualStringTree *FTree = nullptr;
    PVirtualNode FNode = nullptr;
    TColumnIndex FColumn = -1;
    bool FStopping = false;
    TVTEditedEvent FOnEdited;
};
