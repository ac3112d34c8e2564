// The FGOS tab of the standard's record form: the requirement tree over the
// working copies in one of four layouts, its total row and the row forms.
#include "xpFGOS_WPOEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDirectDemand3aEditFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Marker values of the cycle column.
constexpr qint32 fgosTotalCycle = -3;
// In the block-parts layout the cycle column holds block ids, and -3 there already means a
// requirement without a known block. The total row therefore carries -5 in that layout, so a group
// of the unknown block can't be matched to it.
constexpr qint32 fgosTotalCyclePartsLayout = -5;
// Markers of the two part rows that loadFgosTree adds below a block. Groups are later hung below
// the part row whose cycle column holds their marker, so the values must differ from each other,
// from 0 and from real ids.
constexpr qint32 fgosBasePartCycle = -16;
constexpr qint32 fgosVarPartCycle = -32;

// A null node or a column not yet resolved gives a null value, which lets the handlers pass the
// focused node without testing it first.
QVariant fgosCell(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    return Node && Column ? Node->getValue(Column->ItemIndex()) : QVariant();
}

// Reads an empty cell as 0, so 0 in an id column means "no id". The handlers rely on this for rows
// where a loader sets no id.
qint32 fgosCellInt(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    const QVariant v = fgosCell(Node, Column);
    return xp::varIsEmptyOrNull(v) ? 0 : qint32(xp::varToInt64(v));
}

// One decimal place, halves away from zero, as plain number text.
QString fgosOneDecimal(double Value)
{
    // Scales by ten, rounds and scales back: 0.25 becomes 2.5, then 3, and gives 0.3.
    return xp::varToStr(QVariant(std::round(Value * 10.0) / 10.0));
}

// A numeric field of a query row; Null when empty.
QVariant fgosNumberOf(TqdmQuery &Q, const char *Name)
{
    // The name must be a column of the query's result, because the field is used at once.
    TField *f = Q.FieldByName(QString::fromLatin1(Name));
    // Null is kept apart from 0: a missing bound turns a range into a one-sided text, while 0
    // would be printed as a number.
    return f->IsNull() ? QVariant() : QVariant(f->AsFloat());
}

