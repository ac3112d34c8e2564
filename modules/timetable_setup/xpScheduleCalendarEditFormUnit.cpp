/*
 * Edits one schedule_calendar record together with a grid that has a column for each day of the
 * chosen term and rows for student groups and calendar groups. LoadGrid builds the columns from
 * the term's dates, adds the rows and then paints the stored date ranges; most commands change
 * just the TCellInfo records behind the cells, and SaveData turns these back into ranges in one
 * transaction with the header. RebuildClick is the exception and writes to the day table directly.
 * Cells hold raw pointers to records owned by m_cells, so the cells must be cleared before the
 * records. Lookups and saving rely on the objects stored in row 2 (the day) and in columns 1 and 2
 * (row kind and key), not on the visible texts. Process ids go through m_dictionary, which has to
 * be filled before days are painted, because an unknown id becomes 0.
 */
#include "xpScheduleCalendarEditFormUnit.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Colors.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "UnsavedRecordUnit.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "cxlogger.h"
#include "cxproperties.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace {

// The three fixed rows hold the month, the week number and the day of the month; the three fixed
// columns hold faculty, course and group. Days therefore begin at column 3 and groups at row 3,
// and other methods address these rows and columns by the literal numbers 0 to 2.
constexpr int FixedRowCount = 3;
constexpr int FixedColCount = 3;
// The background and text of the process list's items, $00BBGGRR.
constexpr qint32 ProcessItemBack = 0xACACB0;
constexpr qint32 ProcessItemText = 0x575759;
constexpr int ProcessSwatchWidth = 20;

// Dates as the system counts them: whole days since 1899-12-30.
qint32 dayNumber(const QDate &Date)
{
    // 1899-12-30 itself gives 0 and 1900-01-01 gives 2. An invalid date also gives 0, since
    // QDate::daysTo returns 0 for it, so a result of 0 cannot be told from "no date".
    return qint32(QDate(1899, 12, 30).daysTo(Date));
}

// The inverse of dayNumber. It turns 0 into a valid date, so a caller has to rule out a missing
// value first, as ColumnDate does.
QDate dateOfDay(qint32 Day)
{
    return QDate(1899, 12, 30).addDays(Day);
}

// Empty, null and non-numeric values all give Default. Passing -1 lets a caller tell a missing
// value from a stored 0, which the default of 0 does not.
qint32 intOf(const QVariant &V, qint32 Default = 0)
{
    if (xp::varIsEmptyOrNull(V))
        return Default;
    bool ok = false;
    const qint32 out = V.toInt(&ok);
    return ok ? out : Default;
}

// A missing field and a NULL one both give an invalid QDate, which the callers test with
// isValid(). The time of day is dropped.
QDate dateOfField(TField *F)
{
    return !F || F->IsNull() ? QDate() : F->AsDateTime().date();
}

// The cells' object slot holds integers in the header row and the key columns, and record pointers
// in the day cells. The exact type test keeps such an integer from being read as an address.
TCellInfo *infoOf(const QVariant &V)
{
    return V.canConvert<void *>() && V.metaType() == QMetaType::fromType<void *>()
               ? static_cast<TCellInfo *>(V.value<void *>())
               : nullptr;
}

// The index in both arrays is the number stored in the status field: 0 goes with create_date, 1
// with sign_date, 2 with archive_date. The combo box is filled in this order and its item index is
// saved as it stands, so reordering the entries would change the meaning of stored records.
const char16_t *const StatusNames[] = {u"Новый", u"Утвержден", u"Архив"};
const char16_t *const StatusDateFields[] = {u"create_date", u"sign_date", u"archive_date"};

} // namespace

// The BeforeOpen hook and the controls are in place before FinishCreate. FormCreate uses
// Part2Month, SignMid and GroupsCnt without testing them for null, so buildUi has to come before
// it.
TxpScheduleCalendarEditForm::TxpScheduleCalendarEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    Table->BeforeOpen = [this](TBufDataset &) { TableBeforeOpen(); };
    buildUi();
    FinishCreate();
}

TxpScheduleCalendarEditForm::~TxpScheduleCalendarEditForm()
{
    // The cells refer to the records: they go first.
    if (Grid)
        Grid->ClearCellProperties();
    m_cells.clear();
}

QString TxpScheduleCalendarEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpScheduleCalendarEditForm::GetAccessSection() const
{
    return QStringLiteral("График календарь учебного процесса");
}

// --- the components --------------------------------------------------------------

void TxpScheduleCalendarEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleCalendarEditForm"));
    setWindowTitle(QStringLiteral("График календарь"));
    Table->SetTableName(QStringLiteral("schedule_calendar"));
    Table->KeyField = QStringLiteral("id_si");

    auto *main = new QVBoxLayout(ClientPanel);
    auto *header = new QGridLayout();
    main->addLayout(header);
    auto label = [this](const QString &Caption) { return new QLabel(Caption, ClientPanel); };

    Title = new TcxDBTextEdit(ClientPanel);
    Title->setObjectName(QStringLiteral("Title"));
    Title->SetDataSource(DataSource);
    Title->SetDataField(QStringLiteral("title"));
    header->addWidget(label(QStringLiteral("№ и название")), 0, 0);
    header->addWidget(Title, 0, 1, 1, 5);

    Year = new TcxComboBox(ClientPanel);
    Year->setObjectName(QStringLiteral("Year"));
    Year->setStyle(TComboBoxStyle::csDropDownList);
    Year->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("YearPropertiesEditValueChanged"), [this] { YearPropertiesEditValueChanged(); });
    });
    header->addWidget(label(QStringLiteral("Учебный год")), 1, 0);
    header->addWidget(Year, 1, 1);
    Term = new TcxComboBox(ClientPanel);
    Term->setObjectName(QStringLiteral("Term"));
    Term->setStyle(TComboBoxStyle::csDropDownList);
    Term->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("TermPropertiesEditValueChanged"), [this] { TermPropertiesEditValueChanged(); });
    });
    header->addWidget(label(QStringLiteral("Период")), 1, 2);
    header->addWidget(Term, 1, 3);

    Status = new TcxComboBox(ClientPanel);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setStyle(TComboBoxStyle::csDropDownList);
    for (const char16_t *name : StatusNames)
        Status->addItem(QString::fromUtf16(name));
    // Cleared before the handler is attached, so that this first assignment does not run
    // StatusPropertiesEditValueChanged, which marks the form as changed.
    Status->SetItemIndex(-1);
    Status->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("StatusPropertiesEditValueChanged"), [this] { StatusPropertiesEditValueChanged(); });
    });
    header->addWidget(label(QStringLiteral("Статус")), 2, 0);
    header->addWidget(Status, 2, 1);
    // No data field is given here: StatusPropertiesEditValueChanged binds the editor to the date
    // column that belongs to the chosen status.
    StatusDate = new TcxDBDateEdit(ClientPanel);
    StatusDate->setObjectName(QStringLiteral("StatusDate"));
    StatusDate->SetDataSource(DataSource);
    header->addWidget(label(QStringLiteral("Дата статуса")), 2, 2);
    header->addWidget(StatusDate, 2, 3);
    InSchedule = new TcxLabel(ClientPanel);
    InSchedule->setObjectName(QStringLiteral("InSchedule"));
    header->addWidget(label(QStringLiteral("Расписание")), 2, 4);
    header->addWidget(InSchedule, 2, 5);

    // Builds both signer fields alike: they look up people by mid and show the formatted name. The
    // quoted alias made in setDBFields is used again as look-up field and sort key, so the three
    // strings must agree. A change marks the form as changed, which is why LoadData resets
    // Modified after it has shown the stored signers.
    auto signer = [this](const char *Name) {
        auto *edit = new TqdmButtonEdit(ClientPanel);
        edit->setObjectName(QString::fromLatin1(Name));
        edit->setDBTableName(QStringLiteral("people"));
        edit->setDBKeyFieldName(QStringLiteral("mid"));
        edit->setDBFields(QStringLiteral("xp_format_fio(lastname,firstname,patronymic,0) as \"ФИО\""));
        edit->setDBLookFieldName(QStringLiteral("\"ФИО\""));
        edit->setDBFilter(QStringLiteral("xp_fmid_is_work_teacher(mid) = 1"));
        edit->setDBOrderByFields(QStringLiteral("\"ФИО\""));
        edit->setDBLookUpCaption(QStringLiteral("Сотрудник"));
        edit->setReadOnly(true);
        edit->setOnChange([this](QObject *) { MarkChanged(); });
        return edit;
    };
    SignMid = signer("SignMid");
    ApproveMid = signer("ApproveMid");
    header->addWidget(label(QStringLiteral("Подписано")), 3, 0);
    header->addWidget(SignMid, 3, 1);
    header->addWidget(label(QStringLiteral("Утверждено")), 3, 2);
    header->addWidget(ApproveMid, 3, 3);

    // Filters and the commands above the grid.
    auto *filters = new QHBoxLayout();
    main->addLayout(filters);
    auto filterCombo = [this](const char *Name) {
        auto *combo = new TcxComboBox(ClientPanel);
        combo->setObjectName(QString::fromLatin1(Name));
        combo->setStyle(TComboBoxStyle::csDropDownList);
        return combo;
    };
    filters->addWidget(label(QStringLiteral("Количество групп")));
    GroupsCnt = new TcxLabel(ClientPanel);
    GroupsCnt->setObjectName(QStringLiteral("GroupsCnt"));
    filters->addWidget(GroupsCnt);
    filters->addWidget(label(QStringLiteral("Факультет")));
    cxFaculty = filterCombo("cxFaculty");
    filters->addWidget(cxFaculty);
    filters->addWidget(label(QStringLiteral("Курс")));
    cxKurs = filterCombo("cxKurs");
    filters->addWidget(cxKurs);
    filters->addWidget(label(QStringLiteral("Уровень образования")));
    cxEducationLevel = filterCombo("cxEducationLevel");
    filters->addWidget(cxEducationLevel);
    cbForeign = new TcxCheckBox(ClientPanel);
    cbForeign->setObjectName(QStringLiteral("cbForeign"));
    cbForeign->setText(QStringLiteral("Группы иностранных военнослужащих"));
    cbForeign->setTristate(true);
    filters->addWidget(cbForeign);
    filters->addStretch(1);
    auto button = [](QWidget *Parent, const char *Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(Caption);
        // In a Qt dialog a focused auto-default button is pressed by Enter. Switched off here, as
        // among these buttons are commands that overwrite days.
        b->setAutoDefault(false);
        return b;
    };
    Rebuild = button(ClientPanel, "Rebuild", QStringLiteral("Сформировать"));
    filters->addWidget(Rebuild);
    bRefresh = button(ClientPanel, "bRefresh", QStringLiteral("Обновить"));
    filters->addWidget(bRefresh);

    GridPanel = new QFrame(ClientPanel);
    GridPanel->setObjectName(QStringLiteral("GridPanel"));
    auto *gridLayout = new QVBoxLayout(GridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    Grid = new TAdvStringGrid(GridPanel);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDefaultColWidth(30);
    // One free column and one free row beside the fixed ones. LoadGrid returns to this same size
    // before it builds, and the single column stays when the term has no usable dates.
    Grid->setColCount(FixedColCount + 1);
    Grid->setRowCount(FixedRowCount + 1);
    Grid->setFixedCols(FixedColCount);
    Grid->setFixedRows(FixedRowCount);
    TGridOptions options = Grid->Options();
    options.include(TGridOption::goRangeSelect).include(TGridOption::goColSizing).include(TGridOption::goCellHints);
    Grid->setOptions(options);
    // Mouse and tooltip events of a scroll area arrive at its viewport, not at the grid widget, so
    // the filter has to sit there for eventFilter to see them.
    Grid->viewport()->installEventFilter(this);
    gridLayout->addWidget(Grid, 1);
    main->addWidget(GridPanel, 1);

    PanelGridControls = new QFrame(ClientPanel);
    PanelGridControls->setObjectName(QStringLiteral("PanelGridControls"));
    auto *controls = new QHBoxLayout(PanelGridControls);
    ProcessTypeSelect = new TcxComboBox(PanelGridControls);
    ProcessTypeSelect->setObjectName(QStringLiteral("ProcessTypeSelect"));
    // Owner drawing lets ProcessTypeSelectPropertiesDrawItem put the colour of a process before
    // its name.
    ProcessTypeSelect->setStyle(TComboBoxStyle::csOwnerDrawFixed);
    ProcessTypeSelect->Properties()->setOnDrawItem(
        [this](QObject *, QPainter &Painter, int Index, const QRect &Rect, bool) {
            Guard(QStringLiteral("ProcessTypeSelectPropertiesDrawItem"),
                  [&] { ProcessTypeSelectPropertiesDrawItem(Painter, Index, Rect); });
        });
    controls->addWidget(ProcessTypeSelect);
    ProcessTypeSetButton = button(PanelGridControls, "ProcessTypeSetButton", QStringLiteral("Задать"));
    controls->addWidget(ProcessTypeSetButton);
    ProcessTypeClearButton = button(PanelGridControls, "ProcessTypeClearButton", QStringLiteral("Сбросить"));
    controls->addWidget(ProcessTypeClearButton);
    AdvGlowButton1 = button(PanelGridControls, "AdvGlowButton1", QStringLiteral("Заполнить выходные и праздники"));
    controls->addWidget(AdvGlowButton1);
    btnOtherTerm = button(PanelGridControls, "btnOtherTerm", QStringLiteral("К другому учебному периоду"));
    controls->addWidget(btnOtherTerm);
    controls->addStretch(1);
    main->addWidget(PanelGridControls);

    // The export sits in the bottom panel, before the form's own buttons.
    auto *bottom = qobject_cast<QHBoxLayout *>(BottomPanel->layout());
    btnPrint = button(BottomPanel, "btnPrint", QStringLiteral("Выгрузить"));
    Part2Month = new TcxComboBox(BottomPanel);
    Part2Month->setObjectName(QStringLiteral("Part2Month"));
    Part2Month->setStyle(TComboBoxStyle::csDropDownList);
    // btnPrintClick hands the item index, not the text, to the exporter: 0 is December, 1 January,
    // 2 February. The order of the items is therefore part of that call.
    for (const QString &month : {QStringLiteral("декабря"), QStringLiteral("января"), QStringLiteral("февраля")})
        Part2Month->addItem(month);
    // The cast gives null when the bottom panel is laid out by something other than a QHBoxLayout;
    // the controls then exist but are not placed in a layout.
    if (bottom) {
        bottom->insertWidget(0, btnPrint);
        bottom->insertWidget(1, new QLabel(QStringLiteral("Начинать II полугодие с"), BottomPanel));
        bottom->insertWidget(2, Part2Month);
    }
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);

    // Ties a button to a member function. The label and the function pointer are captured by value
    // because the connection outlives this call; a reference to either would dangle once buildUi
    // returns.
    auto click = [this](TAdvGlowButton *B, const char *Name, void (TxpScheduleCalendarEditForm::*Handler)()) {
        const QString label = QString::fromLatin1(Name);
        connect(B, &QAbstractButton::clicked, this, [this, label, Handler] { Guard(label, [this, Handler] { (this->*Handler)(); }); });
    };
    click(ProcessTypeSetButton, "ProcessTypeSetButtonClick", &TxpScheduleCalendarEditForm::ProcessTypeSetButtonClick);
    click(ProcessTypeClearButton, "ProcessTypeClearButtonClick", &TxpScheduleCalendarEditForm::ProcessTypeClearButtonClick);
    click(AdvGlowButton1, "AdvGlowButton1Click", &TxpScheduleCalendarEditForm::AdvGlowButton1Click);
    click(btnOtherTerm, "btnOtherTermClick", &TxpScheduleCalendarEditForm::btnOtherTermClick);
    click(Rebuild, "RebuildClick", &TxpScheduleCalendarEditForm::RebuildClick);
    click(bRefresh, "bRefreshClick", &TxpScheduleCalendarEditForm::bRefreshClick);
    click(btnPrint, "btnPrintClick", &TxpScheduleCalendarEditForm::btnPrintClick);
}

void TxpScheduleCalendarEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    m_cells.clear();
    // Index 2 is "февраля", the last of the three months added in buildUi.
    Part2Month->SetItemIndex(2);
    if (xpDataModule()) {
        // The look-ups get their connection just when a data module exists. buildProcessDictionary
        // below makes the same allowance and then stops after its two built-in entries.
        SignMid->setConnection(xpDataModule()->qdmConnection());
        ApproveMid->setConnection(xpDataModule()->qdmConnection());
    }
    GroupsCnt->setCaption(QString());
    buildProcessDictionary();
}

// --- the process dictionary ------------------------------------------------------

void TxpScheduleCalendarEditForm::addDictionaryEntry(qint32 Pid, const QString &Name, qint32 Color)
{
    // Keeps one entry per Pid: a known id is replaced where it stands, a new one is appended. A
    // row of the processes table with pid 0 would thus override the built-in "нет" but keep its
    // second place, and the places matter because FormShow fills the process list in this order.
    TDictRec rec;
    rec.Pid = Pid;
    rec.Item = TxpScheduleCalendarProcessTypeItem{Pid, Name, Color};
    for (TDictRec &r : m_dictionary)
        if (r.Pid == Pid) {
            r = rec;
            return;
        }
    m_dictionary.append(rec);
}

void TxpScheduleCalendarEditForm::buildProcessDictionary()
{
    // The two built-in entries come first so that 0, the value for a day without a process, can be
    // resolved even without a database. Process 2 is left out by the query, so a stored range that
    // carries it is painted as 0 by SetCellRange. A NULL colour becomes 0, which is black.
    m_dictionary.clear();
    addDictionaryEntry(-1, QStringLiteral("недоступно"), 0xC0C0C0);
    addDictionaryEntry(0, QStringLiteral("нет"), 0xFFFFFF);
    if (!xpDataModule())
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select p.pid, p.name, p.color from processes p where p.pid <> 2 order by p.name"));
    for (q->First(); !q->Eof(); q->Next())
        addDictionaryEntry(q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString(),
                           q->Fields()[2]->IsNull() ? 0 : q->Fields()[2]->AsInteger());
}

// Name and Color are written just when the id is found. On false they keep what the caller put in,
// which the drawing code uses to fall back to white.
bool TxpScheduleCalendarEditForm::GetProcessType(qint32 Pid, QString &Name, qint32 &Color) const
{
    for (const TDictRec &r : m_dictionary)
        if (r.Pid == Pid) {
            Name = r.Item.Name;
            Color = r.Item.Color;
            return true;
        }
    return false;
}

// Serves as the gate for ids from outside the dictionary. The built-in -1 and 0 count as known
// too, so SaveCalendarGroupRow needs its own test for 0.
bool TxpScheduleCalendarEditForm::IsKnownProcess(qint32 Pid) const
{
    QString name;
    qint32 color = 0;
    return GetProcessType(Pid, name, color);
}

// --- the grid model ----------------------------------------------------------------

bool TxpScheduleCalendarEditForm::isDataRow(int Row) const
{
    // The upper bound is the current RowCount, so the answer follows the grid while LoadGrid adds
    // rows.
    return Row >= FixedRowCount && Row < Grid->RowCount();
}

