/*
 * Runs a four-page wizard (server, databases, update folder, summary) and starts the update,
 * structure, version and history runs against the chosen databases. Signals connected in buildUi
 * pass through guarded to a handler, which checks m_running, copies the fields into the shared
 * TUpdaterData and brackets its work with beginRun and endRun. Runs execute on the GUI thread:
 * messages come back through LogSink, which pumps events so that Stop and closing still work.
 * DatabaseNames, edtBase and cbBase are parallel lists filled by loadbasesClick, and a row number
 * in one is used as an index into the others. Phase follows the page index, while m_nextPicture
 * decides what btnNext does on the last page.
 */
#include "qdmUpdaterFormUnit.h"

#include "Clock.h"
#include "Exception.h"
#include "Format.h"
#include "StringList.h"
#include "UpdaterSettings.h"
#include "actions.h"
#include "qdmDBClient.h"
#include "qdmNetGlobals.h"
#include "qdmXMLCommon.h"
#include "updater_dm.h"
#include "updconvunit.h"
#include "xpGuardCore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// LogSink stores the message level under this role and TLogLineDelegate reads it back to choose
// the colour, so the level never shows up in the row's text.
constexpr int FormLevelRole = Qt::UserRole + 1;

// Indexed by Phase, so the order must match the order in which buildUi adds the pages to
// PageControl1.
const QStringList &phaseCaptions()
{
    static const QStringList captions{QStringLiteral("Укажите сервер"), QStringLiteral("Выберите БД"),
                                      QStringLiteral("Задайте расположение файлов обновления"),
                                      QStringLiteral("Проверьте настройки и запустите обновление")};
    return captions;
}

// The accessible names of btnNext's pictures 0-2 and of btnPrev's 3.
const QStringList &pictureNames()
{
    static const QStringList names{QStringLiteral("Далее"), QStringLiteral("Запуск"), QStringLiteral("Стоп"),
                                   QStringLiteral("Назад")};
    return names;
}

// Picture indexes the array without a check and must be 0 to 3: forward, play, stop, back.
// pictureNames uses the same numbering, so the two have to change together.
QIcon pictureIcon(int Picture)
{
    static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_ArrowForward, QStyle::SP_MediaPlay,
                                                     QStyle::SP_MediaStop, QStyle::SP_ArrowBack};
    return QApplication::style()->standardIcon(pixmaps[Picture]);
}

QString yesNo(bool Value)
{
    return Value ? QStringLiteral("да") : QStringLiteral("нет");
}

// Comma text: an item holding a blank, comma or quote goes in double quotes.
QString commaText(const QStringList &Items)
{
    QStringList out;
    for (QString item : Items) {
        // Quotes inside an item are doubled before the outer pair is added: the items A, B C and
        // D"E become A,"B C","D""E". The loop variable is a copy, so the caller's list stays as it
        // was.
        if (item.contains(u' ') || item.contains(u',') || item.contains(u'"'))
            item = u'"' + item.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        out << item;
    }
    return out.join(u',');
}

// Time prefix of a log entry. LogSink takes it once per message, so the row in the list and the
// line in the file carry the same second.
QString formLogStamp()
{
    return xp::now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// The row colours of the log list by level.
class TLogLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the row completely by itself. A selected row loses its level colour and is written in
    // black on the highlight. The painter is shared with the following rows, hence the save and
    // restore around the pen change.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool selected = Option.state & QStyle::State_Selected;
        const QColor background = selected ? Option.palette.color(QPalette::Highlight) : Option.palette.color(QPalette::Base);
        Painter->save();
        Painter->fillRect(Option.rect, background);
        Painter->setPen(selected ? QColor(Qt::black) : TqdmUpdaterForm::LogLineColour(Index.data(FormLevelRole).toInt()));
        Painter->drawText(Option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Index.data().toString());
        Painter->restore();
    }
};

} // namespace

// --- TGUIDialogs -------------------------------------------------------------------------

