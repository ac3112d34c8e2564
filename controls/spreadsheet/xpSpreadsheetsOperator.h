#pragma once

#include "StringList.h"
#include "Workbook.h"

#include <QString>

#include <functional>

using TLogProc = std::function<void(const QString &)>;

// Reads a workbook file (.xlsx, .xls, .ods, recognised by content and
// extension) for its sheet names.
class TSpreadSheetImport
{
public:
    TSpreadSheetImport(const QString &fileName, TLogProc logProc);

    // True when the name is not empty, the file exists and the workbook has
    // read it; read errors of the workbook propagate.
    bool OpenFile(const QString &fileName);
    void DoLog(const QString &text) const;
    // Adds the worksheet names in workbook order; nothing for a missing file.
    void LoadSheetNames(TStringList &list);

    QString FileName;

private:
    TLogProc m_logProc;
    xp::Workbook m_workbook;
};

void GetSpreadsheetSheetNames(const QString &fileName, TStringList &list, TLogProc logProc);
