#pragma once

#include "ModuleContract.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace xp {

// The local rights cache as the menu reads it.
class TMenuRightsCache
{
public:
    virtual ~TMenuRightsCache() = default;
    // "Нет", "Чтение" or "Полный" for a group and section; "Нет" when the pair
    // is not cached or there is no connection.
    virtual QString AccessObjecLocal(const QString &Group, const QString &Section) = 0;
    // Reloads the cache for the current user.
    virtual void LoadLocalRasdels() = 0;
    // The connection's host is one of the configured development hosts.
    virtual bool IsDeveloperServer() = 0;
};

// The services of other subsystems the shell calls, each replaceable (tests,
// and each subsystem once it is built). Defaults: see shellServices().
class TShellServices
{
public:
    TShellServices();
    virtual ~TShellServices();

    // Not owned; the form framework's rights cache by default; nullptr gives
    // "Нет" everywhere and no development server.
    TMenuRightsCache *Rights = nullptr;
    // Whether the data service is connected; without it every section is "Нет".
    std::function<bool()> Connected;
    // The developer login: the setting "DeveloperLogin" of section "Options"
    // of the settings file; empty means none.
    QString DeveloperLogin;

    // Server-side level of a report section (GetAccess).
    std::function<QString(const QString &Group, const QString &Section)> GetAccess;
    // Faculty key, 0 for all, -1 when cancelled.
    std::function<int(QWidget *Owner)> SelectFaculty;
    // Multi-select picker over a query; true with Keys filled when confirmed.
    std::function<bool(const QString &TableName, const QString &KeyField, const QString &Query,
                       const QString &Caption, QList<int> &Keys)>
        SelectValues;
    // Report runs no module took (see TModuleShell); until the report centre
    // is built, they are kept here.
    std::function<void(const TReportRequest &Call)> ShowReportWithParam;
    std::function<void()> PreviewPreparedReport;
    QList<TReportRequest> ReportCalls;
    int PreviewCalls = 0;
    // The token for the portal; false when none was given.
    std::function<bool(const QString &Url, const QString &Path, const QString &Login, const QString &Password,
                       QString &Token)>
        RequestAuthToken;
    // Opens an address with the system's handler; false when it could not.
    std::function<bool(const QString &Url)> OpenUrl;
    // Starts a program without waiting.
    std::function<bool(const QString &Program, const QStringList &Arguments)> StartProcess;
    std::function<bool(qint32 Mid, const QString &Login)> ChangeUserPassword;
    // Frees the client's record-range locks.
    std::function<void()> RangeLockReleaseAll;
    // Asks for a folder; empty when cancelled.
    std::function<QString(QWidget *Owner, const QString &Caption)> SelectFolder;

    QString AccessLocal(const QString &Group, const QString &Section) const;
    bool DeveloperServer() const;
    bool IsDeveloperLogin(const QString &Login) const;
};

// The services of the run.
TShellServices &shellServices();

} // namespace xp
