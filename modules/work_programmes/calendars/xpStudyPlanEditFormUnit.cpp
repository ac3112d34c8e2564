/*
 * Edits one study calendar: the dates of its terms and the intervals of days given to processes,
 * shown on a year grid. Terms and Intervals are the working lists, filled from stored rows by
 * LoadData or from the curriculum's demands by Button1Click, and YearRows is derived from Terms.
 * ReadBaseDates has to run before either filling, because BaseTermDate reckons from the dates it
 * reads. SaveData writes the record and the lists in one transaction, whereas CopyIntervalsFrom
 * works straight in the database and then reloads the form.
 */
#include "xpStudyPlanEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvStringGrid.h"
#include "DateUtils.h"
#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpStudyPlanLookFormUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A date of the database; "not set" (null or not above 100 days) is invalid.
QDate studyPlanDate(TField *Field)
{
    if (!Field || Field->IsNull())
        return QDate();
    const QDate d = Field->AsDateTime().date();
    // Day 100 counted from 30 December 1899 is 9 April 1900, and the comparison is strict, so 10
    // April 1900 is the first date accepted.
    return d.isValid() && d > QDate(1900, 4, 9) ? d : QDate();
}

// An invalid date becomes NULL, so a term without a base date can still take its place in the SQL
// that LoadIntervals puts together.
QString studyPlanDateLiteral(const QDate &Date)
{
    return Date.isValid() ? SqlDateLiteral(xp::dateToDays(Date)) : QStringLiteral("NULL");
}

// The columns a term row has both when loaded and when generated from the RUP.
TTermInterval studyPlanTerm(TqdmQuery &Q)
{
    // The dates and the hours stay at their defaults here: LoadTerms adds them from the stored
    // rows, GenerateTerms reckons the dates from the school year.
    TTermInterval t;
    t.TlId = Q.FieldByName(QStringLiteral("tlid"))->AsInteger();
    t.EyId = Q.FieldByName(QStringLiteral("eyid"))->AsInteger();
    t.Name = Q.FieldByName(QStringLiteral("name"))->AsString();
    t.Course = Q.FieldByName(QStringLiteral("course"))->AsInteger();
    t.Term = Q.FieldByName(QStringLiteral("term"))->AsInteger();
    t.RupDays = Q.FieldByName(QStringLiteral("rup_days"))->AsInteger();
    return t;
}

// The process columns an interval row has both when loaded and when generated.
TDateInterval studyPlanInterval(TqdmQuery &Q)
{
    TDateInterval i;
    i.QualifProcess = Q.FieldByName(QStringLiteral("qpid"))->AsInteger();
    i.EyId = Q.FieldByName(QStringLiteral("eyid"))->AsInteger();
    i.TlId = Q.FieldByName(QStringLiteral("tlid"))->AsInteger();
    i.Hours = Q.FieldByName(QStringLiteral("hours"))->AsInteger();
    i.Units = float(Q.FieldByName(QStringLiteral("units"))->AsFloat());
    // An offset in days from the first day of the term, counted from 0. Both queries compute
    // (week_start-1)*7+day_of_week-1, so week 3, day 2 gives 14+2-1 = 15.
    i.RupStart = Q.FieldByName(QStringLiteral("q_start"))->AsInteger();
    i.RupLength = Q.FieldByName(QStringLiteral("q_duration"))->AsInteger();
    i.ProcessId = Q.FieldByName(QStringLiteral("pid"))->AsInteger();
    i.ProcessName = Q.FieldByName(QStringLiteral("name"))->AsString();
    i.Color = Q.FieldByName(QStringLiteral("color"))->AsInteger();
    i.SummaryGroup = Q.FieldByName(QStringLiteral("summary_group"))->AsInteger();
    return i;
}

// The school-year terms from the admission year's school year on, numbered
// 1, 2, ... by their school year's start and their own (%1:d the year).
const char *const StudyPlanSchoolTermsSQL =
    "WITH st AS (SELECT t.trmid, t.term_begin::date AS b, t.term_end::date AS e, "
    "row_number() OVER (ORDER BY sy.begdate, t.term_begin::date) AS n FROM terms t JOIN school_year sy ON sy.xp_key = t.year "
    "WHERE sy.begdate >= (SELECT sy2.begdate FROM studyyears s JOIN school_year sy2 ON sy2.xp_key = s.school_year WHERE s.syid = %1:d)), "
    "pt AS (SELECT p.id, p.period_start, p.period_finish, StrToInt(tl.\"number\") AS n FROM studyplan_terms p JOIN termslist tl ON "
    "tl.tlid = p.tlid WHERE p.studyplan = %0:d AND p.period_start > '1900-04-10') ";

} // namespace

TStudyPlanEditForm::TStudyPlanEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The controls must exist before the creation is finished, since FormCreate fills cbPlan and
    // cbProcess and switches PageControl without checking them for null.
    buildUi();
    FinishCreate();
}

TStudyPlanEditForm::~TStudyPlanEditForm() = default;

