/*
 * Writes the records of a dataset to a sheet of a workbook and saves the workbook to a file.
 * Export sets Sheet first, because WriteHeader and WriteRows both write through it, then fills row
 * 0 with captions and the rows below with data. Both steps filter the fields through IsWritten in
 * the same order, which keeps captions above their columns. The export moves the dataset's cursor
 * to the end, and the destructor brings it back to the first record.
 */
#include "teegridexporthelperunit.h"

#include "Variants.h"

#include <QDateTime>

// The dataset is borrowed and must outlive the helper, whose destructor still uses it. The
// workbook lives as long as the helper, so a second Export adds its sheet to the same workbook.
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

// Text without NUL characters is returned as it came; otherwise they are dropped, so "a", NUL, "b"
// becomes "ab".
QString TeeGridExportHelper::CleanText(const QString &text)
{
    if (!text.contains(QChar(u'\0')))
        return text;
    QString s = text;
    s.remove(QChar(u'\0'));
    return s;
}

// Skips names that begin with "index_" in any letter case, the key field when one is set, and the
// names in Excluded. A null Excluded excludes nothing.
bool TeeGridExportHelper::IsWritten(const TField *field) const
{
    const QString &name = field->FieldName();
    if (name.startsWith(QLatin1String("index_"), Qt::CaseInsensitive))
        return false;
    if (!KeyField.isEmpty() && xp::asciiEqualsIgnoreCase(name, KeyField))
        return false;
    return !(Excluded && Excluded->IndexOf(name) >= 0);
}

void TeeGridExportHelper::Export(const QString &sheetName, const QString &fileName, xp::IProgressIndicator *indicator)
{
    // A provisional range, since WriteRows replaces it once it asks for the record count.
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

void TeeGridExportHelper::WriteHeader()
{
    xp::CellFormat header;
    header.bold = true;
    header.background = qRgb(0xC0, 0xC0, 0xC0);
    const int format = Workbook->addFormat(header);
    // Counts written fields, not dataset fields, so a skipped one leaves no gap: with index_1,
    // name and sum, name goes to column 0 and sum to column 1.
    int col = 0;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField *field = DataSet->Fields()[i];
        if (!IsWritten(field))
            continue;
        QString text = field->FieldName();
        if (Captions.Count() > 0) {
            // A field without a caption keeps its field name as the heading.
            const QString caption = Captions.Values(field->FieldName());
            if (!caption.isEmpty())
                text = caption;
        }
        Sheet->setCell(0, col++, text, format);
    }
}

void TeeGridExportHelper::WriteRows(xp::IProgressIndicator *indicator)
{
    // Adds one format to the workbook and returns its number. The three formats are made before
    // the loop so that cells share them instead of adding one per value.
    auto numberFormat = [this](const char *code) {
        xp::CellFormat f;
        f.numberFormat = QString::fromLatin1(code);
        return Workbook->addFormat(f);
    };
    const int date = numberFormat("dd.mm.yyyy");
    const int time = numberFormat("hh:mm:ss");
    const int dateTime = numberFormat("dd.mm.yyyy hh:mm:ss");

    // One step per record (the bar would otherwise run past its end).
    if (indicator)
        indicator->SetMax(DataSet->RecordCount() + 9);
    // The position in this list is the sheet column, matching the numbering in WriteHeader.
    std::vector<TField *> fields;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        if (IsWritten(DataSet->Fields()[i]))
            fields.push_back(DataSet->Fields()[i]);

    int row = 1;
    DataSet->First();
    while (!DataSet->Eof()) {
        for (int col = 0; col < int(fields.size()); ++col) {
            const TField *field = fields[col];
            // The cell stays empty, and later fields keep their columns because the column comes
            // from the loop index.
            if (field->IsNull())
                continue;
            switch (field->DataType()) {
            case ftString:
            case ftMemo:
            case ftFmtMemo:
            case ftFixedChar:
            case ftWideString:
            case ftFixedWideChar:
            case ftWideMemo:
                Sheet->setValue(row, col, CleanText(field->AsString()));
                break;
            case ftSmallint:
            case ftInteger:
            case ftWord:
            case ftAutoInc:
            case ftLargeint:
                // Whole numbers go in as doubles, which hold them exactly up to 2^53.
                Sheet->setValue(row, col, double(field->AsLargeInt()));
                break;
            case ftBoolean:
                Sheet->setValue(row, col, field->AsBoolean());
                break;
            case ftFloat:
            case ftCurrency:
            case ftBCD:
            case ftFMTBcd:
                Sheet->setValue(row, col, field->AsFloat());
                break;
            case ftDate:
                Sheet->setCell(row, col, field->AsDateTime(), date);
                break;
            case ftTime:
                Sheet->setCell(row, col, field->AsDateTime(), time);
                break;
            case ftDateTime:
            case ftTimeStamp: {
                const QDateTime v = field->AsDateTime();
                // A time of exactly midnight is taken as a plain date: 05.03.2026 00:00:00 shows
                // as 05.03.2026, while 05.03.2026 08:30:00 keeps its time.
                Sheet->setCell(row, col, v, v.time() == QTime(0, 0) ? date : dateTime);
                break;
            }
            default:
                break; // other types stay empty
            }
        }
        ++row;
        if (indicator)
            indicator->StepBy(1);
        DataSet->Next();
    }
}
