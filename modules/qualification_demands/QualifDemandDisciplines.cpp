// The two discipline tabs of the qualification demand form: the list of a
// second-generation standard and the tree of blocks, cycles, groups, modules
// and disciplines of the later ones.
#include "xpQualifDemandEditFormUnit.h"
#include "xpQDemandDisciplinesEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "FloatText.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "curricula/DemandSelectorUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Makes a read-only column in the given band. The two columns of the second tree that take input,
// NodeCheckColumn and labour_intensity_Column, get the read-only flag cleared by
// buildDisciplineTabs after this call.
TcxTreeListColumn *disciplinesColumn(TcxTreeList *Grid, TcxTreeListBand *Band, const char *Name, const QString &Caption,
                                     bool Visible, int Width = 80)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->Properties()->setReadOnly(true);
    c->setVisible(Visible);
    c->setWidth(Width);
    return c;
}

// Puts a button into the toolbar layout without a handler; buildDisciplineTabs connects it later
// through its click helper.
TAdvGlowButton *disciplinesButton(QWidget *Parent, QHBoxLayout *Layout, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    Layout->addWidget(b);
    return b;
}

// A typed number in the locale's notation (a full stop also read as the
// decimal separator); an unreadable text is 0.
double disciplinesNumber(const QString &Text)
{
    QString t = Text.trimmed();
    const QChar sep = xp::formatSettings().decimalSeparator;
    // Both signs are turned into the locale's separator before parsing. With a decimal comma "2.5"
    // becomes "2,5"; with a decimal point "1,234" becomes "1.234" and reads as about one and a
    // quarter, so neither sign can be used to group thousands.
    t.replace(u'.', sep).replace(u',', sep);
    double v = 0;
    return xp::tryStrToFloat(t, v) ? v : 0.0;
}

// Reads a tree cell or variant as an int. The narrowing from 64 bits suits the ids, levels and row
// keys kept in the tree cells, which are written there from ints.
int disciplinesInt(const QVariant &V)
{
    return int(xp::varToInt64(V));
}

// The part of the row source that the tree and the checks read: the chosen
// disciplines (0) and the required ones the demand lacks (3). Parameters:
// the standard, its generation, by competences, the KT project.
const char *const Dis3ChosenSQL =
    "SELECT 0 AS grp, d.changed, d.q_discipline_id, "
    "CASE WHEN b.hide THEN -1 ELSE coalesce(b.id, 0) END AS idblock, "
    "CASE WHEN cy.hide THEN -1 ELSE coalesce(cy.dis_cycle_id, 0) END AS idcycle, "
    "CASE WHEN g.hide THEN -1 ELSE coalesce(g.dis_group_id, 0) END AS idgroup, "
    "CASE WHEN %1:d IN (4, 5) THEN coalesce(m.c_edcycle, -1) ELSE -1 END AS idmodule, "
    "c.cid, coalesce(b.block_type, 0) AS block_type, b.sorting AS block_sort, cy.dis_cycle_sort AS cycle_sort, "
    "CASE WHEN g.dis_group_id IS NULL THEN 100000 ELSE g.sorting END AS group_sort, "
    "CASE WHEN %1:d IN (4, 5) THEN m.sorting END AS module_sort, c.xp_sort AS course_sort, "
    "b.index::text AS block_index, cy.dis_cycle_index::text AS cycle_index, g.discipline_index::text AS group_index, "
    "CASE WHEN %1:d IN (4, 5) THEN m.\"number\"::text ELSE '' END AS module_index, c.course_index::text AS course_index, "
    "coalesce(b.name, 'неизвестный блок')::text AS block_name, coalesce(cy.dis_cycle, 'неизвестный цикл')::text AS "
    "cycle_name, coalesce(g.discipline_group, 'неизвестная группа')::text AS group_name, "
    "CASE WHEN %1:d IN (4, 5) THEN m.name::text ELSE '' END AS module_name, c.title::text AS course_name, "
    "d.base_labour, d.var_labour, d.labour_intensity, d.base_hours, d.var_hours, d.hours, d.compet_code_id, "
    "coalesce(g.part, 0) AS part, r3.labour_intensity AS crs_req, r3.cid IS NOT NULL AS is_course_required, "
    "r3a.labour_intensity1 AS grp_req_min, r3a.labour_intensity2 AS grp_req_max, r3a.discipline_group IS NOT NULL AS "
    "is_group_required, r3b.labour_intensity1 AS b_req_min, r3b.labour_intensity2 AS b_req_max, "
    "r3b.discipline_block IS NOT NULL AS is_block_required, rm.labour_intensity1 AS m_req_min, rm.labour_intensity2 AS "
    "m_req_max, rm.c_edcycle IS NOT NULL AS is_module_required, r3b.base_intensity_from, r3b.base_intensity_to, "
    "r3b.var_intensity_from, r3b.var_intensity_to, "
    "(SELECT CASE WHEN kt.range_volume AND km.labour_to / 10000.0 > 0 THEN trim_scale(km.labour / 10000.0)::text || ' - ' "
    "|| trim_scale(km.labour_to / 10000.0)::text ELSE trim_scale(km.labour / 10000.0)::text END FROM kt_metacourses km "
    "JOIN xp_kt_proekt kt ON kt.id = km.kt_project WHERE km.kt_project = %3:d AND km.meta_course = c.meta_course "
    "ORDER BY km.id LIMIT 1) AS kt_hours "
    "FROM tmp_q_dd3 d JOIN courses c ON c.cid = d.cid "
    "LEFT JOIN discipline_groups g ON g.dis_group_id = coalesce(nullif(d.dis_group_id, 0), c.dis_group_id) "
    "LEFT JOIN discipline_cycles cy ON cy.dis_cycle_id = g.dis_cycle_id "
    "LEFT JOIN discipline_blocks b ON b.id = cy.block "
    "LEFT JOIN c_edcycle m ON m.c_edcycle = c.c_edcycle "
    "LEFT JOIN LATERAL (SELECT * FROM direct_demand_3 x WHERE x.edu_direct_id = %0:d AND x.cid = c.cid AND %1:d IN (3, 4) "
    "AND %2:d = 0 ORDER BY x.direct_demand3_id LIMIT 1) r3 ON true "
    "LEFT JOIN LATERAL (SELECT * FROM direct_demand_3a x WHERE x.edu_direct_id = %0:d AND x.discipline_group = "
    "g.dis_group_id AND %1:d IN (3, 4) AND %2:d = 1 ORDER BY x.direct_demand3a_id LIMIT 1) r3a ON true "
    "LEFT JOIN LATERAL (SELECT * FROM direct_demand_3b x WHERE x.edu_direct_id = %0:d AND x.discipline_block = b.id AND "
    "%1:d = 5 ORDER BY x.direct_demand3b_id LIMIT 1) r3b ON true "
    "LEFT JOIN LATERAL (SELECT * FROM direct_demand_modules x WHERE x.edu_direct_id = %0:d AND x.dis_group_id = "
    "g.dis_group_id AND x.c_edcycle = c.c_edcycle AND %1:d IN (3, 4) AND %2:d = 1 ORDER BY x.id LIMIT 1) rm ON true ";

// The columns must stay in the same number, order and type as in Dis3ChosenSQL, because UNION ALL
// matches them by position and takes the names from the first SELECT; hence the typed NULLs. The
// row key is 0 and the labour is NULL, and the loader relies on both to tell these rows apart.
// They appear for generations 3 and 4 without competences. The main group wins, otherwise the
// lowest of the other group ids. The NULL filter inside NOT IN matters: a single NULL cid there
// would make the condition reject every row.
const char *const Dis3RequiredSQL =
    " UNION ALL SELECT 3, false, 0, "
    "CASE WHEN b.hide THEN -1 ELSE coalesce(b.id, 0) END, CASE WHEN cy.hide THEN -1 ELSE coalesce(cy.dis_cycle_id, 0) END, "
    "CASE WHEN g.hide THEN -1 ELSE coalesce(g.dis_group_id, 0) END, "
    "CASE WHEN %1:d IN (4, 5) THEN coalesce(m.c_edcycle, -1) ELSE -1 END, "
    "c.cid, coalesce(b.block_type, 0), b.sorting, cy.dis_cycle_sort, "
    "CASE WHEN g.dis_group_id IS NULL THEN 100000 ELSE g.sorting END, CASE WHEN %1:d IN (4, 5) THEN m.sorting END, "
    "c.xp_sort, b.index::text, cy.dis_cycle_index::text, g.discipline_index::text, "
    "CASE WHEN %1:d IN (4, 5) THEN m.\"number\"::text ELSE '' END, c.course_index::text, "
    "coalesce(b.name, 'неизвестный блок')::text, coalesce(cy.dis_cycle, 'неизвестный цикл')::text, "
    "coalesce(g.discipline_group, 'неизвестная группа')::text, CASE WHEN %1:d IN (4, 5) THEN m.name::text ELSE '' END, "
    "c.title::text, NULL::numeric, NULL::numeric, NULL::numeric, NULL::integer, NULL::integer, NULL::integer, "
    "NULL::integer, coalesce(g.part, 0), r3.labour_intensity, true, NULL::numeric, NULL::numeric, false, NULL::numeric, "
    "NULL::numeric, false, NULL::numeric, NULL::numeric, false, NULL::numeric, NULL::numeric, NULL::numeric, "
    "NULL::numeric, NULL::text "
    "FROM direct_demand_3 r3 JOIN courses c ON c.cid = r3.cid "
    "LEFT JOIN LATERAL (SELECT * FROM discipline_groups x WHERE x.dis_group_id = ANY(c.dis_group_ids || c.dis_group_id) "
    "ORDER BY (x.dis_group_id = c.dis_group_id) DESC, x.dis_group_id LIMIT 1) g ON true "
    "LEFT JOIN discipline_cycles cy ON cy.dis_cycle_id = g.dis_cycle_id "
    "LEFT JOIN discipline_blocks b ON b.id = cy.block "
    "LEFT JOIN c_edcycle m ON m.c_edcycle = c.c_edcycle "
    "WHERE r3.edu_direct_id = %0:d AND %1:d IN (3, 4) AND %2:d = 0 "
    "AND r3.cid NOT IN (SELECT cid FROM tmp_q_dd3 WHERE cid IS NOT NULL) ";

