// The file-store and administration commands through the in-process service.
#include "BSON.h"
#include "ServerFixture.h"
#include "Streams.h"
#include "Variants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace xp::ds::testing {
namespace {

// These codes go out as raw numbers, so a wrong value here would send a different command than the
// test names. This group covers the file store; the next group covers backups, the backup schedule
// and program starts.
constexpr qint32 kDirectoryListing = 12, kGetFile = 13, kSetFile = 14, kRemoveFile = 15, kGetFilePart = 33,
                 kGetFileInfo = 34, kStartFile = 37, kFilePart = 38;
constexpr qint32 kCreateBackup = 25, kGetBackupSchedule = 26, kSetBackupSchedule = 27, kServerRun = 61;

// Text ends at the first zero byte, so a path with an embedded null has to be pieced together with
// QChar(0). Backslashes in client paths are doubled in the literals: "pkg\\sub" is pkg\sub on the
// wire.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds the data part of an upload: one binary column and one row holding the blob. The column
// name must be the one the command reads, "File" for kSetFile and "Data" for kFilePart.
Rows blobRow(const QString &column, const QByteArray &data)
{
    return Rows{{Column{column, ElementType::Binary, -1}}, {{QVariant(data)}}};
}

// The i / 253 term breaks the 256-byte cycle of i * 7, so pieces put together in the wrong order
// or fetched twice show up in a comparison. Byte 0 is 0 but byte 256 is 1, and the 1000-byte parts
// of the download test begin with 0, 91 and 183.
QByteArray patterned(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 253) & 0xFF);
    return b;
}

// A file that cannot be opened reads as an empty array, the same as an empty file. A test for an
// empty file must therefore check that the file exists instead of comparing its content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves this helper but not the calling test, which goes on without the script. The
// file is closed before it is made executable and run, so that the content is flushed and no write
// handle is left open; Linux refuses to execute a file that is open for writing.
void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

// Waits for the name to appear and says nothing about the content. A caller that reads the file
// straight afterwards relies on it being put in place already complete.
bool waitForFile(const QString &path, int timeoutMs)
{
    return waitUntil([&] { return QFileInfo::exists(path); }, timeoutMs);
}

// Hidden is needed because on Unix a leading dot hides a name, and leftovers in dot folders or
// with dot names must be counted too. A folder that does not exist also gives an empty list.
// Entries come sorted by name, which the comparisons with fixed lists rely on.
QStringList visibleEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Gives each test its own store and a sibling folder that is outside the store, both within one
// temporary directory that goes away with the fixture. The sibling lets a test see whether a path
// has escaped the store.
class FileCommands : public ServerTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the service is then restarted because its
        // configuration has to name storeRoot. The paths must be set before config() is called, as
        // it copies storeRoot into the result.
        ServerTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        storeRoot = m_work.path() + QStringLiteral("/store");
        outside = m_work.path() + QStringLiteral("/outside");
        QDir().mkpath(storeRoot);
        QDir().mkpath(outside);
        restartWith(config());
    }

    // Starts from baseConfig() on each call, so a test can change its own copy and pass it to
    // restartWith() without affecting other settings.
    ServerConfig config() const
    {
        ServerConfig c = baseConfig();
        c.fileStoreRoot = storeRoot;
        return c;
    }

    // Unfinished uploads are kept here, inside the store. Clients may not name this folder
    // themselves: the path test expects ".upload-tmp\\x" to be refused.
    QString temporaryFolder() const { return storeRoot + QStringLiteral("/.upload-tmp"); }

    // The payload the client library writes: "DataStruct" left empty, the
    // row's elements named after their columns.
    static QByteArray clientStylePayload(const Vars &vars, const QString &column, const QByteArray &blob)
    {
        TBSONDocument doc;
        auto v = std::make_unique<TBSONDocumentItem>();
        // Each variable is written as a string whatever type it had, so a number passed in here
        // arrives as text.
        for (const auto &p : vars)
            v->GetAsDocument()->SetValue(p.first, std::make_unique<TBSONStringItem>(p.second.toString()));
        doc.SetValue("Vars", std::move(v));
        // With this array empty the payload declares no column types. The service has to find the
        // blob by the element name in the row and take its type from the element itself.
        doc.SetValue("DataStruct", std::make_unique<TBSONArrayItem>());
        auto row = std::make_unique<TBSONDocumentItem>();
        row->GetAsDocument()->SetValue(column, std::make_unique<TBSONBinaryItem>(blob));
        auto data = std::make_unique<TBSONArrayItem>();
        // The row is filled before it is moved, because the array owns it from here on. An empty
        // blob still makes a row, so the array has one entry for an empty file too.
        data->SetItem(0, std::move(row));
        doc.SetValue("Data", std::move(data));
        TMemoryStream stream;
        doc.WriteStream(stream);
        return stream.Bytes();
    }

    QTemporaryDir m_work;
    QString storeRoot;
    QString outside;
};

