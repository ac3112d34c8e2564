/*
 * Builds the sheet grid's form, wires its events and fills the filters that decide what is loaded.
 * A change runs downwards: the faculty refills the cathedras, then cathedra, term and course
 * refill the groups, the group refills the disciplines, and the discipline clears the grid. The
 * m_filling flag and the event locks of the boxes hold this chain back while code fills them.
 * Columns and rows carry their data objects, reached through ColumnInfo and NodeInfo, where null
 * means "not a sheet column" or "no row data". The focused column decides which scans are shown
 * and, with the focused row, which buttons work.
 */
#include "xpqdmJournalCertFormUnit.h"
#include "xpRecordFormControls.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "Registry.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

using attestation::TColumnInfo;
using attestation::TqdmJournalNodeInfo;

// Sizes the row's cells to the grid's columns. Cells already there keep their contents, a smaller
// count drops the last ones, and a negative count is taken as 0.
void TqdmJournalNodeInfo::SetCellCount(int Count)
{
    m_cells.resize(size_t(std::max(Count, 0)));
}

// Returns null for an index outside the sized range, so SetCellCount has to come first. The
// pointer leads into the row's own list and should not be kept across a later resize.
attestation::TqdmJournalCellInfo *TqdmJournalNodeInfo::GetCell(int Index)
{
    if (Index < 0 || Index >= int(m_cells.size()))
        return nullptr;
    return &m_cells[size_t(Index)];
}

namespace {

// Returns the signed-in user's id, or 0 without user info. TeacherFilter compares it with the
// teachers of lessons and groups.
qint32 certUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// Finds the first entry whose stored key matches, or -1. An entry without a numeric key reads as
// 0, so a search for 0 can stop at it.
int certIndexOfKey(const QComboBox *combo, qint64 key)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, Qt::UserRole).toLongLong() == key)
            return i;
    return -1;
}

// Fills without firing the box's change handlers; the caller selects.
void certFillSilently(TcxComboBox *combo, const QString &sql, bool withAll)
{
    combo->SetEventsLocked(true, false);
    // The scope guard lifts the lock on every way out, including an exception from the query;
    // otherwise the box would stay deaf to the user's choices.
    const auto unlock = qScopeGuard([combo] { combo->SetEventsLocked(false, false); });
    combo->clear();
    dataModule().FillComboFromSQL(combo, sql, withAll, false);
}

// Selects the index; selecting the one already selected runs the handler
// all the same, so that what depends on the box is refilled once.
void certSelect(TcxComboBox *combo, int index, const std::function<void()> &handler)
{
    // Qt reports an index change only when the index differs, so the handler has to be called by
    // hand here. An empty handler is accepted and skipped.
    if (combo->currentIndex() == index) {
        if (handler)
            handler();
        return;
    }
    combo->setCurrentIndex(index);
}

QLabel *certLabel(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, const QString &text)
{
    QLabel *l = xp::record_form::Label(parent, name, text);
    grid->addWidget(l, row, col);
    return l;
}

TcxComboBox *certCombo(QWidget *parent, QGridLayout *grid, int row, int col, const char *name)
{
    TcxComboBox *c = xp::record_form::Combo(parent, name);
    grid->addWidget(c, row, col);
    return c;
}

TAdvGlowButton *certButton(QWidget *parent, QHBoxLayout *row, const char *name, const QString &text)
{
    auto *b = new TAdvGlowButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(text);
    row->addWidget(b);
    return b;
}

TcxTreeListColumn *certColumn(TxpTreeList *grid, TcxTreeListBand *band, const char *name, const QString &caption)
{
    TcxTreeListColumn *c = grid->CreateColumn(band);
    c->setName(QString::fromLatin1(name));
    c->Caption()->setText(caption);
    c->DataBinding()->setValueType(QStringLiteral("String"));
    return c;
}

} // namespace

// LoadFilters reads the last faculty and cathedra under this key and FormClose writes them. Both
// must use the same text, or the remembered choice is lost.
QString JournalCertLocalSettingsKey()
{
    // The doubled backslash before the last segment is the key as written.
    return QStringLiteral("\\Software\\xpLumera\\\\LocalSettings\\");
}

TxpqdmJournalCertForm::TxpqdmJournalCertForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The controls are built before FinishCreate because FormCreate already works with the grid
    // and the buttons.
    buildUi();
    FinishCreate();
}

TxpqdmJournalCertForm::~TxpqdmJournalCertForm()
{
    FormDestroy();
}

// Clears the grid while its deletion handler is still attached, so the rows are released in the
// usual way. The handler is then removed, so the grid's own later destruction cannot call into a
// form that is half gone.
void TxpqdmJournalCertForm::FormDestroy()
{
    ClearGrid();
    Grid->setOnDeletion(nullptr);
    FGradeValues.clear();
}

