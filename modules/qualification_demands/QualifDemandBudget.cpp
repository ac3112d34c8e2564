// The time budget of a demand: the standard layout by weeks, hours and
// credit units, the hours-only layout of additional education, and the fill
// from a curriculum of the demand.
#include "xpQualifDemandEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "curricula/xpQualifDemandTimeSummaryEditFormUnit.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpQualifDemandTimeDPOEditFormUnit.h"
#include "xpQualifDemantTimeEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <memory>

namespace {

// One budget column: band, value type (t text, r real, i integer), shown
// by default, caption; in the index order the masks use.
struct TBudgetColumnDef
{
    // A pointer to a member of the form, so one table can create the columns, store them in their
    // fields and find them again through this->*(Member).
    TcxTreeListColumn *TxpQualifDemandEditForm::*Member;
    const char *Name;
    int Band;
    char Type;
    bool Shown;
    const char *Caption;
};

// The position in this table is the contract of the whole budget: it is used as the grid's column
// index, as the bit number in the change and confirm masks, and as the literal numbers in
// BudgetFields, budgetPartStart, budgetDefaults and layoutBudget. A column inserted in the middle
// shifts them all, and with them the meaning of confirm masks already stored.
const TBudgetColumnDef BudgetColumnDefs[] = {
    {&TxpQualifDemandEditForm::SYIDCol, "SYIDCol", 0, 't', false, ""},
    {&TxpQualifDemandEditForm::KursCol, "KursCol", 0, 't', true, ""},
    {&TxpQualifDemandEditForm::AllWeeksCol, "AllWeeksCol", 1, 'r', false, "НЕДЕЛИ"},
    {&TxpQualifDemandEditForm::AllWeeksStrCol, "AllWeeksStrCol", 1, 't', true, "недели"},
    {&TxpQualifDemandEditForm::TheoryWeeksCol, "TheoryWeeksCol", 2, 'r', false, ""},
    {&TxpQualifDemandEditForm::TheoryWeeksStrCol, "TheoryWeeksStrCol", 2, 't', true, "недели"},
    {&TxpQualifDemandEditForm::HolidayWeeksCol, "HolidayWeeksCol", 3, 'r', false, ""},
    {&TxpQualifDemandEditForm::HolidayWeeksStrCol, "HolidayWeeksStrCol", 3, 't', true, "недели"},
    {&TxpQualifDemandEditForm::LabourWeeksCol, "LabourWeeksCol", 4, 'r', false, ""},
    {&TxpQualifDemandEditForm::LabourWeeksStrCol, "LabourWeeksStrCol", 4, 't', true, "нед."},
    {&TxpQualifDemandEditForm::LabourHoursCol, "LabourHoursCol", 4, 'i', true, "часы"},
    {&TxpQualifDemandEditForm::LabourCol, "LabourCol", 4, 'r', true, "З.Е."},
    {&TxpQualifDemandEditForm::ScheduledWeeksCol, "ScheduledWeeksCol", 5, 'r', false, ""},
    {&TxpQualifDemandEditForm::ScheduledWeeksStrCol, "ScheduledWeeksStrCol", 5, 't', true, "нед."},
    {&TxpQualifDemandEditForm::ScheduledHoursCol, "ScheduledHoursCol", 5, 'i', true, "часы"},
    {&TxpQualifDemandEditForm::ScheduledLabourCol, "ScheduledLabourCol", 5, 'r', true, "З.Е."},
    {&TxpQualifDemandEditForm::AuditoryHoursCol, "AuditoryHoursCol", 6, 't', true, "часы"},
    {&TxpQualifDemandEditForm::IndependHoursCol, "IndependHoursCol", 7, 't', true, "часы"},
    {&TxpQualifDemandEditForm::ExamWeeksCol, "ExamWeeksCol", 8, 'r', false, "НЕД."},
    {&TxpQualifDemandEditForm::ExamWeeksStrCol, "ExamWeeksStrCol", 8, 't', true, "нед."},
    {&TxpQualifDemandEditForm::ExamHoursCol, "ExamHoursCol", 8, 'i', true, "часы"},
    {&TxpQualifDemandEditForm::ExamLabourCol, "ExamLabourCol", 8, 'r', true, "З.Е."},
    {&TxpQualifDemandEditForm::PracticWeeksCol, "PracticWeeksCol", 9, 'r', false, "НЕД."},
    {&TxpQualifDemandEditForm::PracticWeeksStrCol, "PracticWeeksStrCol", 9, 't', true, "нед."},
    {&TxpQualifDemandEditForm::PracticHoursCol, "PracticHoursCol", 9, 'i', true, "часы"},
    {&TxpQualifDemandEditForm::PracticLabourCol, "PracticLabourCol", 9, 'r', true, "З.Е."},
    {&TxpQualifDemandEditForm::GIAWeeksCol, "GIAWeeksCol", 10, 'r', false, "НЕД."},
    {&TxpQualifDemandEditForm::GIAWeeksStrCol, "GIAWeeksStrCol", 10, 't', true, "нед."},
    {&TxpQualifDemandEditForm::GIAHoursCol, "GIAHoursCol", 10, 'i', true, "часы"},
    {&TxpQualifDemandEditForm::GIALabourCol, "GIALabourCol", 10, 'r', true, "З.Е."},
    {&TxpQualifDemandEditForm::TrainingWeeksCol, "TrainingWeeksCol", 11, 'r', false, ""},
    {&TxpQualifDemandEditForm::TrainingWeeksStrCol, "TrainingWeeksStrCol", 11, 't', true, "нед."},
    {&TxpQualifDemandEditForm::TrainingHoursCol, "TrainingHoursCol", 11, 'i', true, "часы"},
    {&TxpQualifDemandEditForm::ReserveCol, "ReserveCol", 12, 'r', false, ""},
    {&TxpQualifDemandEditForm::ReserveStrCol, "ReserveStrCol", 12, 't', true, "недели"},
    {&TxpQualifDemandEditForm::SummaryIDCol, "SummaryIDCol", 0, 'r', false, ""},
    {&TxpQualifDemandEditForm::SummaryChangeMaskColumn, "SummaryChangeMaskColumn", 0, 'i', false, ""},
    {&TxpQualifDemandEditForm::SummaryConfirmCol, "SummaryConfirmCol", 0, 'i', false, ""},
};
constexpr int BudgetColumnCount = int(std::size(BudgetColumnDefs));
// Stops the build when a column is added or removed without a look at the literal indices. A mere
// reordering passes this check and has to be watched by hand.
static_assert(BudgetColumnCount == 38);

// The position here is the band number used in BudgetColumnDefs, 0 to 12; buildBudgetTab adds the
// bands in this order and then looks them up by number.
const char *const BudgetBandCaptions[] = {
    "Курс",
    "Календарные недели, всего",
    "Теорети- ческое обучение (учебное время)",
    "Канику- лярные отпуска, праздничные дни",
    "Общая трудоемкость ООП ",
    "Теоретическое обучение (занятия по расписанию)",
    "Аудиторная работа",
    "Самостоятельная работа",
    "Экзаменационные сессии ",
    "Практики",
    "Итоговая государственная аттестация с выполнением ВКР",
    "Проведение занятий по физической подготовке за счет резерва времени",
    "Резерв времени",
};

// The stored columns and their grid columns (by index).
const std::pair<const char *, int> BudgetFields[] = {
    {"weeks_total", 2},     {"theory", 4},          {"holiday", 6},          {"weeks_oop", 8},
    {"labour", 11},         {"scheduled_weeks", 12}, {"scheduled_hours", 14}, {"scheduled_labour", 15},
    {"auditori_hours", 16}, {"independ_hours", 17}, {"exam_weeks", 18},      {"exam_hours", 20},
    {"exam_labour", 21},    {"practice_weeks", 22}, {"practice_hours", 24},  {"practice_labour", 25},
    {"gia_weeks", 26},      {"gia_hours", 28},      {"gia_labour", 29},      {"training_weeks", 30},
    {"training_hours", 32}, {"reserve", 33}};

// The weeks number columns, each followed by its text.
bool budgetIsWeeksNumber(int Index)
{
    // Column Index + 1 holds the text made by FormatWeeks, so code that writes one of these
    // columns writes the next one too. For example, 12 is the scheduled weeks number and 13 its
    // text.
    switch (Index) {
    case 2: case 4: case 6: case 8: case 12: case 18: case 22: case 26: case 30: case 33:
        return true;
    default:
        return false;
    }
}

// These four bands share one shape, weeks number, weeks text, hours and credit units, so one
// dialog and one consistency rule serve them all.
bool budgetIsPartBand(int Band)
{
    return Band == 5 || Band == 8 || Band == 9 || Band == 10;
}

// The first column (weeks number) of a part band; then text, hours, units.
int budgetPartStart(int Band)
{
    // Band 8 starts at 18, so 19 is its text, 20 its hours and 21 its units. The default branch
    // stands for band 10, so call this with a part band; any other number would get the columns of
    // band 10.
    switch (Band) {
    case 5:
        return 12;
    case 8:
        return 18;
    case 9:
        return 22;
    default:
        return 26;
    }
}

const char *const BudgetPartNames =
    "\"Теоретического обучения\" + \"Экзаменнационных сессий\" + \"Практики\" + \"ГИА\"";

QString budgetTotalHint()
{
    return QStringLiteral("Значение в строке «ИТОГО» столбца «Общая трудоемкость ООП» принимается равным трудоёмкости,\n"
                          "обозначенной во ФГОС для соответствующей воинской специальности.\n"
                          "Сумма значений в ячейках этого столбца должна равняться ему, но сейчас она отличается.");
}

// Text of spaces counts as blank as well: LoadTimeBudget puts a single space in the weeks text of
// an empty cell.
bool budgetBlank(const QVariant &V)
{
    return !V.isValid() || V.isNull() || (V.typeId() == QMetaType::QString && V.toString().trimmed().isEmpty());
}

// A cell as a number: blank and unreadable text count 0.
double budgetNumber(const QVariant &V, bool *Numeric = nullptr)
{
    // Cleared before the blank test, so a blank cell returns 0 with Numeric false. Callers that
    // must tell an empty cell from a real zero rely on this.
    if (Numeric)
        *Numeric = false;
    if (budgetBlank(V))
        return 0;
    if (V.typeId() == QMetaType::QString) {
        QString t = V.toString().trimmed();
        t.replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (Numeric)
            *Numeric = ok;
        return ok ? v : 0;
    }
    bool ok = false;
    const double v = V.toDouble(&ok);
    if (Numeric)
        *Numeric = ok;
    return ok ? v : 0;
}

// Hundredths, with halves rounded away from zero: 1.236 gives 1.24.
double budgetRound2(double V)
{
    return std::round(V * 100.0) / 100.0;
}

// The tolerance grows with the operands and does not fall below 1e-12. It absorbs the error of
// adding sixths of a week, which have no exact binary form; near 52 it is about 5e-11.
bool budgetSameReal(double A, double B)
{
    return std::fabs(A - B) <= 1e-12 * std::max({1.0, std::fabs(A), std::fabs(B)});
}

// True when a row carries classroom or independent hours. The standard layout hides both bands,
// and its styling uses this to decide whether the component sum applies to the row at all.
bool budgetHasDPOComponents(TcxTreeListNode *Row, TcxTreeListColumn *Auditory, TcxTreeListColumn *Independ)
{
    return budgetNumber(Row->getValue(Auditory->GetItemIndex())) != 0 ||
           budgetNumber(Row->getValue(Independ->GetItemIndex())) != 0;
}

// Bit n belongs to column n of BudgetColumnDefs. Indices run up to 37, so the mask needs 64 bits,
// and shifts that build it must start from a qint64.
qint64 budgetMask(TcxTreeListNode *Row, TcxTreeListColumn *Column)
{
    return xp::varToInt64(Row->getValue(Column->GetItemIndex()));
}

} // namespace

