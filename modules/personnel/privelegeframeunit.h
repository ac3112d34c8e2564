#pragma once

#include "perstabframeunit.h"

class TxpTreeList;

// The privileges a staff member is entitled to, edited in the grid; saving
// replaces all the person's rows.
class TPrivilegeFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TPrivilegeFrame(QWidget *Owner = nullptr);
    ~TPrivilegeFrame() override;

    // --- components
    TxpTreeList *PrivelegeGrid = nullptr;
    TcxTreeListColumn *PrivelegeNameColumn = nullptr;
    TcxTreeListColumn *PrivelegeDocNumColumn = nullptr;
    TcxTreeListColumn *PrivelegeDocDateColumn = nullptr;
    TcxTreeListColumn *PrivelegeDocTextColumn = nullptr;

    // --- frame operations
    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    bool ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message) override;
    bool Validate() override;
    void Load() override;
    void Save(qint32 PersonKey) override;

    // --- handlers
    void PrivelegeGridLoaded();
    void PrivelegeGridEdited();

private:
    void buildGrid();
};
