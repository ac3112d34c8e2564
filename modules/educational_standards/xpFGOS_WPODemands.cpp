// The requirement rows of a standard: the working copies the form edits, the
// GOS-2 tree over them and the script that stores them with the record.
#include "xpFGOS_WPOEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The copies are temporary tables of the one connection, rebuilt by every
// form that edits them (a second standard form, the FGT form): a rebuilt
// table has a new oid, so the oids taken at the load tell whether the copies
// are still this form's own.
const QString &fgosCopyOidsSql()
{
    // concat_ws leaves out nulls, and to_regclass gives null for a table that does not exist, so a
    // missing copy shortens the list instead of failing the query. Five copies with oids 901 to
    // 905 read as "901,902,903,904,905"; once tmp_dd3m alone is rebuilt as 950 the text ends in
    // 950 and no longer equals the one kept at the load.
    static const QString sql = QStringLiteral(
        "select concat_ws(',', to_regclass('pg_temp.tmp_dd2')::oid, to_regclass('pg_temp.tmp_dd3')::oid, \r\n"
        "  to_regclass('pg_temp.tmp_dd3a')::oid, to_regclass('pg_temp.tmp_dd3b')::oid, to_regclass('pg_temp.tmp_dd3m')::oid)");
    return sql;
}

// Reads a key cell of the tree as a number, with empty and null both giving 0. The callers rely on
// that 0: a heading row has course key 0, and the total row never gets a direct_demand2_id at all.
qint32 fgosNodeInt(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    const QVariant v = Node->getValue(Column->ItemIndex());
    return xp::varIsEmptyOrNull(v) ? 0 : qint32(xp::varToInt64(v));
}

} // namespace

// Asks the database for the current oids of the five copies and compares them with the text
// LoadDemands kept. TableAfterPost calls it right before running its script, because that script
// deletes every stored row that the copies do not contain.
bool TxpFGOS_WPOEditForm::HoldsDemandCopies() const
{
    // Before the first load there is nothing to compare with, and five missing tables would also
    // read as an empty text, so an empty value must not count as a match.
    if (m_copyOids.isEmpty())
        return false;
    QString oids;
    dataModule().GetStringFromSQL(oids, fgosCopyOidsSql());
    return oids == m_copyOids;
}

// Creates the tree and its buttons in code and wires them to the handlers below. The columns have
// to exist, under these exact names, before loaded() is called, since GridGOS2Loaded looks them up
// by name.
void TxpFGOS_WPOEditForm::buildGos2Tab()
{
    auto *v = new QVBoxLayout(cxTabSheetGOS2);
    GridGOS2 = new TcxTreeList(cxTabSheetGOS2);
    GridGOS2->setObjectName(QStringLiteral("GridGOS2"));
    xp::addTreeListColumn(GridGOS2, "cxGOSIndexColumn", QStringLiteral("Индекс"), "String", 120);
    xp::addTreeListColumn(GridGOS2, "cxDisciplineColumn", QStringLiteral("Наименование дисциплин и их основные разделы"), "String", 400);
    xp::addTreeListColumn(GridGOS2, "cxHoursColumn", QStringLiteral("Всего часов"), "String", 100);
    // The four hidden columns carry the row's keys. They tell cycle, group, discipline and total
    // rows apart and give the handlers the ids to work on, so they must stay even though the user
    // does not see them.
    xp::addTreeListColumn(GridGOS2, "cxdis_cycle_idColumn", QStringLiteral("Срок освоения (лет)"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS2, "cxdis_group_idColumn", QStringLiteral("cxdis_group_idColumn"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS2, "cxcidColumn", QStringLiteral("cxcidColumn"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS2, "cxdirect_demand2_idColumn", QStringLiteral("cxdirect_demand2_idColumn"), "Integer", 40, false);
    GridGOS2->setOptionsData({});
    GridGOS2->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    // The handler is set before loaded() so that the column pointers are filled by the time
    // LoadGos2Tree and the event handlers use them.
    GridGOS2->setOnLoaded([this](QObject *) { GridGOS2Loaded(); });
    GridGOS2->loaded();
    v->addWidget(GridGOS2, 1);
    auto *h = new QHBoxLayout;
    auto button = [this, h](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(cxTabSheetGOS2);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        B->setAutoDefault(false);
        h->addWidget(B);
    };
    button(AddButton, "AddButton", QStringLiteral("Добавить"));
    button(EditButton, "EditButton", QStringLiteral("Изменить"));
    button(DeleteButton, "DeleteButton", QStringLiteral("Удалить"));
    button(BtSetDisGroup, "BtSetDisGroup", QStringLiteral("Указать группу дисциплин"));
    BtSetDisGroup->setVisible(false);
    button(ImportExcel2, "ImportExcel2", QStringLiteral("Импорт из Excel"));
    h->addStretch(1);
    v->addLayout(h);
    connect(ImportExcel2, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("ImportExcel2Click"), [this] { ImportExcel2Click(); }); });

    connect(AddButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    connect(EditButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    connect(DeleteButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    connect(BtSetDisGroup, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("BtSetDisGroupClick"), [this] { BtSetDisGroupClick(); }); });
    GridGOS2->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridGOS2DblClick"), [this] { GridGOS2DblClick(); }); });
    GridGOS2->setOnKeyDown([this](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers) {
        Guard(QStringLiteral("GridGOS2KeyDown"), [this, &Key] { GridGOS2KeyDown(Key); });
    });
    GridGOS2->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("GridGOS2FocusedNodeChanged"), [this] { GridGOS2FocusedNodeChanged(); });
    });
    GridGOS2->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &Done) {
        Guard(QStringLiteral("GridGOS2CustomDrawDataCell"), [&] { GridGOS2CustomDrawDataCell(Canvas, Info, Done); });
    });
}

