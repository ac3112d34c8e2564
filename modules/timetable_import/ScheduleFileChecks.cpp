/*
 * Turns sheet cells and text lines into comparable strings and examines a timetable file's
 * landmarks before the import reads its lessons. The collapsed and merged readers both end in
 * SheetCellText, so workbook comparisons see one formatting of numbers and dates. A Check starts
 * from NewResult, which also leaves a plain pointer to the new result in the base class, and then
 * adds its messages. Layout 2 stores the rows and columns it finds in its fields and throws when a
 * required one is missing; layouts 3 and 5 put mismatches into the messages and return normally.
 */
#include "ScheduleFileChecks.h"

#include "ScheduleImportCells.h"

#include "Exception.h"
#include "Format.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "XmlText.h"
#include "xpUtilUnit.h"

#include <QFile>

QString SheetCellText(const xp::Worksheet &Sheet, int Row, int Column)
{
    const xp::Cell *c = Sheet.cell(Row, Column);
    // A missing cell, an invalid value and a null value all give a null string, which compares
    // equal to the empty text.
    if (!c || !c->value.isValid() || c->value.isNull())
        return QString();
    const QVariant &v = c->value;
    switch (v.typeId()) {
    case QMetaType::Double:
        // Fifteen significant digits drop binary rounding noise: 12.0 reads "12" and 0.1 + 0.2
        // reads "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of midnight is taken as a pure date, so it reads "01.09.2024", while half past
        // eight gives "01.09.2024 08:30:00".
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    default:
        return v.toString();
    }
}

QString SheetCellCollapsed(const xp::Worksheet &Sheet, int Row, int Column)
{
    return CollapseWhitespace(SheetCellText(Sheet, Row, Column));
}

QString SheetCellTextMerged(const xp::Worksheet &Sheet, int Row, int Column)
{
    if (const std::optional<xp::CellRange> m = Sheet.mergedRangeAt(Row, Column))
        return SheetCellText(Sheet, m->firstRow, m->firstColumn);
    return SheetCellText(Sheet, Row, Column);
}

