#pragma once

#include <QString>

// Rewrites a user-interface text through the institution vocabulary (the data
// module's dataset over xp_vocabulary: term, replacement). A text equal to a
// term as stored, in upper or in lower case becomes the replacement in the
// same form; in a text with "~" every "~"+term is replaced and the other "~"
// are dropped. Without the data module or with the dataset closed only the
// "~" are dropped. Moves the dataset's cursor; GUI thread.
QString ApplyVocabulary(const QString &text);
