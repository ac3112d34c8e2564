// The connection component's services against the in-process service:
// record locks, the file store, rows and blobs, clients and databases,
// options, the server log and programs, backups.
#include "ConnectionFixture.h"

#include "DateFormat.h"
#include "FileStream.h"
#include "StringList.h"
#include "Streams.h"
#include "TcpSocket.h"
#include "TestLog.h"
#include "Variants.h"
#include "qdmDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

namespace xp::ds::testing {
namespace {

using ::xp::testing::logOccurrences;

constexpr qint32 GetFileCode = 13, SetFileCode = 14, GetFilePartCode = 33, GetFileInfoCode = 34, StartFileCode = 37,
                 FilePartCode = 38, VersionInfoCode = 62, AddLockCode = 9;

QStringList namesOf(const TStringList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list[i];
    return out;
}

// What one transfer reported.
struct ProgressLog
{
    std::vector<float> steps;
    std::set<QObject *> forms;
    TOnProgress handler()
    {
        return [this](QObject *, const QString &, float p, QObject *&indform) {
            // The handler keeps its window in indform; the transfer hands it back.
            if (!indform)
                indform = reinterpret_cast<QObject *>(this);
            forms.insert(indform);
            steps.push_back(p);
        };
    }
};

class Services : public ConnectionTest
{
};

// ----- Record locks

TEST_F(Services, ALockHeldByOneClientIsRefusedToAnotherUntilItsHolderLeaves)
{
    auto a = connection(rmStandard);
    auto b = connection(rmStandard);
    a->AddLock(QStringLiteral("Lk_Groups"), QStringLiteral("Id"), 5);
    a->AddLock(QStringLiteral("lk_groups"), QStringLiteral("id"), 5); // again by the holder

    auto e = raisedBy([&] { b->AddLock(QStringLiteral("LK_GROUPS"), QStringLiteral("ID"), 5); });
    const auto *lock = as<QdmDbClientLockException>(e);
    ASSERT_TRUE(lock) << describe(e.get());
    EXPECT_EQ(lock->ID, a->GetClientID());
    EXPECT_EQ(lock->Database, db().name());
    EXPECT_EQ(lock->Table, QStringLiteral("lk_groups"));
    EXPECT_EQ(lock->KeyField, QStringLiteral("id"));
    EXPECT_EQ(lock->KeyValue, 5);
    ASSERT_TRUE(lock->Time.isValid());
    // The time is the data service's stamp, on the machine's real clock.
    EXPECT_LT(std::abs(lock->Time.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(e->message(), QStringLiteral("Запись редактируется другим пользователем. Время: %1.")
                                .arg(xp::formatDateTime(QStringLiteral("c"), xp::dateTimeToDays(lock->Time))));
    b->AddLock(QStringLiteral("lk_groups"), QStringLiteral("id"), 6); // another key is free

    auto locks = b->GetClientLocks(qint32(a->GetClientID()));
    ASSERT_TRUE(locks && locks->Active());
    EXPECT_EQ(locks->RecordCount(), 1);
    EXPECT_TRUE(locks->ReadOnly);
    auto clients = a->GetClients();
    ASSERT_TRUE(clients && clients->Active());
    EXPECT_EQ(clients->RecordCount(), 2);

    // The holder leaves: the lock goes with it.
    a->Close();
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 1; }, 10000));
    b->AddLock(QStringLiteral("lk_groups"), QStringLiteral("id"), 5);
    EXPECT_EQ(server().locksOf(b->GetClientID()).size(), 2u);
}

TEST_F(Services, LockCallsWithoutAKeySendNothingButRemoveByIdSendsKeyZero)
{
    auto c = connection(rmStandard);
    record();
    c->AddLock(QStringLiteral("t"), QStringLiteral("id"), xp::varNull());
    c->RemoveLock(QStringLiteral("t"), QStringLiteral("id"), xp::varNull());
    c->RemoveLock(QStringLiteral("t"), QStringLiteral("id"), 0);
    c->RemoveLockByID(QStringLiteral("t"), QStringLiteral("id"), xp::varNull(), 3);
    EXPECT_TRUE(requests(AddLockCode).empty());
    EXPECT_TRUE(requests(RemoveLockCode).empty());
    c->RemoveLockByID(QStringLiteral("t"), QStringLiteral("id"), 0, 3);
    const auto removes = requests(RemoveLockCode);
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0].data.var(QStringLiteral("KeyValue")).toLongLong(), 0);
    EXPECT_EQ(removes[0].data.var(QStringLiteral("ID")).toLongLong(), 3);
    c->AddLock(QStringLiteral("t"), QStringLiteral("id"), 0);
    EXPECT_EQ(requests(AddLockCode).size(), 1u);
    c->RemoveLock(QStringLiteral("t"), QStringLiteral("id"), 0);
    EXPECT_EQ(requests(RemoveLockCode).size(), 1u);
}

