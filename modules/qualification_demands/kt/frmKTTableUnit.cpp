/*
 * Shows a table block as a tree grid of group rows and data rows, and in design mode swaps the
 * grid for editors of its header, columns, group levels and footer. ShowBlock builds the grid from
 * the KTTable. Typed cells then live in the grid until StoreValues copies them back, while the row
 * buttons and the link picker change the table's objects and the nodes together. A node's Data
 * pointer ties it to its row or group object. In design mode the panels edit one list item at a
 * time, and its fields must be stored before another item is selected.
 */
#include "frmKTTableUnit.h"

#include "KTHelperUnit.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Field.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor ktTabMedGray = 0xA4A0A0;
constexpr TColor ktTabSilver = 0xC0C0C0;
constexpr TColor ktTabInfoBk = 0xE1FFFF;
constexpr TColor ktTabCream = 0xF0FBFF;
constexpr TColor ktTabBlack = 0x000000;

// The style is created in the repository's own collection, so the frame just keeps the returned
// pointer and refers to it when colouring rows and headers.
TcxStyle *ktTabStyle(TcxStyleRepository *Repo, const char *Name, TColor Color)
{
    TcxStyle *s = Repo->Styles().Add();
    s->setName(QString::fromLatin1(Name));
    s->setColor(Color);
    s->setTextColor(ktTabBlack);
    // Marks the two colours as the attributes this style sets; the font and the rest stay
    // unassigned.
    s->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    return s;
}

// A value the user changed: the record form asks before its edits are lost.
// The values are written with every save; the block's design is not marked,
// so its table, column and level rows stay as the template's editor left them.
void ktTabValuesChanged(KTTable *T)
{
    // A table without a document has nobody to tell, so the call then does nothing.
    if (KTMaket *m = T->Maket())
        m->Changed();
}

QToolButton *ktTabButton(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Text);
    return b;
}

// The panel starts hidden and is shown by SetDesign. The resize keeps the current width and sets
// the height alone.
QWidget *ktTabDesignPanel(QWidget *Parent, const char *Name, int Tag, int Height)
{
    auto *p = new QWidget(Parent);
    p->setObjectName(QString::fromLatin1(Name));
    p->setProperty("Tag", Tag);
    p->resize(p->width(), Height);
    p->hide();
    return p;
}

// The keys a picker returned, as integers only.
QList<qint64> ktTabKeys(const QString &Result)
{
    // Parts that are not whole numbers are dropped, so "12, x,34" gives 12 and 34. The caller
    // pastes these keys into the text of an SQL query, so nothing but numbers may come out of
    // here.
    QList<qint64> keys;
    for (const QString &part : Result.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 k = part.trimmed().toLongLong(&ok);
        if (ok)
            keys.append(k);
    }
    return keys;
}

// Quotes a field name for SQL: inner double quotes are doubled, so a"b becomes "a""b". Without the
// quotes a name with capitals or spaces would not be found by PostgreSQL.
QString ktTabIdent(const QString &Name)
{
    QString n = Name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Fits SelectValues to the signature PickValues has. A false return makes the link picker leave
// the cell as it was.
bool ktTabPickDefault(const QString &SQL, const QString &KeyField, const QString &Caption, bool MultiSelect,
                      QString &Result)
{
    return SelectValues(SQL, QString(), KeyField, nullptr, QVariant(), Result, QString(), Caption, false, MultiSelect, 0,
                        QString(), QString(), QString(), false, true);
}

} // namespace