// --- the tab ----------------------------------------------------------------------

void TxpQualifDemandEditForm::buildBudgetTab()
{
    auto *budget = new QVBoxLayout(cxTabSheetBudget);
    auto *buttons = new QHBoxLayout;
    // Name is kept as a plain pointer inside the click lambda, so it has to be a string literal
    // that lives as long as the program. Guard receives it as the name of the running handler.
    auto button = [this, buttons](TAdvGlowButton *&B, const char *Name, const QString &Caption,
                                  void (TxpQualifDemandEditForm::*Handler)()) {
        B = new TAdvGlowButton(cxTabSheetBudget);
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(Caption);
        buttons->addWidget(B);
        connect(B, &QAbstractButton::clicked, this,
                [this, Handler, Name] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    button(AddSummary, "AddSummary", QStringLiteral("Добавить"), &TxpQualifDemandEditForm::AddSummaryClick);
    button(DeleteSummary, "DeleteSummary", QStringLiteral("Удалить"), &TxpQualifDemandEditForm::DeleteSummaryClick);
    button(btnFromCurr, "btnFromCurr", QStringLiteral("Заполнить из учебного плана"),
           &TxpQualifDemandEditForm::btnFromCurrClick);
    buttons->addStretch();
    budget->addLayout(buttons);

    SummaryGrid = new TcxTreeList(cxTabSheetBudget);
    SummaryGrid->setObjectName(QStringLiteral("SummaryGrid"));
    SummaryGrid->setStyleRepository(cxStyleRepository1);
    // The bands come before the columns because each column is created inside a band found by its
    // number.
    for (const char *caption : BudgetBandCaptions) {
        TcxTreeListBand *b = SummaryGrid->Bands().Add();
        b->Caption()->setText(QString::fromUtf8(caption));
        b->Caption()->setMultiline(true);
        b->Caption()->setAlignHorz(taCenter);
    }
    // Creating the columns in table order is what makes the grid's item index equal to the table
    // position; the code below mixes GetItemIndex and literal numbers on that ground.
    for (const TBudgetColumnDef &d : BudgetColumnDefs) {
        TcxTreeListColumn *c = SummaryGrid->CreateColumn(SummaryGrid->Bands()[d.Band]);
        c->setName(QString::fromLatin1(d.Name));
        c->Caption()->setText(QString::fromUtf8(d.Caption));
        c->setVisible(d.Shown);
        // Cells are not typed into. Values change through the dialogs opened by a click, which
        // also keep the weeks text, masks and totals in step.
        c->Properties()->setReadOnly(true);
        c->DataBinding()->setValueType(d.Type == 't' ? QStringLiteral("String")
                                       : d.Type == 'i' ? QStringLiteral("Integer")
                                                       : QStringLiteral("Float"));
        c->setWidth(d.Band == 0 ? 110 : 60);
        this->*(d.Member) = c;
    }
    // Numbers show hundredths without trailing zeros.
    for (int i = 0; i < BudgetColumnCount; ++i) {
        const TBudgetColumnDef &d = BudgetColumnDefs[i];
        // Text columns already hold their final wording, and band 0 holds the keys, the masks and
        // the course name, so neither gets the number format.
        if (d.Type == 't' || d.Band == 0)
            continue;
        (this->*(d.Member))->setOnGetDisplayText([](TcxTreeListColumn *, TcxTreeListNode *, QString &Value) {
            bool numeric = false;
            const double v = budgetNumber(Value, &numeric);
            // Blank or unreadable cells keep their text, so an empty cell is not shown as 0.
            if (!numeric)
                return;
            QString t = QString::number(budgetRound2(v), 'f', 2);
            // The text has two decimals here, so the loop stops at the point at the latest: 10.00
            // becomes "10." and then "10", not "1"; 1.50 becomes "1.5".
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
            // The separator is swapped in last, because the trimming above looks for a point.
            Value = t.replace(u'.', xp::formatSettings().decimalSeparator);
        });
    }
    SummaryGrid->ApplyBands(90);
    SummaryGrid->setOnClick([this](QObject *) { Guard(QStringLiteral("SummaryGridClick"), [this] { SummaryGridClick(); }); });
    SummaryGrid->setOnCanSelectNode(
        [this](TcxCustomTreeList *, TcxTreeListNode *Node, bool &Allow) { SummaryGridCanSelectNode(Node, Allow); });
    SummaryGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            // Style is replaced when the budget rules return one; a null result leaves the style
            // the grid passed in.
            if (TcxStyle *s = SummaryGridContentStyle(Column, Node))
                Style = s;
        });
    {
        TGridOptions o = SummaryGrid->Options();
        o.include(TGridOption::goCellHints);
        SummaryGrid->setOptions(o);
    }
    SummaryGrid->setOnGetCellHint([this](TcxCustomTreeList *, int Col, int Row, QString &Hint) {
        Hint = SummaryGridCellHint(SummaryGrid->GetColumnByCol(Col), SummaryGrid->GetNodeByRow(Row));
    });
    budget->addWidget(SummaryGrid, 1);

    lbStylesInfo = new QLabel(cxTabSheetBudget);
    lbStylesInfo->setObjectName(QStringLiteral("lbStylesInfo"));
    budget->addWidget(lbStylesInfo);
    lblStyleNew = new QLabel(QStringLiteral("Синий текст, это значения отредактированные в текущей форме"), cxTabSheetBudget);
    lblStyleNew->setObjectName(QStringLiteral("lblStyleNew"));
    lblStyleNew->setStyleSheet(QStringLiteral("color: blue"));
    budget->addWidget(lblStyleNew);
    lblErrorMessage = new QLabel(cxTabSheetBudget);
    lblErrorMessage->setObjectName(QStringLiteral("lblErrorMessage"));
    lblErrorMessage->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    budget->addWidget(lblErrorMessage);

    // Designed for the additional-education budget; never shown.
    PageSummaryDPO = new QWidget(this);
    PageSummaryDPO->setObjectName(QStringLiteral("PageSummaryDPO"));
    PageSummaryDPO->setVisible(false);
    SummaryGridDPO = new TcxTreeList(PageSummaryDPO);
    SummaryGridDPO->setObjectName(QStringLiteral("SummaryGridDPO"));
}

// Lists the columns in table order, so at(i) matches the mask bits and the offsets counted from
// budgetPartStart.
QList<TcxTreeListColumn *> TxpQualifDemandEditForm::BudgetColumns() const
{
    QList<TcxTreeListColumn *> out;
    for (const TBudgetColumnDef &d : BudgetColumnDefs)
        out << this->*(d.Member);
    return out;
}

// Compares pointers and returns -1 for null or a column of another grid. Callers test for a
// negative result before they index the table or shift by it.
int TxpQualifDemandEditForm::BudgetColumnIndex(const TcxTreeListColumn *Column) const
{
    for (int i = 0; i < BudgetColumnCount; ++i)
        if (this->*(BudgetColumnDefs[i].Member) == Column)
            return i;
    return -1;
}

// Returns -1 for an unknown column and 0 for the course, key and mask columns, so SummaryGridClick
// can turn both away with one test for <= 0.
int TxpQualifDemandEditForm::BudgetBandOf(const TcxTreeListColumn *Column) const
{
    const int i = BudgetColumnIndex(Column);
    return i < 0 ? -1 : BudgetColumnDefs[i].Band;
}

TcxTreeListNode *TxpQualifDemandEditForm::BudgetTotalRow() const
{
    return m_budgetTotal;
}

// Sets the visibility of bands and columns from ProgramKind. Kind 3 gets the hours-only layout,
// kind 1 counts in hours and the rest in credit units. The columns are merely hidden, so their
// values stay in the rows and remain readable for totals and saving.
void TxpQualifDemandEditForm::layoutBudget()
{
    const bool dpo = ProgramKind == 3;
    for (int b = 0; b < SummaryGrid->Bands().Count(); ++b) {
        bool shown = true;
        if (dpo)
            shown = b == 0 || b == 1 || b == 5 || b == 6 || b == 7 || b == 9 || b == 10;
        else
            shown = b != 6 && b != 7;
        SummaryGrid->Bands()[b]->setVisible(shown);
    }
    for (int i = 0; i < BudgetColumnCount; ++i) {
        const TBudgetColumnDef &d = BudgetColumnDefs[i];
        bool shown = d.Shown;
        if (dpo) {
            // In the part bands of the hours-only layout the integer column is the hours column,
            // so weeks and credit units disappear: 14, 24 and 28 remain.
            if (d.Band == 5 || d.Band == 9 || d.Band == 10)
                shown = d.Type == 'i';
        } else if (ProgramKind == 1) {
            // The credit unit columns of the general labour band and of the four parts.
            if (i == 11 || i == 15 || i == 21 || i == 25 || i == 29)
                shown = false;
        } else {
            // The hours columns of labour, exams, practices and attestation. The scheduled hours,
            // column 14, stay visible beside the units.
            if (i == 10 || i == 20 || i == 24 || i == 28)
                shown = false;
        }
        TcxTreeListColumn *c = this->*(d.Member);
        c->setVisible(shown);
        // The widths are set on each load for both layouts, so a grid last shown in the hours-only
        // layout gets its narrow columns back.
        if (dpo && (i == 14 || i == 16 || i == 17 || i == 24 || i == 28))
            c->setWidth(120);
        else if (d.Band != 0)
            c->setWidth(60);
    }
    SummaryGrid->ApplyBands(90);
}