void TGUIDialogs::ShowInformation(const QString &text)
{
    // The active window becomes the parent, which keeps the box above it. With no active window
    // the parent is null and the box stands alone.
    QMessageBox box(QMessageBox::Information, QStringLiteral("К сведению"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void TGUIDialogs::ShowWarning(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Внимание"), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// Any outcome other than Yes counts as a refusal, including closing the box without choosing.
bool TGUIDialogs::ConfirmYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Внимание"), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

// --- creation ----------------------------------------------------------------------------

TqdmUpdaterForm::TqdmUpdaterForm(const QStringList &Arguments, const updater::TEnvironment *Environment,
                                 QWidget *Owner)
    : QWidget(Owner)
    , SettingsFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/updater.ini"))
    , Dialogs(&m_guiDialogs)
{
    // Being a child of the window, the data module is deleted by the QObject destructor, after
    // this class's own members have gone.
    m_dm = new TUpdaterData(Arguments, this);
    // A null Environment keeps the one the data module already has. This has to come before
    // LogFile is set below, because ConfigFolder is computed from it.
    if (Environment)
        m_dm->Environment = Environment;
    // LogSink writes to lbPhase and OpProgress, so nothing may be logged through it until buildUi
    // has created them.
    m_dm->OnLog = [this](const QString &Text, int Level) { return LogSink(Text, Level); };
    // Both choosers are replaceable function members. The handlers that call them treat an empty
    // function and an empty result alike, as nothing chosen.
    EtalonDialog = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Выберите файл с описанием структуры"), QString(),
                                            QStringLiteral("pg_etalon.xml (pg_etalon.xml)"));
    };
    BrowseFolder = [this](const QString &Current) { return QFileDialog::getExistingDirectory(this, QString(), Current); };
    buildUi();
    setWindowTitle(xp::format(QStringLiteral("Люмера: служба обновления (%s)"), {QStringLiteral("1.0.4.44")}));
    LogFile = ConfigFolder(*m_dm->Environment) + QStringLiteral("!!dbsync.log");
    TUpdaterData::AppendSqlLog(QStringLiteral("*****"), LogFile);
}

// The data module is still alive in this body and outlives the form's members, so its callback,
// which captures this window, is cut here.
TqdmUpdaterForm::~TqdmUpdaterForm()
{
    // The sink must not reach the window's parts while they go.
    m_dm->OnLog = nullptr;
}

// Colours for rows of the log list: errors (0) red, 2 dark red, 3 green, 5 grey, other levels
// black. The phase label has its own scheme in LogSink, where level 2 is purple and level 3 black.
QColor TqdmUpdaterForm::LogLineColour(int Level)
{
    switch (Level) {
    case 0: return QColor(Qt::red);
    case 2: return QColor(0x80, 0, 0);
    case 3: return QColor(0, 0x80, 0);
    case 5: return QColor(0x80, 0x80, 0x80);
    default: return QColor(Qt::black);
    }
}

// Reads the setting on each call, so the answer can change once FormShow has loaded the settings.
// Mode-dependent widgets are therefore arranged there and later, not in buildUi.
bool TqdmUpdaterForm::Admin() const
{
    return m_dm->Settings()->Admin;
}

// Creates the widgets first and connects signals last. Setting the port text and adding the first
// page both emit signals, and with this order no handler runs on a half-built form.
void TqdmUpdaterForm::buildUi()
{
    auto *root = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QHBoxLayout(Panel1);
    lbPhase = new QLabel(Panel1);
    lbPhase->setObjectName(QStringLiteral("lbPhase"));
    lbPhase->setWordWrap(true);
    btnPrev = new QToolButton(Panel1);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnPrev->setIcon(pictureIcon(3));
    btnPrev->setAccessibleName(pictureNames()[3]);
    btnNext = new QToolButton(Panel1);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    top->addWidget(lbPhase, 1);
    top->addWidget(btnPrev);
    top->addWidget(btnNext);
    root->addWidget(Panel1);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);

    // The four pages start without a parent. PageControl1 takes ownership when they are added
    // further down.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setWindowTitle(QStringLiteral("Сервер"));
    {
        auto *l = new QHBoxLayout(TabSheet1);
        edtHost = new QLineEdit(TabSheet1);
        edtHost->setObjectName(QStringLiteral("edtHost"));
        edtPort = new QComboBox(TabSheet1);
        edtPort->setObjectName(QStringLiteral("edtPort"));
        // The list offers two ports but another number may be typed. portNumber turns the text
        // into a value.
        edtPort->setEditable(true);
        edtPort->addItems({QStringLiteral("7079"), QStringLiteral("7082")});
        edtPort->setEditText(QStringLiteral("7079"));
        l->addWidget(edtHost, 1);
        l->addWidget(edtPort);
    }
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setWindowTitle(QStringLiteral("База данных"));
    {
        auto *l = new QHBoxLayout(TabSheet2);
        // Two views of one list: edtBase picks a single database in the ordinary mode, cbBase
        // ticks several in the Admin mode. showPage shows the one that applies.
        edtBase = new QComboBox(TabSheet2);
        edtBase->setObjectName(QStringLiteral("edtBase"));
        cbBase = new QListWidget(TabSheet2);
        cbBase->setObjectName(QStringLiteral("cbBase"));
        loadbases = new QToolButton(TabSheet2);
        loadbases->setObjectName(QStringLiteral("loadbases"));
        loadbases->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
        l->addWidget(edtBase, 1);
        l->addWidget(cbBase, 1);
        l->addWidget(loadbases, 0, Qt::AlignTop);
    }
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet3->setWindowTitle(QStringLiteral("Каталог с файлами обновления"));
    {
        auto *l = new QHBoxLayout(TabSheet3);
        updateLocation = new QLineEdit(TabSheet3);
        updateLocation->setObjectName(QStringLiteral("updateLocation"));
        updateLocationBrowse = new QToolButton(TabSheet3);
        updateLocationBrowse->setObjectName(QStringLiteral("updateLocationBrowse"));
        updateLocationBrowse->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
        l->addWidget(updateLocation, 1);
        l->addWidget(updateLocationBrowse);
    }
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    {
        auto *l = new QVBoxLayout(TabSheet4);
        Panel2 = new QWidget(TabSheet4);
        Panel2->setObjectName(QStringLiteral("Panel2"));
        auto *p = new QVBoxLayout(Panel2);
        p->addWidget(new QLabel(QStringLiteral("Параметры обновления"), Panel2));
        // Value is a reference to the member pointer, so the helper stores the new label straight
        // into the form's field.
        const auto row = [&](const QString &Caption, QLabel *&Value, const char *Name) {
            auto *h = new QHBoxLayout;
            h->addWidget(new QLabel(Caption, Panel2));
            Value = new QLabel(Panel2);
            Value->setObjectName(QLatin1String(Name));
            h->addWidget(Value, 1);
            p->addLayout(h);
        };
        row(QStringLiteral("Сервер:"), lbServer, "lbServer");
        row(QStringLiteral("База данных:"), lbBase, "lbBase");
        row(QStringLiteral("Каталог с файлами обновления:"), lbFolder, "lbFolder");
        ProgressBar1 = new QProgressBar(Panel2);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setVisible(false);
        p->addWidget(ProgressBar1);
        l->addWidget(Panel2);

        GroupBox1 = new QGroupBox(QStringLiteral("Ход обновления"), TabSheet4);
        GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
        auto *g = new QVBoxLayout(GroupBox1);
        LogView = new QListView(GroupBox1);
        LogView->setObjectName(QStringLiteral("LogView"));
        // Rows are single lines of equal height, so the view can measure one row instead of all of
        // them as the log grows.
        LogView->setUniformItemSizes(true);
        LogView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        LogLines = new QStandardItemModel(LogView);
        LogView->setModel(LogLines);
        // A view does not take ownership of its delegate. Making the view its parent is what gets
        // it deleted.
        LogView->setItemDelegate(new TLogLineDelegate(LogView));
        OpProgress = new QProgressBar(GroupBox1);
        OpProgress->setObjectName(QStringLiteral("OpProgress"));
        // LogSink adds one step for each level 8 message and starts again from 0 on levels 3 and
        // 7, so 80 is a full bar rather than a known amount of work.
        OpProgress->setRange(0, 80);
        OpProgress->setValue(0);
        g->addWidget(LogView, 1);
        g->addWidget(OpProgress);
        l->addWidget(GroupBox1, 1);

        AdminPanel = new QWidget(TabSheet4);
        AdminPanel->setObjectName(QStringLiteral("AdminPanel"));
        AdminPanel->setVisible(false);
        auto *a = new QHBoxLayout(AdminPanel);
        const auto check = [&](QCheckBox *&Box, const char *Name, const QString &Caption, bool Checked) {
            Box = new QCheckBox(Caption, AdminPanel);
            Box->setObjectName(QLatin1String(Name));
            Box->setChecked(Checked);
            a->addWidget(Box);
        };
        check(cbStructure, "cbStructure", QStringLiteral("Структура БД"), true);
        check(cbTables, "cbTables", QStringLiteral("Данные"), true);
        check(cbRestoreData, "cbRestoreData", QStringLiteral("Восстановить"), false);
        check(cbClient, "cbClient", QStringLiteral("Клиент"), true);
        check(cbVersion, "cbVersion", QStringLiteral("Версия"), true);
        check(cbServer, "cbServer", QStringLiteral("Сервер"), true);
        check(cbRestoreFiles, "cbRestoreFiles", QStringLiteral("Восстановить"), false);
        const auto button = [&](QPushButton *&Button, const char *Name, const QString &Caption) {
            Button = new QPushButton(Caption, AdminPanel);
            Button->setObjectName(QLatin1String(Name));
            a->addWidget(Button);
        };
        button(btnStructure, "btnStructure", QStringLiteral("Обновить структуру"));
        button(btnCheckVersion, "btnCheckVersion", QStringLiteral("Проверить версию"));
        button(btnUpdate, "btnUpdate", QStringLiteral("Обновить"));
        button(btnHisory, "btnHisory", QStringLiteral("История"));
        // The button stays hidden: btnNext on the last page calls the same handler directly.
        btnUpdate->setVisible(false);
        l->addWidget(AdminPanel);
    }
    // This order fixes the page numbers 0 to 3 that Phase, phaseCaptions and the tests for page 3
    // rely on.
    for (QWidget *page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        PageControl1->addWidget(page);
    setNextPicture(0);

    connect(btnNext, &QToolButton::clicked, this, [this] { guarded(QStringLiteral("btnNextClick"), [this] { btnNextClick(); }); });
    connect(btnPrev, &QToolButton::clicked, this, [this] { guarded(QStringLiteral("btnPrevClick"), [this] { btnPrevClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { guarded(QStringLiteral("btnUpdateClick"), [this] { btnUpdateClick(); }); });
    connect(btnStructure, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("btnStructureClick"), [this] { btnStructureClick(); }); });
    connect(btnCheckVersion, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("btnCheckVersionClick"), [this] { btnCheckVersionClick(); }); });
    connect(btnHisory, &QPushButton::clicked, this, [this] { guarded(QStringLiteral("btnHisoryClick"), [this] { btnHisoryClick(); }); });
    connect(loadbases, &QToolButton::clicked, this, [this] { guarded(QStringLiteral("loadbasesClick"), [this] { loadbasesClick(); }); });
    // textEdited fires for typing only, so filling edtHost from the settings clears nothing.
    // editTextChanged of the port box also fires when the program sets a different text.
    connect(edtHost, &QLineEdit::textEdited, this, [this] { guarded(QStringLiteral("edtHostChange"), [this] { edtHostChange(); }); });
    connect(edtPort, &QComboBox::editTextChanged, this, [this] { guarded(QStringLiteral("edtHostChange"), [this] { edtHostChange(); }); });
    // Return takes the same path as a click on btnNext and has no effect while that button is
    // disabled.
    connect(edtHost, &QLineEdit::returnPressed, this, [this] { btnNext->click(); });
    connect(updateLocationBrowse, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("updateLocationBrowse"), [this] {
            const QString folder = BrowseFolder ? BrowseFolder(updateLocation->text()) : QString();
            if (!folder.isEmpty())
                updateLocation->setText(folder);
        });
    });
    // Emitted only when the index really changes. Asking for the page already shown runs neither
    // handler.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this](int Index) {
        guarded(QStringLiteral("TabSheet4"), [this, Index] {
            if (Index == 3)
                TabSheet4Show();
            else
                TabSheet4Exit();
        });
    });
    // Focus arriving in one of these fields runs EnterPhase through eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{edtHost, edtPort, edtBase, updateLocation, btnUpdate})
        w->installEventFilter(this);
}