TKTTableFrame::TKTTableFrame(QWidget *Parent) : TKTBlockFrame(Parent)
{
    // The picker is reached through this member, so another function with the same signature can
    // stand in for the dialog.
    PickValues = ktTabPickDefault;

    cxStyleRepository1 = new TcxStyleRepository(this);
    // StyleGroup1 to StyleGroup4 colour group levels 1 to 4 in the content style handler below;
    // StyleHeader goes to the column headers in SetupColumnEditor.
    StyleGroup1 = ktTabStyle(cxStyleRepository1, "StyleGroup1", ktTabMedGray);
    StyleGroup2 = ktTabStyle(cxStyleRepository1, "StyleGroup2", ktTabSilver);
    StyleGroup3 = ktTabStyle(cxStyleRepository1, "StyleGroup3", ktTabInfoBk);
    StyleGroup4 = ktTabStyle(cxStyleRepository1, "StyleGroup4", ktTabCream);
    StyleHeader = ktTabStyle(cxStyleRepository1, "StyleHeader", ktTabSilver);

    auto *user = new QVBoxLayout(pnlUser);
    user->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QHBoxLayout;
    AddRow = ktTabButton(pnlUser, "AddRow", QStringLiteral("Добавить"));
    AddSub = ktTabButton(pnlUser, "AddSub", QStringLiteral("Добавить вложенную"));
    DeleteRow = ktTabButton(pnlUser, "DeleteRow", QStringLiteral("Удалить"));
    UpRow = ktTabButton(pnlUser, "UpRow", QStringLiteral("▲"));
    DownRow = ktTabButton(pnlUser, "DownRow", QStringLiteral("▼"));
    for (QToolButton *b : {AddRow, AddSub, DeleteRow, UpRow, DownRow})
        bar->addWidget(b);
    bar->addStretch();
    user->addLayout(bar);
    ValueGrid = new TcxTreeList(pnlUser);
    ValueGrid->setObjectName(QStringLiteral("ValueGrid"));
    ValueGrid->setStyleRepository(cxStyleRepository1);
    user->addWidget(ValueGrid, 1);
    // This must stay the grid's first column: ShowBlock deletes columns from the end until one is
    // left, and that one has to be RowIDColumn.
    RowIDColumn = ValueGrid->CreateColumn();
    RowIDColumn->setName(QStringLiteral("RowIDColumn"));
    RowIDColumn->setVisible(false);
    RowIDColumn->DataBinding()->setValueType(QStringLiteral("integer"));
    // Cells are typed into; the hidden key columns never are.
    ValueGrid->setOptionsData({TcxTreeDataOption::tlEditing});
    ValueGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        // A group row keeps only its name: its other cells are never stored.
        if (GroupRowOf(ValueGrid->GetFocusedNode()) && Table() && Column != Table()->firstValueColumn)
            Allow = false;
    });
    ValueGrid->setOnBeforeSetValue(
        [this](TcxCustomTreeList *, TcxTreeListNode *Node, TcxTreeListColumn *Column, QVariant &Value) {
            // A key's text comes with the key from the link picker, never typed apart from it.
            if (IsPickedCell(Node, Column))
                Value = Node->getValue(Column->ItemIndex());
        });
    // A finished cell edit only reports the change. The new value stays in the grid until
    // StoreValues reads it.
    ValueGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        if (KTTable *t = Table())
            ktTabValuesChanged(t);
    });
    ValueGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
            // Level 1 takes StyleGroup1 and level 4 takes StyleGroup4. Data rows and group rows of
            // a deeper level leave Style untouched.
            if (const KTTableGroupRow *g = GroupRowOf(Node)) {
                TcxStyle *levels[] = {StyleGroup1, StyleGroup2, StyleGroup3, StyleGroup4};
                if (g->levelNumber >= 1 && g->levelNumber <= 4)
                    Style = levels[g->levelNumber - 1];
            }
        });

    PnlEditHeader = ktTabDesignPanel(BlockDataPanel, "PnlEditHeader", 2, 80);
    {
        auto *l = new QVBoxLayout(PnlEditHeader);
        cbShowHeader = new QCheckBox(QStringLiteral("Заголовок"), PnlEditHeader);
        cbShowHeader->setObjectName(QStringLiteral("cbShowHeader"));
        l->addWidget(cbShowHeader);
        EdtHeader = new QPlainTextEdit(PnlEditHeader);
        EdtHeader->setObjectName(QStringLiteral("EdtHeader"));
        l->addWidget(EdtHeader);
    }
    // The tab widget holds the column page and the grouping page; like the two design panels it
    // stays hidden until SetDesign turns design mode on.
    TableEditPC = new QTabWidget(BlockDataPanel);
    TableEditPC->setObjectName(QStringLiteral("TableEditPC"));
    TableEditPC->setProperty("Tag", 201);
    TableEditPC->resize(TableEditPC->width(), 240);
    TableEditPC->hide();
    {
        auto *page = new QWidget(TableEditPC);
        auto *l = new QHBoxLayout(page);
        auto *left = new QVBoxLayout;
        lbFields = new QListWidget(page);
        lbFields->setObjectName(QStringLiteral("lbFields"));
        left->addWidget(lbFields);
        auto *buttons = new QHBoxLayout;
        btnAddCol = new QPushButton(QStringLiteral("+"), page);
        btnRemoveCol = new QPushButton(QStringLiteral("−"), page);
        btnColUp = new QPushButton(QStringLiteral("▲"), page);
        btnColDown = new QPushButton(QStringLiteral("▼"), page);
        for (QPushButton *b : {btnAddCol, btnRemoveCol, btnColUp, btnColDown})
            buttons->addWidget(b);
        left->addLayout(buttons);
        l->addLayout(left);
        // The column's fields share one parent, so ShowColumn can disable them together when no
        // column is selected.
        pnlColumn = new QWidget(page);
        auto *form = new QFormLayout(pnlColumn);
        edtColTitle = new QLineEdit(pnlColumn);
        form->addRow(QStringLiteral("Заголовок"), edtColTitle);
        cbFieldType = new QComboBox(pnlColumn);
        // The position in this list is stored as the column's kind, so the captions must keep the
        // order of the kv constants. The same holds for cbGroupType.
        cbFieldType->addItems(KTValueKindCaptions());
        form->addRow(QStringLiteral("Тип"), cbFieldType);
        edtFieldName = new QLineEdit(pnlColumn);
        form->addRow(QStringLiteral("имя поля"), edtFieldName);
        cbColQuery = new QComboBox(pnlColumn);
        form->addRow(QStringLiteral("Запрос"), cbColQuery);
        edtFieldQuery = new QPlainTextEdit(pnlColumn);
        form->addRow(QString(), edtFieldQuery);
        edtMultiValue = new QCheckBox(QStringLiteral("Многозначный"), pnlColumn);
        form->addRow(QString(), edtMultiValue);
        l->addWidget(pnlColumn, 1);
        TableEditPC->addTab(page, QStringLiteral("Колонки"));
    }
    {
        auto *page = new QWidget(TableEditPC);
        auto *l = new QHBoxLayout(page);
        auto *left = new QVBoxLayout;
        lbGroups = new QListWidget(page);
        lbGroups->setObjectName(QStringLiteral("lbGroups"));
        left->addWidget(lbGroups);
        auto *buttons = new QHBoxLayout;
        btnAddGroup = new QPushButton(QStringLiteral("+"), page);
        btnRemoveGroup = new QPushButton(QStringLiteral("−"), page);
        buttons->addWidget(btnAddGroup);
        buttons->addWidget(btnRemoveGroup);
        left->addLayout(buttons);
        l->addLayout(left);
        pnlGroup = new QWidget(page);
        auto *form = new QFormLayout(pnlGroup);
        EdtGroupTitle = new QLineEdit(pnlGroup);
        form->addRow(QStringLiteral("Описание"), EdtGroupTitle);
        cbGroupType = new QComboBox(pnlGroup);
        cbGroupType->addItems(KTValueKindCaptions());
        form->addRow(QStringLiteral("Тип"), cbGroupType);
        edtGroup_link = new QLineEdit(pnlGroup);
        form->addRow(QStringLiteral("имя поля"), edtGroup_link);
        cbGrpQuery = new QComboBox(pnlGroup);
        form->addRow(QStringLiteral("Запрос"), cbGrpQuery);
        edtGroupQuery = new QPlainTextEdit(pnlGroup);
        form->addRow(QString(), edtGroupQuery);
        l->addWidget(pnlGroup, 1);
        TableEditPC->addTab(page, QStringLiteral("Группировка"));
    }
    PnlEditFooter = ktTabDesignPanel(BlockDataPanel, "PnlEditFooter", 9000, 80);
    {
        auto *l = new QVBoxLayout(PnlEditFooter);
        cbShowFooter = new QCheckBox(QStringLiteral("Подпись"), PnlEditFooter);
        cbShowFooter->setObjectName(QStringLiteral("cbShowFooter"));
        l->addWidget(cbShowFooter);
        EdtFooter = new QPlainTextEdit(PnlEditFooter);
        EdtFooter->setObjectName(QStringLiteral("EdtFooter"));
        l->addWidget(EdtFooter);
    }

    connect(AddRow, &QToolButton::clicked, this, [this] { AddRowClick(); });
    connect(AddSub, &QToolButton::clicked, this, [this] { AddSubClick(); });
    connect(DeleteRow, &QToolButton::clicked, this, [this] { DeleteRowClick(); });
    connect(UpRow, &QToolButton::clicked, this, [this] { UpRowClick(); });
    connect(DownRow, &QToolButton::clicked, this, [this] { DownRowClick(); });
    connect(btnAddCol, &QPushButton::clicked, this, [this] { btnAddColClick(); });
    connect(btnRemoveCol, &QPushButton::clicked, this, [this] { btnRemoveColClick(); });
    connect(btnColUp, &QPushButton::clicked, this, [this] { btnColUpClick(); });
    connect(btnColDown, &QPushButton::clicked, this, [this] { btnColDownClick(); });
    // itemClicked comes from the user's click alone. The setCurrentRow calls in the add and move
    // handlers therefore do not run lbFieldsClick, and those handlers store and show the column
    // themselves.
    connect(lbFields, &QListWidget::itemClicked, this, [this] { lbFieldsClick(); });
    // currentIndexChanged also fires when code sets the index, which keeps the multivalue box in
    // step while ShowColumn fills the panel.
    connect(cbFieldType, &QComboBox::currentIndexChanged, this, [this] { cbFieldTypeChange(); });
    // activated fires only when the user picks an entry. Filling or resetting the combo from code
    // thus leaves the query text alone.
    connect(cbColQuery, &QComboBox::activated, this, [this] { cbColQuerySelect(); });
    connect(btnAddGroup, &QPushButton::clicked, this, [this] { btnAddGroupClick(); });
    connect(btnRemoveGroup, &QPushButton::clicked, this, [this] { btnRemoveGroupClick(); });
    connect(lbGroups, &QListWidget::itemClicked, this, [this] { lbGroupsClick(); });
    connect(cbGrpQuery, &QComboBox::activated, this, [this] { cbGrpQueryChange(); });
}

