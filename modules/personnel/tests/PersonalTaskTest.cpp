// The employees' task plans: the list by its registered name with its
// filters, the parameters it gives its record form, the copy question, and
// the record form for a new and a stored plan.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Field.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "PersonalTaskLookFormUnit.h"
#include "TableEventsCatalogue.h"
#include "TaskEditFormUnit.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <functional>
#include <memory>

void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// Filter keys carry an offset per table, so ids from struct_divisions and cathedras cannot collide
// in one combo: 268435456 + 9961 = 268445417 for the division and 536870912 + 9962 = 536880874 for
// the cathedra.
constexpr qint64 divisionA = 268435456 + 9961;
constexpr qint64 cathedraB = 536870912 + 9962;

// Абрамов holds main posts in the division and the cathedra, Белов in the
// division, Васин is dismissed, Гусев holds a combined post only.
const char *const TaskFixture =
    "insert into school_year (xp_key, name, begdate, main) values (9901, '2025/2026', '2025-09-01', null),"
    " (9902, '2024/2025', '2024-09-01', null), (9903, 'Архив', '2010-09-01', 1);"
    "insert into people (mid, lastname, firstname, patronymic, login) values"
    " (9931, 'Абрамов', 'Илья', 'Петрович', 'abramov'), (9932, 'Белов', 'Олег', 'Ильич', 'belov9'),"
    " (9933, 'Васин', 'Пётр', 'Олегович', 'vasin'), (9934, 'Гусев', 'Юрий', 'Юрьевич', 'gusev');"
    "insert into xp_personal_file (mid, workstatus) values (9931, 'Работает'), (9932, 'Работает'),"
    " (9933, 'Уволен'), (9934, 'Работает');"
    "insert into positions (pid, name, shortname) values (9971, 'Начальник курса', 'Нач. курса'),"
    " (9972, 'Преподаватель', null);"
    "insert into struct_divisions (sdid, divisionname, shortname) values (9961, 'Учебный отдел', 'УО');"
    "insert into cathedras (idcathedra, cathedra, \"ShortName\") values (9962, 'Кафедра тактики', 'КТ');"
    "insert into division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay) values"
    " (9951, 9961, 9971, 9931, 100, false), (9953, 9961, 9971, 9932, 100, false), (9954, 9961, 9971, 9933, 100, false),"
    " (9955, 9961, 9972, 9934, 50, true);"
    "insert into cathedra_personnel (cpid, cid, positionid, mid, rate, pos_overlay) values (9952, 9962, 9972, 9931, 100, false);"
    "insert into personnel_plans (id, school_year, mid, status) values (9941, 9901, 9931, null), (9942, 9901, 9932, 2),"
    " (9943, 9901, 9933, 1), (9944, 9901, 9934, 0), (9945, 9902, 9931, 1);";

