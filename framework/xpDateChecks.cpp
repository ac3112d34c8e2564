/*
 * Turns date edits into day numbers and refuses those at or below zero. Each check stops at the
 * first problem, so one call shows at most one warning. The period check on two edits only
 * converts their dates and leaves the rules to CheckPeriod.
 */
#include "xpDateChecks.h"

#include "DateFormat.h"
#include "xpMessageUnit.h"

#include <QDateEdit>

namespace {

bool checkDateEdit(QDateEdit *edit)
{
    if (xp::dateEditDays(edit) > 0)
        return true;
    edit->setFocus();
    ShowWarning(QStringLiteral("Укажите дату."));
    return false;
}

} // namespace

TDateTime xp::dateEditDays(const QDateEdit *edit)
{
    return xp::dateToDays(edit->date());
}

bool CheckDateSet(QDateEdit *edit)
{
    return checkDateEdit(edit);
}

bool CheckDateEditSet(QDateEdit *edit)
{
    return checkDateEdit(edit);
}

bool CheckPeriod(TDateTime startDate, TDateTime endDate)
{
    if (startDate <= 0) {
        ShowWarning(QStringLiteral("Укажите начало периода."));
        return false;
    }
    if (endDate <= 0) {
        ShowWarning(QStringLiteral("Укажите конец периода."));
        return false;
    }
    // Equal dates pass, so 45000 to 45000 is accepted and 45001 to 45000 is refused.
    if (startDate > endDate) {
        ShowWarning(QStringLiteral("Начальная дата не может быть больше конечной."));
        return false;
    }
    return true;
}

bool CheckPeriodEdits(QDateEdit *startEdit, QDateEdit *endEdit)
{
    return CheckPeriod(xp::dateEditDays(startEdit), xp::dateEditDays(endEdit));
}
