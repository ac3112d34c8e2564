/*
 * Edits one order: its kind, number and date, up to three signatories, a list of approvers,
 * divisions and specifications. LoadData spreads the row and its related tables over the controls,
 * and SaveData gathers them again, writing the row and its dependants in one transaction.
 * Approvers wait in the tree with ApproversChanged set until a save. Signatories go into the row's
 * fields at once, with m_holdSignatoryChange separating the form's own text changes from the
 * user's. A new order must be saved and loaded again before a specification can be attached.
 */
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
#include "xpWaitCursor.h"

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


// The caption of the effective date by sub-kind; empty for the others.
QString actualDateCaption(const QString &SubKind)
{
    // The keys are matched exactly, including case. A sub-kind outside the table gives an empty
    // string, which UpdateLayout takes as a sign to leave the label alone.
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

// The shared end of the approver queries. The two %s take the source table with its alias and the
// expression for the person's mid; a condition must follow the closing WHERE. The inner joins need
// a personal file, a position and a vw_staff row in that position. Someone with several such rows
// comes back several times, so the callers group by person and join the division names.
const char *const kApproverTail =
    " FROM %s   JOIN xp_personal_file pf ON pf.mid=%s    JOIN positions pos ON pos.pid=pf.\"Position\"    JOIN vw_staff s "
    "ON s.mid=pf.mid AND s.positionid=pos.pid     JOIN vw_divisions d ON d.id=s.depid WHERE ";

} // namespace

TOrderEditForm::TOrderEditForm(QObject *Owner) : TxpOrderRecordForm(Owner)
{
    // The base has already made the common controls, since buildUi connects to its buttons and
    // adds to its layout. FinishCreate follows once the extra panel exists.
    setObjectName(QStringLiteral("OrderEditForm"));
    buildUi();
    FinishCreate();
}

TOrderEditForm::~TOrderEditForm() = default;

void TOrderEditForm::buildUi()
{
    using namespace xp::record_form;
    // The science-work values a research work keeps in the same row.
    pnlScience = new QWidget(tsMain);
    // Stays hidden in this form. Its controls carry the stored values from LoadData to SaveData,
    // so saving an order does not lose them.
    pnlScience->setVisible(false);
    pnlScience->setObjectName(QStringLiteral("pnlScience"));
    auto *nh = new QHBoxLayout(pnlScience);
    cbDeadlineYear = FixedListCombo(pnlScience, "cbDeadlineYear");
    FillDeadlineYears(cbDeadlineYear);
    // Both radio buttons have pnlScience as parent, so Qt lets one of them be checked at a time.
    rbDeadlineYear = new QRadioButton(QStringLiteral("Год"), pnlScience);
    rbDeadlineYear->setObjectName(QStringLiteral("rbDeadlineYear"));
    rbDeadlinePeriod = new QRadioButton(QStringLiteral("Дата"), pnlScience);
    rbDeadlinePeriod->setObjectName(QStringLiteral("rbDeadlinePeriod"));
    cbCategory = FixedListCombo(pnlScience, "cbCategory");
    // The position matters: SaveData stores index + 1, so reordering the items would change the
    // meaning of stored categories.
    cbCategory->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    nh->addWidget(rbDeadlineYear);
    nh->addWidget(cbDeadlineYear);
    nh->addWidget(rbDeadlinePeriod);
    nh->addWidget(cbCategory);

    MainLayout->addWidget(pnlScience);

    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    connect(btnAddSpec, &QAbstractButton::clicked, this, guard("btnAddSpecClick", [this] { btnAddSpecClick(); }));
    connect(AddSignature, &QAbstractButton::clicked, this, guard("AddSignatureClick", [this] { AddSignatureClick(); }));
    connect(RemoveSignature, &QAbstractButton::clicked, this, guard("RemoveSignatureClick", [this] { RemoveSignatureClick(); }));
    connect(ApplyButton, &QAbstractButton::clicked, this, guard("ApplyButtonClick", [this] { ApplyButtonClick(); }));
    // The editors are numbered from 1, matching the columns signatory1 to signatory3. The handlers
    // capture i by value, so each keeps its own number after the loop ends.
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
    // The opening list's parameter becomes DocKind, which SaveData writes to doc_type. With
    // another owner, or an empty parameter, the existing value stays.
    if (auto *list = qobject_cast<TxpLookForm *>(Owner()); list && !list->ParamText().isEmpty())
        DocKind = list->ParamText();
    OpenKindQueries();
    lblDivision->setText(QStringLiteral("Структурное подразделение"));
    lblTitle->setText(QStringLiteral("Чей приказ"));
    pnlComment->setVisible(true);
}

