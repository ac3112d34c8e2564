/*
 * Shows an in-memory table in a tree view: rows pass from MemTable through a filtering and sorting
 * proxy to QTreeView, under a header that paints layered titles, sort markers and filter editors.
 * A TColumnEh is a thin handle on a header section; its index is the table's field number, the
 * header's logical index and the place in m_markers at once. Markers and filters are mere settings
 * until ApplySorting or ApplyFilter hands them to the proxy. Records are numbered by the table and
 * view indexes belong to the proxy; viewIndexOfRecord and recordOfViewIndex convert between them.
 */
#include "DBGridEh.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace xp {

// The strip under the rows: one cell per shown column, on the header's
// section geometry, so that it follows moves, resizes and scrolling.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(TDBGridEh *grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

    // setFooterVisible and updateGeometries both reserve this height below the cells, so it must
    // be the one source for it.
    int preferredHeight() const { return fontMetrics().height() + 6; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topLeft(), rect().topRight());
        const QHeaderView *h = m_grid->header();
        p.setPen(palette().buttonText().color());
        for (TColumnEh *c : m_grid->Columns()) {
            if (h->isSectionHidden(c->Index()))
                continue;
            // The place comes from the header, so it does not matter that Columns() runs in
            // logical and not in displayed order.
            const QRect cell(h->sectionViewportPosition(c->Index()), 0, h->sectionSize(c->Index()), height());
            p.setPen(palette().mid().color());
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QString text = m_grid->FooterText(c);
            if (!text.isEmpty()) {
                p.setPen(palette().buttonText().color());
                p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
            }
        }
    }

private:
    TDBGridEh *m_grid;
};

// The numbers of the shown rows, in a column left of the cells; its top
// lies beside the titles.
class GridRowNumbers : public QWidget
{
public:
    explicit GridRowNumbers(TDBGridEh *grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

    int preferredWidth() const
    {
        const int rows = m_grid->model() ? m_grid->model()->rowCount() : 0;
        // Room for two digits is the least, so the width does not jump between 9 and 10 rows: 5
        // rows give two digits, 1200 give four. Only top-level rows are counted, as only they are
        // numbered.
        const int digits = int(QString::number(std::max(rows, 99)).size());
        return fontMetrics().horizontalAdvance(QString(digits, u'9')) + 10;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topRight(), rect().bottomRight());
        // The rows are found through the first column in sight.
        const QHeaderView *h = m_grid->header();
        // A column partly scrolled off to the left has a negative position; cutting it to 0 still
        // gives an x inside that column, which indexAt needs to hit a row.
        int x = -1;
        for (int v = 0; v < h->count() && x < 0; ++v) {
            const int logical = h->logicalIndex(v);
            if (!h->isSectionHidden(logical) && h->sectionViewportPosition(logical) + h->sectionSize(logical) > 0)
                x = std::max(0, h->sectionViewportPosition(logical));
        }
        if (x < 0)
            return;
        const QWidget *cells = m_grid->viewport();
        // Both widgets are children of the grid, so the difference of their tops turns a viewport
        // y into a y of this widget.
        const int offset = cells->geometry().top() - geometry().top();
        p.setPen(palette().buttonText().color());
        // Goes down the displayed rows until one starts below the viewport. Expanded child rows
        // are stepped through but get no number.
        for (QModelIndex i = m_grid->indexAt(QPoint(x, 0)); i.isValid(); i = m_grid->indexBelow(i)) {
            const QRect r = m_grid->visualRect(i);
            if (r.top() >= cells->height())
                break;
            if (!i.parent().isValid())
                p.drawText(QRect(0, r.top() + offset, width() - 4, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                           QString::number(i.row() + 1));
        }
    }

private:
    TDBGridEh *m_grid;
};

namespace {

// Check-box columns draw a read-only check mark instead of their text.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(TDBGridEh *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const TColumnEh *c = m_grid->Column(index.column());
        // An invalid colour means that no handler chose one, and the style's own background stays.
        const QColor background = m_grid->CellBackgroundAt(index);
        if (background.isValid())
            option->backgroundBrush = background;
        // The displayed text, not the raw value, decides the tick, so it must be compared after
        // the base call has filled it in and before it is cleared.
        if (c && c->CheckBox) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = option->text == c->CheckedValue ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
            option->displayAlignment = Qt::AlignCenter;
        }
    }

    // Returning false without calling the base means that a click or key cannot toggle the check
    // mark.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }

public:
    // The extra height counts for a single row only while uniform row heights are off;
    // setRowDetailPanelVisible switches them off before it sets the panel's row.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The row showing the detail panel makes room for it below its cells.
        if (m_grid->isRowDetailRow(index))
            s.rheight() += m_grid->rowDetailPanelHeight();
        return s;
    }

    // Row heights are cached by the view: a row that gains or loses the
    // panel must be measured again.
    void rowChanged(const QModelIndex &index) { emit sizeHintChanged(index); }

private:
    TDBGridEh *m_grid;
};

} // namespace

// --- GridHeader

GridHeader::GridHeader(TDBGridEh *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    // A new width can wrap a title differently, so the title height is brought up to date first
    // and the editors are then placed below it.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        titlesChanged();
        placeEditors();
    });
    connect(this, &QHeaderView::sectionMoved, this, [this] {
        titlesChanged();
        placeEditors();
    });
    // The editors are indexed by logical column, so another number of columns needs a new set and
    // not just new places.
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        titlesChanged();
        rebuildEditors();
    });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
}

void GridHeader::setModel(QAbstractItemModel *model)
{
    // Drops just the connections made below and leaves those of the base class alone.
    for (const QMetaObject::Connection &c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    QHeaderView::setModel(model);
    if (model) {
        // A changed title may need other lines.
        m_modelConnections << connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { titlesChanged(); })
                           << connect(model, &QAbstractItemModel::modelReset, this, [this] { titlesChanged(); });
    }
    titlesChanged();
}

void GridHeader::setMultiTitle(bool on)
{
    if (m_multiTitle == on)
        return;
    m_multiTitle = on;
    titlesChanged();
}

void GridHeader::setTitleSecondColor(const QColor &color)
{
    m_secondColor = color;
    viewport()->update();
}

void GridHeader::setTitleVerticalMargin(int margin)
{
    m_vMargin = std::max(0, margin);
    titlesChanged();
}

// With layered titles "A|B|C" gives three levels, otherwise one text with its bars. The list has
// at least one entry even for an empty title, and levelHeights and paintSection rely on that when
// they take size() - 1.
QStringList GridHeader::titleLevels(int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString()
                                  : QString();
    if (!m_multiTitle)
        return {title};
    return title.split(QLatin1Char('|'));
}

// The 6 pixels are the side margins of 3 used when painting, and the very tall box lets the text
// wrap into as many lines as it needs. An empty title still gets the height of one line.
int GridHeader::wrappedHeight(const QString &text, int width) const
{
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - 6), 100000),
                                               Qt::AlignCenter | Qt::TextWordWrap, text);
    return std::max(r.height(), fontMetrics().height()) + 2 * m_vMargin + 2;
}

