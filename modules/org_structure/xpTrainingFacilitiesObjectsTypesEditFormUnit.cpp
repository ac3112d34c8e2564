/*
 * Edits one row of training_facilites_object_types with its title, normative quantity and optional
 * standard type. All three editors are bound to table fields, and the standard types come from a
 * lookup opened on show. ValidateData refuses an empty title and, for a new record, one already in
 * the table, while SaveData trims the title before the base class saves.
 */
#include "xpTrainingFacilitiesObjectsTypesEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

TxpTrainingFacilitiesObjectsTypesEditForm::TxpTrainingFacilitiesObjectsTypesEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // Creates the lookup and the editors that FormShow relies on, so it has to run before the form
    // is shown.
    buildUi();
    FinishCreate();
}

TxpTrainingFacilitiesObjectsTypesEditForm::~TxpTrainingFacilitiesObjectsTypesEditForm() = default;

void TxpTrainingFacilitiesObjectsTypesEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpTrainingFacilitiesObjectsTypesEditForm"));
    Table->SetTableName(QStringLiteral("training_facilites_object_types"));
    Table->KeyField = QStringLiteral("tfotid");
    // Only rows with object_type 1 are offered. The lookup must exist before e.Lookup below, which
    // takes it by reference.
    m_standardTypes = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select id,name from std_object_types where object_type=1 order by name"));
    xp::TRefBookEditors e(this);
    edtTitle = e.Text(QStringLiteral("edtTitle"), QStringLiteral("Название типа"), QStringLiteral("title"), 100);
    edtNormQty = e.Text(QStringLiteral("edtNormQty"), QStringLiteral("Нормативное количество согласно штату ВУЗа"),
                        QStringLiteral("norm_qty"), 5);
    xp::setDigitsOnly(edtNormQty);
    lcbStandardType = e.Lookup(QStringLiteral("lcbStandardType"), QStringLiteral("Обязательный тип УМБ"),
                               QStringLiteral("standard_type"), *m_standardTypes, QStringLiteral("id"),
                               QStringLiteral("name"));
}

// A type bound to a standard type keeps the standard's title.
void TxpTrainingFacilitiesObjectsTypesEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_standardTypes->Open();
    TField *standard = xp::rowField(this, QStringLiteral("standard_type"));
    // The lock follows the value found when the form is shown; choosing another standard type
    // later does not update it here.
    edtTitle->SetReadOnly(standard && !standard->IsNull());
}

bool TxpTrainingFacilitiesObjectsTypesEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // The trimmed text is compared, matching what SaveData stores, so spaces around a title do not
    // make it different.
    const QString title = edtTitle->Text().trimmed();
    if (title.isEmpty())
        return xp::refuseCheck(edtTitle, QStringLiteral("Укажите тип объекта УМБ."));
    // An existing record would find its own title in this count, so the query runs only for a new
    // one.
    if (IsNewRecord()) {
        QVariant count;
        xpDataModule()->GetValueFromSQL(
            count, QStringLiteral("SELECT count(*) FROM training_facilites_object_types WHERE title = ")
                       + SqlStringLiteral(title));
        if (!xp::varIsEmptyOrNull(count) && xp::varToInt64(count) > 0)
            return xp::refuseCheck(edtTitle, QStringLiteral("Укажите другой тип объекта УМБ. \r\n"
                                                            "Тип объекта с таким названием уже задан."));
    }
    return true;
}

void TxpTrainingFacilitiesObjectsTypesEditForm::SaveData()
{
    if (!ReadOnly) {
        const QString title = edtTitle->Text();
        // The editor is touched only when trimming changes something: " A " is rewritten as "A",
        // while "A" is left alone.
        if (title.trimmed() != title)
            edtTitle->SetText(title.trimmed());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
