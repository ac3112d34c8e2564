/*
 * Shows the УМБ report as a table whose rows can be folded, opens the form or list behind a
 * double-clicked cell, and saves the table as an .xls file. Data goes one way: Reload runs the
 * database functions, reads tmp_umb into source rows and hands them to m_model, which decides
 * texts, blocks, widths and heights. The grid model and the delegate only read m_model by
 * reference, and m_model sends the view no signals. So code that changes m_model must call
 * syncView afterwards, or the grid keeps stale spans and hidden rows.
 */
#include "umbreporteditform.h"

#include "Field.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpEquipmentFormUnit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "xpRoomsLookFormUnit.h"
#include "xpTrainingFacilitesObjectsLookFormUnit.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// The cells of the report model as a table for the view: the block's text
// at its start cell, its colour, font and alignment.
class TUMBGridModel : public QAbstractTableModel
{
public:
    explicit TUMBGridModel(xp::TUMBReportModel &Model) : m_model(Model) {}
    // The table is flat: a valid parent has no children, so the count is 0 for it.
    int rowCount(const QModelIndex &Parent = {}) const override { return Parent.isValid() ? 0 : m_model.RowCount(); }
    int columnCount(const QModelIndex &Parent = {}) const override
    {
        return Parent.isValid() ? 0 : xp::TUMBReportModel::ColCount;
    }
    // A merged block takes its look from its start cell. If a block covers columns 3 and 4 of a
    // row, Cell(4, row) has StartCol 3: colour, font and alignment come from column 3, and column
    // 4 itself returns an empty text so that the text does not appear twice.
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        const xp::TUMBReportModel::TCellData &d = m_model.Cell(Index.column(), Index.row());
        const xp::TUMBReportModel::TCellData &s = m_model.Cell(d.StartCol, d.StartRow);
        switch (Role) {
        case Qt::DisplayRole:
            return d.StartCol == Index.column() && d.StartRow == Index.row() ? s.Text : QString();
        case Qt::BackgroundRole:
            // Header rows and columns are grey even when their block has its own background.
            // Elsewhere a block without a background gives an invalid value, which the delegate
            // replaces by the palette's base colour.
            if (Index.row() < xp::TUMBReportModel::FixedRows || Index.column() < xp::TUMBReportModel::FixedCols)
                return QColor(0xF0, 0xF0, 0xF0);
            return s.Background ? QVariant(QColor(*s.Background)) : QVariant();
        case Qt::FontRole: {
            QFont f;
            f.setBold(s.FontStyle & xp::TUMBReportModel::fsBold);
            f.setItalic(s.FontStyle & xp::TUMBReportModel::fsItalic);
            f.setUnderline(s.FontStyle & xp::TUMBReportModel::fsUnderline);
            return f;
        }
        case Qt::TextAlignmentRole: {
            const int h = s.Align == xp::TUMBReportModel::taCenter  ? Qt::AlignHCenter
                          : s.Align == xp::TUMBReportModel::taRight ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
            return int(h | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &Index) const override
    {
        return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // Called after the report model has already changed, so it announces the change rather than
    // making it. A reset also drops the view's current cell and selection, which is why Reload
    // remembers the position beforehand.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    // Held by reference, not owned: the report model must outlive this object.
    xp::TUMBReportModel &m_model;
};

namespace {

// Word-wrapped text with a 4 px margin and the indent of the title columns,
// and a red frame on the focused cell.
class TUMBCellDelegate : public QStyledItemDelegate
{
public:
    TUMBCellDelegate(xp::TUMBReportModel &Model, QObject *Parent) : QStyledItemDelegate(Parent), m_model(Model) {}
    // Paints the whole cell itself without calling the base class, so the usual selection
    // highlight is not drawn and the red frame alone marks the focus.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem o(Option);
        initStyleOption(&o, Index);
        Painter->save();
        const QVariant bg = Index.data(Qt::BackgroundRole);
        Painter->fillRect(o.rect, bg.isValid() ? bg.value<QColor>() : o.palette.base().color());
        int indent = 0;
        // RowData is asked only for rows below the header. In columns 3 and 4 a row of level 0 is
        // indented by 12 px and one of level 10 by 6 px; other levels get none. With the margin,
        // the text of a level 0 row starts 4 + 12 = 16 px from the left edge.
        if ((Index.column() == 3 || Index.column() == 4) && Index.row() >= xp::TUMBReportModel::FixedRows) {
            const int lvl = m_model.RowData(Index.row()).Lvl;
            indent = lvl == 0 ? 12 : lvl == 10 ? 6 : 0;
        }
        Painter->setFont(o.font);
        Painter->setPen(o.palette.text().color());
        Painter->drawText(o.rect.adjusted(4 + indent, 4, -4, -4),
                          Index.data(Qt::TextAlignmentRole).toInt() | Qt::TextWordWrap, Index.data().toString());
        if (o.state & QStyle::State_HasFocus) {
            Painter->setPen(QPen(Qt::red, 1));
            // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
            // the rectangle is reduced to keep the frame inside the cell.
            Painter->drawRect(o.rect.adjusted(0, 0, -1, -1));
        }
        Painter->restore();
    }

private:
    xp::TUMBReportModel &m_model;
};

} // namespace

TxpUMBReportForm::TxpUMBReportForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpUMBReportForm::~TxpUMBReportForm()
{
    // m_view is a member and goes before the base class deletes its child widgets, so the grid
    // lets go of the model while both still exist.
    Grid->setModel(nullptr);
}

void TxpUMBReportForm::buildUi()
{
    setObjectName(QStringLiteral("UMBReportEditForm"));
    setWindowTitle(QStringLiteral("Экспорт элементов УМБ"));
    resize(1200, 700);
    auto *root = new QVBoxLayout(ClientArea());
    m_view = std::make_unique<TUMBGridModel>(m_model);
    Grid = new QTableView(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    // setModel gives the grid a new selection model, so it must come before the connection to
    // currentChanged below.
    Grid->setModel(m_view.get());
    Grid->setItemDelegate(new TUMBCellDelegate(m_model, Grid));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->horizontalHeader()->setVisible(false);
    Grid->verticalHeader()->setVisible(false);
    Grid->setWordWrap(true);
    root->addWidget(Grid, 1);
    auto *bottom = new QWidget(ClientArea());
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    cbExpand = new QCheckBox(QStringLiteral("Развернутый вид"), bottom);
    cbExpand->setObjectName(QStringLiteral("cbExpand"));
    // Set before toggled is connected, so building the form does not run cbExpandChange.
    cbExpand->setChecked(true);
    bRefresh = new QPushButton(QStringLiteral("Обновить"), bottom);
    bRefresh->setObjectName(QStringLiteral("bRefresh"));
    bXLS = new QPushButton(QStringLiteral("Сохранить XLS"), bottom);
    bXLS->setObjectName(QStringLiteral("bXLS"));
    SaveButton = new QPushButton(QStringLiteral("Сохранить"), bottom);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    CancelButton = new QPushButton(QStringLiteral("Закрыть"), bottom);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    row->addWidget(cbExpand);
    row->addWidget(bRefresh);
    row->addWidget(bXLS);
    row->addStretch(1);
    row->addWidget(SaveButton);
    row->addWidget(CancelButton);
    for (QPushButton *b : {bRefresh, bXLS, SaveButton, CancelButton})
        b->setAutoDefault(false);
    root->addWidget(bottom);

    connect(bRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bRefreshClick"), [this] { bRefreshClick(); }); });
    connect(bXLS, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bXLSClick"), [this] { bXLSClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(cbExpand, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cbExpandChange"), [this] { cbExpandChange(); }); });
    // The press and the click are one toggle: only the press acts.
    connect(Grid, &QTableView::pressed, this, [this](const QModelIndex &i) {
        Guard(QStringLiteral("GridMouseDown"), [this, i] { GridMouseDown(i.column(), i.row()); });
    });
    // A row of height 0 cannot be selected: the focus stays where it was.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current, const QModelIndex &Previous) {
                // Going back emits currentChanged again. When nothing was focused before, Previous
                // is invalid: the current cell is cleared and the isValid test ends the nested
                // call.
                if (Current.isValid() && Grid->isRowHidden(Current.row()))
                    Grid->setCurrentIndex(Previous);
            });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        Guard(QStringLiteral("GridDblClick"), [this, i] { GridDblClick(i.column(), i.row()); });
    });
    // Comes last because syncView needs both the grid and m_view.
    InitGrid();
}

