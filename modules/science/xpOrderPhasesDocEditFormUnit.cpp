/*
 * Edits one reporting document of a research work: its data on the main page and its attached
 * files on a second page. Most editors write straight to fields of the order_okr_phases_docs row,
 * but the work and the phase sit in unbound controls, so LoadData() fills them by query and
 * SaveData() writes them with a separate update in the same transaction. The files are not part of
 * that save: the buttons act on the server folder named by Folder() at once. The phase list
 * depends on the work held in Order, so LoadPhaseCombo() has to run after Order gets its key.
 */
#include "xpOrderPhasesDocEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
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
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

// Folder() builds paths from this text, while MatchRecordPath() spells the same text out in its
// pattern, so the two have to be changed together.
const QString OrderPhaseDocFolder = QStringLiteral("OrderPhaseDoc");

namespace {

// The texts offered for the kind of document, in the order of the drop-down. The chosen text
// itself is stored in the "type" column, so editing an entry here leaves saved documents with the
// old wording.
const QStringList &documentKinds()
{
    static const QStringList kinds = {
        QStringLiteral("КОНСТРУКТОРСКАЯ ДОКУМЕНТАЦИЯ (КД)"),
        QStringLiteral("ПРОГРАММНАЯ ДОКУМЕНТАЦИЯ (ПД)"),
        QStringLiteral("ПРОГРАММА И МЕТОДИКИ  (ПМ)"),
        QStringLiteral("РАБОЧАЯ КОНСТРУКТОРСКАЯ ДОКУМЕНТАЦИЯ (РКД)"),
        QStringLiteral("РУКОВОДЯЩИЕ УКАЗАНИЯ ПО КОНСТРУИРОВАНИЮ (РУК)"),
        QStringLiteral("ТАКТИКО-ТЕХНИЧЕСКОЕ ЗАДАНИЕ (ТТЗ)"),
        QStringLiteral("ТЕХНИЧЕСКОЕ ЗАДАНИЕ (ТЗ)"),
        QStringLiteral("ТЕХНОЛОГИЧЕСКАЯ ДОКУМЕНТАЦИЯ (ТД)"),
        QStringLiteral("ТЕХНИЧЕСКИЙ ПРОЕКТ (ТП)"),
        QStringLiteral("ТЕХНИЧЕСКИЕ УСЛОВИЯ (ТУ)"),
        QStringLiteral("ЭКСПЛУАТАЦИОННАЯ ДОКУМЕНТАЦИЯ (ЭД)"),
        QStringLiteral("ЭСКИЗНЫЙ ПРОЕКТ(ЭП)"),
        QStringLiteral("НОРМАТИВНЫЙ ДОКУМЕНТ (НД)"),
        QStringLiteral("НОРМАТИВНО-ТЕХНИЧЕСКИЙ ДОКУМЕНТ (НТД)"),
        QStringLiteral("НАУЧНО-ТЕХНИЧЕСКИЙ ОТЧЕТ (НТД)"),
        QStringLiteral("ПИСЬМО"),
    };
    return kinds;
}

// Caption and mask in the "caption|mask" form; both file dialogs pass it through
// xp::filterToNameFilters() because QFileDialog expects name filters.
const QString kPdfFilter = QStringLiteral("Электронный документ (*.pdf)|*.pdf");

// A global value read as a whole number; anything else is 0.
int globalNumber(const QString &Name)
{
    // The whole trimmed text has to be a number: " 15 " gives 15, while "15a" and an empty value
    // give 0, which NewData() takes as "no work given".
    bool ok = false;
    const int value = GetGlobalValue(Name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Creation is deferred so that the table name, the key field and the controls are in place before
// FinishCreate() completes it; that call has to stay last.
TxpOrderPhasesDocEditForm::TxpOrderPhasesDocEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("OrderPhasesDocEditForm"));
    setWindowTitle(QStringLiteral("Отчетная научно-техническая документация"));
    Table->SetTableName(QStringLiteral("order_okr_phases_docs"));
    Table->KeyField = QStringLiteral("id");
    buildUi();
    FinishCreate();
}

TxpOrderPhasesDocEditForm::~TxpOrderPhasesDocEditForm() = default;

// Reads the record id back from a folder path of the form Folder() builds: "OrderPhaseDoc\42\"
// yields 42. The pattern is anchored at both ends, so the path of a file inside the folder does
// not match.
int TxpOrderPhasesDocEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^OrderPhaseDoc\\\\(\\d+)\\\\$"), Path);
}

