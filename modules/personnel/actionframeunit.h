#pragma once

#include "perstabframeunit.h"

#include <QDate>

// A person's participation in military actions (period and place), edited
// in the grid; a save is one batch of a delete, updates and inserts.
class TMilitaryActionFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TMilitaryActionFrame(QWidget *Owner = nullptr);
    ~TMilitaryActionFrame() override;

    // Set by the owner from the person's birthday before Validate.
    QDate BirthDate;

    TcxTreeList *ActionGrid = nullptr;
    TcxTreeListColumn *ActionIDColumn = nullptr;
    TcxTreeListColumn *StartColumn = nullptr;
    TcxTreeListColumn *FinishColumn = nullptr;
    TcxTreeListColumn *PlaceColumn = nullptr;

    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    bool ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message) override;
    void Load() override;
    void Save(qint32 PersonKey) override;
    bool Validate() override;

    void ActionGridLoaded();
    void ActionGridEdited();
    void ActionGridEditValueChanged();

private:
    void buildGrid();
};
