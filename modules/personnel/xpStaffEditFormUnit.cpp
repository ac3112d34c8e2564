/*
 * Edits one staff record: a header of bound fields, a status combo synced by hand, and a two-level
 * tree of units and their posts, fed from a catalogue of positions. LoadData rebuilds the tree
 * from the database; buttons and double clicks change nodes in memory and raise
 * m_structureChanged. SaveData stores header, emptied dates and tree in one transaction, and
 * SaveStructure passes the tree through temporary tables, matching stored posts by SpId. Structure
 * editing needs a writable form and the first status of the list. Saving and continuing reloads
 * the tree, so new posts get the ids that later saves and the transfer from personnel depend on.
 */
#include "xpStaffEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "Format.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxlogger.h"
#include "cxeditors.h"
#include "Exception.h"
#include "RecordSaveRollback.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpStaffLookFormUnit.h"
#include "xpStaffPositionEditFormUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Column indexes of StructTreeView. Their order must match the header labels set in the
// constructor, and the column count there must follow when a column is added.
enum StaffStructColumn { scName, scType, scCode, scQuantity, scRank, scVus, scComment, scCommentCode };

// Zero gives the civilian text and any other value the military one. StaffTransferSQL spells the
// same two texts in its CASE; keep them identical, because mergePosts compares the type as text
// and would otherwise leave equal posts apart.
QString staffTypeText(qint64 Type)
{
    return Type == 0 ? QStringLiteral("гражд.") : QStringLiteral("воен.");
}

// Turns NULL into an empty string, so that a post read from the database compares equal to one
// built in memory with blank codes.
QString staffFieldText(TqdmQuery &Q, const char *Name)
{
    TField *f = Q.FieldByName(QString::fromLatin1(Name));
    return f->IsNull() ? QString() : f->AsString();
}

// Turns NULL into 0, and callers rely on it: LoadStructure takes a posid of 0 as a unit without
// posts, and the transfer takes an spid of 0 as a post not stored yet.
qint32 staffFieldInt(TqdmQuery &Q, const char *Name)
{
    TField *f = Q.FieldByName(QString::fromLatin1(Name));
    return f->IsNull() ? 0 : f->AsInteger();
}

TAdvGlowButton *staffButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // In a dialog, Qt lets Enter press an auto-default button; switching that off keeps Enter in a
    // text field from triggering a structure command.
    b->setAutoDefault(false);
    return b;
}

// Units stand in the hierarchy's order; the missing ones are appended.
const char *const StaffUnitsSQL =
    "WITH RECURSIVE tree AS ( \r\n    SELECT \r\n        id, \r\n        owner_dep, \r\n        name, \r\n        0 AS lvl, \r\n"
    "        lpad(id::text, 10, '0')::text AS path \r\n    FROM vw_divisions \r\n"
    "    WHERE owner_dep IS NULL OR owner_dep = 0 \r\n    UNION ALL \r\n    SELECT \r\n        d.id, \r\n"
    "        d.owner_dep, \r\n        d.name, \r\n        t.lvl + 1 AS lvl, \r\n"
    "        t.path || '.' || lpad(d.id::text, 10, '0') AS path \r\n    FROM vw_divisions d \r\n"
    "    JOIN tree t ON d.owner_dep = t.id \r\n) \r\nSELECT \r\n    t.id AS did, \r\n    t.owner_dep, \r\n    t.name \r\n"
    "FROM tree t \r\nJOIN vw_divisions d ON d.id = t.id \r\nWHERE d.active \r\nORDER BY path;";

// Sums the personnel rates per unit, position, codes, ВУС and rank and rounds up to whole posts:
// rates 50 and 75 give 1.25, so 2. The OR with a high bit moves two of the three id sources into
// ranges of their own, matching the ids of vw_divisions: cid 5 becomes 536870917, sdid 5 becomes
// 268435461, facultyid 5 stays 5. A row comes back when the sum exceeds the stored quantity, or 0
// where no stored post matches, so the transfer raises quantities and never lowers them. %0:d
// takes the staff id.
const char *const StaffTransferSQL =
    "SELECT \r\n\t      t.depid, \r\n       vd.name AS depname, \r\n\t      p.pid AS posid, \r\n"
    "\t      p.name AS position_name, \r\n\t      t.code3, \r\n       TRIM(p.part_time_position_code) as code3_1, \r\n"
    "\t      t.code2, \r\n\t      t.code, \r\n\t      p.commentary, \r\n\t      p.comment_code, \r\n"
    "\t      t.military_rank AS rank_id, \r\n\t      mr.title AS rank, \r\n\t      trim(t.vus) AS vus, \r\n"
    "\t      t.quantity AS quantity, \r\n"
    "\t      CASE COALESCE(p.civil_or_military, 0) WHEN 0 THEN 'гражд.' ELSE 'воен.' END AS typepos, \r\n"
    "       sp.id AS spid \r\nFROM ( \r\n"
    "\t      SELECT cid | 536870912 as depid, CEIL(SUM(COALESCE(rate/100.0)))::int as quantity, trim(vus) AS vus, "
    "COALESCE(TRIM(code), '') code, COALESCE(TRIM(code2), '') code2, COALESCE(TRIM(code3), '') code3, positionid, "
    "COALESCE(military_rank,0) military_rank \r\n\t      FROM cathedra_personnel \r\n\t      WHERE COALESCE(rate, 0) > 0 \r\n"
    "\t      GROUP BY cid, trim(vus), COALESCE(TRIM(code), ''), COALESCE(TRIM(code2), ''), COALESCE(TRIM(code3), ''), "
    "positionid, COALESCE(military_rank,0) \r\n\t      UNION  \r\n"
    "\t      SELECT facultyid as depid, CEIL(SUM(COALESCE(rate/100.0)))::int as quantity, trim(vus) AS vus, "
    "COALESCE(TRIM(code), '') code, COALESCE(TRIM(code2), '') code2, COALESCE(TRIM(code3), '') code3, positionid, "
    "COALESCE(military_rank,0) military_rank \r\n\t      FROM faculty_personnel \r\n\t      WHERE COALESCE(rate, 0) > 0 \r\n"
    "\t      GROUP BY facultyid, trim(vus), COALESCE(TRIM(code), ''), COALESCE(TRIM(code2), ''), COALESCE(TRIM(code3), ''), "
    "positionid, COALESCE(military_rank,0) \r\n\t      UNION \r\n"
    "\t      SELECT sdid | 268435456 as depid, CEIL(SUM(COALESCE(rate/100.0)))::int as quantity, trim(vus) AS vus, "
    "COALESCE(TRIM(code), '') code, COALESCE(TRIM(code2), '') code2, COALESCE(TRIM(code3), '') code3, positionid, "
    "COALESCE(military_rank,0) military_rank  \r\n\t      FROM division_personnel \r\n\t      WHERE COALESCE(rate, 0) > 0 \r\n"
    "\t      GROUP BY sdid, trim(vus), COALESCE(TRIM(code), ''), COALESCE(TRIM(code2), ''), COALESCE(TRIM(code3), ''), "
    "positionid, COALESCE(military_rank,0) \r\n) AS t \r\nJOIN positions p ON p.pid = t.positionid \r\n"
    "LEFT JOIN military_rank mr ON mr.id_mil_rank = t.military_rank \r\nLEFT JOIN vw_divisions vd ON vd.id = t.depid \r\n"
    "LEFT JOIN staff_positions sp ON \r\n\t      sp.staffid = %0:d AND \r\n\t      sp.depid = t.depid AND sp.posid = p.pid AND \r\n"
    "\t      COALESCE(TRIM(sp.code3), '') = t.code3 AND \r\n\t      COALESCE(TRIM(sp.code2), '') = t.code2 AND \r\n"
    "\t      COALESCE(TRIM(sp.code), '') = t.code AND \r\n\t      COALESCE(sp.rankid, 0) = t.military_rank AND \r\n"
    "\t      COALESCE(sp.comment, '') = COALESCE(p.commentary, '') AND \r\n"
    "\t      COALESCE(sp.comment_code, '') = COALESCE(p.comment_code, '') AND \r\n\t      trim(sp.vus) = trim(t.vus) \r\n"
    "WHERE t.quantity > COALESCE(sp.quantity, 0) \r\nORDER BY depid, code;";

} // namespace

