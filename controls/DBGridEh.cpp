/*
 * Shows a table in a tree view through a filtering and sorting proxy, with a title row, an
 * optional row of filter cells and an optional footer. Columns are addressed by logical index,
 * which stays the same when the user moves them. Sort markers and column filters are only stored
 * until ApplySorting() and ApplyFilter() hand them to the proxy. A title click or a finished
 * filter cell does both steps at once. When the rows are reset, the column layout is saved before
 * and put back after, unless the table's structure changed.
 */
#include "DBGridEh.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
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

    // The text height plus 6 pixels of room: a font 16 pixels high gives 22. The grid reserves
    // this much below its viewport.
    int preferredHeight() const { return fontMetrics().height() + 6; }

protected:
    // Texts are asked from the grid on every paint and nothing is cached here, so a changed row
    // count needs no more than a repaint request.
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
            // Position and size are looked up by logical index, so the columns can be walked in
            // logical order even after the user has moved them.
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

namespace {

// Check-box columns draw a read-only check mark instead of their text.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(TDBGridEh *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    // The base call must come first because it fills option->text, which is compared with
    // CheckedValue. The text is cleared only after that, or the mark and the text would both be
    // drawn.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const TColumnEh *c = m_grid->Column(index.column());
        if (c && c->CheckBox) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = option->text == c->CheckedValue ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
            option->displayAlignment = Qt::AlignCenter;
        }
    }

    // Without the base class's handling a click or the space key never toggles the mark, and false
    // leaves the event to the view.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }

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
    // Qt's own indicator stays off because paintSection() draws the markers, which can stand on
    // several columns at once.
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
    // There is one editor per section, so a changed count needs new editors, while the other
    // signals only move the existing ones.
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { rebuildEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
}

void GridHeader::setFilterRowVisible(bool visible)
{
    if (m_filterRow == visible)
        return;
    m_filterRow = visible;
    rebuildEditors();
    updateGeometry();
    // The view takes the header's height from sizeHint(), so it has to lay itself out again once
    // the row appears or goes.
    m_grid->updateGeometries();
}

int GridHeader::filterRowHeight() const
{
    if (!m_filterRow)
        return 0;
    // A temporary editor in the header's font gives the height, so the row follows the font in
    // use.
    QLineEdit probe;
    probe.setFont(font());
    return probe.sizeHint().height();
}

int GridHeader::titleHeight() const
{
    // The base class is named on purpose: the overridden sizeHint() adds the filter row and calls
    // for the title height without it.
    return QHeaderView::sizeHint().height();
}

