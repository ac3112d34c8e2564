// The time budget of the demand form: the grid, its dialogs, the totals and
// colours, the saves of both layouts and the fill from a curriculum.
#include <gtest/gtest.h>

#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"

#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "curricula/xpQualifDemandTimeSummaryEditFormUnit.h"
#include "xpQualifDemandTimeDPOEditFormUnit.h"
#include "xpQualifDemantTimeEditFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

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
)SQL";

QStringList columnNames(TxpQualifDemandEditForm *f)
{
    QStringList out;
    for (TcxTreeListColumn *c : f->BudgetColumns())
        out << c->Name();
    return out;
}

QList<TcxTreeListNode *> budgetRows(TxpQualifDemandEditForm *f)
{
    QList<TcxTreeListNode *> out;
    for (TcxTreeListNode *n = f->SummaryGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        out << n;
    return out;
}

QVariant cell(TcxTreeListNode *n, TcxTreeListColumn *c)
{
    return n->getValue(c->GetItemIndex());
}

// The style the cell is painted in, by the name of its base style.
QString styleName(TcxStyle *s)
{
    if (!s)
        return QStringLiteral("-");
    return s->Sources().isEmpty() ? s->Name() : s->Sources().first()->Name();
}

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

class QualifDemandBudgetTest : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString error = db().errorOf(QString::fromUtf8(BudgetFixtureSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void exec(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Clicks the cell of the year row in the column.
    void click(TxpQualifDemandEditForm *f, TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        f->SummaryGrid->SetFocusedNode(Row);
        f->SummaryGrid->SetFocusedColumn(Column);
        f->SummaryGridClick();
    }
};

TEST_F(QualifDemandBudgetTest, WeeksTextsDurationsAndThePartRuleArePureFunctions)
{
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
    const TxpBudgetDuration theory = TxpBudgetDuration::Difference({52, 0}, {10, 3});
    EXPECT_EQ(theory.Text(), QStringLiteral("41 + 3/6"));
    EXPECT_TRUE(TxpBudgetDuration::Difference({52, 0}, {53, 0}).Negative());
}

TEST_F(QualifDemandBudgetTest, TheGridKeepsItsColumnOrderAndShowsWhatTheKindUses)
{
    TxpQualifDemandEditForm *f = open(14701);
    EXPECT_EQ(f->SummaryGrid->Bands().Count(), 13);
    EXPECT_EQ(f->SummaryGrid->Bands()[2]->Caption()->Text(), QStringLiteral("Теорети- ческое обучение (учебное время)"));
    const QStringList names = columnNames(f);
    ASSERT_EQ(names.size(), 38);
    EXPECT_EQ(names.mid(0, 4), (QStringList{"SYIDCol", "KursCol", "AllWeeksCol", "AllWeeksStrCol"}));
    EXPECT_EQ(names.mid(10, 8), (QStringList{"LabourHoursCol", "LabourCol", "ScheduledWeeksCol", "ScheduledWeeksStrCol",
                                             "ScheduledHoursCol", "ScheduledLabourCol", "AuditoryHoursCol",
                                             "IndependHoursCol"}));
    EXPECT_EQ(names.mid(33), (QStringList{"ReserveCol", "ReserveStrCol", "SummaryIDCol", "SummaryChangeMaskColumn",
                                          "SummaryConfirmCol"}));
    // The shown columns by kind: 2 (14701), 1 (14702), 3 (14704).
    auto shown = [](TxpQualifDemandEditForm *F) {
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

TEST_F(QualifDemandBudgetTest, TheYearsOfTheStandardAndTheStoredOnesAreShownWithTheTotal)
{
    // 4 years 2 months: 5 rows, and the stored sixth year too.
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 4, p_mastering_m = 2 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, labour, theory) VALUES "
                        "(14951, 14701, 14902, 51, 30.5, 40), (14952, 14701, 14906, 52, 10, 2.5);"));
    TxpQualifDemandEditForm *f = open(14701);
    QList<TcxTreeListNode *> rows = budgetRows(f);
    QStringList years;
    for (TcxTreeListNode *n : rows)
        years << cell(n, f->KursCol).toString();
    EXPECT_EQ(years.join(u'|'), QStringLiteral("1 курс|2 курс|3 курс|4 курс|5 курс|6 курс|ИТОГО"));
    ASSERT_EQ(f->BudgetTotalRow(), rows.last());
    EXPECT_EQ(cell(rows[1], f->SummaryIDCol).toInt(), 14951);
    EXPECT_EQ(cell(rows[0], f->SummaryIDCol).toInt(), 0);
    EXPECT_EQ(cell(rows[1], f->TheoryWeeksStrCol).toString(), QStringLiteral(" 40"));
    EXPECT_EQ(cell(rows[5], f->TheoryWeeksStrCol).toString(), QStringLiteral(" 2 + 3/6"));
    // The totals: sums, the weeks text of the sum, the standard's labour.
    EXPECT_DOUBLE_EQ(cell(rows.last(), f->AllWeeksCol).toDouble(), 103);
    EXPECT_EQ(cell(rows.last(), f->TheoryWeeksStrCol).toString(), QStringLiteral(" 42 + 3/6"));
    EXPECT_DOUBLE_EQ(f->StandardLabour, 300);
    EXPECT_DOUBLE_EQ(f->BudgetCheckTotal(f->LabourCol), 40.5);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->LabourCol, rows.last())), QStringLiteral("StyleError"));
    EXPECT_EQ(f->SummaryGridCellHint(f->LabourCol, rows.last()).count(u'\n'), 2);
    EXPECT_TRUE(f->BudgetTotalError);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->KursCol, rows.last())), QStringLiteral("StyleItogo"));
    bool allow = true;
    f->SummaryGridCanSelectNode(rows.last(), allow);
    EXPECT_FALSE(allow) << "the total row is never current";
    // 51 weeks: the warning and its hint, nothing else.
    EXPECT_EQ(f->SummaryGridContentStyle(f->AllWeeksStrCol, rows[1])->Name(), QStringLiteral("StyleWarn"));
    EXPECT_EQ(f->SummaryGridCellHint(f->AllWeeksStrCol, rows[1]), QStringLiteral("Обычно год состоит из 52 недель…"));
    EXPECT_EQ(f->SummaryGridCellHint(f->AllWeeksStrCol, rows[5]), QString());

    // Deleting a year the standard requires is refused; the sixth goes.
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->SummaryGrid->SetFocusedNode(rows[1]);
    f->DeleteSummaryClick();
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Курс задан требованиями ФГОС")});
    EXPECT_EQ(budgetRows(f).size(), 7);
    f->SummaryGrid->SetFocusedNode(rows[5]);
    f->DeleteSummaryClick();
    EXPECT_EQ(budgetRows(f).size(), 6);
    EXPECT_DOUBLE_EQ(cell(f->BudgetTotalRow(), f->AllWeeksCol).toDouble(), 51);
    EXPECT_TRUE(f->BudgetEdited);

    // Without a KT project the standard's labour is 0.
    m_forms.clear();
    exec(QStringLiteral("UPDATE qualif_demands SET kt_project_id = NULL WHERE q_demand_id = 14701"));
    f = open(14701);
    EXPECT_DOUBLE_EQ(f->StandardLabour, 0);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->LabourCol, f->BudgetTotalRow())), QStringLiteral("StyleError"));
    exec(QStringLiteral("DELETE FROM qualif_summary"));
    m_forms.clear();
    f = open(14701);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->LabourCol, f->BudgetTotalRow())), QStringLiteral("StyleSummary"));
    EXPECT_FALSE(f->BudgetTotalError);
}

