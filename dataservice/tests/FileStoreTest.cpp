/*
 * Exercises FileStore against a real folder on disk, checking both the values it returns and what
 * is left behind in the root, beside it and in its temporary folder. Each test starts from the
 * fixture's fresh store and a second folder outside the root that holds one known file. Uploads
 * pass through an UploadSession: startUpload gives an id, numbered parts follow under that id, and
 * the target appears with the last byte. Failures are compared by number through codeOf: 602 where
 * a read or removal finds no file, 303 where the request itself is refused.
 */
#include "FileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using xp::ds::FileStore;
using xp::ds::FileStoreError;
using xp::ds::UploadSession;

namespace {

// Reads straight from disk, past the store, so a mistake shared by the store's reading and writing
// can't hide. The marker text keeps a file that can't be opened apart from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates missing parent folders first, because QFile doesn't. The function has to return void for
// ASSERT_TRUE to compile, and a failed assertion leaves only this helper, not the test that called
// it.
void writeRaw(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The code of the FileStoreError that fn throws, or 0.
int codeOf(const std::function<void()> &fn)
{
    // Only FileStoreError is turned into a number; another exception type passes through and fails
    // the test. The callable runs before this returns, so the tests can capture their locals by
    // reference.
    try {
        fn();
    } catch (const FileStoreError &e) {
        return e.code();
    }
    return 0;
}

// Hidden is included so that leftovers with a leading dot count too. A folder that doesn't exist
// gives an empty list, just like an empty one.
QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class FileStoreTest : public ::testing::Test
{
protected:
    // The root lies one level below the temporary directory, so that a path such as "../x" would
    // leave a visible entry beside "store". The tests create links directly under root(), so they
    // rely on the constructor having made that folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_outside.isValid());
        rootPath = m_dir.path() + QStringLiteral("/store");
        store = std::make_unique<FileStore>(rootPath);
        // The canonical form removes links from the temporary path itself, so the links built on
        // it point at the real location.
        outsidePath = QFileInfo(m_outside.path()).canonicalFilePath();
        writeRaw(outsidePath + QStringLiteral("/secret.txt"), "secret");
    }

    QString temporaryFolder() const { return store->root() + QLatin1Char('/') + FileStore::temporaryFolderName(); }

    QTemporaryDir m_dir;
    QTemporaryDir m_outside;
    QString rootPath;
    QString outsidePath;
    // Declared last and therefore destroyed first, before the two QTemporaryDir members delete
    // their folders.
    std::unique_ptr<FileStore> store;
};

// Every operation refuses a path that could leave the root, before touching
// the disk, and says so with 303.
TEST_F(FileStoreTest, HostilePathsAreRefusedByEveryOperation)
{
    // QFile::link takes the target first and the link name second. The three links cover a folder
    // outside the root, a file outside it, and a target that lies inside the root but doesn't
    // exist.
    ASSERT_TRUE(QFile::link(outsidePath, store->root() + QStringLiteral("/outdir")));
    ASSERT_TRUE(QFile::link(outsidePath + QStringLiteral("/secret.txt"), store->root() + QStringLiteral("/outfile")));
    ASSERT_TRUE(QFile::link(store->root() + QStringLiteral("/nowhere"), store->root() + QStringLiteral("/dangling")));
    QDir().mkpath(store->root() + QStringLiteral("/a"));

    // The list mixes paths refused for their text with paths refused for what is on disk. "a/.."
    // would lead back to the root itself and is still refused, so ".." isn't accepted even when
    // the result stays inside. Backslashes count as separators, and the temporary folder's name is
    // reserved in upper case as well.
    const QStringList hostile = {
        QStringLiteral(".."),
        QStringLiteral("../x"),
        QStringLiteral("a/../../x"),
        QStringLiteral("a/.."),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("C:\\x"),
        QStringLiteral("C:x"),
        QStringLiteral("\\\\server\\share"),
        QStringLiteral("\\x"),
        QStringLiteral("a\\..\\..\\x"),
        QStringLiteral("a/b:stream"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("a\nb"),
        QStringLiteral("outdir/secret.txt"),
        QStringLiteral("outdir/new.txt"),
        QStringLiteral("outdir"),
        QStringLiteral("outfile"),
        QStringLiteral("dangling"),
        FileStore::temporaryFolderName() + QStringLiteral("/x"),
        FileStore::temporaryFolderName().toUpper() + QStringLiteral("/x"),
        QString(2000, QLatin1Char('a')),
    };
    for (const QString &path : hostile) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(codeOf([&] { store->resolve(path); }), 303);
        EXPECT_EQ(codeOf([&] { store->list(path); }), 303);
        EXPECT_EQ(codeOf([&] { store->readFile(path); }), 303);
        EXPECT_EQ(codeOf([&] { store->readPart(path, 0, 10); }), 303);
        EXPECT_EQ(codeOf([&] { store->fileLength(path); }), 303);
        EXPECT_EQ(codeOf([&] { store->writeFile(path, "x"); }), 303);
        EXPECT_EQ(codeOf([&] { store->removeFile(path); }), 303);
        // A new session for each path, so that the count after the refusal shows that this
        // startUpload registered nothing.
        UploadSession session;
        EXPECT_EQ(codeOf([&] { store->startUpload(session, path, 10); }), 303);
        EXPECT_EQ(session.count(), 0);
    }
    // Nothing was written outside or next to the root, and the target survived.
    EXPECT_EQ(entriesOf(outsidePath), QStringList{QStringLiteral("secret.txt")});
    // The content is compared as well as the name, since a write through "outfile" would change
    // the file without adding an entry.
    EXPECT_EQ(readAll(outsidePath + QStringLiteral("/secret.txt")), "secret");
    EXPECT_EQ(entriesOf(m_dir.path()), QStringList{QStringLiteral("store")});
    EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());
}

