#include "DCPcrypt.h"
#include "RecordingUserDialogs.h"
#include "TestLog.h"
#include "TypeText.h"
#include "WindowDriver.h"
#include "cxlogger.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"
#include "xpIncomingMessage.h"
#include "xpMainWindow.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using xp::testing::logOccurrences;
using xp::testing::RecordingUserDialogs;

// Answers from a table and counts the questions.
class TableAccess : public TxpAccessService
{
public:
    QString GetAccess(const QString &Group, const QString &Section) override
    {
        ++asked;
        if (fail)
            throw Exception(QStringLiteral("no connection"));
        return levels.value(Group + u'/' + Section);
    }
    QHash<QString, QString> levels;
    int asked = 0;
    bool fail = false;
};

class SectionForm : public TxpForm
{
public:
    using TxpForm::TxpForm;
    QString GetAccessSection() const override { return section; }
    QString section;
};

class RootForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        m_dm = std::make_unique<TxpDataModule>();
        m_dm->Dialogs = &m_dialogs;
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        SetIncomingMessageHandler(nullptr);
        xp::setDocumentOpener(nullptr);
    }
    QStringList shown() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out.append(c.operation + u':' + c.texts.value(0));
        return out;
    }

    RecordingUserDialogs m_dialogs;
    TableAccess m_access;
    std::unique_ptr<TxpDataModule> m_dm;
};

TEST_F(RootForm, ParametersFallBackThroughTheOwnerChain)
{
    TxpForm grandOwner;
    TxpForm owner(&grandOwner);
    TxpForm child(&owner);
    grandOwner.setParam(QStringLiteral("Kind"), 7);
    EXPECT_EQ(child.getParam(QStringLiteral("KIND")), 7);
    EXPECT_EQ(child.getParam(QStringLiteral("nothing")), 0);
    child.setParam(QStringLiteral("kind"), 3);
    EXPECT_EQ(child.getParam(QStringLiteral("Kind")), 3);
    EXPECT_EQ(owner.getParam(QStringLiteral("Kind")), 7);
    child.setParam(QStringLiteral("KIND"), 4);
    EXPECT_EQ(child.getParam(QStringLiteral("kind")), 4);
    EXPECT_EQ(child.Owner(), &owner);
    EXPECT_EQ(child.OwnerForm(), &owner);
    // A non-form owner ends the chain.
    QObject plain;
    TxpForm loose(&plain);
    EXPECT_EQ(loose.OwnerForm(), nullptr);
    EXPECT_EQ(loose.getParam(QStringLiteral("Kind")), 0);
}

TEST_F(RootForm, AParameterSetToZeroIsThereAndAMissingOneIsNot)
{
    TxpForm owner;
    TxpForm child(&owner);
    owner.setParam(QStringLiteral("YearID"), 0);
    EXPECT_TRUE(child.hasParam(QStringLiteral("yearid")));
    EXPECT_FALSE(child.hasParam(QStringLiteral("TrimestrID")));
    QObject plain;
    TxpForm loose(&plain);
    EXPECT_FALSE(loose.hasParam(QStringLiteral("YearID")));
}

TEST_F(RootForm, ParameterCacheIsCopiedFromTheOwnerOnce)
{
    TxpForm owner;
    owner.GetParamManager()->SetParam(QStringLiteral("Id"), 5);
    TxpForm child(&owner);
    EXPECT_EQ(child.GetParamManager()->GetParam(QStringLiteral("ID")).toInt(), 5);
    owner.GetParamManager()->SetParam(QStringLiteral("Later"), 1);
    EXPECT_EQ(child.GetParamManager()->IndexOf(QStringLiteral("Later")), -1);
}