// Resolves the column pointers by object name. A column renamed in buildGos2Tab has to be renamed
// here too, because the rest of the code reaches the cells through these pointers.
void TxpFGOS_WPOEditForm::GridGOS2Loaded()
{
    auto col = [this](const char *Name) { return GridGOS2->ColumnByName(QString::fromLatin1(Name)); };
    cxGOSIndexColumn = col("cxGOSIndexColumn");
    cxDisciplineColumn = col("cxDisciplineColumn");
    cxHoursColumn = col("cxHoursColumn");
    cxdis_cycle_idColumn = col("cxdis_cycle_idColumn");
    cxdis_group_idColumn = col("cxdis_group_idColumn");
    cxcidColumn = col("cxcidColumn");
    cxdirect_demand2_idColumn = col("cxdirect_demand2_idColumn");
}

// --- the copies

void TxpFGOS_WPOEditForm::LoadDemands()
{
    // A closed table and an empty level both count as level 0. The requirement pages are then
    // disabled and Level can be chosen; with a level set it is the other way round, so the level
    // is locked once the pages depending on it are open.
    const qint32 levelId = Table->Active() && !fieldIsNull(QStringLiteral("program_level"))
                               ? Table->FieldByName(QStringLiteral("program_level"))->AsInteger()
                               : 0;
    for (QWidget *page : {cxTabSheetFiles, cxTabSheetGOS2, cxTabSheetGOS3, cxTabSheetTimes, cxTabSheetStaff, UMKPage})
        cxFGOS_WPOPageControl->setTabEnabled(cxFGOS_WPOPageControl->indexOf(page), levelId != 0);
    Level->setEnabled(levelId == 0);
    // A new record has no key yet. With -1 the queries below stay valid and still create the
    // copies with all their columns, which the tabs and the save script need.
    const QString id = IsNewRecord() ? QStringLiteral("-1") : QString::number(xp::varToInt64(ID));
    TxpDataModule &dm = dataModule();
    // tmp_dd2_group is worked out from tmp_dd2, so the old one goes before its source is replaced.
    // LoadGos2Tree builds it again at the end.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_dd2_group"));
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_dd3_group"));
    // The copy keeps the stored direct_demand2_id, which is how TableAfterPost later recognises a
    // row: positive ids are stored rows to update, negative ids are new rows to insert, and a
    // stored id no longer in the copy is a row to delete. The other copies follow the same scheme
    // with their own key.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_dd2; \r\n"
                                 "create temporary table tmp_dd2 as \r\n"
                                 "select direct_demand2_id, cid, hours_total from direct_demand_2 \r\n"
                                 "where edu_direct_id = ")
                  + id);
    // The competence text is derived, not stored: it joins the codes of type 1 that are linked
    // both to this standard and to the row's course, so two codes A and B read "A,B", and no codes
    // give null. The save script writes back only cid and labour_intensity.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_dd3; \r\n"
                                 "create temporary table tmp_dd3 as \r\n"
                                 "select d.direct_demand3_id, d.cid, \r\n"
                                 "  (select string_agg(cc.compet_code, ',') from competence_codes cc \r\n"
                                 "    join competence_codes_courses ccc on ccc.compet_code_id = cc.compet_code_id \r\n"
                                 "   where cc.codetype = 1 and ")
                  + id
                  + QStringLiteral(" = any (cc.link_fgos) and ccc.cid = d.cid) as competence, \r\n"
                                   "  d.labour_intensity from direct_demand_3 d \r\n"
                                   "where edu_direct_id = ")
                  + id);
    // Here the codes are collected as an array of ids over all courses belonging to the row's
    // discipline group. Several courses may share a code, hence the distinct; a group without
    // codes gets an empty array, not null.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_dd3a; \r\n"
                                 "create temporary table tmp_dd3a as \r\n"
                                 "select d.direct_demand3a_id, d.discipline_group, d.labour_intensity1, d.labour_intensity2, d.range, \r\n"
                                 "  array(select distinct cc.compet_code_id from competence_codes cc \r\n"
                                 "    join competence_codes_courses ccc on ccc.compet_code_id = cc.compet_code_id \r\n"
                                 "    join courses c on c.cid = ccc.cid \r\n"
                                 "   where cc.codetype = 1 and ")
                  + id
                  + QStringLiteral(" = any (cc.link_fgos) and d.discipline_group = any (c.dis_group_ids)) as competenses \r\n"
                                   "from direct_demand_3a d \r\n"
                                   "where edu_direct_id = ")
                  + id);
    // Same idea one level up: the codes come from courses whose group lies in a cycle of the row's
    // block. For rows with a negative id the save script unnests this array into
    // competence_codes_direct_demand_3b, so its element type and column name matter beyond
    // display.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_dd3b; \r\n"
                                 "create temporary table tmp_dd3b as \r\n"
                                 "select d.direct_demand3b_id, d.discipline_block, d.labour_intensity1, d.labour_intensity2, d.range, \r\n"
                                 "  d.base_intensity_from, d.base_intensity_to, d.var_intensity_from, d.var_intensity_to, \r\n"
                                 "  array(select distinct cc.compet_code_id from competence_codes cc \r\n"
                                 "    join competence_codes_courses ccc on ccc.compet_code_id = cc.compet_code_id \r\n"
                                 "    join courses c on c.cid = ccc.cid \r\n"
                                 "    join discipline_groups g on g.dis_group_id = any (c.dis_group_ids) \r\n"
                                 "    join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id \r\n"
                                 "   where cc.codetype = 1 and ")
                  + id
                  + QStringLiteral(" = any (cc.link_fgos) and dc.block = d.discipline_block) as competenses \r\n"
                                   "from direct_demand_3b d \r\n"
                                   "where edu_direct_id = ")
                  + id);
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_dd3m; \r\n"
                                 "create temporary table tmp_dd3m as \r\n"
                                 "select id, c_edcycle, dis_group_id, labour_intensity1, labour_intensity2 from direct_demand_modules \r\n"
                                 "where edu_direct_id = ")
                  + id);
    // Has to follow the last create table: taken earlier, the text would hold oids of dropped
    // tables and HoldsDemandCopies would refuse the save. tmp_dd2_group is left out of the list on
    // purpose of use, as LoadGos2Tree recreates it after every edit.
    dm.GetStringFromSQL(m_copyOids, fgosCopyOidsSql());
    LoadGos2Tree();
}

