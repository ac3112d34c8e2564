#pragma once

class QString;
class QWidget;
class TCustomMaskEdit;

// The checks of a person's tax number (ИНН) and insurance number (СНИЛС)
// that every form storing them shares, and the mark of a stored value a
// form shows but would not accept.
namespace xp {

// Empty, or ten digits (an organisation's) or twelve (a person's) whose
// check digits agree.
bool innValid(const QString &Text);
// Empty, or "999-999-999 99" whose last two digits are the check number of
// the first nine (numbers up to 001-001-998 carry none).
bool snilsValid(const QString &Text);
// The check number of nine insurance-number digits.
int snilsCheckNumber(const QString &NineDigits);
// A person's tax number: the ten digits with their two check digits.
QString innWithCheckDigits(const QString &TenDigits);

// A number's editor text as it is stored and checked: empty when nothing of
// its mask is filled in, else without blanks around it.
QString numberEditText(const TCustomMaskEdit *Editor);

// Marks the editor with the message (its tool tip, a pale red ground), or
// takes the mark away for an empty message.
void markInvalidValue(QWidget *Editor, const QString &Message);

} // namespace xp
