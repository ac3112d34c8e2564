/*
 * Edits a small table in a grid through an in-memory buffer and writes to the database only when
 * the user saves. LoadData copies a query into the buffer, where column 0 is the key and the last
 * column a hidden row status; the buffer's hooks and the delete button set that status, and the
 * delegate colours rows by it. SaveChanges turns the statuses into one batch of statements, after
 * which the data is loaded again. The grid model and the buffer keep a common current row. The
 * table, key and field names must be set before loading.
 */
#include "xpSimpleTableEditUnit.h"

#include "WrappingRowLayout.h"
#include "BufDataset.h"
#include "DataSource.h"
#include "Exception.h"
#include "Format.h"
#include "Variants.h"
#include "StringList.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "xpMainWindow.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace xp {

// The grid's view of the buffer: one row per stored row, plus the row being
// appended while the buffer is in insert state (appends go to the end).
// Reading never moves the cursor; writing edits the current record.
class SimpleTableBufferModel : public QAbstractTableModel
{
public:
    SimpleTableBufferModel(TxpSimpleTableEdit *form, TDataSource *source) : QAbstractTableModel(form), m_form(form)
    {
        // Attached in the body, when all members exist: a notification may lead to reload(), which
        // uses m_rows and m_columns, both declared after m_link.
        m_link.SetDataSource(source);
    }
    // Detached first, because m_rows is destroyed before m_link and a late notification would
    // still reach reload().
    ~SimpleTableBufferModel() override { m_link.SetDataSource(nullptr); }

    bool editable = false;

    TBufDataset *dataSet() const { return m_link.Active() ? m_link.DataSet() : nullptr; }
    bool inserting() const { return dataSet() && dataSet()->State() == dsInsert; }
    // The row being appended has no stored row yet, so it is shown one past the last: with 3
    // stored rows it is row 3.
    int insertRow() const { return inserting() ? int(m_rows.size()) : -1; }

    int currentRow() const
    {
        TBufDataset *ds = dataSet();
        if (!ds)
            return -1;
        if (ds->State() == dsInsert)
            return insertRow();
        // CurrentRow() is an index into the buffer's storage, not a grid row. With m_rows {0, 2,
        // 3} and current storage row 2 the result is grid row 1.
        const qsizetype cur = ds->CurrentRow();
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == cur)
                return int(i);
        return -1;
    }

    // Makes the row current; leaving an edited record posts it, and a
    // refused post raises EAbort with the cursor where it was.
    void moveTo(int row)
    {
        TBufDataset *ds = dataSet();
        if (!ds || row < 0 || row == currentRow())
            return;
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->CheckBrowseMode();
        // The bound is tested after the post above, which may have changed m_rows. Record numbers
        // start at 1, so grid row 0 is record 1.
        if (row < int(m_rows.size()))
            ds->SetRecNo(row + 1);
    }

    QVariant value(int row, int field) const
    {
        TBufDataset *ds = dataSet();
        if (!ds || field < 0 || field >= ds->FieldCount())
            return QVariant();
        // An appended row exists only in the live fields until it is posted, so it cannot be read
        // through m_rows.
        if (row == insertRow())
            return ds->Fields()[field]->AsVariant();
        if (row < 0 || row >= int(m_rows.size()))
            return QVariant();
        return ds->RowValue(m_rows[size_t(row)], field);
    }

    QString text(int row, int field) const
    {
        TBufDataset *ds = dataSet();
        if (!ds || field < 0 || field >= ds->FieldCount())
            return QString();
        if (row == insertRow())
            return ds->Fields()[field]->AsString();
        if (row < 0 || row >= int(m_rows.size()))
            return QString();
        return ds->RowText(m_rows[size_t(row)], field);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size()) + (inserting() ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        TBufDataset *ds = dataSet();
        return parent.isValid() || !ds ? 0 : ds->FieldCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Display and edit roles give the same text, so an editor opens with exactly what the cell
        // shows.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Vertical)
            return section + 1;
        TBufDataset *ds = dataSet();
        return ds && section < ds->FieldCount() ? QVariant(ds->Fields()[section]->DisplayLabel()) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TBufDataset *ds = dataSet();
        // The key and the status are not the user's.
        if (editable && ds && index.column() > 0 && index.column() < ds->FieldCount() - 1
            && !ds->Fields()[index.column()]->ReadOnly)
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Writes the text into the buffer's field but does not post: the record stays in edit state
    // until the user leaves the row or saves. The flag is set last inside the guard, so a refused
    // move or a failed conversion returns false and the grid keeps the old value.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        TBufDataset *ds = dataSet();
        bool done = false;
        xp::runGuarded(m_form, QStringLiteral("Grid.setData"), QStringLiteral("forms"), [&] {
            moveTo(index.row());
            if (ds->State() == dsBrowse)
                ds->Edit();
            ds->Fields()[index.column()]->SetAsString(value.toString());
            done = true;
        });
        return done;
    }

    // Rows of the buffer as they are now; a reset only when the row count changes.
    void reload()
    {
        TBufDataset *ds = dataSet();
        std::vector<qsizetype> rows = ds ? ds->AcceptedRows() : std::vector<qsizetype>();
        const int before = rowCount();
        const int columnsBefore = m_columns;
        const int after = int(rows.size()) + (inserting() ? 1 : 0);
        m_columns = ds ? ds->FieldCount() : 0;
        // A model reset makes the view lose its current cell and any open editor. When the shape
        // is the same, the rows are swapped and repainted through dataChanged instead.
        if (before != after || columnsBefore != m_columns || !ds) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
        } else {
            m_rows = std::move(rows);
            if (after > 0)
                emit dataChanged(index(0, 0), index(after - 1, m_columns - 1));
        }
        // The view has no current cell after a reset, so the buffer's row is announced again.
        emitCurrent();
    }

    // Called with the grid row that matches the buffer's cursor, or -1 when there is none; the
    // form uses it to move the grid.
    std::function<void(int)> onCurrentRow;

