#pragma once

#include "BufDataset.h"
#include "ProgressIndicator.h"
#include "Workbook.h"

#include <QStringList>

#include <vector>

namespace xp {

// The header row and the typed record rows both dataset exports write.
class DataSetSheetWriter
{
public:
    DataSetSheetWriter(Workbook &workbook, Worksheet &sheet) : m_workbook(workbook), m_sheet(sheet) {}

    // Row 0, one bold cell on silver per text, left to right.
    void writeHeader(const QStringList &texts);
    // From row 1, one row per record from the first on, one typed cell per
    // field; the indicator steps once per record. cleanText removes NUL
    // characters from text values.
    void writeRows(TBufDataset &dataSet, const std::vector<TField *> &fields, bool cleanText,
                   IProgressIndicator *indicator);

    // The text without NUL characters.
    static QString cleanText(const QString &text);

private:
    Workbook &m_workbook;
    Worksheet &m_sheet;
};

} // namespace xp
