/*
 * Adds validation, change events, incremental search and owner-drawn items to a Qt combo box. A
 * user's choice arrives through currentIndexChanged, passes PlatformIndexChanged and
 * SelectionChanged, and is either accepted into m_lastIndex with its events fired or rolled back
 * to it. Changes made by code raise m_codeChange, which the item list shares, so that they skip
 * this path. Keys go through SearchKey before the platform gets them, whether the list is closed
 * or open. A choice made in the open list holds its close-up until the chosen row is current. Call
 * loaded() once the settings are in: it takes the starting index and installs the item painter.
 */
#include "cxComboBox.h"

#include "Exception.h"
#include "StringList.h"
#include "cxlogger.h"
#include "genmessagesunit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

constexpr int SearchIntervalMs = 2000;

// Lets the combo box paint and measure its items in the owner-drawn styles;
// the other styles keep the ordinary painting.
class TcxComboItemDelegate : public QStyledItemDelegate
{
public:
    explicit TcxComboItemDelegate(TcxComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!ownerDrawn()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A draw handler may change the pen, font or brush; saving and restoring keeps that from
        // leaking into the next item.
        painter->save();
        m_combo->DrawListItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected,
                              option.state & QStyle::State_Enabled);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!ownerDrawn())
            return size;
        // The height starts from ItemHeight, or from the style's own size when that is 0, and
        // MeasureListItem may then replace it. The width stays the style's.
        int height = m_combo->ItemHeight() > 0 ? m_combo->ItemHeight() : size.height();
        m_combo->MeasureListItem(index.row(), height);
        size.setHeight(height);
        return size;
    }

private:
    // Asked at each paint and measure rather than stored, because SetReadOnly switches the style
    // while the delegate stays installed.
    bool ownerDrawn() const
    {
        const TComboBoxStyle s = m_combo->Style();
        return s == TComboBoxStyle::csOwnerDrawFixed || s == TComboBoxStyle::csOwnerDrawVariable ||
               s == TComboBoxStyle::csOwnerDrawEditableFixed || s == TComboBoxStyle::csOwnerDrawEditableVariable;
    }

    TcxComboBox *m_combo;
};

// The styles that carry a line edit. The remaining three, csDropDownList among them, have none, so
// lineEdit() is null there and callers must test it.
bool isEditableStyle(TComboBoxStyle style)
{
    return style == TComboBoxStyle::csDropDown || style == TComboBoxStyle::csSimple ||
           style == TComboBoxStyle::csOwnerDrawEditableFixed || style == TComboBoxStyle::csOwnerDrawEditableVariable;
}

} // namespace

// ---------------------------------------------------------------------------

namespace xp {

// Null when the list serves a plain QComboBox; the bookkeeping, sorting and search steps are then
// skipped.
TcxComboBox *TComboStrings::cx() const
{
    return qobject_cast<TcxComboBox *>(m_combo);
}

// Mutes PlatformIndexChanged until the matching endChange. It counts rather than sets a flag, so a
// muted change may run inside another one.
void TComboStrings::beginChange() const
{
    if (TcxComboBox *c = cx())
        ++c->m_codeChange;
}

void TComboStrings::endChange() const
{
    if (TcxComboBox *c = cx())
        --c->m_codeChange;
}

int TComboStrings::Count() const
{
    return m_combo->count();
}

// The limit is a parameter because inserting allows one position more than reading does. It
// throws, so callers check before beginChange; a throw after it would leave the counter raised and
// the control mute.
void TComboStrings::checkIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw EStringListError(QStringLiteral("List index (%1) out of bounds").arg(index));
}

QString TComboStrings::Strings(int index) const
{
    checkIndex(index, Count());
    return m_combo->itemText(index);
}

QVariant TComboStrings::Objects(int index) const
{
    checkIndex(index, Count());
    return m_combo->itemData(index);
}

void TComboStrings::SetString(int index, const QString &s)
{
    checkIndex(index, Count());
    m_combo->setItemText(index, s);
}

void TComboStrings::SetObject(int index, const QVariant &object)
{
    checkIndex(index, Count());
    m_combo->setItemData(index, object);
}

int TComboStrings::Add(const QString &s)
{
    return AddObject(s, QVariant());
}