// A sum read as text, empty when null; Null or the number.
QVariant fgosTextNumber(const QString &Text)
{
    // An SQL sum over no rows is null and arrives as empty text. It stays null here, so the total
    // row can tell "no bound" from a bound of 0.
    if (Text.trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const double v = QString(Text).replace(u',', u'.').toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

// The codes of a copy's competence array, joined with ",".
QString fgosCodesOf(const char *Alias)
{
    // A correlated subquery for a select list. The alias must name a table that has the
    // competenses array, here tmp_dd3a or tmp_dd3b. An empty or null array matches no code and
    // gives null, so the callers wrap the result in coalesce. The order by keeps the text the same
    // from load to load.
    return QStringLiteral("(select string_agg(cc.compet_code, ',' order by cc.compet_code) from competence_codes cc \r\n"
                          "    where cc.compet_code_id = any (")
           + QString::fromLatin1(Alias) + QStringLiteral(".competenses))");
}

const QString &fgosDisciplineJoins()
{
    // The inner join drops a requirement whose course is gone. The left joins keep a discipline
    // without group, cycle or block; its missing ids come out null and the selects replace them
    // with negative or zero fallbacks. The text starts with "from" and ends with a line break, so
    // a group by clause can follow directly.
    static const QString sql = QStringLiteral(
        "from tmp_dd3 t join courses c on c.cid = t.cid \r\n"
        "  left join discipline_groups g on g.dis_group_id = c.dis_group_id \r\n"
        "  left join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id \r\n"
        "  left join discipline_blocks b on b.id = dc.block \r\n");
    return sql;
}

const QString &fgosGroupJoins()
{
    // Every join is a left one, so a group requirement stays in the tree even when its group,
    // cycle or block can't be found; it then falls under the unknown names.
    static const QString sql = QStringLiteral(
        "from tmp_dd3a t left join discipline_groups g on g.dis_group_id = t.discipline_group \r\n"
        "  left join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id \r\n"
        "  left join discipline_blocks b on b.id = dc.block \r\n");
    return sql;
}

// Layout A1: cycles, groups and disciplines of tmp_dd3.
QString fgosByCyclesSql()
{
    // Each discipline is counted at three levels: lvl 0 sums a cycle, lvl 1 a group, lvl 2 is the
    // discipline itself. Two disciplines of 3 and 4 in one group give the rows 7, 7, 3 and 4.
    // Without a cycle the three levels carry the cycle ids -2, -1 and 0, which the order clause in
    // loadFgosTree folds into 0 to keep them together.
    const QString &from = fgosDisciplineJoins();
    // A temporary table outlives the statement, so the old one must be dropped before each reload.
    // The layouts share this table name but give it different columns, so its readers must match
    // the layout built last. A cycle row has group id 0 and an unknown group has -1;
    // GetFgosNodeType tells cycles from groups by that difference.
    return QStringLiteral(
               "drop table if exists tmp_dd3_group; \r\n"
               "create temporary table tmp_dd3_group as \r\n"
               "select coalesce(dc.dis_cycle_id, -2) as dis_cycle_id, 0 as dis_group_id, 0 as cid, 0 as direct_demand3_id, \r\n"
               "  coalesce(dc.dis_cycle_index, '')::text as idx, coalesce(dc.dis_cycle, 'Неизвестный цикл')::text as discipline, \r\n"
               "  sum(t.labour_intensity) as intens, ''::text as compet_code, 0 as lvl, \r\n"
               "  dc.dis_cycle_sort as cycle_sort, null::integer as group_sort, null::integer as dis_sort \r\n")
           + from
           + QStringLiteral(
               "group by dc.dis_cycle_id, dc.dis_cycle_index, dc.dis_cycle, dc.dis_cycle_sort \r\n"
               "union all \r\n"
               "select coalesce(dc.dis_cycle_id, -1), coalesce(g.dis_group_id, -1), 0, 0, \r\n"
               "  coalesce(g.discipline_index, ''), '   ' || coalesce(g.discipline_group, 'Неизвестная группа'), \r\n"
               "  sum(t.labour_intensity), '', 1, dc.dis_cycle_sort, g.sorting, null \r\n")
           + from
           + QStringLiteral(
               "group by dc.dis_cycle_id, g.dis_group_id, g.discipline_index, g.discipline_group, dc.dis_cycle_sort, g.sorting \r\n"
               "union all \r\n"
               "select coalesce(dc.dis_cycle_id, 0), coalesce(g.dis_group_id, -1), c.cid, t.direct_demand3_id, \r\n"
               "  coalesce(c.course_index, ''), '      ' || coalesce(c.title, ''), \r\n"
               "  t.labour_intensity, coalesce(t.competence, ''), 2, dc.dis_cycle_sort, g.sorting, c.xp_sort \r\n")
           + from + QStringLiteral(";");
}

// Layout A2: the rows of A1 below their blocks, and the block and group
// requirements with the sums of the latter.
QString fgosByBlocksSql()
{
    // Two sources meet here: the disciplines, with one fixed number, and the block and group
    // requirements, with a lower and an upper bound. A discipline writes its number into both
    // intens1 and intens2, so equal bounds later print as one number.
    const QString &dd3 = fgosDisciplineJoins();
    const QString &dd3a = fgosGroupJoins();
    const QString codes = fgosCodesOf("t");
    // Sum rows carry 0 in direct_demand3_id; rows taken straight from a copy carry that copy's own
    // key. This decides what can be edited, since a row with id 0 opens no form. The casts in the
    // first select fix the column types that the bare nulls of the later selects follow.
    return QStringLiteral(
               "drop table if exists tmp_dd3_group; \r\n"
               "create temporary table tmp_dd3_group as \r\n"
               "select coalesce(b.id, -3) as block_id, 0 as dis_cycle_id, 0 as dis_group_id, 0 as cid, 0 as direct_demand3_id, \r\n"
               "  coalesce(b.index, '')::text as idx, coalesce(b.name, 'Неизвестный блок')::text as discipline, \r\n"
               "  sum(t.labour_intensity) as intens1, sum(t.labour_intensity) as intens2, ''::text as compet_code, 0 as lvl, \r\n"
               "  b.sorting as block_sort, null::integer as cycle_sort, null::integer as group_sort, null::integer as dis_sort \r\n")
           + dd3
           + QStringLiteral(
               "group by b.id, b.index, b.name, b.sorting \r\n"
               "union \r\n"
               "select coalesce(b.id, -2), coalesce(dc.dis_cycle_id, -2), 0, 0, 0, \r\n"
               "  coalesce(dc.dis_cycle_index, ''), '   ' || coalesce(dc.dis_cycle, 'Неизвестный цикл'), \r\n"
               "  sum(t.labour_intensity), sum(t.labour_intensity), '', 1, b.sorting, dc.dis_cycle_sort, null, null \r\n")
           + dd3
           + QStringLiteral(
               "group by b.id, b.sorting, dc.dis_cycle_id, dc.dis_cycle_index, dc.dis_cycle, dc.dis_cycle_sort \r\n"
               "union \r\n"
               "select coalesce(b.id, -1), coalesce(dc.dis_cycle_id, -1), coalesce(g.dis_group_id, -1), 0, 0, \r\n"
               "  coalesce(g.discipline_index, ''), '      ' || coalesce(g.discipline_group, 'Неизвестная группа'), \r\n"
               "  sum(t.labour_intensity), sum(t.labour_intensity), '', 2, b.sorting, dc.dis_cycle_sort, g.sorting, null \r\n")
           + dd3
           + QStringLiteral(
               "group by b.id, b.sorting, dc.dis_cycle_id, dc.dis_cycle_sort, g.dis_group_id, g.discipline_index, g.discipline_group, g.sorting \r\n"
               "union \r\n"
               "select coalesce(b.id, 0), coalesce(dc.dis_cycle_id, 0), coalesce(g.dis_group_id, -1), c.cid, t.direct_demand3_id, \r\n"
               "  coalesce(c.course_index, ''), '         ' || coalesce(c.title, ''), \r\n"
               "  t.labour_intensity, t.labour_intensity, coalesce(t.competence, ''), 3, b.sorting, dc.dis_cycle_sort, g.sorting, c.xp_sort \r\n")
           + dd3
           + QStringLiteral(
               "union \r\n"
               "select coalesce(b.id, -3), 0, 0, 0, t.direct_demand3b_id, \r\n"
               "  coalesce(b.index, ''), coalesce(b.name, 'Неизвестный блок'), \r\n"
               "  t.labour_intensity1, t.labour_intensity2, coalesce(")
           + codes
           + QStringLiteral(
               ", ''), 0, b.sorting, null, null, null \r\n"
               "from tmp_dd3b t left join discipline_blocks b on b.id = t.discipline_block \r\n"
               "union \r\n"
               "select coalesce(b.id, -3), 0, 0, 0, 0, \r\n"
               "  coalesce(b.index, ''), coalesce(b.name, 'Неизвестный блок'), \r\n"
               "  sum(t.labour_intensity1), sum(t.labour_intensity2), '', 0, b.sorting, null, null, null \r\n")
           + dd3a
           + QStringLiteral(
               "group by b.id, b.index, b.name, b.sorting \r\n"
               "union \r\n"
               "select coalesce(b.id, -2), coalesce(dc.dis_cycle_id, -2), 0, 0, 0, \r\n"
               "  coalesce(dc.dis_cycle_index, ''), '   ' || coalesce(dc.dis_cycle, 'Неизвестный цикл'), \r\n"
               "  sum(t.labour_intensity1), sum(t.labour_intensity2), '', 1, b.sorting, dc.dis_cycle_sort, null, null \r\n")
           + dd3a
           + QStringLiteral(
               "group by b.id, b.sorting, dc.dis_cycle_id, dc.dis_cycle_index, dc.dis_cycle, dc.dis_cycle_sort \r\n"
               "union \r\n"
               "select coalesce(b.id, -1), coalesce(dc.dis_cycle_id, -1), coalesce(g.dis_group_id, -1), 0, t.direct_demand3a_id, \r\n"
               "  coalesce(g.discipline_index, ''), '      ' || coalesce(g.discipline_group, 'Неизвестная группа'), \r\n"
               "  t.labour_intensity1, t.labour_intensity2, coalesce(")
           + codes + QStringLiteral(", ''), 2, b.sorting, dc.dis_cycle_sort, g.sorting, null \r\n") + dd3a + QStringLiteral(";");
}

// Layout C: the group requirements below their blocks.
QString fgosGroupsSql()
{
    // In this layout dis_cycle_id holds the block id, with -2 for an unknown block's row and -1
    // for its groups. Block rows are also grouped by t.range, so a block has one sum row for each
    // range value among its groups. A group without an upper bound repeats its lower one, so 5 and
    // null show as 5 to 5.
    const QString &from = fgosGroupJoins();
    return QStringLiteral(
               "drop table if exists tmp_dd3_group; \r\n"
               "create temporary table tmp_dd3_group as \r\n"
               "select coalesce(b.id, -2) as dis_cycle_id, 0 as dis_group_id, 0 as cid, 0 as direct_demand3_id, 0 as is_group, \r\n"
               "  coalesce(b.index, '')::text as idx, coalesce(b.name, 'Неизвестный блок')::text as discipline, \r\n"
               "  sum(t.labour_intensity1) as intens1, sum(t.labour_intensity2) as intens2, ''::text as compet_code, 0 as lvl, \r\n"
               "  b.sorting as block_sort, null::integer as group_sort \r\n")
           + from
           + QStringLiteral(
               "group by b.id, b.index, b.name, b.sorting, t.range \r\n"
               "union all \r\n"
               "select coalesce(b.id, -1), coalesce(g.dis_group_id, -1), 0, t.direct_demand3a_id, 1, \r\n"
               "  coalesce(g.discipline_index, ''), '   ' || coalesce(g.discipline_group, 'Неизвестная группа'), \r\n"
               "  t.labour_intensity1, coalesce(t.labour_intensity2, t.labour_intensity1), coalesce(")
           + fgosCodesOf("t") + QStringLiteral(", ''), 1, b.sorting, g.sorting \r\n") + from + QStringLiteral(";");
}

// Layout D: the block requirements, and for blocks without one the sums of
// their group requirements, with the base and variable parts.
QString fgosBlockPartsSql()
{
    // A block's sums are taken only when tmp_dd3b has no row for it, so a block isn't counted from
    // both sources. Groups without a block pass that test too, as a null id equals nothing. A null
    // part counts as base: a base group of 10 to 12 and a variable one of 5 to 6 give a block of
    // 15 to 18 with parts 10 to 12 and 5 to 6.
    return QStringLiteral(
        "drop table if exists tmp_dd3_group; \r\n"
        "create temporary table tmp_dd3_group as \r\n"
        "select coalesce(b.id, -3) as dis_cycle_id, 0 as dis_group_id, t.direct_demand3b_id as cid, \r\n"
        "  t.direct_demand3b_id as direct_demand3_id, 1 as is_group, \r\n"
        "  coalesce(b.index, '')::text as idx, coalesce(b.name, 'Неизвестный блок')::text as discipline, \r\n"
        "  t.labour_intensity1 as intens1, t.labour_intensity2 as intens2, \r\n"
        "  t.base_intensity_from as base1, t.base_intensity_to as base2, t.var_intensity_from as var1, t.var_intensity_to as var2, \r\n"
        "  b.sorting as block_sort \r\n"
        "from tmp_dd3b t left join discipline_blocks b on b.id = t.discipline_block \r\n"
        "union all \r\n"
        "select coalesce(b.id, -3), 0, 0, 0, 1, coalesce(b.index, ''), coalesce(b.name, 'Неизвестный блок'), \r\n"
        "  sum(t.labour_intensity1), sum(t.labour_intensity2), \r\n"
        "  sum(t.labour_intensity1) filter (where coalesce(g.part, 0) = 0), sum(t.labour_intensity2) filter (where coalesce(g.part, 0) = 0), \r\n"
        "  sum(t.labour_intensity1) filter (where coalesce(g.part, 0) = 1), sum(t.labour_intensity2) filter (where coalesce(g.part, 0) = 1), \r\n"
        "  b.sorting \r\n"
        "from tmp_dd3a t join discipline_groups g on g.dis_group_id = t.discipline_group \r\n"
        "  left join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id \r\n"
        "  left join discipline_blocks b on b.id = dc.block \r\n"
        "where not exists (select 1 from tmp_dd3b x where x.discipline_block = b.id) \r\n"
        "group by b.id, b.index, b.name, b.sorting;");
}

} // namespace

// --- the tab

void TxpFGOS_WPOEditForm::buildGos3Tab()
{
    // The styles come first because the grid is given their repository, then the grid with its
    // columns, then the buttons. The tree itself is filled later by ReloadFgosTree, which needs
    // the column pointers set here through GridGOS3Loaded.
    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    {
        using V = TcxStyleValue;
        // One style as it is added below. In 0xE6D0B0 the blue is E6, the green D0 and the red B0,
        // which makes a light blue.
        struct TStyleOf
        {
            const char *Name;
            TColor Color, Text;
        };
        // Colours in the 0x00BBGGRR order of TColor.
        for (const TStyleOf &s : {TStyleOf{"StyleBlock", 0xE6D0B0, 0x000000}, TStyleOf{"StyleCycle", 0xEBE4DC, 0x000000},
                                  TStyleOf{"StyleGroup", 0xF5EFE6, 0x000000}, TStyleOf{"StyleModule", 0xDDF7FA, 0x000000},
                                  TStyleOf{"StyleSummary", 0x808080, 0xFFFFFF}}) {
            // Styles are added in the order of the list, and cxStyleRepository1Loaded reads them
            // back by position. A new style belongs at the end, or the indexes there must change
            // with it.
            TcxStyle *style = cxStyleRepository1->Styles().Add();
            style->setName(QString::fromLatin1(s.Name));
            style->setColor(s.Color);
            style->setTextColor(s.Text);
            style->setAssignedValues({V::svColor, V::svTextColor});
        }
    }
    // The handler has to be set before loaded() is called, since it fills the Style fields that
    // the content-style handler hands out.
    cxStyleRepository1->setOnLoaded([this](QObject *) { cxStyleRepository1Loaded(); });
    cxStyleRepository1->loaded();

    auto *v = new QVBoxLayout(cxTabSheetGOS3);
    GridGOS3 = new TcxTreeList(cxTabSheetGOS3);
    GridGOS3->setObjectName(QStringLiteral("GridGOS3"));
    GridGOS3->setStyleRepository(cxStyleRepository1);
    xp::addTreeListColumn(GridGOS3, "cxGOS3IndexColumn", QStringLiteral("Индекс"), "String", 120);
    xp::addTreeListColumn(GridGOS3, "cxDiscipline3Column", QStringLiteral("Наименование дисциплин и их основные разделы"), "String", 400);
    // Text and not a number, because the cell also holds ranges and one-sided bounds such as "10 -
    // 12" or "не менее 10".
    xp::addTreeListColumn(GridGOS3, "cxIntensColumn", QStringLiteral("Трудоёмкость"), "String", 120);
    // The columns added with false as last argument hold the ids and the node kind. The user
    // doesn't see them, but editing, deleting and styling read them to find out what a node stands
    // for.
    xp::addTreeListColumn(GridGOS3, "cxdis_cycle_id3Column", QStringLiteral("cxdis_cycle_id3Column"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "cxdis_group_id3Column", QStringLiteral("cxdis_group_id3Column"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "cxcompet_codeColumn", QStringLiteral("Код компетенции"), "String", 200);
    xp::addTreeListColumn(GridGOS3, "cxcid3Column", QStringLiteral("cxcid3Column"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "cxdirect_demand3_idColumn", QStringLiteral("cxdirect_demand3_idColumn"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "IsGroupColumn", QStringLiteral("IsGroupColumn"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "GridGOS3NodeTypeColumn", QStringLiteral("GridGOS3NodeTypeColumn"), "Integer", 40, false);
    // No data option is switched on: rows change through the forms that openFgosRow shows, not in
    // the cells.
    GridGOS3->setOptionsData({});
    GridGOS3->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    GridGOS3->setOnLoaded([this](QObject *) { GridGOS3Loaded(); });
    GridGOS3->loaded();
    v->addWidget(GridGOS3, 1);
    auto *h = new QHBoxLayout;
    // Takes the member by reference, so the button is stored in the form's own field, and adds it
    // to the row in the order of the calls.
    auto button = [this, h](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(cxTabSheetGOS3);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        // In a Qt dialog an auto-default button can be pressed by Enter; switching this off keeps
        // Enter from starting one of these operations.
        B->setAutoDefault(false);
        h->addWidget(B);
    };
    button(AddButton3, "AddButton3", QStringLiteral("Добавить"));
    button(EditButton3, "EditButton3", QStringLiteral("Изменить"));
    button(DeleteButton3, "DeleteButton3", QStringLiteral("Удалить"));
    button(BtSetDisGroup3, "BtSetDisGroup3", QStringLiteral("Указать группу дисциплин"));
    button(AddButton3M, "AddButton3M", QStringLiteral("Добавить группу"));
    button(ImportExcel3, "ImportExcel3", QStringLiteral("Импорт из Excel"));
    // Set-group is reached by F4 only; the form offers no import into this tree.
    for (TAdvGlowButton *b : {BtSetDisGroup3, AddButton3M, ImportExcel3})
        b->setVisible(false);
    ImportExcel3->setEnabled(false);
    h->addStretch(1);
    v->addLayout(h);

    connect(AddButton3, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("AddButton3Click"), [this] { AddButton3Click(); }); });
    connect(EditButton3, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("EditButton3Click"), [this] { EditButton3Click(); }); });
    connect(DeleteButton3, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButton3Click"), [this] { DeleteButton3Click(); }); });
    connect(BtSetDisGroup3, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("BtSetDisGroup3Click"), [this] { BtSetDisGroup3Click(); }); });
    GridGOS3->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridGOS3DblClick"), [this] { GridGOS3DblClick(); }); });
    GridGOS3->setOnKeyDown([this](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers) {
        Guard(QStringLiteral("GridGOS3KeyDown"), [this, &Key] { GridGOS3KeyDown(Key); });
    });
    GridGOS3->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("GridGOS3FocusedNodeChanged"), [this] { GridGOS3FocusedNodeChanged(); });
    });
    // Connected without Guard, like the style and drawing handlers below: it only answers the grid
    // and touches no data.
    GridGOS3->setOnCollapsing([this](TcxCustomTreeList *, TcxTreeListNode *Node, bool &Allow) { GridGOS3Collapsing(Node, Allow); });
    GridGOS3->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
        GridGOS3cxTreeListStylesGetContentStyle(Column, Node, Style);
    });
    GridGOS3->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &Done) {
        GridGOS3CustomDrawDataCell(Canvas, Info, Done);
    });
}

