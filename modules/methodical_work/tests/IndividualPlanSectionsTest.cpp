// The section pages of the individual plan on the demo institution: the
// tables by kinds of work with their sums, editing, rows added, moved and
// removed, the study groups, the contents page and what the save writes.
#include "ModalDriver.h"
#include "IndividualPlanFixture.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpIndividualPlanEditFormUnit.h"
#include "xpLookupFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

// The demo's first plan (ivanova, who teaches discipline 5 "Философия").
constexpr qint32 Plan = 1;

// The tests open plan 1 and compare either the text that tree() makes of a table or the rows that
// budget() reads back from the database. The form loads its tables when it is opened, so data are
// prepared before open().
class IndividualPlanSections : public IndividualPlanTest
{
protected:
    // This overload hides the one of the base class, so the base has to be named to be reached.
    TxpIndividualPlanEditForm *open() { return IndividualPlanTest::open(Plan); }
    // The key is returned as text, ready to be spliced into further SQL; a caller that needs the
    // number converts it.
    QString kid(const char *Name)
    {
        return scalar(QStringLiteral("SELECT kid FROM methodical_work_kinds WHERE kind_name = '%1'").arg(QString::fromUtf8(Name)));
    }
    // A table as "type:name:p1/f1/p2/f2:year plan/year done" rows, nested in brackets.
    static QString tree(const TPlanSectionTable &S)
    {
        // A std::function, because the lambda calls itself for the children and a plain auto
        // lambda could not name itself.
        std::function<QString(TcxTreeListNode *)> node = [&](TcxTreeListNode *N) {
            // The types are -1 for a heading, 1 for a kind with its own hours, 2 for a kind split
            // by disciplines, 3 for a discipline and -100 for ИТОГО. An empty cell leaves nothing
            // between the slashes: "50/60/50/" has no second fact, while "60/70/60/0" has a sum of
            // 0.
            QString t = QStringLiteral("%1:%2:%3/%4/%5/%6:%7/%8")
                            .arg(S.Type(N))
                            .arg(S.Name(N))
                            .arg(N->getValue(S.Plan1Col->ItemIndex()).toString(), N->getValue(S.Fact1Col->ItemIndex()).toString(),
                                 N->getValue(S.Plan2Col->ItemIndex()).toString(), N->getValue(S.Fact2Col->ItemIndex()).toString(),
                                 N->getValue(S.PlanYearCol->ItemIndex()).toString(),
                                 N->getValue(S.FactYearCol->ItemIndex()).toString());
            if (N->HasChildren()) {
                QStringList children;
                for (int i = 0; i < N->GetCount(); ++i)
                    children << node(N->getItem(i));
                t += QStringLiteral("[") + children.join(QStringLiteral("; ")) + QStringLiteral("]");
            }
            return t;
        };
        QStringList rows;
        for (int i = 0; i < S.Grid->GetRowsCount(); ++i)
            rows << node(S.Grid->getItem(i));
        return rows.join(QStringLiteral(" | "));
    }
    // Where is appended as it stands after AND and may use the aliases b and k. A cid of "-" marks
    // the kind's own row. Null hours vanish from the text, as concat_ws skips them, so a row
    // without hours ends after its sorting: "Разработка учебного пособия:-:0".
    QString budget(const QString &Where)
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', k.kind_name, coalesce(b.cid::text, '-'), b.sorting, "
                                     "b.plan_1, b.fact_1, b.plan_2, b.fact_2), ' ' ORDER BY k.kind_name, b.cid NULLS FIRST) "
                                     "FROM individual_plan_budget b JOIN methodical_work_kinds k ON k.kid = b.meth_id "
                                     "WHERE b.ip_id = 1 AND ")
                      + Where);
    }

};