// ----- Files

TEST_F(Services, SmallFilesTravelInOneRequestEachWay)
{
    auto c = connection();
    const QByteArray content = patterned(100000, 3);
    TMemoryStream up(content);
    c->UploadStream(up, QStringLiteral("docs/one.bin"), false);
    EXPECT_EQ(readFile(storePath() + QStringLiteral("/docs/one.bin")), content);

    record();
    TMemoryStream down;
    ProgressLog progress;
    std::vector<std::pair<qint32, QString>> ops;
    c->OnFileOp = [&](QObject *, qint32 mode, const QString &path, TStream *stream) {
        ops.emplace_back(mode, path);
        EXPECT_EQ(stream, &down);
    };
    c->DownloadFileDB(QStringLiteral("docs/one.bin"), down, progress.handler());
    EXPECT_EQ(down.Bytes(), content);
    EXPECT_EQ(progress.steps, (std::vector<float>{-1, 1}));
    EXPECT_EQ(progress.forms.size(), 1u);
    EXPECT_EQ(requests(GetFileInfoCode).size(), 1u);
    EXPECT_EQ(requests(GetFileCode).size(), 1u);
    EXPECT_TRUE(requests(GetFilePartCode).empty());
    EXPECT_EQ(ops, (std::vector<std::pair<qint32, QString>>{{2, QStringLiteral("docs/one.bin")}}));

    c->OnFileOp = nullptr;
    c->CopyServerFile(QStringLiteral("docs/one.bin"), QStringLiteral("docs/copy.bin"));
    EXPECT_EQ(readFile(storePath() + QStringLiteral("/docs/copy.bin")), content);
}

TEST_F(Services, LargeFilesTravelInPartsWithProgress)
{
    auto c = connection();
    c->TransferSizes.UploadPartThreshold = 300000;
    c->TransferSizes.UploadPartSize = 100000;
    c->TransferSizes.DownloadPartThreshold = 200000;
    c->TransferSizes.DownloadPartSize = 64000;
    const QByteArray content = patterned(300000, 7);
    std::vector<qint32> modes;
    c->OnFileOp = [&](QObject *, qint32 mode, const QString &, TStream *) { modes.push_back(mode); };

    record();
    TMemoryStream up(content);
    ProgressLog sent;
    c->UploadStream(up, QStringLiteral("big/parts.bin"), false, sent.handler());
    EXPECT_EQ(readFile(storePath() + QStringLiteral("/big/parts.bin")), content);
    EXPECT_EQ(requests(StartFileCode).size(), 1u);
    EXPECT_TRUE(requests(SetFileCode).empty());
    const auto parts = requests(FilePartCode);
    ASSERT_EQ(parts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[size_t(i)].data.var(QStringLiteral("Part")).toInt(), i + 1);
        EXPECT_EQ(parts[size_t(i)].data.var(QStringLiteral("Size")).toInt(), 100000);
    }
    ASSERT_EQ(sent.steps.size(), 5u);
    EXPECT_FLOAT_EQ(sent.steps[0], 0);
    EXPECT_FLOAT_EQ(sent.steps[1], 1.0f / 3);
    EXPECT_FLOAT_EQ(sent.steps[2], 2.0f / 3);
    EXPECT_FLOAT_EQ(sent.steps[3], 1);
    EXPECT_FLOAT_EQ(sent.steps[4], 1);
    EXPECT_EQ(modes, std::vector<qint32>{1});

    TMemoryStream down;
    ProgressLog got;
    c->DownloadFileDB(QStringLiteral("big/parts.bin"), down, got.handler());
    EXPECT_TRUE(down.Bytes() == content);
    EXPECT_EQ(requests(GetFilePartCode).size(), 5u); // 300000 in parts of 64000
    EXPECT_TRUE(requests(GetFileCode).empty());
    EXPECT_EQ(got.steps.front(), 0);
    EXPECT_EQ(got.steps.back(), 1);
    EXPECT_TRUE(std::is_sorted(got.steps.begin(), got.steps.end()));
}

