#pragma once

#include "xpLookFormUnit.h"

#include <QString>

// A list form that only shows an SQL result: no editing buttons, whatever
// the user's rights (none are looked up).
class TxpReadOnlyLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpReadOnlyLookForm(QObject *Owner = nullptr);
    void SetAccess() override;
};

// A new read-only list that loads when shown; not shown.
TxpReadOnlyLookForm *CreateReadOnlyLookForm(const QString &TableName, const QString &KeyField, const QString &Caption,
                                            QObject *Owner, const QString &SQL);

// The current user's disciplines: those of the cathedra he works in, of the
// cathedras of his roles, of his personal file and of his lessons in the
// current school year. Callers append it as
// "AND courses.cid IN (" + text + ") ". The lines end with a blank and CR LF
// so that the "--" comment lines end where they should.
QString GetUserCathedraCoursesFilter();
