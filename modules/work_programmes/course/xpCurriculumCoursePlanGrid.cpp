// The content tab's plan grid: terms, their sections, themes and
// attestation rows, the hours by lesson type against the curriculum, and
// how the grid is read and written.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Colors.h"
#include "Format.h"
#include "VirtualStringTree.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpContentTreeData.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

// Columns 0 to 6 are fixed and the lesson types start right after them. The number must match the
// length of the fixed caption list in setPlanColumns, or captions and tags land on the wrong
// columns.
const int kFirstLessonColumn = 7;
const int kRowHeight = 23;
// Separates the two lines of a cell. Rows that can show such a text are measured at double height
// in buildPlanGrid.
const QString kCrLf = QStringLiteral("\r\n");

// The row colours are in TColor layout, with blue in the high byte and red in the low one, so
// 0xBBBBFF is a pink. They must pass through tcolorToQColor before Qt sees them.
const qint32 kGreen = 0x8BFCC4;
const qint32 kPink = 0xBBBBFF;
const qint32 kPaleBlue = 0xFFFBF0;
const qint32 kLightGrey = 0xEEEEEE;
const qint32 kLavender = 0xFFCCF0;

// Indexed by the attestation kind, 1 to 4, as the exam_type column returns it. Index 0 is a
// filler, since no kind has that number, and the order must follow the numbers in the attestation
// query of LoadPlanGrid.
const char *const kAttestationNames[] = {"", "Зачёт без оценки", "Зачёт с оценкой", "Экзамен", "Курс. работа"};

// Rounds to two decimals, so that the residue of binary sums does not count as a difference:
// 2.4999999 and 2.5 both become 2.5.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives 0.3, and the g format drops
// trailing zeros, so 36.0 gives 36. PlanCellText relies on zero coming out as exactly "0".
QString floatText(double v)
{
    return QString::number(v, 'g', 15);
}

// Takes programme minus curriculum: green when they agree to two decimals, pink when the programme
// has more, pale blue when it has less. With 60 hours against 54 the difference of 6 is pink.
QColor comparisonColor(double Difference)
{
    const double d = round2(Difference);
    return xp::tcolorToQColor(d == 0 ? kGreen : d > 0 ? kPink : kPaleBlue);
}

// The float columns open with the row's value, not the shown text.
class TPlanCellEditLink : public TVirtualEditStringLink
{
public:
    TPlanCellEditLink(const QString &StartText) : TVirtualEditStringLink(4, QStringLiteral("0123456789")), m_start(StartText) {}
    bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override
    {
        // The base class goes first, because the text set below has to replace the one the base
        // has prepared. If the base refuses the edit, the link refuses it too.
        if (!TVirtualEditStringLink::PrepareEdit(tree, node, column))
            return false;
        // A null string, unlike an empty one, means that no start text was given, and the editor
        // then keeps what the base class put there.
        if (!m_start.isNull())
            SetText(m_start);
        return true;
    }

private:
    QString m_start;
};

} // namespace

// Each node holds a slot with a pointer to its data. A null row and a row whose slot is still
// empty both give nullptr, so callers can pass the result of a failed search straight in and test
// once.
TContentTreeData *TxpCurriculumCourseEditForm::RowData(QTreeWidgetItem *Row)
{
    if (!Row)
        return nullptr;
    TContentTreeData **p = TVirtualStringTree::GetNodeData<TContentTreeData *>(Row);
    return p ? *p : nullptr;
}

// Wires the grid's events to the methods of this form and creates the columns last, since
// setPlanColumns works on PlanGrid. The rows come later, from LoadPlanGrid.
void TxpCurriculumCourseEditForm::buildPlanGrid(QWidget *Parent)
{
    PlanGrid = new TVirtualStringTree(Parent);
    PlanGrid->setObjectName(QStringLiteral("PlanGrid"));
    PlanGrid->DefaultNodeHeight = kRowHeight;
    PlanGrid->header()->setMinimumHeight(60);
    PlanGrid->header()->setDefaultAlignment(Qt::AlignCenter);
    PlanGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    PlanGrid->setUniformRowHeights(false);
    PlanGrid->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        Text = PlanCellText(Node, Column);
    };
    // The row owns the data object that addPlanRow allocates, and this is where it is released.
    // Clearing the slot keeps a later RowData call from returning a dangling pointer.
    PlanGrid->OnFreeNode = [](TVirtualStringTree *, PVirtualNode Node) {
        TContentTreeData **p = TVirtualStringTree::GetNodeData<TContentTreeData *>(Node);
        delete *p;
        *p = nullptr;
    };
    PlanGrid->OnMeasureItem = [](TVirtualStringTree *, QPainter *, PVirtualNode Node, int &Height) {
        // Term rows are doubled as well, because their column 3 can show the actual hours with the
        // planned hours in brackets beneath.
        const TContentTreeData *d = RowData(Node);
        // The total row and the self-study title take two lines.
        Height = d && (d->RowType == crkTotal || d->RowType == crkSelfStudy || d->RowType == crkTerm) ? 2 * kRowHeight
                                                                                                       : kRowHeight;
    };
    PlanGrid->OnEditing = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed) {
        PlanGridEditing(Node, Column, Allowed);
    };
    PlanGrid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode Node,
                                      TColumnIndex Column) -> std::shared_ptr<IVTEditLink> {
        const TContentTreeData *d = RowData(Node);
        const int tag = ColumnTag(Column);
        // Stays null for the lesson type and self-study columns, which open with the base editor's
        // own text. The session and interim columns need the stored number: a cell that shows
        // "(9)" opens with 9, since the brackets would not parse back into a number.
        QString start;
        if (d && tag == -3)
            start = floatText(d->ExamPeriod);
        else if (d && tag == -1)
            start = floatText(d->IntermTest);
        return std::make_shared<TPlanCellEditLink>(start);
    };
    PlanGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        PlanGridNewText(Node, Column, Text);
    };
    PlanGrid->OnEdited = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) {
        PlanGridEdited(Node, Column);
    };
    PlanGrid->OnKeyPress = [this](TVirtualStringTree *, QKeyEvent *Event, bool &Handled) {
        PlanGridKeyPress(Event, Handled);
    };
    PlanGrid->OnPaintText = [this](TVirtualStringTree *, QFont &Font, PVirtualNode Node, TColumnIndex Column) {
        PlanGridPaintText(Font, Node, Column);
    };
    PlanGrid->OnBeforeCellPaint = [this](TVirtualStringTree *, QPainter *Canvas, PVirtualNode Node, TColumnIndex Column,
                                         TVTCellPaintMode, const QRect &CellRect, QRect &) {
        // An invalid colour means that the cell has no colour of its own, and the grid's normal
        // background stays.
        const QColor c = PlanCellColor(Node, Column);
        if (!c.isValid())
            return;
        Canvas->fillRect(CellRect, c);
        Canvas->setPen(QPen(Qt::black, 1));
        Canvas->drawRect(CellRect.adjusted(-1, -1, 0, 0));
    };
    PlanGrid->OnAdvancedHeaderDraw = [this](TVirtualStringTree *, QPainter *Canvas, TColumnIndex Column,
                                            const QRect &Rect) {
        const QColor c = PlanHeaderColor(Column);
        if (!c.isValid())
            return;
        Canvas->fillRect(Rect, c);
        Canvas->setPen(QPen(Qt::black, 1));
        Canvas->drawRect(Rect.adjusted(0, 0, -1, -1));
    };
    PlanGrid->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) {
        PlanGridFocusChanged(Node, Column);
    };
    setPlanColumns();
}

