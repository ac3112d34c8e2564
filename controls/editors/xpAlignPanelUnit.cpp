/*
 * Lays out the child controls of a panel in rows with fixed gaps and keeps that layout when the
 * panel changes size. MakeItems takes a snapshot of the children, GroupRows splits it into rows,
 * and ArrangeControls places the controls and records each one's distance to its neighbour or
 * panel edge as a link. On a resize the panel captures and arranges if that is still due, then
 * DistributeWidth shares out the change in width and ApplyAnchors replays the links. Moving and
 * resizing controls causes further resize events, so several flags stop these steps from
 * re-entering one another.
 */
#include "xpAlignPanelUnit.h"

#include "TextUtils.h"

#include <QChildEvent>
#include <QResizeEvent>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// Arrangements must not nest: moving a control can resize a nested panel
// while the outer one is arranging.
bool g_arranging = false;

// Empty lines are kept; they do no harm, as IsNamedIn never matches an unnamed control.
QStringList trimmedLines(const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names)
        lines.append(xp::trim(name));
    return lines;
}

} // namespace

TxpAlignPanel::TxpAlignPanel(QWidget *parent) : QFrame(parent) {}

TxpAlignPanel::~TxpAlignPanel() = default;

void TxpAlignPanel::setExcludedControls(const QStringList &names)
{
    m_excluded = trimmedLines(names);
}

void TxpAlignPanel::setStretchControls(const QStringList &names)
{
    m_stretch = trimmedLines(names);
}

// Sorts a control into 0 nested panel, 1 label, 2 input field, 3 radio or glow button, 4 anything
// else; the gap functions work on these numbers. The class name must match exactly, so a derived
// class with its own Q_OBJECT counts as 4. The offset is a vertical shift from the row's top:
// labels sit 3 pixels lower, glow buttons 4 higher.
int TxpAlignPanel::ControlKind(const QWidget *control, int *offset)
{
    // The class names the forms use; QLabel and QRadioButton stand for the
    // standard label and radio button.
    const QLatin1String name(control->metaObject()->className());
    int kind = 4;
    int shift = 0;
    if (name == QLatin1String("TxpAlignPanel")) {
        kind = 0;
    } else if (name == QLatin1String("TLabel") || name == QLatin1String("TxpLabel") ||
               name == QLatin1String("TcxLabel") || name == QLatin1String("QLabel")) {
        kind = 1;
        shift = 3;
    } else if (name == QLatin1String("TcxTextEdit") || name == QLatin1String("TcxComboBox") ||
               name == QLatin1String("TcxSpinEdit") || name == QLatin1String("TcxRxDateEdit")) {
        kind = 2;
    } else if (name == QLatin1String("TRadioButton") || name == QLatin1String("QRadioButton")) {
        kind = 3;
    } else if (name == QLatin1String("TAdvGlowButton")) {
        kind = 3;
        shift = -4;
    }
    if (offset)
        *offset = shift;
    return kind;
}

// The order of the tests matters: a previous control of kind 4 gives 8 whatever follows it. A
// field after a label gets 4, a label after a field 12.
int TxpAlignPanel::LeftGap(int previousKind, int kind)
{
    if (previousKind == 4)
        return 8;
    if (previousKind == 1)
        return 4;
    if (previousKind != 0 && kind != 0)
        return 12;
    return 0;
}

// Here the right-hand neighbour decides: 4 pixels in front of an input field whatever stands to
// its left, except a nested panel, which gives 0.
int TxpAlignPanel::RightGap(int kind, int rightKind)
{
    if (rightKind == 4)
        return 8;
    if (kind == 0 || rightKind == 0)
        return 0;
    if (rightKind == 2)
        return 4;
    return 12;
}

