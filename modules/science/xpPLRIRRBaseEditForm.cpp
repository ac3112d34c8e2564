/*
 * Drives the edit form of a yearly plan whose table, tabs and SQL texts come from a scheme handed
 * to the constructor. LoadData fills the head and signature blocks from the table and runs the SQL
 * that sets up a working copy per section. Row commands then change the copy of the section on
 * screen and mark its tab, and SaveData writes back just the marked sections. One grid serves all
 * section tabs and is moved to whichever is opened. The stored status decides whether the plan can
 * be edited. A free function at the end prepares the data for printing.
 */
#include "xpPLRIRRBaseEditForm.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "DateFormat.h"
#include "Field.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "ScienceSignedRecord.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "report_frames/xpReportSectionSelectorFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpPLRIRRRowEditForm.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

// The scheme is moved into m_scheme, so the body reads that member and not the parameter. The
// table name and key must be set before buildUi(), and FinishCreate() comes last because it
// completes the deferred base creation once the controls exist.
TxpPLRIRRBaseEditForm::TxpPLRIRRBaseEditForm(QObject *Owner, TPLRIRRScheme Scheme)
    : TxpEditForm(Owner, TDeferredCreate{}), m_scheme(std::move(Scheme))
{
    Table->SetTableName(m_scheme.Table);
    Table->KeyField = m_scheme.KeyField;
    buildUi();
    FinishCreate();
}

TxpPLRIRRBaseEditForm::~TxpPLRIRRBaseEditForm() = default;

// Runs Handler inside Guard under the given name. The lambda keeps the bare pointer Name and reads
// it on each click, so callers must pass text that lives as long as the form, such as a string
// literal.
void TxpPLRIRRBaseEditForm::guardedClick(TAdvGlowButton *Button, const char *Name, std::function<void()> Handler)
{
    connect(Button, &QPushButton::clicked, this, [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); });
}

