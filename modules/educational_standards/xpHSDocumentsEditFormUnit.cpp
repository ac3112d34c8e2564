/*
 * Edits one row of f_doc_hs on two tabs: its fields, and the scans kept in a folder named after
 * its key. NewData or LoadData sets DocumentKey before the scan folder and the direction rows are
 * looked up through it. ApplyDocumentType then fits captions and visible controls to the document
 * type, and runs again when the type changes. Training directions are changed in the database at
 * once through EditDirection and DirDeleteButtonClick, while the document's own fields wait for
 * ValidateData and SaveData.
 */
#include "xpHSDocumentsEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "FloatText.h"
#include "RecordSaveRollback.h"
#include "Format.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpHSDocsAndTrainDirLinkEditFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "Clock.h"

#include <QDate>
#include <QPainter>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds the scan folder of a document: key 42 gives HSDocuments\42\. MatchRecordPath parses this
// same shape, so the two must change together.
QString hsFolder(qint32 Key)
{
    return QStringLiteral("HSDocuments\\%1\\").arg(Key);
}

// Where is a bare condition without the keyword, such as l.f_doc_hs = 42 for the rows of one
// document or l.l_doc_hs_train_dir = 7 for a single row. Left joins keep a link whose level or
// direction is not found, with the missing parts blank.
QString hsDirectionsSql(const QString &Where)
{
    return QStringLiteral("SELECT l.l_doc_hs_train_dir AS id, ps.name AS level, concat(td.training_index, ' ', "
                          "td.training_direct)::character varying(150) AS direction, l.period \r\n"
                          "FROM l_doc_hs_train_dir l LEFT JOIN preparation_structure ps ON ps.ps_id = l.f_preparation_structure \r\n"
                          "LEFT JOIN training_directions td ON td.training_direct_id = l.f_training_directions \r\nWHERE ")
           + Where + QStringLiteral(" ORDER BY td.training_index");
}

// The period in the program's notation (decimal comma).
QString hsPeriodText(TField *Period)
{
    // A null period gives an empty cell, which keeps it apart from a real 0.
    return Period->IsNull() ? QString() : xp::floatToStr(Period->AsFloat());
}

} // namespace

