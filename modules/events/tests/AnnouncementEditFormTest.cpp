// The publication editor of posts3 and the rules of the table against the
// real data service: kinds by parameter text, parts with their pictures in
// the file store, recipients, sending, access, copies and the print.
#include "ModuleTest.h"

#include "EventsTestHelpers.h"

#include "AdvGlowButton.h"
#include "AnnouncementRecptUnit.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "Streams.h"
#include "TableEvents.h"
#include "TestDataService.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAnnouncementEditFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpLookFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>

// Drives the posts3 publication editor and the table's delete and copy rules, then checks the
// rows, stored files and print tables they leave. The suite inserts its rows once; before each
// test SetUp installs the current user, a fixed clock, an access service, a modal driver and a
// shell that records prints, and TearDown takes them back. Tests get their forms from open(),
// which keeps them alive until TearDown. Answers to modal boxes have to be queued before the call
// that raises the box, because that call does not return until the box is closed.
void registerEventsModule(xp::TModuleRegistry &Registry);

namespace {

// SetUp makes kAuthor the current user; kOther owns the foreign posts and stands in as the user
// where a test needs another person. The SQL below spells both ids as literals, so they have to
// change together.
constexpr int kAuthor = 24201;
constexpr int kOther = 24202;

// Two authors with personal files, two recipients, a group of the current
// school year; announcements of both authors, a sent one, a news item.
const char *const kPostsSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24201, 'Морозов', 'Сергей', 'Петрович'), (24202, 'Ковалёв', 'Игорь', 'Николаевич'),
  (24203, 'Белов', 'Андрей', 'Ильич'), (24204, 'Соколова', 'Анна', 'Викторовна');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (24201, 'полковник', 'полковник');
INSERT INTO positions (pid, name) VALUES (24201, 'начальник кафедры');
INSERT INTO xp_personal_file (mid, "Position", "MilitaryRank") VALUES (24201, 24201, 24201), (24203, 24201, NULL);
INSERT INTO division_personnel (sdid, positionid, mid) VALUES (24201, 24201, 24201);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (24201, '2023/2024', '2023-09-01', '2024-08-31');
INSERT INTO group_history (gid, school_year, name) VALUES (24201, 24201, 'ВС-21');
INSERT INTO posts3 (postid, cid, posted, mid, name, announcment_type, sended, "text", main_page_header) VALUES
  (24210, 0, '2024-03-05 10:00', 24201, 'Совещание кафедры', 0, 0, 'Сбор в 15:00', 'Текст объявления'),
  (24211, 0, '2024-03-05 10:00', 24201, 'Отправленное', 0, 24201, 'Текст', NULL),
  (24212, -1, '2024-03-05 10:00', 24202, 'Чужое', 0, 0, NULL, NULL),
  (24213, -30, '2024-03-05 10:00', 24202, 'Новость', 1, 0, NULL, NULL),
  (24214, 0, '2024-03-05 10:00', 24201, 'Публичное', 1, 0, NULL, NULL),
  (24215, 0, NULL, 24201, 'Без даты', 0, 0, NULL, NULL);
INSERT INTO announcement_recipients (announcement, mid, sended, readed, gid) VALUES
  (24210, 24203, 0, 1, NULL), (24210, 24204, 0, 0, NULL),
  (24211, 24203, 24201, 1, 24201), (24211, 24204, 24201, 0, NULL),
  (24214, 24203, 24201, 1, NULL);
INSERT INTO post_parts (id, post, header, content, sorting) VALUES
  (24220, 24211, 'Порядок', 'Первый раздел', 1), (24221, 24211, 'Итоги', 'Второй раздел', 2);
SELECT setval('posts3_postid_seq', 24300);
SELECT setval('post_parts_id_seq', 24300);
SELECT setval('announcement_recipients_arid_seq', 24300);
)SQL";

// The fixed "now" of the tests. KindsByParameterText finds it again in the posted column as
// 2026-11-11 09:30:00.
QDateTime announcementTestClock()
{
    return QDateTime(QDate(2026, 11, 11), QTime(9, 30));
}

// Returns a small one-colour picture encoded in the given format. Tests vary the colour or format
// so that a byte comparison shows which picture landed in which file.
QByteArray imageBytes(const char *Format, Qt::GlobalColor Color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return bytes;
}

} // namespace

class AnnouncementEditForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf returns an empty text on success, so the message of a failing insert reaches the
        // test output.
        const QString error = db().errorOf(QString::fromUtf8(kPostsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The seed's setval calls make 24301 the next new post id, so the range covers the seeded
        // posts and the first thirty new ones. A file left in one of these folders would upset the
        // exact folder listings compared below.
        for (int id = 24210; id <= 24330; ++id)
            xp::testing::TestDataService::emptyStoreFolder(QStringLiteral("posts\\%1").arg(id));
        // The registry is shared by the whole process; it is cleared first so that only this
        // module's forms are found.
        EditFormRegistry().Clear();
        registerEventsModule(m_modules);
        SetAccessService(&m_access);
        // The user info belongs to the application object and outlives the test, so the old id is
        // kept for TearDown.
        m_oldMid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = kAuthor;
        xp::setClock(&announcementTestClock);
        m_driver = std::make_unique<xp::testing::ModalDriver>();
        // Busy windows pass without a queued answer; otherwise each would need one of its own.
        m_driver->passBusyWindows();
        // Nothing is printed: the callback records the report's name and its parameters as text.
        // The map is emptied each time so that a second print cannot pass on values of the first,
        // and a request may come without parameters.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &r) {
            m_printed = r.Name;
            m_printVars.clear();
            if (r.Params)
                for (int i = 0; i < r.Params->Count(); ++i)
                    m_printVars.insert(r.Params->Name(i), r.Params->GetParam(r.Params->Name(i)).toString());
        });
    }
    void TearDown() override
    {
        // The list holds QPointers, so a form already destroyed reads as null and is skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Deferred deletions wait for an event loop, and none runs here. They are carried out now,
        // while the shell, the user and the access service are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
        // An answer still queued means that a box the test expected never appeared.
        EXPECT_EQ(m_driver->pending(), 0);
        m_driver.reset();
        // These hooks are global and would otherwise reach into the next test.
        xp::setFileDialogRunner(nullptr);
        xp::setClock(nullptr);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Opens the editor as the program does, through the registry. Kind is the parameter text that
    // selects the variant and Id 0 asks for a new record. The returned pointer is good until
    // TearDown, so one test may hold several editors of the same post.
    TxpAnnouncementEditForm *open(const QString &Kind, qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("posts3"), QStringLiteral("postid"), nullptr, Kind, Id);
        auto *f = qobject_cast<TxpAnnouncementEditForm *>(ref.get());
        // EXPECT with a plain return, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Recorded before the form is shown, so TearDown closes it even when showing fails.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static void setField(TxpAnnouncementEditForm *f, const char *Name, const QVariant &Value)
    {
        // Only a browsing table has to be put into edit mode; a new record is already being
        // inserted and is left in that state.
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        // An empty QVariant clears the field to NULL, as the sending test does with the posted
        // date.
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        if (Value.isNull())
            v->Clear();
        else
            v->SetAsVariant(Value);
    }
    // The picture dialog answers with a file of these bytes.
    void pickPicture(const QByteArray &Bytes, const char *Suffix)
    {
        // The counter gives each pick its own file, such as pick1.jpg and then pick2.png, so a
        // later pick does not overwrite an earlier one.
        const QString path = m_files.filePath(QStringLiteral("pick%1.%2").arg(++m_picks).arg(QLatin1String(Suffix)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        file.close();
        // The runner returns the path without showing the dialog. It is called after this function
        // has returned, so the path is captured by value.
        xp::setFileDialogRunner([path](QFileDialog &) { return path; });
    }
    QByteArray stored(const QString &Path)
    {
        return events_testing::storedFile(dm(), Path);
    }
    QStringList listing(int PostId)
    {
        return events_testing::postFolderListing(dm(), PostId);
    }
    // The boxes shown so far, busy windows and input boxes left out.
    QStringList warnings() const
    {
        QStringList texts;
        // The texts stay in the order the boxes appeared, which lets tests address them by
        // position.
        for (const xp::testing::ModalSeen &s : m_driver->seen())
            if (!s.className.contains(QLatin1String("Indicator")) && s.className != QLatin1String("QInputDialog"))
                texts << s.text;
        return texts;
    }
    // The next input box is answered with Text.
    void answer(const QString &Text)
    {
        // Runs later, when the box is on screen. An empty Text still accepts the box, so it tests
        // an empty answer and not a cancelled one.
        m_driver->then([Text](QWidget *w) {
            auto *box = qobject_cast<QInputDialog *>(w);
            ASSERT_TRUE(box);
            box->setTextValue(Text);
            box->accept();
        });
    }
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The table's rules without any form, made anew on each call.
    std::unique_ptr<TxpTableEvents> rules()
    {
        return TxpTableEvents::CreateFor(nullptr, QStringLiteral("posts3"), QStringLiteral("postid"), QString());
    }

    // The shell keeps the address of this registry, so the registry is declared before it and
    // outlives it.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<xp::testing::ModalDriver> m_driver;
    std::vector<TxpEditFormRef> m_refs;
    // Tests may close a form themselves, so these pointers have to notice when one is gone.
    QList<QPointer<TxpEditForm>> m_open;
    QTemporaryDir m_files;
    int m_picks = 0;
    qint32 m_oldMid = 0;
    QString m_printed;
    QMap<QString, QString> m_printVars;
};

TEST_F(AnnouncementEditForm, KindsByParameterText)
{
    struct Case
    {
        const char *kind;
        const char *caption;
        const char *firstTab;
        const char *cid;
    };
    // The last column is the cid expected in the saved row, kept as text because it is compared as
    // part of a joined string.
    const Case cases[] = {
        {"post", "Объявление", "Текст объявления", "0"},
        {"article", "Статья", "Текст статьи", "0"},
        {"news", "Новость", "Текст новости", "-30"},
        {"military_task", "Задача", "Текст задачи", "-50"},
        {"other", "Новая запись", "Текст", "0"},
    };
    // The other text finds no form by name: the registered class is asked for itself.
    RegisterEditForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("other"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        TxpAnnouncementEditForm *f = open(QString::fromUtf8(c.kind), 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f->TabControl1->tabText(0), QString::fromUtf8(c.firstTab));
        // Of the five kinds only "post" can be sent, so it alone shows the send button and calls
        // its plain save a draft.
        const bool post = QLatin1String(c.kind) == QLatin1String("post");
        EXPECT_EQ(f->Panel3->isVisibleTo(f), post);
        EXPECT_EQ(f->bSaveSend->isVisibleTo(f), post);
        EXPECT_FALSE(f->bRecipients->isVisibleTo(f));
        EXPECT_EQ(f->SaveButton->Caption(), post ? QStringLiteral("Сохранить черновик") : QStringLiteral("Сохранить"));
        // A title is set because the save needs one; SaveAndSendMarksTheRowAndItsRecipients shows
        // the refusal without it.
        setField(f, "name", QStringLiteral("Запись %1").arg(QLatin1String(c.kind)));
        f->SaveButtonClick();
        // After the save the form's ID holds the key given by the database.
        const int id = int(xp::varToInt64(f->ID));
        ASSERT_GT(id, 0);
        // For "news" the query gives "-30 2026-11-11 09:30:00". The test never sets the date, so
        // it has to come from the clock. A NULL in either part would make the whole string NULL,
        // hence the coalesce on cid.
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(cid, 0) || ' ' || posted from posts3 where postid = %1").arg(id)),
                  QString::fromUtf8(c.cid) + QStringLiteral(" 2026-11-11 09:30:00"));
    }
}

TEST_F(AnnouncementEditForm, ANewPostSavedUntouchedStoresOneRow)
{
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 0);
    ASSERT_TRUE(f);
    // A new post starts as public, which the row below stores as announcment_type 1.
    EXPECT_TRUE(f->rbPublic->isChecked());
    EXPECT_FALSE(f->DeletePart->isVisibleTo(f));
    // With the delete button hidden the rename button moves to the left edge;
    // PartsAndPicturesRoundTrip checks its place beside a visible one.
    EXPECT_EQ(f->btnRenamePart->x(), 7);
    setField(f, "name", QStringLiteral("Построение"));
    f->SaveButtonClick();
    const int id = int(xp::varToInt64(f->ID));
    // The header is the caption of the first tab, stored although nobody typed it. The expected
    // row reads "Текст объявления 24201 1 0".
    EXPECT_EQ(scalar(QStringLiteral("select main_page_header || ' ' || mid || ' ' || announcment_type || ' ' || sended "
                                    "from posts3 where postid = %1")
                         .arg(id)),
              QStringLiteral("Текст объявления %1 1 0").arg(kAuthor));
    // The first tab lives in posts3 itself, so a post with no added tabs has no row in post_parts.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from post_parts where post = %1").arg(id)), QStringLiteral("0"));
}