// The table is detached only if it still points at this frame's grid; if another grid has been set
// since, its links are kept.
TKTTableFrame::~TKTTableFrame()
{
    // The grid goes with the frame: the table must not keep its columns.
    if (KTTable *t = Table(); t && t->grid == ValueGrid) {
        // The grid, its columns and its nodes are destroyed with the frame, so each pointer the
        // table, its columns and its group rows hold into them is cleared while the table can
        // still be reached.
        t->grid = nullptr;
        t->rowKeyColumn = t->firstValueColumn = t->firstKeyColumn = nullptr;
        for (KTColumnHeader *c : std::as_const(t->columns))
            c->keyColumn = c->listColumn = c->valueColumn = nullptr;
        t->rootGroupRow->ForgetGridNodes();
    }
}

// Gives null both when no block is set and when the block is not a table, so callers test the
// result before using it.
KTTable *TKTTableFrame::Table() const { return dynamic_cast<KTTable *>(block); }

KTRow *TKTTableFrame::RowOf(const TcxTreeListNode *Node)
{
    // The pointer in Data() is stored as a TKTObservervable and must be cast back to that same
    // type before dynamic_cast tells a data row from a group row. Storing a KTRow or
    // KTTableGroupRow pointer without that cast could give a wrong address here. A null node gives
    // null.
    return Node ? dynamic_cast<KTRow *>(static_cast<TKTObservervable *>(Node->Data())) : nullptr;
}

KTTableGroupRow *TKTTableFrame::GroupRowOf(const TcxTreeListNode *Node)
{
    return Node ? dynamic_cast<KTTableGroupRow *>(static_cast<TKTObservervable *>(Node->Data())) : nullptr;
}

// Tells whether a cell's text comes from the link picker and so must not be typed over. For a data
// row the column's kind decides; for a group row it is the kind of its level, and only in the
// first value column, where the group's name is shown.
bool TKTTableFrame::IsPickedCell(const TcxTreeListNode *Node, const TcxTreeListColumn *Column) const
{
    KTTable *t = Table();
    if (!t || !Column)
        return false;
    if (RowOf(Node)) {
        for (const KTColumnHeader *c : std::as_const(t->columns))
            if (!c->deleted && c->valueColumn == Column)
                return c->kind == kvDatabase;
        return false;
    }
    const KTTableGroupRow *g = GroupRowOf(Node);
    return g && Column == t->firstValueColumn && g->level && g->level->kind == kvDatabase;
}

int TKTTableFrame::GetDefaultHeight()
{
    // With a row height of 20, ten rows give 220. Three rows give 66 and are raised to 150, and
    // forty rows give 880 and are cut to 500.
    const int h = ValueGrid->RowCount() * (ValueGrid->DefaultRowHeight() + 2);
    return std::clamp(h, 150, 500);
}

// --- value mode ------------------------------------------------------------

