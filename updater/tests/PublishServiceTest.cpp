// Publishing a client package into the data service's file store, checked on
// the store's disk: the version folders, the two file lists, xp_version, the
// server components with update_file_log and the server commands.
#include "EnvFile.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "TestDataService.h"
#include "FixtureLogin.h"
#include "Streams.h"
#include "ZipArchive.h"
#include "actions.h"
#include "qdmDBClient.h"
#include "updater_dm.h"
#include "updconvunit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

using xp::testing::PgTestDatabase;
using xp::testing::TestDataService;

// One entry of a fixture archive.
struct ZipItem
{
    enum Kind { File, Folder, Link };
    QString name;
    QByteArray data;
    Kind kind = File;
};

// A zip archive in memory, entries in the given order; folders and links
// carry their Unix file type in the external attributes.
QByteArray buildZip(const QList<ZipItem> &Items)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    zip_source_keep(source);
    std::vector<QByteArray> kept;
    kept.reserve(size_t(Items.size()));
    for (const ZipItem &item : Items) {
        if (item.kind == ZipItem::Folder) {
            const zip_int64_t i = zip_dir_add(archive, item.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
            zip_file_set_external_attributes(archive, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFDIR | 0755u) << 16);
            continue;
        }
        kept.push_back(item.data);
        zip_source_t *data = zip_source_buffer(archive, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        const zip_int64_t i = zip_file_add(archive, item.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        const zip_uint32_t mode = item.kind == ZipItem::Link ? (S_IFLNK | 0777u) : (S_IFREG | 0644u);
        zip_file_set_external_attributes(archive, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    zip_close(archive);
    zip_source_open(source);
    zip_source_seek(source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    zip_source_read(source, bytes.data(), zip_uint64_t(size));
    zip_source_close(source);
    zip_source_free(source);
    return bytes;
}

// Content of a given size that does not pack to nothing.
QByteArray patterned(qsizetype Size, char Seed)
{
    QByteArray bytes(Size, Qt::Uninitialized);
    quint32 x = quint32(Seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < Size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char((x >> 16) & 0x3f) + ' ';
    }
    return bytes;
}

QString md5(const QByteArray &Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex());
}

class TestEnvironment : public updater::TEnvironment
{
public:
    QString UserName() const override { return QStringLiteral("tester"); }
    QString ComputerName() const override { return QStringLiteral("WS-01"); }
};

class Publish : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestDataService::available()) << "a DATASERVICE test: the ctest fixture runs the service";
        const TestDataService service;
        const QMap<QString, QString> env = xp::testing::readEnvFile(
            QFileInfo(qEnvironmentVariable("QOVA_PG_ENV")).dir().filePath(QStringLiteral("service.env")));
        m_store = env.value(QStringLiteral("QOVA_DS_DIR")) + QStringLiteral("/store");
        ASSERT_TRUE(QFileInfo(m_store).isDir()) << m_store.toStdString();
        // The store outlives a run of this program (ctest --repeat): its
        // versions (190.*) and server components (c190*) start empty.
        for (const QString &folder : {QStringLiteral("update"), QStringLiteral("updater"), QString()}) {
            const QString pattern = folder.isEmpty() ? QStringLiteral("c190*") : QStringLiteral("190.*");
            for (const QFileInfo &e : QDir(store(folder)).entryInfoList({pattern}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
                if (e.isDir())
                    ASSERT_TRUE(QDir(e.filePath()).removeRecursively()) << e.filePath().toStdString();
                else
                    ASSERT_TRUE(QFile::remove(e.filePath())) << e.filePath().toStdString();
            }
        }
        m_db = std::make_unique<PgTestDatabase>();
        m_dm = std::make_unique<TUpdaterData>(QStringList{QStringLiteral("updater")});
        m_dm->Sleep = [this](int ms) { m_sleeps << ms; };
        m_dm->Environment = &m_environment;
        m_dm->OnLog = [this](const QString &text, int level) {
            m_lines << QString::number(level) + u':' + text;
            if (m_stopOn >= 0 && level == 5 && text.startsWith(QStringLiteral("Посылка ")) && --m_stopOn < 0)
                m_dm->RequestStop();
            return true;
        };
        TqdmConnection &c = *m_dm->Connection();
        c.SetRemoteHost(service.host());
        c.SetRemotePort(service.port());
        c.Database = m_db->name();
        ASSERT_TRUE(xp::testing::keepFixtureLogin(c));
        ASSERT_TRUE(m_dm->ConnectDatabase()) << log().toStdString();
        m_dm->DoClient = true;
        m_dm->DoServer = true;
        m_dm->DoVersion = true;
        m_dm->UpdateFileLogExists = true;
        setDbVersion(QStringLiteral("0.0.0.0"));
    }
    void setDbVersion(const QString &version)
    {
        m_db->scalar(QStringLiteral("UPDATE xp_version SET xml = convert_to('<Updater><Version Number=\"%1\"><Number>%1</Number>"
                                    "</Version></Updater>', 'UTF8')")
                         .arg(version));
    }
    bool publish(const QByteArray &zip, const QString &version)
    {
        m_dm->PackageVersion = version;
        TMemoryStream package(zip);
        return m_dm->PublishPackage(package, version);
    }
    QString store(const QString &path) const { return m_store + u'/' + path; }
    QByteArray storeFile(const QString &path) const
    {
        QFile f(store(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList storeFiles(const QString &folder) const
    {
        return QDir(store(folder)).entryList(QDir::Files, QDir::Name);
    }
    void putStoreFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(store(path)).path());
        QFile f(store(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString log() const { return m_lines.join(u'\n'); }
    bool logged(const QString &line) const { return m_lines.contains(line); }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : m_lines)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
    const TUpdateFileInfo *client(const QString &fileName) const
    {
        return TUpdaterData::FindFileInfo(m_dm->NewClientFiles, fileName);
    }
    const TUpdateFileInfo *updaterFile(const QString &fileName) const
    {
        return TUpdaterData::FindFileInfo(m_dm->NewUpdaterFiles, fileName);
    }
    // A list with its GUIDs, time stamp and admin attribute put in a fixed form.
    static QString normalised(QString text)
    {
        static const QRegularExpression guid(QStringLiteral("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}"));
        static const QRegularExpression stamp(QStringLiteral("synchTime=\"\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}\""));
        static const QRegularExpression admin(QStringLiteral("admin=\"[^\"]*\""));
        text.replace(guid, QStringLiteral("{GUID}"));
        text.replace(stamp, QStringLiteral("synchTime=\"TIME\""));
        text.replace(admin, QStringLiteral("admin=\"ADMIN\""));
        return text;
    }
    static QString golden(const QString &name)
    {
        QFile f(QStringLiteral(QOVA_UPDATER_TEST_DATA "/publish/") + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no golden %1>").arg(name);
    }
    QString updaterXml() { return m_db->scalar(QStringLiteral("SELECT convert_from(updaterxml, 'UTF8') FROM xp_version LIMIT 1")); }

    // The package of the first publish; Component names its server folder.
    QList<ZipItem> fullPackage(const QString &component) const
    {
        return {
            {QStringLiteral("readme.txt"), "Прочти меня\n"},
            {QStringLiteral("bin/"), {}, ZipItem::Folder},
            {QStringLiteral("bin/app.bin"), "application"},
            {QStringLiteral("bin/lib.so"), "library"},
            {QStringLiteral("bin/link"), "app.bin", ZipItem::Link},
            {QStringLiteral("bin/.access"), "app.bin=rwx\n  lib.so=r  \n"},
            {QStringLiteral("bin/.ACCESS"), "x=y\n"},
            {QStringLiteral(".access"), "readme.txt=r\napp.bin=root\n"},
            {QStringLiteral("updater/patchkeeper"), "updater program"},
            {QStringLiteral("server/") + component + QStringLiteral("/bin/svc.bin"), "service"},
            {QStringLiteral("server/") + component + QStringLiteral("/version"), "2.0.0.1\n"},
            {QStringLiteral("server/.preinst"), "noop\n"},
            {QStringLiteral("server/.run"), "# перезапуск\nnoop\n"},
            {QStringLiteral("data/exact.bin"), patterned(1048576, 'a')},
            {QStringLiteral("data/over.bin"), patterned(1048577, 'b')},
        };
    }

    QString m_store;
    std::unique_ptr<PgTestDatabase> m_db;
    std::unique_ptr<TUpdaterData> m_dm;
    TestEnvironment m_environment;
    QStringList m_lines;
    QList<int> m_sleeps;
    int m_stopOn = -1;
};

TEST_F(Publish, FirstPublishStoresTheFilesTheListsAndTheShortList)
{
    const QString v = QStringLiteral("190.1.0.1");
    m_db->scalar(QStringLiteral("INSERT INTO xp_version (relise, description) VALUES (1, 'вторая')"));
    ASSERT_TRUE(publish(buildZip(fullPackage(QStringLiteral("c190a"))), v)) << log().toStdString();

    // Client files: every one under update\<v> by its GUID; the folder and
    // the link are skipped, the access lists never stored.
    const QStringList names{QStringLiteral("/readme.txt"), QStringLiteral("/bin/app.bin"), QStringLiteral("/bin/lib.so"),
                            QStringLiteral("/bin/.ACCESS"), QStringLiteral("/data/exact.bin"), QStringLiteral("/data/over.bin")};
    ASSERT_EQ(m_dm->NewClientFiles.Count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(m_dm->NewClientFiles.Items(i)->FileName, names[i]);
    QStringList expected;
    for (const QString &name : names)
        if (name != QLatin1String("/bin/.ACCESS"))
            expected << client(name)->Name;
    expected.sort();
    EXPECT_EQ(storeFiles(QStringLiteral("update/") + v), expected);
    for (int i = 0; i < m_dm->NewClientFiles.Count(); ++i) {
        EXPECT_EQ(m_dm->NewClientFiles.Items(i)->Name.size(), 38);
        EXPECT_EQ(m_dm->NewClientFiles.Items(i)->Version, v);
    }
    EXPECT_EQ(storeFile(QStringLiteral("update/%1/%2").arg(v, client(QStringLiteral("/bin/app.bin"))->Name)), "application");
    EXPECT_EQ(storeFile(QStringLiteral("update/%1/%2").arg(v, client(QStringLiteral("/data/exact.bin"))->Name)),
              patterned(1048576, 'a'));
    // Only the larger file is zipped, as a one-entry archive under its own name.
    EXPECT_FALSE(client(QStringLiteral("/data/exact.bin"))->Zip);
    EXPECT_TRUE(client(QStringLiteral("/data/over.bin"))->Zip);
    {
        const xp::ZipReader zipped(storeFile(QStringLiteral("update/%1/%2").arg(v, client(QStringLiteral("/data/over.bin"))->Name)),
                                   QStringLiteral("over"));
        ASSERT_EQ(zipped.count(), 1);
        EXPECT_EQ(zipped.entry(0).name, QStringLiteral("over.bin"));
        EXPECT_EQ(zipped.read(0), patterned(1048577, 'b'));
    }
    EXPECT_EQ(client(QStringLiteral("/bin/app.bin"))->Hash, md5("application"));
    // Access texts: the folder's line first names /bin/app.bin, the root's /app.bin.
    EXPECT_EQ(client(QStringLiteral("/bin/app.bin"))->Access, QStringLiteral("rwx"));
    EXPECT_EQ(client(QStringLiteral("/bin/lib.so"))->Access, QStringLiteral("r"));
    EXPECT_EQ(client(QStringLiteral("/readme.txt"))->Access, QStringLiteral("r"));
    EXPECT_EQ(client(QStringLiteral("/data/exact.bin"))->Access, QString());

    // Updater files under updater\<v>.
    ASSERT_EQ(m_dm->NewUpdaterFiles.Count(), 1);
    const TUpdateFileInfo *u = updaterFile(QStringLiteral("/patchkeeper"));
    ASSERT_TRUE(u);
    EXPECT_EQ(storeFiles(QStringLiteral("updater/") + v), QStringList{u->Name});
    EXPECT_EQ(storeFile(QStringLiteral("updater/%1/%2").arg(v, u->Name)), "updater program");

    // The two lists, line for line with LF.
    EXPECT_EQ(normalised(QString::fromUtf8(storeFile(QStringLiteral("update/%1.xml").arg(v)))), golden(QStringLiteral("update.xml")));
    EXPECT_EQ(normalised(QString::fromUtf8(storeFile(QStringLiteral("updater/%1.xml").arg(v)))), golden(QStringLiteral("updater.xml")));
    const QString list = QString::fromUtf8(storeFile(QStringLiteral("update/%1.xml").arg(v)));
    EXPECT_TRUE(list.contains(QStringLiteral("admin=\"tester@WS-01(%1)[").arg(m_dm->Connection()->EndPoint()))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("<Name>%1</Name>\n<Version>%2</Version>\n<FileName>/data/over.bin</FileName>")
                                  .arg(client(QStringLiteral("/data/over.bin"))->Name, v)));

    // The short list and the date in every row.
    EXPECT_EQ(updaterXml(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Updater>\n<Version>\n<Number>%1</Number>\n"
                                           "<Files>\n<File>\n<Name>%2</Name>\n<Version>%1</Version>\n<FileName>/patchkeeper</FileName>\n"
                                           "</File>\n</Files>\n</Version>\n</Updater>\n")
                                .arg(v, u->Name));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM xp_version WHERE rdate IS NOT NULL AND updaterxml = "
                                          "(SELECT updaterxml FROM xp_version LIMIT 1)")),
              QStringLiteral("2"));

    // Server part: the component's files in its store folder, their log rows,
    // the scripts before and after.
    EXPECT_EQ(storeFile(QStringLiteral("c190a/bin/svc.bin")), "service");
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT string_agg(file_name || ':' || version || ':' || size || ':' || hash, ',' "
                                          "ORDER BY file_name COLLATE \"C\") FROM update_file_log")),
              QStringLiteral("c190a/bin/svc.bin:%1:7:%2,c190a/version:%1:8:%3").arg(v, md5("service"), md5("2.0.0.1\n")));
    EXPECT_TRUE(logged(QStringLiteral("3:Версия c190a - 2.0.0.1 ")));
    EXPECT_TRUE(logged(QStringLiteral("3:Запуск команды на сервере noop ")));
    EXPECT_TRUE(logged(QStringLiteral("3:Запуск команды на сервере noop # перезапуск")));
    const qsizetype preinst = m_lines.indexOf(QStringLiteral("3:Запуск команды на сервере noop "));
    const qsizetype upload = m_lines.indexOf(QStringLiteral("5:Посылка bin/svc.bin в c190a::bin/svc.bin"));
    const qsizetype run = m_lines.indexOf(QStringLiteral("3:Запуск команды на сервере noop # перезапуск"));
    EXPECT_TRUE(preinst >= 0 && preinst < upload && upload < run) << log().toStdString();
    EXPECT_TRUE(m_dm->ServerFilesDone);
    EXPECT_TRUE(logged(QStringLiteral("3:%1: /bin/app.bin новый файл").arg(v)));
}

