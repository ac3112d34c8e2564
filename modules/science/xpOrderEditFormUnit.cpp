#include "xpOrderEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpOrderSpecEditFormUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kActive = QStringLiteral("Действующий");
const QString kClosed = QStringLiteral("Закрыт");

QString orderFolder(qint32 Id)
{
    return xp::format(QStringLiteral("orders\\%d\\"), {Id});
}

// The two kinds whose orders carry a specification.
bool carriesSpecification(const QString &KindName)
{
    return KindName.compare(QStringLiteral("Приказы по обучающимся"), Qt::CaseInsensitive) == 0
           || KindName.compare(QStringLiteral("Приказы по персоналу"), Qt::CaseInsensitive) == 0;
}

// The caption of the effective date by sub-kind; empty for the others.
QString actualDateCaption(const QString &SubKind)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("о приеме"), QStringLiteral("Дата зачисления")},
        {QStringLiteral("о переводе на следующий курс"), QStringLiteral("Дата перевода")},
        {QStringLiteral("о переводе в другую группу"), QStringLiteral("Дата перевода")},
        {QStringLiteral("об отчислении"), QStringLiteral("Дата отчисления")},
        {QStringLiteral("о выпуске"), QStringLiteral("Дата выпуска")},
        {QStringLiteral("о восстановлении"), QStringLiteral("Дата восстановления")},
        {QStringLiteral("о назначении"), QStringLiteral("Дата назначения")},
        {QStringLiteral("об увольнении"), QStringLiteral("Дата увольнения")},
        {QStringLiteral("о переводе на должность"), QStringLiteral("Дата перевода")},
        {QStringLiteral("о переводе к новому месту службы"), QStringLiteral("Дата перевода")},
    };
    return captions.value(SubKind);
}

// The learner statuses whose unregistered order numbers a new order of the
// sub-kind offers; empty for the others.
QString offeredStatuses(const QString &SubKind)
{
    static const QHash<QString, QString> statuses = {
        {QStringLiteral("о приеме"), QStringLiteral("7, 11, 9")},
        {QStringLiteral("о переводе на следующий курс"), QStringLiteral("1")},
        {QStringLiteral("о переводе в другую группу"), QStringLiteral("2, 3")},
        {QStringLiteral("об отчислении"), QStringLiteral("5, 6, 8")},
        {QStringLiteral("о выпуске"), QStringLiteral("4")},
    };
    return statuses.value(SubKind);
}

const char *const kApproverTail =
    " FROM %s   JOIN xp_personal_file pf ON pf.mid=%s    JOIN positions pos ON pos.pid=pf.\"Position\"    JOIN vw_staff s "
    "ON s.mid=pf.mid AND s.positionid=pos.pid     JOIN vw_divisions d ON d.id=s.depid WHERE ";

} // namespace

TOrderEditForm::TOrderEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("OrderEditForm"));
    Table->SetTableName(QStringLiteral("orders"));
    Table->KeyField = QStringLiteral("idOrder");
    buildUi();
    FinishCreate();
}

TOrderEditForm::~TOrderEditForm() = default;

int TOrderEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^orders\\\\(\\d+)\\\\$"), Path);
}