TEST_F(RootForm, ReadOnlyUnlessTheLevelIsFull)
{
    SectionForm form;
    form.AccessGroup = QStringLiteral("Справочники");
    form.section = QStringLiteral("Аудитории");
    const struct
    {
        QString level;
        bool readOnly;
    } cases[] = {
        {QStringLiteral("чтение"), true},  {QStringLiteral("Чтение"), true},   {QStringLiteral("НЕТ"), true},
        {QStringLiteral("Полный"), false}, {QString(), false}, {QStringLiteral("иное"), false},
    };
    for (const auto &c : cases) {
        m_access.levels[QStringLiteral("Справочники/Аудитории")] = c.level;
        form.ReadOnly = !c.readOnly;
        form.UpdateAccess();
        EXPECT_EQ(form.ReadOnly, c.readOnly) << c.level.toStdString();
    }
    // Showing recomputes it.
    m_access.levels[QStringLiteral("Справочники/Аудитории")] = QStringLiteral("Чтение");
    form.ReadOnly = false;
    form.show();
    EXPECT_TRUE(form.ReadOnly);
    // A failing or missing rights service answers "Нет".
    m_access.fail = true;
    EXPECT_EQ(GetAccess(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("Нет"));
    SetAccessService(nullptr);
    EXPECT_EQ(GetAccess(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("Нет"));
}

TEST_F(RootForm, ChangedStartsFalseAndIsNotTakenFromTheOwner)
{
    TxpForm owner;
    owner.Changed = true;
    TxpForm child(&owner);
    EXPECT_FALSE(child.Changed);
    EXPECT_TRUE(owner.Changed);
}

TEST_F(RootForm, WithoutGroupAndSectionTheFormIsFullWithoutAsking)
{
    TxpForm form;
    form.UpdateAccess();
    EXPECT_FALSE(form.ReadOnly);
    EXPECT_EQ(m_access.asked, 0);
    EXPECT_EQ(form.GetRegistryKey(), QStringLiteral("\\Software\\xpLumera\\Forms\\"));
    form.setObjectName(QStringLiteral("xpLoginForm"));
    EXPECT_EQ(form.GetRegistryKey(), QStringLiteral("\\Software\\xpLumera\\Forms\\xpLoginForm"));
}

TEST_F(RootForm, StatusBarIsVisibleExactlyWhileItHasText)
{
    TxpForm form;
    form.show();
    EXPECT_FALSE(form.StatusBar1->isVisible());
    form.SetStatusText(QStringLiteral("Загрузка"));
    EXPECT_TRUE(form.StatusBar1->isVisible());
    EXPECT_EQ(form.StatusBar1->currentMessage(), QStringLiteral("Загрузка"));
    form.SetStatusText(QString());
    EXPECT_FALSE(form.StatusBar1->isVisible());
}

TEST_F(RootForm, TooManyClientsShowsOnlyTheShortBox)
{
    TxpForm::HandleApplicationException(nullptr, Exception(QStringLiteral("FATAL: 53300: sorry, too many clients already")));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("ShowInformation:СБОЙ: извините, уже слишком много клиентов")});
}

TEST_F(RootForm, BusyExceptionIsSilentAndUnlogged)
{
    const int before = logOccurrences(QStringLiteral("error"), QStringLiteral("EBusyException"));
    TxpForm::HandleApplicationException(nullptr, EBusyException(QStringLiteral("busy")));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(logOccurrences(QStringLiteral("error"), QStringLiteral("EBusyException")), before);
}

