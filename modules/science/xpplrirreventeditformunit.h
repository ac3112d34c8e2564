#pragma once

// "Мероприятие": one event of a section of a plan, edited in the section's
// working copy (written to the plan's events only when the plan is saved).

#include "xpPLRIRRRowEditForm.h"

class QCheckBox;
class TcxDBMemo;
class TcxDBTextEdit;

class TxpPLRIRREventEditForm : public TxpPLRIRRRowEditForm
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

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormShow() override;

private:
    void buildUi();
};
