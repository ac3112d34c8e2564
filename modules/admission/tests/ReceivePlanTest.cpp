// The plan-set tree and the editor of a plan set against the real database.
#include "AdmissionFixture.h"

#include "QStringPrintTo.h"
#include "TreeListCells.h"

#include "AdvGlowButton.h"
#include "TxpReceivePlanEditForm.h"
#include "TxpReceivePlanForm.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QDate>
#include <QTest>

#include <memory>

namespace {

// Exercises the tree of plan sets and the editor of one set, where a set is the group of plans
// that share a year, a period and an education level. The list tests cover grouping, rights,
// deletion and the choice of year for a new set; the editor tests cover loading, picking rows,
// validation and saving. The helpers turn the tree, the editor's grid and the whole plan table
// into text, so a test can compare the state before and after a step. Plans are seeded before the
// form or editor that should show them is opened.
class ReceivePlan : public AdmissionTest
{
protected:
    // The caption in the request becomes the window title, which the first test checks. The
    // fixture owns the form; a result of another type gives null, on which callers assert.
    TxpReceivePlanForm *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpReceivePlanForm");
        r.Caption = QStringLiteral("План набора");
        m_list.reset(m_modules.CreateForm(r));
        auto *f = qobject_cast<TxpReceivePlanForm *>(m_list.get());
        EXPECT_TRUE(f);
        if (f)
            f->show();
        return f;
    }
    // Flattens the tree in display order as name|period|total/female/foreign, with two spaces of
    // indent per level. An empty number reads as 0.
    static QStringList rows(TxpReceivePlanForm *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->PlanGrid1->GetFirstNode(); n; n = n->GetNext())
            out << QStringLiteral("%1%2|%3|%4/%5/%6")
                       .arg(QString(n->Level() * 2, QLatin1Char(' ')), n->getValue(f->colName->GetItemIndex()).toString(),
                            n->getValue(f->colPeriod->GetItemIndex()).toString())
                       .arg(n->getValue(f->colTotal->GetItemIndex()).toInt())
                       .arg(n->getValue(f->colFemale->GetItemIndex()).toInt())
                       .arg(n->getValue(f->colForeign->GetItemIndex()).toInt());
        return out;
    }
    // An editor as the list opens it for a stored set.
    std::unique_ptr<TxpReceivePlanEditForm> editor(int Year, const QDate &Start, const QDate &End, int Level)
    {
        auto e = std::make_unique<TxpReceivePlanEditForm>();
        // The last argument false means a stored set, which is found by year, period and level
        // together; true starts a new one. A failure is recorded, but the editor is still
        // returned.
        EXPECT_TRUE(e->InitPlanSet(Year, Start, End, Level, false));
        return e;
    }
    // The grid is flat, so siblings are enough. A row without a plan key has not been stored yet
    // and prints as "new"; one loaded from the table prints as "saved".
    static QStringList grid(TxpReceivePlanEditForm *e)
    {
        QStringList out;
        for (TcxTreeListNode *n = e->DataGrid->GetFirstNode(); n; n = n->GetNextSibling())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(n->getValue(e->MPNameCol->GetItemIndex()).toString(),
                            n->getValue(e->CivNameCol->GetItemIndex()).toString())
                       .arg(n->getValue(e->amountCol->GetItemIndex()).toInt())
                       .arg(n->getValue(e->PlanIDCol->GetItemIndex()).isNull() ? QStringLiteral("new")
                                                                                 : QStringLiteral("saved"));
        return out;
    }
    // The whole plan table as one text, with entries such as 0:903:15.08:31.08:6:0:0:0. A null
    // profession becomes 0, which keeps the fields in place and sorts plans without a profession
    // first. There is no filter, so a change to a plan the editor does not show is noticed as
    // well.
    QString plans() const
    {
        return db().scalar(QStringLiteral(
            "SELECT string_agg(concat_ws(':', coalesce(militaryprofession, 0), edudirection, to_char(date_start, "
            "'dd.mm'), to_char(date_finish, 'dd.mm'), amount, amount_female, amount_foreign, idfaculty), ',' ORDER BY "
            "coalesce(militaryprofession, 0), edudirection, date_start) FROM receiveplan"));
    }

    std::unique_ptr<QWidget> m_list;
};

