/*
 * Edits one state attestation commission: its year and number live in the record's table, its
 * members in a grid that is separate from it until saving. LoadData fills the grid, the buttons
 * change only its rows, and SaveMembers writes them back in the same transaction as the record.
 * Row 0 is the header and at least one more row stays, blank when there are no members. A row
 * counts as a member when its name is not blank; the name cell's object holds the staff id, 0 for
 * an outside person.
 */
#include "GIACommissionEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvStringGrid.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kNoCol = 0;
constexpr int kNameCol = 1;
constexpr int kPositionCol = 2;

// The positions a staff member holds in cathedras, faculties and divisions.
const char *const kPositionsSql =
    "SELECT DISTINCT p.pid, p.name AS \"Должность\", p.name as _posname FROM (  SELECT cp.positionid FROM cathedra_personnel cp "
    "WHERE cp.mid = %0:d   UNION SELECT fp.positionid FROM faculty_personnel fp WHERE fp.mid = %0:d   UNION SELECT "
    "dp.positionid FROM division_personnel dp WHERE dp.mid = %0:d ) q JOIN positions p ON p.pid = q.positionid ORDER BY 2";

} // namespace

// FormCreate works on cbYear and MembersGrid, so the controls are built before the creation is
// finished.
TGIACommissionEditForm::TGIACommissionEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TGIACommissionEditForm::~TGIACommissionEditForm() = default;

void TGIACommissionEditForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("GIACommissionEditForm"));
    UnitName = QStringLiteral("GIACommissionEditFormUnit");
    setWindowTitle(QStringLiteral("Комиссия ГИА"));
    Table->SetTableName(QStringLiteral("gia_commissions"));
    Table->KeyField = QStringLiteral("id");
    resize(560, 460);
    auto *root = new QVBoxLayout(ClientPanel);
    auto *g = new QGridLayout;
    root->addLayout(g);
    int row = 0;
    cbYear = Combo(ClientPanel, "cbYear");
    AddRow(g, row, ClientPanel, QStringLiteral("Учебный год"), cbYear);
    edNumber = DBText(ClientPanel, DataSource, "edNumber", "commission_number", 20);
    AddRow(g, row, ClientPanel, QStringLiteral("Номер комиссии"), edNumber);

    MembersGrid = new TAdvStringGrid(ClientPanel);
    MembersGrid->setObjectName(QStringLiteral("MembersGrid"));
    root->addWidget(MembersGrid, 1);
    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *Name, const QString &Caption) {
        auto *b = new QPushButton(Caption, ClientPanel);
        b->setObjectName(QString::fromLatin1(Name));
        // In a QDialog, Enter can press an auto-default button; this keeps it from adding or
        // deleting a member while a field is being filled.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAddFromStaff = button("btnAddFromStaff", QStringLiteral("Из состава вуза"));
    btnAddExternal = button("btnAddExternal", QStringLiteral("Сторонний"));
    btnDeleteMember = button("btnDeleteMember", QStringLiteral("Удалить"));
    buttons->addStretch(1);
    root->addLayout(buttons);

    connect(btnAddFromStaff, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnAddFromStaffClick"), [this] { btnAddFromStaffClick(); }); });
    connect(btnAddExternal, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnAddExternalClick"), [this] { btnAddExternalClick(); }); });
    connect(btnDeleteMember, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteMemberClick"), [this] { btnDeleteMemberClick(); }); });
}

void TGIACommissionEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // 0 means no preset year; a value set after creation is picked up by NewData.
    SchoolYearID = 0;
    {
        // Filling the list is not a user's choice, so the combo's change signals are held back.
        const QSignalBlocker block(cbYear);
        FillSchoolYearCombo(cbYear, false);
    }
    MembersGrid->setColCount(3);
    MembersGrid->setRowCount(2);
    MembersGrid->setFixedRows(1);
    MembersGrid->setFixedCols(0);
    MembersGrid->setCells(kNoCol, 0, QStringLiteral("№"));
    MembersGrid->setCells(kNameCol, 0, QStringLiteral("ФИО"));
    MembersGrid->setCells(kPositionCol, 0, QStringLiteral("Должность"));
    MembersGrid->setColWidths(kNoCol, 30);
    MembersGrid->setColWidths(kNameCol, 260);
    MembersGrid->setColWidths(kPositionCol, 200);
}

// Shrinking to two rows leaves the content of row 1 in place, so its texts and objects are cleared
// by hand; otherwise the staff id of an earlier member would remain there.
void TGIACommissionEditForm::ClearMembers()
{
    MembersGrid->setRowCount(2);
    for (int c = 0; c < 3; ++c) {
        MembersGrid->setCells(c, 1, QString());
        MembersGrid->setObjects(c, 1, QVariant());
    }
}

void TGIACommissionEditForm::NewData()
{
    TxpEditForm::NewData();
    ClearMembers();
    const QSignalBlocker block(cbYear);
    // The preset year is taken when it is set and found in the list; otherwise the first entry is
    // selected, or none when the list is empty.
    if (SchoolYearID <= 0 || !SelectComboByKey(cbYear, SchoolYearID))
        cbYear->setCurrentIndex(cbYear->count() > 0 ? 0 : -1);
    cbYear->setEnabled(true);
}

void TGIACommissionEditForm::LoadData()
{
    TxpEditForm::LoadData();
    {
        const QSignalBlocker block(cbYear);
        TField *year = Table->FieldByName(QStringLiteral("school_year_id"));
        if (!SelectComboByKey(cbYear, year->IsNull() ? 0 : year->AsInteger()))
            cbYear->setCurrentIndex(-1);
    }
    // The year can be chosen only while the commission is new; SetAccess keeps the same rule.
    cbYear->setEnabled(false);
    ClearMembers();
    // Ordering by id follows the order of insertion, which SaveMembers takes from the grid from
    // top to bottom.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT mid, fio, position FROM gia_commission_members WHERE commission_id = %d ORDER BY id"),
        {ID.toInt()}));
    int r = 1;
    for (; q && !q->Eof(); q->Next(), ++r) {
        // ClearMembers has left one free row, so the grid grows from the second member on: with
        // three members, r = 1 fits, r = 2 makes three rows and r = 3 makes four.
        if (r >= MembersGrid->RowCount())
            MembersGrid->setRowCount(r + 1);
        MembersGrid->setCells(kNoCol, r, QString::number(r));
        MembersGrid->setCells(kNameCol, r, xp::fieldText(*q, "fio"));
        MembersGrid->setCells(kPositionCol, r, xp::fieldText(*q, "position"));
        MembersGrid->setObjects(kNameCol, r, QVariant(qint32(xp::fieldInt(*q, "mid"))));
    }
}

