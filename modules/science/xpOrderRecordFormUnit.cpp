/*
 * Holds what the forms for records of the orders table have in common: the shared pages and
 * controls, defaults for a new record, loading, checks and the saving of linked rows. The kind and
 * sub-kind of the order steer the form: changing either one refreshes the dependent lists and
 * calls UpdateLayout(). Division links and files live outside the row, in DivisionIds and
 * FilesFrame, and are written by their own methods once the record has an id. Run inside
 * SaveInOneTransaction(), the link updates join the record's transaction; run alone, they open one
 * of their own.
 */
#include "xpOrderRecordFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "cxlogger.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {


// Order 42 keeps its files in "orders\42\"; MatchRecordPath() recognises the same form.
QString orderFolder(qint32 Id)
{
    return xp::format(QStringLiteral("orders\\%d\\"), {Id});
}

// The learner statuses whose unregistered order numbers a new record of the
// sub-kind offers; empty for the others.
QString offeredStatuses(const QString &SubKind)
{
    // The keys have to equal the sub-kind names in the database exactly, case included. The values
    // are pasted into an SQL IN list: a transfer to another group gives "IN (2, 3)".
    static const QHash<QString, QString> statuses = {
        {QStringLiteral("о приеме"), QStringLiteral("7, 11, 9")},
        {QStringLiteral("о переводе на следующий курс"), QStringLiteral("1")},
        {QStringLiteral("о переводе в другую группу"), QStringLiteral("2, 3")},
        {QStringLiteral("об отчислении"), QStringLiteral("5, 6, 8")},
        {QStringLiteral("о выпуске"), QStringLiteral("4")},
    };
    return statuses.value(SubKind);
}

} // namespace

// Compares the whole kind name, ignoring case. DeleteSpecificationsUnlessCarried() relies on the
// answer, so a kind renamed in the database without a change here loses its specification rows on
// that call.
bool OrderKindCarriesSpecification(const QString &KindName)
{
    return KindName.compare(QStringLiteral("Приказы по обучающимся"), Qt::CaseInsensitive) == 0
           || KindName.compare(QStringLiteral("Приказы по персоналу"), Qt::CaseInsensitive) == 0;
}

// Offers the years from 2010 up to and including the twentieth year after the current one. The
// list is cleared first, so a repeated call does not double it.
void FillDeadlineYears(TcxComboBox *Box)
{
    Box->clear();
    for (int y = 2010; y <= xp::today().year() + 20; ++y)
        Box->addItem(QString::number(y));
}

// Creation is deferred and FinishCreate() is not called here; it has to follow once the form built
// on this class has added its own controls.
TxpOrderRecordForm::TxpOrderRecordForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    Table->SetTableName(QStringLiteral("orders"));
    Table->KeyField = QStringLiteral("idOrder");
    buildSharedUi();
}

TxpOrderRecordForm::~TxpOrderRecordForm() = default;

// Turns an order's folder path into its id: "orders\42\" yields 42. The anchors exclude paths with
// anything before or after that.
int TxpOrderRecordForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^orders\\\\(\\d+)\\\\$"), Path);
}

// Prepares a new record. General defaults come first, then what the opening window presets, and
// last the layout, because the layout depends on the kind that may just have been preset.
void TxpOrderRecordForm::NewRecordDefaults()
{
    FilesFrame->SetOptions(4);
    FilesFrame->SetConnection(dataModule().qdmConnection());
    FilesFrame->SetEditable(true);
    cxCbxStatus->setCurrentText(OrderActiveText());
    DivisionIds.clear();
    edtDivision->setText(QString());
    pnlSpec->setVisible(false);
    NewDefaults = true;
    Table->FieldByName(QStringLiteral("orderdate"))->SetAsDateTime(QDateTime(xp::today(), QTime()));
    // Has to follow the defaults above: it may replace the status, the divisions and the kind, and
    // the resets would otherwise wipe those values.
    PresetFromOwner();
    for (const char *flag : {"hasplan", "hastz", "plan_complement", "tz_complement"})
        Table->FieldByName(QString::fromLatin1(flag))->SetAsBoolean(true);
    // Called directly so that the sub-kind list and the layout match the kind now in the row, even
    // when no change event was raised for it.
    cxDBLookupCBxDocTypePropertiesChange();
}

// Shows the stored status and prepares the files of an existing order.
void TxpOrderRecordForm::LoadStatusAndFiles()
{
    TField *state = Table->FieldByName(QStringLiteral("order_state"));
    // A null order_state is shown as closed; only an explicit true counts as active.
    cxCbxStatus->setCurrentText(!state->IsNull() && state->AsBoolean() ? OrderActiveText() : OrderClosedText());
    // Older files are brought into the order's folder before it is opened, so they appear in the
    // list right away.
    MoveLegacyFiles();
    OpenFileFolder();
    // Setting the text raises a change signal only if the current index changes, so the handler is
    // called once here to give the close date its proper enabled state.
    cxCbxStatusPropertiesChange();
}

