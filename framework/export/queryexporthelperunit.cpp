/*
 * Runs the query, then hands its fields in dataset order to the sheet writer, first as header
 * names, then as rows. The file is saved last, so an error in the query or the rows comes before
 * anything is saved.
 */
#include "queryexporthelperunit.h"

#include "DataSetSheetWriter.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

QueryExportHelper::QueryExportHelper(const QString &sql) : SQL(sql), Workbook(std::make_unique<xp::Workbook>()) {}

// Defined here because the header only declares TqdmQuery, and unique_ptr needs the complete type
// to delete it.
QueryExportHelper::~QueryExportHelper() = default;

void QueryExportHelper::Export(const QString &sheetName, const QString &fileName, xp::IProgressIndicator *indicator)
{
    // A provisional range; writeRows sets the final one from the record count.
    if (indicator)
        indicator->SetMax(20);
    // A name with characters sheet names cannot hold is mended rather than
    // failing the export.
    Sheet = &Workbook->addSheet(xp::sanitizeSheetName(sheetName));
    if (indicator)
        indicator->StepBy(1);
    DataSet = xpDataModule()->CreateDataSetFromSQL(SQL);
    if (indicator) {
        indicator->StepBy(10);
        indicator->StepBy(2);
    }
    std::vector<TField *> fields;
    QStringList names;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        fields.push_back(DataSet->Fields()[i]);
        names << fields.back()->FieldName();
    }
    xp::DataSetSheetWriter writer(*Workbook, *Sheet);
    writer.writeHeader(names);
    if (indicator)
        indicator->StepBy(3);
    writer.writeRows(*DataSet, fields, false, indicator);
    Workbook->save(fileName);
}
