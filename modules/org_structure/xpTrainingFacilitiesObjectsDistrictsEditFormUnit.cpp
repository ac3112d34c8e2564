/*
 * Edits one row of training_facilites_object_bases with its title, military district and standard
 * base type. The constructor builds the widgets, FormCreate fills the district and type lists, and
 * FormShow sets the type combo from the row. Title and district are bound to table fields, but the
 * type combo is not, so SaveData copies its key into the row before the base class saves. A
 * district key of -1 means none on screen and becomes NULL on saving.
 */
#include "xpTrainingFacilitiesObjectsDistrictsEditFormUnit.h"

#include "Field.h"
#include "OrgUnitPattern.h"
#include "RefBookForm.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QHBoxLayout>
#include <QToolButton>

TTxpTrainingFacilitiesObjectsDistrictsEditForm::TTxpTrainingFacilitiesObjectsDistrictsEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    // buildUi has to come before FormCreate runs, because FormCreate opens m_districts and fills
    // cbStandardType, and both are created there.
    buildUi();
    FinishCreate();
}

// Defined here and not in the header, where TRefBookLookup is only forward declared and unique_ptr
// could not delete it.
TTxpTrainingFacilitiesObjectsDistrictsEditForm::~TTxpTrainingFacilitiesObjectsDistrictsEditForm() = default;

void TTxpTrainingFacilitiesObjectsDistrictsEditForm::buildUi()
{
    setObjectName(QStringLiteral("TxpTrainingFacilitiesObjectsDistrictsEditForm"));
    setWindowTitle(QStringLiteral("База объектов УМБ"));
    Table->SetTableName(QStringLiteral("training_facilites_object_bases"));
    Table->KeyField = QStringLiteral("tfobid");
    // Districts first, then fleets, then flotillas, then the rest.
    m_districts = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT -1 AS mdid, 'нет'::varchar(255) AS name, 0 AS ord, '' AS sort_name "
                             "UNION ALL SELECT mdid, name, CASE WHEN name ILIKE '%флотилия%' THEN 3 "
                             "WHEN name ILIKE '%флот%' THEN 2 WHEN name ILIKE '%округ%' THEN 1 ELSE 4 END, name "
                             "FROM militarydistrict WHERE archive IS NOT TRUE ORDER BY 3, 4"));
    xp::TRefBookEditors e(this);
    edtTitle = e.Text(QStringLiteral("edtTitle"), QStringLiteral("Название"), QStringLiteral("title"), 255);

    auto *districtBox = new QWidget(ClientPanel);
    auto *districtRow = new QHBoxLayout(districtBox);
    districtRow->setContentsMargins(0, 0, 0, 0);
    lcbDistrict = new TcxDBLookupComboBox(districtBox);
    lcbDistrict->setObjectName(QStringLiteral("lcbDistrict"));
    lcbDistrict->SetDataSource(DataSource);
    lcbDistrict->SetDataField(QStringLiteral("militarydistrict"));
    lcbDistrict->SetLookupSource(m_districts->Source());
    lcbDistrict->setKeyField(QStringLiteral("mdid"));
    lcbDistrict->setListField(QStringLiteral("name"));
    SpeedButton1 = xp::TOrgUnitPattern::ClearButton(districtBox, "SpeedButton1");
    districtRow->addWidget(lcbDistrict, 1);
    districtRow->addWidget(SpeedButton1);
    e.AddRow(QStringLiteral("Военный округ"), districtBox, lcbDistrict);

    auto *typeBox = new QWidget(ClientPanel);
    auto *typeRow = new QHBoxLayout(typeBox);
    typeRow->setContentsMargins(0, 0, 0, 0);
    cbStandardType = new TcxComboBox(typeBox);
    cbStandardType->setObjectName(QStringLiteral("cbStandardType"));
    cbStandardType->setStyle(TComboBoxStyle::csDropDownList);
    cbStandardType->loaded();
    SpeedButton2 = xp::TOrgUnitPattern::ClearButton(typeBox, "SpeedButton2");
    typeRow->addWidget(cbStandardType, 1);
    typeRow->addWidget(SpeedButton2);
    e.AddRow(QStringLiteral("Установленное название базы"), typeBox, cbStandardType);

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("SpeedButton1Click"), [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("SpeedButton2Click"), [this] { SpeedButton2Click(); }); });
    // QComboBox emits activated only for a choice made by the user, so setting the index in
    // FormShow does not mark the record as modified.
    connect(cbStandardType, &QComboBox::activated, this, [this] { MarkModified(); });
}

void TTxpTrainingFacilitiesObjectsDistrictsEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (!xpDataModule())
        return;
    // The list starts with the entry of key -1 and order 0. In its query the flotilla test
    // precedes the fleet test because a name with "флотилия" also matches '%флот%' and would get
    // order 2 instead of 3.
    m_districts->Open();
    cbStandardType->clear();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT id, name FROM std_base_types ORDER BY sorting"));
    // The name becomes the item text and the id its data, which FormShow searches and SaveData
    // stores.
    for (q->First(); !q->Eof(); q->Next())
        cbStandardType->addItem(q->Fields().Fields(1)->AsString(), q->Fields().Fields(0)->AsInteger());
}

void TTxpTrainingFacilitiesObjectsDistrictsEditForm::FormShow()
{
    TxpEditForm::FormShow();
    TField *standard = xp::rowField(this, QStringLiteral("standard_type"));
    // A missing or NULL field leaves the combo without a selection, and so does an id that is not
    // in the list, as findData then returns -1.
    cbStandardType->setCurrentIndex(standard && !standard->IsNull() ? cbStandardType->findData(standard->AsInteger()) : -1);
}

void TTxpTrainingFacilitiesObjectsDistrictsEditForm::SpeedButton1Click()
{
    // Writes the key of the "нет" entry and not NULL, so the bound combo has a list row to match;
    // SaveData turns it into NULL.
    xp::setRowField(this, "militarydistrict", -1);
    MarkModified();
}

void TTxpTrainingFacilitiesObjectsDistrictsEditForm::SpeedButton2Click()
{
    // A change of index from code emits no activated signal, so the record is marked as modified
    // by hand.
    cbStandardType->setCurrentIndex(-1);
    MarkModified();
}

void TTxpTrainingFacilitiesObjectsDistrictsEditForm::SaveData()
{
    Accepted = true;
    TField *district = xp::rowField(this, QStringLiteral("militarydistrict"));
    // No stored district has the key -1, which exists only in the lookup query, so it must be
    // replaced before the row is saved.
    if (district && !district->IsNull() && district->AsInteger() == -1)
        xp::setRowField(this, "militarydistrict", QVariant());
    // The combo is not bound to the table. Its key is written here, ahead of the base save, and an
    // empty selection is written as NULL.
    xp::setRowField(this, "standard_type", cbStandardType->currentIndex() >= 0 ? cbStandardType->currentData() : QVariant());
    TxpEditForm::SaveData();
}
