#include "cxRxDateEdit.h"

#include "Clock.h"
#include "DateFormat.h"
#include "Exception.h"
#include "cxlogger.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

namespace xp {

QPoint rxDatePopupPosition(const QRect &editRect, const QSize &popupSize, const QRect &workArea, int popupAlign)
{
    // Right and bottom edges counted as the first pixel outside.
    const int workRight = workArea.x() + workArea.width();
    const int workBottom = workArea.y() + workArea.height();
    const int editRight = editRect.x() + editRect.width();

    int y = editRect.y() + editRect.height();
    if (y + popupSize.height() > workBottom)
        y = editRect.y() - popupSize.height();

    int x;
    if (popupAlign == 0) {
        x = editRight - popupSize.width();
        if (x < 0)
            x = editRect.x();
    } else {
        x = editRect.x();
        if (x + popupSize.width() > workRight)
            x = editRight - popupSize.width();
    }
    if (x < 0)
        x = 0;
    if (x + popupSize.width() > workRight)
        x = workRight - popupSize.width();
    return {x, y};
}

} // namespace xp

void TcxRxDateEdit::ShowCalendarPopup()
{
    EnsurePopup();
    if (isReadOnly())
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = this->screen();
    Popup()->adjustSize();
    const QPoint at = xp::rxDatePopupPosition(QRect(topLeft, size()), Popup()->size(), screen->availableGeometry(),
                                              m_popupAlign);

    QString rest = text();
    rest.remove(u' ').remove(u'.');
    if (!rest.isEmpty()) {
        // A date that does not read leaves the calendar where it was: failing
        // here would unwind through the key or mouse handler that opens it.
        try {
            Calendar()->setSelectedDate(xp::daysToDate(xp::strToDate(text())));
        } catch (const Exception &e) {
            TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(this, e, QStringLiteral("ShowCalendarPopup"));
        }
    } else if (m_todayWhenEmpty) {
        Calendar()->setSelectedDate(xp::today());
    }
    ShowPopupAt(at);
}