// One level of the tree builder: the previous id, its node and its sums.
struct TDis3Level
{
    // No id from the query should equal this start value: they are -1 for hidden or absent, 0 for
    // unknown, or a table key. The first row therefore counts as a change at level 1 and opens its
    // headers from there down.
    int PrevId = -10;
    TcxTreeListNode *Node = nullptr;
    // Labour is summed in thousandths as a whole number, so 2.5 is added as 2500 and long sums
    // gather no binary rounding error. Hours are whole already and are added as they are.
    qint64 Labour = 0, BaseLabour = 0, VarLabour = 0;
    qint64 Hours = 0, BaseHours = 0, VarHours = 0;
    // Clears the sums but not Node or PrevId: the loader drops the node itself when it closes a
    // level, and sets PrevId at the end of each row.
    void reset() { Labour = BaseLabour = VarLabour = Hours = BaseHours = VarHours = 0; }
};

// Writes a pair of bounds as text, either of which may be missing: (10, 20) gives "10 - 20", (10,
// null) "не менее 10", (null, 20) "не более 20", and two missing bounds an empty string. With
// Positive set, a bound of 0 or less also counts as missing, so (0, 20) gives "не более 20" there
// and "0 - 20" otherwise.
QString dis3RangeText(const QVariant &From, const QVariant &To, bool Positive)
{
    const bool hasFrom = Positive ? (From.isValid() && !From.isNull() && From.toDouble() > 0)
                                  : (From.isValid() && !From.isNull());
    const bool hasTo = Positive ? (To.isValid() && !To.isNull() && To.toDouble() > 0) : (To.isValid() && !To.isNull());
    // A null variant converts to 0 here, which does no harm because the value is used only after
    // hasFrom or hasTo confirms it. Fractions are rounded to the nearest whole number for display.
    const int from = int(std::lround(From.toDouble())), to = int(std::lround(To.toDouble()));
    // Equal bounds collapse to one number outside Positive mode. The rounded values are compared,
    // so 10.2 and 10.4 also show as "10".
    if (hasFrom && hasTo)
        return !Positive && from == to ? QString::number(from) : xp::format(QStringLiteral("%d - %d"), {from, to});
    if (hasFrom)
        return xp::format(QStringLiteral("не менее %d"), {from});
    if (hasTo)
        return xp::format(QStringLiteral("не более %d"), {to});
    return QString();
}

} // namespace

