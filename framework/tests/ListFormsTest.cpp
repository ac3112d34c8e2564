/*
 * Drives list forms, the list frame and the lookup pickers against a small database table and
 * checks what the user would see, which SQL is sent, and what reaches the registry or a file.
 * ListForms prepares the table, the connection and a fake rights service around a test; Pickers
 * builds on it with a helper that runs one selection. A modal window blocks the call that opens
 * it, so tests queue their answers in a ModalDriver first, then make the call, then look at what
 * the driver saw. The rights service, the edit form registry and the save dialog runner are set
 * outside the forms, so the code that sets them also takes them back.
 */
#include "DataModuleFixture.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ColRegistrySaver.h"
#include "Registry.h"
#include "TcpSocket.h"
#include "TableEventsCatalogue.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpLookFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAction>
#include <QBoxLayout>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QtTest/QTest>

#include <memory>

// The record form of the fixture table.
class TLstItemForm : public TxpEditForm
{
    Q_OBJECT
public:
    // Adds nothing to the base. A class of its own lets qobject_cast and the class name checks
    // tell the record form from other modal windows.
    explicit TLstItemForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
};

// A list form that adds its own commands to the bottom row.
class TLstCommandsForm : public TxpLookForm
{
    Q_OBJECT
public:
    // FinishLookCreate runs in this constructor body, when the object already has its final type,
    // so a virtual call made from it can reach this class. From the base constructor it would stop
    // at the base. The using lines give the two names public access here, so a test can call them
    // from outside.
    explicit TLstCommandsForm(QObject *Owner = nullptr) : TxpLookForm(Owner, TDeferredLookCreate{}) { FinishLookCreate(); }
    using TxpLookForm::AddCommandButton;
    using TxpLookForm::TCommandPlace;
};

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

// GoogleTest builds a new fixture object for each test, so rights that one test inserts are gone
// in the next. The table is created anew as well, and tests may add rows freely.
class ListForms : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        // Hands over the address of a fixture member. TearDown sets the service back to null
        // before this object, and the member with it, is destroyed.
        SetAccessService(&access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        sql(QStringLiteral("create table lst_items (id serial primary key, name varchar(100), active boolean)"));
        // The ids are given by hand, so the sequence behind the serial column does not move. Later
        // inserts without an id get 1, 2 and so on, and a fifth one would collide with id 5. Two
        // of the three rows are active, which the filter box test counts on.
        sql(QStringLiteral("insert into lst_items (id, name, active) values (5, 'Пять', true), (6, 'Шесть', false), "
                           "(7, 'Семь', true)"));
        access.Levels.insert(QStringLiteral("Предметы"), QStringLiteral("Полный"));
    }
    // The table is dropped before the base class shuts down, because sql() comes from the base.
    // GoogleTest calls TearDown even when SetUp failed fatally, and "if exists" covers the case
    // where the table was not created.
    void TearDown() override
    {
        SetAccessService(nullptr);
        sql(QStringLiteral("drop table if exists lst_items"));
        DataModuleTest::TearDown();
    }

    // Tests find the second column as f1, since its alias is a caption, while the key keeps the
    // field name id. The phrase "order by id" must stay as written: the frame hook test replaces
    // exactly that text.
    static QString itemsSql() { return QStringLiteral("select id, name as \"Название\", active from lst_items order by id"); }

    // A list form of lst_items with its rights object.
    std::unique_ptr<TxpLookForm> listForm(const QString &object = QStringLiteral("Предметы"))
    {
        // The unique_ptr ends the form's life with the test body, so the form is gone before
        // TearDown drops the table.
        std::unique_ptr<TxpLookForm> f(CreateLookForm(QStringLiteral("lst_items"), QStringLiteral("id"), nullptr,
                                                      QStringLiteral("name")));
        f->AccessObject = object;
        // Sets the query but loads nothing. The rows come when the form is shown with AutoRefresh
        // on, or on F5, so a test can still change the rights, the parameter or the SQL after this
        // call.
        f->SetSQL(itemsSql());
        return f;
    }

    // Turns the grid's record numbers into key values by reading the id field of the in-memory
    // table, in the order given. The query must return a field named id, because the index found
    // for it is used unchecked.
    static QList<qint32> keysOf(TxpLookForm &form, const QList<int> &records)
    {
        QList<qint32> keys;
        xp::MemTable *t = form.DataSource()->MemTable();
        const int key = t->indexOfField(QStringLiteral("id"));
        for (int r : records)
            keys.append(t->value(r, key).toInt());
        return keys;
    }

    // The request code by which the restart test counts logins.
    static constexpr qint32 LoginCode = 63;
    xp::testing::FakeAccess access{QStringLiteral("Нет")};
};