void TOrderEditForm::buildUi()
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

    m_kinds = std::make_unique<TqdmQuery>();
    m_kinds->ReadOnly = true;
    m_kindsSource = new TDataSource(this);
    m_kindsSource->SetDataSet(m_kinds.get());
    m_subKinds = std::make_unique<TqdmQuery>();
    m_subKinds->ReadOnly = true;
    m_subKindsSource = new TDataSource(this);
    m_subKindsSource->SetDataSet(m_subKinds.get());

    auto *main = new QVBoxLayout(tsMain);
    auto *common = new QWidget(tsMain);
    common->setObjectName(QStringLiteral("pnlCommon"));
    auto *g = new QGridLayout(common);
    g->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    auto labelled = [&](QLabel *&Label, const char *Name, const QString &Caption, QWidget *Editor) {
        Label = xp::record_form::Label(common, Name, Caption);
        g->addWidget(Label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        g->addWidget(Editor, row++, 1);
    };
    cxDBLookupCBxDocType = DBLookup(common, DataSource, "cxDBLookupCBxDocType", "order_type_id", m_kindsSource,
                                    QStringLiteral("order_type_id"), QStringLiteral("order_type"));
    edtOrderSubType = DBLookup(common, DataSource, "edtOrderSubType", "order_sub_type", m_subKindsSource,
                               QStringLiteral("order_sub_type"), QStringLiteral("name"));
    auto *kindBox = new QWidget(common);
    auto *kh = new QHBoxLayout(kindBox);
    kh->setContentsMargins(0, 0, 0, 0);
    kh->addWidget(cxDBLookupCBxDocType, 1);
    kh->addWidget(edtOrderSubType, 1);
    labelled(lblDocType, "lblDocType", QStringLiteral("Вид деятельности"), kindBox);
    cbxOrderNum = new TcxDBCombobox(common);
    cbxOrderNum->setObjectName(QStringLiteral("cbxOrderNum"));
    cbxOrderNum->setStyle(TComboBoxStyle::csDropDown);
    cbxOrderNum->SetDataSource(DataSource);
    cbxOrderNum->SetDataField(QStringLiteral("ordernum"));
    cbxOrderNum->setMaximumWidth(260);
    labelled(lblOrderNum, "lblOrderNum", QStringLiteral("Номер приказа"), cbxOrderNum);
    edtTitle = DBText(common, DataSource, "edtTitle", "nir_name", 300);
    labelled(lblTitle, "lblTitle", QStringLiteral("Название"), edtTitle);
    deOrderDate = DBDate(common, DataSource, "deOrderDate", "orderdate");
    deOrderDate->setMaximumWidth(160);
    labelled(lblOrderDate, "lblOrderDate", QStringLiteral("Дата приказа"), deOrderDate);
    deActualDate = DBDate(common, DataSource, "deActualDate", "actual_date");
    deActualDate->setMaximumWidth(160);
    labelled(lblActualDate, "lblActualDate", QStringLiteral("Дата зачисления"), deActualDate);
    edtDivision = new QLineEdit(common);
    edtDivision->setObjectName(QStringLiteral("edtDivision"));
    edtDivision->setReadOnly(true);
    labelled(lblDivision, "lblDivision", QStringLiteral("Подразделение"), edtDivision);
    cxCbxStatus = FixedListCombo(common, "cxCbxStatus");
    cxCbxStatus->addItems({kActive, kClosed});
    cxCbxStatus->setMaximumWidth(200);
    labelled(lblStatus, "lblStatus", QStringLiteral("Статус"), cxCbxStatus);
    deCloseDate = DBDate(common, DataSource, "deCloseDate", "ord_close_date");
    deCloseDate->setMaximumWidth(160);
    labelled(lblCloseDate, "lblCloseDate", QStringLiteral("Дата закрытия"), deCloseDate);
    main->addWidget(common);

    pnlSpec = new QWidget(tsMain);
    pnlSpec->setObjectName(QStringLiteral("pnlSpec"));
    auto *sv = new QVBoxLayout(pnlSpec);
    sv->setContentsMargins(0, 0, 0, 0);
    GridSpec = new TcxTreeList(pnlSpec);
    GridSpec->setObjectName(QStringLiteral("GridSpec"));
    xp::addTreeListColumn(GridSpec, "colSpecId", QString(), "Integer", 40, false);
    xp::addTreeListColumn(GridSpec, "colSpecNum", QStringLiteral("№"), "Integer", 40);
    xp::addTreeListColumn(GridSpec, "colSpecType", QStringLiteral("Тип"), "String", 200);
    xp::addTreeListColumn(GridSpec, "colSpecName", QStringLiteral("Название"), "String", 500);
    GridSpec->loaded();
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
    main->addWidget(pnlSpec, 1);

    gbFile = new QGroupBox(QStringLiteral("Файл"), tsMain);
    gbFile->setObjectName(QStringLiteral("gbFile"));
    FilesFrame = new TxpFilesFrame(gbFile);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    (new QVBoxLayout(gbFile))->addWidget(FilesFrame);
    main->addWidget(gbFile, 1);

    pnlComment = new QWidget(tsMain);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    auto *ch = new QHBoxLayout(pnlComment);
    ch->setContentsMargins(0, 0, 0, 0);
    lblComment = xp::record_form::Label(pnlComment, "lblComment", QStringLiteral("Комментарий"));
    memComment = DBMemo(pnlComment, DataSource, "memComment", "comment");
    memComment->setMaximumHeight(70);
    ch->addWidget(lblComment, 0, Qt::AlignTop);
    ch->addWidget(memComment, 1);
    main->addWidget(pnlComment);

    // The science-work values a research work keeps in the same row.
    pnlScience = new QWidget(tsMain);
    pnlScience->setObjectName(QStringLiteral("pnlScience"));
    auto *nh = new QHBoxLayout(pnlScience);
    cbDeadlineYear = FixedListCombo(pnlScience, "cbDeadlineYear");
    for (int y = 2010; y <= xp::today().year() + 20; ++y)
        cbDeadlineYear->addItem(QString::number(y));
    rbDeadlineYear = new QRadioButton(QStringLiteral("Год"), pnlScience);
    rbDeadlineYear->setObjectName(QStringLiteral("rbDeadlineYear"));
    rbDeadlinePeriod = new QRadioButton(QStringLiteral("Дата"), pnlScience);
    rbDeadlinePeriod->setObjectName(QStringLiteral("rbDeadlinePeriod"));
    cbCategory = FixedListCombo(pnlScience, "cbCategory");
    cbCategory->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    nh->addWidget(rbDeadlineYear);
    nh->addWidget(cbDeadlineYear);
    nh->addWidget(rbDeadlinePeriod);
    nh->addWidget(cbCategory);
    main->addWidget(pnlScience);

    auto *sg = new QGridLayout(tsSign);
    int srow = 0;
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
    sg->setRowStretch(srow - 1, 1);

    ApplyButton = new TAdvGlowButton(BottomPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setCaption(QStringLiteral("Сохранить и продолжить"));
    ApplyButton->setAutoDefault(false);
    if (auto *bl = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bl->insertWidget(0, ApplyButton);

    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    cxDBLookupCBxDocType->Properties()->setOnChange(
        [g = guard("cxDBLookupCBxDocTypePropertiesChange", [this] { cxDBLookupCBxDocTypePropertiesChange(); })](QObject *) { g(); });
    edtOrderSubType->Properties()->setOnChange([g = guard("edtOrderSubTypePropertiesChange", [this] {
                                                    edtOrderSubTypePropertiesChange();
                                                    edtOrderSubTypePropertiesEditValueChanged();
                                                })](QObject *) { g(); });
    connect(cxCbxStatus, &QComboBox::currentIndexChanged, this,
            guard("cxCbxStatusPropertiesChange", [this] { cxCbxStatusPropertiesChange(); }));
    connect(btnAddSpec, &QAbstractButton::clicked, this, guard("btnAddSpecClick", [this] { btnAddSpecClick(); }));
    connect(AddSignature, &QAbstractButton::clicked, this, guard("AddSignatureClick", [this] { AddSignatureClick(); }));
    connect(RemoveSignature, &QAbstractButton::clicked, this, guard("RemoveSignatureClick", [this] { RemoveSignatureClick(); }));
    connect(ApplyButton, &QAbstractButton::clicked, this, guard("ApplyButtonClick", [this] { ApplyButtonClick(); }));
    for (int i = 1; i <= 3; ++i) {
        TqdmButtonEdit *e = signatoryEdit(i);
        e->setOnButtonClick([this, i](QObject *) {
            Guard(QStringLiteral("Podpisant%1EditButtonClick").arg(i), [this, i] { PodpisantEditButtonClick(i); });
        });
        e->setOnChange([this, i](QObject *) {
            Guard(QStringLiteral("Podpisant%1EditChange").arg(i), [this, i] { PodpisantEditChange(i); });
        });
    }
}

void TOrderEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    setWindowState(windowState() | Qt::WindowMaximized);
    PageControl->setCurrentWidget(tsMain);
    if (auto *list = qobject_cast<TxpLookForm *>(Owner()); list && !list->ParamText().isEmpty())
        DocKind = list->ParamText();
    if (TxpDataModule *dm = xpDataModule()) {
        m_kinds->SetConnection(dm->qdmConnection());
        m_kinds->SetSQL(QStringLiteral("select order_type_id, order_type from order_types where doc_type = ")
                        + SqlStringLiteral(DocKind) + QStringLiteral(" order by order_type;"));
        m_kinds->Open();
        m_subKinds->SetConnection(dm->qdmConnection());
    }
    lblDivision->setText(QStringLiteral("Структурное подразделение"));
    lblTitle->setText(QStringLiteral("Чей приказ"));
    pnlComment->setVisible(true);
}

qint32 TOrderEditForm::orderId() const
{
    return qint32(xp::varToInt64(ID));
}

TqdmButtonEdit *TOrderEditForm::signatoryEdit(int Index) const
{
    return Index == 1 ? Podpisant1Edit : Index == 2 ? Podpisant2Edit : Podpisant3Edit;
}

void TOrderEditForm::setSignatoryText(int Index, const QString &Text)
{
    ++m_holdSignatoryChange;
    signatoryEdit(Index)->setText(Text);
    --m_holdSignatoryChange;
}

QString TOrderEditForm::KindText() const
{
    return cxDBLookupCBxDocType->DisplayText();
}

// The sub-kind list is reopened for each kind, so the box may still show the
// name of the last list: the name is read by the held key.
QString TOrderEditForm::SubKindText() const
{
    if (edtOrderSubType->isHidden() || !Table->Active())
        return QString();
    TField *sub = Table->FieldByName(QStringLiteral("order_sub_type"));
    TField *kind = Table->FieldByName(QStringLiteral("order_type_id"));
    if (sub->IsNull() || kind->IsNull())
        return QString();
    return xp::sqlText(xp::format(QStringLiteral("SELECT name FROM order_sub_type WHERE order_sub_type = %d AND order_type_id = %d"),
                                  {sub->AsInteger(), kind->AsInteger()}));
}

void TOrderEditForm::NewData()
{
    TxpEditForm::NewData();
    FilesFrame->SetOptions(4);
    FilesFrame->SetConnection(dataModule().qdmConnection());
    FilesFrame->SetEditable(true);
    cxCbxStatus->setCurrentText(kActive);
    DivisionIds.clear();
    edtDivision->clear();
    m_specHidden = true;
    pnlSpec->setVisible(false);
    NewDefaults = true;
    Table->FieldByName(QStringLiteral("orderdate"))->SetAsDateTime(QDateTime(xp::today(), QTime()));
    presetFromOwner();
    for (const char *flag : {"hasplan", "hastz", "plan_complement", "tz_complement"})
        Table->FieldByName(QString::fromLatin1(flag))->SetAsBoolean(true);
    cxDBLookupCBxDocTypePropertiesChange();
    UpdateLayout(QString(), QString());
}

// The kind, sub-kind, divisions and status an opener asks for: the orders
// list that owns the form, or the form that owns the order picker.
void TOrderEditForm::presetFromOwner()
{
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    if (auto *list = qobject_cast<TxpLookForm *>(Owner())) {
        const QVariant division = list->property("OrderDivisionFilter");
        if (division.isValid() && !division.toString().isEmpty())
            DivisionIds = division.toString();
        const QVariant kind = list->property("OrderKindFilter");
        if (kind.isValid() && kind.toInt() > 0)
            field("order_type_id")->SetAsInteger(kind.toInt());
        const QVariant status = list->property("OrderStatusFilter");
        if (status.isValid() && !status.toString().isEmpty())
            cxCbxStatus->setCurrentText(status.toString() == kActive ? kActive : kClosed);
        return;
    }
    auto *picker = qobject_cast<TxpForm *>(Owner());
    QObject *outer = picker ? picker->Owner() : nullptr;
    if (!outer)
        return;
    if (const QVariant code = outer->property("OrderMovementCode"); code.isValid()) {
        field("order_type_id")->SetAsInteger(29);
        const QVariant sub = xp::sqlValue(xp::format(
            QStringLiteral("select order_sub_type FROM order_sub_type WHERE order_type_id=%d AND code =%s "),
            {29, SqlStringLiteral(code.toString())}));
        if (!xp::varIsEmptyOrNull(sub))
            field("order_sub_type")->SetAsInteger(VarToIntDef(sub, 0));
    } else if (const QVariant name = outer->property("OrderSubTypeName"); name.isValid()) {
        field("order_type_id")->SetAsInteger(3);
        const QVariant sub = xp::sqlValue(xp::format(
            QStringLiteral("select order_sub_type FROM order_sub_type WHERE order_type_id=%d AND name =%s "),
            {3, SqlStringLiteral(name.toString())}));
        if (!xp::varIsEmptyOrNull(sub))
            field("order_sub_type")->SetAsInteger(VarToIntDef(sub, 0));
        const int division = outer->property("OrderDivision").toInt();
        DivisionIds = QString::number(division);
        edtDivision->setText(xp::sqlText(xp::format(
            QStringLiteral("SELECT name FROM vw_divisions WHERE id = %0:d AND %0:d <> 0 "
                           "UNION ALL SELECT t.name FROM (%1:s) t WHERE t.id = 0 AND %0:d = 0"),
            {division, DivisionsTreeSql()})));
    } else if (const QVariant sub = outer->property("OrderSubType"); sub.isValid()) {
        field("order_type_id")->SetAsInteger(3);
        if (sub.toInt() > 0)
            field("order_sub_type")->SetAsInteger(sub.toInt());
        DivisionIds = QStringLiteral("0");
        edtDivision->setText(xp::sqlText(xp::format(QStringLiteral("SELECT t.name FROM (%s) t WHERE t.id = 0"),
                                                    {DivisionsTreeSql()})));
    }
}

void TOrderEditForm::FormShow()
{
    TxpEditForm::FormShow();
    TField *kind = Table->FieldByName(QStringLiteral("order_type_id"));
    if ((Table->State() == dsInsert || Table->State() == dsEdit) && NewDefaults && kind->IsNull() && m_kinds->Active()
        && !m_kinds->IsEmpty())
        kind->SetAsString(m_kinds->FieldByName(QStringLiteral("order_type_id"))->AsString());
    cxDBLookupCBxDocTypePropertiesChange();
    if (!IsNewRecord())
        for (QWidget *w : {static_cast<QWidget *>(cxDBLookupCBxDocType), static_cast<QWidget *>(edtOrderSubType),
                           static_cast<QWidget *>(cbxOrderNum), static_cast<QWidget *>(deOrderDate)})
            w->setEnabled(false);
}

void TOrderEditForm::cxDBLookupCBxDocTypePropertiesChange()
{
    TField *kind = Table->Active() ? Table->FieldByName(QStringLiteral("order_type_id")) : nullptr;
    const bool none = !kind || kind->IsNull();
    const int count =
        none ? 0 : xp::sqlInt(QStringLiteral("SELECT COUNT(*) FROM order_sub_type WHERE order_type_id = ") + kind->AsString());
    edtOrderSubType->setVisible(count > 0);
    if (count > 0 && m_subKinds->Connection()) {
        m_subKinds->Close();
        m_subKinds->SetSQL(QStringLiteral("SELECT order_sub_type, name FROM order_sub_type WHERE order_type_id = ")
                           + kind->AsString() + QStringLiteral(" ORDER BY 2"));
        m_subKinds->Open();
        // The list link shows the held key's name from the new list.
    }
    if (!Accepted)
        UpdateLayout(KindText(), SubKindText());
}

void TOrderEditForm::edtOrderSubTypePropertiesEditValueChanged()
{
    UpdateLayout(KindText(), SubKindText());
}

void TOrderEditForm::UpdateLayout(const QString &KindName, const QString &SubKindName)
{
    const bool both = !KindName.isEmpty() && !SubKindName.isEmpty();
    lblActualDate->setVisible(both);
    deActualDate->setVisible(both);
    const QString caption = actualDateCaption(SubKindName);
    if (!caption.isEmpty())
        lblActualDate->setText(caption);
    PageControl->setTabVisible(PageControl->indexOf(tsSign), true);
    PageControl->setTabVisible(PageControl->indexOf(tsOrder), false);
    PageControl->setTabVisible(PageControl->indexOf(tsPhases), false);
    pnlScience->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(lblDivision), static_cast<QWidget *>(edtDivision),
                       static_cast<QWidget *>(lblStatus), static_cast<QWidget *>(cxCbxStatus),
                       static_cast<QWidget *>(lblCloseDate), static_cast<QWidget *>(deCloseDate)})
        w->setVisible(false);
    pnlSpec->setVisible(!m_specHidden && carriesSpecification(KindName) && SubKindName.isEmpty());
}