bool TxpScheduleCalendarEditForm::clampRange(int Row, int &FirstCol, int &LastCol) const
{
    if (!isDataRow(Row) || FirstCol < 0 || LastCol < 0)
        return false;
    FirstCol = std::max(FirstCol, FixedColCount);
    LastCol = std::min(LastCol, Grid->ColCount() - 1);
    return FirstCol <= LastCol;
}

// Gives null for header cells, fixed columns, positions outside the grid and day cells without a
// record. The save methods read null as process 0 with no transfer term. The pointer belongs to
// m_cells and must not be kept across a LoadGrid.
TCellInfo *TxpScheduleCalendarEditForm::CellInfo(int Col, int Row) const
{
    if (Col < FixedColCount || Col >= Grid->ColCount() || !isDataRow(Row))
        return nullptr;
    TCellProperties *p = Grid->ExistingProperties(Col, Row);
    return p ? infoOf(p->UserObject) : nullptr;
}

// Reads the day number that LoadGrid stored as the object of row 2. An invalid date means a column
// outside the days or a grid built without usable term dates; the save and fill methods skip such
// columns.
QDate TxpScheduleCalendarEditForm::ColumnDate(int Col) const
{
    if (Col < FixedColCount || Col >= Grid->ColCount())
        return QDate();
    TCellProperties *p = Grid->ExistingProperties(Col, 2);
    if (!p || xp::varIsEmptyOrNull(p->UserObject))
        return QDate();
    return dateOfDay(intOf(p->UserObject));
}

// Gives the cells of the range new records, replacing process, transfer term, text and colour at
// once; SetCellProcess and SetTransferTerm change one side and leave the other. An unknown process
// becomes 0. It also marks the form as changed when the grid is merely being loaded, so NewData
// and LoadData reset Modified at their end.
void TxpScheduleCalendarEditForm::SetCellRange(qint32 Process, int Row, int FirstCol, int LastCol, qint32 TransferTerm,
                                               const QString &Text)
{
    if (!clampRange(Row, FirstCol, LastCol))
        return;
    if (!IsKnownProcess(Process))
        Process = 0;
    QString name;
    qint32 color = 0;
    GetProcessType(Process, name, color);
    for (int c = FirstCol; c <= LastCol; ++c) {
        auto info = std::make_unique<TCellInfo>();
        info->TransferTerm = TransferTerm;
        info->ProcessId = Process;
        // The cell gets the bare address and m_cells takes the ownership in the next step. Moving
        // the unique_ptr does not move the record, so the address stays good. A record that is
        // replaced here stays in m_cells until that list is cleared as a whole.
        Grid->SetCellObject(c, Row, QVariant::fromValue(static_cast<void *>(info.get())));
        m_cells.push_back(std::move(info));
        Grid->GetCellProperties(c, Row)->SetColor(color);
        Grid->setCells(c, Row, Text);
    }
    MarkChanged();
}

// Changes the process and colour of existing records and keeps their transfer term and its text.
// Cells without a record are passed over, so the rows must have been initialised by SetCellRange
// before.
void TxpScheduleCalendarEditForm::SetCellProcess(qint32 Process, int Row, int FirstCol, int LastCol)
{
    if (!clampRange(Row, FirstCol, LastCol))
        return;
    if (!IsKnownProcess(Process))
        Process = 0;
    QString name;
    qint32 color = 0;
    GetProcessType(Process, name, color);
    for (int c = FirstCol; c <= LastCol; ++c)
        if (TCellInfo *info = CellInfo(c, Row)) {
            info->ProcessId = Process;
            Grid->GetCellProperties(c, Row)->SetColor(color);
        }
    MarkChanged();
}

// The counterpart of SetCellProcess: sets the transfer term and shows its short name in the cell,
// while process and colour stay. TermId is what gets saved; the text is for display.
void TxpScheduleCalendarEditForm::SetTransferTerm(int Row, int FirstCol, int LastCol, qint32 TermId,
                                                  const QString &ShortName)
{
    if (!clampRange(Row, FirstCol, LastCol))
        return;
    for (int c = FirstCol; c <= LastCol; ++c)
        if (TCellInfo *info = CellInfo(c, Row)) {
            info->TransferTerm = TermId;
            Grid->setCells(c, Row, ShortName);
        }
    MarkChanged();
}

// Finds the row of a student group by the object of column 2. The row kind in column 1 is compared
// as well because group ids and assignment ids come from different tables and may be equal, say
// both 12. Key 0 is refused at once, since a row without a key also reads as 0.
int TxpScheduleCalendarEditForm::FindGroupRow(qint32 Gid) const
{
    if (Gid == 0)
        return -1;
    for (int r = FixedRowCount; r < Grid->RowCount(); ++r)
        if (intOf(Grid->GetCellObject(2, r)) == Gid && intOf(Grid->GetCellObject(1, r), -1) == GroupRowKind
            && !xp::varIsEmptyOrNull(Grid->GetCellObject(1, r)))
            return r;
    return -1;
}

// The same search for calendar groups; here the object of column 2 is the id from cg_assign, not
// the id of the calendar group.
int TxpScheduleCalendarEditForm::FindCalendarGroupRow(qint32 AssignId) const
{
    if (AssignId == 0)
        return -1;
    for (int r = FixedRowCount; r < Grid->RowCount(); ++r)
        if (intOf(Grid->GetCellObject(2, r)) == AssignId && intOf(Grid->GetCellObject(1, r)) == CalendarGroupRowKind)
            return r;
    return -1;
}

// Gives the column of a date, or -1 when the date is invalid, lies outside the term or the grid
// has no dates.
int TxpScheduleCalendarEditForm::FindDateColumn(const QDate &Date) const
{
    const QDate first = ColumnDate(FixedColCount);
    const QDate last = ColumnDate(Grid->ColCount() - 1);
    if (!Date.isValid() || !first.isValid() || !last.isValid() || Date < first || Date > last)
        return -1;
    const qint32 day = dayNumber(Date);
    // With one column per day the distance from the first day leads straight to the column: for a
    // term from 1 September, 10 September gives 3 + 9 = 12. The loop below confirms this against
    // the stored day and would step left or right if it differed.
    int col = FixedColCount + int(first.daysTo(Date));
    col = std::clamp(col, FixedColCount, Grid->ColCount() - 1);
    // Corrected one column at a time, at most across the grid.
    for (int steps = Grid->ColCount(); steps > 0; --steps) {
        const QDate d = ColumnDate(col);
        if (d.isValid() && dayNumber(d) == day)
            return col;
        // A column without a date counts as too early, so the search moves right past it.
        const int next = d.isValid() && dayNumber(d) > day ? col - 1 : col + 1;
        if (next < FixedColCount || next >= Grid->ColCount())
            break;
        col = next;
    }
    return -1;
}

qint32 TxpScheduleCalendarEditForm::selectedTerm() const
{
    return qint32(GetSelectedKey(Term, 0));
}

// The term limits are stored as text and converted in the query. True means that the term exists,
// not that its dates are usable: NULL limits come back as invalid dates. LoadGrid therefore
// ignores the result and checks the dates themselves.
bool TxpScheduleCalendarEditForm::termDates(QDate &First, QDate &Last) const
{
    First = Last = QDate();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select str_to_date(term_begin, 'dd.mm.yyyy') as b, str_to_date(term_end, 'dd.mm.yyyy') as e "
                                  "from terms where trmid = %d"),
                   {selectedTerm()}));
    if (q->IsEmpty())
        return false;
    First = dateOfField(q->Fields()[0]);
    Last = dateOfField(q->Fields()[1]);
    return true;
}

// --- building the grid -----------------------------------------------------------

