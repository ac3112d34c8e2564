// The individual plan record on the demo institution: the load of its
// pages, the tasks' save, the status flags, who may do what, and the annual
// budget page with its sentences and table.
#include "IndividualPlanFixture.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "Field.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpIndividualPlanEditFormUnit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {


// Opens stored plans in the edit form and compares what the widgets show, what the form's fields
// hold and what the tables hold after a save. A test sets the access levels with rights() before
// opening a plan, because the form applies them as it is shown; a later change takes effect at the
// next show. tasks() reads the grid and storedTasks() the table, so a save can be checked from
// both ends. Several tests call the sentence builder, the budget function or the table writer
// directly, with values made up for the case.
class IndividualPlanEdit : public IndividualPlanTest
{
protected:
    void SetUp() override
    {
        IndividualPlanTest::SetUp();
        // Set after the base SetUp, so that nothing done there can replace it.
        m_access.Fallback = QStringLiteral("Нет");
    }
    // The rights of the five objects: the plain one, then the four with a suffix.
    void rights(const QString &Own, const QString &Admins, const QString &Department, const QString &Check)
    {
        // The whole map is assigned, so a second call in one test drops the earlier levels instead
        // of adding to them. The loop over the rights cases and the test of a repeated show depend
        // on this.
        m_access.Levels = {{Plans, Own},
                           {Plans + QStringLiteral(". Администратор"), Admins},
                           {Plans + QStringLiteral(". Подразделение"), Department},
                           {Plans + QStringLiteral(". Проверка и утверждение"), Check}};
    }
    // Gives one "number|task|term|mark" string per row, with + for a performed task. An empty term
    // leaves two bars side by side, as in "3|…||-", so the fields keep their places.
    static QStringList tasks(TxpIndividualPlanEditForm *f)
    {
        QStringList out;
        for (int i = 0; i < f->tasksGrid->GetRowsCount(); ++i) {
            TcxTreeListNode *n = f->tasksGrid->getItem(i);
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(n->getValue(f->nppcolumn->ItemIndex()).toString(),
                            n->getValue(f->taskcolumn->ItemIndex()).toString(),
                            n->getValue(f->termcolumn->ItemIndex()).toString(),
                            n->getValue(f->performedcolumn->ItemIndex()).toBool() ? QStringLiteral("+")
                                                                                   : QStringLiteral("-"));
        }
        return out;
    }
    // Rows come in key order, which shows the order in which they were inserted. concat_ws skips
    // nulls, so a null term is spelled out as '<null>'; otherwise the mark would slide into the
    // term's place, and a null could not be told from an empty text.
    QString storedTasks(int Plan)
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', task, coalesce(term, '<null>'), performed), ';' "
                                     "ORDER BY id) FROM individual_plan_tasks WHERE ip_id = %1")
                          .arg(Plan));
    }
    // To is inclusive, so the defaults read eleven cells, 0 to 10. The checks of the total rows
    // stop at 8 and leave the last two columns out.
    QString rowText(TxpIndividualPlanEditForm *f, int Row, int From = 0, int To = 10)
    {
        QStringList cells;
        for (int c = From; c <= To; ++c)
            cells << f->BudgetGrid->Cells(c, Row);
        return cells.join(u'|');
    }

};

