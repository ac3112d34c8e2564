// The client program's entry block and start-up: settings file, temporary
// folder, connection, card reader, login, main window or updater.
#include "xpStartup.h"

#include "FormatSettings.h"
#include "IniFile.h"
#include "PEC.h"
#include "PoTranslator.h"
#include "Registry.h"
#include "ApplicationMainFormUnit.h"
#include "DialogConstructorUnit.h"
#include "cxlogger.h"
#include "localsettings.h"
#include "messagesGUIunit.h"
#include "newComboBox.h"
#include "xpMessageUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpImagesModule.h"
#include "xpLoginFormUnit.h"
#include "WindowRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>

namespace {

// Returns a reference to a function-local static, so the setter and the readers share one object
// that is built on first use. The accessors below follow the same pattern.
xp::ProcessStarter &processStarter()
{
    static xp::ProcessStarter starter;
    return starter;
}

TUserDialogs *&dialogsOverride()
{
    static TUserDialogs *dialogs = nullptr;
    return dialogs;
}

xp::CardReaderMaker &cardReaderMaker()
{
    static xp::CardReaderMaker maker;
    return maker;
}

// Not an owner: CardReaderScope sets the pointer and clears it again, so it is null whenever no
// login is running.
TPECReader *&sharedReader()
{
    static TPECReader *reader = nullptr;
    return reader;
}

QStringList &commandLineOverride()
{
    static QStringList arguments;
    return arguments;
}

xp::MainWindowRunner &mainWindowRunner()
{
    static xp::MainWindowRunner runner;
    return runner;
}

// Stops, joins and frees the login's card reader whatever the login did.
class CardReaderScope
{
public:
    // Takes over the reader and publishes its plain pointer for sharedCardReader(). A null reader
    // is allowed: the login then runs without one.
    explicit CardReaderScope(std::unique_ptr<TPECReader> reader) : m_reader(std::move(reader))
    {
        sharedReader() = m_reader.get();
    }
    ~CardReaderScope()
    {
        if (m_reader) {
            // Terminate() comes first so that wait() has an end to wait for; only then may the
            // object be freed, as the thread still uses it until it has finished.
            m_reader->Terminate();
            m_reader->wait();
        }
        m_reader.reset();
        sharedReader() = nullptr;
    }
    CardReaderScope(const CardReaderScope &) = delete;
    CardReaderScope &operator=(const CardReaderScope &) = delete;

private:
    std::unique_ptr<TPECReader> m_reader;
};

QString programFolder()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

// Step 2 of the entry block: the program's date and time formats.
void setProgramFormats()
{
    // "nn" stands for minutes, because "mm" is already the month in the date formats: 5 March
    // 2024, 14:07:09 gives "05.03.2024" and "14:07:09". The copy is changed and stored back as a
    // whole.
    xp::FormatSettings settings = xp::formatSettings();
    settings.dateSeparator = u'.';
    settings.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    settings.longDateFormat = QStringLiteral("dd.mm.yyyy");
    settings.timeSeparator = u':';
    settings.shortTimeFormat = QStringLiteral("hh:nn");
    settings.longTimeFormat = QStringLiteral("hh:nn:ss");
    xp::formatSettings() = settings;
}

// The main window is the application's main form: the run lasts until it is
// closed; then it is freed.
void runMainWindow()
{
    // The window is freed when this function returns, while the data and image modules of
    // RunQovaProgram still exist.
    auto window = std::make_unique<TApplicationMainForm>();
    window->show();
    xp::runWhileShown(window.get());
}

} // namespace

QStringList xp::commandLine()
{
    // Item 0 is the program itself in Qt's list, and the option parsers below start at item 1, so
    // a list set by setCommandLine needs an item in that place too.
    if (!commandLineOverride().isEmpty())
        return commandLineOverride();
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

void xp::setCommandLine(const QStringList &arguments)
{
    commandLineOverride() = arguments;
}

QString xp::applicationTitle()
{
    return QStringLiteral("СПО \"Люмера\"");
}

QString xp::programSettingsFileName()
{
    // completeBaseName() drops only the last extension: "/opt/app/client.exe" gives
    // "/opt/app/client.app.ini", and "client.2.exe" gives "client.2.app.ini".
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absolutePath() + u'/' + program.completeBaseName() + QStringLiteral(".app.ini");
}

QString xp::settingsFileFromCommandLine(const QStringList &arguments)
{
    // The first matching option decides and later ones are not looked at. The option names ignore
    // case, while the value is returned as typed.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // "--config=" is 9 characters long and "-c=" is 3, hence the offsets: "--CONFIG=my.ini"
        // gives "my.ini", and "--config=" with nothing behind it gives the file next to the
        // program.
        if (a.startsWith(QLatin1String("--config="), Qt::CaseInsensitive))
            return a.mid(9).isEmpty() ? programSettingsFileName() : a.mid(9);
        if (a.startsWith(QLatin1String("-c="), Qt::CaseInsensitive))
            return a.mid(3).isEmpty() ? programSettingsFileName() : a.mid(3);
        // For {"prog", "-c", "-t"} the item after "-c" begins with a dash, so the result is the
        // file next to the program and "-t" keeps its own meaning.
        if (a.compare(QLatin1String("-c"), Qt::CaseInsensitive) == 0
            || a.compare(QLatin1String("--config"), Qt::CaseInsensitive) == 0) {
            // The value is the next item unless that is an option itself.
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u'-') && !arguments.at(i + 1).isEmpty())
                return arguments.at(i + 1);
            return programSettingsFileName();
        }
    }
    return QString();
}

