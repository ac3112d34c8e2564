/*
 * Opens a workbook file and appends its sheet names to the caller's list, logging one message once
 * the file has been read.
 */
#include "xpSpreadsheetsOperator.h"

#include "WorkbookIO.h"

#include <QFileInfo>

TSpreadSheetImport::TSpreadSheetImport(const QString &fileName, TLogProc logProc)
    : FileName(fileName), m_logProc(std::move(logProc))
{
}

bool TSpreadSheetImport::OpenFile(const QString &fileName)
{
    // isFile is also false for a directory, so a folder path is treated like a missing file.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    // An exception from here reaches the caller before anything is logged or added.
    m_workbook = xp::readWorkbook(fileName);
    return true;
}

void TSpreadSheetImport::DoLog(const QString &text) const
{
    // Calling an empty std::function would throw.
    if (m_logProc)
        m_logProc(text);
}

void TSpreadSheetImport::LoadSheetNames(TStringList &list)
{
    if (!OpenFile(FileName))
        return;
    DoLog(QStringLiteral("Загрузка списка листов"));
    for (const QString &name : m_workbook.sheetNames())
        list.Add(name);
}

void GetSpreadsheetSheetNames(const QString &fileName, TStringList &list, TLogProc logProc)
{
    TSpreadSheetImport importer(fileName, std::move(logProc));
    importer.LoadSheetNames(list);
}
