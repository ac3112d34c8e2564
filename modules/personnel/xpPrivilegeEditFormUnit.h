#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBCombobox;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class QLabel;

// One privilege category of a person with whom it applies to and notes: on
// the personal-file tables, or in applicant mode on the applicant's.
class TxpPrivilegeEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPrivilegeEditForm(QObject *Owner = nullptr);
    ~TxpPrivilegeEditForm() override;

    // Set by the opener: the person (the applicant in applicant mode) and the mode.
    int PersonID = 0;
    bool IsApplicant = false;

    TcxTreeList *PrivGrid = nullptr;
    TcxTreeListColumn *codecolumn = nullptr, *namecolumn = nullptr, *selcolumn = nullptr;
    QLabel *lblWho = nullptr;
    TcxComboBox *PrivilegeWhoEdit = nullptr;
    TcxDBCombobox *cxTextWhoApplicant = nullptr;
    TcxDBCombobox *cxAdditional = nullptr;

    QString RecordTable() const;
    QString FamilyTable() const;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void selcolumnPropertiesEditValueChanged();
    void PrivilegeWhoEditPropertiesChange();
    void PrivGridLoaded();
    // The first ticked row, nullptr when none.
    TcxTreeListNode *TickedNode() const;

private:
    void buildUi();
    void applyMode();
    void fillLists();
    bool m_filling = false;
};
