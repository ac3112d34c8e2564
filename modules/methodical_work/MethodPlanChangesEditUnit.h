#pragma once

#include "xpEditFormUnit.h"

class QWidget;
class TcxDBMemo;
class TcxDBTextEdit;

// "Изменение": one numbered change of a plan in force — the item changed,
// its wording before and after, and the document the change rests on.
class TMethodPlanChangesEdit : public TxpEditForm
{
    Q_OBJECT
    Q_PROPERTY(int PlanID MEMBER PlanID)
public:
    explicit TMethodPlanChangesEdit(QObject *Owner = nullptr);

    // Shows the record modally (ID 0 for a new change of the plan); true
    // when it was saved.
    static bool Execute(QWidget *Owner, qint32 ID, qint32 PlanID);

    // The plan a new change belongs to.
    qint32 PlanID = 0;

    TcxDBTextEdit *ePunkt = nullptr;
    TcxDBMemo *mBefore = nullptr;
    TcxDBMemo *mAfter = nullptr;
    TcxDBTextEdit *eDoc = nullptr;

    bool ValidateData() override;
    void SaveData() override;
};
