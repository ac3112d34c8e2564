#pragma once

// What the spreadsheet import readers share: a cell's text, the pause that
// lets the spreadsheet back-end settle, the weekday names and the heads of
// the error messages.

#include "office_auto.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>

namespace schedule_import {

inline QString CellText(TTableApplication &Book, int Row, int Column)
{
    QString text;
    Book.GetCellText(text, Column, Row);
    return text;
}

// A local event loop of Ms milliseconds; nothing for 0 or less.
inline void Wait(int Ms)
{
    if (Ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline constexpr const char *DayNames[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};

inline const QString ErrorsHead = QStringLiteral("Обнаружены ошибки:\r\n");
inline const QString ErrorHead = QStringLiteral("Обнаружена ошибка:\r\n");

} // namespace schedule_import
