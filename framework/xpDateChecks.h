#pragma once

#include "DateUtils.h"

class QDateEdit;

// Checks of dates and periods before a form accepts them: a missing or
// inconsistent input shows the warning and answers False. A date of 0 (or
// before it) was not entered. GUI thread only.

// True when the edit holds a date; otherwise it gets the focus and the
// warning "Укажите дату." is shown.
bool CheckDateSet(QDateEdit *edit);
// The same for the date edit of the data-aware controls.
bool CheckDateEditSet(QDateEdit *edit);
// Missing start, missing end, then start after end, each with its warning.
bool CheckPeriod(TDateTime startDate, TDateTime endDate);
// CheckPeriod of the two edits' dates; the focus stays where it is.
bool CheckPeriodEdits(QDateEdit *startEdit, QDateEdit *endEdit);

namespace xp {

// The edit's date as a day number, 0 for none.
TDateTime dateEditDays(const QDateEdit *edit);

} // namespace xp