TEST_F(FileCommands, AStoredFileComesBackWholeInPartsAndInTheListing)
{
    RawClient c = client();
    const QByteArray content = patterned(2500);
    // Folder is put in front of Path and backslashes act as separators, so "pkg" and
    // "sub\\data.bin" become pkg/sub/data.bin below the store root. Neither folder exists yet; the
    // upload has to create both.
    Reply set = c.call(kSetFile, {{s("Path"), s("sub\\data.bin")}, {s("Folder"), s("pkg")}},
                       blobRow(s("File"), content));
    ASSERT_EQ(set.code(), 0) << set.error().toStdString();
    EXPECT_EQ(readAll(storeRoot + s("/pkg/sub/data.bin")), content);

    Reply info = c.call(kGetFileInfo, {{s("Path"), s("pkg\\sub\\data.bin")}});
    ASSERT_EQ(info.code(), 0);
    ASSERT_NE(info.column(s("Length")), nullptr);
    EXPECT_EQ(info.column(s("Length"))->type, ElementType::Int64);
    EXPECT_EQ(info.field(s("Length")).toLongLong(), 2500);

    Reply whole = c.call(kGetFile, {{s("Path"), s("pkg/sub/data.bin")}});
    ASSERT_EQ(whole.code(), 0);
    EXPECT_EQ(whole.field(s("File")).toByteArray(), content);

    // Fetched the way the client does: until Rest or Size is 0.
    QByteArray assembled;
    QList<qint64> rests;
    for (qint64 from = 0;;) {
        // From is a byte offset and Rest is what remains after this part. For 2500 bytes the loop
        // asks at 0, 1000 and 2000, gets 1000, 1000 and 500 bytes, and sees Rest fall to 1500, 500
        // and 0.
        Reply part = c.call(kGetFilePart, {{s("Path"), s("pkg\\sub\\data.bin")}, {s("From"), i64(from)}, {s("Size"), 1000}});
        ASSERT_EQ(part.code(), 0);
        ASSERT_NE(part.column(s("Size")), nullptr);
        EXPECT_EQ(part.column(s("Size"))->type, ElementType::Int32);
        EXPECT_EQ(part.column(s("Rest"))->type, ElementType::Int64);
        const int size = part.field(s("Size")).toInt();
        const QByteArray data = part.field(s("Data")).toByteArray();
        // The offset advances by the reported Size while the content grows by Data, so a
        // difference between them would skip or repeat bytes.
        ASSERT_EQ(data.size(), size);
        assembled += data;
        from += size;
        rests << part.field(s("Rest")).toLongLong();
        if (rests.last() == 0 || size == 0)
            break;
        // Ends the test if Rest never reaches 0, which would otherwise keep the loop running.
        ASSERT_LT(rests.size(), 10);
    }
    EXPECT_EQ(assembled, content);
    EXPECT_EQ(rests, (QList<qint64>{1500, 500, 0}));

    Reply files = c.call(kDirectoryListing, {{s("Path"), s("pkg\\sub\\")}});
    ASSERT_EQ(files.code(), 0);
    ASSERT_EQ(files.rowCount(), 1);
    EXPECT_EQ(files.field(s("Name")).toString(), s("data.bin"));
    // Type tells files from folders: 2 here for a file, 1 below for the folder "sub".
    EXPECT_EQ(files.field(s("Type")).toInt(), 2);
    EXPECT_EQ(files.field(s("Size")).toLongLong(), 2500);
    EXPECT_EQ(files.column(s("Size"))->type, ElementType::Int64);
    EXPECT_EQ(files.column(s("Type"))->type, ElementType::Int32);
    EXPECT_EQ(files.column(s("Age"))->type, ElementType::DateTime);
    // Age is the local wall-clock time of the last change, as the file system
    // keeps it (not the process's clock, which a test may have moved).
    const QDateTime age = files.field(s("Age")).toDateTime();
    const QDateTime changed = QFileInfo(storeRoot + s("/pkg/sub/data.bin")).lastModified();
    ASSERT_TRUE(changed.isValid());
    // Keeps the digits of the local time and labels them UTC, without converting. A change at
    // 14:00 in a zone two hours ahead becomes 14:00 UTC, not 12:00, which is the form Age is
    // compared in. The margin of one second leaves room for a lost fraction.
    const QDateTime changedAsSent(changed.date(), changed.time(), Qt::UTC);
    EXPECT_LE(qAbs(age.msecsTo(changedAsSent)), 1000)
        << age.toString(Qt::ISODateWithMs).toStdString() << " vs " << changedAsSent.toString(Qt::ISODateWithMs).toStdString();

    Reply folders = c.call(kDirectoryListing, {{s("Path"), s("pkg")}});
    ASSERT_EQ(folders.rowCount(), 1);
    EXPECT_EQ(folders.field(s("Name")).toString(), s("sub"));
    EXPECT_EQ(folders.field(s("Type")).toInt(), 1);

    // A folder that is not there lists no rows, but still has its columns.
    Reply none = c.call(kDirectoryListing, {{s("Path"), s("no\\such\\folder")}});
    EXPECT_EQ(none.code(), 0);
    EXPECT_NE(none.column(s("Name")), nullptr);
    EXPECT_EQ(none.rowCount(), 0);

    EXPECT_EQ(c.call(kRemoveFile, {{s("Path"), s("pkg\\sub\\data.bin")}}).code(), 0);
    EXPECT_FALSE(QFileInfo::exists(storeRoot + s("/pkg/sub/data.bin")));
    // A missing file is answered with 602 by all four commands, including a second removal. The
    // error must quote the path as the client wrote it, with backslashes, not the path on disk.
    // One set of variables serves them all, From and Size being there for kGetFilePart.
    for (qint32 code : {kGetFile, kGetFileInfo, kGetFilePart, kRemoveFile}) {
        SCOPED_TRACE(code);
        Reply gone = c.call(code, {{s("Path"), s("pkg\\sub\\data.bin")}, {s("From"), i64(0)}, {s("Size"), 10}});
        EXPECT_EQ(gone.code(), 602);
        EXPECT_TRUE(gone.error().contains(s("pkg\\sub\\data.bin"))) << gone.error().toStdString();
    }
}