// The paths resolved here don't exist in the new store, so resolve has to work for names that are
// yet to be created.
TEST_F(FileStoreTest, OrdinaryPathsStayInsideTheRoot)
{
    struct Case
    {
        QString path;
        QString expected; // relative to the root
    };
    // Backslashes become slashes, while a trailing separator, a doubled one and a "." segment
    // disappear: "a//b/./c" gives "a/b/c". Dots inside a longer name are ordinary characters, so
    // "a..b" and "...x" stay as they are.
    const Case cases[] = {
        {QStringLiteral("Backup\\config\\backup.ini"), QStringLiteral("Backup/config/backup.ini")},
        {QStringLiteral("projects\\12\\tasks\\"), QStringLiteral("projects/12/tasks")},
        {QStringLiteral("a//b/./c"), QStringLiteral("a/b/c")},
        {QStringLiteral("a..b/...x"), QStringLiteral("a..b/...x")},
        {QStringLiteral("Файлы/отчёт.docx"), QStringLiteral("Файлы/отчёт.docx")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The empty path means the root itself, and the result then has no trailing slash.
        const QString expected = c.expected.isEmpty() ? store->root() : store->root() + QLatin1Char('/') + c.expected;
        EXPECT_EQ(store->resolve(c.path), expected);
    }
}

// A link is judged by where it leads: one that stays inside the root can be read through, unlike
// "outdir" in the test of hostile paths. Removal acts on the link's own name and leaves the target
// alone.
TEST_F(FileStoreTest, SymlinksInsideTheRootAreFollowedAndRemovedAsLinks)
{
    store->writeFile(QStringLiteral("real/data.bin"), "payload");
    ASSERT_TRUE(QFile::link(store->root() + QStringLiteral("/real"), store->root() + QStringLiteral("/alias")));
    EXPECT_EQ(store->readFile(QStringLiteral("alias/data.bin")), "payload");

    ASSERT_TRUE(QFile::link(store->root() + QStringLiteral("/real/data.bin"), store->root() + QStringLiteral("/link.bin")));
    store->removeFile(QStringLiteral("link.bin"));
    // isSymLink looks at the link itself, so it would also notice one left behind with a missing
    // target.
    EXPECT_FALSE(QFileInfo(store->root() + QStringLiteral("/link.bin")).isSymLink());
    EXPECT_EQ(store->readFile(QStringLiteral("real/data.bin")), "payload");
}

TEST_F(FileStoreTest, WholeFilesRoundTripAndReplaceAtomically)
{
    // The Backup and config folders don't exist yet, so writeFile has to create them. Reading the
    // result by its slash path shows that the backslashes didn't end up in a file name.
    store->writeFile(QStringLiteral("Backup\\config\\backup.ini"), "[PARAMS]\nkeeptimedays=7\n");
    EXPECT_EQ(readAll(store->root() + QStringLiteral("/Backup/config/backup.ini")), "[PARAMS]\nkeeptimedays=7\n");
    // The new content is shorter than the old, so the length of 3 below shows that no tail of the
    // first version remains.
    store->writeFile(QStringLiteral("Backup/config/backup.ini"), "new");
    EXPECT_EQ(store->readFile(QStringLiteral("Backup\\config\\backup.ini")), "new");
    EXPECT_EQ(store->fileLength(QStringLiteral("Backup/config/backup.ini")), 3);

    store->writeFile(QStringLiteral("empty.txt"), QByteArray());
    EXPECT_EQ(store->readFile(QStringLiteral("empty.txt")), QByteArray());
    EXPECT_EQ(store->fileLength(QStringLiteral("empty.txt")), 0);
    EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());
}

