// The list of individual plans on the demo institution: the year and the
// divisions offered, the rows and what the rights let the user do with
// them, the plans a division gets by "Сформировать", opening and deleting.
#include "ModalDriver.h"
#include "IndividualPlanFixture.h"

#include "AdvGlowButton.h"
#include "IndPlanCloneDialogUnit.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"
#include "ModuleContract.h"
#include "TableEvents.h"
#include "cxComboBox.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpIndividualPlanEditFormUnit.h"
#include "xpIndividualPlanLookFormUnit.h"
#include "xpLookupFormUnit.h"

#include <QApplication>
#include <QScopeGuard>

#include <memory>

namespace {


class IndividualPlanLook : public IndividualPlanTest
{
protected:
    void SetUp() override
    {
        IndividualPlanTest::SetUp();
        m_access.Fallback = QStringLiteral("Нет");
    }
    void TearDown() override
    {
        m_form.reset();
        IndividualPlanTest::TearDown();
    }
    void rights(const char *Own, const char *Admins, const char *Department, const char *Check, const char *Form)
    {
        m_access.Levels = {{Plans, QString::fromUtf8(Own)},
                           {Plans + QStringLiteral(". Администратор"), QString::fromUtf8(Admins)},
                           {Plans + QStringLiteral(". Подразделение"), QString::fromUtf8(Department)},
                           {Plans + QStringLiteral(". Проверка и утверждение"), QString::fromUtf8(Check)},
                           {Plans + QStringLiteral(". Сформировать"), QString::fromUtf8(Form)}};
    }
    TxpIndividualPlanLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpIndividualPlanLookForm");
        request.KeyField = QStringLiteral("id");
        m_form.reset(qobject_cast<TxpIndividualPlanLookForm *>(m_registry.CreateForm(request)));
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->show();
        QApplication::processEvents();
        return m_form.get();
    }
    // The rows of the list's query as "id:edit delete", by key.
    QString rows(TxpIndividualPlanLookForm *f)
    {
        QString sql;
        f->GetSQL(sql);
        sql = sql.trimmed();
        if (sql.endsWith(u';'))
            sql.chop(1);
        return scalar(QStringLiteral("SELECT string_agg(id || ':' || index_editing || index_deleting, ' ' ORDER BY id) "
                                     "FROM (%1) q")
                          .arg(sql));
    }

    std::unique_ptr<TxpIndividualPlanLookForm> m_form;
};

TEST_F(IndividualPlanLook, TheDivisionTreeIndentsByLevelInTheOrderOfItsPath)
{
    QString sql;
    DivisionTreeListSQL(sql, 0, QStringLiteral(" and d.active and d.allow_plans "));
    QStringList listed;
    {
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(sql);
        for (; !q->Eof(); q->Next())
            listed << q->FieldByName(QStringLiteral("id"))->AsString() + u'=' + q->FieldByName(QStringLiteral("name"))->AsString();
        q->Close();
    }
    const QString all = listed.join(u'|');
    // By the path of names: a faculty, then its units one blank further in.
    EXPECT_TRUE(all.contains(QStringLiteral("1=Факультет управления|536870913= Кафедра тактики и общевойсковой подготовки")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("536870916=  Цикл физической подготовки"))) << all.toStdString();
    // Units closed or kept out of the plans are not offered.
    EXPECT_FALSE(all.contains(QStringLiteral("Кафедра радиосвязи")));
    EXPECT_FALSE(all.contains(QStringLiteral("Отдел информационных технологий")));
    DivisionTreeListSQL(sql, 1, QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM (%1) q LIMIT 1").arg(sql.trimmed().chopped(1))),
              QStringLiteral("Факультет управления"));
}