// Shows the main page, focuses the control and reports the text. The result is false in every
// case, so a check can return it directly. Control may be null when there is nothing to focus.
bool TxpOrderRecordForm::RefuseOnMainPage(QWidget *Control, const QString &Text, bool Warning)
{
    PageControl->setCurrentWidget(tsMain);
    if (Control)
        Control->setFocus();
    Warning ? ShowWarning(Text) : ShowInformation(Text);
    return false;
}

// Checks the kind, sub-kind, number and division in that order and stops at the first gap.
// Controls that the current layout hides are not required, nor are a disabled kind or sub-kind.
bool TxpOrderRecordForm::ValidateKindNumberDivision()
{
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    if (cxDBLookupCBxDocType->isEnabled() && KindText().trimmed().isEmpty())
        return RefuseOnMainPage(cxDBLookupCBxDocType, QStringLiteral("Укажите вид документа."));
    // isHidden() is used instead of isVisible() because the latter is also false while another
    // page is in front, which would skip the check.
    if (edtOrderSubType->isEnabled() && !edtOrderSubType->isHidden() && field("order_sub_type")->IsNull())
        return RefuseOnMainPage(edtOrderSubType, QStringLiteral("Укажите подвид документа."));
    // The number has to be present both in the field and in the box; a box holding only spaces is
    // refused.
    if (!cbxOrderNum->isHidden() && (field("ordernum")->IsNull() || cbxOrderNum->currentText().trimmed().isEmpty()))
        return RefuseOnMainPage(cbxOrderNum, QStringLiteral("Укажите номер приказа."));
    if (!edtDivision->isHidden() && DivisionIds.isEmpty())
        return RefuseOnMainPage(edtDivision, QStringLiteral("Укажите подразделение"), true);
    return true;
}

// Writes the status shown in the combo to the row. Any text other than the closed one counts as
// active, and an active order loses its close date. The result can be passed on to
// EmptiedColumns() as Active.
bool TxpOrderRecordForm::ApplyStatusToRow()
{
    const bool active = cxCbxStatus->currentText() != OrderClosedText();
    Table->FieldByName(QStringLiteral("order_state"))->SetAsBoolean(active);
    if (active)
        Table->FieldByName(QStringLiteral("ord_close_date"))->Clear();
    return active;
}

// Copies the long texts out of the row so that EmptiedColumns() can later judge them without
// reading the table. Call it first: untouched copies are empty and would list every one of those
// columns as emptied.
void TxpOrderRecordForm::KeepTexts()
{
    auto text = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name))->AsString(); };
    m_ordContent = text("ord_content");
    m_nirCharacter = text("nir_character");
    m_nirDirect = text("nir_direct");
    m_nirContent = text("nir_content");
    m_nirResult = text("nir_result");
    m_nirPhases = text("nir_phases");
}

// Names the columns to be set to null, in the form clearOrderFields() takes. For an active order
// with empty content, WithContent true and WithTexts false, the result is ord_close_date and
// ord_content. With WithTexts true, each empty nir text adds its own column as well.
QStringList TxpOrderRecordForm::EmptiedColumns(bool Active, bool WithContent, bool WithTexts) const
{
    QStringList nulls;
    if (Active)
        nulls << QStringLiteral("ord_close_date");
    if (WithContent && m_ordContent.isEmpty())
        nulls << QStringLiteral("ord_content");
    if (!WithTexts)
        return nulls;
    const std::pair<const QString *, const char *> texts[] = {{&m_nirCharacter, "nir_character"},
                                                               {&m_nirDirect, "nir_direct"},
                                                               {&m_nirContent, "nir_content"},
                                                               {&m_nirResult, "nir_result"},
                                                               {&m_nirPhases, "nir_phases"}};
    for (const auto &[copy, column] : texts)
        if (copy->isEmpty())
            nulls << QString::fromLatin1(column);
    return nulls;
}