int TComboStrings::AddObject(const QString &s, const QVariant &object)
{
    int index = Count();
    // In a sorted list the new text goes behind those that are equal or smaller, ignoring case.
    // With Anna, Bob, Carl, adding "bob" passes indexes 0 and 1, stops at Carl and lands at 2.
    if (cx() && cx()->m_sorted) {
        index = 0;
        while (index < Count() && m_combo->itemText(index).compare(s, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    InsertObject(index, s, object);
    return index;
}

void TComboStrings::Insert(int index, const QString &s)
{
    InsertObject(index, s, QVariant());
}

void TComboStrings::InsertObject(int index, const QString &s, const QVariant &object)
{
    // An index equal to the count appends: with 3 items, 3 is valid and 4 raises the error.
    checkIndex(index, Count() + 1);
    const int current = m_combo->currentIndex();
    beginChange();
    m_combo->insertItem(index, s, object);
    // The platform chooses the first item of an empty list by itself.
    if (current < 0 && m_combo->currentIndex() >= 0)
        m_combo->setCurrentIndex(-1);
    endChange();
}

void TComboStrings::Delete(int index)
{
    checkIndex(index, Count());
    beginChange();
    m_combo->removeItem(index);
    endChange();
}

void TComboStrings::Clear()
{
    beginChange();
    m_combo->clear();
    endChange();
    // The typed prefix belonged to the items just removed, so the next key starts a new search.
    if (cx())
        cx()->ClearSearch();
}

int TComboStrings::IndexOf(const QString &s) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_combo->itemText(i).compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TComboStrings::IndexOfObject(const QVariant &object) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_combo->itemData(i) == object)
            return i;
    return -1;
}

void TComboStrings::Assign(const TStringList &items)
{
    Clear();
    for (int i = 0; i < items.Count(); ++i)
        AddObject(items.Strings(i), items.Objects(i));
}

void TComboStrings::Assign(const QStringList &items)
{
    Clear();
    for (const QString &s : items)
        Add(s);
}

QStringList TComboStrings::toStringList() const
{
    QStringList list;
    for (int i = 0; i < Count(); ++i)
        list.append(m_combo->itemText(i));
    return list;
}

} // namespace xp

// ---------------------------------------------------------------------------

TcxComboBox::TcxComboBox(QWidget *parent)
    : QComboBox(parent),
      m_properties(std::make_unique<TcxComboBoxProperties>(this)),
      m_testProp(std::make_unique<TTestProp>()),
      m_items(this)
{
    setStyle(TComboBoxStyle::csDropDown);
    m_savedStyle = m_style;
    // Single shot, and restarted by SearchKey, so it runs out only after a full interval without a
    // search key.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(SearchIntervalMs);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] {
        if (!m_searchText.isEmpty()) {
            m_searchText.clear();
            update();
        }
    });
    // Fires for changes by code as well; PlatformIndexChanged sorts those out by m_codeChange.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { PlatformIndexChanged(); });
    // The list hides before it makes the chosen row current; the close-up
    // that ends a choice is told once the row is.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { FinishCloseUp(); });
    // Three objects are watched because the events differ by receiver: keys reach the view, mouse
    // releases its viewport, and the hiding of the list its container. A view set later would not
    // carry these filters.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    if (QWidget *container = view()->parentWidget())
        container->installEventFilter(this);
}

TcxComboBox::~TcxComboBox() = default;

// Qt creates a new line edit when a combo box becomes editable and deletes it when it stops being
// so. The edit settings are therefore applied again on each switch to an editable style, from the
// values kept in the members.
void TcxComboBox::setStyle(TComboBoxStyle style)
{
    m_style = style;
    const bool editable = isEditableStyle(style);
    if (editable != isEditable()) {
        ++m_codeChange;
        setEditable(editable);
        --m_codeChange;
        if (editable)
            ApplyEditSettings();
    }
}

// Brings a fresh line edit to the stored settings. The completer goes because Qt's own completion
// would finish typed text beside the search done here. A maximum length of 0 or less falls back to
// 32767.
void TcxComboBox::ApplyEditSettings()
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    // Typed text never becomes an item of the list.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    edit->setReadOnly(m_platformReadOnly);
    edit->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
    edit->setPlaceholderText(m_textHint);
    // textEdited reports typing only, not setText, so filling the edit from code stays silent. The
    // connection ends with the line edit, so a later one gets its own.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!m_eventsLocked)
            Notify(OnChange());
    });
}

void TcxComboBox::setMaxLength(int length)
{
    m_maxLength = length;
    if (lineEdit())
        lineEdit()->setMaxLength(length > 0 ? length : 32767);
}

