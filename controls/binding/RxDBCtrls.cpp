/*
 * Draws a combo box whose text is found by searching a list for a key, and lets the user change
 * that key from a drop-down grid, the arrows or the wheel. The key, held as text in m_keyValue, is
 * the one lasting state: the list row and the shown text are worked out from it again whenever the
 * list, the lookup settings or the bound field change. SetKeyValue writes the key to the field but
 * fires no change event; ChooseRow and StepKey call KeyChanged after it. Mouse, key and wheel
 * handlers ask the data link to enter edit state before they open the list or step.
 */
#include "RxDBCtrls.h"

#include "VarUtils.h"
#include "Variants.h"
#include "xpDataSetModel.h"
#include "xpFormFields.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int ButtonWidth = 17;

} // namespace

TRxDBLookupCombo::TRxDBLookupCombo(QWidget *parent) : QFrame(parent), m_model(new xp::DataSetModel(this))
{
    // In a form row as wide as a combo box (xp::fitFormFields).
    setProperty(xp::FieldCharsProperty, 60);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_dataLink.OnDataChange = [this] { DataChange(); };
}

TRxDBLookupCombo::~TRxDBLookupCombo()
{
    // The callback captures this object, while the inherited data link outlives this destructor,
    // so it is cleared before the members go.
    m_dataLink.OnDataChange = nullptr;
    // The popup is a child widget and is destroyed later by the base class; without this, its hide
    // event could still be sent to this object as a filter.
    if (m_popup)
        m_popup->removeEventFilter(this);
}

void TRxDBLookupCombo::ListLink::ActiveChanged()
{
    TDataSourceLink::ActiveChanged();
    m_owner->RefreshDisplay();
}

void TRxDBLookupCombo::ListLink::DataSetChanged()
{
    m_owner->RefreshDisplay();
}

void TRxDBLookupCombo::ListLink::RecordChanged(TField *)
{
    // The field is ignored, as a change to either the key field or the shown field can alter the
    // text.
    m_owner->RefreshDisplay();
}

void TRxDBLookupCombo::SetLookupSource(TDataSource *source)
{
    // The model must have its source before LocateKey, because RowOfKey reads the model's dataset.
    // The key is kept, so source, key field and key may be set in any order.
    m_model->setDataSource(source);
    m_listLink.SetDataSource(source);
    LocateKey();
    RefreshDisplay();
}

void TRxDBLookupCombo::SetLookupField(const QString &name)
{
    m_lookupField = name;
    LocateKey();
    RefreshDisplay();
}

void TRxDBLookupCombo::SetLookupDisplay(const QString &names)
{
    m_lookupDisplay = names;
    m_displayFields.clear();
    // Blank parts are dropped and the others trimmed: "Code; Name;;" gives "Code" and "Name".
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            m_displayFields.append(name.trimmed());
    m_model->setColumns(m_displayFields);
    RefreshDisplay();
}

void TRxDBLookupCombo::SetLookupDisplayIndex(int index)
{
    m_displayIndex = index;
    RefreshDisplay();
}

// Scans the model's rows and compares texts exactly, so key "7" does not match "07" and the first
// of several equal keys wins. An empty key matches no row. The result is a model row; storedRow
// turns it into the dataset's row for RowText.
int TRxDBLookupCombo::RowOfKey(const QString &key) const
{
    TBufDataset *list = m_model->dataSet();
    TField *keyField = list && !m_lookupField.isEmpty() ? list->FindField(m_lookupField) : nullptr;
    if (!keyField || key.isEmpty())
        return -1;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (list->RowText(m_model->storedRow(r), keyField->Index()) == key)
            return r;
    return -1;
}

// The row is not checked here: ChooseRow tests its range and StepKey clamps it before calling.
QString TRxDBLookupCombo::KeyOfRow(int row) const
{
    TBufDataset *list = m_model->dataSet();
    TField *keyField = list && !m_lookupField.isEmpty() ? list->FindField(m_lookupField) : nullptr;
    return keyField ? list->RowText(m_model->storedRow(row), keyField->Index()) : QString();
}

