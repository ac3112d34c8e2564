// The connected clients and their record locks against the real data
// service, which lists the clients of every test running beside this one:
// the checks look at the clients these tests connect.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "TestDataService.h"
#include "VirtualStringTree.h"
#include "qdmDBClient.h"
#include "qdmDataSet.h"
#include "xpClientConnectionsFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpSendMessageFormUnit.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include <memory>

namespace {

using xp::testing::ModalDriver;
using TNode = TxpClientConnectionsForm::TClientNode;

TEST(KioskClient, TheWordAfterTheComputerNameDecides)
{
    const struct
    {
        const char *name;
        bool kiosk;
    } cases[] = {
        {"ARM-101  Kiosk", true},
        {"ARM-101  POS", true},
        {"Kiosk", true},
        {"POS", true},
        {"ARM-101  ivanova  Иванова Анна Сергеевна", false},
        {"ARM-101  Kiosks", false},
        {"ARM-101  kiosk", false},
        {"ARM-101", false},
        {"ARM-101  Подключение", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsKioskClient(QString::fromUtf8(c.name)), c.kiosk) << c.name;
}

class ClientConnections : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        m_clients.clear();
        SetAccessService(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Another client program of the given type and name, connected to this
    // test's database.
    TqdmConnection &client(qint32 Type, const QString &Name)
    {
        const xp::testing::TestDataService service;
        auto c = std::make_unique<TqdmConnection>();
        c->SetRemoteHost(service.host());
        c->SetRemotePort(service.port());
        c->Database = db().name();
        c->ClientRunMode = TClientRunMode(Type);
        c->ConnectionTag = Name;
        c->ProgramName = QStringLiteral("qova");
        c->Open();
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        if (Name.trimmed().isEmpty()) {
            c->ConnectionTag = Name;
            c->SetClientName();
        }
        m_clients.push_back(std::move(c));
        return *m_clients.back();
    }
    static qint64 idOf(TqdmConnection &C) { return C.GetClientID(); }
    static QTreeWidgetItem *nodeOf(TxpClientConnectionsForm &F, qint64 Id)
    {
        for (int i = 0; i < F.tlClientConnections->topLevelItemCount(); ++i)
            if (TxpClientConnectionsForm::NodeOf(F.tlClientConnections->topLevelItem(i))->ID == Id)
                return F.tlClientConnections->topLevelItem(i);
        return nullptr;
    }
    // Keeps only the nodes of these clients.
    static void keepOnly(TxpClientConnectionsForm &F, const QList<qint64> &Ids)
    {
        for (int i = F.tlClientConnections->topLevelItemCount() - 1; i >= 0; --i)
            if (!Ids.contains(TxpClientConnectionsForm::NodeOf(F.tlClientConnections->topLevelItem(i))->ID))
                F.tlClientConnections->DeleteNode(F.tlClientConnections->topLevelItem(i));
    }
    static QStringList boxes(const ModalDriver &Driver)
    {
        QStringList out;
        for (const auto &seen : Driver.seen())
            out << seen.text;
        return out;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<std::unique_ptr<TqdmConnection>> m_clients;
};

TEST_F(ClientConnections, TheListShowsNamedClientsOfTheThreeTypesWithTheirLocks)
{
    TqdmConnection &staff = client(1, QStringLiteral("ARM-214  zz_petrov  Петров Пётр Петрович"));
    TqdmConnection &kiosk = client(2, QStringLiteral("KIOSK-1  Kiosk"));
    TqdmConnection &other = client(0, QStringLiteral("ARM-300  zz_other  Другой"));
    TqdmConnection &blank = client(1, QStringLiteral("   "));
    staff.AddLock(QStringLiteral("rooms"), QStringLiteral("rid"), 5);
    TxpClientConnectionsForm f;
    f.LoadClients();
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Подключенные пользователи"));
    QStringList titles;
    for (int c = 0; c < f.tlClientConnections->columnCount(); ++c)
        titles << f.tlClientConnections->headerItem()->text(c);
    EXPECT_EQ(titles, (QStringList{"Id", "IP-адрес", "Время", "Сведения", "Блок."}));
    QTreeWidgetItem *s = nodeOf(f, idOf(staff));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text(0), QString::number(idOf(staff)));
    EXPECT_EQ(s->text(1), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s->text(3), QStringLiteral("ARM-214  zz_petrov  Петров Пётр Петрович"));
    EXPECT_EQ(s->text(4), QStringLiteral("1"));
    QTreeWidgetItem *k = nodeOf(f, idOf(kiosk));
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->text(4).isEmpty());
    EXPECT_EQ(nodeOf(f, idOf(other)), nullptr);
    EXPECT_EQ(nodeOf(f, idOf(blank)), nullptr);
    for (TAdvGlowButton *b : {f.btnClientLocks, f.btnSend, f.btnSendAll})
        EXPECT_TRUE(b->isEnabled());

    // Read only: no locks, no messages.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpClientConnectionsForm g;
    g.LoadClients();
    g.show();
    for (TAdvGlowButton *b : {g.btnClientLocks, g.btnSend, g.btnSendAll})
        EXPECT_FALSE(b->isEnabled());
}

TEST_F(ClientConnections, MessagesGoToTheChosenClientsButNotToThisOneNorToKiosks)
{
    TqdmConnection &a = client(1, QStringLiteral("ARM-101  zz_a  Аксёнов"));
    TqdmConnection &b = client(3, QStringLiteral("ARM-102  zz_b  Быков"));
    TqdmConnection &kiosk = client(1, QStringLiteral("CASH-1  POS"));
    const qint64 own = dm().qdmConnection()->GetClientID();
    TxpClientConnectionsForm f;
    f.LoadClients();
    f.show();
    ASSERT_TRUE(nodeOf(f, own)) << "this program's own connection is listed";

    // Several listed, only this one chosen.
    f.tlClientConnections->clearSelection();
    nodeOf(f, own)->setSelected(true);
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f.btnSend->click();
        EXPECT_EQ(boxes(driver), QStringList{"Нет клиентов для отправки."});
    }
    // Two chosen beside this one and the kiosk: two recipients, several.
    for (qint64 id : {idOf(a), idOf(b), idOf(kiosk)})
        nodeOf(f, id)->setSelected(true);
    QStringList hosts;
    QList<qint64> ids;
    bool several = false;
    {
        ModalDriver driver;
        driver.then([&](QWidget *m) {
            auto *message = qobject_cast<TxpSendMessageForm *>(m);
            ASSERT_TRUE(message);
            for (int i = 0; i < message->Recipients().Count(); ++i) {
                hosts << message->Recipients().Strings(i);
                ids << message->Recipients().Objects(i).toLongLong();
            }
            several = message->IgnoreFailures();
            message->close();
        });
        f.btnSend->click();
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint64>{idOf(a), idOf(b)}));
    EXPECT_EQ(hosts, (QStringList{"127.0.0.1", "127.0.0.1"}));
    EXPECT_TRUE(several);

    // To all: reloaded, without this one and the kiosk.
    TqdmConnection &late = client(2, QStringLiteral("ARM-103  zz_c  Волков"));
    QList<qint64> all;
    {
        ModalDriver driver;
        driver.then([&](QWidget *m) {
            auto *message = qobject_cast<TxpSendMessageForm *>(m);
            ASSERT_TRUE(message);
            for (int i = 0; i < message->Recipients().Count(); ++i)
                all << message->Recipients().Objects(i).toLongLong();
            EXPECT_TRUE(message->IgnoreFailures());
            message->close();
        });
        f.btnSendAll->click();
    }
    EXPECT_TRUE(all.contains(idOf(a)) && all.contains(idOf(b)) && all.contains(idOf(late)));
    EXPECT_FALSE(all.contains(own));
    EXPECT_FALSE(all.contains(idOf(kiosk)));
}

