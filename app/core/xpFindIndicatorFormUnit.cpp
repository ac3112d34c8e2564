/*
 * Runs a long job on the GUI thread behind a modal progress window. Showing the form with Work set
 * arms Timer, which is cut short once the window is exposed; its handler runs Work under the event
 * guard and then closes the window. Work reports back through the form's title, detail and step
 * calls, and the event processing inside them is what lets the break button and secTimer act while
 * Work holds the thread. Work must therefore be assigned before the form is shown; without it the
 * caller updates the window itself.
 */
#include "xpFindIndicatorFormUnit.h"

#include "cxlogger.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

int g_timerInterval = 1000;
int g_secTimerInterval = 1000;

// The work starts from Timer as before, only without its wait: a zero
// interval once the window is on screen.
void startWorkSoon(TxpFindIndicatorForm *Form)
{
    // TimerTimer stops Timer before running the work, so this check keeps a late expose from
    // starting the work again inside itself.
    if (Form->Timer->isActive())
        Form->Timer->start(0);
}

// Starts the work once the window is first exposed, then goes.
class TExposeWatch : public QObject
{
public:
    TExposeWatch(TxpFindIndicatorForm *Form, QWindow *Window) : QObject(Form), m_form(Form), m_window(Window)
    {
        Window->installEventFilter(this);
    }
    ~TExposeWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // An expose event also arrives when the window stops being visible, so isExposed() has to
        // confirm that it is really on screen.
        if (Watched == m_window && Event->type() == QEvent::Expose && m_window->isExposed()) {
            if (m_form->Timer->isActive())
                startWorkSoon(m_form);
            // Deferred, because the object is still inside its own filter call.
            deleteLater();
        }
        return false;
    }

private:
    TxpFindIndicatorForm *m_form;
    // Turns null if the native window is destroyed first, which the destructor checks. m_form
    // needs no such guard, because the form is this object's parent and deletes it.
    QPointer<QWindow> m_window;
};

} // namespace

