// The content of a practice by terms: the sections and themes of the
// practice's course structure with the kind of work, the form of current
// control and the hours of each theme.
#include "xpcurriculumpracticeeditformunit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "xpUtilUnit.h"
#include "VirtualStringTree.h"
#include "curricula/xpCourseStructureFormUnit.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include <functional>

// Keeps the practice's content as a tree in PlanGrid: term rows on top, section rows under them,
// and practice rows with editable work type, control form and hours. LoadContentTree builds it
// from one query, the grid callbacks change the node data in place, and SaveContentTree turns it
// into a batch of SQL. Sections are not stored: EnsureSectionChain rebuilds them from the theme
// keys. Numbers and sums live in the same node data, so RecalcContentHours has to run after a
// change of hours and before UpdateContentTotal, which reads the section sums.
TPracticeContentNodeData *TxpCurriculumPracticeEditForm::ContentData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TPracticeContentNodeData>(Node) : nullptr;
}

// A null Parent makes a top-level row, which is how the term rows are added. Data is copied into
// the node's own storage, so the caller may drop its local record.
QTreeWidgetItem *TxpCurriculumPracticeEditForm::addContentRow(QTreeWidgetItem *Parent, const TPracticeContentNodeData &Data)
{
    PVirtualNode node = PlanGrid->AddChild(Parent);
    *ContentData(node) = Data;
    return node;
}

void TxpCurriculumPracticeEditForm::setupPlanGrid()
{
    TVirtualStringTree *g = PlanGrid;
    g->setColumnCount(5);
    g->setHeaderLabels({QStringLiteral("№ п/п"), QStringLiteral("Разделы (этапы) практики"), QStringLiteral("Виды работ на практике"),
                        QStringLiteral("Формы текущего контроля"), QStringLiteral("Трудоемкость (в часах)")});
    g->setColumnWidth(0, 50);
    g->setColumnWidth(1, 320);
    g->setColumnWidth(2, 220);
    g->setColumnWidth(3, 180);
    // The cells hold no text of their own: it is read from the node data during painting, so a
    // change of that data shows after a repaint.
    g->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TPracticeContentNodeData *d = ContentData(Node);
        if (!d)
            return;
        const bool practice = d->Kind == ckPracticeRow;
        switch (Column) {
        case 0:
            Text = practice ? QString::number(d->Number) : QString();
            break;
        case 1:
            Text = d->Title;
            break;
        case 2:
            Text = practice ? d->WorkType : QString();
            break;
        case 3:
            Text = practice ? d->ControlForm : QString();
            break;
        case 4:
            // Hours show on every kind of row: on sections and terms this is the sum left there by
            // RecalcContentHours.
            Text = QString::number(d->Hours);
            break;
        default:
            Text.clear();
        }
    };
    g->OnAdvancedHeaderDraw = [](TVirtualStringTree *Sender, QPainter *Canvas, TColumnIndex, const QRect &Rect) {
        Canvas->fillRect(Rect, Sender->palette().color(QPalette::Button));
    };
    g->OnEditing = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed) {
        PlanGridEditing(Node, Column, Allowed);
    };
    // Column 4 edits the hours as text, which PlanGridNewText parses; column 3 offers the names
    // from ControlForms; column 2, the remaining editable one, gets a plain text editor.
    g->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode, TColumnIndex Column) -> std::shared_ptr<IVTEditLink> {
        if (Column == 4)
            return std::make_shared<TVirtualEditStringLink>(5, QString());
        if (Column == 3)
            return TVirtualEditComboLink::CreateFromList(*ControlForms, nullptr, true);
        return std::make_shared<TVirtualEditStringLink>(0, QString());
    };
    g->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        PlanGridNewText(Node, Column, Text);
    };
    g->OnEdited = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) { PlanGridEdited(Node, Column); };
    g->OnKeyPress = [this](TVirtualStringTree *, QKeyEvent *Event, bool &Handled) { PlanGridKeyPress(Event, Handled); };
    g->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) { PlanGridFocusChanged(Node, Column); };
    connect(AddOrganizationButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AddOrganizationButtonClick"), [this] { AddOrganizationButtonClick(); }); });
    connect(DeleteOrganizationButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteOrganizationButtonClick"), [this] { DeleteOrganizationButtonClick(); }); });
    connect(UpButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("UpButtonClick"), [this] { UpButtonClick(); }); });
    connect(DownButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("DownButtonClick"), [this] { DownButtonClick(); }); });
}