// Builds the widgets and wires the handlers. The deferred creation started here is completed by
// FinishCreate at the end, once the members that the virtual methods use have been assigned.
TxpStaffEditForm::TxpStaffEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpStaffEditForm"));
    setWindowTitle(QStringLiteral("Штат образовательной организации"));
    Table->SetTableName(QStringLiteral("staff"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("staff");

    auto *root = new QVBoxLayout(ClientPanel);
    auto *grid = new QGridLayout;
    int row = 0;
    auto add = [&](const QString &Caption, QWidget *Editor) { xp::record_form::AddRow(grid, row, ClientPanel, Caption, Editor); };
    edtStaffName = xp::record_form::DBText(ClientPanel, DataSource, "edtStaffName", "staffname", 100);
    add(QStringLiteral("Штат №"), edtStaffName);
    edtStaffName1 = xp::record_form::DBText(ClientPanel, DataSource, "edtStaffName1", "oldstaffname", 100);
    add(QStringLiteral("На замену штата №"), edtStaffName1);
    edtOrder = xp::record_form::DBText(ClientPanel, DataSource, "edtOrder", "ordername", 150);
    add(QStringLiteral("Введен в действие"), edtOrder);
    edtDateCreate = xp::record_form::DBDate(ClientPanel, DataSource, "edtDateCreate", "datecreate");
    add(QStringLiteral("По состоянию на"), edtDateCreate);
    edtDateStart = xp::record_form::DBDate(ClientPanel, DataSource, "edtDateStart", "datestart");
    add(QStringLiteral("Дата ввода"), edtDateStart);
    edtDateClose = xp::record_form::DBDate(ClientPanel, DataSource, "edtDateClose", "dateclose");
    add(QStringLiteral("Дата отмены"), edtDateClose);
    // Unlike the editors above, this combo is not given the DataSource: LoadData selects the entry
    // from the status field and SaveData writes it back. A change made elsewhere has to go through
    // both.
    edtStatus = xp::record_form::FixedListCombo(ClientPanel, "edtStatus");
    add(QStringLiteral("Статус"), edtStatus);
    root->addLayout(grid);

    auto *structButtons = new QHBoxLayout;
    btnStructUpdate = staffButton(ClientPanel, "btnStructUpdate", QStringLiteral("Обновить структуру орг."));
    btnStaffLoad = staffButton(ClientPanel, "btnStaffLoad", QStringLiteral("Перенести штат из подр."));
    structButtons->addWidget(btnStructUpdate);
    structButtons->addWidget(btnStaffLoad);
    structButtons->addStretch(1);
    root->addLayout(structButtons);

    auto *split = new QSplitter(ClientPanel);
    root->addWidget(split, 1);
    auto *left = new QWidget(split);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    StructTreeView = new TVirtualStringTree(left);
    StructTreeView->setObjectName(QStringLiteral("StructTreeView"));
    StructTreeView->setColumnCount(8);
    StructTreeView->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Признак"), QStringLiteral("Код"),
                                     QStringLiteral("Кол-во"), QStringLiteral("Воинское звание"), QStringLiteral("ВУС"),
                                     QStringLiteral("Примечание"), QStringLiteral("Прим. Код")});
    lv->addWidget(StructTreeView, 1);
    StructButtonPanel = new QWidget(left);
    StructButtonPanel->setObjectName(QStringLiteral("StructButtonPanel"));
    auto *sb = new QHBoxLayout(StructButtonPanel);
    sb->setContentsMargins(0, 0, 0, 0);
    IncButton = staffButton(StructButtonPanel, "IncButton", QStringLiteral("+1"));
    DecButton = staffButton(StructButtonPanel, "DecButton", QStringLiteral("-1"));
    DelButton = staffButton(StructButtonPanel, "DelButton", QStringLiteral("Исключить"));
    UpButton = staffButton(StructButtonPanel, "UpButton", QStringLiteral("Переместить вверх"));
    DownButton = staffButton(StructButtonPanel, "DownButton", QStringLiteral("Переместить вниз"));
    EditButton = staffButton(StructButtonPanel, "EditButton", QStringLiteral("Изменить"));
    // Works without casts because the six pointers share one type; a braced list of mixed pointer
    // types would not compile here, as the casts in UpdateEditable show.
    for (QWidget *w : {IncButton, DecButton, DelButton, UpButton, DownButton, EditButton})
        sb->addWidget(w);
    sb->addStretch(1);
    lv->addWidget(StructButtonPanel);
    auto *ss = new QHBoxLayout;
    ss->addWidget(new QLabel(QStringLiteral("Поиск"), left));
    edtStructSearch = new TcxTextEdit(left);
    edtStructSearch->setObjectName(QStringLiteral("edtStructSearch"));
    AdvGlowButton2 = staffButton(left, "AdvGlowButton2", QStringLiteral("▼"));
    AdvGlowButton3 = staffButton(left, "AdvGlowButton3", QStringLiteral("▲"));
    ss->addWidget(edtStructSearch, 1);
    ss->addWidget(AdvGlowButton2);
    ss->addWidget(AdvGlowButton3);
    lv->addLayout(ss);

    auto *right = new QWidget(split);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    PositionButtonPanel = new QWidget(right);
    PositionButtonPanel->setObjectName(QStringLiteral("PositionButtonPanel"));
    auto *pb = new QHBoxLayout(PositionButtonPanel);
    pb->setContentsMargins(0, 0, 0, 0);
    AddButton = staffButton(PositionButtonPanel, "AddButton", QStringLiteral("Включить"));
    pb->addWidget(AddButton);
    pb->addStretch(1);
    rv->addWidget(PositionButtonPanel);
    PositionTreeView = new TVirtualStringTree(right);
    PositionTreeView->setObjectName(QStringLiteral("PositionTreeView"));
    PositionTreeView->setColumnCount(5);
    PositionTreeView->setRootIsDecorated(false);
    PositionTreeView->setHeaderLabels({QStringLiteral("Должность"), QStringLiteral("Признак"), QStringLiteral("Код"),
                                       QStringLiteral("Примечание"), QStringLiteral("Прим. Код")});
    rv->addWidget(PositionTreeView, 1);
    auto *ps = new QHBoxLayout;
    ps->addWidget(new QLabel(QStringLiteral("Поиск"), right));
    edtPositionSearch = new TcxTextEdit(right);
    edtPositionSearch->setObjectName(QStringLiteral("edtPositionSearch"));
    AdvGlowButton5 = staffButton(right, "AdvGlowButton5", QStringLiteral("▼"));
    AdvGlowButton4 = staffButton(right, "AdvGlowButton4", QStringLiteral("▲"));
    ps->addWidget(edtPositionSearch, 1);
    ps->addWidget(AdvGlowButton5);
    ps->addWidget(AdvGlowButton4);
    rv->addLayout(ps);

    ApplyButton = staffButton(BottomPanel, "ApplyButton", QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    PrintButton = staffButton(BottomPanel, "PrintButton", QStringLiteral("Печать"));
    SaveButton->setText(QStringLiteral("Сохранить и закрыть"));
    // Print goes in first, at the far left. The position of SaveButton is looked up after that
    // insertion, since it has moved by one, and ApplyButton lands directly behind it. With a
    // layout that is not a box layout neither button is placed.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, PrintButton);
        bottom->insertWidget(bottom->indexOf(SaveButton) + 1, ApplyButton);
    }

    // The tree keeps no texts of its own for these columns; they are drawn from the node data on
    // request. Code that changes a node must therefore repaint it, as IncButtonClick does with
    // InvalidateNode.
    StructTreeView->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TStaffStructNode *n = NodeOf(Node);
        if (!n)
            return;
        // A unit row shows its name alone; the other columns are blanked because the post fields
        // of a unit node are never filled.
        if (n->IsUnit) {
            Text = Column == scName ? n->Name : QString();
            return;
        }
        switch (Column) {
        case scName: Text = n->Name; break;
        case scType: Text = n->Type; break;
        case scCode: Text = CodeText(*n); break;
        // A quantity below 1 is shown as blank rather than as 0.
        case scQuantity: Text = n->Quantity < 1 ? QString() : QString::number(n->Quantity); break;
        case scRank: Text = n->RankName; break;
        case scVus: Text = n->Vus; break;
        case scComment: Text = n->Comment; break;
        case scCommentCode: Text = n->CommentCode; break;
        default: Text.clear();
        }
    };
    // Sets units apart from their posts: bold and two points larger, so a 9 point font is drawn at
    // 11.
    StructTreeView->OnPaintText = [](TVirtualStringTree *, QFont &Font, PVirtualNode Node, TColumnIndex) {
        const TStaffStructNode *n = NodeOf(Node);
        if (n && n->IsUnit) {
            Font.setBold(true);
            Font.setPointSizeF(Font.pointSizeF() + 2);
        }
    };
    PositionTreeView->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TStaffPositionEntry *e = EntryOf(Node);
        if (!e)
            return;
        switch (Column) {
        case 0: Text = e->Name; break;
        case 1: Text = staffTypeText(e->Type); break;
        case 2: Text = e->Code3_1.isEmpty() ? e->Code3 : e->Code3 + QStringLiteral("-") + e->Code3_1; break;
        case 3: Text = e->Comment; break;
        case 4: Text = e->CommentCode; break;
        default: Text.clear();
        }
    };

    // Sends every button click through Guard together with the handler's name. Name is captured as
    // a bare pointer, which holds because the callers pass string literals; a temporary buffer
    // would be gone by the time of the click.
    auto on = [this](QPushButton *B, const char *Name, std::function<void()> F) {
        connect(B, &QPushButton::clicked, this, [this, Name, F] { Guard(QString::fromLatin1(Name), F); });
    };
    on(ApplyButton, "ApplyButtonClick", [this] { ApplyButtonClick(); });
    on(PrintButton, "PrintButtonClick", [this] { PrintButtonClick(); });
    on(btnStructUpdate, "btnStructUpdateClick", [this] { btnStructUpdateClick(); });
    on(btnStaffLoad, "btnStaffLoadClick", [this] { btnStaffLoadClick(); });
    // The plus and minus buttons share one handler and differ by the tag: 0 raises the quantity, 1
    // lowers it.
    on(IncButton, "IncButtonClick", [this] { IncButtonClick(0); });
    on(DecButton, "IncButtonClick", [this] { IncButtonClick(1); });
    on(DelButton, "DelButtonClick", [this] { DelButtonClick(); });
    on(UpButton, "UpButtonClick", [this] { UpButtonClick(); });
    on(DownButton, "DownButtonClick", [this] { DownButtonClick(); });
    // The edit button and a double click in the tree run the same handler, so its own checks cover
    // both ways in.
    on(EditButton, "StructTreeViewDblClick", [this] { StructTreeViewDblClick(); });
    on(AddButton, "AddPosition", [this] { AddPosition(); });
    on(AdvGlowButton2, "AdvGlowButton2Click", [this] { AdvGlowButton2Click(); });
    on(AdvGlowButton3, "AdvGlowButton3Click", [this] { AdvGlowButton3Click(); });
    on(AdvGlowButton4, "AdvGlowButton4Click", [this] { AdvGlowButton4Click(); });
    on(AdvGlowButton5, "AdvGlowButton5Click", [this] { AdvGlowButton5Click(); });
    connect(StructTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("StructTreeViewDblClick"), [this] { StructTreeViewDblClick(); }); });
    connect(PositionTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("AddPosition"), [this] { AddPosition(); }); });
    // Fires on changes made by code too, not just by the user. That is why FormCreate, NewData and
    // LoadData block the combo's signals while they set it.
    connect(edtStatus, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("edtStatusChange"), [this] { edtStatusChange(); }); });
    resize(1100, 700);
    // Has to stay last: FormCreate fills edtStatus and SetAccess touches ApplyButton and the
    // button panels, so the widgets above must exist before either runs.
    FinishCreate();
}

