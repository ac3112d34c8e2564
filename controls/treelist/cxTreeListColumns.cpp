/*
 * Has the grid create a column, fills in its properties and returns it for further setup; Grid is
 * dereferenced at once, so it must not be null.
 */
#include "cxTreeListColumns.h"

#include "cxTreeList.h"

namespace xp {

TcxTreeListColumn *addTreeListColumn(TcxTreeList *Grid, const char *Name, const QString &Caption, const char *Type,
                                     int Width, bool Visible)
{
    TcxTreeListColumn *column = Grid->CreateColumn();
    column->setName(QString::fromLatin1(Name));
    column->Caption()->setText(Caption);
    column->DataBinding()->setValueType(QString::fromLatin1(Type));
    column->setWidth(Width);
    column->setVisible(Visible);
    return column;
}

} // namespace xp
