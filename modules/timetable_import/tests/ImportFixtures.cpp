/*
 * Builds the input files of the import tests: one-sheet workbooks whose cells a callback fills,
 * and windows-1251 text. The workbook is saved only after the callback returns, so table builders
 * such as fillLayout2 belong inside it.
 */
#include "ImportFixtures.h"

#include "Workbook.h"
#include "WorkbookIO.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace import_fixtures {

void writeSheet(const QString &Path, const std::function<void(xp::Worksheet &)> &Fill)
{
    xp::Workbook book;
    Fill(book.addSheet(QStringLiteral("Лист1")));
    if (Path.endsWith(QStringLiteral(".xlsm"), Qt::CaseInsensitive))
        xp::writeXlsx(book, Path);
    else
        xp::writeWorkbook(book, Path);
}

void fillLayout2(xp::Worksheet &Sheet, const QString &FirstLesson, int LastRow)
{
    Sheet.setValue(3, 0, QStringLiteral("№_недели"));
    Sheet.setValue(3, 1, QStringLiteral("пара"));
    const QStringList days{QStringLiteral("Понедельник"), QStringLiteral("Вторник"), QStringLiteral("Среда"),
                           QStringLiteral("Четверг"), QStringLiteral("Пятница")};
    for (int i = 0; i < days.size(); ++i)
        Sheet.setValue(3, 2 + i, days[i]);
    for (int row = 4; row <= LastRow; ++row)
        Sheet.setValue(row, 2, QStringLiteral("|"));
    // Must follow the loop, which also writes (4,2) and would replace the lesson with a bare "|".
    Sheet.setValue(4, 2, FirstLesson);
}

void writeAnsi(const QString &Path, const QString &Text)
{
    QByteArray bytes;
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        // А to я map in one run, 0x0410 to 0xC0 and 0x044F to 0xFF. Ё and ё need their own codes,
        // and other characters become '?'.
        if (u < 0x80)
            bytes.append(char(u));
        else if (u >= 0x0410 && u <= 0x044F)
            bytes.append(char(0xC0 + (u - 0x0410)));
        else if (u == 0x0401)
            bytes.append(char(0xA8));
        else if (u == 0x0451)
            bytes.append(char(0xB8));
        else
            bytes.append('?');
    }
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace import_fixtures