// Creates both pages in code and connects their controls. Handlers of user actions run inside
// Guard under their own name; the painting, cell selection and editor hooks of the grids are
// called directly, because the grid needs their result.
void TStudyPlanEditForm::buildUi()
{
    setObjectName(QStringLiteral("StudyPlanEditForm"));
    setWindowTitle(QStringLiteral("Учебный календарь"));
    Table->SetTableName(QStringLiteral("studyplans"));
    Table->KeyField = QStringLiteral("id");
    resize(1000, 700);
    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    tshMain = xp::record_form::AddPage(PageControl, "tshMain", QStringLiteral("Календарь"));
    tshGroups = xp::record_form::AddPage(PageControl, "tshGroups", QStringLiteral("Группы"));

    auto *grid = new QGridLayout(tshMain);
    int row = 0;
    auto combo = [&](const char *Name) {
        auto *c = new TcxComboBox(tshMain);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        return c;
    };
    edtTitle = xp::record_form::DBText(tshMain, DataSource, "edtTitle", "title", 100);
    xp::record_form::AddRow(grid, row, tshMain, QStringLiteral("Название"), edtTitle);
    cbPlan = combo("cbPlan");
    xp::record_form::AddRow(grid, row, tshMain, QStringLiteral("Учебный план"), cbPlan);
    cbYear = combo("cbYear");
    xp::record_form::AddRow(grid, row, tshMain, QStringLiteral("Год набора"), cbYear);
    cbStatus = combo("cbStatus");
    // The position of an item is the value stored in the status column: LoadData and SaveData pass
    // the index through unchanged. "Утвержден" must stay at 1, the value the queries of
    // ValidateData look for.
    for (const char *s : {"Проект", "Утвержден", "Архивный"})
        cbStatus->ItemList().Add(QString::fromUtf8(s));
    xp::record_form::AddRow(grid, row, tshMain, QStringLiteral("Статус"), cbStatus);
    {
        auto *w = new QWidget(tshMain);
        w->setObjectName(QStringLiteral("chkgrIsGeneral"));
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        chkGeneral = new QCheckBox(QStringLiteral("Общий (для всех групп)"), w);
        chkGeneral->setObjectName(QStringLiteral("chkGeneral"));
        chkGroups = new QCheckBox(QStringLiteral("Для выбранных групп"), w);
        chkGroups->setObjectName(QStringLiteral("chkGroups"));
        h->addWidget(chkGeneral);
        h->addWidget(chkGroups);
        h->addStretch(1);
        grid->addWidget(w, row++, 1);
        // clicked is emitted for the user's clicks but not for setChecked, so NewData and LoadData
        // can set both boxes without running this handler. They set the visibility of the groups
        // page themselves for that reason.
        for (QCheckBox *b : {chkGeneral, chkGroups})
            connect(b, &QCheckBox::clicked, this,
                    [this, b] { Guard(QStringLiteral("chkgrIsGeneralItemClick"), [this, b] { chkgrIsGeneralItemClick(b); }); });
    }
    {
        auto *w = new QWidget(tshMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        Button1 = new QPushButton(QStringLiteral("Заполнить из РУП"), w);
        Button1->setObjectName(QStringLiteral("Button1"));
        CloneButton = new QPushButton(QStringLiteral("Копировать из другого календаря"), w);
        CloneButton->setObjectName(QStringLiteral("CloneButton"));
        h->addWidget(Button1);
        h->addWidget(CloneButton);
        h->addStretch(1);
        grid->addWidget(w, row++, 0, 1, 2);
        connect(Button1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button1Click"), [this] { Button1Click(); }); });
        connect(CloneButton, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("CloneButtonClick"), [this] { CloneButtonClick(); }); });
    }
    TermsGrid = new TStudyPlanGrid(tshMain);
    TermsGrid->setObjectName(QStringLiteral("TermsGrid"));
    TermsGrid->setColCount(13);
    TermsGrid->setRowCount(2);
    TermsGrid->setFixedRows(1);
    TermsGrid->setFixedCols(0);
    // The number of captions is repeated in setColCount above and in the loop below; a new column
    // has to change all three.
    const char *captions[] = {"Название", "РУП",     "Начало", "Окончание", "Всего", "Учебные", "Вых.",
                              "Практики", "Сессия", "ГИА",    "Занятия/СР", "УП",   "Резерв"};
    for (int c = 0; c < 13; ++c)
        TermsGrid->setCells(c, 0, QString::fromUtf8(captions[c]));
    for (const int c : {0, 2, 3, 10})
        TermsGrid->setColWidths(c, 90);
    TermsGrid->OnPaintCell = [this](QPainter &P, int C, int R, const QRect &Rect) { return TermsGridDrawCell(P, C, R, Rect); };
    TermsGrid->setOnClick([this](QObject *) { Guard(QStringLiteral("TermsGridClick"), [this] { TermsGridClick(); }); });
    // A child of the viewport, so its position is given in the same coordinates as the cells it
    // covers.
    cxRxDateEdit1 = new TStudyPlanDateCellEditor(TermsGrid->viewport());
    cxRxDateEdit1->setObjectName(QStringLiteral("cxRxDateEdit1"));
    cxRxDateEdit1->hide();
    TermsGrid->OnSelectEditor = [this](int C, int R) { return TermsGridSelectEditor(C, R); };
    TermsGrid->OnEditingDone = [this] { Guard(QStringLiteral("cxRxDateEdit1EditingDone"), [this] { cxRxDateEdit1EditingDone(); }); };
    TermsGrid->setOnEditButtonClick(
        [this](QObject *) { Guard(QStringLiteral("TermsGridButtonClick"), [this] { TermsGridButtonClick(); }); });
    grid->addWidget(TermsGrid, row++, 0, 1, 2);
    // row was already advanced by row++, so row - 1 is the line the grid stands in. Its stretch of
    // 1 against the 2 of the day grids below gives it a third of the spare height.
    grid->setRowStretch(row - 1, 1);

    // The prompt becomes page 0 of the stack, which Qt shows until another page is chosen. The
    // caller adds the real content afterwards as page 1.
    const auto prompted = [](QWidget *Parent, const char *Name, const QString &Prompt) {
        auto *s = new QStackedWidget(Parent);
        s->setObjectName(QString::fromLatin1(Name));
        auto *l = new QLabel(Prompt, s);
        l->setAlignment(Qt::AlignCenter);
        s->addWidget(l);
        return s;
    };
    auto *days = new QHBoxLayout();
    pnlTerm = prompted(tshMain, "pnlTerm", QStringLiteral("<< Выберите учебный период"));
    trmInfo = new TStudyPlanGrid(pnlTerm);
    trmInfo->setObjectName(QStringLiteral("trmInfo"));
    trmInfo->setColCount(3);
    trmInfo->setRowCount(2);
    trmInfo->setFixedRows(1);
    trmInfo->setFixedCols(0);
    trmInfo->setCells(1, 0, QStringLiteral("Тип процесса"));
    trmInfo->setCells(2, 0, QStringLiteral("дней"));
    trmInfo->setCells(1, 1, QStringLiteral("Занятия по расписанию"));
    trmInfo->setColWidths(0, 20);
    trmInfo->setColWidths(1, std::max(40, 320 - 20 - 34));
    trmInfo->setColWidths(2, 30);
    trmInfo->OnPaintCell = [this](QPainter &P, int C, int R, const QRect &Rect) { return trmInfoDrawCell(P, C, R, Rect); };
    pnlTerm->addWidget(trmInfo);
    pnlTerm->setFixedWidth(330);
    days->addWidget(pnlTerm);
    pnlYear = prompted(tshMain, "pnlYear", QStringLiteral("^ Выберите учебный период ^"));
    YearGrid = new TStudyPlanGrid(pnlYear);
    YearGrid->setObjectName(QStringLiteral("YearGrid"));
    YearGrid->setColCount(32);
    YearGrid->setRowCount(2);
    YearGrid->setFixedRows(1);
    YearGrid->setFixedCols(1);
    YearGrid->setDefaultColWidth(18);
    YearGrid->setDefaultRowHeight(18);
    YearGrid->setColWidths(0, 120);
    YearGrid->OnPaintCell = [this](QPainter &P, int C, int R, const QRect &Rect) { return YearGridDrawCell(P, C, R, Rect); };
    // The result of YearGridSelectCell goes back through Can, so that method decides whether the
    // grid may move to the cell.
    YearGrid->setOnSelectCell([this](QObject *, int C, int R, bool &Can) { Can = YearGridSelectCell(C, R); });
    YearGrid->OnMouseDownCell = [this](Qt::KeyboardModifiers Shift, int C, int R) {
        Guard(QStringLiteral("YearGridMouseDown"), [this, Shift, C, R] { YearGridMouseDown(Shift, C, R); });
    };
    YearGrid->setOnClick([this](QObject *) { Guard(QStringLiteral("YearGridClick"), [this] { YearGridClick(); }); });
    pnlYear->addWidget(YearGrid);
    days->addWidget(pnlYear, 1);
    grid->addLayout(days, row++, 0, 1, 2);
    grid->setRowStretch(row - 1, 2);

    Panel7 = prompted(tshMain, "Panel7", QStringLiteral("<< Выберите дату"));
    {
        auto *w = new QWidget(Panel7);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cbProcess = new TcxComboBox(w);
        cbProcess->setObjectName(QStringLiteral("cbProcess"));
        cbProcess->setStyle(TComboBoxStyle::csDropDownList);
        cbProcess->setMinimumWidth(200);
        h->addWidget(cbProcess);
        // The editor is passed as a reference to the member pointer, so the lambda both creates
        // the control and stores it in edtFrom or edtTo. The readOnly and button helpers below
        // work the same way.
        const auto dateEdit = [&](TStudyPlanBoundedDateEdit *&E, const char *Name) {
            E = new TStudyPlanBoundedDateEdit(w);
            E->setObjectName(QString::fromLatin1(Name));
            E->setReadOnly(true);
            h->addWidget(E);
        };
        dateEdit(edtFrom, "edtFrom");
        dateEdit(edtTo, "edtTo");
        const auto readOnly = [&](QLineEdit *&E, const char *Name, const QString &Caption) {
            h->addWidget(new QLabel(Caption, w));
            E = new QLineEdit(w);
            E->setObjectName(QString::fromLatin1(Name));
            E->setReadOnly(true);
            E->setMaximumWidth(50);
            h->addWidget(E);
        };
        readOnly(roDays, "roDays", QStringLiteral("Дней"));
        readOnly(roWrkDays, "roWrkDays", QStringLiteral("Рабочих"));
        readOnly(roRUPDays, "roRUPDays", QStringLiteral("Дней в РУП"));
        // Tag holds the number of steps beyond the first: StepSelectedInterval counts from 0 to
        // Tag inclusive, so 6 gives the seven steps of a week and 0 a single step. The buttons
        // start disabled, as no interval is selected yet.
        const auto button = [&](QPushButton *&B, const char *Name, const char *Caption, const char *Hint, int Tag) {
            B = new QPushButton(QString::fromUtf8(Caption), w);
            B->setObjectName(QString::fromLatin1(Name));
            B->setToolTip(QString::fromUtf8(Hint));
            B->setProperty("Tag", Tag);
            B->setEnabled(false);
            h->addWidget(B);
        };
        button(ShiftPast7, "ShiftPast7", "<<", "На неделю раньше", 6);
        button(ShiftPast, "ShiftPast", "<", "На день раньше", 0);
        button(ShiftFuture, "ShiftFuture", ">", "На день позже", 0);
        button(ShiftFuture7, "ShiftFuture7", ">>", "На неделю позже", 6);
        button(MinusDay7, "MinusDay7", "--", "На неделю короче", 6);
        button(MinusDay, "MinusDay", "-", "На день короче", 0);
        button(PlusDay, "PlusDay", "+", "На день длиннее", 0);
        button(PlusDay7, "PlusDay7", "++", "На неделю длиннее", 6);
        button(RemoveInterval, "RemoveInterval", "Удалить", "Удалить", 0);
        h->addStretch(1);
        Panel7->addWidget(w);
        grid->addWidget(Panel7, row++, 0, 1, 2);
        // The lambda copies the pointer b, so each button passes itself and the handler can read
        // its Tag. Capturing b by reference would leave it dangling after the loop.
        for (QPushButton *b : {ShiftPast, ShiftPast7})
            connect(b, &QPushButton::clicked, this, [this, b] { Guard(QStringLiteral("ShiftPastClick"), [this, b] { ShiftPastClick(b); }); });
        for (QPushButton *b : {ShiftFuture, ShiftFuture7})
            connect(b, &QPushButton::clicked, this,
                    [this, b] { Guard(QStringLiteral("ShiftFutureClick"), [this, b] { ShiftFutureClick(b); }); });
        for (QPushButton *b : {PlusDay, PlusDay7})
            connect(b, &QPushButton::clicked, this, [this, b] { Guard(QStringLiteral("PlusDayClick"), [this, b] { PlusDayClick(b); }); });
        for (QPushButton *b : {MinusDay, MinusDay7})
            connect(b, &QPushButton::clicked, this, [this, b] { Guard(QStringLiteral("MinusDayClick"), [this, b] { MinusDayClick(b); }); });
        connect(RemoveInterval, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("RemoveIntervalClick"), [this] { RemoveIntervalClick(); }); });
        cbProcess->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbProcessChange"), [this] { cbProcessChange(); }); });
        // textChanged also fires when code sets the text, so edtFromAcceptDate and edtToAcceptDate
        // have to bear calls that no user action caused.
        connect(edtFrom, &QLineEdit::textChanged, this, [this] { Guard(QStringLiteral("edtFromAcceptDate"), [this] { edtFromAcceptDate(); }); });
        connect(edtTo, &QLineEdit::textChanged, this, [this] { Guard(QStringLiteral("edtToAcceptDate"), [this] { edtToAcceptDate(); }); });
    }

    auto *g = new QVBoxLayout(tshGroups);
    edtSearchGroup = new QLineEdit(tshGroups);
    edtSearchGroup->setObjectName(QStringLiteral("edtSearchGroup"));
    g->addWidget(edtSearchGroup);
    GroupsGrid = new QTreeWidget(tshGroups);
    GroupsGrid->setObjectName(QStringLiteral("GroupsGrid"));
    GroupsGrid->setColumnCount(3);
    GroupsGrid->setHeaderLabels({QStringLiteral("Группа"), QStringLiteral("Выбрана"), QStringLiteral("colGroupID")});
    // The hidden column carries the group's key as text. CopyGroupTicks reads it back to find the
    // record a row belongs to.
    GroupsGrid->setColumnHidden(2, true);
    GroupsGrid->setRootIsDecorated(false);
    g->addWidget(GroupsGrid, 1);
    connect(edtSearchGroup, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtSearchGroupChange"), [this] { edtSearchGroupChange(); }); });

    ApplyButton = new QPushButton(QStringLiteral("Сохранить и продолжить"), BottomPanel);
    SetSaveAndContinueButton(ApplyButton);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    // The button goes directly before SaveButton. Should SaveButton not be in this layout, indexOf
    // gives -1 and insertWidget appends the button at the end.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(bottom->indexOf(SaveButton), ApplyButton);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("ApplyButtonClick"), [this] { ApplyButtonClick(); }); });
    cbPlan->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbPlanChange"), [this] { cbPlanChange(); }); });
}

void TStudyPlanEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (xpDataModule()) {
        // Events are locked round the fill and the reset to -1, so that cbPlanChange, which clears
        // and queries the year list, does not answer them. The same pattern guards cbProcess
        // below, whose handler belongs to the selected interval.
        cbPlan->SetEventsLocked(true, false);
        dataModule().FillComboFromSQL(cbPlan, QStringLiteral("select idcurriculum,cname from curriculum order by 2"), false, false);
        cbPlan->setCurrentIndex(-1);
        cbPlan->SetEventsLocked(false, false);
        cbProcess->SetEventsLocked(true, false);
        // "pid<>2" is false for process 2, and false sorts before true, so that process heads the
        // list and the others follow by name.
        dataModule().FillComboFromSQL(cbProcess, QStringLiteral("select pid,name from processes where on_calendar order by pid<>2, name"),
                                      false, false);
        cbProcess->setCurrentIndex(-1);
        cbProcess->SetEventsLocked(false, false);
    }
    PageControl->setCurrentWidget(tshMain);
}

qint32 TStudyPlanEditForm::CurriculumId() const
{
    // The callers treat 0 or less as "no plan chosen"; the same holds for YearId.
    return qint32(GetSelectedKey(cbPlan, 0));
}

qint32 TStudyPlanEditForm::YearId() const
{
    return qint32(GetSelectedKey(cbYear, 0));
}

bool TStudyPlanEditForm::IsGeneral() const
{
    // Only chkGeneral is asked. This is enough because NewData, LoadData and
    // chkgrIsGeneralItemClick keep chkGroups at the opposite value.
    return chkGeneral->isChecked();
}

// Offers only the admission years linked to the chosen plan through studyyears2curriculum. The
// earlier choice of a year is given up even when the new plan has the same year, and without a
// plan the list stays empty.
void TStudyPlanEditForm::cbPlanChange()
{
    cbYear->clear();
    if (CurriculumId() <= 0)
        return;
    dataModule().FillComboFromSQL(cbYear,
                                  xp::format(QStringLiteral("select syid,name from studyyears where syid in (select syid from "
                                                            "studyyears2curriculum where idcurriculum=%d) order by name "),
                                             {CurriculumId()}),
                                  false, false);
    cbYear->setCurrentIndex(-1);
}

// --- new and stored calendars

void TStudyPlanEditForm::NewData()
{
    // A new calendar starts as a general draft with empty lists. Its terms and intervals appear
    // once the user has chosen a plan and a year and fills it from the RUP.
    TxpEditForm::NewData();
    cbStatus->setCurrentIndex(0);
    chkGeneral->setChecked(true);
    chkGroups->setChecked(false);
    PageControl->setTabVisible(PageControl->indexOf(tshGroups), false);
    Groups.clear();
    GroupsLoaded = false;
    Terms.clear();
    YearRows.clear();
    Intervals.clear();
    // Copying needs a stored calendar to write into: CopyIntervalsFrom returns at once unless the
    // key is above 0. LoadData shows the button again.
    CloneButton->setVisible(false);
    FillTermsGrid();
}

void TStudyPlanEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *status = Table->FindField(QStringLiteral("status"));
    // A null status is shown as position 0, the draft.
    cbStatus->setCurrentIndex(status && !status->IsNull() ? status->AsInteger() : 0);
    TField *general = Table->FindField(QStringLiteral("is_general"));
    // A missing or null flag counts as general, in line with the coalesce(sp.is_general, true) in
    // the conflict query of ValidateData.
    const bool isGeneral = !general || general->IsNull() || general->AsBoolean();
    chkGeneral->setChecked(isGeneral);
    chkGroups->setChecked(!isGeneral);
    PageControl->setTabVisible(PageControl->indexOf(tshGroups), !isGeneral);
    // The plan has to be selected before the year: cbPlanChange clears and refills cbYear, so a
    // year set first would be lost with the old list.
    SelectComboByKey(cbPlan, Table->FieldByName(QStringLiteral("idcurriculum"))->AsInteger());
    SelectComboByKey(cbYear, Table->FieldByName(QStringLiteral("syid"))->AsInteger());
    // The plan and year of a stored calendar are fixed, since its terms and base dates are looked
    // up by them.
    cbPlan->setEnabled(false);
    cbYear->setEnabled(false);
    Terms.clear();
    YearRows.clear();
    Intervals.clear();
    Groups.clear();
    GroupsLoaded = false;
    // The order matters. ReadBaseDates needs both combos, LoadIntervals builds its query from
    // Terms and the base dates, and BuildYearRows groups the loaded terms.
    ReadBaseDates();
    LoadTerms();
    LoadIntervals();
    BuildYearRows();
    FillTermsGrid();
    if (!isGeneral)
        LoadGroups();
    CloneButton->setVisible(true);
    // Reset last, so that filling the controls above does not count as a change by the user.
    Modified = false;
}