// Creates the controls first and connects them afterwards, so the default states set on the way do
// not reach a handler. The object names given here are the names the controls are known by at run
// time.
void TxpqdmJournalCertForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmJournalCertForm"));
    UnitName = QStringLiteral("xpqdmJournalCertFormUnit");
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(2, 2, 2, 2);

    Panel3 = new QWidget(ClientArea());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *f = new QGridLayout(Panel3);
    JournalRadioButton2 = new QRadioButton(QStringLiteral("Уч. период"), Panel3);
    JournalRadioButton2->setObjectName(QStringLiteral("JournalRadioButton2"));
    JournalRadioButton2->setChecked(true);
    f->addWidget(JournalRadioButton2, 0, 0);
    auto *period = new QHBoxLayout;
    f->addLayout(period, 0, 1, 1, 3);
    YearEdit = new TcxComboBox(Panel3);
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    period->addWidget(YearEdit);
    TrimestrEdit = new TcxComboBox(Panel3);
    TrimestrEdit->setObjectName(QStringLiteral("TrimestrEdit"));
    period->addWidget(TrimestrEdit, 1);
    JournalRadioButton1 = new QRadioButton(QStringLiteral("На дату"), Panel3);
    JournalRadioButton1->setObjectName(QStringLiteral("JournalRadioButton1"));
    f->addWidget(JournalRadioButton1, 1, 0);
    BegDateEdit = new TcxDateEdit(Panel3);
    BegDateEdit->setObjectName(QStringLiteral("BegDateEdit"));
    f->addWidget(BegDateEdit, 1, 1);
    certLabel(Panel3, f, 2, 0, "lFacult", QStringLiteral("Факультет"));
    cxCbxFacult = certCombo(Panel3, f, 2, 1, "cxCbxFacult");
    certLabel(Panel3, f, 2, 2, "lCath", QStringLiteral("Кафедра"));
    cxCbxCath = certCombo(Panel3, f, 2, 3, "cxCbxCath");
    certLabel(Panel3, f, 3, 0, "lKurs", QStringLiteral("Курс"));
    cbKurs = certCombo(Panel3, f, 3, 1, "cbKurs");
    certLabel(Panel3, f, 3, 2, "lGroup", QStringLiteral("Группа"));
    ClassNameEdit = certCombo(Panel3, f, 3, 3, "ClassNameEdit");
    certLabel(Panel3, f, 4, 0, "lPredmet", QStringLiteral("Дисциплина"));
    PredmetEdit = certCombo(Panel3, f, 4, 1, "PredmetEdit");
    certLabel(Panel3, f, 4, 2, "lExamType", QStringLiteral("Форма промежуточного контроля"));
    ExamTypeEdit = certCombo(Panel3, f, 4, 3, "ExamTypeEdit");
    cbSeparateRetakes = new QCheckBox(QStringLiteral("Редактирование (пересдачи отдельно)"), Panel3);
    cbSeparateRetakes->setObjectName(QStringLiteral("cbSeparateRetakes"));
    cbSeparateRetakes->setChecked(true);
    f->addWidget(cbSeparateRetakes, 5, 0, 1, 4);
    root->addWidget(Panel3);

    auto *split = new QSplitter(Qt::Horizontal, ClientArea());
    split->setObjectName(QStringLiteral("Splitter1"));
    root->addWidget(split, 1);
    Grid = new TxpTreeList(split);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->OptionsView()->setBands(true);
    {
        TcxTreeListBand *fixed = Grid->Bands().Add();
        certColumn(Grid, fixed, "NumColumn", QStringLiteral("№ п/п"));
        certColumn(Grid, fixed, "ClassNameColumn", QStringLiteral("Класс"))->setVisible(false);
        certColumn(Grid, fixed, "StudentColumn", QStringLiteral("Фамилия И.О."));
        // The middle band is left empty here, between the name columns and the average column.
        Grid->Bands().Add();
        TcxTreeListBand *totals = Grid->Bands().Add();
        certColumn(Grid, totals, "AVGColumn", QStringLiteral("Ср. балл"));
        Grid->ApplyBands(0);
    }
    CreateStyles();
    pnlRight = new QWidget(split);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto *right = new QVBoxLayout(pnlRight);
    auto *scans = new QLabel(QStringLiteral("Сканы ведомостей"), pnlRight);
    scans->setObjectName(QStringLiteral("lblScans"));
    right->addWidget(scans);
    xpFilesFrame1 = new TxpFilesFrame(pnlRight);
    xpFilesFrame1->setObjectName(QStringLiteral("xpFilesFrame1"));
    right->addWidget(xpFilesFrame1, 1);
    split->setStretchFactor(0, 1);

    Panel2 = new QWidget(ClientArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *buttons = new QHBoxLayout(Panel2);
    RefreshButton = certButton(Panel2, buttons, "RefreshButton", QStringLiteral("Обновить"));
    PrintButton = certButton(Panel2, buttons, "PrintButton", QStringLiteral("Печать ведомости"));
    PrintJournalButton = certButton(Panel2, buttons, "PrintJournalButton", QStringLiteral("Печать журнального листа"));
    AdvGlowButton2 = certButton(Panel2, buttons, "AdvGlowButton2", QStringLiteral("Экспорт"));
    XLSImport = certButton(Panel2, buttons, "XLSImport", QStringLiteral("Импорт"));
    MembersButton = certButton(Panel2, buttons, "MembersButton", QStringLiteral("Экзаменационная комиссия"));
    CloseJournalButton = certButton(Panel2, buttons, "CloseJournalButton", QStringLiteral("Закрыть ведомость"));
    AdmissionButton = certButton(Panel2, buttons, "AdmissionButton", QStringLiteral("Допуск"));
    PECButton = certButton(Panel2, buttons, "PECButton", QStringLiteral("ПЭК"));
    PECButton->setCheckable(true);
    PECButton->setEnabled(false);
    OkButton = certButton(Panel2, buttons, "OkButton", QStringLiteral("Сохранить"));
    OkButton->setVisible(false);
    AddStudentsButton = certButton(Panel2, buttons, "AddStudentsButton", QStringLiteral("Дополнить список"));
    AddStudentsButton->setVisible(false);
    buttons->addStretch(1);
    CancelButton = certButton(Panel2, buttons, "CancelButton", QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    root->addWidget(Panel2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);

    // Wraps a change handler of a filter box. The m_filling flag is read when the event arrives,
    // not when it is wired, so code can silence the whole chain for a moment. The label names the
    // handler to Guard.
    auto guarded = [this](const char *label, void (TxpqdmJournalCertForm::*handler)()) {
        return [this, label, handler](QObject *) {
            if (!m_filling)
                Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); });
        };
    };
    // Buttons need no m_filling test: Qt sends clicked for a press, not for setChecked, so code
    // that sets a button's state does not start the handler.
    auto clicked = [this](QAbstractButton *b, const char *label, void (TxpqdmJournalCertForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    // The year and the exam type both start at FillTerms, which leads on to groups and
    // disciplines; the other boxes join the chain further down.
    YearEdit->Properties()->setOnChange(guarded("YearEditPropertiesChange", &TxpqdmJournalCertForm::FillTerms));
    ExamTypeEdit->Properties()->setOnChange(guarded("ExamTypeEditPropertiesChange", &TxpqdmJournalCertForm::FillTerms));
    TrimestrEdit->Properties()->setOnChange(guarded("TrimestrEditPropertiesChange", &TxpqdmJournalCertForm::FillGroups));
    cxCbxCath->Properties()->setOnChange(guarded("cxCbxCathPropertiesChange", &TxpqdmJournalCertForm::FillGroups));
    cbKurs->Properties()->setOnChange(guarded("cbKursPropertiesChange", &TxpqdmJournalCertForm::FillGroups));
    cxCbxFacult->Properties()->setOnChange(guarded("cxCbxFacultPropertiesChange", &TxpqdmJournalCertForm::FillCathedras));
    ClassNameEdit->Properties()->setOnChange(
        guarded("ClassNameEditPropertiesChange", &TxpqdmJournalCertForm::FillDisciplines));
    PredmetEdit->Properties()->setOnChange(guarded("PredmetEditPropertiesChange", &TxpqdmJournalCertForm::ClearGrid));
    // Switching between term and date changes which sheets count, so the groups are filled again
    // in both directions.
    clicked(JournalRadioButton1, "JournalRadioButton1Click", &TxpqdmJournalCertForm::FillGroups);
    clicked(JournalRadioButton2, "JournalRadioButton2Click", &TxpqdmJournalCertForm::FillGroups);
    // The date matters only in date mode. Without this test, typing in the box would refill the
    // groups although the term decides them.
    connect(BegDateEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_filling && DateMode())
            Guard(QStringLiteral("BegDateEditPropertiesChange"), [this] { FillGroups(); });
    });
    clicked(RefreshButton, "RefreshButtonClick", &TxpqdmJournalCertForm::RefreshButtonClick);
    clicked(CancelButton, "CancelButtonClick", &TxpqdmJournalCertForm::CancelButtonClick);
    clicked(AdvGlowButton2, "AdvGlowButton2Click", &TxpqdmJournalCertForm::AdvGlowButton2Click);
    clicked(MembersButton, "MembersButtonClick", &TxpqdmJournalCertForm::MembersButtonClick);
    clicked(AdmissionButton, "AdmissionButtonClick", &TxpqdmJournalCertForm::AdmissionButtonClick);
    clicked(PECButton, "PECButtonClick", &TxpqdmJournalCertForm::PECButtonClick);
    Grid->setOnFocusedColumnChanged([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListColumn *) {
        Guard(QStringLiteral("GridFocusedColumnChanged"), [this] { GridFocusedColumnChanged(); });
    });
    Grid->setOnDeletion([this](TcxCustomTreeList *, TcxTreeListNode *n) { GridDeletion(n); });
    Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &allow) {
        // Refusal is the starting value: if GridEditing fails before it has decided, the cell
        // stays closed to editing.
        allow = false;
        Guard(QStringLiteral("GridEditing"), [this, c, &allow] { GridEditing(c, allow); });
    });
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEditValueChanged"), [this, c] { GridEditValueChanged(c); });
    });
    Grid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEdited"), [this, c] { GridEdited(c); });
    });
    clicked(CloseJournalButton, "CloseJournalButtonClick", &TxpqdmJournalCertForm::CloseJournalButtonClick);
    clicked(XLSImport, "XLSImportClick", &TxpqdmJournalCertForm::XLSImportClick);
    clicked(PrintButton, "PrintButtonClick", &TxpqdmJournalCertForm::PrintButtonClick);
    clicked(PrintJournalButton, "PrintJournalButtonClick", &TxpqdmJournalCertForm::PrintJournalButtonClick);
    Grid->setOnMouseUp([this](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        Guard(QStringLiteral("GridMouseUp"), [=, this] { GridMouseUp(b, x, y); });
    });
    connect(PopupMenu1, &QMenu::triggered, this,
            [this](QAction *a) { Guard(QStringLiteral("GradeMenuItemClick"), [this, a] { GradeMenuItemClick(a); }); });
    // Every click, also on another sheet column of the same row; and a row
    // reached by the keys.
    Grid->setOnClick([this](QObject *) {
        if (!ReadOnly)
            Guard(QStringLiteral("GridClick"), [this] { UpdateButtons(); });
    });
    Grid->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        if (!ReadOnly)
            Guard(QStringLiteral("GridClick"), [this] { UpdateButtons(); });
    });
}

