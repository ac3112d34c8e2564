/*
 * Keeps the date as the masked text itself: Date parses that text and setDate writes it, so typing
 * and the calendar share one state. The popup with its calendar is built on the first opening and
 * reused later. A day chosen there goes through setDate, then the popup hides and the edit gets
 * the focus back.
 */
#include "xpDateEdit.h"

#include "DateFormat.h"
#include "xpComponent.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace xp {

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    // The character after the semicolon makes a space the blank. The dots stay in the text even
    // when no digit is typed.
    setInputMask(QStringLiteral("99.99.9999; "));
    QAction *button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("CalendarButton"));
    connect(button, &QAction::triggered, this,
            [this] { runGuarded(this, QStringLiteral("ShowCalendarPopup"), QStringLiteral("forms"),
                                [this] { ShowCalendarPopup(); }); });
}

DateEdit::~DateEdit() = default;

int DateEdit::DateTextWidth() const
{
    const int frame = hasFrame() ? 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // The calendar button takes a small icon and its margins at the right end.
    const int button = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 10;
    const QMargins text = textMargins();
    const QMargins own = contentsMargins();
    return fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + button + frame + 8 + text.left() + text.right()
           + own.left() + own.right();
}

QSize DateEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    // The hint is only raised, so a style that asks for more keeps its width.
    s.setWidth(qMax(s.width(), DateTextWidth()));
    return s;
}

QSize DateEdit::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(qMax(s.width(), DateTextWidth()));
    return s;
}

bool DateEdit::IsEmpty() const
{
    // Spaces and the mask's dots don't count as content, but a single digit does.
    QString rest = text();
    rest.remove(u' ').remove(u'.');
    return rest.isEmpty();
}

QDate DateEdit::Date() const
{
    if (IsEmpty())
        return QDate();
    TDateTime value = 0;
    // A half-typed date such as "12.0" is not empty yet gives an invalid QDate, so use IsEmpty to
    // tell the two apart.
    if (!tryStrToDate(text(), value))
        return QDate();
    return daysToDate(value);
}

void DateEdit::setDate(const QDate &date)
{
    if (!date.isValid())
        clear();
    else
        setText(dateToStr(dateToDays(date)));
}

bool DateEdit::PopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

void DateEdit::ClosePopup()
{
    if (m_popup)
        m_popup->hide();
}

void DateEdit::EnsurePopup()
{
    if (m_popup)
        return;
    // The edit owns the frame, while Qt::Popup makes it a window of its own, hence the global
    // coordinates in ShowCalendarPopup.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        setDate(date);
        m_popup->hide();
        setFocus();
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        setDate(date);
        m_popup->hide();
        setFocus();
    });
}

void DateEdit::ShowPopupAt(const QPoint &topLeft)
{
    m_popup->move(topLeft);
    m_popup->show();
    m_calendar->setFocus();
}

void DateEdit::ShowCalendarPopup()
{
    EnsurePopup();
    if (isReadOnly())
        return;
    // Without a valid date the calendar keeps the day it had selected before.
    const QDate current = Date();
    if (current.isValid())
        m_calendar->setSelectedDate(current);
    m_popup->adjustSize();
    ShowPopupAt(mapToGlobal(QPoint(0, height())));
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_F4) {
        runGuarded(this, QStringLiteral("ShowCalendarPopup"), QStringLiteral("forms"), [this] { ShowCalendarPopup(); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    // The base class places the cursor from the click, so moving it to the start must come after.
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && IsEmpty() && !hasSelectedText())
        setCursorPosition(0);
}

} // namespace xp