TEST_F(Publish, RepublishingUploadsOnlyWhatChangedOrWentMissing)
{
    const QString v1 = QStringLiteral("190.2.0.1");
    const QString v2 = QStringLiteral("190.2.0.2");
    const QString v3 = QStringLiteral("190.2.0.3");
    QList<ZipItem> items{{QStringLiteral("readme.txt"), "readme"},
                         {QStringLiteral("bin/app.bin"), "app"},
                         {QStringLiteral("bin/lib.so"), "lib"},
                         {QStringLiteral("updater/patchkeeper"), "upd"}};
    m_dm->DoServer = false;
    ASSERT_TRUE(publish(buildZip(items), v1)) << log().toStdString();
    const QString readme = client(QStringLiteral("/readme.txt"))->Name;
    const QString app = client(QStringLiteral("/bin/app.bin"))->Name;
    const QString lib = client(QStringLiteral("/bin/lib.so"))->Name;
    const QString upd = updaterFile(QStringLiteral("/patchkeeper"))->Name;

    // The same package as a new version: nothing goes up, the lists point back.
    setDbVersion(v1);
    m_lines.clear();
    ASSERT_TRUE(publish(buildZip(items), v2)) << log().toStdString();
    EXPECT_TRUE(storeFiles(QStringLiteral("update/") + v2).isEmpty());
    EXPECT_TRUE(storeFiles(QStringLiteral("updater/") + v2).isEmpty());
    EXPECT_EQ(count(QStringLiteral("5:Посылка ")), 0) << log().toStdString();
    const QString list2 = QString::fromUtf8(storeFile(QStringLiteral("update/%1.xml").arg(v2)));
    for (const QString &name : {readme, app, lib})
        EXPECT_TRUE(list2.contains(QStringLiteral("<Name>%1</Name>\n<Version>%2</Version>").arg(name, v1))) << list2.toStdString();
    EXPECT_TRUE(QString::fromUtf8(storeFile(QStringLiteral("updater/%1.xml").arg(v2)))
                    .contains(QStringLiteral("<Name>%1</Name>\n<Version>%2</Version>").arg(upd, v1)));
    EXPECT_TRUE(logged(QStringLiteral("5:/bin/lib.so без изменений")));

    // A changed file in the subfolder and a stored copy deleted by hand.
    setDbVersion(v2);
    items[1].data = "app, changed";
    ASSERT_TRUE(QFile::remove(store(QStringLiteral("update/%1/%2").arg(v1, readme))));
    m_lines.clear();
    ASSERT_TRUE(publish(buildZip(items), v3)) << log().toStdString();
    const TUpdateFileInfo *changed = client(QStringLiteral("/bin/app.bin"));
    EXPECT_NE(changed->Name, app);
    EXPECT_EQ(changed->Version, v3);
    EXPECT_EQ(client(QStringLiteral("/bin/lib.so"))->Name, lib);
    EXPECT_EQ(client(QStringLiteral("/bin/lib.so"))->Version, v1);
    EXPECT_EQ(client(QStringLiteral("/readme.txt"))->Version, v3);
    QStringList uploaded{changed->Name, client(QStringLiteral("/readme.txt"))->Name};
    uploaded.sort();
    EXPECT_EQ(storeFiles(QStringLiteral("update/") + v3), uploaded);
    EXPECT_TRUE(logged(QStringLiteral("3:%1: /bin/app.bin изменен").arg(v3)));
    EXPECT_TRUE(logged(QStringLiteral("3:%1: /readme.txt новый файл").arg(v3)));
}