void TOrderEditForm::edtOrderSubTypePropertiesChange()
{
    if (!IsNewRecord())
        return;
    const QString statuses = offeredStatuses(SubKindText());
    if (statuses.isEmpty())
        return;
    const QString typed = cbxOrderNum->currentText();
    cbxOrderNum->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT  t.prikaz FROM groupuser_transfer t  JOIN xp_status s ON s.xp_key=t.xp_status WHERE t.prikaz <> ''  "
                       "AND t.prikaz NOT IN (SELECT ordernum FROM orders)  AND s.xp_key IN (%s) GROUP BY t.prikaz ORDER BY 1"),
        {statuses}));
    for (; !q->Eof(); q->Next())
        cbxOrderNum->Items().Add(q->FieldByName(QStringLiteral("prikaz"))->AsString());
    cbxOrderNum->setEditText(typed);
}

void TOrderEditForm::cxCbxStatusPropertiesChange()
{
    const bool closed = cxCbxStatus->currentText() == kClosed;
    deCloseDate->setEnabled(closed);
    if (!closed && Table->Active() && !Table->ReadOnly && (Table->State() == dsInsert || Table->State() == dsEdit))
        Table->FieldByName(QStringLiteral("ord_close_date"))->Clear();
}

bool TOrderEditForm::ValidateData()
{
    auto refuse = [this](QWidget *Control, const QString &Text, bool Warning = false) {
        PageControl->setCurrentWidget(tsMain);
        if (Control)
            Control->setFocus();
        Warning ? ShowWarning(Text) : ShowInformation(Text);
        return false;
    };
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    if (field("orderdate")->IsNull())
        return refuse(deOrderDate, QStringLiteral("Укажите дату."), true);
    if (cxDBLookupCBxDocType->isEnabled() && KindText().trimmed().isEmpty())
        return refuse(cxDBLookupCBxDocType, QStringLiteral("Укажите вид документа."));
    if (edtOrderSubType->isEnabled() && !edtOrderSubType->isHidden() && field("order_sub_type")->IsNull())
        return refuse(edtOrderSubType, QStringLiteral("Укажите подвид документа."));
    if (!cbxOrderNum->isHidden() && (field("ordernum")->IsNull() || cbxOrderNum->currentText().trimmed().isEmpty()))
        return refuse(cbxOrderNum, QStringLiteral("Укажите номер приказа."));
    if (!edtDivision->isHidden() && DivisionIds.isEmpty())
        return refuse(edtDivision, QStringLiteral("Укажите подразделение"), true);
    // A kind without sub-kinds has none to compare: null matches null.
    if (IsNewRecord()
        && xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(o.idorder) \r\nFROM orders o \r\nWHERE o.orderdate = %0:s \r\n"
                                                "  AND o.ordernum = %1:s \r\n  AND o.order_type_id = %2:d \r\n"
                                                "  AND o.order_sub_type IS NOT DISTINCT FROM %3:s; "),
                                 {SqlDateLiteral(field("orderdate")->AsDateTime().date()),
                                  SqlStringLiteral(cbxOrderNum->currentText()), field("order_type_id")->AsInteger(),
                                  VariantAsSQL(field("order_sub_type")->AsVariant())}))
               > 0)
        return refuse(cbxOrderNum, QStringLiteral("Приказ такого типа с таким же номером и датой уже есть. "));
    return true;
}

