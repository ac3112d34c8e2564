// The connector and the card reader against a real pcscd with a virtual
// card (vpcd and a card emulator of our own on python3-virtualsmartcard).
// The test runs its own pcscd in a private mount namespace, so that it
// neither needs nor disturbs a pcscd of the machine; that takes root.
#include "QStringPrintTo.h"
#include "FakePcsc.h"
#include "PEC.h"
#include "TestLog.h"
#include "pcsc_connector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using xp::testing::FakeCard;

namespace {

// The build passes this folder in; the card emulator pec_card.py and the stub for the card tool
// are started from it.
const QString TestDir = QStringLiteral(QOVA_PCSC_TEST_DIR);
const QString Pcscd = QStringLiteral("/usr/sbin/pcscd");
const QString VpcdDriver = QStringLiteral("/usr/lib/pcsc/drivers/serial/libifdvpcd.so");
const QString SystemPython = QStringLiteral("/usr/bin/python3");
const QString VirtualSmartcard = QStringLiteral("/usr/lib/python3/site-packages/virtualsmartcard/virtualsmartcard");
const QString KnownAtr = QStringLiteral("3B88800100FFFF017781A72079");

// Binds a socket to the port on all interfaces and closes it again. The answer describes that
// moment only and reserves nothing. When no socket can be made, the port counts as taken.
bool portFree(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool free = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    close(fd);
    return free;
}

// Two free neighbouring ports: vpcd listens on one per slot.
quint16 freePortPair()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        // The upper bound is exclusive, so the neighbour port is 40000 at most and port + 1 still
        // fits a quint16.
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 40000));
        if (portFree(port) && portFree(port + 1))
            return port;
    }
    // Zero is never a port from the loop above, so Start can take it as the sign that 200 attempts
    // found no pair.
    return 0;
}

// The port is written in hexadecimal both as device name and as channel: 20000 becomes 0x4E20.
// Only the digits are put in upper case, so that the prefix stays 0x.
QString readerConf(const QString &name, quint16 port)
{
    const QString hex = QStringLiteral("0x") + QString::number(port, 16).toUpper();
    return QStringLiteral("FRIENDLYNAME \"%1\"\nDEVICENAME /dev/null:%2\nLIBPATH %3\nCHANNELID %2\n")
        .arg(name, hex, VpcdDriver);
}

// The pcscd of this process, with one virtual reader of two slots. vpcd
// keeps its slots by slot number only, so one pcscd serves one virtual
// reader; a test that needs another reader name restarts it.
class LivePcscd
{
public:
    // Created at the first call and shared by the tests from then on. The switch to a private
    // mount namespace therefore happens once, and before the first pcscd starts.
    static LivePcscd &Instance()
    {
        static LivePcscd instance;
        return instance;
    }

    // Runs pcscd with a reader of that name; the empty text when it runs.
    QString Use(const QString &friendlyName)
    {
        // A reason found by the constructor, such as missing root rights, holds for the whole run,
        // so no later call tries again.
        if (!m_skip.isEmpty())
            return m_skip;
        // The same name keeps the running pcscd and its ports, which spares most tests a restart.
        if (m_pcscd && friendlyName == m_name)
            return QString();
        // The old pcscd has to be gone before the new one starts, since both would use the same
        // socket in /run/pcscd.
        Stop();
        const QString failure = Start(friendlyName);
        // A pcscd that started but never listed its reader is taken down here, so that the next
        // call begins from nothing.
        if (!failure.isEmpty())
            Stop();
        return failure;
    }

    // A restart picks new ports, so a card has to be created after Use, not before.
    quint16 Port() const { return m_port; }
    // The reader's first slot, which gets the card, and its second, which never does.
    QString Reader(int slot) const { return slot < m_readers.size() ? m_readers.at(slot) : QString(); }

