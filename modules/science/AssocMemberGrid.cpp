/*
 * Builds the three-page layout of an association form and handles batches of grid rows. The list
 * from SelectedRows can be passed to DeleteRows, while EndAddedRows closes an update that its
 * caller has already begun.
 */
#include "AssocMemberGrid.h"

#include "cxTreeList.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace xp::science {

QGridLayout *CreateAssocPages(QWidget *Client, QTabWidget *&Pages, QWidget *&Main, QWidget *&Members, QWidget *&Files)
{
    auto *root = new QVBoxLayout(Client);
    root->setContentsMargins(4, 4, 4, 4);
    Pages = new QTabWidget(Client);
    Pages->setObjectName(QStringLiteral("MainPage"));
    root->addWidget(Pages);
    Main = xp::record_form::AddPage(Pages, "tsMain", QStringLiteral("Главная"));
    Members = xp::record_form::AddPage(Pages, "tsMembers", QStringLiteral("Состав"));
    Files = xp::record_form::AddPage(Pages, "tsFiles", QStringLiteral("Файлы"));
    auto *main = new QVBoxLayout(Main);
    auto *top = new QGridLayout;
    // Column 1 takes the spare width, so column 0 stays as narrow as its content.
    top->setColumnStretch(1, 1);
    main->addLayout(top);
    return top;
}

QList<TcxTreeListNode *> SelectedRows(TcxTreeList *Grid)
{
    // A separate list, so deleting rows later cannot shift the indexes being read here.
    QList<TcxTreeListNode *> rows;
    for (int i = 0; i < Grid->GetSelectionCount(); ++i)
        rows << Grid->getSelected(i);
    return rows;
}

void DeleteRows(TcxTreeList *Grid, const QList<TcxTreeListNode *> &Rows)
{
    Grid->BeginUpdate();
    // The pointers in Rows must not be used after this.
    for (TcxTreeListNode *n : Rows)
        n->Delete();
    Grid->EndUpdate();
    Grid->UpdateView();
}

void EndAddedRows(TcxTreeList *Grid)
{
    Grid->EndUpdate();
    Grid->UpdateView();
    // An existing focus is kept, and an empty grid is left without one.
    if (!Grid->GetFocusedNode() && Grid->GetFirstNode())
        Grid->SetFocusedNode(Grid->GetFirstNode());
}

} // namespace xp::science