TxpHSDocumentsEditForm::TxpHSDocumentsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpHSDocumentsEditForm"));
    setWindowTitle(QStringLiteral("Лицензии, уставы и др. документы"));
    Table->SetTableName(QStringLiteral("f_doc_hs"));
    Table->KeyField = QStringLiteral("f_doc_hs");
    resize(760, 620);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    root->addWidget(PageControl);
    using namespace xp::record_form;
    tsMain = AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    tsScans = AddPage(PageControl, "tsScans", QStringLiteral("Сканы документов"));
    m_types = std::make_unique<TqdmQuery>();
    m_types->ReadOnly = true;
    m_types->SetSQL(QStringLiteral("select id, title::character varying(254) as title from f_doc_hs_types order by sorting"));
    auto *types = new TDataSource(this);
    types->SetDataSet(m_types.get());

    auto *g = new QGridLayout(tsMain);
    int row = 0;
    // Like AddRow, but hands the label back, because ApplyDocumentType later rewords or hides it.
    auto labelled = [&](QLabel *&Label, const QString &Caption, QWidget *Editor) {
        Label = new QLabel(Caption, tsMain);
        g->addWidget(Label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        g->addWidget(Editor, row++, 1);
    };
    TypeDocName_cxDBComboBox = DBLookup(tsMain, DataSource, "TypeDocName_cxDBComboBox", "c_type_doc", types, QStringLiteral("id"),
                                        QStringLiteral("title"));
    AddRow(g, row, tsMain, QStringLiteral("Тип документа"), TypeDocName_cxDBComboBox);
    NameEdit = DBText(tsMain, DataSource, "NameEdit", "name", 100);
    AddRow(g, row, tsMain, QStringLiteral("Название"), NameEdit);
    NumEdit = DBText(tsMain, DataSource, "NumEdit", "num", 40);
    labelled(NumLabel, QStringLiteral("Регистрационный номер"), NumEdit);
    DateEdit = new TcxRxDBDateEdit(tsMain);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->SetDataSource(DataSource);
    DateEdit->SetDataField(QStringLiteral("date"));
    labelled(DateLabel, QStringLiteral("Дата регистрации"), DateEdit);
    NameOrgEdit = DBText(tsMain, DataSource, "NameOrgEdit", "name_org", 100);
    AddRow(g, row, tsMain, QStringLiteral("Организация, выдавшая документ"), NameOrgEdit);
    SeriaEdit = DBText(tsMain, DataSource, "SeriaEdit", "num_seria", 10);
    AddRow(g, row, tsMain, QStringLiteral("Серия"), SeriaEdit);
    SerNEdit = DBText(tsMain, DataSource, "SerNEdit", "num_ser_n", 30);
    AddRow(g, row, tsMain, QStringLiteral("Номер серии"), SerNEdit);
    auto *endBox = new QWidget(tsMain);
    auto *eh = new QHBoxLayout(endBox);
    eh->setContentsMargins(0, 0, 0, 0);
    EndlessRadioButton = new QRadioButton(QStringLiteral("бессрочно"), endBox);
    EndlessRadioButton->setObjectName(QStringLiteral("EndlessRadioButton"));
    UntilRadioButton = new QRadioButton(QStringLiteral("до"), endBox);
    UntilRadioButton->setObjectName(QStringLiteral("UntilRadioButton"));
    DateEndEdit = new TcxRxDBDateEdit(endBox);
    DateEndEdit->setObjectName(QStringLiteral("DateEndEdit"));
    DateEndEdit->SetDataSource(DataSource);
    DateEndEdit->SetDataField(QStringLiteral("date_end"));
    eh->addWidget(EndlessRadioButton);
    eh->addWidget(UntilRadioButton);
    eh->addWidget(DateEndEdit);
    eh->addStretch(1);
    labelled(EndLabel, QStringLiteral("Срок лицензии"), endBox);
    // Not bound to DataSource: LoadData and NewData set the index and SaveData turns it back into
    // stat, so the item order is part of the stored meaning (index 0 is stat 1, index 1 is stat
    // 0).
    StatusCombo = new TcxComboBox(tsMain);
    StatusCombo->setObjectName(QStringLiteral("StatusCombo"));
    StatusCombo->setStyle(TComboBoxStyle::csDropDownList);
    StatusCombo->addItems({QStringLiteral("Действует"), QStringLiteral("Закрыт")});
    AddRow(g, row, tsMain, QStringLiteral("Статус"), StatusCombo);
    ReasonMemo = DBMemo(tsMain, DataSource, "ReasonMemo", "reason_lic");
    labelled(ReasonLabel, QStringLiteral("Лицензия предоставлена на основании решения"), ReasonMemo);
    DirLabel = new QLabel(QStringLiteral("Направления подготовки (специальности)"), tsMain);
    g->addWidget(DirLabel, row++, 0, 1, 2);
    DirHint = new QLabel(QStringLiteral("Направления подготовки будут доступны\nдля редактирования после сохранения\n"
                                        "документа и повторного его открытия..."),
                         tsMain);
    DirHint->setObjectName(QStringLiteral("DirHint"));
    g->addWidget(DirHint, row++, 0, 1, 2);
    DirGrid = new TcxTreeList(tsMain);
    DirGrid->setObjectName(QStringLiteral("DirGrid"));
    xp::addTreeListColumn(DirGrid, "id_Column", QString(), "Integer", 40, false);
    xp::addTreeListColumn(DirGrid, "EducProgLevColumn", QStringLiteral("Уровень образовательной программы"), "String", 220);
    xp::addTreeListColumn(DirGrid, "PrepDirectColumn", QStringLiteral("Направление подготовки (специальность)"), "String", 320);
    xp::addTreeListColumn(DirGrid, "UsingPeriodColumn", QStringLiteral("Срок освоения (лет)"), "String", 100);
    DirGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    // The columns are added and the handler is set before loaded(), since DirGridLoaded looks the
    // columns up by name.
    DirGrid->setOnLoaded([this](QObject *) { DirGridLoaded(); });
    DirGrid->loaded();
    g->addWidget(DirGrid, row++, 0, 1, 2);
    auto *bh = new QHBoxLayout;
    auto button = [&](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(tsMain);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        B->setAutoDefault(false);
        bh->addWidget(B);
    };
    button(DirAddButton, "DirAddButton", QStringLiteral("Добавить"));
    button(DirEditButton, "DirEditButton", QStringLiteral("Изменить"));
    button(DirDeleteButton, "DirDeleteButton", QStringLiteral("Удалить"));
    bh->addStretch(1);
    g->addLayout(bh, row++, 0, 1, 2);
    Files = new TxpFilesFrame(tsScans);
    Files->setObjectName(QStringLiteral("Files"));
    (new QVBoxLayout(tsScans))->addWidget(Files);

    // Makes a click slot that runs a member handler through Guard under the handler's name. Name
    // is captured as a pointer, so it has to be a string literal or something else that outlives
    // the form.
    auto guard = [this](const char *Name, void (TxpHSDocumentsEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(DirAddButton, &QAbstractButton::clicked, this, guard("DirAddButtonClick", &TxpHSDocumentsEditForm::DirAddButtonClick));
    connect(DirEditButton, &QAbstractButton::clicked, this, guard("DirEditButtonClick", &TxpHSDocumentsEditForm::DirEditButtonClick));
    connect(DirDeleteButton, &QAbstractButton::clicked, this,
            guard("DirDeleteButtonClick", &TxpHSDocumentsEditForm::DirDeleteButtonClick));
    // Switching the pair toggles both buttons, one off and one on; the On test lets the handler
    // run for the one just chosen.
    connect(EndlessRadioButton, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            Guard(QStringLiteral("EndlessRadioButtonChange"), [this] { EndlessRadioButtonChange(); });
    });
    connect(UntilRadioButton, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            Guard(QStringLiteral("UntilRadioButtonChange"), [this] { UntilRadioButtonChange(); });
    });
    TypeDocName_cxDBComboBox->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("TypeDocName_cxDBComboBoxcxComboBoxPropertiesChange"),
              [this] { TypeDocName_cxDBComboBoxcxComboBoxPropertiesChange(); });
    });
    DirGrid->setOnFocusedNodeChanged(
        [this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) { Guard(QStringLiteral("DirGridClick"), [this] { DirGridClick(); }); });
    DirGrid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("DirGridDblClick"), [this] { DirGridDblClick(); }); });
    DirGrid->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &Done) {
        Guard(QStringLiteral("DirGridCustomDrawDataCell"), [&] { DirGridCustomDrawDataCell(Canvas, Info, Done); });
    });
    // Comes last because the overrides of this class use the queries and editors set up above.
    FinishCreate();
}

