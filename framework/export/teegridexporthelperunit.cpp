/*
 * Exports a dataset owned by the caller, choosing its columns by name and heading them with
 * captions. Header and rows each ask for the written fields anew, so KeyField, Excluded and
 * Captions must be set before the export and stay unchanged during it. The rows leave the dataset
 * at its end; the destructor rewinds it, so the dataset must outlive this object.
 */
#include "teegridexporthelperunit.h"

#include "DataSetSheetWriter.h"
#include "Variants.h"

TeeGridExportHelper::TeeGridExportHelper(TBufDataset *dataSet)
    : DataSet(dataSet), Workbook(std::make_unique<xp::Workbook>())
{
}

TeeGridExportHelper::~TeeGridExportHelper()
{
    try {
        if (DataSet && DataSet->Active())
            DataSet->First();
    } catch (...) {
        // A destructor must not throw; the dataset's own handlers reported it.
    }
}

QString TeeGridExportHelper::CleanText(const QString &text)
{
    return xp::DataSetSheetWriter::cleanText(text);
}

bool TeeGridExportHelper::IsWritten(const TField *field) const
{
    // The underscore is part of the prefix: "INDEX_no" is left out, "indexed" is written.
    const QString &name = field->FieldName();
    if (name.startsWith(QLatin1String("index_"), Qt::CaseInsensitive))
        return false;
    // An empty KeyField excludes nothing.
    if (!KeyField.isEmpty() && xp::asciiEqualsIgnoreCase(name, KeyField))
        return false;
    return !(Excluded && Excluded->IndexOf(name) >= 0);
}

void TeeGridExportHelper::Export(const QString &sheetName, const QString &fileName, xp::IProgressIndicator *indicator)
{
    if (indicator)
        indicator->SetMax(20);
    // Captions may hold characters sheet names cannot; the name is mended
    // rather than failing the export.
    Sheet = &Workbook->addSheet(xp::sanitizeSheetName(sheetName));
    if (indicator)
        indicator->StepBy(1);
    WriteHeader();
    if (indicator)
        indicator->StepBy(3);
    WriteRows(indicator);
    Workbook->save(fileName);
}

std::vector<TField *> TeeGridExportHelper::WrittenFields() const
{
    std::vector<TField *> fields;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        if (IsWritten(DataSet->Fields()[i]))
            fields.push_back(DataSet->Fields()[i]);
    return fields;
}

void TeeGridExportHelper::WriteHeader()
{
    QStringList texts;
    for (const TField *field : WrittenFields()) {
        QString text = field->FieldName();
        // With the entry "qty=Amount" the field qty is headed Amount; a missing or empty caption
        // falls back to the field name.
        if (Captions.Count() > 0) {
            const QString caption = Captions.Values(field->FieldName());
            if (!caption.isEmpty())
                text = caption;
        }
        texts << text;
    }
    xp::DataSetSheetWriter(*Workbook, *Sheet).writeHeader(texts);
}

void TeeGridExportHelper::WriteRows(xp::IProgressIndicator *indicator)
{
    // Passing true strips NUL characters from text values, unlike the query export.
    xp::DataSetSheetWriter(*Workbook, *Sheet).writeRows(*DataSet, WrittenFields(), true, indicator);
}
