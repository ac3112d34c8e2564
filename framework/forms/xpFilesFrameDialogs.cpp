/*
 * Hooks the framework's input and picture dialogs into the attached-files frame as two callbacks,
 * which capture nothing and simply forward.
 */
#include "xpFilesFrameDialogs.h"

#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"

void InstallFilesFrameDialogs()
{
    xp::setFilesFrameDialogs(
        [](const QString &caption, const QStringList &captions, QStringList &values) {
            return InputFields(caption, captions, values);
        },
        [](const QString &caption, TStream &picture, QWidget *owner) { ShowImageForm(caption, picture, owner); });
}