TEST_F(Services, A32MebibyteFileComesInFourPartsOfEight)
{
    auto c = connection();
    const QByteArray content = patterned(qsizetype(32) << 20, 11);
    TMemoryStream up(content);
    c->SetFile(up, QStringLiteral("big"), QStringLiteral("whole.bin"));
    record();
    TMemoryStream down;
    ProgressLog progress;
    c->DownloadFileDB(QStringLiteral("big/whole.bin"), down, progress.handler());
    EXPECT_TRUE(down.Bytes() == content);
    const auto parts = requests(GetFilePartCode);
    ASSERT_EQ(parts.size(), 4u);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].data.var(QStringLiteral("From")).toLongLong(), qint64(i) * (8 << 20));
        EXPECT_EQ(parts[i].data.var(QStringLiteral("Size")).toInt(), 8 << 20);
    }
    EXPECT_EQ(progress.steps, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1, 1}));
}

TEST_F(Services, AnEmptyFileIsNotFetchedAndItsDownloadIsStillReported)
{
    auto c = connection();
    TMemoryStream empty;
    c->UploadStream(empty, QStringLiteral("docs/empty.bin"), false);
    ASSERT_TRUE(QFileInfo::exists(storePath() + QStringLiteral("/docs/empty.bin")));
    record();
    int reported = 0;
    c->OnFileOp = [&](QObject *, qint32 mode, const QString &, TStream *) { reported += mode == 2; };
    TMemoryStream down;
    c->DownloadFileDB(QStringLiteral("docs/empty.bin"), down);
    EXPECT_EQ(down.Size(), 0);
    EXPECT_TRUE(requests(GetFileCode).empty());
    EXPECT_TRUE(requests(GetFilePartCode).empty());
    EXPECT_EQ(reported, 1);
}

TEST_F(Services, RemovingAFileReportsItsContentAndAMissingOneIsNoError)
{
    auto c = connection();
    writeFile(storePath() + QStringLiteral("/docs/gone.txt"), QByteArray("прощай"));
    std::vector<std::pair<qint32, QByteArray>> ops;
    // Reading the content for the record is no download: only mode 3 is reported.
    c->OnFileOp = [&](QObject *, qint32 mode, const QString &, TStream *stream) {
        auto *m = dynamic_cast<TMemoryStream *>(stream);
        ops.emplace_back(mode, m ? m->Bytes() : QByteArray("<none>"));
    };
    c->RemoveFile(QStringLiteral("docs/gone.txt"));
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("/docs/gone.txt")));
    EXPECT_NO_THROW(c->RemoveFile(QStringLiteral("docs/gone.txt")));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], std::make_pair(qint32(3), QByteArray("прощай")));
    EXPECT_EQ(ops[1], std::make_pair(qint32(3), QByteArray("<none>")));
    // The handler is back for the next operation.
    ASSERT_TRUE(bool(c->OnFileOp));
}