// --- loading

void TxpCurriculumPracticeEditForm::LoadContentTree()
{
    PlanGrid->Clear();
    // The left join on the details keeps a term with no stored rows: it comes back with a null
    // detail key and still gets its term row. Sorting by StrToInt puts term 10 after term 2, where
    // sorting the text would put it before.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select tl.tlid, tl.name as term_name, ccd.id_curriculum_practice_details, ccd.work_type, cf.id as formid, \r\n"
                       "  cf.name as control_form, ccd.hours, ccd.oid, o.title, o.title_index, o.level, ccd.\"order\" \r\n"
                       "from curriculum clm \r\n"
                       "  join termslist tl on tl.tlid in (select qp.tlid from q_demand_practice qp \r\n"
                       "    where qp.q_demand_id = clm.q_demand_id and qp.cid=%2:d) \r\n"
                       "  left join curriculum_practice_details ccd on ccd.tlid=tl.tlid and ccd.oid is not null and "
                       "ccd.id_curriculum_practice=%0:d \r\n"
                       "  left join organizations o on o.oid = ccd.oid \r\n"
                       "  left join control_forms cf on cf.id = ccd.control_form \r\n"
                       "where clm.idcurriculum=%1:d \r\n"
                       "order by StrToInt(tl.\"number\"), ccd.\"order\""),
        {key(), CurriculumId, CourseId}));
    PlanGrid->BeginUpdate();
    QTreeWidgetItem *term = nullptr;
    qint32 number = 0;
    for (; !q->Eof(); q->Next()) {
        const qint32 tlid = q->FieldByName(QStringLiteral("tlid"))->AsInteger();
        // A term row starts when tlid changes, which relies on the query returning the rows of one
        // term together.
        if (!term || ContentData(term)->Id != tlid) {
            TPracticeContentNodeData t;
            t.Kind = ckTermRow;
            t.Id = tlid;
            t.Title = q->FieldByName(QStringLiteral("term_name"))->AsString();
            term = addContentRow(nullptr, t);
        }
        const qint32 row = q->FieldByName(QStringLiteral("id_curriculum_practice_details"))->AsInteger();
        // No detail key means a term without content: its row stays empty and no practice row is
        // made.
        if (row <= 0)
            continue;
        const qint32 oid = q->FieldByName(QStringLiteral("oid"))->AsInteger();
        // The sections above the theme must exist before the row is added, since the returned node
        // becomes its parent.
        QTreeWidgetItem *parent = EnsureSectionChain(TSectionChainMode::Load, term, oid, q->FieldByName(QStringLiteral("level"))->AsInteger());
        TPracticeContentNodeData d;
        d.Kind = ckPracticeRow;
        d.Id = row;
        d.Oid = oid;
        d.Title = q->FieldByName(QStringLiteral("title"))->AsString();
        d.WorkType = q->FieldByName(QStringLiteral("work_type"))->AsString();
        d.ControlFormId = q->FieldByName(QStringLiteral("formid"))->AsInteger();
        d.ControlForm = q->FieldByName(QStringLiteral("control_form"))->AsString();
        TField *hours = q->FieldByName(QStringLiteral("hours"));
        // Hours are whole numbers in the tree: 7.5 would load as 8, and a null as 0.
        d.Hours = hours->IsNull() ? 0 : qint32(std::lround(hours->AsFloat()));
        d.Number = ++number;
        addContentRow(parent, d);
    }
    PlanGrid->EndUpdate();
    PlanGrid->expandAll();
    // The loop sets hours on practice rows alone; sections and terms get their sums from this
    // call.
    RecalcContentHours();
}

