/*
 * Adds to the data-aware controls the events, limits and popup placement taken from their
 * Properties objects. An override typically runs the base control's step and fires the property
 * events before or after it, through a helper that skips unset ones; that order decides whether
 * handlers see the old or the new state. The lookup box prepares width and row count before the
 * base class opens the list, then corrects its position. Reads of the bound value go through the
 * data source's dataset by field name.
 */
#include "cxDBControls.h"

#include "DateFormat.h"
#include "Utf8.h"
#include "Variants.h"
#include "cxRxDateEdit.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>

namespace xp {

int lookupPopupTop(const QRect &control, int popupHeight, const QRect &workArea)
{
    // The bottom edge counted as the first pixel outside.
    const int workBottom = workArea.y() + workArea.height();
    // With a work area from 0 to 1000, a control at 900 of height 20 and a list of 200, below
    // would end at 1120, so the top becomes 700. If above does not fit either, the list is set
    // against the bottom edge, and the last line keeps a list taller than the area at its top.
    int top = control.y() + control.height();
    if (top + popupHeight > workBottom) {
        top = control.y() - popupHeight;
        if (top < workArea.y())
            top = workBottom - popupHeight;
    }
    return qMax(top, workArea.y());
}

int lookupDropDownRows(int propertyRows, bool hasList, int recordCount)
{
    if (propertyRows > 0)
        return propertyRows;
    // An empty list gives 0 here, which TRxDBLookupCombo::DropDown raises to one row; 15 records
    // give 12.
    if (hasList && recordCount <= 12)
        return recordCount;
    return 12;
}

bool memoPlaceholderReplacement(const QString &text, TDataSource *source, const QString &dataField,
                                QString &replacement)
{
    if (text.toLower() != QLatin1String("(memo)"))
        return false;
    TBufDataset *ds = source ? source->DataSet() : nullptr;
    if (!ds)
        return false;
    const QString value = ds->FieldByName(dataField)->AsString();
    // Putting "(memo)" back would match the rule again, so a field that holds just that gives an
    // empty text.
    replacement = value == QLatin1String("(memo)") ? QString() : value;
    return true;
}

namespace {

void fire(const TNotifyEvent &event, QObject *sender)
{
    if (event)
        event(sender);
}

// The value of the field named dataField of the source's dataset.
QVariant boundValue(TDataSource *source, const QString &dataField)
{
    TBufDataset *ds = source ? source->DataSet() : nullptr;
    // A missing dataset and a null field both give Null, so callers cannot tell them apart.
    if (!ds)
        return varNull();
    TField *field = ds->FieldByName(dataField);
    return field->IsNull() ? varNull() : field->AsVariant();
}

} // namespace
} // namespace xp

// --- text edit

TcxCustomDBTextEdit::TcxCustomDBTextEdit(QWidget *parent) : TDBEdit(parent) {}

TcxCustomDBTextEdit::~TcxCustomDBTextEdit() = default;

void TcxCustomDBTextEdit::Change()
{
    TDBEdit::Change();
    // Fired before the cut below, so a handler can still see a text longer than MaxLength.
    xp::fire(m_properties->OnEditValueChanged(), this);
    const int maxLength = m_properties->MaxLength();
    const QString current = text();
    // The copy counts from 1: with MaxLength 5, "abcdefg" becomes "abcde". A MaxLength of 0 sets
    // no limit. The pass that cuts returns without applying the placeholder rule.
    if (maxLength > 0 && xp::utf8Length(current) > maxLength) {
        setText(xp::utf8Copy(current, 1, maxLength));
        return;
    }
    QString replacement;
    if (xp::memoPlaceholderReplacement(text(), DataSource(), DataField(), replacement))
        setText(replacement);
}

// --- memo

TcxCustomDBMemo::TcxCustomDBMemo(QWidget *parent) : TDBMemo(parent) {}

TcxCustomDBMemo::~TcxCustomDBMemo() = default;

void TcxCustomDBMemo::Change()
{
    TDBMemo::Change();
    xp::fire(m_properties->OnEditValueChanged(), this);
}

// --- combo box

TcxCustomDBCombobox::TcxCustomDBCombobox(QWidget *parent) : TDBComboBox(parent) {}

TcxCustomDBCombobox::~TcxCustomDBCombobox() = default;

void TcxCustomDBCombobox::ApplyMemoPlaceholder()
{
    QString replacement;
    // The base version is called by name, as this class's own SetComboText would come back here.
    if (xp::memoPlaceholderReplacement(currentText(), DataSource(), DataField(), replacement))
        TDBComboBox::SetComboText(replacement);
}

void TcxCustomDBCombobox::SetComboText(const QString &text)
{
    TDBComboBox::SetComboText(text);
    ApplyMemoPlaceholder();
}

