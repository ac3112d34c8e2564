// The cathedras' teaching-load list on the demo institution: its filters,
// its query, the building of a year's budgets and the deletion of a budget
// with its detail rows.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "CathedraBudgetLookFormUnit.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "TableEvents.h"
#include "xpGridEhDataSourseUnit.h"

#include <QPushButton>
#include <QTest>

#include <memory>

// Drives the list form created from the module's own registry and checks it from two sides: the
// query that GetSQL builds from the filter boxes, and the rows the grid holds in memory. The
// fixture installs the access service and registers the module, then open() creates the form,
// which m_form owns. The helpers turn query results and grid rows into texts or key lists that can
// be compared directly. The later tests press the build and delete buttons and compare the tables
// with the list afterwards, since both have to change together.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

QStringList items(const QComboBox *Box)
{
    QStringList out;
    for (int i = 0; i < Box->count(); ++i)
        out << Box->itemText(i);
    return out;
}

class CathedraBudgetLook : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerMethodicalWorkModule(m_registry);
    }
    void TearDown() override
    {
        // The form is destroyed before the access service is withdrawn and the database is closed.
        m_form.reset();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Calling it again replaces the earlier form, so pointers from a previous call are dead
    // afterwards. Returns null when the form is not registered or is of another class; callers
    // assert on that.
    TCathedraBudgetLookForm *open()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("CreateCathedraBudgetLookForm");
        r.AccessGroup = QStringLiteral("Режимы");
        r.AccessSection = QStringLiteral("Учебная нагрузка по кафедрам");
        const xp::TFormEntry *entry = m_registry.FindForm(r.Name);
        if (!entry)
            return nullptr;
        m_form.reset(qobject_cast<TCathedraBudgetLookForm *>(entry->Create(r)));
        if (m_form)
            m_form->show();
        return m_form.get();
    }
    // The keys the list's query gives, in its order.
    QString listed()
    {
        QString sql;
        m_form->GetSQL(sql);
        // The query is wrapped as a subselect, so GetSQL has to give a single select without a
        // closing semicolon. The aggregate has no order of its own and takes the keys as the
        // list's query delivers them.
        return scalar(QStringLiteral("select string_agg(id::text, ',') from (%1) t").arg(sql));
    }
    QString budgets(const QString &Where)
    {
        // One budget reads "cathedra:level:status:staff", as in "2:1:0:5". concat_ws skips nulls,
        // so a missing value shortens the text instead of leaving a gap.
        return scalar(QStringLiteral("select string_agg(concat_ws(':', idcathedra, ideducationlevel, status, staff_count), "
                                     "',' order by idcathedra) from cathedra_budget where %1")
                          .arg(Where));
    }

    // The list's rows as the grid holds them.
    QList<qint64> rows()
    {
        QList<qint64> out;
        // Read from the grid's memory and not from the database, so a list that was not reloaded
        // after a change is noticed.
        const xp::MemTable *t = m_form->DataSource()->MemTable();
        const int key = t->indexOfField(QStringLiteral("id"));
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->value(r, key).toLongLong();
        return out;
    }
    QList<qint64> keysOfYear()
    {
        QList<qint64> out;
        // The expected order of the list: by the cathedra's name, not by key. Empty parts are
        // skipped, because a year without budgets would otherwise yield one key of 0.
        for (const QString &k :
             scalar(QStringLiteral("select string_agg(b.id::text, ',' order by cs.cathedra) from cathedra_budget b "
                                   "join cathedras cs on cs.idcathedra=b.idcathedra where b.school_year = 3"))
                 .split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << k.toLongLong();
        return out;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::unique_ptr<TCathedraBudgetLookForm> m_form;
};

TEST_F(CathedraBudgetLook, TheListShowsItsCaptionTableFiltersAndColumns)
{
    TCathedraBudgetLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Учебная нагрузка по кафедрам"));
    EXPECT_EQ(f->TableName(), QStringLiteral("cathedra_budget"));
    EXPECT_EQ(f->KeyField(), QStringLiteral("id"));
    // A year is always selected, there is no entry for all years; the level and the cathedra may
    // stay open.
    EXPECT_FALSE(items(f->cbYear).contains(QStringLiteral("Все")));
    EXPECT_EQ(GetSelectedKey(f->cbYear, 0), 3);
    EXPECT_EQ(items(f->cbLevel), (QStringList{"Все", "ВО", "СПО", "ДПО"}));
    EXPECT_EQ(f->cbLevel->currentIndex(), 0);
    ASSERT_GT(f->cbCathedra->count(), 1);
    EXPECT_EQ(f->cbCathedra->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f->cbCathedra->currentIndex(), 0);
    EXPECT_FALSE(items(f->cbCathedra).contains(QStringLiteral("Кафедра радиосвязи")));
    EXPECT_FALSE(f->AddButton->isVisible());
    EXPECT_FALSE(f->CloneButton->isVisible());

    QString sql;
    f->GetSQL(sql);
    // A view made from the query gives its column titles in their order without reading a row. The
    // condition attnum > 0 leaves out the system columns. The view has to be created first, and
    // the result is that of the second statement.
    const QString titles = scalar(
        QStringLiteral("create temp view budget_list as %1; select string_agg(attname, '|' order by attnum) from pg_attribute "
                       "where attrelid = 'budget_list'::regclass and attnum > 0")
            .arg(sql));
    EXPECT_EQ(titles, QStringLiteral("id|Уч. год|Кафедра|Объем на период|Кол-во сотрудников|Бюджет на год|Уровень|Статус"));
    // The demo budget: its year's total of the stored rows, a project.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', \"Бюджет на год\", \"Уровень\", \"Статус\") from (%1) t").arg(sql)),
              QStringLiteral("120|ВО|проект"));
}

