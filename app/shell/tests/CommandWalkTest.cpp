// A walk over the main window's command table on the demo institution: the
// demo administrator logs in, and every command that opens a form is run
// from its menu item. Each must be enabled, open its form without an error
// box and, for a list, show rows; every command's form is built. The generic
// lists of the main window are walked the same way. On the way every form, and
// the record form each list opens on its row of the lowest key, is looked at
// as a user meets it on a workstation's 1366×768 screen (testing/LayoutCheck.h).

#include "xpUtilUnit.h"
#include "ApplicationMainFormLists.h"
#include "ApplicationMainFormRights.h"
#include "ApplicationMainFormTables.h"
#include "ApplicationMainFormUnit.h"
#include "DBGridEh.h"
#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "ShellModules.h"
#include "TestLog.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpIncomingMessage.h"
#include "xpIndividualPlanEditFormUnit.h"
#include "xpLoginFormUnit.h"
#include "xpLookFormUnit.h"
#include "xpMainWindow.h"
#include "xpSendMessageFormUnit.h"
#include "xpStartup.h"
#include "Clock.h"
#include "TypeText.h"
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <optional>

namespace {

// Rules the administrator is not meant to pass: the security administrator's
// and the developer's items.
bool forSomeoneElse(const QString &Item)
{
    for (const xp::TMenuRule &r : xp::menuRules())
        if (r.Item == Item
            && (r.Condition.contains(QLatin1String("security administrator"))
                || r.Condition.contains(QLatin1String("developer")) || r.Condition.contains(QLatin1String("development"))))
            return true;
    return false;
}

// The shell's own commands that open no module form: the session, help
// documents, links and the report run after a picker.
bool opensNoModuleForm(const xp::TCommandRow &Row)
{
    static const QSet<QString> own{QStringLiteral("ExitMenuButtonClick"),   QStringLiteral("ChangeUserClick"),
                                   QStringLiteral("ChangePasswordClick"),   QStringLiteral("HelpButtonClick"),
                                   QStringLiteral("WhatsNewButtonClick"),   QStringLiteral("InternetButtonClick"),
                                   QStringLiteral("btnPrivateAccountClick"), QStringLiteral("btnLibraryClick"),
                                   QStringLiteral("TestButtonClick"),       QStringLiteral("mntCardsClick")};
    return Row.Kind == QLatin1String("same") || (Row.Kind == QLatin1String("call") && own.contains(Row.Target));
}

// The module-missing warning for any form name.
const QRegularExpression &missingModule()
{
    static const QRegularExpression re(
        QStringLiteral("^")
        + QRegularExpression::escape(xp::moduleNotAvailableText(QStringLiteral("NAME"))).replace(QStringLiteral("NAME"), QStringLiteral(".+"))
        + QStringLiteral("$"));
    return re;
}

// Shown, its show handlers done: the widget counts as visible while they
// still run (a load that turns the event loop), its native window only once
// they have.
bool shownWindow(const QWidget *W)
{
    return W && W->isVisible() && W->windowHandle() && W->windowHandle()->isVisible();
}

bool busyWindowUp()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible())
            return true;
    return false;
}

// What a form holds once it has loaded: -1 when it is no list or record form.
int rowsOf(QWidget *Form)
{
    // A list form that hides its grid for one of its own is judged by what it shows.
    if (auto *list = qobject_cast<TxpLookForm *>(Form); list && !(list->DataGrid && list->DataGrid->isHidden()))
        return list->DataGrid ? list->DataGrid->dataRowCount() : 0;
    if (auto *record = qobject_cast<TxpEditForm *>(Form))
        return record->Table && !record->Table->IsEmpty() ? 1 : 0;
    return -1;
}

// Whether any visible grid or tree of another kind of form shows a row.
bool showsData(QWidget *Form)
{
    for (QAbstractItemView *v : Form->findChildren<QAbstractItemView *>())
        if (v->isVisible() && v->model() && v->model()->rowCount() > 0)
            return true;
    for (TcxCustomTreeList *t : Form->findChildren<TcxCustomTreeList *>())
        if (t->isVisible() && t->GetFirstNode())
            return true;
    return false;
}

// Lists their design leaves empty until the user picks a filter (and
// presses "Обновить"): the lesson plans open with no school year chosen.
bool loadsOnRefreshOnly(QWidget *Form)
{
    static const QSet<QString> lists{QStringLiteral("TCompetenceLayoutLookForm"), QStringLiteral("TLessonPlanLookForm")};
    return lists.contains(QLatin1String(Form->metaObject()->className()));
}

bool loaded(QWidget *Form)
{
    if (loadsOnRefreshOnly(Form))
        return true;
    if (auto *list = qobject_cast<TxpLookForm *>(Form); list && !(list->DataGrid && list->DataGrid->isHidden()))
        return list->DataSource() && list->DataSource()->Loaded();
    return true;
}


// The window a form opens over: its owner, else its parent's window, else
// the main window.
const QWidget *ownerOf(QWidget *Form)
{
    if (auto *f = qobject_cast<TxpForm *>(Form))
        if (auto *o = qobject_cast<QWidget *>(f->Owner()))
            return o->window();
    if (QWidget *p = Form->parentWidget())
        return p->window();
    return xp::mainWindow();
}

// A box on the way: an error is a fault, any other is noted; either is
// answered. Whether there was one.
// A question is answered No: nothing the walk opens is saved.
bool answerBox(const QSet<QWidget *> &Before, QString &Fault, QString &Note)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->isVisible() || Before.contains(w))
            continue;
        if (box->icon() == QMessageBox::Critical)
            Fault += QStringLiteral("an error box: ") + box->text() + u';';
        else
            Note += QStringLiteral("a box: ") + box->text() + QStringLiteral("; ");
        QAbstractButton *no = box->button(QMessageBox::No);
        for (QAbstractButton *b : box->buttons())
            if (b->text().remove(u'&') == QStringLiteral("Нет"))
                no = b;
        if (no)
            no->click();
        else
            box->done(QMessageBox::Ok);
        return true;
    }
    return false;
}

