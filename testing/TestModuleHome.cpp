#include "TestModuleHome.h"

#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace xp::testing {

namespace {

// The home folders of the program's cases, removed when it ends.
struct LeftHomes
{
    QStringList paths;
    ~LeftHomes()
    {
        for (const QString &p : paths)
            QDir(p).removeRecursively();
    }
};

LeftHomes &leftHomes()
{
    static LeftHomes homes;
    return homes;
}

} // namespace

TestModuleHome::TestModuleHome() : m_oldHome(qgetenv("HOME"))
{
    const TxpApp &a = xpApp();
    m_oldApp = {a.MenuMode, a.ConsMode, a.IsLessonPair, a.ShowKioskWebFooter, a.SchoolTypeIsOne,
                a.ShowHidenDivisions, a.CheckVus, a.SecurityAdmin, a.AdminGroup, a.SchoolType,
                a.GOUName, a.GOUShort, a.DepName, a.EduPeriod, a.ResidingTown, a.Language,
                a.DomainName, a.DomainLoginUser, a.DatabaseVersion, a.GOULogo, a.DepLogo};
    if (!m_home.isValid())
        return;
    m_home.setAutoRemove(false);
    leftHomes().paths << m_home.path();
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QOVA_SETTINGS_KEY", "settings-key-of-the-tests");
    QDir().mkpath(QFileInfo(GetSettingsFileName()).absolutePath());

    TxpApp &app = xpApp();
    app.MenuMode = false;
    app.ConsMode = false;
    *app.UserInfo = TxpUserInfo(&app);
}

TestModuleHome::~TestModuleHome()
{
    qputenv("HOME", m_oldHome);
    TxpApp &a = xpApp();
    const AppState &o = m_oldApp;
    a.MenuMode = o.MenuMode;
    a.ConsMode = o.ConsMode;
    a.IsLessonPair = o.IsLessonPair;
    a.ShowKioskWebFooter = o.ShowKioskWebFooter;
    a.SchoolTypeIsOne = o.SchoolTypeIsOne;
    a.ShowHidenDivisions = o.ShowHidenDivisions;
    a.CheckVus = o.CheckVus;
    a.SecurityAdmin = o.SecurityAdmin;
    a.AdminGroup = o.AdminGroup;
    a.SchoolType = o.SchoolType;
    a.GOUName = o.GOUName;
    a.GOUShort = o.GOUShort;
    a.DepName = o.DepName;
    a.EduPeriod = o.EduPeriod;
    a.ResidingTown = o.ResidingTown;
    a.Language = o.Language;
    a.DomainName = o.DomainName;
    a.DomainLoginUser = o.DomainLoginUser;
    a.DatabaseVersion = o.DatabaseVersion;
    a.GOULogo = o.GOULogo;
    a.DepLogo = o.DepLogo;
}

void prepareTestModule(TxpDataModule &Module, TUserDialogs *Dialogs)
{
    Module.Dialogs = Dialogs;
    TqdmConnection &c = *Module.qdmConnection();
    c.Timings.SocketPauseMs = 5;
    c.Timings.ReconnectPauseMs = 20;
    c.Timings.PartPauseMs = 0;
    c.ReconnectTimeOut = 20;
}

} // namespace xp::testing