// --- loading ----------------------------------------------------------------------

int TxpQualifDemandEditForm::StudyYearCount()
{
    // Adds years, months and weeks of the standard's duration and rounds up to whole courses: 5
    // years 10 months is 5.83 and gives 6. The divisors 12.0 and 52.0 keep the fractions, and
    // greatest gives at least 1 when nothing is filled in.
    return xp::sqlInt(xp::format(QStringLiteral("SELECT greatest(1, ceil(coalesce(ed.p_mastering_y, 0) + "
                                                "coalesce(ed.p_mastering_m, 0) / 12.0 + coalesce(ed.p_mastering_w, 0) / "
                                                "52.0))::integer FROM militaryprofession mp JOIN edu_direction ed ON "
                                                "ed.edu_direct_id = mp.edu_direct_id WHERE mp.mpid = %d"),
                                 {MilitaryProfessionId}),
                      1);
}

namespace {

// A new year row with the defaults of the column preparation.
void budgetDefaults(TcxTreeListNode *Row)
{
    // Starts behind the year key and the course name, which the caller sets.
    for (int i = 2; i < BudgetColumnCount; ++i) {
        const TBudgetColumnDef &d = BudgetColumnDefs[i];
        if (d.Band == 0)
            continue;
        // The text after a weeks number gets " 0", the same string FormatWeeks(0) returns. The two
        // other text columns, classroom and independent hours, hold a plain number 0.
        if (d.Type == 't')
            Row->setValue(i, budgetIsWeeksNumber(i - 1) ? QVariant(QStringLiteral(" 0")) : QVariant(0));
        else
            Row->setValue(i, d.Type == 'i' ? QVariant(0) : QVariant(0.0));
    }
    // Id 0 marks a row that is not in the database yet, so saving inserts it. Both masks start
    // empty: nothing edited and nothing confirmed.
    Row->setValue(35, 0.0);
    Row->setValue(36, 0);
    Row->setValue(37, 0);
}

} // namespace

// Returns the existing row of a year or makes one with default values. Keys are compared as text,
// the form in which SYIDCol stores them. A key of 0 or below gets no new row and yields nullptr,
// which LoadTimeBudget skips.
TcxTreeListNode *TxpQualifDemandEditForm::FindOrAddYearRow(const QVariant &Eyid, const QString &Name)
{
    const QString id = Eyid.toString();
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        if (n != m_budgetTotal && n->getValue(SYIDCol->GetItemIndex()).toString() == id)
            return n;
    if (xp::varToInt64(Eyid) <= 0)
        return nullptr;
    // While loading there is no total row yet and the year is appended; later it goes in front of
    // the total, which has to stay the last row.
    TcxTreeListNode *row = m_budgetTotal ? SummaryGrid->Insert(m_budgetTotal) : SummaryGrid->Add();
    budgetDefaults(row);
    row->setValue(SYIDCol->GetItemIndex(), id);
    row->setValue(KursCol->GetItemIndex(), Name);
    return row;
}

// Looks a year up without creating it, so the fill from a curriculum ignores years the budget does
// not list.
TcxTreeListNode *TxpQualifDemandEditForm::FindYearRow(const QString &Eyid) const
{
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        if (n != m_budgetTotal && n->getValue(SYIDCol->GetItemIndex()).toString() == Eyid)
            return n;
    return nullptr;
}

// Writes weeks as whole weeks and sixths: 5.5 gives " 5 + 3/6", 0.5 gives " 3/6" and 4 gives " 4".
// The leading space belongs to the format, since BudgetPartIsConsistent compares the text
// character by character.
QString TxpQualifDemandEditForm::FormatWeeks(double Weeks)
{
    int w = int(std::floor(Weeks));
    int s = int(std::nearbyint((Weeks - w) * 6));
    // Six sixths carry into a whole week: 2.95 leaves 0.95 * 6 = 5.7, which rounds to 6, and the
    // text becomes " 3" instead of " 2 + 6/6".
    if (s == 6) {
        s = 0;
        ++w;
    }
    if (s > 0 && w > 0)
        return xp::format(QStringLiteral(" %d + %d/%d"), {w, s, 6});
    if (s <= 0)
        return xp::format(QStringLiteral(" %d"), {w});
    return xp::format(QStringLiteral(" %d/%d"), {s, 6});
}

// Rebuilds the grid from the database and drops unsaved edits. The order matters: the layout, the
// year rows, the total row, the labour of the standard, and then the totals, which need all of
// these.
void TxpQualifDemandEditForm::LoadTimeBudget()
{
    const int years = StudyYearCount();
    // Used by the part rule: hours must equal this number times the credit units.
    BudgetHoursPerCredit = StandardGeneration == 5 ? 36 : 54;
    // Fixed here for the loaded data. Clicks, totals, styles and both save methods follow this
    // flag rather than ProgramKind, so they agree with the rows in the grid.
    m_budgetDPO = ProgramKind == 3;
    lblErrorMessage->clear();
    SummaryGrid->BeginUpdate();
    // Cleared before the rows are removed, because it would point to a deleted node, and because
    // FindOrAddYearRow appends rows as long as it is null.
    m_budgetTotal = nullptr;
    SummaryGrid->Clear();
    layoutBudget();
    QStringList values;
    // The additional-education grid keeps an empty cell empty: its save
    // writes an empty cell as NULL, so a NULL read as 0 would be written
    // back as 0.
    for (const auto &[field, col] : BudgetFields)
        values << xp::format(m_budgetDPO ? QStringLiteral("s.%s AS %s") : QStringLiteral("coalesce(s.%s, 0) AS %s"),
                             {QString::fromLatin1(field), QString::fromLatin1(field)});
    // The left join gives a row for each year of the standard's duration even without stored data.
    // The OR keeps stored years beyond that range, which would otherwise be missing from the grid
    // and be deleted by the next save.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT ey.eyid, ey.name AS kurs_name, s.id, coalesce(s.confirmed, 0) AS confirmed, %s FROM "
                       "educationyears ey LEFT JOIN qualif_summary s ON s.eyid = ey.eyid AND s.q_demand_id = %d WHERE "
                       "ey.\"number\" BETWEEN 1 AND %d OR s.id IS NOT NULL ORDER BY ey.\"number\", ey.eyid"),
        {values.join(QStringLiteral(", ")), currentKey(), years}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *row = FindOrAddYearRow(q->FieldByName(u"eyid")->AsVariant(), q->FieldByName(u"kurs_name")->AsString());
        if (!row)
            continue;
        for (const auto &[field, col] : BudgetFields) {
            TField *stored = q->FieldByName(QString::fromLatin1(field));
            // NULL gets this far in the hours-only layout alone, since the standard query turns it
            // into 0. The cell stays empty, and its weeks text becomes a space, which budgetBlank
            // also takes as empty.
            if (stored->IsNull()) {
                row->setValue(col, QVariant());
                if (budgetIsWeeksNumber(col))
                    row->setValue(col + 1, QStringLiteral(" "));
                continue;
            }
            const double v = stored->AsFloat();
            // Integer columns are rounded to the nearest whole number instead of being cut off:
            // 35.9999 becomes 36.
            row->setValue(col, BudgetColumnDefs[col].Type == 'i' ? QVariant(int(std::lround(v))) : QVariant(v));
            if (budgetIsWeeksNumber(col))
                row->setValue(col + 1, FormatWeeks(v));
        }
        TField *id = q->FieldByName(u"id");
        // A year without a stored row gets id 0, which makes the save insert it instead of
        // updating.
        row->setValue(SummaryIDCol->GetItemIndex(), id->IsNull() ? 0.0 : id->AsFloat());
        // The confirm bits set in this code belong to the part bands, whose last column is 29, so
        // they fit an int.
        row->setValue(SummaryConfirmCol->GetItemIndex(), int(q->FieldByName(u"confirmed")->AsInteger()));
        row->setValue(SummaryChangeMaskColumn->GetItemIndex(), 0);
        if (ProgramKind == 1) {
            const double labour = q->FieldByName(u"labour")->AsFloat();
            // Kind 1 shows labour hours that are derived from the stored units and not read from a
            // column of their own: 60 units give 1440 hours with generation 5 and 2160 with
            // generation 4. SummaryGridClick repeats these factors, so change both together.
            const double factor = StandardGeneration == 5 ? 24 : StandardGeneration == 4 ? 36 : 0;
            row->setValue(LabourHoursCol->GetItemIndex(), int(std::lround(labour * factor)));
        }
    }
    // Added after the year rows on purpose: BudgetCheckTotal takes the last child for the total
    // and leaves it out.
    m_budgetTotal = SummaryGrid->Add();
    budgetDefaults(m_budgetTotal);
    m_budgetTotal->setValue(KursCol->GetItemIndex(), QStringLiteral("ИТОГО"));

    // Stays 0 without a KT project or a readable value in the standard. The total row shows it and
    // the labour sum of the years is compared with it.
    StandardLabour = 0;
    if (fieldValue("kt_project_id").isValid()) {
        QVariant v;
        dataModule().GetValueFromSQL(
            v, xp::format(QStringLiteral("SELECT CASE WHEN ps.education_level = 2 THEN coalesce(ed.hours_total, 0) ELSE "
                                         "coalesce(ed.labour_intensity, 0) END FROM edu_direction ed JOIN "
                                         "militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id LEFT JOIN "
                                         "preparation_structure ps ON ps.ps_id = ed.program_level AND "
                                         "ps.education_level NOT IN (0, 3) WHERE mp.mpid = %d"),
                          {MilitaryProfessionId}));
        if (!budgetBlank(v)) {
            const double s = budgetNumber(v);
            // Rounds the magnitude to hundredths with halves going up and then restores the sign.
            // BudgetCheckTotal also returns hundredths, so the two can be compared with !=.
            StandardLabour = std::copysign(std::floor(std::fabs(s) * 100.0 + 0.5) / 100.0, s);
        }
    }
    if (m_budgetDPO)
        RecalcBudgetTotalsDPO();
    else
        RecalcBudgetTotal();
    // Cleared after the totals have been written, so filling the grid does not count as an edit.
    BudgetEdited = false;
    SummaryGrid->EndUpdate();
    SummaryGrid->FullRefresh();
    // Comes last because it asks the style rules about the total row, and these read the finished
    // rows and StandardLabour.
    updateBudgetTotalState();
}

