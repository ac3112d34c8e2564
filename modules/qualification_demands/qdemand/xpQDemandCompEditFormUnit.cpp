/*
 * Sets up the inherited discipline editor for table tmp_q_req with key column q_req_id.
 */
#include "xpQDemandCompEditFormUnit.h"

TxpQDemandCompEditForm::TxpQDemandCompEditForm(QObject *Owner)
    : TxpQDemandTSUEditForm(Owner, QStringLiteral("tmp_q_req"), QStringLiteral("q_req_id"))
{
    setObjectName(QStringLiteral("xpQDemandCompEditForm"));
    FinishCreate();
}