TEST_F(IndividualPlanSections, TheTablesLoadHeadingsKindsDisciplinesAndTotals)
{
    // 120 planned hours of methodical work against a budget of 300.
    scalar(QStringLiteral("UPDATE individual_plan_budget SET plan_1 = 50, plan_2 = 50 WHERE ip_id = 1 AND cid = 5 AND "
                          "meth_id = (SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Разработка учебного пособия');"
                          "UPDATE individual_plan_budget SET plan_1 = 10, plan_2 = 10 WHERE ip_id = 1 AND meth_id = "
                          "(SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Рецензирование методических материалов')"));
    // Opened only after the updates, so that the changed hours are what the form loads.
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    TPlanSectionTable *method = f->SectionTable(0);
    ASSERT_TRUE(method);
    // The sums run upwards: 50 + 10 = 60 for the first term, 60 + 10 = 70 done, 100 + 20 = 120 for
    // the year. The budget of 300 is put in brackets behind the year plan in the ИТОГО row, so
    // that cell holds text and not a number.
    EXPECT_EQ(tree(*method),
              QStringLiteral("-1:Учебно-методическая работа:60/70/60/0:120/70["
                             "2:Разработка учебного пособия:50/60/50/0:100/60[3:Философия Б1.О.02:50/60/50/:100/60]; "
                             "1:Рецензирование методических материалов:10/10/10/:20/10] | "
                             "-100:ИТОГО:60/70/60/0:120 (300)/70"));
    EXPECT_EQ(method->Grid->getItem(0)->getValue(method->NumCol->ItemIndex()).toString(), QStringLiteral("1"));
    // The styles by row type; the hour cells of typed rows by plan and done.
    TcxTreeListNode *reviewRow = method->Grid->getItem(0)->getItem(1);
    // One row type can have several styles: in the review row the planned, done and year cells
    // differ. The kind split by disciplines has a style of its own even in its hour cells, since
    // these are sums.
    const struct
    {
        TcxTreeListNode *Node;
        TcxTreeListColumn *Column;
        const char *Style;
    } styles[] = {{method->Grid->getItem(0), method->JobNameCol, "StyleRazdel"},
                  {method->Grid->getItem(0)->getItem(0), method->Plan1Col, "GrpCourseStyle"},
                  {method->Grid->getItem(0)->getItem(0)->getItem(0), method->JobNameCol, "StyleCourse"},
                  {reviewRow, method->Plan2Col, "PlanStyle"},
                  {reviewRow, method->Fact1Col, "FactStyle"},
                  {reviewRow, method->PlanYearCol, "GroupStyle"},
                  {method->TotalNode, method->Plan1Col, "TotalStyle"}};
    for (const auto &c : styles) {
        TcxStyle *style = f->SectionContentStyle(*method, c.Column, c.Node);
        ASSERT_TRUE(style) << c.Style;
        EXPECT_EQ(style->Name(), QString::fromLatin1(c.Style));
    }
    EXPECT_EQ(f->FindStyle(QStringLiteral("ROStyle"))->Color(), qint32(139 | (36 << 8) | (31 << 16)));
    // A row is as high as its name needs: 20 pixels a line and 5.
    TcxTreeListNode *total = method->TotalNode;
    // One line: 20 + 5 = 25.
    EXPECT_EQ(method->Grid->RowHeights(total->Row()), 25);
    // At 40 pixels the long name wraps. SumSection is called before the heights are read again, so
    // they are those of the new width.
    method->JobNameCol->setWidth(40);
    f->SumSection(*method);
    TcxTreeListNode *longName = method->Grid->getItem(0)->getItem(1);
    // At least three lines are expected, 3 * 20 + 5 = 65; the exact number depends on the font, so
    // the next check only asks for whole lines.
    EXPECT_GE(method->Grid->RowHeights(longName->Row()), 65);
    EXPECT_EQ((method->Grid->RowHeights(longName->Row()) - 5) % 20, 0);

    // Teaching: the withdrawn kind stays while it has hours; the group names
    // of the plan's year.
    TPlanSectionTable *teach = f->SectionTable(3);
    // The withdrawn kind has 12 planned and 12 done and so counts in Контроль: 20 + 12 = 32. With
    // the lectures that makes 180 + 32 = 212 in the first term and 400 + 62 = 462 for the year,
    // against a budget of 700.
    EXPECT_EQ(tree(*teach),
              QStringLiteral("-1:Аудиторная нагрузка:180/96/220/0:400/96[2:Чтение лекций:180/96/220/0:400/96["
                             "3:Философия Б1.О.02:180/96/220/:400/96]] | "
                             "-1:Контроль:32/32/30/0:62/32[2:Прием экзаменов:20/20/30/0:50/20[3:Философия Б1.О.02:20/20/30/:50/20]; "
                             "2:Руководство курсовыми работами (прежний порядок):12/12/0/0:12/12[3:Философия Б1.О.02:12/12//:12/12]] | "
                             "-100:ИТОГО:212/128/250/0:462 (700)/128"));
    TcxTreeListNode *lecture = teach->Grid->getItem(0)->getItem(0)->getItem(0);
    // Names and keys are kept in separate columns in the same order: 111 and 112 are the names for
    // the keys 4 and 5. The keys are what the save writes.
    EXPECT_EQ(lecture->getValue(teach->Groups1Col->ItemIndex()).toString(), QStringLiteral("111,112"));
    EXPECT_EQ(lecture->getValue(teach->Gids1Col->ItemIndex()).toString(), QStringLiteral("4,5"));
    EXPECT_EQ(lecture->getValue(teach->Groups2Col->ItemIndex()).toString(), QStringLiteral("111"));

    // The contents page: a section row per mode, teaching first, with the kinds' year hours.
    ASSERT_GE(f->ContentGrid->GetRowsCount(), 5);
    EXPECT_EQ(f->ContentGrid->getItem(0)->getValue(f->ContentNameCol->ItemIndex()).toString(), QStringLiteral("Учебная работа"));
    EXPECT_EQ(f->ContentType(f->ContentGrid->getItem(0)), 0);
    // FindContentRow leads from a row of a section table to its counterpart on the contents page,
    // where the year plan is 10 + 10 = 20.
    TcxTreeListNode *review = f->FindContentRow(*method, method->Grid->getItem(0)->getItem(1));
    ASSERT_TRUE(review);
    EXPECT_EQ(review->getValue(f->ContentPlanCol->ItemIndex()).toInt(), 20);
    EXPECT_EQ(review->getValue(f->ContentDateCol->ItemIndex()).toString(), QStringLiteral("в течение года"));
}

