#pragma once

#include <QChar>
#include <QString>

// Lays out the text of one printed timetable cell as fixed-width lines: the
// entries (split at Separator; "#0 " main, "#1 " upper corner, "#2 " lower
// corner, unmarked main) merged, centred, the corner texts in a side column
// of at most SideWidth characters right of "|". Every line ends in CR LF;
// widths count code points.
QString PrintTextLayout(const QString &Text, QChar Separator, int SideWidth);
