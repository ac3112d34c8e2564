// The electronic methodical room on the demo institution through the real
// data service: the levels and images of the entries, the division list, the
// lazy folder tree, the store check with its purge, deletions, the folder
// order, and saving and viewing through the dialog and opener seams.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "Streams.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "xpMethodicalDirectoryEditFormUnit.h"
#include "xpMethodicalRoomFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>

// Exercises TxpMethodicalRoomForm on a division 0 whose entries are replaced by known rows, and
// checks the outcome in the tree and list nodes, in the tables and in the file store. full() sets
// the access level, open() shows a form, click() picks a top folder and fills the list, and
// focusEntry() picks an entry there before a button is checked or clicked. Full control also makes
// the form drop entries with no store file, so cases upload a file for any file or link they want
// to keep. Answers and modal steps must be queued before the click that needs them.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

// The institution-wide space (division 0) of the cases: the demo's own
// entries there are removed, so that the tree holds only these.
// 9001 owner folder, 9002 all-staff folder, 9003 full row, 9004 read row,
// 9005 none; 9006 under 9001 with a subfolder 9007.
const char *const kRoomSql = R"SQL(
DELETE FROM methodical_room WHERE idfaculty = 0;
INSERT INTO methodical_room (mrid, mr_name, mid, idfaculty, mr_parent, mr_isfile, access_students, access_teachers, sort_order) VALUES
  (9001, 'Владельца', 4242, 0, 0, 0, 0, 0, 1),
  (9002, 'Для всех', 1, 0, 0, 0, 0, 1, 2),
  (9003, 'Полный доступ', 1, 0, 0, 0, 0, 0, 3),
  (9004, 'Чтение', 1, 0, 0, 0, 0, 0, 4),
  (9005, 'Закрытая', 1, 0, 0, 0, 0, 0, 5),
  (9006, 'Вложенная', 1, 0, 9001, 0, 0, 0, 1),
  (9007, 'Глубже', 1, 0, 9006, 0, 0, 0, 1),
  (9011, 'Файл владельца.txt', 4242, 0, 9005, 1, 0, 0, 1),
  (9012, 'Файл для всех.txt', 1, 0, 9005, 1, 0, 1, 2),
  (9013, 'Ссылка с правом.url', 1, 0, 9005, 2, 0, 0, 3),
  (9014, 'Закрытый файл.txt', 1, 0, 9005, 1, 0, 0, 4);
INSERT INTO methodical_access (mrid, access_id, mid) VALUES (9003, 2, 4242), (9004, 1, 4242), (9013, 1, 4242), (9005, 1, 77);
)SQL";

