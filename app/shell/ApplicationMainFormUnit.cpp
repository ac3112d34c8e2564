/*
 * Builds and runs the main window: header with the user's data, tool bar with menus, large
 * buttons, unread counters, hot keys and the search over menu items. Clicks and keys mostly end in
 * RunCommand or m_commands under the control's object name, so names tie widgets, rights, hot keys
 * and commands together. FormShow fills in the user, applies the rights and only then refreshes
 * the hot keys that depend on them. One filter on the application receives the events of labels,
 * search edit and panels, and the search closes itself through queued calls so that no widget is
 * deleted inside its own event.
 */
#include "ApplicationMainFormUnit.h"

#include "ApplicationMainFormSql.h"
#include "ApplicationMainFormSupport.h"
#include "DateFormat.h"
#include "Format.h"
#include "ShellModules.h"
#include "PortalWebApi.h"
#include "ShellServices.h"
#include "qdm_data_components.h"
#include "qdmDataSet.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Set by the constructor and returned by ApplicationMainForm(); null before the window exists and
// after it is destroyed.
TApplicationMainForm *g_mainForm = nullptr;

const QColor Navy(0x00, 0x00, 0x80);
const QColor Grey(0x80, 0x80, 0x80);

using mainform::dialogs;
using mainform::dm;
using mainform::user;

// Without a data module or dialogs the text is silently dropped, so callers need no check of their
// own.
void showWarning(const QString &text)
{
    if (TUserDialogs *d = dialogs())
        d->ShowWarning(text);
}

QString stringFromSql(const QString &sql)
{
    QString text;
    dm().GetStringFromSQL(text, sql);
    return text;
}

// A missing row, a null or a text that is not a number all come back as 0, so callers cannot tell
// them from a real zero.
int intFromSql(const QString &sql)
{
    QVariant v;
    dm().GetValueFromSQLDef(v, sql, 0);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}

// Text before the first comma and ", ..."; the text itself without a comma.
QString ShortenAtComma(const QString &text)
{
    // "Декан, Преподаватель" becomes "Декан, ..."; the whole text goes into the tool tip.
    const int comma = text.indexOf(u',');
    return comma < 0 ? text : text.left(comma) + QStringLiteral(", ...");
}

// "&" marks an accelerator; "&&" stands for one "&".
QString stripAccelerators(const QString &caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // "&Файл && вид" becomes "Файл & вид": the single mark is dropped, the pair leaves one
            // and the extra ++i skips its second half.
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

} // namespace

TApplicationMainForm *ApplicationMainForm()
{
    return g_mainForm;
}

// buildUi comes before FinishCreate because FormCreate writes to labels and buttons that buildUi
// makes. Without Services the window uses the shell's shared ones.
TApplicationMainForm::TApplicationMainForm(QObject *Owner, xp::TShellServices *Services)
    : TxpForm(Owner, TDeferredCreate{})
    , m_services(Services ? Services : &xp::shellServices())
{
    g_mainForm = this;
    xp::setMainWindow(this);
    buildUi();
    FinishCreate();
}

