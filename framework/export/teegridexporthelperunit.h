#pragma once

#include "BufDataset.h"
#include "ProgressIndicator.h"
#include "StringList.h"
#include "Workbook.h"

#include <QString>

#include <memory>
#include <vector>

// Writes an open dataset to a spreadsheet file: a header row of captions,
// then one row per record with typed cells. Fields named "index_...", the
// key field and the excluded fields are left out.
class TeeGridExportHelper
{
public:
    explicit TeeGridExportHelper(TBufDataset *dataSet);
    // Moves the dataset back to its first record.
    ~TeeGridExportHelper();
    TeeGridExportHelper(const TeeGridExportHelper &) = delete;
    TeeGridExportHelper &operator=(const TeeGridExportHelper &) = delete;

    // The format follows the extension (".xlsx", ".xls", ".ods"); an existing
    // file is replaced. Errors of the workbook and of writing propagate:
    // ESpreadsheetError (also for an unknown extension), EFCreateError when
    // the file cannot be created. indicator may be nullptr.
    void Export(const QString &sheetName, const QString &fileName, xp::IProgressIndicator *indicator);

    // The text without NUL characters.
    static QString CleanText(const QString &text);

    TBufDataset *DataSet;                // not owned
    std::unique_ptr<xp::Workbook> Workbook;
    xp::Worksheet *Sheet = nullptr;
    TStringList Captions;                // name=caption
    QString KeyField;                    // never written
    const TStringList *Excluded = nullptr; // not owned, may be nullptr

private:
    bool IsWritten(const TField *field) const;
    std::vector<TField *> WrittenFields() const;
    void WriteHeader();
    void WriteRows(xp::IProgressIndicator *indicator);
};