// Depth-first search below Row, not counting Row itself: a child is tested before its own subtree
// and the first match wins. Section and practice rows both match by Oid; term rows are passed
// over, as their key is a tlid kept in Id. A null Row finds nothing.
QTreeWidgetItem *TxpCurriculumPracticeEditForm::FindContentNodeByTheme(QTreeWidgetItem *Row, qint32 Oid) const
{
    if (!Row)
        return nullptr;
    for (int i = 0; i < Row->childCount(); ++i) {
        QTreeWidgetItem *child = Row->child(i);
        if (const TPracticeContentNodeData *d = ContentData(child); d && d->Oid == Oid && d->Kind != ckTermRow)
            return child;
        if (QTreeWidgetItem *found = FindContentNodeByTheme(child, Oid))
            return found;
    }
    return nullptr;
}

// Returns the row under which a theme belongs, creating the section rows that are not there yet.
// The lookup given to MissingSections searches this term alone, so the same section may stand
// under several terms.
QTreeWidgetItem *TxpCurriculumPracticeEditForm::EnsureSectionChain(TSectionChainMode, QTreeWidgetItem *TermRow, qint32 Oid,
                                                                   qint32 Level)
{
    QTreeWidgetItem *anchor = TermRow;
    const QList<TMissingSection> missing =
        MissingSections(Oid, Level, [this, TermRow](qint32 Section) { return FindContentNodeByTheme(TermRow, Section); }, anchor);
    // Both when loading (rows come in their order) and when adding, a new
    // section is the last child of its parent.
    QTreeWidgetItem *parent = anchor;
    // The list is walked from its end because the outermost section is its last entry: with
    // missing sections 3 and 2 in that order, row 2 is added under the anchor first and row 3
    // under row 2. With nothing missing the anchor itself is returned.
    for (int i = int(missing.size()) - 1; i >= 0; --i) {
        TPracticeContentNodeData d;
        d.Kind = ckSectionRow;
        d.Oid = missing[i].Oid;
        d.Title = missing[i].Title;
        parent = addContentRow(parent, d);
    }
    return parent;
}

// --- numbers and sums

void TxpCurriculumPracticeEditForm::RecalcContentHours()
{
    // The counter is shared by the whole walk, so numbering does not restart with a term: after
    // three rows in the first term the next one begins at 4. SaveContentTree stores these numbers
    // as the row order.
    qint32 number = 0;
    const std::function<qint32(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *Row) -> qint32 {
        TPracticeContentNodeData *d = ContentData(Row);
        if (Row->childCount() == 0) {
            if (d && d->Kind == ckPracticeRow) {
                d->Number = ++number;
                return d->Hours;
            }
            // A section or term whose last row was deleted sums nothing.
            if (d)
                d->Hours = 0;
            return 0;
        }
        // A row with children takes their sum: themes of 4 and 6 hours give their section 10, and
        // the section passes 10 up to the term.
        qint32 sum = 0;
        for (int i = 0; i < Row->childCount(); ++i)
            sum += walk(Row->child(i));
        if (d)
            d->Hours = sum;
        return sum;
    };
    for (int i = 0; i < PlanGrid->topLevelItemCount(); ++i)
        walk(PlanGrid->topLevelItem(i));
    PlanGrid->viewport()->update();
}

// Adds up the direct children of each term, so the sections must already hold their sums from
// RecalcContentHours. The result is compared with PlannedHours and shown by colour alone: black
// when equal, red when over or under.
void TxpCurriculumPracticeEditForm::UpdateContentTotal()
{
    qint32 total = 0;
    for (int i = 0; i < PlanGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *term = PlanGrid->topLevelItem(i);
        TPracticeContentNodeData *d = ContentData(term);
        qint32 sum = 0;
        for (int j = 0; j < term->childCount(); ++j)
            sum += ContentData(term->child(j))->Hours;
        d->Hours = sum;
        total += d->Hours;
    }
    QPalette p = lblContentTotal->palette();
    p.setColor(QPalette::WindowText, total == PlannedHours ? QColor(Qt::black) : QColor(Qt::red));
    lblContentTotal->setPalette(p);
    PlanGrid->viewport()->update();
}