TEST_F(IndividualPlanLook, TheListOpensOnTheCurrentYearWithTheDivisionsOfTheUser)
{
    rights("Полный", "Нет", "Нет", "Нет", "Нет");
    xpApp().GetUserInfo()->Mid = Ivanova;
    TxpIndividualPlanLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Индивидуальные планы работы преподавателей на год"));
    EXPECT_EQ(f->Year(), 3);
    EXPECT_EQ(f->cxDepartmentSelector->currentIndex(), 0);
    EXPECT_EQ(f->Division(), 0);
    // No administrator level: only the user's own divisions.
    QStringList keys;
    for (int i = 1; i < f->cxDepartmentSelector->count(); ++i)
        keys << QString::number(f->cxDepartmentSelector->itemData(i).toInt());
    EXPECT_EQ(keys.join(u','), scalar(QStringLiteral("SELECT string_agg(DISTINCT depid::text, ',') FROM vw_personnel v "
                                                     "JOIN vw_divisions d ON d.id = v.depid WHERE mid = 2 AND d.active "
                                                     "AND d.allow_plans")));
    EXPECT_FALSE(f->formrecordsButton->isEnabled());
    EXPECT_TRUE(f->CloneButton->isVisible());
    EXPECT_FALSE(f->AddButton->isVisible());
}

struct LookRightsCase
{
    const char *Name;
    const char *Own, *Admins, *Department, *Check, *Form;
    qint32 User;
    qint32 Division;
    const char *Rows;
};

TEST_F(IndividualPlanLook, TheRightsChooseTheRowsAndWhatMayBeDoneWithThem)
{
    const LookRightsCase cases[] = {
        {"administrator", "Нет", "Полный", "Нет", "Нет", "Нет", Ivanova, 0, "1:11 2:11 3:11"},
        {"reading administrator, full division, all", "Нет", "Чтение", "Полный", "Нет", "Нет", Ivanova, 0,
         "1:11 2:11 3:00"},
        {"reading administrator, full division, a division", "Нет", "Чтение", "Полный", "Нет", "Нет", Ivanova, Tactics,
         "1:11 2:11 3:11"},
        {"division only", "Нет", "Нет", "Полный", "Нет", "Нет", Ivanova, 0, "1:11 2:11"},
        {"own only, his division chosen", "Полный", "Нет", "Нет", "Нет", "Нет", Lebedev, Tactics, "2:11"},
        {"own reading", "Чтение", "Нет", "Нет", "Нет", "Нет", Lebedev, 0, "2:00"},
        {"checking", "Нет", "Чтение", "Нет", "Полный", "Нет", Admin, 0, "1:10 2:10 3:10"},
        {"forming", "Нет", "Чтение", "Нет", "Нет", "Полный", Admin, 0, "1:01 2:01 3:01"},
    };
    for (const LookRightsCase &c : cases) {
        SCOPED_TRACE(c.Name);
        rights(c.Own, c.Admins, c.Department, c.Check, c.Form);
        xpApp().GetUserInfo()->Mid = c.User;
        TxpIndividualPlanLookForm *f = open();
        ASSERT_TRUE(f);
        if (c.Division != 0)
            ASSERT_TRUE(SelectComboByKey(f->cxDepartmentSelector, c.Division));
        EXPECT_EQ(rows(f), QString::fromUtf8(c.Rows));
        m_form.reset();
    }
}