// A control joins the current row when it overlaps the last one added by more than half of the
// smaller height. A field at top 10, height 21, and a label at top 14, height 13, overlap by 13,
// and 26 > 13 puts them in one row. A field at top 25 overlaps that label by only 2 and starts a
// new row.
std::vector<TxpAlignPanel::Row> TxpAlignPanel::GroupRows(std::vector<Item> items)
{
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    std::vector<Row> rows;
    for (const Item &item : items) {
        if (!rows.empty()) {
            const Item &last = rows.back().back();
            const int overlap = std::min(last.top + last.height, item.top + item.height) - std::max(last.top, item.top);
            if (2 * overlap > std::min(last.height, item.height)) {
                rows.back().push_back(item);
                continue;
            }
        }
        rows.push_back(Row{item});
    }
    // Only now can the rows be put in left-to-right order, since the grouping above relies on
    // items coming by rising top.
    for (Row &row : rows)
        std::stable_sort(row.begin(), row.end(), [](const Item &a, const Item &b) { return a.left < b.left; });
    return rows;
}

bool TxpAlignPanel::IsNamedIn(const QWidget *control, const QStringList &names) const
{
    const QString name = control->objectName();
    if (name.isEmpty())
        return false;
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

// Takes direct children only, and leaves out windows, aligned controls and excluded names.
// Geometry is copied, so later moves do not show in the items.
std::vector<TxpAlignPanel::Item> TxpAlignPanel::MakeItems() const
{
    std::vector<Item> items;
    for (QObject *child : children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow() || xp::align(control) != alNone || IsNamedIn(control, m_excluded))
            continue;
        Item item;
        item.kind = ControlKind(control, &item.offset);
        // Nested panels are not placed in rows; resizeEvent sets the width of those that have a
        // WidthPercent.
        if (item.kind == 0)
            continue;
        item.control = control;
        item.stretch = IsNamedIn(control, m_stretch);
        item.top = control->y();
        item.left = control->x();
        item.width = control->width();
        item.height = control->height();
        item.anchors = xp::anchors(control);
        items.push_back(item);
    }
    return items;
}

void TxpAlignPanel::ArrangeControls()
{
    if (g_arranging)
        return;
    g_arranging = true;
    const auto arranged = qScopeGuard([] { g_arranging = false; });
    const std::vector<Row> rows = GroupRows(MakeItems());
    if (rows.empty())
        return;
    m_leftLinks.clear();
    m_rightLinks.clear();
    m_bottomLinks.clear();

    // First pass, vertical. In a row starting at 30, a label 13 high goes to 33 and ends at 46, a
    // field 21 high ends at 51, so the next row starts at 51 plus Margin. Controls anchored to the
    // bottom are not moved but still count for the row's bottom.
    int y = Margin;
    for (const Row &row : rows) {
        int bottom = y;
        for (const Item &item : row) {
            QWidget *c = item.control;
            if (!(item.anchors & akBottom))
                c->move(c->x(), y + item.offset);
            bottom = std::max(bottom, c->y() + c->height());
        }
        y = bottom + Margin;
    }

    const int panelWidth = width();
    for (const Row &row : rows) {
        // Input fields get their present width as minimum, so later resizing by links or
        // stretching cannot make them narrower.
        for (const Item &item : row)
            if (item.kind == 2)
                item.control->setMinimumWidth(item.control->width());

        std::vector<const Item *> rightSide;
        std::vector<const Item *> leftSide;
        for (const Item &item : row) {
            // Controls anchored both left and right go to the left side and get a right distance,
            // which makes them stretch.
            const bool right = (item.anchors & akRight) && !(item.anchors & akLeft);
            (right ? rightSide : leftSide).push_back(&item);
        }

        int edge = panelWidth - Margin;
        // Goes from right to left because each control is placed against a neighbour that must
        // already be in position. With that neighbour at x 300, a gap of 12 and a width of 75, the
        // control goes to 213.
        for (int i = int(rightSide.size()) - 1; i >= 0; --i) {
            QWidget *c = rightSide[size_t(i)]->control;
            const bool rightmost = i == int(rightSide.size()) - 1;
            QWidget *neighbour = rightmost ? nullptr : rightSide[size_t(i) + 1]->control;
            const int gap = rightmost ? Margin : RightGap(rightSide[size_t(i)]->kind, rightSide[size_t(i) + 1]->kind);
            const int left = (rightmost ? edge : neighbour->x() - gap) - c->width();
            c->move(left, c->y());
            m_rightLinks.push_back({c, neighbour, gap, -1});
        }

        int x = 0;
        // Starting with kind 4 makes LeftGap return 8 for the first control of the row.
        int previousKind = 4;
        QWidget *previous = nullptr;
        for (const Item *item : leftSide) {
            QWidget *c = item->control;
            const int gap = LeftGap(previousKind, item->kind);
            c->move(x + gap, c->y());
            // The distance to the panel's right edge is what ApplyAnchors keeps; -1 marks a
            // control that keeps its width.
            const int rightDistance = (item->anchors & akRight) ? panelWidth - (c->x() + c->width()) : -1;
            m_leftLinks.push_back({c, previous, previous ? gap : Margin, rightDistance});
            x = c->x() + c->width();
            previousKind = item->kind;
            previous = c;
        }
    }

    // The height must be final before the bottom distances below are measured against it.
    resize(width(), y);
    for (const Row &row : rows)
        for (const Item &item : row)
            if ((item.anchors & akBottom) && !(item.anchors & akTop))
                m_bottomLinks.push_back({item.control, height() - (item.control->y() + item.control->height())});
    // Installing the same filter again does not double it, so repeated arranging is harmless here.
    for (const Row &row : rows)
        for (const Item &item : row)
            item.control->installEventFilter(this);
    // Makes the next resizeEvent capture and arrange afresh. When resizeEvent itself is the
    // caller, it sets the flag back to true afterwards.
    m_layoutDone = false;
}

