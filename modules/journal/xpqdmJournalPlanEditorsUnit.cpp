// The lesson editors the class journal opens: the topic and homework of a
// conducted lesson from the right part, the plan topic and plan homework
// from the grade grid's lesson headers, and the plan copied back into the
// timetable row.
#include "xpqdmJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "HomeWorkEditFormUnit.h"
#include "HomeworkShared.h"
#include "JournalDisplay.h"
#include "LessonFactShared.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "Variants.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {

// The learners of a lesson occurrence in the loaded journal, service rows
// and transferred learners left out.
QString journalStudentsSQL(qint32 Sheid, qint32 Week, qint32 Gid, const QDate &Date)
{
    // DISTINCT reduces a learner's several journal rows to one, and ORDER BY 2 sorts by the
    // student column. The arguments fill the placeholders in order, so the lesson, week, group and
    // date must keep this sequence.
    return xp::format(QStringLiteral("SELECT DISTINCT j.mid,  j.student FROM journal j WHERE  j.mid NOT IN "
                                     "(99999,999999,9999999)  AND j.in_out  = ''  AND j.sheid = %d AND j.instance = "
                                     "%d AND j.gid = %d AND j.LessonFullDate = %sORDER BY 2"),
                      {Sheid, Week, Gid, SqlDateLiteral(Date)});
}

QString journalLearnersSQL(qint32 Sheid, qint32 Week, qint32 Gid, const QDate &Date)
{
    // Same selection, but ordered by is_male first and by name within it. With SELECT DISTINCT,
    // PostgreSQL accepts only selected columns in ORDER BY, so is_male has to stay in the select
    // list.
    return xp::format(QStringLiteral("SELECT DISTINCT j.mid,  j.student, j.is_male FROM journal j WHERE  j.mid NOT "
                                     "IN (99999,999999,9999999)  AND j.in_out  = ''  AND j.sheid = %d AND j.instance "
                                     "= %d AND j.gid = %d AND j.LessonFullDate = %sORDER BY j.is_male DESC, "
                                     "j.student"),
                      {Sheid, Week, Gid, SqlDateLiteral(Date)});
}

} // namespace

// Passes the work to the shared lesson code with this form's data module. OpenPlanTopic calls it
// after a changed plan, giving the column's ExtraSheids as the further lessons.
void TxpqdmJournalForm::ApplyPlanToSchedule(qint32 Sheid, qint32 Week, const QString &FurtherSheids)
{
    lesson_facts::ApplyPlanToSchedule(dataModule(), Sheid, Week, FurtherSheids);
}

// The focused column decides what opens: the topic editor for ShModFactColumn, the homework editor
// for HWColumn. Only a row marked as passed reacts, since both editors record what was actually
// taught.
void TxpqdmJournalForm::cxGridRightPartDblClick()
{
    TcxTreeListNode *node = cxGridRightPart->GetFocusedNode();
    TqdmRigtPartJournalNodeInfo *info = RightPartInfo(node);
    // The info is tested first, so the node's cell is read only once a row with data was found.
    if (!info || !VariantIsTrue(node->getValue(PassedColumn->GetItemIndex())))
        return;
    TcxTreeListColumn *column = cxGridRightPart->GetFocusedColumn();
    if (info->Editable && !ReadOnly && column == ShModFactColumn) {
        std::unique_ptr<TxpqdmTemaPlannerEditForm> editor(TxpqdmTemaPlannerEditForm::CreatePlanOrFact(this, false));
        editor->TermId = FTermKey;
        editor->Sheid = info->Sheid;
        editor->WeekId = info->WeekId;
        editor->PredmetLabel->setText(PredmetEdit->currentText());
        editor->HideHomeworkPage();
        dataModule().SetItemsFromSQL(editor->Students,
                                    journalStudentsSQL(info->Sheid, info->WeekId, info->GroupId, info->LessonDate),
                                    false, false);
        // A journal locked by others still opens the editor, but for viewing only.
        editor->Editable = !FLockedByOthers;
        editor->ShowModal();
    } else if (info->Editable && !ReadOnly && column == HWColumn) {
        std::unique_ptr<THomeWorkEditForm> editor(new THomeWorkEditForm(this));
        // Selects the homework of the conducted lesson; OpenPlanHomework uses the same form with
        // false for the plan.
        editor->FactMode = true;
        editor->SetLesson(info->Sheid, info->WeekId, info->GroupId);
        editor->LessonDateLabel->setText(info->LessonDate.toString(QStringLiteral("dd.MM")));
        editor->PredmetLabel->setText(PredmetEdit->currentText());
        editor->ClassNameLabel->setText(node->getValue(GroupNameColumn->GetItemIndex()).toString());
        dataModule().SetItemsFromSQL(editor->Learners.get(),
                                    journalLearnersSQL(info->Sheid, info->WeekId, info->GroupId, info->LessonDate),
                                    false, false);
        editor->SetEditable(!FLockedByOthers);
        editor->LoadHomework();
        editor->ShowModal();
    }
    // Runs whatever the editor's outcome, and also when neither column was hit, so the row is
    // reread without asking whether anything was saved.
    RefreshLessonFactRow(node);
}

