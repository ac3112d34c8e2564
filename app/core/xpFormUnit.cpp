#include "xpFormUnit.h"

#include "Format.h"
#include "PoTranslator.h"
#include "StringList.h"
#include "cxlogger.h"
#include "genmessagesunit.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpFormFields.h"
#include "xpMainWindow.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QWindow>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <typeinfo>

namespace {

QString classNameOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->className();
    return QString::fromLatin1(typeid(e).name());
}

QString messageOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->message();
    return QString::fromLocal8Bit(e.what());
}

// The texts the platform's own dialogs show in English: "Cancel" becomes
// "Отмена" wherever Qt asks for it.
class TResourceStringTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        const QLatin1String s(sourceText);
        if (s == QLatin1String("Cancel") || s == QLatin1String("&Cancel"))
            return QStringLiteral("Отмена");
        return QString();
    }
};

void installResourceStrings()
{
    static TResourceStringTranslator *installed = nullptr;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new TResourceStringTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

xp::FormStyleRepositoryMaker &styleRepositoryMaker()
{
    static xp::FormStyleRepositoryMaker maker;
    return maker;
}

xp::DocumentOpener &documentOpener()
{
    static xp::DocumentOpener opener;
    return opener;
}

TUserDialogs *dialogs()
{
    TxpDataModule *dm = xpDataModule();
    return dm ? dm->Dialogs : nullptr;
}

void openHelpDocument(const QString &document, const QString &missingPrefix)
{
    const QString path = xp::helpFolder();
    const QString file = path + document;
    if (QFileInfo::exists(file)) {
        if (documentOpener())
            documentOpener()(file);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        return;
    }
    if (TUserDialogs *d = dialogs())
        d->ShowWarning(missingPrefix + path + document);
}

} // namespace

TxpForm::TxpForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
{
    FinishCreate();
}

TxpForm::TxpForm(QObject *Owner, TDeferredCreate)
    : QDialog(qobject_cast<QWidget *>(Owner))
    , m_owner(Owner)
    , m_paramManager(std::make_unique<TxpMemParamManager>())
    , m_params(std::make_unique<TStringList>())
{
    if (TxpForm *owner = OwnerForm())
        m_paramManager->Assign(owner->GetParamManager());
    buildUi();
}

TxpForm::~TxpForm() = default;

void TxpForm::buildUi()
{
    // Tahoma of 11 pixels.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    m_rootLayout = new QVBoxLayout(this);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_rootLayout->addWidget(m_client, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("Строка состояния"));
    m_rootLayout->addWidget(StatusBar1);
    if (styleRepositoryMaker()) {
        cxGrayHeaderStyleRep = styleRepositoryMaker()(this);
        if (cxGrayHeaderStyleRep) {
            cxGrayHeaderStyleRep->setObjectName(QStringLiteral("cxGrayHeaderStyleRep"));
            cxGrayHeaderStyleRep->setParent(this);
        }
    }
}

void TxpForm::FinishCreate()
{
    // The vocabulary pass over the texts the form was built with.
    xp::applyVocabularyToTree(this);
    xp::fitFormFields(this);
    FormCreate();
}

TxpForm *TxpForm::OwnerForm() const
{
    return qobject_cast<TxpForm *>(m_owner.data());
}

void TxpForm::FormCreate()
{
    SetStatusText(QString());
}

void TxpForm::FormShow()
{
    SetStatusText(QString());
    installResourceStrings();
    OnDoShow();
}

void TxpForm::OnDoShow()
{
    UpdateAccess();
}

void TxpForm::BringOwnersToFront()
{
    QList<QWidget *> chain;
    for (QObject *o = this; o; o = qobject_cast<TxpForm *>(o) ? static_cast<TxpForm *>(o)->Owner() : o->parent()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || !w->isWindow())
            break;
        chain.prepend(w);
    }
    // One the user minimised stays so: a raise would bring it back.
    for (QWidget *w : chain)
        if (w->isVisible() && !w->isMinimized())
            w->raise();
}

void TxpForm::Reconnect()
{
    throw EAbstractError(QStringLiteral("Abstract method called: %1.Reconnect").arg(QLatin1String(metaObject()->className())));
}