void TxpUMBReportForm::InitGrid()
{
    m_model.InitGrid();
    syncView();
}

// Showing the form reads nothing from the database; the report is loaded by "Обновить", F5 or the
// return from a form opened by double click.
void TxpUMBReportForm::FormShow()
{
    TxpForm::FormShow();
    InitGrid();
}

// Rebuilds the view from m_model: contents, spans, column widths and row heights. Old spans are
// cleared first because a reload can place the blocks elsewhere.
void TxpUMBReportForm::syncView()
{
    m_view->reset();
    Grid->clearSpans();
    for (int c = 0; c < xp::TUMBReportModel::ColCount; ++c)
        Grid->setColumnWidth(c, m_model.ColWidth(c));
    for (int r = 0; r < m_model.RowCount(); ++r) {
        for (int c = 0; c < xp::TUMBReportModel::ColCount; ++c) {
            const xp::TUMBReportModel::TCellData &d = m_model.Cell(c, r);
            // Only the start cell of a block larger than one cell sets a span. A block from column
            // 3 to 4 in row 5 gives setSpan(5, 3, 1, 2), as the end cell is inclusive.
            if (d.StartCol == c && d.StartRow == r && (d.EndCol > c || d.EndRow > r))
                Grid->setSpan(r, c, d.EndRow - r + 1, d.EndCol - c + 1);
        }
        const int h = m_model.RowHeight(r);
        // A row of height 0 is hidden, so it cannot be selected.
        Grid->setRowHidden(r, h == 0);
        if (h > 0)
            Grid->setRowHeight(r, h);
    }
}