TEST_F(AnnouncementEditForm, PartsAndPicturesRoundTrip)
{
    const QByteArray png = imageBytes("PNG", Qt::red);
    const QByteArray jpeg = imageBytes("JPEG", Qt::blue);
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 0);
    ASSERT_TRUE(f);
    setField(f, "name", QStringLiteral("С разделами"));
    // The first tab is current on opening, so this text and the picture below belong to the main
    // page.
    f->NewsText->setPlainText(QStringLiteral("Главная страница"));
    pickPicture(jpeg, "jpg");
    f->imgLoadClick();
    // An empty answer adds no tab.
    answer(QString());
    f->AddPartClick();
    EXPECT_EQ(f->TabControl1->count(), 1);
    answer(QStringLiteral("Порядок"));
    f->AddPartClick();
    answer(QStringLiteral("Итоги"));
    f->AddPartClick();
    ASSERT_EQ(f->TabControl1->count(), 3);
    // One text box serves all the tabs, so changing the tab has to put away the text of the tab
    // being left. Both texts are therefore typed first and checked only after the save.
    f->TabControl1->setCurrentIndex(1);
    f->NewsText->setPlainText(QStringLiteral("Текст первого раздела"));
    f->TabControl1->setCurrentIndex(2);
    f->NewsText->setPlainText(QStringLiteral("Текст второго раздела"));
    pickPicture(png, "png");
    f->imgLoadClick();
    // An empty rename answer keeps the caption.
    answer(QString());
    f->btnRenamePartClick();
    EXPECT_EQ(f->TabControl1->tabText(2), QStringLiteral("Итоги"));
    f->SaveButtonClick();
    const int id = int(xp::varToInt64(f->ID));
    ASSERT_GT(id, 0);
    // Sorting counts the added tabs from 1; the main page takes no number.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(header || ':' || content || ':' || sorting, ';' order by sorting) "
                                    "from post_parts where post = %1")
                         .arg(id)),
              QStringLiteral("Порядок:Текст первого раздела:1;Итоги:Текст второго раздела:2"));
    EXPECT_EQ(scalar(QStringLiteral("select \"text\" from posts3 where postid = %1").arg(id)), QStringLiteral("Главная страница"));
    // The picture's file name carries the id of the part's row, which exists only once the part is
    // saved.
    const QString second = scalar(QStringLiteral("select id from post_parts where post = %1 and sorting = 2").arg(id));
    const QString folder = TxpAnnouncementEditForm::PostFolder(id);
    // The file is named picture.png whatever was picked: the JPEG bytes are stored unchanged, not
    // converted to PNG.
    EXPECT_EQ(stored(folder + QStringLiteral("picture.png")), jpeg);
    EXPECT_EQ(stored(folder + QStringLiteral("part_picture_%1.png").arg(second)), png);
    // The exact listing also shows that nothing else was written to the folder.
    EXPECT_EQ(listing(id), (QStringList{QStringLiteral("part_picture_%1.png").arg(second), QStringLiteral("picture.png")}));

    // Reopened: the same tabs, texts and pictures.
    TxpAnnouncementEditForm *g = open(QStringLiteral("post"), id);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->TabControl1->count(), 3);
    EXPECT_EQ(g->TabControl1->tabText(1), QStringLiteral("Порядок"));
    EXPECT_EQ(g->NewsText->toPlainText(), QStringLiteral("Главная страница"));
    // The picture comes back from the store byte for byte, not as a newly encoded image.
    EXPECT_EQ(g->ShownPicture(), jpeg);
    EXPECT_TRUE(g->newsImage->HasPicture());
    g->TabControl1->setCurrentIndex(2);
    EXPECT_EQ(g->NewsText->toPlainText(), QStringLiteral("Текст второго раздела"));
    EXPECT_EQ(g->ShownPicture(), png);
    EXPECT_TRUE(g->DeletePart->isVisible());
    // QRect::right() is x + width - 1, so the 1 leads to the first pixel past the button and 7 is
    // the gap. A button at x 7 with width 80 has right() 86 and puts the rename button at 94.
    EXPECT_EQ(g->btnRenamePart->x(), g->DeletePart->geometry().right() + 1 + 7);

    // The part with the picture deleted, the main picture cleared: the row
    // goes, its file stays; the main picture's file goes.
    g->DeletePartClick();
    // The deletion above acted on the current tab, the third. The tab is changed here so that the
    // clearing meets the main picture.
    g->TabControl1->setCurrentIndex(0);
    g->imgClearClick();
    g->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(header, ';') from post_parts where post = %1").arg(id)), QStringLiteral("Порядок"));
    EXPECT_EQ(listing(id), QStringList{QStringLiteral("part_picture_%1.png").arg(second)});
}