// Fills the database with the fixture, registers the personnel forms and opens the list through
// the registry by its name, with full access granted by a fake service.
class PersonalTasks : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // errorOf gives an empty string on success. A failed insert ends SetUp here with the
        // database message, before any form is registered.
        const QString error = db().errorOf(QString::fromUtf8(TaskFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The edit form registry is shared beyond this fixture, so it is emptied both before
        // registration and in TearDown.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The list is closed and destroyed first, while the access service and the database are
        // still in place.
        if (m_list) {
            m_list->close();
            m_list.reset();
        }
        // The service is a member of this fixture; leaving the pointer set would make it dangle
        // once the test object is gone.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Runs the deletions queued with deleteLater now, so those objects do not outlive the
        // database that the base TearDown handles next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    TPersonalTaskLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TPersonalTaskLookForm");
        // m_list takes ownership, and opening again replaces the earlier list.
        m_list.reset(m_modules.CreateForm(request));
        auto *f = qobject_cast<TPersonalTaskLookForm *>(m_list.get());
        // ASSERT cannot be used in a function that returns a value, so a wrong form type is
        // recorded here and null is returned; callers assert on the pointer themselves.
        EXPECT_TRUE(f);
        if (f) {
            f->DataSource()->ShowIndicator = false;
            f->show();
            // Lets the events queued by show() run before a test reads the list.
            QCoreApplication::processEvents();
        }
        return f;
    }
    // The rows the list shows: employee, year, positions, status.
    static QStringList rows(TPersonalTaskLookForm *f)
    {
        xp::MemTable *t = f->DataSource()->MemTable();
        // Finds a column by caption or by field name and gives -1 when neither matches, so the
        // rows do not depend on column order.
        const auto column = [t](const char *Label) {
            for (int c = 0; c < t->fieldCount(); ++c)
                if (t->column(c).DisplayLabel == QString::fromUtf8(Label) || t->column(c).Name == QString::fromUtf8(Label))
                    return c;
            return -1;
        };
        const int who = column("Сотрудник"), year = column("Уч. год"), post = column("Должность"), status = column("Статус");
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r)
            out << QStringList{t->value(r, who).toString(), t->value(r, year).toString(), t->value(r, post).toString(),
                               t->value(r, status).toString()}
                       .join(u'|');
        return out;
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    static void choose(QComboBox *c, qint64 Key)
    {
        // A failed ASSERT leaves only this helper; the test goes on with the failure recorded.
        // Choosing a key does not stand for closing the drop-down, so tests call
        // fltDivisionCloseUp or Refresh afterwards.
        ASSERT_TRUE(SelectComboByKey(c, Key));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<QWidget> m_list;
};

TEST_F(PersonalTasks, TheFiltersStartOnAllAndTheListShowsEveryWorkingEmployeesPlan)
{
    TPersonalTaskLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Задачи"));
    EXPECT_EQ(f->UnitName, QStringLiteral("PersonnelTaskLookFormUnit"));
    EXPECT_EQ(f->TableName(), QStringLiteral("personnel_plans"));
    EXPECT_EQ(f->ParamText(), QStringLiteral("tasks"));
    for (QComboBox *c : {static_cast<QComboBox *>(f->fltYear), static_cast<QComboBox *>(f->fltDivision),
                         static_cast<QComboBox *>(f->fltStaff)}) {
        // Each filter starts on its first item, "Все", whose key is 0; later tests choose key 0 to
        // lift a filter.
        EXPECT_EQ(c->currentIndex(), 0) << c->objectName().toStdString();
        EXPECT_EQ(c->itemText(0), QStringLiteral("Все"));
        EXPECT_EQ(GetSelectedKey(c, -1), 0);
    }
    EXPECT_TRUE(items(f->fltYear).contains(QStringLiteral("2024/2025")));
    // The fixture marks this year with main = 1, unlike the other two, and the filter leaves it
    // out.
    EXPECT_FALSE(items(f->fltYear).contains(QStringLiteral("Архив")));
    // findData gives -1 when nothing matches, and index 0 is "Все", so at least 1 means a real
    // entry.
    EXPECT_GE(f->fltDivision->findData(QVariant(divisionA)), 1);
    EXPECT_GE(f->fltDivision->findData(QVariant(cathedraB)), 1);
    // The caption joins the employee's main posts from both tables. "Преподаватель" has no short
    // name in the fixture, so its full name stands in.
    EXPECT_TRUE(items(f->fltStaff).contains(QStringLiteral("Абрамов И.П. - Нач. курса,Преподаватель")));
    EXPECT_FALSE(items(f->fltStaff).join(u'\n').contains(QStringLiteral("Васин")));
    // Three of the five stored plans appear: 9943 belongs to a dismissed employee and 9944 to one
    // with a combined post only. A null status reads "Черновик", 1 "Рассмотрен" and 2 "Утвержден".
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Абрамов И.П.|2025/2026|УО:Нач. курса,КТ:Преподаватель|Черновик"),
                                    QStringLiteral("Абрамов И.П.|2024/2025|УО:Нач. курса,КТ:Преподаватель|Рассмотрен"),
                                    QStringLiteral("Белов О.И.|2025/2026|УО:Нач. курса|Утвержден")}));
}