TEST_F(QualifDemandBudgetTest, APartIsMarkedUntilItsDeviationIsConfirmedAndTheBitsAreStored)
{
    // Year 1 of the "3++" demand: the scheduled part agrees (36 h, 1 unit,
    // 4 days), the exam part does not; year 2 checks the sums.
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, labour, weeks_oop, "
                        "scheduled_hours, scheduled_labour, scheduled_weeks, exam_hours, exam_labour, exam_weeks) VALUES "
                        "(14951, 14701, 14901, 52, 3, 1, 36, 1, 0.6666666667, 54, 2, 1), "
                        "(14952, 14701, 14902, 52, 5, 1, 36, 1, 0.6666666667, 72, 2, 1.3333333333);"));
    TxpQualifDemandEditForm *f = open(14701);
    QList<TcxTreeListNode *> rows = budgetRows(f);
    TcxTreeListNode *year1 = rows[0];
    EXPECT_EQ(cell(year1, f->ScheduledWeeksStrCol).toString(), QStringLiteral(" 4/6"));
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
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->LabourWeeksStrCol, rows[1]), "StyleGray"));
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->LabourWeeksStrCol, rows[1]), "StyleBold"));
    // The classroom and independent sum applies to a row that has them.
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->HolidayWeeksStrCol, rows[1])), QStringLiteral("StyleBold"));
    rows[1]->setValue(f->AuditoryHoursCol->GetItemIndex(), 10);
    EXPECT_EQ(styleName(f->SummaryGridContentStyle(f->HolidayWeeksStrCol, rows[1])), QStringLiteral("StyleError"));
    rows[1]->setValue(f->AuditoryHoursCol->GetItemIndex(), 0);

    // The part dialog saves an inconsistent exam part: 100 hours, 2 units,
    // 2 weeks; the four cells are changed (blue) and confirmed.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeSummaryEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Экзаменационные сессии (1 курс)"));
        EXPECT_EQ(d->Hours, 54);
        EXPECT_EQ(d->Weeks, 1);
        EXPECT_EQ(d->Days, 0);
        d->Hours = 100;
        d->Labour = 2;
        d->Weeks = 2;
        d->Days = 0;
        d->WeeksValue = 2;
        d->WeeksText = QStringLiteral(" 2");
        d->btnSaveTimeSummaryClick();
    });
    click(f, year1, f->ExamWeeksStrCol);
    EXPECT_EQ(cell(year1, f->ExamHoursCol).toInt(), 100);
    EXPECT_EQ(cell(year1, f->ExamWeeksStrCol).toString(), QStringLiteral(" 2"));
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toLongLong(), qint64(0xF) << 18);
    EXPECT_EQ(cell(year1, f->SummaryConfirmCol).toLongLong(), qint64(0xF) << 18);
    EXPECT_NE(styleName(f->SummaryGridContentStyle(f->ExamLabourCol, year1)), QStringLiteral("StyleMistake"));
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->ExamHoursCol, year1), "StyleNew"));
    EXPECT_DOUBLE_EQ(cell(f->BudgetTotalRow(), f->ExamHoursCol).toDouble(), 172);
    EXPECT_TRUE(f->BudgetEdited);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->SummaryGrid->GetFocusedColumn(), f->KursCol);

    // Saved and reloaded: not blue, still confirmed.
    f->SaveTimeBudget();
    m_forms.clear();
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('|', exam_hours, exam_weeks, confirmed) FROM qualif_summary WHERE id = 14951")),
              QStringLiteral("100|2|%1").arg(qint64(0xF) << 18));
    f = open(14701);
    year1 = budgetRows(f)[0];
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toInt(), 0);
    EXPECT_NE(styleName(f->SummaryGridContentStyle(f->ExamLabourCol, year1)), QStringLiteral("StyleMistake"));
    EXPECT_FALSE(styleHas(f->SummaryGridContentStyle(f->ExamHoursCol, year1), "StyleNew"));
}

