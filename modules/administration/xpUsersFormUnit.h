#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The role picker from which the rights editor opens for the chosen roles.
// A plain window: it applies no rights of its own (its menu item does).
class TxpUsersForm : public QDialog
{
    Q_OBJECT
    // Set once the rights of one of the user's own roles were saved; the
    // main window then reloads the user's rights.
    Q_PROPERTY(bool EditedRoleIsMine READ EditedRoleIsMine)
public:
    explicit TxpUsersForm(QWidget *Owner = nullptr);

    enum { colName = 0, colChoice = 1 };

    QTabWidget *PageControl = nullptr;
    QTreeWidget *RolesGrid = nullptr;
    QPushButton *btnAccess = nullptr;
    QPushButton *btnClose = nullptr;

    bool EditedRoleIsMine() const { return m_editedRoleIsMine; }

    void LoadRoles();
    // The pmid of the selected roles, in grid order.
    QList<qint32> SelectedRoleIds() const;
    void btnAccessClick();
    void btnCloseClick();

protected:
    void keyPressEvent(QKeyEvent *E) override;
    void showEvent(QShowEvent *E) override;

private:
    void guard(const QString &Name, const std::function<void()> &Handler);
    void selectionChanged();
    void itemChanged(QTreeWidgetItem *Item, int Column);

    bool m_editedRoleIsMine = false;
    bool m_syncing = false;
};