void TOrderEditForm::setSignatoryText(int Index, const QString &Text)
{
    // PodpisantEditChange does nothing while this is above zero. Without it, showing a name would
    // count as the user's edit and reset the stored signatory to 0. A counter rather than a flag
    // lets such calls nest.
    ++m_holdSignatoryChange;
    signatoryEdit(Index)->setText(Text);
    --m_holdSignatoryChange;
}

void TOrderEditForm::NewData()
{
    TxpEditForm::NewData();
    // Set before UpdateLayout, which reads it to decide whether the specification panel shows.
    m_specHidden = true;
    NewRecordDefaults();
    UpdateLayout(QString(), QString());
}

void TOrderEditForm::FormShow()
{
    TxpEditForm::FormShow();
    TField *kind = Table->FieldByName(QStringLiteral("order_type_id"));
    // A new order gets the first kind in the list. LoadData switches NewDefaults off, so a loaded
    // order without a kind is not given one.
    if ((Table->State() == dsInsert || Table->State() == dsEdit) && NewDefaults && kind->IsNull() && m_kinds->Active()
        && !m_kinds->IsEmpty())
        kind->SetAsString(m_kinds->FieldByName(QStringLiteral("order_type_id"))->AsString());
    cxDBLookupCBxDocTypePropertiesChange();
    // These four controls hold the values ValidateData compares when it looks for a duplicate, a
    // check made for new orders only. Locking them keeps a saved order from being changed into a
    // duplicate here.
    if (!IsNewRecord())
        for (QWidget *w : {static_cast<QWidget *>(cxDBLookupCBxDocType), static_cast<QWidget *>(edtOrderSubType),
                           static_cast<QWidget *>(cbxOrderNum), static_cast<QWidget *>(deOrderDate)})
            w->setEnabled(false);
}

void TOrderEditForm::UpdateLayout(const QString &KindName, const QString &SubKindName)
{
    // The effective date belongs to a sub-kind, so it shows once both names are known.
    const bool both = !KindName.isEmpty() && !SubKindName.isEmpty();
    lblActualDate->setVisible(both);
    deActualDate->setVisible(both);
    // For "о приеме" the label becomes "Дата зачисления". A sub-kind without a caption of its own
    // keeps the label's previous text.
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
    // Three conditions must hold: the panel is not held back as for a new order, the kind carries
    // specifications, and no sub-kind is chosen.
    pnlSpec->setVisible(!m_specHidden && OrderKindCarriesSpecification(KindName) && SubKindName.isEmpty());
}

bool TOrderEditForm::ValidateData()
{
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // Checked first, because the duplicate search below turns this date into an SQL literal.
    if (field("orderdate")->IsNull())
        return RefuseOnMainPage(deOrderDate, QStringLiteral("Укажите дату."), true);
    // For a new order a count follows of orders with the same date, number, kind and sub-kind, and
    // one match is enough to refuse. A saved order skips it, since it would find itself.
    if (!ValidateKindNumberDivision())
        return false;
    // A kind without sub-kinds has none to compare: null matches null.
    if (IsNewRecord()
        && xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(o.idorder) \r\nFROM orders o \r\nWHERE o.orderdate = %0:s \r\n"
                                                "  AND o.ordernum = %1:s \r\n  AND o.order_type_id = %2:d \r\n"
                                                "  AND o.order_sub_type IS NOT DISTINCT FROM %3:s; "),
                                 {SqlDateLiteral(field("orderdate")->AsDateTime().date()),
                                  SqlStringLiteral(cbxOrderNum->currentText()), field("order_type_id")->AsInteger(),
                                  VariantAsSQL(field("order_sub_type")->AsVariant())}))
               > 0)
        return RefuseOnMainPage(cbxOrderNum, QStringLiteral("Приказ такого типа с таким же номером и датой уже есть. "));
    return true;
}