TEST_F(IndividualPlanLook, ARowOpensItsPlanAsItsRightsLet)
{
    rights("Полный", "Нет", "Нет", "Нет", "Нет");
    xpApp().GetUserInfo()->Mid = Lebedev;
    TxpIndividualPlanLookForm *f = open();
    ASSERT_TRUE(f);
    f->DataSource()->LocateID(2);
    f->DataGridSelectedRowsItemChanged();
    EXPECT_EQ(f->EditButton->text(), QStringLiteral("Изменить"));
    EXPECT_TRUE(f->DeleteButton->isEnabled());
    bool editable = false, saveShown = true;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *plan = qobject_cast<TxpIndividualPlanEditForm *>(w);
            ASSERT_TRUE(plan);
            editable = plan->Editable;
            saveShown = plan->SaveButton->isVisible();
            plan->close();
        });
        f->EditButtonClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(editable);
    EXPECT_TRUE(saveShown);

    // Read rights only: "Просмотр", and the plan without save buttons.
    m_form.reset();
    rights("Чтение", "Нет", "Нет", "Нет", "Нет");
    f = open();
    ASSERT_TRUE(f);
    f->DataSource()->LocateID(2);
    f->DataGridSelectedRowsItemChanged();
    EXPECT_EQ(f->EditButton->text(), QStringLiteral("Просмотр"));
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    xp::testing::ModalDriver viewer;
    viewer.passBusyWindows();
    viewer.then([&](QWidget *w) {
        auto *plan = qobject_cast<TxpIndividualPlanEditForm *>(w);
        ASSERT_TRUE(plan);
        editable = plan->Editable;
        saveShown = plan->SaveButton->isVisible() || plan->SaveContinueButton->isVisible();
        plan->close();
    });
    f->EditButtonClick();
    EXPECT_EQ(viewer.pending(), 0);
    EXPECT_FALSE(editable);
    EXPECT_FALSE(saveShown);
}