void TxpForm::UpdateAccess()
{
    SetAccess();
}

void TxpForm::SetAccess()
{
    const QString level = GetAccess(GetAccessGroup(), GetAccessSection());
    ReadOnly = level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0
               || level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0;
}

QString TxpForm::GetRegistryKey() const
{
    return QStringLiteral("\\Software\\xpLumera\\Forms\\") + objectName();
}

qint32 TxpForm::getParam(const QString &Name) const
{
    try {
        const int i = m_params->IndexOf(Name);
        if (i >= 0)
            return qint32(xp::objectToInt(m_params->Objects(i)));
        if (TxpForm *owner = OwnerForm())
            return owner->getParam(Name);
        return 0;
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(this, e, QStringLiteral("getParam ") + Name);
        throw;
    }
}

bool TxpForm::hasParam(const QString &Name) const
{
    if (m_params->IndexOf(Name) >= 0)
        return true;
    TxpForm *owner = OwnerForm();
    return owner && owner->hasParam(Name);
}

void TxpForm::setParam(const QString &Name, qint32 Value)
{
    const int i = m_params->IndexOf(Name);
    if (i >= 0)
        m_params->SetObject(i, QVariant(qint64(Value)));
    else
        m_params->AddObject(Name, QVariant(qint64(Value)));
}

void TxpForm::SetStatusText(const QString &Text)
{
    StatusBar1->showMessage(Text);
    StatusBar1->setVisible(!Text.isEmpty());
    if (StatusBar1->isVisible())
        StatusBar1->repaint();
}

void TxpForm::FitToScreenHeight()
{
    // Its top is known only once it has been placed.
    if (!isVisible() && !testAttribute(Qt::WA_Moved) && !m_fitted) {
        m_fitHeightOnShow = true;
        return;
    }
    PlaceVertically();
}

void TxpForm::PlaceVertically()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const qint16 free = qint16((s->geometry().height() - 42) - (height() + 32));
    if (free <= 0)
        xp::moveWindowFrame(this, QPoint(x(), 0), xp::windowFrameMargins(this, OwnerWindow()));
    else if (free < y())
        xp::moveWindowFrame(this, QPoint(x(), free / 2), xp::windowFrameMargins(this, OwnerWindow()));
}

namespace {
TApplicationExceptionHook *g_exceptionHook = nullptr;
} // namespace

TApplicationExceptionHook::TApplicationExceptionHook(THandler Handler)
    : m_handler(std::move(Handler)), m_previous(g_exceptionHook)
{
    g_exceptionHook = this;
}

TApplicationExceptionHook::~TApplicationExceptionHook()
{
    if (g_exceptionHook == this) {
        g_exceptionHook = m_previous;
        return;
    }
    for (TApplicationExceptionHook *h = g_exceptionHook; h; h = h->m_previous)
        if (h->m_previous == this) {
            h->m_previous = m_previous;
            return;
        }
}

TApplicationExceptionHook *TApplicationExceptionHook::Current()
{
    return g_exceptionHook;
}

void TApplicationExceptionHook::CallPrevious(const QObject *Sender, const std::exception &E) const
{
    if (m_previous && m_previous->m_handler)
        m_previous->m_handler(Sender, E);
    else if (m_previous)
        m_previous->CallPrevious(Sender, E);
    else
        TxpForm::StandardApplicationException(Sender, E);
}

void TxpForm::HandleApplicationException(const QObject *Sender, const std::exception &E)
{
    if (g_exceptionHook && g_exceptionHook->m_handler) {
        try {
            g_exceptionHook->m_handler(Sender, E);
        } catch (...) {
            // Never raises, as the standard handler.
        }
        return;
    }
    StandardApplicationException(Sender, E);
}

