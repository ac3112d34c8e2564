/*
 * Lets the user pick disciplines that are not yet in the work table tmp_q_dd<TableNo>, and enter
 * their hours or labour. The disciplines show either as a tree of block, cycle, group, module and
 * discipline, whose branches load when opened, or as a flat list with one row per discipline and
 * group. reload rebuilds whichever view cbPartial selects, and both views read the filter lists
 * that ApplyFilter fills. The Preset fields name an item whose branch the tree opens and focuses.
 * SelectButtonClick checks the choice before the form closes with mrOk, and GetSelection returns
 * the chosen keys.
 */
#include "DemandSelectorUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace {

TDemandNodeData *demandRec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TDemandNodeData>(node);
}

bool demandIsNull(TqdmQuery *q, int index)
{
    return q->Fields()[index]->IsNull();
}

// A filter list as the queries take it: its integers, or -1 for none.
QString idList(const QList<qint32> &ids)
{
    // The queries test "id in (list) or -1 in (list)", so the -1 of an empty list switches the
    // restriction off, while 4 and 9 give "4,9" and let just those two ids through. Since the
    // parts are integers, the result can go into the SQL text unquoted.
    if (ids.isEmpty())
        return QStringLiteral("-1");
    QStringList parts;
    for (qint32 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// The disciplines of a group, through either group field; 0 is none.
QString groupCondition(qint32 groupId)
{
    // A discipline can name one group in dis_group_id and several more in the array dis_group_ids,
    // so it may belong to more than one group and then shows up under each of them. The condition
    // expects the courses table under the alias c.
    if (groupId > 0)
        return xp::format(QStringLiteral("(c.dis_group_id = %0:d or %0:d = any(c.dis_group_ids))"), {groupId});
    // Both fields have to be empty. cardinality of a null array is null, hence the coalesce;
    // without it such a discipline would drop out of the unknown group.
    return QStringLiteral("(coalesce(c.dis_group_id, 0) = 0 and coalesce(cardinality(c.dis_group_ids), 0) = 0)");
}

// The join form of groupCondition, for queries with courses as c and discipline_groups as g. It
// yields one row per matching group, so a discipline in two groups comes back twice.
const char *const kGroupJoin = "(g.dis_group_id = c.dis_group_id or g.dis_group_id = any(c.dis_group_ids))";

const QColor kBlockColour(0xA0, 0xA0, 0xA0);
const QColor kCycleColour(0xC0, 0xC0, 0xC0);
const QColor kGroupColour(0xE0, 0xE0, 0xE0);
const QColor kModuleColour(0xE0, 0xC0, 0xE0);

// Tries the user's locale first and the C locale second, so where the comma is the decimal sign
// both "1,5" and "1.5" give 1.5. Text that is no number gives 0 with ok false; callers that ignore
// ok rely on that 0.
double parseNumber(const QString &text, bool &ok)
{
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    return ok ? v : 0.0;
}

} // namespace

// Creation is deferred so that the widgets exist before it finishes: FormCreate already fills
// cbCompetense.
TDemandSelector::TDemandSelector(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Builds the widgets first and connects the handlers last, so the starting texts "0" set here
// trigger no recalculation. The handlers run through Guard under their own names; CloseButton just
// sets mrCancel.
void TDemandSelector::buildUi()
{
    setObjectName(QStringLiteral("DemandSelector"));
    setWindowTitle(QStringLiteral("Выбор требований по дисциплинам "));
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    cxLbLabourExp = new QLabel(QStringLiteral("Трудоёмкость (ЗЕ)"), ClientArea());
    cxLbLabourExp->setObjectName(QStringLiteral("cxLbLabourExp"));
    edtLabour = new QLineEdit(QStringLiteral("0"), ClientArea());
    edtLabour->setObjectName(QStringLiteral("edtLabour"));
    cxLabel1 = new QLabel(QStringLiteral("(часов)"), ClientArea());
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    edtHours = new QLineEdit(QStringLiteral("0"), ClientArea());
    edtHours->setObjectName(QStringLiteral("edtHours"));
    // Digits only, which also rules out a minus sign. The pattern accepts an empty text, and
    // edtHoursChange deals with that case.
    edtHours->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtHours));
    SearchCourse = new QLineEdit(ClientArea());
    SearchCourse->setObjectName(QStringLiteral("SearchCourse"));
    FilterButton = new TAdvGlowButton(ClientArea());
    FilterButton->setObjectName(QStringLiteral("FilterButton"));
    FilterButton->setCaption(QStringLiteral("Поиск"));
    cbPartial = new QCheckBox(QStringLiteral("Полный список"), ClientArea());
    cbPartial->setObjectName(QStringLiteral("cbPartial"));
    for (QWidget *w : {static_cast<QWidget *>(cxLbLabourExp), static_cast<QWidget *>(edtLabour),
                       static_cast<QWidget *>(cxLabel1), static_cast<QWidget *>(edtHours),
                       static_cast<QWidget *>(SearchCourse), static_cast<QWidget *>(FilterButton),
                       static_cast<QWidget *>(cbPartial)})
        top->addWidget(w);
    root->addLayout(top);

    CompetencePanel = new QWidget(ClientArea());
    CompetencePanel->setObjectName(QStringLiteral("CompetencePanel"));
    auto *cl = new QHBoxLayout(CompetencePanel);
    CompetenceLabel = new QLabel(QStringLiteral("Код компетенции"), CompetencePanel);
    cbCompetense = new TcxComboBox(CompetencePanel);
    cbCompetense->setObjectName(QStringLiteral("cbCompetense"));
    cbCompetense->setStyle(TComboBoxStyle::csDropDownList);
    cbCompetense->loaded();
    cl->addWidget(CompetenceLabel);
    cl->addWidget(cbCompetense, 1);
    CompetencePanel->hide();
    root->addWidget(CompetencePanel);

    DemandsGrid = new TVirtualStringTree(ClientArea());
    DemandsGrid->setObjectName(QStringLiteral("DemandsGrid"));
    DemandsGrid->SetMultiSelect(true);
    DemandsGrid->setAllColumnsShowFocus(true);
    DemandsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column numbers are a contract: DemandsGridGetText, CellColor and cbPartialClick address
    // the same 15 positions by number. Inserting or moving a column means changing all three,
    // along with the widths below.
    DemandsGrid->setColumnCount(15);
    DemandsGrid->setHeaderLabels({QStringLiteral("Индекс"), QStringLiteral("IDColumn"), QStringLiteral("Наименование"),
                                  QStringLiteral("TypeColumn"), QStringLiteral("ExpandReadyCol"),
                                  QStringLiteral("BlockIDColumn"), QStringLiteral("Индекс"),
                                  QStringLiteral("Наименование блока"), QStringLiteral("CycleIDColumn"),
                                  QStringLiteral("Индекс"), QStringLiteral("Наименование цикла"),
                                  QStringLiteral("GroupIDColumn"), QStringLiteral("Индекс"),
                                  QStringLiteral("Наименование группы"), QStringLiteral("Сокращение")});
    const int widths[] = {200, 60, 500, 60, 60, 60, 60, 250, 60, 60, 250, 60, 100, 250, 85};
    for (int i = 0; i < 15; ++i) {
        DemandsGrid->header()->resizeSection(i, widths[i]);
        // The tree view needs just the index, the name and the abbreviation. cbPartialClick later
        // shows the block, cycle and group columns for the flat list; the id and state columns
        // stay hidden in both views.
        DemandsGrid->setColumnHidden(i, i != 0 && i != 2 && i != 14);
    }
    root->addWidget(DemandsGrid, 1);

    auto *bottom = new QHBoxLayout;
    auto button = [this, bottom](TAdvGlowButton *&b, const char *name, const QString &caption) {
        b = new TAdvGlowButton(ClientArea());
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        bottom->addWidget(b);
    };
    button(AddButton, "AddButton", QStringLiteral("Добавить"));
    button(EditButton, "EditButton", QStringLiteral("Изменить"));
    EditButton->hide();
    bottom->addStretch(1);
    button(SelectButton, "SelectButton", QStringLiteral("Выбрать"));
    button(CloseButton, "CloseButton", QStringLiteral("Закрыть"));
    CloseButton->setProperty("cancel", true);
    root->addLayout(bottom);

    connect(edtHours, &QLineEdit::textChanged, this, [this] { Guard(QStringLiteral("edtHoursChange"), [this] { edtHoursChange(); }); });
    connect(edtLabour, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtLabourChange"), [this] { edtLabourChange(); }); });
    connect(cbPartial, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cbPartialClick"), [this] { cbPartialClick(); }); });
    connect(FilterButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("FilterButtonClick"), [this] { FilterButtonClick(); }); });
    connect(SelectButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SelectButtonClick"), [this] { SelectButtonClick(); }); });
    connect(AddButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    connect(EditButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    connect(CloseButton, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });

    DemandsGrid->OnGetText = [this](TVirtualStringTree *s, PVirtualNode n, TColumnIndex c, QString &t) {
        DemandsGridGetText(s, n, c, t);
    };
    DemandsGrid->OnExpanding = [this](TVirtualStringTree *s, PVirtualNode n, bool &a) { DemandsGridExpanding(s, n, a); };
    DemandsGrid->OnFreeNode = [this](TVirtualStringTree *s, PVirtualNode n) { DemandsGridFreeNode(s, n); };
    DemandsGrid->OnBeforeCellPaint = [this](TVirtualStringTree *s, QPainter *p, PVirtualNode n, TColumnIndex c,
                                            TVTCellPaintMode m, const QRect &r, QRect &cr) {
        DemandsGridBeforeCellPaint(s, p, n, c, m, r, cr);
    };
    resize(900, 600);
}

// Sets TableNo to 3, overwriting any earlier value, so an opener that needs another table has to
// set it after this has run and before FormShow loads the data.
void TDemandSelector::FormCreate()
{
    TxpForm::FormCreate();
    TableNo = 3;
    dataModule().FillComboFromSQL(cbCompetense,
                                  QStringLiteral("select compet_code_id, compet_code from competence_codes "
                                                 "where compet_code is not null order by compet_code"),
                                  false, false);
    // The index is the level less one: PresetPath[0] is the block and PresetPath[4] the
    // discipline. Id 0 means that nothing is set at that level.
    for (int k = 0; k < 5; ++k)
        PresetPath[k] = {k + 1, 0, QString()};
}

// Adapts the form to LabourMode and TableNo, which must have their final values by now, and loads
// the list last because its queries name the table by TableNo.
void TDemandSelector::FormShow()
{
    TxpForm::FormShow();
    AddButton->setVisible(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Дисциплины. Дисциплины РПД."))
                          == QStringLiteral("Полный"));
    // In mode 2 the user enters labour and the hours follow from it. In the other modes only the
    // hours are entered, and edtLabour is hidden but still in use: edtHoursChange writes the
    // labour into it and SelectButtonClick checks it.
    if (LabourMode != 2) {
        cxLbLabourExp->setText(QStringLiteral("Трудоёмкость (часов)"));
        edtLabour->hide();
        cxLabel1->hide();
    }
    CompetencePanel->setVisible(TableNo >= 3);
    // Comes after the LabourMode branch because it overrides the caption set there.
    if (TableNo == 2)
        cxLbLabourExp->setText(QStringLiteral("Всего часов"));
    reload();
}

QString TDemandSelector::notInDemand() const
{
    return xp::format(QStringLiteral("c.cid not in (select q.cid from tmp_q_dd%d q where q.cid > 0)"), {TableNo});
}

// Tells the loaders whether to load a node at once because the preset lies below it. Without the
// PresetId test, the zeros of an unset path would match the unassigned items, whose id is 0 as
// well.
bool TDemandSelector::onPath(int Level, qint32 Id) const
{
    return PresetId != 0 && PresetPath[Level - 1].Id == Id;
}

// Both views clear the grid and build it again, so a node pointer taken before this call must not
// be used after it.
void TDemandSelector::reload()
{
    if (cbPartial->isChecked())
        LoadFlatList();
    else
        LoadBlocks();
}

// --- the tree

PVirtualNode TDemandSelector::addNode(PVirtualNode Parent, quint8 Level, qint32 Id, const QString &Index,
                                      const QString &Name)
{
    PVirtualNode node = DemandsGrid->AddChild(Parent);
    TDemandNodeData *d = demandRec(node);
    d->Level = Level;
    d->Id = Id;
    d->Index = Index;
    d->Name = Name;
    return node;
}

// Gives an unloaded node a child, so that it can be opened. The level must be that of the real
// children, since DemandsGridExpanding picks the loader by it: a placeholder of level 3 under a
// cycle leads to LoadGroups.
void TDemandSelector::addPlaceholder(PVirtualNode Parent, quint8 Level)
{
    addNode(Parent, Level, 0, QString(), QString());
}

// Builds the top level of the tree. The last part of the union adds an unknown block with id 0,
// which collects the cycles whose block is null or 0. The count of cycles decides whether a block
// gets children, so an empty block cannot be opened.
void TDemandSelector::LoadBlocks()
{
    DemandsGrid->BeginUpdate();
    DemandsGrid->Clear();
    const QString blocks = idList(FilterBlocks);
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select * from (select b.id, b.index as idx, b.name, "
                       "(select count(*) from discipline_cycles y where y.block = b.id) as cnt "
                       "from discipline_blocks b where b.id in (%0:s) or -1 in (%0:s) "
                       "union all select 0, null, 'неизвестный блок', "
                       "(select count(*) from discipline_cycles y where coalesce(y.block, 0) = 0) "
                       "where 0 in (%0:s) or -1 in (%0:s)) x order by c_1_1_to_c_001_001(x.idx), x.name"),
        {blocks}));
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = addNode(nullptr, 1, xp::fieldInt(*q, "id"), xp::fieldText(*q, "idx"),
                                    xp::fieldText(*q, "name"));
        if (xp::fieldInt(*q, "cnt") > 0) {
            // A block is loaded right away when it leads to the preset or when a search is active,
            // so that its results are unfolded; otherwise a placeholder defers the query until the
            // user opens the block. LoadCycles, LoadGroups and LoadModules follow the same pattern
            // one level further down.
            if (onPath(1, demandRec(node)->Id) || !FilterCycles.isEmpty())
                LoadCycles(node);
            else
                addPlaceholder(node, 2);
        }
    }
    DemandsGrid->EndUpdate();
    // Follows EndUpdate and needs the top nodes in place, because it searches them first.
    FocusPreset();
}

