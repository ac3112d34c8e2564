/*
 * Keeps a tab-separated text file in memory as a list of rows, each a list of fields. Open
 * replaces the rows, the cell methods read and change them, and SaveAs writes them out again. Rows
 * may differ in length, so each access checks the column against its own row.
 */
#include "TCSVTable.h"

#include "Variants.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool TCSVTable::SupportsFile(const QString &extension, int purpose)
{
    return extension.compare(u".csv", Qt::CaseInsensitive) == 0;
}

void TCSVTable::Register()
{
    AppSelector().RegisterApplication(TTableApplicationClass::of<TCSVTable>(QStringLiteral("TCSVTable")));
}

bool TCSVTable::Open(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    // CR LF must be replaced first; otherwise each pair would become two line ends and add an
    // empty row.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // The last line end closes a row and does not start another. "a\n" gives one row and "a\n\n"
    // gives two.
    if (text.endsWith(u'\n'))
        text.chop(1);
    m_rows.clear();
    if (!text.isEmpty())
        for (const QString &line : text.split(u'\n'))
            m_rows.push_back(line.split(u'\t'));
    m_sheetName = QFileInfo(fileName).completeBaseName();
    return true;
}

bool TCSVTable::SaveAs(const QString &fileName)
{
    QString text;
    for (const QStringList &row : m_rows)
        text += row.join(u'\t') + QStringLiteral("\r\n");
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // QSaveFile replaces the target only on commit(), so a short write leaves an existing file as
    // it was.
    return f.write(bytes) == bytes.size() && f.commit();
}

void TCSVTable::NewDocument()
{
    m_rows.clear();
    m_sheetName = QStringLiteral("Лист1");
}

void TCSVTable::SheetName(QString &name, int index)
{
    name = index == 1 ? m_sheetName : QString();
}

void TCSVTable::GetCellText(QString &text, int col, int row)
{
    text.clear();
    if (row >= 1 && row <= int(m_rows.size()) && col >= 1 && col <= m_rows[row - 1].size())
        text = m_rows[row - 1][col - 1];
}

void TCSVTable::GetCellValue(QVariant &value, int col, int row)
{
    QString text;
    GetCellText(text, col, row);
    value = text.isEmpty() ? xp::varNull() : QVariant(text);
}

void TCSVTable::SetCellText(int col, int row, const QString &text)
{
    if (row < 1 || col < 1)
        return;
    // Rows and fields grow as needed. Writing column 3 of row 5 into an empty table makes five
    // rows: four without fields, and a fifth with two empty fields before the text. The reference
    // to the row is taken after the resize, which may move the rows.
    if (int(m_rows.size()) < row)
        m_rows.resize(row);
    QStringList &r = m_rows[row - 1];
    while (r.size() < col)
        r << QString();
    // A field cannot hold the separators of the format.
    QString clean = text;
    clean.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    r[col - 1] = clean;
}

int TCSVTable::ColCount()
{
    qsizetype n = 0;
    for (const QStringList &r : m_rows)
        n = std::max(n, r.size());
    return int(n);
}