TEST_F(IndividualPlanEdit, AStoredPlanLoadsItsPagesInOrder)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Полный"));
    // Two copies of a kind's own row and of a discipline row: the lowest keys stay.
    const QString kept = scalar(QStringLiteral(
        "SELECT string_agg(id::text, ',' ORDER BY id) FROM individual_plan_budget WHERE ip_id = 1"));
    // Both statements run in order, so the second also copies the row without a discipline that
    // the first has just added. Each copy carries 500 hours: one that survived the opening would
    // lift the first section's plan well above the 212 expected below, besides changing the list
    // of keys held in kept.
    scalar(QStringLiteral(
        "INSERT INTO individual_plan_budget (ip_id, meth_id, cid, plan_1) "
        "SELECT ip_id, meth_id, cid, 500 FROM individual_plan_budget WHERE ip_id = 1 AND meth_id = "
        "(SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Чтение лекций');"
        "INSERT INTO individual_plan_budget (ip_id, meth_id, cid, plan_1) "
        "SELECT ip_id, meth_id, cid, 500 FROM individual_plan_budget WHERE ip_id = 1 AND meth_id = "
        "(SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Чтение лекций') AND cid IS NULL"));

    TxpIndividualPlanEditForm *f = open(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
    // It fits a workstation's screen, with every caption whole, on every page.
    EXPECT_EQ(xp::testing::layoutOffences(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM individual_plan_budget "
                                    "WHERE ip_id = 1")),
              kept);
    const QString year = scalar(QStringLiteral("SELECT replace(name, '-', '/') FROM school_year WHERE xp_key = 3"));
    EXPECT_EQ(f->HeaderLabel->text(), QStringLiteral("Индивидуальный план работы на %1 учебный год").arg(year));

    EXPECT_EQ(f->cxDBTextEdit1->text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(2, 0)")));
    EXPECT_EQ(f->cxDBTextEdit2->text(), scalar(QStringLiteral("SELECT name FROM school_year WHERE xp_key = 3")));
    EXPECT_EQ(f->cxDBTextEdit3->text(), scalar(QStringLiteral("SELECT name FROM vw_divisions WHERE id = 536870913")));
    EXPECT_EQ(f->cxDBTextEdit6->text(), scalar(QStringLiteral("SELECT name FROM positions WHERE pid = 10")) + QStringLiteral(" (1.00)"));
    EXPECT_EQ(f->cxDBTextEdit5->text(), QStringLiteral("Новый"));
    EXPECT_EQ(f->edtAppr->text(), QString());

    const QStringList t = tasks(f);
    // Asserted, not just expected, because the following lines index t[0] to t[2].
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("1|Разработать учебное пособие"))) << t[0].toStdString();
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("2|Подготовить и провести"))) << t[1].toStdString();
    EXPECT_TRUE(t[1].endsWith(QStringLiteral("|+")));
    EXPECT_EQ(t[2], QStringLiteral("3|Повысить квалификацию по программе «Педагогика высшей школы»||-"));
    // The term's pick list: 25 months around the clock's day.
    EXPECT_EQ(f->termcolumn->Properties()->Items().Count(), 25);

    // The sentences below draw on this record: Total gives the 1524 hours of the first, and
    // Lecture the 400 classroom hours inside the 700 of the third.
    EXPECT_EQ(f->BudgetRecord[TIndividualPlanBudget::Total], 1524);
    EXPECT_EQ(f->BudgetRecord[TIndividualPlanBudget::Lecture], 400);
    EXPECT_EQ(f->cxLabel11->text(), QStringLiteral("1. Годовой бюджет служебного (рабочего) времени - 1524 часа."));
    EXPECT_EQ(f->cxLabel13->text(),
              QStringLiteral("3. Учебная нагрузка, установленная приказом начальника ВУЗа от %1. № 112 - 700 часов, в том "
                             "числе на проведение аудиторных занятий - 400 часов.")
                  .arg(scalar(QStringLiteral("SELECT datetostr(orderdate, 0) FROM year_load WHERE school_year = 3"))));
    EXPECT_EQ(f->cxLabel14->text(),
              QStringLiteral("4. Время на профессионально-должностную подготовку и другие виды деятельности - 224 часа."));

    // The budget table: five sections of the plan's kinds, "Итого:" before
    // the fifth, "Всего:" last; the duplicates are gone before it is built.
    EXPECT_EQ(rowText(f, 3), QStringLiteral("1|Учебная работа|212|128|250|0|462|128|0|3|4"));
    // In the section row above this one, the cells after the name hold plan and done for two
    // halves, then their sums: 212 + 250 = 462 planned and 128 + 0 = 128 done. The section's kinds
    // follow it from row 4.
    EXPECT_EQ(f->BudgetGrid->Cells(1, 4), QStringLiteral("Чтение лекций"));
    EXPECT_EQ(f->BudgetGrid->Cells(2, 4), QStringLiteral("180"));
    EXPECT_EQ(f->BudgetGrid->Cells(9, 4), QStringLiteral("3"));
    // Recomputes from the table what "Итого:" must show, in the order of cells 2 to 7. Mode 4 is
    // left out because that section stands below the subtotal. Each value is coalesced before
    // adding, since a null in one half would otherwise blank the sum of both.
    const QString nonProf = scalar(QStringLiteral(
        "SELECT concat_ws('|', sum(coalesce(plan_1,0)), sum(coalesce(fact_1,0)), sum(coalesce(plan_2,0)), "
        "sum(coalesce(fact_2,0)), sum(coalesce(plan_1,0)+coalesce(plan_2,0)), sum(coalesce(fact_1,0)+coalesce(fact_2,0))) "
        "FROM individual_plan_budget b JOIN methodical_work_kinds k ON k.kid = b.meth_id WHERE ip_id = 1 AND k.mode <> 4"));
    const QString all = scalar(QStringLiteral(
        "SELECT concat_ws('|', sum(coalesce(plan_1,0)), sum(coalesce(fact_1,0)), sum(coalesce(plan_2,0)), "
        "sum(coalesce(fact_2,0)), sum(coalesce(plan_1,0)+coalesce(plan_2,0)), sum(coalesce(fact_1,0)+coalesce(fact_2,0))) "
        "FROM individual_plan_budget WHERE ip_id = 1"));
    // The positions hang together: sections one to four fill rows 3 to 13, the subtotal is 14, the
    // fifth section starts at 15 with one kind at 16, and the total is 17. That makes 18 rows,
    // with nothing after the total.
    ASSERT_EQ(f->SubTotalRow, 14);
    EXPECT_EQ(rowText(f, 14, 0, 8), QStringLiteral("Итого:||") + nonProf + QStringLiteral("|0"));
    EXPECT_EQ(f->BudgetGrid->Cells(0, 15), QStringLiteral("5"));
    ASSERT_EQ(f->TotalRow, 17);
    EXPECT_EQ(rowText(f, 17, 0, 8), QStringLiteral("Всего:||") + all + QStringLiteral("|0"));
    EXPECT_EQ(f->BudgetGrid->RowCount(), 18);
    const TCellProperties *section = f->BudgetGrid->ExistingProperties(0, 3);
    ASSERT_TRUE(section);
    // The number cell is merged over row 3 and the three rows below it, so the section's number is
    // shown once beside its kinds.
    EXPECT_EQ(section->RowSpan, 4);
    const TCellProperties *header = f->BudgetGrid->ExistingProperties(2, 0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ColSpan, 6);
    EXPECT_EQ(f->BudgetGrid->Cells(2, 0), QStringLiteral("Объем деятельности в часах"));
    EXPECT_EQ(rowText(f, 2, 2, 7), QStringLiteral("по плану|выполнено|по плану|выполнено|по плану|выполнено"));

    // A second load keeps the header and numbers the tasks again.
    f->DeleteButtonClick();
    // The row deleted just before was not saved, so the load has to bring it back and end with
    // three tasks again.
    f->LoadData();
    EXPECT_EQ(f->HeaderLabel->text(), QStringLiteral("Индивидуальный план работы на %1 учебный год").arg(year));
    EXPECT_EQ(tasks(f).size(), 3);
}

