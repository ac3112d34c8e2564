// A program that starts a column-layout saver and returns from main at once:
// the saver must still finish before the process goes down.
//
//   framework_saver_exit_child STORE_FILE KEY COLUMNS
#include "ColRegistrySaver.h"
#include "Registry.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    xp::RegistryStore::setFileName(xp::RootCurrentUser, QString::fromLocal8Bit(argv[1]));
    TSaveColumnsToRegistryThread::TColumns columns;
    const int n = QByteArray(argv[3]).toInt();
    for (int i = 0; i < n; ++i)
        columns.push_back({QStringLiteral("f%1").arg(i), i, 10 + i});
    TSaveColumnsToRegistryThread::Save(QString::fromLocal8Bit(argv[2]), columns);
    return 0;
}
