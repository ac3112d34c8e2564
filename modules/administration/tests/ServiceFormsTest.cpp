// The about box, the query speed test, the local settings and the record
// forms of cameras and information resources, against the real data
// service and PostgreSQL.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateUtils.h"
#include "FakeAccess.h"
#include "FormatSettings.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "xpFileDialogs.h"
#include "localsettings.h"
#include "IOSLinkEditFormUnit.h"
#include "xpAboutFormUnit.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpLocalSettingsFormUnit.h"
#include "xpMessageUnit.h"
#include "xpQOVASpeedFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpVideoSettingsEditFormUnit.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QImage>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include <memory>

// Works the forms as a user would, setting fields and clicking buttons, then checks what they show
// and what reached the local settings or the database. The fixture installs a fake access service
// and registers the module, after which forms are created by name or by table. Message boxes are
// modal, so their answers are queued before the click that raises them. Several tests change
// process-wide state, such as the application's versions, the tick source, the file dialog runner
// and the access service. Scope guards or TearDown put it back, and these run after a failed
// ASSERT too.
void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// Common ground of the tests: a database from the base fixture, full access rights and the
// module's forms registered anew for each test.
class ServiceForms : public xp::testing::ModuleTest
{
protected:
    // The base goes first, and the access service is in place before a form is created, since
    // forms take their rights from it.
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        registerAdministrationModule(m_registry);
    }
    // Undoes SetUp in reverse, with the base last. The access service must be unset here because
    // it points at m_access, a member that dies with the fixture. Posting the deferred deletions
    // by hand destroys objects released with deleteLater() while the base fixture is still up; no
    // event loop would do it between tests.
    void TearDown() override
    {
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        xp::setTickSource(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Runs a statement that has to succeed. A failed ASSERT leaves only this helper, not the
    // calling test, so the test goes on with its rows absent and fails at a later check.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Saves the form, answering its boxes with "Ок"; the boxes' texts.
    static QStringList save(TxpEditForm *F, int Boxes)
    {
        // The presses are queued before the click because click() does not return while a box is
        // open. The driver lives only inside this function, so a box raised elsewhere in a test
        // has nobody to answer it.
        ModalDriver driver;
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        F->SaveButton->click();
        // An empty list means no box appeared, which is how the tests tell an accepted save from a
        // refused one.
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.text;
        return out;
    }

    // Starts with the full level; a test narrows a single group by adding it to Levels.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
};

TEST_F(ServiceForms, TheAboutBoxShowsTheVersionsAndTheBuildRevision)
{
    TxpApp &app = xpApp();
    const QString version = app.AppVersion, database = app.DatabaseVersion;
    const TDateTime date = app.VersionDate;
    // The application object is shared by the whole process. The guard restores it even when
    // ASSERT_TRUE returns early, so later tests do not see these versions.
    const auto restore = qScopeGuard([&] {
        app.AppVersion = version;
        app.DatabaseVersion = database;
        app.VersionDate = date;
    });
    app.AppVersion = QStringLiteral("3.2.1.40");
    app.VersionDate = xp::dateTimeToDays(xp::naiveDateTime(QDate(2026, 2, 5)));
    app.DatabaseVersion = QStringLiteral("3.2.0.17");
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpAboutForm");
    std::unique_ptr<TxpAboutForm> f(qobject_cast<TxpAboutForm *>(m_registry.CreateForm(request)));
    ASSERT_TRUE(f);
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(f->VersionLabel->text(), QStringLiteral("Версия 3.2.1.40 от 05.02.2026"));
    EXPECT_EQ(f->ServerVersionLabel->text(), QStringLiteral("Версия БД 3.2.0.17"));
    EXPECT_TRUE(f->edCommit->isVisible());
    EXPECT_TRUE(f->edCommit->isReadOnly());
    EXPECT_EQ(f->edCommit->text(), BuildRevision());
    // Comparing with BuildRevision() alone would also pass for an empty or shortened revision; the
    // fixed length rules that out.
    EXPECT_EQ(f->edCommit->text().size(), 40);
    EXPECT_TRUE(f->StatusBar1->isHidden());
    f->AdvGlowButton1->click();
    EXPECT_FALSE(f->isVisible());
}

// Every read of the tick source moves it on by the step.
qint64 g_ticks = 0;
// Both counters outlive a test, so a test sets them before it installs steppingTicks as the tick
// source.
qint64 g_step = 0;
qint64 steppingTicks()
{
    g_ticks += g_step;
    return g_ticks;
}

// click() returns only when the whole run is over, so the results can be checked on the next lines
// without waiting.
TEST_F(ServiceForms, TheSpeedTestRunsItsStatementsAndShowsTheIndex)
{
    g_ticks = 1000;
    g_step = 3;
    xp::setTickSource(&steppingTicks);
    TxpQOVASpeedForm f;
    f.StatementCount = 14;
    f.show();
    EXPECT_TRUE(f.lblInfo->isHidden());
    f.MeasureButton->click();
    EXPECT_TRUE(f.MeasureButton->isEnabled());
    // 14 statements of 3 ms each.
    // With the workstation's decimal separator.
    const QString point = xp::formatSettings().decimalSeparator;
    EXPECT_EQ(f.lblInfo->text(), QStringLiteral("Запросов: 14. Время: 0") + point + QStringLiteral("04 сек."));
    // The speed comes from the unrounded time: 14 statements in 42 ms give 14 / 0.042 = 333.33,
    // whereas the displayed 0.04 would give 350.
    EXPECT_EQ(f.SpeedLbl->text(), QStringLiteral("333") + point + QStringLiteral("33 запросов в сек."));
    EXPECT_EQ(f.IndexLabel->text(), QStringLiteral("300 "));
    EXPECT_FALSE(f.lblInfo->isHidden());
    EXPECT_TRUE(f.ProgressBar->isHidden());
    EXPECT_EQ(f.ProgressBar->value(), 100);
}

TEST_F(ServiceForms, TheSpeedTestWaitsForTimeBeforeItsSpeedAndStopsOnClose)
{
    // A clock that does not move: no speed to show.
    g_ticks = 1000;
    // With a zero step the elapsed time stays 0, so statements divided by time has no value. The
    // form is expected to leave the speed empty and show a zero index.
    g_step = 0;
    xp::setTickSource(&steppingTicks);
    TxpQOVASpeedForm f;
    f.StatementCount = 50;
    f.show();
    bool disabledDuringRun = false;
    // Pressed while the first statement's messages are processed: the
    // second statement still runs, then the loop ends.
    QTimer::singleShot(0, &f, [&] {
        // A zero timer fires as soon as events are processed, which here happens inside the run
        // started by click() below. That is the only moment at which the button can be seen
        // disabled.
        disabledDuringRun = !f.MeasureButton->isEnabled();
        f.CancelButton->click();
    });
    f.MeasureButton->click();
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_FALSE(f.isVisible());
    // Two statements out of 50 prove that closing broke the loop off, rather than letting it run
    // to its end behind a closed window.
    EXPECT_EQ(f.lblInfo->text(),
              QStringLiteral("Запросов: 2. Время: 0") + xp::formatSettings().decimalSeparator + QStringLiteral("00 сек."));
    EXPECT_TRUE(f.SpeedLbl->text().isEmpty());
    EXPECT_EQ(f.IndexLabel->text(), QStringLiteral("0 "));
}

// Stands in for the card readers of the workstation, so that the list does not depend on the
// connected hardware. The form takes it over through a unique_ptr, and therefore each form gets
// its own.
class FixedReaders : public TxpCardReaderNames
{
public:
    explicit FixedReaders(QStringList Names) : m_names(std::move(Names)) {}
    QStringList ReaderNames() override { return m_names; }

private:
    QStringList m_names;
};

// Goes through cancel, save, a vanished reader and the access levels in turn. Each step starts
// from the settings left by the one before, so their order matters, and a new form is built each
// time to read the stored values again.
TEST_F(ServiceForms, LocalSettingsShowAndSaveTheReaderAndTheFolder)
{
    TLocalSettings::WriteString(QStringLiteral("PFFolder"), QStringLiteral("D:\\ЛичныеДела"));
    TLocalSettings::WriteString(QStringLiteral("PECCardReader"), QStringLiteral("Gemalto PC Twin"));
    {
        TxpLocalSettingsForm f(nullptr, std::make_unique<FixedReaders>(QStringList{"ACS ACR 38U", "Gemalto PC Twin"}));
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Локальные настройки"));
        // The folder field is hidden yet still loaded and saved, as the checks of PFFolder show.
        EXPECT_TRUE(f.DirEdit->isHidden());
        EXPECT_TRUE(f.DirLabel->isHidden());
        EXPECT_EQ(f.DirEdit->text(), QStringLiteral("D:\\ЛичныеДела"));
        EXPECT_EQ(f.cxcbxCardReader->currentText(), QStringLiteral("Gemalto PC Twin"));
        EXPECT_TRUE(f.cxcbxCardReader->isEnabled());
        EXPECT_TRUE(f.SaveButton->isEnabled());
        f.cxcbxCardReader->setCurrentIndex(0);
        f.DirEdit->setText(QStringLiteral("E:\\Дела"));
        f.CancelButton->click();
        // Both fields were changed before Cancel, so the old reader here shows that nothing is
        // written until Save.
        EXPECT_EQ(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()), QStringLiteral("Gemalto PC Twin"));
    }
    {
        TxpLocalSettingsForm f(nullptr, std::make_unique<FixedReaders>(QStringList{"ACS ACR 38U", "Gemalto PC Twin"}));
        f.show();
        f.cxcbxCardReader->setCurrentIndex(0);
        f.DirEdit->setText(QStringLiteral("E:\\Дела"));
        f.SaveButton->click();
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()), QStringLiteral("ACS ACR 38U"));
    EXPECT_EQ(TLocalSettings::ReadString(QStringLiteral("PFFolder"), QString()), QStringLiteral("E:\\Дела"));

    // The saved reader is gone: nothing selected, and saving clears it.
    {
        TxpLocalSettingsForm f(nullptr, std::make_unique<FixedReaders>(QStringList{"Gemalto PC Twin"}));
        f.show();
        EXPECT_EQ(f.cxcbxCardReader->currentIndex(), -1);
        f.SaveButton->click();
    }
    // The default "-" differs from an empty string, so an empty answer has to come from the stored
    // value and not from a missing key.
    EXPECT_TRUE(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QStringLiteral("-")).isEmpty());

    // No readers: the list is disabled. Read rights (any case): no saving.
    m_access.Levels.insert(QStringLiteral("Локальные настройки"), QStringLiteral("чтение"));
    TxpLocalSettingsForm f(nullptr, std::make_unique<FixedReaders>(QStringList{}));
    f.show();
    EXPECT_FALSE(f.cxcbxCardReader->isEnabled());
    EXPECT_FALSE(f.SaveButton->isEnabled());
    // The level is changed before the second form is built; the first one keeps the rights it was
    // opened with.
    m_access.Levels.insert(QStringLiteral("Локальные настройки"), QStringLiteral("ПОЛНЫЙ"));
    TxpLocalSettingsForm g(nullptr, std::make_unique<FixedReaders>(QStringList{}));
    g.show();
    EXPECT_TRUE(g.SaveButton->isEnabled());
}