// Creates the controls of both tabs and wires their events. The two tab sheets serve as parents
// and DataSource is handed to an editor, so all three must exist before this runs. The trees stay
// empty here; LoadDisciplines2 and LoadDisciplines3 fill them, and they address cells through the
// column members assigned below.
void TxpQualifDemandEditForm::buildDisciplineTabs()
{
    // The generation-2 list.
    auto *dis2 = new QVBoxLayout(cxTabSheetDis2);
    auto *buttons2 = new QHBoxLayout;
    AddButton = disciplinesButton(cxTabSheetDis2, buttons2, "AddButton", QStringLiteral("Добавить"));
    EditButton = disciplinesButton(cxTabSheetDis2, buttons2, "EditButton", QStringLiteral("Изменить"));
    DeleteButton = disciplinesButton(cxTabSheetDis2, buttons2, "DeleteButton", QStringLiteral("Удалить"));
    BtSetDisGroup = disciplinesButton(cxTabSheetDis2, buttons2, "BtSetDisGroup", QStringLiteral("Указать группу дисциплин"));
    ImportButton = disciplinesButton(cxTabSheetDis2, buttons2, "ImportButton", QStringLiteral("Импорт из Excel"));
    buttons2->addStretch();
    dis2->addLayout(buttons2);
    GridDemandDis = new TcxTreeList(cxTabSheetDis2);
    GridDemandDis->setObjectName(QStringLiteral("GridDemandDis"));
    // The list is flat, and its four hidden columns carry what the handlers need: the row key in
    // tmp_q_dd2 (0 for computed rows) and the cycle, group and course ids. The level follows from
    // the ids: a course id above 0 is a discipline, otherwise a non-zero group id is a group,
    // otherwise the row is a cycle.
    TcxTreeListBand *b2 = GridDemandDis->Bands().Add();
    dis_cycle_id_Column = disciplinesColumn(GridDemandDis, b2, "dis_cycle_id_Column", QString(), false);
    q_discipline_id_Column = disciplinesColumn(GridDemandDis, b2, "q_discipline_id_Column", QString(), false);
    dis_group_id_Column = disciplinesColumn(GridDemandDis, b2, "dis_group_id_Column", QString(), false);
    cid_Column = disciplinesColumn(GridDemandDis, b2, "cid_Column", QString(), false);
    idx_Column = disciplinesColumn(GridDemandDis, b2, "idx_Column", QStringLiteral("Индекс"), true, 90);
    discipl_Column = disciplinesColumn(GridDemandDis, b2, "discipl_Column", QStringLiteral("Дисциплина"), true, 420);
    hours_total_Column = disciplinesColumn(GridDemandDis, b2, "hours_total_Column", QStringLiteral("Всего часов"), true);
    GridDemandDis->ApplyBands(0);
    dis2->addWidget(GridDemandDis, 1);
    // Connects a button to a member handler and runs it through Guard under the handler's name.
    // The inner lambda captures by value because it outlives this function; keeping the bare Name
    // pointer is fine as long as callers pass string literals. Using the form as context object
    // ends the connection when the form is destroyed.
    auto click = [this](TAdvGlowButton *B, const char *Name, void (TxpQualifDemandEditForm::*Handler)()) {
        connect(B, &QAbstractButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    click(AddButton, "AddButtonClick", &TxpQualifDemandEditForm::AddButtonClick);
    click(EditButton, "EditButtonClick", &TxpQualifDemandEditForm::EditButtonClick);
    click(DeleteButton, "DeleteButtonClick", &TxpQualifDemandEditForm::DeleteButtonClick);
    click(BtSetDisGroup, "BtSetDisGroupClick", &TxpQualifDemandEditForm::BtSetDisGroupClick);
    click(ImportButton, "ImportExcel2Click", &TxpQualifDemandEditForm::ImportExcel2Click);
    // Insert adds, Delete removes, a double click edits: only while editable.
    GridDemandDis->setOnKeyDown([this](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers) {
        if (!Editable())
            return;
        if (Key == Qt::Key_Insert)
            Guard(QStringLiteral("GridDemandDisKeyDown"), [this] { AddButtonClick(); });
        else if (Key == Qt::Key_Delete)
            Guard(QStringLiteral("GridDemandDisKeyDown"), [this] { DeleteButtonClick(); });
    });
    // Any row may be double-clicked, computed ones included; EditButtonClick itself turns away
    // rows whose key is 0.
    GridDemandDis->setOnDblClick([this](QObject *) {
        if (Editable())
            Guard(QStringLiteral("GridDemandDisDblClick"), [this] { EditButtonClick(); });
    });
    GridDemandDis->setOnFocusedNodeChanged(
        [this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) { GridDemandDisFocusedNodeChanged(); });

    // The FGOS tree.
    auto *dis3 = new QVBoxLayout(cxTabSheetDis3);
    auto *buttons3 = new QHBoxLayout;
    AddButton3 = disciplinesButton(cxTabSheetDis3, buttons3, "AddButton3", QStringLiteral("Добавить"));
    EditButton3 = disciplinesButton(cxTabSheetDis3, buttons3, "EditButton3", QStringLiteral("Изменить"));
    DeleteButton3 = disciplinesButton(cxTabSheetDis3, buttons3, "DeleteButton3", QStringLiteral("Удалить"));
    BtSetDisGroup3 = disciplinesButton(cxTabSheetDis3, buttons3, "BtSetDisGroup3", QStringLiteral("Указать группу дисциплин"));
    ImportButton3 = disciplinesButton(cxTabSheetDis3, buttons3, "ImportButton3", QStringLiteral("Импорт из Excel"));
    buttons3->addWidget(new QLabel(QStringLiteral("Уч. часов в 1 з.е."), cxTabSheetDis3));
    // This editor is bound to the intensity_unit_hrs field of the form's data source, so its value
    // travels with the record and no code here copies it.
    edtZE = new TcxDBTextEdit(cxTabSheetDis3);
    edtZE->setObjectName(QStringLiteral("edtZE"));
    edtZE->SetDataSource(DataSource);
    edtZE->SetDataField(QStringLiteral("intensity_unit_hrs"));
    buttons3->addWidget(edtZE);
    auto *check = new TAdvGlowButton(cxTabSheetDis3);
    check->setObjectName(QStringLiteral("CheckButton3"));
    check->setText(QStringLiteral("Проверка"));
    buttons3->addWidget(check);
    buttons3->addStretch();
    dis3->addLayout(buttons3);
    GridDemandDis3 = new TcxTreeList(cxTabSheetDis3);
    GridDemandDis3->setObjectName(QStringLiteral("GridDemandDis3"));
    GridDemandDis3->OptionsView()->setBands(true);
    // Editing is switched on for the whole tree and then narrowed twice: columns are read-only
    // unless cleared below, and the OnEditing handler decides cell by cell.
    GridDemandDis3->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TcxTreeListBands &bands = GridDemandDis3->Bands();
    TcxTreeListBand *bDis = bands.Add();
    bDis->Caption()->setText(QStringLiteral("Дисциплина"));
    TcxTreeListBand *bLabour = bands.Add();
    bLabour->Caption()->setText(QStringLiteral("Трудоёмкость"));
    TcxTreeListBand *bReq = bands.Add();
    bReq->Caption()->setText(QStringLiteral("Требования ФГОС, ФГТ"));
    TcxTreeListBand *bKT = bands.Add();
    bKT->Caption()->setText(QStringLiteral("Требования КТ"));
    TcxTreeListBand *bCath = bands.Add();
    bCath->Caption()->setText(QStringLiteral("Кафедры"));
    // The columns of this band are not for the user. They hold the data of each node that the
    // handlers, the styles and the button states read back.
    TcxTreeListBand *bHidden = bands.Add();
    bHidden->setVisible(false);
    NodeCheckColumn = disciplinesColumn(GridDemandDis3, bDis, "NodeCheckColumn", QString(), true, 24);
    // The box column is typed Boolean and made writable. Code that reads it calls toBool, and
    // LoadDisciplines3 makes sure that each node ends up with a real bool in it.
    NodeCheckColumn->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    NodeCheckColumn->DataBinding()->setValueType(QStringLiteral("Boolean"));
    NodeCheckColumn->Properties()->setReadOnly(false);
    idx_Column3 = disciplinesColumn(GridDemandDis3, bDis, "idx_Column3", QStringLiteral("Индекс"), true, 90);
    discipl_Column3 = disciplinesColumn(GridDemandDis3, bDis, "discipl_Column3", QStringLiteral("Наименование"), true, 360);
    compet_code_Column3 = disciplinesColumn(GridDemandDis3, bDis, "compet_code_Column3", QStringLiteral("Код компетенции"), true);
    labour_intensity_Column = disciplinesColumn(GridDemandDis3, bLabour, "labour_intensity_Column", QStringLiteral("Всего (час)"), true);
    // The labour of a discipline is typed into its cell; the editing handler
    // decides which rows take it.
    labour_intensity_Column->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    labour_intensity_Column->Properties()->setReadOnly(false);
    NodeIntBaseCol = disciplinesColumn(GridDemandDis3, bLabour, "NodeIntBaseCol", QStringLiteral("Баз."), true, 60);
    NodeIntVarCol = disciplinesColumn(GridDemandDis3, bLabour, "NodeIntVarCol", QStringLiteral("Вар."), true, 60);
    NodeReqCol = disciplinesColumn(GridDemandDis3, bReq, "NodeReqCol", QStringLiteral("Всего"), true);
    NodeReqBaseCol = disciplinesColumn(GridDemandDis3, bReq, "NodeReqBaseCol", QStringLiteral("Баз."), true, 60);
    NodeReqVarCol = disciplinesColumn(GridDemandDis3, bReq, "NodeReqVarCol", QStringLiteral("Вар."), true, 60);
    NodeKTHours = disciplinesColumn(GridDemandDis3, bKT, "NodeKTHours", QStringLiteral("Всего"), true);
    cathedraCol = disciplinesColumn(GridDemandDis3, bCath, "cathedraCol", QString(), true, 160);
    // D3LidCol holds the row key in tmp_q_dd3: 0 for headers, for the total and for required
    // disciplines the demand lacks, negative for rows added in this form. D3IDCol holds the id at
    // the node's own level, which for a discipline is its cid. NodePIDColumn3 holds the id one
    // level up, except that a discipline keeps its group id even inside a module. NodeTypeColumn3
    // is 1 block, 2 cycle, 3 group, 4 module, 5 discipline, -1 total.
    D3LidCol = disciplinesColumn(GridDemandDis3, bHidden, "D3LidCol", QString(), false);
    D3IDCol = disciplinesColumn(GridDemandDis3, bHidden, "D3IDCol", QString(), false);
    NodePIDColumn3 = disciplinesColumn(GridDemandDis3, bHidden, "NodePIDColumn3", QString(), false);
    NodeTypeColumn3 = disciplinesColumn(GridDemandDis3, bHidden, "NodeTypeColumn3", QString(), false);
    NodeChangedColumn3 = disciplinesColumn(GridDemandDis3, bHidden, "NodeChangedColumn3", QString(), false);
    NodePartCol = disciplinesColumn(GridDemandDis3, bHidden, "NodePartCol", QString(), false);
    NodeReqMinCol = disciplinesColumn(GridDemandDis3, bHidden, "NodeReqMinCol", QString(), false);
    NodeReqMaxCol = disciplinesColumn(GridDemandDis3, bHidden, "NodeReqMaxCol", QString(), false);
    GridDemandDis3->ApplyBands(0);
    dis3->addWidget(GridDemandDis3, 1);
    click(AddButton3, "AddButton3Click", &TxpQualifDemandEditForm::AddButton3Click);
    click(EditButton3, "EditButton3Click", &TxpQualifDemandEditForm::EditButton3Click);
    click(DeleteButton3, "DeleteButton3Click", &TxpQualifDemandEditForm::DeleteButton3Click);
    click(BtSetDisGroup3, "BtSetDisGroup3Click", &TxpQualifDemandEditForm::BtSetDisGroup3Click);
    click(ImportButton3, "ImportExcel3Click", &TxpQualifDemandEditForm::ImportExcel3Click);
    GridDemandDis3->setOnKeyDown([this](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers) {
        if (!Editable())
            return;
        if (Key == Qt::Key_Insert)
            Guard(QStringLiteral("GridDemandDis3KeyDown"), [this] { AddButton3Click(); });
        else if (Key == Qt::Key_Delete)
            Guard(QStringLiteral("GridDemandDis3KeyDown"), [this] { DeleteButton3Click(); });
    });
    GridDemandDis3->setOnDblClick([this](QObject *) {
        if (Editable())
            Guard(QStringLiteral("GridDemandDis3DblClick"), [this] { EditButton3Click(); });
    });
    GridDemandDis3->setOnFocusedNodeChanged(
        [this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) { GridDemandDis3FocusedNodeChanged(); });
    // Decides on the focused node. A box can be ticked on any row but the total, even when the
    // form is not editable, since ticking changes nothing in the data. Without a focused node kind
    // is 0 and the node test refuses both columns.
    GridDemandDis3->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        TcxTreeListNode *node = GridDemandDis3->GetFocusedNode();
        const int kind = node ? disciplinesInt(node->getValue(NodeTypeColumn3->GetItemIndex())) : 0;
        if (Column == NodeCheckColumn)
            Allow = node && kind != -1;
        else if (Column == labour_intensity_Column)
            // A required discipline the demand lacks (key 0) has no row to
            // write its labour to: "Изменить" makes that row.
            Allow = node && kind == 5 && Editable() && disciplinesInt(node->getValue(D3LidCol->GetItemIndex())) != 0;
        else
            Allow = false;
    });
    // Runs once the new value is already in the node, and passes it on: a labour text is parsed
    // and stored, a box is spread to the nodes below and above.
    GridDemandDis3->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        TcxTreeListNode *node = GridDemandDis3->GetFocusedNode();
        if (!node)
            return;
        // The lambda captures the local node and Column by reference, so it depends on Guard
        // running it before returning. Do not turn this into a deferred call without capturing by
        // value.
        Guard(QStringLiteral("GridDemandDis3Edited"), [&] {
            if (Column == labour_intensity_Column)
                EditDiscipline3Labour(node, node->getValue(Column->GetItemIndex()).toString());
            else if (Column == NodeCheckColumn)
                SetNodeChecked(node, node->getValue(Column->GetItemIndex()).toBool());
        });
    });
    GridDemandDis3->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            // The passed Style is replaced only when a style was found; otherwise the tree keeps
            // the one it came with, as for an unchanged discipline.
            if (TcxStyle *s = Dis3ContentStyle(Column, Node))
                Style = s;
        });
}

// --- generation 2 --------------------------------------------------------------------

