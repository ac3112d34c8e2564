#include "ModalDriver.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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

} // namespace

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
    then([](QWidget *) {});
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
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        modal = nullptr;
    if (modal == m_current) {
        // A window nobody acts on any more would hang the test.
        if (modal && m_actions.empty() && m_since.elapsed() > StuckMs) {
            ADD_FAILURE() << "modal window \"" << modal->windowTitle().toStdString() << "\" left open";
            modal->close();
        }
        return;
    }
    m_current = modal;
    m_since.start();
    if (!modal)
        return;
    m_met.removeAll(QPointer<QWidget>());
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
        modal->close();
        return;
    }
    // Run outside this timer's slot: an action that opens a nested modal
    // window would otherwise block the timer that has to drive it.
    auto action = std::make_shared<Action>(std::move(m_actions.front()));
    m_actions.pop_front();
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, [action, target] {
        if (target)
            (*action)(target);
    });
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
        window->close();
        return;
    }
    b->click();
}

} // namespace xp::testing
