#pragma once

#include "perstabframeunit.h"

#include <QDate>

// A person's service history: appointments with date, military district,
// unit, rank, position, note and leaving date, edited in the grid, latest
// first. A save updates the stored rows, deletes the removed ones and
// inserts the new ones in one transaction.
class TFrameTrajectory : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TFrameTrajectory(QWidget *Owner = nullptr);
    ~TFrameTrajectory() override;

    // Set by the owner from the person's birthday before Validate.
    QDate BirthDate;

    TcxTreeList *CareerGrid = nullptr;
    TcxTreeListColumn *CareerIDColumn = nullptr;
    TcxTreeListColumn *CareerDateColumn = nullptr;
    TcxTreeListColumn *CareerExitDateColumn = nullptr;
    TcxTreeListColumn *CareerDistrictColumn = nullptr;
    TcxTreeListColumn *CareerUnitColumn = nullptr;
    TcxTreeListColumn *CareerRankColumn = nullptr;
    TcxTreeListColumn *CareerPositionColumn = nullptr;
    TcxTreeListColumn *CareerNotesColumn = nullptr;

    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    void Load() override;
    void Save(qint32 PersonKey) override;
    bool Validate() override;

    void CareerGridLoaded();
    void CareerGridEdited();

private:
    void buildGrid();
};