TEST_F(RootForm, OtherExceptionsAreLoggedAndShownWithTheErrorReport)
{
    const int before = logOccurrences(QStringLiteral("error"), QStringLiteral("EConvertError: bad number"));
    TxpForm::HandleApplicationException(nullptr, EConvertError(QStringLiteral("bad number")));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).operation, QStringLiteral("ShowErrorReport"));
    const QString text = m_dialogs.calls().at(0).texts.at(0);
    EXPECT_EQ(text, QStringLiteral("При работе программы возникла ошибка (EConvertError) \r\nbad number\r\n"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(logOccurrences(QStringLiteral("error"), QStringLiteral("EConvertError: bad number")), before + 1);
    // Foreign exceptions too; nothing leaves the handler.
    TxpForm::HandleApplicationException(nullptr, std::runtime_error("plain"));
    EXPECT_EQ(m_dialogs.calls().size(), 2);
    m_dm->Dialogs = nullptr;
    TxpForm::HandleApplicationException(nullptr, Exception(QStringLiteral("nobody to tell")));
}

TEST_F(RootForm, AHookTakesTheExceptionsWhileItLivesAndHooksEndInAnyOrder)
{
    QStringList seen;
    auto outer = std::make_unique<TApplicationExceptionHook>([&seen](const QObject *, const std::exception &E) {
        seen << QStringLiteral("outer:") + QString::fromUtf8(E.what());
    });
    TApplicationExceptionHook *outerHook = outer.get();
    std::unique_ptr<TApplicationExceptionHook> inner;
    inner = std::make_unique<TApplicationExceptionHook>([&seen, &inner](const QObject *S, const std::exception &E) {
        seen << QStringLiteral("inner:") + QString::fromUtf8(E.what());
        inner->CallPrevious(S, E);
    });
    TxpForm::HandleApplicationException(nullptr, EConvertError(QStringLiteral("a")));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("inner:a"), QStringLiteral("outer:a")}));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The outer one ends first: the inner one now hands on to the standard handler.
    outer.reset();
    EXPECT_EQ(TApplicationExceptionHook::Current(), inner.get());
    EXPECT_NE(TApplicationExceptionHook::Current(), outerHook);
    seen.clear();
    TxpForm::HandleApplicationException(nullptr, EConvertError(QStringLiteral("b")));
    EXPECT_EQ(seen, QStringList{QStringLiteral("inner:b")});
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).operation, QStringLiteral("ShowErrorReport"));
    inner.reset();
    EXPECT_EQ(TApplicationExceptionHook::Current(), nullptr);
    TxpForm::HandleApplicationException(nullptr, EConvertError(QStringLiteral("c")));
    EXPECT_EQ(seen, QStringList{QStringLiteral("inner:b")});
    EXPECT_EQ(m_dialogs.calls().size(), 2);
}

TEST_F(RootForm, HandlersThatRaiseAreLoggedAndReported)
{
    TxpForm form;
    form.setObjectName(QStringLiteral("xpSomeForm"));
    auto *button = new QPushButton(QStringLiteral("Сохранить"), &form);
    QObject::connect(button, &QPushButton::clicked, &form, [&form] {
        form.Guard(QStringLiteral("SaveButtonClick"), [] { throw EDatabaseError(QStringLiteral("save failed")); });
    });
    form.show();
    // The log lives as long as the program: what this click adds to it.
    const int logged = logOccurrences(QStringLiteral("forms"), QStringLiteral("(SaveButtonClick)"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(logOccurrences(QStringLiteral("forms"), QStringLiteral("(SaveButtonClick)")), logged + 1);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.calls().at(0).texts.at(0).contains(QStringLiteral("save failed")));
    // The abstract reload raises.
    EXPECT_THROW(form.Reconnect(), EAbstractError);
}

// One rule for every guarded handler: the silent abort shows and logs
// nothing, other failures go to the named log and the application's box.
TEST_F(RootForm, EventGuardHasOneRuleForAbortsAndErrors)
{
    struct Case
    {
        const char *name;
        std::function<void()> raise;
        QString shown; // the box, where its text is fixed
        bool reported; // logged and shown
    };
    const QString box = QStringLiteral("ShowErrorReport:При работе программы возникла ошибка (%1) \r\n%2\r\n");
    const std::vector<Case> cases = {
        {"abort", [] { throw EAbort(QStringLiteral("refused")); }, QString(), false},
        {"busy", [] { throw EBusyException(QStringLiteral("busy")); }, QString(), false},
        {"error", [] { throw EConvertError(QStringLiteral("bad number")); },
         box.arg(QStringLiteral("EConvertError"), QStringLiteral("bad number")), true},
        {"clients", [] { throw Exception(QStringLiteral("FATAL: 53300: sorry, too many clients already")); },
         QStringLiteral("ShowInformation:СБОЙ: извините, уже слишком много клиентов"), true},
        {"foreign", [] { throw std::runtime_error("plain"); }, QString(), true},
    };
    QObject sender;
    sender.setObjectName(QStringLiteral("xpGuarded"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString label = QStringLiteral("Handler_") + QLatin1String(c.name);
        const int before = m_dialogs.calls().size();
        const int logged = logOccurrences(QStringLiteral("forms"), QStringLiteral("(%1)").arg(label));
        xp::runGuarded(&sender, label, QStringLiteral("forms"), c.raise);
        EXPECT_EQ(logOccurrences(QStringLiteral("forms"), QStringLiteral("(%1)").arg(label)), logged + (c.reported ? 1 : 0));
        ASSERT_EQ(m_dialogs.calls().size(), before + (c.reported ? 1 : 0));
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown().last(), c.shown);
        }
    }
    // A handler that raises nothing runs once and shows nothing.
    int runs = 0;
    const int before = m_dialogs.calls().size();
    xp::runGuarded(&sender, QStringLiteral("Quiet"), QStringLiteral("forms"), [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_dialogs.calls().size(), before);
}

// A control used without a program (no data module) reports the bare
// message to the dialogs the controls were given.
TEST(EventGuard, WithoutAProgramTheControlDialogsGetTheBareMessage)
{
    xp::testing::useTestLogFolder();
    ASSERT_EQ(xpDataModule(), nullptr);
    RecordingUserDialogs dialogs;
    xp::setControlDialogs(&dialogs);
    xp::runGuarded(nullptr, QStringLiteral("Change"), QStringLiteral("forms"),
                   [] { throw EConvertError(QStringLiteral("bad number")); });
    xp::runGuarded(nullptr, QStringLiteral("Change"), QStringLiteral("forms"),
                   [] { throw EAbort(QStringLiteral("refused")); });
    xp::setControlDialogs(nullptr);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().at(0).operation, QStringLiteral("ShowErrorReport"));
    EXPECT_EQ(dialogs.calls().at(0).texts, QStringList{QStringLiteral("bad number")});
}