TEST_F(IndividualPlanEdit, TheHeaderNamesTheYearWithASlash)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Нет"));
    const QString id = scalar(QStringLiteral("INSERT INTO individual_plans (school_year, mid, cpid, depid, positionid, "
                                             "rate, status) VALUES (1, 2, 2, 536870913, 10, 50, 'Новый') RETURNING id"));
    TxpIndividualPlanEditForm *f = open(id.toInt());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->HeaderLabel->text(), QStringLiteral("Индивидуальный план работы на 2024/2025 учебный год"));
    // The rate is stored in hundredths: 50 is shown as 0.50, as 100 would be as 1.00.
    EXPECT_TRUE(f->cxDBTextEdit6->text().endsWith(QStringLiteral(" (0.50)"))) << f->cxDBTextEdit6->text().toStdString();
    // No budget of that year and no year load: zeros and the blank order.
    EXPECT_EQ(f->cxLabel12->text(),
              QStringLiteral("2. Годовой бюджет времени на учебную, методическую, научную (научно-исследовательскую) и "
                             "воспитательную работы - 0 часов."));
    // This is a separate wording, not the usual one with blanks: there is no comma before "в том
    // числе", and the hours of both kinds are zero. A change to either text needs its own check.
    EXPECT_EQ(f->cxLabel13->text(),
              QStringLiteral("3. Учебная нагрузка, установленная приказом начальника ВУЗа от _. № _ - 0 часов в том числе "
                             "на проведение аудиторных занятий - 0 часов."));
    // No kinds: the five section rows alone.
    EXPECT_EQ(rowText(f, 3, 0, 2), QStringLiteral("1|Учебная работа|0"));
    // Without kinds the sections are single rows: one to four at 3 to 6, the subtotal at 7, the
    // fifth at 8 and the total at 9, so ten rows in all.
    EXPECT_EQ(f->BudgetGrid->Cells(0, 7), QStringLiteral("Итого:"));
    EXPECT_EQ(f->BudgetGrid->Cells(0, 8), QStringLiteral("5"));
    EXPECT_EQ(f->BudgetGrid->Cells(0, 9), QStringLiteral("Всего:"));
    EXPECT_EQ(f->BudgetGrid->RowCount(), 10);
}

TEST_F(IndividualPlanEdit, SaveRewritesTheTasksAndSaveAndContinueReloads)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Полный"));
    TxpIndividualPlanEditForm *f = open(1);
    ASSERT_TRUE(f);
    // The first row goes, one row is added with a task and no term, the
    // third row's mark is set.
    f->tasksGrid->SetFocusedNode(f->tasksGrid->getItem(0));
    // The button removes the focused node, hence the focus set just before. Afterwards the indexes
    // shift: the old second and third tasks are at 0 and 1, and the added row comes in at 2 with
    // number 3.
    f->DeleteButtonClick();
    f->AddButtonClick();
    TcxTreeListNode *added = f->tasksGrid->getItem(2);
    EXPECT_EQ(added->getValue(f->nppcolumn->ItemIndex()).toInt(), 3);
    // The apostrophes and the semicolon would break a statement glued together from the text, so
    // this value shows that the task reaches the table unchanged.
    added->setValue(f->taskcolumn->ItemIndex(), QStringLiteral("Провести занятие с «новым» пособием; 'проверить'"));
    f->tasksGrid->getItem(1)->setValue(f->performedcolumn->ItemIndex(), true);
    // A field of the plan itself, changed along with the tasks, shows that one click saves both.
    f->cxDBTextEdit4->setText(QStringLiteral("7"));
    f->SaveContinueButtonClick();

    // The first task is gone, the old third now has mark 1, and the new row comes last, so key
    // order follows grid order. The new row's missing term is stored as null, not as an empty
    // text.
    EXPECT_EQ(storedTasks(1),
              QStringLiteral("Подготовить и провести показное занятие по общей тактике|%1|1;"
                             "Повысить квалификацию по программе «Педагогика высшей школы»|<null>|1;"
                             "Провести занятие с «новым» пособием; 'проверить'|<null>|0")
                  .arg(scalar(QStringLiteral("SELECT 'ноябрь ' || extract(year FROM begdate) FROM school_year WHERE xp_key = 3"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT protocol_number FROM individual_plans WHERE id = 1")), QStringLiteral("7"));
    // The form stays open, reloaded, with its rights applied again.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(tasks(f).size(), 3);
    // The numbers start from 1 again although the task that had been first was deleted.
    EXPECT_EQ(tasks(f).first().left(2), QStringLiteral("1|"));
    EXPECT_TRUE(f->SaveContinueButton->isVisible());
    EXPECT_TRUE(f->cxDBTextEdit4->isEnabled());
}

TEST_F(IndividualPlanEdit, ARefusedTaskLeavesTheStoredTasks)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Полный"));
    TxpIndividualPlanEditForm *f = open(1);
    ASSERT_TRUE(f);
    const QString before = storedTasks(1);
    f->AddButtonClick();
    // The plan has three stored tasks, so the added row is at index 3.
    f->tasksGrid->getItem(3)->setValue(f->taskcolumn->ItemIndex(), QStringLiteral("Новая задача"));
    // Set up after the form is open, so it meets nothing but the save. It refuses insertions and
    // not deletions: if old rows were removed before the new ones went in, that removal would have
    // to be undone too for the stored text to match.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("individual_plan_tasks"), QStringLiteral("INSERT"),
                                        QStringLiteral("задачи не принимаются"));
    // Called directly, not through a button, so that the exception reaches the test.
    EXPECT_ANY_THROW(f->SaveTasks());
    EXPECT_EQ(storedTasks(1), before);
}

TEST_F(IndividualPlanEdit, TheTasksKeepTheirModeThroughASave)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Полный"));
    // Gives the three tasks modes 2, 3 and 4 by key order. As the values differ, a save that
    // swapped modes between tasks, or gave them one common value, would show.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE individual_plan_tasks t SET mode = n.k FROM (SELECT id, row_number() OVER "
                                          "(ORDER BY id) + 1 AS k FROM individual_plan_tasks WHERE ip_id = 1) n WHERE t.id = n.id")),
              QString());
    const QString modes = QStringLiteral("SELECT string_agg(concat_ws('|', task, coalesce(mode::text, '<null>')), ';' ORDER BY id) "
                                         "FROM individual_plan_tasks WHERE ip_id = 1");
    const QString before = scalar(modes);
    // With no null among the old tasks, the single '<null>' expected at the end can belong to the
    // new one alone.
    ASSERT_FALSE(before.contains(QStringLiteral("<null>")));
    TxpIndividualPlanEditForm *f = open(1);
    ASSERT_TRUE(f);
    f->AddButtonClick();
    f->tasksGrid->getItem(3)->setValue(f->taskcolumn->ItemIndex(), QStringLiteral("Новая задача"));
    f->SaveTasks();
    // The old tasks keep text, mode and order; a task added in the grid has no mode to carry over
    // and gets null.
    EXPECT_EQ(scalar(modes), before + QStringLiteral(";Новая задача|<null>"));
}

