// The login dialog, its entry points and the login sequence. The checks the
// sequence calls are in xpLoginChecks.cpp.
#include "xpLoginFormUnit.h"

#include "Format.h"
#include "PEC.h"
#include "ProtocolCodes.h"
#include "Registry.h"
#include "TextUtils.h"
#include "VarUtils.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "smooth.h"
#include "xpAppUnit.h"
#include "ShellServices.h"
#include "WindowRun.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Clock.h"

namespace {

// Held in a function-local static, so it exists from its first use whoever calls first. It starts
// empty, and IsCapsLockOn then answers false.
xp::CapsLockProbe &capsLockProbe()
{
    static xp::CapsLockProbe probe;
    return probe;
}

bool IsCapsLockOn()
{
    return capsLockProbe() ? capsLockProbe()() : false;
}

void waitWhileLoginVisible(QWidget *form)
{
    xp::runWhileShown(form);
}

// The remembered login is kept per server and database: host "db1" with database "main" uses the
// value "db1_main". The name changes as soon as the connection's database does.
QString lastLoginValueName()
{
    const TqdmConnection &c = *dataModule().qdmConnection();
    return xp::format(QStringLiteral("%s_%s"), {c.RemoteHost(), c.Database});
}

const QString &loginKey()
{
    static const QString key = QStringLiteral("SOFTWARE\\Selvaro\\QOVA\\Login");
    return key;
}

} // namespace

// Replaces the probe for the whole process; an empty one turns the Caps Lock hint off.
void xp::setCapsLockProbe(CapsLockProbe probe)
{
    capsLockProbe() = std::move(probe);
}

// ----- the dialog

TxpLoginForm::TxpLoginForm(QObject *Owner, xp::TLoginContext Context)
    : TxpForm(Owner, TDeferredCreate{}), Context(std::move(Context))
{
    // Inside this body the name Context means the parameter, which has already been moved from.
    // Code that needs the stored context has to sit in another method or write this->Context.
    buildUi();
    FinishCreate();
}

TxpLoginForm::~TxpLoginForm()
{
    // The card reader's callback captures this object, so the subscription is dropped before
    // anything else goes.
    FormDestroy();
    // The progress object works on ProgressBar1 and has to finish before the form's controls are
    // destroyed.
    if (m_progress) {
        m_progress->Stop();
        m_progress->wait();
    }
}

void TxpLoginForm::buildUi()
{
    setObjectName(QStringLiteral("xpLoginForm"));
    setWindowTitle(QStringLiteral("Подключение"));

    auto *root = new QVBoxLayout(ClientArea());
    lblSubTitle = new QLabel(this);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    root->addWidget(lblSubTitle);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(Panel1);
    LoginLabel = new QLabel(QStringLiteral("Пользователь:"), Panel1);
    LoginLabel->setObjectName(QStringLiteral("LoginLabel"));
    LoginEdit = new QLineEdit(Panel1);
    LoginEdit->setObjectName(QStringLiteral("LoginEdit"));
    PasswordLabel = new QLabel(QStringLiteral("Пароль:"), Panel1);
    PasswordLabel->setObjectName(QStringLiteral("PasswordLabel"));
    PasswordEdit = new QLineEdit(Panel1);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ShowPassBtn = new QToolButton(Panel1);
    ShowPassBtn->setObjectName(QStringLiteral("ShowPassBtn"));
    ShowPassBtn->setToolTip(QStringLiteral("Показать пароль"));
    ShowPassBtn->setText(QStringLiteral("*"));
    DatabaseLabel = new QLabel(QStringLiteral("База:"), Panel1);
    DatabaseLabel->setObjectName(QStringLiteral("DatabaseLabel"));
    DatabaseEdit = new QComboBox(Panel1);
    DatabaseEdit->setObjectName(QStringLiteral("DatabaseEdit"));
    DatabaseEdit->setEditable(false);
    // The database row starts hidden. LoginChooseDatabase shows it, and Login takes its visibility
    // as the sign that a database has to be picked from it.
    DatabaseLabel->hide();
    DatabaseEdit->hide();
    grid->addWidget(LoginLabel, 0, 0);
    grid->addWidget(LoginEdit, 0, 1, 1, 2);
    grid->addWidget(PasswordLabel, 1, 0);
    grid->addWidget(PasswordEdit, 1, 1);
    grid->addWidget(ShowPassBtn, 1, 2);
    grid->addWidget(DatabaseLabel, 2, 0);
    grid->addWidget(DatabaseEdit, 2, 1, 1, 2);
    lLang = new QLabel(QStringLiteral("Нажата клавиша Caps Lock"), Panel1);
    lLang->setObjectName(QStringLiteral("lLang"));
    lLang->hide();
    grid->addWidget(lLang, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("Вход"), Panel1);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), Panel1);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    CancelButton->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 4, 0, 1, 3);
    root->addWidget(Panel1);

    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    root->addWidget(VersionLabel);
    Label1 = new QLabel(
        QStringLiteral("для авторизации в системе введите имя пользователя и пароль либо предъявите карту ПЭК"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    root->addWidget(Label1);
    PanelState = new QFrame(this);
    PanelState->setObjectName(QStringLiteral("PanelState"));
    auto *stateLayout = new QHBoxLayout(PanelState);
    StateText = new QLabel(PanelState);
    StateText->setObjectName(QStringLiteral("StateText"));
    StateText->setWordWrap(true);
    stateLayout->addWidget(StateText);
    PanelState->hide();
    root->addWidget(PanelState);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    root->addWidget(ProgressBar1);

    Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    Action1->setShortcutContext(Qt::WindowShortcut);
    addAction(Action1);

    connect(OKButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("OKButtonClick"), [this] { OKButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(ShowPassBtn, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("ShowPassBtnClick"), [this] { ShowPassBtnClick(); }); });
    connect(Action1, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("Action1Execute"), [this] { Action1Execute(); }); });
    // Key preview: the typed characters of every field pass the form first.
    for (QWidget *w : std::initializer_list<QWidget *>{LoginEdit, PasswordEdit, DatabaseEdit, OKButton, CancelButton,
                                                        ShowPassBtn})
        w->installEventFilter(this);
}