void TOrderEditForm::LoadData()
{
    TxpEditForm::LoadData();
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    TField *state = field("order_state");
    cxCbxStatus->setCurrentText(!state->IsNull() && state->AsBoolean() ? kActive : kClosed);
    MoveLegacyFiles();
    OpenFileFolder();
    cxCbxStatusPropertiesChange();
    LoadApprovers();
    for (int i = 1; i <= 3; ++i) {
        TField *f = Table->FieldByName(QStringLiteral("signatory%1").arg(i));
        if (f->IsNull())
            continue;
        signatoryEdit(i)->setKeyValue(f->AsInteger());
        setSignatoryText(i, xp::sqlText(QStringLiteral("SELECT xp_f_get_mid_fio(") + QString::number(f->AsInteger())
                                        + QStringLiteral(",0);")));
    }
    cxDBLookupCBxDocType->setEnabled(false);
    NewDefaults = false;
    LoadDivisions();
    LoadSpecification();
    const QString year = field("deadline_year")->AsString();
    const int index = cbDeadlineYear->findText(year);
    cbDeadlineYear->setCurrentIndex(index);
    m_deadlineYear = index >= 0 ? year : QString();
    const int radio = field("deadline_radio_YearPeriod")->IsNull() ? 0 : field("deadline_radio_YearPeriod")->AsInteger();
    (radio != 0 ? rbDeadlinePeriod : rbDeadlineYear)->setChecked(true);
    const int category = field("category")->IsNull() ? 0 : field("category")->AsInteger();
    m_category = category >= 1 && category <= 3 ? category : 0;
    cbCategory->setCurrentIndex(m_category - 1);
}

