/*
 * Builds the controls shared by the organisation unit forms, loads their staff, files and
 * equipment pages, and keeps the superior picker, the record row and the list of superior heads in
 * step. A derived form first makes the pages, then fills them through the make functions, and
 * connects the handlers last, because those use the widgets directly. The picker holds the chosen
 * superior's id and code, while the row holds the values to be stored, so a change of superior has
 * to reach both. Unit supplies the SQL and the main page pieces that depend on the kind of unit.
 */
#include "OrgUnitEditForm.h"

#include "Field.h"
#include "RefBookForm.h"
#include "cxDBControls.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookFrameUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The head lookup starts with the query for unit 0 and no stored head; RefreshSuperiorHeadList
// replaces it once the superior is known. SuperiorField is kept as a bare pointer, so it must
// outlive the form, as a string literal does.
TxpOrgUnitEditForm::TxpOrgUnitEditForm(QObject *Owner, xp::TOrgUnitKind Kind, const char *SuperiorField)
    : TxpEditForm(Owner, TDeferredCreate{}), Unit(std::move(Kind)),
      qrySuperiorHeads(std::make_unique<xp::TRefBookLookup>(this, xp::TOrgUnitPattern::SuperiorHeadSQL(0, 0))),
      m_superiorField(SuperiorField)
{
}

// The frame is null until makeStaffPage has run, hence the test. The frame is a child widget,
// still alive here because Qt deletes children later, in the base destructor.
TxpOrgUnitEditForm::~TxpOrgUnitEditForm()
{
    // FormDestroy: the staff frame frees its lists.
    if (PersonnelAssignmentFrame)
        PersonnelAssignmentFrame->FreeLists();
}

// Each TPage carries the address of a page member, so the new widget is stored straight into
// tsMain, tsStaff and so on. The make functions for single pages use those members as parents and
// must come after this.
void TxpOrgUnitEditForm::makePages(std::initializer_list<TPage> Pages)
{
    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    for (const TPage &p : Pages) {
        *p.Page = new QWidget(PageControl);
        (*p.Page)->setObjectName(QString::fromLatin1(p.Name));
        PageControl->addTab(*p.Page, QString::fromUtf8(p.Caption));
    }
}

// Hiding a tab does not remove it, so the page keeps its index and can be shown again later.
void TxpOrgUnitEditForm::setPageVisible(QWidget *Page, bool Visible)
{
    PageControl->setTabVisible(PageControl->indexOf(Page), Visible);
}

qint32 TxpOrgUnitEditForm::key() const
{
    return xp::recordKey(this);
}

void TxpOrgUnitEditForm::setField(const char *Name, const QVariant &Value)
{
    xp::setRowField(this, Name, Value);
}

// The pointer is tested first, since a row without the field gives null. The value is read as an
// integer, which suits keys and numbers.
bool TxpOrgUnitEditForm::fieldEmpty(const char *Name) const
{
    TField *f = xp::rowField(this, QString::fromLatin1(Name));
    return !f || f->IsNull() || f->AsInteger() == 0;
}

// Read from the picker and not from the row, so it follows whatever showSuperior displayed last.
qint32 TxpOrgUnitEditForm::SuperiorId() const
{
    return edtTopDivision->KeyValue();
}

QString TxpOrgUnitEditForm::SuperiorCode() const
{
    return edtTopDivision->Text();
}

// --- building

void TxpOrgUnitEditForm::makeSuperiorRow(xp::TRefBookEditors &Editors)
{
    auto *topBox = new QWidget(tsMain);
    auto *topRow = new QHBoxLayout(topBox);
    topRow->setContentsMargins(0, 0, 0, 0);
    edtTopDivision = new TqdmButtonEdit(topBox);
    edtTopDivision->setObjectName(QStringLiteral("edtTopDivision"));
    edtTopDivision->setReadOnly(true);
    sbTopDivisionClear = xp::TOrgUnitPattern::ClearButton(topBox, "sbTopDivisionClear");
    topRow->addWidget(edtTopDivision, 1);
    topRow->addWidget(sbTopDivisionClear);
    Editors.AddRow(QStringLiteral("Код подчиненности"), topBox, edtTopDivision);
}