// Forms are local to the cases, so they are gone before TearDown resets the user, the access
// service and the dialog seams.
class MethodicalRoom : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
        const QString error = db().errorOf(QString::fromUtf8(kRoomSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_mid = xpApp().GetUserInfo()->Mid;
        // kRoomSql names 4242 as the owner of 9001 and 9011 and as the holder of three access
        // records, so the expected levels hold for this user id only.
        xpApp().GetUserInfo()->Mid = 4242;
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // Some of these files are removed by the cases themselves, so the list can name files that
        // no longer exist.
        for (const QString &f : m_files)
            dm().qdmConnection()->RemoveFile(f);
        xp::setFileDialogRunner(nullptr);
        xp::setDocumentOpener(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Sets the level of the one right the room depends on, overriding the "Чтение" that m_access
    // gives by default. Cases call it before open().
    void full(bool On) { m_access.Levels.insert(QStringLiteral("Методический кабинет"), On ? QStringLiteral("Полный") : QStringLiteral("Чтение")); }
    void upload(qint32 Id, const QString &Name, const QByteArray &Bytes)
    {
        // The folder comes from the form's own EntryFolder, so the file lies exactly where the
        // store check will look for it.
        const QString path = TxpMethodicalRoomForm::EntryFolder(Id) + Name;
        TMemoryStream s(Bytes);
        dm().qdmConnection()->UploadStream(s, path, false);
        m_files << path;
    }
    std::unique_ptr<TxpMethodicalRoomForm> open()
    {
        auto f = std::make_unique<TxpMethodicalRoomForm>();
        f->show();
        QApplication::processEvents();
        return f;
    }
    // The nodes of a view as "name level image", children indented.
    static QStringList nodes(TVirtualStringTree *View, PVirtualNode Parent = nullptr, int Depth = 0)
    {
        // Only nodes already in the view are walked and nothing is expanded, so folders not yet
        // loaded show their placeholder. A node with Id 0 prints as "*": "  * 0 -1" is a
        // placeholder one step down, with level 0 and image -1.
        QStringList out;
        for (PVirtualNode n : View->Children(Parent)) {
            const TMethodicalRoomNode *d = TxpMethodicalRoomForm::NodeData(n);
            out << QStringLiteral("%1%2 %3 %4").arg(QString(Depth * 2, u' '), d->Id == 0 ? QStringLiteral("*") : d->Name)
                       .arg(d->Level)
                       .arg(d->ImageIndex);
            out << nodes(View, n, Depth + 1);
        }
        return out;
    }
    // Searches the top level only and returns null when the folder is not there, which
    // DeletingAskesRefusesAndRemovesTheStoreFileFirst uses to see that a folder has gone.
    static PVirtualNode top(TxpMethodicalRoomForm &F, qint32 Id)
    {
        for (PVirtualNode n : F.Tree->Children(nullptr))
            if (TxpMethodicalRoomForm::NodeData(n)->Id == Id)
                return n;
        return nullptr;
    }
    void click(TxpMethodicalRoomForm &F, qint32 Folder)
    {
        PVirtualNode n = top(F, Folder);
        // A failed ASSERT leaves only this helper. The case is marked as failed but runs on with
        // the previous folder still current.
        ASSERT_TRUE(n);
        F.Tree->SetFocusedNode(n);
        // Setting the focus alone does not stand for a click. TreeClick makes the folder current
        // and fills the list.
        F.TreeClick();
    }
    // An id that is not listed leaves the focus where it was, and ListClick then runs for that
    // earlier entry.
    static void focusEntry(TxpMethodicalRoomForm &F, qint32 Id)
    {
        for (PVirtualNode n : F.List->Children(nullptr))
            if (TxpMethodicalRoomForm::NodeData(n)->Id == Id)
                F.List->SetFocusedNode(n);
        F.ListClick();
    }
    // Collects from the start of the case, so the expected number grows with each warning and is
    // not counted from the last action.
    QStringList warnings() const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning"))
                out << c.texts.value(0);
        return out;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Чтение")};
    xp::TModuleRegistry m_registry;
    QStringList m_files;
    qint32 m_mid = 0;
    QTemporaryDir m_dir;
};

TEST_F(MethodicalRoom, LevelsDecideImagesNotWhatIsListed)
{
    // Gives 9011 alone a file in the store, which makes it the one entry of folder 9005 to survive
    // the pass with full control.
    upload(9011, QStringLiteral("Файл владельца.txt"), "x");
    // The pass without the flag has to come first: the other one deletes rows whose files are
    // missing, and those are the rows the first pass lists.
    for (const bool withFlag : {false, true}) {
        full(withFlag);
        auto f = open();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Электронный методический кабинет"));
        ASSERT_EQ(f->edtFaculty->itemText(0), QStringLiteral("Все"));
        EXPECT_EQ(f->SelectedDivision(), 0);
        // The tree: the owner's folder 2, all staff 1, a full row 2, a read
        // row 1, nothing 0; a folder with subfolders has a placeholder.
        const QStringList expected = withFlag ? QStringList{QStringLiteral("Владельца 2 1"), QStringLiteral("  * 0 -1"),
                                                            QStringLiteral("Для всех 2 1"), QStringLiteral("Полный доступ 2 1"),
                                                            QStringLiteral("Чтение 2 1"), QStringLiteral("Закрытая 2 1")}
                                              : QStringList{QStringLiteral("Владельца 2 1"), QStringLiteral("  * 0 -1"),
                                                            QStringLiteral("Для всех 1 3"), QStringLiteral("Полный доступ 2 1"),
                                                            QStringLiteral("Чтение 1 3"), QStringLiteral("Закрытая 0 3")};
        // With the flag all folders have level 2. Without it 9005 stays at 0 although it has an
        // access record, because that record belongs to user 77. Folders at level 2 show image 1,
        // the lower ones image 3.
        EXPECT_EQ(nodes(f->Tree), expected) << withFlag;
        click(*f, 9005);
        // Every entry is listed; the store check runs only on full control
        // (the other files have no store file and still stay).
        const QStringList listed = withFlag ? QStringList{QStringLiteral("Файл владельца.txt 2 0")}
                                            : QStringList{QStringLiteral("Файл владельца.txt 2 0"), QStringLiteral("Файл для всех.txt 1 2"),
                                                          QStringLiteral("Закрытый файл.txt 0 2"), QStringLiteral("Ссылка с правом.url 1 2")};
        // Files stand before links: 9014 with sort order 4 comes ahead of the link 9013 with sort
        // order 3.
        EXPECT_EQ(nodes(f->List), listed)
            << withFlag;
        if (!withFlag) {
            // A level-0 entry: nothing to view, save, edit or delete.
            focusEntry(*f, 9014);
            EXPECT_FALSE(f->btnViewFile->isEnabled());
            EXPECT_FALSE(f->btnSaveFile->isEnabled());
            EXPECT_FALSE(f->btnPropertyList->isEnabled());
            EXPECT_FALSE(f->btnDeleteList->isEnabled());
            EXPECT_FALSE(f->btnAddFile->isEnabled());
            EXPECT_FALSE(f->btnCreateFolderTree->isEnabled());
            // At level 1 a link can be viewed but not saved, while the file 9012 at the same level
            // can be saved as well.
            focusEntry(*f, 9013);
            EXPECT_TRUE(f->btnViewFile->isEnabled());
            EXPECT_FALSE(f->btnSaveFile->isEnabled());
            EXPECT_FALSE(f->mnuSaveFile->isEnabled());
            focusEntry(*f, 9012);
            EXPECT_TRUE(f->btnSaveFile->isEnabled());
            EXPECT_TRUE(f->mnuSaveFile->isEnabled());
            EXPECT_FALSE(f->btnDeleteList->isEnabled());
            // Level 2 comes from owning the file here, and it is what enables deleting and editing
            // without the full right.
            focusEntry(*f, 9011);
            EXPECT_TRUE(f->btnDeleteList->isEnabled());
            EXPECT_TRUE(f->btnPropertyList->isEnabled());
        }
    }
    // The user's missing files went with the full-rights pass only.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mrid::text, ',' ORDER BY mrid) FROM methodical_room WHERE mr_parent = 9005")),
              QStringLiteral("9011"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_access WHERE mrid = 9013")), QStringLiteral("1"));
}

TEST_F(MethodicalRoom, TheDivisionListFollowsTheFlagAndThePosts)
{
    full(true);
    QString sql;
    // The expected list is built by the same function that makes division queries, limited to
    // active divisions that have allow_umk set.
    DivisionTreeListSQL(sql, 0, QStringLiteral(" and d.active and d.allow_umk "));
    // The last character is cut off so that the statement can stand as a subquery. Names are
    // joined in the order the subquery delivers them, so the comparison below covers the order
    // too.
    const QString all = scalar(QStringLiteral("SELECT string_agg(name, '|') FROM (") + sql.trimmed().chopped(1) + QStringLiteral(") t"));
    auto f = open();
    QStringList items;
    for (int i = 0; i < f->edtFaculty->count(); ++i)
        items << f->edtFaculty->itemText(i);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(items, QStringList{QStringLiteral("Все")} + all.split(u'|'));
    // Without the flag: the divisions of the user's posts only.
    full(false);
    const QString admin = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'admin'"));
    // Switches from 4242 to the admin account, whose posts supply the divisions for the second
    // form. TearDown puts back the id saved in SetUp.
    xpApp().GetUserInfo()->Mid = admin.toInt();
    // DISTINCT matters because a person may hold several posts in one division, which must appear
    // in the list once.
    const QString own = scalar(QStringLiteral("SELECT count(DISTINCT d.id) FROM vw_divisions d WHERE d.active AND d.allow_umk AND d.id IN "
                                              "(SELECT depid FROM vw_personnel WHERE mid = %1)")
                                   .arg(admin));
    auto g = open();
    // The extra item is "Все", which is present without the flag too.
    EXPECT_EQ(g->edtFaculty->count(), own.toInt() + 1);
    // The list must be strictly shorter. Otherwise the count above would also pass if the posts
    // had no effect.
    EXPECT_LT(g->edtFaculty->count(), f->edtFaculty->count());
    // The tactics cathedra's space: its own folders in their order.
    for (int i = 0; i < f->edtFaculty->count(); ++i)
        if (GetComboKeyAt(f->edtFaculty, i, -1) == 536870913)
            f->edtFaculty->setCurrentIndex(i);
    // Stops the case if the loop found no such division, since the selection would then still be
    // on another one.
    ASSERT_EQ(f->SelectedDivision(), 536870913);
    // No handler is called here, so changing the combo box index is enough to reload the tree.
    EXPECT_EQ(nodes(f->Tree), (QStringList{QStringLiteral("Методические материалы кафедры 2 1"), QStringLiteral("  * 0 -1"),
                                           QStringLiteral("Контрольные задания 2 1")}));
}

TEST_F(MethodicalRoom, SubfoldersLoadOnTheFirstExpansion)
{
    full(false);
    auto f = open();
    PVirtualNode owner = top(*f, 9001);
    ASSERT_TRUE(owner);
    // Expanding replaces the placeholder with the real subfolders, read at this moment.
    f->Tree->SetExpanded(owner, true);
    // "Вложенная" has level 0 inside a folder of level 2: owning 9001 gives no right to 9006,
    // which belongs to user 1.
    EXPECT_EQ(nodes(f->Tree, owner), (QStringList{QStringLiteral("Вложенная 0 3"), QStringLiteral("  * 0 -1")}));
    // Fetched after the expansion, because before it the first child was the placeholder node.
    PVirtualNode inner = f->Tree->GetFirstChild(owner);
    f->Tree->SetExpanded(inner, true);
    // 9007 has no subfolders, so it gets no placeholder below it.
    EXPECT_EQ(nodes(f->Tree, inner), QStringList{QStringLiteral("Глубже 0 3")});
    EXPECT_TRUE(f->Tree->Expanded(inner));
}

TEST_F(MethodicalRoom, AMissingStoreFileIsPurgedOnlyAfterARealListing)
{
    full(true);
    // The listing itself: an absent folder answers, no service does not.
    TStringList files;
    // A folder that does not exist counts as answered with an empty list, so an entry whose folder
    // is gone may be purged.
    EXPECT_TRUE(dm().qdmConnection()->TryGetDirectoryListing(QStringLiteral("MethodicalFiles\\987654\\"), files));
    EXPECT_EQ(files.Count(), 0);
    // With NewService off the listing reports failure. This imitates a store that cannot be asked,
    // from which nothing may be concluded about missing files.
    dm().qdmConnection()->NewService = false;
    EXPECT_FALSE(dm().qdmConnection()->TryGetDirectoryListing(QStringLiteral("MethodicalFiles\\987654\\"), files));
    dm().qdmConnection()->NewService = true;

    // Stored in capitals while the row has mixed case. The list goes on to show the name from the
    // row.
    upload(9012, QStringLiteral("ФАЙЛ ДЛЯ ВСЕХ.TXT"), "x");
    auto f = open();
    click(*f, 9005);
    // Letter case does not matter; the missing file and link go, with their
    // rows only.
    EXPECT_EQ(nodes(f->List), QStringList{QStringLiteral("Файл для всех.txt 2 0")});
    // 9011 goes too, although the current user owns it: in this case it has no store file, and
    // ownership does not spare it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mrid::text, ',' ORDER BY mrid) FROM methodical_room WHERE mr_parent = 9005")),
              QStringLiteral("9012"));
    // Purging leaves the access records in place, unlike the delete button, which removes them
    // together with the entry.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_access WHERE mrid = 9013")), QStringLiteral("1"));
    // The queue is already empty, so the purge was finished within the click and leaves nothing
    // for later.
    EXPECT_EQ(f->PurgeQueue->Count(), 0);

    // An unanswered listing is told apart from an empty folder.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO methodical_room (mrid, mr_name, mid, idfaculty, mr_parent, mr_isfile) "
                                            "VALUES (9021, 'Без ответа.txt', 1, 0, 9005, 1);"))
                    .isEmpty());
    dm().qdmConnection()->NewService = false;
    // Starts as true, so that the false checked below must have been written by the call.
    bool answered = true;
    // The result is false both for a missing file and for a store that gave no answer. Only the
    // third argument tells the two apart, so a deletion must not rest on the result alone.
    EXPECT_FALSE(f->StoredFileExists(TxpMethodicalRoomForm::EntryFolder(9021), QStringLiteral("Без ответа.txt"), &answered));
    EXPECT_FALSE(answered);
    // Switched back on before TearDown, which removes files over the same connection.
    dm().qdmConnection()->NewService = true;
}

