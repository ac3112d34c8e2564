#pragma once

// The status filter bar above a list: "Статус", the statuses to choose from
// (the second one chosen at start) and "Обновить", put on top of the form's
// client area.

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TxpForm;

namespace xp {

struct TLookStatusFilter
{
    QLabel *Label = nullptr;
    TcxComboBox *Status = nullptr;
    TAdvGlowButton *Refresh = nullptr;
};

// OnRefresh runs through the form's event guard as "NextButtonClick".
TLookStatusFilter AddLookStatusFilter(TxpForm *Form, QWidget *Client, const QString &PanelName,
                                      const QStringList &Statuses, const std::function<void()> &OnRefresh);

} // namespace xp