QString TxpqdmJournalCertForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

// Mode 3 is the final attestation, any other mode the interim one. The access rights are looked up
// under this text, so it must match the section's name exactly.
QString TxpqdmJournalCertForm::GetAccessSection() const
{
    return FMode == 3 ? QStringLiteral("Итоговая аттестация") : QStringLiteral("Промежуточная аттестация");
}

static QString certAdminObject(int Mode)
{
    // The final mode's object is written with a blank after the point.
    return Mode == 3 ? QStringLiteral("Итоговая аттестация. Администратор")
                     : QStringLiteral("Промежуточная аттестация.Администратор");
}

// The base class runs first, then full administrator access lifts a read-only result. The right is
// kept as text because TeacherRestricted later tests it for "Нет".
void TxpqdmJournalCertForm::SetAccess()
{
    TxpForm::SetAccess();
    FAdminAccess = GetAccess(QStringLiteral("Режимы"), certAdminObject(FMode));
    FIsAdmin = FAdminAccess.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
    if (FIsAdmin)
        ReadOnly = false;
}

// Sets the rights and hands the files frame the connection it needs to load and store scans.
void TxpqdmJournalCertForm::UpdateAccess()
{
    SetAccess();
    xpFilesFrame1->SetConnection(dataModule().qdmConnection());
    // 4 hides the scanner controls.
    xpFilesFrame1->SetOptions(4);
}

void TxpqdmJournalCertForm::FormCreate()
{
    TxpForm::FormCreate();
    Grid->setValidateOnMouseDown(true);
    FCurrentDate = xp::today();
    // These values are what ValidateGradeValue accepts. If the list stayed empty, every grade
    // except a blank one would be refused.
    FGradeValues.clear();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT 0, value FROM schedule_grades_values"));
    for (; !q->Eof(); q->Next())
        FGradeValues << q->FieldByName(QStringLiteral("value"))->AsString();
    UpdateButtons();
}