TUserDialogs *TxpLoginForm::dialogs() const
{
    TxpDataModule *dm = xpDataModule();
    return dm ? dm->Dialogs : nullptr;
}

void TxpLoginForm::FormCreate()
{
    TxpForm::FormCreate();
    FirstKeyTime = 0;
    KeyBuffer.clear();
}

// Settles for each opening how a user may log in, and connects the card reader when the method
// allows cards. It needs the connection's database and features, so these must be set before the
// form is shown.
void TxpLoginForm::FormShow()
{
    TxpForm::FormShow();
    // A new opening takes a login again.
    m_loggedIn = false;
    ShowCredentials(true);
    TqdmConnection &c = *dataModule().qdmConnection();
    // Three cases. Without a database no options are read and the password login applies. A
    // service without the Authentication feature gets its method, card rule and domain from the
    // options. One with the feature gets method 0, which also means that the card reader is not
    // subscribed below.
    if (c.Database.isEmpty()) {
        LoginMethod = 0;
        CardNeedsPassword = true;
    } else if (!hasFeature(c.Features(), TServerFeature::Authentication)) {
        LoginMethod = GetOptionInt(QStringLiteral("LoginMethod"), 0);
        CardNeedsPassword = GetOptionInt(QStringLiteral("Need_password_PEK"), 0) == 1;
        xpApp().DomainName = GetOption(QStringLiteral("ntlm_domain"), QString());
    } else {
        LoginMethod = 0;
        CardNeedsPassword = false;
        // Not empty, so that the domain login is tried.
        xpApp().DomainName = QStringLiteral("???");
    }
    // The flag keeps a second opening from subscribing twice. If there is no reader it stays
    // false, and the next opening tries again.
    if ((LoginMethod == 1 || LoginMethod == 2) && !m_subscribed) {
        if (TPECReader *reader = Context.cardReader()) {
            reader->Subscribe(this, [this](TPECReader *r) {
                Guard(QStringLiteral("CardPresented"), [this, r] { CardPresented(r); });
            });
            m_subscribed = true;
        }
    }
    VersionLabel->setText(QStringLiteral("Версия ") + xpApp().AppVersion);
}

// May be called more than once: the flag is cleared, so a further call finds nothing to undo.
void TxpLoginForm::FormDestroy()
{
    if (m_subscribed) {
        if (TPECReader *reader = Context.cardReader())
            reader->Unsubscribe(this);
        m_subscribed = false;
    }
}

