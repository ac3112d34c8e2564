/*
 * Edits one xp_clients row whose name is either picked from the register of offices or typed in.
 * buildUi makes the lookups and editors and wires their signals; FormShow opens the lookups, and
 * LoadData sets the states that depend on the row. The name editor is bound to no field: LoadData
 * fills it, the picker or the keyboard changes it, and SaveData writes it back. The commissariat
 * list is queried anew for the row's region, so its handler runs after loading, on show and on a
 * change of region.
 */
#include "xpClientEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "RefBookForm.h"
#include "Utf8.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The count SaveData passes to utf8Copy, starting at position 1. ValidateData checks only that the
// name is not blank, so a longer name is cut on saving, not refused.
const int ClientNameLength = 300;

} // namespace

// FinishCreate must come after buildUi, which sets the table name, the key field and the editors.
TxpClientEditForm::TxpClientEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined here because the header only forward-declares TRefBookLookup, and a unique_ptr needs the
// full type to delete its object.
TxpClientEditForm::~TxpClientEditForm() = default;

void TxpClientEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpClientEditForm"));
    Table->SetTableName(QStringLiteral("xp_clients"));
    Table->KeyField = QStringLiteral("idclient");
    // The lookups are made before the editors, since e.Lookup takes them by reference. They are
    // members, so they outlive this method along with the editors that use them.
    m_types = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select id, shortname from svo_codes where razdel_code='300100' order by code"));
    m_branches = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select id, name::varchar(254) from svo_codes where razdel_code='300110' order by code"));
    m_regions = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select * from xp_subjects  where archive = 0 order by subject;"));
    m_districts = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT mdid, name FROM militarydistrict WHERE NOT coalesce(archive, false) ORDER BY name"));
    m_commissariats = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select mcid, name::varchar(254), address::varchar(254), phone from militarycommissariat "
                             "order by name;"));
    xp::TRefBookEditors e(this);
    cxDBTextEdit1 = e.Text(QStringLiteral("cxDBTextEdit1"), QStringLiteral("ОКПО"), QStringLiteral("okpo"), 10);
    xp::setDigitsOnly(cxDBTextEdit1);
    IsMO = e.Check(QStringLiteral("IsMO"), QStringLiteral("Военная организация"), QStringLiteral("ismo"));
    IsDU = e.Check(QStringLiteral("IsDU"), QStringLiteral("Орган военного управления"), QStringLiteral("isdu"));
    cbMilitaryType = e.Lookup(QStringLiteral("cbMilitaryType"), QStringLiteral("Вид ВС"), QStringLiteral("military_type"),
                              *m_types, QStringLiteral("id"), QStringLiteral("shortname"));
    cbMilitaryBranch = e.Lookup(QStringLiteral("cbMilitaryBranch"), QStringLiteral("Род ВС"),
                                QStringLiteral("military_branch"), *m_branches, QStringLiteral("id"), QStringLiteral("name"));
    edtName = e.ButtonEdit(QStringLiteral("edtName"), QStringLiteral("Наименование"));
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокращенное наименование"),
                          QStringLiteral("shortname"), 50);
    cbRegion = e.Lookup(QStringLiteral("cbRegion"), QStringLiteral("Субъект РФ"), QStringLiteral("region"), *m_regions,
                        QStringLiteral("idsubject"), QStringLiteral("subject"));
    cbDistrict = e.Lookup(QStringLiteral("cbDistrict"), QStringLiteral("Военный округ"), QStringLiteral("mdid"),
                          *m_districts, QStringLiteral("mdid"), QStringLiteral("name"));
    edtStructure = e.Text(QStringLiteral("edtStructure"), QStringLiteral("Орган военного управления"),
                          QStringLiteral("military_structure"), 20);
    edtOrderPace = e.Memo(QStringLiteral("edtOrderPace"), QStringLiteral("Место предв. отбора в приказ"),
                          QStringLiteral("order_pace"), 0);
    cbCommisariat = e.Check(QStringLiteral("cbCommisariat"), QStringLiteral("Военный комиссариат субъекта"),
                            QStringLiteral("is_commisariat"));
    cbCommisariatList = e.Lookup(QStringLiteral("cbCommisariatList"), QString(), QStringLiteral("commisariat"),
                                 *m_commissariats, QStringLiteral("mcid"), QStringLiteral("name"));
    edtAddress = e.Memo(QStringLiteral("edtAddress"), QStringLiteral("Адрес"), QStringLiteral("address"), 0);

    edtName->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("edtNameButtonClick"), [this] { edtNameButtonClick(); });
    });
    // textEdited comes from the user's typing only, not from setText. Filling the editor in
    // LoadData therefore does not mark the record as changed, and the office picker has to call
    // MarkModified itself.
    connect(edtName->InnerEdit(), &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(IsMO, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("IsMOChange"), [this] { IsMOChange(); }); });
    connect(cbCommisariat, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbCommisariatChange"), [this] { cbCommisariatChange(); }); });
    // The region is watched through the data source, so a change made in code counts too. A notice
    // without a field is about no single column and is skipped.
    connect(DataSource, &TDataSource::dataChange, this, [this](TField *field) {
        if (field && field->FieldName().compare(QStringLiteral("region"), Qt::CaseInsensitive) == 0)
            Guard(QStringLiteral("cbRegioncxLookupComboBoxPropertiesChange"),
                  [this] { cbRegioncxLookupComboBoxPropertiesChange(); });
    });
}