QStringList ReadAnsiLines(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(xp::format(QStringLiteral("Не удается открыть файл \"%s\""), {FileName}));
    const QByteArray bytes = f.readAll();
    QString text(bytes.size(), Qt::Uninitialized);
    // Windows-1251 uses one byte per character, so a buffer of as many characters as the file has
    // bytes is large enough.
    std::size_t in = std::size_t(bytes.size()), out = in;
    Cp1251Decode(nullptr, bytes.constData(), in, reinterpret_cast<char16_t *>(text.data()), out);
    QStringList lines = text.split(u'\n');
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which is dropped here. One piece
    // at most goes, so an intended blank last line stays, and an empty file gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

std::unique_ptr<TCheckResult> TFileCheck::NewResult()
{
    auto r = std::make_unique<TCheckResult>();
    // Result does not own the object: it is usable only while the caller keeps the returned
    // pointer, and the next Check replaces it.
    Result = r.get();
    return r;
}

std::unique_ptr<TCheckResult> TFileCheck::Check(const QString &)
{
    return NewResult();
}

// --- layout 2 -------------------------------------------------------------------------

std::unique_ptr<TCheckResult> TLayout2FileCheck::Check(const QString &Name)
{
    FileName = Name;
    std::unique_ptr<TCheckResult> result = NewResult();
    const xp::Workbook book = xp::Workbook::load(Name);
    const xp::Worksheet &sheet = book.sheet(0);
    const auto text = [&sheet](int Row, int Column) { return SheetCellCollapsed(sheet, Row, Column); };

    HeaderRow = -1;
    // The search runs down a column before moving right, so the leftmost match wins and then the
    // topmost. The outer condition ends the search, because break leaves only the row loop.
    for (int col = 0; col <= 20 && HeaderRow < 0; ++col)
        for (int row = 0; row <= 100; ++row)
            if (text(row, col) == u"№_недели") {
                HeaderRow = row;
                break;
            }
    if (HeaderRow < 0)
        throw Exception(QStringLiteral("Не удалось определить недели. Убедитесь, что столбец называется \"№_недели\"."));
    const QString days = QStringLiteral("Не удалось определить дни недели.");
    MondayColumn = -1;
    for (int col = 0; col <= 20 && MondayColumn < 0; ++col)
        if (text(HeaderRow, col) == u"Понедельник")
            MondayColumn = col;
    if (MondayColumn < 0)
        throw Exception(days);
    LastDayColumn = -1;
    for (int col = 0; col <= 20 && LastDayColumn < 0; ++col)
        if (text(HeaderRow, col) == u"Пятница")
            LastDayColumn = col;
    if (LastDayColumn < 0)
        throw Exception(days);
    // The weekend is optional and is looked for only one and two columns after Friday. Friday's
    // own column is kept because LastDayColumn may move before the second test: with Friday in 7,
    // a Sunday in 9 makes it 9.
    const int friday = LastDayColumn;
    if (text(HeaderRow, friday + 1) == u"Суббота")
        LastDayColumn = friday + 1;
    if (text(HeaderRow, friday + 2) == u"Воскресенье")
        LastDayColumn = friday + 2;
    int row = HeaderRow;
    // The test is whether a cell exists, not whether it has text, so blank but present cells still
    // belong to the table. The header cell itself exists, so LastRow is never above HeaderRow.
    while (sheet.cell(row, MondayColumn)) {
        ++row;
        if (row > 500)
            throw Exception(days);
    }
    LastRow = row - 1;

    // The first date: a day other than the 1st of September means the
    // file begins with days of the previous month.
    static const char16_t *names[7] = {u"Понедельник", u"Вторник", u"Среда",      u"Четверг",
                                       u"Пятница",     u"Суббота", u"Воскресенье"};
    // One object can check several files, so columns left from an earlier one are cleared first.
    for (int &c : DayColumns)
        c = -1;
    for (int col = MondayColumn; col <= LastDayColumn; ++col)
        for (int d = 0; d < 7; ++d)
            if (text(HeaderRow, col) == QStringView(names[d]))
                DayColumns[d] = col;
    QString found;
    for (int d = 0; d < 7 && found.isEmpty(); ++d) {
        if (DayColumns[d] < 0)
            continue;
        // Looks only at the row directly under the header. An empty text or a lone "|" passes the
        // search on to the next weekday.
        const QString t = text(HeaderRow + 1, DayColumns[d]);
        if (t != u"|")
            found = t;
    }
    if (!found.isEmpty()) {
        // After the two leading characters the day stands before the first dot and the month
        // between the first two blanks. "| 28. 09" gives "28. 09", then day 28 and month 9, so
        // StartsOnFirst becomes false.
        QString rest = found.mid(2);
        bool dayOk = false, monthOk = false;
        const int day = rest.section(u'.', 0, 0).trimmed().toInt(&dayOk);
        const int blank = rest.indexOf(u' ');
        if (blank >= 0) {
            rest = rest.mid(blank + 1);
            const int month = rest.section(u' ', 0, 0).toInt(&monthOk);
            if (dayOk && monthOk && month == 9 && day != 1) {
                result->StartsOnFirst = false;
                result->Messages << QStringLiteral("Возможно, файл содержит даты предыдущего месяца. Они будут пропущены.");
            }
        }
    }
    return result;
}

// --- layout 3 -------------------------------------------------------------------------

const QStringList &TLayout3FileCheck::ExpectedHeader()
{
    // The order matters, as Check compares the file's columns with this list position by position.
    static const QStringList header{
        QStringLiteral("Group"),         QStringLiteral("StudInLesson"),          QStringLiteral("Day"),
        QStringLiteral("Les"),           QStringLiteral("Aud"),                   QStringLiteral("Week"),
        QStringLiteral("Subg"),          QStringLiteral("Name"),                  QStringLiteral("CafID"),
        QStringLiteral("Subject"),       QStringLiteral("Subj_type"),             QStringLiteral("Date"),
        QStringLiteral("Subj_CafID"),    QStringLiteral("PrepID"),                QStringLiteral("Themas"),
        QStringLiteral("Substitution_Name"), QStringLiteral("Substitution_PrepID"), QStringLiteral("Substitution_Subject"),
        QStringLiteral("Substitution_Subj_type"), QStringLiteral("Substitution_Subj_CafID"), QStringLiteral("Lesson_ID"),
        QStringLiteral("Lesson_Num")};
    return header;
}

std::unique_ptr<TCheckResult> TLayout3FileCheck::Check(const QString &FileName)
{
    std::unique_ptr<TCheckResult> result = NewResult();
    const QStringList lines = ReadAnsiLines(FileName);
    if (lines.size() < 2)
        return result;
    const QStringList parts = lines.first().split(u';');
    const QStringList &expected = ExpectedHeader();
    // A different column count ends the check here; the loop below indexes both lists with one
    // counter and needs equal lengths.
    if (parts.size() != expected.size()) {
        result->Messages << QStringLiteral("Неверный формат");
        return result;
    }
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i] != expected[i])
            result->Messages << xp::format(QStringLiteral("Неверный формат %d: %s (%s)"), {i + 1, parts[i], expected[i]});
    return result;
}

