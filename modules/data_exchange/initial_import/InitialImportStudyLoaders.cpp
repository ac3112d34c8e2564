// The loaders of the study process: courses and terms, school years, the
// lesson periods and study periods, directions, programmes, standards,
// military specialties, groups and the military specialties register.
#include "initial_import/InitialImportRun.h"

// Filled with the loaders of the study process; until then each returns as
// for an empty grid.
void ImportCoursesAndTerms(TInitialImportRun &) {}
void ImportSchoolYears(TInitialImportRun &) {}
void ImportLessonPeriods(TInitialImportRun &) {}
void ImportTerms(TInitialImportRun &) {}
void ImportTrainingDirections(TInitialImportRun &) {}
void ImportEducationPrograms(TInitialImportRun &) {}
void ImportStandards(TInitialImportRun &) {}
void ImportMilitarySpecialties(TInitialImportRun &) {}
void ImportGroups(TInitialImportRun &) {}
void ImportVus(TInitialImportRun &) {}
