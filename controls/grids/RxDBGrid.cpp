/*
 * Couples a Qt table view to a dataset model and to a list of column objects that remember field,
 * title, width and visibility. The row position travels both ways: the model's currentRowChanged
 * reaches FollowCursor, and a move in the view reaches currentChanged, which calls the model's
 * moveTo. The counter m_following is raised during either direction so that one does not set off
 * the other. Column settings outlive a model reset because ApplyColumns writes them to the header
 * again, with m_applying raised so that these writes are not taken for resizing by the user.
 */
#include "RxDBGrid.h"

#include "Colors.h"
#include "xpDataSetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

// --- TRxColumn

int TRxColumn::Index() const
{
    // The position is searched by identity on each call and not stored, so it stays right when the
    // list changes. The result is -1 when the grid no longer holds this column.
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        if (m_grid->Column(i) == this)
            return i;
    return -1;
}

TField *TRxColumn::Field() const
{
    return m_grid->m_model->columnField(Index());
}

QString TRxColumn::Title() const
{
    // The column's own title wins, then the field's display label, and the bare field name serves
    // when the dataset has no such field.
    if (!m_title.isEmpty())
        return m_title;
    TField *f = Field();
    return f ? f->DisplayLabel() : m_fieldName;
}

void TRxColumn::SetTitle(const QString &title)
{
    m_title = title;
    m_grid->m_model->setColumnTitle(Index(), title);
}

int TRxColumn::Width() const
{
    return m_grid->columnWidth(Index());
}

void TRxColumn::SetWidth(int width)
{
    // The requested width is stored here directly. The raised m_applying keeps the sectionResized
    // handler from storing it a second time.
    m_width = width;
    ++m_grid->m_applying;
    m_grid->setColumnWidth(Index(), width);
    --m_grid->m_applying;
}

bool TRxColumn::Visible() const
{
    return m_visible;
}

void TRxColumn::SetVisible(bool visible)
{
    m_visible = visible;
    m_grid->setColumnHidden(Index(), !visible);
}

// --- TRxDBGrid

TRxDBGrid::TRxDBGrid(QWidget *parent) : QTableView(parent), m_model(new xp::DataSetModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(m_model, &xp::DataSetModel::currentRowChanged, this, [this](int row) { FollowCursor(row); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ApplyColumns(); });
    // A resize made outside the guarded calls is written back to the column, so the next
    // ApplyColumns restores the width the user dragged. Without own columns Column returns nullptr
    // and nothing is stored.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (!m_applying)
            if (TRxColumn *column = Column(index))
                column->m_width = size;
    });
    // The member's initial flags have had no effect on the headers and edit triggers yet, so they
    // are pushed through the setter once.
    SetOptions(m_options);
}

TRxDBGrid::~TRxDBGrid()
{
    // The model is a child object and is destroyed after this destructor's body. Cutting its
    // connections keeps the handlers above from running on a half-destroyed grid.
    m_model->disconnect(this);
}

TDataSource *TRxDBGrid::DataSource() const
{
    return m_model->dataSource();
}

void TRxDBGrid::SetDataSource(TDataSource *source)
{
    m_model->setDataSource(source);
}

TRxColumn *TRxDBGrid::Column(int index) const
{
    // The test for a negative index comes before the cast, since -1 as size_t would become a huge
    // number.
    return index >= 0 && size_t(index) < m_columns.size() ? m_columns[size_t(index)].get() : nullptr;
}

TRxColumn *TRxDBGrid::AddColumn(const QString &fieldName)
{
    // Columns are held by unique_ptr, so the returned pointer stays valid while the vector grows.
    // It ends with ClearColumns or the grid.
    m_columns.push_back(std::make_unique<TRxColumn>(this, fieldName));
    QStringList names;
    for (const auto &c : m_columns)
        names.append(c->FieldName());
    m_model->setColumns(names);
    ApplyColumns();
    return m_columns.back().get();
}

void TRxDBGrid::ClearColumns()
{
    // The list is emptied before the model is told, so a reset raised by setColumns finds
    // ColumnCount at 0 and ApplyColumns has nothing to do.
    m_columns.clear();
    m_model->setColumns({});
}

