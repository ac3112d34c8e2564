// The resources viewer of a kit section on the demo institution: the page
// it builds (escaped texts, headings, numbered stored files), the download
// of a file by its number, the refusal to delete a shared resource and the
// copy of a section's links to other kits.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "qdmDBClient.h"
#include "ModuleContract.h"
#include "UMKLinksViewerUnit.h"
#include "curricula/xpDisciplineResourcesFrameUnit.h"
#include "DBGridEh.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

class UMKLinksViewerTest : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        m_viewer.reset();
        xp::setFileDialogRunner(nullptr);
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    TUMKLinksViewer *open(qint32 Kit, qint32 Section, const QString &Caption = QStringLiteral("Раздел"))
    {
        m_viewer = std::make_unique<TUMKLinksViewer>();
        m_viewer->UmkId = Kit;
        m_viewer->Section = Section;
        m_viewer->setWindowTitle(Caption);
        m_viewer->AutoRefresh = true;
        m_viewer->show();
        QApplication::processEvents();
        return m_viewer.get();
    }
    // The kit's stored file as the run command's store holds it.
    void storeNote()
    {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("note.txt"));
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Памятка курсанту к экзамену по общей тактике").toUtf8());
        f.close();
        dataModule().qdmConnection()->UploadFile(local, Note, false);
    }
    const QString Note = QStringLiteral("UMK-LINKS\\1\\4\\Памятка курсанту к экзамену по тактике.txt");
    QStringList shown(const char *Operation) const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String(Operation))
                out << c.texts.value(0);
        return out;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TUMKLinksViewer> m_viewer;
};

TEST_F(UMKLinksViewerTest, TheOwnerGivesTheLinkRecordItsKitSectionAndTeacherResources)
{
    TUMKLinksViewer *v = open(1, 4);
    EXPECT_EQ(v->property("UmkId").toInt(), 1);
    EXPECT_EQ(v->property("ResourceType").toInt(), 4);
    EXPECT_TRUE(v->property("AllowTeacherResources").toBool());
    EXPECT_EQ(xp::testing::layoutOffences(v), QStringList());
    v->cbEditMode->setChecked(true);
    v->cbEditModeClick();
    EXPECT_TRUE(v->DataGrid->isVisible());
    EXPECT_FALSE(v->ViewPanel->isVisible());
    EXPECT_EQ(xp::testing::layoutOffences(v), QStringList());
}

TEST_F(UMKLinksViewerTest, ThePageEscapesTheCatalogueTextsAndNumbersTheStoredFiles)
{
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel) VALUES "
                  "(2, 6, 1, 'https://a.mil.local/?x=1&y=\"2\"', 'Задачи <часть 1> & ответы', 0, NULL), "
                  "(2, 6, 2, 'Билеты.txt', 'Билеты \"зачёт\"', 1, 'Раздел <А>'), "
                  "(2, 6, 3, NULL, 'Сборник задач', 3, 'Раздел <А>'), "
                  "(2, 6, 4, 'План.txt', 'План', 1, 'Раздел Б')")),
              QString());
    TUMKLinksViewer *v = open(2, 6, QStringLiteral("Фонд контрольных заданий"));
    const QString page = v->PageHtml;
    EXPECT_TRUE(page.contains(QStringLiteral("<H2>Фонд контрольных заданий</H2>")));
    // Links without a sub-section title come first, without a heading.
    EXPECT_TRUE(page.contains(QStringLiteral("<H2>Фонд контрольных заданий</H2><p class=\"umk_link\"><a href=\"https://a.mil.local/?x=1&amp;y=&quot;2&quot;\" >"
                                             "Задачи &lt;часть 1&gt; &amp; ответы</a></p>\r\n<H4>Раздел &lt;А&gt;</H4> ")))
        << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"wxe://file_1/Билеты.txt\" >Билеты &quot;зачёт&quot;</a>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"\" >Сборник задач</a>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<H4>Раздел Б</H4> <p class=\"umk_link\"><a href=\"wxe://file_2/План.txt\" >")));
    EXPECT_EQ(page.count(QStringLiteral("<H4>")), 2);
    EXPECT_EQ(v->FileList, (QStringList{QStringLiteral("UMK-LINKS\\2\\6/Билеты.txt"), QStringLiteral("UMK-LINKS\\2\\6/План.txt")}));
    // Each rebuild appends the page's files again.
    v->BuildPage();
    EXPECT_EQ(v->FileList.size(), 4);
    EXPECT_TRUE(v->PageHtml.contains(QStringLiteral("wxe://file_3/Билеты.txt")));
    // An empty section shows its heading only.
    TUMKLinksViewer *empty = open(4, 6, QStringLiteral("Пусто"));
    EXPECT_TRUE(empty->PageHtml.contains(QStringLiteral("<body><H2>Пусто</H2></body>")));
}