TApplicationMainForm::~TApplicationMainForm()
{
    // Called here, while the members still live, so that the application's filter is taken off
    // before the window goes.
    FormDestroy();
    // A newer main window may have taken the pointer over; it is then left alone.
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

// --- building

void TApplicationMainForm::buildUi()
{
    setObjectName(QStringLiteral("ApplicationMainForm"));
    setWindowTitle(QStringLiteral("СПО \"Люмера\""));
    setWindowFlags(Qt::Window);
    resize(1100, 720);
    StatusBar1->hide();

    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header: logo, institution, user.
    Panel2 = new QWidget(ClientArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(120);
    auto *header = new QHBoxLayout(Panel2);
    LogoImage = new QLabel(Panel2);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setFixedSize(100, 100);
    LogoImage->setScaledContents(true);
    header->addWidget(LogoImage);

    Panel6 = new QWidget(Panel2);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto *inst = new QVBoxLayout(Panel6);
    Dep_logo = new QLabel(Panel6);
    Dep_logo->setObjectName(QStringLiteral("Dep_logo"));
    Dep_logo->setAlignment(Qt::AlignCenter);
    inst->addWidget(Dep_logo);
    Dep_Label = new QLabel(Panel6);
    Dep_Label->setObjectName(QStringLiteral("Dep_Label"));
    Dep_Label->setAlignment(Qt::AlignCenter);
    Dep_Label->setStyleSheet(QStringLiteral("color: #800000;"));
    inst->addWidget(Dep_Label);
    GOU_Label = new QLabel(Panel6);
    GOU_Label->setObjectName(QStringLiteral("GOU_Label"));
    GOU_Label->setAlignment(Qt::AlignCenter);
    GOU_Label->setWordWrap(true);
    {
        QFont f = GOU_Label->font();
        f.setBold(true);
        GOU_Label->setFont(f);
        QPalette p = GOU_Label->palette();
        p.setColor(QPalette::WindowText, Grey);
        GOU_Label->setPalette(p);
    }
    inst->addWidget(GOU_Label, 1);
    header->addWidget(Panel6, 1);

    Panel5 = new QWidget(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedWidth(330);
    auto *userBox = new QGridLayout(Panel5);
    lblUserName = new QLabel(QStringLiteral("Пользователь:"), Panel5);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    userBox->addWidget(lblUserName, 0, 0);
    lbUserName = new QLabel(Panel5);
    lbUserName->setObjectName(QStringLiteral("lbUserName"));
    userBox->addWidget(lbUserName, 0, 1);
    lbPostNameLabel = new QLabel(QStringLiteral("Роль:"), Panel5);
    lbPostNameLabel->setObjectName(QStringLiteral("lbPostNameLabel"));
    userBox->addWidget(lbPostNameLabel, 1, 0);
    lbPostName = new QLineEdit(Panel5);
    lbPostName->setObjectName(QStringLiteral("lbPostName"));
    userBox->addWidget(lbPostName, 1, 1);
    lbUserpostLabel = new QLabel(QStringLiteral("Должность:"), Panel5);
    lbUserpostLabel->setObjectName(QStringLiteral("lbUserpostLabel"));
    userBox->addWidget(lbUserpostLabel, 2, 0);
    lbUserpost = new QLineEdit(Panel5);
    lbUserpost->setObjectName(QStringLiteral("lbUserpost"));
    userBox->addWidget(lbUserpost, 2, 1);
    for (QLineEdit *e : {lbPostName, lbUserpost}) {
        e->setReadOnly(true);
        e->setFrame(false);
    }
    lAnnouncementInfo = new QLabel(Panel5);
    lAnnouncementInfo->setObjectName(QStringLiteral("lAnnouncementInfo"));
    lAnnouncementInfo->setCursor(Qt::PointingHandCursor);
    lAnnouncementInfo->hide();
    userBox->addWidget(lAnnouncementInfo, 3, 0, 1, 2);
    lblMessagesInfo = new QLabel(Panel5);
    lblMessagesInfo->setObjectName(QStringLiteral("lblMessagesInfo"));
    lblMessagesInfo->setCursor(Qt::PointingHandCursor);
    lblMessagesInfo->hide();
    userBox->addWidget(lblMessagesInfo, 4, 0, 1, 2);
    header->addWidget(Panel5);
    root->addWidget(Panel2);

    // Work panel: tool bar, large buttons, QR picture, contacts. The buttons
    // are placed by ArrangeButtons.
    Panel3 = new QWidget(ClientArea());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    root->addWidget(Panel3, 1);
    ToolBar1 = new QToolBar(Panel3);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->setGeometry(0, 0, 1000, 30);

    pMenu1 = new QMenu(this);
    pMenu1->setObjectName(QStringLiteral("pMenu1"));
    pMenu2 = new QMenu(this);
    pMenu2->setObjectName(QStringLiteral("pMenu2"));
    pMenu3 = new QMenu(this);
    pMenu3->setObjectName(QStringLiteral("pMenu3"));
    pMenu4 = new QMenu(this);
    pMenu4->setObjectName(QStringLiteral("pMenu4"));
    pMenu5 = new QMenu(this);
    pMenu5->setObjectName(QStringLiteral("pMenu5"));
    pMenu6 = new QMenu(this);
    pMenu6->setObjectName(QStringLiteral("pMenu6"));
    pMenu7 = new QMenu(this);
    pMenu7->setObjectName(QStringLiteral("pMenu7"));

    // With a menu the button opens it at once on a press. Without one it is a plain button, and
    // its click must be connected separately, as is done for ReportButton.
    auto toolButton = [this](const QString &name, const QString &caption, QMenu *menu) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setText(caption);
        if (menu) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::InstantPopup);
        }
        ToolBar1->addWidget(b);
        return b;
    };
    // The object names are keys: the hot keys, the menu rights and IsCommandEnabled find the
    // buttons through them.
    PodrMainButton = toolButton(QStringLiteral("PodrMainButton"), QStringLiteral("Повседневная деятельность"), pMenu1);
    dxBarSubItem2 = toolButton(QStringLiteral("dxBarSubItem2"), QStringLiteral("Образовательная деятельность"), pMenu2);
    PublishMainButton = toolButton(QStringLiteral("PublishMainButton"), QStringLiteral("Методическая деятельность"), pMenu3);
    ScienceButton = toolButton(QStringLiteral("ScienceButton"), QStringLiteral("Научная деятельность"), pMenu4);
    ReportButton = toolButton(QStringLiteral("ReportButton"), QStringLiteral("Отчётность"), nullptr);
    MenuSettingButton = toolButton(QStringLiteral("MenuSettingButton"), QStringLiteral("Администрирование"), pMenu5);
    HelpMenuButton = toolButton(QStringLiteral("HelpMenuButton"), QStringLiteral("Справка"), pMenu6);
    ToolBar1->addSeparator();
    iFind = new QLabel(ToolBar1);
    iFind->setObjectName(QStringLiteral("iFind"));
    iFind->setFixedSize(16, 16);
    ToolBar1->addWidget(iFind);
    eFind = new QLineEdit(ToolBar1);
    eFind->setObjectName(QStringLiteral("eFind"));
    // The hint is real text in the edit, not Qt's placeholder, so it has to be cleared before the
    // user types and put back by CloseMenuSearch.
    eFind->setText(QStringLiteral("Поиск"));
    {
        QPalette p = eFind->palette();
        p.setColor(QPalette::Text, Grey);
        eFind->setPalette(p);
    }
    ToolBar1->addWidget(eFind);

    // These buttons are direct children of Panel3 without a layout. The loops here and in
    // FormCreate find them as such, so another QPushButton placed directly on Panel3 would also be
    // bound to a command and get the bold navy font.
    auto bigButton = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, Panel3);
        b->setObjectName(name);
        b->setFixedSize(150, 90);
        // Enter belongs to the search, not to a default button of the window.
        b->setAutoDefault(false);
        return b;
    };
    btnSchedule = bigButton(QStringLiteral("btnSchedule"), QStringLiteral("Общее расписание"));
    btnJournal = bigButton(QStringLiteral("btnJournal"), QStringLiteral("Журнал занятий"));
    btnStudents = bigButton(QStringLiteral("btnStudents"), QStringLiteral("Переменный состав"));
    btnReports = bigButton(QStringLiteral("btnReports"), QStringLiteral("Отчеты"));
    btnPersonalSchedule = bigButton(QStringLiteral("btnPersonalSchedule"), QStringLiteral("Личное расписание"));
    btnUMK = bigButton(QStringLiteral("btnUMK"), QStringLiteral("ЭУМК"));
    btnPrivateAccount = bigButton(QStringLiteral("btnPrivateAccount"), QStringLiteral("Личный кабинет"));
    btnLibrary = bigButton(QStringLiteral("btnLibrary"), QStringLiteral("Библиотека"));
    QRImage = new QLabel(Panel3);
    QRImage->setObjectName(QStringLiteral("QRImage"));
    QRImage->setFixedSize(90, 90);

    ContactPanel = new QWidget(Panel3);
    ContactPanel->setObjectName(QStringLiteral("ContactPanel"));
    auto *contacts = new QVBoxLayout(ContactPanel);
    contacts->setContentsMargins(2, 2, 2, 2);
    contacts->setSpacing(0);
    auto *phone = new QLabel(QStringLiteral("Техническая поддержка: +7 (495) 000-00-00"), ContactPanel);
    phone->setAlignment(Qt::AlignCenter);
    contacts->addWidget(phone);
    auto *site = new QLabel(QStringLiteral("https://lumera.example.org"), ContactPanel);
    site->setAlignment(Qt::AlignCenter);
    contacts->addWidget(site);
    lblVersion = new QLabel(QStringLiteral("Версия"), ContactPanel);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    contacts->addWidget(lblVersion);
    lblversionDate = new QLabel(QStringLiteral("от"), ContactPanel);
    lblversionDate->setObjectName(QStringLiteral("lblversionDate"));
    contacts->addWidget(lblversionDate);
    pnlPrintQR = new QWidget(ContactPanel);
    pnlPrintQR->setObjectName(QStringLiteral("pnlPrintQR"));
    auto *qr = new QHBoxLayout(pnlPrintQR);
    qr->setContentsMargins(0, 0, 0, 0);
    qr->addWidget(new QLabel(QStringLiteral("Группа поддержки в мессенджере"), pnlPrintQR));
    imgPrintQR = new QLabel(pnlPrintQR);
    imgPrintQR->setObjectName(QStringLiteral("imgPrintQR"));
    imgPrintQR->setFixedSize(16, 16);
    imgPrintQR->setToolTip(QStringLiteral("Печать QR-кода"));
    imgPrintQR->setCursor(Qt::PointingHandCursor);
    qr->addWidget(imgPrintQR);
    contacts->addWidget(pnlPrintQR);
    // As wide and high as its lines need, and the work panel wide enough
    // for the second row to end inside it.
    ContactPanel->setFixedSize(qMax(300, contacts->sizeHint().width()), qMax(90, contacts->sizeHint().height()));
    {
        const int W = btnSchedule->width();
        const int rowTo = 4 * W + 32;
        // Turns the formula for the left edge in ArrangeButtons round. With W = 150, rowTo is 632;
        // with a contact panel 300 wide and a picture 90 wide the minimum is 2 * 932 - 722 = 1142.
        // The rows then start at (1142 - 722) / 2 = 210, and the second ends at 210 + 632 + 300 =
        // 1142, exactly at the edge.
        Panel3->setMinimumWidth(2 * (rowTo + ContactPanel->width()) - (rowTo + QRImage->width()));
    }

    tmrAnnouncement = new QTimer(this);
    tmrAnnouncement->setObjectName(QStringLiteral("tmrAnnouncement"));
    // Milliseconds: announcements are counted every five minutes, messages every ten seconds. The
    // timers are only set up here; BringOwnersToFront starts them.
    tmrAnnouncement->setInterval(300000);
    tmrMessages = new QTimer(this);
    tmrMessages->setObjectName(QStringLiteral("tmrMessages"));
    tmrMessages->setInterval(10000);

    buildMenus();
    buildHotKeys();
    bindCommands();

    // The action list's update: its actions follow their targets while the
    // window runs.
    m_hotKeysUpdate = new QTimer(this);
    m_hotKeysUpdate->setInterval(250);
    connect(m_hotKeysUpdate, &QTimer::timeout, this,
            [this] { Guard(QStringLiteral("HotKeysActionListUpdate"), [this] { UpdateHotKeys(); }); });

    connect(tmrAnnouncement, &QTimer::timeout, this, [this] { Guard(QStringLiteral("tmrAnnouncementTimer"), [this] { tmrAnnouncementTimer(); }); });
    connect(tmrMessages, &QTimer::timeout, this, [this] { Guard(QStringLiteral("tmrMessagesTimer"), [this] { tmrMessagesTimer(); }); });
    connect(eFind, &QLineEdit::textEdited, this, [this] { Guard(QStringLiteral("eFindChange"), [this] { eFindChange(); }); });
    connect(ReportButton, &QToolButton::clicked, this, [this] { RunCommand(QStringLiteral("ReportButton")); });
    // The name is copied into the lambda and is also the command's key, so a button without a
    // registered command has nothing to run.
    for (QPushButton *b : Panel3->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = b->objectName();
        connect(b, &QPushButton::clicked, this, [this, name] { RunCommand(name); });
    }
    // The events of the labels, the search edit and the panels reach
    // eventFilter through the application's filter that FormCreate installs.
}