// Builds the pages first, then the grid, then the buttons, and makes the connections at the end,
// when every control they name exists.
void TxpPLRIRRBaseEditForm::buildUi()
{
    using namespace xp::record_form;
    setWindowTitle(m_scheme.Caption);
    resize(780, 640);
    pcMain = xp::science::CreateRecordPages(ClientPanel);
    tsMain = AddPage(pcMain, "tsMain", QStringLiteral("Главная"));
    for (int i = 0; i < m_scheme.TabCaptions.size(); ++i) {
        // Page 0 is tsMain, so the first section tab (i = 0) is page 1 and gets the object name
        // TabSheet2.
        const QByteArray name = "TabSheet" + QByteArray::number(i + 2);
        QWidget *tab = AddPage(pcMain, name.constData(), m_scheme.TabCaptions[i]);
        auto *l = new QVBoxLayout(tab);
        l->setContentsMargins(2, 2, 2, 2);
        // The dynamic property "Tag" is the section's change mark: 0 means untouched, 1 means that
        // its working copy has edits to write back.
        tab->setProperty("Tag", 0);
        SectionTabs << tab;
        // Section tabs stay hidden until BuildWorkingCopies() has run the SQL for their working
        // copies.
        pcMain->setTabVisible(i + 1, false);
    }
    buildHead();

    // The panel with the grid and its buttons starts on the first section tab, or on the main page
    // if the scheme has no sections. pcMainChange() moves it later.
    pTable = new QWidget(SectionTabs.value(0, tsMain));
    pTable->setObjectName(QStringLiteral("pTable"));
    auto *tl = new QVBoxLayout(pTable);
    tl->setContentsMargins(0, 0, 0, 0);
    DataGrid = new TDBGridEh(pTable);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    SetupListGrid(DataGrid);
    DataGrid->setReadOnly(true);
    DataGrid->setMultiSelect(true);
    tl->addWidget(DataGrid);
    if (!SectionTabs.isEmpty())
        SectionTabs[0]->layout()->addWidget(pTable);
    // Feeds the single grid for all sections. The query is put together on each request from
    // ActiveSection(), so the same source shows another working copy after a page change. Sorting
    // by num is what lets MoveRow() treat adjacent records as neighbours in the numbering.
    m_rows = std::make_unique<TxpGridEhDataSourse>(this, DataGrid);
    m_rows->ShowIndicator = false;
    m_rows->SetKeyField(m_scheme.ItemKey);
    m_rows->OnLoadLayout = [](QObject *, bool &Load) { Load = false; };
    m_rows->OnGetSQL = [this](QObject *, QString &SQL) {
        SQL = QStringLiteral("SELECT ") + m_scheme.GridColumns + QStringLiteral(" FROM ") + CopyName(ActiveSection())
              + QStringLiteral(" ORDER BY num");
    };

    // The section buttons stand over the grid, so they show on the section tabs only.
    auto *buttons = new QHBoxLayout;
    tl->insertLayout(0, buttons);
    AddButton = xp::science::SmallButton(pTable, "AddButton", QStringLiteral("Добавить"));
    EditButton = xp::science::SmallButton(pTable, "EditButton", QStringLiteral("Изменить"));
    DeleteButton = xp::science::SmallButton(pTable, "DeleteButton", QStringLiteral("Удалить"));
    CheckDoneButton = xp::science::SmallButton(pTable, "CheckDoneButton", QStringLiteral("Выполнено"));
    UncheckDoneButton = xp::science::SmallButton(pTable, "UncheckDoneButton", QStringLiteral("Не выполнено"));
    UpButton = xp::science::SmallButton(pTable, "UpButton", QStringLiteral("▲"), QStringLiteral("Вверх"));
    DownButton = xp::science::SmallButton(pTable, "DownButton", QStringLiteral("▼"), QStringLiteral("Вниз"));
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CheckDoneButton, UncheckDoneButton, UpButton, DownButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    PrintButton = xp::science::SmallButton(BottomPanel, "PrintButton", QStringLiteral("Печать"));
    // Despite its name this button reloads the plan and drops unsaved edits, as its caption says.
    // Leaving the form is the job of CancelButton, which is captioned to match.
    CloseButton = xp::science::SmallButton(BottomPanel, "CloseButton", QStringLiteral("Вернуть"));
    CancelButton->setText(QStringLiteral("Закрыть"));
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, PrintButton);
        // The position is looked up after PrintButton has gone in at 0, so CloseButton lands
        // directly before CancelButton.
        bottom->insertWidget(bottom->indexOf(CancelButton), CloseButton);
    }
    for (TAdvGlowButton *b : {UpButton, DownButton})
        b->setFixedWidth(32);
    // PrintButton appears once LoadData() has a stored plan to print, the others when
    // pcMainChange() finds a section page open.
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CheckDoneButton, UncheckDoneButton, UpButton, DownButton, PrintButton})
        b->setVisible(false);

    guardedClick(AddButton, "AddButtonClick", [this] { AddButtonClick(); });
    guardedClick(EditButton, "EditButtonClick", [this] { EditButtonClick(); });
    guardedClick(DeleteButton, "DeleteButtonClick", [this] { DeleteButtonClick(); });
    guardedClick(CheckDoneButton, "CheckDoneButtonClick", [this] { CheckDoneButtonClick(); });
    guardedClick(UncheckDoneButton, "UncheckDoneButtonClick", [this] { UncheckDoneButtonClick(); });
    guardedClick(UpButton, "UpButtonClick", [this] { UpButtonClick(); });
    guardedClick(DownButton, "DownButtonClick", [this] { DownButtonClick(); });
    guardedClick(PrintButton, "PrintButtonClick", [this] { PrintButtonClick(); });
    guardedClick(CloseButton, "CloseButtonClick", [this] { CloseButtonClick(); });
    guardedClick(sbScanUpload, "sbScanUploadClick", [this] { sbScanUploadClick(); });
    guardedClick(sbScanDownload, "sbScanDownloadClick", [this] { sbScanDownloadClick(); });
    guardedClick(sbScanDelete, "sbScanDeleteClick", [this] { sbScanDeleteClick(); });
    // Guard names for the three signature blocks. Index n - 1 belongs to block n, in the same
    // order as GetSignBlock().
    const char *const change[] = {"cxApproveChange", "cxAgreeChange", "cxSignChange"};
    const char *const pos[] = {"sbApprovePosClick", "sbAgreePosClick", "sbSignPosClick"};
    const char *const fio[] = {"sbApproveFIOClick", "sbAgreeFIOClick", "sbSignFIOClick"};
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        const char *name = change[n - 1];
        // toggled also fires when code sets the check box, so LoadData() has to block the signal
        // while it fills the form. Otherwise loading would mark the plan as changed.
        connect(b.Check, &QCheckBox::toggled, this, [this, n, name] {
            Guard(QString::fromLatin1(name), [this, n] {
                UpdateSignBlock(n);
                MarkChanged();
            });
        });
        guardedClick(b.PositionButton, pos[n - 1], [this, n] { SelectSignPosition(n); });
        guardedClick(b.NameButton, fio[n - 1], [this, n] { SelectSignPerson(n); });
        for (QLineEdit *e : {b.Position, b.Name})
            connect(e, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    }
    // The mirroring of the two dates listens to textChanged, which also reports text set by code.
    // Marking the form as changed listens to textEdited, which Qt emits for the user's typing
    // only, so loading a record does not count as an edit.
    connect(cxDate, &QLineEdit::textChanged, this, [this] { Guard(QStringLiteral("cxDateChange"), [this] { cxDateChange(); }); });
    connect(Approve.Date, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("cxApproveDateChange"), [this] { cxApproveDateChange(); }); });
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{cxDate, Approve.Date, Agree.Date, Sign.Date, cxYear, cxTitle})
        connect(e, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    connect(cxStatus, &QComboBox::activated, this, [this] { MarkChanged(); });
    // Connected after the pages were added, because adding the first page already changes the
    // current index and pcMainChange() needs the grid and m_rows.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { Guard(QStringLiteral("pcMainChange"), [this] { pcMainChange(); }); });
}

// Creates the controls of one signature block and stores them in its TSignBlock. Prefix forms the
// object names: "Approve" gives cxApprove, lApprovePos, sbApproveFIO and so on.
void TxpPLRIRRBaseEditForm::buildSignBlock(int Block, const char *Prefix, const QString &Caption, QGridLayout *Grid, int Row)
{
    using namespace xp::record_form;
    TSignBlock &b = GetSignBlock(Block);
    const QByteArray p(Prefix);
    b.Check = new QCheckBox(Caption, SignPanel);
    b.Check->setObjectName(QString::fromLatin1("cx" + p));
    b.PositionLabel = Label(SignPanel, ("l" + p + "Pos").constData(), QStringLiteral("Должность"));
    b.Position = new TcxTextEdit(SignPanel);
    b.Position->setObjectName(QString::fromLatin1("cx" + p + "Pos"));
    b.PositionButton = xp::science::SmallButton(SignPanel, ("sb" + p + "Pos").constData(), QStringLiteral("..."));
    b.NameLabel = Label(SignPanel, ("l" + p + "FIO").constData(), QStringLiteral("ФИО"));
    b.Name = new TcxTextEdit(SignPanel);
    b.Name->setObjectName(QString::fromLatin1("cx" + p + "FIO"));
    b.NameButton = xp::science::SmallButton(SignPanel, ("sb" + p + "FIO").constData(), QStringLiteral("..."));
    b.DateLabel = Label(SignPanel, ("l" + p + "Date").constData(), QStringLiteral("Дата"));
    b.Date = new TcxDateEdit(SignPanel);
    b.Date->setObjectName(QString::fromLatin1("cx" + p + "Date"));
    for (TAdvGlowButton *button : {b.PositionButton, b.NameButton})
        button->setFixedWidth(28);
    for (QLabel *l : {b.PositionLabel, b.NameLabel, b.DateLabel})
        l->setBuddy(l == b.PositionLabel ? static_cast<QWidget *>(b.Position) : l == b.NameLabel ? b.Name : b.Date);
    xp::science::PlaceSignBlock(Grid, b, Row);
    // The block starts disabled. UpdateSignBlock() sets the state again after a load and at each
    // toggle of the check box.
    for (QWidget *w : b.Controls())
        w->setEnabled(false);
}