void TxpFGOS_WPOEditForm::GridGOS3Loaded()
{
    // The names must equal those given to addTreeListColumn in buildGos3Tab, so a renamed column
    // has to be changed in both places. Until this has run the column pointers are null and
    // loadFgosTree can't fill a node.
    auto col = [this](const char *Name) { return GridGOS3->ColumnByName(QString::fromLatin1(Name)); };
    cxGOS3IndexColumn = col("cxGOS3IndexColumn");
    cxDiscipline3Column = col("cxDiscipline3Column");
    cxIntensColumn = col("cxIntensColumn");
    cxdis_cycle_id3Column = col("cxdis_cycle_id3Column");
    cxdis_group_id3Column = col("cxdis_group_id3Column");
    cxcompet_codeColumn = col("cxcompet_codeColumn");
    cxcid3Column = col("cxcid3Column");
    cxdirect_demand3_idColumn = col("cxdirect_demand3_idColumn");
    IsGroupColumn = col("IsGroupColumn");
    GridGOS3NodeTypeColumn = col("GridGOS3NodeTypeColumn");
}

void TxpFGOS_WPOEditForm::cxStyleRepository1Loaded()
{
    // The indexes follow the order in which buildGos3Tab adds the styles.
    TcxStyleCollection &s = cxStyleRepository1->Styles();
    StyleBlock = s.GetItem(0);
    StyleCycle = s.GetItem(1);
    StyleGroup = s.GetItem(2);
    StyleModule = s.GetItem(3);
    StyleSummary = s.GetItem(4);
}