TxpStaffEditForm::~TxpStaffEditForm() = default;

// The staff id used in the SQL of this form, 0 while the record is new. Ask for it again after a
// save instead of keeping an earlier value, because the first save turns 0 into a real id.
qint32 TxpStaffEditForm::key() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

// Data of a node of StructTreeView, or null for a null node, so handlers can pass FocusedNode()
// straight in. The type is chosen here and not checked: a node of PositionTreeView belongs to
// EntryOf.
TStaffStructNode *TxpStaffEditForm::NodeOf(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TStaffStructNode>(Node) : nullptr;
}

TStaffPositionEntry *TxpStaffEditForm::EntryOf(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TStaffPositionEntry>(Node) : nullptr;
}

// Joins the code parts that are not empty. A separator is written only when text already stands
// before it, so a missing part leaves no stray sign: "12", "3", "", "7" give "12-3.7", and without
// the first part "3.7".
QString TxpStaffEditForm::CodeText(const TStaffStructNode &N)
{
    QString text;
    auto part = [&text](const QString &Value, const QString &Separator) {
        if (Value.isEmpty())
            return;
        if (!text.isEmpty())
            text += Separator;
        text += Value;
    };
    part(N.Code3, QString());
    part(N.Code3_1, QStringLiteral("-"));
    part(N.Code2, QStringLiteral("."));
    part(N.Code, QStringLiteral("."));
    return text;
}