// --- editing

void TxpCurriculumPracticeEditForm::PlanGridEditing(QTreeWidgetItem *Node, int Column, bool &Allowed)
{
    const TPracticeContentNodeData *d = ContentData(Node);
    // The number follows from the position and the title from the course structure, so neither is
    // editable. Sections and terms refuse as well, because their hours are sums.
    Allowed = !ReadOnly && d && d->Kind == ckPracticeRow && Column >= 2 && Column <= 4;
}

// Takes the edited text into the node data; the database is not touched before SaveContentTree.
void TxpCurriculumPracticeEditForm::PlanGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    TPracticeContentNodeData *d = ContentData(Node);
    if (!d)
        return;
    switch (Column) {
    case 2:
        d->WorkType = Text;
        break;
    case 3: {
        d->ControlForm = Text;
        const int i = ControlForms->IndexOf(Text);
        // The save writes ControlFormId and not the name, so the key has to follow the chosen
        // form.
        if (i >= 0)
            d->ControlFormId = ControlForms->Objects(i).toInt();
        break;
    }
    case 4: {
        bool ok = false;
        const int hours = Text.trimmed().toInt(&ok);
        // Text that is no whole number leaves the earlier hours: " 12 " gives 12, while "12.5" or
        // an empty text changes nothing.
        if (ok) {
            d->Hours = hours;
            RecalcContentHours();
        }
        break;
    }
    default:
        break;
    }
}

// Relies on PlanGridNewText having stored the value and refreshed the section sums, since the
// total is built from them.
void TxpCurriculumPracticeEditForm::PlanGridEdited(QTreeWidgetItem *, int Column)
{
    MarkChanged();
    if (Column == 4)
        UpdateContentTotal();
}

// Enter opens the editor of the focused cell, and so does a printable character; for the
// character, Handled takes the result of EditNode. Escape is marked as handled without doing
// anything.
void TxpCurriculumPracticeEditForm::PlanGridKeyPress(QKeyEvent *Event, bool &Handled)
{
    QTreeWidgetItem *node = PlanGrid->FocusedNode();
    const int column = PlanGrid->FocusedColumn();
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        PlanGrid->EditNode(node, column);
        Handled = true;
    } else if (Event->key() == Qt::Key_Escape) {
        Handled = true;
    } else if (!Event->text().isEmpty() && Event->text().at(0).isPrint()) {
        Handled = PlanGrid->EditNode(node, column);
    }
}

void TxpCurriculumPracticeEditForm::PlanGridFocusChanged(QTreeWidgetItem *Node, int Column)
{
    const bool enabled = !ReadOnly && Node;
    AddOrganizationButton->setEnabled(enabled);
    DeleteOrganizationButton->setEnabled(enabled);
    PlanGrid->viewport()->update();
    // Moving the focus opens the editor at once, so the table can be filled in cell by cell. The
    // IsEditing check avoids opening one while another is still active.
    if (Node && !PlanGrid->IsEditing())
        PlanGrid->EditNode(Node, Column);
}

// --- adding themes

void TxpCurriculumPracticeEditForm::AddOrganizationButtonClick()
{
    QTreeWidgetItem *focused = PlanGrid->FocusedNode();
    if (ReadOnly || !focused)
        return;
    const TPracticeContentNodeData *d = ContentData(focused);
    // The picker is preset to the focused section or theme; a term row has no theme key, so 0 is
    // used.
    SectionPreset = d && d->Kind != ckTermRow ? d->Oid : 0;
    ShowThemePicker(CurriculumId, CourseId, [this](QObject *s) { UpdatePickerSelectButton(s); });
}

void TxpCurriculumPracticeEditForm::UpdatePickerSelectButton(QObject *Sender)
{
    TxpCourseStructureForm *picker = ThemePickerOf(Sender);
    if (!picker)
        return;
    // The picker's edit controls are enabled for exactly one selected row; PickerSelectionChanged
    // below runs whatever the number.
    picker->UpdateEditControls(picker->Grid->GetSelectedNodes().size() == 1);
    PickerSelectionChanged(picker);
}