void TKTTableFrame::ShowBlock()
{
    KTTable *t = Table();
    if (!t)
        return;
    TKTBlockFrame::ShowBlock();
    // The table gets its grid before any row or column is shown; StoreValues does nothing while
    // this pointer is null.
    t->grid = ValueGrid;
    ValueGrid->BeginUpdate();
    ValueGrid->Clear();
    // Clear has just removed the nodes, so the group rows must drop their pointers before new
    // nodes are made.
    t->rootGroupRow->ForgetGridNodes();
    t->rowKeyColumn = RowIDColumn;
    t->firstValueColumn = nullptr;
    t->firstKeyColumn = nullptr;
    // The column pointers are dropped before the grid columns themselves are deleted in the loop
    // below, so no header is left pointing at a deleted column. Deleted headers are included and,
    // as they get no new columns, stay null.
    for (KTColumnHeader *c : std::as_const(t->columns))
        c->keyColumn = c->listColumn = c->valueColumn = nullptr;
    // Deletes from the end so the remaining indexes stay valid, and stops at the first column,
    // RowIDColumn.
    while (ValueGrid->GetColumnCount() > 1)
        ValueGrid->Columns().GetColumn(ValueGrid->GetColumnCount() - 1)->Delete();
    for (KTColumnHeader *c : std::as_const(t->columns)) {
        if (c->deleted)
            continue;
        // The grid columns must exist before their editor is set up, because SetupColumnEditor
        // returns at once when valueColumn is null.
        c->CreateGridColumns();
        SetupColumnEditor(c);
    }
    // Group rows keep their value_id in firstKeyColumn. When creating the columns has left it
    // null, a hidden integer column is added to hold it.
    if (!t->firstKeyColumn) {
        TcxTreeListColumn *k = ValueGrid->CreateColumn();
        k->setVisible(false);
        k->DataBinding()->setValueType(QStringLiteral("integer"));
        t->firstKeyColumn = k;
    }
    // Group rows span the row with their name.
    if (t->firstValueColumn)
        ValueGrid->OptionsView()->setCategorizedColumn(t->firstValueColumn->Name());
    ValueGrid->ApplyBands(0);
    t->rootGroupRow->ShowInGrid(ValueGrid->Root());
    // A descriptor of level 0 is not a grouping level, so it does not count here, just as it is
    // left out of the design list. Without a live level there is nothing to nest and the button
    // for nested rows is hidden.
    bool levels = false;
    for (const KTTableGroupDesc *g : std::as_const(t->groupLevels))
        levels = levels || (g->level > 0 && !g->deleted);
    AddSub->setVisible(levels);
    ValueGrid->EndUpdate();
    ValueGrid->FullExpand();
    ValueGrid->FullRefresh();
}

void TKTTableFrame::SetupColumnEditor(KTColumnHeader *Column)
{
    TcxTreeListColumn *col = Column->valueColumn;
    if (!col)
        return;
    TcxColumnProperties *p = col->Properties();
    col->setOptions({TcxTreeDataOption::tlEditing});
    switch (Column->kind) {
    case kvString:
    case kvFixedList:
        // A text column becomes a combo box when its query holds text, with one item per line, so
        // "yes" and "no" on two lines give two choices. A text column with an empty query keeps
        // the default editor, while a fixed list is a combo box even when empty.
        if (Column->kind == kvFixedList || !Column->query.isEmpty()) {
            TStringList items;
            items.SetText(Column->query);
            p->setItems(items);
            p->setColumnEditorClass(TColumnEditorClass::ceComboBox);
        }
        break;
    case kvText:
    case kvEditableList:
    case kvComputed:
        p->setColumnEditorClass(TColumnEditorClass::ceTextEdit);
        break;
    case kvNumber:
        // The float spin of the column's Float values: the whole-number spin
        // would drop the fraction the stored ten-thousandths keep.
        p->setColumnEditorClass(TColumnEditorClass::ceDefault);
        // Four decimals match the ten-thousandths StoreValues writes to id_ref_table: 1.2345 is
        // kept there as 12345.
        p->setOnInitEditor([](TcxTreeListNode *, TcxTreeListColumn *C, IcxTreeColumnInterface *) {
            if (auto *spin = qobject_cast<QDoubleSpinBox *>(C->Editor()))
                spin->setDecimals(4);
        });
        break;
    case kvDate:
        p->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
        break;
    case kvDatabase:
        p->setColumnEditorClass(TColumnEditorClass::ceButtonEdit);
        // The button is the way to fill a linked cell. The handler takes no node or column; it
        // works on the grid's focused cell.
        p->setOnButtonClick([this](QObject *) { LinkEditorPropertiesButtonClick(); });
        // Read-only is decided again for each node, because one column serves data rows and group
        // rows. In the first value column a data row may be picked from a query while a group row
        // of another kind is typed.
        p->setOnInitEditor([this](TcxTreeListNode *Node, TcxTreeListColumn *C, IcxTreeColumnInterface *) {
            if (auto *edit = qobject_cast<QLineEdit *>(C->Editor()))
                edit->setReadOnly(IsPickedCell(Node, C));
        });
        break;
    default:
        break;
    }
    col->Styles()->setHeaderStyle(StyleHeader);
}

void TKTTableFrame::RefreshGrid() { ValueGrid->FullRefresh(); }

void TKTTableFrame::ValueGridExit()
{
    // Posts the open editor's text to its cell and closes it. Methods that read cells or add, move
    // or delete rows call this first; otherwise the text still being typed would be missed. The
    // value must be fetched before editor mode is switched off.
    if (ValueGrid->EditorMode()) {
        ValueGrid->EditorDoGetValue();
        ValueGrid->setEditorMode(false);
    }
}

void TKTTableFrame::TakeColumnWidths()
{
    KTTable *t = Table();
    if (!t)
        return;
    for (KTColumnHeader *c : std::as_const(t->columns)) {
        // A negative GridCol means the column is not on display, so there is no width to read.
        if (c->deleted || !c->valueColumn || c->valueColumn->GridCol() < 0)
            continue;
        const int shown = ValueGrid->ColWidths(c->valueColumn->GridCol());
        // The shown width is compared with the scaled stored one, so scaling alone does not count
        // as a change.
        if (shown > 0 && shown != ValueGrid->Scaled(c->width)) {
            // Turns the screen width back into unscaled units. If a width of 100 is shown as 150
            // and the user drags it to 180, 180 * 100 / 150 stores 120. The lower bound of 1 keeps
            // the division from failing on a scaled width of zero.
            c->width = shown * c->width / std::max(1, ValueGrid->Scaled(c->width));
            c->valueColumn->setWidth(c->width);
            c->widthChanged = true;
        }
    }
}