// An empty text leaves the panel as it was and merely lets pending events run.
void TxpLoginForm::ShowState(int Kind, const QString &Text)
{
    if (!Text.isEmpty()) {
        PanelState->show();
        StateText->setText(Text);
        // $008000 green, $0000FF red, black.
        const QColor colour = Kind == 0 ? QColor(0, 0x80, 0) : Kind == 1 ? QColor(0xFF, 0, 0) : QColor(0, 0, 0);
        QPalette p = StateText->palette();
        p.setColor(QPalette::WindowText, colour);
        StateText->setPalette(p);
    }
    // Draws the text in the middle of a blocking sequence, but also lets clicks, keys and cards
    // through. Handlers can therefore run inside this call, which is why Login and CardPresented
    // raise m_loginRunning around it.
    QCoreApplication::processEvents();
}

void TxpLoginForm::ShowCredentials(bool Show)
{
    for (QWidget *w : std::initializer_list<QWidget *>{LoginLabel, LoginEdit, PasswordLabel, PasswordEdit, OKButton,
                                                        CancelButton})
        w->setVisible(Show);
    // The focus goes to what is still to be typed: the login when it is empty, otherwise the
    // password. A disabled field does not get it.
    if (Show) {
        if (LoginEdit->text().isEmpty()) {
            if (LoginEdit->isEnabled())
                LoginEdit->setFocus();
        } else if (PasswordEdit->isEnabled()) {
            PasswordEdit->setFocus();
        }
    }
    // The state of Caps Lock is read once, at this call.
    lLang->setVisible(Show && IsCapsLockOn());
}

// An open connection is kept as it is. To switch databases the caller has to close it first, as
// Login does.
bool TxpLoginForm::EnsureConnected()
{
    TxpDataModule &dm = dataModule();
    if (dm.qdmConnection()->Connected())
        return true;
    return dm.OpenConnection(false);
}

// A missing key, value or text leaves both the field and the focus alone. It must run after
// ShowCredentials, which puts the focus into the still empty login field; this call then moves it
// on to the password.
void TxpLoginForm::LoadLastLogin()
{
    TRegistry reg(xp::RootCurrentUser);
    if (!reg.OpenKeyReadOnly(loginKey()))
        return;
    const QString name = lastLoginValueName();
    if (!reg.ValueExists(name))
        return;
    const QString login = reg.ReadString(name);
    if (login.isEmpty())
        return;
    LoginEdit->setText(login);
    PasswordEdit->setFocus();
}

// Stores what stands in LoginEdit, which after a card login is the login found for the card and
// not something typed.
void TxpLoginForm::SaveLastLogin()
{
    TRegistry reg(xp::RootCurrentUser);
    if (reg.OpenKey(loginKey(), true)) {
        reg.WriteString(lastLoginValueName(), LoginEdit->text());
        reg.CloseKey();
    }
}

void TxpLoginForm::setPasswordShown(bool Shown)
{
    m_passwordShown = Shown;
    PasswordEdit->setEchoMode(Shown ? QLineEdit::Normal : QLineEdit::Password);
}

void TxpLoginForm::ShowPassBtnClick()
{
    setPasswordShown(!m_passwordShown);
    ShowPassBtn->setToolTip(m_passwordShown ? QStringLiteral("Скрыть пароль") : QStringLiteral("Показать пароль"));
}

// Turns the outcome of Login into the form's answer: mrOk for a login, mrYes for code 12, which
// the entry points report as NeedUpdate. Any other failure leaves the form open for another try.
void TxpLoginForm::OKButtonClick()
{
    if (loginTaken())
        return;
    // The trimmed texts are written back into the fields, so the login stored later for the next
    // start is the trimmed one as well.
    LoginEdit->setText(LoginEdit->text().trimmed());
    PasswordEdit->setText(PasswordEdit->text().trimmed());
    // With LoginMethod 1 the button is refused while the login field is enabled; a disabled field
    // lets the password login go on.
    if (LoginMethod == 1 && LoginEdit->isEnabled()) {
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(QStringLiteral(
                "Настройка безопасности запрещает вход по паролю!\rОбратитесь к администратору безопасности."));
        return;
    }
    int code = 0;
    if (!Login(0, LoginEdit->text(), PasswordEdit->text(), QString(), code)) {
        if (code == 12) {
            SetModalResult(mrYes);
            return;
        }
        // The hint stays as it was.
        setPasswordShown(false);
        return;
    }
    TxpUserInfo &user = *xpApp().UserInfo;
    // Can be asked only after Login, which makes the user's Mid known. A NULL or a missing row
    // counts as 0, so no change is demanded.
    QVariant mustChange;
    dataModule().GetValueFromSQL(mustChange, QStringLiteral("SELECT need_change_password FROM people WHERE mid = ")
                                                 + QString::number(user.Mid));
    if (VarToIntDef(mustChange, 0) != 0 && !xp::shellServices().ChangeUserPassword(user.Mid, user.Login)) {
        // Without the new password the run ends: the login does not succeed.
        QCoreApplication::quit();
        close();
        return;
    }
    SetModalResult(mrOk);
}