TEST_F(RootForm, EscapeClosesOnlyThroughACancelButton)
{
    TxpForm without;
    without.show();
    QTest::keyClick(&without, Qt::Key_Escape);
    EXPECT_TRUE(without.isVisible());

    TxpForm with;
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), &with);
    cancel->setProperty("cancel", true);
    int clicks = 0;
    QObject::connect(cancel, &QPushButton::clicked, &with, [&] {
        ++clicks;
        with.SetModalResult(mrCancel);
    });
    with.show();
    QTest::keyClick(&with, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(with.isVisible());
    EXPECT_EQ(with.ModalResult(), mrCancel);
}

// Return in a field presses the button the form made its default and no
// other: not the first button that follows the field (a picker, "Добавить").
// On a focused button Return presses that one.
TEST_F(RootForm, ReturnPressesOnlyTheDefaultButtonOrTheFocusedOne)
{
    const struct
    {
        const char *name;
        bool withDefault;
        bool onButton;
        int pickerClicks, saveClicks;
    } cases[] = {{"a field, no default button", false, false, 0, 0},
                 {"a field, \"Сохранить\" the default", true, false, 0, 1},
                 {"the picker button focused", true, true, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        struct TFieldForm : TxpForm
        {
            explicit TFieldForm(bool WithDefault) : TxpForm(nullptr, TDeferredCreate{})
            {
                auto *column = new QVBoxLayout(ClientArea());
                field = new QLineEdit(ClientArea());
                picker = new QPushButton(QStringLiteral("Выбрать..."), ClientArea());
                save = new QPushButton(QStringLiteral("Сохранить"), ClientArea());
                column->addWidget(field);
                column->addWidget(picker);
                column->addWidget(save);
                if (WithDefault)
                    save->setDefault(true);
                FinishCreate();
            }
            QLineEdit *field;
            QPushButton *picker;
            QPushButton *save;
        } form(c.withDefault);
        QLineEdit *field = form.field;
        QPushButton *picker = form.picker;
        QPushButton *save = form.save;
        int pickerClicks = 0, saveClicks = 0;
        QObject::connect(picker, &QPushButton::clicked, &form, [&] { ++pickerClicks; });
        QObject::connect(save, &QPushButton::clicked, &form, [&] { ++saveClicks; });
        form.show();
        QWidget *target = c.onButton ? static_cast<QWidget *>(picker) : field;
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 5000));
        if (!c.onButton)
            xp::testing::typeText(field, QStringLiteral("Иванов"));
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(pickerClicks, c.pickerClicks);
        EXPECT_EQ(saveClicks, c.saveClicks);
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(RootForm, ClosingHidesAndKeepsTheForm)
{
    QPointer<TxpForm> form = new TxpForm();
    form->show();
    form->close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->testAttribute(Qt::WA_DeleteOnClose));
    delete form.data();
}