QString TxpStaffEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpStaffEditForm::GetAccessSection() const
{
    return QStringLiteral("Штат образовательной организации");
}

// The base comes first because UpdateEditable and the visibility of ApplyButton depend on
// ReadOnly. Hiding the button keeps a read-only form from offering a save.
void TxpStaffEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    UpdateEditable();
    ApplyButton->setVisible(!ReadOnly);
}

void TxpStaffEditForm::FormCreate()
{
    UnitName = QStringLiteral("xpStaffEditFormUnit");
    TxpEditForm::FormCreate();
    m_savedOnce = false;
    // Filling the list moves its current index; unblocked, that would run edtStatusChange and mark
    // a form nobody has touched as changed.
    const QSignalBlocker quiet(edtStatus);
    dataModule().FillComboFromSQL(edtStatus, xp::staff::StatusesSQL(), false, false);
}

// The catalogue is loaded here and not in LoadData, so the reload after "Сохранить и продолжить"
// rebuilds the structure but leaves the catalogue, its focus and its search position alone.
void TxpStaffEditForm::FormShow()
{
    TxpEditForm::FormShow();
    LoadPositions();
}

// The status decides whether the structure may be edited, so the panels follow at once. The combo
// is not bound to the record, hence the explicit mark.
void TxpStaffEditForm::edtStatusChange()
{
    UpdateEditable();
    MarkChanged();
}

void TxpStaffEditForm::NewData()
{
    TxpEditForm::NewData();
    const QSignalBlocker quiet(edtStatus);
    // A new record starts on the first status, which is also the one that unlocks the structure.
    // An empty list leaves no selection, and the structure stays locked.
    edtStatus->setCurrentIndex(edtStatus->count() > 0 ? 0 : -1);
    UpdateEditable();
}

void TxpStaffEditForm::LoadData()
{
    TxpEditForm::LoadData();
    {
        // The braces end the blocking before the structure is loaded. A missing or NULL status is
        // looked up as -1; a value the list does not hold gives index -1, so nothing is selected
        // and UpdateEditable locks the structure.
        const QSignalBlocker quiet(edtStatus);
        TField *status = Table->FindField(QStringLiteral("status"));
        const qint64 value = status && !status->IsNull() ? status->AsInteger() : -1;
        edtStatus->setCurrentIndex(edtStatus->findData(QVariant(value)));
    }
    UpdateEditable();
    LoadStructure();
}

// Checks in order and stops at the first failure, putting the focus on the field concerned.
// Besides the normal save it guards ApplyButtonClick and btnStaffLoadClick, which both call it
// before they store or load anything.
bool TxpStaffEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtStaffName->text().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Укажите номер."));
        edtStaffName->setFocus();
        return false;
    }
    const qint64 status = edtStatus->currentIndex() < 0 ? 0 : edtStatus->currentData().toLongLong();
    // Status 3 is the approved one, as the message says, and the database may hold one such
    // record. The record's own id is excluded from the count, so saving an already approved staff
    // again passes; a new record asks with id 0.
    if (status == 3) {
        QVariant count;
        dataModule().GetValueFromSQLDef(
            count, xp::format(QStringLiteral("SELECT COUNT(*) FROM staff WHERE status = 3 AND id <> %d"), {key()}),
            QVariant(0));
        if (!xp::varIsEmptyOrNull(count) && xp::varToInt64(count) > 0) {
            edtStatus->setFocus();
            ShowInformation(QStringLiteral("Может быть только один утверждённый штат организации."));
            return false;
        }
        const QDate start = edtDateStart->Date();
        // An empty date is invalid and fails here; the year limit also turns away mistyped years,
        // so 31.12.1999 is refused and 01.01.2000 accepted. The closing date below follows the
        // same rule.
        if (!start.isValid() || start.year() < 2000) {
            ShowInformation(QStringLiteral("Укажите дату ввода."));
            edtDateStart->setFocus();
            return false;
        }
    }
    if (status == 5) {
        const QDate close = edtDateClose->Date();
        if (!close.isValid() || close.year() < 2000) {
            ShowInformation(QStringLiteral("Укажите дату отмены."));
            edtDateClose->setFocus();
            return false;
        }
    }
    return true;
}

// Stores the header, then the emptied dates, then the structure. It does not validate; callers do
// that first. On failure it restores the form and leaves by an exception, so code after a call
// runs only if the save succeeded.
void TxpStaffEditForm::SaveData()
{
    Accepted = true;
    const qint64 status = edtStatus->currentIndex() < 0 ? 0 : edtStatus->currentData().toLongLong();
    // Editing the tree or the combo need not put the table into edit state. Without this step the
    // status would not be written for a record still being browsed.
    if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
        Table->Edit();
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->FieldByName(QStringLiteral("status"))->SetAsInteger(qint32(status));
    // An emptied date edit leaves the stored date; these notes clear it.
    QString notes;
    const std::pair<TcxRxDBDateEdit *, const char *> dates[] = {
        {edtDateCreate, "UPDATE staff SET datecreate = NULL WHERE id = %0:d;"},
        {edtDateStart, "UPDATE staff SET datestart = NULL WHERE id = %0:d;"},
        {edtDateClose, "UPDATE staff SET dateclose = NULL WHERE id = %0:d;"}};
    // Each statement uses %0:d, so one argument serves however many are joined: with two dates
    // emptied, both statements receive the same id.
    for (const auto &[edit, sql] : dates)
        if (edit->text().trimmed().isEmpty())
            notes += QString::fromUtf8(sql) + QStringLiteral("\r\n");
    Modified = true;
    // Taken before the base save, which may change them: the rollback has to return the form to
    // the state before the attempt, such as a new record with key 0.
    const bool wasNew = IsNewRecord();
    const qint64 storedKey = key();
    // Moves the editors' contents into the record first, so that the values captured next include
    // the last edits. RestoreAfterFailedSave receives those values.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    const QVariantList values = Table->Active() ? xp::record_form::FieldValues(*Table) : QVariantList();
    // The header, its dates and the structure stand or fall together: a
    // failed structure leaves nothing stored and the form with its edits.
    bool structure = false;
    // The flag tells the handler below which step was running: it is set only while SaveStructure
    // runs. Header, date and commit errors are passed on as they are, while a structure error is
    // logged and answered with this form's own warning.
    try {
        TxpTransaction transaction(dataModule());
        // The header must be stored before the rest. For a new record key() is 0 until then, and
        // both the date statements and SaveStructure need the real id.
        TxpEditForm::SaveData();
        if (!notes.isEmpty())
            dataModule().ExecuteSQL(xp::format(notes, {key()}));
        structure = true;
        SaveStructure();
        // A refused commit is no failure of the structure: its own box says why.
        structure = false;
        transaction.Commit();
    } catch (const std::exception &e) {
        Accepted = false;
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, storedKey, values);
        if (!structure)
            throw;
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(this, e, QStringLiteral("TxpStaffEditForm.SaveStructure"));
        ShowWarning(QStringLiteral("При сохранении произошла ошибка. Пожалуйста, повторите процедуру снова."));
        // The warning has already been shown, so EAbort merely stops the callers;
        // ApplyButtonClick, for one, must not go on to reload and clear the change marks.
        throw EAbort();
    }
    // Reached only after the commit. A failed save keeps the flag, so the next attempt writes the
    // structure again.
    m_structureChanged = false;
}

