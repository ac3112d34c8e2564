// The data dictionary's list, its field list, print and synchronisation and
// the record forms of tables and fields, against the real data service and
// PostgreSQL.

#include "ModuleTest.h"

#include "LookFormProbes.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "EnvFile.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxDBControls.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "qdm_data_components.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDBTablesLookFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <memory>

// Drives the dictionary list and its record forms through their widgets and compares captions,
// rights, rows and stored values with what was seeded by SQL. The fixture registers the module in
// a registry of its own, puts test objects in place of the access service and the report shower,
// and opens the list from a form request. Windows that open during a click are handled from inside
// that click, so a timer or ModalDriver must be set up before it. Application names, the two
// services and, in one case, the connection's database are shared state, put back by TearDown or a
// scope guard.
void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::admin_probes::column;
using xp::admin_probes::visibleTitles;

using xp::testing::ModalDriver;

// The name filter keeps the tables that the template database already describes out of the list,
// so the cases can compare whole columns. The quoted aliases are the grid titles by which column()
// finds its values.
const QString DictionaryList = QStringLiteral(
    "select d.dataset_id, d.DSName \"Таблица\", d.DSTranslate \"Наименование\", d.DSDescript \"Описание\" "
    "from qdm_datasets d where d.DSType = 't' and d.DSName like 'zz_dict%'");

class DBTablesForm : public xp::testing::ModuleTest
{
protected:
    // The services are given the addresses of fixture members, so TearDown has to unhook them
    // before those members are destroyed. GOUName and DepName are saved here because the print
    // case overwrites them.
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        setReportShower(&m_reports);
        m_gou = xpApp().GOUName;
        m_dep = xpApp().DepName;
        registerAdministrationModule(m_registry);
    }
    // Forms released with deleteLater would otherwise wait for an event loop that no longer runs
    // between cases. The registry is therefore cleared and the deferred deletes delivered while
    // the base fixture is still up; its TearDown comes last.
    void TearDown() override
    {
        xpApp().GOUName = m_gou;
        xpApp().DepName = m_dep;
        setReportShower(nullptr);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // A failed ASSERT leaves just this helper: the calling case is marked as failed but runs on,
    // so later mismatches may stem from the SQL error printed here.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Builds the list by its registered name and refreshes it through the same registry entry. A
    // form of another class makes the cast give null, so callers assert the result before using
    // it. The caller owns the form, which goes when the pointer leaves its scope.
    std::unique_ptr<TxpDBTablesLookForm> open(const QString &Caption = QStringLiteral("Таблицы"))
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpDBTablesLookForm");
        request.SQL = DictionaryList;
        request.TableName = QStringLiteral("qdm_datasets");
        request.KeyField = QStringLiteral("dataset_id");
        request.AccessGroup = QStringLiteral("Настройка");
        request.Caption = Caption;
        std::unique_ptr<TxpDBTablesLookForm> f(qobject_cast<TxpDBTablesLookForm *>(m_registry.CreateForm(request)));
        if (f) {
            f->show();
            m_registry.FindForm(request.Name)->Refresh(f.get());
        }
        return f;
    }
    // The rooms table of the fixture with its fields, and a kinds table a
    // field points to.
    void describeRooms()
    {
        // The rows are chosen for their edge cases. Field numbers 1, 12 and 3 are stored out of
        // order to show the sorting; the link is NULL, 0 or a real dataset to show both ways of
        // having none; flags use -1 for yes and 0 for no. The fixed ids let cases locate and
        // update single rows.
        sql(QStringLiteral(
            "INSERT INTO qdm_datasets (dataset_id, dsname, dstype, dstranslate, dsdescript) VALUES "
            "(98801, 'zz_dict_rooms', 't', 'Аудитории', 'Учебные аудитории'), (98802, 'zz_dict_kinds', 't', 'Виды', NULL);"
            "INSERT INTO qdm_fields (field_id, dataset_id, fnum, fname, ftranslate, fdescript, ftype, fdefault, fisnull, "
            "finprimarykey, fisidentity, linked_dataset_id) VALUES "
            "(98811, 98801, 1, 'id', 'Код', 'Ключ', 'integer', 'nextval(''x'')', 0, -1, -1, NULL),"
            "(98812, 98801, 12, 'kind', 'Вид', NULL, 'integer', NULL, -1, 0, 0, 98802),"
            "(98813, 98801, 3, 'name', '#н Название', 'Номер аудитории', 'character varying', NULL, 0, 0, 0, 0),"
            "(98814, 98802, 1, 'id', 'Код', NULL, 'integer', NULL, 0, -1, 0, NULL)"));
    }

    // Starts with the level "Полный"; a case that needs fewer rights inserts entries by right name
    // into Levels before it opens the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
    xp::TModuleRegistry m_registry;
    QString m_gou, m_dep;
};