void spinFor(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A bound on each wait, against a hang only: a busy machine takes what it takes.
constexpr int kHangMs = 180000;
// A window manager frames a window well within this.
constexpr int kFramedMs = 60000;
// Turns of the walk's loop with nothing opened after a command returned
// before it counts as one that opens nothing (a form may open from the events
// the command posted).
constexpr int kQuietTurns = 120;

// Until the window manager has framed the window and the place the program
// gave it is taken: what the program knows of its frame is what the window
// system has, also after the events the framing brought have run.
void waitUntilFramed(QWidget *Window)
{
    // No window manager frames these.
    if (!Window || Window->windowType() == Qt::Popup || Window->windowType() == Qt::ToolTip
        || (Window->windowFlags() & Qt::BypassWindowManagerHint))
        return;
    // The place, not the size: a window manager keeps a window within the
    // sizes its hints allow, which the program may learn later.
    const auto settled = [Window] {
        return !Window || !Window->isVisible()
               || (xp::testing::framedByWindowManager(Window)
                   && xp::testing::windowSystemFrame(Window).topLeft() == xp::testing::windowFrame(Window).topLeft());
    };
    const bool framed = QTest::qWaitFor([&] {
        if (!settled())
            return false;
        const QPoint at = Window ? xp::testing::windowFrame(Window).topLeft() : QPoint();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return settled() && (!Window || xp::testing::windowFrame(Window).topLeft() == at);
    }, kFramedMs);
    const auto text = [](const QRect &R) {
        return QStringLiteral("(%1, %2) %3×%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
    };
    EXPECT_TRUE(framed) << (Window ? xp::testing::windowName(Window).toStdString() : std::string())
                        << ": never framed where the program has it: the window system's frame "
                        << (Window ? text(xp::testing::windowSystemFrame(Window)) : std::string()) << ", the program's "
                        << (Window ? text(xp::testing::windowFrame(Window)) : std::string()) << (Window && xp::testing::framedByWindowManager(Window) ? "" : ", not framed");
}

// Forms their design places itself: vertically on the screen (the form's
// FitToScreenHeight), not centred on the list that opens them.
bool placesItself(const QWidget *Form)
{
    static const QSet<QString> forms{QStringLiteral("TxpCurriculumCourseEditForm"),
                                     QStringLiteral("TxpCurriculumPracticeEditForm")};
    return forms.contains(xp::moduleClassName(Form));
}

class CommandWalk : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ModuleTest::SetUp();
        xp::setStartupDialogs(&m_dialogs);
        InstallShellServices();
        // The other test programs on the shared data service log in as the
        // demo administrator too, and each login messages his other sessions:
        // that window is none of the walk's and must not take a form's place.
        SetIncomingMessageHandler([](qint32, const QString &, const QString &, const QString &) {});
        TxpFindIndicatorForm::SetTimerIntervals(1000, 20);
    }
    void TearDown() override
    {
        RegisterSendMessageForm();
        m_main.reset();
        xp::setStartupDialogs(nullptr);
        xp::setCommandLine({});
        ModuleTest::TearDown();
    }

    // The demo rows are not in the test template: they come in here, once
    // for the suite's database.
    void loadDemo()
    {
        if (scalar(QStringLiteral("select count(*) from people where login = 'admin'")) != QLatin1String("0"))
            return;
        const QDir demo(QStringLiteral(QOVA_DEMO_SQL_DIR));
        for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(demo.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString error = db().errorOf(QString::fromUtf8(file.readAll()));
            ASSERT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
        }
    }

    void login()
    {
        xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-t")});
        TxpLoginForm form(nullptr, xp::startupLoginContext());
        int code = -1;
        ASSERT_TRUE(form.Login(0, QStringLiteral("admin"), QStringLiteral("Qova2026"), QString(), code))
            << "code " << code << ": " << form.StateText->text().toStdString();
        ASSERT_EQ(xpApp().UserInfo->Login, QStringLiteral("admin"));
    }

    // Runs one command and checks the form it opens; a fault text, or empty.
    QString walk(const xp::TCommandRow &Row, const std::function<void()> &Trigger)
    {
        // The walk measures, pictures and closes each window itself, modal
        // ones too, within its own bounds.
        const xp::testing::ModalsAnsweredByTest answered;
        const qsizetype dialogsBefore = m_dialogs.calls().size();
        m_note.clear();
        const QWidgetList open = QApplication::topLevelWidgets();
        const QSet<QWidget *> before(open.cbegin(), open.cend());
        QString fault;
        QPointer<QWidget> found;
        QPointer<QWidget> picked;
        bool opened = false;
        bool returned = false;
        int afterReturn = 0;
        int rows = -2;
        bool done = false;
        int settled = 0;
        QDeadlineTimer deadline(kHangMs);
        QTimer poll;
        poll.setInterval(25);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done || busyWindowUp())
                return;
            // A box on the way: an error fails the command, any other is
            // noted and answered.
            if (answerBox(before, fault, m_note))
                return;
            if (!found) {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w == m_main.get() || before.contains(w) || !shownWindow(w) || qobject_cast<TxpFindIndicatorForm *>(w)
                        || w == picked)
                        continue;
                    if (!found || xp::moduleClassName(w) == Row.Target)
                        found = w;
                }
                // The scheduler asks for the faculty first: the first one.
                if (found && QLatin1String(found->metaObject()->className()) == QLatin1String("TxpSelectFacultyForm")) {
                    picked = found;
                    found = nullptr;
                    for (QAbstractButton *b : picked->findChildren<QAbstractButton *>())
                        if (b->isVisible() && b->objectName() != QLatin1String("btnExit")) {
                            b->click();
                            break;
                        }
                    return;
                }
                opened = found;
                // Nothing opened once the command is back: a box instead of
                // the form, or nothing at all.
                if (!found && returned && (m_dialogs.calls().size() > dialogsBefore || ++afterReturn > kQuietTurns)) {
                    done = true;
                    return;
                }
                if (!found && !deadline.hasExpired())
                    return;
            }
            if (found && !loaded(found) && !deadline.hasExpired())
                return;
            // A few quiet turns for what a form starts from its show.
            if (found && ++settled < 4 && !deadline.hasExpired())
                return;
            done = true;
            if (found) {
                rows = loadsOnRefreshOnly(found) ? -1 : rowsOf(found);
                if (Row.Kind == QLatin1String("form") && xp::moduleClassName(found) != Row.Target)
                    m_note = QStringLiteral("opened ") + xp::moduleClassName(found) + QStringLiteral("; ");
                else if (Row.Kind != QLatin1String("form"))
                    m_note = QStringLiteral("opened ") + xp::moduleClassName(found) + QStringLiteral("; ");
                if (rows < 0 && !showsData(found))
                    m_note += QStringLiteral("no rows on screen; ");
                if (deadline.hasExpired() && !loaded(found))
                    fault = QStringLiteral("the list did not load");
                waitUntilFramed(found);
                lookAtLayout(found, ownerOf(found));
                refreshAndLookAgain(found, before, fault);
                if (auto *list = qobject_cast<TxpLookForm *>(found.data()); list && rows > 0)
                    openFirstRecord(list, fault);
                found->close();
                if (found && found->isVisible())
                    found->hide();
            }
        });
        poll.start();
        Trigger();
        returned = true;
        while (!done && !deadline.hasExpired())
            spinFor(25);
        poll.stop();
        // A form left to itself (mode N) goes with its check.
        if (found && !before.contains(found))
            delete found.data();
        QCoreApplication::processEvents();

        for (qsizetype i = dialogsBefore; i < m_dialogs.calls().size(); ++i) {
            const xp::testing::DialogCall &c = m_dialogs.calls()[i];
            // A refresh with no choice made yet may ask for one ("Укажите неделю").
            if (c.operation == QLatin1String("ShowWarning") && m_refreshAsked.contains(i))
                continue;
            if (c.operation == QLatin1String("ShowWarning") && missingModule().match(c.texts.value(0)).hasMatch())
                return QStringLiteral("@missing");
            fault += c.operation + QStringLiteral(": ") + c.texts.join(QStringLiteral(" | ")) + u';';
        }
        if (!m_dialogs.failures().isEmpty())
            fault += QStringLiteral("unanswered: ") + m_dialogs.failures().join(QStringLiteral(", "));
        // A tool that reports in a box and closes itself opens no form to check.
        if (!opened && fault.isEmpty() && !m_note.contains(QLatin1String("a box: ")))
            fault = QStringLiteral("no form opened");
        else if (rows == 0)
            fault += QStringLiteral("the form shows no rows");
        return fault;
    }

    // The window's layout faults, each under the first command that met it;
    // with QOVA_SCREENS naming a folder, a picture of the screen at each look
    // (scripts/screens.sh).
    void lookAtLayout(QWidget *Window, const QWidget *Owner)
    {
        const QString folder = qEnvironmentVariable("QOVA_SCREENS");
        const auto shoot = [&](const QString &Shown) {
            if (folder.isEmpty())
                return;
            QString name = xp::moduleClassName(Window) + (m_shotSuffix.isEmpty() ? QString() : u'-' + m_shotSuffix)
                           + (Shown.isEmpty() ? QString() : u'-' + Shown);
            for (QChar &c : name)
                if (!c.isLetterOrNumber() && c != u'-')
                    c = u'_';
            if (m_shot.contains(name))
                return;
            m_shot.insert(name);
            Window->repaint();
            QCoreApplication::processEvents();
            QPixmap picture = Window->screen() ? Window->screen()->grabWindow(0) : QPixmap();
            if (picture.isNull())
                picture = Window->grab();
            const QString file = QStringLiteral("%1-%2.png").arg(m_shot.size(), 3, 10, QLatin1Char('0')).arg(name);
            picture.save(QDir(folder).filePath(file));
            QFile index(QDir(folder).filePath(QStringLiteral("index.txt")));
            if (index.open(QIODevice::Append | QIODevice::Text))
                index.write((file + u'\t' + m_item + u'\t' + xp::testing::windowName(Window) + u'\n').toUtf8());
        };
        for (const QString &line : xp::testing::layoutOffences(Window, placesItself(Window) ? nullptr : Owner, shoot))
            if (!m_layout.contains(line))
                m_layout.insert(line, m_item);
    }

    // A form that opens empty and loads on its refresh button (a list of
    // its own, a timetable) grows when its rows come: its refresh is pressed
    // once and the form looked at again with what it shows then. A list
    // form was looked at with its rows already.
    void refreshAndLookAgain(QWidget *Form, const QSet<QWidget *> &Before, QString &Fault)
    {
        if ((qobject_cast<TxpLookForm *>(Form) && !loadsOnRefreshOnly(Form)) || showsData(Form))
            return;
        QPointer<QAbstractButton> refresh;
        for (QAbstractButton *b : Form->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled()
                && (b->objectName() == QLatin1String("RefreshButton") || b->text().remove(u'&') == QStringLiteral("Обновить"))) {
                refresh = b;
                break;
            }
        if (!refresh)
            return;
        QPointer<QWidget> form = Form;
        bool returned = false;
        const qsizetype asked = m_dialogs.calls().size();
        QTimer watch;
        watch.setInterval(25);
        // A box is answered, a window the refresh asks in (a filter, a
        // picker) is closed and noted: nothing here waits for a user.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (answerBox(Before, Fault, m_note))
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d != form && d->isVisible() && !Before.contains(d)
                                                          && !qobject_cast<TxpFindIndicatorForm *>(d)) {
                    m_note += QStringLiteral("a window on its refresh: ") + xp::testing::windowName(d) + QStringLiteral("; ");
                    d->reject();
                }
        });
        watch.start();
        QTimer::singleShot(0, refresh, [&] {
            refresh->click();
            returned = true;
        });
        const QDeadlineTimer deadline(kHangMs);
        while (!(returned && !busyWindowUp()) && !deadline.hasExpired())
            spinFor(25);
        for (int turn = 0; turn < 4; ++turn)
            spinFor(0);
        watch.stop();
        for (qsizetype i = asked; i < m_dialogs.calls().size(); ++i) {
            m_refreshAsked.insert(i);
            m_note += QStringLiteral("its refresh asked: ") + m_dialogs.calls()[i].texts.join(u' ') + QStringLiteral("; ");
        }
        if (!returned)
            Fault += QStringLiteral("its refresh did not return; ");
        if (!form || !form->isVisible() || !showsData(form))
            return;
        m_note += QStringLiteral("looked at again after its refresh; ");
        m_shotSuffix = QStringLiteral("refreshed");
        waitUntilFramed(form);
        lookAtLayout(form, ownerOf(form));
        m_shotSuffix.clear();
    }

    // Makes the shown row of the lowest key current, else (a list with no
    // key) the first row: many list queries have no ORDER BY, and the plan
    // must not choose the record the walk looks at. Keys of 0 and below open
    // no record.
    static void chooseRecordRow(TxpLookForm *List)
    {
        TDBGridEh *grid = List->DataGrid;
        TxpGridEhDataSourse *source = List->DataSource();
        qint64 lowest = 0;
        if (source && source->Grid() == grid && !source->KeyField().isEmpty()) {
            QStringList lines;
            source->KeyLists(lines, 0, false);
            for (const QString &line : lines)
                for (QStringView key : QStringView(line).split(u','))
                    if (const qint64 id = key.toLongLong(); id > 0 && (lowest == 0 || id < lowest))
                        lowest = id;
        }
        if (lowest > 0)
            source->LocateID(qint32(lowest));
        if (lowest <= 0 || source->CurrentID() != lowest)
            grid->setCurrentIndex(grid->model()->index(0, 0));
    }

    // Opens the record of the list's row of the lowest key with its edit
    // button, looks at it and closes it again.
    void openFirstRecord(TxpLookForm *List, QString &Fault)
    {
        TDBGridEh *grid = List->DataGrid;
        if (!List->EditButton || !List->EditButton->isVisible() || !List->EditButton->isEnabled() || !grid
            || !grid->model() || grid->model()->rowCount() == 0)
            return;
        chooseRecordRow(List);
        const QWidgetList open = QApplication::topLevelWidgets();
        const QSet<QWidget *> before(open.cbegin(), open.cend());
        QPointer<QWidget> record;
        bool seen = false;
        bool returned = false;
        bool looked = false;
        int settled = 0;
        int afterReturn = 0;
        int closing = 0;
        QDeadlineTimer deadline(kHangMs);
        QTimer watch;
        watch.setInterval(25);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (busyWindowUp() || answerBox(before, Fault, m_note))
                return;
            if (looked) {
                // Closed by its cancel button, else by force.
                if (record && record->isVisible() && ++closing % 20 == 0)
                    QTimer::singleShot(0, record, [record] {
                        if (auto *edit = qobject_cast<TxpEditForm *>(record.data()))
                            edit->CloseWithoutQuestion = true;
                        if (auto *dialog = qobject_cast<QDialog *>(record.data()))
                            dialog->reject();
                        if (record)
                            record->hide();
                    });
                return;
            }
            if (!record) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (!before.contains(w) && shownWindow(w) && !qobject_cast<TxpFindIndicatorForm *>(w)
                        && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                        record = w;
                if (!record) {
                    looked = deadline.hasExpired() || (returned && ++afterReturn > 20);
                    return;
                }
                seen = true;
            }
            if (++settled < 4 && !deadline.hasExpired())
                return;
            looked = true;
            m_note += QStringLiteral("its record: ") + xp::moduleClassName(record) + QStringLiteral("; ");
            waitUntilFramed(record);
            lookAtLayout(record, List);
            // Closed from the loop, so that the watch answers what closing asks.
            QTimer::singleShot(0, record, [record] {
                auto *edit = qobject_cast<TxpEditForm *>(record.data());
                if (edit && edit->CancelButton && edit->CancelButton->isVisible() && edit->CancelButton->isEnabled())
                    edit->CancelButton->click();
                else
                    record->close();
            });
        });
        watch.start();
        QPointer<QAbstractButton> button = List->EditButton;
        QTimer::singleShot(0, button, [&] {
            button->click();
            returned = true;
        });
        while (!(looked && returned && !(record && record->isVisible())) && !deadline.hasExpired())
            spinFor(25);
        watch.stop();
        if (!seen)
            m_note += QStringLiteral("no record form from the edit button; ");
        if (!returned || (record && record->isVisible()))
            Fault += QStringLiteral("the record form of the first row did not close; ");
    }

    std::unique_ptr<TApplicationMainForm> m_main;
    // What the last walk saw beside its faults.
    QString m_note;
    // The command being walked, and the layout faults met so far.
    QString m_item;
    QMap<QString, QString> m_layout;
    // The pictures taken, by window and tab; what marks those of a second look.
    QSet<QString> m_shot;
    QString m_shotSuffix;
    // The dialog calls a refresh of the walk's own made.
    QSet<qsizetype> m_refreshAsked;
};