void TKTTableFrame::StoreValues()
{
    KTTable *t = Table();
    if (!t || !t->grid)
        return;
    // The open editor is posted first, so the cell being edited is stored along with the others.
    ValueGridExit();
    TakeColumnWidths();
    // The walk meets group rows and data rows alike, and the object behind each node decides how
    // it is stored.
    for (TcxTreeListNode *n = ValueGrid->GetFirstNode(); n; n = n->GetNext()) {
        if (KTRow *r = RowOf(n)) {
            for (KTColumnHeader *c : std::as_const(t->columns)) {
                if (c->deleted || !c->valueColumn)
                    continue;
                // Numbers are written with up to 15 significant digits and no trailing zeros, so
                // 12.50 becomes "12.5". Dates become day, month and year, and the other kinds keep
                // the text the grid displays.
                KTRowValue *v = r->GetValue(c);
                const QVariant cell = n->getValue(c->valueColumn->ItemIndex());
                // A date is held as loaded (a date-time) or as its editor gives it (a day number).
                if (c->kind == kvNumber)
                    v->value = xp::varIsEmptyOrNull(cell) ? QString() : QString::number(xp::varToDouble(cell), 'g', 15);
                else if (c->kind == kvDate)
                    v->value = xp::varIsEmptyOrNull(cell)
                                   ? QString()
                                   : xp::daysToDate(xp::varToDateTime(cell)).toString(QStringLiteral("dd.MM.yyyy"));
                else
                    v->value = n->GetDisplayText(c->valueColumn);
                // The key list lives in a hidden column filled by the picker's result, and is
                // copied even when the visible cell is empty.
                if (c->listColumn)
                    v->id_ref_list = n->getValue(c->listColumn->ItemIndex()).toString();
                if (xp::varIsEmptyOrNull(cell) || (cell.typeId() == QMetaType::QString && cell.toString().isEmpty()))
                    continue;
                // For a filled cell id_ref_table depends on the case: a key from the hidden key
                // column comes first, then a number in ten-thousandths (12.5 gives 125000), then a
                // date as its whole day number, and otherwise 0. The key is tested first so that a
                // linked cell keeps its reference.
                const QVariant key = c->keyColumn ? n->getValue(c->keyColumn->ItemIndex()) : QVariant();
                if (c->keyColumn && !key.isNull() && !key.toString().isEmpty())
                    v->id_ref_table = key.toInt();
                else if (c->kind == kvNumber)
                    v->id_ref_table = qint32(std::lround(xp::varToDouble(cell) * 10000));
                else if (c->kind == kvDate)
                    v->id_ref_table = qint32(std::lround(xp::varToDateTime(cell)));
                else
                    v->id_ref_table = 0;
            }
        } else if (KTTableGroupRow *g = GroupRowOf(n)) {
            // A group row has just a name and a key, read from the first value column and the
            // first key column; without a key column the key is 0.
            if (t->firstValueColumn)
                g->name = n->GetDisplayText(t->firstValueColumn);
            g->value_id = t->firstKeyColumn ? n->getValue(t->firstKeyColumn->ItemIndex()).toInt() : 0;
        }
    }
}

TcxTreeListNode *TKTTableFrame::AppendNode(TcxTreeListNode *Parent)
{
    // A null parent means the top level, so the new node goes under the grid's root.
    return Parent ? Parent->AddChild() : ValueGrid->Root()->AddChild();
}

void TKTTableFrame::AddRowClick()
{
    KTTable *t = Table();
    if (!t)
        return;
    ValueGridExit();
    TcxTreeListNode *focused = ValueGrid->GetFocusedNode();
    TcxTreeListNode *node = nullptr;
    if (focused) {
        // The new row becomes a sibling of the focused one and has the same type: a group row
        // beside a group row, a data row beside a data row.
        node = AppendNode(focused->Parent());
        if (KTTableGroupRow *g = GroupRowOf(focused)) {
            // A group row without a parent gets its sibling under rootGroupRow, so the tree of
            // objects matches the nodes.
            KTTableGroupRow *n = (g->parent ? g->parent : t->rootGroupRow)->AddChild();
            // The object and the node must point at each other: RowOf and GroupRowOf read the
            // node's data, and the group row finds its own node through this field.
            n->node = node;
            node->setData(static_cast<TKTObservervable *>(n));
            node->setValue(RowIDColumn->ItemIndex(), 0);
        } else if (KTRow *r = RowOf(focused)) {
            r->groupRow->AddRow()->ShowInGrid(node);
        }
    } else {
        // With nothing focused, the row goes to the top level. A table with grouping levels starts
        // with a group row, because its data rows belong under the deepest level; a flat table
        // gets a data row at once.
        node = AppendNode(nullptr);
        bool levels = false;
        for (const KTTableGroupDesc *g : std::as_const(t->groupLevels))
            levels = levels || (g->level > 0 && !g->deleted);
        if (levels) {
            KTTableGroupRow *n = t->rootGroupRow->AddChild();
            n->node = node;
            node->setData(static_cast<TKTObservervable *>(n));
            node->setValue(RowIDColumn->ItemIndex(), 0);
        } else {
            t->rootGroupRow->AddRow()->ShowInGrid(node);
        }
    }
    ktTabValuesChanged(t);
    ValueGrid->FullRefresh();
    ValueGrid->SetFocusedNode(node);
}

void TKTTableFrame::AddSubClick()
{
    KTTable *t = Table();
    if (!t)
        return;
    ValueGridExit();
    TcxTreeListNode *focused = ValueGrid->GetFocusedNode();
    // With no focused row there is nothing to nest under, so this acts as the plain add button.
    if (!focused) {
        AddRowClick();
        return;
    }
    KTTableGroupRow *g = GroupRowOf(focused);
    // Data rows take no children, so a focused data row ends the command with nothing changed.
    if (!g)
        return;
    TcxTreeListNode *node = focused->AddChild();
    focused->Expand(false);
    // Groups nest until depth is reached, then data rows follow. With a depth of 2, a level 1
    // group gets a level 2 group, and a level 2 group gets a data row.
    if (g->levelNumber < t->depth) {
        KTTableGroupRow *n = g->AddChild();
        n->node = node;
        node->setData(static_cast<TKTObservervable *>(n));
        node->setValue(RowIDColumn->ItemIndex(), 0);
    } else {
        g->AddRow()->ShowInGrid(node);
    }
    ktTabValuesChanged(t);
    ValueGrid->FullRefresh();
    ValueGrid->SetFocusedNode(node);
}

void TKTTableFrame::DeleteRowClick()
{
    KTTable *t = Table();
    if (!t)
        return;
    ValueGridExit();
    TcxTreeListNode *focused = ValueGrid->GetFocusedNode();
    // With no focused node both lookups give null, and the method returns without reporting a
    // change.
    if (KTRow *r = RowOf(focused))
        r->Delete();
    else if (KTTableGroupRow *g = GroupRowOf(focused))
        g->Delete();
    else
        return;
    ktTabValuesChanged(t);
    ValueGrid->FullRefresh();
}