TEST_F(AnnouncementEditForm, APartMovedFirstBecomesTheMainPage)
{
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24211);
    ASSERT_TRUE(f);
    // Sent: read-only for the author too; the order cannot change.
    EXPECT_TRUE(f->ReadOnly);
    // Read-only is settled when the form opens, so the row is changed behind the closed form and
    // the post opened again.
    f->close();
    sql(QStringLiteral("update posts3 set sended = 0 where postid = 24211"));
    f = open(QStringLiteral("post"), 24211);
    ASSERT_FALSE(f->ReadOnly);
    // The part moves above the main page and stays the current tab, so the index goes from 1 to 0.
    f->TabControl1->setCurrentIndex(1);
    f->PartUpClick();
    EXPECT_EQ(f->TabControl1->currentIndex(), 0);
    EXPECT_EQ(f->TabControl1->tabText(0), QStringLiteral("Порядок"));
    f->SaveButtonClick();
    // What stands first is written to posts3, so the part's header and text replace the old main
    // page there.
    EXPECT_EQ(scalar(QStringLiteral("select main_page_header || ':' || \"text\" from posts3 where postid = 24211")),
              QStringLiteral("Порядок:Первый раздел"));
    // The moved part's own row has to go, or its text would be stored twice.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from post_parts where id = 24220")), QStringLiteral("0"));
    // The old main page becomes a part with sorting 1. Its header was NULL in the seed, so it
    // takes the caption its tab showed, "Текст объявления". The second part keeps its place.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(header || ':' || content || ':' || sorting, ';' order by sorting) "
                                    "from post_parts where post = 24211")),
              QStringLiteral("Текст объявления:Текст:1;Итоги:Второй раздел:2"));
}

