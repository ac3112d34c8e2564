#pragma once

// The filter the yearly documents' lists share: "Год" (the table's years,
// "Все" first) and "Статус" with "Обновить" above the grid.

#include <QString>
#include <QStringList>

class QWidget;
class TAdvGlowButton;
class TcxComboBox;

namespace xp::science {

struct TYearStatusFilter
{
    TcxComboBox *Year = nullptr;
    TcxComboBox *Status = nullptr;
    TAdvGlowButton *Refresh = nullptr;
};

// The panel put first into the list's client area; Statuses are the
// status items, "Все" first.
TYearStatusFilter AddYearStatusFilter(QWidget *Client, const QStringList &Statuses);

// The distinct years of the table, newest first, after "Все"; the chosen
// item stays chosen, item 0 when none was.
void FillYearCombo(TcxComboBox *Combo, const QString &Table);

} // namespace xp::science
