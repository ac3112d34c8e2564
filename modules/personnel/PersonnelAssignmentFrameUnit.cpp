/*
 * Shows the staff positions of one unit as a tree and lets the user move people and deputies
 * through them. Setup binds the frame to a staff table, PrepareWorkTables copies the unit's rows
 * into temporary tables, and LoadTree draws the tree from those. Most actions change the temporary
 * tables at once, so the tree shows the result, and append to FPending what has to reach the
 * stored tables. The owner's save runs FPending in one transaction and then replaces the unit's
 * stored rows by the work table. Restoring a dismissed person differs: it writes to the stored
 * tables directly. LoadTree destroys the items and row objects, so handlers copy what they need
 * before calling it.
 */
#include "PersonnelAssignmentFrameUnit.h"

#include "WrappingRowLayout.h"
#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Field.h"
#include "RecordSaveRollback.h"
#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "WrappingRowLayout.h"
#include "cxRxDateEdit.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDeputy2EditFormUnit.h"
#include "xpPersonnelEditFormUnit.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "cxComboBox.h"
#include "qdmButtonEdit.h"
#include "xpEditFormUnit.h"
#include "xpEventGuard.h"
#include "xpMessageUnit.h"
#include "xpPositionSelectorUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Used for table names and access levels, so "Нет" and "нет" count as the same level.
bool staffFrameSameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes the class name that the program's own exceptions carry; for others it falls back to the
// runtime type name, whose spelling depends on the compiler.
QString staffFrameErrorClass(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->className();
    return QString::fromLatin1(typeid(e).name());
}

// The field of the query by name; raises when the query lacks it.
TField &staffField(TqdmQuery &q, const char *name)
{
    TField *f = q.FindField(QString::fromLatin1(name));
    if (!f)
        throw Exception(QStringLiteral("Нет поля %1 в дереве штата").arg(QLatin1String(name)));
    return *f;
}

// Null becomes 0, so a row with no person and a row with person 0 look the same to the callers.
qint32 staffInt(TqdmQuery &q, const char *name)
{
    TField &f = staffField(q, name);
    return f.IsNull() ? 0 : f.AsInteger();
}

QString staffText(TqdmQuery &q, const char *name)
{
    TField &f = staffField(q, name);
    return f.IsNull() ? QString() : f.AsString();
}

// The staff tables and what goes with each: the main-row field and the key
// sequence (the faculty slots keep the sequence of their old name).
struct TStaffTableInfo
{
    const char *Table;
    // Column with the key of the group's main row when a rate is split into parts; it is null or 0
    // in the main row itself.
    const char *MainField;
    const char *Sequence;
};
constexpr TStaffTableInfo StaffTables[] = {
    {"division_personnel", "main_dpid", "division_personnel_dpid_seq"},
    {"faculty_personnel", "main_fpid", "facility2position_f2pid_seq"},
    {"cathedra_personnel", "main_cpid", "cathedra_personnel_cpid_seq"},
};

// The stored staff tables with their work tables, owner tables and unit
// flags, by the frame's mode.
struct TStaffKindInfo
{
    int Mode;
    // Rows stored here belong to all units of the kind, while the work table of the same kind
    // starts with those of the edited unit at most.
    const char *Stored;
    const char *Work;
    const char *Key;
    const char *Main;
    // Column of the staff table that holds the unit's key; UnitTable, UnitKey and UnitName tell
    // where that unit and its name are found.
    const char *Owner;
    const char *UnitTable;
    const char *UnitKey;
    const char *UnitName;
    // Bit added to the unit's key to form its code in vw_divisions: division 5 becomes 5 |
    // 0x10000000 = 268435461. Faculties add nothing, so their code is the key itself.
    qint32 Flag;
};
// The array is indexed by mode in several places, so an entry's position must stay equal to its
// Mode.
constexpr TStaffKindInfo StaffKinds[] = {
    {0, "division_personnel", "tmp_division_personnel", "dpid", "main_dpid", "sdid", "struct_divisions", "sdid",
     "divisionname", 0x10000000},
    {1, "faculty_personnel", "tmp_faculty_personnel", "fpid", "main_fpid", "facultyid", "faculty", "idfaculty",
     "faculty", 0},
    {2, "cathedra_personnel", "tmp_cathedra_personnel", "cpid", "main_cpid", "cid", "cathedras", "idcathedra",
     "cathedra", 0x20000000},
};

// The rows of a kind's staff table as the frame sees them: the person and
// date overridden from tmpCP, the deputy from tmpCPdep; the institution's
// staff adds the position's civil_or_military.
QString staffRowSelect(const TStaffKindInfo &k, const char *Table, bool WithCivil)
{
    // The mode is written into the rows because keys of different tables may coincide once the
    // selects are united. The person is chosen by whether an override row exists, not by its
    // value: an override with a null person makes the row vacant, where coalesce would bring the
    // old holder back.
    return xp::format(
        QStringLiteral(
            "SELECT %0:d AS mode, dp.%2:s AS id, COALESCE(dp.%3:s, 0) AS main_id, dp.%4:s AS structid, "
            "dp.positionid, coalesce(t.adate,dp.date) AS date, "
            "case when t.id is not null then t.mid else dp.mid end AS mid, "
            "dp.pos_overlay, dp.pos_overlay_type, dp.rate, dp.c_officer_level, dp.military_rank, dp.tariff, "
            "dp.vus, dp.code, dp.code2, dp.code3, dp.code4, "
            "CASE WHEN td.id IS NOT NULL THEN td.deputy_mid ELSE dp.deputy_mid END AS deputy_mid, "
            "CASE WHEN td.id IS NOT NULL THEN td.deputy_date_start ELSE dp.deputy_date_start END AS deputy_date_start, "
            "CASE WHEN td.id IS NOT NULL THEN td.deputy_date_end ELSE dp.deputy_date_end END AS deputy_date_end, "
            "CASE WHEN td.id IS NOT NULL THEN td.deputy_type ELSE dp.deputy_type END AS deputy_type, "
            "CASE WHEN td.deputy_mid IS NOT NULL THEN td.deputy_orderid ELSE dp.deputy_orderid END AS deputy_orderid"
            "%5:s "
            "FROM %1:s dp "
            "LEFT JOIN tmpCP t ON t.id = dp.%2:s AND t.mode = %0:d "
            "LEFT JOIN tmpCPdep td ON td.id = dp.%2:s AND td.\"mode\" = %0:d %6:s"),
        {qint64(k.Mode), QLatin1String(Table), QLatin1String(k.Key), QLatin1String(k.Main), QLatin1String(k.Owner),
         WithCivil ? QStringLiteral(", pos.civil_or_military") : QString(),
         WithCivil ? QStringLiteral("LEFT JOIN positions pos ON pos.pid = dp.positionid ") : QString()});
}

// The ordering tails of the tree columns; %0:s is the direction.
const char *const StaffOrderTails[] = {
    "cp.code %0:s, cp.code2 %0:s, cp.code3 %0:s ",
    "position %0:s ",
    "position_indicator %0:s",
    "tariff %0:s ",
    "off_lvl_name %0:s ",
    "rank_name %0:s ",
    "vus_name %0:s ",
    "COALESCE(pos_overlay, FALSE) %0:s ",
    "rate %0:s ",
    "COALESCE(CONCAT_WS(',', p.lastname, p.firstname, p.patronymic), '') %0:s ",
    "\"date\" %0:s ",
    "deputy %0:s ",
    "COALESCE(track_qualify_update, 0) %0:s ",
};

// Columns copied back from the work table into the staff table after the
// key, main-row and owner fields.
const char *const StaffCopyBackColumns =
    "positionid, mid, date, orderid, rate, pos_overlay, military_rank, vus, tariff, c_officer_level, code, code2, "
    "code3, deputy_date_end, deputy_date_start, deputy_mid, deputy_orderid, deputy_type, subcode, is_manager, "
    "is_teacher, pos_overlay_type, code4";

// The values index the header labels, the widths and StaffOrderTails, so a new column has to be
// added at the same place in all of them, before staffColCount.
enum TStaffColumn {
    staffColCode,
    staffColPosition,
    staffColIndicator,
    staffColTariff,
    staffColLevel,
    staffColRank,
    staffColVus,
    staffColEmployment,
    staffColRate,
    staffColPerson,
    staffColDate,
    staffColDeputy,
    staffColTrack,
    staffColCount
};

} // namespace

// Vacancy is judged by the name the query formatted, not by mid. After trimming it must be exactly
// "Нет"; an empty name does not count as vacant.
bool TStaffRow::IsVacant() const
{
    // The trimming works on a copy, so the row keeps the name as it was read.
    QString name = personnel_name;
    // Blanks and control characters at both ends do not count.
    while (!name.isEmpty() && name.front().unicode() <= 32)
        name.remove(0, 1);
    while (!name.isEmpty() && name.back().unicode() <= 32)
        name.chop(1);
    return name == QStringLiteral("Нет");
}

TPersonnelAssignmentFrame::TPersonnelAssignmentFrame(QWidget *Parent) : QFrame(Parent)
{
    buildUi();
}

TPersonnelAssignmentFrame::~TPersonnelAssignmentFrame()
{
    // The rows belong to the items; the tree goes with the widgets.
    m_rows.clear();
}

TAdvGlowButton *TPersonnelAssignmentFrame::makeButton(const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(PanelPersonnelButtons);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    // Keeps the Enter key in the surrounding dialog from pressing one of these buttons.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, b] {
        // The action is looked up at the click, not when the button is made, because Setup fills
        // m_actions later and may fill it anew. A button without an action does nothing.
        const auto action = m_actions.find(b);
        if (action != m_actions.end())
            xp::runGuarded(this, b->objectName() + QStringLiteral("Click"), QStringLiteral("forms"), action->second);
    });
    return b;
}

void TPersonnelAssignmentFrame::buildUi()
{
    setObjectName(QStringLiteral("PersonnelAssignmentFrame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    GridPersonnel = new TVirtualStringTree(this);
    GridPersonnel->setObjectName(QStringLiteral("GridPersonnel"));
    GridPersonnel->setColumnCount(staffColCount);
    GridPersonnel->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Должность"),
                                    QStringLiteral("Признак должности"), QStringLiteral("Разряд"),
                                    QStringLiteral("Уровень"), QStringLiteral("Звание"), QStringLiteral("ВУС"),
                                    QStringLiteral("Вид занятости"), QStringLiteral("Ставка"),
                                    QStringLiteral("Сотрудник"), QStringLiteral("Дата"), QStringLiteral("Замещение"),
                                    QStringLiteral("Отслеживать ППК")});
    const int widths[staffColCount] = {45, 200, 125, 80, 80, 80, 80, 100, 80, 100, 80, 200, 120};
    for (int c = 0; c < staffColCount; ++c)
        GridPersonnel->setColumnWidth(c, widths[c]);
    GridPersonnel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPersonnel->setSelectionMode(QAbstractItemView::SingleSelection);
    // The widget must not sort by itself: the order comes from SQL, and a header click reloads the
    // tree with another ORDER BY.
    GridPersonnel->setSortingEnabled(false);
    GridPersonnel->header()->setSectionsClickable(true);
    GridPersonnel->header()->setSortIndicatorShown(true);
    // Shows the starting sort column; LoadTree falls back to ordering by position while no header
    // has been clicked.
    GridPersonnel->header()->setSortIndicator(m_sortColumn, Qt::AscendingOrder);
    root->addWidget(GridPersonnel, 1);

    PanelPersonnelButtons = new QFrame(this);
    PanelPersonnelButtons->setObjectName(QStringLiteral("PanelPersonnelButtons"));
    auto *rows = new QVBoxLayout(PanelPersonnelButtons);
    rows->setContentsMargins(4, 4, 4, 4);
    // Rows that go on in a further line where the page is narrower than
    // its buttons.
    auto *people = new xp::WrappingRowLayout();
    auto *positions = new xp::WrappingRowLayout();
    rows->addLayout(people);
    rows->addLayout(positions);

    PersonnelAddButton = makeButton("PersonnelAddButton", QStringLiteral("Назначить"));
    PersonnelEditButton = makeButton("PersonnelEditButton", QStringLiteral("Перевести / назначить"));
    PersonnelDeleteButton = makeButton("PersonnelDeleteButton", QStringLiteral("Уволить"));
    btnCancelAppointment = makeButton("btnCancelAppointment", QStringLiteral("Отменить назначение"));
    PersonnelEditButton1 = makeButton("PersonnelEditButton1", QStringLiteral("Перевод к новому месту службы"));
    btnCancelTransfer = makeButton("btnCancelTransfer", QStringLiteral("Отменить перевести/назначить"));
    RestoreButton = makeButton("RestoreButton", QStringLiteral("Восстановить"));
    DeputyAddButton = makeButton("DeputyAddButton", QStringLiteral("Назначить замещение"));
    DeputyDeleteButton = makeButton("DeputyDeleteButton", QStringLiteral("Прекратить замещение"));
    btnCancelDeputy = makeButton("btnCancelDeputy", QStringLiteral("Отменить замещение"));
    for (TAdvGlowButton *b : {PersonnelAddButton, PersonnelEditButton, PersonnelDeleteButton, btnCancelAppointment,
                              PersonnelEditButton1, btnCancelTransfer, RestoreButton, DeputyAddButton,
                              DeputyDeleteButton, btnCancelDeputy})
        people->addWidget(b);
    people->addStretch(1);

    PositionAddButton = makeButton("PositionAddButton", QStringLiteral("Добавить"));
    NumNewPos = new QSpinBox(PanelPersonnelButtons);
    NumNewPos->setObjectName(QStringLiteral("NumNewPos"));
    // Two digits at most, which is also what NumNewPosKeyPress and NumNewPosChange enforce while
    // the user types or pastes.
    NumNewPos->setRange(1, 99);
    NumNewPos->setValue(1);
    PositionDeleteButton = makeButton("PositionDeleteButton", QStringLiteral("Удалить"));
    CloneButton = makeButton("CloneButton", QStringLiteral("Копировать"));
    FamilyEditButton = makeButton("FamilyEditButton", QStringLiteral("Изменить"));
    positions->addWidget(PositionAddButton);
    positions->addWidget(NumNewPos);
    for (TAdvGlowButton *b : {PositionDeleteButton, CloneButton, FamilyEditButton})
        positions->addWidget(b);
    positions->addStretch(1);
    root->addWidget(PanelPersonnelButtons);

    // The deputy buttons start disabled; no action is bound before Setup.
    for (TAdvGlowButton *b : {PersonnelAddButton, PersonnelEditButton, PersonnelDeleteButton, btnCancelAppointment,
                              PositionAddButton, PositionDeleteButton, CloneButton, FamilyEditButton, DeputyAddButton,
                              PersonnelEditButton1, DeputyDeleteButton, btnCancelDeputy, btnCancelTransfer,
                              RestoreButton})
        enableAction(b, false);

    // The filter sits on the spin box's inner line edit, since that is the widget that receives
    // the typed keys.
    NumNewPos->findChild<QLineEdit *>()->installEventFilter(this);
    connect(NumNewPos, &QSpinBox::textChanged, this, [this] {
        xp::runGuarded(this, QStringLiteral("NumNewPosChange"), QStringLiteral("forms"), [this] { NumNewPosChange(); });
    });
    connect(GridPersonnel->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        xp::runGuarded(this, QStringLiteral("GridPersonnelHeaderClick"), QStringLiteral("forms"),
                       [this, section] { GridPersonnelHeaderClick(section); });
    });
    // A double click runs the same method as FamilyEditButton; PositionEdit checks for read-only
    // itself, as no button state guards this way in.
    connect(GridPersonnel, &QTreeWidget::itemDoubleClicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("PositionEdit"), QStringLiteral("forms"), [this] { PositionEdit(); });
    });
    connect(GridPersonnel, &QTreeWidget::itemSelectionChanged, this, [this] {
        xp::runGuarded(this, QStringLiteral("GridPersonnelChange"), QStringLiteral("forms"),
                       [this] { GridPersonnelChange(); });
    });
}

bool TPersonnelAssignmentFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && NumNewPos && Watched == NumNewPos->findChild<QLineEdit *>()) {
        const QString text = static_cast<QKeyEvent *>(Event)->text();
        // Keys without text, such as the arrows, pass through; a single character is offered to
        // NumNewPosKeyPress, which refuses it by turning it into a null character.
        if (text.size() == 1) {
            QChar key = text.front();
            NumNewPosKeyPress(key);
            // Returning true swallows the key, so the line edit does not see it.
            if (key.isNull())
                return true;
        }
    }
    return QFrame::eventFilter(Watched, Event);
}

bool TPersonnelAssignmentFrame::hasAction(const TAdvGlowButton *Button) const
{
    return m_actions.find(Button) != m_actions.end();
}

// Enabling is a request: a button that has no action yet stays disabled, so callers need not know
// whether Setup has run.
void TPersonnelAssignmentFrame::enableAction(TAdvGlowButton *Button, bool Enabled)
{
    Button->setEnabled(Enabled && hasAction(Button));
}

// --- binding and work tables