void TxpFGOS_WPOEditForm::GridGOS3cxTreeListStylesGetContentStyle(TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style)
{
    // Rows made up by the loader have negative kinds, -1 for the total and -2 for a part of a
    // block, and a part looks like a cycle. A discipline, kind 0, and a node without a kind leave
    // Style as the grid passed it.
    const QVariant kind = fgosCell(Node, GridGOS3NodeTypeColumn);
    if (xp::varIsEmptyOrNull(kind))
        return;
    switch (qint32(xp::varToInt64(kind))) {
    case 1: Style = StyleBlock; break;
    case 2:
    case -2: Style = StyleCycle; break;
    case 3:
    case -3: Style = StyleGroup; break;
    case 4:
    case -4: Style = StyleModule; break;
    case -1: Style = StyleSummary; break;
    default: break;
    }
}

void TxpFGOS_WPOEditForm::GridGOS3Collapsing(TcxTreeListNode *, bool &Allow)
{
    // Refuses every collapse, so the modules and groups that loadFgosTree hangs below other rows
    // stay in view once expanded.
    Allow = false;
}

void TxpFGOS_WPOEditForm::GridGOS3CustomDrawDataCell(QPainter &, TcxTreeListEditCellViewInfo *, bool &)
{
}

qint32 TxpFGOS_WPOEditForm::GetFgosNodeType(const QVariant &Discipline, const QVariant &Group, qint32 Layout)
{
    // The ids of a row tell its kind. With layout 4, course 12 gives 0, course 0 with group 0
    // gives 1, and course 0 with group 5 or -1 gives 3; with layout 3 the group 0 case gives 2. A
    // null group also gives 3, so the group id must be written as 0 for a cycle or block row. Edit
    // and delete choose the working copy by this kind.
    if (!xp::varIsEmptyOrNull(Discipline) && xp::varToInt64(Discipline) != 0)
        return 0;
    if (!xp::varIsEmptyOrNull(Group) && xp::varToInt64(Group) == 0)
        return Layout == 3 ? 2 : 1;
    return 3;
}

// --- building the tree

bool TxpFGOS_WPOEditForm::fgosByCompetences() const
{
    // False when the table is closed, the field is absent or its value is null, so a new record
    // starts in a layout without competences.
    TField *f = Table->Active() ? Table->FindField(QStringLiteral("by_competences")) : nullptr;
    return f && !f->IsNull() && f->AsBoolean();
}

qint32 TxpFGOS_WPOEditForm::fgosMaxIntensity() const
{
    // The limit given to the row forms follows the unit: total hours in unit mode 1, labour
    // intensity otherwise. The fraction is cut off, so 240.5 gives 240, and a missing value gives
    // 0.
    TField *f = Table->Active() ? Table->FindField(UnitMode == 1 ? QStringLiteral("hours_total") : QStringLiteral("labour_intensity"))
                                : nullptr;
    return f && !f->IsNull() ? qint32(f->AsFloat()) : 0;
}

void TxpFGOS_WPOEditForm::ReloadFgosTree()
{
    // Generation and by-competences value pick the layout. "3++" gives block parts with
    // competences and blocks without; any other text, an empty one included, gives groups or
    // cycles. It is called again after each change of a row, because sums, ids and the total row
    // are all rebuilt from the copies.
    const QString gen = genText();
    // AddButton3Click tests for the same three texts to pick its table; a new generation has to be
    // added in both places.
    const bool byBlocks = gen == QLatin1String("3+") || gen == QLatin1String("3++") || gen == QLatin1String("4");
    const bool byCompetences = fgosByCompetences();
    if (byBlocks) {
        if (byCompetences)
            LoadFgosBlockPartsTree();
        else
            LoadFgosTreeByBlocks();
    } else if (byCompetences) {
        LoadFgosGroupsTree();
    } else {
        LoadFgosTreeByCycles();
    }
}

void TxpFGOS_WPOEditForm::LoadFgosTreeByCycles()
{
    loadFgosTree(TFgosLayout::ByCycles);
}