// Keeps the width of the panel and of its controls as the base for DistributeWidth. Working from
// this base rather than from current widths keeps rounding errors from adding up over many
// resizes.
void TxpAlignPanel::CaptureLayout()
{
    m_capturedWidth = width();
    m_captured = true;
    m_rows = GroupRows(MakeItems());
}

// Shares the change in panel width among the stretch controls of each row in proportion to their
// captured widths. Three controls of 100 and a change of 10 get 3 each; the missing pixel goes to
// the first, giving 104, 103, 103.
void TxpAlignPanel::DistributeWidth()
{
    if (!m_captured)
        return;
    const int d = width() - m_capturedWidth;
    for (const Row &row : m_rows) {
        std::vector<const Item *> stretch;
        int sum = 0;
        for (const Item &item : row)
            if (item.stretch && item.control) {
                stretch.push_back(&item);
                sum += item.width;
            }
        // The sum is the divisor below, and the loop over the rest needs at least one width.
        if (stretch.empty() || sum == 0)
            continue;
        std::vector<int> widths;
        int total = 0;
        for (const Item *item : stretch) {
            // Halves round to even.
            const int w = item->width + int(std::nearbyint(double(item->width) * d / sum));
            widths.push_back(w);
            total += w;
        }
        // Rounding can also overshoot: two controls of 100 and a change of 3 give 102 each, so the
        // rest is -1 and the first drops to 101.
        int rest = sum + d - total;
        for (size_t i = 0; rest != 0; i = (i + 1) % widths.size()) {
            widths[i] += rest > 0 ? 1 : -1;
            rest += rest > 0 ? -1 : 1;
        }
        for (size_t i = 0; i < stretch.size(); ++i)
            stretch[i]->control->resize(widths[i], stretch[i]->control->height());
    }
}

