#pragma once
// The programme statistics of the report centre: the admission campaign
// (report 23), the graduates by their assignment (26) and the staffing of the
// programmes (34), each into its temporary table with its variables.
#include "DateUtils.h"

#include <QList>
#include <QString>

class TxpMemParamManager;

// FormParams is taken as the report centre passes it and not read; the
// program-level lists are preparation_structure keys. Failures raise.
void BuildReport23Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, TDateTime DateFrom,
                       TDateTime DateTo, int AdmissionYearKey, const QString &AdmissionYearText);
void BuildReport26Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, TDateTime ReportDate,
                       int SchoolYearKey, const QString &SchoolYearKeyText, const QList<int> &ProgramLevels);
void BuildReport34Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, TDateTime ReportDate,
                       const QList<int> &ProgramLevels);

// The program-level list inside "IN (...)": an empty list matches nothing.
QString ProgramLevelList(const QList<int> &ProgramLevels);