void TPersonnelAssignmentFrame::Setup(const QString &TableName, const QString &KeyField, const QString &OwnerField,
                                      const QString &OwnerNameField, const QString &OwnerTable,
                                      const QString &OwnerKeyField, qint32 UnitFlag, qint32 UnitKind)
{
    // Statements and key lists collected for the former table must not be saved into the new one.
    FreeLists();
    FTableName = TableName;
    FWorkTable = QStringLiteral("tmp_") + TableName;
    FKeyField = KeyField;
    FOwnerField = OwnerField;
    FOwnerNameField = OwnerNameField;
    FOwnerTable = OwnerTable;
    FOwnerKeyField = OwnerKeyField;
    FUnitFlag = UnitFlag;
    FUnitKind = UnitKind;
    // Both are found through StaffTables. For a table that is not listed there they stay empty,
    // although adding positions and splitting rates depend on them.
    FSequenceName.clear();
    FMainField.clear();
    for (const TStaffTableInfo &t : StaffTables)
        if (staffFrameSameText(TableName, QLatin1String(t.Table))) {
            FSequenceName = QLatin1String(t.Sequence);
            FMainField = QLatin1String(t.MainField);
        }
    // The actions on positions and people are bound here as they are built;
    // until then their buttons stay disabled.
    m_actions.clear();
    // Keyed by the button, so that makeButton's click handler and hasAction use one and the same
    // map.
    m_actions[PositionAddButton] = [this] { PositionAddButtonClick(); };
    m_actions[PositionDeleteButton] = [this] { PositionDeleteButtonClick(); };
    m_actions[CloneButton] = [this] { CloneButtonClick(); };
    // The same method serves the double click in the tree.
    m_actions[FamilyEditButton] = [this] { PositionEdit(); };
    m_actions[PersonnelAddButton] = [this] { PersonnelAddButtonClick(); };
    m_actions[PersonnelDeleteButton] = [this] { PersonnelDeleteButtonClick(); };
    m_actions[PersonnelEditButton] = [this] { PersonnelEditButtonClick(); };
    m_actions[PersonnelEditButton1] = [this] { PersonnelEditButton1Click(); };
    m_actions[btnCancelAppointment] = [this] { btnCancelAppointmentClick(); };
    m_actions[btnCancelTransfer] = [this] { btnCancelTransferClick(); };
    m_actions[RestoreButton] = [this] { RestoreButtonClick(); };
    m_actions[DeputyAddButton] = [this] { DeputyAddButtonClick(); };
    m_actions[DeputyDeleteButton] = [this] { DeputyDeleteButtonClick(); };
    m_actions[btnCancelDeputy] = [this] { btnCancelDeputyClick(); };
}

void TPersonnelAssignmentFrame::PrepareWorkTables(qint32 OwnerId)
{
    // A unit without a stored key has no rows to edit yet, so its panel stays disabled just as in
    // read-only mode.
    const bool editable = OwnerId >= 1 && !FReadOnly;
    PanelPersonnelButtons->setEnabled(editable);
    // Buttons go through enableAction, which leaves those without an action disabled; other direct
    // children, such as NumNewPos, are switched plainly.
    for (QWidget *w : PanelPersonnelButtons->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (auto *b = qobject_cast<TAdvGlowButton *>(w))
            enableAction(b, editable);
        else
            w->setEnabled(editable);
    }

    // Temporary tables live as long as the connection, so the ones left by an earlier unit are
    // dropped before they are built again.
    QStringList script;
    for (const char *t : {"tmpCP", "tmpCPdep", "tmpPF", "tmp_division_personnel", "tmp_faculty_personnel",
                          "tmp_cathedra_personnel"})
        script << QStringLiteral("DROP TABLE IF EXISTS %1;").arg(QLatin1String(t));
    // Only the edited kind gets rows. For faculty_personnel and owner 3 the work table starts with
    // the rows of faculty 3, while the other two are created empty, so queries over the three
    // kinds still run.
    for (const TStaffTableInfo &t : StaffTables) {
        const QString stored = QLatin1String(t.Table);
        const QString work = QStringLiteral("tmp_") + stored;
        if (staffFrameSameText(stored, FTableName)) {
            script << xp::format(QStringLiteral("CREATE TEMPORARY TABLE %0:s AS SELECT * FROM %1:s WHERE %2:s = %3:d;"),
                                 {work, stored, FOwnerField, qint64(OwnerId)});
            // CREATE TABLE AS copies no defaults. Without this one, rows inserted without a key
            // would have none; the stored table's own sequence is used so that new keys do not
            // clash with stored ones when the rows are copied back.
            script << xp::format(QStringLiteral("ALTER TABLE %0:s ALTER COLUMN %1:s SET DEFAULT nextval(%2:s);"),
                                 {work, FKeyField, SqlStringLiteral(FSequenceName)});
        } else {
            script << QStringLiteral("CREATE TEMPORARY TABLE %1 (LIKE %2);").arg(work, stored);
        }
    }
    // Overrides of person and date by row key and mode; staffRowSelect prefers them to the values
    // in the staff table.
    script << QStringLiteral("CREATE TEMPORARY TABLE tmpCP (pid INTEGER, mid INTEGER, id INTEGER, mode INTEGER, adate DATE); ");
    // Overrides for deputies. The primary key on id is what the ON CONFLICT (id) in EditDeputy
    // relies on, so a second edit of a row replaces the first.
    script << QStringLiteral("CREATE TEMPORARY TABLE tmpCPdep (id integer, \"mode\" integer, deputy_mid int4, "
                             "deputy_type varchar(6), deputy_date_start date, deputy_date_end date, "
                             "deputy_orderid int4, sheids int[], original_mid int, CONSTRAINT id PRIMARY KEY (id));");
    script << QStringLiteral("CREATE TEMPORARY TABLE tmpPF (pid INTEGER, mid INTEGER);");
    dataModule().ExecuteSQL(script.join(QStringLiteral("\r\n")));
    // Reached when the script has succeeded: the former unit's pending statements are dropped
    // together with the tables they referred to.
    FPending.clear();
    FOwnerId = OwnerId;
}

// Unites the three work tables, overrides applied. Callers have to filter by mode as well as by
// key or unit, because the same key may exist in more than one table.
QString TPersonnelAssignmentFrame::WorkStaffQuery()
{
    QStringList selects;
    for (const TStaffKindInfo &k : StaffKinds)
        selects << staffRowSelect(k, k.Work, false);
    return selects.join(QStringLiteral("\r\nunion\r\n"));
}

// --- the tree

const TStaffRow *TPersonnelAssignmentFrame::RowOf(const QTreeWidgetItem *Node) const
{
    // A null node is simply not found, so callers may pass currentItem() without checking it.
    const auto it = m_rows.find(Node);
    return it == m_rows.end() ? nullptr : it->second.get();
}

// The pointer is valid until the next LoadTree, which frees the rows. Handlers therefore copy the
// id and the other values they need first.
const TStaffRow *TPersonnelAssignmentFrame::SelectedRow() const
{
    return RowOf(GridPersonnel->currentItem());
}

// Walks the whole tree; null when no row has the key, as after a part has been merged away and
// deleted.
QTreeWidgetItem *TPersonnelAssignmentFrame::FindNodeById(qint32 Id) const
{
    for (QTreeWidgetItemIterator it(GridPersonnel); *it; ++it)
        if (const TStaffRow *row = RowOf(*it); row && row->id == Id)
            return *it;
    return nullptr;
}

void TPersonnelAssignmentFrame::SelectNode(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    GridPersonnel->setCurrentItem(Node);
    Node->setSelected(true);
    GridPersonnel->scrollToItem(Node, QAbstractItemView::PositionAtCenter);
}

// m_rows is keyed by item address, so it must be emptied along with the tree: a new item could be
// given the address of an old one.
void TPersonnelAssignmentFrame::clearTree()
{
    GridPersonnel->clear();
    m_rows.clear();
}

void TPersonnelAssignmentFrame::focusFirstWhenNone()
{
    if (GridPersonnel->currentItem() || GridPersonnel->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *first = GridPersonnel->topLevelItem(0);
    GridPersonnel->setCurrentItem(first);
    first->setSelected(true);
}

// Rebuilds the tree and the totals from the work tables and puts the focus back on the row that
// had it. Existing row pointers and item pointers are invalid afterwards.
void TPersonnelAssignmentFrame::LoadTree()
{
    // Full codes are the default; only the access level "нет" reduces the column to the plain
    // code.
    const bool fullCodes = !staffFrameSameText(GetAccess(QStringLiteral("Справочники"),
                                                         QStringLiteral("Полные коды должностей")),
                                               QStringLiteral("нет"));
    // Empty parts become null and CONCAT_WS skips them with their separator, so code2 "03" with
    // code "010" and nothing else gives "03.010".
    QString codeExpr = fullCodes ? QStringLiteral("CONCAT_WS( '.', NULLIF(CONCAT_WS('-', NULLIF(cp.code3, ''), "
                                                  "NULLIF(cp.code4, '')), ''), NULLIF(cp.code2, ''), NULLIF(cp.code,  '')) AS code ")
                                 : QStringLiteral("cp.code");
    // The plain code is read in either case, because headOfCode searches by it whatever the column
    // displays.
    codeExpr += QStringLiteral(", cp.code as short_code");
    GridPersonnel->setColumnWidth(staffColCode, fullCodes ? 105 : 45);

    // The focus is remembered by key, since the row object and its item are about to be destroyed.
    const TStaffRow *focused = SelectedRow();
    const qint32 focusedId = focused ? focused->id : 0;
    const bool hadFocus = focused != nullptr;

    GridPersonnel->setUpdatesEnabled(false);
    // No selection signals during the rebuild, when items exist that have no row yet;
    // GridPersonnelChange is called by hand at the end instead.
    const QSignalBlocker quiet(GridPersonnel);
    clearTree();
    // Rates are summed in percent, so 100 stands for one full rate.
    FRateTotal = FCivilRate = FMilitaryRate = 0;
    FPersonCount = FCivilPersons = FMilitaryPersons = 0;
    if (FOrderBy.isEmpty())
        FOrderBy = QStringLiteral("position ");

    // PostgreSQL puts nulls first in a descending order, so ORDER BY NULLIF(main_id, 0) DESC
    // returns the main rows before their parts; the loop below needs that to find a parent. Rank,
    // speciality and level come from the personal file where the person has one, otherwise from
    // the position row. The deputy text is filled only while the deputy's period covers the
    // present moment.
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT cp.id, cp.main_id, COALESCE(cp.mid, 0), cp.date, %3:s, "
            "coalesce(pf.workstatus,'Совмещает') workstatus, pos.name AS position, "
            "case pos.civil_or_military when 0 then 'Гражданский' when 1 then 'Военный' else null end AS position_indicator, "
            "COALESCE(cp.rate, 100) AS rate, cp.pos_overlay, cp.pos_overlay_type, "
            "if(pf.mid IS NOT NULL, pf.\"MilitaryRank\", cp.military_rank) AS rank, mr.short_title AS rank_name, "
            "if(pf.mid IS NOT NULL, pf.vus, cp.vus) AS vus, if(pf.mid IS NOT NULL, pf.vus, cp.vus) AS vus_name, "
            "cp.tariff, "
            "if(pf.mid IS NOT NULL, pf.\"OfficerTrainingLevelID\", cp.c_officer_level) AS off_lvl, "
            "ol.shortname AS off_lvl_name, "
            "xp_format_fio(p.lastname,p.firstname,p.patronymic,0) AS personnel_name, "
            "CASE WHEN cp.deputy_mid > 0 AND NOW() >= cp.deputy_date_start AND cp.deputy_date_end IS NULL "
            "THEN CONCAT_WS(' ', xp_f_get_mid_fio(cp.deputy_mid, 1), cp.deputy_type, 'с', "
            "TO_CHAR(cp.deputy_date_start, 'dd.mm.yyyy')) "
            "WHEN cp.deputy_mid > 0 AND NOW() BETWEEN cp.deputy_date_start AND cp.deputy_date_end "
            "THEN CONCAT(CONCAT_WS(' ', xp_f_get_mid_fio(cp.deputy_mid, 1), cp.deputy_type, 'с', "
            "TO_CHAR(cp.deputy_date_start, 'dd.mm.yyyy')), ' по ', TO_CHAR(cp.deputy_date_end, 'dd.mm.yyyy')) "
            "ELSE NULL END AS deputy, "
            "pos.civil_or_military, cp.mid, pf.track_qualify_update, cp.positionid AS pid \r\n"
            "FROM (%0:s) cp \r\n"
            "LEFT JOIN positions pos ON pos.pid = cp.positionid \r\n"
            "LEFT JOIN people p ON p.mid = cp.mid \r\n"
            "LEFT JOIN xp_personal_file pf ON pf.mid = cp.mid \r\n"
            "LEFT JOIN military_rank mr ON mr.id_mil_rank = if(pf.mid IS NOT NULL, pf.\"MilitaryRank\", cp.military_rank) \r\n"
            "LEFT JOIN c_officer_level ol ON ol.id = if(pf.mid IS NOT NULL, pf.\"OfficerTrainingLevelID\", cp.c_officer_level) \r\n"
            "WHERE cp.mode=%1:d AND cp.structid=%2:d \r\n"
            "ORDER BY NULLIF(main_id, 0) DESC, %4:s"),
        {WorkStaffQuery(), qint64(FUnitKind), qint64(FOwnerId), codeExpr, FOrderBy});

    bool anyUnsaved = false;
    QSet<qint32> persons;
    try {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
        for (q->First(); !q->Eof(); q->Next()) {
            auto row = std::make_unique<TStaffRow>();
            row->id = staffInt(*q, "id");
            row->main_id = staffInt(*q, "main_id");
            row->mid = staffInt(*q, "mid");
            row->pid = staffInt(*q, "pid");
            TField &date = staffField(*q, "date");
            // 0 stands for no date and is shown as an empty cell.
            row->date = date.IsNull() ? 0 : xp::dateTimeToDays(date.AsDateTime());
            row->code = staffText(*q, "code");
            row->short_code = staffText(*q, "short_code");
            row->workstatus = staffText(*q, "workstatus");
            row->position = staffText(*q, "position");
            row->position_indicator = staffText(*q, "position_indicator");
            row->rate_percent = staffInt(*q, "rate");
            // A stored 50 becomes 0.5 and is shown as "0.50".
            row->rate = float(row->rate_percent) / 100.0f;
            TField &overlay = staffField(*q, "pos_overlay");
            const bool combined = !overlay.IsNull() && overlay.AsBoolean();
            row->main_position = !combined;
            TField &overlayType = staffField(*q, "pos_overlay_type");
            // Any row that is not combined is a main one. For a combined row the type decides, and
            // a null or unknown type leaves the text empty.
            if (!combined)
                row->employment = QStringLiteral("Основное");
            else if (!overlayType.IsNull() && overlayType.AsInteger() == 0)
                row->employment = QStringLiteral("Совмещение");
            else if (!overlayType.IsNull() && overlayType.AsInteger() == 1)
                row->employment = QStringLiteral("Внутреннее совместительство");
            row->rank = staffInt(*q, "rank");
            row->rank_name = staffText(*q, "rank_name");
            row->vus = staffText(*q, "vus");
            row->vus_name = staffText(*q, "vus_name");
            row->tariff = staffText(*q, "tariff");
            row->off_lvl = staffInt(*q, "off_lvl");
            row->off_lvl_name = staffText(*q, "off_lvl_name");
            row->personnel_name = staffText(*q, "personnel_name");
            row->deputy = staffText(*q, "deputy");
            row->track_qualify_update = staffInt(*q, "track_qualify_update");
            TField &kind = staffField(*q, "civil_or_military");
            // Only a stored 0 counts as civil; null and other values go into the second pair of
            // totals.
            const bool civil = !kind.IsNull() && kind.AsInteger() == 0;

            // The parent must already be in the tree. A part whose main row was not read becomes a
            // top-level row instead of being lost.
            QTreeWidgetItem *parent = row->main_id != 0 ? FindNodeById(row->main_id) : nullptr;
            auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(GridPersonnel);
            node->setText(staffColCode, row->code);
            node->setText(staffColPosition, row->position);
            node->setText(staffColIndicator, row->position_indicator);
            node->setText(staffColTariff, row->tariff);
            node->setText(staffColLevel, row->off_lvl_name);
            node->setText(staffColRank, row->rank_name);
            node->setText(staffColVus, row->vus_name);
            // The kind of employment describes a person, so it is left out for a row that nobody
            // holds.
            node->setText(staffColEmployment, row->mid > 0 ? row->employment : QString());
            node->setText(staffColRate, row->rate == 0.0f ? QString()
                                                     : xp::format(QStringLiteral("%0:.2f"), {double(row->rate)}));
            node->setText(staffColPerson, row->personnel_name);
            node->setText(staffColDate, row->date == 0 ? QString() : xp::dateToStr(row->date));
            node->setText(staffColDeputy, row->deputy);
            node->setText(staffColTrack, row->track_qualify_update != 0 ? QStringLiteral("Да") : QStringLiteral("Нет"));

            FRateTotal += row->rate_percent;
            (civil ? FCivilRate : FMilitaryRate) += row->rate_percent;
            // Somebody on several rows is counted once, under the category of the first row read:
            // two halves held by person 7 add 100 to the rates and 1 to the persons.
            if (row->mid > 0 && !persons.contains(row->mid)) {
                persons.insert(row->mid);
                ++FPersonCount;
                ++(civil ? FCivilPersons : FMilitaryPersons);
            }
            if (row->id < 1)
                anyUnsaved = true;
            // The map takes over the row here, so the local pointer must not be used after this
            // line.
            m_rows.emplace(node, std::move(row));
        }
    } catch (...) {
        // Painting has to be switched on again before the error goes on, or the tree would stay
        // frozen; the signal blocker releases itself.
        GridPersonnel->setUpdatesEnabled(true);
        throw;
    }
    GridPersonnel->expandAll();
    // A row with a key below 1 hides the cancelling of an appointment for the whole tree, not just
    // for that row.
    btnCancelAppointment->setVisible(!anyUnsaved);
    enableAction(btnCancelAppointment, !anyUnsaved && !FReadOnly);
    if (hadFocus)
        if (QTreeWidgetItem *again = FindNodeById(focusedId)) {
            GridPersonnel->setCurrentItem(again);
            again->setSelected(true);
        }
    GridPersonnel->setUpdatesEnabled(true);
    // The former row may be gone, for instance deleted or merged into another, and then the first
    // row takes the focus.
    focusFirstWhenNone();
    if (QTreeWidgetItem *current = GridPersonnel->currentItem())
        GridPersonnel->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    // The signals were blocked, so the button states are brought up to date here.
    GridPersonnelChange();
}