// An empty object converts to 0, so a row without a staff id reads as an outside person.
qint32 TGIACommissionEditForm::MemberMid(int Row) const
{
    return MembersGrid->Objects(kNameCol, Row).toInt();
}

// Fills the last row if its name is blank, otherwise appends one. In an empty grid of two rows the
// first member goes to row 1; the next finds it taken, and the grid grows to three rows with the
// member in row 2.
void TGIACommissionEditForm::AddMemberRow(qint32 Mid, const QString &Name, const QString &Position)
{
    int r = MembersGrid->RowCount() - 1;
    if (r < 1 || !MembersGrid->Cells(kNameCol, r).trimmed().isEmpty()) {
        r = MembersGrid->RowCount();
        MembersGrid->setRowCount(r + 1);
    }
    MembersGrid->setCells(kNoCol, r, QString::number(r));
    MembersGrid->setCells(kNameCol, r, Name);
    MembersGrid->setCells(kPositionCol, r, Position);
    MembersGrid->setObjects(kNameCol, r, QVariant(Mid));
    RenumberMembers();
    // The grid is not bound to the table, so the form has to be told of the change.
    MarkModified();
}

// The shown number is the row index kept as text, so it goes stale when a row above is deleted:
// after row 2 goes, the former row 3 still reads "3" until this runs.
void TGIACommissionEditForm::RenumberMembers()
{
    for (int r = 1; r < MembersGrid->RowCount(); ++r)
        if (!MembersGrid->Cells(kNameCol, r).trimmed().isEmpty())
            MembersGrid->setCells(kNoCol, r, QString::number(r));
}

// Counts names rather than rows, so the blank row of an empty grid does not pass for a member in
// ValidateData.
int TGIACommissionEditForm::CountMembers() const
{
    int n = 0;
    for (int r = 1; r < MembersGrid->RowCount(); ++r)
        if (!MembersGrid->Cells(kNameCol, r).trimmed().isEmpty())
            ++n;
    return n;
}

void TGIACommissionEditForm::btnAddFromStaffClick()
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT pf.mid, xp_f_get_mid_fio(pf.mid, 0) AS \"ФИО\", pos.name AS \"Должность\" FROM "
                                     "xp_personal_file pf LEFT JOIN positions pos ON pos.pid = pf.\"Position\" WHERE "
                                     "pf.workstatus IN ('Работает', 'Внешний совместитель') ORDER BY 2"),
                      QStringLiteral("xp_personal_file"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор сотрудника"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    // Blank or non-numeric text converts to 0, which marks an outside person, so it must not go on
    // to AddMemberRow from the staff choice.
    const qint32 mid = chosen.trimmed().toInt();
    if (mid == 0)
        return;
    // The choice gives back only the key, so the name is queried by it.
    const QString name = xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {mid}));
    const QString positionsSql = xp::format(QString::fromUtf8(kPositionsSql), {mid});
    QString position;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(positionsSql);
    // The number of positions decides what follows: with none the position stays empty, a single
    // one is taken without asking, and with more the user chooses from the same query.
    int count = 0;
    for (; q && !q->Eof(); q->Next()) {
        if (++count == 1)
            position = xp::fieldText(*q, "_posname");
    }
    if (count > 1) {
        // The loop has kept the first position found; clearing it means that a cancelled choice
        // adds the member without a position instead of with an arbitrary one.
        position.clear();
        QString pid;
        if (SelectValues(positionsSql, QStringLiteral("positions"), QStringLiteral("pid"), this, QVariant(), pid, QString(),
                         QStringLiteral("Выберите должность"), true, false, 0, QString(), QString(), QString(), false, false)
            && pid.trimmed().toInt() != 0)
            position = xp::sqlText(
                xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %s"), {QString::number(pid.trimmed().toInt())}));
    }
    AddMemberRow(mid, name, position);
}

