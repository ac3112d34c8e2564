/*
 * Supplies the report tests with file access, test cases read from JSON and a minimal report with
 * one memo. For a case, the object from readCaseJson goes to CaseData::load, which builds and
 * fills a memory dataset for each entry, registers it with the report, links details to their
 * masters and sets the variables last. CaseData owns the datasets and the report is handed plain
 * pointers, so a CaseData has to live as long as its report uses them.
 */
#include "ReportTestSupport.h"

#include "PreparedReport.h"
#include "Variants.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace reporttest {

using namespace xp::report;

QString dataDir()
{
    return QStringLiteral(QOVA_REPORT_TEST_DATA);
}

QString caseDir(const QString &name)
{
    return dataDir() + u'/' + name;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers cannot tell
// the two apart.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
}

// Only the exact value "1" switches this on; "true" or "yes" does not.
bool updatingGolden()
{
    return qEnvironmentVariable("QOVA_UPDATE_GOLDEN") == u"1";
}

// A missing or empty case.json quietly gives an empty object, which loads no datasets or
// variables. Malformed JSON is recorded as a test failure and gives an empty object too.
QJsonObject readCaseJson(const QString &dir)
{
    const QByteArray bytes = readBytes(dir + QStringLiteral("/case.json"));
    if (bytes.isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        ADD_FAILURE() << dir.toStdString() << "/case.json: " << error.errorString().toStdString();
    return doc.object();
}

// Each pair is an array of name and value. A missing "variables" key arrives as an undefined
// value, whose toArray() is empty, so nothing is set.
void setVariables(Report &report, const QJsonValue &pairs)
{
    for (const QJsonValue &pair : pairs.toArray()) {
        const QJsonArray p = pair.toArray();
        report.variables.setVariable(p.at(0).toString(), p.at(1).toString());
    }
}

namespace {

TFieldType supportFieldType(const QString &name)
{
    if (name == u"integer")
        return ftInteger;
    if (name == u"largeint")
        return ftLargeint;
    if (name == u"float")
        return ftFloat;
    if (name == u"boolean")
        return ftBoolean;
    if (name == u"date")
        return ftDate;
    if (name == u"blob")
        return ftBlob;
    // Any other name ends up here, a misspelt one included.
    return ftString;
}

QVariant supportValue(const QJsonValue &v, TFieldType type)
{
    // Tested before the type, so that a JSON null stays null instead of turning into 0, false or
    // an empty text.
    if (v.isNull())
        return xp::varNull();
    switch (type) {
    case ftInteger:
        return v.toInt();
    case ftLargeint:
        return qlonglong(v.toDouble());
    case ftFloat:
        return v.toDouble();
    case ftBoolean:
        return v.toBool();
    case ftDate:
        // Dates are written as ISO text, such as "2024-03-01", and become midnight UTC,
        // independent of the machine's time zone.
        return QDateTime(QDate::fromString(v.toString(), Qt::ISODate), QTime(0, 0), Qt::UTC);
    case ftBlob:
        return QByteArray::fromBase64(v.toString().toLatin1());
    default:
        return v.toString();
    }
}

// "[field] = value" in the dataset filter's own literal form.
QString supportFilterLiteral(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString) {
        QString s = v.toString();
        // A quote inside the text is doubled so that it does not end the literal: O'Neil becomes
        // 'O''Neil'.
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    return v.toString();
}

} // namespace

void CaseData::add(const QString &name, std::unique_ptr<TBufDataset> buffer, Report &report)
{
    // The wrapper takes the plain pointer before the buffer is moved. Moving a unique_ptr leaves
    // the object where it is, so the pointer stays valid. Both vectors grow together, and buffer()
    // relies on equal indexes.
    auto ds = std::make_unique<BufReportDataSet>(buffer.get(), name);
    report.addDataSet(ds.get());
    m_buffers.push_back(std::move(buffer));
    m_dataSets.push_back(std::move(ds));
}

void CaseData::load(const QJsonObject &json, Report &report)
{
    // All datasets are created before any are linked, so a detail may be listed ahead of its
    // master.
    for (const QJsonValue &dv : json.value(u"datasets").toArray()) {
        const QJsonObject d = dv.toObject();
        auto buffer = std::make_unique<TBufDataset>();
        std::vector<TFieldType> types;
        for (const QJsonValue &fv : d.value(u"fields").toArray()) {
            const QJsonArray f = fv.toArray();
            types.push_back(supportFieldType(f.at(1).toString()));
            buffer->FieldDefs().Add(f.at(0).toString(), types.back(), types.back() == ftString ? 255 : 0);
        }
        buffer->CreateDataset();
        for (const QJsonValue &rv : d.value(u"rows").toArray()) {
            const QJsonArray r = rv.toArray();
            std::vector<QVariant> values;
            for (qsizetype i = 0; i < r.size(); ++i)
                values.push_back(supportValue(r.at(i), types.at(size_t(i))));
            buffer->AppendRow(values);
        }
        // Makes the appended rows the base data rather than pending changes, then goes back to the
        // first row, as appending moves the cursor.
        buffer->MergeChangeLog();
        buffer->First();
        add(d.value(u"name").toString(), std::move(buffer), report);
    }
    // Detail filters follow their master's current row.
    for (const QJsonValue &dv : json.value(u"datasets").toArray()) {
        const QJsonObject d = dv.toObject();
        if (!d.contains(u"master"))
            continue;
        BufReportDataSet *master = dataSet(d.value(u"master").toString());
        TBufDataset *detail = buffer(d.value(u"name").toString());
        const QString masterField = d.value(u"link").toArray().at(0).toString();
        const QString detailField = d.value(u"link").toArray().at(1).toString();
        // The callbacks already there are kept and run first, so several details can hang on one
        // master.
        auto previousFirst = master->afterFirst;
        auto refilter = [detail, masterField, detailField](ReportDataSet &m) {
            const QVariant v = m.eof() ? QVariant() : m.value(masterField);
            detail->SetFiltered(false);
            if (xp::varIsEmptyOrNull(v)) {
                detail->SetFilter(QString());
            } else {
                // With the link ["id", "dept"] and a master row whose id is 7, the filter reads
                // "[dept] = 7".
                detail->SetFilter(QStringLiteral("[%1] = %2").arg(detailField, supportFilterLiteral(v)));
                detail->SetFiltered(true);
            }
            // The row set may have changed, so the detail starts again at its first row.
            detail->First();
        };
        auto chain = [previousFirst, refilter](ReportDataSet &m) {
            if (previousFirst)
                previousFirst(m);
            refilter(m);
        };
        master->afterFirst = chain;
        auto previousNext = master->afterNext;
        master->afterNext = [previousNext, refilter](ReportDataSet &m) {
            if (previousNext)
                previousNext(m);
            refilter(m);
        };
    }
    setVariables(report, json.value(u"variables"));
}

// With duplicate names the first dataset loaded is found; an unknown name gives null.
TBufDataset *CaseData::buffer(const QString &name) const
{
    for (size_t i = 0; i < m_dataSets.size(); ++i)
        if (m_dataSets[i]->userName == name)
            return m_buffers[i].get();
    return nullptr;
}

BufReportDataSet *CaseData::dataSet(const QString &name) const
{
    for (const auto &ds : m_dataSets)
        if (ds->userName == name)
            return ds.get();
    return nullptr;
}

OneMemo::OneMemo()
{
    Page *page = report.addPage(QStringLiteral("Page1"));
    band = page->addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
    band->height = 20;
    memo = band->addMemo(QStringLiteral("Memo1"));
    memo->setBounds(QRectF(0, 0, 200, 20));
}

QString OneMemo::print()
{
    // Starts afresh, so repeated calls do not pile up pages and fail the check for exactly one
    // page below.
    report.prepare(true);
    if (report.prepared().pageCount() != 1 || report.prepared().page(0).objects.empty())
        return QStringLiteral("<nothing printed>");
    return report.prepared().page(0).objects.front().text;
}

} // namespace reporttest
