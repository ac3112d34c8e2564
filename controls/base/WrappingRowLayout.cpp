/*
 * Breaks the items of a box layout into as many lines as the given width needs. One routine
 * measures and places: heightForWidth runs it without touching the items, setGeometry runs it to
 * move them, so both count the same lines. It first gathers the items into lines, then walks the
 * lines from top to bottom.
 */
#include "WrappingRowLayout.h"

#include <QWidget>

#include <vector>

namespace xp {

namespace {

struct RowEntry
{
    QLayoutItem *Item;
    QSize Size;
    int Stretch;
};

struct RowLine
{
    std::vector<RowEntry> Entries;
    // The entries from this one on keep to the right end; -1: none.
    int RightFrom = -1;
    int Width = 0;
    int Height = 0;
};

bool isStretch(QLayoutItem *Item)
{
    return Item->spacerItem() && (Item->spacerItem()->expandingDirections() & Qt::Horizontal);
}

// Whether the item takes a place in its line: a hidden control does not, a
// fixed spacing does.
bool isPlaced(QLayoutItem *Item)
{
    // A spacer item reports itself as empty, so the second test is what keeps a fixed spacing in
    // the line.
    return !isStretch(Item) && (!Item->isEmpty() || Item->spacerItem());
}

QSize placedSize(QLayoutItem *Item)
{
    return Item->sizeHint().expandedTo(Item->minimumSize()).boundedTo(Item->maximumSize());
}

} // namespace

int WrappingRowLayout::arrange(const QRect &Rect, bool Apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = Rect.marginsRemoved(margins);
    const int gap = qMax(0, spacing());
    std::vector<RowLine> lines(1);
    // A stretch takes no place itself; it is remembered until the next placed item, past hidden
    // ones and even into a new line.
    bool stretchNext = false;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        if (isStretch(item)) {
            stretchNext = true;
            continue;
        }
        if (!isPlaced(item))
            continue;
        const QSize size = placedSize(item);
        RowLine *line = &lines.back();
        const int needed = line->Entries.empty() ? size.width() : line->Width + gap + size.width();
        // The first item is taken however wide it is. With an area of 200, a gap of 6 and three
        // items of 80, the second ends at 166; the third would need 252 and starts a new line.
        if (!line->Entries.empty() && needed > area.width()) {
            lines.emplace_back();
            // Growing the vector may move its lines, so the pointer is taken anew.
            line = &lines.back();
        }
        if (stretchNext && line->RightFrom < 0)
            line->RightFrom = int(line->Entries.size());
        stretchNext = false;
        line->Width = line->Entries.empty() ? size.width() : line->Width + gap + size.width();
        line->Height = qMax(line->Height, size.height());
        line->Entries.push_back({item, size, stretch(i)});
    }
    // The height is what the placing below takes: the lines and the gaps
    // between them.
    int y = area.top();
    bool first = true;
    for (const RowLine &line : lines) {
        if (line.Entries.empty())
            continue;
        if (!first)
            y += gap;
        first = false;
        if (Apply) {
            const int spare = qMax(0, area.width() - line.Width);
            int stretches = 0;
            for (const RowEntry &e : line.Entries)
                stretches += e.Stretch;
            int x = area.left();
            for (int i = 0; i < int(line.Entries.size()); ++i) {
                const RowEntry &e = line.Entries[size_t(i)];
                if (i == line.RightFrom && stretches == 0)
                    x += spare;
                int width = e.Size.width();
                // The division rounds down: 10 spare pixels over three equal factors give 3 each,
                // and one stays free at the right end.
                if (stretches > 0)
                    width += spare * e.Stretch / stretches;
                const int height = qMin(line.Height, e.Item->maximumSize().height());
                // An item fills the line's height up to its own maximum and is centred when that
                // is less: in a line of 30, a maximum of 20 puts it 5 lower.
                e.Item->setGeometry(QRect(x, y + (line.Height - height) / 2, width, height));
                x += width + gap;
            }
        }
        y += line.Height;
    }
    return y - area.top() + margins.top() + margins.bottom();
}

int WrappingRowLayout::heightForWidth(int Width) const
{
    return arrange(QRect(0, 0, Width, 0), false);
}

QSize WrappingRowLayout::minimumSize() const
{
    // The largest single item sets the minimum, since each can have a line to itself.
    QSize least(0, 0);
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        if (item->isEmpty())
            continue;
        least = least.expandedTo(item->minimumSize().expandedTo(item->sizeHint().boundedTo(item->maximumSize())));
    }
    const QMargins margins = contentsMargins();
    return least.grownBy(margins);
}

QSize WrappingRowLayout::sizeHint() const
{
    // All in one line, as the placing lays them where the width allows.
    const int gap = qMax(0, spacing());
    int width = 0;
    int height = 0;
    bool first = true;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        if (!isPlaced(item))
            continue;
        const QSize size = placedSize(item);
        width += (first ? 0 : gap) + size.width();
        height = qMax(height, size.height());
        first = false;
    }
    return QSize(width, height).grownBy(contentsMargins());
}

void WrappingRowLayout::setGeometry(const QRect &Rect)
{
    // Calls QLayout directly, because QHBoxLayout's own version would place the items in one row.
    QLayout::setGeometry(Rect);
    arrange(Rect, true);
}

} // namespace xp