TEST_F(ListForms, RightsDecideTheButtonsAndWhetherTheListShows)
{
    // One row of the rights table: the level on the object itself, the level on its administrator
    // object and the form's parameter text, then the state expected of the list and its buttons.
    struct Case
    {
        const char16_t *level, *admin, *param;
        bool denied, add, edit, del, clone;
        const char16_t *editCaption;
    };
    // The better of the two levels counts: "Нет" on the object with "Полный" for the administrator
    // enables everything. The parameter "readonly" outranks both: with "Полный" twice, just the
    // edit button stays enabled, and its caption turns to "Просмотр". The denied row keeps the
    // caption "Изменить" although the button is disabled.
    const Case cases[] = {
        {u"Нет", u"Нет", u"", true, false, false, false, true, u"Изменить"},
        {u"Чтение", u"Нет", u"", false, false, true, false, false, u"Просмотр"},
        {u"Нет", u"Полный", u"", false, true, true, true, true, u"Изменить"},
        {u"Полный", u"Нет", u"", false, true, true, true, true, u"Изменить"},
        {u"Полный", u"Полный", u"readonly", false, false, true, false, false, u"Просмотр"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QString::fromUtf16(c.level) + QLatin1Char('/') + QString::fromUtf16(c.admin) + QLatin1Char('/')
                      + QString::fromUtf16(c.param))
                         .toStdString());
        // Both levels are written on each pass, since the fake service lives through the whole
        // loop and would otherwise still answer with the levels of the previous case.
        access.Levels.insert(QStringLiteral("Предметы"), QString::fromUtf16(c.level));
        access.Levels.insert(QStringLiteral("Предметы. Администратор"), QString::fromUtf16(c.admin));
        std::unique_ptr<TxpLookForm> f = listForm();
        f->SetParamText(QString::fromUtf16(c.param));
        f->AutoRefresh = true;
        f->show();
        EXPECT_EQ(f->NoAccess, c.denied);
        // A denied list is not empty: it holds one row that carries the message. The row count
        // alone could not tell this from a list with one record, so the title and the text are
        // checked too.
        if (c.denied) {
            ASSERT_EQ(f->DataGrid->dataRowCount(), 1);
            TColumnEh *shown = f->DataGrid->FirstVisibleColumn();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->Title(), QStringLiteral("ВНИМАНИЕ"));
            EXPECT_EQ(shown->DisplayText(), QStringLiteral("Доступ запрещен настройками безопасности"));
        } else {
            EXPECT_EQ(f->DataGrid->dataRowCount(), 3);
        }
        EXPECT_EQ(f->AddButton->isEnabled(), c.add);
        EXPECT_EQ(f->EditButton->isEnabled(), c.edit);
        EXPECT_EQ(f->DeleteButton->isEnabled(), c.del);
        // The clone button is not compared for a denied list, so the clone value in the first case
        // has no effect.
        if (!c.denied) {
            EXPECT_EQ(f->CloneButton->isEnabled(), c.clone);
        }
        EXPECT_EQ(f->EditButton->text(), QString::fromUtf16(c.editCaption));
    }
}

TEST_F(ListForms, WithoutAutoRefreshTheListWaitsForF5)
{
    std::unique_ptr<TxpLookForm> f = listForm();
    // Showing the form without AutoRefresh leaves the grid empty, which is why the count is 0
    // although the table has three rows.
    f->show();
    EXPECT_EQ(f->DataGrid->dataRowCount(), 0);
    QTest::keyClick(f.get(), Qt::Key_F5);
    EXPECT_EQ(f->DataGrid->dataRowCount(), 3);
    sql(QStringLiteral("insert into lst_items (id, name) values (8, 'Восемь')"));
    // The first F5 went to the form, this one goes to the grid, so both places with keyboard focus
    // are covered. The row added in between makes the count 4, which proves a new load and not
    // just a repaint.
    QTest::keyClick(f->DataGrid, Qt::Key_F5);
    EXPECT_EQ(f->DataGrid->dataRowCount(), 4);
}

// The service checks logins and serves a new session nothing before one: the
// reload after a restart logs in again, also in the menu mode, which does not
// reconnect before every command by itself.
TEST_F(ListForms, AfterAServiceRestartTheNextReloadLogsInAgainAndShowsTheRows)
{
    // Both passes share one table, so the count carries over: the first pass goes from 3 to 4, the
    // second starts at 4 and ends at 5.
    int expected = 3;
    for (const bool menuMode : {false, true}) {
        SCOPED_TRACE(menuMode ? "menu mode" : "desktop");
        // The mode has to be set before connectModule, and the assertion below confirms that the
        // connection took it over.
        xpApp().MenuMode = menuMode;
        connectModule();
        TqdmConnection &c = *dm().qdmConnection();
        ASSERT_EQ(c.ClientRunMode, menuMode ? rmConsolidated : rmKiosk);
        std::unique_ptr<TxpLookForm> f = listForm();
        f->AutoRefresh = true;
        f->show();
        ASSERT_EQ(f->DataGrid->dataRowCount(), expected);

        server().stop();
        // The client must have noticed the lost connection before the server comes back. Otherwise
        // the reload could start while the socket still counts as connected, and the path under
        // test would not be taken.
        ASSERT_TRUE(waitUntil([&] { return !c.GetSocket()->Connected(); }));
        server().start();
        // Starts a fresh log after the restart. The login made by connectModule is therefore not
        // counted, and the second pass can expect exactly one login again.
        record();
        sql(QStringLiteral("insert into lst_items (name) values ('Новый')"));
        ++expected;
        QTest::keyClick(f->DataGrid, Qt::Key_F5);
        EXPECT_EQ(f->DataGrid->dataRowCount(), expected);
        EXPECT_EQ(requests(LoginCode).size(), 1u);
        ASSERT_EQ(server().clients().size(), 1u);
        // The new session belongs to the fixture user, so the reload really logged in and did not
        // just open a connection.
        EXPECT_EQ(server().clients().front().userId, xp::testing::FixtureUserId);
        // Recovery has to be silent: no message and no form about a lost connection.
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(dm().ConnectionLostForm(), nullptr);
    }
}

