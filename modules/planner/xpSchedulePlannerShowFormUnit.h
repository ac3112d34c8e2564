#pragma once

#include "xpFormUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TAdvGlowButton;
class TAdvStringGrid;

// One row of the result view: the group's name (set by BuildGrid) and a
// copy of its schedule row.
class TxpSchedulePlannerShowFormGroup
{
public:
    QString GroupName;
    TxpSchedulePlannerGroupSchedule ScheduleRow;
};

// The stream lessons of the last streams run: one row per group, one column
// per day and pair of the term.
class TxpSchedulePlannerShowForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpSchedulePlannerShowForm(QObject *Owner = nullptr);
    ~TxpSchedulePlannerShowForm() override;

    TAdvStringGrid *Grid = nullptr;
    QWidget *pnlBottom = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    int TermId = -1;
    // group id → its row, in insertion order.
    std::vector<std::pair<int, std::unique_ptr<TxpSchedulePlannerShowFormGroup>>> ShownGroups;
    std::map<int, QString> CourseTexts;
    std::map<int, QString> EventToolTexts;
    std::map<int, QString> OrganizationTexts;

    void FormCreate() override;
    void FormDestroy();
    void CloseButtonClick();
    // A second row with the same id replaces the first.
    void AddGroup(int GroupId, const TxpSchedulePlannerGroupSchedule &Row);
    void BuildGrid();

private:
    void buildUi();
    bool m_destroyed = false;
};