TEST_F(CommandWalk, EveryBuiltCommandOpensItsFormWithData)
{
    ASSERT_NO_FATAL_FAILURE(loadDemo());
    ASSERT_NO_FATAL_FAILURE(login());
    // A workstation's screen, the main window at the size it opens with.
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->size(), QSize(1366, 768))
        << "the layout check runs on a 1366×768 screen: through ctest, or with the QT_QPA_PLATFORM of app/shell/CMakeLists.txt";
    m_main = std::make_unique<TApplicationMainForm>();
    m_main->show();
    QCoreApplication::processEvents();
    // Its title bar too lies on the screen, where the user can take hold of it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    waitUntilFramed(m_main.get());
    EXPECT_TRUE(screen->availableGeometry().contains(xp::testing::windowFrame(m_main.get())))
        << "the main window's frame " << xp::testing::windowFrame(m_main.get()).y() << " reaches out of the screen";

    QStringList faults, missing, skipped;
    // Printed after the verdicts, so that a cut log still shows the faults.
    QStringList walkLog;
    int walked = 0;
    for (const xp::TCommandRow &row : xp::mainCommandRows()) {
        if (opensNoModuleForm(row))
            continue;
        if (forSomeoneElse(row.Item)) {
            skipped.append(row.Item);
            continue;
        }
        // A menu item, else one of the large buttons.
        std::function<void()> trigger;
        bool enabled = false;
        if (QAction *a = m_main->MenuItem(row.Item)) {
            enabled = TApplicationMainForm::ItemEnabled(a);
            trigger = [a] { a->trigger(); };
        } else if (auto *b = m_main->findChild<QAbstractButton *>(row.Item)) {
            enabled = b->isEnabled();
            trigger = [b] { b->click(); };
        } else {
            faults.append(row.Item + QStringLiteral(": no menu item"));
            continue;
        }
        if (!enabled) {
            faults.append(row.Item + QStringLiteral(": disabled for the administrator"));
            continue;
        }
        // A call names no form: it is built when it opens one.
        const bool built = row.Kind != QLatin1String("form") || xp::shellModules().FindForm(row.Target)
                           || xp::shellModules().FindCommand(row.Item);
        QElapsedTimer clock;
        clock.start();
        m_item = row.Item + QStringLiteral(" (") + row.Target + u')';
        const QString fault = walk(row, trigger);
        walkLog.append(row.Item + QStringLiteral(" (") + row.Target + QStringLiteral("): ")
                       + (fault.isEmpty() ? QStringLiteral("ok") : fault) + QStringLiteral(", ") + m_note
                       + QString::number(clock.elapsed()) + QStringLiteral(" ms"));
        ++walked;
        if (fault == QLatin1String("@missing")) {
            if (built && row.Kind == QLatin1String("form"))
                faults.append(row.Item + QStringLiteral(": the module-missing warning for a built form"));
            else
                missing.append(row.Item + QStringLiteral(" (") + row.Target + u')');
        } else if (!built) {
            faults.append(row.Item + QStringLiteral(": no module-missing warning for ") + row.Target + QStringLiteral(": ")
                          + fault);
        } else if (!fault.isEmpty()) {
            faults.append(row.Item + QStringLiteral(" (") + row.Target + QStringLiteral("): ") + fault);
        }
    }
    // The generic lists, each item of each (an item's Tag picks its rows).
    QSet<QString> commandItems;
    for (const xp::TCommandRow &row : xp::mainCommandRows())
        commandItems.insert(row.Item);
    int lists = 0;
    for (const xp::TReferenceList &list : xp::referenceLists()) {
        if (list.DeveloperOnly)
            continue;
        for (const QString &item : list.Items) {
            if (commandItems.contains(item))
                continue;
            QAction *a = m_main->MenuItem(item);
            if (!a) {
                faults.append(item + QStringLiteral(": no menu item for the list ") + list.TableName);
                continue;
            }
            if (!TApplicationMainForm::ItemEnabled(a)) {
                faults.append(item + QStringLiteral(": disabled for the administrator"));
                continue;
            }
            xp::TCommandRow row;
            row.Item = item;
            row.Kind = QStringLiteral("list");
            row.Target = QStringLiteral("TxpLookForm");
            QElapsedTimer clock;
            clock.start();
            m_item = item + QStringLiteral(" (") + list.TableName + u')';
            const QString fault = walk(row, [a] { a->trigger(); });
            walkLog.append(m_item + QStringLiteral(": ") + (fault.isEmpty() ? QStringLiteral("ok") : fault)
                           + QStringLiteral(", ") + m_note + QString::number(clock.elapsed()) + QStringLiteral(" ms"));
            ++lists;
            if (!fault.isEmpty())
                faults.append(m_item + QStringLiteral(": ") + (fault == QLatin1String("@missing")
                                                                     ? QStringLiteral("the module-missing warning")
                                                                     : fault));
            else if (!m_note.contains(QLatin1String("its record: "))
                     && EditFormRegistry().FindForCreate(list.TableName, list.ParamText))
                faults.append(m_item + QStringLiteral(": no record form opened on its first row: ") + m_note);
        }
    }
    EXPECT_GT(lists, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // Every command of the main window opens its form.
    EXPECT_TRUE(missing.isEmpty()) << "not built (" << missing.size() << "):\n"
                                   << missing.join(u'\n').toStdString();

    QStringList layout;
    for (auto i = m_layout.cbegin(); i != m_layout.cend(); ++i)
        layout.append(i.key() + QStringLiteral("    [") + i.value() + u']');
    EXPECT_TRUE(layout.isEmpty()) << "layout faults (" << layout.size() << "):\n" << layout.join(u'\n').toStdString();

    std::cout << "walked " << walked << " commands and " << lists << " lists\n";
    std::cout << "not the administrator's: " << skipped.join(QStringLiteral(", ")).toStdString() << '\n';
    // Each command's line in a file of the working folder: the console
    // keeps the verdicts of the later tests within reach of a cut log.
    QFile file(QStringLiteral("command-walk.log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        file.write((walkLog.join(u'\n') + u'\n').toUtf8());
    std::cout << "each command: " << QFileInfo(file).absoluteFilePath().toStdString() << std::endl;
}

// The catalogue the rules read is data the program relies on: every section
// a menu rule names is in the seed, under the group the rule gives it.
TEST_F(CommandWalk, EverySectionOfTheMenuRulesIsSeeded)
{
    static const QRegularExpression section(QStringLiteral("(full )?([РСН]) \"([^\"]+)\""));
    const QHash<QString, QString> groups{{QStringLiteral("Р"), QStringLiteral("Режимы")},
                                         {QStringLiteral("С"), QStringLiteral("Справочники")},
                                         {QStringLiteral("Н"), QStringLiteral("Настройка")}};
    QStringList missing;
    int named = 0;
    for (const xp::TMenuRule &r : xp::menuRules()) {
        for (auto it = section.globalMatch(r.Condition); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ++named;
            const QString count = scalar(QStringLiteral("select count(*) from xp_access_rasdel r join xp_access_rasdel p "
                                                        "on p.xp_key = r.parent and p.parent = 0 where p.name = '%1' "
                                                        "and r.name = '%2'")
                                             .arg(groups.value(m.captured(2)), QString(m.captured(3)).replace(u'\'', QStringLiteral("''"))));
            if (count != QLatin1String("1"))
                missing.append(m.captured(2) + QStringLiteral(" \"") + m.captured(3) + QStringLiteral("\": ") + count);
        }
    }
    EXPECT_GT(named, 200);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    // The two keys the code knows.
    EXPECT_EQ(scalar(QStringLiteral("select name from xp_access_rasdel where xp_key = 2 and parent = 0")),
              QStringLiteral("Справочники"));
    EXPECT_EQ(scalar(QStringLiteral("select name from xp_access_rasdel where xp_key = 21 and parent = 0")),
              QStringLiteral("Отчётность"));
}

// The individual plan's list decides whether the plan may be edited; the
// demo administrator's list opens every plan editable.
void openEditablePlan(TxpEditForm &Form)
{
    if (auto *plan = qobject_cast<TxpIndividualPlanEditForm *>(&Form))
        plan->Editable = true;
}

// The record forms with "Сохранить и продолжить", by the table and parameter
// text they are registered under.
struct SaveAndContinueCase
{
    // The statement of the save refused: Event on Table (the record's own
    // table when none), its Nth row (every row when 0). Where the save has
    // several statements it is one after the first, so that a save that
    // stored its first statement on its own is caught; else the record's
    // update when it commits.
    struct TRefusal
    {
        const char *Table = nullptr;
        const char *Event = "UPDATE";
        int Nth = 0;
    };
    const char *Table;
    const char *ParamText;
    const char *Form;
    // The box the user types a change into, and what he types.
    const char *Editor;
    TRefusal Refuse = {};
    const char *Typed = "ё";
    // Which demo row: one the form's checks let through.
    const char *Where = "true";
    // Completes it where the demo leaves out what the checks want; "%1" its key.
    const char *Prepare = "";
    // What the form's list sets on it before showing it.
    void (*Open)(TxpEditForm &) = nullptr;
};
const SaveAndContinueCase kSaveAndContinue[] = {
    {.Table = "orders", .ParamText = "S", .Form = "TxpResearchWorkEditForm", .Editor = "edtTitle",
     .Refuse = {"order_people", "INSERT"},
     .Where = "doc_type = 'S' and exists (select 1 from l_order_division d where d.f_order = orders.idorder)"},
    {.Table = "orders", .ParamText = "O", .Form = "TOrderEditForm", .Editor = "edtTitle", .Refuse = {"orders", "UPDATE", 2},
     .Where = "doc_type = 'O'"},
    {.Table = "science_report", .ParamText = "", .Form = "TScienceReportDirectEditForm", .Editor = "cxTitle",
     .Refuse = {"science_report_trainings"}, .Where = "status <> 3"},
    {.Table = "science_plan", .ParamText = "", .Form = "TSciencePlanEditForm", .Editor = "edtTitle",
     .Refuse = {"science_forum"}},
    {.Table = "diagnostic_tests", .ParamText = "", .Form = "TxpDiagnosticTestsEditForm", .Editor = "cxTitle",
     .Refuse = {"diagnostic_test_questions"}},
    {.Table = "preparation_structure", .ParamText = "", .Form = "TxpPreparationStructureEditForm", .Editor = "edName",
     .Refuse = {"grade_requirements"}},
    {.Table = "competence_codes", .ParamText = "", .Form = "TxpCompCodesEditForm", .Editor = "cxDBEdtCompetCode",
     .Refuse = {"competence_indicators"}},
    {.Table = "edu_direction", .ParamText = "fgos", .Form = "TxpFGOS_WPOEditForm", .Editor = "specializationEdit",
     .Refuse = {"edu_direct_prof_task_types", "INSERT"}},
    {.Table = "JournalCertification", .ParamText = "", .Form = "TxpqdmJournalCertEditForm", .Editor = "edtJNumber",
     .Refuse = {"journalcertificationmembers", "INSERT"}, .Typed = "1"},
    {.Table = "xp_kt_proekt", .ParamText = "project2", .Form = "TKT2EditForm", .Editor = "edtMilSpec",
     .Prepare = "with u as (update xp_kt_proekt set edu_direct_id = (select min(edu_direct_id) from edu_direction) "
                "where id = %1 and coalesce(edu_direct_id, 0) = 0 returning 1) select count(*) from u"},
    {.Table = "qualif_demands", .ParamText = "", .Form = "TxpQualifDemandEditForm", .Editor = "cxDBEdtDNum",
     .Refuse = {"qualif_summary", "INSERT OR UPDATE"}},
    {.Table = "course_tema_plan", .ParamText = "", .Form = "TCourseTemaEditForm", .Editor = "edtPlanName"},
    {.Table = "complex_thematic_planning_stream", .ParamText = "", .Form = "TxpComplexThematicPlanningStreamEditForm",
     .Editor = "MainTitle", .Refuse = {"complex_thematic_planning_stream_items_groups"}},
    {.Table = "complex_thematic_planning", .ParamText = "", .Form = "TxpComplexThematicPlanningEditForm",
     .Editor = "MainTitle", .Refuse = {"complex_thematic_planning_items"},
     .Prepare = "with u as (update complex_thematic_planning set id_termslist = (select min(tlid) from termslist) "
                "where id_ctp = %1 and id_termslist is null returning 1) select count(*) from u"},
    {.Table = "method_plan", .ParamText = "", .Form = "TMethodPlanEditForm", .Editor = "mShorts", .Where = "status in (1, 2)"},
    {.Table = "cathedra_budget", .ParamText = "", .Form = "TCathedraBudgetEditForm", .Editor = "edtStudyLoad",
     .Refuse = {"cathedra_budget_detail", "INSERT OR UPDATE"}, .Typed = "1"},
    {.Table = "curriculum_course", .ParamText = "", .Form = "TxpCurriculumCourseEditForm", .Editor = "EditTitle",
     .Refuse = {"curriculum_course", "UPDATE", 2}},
    {.Table = "curriculum_practice", .ParamText = "", .Form = "TxpCurriculumPracticeEditForm", .Editor = "EditTitle",
     .Refuse = {"curriculum_practice_equipment", "INSERT"}},
    {.Table = "studyplans", .ParamText = "", .Form = "TStudyPlanEditForm", .Editor = "edtTitle",
     .Refuse = {"studyplan_dates"}},
    {.Table = "staff", .ParamText = "", .Form = "TxpStaffEditForm", .Editor = "edtStaffName"},
    {.Table = "individual_plans", .ParamText = "", .Form = "TxpIndividualPlanEditForm", .Editor = "cxDBTextEdit4",
     .Refuse = {"individual_plan_budget"}, .Open = openEditablePlan},
};

const QString kUnsavedQuestion = QStringLiteral("a box: Есть несохраненные данные. Сохранить изменения?");

// Until what the last step started has run: the events and zero timers it
// posted (each turn runs what the one before posted), its busy windows, and
// the boxes the step's watch answers.
void settle()
{
    const auto quiet = [] {
        if (busyWindowUp())
            return false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                return false;
        return true;
    };
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_TRUE(QTest::qWaitFor(quiet, kHangMs)) << "a busy window or a box stayed";
        spinFor(0);
    }
}

// What comes with the save and continue: a change typed before it and
// stored; a change typed after it; or a change typed before it and a save
// refused part-way.
enum class TContinueStep { Plain, ChangeAfter, FailAfterChange };

// What a box shows: the text the record stores from it.
QString shownText(const QWidget *Editor)
{
    if (auto *combo = qobject_cast<const QComboBox *>(Editor))
        return combo->currentText();
    for (const char *name : {"plainText", "text"})
        if (const QVariant v = Editor->property(name); v.isValid())
            return v.toString();
    return QString();
}

// A save and continue, then "Отмена"; the questions asked on the way, or a
// fault. A refused save must show its error and store nothing.
QString saveContinueAndCancel(const SaveAndContinueCase &Case, xp::testing::RecordingUserDialogs &Dialogs,
                              const std::function<QString(const QString &)> &Scalar, TContinueStep Step,
                              xp::testing::PgTestDatabase &Db, QStringList &Asked)
{
    const QString table = QString::fromLatin1(Case.Table);
    const QString key = Scalar(QStringLiteral("select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid "
                                              "and a.attnum = any(i.indkey) where i.indisprimary and i.indrelid = %1::regclass")
                                   .arg(SqlStringLiteral(table.toLower())));
    const int id = Scalar(QStringLiteral("select coalesce(min(%1), 0) from %2 where %3").arg(key, table, QString::fromLatin1(Case.Where)))
                       .toInt();
    if (key.isEmpty() || id == 0)
        return QStringLiteral("no record in the demo table");
    if (*Case.Prepare)
        Scalar(QString::fromUtf8(Case.Prepare).arg(id));
    TxpEditFormRef form = CreateEditForm(table, key, nullptr, QString::fromLatin1(Case.ParamText), id);
    if (!form)
        return QStringLiteral("no record form");
    if (form->ClassName() != QLatin1String(Case.Form))
        return QStringLiteral("opened ") + form->ClassName();
    if (Case.Open)
        Case.Open(*form.get());
    // A box or another window on the way is answered (No, else closed) and
    // reported: nothing here may wait for a user.
    const QWidgetList open = QApplication::topLevelWidgets();
    const QSet<QWidget *> before(open.cbegin(), open.cend());
    QString boxes;
    QString seen;
    // A question of the save ("Продолжить сохранение?") is answered Yes.
    bool saving = false;
    // The refused save's error in a box of its own is the error shown.
    const QString refusal = QStringLiteral("запись не принимается");
    bool refusalBox = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || before.contains(w))
                continue;
            QAbstractButton *yes = box->button(QMessageBox::Yes);
            QAbstractButton *no = box->button(QMessageBox::No);
            for (QAbstractButton *b : box->buttons()) {
                if (b->text().remove(u'&') == QStringLiteral("Да"))
                    yes = b;
                if (b->text().remove(u'&') == QStringLiteral("Нет"))
                    no = b;
            }
            if (saving && yes) {
                yes->click();
                return;
            }
            if (saving && Step == TContinueStep::FailAfterChange && box->text().contains(refusal)) {
                refusalBox = true;
                box->done(QMessageBox::Ok);
                return;
            }
            seen += QStringLiteral("a box: ") + box->text() + QStringLiteral("; ");
            if (no)
                no->click();
            else
                box->done(QMessageBox::Ok);
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d != form.get() && d->isVisible() && !before.contains(d)
                                                      && !qobject_cast<TxpFindIndicatorForm *>(d)) {
                boxes += QStringLiteral("a window: ") + xp::testing::windowName(d) + u';';
                d->reject();
            }
    });
    watch.start(50);
    form->show();
    settle();
    QAbstractButton *button = nullptr;
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (b->text().remove(u'&') == QStringLiteral("Сохранить и продолжить") && b->isVisible() && b->isEnabled())
            button = b;
    if (!button) {
        form->CloseWithoutQuestion = true;
        form->close();
        return QStringLiteral("no enabled button; ") + boxes + seen;
    }
    QString fault;
    // The user's change: the tab that holds the box clicked first, then
    // typed at the end of its text; what the box shows then.
    QString typedText;
    const auto typeIntoTheBox = [&] {
        auto *editor = form->findChild<QWidget *>(QString::fromLatin1(Case.Editor));
        for (QWidget *p = editor ? editor->parentWidget() : nullptr; p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i)->isAncestorOf(editor) && tabs->currentIndex() != i)
                        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        if (!editor || !editor->isVisible() || !editor->isEnabled()) {
            fault += QStringLiteral("no editor ") + QString::fromLatin1(Case.Editor) + u';';
            return;
        }
        // He types into the window he is in: the box hands its text to the
        // record when it loses the focus, which a box of an inactive window never does.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), kHangMs)) << "the form never became the active window";
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End);
        xp::testing::typeText(editor, QString::fromUtf8(Case.Typed));
        typedText = shownText(editor);
    };
    const auto stored = [&] {
        return Scalar(QStringLiteral("select t::text from %1 t where %2 = %3").arg(table, key).arg(id));
    };
    QString storedBefore;
    std::optional<xp::testing::RefusingTrigger> refuse;
    if (Step != TContinueStep::ChangeAfter) {
        typeIntoTheBox();
        storedBefore = stored();
    }
    if (Step == TContinueStep::FailAfterChange) {
        const SaveAndContinueCase::TRefusal &r = Case.Refuse;
        if (r.Table || r.Nth > 0)
            refuse.emplace(Db, QString::fromLatin1(r.Table ? r.Table : Case.Table).toLower(), QString::fromLatin1(r.Event),
                           refusal, xp::testing::RefusingTrigger::AtStatement, r.Nth);
        else
            refuse.emplace(Db, table, QString::fromLatin1(r.Event), refusal, xp::testing::RefusingTrigger::AtCommit);
    }
    const qsizetype calls = Dialogs.calls().size();
    saving = true;
    button->click();
    settle();
    saving = false;
    refuse.reset();
    QStringList onSave;
    for (qsizetype i = calls; i < Dialogs.calls().size(); ++i)
        onSave << Dialogs.calls()[i].operation + QStringLiteral(" ") + Dialogs.calls()[i].texts.join(u' ');
    if (Step == TContinueStep::FailAfterChange) {
        if (onSave.filter(refusal).isEmpty() && !refusalBox)
            fault += QStringLiteral("the refused save showed no error: ") + onSave.join(u';') + u';';
        if (stored() != storedBefore)
            fault += QStringLiteral("the refused save stored the record; ");
    } else {
        for (const QString &call : onSave)
            fault += QStringLiteral("on the save: ") + call + u';';
    }
    // The accepted save's row, read back, holds what the box shows: a box
    // bound to nothing stores nothing, refused or not.
    if (Step == TContinueStep::Plain) {
        const QString row = stored();
        QString quoted = typedText;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\"\""));
        if (typedText.isEmpty() || row == storedBefore || !(row.contains(typedText) || row.contains(quoted)))
            fault += QStringLiteral("the accepted save did not store \"%1\": the row %2; ").arg(typedText, row);
    }
    if (Step == TContinueStep::ChangeAfter)
        typeIntoTheBox();
    const QString beforeCancel = seen;
    // The question is answered No: nothing is saved.
    form->CancelButton->click();
    settle();
    Asked = seen.mid(beforeCancel.size()).split(QStringLiteral("; "), Qt::SkipEmptyParts);
    if (form && form->isVisible()) {
        form->CloseWithoutQuestion = true;
        form->close();
    }
    return fault + boxes + beforeCancel;
}