void TRxDBLookupCombo::RefreshDisplay()
{
    QString text;
    TBufDataset *list = m_model->dataSet();
    const int row = RowOfKey(m_keyValue);
    if (row >= 0 && !m_displayFields.isEmpty()) {
        // The index is clamped only for this lookup and stays stored as given: with two fields, 5
        // shows the second and -3 the first. A row was found, so list cannot be null here.
        const QString name = m_displayFields.value(qBound(0, m_displayIndex, int(m_displayFields.size()) - 1));
        if (TField *shown = list->FindField(name))
            text = list->RowText(m_model->storedRow(row), shown->Index());
    }
    m_displayText = text;
    update();
}

void TRxDBLookupCombo::LocateKey()
{
    // A key without a row leaves the model's current row where it was.
    const int row = RowOfKey(m_keyValue);
    if (row >= 0)
        m_model->moveTo(row);
}

void TRxDBLookupCombo::DataChange()
{
    // Without a data source the key belongs to the program, so it is not cleared.
    if (!m_dataLink.DataSource())
        return;
    TField *field = Field();
    // Assigned directly, since SetKeyValue would put the dataset into edit state and write the
    // value just read back to it.
    m_keyValue = field && !field->IsNull() ? field->AsString() : QString();
    LocateKey();
    RefreshDisplay();
}

void TRxDBLookupCombo::SetKeyValue(const QVariant &value)
{
    const QString text = xp::varIsEmptyOrNull(value) ? QString() : xp::varToStr(value);
    if (text == m_keyValue)
        return;
    // Edit is asked last, so the dataset does not enter edit state when there is no field to
    // write.
    if (m_dataLink.Active() && m_dataLink.Field() && m_dataLink.Edit())
        m_dataLink.Field()->SetAsString(text);
    m_keyValue = text;
    LocateKey();
    RefreshDisplay();
}

bool TRxDBLookupCombo::PopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

void TRxDBLookupCombo::EnsurePopup()
{
    if (m_popup)
        return;
    // Qt closes a Qt::Popup window itself on a click outside; eventFilter learns of that from the
    // hide event.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("LookupPopup"));
    m_popup->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_grid = new QTableView(m_popup);
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_grid);
    m_popup->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        xp::runGuarded(this, QStringLiteral("ChooseRow"), QStringLiteral("forms"), [this, index] { ChooseRow(index.row()); });
    });
}

void TRxDBLookupCombo::DropDown()
{
    EnsurePopup();
    // A count of 0 or less still opens one row. With 8 rows of 20 pixels and a grid frame of 1,
    // the height is 160 + 2 + 2 = 164.
    const int rows = qMax(1, m_dropDownCount);
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    const int width = m_dropDownWidth > 0 ? m_dropDownWidth : this->width();
    m_popup->resize(width, rows * rowHeight + 2 * m_grid->frameWidth() + 2);

    // Columns share the width by the fields' display widths (equal when unset).
    TBufDataset *list = m_model->dataSet();
    const int columns = m_model->columnCount();
    int total = 0;
    std::vector<int> weights(size_t(qMax(columns, 0)), 1);
    for (int c = 0; c < columns; ++c) {
        TField *f = m_model->columnField(c);
        weights[size_t(c)] = f && f->DisplayWidth > 0 ? f->DisplayWidth : 1;
        total += weights[size_t(c)];
    }
    const int inner = width - 2 * m_grid->frameWidth() - 2;
    // Multiplying before dividing keeps the shares: 300 pixels with weights 10 and 20 give 100 and
    // 200. Rounding down may leave a few pixels over, but the columns never exceed the width.
    for (int c = 0; c < columns && total > 0; ++c)
        m_grid->setColumnWidth(c, inner * weights[size_t(c)] / total);

    const int row = list ? RowOfKey(m_keyValue) : -1;
    if (row >= 0) {
        m_grid->selectRow(row);
        m_grid->scrollTo(m_model->index(row, 0));
    } else {
        // The grid is reused, so a selection from an earlier opening has to be removed.
        m_grid->clearSelection();
    }
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    // Enter and Escape are caught by the filter on the grid, which sees them only while the grid
    // has the focus.
    m_grid->setFocus();
}