void TOrderEditForm::LoadDivisions()
{
    const QString id = QString::number(orderId());
    DivisionIds = xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(f_sdid AS VARCHAR),',') FROM l_order_division  WHERE f_order = ") + id);
    edtDivision->setText(xp::sqlText(QStringLiteral("SELECT string_agg(name  , ', ' )  FROM l_order_division od JOIN (")
                                     + DivisionsTreeSql() + QStringLiteral(") sd ON sd.id = od.f_sdid WHERE od.f_order  = ")
                                     + id));
}

void TOrderEditForm::LoadSpecification()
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
        n->setValue(1, ++number);
        n->setValue(2, q->FieldByName(QStringLiteral("SpecType"))->AsString());
        n->setValue(3, q->FieldByName(QStringLiteral("Name"))->AsString());
    }
    GridSpec->UpdateView();
    if (TcxTreeListNode *first = GridSpec->GetFirstNode())
        GridSpec->SetFocusedNode(first);
}

void TOrderEditForm::addApproverRows(const QString &Sql, bool WithRowId)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = SignaturesList->Add();
        n->setValue(0, q->FieldByName(QStringLiteral("department"))->AsString());
        n->setValue(1, q->FieldByName(QStringLiteral("fio"))->AsString());
        n->setValue(2, q->FieldByName(QStringLiteral("post"))->AsString());
        n->setValue(3, q->FieldByName(QStringLiteral("mid"))->AsInteger());
        if (WithRowId)
            n->setValue(4, q->FieldByName(QStringLiteral("order_people"))->AsInteger());
    }
    SignaturesList->UpdateView();
}