TEST_F(IndividualPlanLook, FormingMakesThePlansOfTheDivisionOnce)
{
    rights("Нет", "Полный", "Нет", "Нет", "Полный");
    TxpIndividualPlanLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->formrecordsButton->isEnabled());
    ASSERT_TRUE(SelectComboByKey(f->cxDepartmentSelector, Tactics));
    EXPECT_TRUE(f->formrecordsButton->isEnabled());
    // Candidates: the tactics cathedra's posts without a plan of the year,
    // every one marked; the support staff's post stays out.
    QString offered;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            QStringList marked;
            for (int record : picker->DataGrid->markedRecords()) {
                picker->DataGrid->setCurrentRecord(record);
                marked << QString::number(picker->DataSource()->CurrentID());
            }
            offered = marked.join(u',');
            picker->SelectButtonClick();
        });
        f->formrecordsButtonClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(offered, QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', p.login, ip.cpid, ip.depid, ip.positionid, ip.rate, ip.status, "
                                    "ip.approved, ip.approved_mid, ip.verified_mid) FROM individual_plans ip JOIN people p ON "
                                    "p.mid = ip.mid WHERE ip.school_year = 3 AND ip.id > 4")),
              QStringLiteral("morozov|1|536870913|9|100|Новый|0|0|0"));
    // Nothing left to make.
    xp::testing::ModalDriver again;
    again.passBusyWindows();
    again.closeWindow();
    f->formrecordsButtonClick();
    ASSERT_FALSE(again.seen().isEmpty());
    EXPECT_EQ(again.seen().last().text, QStringLiteral("Нет данных"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM individual_plans WHERE school_year = 3")), QStringLiteral("4"));
}

TEST_F(IndividualPlanLook, ADeleteTakesTheRowsOfThePlanOnlyWithThePlan)
{
    scalar(QStringLiteral("INSERT INTO individual_plan_details (budget_id) SELECT id FROM individual_plan_budget WHERE ip_id = 1"));
    rights("Нет", "Полный", "Нет", "Нет", "Нет");
    TxpIndividualPlanLookForm *f = open();
    ASSERT_TRUE(f);
    const QString count = QStringLiteral(
        "SELECT concat_ws('|', (SELECT count(*) FROM individual_plans WHERE id = 1), (SELECT count(*) FROM "
        "individual_plan_tasks WHERE ip_id = 1), (SELECT count(*) FROM individual_plan_budget WHERE ip_id = 1), "
        "(SELECT count(*) FROM individual_plan_details d WHERE NOT EXISTS (SELECT 1 FROM individual_plan_budget b WHERE "
        "b.id = d.budget_id) OR d.budget_id IN (SELECT id FROM individual_plan_budget WHERE ip_id = 1)))");
    const QString before = scalar(count);
    ASSERT_TRUE(before.startsWith(QStringLiteral("1|3|"))) << before.toStdString();

    // The plan is open on another workstation: the refused lock keeps it whole.
    TqdmConnection *mine = dm().qdmConnection();
    auto other = std::make_unique<TqdmConnection>();
    other->SetRemoteHost(mine->RemoteHost());
    other->SetRemotePort(mine->RemotePort());
    other->Database = mine->Database;
    other->SetTimeOut(20);
    other->Open();
    ASSERT_TRUE(xp::testing::logInAsFixture(*other));
    other->AddLock(QStringLiteral("individual_plans"), QStringLiteral("id"), 1);
    EXPECT_FALSE(f->DataSource()->DeleteNode(1));
    EXPECT_EQ(scalar(count), before);
    other->RemoveLock(QStringLiteral("individual_plans"), QStringLiteral("id"), 1);

    // Free again: the plan goes with its tasks, budget rows and their details.
    EXPECT_TRUE(f->DataSource()->DeleteNode(1));
    EXPECT_EQ(scalar(count), QStringLiteral("0|0|0|0"));
    EXPECT_NE(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_budget WHERE ip_id = 2")), QStringLiteral("0"));
}

TEST_F(IndividualPlanLook, TheCopyDialogOffersTheTeachersPostsAndRefusesATakenPair)
{
    TIndPlanCloneDialog dialog;
    dialog.Prepare(1);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Копирование индивидуального плана"));
    EXPECT_EQ(dialog.lblFIO->text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(2, 0)")));
    EXPECT_EQ(GetSelectedKey(dialog.cbYear, 0), 3);
    // The teacher's two posts, none chosen yet.
    QStringList posts;
    for (int i = 0; i < dialog.cbPosition->count(); ++i)
        posts << QString::number(dialog.cbPosition->itemData(i).toInt());
    posts.sort();
    EXPECT_EQ(posts.join(u','), scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id::text) FROM vw_staff WHERE mid = 2")));
    EXPECT_TRUE(posts.contains(QStringLiteral("7")));
    EXPECT_TRUE(dialog.cbPosition->itemText(0).contains(QStringLiteral("(ставка "))) << dialog.cbPosition->itemText(0).toStdString();
    const struct
    {
        qint32 Year, Staff;
        const char *Warning;
    } refusals[] = {{3, 0, "Укажите должность"}, {3, 2, "План уже создан"}, {0, 7, "Укажите год"}};
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.Warning);
        dialog.cbYear->setCurrentIndex(-1);
        dialog.cbPosition->setCurrentIndex(-1);
        if (r.Year)
            SelectComboByKey(dialog.cbYear, r.Year);
        if (r.Staff)
            SelectComboByKey(dialog.cbPosition, r.Staff);
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.closeWindow();
        dialog.Button1Click();
        ASSERT_FALSE(driver.seen().isEmpty());
        EXPECT_EQ(driver.seen().last().text, QString::fromUtf8(r.Warning));
        EXPECT_NE(dialog.ModalResult(), mrOk);
    }
    // The teacher's other post of the year is free.
    SelectComboByKey(dialog.cbYear, 3);
    SelectComboByKey(dialog.cbPosition, 7);
    dialog.Button1Click();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(dialog.StaffPosition, 7);
    EXPECT_EQ(dialog.SchoolYear, 3);
}

TEST_F(IndividualPlanLook, AnotherPersonsPlanUnderTheSameStaffKeyDoesNotRefuseTheCopy)
{
    // Staff keys repeat across the cathedra, faculty and division tables:
    // someone else's plan of the year may carry the key of the teacher's post.
    const QString other = scalar(QStringLiteral("SELECT min(mid) FROM people WHERE mid <> 2"));
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO individual_plans (school_year, mid, cpid) VALUES (3, %1, 7)").arg(other)),
              QString());
    const auto restore = qScopeGuard([other] {
        db().errorOf(QStringLiteral("DELETE FROM individual_plans WHERE school_year = 3 AND cpid = 7 AND mid = %1").arg(other));
    });
    TIndPlanCloneDialog dialog;
    dialog.Prepare(1);
    dialog.show();
    QApplication::processEvents();
    ASSERT_TRUE(SelectComboByKey(dialog.cbYear, 3));
    ASSERT_TRUE(SelectComboByKey(dialog.cbPosition, 7));
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.closeWindow();
    dialog.Button1Click();
    EXPECT_TRUE(driver.seen().isEmpty()) << driver.seen().value(0).text.toStdString();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    // The teacher's own plan of that post and year still refuses it.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE individual_plans SET mid = 2 WHERE school_year = 3 AND cpid = 7 AND mid = %1")
                               .arg(other)),
              QString());
    dialog.SetModalResult(mrNone);
    dialog.Button1Click();
    ASSERT_FALSE(driver.seen().isEmpty());
    EXPECT_EQ(driver.seen().last().text, QStringLiteral("План уже создан"));
    EXPECT_NE(dialog.ModalResult(), mrOk);
    db().errorOf(QStringLiteral("DELETE FROM individual_plans WHERE school_year = 3 AND cpid = 7 AND mid = 2"));
}