private:
    void emitCurrent()
    {
        if (onCurrentRow)
            onCurrentRow(currentRow());
    }

    // Turns data source notifications into model signals, each with the least work that suffices:
    // changed data or state re-reads the row list, scrolling only announces the current row, and a
    // changed field repaints one row.
    class Link : public TDataSourceLink
    {
    public:
        explicit Link(SimpleTableBufferModel *owner) : m_owner(owner) {}
        void ActiveChanged() override
        {
            TDataSourceLink::ActiveChanged();
            m_owner->reload();
        }
        void DataSetChanged() override { m_owner->reload(); }
        void DataSetScrolled(int) override { m_owner->emitCurrent(); }
        void RecordChanged(TField *) override
        {
            const int row = m_owner->currentRow();
            if (row >= 0 && m_owner->m_columns > 0)
                emit m_owner->dataChanged(m_owner->index(row, 0), m_owner->index(row, m_owner->m_columns - 1));
        }
        void EditingChanged() override
        {
            TDataSourceLink::EditingChanged();
            m_owner->reload();
        }

    private:
        SimpleTableBufferModel *m_owner;
    };

    TxpSimpleTableEdit *m_form;
    Link m_link{this};
    std::vector<qsizetype> m_rows;
    int m_columns = 0;
};

namespace {

// Paints the row status; editors take text of any length.
class StatusDelegate : public QStyledItemDelegate
{
public:
    StatusDelegate(TxpSimpleTableEdit *form) : QStyledItemDelegate(form), m_form(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A QLineEdit stops at 32767 characters by default, so a longer text would be cut merely
        // by opening it for editing.
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setMaxLength(std::numeric_limits<int>::max());
        return w;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model first; the status colour and strike-out
        // are then laid over it.
        QStyledItemDelegate::initStyleOption(option, index);
        m_form->GridAdvDrawDataCell(m_form->RowStatus(index.row()), *option);
    }

private:
    TxpSimpleTableEdit *m_form;
};

// Loaded rows carry null in the status column, which counts as 0, the status of an untouched row.
int statusOf(const QVariant &v)
{
    return xp::varIsNull(v) || !v.isValid() ? 0 : v.toInt();
}

} // namespace
} // namespace xp