void TOrderEditForm::LoadApprovers()
{
    SignaturesList->Clear();
    addApproverRows(xp::format(QStringLiteral("SELECT op.order_people, op.mid, xp_f_get_mid_fio(op.mid,0) as fio, pos.name as post,  "
                                              "string_agg(coalesce(nullif(d.shortname,''),d.name), ', ') as department ")
                                   + xp::format(QString::fromUtf8(kApproverTail), {QStringLiteral("order_people op"),
                                                                                   QStringLiteral("op.mid")})
                                   + QStringLiteral("op.idorder=%d GROUP BY op.order_people, op.mid, pos.pid ORDER BY  post, fio "),
                               {orderId()}),
                    true);
    ApproversChanged = false;
}

void TOrderEditForm::MoveLegacyFiles()
{
    TqdmConnection *connection = dataModule().qdmConnection();
    const qint32 id = orderId();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select filename from order_file where idorder=") + QString::number(id));
    if (q->IsEmpty())
        return;
    TStringList listing;
    connection->GetDirectoryListing(QStringLiteral("orders"), listing);
    QStringList names;
    for (int i = 0; i < listing.Count(); ++i)
        names << listing.Strings(i);
    for (; !q->Eof(); q->Next()) {
        const QString name = q->FieldByName(QStringLiteral("filename"))->AsString();
        // Stored names only name a file of the order's own folder.
        if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))
            || name.contains(QStringLiteral("..")))
            continue;
        const QString flat = QString::number(id) + QLatin1Char('_') + name;
        const int at = names.indexOf(flat);
        if (at < 0)
            continue;
        connection->CopyServerFile(QStringLiteral("orders\\") + flat, xp::format(QStringLiteral("orders\\%d\\%s"), {id, name}));
        names.removeAt(at);
    }
    dataModule().ExecuteSQL(QStringLiteral("delete from order_file where idorder=") + QString::number(id));
}

void TOrderEditForm::OpenFileFolder()
{
    FilesFrame->SetOptions(4);
    FilesFrame->SetConnection(dataModule().qdmConnection());
    FilesFrame->AddFolder(orderFolder(orderId()), true, TColor(0x80000005), 7);
    FilesFrame->LoadData();
    FilesFrame->SetEditable(true);
}

void TOrderEditForm::UploadPendingFiles()
{
    FilesFrame->AddFolder(orderFolder(orderId()), true, TColor(0x80000005), 7);
    FilesFrame->UploadPending();
    FilesFrame->Clear();
}

