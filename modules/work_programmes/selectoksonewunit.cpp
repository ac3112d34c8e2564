/*
 * Shows the c_okso classifier as a tree in a modal picker and hands the chosen entry back to the
 * caller. Two free functions open it on a given entry: the entry's chain of groups is read upwards
 * into Path, then the tree is built downwards along that chain. A search fills SearchLists
 * instead, one key list per level, and these filters win over Path when rows are read. Version,
 * Path and SearchLists steer the loading, so LoadRootEntries has to follow a change to them to
 * rebuild the tree. Branches that are not read at once hold an empty child and are read when
 * expanded.
 */
#include "selectoksonewunit.h"

#include "Field.h"
#include "Format.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The order matches the header labels and the column count of three set in buildUi.
enum { OksoCodeColumn, OksoTitleColumn, OksoQualificationColumn };

// Grey by depth for a node with children; deeper nodes keep the normal look.
QColor oksoDepthColor(int Depth)
{
    // Depth counts from 0 at the roots. From depth 4 on the colour is invalid, which addNode takes
    // as "leave the background alone".
    switch (Depth) {
    case 0: return QColor(0xA0, 0xA0, 0xA0);
    case 1: return QColor(0xC0, 0xC0, 0xC0);
    case 2: return QColor(0xD0, 0xD0, 0xD0);
    case 3: return QColor(0xE0, 0xE0, 0xE0);
    default: return QColor();
    }
}

// True for digits and dots alone, so "23.05" is searched as a code and "23.05 a" as a title. An
// empty text also passes; SearchClassifier turns short texts away before asking.
bool oksoIsCode(const QString &Text)
{
    for (const QChar c : Text)
        if (!(c.isDigit() || c == u'.'))
            return false;
    return true;
}

} // namespace

TSelectOKSONew::TSelectOKSONew(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The controls have to exist before FinishCreate runs.
    buildUi();
    FinishCreate();
}

void TSelectOKSONew::buildUi()
{
    setObjectName(QStringLiteral("SelectOKSONew"));
    setWindowTitle(QStringLiteral("Классификатор специальностей"));
    resize(900, 600);
    auto *root = new QVBoxLayout(ClientArea());

    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Справочник"), ClientArea());
    cbRasdel = new QComboBox(ClientArea());
    cbRasdel->setObjectName(QStringLiteral("cbRasdel"));
    // The position in this list plus one is the version number used in the c_okso queries, so a
    // new classifier goes to the end and the order must stay.
    cbRasdel->addItems({QStringLiteral("Классификатор (ОКСО) ОК 009-93"), QStringLiteral("Классификатор (ОКНПО) ОК 023-95"),
                        QStringLiteral("Классификатор (ОКСО) ОК 009-2003"),
                        QStringLiteral("Классификатор (ОКСО) ОК 009-2016")});
    cbRasdel->setCurrentIndex(-1);
    label->setBuddy(cbRasdel);
    Edit1 = new QLineEdit(ClientArea());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SearchButton = new QPushButton(QStringLiteral("Поиск"), ClientArea());
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    SearchButton->setAutoDefault(false);
    top->addWidget(label);
    top->addWidget(cbRasdel, 1);
    top->addWidget(Edit1, 1);
    top->addWidget(SearchButton);
    root->addLayout(top);

    OKSOGrid = new QTreeWidget(ClientArea());
    OKSOGrid->setObjectName(QStringLiteral("OKSOGrid"));
    OKSOGrid->setColumnCount(3);
    OKSOGrid->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Квалификация")});
    OKSOGrid->header()->resizeSection(OksoCodeColumn, 140);
    OKSOGrid->header()->resizeSection(OksoTitleColumn, 520);
    root->addWidget(OKSOGrid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SelectButton = new QPushButton(QStringLiteral("Выбрать"), ClientArea());
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    SelectButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    CloseButton->setProperty("cancel", true);
    bottom->addWidget(SelectButton);
    bottom->addWidget(CloseButton);
    root->addLayout(bottom);

    // Gives SearchLists its MaxLevels entries; filtered() indexes the list without checking its
    // size.
    clearSearch();
    connect(SelectButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SelectButtonClick"), [this] { SelectButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(SearchButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SearchButtonClick"), [this] { SearchButtonClick(); }); });
    // activated fires for the user's choice only. The setCurrentIndex call in PreparePath
    // therefore does not reach cbRasdelSelect, which would clear the Path just built.
    connect(cbRasdel, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Guard(QStringLiteral("cbRasdelSelect"), [this, i] { cbRasdelSelect(i); }); });
    connect(OKSOGrid, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) {
        Guard(QStringLiteral("OKSOGridExpanding"), [this, n] { OKSOGridExpanding(n); });
    });
}

