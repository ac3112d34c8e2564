#pragma once

// The record of a state attestation commission: its number, its school year
// (chosen once, when it is made) and its members, staff of the institution
// with a position of theirs or outside persons typed in.

#include "xpEditFormUnit.h"

class QPushButton;
class TAdvStringGrid;
class TcxComboBox;
class TcxDBTextEdit;

class TGIACommissionEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TGIACommissionEditForm(QObject *Owner = nullptr);
    ~TGIACommissionEditForm() override;

    // The year a new commission starts with; 0 for none.
    qint32 SchoolYearID = 0;

    TcxComboBox *cbYear = nullptr;
    TcxDBTextEdit *edNumber = nullptr;
    // "№", "ФИО", "Должность"; the person key (0 outside) rides on the name.
    TAdvStringGrid *MembersGrid = nullptr;
    QPushButton *btnAddFromStaff = nullptr;
    QPushButton *btnAddExternal = nullptr;
    QPushButton *btnDeleteMember = nullptr;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;
    void OnDoShow() override;

    void btnAddFromStaffClick();
    void btnAddExternalClick();
    void btnDeleteMemberClick();

    // Reuses an empty last row, else appends one; then renumbers.
    void AddMemberRow(qint32 Mid, const QString &Name, const QString &Position);
    void RenumberMembers();
    // The rows with a name.
    int CountMembers() const;
    void SaveMembers();
    // The person key of a grid row; 0 for an outside member.
    qint32 MemberMid(int Row) const;

private:
    void buildUi();
    void ClearMembers();
};