void TxpPLRIRRBaseEditForm::buildHead()
{
    using namespace xp::record_form;
    auto *main = new QVBoxLayout(tsMain);
    HeadPanel = new QWidget(tsMain);
    HeadPanel->setObjectName(QStringLiteral("HeadPanel"));
    auto *head = new QGridLayout(HeadPanel);
    head->setContentsMargins(0, 0, 0, 0);
    head->setColumnStretch(1, 1);
    main->addWidget(HeadPanel);
    int row = 0;
    cxYear = new TcxTextEdit(HeadPanel);
    cxYear->setObjectName(QStringLiteral("cxYear"));
    cxYear->setMaxLength(4);
    // The validator and the length limit keep out letters and a fifth digit while typing. They
    // still let through short input such as "25", which ValidateData() rejects on saving.
    cxYear->setValidator(new QIntValidator(0, 9999, cxYear));
    cxYear->setMaximumWidth(80);
    AddRow(head, row, HeadPanel, QStringLiteral("Год"), cxYear);
    cxTitle = new TcxTextEdit(HeadPanel);
    cxTitle->setObjectName(QStringLiteral("cxTitle"));
    cxTitle->setMaxLength(255);
    AddRow(head, row, HeadPanel, QStringLiteral("Название"), cxTitle);
    cxDate = new TcxDateEdit(HeadPanel);
    cxDate->setObjectName(QStringLiteral("cxDate"));
    lDate = Label(HeadPanel, "lDate", QStringLiteral("Дата подписания"));
    lDate->setBuddy(cxDate);
    head->addWidget(lDate, row, 0);
    head->addWidget(cxDate, row++, 1, Qt::AlignLeft);
    cxStatus = FixedListCombo(HeadPanel, "cxStatus");
    // The order is fixed: the stored status is the item index plus 1, so "Проект" is 1 and "Архив"
    // is 4. Load, save and validation all count on this.
    for (const char *s : {"Проект", "Готов", "Утверждён", "Архив"})
        cxStatus->addItem(QString::fromUtf8(s));
    cxStatus->setMaximumWidth(160);
    // Enabled by LoadData() only, so a new plan is saved with the first status.
    cxStatus->setEnabled(false);
    AddRow(head, row, HeadPanel, QStringLiteral("Статус"), cxStatus);
    auto *scanRow = new QHBoxLayout;
    cxScan = ReadOnlyText(HeadPanel, "cxScan");
    sbScanUpload = xp::science::SmallButton(HeadPanel, "sbScanUpload", QStringLiteral("Загрузить"), QStringLiteral("Загрузить файл на сервер"));
    sbScanDownload = xp::science::SmallButton(HeadPanel, "sbScanDownload", QStringLiteral("Открыть"), QStringLiteral("Открыть загруженный файл"));
    sbScanDelete = xp::science::SmallButton(HeadPanel, "sbScanDelete", QStringLiteral("Удалить"), QStringLiteral("Удалить загруженный файл"));
    scanRow->addWidget(cxScan, 1);
    for (QWidget *w : {sbScanUpload, sbScanDownload, sbScanDelete})
        scanRow->addWidget(w);
    lScan = Label(HeadPanel, "lScan", QStringLiteral("Подписанный документ"));
    lScan->setBuddy(cxScan);
    head->addWidget(lScan, row, 0);
    head->addLayout(scanRow, row++, 1);

    SignPanel = new QWidget(tsMain);
    SignPanel->setObjectName(QStringLiteral("SignPanel"));
    auto *sign = new QGridLayout(SignPanel);
    sign->setContentsMargins(0, 6, 0, 6);
    buildSignBlock(1, "Approve", QStringLiteral("Утверждено"), sign, 0);
    buildSignBlock(2, "Agree", QStringLiteral("Согласовано"), sign, 2);
    buildSignBlock(3, "Sign", QStringLiteral("Подписано"), sign, 4);
    sign->setColumnStretch(1, 1);
    sign->setColumnStretch(4, 1);
    main->addWidget(SignPanel);

    CommentPanel = new QWidget(tsMain);
    CommentPanel->setObjectName(QStringLiteral("CommentPanel"));
    auto *comment = new QVBoxLayout(CommentPanel);
    comment->setContentsMargins(0, 0, 0, 0);
    // The comment is bound to its field through DataSource. The other editors are unbound and are
    // copied by hand in LoadData() and SaveData().
    cxDBMemo1 = DBMemo(CommentPanel, DataSource, "cxDBMemo1", "comment");
    QLabel *lComment = Label(CommentPanel, "lComment", QStringLiteral("Комментарий (не выводится на печать)"));
    lComment->setBuddy(cxDBMemo1);
    comment->addWidget(lComment);
    comment->addWidget(cxDBMemo1, 1);
    main->addWidget(CommentPanel, 1);
}

// --- identity and rights

