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
#include "filesframe2editunit.h"
#include "xpFilesFrameUnit2.h"
#include "xpFormUnit.h"
#include "xpUtilUnit.h"

#include "ViewCopies.h"

#include <QDir>
#include <QLineEdit>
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

// Viewing: pictures in the picture window (extension in any case), other
// files through the opener, a name without an application or refused by the
// opener warned about, and a stored name that climbs out of the temporary
// folder kept inside it.
TEST_F(FilesInfoFrame, ViewingPicturesDocumentsAndHostileNames)
{
    ASSERT_TRUE(use(96010));
    QString temp;
    ASSERT_TRUE(GetAppTempFolder(temp));
    const QString outside = QDir(temp).absoluteFilePath(QStringLiteral("../evil-96010.txt"));
    QFile::remove(outside);
    QFile::remove(QDir(temp).filePath(QStringLiteral("evil-96010.txt")));
    const int copies = xp::testing::viewCopiesOf(QStringLiteral("evil-96010.txt"));
    put(QStringLiteral("Схема.PNG"));
    put(QStringLiteral("План.odt"));
    put(QStringLiteral("evil-96010.txt"));
    put(QStringLiteral("deep-96010.txt"));
    m_frame.SyncWithServer();
    // A row naming a file of a subfolder: the store gives it, the frame
    // writes it under its last part only.
    put(QStringLiteral("sub\\deep-96010.txt"));
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE files SET file_name = 'sub\\deep-96010.txt' WHERE file_path = %1 "
                                            "AND file_name = 'deep-96010.txt'")
                                 .arg(qdmDataSet::SqlStringLiteral(m_folder)))
                    .isEmpty());
    // Another client wrote a row whose name climbs up.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE files SET file_name = '..\\evil-96010.txt' WHERE file_path = %1 "
                                            "AND file_name = 'evil-96010.txt'")
                                 .arg(qdmDataSet::SqlStringLiteral(m_folder)))
                    .isEmpty());
    m_frame.FillList();
    struct Case
    {
        const char *name;
        bool associated, opens;
        const char *window; // the modal window expected: its title or text
        const char *opened; // the local file name the opener gets
    } cases[] = {
        {"Схема.PNG", true, true, "Схема.PNG", nullptr},
        {"План.odt", true, true, nullptr, "План.odt"},
        {"План.odt", false, true, "Файлу \"План.odt\" не сопоставлено ни одно приложение. Открытие невозможно.", nullptr},
        {"План.odt", true, false, "Файлу \"План.odt\" не сопоставлено ни одно приложение. Открытие невозможно.", "План.odt"},
        {"sub\\deep-96010.txt", true, true, nullptr, "deep-96010.txt"},
        // The store refuses the climbing name; nothing is written anywhere.
        {"..\\evil-96010.txt", true, true, "Невозможно скачать файл для просмотра, возможно он используется другим приложением.",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList opened;
        xp::setAssociationTest([&c](const QString &) { return c.associated; });
        xp::setDocumentOpener([&opened, &c](const QString &Path) {
            opened << Path;
            return c.opens;
        });
        for (int i = 0; i < m_frame.lvFiles->topLevelItemCount(); ++i)
            if (m_frame.lvFiles->topLevelItem(i)->text(2) == QString::fromUtf8(c.name))
                m_frame.lvFiles->setCurrentItem(m_frame.lvFiles->topLevelItem(i));
        ASSERT_EQ(m_frame.SelectedFileName(), QString::fromUtf8(c.name));
        xp::testing::ModalDriver driver;
        if (c.window)
            driver.then([](QWidget *w) { w->close(); });
        m_frame.bViewClick();
        xp::setAssociationTest(nullptr);
        xp::setDocumentOpener(nullptr);
        if (c.window) {
            ASSERT_EQ(driver.seen().size(), 1);
            const QString expected = QString::fromUtf8(c.window);
            EXPECT_TRUE(driver.seen().first().title == expected || driver.seen().first().text == expected)
                << driver.seen().first().title.toStdString() << " / " << driver.seen().first().text.toStdString();
        } else {
            EXPECT_TRUE(driver.seen().isEmpty());
        }
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_TRUE(xp::testing::isViewCopy(opened.first(), QString::fromUtf8(c.opened))) << opened.first().toStdString();
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("evil-96010.txt"))));
    EXPECT_EQ(xp::testing::viewCopiesOf(QStringLiteral("evil-96010.txt")), copies);
}

// A download that fails shows the error box with the path.
TEST_F(FilesInfoFrame, AFailedDownloadIsShownWithThePath)
{
    ASSERT_TRUE(use(96011));
    // A row without its file in the store.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO files (file_path, file_name, file_number, plan_table) VALUES "
                                            "('frame_files\\96011\\', 'нет.txt', 1, 1)"))
                    .isEmpty());
    m_frame.FillList();
    m_frame.lvFiles->setCurrentItem(m_frame.lvFiles->topLevelItem(0));
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath(QStringLiteral("нет.txt"));
    QString proposed;
    xp::setFileDialogRunner([&](QFileDialog &Dialog) {
        proposed = Dialog.selectedFiles().value(0);
        EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Сохранение файла"));
        return target;
    });
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *w) { w->close(); });
    m_frame.bDownloadClick();
    xp::setFileDialogRunner(nullptr);
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("нет.txt"))) << proposed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_TRUE(driver.seen().at(0).text.contains(QStringLiteral("Невозможно сохранить файл \"%1\".\r\n").arg(target)))
        << driver.seen().at(0).text.toStdString();
}