// Builds the pages and controls shared by the order forms and connects their handlers. The
// database lists are not opened here; that is left to OpenKindQueries().
void TxpOrderRecordForm::buildSharedUi()
{
    using namespace xp::record_form;
    resize(1000, 680);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    tsMain = AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    tsSign = AddPage(PageControl, "tsSign", QStringLiteral("Подписание и согласование"));
    tsOrder = AddPage(PageControl, "tsOrder", QStringLiteral("Приказ"));
    tsPhases = AddPage(PageControl, "tsPhases", QStringLiteral("Этапы"));

    // The two lookups below take these data sources as their lists, so queries and sources are
    // created first. The queries are owned by smart pointers, the sources by the form.
    m_kinds = std::make_unique<TqdmQuery>();
    m_kinds->ReadOnly = true;
    m_kindsSource = new TDataSource(this);
    m_kindsSource->SetDataSet(m_kinds.get());
    m_subKinds = std::make_unique<TqdmQuery>();
    m_subKinds->ReadOnly = true;
    m_subKindsSource = new TDataSource(this);
    m_subKindsSource->SetDataSet(m_subKinds.get());

    auto *page = new QVBoxLayout(tsMain);
    page->setContentsMargins(0, 0, 0, 0);
    // The main page scrolls, because together its panels can be taller than the window; the
    // contents resize with the viewport.
    auto *scroll = new QScrollArea(tsMain);
    scroll->setObjectName(QStringLiteral("MainScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *box = new QWidget(scroll);
    box->setObjectName(QStringLiteral("MainBox"));
    MainLayout = new QVBoxLayout(box);
    scroll->setWidget(box);
    page->addWidget(scroll);

    pnlCommon = new QWidget(box);
    pnlCommon->setObjectName(QStringLiteral("pnlCommon"));
    CommonGrid = new QGridLayout(pnlCommon);
    QGridLayout *g = CommonGrid;
    g->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Adds one captioned row and keeps the label in a member, so that a caption can be changed or
    // hidden together with its editor.
    auto labelled = [&](QLabel *&Label, const char *Name, const QString &Caption, QWidget *Editor) {
        Label = xp::record_form::Label(pnlCommon, Name, Caption);
        g->addWidget(Label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        g->addWidget(Editor, row++, 1);
    };
    cxDBLookupCBxDocType = DBLookup(pnlCommon, DataSource, "cxDBLookupCBxDocType", "order_type_id", m_kindsSource,
                                    QStringLiteral("order_type_id"), QStringLiteral("order_type"));
    edtOrderSubType = DBLookup(pnlCommon, DataSource, "edtOrderSubType", "order_sub_type", m_subKindsSource,
                               QStringLiteral("order_sub_type"), QStringLiteral("name"));
    // The kind and sub-kind share one row and one label; hiding the sub-kind leaves the whole
    // width to the kind.
    auto *kindBox = new QWidget(pnlCommon);
    auto *kh = new QHBoxLayout(kindBox);
    kh->setContentsMargins(0, 0, 0, 0);
    kh->addWidget(cxDBLookupCBxDocType, 1);
    kh->addWidget(edtOrderSubType, 1);
    labelled(lblDocType, "lblDocType", QStringLiteral("Вид деятельности"), kindBox);
    cbxOrderNum = new TcxDBCombobox(pnlCommon);
    cbxOrderNum->setObjectName(QStringLiteral("cbxOrderNum"));
    cbxOrderNum->setStyle(TComboBoxStyle::csDropDown);
    cbxOrderNum->SetDataSource(DataSource);
    cbxOrderNum->SetDataField(QStringLiteral("ordernum"));
    cbxOrderNum->setMaximumWidth(260);
    labelled(lblOrderNum, "lblOrderNum", QStringLiteral("Номер приказа"), cbxOrderNum);
    edtTitle = DBText(pnlCommon, DataSource, "edtTitle", "nir_name", 300);
    labelled(lblTitle, "lblTitle", QStringLiteral("Название"), edtTitle);
    deOrderDate = DBDate(pnlCommon, DataSource, "deOrderDate", "orderdate");
    deOrderDate->setMaximumWidth(160);
    labelled(lblOrderDate, "lblOrderDate", QStringLiteral("Дата приказа"), deOrderDate);
    deActualDate = DBDate(pnlCommon, DataSource, "deActualDate", "actual_date");
    deActualDate->setMaximumWidth(160);
    labelled(lblActualDate, "lblActualDate", QStringLiteral("Дата зачисления"), deActualDate);
    edtDivision = new TqdmButtonEdit(pnlCommon);
    edtDivision->setObjectName(QStringLiteral("edtDivision"));
    edtDivision->setReadOnly(true);
    // The button is hidden to begin with, and the box is read-only: it shows division names, while
    // the ids that get saved are in DivisionIds.
    edtDivision->setBtnVisible(false);
    labelled(lblDivision, "lblDivision", QStringLiteral("Подразделение"), edtDivision);
    cxCbxStatus = FixedListCombo(pnlCommon, "cxCbxStatus");
    cxCbxStatus->addItems({OrderActiveText(), OrderClosedText()});
    cxCbxStatus->setMaximumWidth(200);
    labelled(lblStatus, "lblStatus", QStringLiteral("Статус"), cxCbxStatus);
    deCloseDate = DBDate(pnlCommon, DataSource, "deCloseDate", "ord_close_date");
    deCloseDate->setMaximumWidth(160);
    labelled(lblCloseDate, "lblCloseDate", QStringLiteral("Дата закрытия"), deCloseDate);
    MainLayout->addWidget(pnlCommon);

    pnlSpec = new QWidget(box);
    pnlSpec->setObjectName(QStringLiteral("pnlSpec"));
    auto *sv = new QVBoxLayout(pnlSpec);
    sv->setContentsMargins(0, 0, 0, 0);
    GridSpec = new TcxTreeList(pnlSpec);
    GridSpec->setObjectName(QStringLiteral("GridSpec"));
    // LoadSpecification() fills these columns by position, so their order is fixed: 0 is the row
    // id, 1 the running number, 2 the type and 3 the name.
    xp::addTreeListColumn(GridSpec, "colSpecId", QString(), "Integer", 40, false);
    xp::addTreeListColumn(GridSpec, "colSpecNum", QStringLiteral("№"), "Integer", 40);
    xp::addTreeListColumn(GridSpec, "colSpecType", QStringLiteral("Тип"), "String", 200);
    xp::addTreeListColumn(GridSpec, "colSpecName", QStringLiteral("Название"), "String", 500);
    GridSpec->loaded();
    GridSpec->setMinimumHeight(160);
    sv->addWidget(GridSpec);
    pnlSpecButtons = new QWidget(pnlSpec);
    pnlSpecButtons->setObjectName(QStringLiteral("pnlSpecButtons"));
    auto *sb = new QHBoxLayout(pnlSpecButtons);
    sb->setContentsMargins(0, 0, 0, 0);
    auto button = [](QWidget *Parent, QHBoxLayout *Row, TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(Parent);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        B->setAutoDefault(false);
        Row->addWidget(B);
    };
    button(pnlSpecButtons, sb, btnAddSpec, "btnAddSpec", QStringLiteral("Добавить"));
    button(pnlSpecButtons, sb, btnEditSpec, "btnEditSpec", QStringLiteral("Изменить"));
    button(pnlSpecButtons, sb, btnDelSpec, "btnDelSpec", QStringLiteral("Удалить"));
    sb->addStretch(1);
    sv->addWidget(pnlSpecButtons);
    MainLayout->addWidget(pnlSpec, 1);

    gbFile = new QGroupBox(QStringLiteral("Файл"), box);
    gbFile->setObjectName(QStringLiteral("gbFile"));
    FilesFrame = new TxpFilesFrame(gbFile);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    FilesFrame->setMinimumHeight(140);
    (new QVBoxLayout(gbFile))->addWidget(FilesFrame);
    MainLayout->addWidget(gbFile, 1);

    pnlComment = new QWidget(box);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    auto *ch = new QHBoxLayout(pnlComment);
    ch->setContentsMargins(0, 0, 0, 0);
    lblComment = xp::record_form::Label(pnlComment, "lblComment", QStringLiteral("Комментарий"));
    memComment = DBMemo(pnlComment, DataSource, "memComment", "comment");
    memComment->setMaximumHeight(70);
    ch->addWidget(lblComment, 0, Qt::AlignTop);
    ch->addWidget(memComment, 1);
    MainLayout->addWidget(pnlComment);

    auto *sg = new QGridLayout(tsSign);
    int srow = 0;
    // Creates the three signatory boxes and stores each in its own member. The numbering starts at
    // 1, as in signatoryEdit(), and the object names follow it.
    for (int i = 1; i <= 3; ++i) {
        auto *e = new TqdmButtonEdit(tsSign);
        e->setObjectName(QStringLiteral("Podpisant%1Edit").arg(i));
        e->setReadOnly(true);
        e->setMaximumWidth(520);
        (i == 1 ? Podpisant1Edit : i == 2 ? Podpisant2Edit : Podpisant3Edit) = e;
        AddRow(sg, srow, tsSign, QStringLiteral("Подписант %1").arg(i), e);
    }
    auto *approvers = new QWidget(tsSign);
    auto *av = new QVBoxLayout(approvers);
    av->setContentsMargins(0, 0, 0, 0);
    SignaturesList = new TcxTreeList(approvers);
    SignaturesList->setObjectName(QStringLiteral("SignaturesList"));
    xp::addTreeListColumn(SignaturesList, "colDepartment", QStringLiteral("Подразделение"), "String", 260);
    xp::addTreeListColumn(SignaturesList, "colFio", QStringLiteral("ФИО"), "String", 280);
    xp::addTreeListColumn(SignaturesList, "colPost", QStringLiteral("Должность"), "String", 260);
    xp::addTreeListColumn(SignaturesList, "colMid", QString(), "Integer", 40, false);
    xp::addTreeListColumn(SignaturesList, "colRowId", QString(), "Integer", 40, false);
    SignaturesList->loaded();
    av->addWidget(SignaturesList, 1);
    auto *ab = new QHBoxLayout;
    button(approvers, ab, AddSignature, "AddSignature", QStringLiteral("Добавить"));
    button(approvers, ab, RemoveSignature, "RemoveSignature", QStringLiteral("Удалить"));
    ab->addStretch(1);
    av->addLayout(ab);
    AddRow(sg, srow, tsSign, QStringLiteral("Согласование"), approvers);
    // The counter stands one past the last row: three signatories and the approvers make it 4, so
    // row 3, the approvers' list, takes the spare height.
    sg->setRowStretch(srow - 1, 1);

    ApplyButton = new TAdvGlowButton(BottomPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setCaption(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    ApplyButton->setAutoDefault(false);
    // The button goes in front of the others; this works only when the bottom panel is laid out by
    // a box layout.
    if (auto *bl = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bl->insertWidget(0, ApplyButton);

    // Runs each handler through Guard() under its name. The name is kept as a bare pointer, so it
    // has to be a string literal.
    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    cxDBLookupCBxDocType->Properties()->setOnChange(
        [g = guard("cxDBLookupCBxDocTypePropertiesChange", [this] { cxDBLookupCBxDocTypePropertiesChange(); })](QObject *) { g(); });
    // Two steps for one event: first the order numbers offered for the sub-kind are refreshed,
    // then the layout is updated.
    edtOrderSubType->Properties()->setOnChange([g = guard("edtOrderSubTypePropertiesChange", [this] {
                                                    edtOrderSubTypePropertiesChange();
                                                    edtOrderSubTypePropertiesEditValueChanged();
                                                })](QObject *) { g(); });
    connect(cxCbxStatus, &QComboBox::currentIndexChanged, this,
            guard("cxCbxStatusPropertiesChange", [this] { cxCbxStatusPropertiesChange(); }));
}

// Opens the list of kinds for DocKind, which therefore has to be set before the call. The sub-kind
// query only gets its connection here, since its text depends on the kind chosen later. Without a
// data module both stay unconnected and nothing is opened.
void TxpOrderRecordForm::OpenKindQueries()
{
    if (TxpDataModule *dm = xpDataModule()) {
        m_kinds->SetConnection(dm->qdmConnection());
        m_kinds->SetSQL(QStringLiteral("select order_type_id, order_type from order_types where doc_type = ")
                        + SqlStringLiteral(DocKind) + QStringLiteral(" order by order_type;"));
        m_kinds->Open();
        m_subKinds->SetConnection(dm->qdmConnection());
    }
}

// Carries over what the opening window already knows. A list form passes its filters. Otherwise
// the window behind the picker is asked for one of three properties, and the first one present
// decides. If there is neither, the defaults remain.
void TxpOrderRecordForm::PresetFromOwner()
{
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    if (auto *list = qobject_cast<TxpLookForm *>(Owner())) {
        const QVariant division = list->property("OrderDivisionFilter");
        if (division.isValid() && !division.toString().isEmpty())
            DivisionIds = division.toString();
        const QVariant kind = list->property("OrderKindFilter");
        // A kind filter of 0 or less means that no particular kind is chosen, so the field stays
        // empty.
        if (kind.isValid() && kind.toInt() > 0)
            field("order_type_id")->SetAsInteger(kind.toInt());
        const QVariant status = list->property("OrderStatusFilter");
        // An empty filter keeps the default status; any other text that is not the active one
        // selects closed.
        if (status.isValid() && !status.toString().isEmpty())
            cxCbxStatus->setCurrentText(status.toString() == OrderActiveText() ? OrderActiveText() : OrderClosedText());
        return;
    }
    auto *picker = qobject_cast<TxpForm *>(Owner());
    // The properties are set on the picker's owner, not on the picker, so the search goes one
    // level further out.
    QObject *outer = picker ? picker->Owner() : nullptr;
    if (!outer)
        return;
    if (const QVariant code = outer->property("OrderMovementCode"); code.isValid()) {
        field("order_type_id")->SetAsInteger(29);
        // The movement code is translated to the sub-kind's key within that kind. If no row
        // matches, the kind is preset and the sub-kind stays empty for the user to fill in.
        const QVariant sub = xp::sqlValue(xp::format(
            QStringLiteral("select order_sub_type FROM order_sub_type WHERE order_type_id=%d AND code =%s "),
            {29, SqlStringLiteral(code.toString())}));
        if (!xp::varIsEmptyOrNull(sub))
            field("order_sub_type")->SetAsInteger(VarToIntDef(sub, 0));
    } else if (const QVariant name = outer->property("OrderSubTypeName"); name.isValid()) {
        field("order_type_id")->SetAsInteger(3);
        // Same lookup as for the movement code, but by the sub-kind's name.
        const QVariant sub = xp::sqlValue(xp::format(
            QStringLiteral("select order_sub_type FROM order_sub_type WHERE order_type_id=%d AND name =%s "),
            {3, SqlStringLiteral(name.toString())}));
        if (!xp::varIsEmptyOrNull(sub))
            field("order_sub_type")->SetAsInteger(VarToIntDef(sub, 0));
        const int division = outer->property("OrderDivision").toInt();
        DivisionIds = QString::number(division);
        // The two halves of the union exclude each other. Division 5 meets only the first, which
        // reads vw_divisions; division 0 meets only the second, which takes the row with id 0 from
        // the divisions tree. The division is therefore used four times in the text through
        // indexed placeholders.
        edtDivision->setText(xp::sqlText(xp::format(
            QStringLiteral("SELECT name FROM vw_divisions WHERE id = %0:d AND %0:d <> 0 "
                           "UNION ALL SELECT t.name FROM (%1:s) t WHERE t.id = 0 AND %0:d = 0"),
            {division, DivisionsTreeSql()})));
    } else if (const QVariant sub = outer->property("OrderSubType"); sub.isValid()) {
        field("order_type_id")->SetAsInteger(3);
        // A property that is present but not positive still presets the kind and division 0, only
        // without a sub-kind.
        if (sub.toInt() > 0)
            field("order_sub_type")->SetAsInteger(sub.toInt());
        DivisionIds = QStringLiteral("0");
        edtDivision->setText(xp::sqlText(xp::format(QStringLiteral("SELECT t.name FROM (%s) t WHERE t.id = 0"),
                                                    {DivisionsTreeSql()})));
    }
}

// Follows a change of kind: shows the sub-kind box if the kind has sub-kinds, reloads their list
// and updates the layout. NewRecordDefaults() also calls it directly.
void TxpOrderRecordForm::cxDBLookupCBxDocTypePropertiesChange()
{
    // A closed table or an empty kind counts as having no sub-kinds, so the count query is skipped
    // and the box is hidden.
    TField *kind = Table->Active() ? Table->FieldByName(QStringLiteral("order_type_id")) : nullptr;
    const bool none = !kind || kind->IsNull();
    const int count =
        none ? 0 : xp::sqlInt(QStringLiteral("SELECT COUNT(*) FROM order_sub_type WHERE order_type_id = ") + kind->AsString());
    // Has to come before UpdateLayout(), because SubKindText() returns nothing for a hidden box.
    edtOrderSubType->setVisible(count > 0);
    // Without the connection given by OpenKindQueries() the list cannot be reloaded, so it is left
    // alone.
    if (count > 0 && m_subKinds->Connection()) {
        m_subKinds->Close();
        m_subKinds->SetSQL(QStringLiteral("SELECT order_sub_type, name FROM order_sub_type WHERE order_type_id = ")
                           + kind->AsString() + QStringLiteral(" ORDER BY 2"));
        m_subKinds->Open();
        // The list link shows the held key's name from the new list.
    }
    // Once the form is accepted the layout is no longer rebuilt, so kind changes raised while
    // saving do not move the controls.
    if (!Accepted)
        UpdateLayout(KindText(), SubKindText());
}

// For a new record, offers order numbers from the learners' transfers that fit the sub-kind and
// are not yet registered in orders. Existing records and sub-kinds without statuses keep the list
// they have.
void TxpOrderRecordForm::edtOrderSubTypePropertiesChange()
{
    if (!IsNewRecord())
        return;
    const QString statuses = offeredStatuses(SubKindText());
    if (statuses.isEmpty())
        return;
    // Clearing the box can take the entered number with it, so the text is kept and put back after
    // the list is filled.
    const QString typed = cbxOrderNum->currentText();
    cbxOrderNum->clear();
    // Several learners can share one order number; the grouping reduces them to one entry each.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT  t.prikaz FROM groupuser_transfer t  JOIN xp_status s ON s.xp_key=t.xp_status WHERE t.prikaz <> ''  "
                       "AND t.prikaz NOT IN (SELECT ordernum FROM orders)  AND s.xp_key IN (%s) GROUP BY t.prikaz ORDER BY 1"),
        {statuses}));
    for (; !q->Eof(); q->Next())
        cbxOrderNum->Items().Add(q->FieldByName(QStringLiteral("prikaz"))->AsString());
    cbxOrderNum->setEditText(typed);
}

void TxpOrderRecordForm::edtOrderSubTypePropertiesEditValueChanged()
{
    UpdateLayout(KindText(), SubKindText());
}

// The close date can be edited only for a closed order. Choosing active also empties the date in
// the row.
void TxpOrderRecordForm::cxCbxStatusPropertiesChange()
{
    const bool closed = cxCbxStatus->currentText() == OrderClosedText();
    deCloseDate->setEnabled(closed);
    // The field is cleared only while the row is open for insert or edit, so showing the status of
    // a loaded record does not try to write to a table that is merely being browsed.
    if (!closed && Table->Active() && !Table->ReadOnly && (Table->State() == dsInsert || Table->State() == dsEdit))
        Table->FieldByName(QStringLiteral("ord_close_date"))->Clear();
}

// Reads ID anew on each call, so the linked rows and the file folder follow the id the record has
// at that moment.
qint32 TxpOrderRecordForm::orderId() const
{
    return qint32(xp::varToInt64(ID));
}

TqdmButtonEdit *TxpOrderRecordForm::signatoryEdit(int Index) const
{
    // Counts from 1; any index other than 1 or 2 gives the third box, so callers have to keep to 1
    // to 3.
    return Index == 1 ? Podpisant1Edit : Index == 2 ? Podpisant2Edit : Podpisant3Edit;
}

QString TxpOrderRecordForm::KindText() const
{
    return cxDBLookupCBxDocType->DisplayText();
}

// The sub-kind list is reopened for each kind, so the box may still show the
// name of the last list: the name is read by the held key.
QString TxpOrderRecordForm::SubKindText() const
{
    // A hidden box, a closed table or a missing key gives an empty name. Otherwise each call runs
    // a query, which matters when calling it repeatedly.
    if (edtOrderSubType->isHidden() || !Table->Active())
        return QString();
    TField *sub = Table->FieldByName(QStringLiteral("order_sub_type"));
    TField *kind = Table->FieldByName(QStringLiteral("order_type_id"));
    if (sub->IsNull() || kind->IsNull())
        return QString();
    return xp::sqlText(xp::format(QStringLiteral("SELECT name FROM order_sub_type WHERE order_sub_type = %d AND order_type_id = %d"),
                                  {sub->AsInteger(), kind->AsInteger()}));
}

// Reads the linked divisions twice: as a comma-separated id list such as "3,7" for saving, and as
// names for display. The names come from the divisions tree, so a linked id that is absent there
// is kept in DivisionIds but not shown.
void TxpOrderRecordForm::LoadDivisions()
{
    const QString id = QString::number(orderId());
    DivisionIds = xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(f_sdid AS VARCHAR),',') FROM l_order_division  WHERE f_order = ") + id);
    edtDivision->setText(xp::sqlText(QStringLiteral("SELECT string_agg(name  , ', ' )  FROM l_order_division od JOIN (")
                                     + DivisionsTreeSql() + QStringLiteral(") sd ON sd.id = od.f_sdid WHERE od.f_order  = ")
                                     + id));
}

// Refills the specification grid in the order of the row ids and focuses the first row.
void TxpOrderRecordForm::LoadSpecification()
{
    GridSpec->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT S.idOrderSpec, T.Name AS SpecType, S.Name\r\nFROM order_spec S\r\n"
                       "INNER JOIN order_spec_types T ON T.idOrderSpecType = S.idOrderSpecType\r\nWHERE idOrder = ")
        + QString::number(orderId()) + QStringLiteral("\r\n") + QStringLiteral("ORDER BY idOrderSpec;"));
    int number = 0;
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = GridSpec->Add();
        n->setValue(0, q->FieldByName(QStringLiteral("idOrderSpec"))->AsInteger());
        // The visible number is a plain counter, not the id: rows with ids 15 and 18 appear as 1
        // and 2.
        n->setValue(1, ++number);
        n->setValue(2, q->FieldByName(QStringLiteral("SpecType"))->AsString());
        n->setValue(3, q->FieldByName(QStringLiteral("Name"))->AsString());
    }
    GridSpec->UpdateView();
    if (TcxTreeListNode *first = GridSpec->GetFirstNode())
        GridSpec->SetFocusedNode(first);
}

