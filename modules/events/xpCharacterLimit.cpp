/*
 * Finds and removes the characters by which a text exceeds its limit. characterCut works out the
 * range from the text and the cursor, and both limitCharacters overloads apply that range to their
 * editor with its signals blocked, so a change handler may call them without being entered again.
 */
#include "xpCharacterLimit.h"

#include "Utf8.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace xp {

namespace {

// The index Count characters before At, never splitting a surrogate pair;
// -1 when fewer characters stand before it.
int characterLimitBack(const QString &Text, int At, qsizetype Count)
{
    int i = At;
    for (qsizetype n = 0; n < Count; ++n) {
        if (i <= 0)
            return -1;
        --i;
        if (i > 0 && Text.at(i).isLowSurrogate() && Text.at(i - 1).isHighSurrogate())
            --i;
    }
    return i;
}

} // namespace

// With ten plain letters, Max 5 and the cursor at 8, the excess is 5 and the range is 3 to 8. With
// the cursor at 2 only two characters stand before it, so the last five go, 5 to 10. Max must not
// be negative.
TCharacterCut characterCut(const QString &Text, qsizetype Max, int Cursor)
{
    const qsizetype excess = utf8Length(Text) - Max;
    if (excess <= 0)
        return {};
    const int end = qBound(0, Cursor, int(Text.size()));
    const int start = characterLimitBack(Text, end, excess);
    if (start >= 0)
        return {start, end};
    return {characterLimitBack(Text, int(Text.size()), excess), int(Text.size())};
}

bool limitCharacters(QPlainTextEdit *Edit, qsizetype Max)
{
    QTextCursor cursor = Edit->textCursor();
    const TCharacterCut cut = characterCut(Edit->toPlainText(), Max, cursor.position());
    if (cut.Start == cut.End)
        return false;
    const QSignalBlocker blocker(Edit);
    cursor.setPosition(cut.Start);
    cursor.setPosition(cut.End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    Edit->setTextCursor(cursor);
    return true;
}

bool limitCharacters(QLineEdit *Edit, qsizetype Max)
{
    const QString text = Edit->text();
    const TCharacterCut cut = characterCut(text, Max, Edit->cursorPosition());
    if (cut.Start == cut.End)
        return false;
    const QSignalBlocker blocker(Edit);
    Edit->setText(text.left(cut.Start) + text.mid(cut.End));
    // setText moves the cursor to the end, so it is put back.
    Edit->setCursorPosition(cut.Start);
    return true;
}

} // namespace xp