void TxpForm::StandardApplicationException(const QObject *Sender, const std::exception &E)
{
    try {
        if (dynamic_cast<const EBusyException *>(&E))
            return;
        TLogSystem::GetLogger(QStringLiteral("error"))->LogException(Sender, E, QString());
        const QString message = messageOf(E);
        // A control on its own, outside a program, reports to the dialogs it
        // was given.
        const bool program = xpDataModule() != nullptr;
        TUserDialogs *d = program ? dialogs() : xp::controlDialogs();
        if (!d)
            return;
        if (message.contains(QLatin1String("53300: ")))
            d->ShowInformation(QStringLiteral("СБОЙ: извините, уже слишком много клиентов"));
        else if (!program)
            d->ShowErrorReport(message);
        else
            d->ShowErrorReport(xp::format(QStringLiteral("При работе программы возникла ошибка (%s) \r\n%s\r\n%s"),
                                          {classNameOf(E), message, QString()}));
    } catch (...) {
        // The last net: nothing leaves the handler.
    }
}

int TxpForm::ShowModal()
{
    m_modalResult = mrNone;
    exec();
    return m_modalResult;
}

void TxpForm::SetModalResult(int Result)
{
    m_modalResult = Result;
    // Through done(), so that a form may still refuse to close.
    if (Result != mrNone)
        done(Result == mrOk ? QDialog::Accepted : QDialog::Rejected);
}

void TxpForm::done(int r)
{
    if (m_modalResult == mrNone)
        m_modalResult = r == QDialog::Accepted ? mrOk : mrCancel;
    QDialog::done(r);
}

void TxpForm::Guard(const QString &Label, const std::function<void()> &Handler)
{
    xp::runGuarded(this, Label, QStringLiteral("forms"), [this, &Handler] {
        try {
            Handler();
        } catch (...) {
            ++m_failedHandlers;
            throw;
        }
    });
}

bool TxpForm::event(QEvent *e)
{
    try {
        return QDialog::event(e);
    } catch (const std::exception &ex) {
        TLogSystem::GetLogger(QStringLiteral("forms"))
            ->LogException(this, ex,
                           xp::format(QStringLiteral("TxpForm.WndProc(%d) W(%d) L(%X) = %d"),
                                      {qint64(e->type()), qint64(0), qint64(0), qint64(0)}));
        HandleApplicationException(this, ex);
        return true;
    }
}

QWidget *TxpForm::OwnerWindow() const
{
    for (QObject *o : {m_owner.data(), static_cast<QObject *>(parentWidget())})
        if (auto *w = qobject_cast<QWidget *>(o); w && w->window() != this && w->window()->isVisible())
            return w->window();
    QWidget *main = xp::mainWindow();
    return main && main != this && main->isVisible() ? main : nullptr;
}

namespace {

// How much wider the form's own scrolled pages want to be than they are
// (0 when none scrolls sideways); a page not shown yet counts with the width
// of its stack.
int sidewaysOverflow(QWidget *Form)
{
    int wider = 0;
    for (QScrollArea *area : Form->findChildren<QScrollArea *>()) {
        QWidget *content = area->widget();
        if (!content || !area->widgetResizable() || area->objectName() == QLatin1String("ClientScrollBox"))
            continue;
        const int bar = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                            ? 0
                            : area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        const int need = content->minimumSizeHint().expandedTo(content->minimumSize()).width() + bar + 2 * area->frameWidth();
        int has = area->width();
        if (!area->isVisibleTo(Form))
            for (QWidget *w = area; w && w != Form; w = w->parentWidget())
                if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
                    has = stack->width();
                    break;
                }
        wider = qMax(wider, need - has);
    }
    return wider;
}

