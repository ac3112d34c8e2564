#pragma once

#include "DateUtils.h"

class QString;

class TcxRxDateEdit;

namespace xp {
class DateEdit;
}

// Checks of dates and periods before a form accepts them: a missing or
// inconsistent input shows the warning and answers False. A date of 0 (or
// before it) was not entered. GUI thread only.

// True when the edit holds a date; otherwise it gets the focus and the
// warning "Укажите дату." is shown.
bool CheckDateSet(xp::DateEdit *edit);
// The same for the date edit whose calendar stays in the work area.
bool CheckDateEditSet(TcxRxDateEdit *edit);
// How a period check shows its warning; null for the plain warning box.
using TPeriodWarning = void (*)(const QString &text);
// Missing start, missing end, then start after end, each with its warning.
bool CheckPeriod(TDateTime startDate, TDateTime endDate, TPeriodWarning warn = nullptr);
// CheckPeriod of the two edits' dates; the focus stays where it is.
bool CheckPeriodEdits(xp::DateEdit *startEdit, xp::DateEdit *endEdit, TPeriodWarning warn = nullptr);

namespace xp {

// The edit's date as a day number, 0 for an empty edit or a text that is no date.
TDateTime dateEditDays(const DateEdit *edit);

} // namespace xp
