/*
 * Edits one row of methodical_work_kinds in one of five modes, each with its own rights section
 * and number of columns. FormCreate takes the mode from the Tag of the owning list form, then uses
 * it to limit the column number and to fill the lists of sections and units. SetAccess looks up
 * the rights for the mode's section and makes the form read-only unless they are full, which is
 * also the outcome for an unknown mode. Controls without a bound field are filled from the row by
 * LoadData and written back by SaveData.
 */
#include "xpMetWorkKindsEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"

namespace {

// What depends on the mode; the position in the array below is the mode number.
struct TWorkKindsMode
{
    // The name under which SetAccess asks for the rights, held as UTF-8.
    const char *section;
    // The highest column number that can be entered in this mode.
    int columns;
};

// The order is fixed, because Mode is the index and is also stored in the rows: mode 3 means the
// fourth entry, with 68 columns. Moving an entry would give existing rows another section and
// limit.
const TWorkKindsMode WorkKindsModes[] = {
    {"Виды методической работы", 66}, {"Виды научной работы", 55},         {"Виды воспитательной работы", 38},
    {"Виды учебной работы", 68},      {"Виды проф-должн. подготовки", 17},
};

// Must be asked before WorkKindsModes is indexed, since Mode is -1 when no list form owns this
// one.
bool workKindsModeKnown(int Mode)
{
    return Mode >= 0 && Mode < int(std::size(WorkKindsModes));
}

} // namespace

TxpMetWorkKindsEditForm::TxpMetWorkKindsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined here because the unique_ptr member needs the complete TRefBookLookup to delete it, and
// the header only declares that class.
TxpMetWorkKindsEditForm::~TxpMetWorkKindsEditForm() = default;

QString TxpMetWorkKindsEditForm::ModeSection(int Mode)
{
    return workKindsModeKnown(Mode) ? QString::fromUtf8(WorkKindsModes[Mode].section) : QString();
}

void TxpMetWorkKindsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpMetWorkKindsEditForm"));
    Table->SetTableName(QStringLiteral("methodical_work_kinds"));
    Table->KeyField = QStringLiteral("kid");
    // Created before the editors because cbUnit is given a reference to it. Its query gets its SQL
    // in FormCreate, once the mode is known.
    m_units = std::make_unique<xp::TRefBookLookup>(this, QString());
    xp::TRefBookEditors e(this);
    edtKindName = e.Memo(QStringLiteral("edtKindName"), QStringLiteral("Название вида \nработ"), QStringLiteral("kind_name"), 255);
    cbRazdel = e.PlainCombo(QStringLiteral("cbRazdel"), QStringLiteral("Объединяющий \nраздел"), {});
    cbRazdel->setStyle(TComboBoxStyle::csDropDown);
    cbUnit = e.Lookup(QStringLiteral("cbUnit"), QStringLiteral("Параметр оценки \n(единица измерения)"),
                      QStringLiteral("unit"), *m_units, QStringLiteral("id"), QStringLiteral("name"));
    chkByCourses = e.Check(QStringLiteral("chkByCourses"), QStringLiteral("По дисциплинам"), QStringLiteral("bycourses"));
    seNormalValue = new TcxCalcEdit(e.Page());
    seNormalValue->setObjectName(QStringLiteral("seNormalValue"));
    seNormalValue->setRange(0, 1e6);
    e.Row(QStringLiteral("Норма времени"), seNormalValue);
    cbValueType = e.PlainCombo(QStringLiteral("cbValueType"), QStringLiteral("Тип значения"),
                               {QStringLiteral("Да/нет"), QStringLiteral("Число")});
    seColIndex = new TcxSpinEdit(e.Page());
    seColIndex->setObjectName(QStringLiteral("seColIndex"));
    seColIndex->setRange(1, 9999);
    e.Row(QStringLiteral("№ столбца"), seColIndex);
    edtSorting = e.Text(QStringLiteral("edtSorting"), QStringLiteral("Сортировка"), QStringLiteral("sorting"));
    edtSorting->setVisible(false);
    if (QWidget *label = e.Page()->findChild<QWidget *>(QStringLiteral("edtSortingLabel")))
        label->setVisible(false);
    chkArchive = new TcxCheckBox(e.Page());
    chkArchive->setObjectName(QStringLiteral("chkArchive"));
    chkArchive->setText(QStringLiteral("Архивный"));
    e.Row(QString(), chkArchive);
    connect(chkArchive, &QCheckBox::clicked, this, [this] { MarkModified(); });
    connect(cbValueType, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    // A section may be typed as well as picked, so the edit text is watched and not just the
    // selection.
    connect(cbRazdel, &QComboBox::editTextChanged, this, [this] { MarkModified(); });
    connect(seColIndex, qOverload<int>(&QSpinBox::valueChanged), this, [this] { MarkModified(); });
    connect(seNormalValue, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this] { MarkModified(); });
}

void TxpMetWorkKindsEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Only a list form of kinds of work tells the mode; any other opener
    // gets the read-only form.
    auto *list = qobject_cast<TxpLookForm *>(Owner());
    const QVariant tag = list ? list->property("Tag") : QVariant();
    Mode = tag.isValid() ? tag.toInt() : -1;
    // Mode 0 narrows the range to 1 to 66; an unknown mode keeps the 1 to 9999 set in buildUi.
    if (workKindsModeKnown(Mode))
        seColIndex->setRange(1, WorkKindsModes[Mode].columns);
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // Rows with a null mode count as mode 0. Empty section names are left out, and the grouping
    // lists each name once.
    const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT 0 as id, razdel FROM methodical_work_kinds WHERE coalesce(mode,0)=%0:d AND "
                                  "razdel<>'' GROUP BY razdel"),
                   {Mode}));
    cbRazdel->ItemList().Clear();
    for (q->First(); !q->Eof(); q->Next())
        cbRazdel->ItemList().Add(q->FieldByName(u"razdel")->AsString());
    m_units->Query()->SetSQL(xp::format(
        QStringLiteral("SELECT id,name::varchar(254) FROM methodical_work_units WHERE mode=%d ORDER BY name"), {Mode}));
    m_units->Open();
}

void TxpMetWorkKindsEditForm::SaveButtonClick()
{
    // The name is tested before the base handler is called, so a blank one stops the save before
    // it begins.
    if (xp::isBlank(edtKindName->Text(), true)) {
        ShowInformation(QStringLiteral("Заполните поле \"Название вида работ\""));
        return;
    }
    TxpEditForm::SaveButtonClick();
}

QString TxpMetWorkKindsEditForm::GetAccessSection() const
{
    return ModeSection(Mode);
}

void TxpMetWorkKindsEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    const QString section = ModeSection(Mode);
    // An unknown mode has an empty section and fails here without a look at the rights.
    const bool full = !section.isEmpty()
                      && AccessObjecLocal(QStringLiteral("Справочники"), section)
                                 .compare(QStringLiteral("Полный"), Qt::CaseInsensitive)
                             == 0;
    if (!full) {
        ReadOnly = true;
        // An edit or insert already under way is dropped first, so that it is not left pending in
        // a table that turns read-only.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
    }
}

void TxpMetWorkKindsEditForm::NewData()
{
    TxpEditForm::NewData();
    // The index doubles as the stored value_type: 0 for yes/no and 1 for a number, which is the
    // default.
    cbValueType->SetItemIndex(1);
    xp::setRowField(this, "value_type", qint32(1));
    cbRazdel->setEditText(QString());
    chkArchive->setChecked(false);
    seColIndex->setValue(seColIndex->minimum());
    seNormalValue->setValue(0);
}

void TxpMetWorkKindsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    auto field = [this](const QString &name) { return xp::rowField(this, name); };
    TField *type = field(QStringLiteral("value_type"));
    const qint64 t = type && !type->IsNull() ? type->AsLargeInt() : -1;
    // Null and numbers other than 0 and 1 leave the combo box without a selection.
    cbValueType->SetItemIndex(t == 0 || t == 1 ? int(t) : -1);
    TField *razdel = field(QStringLiteral("razdel"));
    cbRazdel->setEditText(razdel ? razdel->AsString() : QString());
    TField *status = field(QStringLiteral("status"));
    chkArchive->setChecked(status && !status->IsNull() && status->AsInteger() != 0);
    TField *column = field(QStringLiteral("col_index"));
    // A null column number shows as the lowest allowed one, which is 1 in every mode.
    seColIndex->setValue(column && !column->IsNull() ? column->AsInteger() : seColIndex->minimum());
    TField *norm = field(QStringLiteral("normal_value"));
    seNormalValue->setValue(norm && !norm->IsNull() ? norm->AsFloat() : 0);
}

void TxpMetWorkKindsEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        xp::setRowField(this, "value_type", qint32(cbValueType->ItemIndex()));
        // Ties the row to its mode, by which FormCreate later finds the section names to offer.
        xp::setRowField(this, "mode", qint32(Mode));
        xp::setRowField(this, "razdel", cbRazdel->currentText());
        xp::setRowField(this, "status", qint32(chkArchive->isChecked() ? 1 : 0));
        xp::setRowField(this, "col_index", qint32(seColIndex->value()));
        xp::setRowField(this, "normal_value", seNormalValue->value());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
