#include "UpdaterSettings.h"

#include "Exception.h"
#include "FloatText.h"
#include "IniFile.h"
#include "TextUtils.h"
#include "UpdaterSeams.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MinInterval = 60000;
constexpr int MaxInterval = 600000;
const QString ReadFailure = QStringLiteral("[Settings.Read] Не удалось прочитать настройки: ");

} // namespace

TUpdaterSettings::TUpdaterSettings(const QStringList &Arguments)
    : Admin(Arguments.size() > 1 && Arguments.at(1) == QLatin1String("--admin"))
{
}

TUpdaterSettings::~TUpdaterSettings() = default;

const QStringList &TUpdaterSettings::VerboseWords()
{
    static const QStringList words{QStringLiteral("error"),   QStringLiteral("warning"),   QStringLiteral("info"),
                                   QStringLiteral("log"),     QStringLiteral("debug"),     QStringLiteral("restart"),
                                   QStringLiteral("temporary"), QStringLiteral("progress")};
    return words;
}

QString TUpdaterSettings::SettingsFileName()
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("updater.ini");
}

bool TUpdaterSettings::ReadSettings(const QString &FileName)
{
    const QString database = QStringLiteral("Database");
    const QString options = QStringLiteral("Options");
    try {
        const TIniFile ini(FileName);
        Log = ini.ReadInteger(options, QStringLiteral("Log"), 1) == 1;
        UpdateFolder = xp::trim(ini.ReadString(options, QStringLiteral("UpdateFolder"), QDir::current().absolutePath()));
        Host = xp::trim(ini.ReadString(database, QStringLiteral("Host"), QString()));
        Port = ini.ReadInteger(database, QStringLiteral("Port"), 7079);
        Database = xp::trim(ini.ReadString(database, QStringLiteral("Database"), QString()));
        const QString fictive = ini.ReadString(options, QStringLiteral("fictive"), QString());
        Fictive = fictive.isEmpty() ? false : fictive.at(0) == QLatin1Char('1');
        PackagePassphrase = ini.ReadString(options, QStringLiteral("PackagePassphrase"), QString());
        const double minutes = xp::strToFloat(ini.ReadString(options, QStringLiteral("Interval"), QStringLiteral("30")));
        Interval = int(std::clamp(std::round(minutes * 60000.0), double(MinInterval), double(MaxInterval)));
        ConnectionTimeout = ini.ReadInteger(options, QStringLiteral("ConnectionTimeout"), 600);
        const qsizetype level =
            VerboseWords().indexOf(ini.ReadString(options, QStringLiteral("verbose"), QStringLiteral("info")).toLower());
        Verbose = int(level >= 0 ? level : VerboseWords().indexOf(QStringLiteral("info")));
        return true;
    } catch (const Exception &e) {
        throw Exception(ReadFailure + e.message());
    } catch (const std::exception &e) {
        throw Exception(ReadFailure + QString::fromUtf8(e.what()));
    }
}

void TUpdaterSettings::WriteSettings(const QString &FileName) const
{
    TIniFile ini(FileName);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Host"), Host);
    ini.WriteInteger(QStringLiteral("Database"), QStringLiteral("Port"), Port);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Database"), Database);
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("UpdateFolder"), UpdateFolder);
}

QString ConfigFolder(const updater::TEnvironment &Environment)
{
#ifdef Q_OS_WIN
    const QString folder = Environment.HomeFolder() + QStringLiteral("\\Documents\\Selvaro\\updater\\");
#else
    const QString folder = Environment.HomeFolder() + QStringLiteral("/.selvaro/qova/updater/");
#endif
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Не удаётся создать папку \"%1\"").arg(folder));
    return folder;
}

QString ConfigFolder()
{
    return ConfigFolder(updater::systemEnvironment());
}
