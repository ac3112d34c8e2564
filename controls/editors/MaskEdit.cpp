/*
 * Translates the library's mask syntax into a Qt input mask and runs a line edit on it.
 * parseEditMask builds two things in parallel, the list of positions and the Qt mask string; the
 * index of a position is also the index of its character in the shown text, and the checks and
 * conversions rely on that. The edit reads its value from the shown text through textOf and writes
 * it through editTextOf. Typed keys pass the handlers and the case conversion before QLineEdit
 * sees them, and leaving the edit runs the check through focusOutEvent, DoExit and ValidateEdit.
 */
#include "MaskEdit.h"

#include "FormatSettings.h"
#include "TextUtils.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace xp {
namespace {

// Characters Qt's input mask reads as mask characters; literals that are
// one of them are escaped.
bool isQtMaskChar(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    return special.contains(c);
}

} // namespace

QString EditMask::blankForm() const
{
    QString s;
    s.reserve(qsizetype(positions.size()));
    for (const Position &p : positions)
        s += p.kind == Kind::Literal ? p.literal : blank;
    return s;
}

int EditMask::firstMissing(const QString &editText) const
{
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i].kind != Kind::Required)
            continue;
        // A text shorter than the mask counts as blank from its end on.
        if (qsizetype(i) >= editText.size() || editText[qsizetype(i)] == blank)
            return int(i);
    }
    return -1;
}

bool EditMask::accepts(const QString &editText) const
{
    return firstMissing(editText) < 0;
}

QString EditMask::textOf(const QString &editText) const
{
    QString s;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Position &p = positions[i];
        const QChar shown = qsizetype(i) < editText.size() ? editText[qsizetype(i)] : QChar();
        // With "00-00" and "12-3_" shown, saved literals give "12-3 " with the trailing space
        // kept; without them the dash is dropped and the trim leaves "123".
        if (p.kind == Kind::Literal) {
            if (saveLiterals)
                s += shown.isNull() ? p.literal : shown;
            continue;
        }
        s += shown.isNull() || shown == blank ? QChar(u' ') : shown;
    }
    if (!saveLiterals)
        s = trimLeft ? xp::trimLeft(s) : xp::trimRight(s);
    return s;
}

QString EditMask::editTextOf(const QString &text) const
{
    // Spaces can be matched to positions by index only when the value holds its literals and has
    // the full length of the mask. Any other text goes to Qt as it is, and Qt lays it out over the
    // mask.
    if (!saveLiterals || text.size() != qsizetype(positions.size()))
        return text;
    QString s = text;
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i].kind != Kind::Literal && s[qsizetype(i)] == u' ')
            s[qsizetype(i)] = blank;
    return s;
}