void TxpLoginForm::CancelButtonClick()
{
    close();
}

void TxpLoginForm::Action1Execute()
{
    // Repointing the client at another server needs the user's consent.
    TUserDialogs *d = dialogs();
    if (!d || !d->ConfirmYesNo(QStringLiteral("Удалить файл настроек подключения и перезапустить программу?")))
        return;
    // The file goes before the new process starts, so that process does not find the old settings.
    // The close below gives neither mrOk nor mrYes, and the entry point reports no login.
    QFile::remove(GetSettingsFileName());
    Context.startDetached(QCoreApplication::applicationFilePath(), QStringList());
    close();
}

// Tells a card reader's burst of digits from typing by hand. Any other character empties the
// buffer. True means that the digit joined a running burst; the digit that starts one gives false.
bool TxpLoginForm::CollectCardKey(QChar Key)
{
    if (Key < u'0' || Key > u'9') {
        FirstKeyTime = 0;
        KeyBuffer.clear();
        return false;
    }
    const TDateTime now = xp::dateTimeToDays(xp::now());
    // The times are in days, so the product is in tenths of a second, and the digit must come
    // within 0.8 s of the first one, not of the one before it. With digits at 0.0, 0.3 and 0.9 s
    // the second joins, while the third gives 9 tenths and starts a new buffer.
    if (!KeyBuffer.isEmpty() && (now - FirstKeyTime) * 24 * 3600 * 10 < 8) {
        KeyBuffer += Key;
        return true;
    }
    KeyBuffer = Key;
    FirstKeyTime = now;
    return false;
}

// Sees the keys of the watched controls before they do. The first eleven digits of a burst pass on
// as typed text; the twelfth starts the look-up and is swallowed.
bool TxpLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString text = k->text();
        // A card code names its holder by a look-up before any login, which a
        // service that checks logins does not serve: the digits are typed text there.
        if (text.size() == 1 && text.at(0).isPrint()
            && !hasFeature(dataModule().qdmConnection()->Features(), TServerFeature::Authentication)) {
            bool swallow = false;
            Guard(QStringLiteral("FormKeyPress"), [&] {
                if (!loginTaken() && CollectCardKey(text.at(0)) && KeyBuffer.size() == 12) {
                    // The earlier digits of the burst may already stand in this field. The twelfth
                    // must not be delivered either, or it would land behind the login that the
                    // look-up puts here.
                    LoginEdit->clear();
                    swallow = true;
                    // Login takes the digits by reference and processes events while it runs, so
                    // it gets a copy and not the live buffer.
                    const QString digits = KeyBuffer;
                    int code = 0;
                    // Method 3 only names the user: Login fills the login field, clears the
                    // password and returns false, and the password still has to be typed.
                    Login(3, QString(), digits, QString(), code);
                }
            });
            if (swallow)
                return true;
        }
    }
    return TxpForm::eventFilter(watched, event);
}