TEST_F(ListForms, FilterPanelNamesTheFilteredColumnsAndUncheckingClearsThem)
{
    std::unique_ptr<TxpLookForm> f = listForm();
    f->AutoRefresh = true;
    f->show();
    TColumnEh *name = f->DataGrid->ColumnByField(QStringLiteral("f1"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Title(), QStringLiteral("Название"));
    // The value is in lower case while the row holds "Шесть", so the single match also shows that
    // the comparison ignores case.
    name->SetFilter(xp::ColumnFilter{xp::FilterOperator::Equal, QStringLiteral("шесть")});
    f->DataGrid->ApplyFilter();
    EXPECT_EQ(f->DataGrid->dataRowCount(), 1);
    EXPECT_TRUE(f->FiltersPanel->isVisible());
    EXPECT_EQ(f->FieldFilter->text(), QStringLiteral("Фильтр: Название"));
    EXPECT_TRUE(f->FieldFilter->isChecked());
    // Unchecking has to empty the filter in the column itself as well as bring back the three
    // rows. A value left behind could take effect at the next ApplyFilter.
    f->FieldFilter->click();
    EXPECT_FALSE(f->FiltersPanel->isVisible());
    EXPECT_EQ(f->DataGrid->dataRowCount(), 3);
    EXPECT_TRUE(name->Filter().Value.isEmpty());
}

TEST_F(ListForms, RecordCountMovesToTheNewFirstColumn)
{
    std::unique_ptr<TxpLookForm> f = listForm();
    f->AutoRefresh = true;
    f->show();
    TColumnEh *name = f->DataGrid->ColumnByField(QStringLiteral("f2"));
    ASSERT_TRUE(name);
    // The column must start somewhere else, or the move to position 0 would prove nothing.
    ASSERT_NE(f->DataGrid->FirstVisibleColumn(), name);
    EXPECT_EQ(f->DataGrid->RecordCountColumn(), f->DataGrid->FirstVisibleColumn());
    f->DataGrid->MoveColumn(name, 0);
    EXPECT_EQ(f->DataGrid->FirstVisibleColumn(), name);
    EXPECT_EQ(f->DataGrid->RecordCountColumn(), name);
    // The footer of the new first column shows the number of rows, 3, so the count itself has
    // moved along with the role.
    EXPECT_EQ(f->DataGrid->FooterText(name), QStringLiteral("3"));
}

TEST_F(ListForms, PrintParametersEndWithALineBreak)
{
    TxpApp &app = xpApp();
    // The two names use different line breaks on purpose for the check: both "\r\n" and "\n"
    // inside a name become one space, and a single "\r\n" is added at the end. "Институт\r\nимени"
    // comes out as "Институт имени\r\n".
    app.GOUName = QStringLiteral("Институт\r\nимени");
    app.DepName = QStringLiteral("Учебный\nотдел");
    app.GetUserInfo()->FullName = QStringLiteral("Иванов И. И.");
    std::unique_ptr<TxpLookForm> f = listForm();
    std::unique_ptr<TxpMemParamManager> p = f->GetPrintParams();
    EXPECT_EQ(p->GetParam(QStringLiteral("UserName")).toString(), QStringLiteral("Иванов И. И.\r\n"));
    EXPECT_EQ(p->GetParam(QStringLiteral("PrepodName")).toString(), QStringLiteral("Иванов И. И.\r\n"));
    EXPECT_EQ(p->GetParam(QStringLiteral("GOU_Name")).toString(), QStringLiteral("Институт имени\r\n"));
    EXPECT_EQ(p->GetParam(QStringLiteral("Dep_Name")).toString(), QStringLiteral("Учебный отдел\r\n"));
}

TEST_F(ListForms, ExportOfAnEmptyListWarns)
{
    std::unique_ptr<TxpLookForm> f = listForm();
    // Replaces the query set by listForm with one that has columns but no rows. It must happen
    // before show, which does the loading.
    f->SetSQL(QStringLiteral("select id, name from lst_items where false"));
    f->AutoRefresh = true;
    f->show();
    bool dialogAsked = false;
    // The runner stands where the save dialog would open and just notes that it was asked. The
    // warning has to come first, so the flag must still be false at the end.
    TxpLookForm::SetSaveDialogRunner([&](QFileDialog &) {
        dialogAsked = true;
        return QString();
    });
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    f->ExportToSpreadsheet();
    // The runner refers to a local variable of this test, so it is removed before that variable
    // goes out of scope.
    TxpLookForm::SetSaveDialogRunner(nullptr);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Нет данных для экспорта"));
    EXPECT_FALSE(dialogAsked);
}

TEST_F(ListForms, ReadOnlyListNeverShowsEditingButtons)
{
    // Full rights are granted here, so the missing buttons come from the kind of form and not from
    // the access level.
    access.Levels.insert(QStringLiteral("Предметы"), QStringLiteral("Полный"));
    std::unique_ptr<TxpReadOnlyLookForm> f(CreateReadOnlyLookForm(QStringLiteral("lst_items"), QStringLiteral("id"),
                                                                  QStringLiteral("Только просмотр"), nullptr, itemsSql()));
    f->AccessObject = QStringLiteral("Предметы");
    // AutoRefresh is not set, and still the three rows are there after show: this form loads by
    // itself.
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Только просмотр"));
    EXPECT_EQ(f->DataGrid->dataRowCount(), 3);
    for (TAdvGlowButton *b : {f->AddButton, f->EditButton, f->DeleteButton, f->CloneButton}) {
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    // In Qt a child of a hidden window is never visible. The visible close button proves that the
    // form is really on screen, which gives the checks for hidden buttons their meaning.
    EXPECT_TRUE(f->CloseButton->isVisible());
}

TEST_F(ListForms, DoubleClickOnARowOpensTheRecordFormOnceAndOnATitleNothing)
{
    // Starts from an empty registry, so that lst_items leads to the form class registered on the
    // next line.
    EditFormRegistry().Clear();
    RegisterEditForm<TLstItemForm>(QStringLiteral("lst_items"));
    std::unique_ptr<TxpLookForm> f = listForm();
    f->AutoRefresh = true;
    f->resize(600, 400);
    f->show();
    f->DataSource()->ShowIndicator = false;
    f->DataSource()->LocateID(6);
    QWidget *header = f->DataGrid->header()->viewport();
    // No driver is waiting here, so a record form opened by the title would have nobody to close
    // it.
    QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(10, header->height() / 2));
    EXPECT_TRUE(f->DataGrid->lastDoubleClickOnTitle());

    QWidget *rows = f->DataGrid->viewport();
    // LocateID(6) made that row current, so its centre is a point on record 6, and the opened form
    // must report the same id.
    const QPoint onRow = f->DataGrid->visualRect(f->DataGrid->currentIndex()).center();
    qint32 shownId = -1;
    // Starts as true, the wrong answer, so the check fails if the step that reads the button never
    // runs. The id above starts at -1 for the same reason.
    bool addEnabled = true;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        // The step runs inside the modal loop of the record form, while the double click that
        // opened it has not yet returned.
        driver.then([&](QWidget *w) {
            auto *record = qobject_cast<TLstItemForm *>(w);
            ASSERT_TRUE(record) << xp::testing::ModalDriver::describe(w).className.toStdString() << " "
                                << xp::testing::ModalDriver::describe(w).text.toStdString();
            shownId = record->ID.toInt();
            // Another double click while the record form is open opens nothing.
            QTest::mouseDClick(rows, Qt::LeftButton, {}, onRow);
            // Delivers whatever the second double click has queued while the record form is still
            // open. Another form opened by it would raise the number of windows seen above 2.
            QCoreApplication::processEvents();
            w->close();
        });
        QTest::mouseDClick(rows, Qt::LeftButton, {}, onRow);
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen()[1].className, QStringLiteral("TLstItemForm"));
    }
    EXPECT_EQ(shownId, 6);

    // Add stays disabled while its record form is open.
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            addEnabled = f->AddButton->isEnabled();
            // A new record has no key yet and reads as 0, unlike the edited one, which came with
            // 6.
            EXPECT_EQ(qobject_cast<TLstItemForm *>(w)->ID.toInt(), 0);
            w->close();
        });
        f->AddButton->click();
        EXPECT_EQ(driver.seen().size(), 2);
    }
    EXPECT_FALSE(addEnabled);
    EXPECT_TRUE(f->AddButton->isEnabled());
    EditFormRegistry().Clear();
}

