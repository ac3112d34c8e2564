// The update program; the client starts it as updater/patchkeeper.
#include "UpdaterMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    return UpdaterMain(application);
}
