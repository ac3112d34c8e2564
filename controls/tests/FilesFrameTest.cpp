/*
 * Tests the frame that lists a record's files and links on the server and adds, opens and deletes
 * them. The fixture connects the frame to the test data module and replaces whatever would ask a
 * user or open a document with functions that record the request and return prepared answers. A
 * test puts files on the server or in a temporary folder, drives the frame through its buttons or
 * methods, then compares the list, the server's folders and the number of change notifications.
 * Files chosen while no folder is set wait in a pending list that runs parallel to the items.
 */
#include "DataModuleFixture.h"

#include "StringList.h"
#include "TestLog.h"
#include "xpComponent.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpFormUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

namespace xp::ds::testing {
namespace {

class FilesFrame : public DataModuleTest
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        // The base fixture and the connection come first, since the frame is given the module's
        // connection further down.
        DataModuleTest::SetUp();
        connectModule();
        xp::setControlDialogs(&m_dialogs);
        // Each call uses up one entry of m_chosen; with none left it returns an empty string, as
        // if nothing had been chosen. Several files from one dialog go into a single entry,
        // separated by line feeds.
        xp::setFileDialogRunner([this](QFileDialog &d) {
            m_dialogTitles.append(d.windowTitle());
            return m_chosen.isEmpty() ? QString() : m_chosen.takeFirst();
        });
        xp::setDocumentOpener([this](const QString &target) {
            m_opened.append(target);
            return true;
        });
        xp::setFilesFrameDialogs(
            [this](const QString &caption, const QStringList &captions, QStringList &values) {
                // The window caption and the field captions are joined with "|", so a test can
                // compare the whole prompt as one string.
                m_inputs.append(caption + u'|' + captions.join(u'|'));
                // Without a prepared link the prompt counts as cancelled. Otherwise m_link
                // supplies the values in the order of the captions: name, then address.
                if (m_link.isEmpty())
                    return false;
                values = m_link;
                return true;
            },
            nullptr);
        // Without a temporary folder there is nothing to upload from; a fatal failure in SetUp
        // also keeps the test body from running.
        ASSERT_TRUE(m_local.isValid());
        m_frame = std::make_unique<TxpFilesFrame>();
        m_frame->resize(600, 300);
        m_frame->SetConnection(dm().qdmConnection());
        // Counts notifications, so a test can tell one report for a whole action from one report
        // per file.
        m_frame->OnChange = [this](QObject *) { ++m_changes; };
    }

    void TearDown() override
    {
        // The frame goes first, while its connection and the replaced dialogs still exist. The
        // hooks must then be removed because they capture this fixture and would outlive it. The
        // base class comes last, as it holds the module the frame was using.
        m_frame.reset();
        xp::setControlDialogs(nullptr);
        xp::setFileDialogRunner(nullptr);
        xp::setDocumentOpener(nullptr);
        xp::setFilesFrameDialogs(nullptr, nullptr);
        DataModuleTest::TearDown();
    }

    // Writes a file into the temporary folder and returns its path. An existing file of that name
    // is overwritten, which is how the upload test offers "a.txt" three times with different
    // content.
    QString localFile(const QString &name, const QByteArray &content)
    {
        const QString path = QDir(m_local.path()).filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // The QFile closes when it goes out of scope, so the content is on disk before a caller
        // uploads it.
        return path;
    }

    void putOnServer(const QString &folder, const QString &name, const QByteArray &content)
    {
        // Folder and name are simply joined, so the folder has to end with a backslash.
        dm().qdmConnection()->UploadFile(localFile(name, content), folder + name, false);
    }

    QStringList serverFiles(const QString &folder)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(folder, list);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names.append(list.Strings(i));
        // Sorted, so the expectations do not depend on the order in which the server lists its
        // files.
        names.sort();
        return names;
    }

    QStringList items() const
    {
        QStringList names;
        for (int i = 0; i < m_frame->lbFiles->count(); ++i)
            names.append(m_frame->lbFiles->item(i)->text());
        return names;
    }

    void select(int row)
    {
        // Clears what an earlier step selected, so the state of the buttons depends on this one
        // row.
        m_frame->lbFiles->clearSelection();
        m_frame->lbFiles->setCurrentRow(row);
    }

    std::unique_ptr<TxpFilesFrame> m_frame;
    QTemporaryDir m_local;
    QStringList m_chosen, m_dialogTitles, m_opened, m_inputs, m_link;
    int m_changes = 0;
};