// The path ends with a backslash, so callers append a bare file name to it. It depends on ID and
// therefore names a document's own folder only once the record has an id.
QString TxpOrderPhasesDocEditForm::Folder() const
{
    return OrderPhaseDocFolder + QLatin1Char('\\') + QString::number(xp::varToInt64(ID)) + QLatin1Char('\\');
}

// Builds both pages and connects the handlers. Order and OrderPhase get no data field, unlike the
// editors made with DataSource, which is why loading, saving and marking as modified are done for
// them by hand.
void TxpOrderPhasesDocEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(720, 420);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    tsMain = AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    tsFiles = AddPage(PageControl, "tsFiles", QStringLiteral("Файлы"));

    auto *g = new QGridLayout(tsMain);
    g->setColumnStretch(1, 1);
    int row = 0;
    Order = new TqdmButtonEdit(tsMain);
    Order->setObjectName(QStringLiteral("Order"));
    Order->setReadOnly(true);
    AddRow(g, row, tsMain, QStringLiteral("НИР"), Order);
    OrderPhase = FixedListCombo(tsMain, "OrderPhase");
    AddRow(g, row, tsMain, QStringLiteral("Этап"), OrderPhase);
    Title = DBText(tsMain, DataSource, "Title", "title", 255);
    AddRow(g, row, tsMain, QStringLiteral("Название"), Title);
    DocType = new TcxDBCombobox(tsMain);
    DocType->setObjectName(QStringLiteral("DocType"));
    DocType->setStyle(TComboBoxStyle::csDropDown);
    DocType->SetDataSource(DataSource);
    DocType->SetDataField(QStringLiteral("type"));
    for (const QString &k : documentKinds())
        DocType->Items().Add(k);
    AddRow(g, row, tsMain, QStringLiteral("Вид документа"), DocType);
    Number = DBText(tsMain, DataSource, "Number", "number", 100);
    AddRow(g, row, tsMain, QStringLiteral("Шифр(номер)"), Number);
    RefNumber = DBText(tsMain, DataSource, "RefNumber", "ref_number", 100);
    AddRow(g, row, tsMain, QStringLiteral("Исх. номер"), RefNumber);
    DocDate = DBDate(tsMain, DataSource, "DocDate", "date");
    DocDate->setMaximumWidth(160);
    AddRow(g, row, tsMain, QStringLiteral("Дата создания"), DocDate);
    auto *acts = new QWidget(tsMain);
    auto *ah = new QHBoxLayout(acts);
    ah->setContentsMargins(0, 0, 0, 0);
    // Makes one act flag bound to its boolean column and puts it into the shared row. The two
    // flags exclude each other through the toggled handlers connected below.
    auto check = [this, acts, ah](const char *Name, const char *Field, const QString &Caption) {
        auto *b = new TcxDBCheckBox(acts);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->SetDataSource(DataSource);
        b->SetDataField(QString::fromLatin1(Field));
        ah->addWidget(b);
        return b;
    };
    cbAccept = check("cbAccept", "is_act_accept", QStringLiteral("Акт приемки"));
    cbRelease = check("cbRelease", "is_act_release", QStringLiteral("Акт реализации"));
    ah->addStretch(1);
    g->addWidget(acts, row++, 1);
    // The row counter has moved past the last used row, so the spare height goes to an empty row
    // and the editors stay together at the top.
    g->setRowStretch(row, 1);

    auto *fv = new QVBoxLayout(tsFiles);
    FileList = new TcxTreeList(tsFiles);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileNameColumn = xp::addTreeListColumn(FileList, "FileNameColumn", QStringLiteral("Файл"), "String", 500);
    FileList->loaded();
    fv->addWidget(FileList, 1);
    auto *bh = new QHBoxLayout;
    auto button = [this, bh](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(tsFiles);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        B->setAutoDefault(false);
        bh->addWidget(B);
    };
    button(btnAddFile, "btnAddFile", QStringLiteral("Добавить"));
    button(btnDeleteFile, "btnDeleteFile", QStringLiteral("Удалить"));
    button(btnSaveFile, "btnSaveFile", QStringLiteral("Сохранить"));
    button(btnViewFile, "btnViewFile", QStringLiteral("Просмотр"));
    bh->addStretch(1);
    fv->addLayout(bh);

    // Wraps a handler so that it runs inside Guard() under its own name. The lambda keeps the bare
    // pointer to the name, so pass string literals here, which outlive the connection.
    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    Order->setOnButtonClick([g2 = guard("OrderButtonClick", [this] { OrderButtonClick(); })](QObject *) { g2(); });
    connect(cbAccept, &QCheckBox::toggled, this, guard("cbAcceptChange", [this] { cbAcceptChange(); }));
    connect(cbRelease, &QCheckBox::toggled, this, guard("cbReleaseChange", [this] { cbReleaseChange(); }));
    connect(btnAddFile, &QAbstractButton::clicked, this, guard("btnAddFileClick", [this] { btnAddFileClick(); }));
    connect(btnDeleteFile, &QAbstractButton::clicked, this, guard("btnDeleteFileClick", [this] { btnDeleteFileClick(); }));
    connect(btnSaveFile, &QAbstractButton::clicked, this, guard("btnSaveFileClick", [this] { btnSaveFileClick(); }));
    connect(btnViewFile, &QAbstractButton::clicked, this, guard("btnViewFileClick", [this] { btnViewFileClick(); }));
}

