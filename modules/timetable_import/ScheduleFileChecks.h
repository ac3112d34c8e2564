#pragma once

// The recognisers of the built-in timetable layouts: before a file is
// imported the window runs its layout's recogniser on it and shows what it
// found. A result never blocks the import.

#include <QString>
#include <QStringList>

#include <memory>

// What a recogniser found: lines for the import log, and whether the file's
// first lesson date is the first day of its month.
class TCheckResult
{
public:
    QStringList Messages;
    bool StartsOnFirst = true;
};

// The base of all recognisers: a new result, nothing found.
class TFileCheck
{
public:
    virtual ~TFileCheck() = default;
    // The caller owns the result.
    virtual std::unique_ptr<TCheckResult> Check(const QString &FileName);
    // The result of the last Check (owned by its caller).
    TCheckResult *Result = nullptr;

protected:
    std::unique_ptr<TCheckResult> NewResult();
};

// Recognisers of layouts without a test of their own.
class TXlsFileCheck : public TFileCheck {};
class TLayout1And4FileCheck : public TFileCheck {};
class TLayout6FileCheck : public TFileCheck {};
class TLayout7FileCheck : public TFileCheck {};
class TLayout8FileCheck : public TFileCheck {};
class TLayout9FileCheck : public TFileCheck {};
class TLayout10FileCheck : public TFileCheck {};
class TLayout11FileCheck : public TFileCheck {};
class TLayout13FileCheck : public TFileCheck {};
class TLayout14FileCheck : public TFileCheck {};
class TLayout15FileCheck : public TFileCheck {};
class TLayout16FileCheck : public TFileCheck {};
class TLayout17FileCheck : public TFileCheck {};

// The pair-row workbook with dated day columns: the week-number column, the
// weekday header and the first lesson date. Its location errors raise.
class TLayout2FileCheck : public TFileCheck
{
public:
    std::unique_ptr<TCheckResult> Check(const QString &FileName) override;

    // Monday to Sunday; -1 when absent.
    int DayColumns[7] = {-1, -1, -1, -1, -1, -1, -1};
    QString FileName;
    int HeaderRow = -1;
    int LastRow = -1;
    int MondayColumn = -1;
    int LastDayColumn = -1;
};

// The semicolon-separated lesson export: its header line.
class TLayout3FileCheck : public TFileCheck
{
public:
    std::unique_ptr<TCheckResult> Check(const QString &FileName) override;
    static const QStringList &ExpectedHeader();
};

// Groups side by side with a designation table: the table and the group
// names of the file against the window's group list.
class TLayout5FileCheck : public TFileCheck
{
public:
    TLayout5FileCheck(int GroupCount, const QStringList &GroupNames);
    std::unique_ptr<TCheckResult> Check(const QString &FileName) override;

    int GroupCount = 0;
    QStringList GroupNames;
};

// The lines of a text file in windows-1251, split as a string list loads
// them (CR LF or LF; a last line break adds no empty line).
QStringList ReadAnsiLines(const QString &FileName);
