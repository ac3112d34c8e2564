/*
 * Edits one row of RoomTypes, keyed by rtid. Most editors are bound to a field of that row, but
 * the list of event types is not: LoadData ticks it from the semicolon-separated text in
 * eventtypes, and SaveData writes the ticked captions back in the same form. FormCreate fills that
 * list, so it has to run before a record is loaded, or there is nothing to tick.
 */
#include "xpRoomTypesEditFormUnit.h"

#include "RefBookForm.h"
#include "Field.h"
#include "cxCheckComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

// The deferred tag leaves the rest of creation to FinishCreate, which is called only once buildUi
// has made the editors. Overrides such as FormCreate use those editors, and a virtual call made
// inside the base constructor would not reach them.
TxpRoomTypesEditForm::TxpRoomTypesEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpRoomTypesEditForm::~TxpRoomTypesEditForm() = default;

void TxpRoomTypesEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpRoomTypesEditForm"));
    Table->SetTableName(QStringLiteral("RoomTypes"));
    Table->KeyField = QStringLiteral("rtid");
    // Must exist before the lookup editor below dereferences it; its query is opened only in
    // FormShow.
    m_standardTypes = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select id,name from std_object_types where object_type=2 order by name"));
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("Number"), 50);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("Name"), 500);
    cbPurpose = e.Combo(QStringLiteral("cbPurpose"), QStringLiteral("Цель использования"), QStringLiteral("purpose"),
                        {QStringLiteral("учебная"), QStringLiteral("рабочая"), QStringLiteral("научная")}, 15);
    ccbEventTypes = e.CheckCombo(QStringLiteral("ccbEventTypes"), QStringLiteral("Виды занятий"));
    // This editor has no field name, unlike its neighbours, so a tick has to mark the form as
    // modified itself.
    ccbEventTypes->setOnItemChange([this](QObject *, int) { MarkModified(); });
    edtStdAmount = e.Text(QStringLiteral("edtStdAmount"), QStringLiteral("Норма обеспечения"), QStringLiteral("std_amount"));
    lcbStandardType = e.Lookup(QStringLiteral("lcbStandardType"), QStringLiteral("Обязательный тип УМБ"),
                               QStringLiteral("standard_type"), *m_standardTypes, QStringLiteral("id"),
                               QStringLiteral("name"));
}

void TxpRoomTypesEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    ccbEventTypes->Clear();
    const std::unique_ptr<TqdmQuery> q =
        dm->CreateDataSetFromSQL(QStringLiteral("SELECT typeid,typename,alias FROM eventtools ORDER BY alias"));
    // Fields are read by position: typename becomes the caption and typeid goes with it, while
    // alias only sets the order.
    for (q->First(); !q->Eof(); q->Next())
        ccbEventTypes->AddItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsLargeInt());
}

void TxpRoomTypesEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_standardTypes->Open();
}

void TxpRoomTypesEditForm::NewData()
{
    TxpEditForm::NewData();
    // No field resets these ticks, so those of a previously loaded record would otherwise carry
    // over.
    for (int i = 0; i < ccbEventTypes->Count(); ++i)
        ccbEventTypes->SetChecked(i, false);
    // Lifts the lock that LoadData may have put on the name.
    edtName->SetReadOnly(false);
}

// A type bound to a standard type keeps the standard's name.
void TxpRoomTypesEditForm::LoadData()
{
    TxpEditForm::LoadData();
    for (int i = 0; i < ccbEventTypes->Count(); ++i)
        ccbEventTypes->SetChecked(i, false);
    TField *kinds = xp::rowField(this, QStringLiteral("eventtypes"));
    // A missing field counts as empty text.
    CheckComboSetTexts(ccbEventTypes, kinds ? kinds->AsString() : QString(), u';');
    TField *standard = xp::rowField(this, QStringLiteral("standard_type"));
    edtName->SetReadOnly(standard && !standard->IsNull());
}

bool TxpRoomTypesEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите Название."));
    // An empty amount is accepted. Otherwise comma and point both work as the decimal mark: "2,5"
    // is parsed as 2.5 and passes, as does 999.9, while "1000" and "-1" are refused.
    const QString amountText = edtStdAmount->Text().trimmed();
    if (!amountText.isEmpty()) {
        bool number = false;
        const double amount = QString(amountText).replace(u',', u'.').toDouble(&number);
        if (!number || amount < 0 || amount >= 1000)
            return xp::refuseCheck(edtStdAmount, QStringLiteral("Норма обеспечения вне дивпазона [0..1000)"));
    }
    return true;
}

void TxpRoomTypesEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        // The row must be in edit state before its field is set, and eventtypes must be filled
        // before the base SaveData runs.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"eventtypes")->SetAsString(CheckComboCheckedTexts(ccbEventTypes, QStringLiteral(";")));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
