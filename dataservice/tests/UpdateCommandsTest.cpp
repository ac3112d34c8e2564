// The update store's commands through the in-process service.
#include "ServerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace xp::ds::testing {
namespace {

// Numbers handed to RawClient::call as the command. The first three work on updateStoreRoot;
// kGetStoreFile reads from fileStoreRoot and serves in the last test to show that one store
// answers without the other.
constexpr qint32 kSetUpdateInfo = 23, kGetUpdate = 24, kUpdateClient = 32, kGetStoreFile = 13;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The i / 251 term shifts the 13-step pattern by one after each 251 bytes, so the content does not
// repeat every 256 bytes and a long range cut at a wrong offset compares unequal. Example: b[1] is
// 13, and b[251] is (3263 + 1) & 0xFF = 192, where the steps alone would give 191.
QByteArray patternedUpdate(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 13 + i / 251) & 0xFF);
    return b;
}

// The ASSERT macros need a function that returns void, and they leave just this helper: after a
// failed write the test counts as failed, but the calling test body goes on.
void putFile(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create its folders, so the path has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives a marker instead of empty bytes, so it cannot pass for an
// empty file. The marker is not JSON either, which is how index() ends up with an empty object
// when there is no updates.json.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class UpdateCommands : public ServerTest
{
protected:
    // Starts the server a second time with both stores under m_work. The folder "outside" is a
    // sibling of the update root, so a path that climbs out of the store could reach it. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        updates = m_work.path() + u("/updates");
        outside = m_work.path() + u("/outside");
        QDir().mkpath(updates);
        QDir().mkpath(outside);
        ServerConfig c = baseConfig();
        c.fileStoreRoot = m_work.path() + u("/store");
        c.updateStoreRoot = updates;
        restartWith(c);
    }

    // Read from disk on each call, so it shows what the server has written by then rather than
    // what it holds in memory.
    QJsonObject index() const
    {
        return QJsonDocument::fromJson(contentOf(updates + u("/updates.json"))).object();
    }

    // Command 0 asks for the size, 1 for the whole part, 2 for a range whose Pos and Length come
    // in through more.
    Reply clientPart(RawClient &c, qint32 program, qint32 part, qint32 command, const Vars &more = {})
    {
        Vars vars = {{u("Program"), program}, {u("Part"), part}, {u("Command"), command}};
        vars.insert(vars.end(), more.begin(), more.end());
        return c.call(kUpdateClient, vars);
    }

    // Each test has its own fixture object and so its own folder, removed with its content at the
    // end; no recorded update carries over to the next test.
    QTemporaryDir m_work;
    QString updates;
    QString outside;
};

// The file of an update lies under updates/<Name>/<Serial> in the store. Recording writes the pair
// Name and Serial to updates.json, and the later request finds the serial there by name.
TEST_F(UpdateCommands, AnUpdateRecordedWithItsSerialComesBackByNameWithItsFile)
{
    const QByteArray first = patternedUpdate(70000);
    // This content is itself Base64 text, so a decoding step somewhere on the way would show as
    // changed bytes.
    const QByteArray second = patternedUpdate(1234).toBase64();
    putFile(updates + u("/updates/Клиент КОВА/qova-2.1.0.6.zip"), first);
    putFile(updates + u("/updates/Клиент КОВА/qova-2.1.0.7.zip"), second);
    RawClient c = client();

    Reply set = c.call(kSetUpdateInfo, {{u("Name"), u("Клиент КОВА")}, {u("Serial"), u("qova-2.1.0.6.zip")}});
    ASSERT_EQ(set.code(), 0) << set.error().toStdString();
    EXPECT_EQ(index().value(u("Клиент КОВА")).toString(), u("qova-2.1.0.6.zip"));

    // The name the client has goes with the request; the answer names the update's file.
    Reply got = c.call(kGetUpdate, {{u("Name"), u("клиент кова")}, {u("File"), u("qova-2.0.zip")}});
    ASSERT_EQ(got.code(), 0) << got.error().toStdString();
    // ASSERT rather than EXPECT, since the pointers are dereferenced just below.
    ASSERT_NE(got.column(u("Name")), nullptr);
    ASSERT_NE(got.column(u("File")), nullptr);
    EXPECT_EQ(got.column(u("Name"))->type, ElementType::String);
    EXPECT_EQ(got.column(u("File"))->type, ElementType::Binary);
    EXPECT_EQ(got.field(u("Name")).toString(), u("qova-2.1.0.6.zip"));
    // Comparing inside EXPECT_TRUE keeps 70000 bytes out of the failure message.
    EXPECT_TRUE(got.field(u("File")).toByteArray() == first);

    // A new serial replaces the old one, whatever the case of the name.
    ASSERT_EQ(c.call(kSetUpdateInfo, {{u("Name"), u("КЛИЕНТ кова")}, {u("Serial"), u("qova-2.1.0.7.zip")}}).code(), 0);
    // One entry means that the other spelling replaced the first one instead of standing beside
    // it.
    EXPECT_EQ(index().size(), 1);
    got = c.call(kGetUpdate, {{u("Name"), u("Клиент КОВА")}, {u("File"), u("qova-2.1.0.6.zip")}});
    ASSERT_EQ(got.code(), 0) << got.error().toStdString();
    EXPECT_EQ(got.field(u("Name")).toString(), u("qova-2.1.0.7.zip"));
    EXPECT_EQ(got.field(u("File")).toByteArray(), second);

    // An update nobody recorded, and one whose file is not there.
    Reply none = c.call(kGetUpdate, {{u("Name"), u("Сервер")}, {u("File"), QString()}});
    EXPECT_EQ(none.code(), 602);
    EXPECT_TRUE(none.error().contains(u("Сервер"))) << none.error().toStdString();
    // Recording succeeds although the file is not there; its absence shows at the request, with
    // the same 602 as an unrecorded name.
    ASSERT_EQ(c.call(kSetUpdateInfo, {{u("Name"), u("Сервер")}, {u("Serial"), u("ещё-нет.zip")}}).code(), 0);
    EXPECT_EQ(c.call(kGetUpdate, {{u("Name"), u("Сервер")}}).code(), 602);
    // Both values are needed to record an update.
    EXPECT_EQ(c.call(kSetUpdateInfo, {{u("Name"), u("Сервер")}}).code(), 303);
    EXPECT_EQ(c.call(kSetUpdateInfo, {{u("Serial"), u("x.zip")}}).code(), 303);
    // The two refused calls have left the earlier entry as it was.
    EXPECT_EQ(index().value(u("Сервер")).toString(), u("ещё-нет.zip"));
}