// Whether a window manager frames the windows of the platform.
bool windowManagerFrames()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Places a shown window again, from the event loop, after each move, resize
// and paint of it, until the window manager has framed it where it
// belongs: the window system has taken the last place asked, the frame it
// reports is the one the round before found (one reported while it frames
// may be a passing one), and nothing had to move. Each report may answer an
// older request than the last: a round waits for the report of the last.
// Ends also when the window is hidden, when the placing says the window is
// no longer its to place (the code moved it), and after a bound of rounds
// (a window manager that will not take the place).
class TFramingWatch : public QObject
{
public:
    TFramingWatch(QWidget *Window, std::function<bool()> Place, std::function<void()> Placed = {})
        : QObject(Window), m_place(std::move(Place)), m_placed(std::move(Placed))
    {
        Window->installEventFilter(this);
        // What the window system reports reaches the native window first.
        if (Window->windowHandle()) {
            m_native = Window->windowHandle();
            m_native->installEventFilter(this);
        }
        later();
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_native) {
            if (Event->type() == QEvent::Move || Event->type() == QEvent::Resize) {
                m_reported = m_native->geometry();
                later();
            }
            return false;
        }
        switch (Event->type()) {
        case QEvent::Hide:
            if (!Event->spontaneous())
                finish();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
            later();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int kRounds = 50;

    QWidget *window() const { return static_cast<QWidget *>(parent()); }
    void later()
    {
        if (m_queued || m_done)
            return;
        m_queued = true;
        QTimer::singleShot(0, this, [this] {
            m_queued = false;
            round();
        });
    }
    void round()
    {
        QWidget *w = window();
        if (m_done || !w->isVisible() || w->isMinimized())
            return;
        if (m_asked.isValid() && m_reported != m_asked && ++m_rounds <= kRounds)
            return;
        m_asked = QRect();
        const QMargins own = w->testAttribute(Qt::WA_WState_Created) && w->windowHandle() ? w->windowHandle()->frameMargins()
                                                                                            : QMargins();
        const QRect before = w->geometry();
        if (!m_place()) {
            finish();
            return;
        }
        if (w->geometry() != before)
            m_asked = w->geometry();
        const bool framed = own.isNull() ? !windowManagerFrames() : own == m_margins && !m_asked.isValid();
        m_margins = own;
        if (framed || ++m_rounds > kRounds) {
            if (m_placed)
                m_placed();
            finish();
        }
    }
    void finish()
    {
        m_done = true;
        parent()->removeEventFilter(this);
        if (m_native)
            m_native->removeEventFilter(this);
        deleteLater();
    }

    std::function<bool()> m_place;
    QPointer<QWindow> m_native;
    std::function<void()> m_placed;
    QMargins m_margins;
    // The last place asked of the window system, until it reports it.
    QRect m_asked;
    QRect m_reported;
    int m_rounds = 0;
    bool m_queued = false;
    bool m_done = false;
};

} // namespace