TEST_F(Services, ListingsSeparateFilesFromFoldersAndExistenceIgnoresCase)
{
    auto c = connection();
    const QString docs = storePath() + QStringLiteral("/docs/");
    writeFile(docs + QStringLiteral("old.txt"), QByteArray(1500, 'a'));
    writeFile(docs + QStringLiteral("New.TXT"), QByteArray(3000, 'b'));
    writeFile(docs + QStringLiteral("sub/inner.txt"), QByteArray("x"));
    QDir().mkpath(docs + QStringLiteral("sub2/deeper"));
    {
        // Older than the new file by the file system's clock, which stamped it.
        const QDateTime stamped = QFileInfo(docs + QStringLiteral("New.TXT")).lastModified();
        ASSERT_TRUE(stamped.isValid());
        QFile old(docs + QStringLiteral("old.txt"));
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(stamped.addDays(-3), QFileDevice::FileModificationTime);
    }

    TStringList files;
    c->GetDirectoryListing(QStringLiteral("docs"), files);
    QStringList names = namesOf(files);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("New.TXT"), QStringLiteral("old.txt")}));
    for (int i = 0; i < files.Count(); ++i)
        EXPECT_EQ(files.Objects(i).toLongLong(), files[i] == QLatin1String("old.txt") ? 1 : 2)
            << files[i].toStdString();

    TStringList entries;
    c->GetDirectoryEntries(QStringLiteral("docs"), entries);
    EXPECT_EQ(namesOf(entries), (QStringList{QStringLiteral("New.TXT"), QStringLiteral("old.txt")}));

    TStringList folders;
    c->GetDirectoryNames(QStringLiteral("docs"), folders);
    names = namesOf(folders);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("sub"), QStringLiteral("sub2")}));
    EXPECT_EQ(folders.Objects(0).toLongLong(), 1);
    // A folder of folders lists no files.
    c->GetDirectoryListing(QStringLiteral("docs/sub2"), files);
    EXPECT_EQ(files.Count(), 0);

    EXPECT_TRUE(c->ServerFileExists(QStringLiteral("docs/new.txt")));
    EXPECT_TRUE(c->ServerFileExists(QStringLiteral("docs\\OLD.TXT")));
    EXPECT_TRUE(c->ServerFileExists(QStringLiteral("docs/sub/INNER.txt")));
    EXPECT_FALSE(c->ServerFileExists(QStringLiteral("docs/sub")));
    EXPECT_FALSE(c->ServerFileExists(QStringLiteral("docs/none.txt")));
}

TEST_F(Services, AFailedDownloadToDiskLeavesTheOldLocalFileIntact)
{
    auto c = connection();
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("копия.bin"));
    writeFile(target, QByteArray("старая копия"));
    const int logged = logOccurrences(QStringLiteral("file"), QStringLiteral("DownloadFileDB(docs/missing.bin,"));

    auto e = raisedBy([&] { c->DownloadFileToDisk(QStringLiteral("docs/missing.bin"), target); });
    EXPECT_TRUE(as<QdmDbClientFileNotFoundException>(e)) << describe(e.get());
    EXPECT_EQ(readFile(target), QByteArray("старая копия"));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("копия.bin")});
    EXPECT_EQ(logOccurrences(QStringLiteral("file"), QStringLiteral("DownloadFileDB(docs/missing.bin,")), logged + 1);

    // A download that succeeds replaces it.
    writeFile(storePath() + QStringLiteral("/docs/new.bin"), QByteArray("новое содержимое"));
    c->DownloadFileToDisk(QStringLiteral("docs/new.bin"), target);
    EXPECT_EQ(readFile(target), QByteArray("новое содержимое"));

    // One that breaks off after its first part keeps that copy.
    restartWith(storeConfig(), [](CommandRegistry &r) {
        r.registerHandler(TMessageType::Query, GetFilePartCode, [](Request &, Answer &a) {
            a.addColumn(QStringLiteral("Size"), ElementType::Int32);
            a.addColumn(QStringLiteral("Data"), ElementType::Binary);
            a.addColumn(QStringLiteral("Rest"), ElementType::Int64);
            a.addRow({4, QByteArray("abc"), qlonglong(10)});
        });
    });
    auto d = connection();
    d->TransferSizes.DownloadPartThreshold = 10;
    auto broken = raisedBy([&] { d->DownloadFileToDisk(QStringLiteral("docs/new.bin"), target); });
    ASSERT_TRUE(broken) << "a short part passed";
    EXPECT_EQ(broken->message(), QStringLiteral("size"));
    EXPECT_EQ(readFile(target), QByteArray("новое содержимое"));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("копия.bin")});
}