// Gives the first and last visual position of a merged title cell. Neighbours join when their
// levels from 0 down to this one are equal. For the titles "A|x", "A|y" and "B|z", level 0 gives
// {0, 1} for the first two columns and {2, 2} for the third.
std::pair<int, int> GridHeader::levelSpan(int logicalIndex, int level) const
{
    const QStringList own = titleLevels(logicalIndex);
    const int at = visualIndex(logicalIndex);
    // A column's last level is its own; the levels above it are shared.
    if (level >= int(own.size()) - 1)
        return {at, at};
    auto sameHead = [&](int visual) {
        const int logical = this->logicalIndex(visual);
        if (isSectionHidden(logical))
            return false;
        // A title that ends at this level has a cell of its own there: a plain "A" beside "A|x" is
        // not merged with it.
        const QStringList other = titleLevels(logical);
        if (int(other.size()) - 1 <= level)
            return false;
        for (int l = 0; l <= level; ++l)
            if (other[l] != own[l])
                return false;
        return true;
    };
    int first = at, last = at;
    // Hidden columns between do not split a shared cell.
    for (int v = at - 1; v >= 0; --v) {
        if (isSectionHidden(this->logicalIndex(v)))
            continue;
        if (!sameHead(v))
            break;
        first = v;
    }
    for (int v = at + 1; v < count(); ++v) {
        if (isSectionHidden(this->logicalIndex(v)))
            continue;
        if (!sameHead(v))
            break;
        last = v;
    }
    return {first, last};
}

// Finds the depth of the shown titles, then the heights of the shared levels, then that of the
// bottom level. The result is cached until titlesChanged clears m_levelsValid, so whatever alters
// a title or a width must go through that method.
const std::vector<int> &GridHeader::levelHeights() const
{
    if (m_levelsValid)
        return m_levelHeights;
    m_levelsValid = true;
    m_levelHeights.clear();
    size_t depth = 1;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            depth = std::max(depth, size_t(titleLevels(i).size()));
    m_levelHeights.assign(depth, fontMetrics().height() + 2 * m_vMargin + 2);
    // The shared levels first, each as high as its highest cell.
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        const QStringList levels = titleLevels(i);
        // The bound l + 1 leaves out each column's last level. A shared text is measured on the
        // width of all its columns together, so it wraps only where the merged cell is too narrow.
        for (int l = 0; l + 1 < int(levels.size()); ++l) {
            const auto [first, last] = levelSpan(i, l);
            const int width = sectionPosition(logicalIndex(last)) + sectionSize(logicalIndex(last))
                              - sectionPosition(logicalIndex(first));
            m_levelHeights[size_t(l)] = std::max(m_levelHeights[size_t(l)], wrappedHeight(levels[l], width));
        }
    }
    // The last level of each column reaches to the bottom: the bottom level
    // grows until every column's own text fits.
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        const QStringList levels = titleLevels(i);
        // A short title also covers the levels below its own. With three levels of 20, a one-level
        // title has 40 above the bottom level, so a text that needs 70 makes the bottom level 30.
        const size_t own = levels.size() - 1;
        int above = 0;
        for (size_t l = own; l + 1 < depth; ++l)
            above += m_levelHeights[l];
        const int need = wrappedHeight(levels.last(), sectionSize(i)) - above;
        m_levelHeights[depth - 1] = std::max(m_levelHeights[depth - 1], need);
    }
    return m_levelHeights;
}

void GridHeader::titlesChanged()
{
    m_levelsValid = false;
    // A negative m_lastTitleHeight means that no height was recorded yet, and plain titles then
    // need no work. Once one is recorded, the code below also runs for plain titles and so sets
    // the height back after layering is switched off.
    if (!m_multiTitle && m_lastTitleHeight < 0)
        return;
    const int h = titleHeight();
    // The new height is stored before updateGeometries runs, so a nested call finds it unchanged
    // and does not lay the grid out again.
    if (h != m_lastTitleHeight) {
        m_lastTitleHeight = h;
        updateGeometry();
        m_grid->updateGeometries();
    }
    viewport()->update();
}

// The result is in viewport coordinates. It is an empty rectangle for plain titles, a hidden or
// unknown column, and a level the title does not have.
QRect GridHeader::titleCellRect(int logicalIndex, int level) const
{
    if (!m_multiTitle || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return QRect();
    const QStringList levels = titleLevels(logicalIndex);
    if (level < 0 || level >= int(levels.size()))
        return QRect();
    const std::vector<int> &heights = levelHeights();
    int top = 0;
    for (int l = 0; l < level; ++l)
        top += heights[size_t(l)];
    // The last level reaches down to the end of the titles: with three levels of 20, the "x" of
    // "A|x" runs from 20 to 60.
    const int bottom = level == int(levels.size()) - 1 ? titleHeight() : top + heights[size_t(level)];
    const auto [first, last] = levelSpan(logicalIndex, level);
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int lastLogical = this->logicalIndex(last);
    const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
    return QRect(left, top, right - left, bottom - top);
}

void GridHeader::setFilterRowVisible(bool visible)
{
    if (m_filterRow == visible)
        return;
    // The editors are made or dropped first; the size hint then counts the filter row, and
    // updateGeometries gives the header its new height.
    m_filterRow = visible;
    rebuildEditors();
    updateGeometry();
    m_grid->updateGeometries();
}

int GridHeader::filterRowHeight() const
{
    if (!m_filterRow)
        return 0;
    // A throwaway editor with the header's font asks the style for the height, so the answer does
    // not depend on the real editors being there.
    QLineEdit probe;
    probe.setFont(font());
    return probe.sizeHint().height();
}

int GridHeader::titleHeight() const
{
    if (!m_multiTitle)
        return QHeaderView::sizeHint().height();
    int h = 0;
    for (int level : levelHeights())
        h += level;
    return h;
}

QSize GridHeader::sizeHint() const
{
    // The view takes the header's height from this hint, so both titles and filter row have to be
    // in it.
    QSize s = QHeaderView::sizeHint();
    s.setHeight(titleHeight() + filterRowHeight());
    return s;
}

QLineEdit *GridHeader::filterEditor(int column) const
{
    if (column < 0 || column >= int(m_editors.size()))
        return nullptr;
    return m_editors[size_t(column)];
}

void GridHeader::rebuildEditors()
{
    // count() may lay the sections out and come back here.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    // Read while m_rebuilding is set: a nested call returns at once and leaves m_editors alone.
    const int n = count();
    // An entry may be null if its editor was deleted elsewhere; deleting null does nothing.
    for (auto &e : m_editors)
        delete e.data();
    m_editors.clear();
    m_rebuilding = false;
    if (!m_filterRow)
        return;
    for (int i = 0; i < n; ++i) {
        auto *e = new QLineEdit(viewport());
        e->setFrame(false);
        e->setObjectName(QStringLiteral("FilterCell%1").arg(i));
        // editingFinished also comes when the editor merely loses focus, so isModified() lets
        // through only text the user changed. The flag is cleared before the signal, so that
        // Return followed by leaving the editor reports one edit, not two.
        connect(e, &QLineEdit::editingFinished, this, [this, i, e] {
            if (e->isModified()) {
                e->setModified(false);
                emit filterEdited(i, e->text());
            }
        });
        m_editors.emplace_back(e);
    }
    syncFilterEditors();
}

// Makes the editors show the columns' filters. After typing, the text is replaced by displayText()
// of the parsed filter, which may be written differently from what was typed.
void GridHeader::syncFilterEditors()
{
    for (int i = 0; i < int(m_editors.size()); ++i) {
        QLineEdit *e = m_editors[size_t(i)];
        if (!e)
            continue;
        const TColumnEh *c = m_grid->Column(i);
        const QString text = c ? c->Filter().displayText() : QString();
        // setText moves the cursor, so an equal text is left alone.
        if (e->text() != text)
            e->setText(text);
        e->setModified(false);
    }
    placeEditors();
}

// The editors are children of the header's viewport, so section viewport positions apply directly.
// Call this after anything that moves, resizes or hides a section or changes the title height.
void GridHeader::placeEditors()
{
    const int top = titleHeight();
    const int h = filterRowHeight();
    for (int i = 0; i < int(m_editors.size()); ++i) {
        QLineEdit *e = m_editors[size_t(i)];
        if (!e)
            continue;
        if (i >= count() || isSectionHidden(i)) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(i) + 1, top, std::max(0, sectionSize(i) - 2), h);
        e->show();
    }
}

void GridHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    placeEditors();
}

bool GridHeader::viewportEvent(QEvent *event)
{
    const bool result = QHeaderView::viewportEvent(event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Set before the signal, so a DblClick handler can tell a title from a cell;
        // mouseDoubleClickEvent clears it for cells.
        m_grid->m_dblClickTitle = true;
        emit m_grid->DblClick();
    }
    return result;
}

void GridHeader::paintMultiTitle(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    // Each section paints its share of a merged cell: the whole cell is
    // drawn clipped to the section, so neighbours line up.
    painter->setClipRect(rect, Qt::IntersectClip);
    const QStringList levels = titleLevels(logicalIndex);
    for (int l = 0; l < int(levels.size()); ++l) {
        QRect cell = titleCellRect(logicalIndex, l);
        // titleCellRect counts from the top of the titles; the shift brings the cell to where this
        // section is being painted.
        cell.translate(0, rect.top());
        if (m_secondColor.isValid()) {
            QLinearGradient fill(cell.topLeft(), cell.bottomLeft());
            fill.setColorAt(0, palette().button().color());
            fill.setColorAt(1, m_secondColor);
            painter->fillRect(cell, fill);
        } else {
            painter->fillRect(cell, palette().button());
        }
        painter->setPen(palette().mid().color());
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        painter->setPen(palette().buttonText().color());
        painter->drawText(cell.adjusted(3, m_vMargin, -3, -m_vMargin), Qt::AlignCenter | Qt::TextWordWrap, levels[l]);
    }
    painter->restore();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QRect title = rect;
    // The section's rectangle includes the filter row, so painting is held to the titles above it.
    title.setHeight(titleHeight());
    if (m_multiTitle) {
        paintMultiTitle(painter, title, logicalIndex);
        // The sort marker goes into the column's own (last) cell.
        const QRect own = titleCellRect(logicalIndex, int(titleLevels(logicalIndex).size()) - 1);
        title = QRect(rect.left(), rect.top() + own.top(), rect.width(), own.height());
    } else {
        painter->save();
        QHeaderView::paintSection(painter, title, logicalIndex);
        painter->restore();
    }
    // Sections can exist before rebuildColumns has filled m_markers, hence the bounds check.
    if (logicalIndex < 0 || logicalIndex >= int(m_grid->m_markers.size()))
        return;
    const TSortMarkerEh marker = m_grid->m_markers[size_t(logicalIndex)];
    if (marker == TSortMarkerEh::smNoneEh)
        return;
    // A small triangle at the right edge, pointing down for ascending; the
    // key's order number beside it when several columns are sorted.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int cx = title.right() - 8;
    const int cy = title.center().y();
    QPolygon tri;
    if (marker == TSortMarkerEh::smDownEh)
        tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
    else
        tri << QPoint(cx - 4, cy + 3) << QPoint(cx + 4, cy + 3) << QPoint(cx, cy - 2);
    painter->setBrush(palette().buttonText());
    painter->setPen(Qt::NoPen);
    painter->drawPolygon(tri);
    if (m_grid->m_sortOrder.size() > 1) {
        // The number is the place in m_sortOrder: with the order {4, 1}, column 4 shows 1 and
        // column 1 shows 2.
        const int n = int(m_grid->m_sortOrder.indexOf(logicalIndex)) + 1;
        QFont f = painter->font();
        // pointSizeF() is negative for a font sized in pixels; the floor of 6 covers that case
        // too.
        f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.75));
        painter->setFont(f);
        painter->setPen(palette().buttonText().color());
        painter->drawText(QRect(cx - 20, title.top(), 14, title.height()), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(n));
    }
    painter->restore();
}

} // namespace xp

// --- TColumnEh

TColumnEh::TColumnEh(TDBGridEh *grid, int index, const QString &fieldName)
    : m_grid(grid), m_index(index), m_fieldName(fieldName)
{
}

QString TColumnEh::Title() const
{
    const xp::MemTable *t = m_grid->memTable();
    return t && m_index < t->fieldCount() ? t->column(m_index).Caption() : m_fieldName;
}

void TColumnEh::SetTitle(const QString &caption)
{
    // The caption is kept by the table and not by the column, so without a table the call has no
    // effect.
    if (xp::MemTable *t = m_grid->memTable())
        t->setDisplayLabel(m_index, caption);
}

bool TColumnEh::Visible() const
{
    return !m_grid->header()->isSectionHidden(m_index);
}

void TColumnEh::SetVisible(bool visible)
{
    QHeaderView *h = m_grid->header();
    if (visible == Visible())
        return;
    if (!visible) {
        // A hidden section has size 0, so the width is noted before hiding and given back when the
        // column is shown again.
        m_hiddenWidth = h->sectionSize(m_index);
        h->setSectionHidden(m_index, true);
    } else {
        h->setSectionHidden(m_index, false);
        if (m_hiddenWidth > 0)
            h->resizeSection(m_index, m_hiddenWidth);
    }
    m_grid->m_header->syncFilterEditors();
    m_grid->updateFooter();
}

int TColumnEh::Width() const
{
    // A hidden column answers with the width it will have once shown.
    if (!Visible())
        return m_hiddenWidth > 0 ? m_hiddenWidth : m_grid->header()->defaultSectionSize();
    return m_grid->header()->sectionSize(m_index);
}

// The minimum is applied last and wins over the maximum: with a maximum of 50 and a minimum of 80,
// a width of 100 becomes 80. A maximum of 0 means no limit. For a hidden column only the stored
// width changes.
void TColumnEh::SetWidth(int width)
{
    if (m_maxWidth > 0)
        width = std::min(width, m_maxWidth);
    width = std::max(width, m_minWidth);
    if (!Visible()) {
        m_hiddenWidth = width;
        return;
    }
    m_grid->header()->resizeSection(m_index, width);
}

void TColumnEh::SetMinWidth(int width)
{
    m_minWidth = std::max(0, width);
    if (Visible() && Width() < m_minWidth)
        SetWidth(m_minWidth);
}

void TColumnEh::SetMaxWidth(int width)
{
    // Zero or less removes the limit. The stored width of a hidden column is cut as well, since
    // Width() reports it.
    m_maxWidth = std::max(0, width);
    if (m_maxWidth > 0 && Width() > m_maxWidth)
        SetWidth(m_maxWidth);
}

int TColumnEh::Position() const
{
    return m_grid->header()->visualIndex(m_index);
}

TSortMarkerEh TColumnEh::SortMarker() const
{
    return m_grid->m_markers[size_t(m_index)];
}

void TColumnEh::SetSortMarker(TSortMarkerEh marker)
{
    m_grid->m_markers[size_t(m_index)] = marker;
    // The column is taken out and appended, so it becomes the last sort key even if it was marked
    // before: with the order {2, 0}, marking column 2 again gives {0, 2}. The rows keep their
    // order until ApplySorting runs.
    m_grid->m_sortOrder.removeAll(m_index);
    if (marker != TSortMarkerEh::smNoneEh)
        m_grid->m_sortOrder.append(m_index);
    m_grid->header()->viewport()->update();
}

xp::ColumnFilter TColumnEh::Filter() const
{
    return m_filter;
}

