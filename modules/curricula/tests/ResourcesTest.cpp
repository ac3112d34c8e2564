// The register of teaching resources and the resource record form against
// the real data service: files stored once by content, links and texts found
// again, reference counts, the form's types, validation, discipline links,
// teaching-kit rows and shared resources.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "TypeText.h"
#include "MetaCourseResourceEditFormUnit.h"
#include "MetaCourseResources.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "science/MethodicalSelectorUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"
#include "AdvGlowButton.h"
#include "TableEventsCatalogue.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Declared by hand and outside the unnamed namespace, so that the name refers to the module's own
// function and not to a local one.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace {

// Meta-course 1 with disciplines 11 and 12 (kits 21, 22 and 23 of 12),
// meta-course 2 with discipline 13 (kit 24); a methodical room entry.
const char *const kResourcesSql = R"SQL(
INSERT INTO meta_course (id, name) VALUES (1, 'Тактика'), (2, 'История');
INSERT INTO courses (cid, title, meta_course) VALUES (11, 'Общая тактика', 1), (12, 'Тактика связи', 1), (13, 'История войн', 2);
INSERT INTO umk (id, cid) VALUES (21, 11), (22, 12), (23, 12), (24, 13);
INSERT INTO methodical_room (mrid, mr_name, idfaculty, mr_parent, mr_isfile) VALUES (31, 'Пособие.pdf', 0, 0, 1);
)SQL";