TEST_F(Services, UploadFileSkipsOnlyAFileTheServiceReportsWithItsLength)
{
    auto c = connection();
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("справка.txt"));
    writeFile(source, QByteArray("новая справка"));

    auto missing =
        raisedBy([&] { c->UploadFile(local.filePath(QStringLiteral("нет.txt")), QStringLiteral("x"), true); });
    ASSERT_TRUE(as<QdmDbClientCommandException>(missing)) << describe(missing.get());
    EXPECT_EQ(missing->message(),
              QStringLiteral("Файл \"%1\" не найден.").arg(local.filePath(QStringLiteral("нет.txt"))));

    writeFile(storePath() + QStringLiteral("/docs/present.txt"), QByteArray("старая"));
    record();
    c->UploadFile(source, QStringLiteral("docs/present.txt"), true);
    EXPECT_EQ(readFile(storePath() + QStringLiteral("/docs/present.txt")), QByteArray("старая"));
    c->UploadFile(source, QStringLiteral("docs/absent.txt"), true);
    EXPECT_EQ(readFile(storePath() + QStringLiteral("/docs/absent.txt")), QByteArray("новая справка"));
    c->UploadFile(source, QStringLiteral("docs/present.txt"), false);
    EXPECT_EQ(readFile(storePath() + QStringLiteral("/docs/present.txt")), QByteArray("новая справка"));
    EXPECT_EQ(requests(SetFileCode).size(), 2u);

    // A failing information request is no reason to skip, nor to upload blindly.
    restartWith(storeConfig(), [](CommandRegistry &r) {
        r.registerHandler(TMessageType::Query, GetFileInfoCode,
                          [](Request &, Answer &) { throw CommandError(TResultCode::Generic, QStringLiteral("store busy")); });
    });
    auto d = connection();
    record();
    auto e = raisedBy([&] { d->UploadFile(source, QStringLiteral("docs/other.txt"), true); });
    const auto *ce = dynamic_cast<const CommandException *>(e.get());
    ASSERT_TRUE(ce) << describe(e.get());
    EXPECT_EQ(ce->Code, 1);
    EXPECT_TRUE(requests(SetFileCode).empty());
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("/docs/other.txt")));
}

TEST_F(Services, AServiceWithoutTheInformationRequestOrAtProtocolZeroGetsOneRequest)
{
    writeFile(storePath() + QStringLiteral("/docs/plain.bin"), patterned(5000, 5));
    // The information request unknown (code 3).
    restartWith(storeConfig(), [](CommandRegistry &r) {
        r.registerHandler(TMessageType::Query, GetFileInfoCode, [](Request &, Answer &) {
            throw CommandError(TResultCode::CommandNotFound, QStringLiteral("Command not found."));
        });
    });
    {
        auto c = connection();
        c->TransferSizes.DownloadPartThreshold = 100;
        record();
        TMemoryStream down;
        ProgressLog progress;
        c->DownloadFileDB(QStringLiteral("docs/plain.bin"), down, progress.handler());
        EXPECT_EQ(down.Bytes(), patterned(5000, 5));
        EXPECT_EQ(requests(GetFileCode).size(), 1u);
        EXPECT_TRUE(requests(GetFilePartCode).empty());
        EXPECT_EQ(progress.steps, (std::vector<float>{-1, 1}));
    }
    // Protocol 0: no information request, no parts either way.
    ServerConfig config = storeConfig();
    config.protocolLevel = 0;
    config.features = 0;
    restartWith(config);
    auto c = connection();
    ASSERT_EQ(c->Protocol(), 0);
    c->TransferSizes.UploadPartThreshold = 100;
    c->TransferSizes.DownloadPartThreshold = 100;
    record();
    TMemoryStream up(patterned(5000, 9));
    c->UploadStream(up, QStringLiteral("docs/zero.bin"), false);
    TMemoryStream down;
    c->DownloadFileDB(QStringLiteral("docs/zero.bin"), down);
    EXPECT_EQ(down.Bytes(), patterned(5000, 9));
    EXPECT_EQ(requests(SetFileCode).size(), 1u);
    EXPECT_TRUE(requests(StartFileCode).empty());
    EXPECT_TRUE(requests(GetFileInfoCode).empty());
    EXPECT_EQ(requests(GetFileCode).size(), 1u);
}