void TxpForm::FitToScreen()
{
    m_fitted = true;
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (QWidget *owner = OwnerWindow(); owner && owner->screen())
        s = owner->screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QMargins frame = xp::windowFrameMargins(this, OwnerWindow());
    const QSize room = s->availableGeometry().size().shrunkBy(frame);
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    // A layout with rows that wrap leaves the window no least width of its
    // own: it keeps the width of what cannot wrap.
    if (minimumWidth() == 0 && m_rootLayout->hasHeightForWidth())
        setMinimumWidth(qMin(m_rootLayout->totalMinimumSize().width(), room.width()));
    if (least.width() > room.width() || least.height() > room.height()) {
        // More than the screen holds: the content scrolls.
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("ClientScrollBox"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        m_rootLayout->removeWidget(m_client);
        // A record form's buttons stay in sight below what scrolls.
        QWidget *bottom = m_client->findChild<QWidget *>(QStringLiteral("BottomPanel"), Qt::FindDirectChildrenOnly);
        if (QLayout *inner = m_client->layout(); bottom && inner && inner->indexOf(bottom) >= 0) {
            inner->removeWidget(bottom);
            bottom->setParent(this);
            m_rootLayout->insertWidget(0, bottom);
            bottom->show();
        }
        scroll->setWidget(m_client);
        m_rootLayout->insertWidget(0, scroll, 1);
        scroll->show();
        setMinimumSize(0, 0);
        m_rootLayout->invalidate();
        m_rootLayout->activate();
        // The vertical scroll bar takes its width from the window, not from
        // the content: no horizontal one while the screen has room.
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        const int wide = qMin(room.width(), qMax(width(), m_client->minimumSizeHint().expandedTo(m_client->minimumSize()).width() + bar + 2));
        if (wide > width())
            resize(wide, height());
    }
    // A scrolled page of the form's own widens the window rather than
    // scroll sideways, as far as the screen lets it.
    if (const int wider = sidewaysOverflow(this); wider > 0 && width() < room.width())
        resize(qMin(room.width(), width() + wider), height());
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
}

void TxpForm::setVisible(bool Visible)
{
    // Sized and placed before the window system sees the window: a shown
    // window's new geometry comes back from it only later.
    // A maximised form has the screen's place already.
    if (Visible && !isVisible() && xp::mainWindow() != this && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        if (!m_fitted) {
            // Rows the form added after it was built.
            xp::fitFormFields(this);
            m_rootLayout->activate();
        }
        // The size the dialog class would give it as it shows, known now.
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        if (!m_fitted)
            FitToScreen();
        // A form opens centred on the window it opens over, not where the
        // dialog class would put it; one the code placed keeps its place.
        m_placing = !testAttribute(Qt::WA_Moved);
        if (m_placing) {
            xp::placeOverWindow(this, OwnerWindow());
            if (m_fitHeightOnShow)
                PlaceVertically();
            m_placedAt = pos();
            m_placedSize = xp::windowSize(this);
        }
        // A form that made its native window early (for its handle) would
        // show at that window's first place: the move of a hidden widget
        // does not reach its window.
        if (testAttribute(Qt::WA_WState_Created) && windowHandle())
            windowHandle()->setGeometry(geometry());
    } else if (Visible && !isVisible() && xp::mainWindow() == this && !testAttribute(Qt::WA_Moved)
               && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // The main window opens centred on its screen, its frame (title bar
        // included) within the available area; placed again once the window
        // manager has framed it.
        xp::placeOverWindow(this, nullptr);
        m_placing = true;
        m_placedAt = pos();
        m_placedSize = xp::windowSize(this);
    } else if (Visible && !isVisible() && xp::mainWindow() != this && (windowState() & Qt::WindowMaximized)) {
        // A form that opens maximised fills the available area also where no
        // window manager maximises it (a bare X server).
        QWidget *owner = OwnerWindow();
        if (QScreen *s = owner && owner->screen() ? owner->screen() : screen()) {
            // The geometry is the normal one under the state, which it clears.
            const Qt::WindowStates state = windowState();
            setGeometry(s->availableGeometry().marginsRemoved(xp::windowFrameMargins(this, owner)));
            setWindowState(state);
        }
    }
    // Return in a field presses only the button the form made its default:
    // the dialog class would make the first button after the focus one (a
    // picker, "Добавить") and press it. A focused button still takes Return
    // (keyPressEvent).
    if (Visible && !isVisible())
        for (QPushButton *b : findChildren<QPushButton *>())
            if (b->window() == this && !b->isDefault())
                b->setAutoDefault(false);
    QDialog::setVisible(Visible);
}

void TxpForm::showEvent(QShowEvent *e)
{
    const bool place = !e->spontaneous() && m_placing;
    m_placing = false;
    QDialog::showEvent(e);
    // The window system's own show (a window restored from the task bar) is
    // the form as it was: the show handlers run once per opening.
    if (e->spontaneous())
        return;
    Guard(QStringLiteral("TxpForm.DoShow"), [this] { DoShow(); });
    Guard(QStringLiteral("FormShow"), [this] { FormShow(); });
    // Controls a form built after its creation (in its show handlers, or
    // after the pass of its constructor) take the vocabulary too; each
    // control is passed once.
    xp::applyVocabularyToTree(this);
    // A form that maximised itself as it showed is left so.
    if (!place || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // A form that took another size while it was shown (what its show
    // handlers showed or hid), and did not move itself, is centred again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (pos() == m_placedAt && xp::windowSize(this) != m_placedSize) {
        xp::placeOverWindow(this, OwnerWindow());
        if (m_fitHeightOnShow)
            PlaceVertically();
    }
    m_placedAt = pos();
    m_keepCentred = true;
    // As the dialog class does: the next show centres it again.
    setAttribute(Qt::WA_Moved, false);
    // The window manager frames the window after the program has shown it,
    // and the program learns its frame later still, in whatever order
    // against its own events (and what the show started may still change
    // its size): it is placed again at each news of it — a move, a resize,
    // a paint — until it stands framed where it belongs; one that the code
    // moved in between keeps its place.
    new TFramingWatch(
        this,
        [this] {
            if (testAttribute(Qt::WA_Moved) || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                return false;
            // A page that filled as the form showed widens it rather than
            // scroll sideways (the main window keeps its size).
            if (QScreen *s = screen(); s && xp::mainWindow() != this) {
                const QMargins frame = xp::windowFrameMargins(this, OwnerWindow());
                const int room = s->availableGeometry().width() - frame.left() - frame.right();
                if (const int wider = sidewaysOverflow(this); wider > 0 && width() < room)
                    resize(qMin(room, width() + wider), height());
            }
            xp::placeOverWindow(this, OwnerWindow());
            if (m_fitHeightOnShow)
                PlaceVertically();
            // Its own placing is no move of the code's.
            setAttribute(Qt::WA_Moved, false);
            m_placedAt = pos();
            return true;
        },
        [this] { m_keepCentred = false; });
}

void TxpForm::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // What it loads as it opens may still change its size: until the window
    // manager has framed it, and while nothing has moved it, it stays centred.
    if (isVisible() && m_keepCentred && pos() == m_placedAt
        && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        xp::placeOverWindow(this, OwnerWindow());
        if (m_fitHeightOnShow)
            PlaceVertically();
        setAttribute(Qt::WA_Moved, false);
        m_placedAt = pos();
    }
    // A form that grew once shown (its data came) stays whole on the
    // screen: its height stops at the screen's room and it moves up as far
    // as its bottom needs, no further.
    if (isVisible() && e->size().height() > e->oldSize().height() && e->oldSize().isValid()
        && xp::mainWindow() != this && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        KeepWhollyOnScreen();
}

void TxpForm::KeepWhollyOnScreen()
{
    QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QMargins frame = xp::windowFrameMargins(this, OwnerWindow());
    const int room = area.height() - frame.top() - frame.bottom();
    if (height() > room && minimumHeight() <= room)
        resize(width(), room);
    const QRect framed = geometry().marginsAdded(frame);
    if (framed.bottom() <= area.bottom())
        return;
    // Where the program placed it, it is centred again; one the user moved
    // goes up only as far as it must.
    if (pos() == m_placedAt && !testAttribute(Qt::WA_Moved)) {
        xp::placeOverWindow(this, OwnerWindow());
        if (m_fitHeightOnShow)
            PlaceVertically();
        m_placedAt = pos();
    } else {
        xp::moveWindowFrame(this, QPoint(framed.left(), qMax(area.top(), area.bottom() + 1 - framed.height())), frame);
    }
}

void TxpForm::DoShow()
{
    raise();
}

void TxpForm::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Guard(QStringLiteral("Activate"), [this] { BringOwnersToFront(); });
}

void TxpForm::keyPressEvent(QKeyEvent *e)
{
    // Esc closes only a form that has a cancel button (one with that role).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
            if (b->property("cancel").toBool() && b->isEnabled() && b->isVisible()) {
                b->click();
                e->accept();
                return;
            }
        }
        e->ignore();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier))
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget()); focused && focused->isVisible() && focused->isEnabled()) {
            focused->click();
            e->accept();
            return;
        }
    QDialog::keyPressEvent(e);
}

