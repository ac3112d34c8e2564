#pragma once

// What a look form shows, read the way the user sees it.

#include "DBGridEh.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"

#include <QStringList>

namespace xp::admin_probes {

// The texts of one column of the loaded rows, by its title.
inline QStringList column(const TxpLookForm *F, const QString &Title)
{
    QStringList out;
    const int c = F->DataSource()->IndexOfColumn(Title);
    const xp::MemTable *t = F->DataSource()->MemTable();
    for (int r = 0; c >= 0 && r < t->recordCount(); ++r)
        out << t->text(r, c);
    return out;
}

// The titles of the visible grid columns, in their order on screen.
inline QStringList visibleTitles(const TxpLookForm *F)
{
    QStringList out;
    for (TColumnEh *c : F->DataGrid->ColumnsByPosition())
        if (c->Visible())
            out << c->Title();
    return out;
}

} // namespace xp::admin_probes
