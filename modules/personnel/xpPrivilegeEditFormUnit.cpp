/*
 * Edits one privilege record: a ticked row of the grid gives the category, and the controls below
 * it say whom it applies to and hold notes. FormCreate reads the categories into the grid; NewData
 * and LoadData then pick the table with applyMode, let the base class open the record and fill the
 * combos with fillLists. The tick has no field binding, so LoadData sets it from the stored code
 * and SaveData writes it back through TickedNode. PersonID and IsApplicant must be set before
 * NewData or LoadData, because the table names and the family query are made from them.
 */
#include "xpPrivilegeEditFormUnit.h"

#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

TxpPrivilegeEditForm::TxpPrivilegeEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // FormCreate needs the grid and its column pointers, which are made here, so this has to come
    // before FinishCreate.
    buildUi();
    FinishCreate();
}

TxpPrivilegeEditForm::~TxpPrivilegeEditForm() = default;

// Worked out from IsApplicant at every call, so a change of mode reaches the table only with the
// next applyMode.
QString TxpPrivilegeEditForm::RecordTable() const
{
    return IsApplicant ? QStringLiteral("xp_applicant_file_privilege") : QStringLiteral("xp_personal_file_privilege");
}

QString TxpPrivilegeEditForm::FamilyTable() const
{
    return IsApplicant ? QStringLiteral("xp_applicant_file_family") : QStringLiteral("xp_personal_file_family");
}

void TxpPrivilegeEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpPrivilegeEditForm"));
    setWindowTitle(QStringLiteral("Льготные категории"));
    UnitName = QStringLiteral("xpPrivilegeEditFormUnit");
    // One key name serves both record tables; applyMode switches the table name alone.
    Table->KeyField = QStringLiteral("xp_pf_pp");
    auto *v = new QVBoxLayout(ClientPanel);
    PrivGrid = new TcxTreeList(ClientPanel);
    PrivGrid->setObjectName(QStringLiteral("PrivGrid"));
    PrivGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TcxTreeListBand *band = PrivGrid->Bands().Add();
    // The name given here is what PrivGridLoaded searches for, so a column renamed in one place
    // must be renamed in the other.
    auto column = [&](const char *Name, const QString &Caption, const char *Type, bool ReadOnly) {
        TcxTreeListColumn *c = PrivGrid->CreateColumn(band);
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        c->Properties()->setReadOnly(ReadOnly);
        return c;
    };
    column("codecolumn", QStringLiteral("Код"), "String", true)->setWidth(70);
    column("namecolumn", QStringLiteral("Льготная категория"), "String", true)->setWidth(420);
    TcxTreeListColumn *sel = column("selcolumn", QStringLiteral("Выбор"), "Boolean", false);
    sel->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    sel->setOptions({TcxTreeDataOption::tlEditing});
    sel->Properties()->setTrueValue(true);
    sel->Properties()->setFalseValue(false);
    sel->setWidth(50);
    // Hooked up once all three columns exist and before loaded() is called, since the handler
    // looks them up by name.
    PrivGrid->setOnLoaded([this](QObject *) { PrivGridLoaded(); });
    PrivGrid->loaded();
    v->addWidget(PrivGrid, 1);
    auto *f = new QFormLayout;
    lblWho = new QLabel(QStringLiteral("На кого"), ClientPanel);
    PrivilegeWhoEdit = new TcxComboBox(ClientPanel);
    PrivilegeWhoEdit->setObjectName(QStringLiteral("PrivilegeWhoEdit"));
    PrivilegeWhoEdit->setStyle(TComboBoxStyle::csDropDownList);
    PrivilegeWhoEdit->loaded();
    cxTextWhoApplicant = new TcxDBCombobox(ClientPanel);
    cxTextWhoApplicant->setObjectName(QStringLiteral("cxTextWhoApplicant"));
    // The applicant's relative is free text: the items are suggestions, and any other word may be
    // typed. The personal-file combo above accepts listed family members only.
    cxTextWhoApplicant->setStyle(TComboBoxStyle::csDropDown);
    cxTextWhoApplicant->addItems({QStringLiteral("Кандидат"), QStringLiteral("Отец"), QStringLiteral("Мать"),
                                  QStringLiteral("Брат"), QStringLiteral("Сестра"), QStringLiteral("Бабушка"),
                                  QStringLiteral("Дедушка"), QStringLiteral("Отчим")});
    cxTextWhoApplicant->SetDataSource(DataSource);
    cxTextWhoApplicant->SetDataField(QStringLiteral("Privilege_family"));
    // Both "who" combos share one form row, and applyMode shows one of them according to the mode.
    auto *who = new QWidget(ClientPanel);
    auto *wl = new QVBoxLayout(who);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->addWidget(PrivilegeWhoEdit);
    wl->addWidget(cxTextWhoApplicant);
    f->addRow(lblWho, who);
    cxAdditional = new TcxDBCombobox(ClientPanel);
    cxAdditional->setObjectName(QStringLiteral("cxAdditional"));
    cxAdditional->setStyle(TComboBoxStyle::csDropDown);
    cxAdditional->setMaxCount(10000);
    cxAdditional->SetDataSource(DataSource);
    cxAdditional->SetDataField(QStringLiteral("Additional"));
    cxAdditional->lineEdit()->setMaxLength(255);
    f->addRow(QStringLiteral("Дополнительные сведения"), cxAdditional);
    v->addLayout(f);
    sel->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("selcolumnPropertiesEditValueChanged"), [this] { selcolumnPropertiesEditValueChanged(); });
    });
    // This combo is not bound to the table, so the handler itself carries the choice into the
    // record. The two combos below have a data field and only mark the form as changed.
    connect(PrivilegeWhoEdit, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("PrivilegeWhoEditPropertiesChange"), [this] { PrivilegeWhoEditPropertiesChange(); });
    });
    cxAdditional->setOnChange([this](QObject *) { MarkChanged(); });
    cxTextWhoApplicant->setOnChange([this](QObject *) { MarkChanged(); });
    resize(640, 480);
}