// Lookup ignores letter case even where the file system doesn't. Writing to "UPDATE/logs" must
// land in the existing "Update/Logs"; a second folder tree would leave only Run.log in the listing
// below. A name that is new, such as second.log, keeps the case it was given.
TEST_F(FileStoreTest, LetterCaseOfExistingNamesIsNotRequired)
{
    store->writeFile(QStringLiteral("Update\\Logs\\Run.log"), "log");
    EXPECT_EQ(store->readFile(QStringLiteral("update\\logs\\RUN.LOG")), "log");
    store->writeFile(QStringLiteral("UPDATE/logs/second.log"), "2");
    EXPECT_EQ(entriesOf(store->root() + QStringLiteral("/Update/Logs")),
              (QStringList{QStringLiteral("Run.log"), QStringLiteral("second.log")}));
}

TEST_F(FileStoreTest, MissingFilesAndFolders)
{
    store->writeFile(QStringLiteral("dir/file.txt"), "x");
    // A folder counts as a missing file for the reading calls, and so does a path that runs
    // through a file as if it were a folder.
    for (const QString &path : {QStringLiteral("nothing.txt"), QStringLiteral("dir/nothing.txt"),
                                QStringLiteral("none/deeper/file.txt"), QStringLiteral("dir/file.txt/below"),
                                QStringLiteral("dir")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(codeOf([&] { store->readFile(path); }), 602);
        EXPECT_EQ(codeOf([&] { store->readPart(path, 0, 4); }), 602);
        EXPECT_EQ(codeOf([&] { store->fileLength(path); }), 602);
    }
    EXPECT_EQ(codeOf([&] { store->removeFile(QStringLiteral("dir/nothing.txt")); }), 602);
    // Here the name exists but is of the wrong kind, so the answer is 303 and not the 602 that
    // reading gives for the same path. Writing to a folder, to the root or below a file is refused
    // in the same way.
    EXPECT_EQ(codeOf([&] { store->removeFile(QStringLiteral("dir")); }), 303);
    EXPECT_EQ(codeOf([&] { store->writeFile(QStringLiteral("dir"), "x"); }), 303);
    EXPECT_EQ(codeOf([&] { store->writeFile(QString(), "x"); }), 303);
    EXPECT_EQ(codeOf([&] { store->writeFile(QStringLiteral("dir/file.txt/below"), "x"); }), 303);
    // Listing doesn't throw for a missing folder or for a file; both give an empty list.
    EXPECT_TRUE(store->list(QStringLiteral("none")).empty());
    EXPECT_TRUE(store->list(QStringLiteral("dir/file.txt")).empty());

    store->removeFile(QStringLiteral("dir\\file.txt"));
    EXPECT_EQ(codeOf([&] { store->readFile(QStringLiteral("dir/file.txt")); }), 602);
}

TEST_F(FileStoreTest, ListingShowsFoldersAndFilesButNotTheTemporaryFolder)
{
    store->writeFile(QStringLiteral("b.txt"), QByteArray(2048, 'b'));
    store->writeFile(QStringLiteral("a/inner.txt"), "x");
    store->writeFile(QStringLiteral(".hidden"), "h");
    // The two links differ only in their target: "escape" leads outside and must be left out of
    // the listing, while "c.txt" stays inside and is shown with the size of b.txt.
    ASSERT_TRUE(QFile::link(outsidePath, store->root() + QStringLiteral("/escape")));
    ASSERT_TRUE(QFile::link(store->root() + QStringLiteral("/b.txt"), store->root() + QStringLiteral("/c.txt")));
    UploadSession session;
    // Leaves an unfinished upload behind, so the listing has to hide both its target name and the
    // temporary folder holding its data.
    store->startUpload(session, QStringLiteral("pending.bin"), 100);

    const auto entries = store->list(QString());
    QStringList names;
    for (const auto &e : entries)
        names << e.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden"), QStringLiteral("a"), QStringLiteral("b.txt"),
                                  QStringLiteral("c.txt")}));
    const auto find = [&](const QString &name) {
        return *std::find_if(entries.begin(), entries.end(), [&](const auto &e) { return e.name == name; });
    };
    // Type 1 is a folder and type 2 a file. A folder reports size 0 even though this one contains
    // inner.txt.
    EXPECT_EQ(find(QStringLiteral("a")).type, 1);
    EXPECT_EQ(find(QStringLiteral("a")).size, 0);
    EXPECT_EQ(find(QStringLiteral("b.txt")).type, 2);
    EXPECT_EQ(find(QStringLiteral("b.txt")).size, 2048);
    EXPECT_EQ(find(QStringLiteral("c.txt")).size, 2048);
    // The change time as the file system keeps it, cut to whole seconds.
    const QDateTime changed = QFileInfo(store->root() + QStringLiteral("/b.txt")).lastModified();
    const QDateTime age = find(QStringLiteral("b.txt")).modified;
    EXPECT_EQ(age.time().msec(), 0);
    EXPECT_EQ(age.toSecsSinceEpoch(), changed.toSecsSinceEpoch());
}