qint32 TxpPLRIRRBaseEditForm::PlanKey() const
{
    // Gives 0 for a plan that is not stored yet, so SQL and folder names built from it make sense
    // only for a saved record.
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

// Turns a page index into a section number. Section tabs start at page 1, so the two numbers
// agree; the main page and anything past the last tab give 0. With three sections, page 3 gives 3
// and page 4 gives 0.
int TxpPLRIRRBaseEditForm::SectionOfPage(int Page) const
{
    return Page >= 1 && Page <= m_scheme.TabCaptions.size() ? Page : 0;
}

// The reverse of SectionOfPage(), found by trying each page, so both stay in step if the mapping
// changes. An unknown section gives 0, the main page.
int TxpPLRIRRBaseEditForm::PageOfSection(int Section) const
{
    for (int p = 1; p <= m_scheme.TabCaptions.size(); ++p)
        if (SectionOfPage(p) == Section)
            return p;
    return 0;
}

// Puts the section number into the scheme's name pattern. The grid query, the row dialog and
// MoveRow() all get the table name here and so work on the same copy.
QString TxpPLRIRRBaseEditForm::CopyName(int Section) const
{
    return xp::format(m_scheme.CopyName, {Section});
}

// Reads the change mark of a page's tab. value() gives null for an index outside the list, so the
// main page (index -1) reports 0.
int TxpPLRIRRBaseEditForm::SectionChanged(int Page) const
{
    QWidget *tab = SectionTabs.value(Page - 1);
    return tab ? tab->property("Tag").toInt() : 0;
}

QString TxpPLRIRRBaseEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpPLRIRRBaseEditForm::GetAccessSection() const
{
    return m_scheme.AccessSection;
}

// For a read-only user the panels and row commands are disabled, while EditButton stays usable
// under the caption "Просмотр". EditButtonClick() tests that caption to open the row dialog for
// viewing.
void TxpPLRIRRBaseEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    if (!ReadOnly)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{HeadPanel, SignPanel, CommentPanel, AddButton, DeleteButton, CheckDoneButton,
                                                       UncheckDoneButton, UpButton, DownButton})
        w->setEnabled(false);
    // The scheme chooses whether saving and reverting vanish or are just greyed out.
    for (QWidget *w : std::initializer_list<QWidget *>{SaveButton, CloseButton}) {
        if (m_scheme.HideSaveWhenReadOnly)
            w->setVisible(false);
        else
            w->setEnabled(false);
    }
    EditButton->setText(QStringLiteral("Просмотр"));
}

// --- show, load, save

void TxpPLRIRRBaseEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    NullDates.clear();
}

void TxpPLRIRRBaseEditForm::FormShow()
{
    TxpEditForm::FormShow();
    pcMain->setCurrentWidget(tsMain);
}

void TxpPLRIRRBaseEditForm::resizeEvent(QResizeEvent *Event)
{
    TxpEditForm::resizeEvent(Event);
    Guard(QStringLiteral("FormResize"), [this] { FormResize(); });
}

void TxpPLRIRRBaseEditForm::FormResize()
{
    // The edits share what the form's width leaves them.
    const int w = std::max(0, (width() - 500) / 2);
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        b.Position->setMinimumWidth(w);
        b.Name->setMinimumWidth(w);
    }
}

// Resets what an earlier record may have left in the form, including the attached document.
// Sections are hidden, since their rows belong to a plan key that a new record does not have yet.
void TxpPLRIRRBaseEditForm::NewData()
{
    TxpEditForm::NewData();
    cxYear->setText(QString::number(xp::today().year()));
    cxStatus->setCurrentIndex(0);
    cxStatus->setEnabled(false);
    DocumentName.clear();
    DocumentChanged = false;
    FolderName.clear();
    cxScan->clear();
    for (int p = 1; p <= SectionTabs.size(); ++p)
        pcMain->setTabVisible(p, false);
}

void TxpPLRIRRBaseEditForm::showDate(TcxDateEdit *Edit, const QString &Field)
{
    TField *f = Table->FieldByName(Field);
    if (f->IsNull())
        Edit->clear();
    else
        Edit->setDate(f->AsDateTime().date());
}

// The status held by the table, as opposed to the one chosen in the combo box. A new record, a
// closed table and a null field all give 0, which matches none of the four statuses.
int TxpPLRIRRBaseEditForm::storedStatus() const
{
    if (IsNewRecord() || !Table->Active())
        return 0;
    TField *f = Table->FieldByName(QStringLiteral("status"));
    return f->IsNull() ? 0 : f->AsInteger();
}

// Fills the form from the table. It also runs after a save and after a revert, so everything that
// depends on the stored state, such as the lock and the working copies, is renewed here.
void TxpPLRIRRBaseEditForm::LoadData()
{
    TxpEditForm::LoadData();
    PrintButton->setVisible(true);
    TField *year = Table->FieldByName(QStringLiteral("year"));
    cxYear->setText(year->IsNull() ? QString() : year->AsString());
    // The flag keeps cxDateChange() from copying the plan date into the approval date during
    // loading. A plan dated 2 March and approved on 5 March must show both dates as stored.
    m_mirroring = true;
    showDate(cxDate, QStringLiteral("plan_date"));
    m_mirroring = false;
    // A missing status (0) is clamped to 1 and shows the first item; status 3 shows index 2.
    cxStatus->setCurrentIndex(std::clamp(storedStatus(), 1, 4) - 1);
    FolderName = xp::format(m_scheme.Folder, {PlanKey()});
    // DocumentName holds the name of the file found in the plan's folder. After the user picks a
    // new file it holds a local path until the plan is saved.
    DocumentName = xp::science::FolderDocument(FolderName);
    cxScan->setText(DocumentName);
    cxTitle->setText(Table->FieldByName(QStringLiteral("title"))->AsString());
    cxStatus->setEnabled(true);
    const char *const blocks[] = {"approve", "agree", "sign"};
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        const QString field = QString::fromLatin1(blocks[n - 1]);
        TField *flag = Table->FieldByName(field);
        {
            const QSignalBlocker quiet(b.Check);
            b.Check->setChecked(!flag->IsNull() && flag->AsBoolean());
        }
        b.Position->setText(Table->FieldByName(field + QStringLiteral("_position_title"))->AsString());
        b.Name->setText(Table->FieldByName(field + QStringLiteral("_fio_title"))->AsString());
        m_mirroring = true;
        showDate(b.Date, field + QStringLiteral("_date"));
        m_mirroring = false;
    }
    // The toggles above were silenced, so the blocks have to be brought in line with their check
    // boxes explicitly.
    for (int n = 1; n <= 3; ++n)
        UpdateSignBlock(n);
    BuildWorkingCopies();
    // Skipped for a read-only table, since SetApprovedLock(false) would enable the very controls
    // that SetAccess() turned off and rename EditButton.
    if (!Table->ReadOnly)
        SetApprovedLock(storedStatus() == 3 || storedStatus() == 4);
    // Comes last, so that nothing done while filling the form leaves it marked as changed.
    Modified = false;
}

