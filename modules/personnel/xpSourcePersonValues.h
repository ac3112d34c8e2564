#pragma once

#include <QStringList>

class TBufDataset;

namespace xp::person_copy {

// Takes the source person's same-named values of the same type into Target,
// but for the fields named in Skip and the values that hold nothing (zero,
// false, an empty text, null); a value the field refuses is logged, with the
// field's number when WithFieldNumber, and left out.
void TakeSourceValues(TBufDataset *Target, TBufDataset &Source, const QStringList &Skip, bool WithFieldNumber);

} // namespace xp::person_copy