TEST_F(IndividualPlanSections, AnEditSumsAndUpdatesTheBudgetTableAndTheContents)
{
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    TPlanSectionTable *method = f->SectionTable(0);
    // The page is chosen first, as in use: the table that is edited is the one on the current
    // page.
    f->PageControl->setCurrentWidget(f->TabSheet2);
    TcxTreeListNode *heading = method->Grid->getItem(0);
    TcxTreeListNode *course = heading->getItem(0)->getItem(0);
    TcxTreeListNode *review = heading->getItem(1);
    // Who may be edited where.
    const struct
    {
        TcxTreeListNode *Node;
        TcxTreeListColumn *Column;
        bool Allow;
    } cases[] = {{course, method->Plan1Col, true},     {course, method->Fact2Col, true},
                 {review, method->Plan2Col, true},     {course, method->PlanYearCol, false},
                 {course, method->JobNameCol, false},  {heading, method->Plan1Col, false},
                 {heading->getItem(0), method->Plan1Col, false}, {method->TotalNode, method->Plan1Col, false}};
    for (const auto &c : cases) {
        // The handler is given no row, so it goes by the focused one.
        method->Grid->SetFocusedNode(c.Node);
        // Starts as the opposite of what is expected, so the handler has to set it in each case;
        // leaving it untouched fails.
        bool allow = !c.Allow;
        f->MethodGridEditing(method->Grid, c.Column, allow);
        EXPECT_EQ(allow, c.Allow) << method->Name(c.Node).toStdString() << " " << c.Column->Name().toStdString();
    }

    method->Grid->SetFocusedNode(course);
    // The test does what the grid does after typing: the cell first holds text, spaces included,
    // and the Edited handler turns it into the number 40.
    course->setValue(method->Plan1Col->ItemIndex(), QStringLiteral(" 40 "));
    // Cleared so that the flag seen below can only come from the edit.
    f->Modified = false;
    f->MethodGridEdited(method->Grid, method->Plan1Col);
    EXPECT_EQ(course->getValue(method->Plan1Col->ItemIndex()), QVariant(40));
    EXPECT_TRUE(f->Modified);
    // The discipline has 40 + 100 = 140 for the year and the review 20 + 20 = 40, which makes 180.
    EXPECT_EQ(method->TotalNode->getValue(method->PlanYearCol->ItemIndex()).toString(), QStringLiteral("180 (300)"));
    // The kind's row and the section's row of the budget table; "Итого:" and "Всего:" keep theirs.
    const QString kind = kid("Разработка учебного пособия");
    // Column 8 holds the key of the kind. Section rows have "0" there and are told apart by the
    // number in column 0. A row that is not found stays at -1 and is caught by the asserts below.
    int kindRow = -1, sectionRow = -1;
    for (int r = 3; r < f->BudgetGrid->RowCount(); ++r) {
        if (f->BudgetGrid->Cells(8, r) == kind)
            kindRow = r;
        if (f->BudgetGrid->Cells(8, r) == QLatin1String("0") && f->BudgetGrid->Cells(0, r) == QLatin1String("2"))
            sectionRow = r;
    }
    ASSERT_GT(kindRow, 0);
    ASSERT_GT(sectionRow, 0);
    EXPECT_EQ(f->BudgetGrid->Cells(2, kindRow), QStringLiteral("40"));
    EXPECT_EQ(f->BudgetGrid->Cells(6, kindRow), QStringLiteral("140"));
    EXPECT_EQ(f->BudgetGrid->Cells(6, sectionRow), QStringLiteral("180 (300)"));
    // Nothing has been saved yet, so the sum from the database is still the one from before the
    // edit, and the subtotal row has to equal it. Kinds of mode 4 are not part of this subtotal.
    const QString subTotal = f->BudgetGrid->Cells(2, f->SubTotalRow);
    EXPECT_EQ(subTotal, scalar(QStringLiteral("SELECT sum(coalesce(plan_1, 0)) FROM individual_plan_budget b JOIN "
                                              "methodical_work_kinds k ON k.kid = b.meth_id WHERE ip_id = 1 AND k.mode <> 4")));
    TcxTreeListNode *content = f->FindContentRow(*method, course);
    ASSERT_TRUE(content);
    // The contents page follows the edit at once, without a save: 40 + 100.
    EXPECT_EQ(content->getValue(f->ContentPlanCol->ItemIndex()).toInt(), 140);

    // Text that is no number becomes 0.
    review->setValue(method->Fact1Col->ItemIndex(), QStringLiteral("много"));
    method->Grid->SetFocusedNode(review);
    f->MethodGridEdited(method->Grid, method->Fact1Col);
    EXPECT_EQ(review->getValue(method->Fact1Col->ItemIndex()), QVariant(0));

    // The save writes the hours and keeps the other rows of the section.
    f->SaveData();
    // The discipline's row has the new 40. The kind's own row is kept without hours, and the text
    // typed into the review is stored as 0. The sorting counts among siblings: 0 and 1 for the
    // kinds, 0 again for the discipline.
    EXPECT_EQ(budget(QStringLiteral("k.mode = 0")),
              QStringLiteral("Разработка учебного пособия:-:0 Разработка учебного пособия:5:0:40:60:100 "
                             "Рецензирование методических материалов:-:1:20:0:20"));
}