// Runs the scheme's working-copy SQL for every section and clears the change marks. Row edits made
// before this call are therefore no longer due for writing back.
void TxpPLRIRRBaseEditForm::BuildWorkingCopies()
{
    for (int p = 1; p <= SectionTabs.size(); ++p) {
        dataModule().ExecuteSQL(WorkingCopySQL(SectionOfPage(p)));
        SectionTabs[p - 1]->setProperty("Tag", 0);
        pcMain->setTabVisible(p, true);
    }
    // On a section page the grid still shows the rows read before the copies were set up again, so
    // it is reloaded.
    if (ActiveSection() > 0)
        RefreshRows();
}

// Only sections whose mark is set are written, so a section that was merely looked at causes no
// update.
void TxpPLRIRRBaseEditForm::WriteBackSections()
{
    for (int p = 1; p <= SectionTabs.size(); ++p)
        if (SectionChanged(p) > 0)
            dataModule().ExecuteSQL(WriteBackSQL(SectionOfPage(p)));
}

void TxpPLRIRRBaseEditForm::setDateField(const QString &Field, const TcxDateEdit *Edit)
{
    TField *f = Table->FieldByName(Field);
    // An empty or invalid date is stored as null, a valid one with the time 00:00.
    if (Edit->IsEmpty() || !Edit->Date().isValid())
        f->Clear();
    else
        f->SetAsDateTime(QDateTime(Edit->Date(), QTime(0, 0)));
}

void TxpPLRIRRBaseEditForm::SaveData()
{
    // SaveButtonClick() sets Accepted after validation has passed; a call without it changes
    // nothing.
    if (!Accepted)
        return;
    // A table that is merely browsing must enter edit mode before its fields can be set. A new
    // record is already in insert mode and is left there.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("year"))->SetAsInteger(cxYear->text().toInt());
    setDateField(QStringLiteral("plan_date"), cxDate);
    Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cxStatus->currentIndex() + 1);
    Table->FieldByName(QStringLiteral("title"))->SetAsString(cxTitle->text());
    const char *const blocks[] = {"approve", "agree", "sign"};
    for (int n = 1; n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        const QString field = QString::fromLatin1(blocks[n - 1]);
        Table->FieldByName(field)->SetAsBoolean(b.Check->isChecked());
        TField *position = Table->FieldByName(field + QStringLiteral("_position_title"));
        TField *name = Table->FieldByName(field + QStringLiteral("_fio_title"));
        // A ticked block stores its position, name and date. For an unticked one the scheme
        // decides: either the three fields are cleared, or they keep their stored values and just
        // the flag becomes false.
        if (b.Check->isChecked()) {
            position->SetAsString(b.Position->text());
            name->SetAsString(b.Name->text());
            setDateField(field + QStringLiteral("_date"), b.Date);
        } else if (m_scheme.ClearUntickedBlocks) {
            position->Clear();
            name->Clear();
            Table->FieldByName(field + QStringLiteral("_date"))->Clear();
        }
    }
    WriteBackSections();
    // The empty date fields are noted while the table still holds the values being saved. They are
    // cleared after the base save, by PlanKey(), which gives 0 as long as the record is new.
    CollectNullDates();
    TxpEditForm::SaveData();
    ClearNullDates();
    // The file on the server is touched after the record is saved, not at the moment of choosing.
    // An empty name removes the document, a name equal to the one in the folder needs no work, and
    // any other name is a local file to upload.
    if (DocumentChanged) {
        FolderName = xp::format(m_scheme.Folder, {PlanKey()});
        if (DocumentName.trimmed().isEmpty())
            xp::science::RemoveDocuments(FolderName);
        else if (DocumentName.trimmed() != xp::science::FolderDocument(FolderName))
            UploadScan();
        DocumentChanged = false;
    }
}

void TxpPLRIRRBaseEditForm::CollectNullDates()
{
    NullDates = xp::science::NullDateFields(Table);
}

void TxpPLRIRRBaseEditForm::ClearNullDates()
{
    xp::science::ClearNullDateFields(Table->TableName(), Table->KeyField, PlanKey(), NullDates);
}

// Saves without closing the form. LastSaveOK is cleared first, so that a failed validation or an
// exception leaves it false.
void TxpPLRIRRBaseEditForm::SaveButtonClick()
{
    if (IsUpdating())
        return;
    LastSaveOK = false;
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    Accepted = true;
    SaveData();
    Modified = false;
    LastSaveOK = true;
    // Reading the record back applies the lock of the new status at once and sets up the working
    // copies again with cleared marks.
    LoadData();
}

void TxpPLRIRRBaseEditForm::CloseButtonClick()
{
    // Pending field changes are cancelled before the reload, so LoadData() shows the stored values
    // and not the edited ones.
    if (Table->Active() && Table->State() != dsBrowse)
        Table->Cancel();
    LoadData();
}

// Reports a failed check. The main page is brought up first, since a control on a hidden page
// cannot show the focus. It returns false in every case, so callers can assign it straight to ok.
bool TxpPLRIRRBaseEditForm::failOn(QWidget *Focus, const QString &Message)
{
    pcMain->setCurrentWidget(tsMain);
    if (Focus)
        Focus->setFocus();
    ShowInformation(Message);
    return false;
}