class Resources : public xp::testing::ModuleTest
{
protected:
    // The rows have fixed ids and are inserted for every test, so the base SetUp must come first
    // and leave tables without them.
    void SetUp() override
    {
        ModuleTest::SetUp();
        sql(QString::fromUtf8(kResourcesSql));
        // With the rules of meta_course_resources, which count the references
        // after an insert.
        registerCurriculaModule(m_modules);
        SetAccessService(&m_access);
        ASSERT_TRUE(m_dir.isValid());
    }
    // Closes the forms opened so far: an unsaved one keeps its record's lock.
    void drop()
    {
        for (auto &f : m_forms)
            if (f) {
                // Without this flag closing a changed form would ask whether to save, and nobody
                // would answer the box.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_forms.clear();
        // Objects released with deleteLater() are destroyed only when their event is delivered. No
        // event loop runs here, so the events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The forms go first, while the services they may call on closing are still installed. The
    // dialog runners must go too: some capture local variables of the test that set them.
    void TearDown() override
    {
        drop();
        xp::setFileDialogRunner(nullptr);
        xp::setMethodicalFileSelector(nullptr);
        SetAccessService(nullptr);
        SetCurriculumServices(nullptr);
        ModuleTest::TearDown();
    }
    // A failing assertion leaves only this helper, not the test that called it; the failure is
    // still recorded with the database's message.
    void sql(const QString &text)
    {
        const QString error = db().errorOf(text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Creates the file in the temporary directory or overwrites one of the same name. The QFile
    // closes as it goes out of scope, so the content is on disk when the path is returned.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Until the guard goes, gen_random_uuid() of this session answers Uuid.
    struct FixedUuid
    {
        // Holds a reference, so the guard must end before the data module does. Its destructor
        // restores the default search path even when an assertion leaves the test early.
        TxpDataModule &dm;
        ~FixedUuid() { dm.ExecuteSQL(QStringLiteral("RESET search_path;")); }
    };
    // The result must be kept in a named variable; a discarded guard would reset the path at once.
    std::unique_ptr<FixedUuid> fixUuid(const QString &Uuid)
    {
        // The function is created in a schema of its own and has no effect until that schema is on
        // the search path, so it may stay behind after the guard.
        sql(QStringLiteral("CREATE SCHEMA IF NOT EXISTS fixed_uuid;"
                           "CREATE OR REPLACE FUNCTION fixed_uuid.gen_random_uuid() RETURNS uuid LANGUAGE sql AS "
                           "$$ SELECT '%1'::uuid $$;")
                .arg(Uuid));
        // PostgreSQL searches pg_catalog first unless the path names it. Listing it after
        // fixed_uuid lets the replacement win for unqualified calls. The path is a setting of the
        // session, so it is set through dm(), whose calls are to be affected.
        dm().ExecuteSQL(QStringLiteral("SET search_path TO fixed_uuid, pg_catalog, public;"));
        return std::unique_ptr<FixedUuid>(new FixedUuid{dm()});
    }
    // Takes what follows FROM: a table name, or a table with its WHERE clause.
    int count(const QString &where) { return scalar(QStringLiteral("SELECT count(*) FROM ") + where).toInt(); }
    // The form as the resource lists open it: fields set, then shown.
    TMetaCourseResourceEditForm *open(int OwnerType, int OwnerId, int MetaCourse, qint32 Id, int LinkId = 0,
                                      bool UmkLinks = false)
    {
        // Owner type 0 is a meta-course, 1 a discipline and 2 a teaching kit, with OwnerId naming
        // the row of that kind. Id 0 opens a new record. LinkId is the discipline's link to an
        // existing resource, and ResSection 4 is the section the tests expect in the stored rows.
        auto f = std::make_unique<TMetaCourseResourceEditForm>();
        f->OwnerType = OwnerType;
        f->OwnerId = OwnerId;
        f->MetaCourseId = MetaCourse;
        f->ResSection = 4;
        f->LinkId = LinkId;
        f->ID = Id;
        // In this mode the form edits a row of umk_links itself, so both the setup and the key
        // field differ and must be in place before the record is opened.
        if (UmkLinks)
            f->SetupForUmkLinks();
        f->Table->KeyField = UmkLinks ? QStringLiteral("id") : QStringLiteral("mcrid");
        EXPECT_TRUE(f->ShowIfUnlocked());
        // The fixture takes ownership; the returned pointer is valid until drop() or the end of
        // the test.
        m_forms.push_back(std::move(f));
        return m_forms.back().get();
    }
    // A dataset field can be written only in edit or insert state. A new record is already in one
    // of them, so Edit() is called just when neither holds.
    static void setField(TMetaCourseResourceEditForm *f, const char *name, const QVariant &v)
    {
        if (f->Table->State() != dsEdit && f->Table->State() != dsInsert)
            f->Table->Edit();
        f->Table->FieldByName(QString::fromLatin1(name))->SetAsVariant(v);
    }
    // Saves through the button; the boxes met are answered by the captions
    // and given back as their texts.
    static QStringList save(TMetaCourseResourceEditForm *f, const QStringList &answers = {})
    {
        // The driver has to exist before the click, because a modal box runs its own event loop
        // inside click() and returns only once it is answered.
        xp::testing::ModalDriver boxes;
        for (const QString &a : answers)
            boxes.press(a);
        f->SaveButton->click();
        // An empty list therefore means that the save showed no box at all.
        QStringList seen;
        for (const auto &b : boxes.seen())
            seen << b.text;
        return seen;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QTemporaryDir m_dir;
    // Declared last and so destroyed first, before the access service and the directory with the
    // test's files.
    std::vector<std::unique_ptr<TMetaCourseResourceEditForm>> m_forms;
};

// --- the register

TEST_F(Resources, TheSameContentUnderAnotherNameIsOneResourceUploadedOnce)
{
    // 60 bytes a line in UTF-8, 300000 bytes in all, under two file names.
    const QByteArray content = QByteArray("Методическое пособие по тактике\n").repeated(5000);
    const QString a = file(QStringLiteral("пособие.pdf"), content);
    const QString b = file(QStringLiteral("копия.pdf"), content);
    const int first = GetFileResourceId(a);
    ASSERT_GT(first, 0);
    // The second file would go under this name if it were uploaded.
    const QString secondUuid = QStringLiteral("c0b1e000-0000-4000-8000-00000000b002");
    {
        // The fixed UUID covers only the second call. The name an upload would use is then known
        // in advance, and its absence from the store proves that nothing was sent.
        const auto fixed = fixUuid(secondUuid);
        QString next;
        dm().GetStringFromSQL(next, QStringLiteral("SELECT gen_random_uuid()::text;"));
        // Makes sure the replacement is in force; otherwise looking for a file under this name
        // would prove nothing.
        ASSERT_EQ(next, secondUuid);
        EXPECT_EQ(GetFileResourceId(b), first);
    }
    EXPECT_FALSE(dm().qdmConnection()->ServerFileExists(xp::resourceStorePath(secondUuid)));
    EXPECT_EQ(count(QStringLiteral("resources")), 1);
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    // The row keeps the name under which the content first arrived; the second name is not
    // recorded. Type 1 is a file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT file_hash || '|' || file_name || '|' || res_type FROM resources")),
              md5 + QStringLiteral("|пособие.pdf|1"));
    const QString uuid = scalar(QStringLiteral("SELECT file_uuid FROM resources"));
    ASSERT_EQ(uuid.size(), 36);
    // The subfolder is the first two characters of the UUID: c0b1e000-... would lie in
    // resourse_files\c0 under its full name.
    const QString path = QStringLiteral("resourse_files\\") + uuid.left(2) + u'\\' + uuid;
    EXPECT_EQ(xp::resourceStorePath(uuid), path);
    EXPECT_TRUE(dm().qdmConnection()->ServerFileExists(path));
    // The folder is shared with the other resources whose names begin alike.
    TStringList stored;
    dm().qdmConnection()->GetDirectoryListing(QStringLiteral("resourse_files\\") + uuid.left(2), stored);
    int same = 0;
    for (int i = 0; i < stored.Count(); ++i)
        same += stored[i] == uuid ? 1 : 0;
    EXPECT_EQ(same, 1);
    // Another content is another resource.
    EXPECT_NE(GetFileResourceId(file(QStringLiteral("другое.pdf"), "другое")), first);
}

// The call has to throw and must not leave a row that points to a file which never reached the
// store.
TEST_F(Resources, AMissingLocalFileLeavesNoRow)
{
    EXPECT_ANY_THROW(GetFileResourceId(m_dir.filePath(QStringLiteral("нет такого.pdf"))));
    EXPECT_EQ(count(QStringLiteral("resources")), 0);
}

// The store refuses the upload (its place is taken by a folder): the
// resource row is not written, through the register or the form.
TEST_F(Resources, AnUploadTheStoreRefusesLeavesNoRow)
{
    const QString uuid = QStringLiteral("ab5e0000-0000-4000-8000-00000000a001");
    const QString target = xp::resourceStorePath(uuid);
    // The next UUID of this session is known, and a folder stands at its place.
    const auto fixed = fixUuid(uuid);
    ASSERT_EQ(scalar(QStringLiteral("SELECT 1")), QStringLiteral("1"));
    QString next;
    dm().GetStringFromSQL(next, QStringLiteral("SELECT gen_random_uuid()::text;"));
    // The refusal can come about only if the upload really aims at the prepared place, so the
    // fixed UUID is confirmed first.
    ASSERT_EQ(next, uuid);
    const QString blocker = file(QStringLiteral("место.txt"), "занято");
    // Uploading a file below the target path turns the target itself into a folder, so a file can
    // no longer be stored under that name.
    dm().qdmConnection()->UploadFile(blocker, target + QStringLiteral("\\место.txt"), false);
    const QString local = file(QStringLiteral("схема.pdf"), "содержимое схемы");
    // Stays empty if nothing is thrown, and the check of the message then fails as well.
    QString refusal;
    try {
        GetFileResourceId(local);
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("names a folder"))) << refusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("resources")), 0);

    // The runner stands in for the file dialog and returns the chosen path. The fixed UUID is
    // still in force, so the form meets the same refusal.
    xp::setFileDialogRunner([&](QFileDialog &) { return local; });
    auto *f = open(0, 1, 1, 0);
    f->sbFileSelect->click();
    f->SaveButton->click();
    // In the form the error does not leave the click. It shows in the flag, and neither the
    // resource nor the meta-course row may remain.
    EXPECT_FALSE(f->ResourceModified);
    EXPECT_EQ(count(QStringLiteral("resources")), 0);
    EXPECT_EQ(count(QStringLiteral("meta_course_resources")), 0);
    // Frees the place under the fixed name again; the store is not part of the temporary
    // directory.
    dm().qdmConnection()->RemoveFile(target + QStringLiteral("\\место.txt"));
}

// Each pair differs only in surrounding white space, or not at all, and must lead to one row
// holding the trimmed value. Type 0 is a link, kept in url; type 3 is a text, kept in data_text.
TEST_F(Resources, LinksAndTextsAreTrimmedAndFoundAgain)
{
    struct Case
    {
        bool link;
        QString first, second, stored;
    };
    // The third pair shows that an empty text is a value of its own: it is stored once, and blanks
    // trimmed to nothing find it again.
    const Case cases[] = {
        {true, QStringLiteral(" \thttp://lib.mil/tactics \r\n"), QStringLiteral("http://lib.mil/tactics"),
         QStringLiteral("http://lib.mil/tactics")},
        {false, QStringLiteral("Устав, ч. 1  "), QStringLiteral("\tУстав, ч. 1"), QStringLiteral("Устав, ч. 1")},
        {false, QString(), QStringLiteral("  "), QString()},
        // A quote is a value, not SQL.
        {true, QStringLiteral("http://x/?a='1';drop table resources;--"), QStringLiteral("http://x/?a='1';drop table resources;--"),
         QStringLiteral("http://x/?a='1';drop table resources;--")},
    };
    for (const Case &c : cases) {
        const int a = c.link ? GetOrAddUrlResource(c.first) : GetOrAddTextResource(c.first);
        const int b = c.link ? GetOrAddUrlResource(c.second) : GetOrAddTextResource(c.second);
        ASSERT_GT(a, 0) << c.first.toStdString();
        EXPECT_EQ(a, b) << c.first.toStdString();
        // coalesce picks whichever of the two columns is filled, so one query serves both types.
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(url, data_text) || '#' || res_type FROM resources WHERE resid = %1").arg(a)),
                  c.stored + QStringLiteral("#") + (c.link ? u'0' : u'3'));
    }
    // Eight calls, four rows. That the table can still be counted also shows that the quoted text
    // was not executed.
    EXPECT_EQ(count(QStringLiteral("resources")), 4);
}

