/*
 * Gives a test a throwaway home folder and puts the shared application object back afterwards. The
 * constructor saves HOME and the application's fields, then points HOME at a new temporary folder;
 * the destructor writes the saved values back. One field list, eachAppField, serves both
 * directions, and the lambda passed to it decides which side is assigned. The folders outlive
 * their objects: leftHomes collects their paths and deletes them at program exit.
 */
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

// Each(field of the application object, its saved copy): one list for the
// saving and the putting back.
template <class State, class F> void eachAppField(TxpApp &A, State &S, F Each)
{
    // A field added to AppState needs its line here too, or it is neither saved nor put back.
    Each(A.MenuMode, S.MenuMode);
    Each(A.ConsMode, S.ConsMode);
    Each(A.IsLessonPair, S.IsLessonPair);
    Each(A.ShowKioskWebFooter, S.ShowKioskWebFooter);
    Each(A.SchoolTypeIsOne, S.SchoolTypeIsOne);
    Each(A.ShowHidenDivisions, S.ShowHidenDivisions);
    Each(A.CheckVus, S.CheckVus);
    Each(A.SecurityAdmin, S.SecurityAdmin);
    Each(A.AdminGroup, S.AdminGroup);
    Each(A.SchoolType, S.SchoolType);
    Each(A.GOUName, S.GOUName);
    Each(A.GOUShort, S.GOUShort);
    Each(A.DepName, S.DepName);
    Each(A.EduPeriod, S.EduPeriod);
    Each(A.ResidingTown, S.ResidingTown);
    Each(A.Language, S.Language);
    Each(A.DomainName, S.DomainName);
    Each(A.DomainLoginUser, S.DomainLoginUser);
    Each(A.DatabaseVersion, S.DatabaseVersion);
    Each(A.GOULogo, S.GOULogo);
    Each(A.DepLogo, S.DepLogo);
}

} // namespace

TestModuleHome::TestModuleHome() : m_oldHome(qgetenv("HOME"))
{
    // Saved before the validity check: the destructor writes these fields back even when no folder
    // could be made, so they must hold real values by then.
    eachAppField(xpApp(), m_oldApp, [](const auto &Field, auto &Saved) { Saved = Field; });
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
    eachAppField(xpApp(), m_oldApp, [](auto &Field, const auto &Saved) { Field = Saved; });
}

// Module must already have its connection object, since its pauses are set here.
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