bool TxpPLRIRRBaseEditForm::ValidateData()
{
    bool ok = true;
    const QString yearText = cxYear->text();
    bool isInt = false;
    const int year = yearText.toInt(&isInt);
    // The year needs exactly four characters that form a number and differ from "0000": "2024"
    // passes, "25" and an empty text do not.
    if (yearText.length() != 4 || yearText == QLatin1String("0000") || !isInt)
        ok = failOn(cxYear, QStringLiteral("Неверно задан год."));
    if (ok && !cxDate->IsEmpty() && !cxDate->Date().isValid())
        ok = failOn(cxDate, QStringLiteral("Некорректное значение даты"));
    // s is the chosen status and t the stored one. A new plan has s = 1 and t = 0, so it enters
    // this branch, but no transition rule applies to it and it passes.
    const int s = cxStatus->currentIndex() + 1, t = storedStatus();
    if (ok && s != t) {
        // Counts plans with the given status in the year typed in the form. It is asked about the
        // new status, while this plan is still stored under the old one, so the plan does not
        // count itself.
        const auto count = [this, year](int Status) {
            return xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(*) FROM %0:s WHERE \"year\" = %1:d AND status = %2:d"),
                                         {m_scheme.Table, year, Status}));
        };
        // Indexed directly by status. The first two entries are fillers, as the uniqueness check
        // starts at status 2.
        const char *const taken[] = {"", "", "За один год может быть только один план со статусом \"Готов\"",
                                     "За один год может быть только один план со статусом \"Утверждён\"",
                                     "За один год может быть только один план со статусом \"Архив\""};
        // A status may move one step at a time, forward or back: from 2 to 1 or 3, but not from 1
        // to 3. After that come the checks for the target: one plan per year from status 2
        // upwards, and a date and a scanned document for status 3.
        if (t == 1 && s != 2)
            ok = failOn(cxStatus, QStringLiteral("Можно перевести только в статус \"Готов\""));
        else if (t == 2 && s != 1 && s != 3)
            ok = failOn(cxStatus, QStringLiteral("Можно перевести только в статус \"Проект\" или \"Утверждён\""));
        else if (t == 3 && s != 2 && s != 4)
            ok = failOn(cxStatus, QStringLiteral("Можно перевести только в статус \"Готов\" или \"Архив\""));
        else if (t == 4 && s != 3)
            ok = failOn(cxStatus, QStringLiteral("Можно перевести только в статус \"Утверждён\""));
        else if (s >= 2 && count(s) != 0)
            ok = failOn(cxStatus, QString::fromUtf8(taken[s]));
        else if (s == 3 && cxDate->IsEmpty())
            ok = failOn(cxDate, QStringLiteral("Для сохранения со статусом \"Утверждён\" укажите дату"));
        else if (s == 3 && cxScan->text().trimmed().isEmpty())
            ok = failOn(cxStatus, QStringLiteral("Для сохранения со статусом \"Утверждён\" приложите отсканированный документ"));
    }
    if (cxTitle->text().trimmed().isEmpty())
        ok = failOn(cxTitle, QStringLiteral("Укажите название"));
    for (int n = 1; ok && n <= 3; ++n) {
        TSignBlock &b = GetSignBlock(n);
        // The date of an unticked block is ignored, because SaveData() does not store it.
        if (b.Check->isChecked() && !b.Date->IsEmpty() && !b.Date->Date().isValid())
            ok = failOn(b.Date, QStringLiteral("Некорректное значение даты"));
    }
    return ok;
}

// --- signature blocks

TxpPLRIRRBaseEditForm::TSignBlock &TxpPLRIRRBaseEditForm::GetSignBlock(int Block)
{
    // 1 is approval, 2 agreement; any other number gives the signing block.
    return Block == 1 ? Approve : Block == 2 ? Agree : Sign;
}

void TxpPLRIRRBaseEditForm::UpdateSignBlock(int Block)
{
    xp::science::EnableSignControls(GetSignBlock(Block));
}

// The plans offer every position afresh: no preset.
void TxpPLRIRRBaseEditForm::SelectSignPosition(int Block)
{
    xp::science::PickSignPosition(this, GetSignBlock(Block), false, [this](TSignBlock &B, const auto &C) { ShowSignChoice(B, C); });
}

void TxpPLRIRRBaseEditForm::SelectSignPerson(int Block)
{
    xp::science::PickSignPerson(this, GetSignBlock(Block), [this](TSignBlock &B, const auto &C) { ShowSignChoice(B, C); });
}

// Takes over the result of either picker. A choice without a person empties the name, so that the
// former holder's name does not stay beside a newly chosen position. setText() emits no
// textEdited, hence the explicit MarkChanged().
void TxpPLRIRRBaseEditForm::ShowSignChoice(TSignBlock &Block, const xp::science::TSignChoice &Choice)
{
    Block.Position->setText(Choice.Position);
    if (Choice.Named)
        Block.Name->setText(Choice.Name);
    else
        Block.Name->clear();
    MarkChanged();
}

// Locks the content of a plan with status 3 or 4. cxStatus is deliberately absent from the list:
// it must stay usable, or the plan could not be moved on or back to an editable status.
void TxpPLRIRRBaseEditForm::SetApprovedLock(bool Locked)
{
    const bool on = !Locked;
    for (QWidget *w : std::initializer_list<QWidget *>{cxYear, lDate, cxDate, lScan, cxScan, sbScanUpload, sbScanDownload, sbScanDelete,
                                                       cxTitle, SignPanel, CommentPanel, AddButton, CheckDoneButton,
                                                       UncheckDoneButton, DeleteButton, UpButton, DownButton})
        w->setEnabled(on);
    // The caption is also a switch: EditButtonClick() opens the row for viewing while it reads
    // "Просмотр".
    EditButton->setText(Locked ? QStringLiteral("Просмотр") : QStringLiteral("Изменить"));
}

