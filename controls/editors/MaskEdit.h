#pragma once

#include "Exception.h"
#include "xpComponent.h"
#include "cxproperties.h"

#include <QChar>
#include <QLineEdit>
#include <QString>

#include <vector>

// The masked edit of the class library: EditMask in the library's syntax
// "mask;saveLiterals;blank" on a QLineEdit input mask.
//
// Mask characters: 0 digit required, 9 digit optional, # digit or sign
// optional, L/l letter required/optional, A/a letter or digit, C/c any
// character, > upper case, < lower case, <> no case conversion, \ takes the
// next character as a literal, : and / the time and date separators, _ a
// blank literal, ! optional blanks are trimmed on the left instead of the
// right. Anything else is a literal. saveLiterals "0" leaves the literals
// out of Text (which is then trimmed); the blank character ("_" when not
// given) shows the positions not filled in.

XP_DECLARE_EXCEPTION(EDBEditError, Exception)
XP_DECLARE_EXCEPTION(EInvalidEditMask, EDBEditError)
XP_DECLARE_EXCEPTION(EInvalidUtf8, Exception)
XP_DECLARE_EXCEPTION(EInvalidCodePoint, EInvalidUtf8)

namespace xp {

// A mask of the library's syntax, parsed.
struct EditMask
{
    enum class Kind { Literal, Required, Optional };
    struct Position
    {
        Kind kind = Kind::Literal;
        QChar literal; // for literals
    };

    std::vector<Position> positions;
    bool saveLiterals = true;
    QChar blank = u'_';
    // "!": optional blanks count as leading, so Text is trimmed on the left.
    bool trimLeft = false;
    // The same mask in Qt's input-mask syntax, the blank character included.
    QString qtMask;

    bool isEmpty() const { return positions.empty(); }
    // What an empty edit shows: the blank at every position to fill, the
    // literals in place.
    QString blankForm() const;
    // Every required position filled.
    bool accepts(const QString &editText) const;
    // Index of the first required position left blank, -1 when none.
    int firstMissing(const QString &editText) const;
    // The library's Text of an edit text: blanks as spaces; without saved
    // literals, the literals removed and the result trimmed.
    QString textOf(const QString &editText) const;
    // An edit text for a Text value (spaces at fill positions as blanks).
    QString editTextOf(const QString &text) const;
};

// Raises EInvalidEditMask for a mask it cannot read (a "\" with nothing
// after it, a blank character that is itself a mask character).
EditMask parseEditMask(const QString &mask);

// Raises EInvalidCodePoint for a text holding a lone surrogate (what an
// invalid UTF-8 sequence becomes in a QString).
void checkCodePoints(const QString &text);

} // namespace xp

enum TMaskEditValidationErrorMode { mvemException, mvemEvent };

// The library's masked edit. The text is checked against the mask when the
// edit is left after the user changed it, and on ValidateEdit; a failure
// places the caret on the first missing position, marks the edit failed and
// then, in exception mode, calls ValidationFailed (which raises
// EDBEditError "The current text does not match the specified mask."), in
// event mode fires OnValidationError.
class TCustomMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TCustomMaskEdit(QWidget *parent = nullptr);
    ~TCustomMaskEdit() override;

    const QString &EditMask() const { return m_maskText; }
    // An empty mask switches masking off.
    void SetEditMask(const QString &mask);
    bool IsMasked() const { return !m_mask.isEmpty(); }
    const xp::EditMask &Mask() const { return m_mask; }
    // The blank character; setting it rewrites the mask's third part.
    QChar SpaceChar() const { return m_mask.blank; }
    void SetSpaceChar(QChar blank);
    // Typed letters (and the text when it changes) in that case.
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase charCase);

    // The shown text: literals in place, blanks at the positions not filled.
    QString EditText() const { return displayText(); }
    // The value (see xp::EditMask::textOf); the plain text without a mask.
    QString Text() const;
    void SetText(const QString &text);
    // Masked: the blank form.
    void Clear();

    // 0 is no limit.
    int MaxLength() const { return maxLength() == 32767 ? 0 : maxLength(); }
    void SetMaxLength(int length) { setMaxLength(length <= 0 ? 32767 : length); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    QString TextHint() const { return placeholderText(); }
    void SetTextHint(const QString &hint) { setPlaceholderText(hint); }

    TMaskEditValidationErrorMode ValidationErrorMode = mvemException;
    bool ValidationFailed() const { return m_validationFailed; }
    // Checks the text now (see the class comment).
    void ValidateEdit();

    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnEditingDone)
    XP_EVENT(TNotifyEvent, OnValidationError)
    // A typed character: a handler that empties the UTF-8 text or nulls the
    // character takes the key away.
    XP_EVENT(std::function<void(QObject *, QString &)>, OnUTF8KeyPress)
    XP_EVENT(std::function<void(QObject *, QChar &)>, OnKeyPress)

protected:
    // The reaction to a failed check in exception mode.
    virtual void HandleValidationError();
    // Leaving the edit: the check when the user changed the text.
    virtual void DoExit();
    // Every change of the text, from the user or from code.
    virtual void Change();
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void SetValidationFailed(bool value) { m_validationFailed = value; }
    bool TextChangedByUser() const { return m_userChanged; }
    void SetTextChangedByUser(bool value) { m_userChanged = value; }

private:
    QString m_maskText;
    xp::EditMask m_mask;
    bool m_validationFailed = false;
    bool m_userChanged = false;
    TEditCharCase m_charCase = TEditCharCase::ecNormal;
};

class TMaskEdit : public TCustomMaskEdit
{
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget *parent = nullptr) : TCustomMaskEdit(parent) {}
};