// Covers a new camera and then an existing one. The old camera points at room 98899, which is not
// among the rooms inserted here, and so plays the part of a camera whose room was deleted.
TEST_F(ServiceForms, ACameraNeedsARoomAndAStreamAndRemembersTheRoom)
{
    sql(QStringLiteral("INSERT INTO rooms (rid, name) VALUES (98851, '301 Лекционная'), (98852, '214 Компьютерный класс');"
                       "INSERT INTO xp_video_config (camid, rid, stream, enabled) VALUES (98861, 98899, 'rtsp://cam/old', 0)"));
    // Key 0 asks for a new record, while 98861 further down opens the existing one; the window
    // titles confirm which case was taken.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_video_config"), QStringLiteral("camid"), nullptr, QString(), 0);
    auto *f = qobject_cast<TxpVideoSettingsEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Настройка"));
    EXPECT_EQ(f->RoomNameEdit->count(), int(scalar(QStringLiteral("SELECT count(*) FROM rooms")).toInt()));
    EXPECT_EQ(f->RoomNameEdit->currentIndex(), -1);
    EXPECT_TRUE(f->EnabledEdit->isChecked());
    // The room is checked before the stream: both are missing here, but one box appears and it
    // names the room.
    EXPECT_EQ(save(f, 1), QStringList{"Укажите кабинет."});
    f->RoomNameEdit->setCurrentIndex(f->RoomNameEdit->findData(98852));
    // Spaces alone must count as an empty stream address.
    f->StreamEdit->setText(QStringLiteral("   "));
    EXPECT_EQ(save(f, 1), QStringList{"Укажите URI видеопотока."});
    EXPECT_FALSE(f->LastSaveOK);
    f->StreamEdit->setText(QStringLiteral("rtsp://10.20.1.50/214"));
    f->iOS_URL_Edit->setText(QStringLiteral("https://video/214.m3u8"));
    EXPECT_TRUE(save(f, 0).isEmpty());
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', rid, stream, enabled, ios_url) FROM xp_video_config WHERE stream LIKE '%214'")),
              QStringLiteral("98852|rtsp://10.20.1.50/214|1|https://video/214.m3u8"));
    // The next new record of this form starts in the same room.
    f->NewData();
    EXPECT_EQ(f->RoomNameEdit->currentData().toInt(), 98852);
    // Without this flag close() could ask about unsaved data, and no driver is alive here to
    // answer the box.
    f->CloseWithoutQuestion = true;
    f->close();

    // A camera whose room is gone: no room, no save until one is chosen.
    TxpEditFormRef old = CreateEditForm(QStringLiteral("xp_video_config"), QStringLiteral("camid"), nullptr, QString(), 98861);
    auto *g = qobject_cast<TxpVideoSettingsEditForm *>(old.get());
    ASSERT_TRUE(g && g->ShowIfUnlocked());
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Изменение"));
    EXPECT_EQ(g->RoomNameEdit->currentIndex(), -1);
    EXPECT_FALSE(g->EnabledEdit->isChecked());
    EXPECT_EQ(save(g, 1), QStringList{"Укажите кабинет."});
    g->RoomNameEdit->setCurrentIndex(g->RoomNameEdit->findData(98851));
    EXPECT_TRUE(save(g, 0).isEmpty());
    // The row is looked up by its key, which shows that the save updated the old camera instead of
    // adding another.
    EXPECT_EQ(scalar(QStringLiteral("SELECT rid FROM xp_video_config WHERE camid = 98861")), QStringLiteral("98851"));
    g->CloseWithoutQuestion = true;
    g->close();
}

