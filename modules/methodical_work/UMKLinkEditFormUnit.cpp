/*
 * Builds the edit form for one umk_links row and saves it by two different routes. FormCreate
 * takes the kit, the resource type and the teacher flag from the owner's properties; NewData or
 * LoadData then sets the controls to suit the link type. The type combo drives the link field,
 * while ResourceType decides which section names are offered. ValidateData sets Accepted, and
 * SaveData then sends a new link through InsertNewLink and its own SQL, and an existing one
 * through the base form's table.
 */
#include "UMKLinkEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "curricula/MetaCourseResources.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "science/MethodicalSelectorUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace xp::record_form;

namespace {

// The resource, its meta-course copy and the course link are written with
// the kit link in one statement, so that it stands or falls whole.
const char *const InsertSharedLinkSql =
    "WITH kit AS ( \r\n"
    "  SELECT u.cid, c.meta_course FROM umk u JOIN courses c ON c.cid = u.cid WHERE u.id = %0:d), \r\n"
    "mcr AS ( \r\n"
    "  INSERT INTO meta_course_resources (resid, title, descript, res_section, mcid, shared, status, subsection, code) \r\n"
    "  SELECT %1:d, %2:s, %3:s, %4:d, kit.meta_course, 0, 2, %5:s, %6:s FROM kit \r\n"
    "  RETURNING mcrid, resid, title, descript, res_section, subsection, code), \r\n"
    "mcrl AS ( \r\n"
    "  INSERT INTO meta_course_resource_links (mcrid, owner_type, owner_id) \r\n"
    "  SELECT mcr.mcrid, 1, kit.cid FROM mcr, kit \r\n"
    "  RETURNING mcrlid) \r\n"
    "INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel, code, mcrlid, resid) \r\n"
    "SELECT %0:d, mcr.res_section, %8:d, mcr.title, mcr.descript, %7:d, mcr.subsection, mcr.code, mcrl.mcrlid, mcr.resid \r\n"
    "FROM mcrl, mcr; ";

// The picked methodical file already has a key, so this insert stores it as mrid and registers no
// resource: mcrlid and resid are not among the columns. Placeholders are numbered by argument, not
// by position, which is why sorting, the third column, takes %7. The %s values arrive as finished
// SQL literals and must not be quoted here.
const char *const InsertMethodicalLinkSql = "INSERT INTO umk_links ( \r\n"
                                            "  umk, umk_subtype, sorting, link, description, link_type, razdel, mrid) \r\n"
                                            "VALUES (%0:d, %1:d, %7:d, %2:s, %3:s, %4:d, %5:s, %6:d); ";

} // namespace