TEST_F(Publish, TheOptionFlagsChooseWhatIsWritten)
{
    const QList<ZipItem> items{{QStringLiteral("a.txt"), "a"}, {QStringLiteral("updater/u"), "u"}};
    m_dm->DoServer = false;
    // Without the version flag: files, no lists, yet the short list and the date.
    m_dm->DoVersion = false;
    const QString v1 = QStringLiteral("190.3.0.1");
    ASSERT_TRUE(publish(buildZip(items), v1));
    EXPECT_EQ(storeFiles(QStringLiteral("update/") + v1).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("update/%1.xml").arg(v1))));
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("updater/%1.xml").arg(v1))));
    EXPECT_TRUE(updaterXml().contains(QStringLiteral("<Number>%1</Number>").arg(v1)));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM xp_version WHERE rdate IS NULL")), QStringLiteral("0"));

    // Without the client flag: nothing uploaded, the lists still written.
    m_dm->DoVersion = true;
    m_dm->DoClient = false;
    const QString v2 = QStringLiteral("190.3.0.2");
    ASSERT_TRUE(publish(buildZip(items), v2));
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("update/") + v2)));
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("updater/") + v2)));
    EXPECT_TRUE(QFileInfo::exists(store(QStringLiteral("update/%1.xml").arg(v2))));

    // A package without client entries: an empty Files element.
    m_dm->DoClient = true;
    const QString v3 = QStringLiteral("190.3.0.3");
    ASSERT_TRUE(publish(buildZip({{QStringLiteral("updater/u"), "u"}}), v3));
    EXPECT_TRUE(storeFile(QStringLiteral("update/%1.xml").arg(v3)).endsWith("<Files>\n</Files>\n</Version>\n</Updater>\n"));
}