TEST_F(ReceivePlan, TheTreeShowsYearsWithTheirFirstPeriodAndSumsAndLevelsBelow)
{
    // The first two plans share period and level and merge into one row: 25 + 20 = 45, 3 + 2 = 5,
    // 2 + 1 = 3. With the August plan the year comes to 51/6/3.
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25, 3, 2);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20, 2, 1);
    plan(901, "2025-08-15", "2025-08-31", QStringLiteral("NULL"), 903, 6, 1, 0);
    TxpReceivePlanForm *f = openList();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("План набора"));
    // The year row shows the period of its first set, not the span of all of them; otherwise it
    // would end on 31.08.2025.
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Набор 2025 года|01.07.2025 - 31.07.2025|51/6/3"),
                                    QStringLiteral("  Высшее образование — специалитет|01.07.2025 - 31.07.2025|45/5/3"),
                                    QStringLiteral("  Высшее образование — бакалавриат|15.08.2025 - 31.08.2025|6/1/0")}));
    TcxTreeListNode *year = f->PlanGrid1->GetFirstNode();
    EXPECT_TRUE(year->Expanded());
    EXPECT_EQ(year->GetContentStyle(f->colName)->Color(), 12763070);
    EXPECT_EQ(year->getItem(0)->GetContentStyle(f->colName)->Color(), 0xFFFFFF);
    EXPECT_TRUE(f->AddButton->isEnabled());
}

TEST_F(ReceivePlan, TheLocalReadRightMakesTheListReadOnly)
{
    // The right is lowered before the form is opened, because the form has to come up read-only.
    m_access.Levels.insert(QStringLiteral("Планирование приема"), QStringLiteral("Чтение"));
    TxpReceivePlanForm *f = openList();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->AddButton->isEnabled());
    EXPECT_FALSE(f->EditButton->isEnabled());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    // Shows that the form asked for this particular right, so the disabled buttons are not a side
    // effect of something else.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Планирование приема")));
}