// Brings files from an older shared folder into the order's own one. There they are called
// "<id>_<name>": for order 42, "42_plan.pdf" in Folder is copied to "orders\42\plan.pdf". The rows
// of order_file serve as the list of what is still to be moved, so a file that fails keeps its row
// and is tried again on the next call.
void TxpOrderRecordForm::MoveLegacyFiles(const QString &Folder)
{
    TqdmConnection *connection = dataModule().qdmConnection();
    const qint32 id = orderId();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select filename from order_file where idorder=") + QString::number(id));
    // With no rows left there is nothing to move, and the file store is not asked at all.
    if (q->IsEmpty())
        return;
    TLogger *log = TLogSystem::GetLogger(QStringLiteral("files"));
    TStringList listing;
    // A store that did not answer or refused the listing tells nothing about
    // the files: the rows stay.
    bool listed = false;
    try {
        listed = connection->TryGetDirectoryListing(Folder, listing);
    } catch (const std::exception &e) {
        log->LogExceptionAs(QStringLiteral("movelegacyfiles"), e, Folder);
    }
    if (!listed) {
        log->Log(0, xp::format(QStringLiteral("movelegacyfiles: no listing of \"%s\" for order %d"), {Folder, id}));
        return;
    }
    QStringList names;
    for (int i = 0; i < listing.Count(); ++i)
        names << listing.Strings(i);
    QStringList moved;
    for (; !q->Eof(); q->Next()) {
        const QString name = q->FieldByName(QStringLiteral("filename"))->AsString();
        // Stored names only name a file of the record's own folder.
        if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))
            || name.contains(QStringLiteral("..")))
            continue;
        const QString flat = QString::number(id) + QLatin1Char('_') + name;
        // The listing has to contain the exact name, case included. A file that is not found is
        // skipped and its row stays.
        const int at = names.indexOf(flat);
        if (at < 0)
            continue;
        try {
            connection->CopyServerFile(Folder + QLatin1Char('\\') + flat, xp::format(QStringLiteral("orders\\%d\\%s"), {id, name}));
        } catch (const std::exception &e) {
            log->LogExceptionAs(QStringLiteral("movelegacyfiles"), e, flat);
            // One failed copy is logged and does not stop the others; its name is not added to
            // moved, so its row survives the delete below.
            continue;
        }
        // Taking the name out prevents a second copy when the table holds the same file name
        // twice; the delete by name still removes both rows.
        names.removeAt(at);
        moved << SqlStringLiteral(name);
    }
    // Only the rows of files now in the order's folder go.
    if (!moved.isEmpty())
        dataModule().ExecuteSQL(QStringLiteral("delete from order_file where idorder=") + QString::number(id)
                                + QStringLiteral(" and filename in (") + moved.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// Shows the stored files of an existing order. The connection and the folder have to be set before
// LoadData() reads the listing.
void TxpOrderRecordForm::OpenFileFolder()
{
    FilesFrame->SetOptions(4);
    FilesFrame->SetConnection(dataModule().qdmConnection());
    FilesFrame->AddFolder(orderFolder(orderId()), true, TColor(0x80000005), 7);
    FilesFrame->LoadData();
    FilesFrame->SetEditable(true);
}

// Sends the files that were picked before the record had a folder. Call it after the record is
// saved, since the folder path needs the id; the frame is emptied once the upload is through.
void TxpOrderRecordForm::UploadPendingFiles()
{
    FilesFrame->AddFolder(orderFolder(orderId()), true, TColor(0x80000005), 7);
    FilesFrame->UploadPending();
    FilesFrame->Clear();
}

// Sets the given columns to null one at a time in the current order's row; an empty list does
// nothing.
void TxpOrderRecordForm::clearOrderFields(const QStringList &Columns)
{
    for (const QString &c : Columns)
        SetFieldToNull(QStringLiteral("orders"), QStringLiteral("idorder"), c, orderId());
}

// Rebuilds the list from its parsed keys before it goes into an SQL IN clause, instead of pasting
// the text as it came.
QString TxpOrderRecordForm::KeyList(const QString &Ids)
{
    return ParseKeyList(Ids, QLatin1Char(',')).join(QLatin1Char(','));
}

// Replaces linked rows by deleting the old ones and inserting the new ones; an empty Insert only
// deletes. Inside a record save an error leaves as an exception, so that the whole save fails.
// Outside one it is shown to the user and the result is false.
bool TxpOrderRecordForm::ReplaceLinks(const QString &Delete, const QString &Insert)
{
    // The surrounding save already holds the transaction, so the statements simply join it and
    // nothing is caught here.
    if (m_inSaveTransaction) {
        dataModule().ExecuteSQL(Delete);
        if (!Insert.isEmpty())
            dataModule().ExecuteSQL(Insert);
        return true;
    }
    try {
        // Commit() is reached only after both statements succeed, so a failed insert does not
        // leave the order with its old links deleted.
        TxpTransaction transaction(dataModule());
        dataModule().ExecuteSQL(Delete);
        if (!Insert.isEmpty())
            dataModule().ExecuteSQL(Insert);
        transaction.Commit();
        return true;
    } catch (const Exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
    } catch (const std::exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {QStringLiteral("Exception"), QString::fromUtf8(e.what())}));
    }
    return false;
}