// Tries the card's WIN together with the holder's name first (method 2) and falls back to the card
// id (method 1). Either success closes the form with mrOk.
void TxpLoginForm::CardPresented(TPECReader *Reader)
{
    // Nor after a login that succeeded or already gave the form its answer.
    if (loginTaken())
        return;
    const QString cardId = Reader->CardId();
    // An empty id starts no login and only takes the last state text away.
    if (cardId.isEmpty()) {
        StateText->clear();
        PanelState->hide();
        return;
    }
    const TCardData data = Reader->CardData();
    // The name is compared in capitals. A card without any name gives an empty holder, and the
    // attempt by WIN is then skipped.
    const QString holder =
        (data.LastName.trimmed() + u' ' + data.FirstName.trimmed() + u' ' + data.MiddleName.trimmed()).toUpper().trimmed();
    {
        // The card's login has begun: a press of "Вход" that the state text
        // lets through must not log in before it (nor then be followed by it).
        m_loginRunning = true;
        // The flag has to be down again before the calls of Login below, which return at once
        // while it is up. The inner block exists to end the guard in time.
        const auto release = qScopeGuard([this] { m_loginRunning = false; });
        PanelState->show();
        ShowState(2, QStringLiteral("Предъявлена карта: ") + holder);
        QCoreApplication::processEvents();
    }
    int code = 0;
    const QString win = data.WIN.trimmed();
    if (!win.isEmpty() && !holder.isEmpty() && Login(2, QString(), win, holder, code)) {
        SetModalResult(mrOk);
        return;
    }
    if (Login(1, QString(), cardId, holder, code)) {
        SetModalResult(mrOk);
        return;
    }
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
}

// A service with the Authentication feature checks the account and SID itself; otherwise the
// Windows domain must equal the configured one, in any letter case, and the user must be known by
// the short name. LoginName is filled as soon as the Windows account is read, so it can be set
// although the result is false.
bool TxpLoginForm::DomainLogin(QString &LoginName)
{
    QString user;
    QString domain;
    QString sid;
    QString error;
    if (!GetUserSidInfo(user, domain, sid, error)) {
        ShowState(1, error);
        return false;
    }
    LoginName = user;
    const QString account = user + u'@' + domain;
    TxpDataModule &dm = dataModule();
    if (hasFeature(dm.qdmConnection()->Features(), TServerFeature::Authentication)) {
        if (!dm.Login(-1, account, sid)) {
            ShowState(1, account + QStringLiteral(" - ошибка регистрации"));
            return false;
        }
        if (!xpApp().FindUserByLogin(user)) {
            ShowState(1, account + QStringLiteral(" - пользователь не найден"));
            return false;
        }
    } else {
        const QString expected = xpApp().DomainName;
        if (domain.compare(expected, Qt::CaseInsensitive) != 0) {
            // An empty configured domain fails without a message, as there is nothing the user's
            // domain could be measured against.
            if (!expected.isEmpty())
                ShowState(1, domain + QStringLiteral(" - сервер не распознан"));
            return false;
        }
        if (!xpApp().FindUserByLogin(user)) {
            ShowState(1, account + QStringLiteral(" не найден в системе"));
            return false;
        }
    }
    // Both follow the user look-up in either branch, so they work for the user just found.
    PrepareAccessQuery();
    ReloadUserContext();
    return true;
}

void TxpLoginForm::ShowDomainProgress()
{
    DatabaseLabel->hide();
    DatabaseEdit->hide();
    ShowCredentials(false);
    repaint();
    // The loop does not wait between passes. The bar moves at each tenth pass, nine times 5 or 45
    // in all, and the access query is prepared once, at pass 10.
    for (int pass = 1; pass <= 90; ++pass) {
        if (pass % 10 == 0)
            ProgressBar1->setValue(ProgressBar1->value() + 5);
        if (pass == 10)
            PrepareAccessQuery();
        ProgressBar1->repaint();
    }
}

// ----- the login sequence

