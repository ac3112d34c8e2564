#pragma once

#include "xpQDemandTSUEditFormUnit.h"

// A discipline of the competence requirements and its volume in hours (row
// of tmp_q_req); the competence code stays as loaded.
class TxpQDemandCompEditForm : public TxpQDemandTSUEditForm
{
    Q_OBJECT
public:
    explicit TxpQDemandCompEditForm(QObject *Owner = nullptr);

protected:
    QString DisciplineFilter() override { return QString(); }
    QString DisciplineOrder() const override { return QStringLiteral("title, course_index"); }
};
