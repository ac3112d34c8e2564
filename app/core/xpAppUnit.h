#pragma once

#include "DateUtils.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TxpApp;

// The logged-in user.
class TxpUserInfo
{
public:
    explicit TxpUserInfo(TxpApp *app) : App(app) {}

    qint32 Mid = 0;
    // As stored in the table.
    QString Login;
    // The stored password form of people.Password. Never logged or shown.
    QString StoredPassword;
    // Typed at the last successful password login; kept for the portal login.
    QString TypedPassword;
    QString FullName;
    TxpApp *App;
    // Permission groups, comma-separated.
    QString Roles;
    bool NoRole = false;
    qint32 LoginRegister = 0;
};

// The legacy record-lock list. It is disabled for good: record locks go
// through the data service.
class TxpLockList
{
public:
    bool Disabled = true;

    int AddLock(const QString &table, const QVariant &keyValue);
    void GetLockInfo(QString &text, int lockId, const QString &table);
    void RemoveLock(int lockId);
    void Clear();

private:
    QList<int> m_ids;
};

// The client program's application state: workstation, version, start mode,
// institution settings from the options table, the current user.
class TxpApp
{
public:
    TxpApp();
    ~TxpApp();
    TxpApp(const TxpApp &) = delete;
    TxpApp &operator=(const TxpApp &) = delete;

    std::unique_ptr<TxpUserInfo> UserInfo;
    std::unique_ptr<TxpLockList> LockList;
    QString ComputerName;
    QString WindowsUser;
    QString AppVersion;
    TDateTime VersionDate = 0;
    bool MenuMode = false;
    bool ConsMode = false;
    bool IsLessonPair = true;
    bool ShowKioskWebFooter = false;
    QString GOUName;
    QString GOUShort;
    QString DepName;
    QString EduPeriod;
    QString ResidingTown;
    int SchoolType = 0;
    bool SchoolTypeIsOne = false;
    bool ShowHidenDivisions = false;
    bool CheckVus = false;
    QImage GOULogo;
    QImage DepLogo;
    QString Language;
    bool SecurityAdmin = false;
    bool AdminGroup = false;
    QString DomainName;
    // The login the automatic Windows-domain step established while that
    // step runs; empty otherwise. The password check accepts only this login
    // without a password and clears it after the attempt.
    QString DomainLoginUser;
    QString DatabaseVersion;

    QString GetComputerName() const { return ComputerName; }
    TxpUserInfo *GetUserInfo() const { return UserInfo.get(); }
    TxpLockList *GetLockList() const { return LockList.get(); }

    // MenuMode from the second word "menu", ConsMode from the first word
    // "cons", letter case ignored; arguments as QCoreApplication has them.
    void ReadCommandLine();
    void ReadCommandLine(const QStringList &arguments);
    void LoadVersionInfo();
    void LoadLocalSettings();
    void ReloadSettings() { LoadLocalSettings(); }

    bool FindUserByLogin(const QString &login);
    bool FindUserByMid(qint32 mid);
    bool FindLoginByRfid(const QString &rfidId);
    bool FindLoginByMilitaryNumber(const QString &number);
    // The session's temporary table LocalInfo that server functions read.
    void WriteLocalInfo();

private:
    // The role query and the two administrator counts.
    void LoadRoles();
    bool FindLoginBy(const QString &column, const QString &value);
};

// The one application object, made on first use and kept for the run.
TxpApp &xpApp();

namespace xp {

// The workstation's name: COMPUTERNAME when set, else the host name.
QString workstationName();
// The workstation's MAC address: eth0's, else the first interface that is up
// and not a loopback; empty when there is none.
QString workstationMacAddress();

} // namespace xp