TxpHSDocumentsEditForm::~TxpHSDocumentsEditForm() = default;

int TxpHSDocumentsEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^HSDocuments\\\\(\\d+)\\\\$"), Path);
}

void TxpHSDocumentsEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    m_types->SetConnection(dataModule().qdmConnection());
    m_types->Open();
    for (QWidget *w : {static_cast<QWidget *>(DateEndEdit), static_cast<QWidget *>(ReasonLabel), static_cast<QWidget *>(ReasonMemo),
                       static_cast<QWidget *>(DirLabel), static_cast<QWidget *>(DirGrid), static_cast<QWidget *>(DirAddButton),
                       static_cast<QWidget *>(DirEditButton), static_cast<QWidget *>(DirDeleteButton),
                       static_cast<QWidget *>(DateEdit)})
        w->setEnabled(true);
    PageControl->setCurrentWidget(tsMain);
}

// The names must match those given to addTreeListColumn in the constructor; the pointers are then
// used to index the cells in LoadDirections and EditDirection.
void TxpHSDocumentsEditForm::DirGridLoaded()
{
    id_Column = DirGrid->ColumnByName(QStringLiteral("id_Column"));
    EducProgLevColumn = DirGrid->ColumnByName(QStringLiteral("EducProgLevColumn"));
    PrepDirectColumn = DirGrid->ColumnByName(QStringLiteral("PrepDirectColumn"));
    UsingPeriodColumn = DirGrid->ColumnByName(QStringLiteral("UsingPeriodColumn"));
}

