#pragma once
// The completeness of the personal files: of the staff of a division
// (report 123) and of the learners of a school year (report 124). The
// builders return the script the report centre runs; they run nothing.
#include <QString>
#include <QStringList>

// tmp_divisions and tmp_fullness of the division (0: none) and, with
// IncludeSubdivisions, of its whole tree; OnlyIncomplete drops the full files.
void BuildReport123Data(QString &Script, int DivisionKey, bool IncludeSubdivisions, bool OnlyIncomplete);
// tmp_fullness of the learners; faculty, course and group 0 restrict nothing.
void BuildReport124Data(QString &Script, int FacultyKey, int Course, int SchoolYearKey, int GroupKey,
                        bool OnlyIncomplete);

// The missing-field words in their order: of the staff, and of the learners
// of the three cases (the further training listeners, the citizens, the
// foreign citizens; the listeners' military and document words included).
QStringList StaffMissingFieldWords();
QStringList LearnerMissingFieldWords(int Case);