// Reads the report anew and tries to keep the user's place. The scroll positions and the current
// cell are taken first, because syncView resets the view.
void TxpUMBReportForm::Reload()
{
    const int top = Grid->verticalScrollBar()->value();
    const int left = Grid->horizontalScrollBar()->value();
    const QModelIndex current = Grid->currentIndex();
    m_model.Clear();
    TxpDataModule &dm = dataModule();
    // Both functions run before tmp_umb is read below.
    dm.ExecuteSQL(QStringLiteral("SELECT xp_fill_umb_struct();"));
    dm.ExecuteSQL(QStringLiteral("SELECT xp_fill_umb_data();"));
    std::vector<xp::TUMBReportModel::TSourceRow> rows;
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_umb ORDER BY sort"));
    // A NULL or absent field becomes an invalid QVariant, so in the quantity columns "no value"
    // stays distinct from "0". The text columns turn it into an empty string.
    const auto value = [&q](const char16_t *Name) {
        TField *f = q->FieldByName(QStringView(Name));
        return f && !f->IsNull() ? QVariant(f->AsString()) : QVariant();
    };
    // Here NULL and an absent field both become 0, so an id of 0 cannot be told from a missing
    // one.
    const auto integer = [&q](const char16_t *Name) {
        TField *f = q->FieldByName(QStringView(Name));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    for (q->First(); !q->Eof(); q->Next()) {
        xp::TUMBReportModel::TSourceRow s;
        s.sort = value(u"sort").toString();
        s.base_id = value(u"base_id").toString();
        s.base_title = value(u"base_title").toString();
        s.title = value(u"title").toString();
        s.title2 = value(u"title2").toString();
        s.item_type = integer(u"item_type");
        s.item_type_id = integer(u"item_type_id");
        s.item_ek001_id = integer(u"item_ek001_id");
        s.data_id = integer(u"data_id");
        s.lvl = integer(u"lvl");
        s.req = value(u"req");
        s.total = value(u"total");
        s.broken = value(u"broken");
        s.operable = value(u"operable");
        s.canceled = value(u"canceled");
        rows.push_back(std::move(s));
    }
    // The check box sets the expanded state of the loaded rows.
    m_model.Load(rows, cbExpand->isChecked());
    syncView();
    // The old index is used only for its row and column numbers, so the focus returns to the same
    // position, not necessarily to the same record. If row 40 was current and only 30 rows remain,
    // no cell is focused.
    if (current.isValid() && current.row() < m_model.RowCount())
        Grid->setCurrentIndex(m_view->index(current.row(), current.column()));
    // Scrolling is restored last, since setting the current cell may scroll the grid. A value
    // beyond the new range is limited by the scroll bar.
    Grid->verticalScrollBar()->setValue(top);
    Grid->horizontalScrollBar()->setValue(left);
}

void TxpUMBReportForm::bRefreshClick()
{
    Reload();
}

void TxpUMBReportForm::keyPressEvent(QKeyEvent *e)
{
    // F5 does the same as "Обновить" and is not passed on to the base class.
    if (e->key() == Qt::Key_F5) {
        Guard(QStringLiteral("FormKeyDown"), [this] { Reload(); });
        return;
    }
    TxpForm::keyPressEvent(e);
}

void TxpUMBReportForm::cbExpandChange()
{
    m_model.SetAllExpanded(cbExpand->isChecked());
    syncView();
}

void TxpUMBReportForm::GridMouseDown(int Col, int Row)
{
    // The view is rebuilt only when the model reports that the press toggled something; a press on
    // an ordinary cell keeps the focus and selection it has just made.
    if (m_model.Toggle(Col, Row))
        syncView();
}

// TargetAt tells what lies behind the cell and fills in id, which only the record forms use. A
// single record is opened in its edit form, a list in its own window.
void TxpUMBReportForm::GridDblClick(int Col, int Row)
{
    int id = 0;
    using T = xp::TUMBReportModel::TTarget;
    const T target = m_model.TargetAt(Col, Row, id);
    const auto record = [this](const char *Table, const char *Key, int Id) {
        TxpEditFormRef f = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), this, QString(), Id);
        if (!f)
            return;
        f->ShowModal();
        // The reference is tested again because the form may be gone after its modal run. Accepted
        // is read before the form is released, and the reload happens only after a saved edit,
        // with the form already closed.
        const bool saved = f && f->Accepted;
        f.reset();
        if (saved)
            Reload();
    };
    // Takes ownership of the form passed in. The report is reloaded whatever the outcome, since
    // this code does not learn whether records were changed inside the list.
    const auto list = [this](TxpLookForm *Form) {
        std::unique_ptr<TxpLookForm> owned(Form);
        owned->Refresh();
        owned->ShowModal();
        owned.reset();
        Reload();
    };
    switch (target) {
    case T::ObjectForm: record("training_facilites_objects", "tfoid", id); break;
    case T::RoomForm: record("rooms", "rid", id); break;
    case T::EquipmentForm: record("equipment", "idequipment", id); break;
    case T::ObjectList: list(new TObjectsTFOLookForm(this)); break;
    case T::RoomList: list(new TxpRoomsLookForm(this)); break;
    case T::EquipmentList: list(new TxpEquipmentForm(this)); break;
    case T::None: break;
    }
}