bool TxpLoginForm::Login(int Method, const QString &LoginName, const QString &Secret, const QString &Holder, int &Code)
{
    // A second press or a card during a login would run the sequence inside
    // the first one's waits and leave the first without its progress.
    if (m_loginRunning)
        return false;
    // From here on a nested call returns false; the cleanup below lowers the flag again, also when
    // an exception passes through.
    m_loginRunning = true;
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(0);
    m_progress = std::make_unique<TSmoothProgress>(QStringLiteral("Login"), ProgressBar1);
    m_progress->start();
    ProgressBar1->show();
    m_progress->Step(5, 1.0f);

    // Step 14 runs whatever happens, also when a statement raises.
    const auto cleanup = qScopeGuard([this] {
        // The order counts: reset destroys the object, so it must have been told to stop and have
        // ended before.
        if (m_progress) {
            m_progress->Stop();
            m_progress->wait();
            m_progress.reset();
        }
        ProgressBar1->setValue(0);
        ProgressBar1->hide();
        m_loginRunning = false;
    });

    // Two answers are kept apart: completed says that the sequence reached its end, result that a
    // user is logged in. A look-up by method 3 completes with Code 0 and a false result, so
    // callers must go by the return value. Two stops set no code, a card that still needs its
    // password and a refusal by CheckStartRights; Code then keeps the caller's value.
    bool result = false;
    // False at any stop of the sequence.
    const bool completed = [&]() -> bool {
        TxpDataModule &dm = dataModule();
        TqdmConnection &c = *dm.qdmConnection();
        // A visible database row means a fresh choice: the connection is closed and
        // EnsureConnected opens it again with the chosen name. With nothing selected the name is
        // empty.
        if (DatabaseEdit->isVisible()) {
            c.Close();
            const int index = DatabaseEdit->currentIndex();
            c.Database = index >= 0 && index < DatabaseNames.size() ? DatabaseNames.at(index) : QString();
        }
        if (!EnsureConnected()) {
            ShowState(1, QStringLiteral("Невозможно соединиться с сервером"));
            Code = 1;
            return false;
        }
        ShowState(0, QStringLiteral("Соединение установлено"));

        const bool serviceAuthenticates = hasFeature(c.Features(), TServerFeature::Authentication);
        QElapsedTimer timer;
        timer.start();
        if (serviceAuthenticates) {
            // Such a service runs no SQL before the login: its ping times the way there and back.
            dm.EnsureConnection();
            dm.CheckConnected();
            c.Ping();
        } else {
            dm.ExecuteSQL(QStringLiteral("SELECT 0"), true);
        }
        // The query time as a fraction of a day.
        const float RT = float(double(timer.nsecsElapsed()) / 1e9 / 86400.0);
        // The one measurement serves as the scale for the later steps, which pass RT, RT * 3 and
        // RT * 60. A round trip of 0.0864 s gives an RT of 0.000001 days.
        m_progress->Step(10, RT);

        auto workstationChecks = [&]() -> bool {
            if (!CheckHardwareSecurity()) {
                ShowState(1, QStringLiteral("На АРМ не установлены Средства Защиты Информации!"));
                Code = 3;
                return false;
            }
            if (!CheckAntivirus()) {
                ShowState(1, QStringLiteral("На АРМ не установлены cредства антивирусной защиты!"));
                Code = 4;
                return false;
            }
            return true;
        };
        // The workstation checks run at one of two places: here, before the user is known, or
        // after the authentication when the service does that itself, since it answers no SQL
        // earlier.
        if (!serviceAuthenticates && !workstationChecks())
            return false;
        m_progress->Step(15, RT);
        ShowState(2, QStringLiteral("Авторизация"));

        // Method 3 has no branch here, so the flag stays false for it and the look-up further down
        // takes over.
        bool authenticated = false;
        QString resolved;
        if (Method == 0) {
            int failureKind = 0;
            authenticated = CheckPassword(LoginName, Secret, failureKind);
        } else if (Method == 1) {
            authenticated = LoginByRfid(Secret, resolved);
        } else if (Method == 2) {
            authenticated = LoginByPersonalNumberChecked(Secret, Holder, resolved);
        }

        if (authenticated) {
            if (serviceAuthenticates && !workstationChecks())
                return false;
            if (!CheckIpWhiteList()) {
                ShowState(1, QStringLiteral("Сетевое соединение заблокировано"));
                Code = 2;
                return false;
            }
            if (!CheckRegistryKeys()) {
                ShowState(1, QStringLiteral("Не пройдена дополнительная проверка реестра"));
                Code = 5;
                return false;
            }
            if (Method == 1 || Method == 2) {
                // Must come before the stop below, so that the user finds the login filled in and
                // has only the password left to type.
                LoginEdit->setText(resolved);
                // The card only named the user; the password follows.
                if (CardNeedsPassword)
                    return false;
                ShowState(0, Holder + QStringLiteral(" - пользователь найден: ") + resolved);
            }
            if (!CheckBlocked(xpApp().UserInfo->Mid)) {
                ShowState(1, QStringLiteral("Доступ заблокирован"));
                Code = 6;
                return false;
            }
            // The test option skips the version check alone; the other checks still apply.
            if (!Context.hasTestOption(Context.commandLine())) {
                bool needUpdate = false;
                if (!CheckVersions(needUpdate)) {
                    ShowState(1, QStringLiteral("Версия программы устарела"));
                    // 12 makes OKButtonClick close the form with mrYes for the update, while 11
                    // leaves it open.
                    Code = needUpdate ? 12 : 11;
                    return false;
                }
            }
            PrepareAccessQuery();
        } else if (Method == 3 && LoginByPersonalNumber(Secret, resolved)) {
            // The flag authenticated is still false, so the limits, the rights and the
            // registration below are passed over.
            ShowState(0, QStringLiteral("Пользователь найден: ") + resolved);
            LoginEdit->setText(resolved);
            PasswordEdit->clear();
            ProgressBar1->hide();
        } else {
            switch (Method) {
            case 0:
                ShowState(1, QStringLiteral("Аутентификация не пройдена"));
                Code = 7;
                break;
            case 1:
                ShowState(1, Holder + QStringLiteral(" - карта ПЭК не зарегистрирована"));
                Code = 8;
                break;
            case 2:
                ShowState(1, Holder + QStringLiteral(" - пользователь не найден"));
                Code = 8;
                break;
            default:
                ShowState(1, Secret + QStringLiteral(" - карта не зарегистрирована"));
                Code = 8;
                break;
            }
            return false;
        }

        m_progress->Step(10, RT * 3);

        // Limits and rights come before RegisterSession, so a login refused by them leaves no row
        // in xp_Login_Register.
        if (authenticated) {
            QString message;
            if (!CheckSessionLimits(Code, message)) {
                ShowState(1, message);
                return false;
            }
            QString refusal;
            if (!CheckStartRights(false, Sections, refusal))
                return false;
            RegistryWriteString(LoginEdit->text(), GetRegistryKey(), QStringLiteral("Login"));
            // For a password login the typed name is shown, as resolved is filled by the card
            // methods only.
            ShowState(0, (Method == 0 ? LoginName : resolved) + QStringLiteral(" - доступ разрешен"));
            m_progress->Step(70, RT * 60);
            RegisterSession(Method);
            if (OtherSessionsTold)
                ShowState(2, QStringLiteral("Пользователь уже зарегистрирован в системе"));
            c.ConnectionTag = dm.GetClientName();
            c.SetClientName();
            result = true;
            // Raised last: an exception in the registration leaves it false. FormShow takes it
            // back at the next opening.
            m_loggedIn = true;
        }
        return true;
    }();
    if (completed)
        Code = 0;
    return result;
}