EditMask parseEditMask(const QString &mask)
{
    EditMask m;
    if (mask.isEmpty())
        return m;

    // The mask part ends at the first ";" that is not escaped.
    qsizetype end = -1;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        // Skips the escaped character too, so in "0\\;0" the second backslash is used up by the
        // first and the semicolon still ends the mask part.
        if (mask[i] == u'\\') {
            ++i;
            continue;
        }
        if (mask[i] == u';') {
            end = i;
            break;
        }
    }
    const QString body = end < 0 ? mask : mask.left(end);
    if (end >= 0) {
        const QString rest = mask.mid(end + 1);
        // For "00;0;*" the rest is "0;*": the literals are not saved and the blank is "*". An
        // empty or absent part keeps its default, and only the first character of each part
        // counts.
        const qsizetype sep = rest.indexOf(u';');
        const QString save = sep < 0 ? rest : rest.left(sep);
        if (!save.isEmpty())
            m.saveLiterals = save[0] != u'0';
        if (sep >= 0 && sep + 1 < rest.size())
            m.blank = rest[sep + 1];
    }

    const FormatSettings &fs = formatSettings();
    QString qt;
    // Each call adds exactly one position. The escaping backslash goes into the Qt mask alone,
    // since it takes no place in the shown text.
    auto literal = [&](QChar c) {
        m.positions.push_back({EditMask::Kind::Literal, c});
        if (isQtMaskChar(c))
            qt += u'\\';
        qt += c;
    };
    auto fill = [&](EditMask::Kind kind, QChar qtChar) {
        m.positions.push_back({kind, QChar()});
        qt += qtChar;
    };
    using K = EditMask::Kind;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        case u'\\':
            if (i + 1 >= body.size())
                throw EInvalidEditMask(QStringLiteral("Invalid mask \"%1\": \"\\\" at the end").arg(mask));
            literal(body[++i]);
            break;
        case u'!':
            m.trimLeft = true;
            break;
        case u'>':
            qt += u'>';
            break;
        case u'<':
            // Qt writes "no case conversion" as "!", which in this syntax means trimming on the
            // left. Case marks add no position because they show nothing.
            if (i + 1 < body.size() && body[i + 1] == u'>') {
                qt += u'!';
                ++i;
            } else {
                qt += u'<';
            }
            break;
        // The digits trade places: in Qt's masks "9" is the required digit and "0" the optional
        // one. Letters keep the same rule in both, upper case for required and lower case for
        // optional.
        case u'0': fill(K::Required, u'9'); break;
        case u'9': fill(K::Optional, u'0'); break;
        case u'#': fill(K::Optional, u'#'); break;
        case u'L': fill(K::Required, u'A'); break;
        case u'l': fill(K::Optional, u'a'); break;
        case u'A': fill(K::Required, u'N'); break;
        case u'a': fill(K::Optional, u'n'); break;
        case u'C': fill(K::Required, u'X'); break;
        case u'c': fill(K::Optional, u'x'); break;
        // The separators are fixed at parse time; a later change of the format settings shows only
        // once the mask is set again.
        case u':': literal(fs.timeSeparator); break;
        case u'/': literal(fs.dateSeparator); break;
        case u'_': literal(u' '); break;
        default: literal(c); break;
        }
    }
    // A mask such as ">" or ";0;*" has nothing to show or fill in. The default EditMask is
    // returned, dropping the options already read, and the edit counts as unmasked.
    if (m.positions.empty())
        return EditMask();
    qt += u';';
    qt += m.blank;
    m.qtMask = qt;
    return m;
}

void checkCodePoints(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A proper pair is stepped over as one character, so what reaches the next test as a
        // surrogate has no partner.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            // The bytes the lone half would have in UTF-8.
            const char16_t u = c.unicode();
            // For the lone half D800 the three bytes are ED, A0 and 80, reported as "EDA080".
            const QString hex = QStringLiteral("%1%2%3")
                                    .arg(0xE0 | (u >> 12), 2, 16, QChar(u'0'))
                                    .arg(0x80 | ((u >> 6) & 0x3F), 2, 16, QChar(u'0'))
                                    .arg(0x80 | (u & 0x3F), 2, 16, QChar(u'0'))
                                    .toUpper();
            throw EInvalidCodePoint(QStringLiteral("The (hexadecimal) sequence %1 is not a valid UTF8 codepoint.").arg(hex));
        }
    }
}

} // namespace xp

TCustomMaskEdit::TCustomMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    // Qt sends textEdited for the user's edits but not for setText, so a value set by code does
    // not by itself bring on a check at exit.
    connect(this, &QLineEdit::textEdited, this, [this] { m_userChanged = true; });
    connect(this, &QLineEdit::textChanged, this,
            [this] { xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this] { Change(); }); });
}

TCustomMaskEdit::~TCustomMaskEdit() = default;

void TCustomMaskEdit::SetEditMask(const QString &mask)
{
    // Parsed into a local first: if the mask is refused, the exception leaves the old mask and
    // text in force. m_mask is replaced before Qt gets its mask, so a change handler run from
    // setInputMask reads Text() by the new positions.
    xp::EditMask parsed = xp::parseEditMask(mask);
    m_maskText = mask;
    m_mask = std::move(parsed);
    setInputMask(m_mask.qtMask);
}

QString TCustomMaskEdit::Text() const
{
    // text() of a masked QLineEdit leaves the blanks out, which would shift the characters against
    // the positions; displayText() keeps them in place.
    return IsMasked() ? m_mask.textOf(displayText()) : QLineEdit::text();
}

void TCustomMaskEdit::SetText(const QString &text)
{
    // Checked before anything is set, so a refused text leaves the old value standing.
    xp::checkCodePoints(text);
    setText(IsMasked() ? m_mask.editTextOf(text) : text);
}