TEST_F(QualifDemandBudgetTest, TheWholeYearDialogWritesTheYearAndItsTotals)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 1, p_mastering_m = 0 WHERE edu_direct_id = 14521;"));
    TxpQualifDemandEditForm *f = open(14701);
    TcxTreeListNode *year1 = budgetRows(f)[0];
    // Cancelled: nothing changes.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeEditForm *>(w);
        ASSERT_TRUE(d);
        d->btnCancelClick();
    });
    click(f, year1, f->HolidayWeeksStrCol);
    EXPECT_FALSE(f->BudgetEdited);
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toInt(), 0);
    // Calendar 52, holidays 10 weeks 3 days, reserve 1: typed in the dialog.
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Данные по бюджету времени (1 курс)"));
        EXPECT_TRUE(d->cxZeLabour->isVisibleTo(d));
        d->cxWeeksCalend->setValue(52);
        d->cxWeeksHolidays->setValue(10);
        d->cxDaysHolidays->setValue(3);
        d->cxWeeksReserve->setValue(1);
        EXPECT_EQ(d->lbWeeksAndDaysTheory->text(), QStringLiteral("41 + 3/6"));
        EXPECT_EQ(d->lbWeeksAndDaysLabour->text(), QStringLiteral("40 + 3/6"));
        EXPECT_TRUE(d->btnSaveTimeSummary->isEnabled());
        d->btnSaveTimeSummaryClick();
    });
    click(f, year1, f->HolidayWeeksStrCol);
    EXPECT_DOUBLE_EQ(cell(year1, f->AllWeeksCol).toDouble(), 52);
    EXPECT_EQ(cell(year1, f->TheoryWeeksStrCol).toString(), QStringLiteral(" 41 + 3/6"));
    EXPECT_EQ(cell(year1, f->LabourWeeksStrCol).toString(), QStringLiteral(" 40 + 3/6"));
    EXPECT_DOUBLE_EQ(cell(year1, f->LabourCol).toDouble(), 60.75);
    const qint64 mask = cell(year1, f->SummaryChangeMaskColumn).toLongLong();
    for (TcxTreeListColumn *c : {f->TheoryWeeksStrCol, f->HolidayWeeksStrCol, f->ReserveStrCol, f->LabourWeeksStrCol})
        EXPECT_TRUE((mask >> f->BudgetColumnIndex(c)) & 1) << c->Name().toStdString();
    EXPECT_TRUE((mask >> f->BudgetColumnIndex(f->AllWeeksStrCol)) & 1) << "a year without budget starts at 0";
    EXPECT_FALSE((mask >> f->BudgetColumnIndex(f->TrainingWeeksStrCol)) & 1) << "unchanged";
    EXPECT_FALSE((mask >> f->BudgetColumnIndex(f->LabourCol)) & 1) << "credits are not tracked";
    EXPECT_EQ(cell(f->BudgetTotalRow(), f->HolidayWeeksStrCol).toString(), QStringLiteral(" 10 + 3/6"));
    EXPECT_TRUE(f->BudgetEdited);
    EXPECT_TRUE(f->Modified);
}

