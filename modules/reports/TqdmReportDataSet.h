#pragma once

#include "ReportDataSet.h"

#include <QPointer>
#include <QString>

#include <vector>

class QObject;
class TqdmQuery;

// A report dataset over a client query, with its place among masters and
// details. Its owner is the report job whose field-value hook it calls.
class TqdmReportDataSet : public xp::report::BufReportDataSet
{
public:
    explicit TqdmReportDataSet(QObject *Owner);
    ~TqdmReportDataSet() override;

    TqdmReportDataSet *Master = nullptr;
    // Not owned.
    std::vector<TqdmReportDataSet *> Details;
    QString LinkField;

    QObject *Owner() const { return m_owner.data(); }
    TqdmQuery *Query() const;

    QVariant value(const QString &fieldName) const override;

private:
    QPointer<QObject> m_owner;
};