TxpFindIndicatorForm::TxpFindIndicatorForm(QObject *Owner)
    : QDialog(qobject_cast<QWidget *>(Owner))
    , m_owner(Owner)
{
    setObjectName(QStringLiteral("xpFindIndicatorForm"));
    setWindowTitle(QStringLiteral("Поиск"));
    // The work lets events through: the other windows must not re-enter it.
    setWindowModality(Qt::ApplicationModal);

    auto *panel1 = new QVBoxLayout(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    panel1->addWidget(Label1);

    auto *pnlStatus = new QVBoxLayout();
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    pnlStatus->addWidget(Label2);
    auto *panel2 = new QHBoxLayout();
    panel2->setObjectName(QStringLiteral("Panel2"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setValue(0);
    panel2->addWidget(Progress, 1);
    doBreak = new QPushButton(QStringLiteral("Прервать"), this);
    doBreak->setObjectName(QStringLiteral("doBreak"));
    // Keeps Return in the dialog from pressing the break button as an automatic default.
    doBreak->setAutoDefault(false);
    doBreak->hide();
    panel2->addWidget(doBreak);
    pnlStatus->addLayout(panel2);
    panel1->addLayout(pnlStatus);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Both intervals are read once per form, so SetTimerIntervals affects only forms built
    // afterwards.
    Timer->setInterval(g_timerInterval);
    Timer->setSingleShot(false);
    secTimer = new QTimer(this);
    secTimer->setObjectName(QStringLiteral("secTimer"));
    secTimer->setInterval(g_secTimerInterval);
    ShowDelay = new QTimer(this);
    ShowDelay->setObjectName(QStringLiteral("ShowDelay"));
    ShowDelay->setInterval(3000);

    connect(doBreak, &QPushButton::clicked, this, &TxpFindIndicatorForm::doBreakClick);
    connect(Timer, &QTimer::timeout, this, &TxpFindIndicatorForm::TimerTimer);
    connect(secTimer, &QTimer::timeout, this, &TxpFindIndicatorForm::secTimerTimer);
    connect(ShowDelay, &QTimer::timeout, this, &TxpFindIndicatorForm::ShowDelayTimer);
    FormCreate();
}

TxpFindIndicatorForm::~TxpFindIndicatorForm()
{
    FormDestroy();
}

// Called last in the constructor, since it needs the labels and the bar. m_max is still 0 here, so
// positions are stored but do not move the bar until SetMax receives a positive value.
void TxpFindIndicatorForm::FormCreate()
{
    Work = nullptr;
    m_position = 0;
    Progress->setMaximum(100);
    Label1->setText(QStringLiteral("Подготовка данных"));
    SwingDirection = 1;
    Label1ChangeBounds();
}

void TxpFindIndicatorForm::FormShow()
{
    Label2->clear();
    repaintNow();
    if (!Work)
        return;
    // The timer only made the window visible before the work: the work
    // starts on the next turn once the window is on screen. Timer stays the
    // latest start, for a window that is never exposed.
    Timer->start();
    if (QWindow *w = windowHandle()) {
        if (w->isExposed())
            startWorkSoon(this);
        else
            new TExposeWatch(this, w);
    }
}

void TxpFindIndicatorForm::FormClose()
{
    ShowDelay->stop();
}

// Runs from the destructor, when the owner may already be gone; the QPointer then yields null. An
// owner that is hidden or embedded in another window is not activated.
void TxpFindIndicatorForm::FormDestroy()
{
    // Back to the form that opened this one.
    if (auto *owner = qobject_cast<QWidget *>(m_owner.data()); owner && owner->isWindow() && owner->isVisible()) {
        owner->activateWindow();
        owner->setFocus();
    }
}

// A title whose size hint is 26 pixels high gives a form height of 87.
void TxpFindIndicatorForm::Label1ChangeBounds()
{
    // The form follows the title's height.
    const int h = Label1->sizeHint().height() + 61;
    if (height() != h)
        resize(width(), h);
}

// Only raises a flag: the running work has to poll BreakPressed, and the click gets here only
// while the work lets events through.
void TxpFindIndicatorForm::doBreakClick()
{
    BreakPressed = true;
}

void TxpFindIndicatorForm::TimerTimer()
{
    // Timer repeats, so left running it would fire again during the work's event processing and
    // re-enter it.
    Timer->stop();
    secTimer->start();
    // A copy keeps the running function alive even if Work is reassigned meanwhile.
    const TWork work = Work;
    // A failing work must not leave the modal window open for good, nor
    // reach the event loop: it is reported as the application reports errors.
    if (work)
        xp::runGuarded(this, QStringLiteral("TxpFindIndicatorForm.TimerTimer"), QStringLiteral("forms"),
                       [this, &work] { work(this); });
    secTimer->stop();
    close();
}

void TxpFindIndicatorForm::secTimerTimer()
{
    StepBy(1);
}

void TxpFindIndicatorForm::ShowDelayTimer()
{
    ShowDelay->stop();
    show();
}

void TxpFindIndicatorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A restore from minimised is the window as it was: the work it runs
    // must not start again inside itself.
    if (!event->spontaneous())
        FormShow();
}

void TxpFindIndicatorForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

// A pending ShowDelay would otherwise bring the hidden window back.
void TxpFindIndicatorForm::hideEvent(QHideEvent *event)
{
    ShowDelay->stop();
    QDialog::hideEvent(event);
}

void TxpFindIndicatorForm::repaintNow()
{
    if (isVisible())
        repaint();
}

// With a position of 20, a maximum of 50 puts the bar at 40. Zero or a negative maximum leaves the
// bar where it was.
void TxpFindIndicatorForm::SetMax(int N)
{
    m_max = N;
    Progress->setMaximum(100);
    if (N > 0)
        Progress->setValue(int(qint64(m_position) * 100 / N));
}

// The 64-bit product keeps large positions, such as byte counts, from overflowing when multiplied
// by 100. A position beyond the maximum is stored, but QProgressBar ignores a value above 100, so
// the bar stays put.
void TxpFindIndicatorForm::SetPosition(int N)
{
    m_position = N;
    if (m_max > 0)
        Progress->setValue(int(qint64(N) * 100 / m_max));
    // Painted at once, because a queued update would wait until the work next processes events.
    if (Progress->isVisible())
        Progress->repaint();
}

void TxpFindIndicatorForm::StepBy(int D)
{
    MoveBy(D);
    repaintNow();
    QCoreApplication::processEvents();
}

// Timer may be 0, meaning the next turn of the event loop, but secTimer needs at least 1 so that
// it does not step the bar continuously. Passing -5 for both gives 0 and 1.
void TxpFindIndicatorForm::SetTimerIntervals(int TimerMs, int SecTimerMs)
{
    g_timerInterval = std::max(0, TimerMs);
    g_secTimerInterval = std::max(1, SecTimerMs);
}

int TxpFindIndicatorForm::TimerInterval()
{
    return g_timerInterval;
}

int TxpFindIndicatorForm::SecTimerInterval()
{
    return g_secTimerInterval;
}

// The call that meets an end only turns the direction. With a maximum of 3, successive calls from
// 2 give 3, 3, 2, 1, 1, 2.
void TxpFindIndicatorForm::Swing()
{
    if (SwingDirection > 0) {
        if (m_position + 1 > m_max)
            SwingDirection = -1;
        else
            MoveBy(1);
    } else {
        if (m_position < 2)
            SwingDirection = 1;
        else
            MoveBy(-1);
    }
}

void TxpFindIndicatorForm::SetTitle(const QString &Text)
{
    Label1->setText(Text);
    Label2->clear();
    Label1ChangeBounds();
    emit TitleChanged(Text);
    repaintNow();
    QCoreApplication::processEvents();
}

void TxpFindIndicatorForm::SetDetail(const QString &Text)
{
    Label2->setText(Text);
    repaintNow();
    QCoreApplication::processEvents();
}

QString TxpFindIndicatorForm::Title() const
{
    return Label1->text();
}

QString TxpFindIndicatorForm::Detail() const
{
    return Label2->text();
}

// Work stays empty, so showing the form starts no timer and Method runs directly in the caller's
// stack. An exception from Method reaches the caller, and the unique_ptr still frees the form.
void TxpFindIndicatorForm::RunWithIndicator(const TWork &Method, bool ShowBreak)
{
    const std::unique_ptr<TxpFindIndicatorForm> form = std::make_unique<TxpFindIndicatorForm>(nullptr);
    form->doBreak->setVisible(ShowBreak);
    form->show();
    Method(form.get());
}

// The caller keeps Form between calls: the first call creates the window and titles it with the
// file name, later ones only move the bar. A Fraction of 0.256 shows as 25.
void TxpFindIndicatorForm::IndicatorProgress(QObject *, const QString &Text, float Fraction, QObject *&Form)
{
    auto *form = qobject_cast<TxpFindIndicatorForm *>(Form);
    if (!form) {
        form = new TxpFindIndicatorForm(nullptr);
        // Stored before SetTitle processes events, so a nested progress call finds this form
        // instead of creating another.
        Form = form;
        form->SetMax(100);
        QString name = Text;
        name.replace(u'\\', u'/');
        form->SetTitle(QFileInfo(name).fileName());
        form->show();
    }
    if (Fraction > 0)
        form->SetPosition(int(100 * Fraction));
    form->repaintNow();
    // Clearing the caller's pointer lets the next transfer start with a new window.
    if (Fraction == 1.0f) {
        delete form;
        Form = nullptr;
    }
}