TEST_F(Publish, AStopDuringTheUploadsWritesNoListAndLeavesTheVersionRow)
{
    const QString before = m_db->scalar(QStringLiteral("SELECT coalesce(encode(updaterxml, 'hex'), '-') || coalesce(rdate::text, '-') FROM xp_version"));
    m_dm->DoServer = false;
    m_stopOn = 0;
    const QString v = QStringLiteral("190.4.0.1");
    EXPECT_FALSE(publish(buildZip({{QStringLiteral("a.txt"), "a"}, {QStringLiteral("b.txt"), "b"}}), v));
    EXPECT_EQ(storeFiles(QStringLiteral("update/") + v).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("update/%1.xml").arg(v))));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT coalesce(encode(updaterxml, 'hex'), '-') || coalesce(rdate::text, '-') FROM xp_version")), before);
}

TEST_F(Publish, ARefusedClientUploadIsRetriedThenTheWholePublishFails)
{
    const QString v = QStringLiteral("190.5.0.1");
    putStoreFile(QStringLiteral("update/") + v, "a plain file where the folder goes");
    const QString before = m_db->scalar(QStringLiteral("SELECT coalesce(encode(updaterxml, 'hex'), '-') FROM xp_version"));
    m_dm->DoServer = false;
    EXPECT_FALSE(publish(buildZip({{QStringLiteral("a.txt"), "a"}, {QStringLiteral("b.txt"), "b"}}), v));
    // Both entries were tried, each four times with growing pauses.
    EXPECT_EQ(m_sleeps, (QList<int>{100, 200, 400, 600, 800, 200, 400, 600, 800}));
    EXPECT_TRUE(logged(QStringLiteral("0:Ошибка выгрузки [/a.txt] в (update\\%1\\%2)").arg(v, client(QStringLiteral("/a.txt"))->Name)));
    EXPECT_TRUE(logged(QStringLiteral("0:Ошибка выгрузки [/b.txt] в (update\\%1\\%2)").arg(v, client(QStringLiteral("/b.txt"))->Name)));
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("update/%1.xml").arg(v))));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT coalesce(encode(updaterxml, 'hex'), '-') FROM xp_version")), before);
    // A failed entry is never called "OK": after its sending line come its
    // failure and the bar's restart without a text.
    for (const QString &file : {QStringLiteral("a.txt"), QStringLiteral("b.txt")}) {
        SCOPED_TRACE(file.toStdString());
        const qsizetype sent = m_lines.indexOf(QStringLiteral("5:Посылка %1 в update\\%2\\%3").arg(file, v, client(u'/' + file)->Name));
        ASSERT_GE(sent, 0) << log().toStdString();
        QStringList after;
        for (qsizetype i = sent + 1; i < m_lines.size() && !m_lines[i].startsWith(QStringLiteral("5:Посылка ")); ++i)
            if (!m_lines[i].startsWith(QStringLiteral("8:")) && !m_lines[i].startsWith(QStringLiteral("5:")))
                after << m_lines[i];
        EXPECT_EQ(after.value(0), QStringLiteral("0:Ошибка выгрузки [/%1] в (update\\%2\\%3)").arg(file, v, client(u'/' + file)->Name));
        EXPECT_FALSE(after.contains(QStringLiteral("7:OK"))) << after.join(u'\n').toStdString();
        EXPECT_EQ(after.value(1), QStringLiteral("7:"));
    }

    // Through the action: the failure is the action's error.
    QStringList errors;
    TActionsList actions(QString(), m_dm.get());
    TClientAction action(&actions, QStringLiteral("client.zip"), QStringLiteral("client.zip"), QStringLiteral("DatabaseVersionFile"), 0, QString());
    const QByteArray zip = buildZip({{QStringLiteral("a.txt"), "a"}});
    const TPackageReader reader = [&zip](void *, TUpdateAction &, const QString &, TMemoryStream &s) {
        s.WriteBuffer(zip.constData(), zip.size());
    };
    m_dm->PackageVersion = v;
    EXPECT_FALSE(action.Execute(false, QString(), errors, reader, nullptr));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Возникла ошибка при обновлении файлов программы")});

    // And a whole update run with that entry reports it and fails.
    QTemporaryDir package;
    {
        QFile list(package.filePath(QStringLiteral("update.xml")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<Updater><Version><Number>" + v.toUtf8() + "</Number><Files><File><Name>client.zip</Name>"
                   "<FileName>client.zip</FileName><Action>DatabaseVersionFile</Action></File></Files></Version></Updater>");
        QFile archive(package.filePath(QStringLiteral("client.zip")));
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
        archive.write(zip);
    }
    QTemporaryDir work;
    m_lines.clear();
    TUpdateConverter converter(package.path(), m_dm.get());
    converter.OpenCommandList(QStringLiteral("update.xml"));
    EXPECT_FALSE(converter.Execute(false, work.path() + u'/'));
    EXPECT_TRUE(logged(QStringLiteral("0:Ошибка выгрузки [/a.txt] в (update\\%1\\%2)").arg(v, client(QStringLiteral("/a.txt"))->Name)))
        << log().toStdString();
    EXPECT_TRUE(logged(QStringLiteral("0:Возникла ошибка при обновлении файлов программы")));
    EXPECT_FALSE(logged(QStringLiteral("3:Обновление файлов программы завершено")));
}

