#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace xp::testing {
namespace {

QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

QList<QPushButton *> visibleButtons(QWidget *window)
{
    QList<QPushButton *> buttons;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisibleTo(window))
            buttons.append(b);
    // Left to right, then top to bottom, in window coordinates.
    std::stable_sort(buttons.begin(), buttons.end(), [window](QPushButton *a, QPushButton *b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0));
        const QPoint pb = b->mapTo(window, QPoint(0, 0));
        return pa.y() != pb.y() && std::abs(pa.y() - pb.y()) > 4 ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

// Two drivers would race for the same windows.
int &liveDrivers()
{
    static int count = 0;
    return count;
}

int &answeringTests()
{
    static int count = 0;
    return count;
}

// The modal window active now, nullptr when none is shown.
QWidget *activeModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

// Outside the caller's timer slot: the handlers of the window may open a
// nested modal window, which would block the timer that has to answer it.
void dismissLater(QWidget *window)
{
    QTimer::singleShot(0, [target = QPointer<QWidget>(window)] {
        if (target)
            dismissModal(target);
    });
}

std::string describeForFailure(QWidget *window)
{
    const ModalSeen seen = ModalDriver::describe(window);
    return "\"" + seen.title.toStdString() + "\": " + seen.text.toStdString();
}

} // namespace

int ModalDriver::liveCount()
{
    return liveDrivers();
}

ModalDriver::ModalDriver()
{
    if (++liveDrivers() > 1)
        ADD_FAILURE() << "a second modal driver while another one lives";
    m_timer = new QTimer;
    m_timer->setInterval(0);
    QObject::connect(m_timer, &QTimer::timeout, [this] { tick(); });
    m_timer->start();
}

ModalDriver::~ModalDriver()
{
    --liveDrivers();
    m_timer->stop();
    delete m_timer;
    if (!m_actions.empty())
        ADD_FAILURE() << m_actions.size() << " scripted modal action(s) never ran";
}

void ModalDriver::then(Action action)
{
    m_actions.push_back(std::move(action));
}

void ModalDriver::press(const QString &caption)
{
    then([caption](QWidget *w) { clickButton(w, caption); });
}

void ModalDriver::closeWindow()
{
    then([](QWidget *w) { w->close(); });
}

void ModalDriver::key(Qt::Key key)
{
    then([key](QWidget *w) {
        QWidget *target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, key);
    });
}

void ModalDriver::leaveOpen()
{
    // The timer dies with the driver.
    then([this, driver = QPointer<QTimer>(m_timer)](QWidget *w) {
        if (driver)
            m_leftOpen.append(w);
    });
}

void ModalDriver::passBusyWindows()
{
    m_passBusy = true;
}

bool ModalDriver::isBusyWindow(const QWidget *window)
{
    return window && window->inherits("TxpFindIndicatorForm");
}

ModalSeen ModalDriver::describe(QWidget *window)
{
    ModalSeen s;
    s.className = QString::fromLatin1(window->metaObject()->className());
    s.title = window->windowTitle();
    s.widget = window;
    const auto buttons = visibleButtons(window);
    for (QPushButton *b : buttons) {
        s.buttons.append(plain(b->text()));
        if (b->isDefault())
            s.defaultButton = plain(b->text());
        if (b->property("cancel").toBool())
            s.cancelButton = plain(b->text());
    }
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        s.text = box->text();
        s.icon = int(box->icon());
        if (auto *esc = qobject_cast<QAbstractButton *>(box->escapeButton()))
            s.cancelButton = plain(esc->text());
        if (QPushButton *def = box->defaultButton())
            s.defaultButton = plain(def->text());
    } else {
        QStringList texts;
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->isVisibleTo(window) && !l->text().isEmpty())
                texts.append(l->text());
        s.text = texts.join(QLatin1Char('\n'));
    }
    return s;
}

void ModalDriver::tick()
{
    QWidget *modal = activeModal();
    if (modal == m_current) {
        // A window nobody acts on any more would hang the test, also when
        // later actions wait for other windows. A busy window closes itself.
        const qint64 limit = m_leftOpen.contains(QPointer<QWidget>(modal)) ? LeftOpenMs : StuckMs;
        if (modal && !isBusyWindow(modal) && m_since.elapsed() > limit) {
            ADD_FAILURE() << "modal window " << describeForFailure(modal) << " left open for " << limit / 1000
                          << " s; " << m_actions.size() << " scripted action(s) still to come";
            m_since.start();
            dismissLater(modal);
        }
        return;
    }
    m_current = modal;
    m_since.start();
    if (!modal)
        return;
    m_met.removeAll(QPointer<QWidget>());
    m_leftOpen.removeAll(QPointer<QWidget>());
    const bool metBefore = m_met.contains(QPointer<QWidget>(modal));
    if (!metBefore) {
        m_met.append(modal);
        m_seen.append(describe(modal));
    }
    // It closes itself once its work is done.
    if (m_passBusy && isBusyWindow(modal))
        return;
    if (m_actions.empty()) {
        // Active again after a window on top of it closed: its own action is
        // still running, or a later one will come.
        if (metBefore)
            return;
        ADD_FAILURE() << "unexpected modal window \"" << modal->windowTitle().toStdString() << "\": "
                      << m_seen.last().text.toStdString();
        dismissLater(modal);
        return;
    }
    // Run outside this timer's slot: an action that opens a nested modal
    // window would otherwise block the timer that has to drive it.
    auto action = std::make_shared<Action>(std::move(m_actions.front()));
    m_actions.pop_front();
    // The action outlives a driver destroyed before it runs; the time the
    // window may stay open counts from the action's end.
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, [this, action, target, driver = QPointer<QTimer>(m_timer)] {
        if (target)
            (*action)(target);
        if (driver && target && m_current == target)
            m_since.start();
    });
}