void TxpScheduleCalendarEditForm::LoadGrid()
{
    // Builds the whole grid anew, so unsaved changes to days are lost. The order is fixed: day
    // columns, group rows, their blank records, calendar group rows, and the stored ranges last,
    // because LoadDates finds its cells by the objects set in the earlier steps and skips a range
    // it cannot place. Cell properties go before m_cells, as they point into it.
    Grid->ClearCellProperties();
    m_cells.clear();
    Grid->setColWidths(0, 80);
    Grid->setColWidths(1, 30);
    Grid->setColWidths(2, 120);
    Grid->setColCount(FixedColCount + 1);
    Grid->setRowCount(FixedRowCount + 1);
    Grid->Clean();
    Grid->viewport()->update();
    Grid->BeginGridUpdate();
    // The guard ends the grid update on every way out, including an exception from one of the
    // queries below; otherwise the grid would be left in its update state.
    const auto endUpdate = qScopeGuard([this] { Grid->EndGridUpdate(); });
    GridPanel->setEnabled(true);

    QDate first, last;
    termDates(first, last);
    // A term is usable with both dates valid, the first after 1899-12-30 and the last later than
    // the first; equal dates are refused too. Otherwise one column without a date remains, by
    // which SaveDates knows that there is nothing to write.
    if (!first.isValid() || dayNumber(first) <= 0 || !last.isValid() || first >= last) {
        GridPanel->setEnabled(false);
        for (int r = 0; r < FixedRowCount; ++r)
            Grid->setCells(FixedColCount, r, QString());
    } else {
        // Both ends count. 1 to 30 September are 29 days apart, so 30 day columns are made, 33 in
        // all, with the last day in column 32.
        Grid->setColCount(FixedColCount + int(first.daysTo(last)) + 1);
        int monthStart = FixedColCount;
        int weekStart = FixedColCount;
        qint32 weekNumber = 0;
        const QRegularExpression digits(QStringLiteral("\\d+"));
        // Merges the header cells from monthStart up to, but not including, EndCol. The start is
        // captured by reference, so a call must come before monthStart is moved on.
        auto closeMonth = [this, &monthStart](int EndCol) {
            Grid->MergeCells(monthStart, 0, EndCol - monthStart, 1);
        };
        auto closeWeek = [this, &weekStart, &weekNumber](int EndCol) {
            // On the first day weekStart equals the column, so there is no finished week to close
            // and nothing is merged or written.
            if (EndCol > weekStart) {
                Grid->MergeCells(weekStart, 1, EndCol - weekStart, 1);
                Grid->setCells(weekStart, 1, weekNumber >= 1 ? QString::number(weekNumber) : QString());
            }
        };
        int col = FixedColCount;
        for (QDate d = first; d <= last; d = d.addDays(1), ++col) {
            if (d == first || d.month() != d.addDays(-1).month()) {
                if (d != first)
                    closeMonth(col);
                monthStart = col;
            }
            // The month is written in every day column, not just at the start of the block,
            // because FillWeekendsAndHolidays reads it from the day's own column.
            Grid->setCells(col, 0, MonthNameCase(d.month(), false, 0));
            // A week starts on Monday or with the term itself. A term that begins on a Wednesday
            // gets a first block of five columns, Wednesday to Sunday.
            if (d == first || d.dayOfWeek() == Qt::Monday) {
                // Must run before weekStart and weekNumber are replaced, as it writes the number
                // of the week that has just ended.
                closeWeek(col);
                weekStart = col;
                QVariant answer;
                dataModule().GetValueFromSQL(
                    answer, xp::format(QStringLiteral("SELECT COALESCE((SELECT max(week_name) FROM qdm_weeks WHERE %0:s "
                                                      "BETWEEN wstart_date AND wend_date),'')"),
                                       {SqlDateLiteral(d)}));
                // Takes the first run of digits from the week's name, so a name with "12" in it
                // gives 12. No matching week, or a name without digits, gives 0, which closeWeek
                // shows as an empty cell.
                const QRegularExpressionMatch m = digits.match(xp::varIsEmptyOrNull(answer) ? QString() : answer.toString());
                weekNumber = m.hasMatch() ? m.captured(0).toInt() : 0;
            }
            Grid->setCells(col, 2, QString::number(d.day()));
            // The text is just the day of the month; the full date lives in this object, and
            // ColumnDate and the searches built on it depend on it.
            Grid->SetCellObject(col, 2, QVariant(dayNumber(d)));
        }
        // After the loop col stands one past the last day, which is the exclusive end that both
        // closing helpers expect.
        closeMonth(col);
        Grid->setCells(monthStart, 0, MonthNameCase(last.month(), false, 0));
        closeWeek(col);
    }

    // The group rows come first because they set the row count from scratch, while the calendar
    // groups are appended beneath and initialise their own days. Giving each group row a blank
    // record here is what later allows the commands to change process or transfer term in place.
    AddGroupRows();
    for (int r = FixedRowCount; r < Grid->RowCount(); ++r)
        SetCellRange(0, r, FixedColCount, Grid->ColCount() - 1, 0, QString());
    AddCalendarGroupRows();

    const QString headers[] = {QStringLiteral("Факультет"), QStringLiteral("Курс"), QStringLiteral("Группа")};
    for (int c = 0; c < FixedColCount; ++c) {
        // Each fixed column gets one caption that spans the three header rows.
        Grid->MergeCells(c, 0, 1, FixedRowCount);
        Grid->setCells(c, 0, headers[c]);
    }
    for (int r = 0; r < Grid->RowCount(); ++r)
        for (int c = 0; c < Grid->ColCount(); ++c) {
            TCellProperties *p = Grid->GetCellProperties(c, r);
            p->SetAlignment(taCenter);
            p->SetLayout(TcxAlignmentVert(2));
        }
    LoadDates(QStringLiteral("schedule_calendar_dates"), QStringLiteral("gid"), &TxpScheduleCalendarEditForm::FindGroupRow);
    LoadDates(QStringLiteral("calendar_group_dates"), QStringLiteral("cg_assign"),
              &TxpScheduleCalendarEditForm::FindCalendarGroupRow);
}

// Adds the student groups of the selected term that pass the filters and merges equal faculties
// and courses into blocks. For each row it leaves the group id in column 2 and the row kind in
// column 1, by which loading and saving find it again.
void TxpScheduleCalendarEditForm::AddGroupRows()
{
    QString filter;
    // Item 0 is "Все" and -1 means nothing chosen, so a filter counts from index 1. Faculty and
    // course are compared by their text because FormShow fills those lists from the grid's texts
    // without keys; the education level has a key.
    if (cxFaculty->ItemIndex() > 0)
        filter += QStringLiteral(" AND f.\"ShortName\" = ") + SqlStringLiteral(cxFaculty->Text());
    if (cxKurs->ItemIndex() > 0)
        filter += QStringLiteral(" AND CAST(gh.year AS text) = ") + SqlStringLiteral(cxKurs->Text());
    if (cxEducationLevel->ItemIndex() > 0)
        filter += xp::format(QStringLiteral(" AND g.ideducationlevel = %d"), {qint32(GetSelectedKey(cxEducationLevel, 0))});
    // The checked state limits the rows to foreign groups; the unchecked and the partly checked
    // state add no condition.
    if (cbForeign->checkState() == Qt::Checked)
        filter += QStringLiteral(" AND g.foreigngroup = 1");
    // Name and course are taken from group_history for the term's school year, so they are those
    // of that year. The faculty is the group's own or, failing that, its cathedra's. The sort
    // order brings rows of one faculty and course together, which the merging below relies on;
    // idfaculty is in it to keep apart faculties with the same short name.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT g.gid, gh.name, gh.year AS kurs, f.idfaculty, f.\"ShortName\" AS faculty_name "
                                  "FROM groupname g JOIN group_history gh ON gh.gid = g.gid "
                                  "JOIN terms t ON t.year = gh.school_year "
                                  "LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra "
                                  "LEFT JOIN faculty f ON f.idfaculty = COALESCE(g.idfaculty, c.faculty) "
                                  "WHERE g.cid = -1 AND COALESCE(g.owner_gid, 0) = 0 AND t.trmid = %d%s "
                                  "ORDER BY f.\"ShortName\", f.idfaculty, gh.year, gh.name, g.gid"),
                   {selectedTerm(), filter}));
    struct Row
    {
        qint32 Gid, Faculty;
        QString Name, Course, FacultyName;
    };
    // The rows are read completely first, as their number sets the grid's size and the blocks are
    // found by comparing neighbours.
    std::vector<Row> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back(Row{q->Fields()[0]->AsInteger(), q->Fields()[3]->IsNull() ? 0 : q->Fields()[3]->AsInteger(),
                           q->Fields()[1]->AsString(), q->Fields()[2]->IsNull() ? QString() : q->Fields()[2]->AsString(),
                           q->Fields()[4]->AsString()});
    GroupsCnt->setCaption(QString::number(rows.size()));
    // One empty row is kept and its objects are cleared. Without a key in column 2, SaveDates
    // passes over it.
    if (rows.empty()) {
        Grid->setRowCount(FixedRowCount + 1);
        GridPanel->setEnabled(false);
        for (int c = 0; c < FixedColCount; ++c) {
            Grid->setCells(c, FixedRowCount, QString());
            Grid->SetCellObject(c, FixedRowCount, QVariant());
        }
        return;
    }
    Grid->setRowCount(FixedRowCount + int(rows.size()));
    int facultyStart = FixedRowCount, courseStart = FixedRowCount;
    // Merges the rows from Start up to, but not including, End, and writes the text once into the
    // top cell.
    auto closeBlock = [this](int ColumnIndex, int Start, int End, const QString &Text) {
        Grid->MergeCells(ColumnIndex, Start, 1, End - Start);
        Grid->setCells(ColumnIndex, Start, Text);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = FixedRowCount + int(i);
        // A new faculty also ends the course block, even when the course number is the same;
        // otherwise one course cell would span two faculties. For A/1, A/1, A/2, B/2 in rows 3 to
        // 6, row 5 closes course 1 over 3-4, and row 6 closes faculty A over 3-5 and course 2 over
        // row 5.
        if (i > 0 && rows[i].Faculty != rows[i - 1].Faculty) {
            closeBlock(0, facultyStart, r, rows[i - 1].FacultyName);
            closeBlock(1, courseStart, r, rows[i - 1].Course);
            facultyStart = courseStart = r;
        } else if (i > 0 && rows[i].Course != rows[i - 1].Course) {
            closeBlock(1, courseStart, r, rows[i - 1].Course);
            courseStart = r;
        }
        Grid->setCells(2, r, rows[i].Name);
        Grid->SetCellObject(2, r, QVariant(rows[i].Gid));
        Grid->SetCellObject(1, r, QVariant(qint32(GroupRowKind)));
    }
    // The last faculty and course have no following row to close them, so that is done here.
    const int end = FixedRowCount + int(rows.size());
    closeBlock(0, facultyStart, end, rows.back().FacultyName);
    closeBlock(1, courseStart, end, rows.back().Course);
}