TEST_F(ListForms, TheNewRecordFormTheBusyFormAndTheColumnDialogBelongToTheList)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TLstItemForm>(QStringLiteral("lst_items"));
    std::unique_ptr<TxpLookForm> f = listForm();
    f->AutoRefresh = true;
    f->resize(600, 400);
    f->show();
    EXPECT_EQ(f->DataSource()->IndicatorOwner.data(), f.get());
    // The busy form of a reload is the modal window while the list asks for its text.
    QString busyName = QStringLiteral("<none>");
    QWidget *busyParent = nullptr;
    // The original handler is kept, called from the replacement and put back after the reload.
    // Without the call the list would get no query text. Without putting it back, the form, which
    // outlives the locals declared after it, would keep a handler that refers to them.
    const auto getSql = f->DataSource()->OnGetSQL;
    f->DataSource()->OnGetSQL = [&](QObject *Sender, QString &Sql) {
        if (QWidget *busy = QApplication::activeModalWidget()) {
            busyName = busy->objectName();
            busyParent = busy->parentWidget();
        }
        getSql(Sender, Sql);
    };
    f->DataSource()->Refresh();
    f->DataSource()->OnGetSQL = getSql;
    EXPECT_EQ(busyName, QStringLiteral("xpFindIndicatorForm"));
    EXPECT_EQ(busyParent, f.get());
    f->DataSource()->ShowIndicator = false;
    QObject *recordOwner = nullptr;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *record = qobject_cast<TLstItemForm *>(w);
            ASSERT_TRUE(record) << ModalDriver::describe(w).className.toStdString();
            recordOwner = record->parent();
            w->close();
        });
        f->AddButton->click();
        // Nothing may be left in the queue. A step still pending would mean that the record form
        // never opened.
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(recordOwner, f.get()) << "a new record is owned by its list, as an edited one is";
    {
        // Busy windows are not passed over here, as the indicator was switched off above; the
        // column dialog must be the one window seen.
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("xpLookFormColumnFilter"));
            EXPECT_EQ(w->parentWidget(), f.get());
            w->close();
        });
        QAction *settings = nullptr;
        // The menu item is found by its caption, so renaming it makes the assertion after the loop
        // fail.
        for (QAction *a : f->DataSource()->PopupMenu()->actions())
            if (a->text() == QStringLiteral("Настройка полей"))
                settings = a;
        ASSERT_NE(settings, nullptr);
        settings->trigger();
        EXPECT_EQ(driver.seen().size(), 1);
    }
    EditFormRegistry().Clear();
}

