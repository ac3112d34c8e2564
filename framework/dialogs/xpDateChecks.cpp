/*
 * Tests dates as day numbers, where anything not above 0 counts as missing. Both edit checks share
 * one helper, and the period check takes plain numbers, so it also works without edits.
 */
#include "xpDateChecks.h"

#include "DateFormat.h"
#include "xpMessageUnit.h"

#include "cxRxDateEdit.h"
#include "xpDateEdit.h"

namespace {

bool checkDateEdit(xp::DateEdit *edit)
{
    if (xp::dateEditDays(edit) > 0)
        return true;
    edit->setFocus();
    ShowWarning(QStringLiteral("Укажите дату."));
    return false;
}

} // namespace

TDateTime xp::dateEditDays(const DateEdit *edit)
{
    return xp::dateToDays(edit->Date());
}

bool CheckDateSet(xp::DateEdit *edit)
{
    return checkDateEdit(edit);
}

bool CheckDateEditSet(TcxRxDateEdit *edit)
{
    return checkDateEdit(edit);
}

// Missing dates are tested before the order: a start of 45000 with an end of 0 is reported as a
// missing end, not as a reversed period. Equal dates pass.
bool CheckPeriod(TDateTime startDate, TDateTime endDate, TPeriodWarning warn)
{
    const auto refuse = [warn](const QString &text) {
        (warn ? warn : ShowWarning)(text);
        return false;
    };
    if (startDate <= 0)
        return refuse(QStringLiteral("Укажите начало периода."));
    if (endDate <= 0)
        return refuse(QStringLiteral("Укажите конец периода."));
    if (startDate > endDate)
        return refuse(QStringLiteral("Начальная дата не может быть больше конечной."));
    return true;
}

bool CheckPeriodEdits(xp::DateEdit *startEdit, xp::DateEdit *endEdit, TPeriodWarning warn)
{
    return CheckPeriod(xp::dateEditDays(startEdit), xp::dateEditDays(endEdit), warn);
}