void TOrderEditForm::PodpisantEditButtonClick(int Index)
{
    const qint32 mid = SelectFromTable(
        QStringLiteral("vw_personnel_all_with_dep"), QStringLiteral("mid"),
        QStringLiteral("full_fio::varchar(200) as \"Фамилия имя отчество\", position_name::varchar(200) as \"Должность\", "
                       "division_name::varchar(200) as \"Подразделение\""),
        QString(), QStringLiteral("(workstatus IN ('Работает', 'Внешний совместитель')) and (mid in (select mid from teachers))"),
        false, QVariant(), QString(), QString());
    if (mid <= 0)
        return;
    setSignatoryText(Index, xp::sqlText(QStringLiteral("SELECT xp_f_get_mid_fio(") + QString::number(mid) + QStringLiteral(",0);")));
    signatoryEdit(Index)->setKeyValue(mid);
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("signatory%1").arg(Index))->SetAsInteger(mid);
}

// Only the user's edits remove a signatory: the texts the form sets itself
// (loading, choosing) keep the stored one.
void TOrderEditForm::PodpisantEditChange(int Index)
{
    if (m_holdSignatoryChange > 0 || !Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("signatory%1").arg(Index))->SetAsInteger(0);
}

void TOrderEditForm::AddSignatureClick()
{
    QStringList ids{QStringLiteral("0")};
    for (TcxTreeListNode *n = SignaturesList->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(3).toInt() > 0)
            ids << QString::number(n->getValue(3).toInt());
    QString chosen;
    const QString sql =
        xp::format(QStringLiteral("SELECT p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as \"Сотрудник\", pos.name as "
                                  "\"Должность\", string_agg(d.name, ', ') as \"Подразделение\"")
                       + xp::format(QString::fromUtf8(kApproverTail), {QStringLiteral("people p"), QStringLiteral("p.mid")})
                       + QStringLiteral("p.mid NOT IN (%s) GROUP BY p.mid, pos.pid ORDER BY 2"),
                   {ids.join(QLatin1Char(','))});
    if (!SelectValues(sql, QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выберите согласующих"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QStringList keys = ParseKeyList(chosen, QLatin1Char(','));
    if (keys.isEmpty())
        return;
    addApproverRows(xp::format(QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid,0) as fio, pos.name as post,  "
                                              "string_agg(coalesce(nullif(d.shortname,''),d.name), ', ') as department ")
                                   + xp::format(QString::fromUtf8(kApproverTail), {QStringLiteral("people p"), QStringLiteral("p.mid")})
                                   + QStringLiteral("p.mid IN (%s) GROUP BY p.mid, pos.pid ORDER BY  post, fio "),
                               {keys.join(QLatin1Char(','))}),
                    false);
    ApproversChanged = true;
    MarkModified();
}

void TOrderEditForm::RemoveSignatureClick()
{
    if (TcxTreeListNode *n = SignaturesList->GetFocusedNode()) {
        n->Delete();
        SignaturesList->UpdateView();
        ApproversChanged = true;
        MarkModified();
    }
}

void TOrderEditForm::btnAddSpecClick()
{
    if (IsNewRecord()) {
        if (!ConfirmYesNo(QStringLiteral("Для добавления спецификации требуется записать данные. Продолжить?")))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        btnAddSpec->setFocus();
        const bool valid = ValidateData();
        if (valid) {
            SaveData();
            Modified = false;
        }
        QApplication::restoreOverrideCursor();
        if (!valid)
            return;
        LoadData();
    }
    TField *date = Table->FieldByName(QStringLiteral("orderdate"));
    const QString dateText = SqlDateLiteral(date->IsNull() ? xp::today() : date->AsDateTime().date());
    auto dialog = std::make_unique<TxpOrderSpecEditForm>(dateText);
    dialog->ID = QVariant(qint32(0));
    dialog->OrderId = orderId();
    dialog->ShowModal();
    if (!dialog->Accepted)
        return;
    LoadSpecification();
    for (TcxTreeListNode *n = GridSpec->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(0).toInt() == dialog->SpecId)
            GridSpec->SetFocusedNode(n);
}

void TOrderEditForm::SetAccess()
{
    const bool tableReadOnly = Table->ReadOnly;
    bool readOnly = tableReadOnly || ParamText == QLatin1String("readonly");
    QString download;
    if (!readOnly) {
        const QString level = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Приказы"));
        readOnly = level == QStringLiteral("Чтение") || level == QStringLiteral("Нет");
        download = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Приказы. Скачивание файлов"));
    }
    ReadOnly = readOnly;
    if (readOnly) {
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
        btnAddSpec->setEnabled(false);
        btnDelSpec->setEnabled(false);
        FilesFrame->SetReadOnly(true);
        btnEditSpec->setCaption(QStringLiteral("Просмотр"));
    }
    gbFile->setVisible(false);
    if (tableReadOnly)
        return;
    if (download == QStringLiteral("Чтение")) {
        gbFile->setVisible(true);
        FilesFrame->ButtonPanel->setEnabled(false);
        // The names stay visible; nothing opens from the list.
        disconnect(FilesFrame->lbFiles, nullptr, FilesFrame, nullptr);
    } else if (download == QStringLiteral("Полный")) {
        gbFile->setVisible(true);
        FilesFrame->ButtonPanel->setEnabled(true);
    }
}

void TOrderEditForm::clearOrderFields(const QStringList &Columns)
{
    for (const QString &c : Columns)
        SetFieldToNull(QStringLiteral("orders"), QStringLiteral("idorder"), c, orderId());
}