// Appends the calendar groups of the selected school year below the student groups. A group with
// subgroups gives a row for each assigned subgroup, one without gives a row for itself: COALESCE
// picks the id whose assignment is joined. Groups without an assignment in that year drop out
// through the inner join.
void TxpScheduleCalendarEditForm::AddCalendarGroupRows()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT g1.id, g1.name, g1.parts, a.id AS assign_id, g2.name AS subname, g2.sorting AS subnum "
                                  "FROM calendar_groups g1 LEFT JOIN calendar_groups g2 ON g2.owner_group = g1.id "
                                  "JOIN cg_assign a ON a.calendar_group = COALESCE(g2.id, g1.id) AND a.school_year = %d "
                                  "WHERE g1.owner_group IS NULL "
                                  "ORDER BY g1.sorting, g1.name, g2.sorting, g2.name"),
                   {qint32(GetSelectedKey(Year, 0))}));
    struct Row
    {
        qint32 Group, Assign;
        QString Name, SubName;
        QVariant SubNum;
    };
    std::vector<Row> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back(Row{q->Fields()[0]->AsInteger(), q->Fields()[3]->AsInteger(), q->Fields()[1]->AsString(),
                           q->Fields()[4]->AsString(),
                           q->Fields()[5]->IsNull() ? QVariant() : QVariant(q->Fields()[5]->AsInteger())});
    if (rows.empty())
        return;
    // The first new row, so the rows already made by AddGroupRows stay as they are.
    const int base = Grid->RowCount();
    Grid->setRowCount(base + int(rows.size()));
    int groupStart = base;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = base + int(i);
        if (i > 0 && rows[i].Group != rows[i - 1].Group) {
            // Merging starts at two rows. A group with a single row needs none, and a group
            // without subgroups has already been merged across the fixed columns, which a second
            // merge would disturb.
            if (r - groupStart >= 2)
                Grid->MergeCells(0, groupStart, 1, r - groupStart);
            groupStart = r;
        }
        Grid->setCells(0, r, rows[i].Name);
        Grid->setCells(2, r, rows[i].SubName);
        Grid->setCells(1, r, rows[i].SubNum.isValid() ? QString::number(rows[i].SubNum.toInt()) : QString());
        // The key is the assignment, since calendar_group_dates refers to cg_assign and not to the
        // group.
        Grid->SetCellObject(2, r, QVariant(rows[i].Assign));
        Grid->SetCellObject(1, r, QVariant(qint32(CalendarGroupRowKind)));
        // Without a subgroup number the row stands for the group itself, and its name takes the
        // width of the three fixed columns.
        if (!rows[i].SubNum.isValid()) {
            Grid->setCells(1, r, QString());
            Grid->setCells(2, r, QString());
            Grid->MergeCells(0, r, FixedColCount, 1);
        }
        // The split of the group's parts is never set here: all days start at 0.
        SetCellRange(0, r, FixedColCount, Grid->ColCount() - 1, 0, QString());
    }
    const int end = base + int(rows.size());
    if (end - groupStart >= 2)
        Grid->MergeCells(0, groupStart, 1, end - groupStart);
}

// Paints the stored ranges of one day table; the finder passed in tells which kind of row the key
// belongs to. Table and column names go into the query text unquoted, so they have to be fixed
// names from the code, as in LoadGrid.
void TxpScheduleCalendarEditForm::LoadDates(const QString &Table, const QString &KeyColumn,
                                            int (TxpScheduleCalendarEditForm::*FindRow)(qint32) const)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT d.%1:s, d.process_id, d.date_from, d.date_to, d.transfer_term, t.short_name "
                                  "FROM %0:s d LEFT JOIN terms t ON t.trmid = d.transfer_term "
                                  "WHERE d.id_si = %2:d ORDER BY d.%1:s, d.date_from"),
                   {Table, KeyColumn, qint32(xp::varToInt64(ID))}));
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 key = q->Fields()[0]->IsNull() ? 0 : q->Fields()[0]->AsInteger();
        const QDate from = dateOfField(q->Fields()[2]);
        const QDate to = dateOfField(q->Fields()[3]);
        // Broken records are passed over: no key, a missing date, or an end before the start.
        // One-day ranges, where both dates are equal, are kept.
        if (key < 1 || !from.isValid() || !to.isValid() || from > to)
            continue;
        const int c1 = FindDateColumn(from), c2 = FindDateColumn(to), row = (this->*FindRow)(key);
        // Both ends must lie within the term and the row must be present. A range that reaches
        // beyond the term is left out whole, not cut, and so is one for a group hidden by the
        // filters.
        if (c1 < 0 || c2 < 0 || row < 0)
            continue;
        SetCellRange(q->Fields()[1]->IsNull() ? 0 : q->Fields()[1]->AsInteger(), row, c1, c2,
                     q->Fields()[4]->IsNull() ? 0 : q->Fields()[4]->AsInteger(), q->Fields()[5]->AsString());
    }
}

// --- saving the days ---------------------------------------------------------------

QString TxpScheduleCalendarEditForm::SaveGroupRow(qint32 Id, int Row) const
{
    // Returns the statements that replace the group's stored days without running them; SaveDates
    // collects and runs them. Neighbouring days with the same process and transfer term become one
    // range: days 1-5 with process 0 and days 6-7 with process 4 give two tuples. Ranges with
    // process 0 are stored too, unlike in SaveCalendarGroupRow.
    const qint32 gid = intOf(Grid->GetCellObject(2, Row));
    QString out = xp::format(QStringLiteral("delete from schedule_calendar_dates where id_si = %d and gid = %d;\r\n"), {Id, gid});
    QStringList tuples;
    int start = -1;
    // Writes the open range up to column End and marks it closed. A start below 0 means that none
    // is open, which is the case at the first day.
    auto flush = [&](int End) {
        if (start < 0)
            return;
        const TCellInfo *info = CellInfo(start, Row);
        tuples << xp::format(QStringLiteral("(%d, %d, %d, %s, %s, %d)"),
                             {Id, gid, info ? info->ProcessId : 0, SqlDateLiteral(ColumnDate(start)),
                              SqlDateLiteral(ColumnDate(End)), info ? info->TransferTerm : 0});
        start = -1;
    };
    int prev = -1;
    for (int c = FixedColCount; c < Grid->ColCount(); ++c) {
        if (!ColumnDate(c).isValid())
            continue;
        const TCellInfo *info = CellInfo(c, Row);
        // The day is compared with the first cell of the open range. That is enough, because a
        // range is continued just by days equal to it.
        const TCellInfo *open = start >= 0 ? CellInfo(start, Row) : nullptr;
        const bool same = start >= 0 && (info ? info->ProcessId : 0) == (open ? open->ProcessId : 0)
                          && (info ? info->TransferTerm : 0) == (open ? open->TransferTerm : 0);
        if (!same) {
            // The old range ends at the previous dated column. The new start has to be set after
            // this call, as flush both reads start and resets it.
            flush(prev);
            start = c;
        }
        prev = c;
    }
    // Closes the range that runs up to the last day; with no dated column at all, start is still
    // -1 and nothing is added.
    flush(prev);
    // With no ranges the delete stands alone, since an insert without values would not be valid
    // SQL.
    if (!tuples.isEmpty())
        out += QStringLiteral("insert into schedule_calendar_dates (id_si, gid, process_id, date_from, date_to, transfer_term) values ")
               + tuples.join(QStringLiteral(", ")) + QStringLiteral(";\r\n");
    return out;
}

// Like SaveGroupRow, but for calendar groups: days with process 0 or an unknown process are not
// stored, and the transfer term is not written. Days 1-5 with process 0 and 6-7 with process 4
// give the single range 6-7. On loading, the missing days come back as 0, because
// AddCalendarGroupRows starts the row that way.
QString TxpScheduleCalendarEditForm::SaveCalendarGroupRow(qint32 Id, int Row) const
{
    const qint32 assign = intOf(Grid->GetCellObject(2, Row));
    QString out = xp::format(QStringLiteral("delete from calendar_group_dates where id_si = %d and cg_assign = %d;\r\n"),
                             {Id, assign});
    QStringList tuples;
    int start = -1, prev = -1;
    qint32 process = 0;
    auto flush = [&] {
        if (start >= 0 && process != 0 && IsKnownProcess(process))
            tuples << xp::format(QStringLiteral("(%d, %d, %d, %s, %s)"),
                                 {Id, assign, process, SqlDateLiteral(ColumnDate(start)), SqlDateLiteral(ColumnDate(prev))});
        start = -1;
    };
    for (int c = FixedColCount; c < Grid->ColCount(); ++c) {
        if (!ColumnDate(c).isValid())
            continue;
        const TCellInfo *info = CellInfo(c, Row);
        const qint32 p = info ? info->ProcessId : 0;
        if (start < 0 || p != process) {
            // Called while process and prev still describe the range that ends; assigning the new
            // process first would store the old days under the wrong one.
            flush();
            start = c;
            process = p;
        }
        prev = c;
    }
    flush();
    if (!tuples.isEmpty())
        out += QStringLiteral("insert into calendar_group_dates (id_si, cg_assign, process_id, date_from, date_to) values ")
               + tuples.join(QStringLiteral(", ")) + QStringLiteral(";\r\n");
    return out;
}

// Gathers the statements for all rows with a key and a kind and runs them as one text. Each delete
// names its group or assignment, so the stored days of groups that the filters keep out of the
// grid are not touched.
void TxpScheduleCalendarEditForm::SaveDates(qint32 Id)
{
    // Without dated columns the rows would give deletes and nothing to insert, which would wipe
    // the stored days. Leaving early keeps them.
    if (!ColumnDate(FixedColCount).isValid())
        return;
    QString text;
    for (int r = FixedRowCount; r < Grid->RowCount(); ++r) {
        if (intOf(Grid->GetCellObject(2, r)) == 0)
            continue;
        const QVariant kind = Grid->GetCellObject(1, r);
        if (xp::varIsEmptyOrNull(kind))
            continue;
        if (intOf(kind) == GroupRowKind)
            text += SaveGroupRow(Id, r);
        else if (intOf(kind) == CalendarGroupRowKind)
            text += SaveCalendarGroupRow(Id, r);
    }
    if (!text.isEmpty())
        dataModule().ExecuteSQL(text);
}

// --- opening -------------------------------------------------------------------------