// Lays out the columns for the current LessonTypes and stores a tag in the header's UserRole: 0
// for a fixed column, the type id for a lesson type, -1 to -4 for the four tail columns. The other
// methods recognise a column by this tag, because the tail moves with the number of types. With
// three types there are 14 columns: 0 to 6 fixed, 7 to 9 types, 10 to 13 tail.
void TxpCurriculumCourseEditForm::setPlanColumns()
{
    const int n = LessonTypes.Count();
    PlanGrid->setColumnCount(kFirstLessonColumn + n + 4);
    QTreeWidgetItem *h = PlanGrid->headerItem();
    const QStringList fixed = {QStringLiteral("Код"),
                               QStringLiteral("Номера и наименование разделов и тем"),
                               QStringLiteral("Объем программы, без сессии"),
                               QStringLiteral("Всего занятий с препод."),
                               QStringLiteral("colHoursWithLecturer_Plan"),
                               QStringLiteral("colHoursWithLecturer_Fact"),
                               QStringLiteral("ColRowType")};
    for (int c = 0; c < fixed.size(); ++c) {
        h->setText(c, fixed[c]);
        h->setData(c, Qt::UserRole, 0);
    }
    // Columns 4 to 6 carry raw captions and stay hidden. They still take up positions, so the
    // lesson types begin at 7.
    for (int c = 4; c <= 6; ++c)
        PlanGrid->setColumnHidden(c, true);
    PlanGrid->setColumnWidth(1, 200);
    for (int i = 0; i < n; ++i) {
        const int c = kFirstLessonColumn + i;
        h->setText(c, LessonTypes.Strings(i));
        h->setData(c, Qt::UserRole, LessonTypes.Objects(i).toInt());
        h->setTextAlignment(c, Qt::AlignCenter);
        PlanGrid->setColumnWidth(c, 40);
    }
    const int tail = kFirstLessonColumn + n;
    // The session is given in hours at education levels 1 and 3 and in credit units at the others.
    // UpdateExamPeriodCaption applies the same rule, so the two have to change together.
    const QString exam = EducationLevel == 1 || EducationLevel == 3 ? QStringLiteral("Сессия, час")
                                                                     : QStringLiteral("Сессия, з.е.");
    const QStringList tailCaptions = {QStringLiteral("Зач.в теч.сем."), QStringLiteral("СР"), exam, QStringLiteral("Файлы")};
    for (int i = 0; i < 4; ++i) {
        h->setText(tail + i, tailCaptions[i]);
        // Gives -1 to the interim test, -2 to self-study, -3 to the session and -4 to the files
        // column. These numbers are compared literally in the text, colour, editing and
        // saving-back code, so reordering the captions means renumbering there too.
        h->setData(tail + i, Qt::UserRole, -1 - i);
    }
}

// Returns 0 for a column out of range or before the grid exists. That is also the tag of the fixed
// columns, so callers treat such a column as one without an editable value.
int TxpCurriculumCourseEditForm::ColumnTag(int Column) const
{
    if (!PlanGrid || Column < 0 || Column >= PlanGrid->columnCount())
        return 0;
    return PlanGrid->headerItem()->data(Column, Qt::UserRole).toInt();
}

// Searches from the left and returns -1 when no column has the tag.
int TxpCurriculumCourseEditForm::TagColumn(int Tag) const
{
    for (int c = 0; c < PlanGrid->columnCount(); ++c)
        if (ColumnTag(c) == Tag)
            return c;
    return -1;
}

// Renames the session column in place when the education level changes, without rebuilding the
// columns. It looks the column up by tag, because its index depends on the number of lesson types,
// and does nothing while there is no grid or no such column.
void TxpCurriculumCourseEditForm::UpdateExamPeriodCaption()
{
    if (!PlanGrid)
        return;
    const int c = TagColumn(-3);
    if (c >= 0)
        PlanGrid->headerItem()->setText(c, EducationLevel == 1 || EducationLevel == 3 ? QStringLiteral("Сессия, час")
                                                                                       : QStringLiteral("Сессия, з.е."));
}

// Creates the node and its data together; a null Parent makes a top-level row. The data is built
// from LessonTypes, so that list has to be filled before the first row is added.
QTreeWidgetItem *TxpCurriculumCourseEditForm::addPlanRow(QTreeWidgetItem *Parent, quint8 Kind)
{
    PVirtualNode node = PlanGrid->AddChild(Parent);
    auto *d = new TContentTreeData(LessonTypes);
    d->RowType = Kind;
    *TVirtualStringTree::GetNodeData<TContentTreeData *>(node) = d;
    // Qt opens an editor only on an item with this flag. Which cells may really be edited is
    // decided by PlanGridEditing.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

namespace {

// Looks at top-level rows only. The hidden curriculum row has the kind crkTotal as well, but it is
// a child of the total row and so cannot be mistaken for it.
QTreeWidgetItem *topRowOfKind(const TVirtualStringTree *Grid, quint8 Kind)
{
    for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
        const TContentTreeData *d = TxpCurriculumCourseEditForm::RowData(Grid->topLevelItem(i));
        if (d && d->RowType == Kind)
            return Grid->topLevelItem(i);
    }
    return nullptr;
}

// The loaders read their records in descending order and push each new row to the front, which
// leaves the rows in ascending order: records 3, 2, 1 end up as 1, 2, 3. A top-level row has no
// parent and stays where it is.
void moveToFirstPlace(QTreeWidgetItem *Row)
{
    QTreeWidgetItem *parent = Row->parent();
    if (!parent || parent->indexOfChild(Row) == 0)
        return;
    parent->removeChild(Row);
    parent->insertChild(0, Row);
}

} // namespace

QTreeWidgetItem *TxpCurriculumCourseEditForm::TotalRow() const
{
    return PlanGrid ? topRowOfKind(PlanGrid, crkTotal) : nullptr;
}

// The curriculum's own figures sit in a hidden row, the first child of the total row. The result
// is null until LoadPlanGrid has found curriculum data, and callers have to allow for that.
QTreeWidgetItem *TxpCurriculumCourseEditForm::CurriculumRow() const
{
    QTreeWidgetItem *total = TotalRow();
    return total && total->childCount() > 0 ? total->child(0) : nullptr;
}

QTreeWidgetItem *TxpCurriculumCourseEditForm::SelfStudyRow() const
{
    return PlanGrid ? topRowOfKind(PlanGrid, crkSelfStudy) : nullptr;
}

// Climbs to the top-level row and returns it only if it is a term. Rows under the total or the
// self-study list give nullptr, which keeps them out of the term colouring and the term sums.
QTreeWidgetItem *TxpCurriculumCourseEditForm::TermOfRow(QTreeWidgetItem *Row) const
{
    QTreeWidgetItem *top = Row;
    while (top && top->parent())
        top = top->parent();
    const TContentTreeData *d = RowData(top);
    return d && d->RowType == crkTerm ? top : nullptr;
}

// A term is identified by the pair of tlid and eyid; neither is enough alone.
QTreeWidgetItem *TxpCurriculumCourseEditForm::FindTermRow(qint32 Tlid, qint32 Eyid) const
{
    for (int i = 0; i < PlanGrid->topLevelItemCount(); ++i) {
        const TContentTreeData *d = RowData(PlanGrid->topLevelItem(i));
        if (d && d->RowType == crkTerm && d->Tlid == Tlid && d->Eyid == Eyid)
            return PlanGrid->topLevelItem(i);
    }
    return nullptr;
}

// Searches the descendants depth first, not Parent itself. Only themes and sections are compared,
// because attestation rows keep a negated kind in Oid instead of a real one.
QTreeWidgetItem *TxpCurriculumCourseEditForm::FindContentRow(QTreeWidgetItem *Parent, qint32 Oid) const
{
    if (!Parent)
        return nullptr;
    for (int i = 0; i < Parent->childCount(); ++i) {
        QTreeWidgetItem *c = Parent->child(i);
        const TContentTreeData *d = RowData(c);
        if (d && (d->RowType == crkTheme || d->RowType == crkSection) && d->Oid == Oid)
            return c;
        if (QTreeWidgetItem *found = FindContentRow(c, Oid))
            return found;
    }
    return nullptr;
}

// Sections count as well as themes, at any depth, while attestation rows do not. SavePlanGrid uses
// the answer to choose whether a term's own test values are written or set to NULL.
bool TxpCurriculumCourseEditForm::HasThemeRows(QTreeWidgetItem *Row) const
{
    if (!Row)
        return false;
    for (int i = 0; i < Row->childCount(); ++i) {
        const TContentTreeData *d = RowData(Row->child(i));
        if ((d && (d->RowType == crkTheme || d->RowType == crkSection)) || HasThemeRows(Row->child(i)))
            return true;
    }
    return false;
}