void TcxComboBox::setTextHint(const QString &hint)
{
    m_textHint = hint;
    if (lineEdit())
        lineEdit()->setPlaceholderText(hint);
}

// Sorting moves the rows, so the chosen item is found again by its text and object together; the
// text alone could hit a duplicate with another key.
void TcxComboBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    if (!sorted || count() < 2)
        return;
    const QString chosen = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    const QVariant chosenObject = currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
    ++m_codeChange;
    model()->sort(0);
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == chosen && itemData(i) == chosenObject) {
            setCurrentIndex(i);
            break;
        }
    --m_codeChange;
}

// Fires no change events in either branch. With a line edit, the text is shown as given and the
// index stays; without one, the item with that text is chosen, or none if it is absent.
void TcxComboBox::setText(const QString &text)
{
    if (lineEdit()) {
        ++m_codeChange;
        setEditText(text);
        --m_codeChange;
    } else {
        SetIndexSilently(m_items.IndexOf(text));
    }
}

void TcxComboBox::setHint(const QString &hint)
{
    m_hint = hint;
    setToolTip(m_showHint ? m_hint : QString());
}

void TcxComboBox::setShowHint(bool show)
{
    m_showHint = show;
    setToolTip(m_showHint ? m_hint : QString());
}

void TcxComboBox::Notify(const TNotifyEvent &event)
{
    if (event)
        event(this);
}

// Moves the index without events and leaves m_lastIndex to the caller. For -1 the line edit is
// emptied too, since it may hold typed text that belongs to no item.
void TcxComboBox::SetIndexSilently(int index)
{
    ++m_codeChange;
    setCurrentIndex(index);
    if (index < 0 && lineEdit())
        lineEdit()->clear();
    --m_codeChange;
}

// OnSelect comes last, after the change events, and only for a choice that validation accepted.
void TcxComboBox::PlatformIndexChanged()
{
    if (m_codeChange > 0 || m_eventsLocked)
        return;
    if (SelectionChanged())
        Notify(OnSelect());
}

// Compares the current index with m_lastIndex, the last accepted one. If that is 2 and the user
// picks 5, a refusal puts 2 back and no event fires; an acceptance stores 5 first, so handlers
// already read it from LastIndex(). While events are locked it does nothing and reports success.
bool TcxComboBox::SelectionChanged()
{
    if (m_eventsLocked)
        return true;
    const int index = currentIndex();
    if (index != m_lastIndex) {
        if (!ValidateIndex(index)) {
            m_eventsLocked = true;
            SetIndexSilently(m_lastIndex);
            m_eventsLocked = false;
            return false;
        }
        m_lastIndex = index;
    }
    UpdateHint();
    Notify(OnChange());
    Notify(m_properties->OnEditValueChanged());
    Notify(m_properties->OnChange());
    return true;
}

// Asks OnValidate, passing an empty value, and decides by the error flag alone; the text only
// serves the message. The last accepted index is not validated again, which lets SelectionChanged
// run after SetItemIndex without asking twice.
bool TcxComboBox::ValidateIndex(int index)
{
    const TcxEditValidateEvent &validate = m_properties->OnValidate();
    if (!validate || index == m_lastIndex)
        return true;
    QVariant displayValue;
    QString errorText;
    bool error = false;
    validate(this, displayValue, errorText, error);
    if (!error)
        return true;
    // A refusal without a text is silent. With no dialog service set up, the message goes to the
    // log instead.
    if (!errorText.isEmpty()) {
        if (TUserDialogs *dialogs = xp::controlDialogs())
            dialogs->ShowError(errorText);
        else
            TLogSystem::GetLogger(QStringLiteral("forms"))->Log(0, errorText);
    }
    return false;
}

// An index below -1 or past the end is ignored, and a refused one leaves the choice as it was.
// OnSelect is not raised from here.
void TcxComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= count())
        return;
    if (!ValidateIndex(index))
        return;
    const int previous = currentIndex();
    SetIndexSilently(index);
    UpdateHint();
    if (index != previous) {
        // Stored before SelectionChanged, which would otherwise take the index for a new one and
        // validate it again.
        m_lastIndex = index;
        if (m_properties->OnEditValueChanged() || m_properties->OnChange())
            SelectionChanged();
    }
}

void TcxComboBox::SetComboItemIndex(int index)
{
    SetItemIndex(index);
    if (index < 0 && lineEdit())
        lineEdit()->clear();
}