TEST_F(CathedraBudgetLook, TheQueryKeepsTheYearAndTheChosenLevelAndCathedra)
{
    TCathedraBudgetLookForm *f = open();
    ASSERT_TRUE(f);
    // A humanities budget of another level, a tactics budget of the year before.
    ASSERT_EQ(scalar(QStringLiteral(
                  "with i as (insert into cathedra_budget (status, school_year, idcathedra, ideducationlevel) values (1, 3, 2, 2), "
                  "(null, 2, 1, 1) returning id) select count(*) from i")),
              QStringLiteral("2"));
    const QString humanities = scalar(QStringLiteral("select id from cathedra_budget where idcathedra = 2"));
    struct Case
    {
        qint64 Level, Cathedra;
        QString Keys;
    };
    // Key 0 stands for "Все". The first case expects the newer budget before budget 1, so an order
    // by key would fail.
    const Case cases[] = {{0, 0, humanities + QStringLiteral(",1")}, {1, 0, QStringLiteral("1")}, {0, 2, humanities}};
    for (const Case &c : cases) {
        // Both boxes are set on each pass, so no filter of the previous case remains. GetSQL reads
        // them when it is called; the list need not be refreshed in between.
        SelectComboByKey(f->cbLevel, c.Level);
        SelectComboByKey(f->cbCathedra, c.Cathedra);
        EXPECT_EQ(listed(), c.Keys) << c.Level << " " << c.Cathedra;
    }
}

TEST_F(CathedraBudgetLook, BuildingIsEnabledOnlyWithFullRights)
{
    struct Case
    {
        QString Level;
        bool Enabled;
    };
    for (const Case &c : {Case{QStringLiteral("Полный"), true}, Case{QStringLiteral("Чтение"), false},
                          Case{QStringLiteral("Нет"), false}}) {
        // Entered before open(), so that each new form starts with the level under test.
        m_access.Levels.insert(QStringLiteral("Учебная нагрузка по кафедрам"), c.Level);
        TCathedraBudgetLookForm *f = open();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->BuildButton->isEnabled(), c.Enabled) << qPrintable(c.Level);
    }
    // Confirms that the answer came from this section; a button enabled without asking would pass
    // the first case as well.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Учебная нагрузка по кафедрам")));
}

TEST_F(CathedraBudgetLook, BuildingAddsTheMissingCathedrasOfTheYearOnly)
{
    TCathedraBudgetLookForm *f = open();
    ASSERT_TRUE(f);
    // The starting point: the list already matches the database before anything is built.
    EXPECT_EQ(rows(), keysOfYear());
    // Plan rows of a higher level do not give the tactics cathedra a second budget.
    SelectComboByKey(f->cbLevel, 0);
    QTest::mouseClick(f->BuildButton, Qt::LeftButton);
    // Only personnel entries with a positive mid count as staff.
    const QString staff2 = scalar(QStringLiteral("select count(*) from cathedra_personnel where cid=2 and mid>0"));
    const QString staff4 = scalar(QStringLiteral("select count(*) from cathedra_personnel where cid=4 and mid>0"));
    // The budget of cathedra 1 stays the only one it has; 2 and 4 get new ones of level 1 with
    // status 0 and their number of staff.
    EXPECT_EQ(budgets(QStringLiteral("school_year = 3")),
              QStringLiteral("1:1:0:%1,2:1:0:%2,4:1:0:%3")
                  .arg(scalar(QStringLiteral("select count(*) from cathedra_personnel where cid=1 and mid>0")), staff2, staff4));
    // The list shows them at once.
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(rows(), keysOfYear());
    // Once more: nothing new.
    QTest::mouseClick(f->BuildButton, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget where school_year = 3")), QStringLiteral("3"));
}

TEST_F(CathedraBudgetLook, BuildingForOneCathedraAndLevel)
{
    TCathedraBudgetLookForm *f = open();
    ASSERT_TRUE(f);
    SelectComboByKey(f->cbCathedra, 2);
    SelectComboByKey(f->cbLevel, 2);
    QTest::mouseClick(f->BuildButton, Qt::LeftButton);
    // The budgets are ordered by cathedra, so everything after the first comma is what was added
    // to that of cathedra 1. Level 2 adds nothing for cathedra 2.
    EXPECT_EQ(budgets(QStringLiteral("school_year = 3")).section(QLatin1Char(','), 1), QString());
    SelectComboByKey(f->cbLevel, 1);
    QTest::mouseClick(f->BuildButton, Qt::LeftButton);
    // With level 1 cathedra 2 gets its budget. Cathedra 4, which an unfiltered build would add,
    // stays out because of the cathedra filter.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(idcathedra::text, ',' order by idcathedra) from cathedra_budget "
                                    "where school_year = 3")),
              QStringLiteral("1,2"));
}