// A base constructor cannot reach the overrides of this class, so the base is told to defer its
// creation work. FinishCreate has to follow buildUi, because FormCreate already uses edtLink and
// cbLinkType.
TUMKLinkEditForm::TUMKLinkEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TUMKLinkEditForm::buildUi()
{
    setObjectName(QStringLiteral("UMKLinkEditForm"));
    setWindowTitle(QStringLiteral("Ресурс"));
    Table->SetTableName(QStringLiteral("umk_links"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("umk_links");

    auto *root = new QVBoxLayout(ClientPanel);
    TopPanel = new QWidget(ClientPanel);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QGridLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    int topRow = 0;
    cbSubtype = FixedListCombo(TopPanel, "cbSubtype");
    cbSubtype->setMinimumWidth(360);
    AddRow(top, topRow, TopPanel, QStringLiteral("Тип ресурса"), cbSubtype);
    top->setColumnStretch(1, 1);
    // Stays hidden for an existing link; NewData shows it when the opener gave no resource type.
    TopPanel->setVisible(false);
    root->addWidget(TopPanel);

    auto *grid = new QGridLayout;
    int row = 0;
    cbLinkType = FixedListCombo(ClientPanel, "cbLinkType");
    // The position of each item is the link_type stored in the table and the value of TLinkType,
    // so items may not be reordered or inserted in between.
    cbLinkType->addItems({QStringLiteral("URL"), QStringLiteral("Файл"), QStringLiteral("Методические материалы"),
                          QStringLiteral("Текст")});
    AddRow(grid, row, ClientPanel, QStringLiteral("Тип"), cbLinkType);
    edtLink = new TcxButtonEdit(ClientPanel);
    edtLink->setObjectName(QStringLiteral("edtLink"));
    edtLink->setMinimumWidth(360);
    AddRow(grid, row, ClientPanel, QStringLiteral("Ссылка"), edtLink);
    edtDesc = DBText(ClientPanel, DataSource, "edtDesc", "description", 250);
    AddRow(grid, row, ClientPanel, QStringLiteral("Описание"), edtDesc);
    edtRazdel = new TcxDBCombobox(ClientPanel);
    edtRazdel->setObjectName(QStringLiteral("edtRazdel"));
    // The drop-down style accepts typed text, so a section that is not in the list yet can be
    // entered.
    edtRazdel->setStyle(TComboBoxStyle::csDropDown);
    edtRazdel->SetDataSource(DataSource);
    edtRazdel->SetDataField(QStringLiteral("razdel"));
    if (QLineEdit *line = edtRazdel->lineEdit())
        line->setMaxLength(100);
    AddRow(grid, row, ClientPanel, QStringLiteral("Раздел"), edtRazdel);
    cxDBSpinEdit1 = new TcxDBSpinEdit(ClientPanel);
    cxDBSpinEdit1->setObjectName(QStringLiteral("cxDBSpinEdit1"));
    cxDBSpinEdit1->setRange(0, 9999);
    lblSorting = new QLabel(QStringLiteral("Сортировка"), ClientPanel);
    lblSorting->setObjectName(QStringLiteral("lblSorting"));
    lblSorting->setBuddy(cxDBSpinEdit1);
    grid->addWidget(lblSorting, row, 0);
    grid->addWidget(cxDBSpinEdit1, row++, 1, Qt::AlignLeft);
    edtDesc1 = DBText(ClientPanel, DataSource, "edtDesc1", "code", 50);
    auto *codeLabel = new QLabel(QStringLiteral("Международный стандартный номер (ISBN,ISSN,DOI и другие)"), ClientPanel);
    codeLabel->setObjectName(QStringLiteral("lblCode"));
    codeLabel->setWordWrap(true);
    codeLabel->setBuddy(edtDesc1);
    grid->addWidget(codeLabel, row, 0);
    grid->addWidget(edtDesc1, row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 180);
    root->addLayout(grid);
    root->addStretch(1);
    resize(640, 260);

    // The signal also fires when code sets the index, and the second handler empties the link.
    // LoadData therefore writes the link text after it has set the type.
    connect(cbLinkType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("cbLinkTypeChange"), [this] {
            cbLinkTypeChange();
            cbLinkTypecxComboBoxPropertiesEditValueChanged();
        });
    });
    connect(cbSubtype, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("cbSubtypecxComboBoxPropertiesChange"), [this] { cbSubtypecxComboBoxPropertiesChange(); });
    });
    edtLink->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtLinkButtonClick"), [this] { edtLinkButtonClick(); }); });
    // textEdited is emitted for typing only, not for setText, so loading a record does not mark it
    // modified. The button handler calls MarkModified itself for that reason.
    connect(edtLink->InnerEdit(), &QLineEdit::textEdited, this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
}

int TUMKLinkEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^UMK-LINKS\\\\(\\d+)\\\\\\d+\\\\$"), Path);
}

// Returns -1 while no type is chosen, which is equal to none of the TLinkType values.
int TUMKLinkEditForm::linkType() const
{
    return cbLinkType->currentIndex();
}

// A field can be assigned only while the table is in edit or insert state, so the state is raised
// first if needed.
void TUMKLinkEditForm::setFieldText(const char *Field, const QString &Text)
{
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QString::fromLatin1(Field))->SetAsString(Text);
}

void TUMKLinkEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // The kit list and the kit books picker carry what a link is opened with.
    if (QObject *owner = Owner()) {
        const QVariant kit = owner->property("UmkId");
        const QVariant type = owner->property("ResourceType");
        m_kitGiven = kit.isValid();
        // A type of 0 counts as not given, and the user is then asked for one. A missing property
        // reads as 0 too, because an invalid QVariant converts to 0.
        m_typeGiven = type.isValid() && type.toInt() > 0;
        Kit = kit.toInt();
        ResourceType = type.toInt();
        AllowTeacherResources = owner->property("AllowTeacherResources").toBool();
    }
    edtLink->setBtnVisible(linkType() >= 0);
}

void TUMKLinkEditForm::FormShow()
{
    TxpEditForm::FormShow();
    cxDBSpinEdit1->setVisible(false);
    lblSorting->setVisible(false);
}

