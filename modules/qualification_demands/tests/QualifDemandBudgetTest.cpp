// The time budget of the demand form: the grid, its dialogs, the totals and
// colours, the saves of both layouts and the fill from a curriculum.
#include <gtest/gtest.h>

#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"
#include "TreeListCells.h"
#include "TypeText.h"
#include "PickerChoice.h"
#include "LookupChoice.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "curricula/xpQualifDemandTimeSummaryEditFormUnit.h"
#include "xpQualifDemandTimeDPOEditFormUnit.h"
#include "qdemand/xpQDemandAttEditFormUnit.h"
#include "qdemand/xpQDemandPracticeEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpQualifDemantTimeEditFormUnit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

using qdtest::QualifDemandTest;

namespace {

// Course years 1 to 6 with a term each; the terms the fixture's practices
// and attestations name (1) belong to the first year.
const char *const BudgetFixtureSQL = R"SQL(
INSERT INTO educationyears (eyid, name, number) VALUES (14901, '1 курс', 1), (14902, '2 курс', 2), (14903, '3 курс', 3),
  (14904, '4 курс', 4), (14905, '5 курс', 5), (14906, '6 курс', 6), (14907, '7 курс', 7);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (1, 14901, '1 семестр', 1, '1'),
  (14912, 14902, '3 семестр', 3, '3');
INSERT INTO qualif_demands (q_demand_id, mpid, d_num, state, intensity_unit_hrs) VALUES (14704, 14533, 'ДПО-1', 1, 36);
INSERT INTO qdm_finalcert (id, index, name) VALUES (14921, 'Б3.01', 'Государственный экзамен');
INSERT INTO qdm_nir (id, index, name) VALUES (14941, 'П.1', 'Учебная практика');
)SQL";

// Gives the names in BudgetColumns() order, hidden columns included. The column tests index into
// this list by position, so the order is part of what they check.
QStringList columnNames(TxpQualifDemandEditForm *f)
{
    QStringList out;
    for (TcxTreeListColumn *c : f->BudgetColumns())
        out << c->Name();
    return out;
}

// Walks the top-level nodes from first to last. Where the budget has a total row it comes last, so
// a demand with N years gives N + 1 entries. The list is a snapshot of node pointers: after a year
// is added or deleted, or the form is opened again, call this again instead of using an older
// list.
QList<TcxTreeListNode *> budgetRows(TxpQualifDemandEditForm *f)
{
    QList<TcxTreeListNode *> out;
    for (TcxTreeListNode *n = f->SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        out << n;
    return out;
}

// Returns the stored value, not the painted text. An empty cell is an invalid QVariant whose
// toInt() is also 0, so tests that must tell "empty" from "zero" ask isValid() instead.
QVariant cell(TcxTreeListNode *n, TcxTreeListColumn *c)
{
    return n->getValue(c->GetItemIndex());
}

// The style the cell is painted in, by the name of its base style.
QString styleName(TcxStyle *s)
{
    // A cell without a style gives "-", so a comparison fails with readable text instead of
    // dereferencing null. A style composed of several sources is named after the first of them
    // only; use styleHas when the wanted style may come later in the list.
    if (!s)
        return QStringLiteral("-");
    return s->Sources().isEmpty() ? s->Name() : s->Sources().first()->Name();
}

// Looks at the style itself and at each of its direct sources. Marks can be combined, as when a
// cell is both gray and bold, and then the name of the first source alone would miss the second
// mark.
bool styleHas(TcxStyle *s, const char *Name)
{
    if (!s)
        return false;
    if (s->Name() == QLatin1String(Name))
        return true;
    for (TcxStyle *src : s->Sources())
        if (src->Name() == QLatin1String(Name))
            return true;
    return false;
}

} // namespace