QString TxpUMBReportForm::SheetName(const QString &ShortName, const QString &FullName)
{
    // An .xls sheet takes at most 31 characters and none of []:*?/\.
    return xp::sanitizeSheetName(ShortName.trimmed().isEmpty() ? FullName : ShortName, QStringLiteral("УМБ"));
}

// Exports the report fully expanded and leaves the grid that way. Returns false, after telling the
// user, when the file could not be written.
bool TxpUMBReportForm::ExportToFile(const QString &FileName)
{
    cbExpand->setChecked(true);
    // setChecked emits toggled only when the box was off. The direct call also opens rows that
    // were folded by hand while the box stayed checked.
    cbExpandChange();
    // Lets the expanded grid repaint before the export occupies the thread.
    QCoreApplication::processEvents();
    xp::Workbook book;
    m_model.Export(book, SheetName(xpApp().GOUShort, xpApp().GOUName), xpApp().GOUName);
    // Only the writing is covered: an exception from Export above goes on to the caller.
    try {
        xp::writeXls(book, FileName);
    } catch (const std::exception &) {
        ShowInformation(QStringLiteral("Не удалось сохранить файл. Возможно, файл занят другим процессом"));
        return false;
    }
    return true;
}

void TxpUMBReportForm::bXLSClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "report" becomes "report.xls".
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Файлы Excel (xls)|*.xls")));
    dialog.selectFile(QStringLiteral("umb.xls"));
    const QString file = xp::runFileDialog(dialog);
    // An empty name means that no file was chosen, and nothing is exported. The result of
    // ExportToFile is not needed here because it reports a failure itself.
    if (!file.isEmpty())
        ExportToFile(file);
}

void TxpUMBReportForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
    close();
}