void TColumnEh::SetFilter(const xp::ColumnFilter &filter)
{
    // Stored and shown in the editor only; the rows change when ApplyFilter hands the filter to
    // the proxy.
    m_filter = filter;
    m_grid->m_header->syncFilterEditors();
}

QString TColumnEh::DisplayText() const
{
    // The text belongs to the current record, so the answer changes as the current row moves. It
    // is empty without a table or a current row.
    const int record = m_grid->currentRecord();
    const xp::MemTable *t = m_grid->memTable();
    if (record < 0 || !t)
        return QString();
    return t->text(record, m_index);
}

QVariant TColumnEh::Value() const
{
    const int record = m_grid->currentRecord();
    const xp::MemTable *t = m_grid->memTable();
    if (record < 0 || !t)
        return QVariant();
    return t->value(record, m_index);
}

// --- TDBGridEh

TDBGridEh::TDBGridEh(QWidget *parent) : QTreeView(parent), m_proxy(std::make_unique<xp::GridFilterSortProxy>())
{
    m_header = new xp::GridHeader(this);
    setHeader(m_header);
    setModel(m_proxy.get());
    // The view's own sorting stays off; setting the header turned the
    // sections' clicks off with it.
    m_header->setSectionsClickable(true);
    m_header->setSortIndicatorShown(false);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The row-detail methods cast itemDelegate() to this class with static_cast, so a delegate of
    // another type must not be put in its place.
    setItemDelegate(new xp::GridDelegate(this));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_footer = new xp::GridFooter(this);
    m_footer->hide();
    m_rowNumbers = new xp::GridRowNumbers(this);
    m_rowNumbers->hide();
    // A child of the viewport and not of the grid, so placeRowDetail can position it directly with
    // the rectangles of the rows.
    m_detailPanel = new QFrame(viewport());
    m_detailPanel->setObjectName(QStringLiteral("RowDetailPanel"));
    m_detailPanel->setFrameShape(QFrame::StyledPanel);
    m_detailPanel->setAutoFillBackground(true);
    m_detailPanel->hide();

    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) { sectionClicked(logical); });
    connect(m_header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        updateFooter();
        emit ColumnMoved(from, to);
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Keep the column's own minimum while the user drags.
        TColumnEh *c = Column(logical);
        // resizeSection emits sectionResized again; in that nested call the size equals the
        // minimum, so it stops there.
        if (c && !m_header->isSectionHidden(logical) && size < c->MinWidth())
            m_header->resizeSection(logical, c->MinWidth());
        updateFooter();
    });
    connect(m_header, &xp::GridHeader::filterEdited, this,
            [this](int column, const QString &text) { filterEdited(column, text); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateFooter(); });
    // The record count in the footer follows the proxy's rows, so the footer is repainted whenever
    // rows come or go.
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy.get(), sig, this, [this] { updateFooter(); });
    connect(m_proxy.get(), &QAbstractItemModel::layoutChanged, this, [this] { updateFooter(); });

    // Column settings survive a reload of the rows; a new structure rebuilds them.
    struct Snapshot
    {
        int serial = -1;
        std::vector<int> widths;
        std::vector<bool> hidden;
        std::vector<int> order; // logical index per visual position
    };
    // Both handlers below hold this shared pointer, which carries the settings from before a reset
    // to after it and lives as long as the connections do.
    auto snapshot = std::make_shared<Snapshot>();
    connect(m_proxy.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this, snapshot] {
        snapshot->serial = m_table ? m_table->structureSerial() : -1;
        snapshot->widths.clear();
        snapshot->hidden.clear();
        snapshot->order.clear();
        for (const auto &c : m_columns) {
            // Width() gives a hidden column's remembered width and not 0, so hidden columns keep
            // their size over a reload too.
            snapshot->widths.push_back(c->Width());
            snapshot->hidden.push_back(!c->Visible());
        }
        for (int v = 0; v < m_header->count(); ++v)
            snapshot->order.push_back(m_header->logicalIndex(v));
    });
    connect(m_proxy.get(), &QAbstractItemModel::modelReset, this, [this, snapshot] {
        // The detail row and the hot row are indexes into the rows before the reset, so both are
        // dropped before anything else uses them.
        setRowDetailPanelVisible(false);
        m_hot = QPersistentModelIndex();
        // Settings are matched by column number alone. They go back only if the structure serial
        // is unchanged and both the saved and the present columns match the field count; otherwise
        // they could land on other fields.
        const bool sameStructure = m_table && snapshot->serial == m_table->structureSerial()
                                   && int(snapshot->widths.size()) == m_table->fieldCount()
                                   && int(m_columns.size()) == m_table->fieldCount();
        setRootIsDecorated(m_table && m_table->hierarchical());
        if (!sameStructure) {
            rebuildColumns();
            return;
        }
        // Fills the positions from the left; a move to v leaves those before v in place, so one
        // pass is enough. The saved order {2, 0, 1} on sections 0, 1, 2 takes one move, section 2
        // to the front.
        for (int v = 0; v < int(snapshot->order.size()); ++v) {
            const int from = m_header->visualIndex(snapshot->order[size_t(v)]);
            if (from != v && from >= 0)
                m_header->moveSection(from, v);
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            m_header->setSectionHidden(int(i), snapshot->hidden[i]);
            // A hidden column gets its width through m_hiddenWidth, which SetVisible(true) applies
            // later.
            if (snapshot->hidden[i])
                m_columns[i]->m_hiddenWidth = snapshot->widths[i];
            else
                m_header->resizeSection(int(i), snapshot->widths[i]);
        }
        m_header->syncFilterEditors();
        updateFooter();
    });
}

TDBGridEh::~TDBGridEh()
{
    // The view lets go of the proxy before it is destroyed; the header's
    // handlers must not run on a grid half taken down.
    m_header->blockSignals(true);
    disconnect(m_proxy.get(), nullptr, this, nullptr);
    setModel(nullptr);
}

void TDBGridEh::setMemTable(xp::MemTable *table)
{
    m_table = table;
    m_proxy->setSourceModel(table);
    setRootIsDecorated(table && table->hierarchical());
    // Runs whatever the two tables have in common, so widths, markers and filters do not carry
    // over from one table to the next.
    rebuildColumns();
}

void TDBGridEh::rebuildColumns()
{
    // Column pointers handed out earlier are dead from here on. That is why m_countColumn is
    // cleared, and why holders of a column should fetch it again on ColumnsRebuilt.
    m_columns.clear();
    m_countColumn = nullptr;
    m_sortOrder.clear();
    m_markers.clear();
    // The proxy's filters and sort keys refer to columns by number, so they cannot outlive the
    // columns they were set for.
    m_proxy->clearFilters();
    m_proxy->setSortKeys({});
    const int n = m_table ? m_table->fieldCount() : 0;
    for (int i = 0; i < n; ++i) {
        m_columns.push_back(std::make_unique<TColumnEh>(this, i, m_table->column(i).Name));
        m_markers.push_back(TSortMarkerEh::smNoneEh);
        m_header->setSectionHidden(i, false);
        m_header->resizeSection(i, m_header->defaultSectionSize());
    }
    // Brings section v back to position v from the left, so sections 0 to v are in place after
    // each step.
    for (int v = 0; v < m_header->count(); ++v) {
        const int from = m_header->visualIndex(v);
        if (from != v)
            m_header->moveSection(from, v);
    }
    m_header->syncFilterEditors();
    updateFooter();
    emit ColumnsRebuilt();
}

