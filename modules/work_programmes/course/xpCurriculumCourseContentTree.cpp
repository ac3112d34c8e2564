// The content tree of the plan grid: themes picked from the discipline's
// course structure, deleted, moved, and what follows the focused row.
#include "xpCurriculumCourseEditFormUnit.h"
#include "WindowRun.h"

#include "Format.h"
#include "VirtualStringTree.h"
#include "curricula/xpCourseStructureFormUnit.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpContentTreeData.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Accepts null, so callers pass the result of RowData straight in. Terms, self-study, attestation
// and total rows answer false, which keeps them out of deletion and out of the keys gathered for
// the database check.
bool isContentRow(const TContentTreeData *d)
{
    return d && (d->RowType == crkTheme || d->RowType == crkSection);
}

// The theme-link lists keep an entry's own theme key as its first value.
// The links of one theme of this discipline: theme rows of that own theme,
// discipline rows that hold one of them (collapsed); 0 hides all.
void filterLinkList(TVirtualStringTree *List, qint32 Oid)
{
    if (!List)
        return;
    for (int g = 0; g < List->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = List->topLevelItem(g);
        bool any = false;
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem *entry = group->child(i);
            const TThemeLinkNodeData *d = TxpCurriculumCourseEditForm::ThemeLinkData(entry);
            // With Oid 5 an entry whose OwnTheme is 5 shows and one with 7 hides; an entry without
            // link data hides as well. The test for 0 is needed because an entry with OwnTheme 0
            // would otherwise match the call that hides the whole list.
            const bool visible = Oid != 0 && d && d->OwnTheme == Oid;
            entry->setHidden(!visible);
            // One matching entry is enough to keep the group in view; a group without entries ends
            // up hidden.
            any = any || visible;
        }
        group->setHidden(!any);
        List->SetExpanded(group, false);
    }
}

} // namespace

// Resolves curriculum and discipline from the record's id_curr_detail, works out the section to
// preset from the focused row and opens the picker. Nothing is added here: the picker reports each
// selection to PickerSelectionChanged.
void TxpCurriculumCourseEditForm::AddOrganizationButtonClick()
{
    if (ReadOnly)
        return;
    qint32 cid = 0, curriculum = 0;
    const qint32 detail = Table->FieldByName(QStringLiteral("id_curr_detail"))->AsInteger();
    if (!dataModule().GetRowFromSQL(QStringLiteral("select cd.cid, c.idcurriculum from curriculum_detail cd   inner join "
                                                   "curriculum c on c.idcurriculum = cd.idcurriculum where cd.id_curr_detail = ")
                                        + QString::number(detail),
                                    {&cid, &curriculum}))
        return;
    // Stays 0 when the focus is on a term, or on another row that is neither a section nor a
    // theme.
    SectionPreset = 0;
    if (QTreeWidgetItem *row = PlanGrid->FocusedNode()) {
        const TContentTreeData *d = RowData(row);
        if (d && d->RowType == crkSection)
            SectionPreset = d->Oid;
        else if (d && d->RowType == crkTheme) {
            const TContentTreeData *p = RowData(row->parent());
            // A theme lying under anything but a term presets its parent; a theme directly under a
            // term has no section above it and presets its own Oid.
            SectionPreset = p && p->RowType != crkTerm ? p->Oid : d->Oid;
        }
    }
    ShowThemePicker(curriculum, cid, [this](QObject *s) { PickerSelectionChanged(s); });
    MarkControlChanged(PlanGrid);
}