// Finds the columns by name and keeps the pointers; the other methods address cells through their
// ItemIndex instead of fixed positions.
void TxpPrivilegeEditForm::PrivGridLoaded()
{
    for (int i = 0; i < PrivGrid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = PrivGrid->Columns()[i];
        if (c->Name() == QLatin1String("codecolumn"))
            codecolumn = c;
        else if (c->Name() == QLatin1String("namecolumn"))
            namecolumn = c;
        else if (c->Name() == QLatin1String("selcolumn"))
            selcolumn = c;
    }
}

void TxpPrivilegeEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (!xpDataModule())
        return;
    PrivGrid->Clear();
    // The union adds a row "-" / "нет", so that having no privilege can be ticked as well and
    // passes the check in ValidateData. Sorting is by code.
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select code, name from c_privilege union select '-','нет' order by 1 "));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = PrivGrid->Add();
        n->setValue(codecolumn->ItemIndex(), q->Fields()[0]->AsString());
        n->setValue(namecolumn->ItemIndex(), q->Fields()[1]->AsString());
        // An explicit false gives every row a real boolean for TickedNode to read.
        n->setValue(selcolumn->ItemIndex(), false);
    }
}

// Must run before the base NewData or LoadData, which would otherwise work on the table of the
// other mode.
void TxpPrivilegeEditForm::applyMode()
{
    Table->SetTableName(RecordTable());
    TableName = RecordTable();
    PrivilegeWhoEdit->setVisible(!IsApplicant);
    cxTextWhoApplicant->setVisible(IsApplicant);
}

// Runs after the base class has opened the record, because the current family member and notes are
// read from it to restore the choices.
void TxpPrivilegeEditForm::fillLists()
{
    // Filling and selecting change the combo's index and so call PrivilegeWhoEditPropertiesChange.
    // Without this flag that handler would switch the record to editing and overwrite the stored
    // member. The scope guard drops the flag even if a query throws.
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    if (!IsApplicant) {
        // The added row with key 0 is the blank choice; ValidateData counts it as nobody chosen.
        dataModule().FillComboFromSQL(
            PrivilegeWhoEdit,
            QStringLiteral("SELECT xp_fm_id, CONCAT(RelationShip, COALESCE( CONCAT( ' - ', LastName, ' ', FirstName, ' ', "
                           "Patronymic),' ')) Member FROM ") +
                FamilyTable() + QStringLiteral(" WHERE mid = ") + QString::number(PersonID) +
                QStringLiteral(" UNION SELECT 0, ' ' ORDER BY 1"),
            false, false);
        // A null member is looked up as key 0, the blank row. A key missing from the list leaves
        // nothing selected: with 57 stored and only 0, 12 and 31 listed, the index becomes -1.
        const TField *member = Table->Active() ? Table->FindField(u"Privilege_xp_fm_id") : nullptr;
        if (!member || !SelectComboByKey(PrivilegeWhoEdit, member->IsNull() ? 0 : member->AsLargeInt()))
            PrivilegeWhoEdit->setCurrentIndex(-1);
    }
    // The text is taken before the list is cleared and put back at the end, so rebuilding the
    // suggestions does not lose it. Signals are blocked meanwhile, so the refill does not pass for
    // an edit by the user.
    const QString additional = Table->Active() ? Table->FieldByName(u"Additional")->AsString() : QString();
    const QSignalBlocker block(cxAdditional);
    cxAdditional->clear();
    // Offers the distinct notes already stored in the same table, leaving out nulls.
    const auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT distinct  Additional FROM ") + RecordTable());
    for (q->First(); !q->Eof(); q->Next())
        if (!q->Fields()[0]->IsNull())
            cxAdditional->addItem(q->Fields()[0]->AsString());
    cxAdditional->setEditText(additional);
}

