#pragma once

#include "xpDateEdit.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace xp {

// Where the calendar of TcxRxDateEdit opens. editRect is the edit in screen
// coordinates, workArea the work area of the monitor holding its top-left
// corner; popupAlign 0 lines up the right edges, 1 the left edges.
QPoint rxDatePopupPosition(const QRect &editRect, const QSize &popupSize, const QRect &workArea, int popupAlign);

} // namespace xp

// The date edit whose calendar stays inside the monitor's work area: below
// the edit, or above it near the bottom.
class TcxRxDateEdit : public xp::DateEdit
{
    Q_OBJECT
public:
    explicit TcxRxDateEdit(QWidget *parent = nullptr) : xp::DateEdit(parent) {}

    bool DefaultToday() const { return m_defaultToday; }
    void setDefaultToday(bool value) { m_defaultToday = value; }
    // Not published; both start at zero.
    bool TodayWhenEmpty() const { return m_todayWhenEmpty; }
    void setTodayWhenEmpty(bool value) { m_todayWhenEmpty = value; }
    int PopupAlign() const { return m_popupAlign; }
    void setPopupAlign(int align) { m_popupAlign = align; }

    // A text that is no date opens the calendar on the date it had (the
    // failure is logged, not shown).
    void ShowCalendarPopup() override;

private:
    bool m_defaultToday = false;
    bool m_todayWhenEmpty = false;
    int m_popupAlign = 0;
};