TEST(FilesFrameText, CountWords)
{
    struct Case
    {
        int n;
        const char *years, *months, *weeks;
    };
    const Case cases[] = {
        {1, "1 год", "1 месяц", "1 неделя"},       {3, "3 года", "3 месяца", "3 недели"},
        {5, "5 лет", "5 месяцев", "5 недель"},      {21, "21 лет", "21 месяцев", "21 недель"},
        {0, "0 лет", "0 месяцев", "0 недель"},      {4, "4 года", "4 месяца", "4 недели"},
    };
    for (const Case &c : cases) {
        // The table holds narrow UTF-8 literals, which have to be decoded before they can be
        // compared with a QString.
        EXPECT_EQ(YearsToText(c.n), QString::fromUtf8(c.years));
        EXPECT_EQ(MonthsToText(c.n), QString::fromUtf8(c.months));
        EXPECT_EQ(WeeksToText(c.n), QString::fromUtf8(c.weeks));
    }
}

TEST(FilesFrameText, ServerNamesBecomeSafeLocalNames)
{
    // Only the part after the last slash or backslash is kept: "a/b/../c.txt" gives "c.txt". The
    // result is empty when nothing usable remains: "dir\" has no last part, ".." is no file name,
    // and "C:evil" contains a drive prefix. Callers must therefore expect an empty name.
    EXPECT_EQ(xp::safeLocalFileName(QStringLiteral("отчёт.docx")), QStringLiteral("отчёт.docx"));
    EXPECT_EQ(xp::safeLocalFileName(QStringLiteral("..\\..\\evil.exe")), QStringLiteral("evil.exe"));
    EXPECT_EQ(xp::safeLocalFileName(QStringLiteral("a/b/../c.txt")), QStringLiteral("c.txt"));
    EXPECT_EQ(xp::safeLocalFileName(QStringLiteral("..")), QString());
    EXPECT_EQ(xp::safeLocalFileName(QStringLiteral("dir\\")), QString());
    EXPECT_EQ(xp::safeLocalFileName(QStringLiteral("C:evil")), QString());
}