// Adds to the shared demand fixture the course years, terms and certification records the budget
// needs, and helpers that drive the form by mouse and keyboard. Dialogs open during the click that
// causes them, so a test queues its answers in m_boxes first and clicks afterwards. SQL that
// prepares a demand likewise has to run before the form is opened on it.
class QualifDemandBudgetTest : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // budget rows would be inserted over a fixture that is not ready, and the reported error
        // would point at the wrong place.
        if (HasFatalFailure())
            return;
        const QString error = db().errorOf(QString::fromUtf8(BudgetFixtureSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void exec(const QString &Sql)
    {
        // A failed ASSERT here returns from the helper, not from the calling test, so the test
        // runs on and later expectations may fail as a consequence. Read the first failure first.
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The form on the record with its budget tab clicked open.
    TxpQualifDemandEditForm *openBudget(qint32 Key)
    {
        TxpQualifDemandEditForm *f = open(Key);
        showBudget(f);
        return f;
    }
    static void showBudget(TxpQualifDemandEditForm *f)
    {
        QTabWidget *pages = f->cxQualifDemandPageControl;
        QTabBar *bar = pages->tabBar();
        // The tab is changed by a click in the middle of its header, as a user would do it, and
        // not by setting the current index. The expectation after it catches a click that did not
        // switch the page.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(f->cxTabSheetBudget)).center());
        EXPECT_EQ(pages->currentWidget(), f->cxTabSheetBudget);
    }
    // A click on the cell of the year row in the column; the dialog it opens
    // is answered as the test scripted it.
    static void click(TxpQualifDemandEditForm *f, TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        // The result of clickCell is dropped here, while select below asserts it. Use this one
        // where the effect of the click is checked afterwards, and queue the answer of the dialog
        // before calling it.
        xp::testing::clickCell(f->SummaryGrid, Column, Row);
    }
    // The year row made current by a click on its year.
    static void select(TxpQualifDemandEditForm *f, TcxTreeListNode *Row)
    {
        ASSERT_TRUE(xp::testing::clickCell(f->SummaryGrid, f->KursCol, Row)) << cell(Row, f->KursCol).toString().toStdString();
    }
    static void press(QAbstractButton *Button)
    {
        // Qt does not deliver mouse events to a disabled widget, so a click on such a button would
        // do nothing. The assertion turns that into a failure that names the button.
        ASSERT_TRUE(Button->isVisible() && Button->isEnabled()) << Button->objectName().toStdString();
        QTest::mouseClick(Button, Qt::LeftButton);
    }
    // A number typed over what the spin edit shows, key by key.
    static void type(QAbstractSpinBox *Box, const QString &Text)
    {
        ASSERT_TRUE(Box->isVisible() && Box->isEnabled() && !Box->isReadOnly()) << Box->objectName().toStdString();
        // Ctrl+A selects the old number so that the first key replaces it. The dialog can react to
        // each key on the way: typing 53 over a value passes through 5 first, and the holidays
        // check in TheYearDialogsFollowTheirRules depends on this.
        QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
        xp::testing::typeText(Box, Text);
    }
    // Chooses the row that shows Text in the picker that opens next: the
    // row clicked, then "Выбрать".
    void pickRow(const QString &Text)
    {
        // Text is captured by value because the handler runs after pickRow has returned. Call this
        // before the button that opens the picker is pressed.
        m_boxes->then([this, Text](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            if (!picker) {
                // The handler has been used up by a window that is not the picker, so the same
                // request is queued again for the next window. This repeats until a TxpLookupForm
                // appears.
                pickRow(Text); // a busy window of the picker's load
                return;
            }
            const QPointer<TxpLookupForm> alive(picker);
            // The picker can be closed and deleted while events are processed, hence the guarded
            // pointer and the second check after the wait. The row is chosen only when the picker
            // is the active modal window and its data source is loaded; a click before that would
            // find an incomplete list.
            if (!QTest::qWaitFor([alive] { return !alive || (QApplication::activeModalWidget() == alive && alive->DataSource()->Loaded()); },
                                 60000) || !alive) {
                // On a timeout the picker is closed as well as reported, because a modal window
                // left open would keep the press that opened it from returning.
                ADD_FAILURE() << "the picker's list did not load";
                if (alive)
                    picker->close();
                return;
            }
            xp::testing::chooseInPicker(picker, Text);
        });
    }
    // "Сохранить и продолжить" pressed, each question of the save answered
    // with the next of Answers.
    void save(TxpQualifDemandEditForm *f, const QStringList &Answers = {})
    {
        // The answers are queued in the order the save asks its questions. The check for pending
        // answers afterwards fails when the form asked fewer questions than the test listed, so
        // Answers also states how many are expected at least.
        for (const QString &a : Answers)
            m_boxes->press(a);
        press(f->ApplyButton);
        EXPECT_EQ(m_boxes->pending(), 0) << "a question of the save was not asked";
    }
    // A new demand entered as the user enters it: the profession picked
    // through its button, the number typed.
    void enterNewDemand(TxpQualifDemandEditForm *f, const QString &Number)
    {
        // The picker request has to be queued before the button is pressed. That nothing is
        // pending afterwards shows that the picker did open and took its answer, so the number is
        // not typed into a form still without a profession.
        pickRow(QStringLiteral("Применение АСУ"));
        press(f->sbMilitaryProf);
        EXPECT_EQ(m_boxes->pending(), 0);
        QTest::mouseClick(f->cxDBEdtDNum, Qt::LeftButton);
        xp::testing::typeText(f->cxDBEdtDNum, Number);
    }
    // Gives one text for the demand: the columns of a year joined by ':' and the years by ',' in
    // the order of eyid. A condition may stand among the columns: "id = 14951" yields t for a row
    // that was kept and f for one inserted anew. concat_ws skips NULL values, so a column that may
    // be NULL has to be wrapped in coalesce or it vanishes from the text.
    QString storedYears(qint32 Demand, const char *Columns)
    {
        return sql(QStringLiteral("SELECT string_agg(concat_ws(':', %1), ',' ORDER BY eyid) FROM qualif_summary WHERE "
                                  "q_demand_id = %2")
                       .arg(QString::fromLatin1(Columns), QString::number(Demand)));
    }
};

// These functions need no form and no database rows of their own, so a failure here explains wrong
// texts and marks in the tests that follow.
TEST_F(QualifDemandBudgetTest, WeeksTextsDurationsAndThePartRuleArePureFunctions)
{
    // A week has six days and the fraction is rounded to whole days: 2.5 gives 0.5 * 6 = 3, hence
    // 2 + 3/6. For 3.99 the fraction is 5.94 days, which rounds to 6 and has to carry into the
    // weeks as 4, not 3 + 6/6. The leading space belongs to the grid text and is expected with it.
    const std::pair<double, const char *> weeks[] = {
        {2.5, " 2 + 3/6"}, {0.5, " 3/6"}, {3.99, " 4"}, {0, " 0"}, {5.999, " 6"}, {1.0 / 6, " 1/6"}, {52, " 52"}};
    for (const auto &[value, text] : weeks)
        EXPECT_EQ(TxpQualifDemandEditForm::FormatWeeks(value), QString::fromUtf8(text)) << value;
    struct Part
    {
        int Hours;
        double Labour;
        const char *Weeks;
        int PerCredit;
        bool Consistent;
    };
    // A part agrees when its hours divided by PerCredit give the labour and the weeks text matches
    // the hours at 54 a week. 90 hours at 36 are 2.5 units, and 90 / 54 = 1.667 weeks is 1 + 4/6.
    // 36 hours at 54 a unit are 0.667 units, not 1, so the second row disagrees although its weeks
    // are right. A part of zeros agrees.
    const Part parts[] = {
        {36, 1, " 4/6", 36, true},       // "3++"
        {36, 1, " 4/6", 54, false},      // "3+": 54 hours a unit
        {90, 2.5, " 1 + 4/6", 36, true}, //
        {90, 2.5, " 1 + 3/6", 36, false}, // the weeks text disagrees
        {108, 2, " 2", 54, true},
        {0, 0, " 0", 36, true},
    };
    for (const Part &p : parts)
        EXPECT_EQ(TxpQualifDemandEditForm::BudgetPartIsConsistent(p.Hours, p.Labour, QString::fromUtf8(p.Weeks), p.PerCredit),
                  p.Consistent)
            << p.Hours << " " << p.Weeks << " " << p.PerCredit;
    // The dialogs' durations: weeks of six days.
    const std::pair<double, const char *> durations[] = {{2.5, "2 + 3/6"}, {0.1666, "1/6"}, {0, "0"}, {41.5, "41 + 3/6"}, {7, "7"}};
    for (const auto &[value, text] : durations)
        EXPECT_EQ(TxpBudgetDuration::FromValue(value).Text(), QString::fromUtf8(text)) << value;
    // The subtraction borrows a week as six days: 52 weeks are 312 days, 10 weeks 3 days are 63,
    // and the remaining 249 days are 41 weeks 3 days. A larger subtrahend gives a result marked
    // Negative, which the caller has to ask for.
    const TxpBudgetDuration theory = TxpBudgetDuration::Difference({52, 0}, {10, 3});
    EXPECT_EQ(theory.Text(), QStringLiteral("41 + 3/6"));
    EXPECT_TRUE(TxpBudgetDuration::Difference({52, 0}, {53, 0}).Negative());
}

// The position of a column is more than layout: the change and confirmation masks use the column's
// index as the bit number, and the confirmation mask is stored with the year. Moving a column
// would make stored masks speak of other cells, so the order is pinned here along with what each
// kind of programme shows.
TEST_F(QualifDemandBudgetTest, TheGridKeepsItsColumnOrderAndShowsWhatTheKindUses)
{
    TxpQualifDemandEditForm *f = open(14701);
    EXPECT_EQ(f->SummaryGrid->Bands().Count(), 13);
    EXPECT_EQ(f->SummaryGrid->Bands()[2]->Caption()->Text(), QStringLiteral("Теорети- ческое обучение (учебное время)"));
    const QStringList names = columnNames(f);
    // 38 columns give bit numbers up to 37. The masks therefore do not fit 32 bits and are read
    // with toLongLong wherever a high bit may be set.
    ASSERT_EQ(names.size(), 38);
    EXPECT_EQ(names.mid(0, 4), (QStringList{"SYIDCol", "KursCol", "AllWeeksCol", "AllWeeksStrCol"}));
    EXPECT_EQ(names.mid(10, 8), (QStringList{"LabourHoursCol", "LabourCol", "ScheduledWeeksCol", "ScheduledWeeksStrCol",
                                             "ScheduledHoursCol", "ScheduledLabourCol", "AuditoryHoursCol",
                                             "IndependHoursCol"}));
    EXPECT_EQ(names.mid(33), (QStringList{"ReserveCol", "ReserveStrCol", "SummaryIDCol", "SummaryChangeMaskColumn",
                                          "SummaryConfirmCol"}));
    // The shown columns by kind: 2 (14701), 1 (14702), 3 (14704).
    auto shown = [](TxpQualifDemandEditForm *F) {
        // A column is on screen only when its band is visible too, so both flags are asked. The
        // resulting lists differ by kind: kind 2 shows credits for the parts, kind 1 shows hours
        // in their place, and kind 3 drops the exam, holiday and reserve columns.
        QStringList out;
        for (TcxTreeListColumn *c : F->BudgetColumns())
            if (c->Visible() && c->Band()->Visible())
                out << c->Name();
        return out.join(u' ');
    };
    EXPECT_EQ(shown(f), QStringLiteral("KursCol AllWeeksStrCol TheoryWeeksStrCol HolidayWeeksStrCol LabourWeeksStrCol "
                                       "LabourCol ScheduledWeeksStrCol ScheduledHoursCol ScheduledLabourCol "
                                       "ExamWeeksStrCol ExamLabourCol PracticWeeksStrCol PracticLabourCol GIAWeeksStrCol "
                                       "GIALabourCol TrainingWeeksStrCol TrainingHoursCol ReserveStrCol"));
    m_forms.clear();
    f = open(14702);
    EXPECT_EQ(shown(f), QStringLiteral("KursCol AllWeeksStrCol TheoryWeeksStrCol HolidayWeeksStrCol LabourWeeksStrCol "
                                       "LabourHoursCol ScheduledWeeksStrCol ScheduledHoursCol ExamWeeksStrCol "
                                       "ExamHoursCol PracticWeeksStrCol PracticHoursCol GIAWeeksStrCol GIAHoursCol "
                                       "TrainingWeeksStrCol TrainingHoursCol ReserveStrCol"));
    m_forms.clear();
    f = open(14704);
    EXPECT_EQ(shown(f), QStringLiteral("KursCol AllWeeksStrCol ScheduledHoursCol AuditoryHoursCol IndependHoursCol "
                                       "PracticHoursCol GIAHoursCol"));
    EXPECT_EQ(f->ScheduledHoursCol->Width(), 120);
}

// Covers how the rows are made up from the standard and from storage, how the total is compared
// with the standard's labour, and which years may be deleted. The demand starts with stored rows
// for years 2 and 6 only, while the standard asks for five years.
TEST_F(QualifDemandBudgetTest, TheYearsOfTheStandardAndTheStoredOnesAreShownWithTheTotal)
{
    // 4 years 2 months: 5 rows, and the stored sixth year too. The blocks,
    // attestation and practice agree with the standard; the KT project
    // stays.
    exec(QStringLiteral("DELETE FROM direct_demand_3b WHERE edu_direct_id = 14521; "
                        "UPDATE q_gos_attestat SET laborcontent = 3 WHERE q_attestat_id = 14751; "
                        "UPDATE q_demand_practice SET laborcontent = 2 WHERE q_practice_id = 14742;"));
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 4, p_mastering_m = 2 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, labour, theory) VALUES "
                        "(14951, 14701, 14902, 51, 30.5, 40), (14952, 14701, 14906, 52, 10, 2.5);"));
    TxpQualifDemandEditForm *f = openBudget(14701);
    QList<TcxTreeListNode *> rows = budgetRows(f);
    QStringList years;
    for (TcxTreeListNode *n : rows)
        years << cell(n, f->KursCol).toString();
    // 4 years and 2 months need a fifth, incomplete year, so the period is rounded up. The sixth
    // row comes from storage and is shown although the standard does not ask for it.
    EXPECT_EQ(years.join(u'|'), QStringLiteral("1 курс|2 курс|3 курс|4 курс|5 курс|6 курс|ИТОГО"));
    ASSERT_EQ(f->BudgetTotalRow(), rows.last());
    EXPECT_EQ(cell(rows[1], f->SummaryIDCol).toInt(), 14951);
    // A year required by the standard but not stored yet has no row id; toInt() gives 0 for it.
    // The save inserts such rows, while one with an id is kept under that id.
    EXPECT_EQ(cell(rows[0], f->SummaryIDCol).toInt(), 0);
    EXPECT_EQ(cell(rows[1], f->TheoryWeeksStrCol).toString(), QStringLiteral(" 40"));
    EXPECT_EQ(cell(rows[5], f->TheoryWeeksStrCol).toString(), QStringLiteral(" 2 + 3/6"));
    // The totals: sums, the weeks text of the sum, the standard's labour.
    EXPECT_DOUBLE_EQ(cell(rows.last(), f->AllWeeksCol).toDouble(), 103);
    // The text is made from the summed value, 40 + 2.5 = 42.5 weeks, and not by joining the texts
    // of the rows. The labour adds up to 30.5 + 10 = 40.5 against the 300 of the standard, hence
    // the error style and a hint of three lines.
    EXPECT_EQ(cell(rows.last(), f->TheoryWeeksStrCol).toString(), QStringLiteral(" 42 + 3/6"));
    EXPECT_DOUBLE_EQ(f->StandardLabour, 300);
    EXPECT_DOUBLE_EQ(f->BudgetCheckTotal(f->LabourCol), 40.5);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->LabourCol, rows.last())), QStringLiteral("StyleError"));
    EXPECT_EQ(f->SummaryGridCellHint(f->LabourCol, rows.last()).count(u'\n'), 2);
    EXPECT_TRUE(f->BudgetTotalError);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->KursCol, rows.last())), QStringLiteral("StyleItogo"));
    // The total row is never current: a click on it leaves the year.
    select(f, rows[0]);
    click(f, rows.last(), f->KursCol);
    EXPECT_EQ(f->SummaryGrid->GetFocusedNode(), rows[0]) << "the total row is never current";
    // 51 weeks: the warning and its hint, nothing else.
    EXPECT_EQ(f->SummaryGridContentStyle(f->AllWeeksStrCol, rows[1])->Name(), QStringLiteral("StyleWarn"));
    EXPECT_EQ(f->SummaryGridCellHint(f->AllWeeksStrCol, rows[1]), QStringLiteral("Обычно год состоит из 52 недель…"));
    EXPECT_EQ(f->SummaryGridCellHint(f->AllWeeksStrCol, rows[5]), QString());

    // Deleting a year the standard requires is refused; the sixth goes.
    const qsizetype mark = m_boxes->seen().size();
    // The refusal is a message box that opens during the press, so its answer is queued
    // beforehand. DeleteSummary works on the current row, which is why select comes first. Year 2
    // lies within the standard's five and stays: still six years and the total.
    m_boxes->press(QStringLiteral("Ок"));
    select(f, rows[1]);
    press(f->DeleteSummary);
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Курс задан требованиями ФГОС")});
    EXPECT_EQ(budgetRows(f).size(), 7);
    select(f, rows[5]);
    press(f->DeleteSummary);
    EXPECT_EQ(budgetRows(f).size(), 6);
    // The total row is asked for again, since the old list now holds a pointer to the deleted
    // sixth year. Of 103 weeks the 52 of that year are gone and 51 remain.
    EXPECT_DOUBLE_EQ(cell(f->BudgetTotalRow(), f->AllWeeksCol).toDouble(), 51);
    EXPECT_TRUE(f->BudgetEdited);
    // Saved: the sixth year's row is gone, the second year's kept, the
    // years of the standard written.
    // The questions: leaving the budget with its total wrong, the KT hours,
    // the budget's total again.
    save(f, {QStringLiteral("Да"), QStringLiteral("Да"), QStringLiteral("Да")});
    // The t at 14902 shows that the second year was updated in its own row, not deleted and
    // inserted again. 14906 is missing because the deletion reaches the database only with this
    // save.
    EXPECT_EQ(storedYears(14701, "eyid, id = 14951"), QStringLiteral("14901:f,14902:t,14903:f,14904:f,14905:f"));

    // Without a KT project the standard's labour is 0.
    m_forms.clear();
    exec(QStringLiteral("UPDATE qualif_demands SET kt_project_id = NULL WHERE q_demand_id = 14701"));
    f = open(14701);
    // With nothing to compare against, the standard's labour is 0 and the stored 30.5 units are
    // still an error. Once the stored rows are deleted too, 0 equals 0 and the total gets its
    // ordinary style with BudgetTotalError cleared.
    EXPECT_DOUBLE_EQ(f->StandardLabour, 0);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->LabourCol, f->BudgetTotalRow())), QStringLiteral("StyleError"));
    exec(QStringLiteral("DELETE FROM qualif_summary"));
    m_forms.clear();
    f = open(14701);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->LabourCol, f->BudgetTotalRow())), QStringLiteral("StyleSummary"));
    EXPECT_FALSE(f->BudgetTotalError);
}