void TxpScheduleCalendarEditForm::TableBeforeOpen()
{
    // A save reopens the record: the user's year stays.
    if (IsUpdating())
        return;
    // Filled with events locked, so that the handler does not react to the passing values. The
    // year itself is chosen later by NewData or LoadData.
    Year->SetEventsLocked(true, false);
    FillSchoolYearCombo(Year, false);
    Year->SetItemIndex(-1);
    Year->SetEventsLocked(false, false);
}

// Fills the filters and the process list when the form is shown. Faculty and course are collected
// from the grid, so the rows should be there by then.
void TxpScheduleCalendarEditForm::FormShow()
{
    TxpEditForm::FormShow();
    auto refill = [this](TcxComboBox *Combo, int Column, bool Sort) {
        Combo->SetEventsLocked(true, false);
        Combo->clear();
        QStringList texts;
        for (int r = FixedRowCount; r < Grid->RowCount(); ++r)
            if (!Grid->Cells(Column, r).isEmpty())
                texts << Grid->Cells(Column, r);
        // A course appears again under each faculty. Sorting comes first because std::unique drops
        // just neighbouring duplicates. The sort is by text.
        if (Sort) {
            texts.sort();
            texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        }
        // "Все" has to be item 0, as AddGroupRows takes indexes above 0 for a filter.
        Combo->addItem(QStringLiteral("Все"), QVariant(qint32(0)));
        for (const QString &t : texts)
            Combo->addItem(t);
        Combo->SetItemIndex(0);
        Combo->SetEventsLocked(false, false);
    };
    refill(cxFaculty, 0, false);
    refill(cxKurs, 1, true);
    cxEducationLevel->SetEventsLocked(true, false);
    cxEducationLevel->clear();
    cxEducationLevel->addItem(QStringLiteral("Все"), QVariant(qint32(0)));
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "select education_level, abbreviation from preparation_structure order by education_level"));
        for (q->First(); !q->Eof(); q->Next())
            cxEducationLevel->addItem(q->Fields()[1]->AsString(), QVariant(q->Fields()[0]->AsInteger()));
    }
    cxEducationLevel->SetItemIndex(0);
    cxEducationLevel->SetEventsLocked(false, false);

    ProcessTypeSelect->SetEventsLocked(true, false);
    ProcessTypeSelect->clear();
    // Keeps the order of the dictionary and carries the pid as item data, from which the set
    // command and the drawing code read it. Item 0, chosen below, is the entry for -1.
    for (const TDictRec &r : m_dictionary)
        ProcessTypeSelect->addItem(r.Item.Name, QVariant(r.Pid));
    ProcessTypeSelect->SetItemIndex(0);
    ProcessTypeSelect->SetEventsLocked(false, false);

    for (QWidget *w : std::initializer_list<QWidget *>{GridPanel, PanelGridControls, Grid, cxFaculty, cxKurs,
                                                       cxEducationLevel, cbForeign})
        w->setEnabled(true);
}

// Sets up a new record with the current school year and term, status 0 and a grid whose Sundays
// and holidays are already filled.
void TxpScheduleCalendarEditForm::NewData()
{
    TxpEditForm::NewData();
    m_statusLocked = false;
    QVariant year, term;
    dataModule().GetValueFromSQLDef(year, QStringLiteral("select xp_fget_cur_school_year(now()) as c"), QVariant(-1));
    dataModule().GetValueFromSQLDef(term, QStringLiteral("select xp_fget_cur_trim(now()) as c"), QVariant(-1));
    // The year comes before the term, because its handler refills the term list, and the term must
    // be looked up in the new list. If the database gives no current year or term, -1 stands in;
    // the search then falls back to index -1 and leaves the box empty.
    Year->SetItemIndex(IndexOfItemId(*Year, QVariant(qint64(intOf(year, -1))), -1));
    Term->SetItemIndex(IndexOfItemId(*Term, QVariant(qint64(intOf(term, -1))), -1));
    Status->SetItemIndex(0);
    InSchedule->setCaption(QStringLiteral("Нет"));
    LoadGrid();
    FillWeekendsAndHolidays();
    // Has to come last: filling the boxes and the grid marks the form as changed, and an untouched
    // new record should not count as edited.
    Modified = false;
}

// Shows the stored record. Just the term is kept in it, so the school year is looked up from
// terms, and again the year is set before the term to have the right list.
void TxpScheduleCalendarEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *termField = Table->FieldByName(u"term_id");
    const qint32 term = termField->IsNull() ? 0 : termField->AsInteger();
    QVariant year;
    dataModule().GetValueFromSQLDef(year, xp::format(QStringLiteral("select year from terms where trmid = %d"), {term}),
                                    QVariant(-1));
    Year->SetItemIndex(IndexOfItemId(*Year, QVariant(qint64(intOf(year, -1))), -1));
    Term->SetItemIndex(IndexOfItemId(*Term, QVariant(qint64(term)), -1));
    TField *status = Table->FieldByName(u"status");
    // The stored number is the item index. NULL selects nothing, which applyStatusLock treats as
    // locked. The assignment also lets the status handler bind StatusDate to the matching column.
    Status->SetItemIndex(status->IsNull() ? -1 : status->AsInteger());
    TField *sign = Table->FieldByName(u"sign_mid");
    TField *approve = Table->FieldByName(u"approve_mid");
    SignMid->ShowValueOf(sign->IsNull() ? 0 : sign->AsInteger());
    ApproveMid->ShowValueOf(approve->IsNull() ? 0 : approve->AsInteger());
    TField *inSchedule = Table->FieldByName(u"in_schedule");
    InSchedule->setCaption(!inSchedule->IsNull() && inSchedule->AsInteger() == 1 ? QStringLiteral("Да") : QStringLiteral("Нет"));
    LoadGrid();
    // Reads the status box, so it has to follow the assignment of the status above.
    applyStatusLock();
    Modified = false;
}

// A record is open for editing with status 0 alone; the other statuses, and no status at all, lock
// the title, the date, the year, the term and the set and clear buttons. It is called from
// LoadData, so choosing another status in the open form does not lock anything until the record is
// loaded again.
void TxpScheduleCalendarEditForm::applyStatusLock()
{
    m_statusLocked = Status->ItemIndex() != 0;
    Title->SetReadOnly(m_statusLocked);
    StatusDate->SetReadOnly(m_statusLocked);
    Year->setEnabled(!m_statusLocked && !ReadOnly);
    Term->setEnabled(!m_statusLocked && !ReadOnly);
    ProcessTypeSetButton->setEnabled(!m_statusLocked && !ReadOnly);
    ProcessTypeClearButton->setEnabled(!m_statusLocked && !ReadOnly);
}

// Combines the access rights with the status lock, so that a later call does not free what
// applyStatusLock has closed.
void TxpScheduleCalendarEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    const bool ro = ReadOnly;
    // The status lock of LoadData holds for what it locked.
    for (QWidget *w : std::initializer_list<QWidget *>{Year, Term, ProcessTypeSetButton, ProcessTypeClearButton})
        w->setEnabled(!ro && !m_statusLocked);
    for (QWidget *w : std::initializer_list<QWidget *>{Status, AdvGlowButton1, Part2Month, StatusDate})
        w->setEnabled(!ro);
    // Rebuilding writes under the calendar's key: not before it has one.
    Rebuild->setEnabled(!ro && !IsNewRecord());
    // Access can take the signer fields away but does not grant them:
    // StatusPropertiesEditValueChanged has enabled them for status 1, and that state is kept.
    SignMid->setEnabled(SignMid->isEnabled() && !ro);
    ApproveMid->setEnabled(ApproveMid->isEnabled() && !ro);
    // The grid and the filters stay usable for a read-only record, so that it can be scrolled,
    // narrowed and read through the hints.
    for (QWidget *w : std::initializer_list<QWidget *>{GridPanel, Grid, cxFaculty, cxKurs, cxEducationLevel, cbForeign})
        w->setEnabled(true);
}

// --- the header's handlers ----------------------------------------------------------

void TxpScheduleCalendarEditForm::YearPropertiesEditValueChanged()
{
    // While the table is closed there is no record to choose a term for, and the list is not
    // queried.
    if (!Table->Active())
        return;
    // The term list is replaced under the lock so that the term handler does not run for values in
    // between. The old term does not belong to the new year, so none stays selected and
    // ValidateData asks for one.
    Term->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(
        Term,
        xp::format(QStringLiteral("select trmid, title from terms where year = %d "
                                  "order by str_to_date(term_begin, 'dd.mm.yyyy'), str_to_date(term_end, 'dd.mm.yyyy')"),
                   {qint32(GetSelectedKey(Year, 0))}),
        false, false);
    Term->SetItemIndex(-1);
    Term->SetEventsLocked(false, true);
}

// A new term means other day columns, so the grid is rebuilt and its unsaved changes go. While
// TrackChanges is off nothing happens: NewData and LoadData build the grid themselves, and it
// would otherwise be built twice.
void TxpScheduleCalendarEditForm::TermPropertiesEditValueChanged()
{
    if (!TrackChanges || !Table->Active())
        return;
    MarkChanged();
    LoadGrid();
    // Runs after LoadGrid has painted the stored ranges, as it fills just the days that are still
    // at process 0.
    FillWeekendsAndHolidays();
}

