// The connection component's update exchange against the in-process service
// and its update store.
#include "ConnectionFixture.h"

#include "FileStream.h"
#include "Streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


namespace xp::ds::testing {
namespace {

// Command codes by which the recorded requests are picked out, so each test can count what its
// calls really sent.
constexpr qint32 SetUpdateInfoCode = 23, GetUpdateCode = 24, UpdateClientCode = 32;

// Hidden files are listed too, so a temporary file left behind under a dotted name would also
// break the comparisons.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Gives 0 both when nothing was thrown and when the exception is not a CommandException, so a
// comparison with 303 fails in either case.
qint32 codeOf(const std::unique_ptr<Exception> &e)
{
    const auto *ce = dynamic_cast<const CommandException *>(e.get());
    return ce ? ce->Code : 0;
}

class UpdateExchange : public ConnectionTest
{
protected:
    // The store keeps an update at updates/<name>/<serial>; tests write there directly to put a
    // file in place before the service is asked for it.
    QString updateFile(const QString &name, const QString &serial) const
    {
        return updateStorePath() + QStringLiteral("/updates/") + name + QLatin1Char('/') + serial;
    }
};

TEST_F(UpdateExchange, AnUpdateSetThroughTheConnectionComesBackByNameIntoAStreamAndAFile)
{
    struct Case
    {
        const char *name;
        const char *serial;
        QByteArray content;
    };
    // A file of 5 MiB, an empty one, and one with a space and Cyrillic letters in its name: sizes
    // and names that a transfer could each spoil in its own way.
    const Case cases[] = {
        {"Обновление клиента", "qova-2.1.0.7.zip", patterned(qsizetype(5) << 20, 7)},
        {"Пустое", "пусто.bin", QByteArray()},
        {"Справка", "Руководство оператора.pdf", QByteArray("%PDF-1.4 руководство")},
    };
    auto c = connection();
    QTemporaryDir local;
    for (const Case &k : cases) {
        const QString name = QString::fromUtf8(k.name), serial = QString::fromUtf8(k.serial);
        SCOPED_TRACE(k.name);
        writeFile(updateFile(name, serial), k.content);
        // Called anew for each case, which is why exactly one request of a kind is expected on
        // every pass.
        record();
        c->SetUpdateInfo(name, serial);
        const auto sets = requests(SetUpdateInfoCode);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].data.var(QStringLiteral("Serial")).toString(), serial);

        // The name works both ways: the caller's value goes out as the File parameter, and the
        // serial stored for the update comes back in its place.
        QString fileName = QStringLiteral("старая.zip");
        TMemoryStream stream;
        c->GetUpdate(name, fileName, stream);
        EXPECT_EQ(fileName, serial);
        EXPECT_TRUE(stream.Bytes() == k.content) << stream.Size() << " bytes";
        const auto gets = requests(GetUpdateCode);
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(gets[0].data.var(QStringLiteral("Name")).toString(), name);
        EXPECT_EQ(gets[0].data.var(QStringLiteral("File")).toString(), QStringLiteral("старая.zip"));

        const QString target = local.filePath(serial);
        // The older copy is 33 bytes long, more than the empty and the 31-byte update, so a
        // download that wrote over it without cutting it off would leave its tail in the file.
        writeFile(target, QByteArray("предыдущая версия"));
        QString toFile;
        c->GetUpdateToFile(name, toFile, target);
        EXPECT_EQ(toFile, serial);
        EXPECT_TRUE(readFile(target) == k.content);
    }
    QStringList expected;
    for (const Case &k : cases)
        expected << QString::fromUtf8(k.serial);
    // The folder must hold the three serials and nothing else, so no working file of a download
    // may remain. Both lists are sorted the same way before they are compared.
    QStringList written = filesIn(local.path());
    expected.sort();
    written.sort();
    EXPECT_EQ(written, expected);
}