// Loads the cycles of a block. Block 0 takes those whose block is null or 0, and only there does
// the query add the unknown cycle, which in turn holds the groups without a cycle.
void TDemandSelector::LoadCycles(PVirtualNode Node)
{
    const qint32 block = demandRec(Node)->Id;
    const QString cycles = idList(FilterCycles);
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select * from (select y.dis_cycle_id as id, y.dis_cycle_index as idx, y.dis_cycle as name, "
                       "(select count(*) from discipline_groups g where g.dis_cycle_id = y.dis_cycle_id) as cnt "
                       "from discipline_cycles y where coalesce(y.block, 0) = %0:d "
                       "and (y.dis_cycle_id in (%1:s) or -1 in (%1:s)) "
                       "union all select 0, null, 'неизвестный цикл', "
                       "(select count(*) from discipline_groups g where coalesce(g.dis_cycle_id, 0) = 0) "
                       "where %0:d = 0 and (0 in (%1:s) or -1 in (%1:s))) x "
                       "order by c_1_1_to_c_001_001(x.idx), x.name"),
        {block, cycles}));
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = addNode(Node, 2, xp::fieldInt(*q, "id"), xp::fieldText(*q, "idx"),
                                    xp::fieldText(*q, "name"));
        if (xp::fieldInt(*q, "cnt") > 0) {
            if (onPath(2, demandRec(node)->Id) || !FilterGroups.isEmpty())
                LoadGroups(node);
            else
                addPlaceholder(node, 3);
        }
    }
    // Set before the node is expanded. The first child may be the unknown cycle with id 0, and
    // DemandsGridExpanding would take that for a placeholder on an unloaded node, delete the
    // children and load them again.
    demandRec(Node)->Loaded = true;
    DemandsGrid->SetExpanded(Node, true);
}

