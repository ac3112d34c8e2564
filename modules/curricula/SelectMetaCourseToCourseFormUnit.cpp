/*
 * Shows a modal tree of meta courses with their courses beneath and hands back the courses the
 * user ticks. CourseIds works in both directions: on show it holds the comma-separated ids to
 * leave out, and after a confirmed choice it holds the chosen ids. Each show rebuilds the tree
 * from two queries, one for the heads and one for the courses hung under them. Ticks on a head are
 * copied down to its courses, and the select button gathers ticked courses only. A text search
 * walks the same nodes, starting after the focused one.
 */
#include "SelectMetaCourseToCourseFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The pointer leads into the node's own record, so LoadTree fills a node by writing through it.
TMetaCourseNodeData *metaRec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TMetaCourseNodeData>(node);
}

// The caller's comma text as integers, "0" when it holds none.
QString exclusionList(const QString &text)
{
    // The text is pasted into SQL, so each part is parsed and printed again as a number, and
    // whatever fails to parse is dropped: "12, x,7" becomes "12,7". The "0" fallback keeps "not in
    // (...)" from having an empty list, which is a syntax error.
    QStringList ids;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    return ids.isEmpty() ? QStringLiteral("0") : ids.join(QLatin1Char(','));
}

} // namespace

TSelectMetaCourseToCourseForm::TSelectMetaCourseToCourseForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("SelectMetaCourseToCourseForm"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    eFind = new QLineEdit(ClientArea());
    eFind->setObjectName(QStringLiteral("eFind"));
    SelectButton1 = new TAdvGlowButton(ClientArea());
    SelectButton1->setObjectName(QStringLiteral("SelectButton1"));
    SelectButton1->setCaption(QStringLiteral("Поиск"));
    top->addWidget(eFind, 1);
    top->addWidget(SelectButton1);
    root->addLayout(top);
    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Индекс"), QStringLiteral("Дисциплина"), QStringLiteral("Кафедра")});
    Grid->header()->setMinimumSectionSize(100);
    Grid->header()->resizeSection(0, 173);
    Grid->header()->resizeSection(1, 300);
    Grid->header()->resizeSection(2, 300);
    Grid->setWordWrap(true);
    Grid->setUniformRowHeights(false);
    Grid->setAllColumnsShowFocus(true);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SelectButton = new TAdvGlowButton(ClientArea());
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    SelectButton->setCaption(QStringLiteral("Выбрать"));
    CloseButton = new TAdvGlowButton(ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setCaption(QStringLiteral("Закрыть"));
    CloseButton->setProperty("cancel", true);
    bottom->addWidget(SelectButton);
    bottom->addWidget(CloseButton);
    root->addLayout(bottom);

    connect(SelectButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SelectButtonClick"), [this] { SelectButtonClick(); }); });
    connect(CloseButton, &QAbstractButton::clicked, this, [this] { CloseButtonClick(); });
    connect(SelectButton1, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SelectButton1Click"), [this] { SelectButton1Click(); }); });
    Grid->OnInitNode = [this](TVirtualStringTree *s, PVirtualNode n) { GridInitNode(s, n); };
    Grid->OnGetText = [this](TVirtualStringTree *s, PVirtualNode n, TColumnIndex c, QString &t) { GridGetText(s, n, c, t); };
    Grid->OnMeasureItem = [this](TVirtualStringTree *s, QPainter *p, PVirtualNode n, int &h) { GridMeasureItem(s, p, n, h); };
    Grid->OnChecked = [this](TVirtualStringTree *s, PVirtualNode n) { GridChecked(s, n); };
    Grid->OnFreeNode = [this](TVirtualStringTree *s, PVirtualNode n) { GridFreeNode(s, n); };
    resize(777, 609);
    FinishCreate();
}

// Selected becomes true only in SelectButtonClick, so closing the form without a choice leaves it
// false.
void TSelectMetaCourseToCourseForm::FormCreate()
{
    TxpForm::FormCreate();
    Selected = false;
}

// The tree is read here and not at creation, so the caller must set CourseIds before showing the
// form. After a confirmed choice the field holds the chosen ids, and showing the form again
// without resetting it would exclude exactly those.
void TSelectMetaCourseToCourseForm::FormShow()
{
    TxpForm::FormShow();
    LoadTree();
}

void TSelectMetaCourseToCourseForm::LoadTree()
{
    Grid->BeginUpdate();
    Grid->Clear();
    const QString excluded = exclusionList(CourseIds);
    // A head needs at least one course outside the exclusion list. Course status is not tested
    // here, so a head can appear with no children.
    const auto heads = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select m.id, m.code, m.\"name\" from meta_course m where exists (select 1 from courses c "
                       "where c.meta_course = m.id and c.cid not in (") + excluded + QStringLiteral(")) order by m.\"name\", m.id"));
    for (heads->First(); !heads->Eof(); heads->Next()) {
        PVirtualNode node = Grid->AddChild(nullptr);
        TMetaCourseNodeData *d = metaRec(node);
        d->MetaId = xp::fieldInt(*heads, "id");
        // The -1 marks a head; CollectChoice accepts only ids above zero, so a ticked head adds
        // nothing itself.
        d->Cid = -1;
        d->Code = xp::fieldText(*heads, "code");
        d->Name = xp::fieldText(*heads, "name");
    }
    // A null status counts as 0, and only such courses are listed. Departments are joined into one
    // text with the main one first and the rest by name: main "B" with "A" and "C" gives "B, A,
    // C". A department without a short name falls back to its cathedra text.
    const auto courses = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select c.cid, c.meta_course, c.course_index, c.title, (select string_agg(coalesce(t.\"ShortName\", "
                       "t.cathedra), ', ' order by coalesce(l.is_main, 0) desc, coalesce(t.\"ShortName\", t.cathedra)) "
                       "from course2cathedra l join cathedras t on t.idcathedra = l.cathedraid where l.cid = c.cid) as cathedra "
                       "from courses c join meta_course m on m.id = c.meta_course where coalesce(c.status, 0) = 0 "
                       "and c.cid <> 0 and c.cid not in (") + excluded + QStringLiteral(") order by c.title, c.cid"));
    for (courses->First(); !courses->Eof(); courses->Next()) {
        const qint32 meta = xp::fieldInt(*courses, "meta_course");
        PVirtualNode head = nullptr;
        for (PVirtualNode n : Grid->Children(nullptr))
            if (metaRec(n)->MetaId == meta) {
                head = n;
                break;
            }
        // Any course returned here also qualifies its meta course for the first query, so a
        // missing head means the data changed between the two reads.
        if (!head)
            continue;
        PVirtualNode node = Grid->AddChild(head);
        TMetaCourseNodeData *d = metaRec(node);
        d->MetaId = meta;
        d->Cid = xp::fieldInt(*courses, "cid");
        d->Code = xp::fieldText(*courses, "course_index");
        d->Name = xp::fieldText(*courses, "title");
        d->Cathedra = xp::fieldText(*courses, "cathedra");
    }
    Grid->EndUpdate();
}

void TSelectMetaCourseToCourseForm::GridInitNode(TVirtualStringTree *Sender, PVirtualNode Node)
{
    Sender->SetCheckType(Node, TCheckType::ctCheckBox);
}

void TSelectMetaCourseToCourseForm::GridGetText(TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column,
                                                QString &CellText)
{
    const TMetaCourseNodeData *d = metaRec(Node);
    switch (Column) {
    case 0: CellText = d->Code; break;
    case 1: CellText = d->Name; break;
    case 2: CellText = d->Cathedra; break;
    default: CellText.clear();
    }
}

// The row takes the tallest of its three cells plus 4, but never less than the default: text
// heights 14, 30 and 14 with a default of 20 give 34.
void TSelectMetaCourseToCourseForm::GridMeasureItem(TVirtualStringTree *Sender, QPainter *, PVirtualNode Node,
                                                    int &NodeHeight)
{
    int height = Sender->DefaultNodeHeight;
    for (int c = 0; c < 3; ++c)
        height = qMax(height, Sender->ComputeCellTextHeight(Node, c) + 4);
    NodeHeight = height;
}

// Unticking one course under a ticked head therefore drops just that course from the choice, since
// CollectChoice reads each course's own state.
void TSelectMetaCourseToCourseForm::GridChecked(TVirtualStringTree *Sender, PVirtualNode Node)
{
    // Only the direct children follow; a child never changes its head.
    for (PVirtualNode child : Sender->Children(Node))
        Sender->SetCheckState(child, Sender->CheckState(Node));
}

// Overwriting the record with an empty one releases the strings it holds.
void TSelectMetaCourseToCourseForm::GridFreeNode(TVirtualStringTree *, PVirtualNode Node)
{
    *metaRec(Node) = TMetaCourseNodeData{};
}

// Ids come out in tree order, joined without spaces; the result is empty when nothing, or only a
// head without courses, is ticked.
QString TSelectMetaCourseToCourseForm::CollectChoice() const
{
    QStringList ids;
    for (PVirtualNode n = Grid->GetFirst(); n; n = Grid->GetNext(n))
        if (Grid->Checked(n) && metaRec(n)->Cid > 0)
            ids << QString::number(metaRec(n)->Cid);
    return ids.join(QLatin1Char(','));
}

void TSelectMetaCourseToCourseForm::SelectButtonClick()
{
    const QString choice = CollectChoice();
    // With an empty choice the form stays open and CourseIds keeps the exclusion list.
    if (choice.isEmpty()) {
        ShowInformation(QStringLiteral("Ничего не выбрано"));
        return;
    }
    CourseIds = choice;
    Selected = true;
    SetModalResult(mrOk);
}

void TSelectMetaCourseToCourseForm::CloseButtonClick()
{
    SetModalResult(mrCancel);
}

// Case is ignored, and code and name are searched but not the department. Empty text matches the
// first node tried, and a null Start yields null.
PVirtualNode TSelectMetaCourseToCourseForm::findFrom(PVirtualNode Start, const QString &Text) const
{
    const QString wanted = Text.toUpper();
    for (PVirtualNode n = Start; n; n = Grid->GetNext(n)) {
        const TMetaCourseNodeData *d = metaRec(n);
        if (d->Code.toUpper().contains(wanted) || d->Name.toUpper().contains(wanted))
            return n;
    }
    return nullptr;
}

void TSelectMetaCourseToCourseForm::SelectButton1Click()
{
    PVirtualNode focused = Grid->FocusedNode();
    // Starting after the focused node makes repeated clicks step from hit to hit. With the last
    // node focused there is nothing left to scan, so the offer to restart appears at once.
    PVirtualNode hit = findFrom(focused ? Grid->GetNext(focused) : Grid->GetFirst(), eFind->text());
    if (!hit && ConfirmYesNo(QStringLiteral("Ничего не найдено. Начать сначала?"))) {
        // The second pass covers the whole tree, so it can land on the focused node again.
        hit = findFrom(Grid->GetFirst(), eFind->text());
        if (!hit)
            ShowInformation(QStringLiteral("Ничего не найдено"));
    }
    if (!hit)
        return;
    // The old selection is cleared first so that the hit ends up as the only selected row; ticks
    // are separate from selection.
    Grid->clearSelection();
    Grid->SetSelected(hit, true);
    Grid->SetFocusedNode(hit);
    Grid->ScrollIntoView(hit);
}