TEST_F(UpdateExchange, AnUpdateThatDoesNotComeLeavesTheOlderLocalFileIntact)
{
    const QString name = QStringLiteral("Обновление клиента");
    writeFile(updateFile(name, QStringLiteral("qova.zip")), patterned(qsizetype(3) << 20, 5));
    auto c = connection();
    c->SetUpdateInfo(name, QStringLiteral("qova.zip"));
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("qova.zip"));
    // The local copy differs from the stored update, so the checks below can tell an untouched
    // file from a replaced one.
    writeFile(target, QByteArray("старая версия"));

    // An update the service does not have.
    QString fileName = QStringLiteral("qova.zip");
    auto missing = raisedBy([&] { c->GetUpdateToFile(QStringLiteral("Нет такого"), fileName, target); });
    EXPECT_TRUE(as<QdmDbClientFileNotFoundException>(missing)) << describe(missing.get());
    EXPECT_EQ(readFile(target), QByteArray("старая версия"));
    EXPECT_EQ(filesIn(local.path()), QStringList{QStringLiteral("qova.zip")});
    // Nor is a file made where there was none.
    auto none = raisedBy([&] { c->GetUpdateToFile(QStringLiteral("Нет такого"), fileName, local.filePath(QStringLiteral("new.zip"))); });
    EXPECT_TRUE(none) << "a missing update passed";
    EXPECT_EQ(filesIn(local.path()), QStringList{QStringLiteral("qova.zip")});

    // The answer breaks off on its way: the header and the first part of the
    // file come, then the service closes the connection.
    c->ReconnectTimeOut = 1;
    // The cut comes after 256 KiB of a 3 MiB file, so part of the content has already been sent
    // when the connection ends. A download written straight into the target would have destroyed
    // the old copy by then.
    server().hookNextAnswerCut(256 * 1024);
    auto broken = raisedBy([&] { c->GetUpdateToFile(name, fileName, target); });
    ASSERT_TRUE(broken) << "the update came although its answer broke off";
    EXPECT_TRUE(as<QdmDbClientConnectionException>(broken)) << describe(broken.get());
    EXPECT_EQ(readFile(target), QByteArray("старая версия"));
    EXPECT_EQ(filesIn(local.path()), QStringList{QStringLiteral("qova.zip")});
    // The caller's name also survives both failures.
    EXPECT_EQ(fileName, QStringLiteral("qova.zip"));

    // With the connection restored the update replaces the old copy.
    c->Reconnect(false, false);
    ASSERT_TRUE(c->Connected());
    c->GetUpdateToFile(name, fileName, target);
    EXPECT_TRUE(readFile(target) == patterned(qsizetype(3) << 20, 5));
}

TEST_F(UpdateExchange, AClientPartComesByteIdenticalWholeAndInRanges)
{
    // 1048593 bytes: the 17 beyond 1 MiB keep the size from being a round one, so a loss at the
    // end of the last block would show.
    const QByteArray part = patterned((qsizetype(1) << 20) + 17, 3);
    writeFile(updateStorePath() + QStringLiteral("/clients/2/0"), part);
    auto c = connection();
    record();
    EXPECT_EQ(c->GetClientPartSize(2, 0), part.size());
    TMemoryStream whole;
    c->GetClientPart(2, 0, whole);
    EXPECT_TRUE(whole.Bytes() == part);

    const qint32 size = qint32(part.size());
    struct Range
    {
        const char *what;
        qint32 pos, length;
    };
    // Positions count from zero, so the last byte is at 1048592. The middle range runs from 523296
    // through 525295 and thus crosses the 512 KiB mark at 524288.
    const Range ranges[] = {
        {"first byte", 0, 1},
        {"last byte", size - 1, 1},
        {"across the middle", size / 2 - 1000, 2000},
        {"all of it", 0, size},
    };
    for (const Range &r : ranges) {
        SCOPED_TRACE(r.what);
        TMemoryStream got;
        c->GetClientPartRange(2, 0, r.pos, r.length, got);
        EXPECT_TRUE(got.Bytes() == part.mid(r.pos, r.length)) << got.Size() << " bytes";
    }
    const auto sent = requests(UpdateClientCode);
    // Two requests come from the size and whole-part calls above, the other four from the ranges,
    // in the order they were made.
    ASSERT_EQ(sent.size(), 2u + std::size(ranges));
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        const RequestData &d = sent[i].data;
        EXPECT_EQ(d.var(QStringLiteral("Program")).toInt(), 2);
        EXPECT_EQ(d.var(QStringLiteral("Part")).toInt(), 0);
        // One command code serves three calls, told apart by Command: 0 asks for the size, 1 for
        // the whole part, 2 for a range. Only the last carries Pos, so request i belongs to
        // ranges[i - 2].
        EXPECT_EQ(d.var(QStringLiteral("Command")).toInt(), i < 2 ? qint32(i) : 2);
        EXPECT_EQ(d.has(QStringLiteral("Pos")), i >= 2);
        if (i >= 2) {
            EXPECT_EQ(d.var(QStringLiteral("Pos")).toInt(), ranges[i - 2].pos);
            EXPECT_EQ(d.var(QStringLiteral("Length")).toInt(), ranges[i - 2].length);
        }
    }

    // A range past the end is refused, and nothing reaches the stream.
    TMemoryStream past;
    // It starts on the last byte but asks for two, one more than there is. The range is refused as
    // a whole and not shortened to the byte that exists.
    auto e = raisedBy([&] { c->GetClientPartRange(2, 0, size - 1, 2, past); });
    EXPECT_EQ(codeOf(e), 303) << describe(e.get());
    EXPECT_EQ(past.Size(), 0);
    // Only part 0 was written to the store; a part without a file raises the not-found exception
    // and does not report a size of 0.
    auto gone = raisedBy([&] { c->GetClientPartSize(2, 1); });
    EXPECT_TRUE(as<QdmDbClientFileNotFoundException>(gone)) << describe(gone.get());
}