TEST_F(ReceivePlan, ALevelDeleteRemovesItsSetAndAYearDeleteAllItsSetsWithoutRereading)
{
    // Four plans form three sets: the two July plans are one, and June and August are one each.
    // The specialist level therefore appears twice, told apart by its period.
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20);
    plan(901, "2025-06-01", "2025-06-30", QStringLiteral("901"), 901, 5);
    plan(901, "2025-08-15", "2025-08-31", QStringLiteral("NULL"), 903, 6);
    TxpReceivePlanForm *f = openList();
    ASSERT_TRUE(f);
    TcxTreeListNode *year = f->PlanGrid1->GetFirstNode();
    ASSERT_EQ(year->GetCount(), 3);
    // The July set of the specialist level.
    year->getItem(1)->SetFocused();
    EXPECT_EQ(boxes([&] { f->DeleteButtonClick(); }, {QStringLiteral("Нет")}), QStringList{QStringLiteral("Удалить запись?")});
    // All four plans remain after "Нет", so nothing is deleted ahead of the answer.
    EXPECT_EQ(count(QStringLiteral("receiveplan")), 4);
    // The focus is set again, so the second attempt does not rely on what the refused one left
    // behind.
    year->getItem(1)->SetFocused();
    EXPECT_EQ(boxes([&] { f->DeleteButtonClick(); }, {QStringLiteral("Да")}), QStringList{QStringLiteral("Удалить запись?")});
    // Both July plans are gone although one row was deleted, and the June set of the same level is
    // still there: the period is part of what the delete matches.
    EXPECT_EQ(plans(), QStringLiteral("0:903:15.08:31.08:6:0:0:0,901:901:01.06:30.06:5:0:0:0"));
    ASSERT_EQ(f->PlanGrid1->GetFirstNode()->GetCount(), 2);

    // The node is fetched again, since the pointer from before the delete may not outlive a
    // rebuilt tree.
    year = f->PlanGrid1->GetFirstNode();
    year->SetFocused();
    EXPECT_EQ(boxes([&] { f->DeleteButtonClick(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Удалить все планы набора на год?")});
    EXPECT_EQ(count(QStringLiteral("receiveplan")), 0);
    // The level rows disappear, but the year row itself stays in the tree.
    EXPECT_EQ(year->GetCount(), 0);
    // Not re-read: the year row keeps its sums.
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("Набор 2025 года|01.06.2025 - 30.06.2025|11/0/0")});
}

// The pass grades of the plans of a deleted set go with them, in one
// transaction: when the plans stay, so do their grades.
TEST_F(ReceivePlan, ADeletedSetTakesItsPassGradesWithIt)
{
    const int first = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    const int second = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20);
    const int other = plan(901, "2025-08-15", "2025-08-31", QStringLiteral("NULL"), 903, 6);
    // The deleted set has grades in both tables, and its second plan only in the first of them.
    // The third plan lies outside the set and shows whether the delete reaches too far.
    run(QStringLiteral("INSERT INTO receive_pass_grade (planid, russ_pass) VALUES (%1, 40), (%2, 42), (%3, 44); "
                       "INSERT INTO receive_pass_grade_hs (planid, taghs, val_min) VALUES (%1, 100, 30), (%1, 101, 35), "
                       "(%3, 100, 50);")
            .arg(first)
            .arg(second)
            .arg(other));
    // Puts both grade tables into one text: plan keys before the bar, plan:taghs pairs after it.
    // It reads the database on each call, so it serves before and after a step.
    const auto grades = [this] {
        return scalar(QStringLiteral("SELECT concat((SELECT string_agg(planid::text, ',' ORDER BY planid) FROM receive_pass_grade), "
                                     "'|', (SELECT string_agg(planid || ':' || taghs, ',' ORDER BY planid, taghs) FROM "
                                     "receive_pass_grade_hs))"));
    };
    TxpReceivePlanForm *f = openList();
    ASSERT_TRUE(f);
    TcxTreeListNode *year = f->PlanGrid1->GetFirstNode();
    ASSERT_EQ(year->GetCount(), 2);
    // The July set of the specialist level.
    year->getItem(0)->SetFocused();
    EXPECT_EQ(boxes([&] { f->DeleteButtonClick(); }, {QStringLiteral("Да")}), QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(count(QStringLiteral("receiveplan")), 1);
    // Both markers take the same key, so the expected text says that the other plan alone is left,
    // with its single entry 100.
    EXPECT_EQ(grades(), QStringLiteral("%1|%1:100").arg(other));

    // A plan that refuses to go keeps its grades.
    run(QStringLiteral("CREATE OR REPLACE FUNCTION receiveplan_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER receiveplan_refuse BEFORE DELETE ON receiveplan "
                       "FOR EACH ROW EXECUTE FUNCTION receiveplan_refuse();"));
    // The trigger is created after the successful delete above, as it refuses the removal of any
    // plan from here on.
    year = f->PlanGrid1->GetFirstNode();
    year->SetFocused();
    // The answer is queued on a driver of its own, because the call under test ends in an
    // exception and is wrapped in the check for it.
    xp::testing::ModalDriver yes;
    yes.press(QStringLiteral("Да"));
    EXPECT_ANY_THROW(f->DeleteButtonClick());
    EXPECT_EQ(count(QStringLiteral("receiveplan")), 1);
    // Grades removed in the same transaction must be back after the failure. PostgreSQL also
    // rejects further statements on a connection with an aborted transaction until it is rolled
    // back.
    EXPECT_EQ(grades(), QStringLiteral("%1|%1:100").arg(other));
}

TEST_F(ReceivePlan, AddTakesTheFocusedYearElseTheFirstFutureYearElseWarns)
{
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    TxpReceivePlanForm *f = openList();
    ASSERT_TRUE(f);
    QList<qint64> years;
    QList<bool> addEnabled;
    // Stands in for showing the editor and records the year it was opened with and whether rows
    // could be added. One entry per call also shows how often the editor was opened.
    f->RunEditor = [&](TxpReceivePlanEditForm &e) {
        years << GetSelectedKey(e.cbYear, 0);
        addEnabled << e.AddButton->isEnabled();
    };
    // No future school year, nothing focused: the information, then the
    // editor all the same, with no year.
    f->PlanGrid1->SetFocusedNode(nullptr);
    EXPECT_EQ(boxes([&] { f->AddButtonClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral(
                  "Не заведен год набора с датой начала, большей текущей, для заведения нового плана набора.")});
    // The focused level's year.
    f->PlanGrid1->GetFirstNode()->getItem(0)->SetFocused();
    // With a level row focused no message is expected and the editor gets 901, the year that row
    // belongs to.
    f->AddButtonClick();
    // The later year is inserted first and has the higher key, so the expected 902 is the school
    // year with the earliest start, not the first one written.
    run(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (902, 'будущий', '2098-09-01', "
                       "'2099-07-31'), (903, 'дальний', '2099-09-01', '2100-07-31'); INSERT INTO studyyears (syid, name, "
                       "school_year) VALUES (904, 'Набор 2099 года', 903), (902, 'Набор 2098 года', 902);"));
    f->PlanGrid1->GetFirstNode()->SetFocused();
    // The focus is on the year row 901 and not on a level row, and the answer is the first future
    // year, 902. The method is called directly, so no editor is opened and the recorded lists stay
    // at two entries.
    EXPECT_EQ(f->YearForNewSet(), 902);
    EXPECT_EQ(years, (QList<qint64>{0, 901}));
    // Add is disabled both times, because a new set has no kind chosen yet and the kind decides
    // what can be offered.
    EXPECT_EQ(addEnabled, (QList<bool>{false, false}));
    // Every way out of the editor re-reads the tree.
    EXPECT_EQ(rows(f).size(), 2);
}

TEST_F(ReceivePlan, ANewSetProposesJulyOfItsSchoolYearOrTheCurrentMonth)
{
    TxpReceivePlanEditForm e;
    // The null period and level leave the proposal to the editor; the year alone leads to July
    // 2025.
    ASSERT_TRUE(e.InitPlanSet(901, QVariant(), QVariant(), QVariant(), true));
    EXPECT_EQ(e.edDateFrom->Date(), QDate(2025, 7, 1));
    EXPECT_EQ(e.edDateTo->Date(), QDate(2025, 7, 31));
    EXPECT_TRUE(e.IsNew());
    // Proposed dates are not a user's change, so a new set left untouched does not count as
    // changed.
    EXPECT_FALSE(e.Changed());
    TxpReceivePlanEditForm without;
    ASSERT_TRUE(without.InitPlanSet(903, QVariant(), QVariant(), QVariant(), true));
    const QDate today = xp::today();
    // Falls back to the current month, from its first day to its last; daysInMonth covers short
    // months and leap years.
    EXPECT_EQ(without.edDateFrom->Date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(without.edDateTo->Date(), QDate(today.year(), today.month(), today.daysInMonth()));
    TxpReceivePlanEditForm none;
    // Without a year there is one message and the result is false, with year and dates left empty.
    // The list relies on this when it opens the editor with key 0.
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(none.InitPlanSet(0, QVariant(), QVariant(), QVariant(), true)); }, {QStringLiteral("Ок")}).size(), 1);
    EXPECT_EQ(GetSelectedKey(none.cbYear, 0), 0);
    EXPECT_TRUE(none.edDateFrom->IsEmpty());
}