// A licence is type 1. A closed table, a missing field or a null type counts as no licence, so the
// method can be called before a type is chosen or the table is open.
bool TxpHSDocumentsEditForm::IsLicence() const
{
    TField *f = Table->Active() ? Table->FindField(QStringLiteral("c_type_doc")) : nullptr;
    return f && !f->IsNull() && f->AsInteger() == 1;
}

// Points the scans frame at the folder of Key, starting from a cleared frame. List false skips
// reading the contents: NewData passes it because a key just taken from the sequence has no scans
// yet, while LoadData passes true.
void TxpHSDocumentsEditForm::setFolder(qint32 Key, bool List)
{
    Files->Clear();
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(hsFolder(Key), true, TColor(0x80000005), 7);
    if (List)
        Files->LoadData();
    Files->SetEditable(true);
}

void TxpHSDocumentsEditForm::NewData()
{
    TxpEditForm::NewData();
    // The key is taken now, so that the scans uploaded before the save lie
    // in the folder of the record they belong to.
    QVariant key;
    dataModule().GetValueFromSQL(key, QStringLiteral("SELECT nextval('f_doc_hs_f_doc_hs_seq')"));
    DocumentKey = VarToIntDef(key, 0);
    if (!Table->ReadOnly) {
        Table->FieldByName(QStringLiteral("f_doc_hs"))->SetAsInteger(DocumentKey);
        Table->FieldByName(QStringLiteral("stat"))->SetAsInteger(1);
    }
    StatusCombo->setCurrentIndex(0);
    EndlessRadioButton->setChecked(true);
    EndlessRadioButtonChange();
    for (QWidget *w : {static_cast<QWidget *>(DirGrid), static_cast<QWidget *>(DirHint), static_cast<QWidget *>(DirAddButton),
                       static_cast<QWidget *>(DirEditButton), static_cast<QWidget *>(DirDeleteButton)})
        w->setVisible(false);
    setFolder(DocumentKey, false);
    // Comes after the loop above and has the last word on visibility: once the type is a licence
    // it shows DirHint, while the grid and its buttons wait for a stored record.
    ApplyDocumentType();
}

void TxpHSDocumentsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    setWindowTitle(QStringLiteral("Изменение"));
    PageControl->setTabVisible(PageControl->indexOf(tsScans), true);
    TField *stat = Table->FieldByName(QStringLiteral("stat"));
    StatusCombo->setCurrentIndex(!stat->IsNull() && stat->AsInteger() == 1 ? 0 : 1);
    (Table->FieldByName(QStringLiteral("date_end"))->IsNull() ? EndlessRadioButton : UntilRadioButton)->setChecked(true);
    // Checking a radio button that is already checked emits no toggled signal, so the handler is
    // called directly; otherwise a date editor left visible could stay on screen.
    if (EndlessRadioButton->isChecked())
        EndlessRadioButtonChange();
    DocumentKey = qint32(xp::varToInt64(ID));
    ApplyDocumentType();
    // isHidden tells what ApplyDocumentType has just chosen even while the form itself is not on
    // screen, when isVisible would still be false. Documents that are not licences skip the query.
    if (!DirGrid->isHidden())
        LoadDirections();
    setFolder(DocumentKey, true);
}

void TxpHSDocumentsEditForm::TypeDocName_cxDBComboBoxcxComboBoxPropertiesChange()
{
    ApplyDocumentType();
}