TEST_F(FileCommands, SetFileAsTheClientLibraryWritesIt)
{
    RawClient c = client();
    // The frame is sent by hand so that the payload has exactly the client library's layout.
    // readPacket() may return nothing, so the result is checked before it is used.
    ASSERT_TRUE(c.sendRaw(RawClient::frame(2, kSetFile, 900,
                                           clientStylePayload({{s("Path"), s("Backup\\config\\backup.ini")}},
                                                              s("File"), "[PARAMS]\nkeeptimedays=7\n"))));
    std::optional<Reply> r = c.readPacket();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->code(), 0) << r->error().toStdString();
    EXPECT_EQ(readAll(storeRoot + s("/Backup/config/backup.ini")), "[PARAMS]\nkeeptimedays=7\n");

    // An empty stream still travels as one row with an empty blob.
    ASSERT_TRUE(c.sendRaw(RawClient::frame(2, kSetFile, 901, clientStylePayload({{s("Path"), s("empty.txt")}}, s("File"), {}))));
    r = c.readPacket();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->code(), 0) << r->error().toStdString();
    // Existence is checked here because readAll() would return the same empty array for a missing
    // file.
    EXPECT_TRUE(QFileInfo(storeRoot + s("/empty.txt")).isFile());
}

TEST_F(FileCommands, PathsOutsideTheStoreAreRefusedByEveryCommand)
{
    writeScript(outside + s("/secret.sh"), "echo secret\n");
    // Through this link "out\\secret.sh" contains no ".." and still leads out of the store, so
    // checking the text of a path is not enough. "out\\new.txt" does the same for a file that does
    // not exist yet, where the link can be found only in the parent folder.
    ASSERT_TRUE(QFile::link(outside, storeRoot + s("/out")));
    RawClient c = client();
    // In "a\\..\\..\\x" the first ".." cancels "a" and the second climbs above the root. The
    // others cover absolute paths, a drive letter, a network share, the link, an embedded null and
    // the service's own upload folder.
    const QStringList hostile = {s(".."), s("..\\x"), s("a\\..\\..\\x"), s("/etc/passwd"), s("C:\\Windows\\x"),
                                 s("\\\\server\\share\\x"), s("out\\secret.sh"), s("out\\new.txt"),
                                 s("a/") + QChar(0) + s("b"), s(".upload-tmp\\x")};
    for (const QString &path : hostile) {
        SCOPED_TRACE(path.toStdString());
        const Vars vars = {{s("Path"), path}, {s("From"), i64(0)}, {s("Size"), 10}};
        for (qint32 code : {kDirectoryListing, kGetFile, kRemoveFile, kGetFilePart, kGetFileInfo, kStartFile}) {
            Reply r = c.call(code, vars);
            EXPECT_EQ(r.code(), 303) << "command " << code;
            EXPECT_TRUE(r.error().startsWith(s("Invalid input parameters: "))) << r.error().toStdString();
        }
        // kSetFile is tried apart from the loop because it needs a data row as well as variables.
        EXPECT_EQ(c.call(kSetFile, {{s("Path"), path}}, blobRow(s("File"), "x")).code(), 303);
    }
    // The folder is no way out either.
    EXPECT_EQ(c.call(kSetFile, {{s("Path"), s("x.txt")}, {s("Folder"), s("..")}}, blobRow(s("File"), "x")).code(), 303);
    // Joined, pkg/../x.txt would still land inside the store, yet it is refused: Path may not
    // climb out of the Folder it is given with.
    EXPECT_EQ(c.call(kSetFile, {{s("Path"), s("..\\x.txt")}, {s("Folder"), s("pkg")}}, blobRow(s("File"), "x")).code(), 303);

    // The replies alone do not prove that nothing happened on disk. The secret must still be there
    // after kRemoveFile, no new.txt may have been written through the link, and no "x" may lie
    // beside the store.
    EXPECT_EQ(visibleEntries(outside), QStringList{s("secret.sh")});
    EXPECT_EQ(visibleEntries(m_work.path()), (QStringList{s("outside"), s("store")}));
    // The session is still good after all that.
    EXPECT_EQ(c.call(kSetFile, {{s("Path"), s("fine.txt")}}, blobRow(s("File"), "ok")).code(), 0);
}

