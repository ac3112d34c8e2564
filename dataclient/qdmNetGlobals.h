#pragma once

#include <QtGlobal>

// The run mode a client sends as its type when it identifies itself.
enum TClientRunMode : qint32 {
    rmStandard = 0,
    rmKiosk = 1,
    rmKioskMenu = 2,
    rmConsolidated = 3,
    rmWebQuery = 4,
    rmUpdater = 5,
    rmClientUpdater = 6,
};
