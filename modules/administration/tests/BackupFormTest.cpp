// The backups form against the real data service: the files of the store's
// "Backup" folder, the schedule of this test's database and the keep period
// in "Backup\config\backup.ini".

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "FormatSettings.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "Streams.h"
#include "TestDataService.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdmDBClient.h"
#include "xpBackupFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using xp::testing::ModalDriver;

// Pins both sides of each threshold. 2097152 KiB is exactly 2 GiB and still reads as 2048
// megabytes; one more switches to gigabytes. In the same way 10240 stays in kilobytes and 10241
// becomes 10.0 megabytes. Zero gives an empty text.
TEST(BackupSize, TextsByMagnitude)
{
    // The separator is taken from the format settings, so the expected texts hold under a comma as
    // well as a point.
    const QString point = xp::formatSettings().decimalSeparator;
    const struct
    {
        qint64 kib;
        QString text;
    } cases[] = {
        {2097153, QStringLiteral("2") + point + QStringLiteral("0 Гб")},
        {2097152, QStringLiteral("2048") + point + QStringLiteral("0 Мб")},
        {10241, QStringLiteral("10") + point + QStringLiteral("0 Мб")},
        {10240, QStringLiteral("10240 Кб")},
        {1, QStringLiteral("1 Кб")},
        {0, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackupSizeText(c.kib), c.text) << c.kib;
}

// Runs the form against the service's own file store. Files sent through upload are noted in
// m_files and removed afterwards; a file that the form itself writes has to be cleaned up by its
// case.
class BackupForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The service gets a pointer to a member of the fixture, so TearDown takes it back before
        // the fixture is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // A case may have deleted a noted file already, as the list case does through the form, so
        // the removal also runs for paths that are gone.
        for (const QString &f : m_files)
            conn().RemoveFile(f);
        SetAccessService(nullptr);
        // No event loop runs here, so objects waiting in deleteLater are destroyed by hand, before
        // the base class tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    TqdmConnection &conn() { return *dm().qdmConnection(); }
    void upload(const QString &Path, const QByteArray &Bytes)
    {
        TMemoryStream s(Bytes);
        conn().UploadStream(s, Path, false);
        m_files << Path;
    }
    QByteArray download(const QString &Path)
    {
        TMemoryStream s;
        conn().DownloadFileDB(Path, s);
        return s.Bytes();
    }
    // The rows of the list: "name|size".
    static QStringList rows(TxpBackupForm &F)
    {
        // Walks the top-level nodes in their shown order. A file without a size text leaves the
        // bar at the end, as in "name|".
        QStringList out;
        for (TcxTreeListNode *n = F.FileList->GetFirstNode(); n; n = n->GetNextSibling())
            out << n->getValue(0).toString() + u'|' + n->getValue(1).toString();
        return out;
    }
    // The rows of this case's files: the store's "Backup" folder is shared
    // with the cases running beside it.
    static QStringList mine(TxpBackupForm &F, const QString &Prefix)
    {
        // filter matches the prefix anywhere in the row, so each case needs a prefix that no other
        // case uses.
        return rows(F).filter(Prefix);
    }
    static QStringList texts(const ModalDriver &D)
    {
        QStringList out;
        for (const auto &s : D.seen())
            out << s.text;
        return out;
    }

    // "Полный" is the level given unless a case changes Fallback before it creates the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QStringList m_files;
};