// The action gets the plain name and the QMenu the name with "Menu" added, so a lookup of the
// submenu by name gives the action, on which rights can be set.
QMenu *TApplicationMainForm::addMenu(QMenu *Parent, const QString &Name, const QString &Caption)
{
    auto *m = new QMenu(Caption, Parent);
    m->setObjectName(Name + QStringLiteral("Menu"));
    QAction *a = Parent->addMenu(m);
    a->setObjectName(Name);
    m_items.insert(Name, a);
    return m;
}

// The click passes the name, not the action, to RunCommand. A second item with the same name would
// replace the first in m_items, and rights and lookups would then reach only the later one.
QAction *TApplicationMainForm::addItem(QMenu *Menu, const QString &Name, const QString &Caption, int Tag)
{
    QAction *a = Menu->addAction(Caption);
    a->setObjectName(Name);
    a->setProperty("Tag", Tag);
    m_items.insert(Name, a);
    connect(a, &QAction::triggered, this, [this, Name] { RunCommand(Name); });
    return a;
}

QAction *TApplicationMainForm::MenuItem(const QString &Name) const
{
    return m_items.value(Name);
}

// Walks the menus depth first, a submenu's own name before those of its items, whether they are
// visible or not. Separators are left out because they run nothing.
QStringList TApplicationMainForm::MenuItemNames() const
{
    QStringList out;
    std::function<void(QMenu *)> walk = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                continue;
            out.append(a->objectName());
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QMenu *m : {pMenu1, pMenu2, pMenu3, pMenu4, pMenu5, pMenu6, pMenu7})
        walk(m);
    return out;
}

// Qt can report a hidden action as disabled, so the wanted state is kept apart in the property
// xpEnabled. A rule that reads "item E" of a hidden item thus gets what was set, not a side effect
// of hiding.
bool TApplicationMainForm::ItemEnabled(const QAction *Item)
{
    const QVariant own = Item->property("xpEnabled");
    if (own.isValid())
        return own.toBool();
    // Hidden without a rule on Enabled: as the resource made it.
    return Item->isEnabled() || !Item->isVisible();
}

// Both writes are needed: the property is what ItemEnabled reads, the action's own flag is what Qt
// obeys.
void TApplicationMainForm::SetItemEnabled(QAction *Item, bool Enabled)
{
    Item->setProperty("xpEnabled", Enabled);
    Item->setEnabled(Enabled);
}

// Menu items are tried before widgets, so an item wins over a widget of the same name. An unknown
// name gives nullptr.
QObject *TApplicationMainForm::FindComponent(const QString &Name) const
{
    if (QAction *a = m_items.value(Name))
        return a;
    // findChild takes a null name as no filter and would return some unrelated widget.
    if (Name.isEmpty())
        return nullptr;
    return findChild<QWidget *>(Name);
}

// --- handlers of the window

void TApplicationMainForm::FormCreate()
{
    TxpForm::FormCreate();
    TxpApp &app = xpApp();
    lblVersion->setText(QStringLiteral("Версия ") + app.AppVersion);
    lblversionDate->setText(QStringLiteral("от ") + xp::dateToStr(app.VersionDate));
    for (QPushButton *b : Panel3->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Navy);
        b->setPalette(p);
    }
    for (QLabel *l : {lblUserName, lbPostNameLabel, lbUserpostLabel}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    for (QLabel *l : {lblMessagesInfo, lAnnouncementInfo}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        l->setPalette(p);
    }
    // The first in the chain: filters installed last run first. It is the
    // window's only filter, so every event is seen once.
    qApp->installEventFilter(this);
    // Lets FormDestroy take the filter off only when it was installed, and only once.
    m_userInputHandler = true;
}