// Unlike files, links and texts, a room is not looked up among the existing resources: two calls
// give two rows. The name comes from methodical_room and the room's id goes into url as text.
TEST_F(Resources, AMethodicalRoomAlwaysGetsANewResource)
{
    const int a = AddMethodicalRoomResource(31);
    const int b = AddMethodicalRoomResource(31);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(res_type || ':' || file_name || ':' || url, ',' ORDER BY resid) FROM resources")),
              QStringLiteral("2:Пособие.pdf:31,2:Пособие.pdf:31"));
    // Room 99 does not exist, so the call throws and the count stays at two.
    EXPECT_ANY_THROW(AddMethodicalRoomResource(99));
    EXPECT_EQ(count(QStringLiteral("resources")), 2);
}

// The count is worked out from the rows of meta_course_resources and written back to the resource.
// The 7 set beforehand is wrong on purpose, so a stored value that was merely read would be
// noticed.
TEST_F(Resources, TheReferenceCountIsRecountedAndStored)
{
    const int r = GetOrAddUrlResource(QStringLiteral("http://a"));
    sql(QStringLiteral("INSERT INTO meta_course_resources (mcrid, resid, mcid) VALUES (51, %1, 1), (52, %1, 2);"
                       "UPDATE resources SET ref_count = 7;").arg(r));
    EXPECT_EQ(GetResourceRefCount(r), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ref_count FROM resources WHERE resid = %1").arg(r)), QStringLiteral("2"));
    // The rows are removed by direct SQL, and it is the next call that brings the stored count
    // down to 0.
    sql(QStringLiteral("DELETE FROM meta_course_resources"));
    EXPECT_EQ(GetResourceRefCount(r), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ref_count FROM resources WHERE resid = %1").arg(r)), QStringLiteral("0"));
    // The table rules reach the same count through the installed services.
    EXPECT_EQ(CurriculumServices().GetResourceRefCount(r), 0);
}

// --- the record form

TEST_F(Resources, ANewRecordOffersTheTypeAndTheStatusesTwoAndFive)
{
    EXPECT_EQ(TMetaCourseResourceEditForm().windowTitle(), QStringLiteral("Ресурс"));
    // A new record starts as type 1, a file, so the file panel is the visible one.
    auto *f = open(0, 1, 1, 0);
    EXPECT_TRUE(f->cxType->isEnabled());
    EXPECT_TRUE(f->sbFileSelect->isEnabled());
    EXPECT_TRUE(f->sbMethodFileSelect->isEnabled());
    EXPECT_EQ(f->cxType->currentIndex(), 1);
    EXPECT_TRUE(f->pFile->isVisible());
    EXPECT_FALSE(f->pUrl->isVisible());
    EXPECT_FALSE(f->pText->isVisible());
    EXPECT_FALSE(f->sbDescriptClear->isVisible());
    // The box offers two statuses by caption; index 0 is stored as 2 and index 1 as 5.
    QStringList statuses;
    for (int i = 0; i < f->cxStatus->count(); ++i)
        statuses << f->cxStatus->itemText(i);
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Действующий"), QStringLiteral("Архив")}));
    EXPECT_EQ(f->cxStatus->currentIndex(), 0);
    // One input panel at most belongs to each type. A printed edition, type 3, has none, and even
    // pText stays hidden; the description is there for all four.
    const struct
    {
        int type;
        QWidget *panel;
    } panels[] = {{0, f->pUrl}, {1, f->pFile}, {2, f->pMethod}, {3, nullptr}};
    for (const auto &p : panels) {
        f->cxType->setCurrentIndex(p.type);
        EXPECT_EQ(f->ResourceType, p.type);
        for (QWidget *w : {f->pUrl, f->pFile, f->pMethod, f->pText})
            EXPECT_EQ(w->isVisible(), w == p.panel) << p.type << w->objectName().toStdString();
        EXPECT_TRUE(f->pDescript->isVisible());
    }
}

// Types 0, 1 and 2 need a title and name what is missing in a box of their own. Type 3 must be
// saved without a box.
TEST_F(Resources, AnEmptyTitleIsRefusedByTypeButAPrintedEditionNeedsNone)
{
    const struct
    {
        int type;
        const char *message;
    } cases[] = {{0, "Укажите ссылку"}, {1, "Выберите имя файла"}, {2, "Выберите методический материал"}, {3, nullptr}};
    for (const auto &c : cases) {
        auto *f = open(0, 1, 1, 0);
        f->cxType->setCurrentIndex(c.type);
        if (c.message) {
            // The message is compared as the whole list of boxes, so an additional one would fail
            // too.
            EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QString::fromUtf8(c.message)}) << c.type;
            EXPECT_FALSE(f->ResourceModified);
        } else {
            EXPECT_EQ(save(f), QStringList());
            EXPECT_TRUE(f->ResourceModified);
        }
        // A refused form is still open and unsaved, so it is closed before the next one is opened.
        drop();
    }
    // The printed edition went in with the text of the hidden memo, empty.
    EXPECT_EQ(count(QStringLiteral("meta_course_resources")), 1);
    // Reads as type 3, empty text, meta-course 1, section 4, status 2. The coalesce tells an empty
    // text from a null one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT r.res_type || ':' || coalesce(r.data_text, 'null') || ':' || m.mcid || ':' || "
                                    "m.res_section || ':' || m.status FROM meta_course_resources m JOIN resources r USING (resid)")),
              QStringLiteral("3::1:4:2"));
}