// Upload and edit: a new upload replaces the older row of its name; Cancel
// in the description dialog ends the upload; an empty index is number 0
// for the owner's list and NULL in the table after an edit.
TEST_F(FilesInfoFrame, UploadsReplaceRowsAndEmptyNumbersCountAsZero)
{
    ASSERT_TRUE(use(96012));
    put(QStringLiteral("a.txt"));
    m_frame.SyncWithServer();
    EXPECT_EQ(rows(), QStringLiteral("a.txt:1:1"));
    QTemporaryDir dir;
    QStringList locals;
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        locals << QDir(dir.path()).filePath(QString::fromLatin1(name));
        QFile file(locals.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("local ");
    }
    // The dialog itself asks for a number; the frame must still cope with
    // an empty one, so that case is confirmed past the dialog's check.
    const auto describe = [](const QString &Index, const QString &Text) {
        return [Index, Text](QWidget *w) {
            auto *dialog = qobject_cast<TFilesFrame2Edit *>(w);
            ASSERT_TRUE(dialog) << w->metaObject()->className();
            dialog->eIndex->setText(Index);
            dialog->eDescription->setText(Text);
            if (!Index.isEmpty()) {
                dialog->SaveButtonClick();
                return;
            }
            dialog->Accepted = true;
            dialog->close();
        };
    };
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        driver.then(describe(QStringLiteral("4"), QStringLiteral("План занятия")));
        driver.then(describe(QString(), QStringLiteral("Без номера")));
        driver.then([](QWidget *w) { w->close(); });
        m_frame.UploadFiles(locals);
        EXPECT_EQ(driver.seen().size(), 4);
    }
    // c.txt was not uploaded: the sync keeps no row for it.
    m_frame.SyncWithServer();
    EXPECT_EQ(rows(), QStringLiteral("a.txt:4:1:План занятия b.txt:0:1:Без номера"));

    // Edit to an empty index: NULL stored, 0 for the owner's list.
    m_frame.lvFiles->setCurrentItem(m_frame.lvFiles->topLevelItem(0));
    {
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *dialog = qobject_cast<TFilesFrame2Edit *>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->eIndex->text(), QStringLiteral("4"));
            dialog->eIndex->clear();
            dialog->Accepted = true;
            dialog->close();
        });
        m_frame.bEditClick();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM files WHERE file_path = %1 AND file_name = 'a.txt' AND file_number IS NULL")
                         .arg(qdmDataSet::SqlStringLiteral(m_folder))),
              QStringLiteral("1"));
    TStringList items;
    m_frame.FillFileList(items);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Strings(0), QStringLiteral("[] План занятия"));
    EXPECT_EQ(items.Objects(0).toInt(), 0);
}

// The flag column is pasted as a column name: anything but an identifier is
// refused before a statement runs.
TEST_F(FilesInfoFrame, AFlagColumnThatIsNoIdentifierIsRefused)
{
    ASSERT_TRUE(use(96013));
    put(QStringLiteral("a.txt"));
    for (const char *flag : {"plan_table) VALUES ('x','y',1,1); --", "", "1plan", "plan table"}) {
        SCOPED_TRACE(flag);
        m_frame.FlagColumn = QString::fromLatin1(flag);
        EXPECT_ANY_THROW(m_frame.SyncWithServer());
    }
    EXPECT_EQ(rows(), QString());
    m_frame.FlagColumn = QStringLiteral("teacher_access");
    m_frame.SyncWithServer();
    EXPECT_EQ(scalar(QStringLiteral("SELECT teacher_access FROM files WHERE file_path = %1").arg(qdmDataSet::SqlStringLiteral(m_folder))),
              QStringLiteral("1"));
}

// The size check refusing one file (here: one that is gone) skips only that
// file; the next one is uploaded.
TEST_F(FilesInfoFrame, ARefusedFileIsSkippedAndTheNextUploaded)
{
    ASSERT_TRUE(use(96014));
    QTemporaryDir dir;
    const QString gone = QDir(dir.path()).filePath(QStringLiteral("нет.txt"));
    const QString kept = QDir(dir.path()).filePath(QStringLiteral("d.txt"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local");
    file.close();
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *w) {
        auto *dialog = qobject_cast<TFilesFrame2Edit *>(w);
        ASSERT_TRUE(dialog) << w->metaObject()->className();
        dialog->eIndex->setText(QStringLiteral("3"));
        dialog->eDescription->setText(QStringLiteral("Раздаточный материал"));
        dialog->SaveButtonClick();
    });
    m_frame.UploadFiles({gone, kept});
    EXPECT_EQ(driver.seen().size(), 1);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().first().texts.value(0), QStringLiteral("Указанный файл не найден."));
    EXPECT_EQ(rows(), QStringLiteral("d.txt:3:1:Раздаточный материал"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("3|d.txt|Раздаточный материал")});
}

} // namespace