// LogSink writes messages over the step caption. When the user goes back into a field, EnterPhase
// restores the caption and its black colour. The event is passed on, so the field still takes the
// focus normally.
bool TqdmUpdaterForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusIn && Watched->isWidgetType())
        guarded(QStringLiteral("EnterPhase"), [this] { EnterPhase(); });
    return QWidget::eventFilter(Watched, Event);
}

// Common entry for the handlers connected in buildUi, for showEvent and for eventFilter. Name is
// the part after the class name in the label given to xp::runGuarded.
void TqdmUpdaterForm::guarded(const QString &Name, const std::function<void()> &Handler)
{
    xp::runGuarded(this, QStringLiteral("TqdmUpdaterForm.") + Name, QStringLiteral("updater"), Handler);
}

// m_nextPicture is state and not just appearance: on the last page btnNextClick starts a run on 1
// and stops one on 2. Changing the icon without going through here would separate what the button
// shows from what it does.
void TqdmUpdaterForm::setNextPicture(int Picture)
{
    m_nextPicture = Picture;
    btnNext->setIcon(pictureIcon(Picture));
    btnNext->setAccessibleName(pictureNames()[Picture]);
}

// --- showing and the steps ---------------------------------------------------------------

void TqdmUpdaterForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (m_shown)
        return;
    // Set before FormShow runs, so a later show event, or one arriving while FormShow is still
    // working, cannot reload the settings over the user's input.
    m_shown = true;
    guarded(QStringLiteral("FormShow"), [this] { FormShow(); });
}

