#pragma once

#include "xpEditFormUnit.h"

#include <QList>

#include <memory>

class TcxDBCheckBox;
class TcxDBTextEdit;
class TcxStyle;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

// A role: its name, whether its members may start the program, the
// security-administrator flag and the divisions attached to it (sdid).
class TxpRoleEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpRoleEditForm(QObject *Owner = nullptr);
    ~TxpRoleEditForm() override;

    TcxDBTextEdit *edName = nullptr;
    TcxDBCheckBox *cbEnableLogon = nullptr;
    TcxDBCheckBox *cbSecAdmin = nullptr;
    TcxTreeList *DivisionsList = nullptr;
    TcxTreeListColumn *ColDivisionId = nullptr;
    TcxTreeListColumn *ColDivisionType = nullptr;
    TcxTreeListColumn *ColDivisionName = nullptr;
    TcxTreeListColumn *ColDivisionStruct = nullptr;
    TAdvGlowButton *btnAddDivision = nullptr;
    TAdvGlowButton *btnDeleteDivision = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void btnAddDivisionClick();
    void btnDeleteDivisionClick();
    // The grid's division ids in grid order.
    QList<qint64> DivisionIds() const;
    // A division is closed when vw_divisions says it is not active.
    static bool DivisionClosed(qint64 Id);
    // The content style of a grid row: grey for a closed division.
    TcxStyle *RowStyle(TcxTreeListNode *Node) const;

private:
    void DivisionsListLoaded();
    // The divisions of the comma list (kept to numbers) into the grid, in
    // the order the query gives.
    void appendDivisions(const QString &Keys, const QString &Order);
    // The stored division list of the role, "" for a new one.
    QString storedDivisions() const;

    std::unique_ptr<TcxStyle> m_closedStyle;
};