void TGIACommissionEditForm::btnAddExternalClick()
{
    const QString name = InputText(QStringLiteral("Сторонний член комиссии"), QStringLiteral("ФИО:"), QString()).trimmed();
    if (name.isEmpty())
        return;
    // The position may stay empty; only an empty name stops the member from being added.
    const QString position = InputText(QStringLiteral("Сторонний член комиссии"), QStringLiteral("Должность:"), QString()).trimmed();
    AddMemberRow(0, name, position);
}

void TGIACommissionEditForm::btnDeleteMemberClick()
{
    const int r = MembersGrid->Row();
    // Row 0 is the header and is not to be deleted.
    if (r < 1 || r >= MembersGrid->RowCount())
        return;
    if (MembersGrid->RowCount() > 2) {
        MembersGrid->DeleteColRow(false, r);
    } else {
        // The only row below the header is blanked instead of removed, so the grid keeps the two
        // rows that ClearMembers sets up and AddMemberRow can fill it again.
        for (int c = 0; c < 3; ++c) {
            MembersGrid->setCells(c, r, QString());
            MembersGrid->setObjects(c, r, QVariant());
        }
    }
    RenumberMembers();
    MarkModified();
}

bool TGIACommissionEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Key 0 stands for no year chosen. The checks stop at the first failure, so the user sees one
    // warning at a time.
    if (GetSelectedKey(cbYear, 0) == 0) {
        cbYear->setFocus();
        ShowWarning(QStringLiteral("Укажите учебный год"));
        return false;
    }
    TField *number = Table->FieldByName(QStringLiteral("commission_number"));
    if (number->AsString().trimmed().isEmpty()) {
        edNumber->setFocus();
        ShowWarning(QStringLiteral("Укажите номер комиссии"));
        return false;
    }
    if (CountMembers() < 1) {
        ShowWarning(QStringLiteral("Состав комиссии должен содержать хотя бы одну запись"));
        return false;
    }
    return true;
}

void TGIACommissionEditForm::SaveData()
{
    // When only the grid was changed the table may still be in browse state, and a field can be
    // assigned only in edit or insert state.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // The combo is filled and read by key, apart from the data source, so its year is put into the
    // field before the base saves the record.
    Table->FieldByName(QStringLiteral("school_year_id"))->SetAsInteger(qint32(GetSelectedKey(cbYear, 0)));
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The member rows refer to the record through ID, so the record is stored before them.
        TxpEditForm::SaveData();
        SaveMembers();
    });
}

// Replaces the whole list: the stored members are deleted and the grid's rows inserted anew in one
// script. Each member row therefore gets a new id and the current user and time on every save,
// even if it was not changed; nothing should hold on to a member row's id.
void TGIACommissionEditForm::SaveMembers()
{
    const qint32 key = ID.toInt();
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    QString script = xp::format(QStringLiteral("DELETE FROM gia_commission_members WHERE commission_id = %d; "), {key});
    for (int r = 1; r < MembersGrid->RowCount(); ++r) {
        const QString name = MembersGrid->Cells(kNameCol, r).trimmed();
        // The blank row of the grid is no member and is not stored.
        if (name.isEmpty())
            continue;
        // An outside member has 0 in the grid but NULL in the table, so the column holds only real
        // staff ids.
        const qint32 mid = MemberMid(r);
        script += xp::format(QStringLiteral("INSERT INTO gia_commission_members(commission_id, mid, fio, position, whochange_mid, "
                                            "whenchange) VALUES(%d, %s, %s, %s, %d, NOW()); "),
                             {key, mid < 1 ? QStringLiteral("NULL") : QString::number(mid), SqlStringLiteral(name),
                              SqlStringLiteral(MembersGrid->Cells(kPositionCol, r).trimmed()), user});
    }
    dataModule().ExecuteSQL(script);
}

void TGIACommissionEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    // The base names a new record "Новая запись".
    setWindowTitle(QStringLiteral("Комиссия ГИА"));
}

void TGIACommissionEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // Read after the base call, so that whatever the base decides about the table's rights also
    // governs these controls.
    const bool readOnly = Table->ReadOnly;
    cbYear->setEnabled(IsNewRecord() && !readOnly);
    edNumber->setReadOnly(readOnly);
    for (QPushButton *b : {btnAddFromStaff, btnAddExternal, btnDeleteMember})
        b->setEnabled(!readOnly);
}