// The form deletes itself when closed, so it must be created with new and not used after closing.
// The widgets and the model are built before FormCreate, because applyAccess there already works
// on the buffer, the model and the grid.
TxpSimpleTableEdit::TxpSimpleTableEdit(QWidget *Owner)
    : QDialog(Owner), m_buf(std::make_unique<TBufDataset>()), m_script(std::make_unique<TStringList>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    FormCreate();
}

// Left to the base class, the model would be deleted as a child object only after the m_buf member
// is gone, and its link would outlive the buffer.
TxpSimpleTableEdit::~TxpSimpleTableEdit()
{
    // The model's link goes before the source and the buffer.
    delete m_model;
    m_model = nullptr;
}

void TxpSimpleTableEdit::buildUi()
{
    setObjectName(QStringLiteral("xpSimpleTableEdit"));
    setWindowTitle(QStringLiteral("Редактирование"));
    resize(640, 420);
    m_buf->Name = QStringLiteral("Buf");
    dsBuf = new TDataSource(this);
    dsBuf->setObjectName(QStringLiteral("dsBuf"));
    dsBuf->SetDataSet(m_buf.get());

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    m_model = new xp::SimpleTableBufferModel(this, dsBuf);
    Grid->setModel(m_model);
    Grid->setItemDelegate(new xp::StatusDelegate(this));
    // The last shown column (the only one of most tables) takes the rest of
    // the window's width: the key and the status columns are hidden.
    Grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(Grid, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    // Many buttons go on in a second line rather than widen the form.
    auto *buttons = new xp::WrappingRowLayout(BottomPanel);
    // The name becomes both the button's object name and, with "Click" added, the label given to
    // guard: "bAdd" gives "bAddClick". The lambda keeps only the pointer, so names must be string
    // literals.
    auto make = [&](const char *name, const QString &caption, void (TxpSimpleTableEdit::*handler)()) {
        auto *b = new QPushButton(caption, BottomPanel);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, name, handler] {
            guard(QLatin1String(name) + QLatin1String("Click"), [this, handler] { (this->*handler)(); });
        });
        return b;
    };
    SaveButton = make("SaveButton", QStringLiteral("Сохранить"), &TxpSimpleTableEdit::SaveButtonClick);
    CancelButton = make("CancelButton", QStringLiteral("Отменить"), &TxpSimpleTableEdit::CancelButtonClick);
    bAdd = make("bAdd", QStringLiteral("Добавить"), &TxpSimpleTableEdit::bAddClick);
    bEdit = make("bEdit", QStringLiteral("Изменить"), &TxpSimpleTableEdit::bEditClick);
    bDelete = make("bDelete", QStringLiteral("Удалить"), &TxpSimpleTableEdit::bDeleteClick);
    bRevert = make("bRevert", QStringLiteral("Вернуть"), &TxpSimpleTableEdit::bRevertClick);
    buttons->addStretch(1);
    CancelButton1 = make("CancelButton1", QStringLiteral("Закрыть"), &TxpSimpleTableEdit::CancelButton1Click);
    root->addWidget(BottomPanel);

    // The hooks sit on the buffer, so typing in the grid and pressing the buttons pass through the
    // same marking and checks. The Loading flag switches them off while the form itself fills
    // rows.
    m_buf->AfterInsert = [this](TBufDataset &) { BufAfterInsert(); };
    m_buf->AfterEdit = [this](TBufDataset &) { BufAfterEdit(); };
    m_buf->BeforePost = [this](TBufDataset &) { BufBeforePost(); };

    // The grid's current row follows the buffer and the other way round; a
    // refused post keeps the edited row current.
    m_model->onCurrentRow = [this](int row) {
        if (!Grid->selectionModel() || row < 0 || Grid->currentIndex().row() == row)
            return;
        // Column 1 is the fallback because column 0, the key, is hidden.
        const int column = Grid->currentIndex().isValid() ? Grid->currentIndex().column() : 1;
        // Moving the grid fires currentRowChanged; the flag stops that handler from moving the
        // buffer in turn.
        m_syncing = true;
        Grid->setCurrentIndex(m_model->index(row, column));
        m_syncing = false;
    };
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid() || current.row() == m_model->currentRow())
                    return;
                // Stays false when moveTo throws, for instance because the row being left has an
                // empty field: guard catches the exception, so the flag is the only sign of it.
                bool moved = false;
                guard(QStringLiteral("GridRowChange"), [&] {
                    m_model->moveTo(current.row());
                    moved = true;
                });
                // The view is still in the middle of its own row change here, so the grid is put
                // back on the buffer's row once control returns to the event loop.
                if (!moved)
                    QTimer::singleShot(0, this, [this] {
                        const int row = m_model->currentRow();
                        if (row >= 0)
                            m_model->onCurrentRow(row);
                    });
            });
    // Hidden columns are set again after each reset, as a load may bring a different number of
    // fields.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TxpSimpleTableEdit::updateColumns);
}