// Binds the date editor to the column of the chosen status, so each status keeps a date of its
// own. Moving from 0 to 1 and back shows the old create_date again.
void TxpScheduleCalendarEditForm::StatusPropertiesEditValueChanged()
{
    MarkChanged();
    const int status = Status->ItemIndex();
    if (status < 0 || status > 2) {
        // With no status there is no column to show, so the editor is unbound.
        StatusDate->SetDataField(QString());
    } else {
        const QString field = QString::fromUtf16(StatusDateFields[status]);
        StatusDate->SetDataField(field);
        // A field can be set just while the record is being edited or inserted; merely viewing a
        // record therefore leaves an empty date empty. A date that is already there is kept.
        if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert)) {
            TField *f = Table->FieldByName(field);
            if (f->IsNull())
                f->SetAsDateTime(xp::now());
        }
    }
    // The signers belong to the approved status, number 1; in the other statuses both fields are
    // closed but keep their values.
    const bool signers = status == 1 && !ReadOnly;
    SignMid->setEnabled(signers);
    ApproveMid->setEnabled(signers);
}

// --- checks and saving ----------------------------------------------------------------

void TxpScheduleCalendarEditForm::refuse(const QString &Message, QWidget *Focus)
{
    ShowWarning(Message);
    // The control may be closed by the status lock or by missing rights; a disabled widget cannot
    // take the focus.
    if (Focus && Focus->isEnabled())
        Focus->setFocus();
}

// Checks title, year, term, status and status date in this order and stops at the first that is
// missing, with a message and the focus on its control.
bool TxpScheduleCalendarEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Brings what the data-bound editors still hold into the record, because the checks on title
    // and date read the fields, not the controls.
    Table->UpdateRecord();
    TField *title = Table->FieldByName(u"title");
    // A title of nothing but spaces counts as missing.
    if (title->IsNull() || title->AsString().trimmed().isEmpty()) {
        refuse(QStringLiteral("Укажите наименование."), Title);
        return false;
    }
    if (GetSelectedKey(Year, 0) <= 0) {
        refuse(QStringLiteral("Укажите учебный год."), Year);
        return false;
    }
    if (selectedTerm() <= 0) {
        refuse(QStringLiteral("Укажите период."), Term);
        return false;
    }
    if (Status->ItemIndex() < 0) {
        refuse(QStringLiteral("Укажите статус."), Status);
        return false;
    }
    // The date required is the one of the chosen status: with status 1 it is sign_date, while an
    // empty archive_date does not matter.
    TField *date = Table->FieldByName(QString::fromUtf16(StatusDateFields[std::clamp(Status->ItemIndex(), 0, 2)]));
    if (date->IsNull()) {
        refuse(QStringLiteral("Укажите дату статуса."), StatusDate);
        return false;
    }
    return true;
}

// Copies the unbound controls into the record and saves header and days together. If that fails,
// the unsaved state is restored and the exception goes on to the caller.
void TxpScheduleCalendarEditForm::SaveData()
{
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(u"term_id")->SetAsInteger(selectedTerm());
    Table->FieldByName(u"status")->SetAsInteger(Status->ItemIndex());
    // A signer who was not chosen is stored as NULL; a 0 would look like the key of a person.
    auto setKey = [this](const char16_t *Field, int Key) {
        TField *f = Table->FieldByName(QString::fromUtf16(Field));
        if (Key > 0)
            f->SetAsInteger(Key);
        else
            f->Clear();
    };
    setKey(u"sign_mid", SignMid->KeyValue());
    setKey(u"approve_mid", ApproveMid->KeyValue());
    Modified = true;
    Accepted = true;
    // Whether the record was new, its key and its values are noted before the transaction, because
    // the save can change them and the restore needs the state from before. The values are read
    // after UpdateRecord so that the latest input is among them.
    const bool wasNew = IsNewRecord();
    const QVariant oldId = ID;
    Table->UpdateRecord();
    const QVariantMap values = UnsavedFieldValues(*this);
    try {
        // The header and its days stand together: an approved calendar
        // must not keep the days of before, nor a new one stand without any.
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        // ID is read after the header has been saved, so that the days are stored under the key
        // the header now has.
        SaveDates(qint32(xp::varToInt64(ID)));
        transaction.Commit();
    } catch (...) {
        // Rolled back: the form stays open with the grid as the user left
        // it, a new record as a new one again.
        RestoreUnsavedRecord(*this, wasNew, oldId, values, [this] {
            // Points the date editor again at the column that fits the status still shown in the
            // form.
            const int status = Status->ItemIndex();
            if (status >= 0 && status <= 2)
                StatusDate->SetDataField(QString::fromUtf16(StatusDateFields[status]));
        });
        // Passed on so that the caller learns of the failure; it also skips the line below, which
        // is meant for a record that has been saved.
        throw;
    }
    // A new record has its key now, so the days can be rebuilt under it, which SetAccess had ruled
    // out before.
    Rebuild->setEnabled(!ReadOnly);
}

// --- the commands -------------------------------------------------------------------

void TxpScheduleCalendarEditForm::ProcessTypeSetButtonClick()
{
    // Gives the chosen process to all selected ranges and leaves their transfer terms alone.
    // Header cells within a selection do no harm, since clampRange cuts them off.
    if (ProcessTypeSelect->ItemIndex() < 0)
        return;
    const qint32 pid = qint32(GetSelectedKey(ProcessTypeSelect, 0));
    for (int i = 0; i < Grid->SelectedRangeCount(); ++i) {
        const TGridRect range = Grid->SelectedRange(i);
        for (int r = range.Top; r <= range.Bottom; ++r)
            SetCellProcess(pid, r, range.Left, range.Right);
    }
    Grid->InvalidateGrid();
}

// Resets the days of the current selection completely: process 0, no transfer term, no text.
// Unlike the set command it works on this one rectangle and not on all selected ranges.
void TxpScheduleCalendarEditForm::ProcessTypeClearButtonClick()
{
    const TGridRect range = Grid->Selection();
    for (int r = range.Top; r <= range.Bottom; ++r)
        SetCellRange(0, r, range.Left, range.Right, 0, QString());
    Grid->InvalidateGrid();
}

void TxpScheduleCalendarEditForm::AdvGlowButton1Click()
{
    FillWeekendsAndHolidays();
}

// Fills Sundays and holidays into the days whose process is 0. Days that already have a process
// are left alone, so it can be run again without overwriting what the user entered.
void TxpScheduleCalendarEditForm::FillWeekendsAndHolidays()
{
    // Today merely stands in while no term is chosen. The grid has no dated columns then, so
    // nothing gets painted.
    QDate first = xp::today(), last = xp::today();
    if (selectedTerm() > 0) {
        auto dayOf = [this](const char *Column) {
            QVariant v;
            dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("select str_to_date(%s, 'dd.mm.yyyy') from terms where trmid = %d"),
                                                       {QString::fromLatin1(Column), selectedTerm()}));
            return xp::varIsEmptyOrNull(v) ? QDate() : v.toDate();
        };
        first = dayOf("term_begin");
        last = dayOf("term_end");
    }
    // A holiday is kept as the pair of day and month texts, for example "4" and the name of month
    // 11, to be compared with the header cells. MonthNameCase must get the same arguments here as
    // in LoadGrid, or the names would not match.
    QList<QPair<QString, QString>> holidays;
    if (first.isValid() && last.isValid()) {
        // A holiday row counts when either of its two dates lies in the term; the day marked is
        // fromdate where it is set, and date otherwise.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select extract(day from COALESCE(fromdate, date))::integer as d, "
                           "extract(month from COALESCE(fromdate, date))::integer as m from holidays "
                           "where date between %0:s and %1:s or fromdate between %0:s and %1:s"),
            {SqlDateLiteral(first), SqlDateLiteral(last)}));
        for (q->First(); !q->Eof(); q->Next())
            holidays << qMakePair(QString::number(q->Fields()[0]->AsInteger()),
                                  MonthNameCase(q->Fields()[1]->AsInteger(), false, 0));
    }
    auto atZero = [this](int Col, int Row) {
        const TCellInfo *info = CellInfo(Col, Row);
        return info && info->ProcessId == 0;
    };
    if (first.isValid()) {
        // Looks for the first Sunday among the first seven days and goes on in steps of seven
        // columns. In a term that starts on a Wednesday it is the fifth day, column 7, followed by
        // 14 and 21.
        int sunday = -1;
        for (int i = 0; i < 7 && sunday < 0; ++i)
            if (first.addDays(i).dayOfWeek() == Qt::Sunday)
                sunday = FindDateColumn(first.addDays(i));
        if (sunday >= 0)
            for (int r = FixedRowCount; r < Grid->RowCount(); ++r)
                for (int c = sunday; c < Grid->ColCount(); c += 7)
                    if (atZero(c, r))
                        SetCellRange(SundayProcess, r, c, c, 0, QString());
    }
    for (int c = FixedColCount; c < Grid->ColCount(); ++c) {
        if (!ColumnDate(c).isValid())
            continue;
        // Built from row 2 and row 0 in the same order as the pairs above, the day first and the
        // month second. Sundays are filled before this loop, so a holiday on a Sunday that already
        // has a process is passed over by atZero.
        const QPair<QString, QString> day(Grid->Cells(c, 2), Grid->Cells(c, 0));
        if (!holidays.contains(day))
            continue;
        for (int r = FixedRowCount; r < Grid->RowCount(); ++r)
            if (atZero(c, r))
                SetCellRange(HolidayProcess, r, c, c, 0, QString());
    }
}