TEST_F(Publish, TheClientActionPublishesOrReports)
{
    TActionsList actions(QString(), m_dm.get());
    const std::unique_ptr<TUpdateAction> action = TActionsList::ActionClassFor(QStringLiteral("DatabaseVersionFile"))(
        &actions, QStringLiteral("client.zip"), QStringLiteral("client.zip"), QStringLiteral("DatabaseVersionFile"), 0, QString());
    ASSERT_TRUE(dynamic_cast<TClientAction *>(action.get()));
    const QByteArray zip = buildZip({{QStringLiteral("a.txt"), "a"}});
    int reads = 0;
    const TPackageReader reader = [&](void *, TUpdateAction &, const QString &, TMemoryStream &s) {
        ++reads;
        s.WriteBuffer(zip.constData(), zip.size());
    };
    m_dm->DoServer = false;
    const QString v = QStringLiteral("190.6.0.1");
    m_dm->PackageVersion = v;
    QStringList errors;
    // Demo mode: nothing read or published.
    EXPECT_TRUE(action->Execute(true, QString(), errors, reader, nullptr));
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("update/") + v)));
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление файлов программы завершено")));
    EXPECT_TRUE(errors.isEmpty());

    m_lines.clear();
    EXPECT_TRUE(action->Execute(false, QString(), errors, reader, nullptr)) << log().toStdString();
    EXPECT_EQ(storeFiles(QStringLiteral("update/") + v).size(), 1);
    EXPECT_TRUE(logged(QStringLiteral("3:Обновление файлов программы завершено")));

    // An archive that cannot be read: its message in the error list.
    const TPackageReader broken = [](void *, TUpdateAction &, const QString &, TMemoryStream &s) { s.WriteBuffer("no zip", 6); };
    EXPECT_FALSE(action->Execute(false, QString(), errors, broken, nullptr));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].isEmpty());
    EXPECT_NE(errors[0], QStringLiteral("Возникла ошибка при обновлении файлов программы"));
}