TEST_F(ClientConnections, AListOfOneRefusesThisComputerAndAKiosk)
{
    TqdmConnection &kiosk = client(1, QStringLiteral("KIOSK-2  Kiosk"));
    const qint64 own = dm().qdmConnection()->GetClientID();
    const struct
    {
        qint64 id;
        const char *box;
    } cases[] = {{own, "Нельзя отправить сообщение на свой компьютер."}, {idOf(kiosk), "Нельзя отправить сообщение киоску."}};
    for (const auto &c : cases) {
        TxpClientConnectionsForm f;
        f.LoadClients();
        f.show();
        keepOnly(f, {c.id});
        ASSERT_EQ(f.tlClientConnections->topLevelItemCount(), 1);
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f.btnSend->click();
        EXPECT_EQ(boxes(driver), QStringList{QString::fromUtf8(c.box)});
    }
}

TEST_F(ClientConnections, ALockIsRemovedInTheServiceAndTheLastOneDisablesRemoval)
{
    TqdmConnection &holder = client(1, QStringLiteral("ARM-214  zz_holder  Держатель"));
    holder.AddLock(QStringLiteral("rooms"), QStringLiteral("rid"), 5);
    holder.AddLock(QStringLiteral("people"), QStringLiteral("mid"), 98701);
    const qint32 id = qint32(idOf(holder));
    const auto locksInService = [&] {
        return int(dm().qdmConnection()->GetClientLocks(id)->RecordCount());
    };
    TxpClientLocksForm f(id);
    f.LoadLocks();
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Блокировки"));
    ASSERT_EQ(f.lvClientLocks->topLevelItemCount(), 2);
    QStringList rows;
    for (int i = 0; i < 2; ++i)
        rows << f.lvClientLocks->topLevelItem(i)->text(0) + u'|' + f.lvClientLocks->topLevelItem(i)->text(1) + u'|'
                    + f.lvClientLocks->topLevelItem(i)->text(2);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"people|mid|98701", "rooms|rid|5"}));
    EXPECT_TRUE(f.btnDropLock->isEnabled());
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        f.btnDropLock->click();
        EXPECT_EQ(boxes(driver), QStringList{"Удалить указанную блокировку?"});
    }
    EXPECT_EQ(locksInService(), 2);
    for (int left : {1, 0}) {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        f.btnDropLock->click();
        EXPECT_EQ(f.lvClientLocks->topLevelItemCount(), left);
        EXPECT_EQ(locksInService(), left);
    }
    EXPECT_FALSE(f.btnDropLock->isEnabled());

    // A client without locks.
    TxpClientLocksForm g(id);
    g.LoadLocks();
    EXPECT_EQ(g.lvClientLocks->topLevelItemCount(), 0);
    EXPECT_FALSE(g.btnDropLock->isEnabled());
}

} // namespace