void TxpPLRIRRBaseEditForm::cxDateChange()
{
    if (m_mirroring)
        return;
    // Setting the other edit fires its own change handler, which would write back here. The flag,
    // shared with cxApproveDateChange(), makes that second call return at once.
    m_mirroring = true;
    Approve.Date->setText(cxDate->text());
    m_mirroring = false;
}

void TxpPLRIRRBaseEditForm::cxApproveDateChange()
{
    if (m_mirroring)
        return;
    m_mirroring = true;
    cxDate->setText(Approve.Date->text());
    m_mirroring = false;
}

// --- the signed document

void TxpPLRIRRBaseEditForm::sbScanUploadClick()
{
    // The document folder is named after the plan key, so a plan has to be saved before a file can
    // be attached.
    if (IsNewRecord())
        return;
    const QString local = xp::science::PickDocument(this, !DocumentName.isEmpty());
    if (local.isEmpty())
        return;
    // Just remembers the local path and shows the bare file name; the upload itself waits for
    // SaveData().
    DocumentName = local;
    cxScan->setText(QFileInfo(local).fileName().trimmed());
    DocumentChanged = true;
    MarkChanged();
}

void TxpPLRIRRBaseEditForm::sbScanDeleteClick()
{
    if (DocumentName.isEmpty() || !ConfirmYesNo(QStringLiteral("Удалить файл с сервера?")))
        return;
    DocumentName.clear();
    cxScan->clear();
    DocumentChanged = true;
    MarkChanged();
}

void TxpPLRIRRBaseEditForm::sbScanDownloadClick()
{
    // With an unsaved change DocumentName may be a local path or empty, and so does not name the
    // file in the server folder.
    if (DocumentChanged) {
        ShowInformation(QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
        return;
    }
    DownloadScan();
}

void TxpPLRIRRBaseEditForm::DownloadScan()
{
    if (cxScan->text().isEmpty())
        return;
    xp::science::DownloadDocument(this, FolderName, DocumentName);
}

void TxpPLRIRRBaseEditForm::UploadScan()
{
    if (FolderName.isEmpty())
        return;
    // The new file goes up first: the old one is removed only after it.
    if (xp::science::ReplaceDocument(FolderName, DocumentName))
        DocumentName = QFileInfo(DocumentName).fileName();
}

void TxpPLRIRRBaseEditForm::PrintButtonClick()
{
    Print(PlanKey());
}

// --- the sections

void TxpPLRIRRBaseEditForm::RefreshRows()
{
    m_rows->setTableName(CopyName(ActiveSection()));
    m_rows->InitSource();
    m_rows->Refresh();
    // Makes the first row current if none is, so that editing and moving have a row to act on
    // right after a page is opened.
    if (DataGrid->hasDataRows() && DataGrid->currentRecord() < 0)
        DataGrid->setCurrentRecord(0);
}

void TxpPLRIRRBaseEditForm::pcMainChange()
{
    const int section = ActiveSection();
    const bool rows = section > 0;
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CheckDoneButton, UncheckDoneButton, UpButton, DownButton})
        b->setVisible(rows);
    if (!rows)
        return;
    QWidget *tab = pcMain->currentWidget();
    // Adding the panel to another tab's layout also makes that tab its parent.
    if (pTable->parentWidget() != tab)
        tab->layout()->addWidget(pTable);
    // Qt hides a widget when it gets a new parent, so the panel has to be shown again.
    pTable->show();
    RefreshRows();
}

// Marks the tab on screen for WriteBackSections() and the form as modified. Each command that
// alters a working copy must call this, or its changes would be skipped on saving.
void TxpPLRIRRBaseEditForm::MarkSectionChanged()
{
    if (QWidget *tab = SectionTabs.value(pcMain->currentIndex() - 1))
        tab->setProperty("Tag", 1);
    MarkModified();
}

// Opens the row dialog on a section's working copy and reports whether the user accepted it. Key 0
// stands for a new row; ViewOnly must be set before the dialog is shown.
bool TxpPLRIRRBaseEditForm::RunRowDialog(int Section, qint32 Key, bool ViewOnly)
{
    std::unique_ptr<TxpPLRIRRRowEditForm> dialog = CreateRowDialog();
    dialog->SetWorkingCopy(CopyName(Section), PlanKey(), Section);
    dialog->ID = QVariant(Key);
    if (ViewOnly)
        dialog->SetViewOnly();
    dialog->ShowModal();
    return dialog->Accepted;
}

void TxpPLRIRRBaseEditForm::AddButtonClick()
{
    const int section = ActiveSection();
    if (section <= 0)
        return;
    if (RunRowDialog(section, 0, false)) {
        MarkSectionChanged();
        RefreshRows();
    }
}

void TxpPLRIRRBaseEditForm::EditButtonClick()
{
    const int section = ActiveSection();
    const qint32 key = section > 0 ? m_rows->CurrentID() : 0;
    if (key <= 0)
        return;
    if (RunRowDialog(section, key, EditButton->text() == QStringLiteral("Просмотр"))) {
        MarkSectionChanged();
        RefreshRows();
        // The refresh reloads the rows, so the edited one is found again by its key.
        m_rows->LocateID(key);
    }
}

void TxpPLRIRRBaseEditForm::DeleteButtonClick()
{
    const int section = ActiveSection();
    if (section <= 0)
        return;
    if (m_rows->SelectedCount() != 1) {
        ShowInformation(QStringLiteral("Выделите одну запись для удаления"));
        return;
    }
    if (!ConfirmYesNo(m_scheme.DeleteQuestion))
        return;
    // Key and number are read before the SQL runs, while the selection still refers to the row to
    // be deleted.
    const qint32 key = m_rows->SelectedID(0);
    QString num;
    m_rows->SelectedValue(0, QStringLiteral("_num"), num);
    // Both texts go out as one batch, renumbering first. Nothing is inserted between them, so the
    // scheme's RenumberSQL has to end with its own statement separator.
    dataModule().ExecuteSQL(xp::format(m_scheme.RenumberSQL, {PlanKey(), section, num.toInt()})
                            + xp::format(m_scheme.DeleteSQL, {key, section}));
    MarkSectionChanged();
    RefreshRows();
}