TEST_F(BackupForm, TheFilesAreListedByNameAndGetAndDeleteWorkOnTheFocusedOne)
{
    // b goes up before a, so the expected order cannot come from the order of upload. Its 11 *
    // 1024 bytes show as 11 Кб, while the nine bytes of a make no whole KiB and leave the size
    // empty. The third file lies in a subfolder and must not be listed.
    upload(QStringLiteral("Backup\\zz_adm_list_b.backup"), QByteArray(11 * 1024, 'b'));
    upload(QStringLiteral("Backup\\zz_adm_list_a.backup"), QByteArray("dump of a"));
    upload(QStringLiteral("Backup\\config\\zz_adm_list_nested.txt"), QByteArray("not listed"));
    TxpBackupForm f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Резервное копирование"));
    // Sizes in whole KiB: the short file is below one.
    EXPECT_EQ(mine(f, QStringLiteral("zz_adm_list_")), (QStringList{"zz_adm_list_a.backup|", "zz_adm_list_b.backup|11 Кб"}));

    // Focus on a's row and download it to the chosen file.
    for (TcxTreeListNode *n = f.FileList->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(0).toString() == QLatin1String("zz_adm_list_a.backup"))
            f.FileList->SetFocusedNode(n);
    QTemporaryDir dir;
    QString proposed, title;
    // Stands in for the save dialog: it records what the form proposed and answers with a path in
    // the temporary folder.
    f.RunSaveDialog = [&](QFileDialog &D) {
        proposed = D.selectedFiles().value(0);
        title = D.windowTitle();
        return dir.filePath(QStringLiteral("copy.backup"));
    };
    {
        ModalDriver driver;
        driver.passBusyWindows();
        f.btnGet->click();
    }
    EXPECT_EQ(title, QStringLiteral("Получить файл"));
    // Just the end is compared, since the proposed path may begin with a folder.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("zz_adm_list_a.backup"))) << proposed.toStdString();
    QFile copy(dir.filePath(QStringLiteral("copy.backup")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("dump of a"));

    // Deleting asks first; "Нет" keeps it.
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        f.btnDelete->click();
        EXPECT_EQ(texts(driver), QStringList{"Вы уверены, что хотите удалить файл?"});
    }
    // The refusal must leave both rows, and the focus still on a for the second attempt.
    EXPECT_EQ(mine(f, QStringLiteral("zz_adm_list_")).size(), 2);
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        f.btnDelete->click();
    }
    // The row goes without a press of the refresh button, and the next check makes sure that the
    // file left the store too.
    EXPECT_EQ(mine(f, QStringLiteral("zz_adm_list_")), QStringList{"zz_adm_list_b.backup|11 Кб"});
    EXPECT_FALSE(conn().ServerFileExists(QStringLiteral("Backup\\zz_adm_list_a.backup")));
}

// The file is uploaded after the form has loaded its list, so its absence after the two boxes
// shows that creating a backup does not reload.
TEST_F(BackupForm, CreatingStartsTheBackupWithoutWaitingOrReloading)
{
    TxpBackupForm f;
    f.show();
    upload(QStringLiteral("Backup\\zz_adm_create_late.backup"), QByteArray("later"));
    ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    driver.press(QStringLiteral("Ок"));
    f.btnCreate->click();
    EXPECT_EQ(texts(driver), (QStringList{"Создать резервную копию базы данных?",
                                          "Процесс создания резервной копии базы данных запущен."}));
    // Not reloaded: the file put there meanwhile comes with "Обновить".
    EXPECT_TRUE(mine(f, QStringLiteral("zz_adm_create_")).isEmpty());
    f.RefreshButton->click();
    EXPECT_EQ(mine(f, QStringLiteral("zz_adm_create_")), QStringList{"zz_adm_create_late.backup|"});
}