// Prepares the form in a fixed order: the exam types, then the journal or the filters, then the
// grade menu, the block days and the server date. The exam types come first because
// FillDisciplines reads their keys through ExamTypesList.
void TxpqdmJournalCertForm::FormShow()
{
    TxpForm::FormShow();
    ClassNameEdit->setStyle(TComboBoxStyle::csDropDownList);
    PredmetEdit->setStyle(TComboBoxStyle::csDropDownList);
    setWindowTitle(FCaptionBase);
    FAdminAccess = GetAccess(QStringLiteral("Режимы"), certAdminObject(FMode));

    // The flag keeps the selection of the first exam type from starting FillTerms before the years
    // are loaded. In the query, mode 2 takes the summary groups 2 and 6 and mode 3 takes group 3;
    // any other mode matches no type.
    m_filling = true;
    {
        const auto done = qScopeGuard([this] { m_filling = false; });
        certFillSilently(ExamTypeEdit,
                         xp::format(QStringLiteral("SELECT et.typeid, et.typename \r\nFROM eventtools et \r\nJOIN processes pr ON "
                                                   "pr.pid = et.processtypeid \r\nWHERE \r\n  CASE \r\n    WHEN %0:d = 2 THEN "
                                                   "pr.summary_group IN (2, 6) \r\n    WHEN %0:d = 3 THEN pr.summary_group = 3 "
                                                   "\r\n  END \r\nORDER BY typename; "),
                                    {FMode}),
                         true);
        ExamTypeEdit->setCurrentIndex(0);
    }
    dataModule().ExecuteSQL(QStringLiteral("CALL xp_fill_teachergroup();"));
    // Setting the date changes the box's text, which would refill the groups in date mode, so it
    // is done under the flag.
    m_filling = true;
    BegDateEdit->setDate(FCurrentDate);
    m_filling = false;
    // In date mode the journal is loaded at once. Otherwise the filters are filled and the grid
    // waits for the user to refresh.
    if (DateMode())
        LoadJournal();
    else
        LoadFilters();

    dataModule().CheckConnected();
    BuildGradeMenu();
    QString days;
    // A missing option gives 0, and so does text that is not a number. LessonDateBlocked then
    // blocks every lesson after today; a negative option switches the block off.
    dataModule().GetStringFromSQL(days, QStringLiteral("SELECT COALESCE((SELECT ENCODE(value::bytea, 'escape')::int \r\n"
                                                       "FROM \"options\" WHERE name = 'CertGradeBlockDays'), 0)"));
    FBlockDays = days.trimmed().toInt();
    // The date is kept as text in the dd.MM.yyyy mask, the one LessonDateBlocked parses it with.
    // The two masks have to change together.
    FServerDate = xp::serverToday([] {
                      QString date;
                      dataModule().GetStringFromSQL(date, QStringLiteral("SELECT to_char(NOW()::date, 'DD.MM.YYYY'); "));
                      return QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
                  }).toString(QStringLiteral("dd.MM.yyyy"));
    // A reader loses the buttons that change or export data. Refreshing stays possible, and
    // RefreshButtonClick enables printing without regard to ReadOnly.
    if (ReadOnly)
        for (QWidget *w : {static_cast<QWidget *>(AdvGlowButton2), static_cast<QWidget *>(AddStudentsButton),
                           static_cast<QWidget *>(MembersButton), static_cast<QWidget *>(CloseJournalButton),
                           static_cast<QWidget *>(PECButton), static_cast<QWidget *>(XLSImport),
                           static_cast<QWidget *>(OkButton)})
            w->setEnabled(false);
}

// Rebuilds the grade menu from the grade list, ordered by IsGrade and then by value.
void TxpqdmJournalCertForm::BuildGradeMenu()
{
    PopupMenu1->clear();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select Value from schedule_grades_values order by IsGrade, Value"));
    for (; !q->Eof(); q->Next()) {
        const QString value = q->FieldByName(QStringLiteral("value"))->AsString();
        // A bare "-" would become a separator.
        QAction *a = PopupMenu1->addAction(value == QLatin1String("-") ? QStringLiteral("\"-\"") : value);
        // The tooltip carries the bare grade, and GradeMenuItemClick reads it from there. It must
        // not be replaced with a friendlier hint, or that hint would be taken as the grade.
        a->setToolTip(value);
        a->setData(value);
    }
}

// True when the "На дату" button is chosen: sheets are then selected by one lesson date and not by
// school year and term.
bool TxpqdmJournalCertForm::DateMode() const
{
    return JournalRadioButton1->isChecked();
}

