#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCalendarWidget;
class QFrame;

namespace xp {

// A date edit that can be empty: a masked line edit (blank "  .  .    ")
// with a button that opens a calendar. The text is read and written with
// the program's short date format.
class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    // Invalid when the text is empty or no date.
    QDate Date() const;
    // An invalid date empties the text.
    void setDate(const QDate &date);
    bool IsEmpty() const;

    QCalendarWidget *Calendar() const { return m_calendar; }
    QFrame *Popup() const { return m_popup; }
    bool PopupVisible() const;
    void ClosePopup();

    // Opens the calendar (the button, Alt+Down, F4).
    virtual void ShowCalendarPopup();

    // Wide enough for a whole date beside the calendar button.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A click into an empty box starts the typing at its first digit: the
    // mask takes nothing past where the click would put the cursor.
    void mousePressEvent(QMouseEvent *event) override;
    // Creates the calendar on first use.
    void EnsurePopup();
    void ShowPopupAt(const QPoint &topLeft);

private:
    int DateTextWidth() const;

    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace xp