// Two masks are at work here. The change mask marks cells edited since loading and is gone after a
// reload; the confirmation mask says that the user accepted a deviation and is stored. The test
// follows one part through edit, save and reload to keep the two apart.
TEST_F(QualifDemandBudgetTest, APartIsMarkedUntilItsDeviationIsConfirmedAndTheBitsAreStored)
{
    // Year 1 of the "3++" demand: the scheduled part agrees (36 h, 1 unit,
    // 4 days), the exam part does not; year 2 checks the sums; the stored
    // third year carries classroom hours, which this layout does not show.
    passChecks();
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, labour, weeks_oop, "
                        "scheduled_hours, scheduled_labour, scheduled_weeks, exam_hours, exam_labour, exam_weeks) VALUES "
                        "(14951, 14701, 14901, 52, 3, 1, 36, 1, 0.6666666667, 54, 2, 1), "
                        "(14952, 14701, 14902, 52, 5, 1, 36, 1, 0.6666666667, 72, 2, 1.3333333333);"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, auditori_hours) VALUES "
                        "(14953, 14701, 14903, 52, 10);"));
    TxpQualifDemandEditForm *f = openBudget(14701);
    QList<TcxTreeListNode *> rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 4);
    TcxTreeListNode *year1 = rows[0];
    EXPECT_EQ(cell(year1, f->ScheduledWeeksStrCol).toString(), QStringLiteral(" 4/6"));
    // The second argument selects the part: 5 is the scheduled one, 8 the exams. Scheduled: 36
    // hours are 1 unit and 4/6 of a week. Exams: 54 hours are 1.5 units, but 2 are stored, so the
    // part is marked as a mistake.
    EXPECT_TRUE(f->BudgetPartIsConsistent(year1, 5));
    EXPECT_FALSE(f->BudgetPartIsConsistent(year1, 8));
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->ExamLabourCol, year1)), QStringLiteral("StyleMistake"));
    EXPECT_EQ(f->SummaryGridCellHint(f->ExamHoursCol, year1), QStringLiteral("Данные в столбцах «часы» и «З.Е.» расходятся."));
    // Year 2: the exam part agrees (72 h = 2 units = 1 + 2/6), but the parts'
    // 3 units are not the 5 of the year.
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->ExamLabourCol, rows[1])), QStringLiteral("StyleError"));
    EXPECT_EQ(f->lblErrorMessage->text(),
              QStringLiteral("Сумма значений З.Е. в строке \"2 курс\"\n\"Теоретического обучения\" + \"Экзаменнационных "
                             "сессий\" + \"Практики\" + \"ГИА\"\nне равно \"Общей трудоемкости ООП\""));
    // Both styles are sources of the same cell, so each is looked for with styleHas; styleName
    // would report just the first.
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->LabourWeeksStrCol, rows[1]), "StyleGray"));
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->LabourWeeksStrCol, rows[1]), "StyleBold"));
    // The classroom and independent sum applies to a row that has them.
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->HolidayWeeksStrCol, rows[1])), QStringLiteral("StyleBold"));
    // Year 3 has 10 classroom hours and no scheduled hours, so its sum does not hold. The mark
    // appears even on the holidays cell, which is not one of the summands. Year 2 has no such
    // hours and keeps its plain bold style there.
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->HolidayWeeksStrCol, rows[2])), QStringLiteral("StyleError"));

    // The exam part's dialog: 54 hours and 2 units disagree, so the hours
    // are filled freely. 2 weeks typed (108 hours, 3 units), then 100 hours
    // over them: the four cells are changed (blue) and the deviation
    // confirmed.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeSummaryEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Экзаменационные сессии (1 курс)"));
        EXPECT_EQ(d->cxWeeksSpinEdit->value(), 1);
        EXPECT_EQ(d->cxDaysSpinEdit->value(), 0);
        EXPECT_EQ(d->cxHoursSpinEdit->value(), 54);
        // The box is ticked on opening because the stored values disagree. In this mode typed
        // hours are accepted as they are: 2 weeks first give 2 * 54 = 108 hours and 108 / 36 = 3
        // units, and the 100 typed afterwards changes neither the weeks nor the units.
        EXPECT_TRUE(d->cbUserEval->isChecked());
        EXPECT_FALSE(d->btnSaveTimeSummary->isEnabled());
        type(d->cxWeeksSpinEdit, QStringLiteral("2"));
        EXPECT_EQ(d->cxHoursSpinEdit->value(), 108);
        EXPECT_EQ(d->lbLabourBlue->text(), QStringLiteral("3,00"));
        type(d->cxHoursSpinEdit, QStringLiteral("100"));
        EXPECT_EQ(d->lbWeeksGreen->text(), QStringLiteral(" 2"));
        press(d->btnSaveTimeSummary);
    });
    click(f, year1, f->ExamWeeksStrCol);
    EXPECT_EQ(cell(year1, f->ExamHoursCol).toInt(), 100);
    EXPECT_EQ(cell(year1, f->ExamWeeksStrCol).toString(), QStringLiteral(" 2"));
    EXPECT_DOUBLE_EQ(cell(year1, f->ExamLabourCol).toDouble(), 3);
    // Bits 18 to 21 are the four neighbouring exam columns: weeks, weeks text, hours and labour.
    // All four differ from what was loaded: 1 to 2 weeks with its text, 54 to 100 hours, 2 to 3
    // units. Confirming the dialog sets the same four bits in the confirmation mask.
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toLongLong(), qint64(0xF) << 18);
    EXPECT_EQ(cell(year1, f->SummaryConfirmCol).toLongLong(), qint64(0xF) << 18);
    // Only StyleMistake is ruled out. The scheduled unit and the 3 exam units now make 4 against
    // the year's 3, so the cell may still carry the mark of the year's sum.
    EXPECT_NE(styleName(f->SummaryGridContentStyle(f->ExamLabourCol, year1)), QStringLiteral("StyleMistake"));
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->ExamHoursCol, year1), "StyleNew"));
    // The total follows the dialog at once: 100 hours of year 1 and 72 of year 2.
    EXPECT_DOUBLE_EQ(cell(f->BudgetTotalRow(), f->ExamHoursCol).toDouble(), 172);
    EXPECT_TRUE(f->BudgetEdited);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->SummaryGrid->GetFocusedColumn(), f->KursCol);

    // Saved and reloaded: not blue, still confirmed.
    save(f, {QStringLiteral("Да")});
    m_forms.clear();
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('|', exam_hours, exam_weeks, exam_labour, confirmed) FROM qualif_summary "
                                 "WHERE id = 14951")),
              QStringLiteral("100|2|3|%1").arg(qint64(0xF) << 18));
    f = openBudget(14701);
    year1 = budgetRows(f)[0];
    // The change mask starts at 0 for a freshly loaded year, so the blue is gone. The part still
    // disagrees, 100 hours against 3 units, and it is the stored confirmation that keeps the
    // mistake mark away.
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toInt(), 0);
    EXPECT_NE(styleName(f->SummaryGridContentStyle(f->ExamLabourCol, year1)), QStringLiteral("StyleMistake"));
    EXPECT_FALSE(styleHas(f->SummaryGridContentStyle(f->ExamHoursCol, year1), "StyleNew"));
}