// Builds the folder of a row from its ancestors: the top row supplies the template and the nearest
// content row the oid. For course 12, eyid 3, tlid 5 and oid 40 the path is
// curriculum-course-details\12\3-5\40\, and for the term itself the last part is 0. The row must
// already hang in its place, with its ids set. An empty result means that the row has no folder.
QString TxpCurriculumCourseEditForm::RowFolderPath(QTreeWidgetItem *Row) const
{
    QString tmpl;
    qint32 tlid = 0, eyid = 0, oid = 0;
    bool haveOid = false;
    for (QTreeWidgetItem *n = Row; n; n = n->parent()) {
        const TContentTreeData *d = RowData(n);
        if (!d)
            continue;
        switch (d->RowType) {
        case crkTerm:
            tmpl = QStringLiteral("curriculum-course-details\\%d\\%d-%d\\%d\\");
            tlid = d->Tlid;
            eyid = d->Eyid;
            break;
        case crkSelfStudy:
            tmpl = QStringLiteral("curriculum-course-homework-details\\%0:d\\%3:d\\");
            break;
        case crkSection:
        case crkTheme:
        case crkAttestation:
            // The walk goes upwards, so the first oid met belongs to the row itself. The sections
            // above it must not overwrite it.
            if (!haveOid) {
                oid = d->Oid;
                haveOid = true;
            }
            break;
        case crkTotal:
            return QString();
        default:
            break;
        }
    }
    if (tmpl.isEmpty())
        return QString();
    return xp::format(tmpl, {qint32(xp::varToInt64(ID)), eyid, tlid, oid});
}

// Asks for a directory listing on each call, so the callers keep the number in FileCount instead
// of calling this while painting. A row without a folder counts as 0 and causes no request.
int TxpCurriculumCourseEditForm::CountRowFiles(QTreeWidgetItem *Row)
{
    const QString path = RowFolderPath(Row);
    if (path.isEmpty())
        return 0;
    TStringList list;
    dataModule().qdmConnection()->GetDirectoryListing(path, list);
    return list.Count();
}

// Returns an SQL literal with its quotes, ready to be spliced into a statement. The flag follows
// the counted files, not the Files value read from the database.
QString TxpCurriculumCourseEditForm::FilesFlagLiteral(const TContentTreeData *Data)
{
    return Data && Data->FileCount > 0 ? QStringLiteral("'TRUE'") : QStringLiteral("'FALSE'");
}

// --- building

QTreeWidgetItem *TxpCurriculumCourseEditForm::EnsureSectionChain(TSectionChainMode Mode, QTreeWidgetItem *Container,
                                                                 qint32 Oid, qint32 Level)
{
    // Found before any section is added, as it marks the place that new sections must stay above
    // when the user adds content.
    QTreeWidgetItem *firstAttestation = nullptr;
    for (int i = 0; i < Container->childCount() && !firstAttestation; ++i)
        if (const TContentTreeData *d = RowData(Container->child(i)); d && d->RowType == crkAttestation)
            firstAttestation = Container->child(i);
    // The deepest section that already exists, or the container itself if there is none. New
    // sections are hung beneath it, and it is the result when nothing is missing.
    QTreeWidgetItem *anchor = Container;
    const QList<TMissingSection> missing =
        MissingSections(Oid, Level, [this, Container](qint32 Section) { return FindContentRow(Container, Section); }, anchor);
    QTreeWidgetItem *parent = anchor;
    // Runs backwards because the last entry is the outermost section. With B last and C before it,
    // B goes under the anchor, C goes under B, and C is returned as the parent for the theme.
    for (int i = int(missing.size()) - 1; i >= 0; --i) {
        QTreeWidgetItem *row = addPlanRow(parent, crkSection);
        TContentTreeData *d = RowData(row);
        d->Oid = missing[i].Oid;
        d->Title = missing[i].Title;
        d->Code = missing[i].Code;
        // Loading goes through the records from last to first, so a new section goes to the front
        // like the themes. Otherwise a section directly under the container is put before the
        // first attestation row, which keeps the attestations at the end; deeper ones stay last in
        // their parent.
        if (Mode == TSectionChainMode::Load)
            moveToFirstPlace(row);
        else if (parent == Container && firstAttestation)
            PlanGrid->MoveTo(row, firstAttestation, TVTNodeAttachMode::amInsertBefore);
        // Comes after the oid is set and the row is placed, because the folder path is read from
        // both.
        d->FileCount = CountRowFiles(row);
        parent = row;
    }
    return parent;
}