void TxpPrivilegeEditForm::NewData()
{
    applyMode();
    TxpEditForm::NewData();
    // The person is written only if the base class really reached insert state.
    if (Table->Active() && Table->State() == dsInsert)
        Table->FieldByName(u"mid")->SetAsInteger(PersonID);
    fillLists();
}

void TxpPrivilegeEditForm::LoadData()
{
    applyMode();
    TxpEditForm::LoadData();
    const QString code = Table->Active() ? Table->FieldByName(u"PrivilegeCode")->AsString() : QString();
    // Ticks the first row with the stored code. If c_privilege does not have that code, no row is
    // ticked here and ValidateData asks for a category.
    for (TcxTreeListNode *n = PrivGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(codecolumn->ItemIndex()).toString() == code) {
            n->setValue(selcolumn->ItemIndex(), true);
            break;
        }
    fillLists();
}

TcxTreeListNode *TxpPrivilegeEditForm::TickedNode() const
{
    for (TcxTreeListNode *n = PrivGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(selcolumn->ItemIndex()).toBool())
            return n;
    return nullptr;
}

void TxpPrivilegeEditForm::selcolumnPropertiesEditValueChanged()
{
    // One category per entry: the row just ticked keeps its tick.
    TcxTreeListNode *focused = PrivGrid->GetFocusedNode();
    // Clearing a tick ends here, so the grid can be left with no tick at all; ValidateData catches
    // that.
    if (!focused || !focused->getValue(selcolumn->ItemIndex()).toBool())
        return;
    // Ticking the third row while the first is ticked clears the first, which leaves the third as
    // the one TickedNode finds.
    for (TcxTreeListNode *n = PrivGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n != focused)
            n->setValue(selcolumn->ItemIndex(), false);
    MarkChanged();
}

void TxpPrivilegeEditForm::PrivilegeWhoEditPropertiesChange()
{
    // Changes made by fillLists are not the user's, and a closed or read-only table cannot take
    // the value.
    if (m_filling || !Table->Active() || Table->ReadOnly)
        return;
    // A field can be set only while the record is being edited or inserted.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(u"Privilege_xp_fm_id")->SetAsLargeInt(GetSelectedKey(PrivilegeWhoEdit, 0));
}

bool TxpPrivilegeEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (!TickedNode()) {
        PrivGrid->setFocus();
        ShowWarning(QStringLiteral("Укажите льготу."));
        return false;
    }
    // In applicant mode a text of spaces alone counts as empty. Otherwise the key must be above 0,
    // which rules out both the blank row and no selection.
    const bool noOne = IsApplicant ? cxTextWhoApplicant->currentText().trimmed().isEmpty()
                                   : GetSelectedKey(PrivilegeWhoEdit, 0) <= 0;
    if (noOne) {
        if (IsApplicant)
            cxTextWhoApplicant->setFocus();
        else
            PrivilegeWhoEdit->setFocus();
        ShowWarning(QStringLiteral("Укажите на кого льгота."));
        return false;
    }
    return true;
}

void TxpPrivilegeEditForm::SaveData()
{
    if (!Table->ReadOnly) {
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        // Relies on ValidateData having passed, since that is what ensures a ticked row to read
        // the code and name from.
        TcxTreeListNode *ticked = TickedNode();
        Table->FieldByName(u"mid")->SetAsInteger(PersonID);
        Table->FieldByName(u"PrivilegeCode")->SetAsString(ticked->getValue(codecolumn->ItemIndex()).toString());
        // The name is stored beside the code, so the record holds the text the grid showed at the
        // save.
        Table->FieldByName(u"PrivilegeName")->SetAsString(ticked->getValue(namecolumn->ItemIndex()).toString());
        // Only the applicant's text is written here; the family member's key was already set by
        // PrivilegeWhoEditPropertiesChange.
        if (IsApplicant)
            Table->FieldByName(u"Privilege_family")->SetAsString(cxTextWhoApplicant->currentText().trimmed());
        Modified = true;
    }
    Changed = true;
    Accepted = true;
    TxpEditForm::SaveData();
}