// The show handlers run once per opening: minimised and restored, the form
// is as it was; opened again, they run again.
TEST_F(RootForm, ShowHandlersRunOncePerOpeningNotOnARestore)
{
    QOVA_WINDOW_MANAGER_CASE(false);
    struct TCounting : TxpForm
    {
        TCounting() : TxpForm(nullptr, TDeferredCreate{}) { FinishCreate(); }
        void FormShow() override
        {
            TxpForm::FormShow();
            ++Shows;
        }
        void DoShow() override
        {
            TxpForm::DoShow();
            ++DoShows;
        }
        int Shows = 0;
        int DoShows = 0;
    } form;
    form.resize(300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Shows, 1);
    EXPECT_EQ(form.DoShows, 1);
    ASSERT_TRUE(xp::testing::minimiseAndRestore(&form));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Shows, 1) << "FormShow ran again on the restore";
    EXPECT_EQ(form.DoShows, 1) << "DoShow ran again on the restore";
    form.close();
    form.show();
    EXPECT_EQ(form.Shows, 2);
    EXPECT_EQ(form.DoShows, 2);
}

// The window a form was opened over, minimised by the user, stays minimised
// when the form (a window of its own) is active: under a window manager the
// form takes the focus as the minimise ends (scripts/screens.sh runs this
// case under one).
TEST_F(RootForm, AMinimisedOwnerStaysMinimisedWhileItsFormIsActive)
{
    QOVA_WINDOW_MANAGER_CASE(true);
    TxpForm main;
    main.setWindowFlags(Qt::Window);
    main.resize(600, 400);
    main.show();
    TxpForm form(&main);
    form.setWindowFlags(Qt::Window);
    form.resize(300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The user works in the window beneath, then minimises it.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isActiveWindow(); }, 10000));
    EXPECT_TRUE(xp::testing::minimise(&main)) << "the minimised window came back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 10000)) << "the form did not take the focus";
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.isMinimized()) << "the form's activation brought its owner back";
}

TEST_F(RootForm, CancelButtonTextOfThePlatformDialogsIsRussian)
{
    TxpForm form;
    form.show();
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
}