void TxpFGOS_WPOEditForm::LoadFgosTreeByBlocks()
{
    loadFgosTree(TFgosLayout::ByBlocks);
}

void TxpFGOS_WPOEditForm::LoadFgosGroupsTree()
{
    loadFgosTree(TFgosLayout::Groups);
}

void TxpFGOS_WPOEditForm::LoadFgosBlockPartsTree()
{
    loadFgosTree(TFgosLayout::BlockParts);
}

void TxpFGOS_WPOEditForm::loadFgosTree(TFgosLayout Layout)
{
    using L = TFgosLayout;
    // The nodes of the last load are about to be removed, so the pointer is cleared before
    // anything else can use it, including events handled during the wait below. If the load yields
    // no rows it stays null.
    TotalRowNode = nullptr;
    // Set before the rows are read because EditButton3Click and DeleteButton3Click interpret
    // levels and kinds by the current layout.
    m_fgosLayout = Layout;
    TxpFindIndicatorForm progress(this);
    progress.SetTitle(QStringLiteral("Загрузка…"));
    progress.SetDetail(QStringLiteral("Идет загрузка данных"));
    progress.SetMax(4);
    progress.SetPosition(1);
    progress.show();
    progress.MoveBy(1);
    // Lets the progress window paint before the queries block the thread. Other pending events are
    // handled here as well.
    QCoreApplication::processEvents();
    TxpDataModule &dm = dataModule();

    QString order, minimum, maximum;
    switch (Layout) {
    case L::ByCycles:
        // The working table must be built before the sums and rows are read from it; this holds
        // for each layout.
        dm.ExecuteSQL(fgosByCyclesSql());
        // Only the cycle rows are summed. For one cycle of 7 with a group of 7 and disciplines of
        // 3 and 4, adding all rows would give 21 instead of 7.
        dm.GetStringFromSQL(minimum, QStringLiteral("select sum(intens) as h from tmp_dd3_group where dis_group_id = 0 and cid = 0;"));
        // The nodes are added in query order, so a parent must sort before its children.
        // group_sort is null in a cycle row and PostgreSQL puts nulls last, so the lvl test has to
        // stand before it. The case over dis_cycle_id brings the fallback ids -2, -1 and 0 of an
        // unknown cycle to one value.
        order = QStringLiteral("order by cycle_sort, case when dis_cycle_id > 0 then dis_cycle_id else 0 end, case when lvl = 0 then 0 else 1 end, \r\n"
                               "  group_sort, dis_group_id, case when lvl <= 1 then 0 else 1 end, dis_sort, c_1_1_to_c_001_001(idx), idx");
        break;
    case L::ByBlocks:
        dm.ExecuteSQL(fgosByBlocksSql());
        // The block rows; a discipline without cycle also carries cycle 0 and
        // is counted in its block row already.
        dm.GetStringFromSQL(minimum, QStringLiteral("select sum(intens1) as h from tmp_dd3_group where dis_cycle_id = 0 and dis_group_id = 0;"));
        dm.GetStringFromSQL(maximum, QStringLiteral("select sum(intens2) as h from tmp_dd3_group where dis_cycle_id = 0 and dis_group_id = 0;"));
        // The same scheme with one level more: each case over lvl puts the block, cycle or group
        // row ahead of what belongs to it, before the sort keys of the next level are compared.
        order = QStringLiteral("order by block_sort, case when block_id > 0 then block_id else 0 end, case when lvl = 0 then 0 else 1 end, \r\n"
                               "  cycle_sort, case when dis_cycle_id > 0 then dis_cycle_id else 0 end, case when lvl <= 1 then 0 else 1 end, \r\n"
                               "  group_sort, dis_group_id, case when lvl <= 2 then 0 else 1 end, dis_sort, c_1_1_to_c_001_001(idx), idx");
        break;
    case L::Groups:
    case L::BlockParts:
        dm.ExecuteSQL(Layout == L::Groups ? fgosGroupsSql() : fgosBlockPartsSql());
        dm.GetStringFromSQL(minimum, QStringLiteral("select sum(intens1) as h from tmp_dd3_group where dis_group_id = 0;"));
        // A plain sum would skip null upper bounds and pass for a complete one. With upper bounds
        // 10 and null, bool_and is false and the result is null, so the total shows no upper
        // limit. Without rows bool_and is null, which also ends in null.
        dm.GetStringFromSQL(maximum, QStringLiteral("select case bool_and(intens2 IS NOT NULL) when true then sum(intens2) else NULL end as h "
                                                    "from tmp_dd3_group where dis_group_id = 0;"));
        order = Layout == L::Groups
                    ? QStringLiteral("order by block_sort, case when dis_cycle_id > 0 then dis_cycle_id else 0 end, lvl, group_sort, "
                                     "dis_group_id, lvl, idx")
                    : QStringLiteral("order by block_sort, dis_cycle_id, idx");
        break;
    case L::None:
        return;
    }
    QString rowsSql = QStringLiteral("select * from tmp_dd3_group ") + order;
    // This layout formats its ranges in SQL, rounded to whole numbers: 10 and 12 give "10 - 12", 5
    // and 5 give "5", and 5 with null gives "не менее 5". Two nulls give null, since no branch
    // applies.
    if (Layout == L::ByBlocks)
        rowsSql = QStringLiteral(
                      "select *, case when intens1 is not null and intens2 is not null then \r\n"
                      "    case when intens1 = intens2 then round(intens1)::text else round(intens1)::text || ' - ' || round(intens2)::text end \r\n"
                      "  when intens1 is not null then 'не менее ' || round(intens1)::text \r\n"
                      "  when intens2 is not null then 'не более ' || round(intens2)::text end as intens_text \r\n"
                      "from tmp_dd3_group ")
                  + order;
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(rowsSql);
    progress.StepBy(1);

    // The standard's own labour intensity, 0 when there is none. Only the total row of the groups
    // and block-parts layouts uses it, and it doesn't depend on UnitMode as fgosMaxIntensity does.
    const double standard = [this] {
        TField *f = Table->Active() ? Table->FindField(QStringLiteral("labour_intensity")) : nullptr;
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    }();
    // Holds the grid's updates until EndUpdate below, so a load with many rows doesn't redraw for
    // each node.
    GridGOS3->BeginUpdate();
    GridGOS3->Clear();
    auto set = [](TcxTreeListNode *N, TcxTreeListColumn *C, const QVariant &V) { N->setValue(C->ItemIndex(), V); };
    int count = 0;
    // The counter decides afterwards whether a total row is added at all.
    for (; !q->Eof(); q->Next(), ++count) {
        auto F = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
        // Every row of the query becomes a top-level node. The depth of cycles, groups and
        // disciplines shows only through the leading spaces that the SQL puts before the name;
        // real child nodes come just from the parts, modules and groups added further down.
        TcxTreeListNode *n = GridGOS3->Add();
        set(n, cxdis_cycle_id3Column, F("dis_cycle_id")->AsInteger());
        set(n, cxdis_group_id3Column, F("dis_group_id")->AsInteger());
        set(n, cxcid3Column, F("cid")->AsInteger());
        set(n, cxdirect_demand3_idColumn, F("direct_demand3_id")->AsInteger());
        set(n, cxGOS3IndexColumn, F("idx")->AsString());
        set(n, cxDiscipline3Column, F("discipline")->AsString());
        switch (Layout) {
        case L::ByCycles: {
            // A null sum shows as an empty cell, not as 0.
            const QVariant v = fgosNumberOf(*q, "intens");
            set(n, cxIntensColumn, v.isNull() ? QString() : fgosOneDecimal(v.toDouble()));
            set(n, cxcompet_codeColumn, F("compet_code")->AsString());
            set(n, GridGOS3NodeTypeColumn, GetFgosNodeType(F("cid")->AsInteger(), F("dis_group_id")->AsInteger(), 3));
            break;
        }
        // Block and cycle rows both get kind 1 here, as both have group id 0. A cycle row is still
        // not opened as a block requirement, because its id is 0.
        case L::ByBlocks:
            set(n, cxIntensColumn, F("intens_text")->AsString());
            set(n, cxcompet_codeColumn, F("compet_code")->AsString());
            set(n, GridGOS3NodeTypeColumn, GetFgosNodeType(F("cid")->AsInteger(), F("dis_group_id")->AsInteger(), 4));
            break;
        case L::Groups: {
            // Bounds 5 and 8 give "5 - 8", 5 alone gives "не менее 5", and two nulls an empty
            // cell. A null upper bound is met mainly in the block rows, since group rows already
            // repeat their lower bound.
            const QVariant m = fgosNumberOf(*q, "intens1"), M = fgosNumberOf(*q, "intens2");
            const QString low = m.isNull() ? QString() : fgosOneDecimal(m.toDouble());
            set(n, cxIntensColumn, M.isNull() ? (low.isEmpty() ? QString() : QStringLiteral("не менее ") + low)
                                              : low + QStringLiteral(" - ") + fgosOneDecimal(M.toDouble()));
            set(n, cxcompet_codeColumn, F("compet_code")->AsString());
            set(n, IsGroupColumn, F("is_group")->AsInteger());
            set(n, GridGOS3NodeTypeColumn, GetFgosNodeType(F("cid")->AsInteger(), F("dis_group_id")->AsInteger(), 4));
            break;
        }
        // Each row of this layout is a block, so the kind is fixed at 1. A block stored in
        // tmp_dd3b has its key as id; one summed from its groups has 0 and can't be opened.
        case L::BlockParts: {
            set(n, cxIntensColumn, RangeText(fgosNumberOf(*q, "intens1"), fgosNumberOf(*q, "intens2")));
            set(n, IsGroupColumn, 1);
            set(n, GridGOS3NodeTypeColumn, 1);
            // A part row only when it holds something.
            auto part = [&](const char *From, const char *Till, qint32 Marker, const QString &Name) {
                const QVariant lo = fgosNumberOf(*q, From), hi = fgosNumberOf(*q, Till);
                // One bound of at least 1 is enough. The fraction is cut before the test, so 0.4
                // counts as nothing, while null with 5 gives a row.
                if (!((!lo.isNull() && qint64(lo.toDouble()) > 0) || (!hi.isNull() && qint64(hi.toDouble()) > 0)))
                    return;
                // The marker in the cycle column is how the group rows find this node later. Id 0
                // and kind -2 keep edit and delete away from it.
                TcxTreeListNode *c = n->AddChild();
                set(c, cxdis_cycle_id3Column, Marker);
                set(c, cxdirect_demand3_idColumn, 0);
                set(c, cxDiscipline3Column, Name);
                set(c, cxIntensColumn, RangeText(lo, hi));
                set(c, GridGOS3NodeTypeColumn, -2);
            };
            part("base1", "base2", fgosBasePartCycle, QStringLiteral("Базовая часть"));
            part("var1", "var2", fgosVarPartCycle, QStringLiteral("Вариативная часть"));
            break;
        }
        case L::None: break;
        }
    }
    progress.StepBy(1);

    if (count > 0) {
        // Kind -1 and zero ids make the total row take the summary style and turn down editing and
        // deleting.
        TcxTreeListNode *t = GridGOS3->Add();
        set(t, GridGOS3NodeTypeColumn, -1);
        set(t, cxdis_group_id3Column, 0);
        set(t, cxcid3Column, 0);
        set(t, cxdirect_demand3_idColumn, 0);
        set(t, cxGOS3IndexColumn, QStringLiteral("Всего трудоёмкость"));
        set(t, cxDiscipline3Column, QString());
        set(t, cxdis_cycle_id3Column, Layout == L::BlockParts ? fgosTotalCyclePartsLayout : fgosTotalCycle);
        const QVariant m = fgosTextNumber(minimum), M = fgosTextNumber(maximum);
        QString text;
        // The cycles layout knows one number per row, so only the minimum has been read and the
        // maximum is still empty.
        if (Layout == L::ByCycles) {
            if (!m.isNull())
                text = fgosOneDecimal(m.toDouble());
        } else if (Layout == L::ByBlocks) {
            // Both bounds are rounded to one decimal before they are compared, so 10.01 and 10.04
            // count as one number instead of a range with equal ends.
            const auto one = [](const QVariant &V) { return std::round(V.toDouble() * 10.0) / 10.0; };
            if (!m.isNull() && !M.isNull())
                text = one(m) == one(M) ? xp::format(QStringLiteral("%f"), {one(m)})
                                        : xp::format(QStringLiteral("%f - %f"), {one(m), one(M)});
            else if (!m.isNull())
                text = xp::format(QStringLiteral("не менее %f"), {one(m)});
            else if (!M.isNull())
                text = xp::format(QStringLiteral("не более %f"), {one(M)});
        } else {
            // A null bound turns into 0 here, so lo and hi may only be used behind the null tests
            // below. If the standard's intensity fits the sums it is shown itself: sums of 200 to
            // 250 with a standard of 240 give "240", with 260 they give the range. With a lower
            // sum of 200 alone, 240 gives "240" and 180 gives "не менее 200".
            const double lo = m.toDouble(), hi = M.toDouble();
            const QString L1 = fgosOneDecimal(standard);
            if (!m.isNull() && !M.isNull())
                text = lo <= standard && standard <= hi
                           ? L1
                           : (Layout == L::Groups ? fgosOneDecimal(lo) + QStringLiteral(" - ") + fgosOneDecimal(hi) : RangeText(m, M));
            else if (!M.isNull())
                text = standard <= hi ? L1 : QStringLiteral("не более ") + fgosOneDecimal(hi);
            else if (!m.isNull())
                text = standard >= lo ? L1 : QStringLiteral("не менее ") + fgosOneDecimal(lo);
        }
        set(t, cxIntensColumn, text);
        // Kept so that the pass over the block rows below can leave the total row out.
        TotalRowNode = t;
    }

    if (Layout == L::Groups) {
        // The modules below the rows of their groups.
        std::unique_ptr<TqdmQuery> m = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT r.id, r.dis_group_id, m.c_edcycle, m.\"number\", m.name, r.labour_intensity1, r.labour_intensity2 FROM tmp_dd3m r  "
            "JOIN c_edcycle m ON m.c_edcycle = r.c_edcycle ORDER BY m.sorting,c_1_1_to_c_001_001(m.\"number\"), m.name;"));
        for (; !m->Eof(); m->Next()) {
            // A module without a group has no row to hang below. Reading its null as 0 would match
            // the block rows, whose group id is 0.
            TField *group = m->FieldByName(QStringLiteral("dis_group_id"));
            if (group->IsNull())
                continue;
            // The search doesn't stop at the first match, so a module appears below each top-level
            // row of its group.
            for (TcxTreeListNode *p = GridGOS3->GetFirstNode(); p; p = p->GetNextSibling()) {
                if (fgosCellInt(p, cxdis_group_id3Column) != group->AsInteger())
                    continue;
                // The child gets kind 4 and its tmp_dd3m key. Its group and is-group cells stay
                // empty, which DeleteButton3Click allows for by testing for a module first.
                TcxTreeListNode *c = p->AddChild();
                set(c, cxcid3Column, m->FieldByName(QStringLiteral("c_edcycle"))->AsInteger());
                set(c, cxdirect_demand3_idColumn, m->FieldByName(QStringLiteral("id"))->AsInteger());
                set(c, cxGOS3IndexColumn, m->FieldByName(QStringLiteral("number"))->AsString());
                set(c, cxDiscipline3Column, m->FieldByName(QStringLiteral("name"))->AsString());
                set(c, cxIntensColumn, xp::format(QStringLiteral("%g - %g"), {m->FieldByName(QStringLiteral("labour_intensity1"))->AsFloat(),
                                                                              m->FieldByName(QStringLiteral("labour_intensity2"))->AsFloat()}));
                set(c, GridGOS3NodeTypeColumn, 4);
                p->Expand(false);
            }
        }
    } else if (Layout == L::BlockParts) {
        // The group requirements below their blocks, or below the part of the block they belong to.
        std::unique_ptr<TqdmQuery> g = dm.CreateDataSetFromSQL(QStringLiteral(
            "select t.direct_demand3a_id, g.dis_group_id, g.discipline_index, g.discipline_group, \r\n"
            "  coalesce(b.id, -3) as block_id, coalesce(g.part, 0) as part, t.labour_intensity1, t.labour_intensity2, \r\n"
            "  (select string_agg(distinct cc.compet_code, ',') from competence_codes cc \r\n"
            "     join competence_codes_direct_demand_3a l on l.cc_id = cc.compet_code_id and l.dd3_id = t.direct_demand3a_id \r\n"
            "    where cc.compet_code_id = any (t.competenses)) as compet_code \r\n"
            "from tmp_dd3a t join discipline_groups g on g.dis_group_id = t.discipline_group \r\n"
            "  left join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id \r\n"
            "  left join discipline_blocks b on b.id = dc.block \r\n"
            "order by g.sorting, g.discipline_index, g.discipline_group"));
        for (; !g->Eof(); g->Next()) {
            auto F = [&g](const char *Name) { return g->FieldByName(QString::fromLatin1(Name)); };
            // The fallback -3 is the one fgosBlockPartsSql gives an unknown block, so groups
            // without a block land below that row. The two values must change together.
            const qint32 block = F("block_id")->AsInteger();
            // Part 0, or null through the coalesce, goes to the base part and 1 to the variable
            // part. Any other value gives marker 0, which means directly below the block.
            const qint32 marker = F("part")->AsInteger() == 0 ? fgosBasePartCycle : F("part")->AsInteger() == 1 ? fgosVarPartCycle : 0;
            const QVariant lo = fgosNumberOf(*g, "labour_intensity1"), hi = fgosNumberOf(*g, "labour_intensity2");
            // Stays null when both bounds are null, and the cell is then empty.
            QVariant text;
            if (!lo.isNull() && !hi.isNull())
                text = xp::format(QStringLiteral("%g - %g"), {lo.toDouble(), hi.toDouble()});
            else if (!lo.isNull())
                text = xp::format(QStringLiteral("не менее %g"), {lo.toDouble()});
            else if (!hi.isNull())
                text = xp::format(QStringLiteral("не более %g"), {hi.toDouble()});
            for (TcxTreeListNode *top = GridGOS3->GetFirstNode(); top; top = top->GetNextSibling()) {
                // In this layout the cycle column of a top-level node holds the block id, which is
                // what the group is matched by.
                if (top == TotalRowNode || fgosCellInt(top, cxdis_cycle_id3Column) != block)
                    continue;
                // The block itself is the parent unless a matching part row exists. A part without
                // intensity has no row, so its groups hang at level 1 instead of level 2, which
                // EditButton3Click takes into account.
                TcxTreeListNode *parent = top;
                // Marker 0 must skip this search: groups already hung below the block have an
                // empty cycle cell, which reads as 0 and would match.
                for (int i = 0; marker != 0 && i < top->GetCount(); ++i)
                    if (fgosCellInt(top->getItem(i), cxdis_cycle_id3Column) == marker)
                        parent = top->getItem(i);
                TcxTreeListNode *c = parent->AddChild();
                set(c, cxdis_group_id3Column, F("dis_group_id")->AsInteger());
                set(c, cxdirect_demand3_idColumn, F("direct_demand3a_id")->AsInteger());
                set(c, cxGOS3IndexColumn, F("discipline_index")->AsString());
                set(c, cxDiscipline3Column, F("discipline_group")->AsString());
                set(c, cxIntensColumn, text);
                set(c, cxcompet_codeColumn, F("compet_code")->AsString());
                set(c, GridGOS3NodeTypeColumn, 3);
                parent->Expand(false);
            }
        }
    }
    progress.StepBy(1);
    GridGOS3->EndUpdate();
    GridGOS3->FullRefresh();
    // All nodes are new, so the button states are worked out again for whatever has the focus now.
    GridGOS3FocusedNodeChanged();
}