TEST_F(QualifDemandBudgetTest, TheYearDialogsFollowTheirRules)
{
    TxpQualifDemandTimeEditForm d;
    d.FCalendarWeeks = 52;
    d.FTheoryWeeks = 42;
    d.FHolidayWeeks = 10;
    d.FReserveWeeks = 2 + 4.0 / 6;
    d.FLabourWeeks = 39 + 2.0 / 6;
    d.FormShow();
    EXPECT_FALSE(d.btnSaveTimeSummary->isEnabled());
    EXPECT_EQ(d.lbWeeksAndDaysReserve->text(), QStringLiteral("2 + 4/6"));
    // Holidays above the calendar: the warning, confirm off, nothing written.
    m_boxes->press(QStringLiteral("Ок"));
    const qsizetype mark = m_boxes->seen().size();
    d.cxWeeksHolidays->setValue(53);
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Каникулярный отпуск превышает календарные недели.")});
    EXPECT_FALSE(d.btnSaveTimeSummary->isEnabled());
    EXPECT_DOUBLE_EQ(d.FTheoryWeeks, 42);
    // Labour 30 weeks: 45 credits, unless they are given.
    d.cxWeeksLabour->setValue(30);
    d.cxDaysLabour->setValue(0);
    EXPECT_DOUBLE_EQ(d.FLabourCredits, 45);
    d.cbZeLabourEn->setChecked(true);
    EXPECT_TRUE(d.cxZeLabour->isEnabled());
    d.cxWeeksLabour->setValue(31);
    EXPECT_DOUBLE_EQ(d.FLabourCredits, 45);
    // Training above the reserve is cut to it: 2 weeks 4 days, 144 hours.
    d.cxWeeksReserve->blockSignals(true);
    d.cxWeeksReserve->setValue(2);
    d.cxDaysReserve->setValue(4);
    d.cxWeeksReserve->blockSignals(false);
    d.cxWeeksTraining->setValue(3);
    EXPECT_EQ(d.lbWeeksAndDaysTraining->text(), QStringLiteral("2 + 4/6"));
    EXPECT_EQ(d.cxHoursTraining->value(), 144);
    EXPECT_EQ(d.FTrainingHours, 144);
    d.btnCancelClick();
    EXPECT_FALSE(d.FConfirmed);

    TxpQualifDemandTimeDPOEditForm dpo;
    dpo.FWeeks = 2.5;
    dpo.FormShow();
    EXPECT_EQ(dpo.lblWeeksAndDays->text(), QStringLiteral("2 + 3/6"));
    dpo.cxWeeks->setValue(4);
    dpo.cxDays->setValue(2);
    EXPECT_EQ(dpo.cxHours->value(), 234);
    EXPECT_EQ(dpo.FHours, 234);
    EXPECT_NEAR(dpo.FWeeks, 4.3333, 1e-4);
    dpo.cxAuditory->setValue(100);
    EXPECT_EQ(dpo.FAuditoryHours, 0) << "stored only on confirm";
    dpo.btnSaveTimeSummaryClick();
    EXPECT_TRUE(dpo.FConfirmed);
    EXPECT_EQ(dpo.FAuditoryHours, 100);
}

