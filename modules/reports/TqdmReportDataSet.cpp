/*
 * Supplies field values to a report and lets the hook of the owning TxpReportEditForm replace
 * those that are not empty.
 */
#include "TqdmReportDataSet.h"

#include "Variants.h"
#include "qdm_data_components.h"
#include "xpReportEditFormUnit.h"

TqdmReportDataSet::TqdmReportDataSet(QObject *Owner) : m_owner(Owner)
{
}

TqdmReportDataSet::~TqdmReportDataSet() = default;

TqdmQuery *TqdmReportDataSet::Query() const
{
    return dynamic_cast<TqdmQuery *>(dataSet());
}

QVariant TqdmReportDataSet::value(const QString &fieldName) const
{
    const QVariant v = BufReportDataSet::value(fieldName);
    if (xp::varIsEmptyOrNull(v))
        return v;
    auto *job = qobject_cast<TxpReportEditForm *>(m_owner.data());
    if (!job || !job->OnGetFieldValue)
        return v;
    // Starts empty, so the hook has to assign it even when the value should stay as it was.
    QVariant result;
    job->OnGetFieldValue(result, userName, fieldName, v);
    return result;
}
