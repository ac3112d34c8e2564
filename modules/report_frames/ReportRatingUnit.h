#pragma once
// The rating distribution of the learners by the grades of the certification
// sheets closed in a school year, a term or a date range (report 15).
#include "DateUtils.h"

#include <QList>

class TxpMemParamManager;

// A key below 1 is a filter not chosen. ProgramLevels are the program-level
// keys of the report centre's check list. FormParams is taken as the report
// centre passes it and not read. Failures raise.
void BuildReport15Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, int FacultyKey, int CathedraKey,
                       int GroupKey, int CategoryKey, bool IncludeForeign, const QList<int> &ProgramLevels,
                       TDateTime DateFrom, TDateTime DateTo);
// The period of the school year (xp_key) or of the term (trmid), then the builder.
void BuildReport15ForYear(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, int FacultyKey,
                          int CathedraKey, int GroupKey, int CategoryKey, bool IncludeForeign,
                          const QList<int> &ProgramLevels, int SchoolYearKey);
void BuildReport15ForTerm(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, int FacultyKey,
                          int CathedraKey, int GroupKey, int CategoryKey, bool IncludeForeign,
                          const QList<int> &ProgramLevels, int TermKey);
