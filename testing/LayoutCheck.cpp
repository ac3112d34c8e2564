/*
 * Looks over a window as it stands on the screen and returns each layout fault as a line of text;
 * an empty list means none was found. layoutOffences checks the window as shown, then turns every
 * tab page that can be reached and checks again, and finally puts the tabs back. Each look lets
 * pending layouts finish and then runs a Looker, which examines the window's place, its tree of
 * controls, its form rows and its scroll areas. The limits allow for a few pixels, since styles
 * and window systems round differently.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScreen>
#include <QScrollArea>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWindow>

namespace xp::testing {

namespace {

// A window may sit this far from the centred place: the platform rounds
// half sizes and frame margins.
constexpr int kCentreSlack = 4;
// Sibling controls may share this much of an edge (frames drawn on one line).
constexpr int kOverlapSlack = 2;

QString quoted(QString Text)
{
    Text.replace(u'\n', u' ');
    // A text of 48 characters stays whole; one of 49 is cut to 47 and the ellipsis, so the result
    // never exceeds 48 between the quotes.
    if (Text.size() > 48)
        Text = Text.left(47) + u'…';
    return u'"' + Text + u'"';
}

QString sizeText(const QSize &S)
{
    return QStringLiteral("%1×%2").arg(S.width()).arg(S.height());
}

QString rectText(const QRect &R)
{
    return QStringLiteral("%1 at (%2, %3)").arg(sizeText(R.size())).arg(R.x()).arg(R.y());
}

// The text as it shows: without mnemonics and mark-up.
QString shownText(const QString &Text, bool Rich)
{
    if (Rich)
        return QTextDocumentFragment::fromHtml(Text).toPlainText().trimmed();
    QString t = Text;
    // "&&" stands for a real ampersand, so it is parked as a control character while the single
    // mnemonic marks are removed: "A && &B" becomes "A & B". Without this step both signs would be
    // lost.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t.trimmed();
}

QString textOf(const QWidget *W)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(W))
        return shownText(b->text(), false);
    // Under AutoText the label itself decides by mightBeRichText whether it shows mark-up, so the
    // same test is used here. Widgets of other kinds have no caption and give an empty string.
    if (auto *l = qobject_cast<const QLabel *>(W))
        return shownText(l->text(), l->textFormat() == Qt::RichText
                                        || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())));
    if (auto *g = qobject_cast<const QGroupBox *>(W))
        return shownText(g->title(), false);
    return QString();
}

// An elision on purpose: the whole text is the tooltip.
bool wholeTextInTooltip(const QWidget *W, const QString &Text)
{
    const QString tip = shownText(W->toolTip(), Qt::mightBeRichText(W->toolTip()));
    // Both sides are compared as shown, without mark-up or mnemonics; the tooltip may say more
    // than the text but not less.
    return !tip.isEmpty() && tip.contains(Text);
}

// The part of the control its ancestors let show; the content of a scroll
// area is not cut by the area, it scrolls.
QSize visibleSize(const QWidget *W)
{
    // The rectangle starts in the control's own coordinates, moves into each parent's in turn and
    // is clipped there. A label 100 px wide at x = 50 in a parent 120 px wide keeps 70 px.
    QRect r(QPoint(0, 0), W->size());
    for (const QWidget *c = W; !c->isWindow() && c->parentWidget(); c = c->parentWidget()) {
        const QWidget *p = c->parentWidget();
        r.translate(c->pos());
        // A viewport ends the climb before clipping: what lies outside it can be scrolled into
        // view and is not cut.
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return r.size();
        r &= p->rect();
    }
    return r.size();
}

// Controls drawn of several widgets of their own: what lies inside is theirs.
bool composite(const QWidget *W)
{
    // The walk does not go into these for overlaps. Tables, lists and text views count as well,
    // through QAbstractScrollArea; a QScrollArea is excepted because its content is made of the
    // form's own controls.
    return qobject_cast<const QAbstractSpinBox *>(W) || qobject_cast<const QComboBox *>(W)
           || qobject_cast<const QTabBar *>(W) || qobject_cast<const QCalendarWidget *>(W)
           || qobject_cast<const QLineEdit *>(W) || qobject_cast<const QStatusBar *>(W)
           || qobject_cast<const QMenuBar *>(W)
           || (qobject_cast<const QAbstractScrollArea *>(W) && !qobject_cast<const QScrollArea *>(W));
}

bool heading(const QLabel *L)
{
    // Bold counts whether it comes from the font or from mark-up in the text, since a label with
    // "<b>" keeps a normal font.
    if (L->font().weight() >= QFont::DemiBold)
        return true;
    const QString t = L->text().trimmed();
    return t.startsWith(QLatin1String("<b>"), Qt::CaseInsensitive) || t.contains(QLatin1String("font-weight"));
}

// Looks through nested layouts to their widgets. A spacer, an empty layout or a hidden widget
// shows nothing, and a missing item counts the same.
bool showsSomething(QLayoutItem *Item)
{
    if (!Item)
        return false;
    if (QWidget *w = Item->widget())
        return w->isVisible();
    if (QLayout *l = Item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            if (showsSomething(l->itemAt(i)))
                return true;
    }
    return false;
}

int sideButtonsWidth(const QLineEdit *E)
{
    // Buttons placed inside the edit take room from the text, with 2 px of gap each: two visible
    // ones of 16 px make 36.
    int width = 0;
    for (const QToolButton *b : E->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            width += b->width() + 2;
    return width;
}

} // namespace

QRect windowFrame(const QWidget *Window)
{
    // The native window's frame is the window system's latest; the widget's
    // copy is taken at its last move or resize, which may have come before
    // the window manager framed it.
    if (Window->testAttribute(Qt::WA_WState_Created) && Window->windowHandle()
        && !Window->windowHandle()->frameMargins().isNull())
        return Window->windowHandle()->frameGeometry();
    const QRect frame = Window->frameGeometry();
    // A frame equal to the content means that the window system has not reported one yet, unless
    // the window is frameless by its flags.
    if (frame != Window->geometry() || (Window->windowFlags() & Qt::FramelessWindowHint))
        return frame;
    // The margins are borrowed from another visible framed window, as all of them usually get the
    // same decoration. If its content starts at (104, 130) and its frame at (100, 100), this
    // window's frame is extended 4 px to the left and 30 px up.
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != Window && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
            && w->frameGeometry() != w->geometry() && !(w->windowFlags() & Qt::FramelessWindowHint)) {
            const QRect inner = w->geometry();
            const QRect outer = w->frameGeometry();
            return frame.adjusted(outer.left() - inner.left(), outer.top() - inner.top(), outer.right() - inner.right(),
                                  outer.bottom() - inner.bottom());
        }
    return frame;
}

namespace {

// Serves for a single look: the lines gather in m_found in the order of the checks. Neither the
// window nor the owner belongs to it, and the owner may be null.
class Looker
{
public:
    Looker(QWidget *Window, const QWidget *Owner) : m_window(Window), m_owner(Owner), m_name(windowName(Window)) {}

    QStringList look()
    {
        lookAtWindow();
        lookAt(m_window);
        lookAtFormRows();
        lookAtScrolling();
        return m_found;
    }

private:
    void add(const QWidget *W, const QString &What)
    {
        const QString line = m_name + QStringLiteral(": ") + (W ? controlName(W) + QStringLiteral(": ") : QString()) + What;
        // The same fault may be met twice; it is reported once. Without a control the line names
        // the window alone.
        if (!m_found.contains(line))
            m_found.append(line);
    }

    void lookAtWindow()
    {
        QScreen *screen = m_window->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QRect frame = windowFrame(m_window);
        if (!area.contains(frame))
            add(nullptr, QStringLiteral("the window, %1, reaches out of the screen's available area, %2")
                             .arg(rectText(frame), rectText(area)));
        if (!m_owner)
            return;
        const QWidget *owner = m_owner->window();
        if (!owner || !owner->isVisible())
            return;
        // The wanted place is worked out the way a dialog is put over its owner: centred on the
        // owner's frame, then pushed back into the screen.
        QRect want(QPoint(0, 0), frame.size());
        want.moveCenter(owner->frameGeometry().center());
        // Right and bottom are limited first, left and top last, so a window larger than the
        // screen keeps its top left corner visible. A window 400 px wide whose right edge would
        // fall at 2100 on a screen ending at 1919 is wanted at x = 1520.
        want.moveRight(qMin(want.right(), area.right()));
        want.moveBottom(qMin(want.bottom(), area.bottom()));
        want.moveLeft(qMax(want.left(), area.left()));
        want.moveTop(qMax(want.top(), area.top()));
        if (qAbs(want.x() - frame.x()) > kCentreSlack || qAbs(want.y() - frame.y()) > kCentreSlack)
            add(nullptr, QStringLiteral("the window opens at (%1, %2), not centred on its owner %3, %4: (%5, %6)")
                             .arg(frame.x())
                             .arg(frame.y())
                             .arg(windowName(owner), rectText(owner->frameGeometry()))
                             .arg(want.x())
                             .arg(want.y()));
    }

    void lookAt(QWidget *W)
    {
        // The window itself has no caption among its controls; its title is not checked for being
        // cut.
        if (W != m_window)
            lookAtText(W);
        if (composite(W)) {
            if (auto *area = qobject_cast<QScrollArea *>(W); area && area->widget() && area->widget()->isVisible())
                lookAt(area->widget());
            if (auto *tabs = qobject_cast<QTabBar *>(W))
                lookAtTabs(tabs);
            return;
        }
        QList<QWidget *> shown;
        // Only direct children are taken, as each level is compared on its own. Windows of their
        // own, hidden or empty widgets, size grips and rubber bands are left out, since they take
        // no place in the layout or lie over it on purpose.
        for (QObject *o : W->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow() || !c->isVisible() || c->width() <= 0 || c->height() <= 0
                || qobject_cast<QSizeGrip *>(c) || qobject_cast<QRubberBand *>(c))
                continue;
            shown.append(c);
        }
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                // Both geometries are in the parent's coordinates, so they can be intersected
                // directly. Starting j at i + 1 meets each pair once.
                const QRect both = shown[i]->geometry() & shown[j]->geometry();
                // Both sides of the shared part must exceed the slack: a strip 2 px wide along a
                // common edge passes, a patch of 3×3 is reported.
                if (both.width() > kOverlapSlack && both.height() > kOverlapSlack)
                    add(shown[i], QStringLiteral("overlaps %1: %2 and %3 share %4")
                                      .arg(controlName(shown[j]), rectText(shown[i]->geometry()),
                                           rectText(shown[j]->geometry()), rectText(both)));
            }
        for (QWidget *c : shown)
            lookAt(c);
    }

    void cut(const QWidget *W, const QString &Text, const QSize &Shown, const QSize &Needed)
    {
        // A needed width or height of 0 switches that direction off; wrapped labels and group
        // boxes use this.
        if (Shown.width() >= Needed.width() && Shown.height() >= Needed.height())
            return;
        if (wholeTextInTooltip(W, Text))
            return;
        add(W, QStringLiteral("text cut: shown %1 of %2 needed").arg(sizeText(Shown), sizeText(Needed)));
    }

    void lookAtText(QWidget *W)
    {
        const QString text = textOf(W);
        const QSize shown = visibleSize(W);
        // A box of its own kind (a lookup, a button edit) lower than its text.
        if (W->property("xpFieldChars").toInt() > 0 || qobject_cast<QComboBox *>(W)) {
            // Only the height is judged for these boxes, since their content changes with the
            // data. They return here so that the checks by class below do not judge them a second
            // time.
            if (shown.height() < W->fontMetrics().height() + 2)
                add(W, QStringLiteral("text cut: shown %1, lower than its text (%2)")
                           .arg(sizeText(shown))
                           .arg(W->fontMetrics().height() + 2));
            return;
        }
        if (auto *b = qobject_cast<QAbstractButton *>(W)) {
            if (text.isEmpty())
                return;
            // An icon-only button does not draw its text, so there is nothing to cut.
            if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            QSize need = b->sizeHint();
            // A push button's hint holds the style's least width, not its text.
            if (qobject_cast<QPushButton *>(b)) {
                const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
                // With a text of 30 px, no icon and a hint of 80 px, 38 px are enough. The smaller
                // of the two is taken, so that a style with narrow hints is not held to more than
                // it asks for.
                need.setWidth(qMin(need.width(), b->fontMetrics().horizontalAdvance(text) + icon + 8));
            }
            // The hint includes the style's padding; the button is only too low when a line of
            // text no longer fits.
            need.setHeight(qMin(need.height(), b->fontMetrics().height()));
            cut(W, text, shown, need);
        } else if (auto *l = qobject_cast<QLabel *>(W)) {
            if (text.isEmpty() || !l->pixmap().isNull())
                return;
            // A wrapped label adapts to any width, so only the height it needs at its present
            // width counts. An unwrapped one must show its full width but just one line's height.
            if (l->wordWrap())
                cut(W, text, shown, QSize(0, l->heightForWidth(l->width())));
            else
                cut(W, text, shown, QSize(l->sizeHint().width(), qMin(l->sizeHint().height(), l->fontMetrics().height())));
        } else if (auto *g = qobject_cast<QGroupBox *>(W)) {
            if (text.isEmpty())
                return;
            // A checkable box draws its check mark in the title's line, which takes room from the
            // text.
            const int indicator = g->isCheckable() ? g->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6 : 0;
            cut(W, text, shown, QSize(g->fontMetrics().horizontalAdvance(text) + indicator + 8, 0));
        } else if (auto *e = qobject_cast<QLineEdit *>(W); e && !e->inputMask().isEmpty()) {
            // Only masked edits are judged by width: their text has a known shape, while free
            // input may be longer than any field and scrolls. The need is the displayed text, the
            // inner buttons, the frame, both sets of margins and a few pixels.
            const QMargins margins = e->textMargins();
            const QMargins own = e->contentsMargins();
            const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const int need = e->fontMetrics().horizontalAdvance(e->displayText()) + sideButtonsWidth(e) + frame + 4
                             + margins.left() + margins.right() + own.left() + own.right() + 1;
            if (shown.width() < need)
                add(W, QStringLiteral("text cut: shown %1 of %2 needed for %3")
                           .arg(sizeText(shown), sizeText(QSize(need, shown.height())), quoted(e->displayText())));
        } else if (auto *e = qobject_cast<QLineEdit *>(W); e && shown.height() < e->fontMetrics().height() + 2) {
            // An edit without a mask gets here only when it is too low for a line of its font.
            add(W, QStringLiteral("text cut: shown %1, lower than its text (%2)")
                       .arg(sizeText(shown))
                       .arg(e->fontMetrics().height() + 2));
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(W)) {
            // The least size hint of a spin box already allows for its range and its buttons, so
            // the check does not depend on the value of the moment.
            const QSize need = s->minimumSizeHint();
            if (shown.width() < need.width())
                add(W, QStringLiteral("text cut: shown %1 of %2 needed for %3")
                           .arg(sizeText(shown), sizeText(need), quoted(s->text())));
        }
    }

    void lookAtTabs(QTabBar *Tabs)
    {
        // The protected hint, read through a pointer to the member.
        struct Access : QTabBar
        {
            using QTabBar::tabSizeHint;
        };
        // The using declaration makes the name accessible but leaves it a member of QTabBar, so
        // the pointer has that type and may be called on any tab bar. The call is still virtual
        // and reaches the hint of a derived bar.
        QSize (QTabBar::*hint)(int) const = &Access::tabSizeHint;
        const int width = visibleSize(Tabs).width();
        for (int i = 0; i < Tabs->count(); ++i) {
            if (!Tabs->isTabVisible(i))
                continue;
            const QRect r = Tabs->tabRect(i);
            const QSize need = (Tabs->*hint)(i);
            const QString text = shownText(Tabs->tabText(i), false);
            // right() is the last pixel inside the tab, hence >=: in a bar showing 300 px, a tab
            // ending at 299 fits and one ending at 300 does not. With scroll buttons the user can
            // still reach it.
            const bool beyond = !Tabs->usesScrollButtons() && r.right() >= width;
            if ((r.width() < need.width() || beyond) && !Tabs->tabToolTip(i).contains(text))
                add(Tabs, QStringLiteral("tab %1 cut: shown %2 of %3 needed%4")
                              .arg(quoted(text), sizeText(r.size()), sizeText(need),
                                   beyond ? QStringLiteral(", beyond the bar's %1 px with no scroll buttons").arg(width)
                                          : QString()));
        }
    }

    void lookAtFormRows()
    {
        for (QFormLayout *form : m_window->findChildren<QFormLayout *>()) {
            // Forms on pages that are not shown are passed over; layoutOffences reaches them when
            // it turns to their page.
            QWidget *host = form->parentWidget();
            if (!host || !host->isVisible())
                continue;
            for (int r = 0; r < form->rowCount(); ++r) {
                // itemAt gives null for a role the row does not have. A row has either a label and
                // field or one spanning item, so at most one of the two checks below reports it.
                QLayoutItem *label = form->itemAt(r, QFormLayout::LabelRole);
                if (auto *l = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
                    l && l->isVisible() && !textOf(l).isEmpty() && !showsSomething(form->itemAt(r, QFormLayout::FieldRole)))
                    add(l, QStringLiteral("a caption with no control beside it"));
                QLayoutItem *span = form->itemAt(r, QFormLayout::SpanningRole);
                if (auto *l = span ? qobject_cast<QLabel *>(span->widget()) : nullptr;
                    l && l->isVisible() && !textOf(l).isEmpty() && !heading(l) && !l->wordWrap())
                    add(l, QStringLiteral("a caption alone in its form row, with no control (a heading is bold, a note wraps)"));
            }
        }
    }

    // A form or tab page is never wider or higher than its window: at the
    // screen's size too its fields take the window's width and its button
    // rows wrap (a grid's own scrolling is no QScrollArea); only a scroll box
    // the form's design keeps scrolling (xpScrollsUpAndDown) may be higher.
    // A record form's bottom buttons (SaveButton, CancelButton) do not
    // scroll away with the content.
    void lookAtScrolling()
    {
        QScreen *screen = m_window->screen();
        // Without a screen the room is 0, and the message below then never says that the window
        // could widen.
        const int room = screen ? screen->availableGeometry().width() : 0;
        const int width = m_window->frameGeometry().width();
        for (QScrollArea *area : m_window->findChildren<QScrollArea *>()) {
            QWidget *content = area->widget();
            if (!area->isVisible() || !content || !content->isVisible())
                continue;
            // A viewport of 300 px with content of 301 px is already reported; there is no slack
            // here, as one pixel is enough to bring up the scroll bar.
            if (content->height() > area->viewport()->height() && !area->property("xpScrollsUpAndDown").toBool())
                add(area, QStringLiteral("needs a vertical scroll bar: its content is %1 px high in %2 px")
                              .arg(content->height())
                              .arg(area->viewport()->height()));
            const int over = content->width() - area->viewport()->width();
            if (over <= 0)
                continue;
            // Where the width comes from: the innermost control that wants
            // more than the viewport, else what reaches furthest right.
            const QWidget *widest = nullptr;
            int least = 0;
            // A container wants at least as much as what it holds, so the smallest want above the
            // viewport points to the cause. With a viewport of 400 and wants of 700, 650 and 600
            // from the page inwards, the 600 is named; on a tie the later control in the list
            // wins.
            for (const QWidget *c : content->findChildren<QWidget *>())
                if (const int w = qMax(c->minimumWidth(), c->minimumSizeHint().width());
                    c->isVisible() && w > area->viewport()->width() && (!widest || w <= least)) {
                    least = w;
                    widest = c;
                }
            // Runs over an empty list when a cause was found above. Otherwise only controls
            // without child widgets are compared, since a container reaches as far as its content
            // and would hide the real one.
            for (int reach = 0; const QWidget *c : widest ? QList<QWidget *>() : content->findChildren<QWidget *>())
                if (c->isVisible() && c->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
                    if (const int right = c->mapTo(content, QPoint(c->width(), 0)).x(); right > reach) {
                        // The right edge is mapped into the content's coordinates, as the controls
                        // may sit at different depths.
                        reach = right;
                        widest = c;
                    }
            add(area, QStringLiteral("needs a horizontal scroll bar: its content is %1 px wide in %2 px%3%4")
                          .arg(content->width())
                          .arg(area->viewport()->width())
                          .arg(width + kCentreSlack < room
                                   ? QStringLiteral(", while the window, %1 px wide, could widen up to %2 px").arg(width).arg(room)
                                   : QStringLiteral(" in a window as wide as the screen's %1 px").arg(room),
                               widest ? QStringLiteral("; from %1 in %2, %3 px wide")
                                            .arg(controlName(widest), controlName(widest->parentWidget()))
                                            .arg(widest->width())
                                      : QString()));
        }
        for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>()) {
            if (!button->isVisible()
                || (button->objectName() != QLatin1String("SaveButton") && button->objectName() != QLatin1String("CancelButton")))
                continue;
            // The climb stops at the window; the nearest scrolling ancestor is named and the
            // button is reported once, even inside several areas.
            for (QWidget *p = button->parentWidget(); p && p != m_window; p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea *>(p)) {
                    add(button, QStringLiteral("a bottom button scrolls with the content of %1").arg(controlName(p)));
                    break;
                }
        }
    }

    QWidget *m_window;
    const QWidget *m_owner;
    QString m_name;
    QStringList m_found;
};

void settle()
{
    // Laying out a parent may change its children and post new requests, so one round is not
    // enough for nested layouts. A fixed number of rounds also ends when a widget keeps asking for
    // a new layout.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Shows the pages that hold the tab widget.
void bringUp(QTabWidget *Tabs, QWidget *Window)
{
    // QTabWidget keeps its pages in a QStackedWidget of its own, so a page is recognised by having
    // a stack as its parent and a tab widget above that. Each pair is an outer tab widget and the
    // page of it that leads to Tabs.
    QList<QPair<QTabWidget *, QWidget *>> chain;
    for (QWidget *w = Tabs; w && w != Window; w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *outer = qobject_cast<QTabWidget *>(stack->parentWidget()))
                chain.prepend({outer, w});
    // The outermost comes first because of the prepend, so every page is turned on a holder that
    // is already in view.
    for (const auto &[outer, page] : chain)
        outer->setCurrentWidget(page);
}

} // namespace

QString windowName(const QWidget *Window)
{
    // The meta object's name is used: a class without Q_OBJECT appears under its nearest base that
    // has it.
    QString name = QString::fromLatin1(Window->metaObject()->className());
    if (!Window->windowTitle().isEmpty())
        name += u' ' + quoted(Window->windowTitle());
    return name;
}

QString controlName(const QWidget *Control)
{
    // Object name and text are added only when present, giving for example: QPushButton SaveButton
    // "Сохранить".
    QString name = QString::fromLatin1(Control->metaObject()->className());
    if (!Control->objectName().isEmpty())
        name += u' ' + Control->objectName();
    if (const QString text = textOf(Control); !text.isEmpty())
        name += u' ' + quoted(text);
    return name;
}

QStringList layoutOffencesAsShown(QWidget *Window, const QWidget *Owner)
{
    // Sizes and places are only final once pending layout requests have been handled; looking
    // earlier would report faults that the next event removes.
    settle();
    return Looker(Window, Owner).look();
}

namespace {

// The captions of the current tabs that hold the page shown, outermost first.
QString tabPath(QTabWidget *Tabs, QWidget *Window)
{
    // Starts with the tab's own caption and puts those of the outer tabs in front, such as "Person
    // / Address" for a page Address inside Person. Mnemonic marks are dropped.
    QStringList path{Tabs->tabText(Tabs->currentIndex()).remove(u'&')};
    for (QWidget *w = Tabs->parentWidget(); w && w != Window; w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *outer = qobject_cast<QTabWidget *>(stack->parentWidget()))
                path.prepend(outer->tabText(outer->currentIndex()).remove(u'&'));
    return path.join(QStringLiteral(" / "));
}

} // namespace

QStringList layoutOffences(QWidget *Window, const QWidget *Owner, const LayoutLookHook &Looked)
{
    // The first look takes the window as it opened, and the hook gets an empty path for it. A hook
    // that is not set is skipped.
    QStringList found = layoutOffencesAsShown(Window, Owner);
    if (Looked)
        Looked(QString());
    const QList<QTabWidget *> tabs = Window->findChildren<QTabWidget *>();
    // The pages in view are remembered before any is turned, because bringUp also changes tab
    // widgets other than the one being walked through.
    QHash<QTabWidget *, int> current;
    for (QTabWidget *t : tabs)
        current.insert(t, t->currentIndex());
    for (QTabWidget *t : tabs) {
        for (int i = 0; i < t->count(); ++i) {
            // Pages the user cannot open now are not judged.
            if (!t->isTabEnabled(i) || !t->isTabVisible(i))
                continue;
            bringUp(t, Window);
            // Still hidden after its outer pages were turned, the tab widget lies in something
            // else that is not shown, so none of its pages can be looked at.
            if (!t->isVisible())
                break;
            t->setCurrentIndex(i);
            // Each look covers the whole window, so faults outside the tabs come up again for
            // every page; only new lines are added.
            for (const QString &line : layoutOffencesAsShown(Window, Owner))
                if (!found.contains(line))
                    found.append(line);
            if (Looked)
                Looked(tabPath(t, Window));
        }
    }
    // Restored from the last found to the first: a nested tab widget gets its page back before the
    // one that holds it. The final settle leaves the window laid out for the caller.
    for (auto t = tabs.crbegin(); t != tabs.crend(); ++t)
        (*t)->setCurrentIndex(current.value(*t));
    settle();
    return found;
}

} // namespace xp::testing
