#pragma once

#include "ProgressIndicator.h"
#include "Workbook.h"

#include <QString>

#include <memory>

class TqdmQuery;

// Runs an SQL text through the data module and writes every column of the
// result to a spreadsheet file, the field names as header.
class QueryExportHelper
{
public:
    explicit QueryExportHelper(const QString &sql);
    ~QueryExportHelper();
    QueryExportHelper(const QueryExportHelper &) = delete;
    QueryExportHelper &operator=(const QueryExportHelper &) = delete;

    // The format follows the extension (".xlsx", ".xls", ".ods"); an existing
    // file is replaced. Errors of the query, the workbook and of writing
    // propagate. indicator may be nullptr.
    void Export(const QString &sheetName, const QString &fileName, xp::IProgressIndicator *indicator);

    QString SQL;
    std::unique_ptr<TqdmQuery> DataSet; // opened by Export
    std::unique_ptr<xp::Workbook> Workbook;
    xp::Worksheet *Sheet = nullptr;
};
