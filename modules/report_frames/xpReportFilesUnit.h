#pragma once

// The file names of one folder of the file store in the connection's
// temporary table tmp_report_files, for the template pages "report_files"
// + part that show those files.

#include <QString>

void FillReportFilesTable(int Part, const QString &Folder);