// Loads the groups of a cycle. The count covers just the disciplines that can still be chosen,
// those with status 0 and not in the work table, so a group whose disciplines are all taken is
// listed but cannot be opened. The unknown group appears only under cycle 0.
void TDemandSelector::LoadGroups(PVirtualNode Node)
{
    const qint32 cycle = demandRec(Node)->Id;
    const QString groups = idList(FilterGroups);
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select * from (select g.dis_group_id as id, g.discipline_index as idx, g.discipline_group as name, "
                       "(select count(*) from courses c where c.status = 0 and ")
            + QString::fromLatin1(kGroupJoin) + QStringLiteral(" and %2:s) as cnt "
                       "from discipline_groups g where coalesce(g.dis_cycle_id, 0) = %0:d "
                       "and (g.dis_group_id in (%1:s) or -1 in (%1:s)) "
                       "union all select 0, null, 'неизвестная группа', "
                       "(select count(*) from courses c where c.status = 0 and %3:s and %2:s) "
                       "where %0:d = 0 and (0 in (%1:s) or -1 in (%1:s))) x "
                       "order by c_1_1_to_c_001_001(x.idx), x.name"),
        {cycle, groups, notInDemand(), groupCondition(0)}));
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = addNode(Node, 3, xp::fieldInt(*q, "id"), xp::fieldText(*q, "idx"),
                                    xp::fieldText(*q, "name"));
        if (xp::fieldInt(*q, "cnt") > 0) {
            if (onPath(3, demandRec(node)->Id) || !FilterCourses.isEmpty())
                LoadModules(node);
            else
                addPlaceholder(node, 4);
        }
    }
    demandRec(Node)->Loaded = true;
    DemandsGrid->SetExpanded(Node, true);
}