// Fits the form to type and record state. A stored licence shows the direction grid; a new licence
// shows the hint in its place, because a link row refers to a document that is not in the table
// yet; other types show neither. It runs again when the type changes, so it sets visibility both
// ways instead of just hiding.
void TxpHSDocumentsEditForm::ApplyDocumentType()
{
    const bool licence = IsLicence();
    NumLabel->setText(licence ? QStringLiteral("Регистрационный номер") : QStringLiteral("Номер (регистрационный)"));
    DateLabel->setText(licence ? QStringLiteral("Дата регистрации") : QStringLiteral("Дата (регистрации)"));
    EndLabel->setText(licence ? QStringLiteral("Срок лицензии") : QStringLiteral("Срок действия документа"));
    for (QWidget *w : {static_cast<QWidget *>(ReasonLabel), static_cast<QWidget *>(ReasonMemo), static_cast<QWidget *>(DirLabel)})
        w->setVisible(licence);
    const bool stored = licence && !IsNewRecord();
    DirGrid->setVisible(stored);
    DirHint->setVisible(licence && IsNewRecord());
    // A read-only table still shows the grid, but without the buttons that change it.
    for (TAdvGlowButton *b : {DirAddButton, DirEditButton, DirDeleteButton})
        b->setVisible(stored && !Table->ReadOnly);
    if (stored)
        UpdateDirectionButtons();
}

// Hides the editor and leaves date_end in the table as it was. ValidateData ignores that value and
// SaveData clears it in the database.
void TxpHSDocumentsEditForm::EndlessRadioButtonChange()
{
    DateEndEdit->setVisible(false);
}

void TxpHSDocumentsEditForm::UntilRadioButtonChange()
{
    DateEndEdit->setVisible(true);
    // During loading the form may not be shown yet; focus moves when the button is picked on a
    // visible form.
    if (isVisible())
        DateEndEdit->setFocus();
}

// Checks required fields first, which refuse outright, then two date conflicts that the user may
// accept. The type comes first because it decides whether series and series number are required as
// well.
bool TxpHSDocumentsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // The main tab is brought up first, since a control on a tab that is not showing cannot take
    // the focus. Returning false lets a check warn and leave in one statement.
    auto refuse = [this](QWidget *Control, const QString &Text) {
        PageControl->setCurrentWidget(tsMain);
        ShowWarning(Text);
        if (Control)
            Control->setFocus();
        return false;
    };
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    if (field("c_type_doc")->IsNull())
        return refuse(TypeDocName_cxDBComboBox, QStringLiteral("Укажите тип документа."));
    if (field("name")->AsString().trimmed().isEmpty())
        return refuse(NameEdit, QStringLiteral("Заполните поле \"Название\"."));
    // Quotes the label as shown, because ApplyDocumentType words it differently for a licence.
    if (field("num")->AsString().trimmed().isEmpty())
        return refuse(NumEdit, QStringLiteral("Заполните поле \"") + NumLabel->text() + QStringLiteral("\"."));
    if (field("date")->IsNull())
        return refuse(DateEdit, QStringLiteral("Заполните поле \"") + DateLabel->text() + QStringLiteral("\"."));
    if (IsLicence()) {
        if (field("num_seria")->AsString().trimmed().isEmpty())
            return refuse(SeriaEdit, QStringLiteral("Заполните поле \"Серия\".\nОно обязательно для лицензии."));
        if (field("num_ser_n")->AsString().trimmed().isEmpty())
            return refuse(SerNEdit, QStringLiteral("Заполните поле \"Номер серии\".\nОно обязательно для лицензии."));
    }
    const QDate start = field("date")->IsNull() ? QDate(1800, 1, 1) : field("date")->AsDateTime().date();
    // A date entered before the endless button was chosen is still in the field, so the radio
    // decides whether it counts.
    const bool hasEnd = !field("date_end")->IsNull() && UntilRadioButton->isChecked();
    const QDate end = hasEnd ? field("date_end")->AsDateTime().date() : QDate(2200, 1, 1);
    // Whole days are compared: an end one day before registration asks, an end on the same day
    // does not. Answering yes goes on to the next check.
    if (hasEnd && end < start) {
        const QString question = IsLicence() ? QStringLiteral("Дата регистрации лицензии позднее срока окончания\n"
                                                              "действия документа. Сохранить в таком виде?")
                                             : QStringLiteral("Дата (регистрации) документа позднее срока окончания\n"
                                                              "действия документа. Сохранить в таком виде?");
        if (!ConfirmYesNo(question)) {
            DateEdit->setFocus();
            return false;
        }
    }
    // Asked for a document marked as in force whose last day has passed; one that ends today is
    // not yet expired, and one marked closed is not questioned.
    if (hasEnd && end < xp::today() && StatusCombo->currentIndex() == 0
        && !ConfirmYesNo(QStringLiteral("Статус у документа \"Действует\", хотя срок окончания\n"
                                        "действия документа истек. Сохранить в таком виде?"))) {
        StatusCombo->setFocus();
        return false;
    }
    return true;
}