// First a link with all its fields filled, then one file added to two meta-courses. It covers the
// trimming of the address and the subsection, and the reuse of a stored file by the form.
TEST_F(Resources, ANewLinkAndANewFileOfAMetaCourse)
{
    auto *link = open(0, 1, 1, 0);
    link->cxType->setCurrentIndex(0);
    setField(link, "title", QStringLiteral("  http://lib.mil/ustav "));
    link->cxDescript->setPlainText(QStringLiteral("Боевой устав"));
    link->cxSubsection->setEditText(QStringLiteral("  Уставы  "));
    // Index 1 is the archive entry, which is stored as status 5.
    link->cxStatus->setCurrentIndex(1);
    link->SaveButton->click();
    ASSERT_TRUE(link->ResourceModified);
    EXPECT_EQ(scalar(QStringLiteral("SELECT r.url || '|' || m.descript || '|' || m.subsection || '|' || m.status "
                                    "FROM meta_course_resources m JOIN resources r USING (resid)")),
              QStringLiteral("http://lib.mil/ustav|Боевой устав|Уставы|5"));

    // The content is not a real picture; only its bytes count for finding the resource again.
    const QString path = file(QStringLiteral("схема.png"), "PNG");
    int asked = 0;
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return path;
    });
    // The same path is chosen for meta-courses 1 and 2. The second save has to find the stored
    // file by content and add just its own meta-course row.
    for (int meta : {1, 2}) {
        auto *f = open(0, meta, meta, 0);
        f->sbFileSelect->click();
        EXPECT_EQ(f->cxFileName->text(), QStringLiteral("схема.png"));
        f->SaveButton->click();
        EXPECT_TRUE(f->ResourceModified);
    }
    // One dialog for each form; saving does not open another.
    EXPECT_EQ(asked, 2);
    // Two meta-course resources, one stored file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT resid) || '/' || count(*) || '/' || string_agg(DISTINCT title, ',') "
                                    "FROM meta_course_resources WHERE mcid IN (1, 2) AND resid IN "
                                    "(SELECT resid FROM resources WHERE res_type = 1)")),
              QStringLiteral("1/2/схема.png"));
    // The table rules counted the references.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ref_count FROM resources WHERE res_type = 1")), QStringLiteral("2"));
}