// Puts the figure of the standard into the total row: scheduled hours in the hours-only layout,
// labour otherwise. A blank value empties the cell, and the hours-only layout then skips the
// comparison with the sum. Does nothing before the total row exists.
void TxpQualifDemandEditForm::SetBudgetStandardValue(const QVariant &Value)
{
    if (!m_budgetTotal)
        return;
    m_budgetTotal->setValue((m_budgetDPO ? ScheduledHoursCol : LabourCol)->GetItemIndex(),
                            budgetBlank(Value) ? QVariant() : QVariant(budgetNumber(Value)));
    m_budgetTotal->Repaint(true);
    updateBudgetTotalState();
}

// Derives the error flag from the style of the total cell instead of repeating the rule, so the
// flag and the red cell cannot disagree. Kind 1 is judged by hours, the others by credit units.
// The hours-only layout reports no total here.
void TxpQualifDemandEditForm::updateBudgetTotalState()
{
    BudgetHasTotal = m_budgetTotal && !m_budgetDPO;
    BudgetTotalError = false;
    if (!BudgetHasTotal)
        return;
    TcxStyle *error = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleError"));
    BudgetTotalError = SummaryGridContentStyle(ProgramKind == 1 ? LabourHoursCol : LabourCol, m_budgetTotal) == error;
}

// --- totals -----------------------------------------------------------------------

double TxpQualifDemandEditForm::BudgetCheckTotal(TcxTreeListColumn *Column) const
{
    // Sums the year rows by skipping the last child, so the total row has to stay at the end. The
    // result is rounded to hundredths, and a negative sum counts as 0, ready for the comparison
    // with StandardLabour.
    double sum = 0;
    TcxTreeListNode *last = SummaryGrid->Root()->GetLastChild();
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n && n != last; n = n->GetNextSibling())
        sum += budgetNumber(n->getValue(Column->GetItemIndex()));
    return sum > 0 ? budgetRound2(sum) : 0;
}

// Without a column it recalculates each numeric column by calling itself once per column. With Row
// and Value it counts Value in place of the cell stored in that row, which allows a total for a
// value not yet written; with a null Row all cells are taken as they are.
void TxpQualifDemandEditForm::RecalcBudgetTotal(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &Value)
{
    if (!m_budgetTotal || m_budgetDPO)
        return;
    if (!Column) {
        for (int i = 2; i < BudgetColumnCount; ++i)
            if (BudgetColumnDefs[i].Type != 't' && BudgetColumnDefs[i].Band != 0)
                RecalcBudgetTotal(nullptr, this->*(BudgetColumnDefs[i].Member));
        updateBudgetTotalState();
        return;
    }
    const int index = BudgetColumnIndex(Column);
    // The labour cells of the total row hold the figure of the standard and not the sum. The sum
    // is compared with it separately and shown as an error when it differs.
    if (Column == LabourCol || Column == LabourHoursCol) {
        m_budgetTotal->setValue(Column->GetItemIndex(), StandardLabour);
    } else {
        double sum = 0;
        for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
            if (n != m_budgetTotal)
                sum += n == Row ? budgetNumber(Value) : budgetNumber(n->getValue(Column->GetItemIndex()));
        sum = sum > 0 ? budgetRound2(sum) : 0;
        m_budgetTotal->setValue(Column->GetItemIndex(), BudgetColumnDefs[index].Type == 'i' ? QVariant(int(std::lround(sum)))
                                                                                            : QVariant(sum));
        // The weeks text follows from the number, so callers recalculate the number column and
        // leave the text column alone.
        if (budgetIsWeeksNumber(index))
            m_budgetTotal->setValue(index + 1, FormatWeeks(sum));
    }
    m_budgetTotal->UpdateCell(Column);
    updateBudgetTotalState();
}

// Writes the cell and sets its bit only when the value changes, so reopening a dialog and
// confirming it unchanged marks nothing. For TheoryWeeksCol, index 4, the mask gains 16. Mask is
// the caller's copy, which the caller has to write back to the row.
void TxpQualifDemandEditForm::SetTrackedValue(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &Value,
                                              qint64 &Mask)
{
    const QVariant old = Row->getValue(Column->GetItemIndex());
    bool oldNumeric = false, newNumeric = false;
    const double a = budgetNumber(old, &oldNumeric), b = budgetNumber(Value, &newNumeric);
    // Text is compared as text as soon as one side is a string. Otherwise both sides have to be
    // numeric, so a change from an empty cell to 0 counts as a change although both read as 0.
    const bool same = Value.typeId() == QMetaType::QString || old.typeId() == QMetaType::QString
                          ? old.toString() == Value.toString()
                          : (oldNumeric && newNumeric && a == b);
    if (same)
        return;
    Row->setValue(Column->GetItemIndex(), Value);
    Mask |= qint64(1) << BudgetColumnIndex(Column);
}

// --- the part rule ---------------------------------------------------------------

bool TxpQualifDemandEditForm::BudgetPartIsConsistent(int Hours, double Labour, const QString &WeeksText, int HoursPerCredit)
{
    // The first half of the rule, an exact comparison without tolerance: at 36 hours per credit, 2
    // units need 72 hours, and 71 fail.
    if (double(Hours) != HoursPerCredit * Labour)
        return false;
    // Rebuilds the weeks text from the hours with 54 hours to a week and 9 to a sixth. 72 hours
    // give w = 1 and d = 18 / 9 = 2, so " 1 + 2/6" is expected. Integer division drops a rest
    // below 9 hours, and d cannot reach 6 because the rest is below 54.
    const int w = Hours / 54;
    const int d = (Hours - 54 * w) / 9;
    QString text;
    if (w > 0 && d > 0)
        text = xp::format(QStringLiteral(" %0:d + %1:d/%2:d"), {w, d, 6});
    else if (w == 0 && d != 0)
        text = xp::format(QStringLiteral(" %0:d/%1:d"), {d, 6});
    else
        text = QStringLiteral(" ") + QString::number(w);
    // An exact match, leading space included, so these formats have to stay the same as those of
    // FormatWeeks.
    return WeeksText == text;
}

// Feeds the rule from a row: start + 1 is the weeks text, start + 2 the hours and start + 3 the
// credit units. Band must be a part band.
bool TxpQualifDemandEditForm::BudgetPartIsConsistent(TcxTreeListNode *Row, int Band) const
{
    const int start = budgetPartStart(Band);
    return BudgetPartIsConsistent(int(std::lround(budgetNumber(Row->getValue(start + 2)))),
                                  budgetNumber(Row->getValue(start + 3)), Row->getValue(start + 1).toString(),
                                  BudgetHoursPerCredit);
}

// --- styles and hints -----------------------------------------------------------------

TcxStyle *TxpQualifDemandEditForm::SummaryGridContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node)
{
    if (!Column || !Node)
        return nullptr;
    // The order of the tests sets the priority: the hours-only layout has its own rules, then come
    // the total row, the year length, an inconsistent part, wrong sums, and last the plain grey
    // and bold looks.
    if (m_budgetDPO)
        return SummaryGridDPOcxTreeListStylesGetContentStyle(Column, Node);
    TcxStyleCollection &styles = cxStyleRepository1->Styles();
    auto style = [&styles](const char *Name) { return styles.FindByName(QString::fromLatin1(Name)); };
    if (Node == m_budgetTotal) {
        // The visibility test keeps the labour column hidden for this kind of program from being
        // reported as wrong.
        if (Column == LabourCol && Column->Visible() && BudgetCheckTotal(LabourCol) != StandardLabour)
            return style("StyleError");
        if (Column == LabourHoursCol && Column->Visible() && BudgetCheckTotal(LabourHoursCol) != StandardLabour)
            return style("StyleError");
        if (Column == KursCol)
            return style("StyleItogo");
        return style("StyleSummary");
    }
    const int index = BudgetColumnIndex(Column);
    if (index < 0)
        return nullptr;
    const int band = BudgetColumnDefs[index].Band;
    // Both masks are read at the column's own bit, so the blue and the accepted state belong to
    // single cells and not to whole rows.
    const bool changed = (budgetMask(Node, SummaryChangeMaskColumn) >> index) & 1;
    const bool confirmed = (budgetMask(Node, SummaryConfirmCol) >> index) & 1;
    auto merged = [&](TcxStyle *Base) {
        // Combines the rule's style with the blue of an edited cell and the bold that each year
        // cell gets, so an edited cell with an error keeps both signs.
        QList<TcxStyle *> list;
        if (Base)
            list << Base;
        if (changed)
            list << style("StyleNew");
        list << style("StyleBold");
        return cxStyleRepository1->GetMergedStyle(list);
    };
    // The comparison has a tolerance because weeks may be sums of sixths. The warning style is
    // returned unmerged, so here it hides the blue of an edit.
    if (band == 1 && !budgetSameReal(budgetNumber(Node->getValue(AllWeeksCol->GetItemIndex())), 52))
        return style("StyleWarn");
    TcxStyle *base = nullptr;
    if (budgetIsPartBand(band)) {
        const int start = budgetPartStart(band);
        // The weeks number column is left out, as it is hidden and its text column stands for it.
        // A confirm bit silences the mark: SummaryGridClick sets it when the user accepts values
        // that break the rule.
        if (!confirmed && index != start && !BudgetPartIsConsistent(Node, band))
            return merged(style("StyleMistake"));
        const QString year = QStringLiteral("\"") + Node->getValue(KursCol->GetItemIndex()).toString() + u'"';
        auto label = [&](const QString &Head) {
            return Head + year + u'\n' + QString::fromUtf8(BudgetPartNames) + QStringLiteral("\nне равно \"Общей "
                                                                                            "трудоемкости ООП\"");
        };
        // Adds one kind of value over the four parts of the row: offset 0 takes the weeks, 2 the
        // hours and 3 the credit units. Offset 0 thus reads columns 12, 18, 22 and 26.
        auto sum = [&](int Offset) {
            double s = 0;
            for (int b : {5, 8, 9, 10})
                s += budgetNumber(Node->getValue(budgetPartStart(b) + Offset));
            return s;
        };
        // Compares the labour of the year with its parts in the unit the program is counted in.
        // Credit units are rounded to hundredths on both sides, because sums such as 0.1 + 0.2 do
        // not match 0.3 exactly.
        if (ProgramKind != 1) {
            if (budgetRound2(budgetNumber(Node->getValue(LabourCol->GetItemIndex()))) != budgetRound2(sum(3))) {
                base = style("StyleError");
                // Choosing a style also fills the error label, so the label shows the failing row
                // that was styled last. LoadTimeBudget and SummaryGridClick clear it.
                lblErrorMessage->setText(label(QStringLiteral("Сумма значений З.Е. в строке ")));
            }
        } else if (budgetNumber(Node->getValue(LabourHoursCol->GetItemIndex())) != sum(2)) {
            base = style("StyleError");
            lblErrorMessage->setText(label(QStringLiteral("Сумма значений часов в строке ")));
        }
        // Weeks are checked once the units or hours agree, so the label keeps the message about
        // the first mismatch.
        if (!base && !budgetSameReal(budgetNumber(Node->getValue(LabourWeeksCol->GetItemIndex())), sum(0))) {
            base = style("StyleError");
            lblErrorMessage->setText(label(QStringLiteral("Сумма значений недель в строке ")));
        }
    } else if (band > 2 && budgetHasDPOComponents(Node, AuditoryHoursCol, IndependHoursCol) &&
               budgetNumber(Node->getValue(ScheduledHoursCol->GetItemIndex())) != DPOComponentHours(Node)) {
        // Only a row that carries classroom or independent hours: this
        // layout neither shows nor edits them, so without them the sum could
        // never be met.
        base = style("StyleError");
    }
    // Grey marks the theory and labour cells when no error claims them.
    if (!base && (Column == TheoryWeeksCol || Column == TheoryWeeksStrCol || Column == LabourCol ||
                  Column == LabourWeeksStrCol))
        base = style("StyleGray");
    return merged(base);
}