void TPersonnelAssignmentFrame::GridPersonnelHeaderClick(int Column)
{
    if (Column < 0 || Column >= staffColCount)
        return;
    // A second click on the same column turns an ascending order into a descending one, a third
    // turns it back; another column starts ascending.
    const bool descending = Column == m_sortColumn && m_sortAscending;
    m_sortColumn = Column;
    m_sortAscending = !descending;
    GridPersonnel->header()->setSortIndicator(Column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The direction goes into every place of the tail: for the code column descending it gives
    // "cp.code DESC, cp.code2 DESC, cp.code3 DESC ".
    FOrderBy = xp::format(QString::fromUtf8(StaffOrderTails[Column]),
                          {descending ? QStringLiteral("DESC") : QStringLiteral("ASC")});
    LoadTree();
}

void TPersonnelAssignmentFrame::GridPersonnelChange()
{
    const TStaffRow *row = SelectedRow();
    // Without a selected stored row the listed buttons are off. Adding and copying positions and
    // btnCancelTransfer are not in the list and keep the state set elsewhere.
    const bool on = row && row->id >= 1 && !FReadOnly;
    for (TAdvGlowButton *b : {PersonnelEditButton, PersonnelEditButton1, PersonnelDeleteButton, PositionDeleteButton,
                              FamilyEditButton, PersonnelAddButton, DeputyAddButton, DeputyDeleteButton,
                              btnCancelAppointment, btnCancelDeputy, RestoreButton})
        enableAction(b, on);
}

void TPersonnelAssignmentFrame::NumNewPosKeyPress(QChar &Key)
{
    // With "12" in the box a further digit is dropped; keys that are not digits pass.
    if (Key.isDigit() && NumNewPos->cleanText().size() >= 2)
        Key = QChar();
}

void TPersonnelAssignmentFrame::NumNewPosChange()
{
    auto *edit = NumNewPos->findChild<QLineEdit *>();
    // Catches what does not come key by key, such as a paste: "125" is cut to "12". The blocker
    // keeps the spin box from reporting this change and starting the method again.
    if (edit && edit->text().size() > 2) {
        const QSignalBlocker quiet(NumNewPos);
        edit->setText(edit->text().left(2));
        edit->setCursorPosition(2);
    }
}

// --- access

void TPersonnelAssignmentFrame::SetReadOnly(bool Value)
{
    // The flag is kept as well as the button states, because later selection changes and reloads
    // set the buttons again and consult it.
    FReadOnly = Value;
    for (TAdvGlowButton *b : {PersonnelAddButton, PersonnelDeleteButton, DeputyAddButton, DeputyDeleteButton,
                              FamilyEditButton, CloneButton, PositionAddButton, PositionDeleteButton,
                              PersonnelEditButton, PersonnelEditButton1, btnCancelAppointment, btnCancelDeputy,
                              btnCancelTransfer, RestoreButton})
        enableAction(b, !Value);
}

bool TPersonnelAssignmentFrame::IsOwnerMember(qint32 OwnerId)
{
    // Besides answering, the call makes OwnerId the current unit.
    FOwnerId = OwnerId;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    QVariant count;
    // Counts in the work table, so the answer is about the rows loaded there, including changes
    // not saved yet.
    dataModule().GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from %s where %s=%d and mid=%d "),
                                                   {FWorkTable, FOwnerField, qint64(OwnerId),
                                                    qint64(user ? user->Mid : 0)}));
    return !xp::varIsEmptyOrNull(count) && xp::varToInt64(count) != 0;
}

// Returns 2 for editing, 1 for looking only and 0 when neither right applies. The administrator
// right works for any unit, the staff right only for members of the unit: with "Нет" for the
// administrator and "Полный" for the staff level, a member gets 2 and an outsider 0.
int TPersonnelAssignmentFrame::SetOwnerAndAccess(qint32 OwnerId)
{
    FOwnerId = OwnerId;
    const QString section = QStringLiteral("Справочники");
    const QString admin = AccessObjecLocal(section, QStringLiteral("Штат. Администратор"));
    const QString staff = AccessObjecLocal(section, QStringLiteral("Штат"));
    const QString full = QStringLiteral("Полный");
    const QString none = QStringLiteral("Нет");
    int mode = 0;
    if (staffFrameSameText(admin, full)) {
        mode = 2;
    } else {
        // The membership is asked only where the staff level can matter.
        const bool member = !staffFrameSameText(staff, none) && IsOwnerMember(OwnerId);
        if (member && staffFrameSameText(staff, full))
            mode = 2;
        else if (!staffFrameSameText(admin, none) || member)
            mode = 1;
    }
    // This can only take rights away: a frame that was made read-only earlier stays so even when
    // the result is 2.
    if (mode < 2)
        SetReadOnly(true);
    return mode;
}

void TPersonnelAssignmentFrame::MarkOwnerModified()
{
    // The owner is whatever window holds the frame; if that is not an edit form, nothing is
    // marked.
    if (auto *owner = qobject_cast<TxpEditForm *>(window()))
        owner->MarkModified();
}

// --- heads

qint32 TPersonnelAssignmentFrame::headOfCode(const QString &Code)
{
    try {
        const TStaffRow *found = nullptr;
        // The first match in tree order wins, so with several rows of the same code the current
        // sorting decides.
        for (QTreeWidgetItemIterator it(GridPersonnel); *it; ++it)
            if (const TStaffRow *row = RowOf(*it); row && row->short_code == Code) {
                found = row;
                break;
            }
        if (!found)
            return 0;
        QVariant mid;
        // The person is read again from the work tables, overrides included, instead of being
        // taken from the tree's copy.
        dataModule().GetValueFromSQLDef(
            mid,
            xp::format(QStringLiteral("SELECT d.mid FROM (%0:s) d WHERE d.mode=%1:d AND d.id = %2:d "),
                       {WorkStaffQuery(), qint64(FUnitKind), qint64(found->id)}),
            QVariant(qint32(0)));
        const qint32 person = xp::varIsEmptyOrNull(mid) ? 0 : qint32(xp::varToInt64(mid));
        // A head's code is written to the rows that the person holds in this unit as main
        // positions; combined ones keep their own code.
        if (person > 0)
            dataModule().ExecuteSQL(
                xp::format(QStringLiteral("UPDATE %s SET code=%s WHERE mid=%d AND not coalesce(pos_overlay,false);"),
                           {FWorkTable, SqlStringLiteral(Code), qint64(person)}));
        return person;
    } catch (const std::exception &e) {
        // The owner saves on with an empty head.
        TLogSystem::GetLogger(QStringLiteral("forms"))
            ->LogException(this, e, QStringLiteral("TPersonnelAssignmentFrame.GetHeadMid ") + Code);
        return 0;
    }
}

// The argument is not used: the row with code "010" is looked for in the loaded tree, so LoadTree
// must have run for the right unit.
qint32 TPersonnelAssignmentFrame::GetHeadMid(qint32)
{
    return headOfCode(QStringLiteral("010"));
}

qint32 TPersonnelAssignmentFrame::GetDeputyHeadMid(qint32)
{
    return headOfCode(QStringLiteral("020"));
}

// --- saving

void TPersonnelAssignmentFrame::AddPending(const QString &Statement)
{
    // One entry of whatever content is enough to make SaveStatements copy the work table back.
    FPending.append(Statement);
}

// For the lessons in sheids the original teacher is replaced by the deputy. With original 5 and
// deputy 8, {5,9} becomes {9,8}, and {5,8} becomes {8}. An empty tmpCPdep changes nothing.
QString TPersonnelAssignmentFrame::DeputyScheduleSQL()
{
    // A deputy who already teaches the lesson is not added a second time.
    return QStringLiteral("WITH sh AS ( \r\n  SELECT * FROM tmpCPdep) \r\nUPDATE qdm_schedule \r\n"
                          "SET teacher_mid = CASE WHEN sh.deputy_mid = ANY(teacher_mid) "
                          "THEN ARRAY_REMOVE(teacher_mid, sh.original_mid) "
                          "ELSE ARRAY_APPEND(ARRAY_REMOVE(teacher_mid, sh.original_mid), sh.deputy_mid) END \r\n"
                          "FROM sh \r\nWHERE sheid = ANY(sh.sheids); ");
}

// The unit's stored rows are deleted and the work table is inserted whole, so rows deleted there
// disappear from storage too. The select has no filter: the work table must hold this owner's rows
// only. A column missing from StaffCopyBackColumns loses its stored value at this point.
QString TPersonnelAssignmentFrame::BuildCopyBackSQL(const QString &TableName, const QString &KeyField,
                                                    const QString &OwnerField, const QString &WorkTable,
                                                    qint32 OwnerId)
{
    // Both column lists are the same, so the rows keep their keys.
    return xp::format(QStringLiteral("DELETE FROM %0:s WHERE %3:s = %5:d; \r\n"
                                     "INSERT INTO %0:s ( %1:s, %2:s, %3:s, %6:s) "
                                     "SELECT %1:s, %2:s, %3:s, %6:s "
                                     "FROM %4:s; "),
                      {TableName, KeyField, QStringLiteral("main_") + KeyField, OwnerField, WorkTable,
                       qint64(OwnerId), QLatin1String(StaffCopyBackColumns)});
}

// The order matters: the pending statements still change the work table, so the copy back has to
// come after them.
QStringList TPersonnelAssignmentFrame::SaveStatements() const
{
    // Without a pending entry the work table is not copied back, even if it was changed. That is
    // why actions that work directly on it add a mere SQL comment.
    if (FPending.isEmpty())
        return {};
    QStringList script = FPending;
    script << DeputyScheduleSQL();
    script << BuildCopyBackSQL(FTableName, FKeyField, FOwnerField, FWorkTable, FOwnerId);
    return script;
}

void TPersonnelAssignmentFrame::ApplyChanges()
{
    if (FPending.isEmpty())
        return;
    try {
        TxpTransaction::RunBatch(dataModule(), SaveStatements(), TxpTransaction::Upper(), QStringLiteral("\r\n"));
    } catch (const std::exception &e) {
        // RunBatch has rolled back: the connection is usable again.
        refuseFailedWrite(e);
    }
    // Reached on success only, because refuseFailedWrite ends by throwing; after a failure the
    // statements remain for another try.
    FPending.clear();
}

void TPersonnelAssignmentFrame::refuseFailedWrite(const std::exception &Error)
{
    // The changes wait for the next save, and the owner's save stops here
    // rather than passing for a success.
    ShowErrorReport(xp::format(QStringLiteral("Возникла ошибка (%s) при движении персонального состава\r\n%s"),
                               {staffFrameErrorClass(Error), xp::exceptionMessage(Error)}));
    throw EAbort();
}

void TPersonnelAssignmentFrame::SaveWithOwner(TxpEditForm &Owner, const std::function<void()> &OwnerRecord,
                                              const std::function<void()> &More)
{
    // Tells in the handler whose step failed: it is true just while the staff batch runs.
    bool staff = false;
    try {
        xp::record_form::SaveInOneTransaction(Owner, [&] {
            // The owner's row goes first and shares the transaction, so a failing staff batch
            // undoes it as well.
            OwnerRecord();
            staff = true;
            if (!FPending.isEmpty())
                TxpTransaction::RunBatch(dataModule(), SaveStatements(), TxpTransaction::Upper(), QStringLiteral("\r\n"));
            staff = false;
            if (More)
                More();
        });
    } catch (const std::exception &e) {
        // Errors of the owner's record or of More are not about staff and go on to the caller
        // unchanged.
        if (!staff)
            throw;
        // Rolled back with the owner's row before the box.
        refuseFailedWrite(e);
    }
    // Cleared after the transaction has ended well; More may still have failed after the batch,
    // and then the list is kept.
    FPending.clear();
}

void TPersonnelAssignmentFrame::DeleteAddedRows() {}

void TPersonnelAssignmentFrame::DeleteDeletedRows() {}

// Tells the user which positions do not add up to whole rates; it informs and refuses nothing.
// Rates of 50 and 25 give 0.75 and are listed, two halves give 1.00 and are not. The doubled
// percent sign is the escape for the SQL remainder operator.
void TPersonnelAssignmentFrame::CheckFractionalRates()
{
    // A slot without a rate is a full rate, as everywhere in the frame.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT r.name, TO_CHAR(r.pos_rate, '0.00') AS pos_rate FROM ("
                       "SELECT pos.name, SUM(COALESCE(cp.rate, 100)) / 100.0 AS pos_rate FROM (%0:s) cp "
                       "JOIN positions pos ON pos.pid = cp.positionid "
                       "WHERE cp.mode = %1:d AND cp.structid = %2:d GROUP BY pos.name) r "
                       "WHERE r.pos_rate %% 1 <> 0 ORDER BY r.name"),
        {WorkStaffQuery(), qint64(FUnitKind), qint64(FOwnerId)}));
    QString lines;
    for (q->First(); !q->Eof(); q->Next())
        lines += xp::format(QStringLiteral("%0:s, сумма ставок %1:s "), {q->Fields()[0]->AsString(), q->Fields()[1]->AsString()})
                 + QStringLiteral("\r\n");
    if (!lines.isEmpty())
        ShowInformation(QStringLiteral("Должности, сумма ставок которых не целые ") + QStringLiteral("\r\n") + lines);
}

// Forgets the collected changes in memory; the work tables are left as they are.
void TPersonnelAssignmentFrame::FreeLists()
{
    FPending.clear();
    FAddedIds.clear();
    FDeletedIds.clear();
    FReleasedMids.clear();
}

// --- position actions

QString TPersonnelAssignmentFrame::AddPositionSQL(const QString &WorkTable, const QString &OwnerField, qint32 OwnerId,
                                                  qint32 PositionId, const QString &KeyField)
{
    // The position's code is taken apart at the dots: '1.03.010' gives code3 1, code2 '03' and
    // code '010'. Missing parts become null, and so does a first part that is not a whole number,
    // where the cast would otherwise fail. RETURNING hands back the key drawn from the column's
    // default, so the table given must have one.
    return xp::format(
        QStringLiteral("insert into %0:s (%1:s, positionid, rate, pos_overlay, code, code2, code3, code4) select %2:d, "
                       "p.pid,  100 as rate,  false as pos_overlay, "
                       "NULLIF(split_part(p.main_position_code, '.', 3), '') as code, "
                       "NULLIF(split_part(p.main_position_code, '.', 2), '') as code2, "
                       "CASE WHEN split_part(p.main_position_code, '.', 1) ~ '^-?[0-9]+$' "
                       "THEN split_part(p.main_position_code, '.', 1)::integer END as code3, "
                       "CASE WHEN p.part_time_position_code ~ '^-?[0-9]+$' THEN p.part_time_position_code::integer END "
                       "as code4 "
                       "from positions p where p.pid IN (%3:s) RETURNING %4:s; "),
        {WorkTable, OwnerField, OwnerId, QString::number(PositionId), KeyField});
}

void TPersonnelAssignmentFrame::AddPositions()
{
    // The button's state stands for the permission, for callers that do not come through a click.
    if (!PositionAddButton->isEnabled())
        return;
    QString keys;
    if (!ShowPositionSelector(QString(), false, keys))
        return;
    MarkOwnerModified();
    for (const QString &part : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The selector returns its keys as one text; pieces that are not positive whole numbers
        // are passed over.
        bool ok = false;
        const qint32 pid = part.trimmed().toInt(&ok);
        if (!ok || pid <= 0)
            continue;
        // With keys "12,15" and 3 in the box, six rows are added, each holding a full vacant rate.
        for (int i = 0; i < NumNewPos->value(); ++i) {
            QVariant key;
            // The insert is run as a query for a value, because RETURNING yields the new key.
            dataModule().GetValueFromSQL(key, AddPositionSQL(FWorkTable, FOwnerField, FOwnerId, pid, FKeyField));
            if (!xp::varIsEmptyOrNull(key))
                FAddedIds << key.toInt();
        }
    }
    LoadTree();
    MarkOwnerModified();
    // The rows are in the work table already, so a SQL comment suffices: it makes the list
    // non-empty and thereby triggers the copy back.
    FPending << QStringLiteral("-- position added ");
}

