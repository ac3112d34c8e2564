#pragma once

#include <QString>

// The reference rows the spreadsheet imports of the standards and of the
// qualification demands find or create: each gives the id found or made,
// -1 after an error, which it writes to tmp_Exce_Import instead of raising.
qint32 FindOrCreateDisciplineCycle(const QString &Index, const QString &Name);
qint32 FindOrCreateDisciplineGroup(const QString &Index, const QString &Name, qint32 CycleId);
qint32 FindOrCreateCourse(const QString &Index, const QString &Name, qint32 GroupId);
qint32 FindOrCreateCompetenceCode(const QString &Code, qint32 CourseId);

// The error table of an import (a temporary table of the connection).
void CreateImportErrorTable();
void DropImportErrorTable();
// One error row; the data are cut to the column's 255 characters.
void AddImportError(const QString &ExcelData, const QString &ErrorText);
// The list of the error rows, when there are any.
void ShowImportErrors();