// Explains the marks of SummaryGridContentStyle and repeats its conditions for the total row, the
// 52 weeks and the part rule. Change both together, or a cell is marked without a reason or
// explained without a mark.
QString TxpQualifDemandEditForm::SummaryGridCellHint(TcxTreeListColumn *Column, TcxTreeListNode *Node)
{
    if (!Column || !Node)
        return QString();
    if (Node == m_budgetTotal) {
        if (m_budgetDPO) {
            const QVariant v = Node->getValue(ScheduledHoursCol->GetItemIndex());
            // An empty total has nothing to be compared with and gets no hint.
            return Column == ScheduledHoursCol && !budgetBlank(v) && budgetNumber(v) != DPOScheduledHoursSum()
                       ? budgetTotalHint()
                       : QString();
        }
        const bool wrong = ((Column == LabourCol || Column == LabourHoursCol) && Column->Visible() &&
                            BudgetCheckTotal(Column) != StandardLabour);
        return wrong ? budgetTotalHint() : QString();
    }
    if (m_budgetDPO)
        return QString();
    const int index = BudgetColumnIndex(Column);
    const int band = index < 0 ? -1 : BudgetColumnDefs[index].Band;
    if (band == 1 && !budgetSameReal(budgetNumber(Node->getValue(AllWeeksCol->GetItemIndex())), 52))
        return QStringLiteral("Обычно год состоит из 52 недель…");
    if (budgetIsPartBand(band) && index != budgetPartStart(band) &&
        !((budgetMask(Node, SummaryConfirmCol) >> index) & 1) && !BudgetPartIsConsistent(Node, band))
        return QStringLiteral("Данные в столбцах «часы» и «З.Е.» расходятся.");
    return QString();
}

// Blocks the total row in the standard layout. In the hours-only layout it can be selected, so the
// click and delete handlers there turn it away themselves.
void TxpQualifDemandEditForm::SummaryGridCanSelectNode(TcxTreeListNode *Node, bool &Allow)
{
    if (!m_budgetDPO && Node && Node == m_budgetTotal)
        Allow = false;
}

// --- the dialogs ---------------------------------------------------------------------

void TxpQualifDemandEditForm::SummaryGridClick()
{
    if (m_budgetDPO) {
        SummaryGridDPOClick();
        return;
    }
    TcxTreeListColumn *column = SummaryGrid->GetFocusedColumn();
    TcxTreeListNode *row = SummaryGrid->GetFocusedNode();
    // Band 0 holds the course name and hidden service columns, and -1 means an unknown column;
    // neither has a dialog.
    if (!column || !row || row == m_budgetTotal || BudgetBandOf(column) <= 0)
        return;
    const int band = BudgetBandOf(column);
    lblErrorMessage->clear();
    const QString year = row->getValue(KursCol->GetItemIndex()).toString();
    auto num = [row](TcxTreeListColumn *C) { return budgetNumber(row->getValue(C->GetItemIndex())); };
    // These bands form one calendar of the year, so a click in any of them opens the same dialog
    // with all their values; the part bands are edited one at a time below.
    if (band == 1 || band == 2 || band == 3 || band == 4 || band == 11 || band == 12) {
        TxpQualifDemandTimeEditForm d(this);
        d.setWindowTitle(xp::format(QStringLiteral("Данные по бюджету времени (%s)"), {year}));
        d.FCalendarWeeks = num(AllWeeksCol);
        d.FTheoryWeeks = num(TheoryWeeksCol);
        d.FHolidayWeeks = num(HolidayWeeksCol);
        d.FReserveWeeks = num(ReserveCol);
        d.FTrainingWeeks = num(TrainingWeeksCol);
        d.FTrainingHours = int(std::lround(num(TrainingHoursCol)));
        d.FLabourWeeks = num(LabourWeeksCol);
        d.FLabourCredits = num(LabourCol);
        // Kind 1 is counted in hours, so the credit unit controls are hidden. The value still
        // travels through the dialog and is written back.
        if (ProgramKind == 1) {
            d.cbZeLabourEn->setVisible(false);
            d.cxZeLabour->setVisible(false);
        }
        d.ShowModal();
        if (d.FConfirmed) {
            SummaryGrid->BeginUpdate();
            // Collected in a local copy over all the writes and stored once at the end.
            qint64 mask = budgetMask(row, SummaryChangeMaskColumn);
            auto weeks = [&](TcxTreeListColumn *C, double V) {
                SetTrackedValue(row, C, V, mask);
                // The visible text column is tracked along with the hidden number, otherwise the
                // cell the user sees would not turn blue.
                SetTrackedValue(row, BudgetColumns().at(BudgetColumnIndex(C) + 1), FormatWeeks(V), mask);
            };
            weeks(AllWeeksCol, d.FCalendarWeeks);
            weeks(TheoryWeeksCol, d.FTheoryWeeks);
            weeks(HolidayWeeksCol, d.FHolidayWeeks);
            weeks(ReserveCol, d.FReserveWeeks);
            weeks(TrainingWeeksCol, d.FTrainingWeeks);
            SetTrackedValue(row, TrainingHoursCol, d.FTrainingHours, mask);
            weeks(LabourWeeksCol, d.FLabourWeeks);
            row->setValue(LabourCol->GetItemIndex(), d.FLabourCredits);
            // Uses the same factors as LoadTimeBudget, so the hours shown now equal those after a
            // reload. With generation 5, 60 units give 1440 hours.
            if (ProgramKind == 1 && (StandardGeneration == 5 || StandardGeneration == 4))
                row->setValue(LabourHoursCol->GetItemIndex(),
                              int(std::lround(d.FLabourCredits * (StandardGeneration == 5 ? 24 : 36))));
            row->setValue(SummaryChangeMaskColumn->GetItemIndex(), mask);
            // Labour itself is missing from the list because its total comes from the standard.
            // Its check is still renewed, as each of these calls ends in updateBudgetTotalState.
            for (TcxTreeListColumn *c : {AllWeeksCol, TheoryWeeksCol, HolidayWeeksCol, ReserveCol, TrainingWeeksCol,
                                         TrainingHoursCol, LabourWeeksCol})
                RecalcBudgetTotal(nullptr, c);
            BudgetEdited = true;
            SummaryGrid->EndUpdate();
            SummaryGrid->FullRefresh();
            MarkChanged();
        }
    } else if (budgetIsPartBand(band)) {
        const int start = budgetPartStart(band);
        const QList<TcxTreeListColumn *> cols = BudgetColumns();
        TxpQualifDemandTimeSummaryEditForm d(this);
        const QString caption = band == 5   ? QStringLiteral("Теоретическое обучение (%s)")
                                : band == 8 ? QStringLiteral("Экзаменационные сессии (%s)")
                                : band == 9 ? QStringLiteral("Практики (%s)")
                                            : QStringLiteral("Итоговая гос. аттестация (%s)");
        d.setWindowTitle(xp::format(caption, {year}));
        if (ProgramKind == 1)
            for (QWidget *w : std::initializer_list<QWidget *>{d.lbLabour, d.lbLabourBlue, d.BlueShape, d.LabourSpinEdit,
                                                                d.cbAltEval, d.cbUserLabour})
                w->setVisible(false);
        bool numeric = false;
        const double hours = budgetNumber(row->getValue(start + 2), &numeric);
        // The dialog holds hours as an unsigned 16-bit number, so blank, negative or fractional
        // values are not passed on and its own default stays.
        if (numeric && hours == std::floor(hours) && hours >= 0)
            d.Hours = quint16(hours);
        const double labour = budgetNumber(row->getValue(start + 3), &numeric);
        if (numeric)
            d.Labour = labour;
        QString text = row->getValue(start + 1).toString();
        // The stored text " 1 + 2/6" becomes "1+2/6" before it is parsed into one week and two
        // sixths.
        text.remove(u' ');
        qint16 whole = 0, days = 0, sixths = 6;
        try {
            if (!text.isEmpty() && ParseMixedFraction(text, whole, days, sixths)) {
                // Negative parts are raised to 0 first, because the conversion to an unsigned type
                // would turn them into large numbers.
                d.Weeks = quint16(qMax<qint16>(0, whole));
                d.Days = quint16(qMax<qint16>(0, days));
            }
        } catch (const std::exception &) {
            // An unreadable text gives no weeks.
        }
        d.LabourMode = (band == 9 || band == 10) && ProgramKind != 1;
        d.ShowModal();
        if (d.Confirmed) {
            MarkChanged();
            SummaryGrid->BeginUpdate();
            // The four cells are written in the fixed order of a part: weeks number, weeks text,
            // hours, credit units.
            row->setValue(start, d.WeeksValue);
            row->setValue(start + 1, d.WeeksText);
            row->setValue(start + 2, int(d.Hours));
            row->setValue(start + 3, d.Labour);
            // Four neighbouring bits from start on cover the whole part; for the exams, start 18,
            // these are bits 18 to 21.
            const qint64 bits = qint64(0xF) << start;
            row->setValue(SummaryChangeMaskColumn->GetItemIndex(), budgetMask(row, SummaryChangeMaskColumn) | bits);
            // Values that break the rule but were confirmed in the dialog are taken as intended:
            // the bits stop the mistake style and the hint, and they are saved in the confirmed
            // field.
            if (!BudgetPartIsConsistent(row, band))
                row->setValue(SummaryConfirmCol->GetItemIndex(), budgetMask(row, SummaryConfirmCol) | bits);
            BudgetEdited = true;
            // start + 1 is left out because the total of the weeks number writes the weeks text as
            // well.
            for (int i : {start, start + 2, start + 3})
                RecalcBudgetTotal(nullptr, cols.at(i));
            SummaryGrid->EndUpdate();
            SummaryGrid->FullRefresh();
        }
    }
    // Moves the focus to the course column, for which a click opens no dialog.
    SummaryGrid->SetFocusedColumn(KursCol);
}