TEST_F(MethodicalRoom, DeletingAskesRefusesAndRemovesTheStoreFileFirst)
{
    full(true);
    // Without this file the entry would be purged as soon as folder 9002 is clicked, and the
    // delete button would have nothing to act on.
    upload(9031, QStringLiteral("Удаляемый.txt"), "x");
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO methodical_room (mrid, mr_name, mid, idfaculty, mr_parent, mr_isfile, sort_order) "
                                            "VALUES (9031, 'Удаляемый.txt', 1, 0, 9002, 1, 1), (9032, 'Пустая', 1, 0, 9002, 0, 2);"
                                            "INSERT INTO methodical_access (mrid, access_id, mid) VALUES (9031, 1, 5);"))
                    .isEmpty());
    auto f = open();
    click(*f, 9002);
    // Both new entries are listed. The store check passes over 9032, since a folder has no file of
    // its own.
    ASSERT_EQ(f->List->ChildCount(nullptr), 2);
    // Нет stops; Да removes the store file and both kinds of rows.
    focusEntry(*f, 9031);
    m_dialogs.addAnswer(false);
    f->btnDeleteList->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_room WHERE mrid = 9031")), QStringLiteral("1"));
    // The entry is still focused after the refusal, so the second click asks about the same file
    // again.
    m_dialogs.addAnswer(true);
    f->btnDeleteList->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_room WHERE mrid = 9031")), QStringLiteral("0"));
    // The record of user 5 was added to show that deleting an entry takes along other people's
    // rights to it as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_access WHERE mrid = 9031")), QStringLiteral("0"));
    TStringList listed;
    dm().qdmConnection()->GetDirectoryListing(TxpMethodicalRoomForm::EntryFolder(9031), listed);
    EXPECT_EQ(listed.Count(), 0);
    EXPECT_EQ(nodes(f->List), QStringList{QStringLiteral("Пустая 2 1")});

    // The tree's delete asks the server: the pane shows the empty folder
    // 9003 while the current tree folder 9001 still has a subfolder.
    click(*f, 9003);
    ASSERT_EQ(f->List->ChildCount(nullptr), 0);
    PVirtualNode owner = top(*f, 9001);
    // The focus moves without TreeClick, so the list goes on showing the empty 9003. A check that
    // looked at the list would wrongly let 9001 be deleted.
    f->Tree->SetFocusedNode(owner);
    f->UpdateButtons();
    ASSERT_TRUE(f->btnDeleteTree->isEnabled());
    f->btnDeleteTree->click();
    // No answer was queued for this click: a folder with contents is refused by a warning before
    // any question is asked.
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Папку невозможно удалить, так как у нее есть вложения.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_room WHERE mrid = 9001")), QStringLiteral("1"));
    // A folder with entries is refused from the pane too.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE methodical_room SET mr_parent = 9032 WHERE mrid = 9012;")).isEmpty());
    click(*f, 9002);
    focusEntry(*f, 9032);
    f->btnDeleteList->click();
    // Two in all, as warnings() still includes the one about the tree folder.
    EXPECT_EQ(warnings().size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_room WHERE mrid = 9032")), QStringLiteral("1"));
    // An empty top folder goes after the question; the first folder becomes current.
    m_dialogs.addAnswer(true);
    // 9004 has neither subfolders nor entries, so this deletion goes as far as the question, which
    // the queued answer confirms.
    f->Tree->SetFocusedNode(top(*f, 9004));
    f->UpdateButtons();
    f->btnDeleteTree->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_room WHERE mrid = 9004")), QStringLiteral("0"));
    EXPECT_FALSE(top(*f, 9004));
    EXPECT_EQ(f->Tree->FocusedNode(), f->Tree->GetFirst());
}

