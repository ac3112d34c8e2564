#include "TestModuleHome.h"

#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace xp::testing {

TestModuleHome::TestModuleHome() : m_oldHome(qgetenv("HOME"))
{
    if (!m_home.isValid())
        return;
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