// Counts the rows that pass the filter. In a hierarchical table that includes child rows at any
// depth, whether or not their parents are expanded.
int TDBGridEh::dataRowCount() const
{
    if (!m_table || !m_table->hierarchical())
        return m_proxy->rowCount();
    int n = 0;
    // The invalid index stands for the root, whose children are the top-level rows; each index
    // taken from the stack adds the number of its own children.
    std::vector<QModelIndex> stack{QModelIndex()};
    while (!stack.empty()) {
        const QModelIndex p = stack.back();
        stack.pop_back();
        const int rows = m_proxy->rowCount(p);
        n += rows;
        for (int r = 0; r < rows; ++r)
            stack.push_back(m_proxy->index(r, 0, p));
    }
    return n;
}

TColumnEh *TDBGridEh::Column(int index) const
{
    if (index < 0 || index >= int(m_columns.size()))
        return nullptr;
    return m_columns[size_t(index)].get();
}

TColumnEh *TDBGridEh::ColumnByField(const QString &fieldName) const
{
    for (const auto &c : m_columns)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

QList<TColumnEh *> TDBGridEh::Columns() const
{
    QList<TColumnEh *> list;
    for (const auto &c : m_columns)
        list.append(c.get());
    return list;
}

QList<TColumnEh *> TDBGridEh::ColumnsByPosition() const
{
    QList<TColumnEh *> list;
    // Goes by visual position. Sections without a column object are skipped, so the list holds no
    // null pointers.
    for (int v = 0; v < m_header->count(); ++v)
        if (TColumnEh *c = Column(m_header->logicalIndex(v)))
            list.append(c);
    return list;
}

TColumnEh *TDBGridEh::FirstVisibleColumn() const
{
    for (TColumnEh *c : ColumnsByPosition())
        if (c->Visible())
            return c;
    return nullptr;
}

void TDBGridEh::MoveColumn(TColumnEh *column, int position)
{
    if (!column || position < 0 || position >= m_header->count())
        return;
    const int from = m_header->visualIndex(column->Index());
    if (from != position)
        m_header->moveSection(from, position);
}

QModelIndex TDBGridEh::viewIndexOfRecord(int record, int column) const
{
    if (!m_table)
        return QModelIndex();
    // A record that the filter leaves out has no index in the view, so callers have to check
    // isValid().
    return m_proxy->mapFromSource(m_table->indexOfRecord(record, column));
}

int TDBGridEh::recordOfViewIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    return xp::MemTable::recordOf(m_proxy->mapToSource(index));
}

QColor TDBGridEh::CellBackground(TColumnEh *column, int record) const
{
    QColor background;
    if (m_onGetCellParams && column && record >= 0)
        m_onGetCellParams(column, record, background);
    return background;
}

QColor TDBGridEh::CellBackgroundAt(const QModelIndex &index) const
{
    // The handler is checked before the index is mapped, because the delegate asks for each cell
    // it draws.
    return m_onGetCellParams ? CellBackground(Column(index.column()), recordOfViewIndex(index)) : QColor();
}

int TDBGridEh::currentRecord() const
{
    return recordOfViewIndex(currentIndex());
}

bool TDBGridEh::setCurrentRecord(int record)
{
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex idx = viewIndexOfRecord(record, std::max(0, column));
    if (!idx.isValid())
        return false;
    // A row inside a collapsed parent has no place on the screen, so its ancestors are opened
    // before scrolling to it.
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent())
        expand(p);
    // With multiple selection only the current cell moves and the marked rows stay marked;
    // otherwise the row becomes the single selected one.
    selectionModel()->setCurrentIndex(idx, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                         : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    return true;
}

TColumnEh *TDBGridEh::SelectedColumn() const
{
    const QModelIndex idx = currentIndex();
    // If the current cell lies in a hidden column, the first visible column is taken instead.
    if (idx.isValid())
        if (TColumnEh *c = Column(idx.column()); c && c->Visible())
            return c;
    return FirstVisibleColumn();
}

void TDBGridEh::SetSelectedColumn(TColumnEh *column)
{
    if (!column)
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    // Moves the current cell within its row; NoUpdate leaves the selection as it is. Without a
    // current row there is nothing to move.
    selectionModel()->setCurrentIndex(cur.siblingAtColumn(column->Index()), QItemSelectionModel::NoUpdate);
}

QVariant TDBGridEh::FieldValue(const QString &fieldName) const
{
    const int record = currentRecord();
    const int col = m_table ? m_table->indexOfField(fieldName) : -1;
    // An empty QVariant stands alike for no current row, no table and an unknown field name.
    if (record < 0 || col < 0)
        return QVariant();
    return m_table->value(record, col);
}

QString TDBGridEh::FieldText(const QString &fieldName) const
{
    const int record = currentRecord();
    const int col = m_table ? m_table->indexOfField(fieldName) : -1;
    if (record < 0 || col < 0)
        return QString();
    return m_table->text(record, col);
}