// Fills the years, terms, courses and faculties silently, then restores the faculty and cathedra
// of the last session. Only the selection of the faculty at the end starts the chain that fills
// the groups.
void TxpqdmJournalCertForm::LoadFilters()
{
    m_filling = true;
    {
        const auto done = qScopeGuard([this] { m_filling = false; });
        YearEdit->SetEventsLocked(true, false);
        FillSchoolYearCombo(YearEdit, false);
        // The blank year has key 0 and stands after the real ones. If the current school year is
        // not in the list, the first entry is selected.
        YearEdit->addItem(QString(), QVariant(qint64(0)));
        QString current;
        dataModule().GetStringFromSQL(current, QStringLiteral("select xp_fget_cur_school_year(now())"));
        const int yi = certIndexOfKey(YearEdit, current.toLongLong());
        YearEdit->setCurrentIndex(yi >= 0 ? yi : 0);
        YearEdit->SetEventsLocked(false, false);
        // The flag is still set, so the term chosen inside does not go on to the groups. They have
        // to wait until a faculty is selected.
        FillTerms();
        FillCourses();
        cxCbxFacult->SetEventsLocked(true, false);
        FillDivisionsComboBox(cxCbxFacult, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), -1, false,
                              xpApp().ShowHidenDivisions);
        cxCbxFacult->setCurrentIndex(-1);
        cxCbxFacult->SetEventsLocked(false, false);
    }
    QString faculty;
    QString cathedra;
    bool hasFaculty = false;
    bool hasCathedra = false;
    {
        // The registry is read in its own block, so the key is released before the filters below
        // start their queries.
        TRegistry reg;
        if (reg.OpenKeyReadOnly(JournalCertLocalSettingsKey())) {
            hasFaculty = reg.ValueExists(QStringLiteral("JFaculty"));
            hasCathedra = reg.ValueExists(QStringLiteral("JCath"));
            faculty = reg.ReadString(QStringLiteral("JFaculty"));
            cathedra = reg.ReadString(QStringLiteral("JCath"));
        }
    }
    // The first faculty is the default. FormClose writes "-1" when nothing was selected, so that
    // text counts as no remembered choice, and a remembered faculty that is no longer listed keeps
    // the default too.
    int fi = cxCbxFacult->count() > 0 ? 0 : -1;
    if (hasFaculty && faculty != QLatin1String("-1")) {
        const int i = certIndexOfKey(cxCbxFacult, faculty.toLongLong());
        if (i >= 0)
            fi = i;
    }
    if (fi < 0)
        return;
    if (hasFaculty && faculty != QLatin1String("-1") && hasCathedra && cathedra != QLatin1String("-1")) {
        // The cathedra box is filled first, so that the groups come once.
        m_filling = true;
        // The faculty is set under the flag and FillCathedras is then called directly; letting the
        // change handler run as well would fill the cathedras twice.
        cxCbxFacult->setCurrentIndex(fi);
        m_filling = false;
        FillCathedras();
        // A remembered cathedra that is missing from the list leaves the first one selected, as
        // FillCathedras has chosen it.
        const int ci = certIndexOfKey(cxCbxCath, cathedra.toLongLong());
        if (ci >= 0 && ci != cxCbxCath->currentIndex())
            cxCbxCath->setCurrentIndex(ci);
        return;
    }
    certSelect(cxCbxFacult, fi, [this] { FillCathedras(); });
}

// Refills the terms of the selected year and picks the one that fits the opening day. If that term
// is not in the list, as can happen with another year, the first term is taken. A year without
// terms leaves the box with no selection and starts nothing further.
void TxpqdmJournalCertForm::FillTerms()
{
    if (YearEdit->count() == 0)
        return;
    dataModule().CheckConnected();
    // Concatenated: the date mask must not meet the format placeholders.
    const QString sql = QStringLiteral("select trmid, concat(title, ' (', term_begin, ' - ', term_end, ')') as F\r\nfrom terms\r\nwhere year = ")
                        + QString::number(GetSelectedKey(YearEdit, 0)) + QStringLiteral("\r\n")
                        + QStringLiteral("order by term_type_id, str_to_date(term_begin, '%d.%m.%Y');");
    certFillSilently(TrimestrEdit, sql, false);
    TrimestrEdit->setCurrentIndex(-1);
    const int term = FindTermForDate(xp::dateToDays(FCurrentDate), int(GetSelectedKey(YearEdit, 0)), 1);
    const int i = certIndexOfKey(TrimestrEdit, term);
    const int index = i >= 0 ? i : (TrimestrEdit->count() > 0 ? 0 : -1);
    if (index >= 0)
        certSelect(TrimestrEdit, index, [this] { FillGroups(); });
}

// Offers the course years that occur in the group history, with an entry for all of them in front.
// That entry is selected under the lock, so the groups are not filled yet.
void TxpqdmJournalCertForm::FillCourses()
{
    dataModule().CheckConnected();
    certFillSilently(cbKurs,
                     QStringLiteral("select gh.year,ey.name from group_history gh join educationyears ey on "
                                    "ey.\"number\"=gh.year group by gh.year,ey.name order by gh.year"),
                     true);
    cbKurs->SetEventsLocked(true, false);
    cbKurs->setCurrentIndex(0);
    cbKurs->SetEventsLocked(false, false);
}

void TxpqdmJournalCertForm::FillCathedras()
{
    dataModule().CheckConnected();
    // Key -1 means no faculty is selected: the cathedras are emptied and the chain stops. Key 0
    // means all faculties and adds no condition, while faculty 5 adds " and faculty = 5".
    const qint64 faculty = GetSelectedKey(cxCbxFacult, -1);
    if (faculty == -1) {
        cxCbxCath->SetEventsLocked(true, false);
        cxCbxCath->clear();
        cxCbxCath->SetEventsLocked(false, false);
        return;
    }
    // Only cathedras in the state "Действующая" are listed, unless the application is set to show
    // hidden divisions; the second half of the condition is then true for every row.
    QString filter = xp::format(QStringLiteral("cathtype >= 0 AND (state = 'Действующая' or %s) "),
                                {BoolToSqlStr(xpApp().ShowHidenDivisions)});
    if (faculty != 0)
        filter += QStringLiteral(" and faculty = ") + QString::number(faculty);
    cxCbxCath->SetEventsLocked(true, false);
    cxCbxCath->clear();
    FillDivisionsComboBox(cxCbxCath, QStringLiteral("cathedras"), QStringLiteral("cathedra"), filter, -1, false, false);
    cxCbxCath->setCurrentIndex(-1);
    cxCbxCath->SetEventsLocked(false, false);
    // Selecting the first cathedra leads on to FillGroups. With an empty list nothing is selected
    // and the groups keep what they had.
    if (cxCbxCath->count() > 0)
        certSelect(cxCbxCath, 0, [this] { FillGroups(); });
}

// The user is limited to their own lessons and groups only when the administrator right is "Нет"
// and neither SecurityAdmin nor AdminGroup applies.
bool TxpqdmJournalCertForm::TeacherRestricted() const
{
    return FAdminAccess.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0 && !xpApp().SecurityAdmin
           && !xpApp().AdminGroup;
}

// Builds an extra condition for a restricted user: they teach the lesson or are one of the group's
// two class teachers. For alias g and user 12 it reads " and (12 = Any(s.teacher_mid) or 12 in
// (g.class_teacher,g.class_teacher2)) ". The calling query must name its schedule table s. An
// unrestricted user gets an empty text.
QString TxpqdmJournalCertForm::TeacherFilter(const QString &Group) const
{
    if (!TeacherRestricted())
        return QString();
    return xp::format(QStringLiteral(" and (%0:d = Any(s.teacher_mid) or %0:d in (") + Group + QStringLiteral(".class_teacher,")
                          + Group + QStringLiteral(".class_teacher2)) "),
                      {certUser()});
}