// Takes the first two terms, by start date, of the school year in which the admission year begins;
// further rows are ignored. All four dates are cleared first, so nothing is left over from an
// earlier plan. With a single row the second pair stays invalid, and with none the result is
// false.
bool TStudyPlanEditForm::ReadBaseDates()
{
    FirstTermStart = FirstTermEnd = SecondTermStart = SecondTermEnd = QDate();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT trm.trmid, trm.term_begin::date AS b, trm.term_end::date AS e FROM studyyears2curriculum s2c JOIN studyyears "
                       "sty ON sty.syid = s2c.syid JOIN school_year sy ON sy.xp_key = sty.school_year JOIN terms trm ON trm.year = "
                       "sy.xp_key WHERE s2c.idcurriculum = %0:d AND sty.syid = %1:d ORDER BY trm.term_begin::date"),
        {CurriculumId(), YearId()}));
    if (q->Eof())
        return false;
    FirstTermStart = studyPlanDate(q->FieldByName(QStringLiteral("b")));
    FirstTermEnd = studyPlanDate(q->FieldByName(QStringLiteral("e")));
    q->Next();
    if (!q->Eof()) {
        SecondTermStart = studyPlanDate(q->FieldByName(QStringLiteral("b")));
        SecondTermEnd = studyPlanDate(q->FieldByName(QStringLiteral("e")));
    }
    return true;
}

// Odd term numbers use the first pair of base dates, even ones the second, and TermDate carries
// the date over to the course. Term 3 of course 2, for example, passes FirstTermStart and 2. An
// invalid base gives an invalid date, which callers have to expect.
QDate TStudyPlanEditForm::BaseTermDate(int TermNumber, int Course, bool End) const
{
    const QDate base = TermNumber % 2 == 1 ? (End ? FirstTermEnd : FirstTermStart) : (End ? SecondTermEnd : SecondTermStart);
    return base.isValid() ? xp::studyplan::TermDate(base, Course) : QDate();
}

// The number of terms follows the length of study: 4 years and 6 months give 4*2 + 6/6.0 = 9
// terms, 10 months alone give ceil(10/6.0) = 2, weeks alone 1, and no length at all 10.
// PostgreSQL's greatest skips nulls, so a plan without a direction falls back on the highest
// stored term, and without stored terms on 0, which yields no rows.
void TStudyPlanEditForm::LoadTerms()
{
    Terms.clear();
    const qint32 key = qint32(xp::varToInt64(ID));
    // The bound: the length of study's count, but at least every stored term.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "WITH b AS (SELECT greatest((SELECT ceil(CASE WHEN coalesce(ed.p_mastering_y, 0) > 0 THEN ed.p_mastering_y * 2 + "
            "coalesce(ed.p_mastering_m, 0) / 6.0 WHEN coalesce(ed.p_mastering_m, 0) > 0 THEN ed.p_mastering_m / 6.0 WHEN "
            "coalesce(ed.p_mastering_w, 0) > 0 THEN 1 ELSE 10 END) FROM curriculum c JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id "
            "JOIN militaryprofession mp ON mp.mpid = q.mpid JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id WHERE "
            "c.idcurriculum = %1:d), (SELECT max(StrToInt(tl.\"number\")) FROM studyplan_terms pt JOIN termslist tl ON tl.tlid = pt.tlid "
            "WHERE pt.studyplan = %0:d), 0) AS n) \r\n"
            "SELECT tl.tlid, tl.eyid, tl.name, ey.number AS course, StrToInt(tl.\"number\") AS term, pt.id, pt.period_start, "
            "pt.period_finish, coalesce(qs.day_length, (SELECT round(7 * max(s.weeks_total) / 2) FROM qualif_summary s WHERE "
            "s.q_demand_id = clm.q_demand_id AND s.eyid = tl.eyid)) AS rup_days, \r\n"
            "(SELECT coalesce(sum(sbt.trim_time), 0) FROM curriculum_detail cd JOIN study_by_terms sbt ON sbt.id_curr_detail = "
            "cd.id_curr_detail WHERE cd.idcurriculum = clm.idcurriculum AND sbt.tlid = tl.tlid AND sbt.tt_type = 't' AND sbt.cathedra IS "
            "NULL AND cd.cid IN (%2:s)) AS teacher_hours, \r\n"
            "(SELECT coalesce(sum(sbt.trim_time), 0) FROM curriculum_detail cd JOIN study_by_terms sbt ON sbt.id_curr_detail = "
            "cd.id_curr_detail WHERE cd.idcurriculum = clm.idcurriculum AND sbt.tlid = tl.tlid AND sbt.tt_type = 's' AND sbt.cathedra IS "
            "NULL AND cd.cid IN (%2:s)) AS self_hours \r\n"
            "FROM termslist tl JOIN educationyears ey ON ey.eyid = tl.eyid CROSS JOIN b JOIN curriculum clm ON clm.idcurriculum = %1:d \r\n"
            "LEFT JOIN studyplan_terms pt ON pt.studyplan = %0:d AND pt.tlid = tl.tlid \r\n"
            "LEFT JOIN q_demand_semester qs ON qs.q_demand_id = clm.q_demand_id AND qs.tlid = tl.tlid \r\n"
            "WHERE StrToInt(tl.\"number\") BETWEEN 1 AND b.n ORDER BY StrToInt(tl.\"number\")"),
        {key, CurriculumId(),
         // The demand's disciplines outside blocks of another type (practices,
         // final attestation): their hours are no study hours of the term.
         QStringLiteral("SELECT qd.cid FROM q_demand_disciplines qd LEFT JOIN discipline_groups dg ON dg.dis_group_id = qd.dis_group_id "
                        "LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = coalesce(nullif(qd.dis_cycle_id, 0), dg.dis_cycle_id) "
                        "LEFT JOIN discipline_blocks db ON db.id = dc.block WHERE qd.q_demand_id = clm.q_demand_id AND "
                        "coalesce(db.block_type, 0) = 0")}));
    // studyplan_terms is joined from the left, so a term of the plan that this calendar has not
    // stored still comes as a row, with invalid dates. The rows arrive in order of term number, on
    // which BuildYearRows depends.
    for (; !q->Eof(); q->Next()) {
        // The planned days come from q_demand_semester where it has the term; otherwise half the
        // year's weeks are taken, so 52 weeks give round(7*52/2) = 182.
        TTermInterval t = studyPlanTerm(*q);
        t.Id = q->FieldByName(QStringLiteral("id"))->AsInteger();
        t.Start = studyPlanDate(q->FieldByName(QStringLiteral("period_start")));
        t.End = studyPlanDate(q->FieldByName(QStringLiteral("period_finish")));
        // tt_type 't' feeds the teacher's hours and 's' the self-study hours. A term without such
        // rows gets 0 through coalesce, not null.
        t.TeacherHours = q->FieldByName(QStringLiteral("teacher_hours"))->AsInteger();
        t.SelfHours = q->FieldByName(QStringLiteral("self_hours"))->AsInteger();
        Terms << t;
    }
}