TEST_F(FilesFrame, ListsFilesAndLinksOfEveryFolder)
{
    putOnServer(QStringLiteral("Docs\\5\\"), QStringLiteral("plan.txt"), "plan");
    putOnServer(QStringLiteral("Docs\\5\\"), QStringLiteral("photo.png"), "png");
    // The folder is given without its closing backslash here. The link becomes a file with the
    // extra ending ".$link", which the frame leaves off in the list.
    dm().WriteServerLinkFile(QStringLiteral("Docs\\5"), QStringLiteral("site"), QStringLiteral("https://example.org/a"),
                             QStringLiteral(".$link"));
    putOnServer(QStringLiteral("Shared\\"), QStringLiteral("order.txt"), "order");
    // The last argument is the mask of what the folder's items allow. 7 and 6 differ only in bit
    // 1, and the checks below show that this bit decides about deletion. The flag before the
    // colour marks the default folder for uploads.
    m_frame->AddFolder(QStringLiteral("Docs\\5\\"), true, clWindow, 7);
    m_frame->AddFolder(QStringLiteral("Shared\\"), false, clWindow, 6);
    // Neither an empty folder name nor a mask of 0 adds a folder, so four calls leave two folders.
    m_frame->AddFolder(QString(), false, clWindow, 7);
    m_frame->AddFolder(QStringLiteral("Ignored\\"), false, clWindow, 0);
    ASSERT_EQ(m_frame->Folders().size(), 2);
    m_frame->LoadData();

    QStringList names = items();
    ASSERT_EQ(names.size(), 4);
    // One entry per item, and an empty one means the item is already on the server.
    EXPECT_EQ(m_frame->Pending(), QStringList(4, QString()));
    const int site = names.indexOf(QStringLiteral("site"));
    const int order = names.indexOf(QStringLiteral("order.txt"));
    const int plan = names.indexOf(QStringLiteral("plan.txt"));
    // The row numbers are used as indexes from here on, so a name that is not in the list must end
    // the test.
    ASSERT_GE(site, 0);
    ASSERT_GE(order, 0);
    ASSERT_GE(plan, 0);
    // A link carries 256 on top of its folder's index: 0 + 256 for "site" in the first folder.
    // "order.txt" is an ordinary file in the folder with index 1, so its value is 1.
    EXPECT_EQ(m_frame->ItemValue(site), 256);
    EXPECT_EQ(m_frame->ItemValue(order), 1);
    // The options combine the folder's mask with the same link bit: 7 | 256 = 263.
    EXPECT_EQ(m_frame->ItemOptions(site), 7 | 256);
    EXPECT_EQ(m_frame->FolderOf(order), QStringLiteral("Shared\\"));
    EXPECT_EQ(m_frame->lbFiles->currentRow(), 0);

    select(site);
    // A link has no file to fetch, so only viewing and deleting are offered. Viewing hands the
    // stored address to the document opener, not the name of the link file.
    EXPECT_FALSE(m_frame->btnGetFile->isEnabled());
    EXPECT_TRUE(m_frame->btnViewFile->isEnabled());
    EXPECT_TRUE(m_frame->btnDeleteFile->isEnabled());
    m_frame->btnViewFile->click();
    EXPECT_EQ(m_opened, QStringList({QStringLiteral("https://example.org/a")}));

    select(order);
    EXPECT_FALSE(m_frame->btnDeleteFile->isEnabled());
    EXPECT_TRUE(m_frame->btnGetFile->isEnabled());
    select(plan);
    EXPECT_TRUE(m_frame->btnDeleteFile->isEnabled());

    // Deleting the link removes its link file; the mask 6 item stays.
    m_frame->lbFiles->clearSelection();
    m_frame->lbFiles->item(site)->setSelected(true);
    m_frame->lbFiles->item(order)->setSelected(true);
    m_dialogs.addAnswer(true);
    // Enabled by hand, so that the click reaches the deletion with an item of mask 6 in the
    // selection. The deletion must then check each item itself and not rely on the state of the
    // button.
    m_frame->btnDeleteFile->setEnabled(true);
    m_frame->btnDeleteFile->click();
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Удалить с сервера указанный файл(ы)?"));
    EXPECT_FALSE(items().contains(QStringLiteral("site")));
    EXPECT_TRUE(items().contains(QStringLiteral("order.txt")));
    EXPECT_EQ(serverFiles(QStringLiteral("Docs\\5\\")), QStringList({QStringLiteral("photo.png"), QStringLiteral("plan.txt")}));
    EXPECT_EQ(serverFiles(QStringLiteral("Shared\\")), QStringList({QStringLiteral("order.txt")}));
    // Loading, viewing and selecting reported nothing; the deletion reported once.
    EXPECT_EQ(m_changes, 1);
}