// Refills the phases from the work now held in Order; with key 0 the list stays empty. Phases are
// sorted by begin date, and one without a begin date takes its place by its end date. The previous
// choice is lost, so LoadData() selects the stored phase again afterwards.
void TxpOrderPhasesDocEditForm::LoadPhaseCombo()
{
    OrderPhase->SetEventsLocked(true, false);
    OrderPhase->clear();
    if (Order->KeyValue() > 0)
        dataModule().FillComboFromSQL(OrderPhase,
                                      QStringLiteral("select op.id, op.title from order_okr_phases op where   op.id_order = ")
                                          + QString::number(Order->KeyValue()) + QStringLiteral(" ")
                                          + QStringLiteral("order by coalesce(op.begin_date, op.end_date), op.end_date"),
                                      false, false);
    OrderPhase->SetEventsLocked(false, false);
}

// Binds a new document to the given work and phase and disables both controls, so the user cannot
// move it elsewhere. The combo gets a single item whose key is Phase instead of the full list.
void TxpOrderPhasesDocEditForm::PresetOrderPhase(int Work, int Phase)
{
    // The left join keeps the work's row even when the phase does not belong to it. For work 7 and
    // phase 0 the work's number is still found, the title is blank, and the item key 0 is later
    // saved as null.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select o.idorder, o.ordernum, p.title from orders o left join  order_okr_phases p on "
                                  "o.idorder=p.id_order and p.id=%d where o.idorder=%d order by p.title"),
                   {Phase, Work}));
    Order->setKeyValue(q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("idorder"))->AsInteger());
    Order->setText(q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("ordernum"))->AsString());
    OrderPhase->SetEventsLocked(true, false);
    OrderPhase->clear();
    OrderPhase->addItem(q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("title"))->AsString(), Phase);
    OrderPhase->setCurrentIndex(0);
    OrderPhase->SetEventsLocked(false, false);
    Order->setEnabled(false);
    OrderPhase->setEnabled(false);
}

// Starts an empty document. It is bound to a preset work only if the form was opened with "S" and
// the global work id is not 0; otherwise Order stays at key 0 and the phase list is empty until
// the user picks a work.
void TxpOrderPhasesDocEditForm::NewData()
{
    TxpEditForm::NewData();
    Order->setKeyValue(0);
    Order->setText(QString());
    if (ParamText == QLatin1String("S")) {
        const int phase = globalNumber(QStringLiteral("default_science_doc_phase"));
        const int work = globalNumber(QStringLiteral("default_science_id"));
        if (work != 0)
            PresetOrderPhase(work, phase);
        else
            LoadPhaseCombo();
    } else
        LoadPhaseCombo();
    // The file folder is named after the record's id, which a new document does not have yet, so
    // the page stays hidden until LoadData() shows it.
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), false);
}