TEST_F(ReceivePlan, TheKindFollowsTheCountsAndLocksTheChoice)
{
    const QDate from(2025, 7, 1), to(2025, 7, 31);
    // Two plans with a profession against one without: the larger group decides the kind. Once
    // there are stored plans, both choices are locked, so a set cannot be switched to the other
    // kind.
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 902, 4);
    auto e = editor(901, from, to, 901);
    EXPECT_TRUE(e->edPrepMilitary->isChecked());
    EXPECT_FALSE(e->edPrepMilitary->isEnabled());
    EXPECT_FALSE(e->edPrepCivil->isEnabled());
    EXPECT_TRUE(e->AddButton->isEnabled());
    EXPECT_TRUE(e->MPNameCol->Visible());

    // No plans: both free, neither chosen, Add waits for a choice.
    auto empty = editor(901, QDate(2025, 9, 1), QDate(2025, 9, 30), 901);
    EXPECT_TRUE(empty->edPrepMilitary->isEnabled());
    EXPECT_TRUE(empty->edPrepCivil->isEnabled());
    // With no plans there is nothing to count, and the editor does not guess: Add stays disabled
    // until a kind is picked.
    EXPECT_FALSE(empty->edPrepMilitary->isChecked() || empty->edPrepCivil->isChecked());
    EXPECT_FALSE(empty->AddButton->isEnabled());
    // click() goes through the clicked signal as a user's action would, which setChecked does not.
    empty->edPrepCivil->click();
    EXPECT_TRUE(empty->AddButton->isEnabled());

    plan(901, "2025-08-01", "2025-08-10", QStringLiteral("NULL"), 903, 4);
    auto civil = editor(901, QDate(2025, 8, 1), QDate(2025, 8, 10), 902);
    EXPECT_TRUE(civil->edPrepCivil->isChecked());
    // The column is hidden but can still be read through the grid, which is why the row text below
    // begins with an empty profession.
    EXPECT_FALSE(civil->MPNameCol->Visible());
    EXPECT_EQ(grid(civil.get()), QStringList{QStringLiteral("|Экономика|4|saved")});
}