// Full access or the column's own teacher right is enough, but a lock by others overrides both.
bool TxpqdmJournalForm::CanEditLessonPlan(const TColumnInfo &Info) const
{
    return (FAdminAccess == QStringLiteral("Полный") || Info.TeacherEdit) && !FLockedByOthers;
}

// Header row 0 opens the plan topic, which belongs to the whole band; row 1 opens the plan
// homework, which also needs the clicked column because its header style is changed afterwards.
// Clicks on other header rows do nothing.
void TxpqdmJournalForm::JournalHeaderClick(TcxTreeListColumn *Column)
{
    if (!Column || !GetColumnInfo(Column) || !Column->Band())
        return;
    switch (Grid->LastClickHeaderRow()) {
    case 0:
        OpenPlanTopic(Column->Band());
        break;
    case 1:
        OpenPlanHomework(Column, Column->Band());
        break;
    default:
        break;
    }
}

// Edits the plan topic of the band's lesson and, after a change, brings the timetable, the band
// header, the right part and the stored hints into line with it. A focused row is required because
// the right to edit is worked out from its cells.
void TxpqdmJournalForm::OpenPlanTopic(TcxTreeListBand *Band)
{
    TcxTreeListColumn *first = Band ? Band->getColumn(0) : nullptr;
    TColumnInfo *info = GetColumnInfo(first);
    TcxTreeListNode *focused = Grid->GetFocusedNode();
    if (!info || !focused || !first->Name().startsWith(u'c'))
        return;
    std::unique_ptr<TxpqdmTemaPlannerEditForm> editor(TxpqdmTemaPlannerEditForm::CreatePlanOrFact(this, true));
    editor->TermId = FTermKey;
    editor->Sheid = info->Sheid;
    editor->WeekId = info->Instance;
    editor->LessonSheids = info->ExtraSheids;
    editor->PredmetLabel->setText(PredmetEdit->currentText());
    editor->HideHomeworkPage();
    QVariant grades;
    // Counts only non-blank grades of type 1: with '5', ' ' and NULL the count is 1, because the
    // comparison with NULL is not true. Any count above 0 sets HasControlGrades.
    dataModule().GetValueFromSQL(
        grades, xp::format(QStringLiteral("select count(*) from qdm_sh_grades where sheid=%d and week_id=%d and "
                                          "grade_type=1 and trim(grade)<>'' "),
                           {info->Sheid, info->Instance}));
    editor->HasControlGrades = VarToIntDef(grades, 0) != 0;
    dataModule().SetItemsFromSQL(editor->Students,
                                journalStudentsSQL(info->Sheid, info->Instance, info->Gid, info->LessonDate), false,
                                false);
    // Editing needs both the right to the plan and an editable cell for this lesson. If the
    // focused row has no cells, Editable keeps the value the editor was created with.
    if (TqdmJournalNodeInfo *row = NodeInfo(focused); row && row->CellCount() > 0)
        editor->Editable = CanEditLessonPlan(*info) && AnyCellEditable(first->GetItemIndex() - 1);
    editor->ShowModal();
    // Everything below reads the editor's fields after it has closed, so the editor must live
    // until the end of the method.
    if (!editor->Changed)
        return;

    const bool control = editor->IsControlEdit->isChecked();
    // Control columns of the band are shown or hidden to match the check box, and their info is
    // kept in step. ApplyBands follows once all of them are set.
    for (int i = 0; i < Band->GetColumnCount(); ++i)
        if (TColumnInfo *ci = GetColumnInfo(Band->getColumn(i)); ci && ci->IsControlColumn) {
            Band->getColumn(i)->setVisible(control);
            ci->IsControlLesson = control;
        }
    ApplyPlanToSchedule(info->Sheid, info->Instance, info->ExtraSheids);
    Grid->ApplyBands(0);
    // An event type below 1 means none is chosen, so the band gets the default picture and the
    // caption "0#0".
    if (editor->EventTypeId < 1) {
        Band->Caption()->setGlyph(journal_display::LessonTypePicture(QByteArray(), 36));
        Band->Caption()->setText(QStringLiteral("0#0"));
    } else {
        Band->Caption()->setGlyph(DrawLessonTypeGlyph(36, false, editor->EventTypeId));
    }
    // Finds the same lesson and week in the right part and gives it the new event type. Rows
    // already passed are skipped, so a conducted lesson keeps its own type; the search stops at
    // the first match.
    for (TcxTreeListNode *n = cxGridRightPart->GetFirstNode(); n; n = n->GetNextSibling()) {
        TqdmRigtPartJournalNodeInfo *fact = RightPartInfo(n);
        if (!fact || fact->Sheid != info->Sheid || fact->WeekId != info->Instance
            || VariantIsTrue(n->getValue(PassedColumn->GetItemIndex())))
            continue;
        fact->EventType = editor->EventTypeId;
        QString alias;
        dataModule().GetStringFromSQL(alias, QStringLiteral("SELECT alias  FROM eventtools where typeid = ")
                                                + QString::number(editor->EventTypeId));
        n->setValue(EvTypeColumn->GetItemIndex(), alias);
        break;
    }
    // The pairs are taken by reference, so the hint stored for this band is replaced in place.
    for (auto &hint : FBandHints)
        if (hint.first == Band)
            hint.second = editor->HeaderText;
    Grid->FullRefresh();
    cxGridRightPart->FullRefresh();
}