TEST_F(RootForm, HelpDocumentsOpenOrWarn)
{
    QStringList opened;
    xp::setDocumentOpener([&](const QString &path) {
        opened.append(path);
        return true;
    });
    const QString folder = xp::helpFolder();
    QFile::remove(folder + QStringLiteral("WhatsNew.pdf"));
    ShowWhatsNew();
    ShowOperatorManual();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("ShowWarning:Не найден справочный файл о нововведениях в версии:\r\n") + folder
                                        + QStringLiteral("WhatsNew.pdf"),
                                    QStringLiteral("ShowWarning:") + folder + QStringLiteral("Руководство оператора.pdf")}));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(folder + QStringLiteral("WhatsNew.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ShowWhatsNew();
    EXPECT_EQ(opened, QStringList{folder + QStringLiteral("WhatsNew.pdf")});
    QFile::remove(folder + QStringLiteral("WhatsNew.pdf"));
    QDir().rmdir(folder);
}

TEST_F(RootForm, IncomingMessagesAppearInANonModalBox)
{
    ShowIncomingMessage(12, QStringLiteral("10.0.0.5"), QStringLiteral("WS-12  petrov"), QStringLiteral("Зайдите ко мне"));
    const QList<QMessageBox *> boxes = IncomingMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    QMessageBox *box = boxes.front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Информация"));
    EXPECT_TRUE(box->text().contains(QStringLiteral("  Входящее сообщение. IP: 10.0.0.5\n  WS-12  petrov\nЗайдите ко мне")));
    box->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(IncomingMessageBoxes().isEmpty());

    // The data module hands server messages on; an installed handler takes them.
    QStringList got;
    SetIncomingMessageHandler([&](qint32 id, const QString &host, const QString &tag, const QString &msg) {
        got << QString::number(id) << host << tag << msg;
    });
    m_dm->qdmConnectionReceiveMessage(nullptr, 3, QStringLiteral("h"), QStringLiteral("t"), QStringLiteral("m"));
    EXPECT_EQ(got, (QStringList{QStringLiteral("3"), QStringLiteral("h"), QStringLiteral("t"), QStringLiteral("m")}));
    EXPECT_TRUE(IncomingMessageBoxes().isEmpty());
}

TEST_F(RootForm, FitToScreenHeightPlacesTheForm)
{
    TxpForm form;
    form.resize(200, 100);
    form.move(10, 5000);
    form.FitToScreenHeight();
    const int free = (form.screen()->geometry().height() - 42) - (form.height() + 32);
    EXPECT_EQ(form.y(), free / 2);
    form.resize(200, 20000);
    form.FitToScreenHeight();
    EXPECT_EQ(form.y(), 0);
}

// A free-standing form nothing has placed opens centred on the main window;
// one the code placed keeps its place; without a main window nothing moves.
TEST_F(RootForm, AnUnplacedFormOpensOverTheMainWindow)
{
    QWidget main;
    main.setGeometry(120, 80, 400, 300);
    main.show();
    xp::setMainWindow(&main);
    const auto unset = qScopeGuard([] { xp::setMainWindow(nullptr); });

    TxpForm centred;
    centred.resize(200, 100);
    centred.show();
    EXPECT_EQ(centred.frameGeometry().center(), main.frameGeometry().center());

    // One that made its native window before it was placed, as a journal
    // does for its handle, stays where it was placed once the window shows.
    TxpForm early;
    early.winId();
    early.resize(200, 100);
    early.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(early.frameGeometry().center(), main.frameGeometry().center());

    TxpForm placed;
    placed.resize(200, 100);
    placed.move(7, 9);
    placed.show();
    EXPECT_EQ(placed.pos(), QPoint(7, 9));

    xp::setMainWindow(nullptr);
    TxpForm alone;
    alone.resize(200, 100);
    const QPoint before = alone.pos();
    xp::placeOverMainWindow(&alone);
    EXPECT_EQ(alone.pos(), before);
}

// A form larger than its screen opens within the screen's available area,
// its content in a scroll area; one that fits opens centred on its owner.
TEST_F(RootForm, AFormOpensWithinTheScreenCentredOnItsOwner)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    QWidget owner;
    owner.setGeometry(area.left() + 10, area.top() + 10, area.width() / 2, area.height() / 2);
    owner.show();

    struct TTall : TxpForm
    {
        explicit TTall(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
        {
            auto *column = new QVBoxLayout(ClientArea());
            auto *tall = new QWidget(ClientArea());
            tall->setObjectName(QStringLiteral("Tall"));
            tall->setMinimumSize(200, QGuiApplication::primaryScreen()->availableGeometry().height() + 300);
            column->addWidget(tall);
            FinishCreate();
        }
    } tall(&owner);
    tall.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(tall.frameGeometry())) << tall.frameGeometry().height();
    auto *scroll = tall.findChild<QScrollArea *>(QStringLiteral("ClientScrollBox"));
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->widget()->findChild<QWidget *>(QStringLiteral("Tall")));

    TxpForm small(&owner);
    small.resize(200, 100);
    small.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(small.frameGeometry().center(), owner.frameGeometry().center());
    EXPECT_FALSE(small.findChild<QScrollArea *>(QStringLiteral("ClientScrollBox")));
}

// A form as high as the screen, whether it made its native window early (for
// a handle) or at its show, keeps its frame, title bar included, inside the
// screen's available area. Under a window manager (scripts/screens.sh runs
// this case on one) a window's frame is known only once it has framed it.
TEST_F(RootForm, AFormAsHighAsTheScreenKeepsItsTitleBarOnIt)
{
    QOVA_WINDOW_MANAGER_CASE(false);
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    // The main window as the shell makes it: a window of its own, nearly as
    // high as the screen.
    TxpForm main;
    main.setWindowFlags(Qt::Window);
    main.resize(area.width() * 3 / 4, area.height() - 48);
    xp::setMainWindow(&main);
    const auto unset = qScopeGuard([] { xp::setMainWindow(nullptr); });
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Placed again once the window manager has framed it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(main.frameGeometry()); }))
        << "the main window's frame at y " << main.frameGeometry().y() << ", " << main.frameGeometry().height() << " high";

    struct TTall : TxpForm
    {
        explicit TTall(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
        {
            auto *column = new QVBoxLayout(ClientArea());
            auto *tall = new QWidget(ClientArea());
            tall->setMinimumSize(200, QGuiApplication::primaryScreen()->availableGeometry().height() + 300);
            column->addWidget(tall);
            FinishCreate();
        }
    };
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "made early" : "made at its show");
        TTall tall(&main);
        if (early)
            tall.winId();
        tall.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(tall.frameGeometry()); }))
            << "frame at y " << tall.frameGeometry().y() << ", " << tall.frameGeometry().height() << " high";
    }
}