TEST_F(IndividualPlanEdit, TheFlagsMoveTheStatusOneStepAtATime)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Полный"));
    TxpIndividualPlanEditForm *f = open(1);
    ASSERT_TRUE(f);
    // Reads the form's current record, not the database, so a click's effect is seen before any
    // save.
    auto status = [f] { return f->Table->FieldByName(QStringLiteral("status"))->AsString(); };
    auto field = [f](const char *Name) { return f->Table->FieldByName(QString::fromLatin1(Name))->AsInteger(); };
    const QString adminName = scalar(QStringLiteral(
        "SELECT xp_format_fio(LastName, FirstName, Patronymic, 0) FROM people WHERE mid = 1"));
    ASSERT_TRUE(f->cbAppr->isEnabled());
    EXPECT_FALSE(f->cbPerf->isEnabled());
    // One click changes three things together: the status, the approver's key and the name shown
    // beside the flag. The second click below has to take back all three.
    f->cbAppr->click();
    EXPECT_EQ(status(), QStringLiteral("Утвержден"));
    EXPECT_EQ(field("approved_mid"), Admin);
    EXPECT_EQ(f->edtAppr->text(), adminName);
    // Only the next show enables "Выполнен".
    EXPECT_FALSE(f->cbPerf->isEnabled());
    f->cbAppr->click();
    EXPECT_EQ(status(), QStringLiteral("Новый"));
    EXPECT_EQ(field("approved_mid"), 0);
    EXPECT_EQ(f->edtAppr->text(), QString());
    EXPECT_FALSE(f->cbPerf->isEnabled());

    f->cbAppr->click();
    // The next flag opens when the plan is saved and the rights are applied again, not at the
    // click itself. The same goes for the later step: "Выполнен" has to be saved before cbVer can
    // be used.
    f->SaveContinueButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', status, approved, approved_mid) FROM individual_plans WHERE id = 1")),
              QStringLiteral("Утвержден|1|1"));
    ASSERT_TRUE(f->cbPerf->isEnabled());
    f->cbPerf->click();
    EXPECT_EQ(status(), QStringLiteral("Выполнен"));
    // A later step locks the one before it, so approval cannot be withdrawn from under a performed
    // plan. Going back therefore runs in reverse order: first "Выполнен" is taken off, then the
    // approval. "Проверен" locks cbPerf in the same way below.
    EXPECT_FALSE(f->cbAppr->isEnabled());
    f->cbPerf->click();
    EXPECT_EQ(status(), QStringLiteral("Утвержден"));
    f->cbPerf->click();
    f->SaveContinueButtonClick();
    ASSERT_TRUE(f->cbVer->isEnabled());
    f->cbVer->click();
    EXPECT_EQ(status(), QStringLiteral("Проверен"));
    EXPECT_EQ(field("verified_mid"), Admin);
    EXPECT_EQ(f->edtVer->text(), adminName);
    EXPECT_FALSE(f->cbPerf->isEnabled());
    f->cbVer->click();
    EXPECT_EQ(status(), QStringLiteral("Выполнен"));
    EXPECT_EQ(field("verified_mid"), 0);

    // Outside editing the approval click is ignored: the approver's name stays.
    f->Table->Cancel();
    // A name that no click would write, so if the handler did act, the text would change or be
    // cleared.
    f->edtAppr->setText(QStringLiteral("прежний"));
    f->cbApprClick();
    EXPECT_EQ(f->edtAppr->text(), QStringLiteral("прежний"));
}