// Loads the settings, reads the database list and opens the first step that still lacks a value.
// With a saved host that answers but a saved database that is not in its list, the ordinary mode
// starts on page 1. In the Admin mode the fresh list has no ticks, so the start goes no further
// than page 1.
void TqdmUpdaterForm::FormShow()
{
    setNextPicture(0);
    m_dm->LoadSettings(SettingsFileName, QStringLiteral("Database"));
    // Has to follow LoadSettings, since Admin() reads the loaded value.
    edtPort->setVisible(Admin());
    AdminPanel->setEnabled(false);
    // cbServer and the two restore boxes are not in this list and keep the state buildUi gave
    // them.
    for (QCheckBox *box : {cbStructure, cbTables, cbClient, cbVersion})
        box->setChecked(true);
    const TUpdaterSettings &s = *m_dm->Settings();
    edtHost->setText(s.Host);
    // Setting a different port text runs edtHostChange, which empties edtBase. That is harmless
    // here only because loadbasesClick fills the box afterwards.
    edtPort->setEditText(QString::number(s.Port));
    updateLocation->setText(s.UpdateFolder);
    // Must precede the step tests: hostStepComplete looks at DatabaseNames, and
    // databaseStepComplete at the selection made from them.
    loadbasesClick();
    Phase = 0;
    if (!hostStepComplete()) {
        showPage(0);
        lbPhase->setText(phaseCaptions()[0]);
        edtHost->setFocus();
    } else if (!databaseStepComplete()) {
        showPage(1);
        Phase = 1;
        lbPhase->setText(phaseCaptions()[1]);
        // The cast gives both branches a common type, which the conditional operator cannot find
        // by itself for two different widget classes.
        QWidget *control = Admin() ? static_cast<QWidget *>(cbBase) : edtBase;
        if (control->isEnabled())
            control->setFocus();
    } else if (updateLocation->text().isEmpty()) {
        showPage(2);
        Phase = 2;
        lbPhase->setText(phaseCaptions()[2]);
        updateLocation->setFocus();
    } else {
        showPage(3);
        Phase = 3;
        showSummary();
    }
}

// Changing the index runs TabSheet4Show or TabSheet4Exit before the call returns. Phase is left
// alone, so callers either set it themselves or call EnterPhase afterwards.
void TqdmUpdaterForm::showPage(int Page)
{
    PageControl1->setCurrentIndex(Page);
    // Only the database control of the mode is shown.
    cbBase->setVisible(Admin());
    edtBase->setVisible(!Admin());
}

// A name list that is not empty shows that the last loadbasesClick reached a server. It says
// nothing about a host typed since then, which is why btnNextClick reloads the list before asking.
bool TqdmUpdaterForm::hostStepComplete() const
{
    return !edtHost->text().isEmpty() && !DatabaseNames.isEmpty();
}

