/*
 * Drives the connection dialog with simulated clicks and keys and checks its fields, its result
 * and the warnings it raises. The user's path is to fill in server and port, press refresh to
 * fetch the database list, then accept a choice. Some tests show the form themselves and inspect
 * it between clicks. Others go through the blocking Execute() and act from a timer that fires
 * while the dialog is modal. Warnings are read from the fixture's recorded dialog calls.
 */
#include "DataModuleFixture.h"

#include "StringList.h"
#include "xpConnectionFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace xp::ds::testing {
namespace {

class ConnectionForm : public DataModuleTest
{
protected:
    // Collects the first text of each recorded warning in call order, leaving out other dialog
    // kinds. The list grows through a test, which is why some checks look at last(). A call
    // without texts yields an empty string.
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning"))
                out.append(c.texts.value(0));
        return out;
    }
    // Runs step on the modal dialog once it is up.
    static void whenModal(const std::function<void(TxpConnectionForm &)> &step)
    {
        // Must be armed before Execute(), which blocks: the zero timer fires inside the dialog's
        // own event loop. The step is captured by value because the caller's function object may
        // be gone by then.
        QTimer::singleShot(0, [step] {
            auto *form = qobject_cast<TxpConnectionForm *>(QApplication::activeModalWidget());
            // The timer can fire before the dialog is up, or while another modal widget is active;
            // it then arms itself again and tries on the next turn of the loop.
            if (!form) {
                whenModal(step);
                return;
            }
            step(*form);
        });
    }
};

TEST_F(ConnectionForm, PortsOutsideOneTo65535AreRefused)
{
    TxpConnectionForm form;
    form.ServerEdit->setText(QStringLiteral("srv"));
    // Covers both neighbours of the valid range, a word, an empty text and a negative number.
    for (const QString &port : {QStringLiteral("0"), QStringLiteral("65536"), QStringLiteral("abc"), QString(),
                                QStringLiteral("-1")}) {
        form.PortEdit->setText(port);
        EXPECT_FALSE(form.CheckFields()) << port.toStdString();
    }
    // Five refused ports give five equal warnings, so each refusal came from the port check and
    // not from the server field.
    EXPECT_EQ(warnings(), QStringList(5, QStringLiteral("Неправильно задан порт.")));
    form.PortEdit->setText(QStringLiteral("65535"));
    EXPECT_TRUE(form.CheckFields());
    form.PortEdit->setText(QStringLiteral("1"));
    EXPECT_TRUE(form.CheckFields());
    // The port is still a valid "1", so the refusal now has to come from the empty server.
    form.ServerEdit->clear();
    EXPECT_FALSE(form.CheckFields());
    EXPECT_EQ(warnings().last(), QStringLiteral("Укажите сервер."));
}