// Loading leaves out rows that no longer belong to the plan, and the save brings the database in
// line with what the tables show. Both directions are tested: stale rows go, and a missing own row
// of a kind is made.
TEST_F(IndividualPlanSections, TheSaveDropsWhatTheTablesNoLongerHold)
{
    const QString lectures = kid("Чтение лекций");
    const QString withdrawn = kid("Руководство курсовыми работами (прежний порядок)");
    // A discipline the teacher does not teach (4), and the withdrawn kind's
    // hours back to nothing; the own row of a kind by discipline missing.
    scalar(QStringLiteral("INSERT INTO individual_plan_budget (ip_id, meth_id, cid, plan_1) VALUES (1, %1, 4, 30);"
                          "UPDATE individual_plan_budget SET plan_1 = 0, fact_1 = 0 WHERE ip_id = 1 AND meth_id = %2;"
                          "DELETE FROM individual_plan_budget WHERE ip_id = 1 AND meth_id = %1 AND cid IS NULL")
               .arg(lectures, withdrawn));
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    TPlanSectionTable *teach = f->SectionTable(3);
    // Taken once before the save, since both checks are about what the loading left out.
    const QString shown = tree(*teach);
    EXPECT_FALSE(shown.contains(QStringLiteral("Руководство курсовыми"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("История"))) << shown.toStdString();
    // Only the teaching section is saved, which is enough to drop both the withdrawn kind and the
    // discipline that is not taught.
    f->SaveTeachingSection();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_budget WHERE ip_id = 1 AND (meth_id = %1 OR cid = 4)")
                         .arg(withdrawn)),
              QStringLiteral("0"));
    // The kind's own row is back, in its place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sorting FROM individual_plan_budget WHERE ip_id = 1 AND meth_id = %1 AND cid IS NULL")
                         .arg(lectures)),
              QStringLiteral("0"));
}