// The lock is a flag, not a count: the first unlock ends it however often it was set. Unlocking
// with notify fires the two events of the properties, whether or not the value changed, but not
// the control's own OnChange.
void TcxComboBox::SetEventsLocked(bool locked, bool notify)
{
    m_eventsLocked = locked;
    if (!locked && notify) {
        Notify(m_properties->OnEditValueChanged());
        Notify(m_properties->OnChange());
    }
}

void TcxComboBox::SelectText(const QString &text)
{
    SetItemIndex(m_items.IndexOf(text));
    SelectionChanged();
}

QVariant TcxComboBox::GetSelectedObject() const
{
    const int index = currentIndex();
    return index >= 0 ? itemData(index) : QVariant();
}

// Turns the tooltip on when the chosen text is wider than the room left beside the button. With a
// width of 120 and a scroll bar extent of 16, the room is 100, so a text of 101 pixels gets a
// hint. It writes to the same m_hint as setHint, and so replaces a form's hint text.
void TcxComboBox::UpdateHint()
{
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    const int index = currentIndex();
    if (index < 0) {
        m_hint.clear();
        setShowHint(false);
        return;
    }
    const QString text = itemText(index);
    const int room = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 4;
    if (fontMetrics().horizontalAdvance(text) > room) {
        m_hint = text;
        setShowHint(true);
    } else {
        setShowHint(false);
    }
}

void TcxComboBox::SetReadOnly(bool value)
{
    if (value == m_readOnlyMode)
        return;
    m_readOnlyMode = value;
    // During loading only the flag is kept; loaded() switches the style once the other settings
    // are in.
    if (xp::isLoading(this))
        return;
    SetEventsLocked(true, false);
    const int h = height();
    if (value) {
        m_savedStyle = m_style;
        setStyle(TComboBoxStyle::csOwnerDrawVariable);
    } else {
        setStyle(m_savedStyle);
    }
    // Changing the style adds or removes the line edit, which may alter the size; the former
    // height is put back.
    resize(width(), h);
    SetEventsLocked(false, false);
    update();
}

void TcxComboBox::loaded()
{
    if (!parentWidget())
        return;
    // A pure list becomes an editable combo with a read-only line edit, which gives the search a
    // caret and a selection to show. m_platformReadOnly must be set before setStyle, because
    // ApplyEditSettings reads it there.
    if (m_style == TComboBoxStyle::csDropDownList) {
        m_platformReadOnly = true;
        setStyle(TComboBoxStyle::csDropDown);
        if (currentIndex() < 0 && lineEdit())
            lineEdit()->clear();
    }
    // The starting point for later comparisons: without it, the loaded item would count as a new
    // choice.
    m_lastIndex = currentIndex();
    if (m_readOnlyMode) {
        if (m_itemHeight == 0)
            m_itemHeight = 2 * fontMetrics().height();
        // Taken after the conversion above, so leaving read-only mode returns to the converted
        // style.
        m_savedStyle = m_style;
        setStyle(TComboBoxStyle::csOwnerDrawVariable);
    }
    UpdateHint();
    setItemDelegate(new TcxComboItemDelegate(this));
}