// Loads the row, then works out the work and phase for the unbound controls, and finally lists the
// files.
void TxpOrderPhasesDocEditForm::LoadData()
{
    TxpEditForm::LoadData();
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), true);
    TField *phase = Table->FieldByName(QStringLiteral("id_order_okr_phase"));
    TField *work = Table->FieldByName(QStringLiteral("idorder"));
    const int phaseId = phase->IsNull() ? 0 : phase->AsInteger();
    const int workId = work->IsNull() ? 0 : work->AsInteger();
    // The phase decides the work and the idorder column counts only when there is no phase. With
    // phase 12 belonging to work 5 and idorder 9, the form shows work 5, and the next save writes
    // 5. With neither set, the query stays "select 0".
    QString sql = QStringLiteral("select 0 ");
    if (phaseId >= 1)
        sql = xp::format(QStringLiteral("select coalesce((select o.idorder from orders o  join order_okr_phases p on "
                                        "p.id_order=o.idorder and p.id=%d),0)"),
                         {phaseId});
    else if (workId >= 1)
        sql = xp::format(QStringLiteral("select coalesce((select o.idorder from orders o where o.idorder=%d),0)"), {workId});
    const int found = xp::sqlInt(sql);
    Order->setKeyValue(found);
    Order->setText(xp::sqlText(QStringLiteral("select ordernum from orders where idorder=") + QString::number(found)));
    LoadPhaseCombo();
    // The key is read back after selecting: if the stored phase is not in the work's list, the
    // combo is left with no choice rather than showing some other phase.
    SelectComboByKey(OrderPhase, phaseId);
    if (phaseId < 1 || GetSelectedKey(OrderPhase, 0) != phaseId)
        OrderPhase->setCurrentIndex(-1);
    listFiles();
}

// Rebuilds the list from the server folder, sorted by name, and focuses the first file so that the
// file buttons have something to act on. An empty folder leaves nothing focused.
void TxpOrderPhasesDocEditForm::listFiles()
{
    FileList->Clear();
    TStringList listing;
    dataModule().qdmConnection()->GetDirectoryListing(Folder(), listing);
    QStringList names;
    for (int i = 0; i < listing.Count(); ++i)
        names << listing.Strings(i);
    names.sort();
    for (const QString &n : names)
        FileList->Add()->setValue(FileNameColumn->ItemIndex(), n);
    FileList->UpdateView();
    if (TcxTreeListNode *first = FileList->GetFirstNode())
        FileList->SetFocusedNode(first);
}

void TxpOrderPhasesDocEditForm::SetAccess()
{
    // The enabled states are taken before the base call, which may change them, and then combined
    // with the read-only state. A work and phase locked by PresetOrderPhase() thus stay locked in
    // an editable form.
    const bool orderEnabled = Order->isEnabled(), phaseEnabled = OrderPhase->isEnabled();
    TxpEditForm::SetAccess();
    const bool readOnly = Table->ReadOnly;
    Order->setEnabled(orderEnabled && !readOnly);
    OrderPhase->setEnabled(phaseEnabled && !readOnly);
}

// Opens on the main page and applies the rule that a document is one act or the other. This is
// needed for flags that were set without a toggled signal; if both are set, the first branch wins
// and the release flag is disabled.
void TxpOrderPhasesDocEditForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(tsMain);
    if (cbAccept->isChecked())
        cbRelease->setEnabled(false);
    else if (cbRelease->isChecked())
        cbAccept->setEnabled(false);
}

void TxpOrderPhasesDocEditForm::cbAcceptChange()
{
    cbRelease->setEnabled(!cbAccept->isChecked());
}

void TxpOrderPhasesDocEditForm::cbReleaseChange()
{
    cbAccept->setEnabled(!cbRelease->isChecked());
}