// Adds the disciplines of one group as leaves of level 5. ModuleCondition narrows them to one
// module or to those without a module, and must use the alias c. The other conditions repeat those
// of the counts in LoadGroups, so that a group shown as having content does have some when no
// filter is set.
void TDemandSelector::addCourses(PVirtualNode Parent, qint32 GroupId, const QString &ModuleCondition)
{
    const QString courses = idList(FilterCourses);
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select c.cid, c.course_index, c.title, c.alias from courses c where c.status = 0 and %0:s "
                       "and %1:s and %2:s and (c.cid in (%3:s) or -1 in (%3:s)) "
                       "order by c_1_1_to_c_001_001(c.course_index), c.title"),
        {groupCondition(GroupId), notInDemand(), ModuleCondition, courses}));
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = addNode(Parent, 5, xp::fieldInt(*q, "cid"), xp::fieldText(*q, "course_index"),
                                    xp::fieldText(*q, "title"));
        demandRec(node)->Alias = xp::fieldText(*q, "alias");
    }
}

// Loads a group's modules, then its disciplines without a module. A module qualifies only if this
// group has a selectable discipline in it, which is why, unlike the levels above, no count is
// fetched and each module gets children or a placeholder.
void TDemandSelector::LoadModules(PVirtualNode Node)
{
    const qint32 group = demandRec(Node)->Id;
    const QString modules = idList(FilterModules);
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select m.c_edcycle as id, m.\"number\" as idx, m.name from c_edcycle m "
                       "where exists (select 1 from courses c where c.c_edcycle = m.c_edcycle and c.status = 0 "
                       "and %0:s and %1:s) and (m.c_edcycle in (%2:s) or -1 in (%2:s)) "
                       "order by c_1_1_to_c_001_001(m.\"number\"), m.name"),
        {groupCondition(group), notInDemand(), modules}));
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = addNode(Node, 4, xp::fieldInt(*q, "id"), xp::fieldText(*q, "idx"),
                                    xp::fieldText(*q, "name"));
        if (onPath(4, demandRec(node)->Id) || !FilterCourses.isEmpty())
            LoadModuleCourses(node);
        else
            addPlaceholder(node, 5);
    }
    // These disciplines hang directly under the group, beside the modules. A discipline's parent
    // is therefore either a module or a group, and code that climbs the tree has to test the level
    // instead of counting steps.
    addCourses(Node, group, QStringLiteral("coalesce(c.c_edcycle, 0) = 0"));
    demandRec(Node)->Loaded = true;
    DemandsGrid->SetExpanded(Node, true);
}

void TDemandSelector::LoadModuleCourses(PVirtualNode Node)
{
    // The same module can stand under several groups, so its id alone is not enough: the group
    // comes from the parent node and limits the disciplines to those of this branch.
    const qint32 group = Node->parent() ? demandRec(Node->parent())->Id : 0;
    addCourses(Node, group, xp::format(QStringLiteral("c.c_edcycle = %d"), {demandRec(Node)->Id}));
    demandRec(Node)->Loaded = true;
    DemandsGrid->SetExpanded(Node, true);
}