void TStudyPlanEditForm::LoadIntervals()
{
    Intervals.clear();
    // This first row keeps the subquery valid when Terms is empty and fixes the types of its
    // columns, so a NULL date in a later row is still read as a date. It has term id 0, and the
    // inner join to termslist drops it unless such a term exists.
    QString rows = QStringLiteral("select 0 as tlid, null::date as period_start ");
    for (const TTermInterval &t : Terms)
        rows += QStringLiteral("\r\n") + xp::format(QStringLiteral(" union select %d, %s "),
                                                    {t.TlId, studyPlanDateLiteral(BaseTermDate(t.Term, t.Course, false))});
    // A term without stored term and interval rows brings in the processes of the curriculum's
    // demand. Once the term is stored, the demand only supplements stored intervals with the same
    // qpid and process, so an interval the user removed does not come back. Stored hours and units
    // take precedence over those of the demand.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT d.id, tl.eyid, tl.tlid,qp.qpid,coalesce(d.hours, qp.hours) as hours, coalesce(d.units,qp.units) as units,  "
                       "d.date_from as date_from,  d.date_to as date_to, p.pid, p.name, p.color,p.summary_group, "
                       "(qp.week_start-1)*7+qp.day_of_week-1 as q_start, round(qp.weeks*7) as q_duration FROM studyplans pln \r\n"
                       " JOIN curriculum clm ON clm.idcurriculum=pln.idcurriculum  join qualif_demands q on q.q_demand_id=clm.q_demand_id \r\n"
                       " JOIN (%1:s) trm on true   join termslist tl on tl.tlid=trm.tlid \r\n"
                       " left join studyplan_terms pt on pt.studyplan=pln.id and pt.tlid=tl.tlid   LEFT JOIN studyplan_dates d ON "
                       "d.studyplan=pln.id and d.tlid=tl.tlid  and d.date_to > '2000-01-01'   left join q_demand_processes qp on "
                       "qp.q_demand=q.q_demand_id and qp.tlid=tl.tlid     and (pt.tlid is null or qp.qpid=d.qualif_process and "
                       "qp.process=d.process_id)   JOIN processes p ON p.pid=coalesce(d.process_id,qp.process) \r\n"
                       "where pln.id=%0:d  order by date_from,date_to "),
        {qint32(xp::varToInt64(ID)), rows}));
    for (; !q->Eof(); q->Next()) {
        TDateInterval i = studyPlanInterval(*q);
        i.Id = q->FieldByName(QStringLiteral("id"))->AsInteger();
        // Both dates are invalid for a process that came from the demand alone; it stays in the
        // list without a place on the calendar.
        i.DateFrom = studyPlanDate(q->FieldByName(QStringLiteral("date_from")));
        i.DateTo = studyPlanDate(q->FieldByName(QStringLiteral("date_to")));
        Intervals << i;
    }
}

// Joins neighbouring terms of one education year into a row running from the first term's start to
// the last term's end. Terms 1 and 2 of course 1 thus give one row. Only the last row is compared,
// so Terms must be sorted: a year interrupted by another would get two rows.
void TStudyPlanEditForm::BuildYearRows()
{
    YearRows.clear();
    for (const TTermInterval &t : Terms) {
        if (YearRows.isEmpty() || YearRows.last().EyId != t.EyId) {
            TTermInterval y;
            y.IsYear = true;
            y.EyId = t.EyId;
            y.Course = t.Course;
            y.Start = t.Start;
            y.Name = xp::format(QStringLiteral("%d-й курс "), {t.Course});
            YearRows << y;
        }
        YearRows.last().End = t.End;
    }
}

// Refreshes the statistics of the year's terms in place and adds them up in a new row. Starting
// from an empty sum keeps repeated calls from adding to the previous totals.
void TStudyPlanEditForm::RecalcYearRow(TTermInterval &Year)
{
    TTermInterval sum;
    sum.IsYear = true;
    sum.EyId = Year.EyId;
    sum.Course = Year.Course;
    sum.Name = Year.Name;
    bool first = true;
    for (TTermInterval &t : Terms) {
        if (t.EyId != Year.EyId)
            continue;
        // A term lacking one of its dates is not recalculated, but the figures it holds still
        // enter the sum.
        if (t.Start.isValid() && t.End.isValid())
            xp::studyplan::RecalcTermStatistics(t, Intervals);
        // The flag, not the validity of sum.Start, marks the first term: if that term has no
        // start, the year has none either, just as in BuildYearRows.
        if (first)
            sum.Start = t.Start;
        first = false;
        sum.End = t.End;
        sum.CalendarDays += t.CalendarDays;
        sum.StudyDays += t.StudyDays;
        sum.RupDays += t.RupDays;
        sum.Sundays += t.Sundays;
        sum.Holidays += t.Holidays;
        sum.LeaveDays += t.LeaveDays;
        sum.PracticeDays += t.PracticeDays;
        sum.SessionDays += t.SessionDays;
        sum.AttestationDays += t.AttestationDays;
        sum.TeacherHours += t.TeacherHours;
        sum.SelfHours += t.SelfHours;
        sum.Reserve += t.Reserve;
    }
    // The whole row is replaced, so any field not carried into sum above returns to its default.
    Year = sum;
}

// --- giving days a process and the summary

void TStudyPlanEditForm::ApplyProcess(QDate F, QDate T, qint32 Process)
{
    // Gives the days F to T, in the current term, to a process. Without a current term or with an
    // invalid date nothing happens.
    if (CurrentTerm < 0 || CurrentTerm >= Terms.size() || !F.isValid() || !T.isValid())
        return;
    // A range picked backwards is turned round: 20 to 12 September becomes 12 to 20 September.
    if (T < F)
        std::swap(F, T);
    TProcessChoice p;
    p.Id = Process;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select color,summary_group,name from processes where pid=%d"), {Process}));
    // If the process is not found, the choice still carries its key, with the default colour and
    // group and no name.
    if (!q->Eof()) {
        p.Color = q->FieldByName(QStringLiteral("color"))->AsInteger();
        p.SummaryGroup = q->FieldByName(QStringLiteral("summary_group"))->AsInteger();
        p.Name = q->FieldByName(QStringLiteral("name"))->AsString();
    }
    xp::studyplan::ApplyProcess(Intervals, ShownTermIds(), Terms[CurrentTerm], F, T, p);
    // The index is kept and put back, so that TermChanged gets the term the user was working in,
    // whatever RebuildCurrentYear does to CurrentTerm.
    const int term = CurrentTerm;
    RebuildCurrentYear();
    CurrentTerm = term;
    TermChanged(CurrentTerm);
}

// Row 0 holds the headings, row 1 the days of scheduled lessons and the rows from 2 on one process
// each, hence the offset of 2 below. Without a current term the list is left at its two rows with
// an empty count.
void TStudyPlanEditForm::FillProcessSummary()
{
    trmInfo->ClearCellProperties();
    trmInfo->setRowCount(2);
    trmInfo->setCells(2, 1, QString());
    if (CurrentTerm < 0 || CurrentTerm >= Terms.size())
        return;
    const qint32 eyid = Terms[CurrentTerm].EyId;
    QDate start, end;
    for (const TTermInterval &y : YearRows)
        if (y.EyId == eyid) {
            start = y.Start;
            end = y.End;
        }
    const QList<qint32> shownTerms = ShownTermIds();
    QList<TDateInterval> shown;
    // Only the intervals of the shown terms are counted; Intervals itself holds those of the whole
    // calendar.
    for (const TDateInterval &i : Intervals)
        if (shownTerms.contains(i.TlId))
            shown << i;
    const QList<TProcessDays> rows = xp::studyplan::ProcessSummary(start, end, shown);
    trmInfo->setRowCount(2 + int(rows.size()));
    trmInfo->setCells(2, 1, QString::number(Terms[CurrentTerm].StudyDays));
    for (int r = 0; r < rows.size(); ++r) {
        // The colour is stored as the object of the cell, not as text, so column 0 has no caption
        // to show.
        trmInfo->SetCellObject(0, r + 2, rows[r].Color);
        trmInfo->setCells(1, r + 2, rows[r].Name);
        trmInfo->setCells(2, r + 2, QString::number(rows[r].Days));
    }
}