TEST_F(Publish, PathsWithMarkupCharactersGiveWellFormedLists)
{
    const QString v = QStringLiteral("190.7.0.1");
    m_dm->DoServer = false;
    ASSERT_TRUE(publish(buildZip({{QStringLiteral("R&D <x> \"q\".txt"), "a"}, {QStringLiteral("updater/a\\b&c"), "u"}}), v))
        << log().toStdString();
    const QByteArray list = storeFile(QStringLiteral("update/%1.xml").arg(v));
    EXPECT_TRUE(list.contains("<FileName>/R&amp;D &lt;x&gt; &quot;q&quot;.txt</FileName>")) << list.constData();
    // The next publish reads it back.
    setDbVersion(v);
    ASSERT_TRUE(publish(buildZip({{QStringLiteral("R&D <x> \"q\".txt"), "a"}, {QStringLiteral("updater/a\\b&c"), "u"}}),
                        QStringLiteral("190.7.0.2")))
        << log().toStdString();
    EXPECT_EQ(client(QStringLiteral("/R&D <x> \"q\".txt"))->Version, v);
    EXPECT_EQ(updaterFile(QStringLiteral("/a\\b&c"))->Version, v);
    // The short list keeps its backslash byte for byte.
    EXPECT_TRUE(updaterXml().contains(QStringLiteral("<FileName>/a\\b&amp;c</FileName>"))) << updaterXml().toStdString();
}