// Marks the selected days as moved to a neighbouring term. The choice holds at most two: the
// nearest term that starts after the current one ends, and the nearest that ends before it starts.
// Terms that overlap the current one are not offered.
void TxpScheduleCalendarEditForm::btnOtherTermClick()
{
    const qint32 term = selectedTerm();
    const QString sql = xp::format(
        QStringLiteral("select trmid, title as \"Название\" from terms where trmid in ("
                       "(select n.trmid from terms n, terms c where c.trmid = %0:d "
                       "and str_to_date(n.term_begin, 'dd.mm.yyyy') > str_to_date(c.term_end, 'dd.mm.yyyy') "
                       "order by str_to_date(n.term_begin, 'dd.mm.yyyy') limit 1), "
                       "(select p.trmid from terms p, terms c where c.trmid = %0:d "
                       "and str_to_date(p.term_end, 'dd.mm.yyyy') < str_to_date(c.term_begin, 'dd.mm.yyyy') "
                       "order by str_to_date(p.term_end, 'dd.mm.yyyy') desc limit 1))"),
        {term});
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("terms"), QStringLiteral("trmid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выберите учебный период"), false, false, 0, QString(), QString(), QString(), false,
                      false))
        return;
    bool ok = false;
    // The answer is text and must be a single positive number; an empty one or a list such as
    // "12,13" fails the conversion and changes nothing.
    const qint32 target = chosen.trimmed().toInt(&ok);
    if (!ok || target <= 0)
        return;
    QVariant shortName;
    dataModule().GetValueFromSQL(shortName, xp::format(QStringLiteral("select short_name from terms where trmid = %d"), {target}));
    // A term without a short name leaves the cells without text, but its id is still recorded in
    // them and saved.
    const QString text = xp::varIsEmptyOrNull(shortName) ? QString() : shortName.toString();
    for (int i = 0; i < Grid->SelectedRangeCount(); ++i) {
        const TGridRect range = Grid->SelectedRange(i);
        for (int r = range.Top; r <= range.Bottom; ++r)
            SetTransferTerm(r, range.Left, range.Right, target, text);
    }
    Grid->InvalidateGrid();
}

// Replaces the days of the groups covered by approved study plans with the days of those plans. It
// writes to the table at once, without waiting for SaveData, and then loads the grid again, so
// unsaved changes to days are lost.
void TxpScheduleCalendarEditForm::RebuildClick()
{
    // The rows would stand under key 0 and be read by the next new calendar.
    if (IsNewRecord())
        return;
    const qint32 id = qint32(xp::varToInt64(ID));
    const qint32 term = selectedTerm();
    // The groups of the approved study plans of the term; %1:s joins the
    // plan's days of the term where the insert needs them.
    const QString chain = QStringLiteral(
        "FROM studyplans sp "
        "JOIN studyplan_terms pt ON pt.studyplan = sp.id "
        "JOIN terms t ON t.trmid = %0:d "
        "LEFT JOIN term_limits lim ON lim.id = pt.trimid "
        "JOIN termslist tl ON tl.tlid = pt.tlid "
        "JOIN educationyears ey ON ey.eyid = tl.eyid "
        "JOIN school_year y ON y.xp_key = t.year "
        "JOIN curriculum cu ON cu.idcurriculum = sp.idcurriculum "
        "JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cu.idcurriculum AND s2c.syid = sp.syid "
        "JOIN qualif_demands q ON q.q_demand_id = cu.q_demand_id "
        "JOIN militaryprofession mp ON mp.mpid = q.mpid "
        "%1:s"
        "JOIN groupname g ON g.f_militaryprofession = mp.mpid AND g.syid = sp.syid "
        "JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = y.xp_key AND gh.year = ey.number "
        "WHERE sp.status = 1 AND (lim.trmid = t.trmid OR (pt.trimid IS NULL AND periodoverlaps(pt.period_start, "
        "pt.period_finish, str_to_date(t.term_begin, 'dd.mm.yyyy'), str_to_date(t.term_end, 'dd.mm.yyyy'))))");
    // The same chain is used twice. Without the join to the plan's days it names the groups to
    // clear, including those whose plan has no days; with the join it supplies the rows to insert.
    // The delete is limited to ranges that overlap the term, so days in other terms stay.
    const QString groups = xp::format(chain, {term, QString()});
    const QString days = xp::format(chain, {term, QStringLiteral("JOIN studyplan_dates sd ON sd.studyplan = sp.id AND sd.tlid = pt.tlid ")});
    // One text: a failing insert leaves the stored days as they were.
    const QString insert = xp::format(
        QStringLiteral("delete from schedule_calendar_dates d where d.id_si = %0:d and d.gid in (select g.gid %2:s) "
                       "and periodoverlaps(d.date_from, d.date_to, (select str_to_date(term_begin, 'dd.mm.yyyy') from terms where trmid = %1:d), "
                       "(select str_to_date(term_end, 'dd.mm.yyyy') from terms where trmid = %1:d));\r\n"
                       "insert into schedule_calendar_dates (id_si, gid, date_from, date_to, process_id) "
                       "select %0:d, g.gid, sd.date_from, sd.date_to, sd.process_id %3:s;\r\n"),
        {id, term, groups, days});
    dataModule().ExecuteSQL(insert);
    LoadGrid();
}

// Changing a filter does not rebuild the grid by itself; the choice takes effect with the next
// LoadGrid, which this button runs. Unsaved changes to days are dropped by it.
void TxpScheduleCalendarEditForm::bRefreshClick()
{
    LoadGrid();
}

void TxpScheduleCalendarEditForm::btnPrintClick()
{
    // The export belongs to the qualification demands, reached by name.
    const QString exporter = QStringLiteral("TXlsGrafikCalendar");
    xp::TModuleShell *shell = xp::moduleShell();
    // The exporter is found through the module shell at run time. If there is a shell but no such
    // form, the shell reports it; without a shell the warning is shown here.
    if (!shell || !shell->HasForm(exporter)) {
        if (shell)
            shell->ModuleMissing(exporter);
        else
            ShowWarning(xp::moduleNotAvailableText(exporter));
        return;
    }
    SaveDialog1->setNameFilters(xp::filterToNameFilters(QStringLiteral("xlsx|*.xlsx|ods|*.ods|xml|*.xml")));
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    TField *title = Table->Active() ? Table->FindField(QStringLiteral("title")) : nullptr;
    // The calendar's title is suggested as file name; with a closed table or an empty title no
    // name is suggested.
    SaveDialog1->selectFile(title && !title->IsNull() ? title->AsString() : QString());
    const QString fileName = xp::runFileDialog(*SaveDialog1);
    if (fileName.isEmpty())
        return;
    xp::TFormRequest request;
    request.Name = exporter;
    request.Owner = this;
    // The key passed on is the school year, not the calendar's own id. Mode carries the index of
    // the month with which the second half-year starts, and ParamText the target file.
    request.KeyValue = qint32(GetSelectedKey(Year, 0));
    request.Mode = Part2Month->ItemIndex();
    request.ParamText = fileName;
    // The entry writes the file while it makes the (never shown) form.
    std::unique_ptr<QWidget> done(shell->CreateForm(request));
    ShowInformation(QStringLiteral("Файл ") + fileName + QStringLiteral(" сформирован."));
}

// --- drawing and hints -------------------------------------------------------------

void TxpScheduleCalendarEditForm::ProcessTypeSelectPropertiesDrawItem(QPainter &Painter, int Index, const QRect &Rect)
{
    // The brush is put back by the guard on every way out. The background is painted before the
    // index is checked, so an empty box with index -1 gets it as well.
    const QBrush brush = Painter.brush();
    const auto restore = qScopeGuard([&] { Painter.setBrush(brush); });
    Painter.fillRect(Rect, xp::tcolorToQColor(ProcessItemBack));
    if (Index < 0 || Index >= ProcessTypeSelect->count())
        return;
    const qint32 pid = intOf(ProcessTypeSelect->itemData(Index));
    QString name;
    // White is used when the dictionary does not know the id, since GetProcessType then leaves the
    // colour as it is.
    qint32 color = 0xFFFFFF;
    GetProcessType(pid, name, color);
    Painter.setPen(xp::tcolorToQColor(ProcessItemText));
    Painter.drawText(Rect.adjusted(ProcessSwatchWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     ProcessTypeSelect->itemText(Index));
    // The strip is 20 pixels wide and drawn with a margin of 2 on each side, which leaves a swatch
    // of 16; the text starts to the right of the strip.
    const QRect swatch = QRect(Rect.left(), Rect.top(), ProcessSwatchWidth, Rect.height()).adjusted(2, 2, -2, -2);
    Painter.setBrush(xp::tcolorToQColor(color));
    Painter.fillRect(swatch, xp::tcolorToQColor(color));
}

// Gives the name of the day's process, or an empty text for header cells, cells without a record
// and unknown ids; eventFilter takes an empty text as "no hint".
QString TxpScheduleCalendarEditForm::cellHint(int Col, int Row) const
{
    const TCellInfo *info = CellInfo(Col, Row);
    if (!info)
        return QString();
    QString name;
    qint32 color = 0;
    return GetProcessType(info->ProcessId, name, color) ? name : QString();
}

// Shows the process name of a day as a hint, both when the mouse rests on it and right after a
// click.
bool TxpScheduleCalendarEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Grid is tested first because the base class may pass on events of other objects while there
    // is no grid.
    if (Grid && Watched == Grid->viewport()) {
        if (Event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(Event);
            // The cell is found from the position within the viewport, while the tooltip is placed
            // by the position on the screen.
            const QPoint cell = Grid->MouseToCell(help->pos());
            const QString hint = cellHint(cell.x(), cell.y());
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, Grid->viewport());
            // Consumes the tooltip event, so the grid does not follow with a hint of its own. The
            // mouse release below is passed on instead, as the grid still needs it for its
            // selection.
            return true;
        }
        if (Event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const QPoint cell = Grid->MouseToCell(mouse->position().toPoint());
            const QString hint = cellHint(cell.x(), cell.y());
            if (!hint.isEmpty())
                QToolTip::showText(mouse->globalPosition().toPoint(), hint, Grid->viewport());
        }
    }
    return TxpEditForm::eventFilter(Watched, Event);
}