// --- years --------------------------------------------------------------------------

void TxpQualifDemandEditForm::selectYears(QStringList &Eyids, QStringList &Names)
{
    // The 0 keeps the NOT IN list from being empty, which SQL would reject when the grid has no
    // years. The total row has no key and is passed over.
    QStringList present{QStringLiteral("0")};
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling()) {
        const QString id = n == m_budgetTotal ? QString() : n->getValue(SYIDCol->GetItemIndex()).toString();
        if (!id.isEmpty())
            present << QString::number(id.toInt());
    }
    QString result;
    // The picker returns the chosen keys as text separated by commas. When it is cancelled, Eyids
    // and Names stay as they were, and the callers take the empty lists as nothing to do.
    if (!SelectValues(xp::format(QStringLiteral("SELECT eyid, name AS \"Курс\" FROM educationyears WHERE eyid NOT IN "
                                                "(%s) ORDER BY \"number\""),
                                 {present.join(u',')}),
                      QStringLiteral("educationyears"), QStringLiteral("eyid"), this, QVariant(), result, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    QStringList keys;
    // Each key goes through toInt, so nothing but numbers gets into the query text.
    for (const QString &k : result.split(u',', Qt::SkipEmptyParts))
        keys << QString::number(k.trimmed().toInt());
    if (keys.isEmpty())
        return;
    // Read again from the table to get the names and the order of the courses. Both lists are
    // filled in the same pass, so equal positions belong together.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT eyid, name FROM educationyears WHERE eyid IN (%s) ORDER BY \"number\""),
                   {keys.join(u',')}));
    for (q->First(); !q->Eof(); q->Next()) {
        Eyids << q->FieldByName(u"eyid")->AsString();
        Names << q->FieldByName(u"name")->AsString();
    }
}

// Adds the chosen years to the grid only; the database gets them on saving, as their id is 0. A
// new year starts with 52 calendar weeks, the length that draws no warning.
void TxpQualifDemandEditForm::AddSummaryClick()
{
    if (m_budgetDPO) {
        AddSummaryDPOClick();
        return;
    }
    if (!m_budgetTotal)
        return;
    QStringList ids, names;
    selectYears(ids, names);
    if (ids.isEmpty())
        return;
    SummaryGrid->BeginUpdate();
    for (int i = 0; i < ids.size(); ++i) {
        // Inserted in front of the total, which must stay the last row for BudgetCheckTotal.
        TcxTreeListNode *row = SummaryGrid->Insert(m_budgetTotal);
        budgetDefaults(row);
        row->setValue(SYIDCol->GetItemIndex(), ids.at(i));
        row->setValue(KursCol->GetItemIndex(), names.at(i));
        row->setValue(AllWeeksCol->GetItemIndex(), 52.0);
        row->setValue(AllWeeksStrCol->GetItemIndex(), QStringLiteral("52"));
        row->setValue(SummaryChangeMaskColumn->GetItemIndex(), 2);
    }
    BudgetEdited = true;
    RecalcBudgetTotal();
    SummaryGrid->EndUpdate();
    SummaryGrid->FullRefresh();
}

// Removes the focused year from the grid. The stored row is deleted later by SaveTimeBudget,
// because its id is then missing from the list of kept ids.
void TxpQualifDemandEditForm::DeleteSummaryClick()
{
    if (m_budgetDPO) {
        DeleteSummaryDPOClick();
        return;
    }
    TcxTreeListNode *row = SummaryGrid->GetFocusedNode();
    if (!row || row == m_budgetTotal)
        return;
    // An unknown year gives 0, which lies outside the protected range, so such a row can be
    // deleted.
    const int number = xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce((SELECT \"number\" FROM educationyears "
                                                            "WHERE eyid = %d), 0)"),
                                             {row->getValue(SYIDCol->GetItemIndex()).toInt()}));
    // Courses within the duration of the standard have to stay. With a duration of 5, the years 1
    // to 5 are refused and a year 6 can be removed.
    if (number >= 1 && number <= StudyYearCount()) {
        ShowWarning(QStringLiteral("Курс задан требованиями ФГОС"));
        return;
    }
    row->Delete();
    RecalcBudgetTotal();
    BudgetEdited = true;
    SummaryGrid->FullRefresh();
}

// --- saving -------------------------------------------------------------------------

void TxpQualifDemandEditForm::SaveTimeBudget()
{
    // The hours-only layout has its own save method; this one would write 0 or NULL over fields
    // that layout does not show.
    if (!m_budgetTotal || m_budgetDPO)
        return;
    const qint32 demand = currentKey();
    auto sql = [](TcxTreeListNode *Row, TcxTreeListColumn *C) {
        const QVariant v = Row->getValue(C->GetItemIndex());
        // Text of spaces is passed as an empty variant, so it does not reach the statement as a
        // string.
        return VariantAsSQL(budgetBlank(v) ? QVariant() : v);
    };
    // Classroom and independent hours are not in this list: the standard layout does not edit
    // them, and an UPDATE leaves what is stored.
    const std::pair<const char *, TcxTreeListColumn *> cols[] = {
        {"weeks_total", AllWeeksCol},        {"theory", TheoryWeeksCol},
        {"holiday", HolidayWeeksCol},        {"labour", LabourCol},
        {"scheduled_labour", ScheduledLabourCol}, {"scheduled_weeks", ScheduledWeeksCol},
        {"scheduled_hours", ScheduledHoursCol}, {"exam_labour", ExamLabourCol},
        {"exam_weeks", ExamWeeksCol},        {"exam_hours", ExamHoursCol},
        {"practice_labour", PracticLabourCol}, {"practice_weeks", PracticWeeksCol},
        {"practice_hours", PracticHoursCol}, {"gia_labour", GIALabourCol},
        {"gia_weeks", GIAWeeksCol},          {"gia_hours", GIAHoursCol},
        {"reserve", ReserveCol},             {"confirmed", SummaryConfirmCol},
        {"training_weeks", TrainingWeeksCol}, {"training_hours", TrainingHoursCol},
        {"weeks_oop", LabourWeeksCol}};
    // Starts with 0, so the NOT IN list is valid when no stored row is left; the DELETE then
    // removes all rows of the demand.
    QStringList kept{QStringLiteral("0")};
    QStringList statements;
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n == m_budgetTotal)
            continue;
        const qint64 id = xp::varToInt64(n->getValue(SummaryIDCol->GetItemIndex()));
        QStringList names, values, sets;
        for (const auto &[name, col] : cols) {
            names << QString::fromLatin1(name);
            values << sql(n, col);
            sets << QString::fromLatin1(name) + QStringLiteral(" = ") + sql(n, col);
        }
        // A new row needs a real year; one without a positive key is skipped rather than inserted.
        if (id == 0) {
            const int eyid = n->getValue(SYIDCol->GetItemIndex()).toInt();
            if (eyid < 1)
                continue;
            statements << xp::format(QStringLiteral("INSERT INTO qualif_summary (q_demand_id, eyid, %s) VALUES (%d, %d, "
                                                    "%s);"),
                                     {names.join(QStringLiteral(", ")), demand, eyid, values.join(QStringLiteral(", "))});
        } else {
            statements << QStringLiteral("UPDATE qualif_summary SET ") + sets.join(QStringLiteral(", "))
                              + xp::format(QStringLiteral(" WHERE id = %0:d;"), {id});
            kept << QString::number(id);
        }
    }
    // The DELETE comes first in the batch. The kept list holds only ids known before, so running
    // it after the INSERTs would remove the new rows again.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM qualif_summary WHERE q_demand_id = %d AND id NOT IN "
                                                      "(%s);"),
                                       {demand, kept.join(QStringLiteral(", "))})
                            + u'\n' + statements.join(u'\n'));
}

// --- additional education -------------------------------------------------------------