// --- layout 5 -------------------------------------------------------------------------

TLayout5FileCheck::TLayout5FileCheck(int Count, const QStringList &Names) : GroupCount(Count), GroupNames(Names) {}

std::unique_ptr<TCheckResult> TLayout5FileCheck::Check(const QString &FileName)
{
    std::unique_ptr<TCheckResult> result = NewResult();
    const xp::Workbook book = xp::readXls(FileName);
    const xp::Worksheet &sheet = book.sheet(0);
    int header = -1;
    // Row 0 is left out of the search, and the first match in the order of the sheet's cells is
    // taken.
    for (const auto &[key, cell] : sheet.cells())
        if (key.column == 0 && key.row >= 1 && SheetCellCollapsed(sheet, key.row, 0) == u"Обозначение") {
            header = key.row;
            break;
        }
    int nameColumn = -1, teacherColumn = -1, groupsColumn = -1;
    if (header >= 0)
        for (int col = 1; col < sheet.columnCount(); ++col) {
            const QString t = SheetCellCollapsed(sheet, header, col);
            // The three tests are independent, so one heading may serve several of them. For each
            // the leftmost match counts, and letter case matters.
            if (nameColumn < 0 && t.contains(u"Наименование"))
                nameColumn = col;
            if (teacherColumn < 0 && t.contains(u"фамилия"))
                teacherColumn = col;
            if (groupsColumn < 0 && t.contains(u"группы"))
                groupsColumn = col;
        }
    int hourRow = 0;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        hourRow = row;
        if (SheetCellCollapsed(sheet, row, 0).contains(u"час"))
            break;
    }
    for (int i = 0; i < GroupCount; ++i) {
        // Group names stand three rows apart below the hour row: with hourRow 4 they are read from
        // rows 7, 10 and 13. Merged reading finds a name whose cell spans several rows.
        const QString name = SheetCellTextMerged(sheet, hourRow + 3 * (i + 1), 0);
        // The window's group list answers ignoring letter case.
        if (!GroupNames.contains(name, Qt::CaseInsensitive))
            result->Messages << xp::format(QStringLiteral("Группа %s не найдена."), {name});
    }
    if (nameColumn < 0 || teacherColumn < 0 || groupsColumn < 0)
        result->Messages << QStringLiteral("Не найдена таблица с обозначениями.");
    return result;
}