// Saves without closing, then reloads. Returns quietly when validation fails, so callers cannot
// take a return as proof that the record was stored.
void TxpStaffEditForm::ApplyButtonClick()
{
    // Takes the focus out of the current editor, so whatever it does on losing focus happens
    // before the record is updated and checked.
    ApplyButton->setFocus();
    const xp::TWaitCursor waitCursor;
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    SaveData();
    // Tracking is off during the reload, so refilling the editors does not count as a user's
    // change.
    TrackChanges = false;
    // The reload gives freshly inserted posts their SpId. If they stayed at 0, the next structure
    // save would delete their rows and insert them again under new ids.
    LoadData();
    TrackChanges = true;
    Modified = false;
    m_structureChanged = false;
    m_savedOnce = true;
}

// PrintStaff receives just the id, so edits that exist only in the form have to be stored first. A
// read-only form has nothing to store and is not asked.
void TxpStaffEditForm::PrintButtonClick()
{
    if (!ReadOnly && (IsNewRecord() || Modified || m_structureChanged)) {
        if (!ConfirmYesNo(QStringLiteral("Перед печатью необходимо сохранить изменения. Сохранить?")))
            return;
        ApplyButtonClick();
    }
    xp::staff::PrintStaff(key());
}

void TxpStaffEditForm::DoClose()
{
    TxpEditForm::DoClose();
    // A save made with "Сохранить и продолжить" counts even after a cancel:
    // the list refreshes and finds the record.
    if (m_savedOnce)
        Accepted = true;
}

// --- the structure

void TxpStaffEditForm::setStructureChanged()
{
    m_structureChanged = true;
    MarkModified();
}

// Has to run again whenever ReadOnly or the status changes. Disabling the panels stops the
// buttons, while double clicks in the trees bypass them, so those handlers test m_editable
// themselves.
void TxpStaffEditForm::UpdateEditable()
{
    m_editable = !ReadOnly && edtStatus->count() > 0 && edtStatus->currentIndex() == 0;
    // The casts give the braced list a single element type; buttons and plain widgets mixed would
    // not deduce.
    for (QWidget *w : {static_cast<QWidget *>(btnStructUpdate), static_cast<QWidget *>(btnStaffLoad), StructButtonPanel,
                       PositionButtonPanel})
        w->setEnabled(m_editable);
}

// Looks through the top level alone, where the units stand, and returns null if the unit is
// absent. Callers use this to avoid adding a unit twice.
QTreeWidgetItem *TxpStaffEditForm::unitNode(qint32 DepId) const
{
    for (QTreeWidgetItem *n : StructTreeView->Children(nullptr))
        if (const TStaffStructNode *d = NodeOf(n); d && d->DepId == DepId)
            return n;
    return nullptr;
}

// Unit must be a unit node and not null. The copied data is then corrected: IsUnit is cleared and
// DepId taken from the parent, so callers need not fill either.
QTreeWidgetItem *TxpStaffEditForm::addPost(QTreeWidgetItem *Unit, const TStaffStructNode &Post)
{
    QTreeWidgetItem *node = StructTreeView->AddChild(Unit);
    *NodeOf(node) = Post;
    NodeOf(node)->IsUnit = false;
    NodeOf(node)->DepId = NodeOf(Unit)->DepId;
    return node;
}

// Replaces the whole tree with the stored structure, discarding unsaved edits; call it after a
// save or on loading. For a new record the key is 0.
void TxpStaffEditForm::LoadStructure()
{
    StructTreeView->BeginUpdate();
    // The guard ends the update even if the query throws; otherwise the tree would stay frozen.
    const auto done = qScopeGuard([this] { StructTreeView->EndUpdate(); });
    StructTreeView->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT \r\n       sd.depid, sp.id as spid, d.name as depname, sp.posid, \r\n"
                       "       p.name as posname, sp.quantity, \r\n       sp.code, sp.code2, \r\n"
                       "       sp.code3, sp.code3_1, \r\n       sp.rankid, mr.title as mrname, \r\n"
                       "       sp.vus, sp.comment, \r\n       sp.comment_code, COALESCE(p.civil_or_military,0) as c_o_m \r\n"
                       "FROM staff s \r\nJOIN staff_divisions sd ON sd.staffid = s.id \r\n"
                       "JOIN vw_divisions d ON d.id = sd.depid \r\n"
                       "LEFT JOIN staff_positions sp ON sp.staffid = sd.staffid AND sp.depid = sd.depid \r\n"
                       "LEFT JOIN positions p ON p.pid = sp.posid \r\n"
                       "LEFT JOIN military_rank mr ON mr.id_mil_rank = sp.rankid \r\nWHERE s.id = %d \r\n"
                       "ORDER BY sd.sort, sp.sort;"),
        {key()}));
    QTreeWidgetItem *unit = nullptr;
    qint32 depid = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 d = staffFieldInt(*q, "depid");
        // A new unit node starts when depid changes: rows 7, 7, 9 give two units, the first with
        // two posts. This needs the rows of a unit to stand together, which the sort numbers
        // ensure, as SaveStructure writes a different one for each unit.
        if (!unit || d != depid) {
            depid = d;
            unit = StructTreeView->AddChild(nullptr);
            TStaffStructNode *n = NodeOf(unit);
            n->IsUnit = true;
            n->DepId = d;
            n->Name = staffFieldText(*q, "depname");
        }
        // The left join returns one row with NULL post fields for a unit without posts. The unit
        // node is already made at this point, so an empty unit still appears.
        if (staffFieldInt(*q, "posid") <= 0)
            continue;
        TStaffStructNode p;
        p.SpId = staffFieldInt(*q, "spid");
        p.PosId = staffFieldInt(*q, "posid");
        p.Name = staffFieldText(*q, "posname");
        p.Quantity = staffFieldInt(*q, "quantity");
        p.Code = staffFieldText(*q, "code");
        p.Code2 = staffFieldText(*q, "code2");
        p.Code3 = staffFieldText(*q, "code3");
        p.Code3_1 = staffFieldText(*q, "code3_1");
        p.RankId = staffFieldInt(*q, "rankid");
        p.RankName = staffFieldText(*q, "mrname");
        p.Vus = staffFieldText(*q, "vus");
        p.Comment = staffFieldText(*q, "comment");
        p.CommentCode = staffFieldText(*q, "comment_code");
        p.Type = staffTypeText(staffFieldInt(*q, "c_o_m"));
        addPost(unit, p);
    }
    StructTreeView->expandAll();
}

