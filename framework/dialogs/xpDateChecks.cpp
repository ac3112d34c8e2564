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
    if (startDate > endDate) {
        ShowWarning(QStringLiteral("Начальная дата не может быть больше конечной."));
        return false;
    }
    return true;
}

bool CheckPeriodEdits(xp::DateEdit *startEdit, xp::DateEdit *endEdit)
{
    return CheckPeriod(xp::dateEditDays(startEdit), xp::dateEditDays(endEdit));
}
