#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

class QPushButton;
class QTimer;

namespace xp::testing {

// What a modal window showed when the driver met it.
struct ModalSeen
{
    QString className;
    QString title;
    // A message box's text; otherwise the texts of its visible labels, one a line.
    QString text;
    // Captions of the visible push buttons, left to right.
    QStringList buttons;
    // Caption of the default button; empty when there is none.
    QString defaultButton;
    // Caption of the button that Escape and the close button press: a message
    // box's escape button, or the push button marked with the "cancel"
    // property.
    QString cancelButton;
    // Icon of a message box (QMessageBox::Icon as int), -1 for other windows.
    int icon = -1;
    QPointer<QWidget> widget;
};

// Drives the modal windows that the code under test opens: from a zero
// timer it waits for each new active modal widget, notes what it shows and
// runs the next scripted action on it. A modal window without a scripted
// action fails the test and is answered, so a test never hangs; so is one
// that stays open StuckMs after its action returned (a step that failed
// before its click), or LeftOpenMs after leaveOpen() (the test itself acts
// on it meanwhile, as long as its own work takes). A window that becomes
// active again after one on top of it closed takes the next action. One
// driver at a time.
class ModalDriver
{
public:
    using Action = std::function<void(QWidget *modal)>;

    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    void then(Action action);
    // Clicks the visible push button with that caption ("&" marks ignored).
    void press(const QString &caption);
    // The window's close button.
    void closeWindow();
    // A key to the window's focus widget (the window when nothing has focus).
    void key(Qt::Key key);
    // Notes the window and leaves it open, for tests that act on it later.
    void leaveOpen();
    // From now on busy windows (the framework's TxpFindIndicatorForm) go by:
    // they take no scripted action and close themselves when their work is
    // done, so a script need not guess whether the driver meets one. Those
    // it meets are listed in seen() as any other window.
    void passBusyWindows();
    static bool isBusyWindow(const QWidget *window);

    const QList<ModalSeen> &seen() const { return m_seen; }
    qsizetype pending() const { return qsizetype(m_actions.size()); }

    static ModalSeen describe(QWidget *window);
    // How long a modal window may stay the active one after its action
    // returned with nobody closing it; counted from the action's end, so a
    // slow action on a busy machine does not eat it.
    static constexpr qint64 StuckMs = 10000;
    // The same for a window left open for the test: only against a hang.
    static constexpr qint64 LeftOpenMs = 120000;
    // How long a modal window no driver watches may stay the active one
    // before it fails the case: only against a hang, far above the time a
    // test that answers it by its own means takes on a busy machine.
    // QOVA_UNEXPECTED_MODAL_MS shortens it for a program whose windows are
    // all unexpected (the watch's own probe).
    static qint64 unwatchedMs();
    static int liveCount();

private:
    void tick();

    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_current;
    QElapsedTimer m_since;
    // Windows left open on purpose.
    QList<QPointer<QWidget>> m_leftOpen;
    std::deque<Action> m_actions;
    QList<ModalSeen> m_seen;
    QList<QPointer<QWidget>> m_met;
    bool m_passBusy = false;
};

// Answers a modal window as its user would give up on it: a message box by
// its escape (else its default, else its first) button, a dialog by reject(),
// and hides it when it still stays open. Exceptions of its handlers are
// reported as failures.
void dismissModal(QWidget *window);

// Started once by the widget tests' main: a modal window that stays the
// active one for ModalDriver::unwatchedMs() while no driver lives fails the running
// case and is answered with dismissModal, so that the program goes on.
void watchUnexpectedModals();

// While one lives, the test answers the modal windows it meets by its own
// means and within its own bounds (the command walk: a window is measured,
// pictured and closed, which on a busy machine takes longer than StuckMs);
// the watch above leaves them to it.
class ModalsAnsweredByTest
{
public:
    ModalsAnsweredByTest();
    ~ModalsAnsweredByTest();
    ModalsAnsweredByTest(const ModalsAnsweredByTest &) = delete;
    ModalsAnsweredByTest &operator=(const ModalsAnsweredByTest &) = delete;
};

// What a driver met, busy windows left out: a message box's text ("title:
// text" with BoxTitle), another window's title (its class name with
// WindowClass).
enum MetAs { BoxText = 0, WindowClass = 1, BoxTitle = 2 };
QStringList metTexts(const ModalDriver &Driver, int As = BoxText);

// Runs Action under a driver that lets busy windows pass and presses Press
// in each of Count windows once it is the active window, as a user sees it
// (an editor under it has lost its focus by then); a window more or fewer
// fails the case. What was met, as metTexts.
QStringList answerEach(const std::function<void()> &Action, qsizetype Count,
                       const QString &Press = QStringLiteral("Ок"), int As = BoxText);

// Runs Action with Expected message boxes, each confirmed with "Ок".
void expectBoxes(const std::function<void()> &Action, const QStringList &Expected, int As = BoxText);

// The visible push button with that caption inside window, or nullptr.
QPushButton *findButton(QWidget *window, const QString &caption);
// Clicks it; fails the test when it is missing.
void clickButton(QWidget *window, const QString &caption);

} // namespace xp::testing