// Lists the positions as a flat tree of entries. AddPosition copies from these entries, so the
// codes here take the same text form as in the posts it compares them with.
void TxpStaffEditForm::LoadPositions()
{
    PositionTreeView->BeginUpdate();
    const auto done = qScopeGuard([this] { PositionTreeView->EndUpdate(); });
    PositionTreeView->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT pid, name, strtoint(main_position_code) code3, strtoint(part_time_position_code) code3_1, "
                       "commentary, comment_code, COALESCE(civil_or_military, 0) as com \r\nFROM positions \r\n"
                       "ORDER BY name;"));
    for (q->First(); !q->Eof(); q->Next()) {
        TStaffPositionEntry *e = EntryOf(PositionTreeView->AddChild(nullptr));
        e->PId = staffFieldInt(*q, "pid");
        e->Name = staffFieldText(*q, "name");
        e->Code3 = staffFieldText(*q, "code3");
        e->Code3_1 = staffFieldText(*q, "code3_1");
        e->Comment = staffFieldText(*q, "commentary");
        e->CommentCode = staffFieldText(*q, "comment_code");
        e->Type = staffFieldInt(*q, "com");
    }
}

// Puts the focused position into the focused unit, or raises the quantity of a matching post.
// Adding the same position twice gives one post with quantity 2, not two posts.
void TxpStaffEditForm::AddPosition()
{
    // Needed although AddButton gets disabled, because a double click in the catalogue also leads
    // here.
    if (!m_editable)
        return;
    const TStaffPositionEntry *entry = EntryOf(PositionTreeView->FocusedNode());
    QTreeWidgetItem *unit = StructTreeView->FocusedNode();
    if (!entry || !unit)
        return;
    // With a post focused, its unit is the target, so the user can go on adding without selecting
    // the unit again.
    if (!NodeOf(unit)->IsUnit)
        unit = StructTreeView->NodeParent(unit);
    StructTreeView->SetFocusedNode(unit);
    setStructureChanged();
    // Looks for a post as a plain add would have made it, with Code, Code2 and Vus blank. Posts
    // detailed further in the dialog are passed over and a separate one is created.
    for (QTreeWidgetItem *post : StructTreeView->Children(unit)) {
        TStaffStructNode *p = NodeOf(post);
        if (p->PosId == entry->PId && p->Code3 == entry->Code3 && p->Code3_1 == entry->Code3_1 &&
            p->Comment == entry->Comment && p->CommentCode == entry->CommentCode && p->Code.isEmpty() &&
            p->Code2.isEmpty() && p->Vus.isEmpty()) {
            // Keeps the quantity at 10000 at most, the same limit as the plus button.
            if (p->Quantity < 10000)
                ++p->Quantity;
            StructTreeView->SetFocusedNode(post);
            StructTreeView->InvalidateNode(post);
            return;
        }
    }
    TStaffStructNode post;
    post.PosId = entry->PId;
    post.Name = entry->Name;
    post.Code3 = entry->Code3;
    post.Code3_1 = entry->Code3_1;
    post.Comment = entry->Comment;
    post.CommentCode = entry->CommentCode;
    post.Type = staffTypeText(entry->Type);
    post.Quantity = 1;
    QTreeWidgetItem *node = addPost(unit, post);
    StructTreeView->SetExpanded(unit, true);
    StructTreeView->SetFocusedNode(node);
}

// Works on the focused post and ignores units. The quantity is kept between 1 and 10000 here:
// lowering 1 leaves 1, and taking a post out is left to DelButtonClick.
void TxpStaffEditForm::IncButtonClick(int Tag)
{
    QTreeWidgetItem *node = StructTreeView->FocusedNode();
    TStaffStructNode *p = NodeOf(node);
    if (!p || p->IsUnit)
        return;
    if (Tag == 0 && p->Quantity < 10000)
        ++p->Quantity;
    else if (Tag == 1 && p->Quantity > 1)
        --p->Quantity;
    setStructureChanged();
    StructTreeView->InvalidateNode(node);
}

// Removes a post, not a unit. The stored row goes at the next save, when SaveStructure no longer
// finds its id among the posts of the tree. The node data is freed with the node, so p must not be
// used after the deletion.
void TxpStaffEditForm::DelButtonClick()
{
    QTreeWidgetItem *node = StructTreeView->FocusedNode();
    const TStaffStructNode *p = NodeOf(node);
    if (!p || p->IsUnit)
        return;
    StructTreeView->DeleteNode(node);
    setStructureChanged();
}

// Swaps the focused node with its neighbour under the same parent, so a post never leaves its unit
// and units move among units, taking their posts along. At either end nothing happens: index 0
// moved up gives -1, and index 2 of 3 moved down gives 3. The new order is stored as the sort
// numbers.
void TxpStaffEditForm::moveFocused(bool Up)
{
    QTreeWidgetItem *node = StructTreeView->FocusedNode();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent();
    const int at = parent ? parent->indexOfChild(node) : StructTreeView->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : StructTreeView->topLevelItemCount();
    const int to = Up ? at - 1 : at + 1;
    if (to < 0 || to >= count)
        return;
    QTreeWidgetItem *other = parent ? parent->child(to) : StructTreeView->topLevelItem(to);
    StructTreeView->MoveTo(node, other, Up ? TVTNodeAttachMode::amInsertBefore : TVTNodeAttachMode::amInsertAfter);
    // Sets the focus again after the move, so repeated clicks carry the same node further.
    StructTreeView->SetFocusedNode(node);
    setStructureChanged();
}

void TxpStaffEditForm::UpButtonClick()
{
    moveFocused(true);
}

void TxpStaffEditForm::DownButtonClick()
{
    moveFocused(false);
}

// Folds into Post its siblings that became equal to it through an edit, and adds up the
// quantities: 2 and 3 leave one post with 5. Post itself survives with its SpId; the rows of the
// absorbed posts are deleted at the next structure save.
void TxpStaffEditForm::mergePosts(QTreeWidgetItem *Post)
{
    TStaffStructNode *p = NodeOf(Post);
    QTreeWidgetItem *unit = StructTreeView->NodeParent(Post);
    bool merged = true;
    while (merged) {
        merged = false;
        for (QTreeWidgetItem *other : StructTreeView->Children(unit)) {
            if (other == Post)
                continue;
            const TStaffStructNode *o = NodeOf(other);
            if (o->PosId == p->PosId && o->Code == p->Code && o->Code2 == p->Code2 && o->Code3 == p->Code3 &&
                o->Code3_1 == p->Code3_1 && o->Comment == p->Comment && o->RankId == p->RankId && o->Type == p->Type &&
                o->Vus == p->Vus) {
                p->Quantity += o->Quantity;
                StructTreeView->DeleteNode(other);
                merged = true;
                // The node just deleted may still be in the list being walked, so the walk ends
                // here and starts over on a fresh list until a pass finds nothing to merge.
                break;
            }
        }
    }
}