// Moves or resizes the selected interval, handing StepInterval the limits of the current term's
// education year. It needs a selected interval and a current term, and otherwise leaves everything
// as it is.
void TStudyPlanEditForm::StepSelectedInterval(xp::studyplan::TIntervalStep Step, int Tag)
{
    if (SelectedInterval < 0 || SelectedInterval >= Intervals.size() || CurrentTerm < 0 || CurrentTerm >= Terms.size())
        return;
    QDate start, end;
    for (const TTermInterval &y : YearRows)
        if (y.EyId == Terms[CurrentTerm].EyId) {
            start = y.Start;
            end = y.End;
        }
    const QList<qint32> shown = ShownTermIds();
    // The bound is inclusive: Tag 6 makes seven calls, each starting from the dates the previous
    // one left.
    for (int i = 0; i <= Tag; ++i)
        xp::studyplan::StepInterval(Intervals, SelectedInterval, shown, start, end, Step);
    AssignYearGridCells();
    ShowInterval();
    // The dates have just changed, so the corners of the selection are looked up again. The
    // reference is taken after the stepping and read only before TermChanged, so later changes to
    // the list cannot affect it.
    const TDateInterval &d = Intervals[SelectedInterval];
    SelStart = YearGridCellOf(d.DateFrom);
    SelEnd = YearGridCellOf(d.DateTo);
    TermChanged(CurrentTerm);
    // After a shift the cursor goes to the first day of the interval, after a change of length to
    // the last, which is the end being moved. A cell with a negative column is not in the grid and
    // is skipped.
    const bool shift = Step == xp::studyplan::TIntervalStep::Later || Step == xp::studyplan::TIntervalStep::Earlier;
    const QPoint current = shift ? SelStart : SelEnd;
    if (current.x() >= 0)
        YearGrid->MoveTo(current.x(), current.y());
    YearGrid->InvalidateGrid();
}

void TStudyPlanEditForm::ShiftPastClick(QPushButton *Sender)
{
    // A null sender counts as Tag 0 and makes one step. The three handlers below differ from this
    // one in the direction only.
    StepSelectedInterval(xp::studyplan::TIntervalStep::Earlier, Sender ? Sender->property("Tag").toInt() : 0);
}

void TStudyPlanEditForm::ShiftFutureClick(QPushButton *Sender)
{
    StepSelectedInterval(xp::studyplan::TIntervalStep::Later, Sender ? Sender->property("Tag").toInt() : 0);
}

void TStudyPlanEditForm::PlusDayClick(QPushButton *Sender)
{
    StepSelectedInterval(xp::studyplan::TIntervalStep::Longer, Sender ? Sender->property("Tag").toInt() : 0);
}

void TStudyPlanEditForm::MinusDayClick(QPushButton *Sender)
{
    StepSelectedInterval(xp::studyplan::TIntervalStep::Shorter, Sender ? Sender->property("Tag").toInt() : 0);
}

// An index outside the list means "nothing selected" and is stored as -1. The corners SelStart and
// SelEnd then keep their old values, so SelectedInterval is what tells whether an interval is
// chosen.
void TStudyPlanEditForm::SelectInterval(int Index)
{
    SelectedInterval = Index >= 0 && Index < Intervals.size() ? Index : -1;
    PendingShown = false;
    if (SelectedInterval >= 0) {
        SelStart = YearGridCellOf(Intervals[SelectedInterval].DateFrom);
        SelEnd = YearGridCellOf(Intervals[SelectedInterval].DateTo);
    }
    ShowInterval();
    YearGrid->InvalidateGrid();
}

void TStudyPlanEditForm::RemoveIntervalClick()
{
    if (SelectedInterval < 0 || SelectedInterval >= Intervals.size())
        return;
    Intervals.removeAt(SelectedInterval);
    // Removing an entry moves the later ones down by one, so the old index would now mean the next
    // interval. It is reset before anything is redrawn. The stored row is not touched until
    // SaveData hands the list to SaveIntervals.
    SelectedInterval = -1;
    const int term = CurrentTerm;
    TermChanged(CurrentTerm);
    RebuildCurrentYear();
    CurrentTerm = term;
}

// --- filling from the RUP and copying

void TStudyPlanEditForm::GenerateTerms()
{
    // Takes the larger of two counts: the highest term in the demand's qualif_summary and the
    // length of study in days. 4 years and 6 months give (1460+180)/365*2 = 8.99, rounded up to 9.
    // With neither known one term is made. Planned days missing from both tables default to 182.
    // Rows are appended, so the caller empties Terms first.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "WITH c AS (SELECT clm.q_demand_id, ceil((coalesce(ed.p_mastering_y, 0) * 365 + coalesce(ed.p_mastering_m, 0) * 30 + "
            "coalesce(ed.p_mastering_w, 0) * 7) / 365.0 * 2) AS f_term FROM curriculum clm LEFT JOIN qualif_demands q ON q.q_demand_id = "
            "clm.q_demand_id LEFT JOIN militaryprofession mp ON mp.mpid = q.mpid LEFT JOIN edu_direction ed ON ed.edu_direct_id = "
            "mp.edu_direct_id WHERE clm.idcurriculum = %0:d), \r\n"
            "n AS (SELECT coalesce(greatest((SELECT max(StrToInt(tl.\"number\")) FROM qualif_summary s JOIN termslist tl ON tl.eyid = "
            "s.eyid AND (s.tlid IS NULL OR tl.tlid = s.tlid) WHERE s.q_demand_id = c.q_demand_id), nullif(c.f_term, 0)), 1) AS n, "
            "c.q_demand_id FROM c) \r\n"
            "SELECT tl.tlid, tl.eyid, tl.name, ey.number AS course, StrToInt(tl.\"number\") AS term, coalesce(qs.day_length, (SELECT round(7 * "
            "max(s.weeks_total) / 2) FROM qualif_summary s WHERE s.q_demand_id = n.q_demand_id AND s.eyid = tl.eyid), 182) AS rup_days "
            "FROM n JOIN termslist tl ON StrToInt(tl.\"number\") BETWEEN 1 AND n.n JOIN educationyears ey ON ey.eyid = tl.eyid LEFT JOIN "
            "q_demand_semester qs ON qs.q_demand_id = n.q_demand_id AND qs.tlid = tl.tlid ORDER BY StrToInt(tl.\"number\")"),
        {CurriculumId()}));
    for (; !q->Eof(); q->Next()) {
        TTermInterval t = studyPlanTerm(*q);
        // Relies on ReadBaseDates having run for the chosen plan and year; without base dates the
        // terms are still listed, undated.
        t.Start = BaseTermDate(t.Term, t.Course, false);
        t.End = BaseTermDate(t.Term, t.Course, true);
        Terms << t;
    }
}

// Makes one interval for each process the curriculum's demand lists in a term, dating it from the
// start of that term. The rows are appended to Intervals, which the caller has emptied.
void TStudyPlanEditForm::GenerateIntervals()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT qp.qpid, qp.eyid, qp.tlid, qp.hours, qp.units, (qp.week_start-1)*7+qp.day_of_week-1 AS q_start, "
                       "round(qp.weeks*7) AS q_duration, p.pid, p.name, p.color, p.summary_group, StrToInt(tl.\"number\") AS term, ey.number "
                       "AS course FROM curriculum clm JOIN q_demand_processes qp ON qp.q_demand = clm.q_demand_id JOIN processes p ON p.pid = "
                       "qp.process JOIN termslist tl ON tl.tlid = qp.tlid JOIN educationyears ey ON ey.eyid = tl.eyid WHERE clm.idcurriculum "
                       "= %d ORDER BY ey.number, StrToInt(tl.\"number\"), qp.week_start, qp.day_of_week"),
        {CurriculumId()}));
    for (; !q->Eof(); q->Next()) {
        TDateInterval i = studyPlanInterval(*q);
        const QDate start = BaseTermDate(q->FieldByName(QStringLiteral("term"))->AsInteger(), q->FieldByName(QStringLiteral("course"))->AsInteger(),
                                         false);
        if (start.isValid()) {
            // Both ends belong to the interval, hence the - 1. With a term starting on 1
            // September, an offset of 15 and a length of 14 days give 16 to 29 September.
            i.DateFrom = start.addDays(i.RupStart);
            i.DateTo = i.DateFrom.addDays(i.RupLength - 1);
        }
        // Outside the condition on purpose: a process whose term has no base date is kept with its
        // planned start and length, but without dates.
        Intervals << i;
    }
}