QStringList metTexts(const ModalDriver &Driver, int As)
{
    QStringList seen;
    for (const ModalSeen &m : Driver.seen()) {
        if (ModalDriver::isBusyWindow(m.widget) || m.className.endsWith(QLatin1String("TxpFindIndicatorForm")))
            continue;
        if (m.icon >= 0)
            seen << ((As & BoxTitle) ? m.title + QStringLiteral(": ") + m.text : m.text);
        else
            seen << ((As & WindowClass) ? m.className : m.title);
    }
    return seen;
}

QStringList answerEach(const std::function<void()> &Action, qsizetype Count, const QString &Press, int As)
{
    ModalDriver driver;
    driver.passBusyWindows();
    for (qsizetype i = 0; i < Count; ++i)
        driver.then([Press](QWidget *w) {
            QPointer<QWidget> window(w);
            // Only against a hang: a shown window becomes the active one.
            (void)QTest::qWaitFor([&] { return !window || QApplication::activeWindow() == window; }, int(ModalDriver::StuckMs));
            if (window)
                clickButton(window, Press);
        });
    Action();
    return metTexts(driver, As);
}

void expectBoxes(const std::function<void()> &Action, const QStringList &Expected, int As)
{
    EXPECT_EQ(answerEach(Action, Expected.size(), QStringLiteral("Ок"), As), Expected);
}

void dismissModal(QWidget *window)
{
    QPointer<QWidget> target(window);
    try {
        if (auto *box = qobject_cast<QMessageBox *>(window)) {
            QAbstractButton *answer = box->escapeButton();
            if (!answer)
                answer = box->defaultButton();
            if (!answer && !box->buttons().isEmpty())
                answer = box->buttons().first();
            if (answer)
                answer->click();
            else
                box->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialog->reject();
        } else {
            window->close();
        }
    } catch (const std::exception &e) {
        ADD_FAILURE() << "closing the modal window raised: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "closing the modal window raised an exception";
    }
    // A handler that keeps it open (a box without an escape button ignores
    // close): hidden, its modal loop ends all the same.
    if (target && target->isVisible())
        target->hide();
}

qint64 ModalDriver::unwatchedMs()
{
    bool ok = false;
    const qint64 set = qEnvironmentVariableIntValue("QOVA_UNEXPECTED_MODAL_MS", &ok);
    return ok && set > 0 ? set : LeftOpenMs;
}

void watchUnexpectedModals()
{
    const QString name = QStringLiteral("qova-unexpected-modal-watch");
    if (!qApp || qApp->findChild<QTimer *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *timer = new QTimer(qApp);
    timer->setObjectName(name);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [current = QPointer<QWidget>(), since = QElapsedTimer()]() mutable {
        // A living driver, or the test itself, answers the windows.
        QWidget *modal = ModalDriver::liveCount() > 0 || answeringTests() > 0 ? nullptr : activeModal();
        if (modal != current) {
            current = modal;
            since.start();
            return;
        }
        if (!modal || ModalDriver::isBusyWindow(modal) || since.elapsed() <= ModalDriver::unwatchedMs())
            return;
        ADD_FAILURE() << "unexpected modal window " << describeForFailure(modal) << " (no modal driver), answered after "
                      << ModalDriver::unwatchedMs() / 1000 << " s";
        since.start();
        dismissLater(modal);
    });
    timer->start();
}

ModalsAnsweredByTest::ModalsAnsweredByTest()
{
    ++answeringTests();
}

ModalsAnsweredByTest::~ModalsAnsweredByTest()
{
    --answeringTests();
}

QPushButton *findButton(QWidget *window, const QString &caption)
{
    for (QPushButton *b : visibleButtons(window))
        if (plain(b->text()) == caption)
            return b;
    return nullptr;
}

void clickButton(QWidget *window, const QString &caption)
{
    QPushButton *b = findButton(window, caption);
    if (!b) {
        ADD_FAILURE() << "no button \"" << caption.toStdString() << "\" in \""
                      << window->windowTitle().toStdString() << "\"";
        dismissModal(window);
        return;
    }
    b->click();
}

} // namespace xp::testing