void TxpClientEditForm::FormShow()
{
    TxpEditForm::FormShow();
    for (xp::TRefBookLookup *l : {m_types.get(), m_branches.get(), m_regions.get(), m_districts.get()})
        l->Open();
    // The fifth lookup follows the region: a new customer has none and sees all.
    cbRegioncxLookupComboBoxPropertiesChange();
    cbCommisariatList->setVisible(cbCommisariat->isChecked());
    IsMOChange();
}

// For a military organisation the name can only be picked: the button works and the text is
// read-only. For others the button is off and the name is typed.
void TxpClientEditForm::IsMOChange()
{
    const bool military = IsMO->isChecked();
    edtName->Button()->setEnabled(military);
    edtName->setReadOnly(military);
}

void TxpClientEditForm::cbCommisariatChange()
{
    const bool shown = cbCommisariat->isChecked();
    cbCommisariatList->setVisible(shown);
    // Hiding the list also clears its field, so that no unseen commissariat stays in the row. An
    // edit is started only when there is a value to clear, and not for a read-only or closed
    // table.
    if (!shown && !Table->ReadOnly && Table->Active()) {
        TField *f = xp::rowField(this, QStringLiteral("commisariat"));
        if (f && !f->IsNull()) {
            if (!xp::rowEditing(this))
                Table->Edit();
            xp::setRowField(this, "commisariat", QVariant());
        }
    }
}

// Rebuilds the commissariat query for the region of the row: region 77 gives "where region=77
// order by name;", no region gives the whole list. The space added after the number keeps it apart
// from "order". The query is closed before its text is replaced.
void TxpClientEditForm::cbRegioncxLookupComboBoxPropertiesChange()
{
    TField *region = xp::rowField(this, QStringLiteral("region"));
    QString sql = QStringLiteral("select mcid, name::varchar(254), address::varchar(254), phone from militarycommissariat ");
    if (region && !region->IsNull())
        sql += QStringLiteral("where region=") + QString::number(region->AsInteger()) + u' ';
    m_commissariats->Query()->Close();
    m_commissariats->Query()->SetSQL(sql + QStringLiteral("order by name;"));
    m_commissariats->Open();
}

void TxpClientEditForm::edtNameButtonClick()
{
    if (Table->ReadOnly)
        return;
    const qint32 key = SelectFromTable(QStringLiteral("c_military_office"), QStringLiteral("id"),
                                       QStringLiteral("name as Название"), QString(), QString(), false, QVariant(),
                                       QStringLiteral("name"), QString());
    // No office was chosen, so the row and the editor stay as they are.
    if (key <= 0)
        return;
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT name,shortname,okpo FROM c_military_office WHERE id=") + QString::number(key));
    if (q->IsEmpty())
        return;
    if (!xp::rowEditing(this))
        Table->Edit();
    // All three values are taken from the office and overwrite what the row held, including an
    // ОКПО typed before.
    for (const char *f : {"name", "shortname", "okpo"})
        xp::setRowField(this, f, q->FieldByName(QString::fromLatin1(f))->AsVariant());
    edtName->setText(q->FieldByName(u"name")->AsString());
    MarkModified();
}

void TxpClientEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *name = xp::rowField(this, QStringLiteral("name"));
    edtName->setText(name ? name->AsString() : QString());
    // toggled is sent only when a box changes its state. If the new record has the same state as
    // the one before, no handler runs, so the dependent controls are set here by hand.
    IsMOChange();
    cbCommisariatList->setVisible(cbCommisariat->isChecked());
    cbRegioncxLookupComboBoxPropertiesChange();
}

bool TxpClientEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Заполните название."));
    if (xp::isBlank(edtShortName->Text(), true))
        return xp::refuseCheck(edtShortName, QStringLiteral("Заполните сокращенное название."));
    if (xp::isBlank(edtAddress->Text(), true))
        return xp::refuseCheck(edtAddress, QStringLiteral("Заполните адрес."));
    // Reached only when the base check and all three fields have passed; the first blank field
    // ends the check with its own message.
    Accepted = true;
    return true;
}

void TxpClientEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        // The name has to be in the row before the base class saves it, as no binding carries it
        // there.
        xp::setRowField(this, "name", xp::utf8Copy(edtName->Text(), 1, ClientNameLength));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