void TOrderEditForm::LoadData()
{
    TxpEditForm::LoadData();
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    LoadStatusAndFiles();
    LoadApprovers();
    // A signatory column that is null is passed over. For the others the key is set directly and
    // the name goes through setSignatoryText, so loading does not trigger the removal handler.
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
    // A stored year missing from the combo gives index -1, so nothing is selected and
    // m_deadlineYear becomes empty.
    const int index = cbDeadlineYear->findText(year);
    cbDeadlineYear->setCurrentIndex(index);
    m_deadlineYear = index >= 0 ? year : QString();
    // Null counts as 0, which selects the year button; any other number selects the period button.
    const int radio = field("deadline_radio_YearPeriod")->IsNull() ? 0 : field("deadline_radio_YearPeriod")->AsInteger();
    (radio != 0 ? rbDeadlinePeriod : rbDeadlineYear)->setChecked(true);
    const int category = field("category")->IsNull() ? 0 : field("category")->AsInteger();
    // Values outside 1 to 3 become 0. A stored 2 selects index 1, while a stored 5 becomes 0 and
    // gives index -1, no selection.
    m_category = category >= 1 && category <= 3 ? category : 0;
    cbCategory->setCurrentIndex(m_category - 1);
}

// Adds one node per query row: department, name, post and mid in columns 0 to 3. Column 4 holds
// the order_people id for approvers already stored. Without WithRowId it stays empty and reads as
// 0, which is how SaveApprovers recognises a new approver; the query then need not select that
// column.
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
    // Cleared first, since addApproverRows appends to whatever the tree holds.
    SignaturesList->Clear();
    // The inner format fills the two %s of the shared tail; the outer one then fills %d with the
    // order id. The grouping includes order_people, so each stored row becomes one node, with its
    // divisions joined by commas.
    addApproverRows(xp::format(QStringLiteral("SELECT op.order_people, op.mid, xp_f_get_mid_fio(op.mid,0) as fio, pos.name as post,  "
                                              "string_agg(coalesce(nullif(d.shortname,''),d.name), ', ') as department ")
                                   + xp::format(QString::fromUtf8(kApproverTail), {QStringLiteral("order_people op"),
                                                                                   QStringLiteral("op.mid")})
                                   + QStringLiteral("op.idorder=%d GROUP BY op.order_people, op.mid, pos.pid ORDER BY  post, fio "),
                               {orderId()}),
                    true);
    // The tree now equals the database, so a save has no approvers to write.
    ApproversChanged = false;
}

void TOrderEditForm::PodpisantEditButtonClick(int Index)
{
    // The choice is limited to teaching staff who work here or hold an external part-time post.
    const qint32 mid = SelectFromTable(
        QStringLiteral("vw_personnel_all_with_dep"), QStringLiteral("mid"),
        QStringLiteral("full_fio::varchar(200) as \"Фамилия имя отчество\", position_name::varchar(200) as \"Должность\", "
                       "division_name::varchar(200) as \"Подразделение\""),
        QString(), QStringLiteral("(workstatus IN ('Работает', 'Внешний совместитель')) and (mid in (select mid from teachers))"),
        false, QVariant(), QString(), QString());
    if (mid <= 0)
        return;
    // The hold inside setSignatoryText keeps this from writing 0 to the field; the mid is stored a
    // few lines below.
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
    // The form's own text changes are skipped, and so are edits while the table is closed or
    // read-only and could not take the value.
    if (m_holdSignatoryChange > 0 || !Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("signatory%1").arg(Index))->SetAsInteger(0);
}