// Swaps the focused row with its neighbour under the same parent, so a row cannot leave its group
// this way. At either end there is no neighbour and nothing happens.
void TKTTableFrame::MoveRow(bool Up)
{
    KTTable *t = Table();
    if (!t)
        return;
    ValueGridExit();
    TcxTreeListNode *focused = ValueGrid->GetFocusedNode();
    if (!focused)
        return;
    TcxTreeListNode *other = Up ? focused->GetPrevSibling() : focused->GetNextSibling();
    if (!other)
        return;
    // The order numbers are exchanged, not recounted: rows with orders 3 and 4 end up with 4 and
    // 3, and the other siblings keep theirs.
    if (KTRow *a = RowOf(focused), *b = RowOf(other); a && b)
        std::swap(a->order, b->order);
    else if (KTTableGroupRow *ga = GroupRowOf(focused), *gb = GroupRowOf(other); ga && gb)
        std::swap(ga->order, gb->order);
    else
        return; // a group row and a data row keep their own orders
    if (Up)
        focused->MoveUp();
    else
        focused->MoveDown();
    // The nodes have already moved; sorting makes the table's own lists follow the swapped orders.
    t->SortGroupRows();
    ktTabValuesChanged(t);
    ValueGrid->FullRefresh();
    ValueGrid->SetFocusedNode(focused);
}

void TKTTableFrame::UpRowClick() { MoveRow(true); }
void TKTTableFrame::DownRowClick() { MoveRow(false); }

void TKTTableFrame::LinkEditorPropertiesButtonClick()
{
    KTTable *t = Table();
    if (!t)
        return;
    TcxTreeListNode *node = ValueGrid->GetFocusedNode();
    TcxTreeListColumn *focusedColumn = ValueGrid->GetFocusedColumn();
    if (!node || !focusedColumn)
        return;
    // The focused node is a data row or a group row. The query then comes from the column or from
    // the group's level, and the rest of the method serves both.
    KTRow *row = RowOf(node);
    KTTableGroupRow *group = GroupRowOf(node);
    KTColumnHeader *column = nullptr;
    QString source, arguments, caption;
    bool multi = false;
    if (row) {
        for (KTColumnHeader *c : std::as_const(t->columns))
            if (!c->deleted && c->valueColumn == focusedColumn)
                column = c;
        if (!column || column->kind != kvDatabase)
            return;
        // The text of a query with a negative id is fetched on first use and kept in the column,
        // so later picks do not fetch it again. The group branch does the same for its level.
        if (column->query_id < 0 && column->query_text.isEmpty())
            column->query_text = QuerySourceText(column->query_id);
        source = column->query_text;
        arguments = column->query;
        caption = column->name;
        multi = column->multivalue;
    } else if (group) {
        if (!group->level || group->level->kind != kvDatabase)
            return;
        if (group->level->query_id < 0 && group->level->query_text.isEmpty())
            group->level->query_text = QuerySourceText(group->level->query_id);
        source = group->level->query_text;
        arguments = group->level->query;
        caption = group->level->name;
    } else {
        return;
    }
    QString sql = t->ExpandQuery(source, arguments);
    // The links of the enclosing groups are collected into the table first, since
    // SubstituteGroupLinks is given only the SQL and has to find their values there. A data row
    // then puts in the links to its own cells.
    t->CollectGroupLinks(row ? row->groupRow : group);
    sql = t->SubstituteGroupLinks(sql);
    if (row)
        sql = row->SubstituteRowLinks(sql);

    QString text;
    qint32 number = 0;
    QString keyList;
    // If the query is empty or still holds a "{&" mark, the picker does not open, and the empty
    // text, zero number and empty list set above are what gets written below.
    if (!sql.isEmpty() && !sql.contains(QStringLiteral("{&"))) {
        // One row is enough to learn the field names. The query's first field is taken as the key
        // and its second as the text, so their order matters; with fewer than two fields the cell
        // is left alone.
        const std::unique_ptr<TqdmQuery> names =
            xpDataModule()->CreateDataSetFromSQL(QStringLiteral("select * from (%1) t limit 1").arg(sql));
        if (names->FieldCount() < 2)
            return;
        const QString keyField = names->Fields().Fields(0)->FieldName();
        const QString textField = names->Fields().Fields(1)->FieldName();
        QString result;
        // Several keys can be chosen only for a data row whose column is multivalue, because a
        // group row has room for a single key.
        if (!PickValues(sql, keyField, caption, multi && row, result))
            return;
        // Confirming with no usable key leaves the text empty, which clears the cell.
        const QList<qint64> keys = ktTabKeys(result);
        QStringList keyTexts;
        for (qint64 k : keys)
            keyTexts << QString::number(k);
        keyList = keyTexts.join(QLatin1Char(','));
        if (!keys.isEmpty())
            xpDataModule()->GetStringFromSQL(
                text, QStringLiteral("select string_agg(t.%1::text, ', ') from (%2) t where t.%3 in (%4)")
                          .arg(ktTabIdent(textField), sql, ktTabIdent(keyField), keyList));
        // A single key goes into the number as well as the list. With several the number is 0 and
        // only the list tells them: picking 7 gives 7 and "7", picking 7 and 9 gives 0 and "7,9".
        number = keys.size() == 1 ? qint32(keys.first()) : 0;
    }
    if (row) {
        KTRowValue *v = row->GetValue(column);
        v->value = text;
        v->id_ref_table = number;
        v->id_ref_list = keyList;
        // Other cells of the row may have been picked with this column's value in their query, so
        // a new value resets them.
        if (!column->link_name.isEmpty())
            row->ResetDependentValues(column->link_name);
        // Shown after the reset, so the node gets both the picked value and the cleared dependent
        // ones.
        row->ShowInGrid(node);
    } else {
        group->name = text;
        group->value_id = number;
        if (t->firstValueColumn)
            node->setValue(t->firstValueColumn->ItemIndex(), text);
        if (t->firstKeyColumn)
            node->setValue(t->firstKeyColumn->ItemIndex(), number);
    }
    // An open cell editor shows the picked text, so posting it keeps the pick.
    if (ValueGrid->EditorVisible())
        ValueGrid->RefreshEditorValue();
    ktTabValuesChanged(t);
    ValueGrid->FullRefresh();
}