// Rebuilds the grid from the database in a fixed order: lesson types and columns, the total with
// the curriculum figures, terms with attestations, self-study, themes, then the sums. Returns true
// when at least one attestation row has no stored record yet, and false when there is none or the
// curriculum query is empty.
bool TxpCurriculumCourseEditForm::LoadPlanGrid(bool)
{
    bool result = false;
    // Frees the old rows, with their data, before LessonTypes is refilled, since that data was
    // built on the old list.
    PlanGrid->Clear();
    const qint32 key = qint32(xp::varToInt64(ID));
    TxpDataModule &dm = dataModule();
    // Shared by the early and the normal exit, so that the sums and the repaint follow the rows in
    // both cases.
    const auto finish = [this] {
        for (int i = 0; i < PlanGrid->topLevelItemCount(); ++i)
            if (const TContentTreeData *d = RowData(PlanGrid->topLevelItem(i)); d && d->RowType == crkTerm)
                RecalcRow(PlanGrid->topLevelItem(i));
        RecalcTotals();
    };

    // Lesson types of the programme's level.
    LessonTypes.Clear();
    // The alias becomes the item's text and the type id its object; setPlanColumns reads the
    // caption and the tag back from these. The order by sorting sets the order of the columns.
    dm.SetItemsFromSQL(
        &LessonTypes,
        QStringLiteral("SELECT e.typeid, e.alias FROM curriculum_course cc "
                       "INNER JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
                       "INNER JOIN curriculum c ON c.idcurriculum = cd.idcurriculum "
                       "INNER JOIN qualif_demands qd ON qd.q_demand_id = c.q_demand_id "
                       "INNER JOIN MilitaryProfession mp ON mp.mpid = qd.mpid "
                       "INNER JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
                       "INNER JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
                       "INNER JOIN program_lesson_classes plc ON plc.ps_id = ps.ps_id "
                       "INNER JOIN eventtools e ON e.typeid = plc.lesson_class "
                       "WHERE cc.id_curriculum_course = ")
            + QString::number(key) + QStringLiteral("  AND plc.active ") + QStringLiteral("GROUP BY plc.sorting, e.typeid,  e.alias ")
            + QStringLiteral("ORDER BY plc.sorting; "),
        false, false);
    // The number of columns depends on the list just loaded, so they are laid out again before any
    // row is added.
    setPlanColumns();

    // With the table closed there is no current curriculum detail, and the query below is run with
    // 0.
    const qint32 detail = Table->Active() ? Table->FieldByName(QStringLiteral("id_curr_detail"))->AsInteger() : 0;
    std::unique_ptr<TqdmQuery> cq = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT lesson_class, SUM(units) as units, SUM(independent_work) AS independent_work, test, interm_test, "
            "labour_intensity_hrs FROM ("
            "SELECT plc.lesson_class, cda.units, "
            "(SELECT COALESCE(max(sts.trim_time), 0) FROM study_by_terms sts WHERE sts.id_curr_detail = cd.id_curr_detail "
            "AND sts.tt_type = 's' AND sts.cathedra IS NULL) AS independent_work, cd.test, cd.interm_test, "
            "CASE ed.\"Gen_GOS\" "
            "WHEN '2' THEN coalesce(dd.labour_intensity, 0)+coalesce(dr.labour_intensity,0) "
            "WHEN '3' THEN coalesce(dd.hours, dd.labour_intensity * clm.intensity_unit_hrs, 36)+coalesce(dr.labour_intensity,0) "
            "WHEN '3+' THEN coalesce(dd.hours, dd.labour_intensity * clm.intensity_unit_hrs, 36)+coalesce(dr.labour_intensity,0) "
            "WHEN '3++' THEN coalesce(dd.hours, dd.labour_intensity * clm.intensity_unit_hrs, 36)+coalesce(dr.labour_intensity,0) "
            "- (cd.test) * case coalesce(ps.education_level,1) when 1 then coalesce(clm.intensity_unit_hrs, 36) else 1 end "
            "ELSE 0 END AS labour_intensity_hrs "
            "FROM curriculum_detail cd "
            "INNER JOIN curriculum clm ON clm.idcurriculum = cd.idcurriculum "
            "INNER JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id "
            "INNER JOIN militaryprofession mp ON mp.mpid = qd.mpid "
            "INNER JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
            "INNER JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
            "INNER JOIN program_lesson_classes plc ON plc.ps_id = ps.ps_id "
            "LEFT JOIN curr_detail_assign cda ON cda.idcurriculum = cd.idcurriculum AND cda.cid = %0:d "
            "AND cda.lesson_class = plc.lesson_class "
            "LEFT JOIN q_demand_disciplines dd ON dd.q_demand_id = clm.q_demand_id AND dd.cid = cd.cid "
            "LEFT JOIN q_demand_req dr ON dr.q_demand_id = clm.q_demand_id AND dr.cid = cd.cid "
            "WHERE cd.id_curr_detail = %1:d AND plc.active) t "
            "GROUP BY lesson_class, labour_intensity_hrs, test, interm_test;"),
        {CourseId, detail}));
    // Without curriculum figures no rows are built at all, not even the total, so the methods that
    // look for the total or curriculum row have to cope with null.
    if (cq->Eof()) {
        finish();
        return false;
    }

    QTreeWidgetItem *total = addPlanRow(nullptr, crkTotal);
    RowData(total)->Title = QStringLiteral("Всего по дисциплине") + kCrLf + QStringLiteral("(по учеб. плану)");
    // Holds the planned figures as an ordinary row, so that they can be read by lesson type like
    // those of the programme. It has to remain the first child of the total, where CurriculumRow
    // looks for it.
    QTreeWidgetItem *plan = addPlanRow(total, crkTotal);
    plan->setHidden(true);
    TContentTreeData *pd = RowData(plan);
    for (; !cq->Eof(); cq->Next()) {
        // There is one record per lesson type, and the hours are stored under that type. The three
        // values below come with every record, so they are simply overwritten each time.
        pd->Hours->SetHours(cq->FieldByName(QStringLiteral("lesson_class"))->AsInteger(),
                            cq->FieldByName(QStringLiteral("units"))->AsInteger());
        pd->IntermTest = round2(cq->FieldByName(QStringLiteral("interm_test"))->AsFloat());
        pd->IndependentWork = round2(cq->FieldByName(QStringLiteral("independent_work"))->AsFloat());
        pd->ExamPeriod = round2(cq->FieldByName(QStringLiteral("test"))->AsFloat());
    }

    // Terms with their attestation rows.
    std::unique_ptr<TqdmQuery> tq = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT tl.tlid, tl.eyid, tl.name, ccd.id_curriculum_course_details, COALESCE(stt.trim_time, "
            "ROUND(sti.trim_time * COALESCE(NULLIF(c.intensity_unit_hrs, 0), 36)), 0) AS trim_time, "
            "ccd.test, ccd.interm_test, ccd.files, ccd.\"order\", sts.trim_time AS independent_work "
            "FROM curriculum_detail cd "
            "INNER JOIN curriculum c ON c.idcurriculum = cd.idcurriculum "
            "INNER JOIN termslist tl ON EXISTS (SELECT 1 FROM study_by_terms s WHERE s.id_curr_detail = cd.id_curr_detail "
            "AND s.tlid = tl.tlid AND s.eyid = tl.eyid AND s.tt_type IN ('t', 'i', 's') AND s.trim_time > 0) "
            "OR tl.tlid = ANY (COALESCE(cd.fin_exam, '{}') || COALESCE(cd.fin_test, '{}') "
            "|| COALESCE(cd.fin_test_with_grade, '{}') || COALESCE(cd.fin_test_work, '{}')) "
            "LEFT JOIN study_by_terms stt ON stt.id_curr_detail = cd.id_curr_detail AND stt.tlid = tl.tlid "
            "AND stt.eyid = tl.eyid AND stt.tt_type = 't' AND stt.cathedra IS NULL AND stt.trim_time > 0 "
            "LEFT JOIN study_by_terms sti ON sti.id_curr_detail = cd.id_curr_detail AND sti.tlid = tl.tlid "
            "AND sti.eyid = tl.eyid AND sti.tt_type = 'i' AND sti.cathedra IS NULL AND sti.trim_time > 0 "
            "LEFT JOIN study_by_terms sts ON sts.id_curr_detail = cd.id_curr_detail AND sts.tlid = tl.tlid "
            "AND sts.eyid = tl.eyid AND sts.tt_type = 's' AND sts.cathedra IS NULL AND sts.trim_time > 0 "
            "LEFT JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = %0:d AND ccd.oid IS NULL "
            "AND ccd.tlid = tl.tlid AND ccd.eyid = tl.eyid "
            "WHERE cd.idcurriculum = %1:d AND cd.cid = %2:d "
            "ORDER BY tl.sorting, ccd.order"),
        {key, CurriculumId, CourseId}));
    // A term is listed if the curriculum gives it study time of the kinds t, i or s, or if it
    // appears in one of the final exam and test arrays. The joined details record is the term's
    // own one, with a null oid, and may be missing for a term that was not saved before.
    for (; !tq->Eof(); tq->Next()) {
        QTreeWidgetItem *term = addPlanRow(nullptr, crkTerm);
        TContentTreeData *d = RowData(term);
        d->Id = tq->FieldByName(QStringLiteral("id_curriculum_course_details"))->AsInteger();
        d->Tlid = tq->FieldByName(QStringLiteral("tlid"))->AsInteger();
        d->Eyid = tq->FieldByName(QStringLiteral("eyid"))->AsInteger();
        d->Title = tq->FieldByName(QStringLiteral("name"))->AsString();
        d->Files = tq->FieldByName(QStringLiteral("files"))->AsBoolean();
        d->Order = tq->FieldByName(QStringLiteral("order"))->AsInteger();
        // Needs Tlid and Eyid, which are part of the folder path and have just been set.
        d->FileCount = CountRowFiles(term);
        d->ExamPeriod = tq->FieldByName(QStringLiteral("test"))->AsFloat();
        d->IntermTest = tq->FieldByName(QStringLiteral("interm_test"))->AsFloat();
        d->PlanIndependentWork = tq->FieldByName(QStringLiteral("independent_work"))->AsFloat();
        // Hours of the kind t are taken as they are. Without them, the time of the kind i is
        // multiplied by the hours per unit, 36 if none is set, so 2 units give 72. This is the
        // figure column 3 shows in brackets.
        d->PlanHoursWithLecturer = round2(tq->FieldByName(QStringLiteral("trim_time"))->AsFloat());

        // Kinds in the order of the arrays; the one returned last ends first.
        std::unique_ptr<TqdmQuery> aq = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral(
                "select  ccd.id_curriculum_course_details,  coalesce(ccd.test,ste.trim_time) as test , "
                "coalesce(ccd.interm_test, sto.trim_time) as interm_test, ccd.independent_work, ccd.files,  "
                "tt.tltype as exam_type from curriculum_detail cd "
                "inner join lateral (select 4 as pos, 4 as tltype, unnest(cd.fin_test_work) as tlid "
                "union all select 3, 1, unnest(cd.fin_test) union all select 2, 2, unnest(cd.fin_test_with_grade) "
                "union all select 1, 3, unnest(cd.fin_exam)) tt on tt.tlid = %3:d "
                "inner join termslist tl on tl.tlid = tt.tlid and tl.eyid = %4:d "
                "left join study_by_terms ste on ste.id_curr_detail = cd.id_curr_detail and ste.tlid = tl.tlid "
                "and ste.eyid = tl.eyid and ste.tt_type = 'e' and ste.cathedra is null and tt.tltype in (1, 2, 3) "
                "left join study_by_terms sto on sto.id_curr_detail = cd.id_curr_detail and sto.tlid = tl.tlid "
                "and sto.eyid = tl.eyid and sto.tt_type = 'o' and sto.cathedra is null and tt.tltype in (1, 2, 4) "
                "left join curriculum_course_details ccd on ccd.id_curriculum_course = %0:d and ccd.tlid = tl.tlid "
                "and ccd.eyid = tl.eyid and tt.tltype = -ccd.oid "
                "where cd.idcurriculum = %1:d and cd.cid = %2:d "
                "order by tl.sorting, tt.pos desc"),
            {key, CurriculumId, CourseId, d->Tlid, d->Eyid}));
        // The query returns kinds 4, 1, 2, 3 by descending position, and each is moved to the
        // front, so a term shows the exam, the graded test, the ungraded test and the course work,
        // in this order.
        for (; !aq->Eof(); aq->Next()) {
            QTreeWidgetItem *row = addPlanRow(term, crkAttestation);
            TContentTreeData *a = RowData(row);
            const int kind = aq->FieldByName(QStringLiteral("exam_type"))->AsInteger();
            a->Id = aq->FieldByName(QStringLiteral("id_curriculum_course_details"))->AsInteger();
            // Id 0 stands for a row that comes from the curriculum only. Its values are then the
            // curriculum's, taken by the coalesce in the query, and PlanCellText shows them
            // differently from stored ones.
            if (a->Id == 0)
                result = true;
            a->Title = kind >= 1 && kind <= 4 ? QString::fromUtf8(kAttestationNames[kind]) : QString();
            // Attestations share the details table with the themes and are told apart by a
            // negative oid: the exam, kind 3, is stored as -3. The join above and SavePlanRow both
            // depend on this sign.
            a->Oid = -kind;
            a->Tlid = d->Tlid;
            a->Eyid = d->Eyid;
            a->Files = aq->FieldByName(QStringLiteral("files"))->AsBoolean();
            a->ExamPeriod = aq->FieldByName(QStringLiteral("test"))->AsFloat();
            a->IntermTest = aq->FieldByName(QStringLiteral("interm_test"))->AsFloat();
            a->IndependentWork = aq->FieldByName(QStringLiteral("independent_work"))->AsFloat();
            a->PlanIndependentWork = a->IndependentWork;
            // Themes are loaded afterwards and also go to the front, which is why the attestation
            // rows end up below them.
            moveToFirstPlace(row);
            a->FileCount = CountRowFiles(row);
        }
    }

    // The self-study list.
    QTreeWidgetItem *self = addPlanRow(nullptr, crkSelfStudy);
    {
        TContentTreeData *d = RowData(self);
        d->Title = QStringLiteral("Перечень тем для самостоятельного") + kCrLf + QStringLiteral("изучения обучающимися");
        d->Tlid = -10;
        d->Eyid = -10;
    }
    std::unique_ptr<TqdmQuery> hq = dm.CreateDataSetFromSQL(
        QStringLiteral("select ccd.id, ccd.oid, ccd.order, o.title, o.title_index, ccd.files, o.level from "
                       "curriculum_course_homework_details as ccd inner join organizations o on o.oid = ccd.oid "
                       "where ccd.oid is not null and ccd.id_curriculum_course = ")
        + QString::number(key) + QStringLiteral(" ") + QStringLiteral("order by ccd.order desc"));
    for (; !hq->Eof(); hq->Next()) {
        const qint32 oid = hq->FieldByName(QStringLiteral("oid"))->AsInteger();
        // A topic that is already in the list, as a theme or as a section, is not added a second
        // time.
        if (FindContentRow(self, oid))
            continue;
        // The sections are created first, because the theme needs its parent, and the section rows
        // themselves are not stored in the database.
        QTreeWidgetItem *parent =
            EnsureSectionChain(TSectionChainMode::Load, self, oid, hq->FieldByName(QStringLiteral("level"))->AsInteger());
        QTreeWidgetItem *row = addPlanRow(parent, crkTheme);
        TContentTreeData *d = RowData(row);
        d->Id = hq->FieldByName(QStringLiteral("id"))->AsInteger();
        d->Oid = oid;
        d->Code = hq->FieldByName(QStringLiteral("title_index"))->AsString();
        d->Title = hq->FieldByName(QStringLiteral("title"))->AsString();
        d->Order = hq->FieldByName(QStringLiteral("order"))->AsInteger();
        d->Files = hq->FieldByName(QStringLiteral("files"))->AsBoolean();
        moveToFirstPlace(row);
        d->FileCount = CountRowFiles(row);
    }

    // Themes of the terms.
    std::unique_ptr<TqdmQuery> thq = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "select ccd.id_curriculum_course_details, ccd.oid,  ccd.tlid, ccd.eyid, ccd.files, ccd.test, ccd.interm_test, "
            "ccd.independent_work, ccd.\"order\", o.title, o.title_index, o.level "
            "from curriculum_course_details ccd inner join organizations o on o.oid = ccd.oid "
            "where exists (select 1 from curriculum_detail cd inner join study_by_terms s on s.id_curr_detail = cd.id_curr_detail "
            "where cd.idcurriculum = %1:d and cd.cid = %2:d and s.tlid = ccd.tlid and s.eyid = ccd.eyid "
            "and s.tt_type in ('t', 'i') and s.cathedra is null) "
            "and ccd.id_curriculum_course = %0:d order by ccd.\"order\" desc"),
        {key, CurriculumId, CourseId}));
    for (; !thq->Eof(); thq->Next()) {
        const qint32 oid = thq->FieldByName(QStringLiteral("oid"))->AsInteger();
        QTreeWidgetItem *term = FindTermRow(thq->FieldByName(QStringLiteral("tlid"))->AsInteger(),
                                            thq->FieldByName(QStringLiteral("eyid"))->AsInteger());
        // A theme whose term is not in the grid is left out, and so is a repeated one within the
        // same term. The same oid may still appear in different terms.
        if (!term || FindContentRow(term, oid))
            continue;
        QTreeWidgetItem *parent =
            EnsureSectionChain(TSectionChainMode::Load, term, oid, thq->FieldByName(QStringLiteral("level"))->AsInteger());
        QTreeWidgetItem *row = addPlanRow(parent, crkTheme);
        TContentTreeData *d = RowData(row);
        d->Id = thq->FieldByName(QStringLiteral("id_curriculum_course_details"))->AsInteger();
        d->Oid = oid;
        d->Code = thq->FieldByName(QStringLiteral("title_index"))->AsString();
        d->Title = thq->FieldByName(QStringLiteral("title"))->AsString();
        d->Files = thq->FieldByName(QStringLiteral("files"))->AsBoolean();
        std::unique_ptr<TqdmQuery> hours = dm.CreateDataSetFromSQL(
            QStringLiteral(" SELECT typeid, hours FROM curriculum_course_detail_hours  WHERE id_curriculum_course_details = ")
            + QString::number(d->Id));
        // The hours live in their own table, one record per lesson type, so each theme runs one
        // more query. Types without a record keep their initial value.
        for (; !hours->Eof(); hours->Next())
            d->Hours->SetHours(hours->FieldByName(QStringLiteral("typeid"))->AsInteger(),
                               hours->FieldByName(QStringLiteral("hours"))->AsInteger());
        d->Order = thq->FieldByName(QStringLiteral("order"))->AsInteger();
        moveToFirstPlace(row);
        d->FileCount = CountRowFiles(row);
        // Pairs each column with the member it fills. A NULL in the database leaves the member as
        // it was instead of writing a number over it.
        const std::pair<const char *, double *> values[] = {
            {"test", &d->ExamPeriod}, {"interm_test", &d->IntermTest}, {"independent_work", &d->IndependentWork}};
        for (const auto &[name, target] : values)
            if (TField *field = thq->FieldByName(QString::fromLatin1(name)); !field->IsNull())
                *target = field->AsFloat();
    }

    // Moves the total and then the self-study list below the terms; taking a row out does not free
    // it. The order matters: RecalcTotals sums the rows above the total, and SavePlanGrid counts
    // everything after the self-study row as homework.
    for (QTreeWidgetItem *top : {total, self}) {
        PlanGrid->takeTopLevelItem(PlanGrid->indexOfTopLevelItem(top));
        PlanGrid->addTopLevelItem(top);
    }
    // The view, not the item, keeps the hidden state, and it was lost when the total row was taken
    // out, so it is set again.
    plan->setHidden(true);
    PlanGrid->expandAll();
    finish();
    return result;
}