void TOrderEditForm::AddSignatureClick()
{
    // The leading 0 keeps the NOT IN list valid when there are no approvers, as SQL does not
    // accept an empty one. With approvers 12 and 40 the list is "0,12,40".
    QStringList ids{QStringLiteral("0")};
    for (TcxTreeListNode *n = SignaturesList->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(3).toInt() > 0)
            ids << QString::number(n->getValue(3).toInt());
    QString chosen;
    // People already in the tree, saved or not, are left out of the choice, so the same approver
    // is not offered twice.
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
    // The dialog returns keys alone, so the names, posts and divisions are queried again for
    // display. Passing false leaves the row id empty and marks the nodes as new.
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
        // Removes the node from the tree; its database row goes at the next save, when
        // SaveApprovers no longer finds its id. With no node focused nothing happens.
        n->Delete();
        SignaturesList->UpdateView();
        ApproversChanged = true;
        MarkModified();
    }
}

void TOrderEditForm::btnAddSpecClick()
{
    // A specification refers to its order by id, which a new order does not have yet, so the user
    // is asked to save first.
    if (IsNewRecord()) {
        if (!ConfirmYesNo(QStringLiteral("Для добавления спецификации требуется записать данные. Продолжить?")))
            return;
        bool valid = false;
        {
            // The inner scope ends the wait cursor before the form reloads and the dialog opens.
            const xp::TWaitCursor waitCursor;
            // Taking the focus from the current editor makes it finish its input before the values
            // are checked.
            btnAddSpec->setFocus();
            valid = ValidateData();
            if (valid) {
                SaveData();
                Modified = false;
            }
        }
        if (!valid)
            return;
        // Brings the form to the state of a stored order, so that orderId below is the saved one.
        LoadData();
    }
    TField *date = Table->FieldByName(QStringLiteral("orderdate"));
    // The dialog gets the order's date as an SQL literal, or today's when the order has none.
    const QString dateText = SqlDateLiteral(date->IsNull() ? xp::today() : date->AsDateTime().date());
    auto dialog = std::make_unique<TxpOrderSpecEditForm>(dateText);
    dialog->ID = QVariant(qint32(0));
    dialog->OrderId = orderId();
    dialog->ShowModal();
    if (!dialog->Accepted)
        return;
    // The list is rebuilt, so the new specification has to be found again by its id in column 0 to
    // receive the focus.
    LoadSpecification();
    for (TcxTreeListNode *n = GridSpec->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(0).toInt() == dialog->SpecId)
            GridSpec->SetFocusedNode(n);
}