// Lists the theme keys below Row in tree order, sections as well as practice rows, with Row itself
// left out. AddThemes uses it to know what a term already holds.
QList<qint32> TxpCurriculumPracticeEditForm::CollectContentThemes(QTreeWidgetItem *Row) const
{
    QList<qint32> oids;
    const std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
        for (int i = 0; i < n->childCount(); ++i) {
            if (const TPracticeContentNodeData *d = ContentData(n->child(i)); d && (d->Kind == ckPracticeRow || d->Kind == ckSectionRow))
                oids.append(d->Oid);
            walk(n->child(i));
        }
    };
    if (Row)
        walk(Row);
    return oids;
}

// Adds the picked themes to the term of the focused row, wherever in that term the focus is.
// Without a focused row or with an empty list nothing happens.
void TxpCurriculumPracticeEditForm::AddThemes(const QList<qint32> &Oids)
{
    QTreeWidgetItem *focused = PlanGrid->FocusedNode();
    const TPracticeContentNodeData *fd = ContentData(focused);
    if (Oids.isEmpty() || !fd)
        return;
    // The term is found once, before the loop, because the loop moves the focus to the rows it
    // adds.
    QTreeWidgetItem *term = focused;
    while (term && ContentData(term)->Kind != ckTermRow)
        term = term->parent();
    if (!term)
        return;
    // The list covers this term alone, so a theme standing in another term is not in it.
    QList<qint32> present = CollectContentThemes(term);
    for (qint32 oid : Oids) {
        qint32 level = 0;
        QString title, code;
        // A false result skips this theme and goes on with the next one.
        if (!TakePickedTheme(oid, present, title, code, level))
            continue;
        QTreeWidgetItem *parent = EnsureSectionChain(TSectionChainMode::Insert, term, oid, level);
        TPracticeContentNodeData d;
        d.Kind = ckPracticeRow;
        d.Oid = oid;
        d.Title = title;
        QTreeWidgetItem *row = addContentRow(parent, d);
        // With keys 5, 8, -3 in the term and a new 12, the row is moved before -3, giving 5, 8,
        // 12, -3. The loop stops short of the last child, which is the new row itself.
        if (parent == term && term->childCount() > 1) {
            // Rows of negative theme keys stay after the themes.
            for (int i = 0; i < term->childCount() - 1; ++i)
                if (ContentData(term->child(i))->Oid < 0) {
                    PlanGrid->MoveTo(row, term->child(i), TVTNodeAttachMode::amInsertBefore);
                    break;
                }
        }
        PlanGrid->SetFocusedNode(row);
    }
    PlanGrid->SetExpanded(term, true);
    term->setExpanded(true);
    MarkChanged();
    // The new rows get their numbers here.
    RecalcContentHours();
}

// --- deleting and moving

void TxpCurriculumPracticeEditForm::DeleteOrganizationButtonClick()
{
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    if (row && ConfirmYesNo(QStringLiteral("Удалить выделенную запись?"))) {
        // Deleting a section or term takes its whole subtree along. The stored rows go at the next
        // save, when their keys are missing from the kept list.
        PlanGrid->DeleteNode(row);
        MarkChanged();
        RecalcContentHours();
        UpdateContentTotal();
    }
    PlanGrid->viewport()->update();
}