TEST_F(MethodicalRoom, FoldersMoveAndTheSiblingsAreRenumbered)
{
    full(true);
    auto f = open();
    f->Tree->SetFocusedNode(top(*f, 9001));
    // Called after the focus is set from code, so that the enabled states checked next are those
    // of the newly focused folder.
    f->UpdateButtons();
    EXPECT_FALSE(f->btnUp->isEnabled());
    EXPECT_TRUE(f->btnDown->isEnabled());
    f->Tree->SetFocusedNode(top(*f, 9005));
    f->UpdateButtons();
    EXPECT_TRUE(f->btnUp->isEnabled());
    EXPECT_FALSE(f->btnDown->isEnabled());
    // Starting from 9001, 9002, 9003, 9004, 9005, this puts 9005 before 9004. Moving 9001 down
    // then puts it behind 9002, which gives 9002, 9001, 9003, 9005, 9004.
    f->btnUp->click();
    f->Tree->SetFocusedNode(top(*f, 9001));
    f->btnDown->click();
    const QString order = QStringLiteral("SELECT string_agg(mrid || ':' || sort_order, ',' ORDER BY sort_order) FROM methodical_room "
                                         "WHERE idfaculty = 0 AND mr_parent = 0");
    // All siblings are numbered anew from 0, not just the two that changed places: 9003 kept its
    // position but went from 3 to 2.
    EXPECT_EQ(scalar(order), QStringLiteral("9002:0,9001:1,9003:2,9005:3,9004:4"));
    // Without the flag no folder moves.
    full(false);
    auto g = open();
    // 9001 is now second of five and could go either way, so both buttons are disabled for want of
    // the right and not because of its position.
    g->Tree->SetFocusedNode(top(*g, 9001));
    g->UpdateButtons();
    EXPECT_FALSE(g->btnUp->isEnabled());
    EXPECT_FALSE(g->btnDown->isEnabled());
}