// Moves are checked in the table and then in the saved sorting; removal is checked in the table,
// its totals and the contents page.
TEST_F(IndividualPlanSections, RowsMoveAndGoWithTheirContentsRows)
{
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    TPlanSectionTable *method = f->SectionTable(0);
    f->PageControl->setCurrentWidget(f->TabSheet2);
    EXPECT_TRUE(f->GridPanel->isVisible());
    EXPECT_TRUE(f->GridUp->isVisible());
    TcxTreeListNode *heading = method->Grid->getItem(0);
    TcxTreeListNode *review = heading->getItem(1);
    // A row with children and the ИТОГО row stay; a childless row moves among its siblings.
    method->Grid->SetFocusedNode(heading->getItem(0));
    f->GridDownClick();
    EXPECT_EQ(method->Name(heading->getItem(0)), QStringLiteral("Разработка учебного пособия"));
    method->Grid->SetFocusedNode(method->TotalNode);
    f->GridUpClick();
    EXPECT_EQ(method->Grid->getItem(method->Grid->GetRowsCount() - 1), method->TotalNode);
    method->Grid->SetFocusedNode(review);
    f->GridUpClick();
    // The node itself is moved and not replaced by a copy, so pointers to it stay good and the
    // focus stays on it.
    EXPECT_EQ(heading->getItem(0), review);
    EXPECT_EQ(method->Grid->GetFocusedNode(), review);
    f->SaveSection(0);
    // The kinds have changed places: the review now has sorting 0 and the textbook 1, while the
    // hours of the review are as before.
    EXPECT_EQ(budget(QStringLiteral("k.mode = 0 AND b.cid IS NULL")),
              QStringLiteral("Разработка учебного пособия:-:1 Рецензирование методических материалов:-:0:20:10:20"));

    // The only discipline of the only kind of a heading takes both along.
    TPlanSectionTable *teach = f->SectionTable(3);
    // The buttons work on the table of the current page, so the page has to be switched before the
    // teaching row is removed.
    f->PageControl->setCurrentWidget(f->TabSheet1);
    TcxTreeListNode *lectures = teach->Grid->getItem(0);
    EXPECT_EQ(teach->Name(lectures), QStringLiteral("Аудиторная нагрузка"));
    // Makes sure that the kind is on the contents page beforehand; its absence later would
    // otherwise prove nothing.
    ASSERT_TRUE(f->FindContentRow(*teach, lectures->getItem(0)));
    // The focus is on the discipline, two levels below the heading. Emptied parents go with it, so
    // none of these nodes, the heading included, may be used after the click.
    teach->Grid->SetFocusedNode(lectures->getItem(0)->getItem(0));
    f->RemoveGridClick();
    EXPECT_EQ(teach->Name(teach->Grid->getItem(0)), QStringLiteral("Контроль"));
    TcxTreeListNode *contentTeaching = f->ContentSectionRow(3);
    ASSERT_TRUE(contentTeaching);
    for (int i = 0; i < contentTeaching->GetCount(); ++i)
        EXPECT_NE(contentTeaching->getItem(i)->getValue(f->ContentNameCol->ItemIndex()).toString(),
                  QStringLiteral("Аудиторная нагрузка"));
    // Without the lectures there remain 212 - 180 = 32, 128 - 96 = 32, 250 - 220 = 30 and 462 -
    // 400 = 62. The 700 in brackets is the budget and does not change with the rows.
    EXPECT_TRUE(tree(*teach).endsWith(QStringLiteral("-100:ИТОГО:32/32/30/0:62 (700)/32"))) << tree(*teach).toStdString();
    // The ИТОГО row is never removed.
    teach->Grid->SetFocusedNode(teach->TotalNode);
    f->RemoveGridClick();
    EXPECT_EQ(teach->Grid->getItem(teach->Grid->GetRowsCount() - 1), teach->TotalNode);
}