// The rights come before UpdateHotKeys, which reads the items' state. Both counters are asked at
// once, so that the notices do not wait for the first interval.
void TApplicationMainForm::FormShow()
{
    TxpForm::FormShow();
    ShowUserInfo();
    ApplyMenuAccess(nullptr);
    UpdateHotKeys();
    m_hotKeysUpdate->start();
    tmrAnnouncementTimer();
    tmrMessagesTimer();
    m_controlPlanManager = stringFromSql(xp::mainsql::ControlPlanManager) == QLatin1String("1");
    // Done after ApplyMenuAccess, so the option has the last word on whether this item is visible.
    if (QAction *a = MenuItem(QStringLiteral("StudyCtrlGraphManager")))
        a->setVisible(m_controlPlanManager);
}

// Starts the polling; a timer that is already running begins its interval anew.
void TApplicationMainForm::BringOwnersToFront()
{
    tmrAnnouncement->start();
    tmrMessages->start();
}

void TApplicationMainForm::ShowUserInfo()
{
    TxpUserInfo &u = user();
    TxpApp &app = xpApp();
    // Up to 34 characters the name is shown in full; from 35 on the database supplies the form to
    // show, and the tool tip keeps the whole name.
    if (u.FullName.size() <= 34)
        lbUserName->setText(u.FullName);
    else
        lbUserName->setText(stringFromSql(xp::format(xp::mainsql::MidFio, {u.Mid})));
    {
        QFont f = lbUserName->font();
        f.setBold(true);
        f.setUnderline(true);
        lbUserName->setFont(f);
        QPalette p = lbUserName->palette();
        p.setColor(QPalette::WindowText, Navy);
        lbUserName->setPalette(p);
        lbUserName->setCursor(Qt::PointingHandCursor);
        lbUserName->setToolTip(QStringLiteral("Открыть личное дело: ") + u.FullName);
    }
    lbPostName->setText(ShortenAtComma(u.Roles));
    lbPostName->setToolTip(u.Roles);
    const QString position = stringFromSql(xp::format(xp::mainsql::MainPosition, {u.Mid}));
    lbUserpost->setText(ShortenAtComma(position));
    lbUserpost->setToolTip(position);
    for (QLineEdit *e : {lbPostName, lbUserpost}) {
        // Shows the beginning of a long text instead of its end. Without focus the tab key passes
        // over these two fields.
        e->setCursorPosition(0);
        e->setFocusPolicy(Qt::NoFocus);
    }
    GOU_Label->setText(app.GOUName);
    // Must follow setText, as the size is measured on the label's present text.
    fitInstitutionFont();
    LogoImage->setPixmap(QPixmap::fromImage(app.GOULogo));
    Dep_logo->setPixmap(QPixmap::fromImage(app.DepLogo));
    Dep_Label->setText(app.DepName);
}

void TApplicationMainForm::fitInstitutionFont()
{
    // The largest size at which the wrapped text fits the label, held in 14..17.
    QFont f = GOU_Label->font();
    // The lower bounds of 200 by 40 keep the measuring meaningful while the label has not been
    // laid out yet.
    const QRect box(0, 0, qMax(GOU_Label->width(), 200), qMax(GOU_Label->height(), 40));
    int size = 40;
    // Goes down from 40 to the first size that fits. A text that fits at 30 is shown at 17, one
    // that fits only at 9 is shown at 14.
    for (; size > 1; --size) {
        f.setPointSize(size);
        const QRect need = QFontMetrics(f).boundingRect(box, Qt::TextWordWrap | Qt::AlignCenter, GOU_Label->text());
        if (need.width() <= box.width() && need.height() <= box.height())
            break;
    }
    f.setPointSize(qBound(14, size, 17));
    GOU_Label->setFont(f);
}

void TApplicationMainForm::FormResize()
{
    ArrangeButtons();
}

// Puts the two rows of five on a common grid, centred by the width of the first row. With a panel
// 1142 wide, B is 210 and the columns start at 210, 368, 526, 684 and 842; with a tool bar 30 high
// the rows start at 78 and 176.
void TApplicationMainForm::ArrangeButtons()
{
    const int W = btnSchedule->width();
    // Integer division toward zero, as the layout has always computed it.
    const int B = (Panel3->width() - 4 * W - 32 - QRImage->width()) / 2;
    const int top1 = ToolBar1->height() + 48;
    const int top2 = top1 + btnSchedule->height() + 8;
    const QList<QWidget *> row1{btnSchedule, btnJournal, btnStudents, btnReports, QRImage};
    const QList<QWidget *> row2{btnPersonalSchedule, btnUMK, btnPrivateAccount, btnLibrary, ContactPanel};
    for (int i = 0; i < 5; ++i) {
        row1[i]->move(B + i * (W + 8), top1);
        row2[i]->move(B + i * (W + 8), top2);
    }
}

void TApplicationMainForm::resizeEvent(QResizeEvent *e)
{
    TxpForm::resizeEvent(e);
    Guard(QStringLiteral("FormResize"), [this] { FormResize(); });
}

// The other windows are closed first, while this one is still there; the base class then handles
// the event.
void TApplicationMainForm::closeEvent(QCloseEvent *e)
{
    Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
    TxpForm::closeEvent(e);
}

void TApplicationMainForm::FormClose()
{
    // Works on the list as it was at the start and goes through it backwards. Hidden windows and
    // popup menus are passed over.
    const QWidgetList forms = QApplication::topLevelWidgets();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        QWidget *w = *it;
        if (w != this && w->isVisible() && !qobject_cast<QMenu *>(w))
            w->close();
    }
}

void TApplicationMainForm::FormDestroy()
{
    if (m_services && m_services->RangeLockReleaseAll)
        m_services->RangeLockReleaseAll();
    // With the pointer cleared, a second call does not release the locks again.
    m_services = nullptr;
    if (m_userInputHandler) {
        qApp->removeEventFilter(this);
        m_userInputHandler = false;
    }
    m_searchIndex.reset();
    // The typed password was kept for the portal login only.
    if (TxpUserInfo *u = xpApp().GetUserInfo()) {
        // The characters are overwritten first, since clear alone only lets the buffer go.
        u->TypedPassword.fill(u'\0');
        u->TypedPassword.clear();
    }
}

