#include "UpdaterMain.h"

#include "cxlogger.h"
#include "qdmXMLCommon.h"
#include "updater_dm.h"

#include <QGuiApplication>

void UpdaterStartUp()
{
    TLogSystem::SetFilePrefix(QStringLiteral("updater_"));
    QGuiApplication::setApplicationDisplayName(TUpdaterData::ApplicationTitle());
    QCoreApplication::setApplicationName(TUpdaterData::ApplicationTitle());
    RegisterUpdaterXmlDecoders();
}