// A view-only plan shows the same button panel as an editable one, and its buttons are enabled;
// what is switched off is typing in the grid.
TEST_F(IndividualPlanSections, TheButtonsStayOnAViewOnlyPlan)
{
    // The access level has to be set before the form is opened, as the form works out its
    // PlanLevel while loading.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_NE(f->PlanLevel, 2);
    EXPECT_FALSE(f->MethodGrid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    // The panel belongs to the pages with section tables and to the contents page. The latter has
    // no arrows, since the order of its rows follows the section tables.
    const struct
    {
        QWidget *Page;
        bool Panel, Arrows;
    } pages[] = {{f->MainPage, false, false}, {f->BudgetPage, false, false}, {f->TabSheet1, true, true},
                 {f->TabSheet5, true, true},  {f->TabSheet6, true, false}};
    // Each page is made current in turn, because the visibility is worked out on the page change.
    for (const auto &p : pages) {
        f->PageControl->setCurrentWidget(p.Page);
        EXPECT_EQ(f->GridPanel->isVisible(), p.Panel) << p.Page->objectName().toStdString();
        EXPECT_EQ(f->GridDown->isVisible(), p.Arrows) << p.Page->objectName().toStdString();
    }
    f->PageControl->setCurrentWidget(f->TabSheet2);
    for (TAdvGlowButton *b : {f->AddGrid, f->AddGrid1, f->RemoveGrid, f->GridUp, f->GridDown})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(IndividualPlanSections, StudyGroupsOfThePlansYear)
{
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    TPlanSectionTable *teach = f->SectionTable(3);
    // The path is heading, kind, discipline: groups belong to the lowest row.
    TcxTreeListNode *lecture = teach->Grid->getItem(0)->getItem(0)->getItem(0);
    teach->Grid->SetFocusedNode(lecture);
    // The focused column decides which term the chosen groups go to.
    teach->Grid->SetFocusedColumn(teach->Groups2Col);
    // The picker over the groups of the plan's year: its choice replaces the term's groups.
    QString sqlSeen;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Runs when the picker opens. The asserts inside leave only this lambda and not the test.
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        picker->DataSource()->LocateID(12);
        // LocateID does not say here whether it found the key, so the current record is checked
        // before it is marked.
        ASSERT_EQ(picker->DataSource()->CurrentID(), 12);
        picker->DataGrid->setMarked(picker->DataGrid->currentRecord(), true);
        picker->SelectButtonClick();
    });
    f->SelectGroups();
    // Term II had group 111; the choice replaces it and does not add to it. The key and the name
    // are set together: 12 and "112/1".
    EXPECT_EQ(lecture->getValue(teach->Gids2Col->ItemIndex()).toString(), QStringLiteral("12"));
    EXPECT_EQ(lecture->getValue(teach->Groups2Col->ItemIndex()).toString(), QStringLiteral("112/1"));
    // No group at all for term I; typed text in a group cell becomes a number, the keys stay.
    f->SetGroups(lecture, 1, QString());
    teach->Grid->SetFocusedColumn(teach->Groups1Col);
    lecture->setValue(teach->Groups2Col->ItemIndex(), QStringLiteral("ТВ-11"));
    teach->Grid->SetFocusedColumn(teach->Groups2Col);
    f->TeachGridEdited(teach->Groups2Col);
    // The name cell runs through the same conversion as the hour cells, so text that is no number
    // gives 0. The key column is not touched by it.
    EXPECT_EQ(lecture->getValue(teach->Groups2Col->ItemIndex()), QVariant(0));
    EXPECT_EQ(lecture->getValue(teach->Gids2Col->ItemIndex()).toString(), QStringLiteral("12"));
    f->SaveTeachingSection();
    // The groups are saved from the keys, hence {12} in spite of the 0 in the name cell. The
    // cleared term is stored as an empty array and not as NULL: concat_ws would drop a NULL and
    // leave only "{12}".
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', gids1::text, gids2::text) FROM individual_plan_budget WHERE "
                                    "ip_id = 1 AND cid = 5 AND meth_id = %1")
                         .arg(kid("Чтение лекций"))),
              QStringLiteral("{}|{12}"));
}