void TApplicationMainForm::changeEvent(QEvent *e)
{
    TxpForm::changeEvent(e);
    // Switches the hot keys as soon as the window gains or loses activation, without waiting up to
    // 250 ms for the timer.
    if (e->type() == QEvent::ActivationChange)
        Guard(QStringLiteral("HotKeysActionListUpdate"), [this] { UpdateHotKeys(); });
}

// --- counters

int TApplicationMainForm::CountUnreadAnnouncements()
{
    return intFromSql(xp::format(xp::mainsql::CountUnreadAnnouncements, {user().Mid}));
}

int TApplicationMainForm::CountUnreadMessages()
{
    return intFromSql(xp::format(xp::mainsql::CountUnreadMessages, {user().Mid}));
}

void TApplicationMainForm::tmrAnnouncementTimer()
{
    // While polling is held the query is skipped and the label stays as it was.
    if (dm().PollingHeld())
        return;
    const int n = CountUnreadAnnouncements();
    if (n < 1) {
        lAnnouncementInfo->hide();
        return;
    }
    lAnnouncementInfo->setText(xp::format(QStringLiteral("Непрочитанных объявлений: %d"), {n}));
    lAnnouncementInfo->show();
}

void TApplicationMainForm::tmrMessagesTimer()
{
    if (dm().PollingHeld())
        return;
    const int n = CountUnreadMessages();
    if (n < 1) {
        lblMessagesInfo->hide();
        return;
    }
    lblMessagesInfo->setText(xp::format(QStringLiteral("Непрочитанных сообщений: %d"), {n}));
    lblMessagesInfo->show();
}

// Hiding first matters when polling is held: tmrAnnouncementTimer then returns early, and the old
// count would otherwise stay on the screen.
void TApplicationMainForm::RecountAnnouncements()
{
    lAnnouncementInfo->hide();
    tmrAnnouncementTimer();
}

void TApplicationMainForm::lAnnouncementInfoClick()
{
    QString ids;
    // Zero stands for no date; MinDate is then left out of the arguments.
    TDateTime minDate = 0;
    int count = 0;
    {
        // The inner block destroys the query before a form is opened. The form is waited for, and
        // the data set would otherwise stay open all that time.
        std::unique_ptr<TqdmQuery> q
            = dm().CreateDataSetFromSQL(xp::format(xp::mainsql::UnreadAnnouncementList, {user().Mid}));
        if (!q->IsEmpty()) {
            ids = q->FieldByName(u"ids")->AsString();
            TField *d = q->FieldByName(u"min_date");
            if (!d->IsNull())
                minDate = xp::dateTimeToDays(d->AsDateTime());
            count = q->FieldByName(u"cnt")->AsInteger();
        }
    }
    // The announcements may have been read since the label was last updated; the click then falls
    // back to OpenAnnouncements.
    if (count <= 0) {
        OpenAnnouncements(false);
        return;
    }
    QVariantMap args{{QStringLiteral("Unread"), true}, {QStringLiteral("NoDateCheck"), true},
                     {QStringLiteral("Ids"), ids}};
    if (minDate > 0)
        args.insert(QStringLiteral("MinDate"), minDate);
    dm().CheckConnected();
    openForm(QStringLiteral("TxpAnnouncementForm"), QStringLiteral("W"), args, false, true);
}

void TApplicationMainForm::lbUserNameClick()
{
    // The query ends with "mid = ", and the number completes it. Key 0 covers both a missing row
    // and an empty key, and no form is opened for it.
    const int key = intFromSql(xp::mainsql::OwnPersonalFile + QString::number(user().Mid));
    if (key == 0) {
        showWarning(QStringLiteral("Личное дело не найдено."));
        return;
    }
    const QString cls = user().NoRole ? QStringLiteral("TxpKadryEditForm") : QStringLiteral("TxpKadry2EditForm");
    openForm(cls, QStringLiteral("M"), {{QStringLiteral("KeyValue"), key}, {QStringLiteral("SelfView"), true}},
             false, false);
}

// --- hot keys

void TApplicationMainForm::buildHotKeys()
{
    struct THotKey
    {
        const char *name;
        QKeySequence key;
        const char *target;
        const char *russian;
    };
    // The target's name is stored as the action's text, from which UpdateHotKeys and the handler
    // read it back. Each target must therefore be a component's object name, and one that runs a
    // command also needs an entry in m_commands. An entry without a target is the search.
    const THotKey keys[] = {
        {"MenuOne", QKeySequence(Qt::CTRL | Qt::Key_1), "PodrMainButton", nullptr},
        {"MenuTwo", QKeySequence(Qt::CTRL | Qt::Key_2), "dxBarSubItem2", nullptr},
        {"MenuThree", QKeySequence(Qt::CTRL | Qt::Key_3), "PublishMainButton", nullptr},
        {"MenuFour", QKeySequence(Qt::CTRL | Qt::Key_4), "ScienceButton", nullptr},
        {"MenuFive", QKeySequence(Qt::CTRL | Qt::Key_5), "btnReports", nullptr},
        {"MenuSix", QKeySequence(Qt::CTRL | Qt::Key_6), "MenuSettingButton", nullptr},
        {"MenuSeven", QKeySequence(Qt::CTRL | Qt::Key_7), "HelpMenuButton", nullptr},
        {"ActionBtnSchedule", QKeySequence(Qt::CTRL | Qt::Key_H), "btnSchedule", "Р"},
        {"ActionBtnJournal", QKeySequence(Qt::CTRL | Qt::Key_Semicolon), "btnJournal", "Ж"},
        {"ActionBtnStudents", QKeySequence(Qt::CTRL | Qt::Key_K), "btnStudents", "Л"},
        {"ActionBtnReports", QKeySequence(Qt::CTRL | Qt::Key_J), "btnReports", "О"},
        {"ActionBtnPersonalSchedule", QKeySequence(Qt::CTRL | Qt::Key_G), "btnPersonalSchedule", "П"},
        {"ActionBtnUMK", QKeySequence(Qt::CTRL | Qt::Key_Apostrophe), "btnUMK", "Э"},
        {"ActionBtnPrivateAccount", QKeySequence(Qt::CTRL | Qt::Key_R), "btnPrivateAccount", "К"},
        {"ActionBtnLibrary", QKeySequence(Qt::CTRL | Qt::Key_Comma), "btnLibrary", "Б"},
        {"actFind", QKeySequence(Qt::CTRL | Qt::Key_F), nullptr, nullptr},
    };
    for (const THotKey &k : keys) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(k.name));
        a->setText(k.target ? QLatin1String(k.target) : QString());
        QList<QKeySequence> shortcuts{k.key};
        // The same keys on the Russian layout.
        if (k.russian)
            shortcuts.append(QKeySequence(QStringLiteral("Ctrl+") + QString::fromUtf8(k.russian)));
        a->setShortcuts(shortcuts);
        a->setShortcutContext(Qt::WindowShortcut);
        // Only the search starts enabled; the others wait for UpdateHotKeys to find their targets
        // enabled.
        a->setEnabled(!k.target ? true : false);
        // A shortcut works only once its action belongs to a widget, here the window.
        addAction(a);
        HotKeysActionList.append(a);
        const QString name = a->objectName();
        // The Menu entries drop down a tool button's menu. MenuFive is the exception: its target
        // is the large button btnReports, which has no menu, so its command is run like that of
        // the ActionBtn entries.
        connect(a, &QAction::triggered, this, [this, a, name] {
            Guard(name + QStringLiteral(".Execute"), [this, a, name] {
                if (name == QLatin1String("actFind"))
                    actFindExecute();
                else if (name.startsWith(QLatin1String("Menu")) && name != QLatin1String("MenuFive"))
                    MenuActionExecute(a);
                else if (name == QLatin1String("ActionBtnPersonalSchedule"))
                    m_commands.value(QStringLiteral("btnPersonalSchedule"))();
                else
                    m_commands.value(a->text())();
            });
        });
    }
}