// The only case that writes the keep period's ini and this database's
// schedule; it leaves neither behind.
TEST_F(BackupForm, TheScheduleAndTheKeepPeriodAreSavedAndShown)
{
    // The guard also runs when an ASSERT leaves the case early, so other cases do not meet this
    // ini or schedule.
    const auto clean = qScopeGuard([this] {
        conn().RemoveFile(QStringLiteral("Backup\\config\\backup.ini"));
        conn().ClearBackupSchedule();
    });
    // A leftover ini would put its own period in the box, and the check for "неограниченно" on a
    // fresh form would fail.
    conn().RemoveFile(QStringLiteral("Backup\\config\\backup.ini"));
    TxpBackupForm f;
    f.show();
    EXPECT_TRUE(f.edScheduleTime->text().isEmpty());
    EXPECT_EQ(f.edtKeepTime->currentText(), QStringLiteral("неограниченно"));
    f.edScheduleTime->setText(QStringLiteral("03:30"));
    f.edtKeepTime->setCurrentIndex(f.edtKeepTime->findText(QStringLiteral("30")));
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Ок"));
        f.btnScheduleSave->click();
        EXPECT_EQ(texts(driver), (QStringList{"Сохранить настройки резервного копирования?",
                                              "Настройки резервного копирования сохранены."}));
    }
    TDateTime at = 0;
    QString text;
    ASSERT_TRUE(conn().GetBackupSchedule(at, text));
    // The schedule comes back as a number of days, where 03:30 is 3.5 / 24, about 0.1458. The time
    // alone is compared, as the case sets no date.
    EXPECT_EQ(xp::daysToDateTime(at).time(), QTime(3, 30));
    EXPECT_TRUE(download(QStringLiteral("Backup\\config\\backup.ini")).contains("keeptimedays=30"));
    EXPECT_EQ(f.edScheduleTime->text(), QStringLiteral("03:30"));
    EXPECT_EQ(f.edtKeepTime->currentText(), QStringLiteral("30"));

    // A period outside the list shows as typed; "неограниченно" stores 0.
    upload(QStringLiteral("Backup\\config\\backup.ini"), QByteArray("[PARAMS]\r\nkeeptimedays=45\r\n"));
    // Reads the new ini into the same form, with no need to open it again.
    f.LoadSchedule();
    EXPECT_EQ(f.edtKeepTime->currentText(), QStringLiteral("45"));

    // Cleared: the schedule goes, the ini stays.
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Ок"));
        f.btnScheduleRemove->click();
        EXPECT_EQ(texts(driver), (QStringList{"Очистить настройки резервного копирования?",
                                              "Настройки резервного копирования сохранены."}));
    }
    // False means that no schedule is stored. The 45 checked below comes from the ini, which the
    // removal leaves alone.
    EXPECT_FALSE(conn().GetBackupSchedule(at, text));
    EXPECT_TRUE(f.edScheduleTime->text().isEmpty());
    EXPECT_EQ(f.edtKeepTime->currentText(), QStringLiteral("45"));

    // Saved with an empty time: no schedule, the period still written.
    f.edScheduleTime->setText(QStringLiteral("02:00"));
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Ок"));
        f.btnScheduleSave->click();
    }
    // Makes sure there is a schedule to lose; without it the check after the next save would prove
    // nothing.
    ASSERT_TRUE(conn().GetBackupSchedule(at, text));
    f.edScheduleTime->clear();
    // Item 0 is "неограниченно", written to the ini as 0 and shown again by its text.
    f.edtKeepTime->setCurrentIndex(0);
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Ок"));
        f.btnScheduleSave->click();
    }
    EXPECT_FALSE(conn().GetBackupSchedule(at, text));
    EXPECT_TRUE(download(QStringLiteral("Backup\\config\\backup.ini")).contains("keeptimedays=0"));
    EXPECT_EQ(f.edtKeepTime->currentText(), QStringLiteral("неограниченно"));
}

// The store is the service's, shared by every workstation: the keep period
// is read while another client writes and removes the settings file. Either
// the period or none shows, never a "file not found" box.
TEST_F(BackupForm, TheKeepPeriodIsReadWhileAnotherClientRemovesTheSettings)
{
    // The path on disk lets the other thread change the file directly, without sharing this test's
    // connection.
    const QString ini = xp::testing::TestDataService::storePath(QStringLiteral("Backup\\config\\backup.ini"));
    ASSERT_FALSE(ini.isEmpty());
    // QFile does not create folders, so without this the writer could fail to open the file on
    // each round.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
    TxpBackupForm f;
    f.show();
    // Both threads touch this flag, hence the atomic.
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop) {
            {
                // The inner block closes the file, and so flushes it, before the pause in which it
                // should be readable.
                QFile w(ini);
                if (w.open(QIODevice::WriteOnly))
                    w.write("[PARAMS]\r\nkeeptimedays=45\r\n");
            }
            // There about half of the time, so that reads find it as well as miss it.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            QFile::remove(ini);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    // Declared after the thread, so it runs before the thread's destructor, which would end the
    // program if the thread were still joinable. The file is removed after the join, when nobody
    // can write it again.
    const auto join = qScopeGuard([&] {
        stop = true;
        other.join();
        QFile::remove(ini);
    });
    QSet<QString> shown;
    // Stops at the first dialog, so that a failure reports that box and not hundreds of them.
    for (int i = 0; i < 300 && m_dialogs.calls().isEmpty(); ++i) {
        f.LoadSchedule();
        shown.insert(f.edtKeepTime->currentText());
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.calls().value(0).texts.join(u' ').toStdString();
    // Without this the case could pass on misses alone, with no read that met the file.
    EXPECT_TRUE(shown.contains(QStringLiteral("45"))) << "the file was there for some of the reads";
}

TEST_F(BackupForm, ReadOnlyKeepsGetAndRefresh)
{
    // The level is set before the form is created, so the form sees it from the start.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpBackupForm f;
    f.show();
    // What changes the store or the settings is disabled; fetching a file and refreshing just read
    // and stay enabled.
    for (QWidget *w : std::initializer_list<QWidget *>{f.btnCreate, f.btnDelete, f.edScheduleTime, f.edtKeepTime,
                                                        f.btnScheduleSave, f.btnScheduleRemove})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.btnGet->isEnabled());
    EXPECT_TRUE(f.RefreshButton->isEnabled());
}

} // namespace