// Opens the dialog on copies of the post's values and writes them back if it was confirmed, so a
// cancel leaves them as they were. PosId, name and type are not written back: the dialog details a
// post but does not swap its position.
void TxpStaffEditForm::StructTreeViewDblClick()
{
    QTreeWidgetItem *node = StructTreeView->FocusedNode();
    TStaffStructNode *p = NodeOf(node);
    if (!p || p->IsUnit || !m_editable)
        return;
    TxpStaffPositionEditForm dialog(this);
    dialog.setWindowTitle(p->Name);
    dialog.PosId = p->PosId;
    dialog.Quantity = p->Quantity;
    dialog.Code3 = p->Code3;
    dialog.Code3_1 = p->Code3_1;
    dialog.Code2 = p->Code2;
    dialog.Code = p->Code;
    dialog.Comment = p->Comment;
    dialog.CommentCode = p->CommentCode;
    dialog.RankId = p->RankId;
    dialog.RankName = p->RankName;
    dialog.Vus = p->Vus;
    dialog.ShowModal();
    if (dialog.Confirmed) {
        p->Quantity = dialog.Quantity;
        p->RankId = dialog.RankId;
        p->RankName = dialog.RankName;
        p->Code3 = dialog.Code3;
        p->Code3_1 = dialog.Code3_1;
        p->Code2 = dialog.Code2;
        p->Code = dialog.Code;
        p->Comment = dialog.Comment;
        p->CommentCode = dialog.CommentCode;
        p->Vus = dialog.Vus;
        setStructureChanged();
    }
    // After the edit the post may equal another one in its unit. The full repaint covers both the
    // changed texts and the rows that disappeared.
    mergePosts(node);
    StructTreeView->viewport()->update();
}

// Finds the next node whose first column contains the text, ignoring case, and stops at the end
// without wrapping. Of five nodes with index 2 focused, forward tries 3 and 4, backward 1 and 0.
// Starting beside the focused node lets repeated clicks walk through the matches.
void TxpStaffEditForm::search(TVirtualStringTree *Tree, const QString &Text, bool Forward)
{
    const QString wanted = Text.trimmed().toLower();
    if (wanted.isEmpty())
        return;
    QList<QTreeWidgetItem *> all;
    // Flattens the tree in display order, so units and their posts are searched as one list.
    for (QTreeWidgetItem *n = Tree->GetFirst(); n; n = Tree->GetNext(n))
        all << n;
    const int focused = all.indexOf(Tree->FocusedNode());
    const int step = Forward ? 1 : -1;
    // Without a focused node a forward search starts at the first node and a backward one at the
    // last. In an empty tree both starts lie outside the range, and the message follows directly.
    int i = focused < 0 ? (Forward ? 0 : int(all.size()) - 1) : focused + step;
    for (; i >= 0 && i < all.size(); i += step) {
        if (Tree->Text(all[i], 0).toLower().contains(wanted)) {
            Tree->SetFocusedNode(all[i]);
            Tree->SetSelected(all[i], true);
            Tree->scrollToItem(all[i], QAbstractItemView::PositionAtCenter);
            return;
        }
    }
    ShowInformation(QStringLiteral("Больше совпадений не найдено"));
}

void TxpStaffEditForm::AdvGlowButton2Click()
{
    search(StructTreeView, edtStructSearch->text(), true);
}

void TxpStaffEditForm::AdvGlowButton3Click()
{
    search(StructTreeView, edtStructSearch->text(), false);
}

void TxpStaffEditForm::AdvGlowButton5Click()
{
    search(PositionTreeView, edtPositionSearch->text(), true);
}

void TxpStaffEditForm::AdvGlowButton4Click()
{
    search(PositionTreeView, edtPositionSearch->text(), false);
}

// Adds the active units the tree lacks and leaves existing ones alone, along with their posts and
// their order. Nothing is stored until a save.
void TxpStaffEditForm::btnStructUpdateClick()
{
    StructTreeView->BeginUpdate();
    const auto done = qScopeGuard([this] { StructTreeView->EndUpdate(); });
    // The query sorts by a path of ids padded to ten digits, so text order equals number order (9
    // before 10) and a parent comes just before its children. Activity is tested after the
    // recursion, so an active unit below an inactive one is still found.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QString::fromUtf8(StaffUnitsSQL));
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 id = staffFieldInt(*q, "did");
        if (unitNode(id))
            continue;
        TStaffStructNode *n = NodeOf(StructTreeView->AddChild(nullptr));
        n->IsUnit = true;
        n->DepId = id;
        n->Name = staffFieldText(*q, "name");
        setStructureChanged();
    }
}

// Brings the posts counted from the personnel tables into the tree. The tree has to be stored
// first, because the query compares with staff_positions and not with nodes in memory. The result
// itself stays unsaved until the user saves.
void TxpStaffEditForm::btnStaffLoadClick()
{
    if (!ValidateData())
        return;
    // Without unit nodes no row could be placed, so an empty tree is first filled with the units
    // and stored.
    if (StructTreeView->topLevelItemCount() == 0) {
        if (!ConfirmYesNo(QStringLiteral("Пустая структура организации. Заполнить и сохранить?")))
            return;
        btnStructUpdateClick();
        ApplyButtonClick();
    }
    // Pending edits would be invisible to the query, and unsaved posts have no SpId to match.
    // After a successful save above, the flag is already clear and this question is skipped.
    if (m_structureChanged) {
        if (!ConfirmYesNo(QStringLiteral("Необходимо сохранить изменения в структуре. Продолжить?")))
            return;
        ApplyButtonClick();
    }
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(StaffTransferSQL), {key()}));
    QStringList missing;
    bool any = false;
    {
        // The inner block lets the guard end the update before the message boxes appear, so the
        // tree behind them is painted with its new contents.
        StructTreeView->BeginUpdate();
        const auto done = qScopeGuard([this] { StructTreeView->EndUpdate(); });
        for (q->First(); !q->Eof(); q->Next()) {
            any = true;
            const qint32 depid = staffFieldInt(*q, "depid");
            QTreeWidgetItem *unit = unitNode(depid);
            // Units unknown to the tree are collected by name and reported afterwards, so one of
            // them does not stop the transfer of the rest.
            if (!unit) {
                missing << staffFieldText(*q, "depname");
                continue;
            }
            const qint32 spid = staffFieldInt(*q, "spid");
            // No stored post matches, so a new one is added with SpId left at its default;
            // SaveStructure inserts the rows whose spid is 0.
            if (spid < 1) {
                TStaffStructNode p;
                p.PosId = staffFieldInt(*q, "posid");
                p.Name = staffFieldText(*q, "position_name");
                p.Code3 = staffFieldText(*q, "code3");
                p.Code3_1 = staffFieldText(*q, "code3_1");
                p.Code2 = staffFieldText(*q, "code2");
                p.Code = staffFieldText(*q, "code");
                p.Comment = staffFieldText(*q, "commentary");
                p.CommentCode = staffFieldText(*q, "comment_code");
                p.RankId = staffFieldInt(*q, "rank_id");
                p.RankName = staffFieldText(*q, "rank");
                p.Vus = staffFieldText(*q, "vus");
                p.Quantity = staffFieldInt(*q, "quantity");
                p.Type = staffFieldText(*q, "typepos");
                addPost(unit, p);
            } else {
                // The post is already stored, and its quantity is replaced, not added to, since
                // the query delivers the full total: stored 2 and counted 3 give 3.
                for (QTreeWidgetItem *post : StructTreeView->Children(unit))
                    if (TStaffStructNode *p = NodeOf(post); p->SpId == spid)
                        p->Quantity = staffFieldInt(*q, "quantity");
            }
        }
        if (any)
            setStructureChanged();
    }
    if (!missing.isEmpty()) {
        QString text = QStringLiteral("Не найдены подразделения:\r\n");
        for (const QString &name : missing)
            text += name + QStringLiteral("\r\n");
        ShowInformation(text);
    }
    ShowInformation(any ? QStringLiteral("Структура обновлена.") : QStringLiteral("Отсутствуют данные для изменения."));
    StructTreeView->expandAll();
}