TEST_F(ListForms, ClosingSavesTheLayoutUnderTheFormsOwnClass)
{
    std::unique_ptr<TxpReadOnlyLookForm> f(CreateReadOnlyLookForm(QStringLiteral("lst_items"), QStringLiteral("id"),
                                                                  QStringLiteral("Список"), nullptr, itemsSql()));
    // The parameter text becomes the last part of the registry key, so lists of the same table
    // with different parameters keep separate layouts.
    f->SetParamText(QStringLiteral("archive"));
    f->show();
    TColumnEh *name = f->DataGrid->ColumnByField(QStringLiteral("f1"));
    ASSERT_TRUE(name);
    name->SetWidth(123);
    f->close();
    // The layout is written on a separate thread after the form closes. Reading the registry
    // without this wait could find old values or none.
    ASSERT_TRUE(TSaveColumnsToRegistryThread::WaitForSavers());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\xpLumera\\LookForms\\TxpReadOnlyLookForm\\lst_items\\archive")));
    // A column takes two values: its field name holds the position, and the name with "_width"
    // holds the width, here the 123 set above.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("f1_width")), 123);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("f1")), name->Position());
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("id")));
}

TEST_F(ListForms, ExportWritesTheFormatOfTheChosenExtension)
{
    std::unique_ptr<TxpLookForm> f = listForm();
    f->AutoRefresh = true;
    f->setWindowTitle(QStringLiteral("Предметы"));
    f->show();
    QTemporaryDir dir;
    for (const char *ext : {".xlsx", ".xls"}) {
        const QString file = dir.filePath(QStringLiteral("list") + QLatin1String(ext));
        QString proposed;
        // The runner gets the prepared dialog, so the proposed file name can be read from it
        // without showing it. The returned path stands for the user's choice, and its extension
        // selects the format.
        TxpLookForm::SetSaveDialogRunner([&](QFileDialog &d) {
            proposed = d.selectedFiles().value(0);
            return file;
        });
        f->ExportToSpreadsheet();
        TxpLookForm::SetSaveDialogRunner(nullptr);
        EXPECT_TRUE(proposed.contains(QStringLiteral("Предметы"))) << proposed.toStdString();
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << ext;
        // The first four bytes tell the formats apart, whatever the file is called. The expected
        // signature is given with its length, and the extension is compared as std::string because
        // == on two char pointers would compare addresses.
        const QByteArray head = out.read(4);
        // Zip for XLSX, the compound document of BIFF for XLS.
        EXPECT_EQ(head, QByteArray(ext == std::string(".xlsx") ? "PK\x03\x04" : "\xD0\xCF\x11\xE0", 4)) << ext;
    }
}

// --- pickers

class Pickers : public ListForms
{
protected:
    // Runs SelectValues with the picker's actions.
    bool select(QString &result, bool multi, bool allowEmpty, const std::function<void(TxpLookupForm *)> &act,
                const QString &sqlText = itemsSql(), const QString &filterCaption = QString(),
                const QString &filterText = QString(), bool filterChecked = false)
    {
        // The driver has to be ready before SelectValues is called, since that call returns only
        // after the picker is closed. The result text works both ways: the keys passed in are
        // marked, and the chosen keys come back in it.
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *form = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(form);
            act(form);
        });
        const bool ok = SelectValues(sqlText, QStringLiteral("lst_items"), QStringLiteral("id"), nullptr, QVariant(),
                                     result, QString(), QString(), false, multi, 0, QString(), filterCaption, filterText,
                                     filterChecked, allowEmpty);
        seen = driver.seen();
        return ok;
    }
    QList<xp::testing::ModalSeen> seen;
};