// Opens the plan homework without blocking the journal, waits until the window is hidden and then
// updates the header style. Viewing stays possible without the right to edit; only the Clear
// button and the editing state depend on it.
void TxpqdmJournalForm::OpenPlanHomework(TcxTreeListColumn *Column, TcxTreeListBand *Band)
{
    TcxTreeListColumn *first = Band ? Band->getColumn(0) : nullptr;
    TColumnInfo *info = GetColumnInfo(Column);
    TcxTreeListNode *focused = Grid->GetFocusedNode();
    if (!info || !first || !focused || !first->Name().startsWith(u'c'))
        return;
    const bool canEdit = CanEditLessonPlan(*info);
    // The form can be destroyed while the wait runs. QPointer then turns null, the guard's delete
    // does nothing, and the test after the wait sees it; a plain pointer would be left dangling.
    QPointer<THomeWorkEditForm> editor(new THomeWorkEditForm(this));
    const auto release = qScopeGuard([&editor] { delete editor.data(); });
    editor->FactMode = false;
    editor->SetLesson(info->Sheid, info->Instance, info->Gid);
    editor->ClearButton->setEnabled(canEdit);
    editor->LessonDateLabel->setText(Column->Caption()->Text());
    editor->PredmetLabel->setText(PredmetEdit->currentText());
    editor->ClassNameLabel->setText(info->GroupTitle);
    TqdmJournalNodeInfo *row = NodeInfo(focused);
    editor->SetEditable(row && row->CellCount() > 0 && canEdit && AnyCellEditable(first->GetItemIndex() - 1)
                        && !FLockedByOthers);
    dataModule().SetItemsFromSQL(editor->Learners.get(),
                                journalLearnersSQL(info->Sheid, info->Instance, info->Gid, info->LessonDate), false,
                                false);
    editor->LoadHomework();
    editor->show();
    // Modeless, so that the journal stays usable; the editor may free itself.
    homework::WaitUntilHidden(editor);
    // The null test must come first, as ModalResult can be read only from a form that still
    // exists. Any result but OK leaves the header as it was.
    if (!editor || editor->ModalResult() != mrOk)
        return;
    // The header carries the homework style only while there is homework; an empty name removes
    // it. ApplyStyles comes after the name is set, and before the redraw.
    Column->Styles()->setHeader(editor->IsEmpty() ? QString() : FHomeworkStyle->Name());
    Grid->ApplyStyles();
    Grid->FullRefresh();
}