// Lets the user choose a work of document type 'S'. Cancelling or choosing nothing changes
// nothing; if several keys come back, the first is taken.
void TxpOrderPhasesDocEditForm::OrderButtonClick()
{
    QString chosen;
    if (!SelectValues(QStringLiteral("select idorder, t.order_type as \"Вид\", ordernum as \"Номер\", okr_code as \"Шифр\", "
                                     "orderdate as \"Дата\" from orders o  left join  order_types t on "
                                     "t.order_type_id=o.order_type_id where o.doc_type='S' order by 2"),
                      QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), chosen, QStringLiteral("S"), QString(),
                      false, false, 0, QString(), QString(), QString(), false, false))
        return;
    const QStringList keys = ParseKeyList(chosen, QLatin1Char(','));
    if (keys.isEmpty())
        return;
    Order->setKeyValue(keys.first().toInt());
    Order->setText(xp::sqlText(QStringLiteral("select ordernum from orders where idorder=") + keys.first()));
    // The phases belong to the work, so the list is refilled and the earlier phase choice is
    // dropped. Order is not bound to a field, so the form has to be told that it was modified.
    LoadPhaseCombo();
    MarkModified();
}

// Stops at the first failed check, base checks first. The act checks come last because they query
// the database.
bool TxpOrderPhasesDocEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // The main page is brought to the front before the focus is set, since a control on a hidden
    // page cannot show it. Returning false lets each check end with one statement.
    auto refuse = [this](QWidget *Control, const QString &Text) {
        PageControl->setCurrentWidget(tsMain);
        Control->setFocus();
        ShowInformation(Text);
        return false;
    };
    auto text = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name))->AsString().trimmed(); };
    if (text("title").isEmpty())
        return refuse(Title, QStringLiteral("Заполните поле \"Название\"."));
    // Either the field or the text in the box is enough, so a kind that was typed but has not
    // reached the field yet is accepted.
    if (text("type").isEmpty() && DocType->currentText().trimmed().isEmpty())
        return refuse(DocType, QStringLiteral("Заполните поле \"Вид документа\"."));
    if (text("number").isEmpty())
        return refuse(Number, QStringLiteral("Заполните поле \"Шифр (номер)\"."));
    // The date is optional for ordinary documents and required once either act flag is set.
    if ((cbAccept->isChecked() || cbRelease->isChecked()) && Table->FieldByName(QStringLiteral("date"))->IsNull())
        return refuse(DocDate, QStringLiteral("Заполните поле \"Дата создания\"."));
    // The document's own id is left out of the count below, so saving an existing act again does
    // not report itself as a duplicate.
    const qint32 id = qint32(xp::varToInt64(ID));
    // A work may have one acceptance act and one release act. If document 8 of work 5 is already
    // flagged as acceptance act, flagging document 9 of work 5 is refused. Without a work the
    // query compares with 0, and documents saved here without a work hold null, so they do not
    // match.
    const std::tuple<TcxDBCheckBox *, const char *, const char *> acts[] = {
        {cbAccept, "is_act_accept", "Акт приемки уже имеется!"}, {cbRelease, "is_act_release", "Акт реализации уже имеется!"}};
    for (const auto &[box, column, message] : acts)
        if (box->isChecked()
            && xp::sqlInt(xp::format(QStringLiteral("select count(*) as cnt from order_okr_phases_docs od where (od.idorder = %d) "
                                                    "and (od.id <> %d)  and (od.%s = true)"),
                                     {Order->KeyValue(), id, QString::fromLatin1(column)}))
                   > 0)
            return refuse(box, QString::fromUtf8(message));
    return true;
}