void TxpQualifDemandEditForm::RecalcBudgetTotalsDPO()
{
    if (!m_budgetTotal || !m_budgetDPO)
        return;
    for (int i = 2; i < BudgetColumnCount; ++i) {
        const TBudgetColumnDef &d = BudgetColumnDefs[i];
        // Columns 16 and 17 are declared as text but hold hours, so they are summed; the other
        // text columns are week texts made from numbers.
        const bool hoursText = i == 16 || i == 17;
        if (d.Band == 0 || (d.Type == 't' && !hoursText))
            continue;
        qint64 sum = 0;
        for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n == m_budgetTotal)
                continue;
            bool numeric = false;
            const double v = budgetNumber(n->getValue(i), &numeric);
            // Blank and unreadable cells add nothing.
            if (numeric)
                sum = std::llround(double(sum) + v);
        }
        // The total of the scheduled hours is not overwritten: that cell holds the figure given by
        // SetBudgetStandardValue, and the styles compare it with DPOScheduledHoursSum.
        if (i == 14)
            continue;
        const qint64 total = sum < 1 ? 0 : sum;
        if (hoursText)
            m_budgetTotal->setValue(i, total == 0 ? QStringLiteral(" 0")
                                                  : xp::format(QStringLiteral(" %f"), {double(total)}));
        else
            m_budgetTotal->setValue(i, d.Type == 'i' ? QVariant(qint32(total)) : QVariant(double(total)));
        // Calendar weeks are the one weeks column shown in this layout, so the text of no other
        // weeks total is renewed.
        if (i == 2)
            m_budgetTotal->setValue(3, FormatWeeks(double(total)));
    }
    m_budgetTotal->Repaint(true);
}

// Counted from the year rows each time, because the total cell of this column holds the expected
// figure and not the sum.
int TxpQualifDemandEditForm::DPOScheduledHoursSum() const
{
    double sum = 0;
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        if (n != m_budgetTotal)
            sum += budgetNumber(n->getValue(ScheduledHoursCol->GetItemIndex()));
    return int(std::lround(sum));
}

// Classroom, independent, practice and attestation hours of a year, which together should make up
// its scheduled hours: 100 + 40 + 20 + 6 needs 166. The standard layout uses it too, for rows that
// carry classroom or independent hours.
int TxpQualifDemandEditForm::DPOComponentHours(TcxTreeListNode *Row) const
{
    double sum = 0;
    for (TcxTreeListColumn *c : {AuditoryHoursCol, IndependHoursCol, PracticHoursCol, GIAHoursCol})
        sum += budgetNumber(Row->getValue(c->GetItemIndex()));
    return int(std::lround(sum));
}

// Marks the scheduled hours of the total row when they differ from the sum of the years, provided
// a figure is set. An empty figure falls through to the ordinary summary style.
TcxStyle *TxpQualifDemandEditForm::SummaryGridDPOcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column,
                                                                                 TcxTreeListNode *Node)
{
    TcxStyleCollection &styles = cxStyleRepository1->Styles();
    if (Node == m_budgetTotal) {
        if (Column == KursCol)
            return styles.FindByName(QStringLiteral("StyleItogo"));
        if (Column == ScheduledHoursCol) {
            const QVariant v = Node->getValue(Column->GetItemIndex());
            if (!budgetBlank(v))
                return styles.FindByName(budgetNumber(v) != DPOScheduledHoursSum() ? QStringLiteral("StyleError")
                                                                                  : QStringLiteral("StyleItogo"));
        }
        return styles.FindByName(QStringLiteral("StyleSummary"));
    }
    // All hours cells of a year turn to the error style together, since the mismatch cannot be
    // pinned to one of them. The course and the calendar weeks, bands 0 and 1, keep their look.
    if (BudgetBandOf(Column) > 2 &&
        budgetNumber(Node->getValue(ScheduledHoursCol->GetItemIndex())) != DPOComponentHours(Node))
        return styles.FindByName(QStringLiteral("StyleError"));
    return nullptr;
}

// Opens the hours dialog for the whole year, but only from the calendar weeks band; clicks in the
// hours cells do nothing. The total row has to be turned away here because this layout lets it be
// selected.
void TxpQualifDemandEditForm::SummaryGridDPOClick()
{
    TcxTreeListNode *row = SummaryGrid->GetFocusedNode();
    TcxTreeListColumn *column = SummaryGrid->GetFocusedColumn();
    if (!row || row == m_budgetTotal || !column || BudgetBandOf(column) != 1)
        return;
    auto hours = [row](TcxTreeListColumn *C) { return int(std::lround(budgetNumber(row->getValue(C->GetItemIndex())))); };
    auto d = std::make_unique<TxpQualifDemandTimeDPOEditForm>(this);
    d->FHours = hours(ScheduledHoursCol);
    d->FWeeks = budgetNumber(row->getValue(AllWeeksCol->GetItemIndex()));
    d->FAuditoryHours = hours(AuditoryHoursCol);
    d->FIndependentHours = hours(IndependHoursCol);
    d->FPracticeHours = hours(PracticHoursCol);
    d->FFinalAttestationHours = hours(GIAHoursCol);
    d->ShowModal();
    if (!d->FConfirmed)
        return;
    // The dialog's boxes cannot show an empty cell: an empty cell left at 0
    // stays empty.
    const auto put = [row](TcxTreeListColumn *C, const QVariant &Value) {
        // The result tells the caller whether the cell was written, so the weeks text is renewed
        // only together with its number. A 0 typed over a filled cell is written as 0.
        if (Value.toDouble() == 0 && budgetBlank(row->getValue(C->GetItemIndex())))
            return false;
        row->setValue(C->GetItemIndex(), Value);
        return true;
    };
    if (put(AllWeeksCol, d->FWeeks))
        row->setValue(AllWeeksStrCol->GetItemIndex(), FormatWeeks(d->FWeeks));
    put(ScheduledHoursCol, d->FHours);
    put(AuditoryHoursCol, d->FAuditoryHours);
    put(IndependHoursCol, d->FIndependentHours);
    put(PracticHoursCol, d->FPracticeHours);
    put(GIAHoursCol, d->FFinalAttestationHours);
    row->Repaint(true);
    RecalcBudgetTotalsDPO();
    BudgetEdited = true;
    MarkChanged();
}

// Adds years whose cells are empty rather than 0, so hours left untouched are saved as NULL. The
// totals need no new calculation, since empty cells add nothing.
void TxpQualifDemandEditForm::AddSummaryDPOClick()
{
    if (!m_budgetTotal)
        return;
    QStringList ids, names;
    selectYears(ids, names);
    if (ids.isEmpty())
        return;
    BudgetEdited = true;
    SummaryGrid->BeginUpdate();
    for (int i = 0; i < ids.size(); ++i) {
        TcxTreeListNode *row = SummaryGrid->Insert(m_budgetTotal);
        budgetDefaults(row);
        row->setValue(SYIDCol->GetItemIndex(), ids.at(i));
        row->setValue(KursCol->GetItemIndex(), names.at(i));
        // Undoes the zeros of budgetDefaults for the fields this layout saves. The confirm mask is
        // not in the list and stays 0.
        for (TcxTreeListColumn *c : {AllWeeksCol, ScheduledHoursCol, AuditoryHoursCol, IndependHoursCol, PracticHoursCol,
                                     GIAHoursCol, SummaryChangeMaskColumn, SummaryIDCol})
            row->setValue(c->GetItemIndex(), QVariant());
        row->setValue(AllWeeksStrCol->GetItemIndex(), QStringLiteral(" "));
    }
    SummaryGrid->EndUpdate();
    SummaryGrid->FullRefresh();
    SummaryGrid->SetFocusedColumn(KursCol);
}

// Follows the same rules as the standard delete: years within the standard's duration are refused,
// and the stored row disappears on saving. It differs in using the totals of this layout.
void TxpQualifDemandEditForm::DeleteSummaryDPOClick()
{
    TcxTreeListNode *row = SummaryGrid->GetFocusedNode();
    if (!row || row == m_budgetTotal)
        return;
    const int number = xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce((SELECT \"number\" FROM educationyears "
                                                            "WHERE eyid = %d), 0)"),
                                             {row->getValue(SYIDCol->GetItemIndex()).toInt()}));
    if (number >= 1 && number <= StudyYearCount()) {
        ShowWarning(QStringLiteral("Курс задан требованиями ФГОС"));
        return;
    }
    row->Delete();
    RecalcBudgetTotalsDPO();
    BudgetEdited = true;
    SummaryGrid->FullRefresh();
    SummaryGrid->SetFocusedColumn(KursCol);
}

// Saves the fields of the hours-only layout in one batch. The other budget fields are not named,
// so an UPDATE keeps their stored values.
void TxpQualifDemandEditForm::SaveTimeBudgetDPO()
{
    if (!m_budgetTotal || !m_budgetDPO)
        return;
    const qint32 demand = currentKey();
    auto sql = [](TcxTreeListNode *Row, TcxTreeListColumn *C) {
        const QVariant v = Row->getValue(C->GetItemIndex());
        // Blank cells go out as an empty variant. Filled ones are turned into numbers first,
        // because the classroom and independent columns may hold their hours as text.
        return VariantAsSQL(budgetBlank(v) ? QVariant() : QVariant(budgetNumber(v)));
    };
    const std::pair<const char *, TcxTreeListColumn *> cols[] = {
        {"weeks_total", AllWeeksCol},       {"scheduled_hours", ScheduledHoursCol}, {"auditori_hours", AuditoryHoursCol},
        {"independ_hours", IndependHoursCol}, {"practice_hours", PracticHoursCol},  {"gia_hours", GIAHoursCol},
        {"confirmed", SummaryConfirmCol}};
    QStringList kept{QStringLiteral("0")};
    // Collected in a pass of its own, because the DELETE has to stand in the batch before the
    // INSERTs; otherwise it would remove the rows just added.
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        if (n != m_budgetTotal && xp::varToInt64(n->getValue(SummaryIDCol->GetItemIndex())) != 0)
            kept << QString::number(xp::varToInt64(n->getValue(SummaryIDCol->GetItemIndex())));
    QStringList batch{xp::format(QStringLiteral("DELETE FROM qualif_summary WHERE q_demand_id = %d AND id NOT IN (%s);"),
                                 {demand, kept.join(QStringLiteral(", "))})};
    for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n == m_budgetTotal)
            continue;
        const qint64 id = xp::varToInt64(n->getValue(SummaryIDCol->GetItemIndex()));
        QStringList names, values, sets;
        for (const auto &[name, col] : cols) {
            names << QString::fromLatin1(name);
            values << sql(n, col);
            sets << QString::fromLatin1(name) + QStringLiteral(" = ") + sql(n, col);
        }
        if (id == 0)
            batch << xp::format(QStringLiteral("INSERT INTO qualif_summary (q_demand_id, eyid, %s) VALUES (%d, %s, %s);"),
                                {names.join(QStringLiteral(", ")), demand,
                                 QString::number(n->getValue(SYIDCol->GetItemIndex()).toInt()),
                                 values.join(QStringLiteral(", "))});
        else
            batch << QStringLiteral("UPDATE qualif_summary SET ") + sets.join(QStringLiteral(", "))
                         + xp::format(QStringLiteral(" WHERE id = %0:d;"), {id});
    }
    dataModule().ExecuteSQL(batch.join(u'\n'));
}