// Rebuilds the whole tree from tmp_dd2: the rows are summed by cycle and group into tmp_dd2_group,
// read back in display order and added as nodes. It runs after the load and after each change to
// the copy, and reads nothing from direct_demand_2, so unsaved edits show up.
void TxpFGOS_WPOEditForm::LoadGos2Tree()
{
    // Clear below removes all nodes, so a pointer to one of them must not survive the rebuild.
    TotalRowNode = nullptr;
    TxpFindIndicatorForm progress(this);
    progress.SetTitle(QStringLiteral("Загрузка…"));
    progress.SetDetail(QStringLiteral("Идет загрузка данных"));
    progress.SetMax(4);
    progress.SetPosition(1);
    progress.show();
    progress.MoveBy(1);
    // Lets the progress window paint before the queries block the thread. The window is a local
    // object and goes away when the method returns.
    QCoreApplication::processEvents();
    TxpDataModule &dm = dataModule();
    // Builds three levels in one table: cycle rows (group 0, cid 0), group rows (cid 0) and
    // discipline rows. Courses 15 and 16 with 100 and 44 hours in group 7 of cycle 2 give (2, 0,
    // 0) and (2, 7, 0) with 144 hours each, then (2, 7, 15) and (2, 7, 16). A course without a
    // group gets cycle key -2 on its cycle row, -1 on its group row and 0 on its own row, so the
    // three still sort in that order. The inner join leaves out rows whose cid is not in courses.
    dm.ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_dd2_group; \r\n"
        "create temporary table tmp_dd2_group as \r\n"
        "select coalesce(dc.dis_cycle_id, -2) as dis_cycle_id, 0 as dis_group_id, 0 as cid, \r\n"
        "  coalesce(dc.dis_cycle_index, '') as idx, coalesce(dc.dis_cycle, 'Неизвестный цикл') as discipline, \r\n"
        "  sum(t.hours_total) as hrs, 0 as direct_demand2_id \r\n"
        "from tmp_dd2 t join courses c on c.cid = t.cid \r\n"
        "  left join discipline_groups g on g.dis_group_id = c.dis_group_id \r\n"
        "  left join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id \r\n"
        "group by 1, 4, 5 \r\n"
        "union all \r\n"
        "select coalesce(dc.dis_cycle_id, -1), coalesce(g.dis_group_id, -1), 0, \r\n"
        "  coalesce(g.discipline_index, ''), coalesce(g.discipline_group, 'Неизвестная группа'), \r\n"
        "  sum(t.hours_total), 0 \r\n"
        "from tmp_dd2 t join courses c on c.cid = t.cid \r\n"
        "  left join discipline_groups g on g.dis_group_id = c.dis_group_id \r\n"
        "  left join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id \r\n"
        "group by 1, 2, 4, 5 \r\n"
        "union all \r\n"
        "select coalesce(dc.dis_cycle_id, 0), coalesce(g.dis_group_id, -1), c.cid, \r\n"
        "  c.course_index, c.title, t.hours_total, t.direct_demand2_id \r\n"
        "from tmp_dd2 t join courses c on c.cid = t.cid \r\n"
        "  left join discipline_groups g on g.dis_group_id = c.dis_group_id \r\n"
        "  left join discipline_cycles dc on dc.dis_cycle_id = g.dis_cycle_id; "));
    QString total;
    // Only the cycle rows are summed. Each hour appears once on every level, so summing the whole
    // table would count it three times.
    dm.GetStringFromSQL(total, QStringLiteral("select sum(hrs) as h from tmp_dd2_group where dis_group_id = 0 and cid = 0;"));
    // The levels are shown by indenting the text, none for a cycle, three spaces for a group and
    // six for a discipline, because all nodes are added at the root. Within one group the
    // disciplines are ordered by the converted index, while the heading uses '0' as its sort key.
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
        "select direct_demand2_id, dis_cycle_id, dis_group_id, cid, idx, \r\n"
        "  case when cid = 0 and dis_group_id = 0 then discipline \r\n"
        "       when cid = 0 then '   ' || discipline \r\n"
        "       else '      ' || discipline end as discipline, hrs \r\n"
        "from tmp_dd2_group \r\n"
        "order by dis_cycle_id, dis_group_id, case when cid = 0 then '0' else c_1_1_to_c_001_001(idx) end"));
    progress.StepBy(1);
    GridGOS2->BeginUpdate();
    GridGOS2->Clear();
    int count = 0;
    for (; !q->Eof(); q->Next(), ++count) {
        auto F = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
        TcxTreeListNode *n = GridGOS2->Add();
        n->setValue(cxdirect_demand2_idColumn->ItemIndex(), F("direct_demand2_id")->AsInteger());
        n->setValue(cxdis_cycle_idColumn->ItemIndex(), F("dis_cycle_id")->AsInteger());
        n->setValue(cxdis_group_idColumn->ItemIndex(), F("dis_group_id")->AsInteger());
        n->setValue(cxcidColumn->ItemIndex(), F("cid")->AsInteger());
        n->setValue(cxGOSIndexColumn->ItemIndex(), F("idx")->AsString());
        n->setValue(cxDisciplineColumn->ItemIndex(), F("discipline")->AsString());
        n->setValue(cxHoursColumn->ItemIndex(), F("hrs")->AsString());
    }
    // The total row is marked by cycle key -3, which GridGOS2CustomDrawDataCell looks for. Its cid
    // of 0 makes focusedDiscipline reject it, so it cannot be edited or deleted. An empty copy
    // gets no total row.
    if (count > 0) {
        TcxTreeListNode *n = GridGOS2->Add();
        n->setValue(cxdis_cycle_idColumn->ItemIndex(), -3);
        n->setValue(cxdis_group_idColumn->ItemIndex(), 0);
        n->setValue(cxcidColumn->ItemIndex(), 0);
        n->setValue(cxGOSIndexColumn->ItemIndex(), QStringLiteral("Всего часов обучения"));
        n->setValue(cxDisciplineColumn->ItemIndex(), QString());
        n->setValue(cxHoursColumn->ItemIndex(), total);
    }
    progress.StepBy(1);
    GridGOS2->EndUpdate();
    GridGOS2->FullRefresh();
    // The rebuild replaces the nodes, so the button states are worked out again for whatever row
    // has the focus now.
    GridGOS2FocusedNodeChanged();
}