// ----- entry points

bool LoginWithDatabase(const xp::TLoginContext &Context, const QString &Subtitle, const TAccessModes &Sections,
                       bool &NeedUpdate)
{
    // Serves a connection whose database is already set: it tries the domain login first and falls
    // back to the dialog. NeedUpdate can be true only together with a false result.
    NeedUpdate = false;
    TxpDataModule &dm = dataModule();
    TqdmConnection &c = *dm.qdmConnection();
    // Read before the form is shown, so it tells the state the caller left behind, whatever
    // showing the form does.
    const bool wasOpen = c.Connected();
    auto form = std::make_unique<TxpLoginForm>(nullptr, Context);
    form->lblSubTitle->setText(Subtitle);
    form->Sections = Sections;
    // Has to come before the domain test below, because FormShow is what fills DomainName.
    form->show();
    QCoreApplication::processEvents();

    if (!wasOpen) {
        dm.OpenConnection(false);
        if (!c.Connected()) {
            dm.VocabularyQuery()->Close();
            return false;
        }
    }

    const QStringList arguments = Context.commandLine();
    // Without Windows accounts there is no domain login to try: the SID look-up
    // could only fail, and the service is not asked to trust a public SID.
#ifdef Q_OS_WIN
    const bool noDomain = arguments.size() > 1 && arguments.at(1).compare(QLatin1String("wd"), Qt::CaseInsensitive) == 0;
#else
    const bool noDomain = true;
#endif
    QString domainLogin;
    // An empty DomainName, which is the option's default, skips the domain login altogether.
    if (!noDomain && !xpApp().DomainName.isEmpty() && form->DomainLogin(domainLogin)) {
        if (!Context.hasTestOption(arguments) && !form->CheckVersions(NeedUpdate))
            return false;
        QString refusal;
        // Asked silently: a refusal goes to the state line behind the user's name, and the dialog
        // stays open so that another account can log in with a password.
        if (!form->CheckStartRights(true, Sections, refusal)) {
            form->ShowState(1, xpApp().UserInfo->FullName + refusal);
            form->ProgressBar1->hide();
        } else {
            xpApp().WriteLocalInfo();
            form->ShowDomainProgress();
            form->RegisterSession(7);
            return true;
        }
    }

    // Reached when the domain login was skipped, failed or lacked the rights.
    form->ShowCredentials(true);
    form->LoadLastLogin();
    waitWhileLoginVisible(form.get());
    // The form object lives until this function returns, so its answer and its login field can
    // still be read after it was closed.
    const bool result = form->ModalResult() == mrOk;
    NeedUpdate = form->ModalResult() == mrYes;
    if (result)
        form->SaveLastLogin();
    else
        dm.VocabularyQuery()->Close();
    return result;
}