TEST_F(UMKLinksViewerTest, AClickedFileIsDownloadedByItsNumberUnderTheChosenName)
{
    EXPECT_EQ(TUMKLinksViewer::DownloadFilter(QStringLiteral(".txt")), QStringLiteral("Все файлы (*.*)|*.*|Файл (*.txt)|*.txt"));
    EXPECT_EQ(TUMKLinksViewer::DownloadFilter(QString()), QStringLiteral("Все файлы (*.*)|*.*"));
    // The kit's own file of the demo store comes first in the students'
    // section, before the methodical material.
    ASSERT_NO_FATAL_FAILURE(storeNote());
    TUMKLinksViewer *v = open(1, 4);
    ASSERT_EQ(v->FileList.size(), 2);
    QTemporaryDir dir;
    QStringList filters;
    QString offered;
    xp::setFileDialogRunner([&](QFileDialog &d) {
        filters = d.nameFilters();
        offered = d.selectedFiles().value(0);
        return dir.filePath(QStringLiteral("копия"));
    });
    // Whatever follows the number, the listed file is the one taken.
    v->WebBrowser1HotClick(QUrl(QStringLiteral("wxe://file_1/другое имя.pdf")));
    EXPECT_EQ(filters, xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*|Файл (*.txt)|*.txt")));
    EXPECT_TRUE(offered.endsWith(QStringLiteral("Памятка курсанту к экзамену по тактике"))) << qPrintable(offered);
    QFile copy(dir.filePath(QStringLiteral("копия.txt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(copy.readAll()).startsWith(QStringLiteral("Памятка курсанту")));
}

TEST_F(UMKLinksViewerTest, ASharedResourceIsNotDeletedWhetherLinkedOrCopied)
{
    // Row 2 is the kit copy of the shared regulations (mcrlid -1); row 20
    // takes a shared resource through its catalogue link.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "UPDATE meta_course_resources SET shared = 1 WHERE mcrid = 2; "
                  "INSERT INTO umk_links (id, umk, umk_subtype, link, description, link_type, mcrlid) VALUES "
                  "(20, 1, 1, 'x', 'Связанный общий ресурс', 3, 1), (21, 1, 1, 'y', 'Свой ресурс', 3, NULL)")),
              QString());
    TUMKLinksViewer *v = open(1, 1);
    v->cbEditMode->setChecked(true);
    v->cbEditModeClick();
    {
        // A deletion that got past the check would ask first: counted and refused.
        int asked = 0;
        QTimer refuse;
        QObject::connect(&refuse, &QTimer::timeout, [&asked] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++asked;
                box->done(QMessageBox::No);
            }
        });
        refuse.start(20);
        for (int id : {2, 20}) {
            v->DataSource()->LocateID(id);
            v->DeleteButtonClick();
        }
        EXPECT_EQ(asked, 0);
    }
    EXPECT_EQ(shown("ShowInformation"), (QStringList{QStringLiteral("Нельзя удалить общий ресурс"), QStringLiteral("Нельзя удалить общий ресурс")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links WHERE id IN (2, 20)")), QStringLiteral("2"));
    // Another link goes through the list's own deletion.
    xp::testing::ModalDriver d;
    d.passBusyWindows();
    d.press(QStringLiteral("Да"));
    v->DataSource()->LocateID(21);
    v->DeleteButtonClick();
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links WHERE id = 21")), QStringLiteral("0"));
}

TEST_F(UMKLinksViewerTest, CatalogueChoicesBecomeKitLinksOfBothKeyKinds)
{
    const qint64 base = TUMKResourceSelectForm::UnlinkedKeyBase;
    // Into general tactics (the resource's own head discipline): the
    // textbook twice gives two links; into history (another head
    // discipline) the textbook and the discipline's link of it are copied.
    const struct
    {
        qint32 kit;
        QList<qint64> keys;
        const char *links;
        const char *resources;
    } cases[] = {
        {1, {base + 2, base + 2}, "2/3/Основная литература/2 2/3/Основная литература/2", "0"},
        {4, {base + 2, 1}, "2/3/Основная литература/2 2/3/Основная литература/2", "2"},
    };
    for (const auto &c : cases) {
        const QString before = scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM umk_links"));
        const QString resourcesBefore = scalar(QStringLiteral("SELECT count(*) FROM meta_course_resources WHERE resid = 2"));
        TUMKLinksViewer *v = open(c.kit, 2);
        TxpTransaction::RunBatch(dataModule(), v->CatalogueLinkStatements(c.keys));
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('/', umk_subtype, link_type, razdel, resid), ' ' ORDER BY id) "
                                        "FROM umk_links WHERE id > %1 AND umk = %2").arg(before).arg(c.kit)),
                  QString::fromUtf8(c.links)) << c.kit;
        // Every new link names a catalogue link of the kit's discipline or the given one.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links u JOIN meta_course_resource_links l ON l.mcrlid = u.mcrlid "
                                        "JOIN meta_course_resources r ON r.mcrid = l.mcrid "
                                        "JOIN courses c ON c.meta_course = r.mcid JOIN umk k ON k.id = u.umk AND k.cid = c.cid "
                                        "WHERE u.id > %1").arg(before)),
                  QString::number(c.keys.size()))
            << c.kit;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) - %1 FROM meta_course_resources WHERE resid = 2").arg(resourcesBefore)),
                  QString::fromUtf8(c.resources)) << c.kit;
    }
}

