#pragma once

// Writes a list form's grid (the visible columns with their captions and
// every row as the grid shows them) into a spreadsheet file of one sheet.

#include <QString>

class TxpLookForm;

namespace xp {

// Raises the spreadsheet layer's errors (EFCreateError for a file that
// cannot be created).
void writeListGrid(TxpLookForm &Form, const QString &SheetName, const QString &FileName);
// The rows the form's grid holds.
int listGridRows(const TxpLookForm &Form);

} // namespace xp