void TSelectOKSONew::clearSearch()
{
    // Each level starts as "0" and matches are appended, as in "0,12,15". The leading 0 keeps "id
    // in (...)" valid SQL when nothing was found, and a bare "0" means that the level is not
    // filtered.
    SearchLists = QStringList(MaxLevels, QStringLiteral("0"));
}

bool TSelectOKSONew::filtered(int Level) const
{
    // Level counts from 1, the list from 0. The range check lets LoadChildEntries ask about levels
    // below the deepest one and get false.
    return Level >= 1 && Level <= MaxLevels && SearchLists.at(Level - 1) != QStringLiteral("0");
}

// Walks up from the entry; the version is known only when it has a parent.
// A group that leads back to an entry already on the path ends the walk.
void TSelectOKSONew::PreparePath(int Id)
{
    clearSearch();
    Version = 0;
    Path.clear();
    TxpDataModule *dm = xpDataModule();
    while (Id > 0 && dm && Path.size() < MaxLevels && !Path.contains(Id)) {
        // The path runs from the entry up to its root: entry 57 in group 12 in root 4 gives 57,
        // 12, 4. The round for 4 finds no row with a group and stops, leaving the version read in
        // the round before.
        Path.append(Id);
        const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
            xp::format(QStringLiteral("select id_group,version,level from c_okso where id=%d and id_group>0"), {Id}));
        if (q->IsEmpty())
            break;
        Version = q->FieldByName(u"version")->AsInteger();
        Id = q->FieldByName(u"id_group")->AsInteger();
    }
    // Without a version the index is -1: the box shows no choice and the tree stays empty.
    cbRasdel->setCurrentIndex(Version - 1);
    LoadRootEntries();
}

QTreeWidgetItem *TSelectOKSONew::addNode(QTreeWidgetItem *Parent, int Depth, int Id, const QString &Code,
                                         const QString &Title, const QString &Qualification, int ChildCount)
{
    // The constructor appends the node to its parent, so rows keep the order of the query.
    auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(OKSOGrid);
    node->setText(OksoCodeColumn, Code);
    node->setText(OksoTitleColumn, Title);
    node->setText(OksoQualificationColumn, Qualification);
    node->setData(0, IdRole, Id);
    node->setData(0, DepthRole, Depth);
    node->setData(0, LoadedRole, false);
    // ChildCount only decides the colour here; adding children or a placeholder is left to the
    // caller.
    const QColor color = ChildCount > 0 ? oksoDepthColor(Depth) : QColor();
    if (color.isValid())
        for (int c = 0; c < OKSOGrid->columnCount(); ++c)
            node->setBackground(c, QBrush(color));
    return node;
}

void TSelectOKSONew::LoadRootEntries()
{
    OKSOGrid->clear();
    // clear() has deleted the nodes, so the old pointer must not survive it.
    m_focused = nullptr;
    OKSOGrid->setUpdatesEnabled(false);
    TxpDataModule *dm = xpDataModule();
    if (dm && Version > 0) {
        // In a search only listed roots are read, and cnt counts only the children found in the
        // list of the next level.
        const bool level1 = filtered(1);
        const QString sql =
            level1 ? xp::format(QStringLiteral("select id,code,title, qualification,(select count(*) from c_okso c where "
                                               "c.id_group=o.id and c.id in (%2:s)) as cnt from c_okso o where "
                                               "version=%0:d and id in (%1:s) and id_group is null order by code"),
                                {Version, SearchLists.at(0), SearchLists.at(1)})
                   : xp::format(QStringLiteral("select id,code,title, qualification,(select count(*) from c_okso c where "
                                               "c.id_group=o.id) as cnt from c_okso o where version=%d and id_group is "
                                               "null order by code,title"),
                                {Version});
        const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(sql);
        for (q->First(); !q->Eof(); q->Next()) {
            const int id = q->FieldByName(u"id")->AsInteger();
            const int cnt = q->FieldByName(u"cnt")->AsInteger();
            QTreeWidgetItem *node = addNode(nullptr, 0, id, q->FieldByName(u"code")->AsString(),
                                            q->FieldByName(u"title")->AsString(),
                                            q->FieldByName(u"qualification")->AsString(), cnt);
            if (level1) {
                // Search results are opened at once, so that matches deep in the tree show without
                // a click.
                if (cnt > 0)
                    LoadChildEntries(node);
            } else if (!Path.isEmpty() && id == Path.last()) {
                // Path.last() is the root of the preselected entry. m_focused moves down with each
                // path entry found below it and ends on the deepest one reached.
                m_focused = node;
                if (cnt > 0)
                    LoadChildEntries(node);
            } else if (cnt > 0) {
                new QTreeWidgetItem(node); // a placeholder, so that it can be expanded
            }
        }
    }
    OKSOGrid->setUpdatesEnabled(true);
    if (m_focused) {
        OKSOGrid->setCurrentItem(m_focused);
        OKSOGrid->scrollToItem(m_focused, QAbstractItemView::PositionAtCenter);
    }
}

