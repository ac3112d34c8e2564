#pragma once

// The start of the update program before its main window: the log files'
// prefix and the application's title. Needs the application object.
void UpdaterStartUp();

class QApplication;

// The whole program: the start, the main window as the main form and the
// event loop until it closes; the loop's exit code.
int UpdaterMain(QApplication &Application);