TEST_F(FilesFrame, UploadGoesToTheDefaultFolderAndAnExistingNameAsks)
{
    m_frame->AddFolder(QStringLiteral("Docs\\7\\"), true, clWindow, 7);
    m_frame->LoadData();
    m_chosen = {localFile(QStringLiteral("a.txt"), "first")};
    m_frame->btnAddFileClick();
    EXPECT_EQ(m_dialogTitles, QStringList({QStringLiteral("Выберите файл")}));
    EXPECT_EQ(items(), QStringList({QStringLiteral("a.txt")}));
    // With a default folder the file goes up at once, so its entry is not pending.
    EXPECT_EQ(m_frame->Pending(), QStringList({QString()}));
    EXPECT_EQ(serverFiles(QStringLiteral("Docs\\7\\")), QStringList({QStringLiteral("a.txt")}));
    EXPECT_EQ(m_changes, 1);

    // The same name again, answered Нет: nothing changes.
    m_chosen = {localFile(QStringLiteral("a.txt"), "second")};
    // Answers are queued before the call, because the question is asked and answered inside
    // UploadFiles().
    m_dialogs.addAnswer(false);
    m_frame->UploadFiles();
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0),
              QStringLiteral("Файл \"a.txt\" существует на сервере. Перезаписать?"));
    // Still the count from the first upload: a refused overwrite is no change.
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(items(), QStringList({QStringLiteral("a.txt")}));
    QString stored;
    {
        TMemoryStream s;
        dm().DownloadFileToStream(QStringLiteral("Docs\\7\\a.txt"), s);
        QByteArray b(int(s.Size()), Qt::Uninitialized);
        // The stream has to be rewound before reading, since the download wrote into it.
        s.SetPosition(0);
        s.ReadBuffer(b.data(), b.size());
        stored = QString::fromUtf8(b);
    }
    // Read back from the server, because the list looks the same whichever content was kept.
    EXPECT_EQ(stored, QStringLiteral("first"));

    // Да replaces it in place.
    m_chosen = {localFile(QStringLiteral("a.txt"), "third")};
    m_dialogs.addAnswer(true);
    m_frame->UploadFiles();
    // An overwrite counts as a change, though the list still has one row and no second "a.txt".
    EXPECT_EQ(m_changes, 2);
    EXPECT_EQ(items(), QStringList({QStringLiteral("a.txt")}));
}