void ShowOperatorManual()
{
    openHelpDocument(QStringLiteral("Руководство оператора.pdf"), QString());
}

void ShowWhatsNew()
{
    openHelpDocument(QStringLiteral("WhatsNew.pdf"),
                     QStringLiteral("Не найден справочный файл о нововведениях в версии:\r\n"));
}

void EmptyHandler3(QObject *, QObject *, QObject *)
{
}

void xp::setFormStyleRepositoryMaker(FormStyleRepositoryMaker maker)
{
    styleRepositoryMaker() = std::move(maker);
}

void xp::setDocumentOpener(DocumentOpener opener)
{
    documentOpener() = std::move(opener);
}

bool xp::openDocument(const QString &target)
{
    if (documentOpener())
        return documentOpener()(target);
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return QDesktopServices::openUrl(url);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

namespace {

xp::AssociationTest &associationTest()
{
    static xp::AssociationTest test;
    return test;
}

} // namespace

void xp::setAssociationTest(AssociationTest test)
{
    associationTest() = std::move(test);
}

bool xp::hasAssociation(const QString &extension)
{
    if (associationTest())
        return associationTest()(extension);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return false;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime.name()});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit)
        return true; // no desktop tool to ask: let the opener decide
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

QString xp::helpFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/HELP/");
}