void TxpOrgUnitEditForm::makeListRows(xp::TRefBookEditors &Editors, bool UmkFirst)
{
    auto plans = [&] {
        chbAllowPlans = Editors.Check(QStringLiteral("chbAllowPlans"),
                                      QStringLiteral("Включать в перечень Индивидуальных планов работ преподавателей"),
                                      QStringLiteral("allow_plans"));
    };
    auto umk = [&] {
        chbAllowUmk = Editors.Check(QStringLiteral("chbAllowUmk"),
                                    QStringLiteral("Включать в перечень Электронно-методического кабинета"),
                                    QStringLiteral("allow_umk"));
    };
    if (UmkFirst) {
        umk();
        plans();
    } else {
        plans();
        umk();
    }
    // The loop copies the two pointers, so it must follow the creation of both boxes, whichever
    // order UmkFirst chose.
    for (TcxDBCheckBox *c : {chbAllowPlans, chbAllowUmk}) {
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
    }
    xp::TOrgUnitPattern::MakeOwnerMidRow(Editors, tsMain, DataSource, *qrySuperiorHeads, edtOwnerMid, sbOwnerMidClear);
}

void TxpOrgUnitEditForm::makeStaffPage()
{
    auto *staffLayout = new QVBoxLayout(tsStaff);
    staffLayout->setContentsMargins(0, 0, 0, 0);
    PersonnelAssignmentFrame = new TPersonnelAssignmentFrame(tsStaff);
    PersonnelAssignmentFrame->setObjectName(QStringLiteral("PersonnelAssignmentFrame"));
    staffLayout->addWidget(PersonnelAssignmentFrame);
}

void TxpOrgUnitEditForm::makeFilesPage()
{
    auto *filesLayout = new QVBoxLayout(tsFiles);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    Files = new TxpFilesFrame(tsFiles);
    Files->setObjectName(QStringLiteral("Files"));
    filesLayout->addWidget(Files);
}

void TxpOrgUnitEditForm::makeEquipmentPage()
{
    auto *equipmentLayout = new QVBoxLayout(tsEquipment);
    equipmentLayout->setContentsMargins(0, 0, 0, 0);
    MaterialFrame = new TxpLookFrame(tsEquipment);
    MaterialFrame->setObjectName(QStringLiteral("MaterialFrame"));
    MaterialFrame->CloneButton->setVisible(false);
    equipmentLayout->addWidget(MaterialFrame);
}

// Call after makePages, makeSuperiorRow and makeListRows: the picker is used here directly and the
// other widgets are signal senders. Connecting after the pages exist also keeps the tab change
// sent by the first addTab away from PageControlChange.
void TxpOrgUnitEditForm::connectUnitHandlers()
{
    // The cancel of these forms replaces the base's.
    disconnect(CancelButton, &QAbstractButton::clicked, this, nullptr);
    connect(CancelButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    edtTopDivision->setOnButtonClick([this](QObject *) { edtTopDivisionButtonClick(); });
    connect(sbTopDivisionClear, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("sbTopDivisionClearClick"), [this] { sbTopDivisionClearClick(); }); });
    connect(sbOwnerMidClear, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("sbOwnerMidClearClick"), [this] { sbOwnerMidClearClick(); }); });
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int Index) { Guard(QStringLiteral("PageControlChange"), [this, Index] { PageControlChange(Index); }); });
}

// --- loading

void TxpOrgUnitEditForm::showFocusedPosition()
{
    // If the wanted position is not found, the staff page still opens, just with nothing selected
    // by this code.
    QTreeWidgetItem *node = PositionToFocus != 0 ? PersonnelAssignmentFrame->FindNodeById(PositionToFocus) : nullptr;
    if (PositionToFocus != 0) {
        PageControl->setCurrentWidget(tsStaff);
        if (node)
            PersonnelAssignmentFrame->SelectNode(node);
    } else {
        PageControl->setCurrentWidget(tsMain);
    }
}

