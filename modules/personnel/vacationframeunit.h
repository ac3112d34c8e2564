#pragma once

#include "perstabframeunit.h"

#include <QDate>

class TxpTreeList;

// A person's vacations: period, document, note and place of stay, edited in
// the grid; a save rewrites all of the person's rows.
class TVacationFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TVacationFrame(QWidget *Owner = nullptr);
    ~TVacationFrame() override;

    // Set by the owner from the person's birthday before Validate; null
    // until then.
    QDate BirthDate;

    TxpTreeList *VacationGrid = nullptr;
    TcxTreeListColumn *VacationDateFromColumn = nullptr;
    TcxTreeListColumn *VacationDateToColumn = nullptr;
    TcxTreeListColumn *VacationDocColumn = nullptr;
    TcxTreeListColumn *VacationDescriptionColumn = nullptr;
    TcxTreeListColumn *VacationPlaceColumn = nullptr;

    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    void Load() override;
    void Save(qint32 PersonKey) override;
    bool Validate() override;

    void VacationGridLoaded();
    void VacationGridEdited();

private:
    void buildGrid();
};
