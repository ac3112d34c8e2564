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