// Full access isn't enough here: the suite's database is not named studium, so adding, deleting,
// cloning and synchronising stay off, while editing and the field list still work.
TEST_F(DBTablesForm, OutsideTheReferenceDatabaseTheDictionaryIsNotExtendedHere)
{
    describeRooms();
    auto f = open(QStringLiteral("Таблицы    Внимание! В базе присутствуют новые таблицы!"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Таблицы    Внимание! В базе присутствуют новые таблицы!"));
    EXPECT_EQ(f->TableName(), QStringLiteral("qdm_datasets"));
    EXPECT_EQ(f->AccessGroup, QStringLiteral("Настройка"));
    EXPECT_EQ(column(f.get(), QStringLiteral("Таблица")), (QStringList{"zz_dict_rooms", "zz_dict_kinds"}));
    // isHidden() reports the button's own flag and isEnabled() a separate one. Both are checked,
    // since a button that is merely hidden could still be triggered from code.
    EXPECT_TRUE(f->SyncButton->isHidden());
    EXPECT_FALSE(f->SyncButton->isEnabled());
    for (TAdvGlowButton *b : {f->AddButton, f->DeleteButton, f->CloneButton}) {
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_FALSE(f->EditButton->isHidden());
    EXPECT_TRUE(f->EditButton->isEnabled());
    EXPECT_TRUE(f->FieldListButton->isEnabled());
    EXPECT_EQ(f->FieldListButton->text(), QStringLiteral("Список полей"));
    EXPECT_EQ(f->PrintButtonPlan->text(), QStringLiteral("Печать"));

    // An empty dictionary has no field list to show.
    sql(QStringLiteral("DELETE FROM qdm_fields; DELETE FROM qdm_datasets WHERE dstype = 't'"));
    // The rows were deleted through db(), behind the form's back, so the button state can follow
    // only after the form reads the list again.
    f->Refresh();
    EXPECT_FALSE(f->FieldListButton->isEnabled());
}

// The reference database, under its own name on the test cluster for the
// time of the case.
class StudiumDatabase
{
public:
    // A copy left by an interrupted run would make CREATE fail, hence the drop first; FORCE ends
    // sessions still connected to it. The two statements go separately because PostgreSQL refuses
    // both inside a transaction block. Creation is tried only after a successful drop, so Error
    // keeps the first failure and is empty when the database is ready.
    explicit StudiumDatabase(xp::testing::PgTestDatabase &Db) : m_db(Db)
    {
        const QString templ =
            xp::testing::readEnvFile(qEnvironmentVariable("QOVA_PG_ENV")).value(QStringLiteral("QOVA_TEMPLATE_DB"));
        Error = m_db.errorOf(QStringLiteral("DROP DATABASE IF EXISTS studium WITH (FORCE)"));
        if (Error.isEmpty())
            Error = m_db.errorOf(QStringLiteral("CREATE DATABASE studium TEMPLATE ") + templ);
    }
    // PostgreSQL can't drop the database a session is connected to, so m_db has to be connected
    // elsewhere. The result is ignored, as a destructor has nobody to report it to.
    ~StudiumDatabase() { m_db.errorOf(QStringLiteral("DROP DATABASE IF EXISTS studium WITH (FORCE)")); }
    QString Error;

private:
    xp::testing::PgTestDatabase &m_db;
};

// The database name decides whether the buttons are offered at all, the rights decide what is left
// of them. With full access synchronise, add and delete appear and clone stays hidden; with read
// access synchronise is shown but disabled, and add and delete are hidden.
TEST_F(DBTablesForm, InTheReferenceDatabaseSyncAddAndDeleteFollowTheRights)
{
    StudiumDatabase studium(db());
    ASSERT_TRUE(studium.Error.isEmpty()) << studium.Error.toStdString();
    TqdmConnection &c = *dm().qdmConnection();
    // Kept for the guard below, which needs the name to bring the shared connection back.
    const QString suite = c.Database;
    c.Close();
    c.Database = QStringLiteral("studium");
    // Each new session logs in: the service serves nothing before.
    ASSERT_TRUE(dm().OpenConnection(true));
    ASSERT_TRUE(xp::testing::logInAsFixture(c));
    // A failed ASSERT returns from the case at once, and the guard still restores the connection.
    // It is declared after studium and so runs before its destructor: the session has left the
    // database by the time that is dropped.
    const auto back = qScopeGuard([&] {
        c.Close();
        c.Database = suite;
        if (dm().OpenConnection(true))
            xp::testing::logInAsFixture(c);
    });
    // Proves that the switch took effect before the next line writes a row.
    ASSERT_EQ(xp::sqlText(QStringLiteral("select current_database() as f")), QStringLiteral("studium"));
    // Written over the module's own connection, because sql() works through db(), which isn't
    // connected to the copy.
    dataModule().ExecuteSQL(QStringLiteral("INSERT INTO qdm_datasets (dsname, dstype, dstranslate) VALUES ('zz_dict_a', 't', 'А')"));
    {
        auto f = open();
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->SyncButton->isHidden());
        EXPECT_TRUE(f->SyncButton->isEnabled());
        EXPECT_FALSE(f->AddButton->isHidden());
        EXPECT_TRUE(f->AddButton->isEnabled());
        EXPECT_FALSE(f->DeleteButton->isHidden());
        EXPECT_TRUE(f->CloneButton->isHidden());
    }
    // The first form is gone by now, and the next open() builds a new one under the lowered
    // levels. Both rights are lowered together, so the case doesn't tell which of them governs
    // which button.
    m_access.Levels.insert(QStringLiteral("Описание таблиц"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Описание таблиц. Администратор"), QStringLiteral("Чтение"));
    {
        auto f = open();
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->ReadOnly);
        EXPECT_FALSE(f->SyncButton->isHidden());
        EXPECT_FALSE(f->SyncButton->isEnabled());
        EXPECT_TRUE(f->AddButton->isHidden());
        EXPECT_TRUE(f->DeleteButton->isHidden());
    }
}

TEST_F(DBTablesForm, TheFieldListShowsTheFieldsOfTheCurrentTable)
{
    describeRooms();
    auto f = open();
    ASSERT_TRUE(f);
    // The button lists the fields of the current row. The two tables have three fields and one, so
    // a wrong row would show in every column compared below.
    f->DataSource()->LocateID(98801);
    ASSERT_EQ(f->DataSource()->CurrentID(), 98801);
    QString title;
    QStringList titles, nums, names, nulls, keys, identities, links;
    // These start as true so that the case also fails if the list never appears and the timer
    // never fills them.
    bool addShown = true, deleteShown = true;
    int dataset = 0;
    // Looks at the list once it is shown with its rows, then closes it.
    QTimer poll;
    int ticks = 0;
    // The click below returns only after the field list has closed, so its content has to be read
    // from a timer that fires while the list is open. The list is recognised as a visible
    // top-level TxpLookForm other than the one under test.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *list = qobject_cast<TxpLookForm *>(w);
            if (!list || list == f.get() || !list->isVisible())
                continue;
            // Rows may arrive after the window is shown. An empty list is looked at again every 10
            // ms; at the 200th tick, after about two seconds, it is read as it is and closed, so
            // the case fails on the values instead of hanging.
            if (list->DataSource()->MemTable()->recordCount() == 0 && ++ticks < 200)
                return;
            title = list->windowTitle();
            titles = visibleTitles(list);
            nums = column(list, QStringLiteral("№п/п"));
            names = column(list, QStringLiteral("Название"));
            nulls = column(list, QStringLiteral("Знач.null"));
            keys = column(list, QStringLiteral("Перв.ключ"));
            identities = column(list, QStringLiteral("Автоинкремент"));
            links = column(list, QStringLiteral("Ссылка на табл."));
            addShown = !list->AddButton->isHidden();
            deleteShown = !list->DeleteButton->isHidden();
            // The table id that the list carries as a parameter; the record form for a new field
            // takes its table from a parameter of the same name.
            dataset = list->getParam(QStringLiteral("dataset_id"));
            list->close();
            poll.stop();
        }
    });
    poll.start(10);
    f->FieldListButton->click();
    EXPECT_EQ(title, QStringLiteral("Список полей таблицы zz_dict_rooms"));
    EXPECT_EQ(titles, (QStringList{"№п/п", "Название", "Значение", "Описание", "Тип", "По умолч.", "Знач.null", "Перв.ключ",
                                   "Автоинкремент", "Ссылка на табл."}));
    // Stored as 1, 12, 3 and shown padded to two digits in numeric order; as plain text, 12 would
    // come before 3.
    EXPECT_EQ(nums, (QStringList{"01", "03", "12"}));
    EXPECT_EQ(names, (QStringList{"id", "name", "kind"}));
    EXPECT_EQ(nulls, (QStringList{"Нет", "Нет", "Да"}));
    EXPECT_EQ(keys, (QStringList{"Да", "Нет", "Нет"}));
    EXPECT_EQ(identities, (QStringList{"Да", "Нет", "Нет"}));
    // The NULL link of "id" and the 0 of "name" both give an empty cell; 98802 gives the linked
    // table's name with its translation in brackets.
    EXPECT_EQ(links, (QStringList{"", "", "zz_dict_kinds (Виды)"}));
    EXPECT_FALSE(addShown);
    EXPECT_FALSE(deleteShown);
    EXPECT_EQ(dataset, 98801);
}