TEST_F(ReceivePlan, MilitaryRowsFollowTheCathedraFilter)
{
    const QDate from(2025, 7, 1), to(2025, 7, 31);
    // Four professions for the four cases: taught by two cathedras, taught with an empty cathedra
    // name, without a cathedra, and the "Нет данных" entry.
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("905"), 902, 7);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("904"), 901, 3);
    auto e = editor(901, from, to, 901);
    // Two cathedras teach 09.05.01: one row; 11.05.03 has none; "Нет данных" never shows.
    EXPECT_EQ(grid(e.get()), (QStringList{QStringLiteral("09.05.01 (Связь)|Применение АСУ|25|saved"),
                                          QStringLiteral("11.05.02 ()|Радиотехнические системы|20|saved")}));
    // Without the filter 905 joins the two rows and makes three; 904 still stays out.
    e->HasCathedra->setChecked(false);
    e->RefreshPlans();
    EXPECT_EQ(grid(e.get()).size(), 3);
    // Filtering changes the view and not the set, so it must not lead to a save.
    EXPECT_FALSE(e->Changed());
}

TEST_F(ReceivePlan, AddOffersWhatTheGridLacksAndAppendsNewRows)
{
    // One plan of 25 places stands against two of 1 place each, and the set still counts as civil:
    // plans are counted, not places.
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 902, 1);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 901, 1);
    auto e = editor(901, QDate(2025, 7, 1), QDate(2025, 7, 31), 901);
    ASSERT_TRUE(e->edPrepCivil->isChecked());
    // Civil: directions of the level with a profession taught on a cathedra.
    QString offered;
    QString table;
    // Runs the query handed to the picker and accepts everything it offers. The query must yield
    // two columns, key and name, to fit the alias s(k, n). With nothing on offer the hook returns
    // false, like a cancelled dialog.
    e->PickValues = [&](const QString &SQL, const QString &Table, const QString &, QString &Result) {
        offered = db().scalar(QStringLiteral("SELECT string_agg(k::text, ',') FROM (") + SQL
                              + QStringLiteral(") s(k, n)"));
        table = Table;
        Result = offered;
        return !offered.isEmpty();
    };
    e->AddButtonClick();
    EXPECT_EQ(table, QStringLiteral("edu_direction"));
    EXPECT_EQ(offered, QString()) << "both directions are in the grid";
    // A removed row is offered again and comes back as a new row.
    e->DataGrid->GetFirstNode()->GetNextSibling()->SetFocused();
    // Takes the row out of the grid alone; the stored plan is not touched until a save.
    e->DeleteButtonClick();
    e->AddButtonClick();
    EXPECT_EQ(offered, QStringLiteral("902"));
    // The row returns with 0 places and no plan key, although a plan for it is still stored with 1
    // place. Picking does not revive the removed row.
    EXPECT_EQ(grid(e.get()), (QStringList{QStringLiteral("|Применение АСУ|1|saved"),
                                          QStringLiteral("|Радиотехнические системы|0|new")}));
    EXPECT_TRUE(e->Changed());
}