// Lists the groups that have at least one sheet of this mode in the chosen period. An inner query
// collects those groups by date or by term, and the outer one applies faculty, cathedra and
// course. It does nothing until a faculty is selected, which keeps early calls from LoadFilters
// harmless.
void TxpqdmJournalCertForm::FillGroups()
{
    if (cxCbxFacult->currentIndex() < 0)
        return;
    dataModule().CheckConnected();
    ++FGroupFillCount;
    const QString teacher = TeacherFilter(QStringLiteral("g"));
    qint64 year = 0;
    QString sheets;
    // In date mode the school year follows from the date, not from the year box. It is needed
    // because a group's name and course come from its history for that year. If no year holds the
    // date, 0 is used.
    if (DateMode()) {
        const QString date = SqlDateLiteral(BegDateEdit->Date());
        QString y;
        dataModule().GetStringFromSQL(
            y, xp::format(QStringLiteral("select xp_key FROM school_year WHERE main is null and %s BETWEEN begdate AND enddate"),
                          {date}));
        year = y.toLongLong();
        sheets = xp::format(
            QStringLiteral("SELECT DISTINCT v.main_gid AS gid FROM journalcertification jc \r\nJOIN vw_schedule v on "
                           "v.sheid=jc.f_qdm_schedule \r\nJOIN qdm_schedule s ON s.sheid=v.sheid \r\nJOIN eventtools e on "
                           "e.typeid=s.pair_type_id \r\nJOIN processes pr ON pr.pid = e.processtypeid \r\nJOIN groupname g on "
                           "g.gid=v.main_gid \r\nWHERE v.lesson_date = %1:s \r\n  AND CASE \r\n        WHEN %0:d = 2 THEN "
                           "pr.summary_group in (2, 6) \r\n        WHEN %0:d = 3 THEN pr.summary_group = 3 \r\n  END \r\n%2:s"),
            {FMode, date, teacher});
    } else {
        // A term key of 0 or less takes in all terms of the selected year.
        year = GetSelectedKey(YearEdit, 0);
        sheets = xp::format(
            QStringLiteral("SELECT DISTINCT v.main_gid AS gid FROM journalcertification jc \r\nJOIN vw_schedule v on "
                           "v.sheid=jc.f_qdm_schedule \r\nJOIN qdm_schedule s ON s.sheid=v.sheid \r\nJOIN eventtools e on "
                           "e.typeid=s.pair_type_id \r\nJOIN processes pr ON pr.pid = e.processtypeid \r\nJOIN groupname g on "
                           "g.gid=v.main_gid \r\nWHERE v.school_year = %1:d and (v.std_trmid = %2:d or %2:d <=0) \r\n  AND "
                           "CASE \r\n        WHEN %0:d = 2 THEN pr.summary_group in (2, 6) \r\n        WHEN %0:d = 3 THEN "
                           "pr.summary_group = 3 \r\n  END \r\n%3:s"),
            {FMode, year, GetSelectedKey(TrimestrEdit, 0), teacher});
    }
    // A key of 0 switches its condition off, as in "(gh.year=%3:d or %3:d<=0)". The course is
    // added to the group's name only when all courses are listed, for example "(2-й курс)"; with
    // one course chosen it would be the same on every line.
    const QString sql = xp::format(
        QStringLiteral("SELECT g.gid,concat(gh.name, if (%3:d=0, concat('(',gh.year::character varying,'-й курс)'),'')) from "
                       "groupname g \r\nJOIN group_history gh on gh.gid=g.gid and gh.school_year=%0:d LEFT join cathedras cs on "
                       "cs.idcathedra=g.idcathedra LEFT join faculty f on f.idfaculty=coalesce(g.idfaculty,cs.faculty) \r\nWHERE "
                       "(f.idfaculty=%1:d or %1:d<=0) and (cs.idcathedra=%2:d or %2:d<=0) and (gh.year=%3:d or %3:d<=0) \r\n AND "
                       "g.gid IN (%4:s) \r\nORDER BY g.name"),
        {year, GetSelectedKey(cxCbxFacult, 0), GetSelectedKey(cxCbxCath, 0), GetSelectedKey(cbKurs, 0), sheets});
    certFillSilently(ClassNameEdit, sql, false);
    ClassNameEdit->setCurrentIndex(-1);
    // With no groups left the disciplines are still refilled, so that the box does not go on
    // offering those of the former group.
    if (ClassNameEdit->count() > 0)
        certSelect(ClassNameEdit, 0, [this] { FillDisciplines(); });
    else
        FillDisciplines();
}

// Gives the chosen exam type, or all types in the box when none is singled out. Keys of 0 are left
// out: a box with 0, 4 and 7 joins to "4,7". FillDisciplines reads an empty list as no limit on
// the type.
QString TxpqdmJournalCertForm::ExamTypesList() const
{
    const qint64 chosen = GetSelectedKey(ExamTypeEdit, 0);
    if (chosen > 0)
        return QString::number(chosen);
    QStringList keys;
    for (int i = 0; i < ExamTypeEdit->count(); ++i) {
        const qint64 k = GetComboKeyAt(ExamTypeEdit, i, 0);
        if (k > 0)
            keys << QString::number(k);
    }
    return xp::SafeKeyList(keys.join(u','));
}