// Fills the flat list, with block, cycle and group held in the row itself instead of in parent
// nodes. The inner join gives a row per group: a discipline in groups 3 and 8 appears twice, with
// a different GroupId each time, and one without a matching group does not appear. Of the filter
// lists only FilterCourses applies here.
void TDemandSelector::LoadFlatList()
{
    DemandsGrid->BeginUpdate();
    DemandsGrid->Clear();
    const QString courses = idList(FilterCourses);
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select c.cid, c.course_index, c.title, c.alias, g.dis_group_id, g.discipline_index, "
                       "g.discipline_group, y.dis_cycle_id, y.dis_cycle_index, y.dis_cycle, b.id as block_id, "
                       "b.index as block_index, b.name as block_name from courses c join discipline_groups g on ")
            + QString::fromLatin1(kGroupJoin)
            + QStringLiteral(" left join discipline_cycles y on y.dis_cycle_id = g.dis_cycle_id "
                             "left join discipline_blocks b on b.id = y.block "
                             "where c.status = 0 and %0:s and (c.cid in (%1:s) or -1 in (%1:s)) "
                             "order by c_1_1_to_c_001_001(c.course_index), c.title, g.dis_group_id"),
        {notInDemand(), courses}));
    for (q->First(); !q->Eof(); q->Next()) {
        // Rows of the flat list have level 0, not 5, so code that asks for a discipline by level
        // must check cbPartial first, as GetSelection and SelectButtonClick do.
        PVirtualNode node = addNode(nullptr, 0, xp::fieldInt(*q, "cid"), xp::fieldText(*q, "course_index"),
                                    xp::fieldText(*q, "title"));
        TDemandNodeData *d = demandRec(node);
        d->Alias = xp::fieldText(*q, "alias");
        d->GroupId = xp::fieldInt(*q, "dis_group_id");
        d->GroupIndex = xp::fieldText(*q, "discipline_index");
        d->GroupName = xp::fieldText(*q, "discipline_group");
        d->CycleId = xp::fieldInt(*q, "dis_cycle_id");
        d->CycleIndex = xp::fieldText(*q, "dis_cycle_index");
        d->CycleName = xp::fieldText(*q, "dis_cycle");
        d->BlockId = xp::fieldInt(*q, "block_id");
        d->BlockIndex = xp::fieldText(*q, "block_index");
        d->BlockName = xp::fieldText(*q, "block_name");
        d->Loaded = true;
    }
    DemandsGrid->EndUpdate();
}

// Switches between tree and flat list. The columns toggled are the index and name of the block,
// cycle and group, which the tree shows as nodes of their own.
void TDemandSelector::cbPartialClick()
{
    const bool flat = cbPartial->isChecked();
    DemandsGrid->header()->resizeSection(0, flat ? 100 : 350);
    DemandsGrid->header()->resizeSection(2, flat ? 350 : 500);
    DemandsGrid->headerItem()->setText(2, flat ? QStringLiteral("Наименование дисциплины") : QStringLiteral("Наименование"));
    for (int c : {6, 7, 9, 10, 12, 13})
        DemandsGrid->setColumnHidden(c, !flat);
    reload();
}

// Swaps the placeholder for the real children when a node is first opened.
void TDemandSelector::DemandsGridExpanding(TVirtualStringTree *, PVirtualNode Node, bool &Allowed)
{
    // The unassigned items have id 0 too: a loaded node is never a placeholder's.
    PVirtualNode first = DemandsGrid->GetFirstChild(Node);
    if (first && demandRec(first)->Id == 0 && !demandRec(Node)->Loaded) {
        // Read before DeleteChildren, which removes the node that first points to.
        const quint8 level = demandRec(first)->Level;
        DemandsGrid->DeleteChildren(Node);
        switch (level) {
        case 2: LoadCycles(Node); break;
        case 3: LoadGroups(Node); break;
        case 4: LoadModules(Node); break;
        case 5: LoadModuleCourses(Node); break;
        default: break;
        }
    }
    // Refuses to open a node that has no children, including one whose loader has just found
    // nothing.
    Allowed = Node->childCount() > 0;
}

// --- search and preset

void TDemandSelector::FilterButtonClick()
{
    ApplyFilter();
}

// Turns the search text into five id lists, one per tree level, so that the loaders can restrict
// every level to the branches that lead to a match. Empty text leaves the lists empty, which means
// no restriction.
void TDemandSelector::ApplyFilter()
{
    FilterBlocks.clear();
    FilterCycles.clear();
    FilterGroups.clear();
    FilterModules.clear();
    FilterCourses.clear();
    const QString text = SearchCourse->text();
    if (!text.isEmpty()) {
        // Up to three characters must match the start of "index title", longer text may stand
        // anywhere in it. For index "Б1.05" and title "Математика", "Мат" finds nothing but "Мате"
        // does. concat_ws skips a null index, so the title then counts as the start. Case is
        // ignored here, while the alias in the query below must be equal exactly.
        const QString match = text.size() > 3 ? QStringLiteral("strpos(upper(concat_ws(' ', c.course_index, c.title)), upper(%1:s)) > 0")
                                              : QStringLiteral("strpos(upper(concat_ws(' ', c.course_index, c.title)), upper(%1:s)) = 1");
        // The left joins keep disciplines without a group, cycle or block, and coalesce gives them
        // 0, the id of the unknown items, so those branches pass the filter too. The variable
        // match contains %1:s itself and so has to be joined in before xp::format runs.
        const auto q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select c.cid, coalesce(g.dis_group_id, 0) as group_id, coalesce(g.dis_cycle_id, 0) as cycle_id, "
                           "coalesce(y.block, 0) as block_id, c.c_edcycle as module_id from courses c "
                           "left join discipline_groups g on ")
                + QString::fromLatin1(kGroupJoin)
                + QStringLiteral(" left join discipline_cycles y on y.dis_cycle_id = g.dis_cycle_id "
                                 "where c.status = 0 and %0:s and (c.alias = %1:s or ")
                + match + QStringLiteral(")"),
            {notInDemand(), SqlStringLiteral(text)}));
        // Skips nulls, such as the module of a discipline that has none, and ids already listed,
        // since one group or cycle can come with many of the rows.
        auto add = [](QList<qint32> &list, TqdmQuery *r, const char *field) {
            TField *f = r->FindField(QString::fromLatin1(field));
            if (f && !f->IsNull() && !list.contains(f->AsInteger()))
                list.append(f->AsInteger());
        };
        for (q->First(); !q->Eof(); q->Next()) {
            add(FilterCourses, q.get(), "cid");
            add(FilterGroups, q.get(), "group_id");
            add(FilterCycles, q.get(), "cycle_id");
            add(FilterBlocks, q.get(), "block_id");
            add(FilterModules, q.get(), "module_id");
        }
    }
    reload();
}