// The selector's true means that a choice was made; the id and the name come back through the
// references. The name fills the title and also the description, which was still empty.
TEST_F(Resources, AMethodicalMaterialTakesTheRoomAndItsName)
{
    xp::setMethodicalFileSelector([](qint32 &Id, QString &Name) {
        Id = 31;
        Name = QStringLiteral("Пособие.pdf");
        return true;
    });
    auto *f = open(0, 1, 1, 0);
    f->cxType->setCurrentIndex(2);
    f->sbMethodFileSelect->click();
    EXPECT_EQ(f->cxMethodFileName->text(), QStringLiteral("Пособие.pdf"));
    EXPECT_EQ(f->cxDescript->toPlainText(), QStringLiteral("Пособие.pdf"));
    f->SaveButton->click();
    // The resource stores the room's id, 31, in url, while the meta-course row has the name as its
    // title.
    EXPECT_EQ(scalar(QStringLiteral("SELECT r.res_type || ':' || r.url || ':' || m.title FROM meta_course_resources m "
                                    "JOIN resources r USING (resid)")),
              QStringLiteral("2:31:Пособие.pdf"));
}

// A discipline link may have a description of its own; null means that the meta-course text
// applies. The test goes through three saves: own text given up, meta-course text changed,
// resource archived.
TEST_F(Resources, ADisciplineLinkBackAtTheMetaCourseTextStoresNullAndTheKitRowsFollow)
{
    const int r = GetOrAddUrlResource(QStringLiteral("http://lib.mil/a"));
    // Resource 61 belongs to meta-course 1, and link 71 ties it to discipline 12 with a different
    // description.
    sql(QStringLiteral("INSERT INTO meta_course_resources (mcrid, resid, title, descript, code, mcid, res_section, subsection, status, shared) "
                       "VALUES (61, %1, 'http://lib.mil/a', 'Описание курса', 'ISBN 1', 1, 4, 'Литература', 2, 0);"
                       "INSERT INTO meta_course_resource_links (mcrlid, mcrid, owner_type, owner_id, descript) "
                       "VALUES (71, 61, 1, 12, 'Своё описание');").arg(r));
    auto *f = open(1, 12, 1, 61, 71);
    EXPECT_EQ(f->cxDescript->toPlainText(), QStringLiteral("Своё описание"));
    // The status cannot be changed from a discipline, whereas the shared mark can.
    EXPECT_FALSE(f->cxStatus->isEnabled());
    EXPECT_TRUE(f->cxShared->isEnabled());
    // Typing exactly the meta-course text has to be stored as null. A copy of the text would cut
    // the link off from later changes.
    f->cxDescript->setPlainText(QStringLiteral("Описание курса"));
    f->SaveButton->click();
    ASSERT_TRUE(f->ResourceModified);
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(descript, 'NULL') FROM meta_course_resource_links WHERE mcrlid = 71")),
              QStringLiteral("NULL"));
    // A row in each kit of discipline 12, link type 1 for a link.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(umk || ':' || umk_subtype || ':' || link || ':' || description || ':' || "
                                    "link_type || ':' || razdel || ':' || code || ':' || resid, ',' ORDER BY umk) "
                                    "FROM umk_links WHERE mcrlid = 71")),
              QStringLiteral("22:4:http://lib.mil/a:Описание курса:1:Литература:ISBN 1:%1,"
                             "23:4:http://lib.mil/a:Описание курса:1:Литература:ISBN 1:%1").arg(r));
    // A later change of the meta-course text reaches the kits.
    sql(QStringLiteral("UPDATE meta_course_resources SET descript = 'Новое описание' WHERE mcrid = 61"));
    auto *again = open(1, 12, 1, 61, 71);
    // The link still holds null, so the form shows the new meta-course text at once.
    EXPECT_EQ(again->cxDescript->toPlainText(), QStringLiteral("Новое описание"));
    // The direct update did not go through the form; it is this save that brings the rows of kits
    // 22 and 23 up to date.
    again->SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT description, ',') FROM umk_links WHERE mcrlid = 71")),
              QStringLiteral("Новое описание"));
    // Out of status 2 the kit rows go.
    sql(QStringLiteral("UPDATE meta_course_resources SET status = 5 WHERE mcrid = 61"));
    auto *archived = open(1, 12, 1, 61, 71);
    // Saving the link of an archived resource deletes its kit rows, though nothing was edited in
    // the form.
    archived->SaveButton->click();
    EXPECT_EQ(count(QStringLiteral("umk_links WHERE mcrlid = 71")), 0);
}

