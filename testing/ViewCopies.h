#pragma once

// The copies the views of stored files leave: each in a folder of its own
// under the program's temporary folder.

#include "xpUtilUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace xp::testing {

// True when Path is a view's copy named Name.
inline bool isViewCopy(const QString &Path, const QString &Name)
{
    QString temp;
    const QFileInfo file(Path);
    return GetAppTempFolder(temp) && file.fileName() == Name
           && file.absoluteDir().dirName().startsWith(QStringLiteral("view-"))
           && QFileInfo(file.absolutePath()).absolutePath() == QDir(temp).absolutePath();
}

// How many views' copies named Name there are.
inline int viewCopiesOf(const QString &Name)
{
    QString temp;
    if (!GetAppTempFolder(temp))
        return 0;
    const QDir root(temp);
    int n = 0;
    for (const QString &d : root.entryList({QStringLiteral("view-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        n += QFileInfo::exists(QDir(root.filePath(d)).filePath(Name)) ? 1 : 0;
    return n;
}

} // namespace xp::testing
