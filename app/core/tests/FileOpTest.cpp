/*
 * Moves files through the data module to a test server and checks what is left in user_action_log,
 * in the store folder and in the recorded dialogs. The fixture logs a known user in, partWise()
 * makes uploads go in parts, and rows() counts the log rows that match a condition. Uploads,
 * downloads and removals appear there as action types 1, 2 and 3. The last test turns to link
 * files, folder listings and client names.
 */
#include "DataModuleFixture.h"

#include "StringList.h"
#include "Streams.h"
#include "TestLog.h"

#include <QDir>
#include <QFile>

namespace xp::ds::testing {
namespace {

class FileOps : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        // These values come back in the first test's expected row as uploader, 77 and 5.
        TxpUserInfo &user = *xpApp().UserInfo;
        user.Login = QStringLiteral("uploader");
        user.Mid = 77;
        user.LoginRegister = 5;
    }
    // With these sizes the 3000 bytes used below pass the threshold and fill three parts of 1000.
    void partWise()
    {
        dm().qdmConnection()->TransferSizes.UploadPartThreshold = 1024;
        dm().qdmConnection()->TransferSizes.UploadPartSize = 1000;
    }
    // Bytes run 3, 10, 17 and so on, and repeat only after 256. As 1000 is no multiple of 256,
    // parts swapped or sent twice would change the digest.
    static QByteArray content(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + 3) & 0xff);
        return bytes;
    }
    void upload(const QByteArray &bytes, const QString &path)
    {
        TMemoryStream s;
        s.WriteBuffer(bytes.constData(), bytes.size());
        // Writing leaves the position at the end, so without this the upload would start where no
        // data is left.
        s.SetPosition(0);
        dm().qdmConnection()->UploadStream(s, path, false);
    }
    QString rows(const QString &where = QStringLiteral("true"))
    {
        return scalar(QStringLiteral("select count(*) from user_action_log where ") + where);
    }
};

TEST_F(FileOps, PartWiseUploadWritesOneRowWithTheDigestPostgresComputes)
{
    partWise();
    const QByteArray bytes = content(3000);
    upload(bytes, QStringLiteral("docs\\plans\\report.bin"));
    // Must hold before the scalar queries below, which read their column without a condition and
    // so need a single row.
    ASSERT_EQ(rows(), QStringLiteral("1"));
    // The database works out the digest from the same bytes, sent as hex, so the expected value
    // does not come from the program's own MD5 code. It is upper case because the log holds it so.
    const QString expectedHash =
        scalar(QStringLiteral("select upper(md5(decode('%1', 'hex')))").arg(QString::fromLatin1(bytes.toHex())));
    EXPECT_EQ(scalar(QStringLiteral("select hash from user_action_log")), expectedHash);
    // concat_ws leaves null columns out, so a missing value shortens the text and fails the
    // comparison. The name and its folder are logged apart, the folder with its closing backslash.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', login, mid, action_source, version, action_type, action_info, "
                                    "description, login_register) from user_action_log")),
              QStringLiteral("uploader|77|Люмера(windows клиент)|%1|1|report.bin|docs\\plans\\|5").arg(xpApp().AppVersion));
    EXPECT_EQ(scalar(QStringLiteral("select address from user_action_log")),
              QStringLiteral("%1@%2[%3]").arg(xpApp().WindowsUser, xpApp().ComputerName, dm().qdmConnection()->EndPoint()));
    // A null address is read as an empty string, to match a workstation for which none is found.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(macaddress, '') from user_action_log")), xp::workstationMacAddress());
    EXPECT_EQ(scalar(QStringLiteral("select action_time > now() - interval '1 hour' from user_action_log")), QStringLiteral("t"));
    // The first 16 bytes go to the log.
    EXPECT_GE(::xp::testing::logOccurrences(QStringLiteral("data"),
                                            QStringLiteral("onFile ") + QString::fromLatin1(bytes.left(16).toHex().toUpper())),
              1);
    // A single-part upload is no file operation of the record.
    dm().qdmConnection()->TransferSizes.UploadPartThreshold = qint64(1) << 30;
    // The same 3000 bytes now lie far below the threshold of 1073741824, so only the way of
    // sending differs and the count stays at one.
    upload(bytes, QStringLiteral("docs\\small.bin"));
    EXPECT_EQ(rows(), QStringLiteral("1"));
}