void TxpQualifDemandEditForm::LoadDisciplines2()
{
    // Rebuilds tmp_q_dis2 from the working table tmp_q_dd2. Rows entered by the user keep their
    // key, while sums computed from lower levels get key 0. The leading spaces in discipl, none,
    // two or four, show the level, as the list has no real nesting. The closing delete drops rows
    // without hours, among them the "unknown" headers: a sum without GROUP BY still returns one
    // row, with NULL, when nothing matches.
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_q_dis2; create temporary table tmp_q_dis2 as "
        // cycles entered directly
        "select d.q_discipline_id, d.dis_cycle_id, 0 as dis_group_id, 0 as cid, cy.dis_cycle_index::text as idx, "
        "cy.dis_cycle::text as discipl, d.hours_total from tmp_q_dd2 d join discipline_cycles cy on cy.dis_cycle_id = "
        "d.dis_cycle_id "
        // groups entered directly
        "union all select d.q_discipline_id, g.dis_cycle_id, g.dis_group_id, 0, g.discipline_index::text, '  ' || "
        "g.discipline_group, d.hours_total from tmp_q_dd2 d join discipline_groups g on g.dis_group_id = d.dis_group_id "
        "where coalesce(d.cid, 0) <= 0 "
        // disciplines
        "union all select d.q_discipline_id, g.dis_cycle_id, g.dis_group_id, c.cid, c.course_index::text, '    ' || "
        "c.title, d.hours_total from tmp_q_dd2 d join courses c on c.cid = d.cid join discipline_groups g on "
        "g.dis_group_id = coalesce(nullif(d.dis_group_id, 0), c.dis_group_id) "
        // groups computed from the disciplines
        "union all select 0, g.dis_cycle_id, g.dis_group_id, 0, g.discipline_index::text, '  ' || g.discipline_group, "
        "sum(d.hours_total)::integer from tmp_q_dd2 d join courses c on c.cid = d.cid join discipline_groups g on "
        "g.dis_group_id = coalesce(nullif(d.dis_group_id, 0), c.dis_group_id) group by g.dis_cycle_id, g.dis_group_id, "
        "g.discipline_index, g.discipline_group "
        // cycles computed from the disciplines
        "union all select 0, cy.dis_cycle_id, 0, 0, cy.dis_cycle_index::text, cy.dis_cycle::text, "
        "sum(d.hours_total)::integer from tmp_q_dd2 d join courses c on c.cid = d.cid join discipline_groups g on "
        "g.dis_group_id = coalesce(nullif(d.dis_group_id, 0), c.dis_group_id) join discipline_cycles cy on "
        "cy.dis_cycle_id = g.dis_cycle_id group by cy.dis_cycle_id, cy.dis_cycle_index, cy.dis_cycle "
        // cycles computed from the groups entered directly
        "union all select 0, cy.dis_cycle_id, 0, 0, cy.dis_cycle_index::text, cy.dis_cycle::text, "
        "sum(d.hours_total)::integer from tmp_q_dd2 d join discipline_groups g on g.dis_group_id = d.dis_group_id join "
        "discipline_cycles cy on cy.dis_cycle_id = g.dis_cycle_id where coalesce(d.cid, 0) <= 0 group by "
        "cy.dis_cycle_id, cy.dis_cycle_index, cy.dis_cycle "
        // the disciplines without a main group
        "union all select 0, -2, -1, 0, '', 'Неизвестный цикл', sum(d.hours_total)::integer from tmp_q_dd2 d join "
        "courses c on c.cid = d.cid where coalesce(nullif(d.dis_group_id, 0), c.dis_group_id) is null "
        "union all select 0, -1, -1, 0, '', '  Неизвестная группа', sum(d.hours_total)::integer from tmp_q_dd2 d join "
        "courses c on c.cid = d.cid where coalesce(nullif(d.dis_group_id, 0), c.dis_group_id) is null "
        "union all select d.q_discipline_id, -1, -1, c.cid, c.course_index::text, '    ' || c.title, d.hours_total from "
        "tmp_q_dd2 d join courses c on c.cid = d.cid where coalesce(nullif(d.dis_group_id, 0), c.dis_group_id) is null; "
        "delete from tmp_q_dis2 where hours_total is null;"));
    // Adds up cycle rows alone, so groups and disciplines are not counted a second time. A cycle
    // entered directly is left out once it has disciplines: entered as 500 with disciplines of 120
    // and 80, it counts through its computed row as 200. A cycle entered as 300 with no
    // disciplines below counts as 300.
    QVariant total;
    dm.GetValueFromSQL(total, QStringLiteral(
        "select sum(hours_total) from tmp_q_dis2 t where t.dis_group_id = 0 and t.cid = 0 and (t.q_discipline_id = 0 or "
        "not exists (select 1 from tmp_q_dis2 x where x.dis_cycle_id = t.dis_cycle_id and x.cid > 0))"));
    GridDemandDis->Clear();
    // The sort order makes the flat rows read as a tree: the cycle's group id 0 comes before its
    // groups, a group before its disciplines, and an entered row before the computed one of the
    // same level. For disciplines without a group, cycle id -2 puts the unknown cycle title above
    // the unknown group, which has -1.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
        "select * from tmp_q_dis2 order by dis_cycle_id, dis_group_id, (cid > 0), (q_discipline_id = 0), "
        "c_1_1_to_c_001_001(idx)"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = GridDemandDis->Add();
        n->setValue(q_discipline_id_Column->GetItemIndex(), q->FieldByName(u"q_discipline_id")->AsInteger());
        n->setValue(dis_cycle_id_Column->GetItemIndex(), q->FieldByName(u"dis_cycle_id")->AsInteger());
        n->setValue(dis_group_id_Column->GetItemIndex(), q->FieldByName(u"dis_group_id")->AsInteger());
        n->setValue(cid_Column->GetItemIndex(), q->FieldByName(u"cid")->AsInteger());
        n->setValue(idx_Column->GetItemIndex(), q->FieldByName(u"idx")->AsString());
        n->setValue(discipl_Column->GetItemIndex(), q->FieldByName(u"discipl")->AsString());
        n->setValue(hours_total_Column->GetItemIndex(), q->FieldByName(u"hours_total")->AsInteger());
    }
    // -1 means that there is no total, either because the list is empty or because the sum came
    // back null. The value is set again on each load.
    Dis2Total = -1;
    if (!q->IsEmpty()) {
        // The total row has key 0, so it cannot be edited or deleted, and cycle id -3 with no
        // group or course, so AddButtonClick takes no preset from it.
        TcxTreeListNode *n = GridDemandDis->Add();
        n->setValue(q_discipline_id_Column->GetItemIndex(), 0);
        n->setValue(dis_cycle_id_Column->GetItemIndex(), -3);
        n->setValue(dis_group_id_Column->GetItemIndex(), 0);
        n->setValue(cid_Column->GetItemIndex(), 0);
        n->setValue(idx_Column->GetItemIndex(), QStringLiteral("Всего часов"));
        n->setValue(discipl_Column->GetItemIndex(), QString());
        if (total.isValid() && !total.isNull()) {
            Dis2Total = int(xp::varToInt64(total));
            n->setValue(hours_total_Column->GetItemIndex(), Dis2Total);
        }
    }
    GridDemandDis->FullRefresh();
    // Called directly so that the buttons match the rebuilt list without waiting for a focus
    // event.
    GridDemandDisFocusedNodeChanged();
}

void TxpQualifDemandEditForm::GridDemandDisFocusedNodeChanged()
{
    TcxTreeListNode *n = GridDemandDis->GetFocusedNode();
    // Key 0 marks computed rows and the total, which have no row of their own in tmp_q_dd2.
    // Negative keys are valid: they belong to rows added in this form.
    const bool on = Editable() && n && disciplinesInt(n->getValue(q_discipline_id_Column->GetItemIndex())) != 0;
    for (TAdvGlowButton *b : {EditButton, DeleteButton, BtSetDisGroup})
        b->setEnabled(on);
}

// Lets the user pick disciplines, starting at the focused row, and inserts one row per choice into
// tmp_q_dd2 with the same hours for all of them. The list is then rebuilt, because the group and
// cycle sums change as well.
void TxpQualifDemandEditForm::AddButtonClick()
{
    TDemandSelector selector(this);
    selector.TableNo = 2;
    selector.LabourMode = 2;
    if (TcxTreeListNode *n = GridDemandDis->GetFocusedNode()) {
        const int cid = disciplinesInt(n->getValue(cid_Column->GetItemIndex()));
        const int group = disciplinesInt(n->getValue(dis_group_id_Column->GetItemIndex()));
        const int cycle = disciplinesInt(n->getValue(dis_cycle_id_Column->GetItemIndex()));
        // The preset goes from the most specific id to the least: course, then group, then cycle.
        // The level numbers 5, 3 and 2 are the same as the node types of the FGOS tree. A title of
        // the unknown cycle or group has no positive id and sets no preset.
        if (cid > 0) {
            selector.PresetLevel = 5;
            selector.PresetId = cid;
            selector.PresetGroupId = group;
        } else if (group > 0) {
            selector.PresetLevel = 3;
            selector.PresetId = group;
        } else if (cycle > 0) {
            selector.PresetLevel = 2;
            selector.PresetId = cycle;
        }
    }
    if (selector.ShowModal() != mrOk)
        return;
    QStringList cids, groups;
    selector.GetSelection(cids, groups);
    if (cids.isEmpty())
        return;
    const double labour = disciplinesNumber(selector.edtLabour->text());
    // In this mode the labour box is read as hours, and the column stores whole hours: 72.5 is
    // stored as 73.
    const int hours = int(std::lround(labour));
    // Rows added here get negative keys that count down, so they differ from 0, the mark of
    // computed rows. The decrement comes before use: from a lowest key of -2 two new rows get -3
    // and -4, and from 0 the first gets -1.
    int key = qMin(0, xp::sqlInt(QStringLiteral("SELECT min(q_discipline_id) FROM tmp_q_dis2 WHERE q_discipline_id < 0")));
    QStringList batch;
    // Ids go through toInt, so nothing but numbers enters the SQL text. If groups is shorter than
    // cids, value(i) yields an empty string and the group becomes 0, which LoadDisciplines2 reads
    // as "use the course's own group".
    for (int i = 0; i < cids.size(); ++i)
        batch << xp::format(QStringLiteral("INSERT INTO tmp_q_dd2 (q_discipline_id, cid, dis_group_id, hours_total) "
                                           "VALUES (%d, %s, %s, %s); "),
                            {--key, QString::number(cids.at(i).toInt()), QString::number(groups.value(i).toInt()),
                             QString::number(hours)});
    dataModule().ExecuteSQL(batch.join(QString()));
    LoadDisciplines2();
    MarkModified();
}

// Opens the row form for the focused row. Computed rows have no key to open, and an empty form
// reference is skipped by the test before ShowModal.
void TxpQualifDemandEditForm::EditButtonClick()
{
    TcxTreeListNode *n = GridDemandDis->GetFocusedNode();
    if (!n)
        return;
    const qint32 key = disciplinesInt(n->getValue(q_discipline_id_Column->GetItemIndex()));
    if (key == 0)
        return;
    // No row form is registered for the list yet: nothing opens then.
    TxpEditFormRef form = CreateEditForm(QStringLiteral("tmp_q_dis2"), QStringLiteral("q_discipline_id"), this, QString(), key);
    if (form && form->ShowModal() == mrOk)
        LoadDisciplines2();
}

void TxpQualifDemandEditForm::DeleteButtonClick()
{
    TcxTreeListNode *n = GridDemandDis->GetFocusedNode();
    if (!n)
        return;
    const qint32 key = disciplinesInt(n->getValue(q_discipline_id_Column->GetItemIndex()));
    if (key == 0)
        return;
    // Deletes by row key, so an entered cycle, group or discipline goes the same way. Sums that
    // depended on the row are not touched here: the reload computes them again.
    dataModule().ExecuteSQL(QStringLiteral("delete from tmp_q_dd2 where q_discipline_id = ") + QString::number(key));
    LoadDisciplines2();
    MarkModified();
}