QSize GridHeader::sizeHint() const
{
    // A title of 24 pixels and a filter row of 22 give a header of 46.
    QSize s = QHeaderView::sizeHint();
    s.rheight() += filterRowHeight();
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
    // The flag covers only count() and the deletions. A nested call returns at once, and this
    // outer one then creates editors for the count it has read.
    m_rebuilding = true;
    const int n = count();
    for (auto &e : m_editors)
        delete e.data();
    m_editors.clear();
    m_rebuilding = false;
    if (!m_filterRow)
        return;
    for (int i = 0; i < n; ++i) {
        // The viewport is the parent, so that the cells share the coordinates of
        // sectionViewportPosition().
        auto *e = new QLineEdit(viewport());
        e->setFrame(false);
        e->setObjectName(QStringLiteral("FilterCell%1").arg(i));
        // editingFinished comes on Return and again when the focus leaves. Only text the user
        // changed is passed on, and the flag is cleared before the signal, so the second event
        // does not filter again.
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

void GridHeader::syncFilterEditors()
{
    for (int i = 0; i < int(m_editors.size()); ++i) {
        QLineEdit *e = m_editors[size_t(i)];
        if (!e)
            continue;
        const TColumnEh *c = m_grid->Column(i);
        const QString text = c ? c->Filter().displayText() : QString();
        // Setting the same text again would still move the cursor to the end, so equal text is
        // left alone.
        if (e->text() != text)
            e->setText(text);
        // Text that comes from the column is not a user's edit. With the flag left set, merely
        // leaving the cell would apply the filter.
        e->setModified(false);
    }
    placeEditors();
}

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
        // One pixel stays free on both sides: a section at 50 with width 100 gets an editor at 51
        // with width 98. The lower limit of 0 covers sections narrower than 2 pixels.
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
        // Set before the signal, so a receiver can tell a double click on the header from one on a
        // cell, for which mouseDoubleClickEvent() clears it.
        m_grid->m_dblClickTitle = true;
        emit m_grid->DblClick();
    }
    return result;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QRect title = rect;
    // The base class paints into the title part only, because the filter cells lie in the rest of
    // the section's height.
    title.setHeight(titleHeight());
    painter->save();
    QHeaderView::paintSection(painter, title, logicalIndex);
    painter->restore();
    // The header can have sections before rebuildColumns() has made their markers, so the index is
    // checked against the marker list.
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
        // The number is the place in the sort order, counted from 1: with the order {4, 1}, column
        // 1 shows 2.
        const int n = int(m_grid->m_sortOrder.indexOf(logicalIndex)) + 1;
        QFont f = painter->font();
        // The floor of 6 keeps the digit readable. It also covers fonts sized in pixels, for which
        // pointSizeF() is -1.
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
    // The field name stands in when there is no table or the table has fewer fields than this
    // column's index.
    return t && m_index < t->fieldCount() ? t->column(m_index).Caption() : m_fieldName;
}

void TColumnEh::SetTitle(const QString &caption)
{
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
        // The width has to be read before hiding, since a hidden section reports a size of 0.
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
    // A hidden column answers with the width it will have when shown again, or the header's
    // default if none was stored.
    if (!Visible())
        return m_hiddenWidth > 0 ? m_hiddenWidth : m_grid->header()->defaultSectionSize();
    return m_grid->header()->sectionSize(m_index);
}

void TColumnEh::SetWidth(int width)
{
    // The maximum is applied before the minimum, so the minimum wins when they conflict: with
    // maximum 50 and minimum 80, a request for 60 becomes 50 and then 80. A maximum of 0 means no
    // limit.
    if (m_maxWidth > 0)
        width = std::min(width, m_maxWidth);
    width = std::max(width, m_minWidth);
    if (!Visible()) {
        // The section is not touched while hidden; SetVisible(true) applies the stored width.
        m_hiddenWidth = width;
        return;
    }
    m_grid->header()->resizeSection(m_index, width);
}

void TColumnEh::SetMinWidth(int width)
{
    m_minWidth = std::max(0, width);
    // A hidden column keeps its stored width here. When it is shown again, the grid's
    // sectionResized handler raises it to the minimum.
    if (Visible() && Width() < m_minWidth)
        SetWidth(m_minWidth);
}

void TColumnEh::SetMaxWidth(int width)
{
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
    // The column is taken out and appended, so it becomes the last key even if it was one already:
    // marking 2 in the order {2, 5} gives {5, 2}. The rows keep their order until ApplySorting().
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
    // Only the stored filter and the text in the filter cell change here; the rows change with
    // ApplyFilter().
    m_filter = filter;
    m_grid->m_header->syncFilterEditors();
}