TEST_F(Pickers, GivenKeysArePreMarkedAndTheMarkedKeysComeBack)
{
    // The input has spaces and a key with no row. The 99 gets no mark and is dropped, and the
    // answer is joined without spaces: "5, 7, 99" comes back as "5,7".
    QString result = QStringLiteral("5, 7, 99");
    QList<qint32> marked;
    const bool ok = select(result, true, false, [&](TxpLookupForm *f) {
        marked = keysOf(*f, f->DataGrid->markedRecords());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Выбор значения"));
        EXPECT_FALSE(f->AddButton->isVisible());
        xp::testing::clickButton(f, QStringLiteral("Выбрать"));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(marked, QList<qint32>({5, 7}));
    EXPECT_EQ(result, QStringLiteral("5,7"));
}

TEST_F(Pickers, MultipleChoiceWithNothingMarkedAnswersTheCurrentRow)
{
    QString result;
    EXPECT_TRUE(select(result, true, false, [](TxpLookupForm *f) {
        // With no marks and empty answers not allowed, the current row stands in for the choice,
        // so moving to 6 is enough to get "6".
        f->DataSource()->LocateID(6);
        f->SelectButtonClick();
    }));
    EXPECT_EQ(result, QStringLiteral("6"));
}

TEST_F(Pickers, EmptySelectionAllowedAnswersTrueAndNothing)
{
    QString result = QStringLiteral("5");
    EXPECT_TRUE(select(result, true, true, [](TxpLookupForm *f) {
        // Key 5 arrives marked, so the mark has to be removed first. As empty answers are allowed,
        // the current row is not taken instead: the call succeeds and the old "5" is replaced by
        // an empty text.
        f->DataGrid->clearMarks();
        f->SelectButtonClick();
    }));
    EXPECT_EQ(result, QString());
}

TEST_F(Pickers, CataloguePickerChoosesOneValueAndShowsAPlainList)
{
    ICataloguePicker &picker = ListFormsCataloguePicker();
    QString value = QStringLiteral("old");
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) {
            auto *f = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Выберите группу"));
            EXPECT_FALSE(f->MultiSelect);
            f->DataSource()->LocateID(6);
            f->SelectButtonClick();
        });
        EXPECT_TRUE(picker.SelectValue(itemsSql(), QStringLiteral("lst_items"), QStringLiteral("id"),
                                       QStringLiteral("Выберите группу"), value));
    }
    EXPECT_EQ(value, QStringLiteral("6"));
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) { qobject_cast<TxpLookupForm *>(w)->CloseButtonClick(); });
        // Leaving by the close button answers false and must not touch the value, which still
        // holds the "6" of the first round.
        EXPECT_FALSE(picker.SelectValue(itemsSql(), QStringLiteral("lst_items"), QStringLiteral("id"), QString(), value));
    }
    EXPECT_EQ(value, QStringLiteral("6"));

    int rows = -1;
    QStringList shown;
    // A list that is just shown offers no choice: the rows are there, but the editing buttons and
    // the select button are hidden.
    ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        auto *f = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Выбор значения"));
        rows = f->DataGrid->model()->rowCount();
        for (TAdvGlowButton *b : {f->AddButton, f->CloneButton, f->DeleteButton, f->EditButton, f->SelectButton})
            if (b->isVisible())
                shown.append(b->objectName());
        f->CloseButtonClick();
    });
    picker.ShowList(QStringLiteral("Выбор значения"), itemsSql());
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
}

TEST_F(Pickers, SingleChoiceOnAnEmptyListAsksBeforeLeaving)
{
    QString result = QStringLiteral("old");
    ModalDriver driver;
    driver.passBusyWindows();
    // The steps are used up in this order: choose with no row present, answer "Нет" and come back
    // to the picker, choose again, answer "Да" and leave. The call then reports false and the old
    // text stays.
    driver.then([](QWidget *w) { qobject_cast<TxpLookupForm *>(w)->SelectButtonClick(); });
    driver.press(QStringLiteral("Нет"));
    driver.then([](QWidget *w) { qobject_cast<TxpLookupForm *>(w)->SelectButtonClick(); });
    driver.press(QStringLiteral("Да"));
    const bool ok = SelectValues(QStringLiteral("select id, name from lst_items where false"), QStringLiteral("lst_items"),
                                 QStringLiteral("id"), nullptr, QVariant(), result, QString(), QStringLiteral("Пусто"),
                                 false, false, 0, QString(), QString(), QString(), false, false);
    EXPECT_FALSE(ok);
    EXPECT_EQ(result, QStringLiteral("old"));
    // The busy window, the picker, the question, the picker again, the question.
    ASSERT_EQ(driver.seen().size(), 4);
    // The picker that comes back after "Нет" adds no second entry to the list of windows: it is at
    // index 1, and both questions follow at 2 and 3.
    EXPECT_EQ(driver.seen()[1].className, QStringLiteral("TxpLookupForm"));
    EXPECT_EQ(driver.seen()[2].text, QStringLiteral("Значение не выбрано. Выйти?"));
    EXPECT_EQ(driver.seen()[3].text, QStringLiteral("Значение не выбрано. Выйти?"));
}