void TPersonnelAssignmentFrame::DeletePosition()
{
    QTreeWidgetItem *node = GridPersonnel->currentItem();
    const TStaffRow *row = RowOf(node);
    if (!row)
        return;
    // A position has to be vacated before it can be deleted, otherwise the person would vanish
    // from the staff without a history row.
    if (!row->IsVacant()) {
        ShowWarning(QStringLiteral("На должность назначен сотрудник, удаление невозможно."));
        return;
    }
    // Rows of a split rate are not deleted singly, neither a main row with parts nor a part: the
    // group's rates would no longer add up to a full one.
    if (node->childCount() > 0 || row->main_id != 0) {
        ShowInformation(QStringLiteral("Перераспределите ставки, и запись будет удалена автоматически"));
        return;
    }
    // Copied now, since LoadTree below frees the row.
    const qint32 id = row->id;
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM %0:s \r\nWHERE %1:s = %2:d; "), {FWorkTable, FKeyField, id}));
    MarkOwnerModified();
    FDeletedIds << id;
    LoadTree();
    // An entry without effect of its own; the row disappears from storage when the table is copied
    // back.
    FPending << QStringLiteral("-- Position deleted ");
}

void TPersonnelAssignmentFrame::CloneButtonClick()
{
    const TStaffRow *row = SelectedRow();
    if (!row)
        return;
    // A part belongs to a group that makes up one full rate, and a copy would stand outside it.
    if (row->rate_percent < 100) {
        ShowInformation(QStringLiteral("Копировать можно только полные ставки "));
        return;
    }
    // Person, date, order, deputy and main row are left out of the columns, so the copy is a
    // vacant row of its own with a new key from the default.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(" INSERT INTO %0:s(%2:s, positionid, rate, pos_overlay, military_rank, vus, tariff, c_officer_level, "
                       "code, code2, code3, code4)  SELECT %2:s, positionid, rate, pos_overlay, military_rank, vus, tariff, "
                       "c_officer_level, code, code2, code3, code4 FROM %0:s WHERE %1:s = %3:d; "),
        {FWorkTable, FKeyField, FOwnerField, row->id}));
    FPending << QStringLiteral("-- Position copied ");
    LoadTree();
    MarkOwnerModified();
}

// Also reached by a double click, hence the check for read-only here.
void TPersonnelAssignmentFrame::PositionEdit()
{
    const TStaffRow *row = SelectedRow();
    if (!row || FReadOnly)
        return;
    TxpEditFormRef form = CreateEditForm(FWorkTable, FKeyField, this, QString(), row->id);
    if (!form)
        return;
    // The form is pointed at the work table and its key, so accepting it changes the temporary
    // row; the stored one follows with the owner's save.
    form->Table->SetTableName(FWorkTable);
    form->Table->KeyField = FKeyField;
    form->ShowModal();
    if (!form->Accepted)
        return;
    // The change is already in the work table, and this entry merely has it copied back.
    FPending << QStringLiteral("-- Position edited ");
    LoadTree();
    MarkOwnerModified();
}

// --- rate parts

QString TPersonnelAssignmentFrame::BuildRateSplitSQL(const QString &Table, const QString &KeyField,
                                                     const QString &OwnerField, const QString &MainField, qint32 Key,
                                                     qint32 Rate)
{
    // The remainder goes to a vacant part under the group's main row: one
    // full rate less the main row's rate and the rates of all its parts.
    return xp::format(
        QStringLiteral("UPDATE %0:s SET \r\n"
                       "rate = %5:d \r\n"
                       "WHERE %1:s = %4:d; \r\n"
                       "-- \r\n"
                       "WITH remaining AS ( \r\n"
                       "SELECT MIN(COALESCE(tm.%1:s, t.%1:s)) AS main_id, \r\n"
                       "100 - MIN(COALESCE(tm.rate, t.rate)) - SUM(COALESCE(ts.rate, 0)) AS remaining_rate \r\n"
                       "FROM %0:s t \r\n"
                       "LEFT JOIN %0:s tm ON tm.%1:s = t.%3:s \r\n"
                       "LEFT JOIN %0:s ts ON ts.%3:s = COALESCE(tm.%1:s, t.%1:s) \r\n"
                       "WHERE t.%1:s = %4:d) \r\n"
                       "INSERT INTO %0:s (%2:s, positionid, military_rank, vus, tariff, c_officer_level, "
                       "code, code2, code3, code4, pos_overlay, %3:s, rate) \r\n"
                       "SELECT m.%2:s, m.positionid, m.military_rank, m.vus, m.tariff, m.c_officer_level, "
                       "m.code, m.code2, m.code3, m.code4, m.pos_overlay, m.%1:s, r.remaining_rate \r\n"
                       "FROM remaining r \r\n"
                       "JOIN %0:s m ON m.%1:s = r.main_id \r\n"
                       "WHERE r.remaining_rate > 0; "),
        {Table, KeyField, OwnerField, MainField, qint64(Key), qint64(Rate)});
}

// Tidies up the row that a person has left. A full rate just becomes vacant; a part is merged into
// another vacant part of its group if there is one, and the group gets a new main row if it lost
// its own. It works on the work table at once and reads the tree's row, so Node must come from the
// current tree.
void TPersonnelAssignmentFrame::ReleaseVacatedPart(const QTreeWidgetItem *Node)
{
    const TStaffRow *row = RowOf(Node);
    if (!row)
        return;
    // The two keys span the group: the row left and, if it is a part, the main row above it.
    const qint32 left = row->id;
    const qint32 mainId = row->main_id;
    const QString main = QStringLiteral("main_") + FKeyField;
    TxpDataModule &dm = dataModule();
    // A full rate leaves nothing over for parts, so there is no group to look after.
    if (row->rate_percent == 100) {
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE %0:s SET mid = 0 WHERE %1:s = %2:d; "),
                                 {FWorkTable, FKeyField, qint64(left)}));
        return;
    }
    // A main row has no main id; 0 must not pull in every main row stored
    // with 0 instead of null.
    const QString members = mainId > 0 ? xp::format(QStringLiteral("%0:d, %1:d"), {qint64(left), qint64(mainId)})
                                       : QString::number(left);
    // Collects the rows that are one of the members or hang under one. With main row 10 and parts
    // 11 and 12, leaving 11 searches by 11 and 10 and finds 10, 11 and 12.
    QString group;
    dm.GetStringFromSQL(group, xp::format(QStringLiteral("SELECT STRING_AGG(DISTINCT %1:s::text, ',') FROM %0:s "
                                                         "WHERE %1:s IN (%3:s) OR %2:s IN (%3:s)"),
                                          {FWorkTable, FKeyField, main, members}));
    // Looks for another vacant row of the group, the one with the smallest key, to take over the
    // freed rate.
    QVariant other;
    if (!group.isEmpty())
        dm.GetValueFromSQLDef(other,
                              xp::format(QStringLiteral("SELECT %1:s FROM %0:s WHERE %1:s IN (%2:s) "
                                                        "AND COALESCE(mid, 0) = 0 AND %1:s <> %3:d "
                                                        "ORDER BY %1:s LIMIT 1"),
                                         {FWorkTable, FKeyField, group, qint64(left)}),
                              QVariant(qint32(0)));
    const qint32 vacant = xp::varIsEmptyOrNull(other) ? 0 : qint32(xp::varToInt64(other));
    // If part 12 is vacant with 25 and part 11 with 25 is left, 12 grows to 50 and 11 is deleted.
    // Without such a row the part stays and merely loses its person, date and order.
    if (vacant >= 1)
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE %0:s SET rate = rate + %3:d WHERE %1:s = %2:d; \r\n"
                                                "DELETE FROM %0:s WHERE %1:s = %4:d; "),
                                 {FWorkTable, FKeyField, qint64(vacant), qint64(row->rate_percent), qint64(left)}));
    else
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE %0:s SET mid = NULL, date = NULL, orderid = NULL "
                                                "WHERE %1:s = %2:d; "),
                                 {FWorkTable, FKeyField, qint64(left)}));
    if (group.isEmpty())
        return;

    // The group's main row before the change; it may be the very row that has just been deleted.
    const qint32 groupMain = mainId == 0 ? left : mainId;
    QVariant first;
    // A row without a main id comes first, as nulls lead a descending order, then the former main
    // row, then the smallest key. So an existing main row is kept, and if 10 was merged away, 11
    // follows it.
    dm.GetValueFromSQLDef(first,
                          xp::format(QStringLiteral("SELECT %1:s FROM %0:s WHERE %1:s IN (%3:s) "
                                                    "ORDER BY NULLIF(%2:s, 0) DESC, (%1:s = %4:d) DESC, %1:s LIMIT 1"),
                                     {FWorkTable, FKeyField, main, group, qint64(groupMain)}),
                          QVariant(left));
    const qint32 newMain = xp::varIsEmptyOrNull(first) ? left : qint32(xp::varToInt64(first));
    // The new main row loses its own reference and the rest are hung under it. Keys in the list
    // that were deleted meanwhile match nothing.
    if (newMain > 0 && newMain != groupMain)
        dm.ExecuteSQL(xp::format(QStringLiteral("-- Новая главная\r\n"
                                                "UPDATE %0:s SET %2:s = NULL WHERE %1:s = %3:d; \r\n"
                                                "-- Новые подчиненные\r\n"
                                                "UPDATE %0:s SET %2:s = %3:d WHERE %1:s IN (%4:s) AND %1:s <> %3:d; "),
                                 {FWorkTable, FKeyField, main, qint64(newMain), group}));
}

// --- deputies

namespace {

// When is a condition on the alias t and decides which period is meant. The columns are the same
// for current and future deputies, so EditDeputy can read either result.
QString deputyQuery(qint32 Kind, qint32 Id, const QString &When)
{
    return xp::format(QStringLiteral("SELECT COALESCE(positionid, 0) AS positionid, COALESCE(deputy_mid, 0) AS deputy_mid, "
                                     "deputy_date_start, deputy_date_end, deputy_type, deputy_orderid \r\n"
                                     "FROM (%0:s) t \r\nWHERE t.mode = %1:d AND t.id = %2:d AND %3:s"),
                      {TPersonnelAssignmentFrame::WorkStaffQuery(), qint64(Kind), qint64(Id), When});
}

// The lesson keys again as integers, nothing for an empty list.
QString deputyLessonList(const QString &Text)
{
    QStringList keys;
    for (const QString &part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Pieces that are not whole numbers are dropped, so "12, x,7" becomes "12,7" and fits into
        // an SQL array. An empty result is fine too, since the array is cast to int[].
        const qint64 key = part.trimmed().toLongLong(&ok);
        if (ok)
            keys << QString::number(key);
    }
    return keys.join(QLatin1Char(','));
}

// Null becomes an invalid date, which the callers test with isValid().
QDate deputyDate(TqdmQuery &Q, const char *Name)
{
    TField &f = staffField(Q, Name);
    return f.IsNull() ? QDate() : f.AsDateTime().date();
}

} // namespace

// An end that is missing or not later than the start counts as open: the CASE then yields now(),
// and every start in the past or present matches.
QString TPersonnelAssignmentFrame::CurrentDeputyQuery(qint32 Id) const
{
    return deputyQuery(FUnitKind, Id,
                       QStringLiteral("now() BETWEEN t.deputy_date_start AND CASE WHEN t.deputy_date_start < "
                                      "t.deputy_date_end THEN t.deputy_date_end ELSE now() END "));
}

QString TPersonnelAssignmentFrame::FutureDeputyQuery(qint32 Id) const
{
    return deputyQuery(FUnitKind, Id, QStringLiteral("t.deputy_date_start>now() "));
}

// Start chooses between the dialog for beginning and the one for ending a deputy. With Date given
// no dialog is shown: a deputy in effect is ended on that day, as needed when the holder leaves.
// The row is the selected one, and the tree is rebuilt at the end.
void TPersonnelAssignmentFrame::EditDeputy(bool Start, const std::optional<QDate> &Date)
{
    const TStaffRow *row = SelectedRow();
    if (!row)
        return;
    if (row->mid == 0) {
        ShowInformation(QStringLiteral("Нельзя назначить замещение, когда никто не назначен на должность"));
        return;
    }
    // Copies for use after the dialog and for the SQL.
    const qint32 id = row->id;
    const qint32 holder = row->mid;
    TxpDataModule &dm = dataModule();
    QVariant count;
    dm.GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from (%s) t "), {CurrentDeputyQuery(id)}));
    const bool current = !xp::varIsEmptyOrNull(count) && xp::varToInt64(count) != 0;
    // The silent way concerns a deputy who is in effect now; one planned for later is not ended by
    // it.
    if (Date && !current)
        return;
    // A current deputy is preferred, and a future one is offered for editing only when there is
    // none.
    const std::unique_ptr<TqdmQuery> q =
        dm.CreateDataSetFromSQL(current ? CurrentDeputyQuery(id) : FutureDeputyQuery(id));
    const bool found = !q->IsEmpty();
    // A start may begin from nothing, an ending needs a deputy to end.
    if (!Start && !found)
        return;
    // The stored values are kept next to the new ones, because the old history row is found by
    // them.
    qint32 oldDeputy = 0;
    qint32 oldOrder = 0;
    QDate oldStart;
    QDate oldEnd;
    QString oldType;
    if (found) {
        q->First();
        oldDeputy = staffInt(*q, "deputy_mid");
        oldOrder = staffInt(*q, "deputy_orderid");
        oldStart = deputyDate(*q, "deputy_date_start");
        oldEnd = deputyDate(*q, "deputy_date_end");
        oldType = staffText(*q, "deputy_type");
    }

    TxpDeputy2EditForm dialog(this);
    dialog.HolderMid = holder;
    dialog.PositionName = row->position;
    dialog.DeputyTypeText = oldType;
    dialog.DeputyMid = oldDeputy;
    dialog.DateStartText = oldStart.isValid() ? oldStart.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    dialog.DateEndText = oldEnd.isValid() ? oldEnd.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    dialog.OrderId = oldOrder;
    if (!Date) {
        if (Start)
            dialog.ShowStart();
        else
            dialog.ShowEnd();
        if (!dialog.Confirmed)
            return;
    } else {
        // The dialog is not opened here, so its inputs are filled by hand before the end date is
        // set and the values are read back.
        dialog.LoadInputs();
        dialog.eDateEnd->setDate(*Date);
    }

    const QString type = SqlStringLiteral(dialog.DeputyType());
    const QString start = dialog.DateStartSQL();
    const QString end = dialog.DateEndSQL();
    const QString lessons = deputyLessonList(dialog.Lessons);
    const qint64 deputy = dialog.Deputy();
    const qint64 order = dialog.Order();
    // The override makes the tree show the deputy at once. It also keeps the lesson keys and the
    // holder, which DeputyScheduleSQL needs at the save to exchange the teacher. Editing the row
    // again replaces the entry.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO tmpCPdep (id, \"mode\", deputy_mid, deputy_type, deputy_date_start, deputy_date_end, "
                       "deputy_orderid, sheids, original_mid) \r\n"
                       "VALUES (%0:d, %1:d, %2:d, %3:s, %4:s::date, %5:s::date, %6:d, ARRAY[%7:s]::int[], %8:d) \r\n"
                       "ON CONFLICT (id) DO UPDATE SET \"mode\" = %1:d, deputy_mid = %2:d, deputy_type = %3:s, "
                       "deputy_date_start = %4:s::date, deputy_date_end = %5:s::date, deputy_orderid = %6:d, "
                       "sheids = ARRAY[%7:s]::int[], original_mid = %8:d; "),
        {qint64(id), qint64(FUnitKind), deputy, type, start, end, order, lessons, qint64(holder)}));
    // The work table itself gets the deputy at the save, ahead of the copy back.
    FPending << xp::format(QStringLiteral("UPDATE %0:s \r\nSET deputy_type = %1:s, \r\ndeputy_mid = %2:d, \r\n"
                                          "deputy_date_start = %3:s, \r\ndeputy_date_end = %4:s, \r\n"
                                          "deputy_orderid = %5:d \r\nWHERE %6:s = %7:d; "),
                           {FWorkTable, type, deputy, start, end, order, FKeyField, qint64(id)});
    // The history row of the deputy being replaced goes by what it was
    // stored with, so a changed start date still finds it.
    FPending << xp::format(QStringLiteral("DELETE FROM deputy_history \r\nWHERE (dep_type = %0:d) AND (mid = %1:d) "
                                          "AND (date_start = %2:s) AND (orderid = %3:d); "),
                           {qint64(FUnitKind), qint64(oldDeputy), TxpDeputy2EditForm::SqlDate(oldStart),
                            qint64(oldOrder)});
    // Written after the deletion of the old row, so a repeated edit ends with a single history row
    // for the deputy instead of two.
    FPending << xp::format(QStringLiteral("INSERT INTO deputy_history \r\n"
                                          "(id_position, dep_type, mid, date_start, date_end, orderid, deputy_type, sheids) \r\n"
                                          "SELECT \r\n%0:d, %1:d, %2:d, %3:s::date, %4:s::date, %5:d, %6:s, "
                                          "ARRAY[%7:s]::int[]; "),
                           {qint64(id), qint64(FUnitKind), deputy, start, end, order, type, lessons});
    LoadTree();
    MarkOwnerModified();
}

