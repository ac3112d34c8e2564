#pragma once

#include "office_auto.h"

#include <memory>

namespace xp {
class Workbook;
class Worksheet;
}

// Back-end for spreadsheet workbooks (".xlsx", ".ods", ".xls") on the
// workbook model: cells read through merged ranges as their top-left cell,
// dates as "yyyy-mm-dd", times of day as "hh:mm:ss". Open and SaveAs raise
// the errors of the file readers and writers. Cell calls without a selected
// sheet read nothing and write nothing.
class TZexApplication : public TTableApplication
{
public:
    explicit TZexApplication(QObject *owner);
    ~TZexApplication() override;

    static bool SupportsFile(const QString &extension, int purpose);
    // Registers the class with the selector (once, at start-up, after TCSVTable).
    static void Register();

    bool Start() override;
    void Quit() override;
    bool Open(const QString &fileName) override;
    bool SaveAs(const QString &fileName) override;
    void NewDocument() override;
    int SheetCount() override;
    void SheetName(QString &name, int index) override;
    // No current sheet for an index outside 1..SheetCount.
    void SelectSheet(int index) override;
    void SetSheetName(const QString &name) override;
    void GetCellText(QString &text, int col, int row) override;
    // Null for an empty cell, an unassigned variant for a missing one.
    void GetCellValue(QVariant &value, int col, int row) override;
    TRect CellRect(int col, int row) override;
    void SetCellText(int col, int row, const QString &text) override;
    int RowCount() override;
    int ColCount() override;

private:
    std::unique_ptr<xp::Workbook> m_book;
    xp::Worksheet *m_sheet = nullptr;
};
