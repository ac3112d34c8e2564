// The attached-files frame against the real data service's file store and
// table `files`: the synchronisation, the list texts and the upload refusal.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestDataService.h"

#include "StringList.h"
#include "Streams.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class FilesInfoFrame : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_frame.Connection = dm().qdmConnection();
        m_frame.FlagColumn = QStringLiteral("plan_table");
    }
    // The store outlives the tests of the suite, and they run side by side:
    // each test works in a folder of its own, empty at the start (a run
    // repeated finds the files of the run before otherwise).
    [[nodiscard]] bool use(int Record)
    {
        m_folder = QStringLiteral("frame_files\\%1\\").arg(Record);
        m_frame.FolderPath = m_folder;
        return xp::testing::TestDataService::emptyStoreFolder(m_folder);
    }
    void put(const QString &Name)
    {
        TMemoryStream stream(QByteArray("content of ") + Name.toUtf8());
        dm().qdmConnection()->UploadStream(stream, m_folder + Name, false);
    }
    // "name:number:flag:description" of the folder's rows by name.
    QString rows(const QString &Path = QString())
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', file_name, file_number, plan_table, file_description), "
                                     "' ' ORDER BY file_name) FROM files WHERE file_path = %1")
                          .arg(qdmDataSet::SqlStringLiteral(Path.isEmpty() ? m_folder : Path)));
    }
    QStringList shown()
    {
        QStringList r;
        for (int i = 0; i < m_frame.lvFiles->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = m_frame.lvFiles->topLevelItem(i);
            r << QStringLiteral("%1|%2|%3").arg(item->text(1), item->text(2), item->text(3));
        }
        return r;
    }
    TFilesInfoFrame m_frame;
    QString m_folder;
};

TEST_F(FilesInfoFrame, SyncNumbersNewFilesAndDropsRowsOfFilesGone)
{
    ASSERT_TRUE(use(96001));
    // A row of a file no longer in the folder, and one of the same name in
    // another folder that must stay.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO files (file_path, file_name, file_number, plan_table, file_description) VALUES "
        "('frame_files\\96001\\', 'Старый план.doc', 4, 1, 'Прежний план'), "
        "('frame_files\\96009\\', 'Старый план.doc', 1, 1, 'Чужой');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    put(QStringLiteral("Схема.png"));
    m_frame.SyncWithServer();
    EXPECT_EQ(rows(), QStringLiteral("Схема.png:5:1"));
    EXPECT_EQ(rows(QStringLiteral("frame_files\\96009\\")), QStringLiteral("Старый план.doc:1:1:Чужой"));
    // A file another client put later takes the next number.
    put(QStringLiteral("Задание.pdf"));
    m_frame.SyncWithServer();
    EXPECT_EQ(rows(), QStringLiteral("Задание.pdf:6:1 Схема.png:5:1"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("6|Задание.pdf|"), QStringLiteral("5|Схема.png|")}));
}

TEST_F(FilesInfoFrame, TheFilesAsTextAndAsNumberedItems)
{
    ASSERT_TRUE(use(96002));
    QString text = QStringLiteral("stale");
    m_frame.FillList();
    m_frame.GetFilesText(text);
    EXPECT_EQ(text, QString());
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO files (file_path, file_name, file_number, plan_table, file_description) VALUES "
        "('frame_files\\96002\\', 'a.doc', 2, 1, 'Схема района'), ('frame_files\\96002\\', 'b.doc', 7, 1, NULL);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    m_frame.FillList();
    m_frame.GetFilesText(text);
    EXPECT_EQ(text, QStringLiteral("[2] Схема района (файл a.doc) \r\n[7]  (файл b.doc) "));
    TStringList items;
    m_frame.FillFileList(items);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Strings(0), QStringLiteral("[2] Схема района"));
    EXPECT_EQ(items.Strings(1), QStringLiteral("[7] b.doc"));
    EXPECT_EQ(items.Objects(1).toInt(), 7);
}

TEST_F(FilesInfoFrame, UploadingAListedNameAnsweredNoChangesNothing)
{
    ASSERT_TRUE(use(96003));
    put(QStringLiteral("plan.txt"));
    m_frame.SyncWithServer();
    const QString before = rows();
    QTemporaryDir dir;
    const QString local = QDir(dir.path()).filePath(QStringLiteral("plan.txt"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new content");
    file.close();
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Нет"));
    m_frame.UploadFiles({local});
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Файл \"plan.txt\" существует на сервере. Перезаписать?"));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("1|plan.txt|")});
}

TEST_F(FilesInfoFrame, DeletingRemovesTheFileAndItsRow)
{
    ASSERT_TRUE(use(96004));
    put(QStringLiteral("a.txt"));
    put(QStringLiteral("b.txt"));
    m_frame.SyncWithServer();
    m_frame.lvFiles->setCurrentItem(m_frame.lvFiles->topLevelItem(0));
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Да"));
    m_frame.bDeleteClick();
    EXPECT_EQ(rows(), QStringLiteral("b.txt:2:1"));
    // The file is gone from the store too: a new sync keeps the list.
    m_frame.SyncWithServer();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("2|b.txt|")});
}

} // namespace
