/*
 * Edits one row of permission_groups: its name, two flags, and the list of divisions held in the
 * sdid array. The name and flags are data-bound to the table, while the divisions live as rows of
 * an unbound grid that is filled on load and turned back into an array on save. Adding or deleting
 * a division therefore changes only the grid and marks the form modified; the database sees it in
 * SaveData. Division paths come from a helper table that has to be built before the grid query
 * joins it.
 */
#include "xpRoleEditFormUnit.h"

#include "RecordSaveRollback.h"
#include "RoleStatements.h"

#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Open divisions first, then cathedras, faculties, the rest, by name.
const QString RoleDivisionKindOrder = QStringLiteral("CASE d.kind WHEN 1 THEN 0 WHEN 2 THEN 1 ELSE 2 END, d.name");

} // namespace

// The base class is told to defer its own creation, so FinishCreate comes last, once the table,
// key field, controls and handlers are in place.
TxpRoleEditForm::TxpRoleEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpRoleEditForm"));
    setWindowTitle(QStringLiteral("Роли"));
    Table->SetTableName(QStringLiteral("permission_groups"));
    Table->KeyField = QStringLiteral("pmid");

    auto *root = new QVBoxLayout(ClientPanel);
    auto *grid = new QGridLayout;
    edName = xp::record_form::DBText(ClientPanel, DataSource, "edName", "name", 255);
    int row = 0;
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Название"), edName);
    auto check = [this](const char *Name, const QString &Caption, const char *Field) {
        auto *box = new TcxDBCheckBox(ClientPanel);
        box->setObjectName(QLatin1String(Name));
        box->setText(Caption);
        box->SetDataSource(DataSource);
        box->SetDataField(QLatin1String(Field));
        // The flags are stored as 1 and 0, so the box is told which field texts mean checked and
        // unchecked.
        box->SetValueChecked(QStringLiteral("1"));
        box->SetValueUnchecked(QStringLiteral("0"));
        return box;
    };
    cbEnableLogon = check("cbEnableLogon", QStringLiteral("Разрешить запуск приложения"), "enablelogon");
    cbSecAdmin = check("cbSecAdmin", QStringLiteral("Администратор безопасности"), "is_sec_admin");
    grid->addWidget(cbEnableLogon, row++, 1);
    grid->addWidget(cbSecAdmin, row++, 1);
    root->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Подразделения"), ClientPanel));
    buttons->addStretch(1);
    btnAddDivision = new TAdvGlowButton(ClientPanel);
    btnAddDivision->setObjectName(QStringLiteral("btnAddDivision"));
    btnAddDivision->setText(QStringLiteral("Добавить"));
    // Without this, Enter in the name field of a dialog could press the button instead of doing
    // the form's default action.
    btnAddDivision->setAutoDefault(false);
    btnDeleteDivision = new TAdvGlowButton(ClientPanel);
    btnDeleteDivision->setObjectName(QStringLiteral("btnDeleteDivision"));
    btnDeleteDivision->setText(QStringLiteral("Удалить"));
    btnDeleteDivision->setAutoDefault(false);
    buttons->addWidget(btnAddDivision);
    buttons->addWidget(btnDeleteDivision);
    root->addLayout(buttons);

    DivisionsList = new TcxTreeList(ClientPanel);
    DivisionsList->setObjectName(QStringLiteral("DivisionsList"));
    xp::addTreeListColumn(DivisionsList, "ColDivisionId", QStringLiteral("ID"), "LargeInt", 60, false);
    xp::addTreeListColumn(DivisionsList, "ColDivisionType", QStringLiteral("Тип"), "String", 110);
    xp::addTreeListColumn(DivisionsList, "ColDivisionName", QStringLiteral("Подразделение"), "String", 220);
    xp::addTreeListColumn(DivisionsList, "ColDivisionStruct", QStringLiteral("Структура подразделения"), "String", 360);
    DivisionsList->setOptionsData({});
    // The handler has to be set before loaded() is called, and the columns have to exist by then,
    // because it looks them up by name and keeps the pointers that the rest of the form uses.
    DivisionsList->setOnLoaded([this](QObject *) { DivisionsListLoaded(); });
    DivisionsList->loaded();
    root->addWidget(DivisionsList, 1);

    m_closedStyle = std::make_unique<TcxStyle>();
    // Grey has three equal bytes, so both values read the same in RGB and BGR order. The
    // assigned-values set limits the style to background and text colour.
    m_closedStyle->setColor(0xF0F0F0);
    m_closedStyle->setTextColor(0x808080);
    m_closedStyle->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    // The passed style is replaced only for closed divisions; other rows keep whatever style the
    // grid supplied.
    DivisionsList->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
            if (TcxStyle *grey = RowStyle(Node))
                Style = grey;
        });

    connect(btnAddDivision, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnAddDivisionClick"), [this] { btnAddDivisionClick(); }); });
    connect(btnDeleteDivision, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteDivisionClick"), [this] { btnDeleteDivisionClick(); }); });
    resize(720, 460);
    FinishCreate();
}

TxpRoleEditForm::~TxpRoleEditForm() = default;

void TxpRoleEditForm::DivisionsListLoaded()
{
    ColDivisionId = DivisionsList->ColumnByName(QStringLiteral("ColDivisionId"));
    ColDivisionType = DivisionsList->ColumnByName(QStringLiteral("ColDivisionType"));
    ColDivisionName = DivisionsList->ColumnByName(QStringLiteral("ColDivisionName"));
    ColDivisionStruct = DivisionsList->ColumnByName(QStringLiteral("ColDivisionStruct"));
}

// Casting the flag to int makes a closed division read as "0". Any other text, an empty one
// included, counts as not closed. The answer is queried on each call and not cached.
bool TxpRoleEditForm::DivisionClosed(qint64 Id)
{
    QString active;
    xpDataModule()->GetStringFromSQL(active, xp::format(QStringLiteral("SELECT active::int FROM vw_divisions WHERE id = %d"),
                                                        {Id}));
    return active == QStringLiteral("0");
}

// Returns null for "no special style". The returned style stays owned by the form, so callers must
// not delete it. The checks cover calls made before the columns are bound or without a data
// module.
TcxStyle *TxpRoleEditForm::RowStyle(TcxTreeListNode *Node) const
{
    if (!Node || !ColDivisionId || !xpDataModule())
        return nullptr;
    return DivisionClosed(xp::varToInt64(Node->getValue(ColDivisionId->GetItemIndex()))) ? m_closedStyle.get() : nullptr;
}

// Walks the top-level rows in grid order, which is also the order the ids get in the saved array.
// It includes rows added but not yet saved.
QList<qint64> TxpRoleEditForm::DivisionIds() const
{
    QList<qint64> ids;
    for (TcxTreeListNode *n = DivisionsList->GetFirstNode(); n; n = n->GetNextSibling())
        ids << xp::varToInt64(n->getValue(ColDivisionId->GetItemIndex()));
    return ids;
}

// Reads the saved list from the database, not from the grid, so unsaved additions and deletions
// don't show here. An array {5,12} comes back as "5,12". A new record has no row to read and gives
// an empty text.
QString TxpRoleEditForm::storedDivisions() const
{
    if (IsNewRecord())
        return QString();
    QString list;
    xpDataModule()->GetStringFromSQL(
        list, xp::format(QStringLiteral("SELECT array_to_string(sdid, ',') FROM permission_groups WHERE pmid = %d"),
                         {xp::varToInt64(ID)}));
    return list;
}

// Adds rows to those already in the grid, so a caller that wants a fresh list clears it first.
// Order is pasted into the SQL as it is and must be a fixed expression from the code, never user
// text. The left join keeps a division that has no path; its last cell is then blank.
void TxpRoleEditForm::appendDivisions(const QString &Keys, const QString &Order)
{
    const QString keys = xp::SafeKeyList(Keys);
    std::unique_ptr<TqdmQuery> q(xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT d.id, d.type_name, d.name, s.division_struct\r\n"
                       "  FROM vw_divisions d\r\n"
                       "  LEFT JOIN ") + xp::roles::DivisionStructTable + QStringLiteral(" s ON s.id = d.id\r\n"
                       " WHERE d.id IN (") + keys + QStringLiteral(")\r\n"
                       " ORDER BY ") + Order));
    DivisionsList->BeginUpdate();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = DivisionsList->Add();
        node->setValue(ColDivisionId->GetItemIndex(), q->Fields()[0]->AsLargeInt());
        node->setValue(ColDivisionType->GetItemIndex(), q->Fields()[1]->AsString());
        node->setValue(ColDivisionName->GetItemIndex(), q->Fields()[2]->AsString());
        node->setValue(ColDivisionStruct->GetItemIndex(), q->Fields()[3]->AsString());
    }
    DivisionsList->EndUpdate();
}

void TxpRoleEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const QString stored = storedDivisions();
    // Built before appendDivisions, whose query takes the paths from this table.
    xp::roles::buildDivisionStruct(xp::roles::DivisionStructTable);
    DivisionsList->Clear();
    if (!stored.isEmpty())
        appendDivisions(stored, QStringLiteral("d.active DESC, ") + RoleDivisionKindOrder);
    // A reused form may come from a protected role.
    TField *name = Table->Active() ? Table->FindField(QStringLiteral("name")) : nullptr;
    // Set on every load in both directions, so an ordinary role opened after a protected one
    // becomes editable again.
    edName->setReadOnly(name && !xp::roles::protectedRoleName(name->AsString()).isEmpty());
}

// Clears what a previously shown role may have left behind: its division rows and the read-only
// name. Outside ConsMode a new role starts with logon explicitly 0, so permission to start the
// application has to be ticked.
void TxpRoleEditForm::NewData()
{
    TxpEditForm::NewData();
    DivisionsList->Clear();
    edName->setReadOnly(false);
    if (!xpApp().ConsMode && Table->Active() && !Table->ReadOnly)
        Table->FieldByName(QStringLiteral("enablelogon"))->SetAsInteger(0);
}

void TxpRoleEditForm::btnAddDivisionClick()
{
    const QString stored = storedDivisions();
    const QStringList storedIds = stored.isEmpty() ? QStringList() : xp::SafeKeyList(stored).split(u',');
    // The picker has a path table of its own, separate from the one the grid rows are read with.
    xp::roles::buildDivisionStruct(xp::roles::DivisionPickerStructTable);
    QString sql = QStringLiteral("SELECT d.id, d.type_name AS \"Тип\", d.name AS \"Подразделение\",\r\n"
                                 "       s.division_struct AS \"Структура подразделения\"\r\n"
                                 "  FROM vw_divisions d\r\n"
                                 "  LEFT JOIN ") + xp::roles::DivisionPickerStructTable + QStringLiteral(" s ON s.id = d.id\r\n"
                                 " WHERE d.active");
    // The condition is left out for an empty list, since "NOT IN ()" is a syntax error.
    if (!storedIds.isEmpty())
        sql += QStringLiteral(" AND d.id NOT IN (") + storedIds.join(u',') + QLatin1Char(')');
    sql += QStringLiteral("\r\n ORDER BY ") + RoleDivisionKindOrder;
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("vw_divisions"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QString keys = xp::SafeKeyList(chosen);
    // A key list of "0" is taken as nothing chosen.
    if (keys == QStringLiteral("0"))
        return;
    // The stored list is read again: the role may have been saved meanwhile.
    const QString storedNow = storedDivisions();
    const QStringList storedNowIds = storedNow.isEmpty() ? QStringList() : xp::SafeKeyList(storedNow).split(u',');
    // The choice is accepted or refused as a whole. With 5 already stored, choosing 5 and 9 adds
    // neither. The query for closed divisions runs only when the first test found no duplicate.
    bool refused = false;
    for (const QString &key : keys.split(u','))
        refused = refused || storedNowIds.contains(key);
    if (!refused) {
        refused = xp::sqlInt(QStringLiteral("SELECT count(*) FROM vw_divisions WHERE NOT active AND id IN (") + keys
                             + QLatin1Char(')'))
                  > 0;
    }
    if (refused) {
        ShowWarning(QStringLiteral("Некоторые выбранные подразделения уже добавлены в роль или закрыты."));
        return;
    }
    // The paths of the grid come from the record's table.
    xp::roles::buildDivisionStruct(xp::roles::DivisionStructTable);
    appendDivisions(keys, RoleDivisionKindOrder);
    MarkModified();
}

// Removes just the grid row. The stored array keeps the division until the role is saved, and
// without a focused row nothing happens.
void TxpRoleEditForm::btnDeleteDivisionClick()
{
    TcxTreeListNode *node = DivisionsList->GetFocusedNode();
    if (!node)
        return;
    node->Delete();
    MarkModified();
}

bool TxpRoleEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите название."));
        edName->setFocus();
        return false;
    }
    // A closed division only warns and doesn't block saving. The loop stops at the first one, so
    // the user sees a single message however many there are.
    for (qint64 id : DivisionIds())
        if (DivisionClosed(id)) {
            ShowWarning(QStringLiteral("Внимание! В роли присутствует закрытое подразделение. Рекомендуется удалить его из роли."));
            break;
        }
    // Keeps the current user from losing the last role that lets the application start. If the
    // user has roles 3 and 7, both with logon, unticking it in 3 still counts 7 and passes; with
    // role 3 alone the count is 0 and the save is refused. A null flag counts as 0. New records
    // and ConsMode skip the check.
    if (!IsNewRecord() && !xpApp().ConsMode && !cbEnableLogon->isChecked()) {
        const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
        const int others = xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM permission_groups g\r\n"
                                              "  JOIN permission2mid m ON m.pmid = g.pmid\r\n"
                                              " WHERE m.mid = %0:d AND g.pmid <> %1:d AND coalesce(g.enablelogon, 0) <> 0"),
                                                 {mid, xp::varToInt64(ID)}));
        if (others == 0) {
            ShowWarning(QStringLiteral("Нельзя запретить запуск приложения для своей роли."));
            cbEnableLogon->setFocus();
            return false;
        }
    }
    return true;
}

void TxpRoleEditForm::SaveData()
{
    Accepted = true;
    QStringList ids;
    for (qint64 id : DivisionIds())
        ids << QString::number(id);
    // Rows 5 and 12 give ARRAY[5,12]::integer[]. An empty grid gives NULL, because an array
    // literal with no elements would need separate handling.
    const QString value = ids.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("ARRAY[") + ids.join(u',') + QStringLiteral("]::integer[]");
    // The role and its divisions stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The base save goes first: the UPDATE finds its row by pmid, so a new role must already
        // be inserted and ID is read only afterwards.
        TxpEditForm::SaveData();
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("UPDATE permission_groups SET sdid = %0:s WHERE pmid = %1:d"),
                                              {value, xp::varToInt64(ID)}));
    });
}
