#pragma once

#include "perstabframeunit.h"

class TxpTreeList;

// A staff member's vacations, edited in the grid; saving replaces all the
// person's rows.
class TOtpuskFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TOtpuskFrame(QWidget *Owner = nullptr);
    ~TOtpuskFrame() override;

    // --- components
    TxpTreeList *OtpuskGrid = nullptr;
    TcxTreeListColumn *OptuskIDColumn = nullptr;
    TcxTreeListColumn *OtpuskTypeColumn = nullptr;
    TcxTreeListColumn *OtpuskWorkBegDateColumn = nullptr;
    TcxTreeListColumn *OtpuskWorkEndDateColumn = nullptr;
    TcxTreeListColumn *OtpuskDaysCountColumn = nullptr;
    TcxTreeListColumn *OtpuskBegDateColumn = nullptr;
    TcxTreeListColumn *OtpuskEndDateColumn = nullptr;
    TcxTreeListColumn *OtpuskTextColumn = nullptr;

    // --- frame operations
    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    bool ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message) override;
    bool Validate() override;
    void Load() override;
    void Save(qint32 PersonKey) override;

    // --- handlers
    void OtpuskGridLoaded();
    void OtpuskGridEdited();
    // A typed character; cleared when the days column takes no such character.
    void OtpuskGridKeyPress(QChar &Key);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildGrid();
};
