// The loaders and savers of the pages whose contents are not built yet:
// they read and write nothing and mark nothing, so the frame reports
// nothing for those pages.
#include "xpCurriculumCourseEditFormUnit.h"

void TxpCurriculumCourseEditForm::LoadNextCourses() {}
void TxpCurriculumCourseEditForm::SaveNextCourses() {}
void TxpCurriculumCourseEditForm::LoadReqThemes() {}
void TxpCurriculumCourseEditForm::LoadNextThemes() {}
void TxpCurriculumCourseEditForm::SaveThemeLinks() {}
void TxpCurriculumCourseEditForm::LoadEnrollQuestions() {}
void TxpCurriculumCourseEditForm::ApplyPendingEnrollChanges() {}