TEST_F(DBTablesForm, ThePrintRunsTheDictionaryReportWithTheInstitution)
{
    xpApp().GOUName = QStringLiteral("Военная академия связи");
    xpApp().DepName = QStringLiteral("Учебный отдел");
    auto f = open();
    ASSERT_TRUE(f);
    f->PrintButtonPlan->click();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name, QStringLiteral("Описание таблиц БД"));
    // Collected into a map, so the order of the parameters doesn't matter to the checks.
    QMap<QString, QString> params;
    for (const auto &p : m_reports.Calls[0].Params)
        params.insert(p.first, p.second.toString());
    // The two logo parameters carry their own names as values, unlike the two names below, which
    // come from the application object.
    EXPECT_EQ(params.value(QStringLiteral("GOU_Logo")), QStringLiteral("GOU_Logo"));
    EXPECT_EQ(params.value(QStringLiteral("Dep_Logo")), QStringLiteral("Dep_Logo"));
    EXPECT_EQ(params.value(QStringLiteral("Dep_Name")), QStringLiteral("Учебный отдел"));
    EXPECT_EQ(params.value(QStringLiteral("GOU_Name")), QStringLiteral("Военная академия связи"));
}

TEST_F(DBTablesForm, SynchronisationListsItsChangesOnceAndThenFindsNone)
{
    sql(QStringLiteral("CREATE TABLE zz_dict_new (id serial PRIMARY KEY, title character varying(40))"));
    auto f = open();
    ASSERT_TRUE(f);
    QString caption;
    QStringList tables, fields, actions, boxes;
    {
        // The steps are queued in the order the windows come: first the message that changes were
        // made, then the list of them. The driver's scope ends before the second run, which gets a
        // driver of its own.
        ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Ок"));
        driver.then([&](QWidget *m) {
            auto *list = qobject_cast<TxpLookForm *>(m);
            ASSERT_TRUE(list);
            caption = list->windowTitle();
            tables = column(list, QStringLiteral("Таблица"));
            fields = column(list, QStringLiteral("Поле"));
            actions = column(list, QStringLiteral("Действие"));
            EXPECT_TRUE(list->AddButton->isHidden());
            EXPECT_TRUE(list->EditButton->isHidden());
            EXPECT_TRUE(list->DeleteButton->isHidden());
            list->close();
        });
        // Called directly, since outside the reference database the button is disabled and click()
        // on a disabled button does nothing.
        f->SyncButtonClick();
        // Windows without an icon, such as the list of changes, are left out, so boxes holds
        // message boxes only.
        for (const auto &seen : driver.seen())
            if (seen.icon >= 0)
                boxes << seen.text;
    }
    EXPECT_EQ(boxes, (QStringList{"В описание структур внесены изменения."}));
    EXPECT_EQ(caption, QStringLiteral("Изменения в описании структур."));
    QStringList mine;
    // Synchronisation covers the whole schema and may report other tables too, so only the rows of
    // the new table are compared. The row with an empty field name stands for the table itself and
    // is shown after its fields.
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i] == QLatin1String("zz_dict_new"))
            mine << fields[i] + u'|' + actions[i];
    EXPECT_EQ(mine, (QStringList{"id|Добавлено", "title|Добавлено", "|Добавлено"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT dstype FROM qdm_datasets WHERE dsname = 'zz_dict_new'")), QStringLiteral("t"));
    // to_regclass gives NULL for a missing table, read here as empty text: the form has dropped
    // its temporary log. The question goes over the module's connection, because a temporary table
    // is visible only to its own session.
    EXPECT_TRUE(xp::sqlText(QStringLiteral("select to_regclass('pg_temp.tmp_sync_log')::text as f")).isEmpty());

    ModalDriver again;
    again.passBusyWindows();
    again.press(QStringLiteral("Ок"));
    f->SyncButtonClick();
    QStringList second;
    for (const auto &seen : again.seen())
        second << seen.text;
    // Busy windows may be among those seen, so the message is picked out by its text; it has to
    // come once and be the last.
    EXPECT_EQ(second.filter(QStringLiteral("Расхождений нет.")).size(), 1) << second.join(u'|').toStdString();
    EXPECT_EQ(again.seen().last().text, QStringLiteral("Расхождений нет."));
}

TEST_F(DBTablesForm, RecordFormsWriteATableAndItsFieldWithFlagsAndLink)
{
    describeRooms();
    {
        // An id of 0 opens the form for a new record; the loop at the end of the case passes 98814
        // to open a stored one.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("qdm_datasets"), QStringLiteral("dataset_id"), nullptr, QString(), 0);
        auto *t = qobject_cast<TxpDatasetEditForm *>(ref.get());
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->ShowIfUnlocked());
        {
            // Saving without a name must stop at exactly one message. The driver answers it and is
            // gone before the valid save, which should open no box.
            ModalDriver driver;
            driver.press(QStringLiteral("Ок"));
            t->SaveButton->click();
            ASSERT_EQ(driver.seen().size(), 1);
            EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Укажите имя таблицы"));
        }
        t->edName->setText(QStringLiteral("zz_dict_staff"));
        t->edTranslate->setText(QStringLiteral("Сотрудники"));
        t->SaveButton->click();
        EXPECT_TRUE(t->LastSaveOK);
        t->CloseWithoutQuestion = true;
        t->close();
    }
    // The case never enters a type, so the "t" comes from the form. Without it the new table would
    // be missing from the list, which selects on that value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', dstype, dstranslate) FROM qdm_datasets WHERE dsname = 'zz_dict_staff'")),
              QStringLiteral("t|Сотрудники"));

    // A new field belongs to the table of the list it is added from.
    TxpForm owner;
    owner.setParam(QStringLiteral("dataset_id"), 98801);
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("qdm_fields"), QStringLiteral("field_id"), &owner, QString(), 0);
        auto *g = qobject_cast<TxpFieldEditForm *>(ref.get());
        ASSERT_TRUE(g);
        ASSERT_TRUE(g->ShowIfUnlocked());
        g->edNum->setText(QStringLiteral("4"));
        g->edName->setText(QStringLiteral("seats"));
        g->edTranslate->setText(QStringLiteral("Мест"));
        g->edType->setText(QStringLiteral("integer"));
        g->cbIsNull->setChecked(false);
        g->cbDescription->setChecked(true);
        // findText() gives -1 when the entry is missing, which would clear the choice, and the
        // stored link checked below would then differ from 98802.
        g->cbLinked->setCurrentIndex(g->cbLinked->findText(QStringLiteral("zz_dict_kinds (Виды)")));
        g->SaveButton->click();
        EXPECT_TRUE(g->LastSaveOK);
        g->CloseWithoutQuestion = true;
        g->close();
    }
    // The unticked boxes are stored as 0, while findescription is a boolean and reads "t".
    // concat_ws skips NULLs, so a column left unset would shorten the text and fail the
    // comparison.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', dataset_id, fnum, ftranslate, ftype, fisnull, finprimarykey, "
                                    "fisidentity, findescription, linked_dataset_id) FROM qdm_fields WHERE fname = 'seats'")),
              QStringLiteral("98801|4|Мест|integer|0|0|0|t|98802"));

    // A stored key mark of another writer stays while ticked, goes when unticked.
    sql(QStringLiteral("UPDATE qdm_fields SET finprimarykey = 1 WHERE field_id = 98814"));
    // The order matters: the first pass saves with the box ticked and must keep the 1, the second
    // unticks it and must store 0. The description differs in each pass, which proves that the
    // save really wrote the row.
    for (bool untick : {false, true}) {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("qdm_fields"), QStringLiteral("field_id"), nullptr, QString(), 98814);
        auto *g = qobject_cast<TxpFieldEditForm *>(ref.get());
        ASSERT_TRUE(g && g->ShowIfUnlocked());
        EXPECT_TRUE(g->cbPrimaryKey->isChecked());
        EXPECT_EQ(g->cbLinked->currentIndex(), 0);
        g->edDescript->SetText(untick ? QStringLiteral("Ключ вида") : QStringLiteral("Код вида"));
        if (untick)
            g->cbPrimaryKey->setChecked(false);
        g->SaveButton->click();
        EXPECT_TRUE(g->LastSaveOK);
        g->CloseWithoutQuestion = true;
        g->close();
        // The -5 makes a NULL link visible, which concat_ws would drop, and tells it from a 0:
        // choosing the first entry of the combo box must leave NULL.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', finprimarykey, fdescript, coalesce(linked_dataset_id, -5)) "
                                        "FROM qdm_fields WHERE field_id = 98814")),
                  untick ? QStringLiteral("0|Ключ вида|-5") : QStringLiteral("1|Код вида|-5"));
    }
}

} // namespace