// Replays the links against the current panel size. Resizing a control here comes back through
// eventFilter, and m_applying ends that second call at once.
void TxpAlignPanel::ApplyAnchors()
{
    if (m_applying)
        return;
    m_applying = true;
    const int panelWidth = width();
    // Links are stored in the order of placing, so a neighbour has its new position before the
    // next control reads it. With a right distance of 10, a panel 500 wide and left at 120, the
    // control becomes 370 wide.
    for (const Link &link : m_leftLinks) {
        const int left = link.neighbour ? link.neighbour->x() + link.neighbour->width() + link.spacing : link.spacing;
        link.control->move(left, link.control->y());
        if (link.rightDistance >= 0)
            link.control->resize(std::max(0, panelWidth - link.rightDistance - left), link.control->height());
    }
    for (const Link &link : m_rightLinks) {
        const int right = link.neighbour ? link.neighbour->x() - link.spacing : panelWidth - link.spacing;
        link.control->move(right - link.control->width(), link.control->y());
    }
    for (const BottomLink &link : m_bottomLinks)
        link.control->move(link.control->x(), height() - link.distance - link.control->height());
    m_applying = false;
}

// ArrangeControls resizes the panel itself, and m_inResize keeps that from starting the whole
// sequence again.
void TxpAlignPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_inResize)
        return;
    m_inResize = true;
    // Nested panels with a percentage are sized before ArrangeControls sets g_arranging, under
    // which their own ArrangeControls would return at once. Halves round to even: 50 percent of
    // 401 gives 200.
    const QObjectList kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto *nested = qobject_cast<TxpAlignPanel *>(*it); nested && nested->WidthPercent() > 0)
            nested->resize(int(std::nearbyint(double(width()) * nested->WidthPercent() / 100.0)), nested->height());
    if (!m_layoutDone) {
        CaptureLayout();
        ArrangeControls();
        m_layoutDone = true;
    }
    // Widths come first, because ApplyAnchors derives positions from the widths of the neighbours.
    // Right after a capture the difference is 0 and the captured widths stay.
    DistributeWidth();
    ApplyAnchors();
    m_inResize = false;
}

// Only the first show arranges again; later ones leave the layout alone.
void TxpAlignPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_layoutDone = false;
    ArrangeControls();
}

void TxpAlignPanel::loaded()
{
    ArrangeControls();
}

// Removes each trace of a child that leaves the panel, so that no later resize follows a dangling
// pointer.
void TxpAlignPanel::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    if (event->type() != QEvent::ChildRemoved)
        return;
    // The child may be in the middle of its destruction, so its address is only compared and never
    // used to reach the object.
    QObject *gone = event->child();
    auto forget = [gone](auto &links) {
        links.erase(std::remove_if(links.begin(), links.end(), [gone](const auto &l) { return l.control == gone; }),
                    links.end());
    };
    forget(m_leftLinks);
    forget(m_rightLinks);
    forget(m_bottomLinks);
    // Without a neighbour, ApplyAnchors measures the link's spacing from the panel's edge instead.
    for (Link &link : m_leftLinks)
        if (link.neighbour == gone)
            link.neighbour = nullptr;
    for (Link &link : m_rightLinks)
        if (link.neighbour == gone)
            link.neighbour = nullptr;
    // The item stays in its row with a null control, which DistributeWidth skips.
    for (Row &row : m_rows)
        for (Item &item : row)
            if (item.control == gone)
                item.control = nullptr;
    QStringList names;
    for (QObject *child : children())
        if (child->isWidgetType())
            names.append(child->objectName());
    // Keeps just the stretch names that a remaining child widget bears.
    m_stretch.erase(std::remove_if(m_stretch.begin(), m_stretch.end(),
                                   [&](const QString &n) { return !names.contains(n, Qt::CaseInsensitive); }),
                    m_stretch.end());
}

// When a placed control changes size, its neighbours are moved to keep their gaps. While arranging
// is under way the links are incomplete, so nothing is replayed; the event itself is passed on in
// either case.
bool TxpAlignPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && !g_arranging)
        ApplyAnchors();
    return QFrame::eventFilter(watched, event);
}