// Stores the record and its cleared dates in one transaction, and on failure restores the form and
// passes the exception on. A read-only table takes the short path to the base save without a
// transaction.
void TxpHSDocumentsEditForm::SaveData()
{
    const bool ro = Table->ReadOnly;
    if (!ro) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("stat"))->SetAsInteger(StatusCombo->currentIndex() == 0 ? 1 : 0);
    }
    Accepted = true;
    const bool endless = EndlessRadioButton->isChecked() || Table->FieldByName(QStringLiteral("date_end"))->IsNull();
    const bool noDate = Table->FieldByName(QStringLiteral("date"))->IsNull();
    if (ro) {
        TxpEditForm::SaveData();
        return;
    }
    // The cleared dates go with the record: a failure leaves neither stored
    // and the form as typed.
    const bool wasNew = IsNewRecord();
    // Kept from before the attempt, with 0 for a new record, so that a failed save can be undone
    // to this state.
    const qint64 storedKey = wasNew ? 0 : xp::varToInt64(ID);
    // Brings values still pending in the editors into the record, so the snapshot below holds what
    // the user typed.
    Table->UpdateRecord();
    const QVariantList values = xp::record_form::FieldValues(*Table);
    try {
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        const QString key = QString::number(xp::varToInt64(ID));
        if (endless)
            dataModule().ExecuteSQL(QStringLiteral("UPDATE f_doc_hs SET date_end = NULL WHERE f_doc_hs = ") + key);
        if (noDate)
            dataModule().ExecuteSQL(QStringLiteral("UPDATE f_doc_hs SET date = NULL WHERE f_doc_hs = ") + key);
        transaction.Commit();
    } catch (...) {
        // By now the transaction object is gone, destroyed while the exception left the try block,
        // so the form is restored outside it.
        Accepted = false;
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, storedKey, values);
        throw;
    }
}

// Rebuilds the grid from the database for DocumentKey, which must be set beforehand. Ends with
// UpdateDirectionButtons, because the rows and the focused row may have changed.
void TxpHSDocumentsEditForm::LoadDirections()
{
    DirGrid->Clear();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(hsDirectionsSql(QStringLiteral("l.f_doc_hs = ") + QString::number(DocumentKey)));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = DirGrid->Add();
        n->setValue(id_Column->ItemIndex(), q->FieldByName(QStringLiteral("id"))->AsInteger());
        n->setValue(EducProgLevColumn->ItemIndex(), q->FieldByName(QStringLiteral("level"))->AsString());
        n->setValue(PrepDirectColumn->ItemIndex(), q->FieldByName(QStringLiteral("direction"))->AsString());
        n->setValue(UsingPeriodColumn->ItemIndex(), hsPeriodText(q->FieldByName(QStringLiteral("period"))));
    }
    UpdateDirectionButtons();
}

