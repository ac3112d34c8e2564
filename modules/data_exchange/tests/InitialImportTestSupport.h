#pragma once

// What the initial import tests share: the texts the program showed.

#include "RecordingUserDialogs.h"

#include <QStringList>

namespace initial_import_test {

// The first text of every box of the operation ("ShowWarning" ...), in order.
inline QStringList shownTexts(const xp::testing::RecordingUserDialogs &Dialogs, const QString &Operation)
{
    QStringList out;
    for (const auto &call : Dialogs.calls())
        if (call.operation == Operation)
            out << call.texts.value(0);
    return out;
}

} // namespace initial_import_test
