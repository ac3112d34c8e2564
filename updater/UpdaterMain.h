#pragma once

// The start of the update program before its main window: the log files'
// prefix and the application's title. Needs the application object.
void UpdaterStartUp();