TEST_F(Publish, TheSamplePackagesClientArchivePublishes)
{
    QFile f(QStringLiteral(QOVA_UPDATER_SAMPLES "/update-1.1.97.3/client.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Its server component is our own folder in the shared store.
    const QByteArray zip = f.readAll();
    const QString v = QStringLiteral("190.14.0.1");
    ASSERT_TRUE(publish(zip, v)) << log().toStdString();
    EXPECT_EQ(storeFiles(QStringLiteral("update/") + v).size(), 2);
    EXPECT_EQ(storeFiles(QStringLiteral("updater/") + v).size(), 1);
    EXPECT_EQ(client(QStringLiteral("/bin/qova-forms.ini"))->Access, QStringLiteral("0644"));
    EXPECT_TRUE(QFileInfo::exists(store(QStringLiteral("update/%1.xml").arg(v))));
    EXPECT_TRUE(QFileInfo::exists(store(QStringLiteral("updater/%1.xml").arg(v))));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM update_file_log WHERE version = '%1'").arg(v)), QStringLiteral("2"));
}

TEST_F(Publish, EachPublishStartsFromEmptyListsAndTheLaterOfTwoEqualNamesCounts)
{
    m_dm->DoServer = false;
    ASSERT_TRUE(publish(buildZip({{QStringLiteral("first.txt"), "1"}}), QStringLiteral("190.15.0.1")));
    // Two entries of one name (the second renamed in place in the bytes).
    QByteArray zip = buildZip({{QStringLiteral("same.txt"), "early"}, {QStringLiteral("samf.txt"), "later"}});
    zip.replace("samf.txt", "same.txt");
    const QString v = QStringLiteral("190.15.0.2");
    ASSERT_TRUE(publish(zip, v)) << log().toStdString();
    ASSERT_EQ(m_dm->NewClientFiles.Count(), 1);
    EXPECT_EQ(m_dm->NewClientFiles.Items(0)->FileName, QStringLiteral("/same.txt"));
    EXPECT_EQ(m_dm->NewClientFiles.Items(0)->Hash, md5("later"));
    EXPECT_FALSE(storeFile(QStringLiteral("update/%1.xml").arg(v)).contains("first.txt"));
}

// --- server part ---------------------------------------------------------------------------

class ServerPart : public Publish
{
protected:
    bool serverRun(const QList<ZipItem> &items, const QString &version)
    {
        m_dm->PackageVersion = version;
        TMemoryStream package(buildZip(items));
        return m_dm->UpdateServerFiles(package);
    }
    QString fileLog()
    {
        return m_db->scalar(QStringLiteral("SELECT coalesce(string_agg(file_name || ':' || version, ',' ORDER BY file_name COLLATE \"C\"), '') FROM update_file_log"));
    }
};

TEST_F(ServerPart, ComponentsNotNewerThanTheServersAreRecordedButNotUploaded)
{
    putStoreFile(QStringLiteral("update/c190b/version"), "3.0.0.0\n");
    const QList<ZipItem> items{{QStringLiteral("server/c190b/f.txt"), "b"},
                               {QStringLiteral("server/c190b/version"), "3.0.0.0"},
                               {QStringLiteral("Server/c190c/f.txt"), "c"},
                               {QStringLiteral("server/c190d/x/version"), ""},
                               {QStringLiteral("server/readme.txt"), "r"},
                               {QStringLiteral("server/c190c/.run"), "not a script"}};
    ASSERT_TRUE(serverRun(items, QStringLiteral("190.8.0.1"))) << log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("c190b"))));
    EXPECT_EQ(storeFile(QStringLiteral("c190c/f.txt")), "c");
    EXPECT_EQ(storeFile(QStringLiteral("c190c/.run")), "not a script");
    EXPECT_EQ(storeFile(QStringLiteral("c190d/x/version")), "");
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("readme.txt"))));
    EXPECT_TRUE(logged(QStringLiteral("3:Версия c190b - 3.0.0.0 ")));
    EXPECT_TRUE(logged(QStringLiteral("3:Установлена версия c190b - 3.0.0.0")));
    EXPECT_TRUE(logged(QStringLiteral("4:Пропускается")));
    EXPECT_TRUE(logged(QStringLiteral("3:Версия c190d - 0.0.0.1 ")));
    EXPECT_TRUE(logged(QStringLiteral("4:Проверка 6 файлов")));
    EXPECT_TRUE(logged(QStringLiteral("4:6 файлов для загрузки")));
    const QString v = QStringLiteral(":190.8.0.1");
    EXPECT_EQ(fileLog(), QStringLiteral("c190b/f.txt%1,c190b/version%1,c190c/.run%1,c190c/f.txt%1,c190d/x/version%1,readme.txt%1").arg(v));

    // A second database of the same run skips the whole part.
    m_lines.clear();
    ASSERT_TRUE(serverRun(items, QStringLiteral("190.8.0.1")));
    EXPECT_EQ(m_lines, QStringList{QStringLiteral("7:OK")});

    // The next run: unchanged files are passed over, RestoreFiles sends all.
    m_dm->ServerFilesDone = false;
    m_lines.clear();
    QFile::remove(store(QStringLiteral("c190c/f.txt")));
    ASSERT_TRUE(serverRun(items, QStringLiteral("190.8.0.2")));
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("c190c/f.txt"))));
    EXPECT_TRUE(logged(QStringLiteral("5:Server/c190c/f.txt без изменений"))) << log().toStdString();
    EXPECT_EQ(fileLog(), QStringLiteral("c190b/f.txt%1,c190b/version%1,c190c/.run%1,c190c/f.txt%1,c190d/x/version%1,readme.txt%1").arg(v));
    m_dm->ServerFilesDone = false;
    m_dm->RestoreFiles = true;
    ASSERT_TRUE(serverRun(items, QStringLiteral("190.8.0.3")));
    EXPECT_EQ(storeFile(QStringLiteral("c190c/f.txt")), "c");
    EXPECT_EQ(fileLog(), QStringLiteral("c190b/f.txt%1,c190b/version%1,c190c/.run%1,c190c/f.txt%1,c190d/x/version%1,readme.txt%1")
                             .arg(QStringLiteral(":190.8.0.3")));
}

