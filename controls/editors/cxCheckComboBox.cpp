/*
 * A combo box whose list holds check marks, and whose closed box shows a text made from the
 * checked items. Items live in a QStandardItemModel: changes of the check state run through its
 * itemChanged signal to OnItemChange, OnChange and a repaint. Keys typed in the box open the list
 * and search it, while the event filter takes over keys and clicks in the open list, so that
 * toggling does not close it. The search text and found row are shared by both paths and reset on
 * each opening; ListCurrentChanged holds the list on the found row until the user moves away.
 */
#include "cxCheckComboBox.h"

#include "Exception.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStylePainter>

TcxCheckComboBox::TcxCheckComboBox(QWidget *parent) : QComboBox(parent)
{
    // Item access casts the model to this type, so it must not be swapped for another kind. It is
    // set before the connections below because the view gets a new selection model along with it.
    setModel(new QStandardItemModel(this));
    // Check marks drawn as in an item view, whatever the style's combo menu does.
    view()->setItemDelegate(new QStyledItemDelegate(view()));
    // Keys arrive at the view and mouse events at its viewport, so both are watched. Qt runs the
    // filter installed last first, which puts this one ahead of the popup's own handling.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ListCurrentChanged(); });
    connect(static_cast<QStandardItemModel *>(model()), &QStandardItemModel::itemChanged, this,
            [this](QStandardItem *item) {
                if (OnItemChange())
                    OnItemChange()(this, item->row());
                if (OnChange())
                    OnChange()(this);
                update();
            });
}

TcxCheckComboBox::~TcxCheckComboBox() = default;

QStandardItem *TcxCheckComboBox::Item(int index) const
{
    QStandardItem *item = static_cast<QStandardItemModel *>(model())->item(index);
    // The model returns null for a row it does not have. The checks and keys go through here, so a
    // bad index raises the same exception in all of them.
    if (!item)
        throw EStringListError(QStringLiteral("List index (%1) out of bounds").arg(index));
    return item;
}

int TcxCheckComboBox::AddItem(const QString &text, qint64 key)
{
    auto *item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    item->setData(key, Qt::UserRole);
    auto *m = static_cast<QStandardItemModel *>(model());
    const QSignalBlocker block(m);
    m->appendRow(item);
    // No item is current: what the box shows depends on the check marks, not on a selected row.
    setCurrentIndex(-1);
    update();
    return m->rowCount() - 1;
}

void TcxCheckComboBox::Clear()
{
    clear();
    update();
}

QStringList TcxCheckComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TcxCheckComboBox::setItems(const QStringList &items)
{
    Clear();
    for (const QString &s : items)
        AddItem(s);
}

bool TcxCheckComboBox::Checked(int index) const
{
    return Item(index)->checkState() == Qt::Checked;
}

void TcxCheckComboBox::SetChecked(int index, bool checked)
{
    // The model's signals stay on here, so a change made by code fires the same events as a click.
    Item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

qint64 TcxCheckComboBox::GetItemKey(int index) const
{
    // -1 stands for no item and has key 0; any other index outside the list raises the exception,
    // and SetItemKey raises it for -1 too.
    if (index == -1)
        return 0;
    return Item(index)->data(Qt::UserRole).toLongLong();
}

void TcxCheckComboBox::SetItemKey(int index, qint64 key)
{
    auto *m = static_cast<QStandardItemModel *>(model());
    // Setting data sends itemChanged, which would report a mere key change as a change of the
    // check marks.
    const QSignalBlocker block(m);
    Item(index)->setData(key, Qt::UserRole);
}

QString TcxCheckComboBox::CheckedText() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        if (Checked(i))
            texts.append(itemText(i));
    return texts.join(QStringLiteral(", "));
}

QString TcxCheckComboBox::DisplayText() const
{
    // A text set by SetDisplayText wins over the check marks until it is set to empty. After that,
    // "Red" and "Blue" checked give "Red, Blue", and nothing checked gives the empty text.
    if (!m_displayText.isEmpty())
        return m_displayText;
    const QString text = CheckedText();
    return text.isEmpty() ? m_emptyText : text;
}

void TcxCheckComboBox::SetDisplayText(const QString &text)
{
    m_displayText = text;
    update();
}

void TcxCheckComboBox::SetEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

bool TcxCheckComboBox::DroppedDown() const
{
    return view()->isVisible();
}

void TcxCheckComboBox::DropDown()
{
    if (count() == 0 || DroppedDown())
        return;
    // For a short time after a close a request to open is ignored. The timer is invalid until the
    // first close, so the first opening is not held up, and a direct showPopup is not limited.
    if (m_closedAt.isValid() && m_closedAt.elapsed() < m_reopenGuardMs)
        return;
    showPopup();
}

void TcxCheckComboBox::showPopup()
{
    // Fired before Qt shows the list, so a handler can still change the items.
    if (OnDropDown())
        OnDropDown()(this);
    QComboBox::showPopup();
    m_searchText.clear();
    m_searchIndex = -1;
}