TEST_F(ConnectionForm, IsBuiltAsTheDialogSays)
{
    TxpConnectionForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Параметры подключения к серверу"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Сервер"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Порт"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("База"));
    EXPECT_EQ(form.RefreshButton->text(), QStringLiteral("Обновить"));
    EXPECT_EQ(form.CancelButton->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(form.OkButton->text(), QStringLiteral("Сохранить"));
    // The database box and its label start disabled; a successful refresh enables them.
    EXPECT_FALSE(form.Label2->isEnabled());
    EXPECT_FALSE(form.DataBaseEdit->isEnabled());
    EXPECT_FALSE(form.DataBaseEdit->isEditable());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ConnectionForm, OkBeforeARefreshAsksForADatabase)
{
    TxpConnectionForm form;
    form.ServerEdit->setText(QStringLiteral("127.0.0.1"));
    form.PortEdit->setText(QString::number(server().port()));
    form.show();
    // Server and port are valid, so the missing database is the one reason left to refuse.
    QTest::mouseClick(form.OkButton, Qt::LeftButton);
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Укажите базу данных.")});
    EXPECT_TRUE(form.isVisible());
    // With no result set the dialog stays open and the user can correct the input.
    EXPECT_EQ(form.ModalResult(), mrNone);
}

TEST_F(ConnectionForm, RefreshListsTheDatabasesAndPreselects)
{
    TqdmConnection &c = *dm().qdmConnection();
    // An arbitrary marker: refreshing must leave the connection's own time-out as it was.
    c.SetTimeOut(33);
    TxpConnectionForm form;
    form.ServerEdit->setText(QStringLiteral("127.0.0.1"));
    form.PortEdit->setText(QString::number(server().port()));
    // Given in upper case, while the list below holds the name as the service stores it.
    form.Database = db().name().toUpper();
    form.show();
    QTest::mouseClick(form.RefreshButton, Qt::LeftButton);
    EXPECT_TRUE(warnings().isEmpty());
    ASSERT_EQ(form.DataBaseEdit->count(), 1);
    // The box shows the titles and Names keeps the database names at the same index, so the two
    // lists have to be filled and cleared together.
    EXPECT_EQ(form.DataBaseEdit->itemText(0), QStringLiteral("Тестовая"));
    EXPECT_EQ(form.Names->Strings(0), db().name());
    EXPECT_EQ(form.DataBaseEdit->currentIndex(), 0);
    EXPECT_TRUE(form.DataBaseEdit->isEnabled());
    EXPECT_TRUE(form.Label2->isEnabled());
    EXPECT_EQ(c.TimeOut(), 33);
    // The refresh uses the module's own connection, which afterwards points at the port from the
    // form.
    EXPECT_EQ(c.RemotePort(), server().port());
    EXPECT_EQ(c.ConnectionTag, xpApp().ComputerName + QStringLiteral("  Подключение"));

    // A preselected name the service does not list: the first entry.
    ServerConfig config = storeConfig();
    // Put in front, so index 0 is now a different database from the one listed before.
    config.databases.insert(config.databases.begin(), DatabaseEntry{QStringLiteral("another_db"), QStringLiteral("Другая"), QString()});
    restartWith(config);
    // Set again because the restarted service may listen on another port.
    form.PortEdit->setText(QString::number(server().port()));
    form.Database = QStringLiteral("unknown");
    QTest::mouseClick(form.RefreshButton, Qt::LeftButton);
    ASSERT_EQ(form.DataBaseEdit->count(), 2);
    EXPECT_EQ(form.DataBaseEdit->currentIndex(), 0);
    QTest::mouseClick(form.OkButton, Qt::LeftButton);
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ConnectionForm, AFailingListLeavesTheBoxEmptyAndDisabled)
{
    TxpConnectionForm form;
    // The port is right but the host is not the one the other tests use, so the list can't be
    // fetched.
    form.ServerEdit->setText(QStringLiteral("127.0.0.2"));
    form.PortEdit->setText(QString::number(server().port()));
    // A leftover entry; the failed refresh must remove it so that it can't be accepted.
    form.DataBaseEdit->addItem(QStringLiteral("stale"));
    form.show();
    QTest::mouseClick(form.RefreshButton, Qt::LeftButton);
    EXPECT_EQ(form.DataBaseEdit->count(), 0);
    EXPECT_FALSE(form.DataBaseEdit->isEnabled());
    EXPECT_FALSE(form.Label2->isEnabled());
    QTest::mouseClick(form.OkButton, Qt::LeftButton);
    EXPECT_EQ(warnings().last(), QStringLiteral("Укажите базу данных."));
}

TEST_F(ConnectionForm, ExecuteShowsPort7079ForZeroAndReturnsTheChoice)
{
    // Execute() takes these three as input for the fields and writes the user's choice back into
    // them.
    QString database = db().name();
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    QString shownPort;
    whenModal([&](TxpConnectionForm &form) {
        // Read before the next line overwrites it: port 0 has to appear as the default 7079.
        shownPort = form.PortEdit->text();
        form.PortEdit->setText(QString::number(server().port()));
        QTest::mouseClick(form.RefreshButton, Qt::LeftButton);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(TxpConnectionForm::Execute(database, host, port));
    EXPECT_EQ(shownPort, QStringLiteral("7079"));
    EXPECT_EQ(port, server().port());
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(database, db().name());
}

TEST_F(ConnectionForm, CancelAndEscapeLeaveTheValuesAlone)
{
    // Three ways out: the cancel button, the Escape key and closing the window.
    for (int way = 0; way < 3; ++way) {
        QString database = QStringLiteral("keep");
        QString host = QStringLiteral("host");
        quint16 port = 1234;
        whenModal([way](TxpConnectionForm &form) {
            // Edits a field first, so a value copied back on cancel would show up in host.
            form.ServerEdit->setText(QStringLiteral("changed"));
            if (way == 0)
                QTest::mouseClick(form.CancelButton, Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.close();
        });
        EXPECT_FALSE(TxpConnectionForm::Execute(database, host, port)) << way;
        EXPECT_EQ(database, QStringLiteral("keep"));
        EXPECT_EQ(host, QStringLiteral("host"));
        EXPECT_EQ(port, 1234);
    }
    // No way of leaving validates the fields, although no database was chosen.
    EXPECT_TRUE(warnings().isEmpty());
}

} // namespace
} // namespace xp::ds::testing