// One dialog holds the whole year's weeks, and several cells are derived from what is typed. The
// test cancels first, to show that the grid and both edit flags stay untouched, and then confirms
// and follows the derived values into the grid, the mask, the total and the database.
TEST_F(QualifDemandBudgetTest, TheWholeYearDialogWritesTheYearAndItsTotals)
{
    passChecks();
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 1, p_mastering_m = 0 WHERE edu_direct_id = 14521;"));
    TxpQualifDemandEditForm *f = openBudget(14701);
    TcxTreeListNode *year1 = budgetRows(f)[0];
    // Cancelled: nothing changes.
    m_boxes->press(QStringLiteral("Отменить"));
    click(f, year1, f->HolidayWeeksStrCol);
    EXPECT_FALSE(f->BudgetEdited);
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toInt(), 0);
    EXPECT_EQ(cell(year1, f->HolidayWeeksStrCol).toString(), QStringLiteral(" 0"));
    // Calendar 52, holidays 10 weeks 3 days, reserve 1: typed in the dialog.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Данные по бюджету времени (1 курс)"));
        EXPECT_TRUE(d->cxZeLabour->isVisibleTo(d));
        type(d->cxWeeksCalend, QStringLiteral("52"));
        type(d->cxWeeksHolidays, QStringLiteral("10"));
        type(d->cxDaysHolidays, QStringLiteral("3"));
        type(d->cxWeeksReserve, QStringLiteral("1"));
        // Theory is the calendar less the holidays: 52 weeks minus 10 weeks 3 days is 41 weeks 3
        // days. Labour is theory less the reserve, 40 weeks 3 days, and its credits are 1.5 a
        // week: 40.5 * 1.5 = 60.75.
        EXPECT_EQ(d->lbWeeksAndDaysTheory->text(), QStringLiteral("41 + 3/6"));
        EXPECT_EQ(d->lbWeeksAndDaysLabour->text(), QStringLiteral("40 + 3/6"));
        press(d->btnSaveTimeSummary);
    });
    click(f, year1, f->HolidayWeeksStrCol);
    EXPECT_DOUBLE_EQ(cell(year1, f->AllWeeksCol).toDouble(), 52);
    EXPECT_EQ(cell(year1, f->TheoryWeeksStrCol).toString(), QStringLiteral(" 41 + 3/6"));
    EXPECT_EQ(cell(year1, f->LabourWeeksStrCol).toString(), QStringLiteral(" 40 + 3/6"));
    EXPECT_DOUBLE_EQ(cell(year1, f->LabourCol).toDouble(), 60.75);
    // The mask is read as 64 bits because ReserveStrCol is column 34. A bit is set where the value
    // really changed: the calendar weeks went from 0 to 52 and count, training was left alone and
    // does not. LabourCol changed as well but gets no bit from this dialog.
    const qint64 mask = cell(year1, f->SummaryChangeMaskColumn).toLongLong();
    for (TcxTreeListColumn *c : {f->TheoryWeeksStrCol, f->HolidayWeeksStrCol, f->ReserveStrCol, f->LabourWeeksStrCol})
        EXPECT_TRUE((mask >> f->BudgetColumnIndex(c)) & 1) << c->Name().toStdString();
    EXPECT_TRUE((mask >> f->BudgetColumnIndex(f->AllWeeksStrCol)) & 1) << "a year without budget starts at 0";
    EXPECT_FALSE((mask >> f->BudgetColumnIndex(f->TrainingWeeksStrCol)) & 1) << "unchanged";
    EXPECT_FALSE((mask >> f->BudgetColumnIndex(f->LabourCol)) & 1) << "credits are not tracked";
    EXPECT_EQ(cell(f->BudgetTotalRow(), f->HolidayWeeksStrCol).toString(), QStringLiteral(" 10 + 3/6"));
    EXPECT_TRUE(f->BudgetEdited);
    EXPECT_TRUE(f->Modified);
    // Saved: the year's row as the dialog gave it.
    save(f, {QStringLiteral("Да")});
    // The database holds fractions of a week: 10 weeks 3 days are stored as 10.5, and theory and
    // labour as 41.5 and 40.5.
    EXPECT_EQ(storedYears(14701, "eyid, weeks_total, theory, holiday, reserve, weeks_oop, labour"),
              QStringLiteral("14901:52:41.5:10.5:1:40.5:60.75"));
}

