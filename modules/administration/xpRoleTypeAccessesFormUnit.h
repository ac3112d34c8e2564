#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QString>

class QPushButton;
class TcxStyle;
class TcxTreeList;
class TcxTreeListNode;

// The rights of the edited roles beside those a typical role type
// recommends; "Применить" raises the working table to them.
class TxpRoleTypeAccessesForm : public TxpForm
{
    Q_OBJECT
public:
    enum {
        colName = 0,
        colCurrent = 1,
        colRecommended = 2,
        colResult = 3,
        colSectionKey = 4,
        colRoleId = 5,
        colIsSection = 6
    };

    TxpRoleTypeAccessesForm(QObject *Owner, const QList<qint32> &RoleIds, qint32 RoleTypeId);
    ~TxpRoleTypeAccessesForm() override;

    // Fills the tree from the working table and the type's rows.
    void LoadComparison();
    void ApplyClick();
    void ApplyRoleTypeAccess();

    bool Accepted() const { return m_accepted; }
    const QString &RoleTypeName() const { return m_typeName; }
    // Role rows with "Будет добавлено" and with "Будет повышено".
    int CountResult(const QString &Result) const;

    TcxTreeList *Tree = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void buildUi();

    QList<qint32> m_roleIds;
    qint32 m_typeId;
    QString m_typeName;
    bool m_accepted = false;
    std::unique_ptr<TcxStyle> m_styles[3];
};

// Shows the comparison modally; true when the type was applied.
bool ShowRoleTypeAccesses(QObject *Owner, const QList<qint32> &RoleIds, qint32 RoleTypeId);
