#pragma once
// The date range of a school year, a term or a month of a school year, and
// the monthly absence summary of the report centre.
#include "DateUtils.h"

#include <QString>

class TxpMemParamManager;

// Kind 0 the school year, 1 the term, 2 the month MonthIndex (0 January ..
// 11 December) of the school year, titled with the month's name, Separator
// and the year; any other kind leaves the outputs as they were. A key without
// a row gives the dates 0 and an empty title rather than an error, so that a
// report still opens with nothing chosen.
void GetReportPeriod(TDateTime &StartDate, TDateTime &EndDate, QString &Title, int YearKey, int TermKey,
                     int MonthIndex, int Kind, const QString &Separator);

// Fills tmpRpt42 with the absence marks per calendar month of the range and
// breakdown row, and sets period, Faculty, Cathedra, rName, rTotal, cTotal.
// False (after a warning) when no school year covers the range. FormParams is
// taken as the report centre passes it and not read.
bool BuildReport42Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, int FacultyKey, int CathedraKey,
                       bool ByCourse, TDateTime StartDate, TDateTime EndDate, const QString &PeriodText);
