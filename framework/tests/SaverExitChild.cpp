// A program that starts a column-layout saver and returns from main at once:
// the saver must still finish before the process goes down.
//
//   framework_saver_exit_child STORE_FILE KEY COLUMNS [EXIT_WAIT_MS LOG_FOLDER]
//
// With a wait and a log folder, exit waits that long and logs what it gives up.
#include "ColRegistrySaver.h"
#include "Registry.h"
#include "cxlogger.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 6)
        return 2;
    if (argc == 6) {
        TSaveColumnsToRegistryThread::SetExitWait(QByteArray(argv[4]).toInt());
        TLogSystem::SetLogFolder(QString::fromLocal8Bit(argv[5]));
        TLogSystem::Enable();
    }
    xp::RegistryStore::setFileName(xp::RootCurrentUser, QString::fromLocal8Bit(argv[1]));
    TSaveColumnsToRegistryThread::TColumns columns;
    const int n = QByteArray(argv[3]).toInt();
    for (int i = 0; i < n; ++i)
        columns.push_back({QStringLiteral("f%1").arg(i), i, 10 + i});
    TSaveColumnsToRegistryThread::Save(QString::fromLocal8Bit(argv[2]), columns);
    return 0;
}