// A part is the file clients/<Program>/<Part>. Code 303 stands for input that is refused as such,
// 602 for well-formed input that finds nothing.
TEST_F(UpdateCommands, AClientPartGivesItsSizeItsWholeAndRangesInsideIt)
{
    const QByteArray part = patternedUpdate(10000);
    putFile(updates + u("/clients/3/1"), part);
    RawClient c = client();

    Reply size = clientPart(c, 3, 1, 0);
    ASSERT_EQ(size.code(), 0) << size.error().toStdString();
    ASSERT_NE(size.column(u("result")), nullptr);
    EXPECT_EQ(size.column(u("result"))->type, ElementType::Int32);
    EXPECT_EQ(size.field(u("result")).toInt(), 10000);

    Reply whole = clientPart(c, 3, 1, 1);
    ASSERT_EQ(whole.code(), 0) << whole.error().toStdString();
    EXPECT_EQ(whole.column(u("result"))->type, ElementType::Binary);
    EXPECT_TRUE(whole.field(u("result")).toByteArray() == part);

    struct Range
    {
        qint32 pos, length;
    };
    // A range may end exactly at the size: 9999+1 gives the last byte, and 10000+0 is an accepted
    // empty range at the very end.
    for (const Range r : {Range{0, 1}, Range{9999, 1}, Range{4000, 2000}, Range{0, 10000}, Range{10000, 0}}) {
        SCOPED_TRACE(::testing::Message() << r.pos << "+" << r.length);
        Reply got = clientPart(c, 3, 1, 2, {{u("Pos"), r.pos}, {u("Length"), r.length}});
        ASSERT_EQ(got.code(), 0) << got.error().toStdString();
        EXPECT_TRUE(got.field(u("result")).toByteArray() == part.mid(r.pos, r.length));
    }
    // Past the end, negative, or without its bounds: refused, never padded.
    for (const Range r : {Range{9999, 2}, Range{10000, 1}, Range{0, 10001}, Range{-1, 5}, Range{0, -1},
                          Range{0x7FFFFFFF, 0x7FFFFFFF}}) {
        // 9999+2 ends one byte too far. The pair of 0x7FFFFFFF would wrap to -2 if added in 32
        // bits and so look smaller than the size of 10000.
        SCOPED_TRACE(::testing::Message() << r.pos << "+" << r.length);
        Reply got = clientPart(c, 3, 1, 2, {{u("Pos"), r.pos}, {u("Length"), r.length}});
        EXPECT_EQ(got.code(), 303);
        EXPECT_EQ(got.rowCount(), 0);
    }
    // In turn: no bounds, no Length, a command number outside 0 to 2, and no Command.
    EXPECT_EQ(clientPart(c, 3, 1, 2).code(), 303);
    EXPECT_EQ(clientPart(c, 3, 1, 2, {{u("Pos"), 0}}).code(), 303);
    EXPECT_EQ(clientPart(c, 3, 1, 3).code(), 303);
    EXPECT_EQ(c.call(kUpdateClient, {{u("Program"), 3}, {u("Part"), 1}}).code(), 303);

    // Parts that are not there, and numbers that name none.
    for (qint32 command : {0, 1, 2}) {
        // The bounds go with all three commands so that command 2 reaches the lookup; without them
        // it would be refused with 303 before a missing part could show as 602.
        SCOPED_TRACE(command);
        EXPECT_EQ(clientPart(c, 3, 2, command, {{u("Pos"), 0}, {u("Length"), 1}}).code(), 602);
        EXPECT_EQ(clientPart(c, 4, 1, command, {{u("Pos"), 0}, {u("Length"), 1}}).code(), 602);
        EXPECT_EQ(clientPart(c, -3, 1, command, {{u("Pos"), 0}, {u("Length"), 1}}).code(), 303);
        EXPECT_EQ(clientPart(c, 3, -1, command, {{u("Pos"), 0}, {u("Length"), 1}}).code(), 303);
    }
    // A folder where a part should be is no part either.
    QDir().mkpath(updates + u("/clients/3/5"));
    EXPECT_EQ(clientPart(c, 3, 5, 0).code(), 602);
}

