/*
 * Builds one small workbook in memory that tests can save, reopen and compare cell by cell. A base
 * format is copied and varied, each variant is registered with the workbook, and the ids returned
 * are then attached to the cells. Each call returns a new, independent workbook, so a test may
 * change its copy freely.
 */
#pragma once

#include "Workbook.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace xp::testing {

// Two sheets with Cyrillic names, every value type, fonts, fills, borders,
// alignments, a merged block and custom sizes. Every cell carries an explicit
// format, so what an outside reader reports is fully determined.
inline Workbook sampleWorkbook()
{
    Workbook wb;
    CellFormat base;
    base.fontName = "Arial";
    base.fontSize = 10;
    base.fontColor = qRgb(0, 0, 0);
    base.horizontal = HorizontalAlignment::Left;
    base.vertical = VerticalAlignment::Top;

    CellFormat header = base;
    header.bold = true;
    header.background = qRgb(0xC0, 0xC0, 0xC0);
    header.setBorders(BorderStyle::Thin);
    header.horizontal = HorizontalAlignment::Center;
    header.vertical = VerticalAlignment::Center;

    CellFormat fancy = base;
    fancy.fontName = "Times New Roman";
    fancy.fontSize = 14;
    fancy.fontColor = qRgb(0x12, 0x34, 0x56);
    fancy.italic = true;
    fancy.underline = true;
    fancy.strikeOut = true;
    fancy.background = qRgb(0xFF, 0xEE, 0xDD);
    fancy.horizontal = HorizontalAlignment::Right;
    fancy.vertical = VerticalAlignment::Bottom;
    fancy.wrapText = true;
    fancy.left.style = BorderStyle::Thin;
    fancy.bottom.style = BorderStyle::Thin;

    CellFormat wrapped = base; // spreadsheet programs wrap multi-line text themselves
    wrapped.wrapText = true;
    CellFormat date = base;
    date.numberFormat = "dd.mm.yyyy";
    CellFormat dateTime = base;
    dateTime.numberFormat = "dd.mm.yyyy hh:mm:ss";
    CellFormat time = base;
    time.numberFormat = "hh:mm:ss";

    // Registration comes before the cells, because setCell() takes the id of a format that the
    // workbook already knows.
    const int fBase = wb.addFormat(base), fHeader = wb.addFormat(header), fFancy = wb.addFormat(fancy);
    const int fWrapped = wb.addFormat(wrapped);
    const int fDate = wb.addFormat(date), fDateTime = wb.addFormat(dateTime), fTime = wb.addFormat(time);

    Worksheet &a = wb.addSheet("Сводка");
    a.setCell(0, 0, QStringLiteral("Объединено"), fHeader);
    // The block covers rows 0 to 1 and columns 0 to 2, so the next header goes into column 3.
    a.mergeCells({0, 0, 1, 2});
    a.setCell(0, 3, QStringLiteral("Число"), fHeader);
    // The double space is deliberate: ODF collapses runs of plain spaces, so a writer has to mark
    // the second one specially.
    a.setCell(2, 0, QStringLiteral("Текст с  двумя пробелами"), fFancy);
    a.setCell(2, 1, 42, fBase);
    a.setCell(2, 2, -1.5, fBase);
    a.setCell(2, 3, true, fBase);
    a.setCell(3, 0, QDateTime(QDate(2024, 2, 29), QTime(0, 0)), fDate);
    a.setCell(3, 1, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)), fDateTime);
    // 30 December 1899 is day zero of the usual serial dates, which leaves a bare time of day: 8.5
    // / 24, about 0.354.
    a.setCell(3, 2, QDateTime(QDate(1899, 12, 30), QTime(8, 30, 0)), fTime);
    a.setCell(3, 3, false, fBase);
    a.setCell(4, 0, QStringLiteral("строка 1\nстрока 2"), fWrapped);
    a.setColumnWidth(0, 1.0);
    a.setColumnWidth(3, 2.0);
    a.setRowHeight(2, 0.5);

    Worksheet &b = wb.addSheet("Данные 2");
    b.setCell(0, 0, QStringLiteral("Ёжик"), fBase);
    // The gap before this cell makes writers and readers account for skipped rows and columns.
    b.setCell(5, 7, 3.25, fBase);
    return wb;
}

} // namespace xp::testing