// Saves the row through the base class and then the work and phase, which the bound editors do not
// cover.
void TxpOrderPhasesDocEditForm::SaveData()
{
    Accepted = true;
    // The document and its order and phase: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        TxpEditForm::SaveData();
        // The id is read after the base save, so the update addresses the row just saved; without
        // a positive id there is no row to update.
        const qint32 id = qint32(xp::varToInt64(ID));
        if (id <= 0)
            return;
        // No selection counts as 0, and keys below 1 are written as null. Work 5 without a phase
        // gives "idorder=5, id_order_okr_phase = null".
        const qint64 phase = OrderPhase->currentIndex() >= 0 ? GetSelectedKey(OrderPhase, 0) : 0;
        dataModule().ExecuteSQL(xp::format(QStringLiteral("update order_okr_phases_docs set idorder=%s, id_order_okr_phase = %s  "
                                                          "where id = %d"),
                                           {Order->KeyValue() < 1 ? QStringLiteral("null") : QString::number(Order->KeyValue()),
                                            phase < 1 ? QStringLiteral("null") : QString::number(phase), id}));
    });
}

// An empty result means that no row is focused; the save and view handlers stop on it.
QString TxpOrderPhasesDocEditForm::focusedFile() const
{
    TcxTreeListNode *n = FileList->GetFocusedNode();
    return n ? n->getValue(FileNameColumn->ItemIndex()).toString() : QString();
}

// Uploads one local file into the document's folder under its own base name, without waiting for
// the form to be saved.
void TxpOrderPhasesDocEditForm::btnAddFileClick()
{
    QFileDialog dialog(this, QStringLiteral("Выберите файл"));
    dialog.setNameFilters(xp::filterToNameFilters(kPdfFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString local = xp::runFileDialog(dialog);
    if (local.isEmpty() || !CheckUploadFileSize(local))
        return;
    const QString name = QFileInfo(local).fileName();
    // The name is compared with the rows already shown, case included. A match asks before
    // overwriting and later prevents a second row for the same file.
    bool listed = false;
    for (TcxTreeListNode *n = FileList->GetFirstNode(); n; n = n->GetNextSibling())
        listed = listed || n->getValue(FileNameColumn->ItemIndex()).toString() == name;
    if (listed && !ConfirmYesNo(QStringLiteral("Данный файл существует на сервере. Перезаписать?")))
        return;
    // The row is added after the upload, so an upload that throws leaves the list as it was.
    dataModule().qdmConnection()->UploadFile(local, Folder() + name, false, nullptr);
    if (!listed)
        FileList->Add()->setValue(FileNameColumn->ItemIndex(), name);
    FileList->UpdateView();
}

void TxpOrderPhasesDocEditForm::btnDeleteFileClick()
{
    TcxTreeListNode *n = FileList->GetFocusedNode();
    if (!n || !ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить файл?")))
        return;
    // The server file goes first and the row after it: if the removal throws, the file is still
    // listed.
    dataModule().qdmConnection()->RemoveFile(Folder() + n->getValue(FileNameColumn->ItemIndex()).toString());
    n->Delete();
    FileList->UpdateView();
}

void TxpOrderPhasesDocEditForm::btnSaveFileClick()
{
    const QString name = focusedFile();
    if (name.isEmpty())
        return;
    QFileDialog dialog(this, QStringLiteral("Сохранить файл"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(xp::filterToNameFilters(kPdfFilter));
    dialog.selectFile(name);
    const QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return;
    dataModule().DownloadFile(Folder() + name, target);
}

void TxpOrderPhasesDocEditForm::btnViewFileClick()
{
    const QString name = focusedFile();
    if (name.isEmpty())
        return;
    // Checked before anything is downloaded, since a file type without an associated application
    // could not be opened anyway.
    if (!xp::hasAssociation(QFileInfo(name).suffix())) {
        ShowWarning(QStringLiteral("Файлу \"") + name + QStringLiteral("\" не сопоставлено ни одно приложение. Открытие невозможно."));
        return;
    }
    QString temp;
    if (!GetAppTempFolder(temp))
        return;
    // The viewer gets a copy in the temporary folder; changes made to that copy are not sent back
    // to the server.
    const QString local = QDir(temp).filePath(name);
    dataModule().DownloadFile(Folder() + name, local);
    xp::openDocument(local);
}

// A picker that opened this document closes with it.
void TxpOrderPhasesDocEditForm::DoClose()
{
    TxpEditForm::DoClose();
    if (auto *picker = qobject_cast<TxpLookupForm *>(Owner()))
        picker->close();
}