TEST_F(Pickers, FilterBoxOnlyWithThePlaceholderAndTogglingReloads)
{
    QString result;
    bool visible = true;
    // The caption, the condition and the checked state are all given, but this query has no
    // {&FILTER} mark to put the condition in, so the box stays hidden.
    select(result, false, false, [&](TxpLookupForm *f) {
        visible = f->Filter1->isVisible();
        f->close();
    }, itemsSql(), QStringLiteral("Только активные"), QStringLiteral("where active"), true);
    EXPECT_FALSE(visible);

    const QString sqlText = QStringLiteral("select id, name from lst_items {&FILTER} order by id");
    QStringList loads;
    int rowsChecked = -1, rowsUnchecked = -1;
    select(result, false, false, [&](TxpLookupForm *f) {
        EXPECT_TRUE(f->Filter1->isVisible());
        EXPECT_EQ(f->Filter1->text(), QStringLiteral("Только активные"));
        EXPECT_TRUE(f->Filter1->isChecked());
        // Reloads inside the picker without the busy window.
        f->DataSource()->ShowIndicator = false;
        // Logging starts inside the picker, so the loads made while it was opening are left out
        // and just the two caused by the clicks remain.
        record();
        f->Filter1->click(); // off
        rowsUnchecked = f->DataGrid->dataRowCount();
        f->Filter1->click(); // on
        rowsChecked = f->DataGrid->dataRowCount();
        loads = sqlOf(QueryCode);
        f->close();
    }, sqlText, QStringLiteral("Только активные"), QStringLiteral("where active"), true);
    EXPECT_EQ(rowsUnchecked, 3);
    EXPECT_EQ(rowsChecked, 2);
    QStringList lists;
    for (const QString &q : loads)
        if (q.contains(QStringLiteral("from lst_items")))
            lists.append(q.trimmed());
    // Unchecked, the mark is replaced by nothing, which leaves two spaces before "order by" and
    // all three rows. Checked, it becomes "where active", which leaves rows 5 and 7.
    EXPECT_EQ(lists, QStringList({QStringLiteral("select id, name from lst_items  order by id"),
                                  QStringLiteral("select id, name from lst_items where active order by id")}));
}

TEST_F(Pickers, TablePickerSortsByTheFirstShownColumnWithoutOrder)
{
    record();
    ModalDriver driver;
    driver.passBusyWindows();
    // Loaded before showing and again when shown.
    driver.then([](QWidget *w) {
        auto *f = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(f);
        f->DataSource()->LocateID(7);
        f->SelectButtonClick();
    });
    // The condition "id > 5" leaves rows 6 and 7, and the chosen key comes back directly as a
    // number.
    const qint32 id = SelectFromTable(QStringLiteral("lst_items"), QStringLiteral("id"), QStringLiteral("name"), QString(),
                                      QStringLiteral("id > 5"), false, QVariant(), QString(), QString());
    EXPECT_EQ(id, 7);
    QStringList lists;
    for (const QString &q : sqlOf(QueryCode))
        if (q.contains(QStringLiteral("FROM lst_items")))
            lists.append(q.trimmed());
    ASSERT_FALSE(lists.isEmpty());
    // With no order given, the query sorts by column 2. The key is put first in the select list,
    // so 2 is the first column the user sees, here name.
    EXPECT_EQ(lists.first(), QStringLiteral("SELECT id, name\r\nFROM lst_items WHERE id > 5 ORDER BY 2"));
}

// --- the list frame