    std::string Log() const
    {
        QFile file(m_folder.filePath(QStringLiteral("pcscd.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().right(3000).toStdString() : std::string();
    }

    // Asks pcscd to end and kills it after ten seconds. The second wait covers the kill and
    // returns at once otherwise. Clearing the name makes the next Use start afresh; a second call
    // finds no process and only clears the fields.
    void Stop()
    {
        if (m_pcscd) {
            m_pcscd->terminate();
            if (!m_pcscd->waitForFinished(10000))
                m_pcscd->kill();
            m_pcscd->waitForFinished(10000);
            m_pcscd.reset();
        }
        m_readers.clear();
        m_name.clear();
    }

    ~LivePcscd() { Stop(); }

private:
    LivePcscd() { m_skip = PrivateRun(); }

    // Our own /run/pcscd: the socket of a system pcscd stays out of sight.
    static QString PrivateRun()
    {
        // Both unshare and mount need root rights. Checked first, this gives a clear reason to
        // skip in place of a bare system error.
        if (geteuid() != 0)
            return QStringLiteral("needs root: the test runs its own pcscd in a private mount namespace");
        for (const QString &path : {Pcscd, VpcdDriver, SystemPython, VirtualSmartcard}) {
            if (!QFileInfo::exists(path))
                return path + QStringLiteral(" is missing: scripts/install-deps.sh installs pcscd, vsmartcard-vpcd and "
                                             "python3-virtualsmartcard");
        }
        // Reads errno, so it has to be called right after the call that failed, before anything
        // else can overwrite it.
        const auto failed = [](const char *what) {
            return QLatin1String(what) + QString::fromLocal8Bit(std::strerror(errno));
        };
        // The new namespace applies to the calling thread and to what it starts later: pcscd, the
        // card emulator and the reader threads. They all see the same /run/pcscd because of that.
        if (unshare(CLONE_NEWNS) != 0)
            return failed("no private mount namespace: ");
        // Mounts under a shared root would spread to the rest of the machine. Making the whole
        // tree private must come before the tmpfs mount, or a system pcscd would lose sight of its
        // own socket.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return failed("mount namespace not private: ");
        // The result is ignored because the folder may already exist; if it could not be made, the
        // mount below fails and reports it.
        mkdir("/run/pcscd", 0755);
        if (mount("tmpfs", "/run/pcscd", "tmpfs", 0, "mode=0755") != 0)
            return failed("no tmpfs on /run/pcscd: ");
        return QString();
    }

    // Writes the reader configuration, starts pcscd and polls until both slots are listed. The
    // name is stored only on success, so a failed start is never taken for a running reader.
    QString Start(const QString &friendlyName)
    {
        m_port = freePortPair();
        if (m_port == 0)
            return QStringLiteral("no free ports for the virtual reader");
        const QString conf = m_folder.filePath(QStringLiteral("reader.conf.d"));
        // Removes the configuration of the previous reader, so that pcscd finds only the one
        // written now.
        QDir(conf).removeRecursively();
        QDir().mkpath(conf);
        QFile file(conf + QStringLiteral("/vpcd"));
        const QByteArray text = readerConf(friendlyName, m_port).toUtf8();
        // A short write counts as failure too: pcscd would otherwise start with half a
        // configuration.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return QStringLiteral("cannot write the reader configuration");
        // Closing flushes the text to disk, which has to happen before pcscd reads it.
        file.close();

        m_pcscd = std::make_unique<QProcess>();
        m_pcscd->setProcessChannelMode(QProcess::MergedChannels);
        m_pcscd->setStandardOutputFile(m_folder.filePath(QStringLiteral("pcscd.log")));
        // In the foreground pcscd remains our child process; as a daemon it would detach, and Stop
        // could not reach it.
        m_pcscd->start(Pcscd, {QStringLiteral("--foreground"), QStringLiteral("--config"), conf});
        if (!m_pcscd->waitForStarted(10000))
            return QStringLiteral("pcscd did not start");
        TPCSCConnector connector;
        // Up to 150 rounds with pauses of 100 ms, about 15 seconds. pcscd needs time after its
        // start before it answers and lists readers, so an empty list is no error yet.
        for (int i = 0; i < 150; ++i) {
            connector.ListReaders();
            // Both slots are required, as the tests use the second one as the slot without a card.
            if (connector.Readers().size() >= 2) {
                m_readers = connector.Readers();
                m_name = friendlyName;
                return QString();
            }
            QThread::msleep(100);
        }
        return QStringLiteral("pcscd lists no virtual reader: ") + QString::fromStdString(Log());
    }

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_pcscd;
    quint16 m_port = 0;
    QString m_name;
    QStringList m_readers;
    // Empty when pcscd can be run here, otherwise the reason for skipping; set once by the
    // constructor.
    QString m_skip;
};

// Whether the reader's state shows a card, by a context of its own.
bool cardPresent(const QString &reader)
{
    // pcscd gets a thread per context: no tight loop.
    QThread::msleep(100);
    const auto api = PcscApi::Bind();
    SCARDCONTEXT context = 0;
    if (api->SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    // The state below holds only a pointer to the name, so these bytes must live until the query
    // is done.
    const QByteArray name = reader.toUtf8();
    SCARD_READERSTATE state{};
    state.szReader = name.constData();
    // Unaware together with a timeout of 0 makes the query return the current state at once
    // instead of waiting for a change.
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    const bool ok = api->SCardGetStatusChange(context, 0, &state, 1) == SCARD_S_SUCCESS;
    // Released before the result is looked at, so a failed query leaves no context behind. Such a
    // failure reads as no card.
    api->SCardReleaseContext(context);
    return ok && (state.dwEventState & SCARD_STATE_PRESENT);
}

// The card emulator on one virtual reader: running it inserts the card,
// stopping it removes the card.
class VirtualCard
{
public:
    // Only describes the card in a JSON file for the emulator; nothing is inserted before Insert.
    // File identifiers become four upper-case hex digits, so 0x1001 is written as "1001".
    VirtualCard(const FakeCard &card, quint16 port, const QString &reader) : m_port(port), m_reader(reader)
    {
        QJsonObject files;
        for (auto it = card.Files.cbegin(); it != card.Files.cend(); ++it)
            files.insert(QStringLiteral("%1").arg(it.key(), 4, 16, QLatin1Char('0')).toUpper(),
                         QString::fromLatin1(it.value().toHex()));
        QJsonObject json{{QStringLiteral("atr"), QString::fromLatin1(card.Atr.toHex())},
                         {QStringLiteral("files"), files},
                         {QStringLiteral("chain"), card.Chain},
                         {QStringLiteral("log"), m_dir.filePath(QStringLiteral("apdu.log"))}};
        // Without a UID or PIN the key is left out altogether, which is how the emulator learns
        // that the card has none.
        if (card.Uid)
            json.insert(QStringLiteral("uid"), QString::fromLatin1(card.Uid->toHex()));
        if (card.Pin)
            json.insert(QStringLiteral("pin"), QString::fromLatin1(card.Pin->toHex()));
        QFile file(m_dir.filePath(QStringLiteral("card.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(json).toJson());
    }

    ~VirtualCard() { Remove(); }

    // A started process is not yet a card in the reader, so this polls the slot for up to 20
    // seconds. The wait keeps processing events, which lets reader notifications arrive meanwhile.
    // It may be called again after Remove.
    bool Insert()
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("card.log")));
        m_process->start(SystemPython, {TestDir + QStringLiteral("/pec_card.py"), m_dir.filePath(QStringLiteral("card.json")),
                                        QString::number(m_port)});
        if (!m_process->waitForStarted(10000))
            return false;
        return QTest::qWaitFor([&] { return cardPresent(m_reader); }, 20000);
    }

    // Ends the emulator and waits until the slot is seen empty. Without a process there is nothing
    // to remove and the answer is true, which is also what the destructor meets after an explicit
    // Remove.
    bool Remove()
    {
        if (!m_process)
            return true;
        m_process->terminate();
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        m_process->waitForFinished(10000);
        m_process.reset();
        return QTest::qWaitFor([&] { return !cardPresent(m_reader); }, 20000);
    }

    // What the emulator printed, for failure messages.
    std::string Log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("card.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().right(4000).toStdString() : std::string();
    }

    // Command APDUs the card got, VERIFY data masked by the emulator.
    QStringList Commands() const
    {
        // The emulator writes one line of hex per command. No file yet means no commands, so the
        // list is empty.
        QFile file(m_dir.filePath(QStringLiteral("apdu.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    quint16 m_port;
    QString m_reader;
    std::unique_ptr<QProcess> m_process;
};

// Layout 1 with the holder "РАИ" (the name bytes in windows-1251).
FakeCard holderCard()
{
    FakeCard card = FakeCard::Layout1();
    card.Pin = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
    card.PutNumber(0x1001, 0, 5, 1234567890);
    // The date is packed as years since 1900 times 372, months from zero times 31 and days from
    // zero: 85, 2 and 13 give 31695, which is 14 March 1985. The reader test expects that date
    // back.
    card.PutNumber(0x1002, 0, 2, 85 * 372 + 2 * 31 + 13);
    // Three name bytes and a closing zero; the reader test expects them decoded as "РАИ".
    card.PutBytes(0x1002, 345, QByteArray::fromHex("D0C0C800"));
    card.PutNumber(0x1002, 344, 1, 1);
    return card;
}

// The bytes must equal the Pin of holderCard. The reference 0x81 travels as the last header byte
// of VERIFY, as seen in the logged command 0020008108.
TPECAccessCode accessCode()
{
    TPECAccessCode code;
    code.Code = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
    code.Reference = 0x81;
    return code;
}

class PcscLiveTest : public ::testing::Test
{
protected:
    // Stops pcscd once the last test of this suite is over, not only when the program exits.
    static void TearDownTestSuite() { LivePcscd::Instance().Stop(); }

    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        // Short times keep a full round of the reader thread well under the test limits.
        // makeReader hands them over, so a test that needs other values sets them before calling
        // it.
        timings.ConnectTimeoutMs = 200;
        timings.SingleReadTimeoutMs = 100;
        timings.RemoveWaitMs = 200;
        timings.RemovePauseMs = 10;
        timings.AfterRemoveMs = 10;
        timings.IdleMs = 10;
    }

    struct Exchange
    {
        bool ok = false;
        int length = 0;
        QByteArray data;
        quint8 sw1 = 0, sw2 = 0;
    };
    static Exchange transmit(TPCSCConnector &c, quint8 cla, quint8 ins, quint8 p1, quint8 p2,
                             const QByteArray &data = {}, bool le = true)
    {
        std::array<quint8, 2048> buffer{};
        Exchange e;
        e.ok = c.Transmit(cla, ins, p1, p2, data, le, e.length, buffer, e.sw1, e.sw2);
        // The length starts at 0, so an exchange that fails without setting it yields empty data.
        e.data = QByteArray(reinterpret_cast<const char *>(buffer.data()), e.length);
        return e;
    }

    // pcscd with the named reader; false (the test skipped) when this
    // machine cannot run it.
    bool use(const QString &friendlyName)
    {
        const QString skip = LivePcscd::Instance().Use(friendlyName);
        if (!skip.isEmpty()) {
            skipReason = skip.toStdString();
            return false;
        }
        slot = LivePcscd::Instance().Reader(0);
        emptySlot = LivePcscd::Instance().Reader(1);
        // False with an empty skipReason means that pcscd runs but a slot has no name. USE_READER
        // turns that into a failure, while a filled reason only skips the test.
        return !slot.isEmpty() && !emptySlot.isEmpty();
    }

    // Takes over the current port and slot name, so use() must have succeeded first. The object is
    // built directly in the caller's variable; it can be neither copied nor moved.
    VirtualCard card(const FakeCard &content) const
    {
        return VirtualCard(content, LivePcscd::Instance().Port(), slot);
    }

    // Prepares a reader without starting it. The callback stores identifier and data together, so
    // ids[n] and data[n] belong to the same notification. It writes into the fixture, so the
    // thread has to end before the test does.
    std::unique_ptr<TPECReader> makeReader(bool singleRead, const QString &name)
    {
        auto reader = std::make_unique<TPECReader>(singleRead);
        reader->SetReaderName(name);
        reader->SetTimings(timings);
        reader->SetAccessCode(accessCode());
        reader->Subscribe(this, [this](TPECReader *r) {
            ids.push_back(r->CardId());
            data.push_back(r->CardData());
        });
        return reader;
    }

    QString slot, emptySlot;
    std::string skipReason;
    TPECReaderTimings timings;
    std::vector<QString> ids;
    std::vector<TCardData> data;
};

// A macro and not a function, because GTEST_SKIP and FAIL return from the function they stand in;
// inside a helper, the test body would carry on.
#define USE_READER(name)                                                                                   \
    if (!use(QStringLiteral(name))) {                                                                      \
        if (!skipReason.empty())                                                                           \
            GTEST_SKIP() << skipReason;                                                                    \
        FAIL() << "pcscd runs without its virtual reader";                                                 \
    }

// The logs of the emulator and of pcscd are read only when the insertion failed.
#define INSERT(card) ASSERT_TRUE((card).Insert()) << (card).Log() << LivePcscd::Instance().Log()

TEST_F(PcscLiveTest, ConnectorTalksToTheVirtualCard)
{
    USE_READER("Virtual PCD");
    TPCSCConnector c;
    c.ListReaders();
    // pcscd appends two numbers to the configured name, and the last one counts the slots: 00 gets
    // the card, 01 stays empty.
    EXPECT_EQ(c.Readers(), (QStringList{QStringLiteral("Virtual PCD 00 00"), QStringLiteral("Virtual PCD 00 01")}));

    // A reader that is not installed fails at once.
    EXPECT_FALSE(c.Connect(QStringLiteral("No Such Reader 00 00"), 60000));
    EXPECT_EQ(c.LastResult(), quint32(SCARD_E_UNKNOWN_READER));
    // No card: ten short waits, then False.
    EXPECT_FALSE(c.Connect(emptySlot, 10));

    VirtualCard virtualCard = card(holderCard());
    INSERT(virtualCard);
    ASSERT_TRUE(c.Connect(slot, 1000));
    EXPECT_EQ(c.GetATR(), KnownAtr);
    EXPECT_TRUE(transmit(c, 0x00, 0xA4, 0x00, 0x0C, QByteArray::fromHex("3F00")).ok);
    // This command returns the card's identifier; the eight bytes expected are the ones the reader
    // tests see as 0102030405060708.
    const Exchange id = transmit(c, 0x80, 0xFE, 0x06, 0x00);
    EXPECT_TRUE(id.ok);
    EXPECT_EQ(id.data, QByteArray::fromHex("0102030405060708"));
    // The card has no file 7777. The refusal 6A82 has to come through pcscd and the connector
    // unchanged.
    const Exchange missing = transmit(c, 0x00, 0xA4, 0x00, 0x0C, QByteArray::fromHex("7777"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.sw1, 0x6A);
    EXPECT_EQ(missing.sw2, 0x82);

    EXPECT_FALSE(c.WaitRemoved(slot, 100));
    ASSERT_TRUE(virtualCard.Remove());
    // Remove saw the empty slot through a context of its own. The connector learns of it through
    // its own wait, so it is asked repeatedly until it agrees.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.WaitRemoved(slot, 100); }, 20000));
    c.Disconnect();
}

TEST_F(PcscLiveTest, GetResponseChainingOnTheVirtualCard)
{
    USE_READER("Virtual PCD");
    FakeCard chained = holderCard();
    // Without a PIN the file can be read at once, which keeps VERIFY out of this test.
    chained.Pin.reset();
    chained.Chain = true;
    chained.PutBytes(0x1001, 0, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"));
    VirtualCard virtualCard = card(chained);
    INSERT(virtualCard);
    TPCSCConnector c;
    ASSERT_TRUE(c.Connect(slot, 1000));
    ASSERT_TRUE(transmit(c, 0x00, 0xA4, 0x00, 0x0C, QByteArray::fromHex("1001")).ok);
    // READ BINARY of the 16 bytes answers 61 10; the data come with GET RESPONSE.
    const Exchange read = transmit(c, 0x00, 0xB0, 0x00, 0x00, {}, false);
    EXPECT_TRUE(read.ok) << std::hex << c.LastResult();
    EXPECT_EQ(read.length, 16);
    EXPECT_EQ(read.data, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"));
    // The right data alone would not prove the chain; the emulator's log shows that GET RESPONSE
    // asked for 0x10, that is 16 bytes.
    EXPECT_TRUE(virtualCard.Commands().contains(QStringLiteral("00C0000010")));
}

TEST_F(PcscLiveTest, ResetByAnotherApplicationIsRepaired)
{
    USE_READER("Virtual PCD");
    VirtualCard virtualCard = card(holderCard());
    INSERT(virtualCard);
    TPCSCConnector c;
    ASSERT_TRUE(c.Connect(slot, 1000));
    ASSERT_TRUE(transmit(c, 0x00, 0xA4, 0x00, 0x0C, QByteArray::fromHex("3F00")).ok);

    // Another application resets the card.
    const auto api = PcscApi::Bind();
    SCARDCONTEXT context = 0;
    // A second context and handle in this process play the other application. Shared mode lets it
    // connect while the connector keeps its own handle.
    ASSERT_EQ(api->SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context), SCARD_S_SUCCESS);
    const QByteArray name = slot.toUtf8();
    SCARDHANDLE other = 0;
    DWORD protocol = 0;
    ASSERT_EQ(api->SCardConnect(context, name.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                                &other, &protocol),
              SCARD_S_SUCCESS);
    // The disposition passed on disconnect is what resets the card; the connector's handle then
    // reports the reset at its next use.
    EXPECT_EQ(api->SCardDisconnect(other, SCARD_RESET_CARD), SCARD_S_SUCCESS);
    api->SCardReleaseContext(context);

    // No Connect is called in between, so this succeeds only if the connector reconnects by
    // itself.
    const Exchange id = transmit(c, 0x80, 0xFE, 0x06, 0x00);
    EXPECT_TRUE(id.ok) << std::hex << c.LastResult();
    EXPECT_EQ(id.data, QByteArray::fromHex("0102030405060708"));
    c.Disconnect();
}

TEST_F(PcscLiveTest, ReaderFollowsTheVirtualCard)
{
    USE_READER("Virtual PCD");
    VirtualCard virtualCard = card(holderCard());
    auto reader = makeReader(false, slot);
    ASSERT_EQ(reader->ReaderName(), slot);
    // Started with the slot still empty, so the thread first has to wait for a card and then
    // notice it.
    reader->start();

    INSERT(virtualCard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids.size() >= 1; }, 30000));
    EXPECT_EQ(ids[0], QStringLiteral("0102030405060708"));
    EXPECT_EQ(data[0].LastName, QStringLiteral("РАИ"));
    EXPECT_EQ(data[0].WIN, QStringLiteral("1234567890"));
    EXPECT_EQ(data[0].BirthDate, QDate(1985, 3, 14));
    EXPECT_EQ(data[0].Gender, QStringLiteral("мужской"));
    // The access code went to the card, never to a log.
    EXPECT_TRUE(virtualCard.Commands().contains(QStringLiteral("0020008108EEEEEEEEEEEEEEEE")));
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("PEC"), QStringLiteral("A1 A2 A3")), 0);

    ASSERT_TRUE(virtualCard.Remove());
    // Removal is a notification of its own, with an empty identifier, and the same thread must
    // then pick up the second insertion.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids.size() >= 2; }, 30000));
    EXPECT_EQ(ids[1], QString());

    INSERT(virtualCard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids.size() >= 3; }, 30000));
    EXPECT_EQ(ids[2], QStringLiteral("0102030405060708"));
    // A reader that follows the slot runs until told to stop, and it must have finished before the
    // object is destroyed.
    reader->Terminate();
    EXPECT_TRUE(reader->wait(60000));
}

TEST_F(PcscLiveTest, FictiveIdentifierFromTheVirtualCard)
{
    USE_READER("Virtual PCD");
    FakeCard noUid = holderCard();
    // The emulator now knows no identifier, so the reader makes one up: FICTIVE_ and 18 hex
    // digits. The holder's data are still read from the card.
    noUid.Uid.reset();
    VirtualCard virtualCard = card(noUid);
    INSERT(virtualCard);
    auto reader = makeReader(true, slot);
    reader->start();
    ASSERT_TRUE(reader->wait(60000));
    // The thread posts its notifications to this one, and no event loop ran during wait(). Without
    // this call ids would still be empty.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^FICTIVE_[0-9A-F]{18}$")).match(ids[0]).hasMatch())
        << ids[0].toStdString();
    EXPECT_EQ(data[0].LastName, QStringLiteral("РАИ"));
}

TEST_F(PcscLiveTest, TerminateEndsTheWaitForACard)
{
    USE_READER("Virtual PCD");
    // Far longer than the 60 seconds allowed at the end, so the thread can finish in time only if
    // Terminate interrupts the wait.
    timings.ConnectTimeoutMs = 600000;
    auto reader = makeReader(false, emptySlot);
    reader->start();
    // Gives the thread time to reach the wait for a card before it is told to stop.
    QTest::qWait(300);
    reader->Terminate();
    EXPECT_TRUE(reader->wait(60000));
}

TEST_F(PcscLiveTest, SingleReadOnAnEmptySlot)
{
    USE_READER("Virtual PCD");
    auto reader = makeReader(true, emptySlot);
    reader->start();
    ASSERT_TRUE(reader->wait(60000));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(ids.size(), 1u);
    // A single read does not stay silent about an empty slot: it sends one notification that
    // carries NoCard().
    EXPECT_EQ(ids[0], TPECReader::NoCard());
}

TEST_F(PcscLiveTest, ScanBioReaderUsesTheCardTool)
{
    // A different name from the other tests, so pcscd is restarted here with a new port; the card
    // has to be created after that.
    USE_READER("SCAN BIO Virtual");
    VirtualCard virtualCard = card(holderCard());
    INSERT(virtualCard);
    for (const bool toolThere : {true, false}) {
        ids.clear();
        data.clear();
        auto reader = makeReader(true, slot);
        // With the tool missing, the identifier must still arrive while the holder's data stay
        // empty: the reader does not fall back to the card's files.
        reader->SetToolPath(toolThere ? TestDir + QStringLiteral("/pecapi2_stub.sh")
                                      : QStringLiteral("/nonexistent/pecapi2"));
        reader->start();
        ASSERT_TRUE(reader->wait(60000));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0], QStringLiteral("0102030405060708"));
        EXPECT_EQ(data[0].LastName, toolThere ? QStringLiteral("Петрова") : QString());
    }
    // The holder came from the tool, never from the card's files.
    for (const QString &command : virtualCard.Commands())
        EXPECT_FALSE(command.startsWith(QLatin1String("00B0"))) << command.toStdString();
}

} // namespace
