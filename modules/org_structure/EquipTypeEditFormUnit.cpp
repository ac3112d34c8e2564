/*
 * Edits one row of equip_type, with a lookup of standard types for its standard_type field. The
 * lookup is created ahead of the editor that refers to it and opened in FormCreate. ValidateData
 * requires a name that is filled in and unique before SaveData accepts the record.
 */
#include "EquipTypeEditFormUnit.h"

#include "Field.h"
#include "RefBookForm.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"

TEquipTypeEditForm::TEquipTypeEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined here, where RefBookForm.h supplies the full TRefBookLookup: unique_ptr needs the
// complete type to delete it, and the header only declares it.
TEquipTypeEditForm::~TEquipTypeEditForm() = default;

void TEquipTypeEditForm::buildUi()
{
    setObjectName(QStringLiteral("EquipTypeEditForm"));
    setWindowTitle(QStringLiteral("Тип средства"));
    Table->SetTableName(QStringLiteral("equip_type"));
    Table->KeyField = QStringLiteral("id");
    m_standardTypes = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select id,name from std_object_types where object_type=3 order by name"));
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Наименование"), QStringLiteral("name"), 255);
    edtStdAmount = e.Text(QStringLiteral("edtStdAmount"), QStringLiteral("Норма обеспечения"), QStringLiteral("std_amount"));
    lcbStandardType = e.Lookup(QStringLiteral("lcbStandardType"), QStringLiteral("Обязательный тип УМБ"),
                               QStringLiteral("standard_type"), *m_standardTypes, QStringLiteral("id"), QStringLiteral("name"));
}

void TEquipTypeEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    m_standardTypes->Open();
}

void TEquipTypeEditForm::FormShow()
{
    TxpEditForm::FormShow();
    TField *standard = xp::rowField(this, QStringLiteral("standard_type"));
    // A row linked to a standard type shows its name read-only; a null link or a missing field
    // leaves it editable.
    edtName->SetReadOnly(standard && !standard->IsNull());
}

bool TEquipTypeEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    TField *name = xp::rowField(this, QStringLiteral("name"));
    const QString text = name ? name->AsString() : QString();
    // The warning of an empty name says what the other record forms say.
    if (xp::isBlank(text, true))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    if (!CheckUnique(QStringLiteral("Наименование типа"), QStringLiteral("name"), text))
        return false;
    MarkModified();
    return true;
}

void TEquipTypeEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