void TStudyPlanEditForm::Button1Click()
{
    // Both keys are required, because the base dates are found by plan and year together.
    if (CurriculumId() <= 0) {
        ShowWarning(QStringLiteral("Выберите учебный план"));
        return;
    }
    if (YearId() <= 0) {
        ShowWarning(QStringLiteral("Выберите год набора"));
        return;
    }
    // Read anew for the combos as they stand now, since everything generated below is dated from
    // these values.
    ReadBaseDates();
    // The stored rows go when the calendar is saved: their keys are dropped.
    Terms.clear();
    YearRows.clear();
    Intervals.clear();
    GenerateTerms();
    GenerateIntervals();
    BuildYearRows();
    FillTermsGrid();
}

void TStudyPlanEditForm::CloneButtonClick()
{
    auto chooser = std::make_unique<TxpStudyPlanLookForm>(this);
    // The chooser is given this calendar's own key before it opens. Nothing is copied unless it
    // closes with Accepted set.
    chooser->SetupChooser(qint32(xp::varToInt64(ID)));
    chooser->ShowModal();
    if (chooser->Accepted)
        CopyIntervalsFrom(qint32(chooser->DataSource()->CurrentID()));
}

// Replaces this calendar's intervals in the database with those of another one, at once and
// without waiting for SaveData. Both calendars must be stored, as the SQL works on their keys.
void TStudyPlanEditForm::CopyIntervalsFrom(qint32 Source)
{
    const qint32 key = qint32(xp::varToInt64(ID));
    if (Source <= 0 || key <= 0)
        return;
    // Only terms that have dates in this calendar are copied. Month and day come from the source,
    // while the year is that of the admission's school year plus the term number halved as an
    // integer: from 2023, term 1 gives 2023, terms 2 and 3 give 2024 and term 4 gives 2025. The
    // two updates then cut starts and ends that lie outside the term.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "DELETE FROM studyplan_dates WHERE studyplan = %0:d; \r\n"
            "INSERT INTO studyplan_dates (studyplan, eyid, tlid, process_id, qualif_process, units, hours, date_from, date_to) "
            "SELECT %0:d, d.eyid, d.tlid, d.process_id, d.qualif_process, d.units, d.hours, "
            "MAKE_DATE(extract(year FROM sy.begdate)::integer + StrToInt(tl.\"number\") / 2, extract(month FROM d.date_from)::integer, "
            "extract(day FROM d.date_from)::integer), "
            "MAKE_DATE(extract(year FROM sy.begdate)::integer + StrToInt(tl.\"number\") / 2, extract(month FROM d.date_to)::integer, "
            "extract(day FROM d.date_to)::integer) "
            "FROM studyplan_dates d JOIN termslist tl ON tl.tlid = d.tlid JOIN studyplans me ON me.id = %0:d JOIN studyyears sty ON "
            "sty.syid = me.syid JOIN school_year sy ON sy.xp_key = sty.school_year WHERE d.studyplan = %1:d AND EXISTS (SELECT 1 FROM "
            "studyplan_terms t WHERE t.studyplan = %0:d AND t.tlid = d.tlid AND t.period_start > '1900-01-01' AND t.period_finish > "
            "'1900-01-01'); \r\n"
            "UPDATE studyplan_dates d SET date_from = t.period_start FROM studyplan_terms t WHERE d.studyplan = %0:d AND t.studyplan = %0:d "
            "AND t.tlid = d.tlid AND d.date_from < t.period_start; \r\n"
            "UPDATE studyplan_dates d SET date_to = t.period_finish FROM studyplan_terms t WHERE d.studyplan = %0:d AND t.studyplan = %0:d "
            "AND t.tlid = d.tlid AND d.date_to > t.period_finish; "),
        {key, Source}));
    // Rereads all lists from the database, so changes on the form that were not saved are given
    // up.
    LoadData();
}

// --- groups

void TStudyPlanEditForm::LoadGroups()
{
    // Offers the groups of the plan's profession and admission year that have no graduation year
    // set, and marks those already linked to this calendar. Without a plan or a year the list is
    // empty.
    Groups.clear();
    if (CurriculumId() > 0 && YearId() > 0) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT g.gid, g.name, sg.group_id IS NOT NULL AS selected FROM curriculum clm JOIN qualif_demands q ON "
                           "q.q_demand_id = clm.q_demand_id JOIN militaryprofession mp ON mp.mpid = q.mpid JOIN groupname g ON "
                           "g.f_militaryprofession = mp.mpid AND g.syid = %1:d LEFT JOIN studyplan_groups sg ON sg.group_id = g.gid AND "
                           "sg.studyplan_id = %2:d WHERE clm.idcurriculum = %0:d and g.YearGraduation = 0 GROUP BY g.gid, sg.group_id ORDER "
                           "BY g.name"),
            {CurriculumId(), YearId(), qint32(xp::varToInt64(ID))}));
        for (; !q->Eof(); q->Next())
            Groups << TGroupRecord{q->FieldByName(QStringLiteral("gid"))->AsInteger(), q->FieldByName(QStringLiteral("name"))->AsString(),
                                   q->FieldByName(QStringLiteral("selected"))->AsBoolean()};
        // SaveData writes the ticks only when this is set; otherwise a list that was never read
        // would be saved as if no group had been chosen.
        GroupsLoaded = true;
    }
    // Without the blocker, clearing the box would run edtSearchGroupChange, and CopyGroupTicks
    // would write the ticks of the old rows over the records just read.
    const QSignalBlocker quiet(edtSearchGroup);
    edtSearchGroup->clear();
    FillGroupsGrid();
}

void TStudyPlanEditForm::FillGroupsGrid()
{
    // This discards the ticks in the tree, so a caller that wants to keep them runs CopyGroupTicks
    // first.
    GroupsGrid->clear();
    const QString search = edtSearchGroup->text().trimmed().toLower();
    for (const TGroupRecord &g : Groups) {
        if (!search.isEmpty() && !g.Name.toLower().contains(search))
            continue;
        auto *item = new QTreeWidgetItem(GroupsGrid);
        item->setText(0, g.Name);
        // Qt draws a check box only for an item whose check state has been set, so unticked groups
        // need this call as well.
        item->setCheckState(1, g.Selected ? Qt::Checked : Qt::Unchecked);
        item->setText(2, QString::number(g.Gid));
    }
    for (int c = 0; c < 2; ++c)
        GroupsGrid->resizeColumnToContents(c);
}

// Carries the ticks from the tree back into Groups. Groups hidden by the search have no row here
// and keep the value they had, so a search never loses a choice.
void TStudyPlanEditForm::CopyGroupTicks()
{
    for (int i = 0; i < GroupsGrid->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = GroupsGrid->topLevelItem(i);
        const qint32 gid = item->text(2).toInt();
        for (TGroupRecord &g : Groups)
            if (g.Gid == gid)
                g.Selected = item->checkState(1) == Qt::Checked;
    }
}

void TStudyPlanEditForm::edtSearchGroupChange()
{
    // Has to come before the refill, which empties the tree.
    CopyGroupTicks();
    FillGroupsGrid();
}

// Makes the two boxes act as one choice: the other always takes the opposite value, so unticking
// one ticks the other and neither state "both" nor "none" can arise from a click.
void TStudyPlanEditForm::chkgrIsGeneralItemClick(QCheckBox *Clicked)
{
    QCheckBox *other = Clicked == chkGeneral ? chkGroups : chkGeneral;
    {
        const QSignalBlocker quiet(other);
        other->setChecked(!Clicked->isChecked());
    }
    PageControl->setTabVisible(PageControl->indexOf(tshGroups), chkGroups->isChecked());
    // The ticks are read from the database each time, so going to general and back drops those not
    // yet saved.
    if (chkGroups->isChecked())
        LoadGroups();
}

// --- checks and saving