TEST_F(MethodicalRoom, SaveAndViewGoThroughTheSeams)
{
    full(true);
    // Both files must be in the store before the folder is clicked, or the check under full
    // control would drop their rows.
    upload(9012, QStringLiteral("Файл для всех.txt"), "содержимое");
    // A link file has several lines, and the address is on the second. Viewing must pass on that
    // line alone, without the label before it or the line after it.
    upload(9013, QStringLiteral("Ссылка с правом.url"), "$link: \r\nhttps://example.org/metod\r\nadmin@pc\r\n");
    auto f = open();
    click(*f, 9005);
    QStringList opened;
    // Stands in for the system's opener: it records what would be opened and reports success.
    xp::setDocumentOpener([&opened](const QString &Path) {
        opened << Path;
        return true;
    });
    const QString target = m_dir.filePath(QStringLiteral("copy.txt"));
    QString proposed;
    // Answers the save dialog with a fixed path and keeps its title and the proposed name, cut to
    // the part after the last slash.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        proposed = d.windowTitle() + u'|' + d.selectedFiles().value(0).section(u'/', -1);
        return target;
    });
    focusEntry(*f, 9012);
    f->btnSaveFile->click();
    EXPECT_EQ(proposed, QStringLiteral("Сохранить файл|Файл для всех.txt"));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copy.readAll()), QStringLiteral("содержимое"));
    f->btnViewFile->click();
    ASSERT_EQ(opened.size(), 1);
    // Only the end of the path is compared. The folder the form puts its local copy in is left
    // open.
    EXPECT_TRUE(opened.at(0).endsWith(QStringLiteral("/Файл для всех.txt"))) << opened.at(0).toStdString();
    focusEntry(*f, 9013);
    f->ListDblClick();
    // For a link the opener gets the address itself and not the path of a local copy. value()
    // gives an empty string if nothing was opened, so the check fails without an index error.
    EXPECT_EQ(opened.value(1), QStringLiteral("https://example.org/metod"));
    EXPECT_TRUE(warnings().isEmpty());
    // A store file gone meanwhile: the reading warnings, nothing opened.
    dm().qdmConnection()->RemoveFile(TxpMethodicalRoomForm::EntryFolder(9013) + QStringLiteral("Ссылка с правом.url"));
    f->btnViewFile->click();
    dm().qdmConnection()->RemoveFile(TxpMethodicalRoomForm::EntryFolder(9012) + QStringLiteral("Файл для всех.txt"));
    focusEntry(*f, 9012);
    f->btnSaveFile->click();
    // The two texts differ by the final full stop: viewing gives the one without it, saving the
    // one with it.
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Ошибка чтения файла"), QStringLiteral("Ошибка чтения файла.")}));
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(MethodicalRoom, EscapeClosesAndTheCommandOpensTheRoom)
{
    // The module registers the form under its class name, and a command finds it by that name.
    ASSERT_TRUE(m_registry.FindForm(QStringLiteral("TxpMethodicalRoomForm")));
    auto f = open();
    ASSERT_TRUE(f->isVisible());
    // It fits a workstation's screen with every caption whole.
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    EXPECT_EQ(xp::testing::layoutOffences(f.get()), QStringList());
    // Escape with Shift must leave the form open. sendEvent delivers at once, so visibility can be
    // checked right after it.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QApplication::sendEvent(f.get(), &shifted);
    EXPECT_TRUE(f->isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.get(), &esc);
    EXPECT_FALSE(f->isVisible());
}

} // namespace

