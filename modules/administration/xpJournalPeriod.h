#pragma once

#include "cxRxDateEdit.h"
#include "xpMessageUnit.h"

#include <QString>

namespace xp::admin {

// The period of a security journal before it loads: a start, an end, the
// start not after the end; a refusal is a warning and puts the focus on the
// start.
inline bool journalPeriodAccepted(TcxRxDateEdit *From, TcxRxDateEdit *To)
{
    const auto refuse = [From](const QString &Text) {
        ShowWarning(Text);
        From->setFocus();
        return false;
    };
    if (!From->Date().isValid())
        return refuse(QStringLiteral("Укажите начало периода."));
    if (!To->Date().isValid())
        return refuse(QStringLiteral("Укажите конец периода."));
    if (From->Date() > To->Date())
        return refuse(QStringLiteral("Начальная дата не может быть больше конечной"));
    return true;
}

} // namespace xp::admin