// Adds picked themes to the term or self-study block around the focused row. For each Oid,
// TakePickedTheme supplies title, code and level and EnsureSectionChain supplies the parent row;
// the sums are worked out once, after the loop. An empty pick, or a focus on some other row type,
// changes nothing.
void TxpCurriculumCourseEditForm::AddThemes(const QList<qint32> &Oids)
{
    QTreeWidgetItem *focused = PlanGrid->FocusedNode();
    const TContentTreeData *fd = RowData(focused);
    if (Oids.isEmpty() || !fd)
        return;
    if (fd->RowType != crkTheme && fd->RowType != crkTerm && fd->RowType != crkSection && fd->RowType != crkSelfStudy)
        return;
    // Climbs from the focused row, itself included, to the nearest term or self-study row. That
    // row bounds the search for themes already present and is the one recalculated afterwards.
    QTreeWidgetItem *container = focused;
    while (container) {
        const TContentTreeData *d = RowData(container);
        if (d && (d->RowType == crkTerm || d->RowType == crkSelfStudy))
            break;
        container = container->parent();
    }
    if (!container)
        return;
    QList<qint32> present;
    // GetNext walks the tree in display order, so the descendants of the container come in one
    // unbroken run and the first node outside it ends the search.
    for (QTreeWidgetItem *n = PlanGrid->GetNext(container); n; n = PlanGrid->GetNext(n)) {
        bool inside = false;
        for (QTreeWidgetItem *p = n->parent(); p && !inside; p = p->parent())
            inside = p == container;
        if (!inside)
            break;
        if (const TContentTreeData *d = RowData(n); isContentRow(d))
            present.append(d->Oid);
    }
    for (qint32 oid : Oids) {
        qint32 level = 0;
        QString title, code;
        // A theme that TakePickedTheme turns down is skipped, and the remaining ones are still
        // added.
        if (!TakePickedTheme(oid, present, title, code, level))
            continue;
        QTreeWidgetItem *parent = EnsureSectionChain(TSectionChainMode::Insert, container, oid, level);
        QTreeWidgetItem *row = addPlanRow(parent, crkTheme);
        // A theme placed directly in the container goes before its first attestation row, so
        // attestation stays behind the themes. If there is none, the row remains where addPlanRow
        // put it.
        if (parent == container) {
            for (int i = 0; i < container->childCount(); ++i)
                if (const TContentTreeData *d = RowData(container->child(i)); d && d->RowType == crkAttestation) {
                    PlanGrid->MoveTo(row, container->child(i), TVTNodeAttachMode::amInsertBefore);
                    break;
                }
        } else if (TContentTreeData *p = RowData(parent)) {
            // The parent may have been a plain theme until now; with a child it counts as a
            // section. DeleteOrganizationButtonClick makes the opposite change when the last child
            // goes.
            p->RowType = crkSection;
        }
        TContentTreeData *d = RowData(row);
        d->Oid = oid;
        d->Title = title;
        d->Code = code;
        d->FileCount = CountRowFiles(row);
        PlanGrid->ScrollIntoView(row);
    }
    RecalcRow(container);
    const std::function<void(QTreeWidgetItem *)> expand = [&](QTreeWidgetItem *n) {
        n->setExpanded(true);
        for (int i = 0; i < n->childCount(); ++i)
            expand(n->child(i));
    };
    expand(container);
    RecalcTotals();
    MarkControlChanged(PlanGrid);
}

// Gathers the Id of Row and of the sections and themes below it and counts the course_tema_detail
// records that use them. With none the answer is true. Otherwise the user may look at the plans
// concerned, but the answer is false either way, so the caller keeps the row.
bool TxpCurriculumCourseEditForm::CanDeleteContentRows(QTreeWidgetItem *Row)
{
    // The leading 0 keeps the SQL list valid when no key is gathered; keys 12 and 15 give 0,12,15.
    QStringList keys{QStringLiteral("0")};
    const std::function<void(QTreeWidgetItem *)> collect = [&](QTreeWidgetItem *n) {
        if (const TContentTreeData *d = RowData(n); isContentRow(d))
            keys.append(QString::number(d->Id));
        for (int i = 0; i < n->childCount(); ++i)
            collect(n->child(i));
    };
    collect(Row);
    const QString ids = keys.join(QLatin1Char(','));
    QVariant count;
    dataModule().GetValueFromSQLDef(
        count, xp::format(QStringLiteral("select count(*) from course_tema_detail where id_curriculum_course_details in (%s) "), {ids}),
        0);
    if (xp::varToInt64(count) == 0)
        return true;
    if (ConfirmYesNo(QStringLiteral("Темы используются в тематических планах, показать?"))) {
        // QPointer turns null if the form is destroyed, so closing the list leaves no dangling
        // pointer here.
        QPointer<QWidget> list(CreateReadOnlyLookForm(
            QStringLiteral("course_tema_detail"), QStringLiteral("id"), QStringLiteral("Тематические планы"), this,
            xp::format(QStringLiteral("select d.id,p.name as \"Тем. план\", o.title as \"тема\", d.num as \"№ занятия\" from  "
                                      "course_tema_detail d  join course_tema_plan p on p.id=d.course_tema_plan  join "
                                      "curriculum_course_details ccd on "
                                      "ccd.id_curriculum_course_details=d.id_curriculum_course_details  join organizations o on "
                                      "o.oid=ccd.oid where ccd.id_curriculum_course_details in (%s) order by p.name"),
                       {ids})));
        if (list) {
            list->show();
            // Modal in effect: the deletion waits until the list is closed.
            xp::runWhileShown(list);
        }
    }
    return false;
}

void TxpCurriculumCourseEditForm::DeleteOrganizationButtonClick()
{
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    if (!isContentRow(RowData(row)))
        return;
    if (!ConfirmYesNo(QStringLiteral("Удалить выделенную запись?"))) {
        PlanGrid->viewport()->update();
        return;
    }
    if (!CanDeleteContentRows(row))
        return;
    // Taken before DeleteNode, since row must not be used after it.
    QTreeWidgetItem *parent = row->parent();
    PlanGrid->DeleteNode(row);
    if (TContentTreeData *p = RowData(parent); p && p->RowType == crkSection && parent->childCount() == 0) {
        p->RowType = crkTheme;
        // Its figures were its themes' sums: the theme it becomes has none.
        p->ClearTotals();
    }
    // Comes after the possible change from section to theme, so the parent already has its final
    // type when the sums are redone.
    RecalcRow(parent);
    RecalcTotals();
    MarkControlChanged(PlanGrid);
    PlanGrid->viewport()->update();
}