namespace {

TEST_F(MethodicalRoom, NewEntriesComeFromTheEntryFormIntoTheSelectedDivision)
{
    full(true);
    auto f = open();
    ASSERT_EQ(f->SelectedDivision(), 0);
    // A top folder made under "Все": division 0, after its siblings, current.
    {
        // The steps are set up before the click, because the click opens a modal form and returns
        // only when that form has closed.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *entry = qobject_cast<TxpMethodicalDirectoryEditForm *>(w);
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->lblName->text(), QStringLiteral("Название папки"));
            entry->edtFolderName->setText(QStringLiteral("Новая папка"));
            entry->MarkModified();
            entry->SaveButtonClick();
        });
        f->btnCreateFolderTree->click();
        // Zero steps left means that the entry form really appeared and the step was run. Without
        // this check, a click that opened nothing would be noticed only later.
        EXPECT_EQ(d.pending(), 0);
    }
    const QString id = scalar(QStringLiteral("SELECT mrid FROM methodical_room WHERE mr_name = 'Новая папка'"));
    ASSERT_FALSE(id.isEmpty());
    // The five top folders hold sort orders 1 to 5, so the new one gets 6. Its owner is the
    // current user 4242.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', idfaculty, mr_parent, mr_isfile, sort_order, mid) FROM methodical_room WHERE mrid = ") + id),
              QStringLiteral("0:0:0:6:4242"));
    ASSERT_TRUE(TxpMethodicalRoomForm::NodeData(f->Tree->FocusedNode()));
    EXPECT_EQ(TxpMethodicalRoomForm::NodeData(f->Tree->FocusedNode())->Id, id.toInt());
    // A file added to the current folder: uploaded, listed and current.
    f->TreeClick();
    const QString path = m_dir.filePath(QStringLiteral("Приказ.txt"));
    {
        // The inner block closes the file, so its content is on disk before the form uploads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("приказ");
    }
    xp::setFileDialogRunner([path](QFileDialog &) { return path; });
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *entry = qobject_cast<TxpMethodicalDirectoryEditForm *>(w);
            ASSERT_TRUE(entry);
            // Runs the same path as the button in the field, with the runner set above supplying
            // the chosen file.
            entry->edtFileName->ButtonClick();
            entry->MarkModified();
            entry->SaveButtonClick();
        });
        f->btnAddFile->click();
        EXPECT_EQ(d.pending(), 0);
    }
    const QString file = scalar(QStringLiteral("SELECT mrid FROM methodical_room WHERE mr_name = 'Приказ.txt' AND mr_parent = ") + id);
    ASSERT_FALSE(file.isEmpty());
    // The store folder is named after the new id, so the file can be noted for removal only once
    // the row has been found.
    m_files << TxpMethodicalRoomForm::EntryFolder(file.toInt()) + QStringLiteral("Приказ.txt");
    // The entry is listed under full control, so the store check has found the uploaded file.
    // Level 2 goes with image 0 for a file.
    EXPECT_EQ(nodes(f->List), QStringList{QStringLiteral("Приказ.txt 2 0")});
    EXPECT_EQ(TxpMethodicalRoomForm::NodeData(f->List->FocusedNode())->Id, file.toInt());
}

} // namespace