TEST_F(AnnouncementEditForm, RecipientsSavedKeepTheirMarks)
{
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24210);
    ASSERT_TRUE(f);
    // announcment_type 0 opens as a service post, and opening has filled tmp_announcement with the
    // two saved recipients.
    EXPECT_TRUE(f->rbService->isChecked());
    EXPECT_TRUE(f->bSelectRecipients->isVisibleTo(f));
    // 24204 goes, 24202 comes twice, once with the null group again.
    dm().ExecuteSQL(QStringLiteral("DELETE FROM tmp_announcement WHERE mid = 24204; "
                                   "INSERT INTO tmp_announcement (mid, title, gid) VALUES (24202, 'a', NULL), (24202, 'a', NULL);"));
    // The save brings the recipients in line with the work table. In SQL NULL = NULL is not true,
    // so a plain comparison of groups would miss the repeated 24202 row and also take 24203 for a
    // new recipient.
    f->SaveButtonClick();
    // 24203 still has its read mark 1, so its row was kept and not deleted and inserted again.
    // 24202 starts with both marks at 0.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid || ':' || sended || ':' || readed || ':' || coalesce(gid::text, 'null'), ';' "
                                    "order by mid) from announcement_recipients where announcement = 24210")),
              QStringLiteral("24202:0:0:null;24203:0:1:null"));
    // A second save doubles nothing.
    TxpAnnouncementEditForm *g = open(QStringLiteral("post"), 24210);
    // Opening loads the saved recipients into the work table again, so this save meets only rows
    // that are already there.
    g->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from announcement_recipients where announcement = 24210")), QStringLiteral("2"));
}

TEST_F(AnnouncementEditForm, ThePickerOpensOnTheWorkTableAndWritesItBack)
{
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24210);
    ASSERT_TRUE(f);
    QStringList offered;
    // The lambda runs inside the click below, while offered still exists, so capturing it by
    // reference holds.
    m_driver->then([&offered](QWidget *w) {
        auto *picker = qobject_cast<TAnnouncementRecpt *>(w);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->Announcement, 24210);
        EXPECT_EQ(picker->Sended, 0);
        // The list shows names; the person's id is kept in the item's UserRole data.
        for (int i = 0; i < picker->lbRecipients->count(); ++i)
            offered << picker->lbRecipients->item(i)->data(Qt::UserRole).toString();
        // The first recipient unchecked: the save keeps the other one.
        picker->lbRecipients->item(0)->setCheckState(Qt::Unchecked);
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->bSelectRecipients->click();
    // Without this check a picker that never opened would go unnoticed here, because the
    // expectations inside the lambda would simply not run.
    EXPECT_EQ(m_driver->pending(), 0);
    // Sorted by id so that the comparison does not depend on the picker's order by name.
    offered.sort();
    EXPECT_EQ(offered, QStringList({QStringLiteral("24203"), QStringLiteral("24204")}));
    // The picker lists by name: Белов first, unchecked, so Соколова alone stays.
    QString left;
    // A temporary table can be seen only in the session that made it, so it is read through the
    // program's own connection.
    dm().GetStringFromSQL(left, QStringLiteral("SELECT string_agg(mid::text, ',') FROM tmp_announcement"));
    EXPECT_EQ(left, QStringLiteral("24204"));
}

