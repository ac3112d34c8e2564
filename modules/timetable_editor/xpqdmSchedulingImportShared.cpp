// What every layout reader of the weekly editor's import shares: whether a
// block of sheet cells holds text, the group column of a header text, the grid
// row of a day and period, and the question after errors.

#include "xpqdmSchedulingFormUnit.h"

#include "cxTreeList.h"
#include "office_auto.h"
#include "Format.h"
#include "xpMessageUnit.h"

#include <QCheckBox>

bool TxpqdmSchedulingForm::AnyCellFilled(TTableApplication &Sheet, int Row, int Column, int RowCount, int ColumnCount)
{
    QString text;
    for (int r = Row; r < Row + RowCount; ++r)
        for (int c = Column; c < Column + ColumnCount; ++c) {
            Sheet.GetCellText(text, c, r);
            if (!text.isEmpty())
                return true;
        }
    return false;
}

TcxTreeListColumn *TxpqdmSchedulingForm::FindImportGroupColumn(const QString &Text, bool BlanksOnly) const
{
    const auto key = [BlanksOnly](QString s) {
        s.remove(QLatin1Char(' '));
        if (!BlanksOnly)
            s.remove(QLatin1Char('-'));
        return s.toUpper();
    };
    const QString wanted = key(Text);
    TcxTreeListColumn *found = nullptr;
    TcxTreeListBands &bands = Grid->Bands();
    // Band 0 holds the day and period columns; a later band's match wins.
    for (int b = 1; b < bands.Count(); ++b) {
        TcxTreeListBand *band = bands[b];
        for (int c = 0; c < band->GetColumnCount(); ++c) {
            TcxTreeListColumn *column = band->getColumn(c);
            if (column && key(column->Caption()->Text()) == wanted) {
                found = column;
                break;
            }
        }
    }
    return found;
}

TcxTreeListNode *TxpqdmSchedulingForm::FindImportPeriodRow(TcxTreeListNode *Start, const QString &Day, const QString &Period,
                                                           bool PeriodCaseSensitive) const
{
    const QString day = Day.toLower();
    const int periodIndex = Name2Column->ItemIndex();
    for (TcxTreeListNode *n = Start ? Start : Grid->GetFirstNode(); n; n = n->GetNext()) {
        if (!n->GetDisplayText(NameColumn).toLower().contains(day))
            continue;
        const auto &values = n->Values();
        const QString period = periodIndex >= 0 && periodIndex < int(values.size()) ? values[size_t(periodIndex)].toString() : QString();
        if (period.compare(Period, PeriodCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return n;
    }
    return nullptr;
}

bool TxpqdmSchedulingForm::AskImportQuestion(const QString &Head, const QString &Messages)
{
    if (!StopImportOnError->isChecked())
        return true;
    switch (ConfirmYesNoCancel(Head + Messages
                               + QStringLiteral("\r\nДа - продолжить с подтверждением ошибок,\r\nНет - продолжить без прерываний,\r\n"
                                                "Отмена - завершить импорт."))) {
    case mrYes:
        return true;
    case mrNo:
        StopImportOnError->setChecked(false);
        return true;
    default:
        return false;
    }
}

int TxpqdmSchedulingForm::ChooseImportSheet(TTableApplication &Book, const QString &Text)
{
    if (Text.isEmpty())
        return 1;
    const int count = Book.SheetCount();
    bool ok = false;
    const int n = Text.toInt(&ok);
    if (ok && n >= 1 && n <= count)
        return n;
    QString name;
    for (int i = 1; i <= count; ++i) {
        Book.SheetName(name, i);
        if (name.compare(Text, Qt::CaseInsensitive) == 0)
            return i;
    }
    ShowWarning(xp::format(QStringLiteral("Лист %s не найден"), {Text}));
    return 0;
}