// Compares the hours total of the record with the sum over the GOS-2 rows and demands that they be
// equal. With a total of 8000 and rows adding up to 7800 it shows both numbers and returns false;
// an empty total and no rows are 0 on both sides and pass.
bool TxpFGOS_WPOEditForm::CheckGos2Totals()
{
    // The copy holds the rows being saved; the stored table still the last save's.
    QVariant sum;
    dataModule().GetValueFromSQL(sum, QStringLiteral("select coalesce(sum(hours_total), 0) from tmp_dd2"));
    const qint64 rows = xp::varIsEmptyOrNull(sum) ? 0 : xp::varToInt64(sum);
    TField *f = Table->FieldByName(QStringLiteral("hours_total"));
    // The fraction is cut off before the comparison, so a total of 7344.5 is compared as 7344.
    const qint64 total = f->IsNull() ? 0 : qint64(f->AsFloat());
    if (rows == total)
        return true;
    ShowWarning(QStringLiteral("Внимание: несовпадение итогов трудоемкости программы:") + QStringLiteral("\r\n")
                + xp::format(QStringLiteral(" итого - %d, по дисциплинам - %d."), {total, rows}));
    return false;
}

// Checks that the requirement rows do not add up to more than the record's labour_intensity.
// Unlike CheckGos2Totals it accepts a smaller sum: against a total of 240, rows of 235 pass and
// rows of 250 give the warning and false.
bool TxpFGOS_WPOEditForm::CheckFgosTotals()
{
    // Inside the save, before the script: the copies hold the rows being saved.
    TField *by = Table->FindField(QStringLiteral("by_competences"));
    // FindField returns null when the dataset has no such field, where FieldByName would raise. A
    // missing or empty by_competences means the rows are counted by discipline.
    const bool byCompetences = by && !by->IsNull() && by->AsBoolean();
    QVariant sum;
    // By competences the sum runs over tmp_dd3a, taking labour_intensity2 where it is set and
    // labour_intensity1 otherwise: rows of 30/40 and 20/null count as 40 + 20 = 60. The other case
    // adds the single value of each tmp_dd3 row. An empty copy gives 0.
    dataModule().GetValueFromSQL(sum, byCompetences
                                          ? QStringLiteral("select coalesce(sum(coalesce(labour_intensity2, labour_intensity1)), 0) from tmp_dd3a")
                                          : QStringLiteral("select coalesce(sum(labour_intensity), 0) from tmp_dd3"));
    const double maximum = xp::varIsEmptyOrNull(sum) ? 0 : sum.toDouble();
    TField *f = Table->FieldByName(QStringLiteral("labour_intensity"));
    const qint64 total = f->IsNull() ? 0 : qint64(f->AsFloat());
    if (maximum <= double(total))
        return true;
    ShowWarning(QStringLiteral("Внимание: несовпадение итогов трудоемкости программы:") + QStringLiteral("\r\n")
                + xp::format(QStringLiteral(" итого - %d, по циклам(дисциплинам) - %d"), {total, qRound64(maximum)}));
    return false;
}