// The link's text and the kit rows that mirror it are one save: the kit
// rows refused leave the link as stored and the form unsaved with the text
// typed; the next save stores both.
TEST_F(Resources, RefusedKitRowsLeaveTheLinkAsStoredAndTheNextSaveStoresBoth)
{
    const int r = GetOrAddUrlResource(QStringLiteral("http://lib.mil/b"));
    sql(QStringLiteral("INSERT INTO meta_course_resources (mcrid, resid, title, descript, code, mcid, res_section, subsection, status, shared) "
                       "VALUES (62, %1, 'http://lib.mil/b', 'Описание курса', 'ISBN 2', 1, 4, 'Литература', 2, 0);"
                       "INSERT INTO meta_course_resource_links (mcrlid, mcrid, owner_type, owner_id, descript) "
                       "VALUES (72, 62, 1, 12, 'Своё описание');").arg(r));
    // Both queries give a visible mark where nothing is stored, NULL for a missing text and - for
    // no kit rows, as string_agg over no rows yields null.
    const QString link = QStringLiteral("SELECT coalesce(descript, 'NULL') FROM meta_course_resource_links WHERE mcrlid = 72");
    const QString kit = QStringLiteral("SELECT coalesce(string_agg(umk || ':' || description, ',' ORDER BY umk), '-') "
                                       "FROM umk_links WHERE mcrlid = 72");
    auto *f = open(1, 12, 1, 62, 72);
    // The text is typed as a user would, over the selected old one, so the form learns of the
    // change from its own control.
    f->cxDescript->setFocus();
    f->cxDescript->selectAll();
    xp::testing::typeText(f->cxDescript, QStringLiteral("Новое описание"));
    {
        // The trigger refuses inserts into umk_links for as long as this block lasts; the second
        // save below meets none.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("umk_links"), QStringLiteral("INSERT"),
                                            QStringLiteral("строка комплекта не принята"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    // A failed save leaves the form open, marked as modified and with the typed text, so nothing
    // has to be entered again.
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_FALSE(f->ResourceModified);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->cxDescript->toPlainText(), QStringLiteral("Новое описание"));
    // The link was written in the same save and must be undone with it, or link and kits would
    // show different texts.
    EXPECT_EQ(scalar(link), QStringLiteral("Своё описание"));
    EXPECT_EQ(scalar(kit), QStringLiteral("-"));
    // Nothing is edited between the two clicks. The form must still know by itself that there is
    // something to save.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_TRUE(f->ResourceModified);
    EXPECT_EQ(scalar(link), QStringLiteral("Новое описание"));
    EXPECT_EQ(scalar(kit), QStringLiteral("22:Новое описание,23:Новое описание"));
}

// A shared resource is shown in the kits of the other disciplines of its meta-course. Setting the
// mark asks first; No must leave the database and the kits as they were, Yes writes the mirrors.
TEST_F(Resources, MarkingADisciplineResourceSharedAsksAndMirrorsItInTheOtherKits)
{
    const int r = GetOrAddUrlResource(QStringLiteral("http://lib.mil/b"));
    sql(QStringLiteral("INSERT INTO meta_course_resources (mcrid, resid, title, descript, mcid, res_section, status, shared) "
                       "VALUES (62, %1, 'http://lib.mil/b', 'Общий', 1, 4, 2, 0);"
                       "INSERT INTO meta_course_resource_links (mcrlid, mcrid, owner_type, owner_id) VALUES (72, 62, 1, 12);")
            .arg(r));
    const QString question = QStringLiteral("Признак «Общий ресурс» сделает данный материал доступным для отображения во "
                                            "всех дисциплинах рпд головной дисциплины. Продолжить?");
    auto *refused = open(1, 12, 1, 62, 72);
    refused->cxShared->setChecked(true);
    // The question is compared with the complete list of boxes, so it has to come exactly once.
    EXPECT_EQ(save(refused, {QStringLiteral("Нет")}), QStringList{question});
    EXPECT_FALSE(refused->ResourceModified);
    EXPECT_EQ(scalar(QStringLiteral("SELECT shared FROM meta_course_resources WHERE mcrid = 62")), QStringLiteral("0"));
    // After a refusal the check box returns to the stored state.
    EXPECT_FALSE(refused->cxShared->isChecked());
    EXPECT_EQ(count(QStringLiteral("umk_links")), 0);
    // The refused form still holds the record's lock, and the next one could not open the same
    // resource.
    drop();

    auto *f = open(1, 12, 1, 62, 72);
    f->cxShared->setChecked(true);
    EXPECT_EQ(save(f, {QStringLiteral("Да")}), QStringList{question});
    ASSERT_TRUE(f->ResourceModified);
    EXPECT_EQ(scalar(QStringLiteral("SELECT shared FROM meta_course_resources WHERE mcrid = 62")), QStringLiteral("1"));
    // Discipline 11 gets a mirror in its kit; discipline 12 shows it through its own link.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(umk || ':' || mcrlid, ',' ORDER BY umk, mcrlid) FROM umk_links")),
              QStringLiteral("21:-62,22:72,23:72"));
    // Not shared any more: the mirror goes.
    auto *back = open(1, 12, 1, 62, 72);
    // Removing the mark is saved with no driver for a box, as no question is expected this way.
    back->cxShared->setChecked(false);
    back->SaveButton->click();
    // A mirror has no link of its own and carries the negative resource id, -62. Only that row
    // disappears; the rows of link 72 stay. Kit 24 never had a mirror, since its discipline
    // belongs to meta-course 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(umk || ':' || mcrlid, ',' ORDER BY umk, mcrlid) FROM umk_links")),
              QStringLiteral("22:72,23:72"));
}