TEST_F(UpdateCommands, NamesThatWouldLeaveTheStoreAreRefusedAndNothingOutsideIsTouched)
{
    putFile(outside + u("/secret.zip"), "secret");
    ASSERT_TRUE(QDir().mkpath(updates + u("/updates")));
    // The link's name is an ordinary one, so a check of the text alone would accept it; it takes
    // the resolved path to see that it leads outside.
    ASSERT_TRUE(QFile::link(outside, updates + u("/updates/наружу")));
    RawClient c = client();
    // Both kinds of slash, drive and server paths are refused whatever the platform. The name with
    // a zero character is put together from pieces because fromUtf8 stops at the first zero byte
    // of a C string.
    const QStringList hostile = {u(".."), u("."), u("../x"), u("..\\x"), u("a\\..\\..\\x"), u("/etc/passwd"),
                                 u("\\etc\\passwd"), u("C:\\Windows"), u("C:x"), u("\\\\server\\share"),
                                 u("a/b"), u("a\\b"), u("a") + QChar(0) + u("b"), u("строка\nвторая")};
    for (const QString &bad : hostile) {
        SCOPED_TRACE(bad.toStdString());
        // The bad text is tried as Name and then as Serial, with a valid value in the other field,
        // so the refusal can come from that text alone.
        for (const Vars &vars : {Vars{{u("Name"), bad}, {u("Serial"), u("x.zip")}},
                                 Vars{{u("Name"), u("Клиент")}, {u("Serial"), bad}}}) {
            Reply r = c.call(kSetUpdateInfo, vars);
            EXPECT_EQ(r.code(), 303);
            EXPECT_TRUE(r.error().startsWith(u("Invalid input parameters: "))) << r.error().toStdString();
        }
        EXPECT_EQ(c.call(kGetUpdate, {{u("Name"), bad}, {u("File"), u("x.zip")}}).code(), 303);
    }
    // A link out of the store is no way out either.
    EXPECT_EQ(c.call(kSetUpdateInfo, {{u("Name"), u("наружу")}, {u("Serial"), u("secret.zip")}}).code(), 303);
    EXPECT_EQ(c.call(kGetUpdate, {{u("Name"), u("наружу")}}).code(), 303);

    // The index would appear with the first recorded update, so its absence shows that no refused
    // call got as far as writing.
    EXPECT_FALSE(QFileInfo::exists(updates + u("/updates.json")));
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u("secret.zip")});
    EXPECT_EQ(contentOf(outside + u("/secret.zip")), "secret");
    // The session is still good after all that.
    putFile(updates + u("/updates/Клиент/x.zip"), "ok");
    EXPECT_EQ(c.call(kSetUpdateInfo, {{u("Name"), u("Клиент")}, {u("Serial"), u("x.zip")}}).code(), 0);
    // File may be left out of the request; the answer still carries the content.
    EXPECT_EQ(c.call(kGetUpdate, {{u("Name"), u("Клиент")}}).field(u("File")).toByteArray(), "ok");
}

// This configuration replaces the one from SetUp and leaves updateStoreRoot as baseConfig() has
// it.
TEST_F(UpdateCommands, WithoutAnUpdateStoreTheCommandsFailAndTheFileStoreStillServes)
{
    ServerConfig c = baseConfig();
    c.fileStoreRoot = m_work.path() + u("/store");
    restartWith(c);
    putFile(m_work.path() + u("/store/doc.txt"), "документ");
    RawClient raw = client();
    for (qint32 code : {kSetUpdateInfo, kGetUpdate, kUpdateClient}) {
        SCOPED_TRACE(code);
        // The request carries fields for all three commands at once, so a missing value cannot be
        // the reason for the failure.
        Reply r = raw.call(code, {{u("Name"), u("Клиент")}, {u("Serial"), u("1")}, {u("Program"), 1}, {u("Part"), 0},
                                  {u("Command"), 0}});
        EXPECT_EQ(r.code(), 1);
        EXPECT_EQ(r.error(), u("The update store is not configured."));
    }
    EXPECT_EQ(raw.call(kGetStoreFile, {{u("Path"), u("doc.txt")}}).field(u("File")).toByteArray(), QByteArray("документ"));
}

} // namespace
} // namespace xp::ds::testing