// Three ways to paint, in this order: word-wrapped for the open list in read-only mode, the form's
// OnDrawItem, or a single plain line. An index outside the list paints an empty text.
void TcxComboBox::DrawListItem(QPainter &painter, int index, const QRect &rect, bool selected, bool enabled)
{
    const QString text = index >= 0 && index < count() ? itemText(index) : QString();
    const QPalette pal = palette();
    if (m_readOnlyMode && view()->isVisible()) {
        painter.fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        QColor textColor = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        if (!isEnabled())
            textColor = pal.color(QPalette::Disabled, QPalette::Text);
        painter.setPen(textColor);
        painter.setFont(font());
        painter.drawText(rect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        return;
    }
    if (const TcxEditDrawItemEvent &draw = OnDrawItem()) {
        draw(this, painter, index, rect, selected);
        return;
    }
    painter.fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    painter.setPen(selected ? pal.color(QPalette::HighlightedText)
                            : pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// The height comes in with a default and keeps it when no handler is set. Read-only mode works it
// out without asking OnMeasureItem: at a control width of 200 and a scroll bar of 16, the text
// wraps at 184, and two lines of 15 give 30 + 4 = 34.
void TcxComboBox::MeasureListItem(int index, int &height)
{
    if (m_readOnlyMode) {
        const int listWidth = m_listWidth < 1 ? width() : m_listWidth;
        const int w = listWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const QString text = index >= 0 && index < count() ? itemText(index) : QString();
        const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, qMax(w, 1), 100000), Qt::TextWordWrap, text);
        height = bounds.height() + 4;
        return;
    }
    if (const TcxEditMeasureItemEvent &measure = OnMeasureItem())
        measure(this, index, height);
}

// --- incremental search ----------------------------------------------------

int TcxComboBox::FindItemByPrefix(const QString &prefix) const
{
    // The first match in list order wins. Blanks around the item are ignored, so indented items
    // are found by their first letter.
    for (int i = 0; i < count(); ++i)
        if (itemText(i).trimmed().startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

void TcxComboBox::SelectBehindSearch()
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    // The caret stands behind the typed part, the rest of the item selected.
    const QString text = edit->text();
    // The search ignored leading blanks, so they are counted back in. For "  Berlin" and the
    // search "be", leading is 2, length 8 and typed 4.
    int leading = 0;
    while (leading < text.size() && text.at(leading).unicode() <= 32)
        ++leading;
    const int length = int(text.size());
    const int typed = qMin(length, leading + int(m_searchText.size()));
    // The negative length selects backwards, which leaves the caret at the left end: from 8 by -4
    // marks "rlin" with the caret behind "Be".
    edit->setSelection(length, typed - length);
}

void TcxComboBox::ClearSearch()
{
    m_searchText.clear();
}

bool TcxComboBox::SearchKey(QKeyEvent *event)
{
    // In other list styles the platform handles the key.
    if (m_properties->DropDownListStyle() != TcxEditDropDownListStyle::lsFixedList)
        return false;
    QLineEdit *edit = lineEdit();
    if (event->key() == Qt::Key_Escape) {
        m_searchText.clear();
        if (edit)
            edit->setSelection(int(edit->text().size()), -int(edit->text().size()));
    } else if (event->key() == Qt::Key_Backspace) {
        // A character outside the basic plane takes two code units; both go together, or half a
        // character would stay in the search.
        if (!m_searchText.isEmpty())
            m_searchText.chop(m_searchText.size() > 1 && m_searchText.back().isLowSurrogate() ? 2 : 1);
        // Backspace shortens the search but keeps the item: "Ber" becomes "Be" and Berlin stays,
        // with more of it selected. If the shorter text no longer fits the current item, the
        // search is dropped and the whole text selected.
        if (currentIndex() < 0) {
            if (edit)
                edit->clear();
            m_searchText.clear();
        } else if (itemText(currentIndex()).trimmed().startsWith(m_searchText, Qt::CaseInsensitive)) {
            SelectBehindSearch();
        } else {
            m_searchText.clear();
            if (edit)
                edit->selectAll();
        }
    } else {
        const QString text = event->text();
        // Keys without a printable character, such as arrows, Tab, Enter and Delete, are left to
        // the platform.
        if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0) == QChar(127))
            return false;
        // Kept even if nothing matches: after "Bx" the item stays, and further letters extend a
        // prefix that finds nothing until Backspace, Escape or the timer changes it.
        m_searchText += text;
        const int found = FindItemByPrefix(m_searchText);
        if (found >= 0) {
            if (found != currentIndex()) {
                SetItemIndex(found);
                // Validation may have refused the item, so the change is told only if the index
                // really moved.
                if (currentIndex() == found)
                    SelectionChanged();
            }
            SelectBehindSearch();
        }
    }
    m_searchTimer.start();
    return true;
}

// --- events ----------------------------------------------------------------

void TcxComboBox::keyPressEvent(QKeyEvent *event)
{
    // A handler swallows the key by setting it to 0, and OnKeyPress below does so with a null
    // character. Another value is not passed on; the event continues as it came.
    if (const TKeyEvent &down = OnKeyDown()) {
        int key = event->key();
        down(this, key, event->modifiers());
        if (key == 0)
            return;
    }
    if (const TKeyPressEvent &press = OnKeyPress(); press && !event->text().isEmpty()) {
        QChar c = event->text().at(0);
        press(this, c);
        if (c.isNull())
            return;
    }
    if (SearchKey(event))
        return;
    QComboBox::keyPressEvent(event);
}