// Swaps the focused practice row with its neighbour under the same parent. At the first or last
// place it does nothing, so a row cannot leave its section or term this way.
void TxpCurriculumPracticeEditForm::movePracticeRow(bool Up)
{
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    TPracticeContentNodeData *d = ContentData(row);
    if (!d || d->Kind != ckPracticeRow)
        return;
    QTreeWidgetItem *parent = row->parent();
    const int index = parent ? parent->indexOfChild(row) : PlanGrid->indexOfTopLevelItem(row);
    const int other = Up ? index - 1 : index + 1;
    const int count = parent ? parent->childCount() : PlanGrid->topLevelItemCount();
    if (other < 0 || other >= count)
        return;
    QTreeWidgetItem *sibling = parent ? parent->child(other) : PlanGrid->topLevelItem(other);
    PlanGrid->MoveTo(row, sibling, Up ? TVTNodeAttachMode::amInsertBefore : TVTNodeAttachMode::amInsertAfter);
    // For two practice rows, swapping the numbers keeps them ascending without a full walk: rows 3
    // and 4 change places and still read 3 and 4.
    if (TPracticeContentNodeData *s = ContentData(sibling))
        std::swap(d->Number, s->Number);
    PlanGrid->SetFocusedNode(row);
    PlanGrid->viewport()->update();
}

void TxpCurriculumPracticeEditForm::UpButtonClick()
{
    movePracticeRow(true);
}

void TxpCurriculumPracticeEditForm::DownButtonClick()
{
    movePracticeRow(false);
}

// --- saving

QString TxpCurriculumPracticeEditForm::ContentRowStatement(QTreeWidgetItem *Row, qint32 Term) const
{
    const TPracticeContentNodeData *d = ContentData(Row);
    // Update and insert together cover both cases. For a stored row the update works and the
    // insert finds the key and does nothing; for a new row the update matches nothing and the
    // insert runs. The update leaves tlid alone, since rows move only among siblings. A control
    // form of 0 is stored as NULL.
    return xp::format(
        QStringLiteral("update curriculum_practice_details set  oid=%2:d,work_type=%4:s, control_form=nullif(%5:d,0), hours=%6:d,  "
                       "\"order\" = %3:d where id_curriculum_practice = %0:d   and id_curriculum_practice_details = %1:d; insert into "
                       "curriculum_practice_details   (id_curriculum_practice,tlid, oid, \"order\", work_type,control_form,hours) select "
                       "%0:d,%7:d, %2:d, %3:d, %4:s, nullif(%5:d,0), %6:d where not exists(select id_curriculum_practice_details from "
                       "curriculum_practice_details  where id_curriculum_practice = %0:d      and id_curriculum_practice_details = %1:d); "),
        {key(), d->Id, d->Oid, d->Number, SqlStringLiteral(d->WorkType), d->ControlFormId, d->Hours, Term});
}

// Adds a statement for each childless practice row; sections and terms are not written. Term is
// passed by reference: a term row sets it and the rows below read it. Keys gathers the stored rows
// that must survive the delete in SaveContentTree.
void TxpCurriculumPracticeEditForm::AddContentRowStatements(QTreeWidgetItem *Row, qint32 &Term, QString &Keys,
                                                            QStringList &Statements) const
{
    const TPracticeContentNodeData *d = ContentData(Row);
    if (!d)
        return;
    if (d->Kind == ckTermRow)
        Term = d->Id;
    if (Row->childCount() > 0) {
        for (int i = 0; i < Row->childCount(); ++i)
            AddContentRowStatements(Row->child(i), Term, Keys, Statements);
        return;
    }
    if (d->Kind != ckPracticeRow)
        return;
    if (d->Id > 0)
        Keys += u',' + QString::number(d->Id);
    Statements << ContentRowStatement(Row, Term);
}

void TxpCurriculumPracticeEditForm::SaveContentTree()
{
    // The numbers written as the row order come from here, so this has to precede the building of
    // the statements.
    RecalcContentHours();
    // Starting with 0 keeps the NOT IN list valid when no row is stored yet; rows 12 and 15 make
    // it 0,12,15.
    QString keys = QStringLiteral("0");
    QStringList statements;
    qint32 term = 0;
    for (int i = 0; i < PlanGrid->topLevelItemCount(); ++i)
        AddContentRowStatements(PlanGrid->topLevelItem(i), term, keys, statements);
    // The delete stands first in the batch: new rows have no key in the list, so inserting them
    // before it would lose them.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM curriculum_practice_details WHERE id_curriculum_practice=%d AND "
                                  "id_curriculum_practice_details NOT IN (%s); "),
                   {key(), keys})
        + statements.join(QString()));
}