TEST_F(QualifDemandBudgetTest, AddedYearsComeBeforeTheTotalAndTheSaveWritesTheGrid)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, labour, reserve, confirmed) VALUES "
                        "(14951, 14701, 14901, 52, 60, 2, 5), (14952, 14701, 14907, 40, 1, 0, 0);"));
    TxpQualifDemandEditForm *f = open(14701);
    ASSERT_EQ(budgetRows(f).size(), 4);
    // Year 7 goes; year 6 is picked (the picker leaves out the years shown).
    f->SummaryGrid->SetFocusedNode(budgetRows(f)[2]);
    f->DeleteSummaryClick();
    pick(14906);
    f->AddSummaryClick();
    QList<TcxTreeListNode *> rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(cell(rows[2], f->KursCol).toString(), QStringLiteral("6 курс"));
    EXPECT_EQ(cell(rows[2], f->AllWeeksStrCol).toString(), QStringLiteral("52"));
    EXPECT_EQ(cell(rows[2], f->SummaryChangeMaskColumn).toInt(), 2);
    EXPECT_TRUE(styleHas(f->SummaryGridContentStyle(f->KursCol, rows[2]), "StyleNew"));
    EXPECT_EQ(cell(rows[3], f->KursCol).toString(), QStringLiteral("ИТОГО"));
    rows[0]->setValue(f->ReserveCol->GetItemIndex(), 3.5);
    f->SaveTimeBudget();
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws(':', eyid, weeks_total, reserve, confirmed, id = 14951), ',' "
                                 "ORDER BY eyid) FROM qualif_summary WHERE q_demand_id = 14701")),
              QStringLiteral("14901:52:3.5:5:t,14902:0:0:0:f,14906:52:0:0:f"));
}

TEST_F(QualifDemandBudgetTest, TheAdditionalEducationLayoutSumsHoursChecksThemAndSavesItsColumns)
{
    exec(QStringLiteral("INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, scheduled_hours, auditori_hours, "
                        "independ_hours, practice_hours, gia_hours, exam_hours) VALUES "
                        "(14961, 14704, 14901, 8, 72, 40, 20, 12, 0, 5);"));
    TxpQualifDemandEditForm *f = open(14704);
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
    bool allow = true;
    f->SummaryGridCanSelectNode(total, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(f->SummaryGridContentStyle(f->AuditoryHoursCol, year), nullptr) << "72 = 40 + 20 + 12 + 0";
    year->setValue(f->AuditoryHoursCol->GetItemIndex(), 41);
    for (TcxTreeListColumn *c : {f->ScheduledHoursCol, f->AuditoryHoursCol, f->IndependHoursCol, f->PracticHoursCol,
                                 f->GIAHoursCol})
        EXPECT_EQ(styleName(f->SummaryGridContentStyle(c, year)), QStringLiteral("StyleError")) << c->Name().toStdString();
    EXPECT_EQ(f->SummaryGridContentStyle(f->AllWeeksStrCol, year), nullptr);

    // The dialog of the year opens only from the calendar weeks.
    click(f, year, f->ScheduledHoursCol);
    m_boxes->then([](QWidget *w) {
        auto *d = qobject_cast<TxpQualifDemandTimeDPOEditForm *>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->FAuditoryHours, 41);
        d->cxWeeks->setValue(10);
        d->cxIndepend->setValue(19);
        d->btnSaveTimeSummaryClick();
    });
    click(f, year, f->AllWeeksStrCol);
    EXPECT_EQ(cell(year, f->ScheduledHoursCol).toInt(), 540);
    EXPECT_EQ(cell(year, f->AllWeeksStrCol).toString(), QStringLiteral(" 10"));
    EXPECT_EQ(cell(total, f->IndependHoursCol).toString(), QStringLiteral(" 19,00"));
    EXPECT_EQ(cell(total, f->ScheduledHoursCol).toInt(), 500) << "the programme's hours stay";
    EXPECT_TRUE(f->Modified);

    // A new year: empty cells, a blank weeks text; inserted with NULLs.
    pick(14902);
    f->AddSummaryClick();
    rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(cell(rows[1], f->ScheduledHoursCol).isValid());
    EXPECT_EQ(cell(rows[1], f->AllWeeksStrCol).toString(), QStringLiteral(" "));
    f->SaveTimeBudgetDPO();
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws(':', eyid, coalesce(weeks_total::text, '-'), "
                                 "coalesce(scheduled_hours::text, '-'), coalesce(independ_hours::text, '-'), "
                                 "coalesce(exam_hours::text, '-')), ',' ORDER BY eyid) FROM qualif_summary WHERE "
                                 "q_demand_id = 14704")),
              QStringLiteral("14901:10:540:19:5,14902:-:-:-:-"));
    // Deleting a year beyond the standard's single year: at once, totals follow.
    f->SummaryGrid->SetFocusedNode(rows[1]);
    f->DeleteSummaryClick();
    EXPECT_EQ(budgetRows(f).size(), 2);
}