void TOrderEditForm::SaveData()
{
    const bool isNew = IsNewRecord();
    if (Table->State() == dsBrowse)
        Table->Edit();
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    const bool active = cxCbxStatus->currentText() != kClosed;
    field("order_state")->SetAsBoolean(active);
    if (active)
        field("ord_close_date")->Clear();
    field("deadline_year")->SetAsString(cbDeadlineYear->currentIndex() >= 0 ? cbDeadlineYear->currentText() : QString());
    field("category")->SetAsInteger(cbCategory->currentIndex() + 1);
    field("deadline_radio_YearPeriod")->SetAsInteger(rbDeadlineYear->isChecked() || !rbDeadlinePeriod->isChecked() ? 0 : 1);
    field("nir_instructor_id")->SetAsInteger(-1);
    field("doc_type")->SetAsString(DocKind);
    m_ordContent = field("ord_content")->AsString();
    m_nirCharacter = field("nir_character")->AsString();
    m_nirDirect = field("nir_direct")->AsString();
    m_nirContent = field("nir_content")->AsString();
    m_nirResult = field("nir_result")->AsString();
    m_nirPhases = field("nir_phases")->AsString();
    field("idfaculty")->Clear();
    Accepted = true;
    TxpEditForm::SaveData();
    const qint32 id = orderId();
    if (id <= 0)
        return;
    QStringList nulls;
    if (active)
        nulls << QStringLiteral("ord_close_date");
    if (m_ordContent.isEmpty())
        nulls << QStringLiteral("ord_content");
    nulls << QStringLiteral("ord_init_mid") << QStringLiteral("order_file");
    const std::pair<const QString *, const char *> texts[] = {{&m_nirCharacter, "nir_character"},
                                                               {&m_nirDirect, "nir_direct"},
                                                               {&m_nirContent, "nir_content"},
                                                               {&m_nirResult, "nir_result"},
                                                               {&m_nirPhases, "nir_phases"}};
    for (const auto &[copy, column] : texts)
        if (copy->isEmpty())
            nulls << QString::fromLatin1(column);
    clearOrderFields(nulls);
    if (isNew)
        UploadPendingFiles();
    SaveApprovers();
    if (!carriesSpecification(KindText()))
        dataModule().ExecuteSQL(xp::format(QStringLiteral("delete from order_spec2mid\r\nusing order_spec\r\n"
                                                          "where order_spec2mid.idorderspec = order_spec.idorderspec\r\n"
                                                          "and order_spec.idorder = %0:d;delete from order_spec where idorder = %0:d;"),
                                           {id}));
    SaveDivisions();
    Modified = false;
}

void TOrderEditForm::SaveApprovers()
{
    if (!ApproversChanged)
        return;
    const qint32 id = orderId();
    QStringList kept{QStringLiteral("0")};
    QString inserts;
    for (TcxTreeListNode *n = SignaturesList->GetFirstNode(); n; n = n->GetNextSibling()) {
        const int row = n->getValue(4).toInt();
        if (row > 0)
            kept << QString::number(row);
        else if (n->getValue(3).toInt() > 0)
            inserts += xp::format(QStringLiteral("INSERT INTO order_people(idorder,mid) VALUES (%d,%d); "), {id, n->getValue(3).toInt()});
    }
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM order_people WHERE idorder=%d AND order_people NOT IN (%s); "),
                   {id, kept.join(QLatin1Char(','))})
        + inserts);
    ApproversChanged = false;
}

void TOrderEditForm::SaveDivisions()
{
    const qint32 id = orderId();
    const QString stored = xp::sqlText(
        QStringLiteral("SELECT string_agg(CAST(f_sdid AS VARCHAR)  , ',' )  FROM l_order_division  WHERE f_order = ")
        + QString::number(id));
    if (stored == DivisionIds)
        return;
    try {
        TxpTransaction transaction(dataModule());
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM l_order_division WHERE f_order = ") + QString::number(id));
        if (!DivisionIds.isEmpty())
            dataModule().ExecuteSQL(QStringLiteral("INSERT INTO l_order_division (f_order,f_sdid) SELECT ") + QString::number(id)
                                    + QStringLiteral(", all_div.id FROM (") + DivisionsTreeSql() + QStringLiteral(") all_div")
                                    + QStringLiteral(" WHERE all_div.ID IN (")
                                    + ParseKeyList(DivisionIds, QLatin1Char(',')).join(QLatin1Char(',')) + QStringLiteral(")"));
        transaction.Commit();
    } catch (const Exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
    } catch (const std::exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {QStringLiteral("Exception"), QString::fromUtf8(e.what())}));
    }
}

void TOrderEditForm::ApplyButtonClick()
{
    if (!ValidateData())
        return;
    SaveData();
    LoadData();
    for (QWidget *w : {static_cast<QWidget *>(cxDBLookupCBxDocType), static_cast<QWidget *>(edtOrderSubType),
                       static_cast<QWidget *>(cbxOrderNum), static_cast<QWidget *>(deOrderDate)})
        w->setEnabled(false);
}