TEST_F(IndividualPlanLook, ACopyTakesTheChosenPostWithTheHoursAndTasks)
{
    scalar(QStringLiteral("INSERT INTO individual_plan_details (budget_id) SELECT id FROM individual_plan_budget WHERE ip_id = 1"));
    const std::unique_ptr<TxpTableEvents> rules =
        TxpTableEvents::CreateFor(nullptr, QStringLiteral("individual_plans"), QStringLiteral("id"), QString());
    ASSERT_TRUE(rules);
    int copy = 0;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) {
            auto *dialog = qobject_cast<TIndPlanCloneDialog *>(w);
            ASSERT_TRUE(dialog);
            SelectComboByKey(dialog->cbPosition, 7);
            dialog->Button1Click();
        });
        copy = rules->CopyRecord(1, false);
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_GT(copy, 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', school_year, mid, cpid, depid, positionid, rate, coalesce(status, "
                                    "'-'), coalesce(approved::text, '-'), coalesce(approved_mid::text, '-'), "
                                    "coalesce(protocol_number, '-')) FROM individual_plans WHERE id = %1")
                         .arg(copy)),
              scalar(QStringLiteral("SELECT concat_ws('|', 3, mid, id, depid, positionid, rate, '-', '-', '-', '-') FROM "
                                    "vw_staff WHERE id = 7 AND mid = 2")));
    const QString budget = QStringLiteral("SELECT string_agg(concat_ws(':', meth_id, cid, sorting, plan_1, fact_1, plan_2, "
                                          "fact_2, gids1, gids2, hiden, termdate), ' ' ORDER BY meth_id, cid NULLS FIRST, "
                                          "sorting) FROM individual_plan_budget WHERE ip_id = %1");
    EXPECT_EQ(scalar(budget.arg(copy)), scalar(budget.arg(1)));
    const QString tasks = QStringLiteral("SELECT string_agg(concat_ws(':', task, term, performed, mode), ' ' ORDER BY id) "
                                         "FROM individual_plan_tasks WHERE ip_id = %1");
    EXPECT_EQ(scalar(tasks.arg(copy)), scalar(tasks.arg(1)));
    // The detail rows stay with the original.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM individual_plan_details d JOIN individual_plan_budget b ON b.id = "
                                    "d.budget_id WHERE b.ip_id = %1")
                         .arg(copy)),
              QStringLiteral("0"));
    // Cancel copies nothing.
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Отмена"));
        EXPECT_EQ(rules->CopyRecord(1, false), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM individual_plans WHERE mid = 2")), QStringLiteral("3"));
}

} // namespace