// ----- Rows and blobs

TEST_F(Services, RowsAndBlobsAreWrittenAndReadWithoutADataset)
{
    sql(QStringLiteral("create table svc_cards (id serial primary key, name text, born timestamp, score float8,"
                       " active bool, photo bytea)"));
    auto c = connection();
    c->InsertUpdateValues(
        QStringLiteral("svc_cards"),
        {QStringLiteral("name"), QStringLiteral("born"), QStringLiteral("score"), QStringLiteral("active")},
        {QStringLiteral("Иванов И.И."), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), 4.5, true}, xp::varNull(),
        QStringLiteral("id"), false);
    EXPECT_EQ(scalar(QStringLiteral("select name || '|' || born || '|' || score || '|' || active from svc_cards")),
              QStringLiteral("Иванов И.И.|2001-02-03 04:05:06|4.5|true"));
    const QString id = scalar(QStringLiteral("select id from svc_cards"));

    const QByteArray photo = patterned(70000, 13);
    TMemoryStream stream(photo);
    c->InsertUpdateBlob(QStringLiteral("svc_cards"), QStringLiteral("photo"), stream, id.toInt(), QStringLiteral("id"));
    c->InsertUpdateValues(QStringLiteral("svc_cards"), {QStringLiteral("name")}, {QStringLiteral("Петров")}, id.toInt(),
                          QStringLiteral("id"), true);
    EXPECT_EQ(scalar(QStringLiteral("select name || '|' || length(photo) from svc_cards")),
              QStringLiteral("Петров|70000"));

    TMemoryStream back;
    c->ReadBlob(QStringLiteral("svc_cards"), QStringLiteral("photo"), QStringLiteral("id"), id.toInt(), back);
    EXPECT_TRUE(back.Bytes() == photo);

    // The fields of a dataset, as they are.
    TBufDataset source;
    source.FieldDefs().Add(QStringLiteral("name"), ftString, 20);
    source.FieldDefs().Add(QStringLiteral("score"), ftFloat);
    source.CreateDataset();
    source.AppendRow({QStringLiteral("Сидоров"), 3.25});
    source.First();
    c->InsertUpdateFields(QStringLiteral("svc_cards"), {source.Fields()[0], source.Fields()[1]}, xp::varNull(),
                          QStringLiteral("id"), false);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(name || ':' || coalesce(score::text, '-'), ',' order by id)"
                                    " from svc_cards")),
              QStringLiteral("Петров:4.5,Сидоров:3.25"));
}

// ----- Clients, databases, server