TEST_F(ListForms, ListGridsSearchWithCtrlFAndKeepAnEmptyDetailPanel)
{
    std::unique_ptr<TxpLookForm> f = listForm();
    f->show();
    QTest::keyClick(f.get(), Qt::Key_F5);
    ASSERT_EQ(f->DataGrid->dataRowCount(), 3);
    // The search starts from row 5 and must move to row 7. The text is typed in lower case and
    // still finds "Семь".
    f->DataSource()->LocateID(5);
    QTest::keyClick(f->DataGrid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(f->DataGrid->findDialog(), nullptr);
    f->DataGrid->findDialog()->textEdit()->setText(QStringLiteral("семь"));
    QTest::mouseClick(f->DataGrid->findDialog()->findButton(), Qt::LeftButton);
    EXPECT_EQ(f->DataSource()->CurrentID(), 7);
    f->DataGrid->findDialog()->close();
    // The detail panel is there for descendants, closed until one fills it.
    EXPECT_EQ(f->RowDetailData, f->DataGrid->RowDetailPanelControl());
    EXPECT_EQ(f->RowDetailData->objectName(), QStringLiteral("RowDetailData"));
    QTest::keyClick(f->DataGrid, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(f->DataGrid->rowDetailPanelVisible());

    // The frame is used on its own, without a list form around it, and must set up the same search
    // and detail panel for its grid.
    TxpLookFrame frame;
    frame.Init(QStringLiteral("lst_items"), QStringLiteral("id"), QString(), QString(), 2, itemsSql(), nullptr);
    frame.Refresh();
    EXPECT_TRUE(frame.DataGrid->findDialogEnabled());
    EXPECT_TRUE(frame.DataGrid->multiTitle());
    EXPECT_TRUE(frame.DataGrid->hotTrack());
    EXPECT_EQ(frame.RowDetailData, frame.DataGrid->RowDetailPanelControl());
}

TEST_F(ListForms, FrameFollowsItsAccessLevel)
{
    struct Case
    {
        qint32 level;
        int rows;
        bool denied, buttons, readOnly;
    };
    // Level 0 gives the single message row, level 1 gives the three rows without editing, and
    // level 2 gives rows and buttons. The level is passed straight to Init, so the full rights
    // SetUp puts into the fake service do not lift level 0.
    for (const Case &c : {Case{0, 1, true, false, true}, Case{1, 3, false, false, true}, Case{2, 3, false, true, false}}) {
        SCOPED_TRACE(c.level);
        TxpLookFrame frame;
        frame.Init(QStringLiteral("lst_items"), QStringLiteral("id"), QString(), QString(), c.level, itemsSql(), nullptr);
        frame.Refresh();
        EXPECT_EQ(frame.DataGrid->dataRowCount(), c.rows);
        if (c.denied) {
            EXPECT_EQ(frame.DataGrid->FirstVisibleColumn()->Title(), QStringLiteral("ВНИМАНИЕ"));
        }
        EXPECT_EQ(frame.DataGrid->readOnly(), c.readOnly);
        for (TAdvGlowButton *b : {frame.AddButton, frame.EditButton, frame.DeleteButton, frame.CloneButton})
            EXPECT_EQ(b->isEnabled(), c.buttons) << b->objectName().toStdString();
    }
}

TEST_F(ListForms, FrameSqlHookAndDeclinedCopy)
{
    TxpLookFrame frame;
    frame.Init(QStringLiteral("lst_items"), QStringLiteral("id"), QString(), QString(), 2, itemsSql(),
               [](QObject *, QString &text) { text.replace(QStringLiteral("order by id"), QStringLiteral("where id > 5 order by id")); });
    frame.Refresh();
    EXPECT_EQ(frame.DataGrid->dataRowCount(), 2);
    frame.DataSource()->LocateID(6);
    // Logging begins just before the click, so a statement sent in spite of the answer "Нет" would
    // show up. The row count at the end confirms it in the table itself.
    record();
    ModalDriver driver;
    driver.press(QStringLiteral("Нет"));
    frame.CloneButton->click();
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Создать точную копию записи?"));
    EXPECT_TRUE(sqlOf(ExecCode).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from lst_items")), QStringLiteral("3"));
}


TEST_F(ListForms, CommandButtonsGoWhereTheirPlaceSaysAndClickThroughTheGuard)
{
    TLstCommandsForm f;
    using Place = TLstCommandsForm::TCommandPlace;
    QStringList clicked;
    // The name serves both as object name and as caption, and the handler notes it when it runs.
    // Its pointer is copied into the handler, which is sound because the callers pass string
    // literals.
    const auto add = [&](const char *Name, Place At) {
        return f.AddCommandButton(Name, QString::fromLatin1(Name), [&clicked, Name] { clicked << QString::fromLatin1(Name); }, At);
    };
    add("Stretch1", Place::BeforeStretch);
    add("Stretch2", Place::BeforeStretch);
    add("Close1", Place::BeforeClose);
    add("Clone1", Place::AfterClone);
    add("First1", Place::First);
    // No place is given, so the default applies: the button lands after Stretch2 and before the
    // stretch. A null handler is allowed, and the later click on it must leave no trace in the
    // list of clicks.
    TAdvGlowButton *noHandler = f.AddCommandButton("Bare", QStringLiteral("Без действия"), nullptr);
    auto *row = qobject_cast<QBoxLayout *>(f.BottomPanel->layout());
    ASSERT_TRUE(row);
    QStringList order;
    // A layout item without a widget is the stretch, written as "|", so the expected order shows
    // on which side of it a button stands.
    for (int i = 0; i < row->count(); ++i)
        order << (row->itemAt(i)->widget() ? row->itemAt(i)->widget()->objectName() : QStringLiteral("|"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("First1"), QStringLiteral("AddButton"), QStringLiteral("EditButton"),
                                  QStringLiteral("DeleteButton"), QStringLiteral("CloneButton"), QStringLiteral("Clone1"),
                                  QStringLiteral("Stretch1"), QStringLiteral("Stretch2"), QStringLiteral("Bare"), QStringLiteral("|"),
                                  QStringLiteral("Close1"), QStringLiteral("CloseButton")}));
    EXPECT_EQ(noHandler->text(), QStringLiteral("Без действия"));
    EXPECT_FALSE(noHandler->autoDefault());
    // click() also works on a button that is not on screen, so the form need not be shown. The
    // names are noted in the order of the clicks, not in that of the row.
    f.BottomPanel->findChild<TAdvGlowButton *>(QStringLiteral("Clone1"))->click();
    f.BottomPanel->findChild<TAdvGlowButton *>(QStringLiteral("First1"))->click();
    noHandler->click();
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("Clone1"), QStringLiteral("First1")}));
}
} // namespace
} // namespace xp::ds::testing

#include "ListFormsTest.moc"