void TxpQualifDemandEditForm::BtSetDisGroupClick()
{
    // What the choice should change is still open: the list is shown only.
    QString result;
    SelectValues(QStringLiteral("SELECT dis_group_id, discipline_group AS \"Группа\", discipline_index AS \"Индекс\" FROM "
                                "discipline_groups ORDER BY discipline_group"),
                 QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), this, QVariant(), result, QString(),
                 QStringLiteral("Группа дисциплин"), false, false, 0, QString(), QString(), QString(), false, false);
}

// --- the FGOS tree ----------------------------------------------------------------------

QString TxpQualifDemandEditForm::LabourText(double Labour, int Hours, int Kind)
{
    // For kinds 1 and 3 the labour is expressed in hours alone, so Labour is ignored: (4, 144, 1)
    // gives "144".
    if (Kind == 1 || Kind == 3)
        return QString::number(Hours);
    // The tolerance keeps a labour that is whole but for binary error from being shown with
    // decimals. So 4 with 144 hours gives "4 (144)", and 2.5 with 90 hours takes the two-decimal
    // form below. That form carries two decimals, so a labour of 2.3333 read back from its text is
    // 2.33.
    if (std::abs(Labour - std::round(Labour)) < 1e-9)
        return xp::format(QStringLiteral("%d (%d)"), {int(std::lround(Labour)), Hours});
    return xp::format(QStringLiteral("%.2f (%d)"), {Labour, Hours});
}

// Reads a typed labour cell and fills in whichever value was not typed. With 36 hours per unit and
// kind 2, "2,5" gives 2.5 and 90, "(72)" gives 2 and 72, and "4 (150)" keeps both numbers as
// typed, even though 4 units would make 144. For other kinds the text is hours: "72" gives 2 and
// 72.
void TxpQualifDemandEditForm::ParseLabourText(const QString &Text, int Kind, int UnitHours, double &Labour, int &Hours)
{
    const QString text = Text.trimmed();
    auto number = [](const QString &S) { return disciplinesNumber(S); };
    // Takes whole hours only: a fraction such as "72,5" or other text gives 0 rather than a
    // rounded value.
    auto whole = [](const QString &S) {
        bool ok = false;
        const int v = S.trimmed().toInt(&ok);
        return ok ? v : 0;
    };
    Labour = 0;
    Hours = 0;
    if (Kind != 2) {
        Hours = whole(text);
        // Without a positive unit size the labour cannot be derived and becomes 0; the test also
        // avoids a division by zero.
        Labour = UnitHours > 0 ? double(Hours) / UnitHours : 0;
        return;
    }
    const int open = text.indexOf(u'(');
    if (open < 0 || !text.endsWith(u')')) {
        // A text with "(" but no closing one counts as a labour value alone.
        Labour = number(text);
        // Hours are rounded up, so 2.51 units of 36 give 90.36 and then 91. The small subtraction
        // stops binary noise from adding an hour: 0.55 * 100 comes out slightly above 55 and would
        // otherwise become 56.
        Hours = int(std::ceil(Labour * UnitHours - 1e-9));
        return;
    }
    const QString labourPart = text.left(open).trimmed();
    // The length leaves out both brackets: in "4 (150)" the opening one is at 2 and the size is 7,
    // so three characters from position 3 give "150".
    Hours = whole(text.mid(open + 1, text.size() - open - 2));
    if (labourPart.isEmpty())
        Labour = UnitHours > 0 ? double(Hours) / UnitHours : 0;
    else
        Labour = number(labourPart);
}

// Chooses the top level of the tree by generation: 3 starts at cycles, 4 and 5 start at blocks.
// Other generations load nothing. Handlers that change tmp_q_dd3 call this instead of
// LoadDisciplines3, so the choice stays in one place.
void TxpQualifDemandEditForm::ReloadDisciplines3()
{
    if (StandardGeneration == 3)
        LoadDisciplines3(2);
    else if (StandardGeneration == 4 || StandardGeneration == 5)
        LoadDisciplines3(1);
}

