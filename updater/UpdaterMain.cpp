/*
 * Runs the update program: titles, log prefix and XML decoders are set first, then the form and
 * the event loop run under an exception handler that shows the error in a message box.
 */
#include "UpdaterMain.h"

#include "UtilsUnit.h"
#include "cxlogger.h"
#include "qdmUpdaterFormUnit.h"
#include "qdmXMLCommon.h"
#include "updater_dm.h"
#include "xpGuardCore.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

void UpdaterStartUp()
{
    TLogSystem::SetFilePrefix(QStringLiteral("updater_"));
    QGuiApplication::setApplicationDisplayName(TUpdaterData::ApplicationTitle());
    QCoreApplication::setApplicationName(TUpdaterData::ApplicationTitle());
    RegisterUpdaterXmlDecoders();
}

int UpdaterMain(QApplication &Application)
{
    UpdaterStartUp();
    // What leaves a handler of the window: logged by the guard, shown here.
    const xp::TApplicationExceptionHandler previous =
        xp::setApplicationExceptionHandler([](const QObject *, const std::exception &E) {
            QMessageBox::critical(QApplication::activeWindow(), TUpdaterData::ApplicationTitle(), ExceptionText(E));
        });
    // The inner block destroys the form while the new handler is still installed; the previous one
    // returns only afterwards. The result is declared outside to outlive the block.
    int result = 0;
    {
        TqdmUpdaterForm form(Application.arguments());
        form.show();
        result = Application.exec();
    }
    xp::setApplicationExceptionHandler(previous);
    return result;
}