void TPersonnelAssignmentFrame::btnCancelDeputyClick()
{
    // This action ends by saving the owner form, which would store the other changes along with
    // it.
    if (!FPending.isEmpty()) {
        ShowInformation(QStringLiteral("Перед отменой замещения сохраните или отмените все остальные изменения"));
        return;
    }
    const TStaffRow *row = SelectedRow();
    if (!row)
        return;
    const qint32 id = row->id;
    TxpDataModule &dm = dataModule();
    qint32 deputy = 0;
    qint32 order = 0;
    QDate start;
    {
        // If no deputy is in effect now, the person and order stay 0 and the date stays invalid;
        // the statements below are still added.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(CurrentDeputyQuery(id));
        if (!q->IsEmpty()) {
            q->First();
            deputy = staffInt(*q, "deputy_mid");
            order = staffInt(*q, "deputy_orderid");
            start = deputyDate(*q, "deputy_date_start");
        }
    }
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmpCPdep \r\nSET deputy_type = '', \r\ndeputy_date_start = NULL, \r\n"
                                            "deputy_date_end = NULL, \r\ndeputy_orderid = 0 \r\nWHERE id = %0:d;"),
                             {qint64(id)}));
    FPending << xp::format(QStringLiteral("UPDATE %0:s \r\nSET deputy_type = NULL, \r\ndeputy_mid = NULL, \r\n"
                                          "deputy_date_start = NULL, \r\ndeputy_date_end = NULL, \r\n"
                                          "deputy_orderid = NULL \r\nWHERE %1:s = %2:d; "),
                           {FWorkTable, FKeyField, qint64(id)});
    // The history row is identified by person, start and order, so these were read before the row
    // is cleared.
    FPending << xp::format(QStringLiteral("DELETE FROM deputy_history \r\nWHERE (dep_type = %0:d) AND (mid = %1:d) "
                                          "AND (date_start = %2:s) AND (orderid = %3:d); "),
                           {qint64(FUnitKind), qint64(deputy), TxpDeputy2EditForm::SqlDate(start), qint64(order)});
    ShowInformation(QStringLiteral("Замещение отменено"));
    // Saves at once: the cancelling does not wait for the user to save the form.
    if (auto *owner = qobject_cast<TxpEditForm *>(window()))
        owner->SaveButtonClick();
}

// --- people moving through the rows

namespace {

// The kinds as vw_divisions numbers them: 0 division, 1 cathedra, 2 faculty.
const TStaffKindInfo &staffKindOfDivisionKind(int Kind)
{
    // The view and the frame number the kinds differently: 1 in the view picks entry 2, and 2
    // picks entry 1. Other values count as a division.
    return StaffKinds[Kind == 1 ? 2 : Kind == 2 ? 1 : 0];
}

// The six updates that clear the person as a unit head.
QStringList staffHeadClearing(qint32 Person)
{
    QStringList list;
    // A statement changes just the units where the person still holds that office, so they can be
    // run for anybody.
    for (const char *head :
         {"UPDATE faculty set \"AssistantDean\" = null WHERE \"AssistantDean\" = %0:d; ",
          "UPDATE faculty set dean = 0 WHERE dean = %0:d; ",
          "UPDATE faculty set \"EducationYearChief\" = 0 WHERE \"EducationYearChief\" = %0:d; ",
          "UPDATE faculty set \"EducationYearOfficer\" = 0 WHERE \"EducationYearOfficer\" = %0:d; ",
          "UPDATE cathedras set \"Chief\" = 0 WHERE \"Chief\" = %0:d; ",
          "UPDATE struct_divisions set f_director_mid = 0 WHERE f_director_mid = %0:d; "})
        list << xp::format(QString::fromUtf8(head), {qint64(Person)});
    return list;
}

// The day comes from the program's clock, not from the database server.
QString staffToday()
{
    return SqlStringLiteral(xp::today().toString(QStringLiteral("yyyy-MM-dd")));
}

// The position linked to Position by its part-time code, 0 when none.
qint32 staffLinkedPosition(qint32 Position)
{
    QVariant linked;
    dataModule().GetValueFromSQL(linked, xp::format(QStringLiteral("SELECT p2.pid FROM positions p  JOIN positions p2 ON "
                                                                   "p2.main_position_code = p.part_time_position_code "
                                                                   "WHERE p.pid=%d"),
                                                    {qint64(Position)}));
    return xp::varIsEmptyOrNull(linked) ? 0 : qint32(xp::varToInt64(linked));
}

// The history row of a move to or from the linked position L, tied to the
// person's latest history row for the position in the edited unit; Units
// picks the units of vw_divisions (" IN (codes)" or "=code").
QString staffLinkedMoveSQL(qint32 Linked, const QString &Units, qint32 OwnerId, qint32 Mode, qint32 Position,
                           qint32 Person)
{
    // PostgreSQL binds | tighter than =, so sdid is compared with the unit's key joined with its
    // flag. max() returns a row even when nothing matches, so the move is recorded then as well,
    // with a null linked_move. A mode outside 0 to 2 takes the flag of entry 0.
    return xp::format(QStringLiteral("INSERT INTO xp_teacher_stag (post,structpodr,linked_move,sdid,positionid) "
                                     "SELECT pos.name, dep.name, st.xp_key, dep.id, pos.pid FROM positions pos,vw_divisions dep, "
                                     "(SELECT max(xp_key) as xp_key FROM xp_teacher_stag WHERE sdid=%2:d | %3:d AND "
                                     "positionid=%4:d AND mid=%5:d AND linked_move IS NULL) st WHERE pos.pid=%0:d AND "
                                     "dep.id%1:s; "),
                      {qint64(Linked), Units, qint64(OwnerId), qint64(StaffKinds[Mode < 0 || Mode > 2 ? 0 : Mode].Flag),
                       qint64(Position), qint64(Person)});
}

} // namespace

// The staff of the whole institution: the work rows for the edited kind, the stored rows for
// everything else. The result is still a format text and has to be filled in with the edited kind
// and unit.
QString TPersonnelAssignmentFrame::InstitutionStaffQuery()
{
    QStringList selects;
    for (const TStaffKindInfo &k : StaffKinds) {
        // The mode is joined on as text, so that the placeholders %0:d and %1:d survive for the
        // caller's own formatting.
        const QString mode = QString::number(k.Mode);
        selects << staffRowSelect(k, k.Work, true) + QStringLiteral("WHERE %0:d = ") + mode + QLatin1Char(' ');
        // For kind 1 and unit 3 this leaves out the stored rows of faculty 3, which the work table
        // replaces, and keeps those of other faculties and other kinds.
        selects << staffRowSelect(k, k.Stored, true) + QStringLiteral("WHERE CASE WHEN %0:d = ") + mode +
                       QStringLiteral(" THEN dp.") + QLatin1String(k.Owner) + QStringLiteral(" <> %1:d ELSE 1 = 1 END ");
    }
    return selects.join(QStringLiteral("\r\nunion\r\n"));
}

// Puts a person on a row, or with Person 0 takes the holder off, in tmpCP and in the work table
// together. tmpCP has no unique key, so the update is followed by an insert that runs only where
// no entry exists. Date goes into the SQL as it stands and must be a ready literal.
QString TPersonnelAssignmentFrame::PersonOverrideSQL(qint32 Person, qint32 Row, qint32 Kind, const QString &Date,
                                                     const QString &WorkTable, const QString &KeyField)
{
    return xp::format(QStringLiteral("UPDATE tmpCP SET mid = nullif(%0:d,0), adate = %3:s WHERE id = %1:d and mode=%2:d; "
                                     "INSERT INTO tmpCP (mid, id, mode, adate) SELECT nullif(%0:d,0), %1:d, %2:d, %3:s::date "
                                     "WHERE NOT EXISTS (SELECT 1 FROM tmpCP WHERE id = %1:d AND mode = %2:d); \r\n"
                                     "UPDATE %4:s SET mid = NULLIF(%0:d, 0), date = %3:s WHERE %5:s = %1:d; "),
                      {qint64(Person), qint64(Row), qint64(Kind), Date, WorkTable, KeyField});
}

QString TPersonnelAssignmentFrame::OtherPositionsQuery(qint32 Person, qint32 Position)
{
    // The first three selects read the work tables with their overrides, so moves not yet saved
    // count.
    QStringList selects;
    for (const TStaffKindInfo &k : StaffKinds)
        selects << xp::format(
            QStringLiteral("SELECT %0:d AS mode, dp.positionid, pos.name, dp.pos_overlay, "
                           "to_char(COALESCE(dp.rate / 100.0), '0.99') AS rate, u.%5:s AS title "
                           "FROM %1:s dp LEFT JOIN tmpCP t ON t.id = dp.%2:s AND t.mode = %0:d "
                           "JOIN positions pos ON pos.pid = dp.positionid "
                           "LEFT JOIN %3:s u ON u.%4:s = dp.%6:s "
                           "WHERE (CASE WHEN t.id IS NOT NULL THEN t.mid ELSE dp.mid END) = %7:d AND dp.positionid <> %8:d"),
            {qint64(k.Mode), QLatin1String(k.Work), QLatin1String(k.Key), QLatin1String(k.UnitTable),
             QLatin1String(k.UnitKey), QLatin1String(k.UnitName), QLatin1String(k.Owner), qint64(Person),
             qint64(Position)});
    // The stored staff of the units that are not loaded.
    selects << xp::format(
        QStringLiteral("SELECT CASE d.kind WHEN 1 THEN 2 WHEN 2 THEN 1 ELSE 0 END AS mode, s.positionid, pos.name, "
                       "NOT s.is_main AS pos_overlay, to_char(COALESCE(s.rate / 100.0), '0.99') AS rate, d.name AS title "
                       "FROM vw_staff s JOIN vw_divisions d ON d.id = s.depid JOIN positions pos ON pos.pid = s.positionid "
                       "WHERE s.mid = %0:d AND s.positionid <> %1:d "
                       "AND CASE d.kind "
                       "WHEN 0 THEN s.depid - 268435456 NOT IN (SELECT sdid FROM tmp_division_personnel) "
                       "WHEN 1 THEN s.depid - 536870912 NOT IN (SELECT cid FROM tmp_cathedra_personnel) "
                       "ELSE s.depid NOT IN (SELECT facultyid FROM tmp_faculty_personnel) END"),
        {qint64(Person), qint64(Position)});
    // The parts do not overlap: the last select passes over units that have rows in a work table,
    // otherwise a position would be listed twice.
    return selects.join(QStringLiteral("\r\nUNION ALL\r\n"));
}

// Refuses to let a person go who is in a group with the is_sec_admin mark. Action 1 is a dismissal
// and 3 a transfer to another place, each with its own warning; another value is refused without a
// message.
bool TPersonnelAssignmentFrame::CheckSecurityAdmin(int Action, qint32 Person)
{
    QVariant count;
    dataModule().GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from permission_groups pg  join "
                                                                  "permission2mid p on p.pmid=pg.pmid where p.mid=%d "
                                                                  "and is_sec_admin<>0 "),
                                                   {qint64(Person)}));
    if (xp::varIsEmptyOrNull(count) || xp::varToInt64(count) == 0)
        return true;
    if (Action == 1)
        ShowWarning(QStringLiteral("Увольнение пользователя с ролью \"Администратор безопасности информации\" невозможно. "
                                   "Сначала необходимо исключить из роли"));
    else if (Action == 3)
        ShowWarning(QStringLiteral("Перевод пользователя с ролью \"Администратор безопасности информации\" невозможно. "
                                   "Сначала необходимо исключить из роли"));
    return false;
}

// Takes the person out of lessons from Date on. Returns false if the person's lessons before and
// after that day hang on one schedule variant, because that variant cannot serve both.
bool TPersonnelAssignmentFrame::ClearTeacherSchedule(qint32 Person, const QDate &Date)
{
    const QString date = SqlStringLiteral(Date.toString(QStringLiteral("yyyy-MM-dd")));
    QString weeks;
    // Looks for a variant taught by the person in a week before Date and again in a later week
    // from Date on; the first such pair is named in the warning.
    dataModule().GetStringFromSQL(
        weeks, xp::format(QStringLiteral("SELECT concat_ws(' и ',w1.week_name,w2.week_name) "
                                         "FROM vw_schedule v1 JOIN qdm_weeks w1 ON w1.week_id = v1.week_id "
                                         "JOIN vw_schedule v2 ON v2.sh_var_id = v1.sh_var_id "
                                         "JOIN qdm_weeks w2 ON w2.week_id = v2.week_id "
                                         "WHERE %0:d = ANY(v1.teacher_mid) AND v1.lesson_date >= %1:s::date "
                                         "AND %0:d = ANY(v2.teacher_mid) AND v2.lesson_date < %1:s::date "
                                         "AND w2.wend_date < w1.wstart_date "
                                         "ORDER BY w1.wstart_date, w2.wstart_date LIMIT 1"),
                          {qint64(Person), date}));
    if (!weeks.isEmpty()) {
        ShowWarning(QStringLiteral("Пересечение вариантов расписания по неделяи: ") + weeks);
        return false;
    }
    // With the rest of the dismissal at the owner's save, so that a
    // cancelled owner form leaves the lessons as they are.
    FPending << xp::format(QStringLiteral("update qdm_schedule s set teacher_mid=array_remove(s.teacher_mid, %0:d) "
                                          "from vw_schedule v where v.sheid=s.sheid and %0:d =any(s.teacher_mid) and "
                                          "v.lesson_date>=%1:s; "),
                           {qint64(Person), date});
    return true;
}

// Collects what the leaving actions need from the selected row and returns false for a vacant one.
// Position is not filled in here; confirmLeave does that.
bool TPersonnelAssignmentFrame::selectedHeldRow(THeldRow &Row)
{
    Row.Node = GridPersonnel->currentItem();
    const TStaffRow *row = RowOf(Row.Node);
    if (!row || row->IsVacant() || row->id < 0)
        return false;
    Row.Id = row->id;
    Row.Deputy = row->deputy;
    // The person is read from the work tables, so an earlier move in the same session is taken
    // into account.
    Row.Person = rowPerson(Row.Id);
    return true;
}

std::unique_ptr<TxpPersonnelEditForm> TPersonnelAssignmentFrame::confirmLeave(qint32 Action, const QString &Refusal,
                                                                             const QString &Question, THeldRow &Row)
{
    // Checks that need no input come first, so the user does not fill in a form that is going to
    // be refused. A null result means that a check or the user stopped the action, and nothing has
    // been changed in the tables.
    if (!selectedHeldRow(Row) || !CheckSecurityAdmin(Action, Row.Person))
        return nullptr;
    // Kept in a member because the later steps of the move need to know whether the post was a
    // combined one, after the row itself has changed.
    FMovedRowOverlay = rowOverlay(Row.Id);
    Row.Position = rowPosition(Row.Id);
    // A main position cannot be left while the person holds others; a combined one can.
    if (!FMovedRowOverlay && refuseWhileOtherPositions(Row.Person, Row.Position, Refusal))
        return nullptr;
    auto form = std::make_unique<TxpPersonnelEditForm>(this);
    prepareMovementForm(*form, Action, Row.Id);
    // The lessons are examined after the dialog, since the order's date decides which of them are
    // affected.
    if (form->ShowModal() != mrOk || !releaseLessons(Row.Person, form->edOrderDate->Date(), Question))
        return nullptr;
    return form;
}

qint32 TPersonnelAssignmentFrame::rowPerson(qint32 Id)
{
    QVariant mid;
    // The key is filtered together with the frame's mode; 0 is returned for a vacant row and for
    // one not found.
    dataModule().GetValueFromSQLDef(mid, xp::format(QStringLiteral("SELECT d.mid FROM (%0:s) d WHERE d.mode=%1:d AND "
                                                                   "d.id = %2:d "),
                                                    {WorkStaffQuery(), qint64(FUnitKind), qint64(Id)}),
                                    QVariant(qint32(0)));
    return xp::varIsEmptyOrNull(mid) ? 0 : qint32(xp::varToInt64(mid));
}

bool TPersonnelAssignmentFrame::rowOverlay(qint32 Id)
{
    QString overlay;
    dataModule().GetStringFromSQL(overlay, xp::format(QStringLiteral("SELECT coalesce(pos_overlay,false)::text FROM %0:s "
                                                                     "WHERE %1:s = %2:d"),
                                                      {FWorkTable, FKeyField, qint64(Id)}));
    // PostgreSQL writes a boolean as 'true' or 'false'. A missing row leaves the text empty and
    // counts as not combined.
    return overlay == QStringLiteral("true");
}

qint32 TPersonnelAssignmentFrame::rowPosition(qint32 Id)
{
    QVariant pos;
    dataModule().GetValueFromSQL(pos, xp::format(QStringLiteral("SELECT positionid FROM %0:s WHERE %1:s = %2:d"),
                                                 {FWorkTable, FKeyField, qint64(Id)}));
    return xp::varIsEmptyOrNull(pos) ? 0 : qint32(xp::varToInt64(pos));
}

