#pragma once

#include "BufDataset.h"
#include "Report.h"
#include "ReportDataSet.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

namespace reporttest {

QString dataDir();
QString caseDir(const QString &name);
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// QOVA_UPDATE_GOLDEN=1 writes what the engine gives into the golden files;
// every written file is then checked by hand against its case.
bool updatingGolden();

// The datasets of a case, kept alive beside the report that reads them.
// Details given a master and link fields are refiltered from the master's
// record callbacks, as a caller of the engine does.
class CaseData
{
public:
    // case.json: {"datasets": [{"name", "fields": [[name, type]...], "rows": [[...]...],
    //             "master", "link": [masterField, detailField]}...],
    //             "variables": [[name, value]...]}
    void load(const QJsonObject &json, xp::report::Report &report);
    TBufDataset *buffer(const QString &name) const;
    xp::report::BufReportDataSet *dataSet(const QString &name) const;
    void add(const QString &name, std::unique_ptr<TBufDataset> buffer, xp::report::Report &report);

private:
    std::vector<std::unique_ptr<TBufDataset>> m_buffers;
    std::vector<std::unique_ptr<xp::report::BufReportDataSet>> m_dataSets;
};

QJsonObject readCaseJson(const QString &dir);
void setVariables(xp::report::Report &report, const QJsonValue &pairs);

// A one-page report whose master band prints once, with one memo.
struct OneMemo
{
    xp::report::Report report;
    xp::report::Memo *memo = nullptr;
    xp::report::Band *band = nullptr;
    OneMemo();
    // Prepares and gives the memo's printed text.
    QString print();
};

} // namespace reporttest