// Exchanges the focused row with its neighbour under the same parent, so a row never changes its
// branch. The top-level total row neither moves nor lets another row pass it.
void TxpCurriculumCourseEditForm::movePlanRow(bool Up)
{
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    TContentTreeData *d = RowData(row);
    if (!d || (d->RowType == crkTotal && !row->parent()))
        return;
    QTreeWidgetItem *parent = row->parent();
    const int at = parent ? parent->indexOfChild(row) : PlanGrid->indexOfTopLevelItem(row);
    // With three siblings, moving index 2 down gives 3, which equals count and ends the move;
    // moving index 0 up gives -1 and ends it too.
    const int other = Up ? at - 1 : at + 1;
    const int count = parent ? parent->childCount() : PlanGrid->topLevelItemCount();
    if (other < 0 || other >= count)
        return;
    QTreeWidgetItem *sibling = parent ? parent->child(other) : PlanGrid->topLevelItem(other);
    TContentTreeData *s = RowData(sibling);
    if (!s || (s->RowType == crkTotal && !sibling->parent()))
        return;
    PlanGrid->MoveTo(row, sibling, Up ? TVTNodeAttachMode::amInsertBefore : TVTNodeAttachMode::amInsertAfter);
    // Order has to follow the position: if the neighbours hold 4 and 5 and the lower one moves up,
    // it now holds 4 and the other 5.
    std::swap(d->Order, s->Order);
    MarkControlChanged(PlanGrid);
}

void TxpCurriculumCourseEditForm::UpButtonClick()
{
    movePlanRow(true);
}

void TxpCurriculumCourseEditForm::DownButtonClick()
{
    movePlanRow(false);
}

// Brings what depends on the focused row into line with it: the add and delete buttons, the file
// list, both link lists and the cell editor. Without row data it stops after disabling the link
// buttons.
void TxpCurriculumCourseEditForm::PlanGridFocusChanged(QTreeWidgetItem *Row, int Column)
{
    for (QPushButton *b : {AddReqTema, RemoveReqTema, AddNextTema, RemoveNextTema})
        b->setEnabled(false);
    const TContentTreeData *d = RowData(Row);
    if (!d)
        return;
    // Index 0 is the project entry added in buildMainPage, so themes can be added or deleted only
    // in a writable project.
    const bool project = !ReadOnly && cbStatus->currentIndex() == 0;
    AddOrganizationButton->setEnabled(project && (d->RowType == crkTheme || d->RowType == crkTerm ||
                                                  d->RowType == crkSection || d->RowType == crkSelfStudy));
    DeleteOrganizationButton->setEnabled(project && isContentRow(d));
    ShowRowFiles(Row);
    if (isContentRow(d) && !ReadOnly)
        for (QPushButton *b : {AddReqTema, RemoveReqTema, AddNextTema, RemoveNextTema})
            b->setEnabled(true);
    FilterReqThemes(d->Oid);
    FilterNextThemes(d->Oid);
    PlanGrid->viewport()->update();
    // Focus alone opens the editor where PlanGridEditing permits it. An edit already in progress
    // is not started again.
    if (PlanGrid->isVisible() && !PlanGrid->IsEditing()) {
        bool allowed = false;
        PlanGridEditing(Row, Column, allowed);
        if (allowed)
            PlanGrid->EditNode(Row, Column);
    }
}

// Both panels start disabled, so a call without a row ends with an empty list and four disabled
// buttons. In read-only mode files can still be viewed and fetched, but not added or deleted.
void TxpCurriculumCourseEditForm::ShowRowFiles(QTreeWidgetItem *Row)
{
    TemaFiles->clear();
    FilesPanel->setEnabled(false);
    ThemeFilesPanel->setEnabled(false);
    if (const TContentTreeData *d = RowData(Row)) {
        const QString path = RowFolderPath(Row);
        // A row without a folder path causes no request to the server and shows an empty list.
        if (!path.isEmpty()) {
            TStringList list;
            dataModule().qdmConnection()->GetDirectoryListing(path, list);
            for (int i = 0; i < list.Count(); ++i)
                TemaFiles->addItem(list.Strings(i));
        }
        const bool enabled = d->RowType != crkSection;
        FilesPanel->setEnabled(enabled);
        ThemeFilesPanel->setEnabled(enabled);
    }
    // isEnabled also takes the parent widgets into account, so the panel reports false while the
    // form around it is disabled.
    const bool panel = FilesPanel->isEnabled();
    btnSaveFilePlanner->setEnabled(panel);
    btnViewFilePlanner->setEnabled(panel);
    btnAddFilePlanner->setEnabled(panel && !ReadOnly);
    btnDeleteFilePlanner->setEnabled(panel && !ReadOnly);
}

// Oid 0 hides the list but keeps CurrentReqTheme at the last real theme.
void TxpCurriculumCourseEditForm::FilterReqThemes(qint32 Oid)
{
    if (Oid != 0)
        CurrentReqTheme = Oid;
    filterLinkList(ReqThemes, Oid);
}

// Works like FilterReqThemes but keeps a current theme of its own, so the two lists can be
// filtered independently.
void TxpCurriculumCourseEditForm::FilterNextThemes(qint32 Oid)
{
    if (Oid != 0)
        CurrentNextTheme = Oid;
    filterLinkList(NextThemes, Oid);
}