TEST_F(Services, TheDatabaseListComesSortedOverAConnectionMadeForTheCall)
{
    auto c = connection(rmKiosk, false);
    QString error = QStringLiteral("x");
    std::vector<TqdmDatabaseItem> list;
    c->GetDatabaseList(error, list);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, db().name());
    EXPECT_EQ(list[0].Title, QStringLiteral("Тестовая"));
    EXPECT_EQ(list[0].DbmsType, 3);
    EXPECT_FALSE(c->GetSocket()->Connected());

    // Served before a login, as the service's own list is.
    restartWith(storeConfig(), [](CommandRegistry &r) {
        r.registerHandler(
            TMessageType::Query, 2,
            [](Request &, Answer &a) {
                a.addColumn(QStringLiteral("Name"), ElementType::String);
                a.addColumn(QStringLiteral("Title"), ElementType::String);
                a.addColumn(QStringLiteral("DbmsType"), ElementType::Int32);
                a.addRow({QStringLiteral("zeta"), QStringLiteral("Z"), 3});
                a.addRow({QStringLiteral("Alpha"), QStringLiteral("A"), 3});
                a.addRow({QStringLiteral("mssql"), QStringLiteral("M"), 1});
            },
            BeforeLogin);
    });
    c->SetRemotePort(server().port());
    c->GetDatabaseList(error, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name, QStringLiteral("Alpha"));
    EXPECT_EQ(list[1].Name, QStringLiteral("mssql"));
    EXPECT_EQ(list[2].Name, QStringLiteral("zeta"));
    TStringList names, titles;
    c->GetDatabaseNames(error, names, titles);
    EXPECT_EQ(namesOf(names), (QStringList{QStringLiteral("Alpha"), QStringLiteral("zeta")}));
    EXPECT_EQ(namesOf(titles), (QStringList{QStringLiteral("A"), QStringLiteral("Z")}));
}

TEST_F(Services, DatabaseInformationFallsBackOnlyWhenAllowedToForAServiceWithoutIt)
{
    {
        auto c = connection();
        auto item = c->GetDataBaseInfo(true);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Name, db().name());
        EXPECT_EQ(item->Title, QStringLiteral("Тестовая"));
        EXPECT_EQ(c->GetDbmsType(), 3);
        c->NewService = false;
        auto e = raisedBy([&] { c->GetDataBaseInfo(false); });
        EXPECT_EQ(e ? e->message() : QString(), QStringLiteral("Command not supported."));
        auto b = raisedBy([&] { c->CreateBackup(QString(), true); });
        EXPECT_EQ(b ? b->message() : QString(), QStringLiteral("Unimplemented."));
        c->NewService = true;
    }
    restartWith(storeConfig(), [](CommandRegistry &r) {
        r.registerHandler(TMessageType::Query, 28, [](Request &, Answer &) {
            throw CommandError(TResultCode::CommandNotFound, QStringLiteral("Command not found."));
        });
    });
    auto c = connection();
    const int logged = logOccurrences(QStringLiteral("krdb"), QStringLiteral("GetDataBaseInfo"));
    auto item = c->GetDataBaseInfo(false);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name, db().name());
    EXPECT_TRUE(item->Title.isEmpty());
    EXPECT_EQ(item->DbmsType, 0);
    EXPECT_EQ(c->GetDbmsType(), 0);
    auto e = raisedBy([&] { c->GetDataBaseInfo(true); });
    const auto *ce = dynamic_cast<const CommandException *>(e.get());
    ASSERT_TRUE(ce) << describe(e.get());
    EXPECT_EQ(ce->Code, 3);
    EXPECT_GE(logOccurrences(QStringLiteral("krdb"), QStringLiteral("GetDataBaseInfo")), logged + 3);
}

