#pragma once

// The text of one printed timetable cell as fixed-width plain text: the
// entries (split at Separator; "#0 " main, "#1 " upper corner, "#2 " lower
// corner, no marker main) merged per part, the main part centred left of
// "|" and the two corner texts in a side column of at most SideWidth
// characters, divided by a line of "-". Every line ends in CR LF.

#include <QChar>
#include <QString>

QString PrintTextLayout(const QString &Text, QChar Separator, int SideWidth);