namespace {

QPointer<QWidget> &mainWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace xp {

void setMainWindow(QWidget *Window)
{
    mainWindowRef() = Window;
}

QWidget *mainWindow()
{
    return mainWindowRef().data();
}

void placeOverParent(QWidget *Window)
{
    if (!Window)
        return;
    const auto place = [Window] {
        const QWidget *owner = Window->parentWidget() ? Window->parentWidget()->window() : mainWindow();
        placeOverWindow(Window, owner == Window ? nullptr : owner);
        // As the dialog class does: no place of the code's.
        Window->setAttribute(Qt::WA_Moved, false);
    };
    place();
    // Again until the window manager has framed it where it belongs; one
    // that the code moved in between keeps its place.
    new TFramingWatch(Window, [Window, place] {
        if (Window->testAttribute(Qt::WA_Moved) || (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return false;
        place();
        return true;
    });
}

void placeOverMainWindow(QWidget *Window)
{
    QWidget *main = mainWindow();
    if (!Window || !main || main == Window || !main->isVisible())
        return;
    placeOverWindow(Window, main);
}

QSize windowSize(const QWidget *Window)
{
    return Window->size().expandedTo(Window->minimumSize()).boundedTo(Window->maximumSize());
}

QMargins windowFrameMargins(const QWidget *Window, const QWidget *Owner)
{
    if (Window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    // A native window knows its frame only once the window manager has framed
    // it, after it was mapped: until then (none reported) it gets the frame
    // the same window manager drew around the owner, else around any other
    // shown window of the program.
    const auto drawn = [](const QWidget *W) {
        return W->windowHandle() && W->testAttribute(Qt::WA_WState_Created) ? W->windowHandle()->frameMargins()
                                                                             : QMargins();
    };
    if (const QMargins own = drawn(Window); !own.isNull())
        return own;
    if (Owner && Owner->isVisible())
        if (const QMargins owner = drawn(Owner); !owner.isNull())
            return owner;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != Window && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
            && !(w->windowFlags() & Qt::FramelessWindowHint))
            if (const QMargins other = drawn(w); !other.isNull())
                return other;
    return QMargins();
}

void moveWindowFrame(QWidget *Window, const QPoint &At, const QMargins &Frame)
{
    // A native window moves by its client while the window system knows no
    // frame around it: the frame it gets is drawn around that place.
    const bool unframed = Window->testAttribute(Qt::WA_WState_Created) && Window->windowHandle()
                          && Window->geometry().topLeft() == Window->pos();
    Window->move(unframed ? At + QPoint(Frame.left(), Frame.top()) : At);
}

// The window's place with the frame the window manager drew around it, as
// its native window reports it (the widget's own frame may be the one of
// before the framing).
static QRect framedGeometry(const QWidget *Window)
{
    if (Window->testAttribute(Qt::WA_WState_Created) && Window->windowHandle())
        return Window->windowHandle()->frameGeometry();
    return Window->frameGeometry();
}

void placeOverWindow(QWidget *Window, const QWidget *Owner)
{
    if (!Window || Window == Owner)
        return;
    if (Owner && !Owner->isVisible())
        Owner = nullptr;
    QScreen *screen = Owner ? Owner->screen() : Window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize size = Window->testAttribute(Qt::WA_Resized) || Window->isVisible() ? windowSize(Window) : Window->sizeHint();
    if (!size.isValid())
        size = windowSize(Window);
    const QMargins frame = windowFrameMargins(Window, Owner);
    size = size.grownBy(frame);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(Owner ? framedGeometry(Owner).center() : area.center());
    r.moveRight(qMin(r.right(), area.right()));
    r.moveBottom(qMin(r.bottom(), area.bottom()));
    r.moveLeft(qMax(r.left(), area.left()));
    r.moveTop(qMax(r.top(), area.top()));
    moveWindowFrame(Window, r.topLeft(), frame);
}

} // namespace xp