void TcxCustomDBCombobox::Change()
{
    TDBComboBox::Change();
    xp::fire(m_properties->OnEditValueChanged(), this);
    ApplyMemoPlaceholder();
}

void TcxCustomDBCombobox::DropDown()
{
    TDBComboBox::DropDown();
    xp::fire(m_properties->OnPopup(), this);
}

void TcxCustomDBCombobox::wheelEvent(QWheelEvent *event)
{
    if (!m_mouseWheelEnabled) {
        // Accepted though unused, so that a scroll area around the box does not scroll instead.
        event->accept();
        return;
    }
    TDBComboBox::wheelEvent(event);
}

// --- lookup combo box

TcxDBCustomLookupComboBox::TcxDBCustomLookupComboBox(QWidget *parent) : TRxDBLookupCombo(parent)
{
    setFrameShape(QFrame::Box);
}

TcxDBCustomLookupComboBox::~TcxDBCustomLookupComboBox() = default;

void TcxDBCustomLookupComboBox::setProperties(const TcxLookupComboBoxProperties &properties)
{
    m_properties->Assign(properties);
    // The box's own change event gets the same handler, which is why KeyChanged fires one of the
    // two and not both.
    setOnChange(m_properties->OnChange());
}

TField *TcxDBCustomLookupComboBox::GetField() const
{
    TDataSource *source = DataSource();
    TBufDataset *ds = source ? source->DataSet() : nullptr;
    return ds ? ds->FieldByName(DataField()) : nullptr;
}

QVariant TcxDBCustomLookupComboBox::GetEditValue() const
{
    return xp::boundValue(DataSource(), DataField());
}

void TcxDBCustomLookupComboBox::AutoSizeList()
{
    int sum = 0;
    TDataSource *source = LookupSource();
    TBufDataset *list = source ? source->DataSet() : nullptr;
    if (list && list->Active()) {
        const QFontMetrics metrics(font());
        // Read row by row without moving the list's cursor, so that the
        // current list row stays the key's.
        const std::vector<qsizetype> rows = list->AcceptedRows();
        // Every field of the list counts, not only the displayed ones. Widest texts of 90 and 40
        // pixels give 122 + 72 = 194.
        for (int f = 0; f < list->FieldCount(); ++f) {
            int widest = 0;
            qsizetype length = 0;
            for (qsizetype row : rows) {
                const QString text = list->RowText(row, f);
                const int width = metrics.horizontalAdvance(text);
                if (width > widest) {
                    widest = width;
                    length = xp::utf8Length(text);
                }
            }
            // The length is that of the widest text in pixels, which need not have the most
            // characters. TRxDBLookupCombo::DropDown reads DisplayWidth as the column's weight, so
            // this must run before it; a column of empty texts gets 0 and counts there as 1.
            list->Fields()[f]->DisplayWidth = int(length);
            sum += widest + 32;
        }
    }
    SetDropDownWidth(qMax(sum, 100));
}

void TcxDBCustomLookupComboBox::DropDown()
{
    // Comes first so that a handler can still change the properties and the list that the
    // following steps read.
    xp::fire(m_properties->OnInitPopup(), this);
    if (m_properties->DropDownAutoSize())
        AutoSizeList();
    TDataSource *source = LookupSource();
    TBufDataset *list = source ? source->DataSet() : nullptr;
    SetDropDownCount(xp::lookupDropDownRows(m_properties->DropDownRows(), list != nullptr,
                                            list ? list->RecordCount() : 0));
    TRxDBLookupCombo::DropDown();
    // The base class has put the list directly under the box; only its top is corrected and the
    // left edge stays.
    if (QFrame *popup = PopupWindow()) {
        const QRect control(mapToGlobal(QPoint(0, 0)), size());
        QScreen *screen = QGuiApplication::screenAt(control.topLeft());
        // screenAt returns null when the box's corner lies outside every screen, for instance in a
        // window dragged partly off the desktop.
        if (!screen)
            screen = this->screen();
        popup->move(popup->x(), xp::lookupPopupTop(control, popup->height(), screen->availableGeometry()));
    }
    xp::fire(m_properties->OnPopup(), this);
}

// A close without a new key is no change: firing there re-ran the handlers
// (typed dates reset) and a key stepped by arrows or the wheel fired none.
void TcxDBCustomLookupComboBox::KeyChanged()
{
    if (m_properties->OnChange())
        xp::fire(m_properties->OnChange(), this);
    else
        TRxDBLookupCombo::KeyChanged();
}

void TcxDBCustomLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        xp::runGuarded(this, QStringLiteral("KeyDown"), QStringLiteral("forms"), [this] {
            // A box that cannot write its field keeps its key, as the arrows
            // do: no blank text over the stored value, no change event.
            if (m_dataLink.DataSource() && !m_dataLink.Edit())
                return;
            const QString before = KeyValue();
            // The key becomes the text "0", not an empty one: the box shows the row with key 0 if
            // the list has one and is blank otherwise. A key that is already "0" fires no event.
            SetKeyValue(0);
            if (KeyValue() != before)
                KeyChanged();
        });
    TRxDBLookupCombo::keyPressEvent(event);
}

void TcxDBCustomLookupComboBox::wheelEvent(QWheelEvent *event)
{
    if (!m_mouseWheelEnabled) {
        event->accept();
        return;
    }
    TRxDBLookupCombo::wheelEvent(event);
}

// --- check box

TcxCustomDBCheckBox::TcxCustomDBCheckBox(QWidget *parent) : TDBCheckBox(parent)
{
    SetValueChecked(QStringLiteral("1"));
    SetValueUnchecked(QStringLiteral("0"));
}

TcxCustomDBCheckBox::~TcxCustomDBCheckBox() = default;

void TcxCustomDBCheckBox::setProperties(const TcxCheckBoxProperties &properties)
{
    SetAllowGrayed(false);
    m_properties->Assign(properties);
}

void TcxCustomDBCheckBox::FirePropertyEvents()
{
    xp::fire(m_properties->OnChange(), this);
    xp::fire(m_properties->OnEditValueChanged(), this);
}

Qt::CheckState TcxCustomDBCheckBox::GetFieldCheckState()
{
    Qt::CheckState state = TDBCheckBox::GetFieldCheckState();
    if (!AllowGrayed() && state == Qt::PartiallyChecked)
        state = Qt::Unchecked;
    // Reading the state fires the events too, whether or not it differs from the one before, so
    // handlers must expect calls without a user's click.
    FirePropertyEvents();
    return state;
}

void TcxCustomDBCheckBox::DoOnChange()
{
    // The base call writes the field, so these handlers run while it still holds its old value.
    FirePropertyEvents();
    TDBCheckBox::DoOnChange();
}

// --- date edit

TcxCustomDBDateEdit::TcxCustomDBDateEdit(QWidget *parent) : TDBDateEdit(parent) {}

TcxCustomDBDateEdit::~TcxCustomDBDateEdit() = default;

QVariant TcxCustomDBDateEdit::GetEditValue() const
{
    return xp::boundValue(DataSource(), DataField());
}

void TcxCustomDBDateEdit::EditChange()
{
    TDBDateEdit::EditChange();
    xp::fire(m_properties->OnChange(), this);
    xp::fire(m_properties->OnEditValueChanged(), this);
}

// --- label

TcxCustomDBLabel::TcxCustomDBLabel(QWidget *parent) : TcxLabel(parent) {}

TcxCustomDBLabel::~TcxCustomDBLabel() = default;

// --- spin edit

TcxCustomDBSpinEdit::TcxCustomDBSpinEdit(QWidget *parent) : TcxSpinEdit(parent)
{
    // Called by its class name because this class's setProperties hides it; that one copies
    // values, whereas this hands over the object itself.
    TcxCustomSpinEdit::setProperties(m_properties.get());
    connect(this, &QSpinBox::valueChanged, this, [this] {
        xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"),
                       [this] { xp::fire(m_properties->OnEditValueChanged(), this); });
    });
}

TcxCustomDBSpinEdit::~TcxCustomDBSpinEdit()
{
    // m_properties is destroyed before the QSpinBox base, so a value change signalled during the
    // base's teardown must no longer reach the lambda that uses it.
    disconnect(this, &QSpinBox::valueChanged, this, nullptr);
}

// --- RX date edit

void TcxRxDBDateEdit::ShowCalendarPopup()
{
    // The popup has to exist before it is tested, sized and given a date.
    EnsurePopup();
    if (!Popup() || ReadOnly() || !AcceptInput(this))
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = this->screen();
    // The position is worked out from the popup's size, so the size must be settled first.
    Popup()->adjustSize();
    // The right edges lined up (placement 0 of the date edit).
    const QPoint at = xp::rxDatePopupPosition(QRect(topLeft, size()), Popup()->size(), screen->availableGeometry(), 0);

    QString rest = text();
    // An edit holding only blanks and dots, such as "  .  .    ", counts as empty and is not
    // parsed.
    rest.remove(u' ').remove(u'.');
    if (!rest.isEmpty()) {
        TDateTime value = 0;
        if (xp::tryStrToDate(text(), value))
            Calendar()->setSelectedDate(xp::daysToDate(value));
    }
    ShowPopupAt(at);
}