TEST_F(PersonalTasks, EachFilterNarrowsTheList)
{
    TPersonalTaskLookForm *f = open();
    ASSERT_TRUE(f);
    choose(f->fltDivision, cathedraB);
    // Closing the drop-down rebuilds the staff filter for the chosen division and refreshes the
    // list. With one division chosen, the post loses its "КТ:" prefix and posts held elsewhere
    // disappear.
    f->fltDivisionCloseUp();
    EXPECT_EQ(f->fltStaff->currentIndex(), 0);
    EXPECT_EQ(items(f->fltStaff), (QStringList{QStringLiteral("Все"), QStringLiteral("Абрамов И.П. - Преподаватель")}));
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Абрамов И.П.|2025/2026|Преподаватель|Черновик"),
                                    QStringLiteral("Абрамов И.П.|2024/2025|Преподаватель|Рассмотрен")}));
    choose(f->fltDivision, 0);
    f->fltDivisionCloseUp();
    choose(f->fltYear, 9902);
    f->Refresh();
    EXPECT_EQ(rows(f).size(), 1);
    // The year has to be lifted first, because the only plan of employee 9932 is for 9901 and
    // would be hidden under 9902.
    choose(f->fltYear, 0);
    choose(f->fltStaff, 9932);
    f->Refresh();
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("Белов О.И.|2025/2026|УО:Нач. курса|Утвержден")});

    // A dismissed employee's plans leave the list.
    const QString error = db().errorOf(QStringLiteral("update xp_personal_file set workstatus = 'Уволен' where mid = 9932"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    f->Refresh();
    EXPECT_EQ(rows(f), QStringList());
}

TEST_F(PersonalTasks, ANewPlanGetsTheFiltersAndStartsAsADraft)
{
    TPersonalTaskLookForm *f = open();
    ASSERT_TRUE(f);
    choose(f->fltYear, 9902);
    choose(f->fltDivision, divisionA);
    f->fltDivisionCloseUp();
    // The employee is chosen after the division is closed, since closing it sets the staff filter
    // back to "Все".
    choose(f->fltStaff, 9932);
    QStringList params, divisions, staff;
    QString year, status;
    xp::testing::ModalDriver d;
    d.passBusyWindows();
    // Queued before the click because the record form is modal: the handler runs while
    // AddButtonClick is still waiting, so the locals it captures by reference are alive.
    d.then([&](QWidget *w) {
        auto *e = qobject_cast<TTaskEditForm *>(w);
        ASSERT_TRUE(e);
        for (const char *name : {"year", "department", "teacher"})
            params << QString::number(e->getParam(QString::fromLatin1(name)));
        divisions = items(e->cbDivision);
        staff = items(e->edtStaff);
        year = e->cbYear->currentText();
        status = e->cbStatus->currentText();
        // Picks another employee than the filter gave, so the stored row proves that the form's
        // own choice is saved, not the parameter.
        SelectComboByKey(e->edtStaff, 9931);
        e->cbStatus->setCurrentIndex(1);
        e->SaveButtonClick();
    });
    f->AddButtonClick();
    // The three filter keys reach the record form unchanged, the division's with its offset.
    EXPECT_EQ(params, (QStringList{QStringLiteral("9902"), QString::number(divisionA), QStringLiteral("9932")}));
    EXPECT_EQ(divisions, QStringList{QStringLiteral("Учебный отдел")});
    EXPECT_EQ(staff, (QStringList{QStringLiteral("Абрамов И.П. - Нач. курса"), QStringLiteral("Белов О.И. - Нач. курса")}));
    EXPECT_EQ(year, QStringLiteral("2024/2025"));
    EXPECT_EQ(status, QStringLiteral("Черновик"));
    // Leaves out the two fixture plans of employee 9931, so only the new row remains: year 9902
    // from the filter and status 1 from the form.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', school_year, status), ',') from personnel_plans"
                                    " where mid = 9931 and id not in (9941, 9945)")),
              QStringLiteral("9902|1"));
}