// Works out the ancestors of the preset item and stores the id and name for each level in
// PresetPath, which onPath reads. The path is reset first, so an unset preset, a level outside 1
// to 5 or an item not found leaves it all zeros.
void TDemandSelector::LocatePreset()
{
    for (int k = 0; k < 5; ++k)
        PresetPath[k] = {k + 1, 0, QString()};
    if (PresetId == 0 || PresetLevel < 1 || PresetLevel > 5)
        return;
    const QString blockJoin = QStringLiteral(" left join discipline_blocks b on b.id = y.block");
    const QString cycleJoin = QStringLiteral(" left join discipline_cycles y on y.dis_cycle_id = g.dis_cycle_id") + blockJoin;
    QString sql;
    // Each query returns pairs of id and name, starting with the preset's own level and ending
    // with the block. A module does not determine a group, so case 4 takes it from PresetGroupId.
    // A discipline may have several groups; the one with the lowest id is used, as in FocusPreset.
    switch (PresetLevel) {
    case 1: sql = QStringLiteral("select b.id, b.name from discipline_blocks b where b.id = %0:d"); break;
    case 2:
        sql = QStringLiteral("select y.dis_cycle_id, y.dis_cycle, b.id, b.name from discipline_cycles y") + blockJoin
              + QStringLiteral(" where y.dis_cycle_id = %0:d");
        break;
    case 3:
        sql = QStringLiteral("select g.dis_group_id, g.discipline_group, y.dis_cycle_id, y.dis_cycle, b.id, b.name "
                             "from discipline_groups g") + cycleJoin + QStringLiteral(" where g.dis_group_id = %0:d");
        break;
    case 4:
        sql = QStringLiteral("select m.c_edcycle, m.name, g.dis_group_id, g.discipline_group, y.dis_cycle_id, y.dis_cycle, "
                             "b.id, b.name from c_edcycle m left join discipline_groups g on g.dis_group_id = %1:d")
              + cycleJoin + QStringLiteral(" where m.c_edcycle = %0:d");
        break;
    default:
        sql = QStringLiteral("select c.cid, c.title, m.c_edcycle, m.name, g.dis_group_id, g.discipline_group, "
                             "y.dis_cycle_id, y.dis_cycle, b.id, b.name from courses c "
                             "left join c_edcycle m on m.c_edcycle = c.c_edcycle left join discipline_groups g on ")
              + QString::fromLatin1(kGroupJoin) + cycleJoin
              + QStringLiteral(" where c.cid = %0:d and c.status = 0 order by g.dis_group_id limit 1");
        break;
    }
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(sql, {PresetId, PresetGroupId}));
    if (q->Eof())
        return;
    // Pair j belongs to level PresetLevel - j. For a group (level 3), columns 0 and 1 go to
    // PresetPath[2], columns 2 and 3 to the cycle in PresetPath[1], and columns 4 and 5 to the
    // block in PresetPath[0]. A missing ancestor becomes 0, the id of the unknown item.
    for (int j = 0; j < PresetLevel; ++j) {
        const int level = PresetLevel - j;
        PresetPath[level - 1].Id = demandIsNull(q.get(), 2 * j) ? 0 : q->Fields()[2 * j]->AsInteger();
        PresetPath[level - 1].Name = demandIsNull(q.get(), 2 * j + 1) ? QString() : q->Fields()[2 * j + 1]->AsString();
    }
}

// Walks the tree from the block down to the preset item, opening each node on the way and making
// the last one found current. It looks up the ids itself and does not depend on PresetPath.
void TDemandSelector::FocusPreset()
{
    if (PresetLevel < 1 || PresetLevel > 5)
        return;
    QString sql;
    const QString cycleJoin = QStringLiteral(" left join discipline_cycles y on y.dis_cycle_id = g.dis_cycle_id");
    // The columns run from discipline to block. -1 marks the levels below the preset, 0 an
    // unassigned ancestor. For levels 1 to 3 the extra union row serves a preset with id 0, that
    // is, the unknown block, cycle or group itself.
    switch (PresetLevel) {
    case 1:
        sql = QStringLiteral("select -1, -1, -1, -1, b.id from discipline_blocks b where b.id = %0:d "
                             "union all select -1, -1, -1, -1, 0 where %0:d = 0");
        break;
    case 2:
        sql = QStringLiteral("select -1, -1, -1, y.dis_cycle_id, coalesce(y.block, 0) from discipline_cycles y "
                             "where y.dis_cycle_id = %0:d union all select -1, -1, -1, 0, 0 where %0:d = 0");
        break;
    case 3:
        sql = QStringLiteral("select -1, -1, g.dis_group_id, coalesce(g.dis_cycle_id, 0), coalesce(y.block, 0) "
                             "from discipline_groups g") + cycleJoin
              + QStringLiteral(" where g.dis_group_id = %0:d union all select -1, -1, 0, 0, 0 where %0:d = 0");
        break;
    case 4:
        sql = QStringLiteral("select -1, m.c_edcycle, coalesce(g.dis_group_id, 0), coalesce(g.dis_cycle_id, 0), "
                             "coalesce(y.block, 0) from c_edcycle m left join discipline_groups g on g.dis_group_id = %1:d")
              + cycleJoin + QStringLiteral(" where m.c_edcycle = %0:d");
        break;
    default:
        sql = QStringLiteral("select c.cid, coalesce(c.c_edcycle, 0), coalesce(g.dis_group_id, 0), "
                             "coalesce(g.dis_cycle_id, 0), coalesce(y.block, 0) from courses c "
                             "left join discipline_groups g on ") + QString::fromLatin1(kGroupJoin) + cycleJoin
              + QStringLiteral(" where c.cid = %0:d order by g.dis_group_id limit 1");
        break;
    }
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(sql, {PresetId, PresetGroupId}));
    qint32 ids[5] = {0, 0, 0, 0, 0}; // block, cycle, group, module, discipline
    // Reverses the column order, so that ids[0] is the block. If no row is found the zeros remain
    // and the walk follows the unknown items.
    if (!q->Eof())
        for (int k = 0; k < 5; ++k)
            ids[k] = q->Fields()[4 - k]->AsInteger();
    DemandsGrid->setFocus();
    PVirtualNode current = nullptr;
    for (int level = 1; level <= 5; ++level) {
        const qint32 id = ids[level - 1];
        if (id < 0)
            continue;
        // The level is compared as well as the id, because keys of different tables can coincide:
        // under a group, a module and a discipline may have the same number. A level without a
        // match leaves current where it is, so a discipline without a module is still found
        // directly under its group.
        for (PVirtualNode child : DemandsGrid->Children(current))
            if (demandRec(child)->Id == id && demandRec(child)->Level == level) {
                current = child;
                DemandsGrid->setCurrentItem(current);
                break;
            }
        // Opens the node before the next pass, which searches its children; until then they may be
        // no more than a placeholder.
        if (current)
            DemandsGrid->SetExpanded(current, true);
    }
}

