#pragma once

// Commands the staff list and the learner list share.

#include <QString>

// A form of a module that may be left out of the build: true when it is not
// there, the user having been told so (by the shell, or a warning without one).
bool personnelFormMissing(const QString &Name);

// The people (mid) of the marked personal files (xp_pf_id list), sorted and
// comma-separated; empty when none is marked.
QString PersonMidsOfFiles(const QString &PersonalFileIds);

// Sets the PEK card block of the people (mid list) and says how many; says
// that none is marked when the list is empty.
void BlockPersonalFilesPEK(const QString &Mids);