void TxpSimpleTableEdit::guard(const QString &Label, const std::function<void()> &Handler)
{
    xp::runGuarded(this, Label, QStringLiteral("forms"), Handler);
}

void TxpSimpleTableEdit::FormCreate()
{
    m_script->Clear();
    EditedColor = QColor(255, 232, 128);
    NewColor = QColor(232, 255, 128);
    DeletedColor = QColor(0xC0, 0xC0, 0xC0);
    applyAccess();
}

// Call it before the form is shown: it updates the Buttons mask, but the buttons take their
// visibility from that mask only in FormShow.
void TxpSimpleTableEdit::SetAccessObject(const QString &Section, const QString &Object)
{
    AccessSection = Section;
    AccessObject = Object;
    applyAccess();
}

void TxpSimpleTableEdit::applyAccess()
{
    // Only the exact answer "Полный" permits editing; any other answer gives a view-only form. 63
    // has the six low bits set, one for each button listed in FormShow. The buffer, the model and
    // the grid's triggers are all switched, so that no route to editing stays open on its own.
    const bool full = AccessObjecLocal(AccessSection, AccessObject) == QStringLiteral("Полный");
    Buttons = full ? 63 : 0;
    m_readOnly = !full;
    m_buf->ReadOnly = m_readOnly;
    m_model->editable = !m_readOnly;
    Grid->setEditTriggers(m_readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
}

void TxpSimpleTableEdit::FormShow()
{
    // The position in this array is the button's bit: a mask of 5 (1 + 4) would show bAdd and
    // bDelete only. The "Закрыть" button has no bit and stays visible.
    QPushButton *byBit[] = {bAdd, bEdit, bDelete, bRevert, SaveButton, CancelButton};
    for (int bit = 0; bit < 6; ++bit)
        byBit[bit]->setVisible(Buttons & (1 << bit));
}

void TxpSimpleTableEdit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The window system's show of a restore is the editor as it was.
    if (e->spontaneous())
        return;
    xp::placeOverParent(this);
    guard(QStringLiteral("FormShow"), [this] { FormShow(); });
}

// Finds the bare column name in a select-list item, for use in ORDER BY, UPDATE and INSERT. The
// text before a colon wins, otherwise the text before the first blank: "price::text" gives
// "price", "title AS t" gives "title", and "name" stays as it is.
QString TxpSimpleTableEdit::SpecColumnName(const QString &Spec)
{
    const QString s = Spec.trimmed();
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        return s.left(colon).trimmed();
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    return (blank >= 0 ? s.left(blank) : s).trimmed();
}