// Items are found by key, not by position: the third item, at index 2, has key 4. Keys 3 and 6 are
// offered only when the opener allows teacher resources.
void TUMKLinkEditForm::FillResourceTypes()
{
    cbSubtype->clear();
    AddComboItem(cbSubtype, 1, QStringLiteral("Основные образовательные ресурсы"));
    AddComboItem(cbSubtype, 2, QStringLiteral("Дополнительные образовательные ресурсы"));
    AddComboItem(cbSubtype, 4, QStringLiteral("Методические указания для обучающихся"));
    AddComboItem(cbSubtype, 5, QStringLiteral("Учебно-методическая документация"));
    if (AllowTeacherResources) {
        AddComboItem(cbSubtype, 3, QStringLiteral("Методические рекомендации для преподавателей"));
        AddComboItem(cbSubtype, 6, QStringLiteral("Фонд контрольных заданий"));
    }
    // Qt selects the first item added to an empty combo. Clearing the selection makes the user
    // choose, and ValidateData refuses the record while ResourceType is 0.
    cbSubtype->setCurrentIndex(-1);
}

// Offers the section names already used for this resource type in any kit, each once. It must be
// called again whenever ResourceType changes.
void TUMKLinkEditForm::LoadSections()
{
    const QString current = edtRazdel->currentText();
    TStringList items;
    dataModule().SetItemsFromSQL(
        &items,
        xp::format(QStringLiteral("SELECT 0,razdel FROM umk_links WHERE umk_subtype=%d GROUP BY razdel ORDER BY razdel"),
                   {ResourceType}),
        false, false);
    edtRazdel->Items().Clear();
    edtRazdel->Items().Assign(items);
    // Refilling the list keeps the section the record holds.
    edtRazdel->setEditText(current);
}

void TUMKLinkEditForm::NewData()
{
    TxpEditForm::NewData();
    edtLink->setEnabled(true);
    cbLinkType->setCurrentIndex(ltURL);
    // Called directly because the combo emits no signal when it already stands at URL.
    cbLinkTypeChange();
    // When the type is given, the list is not filled either: filling it would fire the cbSubtype
    // handler and replace the opener's ResourceType.
    TopPanel->setVisible(!m_typeGiven);
    if (!m_typeGiven)
        FillResourceTypes();
    LoadSections();
}

void TUMKLinkEditForm::LoadData()
{
    TxpEditForm::LoadData();
    BeginUpdate();
    TField *type = Table->FieldByName(QStringLiteral("link_type"));
    // A null type leaves the combo empty instead of passing for a URL, which is stored as 0.
    cbLinkType->setCurrentIndex(type->IsNull() ? -1 : type->AsInteger());
    cbLinkTypeChange();
    TField *subtype = Table->FieldByName(QStringLiteral("umk_subtype"));
    ResourceType = subtype->IsNull() ? 0 : subtype->AsInteger();
    LoadSections();
    // The kind of an existing link is fixed; only a web address is retyped.
    cbLinkType->setEnabled(false);
    edtLink->setEnabled(linkType() == ltURL);
    edtLink->setText(Table->FieldByName(QStringLiteral("link"))->AsString());
    EndUpdate();
}

// A file or a methodical file can only be picked with the button, a URL is typed, and a text has
// its link field disabled.
void TUMKLinkEditForm::cbLinkTypeChange()
{
    const int type = linkType();
    const bool browse = type == ltFile || type == ltMethodical;
    edtLink->setBtnVisible(browse);
    edtLink->setReadOnly(browse);
    edtLink->setEnabled(type != ltText);
}

// A link of the former type means nothing under the new one. LocalFileName is kept, but the empty
// text makes ValidateData demand a new pick.
void TUMKLinkEditForm::cbLinkTypecxComboBoxPropertiesEditValueChanged()
{
    edtLink->setText(QString());
}

void TUMKLinkEditForm::cbSubtypecxComboBoxPropertiesChange()
{
    ResourceType = qint32(GetSelectedKey(cbSubtype, 0));
    LoadSections();
}

void TUMKLinkEditForm::edtLinkButtonClick()
{
    switch (linkType()) {
    case ltFile: {
        QFileDialog odFile(this);
        odFile.setObjectName(QStringLiteral("odFile"));
        odFile.setFileMode(QFileDialog::ExistingFile);
        const QString path = xp::runFileDialog(odFile);
        if (path.isEmpty())
            return;
        // The full path is needed later for the upload; the form and the table get the bare file
        // name.
        LocalFileName = path;
        const QString name = QFileInfo(path).fileName();
        edtLink->setText(name);
        setFieldText("description", name);
        setFieldText("link", name);
        MarkModified();
        break;
    }
    case ltMethodical: {
        qint32 id = 0;
        QString name;
        if (!SelectMethodicalFile(id, name))
            return;
        edtLink->setText(name);
        setFieldText("description", name);
        setFieldText("link", name);
        // Can be assigned directly because setFieldText has just put the table into an editable
        // state.
        Table->FieldByName(QStringLiteral("mrid"))->SetAsInteger(id);
        MarkModified();
        break;
    }
    default:
        break;
    }
}

