#pragma once

// Text limits counted in characters (code points, a surrogate pair is one),
// for editors whose own limit counts UTF-16 units or that have none.

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace xp {

// The range [Start, End) of Text (UTF-16 indexes) to remove so that it
// holds at most Max characters: the characters just before Cursor (what was
// typed or pasted there), else the end of the text. Start == End when the
// text is within the limit.
struct TCharacterCut
{
    int Start = 0;
    int End = 0;
};
TCharacterCut characterCut(const QString &Text, qsizetype Max, int Cursor);

// Cuts the editor's text to Max characters in place, the cursor left where
// the cut ends; no change signal is sent for the cut. True when it cut.
bool limitCharacters(QPlainTextEdit *Edit, qsizetype Max);
bool limitCharacters(QLineEdit *Edit, qsizetype Max);

} // namespace xp