TEST_F(ReceivePlan, TheMilitaryPickerOffersTheLevelsProfessionsNotInTheGrid)
{
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    auto e = editor(901, QDate(2025, 7, 1), QDate(2025, 7, 31), 901);
    // Reads the picker's query straight from the editor at each call, so the same lambda follows
    // changes to the filter and the grid.
    auto keys = [&] {
        return db().scalar(QStringLiteral("SELECT string_agg(k::text, ',' ORDER BY k) FROM (") + e->AddPickerSQL()
                           + QStringLiteral(") s(k, n)"));
    };
    // 901 is left out because the grid has it, and 905 because of the cathedra filter, which is on
    // at first; switching the filter off brings 905 in.
    EXPECT_EQ(keys(), QStringLiteral("902,904"));
    e->HasCathedra->setChecked(false);
    EXPECT_EQ(keys(), QStringLiteral("902,904,905"));
    // The keys are given as 905,902 but the rows appear as 902, 905, so the order does not come
    // from the picked list. New rows show the bare code, without the cathedra in brackets that
    // loaded rows have.
    e->AppendPickedRows(QStringLiteral("905,902"));
    EXPECT_EQ(grid(e.get()), (QStringList{QStringLiteral("09.05.01 (Связь)|Применение АСУ|25|saved"),
                                          QStringLiteral("11.05.02|Радиотехнические системы|0|new"),
                                          QStringLiteral("11.05.03|Радиотехнические системы|0|new")}));
    // Unsaved rows count as taken too; otherwise the same profession could be picked twice before
    // a save.
    EXPECT_EQ(keys(), QStringLiteral("904"));
}

TEST_F(ReceivePlan, TheDateCheckLetsEqualDatesThroughAndTheOverlapCheckCatchesEnclosingPeriods)
{
    plan(901, "2025-07-10", "2025-07-20", QStringLiteral("901"), 901, 25);
    TxpReceivePlanEditForm e;
    ASSERT_TRUE(e.InitPlanSet(901, QDate(2025, 8, 1), QDate(2025, 8, 1), 901, true));
    // The kind is set before rows are appended, because the picked keys are professions for one
    // kind and directions for the other.
    e.edPrepMilitary->setChecked(true);
    e.AppendPickedRows(QStringLiteral("901"));
    // Start and end are both 1 August. Equal dates pass, and the refusal begins when the start is
    // a day later.
    EXPECT_TRUE(e.ValidatePlans());
    e.edDateFrom->setDate(QDate(2025, 8, 2));
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(e.ValidatePlans()); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Дата начала периода должна быть меньше даты окончания периода.")});
    // A period that encloses the stored one overlaps it.
    e.edDateFrom->setDate(QDate(2025, 7, 1));
    e.edDateTo->setDate(QDate(2025, 7, 31));
    // value(0) gives an empty text if no box was shown, so that case fails the comparison instead
    // of reading past the end of the list. The period 1 to 31 July has neither end inside 10 to 20
    // July, which a check of the end points alone would miss.
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(e.ValidatePlans()); }, {QStringLiteral("Ок")}).value(0),
              QStringLiteral("На выбранный период уже существуют наборы:\r\nна ВС \"09.05.01\" в плане набора: \"Набор 2025 "
                             "года Высшее образование — специалитет на 10.07.2025 - 20.07.2025\"\r\n"));
    // Ends on the day before the stored period begins, so the two only adjoin and the check
    // passes.
    e.edDateTo->setDate(QDate(2025, 7, 9));
    EXPECT_TRUE(e.ValidatePlans());
    // Validation writes nothing: the one seeded plan is still the only row, although the new set
    // passed.
    EXPECT_EQ(count(QStringLiteral("receiveplan")), 1);
}

TEST_F(ReceivePlan, AChangedPeriodIsAskedOncePerSavedRowWhileTheAnswerIsYes)
{
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20);
    auto e = editor(901, QDate(2025, 7, 1), QDate(2025, 7, 31), 901);
    // With the period unchanged there is no question, even though both rows are saved ones.
    EXPECT_TRUE(e->ValidatePlans());
    e->edDateTo->setDate(QDate(2025, 7, 25));
    // The second row is asked about because the first answer was yes, and the one "Нет" is enough
    // to fail the whole check.
    const QStringList asked = boxes([&] { EXPECT_FALSE(e->ValidatePlans()); }, {QStringLiteral("Да"), QStringLiteral("Нет")});
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("При смене периода набора")));
    // Both questions come again, so an earlier yes is not remembered from one validation to the
    // next.
    EXPECT_EQ(boxes([&] { EXPECT_TRUE(e->ValidatePlans()); }, {QStringLiteral("Да"), QStringLiteral("Да")}).size(), 2);
}