TEST_F(AnnouncementEditForm, SaveAndSendMarksTheRowAndItsRecipients)
{
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24210);
    ASSERT_TRUE(f);
    // Refused: nothing sent, the recipients untouched, a draft later unsent.
    setField(f, "name", QString());
    // Queued before the click, since the refusal opens a box that has to be closed for the call to
    // return.
    m_driver->press(QStringLiteral("Ок"));
    f->bSaveSendClick();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Укажите заголовок")});
    setField(f, "name", QStringLiteral("Совещание кафедры"));
    setField(f, "posted", QVariant());
    m_driver->press(QStringLiteral("Ок"));
    f->bSaveSendClick();
    // The second box of the test. value() gives an empty text when there is none, so a missing box
    // fails the comparison instead of stopping the run.
    EXPECT_EQ(warnings().value(1), QStringLiteral("Укажите дату события."));
    EXPECT_EQ(scalar(QStringLiteral("select sended from posts3 where postid = 24210")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select sum(sended) from announcement_recipients where announcement = 24210")), QStringLiteral("0"));
    setField(f, "posted", QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // This plain save comes after two refused sends on the same form. Had a refusal left the form
    // marked as sending, the mark would be written now.
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select sended from posts3 where postid = 24210")), QStringLiteral("0"));

    TxpAnnouncementEditForm *g = open(QStringLiteral("post"), 24210);
    g->bSaveSendClick();
    // sended holds the id of the sender, 24201, not a yes or no.
    EXPECT_EQ(scalar(QStringLiteral("select sended from posts3 where postid = 24210")), QString::number(kAuthor));
    // One value comes back only when every recipient is marked; a row left out would give
    // "0,24201".
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(distinct sended::text, ',') from announcement_recipients where announcement = 24210")),
              QString::number(kAuthor));
    TxpAnnouncementEditForm *h = open(QStringLiteral("post"), 24210);
    EXPECT_TRUE(h->ReadOnly);
    EXPECT_FALSE(h->bSaveSend->isEnabled());
    // The recipients button stays usable on a sent post although the rest is read-only.
    EXPECT_TRUE(h->bSelectRecipients->isEnabled());
}

TEST_F(AnnouncementEditForm, AFailingUploadDuringTheSendLeavesItUnsent)
{
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24210);
    ASSERT_TRUE(f);
    // A folder where the picture would go: the upload fails.
    TMemoryStream blocker(QByteArray("x"));
    // Storing a file below picture.png turns that name into a folder, so writing the picture
    // itself has to fail.
    dm().qdmConnection()->UploadStream(blocker, QStringLiteral("posts\\24210\\picture.png\\x"), false);
    pickPicture(imageBytes("PNG", Qt::green), "png");
    f->imgLoadClick();
    // The picture is uploaded within the send, so its failure reaches the caller. The checks below
    // require that neither the post nor its recipients keep a sent mark.
    EXPECT_ANY_THROW(f->bSaveSendClick());
    EXPECT_EQ(scalar(QStringLiteral("select sended from posts3 where postid = 24210")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select sum(sended) from announcement_recipients where announcement = 24210")), QStringLiteral("0"));
    // The blocking folder is removed before the post is opened again, because opening loads the
    // stored picture.
    xp::testing::TestDataService::emptyStoreFolder(QStringLiteral("posts\\24210"));
    TxpAnnouncementEditForm *g = open(QStringLiteral("post"), 24210);
    EXPECT_FALSE(g->ReadOnly);
    EXPECT_TRUE(g->bSaveSend->isEnabled());
}

TEST_F(AnnouncementEditForm, AnotherAuthorsPostOpensReadOnly)
{
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24212);
    ASSERT_TRUE(f);
    // The post belongs to 24202 and the current user is 24201; it was never sent, so authorship
    // alone makes it read-only.
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->bSaveSend->isEnabled());
    EXPECT_FALSE(f->NewsText->isEnabled());
    EXPECT_TRUE(f->bSelectRecipients->isEnabled());
    EXPECT_FALSE(f->ValidateData());
}

TEST_F(AnnouncementEditForm, PublicByHandEmptiesTheChoiceLoadingKeepsReadMarks)
{
    TxpAnnouncementEditForm *p = open(QStringLiteral("post"), 24214);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->rbPublic->isChecked());
    // Opening sets the public button from code. If that counted as the user's choice, it would
    // empty the work table, and the save below would then delete the recipient and his read mark.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select count(*) from tmp_announcement")), QStringLiteral("1"));
    p->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from announcement_recipients where announcement = 24214")), QStringLiteral("1"));

    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24210);
    ASSERT_TRUE(f);
    EXPECT_EQ(xp::sqlText(QStringLiteral("select count(*) from tmp_announcement")), QStringLiteral("2"));
    // The same button changed by hand does empty the choice, from two rows to none.
    f->rbPublic->setChecked(true);
    EXPECT_EQ(xp::sqlText(QStringLiteral("select count(*) from tmp_announcement")), QStringLiteral("0"));
    EXPECT_FALSE(f->bSelectRecipients->isVisibleTo(f));
    // The publication date takes the place of the recipients button.
    EXPECT_TRUE(f->dePublicDateFrom->isVisibleTo(f));
}