// --- the GOS-2 tab

bool TxpFGOS_WPOEditForm::focusedDiscipline(qint32 &Cid, qint32 &DemandId, qint32 &Group) const
{
    // Without a focused node the out parameters are left untouched, which is why the callers start
    // them at 0. On a heading or total row they are filled but the result is false, since only
    // discipline rows have a cid. Group is -1 for a course without a group.
    TcxTreeListNode *n = GridGOS2->GetFocusedNode();
    if (!n)
        return false;
    Cid = fgosNodeInt(n, cxcidColumn);
    DemandId = fgosNodeInt(n, cxdirect_demand2_idColumn);
    Group = fgosNodeInt(n, cxdis_group_idColumn);
    return Cid != 0;
}

// Colours the background of the heading rows and the total row. It only sets the brush and leaves
// the last parameter alone, so the text itself is not drawn here.
void TxpFGOS_WPOEditForm::GridGOS2CustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    // The focused row is skipped so that this colouring does not cover its highlight.
    if (!ViewInfo || !ViewInfo->Node || ViewInfo->Node == GridGOS2->GetFocusedNode())
        return;
    if (fgosNodeInt(ViewInfo->Node, cxcidColumn) != 0)
        return;
    if (fgosNodeInt(ViewInfo->Node, cxdis_cycle_idColumn) == -3)
        Canvas.setBrush(QColor(128, 128, 128));
    else
        Canvas.setBrush(xp::tcolorToQColor(clBtnFace));
}

