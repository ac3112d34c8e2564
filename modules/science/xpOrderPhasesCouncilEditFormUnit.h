#pragma once

// A scientific-technical council of a phase of a research work: title,
// date, protocol, decision and its members. Opened from a research work,
// the work (and a phase) come preset in "default_science_id" and
// "default_Council_doc_phase".

#include "xpEditFormUnit.h"

class QGroupBox;
class TcxComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;

class TxpOrderPhasesCouncilEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpOrderPhasesCouncilEditForm(QObject *Owner = nullptr);
    ~TxpOrderPhasesCouncilEditForm() override;

    // --- components
    // The work's id is its KeyValue (the Tag), 0 when none.
    TqdmButtonEdit *OrderEdit = nullptr;
    TcxComboBox *OrderPhase = nullptr;
    TcxDBTextEdit *Title = nullptr, *Protocol = nullptr;
    TcxRxDBDateEdit *CouncilDate = nullptr;
    TcxDBMemo *Resolution = nullptr;
    QGroupBox *pnlMembers = nullptr;
    TcxTreeList *GridMembers = nullptr;
    TcxTreeListColumn *ColMemberMid = nullptr, *ColMemberName = nullptr;
    TAdvGlowButton *MemberAdd = nullptr, *MemberDelete = nullptr;

    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadPhaseCombo();
    void LoadMembers();
    void SaveMembers();

    // --- handlers
    void OrderEditButtonClick();
    void MemberAddClick();
    void MemberDeleteClick();

private:
    void buildUi();
    void addMembers(const QString &Ids, int NameFormat);
};