// Lists the disciplines that have a main sheet, one without a root_jcid, for the chosen group and
// period. The flags written as 0 or 1 select the conditions within the query, so both the date and
// the term are passed and only one of them takes effect.
void TxpqdmJournalCertForm::FillDisciplines()
{
    dataModule().CheckConnected();
    // Without a selected cathedra the group condition is dropped, and no discipline is selected at
    // the end.
    const bool withCathedra = cxCbxCath->currentIndex() >= 0;
    const QString sql = xp::format(
        QStringLiteral("SELECT c.cid, c.title \r\nFROM vw_schedule s \r\nJOIN journalcertification jc ON jc.f_qdm_schedule = "
                       "s.sheid AND jc.root_jcid IS NULL \r\nJOIN courses c on s.cid = c.cid \r\nLEFT JOIN groupname g1 on "
                       "s.main_gid = g1.gid \r\nLEFT JOIN eventtools et on et.typeid = s.pair_type_id \r\nWHERE (0 = %0:s or "
                       "(1 = %0:s and s.main_gid = %1:d))\r\n      and ((1 = %2:s and s.lesson_date = %3:s) or (0 = %2:s AND "
                       "s.trmid = %4:d))\r\n      and (cast(et.typeid as character varying) = any(string_to_array(%5:s, ',')) or "
                       "%5:s = '') \r\n      %6:s \r\nGROUP BY c.cid, c.title ORDER BY c.title;"),
        {withCathedra ? QStringLiteral("1") : QStringLiteral("0"), GetSelectedKey(ClassNameEdit, 0),
         DateMode() ? QStringLiteral("1") : QStringLiteral("0"), SqlDateLiteral(BegDateEdit->Date()),
         GetSelectedKey(TrimestrEdit, 0), SqlStringLiteral(ExamTypesList()), TeacherFilter(QStringLiteral("g1"))});
    certFillSilently(PredmetEdit, sql, true);
    PredmetEdit->setCurrentIndex(-1);
    // Index 0 is the entry for all disciplines. Selecting it clears the grid, since the loaded
    // rows belonged to the former filters.
    if (withCathedra)
        certSelect(PredmetEdit, 0, [this] { ClearGrid(); });
}

// A sheet column keeps the address of its TColumnInfo in its Data number. A value of 0 or less, or
// a Tag below 666, gives null. The Tag is read through that address, so a positive Data must
// always be the address of a live object.
TColumnInfo *TxpqdmJournalCertForm::ColumnInfo(TcxTreeListColumn *Column) const
{
    if (!Column || Column->Data() <= 0)
        return nullptr;
    auto *info = reinterpret_cast<TColumnInfo *>(qintptr(Column->Data()));
    return info && info->Tag >= 666 ? info : nullptr;
}

// A null node gives null, so callers can pass the focused or first node without testing it
// beforehand.
TqdmJournalNodeInfo *TxpqdmJournalCertForm::NodeInfo(const TcxTreeListNode *Node)
{
    return Node ? static_cast<TqdmJournalNodeInfo *>(Node->Data()) : nullptr;
}

// The one rule for whether a sheet can still be changed, shared by UpdateButtons and
// UpdateAdmissionButton. A column without sheet data counts as not editable.
bool TxpqdmJournalCertForm::SheetEditable(const TColumnInfo *Info) const
{
    return Info && !ReadOnly && !Info->Closed && Info->Editable;
}

// Sets the buttons from the focused cell in two steps. PECButton needs a learner row and an
// editable sheet; the commission, closing and scan buttons also need the separate-retakes mode,
// the one in which MayEditCell allows changes.
void TxpqdmJournalCertForm::UpdateButtons()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    const TColumnInfo *info = ColumnInfo(Grid->GetFocusedColumn());
    const TqdmJournalNodeInfo *row = NodeInfo(node);
    const bool learner = row && row->Kind > 0;
    const bool pec = learner && SheetEditable(info);
    PECButton->setEnabled(pec);
    // A disabled toggle must not stay pressed, so it is released together with being switched off.
    if (!pec)
        PECButton->setChecked(false);
    const bool sheet = pec && cbSeparateRetakes->isChecked();
    MembersButton->setEnabled(sheet);
    CloseJournalButton->setEnabled(sheet);
    xpFilesFrame1->btnAddFile->setEnabled(sheet);
    xpFilesFrame1->btnDeleteFile->setEnabled(sheet);
    xpFilesFrame1->btnScan->setEnabled(sheet);
}

void TxpqdmJournalCertForm::UpdateAdmissionButton()
{
    // This depends on the column alone, because admission belongs to the whole sheet. No learner
    // row has to be focused.
    AdmissionButton->setEnabled(SheetEditable(ColumnInfo(Grid->GetFocusedColumn())));
}

// Shows the scans of the focused column's sheet. The frame is cleared first, so the files of the
// former sheet do not remain when the new column has no saved sheet.
void TxpqdmJournalCertForm::GridFocusedColumnChanged()
{
    xpFilesFrame1->Clear();
    const TColumnInfo *info = ColumnInfo(Grid->GetFocusedColumn());
    if (info && info->Jcid > 0) {
        // The folder is named after the sheet key, so sheet 123 has its scans under
        // "journalcertification\123". A lesson without a sheet has no key yet and therefore no
        // folder.
        xpFilesFrame1->AddFolder(QStringLiteral("journalcertification\\") + QString::number(info->Jcid), true, clWindow, 7);
        xpFilesFrame1->LoadData();
        // A reader only looks at the scans.
        const bool open = !info->Closed && !ReadOnly;
        xpFilesFrame1->SetEditable(open);
        xpFilesFrame1->btnAddFile->setEnabled(open);
    } else {
        xpFilesFrame1->SetEditable(false);
    }
    UpdateAdmissionButton();
}

// Returns the form to the state before loading. The row data is released while the nodes that lead
// to it still exist, then the nodes and the sheet columns go.
void TxpqdmJournalCertForm::ClearGrid()
{
    FreeRowData();
    Grid->Clear();
    RemoveSheetColumns();
    FEarlySheetLearners.clear();
    // The remembered menu cell pointed to a node and a column that are now gone.
    // GradeMenuItemClick tests both for null, so they have to be reset here.
    FPopupNode = nullptr;
    FPopupColumn = nullptr;
    if (!FCaptionBase.isEmpty())
        setWindowTitle(FCaptionBase);
    // Printing stays off until RefreshButtonClick finds learners again.
    PrintButton->setEnabled(false);
    PrintJournalButton->setEnabled(false);
}

