#pragma once

// The services of modules that the shell asks for by type (see
// TModuleRegistry::Provide). Each is a type of its own, so that two services
// of one signature never meet under one key.

#include "ModuleContract.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace xp::report {
class Report;
class Page;
} // namespace xp::report

namespace xp {

// The report engine (the report bridge): Show prints the runs no module
// registered an entry for, PreviewPrepared shows the pages prepared so far.
struct TReportService
{
    TReportEntry Show;
    std::function<void()> PreviewPrepared;
};

// The faculty picker the shell asks before a per-faculty module: a faculty
// key, 0 for all faculties, -1 when cancelled.
struct TFacultyPicker : std::function<int()>
{
    using std::function<int()>::function;
};

// The password change of the account of person Mid (login Login): true when
// a new password was stored.
struct TPasswordChange : std::function<bool(qint32 Mid, const QString &Login)>
{
    using std::function<bool(qint32, const QString &)>::function;
};

// What frees the program's record-range locks when the main window goes.
struct TRangeLockRelease : std::function<void()>
{
    using std::function<void()>::function;
};

// Builds the sheets of a spreadsheet file of the file store (its name and
// bytes) as pages of the report, starting on Page; Page ends on the page
// after the last one built (the one the template loader hides).
struct TSpreadsheetPageBuilder
    : std::function<void(const QString &FileName, const QByteArray &Data, report::Report &Report, report::Page *&Page)>
{
    using std::function<void(const QString &, const QByteArray &, report::Report &, report::Page *&)>::function;
};

} // namespace xp