// A kind is added from the contents page, where its section has to be chosen, and a discipline is
// then added under it from the section page. Each picker has to leave out what does not fit: kinds
// already in the plan and disciplines the teacher does not teach.
TEST_F(IndividualPlanSections, KindsAndDisciplinesAreAddedUnderTheirHeadings)
{
    // A second kind of the methodical heading, not yet in the plan.
    const QString added = scalar(QStringLiteral(
        "INSERT INTO methodical_work_kinds (kind_name, mode, razdel, bycourses, status, sorting) VALUES "
        "('Подготовка методических указаний', 0, 'Учебно-методическая работа', true, 0, 3) RETURNING kid"));
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    TPlanSectionTable *method = f->SectionTable(0);
    f->PageControl->setCurrentWidget(f->TabSheet6);
    // On the contents page the section is asked first.
    auto driver = std::make_unique<xp::testing::ModalDriver>();
    driver->passBusyWindows();
    QStringList sections;
    // The steps are used up in the order in which they are queued: first the question for the
    // section, then the picker of kinds.
    driver->then([&](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
        ASSERT_TRUE(combo);
        for (int i = 0; i < combo->count(); ++i)
            sections << combo->itemText(i);
        // The second entry is the methodical section. The position in the list is not the mode:
        // the teaching section comes first here and has mode 3, the methodical one has mode 0.
        combo->setCurrentIndex(1);
        xp::testing::clickButton(w, QStringLiteral("OK"));
    });
    driver->then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        const qint32 present = kid("Рецензирование методических материалов").toInt();
        picker->DataSource()->LocateID(present);
        // A kind already in the plan is not among the records, so locating it cannot make it
        // current.
        EXPECT_NE(picker->DataSource()->CurrentID(), present);
        picker->DataSource()->LocateID(added.toInt());
        ASSERT_EQ(picker->DataSource()->CurrentID(), added.toInt());
        picker->SelectButtonClick();
    });
    f->AddGridClick();
    EXPECT_EQ(sections.join(u'|'), QStringLiteral("III Учебная работа|IV Методическая работа|V Научная "
                                                  "(научно-исследовательская) работа|VI Воспитательная работа|VII "
                                                  "Профессионально-должностная подготовка и другие виды деятельности"));
    // Both windows came up, and both steps were used.
    EXPECT_EQ(driver->pending(), 0);
    driver.reset();
    TcxTreeListNode *heading = method->Grid->getItem(0);
    ASSERT_EQ(heading->GetCount(), 3);
    TcxTreeListNode *kind = heading->getItem(2);
    EXPECT_EQ(method->Name(kind), QStringLiteral("Подготовка методических указаний"));
    // The kind was inserted with bycourses true, so it becomes type 2, to be filled with
    // disciplines.
    EXPECT_EQ(method->Type(kind), 2);
    // Still the one heading and ИТОГО: the kind joined the heading with the same name instead of
    // bringing a second one.
    EXPECT_EQ(method->Grid->GetRowsCount(), 2);
    TcxTreeListNode *content = f->FindContentRow(*method, kind);
    ASSERT_TRUE(content);

    // A discipline under it, on the section page.
    f->PageControl->setCurrentWidget(f->TabSheet2);
    // The focused kind is the parent for the discipline added next.
    method->Grid->SetFocusedNode(kind);
    xp::testing::ModalDriver courses;
    courses.passBusyWindows();
    courses.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        picker->DataSource()->LocateID(4);
        EXPECT_NE(picker->DataSource()->CurrentID(), 4);
        picker->DataSource()->LocateID(5);
        ASSERT_EQ(picker->DataSource()->CurrentID(), 5);
        picker->SelectButtonClick();
    });
    f->AddGrid1Click();
    ASSERT_EQ(kind->GetCount(), 1);
    EXPECT_EQ(method->Key(kind->getItem(0)), 5);
    // The discipline has also appeared under its kind on the contents page, through the node found
    // before it was added.
    EXPECT_EQ(content->GetCount(), 1);
    f->SaveSection(0);
    // The kind is third under its heading and so has sorting 2; the discipline is first under the
    // kind and has 0. Hours nobody typed are saved as null and not as 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', coalesce(cid::text, '-'), sorting, coalesce(plan_1::text, "
                                    "'null')), ' ' ORDER BY cid NULLS FIRST) FROM individual_plan_budget WHERE ip_id = 1 AND "
                                    "meth_id = %1")
                         .arg(added)),
              QStringLiteral("-:2:null 5:0:null"));
}

