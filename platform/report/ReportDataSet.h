#pragma once

#include "FieldDefs.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class TBufDataset;

namespace xp::report {

class Report;

struct ReportField
{
    QString name;
    TFieldType type = ftUnknown;
};

// A dataset as the report reads it. The record callbacks run right after the
// move to the first and to the next record, before any band reads the row
// (a caller refilters detail datasets there).
class ReportDataSet
{
public:
    using RecordCallback = std::function<void(ReportDataSet &)>;

    ReportDataSet() = default;
    ReportDataSet(const ReportDataSet &) = delete;
    ReportDataSet &operator=(const ReportDataSet &) = delete;
    // Leaves the dataset lists of the reports it was added to.
    virtual ~ReportDataSet();

    // The name templates use ("ds" in [ds."field"]).
    QString userName;
    RecordCallback afterFirst;
    RecordCallback afterNext;

    void first();
    void next();
    virtual bool eof() const = 0;
    virtual std::vector<ReportField> fields() const = 0;
    virtual bool hasField(const QString &fieldName) const;
    // The value of a field of the current record; Null as xp::varNull().
    virtual QVariant value(const QString &fieldName) const = 0;

protected:
    virtual void doFirst() = 0;
    virtual void doNext() = 0;

private:
    friend class Report;
    std::vector<Report *> m_reports;
};

// Over a buffered dataset (a client query among them); not owned. A closed
// dataset reads as one without rows.
class BufReportDataSet : public ReportDataSet
{
public:
    explicit BufReportDataSet(TBufDataset *dataSet = nullptr, const QString &name = QString());

    TBufDataset *dataSet() const { return m_dataSet; }
    void setDataSet(TBufDataset *dataSet) { m_dataSet = dataSet; }

    bool eof() const override;
    std::vector<ReportField> fields() const override;
    bool hasField(const QString &fieldName) const override;
    // Raises EReportError for a field the dataset has not.
    QVariant value(const QString &fieldName) const override;

protected:
    void doFirst() override;
    void doNext() override;

private:
    TBufDataset *m_dataSet;
};

} // namespace xp::report