void TSelectOKSONew::LoadChildEntries(QTreeWidgetItem *Node)
{
    TxpDataModule *dm = xpDataModule();
    if (!Node || !dm)
        return;
    const int depth = Node->data(0, DepthRole).toInt();
    const int parentId = Node->data(0, IdRole).toInt();
    // Removes the placeholder before the real rows come in.
    qDeleteAll(Node->takeChildren());
    // The children of a node at depth 0 are level 2, filtered by SearchLists.at(1), and their own
    // children are counted against SearchLists.at(2). Once the level below has no list, the
    // children are read unfiltered, so everything under a deepest match can still be seen.
    const bool l1 = filtered(depth + 2);
    const bool l2 = filtered(depth + 3);
    QString sql;
    if (l1 && l2)
        sql = xp::format(QStringLiteral("select id,code,title, qualification,(select count(*) from c_okso c where "
                                        "c.id_group=o.id and id in (%3:s)) as cnt from c_okso o where version=%0:d and "
                                        "id_group=%1:d and id in (%2:s) order by code,title"),
                         {Version, parentId, SearchLists.at(depth + 1), SearchLists.at(depth + 2)});
    else if (l1)
        sql = xp::format(QStringLiteral("select id,code,title, qualification,(select count(*) from c_okso c where "
                                        "c.id_group=o.id) as cnt from c_okso o where version=%0:d and id_group=%1:d and "
                                        "id in (%2:s) order by code,title"),
                         {Version, parentId, SearchLists.at(depth + 1)});
    else
        sql = xp::format(QStringLiteral("select id,code,title, qualification,(select count(*) from c_okso c where "
                                        "c.id_group=o.id) as cnt from c_okso o where version=%d and id_group=%d order by "
                                        "code"),
                         {Version, parentId});
    // Marked first: expanding it below must not read it again.
    Node->setData(0, LoadedRole, true);
    // Path is stored bottom up and the tree is read top down, hence the reversed index. With 57,
    // 12, 4 n is 3: depth 1 compares with Path.at(1), which is 12, and depth 2 with Path.at(0),
    // which is 57.
    const int n = int(Path.size());
    const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName(u"id")->AsInteger();
        const int cnt = q->FieldByName(u"cnt")->AsInteger();
        const int childDepth = depth + 1;
        QTreeWidgetItem *child = addNode(Node, childDepth, id, q->FieldByName(u"code")->AsString(),
                                         q->FieldByName(u"title")->AsString(),
                                         q->FieldByName(u"qualification")->AsString(), cnt);
        if (l1) {
            if (cnt > 0)
                LoadChildEntries(child);
        } else if (childDepth < n && id == Path.at(n - childDepth - 1)) {
            m_focused = child;
            if (cnt > 0)
                LoadChildEntries(child);
        } else if (childDepth >= n) {
            // From depth n on there is no path left to follow, and the whole subtree is read, one
            // query for each node with children. With an empty Path this holds for every child, so
            // expanding a root reads all of its branch.
            if (cnt > 0)
                LoadChildEntries(child);
        } else if (cnt > 0) {
            // A branch beside the path: the empty child gives it an expand mark, and
            // OKSOGridExpanding reads it later.
            new QTreeWidgetItem(child);
        }
    }
    // Emits itemExpanded when the node was closed; LoadedRole, already set, stops the handler from
    // reading again.
    Node->setExpanded(true);
}