// Writes the tree by loading it into two temporary tables and comparing them with the stored rows,
// so posts that remain keep their ids. Needs a stored header, because key() goes into each row. An
// unchanged structure is skipped, which keeps a header-only save cheap.
void TxpStaffEditForm::SaveStructure()
{
    if (!m_structureChanged)
        return;
    const qint32 staff = key();
    QStringList statements;
    // PostgreSQL keeps temporary tables for the session, so a second save in the same session
    // would find those of the first; hence the drop before each create.
    statements << QStringLiteral("DROP TABLE IF EXISTS tmp_structure_division;\r\nCREATE TEMP TABLE tmp_structure_division \r\n"
                                 "( \r\nst_id integer, \r\ndepid integer, \r\nsort integer \r\n);")
               << QStringLiteral("DROP TABLE IF EXISTS tmp_structure_pos;\r\nCREATE TEMP TABLE tmp_structure_pos \r\n( \r\n"
                                 "st_id integer, \r\ndepid integer,\r\nposid integer,\r\nquantity integer,\r\n"
                                 "code3 varchar,\r\ncode3_1 varchar,\r\ncode2 varchar,\r\ncode varchar,\r\n"
                                 "rankid integer,\r\nvus varchar,\r\ncomment varchar,\r\ncomment_code varchar(2),\r\n"
                                 "sort integer,\r\nspid integer \r\n);");
    const QList<QTreeWidgetItem *> units = StructTreeView->Children(nullptr);
    for (int u = 0; u < units.size(); ++u) {
        const TStaffStructNode *unit = NodeOf(units[u]);
        // The position in the tree becomes the sort number, counted from 0 for units and anew for
        // the posts of each unit. LoadStructure orders by these numbers.
        statements << xp::format(QStringLiteral("INSERT INTO tmp_structure_division \r\nSELECT %d, %d, %d;"),
                                 {staff, unit->DepId, u});
        const QList<QTreeWidgetItem *> posts = StructTreeView->Children(units[u]);
        for (int i = 0; i < posts.size(); ++i) {
            const TStaffStructNode *p = NodeOf(posts[i]);
            // SqlStringLiteral supplies the text values as ready SQL literals, which is why the
            // template has no quotes around %s. The order of the arguments must follow the column
            // order of tmp_structure_pos.
            statements << xp::format(
                QStringLiteral("INSERT INTO tmp_structure_pos \r\nSELECT %d, %d, %d, %d, %s, %s, %s, %s, %d, %s, %s, %s, %d, %d;"),
                {staff, unit->DepId, p->PosId, p->Quantity, SqlStringLiteral(p->Code3), SqlStringLiteral(p->Code3_1),
                 SqlStringLiteral(p->Code2), SqlStringLiteral(p->Code), p->RankId, SqlStringLiteral(p->Vus),
                 SqlStringLiteral(p->Comment), SqlStringLiteral(p->CommentCode), i, p->SpId});
        }
    }
    // The order matters. The deletes must come after the temporary tables are filled, since empty
    // ones would make NOT EXISTS true for the whole stored structure. Then the remaining rows are
    // updated, by unit and by post id, and last come the units not stored yet and the posts with
    // spid 0.
    statements << xp::format(QStringLiteral("DELETE FROM staff_divisions s WHERE s.staffid = %d \r\n"
                                            "AND NOT EXISTS (SELECT 1 FROM tmp_structure_division td WHERE td.st_id = s.staffid \r\n"
                                            "               AND td.depid = s.depid);"),
                             {staff})
               << xp::format(QStringLiteral("DELETE FROM staff_positions s WHERE s.staffid = %d \r\n"
                                            "AND NOT EXISTS (SELECT 1 FROM tmp_structure_pos ts WHERE ts.spid = s.id);"),
                             {staff})
               << QStringLiteral("UPDATE staff_divisions s \r\nSET sort = td.sort \r\nFROM tmp_structure_division td \r\n"
                                 "WHERE td.st_id = s.staffid AND td.depid = s.depid;")
               << QStringLiteral("UPDATE staff_positions s \r\nSET quantity = ts.quantity, \r\n    code3 = ts.code3, \r\n"
                                 "    code3_1 = ts.code3_1, \r\n    code2 = ts.code2, \r\n    code = ts.code, \r\n"
                                 "    rankid = ts.rankid, \r\n    vus = trim(ts.vus), \r\n    comment = ts.comment, \r\n"
                                 "    comment_code = ts.comment_code, \r\n    sort = ts.sort \r\nFROM tmp_structure_pos ts \r\n"
                                 "WHERE s.id = ts.spid;")
               << QStringLiteral("INSERT INTO staff_divisions(staffid, depid, sort) \r\n"
                                 "SELECT td.st_id, td.depid, td.sort \r\nFROM tmp_structure_division td \r\n"
                                 "LEFT JOIN staff_divisions s ON td.st_id = s.staffid AND td.depid = s.depid WHERE s.id IS NULL;")
               << QStringLiteral("INSERT INTO staff_positions(staffid, depid, posid, quantity, code3, code3_1, code2, code, \r\n"
                                 "rankid, vus, comment, comment_code, sort) \r\n"
                                 "SELECT ts.st_id, ts.depid, ts.posid, ts.quantity, ts.code3, ts.code3_1, ts.code2, ts.code, "
                                 "ts.rankid, \r\ntrim(ts.vus), ts.comment, ts.comment_code, ts.sort \r\n"
                                 "FROM tmp_structure_pos ts \r\nWHERE ts.spid = 0;");
    TxpFindIndicatorForm progress(this);
    progress.SetTitle(QStringLiteral("Сохранение данных структуры."));
    progress.SetMax(int(statements.size()) + 1);
    progress.SetPosition(0);
    progress.show();
    // Closes the progress window on an exception as well, so it does not stay open in front of the
    // warning from SaveData.
    const auto closeProgress = qScopeGuard([&progress] { progress.close(); });
    TxpDataModule &dm = dataModule();
    // All groups or none, with the header (SaveData holds the transaction).
    TxpTransaction transaction(dm);
    // Sends the statements in groups of 50 to save round trips: 120 statements go as 50, 50 and
    // 20. Their sequence is kept across groups, and later groups use the temporary tables of the
    // first, so they must run on the same connection.
    for (int i = 0; i < statements.size(); i += 50) {
        QString group;
        for (int j = i; j < qMin(i + 50, int(statements.size())); ++j)
            group += statements[j] + QStringLiteral(";\r\n");
        dm.ExecuteSQL(group);
        progress.StepBy(50);
    }
    transaction.Commit();
}