// --- selection, labour and hours

void TDemandSelector::GetSelection(QStringList &Cids, QStringList &GroupIds) const
{
    // Fills two parallel lists: the group at a position belongs to the discipline at the same
    // position. Selected blocks, cycles, groups and modules are passed over.
    const bool flat = cbPartial->isChecked();
    for (PVirtualNode node : DemandsGrid->GetSelectedNodes()) {
        const TDemandNodeData *d = demandRec(node);
        if (flat) {
            Cids << QString::number(d->Id);
            GroupIds << QString::number(d->GroupId);
            continue;
        }
        if (d->Level != 5)
            continue;
        qint32 group = 0;
        // Climbs to the nearest node of level 3, which is the parent or, for a discipline inside a
        // module, the grandparent. The group is taken from the branch in which the user selected
        // the discipline, since it may belong to several; under the unknown group it is 0.
        for (PVirtualNode p = node->parent(); p; p = p->parent())
            if (demandRec(p)->Level == 3) {
                group = demandRec(p)->Id;
                break;
            }
        Cids << QString::number(d->Id);
        GroupIds << QString::number(group);
    }
}

// Derives labour from hours, except in mode 2, where edtLabourChange works the other way round.
// Each handler writes to the other's field, so the opposite tests of LabourMode keep them from
// triggering each other endlessly.
void TDemandSelector::edtHoursChange()
{
    const QString text = edtHours->text().trimmed();
    bool ok = false;
    const int hours = text.toInt(&ok);
    if (ok && hours > 32767) {
        // Setting the text calls this handler again with the capped value, and that call does the
        // conversion, hence the return.
        edtHours->setText(QStringLiteral("32767"));
        return;
    }
    if (LabourMode == 2)
        return;
    // Without the hours of a unit there is no labour to show.
    if (text.isEmpty() || HoursPerUnit <= 0) {
        edtLabour->clear();
        return;
    }
    // Rounds to two decimals: 100 hours at 36 per unit are 2.777..., shown as 2.78. The text is
    // written in the user's locale, which parseNumber tries first when reading it back.
    const double labour = std::round(double(ok ? hours : 0) / HoursPerUnit * 100.0) / 100.0;
    edtLabour->setText(QLocale().toString(labour, 'g', 15));
}

// Keeps labour between 0 and 910 in all modes, and in mode 2 derives the hours from it. As in
// edtHoursChange, a corrected text comes back through this handler.
void TDemandSelector::edtLabourChange()
{
    const QString text = edtLabour->text().trimmed();
    bool ok = false;
    const double labour = parseNumber(text, ok);
    if (labour > 910) {
        edtLabour->setText(QStringLiteral("910"));
        return;
    }
    if (labour < 0) {
        edtLabour->setText(QStringLiteral("0"));
        return;
    }
    if (LabourMode != 2)
        return;
    if (text.isEmpty() || HoursPerUnit <= 0) {
        edtHours->clear();
        return;
    }
    // Part hours round up: at 36 hours per unit 2.5 gives 90, while 2.51 gives 90.36 and so 91.
    // Taking off 1e-9 first keeps a product that lies a hair above a whole number from gaining an
    // hour: 0.07 * 100 comes out as 7.000000000000001 and must stay 7, not become 8.
    edtHours->setText(QString::number(qint64(std::ceil(labour * HoursPerUnit - 1e-9))));
}