TEST_F(IndividualPlanSections, TheContentsSaveAndTheObsoleteDistribution)
{
    // Details are made for two plans, so that the save can be seen to clear those of plan 1 and to
    // leave those of plan 2. The hidden mark is set before the form opens, as it is read on
    // loading.
    scalar(QStringLiteral("INSERT INTO individual_plan_details (budget_id) SELECT id FROM individual_plan_budget WHERE ip_id = 1;"
                          "INSERT INTO individual_plan_details (budget_id) SELECT id FROM individual_plan_budget WHERE ip_id = 2;"
                          "UPDATE individual_plan_budget SET hiden = true WHERE ip_id = 1 AND meth_id = "
                          "(SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Подготовка научной статьи')"));
    TxpIndividualPlanEditForm *f = open();
    ASSERT_TRUE(f);
    TPlanSectionTable *method = f->SectionTable(0);
    TcxTreeListNode *review = f->FindContentRow(*method, method->Grid->getItem(0)->getItem(1));
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->Visible());
    TPlanSectionTable *science = f->SectionTable(1);
    TcxTreeListNode *article = f->FindContentRow(*science, science->Grid->getItem(0)->getItem(0));
    ASSERT_TRUE(article);
    // A kind marked hidden keeps its contents row, which FindContentRow still finds; it is only
    // not shown.
    EXPECT_FALSE(article->Visible());
    // Editing on the kinds' dates and hidden mark only.
    f->ContentGrid->SetFocusedNode(review);
    // Starts as false so that the handler has to grant the edit; the same variable then goes in as
    // true and has to be refused.
    bool allow = false;
    f->ContentGridEditing(f->ContentDateCol, allow);
    EXPECT_TRUE(allow);
    f->ContentGridEditing(f->ContentPlanCol, allow);
    EXPECT_FALSE(allow);
    f->ContentGrid->SetFocusedNode(f->ContentSectionRow(0));
    f->ContentGridEditing(f->ContentDateCol, allow);
    EXPECT_FALSE(allow);

    // The apostrophes and the comma test that free text reaches the SQL statement intact.
    review->setValue(f->ContentDateCol->ItemIndex(), QStringLiteral("до 1 марта, 'второй' раз"));
    review->setValue(f->ContentHidenCol->ItemIndex(), true);
    // A row of a kind that is gone: the last step asks, "Нет" keeps it, "Да" deletes it.
    scalar(QStringLiteral("INSERT INTO individual_plan_budget (ip_id, meth_id, plan_1) VALUES (1, 99999, 5)"));
    {
        // The block ends this driver before the next one is made for the second save.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Нет"));
        // The question comes up inside SaveData, so the answer has to be queued beforehand.
        f->SaveData();
        ASSERT_EQ(driver.pending(), 0);
        ASSERT_FALSE(driver.seen().isEmpty());
        EXPECT_EQ(driver.seen().last().text,
                  QStringLiteral("В индивидуальном плане имеется распределение по удаленным видам работ/дисциплинам.\r\n"
                                 "Удалить неактуальное распределение?"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_budget WHERE ip_id = 1 AND meth_id = 99999")),
              QStringLiteral("1"));
    // The mark and the date are stored in the kind's own row, the one without a discipline; "t" is
    // how PostgreSQL writes true as text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', hiden, termdate) FROM individual_plan_budget WHERE ip_id = 1 AND "
                                    "cid IS NULL AND meth_id = (SELECT kid FROM methodical_work_kinds WHERE kind_name = "
                                    "'Рецензирование методических материалов')")),
              QStringLiteral("t|до 1 марта, 'второй' раз"));
    // Every detail row of the plan goes, those of other plans stay.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_details d JOIN individual_plan_budget b ON b.id = "
                                    "d.budget_id WHERE b.ip_id = 1")),
              QStringLiteral("0"));
    EXPECT_NE(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_details d JOIN individual_plan_budget b ON b.id = "
                                    "d.budget_id WHERE b.ip_id = 2")),
              QStringLiteral("0"));
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        // The stale row was kept, so the same question comes up again at the next save.
        f->SaveData();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_budget WHERE ip_id = 1 AND meth_id = 99999")),
              QStringLiteral("0"));
    // "Да" removes the stale rows only; the rest of the plan's distribution is still there.
    EXPECT_NE(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_budget WHERE ip_id = 1")), QStringLiteral("0"));
}

} // namespace