void TcxCheckComboBox::hidePopup()
{
    // Qt hides the list also when the box hides or is disabled, open or not; only
    // the close of an open list is a close-up (a form refills lists on it), and once.
    if (m_closing || !DroppedDown()) {
        QComboBox::hidePopup();
        return;
    }
    {
        const QScopedValueRollback closing(m_closing, true);
        QComboBox::hidePopup();
    }
    // Restarted before OnCloseUp, so a handler that calls DropDown already meets the reopen guard.
    m_closedAt.restart();
    if (OnCloseUp())
        OnCloseUp()(this);
}

int TcxCheckComboBox::FindItem(const QString &prefix) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

void TcxCheckComboBox::SetListCurrent(int index)
{
    // Tells ListCurrentChanged that this move is the search's own and needs no answer.
    m_searchMoving = true;
    view()->setCurrentIndex(model()->index(index, 0));
    m_searchMoving = false;
}

bool TcxCheckComboBox::Search(const QString &typed)
{
    if (typed == QLatin1String("\b")) {
        // A character outside the basic plane takes two UTF-16 units, and both go together so that
        // no lone half stays in the search text.
        if (!m_searchText.isEmpty())
            m_searchText.chop(m_searchText.size() > 1 && m_searchText.back().isLowSurrogate() ? 2 : 1);
    } else {
        m_searchText += typed;
    }
    if (m_searchText.isEmpty()) {
        m_searchIndex = -1;
        return false;
    }
    int found = FindItem(m_searchText);
    // A miss starts a new search with the last key: with "Red" and "Green", typing "r", "e", "g"
    // tries "reg", finds nothing, and goes on to "Green" with "g". Backspace only shortens the
    // text.
    if (found < 0 && typed != QLatin1String("\b")) {
        m_searchText = typed;
        found = FindItem(m_searchText);
    }
    m_searchIndex = found;
    if (found >= 0)
        SetListCurrent(found);
    // True even when nothing was found, so the key counts as used; false means only that the
    // search text is empty.
    return true;
}

void TcxCheckComboBox::ListCurrentChanged()
{
    if (m_searchMoving)
        return;
    if (m_userMoving) {
        m_searchIndex = -1;
        return;
    }
    // Some other move, neither the search's nor the user's, took the list off the found row, so it
    // is put back.
    if (m_searchIndex != -1 && view()->currentIndex().row() != m_searchIndex)
        SetListCurrent(m_searchIndex);
}

static bool isPrintable(const QString &text)
{
    // Backspace counts as printable because Search uses it to shorten its text; Delete, which can
    // arrive as character 127, does not.
    return !text.isEmpty() && (text.at(0).unicode() >= 32 || text.at(0) == u'\b') && text.at(0) != QChar(127);
}

void TcxCheckComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool altArrow = (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::AltModifier;
    const bool inherited = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                           key == Qt::Key_Enter || key == Qt::Key_Space || altArrow;
    if (inherited)
        QComboBox::keyPressEvent(event);
    else
        DropDown();
    const QString text = event->text();
    if (!altArrow && key != Qt::Key_Tab && key != Qt::Key_Backtab && isPrintable(text)) {
        // The list must be open before the search starts, because showPopup clears the search
        // text. When it is open already this does nothing.
        DropDown();
        Search(text.at(0) == u'\b' ? QStringLiteral("\b") : text);
    }
    // Accepted whatever was done with it, so a key the base class ignores does not go on to the
    // parent.
    event->accept();
}

bool TcxCheckComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            const QModelIndex current = view()->currentIndex();
            if (current.isValid())
                SetChecked(current.row(), !Checked(current.row()));
            // Eaten here, so Space in the open list toggles the current item and does not become
            // part of the search text.
            return true;
        }
        if (isPrintable(key->text()) && key->key() != Qt::Key_Escape && key->key() != Qt::Key_Return &&
            key->key() != Qt::Key_Enter) {
            if (Search(key->text().at(0) == u'\b' ? QStringLiteral("\b") : key->text()))
                return true;
            return false;
        }
        // Moving through the list by keys is the user's change.
        m_userMoving = true;
        const bool handled = QComboBox::eventFilter(watched, event);
        m_userMoving = false;
        return handled;
    }
    if (watched == view()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The view gets neither press nor double click; the whole action waits for the
            // release.
            return true;
        case QEvent::MouseButtonRelease: {
            // A click toggles the item and keeps the list open.
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            // A click ends the search, so the row found earlier no longer pulls the list back from
            // the clicked one.
            m_searchText.clear();
            m_searchIndex = -1;
            if (index.isValid()) {
                m_userMoving = true;
                view()->setCurrentIndex(index);
                m_userMoving = false;
                SetChecked(index.row(), !Checked(index.row()));
            }
            return true;
        }
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TcxCheckComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // initStyleOption fills in the text and icon of the current item, so both are replaced before
    // drawing.
    option.currentText = DisplayText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