// --- design mode -----------------------------------------------------------

void TKTTableFrame::SetDesign(bool On)
{
    // Asking for the current mode again changes nothing, so the panels are not laid out twice.
    if (On == design)
        return;
    PnlEditHeader->setVisible(On);
    PnlEditFooter->setVisible(On);
    TableEditPC->setVisible(On);
    if (On) {
        pnlHeader->hide();
        pnlFooter->hide();
        pnlUser->hide();
    }
    RefreshGrid();
    TKTBlockFrame::SetDesign(On);
    // Back in value mode, the block's own flags decide whether header and footer show, as
    // ApplyDesign may have changed them. The layout is marked stale before Rearrange, since other
    // panels are visible now.
    if (!On && block) {
        pnlHeader->setVisible(block->ptext_visible);
        pnlFooter->setVisible(block->sign_visible);
        pnlUser->show();
        block->needsLayout = true;
        Rearrange();
    }
}

void TKTTableFrame::FillColumnList()
{
    lbFields->clear();
    if (KTTable *t = Table())
        for (KTColumnHeader *c : std::as_const(t->columns))
            if (!c->deleted) {
                // Each item carries its column's pointer, so list positions need not match
                // t->columns, where deleted columns remain. The list does not own the columns. The
                // pointer passes through void* and must be cast back to exactly KTColumnHeader*.
                auto *item = new QListWidgetItem(c->name, lbFields);
                item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(c)));
            }
}

void TKTTableFrame::FillGroupList()
{
    lbGroups->clear();
    KTTable *t = Table();
    if (!t)
        return;
    for (KTTableGroupDesc *g : std::as_const(t->groupLevels)) {
        if (g->level == 0 || g->deleted)
            continue;
        // The number is taken before the item joins the list, so the first level reads 1. Deleted
        // levels leave no gap in the numbering.
        auto *item = new QListWidgetItem(QStringLiteral("%1 %2").arg(lbGroups->count() + 1).arg(g->name), lbGroups);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(g)));
    }
}

KTColumnHeader *TKTTableFrame::EditedColumn() const
{
    // editedColumn is a row of lbFields, with -1 for none. A row outside the list gives null,
    // which lets ShowColumn clear the panel and StoreColumn do nothing.
    if (editedColumn < 0 || editedColumn >= lbFields->count())
        return nullptr;
    return static_cast<KTColumnHeader *>(lbFields->item(editedColumn)->data(Qt::UserRole).value<void *>());
}

KTTableGroupDesc *TKTTableFrame::EditedGroup() const
{
    if (editedGroup < 0 || editedGroup >= lbGroups->count())
        return nullptr;
    return static_cast<KTTableGroupDesc *>(lbGroups->item(editedGroup)->data(Qt::UserRole).value<void *>());
}

void TKTTableFrame::LoadDesign()
{
    TKTBlockFrame::LoadDesign();
    KTTable *t = Table();
    if (!t)
        return;
    FillGroupList();
    FillColumnList();
    // After the lists are refilled the old positions mean nothing. They are reset before
    // ShowColumn and ShowGroup, so both panels come up empty and disabled.
    editedColumn = -1;
    editedGroup = -1;
    ShowColumn();
    ShowGroup();
    cbColQuery->clear();
    cbGrpQuery->clear();
    FillQueryCombo(cbColQuery, 0);
    // Filling may select an entry, so the index is set back to none until a column is chosen.
    cbColQuery->setCurrentIndex(-1);
    FillQueryCombo(cbGrpQuery, 0);
    cbGrpQuery->setCurrentIndex(-1);
    cbShowHeader->setChecked(t->ptext_visible);
    cbShowFooter->setChecked(t->sign_visible);
    EdtHeader->setPlainText(t->ptext);
    EdtFooter->setPlainText(t->sign);
}

void TKTTableFrame::ApplyDesign()
{
    TKTBlockFrame::ApplyDesign();
    KTTable *t = Table();
    if (!t)
        return;
    t->ptext_visible = cbShowHeader->isChecked();
    t->sign_visible = cbShowFooter->isChecked();
    t->ptext = EdtHeader->toPlainText();
    t->sign = EdtFooter->toPlainText();
    t->SortColumns();
    // The open panels are otherwise stored only when the selection moves on or an item is added or
    // moved, so the edits to the last group and column are taken over here.
    StoreGroup();
    StoreColumn();
    RefreshGrid();
}

void TKTTableFrame::ShowColumn()
{
    const KTColumnHeader *c = EditedColumn();
    pnlColumn->setEnabled(c != nullptr);
    if (!c) {
        edtColTitle->clear();
        edtFieldName->clear();
        edtFieldQuery->clear();
        cbFieldType->setCurrentIndex(-1);
        edtMultiValue->setChecked(false);
        cbColQuery->setCurrentIndex(-1);
        return;
    }
    edtColTitle->setText(c->name);
    edtFieldName->setText(c->link_name);
    edtFieldQuery->setPlainText(c->query);
    cbFieldType->setCurrentIndex(c->kind);
    // Called directly because setting an index that is already current sends no signal, and the
    // multivalue box would keep the state of the column shown before.
    cbFieldTypeChange();
    // Must follow the type change, which clears this box for kinds other than kvDatabase.
    edtMultiValue->setChecked(c->multivalue && c->kind == kvDatabase);
    // A query_id of 0 means the column uses no listed query, and the combo is then shown blank.
    FillQueryCombo(cbColQuery, c->query_id);
    if (c->query_id == 0)
        cbColQuery->setCurrentIndex(-1);
}

void TKTTableFrame::StoreColumn()
{
    KTColumnHeader *c = EditedColumn();
    if (!c)
        return;
    c->name = edtColTitle->text();
    c->link_name = edtFieldName->text();
    c->query = edtFieldQuery->toPlainText();
    // With no type selected the index is -1, which is stored as kind 0.
    c->kind = std::max(0, cbFieldType->currentIndex());
    c->multivalue = edtMultiValue->isChecked();
    c->query_id = cbColQuery->currentIndex() >= 0 ? qint32(GetSelectedKey(cbColQuery, 0)) : 0;
    c->query_text = GetQueryText(cbColQuery);
    lbFields->item(editedColumn)->setText(c->name);
}