void TPersonnelAssignmentFrame::prepareMovementForm(TxpPersonnelEditForm &Form, qint32 Action, qint32 Id) const
{
    // The actions used in the frame are 0 for an appointment, 1 for a dismissal, 2 for a transfer
    // within the institution and 3 for one to another place.
    Form.Action = Action;
    Form.UnitKind = FUnitKind;
    Form.UnitId = FOwnerId;
    Form.SlotId = Id;
}

// Returns true when the action must stop, after naming the other positions with their units.
bool TPersonnelAssignmentFrame::refuseWhileOtherPositions(qint32 Person, qint32 Position, const QString &Refusal)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(OtherPositionsQuery(Person, Position));
    if (q->IsEmpty())
        return false;
    QString text = Refusal + QStringLiteral("\r\n");
    for (q->First(); !q->Eof(); q->Next())
        text += QStringLiteral("\r\n") + staffText(*q, "name") + QStringLiteral(" (") + staffText(*q, "title") +
                QStringLiteral(")");
    ShowWarning(text);
    return true;
}

bool TPersonnelAssignmentFrame::releaseLessons(qint32 Person, const QDate &Day, const QString &Question)
{
    QString lesson;
    // True means that no lessons stand in the way. Otherwise the lesson found goes into the
    // question, and a yes still has to pass ClearTeacherSchedule, which may refuse.
    if (CheckTransferTeacher(Person, xp::dateTimeToDays(QDateTime(Day, QTime())), lesson))
        return true;
    return ConfirmYesNo(xp::format(Question, {lesson})) && ClearTeacherSchedule(Person, Day);
}

// Returns true when the tree has been rebuilt, so the caller must look its node up again.
// EditDeputy works on the selected row as the tree last read it, so the holder still has to be in
// that copy: call this before reloading the tree.
bool TPersonnelAssignmentFrame::endRowDeputy(const QString &Deputy, const QDate &Day)
{
    if (Deputy.isEmpty())
        return false;
    ShowInformation(xp::format(QStringLiteral("Замещение \"%0:s\" будет прекращено той же датой"), {Deputy}));
    EditDeputy(false, Day);
    return true;
}

qint32 TPersonnelAssignmentFrame::transferTargetPosition(qint32 Kind, qint32 Unit, qint32 Row)
{
    // The first formatting fills the placeholders that InstitutionStaffQuery leaves open, so the
    // target may lie in the edited unit or in another one.
    const QString staff = xp::format(InstitutionStaffQuery(), {qint64(FUnitKind), qint64(FOwnerId)});
    QVariant pos;
    dataModule().GetValueFromSQLDef(pos, xp::format(QStringLiteral("select positionid from (%0:s) t where mode=%1:d and "
                                                                   "structid=%3:d and id = %2:d;"),
                                                    {staff, qint64(Kind), qint64(Row), qint64(Unit)}),
                                    QVariant(qint32(0)));
    return xp::varIsEmptyOrNull(pos) ? 0 : qint32(xp::varToInt64(pos));
}

void TPersonnelAssignmentFrame::targetWorkTable(qint32 Kind, QString &Table, QString &Key) const
{
    // The target's key belongs to the work table of its kind: for another kind
    // the edited unit's table may hold a row of the same key.
    const TStaffKindInfo &k = StaffKinds[Kind < 0 || Kind > 2 ? 0 : Kind];
    // A kind outside 0 to 2 is treated as a division, but the edited kind uses the frame's own
    // table.
    Table = Kind == FUnitKind ? FWorkTable : QLatin1String(k.Work);
    Key = Kind == FUnitKind ? FKeyField : QLatin1String(k.Key);
}

void TPersonnelAssignmentFrame::overrideTransferRows(qint32 Id, qint32 Kind, qint32 Row, qint32 Person,
                                                     const QString &Date)
{
    QString targetWork, targetKey;
    targetWorkTable(Kind, targetWork, targetKey);
    TxpDataModule &dm = dataModule();
    // The old row is emptied before the new one is filled; should both be the same row, the person
    // remains on it.
    dm.ExecuteSQL(PersonOverrideSQL(0, Id, FUnitKind, Date, FWorkTable, FKeyField));
    dm.ExecuteSQL(PersonOverrideSQL(Person, Row, Kind, Date, targetWork, targetKey));
}

// Offers a post that is linked to the one just given, through the part-time code, and fills it
// too. The statements go to Pending and run at the owner's save. The appointment itself stands
// even if there is no such post, no vacancy or no choice.
void TPersonnelAssignmentFrame::AssignLinkedPosition(qint32 Mode, qint32 OwnerId, qint32 Person, qint32 Position,
                                                     qint32 Order, QStringList &Pending)
{
    TxpDataModule &dm = dataModule();
    const qint32 l = staffLinkedPosition(Position);
    if (l == 0)
        return;
    QString name;
    dm.GetStringFromSQL(name, xp::format(QStringLiteral("SELECT concat_ws(' ', p.main_position_code,p.name) FROM positions p "
                                                        "WHERE p.pid = %d"),
                                         {qint64(l)}));
    // A vacant row has no person: null or 0.
    QStringList vacant;
    // Searches the work tables of all three kinds for vacant combined rows of the linked position
    // and marks them with the unit's code, as vw_divisions knows it.
    for (const TStaffKindInfo &k : StaffKinds)
        vacant << xp::format(QStringLiteral("SELECT %0:s | %1:d AS code, rate FROM %2:s WHERE positionid = %3:d AND "
                                            "coalesce(pos_overlay, false) AND COALESCE(mid, 0) = 0 AND COALESCE(mid, 0) <> %4:d"),
                             {QLatin1String(k.Owner), qint64(k.Flag), QLatin1String(k.Work), qint64(l), qint64(Person)});
    const QString candidates =
        QStringLiteral("SELECT d.id, d.type_name AS \"Вид\", d.name AS \"Подразделение\", "
                       "COALESCE(x.rate, 100) / 100.0 AS \"Ставка\" FROM (") +
        vacant.join(QStringLiteral(" UNION ALL ")) +
        QStringLiteral(") x JOIN vw_divisions d ON d.id = x.code GROUP BY d.id, d.type_name, d.name, COALESCE(x.rate, 100) "
                       "ORDER BY 3 DESC,1,2");
    // With no vacancy the user is not asked at all.
    if (dm.CreateDataSetFromSQL(candidates)->IsEmpty())
        return;
    QString picked;
    if (!SelectValues(candidates, QStringLiteral("vw_divisions"), QStringLiteral("id"), this, QVariant(), picked,
                      QString(), xp::format(QStringLiteral("Связанная должность (%s), выберите назначение"), {name}),
                      false, false, 0, QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    const qint64 code = picked.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    QVariant kind;
    dm.GetValueFromSQL(kind, xp::format(QStringLiteral("SELECT kind FROM vw_divisions WHERE id = %d"), {code}));
    if (xp::varIsEmptyOrNull(kind))
        return;
    const TStaffKindInfo &k = staffKindOfDivisionKind(int(xp::varToInt64(kind)));
    // Removes the kind's flag: 0x20000005 becomes unit 5 of the table that the kind has named.
    const qint64 unit = code & 0x0FFFFFFF;
    // The unit's vacant combined row of the position with the smallest key.
    qint32 row = 0;
    qint32 rate = 100;
    bool overlay = true;
    // Rate and overlay are read along, as the insert below needs them if the update does not place
    // the person.
    if (!dm.GetRowFromSQL(xp::format(QStringLiteral("SELECT %0:s, COALESCE(rate, 100), coalesce(pos_overlay, false) FROM %1:s "
                                                    "WHERE %2:s = %3:d AND positionid = %4:d AND coalesce(pos_overlay, false) "
                                                    "AND COALESCE(mid, 0) = 0 ORDER BY %0:s LIMIT 1"),
                                     {QLatin1String(k.Key), QLatin1String(k.Work), QLatin1String(k.Owner), unit, qint64(l)}),
                          {&row, &rate, &overlay}))
        return;
    const QString today = staffToday();
    // Whether the row is vacant is tested again when the statement runs, so a holder who came in
    // between is not overwritten.
    Pending << xp::format(QStringLiteral("update %0:s set   mid = %3:d,   date = %4:s,   orderid = %5:d "
                                         "where COALESCE(mid, 0) = 0 and %1:s = %6:d and %2:s = %7:d; "),
                          {QLatin1String(k.Work), QLatin1String(k.Key), QLatin1String(k.Owner), qint64(Person), today,
                           qint64(Order), qint64(row), unit});
    Pending << staffLinkedMoveSQL(l, QStringLiteral(" IN (") + QString::number(code) + QLatin1Char(')'), OwnerId, Mode,
                                  Position, Person);
    // A fallback for the update: it adds a row just when the person does not hold the linked
    // position in the unit by then.
    Pending << xp::format(QStringLiteral("INSERT INTO %0:s (%1:s, positionid, mid, date, orderid, rate, pos_overlay) "
                                         "SELECT %2:d, %3:d, %4:d, %5:s::date, %6:d, %7:d, %8:s WHERE NOT EXISTS "
                                         "(SELECT 1 FROM %0:s WHERE %1:s = %2:d AND positionid = %3:d AND mid = %4:d); "),
                          {QLatin1String(k.Work), QLatin1String(k.Owner), unit, qint64(l), qint64(Person), today,
                           qint64(Order), qint64(rate), overlay ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
}

// The counterpart for leaving a post: whatever combined rows of the linked position the person
// holds are given up, in all three kinds.
void TPersonnelAssignmentFrame::ReleaseLinkedPosition(qint32 Mode, qint32 OwnerId, qint32 Person, qint32 Position,
                                                      qint32 Order, QStringList &Pending)
{
    Q_UNUSED(Order);
    TxpDataModule &dm = dataModule();
    const qint32 l = staffLinkedPosition(Position);
    if (l == 0)
        return;
    for (const TStaffKindInfo &k : StaffKinds) {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT %0:s AS id, %1:s AS unit FROM %2:s WHERE positionid = %3:d AND mid = %4:d "
                                      "AND coalesce(pos_overlay, false) ORDER BY %0:s"),
                       {QLatin1String(k.Key), QLatin1String(k.Owner), QLatin1String(k.Work), qint64(l), qint64(Person)}));
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 id = staffInt(*q, "id");
            const qint64 unit = staffInt(*q, "unit");
            // The code of the unit in vw_divisions, for the history row.
            const qint64 code = unit | k.Flag;
            Pending << xp::format(QStringLiteral("update %0:s set mid = null, date = null, orderid = null where %1:s = %2:d; "),
                                  {QLatin1String(k.Work), QLatin1String(k.Key), id});
            // The vacated row is deleted if the unit has another row of the position. With two
            // rows one remains; a single one stays as a vacancy.
            Pending << xp::format(QStringLiteral("delete from %0:s where %1:s = %3:d and (select count(*)  from %0:s where "
                                                 "positionid = %4:d  and %2:s = %5:d )> 1; "),
                                  {QLatin1String(k.Work), QLatin1String(k.Key), QLatin1String(k.Owner), id, qint64(l), unit});
            Pending << staffLinkedMoveSQL(l, QLatin1Char('=') + QString::number(code), OwnerId, Mode, Position, Person);
        }
    }
}

// --- appointment and dismissal

void TPersonnelAssignmentFrame::AppointPerson()
{
    const TStaffRow *row = SelectedRow();
    // An occupied row is not offered: its holder has to leave first.
    if (!row || !row->IsVacant())
        return;
    const qint32 id = row->id;
    TxpPersonnelEditForm form(this);
    prepareMovementForm(form, 0, id);
    if (form.ShowModal() != mrOk)
        return;
    TxpDataModule &dm = dataModule();
    const qint32 person = TxpPersonnelEditForm::Tag(form.edPerson);
    const qint32 order = TxpPersonnelEditForm::Tag(form.edOrder);
    const QString date = SqlStringLiteral(form.edOrderDate->Date().toString(QStringLiteral("yyyy-MM-dd")));
    // The type is stored only for a combined post for which one was chosen, otherwise it is NULL.
    const QString overlayType =
        form.IsOverlay && form.OverlayType >= 0 ? QString::number(form.OverlayType) : QStringLiteral("NULL");
    dm.ExecuteSQL(xp::format(QStringLiteral("update %0:s set mid = %3:d, date = %4:s, orderid = %5:d, pos_overlay = %8:s, "
                                            "pos_overlay_type = %9:s where %1:s = %6:d and %2:s = %7:d;"),
                             {FWorkTable, FKeyField, FOwnerField, qint64(person), date, qint64(order), qint64(id),
                              qint64(FOwnerId), form.IsOverlay ? QStringLiteral("'TRUE'") : QStringLiteral("'FALSE'"),
                              overlayType}));
    const qint32 position = rowPosition(id);
    // The override goes along with the row, so that queries built on staffRowSelect do not prefer
    // an older entry for it.
    dm.ExecuteSQL(PersonOverrideSQL(person, id, FUnitKind, date, FWorkTable, FKeyField));
    // If the person takes 60 of a full rate, the row is set to 60 and a vacant part with the
    // remaining 100 - 60 = 40 is added under it. With the full 100 nothing remains and no part is
    // added.
    dm.ExecuteSQL(BuildRateSplitSQL(FWorkTable, FKeyField, FOwnerField, FMainField, id, form.NewRate));
    // Reads back what the row now says; the text is empty when the row is not found, and then
    // neither branch for true or false applies.
    QString overlay;
    dm.GetStringFromSQL(overlay, xp::format(QStringLiteral("SELECT coalesce(pos_overlay,false)::text FROM %0:s WHERE "
                                                           "positionid=%3:d AND %2:s=%4:d AND %1:s = %5:d"),
                                            {FWorkTable, FKeyField, FOwnerField, qint64(position), qint64(FOwnerId),
                                             qint64(id)}));
    // Only a main position becomes the position of the personal file; a combined one leaves the
    // file as it is.
    if (overlay == QStringLiteral("false"))
        FPending << xp::format(QStringLiteral("update xp_personal_file set   \"Position\" = %d,   workstatus = 'Работает' "
                                              "where mid = %d; "),
                               {qint64(position), qint64(person)});
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO tmpPF (pid, mid) VALUES (%d, %d);"),
                             {qint64(position), qint64(person)}));
    // Runs at the save and reads the person, date and order from the work row, before it is copied
    // back. The inner join on orders means that without an order no history row is written.
    FPending << xp::format(
        QStringLiteral("INSERT INTO xp_teacher_stag (name, osnovanie, mid, datebeginstag, post, structpodr, sdid, positionid, "
                       "idorder, is_overlay) SELECT 'Назначение на должность', concat('№ ', o.ordernum, ' от ', "
                       "to_char(o.orderdate, 'DD.MM.YYYY')), w.mid, w.date, pos.name, u.%4:s, %5:d | %6:d, w.positionid, "
                       "w.orderid, %7:s FROM %0:s w JOIN %1:s u ON u.%2:s = w.%3:s JOIN positions pos ON pos.pid = w.positionid "
                       "JOIN orders o ON o.idorder = w.orderid WHERE w.positionid = %8:d AND w.%3:s = %5:d AND w.mid = %9:d; "),
        {FWorkTable, FOwnerTable, FOwnerKeyField, FOwnerField, FOwnerNameField, qint64(FOwnerId), qint64(FUnitFlag),
         overlay == QStringLiteral("true") ? QStringLiteral("true") : QStringLiteral("false"), qint64(position),
         qint64(person)});
    AssignLinkedPosition(FUnitKind, FOwnerId, person, position, order, FPending);
    QVariant teachers;
    dm.GetValueFromSQL(teachers, xp::format(QStringLiteral("SELECT COUNT(pid) FROM teachers WHERE mid = %0:d; "),
                                            {qint64(person)}));
    // A person gets an entry in teachers once, however many posts follow.
    if (xp::varIsEmptyOrNull(teachers) || xp::varToInt64(teachers) == 0)
        FPending << xp::format(QStringLiteral("INSERT INTO teachers (mid) VALUES (%0:d); "), {qint64(person)});
    LoadTree();
    MarkOwnerModified();
}