// Edit and delete make sense only on a discipline row, so both buttons follow the result of
// focusedDiscipline; the ids it returns are not needed here.
void TxpFGOS_WPOEditForm::GridGOS2FocusedNodeChanged()
{
    qint32 cid = 0, id = 0, group = 0;
    const bool discipline = focusedDiscipline(cid, id, group);
    EditButton->setEnabled(discipline);
    DeleteButton->setEnabled(discipline);
    BtSetDisGroup->setEnabled(false);
}

void TxpFGOS_WPOEditForm::GridGOS2DblClick()
{
    if (!ReadOnly)
        EditButtonClick();
}

// Keyboard access to the same handlers the buttons use. The delete and group handlers check the
// focused row themselves, so a key pressed on a heading does nothing.
void TxpFGOS_WPOEditForm::GridGOS2KeyDown(int &Key)
{
    if (ReadOnly)
        return;
    if (Key == Qt::Key_Insert)
        AddButtonClick();
    else if (Key == Qt::Key_Delete)
        DeleteButtonClick();
    else if (Key == Qt::Key_F4)
        BtSetDisGroupClick();
}

// Opens the row form on tmp_dd2, not on direct_demand_2, so an accepted change stays in the copy
// until the record is saved. The hours of the group, the cycle and the total may all change with
// one row, hence the full rebuild of the tree.
void TxpFGOS_WPOEditForm::openDemandRow(qint32 Id)
{
    // The row form registers for the copy's name; until it does, nothing opens.
    TxpEditFormRef form = CreateEditForm(QStringLiteral("tmp_dd2"), QStringLiteral("direct_demand2_id"), qApp, QString(), Id);
    if (!form)
        return;
    form->ShowModal();
    if (form->Accepted) {
        LoadGos2Tree();
        MarkChanged();
    }
    GridGOS2->FullRefresh();
}

void TxpFGOS_WPOEditForm::AddButtonClick()
{
    // Id 0 asks for a new row. To be stored, the row must end up in tmp_dd2 with a negative id,
    // because the save script inserts only ids below 0.
    openDemandRow(0);
}

void TxpFGOS_WPOEditForm::EditButtonClick()
{
    // A double click can land on any row, so the check is repeated here and does not rest on the
    // disabled button. Without it a heading would pass id 0 and open the form for a new row.
    qint32 cid = 0, id = 0, group = 0;
    if (focusedDiscipline(cid, id, group))
        openDemandRow(id);
}

void TxpFGOS_WPOEditForm::DeleteButtonClick()
{
    qint32 cid = 0, id = 0, group = 0;
    if (!focusedDiscipline(cid, id, group))
        return;
    // Removes the row from the copy only. A stored row disappears from direct_demand_2 at the
    // save, when its id is no longer found in tmp_dd2; a row added since the load has a negative
    // id and simply never gets inserted.
    dataModule().ExecuteSQL(QStringLiteral("delete from tmp_dd2 where direct_demand2_id = ") + QString::number(id));
    LoadGos2Tree();
    MarkChanged();
}

