// An entry of the methodical room on the demo institution: its path claim
// and level texts, the layout by kind, the flags its parent allows, the
// checks of names, the store files of files and links (new, renamed, and a
// failed write that keeps the old one), staff rights and learner rights, and
// the learners' flag cleared through a whole subtree.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "Streams.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMethodicalDirectoryEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

// Drives TxpMethodicalDirectoryEditForm through its own controls and then reads the outcome back
// from the tables and from the file store. A case opens an entry with open(), edits the widgets
// and commits with save(), which clicks the form's SaveButton. File dialogs are answered by a
// runner set in choose(), while questions and warnings land in m_dialogs, which messages() reads
// from the index m_from onward. Store files live outside the tables, so the cases note them in
// m_files and TearDown removes them.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

// 9101 a top folder open to all, 9102 a closed folder inside it with a file
// 9103 whose learners' flag is set; 9104 a file and 9105 a link in 9101.
const char *const kEntriesSql = R"SQL(
INSERT INTO methodical_room (mrid, mr_name, mid, idfaculty, mr_parent, mr_isfile, access_students, access_teachers, sort_order) VALUES
  (9101, 'Общая', 1, 0, 0, 0, 1, 1, 7),
  (9102, 'Закрытая', 1, 0, 9101, 0, 1, 0, 1),
  (9103, 'Глубоко.txt', 1, 0, 9102, 1, 1, 0, 1),
  (9104, 'Лекция.txt', 1, 0, 9101, 1, 1, 1, 2),
  (9105, 'Портал', 1, 0, 9101, 2, 0, 1, 3);
)SQL";

