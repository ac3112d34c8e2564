// dataservice --port N --config FILE
#include "DataServer.h"
#include "ServerConfig.h"
#include "ServiceLog.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString configFile;
    int port = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((a == QLatin1String("--config") || a == QLatin1String("-c")) && i + 1 < args.size()) {
            configFile = args[++i];
        } else if ((a == QLatin1String("--port") || a == QLatin1String("-p")) && i + 1 < args.size()) {
            bool ok = false;
            port = args[++i].toInt(&ok);
            if (!ok || port < 0 || port > 65535) {
                std::fprintf(stderr, "dataservice: bad port %s\n", qPrintable(args[i]));
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: dataservice [--port N] --config FILE\n");
            return 2;
        }
    }

    xp::ds::ServerConfig config;
    try {
        if (!configFile.isEmpty())
            config = xp::ds::loadServerConfig(configFile);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dataservice: %s\n", e.what());
        return 2;
    }
    if (port >= 0)
        config.port = quint16(port);
    config.logToStderr = true;

    // Signals are taken by this thread only, with sigwait; every other
    // thread inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    xp::ds::DataServer server(std::move(config));
    try {
        server.start();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dataservice: %s\n", e.what());
        return 1;
    }
    int sig = 0;
    sigwait(&stopSignals, &sig);
    std::fprintf(stderr, "dataservice: stopping on signal %d\n", sig);
    server.stop();
    return 0;
}