TEST_F(FileStoreTest, PartsWalkTheFileAndReportWhatIsLeft)
{
    store->writeFile(QStringLiteral("ten.bin"), "0123456789");
    struct Case
    {
        qint64 from, size;
        QByteArray data;
        qint64 rest;
    };
    // The rest is what follows the returned bytes: from 4 with size 4 leaves 10 - 8 = 2. A start
    // past the end, such as 50, gives no data and a rest of 0, not a negative number. Size 0 from
    // 3 returns nothing and reports the 7 bytes still ahead.
    const Case cases[] = {
        {0, 4, "0123", 6}, {4, 4, "4567", 2}, {8, 4, "89", 0}, {10, 4, "", 0},
        {50, 4, "", 0},    {3, 0, "", 7},     {0, 100, "0123456789", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        const auto part = store->readPart(QStringLiteral("ten.bin"), c.from, c.size);
        EXPECT_EQ(part.data, c.data);
        EXPECT_EQ(part.rest, c.rest);
    }
    // A negative start or size is refused, unlike a start past the end.
    EXPECT_EQ(codeOf([&] { store->readPart(QStringLiteral("ten.bin"), -1, 4); }), 303);
    EXPECT_EQ(codeOf([&] { store->readPart(QStringLiteral("ten.bin"), 0, -4); }), 303);

    FileStore::Limits limits;
    limits.maxPart = 3;
    limits.maxWholeFile = 9;
    // A second store over the same root, differing only in its limits, sees the file written
    // above. A part over maxPart is shortened and not refused: 8 bytes are asked for, 3 come back
    // and 7 remain, so a caller must advance by the data received. A whole file over maxWholeFile,
    // here 10 bytes against 9, is refused.
    FileStore small(rootPath, limits);
    const auto part = small.readPart(QStringLiteral("ten.bin"), 0, 8);
    EXPECT_EQ(part.data, "012");
    EXPECT_EQ(part.rest, 7);
    EXPECT_EQ(codeOf([&] { small.readFile(QStringLiteral("ten.bin")); }), 303);
}

// Parts are numbered from 1, and writeUploadPart returns true once the announced length is
// reached: 4 + 4 leaves it open, and the last 2 bytes make 10. Until then the data is a single
// entry in the temporary folder and the target doesn't exist.
TEST_F(FileStoreTest, UploadInPartsAppearsOnlyWhenComplete)
{
    UploadSession session;
    const QString id = store->startUpload(session, QStringLiteral("update\\1.2\\big.bin"), 10);
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(store->writeUploadPart(session, id, 1, 4, "0123"));
    EXPECT_FALSE(store->writeUploadPart(session, id, 2, 4, "4567"));
    EXPECT_EQ(codeOf([&] { store->fileLength(QStringLiteral("update/1.2/big.bin")); }), 602);
    EXPECT_EQ(entriesOf(temporaryFolder()).size(), 1);
    EXPECT_TRUE(store->writeUploadPart(session, id, 3, 2, "89"));
    EXPECT_EQ(store->readFile(QStringLiteral("update/1.2/big.bin")), "0123456789");
    EXPECT_EQ(session.count(), 0);
    EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());
    // The id is spent.
    EXPECT_EQ(codeOf([&] { store->writeUploadPart(session, id, 4, 1, "x"); }), 303);

    // An upload replaces an existing file.
    const QString again = store->startUpload(session, QStringLiteral("update/1.2/big.bin"), 3);
    EXPECT_TRUE(store->writeUploadPart(session, again, 1, 3, "new"));
    EXPECT_EQ(store->readFile(QStringLiteral("update/1.2/big.bin")), "new");

    // Nothing to send: the empty file is there at once.
    store->startUpload(session, QStringLiteral("empty.bin"), 0);
    EXPECT_EQ(store->fileLength(QStringLiteral("empty.bin")), 0);
    EXPECT_EQ(session.count(), 0);
}