// The form registry, the access service, the file dialog runner and the current user are reached
// through free functions and outlast a fixture object, so whatever SetUp changes there has to be
// undone in TearDown.
class MethodicalDirectoryEdit : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // Clearing before registering keeps entries of an earlier fixture out of the path lookup
        // that PathClaimAndLevelTexts does.
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
        const QString error = db().errorOf(QString::fromUtf8(kEntriesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_mid = xpApp().GetUserInfo()->Mid;
        // The seeded rows belong to user 1, so 4343 in a saved row can only have come from the
        // current user.
        xpApp().GetUserInfo()->Mid = 4343;
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // The form is destroyed first, while the connection, the user id and the access service it
        // was opened with are still in place.
        m_form.reset();
        // The list may name files that a rename has already removed, because both the old and the
        // new name are remembered.
        for (const QString &f : m_files)
            dm().qdmConnection()->RemoveFile(f);
        xp::setFileDialogRunner(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Id 0 opens a new entry, for which Parent and Kind matter. For a stored entry the cases pass
    // 0 for both and the form takes its kind from the row. The returned pointer is owned by
    // m_form, so the next open() leaves an earlier pointer dangling.
    TxpMethodicalDirectoryEditForm *open(qint32 Id, qint32 Parent, qint32 Kind, qint32 Division = 0)
    {
        m_form = std::make_unique<TxpMethodicalDirectoryEditForm>();
        m_form->ID = Id;
        m_form->ParentId = Parent;
        m_form->Kind = Kind;
        m_form->Division = Division;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        QApplication::processEvents();
        return m_form.get();
    }
    void save(TxpMethodicalDirectoryEditForm *f)
    {
        // Marked by hand, so that the save does not hinge on whether a change made from code
        // counts as an edit.
        f->MarkModified();
        f->SaveButton->click();
        QApplication::processEvents();
    }
    // The file is flushed and closed when f goes out of scope on return, so the caller gets the
    // path of a complete file.
    QString local(const QString &Name, const QByteArray &Content)
    {
        const QString path = m_dir.filePath(Name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Content);
        return path;
    }
    void choose(TxpMethodicalDirectoryEditForm *f, const QString &Path)
    {
        // The lambda copies Path because the runner stays installed after this method returns,
        // until the next choose() or TearDown.
        xp::setFileDialogRunner([Path](QFileDialog &) { return Path; });
        f->edtFileName->ButtonClick();
    }
    // Puts a file into the entry's store folder without the form, for rows that the seed SQL
    // creates with no file behind them.
    void store(qint32 Id, const QString &Name, const QByteArray &Bytes)
    {
        TMemoryStream s(Bytes);
        dm().qdmConnection()->UploadStream(s, QStringLiteral("MethodicalFiles\\%1\\").arg(Id) + Name, false);
        remember(Id, Name);
    }
    // Must build the same path as the form's upload, with the entry's id as the folder. For a new
    // entry it can therefore be called only after save() has given the form its ID.
    void remember(qint32 Id, const QString &Name) { m_files << QStringLiteral("MethodicalFiles\\%1\\").arg(Id) + Name; }
    QStringList listed(qint32 Id)
    {
        TStringList files;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("MethodicalFiles\\%1\\").arg(Id), files);
        return files.toStringList();
    }
    // Keeps warnings and error reports and passes over confirmations. An item is the operation, a
    // colon and the first line of the first text, as in "ShowWarning:Укажите название папки.", so
    // the further lines of an error report are not compared.
    QStringList messages() const
    {
        QStringList out;
        for (qsizetype i = m_from; i < m_dialogs.calls().size(); ++i)
            if (const xp::testing::DialogCall &c = m_dialogs.calls().at(i);
                c.operation == QLatin1String("ShowWarning") || c.operation == QLatin1String("ShowErrorReport"))
                out << c.operation + u':' + c.texts.value(0).section(u'\n', 0, 0).trimmed();
        return out;
    }
    // Takes the top-level node at Index. value() yields a null node when the index is out of
    // range, which is why cases check ChildCount before they rely on a row.
    static PVirtualNode row(TVirtualStringTree *Grid, int Index) { return Grid->Children(nullptr).value(Index); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::unique_ptr<TxpMethodicalDirectoryEditForm> m_form;
    QStringList m_files;
    qint32 m_mid = 0;
    // Index of the first dialog call that messages() looks at. A case sets it to the current
    // number of calls to leave earlier messages out.
    qsizetype m_from = 0;
    QTemporaryDir m_dir;
};

TEST_F(MethodicalDirectoryEdit, PathClaimAndLevelTexts)
{
    // A path is claimed only with the right prefix, a number and the closing backslash:
    // "MethodicalFiles\7\" gives 7, while the same path without its last backslash gives 0, the
    // answer for no claim.
    const struct
    {
        const char *Path;
        int Id;
    } paths[] = {{"MethodicalFiles\\7\\", 7}, {"MethodicalFiles\\7", 0}, {"MethodicalFiles\\\\", 0}, {"MethodAssoc\\7\\", 0}};
    for (const auto &c : paths)
        EXPECT_EQ(TxpMethodicalDirectoryEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Id) << c.Path;
    const TxpEditFormRef byPath = CreateEditFormByPath(QStringLiteral("MethodicalFiles\\9104\\"));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->ClassName(), QStringLiteral("TxpMethodicalDirectoryEditForm"));
    // Levels outside 0 to 2 read as "Нет", so 3 and -1 grant nothing.
    const struct
    {
        qint32 Level;
        const char *Text;
    } levels[] = {{0, "Нет"}, {1, "Чтение"}, {2, "Полный"}, {3, "Нет"}, {-1, "Нет"}};
    for (const auto &c : levels)
        EXPECT_EQ(TxpMethodicalDirectoryEditForm::AccessLevelText(c.Level), QString::fromUtf8(c.Text));
    // The way back ignores letter case, for Cyrillic too, and an unknown word gives 0, the lowest
    // level.
    EXPECT_EQ(TxpMethodicalDirectoryEditForm::AccessLevelFromText(QStringLiteral("ПОЛНЫЙ")), 2);
    EXPECT_EQ(TxpMethodicalDirectoryEditForm::AccessLevelFromText(QStringLiteral("чтение")), 1);
    EXPECT_EQ(TxpMethodicalDirectoryEditForm::AccessLevelFromText(QStringLiteral("Запись")), 0);
}

TEST_F(MethodicalDirectoryEdit, LayoutByKindAndTheFlagsTheParentAllows)
{
    // The parent's own flags decide which boxes are enabled. 9101 has both flags set, 9102 has the
    // learners' flag without the staff flag, so its teachers box is disabled. Parent 0 and 9203,
    // an id the seed does not contain, restrict nothing.
    const struct
    {
        qint32 Kind, Parent;
        const char *Caption;
        bool File, Name, Type, Link, Students, Teachers;
    } cases[] = {
        {0, 0, "Название папки", false, true, false, false, true, true},
        {1, 9101, "Название файла", true, false, true, false, true, true},
        {2, 9102, "Название ресурса", false, true, true, true, true, false},
        {1, 9103 + 100, "Название файла", true, false, true, false, true, true},
    };
    for (const auto &c : cases) {
        TxpMethodicalDirectoryEditForm *f = open(0, c.Parent, c.Kind);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->lblName->text(), QString::fromUtf8(c.Caption)) << c.Kind;
        EXPECT_EQ(f->edtFileName->isVisible(), c.File) << c.Kind;
        EXPECT_EQ(f->edtFolderName->isVisible(), c.Name) << c.Kind;
        EXPECT_EQ(f->cbType->isVisible(), c.Type) << c.Kind;
        EXPECT_EQ(f->edtLink->isVisible(), c.Link) << c.Kind;
        EXPECT_EQ(f->cbxAccessStudents->isEnabled(), c.Students) << c.Parent;
        EXPECT_EQ(f->cbxAccessTeachers->isEnabled(), c.Teachers) << c.Parent;
        EXPECT_LE(f->frameGeometry().width(), 1366);
        EXPECT_LE(f->frameGeometry().height(), 768);
        EXPECT_EQ(xp::testing::layoutOffences(f), QStringList()) << c.Kind;
        // A new entry of kind 2 must come up with the link type already selected, in step with the
        // visible address field.
        if (c.Kind == 2)
            EXPECT_EQ(f->cbType->currentText(), QStringLiteral("ссылка"));
        // A new entry starts with every staff member at "Нет".
        ASSERT_GT(f->AccessGrid->ChildCount(nullptr), 1);
        EXPECT_EQ(f->AccessGrid->Text(row(f->AccessGrid, 0), 1), QStringLiteral("Нет"));
    }
    // The type selector switches a new entry between file and link.
    TxpMethodicalDirectoryEditForm *f = open(0, 9101, 1);
    f->cbType->setCurrentIndex(1);
    // The handler is called directly after the index is set, so the result does not depend on how
    // the combo box reports a change made from code.
    f->cbTypeChange();
    EXPECT_EQ(f->lblName->text(), QStringLiteral("Название ресурса"));
    EXPECT_TRUE(f->edtLink->isVisible());
}