// One row of the rights table: four levels in the order rights() takes them, the user and plan
// they are tried on, and the expected outcome. Meeting covers the four protocol and date widgets
// together, the next three are the status flags, and PagesEditable stands for PlanLevel 2 with an
// editable task grid.
struct RightsCase
{
    const char *Name;
    const char *Own, *Admins, *Department, *Check;
    qint32 User;
    qint32 Plan;
    bool Meeting, Approve, Perform, Verify, PagesEditable;
};

TEST_F(IndividualPlanEdit, TheRightsSetWhatMayBeChanged)
{
    // Two rules show when rows are compared. Perform follows the level and the plan's status, not
    // whose plan it is: with the own right, Ivanova may use it on Lebedev's plan while the pages
    // stay locked. Approve needs the administrator and the checking level together, as the checker
    // alone does not get it. On the verified plan 3 even both leave just the verification flag
    // open.
    const RightsCase cases[] = {
        // Checking only, another teacher's approved plan.
        {"checker", "Нет", "Нет", "Нет", "Полный", Admin, 2, true, false, false, false, false},
        // The plan's own teacher: "Выполнен" only, the pages editable.
        {"own teacher", "Полный", "Нет", "Нет", "Нет", Lebedev, 2, false, false, true, false, true},
        {"own right, another's plan", "Полный", "Нет", "Нет", "Нет", Ivanova, 2, false, false, true, false, false},
        {"division, a colleague", "Нет", "Нет", "Полный", "Нет", Ivanova, 2, false, false, true, false, true},
        {"division, another division", "Нет", "Нет", "Полный", "Нет", Admin, 2, false, false, true, false, false},
        {"administrator who checks", "Нет", "Полный", "Нет", "Полный", Admin, 2, true, true, true, false, true},
        {"administrator who checks, verified plan", "Нет", "Полный", "Нет", "Полный", Admin, 3, true, false, false, true,
         true},
        {"reading only", "Чтение", "Чтение", "Чтение", "Чтение", Admin, 1, false, false, false, false, false},
    };
    for (const RightsCase &c : cases) {
        SCOPED_TRACE(c.Name);
        rights(QString::fromUtf8(c.Own), QString::fromUtf8(c.Admins), QString::fromUtf8(c.Department),
               QString::fromUtf8(c.Check));
        // The user is switched before the form opens, because the plan's teacher and division are
        // weighed against this key when the rights are applied.
        xpApp().GetUserInfo()->Mid = c.User;
        TxpIndividualPlanEditForm *f = open(c.Plan);
        ASSERT_TRUE(f);
        for (QWidget *w : std::initializer_list<QWidget *>{f->cxDBCheckBox1, f->cxDBTextEdit4, f->cxDBDateEdit1,
                                                           f->cxDBDateEdit2})
            EXPECT_EQ(w->isEnabled(), c.Meeting) << w->objectName().toStdString();
        EXPECT_EQ(f->cbAppr->isEnabled(), c.Approve);
        EXPECT_EQ(f->cbPerf->isEnabled(), c.Perform);
        EXPECT_EQ(f->cbVer->isEnabled(), c.Verify);
        EXPECT_EQ(f->PlanLevel == 2, c.PagesEditable);
        EXPECT_EQ(f->AddButton->isEnabled(), c.PagesEditable);
        EXPECT_EQ(f->tasksGrid->OptionsData().contains(TcxTreeDataOption::tlEditing), c.PagesEditable);
        // The pages themselves stay, to be read.
        EXPECT_TRUE(f->TasksPage->isEnabled());
        EXPECT_TRUE(f->tasksGrid->isEnabled());
        // Lets the form go before the next case changes the levels and the user, so each case
        // starts with a newly opened one.
        m_ref.reset();
    }
}

TEST_F(IndividualPlanEdit, ViewOnlyPagesKeepTheirContainersAndGrids)
{
    rights(QStringLiteral("Чтение"), QStringLiteral("Нет"), QStringLiteral("Нет"), QStringLiteral("Нет"));
    // The form is created here without open(), because the test first adds its own widgets and
    // then calls DisableSectionPages by itself.
    m_ref = CreateEditForm(QStringLiteral("individual_plans"), QStringLiteral("id"), nullptr, QString(), 1);
    auto *f = qobject_cast<TxpIndividualPlanEditForm *>(m_ref.get());
    ASSERT_TRUE(f);
    // A panel with an edit, a scroll box with an edit and a page control
    // with an edit on its page, on a section page.
    auto *panel = new QFrame(f->TabSheet1);
    auto *inPanel = new QLineEdit(panel);
    auto *scroll = new QScrollArea(f->TabSheet1);
    auto *inScroll = new QLineEdit;
    // setWidget, like addTab below, makes the container the owner, which is why inScroll and sheet
    // are created without a parent.
    scroll->setWidget(inScroll);
    auto *pages = new QTabWidget(f->TabSheet1);
    auto *sheet = new QWidget;
    auto *onSheet = new QLineEdit(sheet);
    pages->addTab(sheet, QStringLiteral("Лист"));
    auto *mainEdit = new QLineEdit(f->MainPage);
    // Editing is switched on first, so that its absence at the end is the work of the call under
    // test and not the grid's initial state.
    f->BudgetGrid->setOptions(f->BudgetGrid->Options().include(TGridOption::goEditing));
    f->DisableSectionPages();
    // A panel may be disabled whole, and Qt then disables its children as well. The scroll box and
    // the page control must not be: a disabled parent could no longer be scrolled or have its
    // pages turned, so there the call has to go down and disable the edits one by one.
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(inPanel->isEnabled());
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_FALSE(inScroll->isEnabled());
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_TRUE(sheet->isEnabled());
    EXPECT_FALSE(onSheet->isEnabled());
    // The main page lies outside the section pages, so its edit is left alone.
    EXPECT_TRUE(mainEdit->isEnabled());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    EXPECT_TRUE(f->BudgetGrid->isEnabled());
    EXPECT_FALSE(f->BudgetGrid->Options().contains(TGridOption::goEditing));
}