void TDBGridEh::First()
{
    if (m_proxy->rowCount() == 0)
        return;
    // column() is -1 when there is no current cell; max then gives column 0.
    const QModelIndex idx = m_proxy->index(0, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(idx, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                         : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
}

// Both directions drop the existing marks: switching on clears the selection, switching off leaves
// at most the current row selected.
void TDBGridEh::setMultiSelect(bool on)
{
    if (on == m_multiSelect)
        return;
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The highlighted current row of single selection is no mark.
    if (on)
        selectionModel()->clearSelection();
    else if (currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> TDBGridEh::markedRecords() const
{
    QList<int> records;
    if (!m_multiSelect)
        return records;
    // Marks are selected rows, so the index in column 0 is enough to stand for each of them.
    QModelIndexList rows = selectionModel()->selectedRows(0);
    // Displayed order: compare by visual rectangle (tree order in tree mode).
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        if (a.parent() == b.parent())
            return a.row() < b.row();
        return visualRect(a).top() < visualRect(b).top();
    });
    for (const QModelIndex &idx : rows) {
        const int r = recordOfViewIndex(idx);
        if (r >= 0)
            records.append(r);
    }
    return records;
}

void TDBGridEh::setMarked(int record, bool marked)
{
    if (!m_multiSelect)
        return;
    const QModelIndex idx = viewIndexOfRecord(record, 0);
    if (!idx.isValid())
        return;
    selectionModel()->select(idx, (marked ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                      | QItemSelectionModel::Rows);
}

void TDBGridEh::clearMarks()
{
    selectionModel()->clearSelection();
}

void TDBGridEh::setRowSelect(bool on)
{
    // Switches CellTextForCopy between the one cell and the whole row; the view's selection
    // behaviour is not touched.
    m_rowSelect = on;
}

QList<TColumnEh *> TDBGridEh::SortMarkedColumns() const
{
    QList<TColumnEh *> list;
    for (int i : m_sortOrder)
        if (TColumnEh *c = Column(i))
            list.append(c);
    return list;
}

void TDBGridEh::ClearSortMarkers()
{
    // Only the markers go; the proxy keeps its present order until ApplySorting is called.
    std::fill(m_markers.begin(), m_markers.end(), TSortMarkerEh::smNoneEh);
    m_sortOrder.clear();
    m_header->viewport()->update();
}

void TDBGridEh::ApplySorting()
{
    // The keys follow m_sortOrder, the first marked column first. If column 3 is marked down and
    // has SortKeyColumn 7, the proxy gets 7 ascending and then 3 ascending.
    QList<xp::SortKey> keys;
    for (int i : m_sortOrder) {
        const Qt::SortOrder order =
            m_markers[size_t(i)] == TSortMarkerEh::smDownEh ? Qt::AscendingOrder : Qt::DescendingOrder;
        const TColumnEh *c = Column(i);
        const int key = c ? c->SortKeyColumn : -1;
        // A sort key cut short ties on long texts; the column's own values
        // then decide, in the same direction.
        if (key >= 0 && key < columnsCount() && key != i)
            keys.append({key, order});
        keys.append({i, order});
    }
    // Taken before the rows are sorted anew, so the current record can be set again if the view
    // loses its current index on the way.
    const int record = currentRecord();
    m_proxy->setSortKeys(keys);
    if (record >= 0 && !currentIndex().isValid())
        setCurrentRecord(record);
    updateFooter();
}

void TDBGridEh::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
}

bool TDBGridEh::filterRowVisible() const
{
    return m_header->filterRowVisible();
}

void TDBGridEh::ApplyFilter()
{
    // Passes on the filters of all columns, including those set with SetFilter since the last
    // call.
    for (const auto &c : m_columns)
        m_proxy->setColumnFilter(c->Index(), c->m_filter);
    m_header->syncFilterEditors();
    updateFooter();
    emit FilterApplied();
}

void TDBGridEh::ClearFilter()
{
    // Empties the columns' filters as well as the proxy's; left in the columns, they would come
    // back with the next ApplyFilter. FilterApplied is not emitted from here.
    for (const auto &c : m_columns)
        c->m_filter = {};
    m_proxy->clearFilters();
    m_header->syncFilterEditors();
    updateFooter();
}

void TDBGridEh::filterEdited(int column, const QString &text)
{
    TColumnEh *c = Column(column);
    if (!c)
        return;
    c->m_filter = xp::ColumnFilter::parse(text);
    ApplyFilter();
}

void TDBGridEh::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    // The bottom margin keeps the strip under the rows free; updateGeometries then places the
    // footer in it.
    setContentsMargins(0, 0, 0, visible ? m_footer->preferredHeight() : 0);
    updateGeometries();
}

void TDBGridEh::setRowNumbersVisible(bool visible)
{
    m_rowNumbers->setVisible(visible);
    updateGeometries();
}

void TDBGridEh::placeRowNumbers()
{
    // The view keeps only the titles' margin: the numbers take theirs
    // left of the cells, and the titles move back over the cells.
    const QMargins margins = viewportMargins();
    const int w = m_rowNumbers->preferredWidth();
    // The margin is set only when it differs, so a repeated call with nothing to change does not
    // lay the view out again.
    if (margins.left() != w) {
        setViewportMargins(w, margins.top(), margins.right(), margins.bottom());
        const QRect cells = viewport()->geometry();
        m_header->setGeometry(cells.left(), cells.top() - margins.top(), cells.width(), margins.top());
    }
    const QRect cells = viewport()->geometry();
    // Begins beside the titles, or at the cells if the titles are hidden. QRect::bottom() is the
    // last line inside the rectangle, hence the + 1 in the height.
    const int top = m_header->isHidden() ? cells.top() : m_header->geometry().top();
    m_rowNumbers->setGeometry(cells.left() - w, top, w, cells.bottom() + 1 - top);
    m_rowNumbers->raise();
    m_rowNumbers->update();
}

bool TDBGridEh::rowNumbersVisible() const
{
    // isHidden() and not isVisible(): the latter would be false as long as the grid itself is not
    // shown yet.
    return !m_rowNumbers->isHidden();
}

int TDBGridEh::RowNumber(int record) const
{
    const QModelIndex index = viewIndexOfRecord(record, 0);
    // Gives the number painted beside the row, counted after filter and sorting. It is 0 for a
    // record filtered out and for a child row, which has no number.
    return index.isValid() && !index.parent().isValid() ? index.row() + 1 : 0;
}

bool TDBGridEh::footerVisible() const
{
    return !m_footer->isHidden();
}

void TDBGridEh::SetRecordCountColumn(TColumnEh *column)
{
    // A null column takes the count away but leaves the footer as it is.
    m_countColumn = column;
    if (column && !footerVisible())
        setFooterVisible(true);
    updateFooter();
}

QString TDBGridEh::FooterText(const TColumnEh *column) const
{
    if (column && column == m_countColumn)
        return QString::number(dataRowCount());
    return QString();
}

void TDBGridEh::updateFooter()
{
    m_footer->update();
}

void TDBGridEh::setPopupMenu(QMenu *menu)
{
    m_popup = menu;
}

QMenu *TDBGridEh::popupMenu() const
{
    return m_popup.data();
}

QString TDBGridEh::CellTextForCopy() const
{
    if (m_rowSelect) {
        QString text;
        for (TColumnEh *c : ColumnsByPosition())
            if (c->Visible())
                text += QLatin1Char(' ') + c->DisplayText();
        return text;
    }
    const TColumnEh *c = SelectedColumn();
    return c ? c->DisplayText() : QString();
}

void TDBGridEh::CopyCellText()
{
    QGuiApplication::clipboard()->setText(CellTextForCopy());
}

// The point is in the grid's coordinates, not the viewport's, because the header's geometry is
// relative to the grid.
bool TDBGridEh::IsTitlePoint(const QPoint &point) const
{
    return !m_header->isHidden() && m_header->geometry().contains(point);
}

void TDBGridEh::OptimizeColumnWidth(TColumnEh *column)
{
    if (column)
        resizeColumnToContents(column->Index());
}

void TDBGridEh::sectionClicked(int logicalIndex)
{
    TColumnEh *c = Column(logicalIndex);
    if (!c)
        return;
    // Sent for a click on any known column, before the check whether clicks on its title sort.
    emit TitleClicked(c);
    if (!c->TitleSortButton)
        return;
    // Read before ClearSortMarkers wipes the markers. A down marker turns up, while an up marker
    // or none turns down, so clicking does not lead back to an unsorted column.
    const TSortMarkerEh now = c->SortMarker();
    const TSortMarkerEh next = now == TSortMarkerEh::smDownEh ? TSortMarkerEh::smUpEh : TSortMarkerEh::smDownEh;
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        // A plain click sorts by this column alone.
        const bool alone = m_sortOrder.size() == 1 && m_sortOrder.first() == logicalIndex;
        // Only a column that was already the sole sort key is reversed; otherwise sorting starts
        // ascending. With the order {2, 5}, a plain click on column 2 leaves {2}, ascending.
        ClearSortMarkers();
        c->SetSortMarker(alone ? next : TSortMarkerEh::smDownEh);
    } else {
        // Ctrl keeps the other sort keys. SetSortMarker appends, so the clicked column becomes the
        // last key, even if it was an earlier one.
        c->SetSortMarker(next);
    }
    ApplySorting();
    emit SortChanged();
}

void TDBGridEh::keyPressEvent(QKeyEvent *event)
{
    // Key events arrive accepted. Ignoring the event first means that, if it is accepted after the
    // signal, a KeyDown handler has taken the key; accept() below then restores the usual state
    // for the grid's own keys.
    event->ignore();
    emit KeyDown(event);
    if (event->isAccepted())
        return;
    event->accept();
    if (event->matches(QKeySequence::Copy)) {
        CopyCellText();
        return;
    }
    if (m_findEnabled && event->matches(QKeySequence::Find)) {
        ShowFindDialog();
        return;
    }
    if (m_findEnabled && event->matches(QKeySequence::FindNext)) {
        FindNext();
        return;
    }
    // The modifiers must be exactly Ctrl. Ctrl+Down opens the panel and Ctrl+Up closes it; while
    // the panel is not active, both keys go on to the view.
    if (m_detailActive && event->modifiers() == Qt::ControlModifier
        && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        setRowDetailPanelVisible(event->key() == Qt::Key_Down);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // Cleared before the signal, so the handler sees a double click on the cells and not a
    // leftover from a title.
    m_dblClickTitle = false;
    emit DblClick();
}

void TDBGridEh::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popup) {
        m_popup->popup(event->globalPos());
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}