bool TStudyPlanEditForm::ValidateData()
{
    // Returning false from here lets each check below focus the control, show the message and
    // refuse in a single statement.
    auto refuse = [](QWidget *Control, const QString &Text) {
        Control->setFocus();
        ShowWarning(Text);
        return false;
    };
    // The title is taken from the field, not from edtTitle, so text still in the editor has to be
    // posted to the record first, as ApplyButtonClick does. An inactive table counts as an empty
    // title.
    TField *title = Table->Active() ? Table->FindField(QStringLiteral("title")) : nullptr;
    if (!title || title->AsString().trimmed().isEmpty())
        return refuse(edtTitle, QStringLiteral("Заполните название"));
    if (CurriculumId() <= 0)
        return refuse(cbPlan, QStringLiteral("Укажите учебный план"));
    if (YearId() <= 0)
        return refuse(cbYear, QStringLiteral("Укажите год набора"));
    const qint32 key = qint32(xp::varToInt64(ID));
    if (IsGeneral()) {
        // The calendar's own key is left out of the count, so that a stored calendar does not
        // clash with itself.
        QVariant count;
        dataModule().GetValueFromSQLDef(count,
                                        xp::format(QStringLiteral("SELECT COUNT(sp.id) FROM studyplans sp WHERE sp.status = 1 AND sp.is_general "
                                                                  "= true AND sp.idcurriculum = %0:d AND sp.syid = %1:d AND sp.id <> %2:d"),
                                                   {CurriculumId(), YearId(), key}),
                                        0);
        if (xp::varToInt64(count) > 0)
            return refuse(cbStatus,
                          QStringLiteral("Может быть только один утверждённый общий календарь для данного учебного плана и года набора."));
        return true;
    }
    // The last clicks are still only in the tree, and the checks below read Groups.
    CopyGroupTicks();
    // The leading 0 keeps the IN list valid and makes "nothing ticked" easy to recognise. Groups
    // 12 and 15 give "0,12,15".
    QString list = QStringLiteral("0");
    for (const TGroupRecord &g : Groups)
        if (g.Selected)
            list += u',' + QString::number(g.Gid);
    if (list == QLatin1String("0")) {
        // The page is brought to the front first, because a control on a hidden page cannot take
        // the focus.
        PageControl->setCurrentWidget(tshGroups);
        return refuse(GroupsGrid, QStringLiteral("Для календаря \"Для выбранных групп\" необходимо выбрать хотя бы одну группу."));
    }
    QString titles;
    dataModule().GetStringFromSQL(
        titles, xp::format(QStringLiteral("SELECT string_agg(sp.title, ', ') FROM studyplans sp JOIN studyplan_groups spg ON spg.studyplan_id = "
                                          "sp.id WHERE sp.status = 1 AND coalesce(sp.is_general, true) = false AND sp.idcurriculum = %0:d "
                                          "AND sp.syid = %1:d AND sp.id <> %2:d AND spg.group_id IN (%3:s) "),
                           {CurriculumId(), YearId(), key, list}));
    // titles names the approved group calendars of the same plan and year that already contain a
    // ticked group; empty means there is no clash.
    if (!titles.isEmpty())
        return refuse(GroupsGrid, QStringLiteral("Конфликт: выбранные группы уже входят в утверждённые календари: ") + titles);
    return true;
}

// Links terms whose dates depart from the school year to rows of term_limits. Terms are paired by
// number: the third school term from the admission's school year on belongs to term number 3. The
// calendar's terms are read from the database, so SaveTerms must have run.
void TStudyPlanEditForm::SaveTermLimits()
{
    const qint32 key = qint32(xp::varToInt64(ID));
    TxpDataModule &dm = dataModule();
    // Adds a limit only where the calendar's dates differ from those of the school term and no
    // equal limit exists, so saving again adds no duplicates. IS NOT DISTINCT FROM lets two
    // missing end dates count as equal.
    dm.ExecuteSQL(xp::format(QString::fromUtf8(StudyPlanSchoolTermsSQL) +
                                 QStringLiteral("INSERT INTO term_limits (trmid, period_start, period_finish) SELECT st.trmid, pt.period_start, "
                                                "pt.period_finish FROM pt JOIN st ON st.n = pt.n WHERE (pt.period_start, pt.period_finish) IS "
                                                "DISTINCT FROM (st.b, st.e) AND NOT EXISTS (SELECT 1 FROM term_limits l WHERE l.trmid = "
                                                "st.trmid AND l.period_start = pt.period_start AND l.period_finish IS NOT DISTINCT FROM "
                                                "pt.period_finish); "),
                             {key, YearId()}));
    // Runs second because it looks up the rows just added. min picks one if several limits are
    // equal, and a term without a matching limit gets null, which also clears an outdated link.
    // Both statements share the same prefix and therefore take the same two parameters.
    dm.ExecuteSQL(xp::format(QString::fromUtf8(StudyPlanSchoolTermsSQL) +
                                 QStringLiteral("UPDATE studyplan_terms p SET trimid = (SELECT min(l.id) FROM pt JOIN st ON st.n = pt.n JOIN "
                                                "term_limits l ON l.trmid = st.trmid AND l.period_start = pt.period_start AND l.period_finish "
                                                "IS NOT DISTINCT FROM pt.period_finish WHERE pt.id = p.id) WHERE p.studyplan = %0:d AND "
                                                "p.period_start > '1900-04-10'; "),
                             {key, YearId()}));
}

void TStudyPlanEditForm::SaveData()
{
    const bool writable = !Table->ReadOnly && Table->Active();
    // The fields can be set only while the record is being edited or inserted, so a record in
    // browse state is opened for editing first.
    if (writable && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    if (writable) {
        // An empty status box has index -1 and is saved as 0, the draft.
        Table->FieldByName(QStringLiteral("status"))->SetAsInteger(std::max(0, cbStatus->currentIndex()));
        Table->FieldByName(QStringLiteral("is_general"))->SetAsBoolean(IsGeneral());
        Table->FieldByName(QStringLiteral("idcurriculum"))->SetAsInteger(CurriculumId());
        Table->FieldByName(QStringLiteral("syid"))->SetAsInteger(YearId());
    }
    Accepted = true;
    // The plan, its groups, terms and intervals stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The record goes first: the key is read only afterwards, since the rows below refer to it
        // and a new calendar has to be stored to have one.
        TxpEditForm::SaveData();
        const qint32 key = qint32(xp::varToInt64(ID));
        if (IsGeneral())
            xp::studyplan::SaveGroups(key, true, Groups);
        else if (GroupsLoaded) {
            // Brings in ticks made since the last search. If the groups were never loaded, the
            // stored choice is left alone.
            CopyGroupTicks();
            xp::studyplan::SaveGroups(key, false, Groups);
        }
        // The terms must be written before SaveTermLimits, which reads them back from
        // studyplan_terms.
        xp::studyplan::SaveTerms(key, Terms);
        SaveTermLimits();
        xp::studyplan::SaveIntervals(key, Intervals);
    });
}

void TStudyPlanEditForm::ApplyButtonClick()
{
    // Passes text still in a data-aware editor on to the record, so that ValidateData sees the
    // title as typed.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    SaveData();
    ReloadData();
    // The user goes on working after this button, so a record that came back in browse state is
    // opened for editing again. Modified is cleared last, because none of these steps is a change
    // by the user.
    if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
        Table->Edit();
    Modified = false;
}

void TStudyPlanEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    // Both buttons replace the calendar's contents, so they are switched off for a read-only
    // record.
    for (QWidget *w : std::initializer_list<QWidget *>{Button1, CloneButton})
        w->setEnabled(!ReadOnly);
    ApplyButton->setVisible(!ReadOnly);
    // Options are changed in a copy and then set as a whole. goEditing is put in or taken out
    // explicitly, so the grid follows ReadOnly each time the form is shown.
    TGridOptions options = TermsGrid->Options();
    if (ReadOnly)
        options.exclude(TGridOption::goEditing);
    else
        options.include(TGridOption::goEditing);
    TermsGrid->setOptions(options);
}

void registerStudyPlanEditForm(xp::TModuleRegistry &Registry)
{
    // The name has to match the table set in buildUi, as it ties records of that table to this
    // form.
    Registry.RegisterRecordForm<TStudyPlanEditForm>(QStringLiteral("studyplans"));
}
