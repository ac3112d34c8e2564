/*
 * Shows the roles in a grid where row selection and check boxes mirror each other, and opens the
 * rights editor for the selected ones. The selection is the real state: ids are collected from it,
 * while the boxes only follow or change it. The m_syncing flag stops the two change handlers from
 * triggering each other. Neither the constructor nor showing the dialog fills the grid, so the
 * caller has to run LoadRoles; F5 repeats it. After an accepted edit the dialog notes whether one
 * of the current user's own roles was involved.
 */
#include "xpUsersFormUnit.h"

#include "xpRoleAccessFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpMainWindow.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

TxpUsersForm::TxpUsersForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("xpUsersForm"));
    setWindowTitle(QStringLiteral("Настройка прав доступа / Роли"));
    auto *root = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto *page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("tsRoles"));
    auto *pageLayout = new QVBoxLayout(page);
    RolesGrid = new QTreeWidget(page);
    RolesGrid->setObjectName(QStringLiteral("RolesGrid"));
    RolesGrid->setRootIsDecorated(false);
    RolesGrid->setColumnCount(2);
    RolesGrid->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Выбор")});
    RolesGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RolesGrid->header()->setStretchLastSection(false);
    RolesGrid->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    pageLayout->addWidget(RolesGrid);
    PageControl->addTab(page, QStringLiteral("Роли"));
    root->addWidget(PageControl, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAccess = new QPushButton(QStringLiteral("Доступы"), this);
    btnAccess->setObjectName(QStringLiteral("btnAccess"));
    btnAccess->setAutoDefault(false);
    // The grid starts empty, so there is nothing to edit yet. LoadRoles and both change handlers
    // set this state again from the selection.
    btnAccess->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnAccess);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);

    connect(RolesGrid, &QTreeWidget::itemSelectionChanged, this,
            [this] { guard(QStringLiteral("RolesGridSelectionChanged"), [this] { selectionChanged(); }); });
    connect(RolesGrid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Item, int Column) {
        guard(QStringLiteral("RolesGridItemChanged"), [this, Item, Column] { itemChanged(Item, Column); });
    });
    connect(btnAccess, &QPushButton::clicked, this, [this] { guard(QStringLiteral("btnAccessClick"), [this] { btnAccessClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { guard(QStringLiteral("btnCloseClick"), [this] { btnCloseClick(); }); });
    resize(520, 560);
}

// The signal handlers and the F5 reload go through here, each with its own name, so that a failure
// is handled in one place.
void TxpUsersForm::guard(const QString &Name, const std::function<void()> &Handler)
{
    xp::runGuarded(this, Name, QStringLiteral("forms"), Handler);
}

void TxpUsersForm::LoadRoles()
{
    const xp::TWaitCursor waitCursor;
    // Each setText and setCheckState on an item already in the grid emits itemChanged. The flag
    // keeps the handlers passive until all rows are in.
    m_syncing = true;
    RolesGrid->clear();
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT pmid,name FROM permission_groups ORDER BY name")));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QTreeWidgetItem(RolesGrid);
        item->setText(colName, q->Fields()[1]->AsString());
        // The role id travels with the name cell under UserRole, where SelectedRoleIds reads it.
        item->setData(colName, Qt::UserRole, q->Fields()[0]->AsInteger());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Giving the cell a check state is what makes Qt draw a box in it; the checkable flag
        // alone does not.
        item->setCheckState(colChoice, Qt::Unchecked);
    }
    m_syncing = false;
    // The reloaded rows start unselected, so a reload drops the earlier choice and disables the
    // button.
    btnAccess->setEnabled(!RolesGrid->selectedItems().isEmpty());
}

// Walks the rows from the top because selectedItems() does not promise grid order.
QList<qint32> TxpUsersForm::SelectedRoleIds() const
{
    QList<qint32> ids;
    for (int i = 0; i < RolesGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = RolesGrid->topLevelItem(i);
        if (item->isSelected())
            ids << item->data(colName, Qt::UserRole).toInt();
    }
    return ids;
}

// Rewrites the boxes from the selection. The flag is raised meanwhile because setCheckState
// reports back through itemChanged. The button is updated outside the test, so it also follows
// selection changes made while m_syncing is set.
void TxpUsersForm::selectionChanged()
{
    if (!m_syncing) {
        m_syncing = true;
        for (int i = 0; i < RolesGrid->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = RolesGrid->topLevelItem(i);
            item->setCheckState(colChoice, item->isSelected() ? Qt::Checked : Qt::Unchecked);
        }
        m_syncing = false;
    }
    btnAccess->setEnabled(!RolesGrid->selectedItems().isEmpty());
}

// The opposite direction: a ticked or cleared box selects or deselects its own row and leaves the
// others as they are. setSelected triggers selectionChanged at once, and the flag keeps that from
// rewriting the boxes. Changes in the name column are ignored.
void TxpUsersForm::itemChanged(QTreeWidgetItem *Item, int Column)
{
    if (m_syncing || Column != colChoice)
        return;
    m_syncing = true;
    Item->setSelected(Item->checkState(colChoice) == Qt::Checked);
    m_syncing = false;
    btnAccess->setEnabled(!RolesGrid->selectedItems().isEmpty());
}

void TxpUsersForm::btnAccessClick()
{
    const QList<qint32> ids = SelectedRoleIds();
    if (ids.isEmpty())
        return;
    // The ids are gathered twice: as text with the number attached for the editor, and as plain
    // text for the query below.
    TStringList roles;
    QStringList texts;
    for (qint32 id : ids) {
        roles.AddObject(QString::number(id), id);
        texts << QString::number(id);
    }
    // Once the flag is set it stays set for the life of the dialog, so later edits skip the query.
    // An editor that returns false changes nothing here.
    if (!ShowRoleAccess(roles) || m_editedRoleIsMine)
        return;
    // With no user information the member id is 0.
    const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // Roles 3 and 7 give "pmid in (3,7)". The early return on an empty selection keeps the list
    // from being empty, which would not be valid SQL.
    m_editedRoleIsMine = xp::sqlValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM permission2mid WHERE mid = ")
                                      + QString::number(mid) + QStringLiteral(" AND pmid in (") + texts.join(u',')
                                      + QStringLiteral("))"))
                             .toBool();
}

void TxpUsersForm::btnCloseClick()
{
    close();
}

void TxpUsersForm::keyPressEvent(QKeyEvent *E)
{
    if (E->key() == Qt::Key_F5 && E->modifiers() == Qt::NoModifier) {
        guard(QStringLiteral("FormKeyDown"), [this] { LoadRoles(); });
        E->accept();
        return;
    }
    QDialog::keyPressEvent(E);
}

void TxpUsersForm::showEvent(QShowEvent *E)
{
    QDialog::showEvent(E);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Skipping it keeps the place to which the user has moved the dialog.
    if (!E->spontaneous())
        xp::placeOverParent(this);
    RolesGrid->setFocus();
}