// A hot key works only while this window is active and its target is enabled, so a key cannot run
// what the rights have switched off.
void TApplicationMainForm::UpdateHotKeys()
{
    const bool active = isActiveWindow();
    for (QAction *a : HotKeysActionList) {
        if (a->objectName() == QLatin1String("actFind"))
            a->setEnabled(active);
        else
            a->setEnabled(IsCommandEnabled(a->text()) && active);
    }
}

// Menu items are asked through ItemEnabled, so a hidden one reports its stored state. An unknown
// name or another kind of widget counts as disabled.
bool TApplicationMainForm::IsCommandEnabled(const QString &Name) const
{
    QObject *c = FindComponent(Name);
    if (auto *a = qobject_cast<QAction *>(c))
        return ItemEnabled(a);
    if (auto *b = qobject_cast<QPushButton *>(c))
        return b->isEnabled();
    if (auto *t = qobject_cast<QToolButton *>(c))
        return t->isEnabled();
    return false;
}

void TApplicationMainForm::MenuActionExecute(QAction *Action)
{
    auto *button = qobject_cast<QToolButton *>(FindComponent(Action->text()));
    if (!button || !button->menu())
        return;
    // The point adds up the window's position, the button's place in the tool bar and the header.
    // With the window at (100, 50), a button at x 200 and 24 high, and a header of 120, the menu
    // opens at (300, 219). popup returns at once and does not wait for a choice.
    const QPoint at(x() + button->x(), y() + Panel2->height() + button->height() + 25);
    button->menu()->popup(at);
}

void TApplicationMainForm::actFindExecute()
{
    // The focus event this causes goes through eventFilter to eFindEnter, which opens the list.
    if (eFind->isEnabled() && eFind->isVisible())
        eFind->setFocus(Qt::ShortcutFocusReason);
}

// --- menu search

void TApplicationMainForm::BuildMenuIndex()
{
    m_excluded.clear();
    // If there is no such item the entry is a null pointer, which equals no action and excludes
    // nothing.
    m_excluded.emplace_back(MenuItem(QStringLiteral("ExitMenuButton")));
    std::function<void(QMenu *)> walk = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                continue;
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            bool excluded = false;
            for (const QPointer<QAction> &e : m_excluded)
                excluded = excluded || e == a;
            // The accelerator marks are removed so that typed text matches a caption with a mark
            // inside a word. The weak pointer turns null if the action is deleted.
            if (!excluded)
                m_searchIndex->emplace_back(stripAccelerators(a->text()), a);
        }
    };
    // pMenu6 is not walked, so the items under HelpMenuButton are not offered.
    for (QMenu *m : {pMenu1, pMenu2, pMenu3, pMenu4, pMenu5, pMenu7})
        walk(m);
}

QStringList TApplicationMainForm::SearchIndexCaptions() const
{
    QStringList out;
    if (m_searchIndex)
        for (const auto &e : *m_searchIndex)
            out.append(e.first);
    return out;
}

void TApplicationMainForm::eFindChange()
{
    // The index is built once for each opening of the search and dropped on closing, so changed
    // rights take effect the next time it opens.
    if (!m_searchIndex) {
        m_searchIndex = std::make_unique<std::vector<std::pair<QString, QPointer<QAction>>>>();
        BuildMenuIndex();
    }
    if (!m_searchList)
        openSearchList();
    filterSearchList();
}

// The list is a child of Panel3 outside any layout, so it floats over the buttons and needs raise
// to lie on top. Width and position set here are provisional; filterSearchList fits them.
void TApplicationMainForm::openSearchList()
{
    m_searchList = new QListWidget(Panel3);
    m_searchList->setObjectName(QStringLiteral("MenuBox"));
    m_searchList->resize(150, int(0.75 * Panel3->height()));
    m_searchList->move(Panel3->width() - m_searchList->width() - 8, ToolBar1->height() + 4);
    connect(m_searchList, &QListWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("MenuBoxDblClick"), [this] { MenuBoxDblClick(); }); });
    m_searchList->raise();
    QCoreApplication::processEvents();
}

void TApplicationMainForm::filterSearchList()
{
    // eFindChange comes here straight after openSearchList, whose processEvents may have run a
    // queued close; list and index are then both gone.
    if (!m_searchList)
        return;
    // Matches anywhere in the caption and ignores case; an empty pattern lets every entry through.
    const QString pattern = eFind->text().trimmed().toLower();
    m_searchList->clear();
    const QFontMetrics fm(m_searchList->font());
    int wanted = 0;
    for (const auto &e : *m_searchIndex) {
        if (!pattern.isEmpty() && !e.first.toLower().contains(pattern))
            continue;
        auto *item = new QListWidgetItem(e.first, m_searchList);
        // runSearchHit reads the action back from this role. The line for an empty result carries
        // no action, so choosing it does nothing.
        item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(e.second.data()));
        wanted = qMax(wanted, fm.horizontalAdvance(e.first) + 8);
    }
    QPalette p = m_searchList->palette();
    if (m_searchList->count() == 0) {
        const QString none = QStringLiteral("Ничего не найдено");
        m_searchList->addItem(none);
        wanted = fm.horizontalAdvance(none) + 8;
        p.setColor(QPalette::Text, Grey);
    } else {
        p.setColor(QPalette::Text, Qt::black);
    }
    m_searchList->setPalette(p);
    const QPoint editLeft = eFind->mapTo(Panel3, QPoint(0, 0));
    int left = editLeft.x();
    int width = eFind->width();
    // The list normally lies under the edit with the same width. If a caption needs more, it is
    // widened and set 8 pixels from the right edge: a panel of 1100 and a wanted width of 400 give
    // a left edge of 692.
    if (width < wanted) {
        left = Panel3->width() - wanted - 8;
        width = wanted;
    }
    m_searchList->setGeometry(left, m_searchList->y(), width, m_searchList->height());
    m_searchList->show();
    // With nothing typed no line is current, so Enter runs nothing until the arrows pick one.
    if (pattern.isEmpty())
        m_searchList->setCurrentRow(-1);
}