TEST_F(QualifDemandBudgetTest, TheFillTakesThePlanTheStoredPracticesAndTheEditedAttestations)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"
                        "INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, exam_hours, exam_labour) VALUES "
                        "(14951, 14701, 14902, 52, 100, 3);"));
    TxpQualifDemandEditForm *f = open(14701);
    // No curriculum yet.
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->btnFromCurrClick();
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Нет привязанных учебных планов.")});
    EXPECT_FALSE(f->Modified);

    exec(QStringLiteral("INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES "
                        "(14971, 'УП АСУ', 14701, 36);"
                        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (14972, 14971, 14581);"
                        "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES "
                        "(14972, 1, 720, 't'), (14972, 1, 3, 'e'), (14972, 1, 50, 's');"));
    // An attestation and a practice added in the form: only the first counts.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_q_att (q_attestat_id, tlid, laborcontent, weeks, hours) VALUES "
                                   "(-1, 1, 2, 1, 72); INSERT INTO tmp_q_pract (q_practice_id, tlid, laborcontent, hours) "
                                   "VALUES (-1, 1, 10, 360);"));
    f->btnFromCurrClick();
    QList<TcxTreeListNode *> rows = budgetRows(f);
    ASSERT_EQ(rows.size(), 3);
    TcxTreeListNode *year1 = rows[0], *year2 = rows[1];
    auto part = [f](TcxTreeListNode *Row, TcxTreeListColumn *Weeks) {
        const int i = f->BudgetColumnIndex(Weeks);
        const QList<TcxTreeListColumn *> c = f->BudgetColumns();
        return QStringLiteral("%1|%2|%3").arg(cell(Row, c[i + 1]).toString(), cell(Row, c[i + 2]).toString(),
                                              cell(Row, c[i + 3]).toString());
    };
    EXPECT_EQ(part(year1, f->ScheduledWeeksCol), QStringLiteral(" 20|720|30"));
    EXPECT_EQ(part(year1, f->ExamWeeksCol), QStringLiteral(" 2|72|3"));
    EXPECT_EQ(part(year1, f->PracticWeeksCol), QStringLiteral(" 0|96|4")) << "the stored practices only";
    EXPECT_EQ(part(year1, f->GIAWeeksCol), QStringLiteral(" 1|72|6"));
    EXPECT_EQ(part(year2, f->ExamWeeksCol), QStringLiteral(" 0|0|0")) << "reset, not covered by the plan";
    EXPECT_EQ(cell(year1, f->SummaryChangeMaskColumn).toInt(), 0);
    EXPECT_DOUBLE_EQ(cell(f->BudgetTotalRow(), f->ScheduledHoursCol).toDouble(), 720);
    EXPECT_TRUE(f->BudgetEdited);
    EXPECT_TRUE(f->Modified);
}