// Builds the tree in one pass over rows sorted by their full path. When an id differs from the
// previous row, the headers from that level down are closed, their sums are written and new
// headers are opened. Then the row is added to the sums and gets its own discipline node.
// FirstLevel is the highest level that gets headers. The old nodes are destroyed, so node pointers
// held by a caller are no longer valid afterwards.
void TxpQualifDemandEditForm::LoadDisciplines3(int FirstLevel)
{
    TxpDataModule &dm = dataModule();
    const qint32 project = qint32(xp::varToInt64(fieldValue("kt_project_id")));
    // The order is fixed by the placeholders in both SQL parts: %0 standard, %1 generation, %2 by
    // competences, %3 the KT project, which is used for kt_hours alone.
    const QVariantList args{EduDirectId, StandardGeneration, ByCompetences, project};
    const QString source = xp::format(QString::fromUtf8(Dis3ChosenSQL) + QString::fromUtf8(Dis3RequiredSQL), args);
    // The stored table keeps just the rows with a labour, so required disciplines the demand lacks
    // drop out of it. The tree below runs the same source again instead of reading this table, and
    // that is how those rows still appear in it.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_q_dis3; create temporary table tmp_q_dis3 as  SELECT * FROM ( ")
                  + source + QStringLiteral(" ) t; delete from tmp_q_dis3 where labour_intensity is null; "));
    m_dis3Loaded = true;
    // The order is part of the algorithm, not just of the display: rows of one block, cycle, group
    // or module must be adjacent, or its header would be opened twice with split sums. The ids
    // follow the names to separate equal names. Within a group, a discipline in a module sorts by
    // the module and one outside sorts by itself, so modules and single disciplines mix in one
    // sequence.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT t.*, cc.compet_code, (SELECT string_agg(ca.\"ShortName\", ',' ORDER BY c2c.is_main DESC, "
                       "ca.\"ShortName\", ca.cathedra) FROM course2cathedra c2c JOIN cathedras ca ON ca.idcathedra = "
                       "c2c.cathedraid WHERE c2c.cid = t.cid) AS cathedra FROM ( ")
        + source
        + QStringLiteral(" ) t JOIN courses crs ON crs.cid = t.cid LEFT JOIN competence_codes cc ON cc.compet_code_id = "
                         "t.compet_code_id ORDER BY t.block_type, t.block_sort, coalesce(c_1_1_to_c_001_001(t.block_index), "
                         "''), t.block_name, t.idblock, t.cycle_sort, coalesce(c_1_1_to_c_001_001(t.cycle_index), ''), "
                         "t.cycle_name, t.idcycle, t.group_sort, coalesce(c_1_1_to_c_001_001(t.group_index), ''), "
                         "t.group_name, t.idgroup, "
                         "CASE WHEN crs.c_edcycle > 0 THEN t.module_sort ELSE t.course_sort END, "
                         "CASE WHEN crs.c_edcycle > 0 THEN coalesce(c_1_1_to_c_001_001(t.module_index), '') ELSE "
                         "coalesce(c_1_1_to_c_001_001(t.course_index), '') END, "
                         "CASE WHEN crs.c_edcycle > 0 THEN t.module_name ELSE t.course_name END, "
                         "CASE WHEN crs.c_edcycle > 0 THEN t.idmodule ELSE t.cid END, "
                         "t.course_sort, coalesce(c_1_1_to_c_001_001(t.course_index), ''), t.course_name, t.cid"));
    // Filling happens between BeginUpdate and the EndUpdate near the end; the refresh and the
    // button update follow once the tree is complete.
    GridDemandDis3->BeginUpdate();
    GridDemandDis3->Clear();
    // The index is the level: 0 collects the grand total, 1 to 4 the block, cycle, group and
    // module, 5 stands for the discipline.
    TDis3Level levels[6];
    const int kind = ProgramKind;
    const bool hoursOnly = kind == 1 || kind == 3;
    // Writes a header's sums, which are known only after its last row, so this runs when the level
    // closes and not when the node is made. A level without a node, hidden or not yet opened, is
    // skipped. Labour goes back from thousandths to units here.
    auto writeTexts = [&](TDis3Level &L) {
        if (!L.Node)
            return;
        if (hoursOnly) {
            L.Node->setValue(labour_intensity_Column->GetItemIndex(), QString::number(L.Hours));
            L.Node->setValue(NodeIntBaseCol->GetItemIndex(), QVariant(qint64(L.BaseHours)));
            L.Node->setValue(NodeIntVarCol->GetItemIndex(), QVariant(qint64(L.VarHours)));
        } else {
            L.Node->setValue(labour_intensity_Column->GetItemIndex(),
                             LabourText(double(L.Labour) / 1000.0, int(L.Hours), kind));
            L.Node->setValue(NodeIntBaseCol->GetItemIndex(), double(L.BaseLabour) / 1000.0);
            L.Node->setValue(NodeIntVarCol->GetItemIndex(), double(L.VarLabour) / 1000.0);
        }
    };
    auto col = [](TcxTreeListColumn *C) { return C->GetItemIndex(); };
    // Entry 0 is a filler, so that the level number can index these arrays directly.
    static const char16_t *const idNames[] = {u"", u"idblock", u"idcycle", u"idgroup", u"idmodule", u"cid"};
    static const char16_t *const nameNames[] = {u"", u"block_name", u"cycle_name", u"group_name", u"module_name", u"course_name"};
    static const char16_t *const indexNames[] = {u"", u"block_index", u"cycle_index", u"group_index", u"module_index",
                                                 u"course_index"};
    for (q->First(); !q->Eof(); q->Next()) {
        auto f = [&q](const char16_t *Name) { return q->FieldByName(QStringView(Name)); };
        int ids[6] = {0, 0, 0, 0, 0, 0};
        // A negative id means "no header at this level": hidden by its flag in the query, or no
        // module. An id of 0 is different: it is an unknown parent and does get a header, with the
        // name supplied by the SQL.
        for (int z = 1; z <= 5; ++z)
            ids[z] = f(idNames[z])->IsNull() ? -1 : f(idNames[z])->AsInteger();
        // Finds the highest level that changed. All levels below it are reopened even if their ids
        // are equal: after (1, 4, 7, -1, 100) the row (1, 5, 7, -1, 101) gives 2, so group 7 gets
        // a new header under cycle 5. If nothing differs, 5 stays and just a discipline is added.
        int first = 5;
        for (int z = 1; z <= 5; ++z)
            if (ids[z] != levels[z].PrevId) {
                first = z;
                break;
            }
        // The parent is the nearest open header above the changed level. Hidden levels have no
        // node and are passed over, so a group under a hidden cycle hangs on the block. With no
        // header at all the node goes to the root.
        TcxTreeListNode *parent = nullptr;
        for (int z = first - 1; z >= 1 && !parent; --z)
            parent = levels[z].Node;
        const int part = f(u"part")->AsInteger();
        const bool changed = f(u"changed")->AsBoolean();
        for (int z = first; z <= 4; ++z) {
            // The order matters: the sums must be written to the old node before the node is
            // dropped and the sums are cleared for the new one.
            writeTexts(levels[z]);
            levels[z].Node = nullptr;
            levels[z].reset();
            // A skipped level leaves parent as it was, so the levels below attach one step higher.
            if (ids[z] < 0 || z < FirstLevel)
                continue;
            TcxTreeListNode *n = parent ? parent->AddChild() : GridDemandDis3->Add();
            n->setValue(col(D3LidCol), 0);
            n->setValue(col(D3IDCol), ids[z]);
            n->setValue(col(NodePIDColumn3), z > 1 ? ids[z - 1] : 0);
            n->setValue(col(discipl_Column3), f(nameNames[z])->AsString());
            n->setValue(col(idx_Column3), f(indexNames[z])->AsString());
            n->setValue(col(NodeTypeColumn3), z);
            n->setValue(col(NodeCheckColumn), false);
            n->setValue(col(NodeChangedColumn3), changed);
            n->setValue(col(NodePartCol), part);
            // The requirement columns; cycles have none.
            QVariant reqMin, reqMax, baseFrom, baseTo, varFrom, varTo;
            // Blocks take the total, base and variable ranges from their own requirement row,
            // which the query joins for generation 5 alone.
            if (z == 1) {
                reqMin = f(u"b_req_min")->AsVariant();
                reqMax = f(u"b_req_max")->AsVariant();
                baseFrom = f(u"base_intensity_from")->AsVariant();
                baseTo = f(u"base_intensity_to")->AsVariant();
                varFrom = f(u"var_intensity_from")->AsVariant();
                varTo = f(u"var_intensity_to")->AsVariant();
            } else if (z == 3 || z == 4) {
                const char16_t *lo = z == 3 ? u"grp_req_min" : u"m_req_min";
                const char16_t *hi = z == 3 ? u"grp_req_max" : u"m_req_max";
                reqMin = f(lo)->AsVariant();
                reqMax = f(hi)->AsVariant();
                // The group's part decides the column: part 0 fills the base requirement, part 1
                // the variable one. With part 2 neither is filled and just the total shows.
                if (part == 0) {
                    baseFrom = z == 3 ? reqMin : reqMin;
                    baseTo = z == 3 ? reqMin : reqMax;
                }
                if (part == 1) {
                    varFrom = z == 3 ? reqMax : reqMin;
                    varTo = z == 3 ? reqMax : reqMax;
                }
            }
            if (z != 2) {
                // The raw bounds are kept in hidden columns next to the display text, which is
                // rounded and cannot be turned back into exact numbers.
                n->setValue(col(NodeReqMinCol), reqMin);
                n->setValue(col(NodeReqMaxCol), reqMax);
                n->setValue(col(NodeReqCol), dis3RangeText(reqMin, reqMax, false));
                n->setValue(col(NodeReqBaseCol), dis3RangeText(baseFrom, baseTo, true));
                n->setValue(col(NodeReqVarCol), dis3RangeText(varFrom, varTo, true));
            }
            levels[z].Node = n;
            parent = n;
        }
        // Nulls count as 0 in the sums, so a required discipline that the demand lacks adds
        // nothing to its headers or to the total.
        const double labour = f(u"labour_intensity")->IsNull() ? 0 : f(u"labour_intensity")->AsFloat();
        const int hours = f(u"hours")->IsNull() ? 0 : f(u"hours")->AsInteger();
        const double baseLabour = f(u"base_labour")->IsNull() ? 0 : f(u"base_labour")->AsFloat();
        const double varLabour = f(u"var_labour")->IsNull() ? 0 : f(u"var_labour")->AsFloat();
        const int baseHours = f(u"base_hours")->IsNull() ? 0 : f(u"base_hours")->AsInteger();
        const int varHours = f(u"var_hours")->IsNull() ? 0 : f(u"var_hours")->AsInteger();
        // Runs after the headers are opened, since their sums have just been cleared and this row
        // is the first to count in them. Starting at 0 includes the grand total.
        for (int z = 0; z <= 5; ++z) {
            TDis3Level &L = levels[z];
            L.Labour += std::llround(labour * 1000);
            L.Hours += hours;
            // Part 0 puts the whole labour under base and part 1 under variable, while part 2 uses
            // the split stored in the row. With labour 5, base 3 and variable 2, part 2 adds 5000,
            // 3000 and 2000 thousandths; another part value would add to the total alone.
            if (part == 0) {
                L.BaseLabour += std::llround(labour * 1000);
                L.BaseHours += hours;
            } else if (part == 1) {
                L.VarLabour += std::llround(labour * 1000);
                L.VarHours += hours;
            } else if (part == 2) {
                L.BaseLabour += std::llround(baseLabour * 1000);
                L.BaseHours += baseHours;
                L.VarLabour += std::llround(varLabour * 1000);
                L.VarHours += varHours;
            }
        }
        if (ids[5] > 0) {
            TcxTreeListNode *n = parent ? parent->AddChild() : GridDemandDis3->Add();
            n->setValue(col(NodeChangedColumn3), changed);
            n->setValue(col(D3LidCol), f(u"q_discipline_id")->AsInteger());
            n->setValue(col(NodeCheckColumn), false);
            n->setValue(col(discipl_Column3), f(u"course_name")->AsString());
            n->setValue(col(idx_Column3), f(u"course_index")->AsString());
            n->setValue(col(NodeTypeColumn3), 5);
            n->setValue(col(D3IDCol), ids[5]);
            // The group id is stored even when the node hangs under a module, because
            // AddButton3Click hands it to the selector as the preset group.
            n->setValue(col(NodePIDColumn3), ids[3]);
            // A missing labour leaves the cell empty, so a required discipline not yet in the
            // demand does not look like one entered with zero.
            if (!f(u"labour_intensity")->IsNull())
                n->setValue(col(labour_intensity_Column), LabourText(labour, hours, kind));
            n->setValue(col(compet_code_Column3), f(u"compet_code")->AsString());
            n->setValue(col(NodeKTHours), f(u"kt_hours")->AsString());
            // A requirement of 0 or null shows nothing. A whole one is shown without decimals,
            // such as "4", and others with two.
            if (!f(u"crs_req")->IsNull() && f(u"crs_req")->AsFloat() > 0) {
                const double req = f(u"crs_req")->AsFloat();
                n->setValue(col(NodeReqCol), std::abs(req - std::round(req)) < 1e-9
                                                 ? QString::number(qint64(std::llround(req)))
                                                 : xp::format(QStringLiteral("%.2f"), {req}));
            }
            n->setValue(col(NodePartCol), part);
            if (!f(u"labour_intensity")->IsNull()) {
                // These stay invalid, and the cells blank, for the side the part does not cover.
                // For part 2 both are filled from the stored split.
                QVariant base, var;
                if (part == 0)
                    base = hoursOnly ? QVariant(hours) : QVariant(labour);
                else if (part == 1)
                    var = hoursOnly ? QVariant(hours) : QVariant(labour);
                else if (part == 2) {
                    base = hoursOnly ? QVariant(baseHours) : QVariant(baseLabour);
                    var = hoursOnly ? QVariant(varHours) : QVariant(varLabour);
                }
                n->setValue(col(NodeIntBaseCol), base);
                n->setValue(col(NodeIntVarCol), var);
            }
            n->setValue(col(cathedraCol), f(u"cathedra")->AsString());
        }
        // Set for hidden levels too, so that a later row with the same -1 does not count as a
        // change.
        for (int z = 1; z <= 5; ++z)
            levels[z].PrevId = ids[z];
    }
    // The headers of the last rows are still open when the rows run out, as no further change
    // closes them.
    for (int z = 1; z <= 4; ++z)
        writeTexts(levels[z]);
    // The total goes to the root after the other nodes. Type -1 keeps it from being ticked, edited
    // or taken as a discipline. Its sums are in level 0, which the loop above does not reset.
    TcxTreeListNode *total = GridDemandDis3->Add();
    total->setValue(col(NodeTypeColumn3), -1);
    total->setValue(col(D3LidCol), 0);
    total->setValue(col(D3IDCol), 0);
    total->setValue(col(NodePIDColumn3), 0);
    total->setValue(col(idx_Column3), QString());
    total->setValue(col(discipl_Column3), QStringLiteral("#Всего трудоёмкость"));
    total->setValue(col(NodeCheckColumn), false);
    levels[0].Node = total;
    writeTexts(levels[0]);
    FillStandardLabels();
    // Gives a bool to nodes whose box cell holds no bool yet. The nodes made above already start
    // at false, so a reload clears the user's ticks.
    for (TcxTreeListNode *n = GridDemandDis3->GetFirstNode(); n; n = n->GetNext())
        if (n->getValue(col(NodeCheckColumn)).typeId() != QMetaType::Bool)
            n->setValue(col(NodeCheckColumn), false);
    GridDemandDis3->EndUpdate();
    GridDemandDis3->FullRefresh();
    // The ticks are gone after the rebuild, so the buttons that depend on them have to be set
    // again.
    UpdateDis3Buttons();
}