void TApplicationMainForm::eFindEnter()
{
    // An open list means that the search is in progress; the typed text must survive when focus
    // comes back from the list.
    if (m_searchList)
        return;
    eFind->clear();
    m_placeholder = false;
    QPalette p = eFind->palette();
    p.setColor(QPalette::Text, Qt::black);
    eFind->setPalette(p);
    // clear does not emit textEdited, so the list has to be opened by a direct call.
    eFindChange();
}

// Covers a click into an edit that already has the focus: no focus event comes then, yet the list
// may have been closed before.
void TApplicationMainForm::eFindMouseUp()
{
    eFindEnter();
}

void TApplicationMainForm::eFindExit()
{
    // Focus that moves into the list is still part of the search; MenuBoxEnter sends it back to
    // the edit.
    if (m_searchList && QApplication::focusWidget() == m_searchList)
        return;
    QMetaObject::invokeMethod(this, [this] { CloseMenuSearch(); }, Qt::QueuedConnection);
}

void TApplicationMainForm::runSearchHit()
{
    if (!m_searchList)
        return;
    QListWidgetItem *line = m_searchList->currentItem();
    // Enter can arrive with no line picked, and nothing is run in that case.
    if (!line || !m_searchList->currentIndex().isValid() || m_searchList->selectedItems().isEmpty())
        return;
    QPointer<QAction> item = qobject_cast<QAction *>(line->data(Qt::UserRole).value<QObject *>());
    if (!item || !item->isEnabled())
        return;
    // Queued because CloseMenuSearch deletes the list whose double click or key press may still be
    // in progress. The search closes before the command starts, and the weak pointer is tested
    // again, since the action could go in between.
    QMetaObject::invokeMethod(
        this,
        [this, item] {
            CloseMenuSearch();
            if (item)
                item->trigger();
        },
        Qt::QueuedConnection);
}

// Serves both the edit and the list; true tells eventFilter to swallow the key. The first key
// after the hint clears it, so the typed letter does not end up behind the hint.
bool TApplicationMainForm::eFindKeyDown(QObject *, int Key, Qt::KeyboardModifiers Shift)
{
    if (m_placeholder) {
        m_placeholder = false;
        eFind->clear();
        QPalette p = eFind->palette();
        p.setColor(QPalette::Text, Qt::black);
        eFind->setPalette(p);
    }
    switch (Key) {
    // Handled here so that the tab key leaves the search for the first large button and not for
    // the next widget in Qt's order.
    case Qt::Key_Tab:
        QMetaObject::invokeMethod(this, [this] { CloseMenuSearch(); }, Qt::QueuedConnection);
        btnSchedule->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runSearchHit();
        return true;
    case Qt::Key_Escape:
        QMetaObject::invokeMethod(this, [this] { CloseMenuSearch(); }, Qt::QueuedConnection);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_searchList && m_searchList->count() > 0) {
            // With no current line the row is -1, so Down gives 0 and Up gives max(0, -2) = 0;
            // both begin at the first line. At the ends the row stays where it is.
            int row = m_searchList->currentRow();
            if (Key == Qt::Key_Up)
                row = qMax(0, row - 1);
            else
                row = qMin(m_searchList->count() - 1, row + 1);
            m_searchList->setCurrentRow(row);
        }
        return true;
    case Qt::Key_F:
        // Ctrl+F in the edit opens a closed list and is swallowed; a plain F returns false and is
        // typed as a letter.
        if (Shift & Qt::ControlModifier) {
            if (!m_searchList)
                eFindChange();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Sends the focus back to the edit so that typing goes on after a click in the list. It is queued
// because the list is still handling its own focus event; the cursor goes behind the typed text.
void TApplicationMainForm::MenuBoxEnter()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (eFind->isEnabled() && eFind->isVisible()) {
                eFind->setFocus();
                eFind->setCursorPosition(eFind->text().size());
            }
        },
        Qt::QueuedConnection);
}

void TApplicationMainForm::MenuBoxDblClick()
{
    runSearchHit();
}

void TApplicationMainForm::closeSearchNow()
{
    if (m_searchList) {
        QListWidget *list = m_searchList;
        // The member is cleared before the delete, because deleting a widget can raise focus
        // events that reach eventFilter, which tests m_searchList.
        m_searchList = nullptr;
        delete list;
    }
    // List and index go together, so the next search starts from the current menus.
    m_searchIndex.reset();
}

void TApplicationMainForm::CloseMenuSearch()
{
    // setText does not emit textEdited, so the hint is not taken for a search pattern.
    eFind->setText(QStringLiteral("Поиск"));
    QPalette p = eFind->palette();
    p.setColor(QPalette::Text, Grey);
    eFind->setPalette(p);
    m_placeholder = true;
    closeSearchNow();
    m_excluded.clear();
    QCoreApplication::processEvents();
}

// An open list is closed rather than moved, as its place was computed for the old width.
void TApplicationMainForm::Panel3Resize()
{
    if (m_searchList)
        QMetaObject::invokeMethod(this, [this] { CloseMenuSearch(); }, Qt::QueuedConnection);
}

// Gives the edit the rest of the bar but at least 60 pixels. With a bar of 1100 and the picture
// ending at 716, left is 720 and the width 372.
void TApplicationMainForm::ToolBar1Resize()
{
    const int left = iFind->x() + iFind->width() + 4;
    eFind->setFixedWidth(qMax(60, ToolBar1->width() - left - 8));
}