TEST_F(PersonalTasks, ANewPlanOnAllDivisionsOffersEveryStaffedDivisionAndEmployee)
{
    TPersonalTaskLookForm *f = open();
    ASSERT_TRUE(f);
    QStringList divisions, staff;
    xp::testing::ModalDriver d;
    d.passBusyWindows();
    d.then([&](QWidget *w) {
        auto *e = qobject_cast<TTaskEditForm *>(w);
        ASSERT_TRUE(e);
        divisions = items(e->cbDivision);
        staff = items(e->edtStaff);
        // Lets the form close without a question box, which this driver has no answer queued for.
        e->CloseWithoutQuestion = true;
        e->close();
    });
    f->AddButtonClick();
    EXPECT_TRUE(divisions.contains(QStringLiteral("Учебный отдел")));
    EXPECT_TRUE(divisions.contains(QStringLiteral("Кафедра тактики")));
    EXPECT_TRUE(staff.contains(QStringLiteral("Абрамов И.П. - Нач. курса,Преподаватель")));
    EXPECT_TRUE(staff.contains(QStringLiteral("Белов О.И. - Нач. курса")));
    // Гусев has only a combined post, so he is not offered even with no division chosen.
    EXPECT_FALSE(staff.join(u'\n').contains(QStringLiteral("Гусев")));
}

TEST_F(PersonalTasks, AStoredPlanShowsItsEmployeesDivisionsAndStatus)
{
    TPersonalTaskLookForm *f = open();
    ASSERT_TRUE(f);
    // EditButtonClick works on the current row, so the cursor must stand on plan 9941 first.
    f->DataSource()->LocateID(9941);
    QStringList divisions;
    QString staff, year, status;
    xp::testing::ModalDriver d;
    d.passBusyWindows();
    d.then([&](QWidget *w) {
        auto *e = qobject_cast<TTaskEditForm *>(w);
        ASSERT_TRUE(e);
        divisions = items(e->cbDivision);
        staff = e->edtStaff->currentText();
        year = e->cbYear->currentText();
        status = e->cbStatus->currentText();
        e->cbStatus->setCurrentIndex(2);
        e->SaveButtonClick();
    });
    f->EditButtonClick();
    EXPECT_EQ(divisions, (QStringList{QStringLiteral("Кафедра тактики"), QStringLiteral("Учебный отдел")}));
    // The caption names only the cathedra post, although the employee also holds one in the
    // division.
    EXPECT_EQ(staff, QStringLiteral("Абрамов И.П. - Преподаватель"));
    EXPECT_EQ(year, QStringLiteral("2025/2026"));
    EXPECT_EQ(status, QStringLiteral("Черновик"));
    // Only the status changes, from null to 2. concat_ws skips nulls, so a status that was not
    // saved would give "9931|9901".
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mid, school_year, status) from personnel_plans where id = 9941")),
              QStringLiteral("9931|9901|2"));
}

TEST_F(PersonalTasks, TheCopyAsksFirstAndTakesAnotherYear)
{
    // The table rules and their year picker, as start-up installs them.
    RegisterCatalogueTableEvents();
    SetCataloguePicker(&ListFormsCataloguePicker());
    // The picker is shared state. The guard clears it on every way out, including an ASSERT that
    // ends the test early.
    const auto restore = qScopeGuard([] { SetCataloguePicker(nullptr); });
    TPersonalTaskLookForm *f = open();
    ASSERT_TRUE(f);
    f->DataSource()->LocateID(9942);
    {
        xp::testing::ModalDriver d;
        // Refusing the first question must end the copy: one box is seen and the employee still
        // has a single plan.
        d.press(QStringLiteral("Нет"));
        f->CloneButton->click();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().at(0).text,
                  QStringLiteral("Создать точную копию записи?\n\nНужно будет выбрать другой учебный год!"));
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel_plans where mid = 9932")), QStringLiteral("1"));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Two confirmations come before the year picker, so two answers are queued ahead of its
        // handler.
        d.press(QStringLiteral("Да"));
        d.press(QStringLiteral("Да"));
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            // The stored plan is for 9901, so 9902 meets the demand for another year.
            picker->DataSource()->LocateID(9902);
            picker->SelectButtonClick();
        });
        f->CloneButton->click();
    }
    // Both years in the result show that the copy was added and the original kept its own.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(school_year::text, ',' order by school_year) from personnel_plans"
                                    " where mid = 9932")),
              QStringLiteral("9901,9902"));
}

} // namespace
