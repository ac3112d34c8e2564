/*
 * Gives a report one way to walk rows and read fields, with an adapter over TBufDataset. The
 * public moves call the virtual doFirst and doNext, then the optional hooks. In the adapter, an
 * absent or closed dataset acts as one without rows: eof is true and moves do nothing, while
 * reading a value throws.
 */
#include "ReportDataSet.h"

#include "BufDataset.h"
#include "Report.h"
#include "ReportError.h"

namespace xp::report {

ReportDataSet::~ReportDataSet()
{
    // Iterates over a copy, because removeDataSet erases from m_reports during the loop.
    const std::vector<Report *> reports = m_reports;
    for (Report *r : reports)
        r->removeDataSet(this);
}

void ReportDataSet::first()
{
    // The move comes first, so the hook sees the new position.
    doFirst();
    if (afterFirst)
        afterFirst(*this);
}

void ReportDataSet::next()
{
    doNext();
    if (afterNext)
        afterNext(*this);
}

bool ReportDataSet::hasField(const QString &fieldName) const
{
    for (const ReportField &f : fields())
        if (xp::asciiEqualsIgnoreCase(f.name, fieldName))
            return true;
    return false;
}

BufReportDataSet::BufReportDataSet(TBufDataset *dataSet, const QString &name) : m_dataSet(dataSet)
{
    userName = name;
}

bool BufReportDataSet::eof() const
{
    return !m_dataSet || !m_dataSet->Active() || m_dataSet->Eof();
}

std::vector<ReportField> BufReportDataSet::fields() const
{
    std::vector<ReportField> out;
    if (!m_dataSet)
        return out;
    if (m_dataSet->Active()) {
        for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
            const TField *f = m_dataSet->Fields()[i];
            out.push_back(ReportField{f->FieldName(), f->DataType()});
        }
    } else {
        // A closed dataset still lists its fields, taken from the definitions.
        const TFieldDefs &defs = m_dataSet->FieldDefs();
        for (int i = 0; i < defs.Count(); ++i)
            out.push_back(ReportField{defs[i].Name, defs[i].DataType});
    }
    return out;
}

bool BufReportDataSet::hasField(const QString &fieldName) const
{
    if (m_dataSet && m_dataSet->Active())
        return m_dataSet->FindField(fieldName) != nullptr;
    // When closed, this searches the definitions, so a field can be reported here although value()
    // throws until the dataset is opened.
    return ReportDataSet::hasField(fieldName);
}

QVariant BufReportDataSet::value(const QString &fieldName) const
{
    TField *f = m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(fieldName) : nullptr;
    if (!f)
        throw EReportError(QStringLiteral("Поле \"%1\" не найдено в наборе данных \"%2\"").arg(fieldName, userName));
    return f->AsVariant();
}

void BufReportDataSet::doFirst()
{
    if (m_dataSet && m_dataSet->Active())
        m_dataSet->First();
}

void BufReportDataSet::doNext()
{
    if (m_dataSet && m_dataSet->Active())
        m_dataSet->Next();
}

} // namespace xp::report