void TSelectOKSONew::SearchClassifier(int ForVersion, const QString &Text)
{
    // Texts of up to three characters leave the lists at "0", so the next load shows the
    // unfiltered tree.
    clearSearch();
    TxpDataModule *dm = xpDataModule();
    if (!dm || Text.size() <= 3)
        return;
    QString sql;
    if (oksoIsCode(Text)) {
        QString code = Text.trimmed();
        // Dots are dropped on both sides: "23.05" becomes "2305" and is found in a stored
        // "23.05.01", compared as "230501".
        code.remove(u'.');
        sql = xp::format(QStringLiteral("select id,level from c_okso where version=%d and "
                                        "strpos(replace(code,'.',''),%s)>0 "),
                         {ForVersion, SqlStringLiteral(code)});
    } else {
        // strpos looks for the plain text anywhere in the title, so % and _ are ordinary
        // characters here.
        sql = xp::format(QStringLiteral("select id,level from c_okso where version=%d and "
                                        "strpos(lower(title),lower(%s))>0 "),
                         {ForVersion, SqlStringLiteral(Text)});
    }
    {
        const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(sql);
        for (q->First(); !q->Eof(); q->Next()) {
            const int id = q->FieldByName(u"id")->AsInteger();
            const int level = q->FieldByName(u"level")->AsInteger();
            // A level outside 1 to MaxLevels would index past the lists, so such rows are skipped.
            if (id > 0 && level >= 1 && level <= MaxLevels)
                SearchLists[level - 1] += u',' + QString::number(id);
        }
    }
    // The ancestors, level by level, so that the matches can be reached.
    for (int level = MaxLevels; level >= 2; --level) {
        // Going from the deepest level up lets each round pick up the groups added by the one
        // before. A match 57 on level 3 adds its group 12 to level 2, and the next round adds
        // group 4 of 12 to level 1.
        if (!filtered(level))
            continue;
        const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
            xp::format(QStringLiteral("select id_group from c_okso where version=%d and id in (%s) "),
                       {ForVersion, SearchLists.at(level - 1)}));
        for (q->First(); !q->Eof(); q->Next()) {
            const int group = q->FieldByName(u"id_group")->AsInteger();
            // Matches that share a group add its key several times, which does not change the
            // result of "in".
            if (group > 0)
                SearchLists[level - 2] += u',' + QString::number(group);
        }
    }
    int first = 1;
    while (first <= MaxLevels && !filtered(first))
        ++first;
    // LoadRootEntries filters the roots by the first list, so the lists shift up until that one is
    // filled. If level 2 is the first with matches, its list moves to index 0 and that of level 3
    // to index 1. With no match at all, first ends past MaxLevels and nothing moves.
    if (first > 1 && first <= MaxLevels) {
        QStringList moved(MaxLevels, QStringLiteral("0"));
        for (int k = first; k <= MaxLevels; ++k)
            moved[k - first] = SearchLists.at(k - 1);
        SearchLists = moved;
    }
}

void TSelectOKSONew::SelectButtonClick()
{
    // Without a chosen entry the dialog stays open.
    if (FocusedId() > 0)
        SetModalResult(mrOk);
}

void TSelectOKSONew::cbRasdelSelect(int Index)
{
    Version = Index + 1;
    // The text in the search box is applied to the newly chosen classifier as well.
    SearchClassifier(Version, Edit1->text());
    // The preselected path belongs to the former version and must not steer the new tree.
    Path.clear();
    LoadRootEntries();
}

void TSelectOKSONew::SearchButtonClick()
{
    // Path is kept here: a search that finds nothing opens the tree at the preselected entry
    // again.
    SearchClassifier(Version, Edit1->text());
    LoadRootEntries();
}

void TSelectOKSONew::OKSOGridExpanding(QTreeWidgetItem *Node)
{
    if (Node && !Node->data(0, LoadedRole).toBool() && Node->childCount() > 0)
        LoadChildEntries(Node);
}

int TSelectOKSONew::FocusedId() const
{
    const QTreeWidgetItem *n = OKSOGrid->currentItem();
    // 0 stands for no current node; a placeholder, which carries no key, gives 0 too.
    return n ? n->data(0, IdRole).toInt() : 0;
}

QString TSelectOKSONew::FocusedCode() const
{
    // A positive key implies a current item, so it can be used without another check.
    return FocusedId() > 0 ? OKSOGrid->currentItem()->text(OksoCodeColumn) : QString();
}

QString TSelectOKSONew::FocusedTitle() const
{
    return FocusedId() > 0 ? OKSOGrid->currentItem()->text(OksoTitleColumn) : QString();
}

QString TSelectOKSONew::FocusedQualification() const
{
    return FocusedId() > 0 ? OKSOGrid->currentItem()->text(OksoQualificationColumn) : QString();
}

QString TSelectOKSONew::FocusedGroupText() const
{
    if (FocusedId() <= 0)
        return QString();
    // The group is taken from the parent node in the tree, without a query; a root has none and
    // gives an empty text.
    const QTreeWidgetItem *parent = OKSOGrid->currentItem()->parent();
    if (!parent)
        return QString();
    return (parent->text(OksoCodeColumn) + u' ' + parent->text(OksoTitleColumn)).trimmed();
}

bool SelectOKSO(int &Id, QString &Title)
{
    TSelectOKSONew picker;
    // The incoming Id selects the starting entry. On cancel both arguments keep their values.
    picker.PreparePath(Id);
    if (picker.ShowModal() != mrOk)
        return false;
    Id = picker.FocusedId();
    Title = picker.FocusedTitle();
    return true;
}

bool SelectOKSOWithGroup(QString &Code, QString &Title, QString &Qualification, QString &GroupText, int &Id)
{
    TSelectOKSONew picker;
    picker.PreparePath(Id);
    if (picker.ShowModal() != mrOk)
        return false;
    // The texts are read from the tree's current item, so this must happen while picker still
    // exists.
    Code = picker.FocusedCode();
    Title = picker.FocusedTitle();
    Qualification = picker.FocusedQualification();
    GroupText = picker.FocusedGroupText();
    Id = picker.FocusedId();
    return true;
}