void TCustomMaskEdit::Clear()
{
    clear();
}

void TCustomMaskEdit::ValidateEdit()
{
    if (!IsMasked())
        return;
    const QString shown = displayText();
    if (m_mask.accepts(shown)) {
        m_validationFailed = false;
        return;
    }
    setCursorPosition(qMax(0, m_mask.firstMissing(shown)));
    // Set before the exception or the event, so a handler already sees the failure, and the next
    // exit checks again even if the user typed nothing more.
    m_validationFailed = true;
    if (ValidationErrorMode == mvemException)
        HandleValidationError();
    else if (OnValidationError())
        OnValidationError()(this);
}

void TCustomMaskEdit::HandleValidationError()
{
    setFocus();
    throw EDBEditError(QStringLiteral("The current text does not match the specified mask."));
}

void TCustomMaskEdit::DoExit()
{
    if (IsMasked() && (m_userChanged || m_validationFailed)) {
        // An exception from here skips the rest: the changed flag stays set and OnEditingDone does
        // not fire.
        ValidateEdit();
        m_userChanged = false;
    }
    if (OnEditingDone())
        OnEditingDone()(this);
}

void TCustomMaskEdit::Change()
{
    if (OnChange())
        OnChange()(this);
}

void TCustomMaskEdit::SetSpaceChar(QChar blank)
{
    if (!IsMasked() || blank == m_mask.blank)
        return;
    // The third part of "mask;save;blank" replaced, the rest kept.
    QString text = m_maskText;
    // With "*" as the new blank, "00" becomes "00;1;*", "00;0" becomes "00;0;*" and "00;0;_"
    // becomes "00;0;*".
    const qsizetype first = text.indexOf(u';');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u';', first + 1);
    if (first < 0)
        text += QStringLiteral(";1;");
    else if (second < 0)
        text += u';';
    else
        text.truncate(second + 1);
    // Read under the old mask, where blanks turn into spaces, and written back under the new one;
    // otherwise the old blank characters would be taken for typed text.
    const QString value = Text();
    SetEditMask(text + blank);
    SetText(value);
}

void TCustomMaskEdit::SetCharCase(TEditCharCase charCase)
{
    // Later typing follows this field in keyPressEvent. Going back to normal case does not restore
    // letters already converted.
    m_charCase = charCase;
    if (charCase == TEditCharCase::ecUpperCase)
        setText(text().toUpper());
    else if (charCase == TEditCharCase::ecLowerCase)
        setText(text().toLower());
}

void TCustomMaskEdit::keyPressEvent(QKeyEvent *event)
{
    QString typed = event->text();
    // Keys without text and control characters, such as the arrows and Backspace, skip the
    // handlers and the case conversion.
    if (typed.isEmpty() || typed[0] < u' ') {
        QLineEdit::keyPressEvent(event);
        return;
    }
    bool consumed = false;
    xp::runGuarded(this, QStringLiteral("KeyPress"), QStringLiteral("forms"), [&] {
        // This handler comes first and may replace the whole string; OnKeyPress then gets the
        // first UTF-16 unit of the result and can replace only that. The returns leave just the
        // lambda, so the consumed flag carries the outcome out.
        if (OnUTF8KeyPress()) {
            OnUTF8KeyPress()(this, typed);
            if (typed.isEmpty()) {
                consumed = true;
                return;
            }
        }
        if (OnKeyPress()) {
            QChar c = typed[0];
            OnKeyPress()(this, c);
            if (c.isNull()) {
                consumed = true;
                return;
            }
            typed[0] = c;
        }
    });
    if (consumed) {
        event->accept();
        return;
    }
    // Done after the handlers, so a character they put in is converted as well.
    if (m_charCase == TEditCharCase::ecUpperCase)
        typed = typed.toUpper();
    else if (m_charCase == TEditCharCase::ecLowerCase)
        typed = typed.toLower();
    if (typed == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key event's text cannot be changed in place, so a copy carries the new text. Its accepted
    // state is handed back because Qt goes by the original event when deciding whether the parent
    // gets the key.
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

void TCustomMaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup taking the focus is no leaving of the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    xp::runGuarded(this, QStringLiteral("DoExit"), QStringLiteral("forms"), [this] { DoExit(); });
}