TEST_F(ServerPart, ThousandAndOneFilesGoInBatchesAndTheHashColumnIsAdded)
{
    m_db->scalar(QStringLiteral("ALTER TABLE update_file_log DROP COLUMN hash"));
    QList<ZipItem> items;
    for (int i = 0; i < 1001; ++i)
        items.append({QStringLiteral("server/c190e/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), QByteArray::number(i)});
    ASSERT_TRUE(serverRun(items, QStringLiteral("190.9.0.1"))) << log().right(2000).toStdString();
    QList<int> batches;
    for (const QString &line : m_lines)
        if (line.startsWith(QStringLiteral("10:insert into tmp_server_files")))
            batches << int(line.count(QStringLiteral("insert into tmp_server_files")));
    EXPECT_EQ(batches, (QList<int>{500, 500, 1}));
    EXPECT_TRUE(logged(QStringLiteral("10:alter  table update_file_log add column hash character varying(40);")));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM update_file_log WHERE hash IS NOT NULL")), QStringLiteral("1001"));
    EXPECT_EQ(storeFiles(QStringLiteral("c190e")).size(), 1001);
    // One running total over both loops: 79 steps in the first (the strict
    // comparison leaves one file's worth), the rest of 80 in the second.
    EXPECT_EQ(count(QStringLiteral("8:*")), 159);
}

TEST_F(ServerPart, WithoutTheFileLogEveryFileGoesAndNothingIsRecorded)
{
    m_dm->UpdateFileLogExists = false;
    ASSERT_TRUE(serverRun({{QStringLiteral("server/c190f/a.txt"), "a"}, {QStringLiteral("server/c190f/b.txt"), "b"}},
                          QStringLiteral("190.10.0.1")));
    EXPECT_EQ(storeFiles(QStringLiteral("c190f")), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(fileLog(), QString());
}

TEST_F(ServerPart, ARefusedServerUploadIsTriedThreeTimesAndEndsThePart)
{
    putStoreFile(QStringLiteral("c190g"), "a plain file where the folder goes");
    try {
        serverRun({{QStringLiteral("server/c190g/a.txt"), "a"}, {QStringLiteral("server/.run"), "noop"}}, QStringLiteral("190.11.0.1"));
        ADD_FAILURE() << "the upload's error ends the part";
    } catch (const std::exception &) {
    }
    EXPECT_EQ(m_sleeps, (QList<int>{100, 200, 300}));
    EXPECT_EQ(count(QStringLiteral("3:Запуск команды")), 0);
    EXPECT_FALSE(m_dm->ServerFilesDone);
    EXPECT_FALSE(m_dm->Connection()->Connected());
    EXPECT_EQ(fileLog(), QString());
}

TEST_F(ServerPart, APathLeavingItsComponentFolderIsRefusedBeforeSending)
{
    try {
        serverRun({{QStringLiteral("server/c190h/x/../../c190i/evil.txt"), "e"}}, QStringLiteral("190.12.0.1"));
        ADD_FAILURE() << "refused";
    } catch (const std::exception &) {
    }
    EXPECT_EQ(count(QStringLiteral("0:Путь вне каталога компонента: c190h::x/../../c190i/evil.txt")), 1) << log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(store(QStringLiteral("c190i"))));
    EXPECT_TRUE(m_sleeps.isEmpty());
}

TEST_F(ServerPart, ScriptLinesRunInOrderWithTheirNotes)
{
    const QStringList lines{QStringLiteral("# первая"), QStringLiteral("noop"), QStringLiteral("#a"), QStringLiteral("#b"),
                            QStringLiteral("unknown-command"), QString(), QStringLiteral("fails"), QStringLiteral("noop")};
    m_lines.clear();
    m_dm->RunServerCommands(lines);
    QStringList seen;
    for (const QString &line : m_lines)
        if (line.startsWith(QStringLiteral("2:")) || line.startsWith(QStringLiteral("3:")))
            seen << line;
    ASSERT_EQ(seen.size(), 5) << log().toStdString();
    EXPECT_EQ(seen[0], QStringLiteral("3:Запуск команды на сервере noop # первая"));
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("2:unknown-command "))) << seen[1].toStdString();
    EXPECT_TRUE(seen[2].startsWith(QStringLiteral("2: "))) << seen[2].toStdString();
    EXPECT_EQ(seen[3], QStringLiteral("2:fails Код завершения 1"));
    // Refused and failing commands keep the note for the next one.
    EXPECT_EQ(seen[4], QStringLiteral("3:Запуск команды на сервере noop #a#b"));

    // A stop ends the script before its next command.
    m_lines.clear();
    m_dm->RequestStop();
    m_dm->RunServerCommands({QStringLiteral("noop")});
    EXPECT_TRUE(m_lines.isEmpty());
}

// --- helpers without the service ----------------------------------------------------------

TEST_F(Publish, DecodeServerPathDecodesOnlyTheLeadingMarks)
{
    const QList<QPair<QString, QString>> cases{{QStringLiteral("!+x;y"), QStringLiteral("\\.x;y")},
                                               {QStringLiteral("a!b"), QStringLiteral("a!b")},
                                               {QStringLiteral(";;!"), QStringLiteral("::\\")},
                                               {QString(), QString()}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TUpdaterData::DecodeServerPath(in), out) << in.toStdString();
}

TEST_F(Publish, UploadProgressResetsAndStepsTo80)
{
    m_lines.clear();
    m_dm->UploadProgress(QStringLiteral("file.bin"), 0);
    EXPECT_EQ(m_lines, QStringList{QStringLiteral("5:file.bin")});
    m_lines.clear();
    m_dm->UploadProgress(QStringLiteral("file.bin"), 0.5);
    EXPECT_EQ(count(QStringLiteral("8:*")), 40);
    m_dm->UploadProgress(QStringLiteral("file.bin"), 1.0);
    EXPECT_EQ(count(QStringLiteral("8:*")), 80);
    EXPECT_EQ(m_lines.size(), 80);
}

TEST_F(Publish, ZipStreamOfNothingHoldsOneEmptyEntry)
{
    TMemoryStream empty;
    const std::unique_ptr<TMemoryStream> zipped = m_dm->ZipStream(empty, QStringLiteral("empty.bin"));
    EXPECT_EQ(zipped->Position(), 0);
    const xp::ZipReader reader(zipped->Bytes(), QStringLiteral("z"));
    ASSERT_EQ(reader.count(), 1);
    EXPECT_EQ(reader.entry(0).name, QStringLiteral("empty.bin"));
    EXPECT_EQ(reader.read(0), QByteArray());
    EXPECT_TRUE(logged(QStringLiteral("6:Архивация empty.bin")));
    EXPECT_TRUE(logged(QStringLiteral("5:Архивация завершена empty.bin")));
}

TEST_F(ServerPart, ACrcAboveTwoToThe31IsStoredAsASignedNumber)
{
    // Find a content whose CRC-32 has its top bit set.
    QByteArray content;
    for (int i = 0;; ++i) {
        content = "crc " + QByteArray::number(i);
        const xp::ZipReader probe(buildZip({{QStringLiteral("x"), content}}), QStringLiteral("p"));
        if (probe.entry(0).crc > 0x80000000u)
            break;
    }
    const xp::ZipReader probe(buildZip({{QStringLiteral("x"), content}}), QStringLiteral("p"));
    ASSERT_TRUE(serverRun({{QStringLiteral("server/c190j/x"), content}}, QStringLiteral("190.13.0.1"))) << log().toStdString();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT crc FROM update_file_log")), QString::number(qint32(probe.entry(0).crc)));
}

} // namespace