// Where a window of that frame size is centred on Over, kept in the area.
QRect centredIn(const QSize &Frame, const QRect &Over, const QRect &Area)
{
    QRect want(QPoint(0, 0), Frame);
    want.moveCenter(Over.center());
    want.moveRight(qMin(want.right(), Area.right()));
    want.moveBottom(qMin(want.bottom(), Area.bottom()));
    want.moveLeft(qMax(want.left(), Area.left()));
    want.moveTop(qMax(want.top(), Area.top()));
    return want;
}

// The main window opens centred on the screen, its frame (title bar included)
// within the available area, and a form over it centred on it, every time:
// whether the program runs its events as the window manager frames the
// window, or is busy until the window manager is done (the window is then
// framed before the program has seen any of it). Measured on the window
// manager's frame (scripts/screens.sh runs this case under one).
TEST_F(RootForm, TheMainWindowAndAFormOverItOpenCentredOnceFramedEveryTime)
{
    QOVA_WINDOW_MANAGER_CASE(true);
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    const auto near = [](const QRect &A, const QRect &B) {
        return qAbs(A.x() - B.x()) <= 2 && qAbs(A.y() - B.y()) <= 2;
    };
    for (int start = 0; start < 20; ++start) {
        const bool busy = start % 2 == 1;
        SCOPED_TRACE(::testing::Message() << "start " << start << (busy ? ", busy" : ""));
        // The main window as the shell makes it (on a workstation's screen):
        // its content wants more than the size it is given.
        struct TMain : TxpForm
        {
            explicit TMain(const QSize &Content) : TxpForm(nullptr, TDeferredCreate{})
            {
                auto *column = new QVBoxLayout(ClientArea());
                auto *content = new QWidget(ClientArea());
                content->setMinimumSize(Content);
                column->addWidget(content);
                FinishCreate();
            }
        } main(QSize(qMin(1140, area.width() - 60), qMin(700, area.height() - 68)));
        main.setWindowFlags(Qt::Window);
        main.resize(qMin(1100, area.width() - 100), qMin(720, area.height() - 48));
        xp::setMainWindow(&main);
        const auto unset = qScopeGuard([] { xp::setMainWindow(nullptr); });
        main.show();
        if (busy)
            ASSERT_TRUE(xp::testing::waitFramedWithoutEvents(&main));
        QRect frame;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            frame = xp::testing::windowSystemFrame(&main);
            return xp::testing::framedByWindowManager(&main) && near(frame, centredIn(frame.size(), area, area));
        }, 10000)) << "the main window's frame " << frame.x() << ", " << frame.y() << " " << frame.width() << "×"
                   << frame.height() << " on " << area.width() << "×" << area.height();
        EXPECT_TRUE(area.contains(frame));

        TxpForm form(&main);
        form.resize(400, 300);
        form.show();
        if (busy)
            ASSERT_TRUE(xp::testing::waitFramedWithoutEvents(&form));
        QRect over;
        QRect own;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            over = xp::testing::windowSystemFrame(&main);
            own = xp::testing::windowSystemFrame(&form);
            return xp::testing::framedByWindowManager(&form) && near(own, centredIn(own.size(), over, area));
        }, 10000)) << "the form's frame " << own.x() << ", " << own.y() << " over " << over.x() << ", " << over.y();
    }
}