// Fixes the column order the rest of the form counts on: the key is field 0, spec i is field i +
// 1, and the status is last. The text ends after FROM, so LoadData can add an ORDER BY and
// RevertRow a WHERE.
QString TxpSimpleTableEdit::SelectText() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString sql = QStringLiteral("SELECT ") + crlf + KeyField + QStringLiteral(", ") + crlf;
    for (const QString &spec : FieldSpecs)
        sql += spec + QStringLiteral(", ") + crlf;
    sql += QStringLiteral("0 AS \"operation_status_field\" ") + crlf;
    sql += QStringLiteral("FROM ") + TableName + QLatin1Char(' ') + crlf;
    return sql;
}

void TxpSimpleTableEdit::LoadData()
{
    TBufDataset &buf = *m_buf;
    // The grid does not follow each appended row; the scope guard enables the controls again even
    // when the load fails.
    buf.DisableControls();
    const auto enable = qScopeGuard([&buf] { buf.EnableControls(); });
    // Without an order of its own the list is sorted by the first field. The choice is kept in
    // OrderBy, so later reloads use it too.
    if (OrderBy.isEmpty() && !FieldSpecs.isEmpty())
        OrderBy = SpecColumnName(FieldSpecs.first());
    const QString sql = SelectText() + QStringLiteral("ORDER BY ") + OrderBy + QStringLiteral(" ;");
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        throw Exception(QStringLiteral("Модуль данных не создан"));
    std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(sql);

    // A view-only user's buffer is read-only as well, yet it has to be filled; the flag is lifted
    // for the load and put back afterwards.
    const bool readOnly = buf.ReadOnly;
    buf.ReadOnly = false;
    buf.Close();
    buf.FieldDefs().Clear();
    for (int i = 0; i < q->FieldCount(); ++i) {
        const TField *f = q->Fields()[i];
        // Text keeps its whole length: the size is only the column's metadata.
        TFieldType type = f->DataType();
        if (type == ftString || type == ftFixedChar || type == ftWideString || type == ftFixedWideChar)
            type = ftWideString;
        buf.FieldDefs().Add(f->FieldName(), type, f->Size());
    }
    buf.CreateDataset();
    // While set, the hooks neither mark loaded rows as new nor refuse those with empty fields that
    // the table already contains.
    Loading = true;
    try {
        const int status = q->FieldCount() - 1;
        std::vector<QVariant> values(size_t(q->FieldCount()));
        for (q->First(); !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i)
                values[size_t(i)] = i == status ? xp::varNull() : q->Fields()[i]->AsVariant();
            buf.AppendRow(values);
        }
        buf.MergeChangeLog();
    } catch (...) {
        Loading = false;
        buf.ReadOnly = readOnly;
        throw;
    }
    Loading = false;
    buf.ReadOnly = readOnly;
    // Columns named in ReadOnlyFields are not edited.
    for (int i = 1; i < buf.FieldCount() - 1; ++i)
        if (!ReadOnlyFields.isEmpty()
            && ReadOnlyFields.contains(buf.Fields()[i]->FieldName(), Qt::CaseInsensitive))
            buf.Fields()[i]->ReadOnly = true;
    buf.First();
}

// Hides the key and the status: with 4 columns, 0 and 3 disappear and 1 and 2 stay.
void TxpSimpleTableEdit::updateColumns()
{
    const int n = m_model->columnCount();
    for (int c = 0; c < n; ++c)
        Grid->setColumnHidden(c, c == 0 || c == n - 1);
}

// Reads through the model, so it covers the row being appended and leaves the cursor alone;
// painting and the closing check can ask for any row.
int TxpSimpleTableEdit::RowStatus(int Row) const
{
    TBufDataset &buf = *m_buf;
    if (!buf.Active())
        return 0;
    return xp::statusOf(m_model->value(Row, buf.FieldCount() - 1));
}

int TxpSimpleTableEdit::CurrentStatus() const
{
    TBufDataset &buf = *m_buf;
    // A buffer without stored rows still has a current record while its first row is being
    // inserted.
    if (!buf.Active() || buf.FieldCount() == 0 || (buf.IsEmpty() && buf.State() != dsInsert))
        return 0;
    return xp::statusOf(buf.Fields()[buf.FieldCount() - 1]->AsVariant());
}