// The dialogs opened from the grid, typed into as the user types: the
// whole-year rules, then the additional-education hours.
TEST_F(QualifDemandBudgetTest, TheYearDialogsFollowTheirRules)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 1, p_mastering_m = 0 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, theory, holiday, reserve, "
                        "weeks_oop, labour) VALUES (14951, 14701, 14901, 52, 42, 10, 2.6666666667, 39.3333333333, 59);"));
    TxpQualifDemandEditForm *f = openBudget(14701);
    TcxTreeListNode *year1 = budgetRows(f)[0];
    // The mark is taken before the dialog is opened, so the list of windows seen since then begins
    // with the dialog itself and the warning is at index 1.
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->btnSaveTimeSummary->isEnabled());
        EXPECT_EQ(d->lbWeeksAndDaysReserve->text(), QStringLiteral("2 + 4/6"));
        EXPECT_EQ(d->lbWeeksAndDaysLabour->text(), QStringLiteral("39 + 2/6"));
        // Training above the reserve is cut to it: 2 weeks 4 days, 144 hours.
        type(d->cxWeeksTraining, QStringLiteral("3"));
        // The stored reserve is 2.6667 weeks, or 2 weeks 4 days, and training may not exceed it.
        // The typed 3 is therefore replaced by 2 and the days follow as 4. The hours are 2 * 54 +
        // 4 * 9 = 144.
        EXPECT_EQ(d->cxWeeksTraining->value(), 2);
        EXPECT_EQ(d->lbWeeksAndDaysTraining->text(), QStringLiteral("2 + 4/6"));
        EXPECT_EQ(d->cxHoursTraining->value(), 144);
        // Labour 30 weeks: 45 credits, unless they are given.
        type(d->cxWeeksLabour, QStringLiteral("30"));
        // The days are typed too because the stored labour is 39 weeks 2 days; without this the 2
        // days would stay and the credits would not be the 30 * 1.5 = 45 checked next.
        type(d->cxDaysLabour, QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(d->cxZeLabour->value(), 45);
        EXPECT_FALSE(d->cxZeLabour->isEnabled());
        QTest::mouseClick(d->cbZeLabourEn, Qt::LeftButton);
        EXPECT_TRUE(d->cxZeLabour->isEnabled());
        // With the box ticked the credits belong to the user: 31 weeks would give 46.5, but the 45
        // stays.
        type(d->cxWeeksLabour, QStringLiteral("31"));
        EXPECT_DOUBLE_EQ(d->cxZeLabour->value(), 45);
        // Holidays above the calendar: the warning, confirm off, the theory
        // as the 5 typed first left it.
        type(d->cxWeeksHolidays, QStringLiteral("53"));
        EXPECT_FALSE(d->btnSaveTimeSummary->isEnabled());
        // The key 5 alone was a valid value and made the theory 52 - 5 = 47. The key 3 then made
        // 53, above the calendar, so the theory was not calculated again and the warning appeared.
        EXPECT_EQ(d->lbWeeksAndDaysTheory->text(), QStringLiteral("47"));
        press(d->btnCancel);
    });
    // Queued after the dialog's handler because the warning opens second, while that handler is
    // still typing. Both have to be in the queue before the click.
    m_boxes->press(QStringLiteral("Ок"));
    click(f, year1, f->TheoryWeeksStrCol);
    EXPECT_EQ(seenSince(mark).value(1), QStringLiteral("Каникулярный отпуск превышает календарные недели."));
    EXPECT_EQ(seenSince(mark).size(), 2);
    // Cancelled: the year as stored.
    EXPECT_EQ(cell(year1, f->TheoryWeeksStrCol).toString(), QStringLiteral(" 42"));
    EXPECT_EQ(cell(year1, f->TrainingHoursCol).toInt(), 0);
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toInt(), 0);
    EXPECT_FALSE(f->BudgetEdited);

    // Additional education: 2 weeks 3 days shown; 4 weeks 2 days typed are
    // 234 hours; the classroom hours reach the grid only on confirm.
    exec(QStringLiteral("INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, scheduled_hours, auditori_hours) "
                        "VALUES (14961, 14704, 14901, 2.5, 135, 0);"));
    m_forms.clear();
    f = openBudget(14704);
    TcxTreeListNode *year = budgetRows(f)[0];
    m_boxes->then([f, year](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeDPOEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->lblWeeksAndDays->text(), QStringLiteral("2 + 3/6"));
        type(d->cxWeeks, QStringLiteral("4"));
        type(d->cxDays, QStringLiteral("2"));
        EXPECT_EQ(d->lblWeeksAndDays->text(), QStringLiteral("4 + 2/6"));
        // Here too a week is 54 hours and a day 9: 4 * 54 + 2 * 9 = 234. The stored 2.5 weeks with
        // 135 hours follow the same rule.
        EXPECT_EQ(d->cxHours->value(), 234);
        type(d->cxAuditory, QStringLiteral("100"));
        EXPECT_EQ(cell(year, f->AuditoryHoursCol).toInt(), 0) << "stored only on confirm";
        press(d->btnSaveTimeSummary);
    });
    click(f, year, f->AllWeeksStrCol);
    EXPECT_EQ(cell(year, f->AuditoryHoursCol).toInt(), 100);
    EXPECT_EQ(cell(year, f->ScheduledHoursCol).toInt(), 234);
    EXPECT_NEAR(cell(year, f->AllWeeksCol).toDouble(), 4.3333, 1e-4);
}