bool TUMKLinkEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // A text link is exempt, since its link field is disabled and could not be filled in.
    if (edtLink->Text().isEmpty() && linkType() != ltText) {
        edtLink->InnerEdit()->setFocus();
        program_messages::Warning(QStringLiteral("Задайте ссылку"));
        return false;
    }
    if (Table->FieldByName(QStringLiteral("description"))->AsString().isEmpty()) {
        edtDesc->setFocus();
        program_messages::Warning(QStringLiteral("Задайте описание"));
        return false;
    }
    if (ResourceType == 0) {
        cbSubtype->setFocus();
        program_messages::Warning(QStringLiteral("Укажите тип ресурса"));
        return false;
    }
    // Without a kit a new link would register its resource and write no row.
    if (IsNewRecord() && Kit <= 0) {
        program_messages::Warning(QStringLiteral("Не задан учебно-методический комплекс"));
        return false;
    }
    Accepted = true;
    return true;
}

void TUMKLinkEditForm::SaveData()
{
    if (IsNewRecord()) {
        if (!InsertNewLink()) {
            // ValidateData has already set Accepted, so a failed insert has to take it back.
            Accepted = false;
            LastSaveOK = false;
            return;
        }
        Modified = false;
        // The row is written by the statement; the form's own record is dropped.
        if (Table->State() == dsInsert)
            Table->Cancel();
        return;
    }
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // Opened without a kit, the link keeps the kit and type it is stored under.
    if (m_kitGiven && Kit > 0)
        Table->FieldByName(QStringLiteral("umk"))->SetAsInteger(Kit);
    if (ResourceType > 0)
        Table->FieldByName(QStringLiteral("umk_subtype"))->SetAsInteger(ResourceType);
    Table->FieldByName(QStringLiteral("link_type"))->SetAsInteger(linkType());
    // edtLink is not bound to the table, so its text has to be copied by hand before the base form
    // saves.
    Table->FieldByName(QStringLiteral("link"))->SetAsString(edtLink->Text());
    Table->FieldByName(QStringLiteral("description"))->SetAsString(edtDesc->text());
    TxpEditForm::SaveData();
}

// Obtains the resource key first and writes the link row second, so a failed upload leaves no row
// behind. A methodical file skips the resource step, and an unset type of -1 is refused.
bool TUMKLinkEditForm::InsertNewLink()
{
    const int type = linkType();
    const QString link = edtLink->Text();
    int resid = 0;
    if (type == ltURL || type == ltFile || type == ltText) {
        try {
            resid = type == ltURL ? GetOrAddUrlResource(link)
                  : type == ltFile ? GetFileResourceId(LocalFileName)
                                   : GetOrAddTextResource(link);
        } catch (const std::exception &) {
            // An unreadable file or a refused upload: no resource.
            resid = 0;
        }
        if (resid < 1) {
            program_messages::Warning(QStringLiteral("Не удалось сохранить ресурс"));
            return false;
        }
    } else if (type != ltMethodical) {
        return false;
    }
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // Turns a table field into an SQL literal for the templates, whose %s places carry no quotes
    // of their own.
    const auto text = [this](const char *Field) {
        return SqlStringLiteral(Table->FieldByName(QString::fromLatin1(Field))->AsString());
    };
    TField *sorting = Table->FieldByName(QStringLiteral("sorting"));
    // sorting is read as a float and rounded to the nearest integer: 2.6 becomes 3, and null
    // becomes 0.
    const qint32 sort = sorting->IsNull() ? 0 : qint32(std::lround(sorting->AsFloat()));
    if (type == ltMethodical) {
        dataModule().ExecuteSQL(xp::format(QString::fromUtf8(InsertMethodicalLinkSql),
                                           {Kit, ResourceType, SqlStringLiteral(link), text("description"), type,
                                            text("razdel"), Table->FieldByName(QStringLiteral("mrid"))->AsInteger(),
                                            sort}));
        return true;
    }
    Table->FieldByName(QStringLiteral("resid"))->SetAsInteger(resid);
    // The argument order must match the numbers in the template: %4 is the resource type, stored
    // as res_section and from there as umk_subtype, %7 is the link type and %8 the sort order.
    dataModule().ExecuteSQL(xp::format(QString::fromUtf8(InsertSharedLinkSql),
                                       {Kit, resid, SqlStringLiteral(link), text("description"), ResourceType,
                                        text("razdel"), text("code"), type, sort}));
    return true;
}