// --- the fill from a curriculum ---------------------------------------------------------

void TxpQualifDemandEditForm::btnFromCurrClick()
{
    if (!m_budgetTotal)
        return;
    TxpDataModule &dm = dataModule();
    const qint32 demand = currentKey();
    // Decides how the curriculum is found: none ends with a message, a single one is taken without
    // asking, and several bring up a choice.
    const int count = xp::sqlInt(
        xp::format(QStringLiteral("select count(*) as c from curriculum where q_demand_id = %s"), {QString::number(demand)}));
    qint32 curriculum = 0;
    if (count == 0) {
        ShowInformation(QStringLiteral("Нет привязанных учебных планов."));
        return;
    }
    if (count == 1) {
        curriculum = xp::sqlInt(xp::format(QStringLiteral("SELECT idcurriculum FROM curriculum WHERE q_demand_id = %d"), {demand}));
    } else {
        QString result;
        if (!SelectValues(xp::format(QStringLiteral(
                                         "SELECT c.idcurriculum, c.cname AS \"Название\", mp.shortname AS "
                                         "\"Воен.специальн.\", ed.dir_reg_num AS \"ФГОС\", (SELECT count(*) FROM "
                                         "groupname g WHERE g.f_militaryprofession = q.mpid AND coalesce(g.yeargraduation, "
                                         "0) = 0 AND g.syid IN (SELECT s.syid FROM studyyears2curriculum s WHERE "
                                         "s.idcurriculum = c.idcurriculum)) AS \"Колич.групп\" FROM curriculum c JOIN "
                                         "qualif_demands q ON q.q_demand_id = c.q_demand_id LEFT JOIN militaryprofession "
                                         "mp ON mp.mpid = q.mpid LEFT JOIN edu_direction ed ON ed.edu_direct_id = "
                                         "mp.edu_direct_id WHERE c.q_demand_id = %d ORDER BY c.cname"),
                                     {demand}),
                          QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), this, QVariant(), result,
                          QString(), QStringLiteral("Выберите учебный план"), false, false, 0, QString(), QString(),
                          QString(), false, false)
            || result.toInt() <= 0)
            return;
        curriculum = result.toInt();
    }
    // Has to run before the queries on tmp_plan and tmp_plan_terms below, which name no curriculum
    // themselves.
    dm.ExecuteSQL(QStringLiteral("SELECT xp_fill_curriculum_new2(") + QString::number(curriculum) + QStringLiteral(");"));

    const QList<TcxTreeListColumn *> cols = BudgetColumns();
    // Shared by success and failure, because the BeginUpdate below needs its EndUpdate either way.
    // It marks the budget as edited; nothing is saved here.
    auto finish = [this] {
        if (m_budgetDPO)
            RecalcBudgetTotalsDPO();
        else
            RecalcBudgetTotal();
        BudgetEdited = true;
        MarkChanged();
        SummaryGrid->EndUpdate();
        SummaryGrid->FullRefresh();
    };
    SummaryGrid->BeginUpdate();
    try {
        // Sets a part of the row: weeks (with its text), hours, credit units.
        auto part = [](TcxTreeListNode *Row, int Band, double Weeks, double Hours, double Labour) {
            // Fills the four columns of a part in their fixed order. The weeks text is made from
            // the same number, so the two agree.
            const int start = budgetPartStart(Band);
            Row->setValue(start, Weeks);
            Row->setValue(start + 1, FormatWeeks(Weeks));
            Row->setValue(start + 2, int(std::lround(Hours)));
            Row->setValue(start + 3, Labour);
        };
        // All parts are set to zero first, because the queries return only years that have data;
        // without this, a year missing from the curriculum would keep its old figures.
        for (TcxTreeListNode *n = SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
            if (n != m_budgetTotal)
                for (int band : {5, 8, 9, 10})
                    part(n, band, 0, 0, 0);
        auto perYear = [&dm, this](const QString &Sql, const std::function<void(TcxTreeListNode *, TqdmQuery &)> &Apply) {
            const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(Sql);
            // A year that the budget does not list is skipped, so the fill adds no rows.
            for (q->First(); !q->Eof(); q->Next())
                if (TcxTreeListNode *row = FindYearRow(q->FieldByName(u"eyid")->AsString()))
                    Apply(row, *q);
        };
        const bool kind1 = ProgramKind == 1, kind2 = ProgramKind == 2;
        const bool plus2 = StandardGeneration == 5;
        // Theory by timetable.
        perYear(QStringLiteral("SELECT pt.eyid, sum(coalesce(pt.trim_time, 0)) AS v FROM tmp_plan_terms pt JOIN "
                               "discipline_blocks b ON b.id = pt.dis_block_id AND b.block_type = 0 WHERE pt.cid > 0 AND "
                               "pt.tt_type IN ('t', 'i'")
                    + (kind1 && StandardGeneration == 4 ? QStringLiteral(", 's'") : QString())
                    + QStringLiteral(") GROUP BY pt.eyid"),
                [&](TcxTreeListNode *Row, TqdmQuery &Q) {
                    const double v = Q.FieldByName(u"v")->AsFloat();
                    // 36 hours make a week for kind 2 and for kind 1 with generation 5, and 54 for
                    // kind 1 otherwise. 108 hours give 3 weeks or 2 weeks. Other kinds get 0 weeks
                    // and keep their hours.
                    const double weeks = kind2 ? v / 36 : kind1 ? (plus2 ? v / 36 : v / 54) : 0;
                    // Each week counts as 1.5 credit units, so 2 weeks give 3.
                    part(Row, 5, weeks, v, weeks * 1.5);
                });
        // Exam sessions.
        const QString exams =
            kind1 && !plus2
                ? QStringLiteral("SELECT t.eyid, 6 * count(*) AS v FROM tmp_plan p JOIN discipline_blocks b ON b.id = "
                                 "p.dis_block_id AND b.block_type = 0 CROSS JOIN LATERAL unnest(coalesce(p.fin_exam, "
                                 "'{}'::integer[]) || coalesce(p.fin_test, '{}'::integer[]) || "
                                 "coalesce(p.fin_test_with_grade, '{}'::integer[])) AS f(tlid) JOIN termslist t ON t.tlid "
                                 "= f.tlid WHERE p.cid > 0 GROUP BY t.eyid")
                : QStringLiteral("SELECT pt.eyid, sum(coalesce(pt.trim_time, 0)) AS v FROM tmp_plan_terms pt JOIN "
                                 "discipline_blocks b ON b.id = pt.dis_block_id AND b.block_type = 0 WHERE pt.cid > 0 AND "
                                 "pt.tt_type = 'e' GROUP BY pt.eyid");
        perYear(exams, [&](TcxTreeListNode *Row, TqdmQuery &Q) {
            // v depends on the query chosen above. For kind 1 outside generation 5 it is 6 hours
            // for each exam or test entry, so 9 entries give 54 hours, one week and 1.5 units;
            // otherwise it is the planned time summed.
            const double v = Q.FieldByName(u"v")->AsFloat();
            if (kind2) {
                // Here v is taken as credit units and the rest follows from it: v = 3 gives 2
                // weeks, 72 hours and 3 units. For kinds other than 1 and 2 the exams stay at the
                // zeros set before.
                part(Row, 8, v / 1.5, v * 24, v);
            } else if (kind1) {
                const double weeks = plus2 ? v / 36 : v / 54;
                part(Row, 8, weeks, v, weeks * 1.5);
            }
        });
        // Practices: the stored rows of the demand.
        perYear(xp::format(QStringLiteral("SELECT t.eyid, sum(coalesce(p.weeks_duration, 0)) AS w, "
                                          "sum(coalesce(p.laborcontent, 0)) AS l, sum(coalesce(p.hours, 0)) AS h FROM "
                                          "q_demand_practice p JOIN termslist t ON t.tlid = p.tlid WHERE p.q_demand_id = "
                                          "%d GROUP BY t.eyid"),
                           {demand}),
                [&](TcxTreeListNode *Row, TqdmQuery &Q) {
                    const double w = Q.FieldByName(u"w")->AsFloat(), l = Q.FieldByName(u"l")->AsFloat(),
                                 h = Q.FieldByName(u"h")->AsFloat();
                    const int start = budgetPartStart(9);
                    // Kind 2 starts from the stored credit units and derives the hours, so 3 units
                    // give 72; kind 1 starts from the stored hours and derives the units, so 108
                    // hours give 3.
                    if (kind2) {
                        Row->setValue(start + 3, l);
                        Row->setValue(start + 2, int(std::lround(l * 24)));
                    } else if (kind1) {
                        Row->setValue(start + 2, int(std::lround(h)));
                        Row->setValue(start + 3, h / 36);
                    }
                    // The weeks are taken as stored for each kind of program, so they need not
                    // match the hours by the part rule; the grid marks such a cell.
                    Row->setValue(start, w);
                    Row->setValue(start + 1, FormatWeeks(w));
                });
        // Final attestation: the rows being edited.
        perYear(QStringLiteral("SELECT t.eyid, sum(coalesce(a.laborcontent, 0)) AS l, sum(coalesce(a.weeks, 0)) AS w, "
                               "sum(coalesce(a.hours, 0)) AS h FROM tmp_q_att a JOIN termslist t ON t.tlid = a.tlid GROUP "
                               "BY t.eyid"),
                [&](TcxTreeListNode *Row, TqdmQuery &Q) {
                    // Weeks, hours and units are all taken as summed, with no conversion between
                    // them.
                    part(Row, 10, Q.FieldByName(u"w")->AsFloat(), Q.FieldByName(u"h")->AsFloat(),
                         Q.FieldByName(u"l")->AsFloat());
                });
    } catch (...) {
        // Years filled before the failure stay in the grid, so the totals are brought into line
        // and the grid is released before the error goes on to the Guard around the button's
        // handler.
        finish();
        throw;
    }
    finish();
    Q_UNUSED(cols);
}