// --- sums

void TxpCurriculumCourseEditForm::RecalcRow(QTreeWidgetItem *Row)
{
    // Works from the leaves up and recalculates the whole subtree. A row without children keeps
    // the values that were entered or loaded.
    TContentTreeData *d = RowData(Row);
    if (!d)
        return;
    d->VolumeNoSession = 0;
    d->HoursWithLecturer = 0;
    if (Row->childCount() > 0) {
        // A row with children is purely a sum: its old totals are dropped, and each child is
        // recalculated before it is added. Anything typed into such a row would be lost here.
        d->ClearTotals();
        for (int i = 0; i < Row->childCount(); ++i) {
            RecalcRow(Row->child(i));
            if (const TContentTreeData *c = RowData(Row->child(i)))
                d->AddTotals(*c);
        }
    }
    const double s = d->Hours->Sum();
    // The session counts as time with the teacher only at education level 3 or generation 3. With
    // 54 lesson hours, an interim test of 2 and a session of 9, the result is 56, or 65 in those
    // cases.
    d->HoursWithLecturer = s + d->IntermTest + (EducationLevel == 3 || GosGeneration == 3 ? d->ExamPeriod : 0);
    // The session is left out here: 54 lesson hours, 2 for the interim test and 52 of self-study
    // make 108.
    d->VolumeNoSession = d->IntermTest + d->IndependentWork + s;
}