// Finds a discipline by its row key, because a reload replaces the nodes and an old pointer cannot
// be used. The type test is needed since headers and the total also carry key 0. If the key is not
// found, the focus stays where it is.
void TxpQualifDemandEditForm::FocusDiscipline3(qint32 Key)
{
    for (TcxTreeListNode *n = GridDemandDis3->GetFirstNode(); n; n = n->GetNext())
        if (disciplinesInt(n->getValue(D3LidCol->GetItemIndex())) == Key &&
            disciplinesInt(n->getValue(NodeTypeColumn3->GetItemIndex())) == 5) {
            n->SetFocused();
            return;
        }
}

// True when the boxes below the node differ at some level. It compares the direct children and
// asks each child with children of its own, so a group with one of three disciplines ticked is
// mixed and so is the block above it. A node without children is not mixed.
bool TxpQualifDemandEditForm::NodeIsMixed(TcxTreeListNode *Node) const
{
    bool any = false, all = true;
    for (TcxTreeListNode *c = Node->GetFirstChild(); c; c = c->GetNextSibling()) {
        const bool on = c->getValue(NodeCheckColumn->GetItemIndex()).toBool();
        any = any || on;
        all = all && on;
        if (c->HasChildren() && NodeIsMixed(c))
            return true;
    }
    return Node->HasChildren() && any && !all;
}

// Ticks or clears a node with everything under it, then corrects the boxes above. The total row is
// ignored. Working from the nearest ancestor upwards matters, because each higher one also looks
// at the boxes of the headers just set below it.
void TxpQualifDemandEditForm::SetNodeChecked(TcxTreeListNode *Node, bool Checked)
{
    const int check = NodeCheckColumn->GetItemIndex();
    if (disciplinesInt(Node->getValue(NodeTypeColumn3->GetItemIndex())) == -1)
        return;
    Node->setValue(check, Checked);
    for (TcxTreeListNode *n = Node->GetFirstChild(); n; n = n->GetNext()) {
        // GetNext walks the whole tree: stop after the node's own descendants.
        TcxTreeListNode *up = n;
        while (up && up != Node)
            up = up->Parent();
        if (!up)
            break;
        n->setValue(check, Checked);
    }
    // Each ancestor: all descendants checked, none, or left as it is.
    for (TcxTreeListNode *a = Node->Parent(); a && a != GridDemandDis3->Root(); a = a->Parent()) {
        // Example with two disciplines in a group: ticking the first leaves the group's box clear,
        // ticking the second sets it. Clearing one again leaves the box set, and clearing the
        // other clears it. In the partial states NodeIsMixed makes the check cell stand out.
        bool any = false, all = true;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(TcxTreeListNode *)> walk = [&](TcxTreeListNode *p) {
            for (TcxTreeListNode *c = p->GetFirstChild(); c; c = c->GetNextSibling()) {
                const bool on = c->getValue(check).toBool();
                any = any || on;
                all = all && on;
                walk(c);
            }
        };
        walk(a);
        if (all)
            a->setValue(check, true);
        else if (!any)
            a->setValue(check, false);
    }
    GridDemandDis3->FullRefresh();
    UpdateDis3Buttons();
}

// Returns ticked disciplines in tree order. Ticked headers are left out, as their box only sums up
// what is below. Required disciplines the demand lacks are included, so a caller has to check for
// key 0.
QList<TcxTreeListNode *> TxpQualifDemandEditForm::checkedDisciplines() const
{
    QList<TcxTreeListNode *> out;
    for (TcxTreeListNode *n = GridDemandDis3->GetFirstNode(); n; n = n->GetNext())
        if (disciplinesInt(n->getValue(NodeTypeColumn3->GetItemIndex())) == 5 &&
            n->getValue(NodeCheckColumn->GetItemIndex()).toBool())
            out << n;
    return out;
}

// Two ways of choosing rows meet here: editing and setting the group act on the focused
// discipline, deleting acts on the ticked ones. With two or more ticks the first two are disabled,
// so that it stays clear which row a command means.
void TxpQualifDemandEditForm::UpdateDis3Buttons()
{
    const int checked = int(checkedDisciplines().size());
    TcxTreeListNode *n = GridDemandDis3->GetFocusedNode();
    const bool onDiscipline = n && disciplinesInt(n->getValue(NodeTypeColumn3->GetItemIndex())) == 5;
    EditButton3->setEnabled(checked <= 1 && onDiscipline);
    BtSetDisGroup3->setEnabled(checked <= 1 && onDiscipline);
    DeleteButton3->setEnabled(checked >= 1 && Editable());
}

void TxpQualifDemandEditForm::GridDemandDis3FocusedNodeChanged()
{
    UpdateDis3Buttons();
}

TcxStyle *TxpQualifDemandEditForm::Dis3ContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node) const
{
    if (!Node)
        return nullptr;
    TcxStyleCollection &styles = cxStyleRepository1->Styles();
    // Tested before the row type, so a partly ticked header gets the warning style in its check
    // cell while its other cells keep the style of their level.
    if (Column == NodeCheckColumn && NodeIsMixed(Node))
        return styles.FindByName(QStringLiteral("StyleWarn"));
    switch (disciplinesInt(Node->getValue(NodeTypeColumn3->GetItemIndex()))) {
    case 1:
        return styles.FindByName(QStringLiteral("StyleBlock"));
    case 2:
        return styles.FindByName(QStringLiteral("StyleCycle"));
    case 3:
        return styles.FindByName(QStringLiteral("StyleGroup"));
    case 4:
        return styles.FindByName(QStringLiteral("StyleModule"));
    case -1:
        return styles.FindByName(QStringLiteral("StyleSummary"));
    case 5:
        // Changed disciplines are marked by the flag from tmp_q_dd3, which adding, editing and
        // typing a labour set to true.
        return Node->getValue(NodeChangedColumn3->GetItemIndex()).toBool() ? styles.FindByName(QStringLiteral("StyleNew"))
                                                                           : nullptr;
    default:
        return nullptr;
    }
}

// Stores a labour typed into the tree. The tests repeat those of the OnEditing handler, since this
// method writes to the table and must hold for other callers too: a discipline with a row of its
// own, in an editable form.
void TxpQualifDemandEditForm::EditDiscipline3Labour(TcxTreeListNode *Node, const QString &Text)
{
    if (!Editable() || disciplinesInt(Node->getValue(NodeTypeColumn3->GetItemIndex())) != 5
        || disciplinesInt(Node->getValue(D3LidCol->GetItemIndex())) == 0)
        return;
    double labour = 0;
    int hours = 0;
    ParseLabourText(Text, ProgramKind, currentUnitHours(), labour, hours);
    const qint32 key = disciplinesInt(Node->getValue(D3LidCol->GetItemIndex()));
    // The placeholders are numbered, so the key comes first in the arguments although it stands
    // last in the statement.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update tmp_q_dd3 SET changed=true,  labour_intensity=%1:s, "
                                                      "hours=%2:d where q_discipline_id=%0:d; "),
                                       {key, FloatToSqlStr(labour), hours}));
    // The cell is rewritten in the standard form: with kind 2 and 36 hours per unit, a typed "4"
    // becomes "4 (144)". This touches the one node; header sums are built in LoadDisciplines3.
    Node->setValue(labour_intensity_Column->GetItemIndex(), LabourText(labour, hours, ProgramKind));
    Node->setValue(NodeChangedColumn3->GetItemIndex(), true);
    MarkModified();
}

// Adds the chosen disciplines to tmp_q_dd3 with the same labour and hours for all of them, then
// rebuilds the tree, since new rows may need new headers and change the sums.
void TxpQualifDemandEditForm::AddButton3Click()
{
    TDemandSelector selector(this);
    selector.TableNo = 3;
    selector.LabourMode = ProgramKind;
    selector.HoursPerUnit = UnitHours;
    if (TcxTreeListNode *n = GridDemandDis3->GetFocusedNode()) {
        // The presets must be set before LocatePreset is called. They come from the hidden columns
        // of the focused node. The total row has type -1, which becomes level 0.
        selector.PresetId = disciplinesInt(n->getValue(D3IDCol->GetItemIndex()));
        selector.PresetGroupId = disciplinesInt(n->getValue(NodePIDColumn3->GetItemIndex()));
        selector.PresetLevel = qMax(0, disciplinesInt(n->getValue(NodeTypeColumn3->GetItemIndex())));
        selector.LocatePreset();
    }
    if (selector.ShowModal() != mrOk)
        return;
    QStringList cids, groups;
    selector.GetSelection(cids, groups);
    if (cids.isEmpty())
        return;
    // Typed numbers go in as numbers; an unreadable text counts as 0.
    const double labour = disciplinesNumber(selector.edtLabour->text());
    bool ok = false;
    int hours = selector.edtHours->text().trimmed().toInt(&ok);
    if (!ok)
        hours = 0;
    // Keys of unsaved rows are negative and count down from the lowest in use: if that is -3, the
    // next rows get -4 and -5. With no negative key yet, counting starts at -1.
    int key = qMin(0, xp::sqlInt(QStringLiteral("SELECT min(q_discipline_id) FROM tmp_q_dd3 WHERE q_discipline_id < 0")));
    QStringList batch;
    // The rows are stored as changed, so they show in the "new" style after the reload. A missing
    // group becomes 0, which Dis3ChosenSQL replaces with the course's own group.
    for (int i = 0; i < cids.size(); ++i)
        batch << xp::format(QStringLiteral("INSERT INTO tmp_q_dd3 (changed,q_discipline_id, cid, dis_group_id, "
                                           "labour_intensity, hours) VALUES (true,%d, %s, %s, %s, %s); "),
                            {--key, QString::number(cids.at(i).toInt()), QString::number(groups.value(i).toInt()),
                             FloatToSqlStr(labour), QString::number(hours)});
    dataModule().ExecuteSQL(batch.join(QString()));
    ReloadDisciplines3();
    MarkModified();
}