// Keeps the controls in step with the grid. While there is at least one direction the type is
// locked, as directions are shown for licences alone; deleting the last row frees it again unless
// the table is read-only.
void TxpHSDocumentsEditForm::UpdateDirectionButtons()
{
    const bool linked = DirGrid->GetFirstNode() != nullptr;
    TypeDocName_cxDBComboBox->SetReadOnly(linked || Table->ReadOnly);
    TypeDocName_cxDBComboBox->setToolTip(linked ? QStringLiteral("Тип документа нельзя поменять, пока задано хотя бы ") : QString());
    const bool focused = DirGrid->GetFocusedNode() != nullptr;
    DirEditButton->setEnabled(focused);
    DirDeleteButton->setEnabled(focused);
}

// Opens the link form for one direction, with Link 0 for a new one, and copies the saved result
// into the grid. The row is read back by its key, because the grid shows names joined from other
// tables, while the link row holds ids.
void TxpHSDocumentsEditForm::EditDirection(qint32 Link)
{
    auto form = std::make_unique<TxpHSDocsAndTrainDirLinkEditForm>(this);
    form->ID = QVariant(Link);
    form->DocumentId = DocumentKey;
    if (form->ShowModal() != mrOk)
        return;
    const qint32 key = qint32(xp::varToInt64(form->ID));
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(hsDirectionsSql(QStringLiteral("l.l_doc_hs_train_dir = ") + QString::number(key)));
    if (q->Eof())
        return;
    // The form is modal, so the focused row is still the one the edit started from. A new row is
    // added without sorting; the order by training_index returns at the next LoadDirections.
    TcxTreeListNode *n = Link == 0 ? DirGrid->Add() : DirGrid->GetFocusedNode();
    if (!n)
        return;
    n->setValue(id_Column->ItemIndex(), key);
    n->setValue(EducProgLevColumn->ItemIndex(), q->FieldByName(QStringLiteral("level"))->AsString());
    n->setValue(PrepDirectColumn->ItemIndex(), q->FieldByName(QStringLiteral("direction"))->AsString());
    n->setValue(UsingPeriodColumn->ItemIndex(), hsPeriodText(q->FieldByName(QStringLiteral("period"))));
    DirGrid->SetFocusedNode(n);
}

void TxpHSDocumentsEditForm::DirAddButtonClick()
{
    EditDirection(0);
    UpdateDirectionButtons();
}

void TxpHSDocumentsEditForm::DirEditButtonClick()
{
    if (TcxTreeListNode *n = DirGrid->GetFocusedNode())
        EditDirection(n->getValue(id_Column->ItemIndex()).toInt());
    UpdateDirectionButtons();
}

// Sets brush and pen for the cell and leaves the last argument alone. The focused cell is tested
// first, because it can be selected too and has to stand out from the rest of the selection.
void TxpHSDocumentsEditForm::DirGridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (!ViewInfo || !ViewInfo->Node)
        return;
    if (ViewInfo->Node == DirGrid->GetFocusedNode() && ViewInfo->Column == DirGrid->GetFocusedColumn()) {
        Canvas.setBrush(QColor(171, 202, 239));
        Canvas.setPen(palette().color(QPalette::WindowText));
    } else if (ViewInfo->Selected) {
        Canvas.setBrush(QColor(201, 221, 254));
        Canvas.setPen(palette().color(QPalette::WindowText));
    }
}

void TxpHSDocumentsEditForm::DirGridDblClick()
{
    // In a read-only form the button is hidden but may be enabled, and with no row focused it is
    // disabled, so both tests are needed for a double click to follow the button.
    if (DirEditButton->isEnabled() && !DirEditButton->isHidden())
        DirEditButtonClick();
}

// Deletes the link in the database at once, independent of SaveData on the document.
void TxpHSDocumentsEditForm::DirDeleteButtonClick()
{
    TcxTreeListNode *n = DirGrid->GetFocusedNode();
    if (n && ConfirmYesNo(QStringLiteral("Удалить запись?"))) {
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM l_doc_hs_train_dir WHERE l_doc_hs_train_dir = ")
                                + QString::number(n->getValue(id_Column->ItemIndex()).toInt()));
        // The node goes after the SQL, so if the statement throws the row stays in the grid.
        n->Delete();
    }
    DirGrid->update();
    UpdateDirectionButtons();
}