TEST_F(FileStoreTest, AFaultyPartDiscardsTheUpload)
{
    struct Case
    {
        const char *what;
        qint64 part, size;
        QByteArray data;
    };
    // Each row breaks one rule against an announced length of 10. In the last one the size matches
    // its 11 bytes, so only the total is wrong.
    const Case cases[] = {
        {"part 2 first", 2, 4, "0123"},
        {"part 0", 0, 4, "0123"},
        {"size larger than the data", 1, 5, "0123"},
        {"size smaller than the data", 1, 3, "0123"},
        {"empty part", 1, 0, ""},
        {"negative size", 1, -4, "0123"},
        {"more than announced", 1, 11, "0123456789A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UploadSession session;
        const QString id = store->startUpload(session, QStringLiteral("target.bin"), 10);
        EXPECT_EQ(codeOf([&] { store->writeUploadPart(session, id, c.part, c.size, c.data); }), 303);
        EXPECT_EQ(session.count(), 0);
        EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());
        // A correct part afterwards finds no upload.
        EXPECT_EQ(codeOf([&] { store->writeUploadPart(session, id, 1, 4, "0123"); }), 303);
        // The target must not appear even in part, whichever rule was broken.
        EXPECT_EQ(codeOf([&] { store->fileLength(QStringLiteral("target.bin")); }), 602);
    }

    // A repeated part after a good one.
    UploadSession session;
    const QString id = store->startUpload(session, QStringLiteral("target.bin"), 10);
    EXPECT_FALSE(store->writeUploadPart(session, id, 1, 4, "0123"));
    // Part 2 is due here, so sending part 1 again is an error and not a harmless retry; the 4 good
    // bytes are discarded too.
    EXPECT_EQ(codeOf([&] { store->writeUploadPart(session, id, 1, 4, "0123"); }), 303);
    EXPECT_EQ(session.count(), 0);
    EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());
}

TEST_F(FileStoreTest, UploadsBelongToTheirSessionAndEndWithIt)
{
    QString id;
    {
        // The inner scope ends both sessions without a call to clear, so the empty temporary
        // folder after it shows that the destructor discards unfinished uploads.
        UploadSession owner;
        UploadSession other;
        id = store->startUpload(owner, QStringLiteral("a.bin"), 8);
        store->writeUploadPart(owner, id, 1, 4, "0123");
        // Number, size and data are all correct, so only the session can be the reason for the
        // refusal.
        EXPECT_EQ(codeOf([&] { store->writeUploadPart(other, id, 2, 4, "4567"); }), 303);
        EXPECT_EQ(owner.count(), 1); // a stranger's attempt does not touch it
        EXPECT_EQ(entriesOf(temporaryFolder()).size(), 1);
    }
    EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());

    UploadSession session;
    store->startUpload(session, QStringLiteral("b.bin"), 8);
    store->startUpload(session, QStringLiteral("c.bin"), 8);
    // clear does the same as destruction but leaves the session usable: the loop below fills it
    // again up to its limit.
    session.clear();
    EXPECT_EQ(session.count(), 0);
    EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());
    EXPECT_TRUE(store->list(QString()).empty());

    // A session cannot pile up temporary files without end.
    for (int i = 0; i < store->limits().maxUploadsPerSession; ++i)
        store->startUpload(session, QStringLiteral("f%1.bin").arg(i), 8);
    EXPECT_EQ(codeOf([&] { store->startUpload(session, QStringLiteral("one-more.bin"), 8); }), 303);
    EXPECT_EQ(codeOf([&] { store->startUpload(session, QStringLiteral("negative.bin"), -1); }), 303);
}

TEST_F(FileStoreTest, AnUploadWhoseFolderTurnedIntoAFileFailsCleanly)
{
    UploadSession session;
    const QString id = store->startUpload(session, QStringLiteral("dir/x.bin"), 2);
    // This write succeeds only because startUpload hasn't created the folder "dir"; an existing
    // folder would refuse it. The conflict therefore comes to light when the finished upload is
    // moved into place.
    store->writeFile(QStringLiteral("dir"), "now a file");
    // The part itself is correct and completes the 2 bytes, so the failure comes from the last
    // step. The upload is still dropped along with its temporary file, and the file in the way
    // keeps its content.
    EXPECT_EQ(codeOf([&] { store->writeUploadPart(session, id, 1, 2, "ab"); }), 303);
    EXPECT_EQ(session.count(), 0);
    EXPECT_TRUE(entriesOf(temporaryFolder()).isEmpty());
    EXPECT_EQ(store->readFile(QStringLiteral("dir")), "now a file");
}

} // namespace