TEST_F(FilesFrame, FilesChosenWithoutDefaultFolderWaitForUploadPending)
{
    const QString first = localFile(QStringLiteral("one.txt"), "1");
    const QString second = localFile(QStringLiteral("two.txt"), "2");
    // Two paths in one answer, as when a user marks two files in the same dialog.
    m_chosen = {first + u'\n' + second};
    m_frame->UploadFiles();
    ASSERT_EQ(items(), QStringList({QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    // A pending entry is the local folder with native separators and a closing one, so that folder
    // plus item name gives the path to upload later.
    const QString folder = QDir::toNativeSeparators(m_local.path()) + QDir::separator();
    EXPECT_EQ(m_frame->Pending(), QStringList({folder, folder}));
    // Until it is uploaded an item belongs to no server folder, and its link bit is clear.
    EXPECT_EQ(m_frame->FolderOf(0), QString());
    EXPECT_EQ(m_frame->ItemOptions(0) & 256, 0);
    // Two files, but one action and so one notification.
    EXPECT_EQ(m_changes, 1);

    // A pending item goes from the list only.
    select(0);
    m_frame->DeleteSelected(false);
    EXPECT_EQ(items(), QStringList({QStringLiteral("two.txt")}));
    EXPECT_EQ(m_frame->Pending(), QStringList({folder}));
    EXPECT_TRUE(QFile::exists(first));

    // Nothing reaches the store until the record has its folder.
    m_frame->UploadPending();
    m_frame->AddFolder(QStringLiteral("Docs\\9\\"), true, clWindow, 7);
    EXPECT_TRUE(serverFiles(QStringLiteral("Docs\\9\\")).isEmpty());
    m_frame->UploadPending();
    EXPECT_EQ(serverFiles(QStringLiteral("Docs\\9\\")), QStringList({QStringLiteral("two.txt")}));

    // Reloading without Clear starts the pending list anew with the items.
    m_frame->LoadData();
    EXPECT_EQ(items(), QStringList({QStringLiteral("two.txt")}));
    EXPECT_EQ(m_frame->Pending(), QStringList({QString()}));
    EXPECT_EQ(m_frame->FolderOf(0), QStringLiteral("Docs\\9\\"));
}

TEST_F(FilesFrame, FailedUploadListsNothing)
{
    // The path climbs out of the server's file area, so the upload is refused. That gives the test
    // a reliable failure without breaking the connection.
    m_frame->AddFolder(QStringLiteral("..\\..\\outside\\"), true, clWindow, 7);
    m_chosen = {localFile(QStringLiteral("x.txt"), "x")};
    m_frame->UploadFiles();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(m_changes, 0);
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    // Only the start is compared; what follows the line break is left open.
    EXPECT_TRUE(m_dialogs.calls().last().texts.value(0).startsWith(
        QStringLiteral("Невозможно сохранить файл \"x.txt\".\r\n")));
}

TEST_F(FilesFrame, LinkIsStoredInTheDefaultFolder)
{
    m_frame->SetOptions(6 | 8);
    // isHidden() and not isVisible(): the frame has not been shown yet, and a child of a hidden
    // parent is never visible.
    EXPECT_FALSE(m_frame->AppendMode->isHidden());
    // Index 1 makes the add button ask for a link instead of a file.
    m_frame->AppendMode->setCurrentIndex(1);
    // The answer is ready from the start, so an empty m_inputs further down proves that the prompt
    // was not opened at all.
    m_link = {QStringLiteral("Портал"), QStringLiteral("https://portal.example/")};
    m_frame->show();
    // A record not saved yet has no folder for the link: the user is told so, nothing is asked.
    QTest::mouseClick(m_frame->btnAddFile, Qt::LeftButton);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(m_inputs.isEmpty());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Ссылку можно добавить только после сохранения записи"));
    EXPECT_EQ(m_changes, 0);

    m_frame->AddFolder(QStringLiteral("Docs\\3\\"), true, clWindow, 7);
    m_frame->AppendMode->setCurrentIndex(1);
    QTest::mouseClick(m_frame->btnAddFile, Qt::LeftButton);
    EXPECT_EQ(m_inputs.last(), QStringLiteral("Добавление ссылки на ресурс|Ресурс|Размещение"));
    EXPECT_EQ(items(), QStringList({QStringLiteral("Портал")}));
    // Folder index 0 plus the link bit 256.
    EXPECT_EQ(m_frame->ItemValue(0), 256);
    // The link is stored as a file named after it, with ".$link" appended; the list shows only
    // "Портал".
    EXPECT_EQ(serverFiles(QStringLiteral("Docs\\3\\")), QStringList({QStringLiteral("Портал.$link")}));
    EXPECT_EQ(m_changes, 1);
    m_frame->ViewFile();
    EXPECT_EQ(m_opened, QStringList({QStringLiteral("https://portal.example/")}));
}

TEST_F(FilesFrame, AFailedRemovalAmongSeveralStillReportsTheEarlierOnes)
{
    const QString folder = QStringLiteral("Docs\\5\\");
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        putOnServer(folder, QString::fromLatin1(name), "x");
    m_frame->AddFolder(folder, true, clWindow, 7);
    m_frame->LoadData();
    ASSERT_EQ(items(), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    // Someone else put a folder in the first file's place meanwhile: its
    // removal is refused, after c and b went.
    dm().qdmConnection()->RemoveFile(folder + QStringLiteral("a.txt"));
    putOnServer(folder + QStringLiteral("a.txt\\"), QStringLiteral("inner.txt"), "y");
    ASSERT_EQ(serverFiles(folder + QStringLiteral("a.txt\\")), QStringList({QStringLiteral("inner.txt")}));
    m_frame->show();
    m_frame->lbFiles->selectAll();
    // selectAll() is not a click, so the handler is called directly to bring the buttons in line
    // with the new selection.
    m_frame->lbFilesClick();
    ASSERT_TRUE(m_frame->btnDeleteFile->isEnabled());
    m_dialogs.addAnswer(true);
    QTest::mouseClick(m_frame->btnDeleteFile, Qt::LeftButton);
    // The listing names files only: the folder "a.txt" is still there, as the next check shows,
    // but does not appear here.
    EXPECT_EQ(serverFiles(folder), QStringList());
    EXPECT_EQ(serverFiles(folder + QStringLiteral("a.txt\\")), QStringList({QStringLiteral("inner.txt")}));
    // The rows of c and b are gone although the action ended in an error, and that change is
    // reported once. The row whose removal failed stays, so the list does not claim a deletion
    // that did not happen.
    EXPECT_EQ(items(), QStringList({QStringLiteral("a.txt")}));
    EXPECT_EQ(m_changes, 1);
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
}

TEST_F(FilesFrame, ClearForgetsFoldersAndAddFolderTakesNewOptions)
{
    putOnServer(QStringLiteral("Docs\\1\\"), QStringLiteral("a.txt"), "a");
    m_frame->AddFolder(QStringLiteral("Docs\\1\\"), true, clWindow, 7);
    m_frame->LoadData();
    m_frame->Clear();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(m_frame->Folders().isEmpty());
    // -1 stands for no default folder; the index must not go on pointing into the emptied list.
    EXPECT_EQ(m_frame->DefaultFolderIndex(), -1);
    // The same folder again with mask 6. If Clear() had kept the old entry, the options below
    // would still be 7 and deletion would be allowed.
    m_frame->AddFolder(QStringLiteral("Docs\\1\\"), false, clWindow, 6);
    m_frame->LoadData();
    select(0);
    EXPECT_EQ(m_frame->ItemOptions(0), 6);
    EXPECT_FALSE(m_frame->btnDeleteFile->isEnabled());

    // Read-only mode disables adding, and leaving it enables the button again.
    m_frame->SetReadOnly(true);
    EXPECT_FALSE(m_frame->btnAddFile->isEnabled());
    m_frame->SetReadOnly(false);
    EXPECT_TRUE(m_frame->btnAddFile->isEnabled());
}

TEST_F(FilesFrame, CompactAndWideLayoutsPlaceTheButtons)
{
    m_frame->resize(700, 520);
    m_frame->show();
    QCoreApplication::processEvents();
    m_frame->SetCompactLayout(true);
    // Lets the pending resize and layout events run; the positions read below would otherwise be
    // those of the old layout.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->DocSplitter->orientation(), Qt::Vertical);
    // The compact layout puts the buttons in one column 104 wide at the right edge of pnlDoc. The
    // controls follow at steps of 30: y = 4, 34, 64, 94, 124.
    EXPECT_EQ(m_frame->ButtonPanel->width(), 104);
    EXPECT_EQ(m_frame->ButtonPanel->x() + 104, m_frame->pnlDoc->width());
    EXPECT_EQ(m_frame->btnAddFile->pos(), QPoint(4, 4));
    EXPECT_EQ(m_frame->AppendMode->pos(), QPoint(4, 34));
    EXPECT_EQ(m_frame->btnDeleteFile->pos(), QPoint(4, 64));
    EXPECT_EQ(m_frame->btnGetFile->pos(), QPoint(4, 94));
    EXPECT_EQ(m_frame->btnViewFile->pos(), QPoint(4, 124));
    // pnlDoc comes second in the vertical splitter, so it lies at the bottom; the wide layout
    // moves it to index 0, on the left.
    EXPECT_EQ(m_frame->DocSplitter->indexOf(m_frame->pnlDoc), 1);
    EXPECT_EQ(m_frame->pnlDoc->height(), 300);

    m_frame->SetCompactLayout(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->DocSplitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(m_frame->pnlDoc->width(), 420);
    EXPECT_EQ(m_frame->DocSplitter->indexOf(m_frame->pnlDoc), 0);
    // The wide layout uses a strip 66 high along the bottom with two rows, at y = 4 and 34. Adding
    // and deleting stand on the left, fetching and viewing on the right.
    EXPECT_EQ(m_frame->ButtonPanel->height(), 66);
    EXPECT_EQ(m_frame->ButtonPanel->y() + 66, m_frame->pnlDoc->height());
    EXPECT_EQ(m_frame->btnAddFile->pos(), QPoint(4, 4));
    // The mode box follows the add button with a gap of 4, so its x depends on that button's
    // actual width.
    EXPECT_EQ(m_frame->AppendMode->pos(), QPoint(4 + m_frame->btnAddFile->width() + 4, 6));
    EXPECT_EQ(m_frame->btnDeleteFile->pos(), QPoint(4, 34));
    const int right = m_frame->ButtonPanel->width() - 4;
    // QRect::right() is left + width - 1, so 1 is added to get the true edge, which should lie 4
    // pixels inside the panel.
    EXPECT_EQ(m_frame->btnGetFile->geometry().right() + 1, right);
    EXPECT_EQ(m_frame->btnGetFile->y(), 4);
    EXPECT_EQ(m_frame->btnViewFile->geometry().right() + 1, right);
    EXPECT_EQ(m_frame->btnViewFile->y(), 34);
}

} // namespace
} // namespace xp::ds::testing