void TxpSimpleTableEdit::SetCurrentStatus(int Status)
{
    m_buf->Fields()[m_buf->FieldCount() - 1]->SetAsInteger(Status);
}

void TxpSimpleTableEdit::BufAfterInsert()
{
    if (!Loading)
        SetCurrentStatus(rsNew);
}

void TxpSimpleTableEdit::BufAfterEdit()
{
    // Only an untouched row becomes edited. A new row must stay new, or it would be saved as an
    // UPDATE of a key that does not exist, and a deleted row must stay deleted.
    if (!Loading && CurrentStatus() == rsUnchanged)
        SetCurrentStatus(rsEdited);
}

// Refuses a record with an empty or blank field: the user is told which one, and EAbort stops the
// post, so the record stays open for correction. Saving and moving to another row both end up
// here.
void TxpSimpleTableEdit::BufBeforePost()
{
    if (Loading)
        return;
    TBufDataset &buf = *m_buf;
    // A row marked for deletion keeps whatever it holds.
    if (CurrentStatus() == rsDeleted)
        return;
    // The key is skipped because a new row has none until the database assigns it. The status
    // column is included, but the hooks have filled it by now.
    for (int i = 1; i < buf.FieldCount(); ++i) {
        TField *f = buf.Fields()[i];
        if (f->AsString().trimmed().isEmpty()) {
            ShowInformation(QStringLiteral("Поле ") + QLatin1Char('"') + f->FieldName() + QLatin1Char('"')
                            + QStringLiteral(" не может быть пустым"));
            throw EAbort();
        }
    }
}

void TxpSimpleTableEdit::CancelEditing()
{
    if (m_buf->State() == dsEdit || m_buf->State() == dsInsert)
        m_buf->Cancel();
}

void TxpSimpleTableEdit::bAddClick()
{
    m_buf->Append();
    Grid->setFocus();
}

void TxpSimpleTableEdit::bEditClick()
{
    if (m_buf->IsEmpty() && m_buf->State() != dsInsert)
        return;
    m_buf->Edit();
    Grid->setFocus();
}

// A new row is unknown to the database and simply leaves the buffer. A stored row is only marked:
// it stays visible, struck out, until saving deletes it or a revert brings it back.
void TxpSimpleTableEdit::bDeleteClick()
{
    TBufDataset &buf = *m_buf;
    if (!buf.Active() || (buf.IsEmpty() && buf.State() != dsInsert))
        return;
    const int status = CurrentStatus();
    if (status == rsDeleted)
        return;
    if (status == rsNew) {
        // A row still being typed is cancelled; one already posted to the buffer has to be deleted
        // from it.
        if (buf.State() == dsInsert)
            buf.Cancel();
        else
            buf.Delete();
        return;
    }
    if (!IsRecordFree()) {
        ShowInformation(QStringLiteral("Запись используется, удаление невозможно."));
        return;
    }
    if (buf.State() == dsBrowse)
        buf.Edit();
    // Edit() above has just marked an untouched row as edited, so the deleted mark must come after
    // it. It must also come before Post(), whose check lets deleted rows pass even with empty
    // fields.
    SetCurrentStatus(rsDeleted);
    buf.Post();
}

// InUseSQL is a pattern that receives the key; if the query returns at least one row, the record
// is in use. Without a pattern each record counts as free.
bool TxpSimpleTableEdit::IsRecordFree()
{
    if (InUseSQL.isEmpty())
        return true;
    const QString key = m_buf->Fields()[0]->AsString();
    // The key is an integer of our own buffer: format it as one.
    const QString sql = xp::format(InUseSQL, {QString::number(key.toLongLong())});
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    return q->IsEmpty();
}

void TxpSimpleTableEdit::bRevertClick()
{
    CancelEditing();
    RevertRow();
}