TEST_F(AnnouncementEditForm, DeleteRules)
{
    struct Case
    {
        int mid;
        int post;
        bool allowed;
    };
    // The last case is a news item of kOther that kAuthor may delete: the author rule stops the
    // foreign posts with cid 0 and -1, but not this one with cid -30.
    const Case cases[] = {
        {kAuthor, 24210, true}, {kOther, 24210, false}, {kAuthor, 24212, false}, {kAuthor, 24213, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.post);
        xpApp().GetUserInfo()->Mid = c.mid;
        // The driver keeps the boxes of all the earlier cases, so only those added after this
        // point belong to the current one.
        const qsizetype before = warnings().size();
        // Queued only for a refusal; with no box to use it, the answer would be left over and fail
        // TearDown.
        if (!c.allowed)
            m_driver->press(QStringLiteral("Ок"));
        EXPECT_EQ(rules()->CanDelete(c.post), c.allowed);
        EXPECT_EQ(warnings().mid(before),
                  c.allowed ? QStringList() : QStringList{QStringLiteral("Нельзя удалить объявление другого пользователя")});
    }
}

TEST_F(AnnouncementEditForm, ACopyOfASentPostIsAnUnsentOneWithItsPartsAndFiles)
{
    const QByteArray main = imageBytes("PNG", Qt::red);
    const QByteArray part = imageBytes("PNG", Qt::blue);
    TqdmConnection *c = dm().qdmConnection();
    TMemoryStream a(main), b(part), d(QByteArray("notes"));
    // Three sorts of file: the main picture, a picture named after its part's id, and an
    // attachment whose name carries no id.
    c->UploadStream(a, QStringLiteral("posts\\24211\\picture.png"), false);
    c->UploadStream(b, QStringLiteral("posts\\24211\\part_picture_24221.png"), false);
    c->UploadStream(d, QStringLiteral("posts\\24211\\notes.txt"), false);
    xpApp().GetUserInfo()->Mid = kOther;
    // Answers the question that the copying asks.
    m_driver->press(QStringLiteral("Да"));
    const int copy = rules()->CopyRecord(24211, false);
    ASSERT_GT(copy, 0);
    // The copy belongs to whoever made it, not to the author of the original, and its title gets a
    // prefix.
    EXPECT_EQ(scalar(QStringLiteral("select sended || ':' || mid || ':' || name from posts3 where postid = %1").arg(copy)),
              QStringLiteral("0:%1:Копия Отправленное").arg(kOther));
    // The people and groups are copied but both marks go back to 0: in the original 24203 had
    // sended 24201 and readed 1.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid || ':' || sended || ':' || readed || ':' || coalesce(gid::text, 'null'), ';' "
                                    "order by mid) from announcement_recipients where announcement = %1")
                         .arg(copy)),
              QStringLiteral("24203:0:0:24201;24204:0:0:null"));
    // The copied part has an id of its own, and its picture has to be stored under that id or the
    // copy would not find it.
    const QString newPart = scalar(QStringLiteral("select id from post_parts where post = %1 and sorting = 2").arg(copy));
    // 24221 is the highest part id in the seed, so a greater one proves that the rows are new.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(header || ':' || (id > 24221)::text, ';' order by sorting) from post_parts "
                                    "where post = %1")
                         .arg(copy)),
              QStringLiteral("Порядок:true;Итоги:true"));
    EXPECT_EQ(listing(copy), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("part_picture_%1.png").arg(newPart),
                                          QStringLiteral("picture.png")}));
    EXPECT_EQ(stored(QStringLiteral("posts\\%1\\part_picture_%2.png").arg(copy).arg(newPart)), part);
    EXPECT_EQ(scalar(QStringLiteral("select sended || ':' || mid from posts3 where postid = 24211")), QStringLiteral("24201:24201"));
    // The copying may leave no part rows behind under a negative post id.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from post_parts where post < 0")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from post_parts where post = 24211")), QStringLiteral("2"));
}

TEST_F(AnnouncementEditForm, RecipientsListVariants)
{
    // 24211's first row has a group: only the grouped row shows.
    std::unique_ptr<TxpLookForm> groups(TxpAnnouncementEditForm::CreateRecipientsList(24211, nullptr));
    EXPECT_EQ(groups->windowTitle(), QStringLiteral("Список получателей"));
    // The presence of a group in the post's recipients decides the columns: groups here, position
    // and department for staff below.
    EXPECT_TRUE(groups->SQL().contains(QStringLiteral("\"Группа\"")));
    EXPECT_FALSE(groups->AddButton->isVisibleTo(groups.get()));
    EXPECT_FALSE(groups->EditButton->isVisibleTo(groups.get()));
    EXPECT_FALSE(groups->DeleteButton->isVisibleTo(groups.get()));
    EXPECT_FALSE(groups->CloneButton->isVisibleTo(groups.get()));
    // The form's own SQL is run as a subquery. The full name comes from the database function, so
    // its format is not repeated here. ВС-21 is the group's name in the school year that holds the
    // post's date, and the read mark 1 shows as true. A second row would add a ";" and fail.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select string_agg(\"ФИО\" || ':' || \"Группа\" || ':' || \"Прочитано\", ';') from (")
                          + groups->SQL() + QStringLiteral(") q")),
              xp::sqlText(QStringLiteral("select xp_f_get_mid_fio(24203, 0)")) + QStringLiteral(":ВС-21:true"));
    std::unique_ptr<TxpLookForm> staff(TxpAnnouncementEditForm::CreateRecipientsList(24210, nullptr));
    EXPECT_TRUE(staff->SQL().contains(QStringLiteral("\"Должность\"")));
    EXPECT_TRUE(staff->SQL().contains(QStringLiteral("\"Подразделение\"")));
    // Neither recipient of 24210 has a group, so no row is filtered out and both are listed.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select count(*) from (") + staff->SQL() + QStringLiteral(") q")), QStringLiteral("2"));
}