void TxpFGOS_WPOEditForm::BtSetDisGroupClick()
{
    qint32 cid = 0, id = 0, group = 0;
    // Only a discipline without a group can be given one; -1 is the group key LoadGos2Tree sets
    // for such rows.
    if (!focusedDiscipline(cid, id, group) || group != -1)
        return;
    QString chosen;
    const bool picked = SelectValues(QStringLiteral("select dis_group_id, discipline_group as \"Группа\", discipline_index as \"Индекс\" \r\n"
                                                    "from discipline_groups order by discipline_group"),
                                     QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), this, QVariant(), chosen,
                                     QString(), QStringLiteral("Группа дисциплин"), false, false, 0, QString(), QString(),
                                     QString(), false, false);
    // An empty or non-numeric choice leaves ok false, so the update cannot run with key 0.
    bool ok = false;
    const qint32 key = chosen.toInt(&ok);
    // The group belongs to the course, not to the requirement row, so this changes courses itself,
    // for every standard that uses the course. The statement runs here and is not part of the
    // script in TableAfterPost.
    if (picked && ok)
        dataModule().ExecuteSQL(QStringLiteral("update courses set dis_group_id = ") + QString::number(key)
                                + QStringLiteral(" where cid = ") + QString::number(cid));
    LoadGos2Tree();
    MarkChanged();
}

// --- storing the copies with the record

