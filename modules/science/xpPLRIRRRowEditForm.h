#pragma once

// What the row dialogs of the plans share: the row lives in the section's
// working copy of one plan; a new row takes the number after the section's
// highest; view-only for a locked plan.

#include "xpEditFormUnit.h"

class TxpPLRIRRRowEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    // --- state
    qint32 PlanID = 0;
    int Section = 0;
    bool ViewOnly = false;

    // The working copy's name, the plan and the section.
    void SetWorkingCopy(const QString &CopyName, qint32 Plan, int SectionNumber);
    void SetViewOnly();

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void NewData() override;

protected:
    // Key: the row's key field; PlanKey: the plan's key field in the copy.
    TxpPLRIRRRowEditForm(QObject *Owner, const QString &Key, const QString &PlanKey, const QString &AccessSection);
    // Sets the plan and the section of the row before the base save.
    void SetPlanAndSection();

private:
    QString m_planKey;
    QString m_accessSection;
};