// --- the operations of the tab

void TxpFGOS_WPOEditForm::GridGOS3FocusedNodeChanged()
{
    TcxTreeListNode *n = GridGOS3->GetFocusedNode();
    const QVariant kind = fgosCell(n, GridGOS3NodeTypeColumn);
    // A stored requirement has an id other than 0 and a kind that isn't negative, which rules out
    // sums, parts and the total. A missing kind is taken as a discipline, the same as in the edit
    // and delete handlers.
    const bool row = n && fgosCellInt(n, cxdirect_demand3_idColumn) != 0
                     && (xp::varIsEmptyOrNull(kind) || xp::varToInt64(kind) >= 0);
    EditButton3->setEnabled(row);
    DeleteButton3->setEnabled(row);
    BtSetDisGroup3->setEnabled(false);
    AddButton3M->setEnabled(false);
}

void TxpFGOS_WPOEditForm::GridGOS3DblClick()
{
    // EditButton3Click doesn't look at ReadOnly, so the check has to be made before the call.
    if (!ReadOnly)
        EditButton3Click();
}

void TxpFGOS_WPOEditForm::GridGOS3KeyDown(int &Key)
{
    // The keys reach the handlers even when the buttons are disabled or hidden, so each handler
    // tests the focused node for itself.
    if (ReadOnly)
        return;
    if (Key == Qt::Key_Insert)
        AddButton3Click();
    else if (Key == Qt::Key_Delete)
        DeleteButton3Click();
    else if (Key == Qt::Key_F4)
        BtSetDisGroup3Click();
}