TEST_F(Services, OptionsVersionClientCountsAndTheServerLog)
{
    ensurePeople();
    sql(QStringLiteral("insert into options (name, value) values ('ConnLimit', convert_to('25', 'UTF8')),"
                       " ('Caption', convert_to('Академия', 'UTF8'))"));
    auto a = connection();
    auto b = connection(rmKiosk, true, false);
    EXPECT_EQ(a->ReadServerOption(QStringLiteral("ConnLimit")), QStringLiteral("25"));
    EXPECT_EQ(a->ReadServerOption(QStringLiteral("Caption")), QStringLiteral("Академия"));
    EXPECT_EQ(a->ReadServerOption(QStringLiteral("НетТакой")), QString());

    // Registered are the clients logged in.
    qint32 connected = -1, registered = -1;
    a->GetClientInfo(connected, registered);
    EXPECT_EQ(connected, 2);
    EXPECT_EQ(registered, 1);
    ASSERT_EQ(b->Login(0, QStringLiteral("kursant"), storedPasswordForm(kursantPassword())), 601);
    a->GetClientInfo(connected, registered);
    EXPECT_EQ(connected, 2);
    EXPECT_EQ(registered, 2);

    b->WriteServerLog(2, QStringLiteral("LOGIN"), QStringLiteral("Вход выполнен"));
    EXPECT_EQ(scalar(QStringLiteral("select issue_type || '|' || messagetype || '|' || message || '|' || mid"
                                    " from security_log")),
              QStringLiteral("2|LOGIN|Вход выполнен|601"));

    QString xml = QStringLiteral("x");
    // The version query always answers one row: empty when nothing is recorded.
    sql(QStringLiteral("delete from xp_version"));
    EXPECT_TRUE(a->GetVersionXml(xml));
    EXPECT_EQ(xml, QString());
    sql(QStringLiteral("insert into xp_version (xml, rdate)"
                       " values (convert_to('<Version Number=\"2.1.0.7\"/>', 'UTF8'), '2024-05-01')"));
    record();
    ASSERT_TRUE(a->GetVersionXml(xml));
    EXPECT_EQ(xml, QStringLiteral("<Version Number=\"2.1.0.7\"/>"));
    EXPECT_EQ(requests(VersionInfoCode).size(), 1u);
    // Below protocol 2 the same through a query.
    ServerConfig config = storeConfig();
    config.protocolLevel = 1;
    restartWith(config);
    auto old = connection();
    record();
    ASSERT_TRUE(old->GetVersionXml(xml));
    EXPECT_EQ(xml, QStringLiteral("<Version Number=\"2.1.0.7\"/>"));
    EXPECT_TRUE(requests(VersionInfoCode).empty());
    EXPECT_EQ(requests(QueryCode).size(), 1u);
}

TEST_F(Services, ServerProgramsAndBackups)
{
    QTemporaryDir tools, backups;
    const QString tool = tools.filePath(QStringLiteral("fake-dump"));
    writeFile(tool,
              QByteArray("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --file=*) out=\"${a#--file=}\";; esac; done\n"
                         "printf DUMP > \"$out\"\necho dumped\n"));
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ServerConfig config = storeConfig();
    config.backupTool = tool;
    config.backupFolder = backups.path();
    config.serverRunAllowList[QStringLiteral("fail")] = QStringLiteral("false");
    config.serverRunAllowList[QStringLiteral("succeed")] = QStringLiteral("true");
    restartWith(config);
    auto c = connection();

    EXPECT_EQ(c->RunServerCommand(QStringLiteral("fail"), QString(), false), 1);
    EXPECT_EQ(c->RunServerCommand(QStringLiteral("succeed"), QString(), false), 0);

    QString output;
    EXPECT_EQ(c->RunBackup(QStringLiteral("nightly"), true, output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("dumped"))) << output.toStdString();
    EXPECT_EQ(readFile(backups.filePath(QStringLiteral("nightly"))), QByteArray("DUMP"));
    EXPECT_EQ(c->CreateBackup(QStringLiteral("second"), true), 0);
    EXPECT_EQ(readFile(backups.filePath(QStringLiteral("second"))), QByteArray("DUMP"));

    TDateTime at = -1;
    QString text;
    EXPECT_FALSE(c->GetBackupSchedule(at, text));
    EXPECT_EQ(at, 0);
    c->SetBackupSchedule(QStringLiteral("auto_{date}"), 0.75);
    ASSERT_TRUE(c->GetBackupSchedule(at, text));
    EXPECT_DOUBLE_EQ(at, 0.75);
    EXPECT_TRUE(text.contains(QStringLiteral("18:00"))) << text.toStdString();
    c->ClearBackupSchedule();
    EXPECT_FALSE(c->GetBackupSchedule(at, text));
}

} // namespace
} // namespace xp::ds::testing