void TxpOrgUnitEditForm::loadEquipment(bool KeepAdd)
{
    // The access text becomes 2, 1 or 0 for the frame. The query takes the structure id that Unit
    // derives from the record key, not the key itself.
    const int level = xp::TOrgUnitPattern::AccessLevel(
        GetAccess(QStringLiteral("Справочники"), QStringLiteral("Материально-технические средства")));
    MaterialFrame->Init(QStringLiteral("equipment"), QStringLiteral("idequipment"), QStringLiteral("division"),
                        QStringLiteral("division"), level, xp::TOrgUnitPattern::EquipmentSQL(Unit.StructureId(key())),
                        {});
    // Otherwise its add button has no action.
    if (!KeepAdd)
        disconnect(MaterialFrame->AddButton, &QAbstractButton::clicked, MaterialFrame, nullptr);
    MaterialFrame->CloneButton->setVisible(false);
    MaterialFrame->Refresh();
    setPageVisible(tsEquipment, true);
}

void TxpOrgUnitEditForm::loadFiles(const QString &Folder)
{
    // The connection and the folder are given to the frame before LoadData, and the tab is shown
    // once the loading calls have returned.
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(Folder, true, clWindow, 7);
    Files->LoadData();
    Files->SetEditable(true);
    setPageVisible(tsFiles, true);
}

// Changes the picker alone. A caller that changes the superior writes the row field itself, as
// sbTopDivisionClearClick does.
void TxpOrgUnitEditForm::showSuperior(qint32 Id, const QString &Code)
{
    edtTopDivision->setKeyValue(Id);
    edtTopDivision->setText(Code);
}

void TxpOrgUnitEditForm::setStaffAccess()
{
    // The base makes the form editable for full rights on the administrator object.
    const bool staff = !IsNewRecord() && PersonnelAssignmentFrame->SetOwnerAndAccess(key()) >= 1;
    setPageVisible(tsStaff, staff);
    const bool lists = AdminLevel == 2 && !ReadOnly;
    chbAllowPlans->setEnabled(lists);
    chbAllowUmk->setEnabled(lists);
}

// --- the shared handlers

void TxpOrgUnitEditForm::CancelButtonClick()
{
    // The staff frame is used without a null test here, so a form must have called makeStaffPage
    // before cancel can be pressed.
    TxpEditForm::CancelButtonClick();
    PersonnelAssignmentFrame->DeleteAddedRows();
}

void TxpOrgUnitEditForm::sbTopDivisionClearClick()
{
    // The picker is emptied before the refresh because RefreshSuperiorHeadList takes the superior
    // from it; in the other order the list would still show the old unit's heads.
    showSuperior(0, QString());
    setField(m_superiorField, QVariant());
    MarkModified();
    RefreshSuperiorHeadList();
}

void TxpOrgUnitEditForm::sbOwnerMidClearClick()
{
    // In a read-only form the row keeps its head, and the refresh below merely rebuilds the same
    // list.
    if (!ReadOnly)
        setField("f_owner_mid", QVariant());
    RefreshSuperiorHeadList();
}

void TxpOrgUnitEditForm::PageControlChange(int Index)
{
    // Totals are taken from the staff frame on each return to the main page, so they follow what
    // was changed on the staff page.
    if (Index == PageControl->indexOf(tsMain))
        Unit.ShowStaffTotals(*PersonnelAssignmentFrame);
}

void TxpOrgUnitEditForm::RefreshSuperiorHeadList()
{
    // The stored head is passed along so that it stays in the list even when not on the superior's
    // staff; a row without the field counts as having no head.
    TField *ownerMid = xp::rowField(this, QStringLiteral("f_owner_mid"));
    Unit.RefreshSuperiorHeadList(*qrySuperiorHeads, SuperiorId(), ownerMid ? ownerMid->AsVariant() : QVariant());
}