TEST_F(UMKLinksViewerTest, CopyingASectionSkipsTheLinksTheTargetHasAndCopiesStoredFiles)
{
    // Section 4 of kit 1: a methodical material and the stored students'
    // note; kit 3 has the material already.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO umk_links (umk, umk_subtype, link, description, link_type) "
                  "SELECT 3, 4, link, description, link_type FROM umk_links WHERE umk = 1 AND umk_subtype = 4 AND link_type = 2")),
              QString());
    ASSERT_NO_FATAL_FAILURE(storeNote());
    TUMKLinksViewer *v = open(1, 4);
    v->CopyLinksToKits({3, 4});
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('/', umk, link_type, description), ' ' ORDER BY umk, link_type) "
                                    "FROM umk_links WHERE umk IN (3, 4) AND umk_subtype = 4")),
              QStringLiteral("3/1/Памятка курсанту к экзамену по общей тактике "
                             "3/2/Методические рекомендации по самостоятельной работе по общей тактике "
                             "4/1/Памятка курсанту к экзамену по общей тактике "
                             "4/2/Методические рекомендации по самостоятельной работе по общей тактике"));
    // The file lies in the target's folder too.
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("f.txt"));
    dataModule().DownloadFile(QStringLiteral("UMK-LINKS\\4\\4\\Памятка курсанту к экзамену по тактике.txt"), local);
    EXPECT_TRUE(QFile::exists(local));
}

} // namespace