// A form taller than its screen scrolls only its content: the buttons of
// its bottom panel stay in sight below, and the vertical scroll bar widens
// the window instead of pushing the content under a horizontal one.
TEST_F(RootForm, ATallFormKeepsItsBottomButtonsAndScrollsOnlyDownwards)
{
    struct TTallRecord : TxpForm
    {
        explicit TTallRecord(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
        {
            auto *column = new QVBoxLayout(ClientArea());
            auto *tall = new QWidget(ClientArea());
            tall->setMinimumSize(600, QGuiApplication::primaryScreen()->availableGeometry().height() + 300);
            column->addWidget(tall, 1);
            auto *bottom = new QWidget(ClientArea());
            bottom->setObjectName(QStringLiteral("BottomPanel"));
            (new QHBoxLayout(bottom))->addWidget(new QPushButton(QStringLiteral("Сохранить"), bottom));
            column->addWidget(bottom);
            FinishCreate();
        }
    } form(nullptr);
    form.show();
    QCoreApplication::processEvents();
    auto *scroll = form.findChild<QScrollArea *>(QStringLiteral("ClientScrollBox"));
    ASSERT_TRUE(scroll);
    auto *bottom = form.findChild<QWidget *>(QStringLiteral("BottomPanel"));
    ASSERT_TRUE(bottom);
    EXPECT_FALSE(scroll->isAncestorOf(bottom));
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_LE(bottom->geometry().bottom(), form.height());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "no horizontal scrolling";
}

// The editors of form rows keep to the widths of their data: a short text,
// a combo box of long items, a button; a memo is capped.
TEST_F(RootForm, FormRowEditorsKeepToTheWidthsOfTheirData)
{
    struct TRows : TxpForm
    {
        QLineEdit *Index = nullptr;
        QLineEdit *Name = nullptr;
        QComboBox *Category = nullptr;
        QPushButton *History = nullptr;
        explicit TRows(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
        {
            auto *form = new QFormLayout(ClientArea());
            Index = new QLineEdit(ClientArea());
            Index->setMaxLength(6);
            form->addRow(QStringLiteral("Индекс"), Index);
            Name = new QLineEdit(ClientArea());
            form->addRow(QStringLiteral("Фамилия"), Name);
            Category = new QComboBox(ClientArea());
            Category->addItem(QString(300, u'в'));
            form->addRow(QStringLiteral("Категория"), Category);
            History = new QPushButton(QStringLiteral("История ФИО"), ClientArea());
            form->addRow(History);
            FinishCreate();
        }
    } f(nullptr);
    f.resize(1200, 300);
    f.show();
    QCoreApplication::processEvents();
    const int chars = f.fontMetrics().averageCharWidth();
    EXPECT_LT(f.Index->width(), 12 * chars + 24);
    EXPECT_LT(f.Name->width(), 61 * chars + 24);
    EXPECT_LT(f.Category->width(), 61 * chars + 24);
    EXPECT_LE(f.History->width(), f.History->sizeHint().width());
    EXPECT_LT(f.minimumSizeHint().width(), 300 * chars);
}

// A form whose data came once it was shown grows: it stays whole on the
// screen, moving up as far as its new bottom needs, and a form that grows
// past the screen's room stops at that height.
TEST_F(RootForm, AFormThatGrowsOnceShownStaysWholeOnTheScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    struct TGrowing : TxpForm
    {
        QWidget *Rows = nullptr;
        TGrowing() : TxpForm(nullptr, TDeferredCreate{})
        {
            auto *column = new QVBoxLayout(ClientArea());
            Rows = new QWidget(ClientArea());
            Rows->setMinimumSize(300, 200);
            column->addWidget(Rows);
            FinishCreate();
        }
    };
    struct TCase
    {
        const char *Name;
        // The rows' least height once the data came; 0: the form sets its
        // own height beyond the screen.
        int Grown;
    };
    for (const TCase &c : {TCase{"grows by its rows", 600}, TCase{"sets a height beyond the screen", 0}}) {
        SCOPED_TRACE(c.Name);
        TGrowing form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The user has moved it low on the screen.
        const QRect shown = form.frameGeometry();
        form.move(form.pos() + QPoint(0, area.bottom() - 40 - shown.bottom()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().bottom() == area.bottom() - 40; }));
        if (c.Grown > 0)
            form.Rows->setMinimumHeight(c.Grown);
        else
            form.resize(form.width(), area.height() + 200);
        QRect frame;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            frame = form.frameGeometry();
            return frame.height() > shown.height() && area.contains(frame);
        })) << "the frame at y " << frame.y() << ", " << frame.height() << " high, on " << area.height();
        if (c.Grown > 0)
            EXPECT_EQ(frame.bottom(), area.bottom()) << "moved up further than its bottom needs";
        else
            EXPECT_EQ(frame.top(), area.top());
    }
}

} // namespace
