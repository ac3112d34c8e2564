#pragma once

// What the record forms of associations and kits share around their pages
// and their grid of members or materials.

#include <QList>

class QGridLayout;
class QTabWidget;
class QWidget;
class TcxTreeList;
class TcxTreeListNode;

namespace xp::science {

// The page control "MainPage" of an association filling the client panel,
// with the pages "Главная" (tsMain), "Состав" (tsMembers) and "Файлы"
// (tsFiles); the main page's column layout is Main's layout, and its grid
// of captions and editors, first in it, is returned.
QGridLayout *CreateAssocPages(QWidget *Client, QTabWidget *&Pages, QWidget *&Main, QWidget *&Members, QWidget *&Files);

// The grid's selected rows, in the order of the selection.
QList<TcxTreeListNode *> SelectedRows(TcxTreeList *Grid);

// The rows deleted within one update of the grid, which is redrawn.
void DeleteRows(TcxTreeList *Grid, const QList<TcxTreeListNode *> &Rows);

// Ends the update rows were added in: the grid redrawn and its first row
// focused when none is.
void EndAddedRows(TcxTreeList *Grid);

} // namespace xp::science