TEST_F(AnnouncementEditForm, PrintFillsTheTablesAndVariables)
{
    const QByteArray part = imageBytes("PNG", Qt::blue);
    TMemoryStream b(part);
    dm().qdmConnection()->UploadStream(b, QStringLiteral("posts\\24211\\part_picture_24221.png"), false);
    // Set on the application object before printing, since the report takes both names from there.
    xpApp().GOUName = QStringLiteral("Военный институт связи");
    xpApp().DepName = QStringLiteral("Кафедра связи");
    TxpAnnouncementEditForm *f = open(QStringLiteral("post"), 24211);
    ASSERT_TRUE(f);
    f->bPrintClick();
    EXPECT_EQ(m_printed, QStringLiteral("Объявление"));
    // The date is the post's own, 2024-03-05, not the test clock's.
    EXPECT_EQ(m_printVars.value(QStringLiteral("SignDate")), QStringLiteral("«5» марта 2024 г. "));
    EXPECT_EQ(m_printVars.value(QStringLiteral("GOU_Logo")), QStringLiteral("GOU_Logo"));
    EXPECT_EQ(m_printVars.value(QStringLiteral("Dep_Logo")), QStringLiteral("Dep_Logo"));
    EXPECT_EQ(m_printVars.value(QStringLiteral("GOU_Name")), QStringLiteral("Военный институт связи"));
    EXPECT_EQ(m_printVars.value(QStringLiteral("Dep_Name")), QStringLiteral("Кафедра связи"));
    // max() lets the text columns stand beside count(*), and the count of 1 makes it the value of
    // that single row. The rank and position come from the author's personal file.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select count(*) || ':' || max(militaryrank) || ':' || max(\"position\") from rpt_post_main")),
              QStringLiteral("1:полковник:начальник кафедры"));
    // Row 0 is the main page, which has no part id and here no picture. Rows 1 and 2 are the parts
    // in order, and only 24221 had a file uploaded.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select string_agg(id || ':' || coalesce(part_id::text, '-') || ':' || (image is not null)::text, ';' "
                                         "order by id) from rpt_post")),
              QStringLiteral("0:-:false;1:24220:false;2:24221:true"));
    // Compared as hex text, so the picture has to reach the table byte for byte.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select encode(image, 'hex') from rpt_post where id = 2")), QString::fromLatin1(part.toHex()));

    // No date: the blank form.
    TxpAnnouncementEditForm *g = open(QStringLiteral("post"), 24215);
    g->bPrintClick();
    EXPECT_EQ(m_printVars.value(QStringLiteral("SignDate")), QStringLiteral("«       »                              г."));
    // Never saved: the key 0, the tables built empty of parts.
    TxpAnnouncementEditForm *h = open(QStringLiteral("post"), 0);
    // The previous print filled rpt_post, so a count of 0 shows that the table is built anew each
    // time.
    h->bPrintClick();
    EXPECT_EQ(xp::sqlText(QStringLiteral("select count(*) from rpt_post")), QStringLiteral("0"));
}

// A path counts only as posts, a number and a closing backslash, matched from the start and with
// case. "posts\12\" gives 12; without the last backslash, or with a file name after it, the answer
// is 0.
TEST(AnnouncementRecordPath, ClaimsOnlyThePostsFolder)
{
    const std::pair<const char *, int> cases[] = {
        {"posts\\12\\", 12}, {"posts\\12", 0}, {"posts\\12\\a.png", 0}, {"posts\\ab\\", 0}, {"x\\posts\\12\\", 0}, {"Posts\\12\\", 0},
    };
    for (const auto &[path, id] : cases)
        EXPECT_EQ(TxpAnnouncementEditForm::MatchRecordPath(QString::fromLatin1(path)), id) << path;
}
