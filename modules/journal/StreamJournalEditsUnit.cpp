// The grades, the lesson facts and the editors the stream journal opens.
#include "StreamJournalFormUnit.h"

#include <QAction>
#include <QVariant>

void TStreamJournalForm::BuildGradesPopup() {}
void TStreamJournalForm::GradeColumnValidate(TcxTreeListColumn *, QWidget *, QVariant &, QString &, bool &) {}
bool TStreamJournalForm::CheckGradeText(QString &) const { return false; }
void TStreamJournalForm::GradeEditorInit(TcxTreeListNode *, TcxTreeListColumn *, IcxTreeColumnInterface *) {}
void TStreamJournalForm::GradeMenuItemClick(QAction *) {}
void TStreamJournalForm::SaveGrade(qint32, qint32, qint32, const QString &, const QString &, qint32) {}
void TStreamJournalForm::SetLessonPassed(TcxTreeListNode *) {}
void TStreamJournalForm::DeleteFactFiles(const TcxColumnInfo &) {}
void TStreamJournalForm::RefreshFactRow(TcxTreeListNode *) {}
void TStreamJournalForm::LessonHeaderClick(TcxTreeListColumn *) {}
void TStreamJournalForm::OpenPlanTopic(TcxTreeListColumn *) {}
void TStreamJournalForm::ApplyPlanToSchedule(const TcxColumnInfo &) {}
void TStreamJournalForm::OpenPlanHomework(TcxTreeListColumn *) {}
void TStreamJournalForm::GridEditing(TcxTreeListColumn *, bool &Allow) { Allow = false; }
void TStreamJournalForm::GridEditValueChanged(TcxTreeListColumn *) {}
void TStreamJournalForm::GradesPopupPopup() {}
void TStreamJournalForm::cxGridRightPartEditing(TcxTreeListColumn *, bool &Allow) { Allow = false; }
void TStreamJournalForm::cxGridRightPartEditValueChanged(TcxTreeListColumn *) {}
void TStreamJournalForm::cxGridRightPartDblClick() {}
bool TStreamJournalForm::DateLocked() const { return false; }