QString TColumnEh::DisplayText() const
{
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
    // The proxy remains the view's model for the grid's whole life and setMemTable() swaps only
    // its source, so the connections made below stay valid.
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
    // A view does not own its delegate; the grid passed as parent deletes it.
    setItemDelegate(new xp::GridDelegate(this));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_footer = new xp::GridFooter(this);
    // Hidden explicitly, because showing the grid would otherwise show its child footer as well.
    m_footer->hide();

    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) { sectionClicked(logical); });
    connect(m_header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        updateFooter();
        emit ColumnMoved(from, to);
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Keep the column's own minimum while the user drags.
        TColumnEh *c = Column(logical);
        // The resize emits this signal again, now with the minimum as size, so the test fails and
        // the nesting ends. With a minimum of 40, a drag to 25 gives a second call with 40.
        if (c && !m_header->isSectionHidden(logical) && size < c->MinWidth())
            m_header->resizeSection(logical, c->MinWidth());
        updateFooter();
    });
    connect(m_header, &xp::GridHeader::filterEdited, this,
            [this](int column, const QString &text) { filterEdited(column, text); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateFooter(); });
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
    // Both handlers hold the snapshot, so it lives as long as their connections.
    auto snapshot = std::make_shared<Snapshot>();
    // The layout must be saved before the reset, in which the header drops its section sizes,
    // order and hidden flags.
    connect(m_proxy.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this, snapshot] {
        snapshot->serial = m_table ? m_table->structureSerial() : -1;
        snapshot->widths.clear();
        snapshot->hidden.clear();
        snapshot->order.clear();
        for (const auto &c : m_columns) {
            snapshot->widths.push_back(c->Width());
            snapshot->hidden.push_back(!c->Visible());
        }
        for (int v = 0; v < m_header->count(); ++v)
            snapshot->order.push_back(m_header->logicalIndex(v));
    });
    // Connected after setModel(), so the header has already reset its sections when this runs: Qt
    // calls directly connected slots in the order of connection.
    connect(m_proxy.get(), &QAbstractItemModel::modelReset, this, [this, snapshot] {
        // The saved lists are indexed by column, so besides the serial both their length and the
        // number of columns must fit the table.
        const bool sameStructure = m_table && snapshot->serial == m_table->structureSerial()
                                   && int(snapshot->widths.size()) == m_table->fieldCount()
                                   && int(m_columns.size()) == m_table->fieldCount();
        setRootIsDecorated(m_table && m_table->hierarchical());
        if (!sameStructure) {
            rebuildColumns();
            return;
        }
        // Positions are filled from the left, and a move never disturbs those already filled. For
        // the saved order {2, 0, 1}, the first step moves column 2 to the front and the others are
        // then in place. These moves emit ColumnMoved too.
        for (int v = 0; v < int(snapshot->order.size()); ++v) {
            const int from = m_header->visualIndex(snapshot->order[size_t(v)]);
            if (from != v && from >= 0)
                m_header->moveSection(from, v);
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            m_header->setSectionHidden(int(i), snapshot->hidden[i]);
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
    // Set before the proxy gets its new source, because the reset handlers read m_table.
    m_table = table;
    m_proxy->setSourceModel(table);
    setRootIsDecorated(table && table->hierarchical());
    // Runs even if a reset during the swap kept the old layout, so a new table starts with fresh
    // columns, no filters and no sorting. A null table leaves no columns.
    rebuildColumns();
}

void TDBGridEh::rebuildColumns()
{
    // This destroys the column objects, so pointers obtained earlier are invalid afterwards;
    // ColumnsRebuilt tells receivers to fetch them again. The count column is such a pointer and
    // is reset too.
    m_columns.clear();
    m_countColumn = nullptr;
    m_sortOrder.clear();
    m_markers.clear();
    m_proxy->clearFilters();
    m_proxy->setSortKeys({});
    const int n = m_table ? m_table->fieldCount() : 0;
    for (int i = 0; i < n; ++i) {
        m_columns.push_back(std::make_unique<TColumnEh>(this, i, m_table->column(i).Name));
        // Markers and columns must keep the same length, as both are read by logical index.
        m_markers.push_back(TSortMarkerEh::smNoneEh);
        m_header->setSectionHidden(i, false);
        m_header->resizeSection(i, m_header->defaultSectionSize());
    }
    for (int v = 0; v < m_header->count(); ++v) {
        // Here v is a logical index: column v is brought to position v, which restores the table's
        // own order.
        const int from = m_header->visualIndex(v);
        if (from != v)
            m_header->moveSection(from, v);
    }
    m_header->syncFilterEditors();
    updateFooter();
    emit ColumnsRebuilt();
}

int TDBGridEh::dataRowCount() const
{
    if (!m_table || !m_table->hierarchical())
        return m_proxy->rowCount();
    // The walk goes through the proxy, so it counts the rows the filter leaves, at all levels and
    // in collapsed branches too. Two top rows with three children each give 2 + 3 + 3 = 8.
    int n = 0;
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
    return m_proxy->mapFromSource(m_table->indexOfRecord(record, column));
}

int TDBGridEh::recordOfViewIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    return xp::MemTable::recordOf(m_proxy->mapToSource(index));
}

int TDBGridEh::currentRecord() const
{
    return recordOfViewIndex(currentIndex());
}

bool TDBGridEh::setCurrentRecord(int record)
{
    // The current column is kept, so jumping to another record does not move the user sideways.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex idx = viewIndexOfRecord(record, std::max(0, column));
    if (!idx.isValid())
        return false;
    // A row under a collapsed parent is not displayed, so its ancestors are opened before it is
    // made current.
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent())
        expand(p);
    // With multiple selection the selected rows are the user's marks, and moving the current row
    // must not change them.
    selectionModel()->setCurrentIndex(idx, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                         : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    return true;
}

TColumnEh *TDBGridEh::SelectedColumn() const
{
    const QModelIndex idx = currentIndex();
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
    // The row stays the same, so the selection is left as it is and only the current cell moves.
    selectionModel()->setCurrentIndex(cur.siblingAtColumn(column->Index()), QItemSelectionModel::NoUpdate);
}

QVariant TDBGridEh::FieldValue(const QString &fieldName) const
{
    const int record = currentRecord();
    const int col = m_table ? m_table->indexOfField(fieldName) : -1;
    if (record < 0 || col < 0)
        return QVariant();
    // Reached only with a table, a current record and a known field; otherwise the result is an
    // invalid QVariant.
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
    // Without a current cell the column is -1, which is raised to 0. In a tree this is the first
    // top-level row.
    const QModelIndex idx = m_proxy->index(0, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(idx, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                         : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
}

void TDBGridEh::setMultiSelect(bool on)
{
    // Without this return, switching on a second time would wipe the marks.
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
    // selectedRows() promises no particular order, hence the sort below.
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
    // Whole rows are selected because selectedRows(), which markedRecords() reads, lists only rows
    // selected in all columns.
    selectionModel()->select(idx, (marked ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                      | QItemSelectionModel::Rows);
}

void TDBGridEh::clearMarks()
{
    selectionModel()->clearSelection();
}

void TDBGridEh::setRowSelect(bool on)
{
    // The view goes on selecting whole rows either way; the flag makes CellTextForCopy() return
    // the row instead of one cell.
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
    std::fill(m_markers.begin(), m_markers.end(), TSortMarkerEh::smNoneEh);
    m_sortOrder.clear();
    m_header->viewport()->update();
}

void TDBGridEh::ApplySorting()
{
    // Keys go in the order the columns were marked, the first being the primary one. With the
    // order {3, 0}, an up marker on 3 and a down marker on 0, rows sort by column 3 descending,
    // then column 0 ascending. No markers give an empty list.
    QList<xp::SortKey> keys;
    for (int i : m_sortOrder)
        keys.append({i, m_markers[size_t(i)] == TSortMarkerEh::smDownEh ? Qt::AscendingOrder : Qt::DescendingOrder});
    // Remembered by record, because sorting can invalidate the current index.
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
    // Empty filters are passed on too, so clearing a cell also removes its old condition from the
    // proxy.
    for (const auto &c : m_columns)
        m_proxy->setColumnFilter(c->Index(), c->m_filter);
    m_header->syncFilterEditors();
    updateFooter();
    emit FilterApplied();
}

void TDBGridEh::ClearFilter()
{
    // Both the columns' filters and the proxy's must go, or the next ApplyFilter() would bring the
    // old ones back. Unlike ApplyFilter(), this emits no FilterApplied.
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
    // The typed text is parsed and then written back to the cell by ApplyFilter() in the filter's
    // own display form.
    c->m_filter = xp::ColumnFilter::parse(text);
    ApplyFilter();
}

void TDBGridEh::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    // The bottom margin shortens the viewport, so the strip does not cover the last rows.
    setContentsMargins(0, 0, 0, visible ? m_footer->preferredHeight() : 0);
    updateGeometries();
}

bool TDBGridEh::footerVisible() const
{
    return !m_footer->isHidden();
}

void TDBGridEh::SetRecordCountColumn(TColumnEh *column)
{
    m_countColumn = column;
    // Passing null removes the count but leaves a visible footer on screen.
    if (column && !footerVisible())
        setFooterVisible(true);
    updateFooter();
}

QString TDBGridEh::FooterText(const TColumnEh *column) const
{
    // The null test matters: with no count column set, a null argument would otherwise compare
    // equal to it.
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
        // A space goes before each visible cell in displayed order, so cells "a" and "b" give " a
        // b".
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

bool TDBGridEh::IsTitlePoint(const QPoint &point) const
{
    // The point is in the grid's coordinates, and the filter row counts as title because it
    // belongs to the header.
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
    // Sent for columns without a sort button as well, and before any marker changes.
    emit TitleClicked(c);
    if (!c->TitleSortButton)
        return;
    const TSortMarkerEh now = c->SortMarker();
    // Repeated clicks switch between ascending and descending and never return to unsorted; a
    // column without a marker starts ascending.
    const TSortMarkerEh next = now == TSortMarkerEh::smDownEh ? TSortMarkerEh::smUpEh : TSortMarkerEh::smDownEh;
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        // A plain click sorts by this column alone.
        const bool alone = m_sortOrder.size() == 1 && m_sortOrder.first() == logicalIndex;
        ClearSortMarkers();
        c->SetSortMarker(alone ? next : TSortMarkerEh::smDownEh);
    } else {
        c->SetSortMarker(next);
    }
    ApplySorting();
    emit SortChanged();
}

void TDBGridEh::keyPressEvent(QKeyEvent *event)
{
    // Key events arrive accepted, so the flag is cleared first; if it is set after the signal, a
    // receiver has used the key and the grid does nothing more.
    event->ignore();
    emit KeyDown(event);
    if (event->isAccepted())
        return;
    // The flag is put back for the normal handling, as if the event had just arrived.
    event->accept();
    if (event->matches(QKeySequence::Copy)) {
        CopyCellText();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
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
    // The null tests allow a call before the constructor has made the footer and the header.
    if (m_footer && footerVisible()) {
        const int h = m_footer->preferredHeight();
        // Set only on a difference, since changing the margins can lead to another layout and back
        // into this method.
        if (contentsMargins().bottom() != h)
            setContentsMargins(0, 0, 0, h);
        const QRect vg = viewport()->geometry();
        // The strip sits just inside the lower frame: a grid 300 high with a frame of 1 and a
        // footer of 22 puts it at 277.
        m_footer->setGeometry(vg.left(), height() - frameWidth() - h, vg.width(), h);
        m_footer->raise();
    }
    if (m_header)
        m_header->syncFilterEditors();
}

void TDBGridEh::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // Moving between cells of one row emits nothing. Losing the current row emits -1.
    if (recordOfViewIndex(current) != recordOfViewIndex(previous))
        emit CurrentRecordChanged(recordOfViewIndex(current));
}

void TDBGridEh::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // The footer has no rows of its own, so only horizontal scrolling moves its cells.
    if (dx != 0)
        updateFooter();
}