// Title and link are required in that order. Each refused save names one missing field and moves
// the focus to it, so the test fills them one at a time.
TEST_F(ServiceForms, AResourceNeedsATitleAndALink)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("ios_links"), QStringLiteral("id"), nullptr, QString(), 0);
    auto *f = qobject_cast<TIOSLinkEditForm *>(ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    EXPECT_EQ(save(f, 1), QStringList{"Введите название"});
    // focusWidget() tells which child of the form would have the focus even if the window is not
    // active, so the check does not depend on the window system.
    EXPECT_EQ(f->focusWidget(), f->edtTitle);
    f->edtTitle->setText(QStringLiteral("Электронная библиотека"));
    EXPECT_EQ(save(f, 1), QStringList{"Задайте ссылку"});
    EXPECT_EQ(f->focusWidget(), f->edtLink);
    f->edtLink->setText(QStringLiteral("https://library.example.mil"));
    // The emblem loaded into the picture is stored as a PNG file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("emblem.png"));
    QImage emblem(8, 8, QImage::Format_RGB32);
    emblem.fill(Qt::darkBlue);
    ASSERT_TRUE(emblem.save(file, "PNG"));
    // The runner answers in place of the dialog and holds file by reference. The guard below is
    // declared after file, so it removes the runner before file is destroyed.
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });
    const auto restoreDialogs = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    f->imgIcon->LoadFromFile();
    EXPECT_TRUE(save(f, 0).isEmpty());
    EXPECT_TRUE(f->LastSaveOK);
    // Bytes 2 to 4 of a PNG file are the letters "PNG"; the first byte is not a printable
    // character and is left out. This checks the stored format without comparing the whole
    // picture.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', title, link, encode(substr(icon, 2, 3), 'escape')) FROM ios_links")),
              QStringLiteral("Электронная библиотека|https://library.example.mil|PNG"));
    f->CloseWithoutQuestion = true;
    f->close();
}

} // namespace