void TPersonnelAssignmentFrame::DismissPerson()
{
    THeldRow held;
    // The checks, the dialog and the lessons are handled there; from here on the dismissal goes
    // through.
    const std::unique_ptr<TxpPersonnelEditForm> form =
        confirmLeave(1,
                     QStringLiteral("Невозможно уволить сотрудника с основной должности, так как он остаётся на "
                                    "должности по совмещению "),
                     QStringLiteral("Невозможно уволить сотрудника, поскольку он включен в список (%s). "
                                    "Очистить расписание?"),
                     held);
    if (!form)
        return;
    const qint32 person = held.Person;
    const qint32 position = held.Position;
    const QDate day = form->edOrderDate->Date();
    const qint32 order = TxpPersonnelEditForm::Tag(form->edOrder);
    const QVariant reasonKey = form->edReason->currentData();
    // A reason left open is stored as 0.
    const qint32 reason = xp::varIsEmptyOrNull(reasonKey) ? 0 : reasonKey.toInt();
    const QString date = SqlStringLiteral(day.toString(QStringLiteral("yyyy-MM-dd")));
    TxpDataModule &dm = dataModule();
    // The names are read now: a vacated part may be merged away before the save.
    QString post;
    QString unit;
    dm.GetStringFromSQL(post, xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %d"), {qint64(position)}));
    dm.GetStringFromSQL(unit, xp::format(QStringLiteral("SELECT %0:s FROM %1:s WHERE %2:s = %3:d"),
                                         {FOwnerNameField, FOwnerTable, FOwnerKeyField, qint64(FOwnerId)}));
    // The values are written into the statement now; from orders just the order's number and date
    // are read at the save, and without that order no history row arises.
    FPending << xp::format(
        QStringLiteral("INSERT INTO xp_teacher_stag (name, osnovanie, mid, dateendstag, post, structpodr, fire_reason, sdid, "
                       "positionid, idorder, is_overlay) SELECT 'Увольнение с должности', concat('№ ', o.ordernum, ' от ', "
                       "to_char(o.orderdate, 'DD.MM.YYYY')), %0:d, %1:s::date, %2:s, %3:s, %4:d, %5:d | %6:d, %7:d, "
                       "o.idorder, %8:s FROM orders o WHERE o.idorder = %9:d; "),
        {qint64(person), date, SqlStringLiteral(post), SqlStringLiteral(unit), qint64(reason), qint64(FOwnerId),
         qint64(FUnitFlag), qint64(position), FMovedRowOverlay ? QStringLiteral("true") : QStringLiteral("false"),
         qint64(order)});
    // Leaving a main position ends the employment: the file is marked, the rights are removed, the
    // account is blocked and offices as head of a unit are cleared. Leaving a combined post
    // touches none of these.
    if (!FMovedRowOverlay) {
        FPending << QStringLiteral("update xp_personal_file set \"Position\" = 0, workstatus = 'Уволен' where mid = ") +
                        QString::number(person) + QStringLiteral("; ");
        FPending << xp::format(QStringLiteral("DELETE FROM permission2mid WHERE mid = %0:d; "), {qint64(person)});
        const TxpUserInfo *user = xpApp().GetUserInfo();
        FPending << xp::format(QStringLiteral("UPDATE people SET blocked = 1, date_blocked = NOW(), block_mid = %1:d "
                                              "WHERE mid = %0:d; "),
                               {qint64(person), qint64(user ? user->Mid : 0)});
        FPending << staffHeadClearing(person);
    }
    // Unquoted names are folded to lower case in PostgreSQL, so this is the table created as
    // tmpPF. Position 0 records that the person has none.
    dm.ExecuteSQL(xp::format(QStringLiteral("insert into tmppf (pid, mid) values (0, %d); "), {qint64(person)}));
    ReleaseLinkedPosition(FUnitKind, FOwnerId, person, position, order, FPending);
    // Person 0 is turned into null, which makes the row vacant in the work tables; the tree still
    // shows the holder until it is reloaded.
    dm.ExecuteSQL(PersonOverrideSQL(0, held.Id, FUnitKind, date, FWorkTable, FKeyField));
    // The deputy ends while the row is still there: a vacated part is merged
    // away next. Ending it rebuilds the tree, so the row is found again.
    QTreeWidgetItem *node = held.Node;
    if (endRowDeputy(held.Deputy, day))
        node = FindNodeById(held.Id);
    // With a null node, when the row is no longer in the tree, this does nothing.
    ReleaseVacatedPart(node);
    FReleasedMids << person;
    LoadTree();
    MarkOwnerModified();
}

// --- transfers

namespace {

QString staffDateLiteral(const QDate &Date)
{
    return SqlStringLiteral(Date.toString(QStringLiteral("yyyy-MM-dd")));
}

QDate staffIsoDate(const QString &Text)
{
    // The first ten characters are taken, so a time after the date does no harm; an empty text
    // gives an invalid date.
    return QDate::fromString(Text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// More than 7 calendar days before today.
bool staffTooOld(const QDate &Date)
{
    // Exactly 7 days back still passes, 8 do not. An invalid date never counts as too old, so no
    // question is asked for it.
    return Date.isValid() && Date.daysTo(xp::today()) > 7;
}

// A piece of SQL that expects the orders table under the alias o. Cancelling an appointment
// compares a text built the same way, so both must keep the same form.
const QString staffOrderText = QStringLiteral("concat('№ ', o.ordernum, ' от ', to_char(o.orderdate, 'DD.MM.YYYY'))");

} // namespace

void TPersonnelAssignmentFrame::saveAndCloseOwner()
{
    auto *owner = qobject_cast<TxpEditForm *>(window());
    if (!owner)
        return;
    // An exception from the save leaves the method here, and the form stays open with its changes.
    owner->SaveData();
    // What there was to save is saved, so closing must not ask again.
    owner->CloseWithoutQuestion = true;
    owner->close();
}

// Adds the statements that put the person on the target row in the stored tables, in the personal
// file and in the history. They run at the save, in this order, because the history row is read
// from the target row that the first one has filled.
void TPersonnelAssignmentFrame::appendTransferTarget(qint32 Kind, qint32 Unit, qint32 Row, qint32 Person,
                                                     qint32 Position, const QString &Date, qint32 Order)
{
    const TStaffKindInfo &k = StaffKinds[Kind < 0 || Kind > 2 ? 0 : Kind];
    // A vacant row may keep person 0 after its holder left: it is as vacant as a null one.
    FPending << xp::format(QStringLiteral("update %0:s set   mid = %3:d,   date = %4:s,   orderid = %5:d "
                                          "where COALESCE(mid, 0) = 0 and %1:s = %6:d and %2:s = %7:d; "),
                           {QLatin1String(k.Stored), QLatin1String(k.Key), QLatin1String(k.Owner), qint64(Person), Date,
                            qint64(Order), qint64(Row), qint64(Unit)});
    // For a faculty or cathedra a row is added if the person has none for the position in that
    // unit, which is the case when the update met no vacant row. It takes rate and overlay from
    // the target row.
    if (k.Mode != 0)
        FPending << xp::format(
            QStringLiteral("insert into %0:s (%2:s, positionid, mid, date, orderid,rate,pos_overlay) select %3:d, p.pid, "
                           "%5:d, %6:s, %7:d, dp2.rate,dp2.pos_overlay from positions p left outer join %0:s dp on "
                           "dp.positionid = p.pid and dp.%2:s = %3:d and dp.mid = %5:d left outer join %0:s dp2 on "
                           "dp2.%1:s = %8:d where p.pid = %4:d and dp.%1:s is null; "),
            {QLatin1String(k.Stored), QLatin1String(k.Key), QLatin1String(k.Owner), qint64(Unit), qint64(Position),
             qint64(Person), Date, qint64(Order), qint64(Row)});
    // A combined post moved into a division leaves the personal file and the history alone.
    if (k.Mode == 0 && FMovedRowOverlay)
        return;
    // The personal file follows the new position and the status says that the person works.
    FPending << xp::format(QStringLiteral("update xp_personal_file set   \"Position\" = %d,   workstatus = 'Работает' "
                                          "where mid = %d; "),
                           {qint64(Position), qint64(Person)});
    const bool overlay = k.Mode != 0 && FMovedRowOverlay;
    // The flag of the kind is joined to the unit's key, so the history holds the code of
    // vw_divisions. The order is left-joined here: a transfer without one is still recorded.
    FPending << xp::format(
        QStringLiteral("INSERT INTO xp_teacher_stag (name, osnovanie, mid, datebeginstag, post, structpodr, sdid, positionid, "
                       "idorder, is_overlay) SELECT 'Перевод', %0:s, %1:d, w.date, pos.name, u.%2:s, w.%3:s | %4:d, "
                       "w.positionid, w.orderid, %5:s FROM %6:s w JOIN %7:s u ON u.%8:s = w.%3:s "
                       "JOIN positions pos ON pos.pid = w.positionid LEFT JOIN orders o ON o.idorder = w.orderid "
                       "WHERE w.%9:s = %10:d; "),
        {staffOrderText, qint64(Person), QLatin1String(k.UnitName), QLatin1String(k.Owner), qint64(k.Flag),
         overlay ? QStringLiteral("true") : QStringLiteral("false"), QLatin1String(k.Stored), QLatin1String(k.UnitTable),
         QLatin1String(k.UnitKey), QLatin1String(k.Key), qint64(Row)});
    if (k.Mode == 2)
        dataModule().ExecuteSQL(
            xp::format(QStringLiteral("INSERT INTO tmpPF(pid,mid) VALUES(%d,%d); "), {qint64(Position), qint64(Person)}));
}

// Moves a person to another row, in the same unit or elsewhere in the institution. The old row is
// emptied and the target overridden in the work tables at once, while stored rows of other units
// wait for the save.
void TPersonnelAssignmentFrame::TransferPerson()
{
    THeldRow held;
    if (!selectedHeldRow(held))
        return;
    QTreeWidgetItem *node = held.Node;
    const qint32 id = held.Id;
    const QString deputy = held.Deputy;
    const qint32 person = held.Person;
    TxpDataModule &dm = dataModule();
    // Remembered before anything changes; appendTransferTarget consults it when it decides on the
    // file and the history.
    FMovedRowOverlay = rowOverlay(id);

    TxpPersonnelEditForm form(this);
    prepareMovementForm(form, 2, id);
    if (form.ShowModal() != mrOk)
        return;
    // With nothing chosen the index is -1, which is taken as a division.
    const qint32 kind = form.edStructureUnitType->currentIndex() < 0 ? 0 : form.edStructureUnitType->currentIndex();
    const qint32 unit = TxpPersonnelEditForm::Tag(form.edStructureUnit);
    const qint32 target = TxpPersonnelEditForm::Tag(form.edPosition);
    const QDate day = form.edOrderDate->Date();
    const QString date = staffDateLiteral(day);
    const qint32 order = TxpPersonnelEditForm::Tag(form.edOrder);
    const bool overlay = form.IsOverlay;
    const QString overlayType = overlay && form.OverlayType >= 0 ? QString::number(form.OverlayType) : QStringLiteral("NULL");
    // Read through the staff of the whole institution, since the target may belong to a unit that
    // is not loaded.
    const qint32 position = transferTargetPosition(kind, unit, target);

    dm.ExecuteSQL(xp::format(QStringLiteral("update %0:s set mid = null, date = null, orderid = null where %1:s = %2:d; "),
                             {FWorkTable, FKeyField, qint64(id)}));
    const TStaffKindInfo &k = StaffKinds[kind > 2 ? 0 : kind];
    // Both kind and unit must match: a unit of another kind may have the same key.
    const bool inside = kind == FUnitKind && unit == FOwnerId;
    const QString overlaySql = QStringLiteral("UPDATE %0:s SET pos_overlay = %3:s, pos_overlay_type = %4:s WHERE %1:s = %2:d; ");
    const QString overlayFlag = overlay ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (inside) {
        // Within the edited unit the split belongs in the work table, because the copy back
        // replaces the stored rows of that unit. For another unit the stored table is changed
        // instead, by the pending statements below.
        dm.ExecuteSQL(BuildRateSplitSQL(FWorkTable, FKeyField, FOwnerField, FMainField, target, form.NewRate));
    } else {
        FPending << BuildRateSplitSQL(QLatin1String(k.Stored), QLatin1String(k.Key), QLatin1String(k.Owner),
                                      QLatin1String(k.Main), target, form.NewRate);
        FPending << xp::format(overlaySql, {QLatin1String(k.Stored), QLatin1String(k.Key), qint64(target), overlayFlag,
                                            overlayType});
    }
    overrideTransferRows(id, kind, target, person, date);
    QString targetWork, targetKey;
    targetWorkTable(kind, targetWork, targetKey);
    // The work row gets the overlay too, so that the tree and the copy back agree with what was
    // chosen.
    dm.ExecuteSQL(xp::format(overlaySql, {targetWork, targetKey, qint64(target), overlayFlag, overlayType}));
    // Added after the split of the target's rate, so the stored row already has its new rate when
    // the person is put on it.
    appendTransferTarget(kind, unit, target, person, position, date, order);
    // As for a transfer to a new place: the deputy first, then the part merged.
    if (endRowDeputy(deputy, day))
        node = FindNodeById(id);
    // The row left is tidied up last; it may be merged into another part and disappear.
    ReleaseVacatedPart(node);
    LoadTree();
    MarkOwnerModified();
}

void TPersonnelAssignmentFrame::TransferToNewPlace()
{
    THeldRow held;
    // The same course as for a dismissal, with its own action number and texts.
    const std::unique_ptr<TxpPersonnelEditForm> form =
        confirmLeave(3,
                     QStringLiteral("Невозможно перевести сотрудника с основной должности, так как он остаётся на "
                                    "должности по совмещению "),
                     QStringLiteral("Невозможно перевести сотрудника, поскольку он включен в список (%s). "
                                    "Очистить расписание?"),
                     held);
    if (!form)
        return;
    QTreeWidgetItem *node = held.Node;
    const qint32 id = held.Id;
    const qint32 person = held.Person;
    const qint32 position = held.Position;
    const QDate day = form->edOrderDate->Date();
    const QString date = staffDateLiteral(day);
    const qint32 order = TxpPersonnelEditForm::Tag(form->edOrder);
    // The new place lies outside the institution, so it goes into the history as a text and
    // without a unit code.
    const QString place = form->edStructureOutUnit->Text();
    TxpDataModule &dm = dataModule();
    // The names are read now: the row left may be merged away before the save.
    QString post;
    dm.GetStringFromSQL(post, xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %d"), {qint64(position)}));
    FPending << xp::format(
        QStringLiteral("INSERT INTO xp_teacher_stag (name, osnovanie, mid, dateendstag, post, structpodr, positionid, idorder, "
                       "is_overlay) SELECT 'Перевод к новому месту службы', %0:s, %1:d, %2:s::date, %3:s, %4:s, %5:d, "
                       "o.idorder, %6:s FROM orders o WHERE o.idorder = %7:d; "),
        {staffOrderText, qint64(person), date, SqlStringLiteral(post), SqlStringLiteral(place), qint64(position),
         FMovedRowOverlay ? QStringLiteral("true") : QStringLiteral("false"), qint64(order)});
    FPending << QStringLiteral("update xp_personal_file set \"Position\" = 0, workstatus = 'Переведен к новому месту "
                               "службы' where mid = ") +
                    QString::number(person) + QStringLiteral("; ");
    // Takes the holder off the row in the work tables, as the following merge looks for vacant
    // parts there.
    dm.ExecuteSQL(PersonOverrideSQL(0, id, FUnitKind, date, FWorkTable, FKeyField));
    // Addresses the row by its key; if the row has been merged away by then, nothing matches.
    FPending << xp::format(QStringLiteral("update %0:s set mid = null, date = null, orderid = null where %1:s = %2:d;"),
                           {FWorkTable, FKeyField, qint64(id)});
    // Ending the deputy rebuilds the tree: the old item is gone, and its
    // address may now belong to another row.
    if (endRowDeputy(held.Deputy, day))
        node = FindNodeById(id);
    ReleaseVacatedPart(node);
    LoadTree();
    // The row being left is still stored, so a single stored position is this one.
    QVariant count;
    dm.GetValueFromSQL(count, xp::format(QStringLiteral("select count(1) from vw_staff s join positions p on p.pid = s.positionid "
                                                        "where s.mid = %0:d"),
                                         {qint64(person)}));
    // More than one stored position means that the person still has a post here and keeps rights
    // and account. With a single one the person leaves altogether, so the rights go, the account
    // is blocked and offices as head are cleared.
    if (!xp::varIsEmptyOrNull(count) && xp::varToInt64(count) == 1) {
        FPending << QStringLiteral("update xp_personal_file set workstatus = 'Переведен к новому месту службы' where mid = ") +
                        QString::number(person) + QStringLiteral("; ");
        FPending << QStringLiteral("delete from permission2mid where mid = ") + QString::number(person) +
                        QStringLiteral("; ");
        const TxpUserInfo *user = xpApp().GetUserInfo();
        FPending << xp::format(QStringLiteral("update people set \"blocked\" = 1, block_mid = %0:d, date_blocked = %1:s "
                                              "where mid = %2:d; "),
                               {qint64(user ? user->Mid : 0), staffToday(), qint64(person)});
        FPending << staffHeadClearing(person);
    }
    FPending << xp::format(QStringLiteral("update xp_personal_file set \"Position\" = 0 where mid = %0:d and \"Position\" = %1:d; "),
                           {qint64(person), qint64(position)});
    LoadTree();
    MarkOwnerModified();
}

// --- corrections

void TPersonnelAssignmentFrame::btnCancelAppointmentClick()
{
    // The action ends by saving and closing the form, so other changes have to be settled
    // beforehand.
    if (!FPending.isEmpty()) {
        ShowInformation(QStringLiteral("Перед отменой назначения сохраните или отмените все остальные изменения"));
        return;
    }
    const TStaffRow *row = SelectedRow();
    if (!row || row->IsVacant() || row->id <= 0)
        return;
    const qint32 id = row->id;
    TxpDataModule &dm = dataModule();
    const qint32 person = rowPerson(id);
    qint32 position = 0;
    QString positionName, unitName, orderText;
    bool overlay = false;
    // The unit, position, overlay and order as the work row has them, for comparison with the
    // history record below.
    dm.GetRowFromSQL(xp::format(QStringLiteral("SELECT w.positionid, pos.name AS position_name, u.%0:s AS div_name, "
                                               "coalesce(w.pos_overlay, false) AS pos_overlay, "
                                               "concat('№ ', o.ordernum, ' от ', to_char(o.orderdate, 'DD.MM.YYYY')) as ordernum "
                                               "FROM %1:s w JOIN %2:s u ON u.%3:s = w.%4:s "
                                               "JOIN positions pos ON pos.pid = w.positionid "
                                               "LEFT JOIN orders o ON o.idorder = w.orderid WHERE w.%5:s = %6:d"),
                                {FOwnerNameField, FWorkTable, FOwnerTable, FOwnerKeyField, FOwnerField, FKeyField,
                                 qint64(id)}),
                     {&position, &positionName, &unitName, &overlay, &orderText});

    qint32 historyKey = 0;
    {
        // The latest record of the same sort, combined or main, since a person may have both side
        // by side.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT s.xp_key,s.osnovanie,s.name, s.datebeginstag, coalesce(p.name,s.post) as post, "
                           "coalesce(d.name,s.structpodr) as structpodr FROM xp_teacher_stag s "
                           "LEFT JOIN positions p ON p.pid = s.positionid LEFT JOIN vw_divisions d ON d.id = s.sdid "
                           "WHERE s.mid = %d and is_overlay=%s ORDER BY xp_key DESC LIMIT 1;"),
            {qint64(person), overlay ? QStringLiteral("'true'") : QStringLiteral("'false'")}));
        // A person without any such record can still have the appointment cancelled; historyKey
        // then stays 0 and no history row is deleted.
        if (!q->IsEmpty()) {
            q->First();
            const QString basis = staffText(*q, "osnovanie");
            const QString name = staffText(*q, "name");
            const QString post = staffText(*q, "post");
            const QString unit = staffText(*q, "structpodr");
            // The record must belong to this very appointment: position, kind of record, unit and
            // order are compared in turn, and the first difference stops the action before
            // anything is changed.
            if (post != positionName) {
                ShowWarning(xp::format(QStringLiteral("Запись о назначении не последняя в истории (должность): %s и %s, "
                                                      "приказ %s"),
                                       {positionName, post, basis}));
                return;
            }
            if (name != QStringLiteral("Прием") && name != QStringLiteral("Назначение на должность")) {
                ShowWarning(xp::format(QStringLiteral("Невозможно отменить %s"), {name}));
                return;
            }
            if (unit != unitName) {
                ShowWarning(xp::format(QStringLiteral("Запись о назначении не последняя в истории (подразделение): %s и %s "),
                                       {unitName, unit}));
                return;
            }
            if (basis != orderText) {
                ShowWarning(xp::format(QStringLiteral("Номера приказов не совпадают: %s и %s "), {orderText, basis}));
                return;
            }
            TField &begin = staffField(*q, "datebeginstag");
            const QDate started = begin.IsNull() ? QDate() : begin.AsDateTime().date();
            // An old appointment is not refused, merely asked about.
            if (staffTooOld(started) &&
                !ConfirmYesNo(QStringLiteral("Назначение сделано СЛИШКОМ ДАВНО: ") +
                              started.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("\r\n\r\n") +
                              QStringLiteral("Всё равно отменить?")))
                return;
            historyKey = staffInt(*q, "xp_key");
        }
    }

    try {
        // Both updates succeed together or not at all; leaving the block without Commit undoes
        // them.
        TxpTransaction tx(dm, TxpTransaction::Upper());
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmpcp SET mid=null WHERE id = %1:d;INSERT INTO tmpcp(mode,pid,id) "
                                                "SELECT %2:d, %0:d, %1:d WHERE %1:d NOT IN (SELECT id FROM tmpCP);"),
                                 {qint64(FOwnerId), qint64(id), qint64(FUnitKind)}));
        // Notes position 0 for the person, updating an existing entry or adding one if there is
        // none.
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmppf SET pid=0 WHERE mid=%0:d; insert into tmppf (pid, mid) "
                                                "SELECT 0, %0:d WHERE %0:d NOT IN (SELECT mid FROM tmppf); "),
                                 {qint64(person)}));
        tx.Commit();
    } catch (const std::exception &e) {
        // The work tables are rolled back before the box: a query sent
        // while it is open would land in the failed transaction.
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {staffFrameErrorClass(e), xp::exceptionMessage(e)}));
        return;
    }
    if (historyKey > 0)
        FPending << QStringLiteral("DELETE FROM xp_teacher_stag WHERE xp_key = ") + QString::number(historyKey) +
                        QStringLiteral(";");
    FPending << QStringLiteral("UPDATE xp_personal_file SET \"Position\" = 0 WHERE mid = ") + QString::number(person) +
                    QStringLiteral(";");
    FPending << xp::format(QStringLiteral("UPDATE %0:s SET mid = NULL, date = NULL WHERE %1:s = %2:d;"),
                           {FWorkTable, FKeyField, qint64(id)});
    ShowInformation(QStringLiteral("Назначение отменено"));
    // The statements are stored right away, and the form closes because its tree no longer
    // matches.
    saveAndCloseOwner();
}