void TxpFGOS_WPOEditForm::openFgosRow(const QString &TableName, const QString &KeyField, qint32 Id, qint32 Tag)
{
    // Opens a row of a working copy; Id 0 stands for a new one. Both parameters and the tag must
    // be set before ShowModal, while the form hasn't been shown yet.
    TxpEditFormRef form = CreateEditForm(TableName, KeyField, this, QString(), Id);
    if (!form)
        return;
    form->setParam(QStringLiteral("edu_direct_id"), standardId());
    form->setParam(QStringLiteral("max_intensity"), fgosMaxIntensity());
    // Only the group form takes the tag; for the other forms the cast gives null and the tag is
    // dropped.
    if (auto *group = qobject_cast<TxpDirectDemand3aEditForm *>(form.get()))
        group->Tag = Tag;
    form->ShowModal();
    // The tree is rebuilt and the standard marked as changed only when the row was accepted; after
    // a cancel the nodes stay as they are.
    if (form->Accepted) {
        ReloadFgosTree();
        MarkChanged();
    }
    // Drops the reference here, before the grid is refreshed, and not at the end of the method.
    form = TxpEditFormRef();
    GridGOS3->FullRefresh();
}

void TxpFGOS_WPOEditForm::AddButton3Click()
{
    // For the block generations a new row is a block requirement whatever the by-competences value
    // is. The older ones add a group requirement with competences and a discipline without. Id 0
    // and tag 0 go along each time.
    const QString gen = genText();
    if (gen == QLatin1String("3+") || gen == QLatin1String("3++") || gen == QLatin1String("4"))
        openFgosRow(QStringLiteral("tmp_dd3b"), QStringLiteral("direct_demand3b_id"), 0, 0);
    else if (fgosByCompetences())
        openFgosRow(QStringLiteral("tmp_dd3a"), QStringLiteral("direct_demand3a_id"), 0, 0);
    else
        openFgosRow(QStringLiteral("tmp_dd3"), QStringLiteral("direct_demand3_id"), 0, 0);
}