void TxpCurriculumCourseEditForm::RecalcTotals()
{
    // The total cannot go through RecalcRow, because its child is the hidden curriculum row and
    // the planned figures would be summed as if they were the programme's. It is therefore built
    // by hand from the terms.
    QTreeWidgetItem *total = TotalRow();
    if (!total)
        return;
    TContentTreeData *t = RowData(total);
    t->ClearTotals();
    t->PlanHoursWithLecturer = 0;
    // The terms are the rows above the total, so neither the total nor the self-study list enters
    // the sum.
    const int end = PlanGrid->indexOfTopLevelItem(total);
    for (int i = 0; i < end; ++i) {
        QTreeWidgetItem *term = PlanGrid->topLevelItem(i);
        RecalcRow(term);
        if (const TContentTreeData *d = RowData(term)) {
            t->AddTotals(*d);
            t->PlanHoursWithLecturer += d->PlanHoursWithLecturer;
        }
    }
    // Column 3 of the total compares its hours with a teacher as a term's.
    const double s = t->Hours->Sum();
    t->HoursWithLecturer = s + t->IntermTest + (EducationLevel == 3 || GosGeneration == 3 ? t->ExamPeriod : 0);
    t->VolumeNoSession = t->IntermTest + t->IndependentWork + s;
    // The colours of cells and headers compare the total with the curriculum, so one changed
    // number can recolour a lesson column in all terms. Repainting just the edited cell would
    // leave the others out of date.
    PlanGrid->viewport()->update();
    PlanGrid->header()->viewport()->update();
}

// TermRow may be null for a row outside the terms. The term is recalculated first because
// RecalcTotals does nothing when there is no total row.
void TxpCurriculumCourseEditForm::AfterHoursEdited(QTreeWidgetItem *TermRow)
{
    if (TermRow)
        RecalcRow(TermRow);
    RecalcTotals();
}

// --- texts and colours

QString TxpCurriculumCourseEditForm::PlanCellText(QTreeWidgetItem *Row, int Column) const
{
    const TContentTreeData *d = RowData(Row);
    if (!d)
        return QString();
    const int t = ColumnTag(Column);
    // The hidden curriculum row is also of the kind crkTotal, so the missing parent is what tells
    // the real total.
    const bool isTotal = d->RowType == crkTotal && Row->parent() == nullptr;
    const bool isTerm = d->RowType == crkTerm;
    QString base;
    if (Column == 0)
        base = d->Code;
    else if (Column == 1)
        base = d->Title;
    else if (Column == 2 && isTerm)
        base = floatText(d->VolumeNoSession);
    else if (Column == 3 && (isTerm || isTotal))
        base = floatText(d->HoursWithLecturer);
    else if (t == -1 || t == -3) {
        const double v = t == -1 ? d->IntermTest : d->ExamPeriod;
        // A stored attestation shows its plain value. One without a record shows the curriculum's
        // value in brackets under generation 4, for example "(9)", and nothing under the others.
        if (d->RowType == crkAttestation) {
            if (d->Id > 0)
                base = floatText(v);
            else if (GosGeneration == 4)
                base = QStringLiteral("(") + floatText(v) + QStringLiteral(")");
        } else if (isTotal || isTerm)
            base = floatText(v);
    } else if (t == -4) {
        if (d->FileCount >= 1)
            base = QString::number(d->FileCount);
    } else if (t == -2) {
        base = floatText(d->IndependentWork);
        // A term whose self-study differs from the curriculum shows both numbers: 40 against a
        // planned 52 gives "40 (52)".
        if (isTerm && round2(d->IndependentWork) != round2(d->PlanIndependentWork))
            base = xp::format(QStringLiteral("%g (%g)"), {d->IndependentWork, d->PlanIndependentWork});
    }
    // Zeros are shown as blanks, except in the total row, where the comparison below needs to
    // recognise "0".
    if (base == QLatin1String("0") && !isTotal)
        base.clear();
    const QString v = t > 0 ? QString::number(d->Hours->GetHours(t)) : base;
    QString text = v;
    // The total is compared in the lesson, interim, self-study and session columns, and column 3
    // is compared in terms and total alike. Column 3 has tag 0, so it has to be named separately.
    const bool compare = (isTotal && t != 0 && t != -4) || ((isTotal || isTerm) && Column == 3);
    if (compare) {
        // For the total row this is the hidden curriculum row. In column 3 the planned figure
        // comes from the row itself instead, so a term needs no such child.
        const TContentTreeData *first = Row->childCount() > 0 ? RowData(Row->child(0)) : nullptr;
        QString c;
        if (Column == 3)
            c = floatText(d->PlanHoursWithLecturer);
        else if (first && t > 0)
            c = QString::number(first->Hours->GetHours(t));
        else if (first && t == -3)
            c = floatText(first->ExamPeriod);
        else if (first && t == -2)
            c = floatText(first->IndependentWork);
        else if (first && t == -1)
            c = floatText(first->IntermTest);
        // The number stands above, the planned one in brackets beneath: 54 against 72 gives "54"
        // over "(72)", 0 against 72 gives "(72)", 54 against 0 gives "54" over "(0)", and 0
        // against 0 gives "(0)". When the two are equal and not zero, the number stands alone. The
        // comparison is made on the texts, so both sides must be formatted in the same way.
        const QString zero = QStringLiteral("0");
        if (v == zero && (c == zero || c.isEmpty()))
            text = QStringLiteral("(0)");
        else if (v == zero)
            text = QStringLiteral("(") + c + QStringLiteral(")");
        else if (c == zero)
            text = v + kCrLf + QStringLiteral("(0)");
        else if (v != c)
            text = v + kCrLf + QStringLiteral("(") + c + QStringLiteral(")");
    }
    // Catches the lesson hours, which did not pass through the blanking above.
    return text == QLatin1String("0") ? QString() : text;
}

