#pragma once

// Gives the attached-files frame of the controls the framework's dialogs it
// needs (InputFields for links, ShowImageForm for pictures). Start-up calls
// it once.
void InstallFilesFrameDialogs();