TEST_F(MethodicalDirectoryEdit, ANewFileIsUploadedWithItsRowAndStaffRights)
{
    const QString path = local(QStringLiteral("Новый план.txt"), "план");
    TxpMethodicalDirectoryEditForm *f = open(0, 9101, 1, 0);
    choose(f, path);
    // Until it is saved, the field holds the whole local path. A stored entry shows the bare file
    // name instead, as ARenamedFileReplacesItsStoreFile checks.
    EXPECT_EQ(f->edtFileName->Text(), path);
    // One member to "Чтение", one to "Нет": only the first is written.
    TVirtualStringTree *g = f->AccessGrid;
    // Which staff member stands in the first row depends on the demo data, so the id is read from
    // the node rather than written into the case.
    const qint32 reader = TVirtualStringTree::GetNodeData<TStaffRightNode>(row(g, 0))->Mid;
    g->SetText(row(g, 0), 1, QStringLiteral("Чтение"));
    // The second row is raised and then set back, to show that a row which was touched but ends at
    // "Нет" leaves no access record.
    g->SetText(row(g, 1), 1, QStringLiteral("Полный"));
    g->SetText(row(g, 1), 1, QStringLiteral("Нет"));
    save(f);
    ASSERT_TRUE(f->Accepted);
    const qint32 id = f->ID.toInt();
    ASSERT_GT(id, 0);
    // Remembered before the remaining checks, so that the file is removed even when one of them
    // fails.
    remember(id, QStringLiteral("Новый план.txt"));
    // The new row carries kind 1, the current user 4343, parent 9101 and division 0. Its sort
    // order is 4 because the children of 9101 already hold 1, 2 and 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', mr_name, mr_isfile, mid, mr_parent, idfaculty, sort_order) FROM methodical_room "
                                    "WHERE mrid = %1")
                         .arg(id)),
              QStringLiteral("Новый план.txt:1:4343:9101:0:4"));
    EXPECT_EQ(listed(id), QStringList{QStringLiteral("Новый план.txt")});
    // A single row is expected, with access_id 1 for "Чтение".
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', mid, access_id), ',') FROM methodical_access WHERE mrid = %1").arg(id)),
              QStringLiteral("%1:1").arg(reader));
}

