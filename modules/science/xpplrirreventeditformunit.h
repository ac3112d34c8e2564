#pragma once

// "Мероприятие": one event of a section of a plan, edited in the section's
// working copy (written to the plan's events only when the plan is saved).

#include "xpEditFormUnit.h"

class QCheckBox;
class TcxDBMemo;
class TcxDBTextEdit;

class TxpPLRIRREventEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPLRIRREventEditForm(QObject *Owner = nullptr);

    // --- components
    TcxDBTextEdit *cxNum = nullptr;
    TcxDBMemo *cxTitle = nullptr;
    TcxDBTextEdit *cxPeriod = nullptr;
    TcxDBMemo *cxResponsibles = nullptr;
    TcxDBMemo *cxMembers = nullptr;
    QCheckBox *cxDone = nullptr;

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
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormShow() override;

private:
    void buildUi();
};