void TcxComboBox::keyReleaseEvent(QKeyEvent *event)
{
    if (const TKeyEvent &up = OnKeyUp()) {
        int key = event->key();
        up(this, key, event->modifiers());
    }
    const TShortCut clearKey = m_properties->ClearKey();
    // Acts on release and skips auto-repeat, so holding the key down clears once. A ClearKey of 0
    // means none.
    if (clearKey != 0 && !event->isAutoRepeat() && xp::keyEventToShortCut(event) == clearKey) {
        m_searchText.clear();
        SetItemIndex(-1);
        Notify(m_properties->OnChange());
        Notify(OnChange());
    }
    QComboBox::keyReleaseEvent(event);
}

void TcxComboBox::wheelEvent(QWheelEvent *event)
{
    if (!m_mouseWheelEnabled) {
        // Accepted rather than ignored, so the wheel does not go on to a scrolling parent either.
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TcxComboBox::focusInEvent(QFocusEvent *event)
{
    m_searchText.clear();
    QComboBox::focusInEvent(event);
    Notify(OnEnter());
}

void TcxComboBox::focusOutEvent(QFocusEvent *event)
{
    m_searchText.clear();
    QComboBox::focusOutEvent(event);
    Notify(OnExit());
}

void TcxComboBox::mousePressEvent(QMouseEvent *event)
{
    m_searchText.clear();
    QComboBox::mousePressEvent(event);
}

void TcxComboBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QComboBox::mouseDoubleClickEvent(event);
    Notify(OnDblClick());
}

void TcxComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    UpdateHint();
}

void TcxComboBox::showPopup()
{
    // A close-up still held from the previous list is told first, so OnCloseUp never follows the
    // OnDropDown of the next one.
    FinishCloseUp();
    // Before the platform opens the list, so a handler can still fill the items.
    Notify(OnDropDown());
    QComboBox::showPopup();
    // Read back from the view because the platform opens nothing when there are no items.
    m_listOpen = view()->isVisible();
}

void TcxComboBox::hidePopup()
{
    const QModelIndex row = view()->currentIndex();
    // Must be worked out before the platform hides the list, while the open flag and the
    // highlighted row still describe it.
    const bool choosing = m_choosingEvent && m_listOpen && row.isValid() && row.flags().testFlag(Qt::ItemIsEnabled);
    m_choosingEvent = false;
    // Cleared before hiding, so the Hide event seen by eventFilter does not tell the same close-up
    // a second time.
    m_listOpen = false;
    QComboBox::hidePopup();
    m_closeUpHeld = true;
    // Without a choice the close-up is told at once. With one, it waits for the activated signal
    // or the queued call below, whichever comes first; the other finds nothing held.
    if (!choosing) {
        FinishCloseUp();
        return;
    }
    // A choice the validation turns back to no row is never activated.
    QMetaObject::invokeMethod(this, [this] { FinishCloseUp(); }, Qt::QueuedConnection);
}

void TcxComboBox::FinishCloseUp()
{
    if (!m_closeUpHeld)
        return;
    // Cleared before the event, so a handler that opens the list again does not get a second
    // close-up for this one.
    m_closeUpHeld = false;
    UpdateHint();
    Notify(OnCloseUp());
}

// The events on which the platform's list takes its highlighted row: a
// release over it, Enter or Return, F4 and Alt+Down.
bool TcxComboBox::ChoosingEvent(QObject *watched, QEvent *event) const
{
    if (event->type() == QEvent::MouseButtonRelease)
        return watched == view()->viewport();
    // ShortcutOverride reaches the view ahead of the KeyPress for the same key, so the mark is set
    // before the list can close on it.
    if (event->type() != QEvent::ShortcutOverride || watched != view())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_F4:
        return true;
    case Qt::Key_Down:
        return key->modifiers() & Qt::AltModifier;
    default:
        return false;
    }
}

bool TcxComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Set anew by each event of the list, so hidePopup learns whether the one being handled is a
    // choice.
    if (watched == view() || watched == view()->viewport())
        m_choosingEvent = ChoosingEvent(watched, event);
    // Escape and a press outside close the list without a choice.
    if (event->type() == QEvent::Hide && m_listOpen && watched == view()->parentWidget()) {
        // Reached only when the list hides without hidePopup, which would have cleared m_listOpen
        // already.
        m_listOpen = false;
        m_closeUpHeld = true;
        FinishCloseUp();
    }
    // Typing into the open list keeps searching the items in fixed-list mode.
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape is kept from the search so that it still closes the list. Keys the search
        // declines, such as the arrows, go on to the list.
        if (key->key() != Qt::Key_Escape && SearchKey(key))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}
