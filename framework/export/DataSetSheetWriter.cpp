/*
 * Turns header texts and dataset records into worksheet cells. Texts go to row 0 and records
 * follow from row 1, so both calls must be given the same columns in the same order. Cells refer
 * to formats by their index in the workbook, which must therefore be the one holding the sheet.
 * Writing the rows moves the dataset's own cursor and leaves it past the last record.
 */
#include "DataSetSheetWriter.h"

#include <QDateTime>

namespace xp {

QString DataSetSheetWriter::cleanText(const QString &text)
{
    if (!text.contains(QChar(u'\0')))
        return text;
    QString s = text;
    s.remove(QChar(u'\0'));
    return s;
}

void DataSetSheetWriter::writeHeader(const QStringList &texts)
{
    CellFormat header;
    header.bold = true;
    header.background = qRgb(0xC0, 0xC0, 0xC0);
    const int format = m_workbook.addFormat(header);
    for (int col = 0; col < texts.size(); ++col)
        m_sheet.setCell(0, col, texts[col], format);
}

// The flag is called clean here because a parameter named cleanText would hide the static function
// used below.
void DataSetSheetWriter::writeRows(TBufDataset &dataSet, const std::vector<TField *> &fields, bool clean,
                                   IProgressIndicator *indicator)
{
    // Each format is added once, before the loop, so that all rows share its index.
    auto numberFormat = [this](const char *code) {
        CellFormat f;
        f.numberFormat = QString::fromLatin1(code);
        return m_workbook.addFormat(f);
    };
    const int date = numberFormat("dd.mm.yyyy");
    const int time = numberFormat("hh:mm:ss");
    const int dateTime = numberFormat("dd.mm.yyyy hh:mm:ss");

    // One step per record (the bar would otherwise run past its end).
    if (indicator)
        indicator->SetMax(dataSet.RecordCount() + 9);

    int row = 1;
    dataSet.First();
    while (!dataSet.Eof()) {
        for (int col = 0; col < int(fields.size()); ++col) {
            const TField *field = fields[col];
            // A null leaves its cell empty; col still advances, so later values stay under their
            // own headers.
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
                m_sheet.setValue(row, col, clean ? cleanText(field->AsString()) : field->AsString());
                break;
            case ftSmallint:
            case ftInteger:
            case ftWord:
            case ftAutoInc:
            case ftLargeint:
                // A double holds integers exactly up to 2^53 (9007199254740992); larger ones may
                // be rounded.
                m_sheet.setValue(row, col, double(field->AsLargeInt()));
                break;
            case ftBoolean:
                m_sheet.setValue(row, col, field->AsBoolean());
                break;
            case ftFloat:
            case ftCurrency:
            case ftBCD:
            case ftFMTBcd:
                m_sheet.setValue(row, col, field->AsFloat());
                break;
            case ftDate:
                m_sheet.setCell(row, col, field->AsDateTime(), date);
                break;
            case ftTime:
                m_sheet.setCell(row, col, field->AsDateTime(), time);
                break;
            case ftDateTime:
            case ftTimeStamp: {
                const QDateTime v = field->AsDateTime();
                // Midnight counts as "no time": 05.03.2024 00:00:00 is shown as 05.03.2024, one
                // second later as 05.03.2024 00:00:01.
                m_sheet.setCell(row, col, v, v.time() == QTime(0, 0) ? date : dateTime);
                break;
            }
            default:
                break; // other types stay empty
            }
        }
        ++row;
        if (indicator)
            indicator->StepBy(1);
        dataSet.Next();
    }
}

} // namespace xp
