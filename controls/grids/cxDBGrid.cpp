/*
 * Turns typed characters into a prefix search that moves the dataset's cursor. UTF8KeyPress edits
 * the search text and calls Search, which scans from the first record and stops on a match.
 */
#include "cxDBGrid.h"

#include "Utf8.h"

#include <QScopeGuard>

TcxDBGrid::TcxDBGrid(QWidget *parent) : TRxDBGrid(parent)
{
    SearchOptions().HilightColor = 15780518;
    SetSelectedColor(12632256);
    m_searchActive = true;
}

void TcxDBGrid::Click()
{
    TRxDBGrid::Click();
    if (m_searchActive)
        m_searchText.clear();
}

void TcxDBGrid::UTF8KeyPress(QString &key)
{
    // While a key is handled, a call to Click leaves the search text alone; the scope guard
    // restores the flag on each way out.
    m_searchActive = false;
    const auto reactivate = qScopeGuard([this] { m_searchActive = true; });

    if (Options().testFlag(dgEditing)) {
        TRxDBGrid::UTF8KeyPress(key);
        return;
    }
    const QChar first = key.isEmpty() ? QChar() : key[0];
    if (first == QChar(8)) {
        m_searchText = xp::utf8Copy(m_searchText, 1, xp::utf8Length(m_searchText) - 1);
        if (!m_searchText.isEmpty())
            Search();
    } else if (first == QChar(27)) {
        m_searchText.clear();
    } else if (first >= QChar(u' ')) {
        m_searchText += key;
        Search();
    }
    // Emptying the key makes the base class treat it as consumed, including control characters
    // that changed nothing.
    key.clear();
}

void TcxDBGrid::Search()
{
    TBufDataset *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    TField *field = SelectedField();
    if (!ds || !ds->Active() || !field)
        return;
    const QString wanted = xp::utf8LowerCase(m_searchText);
    const qsizetype length = xp::utf8Length(wanted);
    // The scan moves the real cursor, so the starting record is kept for the case without a match.
    const TBookmark start = ds->GetBookmark();
    ds->First();
    while (!ds->Eof()) {
        const QString value = xp::utf8LowerCase(field->AsString());
        if (xp::utf8Length(value) >= length && xp::utf8Copy(value, 1, length) == wanted)
            return;
        ds->Next();
    }
    if (start.IsValid())
        ds->GotoBookmark(start);
}