TEST_F(FileCommands, AnUploadInPartsIsPlacedWhenCompleteAndDiscardedOnAnyFault)
{
    RawClient c = client();
    // Announces the total size and returns the id that the parts must carry. It uses EXPECT
    // because the ASSERT macros cannot be used in a function that returns a value.
    auto start = [&](const QString &path, qint64 size) {
        Reply r = c.call(kStartFile, {{s("Path"), path}, {s("Size"), i64(size)}});
        EXPECT_EQ(r.code(), 0) << r.error().toStdString();
        EXPECT_EQ(r.var(s("FileId")).typeId(), QMetaType::QString);
        return r.var(s("FileId")).toString();
    };
    // A size of -1 sends the true length of the data; another value lets a test announce a wrong
    // one. The client is a parameter so that a second connection can try the same id.
    auto part = [&](RawClient &client, const QString &id, int number, const QByteArray &data, int size = -1) {
        return client
            .call(kFilePart, {{s("FileId"), id}, {s("Part"), number}, {s("Size"), size < 0 ? int(data.size()) : size}},
                  blobRow(s("Data"), data))
            .code();
    };

    const QString id = start(s("update\\2.0\\big.bin"), 10);
    EXPECT_EQ(part(c, id, 1, "0123"), 0);
    EXPECT_EQ(part(c, id, 2, "4567"), 0);
    // After two parts 8 of the 10 bytes are there, and the final name must not exist yet. The
    // third part brings the sum to 10 and puts the file in place, which also ends the upload, so a
    // fourth part is refused.
    EXPECT_EQ(c.call(kGetFileInfo, {{s("Path"), s("update\\2.0\\big.bin")}}).code(), 602);
    EXPECT_EQ(part(c, id, 3, "89"), 0);
    EXPECT_EQ(c.call(kGetFile, {{s("Path"), s("update\\2.0\\big.bin")}}).field(s("File")).toByteArray(), "0123456789");
    EXPECT_EQ(part(c, id, 4, "x"), 303); // spent

    struct Fault
    {
        const char *what;
        int number;
        QByteArray data;
        int size;
    };
    // Each case breaks one rule against an announced size of 10: parts start at 1, Size equals the
    // length of the data, and the sum stays within the total. The last case sends 12 bytes at
    // once.
    const Fault faults[] = {
        {"part 2 first", 2, "0123", -1},
        {"size not that of the data", 1, "0123", 3},
        {"more than announced", 1, "0123456789AB", -1},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.what);
        const QString bad = start(s("faulty.bin"), 10);
        EXPECT_EQ(part(c, bad, f.number, f.data, f.size), 303);
        // This part would be valid in a fresh upload. Its refusal shows that the fault ended the
        // whole upload and did not merely reject one part.
        EXPECT_EQ(part(c, bad, 1, "0123"), 303); // the upload is gone
        EXPECT_EQ(c.call(kGetFileInfo, {{s("Path"), s("faulty.bin")}}).code(), 602);
    }
    EXPECT_EQ(part(c, s("no-such-upload"), 1, "0123"), 303);
    EXPECT_TRUE(visibleEntries(temporaryFolder()).isEmpty());

    // Another client cannot feed this client's upload, and a dropped
    // connection leaves no temporary file behind.
    const QString mine = start(s("mine.bin"), 8);
    EXPECT_EQ(part(c, mine, 1, "0123"), 0);
    RawClient other = client();
    EXPECT_EQ(part(other, mine, 2, "4567"), 303);
    // The attempt from the other connection must not discard the upload either: its temporary file
    // is still there until the owner disconnects.
    EXPECT_EQ(visibleEntries(temporaryFolder()).size(), 1);
    c.close();
    // The session's state goes a moment after it leaves the client list.
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 1; }, 5000));
    // Polled because the cleanup follows the disconnect with a delay. One client, "other", stays
    // connected throughout and afterwards confirms that the incomplete file never reached its
    // final name.
    EXPECT_TRUE(waitUntil([&] { return visibleEntries(temporaryFolder()).isEmpty(); }, 5000));
    EXPECT_EQ(other.call(kGetFileInfo, {{s("Path"), s("mine.bin")}}).code(), 602);
}