// Adding from a kit writes three rows: the resource in the meta-course, a link and the kit row.
// The link belongs to the kit's discipline, 13, with owner type 1, not to the kit itself.
TEST_F(Resources, ANewKitResourceIsLinkedToTheDisciplineAndItsKitRowWritten)
{
    auto *f = open(2, 24, 2, 0);
    f->cxType->setCurrentIndex(0);
    setField(f, "title", QStringLiteral("http://lib.mil/history"));
    f->cxDescript->setPlainText(QStringLiteral("История"));
    f->SaveButton->click();
    ASSERT_TRUE(f->ResourceModified);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) || ':' || min(mcid) FROM meta_course_resources")), QStringLiteral("1:2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT owner_type || ':' || owner_id FROM meta_course_resource_links")),
              QStringLiteral("1:13"));
    // The kit insert writes the resource type itself.
    EXPECT_EQ(scalar(QStringLiteral("SELECT u.umk || ':' || u.link || ':' || u.link_type || ':' || u.description "
                                    "FROM umk_links u JOIN meta_course_resource_links l ON l.mcrlid = u.mcrlid")),
              QStringLiteral("24:http://lib.mil/history:0:История"));
    // Editing that kit row changes the row itself.
    const qint32 row = scalar(QStringLiteral("SELECT id FROM umk_links")).toInt();
    // In kit mode the row's id serves as both owner and record. Status and shared mark are not
    // shown, as they belong to the meta-course resource and not to this row.
    auto *edit = open(2, row, 2, row, 0, true);
    EXPECT_FALSE(edit->cxStatus->isVisible());
    EXPECT_FALSE(edit->cxShared->isVisible());
    EXPECT_EQ(edit->cxUrl->text(), QStringLiteral("http://lib.mil/history"));
    edit->cxDescript->setPlainText(QStringLiteral("История, 2-е изд."));
    edit->cxSubsection->setEditText(QStringLiteral("Дополнительная"));
    edit->SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT description || ':' || razdel FROM umk_links")),
              QStringLiteral("История, 2-е изд.:Дополнительная"));
}

// A meta-course is its own answer, so 7 comes back although no such row exists. A discipline is
// looked up in courses, and an unknown one gives 0. For a kit GetResourceMetaCourse gives 0 as
// well, though kit 24 has a discipline with a meta-course.
TEST_F(Resources, TheMetaCourseOfAnOwner)
{
    EXPECT_EQ(TMetaCourseResourceEditForm::GetResourceMetaCourse(0, 7), 7);
    EXPECT_EQ(TMetaCourseResourceEditForm::GetResourceMetaCourse(1, 13), 2);
    EXPECT_EQ(TMetaCourseResourceEditForm::MetaCourseOfOwner(1, 999), 0);
    EXPECT_EQ(TMetaCourseResourceEditForm::GetResourceMetaCourse(2, 24), 0);
}

// The section box offers the subsections already used in the same section of
// the meta-course, or of the same kit part for a kit row.
TEST_F(Resources, TheSubsectionListsOfTheMetaCourseAndOfTheKit)
{
    const int r = GetOrAddUrlResource(QStringLiteral("http://lib.mil/c"));
    // Of the six resources only the first four are in meta-course 1, section 4; one of those is
    // blank and one repeats another, which leaves two names. Of the kit rows, 83 has no name, 84
    // is in another part and 85 in another kit.
    sql(QStringLiteral("INSERT INTO meta_course_resources (resid, mcid, res_section, subsection, status) VALUES "
                       "(%1, 1, 4, 'Уставы', 2), (%1, 1, 4, 'Литература', 2), (%1, 1, 4, 'Уставы', 2), (%1, 1, 4, '  ', 2), "
                       "(%1, 1, 5, 'Другая часть', 2), (%1, 2, 4, 'Чужая дисциплина', 2);"
                       "INSERT INTO umk_links (id, umk, umk_subtype, link, razdel) VALUES "
                       "(81, 22, 4, 'a', 'Основная'), (82, 22, 4, 'b', 'Дополнительная'), (83, 22, 4, 'c', NULL), "
                       "(84, 22, 5, 'd', 'Другая часть'), (85, 23, 4, 'e', 'Другой комплект');")
            .arg(r));
    const auto items = [](TcxComboBox *Box) {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    };
    auto *f = open(0, 1, 1, 0);
    // The names come back once each and in alphabetical order, not in the order of insertion.
    EXPECT_EQ(items(f->cxSubsection), (QStringList{QStringLiteral("Литература"), QStringLiteral("Уставы")}));
    // The list is only an offer; a new record does not start with one of the names chosen.
    EXPECT_TRUE(f->cxSubsection->currentText().isEmpty());
    auto *kit = open(2, 81, 2, 81, 0, true);
    EXPECT_EQ(items(kit->cxSubsection), (QStringList{QStringLiteral("Дополнительная"), QStringLiteral("Основная")}));
    EXPECT_EQ(kit->cxSubsection->currentText(), QStringLiteral("Основная"));
}