void TxpPLRIRRBaseEditForm::setDone(bool Done)
{
    const int section = ActiveSection();
    if (section <= 0)
        return;
    const int count = m_rows->SelectedCount();
    if (count == 0) {
        ShowInformation(Done ? QStringLiteral("Выделите строки для установки отметки о выполнении")
                             : QStringLiteral("Выделите строки для снятия отметки о выполнении"));
        return;
    }
    // The current row and all selected keys are collected up front, because the refresh at the end
    // replaces the rows they are read from.
    const qint32 current = m_rows->CurrentID();
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QString::number(m_rows->SelectedID(i));
    for (const QString &key : keys)
        dataModule().ExecuteSQL(xp::format(Done ? m_scheme.DoneSQL : m_scheme.UndoneSQL, {key.toInt(), section}));
    MarkSectionChanged();
    RefreshRows();
    m_rows->LocateID(current);
}

void TxpPLRIRRBaseEditForm::CheckDoneButtonClick()
{
    setDone(true);
}

void TxpPLRIRRBaseEditForm::UncheckDoneButtonClick()
{
    setDone(false);
}

// Moves the current row by exchanging its number with that of its neighbour. If the rows have the
// numbers 3 and 4, moving the first one down gives it 4 and the other 3.
void TxpPLRIRRBaseEditForm::MoveRow(bool Up)
{
    const int section = ActiveSection();
    if (section <= 0 || !DataGrid->hasDataRows())
        return;
    const xp::MemTable *t = m_rows->MemTable();
    const int keyColumn = t->indexOfField(m_scheme.ItemKey);
    const int numColumn = t->indexOfField(QStringLiteral("_num"));
    const int record = DataGrid->currentRecord();
    // The grid columns come from the scheme, so without the key or the _num column there is
    // nothing to swap and the call ends here.
    if (record < 0 || keyColumn < 0 || numColumn < 0)
        return;
    // At either end the clamp makes the row its own neighbour: moving the first row up gives 0
    // again, and both updates then write the number it already has.
    const int neighbour = std::clamp(record + (Up ? -1 : 1), 0, t->recordCount() - 1);
    const qint32 key = t->value(record, keyColumn).toInt(), num = t->value(record, numColumn).toInt();
    const qint32 otherKey = t->value(neighbour, keyColumn).toInt(), otherNum = t->value(neighbour, numColumn).toInt();
    // The arguments are numbered, not sequential: 0 is the table, 1 the key value, 2 the new
    // number and 3 the key column.
    const QString update = QStringLiteral("UPDATE %0:s SET num = %2:d WHERE %3:s = %1:d; ");
    // The two updates belong together. After just one of them, both rows would carry the same
    // number and their order would be undefined.
    TxpTransaction::RunBatch(dataModule(),
                             {xp::format(update, {CopyName(section), key, otherNum, m_scheme.ItemKey}),
                              xp::format(update, {CopyName(section), otherKey, num, m_scheme.ItemKey})},
                             TxpTransaction::Upper());
    MarkSectionChanged();
    RefreshRows();
    m_rows->LocateID(key);
}

void TxpPLRIRRBaseEditForm::UpButtonClick()
{
    MoveRow(true);
}

void TxpPLRIRRBaseEditForm::DownButtonClick()
{
    MoveRow(false);
}

// --- printing

bool PreparePLRIRRPrint(const QString &Table, const QString &KeyField, qint32 Key, const QList<QPair<QString, QString>> &Sections,
                        const QString &Tables, TxpMemParamManager &flags, TxpMemParamManager &variables)
{
    {
        // The inner block ends the selector's life before the data is prepared. It works on flags,
        // which belongs to the caller and outlives it. If the user leaves without printing, the
        // function returns false before any variable is set or SQL is run.
        TxpReportSectionSelectorForm selector(xp::pickerOwner());
        selector.Variables = &flags;
        for (const auto &s : Sections)
            selector.AddSection(s.first, s.second, true);
        selector.ShowModal();
        if (!selector.Printed)
            return false;
    }
    variables.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    variables.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    variables.SetParam(QStringLiteral("UserName"), xpApp().GetUserInfo() ? xpApp().GetUserInfo()->FullName : QString());
    std::unique_ptr<TqdmQuery> row = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT approve, approve_date, agree, agree_date, sign, sign_date FROM %0:s WHERE %1:s = %2:d"),
                   {Table, KeyField, Key}));
    const struct
    {
        const char *Flag, *Checked, *Date, *DateVariable;
    } blocks[] = {{"approve", "ApproveChecked", "approve_date", "ApproveDate"},
                  {"agree", "AgreeChecked", "agree_date", "AgreeDate"},
                  {"sign", "SignChecked", "sign_date", "SignDate"}};
    // If the plan is not in the table, the loop still sets every variable, with 0 for the ticks
    // and empty text for the dates, so the report finds all its names.
    const bool found = !row->Eof();
    for (const auto &b : blocks) {
        TField *flag = row->FieldByName(QString::fromLatin1(b.Flag));
        variables.SetParam(QString::fromLatin1(b.Checked), found && !flag->IsNull() && flag->AsBoolean() ? 1 : 0);
        TField *date = row->FieldByName(QString::fromLatin1(b.Date));
        variables.SetParam(QString::fromLatin1(b.DateVariable),
                           !found || date->IsNull() ? QString() : DocumentDateText(xp::dateToDays(date->AsDateTime().date())));
    }
    // The report's own SQL runs last, with the plan key as its single argument.
    dataModule().ExecuteSQL(xp::format(Tables, {Key}));
    return true;
}