// Adds a folder for scripts that lies apart from the store. This matters for kServerRun, which
// must not start a program from inside the store.
class AdminCommands : public FileCommands
{
protected:
    void SetUp() override
    {
        FileCommands::SetUp();
        ASSERT_TRUE(m_tools.isValid());
        tools = m_tools.path();
    }

    // A stand-in for the dump tool: notes its arguments and connection
    // environment, then acts as body says.
    QString fakeDumpTool(const QString &name, const QByteArray &body)
    {
        const QString path = tools + QLatin1Char('/') + name;
        const QByteArray notes = (tools + QLatin1Char('/') + name + QStringLiteral(".notes")).toUtf8();
        // The first line truncates the notes and the later ones append, so they describe the
        // latest run. Quoting "$@" keeps an argument with spaces on one line. The last loop takes
        // the target from an argument such as --file=/x/y, leaving /x/y in $out for the body to
        // write to.
        writeScript(path, "for a in \"$@\"; do echo \"arg:$a\"; done > '" + notes + "'\n"
                          "echo \"env:PGPASSWORD=$PGPASSWORD\" >> '" + notes + "'\n"
                          "echo \"env:PGDATABASE=$PGDATABASE\" >> '" + notes + "'\n"
                          "for a in \"$@\"; do case \"$a\" in --file=*) out=\"${a#--file=}\";; esac; done\n" +
                          body);
        return path;
    }
    // Gives one entry per argument or variable, prefixed "arg:" or "env:". If the tool never ran
    // the list is empty, so checks with contains() fail.
    QStringList notesOf(const QString &name) const
    {
        return QString::fromUtf8(readAll(tools + QLatin1Char('/') + name + QStringLiteral(".notes")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_tools;
    QString tools;
};

TEST_F(AdminCommands, ABackupWithWaitIsARealDumpInTheBackupFolder)
{
    RawClient c = client();
    Reply r = c.call(kCreateBackup, {{s("Wait"), 1}, {s("Path"), s("Backup\\Backup_2024-05-01_101500")}});
    // The reply code says whether the command was carried out, while ExitCode in the row is the
    // dump tool's own result. Both have to be checked.
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    EXPECT_EQ(r.field(s("ExitCode")).toInt(), 0) << r.field(s("Output")).toString().toStdString();
    EXPECT_NE(r.column(s("Output")), nullptr);
    const QByteArray dump = readAll(storeRoot + s("/Backup/Backup_2024-05-01_101500"));
    // PostgreSQL archives in custom format begin with these five letters, so this tells a real
    // dump from an empty file or error text.
    EXPECT_TRUE(dump.startsWith("PGDMP")) << dump.left(16).toHex().toStdString();

    // The backup form lists the files of "Backup\" through the store.
    Reply list = c.call(kDirectoryListing, {{s("Path"), s("Backup\\")}});
    QStringList files;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.field(s("Type"), i).toInt() == 2)
            files << list.field(s("Name"), i).toString();
    EXPECT_EQ(files, QStringList{s("Backup_2024-05-01_101500")});
}

TEST_F(AdminCommands, TheDumpToolGetsThePasswordOnlyThroughItsEnvironment)
{
    ServerConfig cfg = config();
    cfg.pg.password = s("s3cret-pw");
    cfg.backupTool = fakeDumpTool(s("dump-ok"), "printf DUMP > \"$out\"\n");
    restartWith(cfg);
    RawClient c = client();
    Reply r = c.call(kCreateBackup, {{s("Wait"), 1}, {s("Path"), s("Backup\\nightly")}});
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    EXPECT_EQ(r.field(s("ExitCode")).toInt(), 0);
    EXPECT_EQ(readAll(storeRoot + s("/Backup/nightly")), "DUMP");

    const QStringList notes = notesOf(s("dump-ok"));
    EXPECT_TRUE(notes.contains(s("arg:-Fc"))) << notes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(notes.contains(s("env:PGPASSWORD=s3cret-pw")));
    EXPECT_TRUE(notes.contains(s("env:PGDATABASE=") + db().name()));
    // The environment line holds the password by design, so just the argument lines are searched.
    // Arguments can be seen in the system's process list, which is why the password must not
    // appear there. The shorter "s3cret" also catches a password that was cut or split.
    for (const QString &line : notes) {
        if (line.startsWith(s("arg:"))) {
            EXPECT_FALSE(line.contains(s("s3cret"))) << line.toStdString();
        }
    }
    const QByteArray serviceLog = readAll(logFolder() + s("/dataservice.log"));
    EXPECT_FALSE(serviceLog.contains("s3cret")) << serviceLog.toStdString();
}

TEST_F(AdminCommands, AFailedDumpAnswersItsExitCodeAndOutputAndLeavesNoFile)
{
    ServerConfig cfg = config();
    // The tool writes part of its output before it fails, so the checks below show that the
    // service removed a file that really existed. The message goes to stderr, which must end up in
    // Output.
    cfg.backupTool = fakeDumpTool(s("dump-fails"), "printf PARTIAL > \"$out\"\necho 'connection refused' >&2\nexit 3\n");
    restartWith(cfg);
    RawClient c = client();
    Reply r = c.call(kCreateBackup, {{s("Wait"), 1}, {s("Path"), s("Backup\\broken")}});
    // A failed dump is still a successful command: the code is 0 and the failure shows as ExitCode
    // 3.
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    EXPECT_EQ(r.field(s("ExitCode")).toInt(), 3);
    EXPECT_TRUE(r.field(s("Output")).toString().contains(s("connection refused")));
    EXPECT_FALSE(QFileInfo::exists(storeRoot + s("/Backup/broken")));
    EXPECT_TRUE(visibleEntries(storeRoot + s("/Backup/.partial")).isEmpty());

    // Names that are no plain file name.
    for (const QString &path : {s("Backup\\"), s("Backup\\..")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(c.call(kCreateBackup, {{s("Wait"), 1}, {s("Path"), path}}).code(), 303);
    }
}

TEST_F(AdminCommands, ABackupWithoutWaitAnswersAtOnceAndFinishesLater)
{
    ServerConfig cfg = config();
    // The one-second sleep keeps the tool running while the test checks that the target is absent
    // and that a second request for the same path is refused.
    cfg.backupTool = fakeDumpTool(s("dump-slow"), "sleep 1\nprintf LATER > \"$out\"\n");
    restartWith(cfg);
    RawClient c = client();
    Reply r = c.call(kCreateBackup, {{s("Wait"), 0}, {s("Path"), s("Backup\\later")}});
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    // This answer comes before the tool has finished, so 0 says nothing yet about the dump itself.
    EXPECT_EQ(r.field(s("ExitCode")).toInt(), 0);
    const QString target = storeRoot + s("/Backup/later");
    EXPECT_FALSE(QFileInfo::exists(target));
    // The same backup again while it runs is refused.
    EXPECT_EQ(c.call(kCreateBackup, {{s("Wait"), 0}, {s("Path"), s("Backup\\later")}}).code(), 303);
    ASSERT_TRUE(waitForFile(target, 10000));
    EXPECT_EQ(readAll(target), "LATER");
}

TEST_F(AdminCommands, TheScheduleIsKeptAcrossRestartsAndCanBeCleared)
{
    RawClient c = client();
    Reply none = c.call(kGetBackupSchedule);
    ASSERT_EQ(none.code(), 0);
    // Having no schedule is expressed as one row with a null value, not as an empty result.
    ASSERT_EQ(none.rowCount(), 1);
    EXPECT_EQ(none.column(s("Schedule"))->type, ElementType::DateTime);
    EXPECT_TRUE(xp::varIsNull(none.field(s("Schedule"))));

    const QDateTime at(QDate(2024, 5, 1), QTime(2, 30), Qt::UTC);
    EXPECT_EQ(c.call(kSetBackupSchedule, {{s("Schedule"), at}, {s("Path"), s("Backup\\autobackup_{date}_{time}")}}).code(), 0);
    EXPECT_EQ(c.call(kGetBackupSchedule).field(s("Schedule")).toDateTime(), at);

    // The restarted service gets the same configuration and nothing else from the test, so the
    // time read next must come from what the service itself had stored.
    restartWith(config());
    RawClient again = client();
    EXPECT_EQ(again.call(kGetBackupSchedule).field(s("Schedule")).toDateTime(), at);

    // A value that is not a time is refused and leaves the earlier schedule in place. A missing
    // value, in contrast, clears it.
    EXPECT_EQ(again.call(kSetBackupSchedule, {{s("Schedule"), s("soon")}}).code(), 303);
    EXPECT_EQ(again.call(kGetBackupSchedule).field(s("Schedule")).toDateTime(), at);
    // Clearing sends no schedule and no path.
    EXPECT_EQ(again.call(kSetBackupSchedule).code(), 0);
    EXPECT_TRUE(xp::varIsNull(again.call(kGetBackupSchedule).field(s("Schedule"))));
}

TEST_F(AdminCommands, ServerRunStartsOnlyAllowedProgramsWithAnArgumentVector)
{
    const QString record = tools + s("/record");
    const QString recorded = tools + s("/recorded.txt");
    // Writes one argument per line, so the test can see where each argument begins and ends, and
    // then the password variable as the script finds it.
    writeScript(record, "for a in \"$@\"; do echo \"$a\"; done > '" + recorded.toUtf8() + "'\n"
                        "echo \"pw=$PGPASSWORD\" >> '" + recorded.toUtf8() + "'\n");
    const QString inStore = storeRoot + s("/tool.sh");
    writeScript(inStore, "touch '" + (tools + s("/ran-from-store")).toUtf8() + "'\n");
    ServerConfig cfg = config();
    // Clients send the key and the service looks up the program behind it. The standard program
    // "false" does nothing but exit with 1, which gives a known nonzero status to pass back.
    cfg.serverRunAllowList[s("record")] = record;
    cfg.serverRunAllowList[s("fail")] = s("false");
    cfg.serverRunAllowList[s("stored")] = inStore;
    restartWith(cfg);
    RawClient c = client();

    // The service runs in this process, so a child that simply inherited the environment would
    // record "pw=from-the-service". The expected "pw=" shows that the variable was withheld. It is
    // unset before the first ASSERT, so an early exit cannot leave it behind for later tests.
    qputenv("PGPASSWORD", "from-the-service");
    // The first word of Command is the key and the rest becomes leading arguments, followed by
    // those from Arguments. Double quotes group "b c" into one argument and are dropped. No shell
    // takes part, so ;rm$(x), `id` and * arrive unchanged.
    Reply r = c.call(kServerRun, {{s("Command"), s("record first")}, {s("Arguments"), s("a \"b c\" ;rm$(x) `id` *")}});
    qunsetenv("PGPASSWORD");
    ASSERT_EQ(r.code(), 0) << r.error().toStdString();
    EXPECT_EQ(r.var(s("exitCode")).toInt(), 0);
    EXPECT_EQ(QString::fromUtf8(readAll(recorded)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{s("first"), s("a"), s("b c"), s(";rm$(x)"), s("`id`"), s("*"), s("pw=")}));

    EXPECT_EQ(c.call(kServerRun, {{s("Command"), s("fail")}, {s("Arguments"), QString()}}).var(s("exitCode")).toInt(), 1);

    // None of these is a key in the list. "Record" shows that case counts, and "/bin/sh -c true"
    // that a path to an existing program is not accepted in place of a key.
    for (const QString &command : {s("restart"), s("/bin/sh -c true"), s("rm -rf /"), s("Record"), QString()}) {
        SCOPED_TRACE(command.toStdString());
        Reply refused = c.call(kServerRun, {{s("Command"), command}, {s("Arguments"), QString()}});
        EXPECT_EQ(refused.code(), 303);
    }
    // The key is allowed, but its program lies in the store, where clients can write files with
    // kSetFile. The marker file checked next would exist if the script had run in spite of the
    // refusal.
    Reply stored = c.call(kServerRun, {{s("Command"), s("stored")}, {s("Arguments"), QString()}});
    EXPECT_NE(stored.code(), 0);
    EXPECT_FALSE(QFileInfo::exists(tools + s("/ran-from-store")));

    // The earlier run left its record here; removing it makes sure that what is read below comes
    // from the asynchronous run.
    QFile::remove(recorded);
    Reply async = c.call(kServerRun, {{s("Command"), s("record")}, {s("Arguments"), s("later")}, {s("Async"), 1}});
    ASSERT_EQ(async.code(), 0) << async.error().toStdString();
    EXPECT_EQ(async.var(s("exitCode")).toInt(), 0);
    // The script runs on its own: wait until it has written its first line.
    EXPECT_TRUE(waitUntil([&] { return readAll(recorded).startsWith("later\n"); }, 30000));
}

} // namespace
} // namespace xp::ds::testing