TEST_F(ReceivePlan, SavingWithoutAChangeWritesNothingAndClosesWithOk)
{
    const int p = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    // The 7 marks the stored row in a field the editor's grid does not show. A save that rewrote
    // the plan without carrying the field over would be seen in the last check.
    run(QStringLiteral("UPDATE receiveplan SET idfaculty = 7 WHERE planid = ") + QString::number(p));
    auto e = editor(901, QDate(2025, 7, 1), QDate(2025, 7, 31), 901);
    e->SaveButtonClick();
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT idfaculty FROM receiveplan")), QStringLiteral("7"));
}

TEST_F(ReceivePlan, ASavedSetMovesToTheNewPeriodAndLosesOnlyItsRemovedRows)
{
    // The two plans the editor shows. Female and foreign numbers are filled in, so the end of the
    // test can tell whether they survive a change of the total.
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25, 3, 2);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20, 2, 1);
    // Not shown: no cathedra, "Нет данных", the other kind.
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("905"), 902, 7);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("904"), 901, 3);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 901, 1);
    auto e = editor(901, QDate(2025, 7, 1), QDate(2025, 7, 31), 901);
    // Guards what follows: the three plans outside the grid must really be outside it for the
    // final comparison to mean anything.
    ASSERT_EQ(grid(e.get()).size(), 2);
    e->DataGrid->GetFirstNode()->GetNextSibling()->SetFocused();
    e->DeleteButtonClick();
    // The number typed into the cell's own editor, the editor shown as its list shows it.
    e->show();
    // The cell editor is a real widget that takes typed keys, so the window has to be on screen
    // before typing starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    ASSERT_TRUE(xp::testing::typeIntoCell(e->DataGrid, e->amountCol, e->DataGrid->GetFirstNode(), QStringLiteral("30")));
    // A column that opens no editor cannot be changed by typing; the direction's name is such a
    // column.
    for (TcxTreeListColumn *fixed : {e->CivNameCol})
        EXPECT_EQ(xp::testing::openCell(e->DataGrid, fixed, e->DataGrid->GetFirstNode()), nullptr);
    e->edDateFrom->setDate(QDate(2025, 7, 5));
    e->edDateTo->setDate(QDate(2025, 7, 30));
    // One question and not two: the removed row no longer counts among the saved rows that move to
    // the new period.
    EXPECT_EQ(boxes([&] { e->SaveButtonClick(); }, {QStringLiteral("Да")}).size(), 1);
    EXPECT_EQ(e->result(), QDialog::Accepted);
    // 901 moves to 05.07 - 30.07 with 30 places and keeps its 3 and 2. 902 is gone. The three
    // plans not shown keep their old period, so the save works on the rows of the grid and not on
    // the whole period.
    EXPECT_EQ(plans(), QStringLiteral("0:901:01.07:31.07:1:0:0:0,901:901:05.07:30.07:30:3:2:0,"
                                      "904:901:01.07:31.07:3:0:0:0,905:902:01.07:31.07:7:0:0:0"));
}

TEST_F(ReceivePlan, AFailingSaveLeavesTheSetAsItWas)
{
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25);
    plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20);
    // Created after the two plans are seeded, since it refuses every insert into the table from
    // then on.
    run(QStringLiteral("CREATE OR REPLACE FUNCTION receiveplan_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER receiveplan_refuse BEFORE INSERT ON receiveplan "
                       "FOR EACH ROW EXECUTE FUNCTION receiveplan_refuse();"));
    const QString before = plans();
    auto e = editor(901, QDate(2025, 7, 1), QDate(2025, 7, 31), 901);
    // One removal and one addition, so that the save has a delete and an insert to do and fails at
    // the insert.
    e->DataGrid->GetFirstNode()->SetFocused();
    e->DeleteButtonClick();
    e->AppendPickedRows(QStringLiteral("905"));
    EXPECT_ANY_THROW(e->SavePlans());
    // The removed plan 901 must still be stored. That holds only if the delete and the insert
    // share a transaction that is rolled back as a whole.
    EXPECT_EQ(plans(), before);
}

} // namespace