// Closes the form with mrOk only if at least one discipline is selected, none is selected twice
// and the labour is above zero. Otherwise it shows a warning and the form stays open.
void TDemandSelector::SelectButtonClick()
{
    const bool flat = cbPartial->isChecked();
    QList<PVirtualNode> chosen;
    for (PVirtualNode node : DemandsGrid->GetSelectedNodes())
        if (flat || demandRec(node)->Level == 5)
            chosen.append(node);
    if (chosen.isEmpty()) {
        ShowWarning(QStringLiteral("Выберите дисциплину"));
        return;
    }
    // The same discipline can be selected more than once, because the tree shows it under each of
    // its groups and the flat list has a row for each group.
    QSet<qint32> seen;
    for (PVirtualNode node : chosen) {
        const TDemandNodeData *d = demandRec(node);
        if (seen.contains(d->Id)) {
            ShowWarning(QStringLiteral("Нельзя выбрать дисциплину дважды ") + d->Name);
            return;
        }
        seen.insert(d->Id);
    }
    bool ok = false;
    // Unreadable or empty text counts as 0 and is refused as well. This also covers the modes
    // where edtLabour is hidden: without hours, or with HoursPerUnit at 0 or less, edtHoursChange
    // has cleared it.
    if (parseNumber(edtLabour->text().trimmed(), ok) <= 0) {
        ShowWarning(QStringLiteral("Задайте трудоемкость."));
        return;
    }
    SetModalResult(mrOk);
}

namespace {

// Opens the discipline record form for the key; its key when it saved.
bool editDiscipline(QObject *owner, qint32 cid, qint32 &key)
{
    TxpEditFormRef form = CreateEditForm(QStringLiteral("courses"), QStringLiteral("cid"), owner, QString(), cid);
    if (!form)
        return false;
    form->ShowModal();
    // The reference is tested again because the form may be gone once the modal loop ends. key is
    // written only on success, so callers must not use it after false.
    if (!form || !(form->LastSaveOK || form->Accepted))
        return false;
    key = form->ID.toInt();
    return true;
}

} // namespace

// Opens the record form with key 0, there being no discipline yet. After a save the new discipline
// becomes the preset, and in the tree view FocusPreset moves to it when the list is rebuilt. The
// button stays disabled meanwhile, so a second click cannot open another form.
void TDemandSelector::AddButtonClick()
{
    AddButton->setEnabled(false);
    try {
        qint32 key = 0;
        if (editDiscipline(this, 0, key)) {
            PresetId = key;
            PresetLevel = 5;
            reload();
            LocatePreset();
        }
    } catch (...) {
        // The button is enabled again on an exception too, which is then passed on to the Guard
        // around this handler.
        AddButton->setEnabled(true);
        throw;
    }
    AddButton->setEnabled(true);
}

// Edits exactly one selected discipline. The level is tested in the tree only, as every row of the
// flat list is a discipline. The id is read from the node before reload, which discards the nodes
// in selected.
void TDemandSelector::EditButtonClick()
{
    EditButton->setEnabled(false);
    try {
        const QList<PVirtualNode> selected = DemandsGrid->GetSelectedNodes();
        if (selected.size() != 1) {
            ShowInformation(QStringLiteral("Выберите одну дисциплину."));
        } else if (!cbPartial->isChecked() && demandRec(selected.first())->Level != 5) {
            ShowInformation(QStringLiteral("Выберите дисциплину."));
        } else {
            qint32 key = 0;
            if (editDiscipline(this, demandRec(selected.first())->Id, key)) {
                PresetId = key;
                PresetLevel = 5;
                reload();
                LocatePreset();
            }
        }
    } catch (...) {
        EditButton->setEnabled(true);
        throw;
    }
    EditButton->setEnabled(true);
}

// --- cells

void TDemandSelector::DemandsGridGetText(TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &CellText)
{
    const TDemandNodeData *d = demandRec(Node);
    switch (Column) {
    case 0: CellText = d->Index; break;
    case 1: CellText = QString::number(d->Id); break;
    case 2: CellText = d->Name; break;
    case 3: CellText = QString::number(d->Level); break;
    case 4: CellText = d->Loaded ? QStringLiteral("1") : QStringLiteral("0"); break;
    case 5: CellText = QString::number(d->BlockId); break;
    case 6: CellText = d->BlockIndex; break;
    case 7: CellText = d->BlockName; break;
    case 8: CellText = QString::number(d->CycleId); break;
    case 9: CellText = d->CycleIndex; break;
    case 10: CellText = d->CycleName; break;
    case 11: CellText = QString::number(d->GroupId); break;
    case 12: CellText = d->GroupIndex; break;
    case 13: CellText = d->GroupName; break;
    case 14: CellText = d->Alias; break;
    default: CellText.clear();
    }
}

// Overwriting the record with an empty one lets go of the strings it holds.
void TDemandSelector::DemandsGridFreeNode(TVirtualStringTree *, PVirtualNode Node)
{
    TDemandNodeData *d = demandRec(Node);
    *d = TDemandNodeData{};
}

// In the tree the level colours the whole row. In the flat list the column decides, with the same
// colours for the block, cycle and group pairs, so each shade means the same in both views. An
// invalid colour, as for the abbreviation in the flat list, tells the paint handler to leave the
// background alone.
QColor TDemandSelector::CellColor(PVirtualNode Node, TColumnIndex Column) const
{
    if (!cbPartial->isChecked()) {
        switch (demandRec(Node)->Level) {
        case 1: return kBlockColour;
        case 2: return kCycleColour;
        case 3: return kGroupColour;
        case 4: return kModuleColour;
        default: return QColor(Qt::white);
        }
    }
    switch (Column) {
    case 0:
    case 2: return QColor(Qt::white);
    case 6:
    case 7: return kBlockColour;
    case 9:
    case 10: return kCycleColour;
    case 12:
    case 13: return kGroupColour;
    default: return {};
    }
}

void TDemandSelector::DemandsGridBeforeCellPaint(TVirtualStringTree *, QPainter *TargetCanvas, PVirtualNode Node,
                                                 TColumnIndex Column, TVTCellPaintMode, const QRect &CellRect, QRect &)
{
    const QColor colour = CellColor(Node, Column);
    if (colour.isValid())
        TargetCanvas->fillRect(CellRect, colour);
}