// Adds and removes years on the grid before a save and then compares the whole table content. It
// shows that the stored rows follow the grid: an edited year keeps its id and its confirmation
// mask, required years are inserted with zeros, and a removed year disappears.
TEST_F(QualifDemandBudgetTest, AddedYearsComeBeforeTheTotalAndTheSaveWritesTheGrid)
{
    passChecks();
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, theory, labour, reserve, confirmed) "
                        "VALUES (14951, 14701, 14901, 52, 40, 60, 2, 5), (14952, 14701, 14907, 40, 0, 1, 0, 0);"));
    TxpQualifDemandEditForm *f = openBudget(14701);
    ASSERT_EQ(budgetRows(f).size(), 4);
    // Year 7 goes; year 6 is picked (the picker leaves out the years shown).
    select(f, budgetRows(f)[2]);
    press(f->DeleteSummary);
    pickRow(QStringLiteral("6 курс"));
    press(f->AddSummary);
    QList<TcxTreeListNode *> rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(cell(rows[2], f->KursCol).toString(), QStringLiteral("6 курс"));
    EXPECT_EQ(cell(rows[2], f->AllWeeksStrCol).toString(), QStringLiteral("52"));
    // 2 is bit 1, the year column, so a new row is recognisable by its blue year name. Its
    // calendar weeks start at 52 and their text has no leading space, unlike the texts made by
    // FormatWeeks.
    EXPECT_EQ(cell(rows[2], f->SummaryChangeMaskColumn).toInt(), 2);
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->KursCol, rows[2]), "StyleNew"));
    EXPECT_EQ(cell(rows[3], f->KursCol).toString(), QStringLiteral("ИТОГО"));
    // The first year's reserve: 3 weeks 3 days typed in its whole-year dialog.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeEditForm *>(w);
        ASSERT_TRUE(d);
        type(d->cxWeeksReserve, QStringLiteral("3"));
        type(d->cxDaysReserve, QStringLiteral("3"));
        press(d->btnSaveTimeSummary);
    });
    click(f, rows[0], f->HolidayWeeksStrCol);
    EXPECT_EQ(cell(rows[0], f->ReserveStrCol).toString(), QStringLiteral(" 3 + 3/6"));
    save(f, {QStringLiteral("Да")});
    // Year 1 keeps its id and the confirmation value 5, though its reserve went from 2 to 3 weeks
    // 3 days, stored as 3.5. Year 2 was required but not stored and is inserted with zeros. Year 7
    // is no longer there.
    EXPECT_EQ(storedYears(14701, "eyid, weeks_total, reserve, confirmed, id = 14951"),
              QStringLiteral("14901:52:3.5:5:t,14902:0:0:0:f,14906:52:0:0:f"));
}

// In this layout the cells may be empty and an empty cell is stored as NULL, not 0. The total row
// also differs: its scheduled cell holds the programme's hours instead of a sum. The test runs
// through editing, adding, repeated loading and saving, and deletion.
TEST_F(QualifDemandBudgetTest, TheAdditionalEducationLayoutSumsHoursChecksThemAndSavesItsColumns)
{
    exec(QStringLiteral("INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, scheduled_hours, auditori_hours, "
                        "independ_hours, practice_hours, gia_hours, exam_hours) VALUES "
                        "(14961, 14704, 14901, 8, 72, 40, 20, 12, 0, 5);"));
    TxpQualifDemandEditForm *f = openBudget(14704);
    ASSERT_EQ(f->ProgramKind, 3);
    QList<TcxTreeListNode *> rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 2);
    TcxTreeListNode *year = rows[0], *total = rows[1];
    // The total holds the programme's hours in its scheduled cell.
    EXPECT_EQ(cell(total, f->ScheduledHoursCol).toInt(), 500);
    EXPECT_EQ(f->SummaryGridContentStyle(f->ScheduledHoursCol, total)->Name(), QStringLiteral("StyleError"));
    EXPECT_EQ(f->SummaryGridCellHint(f->ScheduledHoursCol, total).count(u'\n'), 2);
    EXPECT_EQ(cell(total, f->AuditoryHoursCol).toString(), QStringLiteral(" 40,00"));
    EXPECT_EQ(cell(total, f->GIAHoursCol).toInt(), 0);
    EXPECT_EQ(cell(total, f->AllWeeksStrCol).toString(), QStringLiteral(" 8"));
    // Here the total row can be current.
    select(f, total);
    // A row in order has no style at all, so null is compared directly. The 5 stored exam hours
    // take no part in the sum; with them it would be 77 and the row would be marked.
    EXPECT_EQ(f->SummaryGridContentStyle(f->AuditoryHoursCol, year), nullptr) << "72 = 40 + 20 + 12 + 0";

    // The dialog of the year opens only from the calendar weeks. 41
    // classroom hours confirmed: the parts no longer sum to the hours.
    click(f, year, f->ScheduledHoursCol);
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeDPOEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->cxAuditory->value(), 40);
        type(d->cxAuditory, QStringLiteral("41"));
        press(d->btnSaveTimeSummary);
    });
    click(f, year, f->AllWeeksStrCol);
    // 41 + 20 + 12 + 0 = 73 against 72 scheduled hours. The mark covers the sum and its four
    // parts, while the calendar weeks of the same row stay plain. The weeks were not typed, so the
    // 72 was not recalculated from them.
    for (TcxTreeListColumn *c : {f->ScheduledHoursCol, f->AuditoryHoursCol, f->IndependHoursCol, f->PracticHoursCol,
                                 f->GIAHoursCol})
        EXPECT_EQ(styleName(f->SummaryGridContentStyle(c, year)), QStringLiteral("StyleError")) << c->Name().toStdString();
    EXPECT_EQ(f->SummaryGridContentStyle(f->AllWeeksStrCol, year), nullptr);
    // 10 weeks and 19 independent hours.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeDPOEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->cxAuditory->value(), 41);
        type(d->cxWeeks, QStringLiteral("10"));
        type(d->cxIndepend, QStringLiteral("19"));
        press(d->btnSaveTimeSummary);
    });
    click(f, year, f->AllWeeksStrCol);
    // Typing the weeks replaces the stored hours with 10 * 54 = 540. The year's hours do not add
    // to the total's scheduled cell, which stays at 500.
    EXPECT_EQ(cell(year, f->ScheduledHoursCol).toInt(), 540);
    EXPECT_EQ(cell(year, f->AllWeeksStrCol).toString(), QStringLiteral(" 10"));
    EXPECT_EQ(cell(total, f->IndependHoursCol).toString(), QStringLiteral(" 19,00"));
    EXPECT_EQ(cell(total, f->ScheduledHoursCol).toInt(), 500) << "the programme's hours stay";
    EXPECT_TRUE(f->Modified);

    // A new year: empty cells, a blank weeks text; inserted with NULLs.
    pickRow(QStringLiteral("2 курс"));
    press(f->AddSummary);
    rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 3);
    // isValid() is needed here, because toInt() would give 0 for an empty cell as well as for a
    // real zero.
    EXPECT_FALSE(cell(rows[1], f->ScheduledHoursCol).isValid());
    EXPECT_EQ(cell(rows[1], f->AllWeeksStrCol).toString(), QStringLiteral(" "));
    save(f);
    // The dash stands for NULL. Without coalesce, concat_ws would leave the empty values out and
    // year 2 would read as a bare 14902. The exam hours are included because this layout does not
    // show them and the save still has to keep the stored 5.
    const char *const columns = "eyid, coalesce(weeks_total::text, '-'), coalesce(scheduled_hours::text, '-'), "
                                "coalesce(auditori_hours::text, '-'), coalesce(independ_hours::text, '-'), "
                                "coalesce(exam_hours::text, '-')";
    EXPECT_EQ(storedYears(14704, columns), QStringLiteral("14901:10:540:41:19:5,14902:-:-:-:-:-"));
    // Loaded again and saved, twice: the empty cells stay empty, NULL.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        m_forms.clear();
        f = openBudget(14704);
        rows = budgetRows(f);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_FALSE(cell(rows[1], f->AuditoryHoursCol).isValid());
        EXPECT_EQ(cell(rows[1], f->AllWeeksStrCol).toString(), QStringLiteral(" "));
        save(f);
        EXPECT_EQ(storedYears(14704, columns), QStringLiteral("14901:10:540:41:19:5,14902:-:-:-:-:-"));
    }
    // The new year's weeks typed in its dialog: its parts left at 0 stay empty.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeDPOEditForm *>(w);
        ASSERT_TRUE(d);
        type(d->cxWeeks, QStringLiteral("2"));
        press(d->btnSaveTimeSummary);
    });
    rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 3);
    click(f, rows[1], f->AllWeeksStrCol);
    save(f);
    // 2 weeks give 108 hours and both are stored. The dialog shows the empty parts as 0, and
    // confirming it untouched must not write those zeros, so the dashes remain.
    EXPECT_EQ(storedYears(14704, columns), QStringLiteral("14901:10:540:41:19:5,14902:2:108:-:-:-"));
    // Deleting a year beyond the standard's single year: at once, totals
    // follow, and the save drops its row.
    showBudget(f);
    rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 3);
    // No answer is queued: year 2 is not required by the standard, so no refusal is expected and
    // the row goes at once.
    select(f, rows[1]);
    press(f->DeleteSummary);
    EXPECT_EQ(budgetRows(f).size(), 2);
    save(f);
    EXPECT_EQ(storedYears(14704, columns), QStringLiteral("14901:10:540:41:19:5"));
}

