#pragma once

#include "office_auto.h"

#include <QStringList>

#include <vector>

// Back-end for tab-separated text files (".csv"): one sheet whose cells are
// the tab-separated fields of the lines. Files are read and written as UTF-8
// without a byte-order mark (one on reading is skipped); lines end in CR LF
// when written and in LF, CR LF or CR when read.
class TCSVTable : public TTableApplication
{
public:
    explicit TCSVTable(QObject *owner) : TTableApplication(owner) {}

    static bool SupportsFile(const QString &extension, int purpose);
    // Registers the class with the selector (once, at start-up).
    static void Register();

    bool Start() override { return true; }
    void Quit() override {}
    // False when the file cannot be read.
    bool Open(const QString &fileName) override;
    // False when the file cannot be written.
    bool SaveAs(const QString &fileName) override;
    void NewDocument() override;
    int SheetCount() override { return 1; }
    void SheetName(QString &name, int index) override;
    void SelectSheet(int index) override {}
    void SetSheetName(const QString &name) override { m_sheetName = name; }
    void GetCellText(QString &text, int col, int row) override;
    // An empty cell text reads as Null.
    void GetCellValue(QVariant &value, int col, int row) override;
    void SetCellText(int col, int row, const QString &text) override;
    int RowCount() override { return int(m_rows.size()); }
    int ColCount() override;

private:
    std::vector<QStringList> m_rows;
    QString m_sheetName = QStringLiteral("Лист1");
};