void TOrderEditForm::SetAccess()
{
    // Remembered now because Table->ReadOnly may be set further down, and the file section needs
    // to know how it was on entry.
    const bool tableReadOnly = Table->ReadOnly;
    bool readOnly = tableReadOnly || ParamText == QLatin1String("readonly");
    QString download;
    // Rights are asked for only if nothing has made the form read-only yet. The download right is
    // read even when the order level turns out to be read-only, so such a user can still get the
    // files. A form opened with "readonly" leaves it empty and the files hidden.
    if (!readOnly) {
        const QString level = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Приказы"));
        readOnly = level == QStringLiteral("Чтение") || level == QStringLiteral("Нет");
        download = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Приказы. Скачивание файлов"));
    }
    ReadOnly = readOnly;
    if (readOnly) {
        // An edit in progress is cancelled before the table becomes read-only, so no half-made
        // change is left pending.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
        btnAddSpec->setEnabled(false);
        btnDelSpec->setEnabled(false);
        FilesFrame->SetReadOnly(true);
        btnEditSpec->setCaption(QStringLiteral("Просмотр"));
    }
    // Hidden by default: a download level other than the two below, including an empty one, leaves
    // it so.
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

void TOrderEditForm::SaveData()
{
    // Taken before the save, while the order still counts as new; it decides later whether waiting
    // files are uploaded.
    const bool isNew = IsNewRecord();
    if (Table->State() == dsBrowse)
        Table->Edit();
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    const bool active = ApplyStatusToRow();
    field("deadline_year")->SetAsString(cbDeadlineYear->currentIndex() >= 0 ? cbDeadlineYear->currentText() : QString());
    // No selection, index -1, is stored as 0, and index 2 as 3. LoadData reverses this.
    field("category")->SetAsInteger(cbCategory->currentIndex() + 1);
    // Stores 1 when the period button alone is checked, and 0 otherwise, including when neither
    // is.
    field("deadline_radio_YearPeriod")->SetAsInteger(rbDeadlineYear->isChecked() || !rbDeadlinePeriod->isChecked() ? 0 : 1);
    field("nir_instructor_id")->SetAsInteger(-1);
    field("doc_type")->SetAsString(DocKind);
    KeepTexts();
    field("idfaculty")->Clear();
    Accepted = true;
    // SaveApprovers clears the flag inside the transaction. If a later step fails, the catch block
    // puts the old value back, so the next attempt writes the approvers again.
    const bool approversChanged = ApproversChanged;
    try {
        SaveInOneTransaction([&] {
            // The row goes first, because the steps after it need its id. Without a valid id they
            // are skipped.
            TxpEditForm::SaveData();
            if (orderId() <= 0)
                return;
            // These columns are collected and emptied together once the row is saved.
            QStringList nulls = EmptiedColumns(active, true, true);
            nulls << QStringLiteral("ord_init_mid") << QStringLiteral("order_file");
            clearOrderFields(nulls);
            SaveApprovers();
            DeleteSpecificationsUnlessCarried();
            SaveDivisions();
        });
    } catch (...) {
        ApproversChanged = approversChanged;
        throw;
    }
    // Without an id there is nothing to attach files to, and Modified is left as it is.
    if (orderId() <= 0)
        return;
    // Files go to the store once the order's rows are in.
    if (isNew)
        UploadPendingFiles();
    Modified = false;
}

void TOrderEditForm::SaveApprovers()
{
    // An untouched list costs no database work.
    if (!ApproversChanged)
        return;
    const qint32 id = orderId();
    // The leading 0 keeps the NOT IN list valid when no stored approver remains; all of the
    // order's stored rows then go.
    QStringList kept{QStringLiteral("0")};
    QString inserts;
    // A node with a row id is kept, and one with just a mid is inserted. For order 9 with stored
    // row 31 and new person 12, rows of order 9 other than 31 are deleted and the pair (9,12) is
    // added.
    for (TcxTreeListNode *n = SignaturesList->GetFirstNode(); n; n = n->GetNextSibling()) {
        const int row = n->getValue(4).toInt();
        if (row > 0)
            kept << QString::number(row);
        else if (n->getValue(3).toInt() > 0)
            inserts += xp::format(QStringLiteral("INSERT INTO order_people(idorder,mid) VALUES (%d,%d); "), {id, n->getValue(3).toInt()});
    }
    // The deletion precedes the inserts in the batch; the other way round it would remove the rows
    // just added, whose ids are not in the kept list.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM order_people WHERE idorder=%d AND order_people NOT IN (%s); "),
                   {id, kept.join(QLatin1Char(','))})
        + inserts);
    ApproversChanged = false;
}

void TOrderEditForm::ApplyButtonClick()
{
    if (!ValidateData())
        return;
    SaveData();
    // Reloading gives newly inserted approvers their row ids, so a later save keeps them instead
    // of inserting them again.
    LoadData();
    // The order is stored now, so its identifying fields are locked as FormShow does for an
    // existing one.
    for (QWidget *w : {static_cast<QWidget *>(cxDBLookupCBxDocType), static_cast<QWidget *>(edtOrderSubType),
                       static_cast<QWidget *>(cbxOrderNum), static_cast<QWidget *>(deOrderDate)})
        w->setEnabled(false);
}