void TxpFGOS_WPOEditForm::EditButton3Click()
{
    TcxTreeListNode *n = GridGOS3->GetFocusedNode();
    if (!n)
        return;
    const QVariant kindValue = fgosCell(n, GridGOS3NodeTypeColumn);
    const qint32 kind = xp::varIsEmptyOrNull(kindValue) ? 0 : qint32(xp::varToInt64(kindValue));
    const qint32 id = fgosCellInt(n, cxdirect_demand3_idColumn);
    const QString gen = genText();
    // Refuses what has no form of its own: made-up rows, cycles, modules and sums with id 0.
    // Generation "2" lets only disciplines through, "3" disciplines and groups, and the others
    // blocks as well.
    if (kind < 0 || kind == 2 || kind == 4 || id == 0 || (gen == QLatin1String("2") && kind != 0)
        || (gen == QLatin1String("3") && kind != 0 && kind != 3))
        return;
    // A group below a part of a block: its picker keeps to that block.
    qint32 tag = 0;
    // Levels count from 0, so level 2 is a group below a part row, and its grandparent is the
    // block whose id becomes the tag. A group hung directly below its block is at level 1 and
    // keeps tag 0.
    if (m_fgosLayout == TFgosLayout::BlockParts && n->Level() == 2 && n->Parent() && n->Parent()->Parent())
        tag = fgosCellInt(n->Parent()->Parent(), cxdis_cycle_id3Column);
    // The kind must choose the table: id 5 can exist in tmp_dd3, tmp_dd3a and tmp_dd3b at once and
    // mean three different rows.
    if (kind == 0)
        openFgosRow(QStringLiteral("tmp_dd3"), QStringLiteral("direct_demand3_id"), id, tag);
    else if (kind == 1)
        openFgosRow(QStringLiteral("tmp_dd3b"), QStringLiteral("direct_demand3b_id"), id, tag);
    else if (kind == 3)
        openFgosRow(QStringLiteral("tmp_dd3a"), QStringLiteral("direct_demand3a_id"), id, tag);
}

void TxpFGOS_WPOEditForm::DeleteButton3Click()
{
    TcxTreeListNode *n = GridGOS3->GetFocusedNode();
    if (!n)
        return;
    const QVariant kindValue = fgosCell(n, GridGOS3NodeTypeColumn);
    const qint32 kind = xp::varIsEmptyOrNull(kindValue) ? 0 : qint32(xp::varToInt64(kindValue));
    const qint32 id = fgosCellInt(n, cxdirect_demand3_idColumn);
    // The copies number their rows independently: the kind tells the node's own.
    QString sql;
    // Has to come before the by-competences test, since module nodes have an empty is-group cell
    // and would be turned away there. The level and layout checks confirm that the id is one of
    // tmp_dd3m.
    if (m_fgosLayout == TFgosLayout::Groups && n->Level() == 1 && kind == 4)
        sql = xp::format(QStringLiteral("delete from tmp_dd3m where id=%d; "), {id});
    else if (fgosByCompetences() && fgosCellInt(n, IsGroupColumn) <= 0)
        return;
    else if (id == 0 || kind < 0)
        return;
    else if (kind == 0)
        sql = QStringLiteral("delete from tmp_dd3 where direct_demand3_id = ") + QString::number(id);
    else if (kind == 3)
        sql = QStringLiteral("delete from tmp_dd3a where direct_demand3a_id = ") + QString::number(id);
    else if (kind == 1)
        sql = QStringLiteral("delete from tmp_dd3b where direct_demand3b_id = ") + QString::number(id);
    else
        return;
    // The row goes from the working copy at once and without a question. The reload that follows
    // recomputes the sums of its parents and the total.
    dataModule().ExecuteSQL(sql);
    ReloadFgosTree();
    MarkChanged();
}

void TxpFGOS_WPOEditForm::BtSetDisGroup3Click()
{
    TcxTreeListNode *n = GridGOS3->GetFocusedNode();
    // Only a discipline without a group qualifies: its course id is set and its group id is the -1
    // that the SQL gives a missing group. Modules are refused, as their empty group cell reads as
    // 0.
    if (!n || fgosCellInt(n, cxcid3Column) == 0 || fgosCellInt(n, cxdis_group_id3Column) != -1)
        return;
    // Read before the picker opens and the tree is reloaded, because the reload removes the node
    // it comes from.
    const qint32 cid = fgosCellInt(n, cxcid3Column);
    QString chosen;
    const bool picked = SelectValues(QStringLiteral("select dis_group_id, discipline_group as \"Группа\", discipline_index as \"Индекс\" \r\n"
                                                    "from discipline_groups order by discipline_group"),
                                     QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), this, QVariant(), chosen,
                                     QString(), QStringLiteral("Группа дисциплин"), false, false, 0, QString(), QString(),
                                     QString(), false, false);
    bool ok = false;
    // An empty or non-numeric choice leaves ok false, and no update is sent. The update goes to
    // courses and not to a working copy, because the tree finds a discipline's group through its
    // course.
    const qint32 key = chosen.toInt(&ok);
    if (picked && ok)
        dataModule().ExecuteSQL(QStringLiteral("update courses set dis_group_id = ") + QString::number(key)
                                + QStringLiteral(" where cid = ") + QString::number(cid));
    ReloadFgosTree();
    MarkChanged();
}