// Installed on the application, so it sees the events of every object in its thread, other
// windows' included. It returns true only for keys the search has used; everything else must go on
// to the base class.
bool TApplicationMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // The application's user input: a press elsewhere closes the search.
    if (Event->type() == QEvent::MouseButtonPress && m_searchList) {
        auto *w = qobject_cast<QWidget *>(Watched);
        const auto *me = static_cast<QMouseEvent *>(Event);
        const bool button = me->button() == Qt::LeftButton || me->button() == Qt::RightButton
                            || me->button() == Qt::MiddleButton;
        // The list's viewport and scroll bars are children of the list, so isAncestorOf keeps
        // presses on them from closing it. Qt also sends the press to the native window object,
        // which is no widget and leaves w null.
        if (w && button && w != eFind && w != m_searchList && !m_searchList->isAncestorOf(w)) {
            eFind->clear();
            closeSearchNow();
        }
    }
    if (Watched == eFind) {
        switch (Event->type()) {
        case QEvent::FocusIn:
            Guard(QStringLiteral("eFindEnter"), [this] { eFindEnter(); });
            break;
        case QEvent::FocusOut:
            Guard(QStringLiteral("eFindExit"), [this] { eFindExit(); });
            break;
        case QEvent::MouseButtonRelease:
            Guard(QStringLiteral("eFindMouseUp"), [this] { eFindMouseUp(); });
            break;
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(Event);
            // Stays false unless the handler has run to its end, so the key is then handled as
            // usual.
            bool eaten = false;
            Guard(QStringLiteral("eFindKeyDown"), [&] { eaten = eFindKeyDown(Watched, ke->key(), ke->modifiers()); });
            if (eaten)
                return true;
            break;
        }
        default:
            break;
        }
    } else if (m_searchList && Watched == m_searchList) {
        if (Event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(Event);
            bool eaten = false;
            Guard(QStringLiteral("eFindKeyDown"), [&] { eaten = eFindKeyDown(Watched, ke->key(), ke->modifiers()); });
            if (eaten)
                return true;
        } else if (Event->type() == QEvent::FocusIn) {
            Guard(QStringLiteral("MenuBoxEnter"), [this] { MenuBoxEnter(); });
        }
    } else if (Watched == Panel3 && Event->type() == QEvent::Resize) {
        // The tool bar is in no layout and gets its width here. If its size changes, its own
        // resize event fits the search edit through ToolBar1Resize.
        ToolBar1->setGeometry(0, 0, Panel3->width(), ToolBar1->sizeHint().height());
        Guard(QStringLiteral("Panel3Resize"), [this] { Panel3Resize(); });
        // The buttons are placed by Panel3's width, so they must follow this event and not just
        // the window's resize.
        Guard(QStringLiteral("FormResize"), [this] { ArrangeButtons(); });
    } else if (Watched == ToolBar1 && Event->type() == QEvent::Resize) {
        Guard(QStringLiteral("ToolBar1Resize"), [this] { ToolBar1Resize(); });
    } else if (Event->type() == QEvent::MouseButtonRelease) {
        // A QLabel has no click signal, so the release of a mouse button on it serves as the
        // click.
        if (Watched == lAnnouncementInfo)
            Guard(QStringLiteral("lAnnouncementInfoClick"), [this] { lAnnouncementInfoClick(); });
        else if (Watched == lblMessagesInfo)
            RunCommand(QStringLiteral("mnuMesseges"));
        else if (Watched == lbUserName)
            Guard(QStringLiteral("lbUserNameClick"), [this] { lbUserNameClick(); });
        else if (Watched == imgPrintQR)
            Guard(QStringLiteral("imgPrintQRClick"), [this] { imgPrintQRClick(); });
        else if (Watched == lbPostName || Watched == lbUserpost) {
            // Removes a selection made with the mouse and scrolls the field back to its beginning.
            auto *e = static_cast<QLineEdit *>(Watched);
            e->deselect();
            e->setCursorPosition(0);
        }
    }
    return TxpForm::eventFilter(Watched, Event);
}

// --- shell commands

void TApplicationMainForm::ChangeUserClick()
{
    // The new copy of the program is started first, then this window closes and takes the other
    // open windows with it.
    m_services->StartProcess(QCoreApplication::applicationFilePath(), {});
    close();
}

void TApplicationMainForm::ChangePasswordClick()
{
    m_services->ChangeUserPassword(user().Mid, user().Login);
}

void TApplicationMainForm::ExitMenuButtonClick()
{
    close();
}

void TApplicationMainForm::HelpButtonClick()
{
    ShowOperatorManual();
}

void TApplicationMainForm::WhatsNewButtonClick()
{
    ShowWhatsNew();
}

void TApplicationMainForm::openPortal(const QString &OptionSql, const QString &EmptyWarning)
{
    const QString url = stringFromSql(OptionSql);
    // A missing option and an empty one look the same here, and both only warn.
    if (url.isEmpty()) {
        showWarning(EmptyWarning);
        return;
    }
    m_services->OpenUrl(url);
}

void TApplicationMainForm::InternetButtonClick()
{
    openPortal(xp::mainsql::PortalUrl, QStringLiteral("Не настроен интернет сайт в общих настройках"));
}

void TApplicationMainForm::btnLibraryClick()
{
    openPortal(xp::mainsql::LibraryUrl, QStringLiteral("Не настроен сервер библиотеки"));
}

void TApplicationMainForm::TestButtonClick()
{
    const QString url = stringFromSql(xp::mainsql::TestUrl);
    // Here a failed start is reported as well as an empty address; openPortal reports only the
    // latter.
    if (url.isEmpty() || !m_services->OpenUrl(url))
        showWarning(QStringLiteral("Проверьте общие настройки, параметр \"Сервер тестирования\""));
}

void TApplicationMainForm::imgPrintQRClick()
{
    ShowReport({QStringLiteral("Порядок использования QR-кода"), {}, {}, 0});
}

// The name in the request is the key of the lookup, so a registered module takes precedence over
// the service.
void TApplicationMainForm::ShowReport(const xp::TReportRequest &Request)
{
    // The module that registered the report runs it; else the shell's service.
    if (const xp::TReportEntry *report = xp::shellModules().FindReport(Request.Name))
        (*report)(Request);
    else
        m_services->ShowReportWithParam(Request);
}

void TApplicationMainForm::PreviewPreparedReport()
{
    m_services->PreviewPreparedReport();
}

void TApplicationMainForm::btnPrivateAccountClick()
{
    const QString url = stringFromSql(xp::mainsql::IsUrl);
    // The database of this session, which the login may have switched from the settings file's.
    const QString path = xp::format(xp::mainsql::TokenPath, {dm().qdmConnection()->Database});
    QString token;
    // The typed password goes only to an address that is encrypted on the way.
    const bool secure = QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // && stops at the first false part, so for an address without https neither login nor password
    // is handed over. If there is no token, the plain address is opened instead of the login
    // address.
    const bool ok = secure && m_services->RequestAuthToken(url, path, user().Login, user().TypedPassword, token);
    m_services->OpenUrl(ok ? xp::portalLoginUrl(url, token) : url);
}

void TApplicationMainForm::ReportButtonClick()
{
    // Mode S keeps a single instance of the form.
    openForm(QStringLiteral("TxpLumeraMainForm"), QStringLiteral("S"), {}, false, false);
}