void TDBGridEh::updateGeometries()
{
    QTreeView::updateGeometries();
    // The view can call this virtual method from the constructor, before these widgets exist,
    // hence the null checks. The row numbers come first, because placing them shifts the viewport
    // from which the footer takes its left edge and width.
    if (m_rowNumbers && m_header && rowNumbersVisible())
        placeRowNumbers();
    if (m_footer && footerVisible()) {
        const int h = m_footer->preferredHeight();
        // The height depends on the font and may have changed since the footer was shown; an equal
        // margin is not set again.
        if (contentsMargins().bottom() != h)
            setContentsMargins(0, 0, 0, h);
        const QRect vg = viewport()->geometry();
        m_footer->setGeometry(vg.left(), height() - frameWidth() - h, vg.width(), h);
        m_footer->raise();
    }
    if (m_header)
        m_header->syncFilterEditors();
}

void TDBGridEh::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // An open detail panel follows the current row and closes when there is none.
    if (m_detailOpen) {
        if (current.isValid())
            moveRowDetail(current.siblingAtColumn(0));
        else
            setRowDetailPanelVisible(false);
    }
    // Moving to another column of the same row gives the same record and sends no signal.
    if (recordOfViewIndex(current) != recordOfViewIndex(previous))
        emit CurrentRecordChanged(recordOfViewIndex(current));
}

void TDBGridEh::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    if (dx != 0)
        updateFooter();
    if (dy != 0 && rowNumbersVisible())
        m_rowNumbers->update();
    // The panel is placed by hand from its row's rectangle, so it has to be moved after each
    // scroll, as after a resize or a new layout.
    placeRowDetail();
}

void TDBGridEh::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    placeRowDetail();
}

void TDBGridEh::doItemsLayout()
{
    QTreeView::doItemsLayout();
    placeRowDetail();
}

// --- titles

void TDBGridEh::setMultiTitle(bool on)
{
    m_header->setMultiTitle(on);
}

bool TDBGridEh::multiTitle() const
{
    return m_header->multiTitle();
}

// --- search

QModelIndexList TDBGridEh::rowsInOrder() const
{
    QModelIndexList rows;
    // For a flat table the rows are not asked for children.
    const bool tree = m_table && m_table->hierarchical();
    // Depth first with a stack of its own: a deep tree must not exhaust the
    // thread's stack.
    std::vector<QModelIndex> stack{QModelIndex()};
    while (!stack.empty()) {
        const QModelIndex parent = stack.back();
        stack.pop_back();
        if (parent.isValid())
            rows.append(parent);
        if (parent.isValid() && !tree)
            continue;
        // Pushed from last to first, so that the first child is taken from the stack first and the
        // rows come out in tree order. Children of collapsed rows are included, so a search finds
        // them too.
        for (int r = m_proxy->rowCount(parent) - 1; r >= 0; --r)
            stack.push_back(m_proxy->index(r, 0, parent));
    }
    return rows;
}

void TDBGridEh::keyboardSearch(const QString &search)
{
    // Matching from the start is left to the view's own search; the code below finds the typed
    // text anywhere in the cell, ignoring case.
    if (m_incrementalMatch == TGridFindOptions::Match::FromStart) {
        QTreeView::keyboardSearch(search);
        return;
    }
    // Keys typed within the input interval extend the text; a longer text
    // may still match the current row, a new one starts past it.
    const bool extends = m_incrementalTyped.isValid()
                         && m_incrementalTyped.elapsed() <= QApplication::keyboardInputInterval();
    if (search.isEmpty()) {
        m_incrementalText.clear();
        m_incrementalTyped.invalidate();
        return;
    }
    // Whether the key extends the text was settled above, since restarting the timer loses the
    // time elapsed since the last key.
    m_incrementalTyped.restart();
    m_incrementalText = extends ? m_incrementalText + search : search;
    const QModelIndexList rows = rowsInOrder();
    const QModelIndex cur = currentIndex();
    if (!m_table || rows.isEmpty())
        return;
    const int column = cur.isValid() ? cur.column() : 0;
    const int at = cur.isValid() ? int(rows.indexOf(cur.siblingAtColumn(0))) : -1;
    const int n = int(rows.size());
    // Goes once round all rows. With five rows and row 3 current, a new text tries 4, 0, 1, 2, 3,
    // while an extended one tries 3, 4, 0, 1, 2. Without a current row it begins at row 0.
    const int first = at < 0 ? 0 : (extends ? at : at + 1);
    for (int i = 0; i < n; ++i) {
        const QModelIndex row = rows[(first + i) % n];
        const int record = recordOfViewIndex(row);
        if (!m_table->text(record, column).contains(m_incrementalText, Qt::CaseInsensitive))
            continue;
        const QModelIndex target = row.siblingAtColumn(column);
        setCurrentIndex(target);
        scrollTo(target);
        return;
    }
}

bool TDBGridEh::Find(const TGridFindOptions &options)
{
    // Kept even if the search finds nothing, so FindNext can repeat it.
    m_lastFind = options;
    if (!m_table || options.Text.isEmpty())
        return false;
    QList<int> columns;
    // A column number of 0 or more limits the search to that column; a negative one takes the
    // visible columns from left to right.
    if (options.Column >= 0) {
        if (Column(options.Column))
            columns.append(options.Column);
    } else {
        for (TColumnEh *c : ColumnsByPosition())
            if (c->Visible())
                columns.append(c->Index());
    }
    const QModelIndexList rows = rowsInOrder();
    const int n = int(rows.size());
    if (n == 0 || columns.isEmpty())
        return false;
    const QModelIndex cur = currentIndex();
    int at = -1;
    if (cur.isValid())
        at = int(rows.indexOf(cur.siblingAtColumn(0)));
    // The row numbers to try, in order. With five rows and row 2 current, Up gives 1, 0, All gives
    // 3, 4, 0, 1, 2, and the remaining way gives 3, 4. Without a current row, Up starts at the
    // last row and the others at the first.
    std::vector<int> order;
    if (options.Way == TGridFindOptions::Direction::Up) {
        for (int i = (at < 0 ? n : at) - 1; i >= 0; --i)
            order.push_back(i);
    } else {
        for (int i = at + 1; i < n; ++i)
            order.push_back(i);
        if (options.Way == TGridFindOptions::Direction::All)
            for (int i = 0; i <= at && i < n; ++i)
                order.push_back(i);
    }
    for (int i : order) {
        const int record = recordOfViewIndex(rows[i]);
        // The columns are tried within each row, so the nearest row wins, and within it the first
        // matching column.
        for (int c : columns) {
            if (!options.matches(m_table->text(record, c)))
                continue;
            // Without marks of several rows the found row is the selected one,
            // as after moving there with the keys.
            const bool moveSelection = m_multiSelect && markedCount() <= 1;
            setCurrentRecord(record);
            if (moveSelection)
                selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Comes after setCurrentRecord, which keeps the column that was current before and so
            // would leave the wrong cell current.
            SetSelectedColumn(Column(c));
            return true;
        }
    }
    return false;
}