TEST_F(UpdateExchange, NothingIsSentWhenNotConnectedOrWithoutTheServiceSwitch)
{
    // Both files really are in the store, so an empty result below comes from the connection's
    // state and not from a missing file.
    writeFile(updateFile(QStringLiteral("Клиент"), QStringLiteral("x.zip")), QByteArray("новое"));
    writeFile(updateStorePath() + QStringLiteral("/clients/1/0"), QByteArray("часть"));
    struct Case
    {
        const char *what;
        bool open;
        bool newService;
    };
    // Each case turns off just one of the two conditions, which shows that either alone is enough
    // to hold the requests back.
    for (const Case k : {Case{"not connected", false, true}, Case{"NewService off", true, false}}) {
        SCOPED_TRACE(k.what);
        auto c = connection(rmKiosk, k.open);
        c->NewService = k.newService;
        QTemporaryDir local;
        const QString kept = local.filePath(QStringLiteral("x.zip"));
        writeFile(kept, QByteArray("старое"));
        record();

        // None of these calls may throw here: they return quietly, the size as 0, and leave the
        // caller's name, stream and files as they were.
        c->SetUpdateInfo(QStringLiteral("Клиент"), QStringLiteral("x.zip"));
        QString fileName = QStringLiteral("старое.zip");
        TMemoryStream stream;
        c->GetUpdate(QStringLiteral("Клиент"), fileName, stream);
        c->GetUpdateToFile(QStringLiteral("Клиент"), fileName, kept);
        c->GetUpdateToFile(QStringLiteral("Клиент"), fileName, local.filePath(QStringLiteral("new.zip")));
        EXPECT_EQ(c->GetClientPartSize(1, 0), 0);
        c->GetClientPart(1, 0, stream);
        c->GetClientPartRange(1, 0, 0, 1, stream);

        for (qint32 code : {SetUpdateInfoCode, GetUpdateCode, UpdateClientCode})
            EXPECT_TRUE(requests(code).empty()) << "command " << code;
        EXPECT_EQ(fileName, QStringLiteral("старое.zip"));
        EXPECT_EQ(stream.Size(), 0);
        EXPECT_EQ(readFile(kept), QByteArray("старое"));
        // The call with new.zip must not even create an empty file.
        EXPECT_EQ(filesIn(local.path()), QStringList{QStringLiteral("x.zip")});
    }
}

TEST_F(UpdateExchange, NamesThatWouldLeaveTheUpdateStoreAreRefused)
{
    auto c = connection();
    // Parent steps, absolute paths, a share and a drive, with both kinds of slash. The last one,
    // a\b, would stay inside the store, yet a backslash alone is enough for a refusal.
    const QStringList hostile = {QStringLiteral(".."), QStringLiteral("../clients"), QStringLiteral("..\\..\\etc"),
                                 QStringLiteral("/etc/passwd"), QStringLiteral("\\\\server\\share"),
                                 QStringLiteral("C:\\Windows"), QStringLiteral("a\\b")};
    QString fileName;
    for (const QString &bad : hostile) {
        SCOPED_TRACE(bad.toStdString());
        // Name and serial both become parts of the path, so each is tried in turn while the other
        // is harmless.
        EXPECT_EQ(codeOf(raisedBy([&] { c->SetUpdateInfo(bad, QStringLiteral("x.zip")); })), 303);
        EXPECT_EQ(codeOf(raisedBy([&] { c->SetUpdateInfo(QStringLiteral("Клиент"), bad); })), 303);
        TMemoryStream stream;
        EXPECT_EQ(codeOf(raisedBy([&] { c->GetUpdate(bad, fileName, stream); })), 303);
        EXPECT_EQ(stream.Size(), 0);
    }
    // No refused call may have been registered: the store's list would exist after the first
    // SetUpdateInfo that got through.
    EXPECT_FALSE(QFileInfo::exists(updateStorePath() + QStringLiteral("/updates.json")));
}

} // namespace
} // namespace xp::ds::testing