bool LoginChooseDatabase(const xp::TLoginContext &Context, const QString &SettingsFile, const QString &Subtitle,
                         const TAccessModes &Sections, bool &NeedUpdate)
{
    // Fetches the list of databases before the user can log in, then shows the dialog with the
    // database row. The domain login is not tried on this path.
    NeedUpdate = false;
    TxpDataModule &dm = dataModule();
    TqdmConnection &c = *dm.qdmConnection();
    auto form = std::make_unique<TxpLoginForm>(nullptr, Context);
    form->lblSubTitle->setText(Subtitle);
    form->Sections = Sections;
    form->show();
    QCoreApplication::processEvents();

    // Repeats until a list arrives. After an error the user can change the connection settings,
    // and a false answer from SaveSettings gives up the login.
    for (;;) {
        c.ConnectionTag = xpApp().ComputerName + QStringLiteral("  Подключение");
        const qint32 timeOut = c.TimeOut();
        // The short time-out is meant for this request alone. The former value is put back on the
        // normal way and in the catch block, else later statements would run with 5.
        c.SetTimeOut(5);
        QString error;
        TStringList names;
        TStringList titles;
        try {
            // Asks with NewService on and, if an error text comes back, once more with it off. The
            // flag keeps the last setting, and CheckSessionLimits later depends on it to tell the
            // own session from others.
            c.NewService = true;
            c.GetDatabaseNames(error, names, titles);
            if (!error.isEmpty()) {
                c.NewService = false;
                error.clear();
                names.Clear();
                titles.Clear();
                c.GetDatabaseNames(error, names, titles);
            }
        } catch (...) {
            c.SetTimeOut(timeOut);
            throw;
        }
        c.SetTimeOut(timeOut);
        if (error.isEmpty()) {
            form->DatabaseNames.clear();
            form->DatabaseEdit->clear();
            // Both lists are filled in step, as Login uses the row's index to find the name in
            // DatabaseNames. A database without a title is shown by its name.
            for (int i = 0; i < names.Count(); ++i) {
                form->DatabaseNames.append(names.Strings(i));
                form->DatabaseEdit->addItem(i < titles.Count() ? titles.Strings(i) : names.Strings(i));
            }
            break;
        }
        if (dm.Dialogs)
            dm.Dialogs->ShowWarning(error);
        if (!dm.SaveSettings(SettingsFile, QStringLiteral("MAIN")))
            return false;
    }

    // If the remembered index no longer fits the list, Qt selects nothing, and Login then gets an
    // empty database name.
    form->DatabaseEdit->setCurrentIndex(RegistryReadInteger(form->GetRegistryKey(), QStringLiteral("DatabaseIndex")));
    form->DatabaseLabel->show();
    form->DatabaseEdit->show();
    form->ShowCredentials(true);
    waitWhileLoginVisible(form.get());
    if (form->ModalResult() == mrOk) {
        // The choice is remembered only after a login that succeeded, so a cancelled dialog keeps
        // the earlier one.
        RegistryWriteInteger(form->DatabaseEdit->currentIndex(), form->GetRegistryKey(), QStringLiteral("DatabaseIndex"));
        return true;
    }
    dm.VocabularyQuery()->Close();
    NeedUpdate = form->ModalResult() == mrYes;
    return false;
}