void TRxDBGrid::ApplyColumns()
{
    // QHeaderView reports hiding a section as a resize to 0. Without the guard that 0 would
    // replace the width the column remembers.
    ++m_applying;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TRxColumn *column = Column(c);
        setColumnHidden(c, !column->m_visible);
        if (column->m_width >= 0)
            setColumnWidth(c, column->m_width);
        if (!column->m_title.isEmpty())
            m_model->setColumnTitle(c, column->m_title);
    }
    --m_applying;
}

void TRxDBGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    m_model->setEditable(options.testFlag(dgEditing));
    setEditTriggers(options.testFlag(dgEditing)
                        ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setVisible(options.testFlag(dgTitles));
    verticalHeader()->setVisible(options.testFlag(dgIndicator));
    horizontalHeader()->setSectionResizeMode(options.testFlag(dgColumnResize) ? QHeaderView::Interactive
                                                                              : QHeaderView::Fixed);
    // QTableView has one switch for its grid lines, so either of the two flags turns on both
    // directions.
    setShowGrid(options.testFlag(dgColLines) || options.testFlag(dgRowLines));
    setSelectionBehavior(options.testFlag(dgRowSelect) ? QAbstractItemView::SelectRows
                                                       : QAbstractItemView::SelectItems);
}

void TRxDBGrid::SetSelectedColor(TColor color)
{
    m_selectedColor = color;
    QPalette pal = palette();
    const QColor c = xp::tcolorToQColor(color, pal);
    // Both colour groups are set so that the selection keeps its colour when the window loses
    // activation.
    pal.setColor(QPalette::Active, QPalette::Highlight, c);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, c);
    setPalette(pal);
}

TField *TRxDBGrid::SelectedField() const
{
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column >= 0 && isColumnHidden(column))
        column = -1;
    // The loop ends at the first visible column. If there is none, column stays -1 and is passed
    // to the model as it is.
    if (column < 0)
        for (int c = 0; c < m_model->columnCount() && column < 0; ++c)
            if (!isColumnHidden(c))
                column = c;
    return m_model->columnField(column);
}

void TRxDBGrid::AutoSizeColumns()
{
    resizeColumnsToContents();
    // The fitted widths are kept in the columns so that ApplyColumns brings them back after a
    // reset.
    for (int c = 0; c < ColumnCount(); ++c)
        Column(c)->m_width = columnWidth(c);
}

void TRxDBGrid::FollowCursor(int row)
{
    if (m_following)
        return;
    ++m_following;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        int column = currentIndex().isValid() ? currentIndex().column() : -1;
        // The current column is kept if it can be seen, otherwise the first visible one is taken:
        // with columns 0 and 1 of 4 hidden the result is 2. The search stops at the last column
        // even if that is hidden too.
        if (column < 0 || isColumnHidden(column)) {
            column = 0;
            while (column < m_model->columnCount() - 1 && isColumnHidden(column))
                ++column;
        }
        const QModelIndex target = m_model->index(row, column);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
    --m_following;
}

void TRxDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A move within the row does not concern the dataset. An invalid previous index has row -1, so
    // the first cell to become current counts as a change of row.
    if (m_following || !current.isValid() || current.row() == previous.row())
        return;
    ++m_following;
    const int row = current.row();
    xp::runGuarded(this, QStringLiteral("Scroll"), QStringLiteral("forms"), [this, row] { m_model->moveTo(row); });
    --m_following;
}

void TRxDBGrid::UTF8KeyPress(QString &) {}

void TRxDBGrid::Click()
{
    if (OnClick())
        OnClick()(this);
}

void TRxDBGrid::keyPressEvent(QKeyEvent *event)
{
    QString key = event->text();
    // Keys without text, such as the arrows, and keys typed during editing go straight to the base
    // class.
    if (!key.isEmpty() && state() != QAbstractItemView::EditingState) {
        bool consumed = false;
        xp::runGuarded(this, QStringLiteral("UTF8KeyPress"), QStringLiteral("forms"), [&] {
            UTF8KeyPress(key);
            consumed = key.isEmpty();
        });
        if (consumed) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TRxDBGrid::mousePressEvent(QMouseEvent *event)
{
    // The base class runs first so that the clicked cell is already current when Click is called.
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        xp::runGuarded(this, QStringLiteral("Click"), QStringLiteral("forms"), [this] { Click(); });
}