// Reloads the journal and then sets the buttons that depend on the result. Changing needs write
// access and the separate-retakes mode; printing needs that mode and at least one learner.
void TxpqdmJournalCertForm::RefreshButtonClick()
{
    LoadJournal();
    const bool separate = cbSeparateRetakes->isChecked();
    const bool editing = !ReadOnly && separate;
    AdvGlowButton2->setEnabled(editing);
    AddStudentsButton->setEnabled(editing);
    MembersButton->setEnabled(editing);
    XLSImport->setEnabled(editing);
    bool learners = false;
    // Only a row with a positive Kind counts as a learner, so a grid with nothing but other rows
    // does not enable printing.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n && !learners; n = n->GetNextSibling())
        learners = NodeInfo(n) && NodeInfo(n)->Kind > 0;
    PrintButton->setEnabled(separate && learners);
    PrintJournalButton->setEnabled(separate && learners);
    // An empty date differs from every lesson date, so the next blocked cell shows its message
    // again.
    FLastWarnedLessonDate = QDate();
    UpdateAdmissionButton();
}

void TxpqdmJournalCertForm::CancelButtonClick()
{
    close();
}

// Does nothing when the grid is empty or the file dialog is cancelled. The helper also gets the
// file name without its last extension: "group.1.xlsx" gives "group.1".
void TxpqdmJournalCertForm::AdvGlowButton2Click()
{
    if (!Grid->GetFirstNode())
        return;
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, QString());
    if (fileName.isEmpty())
        return;
    TcxTreeListExportHelper exporter(Grid);
    exporter.SaveToFile(QFileInfo(fileName).completeBaseName(), fileName);
}

// Opens the sheet's record form for the commission through the module shell, by name, so this unit
// needs no include of that form. A lesson without a saved sheet has no record to open, and a form
// the shell does not know is reported through ModuleMissing.
void TxpqdmJournalCertForm::MembersButtonClick()
{
    const TColumnInfo *info = ColumnInfo(Grid->GetFocusedColumn());
    if (!info || info->Jcid <= 0)
        return;
    const QString name = QStringLiteral("TxpqdmJournalCertEditForm");
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell)
        return;
    if (!shell->HasForm(name)) {
        shell->ModuleMissing(name);
        return;
    }
    xp::TFormRequest r;
    r.Name = name;
    r.Owner = this;
    r.TableName = QStringLiteral("JournalCertification");
    r.KeyField = QStringLiteral("jcid");
    r.KeyValue = info->Jcid;
    r.Caption = QStringLiteral("Члены комиссии.");
    // The pointer deletes the form as soon as the modal call returns, and does not leave it to the
    // owner. If no form was created, the cast gives null and nothing is shown.
    std::unique_ptr<QWidget> form(shell->CreateForm(r));
    if (auto *f = qobject_cast<TxpForm *>(form.get()))
        f->ShowModal();
}

// Opens the admission form for the focused sheet. Only mrOk reloads the grid; after a cancel the
// rows and the focus stay as they were.
void TxpqdmJournalCertForm::AdmissionButtonClick()
{
    const TColumnInfo *info = ColumnInfo(Grid->GetFocusedColumn());
    if (!Grid->GetFirstNode() || !info || info->Jcid <= 0)
        return;
    const QString name = QStringLiteral("TxpAdmissionForm");
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell)
        return;
    if (!shell->HasForm(name)) {
        shell->ModuleMissing(name);
        return;
    }
    xp::TFormRequest r;
    r.Name = name;
    r.Owner = this;
    r.KeyValue = info->Jcid;
    std::unique_ptr<QWidget> form(shell->CreateForm(r));
    if (auto *f = qobject_cast<TxpForm *>(form.get()); f && f->ShowModal() == mrOk)
        RefreshButtonClick();
}

void TxpqdmJournalCertForm::PECButtonClick()
{
    // No reader is attached to the sheets: the toggle stays released.
    PECButton->setChecked(false);
}

// Stores the selected faculty and cathedra for the next session, with -1 where nothing is
// selected, which LoadFilters reads as no choice. The row data is released afterwards.
void TxpqdmJournalCertForm::FormClose()
{
    TRegistry reg;
    if (reg.OpenKey(JournalCertLocalSettingsKey(), true)) {
        reg.WriteString(QStringLiteral("JFaculty"), QString::number(GetSelectedKey(cxCbxFacult, -1)));
        reg.WriteString(QStringLiteral("JCath"), QString::number(GetSelectedKey(cxCbxCath, -1)));
        reg.CloseKey();
    }
    FreeRowData();
    PECButton->setChecked(false);
}

void TxpqdmJournalCertForm::closeEvent(QCloseEvent *e)
{
    // The settings are saved before the base class handles the event, while the boxes still hold
    // their selection.
    Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
    TxpForm::closeEvent(e);
}

// Catches the form's keys before the base class sees them: plain F5 reloads, Delete clears a
// grade, and Tab and Enter move within the grid. Whatever is handled here is accepted and goes no
// further.
void TxpqdmJournalCertForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        Guard(QStringLiteral("FormKeyDown"), [this] { LoadJournal(); });
        e->accept();
        return;
    }
    // The grid counts as active also when the focus is in one of its child widgets, such as an
    // open cell editor.
    const bool inGrid = Grid->hasFocus() || Grid->isAncestorOf(QApplication::focusWidget());
    if (e->key() == Qt::Key_Delete && inGrid) {
        Guard(QStringLiteral("FormKeyDown"), [this] { ClearFocusedGrade(); });
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && inGrid) {
        // The flag starts as false, so if GridKeyDown fails the key goes on to the base class as
        // an ordinary Tab.
        bool consumed = false;
        Guard(QStringLiteral("GridKeyDown"), [this, e, &consumed] { consumed = GridKeyDown(e->key(), e->modifiers()); });
        if (consumed) {
            e->accept();
            return;
        }
    }
    // Enter moves down only when the grid itself has the focus, not a child editor. On the last
    // row nothing moves, but the key is still accepted and does not reach the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && Grid->hasFocus()) {
        if (TcxTreeListNode *n = Grid->GetFocusedNode(); n && n->GetNext())
            Grid->SetFocusedNode(n->GetNext());
        e->accept();
        return;
    }
    TxpForm::keyPressEvent(e);
}