void TDBGridEh::ShowFindDialog()
{
    // The dialog is made once and reused. A new one takes over the options of an earlier search;
    // an existing one reloads its columns, which may have changed since.
    if (!m_findDialog) {
        m_findDialog = new xp::GridFindDialog(this);
        if (m_lastFind)
            m_findDialog->setOptions(*m_lastFind);
    } else {
        m_findDialog->reloadColumns();
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
    m_findDialog->textEdit()->setFocus();
    m_findDialog->textEdit()->selectAll();
}

bool TDBGridEh::FindNext()
{
    // A visible dialog does the search itself. Otherwise the last search is repeated, and the
    // result is false if there was none.
    if (m_findDialog && m_findDialog->isVisible())
        return m_findDialog->findNext();
    return m_lastFind && Find(*m_lastFind);
}

// --- hot tracking

void TDBGridEh::setHotTrack(bool on)
{
    m_hotTrack = on;
    // Moves without a button reach the viewport only with tracking on.
    if (on)
        viewport()->setMouseTracking(true);
    if (!on)
        setHotIndex(QModelIndex());
}

int TDBGridEh::hotRecord() const
{
    return m_hotTrack ? recordOfViewIndex(m_hot) : -1;
}

void TDBGridEh::setHotIndex(const QModelIndex &index)
{
    // The cell in column 0 stands for the row, so moving the mouse along one row causes no
    // repaint.
    const QModelIndex row = index.isValid() ? index.siblingAtColumn(0) : QModelIndex();
    if (row == QModelIndex(m_hot))
        return;
    m_hot = row;
    viewport()->update();
}

void TDBGridEh::mouseMoveEvent(QMouseEvent *event)
{
    if (m_hotTrack)
        setHotIndex(indexAt(event->position().toPoint()));
    QTreeView::mouseMoveEvent(event);
}

bool TDBGridEh::viewportEvent(QEvent *event)
{
    // No move event follows once the mouse has left, so without this the last row would stay
    // shaded.
    if (event->type() == QEvent::Leave)
        setHotIndex(QModelIndex());
    return QTreeView::viewportEvent(event);
}

void TDBGridEh::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // The panel's room below the cells is the panel's, not the cells'.
    if (isRowDetailRow(index))
        opt.rect.setHeight(std::max(1, opt.rect.height() - m_detailHeight));
    // A selected row already stands out and is not shaded. The shade is painted before the base
    // draws the cells, so the text lies over it.
    if (m_hotTrack && m_hot.isValid() && index.siblingAtColumn(0) == QModelIndex(m_hot)
        && !selectionModel()->isRowSelected(index.row(), index.parent())) {
        QColor shade = palette().highlight().color();
        shade.setAlpha(48);
        painter->fillRect(opt.rect, shade);
    }
    QTreeView::drawRow(painter, opt, index);
    if (!m_columnLines && !m_rowLines)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    // The lines follow the base call, since cell backgrounds would otherwise cover them. They use
    // the reduced rectangle and so stay out of the detail panel's room.
    if (m_rowLines)
        painter->drawLine(opt.rect.left(), opt.rect.bottom(), opt.rect.right(), opt.rect.bottom());
    if (m_columnLines)
        for (int c = 0; c < header()->count(); ++c)
            if (!header()->isSectionHidden(c)) {
                // The last pixel of the column, so the line lies inside it and not in the next
                // one.
                const int x = columnViewportPosition(c) + columnWidth(c) - 1;
                painter->drawLine(x, opt.rect.top(), x, opt.rect.bottom());
            }
    painter->restore();
}

void TDBGridEh::setGridLines(bool columns, bool rows)
{
    m_columnLines = columns;
    m_rowLines = rows;
    viewport()->update();
}

void TDBGridEh::setAlwaysShowSelection(bool on)
{
    m_alwaysShowSelection = on;
    // Off, the inactive colours are the style's again.
    const QPalette source = on ? palette() : QApplication::palette(this);
    const QPalette::ColorGroup group = on ? QPalette::Active : QPalette::Inactive;
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, source.color(group, role));
    setPalette(p);
}

// --- row-detail panel

void TDBGridEh::setRowDetailPanelActive(bool on)
{
    m_detailActive = on;
    // A panel that may no longer be opened must not stay open.
    if (!on)
        setRowDetailPanelVisible(false);
}

void TDBGridEh::setRowDetailPanelHeight(int height)
{
    height = std::max(10, height);
    if (height == m_detailHeight)
        return;
    m_detailHeight = height;
    // The view caches row heights, so the open row is measured again with the new panel height.
    if (m_detailOpen)
        static_cast<xp::GridDelegate *>(itemDelegate())->rowChanged(m_detailRow);
}

void TDBGridEh::setRowDetailPanelVisible(bool visible)
{
    // Opening needs an active panel and a current row; without them the call is ignored. Closing
    // is possible at any time.
    if (visible && (!m_detailActive || !currentIndex().isValid()))
        return;
    if (visible == m_detailOpen)
        return;
    if (visible) {
        // Set before moveRowDetail, because the row's size hint adds the panel's room only while
        // m_detailOpen is true.
        m_detailOpen = true;
        // Rows differ in height while the panel is open.
        setUniformRowHeights(false);
        moveRowDetail(currentIndex().siblingAtColumn(0));
        m_detailPanel->show();
        return;
    }
    // The row is copied before m_detailRow is cleared, and measured again only after m_detailOpen
    // is false, so that it comes out without the panel's room.
    const QPersistentModelIndex old = m_detailRow;
    m_detailOpen = false;
    m_detailRow = QPersistentModelIndex();
    m_detailPanel->hide();
    setUniformRowHeights(true);
    // After a model reset the old row is no longer valid; with no row to measure again, the whole
    // layout is scheduled instead.
    if (old.isValid())
        static_cast<xp::GridDelegate *>(itemDelegate())->rowChanged(old);
    else
        scheduleDelayedItemsLayout();
}

int TDBGridEh::rowDetailRecord() const
{
    return m_detailOpen ? recordOfViewIndex(m_detailRow) : -1;
}

bool TDBGridEh::isRowDetailRow(const QModelIndex &index) const
{
    // Compares row and parent but not the column, so any cell of the row counts.
    return m_detailOpen && m_detailRow.isValid() && index.isValid() && index.row() == m_detailRow.row()
           && index.parent() == m_detailRow.parent();
}

void TDBGridEh::moveRowDetail(const QModelIndex &row)
{
    if (row == QModelIndex(m_detailRow))
        return;
    const QPersistentModelIndex old = m_detailRow;
    // The new row is stored before either is measured, so that the old one shrinks and the new one
    // grows.
    m_detailRow = row;
    auto *delegate = static_cast<xp::GridDelegate *>(itemDelegate());
    if (old.isValid())
        delegate->rowChanged(old);
    delegate->rowChanged(row);
}

void TDBGridEh::placeRowDetail()
{
    // A layout can run before the constructor has made the panel, hence the null check.
    if (!m_detailPanel || !m_detailOpen || !m_detailRow.isValid()) {
        if (m_detailPanel)
            m_detailPanel->hide();
        return;
    }
    // Any shown cell of the row gives the row's rectangle.
    QRect row;
    for (TColumnEh *c : ColumnsByPosition())
        if (c->Visible()) {
            row = visualRect(QModelIndex(m_detailRow).siblingAtColumn(c->Index()));
            break;
        }
    // A row that is not higher than the panel has not been laid out with room for it, or is not on
    // the screen. The panel stays hidden until a later layout or scroll comes back here.
    if (!row.isValid() || row.height() <= m_detailHeight) {
        m_detailPanel->hide();
        return;
    }
    // Takes the lowest part of the row: if its last line is 99 and the panel is 60 high, the panel
    // starts at 40. It spans the whole viewport and does not scroll sideways with the columns.
    m_detailPanel->setGeometry(0, row.bottom() + 1 - m_detailHeight, viewport()->width(), m_detailHeight);
    m_detailPanel->show();
}