// The ordinary mode needs a selected row, the Admin mode at least one ticked row.
bool TqdmUpdaterForm::databaseStepComplete() const
{
    if (!Admin())
        return edtBase->currentIndex() >= 0;
    for (int i = 0; i < cbBase->count(); ++i)
        if (cbBase->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

// Text that is not a whole number, such as an empty box, falls back to 7079.
int TqdmUpdaterForm::portNumber() const
{
    bool ok = false;
    const int port = edtPort->currentText().toInt(&ok);
    return ok ? port : 7079;
}

// Copies host, port and database into the connection. Without a selection the ordinary mode gets
// false and the connection is left untouched. The Admin mode goes on, perhaps with an empty
// Database, because its runs set the name for each ticked database themselves.
bool TqdmUpdaterForm::applyConnection()
{
    if (!Admin() && edtBase->currentIndex() < 0)
        return false;
    TqdmConnection &c = *m_dm->Connection();
    c.SetRemoteHost(edtHost->text());
    c.SetRemotePort(quint16(portNumber()));
    c.Database = edtBase->currentIndex() >= 0 ? DatabaseNames.value(edtBase->currentIndex()) : QString();
    return true;
}

// Runs Step once for each ticked database and reports the outcome at the end. With three ticked
// and the second Refused, failed holds the second title, the bar ends at 2 and SomeFailed is
// logged at level 0. AllDone is logged only if each step returned Done.
void TqdmUpdaterForm::runOnCheckedDatabases(
    const std::function<TDatabaseStep(const QString &Name, const QString &Title)> &Step, const QString &AllDone,
    const QString &SomeFailed)
{
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    QStringList titles;
    const QStringList names = checkedNames(&titles);
    QStringList failed;
    for (int i = 0; i < names.size(); ++i) {
        m_dm->ResetSessionLog();
        const TDatabaseStep step = Step(names[i], titles[i]);
        if (step != TDatabaseStep::Done)
            failed << titles[i];
        // A refused database counts as failed but does not move the bar.
        if (step == TDatabaseStep::Refused)
            continue;
        // After a stop request neither closing message is logged, since the remaining databases
        // were not attempted.
        if (m_dm->StopRequested)
            return;
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    }
    if (failed.isEmpty())
        m_dm->Log(AllDone, 3);
    else
        m_dm->Log(SomeFailed + commaText(failed) + QStringLiteral("\r\nподробнее в ") + LogFile, 0);
}

// Returns the names and, on request, appends the titles in the same order, so names[i] and
// titles[i] belong together. The row number doubles as the index into DatabaseNames, which holds
// as long as the lists are filled and cleared together.
QStringList TqdmUpdaterForm::checkedNames(QStringList *Titles) const
{
    QStringList names;
    for (int i = 0; i < cbBase->count(); ++i) {
        if (cbBase->item(i)->checkState() != Qt::Checked)
            continue;
        names << DatabaseNames.value(i);
        if (Titles)
            *Titles << cbBase->item(i)->text();
    }
    return names;
}

QString TqdmUpdaterForm::selectedTitle() const
{
    return edtBase->currentText();
}

// Rebuilds the three parallel lists from the server named in the fields. They are emptied and
// disabled first, so each early exit leaves them that way, and btnNextClick reads a disabled
// edtBase as no connection.
void TqdmUpdaterForm::loadbasesClick()
{
    edtBase->setEnabled(false);
    cbBase->setEnabled(false);
    DatabaseNames.clear();
    edtBase->clear();
    cbBase->clear();
    TqdmConnection &c = *m_dm->Connection();
    c.ClientRunMode = rmClientUpdater;
    c.SetRemoteHost(edtHost->text());
    c.SetRemotePort(quint16(portNumber()));
    if (edtHost->text().isEmpty())
        return;
    c.ConnectionTag = m_dm->Environment->ComputerName() + QStringLiteral(" updater");
    // The shorter timeout is meant for this query alone. The old value is put back after the try
    // block, on success and on a caught failure alike.
    const qint32 timeOut = c.TimeOut();
    c.SetTimeOut(5);
    c.NewService = true;
    bool read = false;
    try {
        QString error;
        TStringList names;
        TStringList titles;
        c.GetDatabaseNames(error, names, titles);
        // The three lists grow together, one entry per name, which is what makes their row numbers
        // interchangeable.
        for (int i = 0; i < names.Count(); ++i) {
            DatabaseNames << names[i];
            edtBase->addItem(titles[i]);
            auto *item = new QListWidgetItem(titles[i], cbBase);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A list item shows a check box only once it has a check state, so the flag alone
            // would not be enough.
            item->setCheckState(Qt::Unchecked);
        }
        read = true;
    } catch (const std::exception &) {
        // An unreachable server leaves the lists empty and disabled.
        DatabaseNames.clear();
        // The failure may come after some rows were added, so the partly filled lists are emptied
        // together.
        edtBase->clear();
        cbBase->clear();
    }
    c.SetTimeOut(timeOut);
    if (!read)
        return;
    // Adding the first item selected row 0 by itself. This line replaces that with the
    // connection's database, or with no selection when indexOf returns -1, so a missing database
    // is not silently swapped for the first one.
    edtBase->setCurrentIndex(int(DatabaseNames.indexOf(c.Database)));
    const bool any = !DatabaseNames.isEmpty();
    // A server that answers with no databases leaves the controls disabled too, just like an
    // unreachable one.
    edtBase->setEnabled(any);
    cbBase->setEnabled(any);
}

// The titles belong to the previous server. With edtBase emptied its index is -1, so
// applyConnection refuses in the ordinary mode until the list has been read again.
void TqdmUpdaterForm::edtHostChange()
{
    edtBase->clear();
    edtBase->setEditText(QString());
}

// Brings Phase, the caption and btnNext into line with the visible page. It takes the page index
// as the truth, so it has to be called after showPage.
void TqdmUpdaterForm::EnterPhase()
{
    QPalette palette = lbPhase->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    lbPhase->setPalette(palette);
    Phase = PageControl1->currentIndex();
    lbPhase->setText(phaseCaptions().value(Phase));
    // Focus can move during a run. Without this test the Stop picture would be replaced and
    // btnNext would no longer stop the run.
    if (!m_running)
        setNextPicture(Phase == 3 ? 1 : 0);
    if (Phase == 1) {
        cbBase->setVisible(Admin());
        edtBase->setVisible(!Admin());
    }
    btnUpdate->setEnabled(!edtBase->currentText().isEmpty() && !updateLocation->text().isEmpty());
}

void TqdmUpdaterForm::updateAdminPanelVisibility()
{
    AdminPanel->setVisible(Admin() && PageControl1->currentIndex() == 3);
}

// On the last page the button starts or stops a run. On the others it checks the current step and
// moves on. A step with a missing value keeps the page, and only a failed connection shows a
// message.
void TqdmUpdaterForm::btnNextClick()
{
    if (Phase == 3) {
        if (m_nextPicture == 2) {
            // The click arrives from inside the run, through the event pumping in LogSink. It only
            // leaves a request, and the run ends when its own code notices it. Another click
            // before that reaches btnUpdateClick, which returns because m_running is still set.
            m_dm->RequestStop();
            setNextPicture(1);
        } else if (m_nextPicture == 1) {
            // btnUpdate's own handler: the hidden button sits on a panel that
            // is disabled in the ordinary mode.
            btnUpdateClick();
        }
        return;
    }
    AdminPanel->setEnabled(false);
    if (Phase == 0) {
        // The host may have been edited since the last read, so the list is fetched again each
        // time this step is left. In the Admin mode that also removes the ticks set earlier.
        loadbasesClick();
        if (edtHost->text().isEmpty())
            return;
        if (!edtBase->isEnabled()) {
            Dialogs->ShowWarning(QStringLiteral("невозможно соединиться с сервером"));
            return;
        }
        if (!hostStepComplete())
            return;
    } else if (Phase == 1 && !databaseStepComplete()) {
        return;
    } else if (Phase == 2 && updateLocation->text().isEmpty()) {
        return;
    }
    showPage(Phase + 1);
    // Moves Phase to the new page, so the tests below speak of the step just entered, not the one
    // left.
    EnterPhase();
    if (Phase == 1) {
        QWidget *control = Admin() ? static_cast<QWidget *>(cbBase) : edtBase;
        if (control->isEnabled() && control->isVisible())
            control->setFocus();
    } else if (Phase == 2) {
        updateLocation->setFocus();
    } else if (Phase == 3) {
        showSummary();
    }
    updateAdminPanelVisibility();
}

// The first page has nothing before it, so the index below cannot go under 0. EnterPhase comes
// last because it reads the page that showPage has set.
void TqdmUpdaterForm::btnPrevClick()
{
    setNextPicture(0);
    if (Phase == 0)
        return;
    AdminPanel->setEnabled(false);
    showPage(PageControl1->currentIndex() - 1);
    updateAdminPanelVisibility();
    EnterPhase();
}

// Shows the values the run will use and turns btnNext into the start button. It reads the fields
// as they are now, so it is called on each arrival at the last page.
void TqdmUpdaterForm::showSummary()
{
    lbPhase->setText(phaseCaptions()[3]);
    lbServer->setText(edtHost->text());
    setNextPicture(1);
    if (Admin()) {
        const QStringList names = checkedNames(nullptr);
        lbBase->setText(names.join(QStringLiteral(", ")));
        // One unit per ticked database, which matches the single step that runOnCheckedDatabases
        // adds for each one.
        ProgressBar1->setMaximum(int(names.size()));
    } else {
        lbBase->setText(edtBase->currentText());
    }
    lbFolder->setText(updateLocation->text());
    AdminPanel->setEnabled(Admin());
    AdminPanel->setVisible(Admin());
    Panel2->setFixedHeight(Admin() ? 216 : 192);
    cbBase->setVisible(Admin());
    edtBase->setVisible(!Admin());
}

void TqdmUpdaterForm::TabSheet4Show()
{
    if (Admin())
        AdminPanel->setVisible(true);
}

void TqdmUpdaterForm::TabSheet4Exit()
{
    updateAdminPanelVisibility();
}

// --- the log sink ------------------------------------------------------------------------

void TqdmUpdaterForm::appendLogFile(const QString &Line) const
{
    // The file is opened and closed for each line, so LogFile may point elsewhere between two
    // messages. If it cannot be opened, the line is dropped without a message.
    QFile file(LogFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((Line + u'\n').toUtf8());
}

// Receives the messages of the data module. Levels 0 and 2 to 5 are text for the list and the
// file, 10 goes to the SQL log only, and 7 and 8 move OpProgress. Levels without a branch do
// nothing beyond pumping events. The result is true in each case.
bool TqdmUpdaterForm::LogSink(const QString &Text, int Level)
{
    // A run occupies the GUI thread, so this is where clicks on Stop, closing and repainting get
    // through. Handlers can therefore start in the middle of a run, which is what their m_running
    // tests and beginRun are for.
    QCoreApplication::processEvents();
    if (Level == 10) {
        TUpdaterData::AppendSqlLog(Text, LogFile);
        return true;
    }
    if (Level == 3)
        OpProgress->setValue(0);
    if (Level == 0 || (Level >= 2 && Level <= 5)) {
        QPalette palette = lbPhase->palette();
        palette.setColor(QPalette::WindowText, Level == 0   ? QColor(Qt::red)
                                               : Level == 2 ? QColor(0x80, 0, 0x80)
                                                            : QColor(Qt::black));
        lbPhase->setPalette(palette);
        // Levels 4 and 5 recolour the label but leave its text, so the last important message
        // stays readable.
        if (Level <= 3)
            lbPhase->setText(xp::format(QStringLiteral("%s (%s)"), {m_dm->Connection()->Database, Text}));
        const QString stamp = formLogStamp();
        // Level 5 reaches the list only in the Admin mode. The file and the session log below
        // receive it in both modes.
        if (Admin() || Level <= 4) {
            auto *item = new QStandardItem(stamp + u' ' + Text);
            item->setData(Level, FormLevelRole);
            LogLines->appendRow(item);
            // Scrolls to the new row and selects it, so the newest line is drawn in the selection
            // colours until the next one arrives.
            LogView->setCurrentIndex(item->index());
            LogView->viewport()->update();
        }
        const QString line = stamp + u'\t' + TUpdaterData::LevelNames().value(Level) + u'\t' + Text;
        appendLogFile(line);
        // The flag is true for levels 0, 2 and 3 and false for 4 and 5.
        m_dm->AddToSessionLog(line, Level <= 3 && Level != 1);
        if (Level == 0)
            m_dm->Sleep(1000);
        else if (Level == 2)
            m_dm->Sleep(500);
        else if (Level == 3)
            QThread::yieldCurrentThread();
        return true;
    }
    if (Level == 7) {
        OpProgress->setValue(0);
    } else if (Level == 8) {
        // Stops at the maximum: at 80 the next step gives min(81, 80) = 80.
        OpProgress->setValue(std::min(OpProgress->value() + 1, OpProgress->maximum()));
        // Paints at once, without waiting for the event loop, which is blocked by the run.
        OpProgress->repaint();
    }
    return true;
}

// --- the runs ----------------------------------------------------------------------------

void TqdmUpdaterForm::beginRun()
{
    // btnNext is left out of the list on purpose, since it serves as the Stop button. cbBase is
    // disabled because the ticks and rows are being used by the run.
    m_running = true;
    for (QWidget *w : std::initializer_list<QWidget *>{btnStructure, btnCheckVersion, btnUpdate, btnHisory, loadbases,
                                                       edtHost, edtPort, edtBase, cbBase, updateLocation,
                                                       updateLocationBrowse, cbStructure, cbTables, cbClient, cbVersion,
                                                       cbServer, cbRestoreData, cbRestoreFiles})
        w->setEnabled(false);
}

void TqdmUpdaterForm::endRun()
{
    for (QWidget *w : std::initializer_list<QWidget *>{btnStructure, btnCheckVersion, btnUpdate, btnHisory, loadbases,
                                                       edtHost, edtPort, updateLocation, updateLocationBrowse,
                                                       cbStructure, cbTables, cbClient, cbVersion, cbServer,
                                                       cbRestoreData, cbRestoreFiles})
        w->setEnabled(true);
    // The database controls come back only if there is something to choose, the same rule
    // loadbasesClick applies.
    edtBase->setEnabled(!DatabaseNames.isEmpty());
    cbBase->setEnabled(!DatabaseNames.isEmpty());
    m_running = false;
    // m_running is already false here, otherwise closeEvent would refuse again. The close is
    // queued because endRun is called from a scope guard, while the handler that started the run
    // is still on the stack.
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TqdmUpdaterForm::closeEvent(QCloseEvent *Event)
{
    if (m_running) {
        // The run's code still uses the data module: stop it and close
        // once it has returned.
        m_dm->RequestStop();
        m_closeWhenDone = true;
        // The window stays open for now, and endRun closes it through m_closeWhenDone.
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}

// Checks the folder and the connection, saves the settings, asks for the login and then updates
// either the ticked databases or the selected one. The exits before beginRun leave the controls
// enabled and need no clean-up.
void TqdmUpdaterForm::btnUpdateClick()
{
    // The call can arrive during another run, through btnNext and the event pumping in LogSink.
    if (m_running)
        return;
    const QString config = ConfigFolder(*m_dm->Environment);
    // An earlier run may have left LogFile in a version folder, so it is set back first.
    LogFile = config + QStringLiteral("!!dbsync.log");
    QString folder = updateLocation->text();
    // Removes trailing separators but keeps at least one character: C:/upd// becomes C:/upd and /
    // stays /.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    // A folder of 4086 characters passes (4096 is not above the limit), one of 4087 is refused.
    if (folder.size() + 10 > 4096) {
        m_dm->Log(QStringLiteral("Слишком длинный путь к файлам обновления: ") + folder, 0);
        return;
    }
    // When both files exist, update.dat is the one used.
    const bool enciphered = QFileInfo::exists(folder + QStringLiteral("/update.dat"));
    if (!enciphered && !QFileInfo::exists(folder + QStringLiteral("/update.xml"))) {
        m_dm->Log(QStringLiteral("Каталог обновления задан неверно: ") + folder, 0);
        return;
    }
    m_dm->Settings()->UpdateFolder = folder;
    if (!applyConnection())
        return;
    m_dm->SaveSettings(SettingsFileName);
    m_dm->DoStructure = cbStructure->isChecked();
    m_dm->DoData = cbTables->isChecked();
    m_dm->RestoreData = cbRestoreData->isChecked();
    m_dm->DoClient = cbClient->isChecked();
    m_dm->DoServer = cbServer->isChecked();
    m_dm->RestoreFiles = cbRestoreFiles->isChecked();
    m_dm->DoVersion = cbVersion->isChecked();
    // A stop request left from an earlier run would otherwise end this one after its first
    // database.
    m_dm->ClearStop();
    m_dm->Dialogs = Dialogs;
    m_dm->ServerFilesDone = false;
    QString login;
    QString password;
    // Asked before beginRun, so a cancelled login leaves the form exactly as it was.
    if (!m_dm->ShowLogin(login, password))
        return;

    beginRun();
    setNextPicture(2);
    btnPrev->setVisible(false);
    std::unique_ptr<TUpdateConverter> converter;
    // Runs on each way out, exceptions included. The converter is declared before the guard, so it
    // still exists when the guard fires, and it is released first, while the run still counts as
    // active. endRun comes last because it may queue the closing of the window.
    const auto restore = qScopeGuard([this, &converter] {
        converter.reset();
        setNextPicture(1);
        btnPrev->setVisible(true);
        m_dm->ClearStop();
        ProgressBar1->setVisible(false);
        endRun();
    });
    converter = std::make_unique<TUpdateConverter>(folder, m_dm);
    if (enciphered) {
        converter->OpenUpdatePackage(QStringLiteral("update.dat"));
        if (!converter->CheckUpdatePackage())
            m_dm->Log(QStringLiteral("Файлы обновления повреждены"), 0);
    } else {
        converter->OpenCommandList(QStringLiteral("update.xml"));
        if (!converter->CheckCommandList())
            m_dm->Log(QStringLiteral("Файлы обновления повреждены"), 0);
    }
    const bool demo = m_dm->Settings()->Fictive;
    const auto flags = [this] {
        return xp::format(QStringLiteral("(Структура(%s), Данные(%s), Клиент(%s), Сервер(%s), Версия(%s) ) --"),
                          {yesNo(m_dm->DoStructure), yesNo(m_dm->DoData), yesNo(m_dm->DoClient),
                           yesNo(m_dm->DoServer), yesNo(m_dm->DoVersion)});
    };
    // Creates the folder named after PackageVersion and moves LogFile into it. Messages logged
    // from then on land in that version's log, those before it in the earlier one. PackageVersion
    // is read when the lambda is called, not when it is defined.
    const auto versionFolder = [this, &config] {
        const QString work = config + m_dm->PackageVersion + u'/';
        QDir().mkpath(work);
        LogFile = work + QStringLiteral("!!dbsync.log");
        return work;
    };
    // Reads the connection's database at the time of the call, so Database has to be set first.
    const auto runLine = [this, &folder] {
        return xp::format(QStringLiteral("%s:%s/%s (%s) обновление БД до версии %s из каталога %s"),
                          {edtHost->text(), edtPort->currentText(), m_dm->Connection()->Database, edtBase->currentText(),
                           m_dm->PackageVersion, folder});
    };

    if (Admin()) {
        runOnCheckedDatabases(
            [&](const QString &Name, const QString &Title) {
                m_dm->Log(xp::format(QStringLiteral("-- Обновление %s (%s) (Структура(%s), Данные(%s), Клиент(%s), "
                                                    "Сервер(%s), Версия(%s) ) --"),
                                     {Name, Title, yesNo(m_dm->DoStructure), yesNo(m_dm->DoData), yesNo(m_dm->DoClient),
                                      yesNo(m_dm->DoServer), yesNo(m_dm->DoVersion)}),
                          3);
                m_dm->Log(QStringLiteral("Рабочий каталог ") + config, 5);
                // Must come before runLine and CheckUserLogin, which work with the connection's
                // current database.
                m_dm->Connection()->Database = Name;
                const QString work = versionFolder();
                TUpdaterData::AppendSqlLog(QStringLiteral("*****"), LogFile);
                m_dm->Log(runLine(), 3);
                if (!m_dm->CheckUserLogin(login, password, true))
                    return TDatabaseStep::Refused;
                // Created only after the login has passed, so a refused database gets no closing
                // line and no Disconnect. From here on both results, failed and done, get them.
                const auto finish = qScopeGuard([this] {
                    m_dm->AddToSessionLog(QStringLiteral("Завершено"), true);
                    m_dm->Disconnect();
                });
                if (!converter->Execute(demo, work))
                    return TDatabaseStep::Failed;
                m_dm->Log(xp::format(QStringLiteral("Обновление %s (%s) успешно завершено."), {Name, Title}), 3);
                // The server part is switched off after the first success. If A fails and B and C
                // succeed, it is on for A and B and off for C. The next run takes the value from
                // cbServer again.
                m_dm->DoServer = false;
                return TDatabaseStep::Done;
            },
            QStringLiteral("Процесс обновления БД завершен, все базы успешно обновлены"),
            QStringLiteral("Некоторые базы не обновлены: "));
    } else {
        m_dm->ResetSessionLog();
        // The check boxes sit on a panel that is hidden in this mode, so the full set of parts is
        // switched on whatever their state.
        m_dm->DoStructure = true;
        m_dm->DoData = true;
        m_dm->DoClient = true;
        m_dm->DoServer = true;
        m_dm->DoVersion = true;
        m_dm->ClearStop();
        m_dm->Dialogs = Dialogs;
        m_dm->Log(QStringLiteral("Рабочий каталог ") + config, 5);
        const QString work = versionFolder();
        m_dm->Log(runLine(), 3);
        m_dm->Log(flags(), 3);
        // Without a login neither closing message is logged. After a completed run exactly one of
        // them is.
        if (m_dm->CheckUserLogin(login, password, true)) {
            const auto finish = qScopeGuard([this] {
                m_dm->AddToSessionLog(QStringLiteral("Завершено"), true);
                m_dm->Disconnect();
            });
            if (converter->Execute(demo, work))
                m_dm->Log(QStringLiteral("Обновление успешно завершено."), 3);
            else
                m_dm->Log(QStringLiteral("При обновлении возникли ошибки, подробнее в ") + LogFile, 0);
        }
    }
}

// Brings the structure of the chosen databases in line with a reference file, using a list with
// one DatabaseCompare action instead of an update package. The client, server and version parts
// are switched off.
void TqdmUpdaterForm::btnStructureClick()
{
    if (m_running)
        return;
    const QString reference = EtalonDialog ? EtalonDialog() : QString();
    if (reference.isEmpty())
        return;
    m_dm->DoStructure = cbStructure->isChecked();
    m_dm->DoData = cbTables->isChecked();
    m_dm->DoClient = false;
    m_dm->DoServer = false;
    m_dm->DoVersion = false;
    const QString config = ConfigFolder(*m_dm->Environment);
    LogFile = config + QStringLiteral("!!dbsync.log");
    if (!applyConnection())
        return;
    m_dm->SaveSettings(SettingsFileName);
    m_dm->ClearStop();
    m_dm->Dialogs = Dialogs;
    beginRun();
    setNextPicture(2);
    btnPrev->setVisible(false);
    std::unique_ptr<TActionsList> actions;
    // This guard also covers a cancelled login, because here beginRun comes before ShowLogin. The
    // action list is released before the form is handed back.
    const auto restore = qScopeGuard([this, &actions] {
        actions.reset();
        setNextPicture(1);
        btnPrev->setVisible(true);
        m_dm->ClearStop();
        ProgressBar1->setVisible(false);
        endRun();
    });
    QString login;
    QString password;
    if (!m_dm->ShowLogin(login, password))
        return;
    const QFileInfo file(reference);
    const bool demo = m_dm->Settings()->Fictive;
    // One database: its action list, the line, the login and the run.
    const auto runOne = [&](const QString &Title, bool &Passed) {
        // A new list for each database. Reusing the old one would add a second compare action and
        // repeat the first.
        actions = std::make_unique<TActionsList>(file.path(), m_dm);
        m_dm->Log(xp::format(QStringLiteral("%s:%s/%s (%s) обновление структуры БД из файла %s"),
                             {edtHost->text(), edtPort->currentText(), m_dm->Connection()->Database, Title, reference}),
                  3);
        m_dm->PackageVersion = QStringLiteral("9999.9999.9999.9999");
        // The list was given the file's folder, so the action carries just the file name.
        actions->AddAction(TActionsList::ActionClassFor(QStringLiteral("DatabaseCompare")),
                           QStringLiteral("Database structure XML"), file.fileName(), QStringLiteral("DatabaseCompare"), -1,
                           QString());
        Passed = m_dm->CheckUserLogin(login, password, true);
        if (!Passed)
            return false;
        const auto finish = qScopeGuard([this] {
            m_dm->AddToSessionLog(QStringLiteral("Завершено"), true);
            m_dm->Disconnect();
        });
        // The result is worked out before finish logs its line and disconnects, so the actions run
        // on an open connection.
        return actions->ExecuteActions(demo, config, nullptr, nullptr);
    };
    if (Admin()) {
        runOnCheckedDatabases(
            [&](const QString &Name, const QString &Title) {
                m_dm->Connection()->Database = Name;
                bool passed = false;
                // A refused login is returned as Failed here, so unlike in the update run it still
                // moves the progress bar.
                return runOne(Title, passed) && passed ? TDatabaseStep::Done : TDatabaseStep::Failed;
            },
            QStringLiteral("Процесс синхронизации структуры БД завершен, все базы успешно синхронизировны"),
            QStringLiteral("Некоторые базы не синхронизированы: "));
    } else {
        m_dm->ResetSessionLog();
        bool passed = false;
        const bool ok = runOne(selectedTitle(), passed);
        // After a refused login there is no result to report, so neither message is logged.
        if (passed) {
            if (ok)
                m_dm->Log(QStringLiteral("Структура БД успешно обновлена"), 3);
            else
                m_dm->Log(QStringLiteral("При синхронизации возникли ошибки, подробнее в ") + LogFile, 0);
        }
    }
}

// Logs the version stored in each chosen database. No login is asked for here: ConnectDatabase is
// called directly, and a database it cannot open is passed over.
void TqdmUpdaterForm::btnCheckVersionClick()
{
    if (m_running)
        return;
    if (!applyConnection())
        return;
    m_dm->SaveSettings(SettingsFileName);
    LogFile = ConfigFolder(*m_dm->Environment) + QStringLiteral("!!dbsync.log");
    beginRun();
    const auto restore = qScopeGuard([this] { endRun(); });
    // The ordinary mode becomes a list of one, so the loop serves both modes.
    const QStringList names = Admin() ? checkedNames(nullptr) : QStringList{m_dm->Connection()->Database};
    for (const QString &name : names) {
        m_dm->Connection()->Database = name;
        if (!m_dm->ConnectDatabase())
            continue;
        // Declared inside the loop body, so the connection is closed at the end of each pass and
        // also on the early exits.
        const auto disconnect = qScopeGuard([this] { m_dm->Disconnect(); });
        // The null default stands for no row found, which the test below reports as missing
        // version data.
        const QVariant value = m_dm->ReadValueFromSQL(QStringLiteral("select xml from xp_version where xml <>''"), QVariant());
        const QString where = xp::format(QStringLiteral("%s:%s/%s (%s)"), {edtHost->text(), edtPort->currentText(), name,
                                                                          edtBase->currentText()});
        if (value.isNull()) {
            m_dm->Log(where + QStringLiteral(" - сведения о версии не обнаружены"), 3);
            continue;
        }
        // Blanks before an XML declaration make the document malformed, so they are cut off before
        // parsing.
        const QDomDocument document = xp::loadXml(value.toByteArray().trimmed());
        // The root element's name does not matter: a root holding <Version><Number> 1.2
        // </Number></Version> gives 1.2 in the log.
        const QDomElement version = document.documentElement().firstChildElement(QStringLiteral("Version"));
        if (version.isNull())
            return;
        const QDomElement number = version.firstChildElement(QStringLiteral("Number"));
        m_dm->Log(where + QStringLiteral(" - версия БД: ") + number.text().trimmed(), 3);
    }
}

// Lists the update history of the ticked databases, so it does its work in the Admin mode only.
// One login is asked for and then used for each database in turn.
void TqdmUpdaterForm::btnHisoryClick()
{
    if (m_running)
        return;
    LogFile = ConfigFolder(*m_dm->Environment) + QStringLiteral("!!dbsync.log");
    if (!applyConnection())
        return;
    m_dm->SaveSettings(SettingsFileName);
    m_dm->ClearStop();
    m_dm->Dialogs = Dialogs;
    QString login;
    QString password;
    if (!m_dm->ShowLogin(login, password))
        return;
    if (!Admin())
        return;
    beginRun();
    const auto restore = qScopeGuard([this] { endRun(); });
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    QStringList titles;
    const QStringList names = checkedNames(&titles);
    for (int i = 0; i < names.size(); ++i) {
        m_dm->Connection()->Database = names[i];
        // A refused database is skipped and does not move the bar: with three ticked and one
        // refused it ends at 2.
        if (!m_dm->CheckUserLogin(login, password, false))
            continue;
        // Placed after the login test, so only a database that was logged in to is disconnected.
        const auto disconnect = qScopeGuard([this] { m_dm->Disconnect(); });
        m_dm->Log(QStringLiteral("История обновления ") + titles[i], 3);
        m_dm->ListUpdateHistory();
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    }
}