void TPersonnelAssignmentFrame::btnCancelTransferClick()
{
    QTreeWidgetItem *node = GridPersonnel->currentItem();
    const TStaffRow *row = RowOf(node);
    if (!row || row->IsVacant() || row->id < 0)
        return;
    // The history record looked at below is the person's latest of either sort, and undoing it is
    // offered for a main position.
    if (!row->main_position) {
        ShowInformation(QStringLiteral("Невозможно отменить перевод, так как должность не основная"));
        return;
    }
    const qint32 id = row->id;
    const QString rowPosition = row->position;
    TxpDataModule &dm = dataModule();
    const qint32 person = rowPerson(id);
    // The unit's code in vw_divisions, to be compared with sdid of the history.
    const qint64 code = qint64(FOwnerId) | qint64(FUnitFlag);

    QString kindName, posName, beginText, orderName;
    qint32 sdid = 0, order = 0;
    // Just the newest record can be undone, as later ones would build on it. It must be a
    // transfer, into this unit and to this position; otherwise a message tells what is different.
    if (!dm.GetRowFromSQL(xp::format(QStringLiteral("SELECT ts.name AS ts_name, pos.name AS pos_name, ts.sdid, "
                                                    "to_char(ts.datebeginstag, 'YYYY-MM-DD'), ts.idorder, o.nir_name "
                                                    "FROM xp_teacher_stag ts LEFT JOIN positions pos ON pos.pid = ts.positionid "
                                                    "LEFT JOIN orders o ON o.idorder = ts.idorder WHERE ts.mid = %0:d "
                                                    "ORDER BY ts.xp_key DESC LIMIT 1"),
                                     {qint64(person)}),
                          {&kindName, &posName, &sdid, &beginText, &order, &orderName})) {
        ShowInformation(QStringLiteral("Не найдена запись в стаже о переводе. "));
        return;
    }
    if (kindName != QStringLiteral("Перевод")) {
        ShowInformation(QStringLiteral("Последняя запись в стаже не о переводе. "));
        return;
    }
    const QDate begin = staffIsoDate(beginText);
    if (staffTooOld(begin) &&
        !ConfirmYesNo(QStringLiteral("Перевод сделан СЛИШКОМ ДАВНО: ") + begin.toString(QStringLiteral("dd.MM.yyyy")) +
                      QStringLiteral("\r\n\r\n") + QStringLiteral("Всё равно отменить?")))
        return;
    if (qint64(sdid) != code) {
        ShowInformation(QStringLiteral("Последняя запись в штате не относится к текущему подразделению. "));
        return;
    }
    if (posName != rowPosition) {
        ShowInformation(QStringLiteral("Последняя запись в штате о должности ") + posName + QStringLiteral(", ") +
                        QStringLiteral("а выделена ") + rowPosition);
        return;
    }
    // False after the check above, so appendTransferTarget does not return before its history
    // statement, which the deletion at the end counts on.
    FMovedRowOverlay = !row->main_position;

    TxpPersonnelEditForm form(this);
    // The transfer form serves for choosing the place to return to. Date and order are taken over
    // from the transfer being undone and hidden, since no new order is involved.
    prepareMovementForm(form, 2, id);
    form.ClearOrder = false;
    form.edOrderDate->setDate(begin);
    form.edOrder->setText(orderName);
    TxpPersonnelEditForm::SetTag(form.edOrder, order);
    form.edOrderDate->setVisible(false);
    form.edOrder->setVisible(false);
    if (form.ShowModal() != mrOk)
        return;
    const qint32 kind = form.edStructureUnitType->currentIndex() < 0 ? 0 : form.edStructureUnitType->currentIndex();
    const qint32 unit = TxpPersonnelEditForm::Tag(form.edStructureUnit);
    const qint32 target = TxpPersonnelEditForm::Tag(form.edPosition);

    {
        // The newest two records: the first is the transfer, the second tells where the person was
        // before.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT ts.sdid, vd.\"name\" AS division_name, pos.\"name\" AS pos_name "
                           "FROM xp_teacher_stag ts LEFT JOIN vw_divisions vd ON vd.id = ts.sdid "
                           "LEFT JOIN positions pos ON pos.pid = ts.positionid WHERE ts.mid = %0:d "
                           "ORDER BY ts.xp_key DESC LIMIT 2"),
            {qint64(person)}));
        // With a single record there is nothing to compare the choice with; the user is told so
        // and the action goes on.
        if (q->RecordCount() == 1) {
            ShowInformation(QStringLiteral("Не найдена запись в стаже предшествующая отменяемому переводу. Стаж заполнен "
                                           "некорректно. "));
        } else if (q->RecordCount() > 1) {
            q->First();
            q->Next();
            // Strips the kind's flag, so 0x20000005 becomes 5 and can be compared with the unit
            // chosen in the form.
            const qint32 before = staffInt(*q, "sdid") & ~(0x10000000 | 0x20000000);
            // The history is a hint, not a rule: a different unit or position is accepted after a
            // question.
            if (before != unit &&
                !ConfirmYesNo(QStringLiteral("Предпоследняя запись в стаже была о подразделении ") +
                              staffText(*q, "division_name") + QStringLiteral("\r\n\r\n") + QStringLiteral("Продолжить? ")))
                return;
            if (form.edPosition->Text() != staffText(*q, "pos_name") &&
                !ConfirmYesNo(QStringLiteral("Предпоследняя запись в стаже была о должности ") + staffText(*q, "pos_name") +
                              QStringLiteral("\r\n\r\n") + QStringLiteral("Продолжить? ")))
                return;
        }
    }

    const QString date = staffDateLiteral(begin);
    const qint32 position = transferTargetPosition(kind, unit, target);
    FPending << xp::format(QStringLiteral("update %0:s set mid = null, date = null, orderid = null where %1:s = %2:d; "),
                           {FWorkTable, FKeyField, qint64(id)});
    // The way back is done like a transfer: the current row is emptied and the chosen one filled.
    overrideTransferRows(id, kind, target, person, date);
    appendTransferTarget(kind, unit, target, person, position, date, order);
    // After the return's history row: that row and the undone transfer go.
    FPending << xp::format(QStringLiteral("DELETE FROM xp_teacher_stag \r\n  WHERE mid = %0:d \r\n  AND xp_key IN (SELECT "
                                          "xp_key \r\n    FROM xp_teacher_stag \r\n    WHERE mid = %0:d \r\n    "
                                          "ORDER BY xp_key DESC \r\n    LIMIT 2); "),
                           {qint64(person)});
    // The tree has not been rebuilt since the start of the method, so the node is still valid.
    ReleaseVacatedPart(node);
    LoadTree();
    MarkOwnerModified();
}

// Brings a dismissed person back to a vacant row by undoing the dismissal in the stored tables
// themselves, instead of collecting statements for the save.
void TPersonnelAssignmentFrame::RestoreButtonClick()
{
    const TStaffRow *row = SelectedRow();
    if (!row)
        return;
    if (!row->IsVacant()) {
        ShowInformation(QStringLiteral("На должность назначен сотрудник"));
        return;
    }
    // Pending statements would make the closing save copy the old work table over the restored
    // row; with an empty list that copy does not take place.
    if (!FPending.isEmpty()) {
        ShowInformation(QStringLiteral("Перед восстановлением сохраните или отмените все прочие изменения."));
        return;
    }
    const qint32 id = row->id;
    const qint32 position = row->pid;
    const qint64 code = qint64(FOwnerId) | qint64(FUnitFlag);
    TxpDataModule &dm = dataModule();
    // Offers people whose latest history record is a dismissal from this position in this unit.
    // Somebody with a later record, for instance a new appointment, is left out.
    const QString candidates = xp::format(
        QStringLiteral("SELECT ts.xp_key, xp_f_get_mid_fio(ts.mid, 0) AS \"ФИО\", pos.name AS \"Должность\", "
                       "ts.dateendstag::date AS \"Дата увольнения\", "
                       "concat(o.ordernum, ' от ', to_char(o.orderdate, 'DD.MM.YYYY')) AS \"Приказ\" "
                       "FROM xp_teacher_stag ts JOIN positions pos ON pos.pid = ts.positionid "
                       "LEFT JOIN orders o ON o.idorder = ts.idorder "
                       "WHERE ts.\"name\" = 'Увольнение с должности' AND ts.positionid = %0:d AND ts.sdid = %1:d "
                       "AND NOT EXISTS (SELECT 1 FROM xp_teacher_stag l WHERE l.mid = ts.mid AND l.xp_key > ts.xp_key) "
                       "AND EXISTS (SELECT 1 FROM %2:s sp WHERE sp.%3:s = %4:d) "
                       "ORDER BY ts.dateendstag"),
        {qint64(position), code, FTableName, FOwnerField, qint64(FOwnerId)});
    QString picked;
    if (!SelectValues(candidates, QStringLiteral("xp_teacher_stag"), QStringLiteral("xp_key"), this, QVariant(), picked,
                      QString(), QStringLiteral("Выберите сотрудника для восстановления на должности"), false, false, 0,
                      QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    const qint32 dismissal = picked.trimmed().toInt(&ok);
    if (!ok || dismissal <= 0)
        return;
    qint32 person = 0, order = 0;
    QString begin;
    // Finds the appointment or transfer that had brought the person here, the newest one before
    // the dismissal; its order and date are put back on the row.
    const bool found = dm.GetRowFromSQL(
        xp::format(QStringLiteral("SELECT ts.mid, coalesce(ts.idorder, 0), to_char(ts.datebeginstag, 'YYYY-MM-DD') "
                                  "FROM xp_teacher_stag ts JOIN xp_teacher_stag f ON f.xp_key = %0:d "
                                  "WHERE ts.mid = f.mid AND ts.xp_key < f.xp_key "
                                  "AND ts.\"name\" IN ('Назначение на должность', 'Перевод') "
                                  "AND ts.positionid = %1:d AND ts.sdid = %2:d ORDER BY ts.xp_key DESC LIMIT 1"),
                   {qint64(dismissal), qint64(position), code}),
        {&person, &order, &begin});
    // Without that record the former order and date are unknown, so nothing is restored.
    if (!found || person <= 0) {
        ShowInformation(QStringLiteral("Не удалось восстановить сотрудника на должности."));
        return;
    }
    const QDate day = staffIsoDate(begin);
    QStringList script;
    // Goes to the stored table, not to the work copy; an unreadable date is written as NULL.
    script << xp::format(QStringLiteral("UPDATE %0:s SET mid = %3:d, date = %5:s, orderid = %4:d WHERE %1:s = %2:d"),
                         {FTableName, FKeyField, qint64(id), qint64(person), qint64(order),
                          day.isValid() ? staffDateLiteral(day) : QStringLiteral("NULL")});
    script << xp::format(QStringLiteral("UPDATE xp_personal_file SET workstatus = 'Работает', \"Position\" = %1:d WHERE mid = %0:d"),
                         {qint64(person), qint64(position)});
    QVariant teachers;
    dm.GetValueFromSQL(teachers, xp::format(QStringLiteral("SELECT COUNT(pid) FROM teachers WHERE mid = %0:d; "),
                                            {qint64(person)}));
    if (xp::varIsEmptyOrNull(teachers) || xp::varToInt64(teachers) == 0)
        script << xp::format(QStringLiteral("INSERT INTO teachers (mid) VALUES (%0:d); "), {qint64(person)});
    // With the dismissal deleted, the person's latest record no longer says that he left.
    script << xp::format(QStringLiteral("DELETE FROM xp_teacher_stag WHERE xp_key = %0:d"), {qint64(dismissal)});
    // All or nothing: the person is not back on the row while his file and
    // history still say he left.
    try {
        TxpTransaction::RunBatch(dm, script, TxpTransaction::Upper());
    } catch (const std::exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {staffFrameErrorClass(e), xp::exceptionMessage(e)}));
        return;
    }
    ShowInformation(QStringLiteral("Сотрудник восстановлен на должности"));
    // The work table still shows the row as vacant, so the form is closed rather than refreshed.
    saveAndCloseOwner();
}