// "Сохранить и продолжить" leaves nothing unsaved: it stores the change
// typed before it and "Отмена" right after it asks nothing; a change made
// after it is asked about, and so is a change whose save was refused.
TEST_F(CommandWalk, SaveAndContinueLeavesNoUnsavedData)
{
    ASSERT_NO_FATAL_FAILURE(loadDemo());
    ASSERT_NO_FATAL_FAILURE(login());
    const auto scalarOf = [this](const QString &Sql) { return scalar(Sql); };
    for (const SaveAndContinueCase &c : kSaveAndContinue) {
        SCOPED_TRACE(c.Form);
        QStringList asked;
        const QString fault = saveContinueAndCancel(c, m_dialogs, scalarOf, TContinueStep::Plain, db(), asked);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        EXPECT_FALSE(asked.contains(kUnsavedQuestion)) << "asked after a save and continue that stored the change";
        asked.clear();
        const QString changed = saveContinueAndCancel(c, m_dialogs, scalarOf, TContinueStep::ChangeAfter, db(), asked);
        EXPECT_TRUE(changed.isEmpty()) << changed.toStdString();
        EXPECT_TRUE(asked.contains(kUnsavedQuestion)) << "not asked about a change after the save: "
                                                      << asked.join(QStringLiteral(" | ")).toStdString();
        // A save refused part-way keeps the change unsaved: "Отмена" asks.
        asked.clear();
        const QString failed = saveContinueAndCancel(c, m_dialogs, scalarOf, TContinueStep::FailAfterChange, db(), asked);
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        EXPECT_TRUE(asked.contains(kUnsavedQuestion)) << "not asked after a refused save: "
                                                      << asked.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_TRUE(m_dialogs.failures().isEmpty()) << m_dialogs.failures().join(u'\n').toStdString();
}

// Values shown in the nodes of a tree grid beyond its first column.
int filledCells(TcxCustomTreeList *Grid)
{
    int filled = 0;
    for (TcxTreeListNode *n = Grid ? Grid->GetFirstNode() : nullptr; n; n = n->GetNext())
        for (size_t c = 1; c < n->Values().size(); ++c)
            if (!n->Values()[c].toString().trimmed().isEmpty())
                ++filled;
    return filled;
}

// A newcomer's first choices: the forms' own defaults (first faculty, current
// year and term, first group) land on the demo's lessons.
TEST_F(CommandWalk, TheDefaultChoicesLandOnTheDemoLessons)
{
    ASSERT_NO_FATAL_FAILURE(loadDemo());
    ASSERT_NO_FATAL_FAILURE(login());
    // A box instead of the data is a failure, and must not hold the test.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                ADD_FAILURE() << "a box: " << box->text().toStdString();
                box->done(QMessageBox::Ok);
            }
    });
    boxes.start(50);

    xp::TFormRequest editor;
    editor.Name = QStringLiteral("TxpqdmSchedulingForm");
    ASSERT_TRUE(xp::SetFormRequestValue(editor, QStringLiteral("ModeText"), QStringLiteral("Main")));
    std::unique_ptr<QWidget> timetable(xp::shellModules().CreateForm(editor));
    ASSERT_TRUE(timetable);
    timetable->show();
    QCoreApplication::processEvents();
    auto *faculty = timetable->findChild<QComboBox *>(QStringLiteral("cxCbxFacult"));
    ASSERT_TRUE(faculty);
    EXPECT_EQ(faculty->currentText(), QStringLiteral("Факультет управления"));
    // The week holding today, and the variant that week runs on.
    auto *week = timetable->findChild<QComboBox *>(QStringLiteral("cbWeek"));
    ASSERT_TRUE(week);
    const QDate monday = xp::today().addDays(1 - xp::today().dayOfWeek());
    EXPECT_EQ(week->currentText(), monday.toString(QStringLiteral("dd.MM")) + QStringLiteral(" - ") +
                                       monday.addDays(6).toString(QStringLiteral("dd.MM")));
    auto *variants = timetable->findChild<QComboBox *>(QStringLiteral("cxcbxScheduleVariants"));
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->currentText(), QStringLiteral("Основное расписание"));
    auto *refresh = timetable->findChild<QAbstractButton *>(QStringLiteral("RefreshButton"));
    ASSERT_TRUE(refresh);
    refresh->click();
    QCoreApplication::processEvents();
    EXPECT_GT(filledCells(timetable->findChild<TcxCustomTreeList *>(QStringLiteral("Grid"))), 0)
        << "the week of the default choices shows lessons";
    timetable.reset();

    xp::TFormRequest journal;
    journal.Name = QStringLiteral("TxpqdmJournalForm");
    std::unique_ptr<QWidget> journalForm(xp::shellModules().CreateForm(journal));
    ASSERT_TRUE(journalForm);
    journalForm->show();
    QCoreApplication::processEvents();
    auto *disciplines = journalForm->findChild<QComboBox *>(QStringLiteral("PredmetEdit"));
    ASSERT_TRUE(disciplines);
    auto *group = journalForm->findChild<QComboBox *>(QStringLiteral("ClassNameEdit"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->currentText(), QStringLiteral("111"));
    EXPECT_GT(disciplines->count(), 0) << "the first group of the default choices has disciplines to open";
}

} // namespace
