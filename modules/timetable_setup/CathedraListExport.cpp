/*
 * Copies what a list form's grid shows into a one-sheet workbook: captions go to row 0, and each
 * model row is traced back to its record in the memory table, whose values are written below.
 */
#include "CathedraListExport.h"

#include "DBGridEh.h"
#include "MemTable.h"
#include "Variants.h"
#include "Workbook.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"

#include <QAbstractItemModel>

namespace xp {

void writeListGrid(TxpLookForm &Form, const QString &SheetName, const QString &FileName)
{
    TDBGridEh *grid = Form.DataGrid;
    xp::MemTable *table = Form.DataSource() ? Form.DataSource()->MemTable() : nullptr;
    Workbook book;
    Worksheet &sheet = book.addSheet(sanitizeSheetName(SheetName));
    QList<TColumnEh *> columns;
    for (TColumnEh *c : grid->ColumnsByPosition())
        if (c->Visible())
            columns.append(c);
    for (int j = 0; j < columns.size(); ++j)
        sheet.setValue(0, j, columns[j]->Title());
    const QAbstractItemModel *model = grid->model();
    // Without a data source or a model the loop is skipped and the sheet holds just the captions.
    // Model row 0 lands on sheet row 1.
    for (int r = 0; table && model && r < model->rowCount(); ++r) {
        // The table is addressed by record number and column Index(), not by the shown positions r
        // and j.
        const int record = model->index(r, 0).data(xp::MemTable::RecordRole).toInt();
        for (int j = 0; j < columns.size(); ++j) {
            const QVariant &v = table->value(record, columns[j]->Index());
            if (!xp::varIsEmptyOrNull(v))
                sheet.setValue(r + 1, j, v);
        }
    }
    book.save(FileName);
}

int listGridRows(const TxpLookForm &Form)
{
    const QAbstractItemModel *model = Form.DataGrid ? Form.DataGrid->model() : nullptr;
    return model ? model->rowCount() : 0;
}

} // namespace xp