TEST_F(MethodicalDirectoryEdit, NamesAreCheckedAsLiteralsAmongTheirKinds)
{
    // A null Message means that exactly one message must appear but its wording is left open. For
    // kind 1 the name is the last part of the chosen path, for the other kinds it is typed.
    const struct
    {
        qint32 Kind;
        const char *Name;
        const char *Message;
    } cases[] = {
        // Files against files and links; folders and links against folders.
        {1, "Лекция.txt", "Файл с таким именем уже существует."},
        {2, "Закрытая", "Папка с таким именем уже существует."},
        {0, "Закрытая", "Папка с таким именем уже существует."},
        {0, "   ", "Укажите название папки."},
        {2, "..\\9104\\Лекция.txt", nullptr},
    };
    for (const auto &c : cases) {
        // Moved on before each form is opened, so that the check for exactly one message counts
        // this round alone.
        m_from = m_dialogs.calls().size();
        TxpMethodicalDirectoryEditForm *f = open(0, 9101, c.Kind);
        if (c.Kind == 1) {
            choose(f, local(QString::fromUtf8(c.Name), "x"));
        } else {
            f->edtFolderName->setText(QString::fromUtf8(c.Name));
            // The address is filled in so that the name is the one thing left for the form to
            // refuse.
            f->edtLink->setText(QStringLiteral("https://example.org/"));
        }
        save(f);
        EXPECT_FALSE(f->Accepted) << c.Name;
        ASSERT_EQ(messages().size(), 1) << c.Name;
        if (c.Message)
            EXPECT_EQ(messages().value(0), QStringLiteral("ShowWarning:") + QString::fromUtf8(c.Message));
        // A refused save leaves the form on the page with the name, where the user has to correct
        // it.
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsName);
    }
    // A quote in a name is a name; a folder may share a file's name.
    m_from = m_dialogs.calls().size();
    TxpMethodicalDirectoryEditForm *f = open(0, 9101, 0);
    f->edtFolderName->setText(QStringLiteral("Лекция.txt' OR '1'='1"));
    save(f);
    EXPECT_TRUE(f->Accepted);
    // Doubled quotes inside an SQL literal stand for single ones, so this looks for exactly the
    // text typed above and finds it stored unchanged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM methodical_room WHERE mr_name = 'Лекция.txt'' OR ''1''=''1'")), QStringLiteral("1"));
}