TEST_F(FileOps, DownloadsAndRemovalsAreRecordedToo)
{
    const QByteArray bytes = content(500);
    upload(bytes, QStringLiteral("f\\one.bin"));
    const QString target = m_home->filePath(QStringLiteral("one.bin"));
    dm().DownloadFile(QStringLiteral("f\\one.bin"), target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // Digest of the local bytes, used to find both the download and the removal row: both log the
    // content that was moved or deleted.
    const QString md5 = QString::fromLatin1(TDCP_md5::Digest(bytes).toHex().toUpper());
    EXPECT_EQ(rows(QStringLiteral("action_type = 2 and hash = '%1'").arg(md5)), QStringLiteral("1"));
    TMemoryStream memory;
    dm().DownloadFileToStream(QStringLiteral("f\\one.bin"), memory);
    EXPECT_EQ(memory.Size(), 500);
    // The stream is left at its end; a caller that wants to read must go back to 0 first, as the
    // link file test does.
    EXPECT_EQ(memory.Position(), 500);
    // One row from the download to a file and one from the download to a stream.
    EXPECT_EQ(rows(QStringLiteral("action_type = 2")), QStringLiteral("2"));
    dm().qdmConnection()->RemoveFile(QStringLiteral("f\\one.bin"));
    EXPECT_EQ(rows(QStringLiteral("action_type = 3 and hash = '%1' and action_info = 'one.bin'").arg(md5)), QStringLiteral("1"));
    // A file that cannot be read any more is removed with a null digest.
    dm().qdmConnection()->RemoveFile(QStringLiteral("f\\gone.bin"));
    EXPECT_EQ(rows(QStringLiteral("action_type = 3 and hash is null and action_info = 'gone.bin'")), QStringLiteral("1"));
}

TEST_F(FileOps, ServiceThatRecordsFileOperationsItselfGetsNoRow)
{
    ServerConfig config = storeConfig();
    config.features = 0x03 | 0x10;
    // The changed features take effect with the restarted service, and the module has to connect
    // to it again.
    restartWith(config);
    connectModule();
    // Makes the upload one that gives a row in the first test, so a count of zero comes from the
    // service's features and not from the size.
    partWise();
    upload(content(3000), QStringLiteral("docs\\report.bin"));
    TMemoryStream memory;
    dm().DownloadFileToStream(QStringLiteral("docs\\report.bin"), memory);
    EXPECT_EQ(memory.Size(), 3000);
    EXPECT_EQ(rows(), QStringLiteral("0"));
}

TEST_F(FileOps, MissingServerFileWarnsAndRaisesNothing)
{
    const QString target = m_home->filePath(QStringLiteral("absent.bin"));
    dm().DownloadFile(QStringLiteral("nowhere\\absent.bin"), target);
    // The failed download must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(target));
    TMemoryStream memory;
    dm().DownloadFileToStream(QStringLiteral("nowhere\\absent.bin"), memory);
    // One warning for each way of downloading; the loop then checks that both say the same.
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    for (const auto &c : m_dialogs.calls()) {
        EXPECT_EQ(c.operation, QStringLiteral("ShowWarning"));
        EXPECT_EQ(c.texts.value(0), QStringLiteral("Файл не найден на сервере."));
    }
    // Other failures are raised: a path outside the store.
    EXPECT_THROW(dm().DownloadFileToStream(QStringLiteral("..\\..\\etc\\passwd"), memory), std::exception);
}

TEST_F(FileOps, LinkFilesFoldersAndClients)
{
    dm().WriteServerLinkFile(QStringLiteral("links"), QStringLiteral("plan"), QStringLiteral("docs\\plan-2024.docx"),
                             QStringLiteral(".lnk"));
    TMemoryStream raw;
    dm().DownloadFileToStream(QStringLiteral("links\\plan.lnk"), raw);
    raw.SetPosition(0);
    QByteArray text(int(raw.Size()), Qt::Uninitialized);
    raw.ReadBuffer(text.data(), text.size());
    // The link is text with CRLF line ends: a marker line with a trailing space, the target path,
    // then the login and computer that wrote it.
    const QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("$link: "));
    EXPECT_EQ(lines[1], QStringLiteral("docs\\plan-2024.docx"));
    EXPECT_EQ(lines[2], QStringLiteral("uploader@") + xpApp().ComputerName);
    QString target;
    dm().ReadServerLinkTarget(target, QStringLiteral("links"), QStringLiteral("plan.lnk"));
    EXPECT_EQ(target, QStringLiteral("docs\\plan-2024.docx"));
    upload("x", QStringLiteral("links\\one.txt"));
    // The target still holds the last path here, so an empty result shows that a file that is no
    // link clears it.
    dm().ReadServerLinkTarget(target, QStringLiteral("links"), QStringLiteral("one.txt"));
    EXPECT_EQ(target, QString());

    upload("a", QStringLiteral("other\\a.txt"));
    TStringList listing;
    // Names come without their folder, folder by folder in the order asked for, and a missing
    // folder adds nothing.
    dm().ListServerFolders({QStringLiteral("links"), QStringLiteral("other"), QStringLiteral("missing")}, listing);
    EXPECT_EQ(listing.toStringList(), (QStringList{QStringLiteral("one.txt"), QStringLiteral("plan.lnk"), QStringLiteral("a.txt")}));
    dm().DeleteServerFolderFiles(QStringLiteral("links"));
    // Deleting in a missing folder must raise nothing.
    dm().DeleteServerFolderFiles(QStringLiteral("missing"));
    // Read from the disk, not through the module, so a wrong listing cannot hide files that
    // stayed.
    EXPECT_TRUE(QDir(storePath() + QStringLiteral("/links")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QFile::exists(storePath() + QStringLiteral("/other/a.txt")));

    QString name = QStringLiteral("old");
    // Only the main connection gets a name. The updater's connection and an unknown number both
    // empty the string, which would otherwise keep the previous name.
    dm().GetClientNameById(dm().qdmConnection()->GetClientID(), name);
    EXPECT_EQ(name, xpApp().ComputerName + QStringLiteral("  Подключение"));
    auto updater = connection(rmClientUpdater);
    dm().GetClientNameById(updater->GetClientID(), name);
    EXPECT_EQ(name, QString());
    dm().GetClientNameById(-5, name);
    EXPECT_EQ(name, QString());
}

} // namespace
} // namespace xp::ds::testing