// The first matching rule wins, so the order of the tests is part of the result. Rows outside the
// terms get no colour.
QColor TxpCurriculumCourseEditForm::PlanCellColor(QTreeWidgetItem *Row, int Column) const
{
    const TContentTreeData *d = RowData(Row);
    if (!d || !TermOfRow(Row))
        return QColor();
    const TContentTreeData *total = RowData(TotalRow());
    const TContentTreeData *plan = RowData(CurriculumRow());
    const int t = ColumnTag(Column);
    if (d->RowType == crkTerm && Column <= 2 && d->VolumeNoSession > 0)
        return xp::tcolorToQColor(kGreen);
    // The term's own sums stay grey, so in the lesson columns the comparison colours below concern
    // the rows inside the term.
    if (d->RowType == crkTerm && (t > 0 || t == -1 || t == -3))
        return xp::tcolorToQColor(kLightGrey);
    if (d->RowType == crkAttestation && Column <= 1)
        return xp::tcolorToQColor(kLavender);
    const qint32 planHours = plan && t > 0 ? plan->Hours->GetHours(t) : 0;
    // The colour tells the balance of the whole programme for this lesson type, not of the row.
    // With 60 hours in all against 54 planned, the difference of 6 turns the column pink in every
    // row below a term.
    if (t > 0 && planHours > 0)
        return comparisonColor((total ? total->Hours->GetHours(t) : 0) - planHours);
    if ((t == -1 || t == -3) && (d->RowType == crkAttestation || d->RowType == crkSection)) {
        // The comparison with the curriculum is made under generation 4 only, and only when both
        // rows exist; otherwise the cell is plain green.
        if (GosGeneration != 4 || !total || !plan)
            return xp::tcolorToQColor(kGreen);
        return t == -1 ? comparisonColor(total->IntermTest - plan->IntermTest)
                       : comparisonColor(total->ExamPeriod - plan->ExamPeriod);
    }
    // Reached for a lesson type to which the curriculum gives no hours, so there is nothing to
    // compare with.
    if (t > 0)
        return xp::tcolorToQColor(kLightGrey);
    // The term's self-study compares the other way round: pink when the
    // programme has less than the curriculum.
    if (t == -2 && d->RowType == crkTerm)
        return comparisonColor(d->PlanIndependentWork - d->IndependentWork);
    return QColor();
}

QColor TxpCurriculumCourseEditForm::PlanHeaderColor(int Column) const
{
    const TContentTreeData *total = RowData(TotalRow());
    const TContentTreeData *plan = RowData(CurriculumRow());
    // Before the plan is loaded the header keeps its normal look.
    if (!total || !plan)
        return QColor();
    const int t = ColumnTag(Column);
    // Uses the same comparison as the cells, so a header and its column agree. Types without
    // planned hours, and the other columns, fall through to the ordinary button colour.
    if (t > 0 && plan->Hours->GetHours(t) > 0)
        return comparisonColor(total->Hours->GetHours(t) - plan->Hours->GetHours(t));
    return QApplication::palette().color(QPalette::Button);
}

void TxpCurriculumCourseEditForm::PlanGridPaintText(QFont &Font, QTreeWidgetItem *Row, int)
{
    const TContentTreeData *d = RowData(Row);
    if (d && d->RowType == crkTerm)
        Font.setBold(true);
}

// --- editing

void TxpCurriculumCourseEditForm::PlanGridEditing(QTreeWidgetItem *Row, int Column, bool &Allowed)
{
    // Refused unless a rule below allows it, so the early returns mean that the cell is read-only.
    Allowed = false;
    const TContentTreeData *d = RowData(Row);
    if (!d)
        return;
    const int t = ColumnTag(Column);
    if (t == 0 || t == -4)
        return;
    if (t > 0) {
        const TContentTreeData *plan = RowData(CurriculumRow());
        // A lesson type without planned hours can be edited only where the row already has some,
        // which lets them be reduced or cleared but not newly added.
        if (!plan || plan->Hours->GetHours(t) == 0) {
            Allowed = d->Hours->GetHours(t) > 0;
            return;
        }
    }
    QTreeWidgetItem *self = SelfStudyRow();
    // Climbs through the ancestors, so the self-study row and everything beneath it are read-only.
    for (QTreeWidgetItem *p = Row; p; p = p->parent())
        if (p == self)
            return;
    // Sections and terms are sums of their children, and the next recalculation would overwrite a
    // typed value.
    if (d->RowType == crkTotal || d->RowType == crkSection)
        return;
    if (d->RowType == crkTerm)
        return;
    if (t == -1 || t == -3) {
        Allowed = d->RowType == crkAttestation;
        return;
    }
    if (t == -2) {
        Allowed = d->RowType == crkTheme || d->RowType == crkAttestation;
        return;
    }
    // What remains are the lesson type columns that have hours in the curriculum.
    Allowed = true;
}

void TxpCurriculumCourseEditForm::PlanGridNewText(QTreeWidgetItem *Row, int Column, const QString &Text)
{
    // Only stores the number; the sums follow in PlanGridEdited. Columns 0 to 3 hold titles and
    // derived values and are not written.
    TContentTreeData *d = RowData(Row);
    if (!d || Column <= 3)
        return;
    const int t = ColumnTag(Column);
    bool ok = false;
    if (t == -3 || t == -2 || t == -1) {
        // Text that is not a number, including an empty one, is stored as 0, so emptying a cell
        // removes its value. The lesson hours below follow the same rule but accept whole numbers
        // only.
        double v = Text.trimmed().toDouble(&ok);
        if (!ok)
            v = 0;
        (t == -3 ? d->ExamPeriod : t == -2 ? d->IndependentWork : d->IntermTest) = v;
    } else if (t > 0) {
        int v = Text.trimmed().toInt(&ok);
        d->Hours->SetHours(t, ok ? v : 0);
    }
}

void TxpCurriculumCourseEditForm::PlanGridEdited(QTreeWidgetItem *Row, int)
{
    // The term is passed so that its own sums are renewed before the total. The marks afterwards
    // tell the form that there is something to save; SavePlanGrid takes the grid's mark off again.
    AfterHoursEdited(TermOfRow(Row));
    MarkChanged();
    MarkControlChanged(PlanGrid);
}

void TxpCurriculumCourseEditForm::PlanGridKeyPress(QKeyEvent *Event, bool &Handled)
{
    // Only typed characters: the navigation keys move the focus as usual.
    if (Event->text().isEmpty())
        return;
    // Escape arrives with a control character as its text and so passes the test above. It is
    // swallowed here, so that it does not open an editor.
    if (Event->key() == Qt::Key_Escape) {
        Handled = true;
        return;
    }
    // Typing into a cell opens its editor. Enter counts as handled even on a read-only cell, while
    // other characters are left to the grid if no editor opened.
    const bool opened = PlanGrid->EditNode(PlanGrid->FocusedNode(), PlanGrid->FocusedColumn());
    Handled = opened || Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
}

// --- saving

void TxpCurriculumCourseEditForm::RenumberRows()
{
    // Numbers the rows from top to bottom through the whole tree, whatever their kind, so the
    // numbers within one term may have gaps. Loading sorts by them, and only their relative order
    // matters.
    int order = 0;
    for (QTreeWidgetItem *n = PlanGrid->GetFirst(); n; n = PlanGrid->GetNext(n))
        if (TContentTreeData *d = RowData(n))
            d->Order = order++;
}