// A click on a weeks cell opens the dialog of the row clicked, whichever
// row was current before; what it confirms goes to that row alone.
TEST_F(QualifDemandBudgetTest, TheAdditionalEducationDialogIsTheClickedRows)
{
    exec(QStringLiteral("INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, scheduled_hours, auditori_hours) "
                        "VALUES (14961, 14704, 14901, 8, 72, 40), (14962, 14704, 14902, 4, 36, 20);"));
    TxpQualifDemandEditForm *f = openBudget(14704);
    const QList<TcxTreeListNode *> rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 3);
    struct Case
    {
        int Current; // the row made current first, by a click on its year; -1: the last one clicked
        int Clicked;
        int Auditory; // the clicked row's classroom hours the dialog shows
    };
    int confirmed = 40;
    // The cases build on each other. Year 2 goes from 20 to 21, year 1 from 40 to 41, year 2 from
    // 21 to 22 with the total row current before, and year 1 from 41 to 42. Changing their order
    // changes the expected numbers.
    for (const Case &c : {Case{0, 1, 20}, Case{-1, 0, 40}, Case{2, 1, 21}, Case{-1, 0, 41}}) {
        SCOPED_TRACE(c.Clicked);
        if (c.Current >= 0)
            select(f, rows[c.Current]);
        // -1 stays if no dialog opens, so the comparison after the click fails then too.
        int shown = -1;
        m_boxes->then([&shown](QWidget *w) {
            auto *d = qobject_cast<TxpQualifDemandTimeDPOEditForm *>(w);
            ASSERT_TRUE(d);
            shown = d->cxAuditory->value();
            type(d->cxAuditory, QString::number(shown + 1));
            press(d->btnSaveTimeSummary);
        });
        click(f, rows[c.Clicked], f->AllWeeksStrCol);
        EXPECT_EQ(shown, c.Auditory);
        EXPECT_EQ(cell(rows[c.Clicked], f->AuditoryHoursCol).toInt(), c.Auditory + 1);
        // Keeps the last value confirmed for year 1, so that after a dialog of year 2 the first
        // row can be checked for being untouched.
        if (c.Clicked == 0)
            confirmed = c.Auditory + 1;
        EXPECT_EQ(cell(rows[0], f->AuditoryHoursCol).toInt(), confirmed) << "the other year stays";
    }
}

// The three sources of the fill are treated differently: theory and exams come from the
// curriculum, practices from what is stored, and attestations from the edited list, saved or not.
// To show this, an unsaved attestation and an unsaved practice are added first and only the
// attestation may appear in the budget.
TEST_F(QualifDemandBudgetTest, TheFillTakesThePlanTheStoredPracticesAndTheEditedAttestations)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, exam_hours, exam_labour) VALUES "
                        "(14951, 14701, 14902, 52, 100, 3);"));
    TxpQualifDemandEditForm *f = openBudget(14701);
    // No curriculum yet.
    const qsizetype mark = m_boxes->seen().size();
    // The curriculum is inserted only later, so this first press finds none. It has to end with
    // the message alone and leave the form unmodified.
    m_boxes->press(QStringLiteral("Ок"));
    press(f->btnFromCurr);
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Нет привязанных учебных планов.")});
    EXPECT_FALSE(f->Modified);

    exec(QStringLiteral("INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES "
                        "(14971, 'УП АСУ', 14701, 36);"
                        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (14972, 14971, 14581);"
                        "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES "
                        "(14972, 1, 720, 't'), (14972, 1, 3, 'e'), (14972, 1, 50, 's');"));
    // An attestation and a practice (of the block that holds practices)
    // added on their tabs, in the first term: only the first counts.
    exec(QStringLiteral("UPDATE discipline_blocks SET block_type = 1 WHERE id = 14542"));
    {
        QTabWidget *pages = f->cxQualifDemandPageControl;
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(f->cxTabSheetAtt)).center());
        ASSERT_EQ(pages->currentWidget(), f->cxTabSheetAtt);
    }
    // The busy window is the first to appear after the press and the edit dialog the second, so
    // their handlers are queued in that order.
    m_boxes->leaveOpen(); // the registry's busy window
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQDemandAttEditForm *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        xp::testing::chooseInList(d->cxDBLookupAttestatType, QStringLiteral("Государственный экзамен"));
        xp::testing::chooseInList(d->cxDBLookupTermsList, QStringLiteral("1 семестр"));
        QTest::mouseClick(d->edtWeeks, Qt::LeftButton);
        QTest::keyClick(d->edtWeeks, Qt::Key_A, Qt::ControlModifier);
        xp::testing::typeText(d->edtWeeks, QStringLiteral("1"));
        QTest::keyClick(d->edtWeeks, Qt::Key_Tab);
        // Leaving the field with Tab lets the dialog work out the duration from the weeks, 1 * 1.5
        // = 1.5 units. It is then typed over with 2, so that the value found later can be told
        // from the calculated one.
        EXPECT_DOUBLE_EQ(d->edtDuration->value(), 1.5);
        type(d->edtDuration, QStringLiteral("2"));
        press(d->SaveButton);
    });
    press(f->AddAttButton);
    EXPECT_EQ(m_boxes->pending(), 0);
    {
        QVariant added;
        // The new entry is found by its negative id. trim_scale drops trailing zeros, so the
        // labour reads 2 whatever scale the column has.
        dm().GetValueFromSQL(added, QStringLiteral("select string_agg(concat_ws('|', attestat_type_id, tlid, weeks, "
                                                   "trim_scale(laborcontent::numeric), hours), ',') from tmp_q_att where "
                                                   "q_attestat_id < 0"));
        EXPECT_EQ(added.toString(), QStringLiteral("14921|1|1|2|72"));
    }
    {
        QTabWidget *pages = f->cxQualifDemandPageControl;
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(f->cxTabSheetPractice)).center());
        ASSERT_EQ(pages->currentWidget(), f->cxTabSheetPractice);
    }
    m_boxes->leaveOpen(); // the registry's busy window
    m_boxes->then([this](QWidget *w) {
        auto *d = qobject_cast<TxpQDemandPracticeEditForm *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        xp::testing::chooseInList(d->cxCBxPracticeType, QStringLiteral("Учебная практика"));
        // The discipline's lookup window: its row clicked, "Применить".
        m_boxes->then([](QWidget *lookup) {
            auto *grid = lookup->findChild<QAbstractItemView *>(QStringLiteral("Grid"));
            ASSERT_TRUE(grid) << lookup->metaObject()->className();
            QModelIndex found;
            // Both loops stop once found is valid, so the first matching cell is used. When there
            // is none the window is closed after reporting, otherwise the press that opened it
            // would not return.
            for (int r = 0; r < grid->model()->rowCount() && !found.isValid(); ++r)
                for (int c = 0; c < grid->model()->columnCount() && !found.isValid(); ++c)
                    if (grid->model()->index(r, c).data().toString() == QStringLiteral("Госэкзамен"))
                        found = grid->model()->index(r, c);
            if (!found.isValid()) {
                ADD_FAILURE() << "no discipline Госэкзамен in the lookup";
                lookup->close();
                return;
            }
            // visualRect is meaningful for a click only when the row lies within the viewport, so
            // the grid is scrolled first.
            grid->scrollTo(found);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(found).center());
            xp::testing::clickButton(lookup, QStringLiteral("Применить"));
        });
        press(d->qdmBtDiscipline->Button());
        EXPECT_EQ(d->qdmBtDiscipline->KeyValue(), 14584);
        xp::testing::chooseInList(d->cxCbxTermsEdYears, QStringLiteral("1 семестр"));
        type(d->edtWeeks, QStringLiteral("6"));
        type(d->edtDuration, QStringLiteral("10"));
        press(d->SaveButton);
    });
    press(f->AddPracticeButton);
    EXPECT_EQ(m_boxes->pending(), 0);
    {
        QVariant added;
        dm().GetValueFromSQL(added, QStringLiteral("select string_agg(concat_ws('|', cid, tlid, trim_scale(laborcontent::numeric)), "
                                                   "',') from tmp_q_pract where q_practice_id < 0"));
        EXPECT_EQ(added.toString(), QStringLiteral("14584|1|10"));
    }
    showBudget(f);
    press(f->btnFromCurr);
    QList<TcxTreeListNode *> rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 3);
    TcxTreeListNode *year1 = rows[0], *year2 = rows[1];
    // Takes the raw weeks column and reads the three columns after it: weeks text, hours and
    // labour. This holds because each of these parts keeps its four columns side by side in this
    // order.
    auto part = [f](TcxTreeListNode *Row, TcxTreeListColumn *Weeks) {
        const int i = f->BudgetColumnIndex(Weeks);
        const QList<TcxTreeListColumn *> c = f->BudgetColumns();
        return QStringLiteral("%1|%2|%3").arg(cell(Row, c[i + 1]).toString(), cell(Row, c[i + 2]).toString(),
                                              cell(Row, c[i + 3]).toString());
    };
    // 720 hours at 36 a week are 20 weeks, and 20 * 1.5 = 30 units. The 50 self-study hours of the
    // plan are left out. For the exams the plan gives 3 units: 3 / 1.5 = 2 weeks, 72 hours.
    EXPECT_EQ(part(year1, f->ScheduledWeeksCol), QStringLiteral(" 20|720|30"));
    EXPECT_EQ(part(year1, f->ExamWeeksCol), QStringLiteral(" 2|72|3"));
    // The practice just added has 10 units; with it the labour could not be 4. The attestation
    // added in the same way does count: its 1 week and 72 hours are in the next line.
    EXPECT_EQ(part(year1, f->PracticWeeksCol), QStringLiteral(" 0|96|4")) << "the stored practices only";
    EXPECT_EQ(part(year1, f->GIAWeeksCol), QStringLiteral(" 1|72|6"));
    // The stored 100 hours and 3 units of year 2 are set to zero, so a fill replaces earlier
    // values even for years without plan data.
    EXPECT_EQ(part(year2, f->ExamWeeksCol), QStringLiteral(" 0|0|0")) << "reset, not covered by the plan";
    // The fill changes many cells but leaves them unmarked; only the edit flags tell that there is
    // something to save.
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toInt(), 0);
    EXPECT_DOUBLE_EQ(cell(f->BudgetTotalRow(), f->ScheduledHoursCol).toDouble(), 720);
    EXPECT_TRUE(f->BudgetEdited);
    EXPECT_TRUE(f->Modified);
}