// Undoes the posted changes of the current row. A new row is removed; an edited or deleted one is
// read again from the table by its key. If that key no longer gives exactly one row, the buffer's
// row is left as it is.
void TxpSimpleTableEdit::RevertRow()
{
    TBufDataset &buf = *m_buf;
    if (!buf.Active() || buf.IsEmpty())
        return;
    const int status = CurrentStatus();
    if (status == rsNew) {
        buf.Delete();
        return;
    }
    if (status != rsEdited && status != rsDeleted)
        return;
    const QString sql = SelectText() + QStringLiteral("WHERE ") + KeyField + QStringLiteral(" = ")
                        + QString::number(buf.Fields()[0]->AsLargeInt()) + QStringLiteral(" ;");
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    if (q->RecordCount() != 1)
        return;
    // Keeps the hooks from marking the row as edited again and from refusing stored values that
    // are empty.
    Loading = true;
    try {
        if (buf.State() == dsBrowse)
            buf.Edit();
        // The status is copied along with the rest: SelectText yields a constant 0 there, which
        // makes the row untouched again.
        for (int i = 0; i < buf.FieldCount() && i < q->FieldCount(); ++i)
            buf.Fields()[i]->SetAsVariant(q->Fields()[i]->AsVariant());
        buf.Post();
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
}

void TxpSimpleTableEdit::CancelButtonClick()
{
    CancelEditing();
    if (WarningYesNoCancel(QStringLiteral("Вы уверены, что хотите отменить все изменения?")) != mrYes)
        return;
    TBufDataset &buf = *m_buf;
    int i = 0;
    // Reverting a new row removes it and the next one takes its number, so i must stand still:
    // with record 2 of 3 new, the old record 3 is the next record 2. Other rows stay in place, and
    // i moves on even if the revert found nothing, so the loop ends.
    while (i < buf.RecordCount()) {
        buf.SetRecNo(i + 1);
        const bool removes = CurrentStatus() == rsNew;
        RevertRow();
        if (!removes)
            ++i;
    }
    buf.First();
}

void TxpSimpleTableEdit::SaveButtonClick()
{
    // The open record is posted first, so its changes are checked and included. If the post or the
    // save throws, LoadData is not reached and the user's changes remain in the buffer.
    if (m_buf->State() == dsEdit || m_buf->State() == dsInsert)
        m_buf->Post();
    SaveChanges();
    // Reloading fetches the keys of inserted rows, drops the deleted ones and clears the statuses.
    LoadData();
}

QStringList TxpSimpleTableEdit::ColumnNames() const
{
    QStringList names;
    for (const QString &spec : FieldSpecs)
        names.append(SpecColumnName(spec));
    return names;
}

// Takes any field type as text and writes it as a quoted literal, leaving the conversion to the
// column's type to the database.
QString TxpSimpleTableEdit::ValueLiteral(int Field) const
{
    return SqlStringLiteral(m_buf->Fields()[Field]->AsString());
}

// Sets all listed columns, not just the changed ones. For key 7 and the fields name and code it
// adds: UPDATE t SET name = 'A', code = 'B' WHERE id = 7; with the comma left out after the last
// column.
void TxpSimpleTableEdit::MakeUpdateSQL()
{
    m_script->Add(QStringLiteral("UPDATE ") + TableName);
    m_script->Add(QStringLiteral("SET"));
    const QStringList names = ColumnNames();
    for (int i = 0; i < names.size(); ++i)
        m_script->Add(names[i] + QStringLiteral(" = ") + ValueLiteral(i + 1)
                      + (i + 1 < names.size() ? QStringLiteral(", ") : QString()));
    m_script->Add(QStringLiteral("WHERE ") + KeyField + QStringLiteral(" = ")
                  + QString::number(m_buf->Fields()[0]->AsLargeInt()) + QLatin1Char(';'));
}

// The key column is not listed, so the table must supply it by itself, for example from a
// sequence. Names and values are built from the same list, which keeps them in matching order.
void TxpSimpleTableEdit::MakeInsertSQL()
{
    const QStringList names = ColumnNames();
    QStringList values;
    for (int i = 0; i < names.size(); ++i)
        values.append(ValueLiteral(i + 1));
    m_script->Add(QStringLiteral("INSERT INTO ") + TableName + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                  + QLatin1Char(')'));
    m_script->Add(QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral("); "));
}

void TxpSimpleTableEdit::MakeDeleteSQL()
{
    m_script->Add(QStringLiteral("DELETE FROM ") + TableName + QLatin1Char(' '));
    m_script->Add(QStringLiteral("WHERE ") + KeyField + QStringLiteral(" = ")
                  + QString::number(m_buf->Fields()[0]->AsLargeInt()) + QLatin1Char(';'));
}

// Collects the statements in row order and runs them as one batch. The open record must already be
// posted, because the walk moves the cursor through the whole buffer.
void TxpSimpleTableEdit::SaveChanges()
{
    TBufDataset &buf = *m_buf;
    // Built fresh each time: a failed save must not leave its statements for
    // the next one.
    m_script->Clear();
    struct ClearScript
    {
        TStringList &s;
        ~ClearScript() { s.Clear(); }
    } clear{*m_script};
    // The grid would otherwise follow the cursor from row to row.
    buf.DisableControls();
    struct Enable
    {
        TBufDataset &b;
        ~Enable() { b.EnableControls(); }
    } enable{buf};
    for (buf.First(); !buf.Eof(); buf.Next()) {
        switch (CurrentStatus()) {
        case rsEdited:
            MakeUpdateSQL();
            break;
        case rsNew:
            MakeInsertSQL();
            break;
        case rsDeleted:
            MakeDeleteSQL();
            break;
        default:
            break;
        }
    }
    // With no changed rows no transaction is started.
    if (m_script->Count() == 0)
        return;
    // The script's opening stands on a line of its own.
    TxpTransaction::Texts texts = TxpTransaction::Upper();
    texts.Begin += QStringLiteral("\r\n");
    TxpTransaction::RunBatch(*xpDataModule(), {m_script->Text()}, texts, QString());
}

// Refuses to close while a record is open for editing or a row carries a status other than
// unchanged; the user must first save or cancel the changes.
bool TxpSimpleTableEdit::FormCloseQuery()
{
    TBufDataset &buf = *m_buf;
    bool pending = buf.State() == dsEdit || buf.State() == dsInsert;
    if (!pending && buf.Active()) {
        for (int row = 0; row < m_model->rowCount() && !pending; ++row)
            pending = RowStatus(row) != rsUnchanged;
    }
    if (pending)
        ShowInformation(QStringLiteral("Есть несохраненные данные. Сохраните или отмените изменения"));
    return !pending;
}

void TxpSimpleTableEdit::FormClose()
{
    m_script->Clear();
}

void TxpSimpleTableEdit::CancelButton1Click()
{
    // Only the record being typed is dropped here; changes already posted to the buffer still stop
    // the closing in FormCloseQuery.
    CancelEditing();
    close();
}

void TxpSimpleTableEdit::closeEvent(QCloseEvent *e)
{
    // If the check itself throws, guard catches it and the flag stays false, so the window remains
    // open.
    bool allowed = false;
    guard(QStringLiteral("FormCloseQuery"), [&] { allowed = FormCloseQuery(); });
    if (!allowed) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    // The base closeEvent is not called, since it would call reject(), which here calls close()
    // again. done() is called directly to hide the dialog and end a modal loop.
    QDialog::done(QDialog::Rejected);
}

void TxpSimpleTableEdit::reject()
{
    // Escape and the close button ask the same question as "Закрыть".
    close();
}

void TxpSimpleTableEdit::GridAdvDrawDataCell(int Status, QStyleOptionViewItem &Option) const
{
    switch (Status) {
    case rsEdited:
        Option.backgroundBrush = EditedColor;
        break;
    case rsNew:
        Option.backgroundBrush = NewColor;
        break;
    case rsDeleted:
        Option.backgroundBrush = DeletedColor;
        // Struck out as well as coloured, because the row stays in the list until the changes are
        // saved.
        Option.font.setStrikeOut(true);
        break;
    default:
        break;
    }
}