TEST_F(CathedraBudgetLook, TheRulesDeleteTheDetailRowsAfterTheBudget)
{
    // The rules are created without a form, by table name alone.
    std::unique_ptr<TxpTableEvents> r = CreateTableEventsFor(nullptr, QStringLiteral("cathedra_budget"), QString(), QString());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetKeyField(), QStringLiteral("id"));
    // The statement ends with a separator, so others can follow it in the same text.
    EXPECT_EQ(r->DeleteSQLAfter(7), QStringLiteral("delete from cathedra_budget_detail where budget=7; "));
}

// The list's delete takes the budget's detail rows with it, all or nothing.
TEST_F(CathedraBudgetLook, DeletingABudgetInTheListTakesItsDetailRowsInOneTransaction)
{
    // Taken from the detail table, so the chosen budget is known to have rows that must go with
    // it.
    const QString budget = scalar(QStringLiteral("select min(budget) from cathedra_budget_detail"));
    ASSERT_FALSE(budget.isEmpty());
    ASSERT_NE(scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=%1").arg(budget)),
              QStringLiteral("0"));
    // The rows of the other budgets, which have to be the only ones left at the end.
    const QString others = scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget<>%1").arg(budget));
    // The base delete (a user without the right to clear the database).
    m_access.Levels.insert(QStringLiteral("Очистка БД"), QStringLiteral("Чтение"));
    TCathedraBudgetLookForm *f = open();
    ASSERT_TRUE(f);
    // A refused detail delete leaves the budget too.
    scalar(QStringLiteral("create function refuse_detail_delete() returns trigger language plpgsql as "
                          "$$begin raise exception 'refused'; end$$; "
                          "create trigger refuse_detail_delete before delete on cathedra_budget_detail "
                          "for each statement execute function refuse_detail_delete(); select 1"));
    {
        f->DataSource()->LocateID(budget.toInt());
        // The delete button works on the current record; if the budget were not found, another one
        // would be deleted.
        ASSERT_EQ(f->DataSource()->CurrentID(), budget.toInt());
        xp::testing::ModalDriver d;
        // The busy windows are let pass, so that the planned "Да" goes to the question.
        d.passBusyWindows();
        d.press(QStringLiteral("Да"));
        f->DeleteButton->click();
        EXPECT_EQ(d.pending(), 0);
        ASSERT_FALSE(d.seen().isEmpty());
        EXPECT_EQ(d.seen().first().text, QStringLiteral("Удалить запись?"));
    }
    // The detail rows are deleted after the budget, so the budget's own delete had already run
    // when the trigger raised its error. It can only still be there because both were rolled back
    // together.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget where id=%1").arg(budget)), QStringLiteral("1"));
    EXPECT_NE(scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=%1").arg(budget)),
              QStringLiteral("0"));
    // With the trigger gone the same delete has to succeed, which shows that the refusal left
    // nothing blocking behind.
    scalar(QStringLiteral("drop trigger refuse_detail_delete on cathedra_budget_detail; select 1"));
    {
        // Located again, as the refused delete may have moved the current record.
        f->DataSource()->LocateID(budget.toInt());
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.press(QStringLiteral("Да"));
        f->DeleteButton->click();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget where id=%1").arg(budget)), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=%1").arg(budget)),
              QStringLiteral("0"));
    // The whole table now holds just the other budgets' rows: none of them was taken along.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget_detail")), others);
    EXPECT_FALSE(rows().contains(budget.toLongLong()));
}

} // namespace