void TxpFGOS_WPOEditForm::TableAfterPost()
{
    // Runs after the main row is posted, as the requirement rows need its key. For a new record
    // that key is the one the insert returned; ID is used only for an existing one.
    const qint32 id = IsNewRecord() ? qint32(xp::varToInt64(Table->ReturnedKey())) : qint32(xp::varToInt64(ID));
    // Fields listed in NullFields are set to null by separate statements on the posted row.
    for (const QString &field : NullFields)
        SetFieldToNull(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), field, id);
    // Every formatted statement takes this one key, through %0:d. For each copy the delete comes
    // before the insert: freshly inserted rows get ids the copy does not hold, so a later delete
    // would remove them again. For 3b the negative copy id travels in tmp_code, so a copy row -2
    // stored as 57 gets its competence links under 57; tmp_code may therefore be cleared only
    // after those links are inserted.
    const QVariantList p{id};
    const QStringList script{
        // direct_demand_2
        xp::format(QStringLiteral("delete from direct_demand_2 where edu_direct_id = %0:d \r\n"
                                  "  and direct_demand2_id not in (select direct_demand2_id from tmp_dd2);"), p),
        xp::format(QStringLiteral("insert into direct_demand_2 (edu_direct_id, cid, hours_total) \r\n"
                                  "select %0:d, cid, hours_total from tmp_dd2 where direct_demand2_id < 0;"), p),
        xp::format(QStringLiteral("update direct_demand_2 d set cid = t.cid, hours_total = t.hours_total from tmp_dd2 t \r\n"
                                  "where d.direct_demand2_id = t.direct_demand2_id and t.direct_demand2_id > 0 and d.edu_direct_id = %0:d;"), p),
        // direct_demand_3
        xp::format(QStringLiteral("delete from direct_demand_3 where edu_direct_id = %0:d \r\n"
                                  "  and direct_demand3_id not in (select direct_demand3_id from tmp_dd3);"), p),
        xp::format(QStringLiteral("insert into direct_demand_3 (edu_direct_id, cid, labour_intensity) \r\n"
                                  "select %0:d, cid, labour_intensity from tmp_dd3 where direct_demand3_id < 0;"), p),
        xp::format(QStringLiteral("update direct_demand_3 d set cid = t.cid, labour_intensity = t.labour_intensity from tmp_dd3 t \r\n"
                                  "where d.direct_demand3_id = t.direct_demand3_id and t.direct_demand3_id > 0 and d.edu_direct_id = %0:d;"), p),
        // direct_demand_3a
        xp::format(QStringLiteral("delete from direct_demand_3a where edu_direct_id = %0:d \r\n"
                                  "  and direct_demand3a_id not in (select direct_demand3a_id from tmp_dd3a);"), p),
        xp::format(QStringLiteral("insert into direct_demand_3a (edu_direct_id, discipline_group, labour_intensity1, labour_intensity2, range, tmp_code) \r\n"
                                  "select %0:d, discipline_group, labour_intensity1, labour_intensity2, range, direct_demand3a_id \r\n"
                                  "from tmp_dd3a where direct_demand3a_id < 0;"), p),
        QStringLiteral("update direct_demand_3a SET tmp_code = null where tmp_code is not null;"),
        xp::format(QStringLiteral("update direct_demand_3a d set discipline_group = t.discipline_group, labour_intensity1 = t.labour_intensity1, \r\n"
                                  "  labour_intensity2 = t.labour_intensity2, range = t.range from tmp_dd3a t \r\n"
                                  "where d.direct_demand3a_id = t.direct_demand3a_id and t.direct_demand3a_id > 0 and d.edu_direct_id = %0:d;"), p),
        // direct_demand_3b
        xp::format(QStringLiteral("delete from direct_demand_3b where edu_direct_id = %0:d \r\n"
                                  "  and direct_demand3b_id not in (select direct_demand3b_id from tmp_dd3b);"), p),
        xp::format(QStringLiteral("insert into direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, labour_intensity2, range, \r\n"
                                  "  base_intensity_from, base_intensity_to, var_intensity_from, var_intensity_to, tmp_code) \r\n"
                                  "select %0:d, discipline_block, labour_intensity1, labour_intensity2, range, \r\n"
                                  "  base_intensity_from, base_intensity_to, var_intensity_from, var_intensity_to, direct_demand3b_id \r\n"
                                  "from tmp_dd3b where direct_demand3b_id < 0;"), p),
        // The codes picked for new block rows, matched through tmp_code; the
        // links of stored rows stay as they are.
        xp::format(QStringLiteral("insert into competence_codes_direct_demand_3b (dd3_id, cc_id) \r\n"
                                  "select d.direct_demand3b_id, unnest(t.competenses) from direct_demand_3b d \r\n"
                                  "  join tmp_dd3b t on t.direct_demand3b_id = d.tmp_code \r\n"
                                  "where d.edu_direct_id = %0:d and d.tmp_code < 0;"), p),
        xp::format(QStringLiteral("update direct_demand_3b d set discipline_block = t.discipline_block, labour_intensity1 = t.labour_intensity1, \r\n"
                                  "  labour_intensity2 = t.labour_intensity2, range = t.range, base_intensity_from = t.base_intensity_from, \r\n"
                                  "  base_intensity_to = t.base_intensity_to, var_intensity_from = t.var_intensity_from, \r\n"
                                  "  var_intensity_to = t.var_intensity_to from tmp_dd3b t \r\n"
                                  "where d.direct_demand3b_id = t.direct_demand3b_id and t.direct_demand3b_id > 0 and d.edu_direct_id = %0:d;"), p),
        // direct_demand_modules
        xp::format(QStringLiteral("delete from direct_demand_modules where edu_direct_id = %0:d \r\n"
                                  "  and id not in (select id from tmp_dd3m);"), p),
        xp::format(QStringLiteral("insert into direct_demand_modules (edu_direct_id, c_edcycle, dis_group_id, labour_intensity1, labour_intensity2) \r\n"
                                  "select %0:d, c_edcycle, dis_group_id, labour_intensity1, labour_intensity2 from tmp_dd3m where id < 0;"), p),
        xp::format(QStringLiteral("update direct_demand_modules d set c_edcycle = t.c_edcycle, dis_group_id = t.dis_group_id, \r\n"
                                  "  labour_intensity1 = t.labour_intensity1, labour_intensity2 = t.labour_intensity2 from tmp_dd3m t \r\n"
                                  "where d.id = t.id and t.id > 0 and d.edu_direct_id = %0:d;"), p),
        QStringLiteral("update direct_demand_3b SET tmp_code = null where tmp_code is not null;"),
    };
    // Failures of the check, the script and the task types all leave as ESavePartFailed, so the
    // code handling the save has one exception type to deal with.
    try {
        // Copies taken over by another form are never stored over this standard.
        if (!HoldsDemandCopies())
            throw Exception(QStringLiteral("Требования стандарта перезагружены другой открытой формой."));
        TxpTransaction::RunBatch(dataModule(), script);
        // The task types are stored only when their tab is shown for this standard, after the
        // script has gone through and under the same key.
        if (cxFGOS_WPOPageControl->isTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetTaskType)))
            SaveTaskTypes(id);
    } catch (const Exception &e) {
        // Shown once the save is taken back.
        throw xp::record_form::ESavePartFailed(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
    } catch (const std::exception &e) {
        // A plain std::exception has no className, so a fixed name fills that place in the
        // message, and its what() text is read as UTF-8.
        throw xp::record_form::ESavePartFailed(
            xp::format(QStringLiteral("Ошибка (%s): %s"), {QStringLiteral("Exception"), QString::fromUtf8(e.what())}));
    }
}