void TxpCurriculumCourseEditForm::SavePlanGrid()
{
    const qint32 key = qint32(xp::varToInt64(ID));
    TxpDataModule &dm = dataModule();
    // A failing statement rolls the whole plan back: nothing half-written.
    TxpTransaction tx(dm);
    // Has to come before the statements below, which write the Order of each row.
    RenumberRows();
    // The leading 0 keeps the NOT IN lists from being empty, which would be a syntax error in SQL,
    // and rows without a record add nothing but further zeros.
    QStringList detailKeys{QStringLiteral("0")}, homeworkKeys{QStringLiteral("0")};
    QTreeWidgetItem *self = SelfStudyRow();
    bool afterSelf = false;
    // Walks the rows in display order and switches lists at the self-study row, because the two
    // tables number their records separately. This relies on that row and its children coming
    // last.
    for (QTreeWidgetItem *n = PlanGrid->GetFirst(); n; n = PlanGrid->GetNext(n)) {
        if (n == self) {
            afterSelf = true;
            continue;
        }
        const TContentTreeData *d = RowData(n);
        (afterSelf ? homeworkKeys : detailKeys).append(QString::number(d ? d->Id : 0));
    }
    // Removes the records whose rows are no longer in the grid. The rows that remain are updated
    // or inserted below.
    dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM curriculum_course_details WHERE id_curriculum_course=%d AND "
                                            "id_curriculum_course_details NOT IN (%s); "),
                             {key, detailKeys.join(QLatin1Char(','))}));
    dm.ExecuteSQL(xp::format(
        QStringLiteral("DELETE FROM curriculum_course_homework_details WHERE id_curriculum_course=%d AND id NOT IN (%s); "),
        {key, homeworkKeys.join(QLatin1Char(','))}));
    int i = 0;
    for (int r = 0; r < PlanGrid->topLevelItemCount(); ++r) {
        QTreeWidgetItem *top = PlanGrid->topLevelItem(r);
        const TContentTreeData *d = RowData(top);
        if (!d || (d->RowType != crkTerm && d->RowType != crkSelfStudy))
            continue;
        dm.ExecuteSQL(xp::format(QStringLiteral("update curriculum_course_details set \"order\" = -1 where "
                                                "id_curriculum_course = %d and tlid = %d and eyid = %d"),
                                 {key, d->Tlid, d->Eyid}));
        if (d->RowType == crkTerm) {
            const QString files = FilesFlagLiteral(d);
            const QString where = xp::format(
                QStringLiteral("id_curriculum_course = %d and oid is null and tlid = %d and eyid = %d"), {key, d->Tlid, d->Eyid});
            // With themes present, the term's test values are the sums of its children and are
            // stored as NULL; without them, the term record itself carries the numbers. Self-study
            // is set to NULL only if it is also not positive.
            const bool themes = HasThemeRows(top);
            const QString test = themes ? QStringLiteral("NULL") : FloatToSqlStr(d->ExamPeriod);
            const QString interm = themes ? QStringLiteral("NULL") : FloatToSqlStr(d->IntermTest);
            const QString selfWork =
                themes && d->IndependentWork <= 0 ? QStringLiteral("null") : FloatToSqlStr(d->IndependentWork);
            // The update changes an existing record, and the insert acts only if the same
            // condition finds none, so one of the two takes effect. Both must use the identical
            // condition, or a term could get two records.
            dm.ExecuteSQL(
                xp::format(QStringLiteral("update curriculum_course_details set test = %s, interm_test = %s, "
                                          "independent_work = %s, \"order\" = %d, files = %s where %s; "),
                           {test, interm, selfWork, d->Order, files, where})
                + QStringLiteral("insert into curriculum_course_details ")
                + xp::format(QStringLiteral("(id_curriculum_course, tlid, eyid, oid, \"order\", test, interm_test, "
                                            "independent_work, files) select %d, %d, %d, null, %d, %s, %s, %s, %s"),
                             {key, d->Tlid, d->Eyid, themes ? i : 0, test, interm, FloatToSqlStr(d->IndependentWork), files})
                + QStringLiteral(" where not exists(select id_curriculum_course_details from curriculum_course_details ")
                + QStringLiteral("where ") + where + QStringLiteral(")"));
            for (int c = 0; c < top->childCount(); ++c)
                SavePlanRow(top->child(c), d->Tlid, d->Eyid);
        } else {
            for (int c = 0; c < top->childCount(); ++c)
                SaveSelfStudyRow(top->child(c));
        }
        ++i;
    }
    tx.Commit();
    // Comes after the commit, so that a failed save leaves the grid marked as changed.
    UnmarkControlChanged(PlanGrid);
}

// Writes one theme or attestation of a term and walks through the sections. It runs inside the
// transaction opened by SavePlanGrid, and the order numbers must be fresh by then.
void TxpCurriculumCourseEditForm::SavePlanRow(QTreeWidgetItem *Row, qint32 Tlid, qint32 Eyid)
{
    const TContentTreeData *d = RowData(Row);
    if (!d)
        return;
    // A section has no record of its own; only its children are saved. On loading,
    // EnsureSectionChain builds the sections again from the themes.
    if (d->RowType == crkSection) {
        for (int c = 0; c < Row->childCount(); ++c)
            SavePlanRow(Row->child(c), Tlid, Eyid);
        return;
    }
    if (d->RowType != crkTheme && d->RowType != crkAttestation)
        return;
    const qint32 key = qint32(xp::varToInt64(ID));
    TxpDataModule &dm = dataModule();
    const bool attestation = d->RowType == crkAttestation;
    const QString nullText = QStringLiteral("null");
    // Test values belong to attestations, and a zero is stored as null. On the next load the
    // coalesce then falls back to the curriculum's value.
    const QString test = attestation && d->ExamPeriod > 0 ? FloatToSqlStr(d->ExamPeriod) : nullText;
    const QString interm = attestation && d->IntermTest > 0 ? FloatToSqlStr(d->IntermTest) : nullText;
    // An attestation stores its self-study even when it is 0, a theme only when it is positive.
    const QString selfWork = attestation || d->IndependentWork > 0 ? FloatToSqlStr(d->IndependentWork) : nullText;
    const QString files = FilesFlagLiteral(d);
    // The record is looked up by course, oid and term rather than by the row's Id, which is 0 for
    // a new row. For an attestation the oid is the negated kind.
    const QString where = xp::format(QStringLiteral("id_curriculum_course = %d and oid = %d and tlid = %d and eyid = %d"),
                                     {key, d->Oid, Tlid, Eyid});
    dm.ExecuteSQL(xp::format(QStringLiteral("update curriculum_course_details set test = %s, interm_test = %s, "
                                            "independent_work = %s, \"order\" = %d, files = %s where %s; "),
                             {test, interm, selfWork, d->Order, files, where})
                  + xp::format(QStringLiteral("insert into curriculum_course_details (id_curriculum_course, tlid, eyid, oid, "
                                              "\"order\", test, interm_test, independent_work, files) select %d, %d, %d, %d, "
                                              "%d, %s, %s, %s, %s where not exists(select id_curriculum_course_details from "
                                              "curriculum_course_details where %s)"),
                               {key, Tlid, Eyid, d->Oid, d->Order, test, interm, selfWork, files, where}));
    QVariant stored;
    // The key is read back because the insert may have created the record just now, and the hours
    // below need it.
    dm.GetValueFromSQL(stored, QStringLiteral("select id_curriculum_course_details from curriculum_course_details where ") + where);
    const QString storedKey = QString::number(xp::varToInt64(stored));
    // The hours are replaced as a whole: the old ones are deleted and those above zero are written
    // again, so a type that was emptied leaves no record behind.
    dm.ExecuteSQL(QStringLiteral("DELETE FROM curriculum_course_detail_hours  WHERE id_curriculum_course_details = ") + storedKey);
    if (attestation)
        return;
    QString tuples;
    // Collects one tuple per lesson type with hours. For key 15 with 4 hours of type 2 and 6 of
    // type 3 the text is "(15, 2, 4),(15, 3, 6),", and the last comma is cut off below.
    for (int c = 0; c < d->Hours->Count(); ++c)
        if (d->Hours->GetHoursAt(c) >= 1)
            tuples += QStringLiteral("(") + storedKey + QStringLiteral(", ") + QString::number(d->Hours->TypeAt(c))
                      + QStringLiteral(", ") + QString::number(d->Hours->GetHoursAt(c)) + QStringLiteral("),");
    // With no hours there is nothing to insert, and a VALUES clause without tuples would not be
    // valid SQL.
    if (tuples.isEmpty())
        return;
    tuples.chop(1);
    dm.ExecuteSQL(QStringLiteral(" INSERT INTO curriculum_course_detail_hours(id_curriculum_course_details, typeid, hours) VALUES ")
                  + tuples);
}

// The counterpart of SavePlanRow for the homework table, which has no terms and no hours; the
// place in the list is what is written.
void TxpCurriculumCourseEditForm::SaveSelfStudyRow(QTreeWidgetItem *Row)
{
    const TContentTreeData *d = RowData(Row);
    if (!d)
        return;
    // Sections are passed through here too, since loading derives them from the themes beneath.
    if (d->RowType == crkSection) {
        for (int c = 0; c < Row->childCount(); ++c)
            SaveSelfStudyRow(Row->child(c));
        return;
    }
    const qint32 key = qint32(xp::varToInt64(ID));
    // The indexed placeholders let three arguments serve both statements: 0 is the course, 1 the
    // oid, 2 the order. As with the terms, the update handles an existing record and the insert a
    // missing one.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("update curriculum_course_homework_details set \"order\" = %2:d where id_curriculum_course = %0:d and "
                       "oid = %1:d; insert into curriculum_course_homework_details (id_curriculum_course, oid, \"order\") "
                       "select %0:d, %1:d, %2:d where not exists(select id from curriculum_course_homework_details where "
                       "id_curriculum_course = %0:d and oid = %1:d)"),
        {key, d->Oid, d->Order}));
}