TEST_F(MethodicalDirectoryEdit, ALinkIsRenamedAndAFailedWriteKeepsTheOldFile)
{
    // A new link: its link file under the title.
    TxpMethodicalDirectoryEditForm *f = open(0, 9101, 2);
    f->edtFolderName->setText(QStringLiteral("Библиотека"));
    f->edtLink->setText(QStringLiteral("https://lib.example.org/"));
    save(f);
    ASSERT_TRUE(f->Accepted);
    const qint32 id = f->ID.toInt();
    remember(id, QStringLiteral("Библиотека"));
    EXPECT_EQ(listed(id), QStringList{QStringLiteral("Библиотека")});
    // Renamed: the new file, the old one gone, the address read back.
    f = open(id, 0, 0);
    // The address is kept in the link file, so showing it here means that the form has read the
    // store and not just the row.
    EXPECT_EQ(f->edtLink->text(), QStringLiteral("https://lib.example.org/"));
    f->edtFolderName->setText(QStringLiteral("Электронная библиотека"));
    save(f);
    // Both names are now in m_files, so TearDown cleans up whichever of them the store still
    // holds.
    remember(id, QStringLiteral("Электронная библиотека"));
    EXPECT_EQ(listed(id), QStringList{QStringLiteral("Электронная библиотека")});
    QString target;
    dm().ReadServerLinkTarget(target, QStringLiteral("MethodicalFiles\\%1").arg(id), QStringLiteral("Электронная библиотека"));
    EXPECT_EQ(target, QStringLiteral("https://lib.example.org/"));
    // A title the store cannot take: the error report, the old file and
    // the stored name stay.
    m_from = m_dialogs.calls().size();
    f = open(id, 0, 0);
    // 200 Cyrillic letters take 400 bytes in UTF-8, more than the 255 bytes that common file
    // systems allow for a name.
    f->edtFolderName->setText(QString(200, u'ж'));
    save(f);
    // Accepted is true although the upload failed. The failure shows in the error report and in
    // the unchanged name, so Accepted alone does not tell that the file was written.
    EXPECT_TRUE(f->Accepted);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().value(0), QStringLiteral("ShowErrorReport:Неудалось загрузить файл \"") + QString(200, u'ж') + QStringLiteral("\"."));
    EXPECT_EQ(listed(id), QStringList{QStringLiteral("Электронная библиотека")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT mr_name FROM methodical_room WHERE mrid = %1").arg(id)), QStringLiteral("Электронная библиотека"));
}

TEST_F(MethodicalDirectoryEdit, ARenamedFileReplacesItsStoreFile)
{
    // The seed creates the row of 9104 only. The file is stored here so that there is an old one
    // to be replaced.
    store(9104, QStringLiteral("Лекция.txt"), "старое");
    TxpMethodicalDirectoryEditForm *f = open(9104, 0, 0);
    EXPECT_EQ(f->edtFileName->Text(), QStringLiteral("Лекция.txt"));
    choose(f, local(QStringLiteral("Лекция 2.txt"), "новое"));
    save(f);
    remember(9104, QStringLiteral("Лекция 2.txt"));
    EXPECT_EQ(listed(9104), QStringList{QStringLiteral("Лекция 2.txt")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT mr_name FROM methodical_room WHERE mrid = 9104")), QStringLiteral("Лекция 2.txt"));
    // The same name again uploads nothing.
    f = open(9104, 0, 0);
    // The section() call leaves "Лекция 2.txt", the name the entry already has, while the local
    // file gets different content.
    choose(f, local(QStringLiteral("sub/Лекция 2.txt").section(u'/', -1), "третье"));
    save(f);
    TMemoryStream s;
    dm().qdmConnection()->DownloadFileDB(QStringLiteral("MethodicalFiles\\9104\\Лекция 2.txt"), s);
    // The store still holds the earlier text: the form goes by the name and does not compare
    // contents.
    EXPECT_EQ(QString::fromUtf8(s.Bytes()), QStringLiteral("новое"));
}

TEST_F(MethodicalDirectoryEdit, StaffAndLearnerRightsOfAStoredEntry)
{
    // Picks a working staff member who is also a teacher, so that the grid is sure to have a row
    // for the stored right.
    const QString first = scalar(QStringLiteral(
        "SELECT min(P.mid) FROM people P JOIN xp_personal_file PF ON PF.mid = P.mid AND PF.WorkStatus = 'Работает' "
        "JOIN teachers T ON T.mid = P.mid"));
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO methodical_access (mrid, access_id, mid) VALUES (9104, 2, %1);").arg(first)).isEmpty());
    TxpMethodicalDirectoryEditForm *f = open(9104, 0, 0);
    TVirtualStringTree *g = f->AccessGrid;
    PVirtualNode stored = nullptr, other = nullptr;
    // Finds the row of the stored right and any one other row, which lets a single save cover both
    // changing a record and adding one.
    for (PVirtualNode n : g->Children(nullptr)) {
        const auto *d = TVirtualStringTree::GetNodeData<TStaffRightNode>(n);
        if (d->Mid == first.toInt())
            stored = n;
        else if (!other)
            other = n;
    }
    ASSERT_TRUE(stored && other);
    EXPECT_EQ(g->Text(stored, 1), QStringLiteral("Полный"));
    const qint32 otherMid = TVirtualStringTree::GetNodeData<TStaffRightNode>(other)->Mid;
    g->SetText(stored, 1, QStringLiteral("Чтение"));
    g->SetText(other, 1, QStringLiteral("Чтение"));
    // Learners: the first specialty reads.
    ASSERT_GT(f->GridMP->ChildCount(nullptr), 0);
    const qint32 mpid = TVirtualStringTree::GetNodeData<TLearnerRightNode>(row(f->GridMP, 0))->Mpid;
    f->MenuItem2Click();
    // The level is in column 2 of the learners' grid, but in column 1 of the staff grid.
    f->GridMP->SetText(row(f->GridMP, 0), 2, QStringLiteral("Чтение"));
    save(f);
    // A record names either a person or a specialty, and coalesce shows the absent one as 0.
    // PostgreSQL sorts nulls last, so the specialty record follows the staff records.
    const QString rights = QStringLiteral("SELECT string_agg(concat_ws(':', coalesce(mid, 0), coalesce(mpid, 0), access_id), ',' ORDER BY mid, mpid) "
                                          "FROM methodical_access WHERE mrid = 9104");
    // The order of the two ids is not known beforehand, so min and max put them in the order the
    // query returns.
    const QStringList expected{QStringLiteral("%1:0:1").arg(std::min(first.toInt(), otherMid)),
                               QStringLiteral("%1:0:1").arg(std::max(first.toInt(), otherMid)), QStringLiteral("0:%1:1").arg(mpid)};
    EXPECT_EQ(scalar(rights), expected.join(u','));
    // "Нет" removes the staff row and the specialty row by its key.
    f = open(9104, 0, 0);
    for (PVirtualNode n : f->AccessGrid->Children(nullptr))
        if (TVirtualStringTree::GetNodeData<TStaffRightNode>(n)->Mid == otherMid)
            f->AccessGrid->SetText(n, 1, QStringLiteral("Нет"));
    // After reopening, Maid holds the key of the stored record. A nonzero value is what lets the
    // save find the specialty's record to remove.
    EXPECT_NE(TVirtualStringTree::GetNodeData<TLearnerRightNode>(row(f->GridMP, 0))->Maid, 0);
    f->GridMP->SetText(row(f->GridMP, 0), 2, QStringLiteral("Нет"));
    save(f);
    // The record of the first person stays at 1: its row was not touched in this second round.
    EXPECT_EQ(scalar(rights), QStringLiteral("%1:0:1").arg(first));
    // The learners' popup has no "Полный".
    f->PageControl->setCurrentWidget(f->tsLearners);
    // The popup handler decides by the current page, so the page has to be set before each call.
    f->PopupMenuPopup();
    EXPECT_FALSE(f->mnuAccessFull->isVisible());
    f->PageControl->setCurrentWidget(f->tsStaff);
    f->PopupMenuPopup();
    EXPECT_TRUE(f->mnuAccessFull->isVisible());
}

TEST_F(MethodicalDirectoryEdit, ClearingTheLearnersFlagOfAFolderClearsItsSubtree)
{
    TxpMethodicalDirectoryEditForm *f = open(9101, 0, 0);
    ASSERT_TRUE(f->cbxAccessStudents->isChecked());
    // Нет: nothing is saved.
    f->cbxAccessStudents->setChecked(false);
    // The answer has to be queued before the save, since the question is asked while the click is
    // still being handled.
    m_dialogs.addAnswer(false);
    save(f);
    EXPECT_FALSE(f->Accepted);
    const QString flags = QStringLiteral("SELECT string_agg(mrid || ':' || access_students, ',' ORDER BY mrid) FROM methodical_room "
                                         "WHERE mrid BETWEEN 9101 AND 9105");
    EXPECT_EQ(scalar(flags), QStringLiteral("9101:1,9102:1,9103:1,9104:1,9105:0"));
    m_dialogs.addAnswer(true);
    // The same form is saved again: the refusal left it open with the box still unchecked.
    save(f);
    EXPECT_TRUE(f->Accepted);
    // 9103 lies two levels below 9101, inside 9102, so its 0 shows that the clearing goes deeper
    // than the direct children. 9105 was 0 from the start.
    EXPECT_EQ(scalar(flags), QStringLiteral("9101:0,9102:0,9103:0,9104:0,9105:0"));
    int asked = 0;
    for (const xp::testing::DialogCall &c : m_dialogs.calls())
        asked += c.operation == QLatin1String("ConfirmYesNo");
    // One question for each of the two saves, however many entries lie below the folder.
    EXPECT_EQ(asked, 2);
}

} // namespace