// Runs the same plan, 720 hours of theory and 50 of self-study, under two generations of the
// standard, with everything else unchanged, so the difference comes from the generation alone.
TEST_F(QualifDemandBudgetTest, TheFillCountsSelfStudyAsTheoryOnlyForThreePlus)
{
    struct Case
    {
        const char *Generation;
        const char *Scheduled; // weeks text|hours
    };
    // For "3+" the self-study is added: 770 hours at 54 a week are 14.26 weeks, and 0.26 * 6 =
    // 1.56 days rounds to 2, hence 14 + 2/6. For "3++" the 720 hours stand alone at 36 a week,
    // which is 20 weeks.
    const Case cases[] = {{"3+", " 14 + 2/6|770"}, {"3++", " 20|720"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Generation);
        // Each pass removes the plan of the one before, details first and the curriculum last, so
        // the fixed ids can be inserted again. Gen_GOS is quoted because PostgreSQL folds unquoted
        // names to lower case.
        exec(QStringLiteral("UPDATE edu_direction SET \"Gen_GOS\" = '%1', p_mastering_y = 1 WHERE edu_direct_id = 14528;"
                            "DELETE FROM study_by_terms; DELETE FROM curriculum_detail; DELETE FROM curriculum;"
                            "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES "
                            "(14981, 'УП Т3', 14703, 36);"
                            "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (14982, 14981, 14581);"
                            "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES "
                            "(14982, 1, 720, 't'), (14982, 1, 50, 's');")
                 .arg(QString::fromUtf8(c.Generation)));
        TxpQualifDemandEditForm *f = openBudget(14703);
        ASSERT_EQ(f->ProgramKind, 1);
        press(f->btnFromCurr);
        TcxTreeListNode *year1 = budgetRows(f)[0];
        EXPECT_EQ(cell(year1, f->ScheduledWeeksStrCol).toString() + u'|' + cell(year1, f->ScheduledHoursCol).toString(),
                  QString::fromUtf8(c.Scheduled));
        // The next pass changes the standard in the database, so it has to start from a form
        // opened after that change.
        m_forms.clear();
    }
}

// A new demand has no kind until a profession is picked, and so no budget rows. The test never
// opens the budget tab: the save has to write the years of the standard by itself, with zeros and
// not NULL.
TEST_F(QualifDemandBudgetTest, TheFirstSaveOfANewDemandWritesTheYearsOfItsStandard)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"));
    TxpQualifDemandEditForm *f = open(0);
    EXPECT_EQ(f->BudgetTotalRow(), nullptr) << "no budget before the kind is known";
    enterNewDemand(f, QStringLiteral("РУП-новый"));
    save(f);
    const qint32 key = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(key, 0);
    EXPECT_EQ(storedYears(key, "eyid, weeks_total, confirmed"), QStringLiteral("14901:0:0,14902:0:0"));
    // Reloaded under the key: the stored rows, each with its id.
    ASSERT_EQ(budgetRows(f).size(), 3);
    EXPECT_GT(cell(budgetRows(f)[0], f->SummaryIDCol).toInt(), 0);
}

// The demand, its time budget and its calendar are one save: when the budget
// cannot be written nothing of the new demand is stored, the form keeps it
// new with the user's values, and the next save stores the whole.
TEST_F(QualifDemandBudgetTest, ABudgetThatCannotBeWrittenLeavesTheNewDemandUnsaved)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"));
    const auto stored = [this] {
        return sql(QStringLiteral("SELECT count(*) FROM qualif_demands WHERE d_num = 'РУП-бюджет'"));
    };
    // Runs on every way out of the test, a failed assertion included, so the demand saved at the
    // end does not remain for others. The rows that refer to the demand are deleted before the
    // demand itself.
    const auto removeDemand = qScopeGuard([] {
        db().errorOf(QStringLiteral(
            "DELETE FROM qualif_summary WHERE q_demand_id IN (SELECT q_demand_id FROM qualif_demands WHERE d_num = 'РУП-бюджет'); "
            "DELETE FROM q_demand_processes WHERE q_demand IN (SELECT q_demand_id FROM qualif_demands WHERE d_num = 'РУП-бюджет'); "
            "DELETE FROM qualif_demands WHERE d_num = 'РУП-бюджет'"));
    });
    TxpQualifDemandEditForm *f = open(0);
    enterNewDemand(f, QStringLiteral("РУП-бюджет"));
    const qsizetype recorded = m_dialogs.calls().size();
    {
        // The trigger refuses inserts into qualif_summary only while this object lives. The inner
        // block ends it before the second save, which has to succeed with the same form.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("qualif_summary"), QStringLiteral("INSERT"),
                                            QStringLiteral("бюджет не записан"));
        save(f);
    }
    // Asserted rather than expected, because the next lines take the last recorded call. Exactly
    // one message is wanted for the failed save, and it has to carry the trigger's text.
    ASSERT_EQ(m_dialogs.calls().size(), recorded + 1);
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("бюджет не записан")))
        << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_EQ(stored(), QStringLiteral("0"));
    // Looks for budget rows whose demand does not exist, which would show that part of the save
    // had stayed in the database.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM qualif_summary WHERE q_demand_id NOT IN (SELECT q_demand_id FROM "
                                 "qualif_demands)")),
              QStringLiteral("0"));
    // The form must still count as new: had it kept a key from the failed attempt, the next save
    // would try to update a demand that is not stored. The typed number, the picked profession and
    // the modified flag are kept too, so the user can simply save again.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_EQ(f->cxDBEdtDNum->text(), QStringLiteral("РУП-бюджет"));
    EXPECT_EQ(f->cxMilitaryProf->text(), QStringLiteral("Применение АСУ"));
    EXPECT_TRUE(f->Modified);
    EXPECT_TRUE(f->isVisible());

    // Nothing is entered again before this save. The number of messages stays the same, and the
    // demand is stored once together with both years of its standard.
    save(f);
    EXPECT_EQ(m_dialogs.calls().size(), recorded + 1);
    EXPECT_EQ(stored(), QStringLiteral("1"));
    const qint32 key = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(key, 0);
    EXPECT_EQ(storedYears(key, "eyid, weeks_total, confirmed"), QStringLiteral("14901:0:0,14902:0:0"));
}