void TRxDBLookupCombo::CloseUp(bool)
{
    if (m_closing)
        return;
    // Hiding sends a hide event to eventFilter; the flag keeps that from starting a second close
    // and firing OnClosePopup twice.
    m_closing = true;
    if (PopupVisible())
        m_popup->hide();
    m_closing = false;
    if (OnClosePopup())
        OnClosePopup()(this);
}

void TRxDBLookupCombo::ChooseRow(int row)
{
    const QString before = m_keyValue;
    if (row >= 0 && row < m_model->rowCount())
        SetKeyValue(KeyOfRow(row));
    // The list closes before the change event, so handlers run with the popup gone. Row -1, when
    // the grid has no current row, only closes it.
    CloseUp(true);
    if (m_keyValue != before)
        KeyChanged();
}

void TRxDBLookupCombo::StepKey(int delta)
{
    if (m_model->rowCount() == 0)
        return;
    const int row = RowOfKey(m_keyValue);
    // Without a current row either direction goes to the first one. At the ends the clamp returns
    // the same row, and the step ends without an event.
    const int next = row < 0 ? 0 : qBound(0, row + delta, m_model->rowCount() - 1);
    if (next == row)
        return;
    SetKeyValue(KeyOfRow(next));
    KeyChanged();
}

void TRxDBLookupCombo::KeyChanged()
{
    if (OnChange())
        OnChange()(this);
}

bool TRxDBLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup && event->type() == QEvent::Hide && !m_closing) {
        xp::runGuarded(this, QStringLiteral("CloseUp"), QStringLiteral("forms"), [this] { CloseUp(false); });
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = m_grid->currentIndex().row();
            xp::runGuarded(this, QStringLiteral("ChooseRow"), QStringLiteral("forms"), [this, row] { ChooseRow(row); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            xp::runGuarded(this, QStringLiteral("CloseUp"), QStringLiteral("forms"), [this] { CloseUp(false); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TRxDBLookupCombo::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    xp::runGuarded(this, QStringLiteral("DropDown"), QStringLiteral("forms"), [this] {
        if (PopupVisible())
            CloseUp(false);
        else if (!m_dataLink.DataSource() || m_dataLink.Edit())
            DropDown();
    });
}

void TRxDBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool opens = key == Qt::Key_F4 || (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens || key == Qt::Key_Up || key == Qt::Key_Down) {
        xp::runGuarded(this, QStringLiteral("KeyDown"), QStringLiteral("forms"), [&] {
            if (m_dataLink.DataSource() && !m_dataLink.Edit())
                return;
            if (opens)
                DropDown();
            else
                StepKey(key == Qt::Key_Up ? -1 : 1);
        });
        // Accepted even when the step was refused or had no row to go to, so the key does not pass
        // on to the parent.
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TRxDBLookupCombo::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        xp::runGuarded(this, QStringLiteral("MouseWheel"), QStringLiteral("forms"), [&] {
            // Only the sign counts: an event moves one row however large its delta, and a positive
            // one moves up.
            if (!m_dataLink.DataSource() || m_dataLink.Edit())
                StepKey(delta > 0 ? -1 : 1);
        });
    event->accept();
}

QSize TRxDBLookupCombo::sizeHint() const
{
    return {145, fontMetrics().height() + 8};
}

QSize TRxDBLookupCombo::minimumSizeHint() const
{
    // Never lower than its text: a layout short of room squeezes others.
    return {ButtonWidth + 16, fontMetrics().height() + 8};
}

void TRxDBLookupCombo::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    // QRect::right() is the last pixel inside, hence the + 1: contents from 0 to 144 put the
    // button at 128 to 144, 17 pixels.
    const QRect button(inner.right() - ButtonWidth + 1, inner.top(), ButtonWidth, inner.height());
    const QRect textRect = inner.adjusted(3, 0, -ButtonWidth - 2, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_displayText, Qt::ElideRight, textRect.width()));
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = button.adjusted(3, 4, -3, -4);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}