// Runs Body as one all-or-nothing save and tells ReplaceLinks() about it through
// m_inSaveTransaction. Without the flag ReplaceLinks() would open a transaction of its own and
// swallow errors that should undo the whole save.
void TxpOrderRecordForm::SaveInOneTransaction(const std::function<void()> &Body)
{
    m_inSaveTransaction = true;
    // Resets the flag when Body throws as well; left set, it would make later calls of
    // ReplaceLinks() run without a transaction.
    const auto done = qScopeGuard([this] { m_inSaveTransaction = false; });
    xp::record_form::SaveInOneTransaction(*this, Body);
}

// Stores DivisionIds as links of the order. For order 42 and "3,7" the old links are deleted and
// the pairs (42, 3) and (42, 7) inserted; an empty list only deletes.
void TxpOrderRecordForm::SaveDivisions()
{
    const qint32 id = orderId();
    const QString stored = xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(f_sdid AS VARCHAR)  , ',' )  FROM l_order_division  WHERE f_order = ")
        + QString::number(id));
    // The ids are compared as text, in the form LoadDivisions() reads them. The same ids in
    // another order count as a change, which merely writes the same links again.
    if (stored == DivisionIds)
        return;
    // The new links are selected from the divisions tree rather than listed as values, so an id
    // that is not in the tree is left out.
    ReplaceLinks(QStringLiteral("DELETE FROM l_order_division WHERE f_order = ") + QString::number(id),
                 DivisionIds.isEmpty() ? QString()
                                       : QStringLiteral("INSERT INTO l_order_division (f_order,f_sdid) SELECT ") + QString::number(id)
                                             + QStringLiteral(", all_div.id FROM (") + DivisionsTreeSql()
                                             + QStringLiteral(") all_div") + QStringLiteral(" WHERE all_div.ID IN (")
                                             + KeyList(DivisionIds) + QStringLiteral(")"));
}

// Removes the specifications of an order whose kind does not carry any, for example after its kind
// was changed. It goes by the kind shown in the box at the time of the call.
void TxpOrderRecordForm::DeleteSpecificationsUnlessCarried()
{
    if (OrderKindCarriesSpecification(KindText()))
        return;
    const QString id = QString::number(orderId());
    // The rows of order_spec2mid are found through order_spec, so they have to be deleted first;
    // once the specifications are gone, the join would find nothing and leave them behind.
    dataModule().ExecuteSQL(QStringLiteral("delete from order_spec2mid\r\nusing order_spec\r\n"
                                           "where order_spec2mid.idorderspec = order_spec.idorderspec\r\nand order_spec.idorder = ")
                            + id + QStringLiteral(";") + QStringLiteral("delete from order_spec where idorder = ") + id
                            + QStringLiteral(";"));
}