// A new resource of a discipline: the meta-course row, the discipline's link
// with its own text and a row in each of the discipline's kits.
TEST_F(Resources, ANewDisciplineResourceIsLinkedAndWrittenIntoItsKits)
{
    // The rows depend on each other: the link needs the id of the meta-course row, and the kit
    // rows carry the id of the link.
    auto *f = open(1, 12, 1, 0);
    f->cxType->setCurrentIndex(0);
    setField(f, "title", QStringLiteral("http://lib.mil/svyaz"));
    f->cxDescript->setPlainText(QStringLiteral("Наставление по связи"));
    f->cxSubsection->setEditText(QStringLiteral("Наставления"));
    f->SaveButton->click();
    ASSERT_TRUE(f->ResourceModified);
    // The save gives the form the id of the link it created, with which the later queries are
    // compared.
    EXPECT_GT(f->LinkId, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT m.mcid || '|' || m.res_section || '|' || m.status || '|' || m.subsection || '|' || "
                                    "m.descript || '|' || r.url FROM meta_course_resources m JOIN resources r USING (resid)")),
              QStringLiteral("1|4|2|Наставления|Наставление по связи|http://lib.mil/svyaz"));
    // A new link stores the typed description itself, although the meta-course row has the same
    // text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT l.mcrlid || '|' || l.owner_type || '|' || l.owner_id || '|' || l.descript "
                                    "FROM meta_course_resource_links l JOIN meta_course_resources m USING (mcrid)")),
              QStringLiteral("%1|1|12|Наставление по связи").arg(f->LinkId));
    // Discipline 12 has kits 22 and 23, so there are two rows, both with link type 1 for a link
    // and the subsection in razdel.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(umk || ':' || link_type || ':' || razdel || ':' || mcrlid, ',' "
                                    "ORDER BY umk) FROM umk_links")),
              QStringLiteral("22:1:Наставления:%1,23:1:Наставления:%1").arg(f->LinkId));
}

// A resource added from a kit of a discipline of another meta-course is
// copied into that meta-course and linked to the discipline there.
TEST_F(Resources, AKitResourceOfAnotherMetaCourseIsCopiedIntoTheKitsOwn)
{
    // The form is opened for meta-course 1, but kit 24 belongs to discipline 13 of meta-course 2.
    auto *f = open(2, 24, 1, 0);
    f->cxType->setCurrentIndex(0);
    setField(f, "title", QStringLiteral("http://lib.mil/wars"));
    f->cxDescript->setPlainText(QStringLiteral("Хроника"));
    f->SaveButton->click();
    ASSERT_TRUE(f->ResourceModified);
    // Two rows, one for each meta-course, equal in title, description and status and both not
    // shared.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mcid || ':' || title || ':' || descript || ':' || status || ':' || "
                                    "coalesce(shared, 0), ',' ORDER BY mcid) FROM meta_course_resources")),
              QStringLiteral("1:http://lib.mil/wars:Хроника:2:0,2:http://lib.mil/wars:Хроника:2:0"));
    // The copy repeats the meta-course row only; both rows point to the same stored resource.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT resid) FROM meta_course_resources")), QStringLiteral("1"));
    // The discipline's link and its kit row name the copy.
    EXPECT_EQ(scalar(QStringLiteral("SELECT m.mcid || ':' || l.owner_type || ':' || l.owner_id || ':' || u.umk "
                                    "FROM meta_course_resource_links l JOIN meta_course_resources m USING (mcrid) "
                                    "JOIN umk_links u ON u.mcrlid = l.mcrlid")),
              QStringLiteral("2:1:13:24"));
}

// The link type and the room of a kit row by the resource type: a discipline
// link maps file 0 and room 3, the kit's own insert writes the type itself
// with a room as 0.
TEST_F(Resources, KitRowsOfFilesAndMethodicalRoomsCarryTheirLinkTypes)
{
    // Two cases choose this file, and all of them run in one database, so the second finds the
    // resource that the first one stored.
    const QString path = file(QStringLiteral("карта.png"), "PNG карта");
    xp::setFileDialogRunner([&](QFileDialog &) { return path; });
    xp::setMethodicalFileSelector([](qint32 &Id, QString &Name) {
        Id = 31;
        Name = QStringLiteral("Пособие.pdf");
        return true;
    });
    struct Case
    {
        int ownerType, ownerId, metaCourse, type;
        const char *rows; // umk:link_type:mrid of the new kit rows
    } cases[] = {
        {1, 12, 1, 1, "22:0:-,23:0:-"},
        {1, 12, 1, 2, "22:3:31,23:3:31"},
        {2, 24, 2, 1, "24:1:-"},
        {2, 24, 2, 2, "24:0:31"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownerType << "/" << c.type);
        // Only the kit rows are cleared between the cases, so the query below sees just those of
        // the current one.
        sql(QStringLiteral("DELETE FROM umk_links"));
        auto *f = open(c.ownerType, c.ownerId, c.metaCourse, 0);
        f->cxType->setCurrentIndex(c.type);
        if (c.type == 1)
            f->sbFileSelect->click();
        else
            f->sbMethodFileSelect->click();
        f->SaveButton->click();
        ASSERT_TRUE(f->ResourceModified);
        // The coalesce is needed because joining a null with || makes the whole text null, and
        // string_agg would then leave the row out.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(umk || ':' || link_type || ':' || coalesce(mrid::text, '-'), ',' "
                                        "ORDER BY umk) FROM umk_links")),
                  QString::fromLatin1(c.rows));
        // The kit row shows the bare file name without its directory, or the name of the room
        // entry.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT link, ',') FROM umk_links")),
                  c.type == 1 ? QStringLiteral("карта.png") : QStringLiteral("Пособие.pdf"));
        // Closes the form before the next case deletes the kit rows and opens another one.
        drop();
    }
}

} // namespace