// Opens the row form for the focused discipline and passes it the context it cannot read from the
// row: program kind, hours per unit, part of the group and the course itself. Headers and the
// total are refused by their type.
void TxpQualifDemandEditForm::EditButton3Click()
{
    TcxTreeListNode *n = GridDemandDis3->GetFocusedNode();
    if (!n || disciplinesInt(n->getValue(NodeTypeColumn3->GetItemIndex())) != 5)
        return;
    const qint32 key = disciplinesInt(n->getValue(D3LidCol->GetItemIndex()));
    TxpEditFormRef form = CreateEditForm(QStringLiteral("tmp_q_dd3"), QStringLiteral("q_discipline_id"), this, QString(), key);
    if (!form)
        return;
    form->setProperty("LEVEL", ProgramKind);
    form->setProperty("IsAdjunct", IsAdjunct);
    form->setProperty("intensity_unit", UnitHours);
    form->setProperty("part", disciplinesInt(n->getValue(NodePartCol->GetItemIndex())));
    form->setProperty("ItemKind", QStringLiteral("D"));
    form->setProperty("PresetItem", disciplinesInt(n->getValue(D3IDCol->GetItemIndex())));
    // The row dialog reads them as its parameters and its fixed entry.
    form->setParam(QStringLiteral("LEVEL"), ProgramKind);
    form->setParam(QStringLiteral("IsAdjunct"), IsAdjunct ? 1 : 0);
    form->setParam(QStringLiteral("intensity_unit"), UnitHours);
    form->setParam(QStringLiteral("part"), disciplinesInt(n->getValue(NodePartCol->GetItemIndex())));
    // The cast gives null if another form class was created; such a form still gets the same
    // values through the properties set above.
    if (auto *row = qobject_cast<TxpQDemandDisciplinesEditForm *>(form.get())) {
        row->ItemKind = QStringLiteral("D");
        row->PresetKey = disciplinesInt(n->getValue(D3IDCol->GetItemIndex()));
    }
    form->ShowModal();
    // The form's own Accepted flag decides, not the result of ShowModal.
    if (!form->Accepted)
        return;
    // Marks the row before the reload, so that the rebuilt node already shows as changed.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_q_dd3 SET changed=true WHERE q_discipline_id=%d;"), {key}));
    ReloadDisciplines3();
    MarkModified();
    FocusDiscipline3(key);
}

// Moves a discipline to another of the groups its course allows. The stored group overrides the
// course's own one in Dis3ChosenSQL, so the node appears under the new header after the reload.
void TxpQualifDemandEditForm::BtSetDisGroup3Click()
{
    TcxTreeListNode *n = GridDemandDis3->GetFocusedNode();
    if (!n || disciplinesInt(n->getValue(NodeTypeColumn3->GetItemIndex())) != 5)
        return;
    const qint32 cid = disciplinesInt(n->getValue(D3IDCol->GetItemIndex()));
    const qint32 key = disciplinesInt(n->getValue(D3LidCol->GetItemIndex()));
    if (cid <= 0)
        return;
    // The candidates are the course's additional groups together with its main one. This text is
    // shared by the count and the list, so both work on the same set.
    const QString groups = xp::format(QStringLiteral("FROM discipline_groups g JOIN courses c ON g.dis_group_id = "
                                                     "ANY(c.dis_group_ids || c.dis_group_id) WHERE c.cid = %d"),
                                      {cid});
    // With fewer than two different groups there is nothing to choose, and no list is shown.
    if (xp::sqlInt(QStringLiteral("SELECT count(DISTINCT g.dis_group_id) ") + groups) < 2)
        return;
    QString result;
    if (!SelectValues(QStringLiteral("SELECT DISTINCT g.dis_group_id, g.discipline_group AS \"Группа\", "
                                     "g.discipline_index AS \"Индекс\" ")
                          + groups + QStringLiteral(" ORDER BY 2"),
                      QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), this, QVariant(), result,
                      QString(), QStringLiteral("Здайте группу дисциплин"), false, false, 0, QString(), QString(),
                      QString(), false, false))
        return;
    // The update goes by course, not by row key, so if the demand holds the discipline more than
    // once, its rows move together. The chosen id passes through toInt before it enters the SQL.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update tmp_q_dd3 set dis_group_id=%s where cid=%d; "),
                                       {QString::number(result.toInt()), cid}));
    ReloadDisciplines3();
    FocusDiscipline3(key);
}

// Removes rows of the dependent working tables whose disciplines have left tmp_q_dd3. It compares
// with the present content of that table, so it must run after the deletes. Rows without a
// q_demand_id are kept.
void TxpQualifDemandEditForm::removeOrphanRows()
{
    // The NULL filters keep NOT IN working, as one NULL in the list would stop it from matching.
    // An attestation is tied to a list of disciplines and stays while one of them remains: {10,
    // 20} survives the loss of 10 but not of both. The empty array stands in for array_agg, which
    // gives NULL on no rows; without it nothing would be deleted once the demand has no
    // disciplines left.
    dataModule().ExecuteSQL(QStringLiteral(
        "delete from tmp_q_pract where q_demand_id is not null and (cid is null or cid not in (select cid from tmp_q_dd3 "
        "where cid is not null)); "
        "delete from tmp_q_tsu where q_demand_id is not null and (cid is null or cid not in (select cid from tmp_q_dd3 "
        "where cid is not null)); "
        "delete from tmp_q_ovp where q_demand_id is not null and (cid is null or cid not in (select cid from tmp_q_dd3 "
        "where cid is not null)); "
        "delete from tmp_q_att where q_demand_id is not null and (coalesce(cardinality(att_disciplines), 0) = 0 or not "
        "att_disciplines && coalesce((select array_agg(cid) from tmp_q_dd3 where cid is not null), '{}'::integer[]));"));
}

// Deletes the ticked disciplines one by one, keeps those already used in a curriculum of this
// demand, and reports both counts. The focused row plays no part.
void TxpQualifDemandEditForm::DeleteButton3Click()
{
    const QList<TcxTreeListNode *> nodes = checkedDisciplines();
    if (nodes.isEmpty()) {
        ShowInformation(QStringLiteral("Не выбрано ни одной дисциплины для удаления."));
        return;
    }
    if (!ConfirmYesNo(xp::format(QStringLiteral("Удалить выбранные дисциплины? (%d шт.)"), {int(nodes.size())})))
        return;
    TxpDataModule &dm = dataModule();
    const qint32 demand = currentKey();
    int deleted = 0, kept = 0;
    QStringList notes;
    // The node pointers from checkedDisciplines stay valid during this loop because the tree is
    // not rebuilt until after it; a reload inside would destroy them.
    for (TcxTreeListNode *n : nodes) {
        const qint32 cid = disciplinesInt(n->getValue(D3IDCol->GetItemIndex()));
        const qint32 key = disciplinesInt(n->getValue(D3LidCol->GetItemIndex()));
        const QString title = n->getValue(discipl_Column3->GetItemIndex()).toString();
        // A required discipline the demand lacks has no row to delete.
        if (key == 0) {
            // Such a row counts as kept but gets no note, so the report can show a number of kept
            // rows without a list of reasons.
            ++kept;
            continue;
        }
        QString reason;
        // The first test looks for the discipline in a curriculum of this demand that has a course
        // program for it, the second for a practice program. One hit is enough, and the second
        // query runs only if the first finds nothing, so one reason is reported.
        if (xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM curriculum c JOIN curriculum_detail cd ON "
                                                 "cd.idcurriculum = c.idcurriculum JOIN curriculum_course cc ON "
                                                 "cc.id_curr_detail = cd.id_curr_detail WHERE c.q_demand_id = %d AND "
                                                 "cd.cid = %d"),
                                  {demand, cid})) > 0)
            reason = QStringLiteral("имеется рабочая программа дисциплины");
        else if (xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM curriculum c JOIN curriculum_practice cp ON "
                                                      "cp.idcurriculum = c.idcurriculum WHERE c.q_demand_id = %d AND "
                                                      "cp.cid = %d"),
                                       {demand, cid})) > 0)
            reason = QStringLiteral("имеется рабочая программа практики");
        if (!reason.isEmpty()) {
            ++kept;
            notes << xp::format(QStringLiteral("«%s» — %s"), {title, reason});
            continue;
        }
        // Each delete is caught on its own: a database error counts the row as kept, adds the
        // message to the notes and lets the loop go on to the next discipline.
        try {
            dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM tmp_q_dd3 WHERE q_discipline_id = %d;"), {key}));
            ++deleted;
        } catch (const std::exception &e) {
            ++kept;
            notes << xp::format(QStringLiteral("«%s» — ошибка БД: %s"), {title, QString::fromUtf8(e.what())});
        }
    }
    // Must follow the loop, as it decides by what is left in tmp_q_dd3, and precede the reloads
    // below, which show its result.
    removeOrphanRows();
    const QString report = xp::format(QStringLiteral("Удалено дисциплин: %d"), {deleted}) + u'\n'
                           + xp::format(QStringLiteral("Не удалено: %d"), {kept});
    // Without notes a short message is enough; with them the reasons are listed, one line per
    // discipline that could not be deleted.
    if (notes.isEmpty())
        ShowInformation(report);
    else
        ShowInformationForm(report + QStringLiteral("\n\nОшибки:\n") + notes.join(u'\n'));
    // The practices, attestations and the two other lists are reloaded with the tree, because
    // removeOrphanRows may have deleted rows from their tables.
    ReloadDisciplines3();
    LoadPractices();
    LoadAttestations();
    LoadTSU();
    LoadOVP();
    MarkModified();
}