bool xp::hasTestOption(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a.compare(QLatin1String("-t"), Qt::CaseInsensitive) == 0
            || a.compare(QLatin1String("--test"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void xp::seedSettingsFile()
{
    const QString userFile = GetSettingsFileName();
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    const QString seed = programSettingsFileName();
    // An existing per-user file is never replaced. QFileInfo::exists() is also false for a link
    // whose target is gone, and QFile::copy() refuses an existing name, so the name is cleared
    // before the copy.
    if (!QFileInfo::exists(userFile) && QFileInfo::exists(seed)) {
        // A failed copy is ignored: the data module then asks for the server.
        QFile::remove(userFile);
        QFile::copy(seed, userFile);
    }
}

void xp::setProcessStarter(ProcessStarter starter)
{
    processStarter() = std::move(starter);
}

bool xp::startDetached(const QString &program, const QStringList &arguments)
{
    if (processStarter())
        return processStarter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void xp::setStartupDialogs(TUserDialogs *dialogs)
{
    dialogsOverride() = dialogs;
}

TUserDialogs *xp::startupDialogs()
{
    return dialogsOverride() ? dialogsOverride() : &TGUIMessages::Instance();
}

void xp::setCardReaderMaker(CardReaderMaker maker)
{
    cardReaderMaker() = std::move(maker);
}

TPECReader *xp::sharedCardReader()
{
    return sharedReader();
}

// The members get the functions themselves, not their results, so the login asks for the card
// reader or the command line when it needs them. The reader is there only while RunStartup holds
// its CardReaderScope.
xp::TLoginContext xp::startupLoginContext()
{
    TLoginContext context;
    context.CommandLine = &commandLine;
    context.HasTestOption = &hasTestOption;
    context.CardReader = &sharedCardReader;
    context.StartDetached = &startDetached;
    context.FindUpdater = &FindUpdaterPath;
    context.ApplicationTitle = applicationTitle();
    return context;
}

void xp::setMainWindowRunner(MainWindowRunner runner)
{
    mainWindowRunner() = std::move(runner);
}

// Folder is filled in, with its closing slash, even when the result is false. mkpath() also
// succeeds when the folder already exists.
bool GetStartupTempFolder(QString &Folder)
{
    // The system's temporary path as the platform reports it, at most 255 characters.
    Folder = QDir::tempPath().left(255) + QStringLiteral("/qova/");
    return QDir().mkpath(Folder);
}

// Path is set in either case; the result alone tells whether the file is there.
bool FindUpdaterPath(QString &Path)
{
    TRegistry reg(xp::RootLocalMachine);
    QString service;
    if (reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Selvaro\\Lumera")) && reg.ValueExists(QStringLiteral("update_service")))
        service = reg.ReadString(QStringLiteral("update_service"));
    if (!service.isEmpty()) {
        const qsizetype cut = std::max(service.lastIndexOf(u'/'), service.lastIndexOf(u'\\'));
        Path = service.left(cut + 1) + QStringLiteral("patchkeeper");
    } else {
        Path = programFolder() + QStringLiteral("updater/patchkeeper");
    }
    return QFileInfo::exists(Path);
}

void RunUpdater(const QString &Host, quint16 Port, const QString &Database)
{
    QString path;
    if (!FindUpdaterPath(path))
        return;
    // Each argument is an item of its own, so a database name or program path with spaces needs no
    // quoting here.
    const QStringList arguments = {QStringLiteral("-H"), Host,     QStringLiteral("-P"), QString::number(Port),
                                   QStringLiteral("-B"), Database, QStringLiteral("-A"),
                                   QCoreApplication::applicationFilePath()};
    if (QFileInfo::exists(path))
        xp::startDetached(path, arguments);
}

bool RunStartup(const QString &Subtitle, const TAccessModes &Sections, bool &NeedUpdate)
{
    // Cleared before the first early return, so a failed start without a login never leads to the
    // updater.
    NeedUpdate = false;
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return false;
    // Set before anything below can fail, because the settings error is reported through these
    // dialogs.
    dm->Dialogs = xp::startupDialogs();

    // Has to run before LoadSettings, which may need the per-user file this creates on a first
    // start.
    xp::seedSettingsFile();
    const QStringList arguments = xp::commandLine();
    const QString settingsFile = xp::settingsFileFromCommandLine(arguments);

    // The report engine's language file is read once the report engine is
    // built; the form translator comes now.
    InstallDefaultPoTranslator();

    // The variable and the working folder change for the whole process, and programs started
    // later, the updater among them, inherit both.
    QString temp;
    GetStartupTempFolder(temp);
    qputenv("TEMP", QFile::encodeName(temp));
    QDir::setCurrent(temp);

    // The connection is tried only after the settings have loaded; both failures end in the same
    // message. The card reader is not running yet, so there is nothing to stop here.
    if (!dm->LoadSettings(settingsFile, QStringLiteral("MAIN")) || !dm->OpenConnection(false)) {
        if (dm->Dialogs)
            dm->Dialogs->ShowInformation(QStringLiteral("Не найден файл настроек или файл испорчен!\r\nСм. файл: ")
                                         + GetSettingsFileName());
        return false;
    }

    // An installed maker may return null, and the login then goes on without a card reader.
    std::unique_ptr<TPECReader> reader =
        cardReaderMaker() ? cardReaderMaker()() : std::make_unique<TPECReader>(false);
    if (reader) {
        // The access code comes from the same file as the connection settings. Code and reader
        // name are set before start(), so the thread finds them in place.
        reader->SetAccessCode(
            TPECAccessCode::FromIniFile(settingsFile.isEmpty() ? GetSettingsFileName() : settingsFile));
        reader->SetReaderName(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()));
        reader->start();
    }
    // Must stay a named local: its destructor runs after the login call in the return statement
    // has finished, on every path out, exceptions included.
    const CardReaderScope readerScope(std::move(reader));

    TqdmConnection &c = *dm->qdmConnection();
    // A configured database that exists goes straight to its login. With an empty or unknown name
    // the user chooses one, and that dialog also gets the settings file.
    if (!c.Database.isEmpty() && dm->DatabaseExists(c.Database))
        return LoginWithDatabase(xp::startupLoginContext(), Subtitle, Sections, NeedUpdate);
    return LoginChooseDatabase(xp::startupLoginContext(), settingsFile, Subtitle, Sections, NeedUpdate);
}

int RunQovaProgram()
{
    TLogSystem::Enable();
    // Logging goes off last, also when an exception ends the run.
    const auto loggingOff = qScopeGuard([] { TLogSystem::Disable(); });
    setProgramFormats();
    QGuiApplication::setApplicationDisplayName(xp::applicationTitle());
    InstallShellServices();
    xpApp().ReadCommandLine(xp::commandLine());
    {
        // The inner block frees the modules before the guard above turns logging off. Locals go in
        // reverse order: the drop-down link, the images, the data module.
        TxpDataModule dataModule;
        TImagesModule images;
        xp::setProgrammButtonImages(images.ProgrammButtonImages);
        SetDefaultDialogImages(images.ProgrammButtonImages);

        // The drop-down link watches the application's mouse presses while the program runs.
        CreateComboBoxFormLink();
        const auto comboLinkOff = qScopeGuard([] { FreeComboBoxFormLink(); });

        bool needUpdate = false;
        // There are three outcomes: a login opens the main window, an accepted update starts the
        // updater, and anything else simply ends the program.
        const bool started = RunStartup(QString(), TAccessModes(), needUpdate);
        if (started) {
            if (mainWindowRunner())
                mainWindowRunner()();
            else
                runMainWindow();
        } else if (needUpdate) {
            // Host, port and database are still those start-up used, since the data module lives
            // until the end of this block.
            TqdmConnection &c = *dataModule.qdmConnection();
            RunUpdater(c.RemoteHost(), c.RemotePort(), c.Database);
        }
        // The image lists belong to the image module, so the pointers to them are withdrawn before
        // it is freed.
        xp::setProgrammButtonImages(nullptr);
        SetDefaultDialogImages(nullptr);
        QCoreApplication::quit();
    }
    return 0;
}