TEST_F(QualifDemandBudgetTest, TheFillCountsSelfStudyAsTheoryOnlyForThreePlus)
{
    struct Case
    {
        const char *Generation;
        const char *Scheduled; // weeks text|hours
    };
    const Case cases[] = {{"3+", " 14 + 2/6|770"}, {"3++", " 20|720"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Generation);
        exec(QStringLiteral("UPDATE edu_direction SET \"Gen_GOS\" = '%1', p_mastering_y = 1 WHERE edu_direct_id = 14528;"
                            "DELETE FROM study_by_terms; DELETE FROM curriculum_detail; DELETE FROM curriculum;"
                            "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES "
                            "(14981, 'УП Т3', 14703, 36);"
                            "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (14982, 14981, 14581);"
                            "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES "
                            "(14982, 1, 720, 't'), (14982, 1, 50, 's');")
                 .arg(QString::fromUtf8(c.Generation)));
        TxpQualifDemandEditForm *f = open(14703);
        ASSERT_EQ(f->ProgramKind, 1);
        f->btnFromCurrClick();
        TcxTreeListNode *year1 = budgetRows(f)[0];
        EXPECT_EQ(cell(year1, f->ScheduledWeeksStrCol).toString() + u'|' + cell(year1, f->ScheduledHoursCol).toString(),
                  QString::fromUtf8(c.Scheduled));
        m_forms.clear();
    }
}

TEST_F(QualifDemandBudgetTest, TheFirstSaveOfANewDemandWritesTheYearsOfItsStandard)
{
    exec(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 2, p_mastering_m = 0 WHERE edu_direct_id = 14521;"));
    TxpQualifDemandEditForm *f = open(0);
    EXPECT_EQ(f->BudgetTotalRow(), nullptr) << "no budget before the kind is known";
    f->SetMilitaryProfession(14531);
    f->Table->FieldByName(u"d_num")->SetAsString(QStringLiteral("РУП-новый"));
    f->ApplyButton->click();
    const qint32 key = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(key, 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws(':', eyid, weeks_total, confirmed), ',' ORDER BY eyid) FROM "
                                 "qualif_summary WHERE q_demand_id = %1")
                      .arg(key)),
              QStringLiteral("14901:0:0,14902:0:0"));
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
    const auto removeDemand = qScopeGuard([] {
        db().errorOf(QStringLiteral(
            "DELETE FROM qualif_summary WHERE q_demand_id IN (SELECT q_demand_id FROM qualif_demands WHERE d_num = 'РУП-бюджет'); "
            "DELETE FROM q_demand_processes WHERE q_demand IN (SELECT q_demand_id FROM qualif_demands WHERE d_num = 'РУП-бюджет'); "
            "DELETE FROM qualif_demands WHERE d_num = 'РУП-бюджет'"));
    });
    TxpQualifDemandEditForm *f = open(0);
    f->SetMilitaryProfession(14531);
    f->Table->FieldByName(u"d_num")->SetAsString(QStringLiteral("РУП-бюджет"));
    const qsizetype recorded = m_dialogs.calls().size();
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("qualif_summary"), QStringLiteral("INSERT"),
                                            QStringLiteral("бюджет не записан"));
        f->ApplyButton->click();
    }
    ASSERT_EQ(m_dialogs.calls().size(), recorded + 1);
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("бюджет не записан")))
        << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_EQ(stored(), QStringLiteral("0"));
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_EQ(f->Table->FieldByName(u"d_num")->AsString(), QStringLiteral("РУП-бюджет"));
    EXPECT_TRUE(f->Modified);
    EXPECT_TRUE(f->isVisible());

    f->ApplyButton->click();
    EXPECT_EQ(m_dialogs.calls().size(), recorded + 1);
    EXPECT_EQ(stored(), QStringLiteral("1"));
    const qint32 key = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(key, 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws(':', eyid, weeks_total, confirmed), ',' ORDER BY eyid) FROM "
                                 "qualif_summary WHERE q_demand_id = %1")
                      .arg(key)),
              QStringLiteral("14901:0:0,14902:0:0"));
}
