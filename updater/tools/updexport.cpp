// Writes the structure document of a database, as the updater's structure
// run reads it, through a data service.
//
//   updexport HOST PORT DATABASE FILE
#include "pg_structure_export.h"
#include "qdmDBClient.h"
#include "updater_dm.h"

#include <QCoreApplication>
#include <QDomDocument>

#include <cstdio>
#include <exception>

// Checks the arguments, connects, then exports into the file. Returns 2 for wrong arguments, 1
// when the connection or the export fails and 0 on success.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4) {
        std::fputs("usage: updexport HOST PORT DATABASE FILE\n", stderr);
        return 2;
    }
    bool portOk = false;
    const int port = args.at(1).toInt(&portOk);
    // Text that is not a number and values outside 1 to 65535 stop here, so the cast to quint16
    // below loses nothing.
    if (!portOk || port <= 0 || port > 65535) {
        std::fprintf(stderr, "updexport: not a port: %s\n", args.at(1).toLocal8Bit().constData());
        return 2;
    }
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    // Messages above level 2 are dropped; the others go to stderr.
    dm.OnLog = [](const QString &Text, int Level) {
        if (Level <= 2)
            std::fprintf(stderr, "updexport: %s\n", Text.toLocal8Bit().constData());
        return true;
    };
    TqdmConnection &c = *dm.Connection();
    // Host, port and database have to be set before ConnectDatabase uses them.
    c.SetRemoteHost(args.at(0));
    c.SetRemotePort(quint16(port));
    c.Database = args.at(2);
    try {
        if (!dm.ConnectDatabase()) {
            std::fprintf(stderr, "updexport: no connection to %s\n", args.at(2).toLocal8Bit().constData());
            return 1;
        }
        QDomDocument document;
        ExportDatabaseStructure(document, ssAllPg, args.at(3), &dm);
        dm.Disconnect();
    } catch (const std::exception &e) {
        // Exceptions from connecting, exporting and disconnecting all end here.
        std::fprintf(stderr, "updexport: %s\n", e.what());
        return 1;
    }
    return 0;
}