TEST_F(IndividualPlanEdit, AShowWithFullRightsGivesThePagesBack)
{
    rights(QStringLiteral("Чтение"), QStringLiteral("Нет"), QStringLiteral("Нет"), QStringLiteral("Нет"));
    TxpIndividualPlanEditForm *f = open(1);
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->AddButton->isEnabled());
    ASSERT_FALSE(f->MethodGrid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    rights(QStringLiteral("Нет"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Нет"));
    // A changed level is not noticed by an open form; the show handler has to read it again. It
    // must also switch on what an earlier show switched off, or a form shown once for reading
    // would stay locked.
    f->OnDoShow();
    EXPECT_TRUE(f->AddButton->isEnabled());
    EXPECT_TRUE(f->MethodGrid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    EXPECT_TRUE(f->tasksGrid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    // The task grid has two editing switches, tlEditing and goEditing, and both have to come back.
    EXPECT_TRUE(f->tasksGrid->Options().contains(TGridOption::goEditing));
}

TEST_F(IndividualPlanEdit, APlanNotEditableIsReadOnlyWithoutSaveButtons)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Полный"));
    // Every level is full, so the read-only state can come from the false argument alone.
    TxpIndividualPlanEditForm *f = open(1, false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Table->ReadOnly);
    EXPECT_NE(f->Table->State(), dsEdit);
    EXPECT_FALSE(f->SaveButton->isVisible());
    EXPECT_FALSE(f->SaveContinueButton->isVisible());
    // Hiding is not enough: a hidden button still answers click() from code, while a disabled one
    // does not.
    EXPECT_FALSE(f->SaveButton->isEnabled());
    EXPECT_FALSE(f->SaveContinueButton->isEnabled());
}

TEST_F(IndividualPlanEdit, HoursWordAndInstitutionWord)
{
    // The last two digits are looked at first: 11 to 14 give "часов", so 111 does too. Otherwise
    // the last digit decides: 1 gives "час", 2 to 4 "часа", the rest "часов"; thus 1524 goes by
    // its 4. The sign does not count, as -3 gives "часа".
    const std::pair<qint64, const char *> hours[] = {{1, "час"},     {2, "часа"},   {5, "часов"},
                                                     {11, "часов"},  {12, "часов"}, {21, "час"},
                                                     {22, "часа"},   {111, "часов"}, {1524, "часа"},
                                                     {0, "часов"},   {-3, "часа"},  {14, "часов"}};
    for (const auto &[n, word] : hours)
        EXPECT_EQ(HoursWord(n), QString::fromUtf8(word)) << n;
    // The numbers 0 to 4 have a word, and 5 and -1 try both ends just outside them: the answer is
    // an empty text.
    const std::pair<int, const char *> kinds[] = {{0, "ВУЗа"},         {1, "организации ДПО"}, {2, "филиала ВУЗа"},
                                                  {3, "ВУЗа"},         {4, "филиала ВУЗа"},    {5, ""},
                                                  {-1, ""}};
    for (const auto &[kind, word] : kinds)
        EXPECT_EQ(PlanInstitutionWord(kind), QString::fromUtf8(word)) << kind;
}

TEST_F(IndividualPlanEdit, TheSentencesFollowTheBudgetAndTheYearLoad)
{
    // The values all differ, so two hours swapped between sentences would be noticed.
    TIndividualPlanBudget b;
    b[TIndividualPlanBudget::Total] = 1500;
    b[TIndividualPlanBudget::Study] = 700;
    b[TIndividualPlanBudget::Methodical] = 200;
    b[TIndividualPlanBudget::Science] = 100;
    b[TIndividualPlanBudget::Tutor] = 50;
    b[TIndividualPlanBudget::Lecture] = 400;
    b[TIndividualPlanBudget::Other] = 21;
    // Selects the institution's word, here "организации ДПО" in the third sentence.
    xpApp().SchoolType = 1;
    // The hours come from b, but the order's number and date come from the database, from the load
    // of plan 1's year, so the two sources meet in one sentence.
    const QStringList lines = BuildPlanBudgetLines(1, b);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("1. Годовой бюджет служебного (рабочего) времени - 1500 часов."));
    // 1050 is 700 + 200 + 100 + 50. The 400 lecture hours are not added, as they are already part
    // of the 700.
    EXPECT_EQ(lines[1], QStringLiteral("2. Годовой бюджет времени на учебную, методическую, научную "
                                       "(научно-исследовательскую) и воспитательную работы - 1050 часов."));
    EXPECT_EQ(lines[2], QStringLiteral("3. Учебная нагрузка, установленная приказом начальника организации ДПО от %1. "
                                       "№ 112 - 700 часов, в том числе на проведение аудиторных занятий - 400 часов.")
                            .arg(scalar(QStringLiteral("SELECT datetostr(orderdate, 0) FROM year_load WHERE school_year = 3"))));
    EXPECT_EQ(lines[3], QStringLiteral("4. Время на профессионально-должностную подготовку и другие виды деятельности - "
                                       "21 час."));
    // The teacher's budget of the plan's year, of whatever status; none gives zeros.
    scalar(QStringLiteral("UPDATE budget_cathedra SET status = 0 WHERE cathedra = 1 AND school_year = 3"));
    const TIndividualPlanBudget stored = LoadTeacherBudget(2);
    // The first value is the total of the others except the third: 650 + 250 + 300 + 100 + 224 =
    // 1524, with 380 left outside the sum.
    EXPECT_EQ(stored.Values, (std::array<qint32, 7>{1524, 650, 380, 250, 300, 100, 224}));
    scalar(QStringLiteral("DELETE FROM teacher_budget WHERE mid = 9"));
    EXPECT_EQ(LoadTeacherBudget(2).Values, (std::array<qint32, 7>{}));
}

TEST_F(IndividualPlanEdit, TheBudgetFunctionFillsOneRowPerSectionAndKind)
{
    // Plan 3: a kind planned by discipline with two disciplines, a withdrawn
    // kind without hours (left out) and one with hours (kept).
    scalar(QStringLiteral(
        "INSERT INTO individual_plan_budget (ip_id, meth_id, cid, plan_1, fact_1, plan_2, fact_2) "
        "SELECT 3, kid, 5, 10, 1, 20, NULL FROM methodical_work_kinds WHERE kind_name = 'Прием экзаменов';"
        "INSERT INTO individual_plan_budget (ip_id, meth_id, plan_1) "
        "SELECT 3, kid, 0 FROM methodical_work_kinds WHERE kind_name = 'Руководство курсовыми работами (прежний порядок)'"));
    // Writes each row of tmp_budget as one colon-separated group, sections before their kinds. An
    // empty parent becomes '-', which marks a section row; as an empty field it would be hard to
    // see.
    const QString rows = QStringLiteral(
        "SELECT string_agg(concat_ws(':', sort1, coalesce(nullif(parent, ''), '-'), id, plan_1, fact_1, plan_2, fact_2, "
        "s_plan, s_fact, count), ' ' ORDER BY sort1, sort2) FROM tmp_budget");
    const QString exams = scalar(QStringLiteral("SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Прием экзаменов'"));
    const QString tutor =
        scalar(QStringLiteral("SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Проведение воспитательного мероприятия'"));
    const QString prof = scalar(QStringLiteral("SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Командирская подготовка'"));
    // The exams row joins both disciplines: the inserted 10, 1, 20 and null come on top of 24, 24,
    // 30 and 30, giving 34, 25, 50 and 30, so a null counts as zero. The sums are 34 + 50 = 84 and
    // 25 + 30 = 55. A section's last number counts itself with its kinds, so sections 2 and 3,
    // which have none, still get a row of zeros with 1.
    const QString expected = QStringLiteral("1:-:0:34:25:50:30:84:55:2 1:1:%1:34:25:50:30:84:55:1 "
                                            "2:-:0:0:0:0:0:0:0:1 3:-:0:0:0:0:0:0:0:1 "
                                            "4:-:0:60:60:60:60:120:120:2 4:4:%2:60:60:60:60:120:120:1 "
                                            "5:-:0:90:90:90:90:180:180:2 5:5:%3:90:90:90:90:180:180:1")
                                 .arg(exams, tutor, prof);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT qdm_fill_ind_budget(3); ") + rows), expected);
    // A second call on the connection replaces the rows.
    EXPECT_EQ(db().scalar(QStringLiteral("UPDATE individual_plan_budget SET plan_1 = 100 WHERE ip_id = 3 AND cid = 5; "
                                         "SELECT qdm_fill_ind_budget(3); SELECT count(*) FROM tmp_budget")),
              QStringLiteral("8"));
    // Raising one discipline from 10 to 100 adds 90: the section's plan goes from 34 to 124 and
    // the yearly sum from 84 to 174. Had the old rows stayed beside the new ones, there would be
    // sixteen and not eight.
    EXPECT_TRUE(db().scalar(rows).startsWith(QStringLiteral("1:-:0:124:25:50:30:174:55:2 ")));
    // A withdrawn kind with hours stays.
    scalar(QStringLiteral("UPDATE individual_plan_budget SET plan_1 = 6 WHERE ip_id = 3 AND meth_id = "
                          "(SELECT kid FROM methodical_work_kinds WHERE kind_name = 'Руководство курсовыми работами "
                          "(прежний порядок)')"));
    // Six hours are enough to bring the withdrawn kind in: 124 becomes 130, 174 becomes 180, and
    // the section's count rises from 2 to 3.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT qdm_fill_ind_budget(3); ") + rows)
                    .startsWith(QStringLiteral("1:-:0:130:25:50:30:180:55:3 ")));
}

TEST_F(IndividualPlanEdit, TheBudgetTableWithoutAFifthSectionKeepsASpareRow)
{
    rights(QStringLiteral("Полный"), QStringLiteral("Полный"), QStringLiteral("Нет"), QStringLiteral("Нет"));
    TxpIndividualPlanEditForm *f = open(2);
    ASSERT_TRUE(f);
    // Each case hands the table writer a made-up result set written as SQL, so section layouts can
    // be tried that the stored plans do not offer. SubTotal is -1 where no "Итого:" row is
    // written. RowCount is Total plus 2, because one empty row follows the total.
    const struct
    {
        const char *Rows;
        int SubTotal, Total, RowCount;
    } cases[] = {
        // No sections at all: the header, "Всего:" with zeros and an empty row.
        {"SELECT 1 AS id, 'x'::text AS parent WHERE false", -1, 3, 5},
        // Sections 1 and 2 only.
        {"SELECT * FROM (VALUES (0, '', 'Учебная работа', 1, 2, 3, 4, 4, 6, 2, 1, 0), (7, '1', 'Лекции', 1, 2, 3, 4, 4, 6, 1, 1, 1), "
         "(0, '', 'Методическая работа', 5, 0, 0, 0, 5, 0, 1, 2, 0)) v(id, parent, name, plan_1, fact_1, plan_2, fact_2, "
         "s_plan, s_fact, count, num, sort2)",
         -1, 6, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Rows);
        std::unique_ptr<TqdmQuery> rows = dm().CreateDataSetFromSQL(QString::fromUtf8(c.Rows));
        // The same grid is written again in each case, over the larger table from the opening, so
        // text left from an earlier table would show up in the spare row.
        f->WriteBudgetTable(*rows);
        EXPECT_EQ(f->SubTotalRow, c.SubTotal);
        EXPECT_EQ(f->TotalRow, c.Total);
        EXPECT_EQ(f->BudgetGrid->RowCount(), c.RowCount);
        EXPECT_EQ(f->BudgetGrid->Cells(0, c.Total), QStringLiteral("Всего:"));
        EXPECT_EQ(f->BudgetGrid->Cells(1, c.RowCount - 1), QString());
    }
    // Reads the grid as the last case left it, so the order of the cases matters. The total equals
    // the single kind row, 1, 2, 3, 4, 4 and 6; the 5 planned hours of section 2, which stand in a
    // section row without kinds, are not added.
    EXPECT_EQ(rowText(f, 6, 0, 8), QStringLiteral("Всего:||1|2|3|4|4|6|0"));
    EXPECT_EQ(f->BudgetGrid->Cells(0, 5), QStringLiteral("2"));
    EXPECT_EQ(f->BudgetGrid->Cells(9, 4), QStringLiteral("3"));

    // Only digits and backspace pass the key filter.
    const std::pair<const char *, const char *> keys[] = {{"7", "7"}, {"0", "0"}, {"\b", "\b"}, {"a", ""}, {"-", ""},
                                                          {",", ""},  {" ", ""}};
    // PressKey returns what the filter let through, so an empty text means the key was dropped.
    // Without minus and comma, just whole hours from zero up can be typed.
    for (const auto &[key, passed] : keys)
        EXPECT_EQ(f->BudgetGrid->PressKey(QString::fromUtf8(key)), QString::fromUtf8(passed)) << key;
    // Starts as false, so the true below has to be set by the handler. The cell tried is in the
    // header, which may be selected as well.
    bool select = false;
    f->BudgetGridSelectCell(0, 0, select);
    EXPECT_TRUE(select);
    // The header rows take the border colour, the kinds' hour cells white,
    // every other cell the menu colour.
    const std::tuple<int, int, qint32> colours[] = {{0, 0, qint32(0x8000000Au)}, {5, 2, qint32(0x8000000Au)},
                                                    {1, 4, 0x00FFFFFF},         {5, 4, 0x00FFFFFF},
                                                    {6, 4, qint32(0x80000004u)}, {0, 4, qint32(0x80000004u)},
                                                    {2, 3, qint32(0x80000004u)}, {2, 6, qint32(0x80000004u)}};
    // The cases sit on the edges of the white area: in kind row 4, columns 1 and 5 are inside it,
    // 0 and 6 outside. Column 2 is tried again in section row 3 and total row 6, where it keeps
    // the menu colour.
    for (const auto &[col, row, colour] : colours)
        EXPECT_EQ(f->BudgetCellColor(col, row), colour) << col << "," << row;
    // A drawn kind cell is white.
    f->PageControl->setCurrentWidget(f->BudgetPage);
    // The grid is on a page that has to be current, large enough and laid out before it is drawn;
    // processEvents lets the pending layout run, so that row 4 has a real place in the view.
    f->resize(1200, 700);
    QApplication::processEvents();
    const QImage image = f->BudgetGrid->viewport()->grab().toImage();
    const QRect cell = f->BudgetGrid->CellRect(4, 4);
    // An empty rectangle would mean that the cell is out of view, and the pixel below would then
    // belong to something else.
    ASSERT_FALSE(cell.isEmpty());
    // Two pixels in from the corner, to stay off the grid line and clear of the cell's text.
    EXPECT_EQ(image.pixelColor(cell.left() + 2, cell.top() + 2), QColor(Qt::white));
}

} // namespace