void TKTTableFrame::lbFieldsClick()
{
    // Stored while editedColumn still names the column the panel shows; moving the position first
    // would write these fields into the newly clicked column.
    StoreColumn();
    editedColumn = lbFields->currentRow();
    ShowColumn();
}

void TKTTableFrame::btnAddColClick()
{
    KTTable *t = Table();
    if (!t)
        return;
    StoreColumn();
    // The order continues the visible list: after three columns the new one gets 4, which also
    // goes into its default name. The 0 is passed as its id.
    auto *c = new KTColumnHeader(t, 0, lbFields->count() + 1);
    c->name = QStringLiteral("Колонка ") + QString::number(c->order);
    auto *item = new QListWidgetItem(c->name, lbFields);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(c)));
    lbFields->setCurrentRow(lbFields->count() - 1);
    editedColumn = lbFields->currentRow();
    ShowColumn();
}

void TKTTableFrame::btnRemoveColClick()
{
    KTColumnHeader *c = EditedColumn();
    // The first column cannot be removed, so the table keeps at least one.
    if (!c || editedColumn == 0)
        return;
    c->Delete();
    // takeItem hands the item over to the caller, so it is deleted here. The panel's edits are not
    // stored first, since their column is gone.
    delete lbFields->takeItem(editedColumn);
    // The list picks a new current row after the removal, and the panel follows it; an empty list
    // gives -1.
    editedColumn = lbFields->currentRow();
    ShowColumn();
}

// Step is -1 for up and 1 for down. A move past either end, or with no column chosen, does
// nothing.
void TKTTableFrame::MoveColumn(int Step)
{
    const int other = editedColumn + Step;
    if (editedColumn < 0 || other < 0 || other >= lbFields->count())
        return;
    StoreColumn();
    auto *a = static_cast<KTColumnHeader *>(lbFields->item(editedColumn)->data(Qt::UserRole).value<void *>());
    auto *b = static_cast<KTColumnHeader *>(lbFields->item(other)->data(Qt::UserRole).value<void *>());
    // Only the order numbers change here; ApplyDesign calls SortColumns to bring the table's list
    // into that order.
    std::swap(a->order, b->order);
    QListWidgetItem *item = lbFields->takeItem(editedColumn);
    lbFields->insertItem(other, item);
    lbFields->setCurrentRow(other);
    editedColumn = other;
}

void TKTTableFrame::btnColUpClick() { MoveColumn(-1); }
void TKTTableFrame::btnColDownClick() { MoveColumn(1); }

void TKTTableFrame::cbFieldTypeChange()
{
    const bool database = cbFieldType->currentIndex() == kvDatabase;
    // Several values make sense only for links to a database, so other kinds get the box disabled
    // and cleared.
    edtMultiValue->setEnabled(database);
    if (!database)
        edtMultiValue->setChecked(false);
}

void TKTTableFrame::cbColQuerySelect()
{
    // The current text is passed in along with the chosen query, and the result replaces it.
    edtFieldQuery->setPlainText(ApplyQueryArguments(cbColQuery, edtFieldQuery->toPlainText()));
}

void TKTTableFrame::ShowGroup()
{
    const KTTableGroupDesc *g = EditedGroup();
    pnlGroup->setEnabled(g != nullptr);
    if (!g) {
        EdtGroupTitle->clear();
        edtGroup_link->clear();
        edtGroupQuery->clear();
        cbGroupType->setCurrentIndex(-1);
        cbGrpQuery->setCurrentIndex(-1);
        return;
    }
    EdtGroupTitle->setText(g->name);
    edtGroup_link->setText(g->link_name);
    edtGroupQuery->setPlainText(g->query);
    cbGroupType->setCurrentIndex(g->kind);
    // As for columns, a query_id of 0 leaves the combo blank.
    FillQueryCombo(cbGrpQuery, g->query_id);
    if (g->query_id == 0)
        cbGrpQuery->setCurrentIndex(-1);
}

void TKTTableFrame::StoreGroup()
{
    KTTableGroupDesc *g = EditedGroup();
    if (!g)
        return;
    g->name = EdtGroupTitle->text();
    g->link_name = edtGroup_link->text();
    g->query = edtGroupQuery->toPlainText();
    // As in StoreColumn, no selection is stored as kind 0.
    g->kind = std::max(0, cbGroupType->currentIndex());
    g->query_id = cbGrpQuery->currentIndex() >= 0 ? qint32(GetSelectedKey(cbGrpQuery, 0)) : 0;
    g->query_text = GetQueryText(cbGrpQuery);
}

void TKTTableFrame::lbGroupsClick()
{
    // The open group is stored before editedGroup moves to the clicked one, or its edits would
    // land in the wrong level.
    StoreGroup();
    editedGroup = lbGroups->currentRow();
    ShowGroup();
}

void TKTTableFrame::btnAddGroupClick()
{
    KTTable *t = Table();
    if (!t)
        return;
    StoreGroup();
    // Levels are numbered from 1 without gaps, so with two in the list the new one is level 3 and
    // the deepest.
    auto *g = new KTTableGroupDesc(lbGroups->count() + 1, t);
    auto *item = new QListWidgetItem(QString::number(g->level), lbGroups);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(g)));
    lbGroups->setCurrentRow(lbGroups->count() - 1);
    editedGroup = lbGroups->currentRow();
    // AddSubClick compares a group's level with depth to choose between a nested group and a data
    // row, so a new level must raise it.
    t->depth = lbGroups->count();
    ShowGroup();
}

void TKTTableFrame::btnRemoveGroupClick()
{
    if (lbGroups->count() == 0)
        return;
    // The deepest level is removed whichever one is selected, because taking one from the middle
    // would leave a gap in the level numbers.
    const int last = lbGroups->count() - 1;
    auto *g = static_cast<KTTableGroupDesc *>(lbGroups->item(last)->data(Qt::UserRole).value<void *>());
    g->Delete();
    delete lbGroups->takeItem(last);
    editedGroup = lbGroups->currentRow();
    ShowGroup();
}

void TKTTableFrame::cbGrpQueryChange()
{
    edtGroupQuery->setPlainText(ApplyQueryArguments(cbGrpQuery, edtGroupQuery->toPlainText()));
}
