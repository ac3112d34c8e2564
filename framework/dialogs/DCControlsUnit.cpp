/*
 * Gives one interface to several kinds of widgets: the constructor builds the widget for a kind
 * number, and the other methods switch on that number to cast it back. Signals of the input
 * widgets end in ControlChange, which marks the control as changed and calls OnChange, and which
 * returns at once while m_suppress is up. For layout CalcSize comes first, SetLeft and SetTop then
 * place label and widget, and ApplyAnchors comes last, so that FollowParentWidth can resize.
 * TDCControlList owns the controls.
 */
#include "DCControlsUnit.h"

#include "DCControlTypesInternalUnit.h"
#include "DateFormat.h"
#include "FloatText.h"
#include "StringList.h"
#include "VarUtils.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <algorithm>

namespace {

bool integerLike(const QVariant &v)
{
    const xp::TVarKind kind = xp::varKind(v);
    return xp::varKindIsInteger(kind) || kind == xp::TVarKind::Boolean;
}

QString textOf(const QVariant &v)
{
    return xp::varIsEmptyOrNull(v) ? QString() : xp::varToStr(v);
}

// Dates of the dialogs are written day, month, year.
bool readDate(const QString &text, QDate &date)
{
    // strToDate raises on a text it cannot read. Here that becomes false, so getters and checks
    // can test a half-typed date without handling exceptions.
    try {
        date = xp::daysToDate(xp::strToDate(text, QStringLiteral("dd.mm.yyyy"), u'.'));
        return date.isValid();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// Sets m_control only after the widget is built, so a signal sent during construction is dropped
// by ControlChange. The Qt connections use the widget as their context and end with it. An empty
// caption gives no separate label.
TDCControl::TDCControl(qint32 kind, const QString &name, const QString &caption, QWidget *parent) : m_kind(kind)
{
    QWidget *control = nullptr;
    bool label = !caption.isEmpty();
    switch (kind) {
    case dcctLabel: {
        auto *l = new QLabel(caption, parent);
        l->setWordWrap(true);
        control = l;
        label = false;
        break;
    }
    case dcctEdit:
    case dcctInteger:
    case dcctFloat: {
        auto *edit = new QLineEdit(parent);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { ControlChange(); });
        control = edit;
        break;
    }
    case dcctDate: {
        auto *date = new TDCEditDate(parent);
        date->setText(DCEmptyDate);
        date->OnChange = [this] { ControlChange(); };
        // Reports again when editing ends. ControlChange drops it if the change was already
        // reported, because DateChanged is then cleared.
        QObject::connect(date, &QLineEdit::editingFinished, date, [this] { ControlChange(); });
        control = date;
        break;
    }
    case dcctMemo: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, memo] {
            // QPlainTextEdit has no length limit of its own, so the text is cut afterwards: with a
            // limit of 10, a paste that makes 12 characters is replaced by the first 10. The
            // replacement fires textChanged again; m_suppress silences that inner signal and the
            // outer call reports the change.
            if (m_maxLength > 0 && memo->toPlainText().size() > m_maxLength) {
                m_suppress = true;
                memo->setPlainText(memo->toPlainText().left(m_maxLength));
                m_suppress = false;
            }
            ControlChange();
        });
        control = memo;
        break;
    }
    case dcctCheckBox: {
        auto *box = new TDCCheckBox(parent);
        box->setText(caption);
        box->OnChange = [this] { ControlChange(); };
        control = box;
        label = false;
        break;
    }
    case dcctComboBox: {
        auto *combo = new TDCCombobox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(combo, &QComboBox::currentTextChanged, combo, [this] { ControlChange(); });
        control = combo;
        break;
    }
    default:
        throw EUnknownControlType(QStringLiteral("Unknown control type"));
    }
    // Name(), and through it the dialog's search by name, reads this object name; renaming the
    // widget renames the control.
    control->setObjectName(name);
    control->resize(control->sizeHint());
    m_control = control;
    if (label) {
        m_label = new QLabel(caption, parent);
        m_label->setWordWrap(kind != dcctMemo && kind != dcctComboBox);
        m_label->adjustSize();
    }
}

// Both members are QPointers: a widget already destroyed by its parent reads as null, and deleting
// null does nothing.
TDCControl::~TDCControl()
{
    delete m_label.data();
    delete m_control.data();
}

QString TDCControl::Name() const
{
    return m_control ? m_control->objectName() : QString();
}

// Guards the casts that follow it, since the Qt parent can destroy the widget before this object
// goes.
void TDCControl::check() const
{
    if (!m_control)
        throw EUninitedControl(QStringLiteral("Control not initializated"));
}

void TDCControl::unknownProperty() const
{
    throw EUnknowProperty(QStringLiteral("Unknown property for this control type"));
}

bool TDCControl::isEditKind() const
{
    return m_kind == dcctEdit || m_kind == dcctInteger || m_kind == dcctFloat;
}

// The widget's text unaltered; a date comes with its mask characters. A check box raises here.
QString TDCControl::rawText() const
{
    check();
    switch (m_kind) {
    case dcctLabel: return static_cast<QLabel *>(m_control.data())->text();
    case dcctEdit:
    case dcctInteger:
    case dcctFloat:
    case dcctDate: return static_cast<QLineEdit *>(m_control.data())->text();
    case dcctMemo: return static_cast<QPlainTextEdit *>(m_control.data())->toPlainText();
    case dcctComboBox: return static_cast<QComboBox *>(m_control.data())->currentText();
    default: unknownProperty();
    }
}

// The value as text: a date is rewritten by dateToStr, an empty date mask becomes "", and a check
// box gives TRUE or FALSE, the words the tree write-back compares with.
QString TDCControl::GetText() const
{
    check();
    switch (m_kind) {
    case dcctDate: {
        auto *date = static_cast<TDCEditDate *>(m_control.data());
        if (date->IsEmpty())
            return QString();
        QDate d;
        // A text that is no date is handed on as it stands, for the checks to report.
        return readDate(date->text(), d) ? xp::dateToStr(xp::dateToDays(d)) : date->text();
    }
    case dcctCheckBox:
        return static_cast<QCheckBox *>(m_control.data())->isChecked() ? QStringLiteral("TRUE")
                                                                       : QStringLiteral("FALSE");
    case dcctComboBox: {
        auto *combo = static_cast<QComboBox *>(m_control.data());
        if (!combo->isEditable() && combo->currentIndex() < 0)
            return QString();
        return combo->currentText();
    }
    default: return rawText();
    }
}

// Differs from GetText by kind: a combo box gives its index, -1 for no choice, a check box a bool
// and a date a date-time value. Integer and float fields still give their text, so the reader has
// to convert it.
QVariant TDCControl::GetValue() const
{
    check();
    switch (m_kind) {
    case dcctDate: {
        auto *date = static_cast<TDCEditDate *>(m_control.data());
        if (date->IsEmpty())
            return QString();
        QDate d;
        if (readDate(date->text(), d))
            return xp::varFromDateTime(xp::dateToDays(d));
        return date->text();
    }
    case dcctCheckBox: return static_cast<QCheckBox *>(m_control.data())->isChecked();
    case dcctComboBox: return static_cast<QComboBox *>(m_control.data())->currentIndex();
    default: return rawText();
    }
}

// For a check box this sets the caption; its state is set by SetValue.
void TDCControl::SetText(const QString &text)
{
    check();
    m_suppress = true;
    // The date branch can raise, so a scope guard drops the flag. Left up, it would silence later
    // changes of this control.
    const auto reset = qScopeGuard([this] { m_suppress = false; });
    switch (m_kind) {
    case dcctLabel: static_cast<QLabel *>(m_control.data())->setText(text); break;
    case dcctEdit:
    case dcctInteger:
    case dcctFloat: static_cast<QLineEdit *>(m_control.data())->setText(text); break;
    case dcctMemo: static_cast<QPlainTextEdit *>(m_control.data())->setPlainText(text); break;
    case dcctComboBox: {
        auto *combo = static_cast<QComboBox *>(m_control.data());
        // A fixed list can show only its own items: a text that is not found gives index -1, no
        // choice.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
        break;
    }
    case dcctDate: {
        auto *date = static_cast<TDCEditDate *>(m_control.data());
        QDate d;
        if (text.trimmed().isEmpty() || text == DCEmptyDate)
            date->SetDateValue(QDate());
        else if (readDate(text, d))
            date->SetDateValue(d);
        else
            xp::strToDate(text, QStringLiteral("dd.mm.yyyy"), u'.'); // raises the conversion error
        // SetDateValue can raise the changed flag through textChanged. Left set, it would make the
        // next editingFinished pass for a change by the user.
        date->ClearDateChanged();
        break;
    }
    case dcctCheckBox: static_cast<QCheckBox *>(m_control.data())->setText(text); break;
    default: unknownProperty();
    }
}

// Text kinds go through SetText, which raises and drops m_suppress itself; Null becomes an empty
// text.
void TDCControl::SetValue(const QVariant &value)
{
    check();
    m_suppress = true;
    const auto reset = qScopeGuard([this] { m_suppress = false; });
    switch (m_kind) {
    case dcctLabel:
    case dcctEdit:
    case dcctInteger:
    case dcctFloat:
    case dcctMemo:
        m_suppress = false;
        SetText(textOf(value));
        break;
    case dcctDate: {
        auto *date = static_cast<TDCEditDate *>(m_control.data());
        // An empty value leaves the shown date as it is; SetText with an empty text clears it.
        if (!textOf(value).isEmpty())
            date->SetDateValue(xp::daysToDate(xp::varToDateTime(value)));
        date->ClearDateChanged();
        break;
    }
    case dcctCheckBox:
        // SetChecked rather than setChecked, so that the box also remembers the state a read-only
        // click returns to.
        static_cast<TDCCheckBox *>(m_control.data())->SetChecked(!xp::varIsEmptyOrNull(value) && value.toBool());
        break;
    case dcctComboBox: {
        auto *combo = static_cast<QComboBox *>(m_control.data());
        // Starts from no choice, so that a value matching nothing does not leave the former item
        // chosen.
        combo->setCurrentIndex(-1);
        const bool isString = xp::varKindIsString(xp::varKind(value));
        // In a fixed list a string names an item and an integer is an index: with three items, 2
        // picks the last and 3 picks none. In an editable box an integer is looked up as text, so
        // 2 picks the item "2".
        if (!combo->isEditable()) {
            if (isString) {
                combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly));
            } else if (integerLike(value)) {
                const qint64 index = xp::varToInt64(value);
                if (index >= 0 && index < combo->count())
                    combo->setCurrentIndex(int(index));
            }
        } else if (isString) {
            combo->setEditText(value.toString());
        } else if (integerLike(value)) {
            combo->setCurrentIndex(combo->findText(xp::varToStr(value), Qt::MatchExactly));
        }
        break;
    }
    default: unknownProperty();
    }
}

// Counts only the separate label: a check box or a label control gives "" although it shows a
// caption.
QString TDCControl::GetCaption() const
{
    check();
    return m_label ? m_label->text() : QString();
}

bool TDCControl::GetReadOnly() const
{
    check();
    switch (m_kind) {
    case dcctLabel: return true;
    case dcctEdit:
    case dcctInteger:
    case dcctFloat:
    case dcctDate: return static_cast<QLineEdit *>(m_control.data())->isReadOnly();
    case dcctMemo: return static_cast<QPlainTextEdit *>(m_control.data())->isReadOnly();
    case dcctCheckBox: return static_cast<TDCCheckBox *>(m_control.data())->ReadOnly();
    case dcctComboBox: return static_cast<TDCCombobox *>(m_control.data())->ReadOnly();
    default: unknownProperty();
    }
}

void TDCControl::SetReadOnly(bool value)
{
    check();
    switch (m_kind) {
    case dcctLabel: break;
    case dcctEdit:
    case dcctInteger:
    case dcctFloat:
    case dcctDate: static_cast<QLineEdit *>(m_control.data())->setReadOnly(value); break;
    case dcctMemo: static_cast<QPlainTextEdit *>(m_control.data())->setReadOnly(value); break;
    case dcctCheckBox: static_cast<TDCCheckBox *>(m_control.data())->SetReadOnly(value); break;
    case dcctComboBox: static_cast<TDCCombobox *>(m_control.data())->SetReadOnly(value); break;
    default: unknownProperty();
    }
}

// Zero or less means no limit; 32767 is QLineEdit's own default. A memo applies its limit at the
// next text change, and the remaining kinds ignore the call.
void TDCControl::SetMaxLength(int length)
{
    check();
    if (isEditKind())
        static_cast<QLineEdit *>(m_control.data())->setMaxLength(length > 0 ? length : 32767);
    else if (m_kind == dcctMemo)
        m_maxLength = length;
}

int TDCControl::GetWidth() const
{
    check();
    return m_control->width();
}

void TDCControl::SetWidth(int width)
{
    check();
    m_control->resize(width, m_control->height());
    // A width given by hand ends stretching, or the layout would overwrite it.
    if (isEditKind() || m_kind == dcctMemo)
        Stretch = false;
}

void TDCControl::SetHeight(int height)
{
    check();
    m_control->resize(m_control->width(), height);
}

void TDCControl::SetItems(const QStringList &items)
{
    check();
    if (m_kind != dcctComboBox)
        unknownProperty();
    auto *combo = static_cast<QComboBox *>(m_control.data());
    m_suppress = true;
    // New items choose nothing; an editable box keeps its text.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    // Filling an empty QComboBox selects its first item; this takes the choice back.
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(text);
    m_suppress = false;
}

void TDCControl::SetItems(const TStringList &items)
{
    SetItems(items.toStringList());
}

void TDCControl::SetStyle(TComboBoxStyle style)
{
    check();
    if (m_kind != dcctComboBox)
        unknownProperty();
    auto *combo = static_cast<QComboBox *>(m_control.data());
    m_suppress = true;
    // Of the style only one thing is used: whether the user may type or must choose from the list.
    combo->setEditable(style != TComboBoxStyle::csDropDownList && style != TComboBoxStyle::csOwnerDrawFixed
                       && style != TComboBoxStyle::csOwnerDrawVariable);
    m_suppress = false;
}

void TDCControl::SetFocus()
{
    check();
    m_control->setFocus();
}

// An empty text is no integer. toInt also limits the range to 32 bits, so 2147483648 fails.
bool TDCControl::IsValidInteger() const
{
    check();
    if (!isEditKind() && m_kind != dcctMemo && m_kind != dcctComboBox)
        unknownProperty();
    const QString text = rawText();
    bool ok = false;
    text.toInt(&ok);
    return !text.isEmpty() && ok;
}

// An empty text is invalid here; the dialog's check exempts it for float fields.
bool TDCControl::IsValidFloat() const
{
    check();
    if (!isEditKind() && m_kind != dcctMemo && m_kind != dcctComboBox)
        unknownProperty();
    const QString text = rawText();
    double v = 0;
    return !text.isEmpty() && xp::tryStrToFloat(text, v);
}

// An empty date is valid here; whether it may stay empty is decided by NotNull in the dialog's
// check.
bool TDCControl::IsValidDate() const
{
    check();
    if (m_kind != dcctDate)
        unknownProperty();
    auto *date = static_cast<TDCEditDate *>(m_control.data());
    const QString text = date->text();
    if (text.isEmpty() || text == DCEmptyDate || date->IsEmpty())
        return true;
    QDate d;
    return readDate(text, d);
}

void TDCControl::ControlChange()
{
    if (m_suppress || !m_control)
        return;
    if (m_kind == dcctDate) {
        auto *date = static_cast<TDCEditDate *>(m_control.data());
        // Typing can alter the text without altering the date, so only a change flagged by the
        // edit goes on. Clearing the flag keeps editingFinished from reporting the same change
        // again.
        if (!date->DateChanged())
            return;
        date->ClearDateChanged();
    }
    QPalette p = m_control->palette();
    // Editors paint their background with Base; a check box shows the Window colour, and needs
    // auto-fill for it.
    p.setColor(QPalette::Base, ChangedColor());
    p.setColor(QPalette::Window, ChangedColor());
    m_control->setPalette(p);
    m_control->setAutoFillBackground(m_kind == dcctCheckBox);
    // The dialog asks before closing when a control is Modified, so a read-only one must not set
    // it. Its OnChange still runs.
    if (!GetReadOnly())
        Modified = true;
    if (OnChange)
        OnChange(GetText(), GetValue());
}

// Computes where label and widget stand inside the composite. SetLeft, SetTop and the dialog's row
// layout read these offsets, so this has to run before them. With a label and dclpDefault the
// fields stay as they were.
void TDCControl::CalcSize()
{
    check();
    const QSize control = m_control->size();
    if (!m_label) {
        CompositeHeight = control.height();
        CompositeWidth = control.width();
        LabelX = LabelY = ControlX = ControlY = 0;
        ControlVOffset = 0;
        return;
    }
    const QSize label = m_label->size();
    switch (LabelPosition) {
    case TDCLabelPosition::dclpLeft: {
        // A label 80 wide and 16 high beside an editor 24 high, without indent: ControlX is 84,
        // LabelY (24 - 16) / 2 = 4, ControlY 0 and the height 24. A memo's label stays at the
        // upper edge instead of the middle.
        LabelX = 0;
        ControlX = label.width() + IndentN + 4;
        if (m_kind == dcctMemo) {
            LabelY = 0;
            ControlY = 0;
        } else if (label.height() > control.height()) {
            LabelY = 0;
            ControlY = (label.height() - control.height()) / 2;
        } else {
            LabelY = (control.height() - label.height()) / 2;
            ControlY = 0;
        }
        CompositeHeight = std::max(label.height(), control.height());
        CompositeWidth = control.width() + ControlX;
        ControlVOffset = ControlY;
        break;
    }
    case TDCLabelPosition::dclpTop: {
        // A label 16 high over an editor 24 high gives ControlY 20 and CompositeHeight 44. An
        // editor narrower than its label is widened to it, so the composite's width covers both.
        LabelX = LabelY = 0;
        ControlX = 0;
        ControlY = label.height() + 4;
        if (control.width() < label.width())
            m_control->resize(label.width(), control.height());
        CompositeWidth = m_control->width();
        CompositeHeight = m_control->height() + ControlY;
        ControlVOffset = ControlY;
        break;
    }
    case TDCLabelPosition::dclpDefault: break;
    }
}

void TDCControl::SetLeft(int x)
{
    check();
    CompositeLeft = x;
    if (m_label)
        m_label->move(x + LabelX, m_label->y());
    m_control->move(x + ControlX, m_control->y());
}

void TDCControl::SetTop(int y)
{
    check();
    CompositeTop = y;
    if (m_label)
        m_label->move(m_label->x(), y + LabelY);
    m_control->move(m_control->x(), y + ControlY);
}

// Moves the widget but not its label. With Stretch the right edge stays: x 100 and width 200
// indented by 5 become x 105 and width 195. IndentN is kept for a later CalcSize with the label on
// the left.
void TDCControl::Indent(int n)
{
    check();
    IndentN = n;
    ControlX += n;
    const QRect r = m_control->geometry();
    m_control->setGeometry(r.left() + n, r.top(), Stretch ? std::max(1, r.width() - n) : r.width(), r.height());
}

void TDCControl::StretchTo(int x)
{
    check();
    m_control->resize(std::max(1, x - m_control->x()), m_control->height());
}

// Records the gap to the parent's right edge, so it must run when the widget and its parent have
// their final sizes. In a parent 600 wide, x 100 and width 480 leave a gap of 20; a parent of 700
// then gives a width of 700 - 20 - 100 = 580.
void TDCControl::ApplyAnchors()
{
    check();
    if (!Stretch || !m_control->parentWidget())
        return;
    m_anchored = true;
    m_rightGap = m_control->parentWidget()->width() - (m_control->x() + m_control->width());
}

void TDCControl::FollowParentWidth(int parentWidth)
{
    if (!m_anchored || !m_control)
        return;
    m_control->resize(std::max(1, parentWidth - m_rightGap - m_control->x()), m_control->height());
}

TDCControlList::~TDCControlList()
{
    Clear();
}

TDCControl *TDCControlList::GetControl(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].second.get();
}

// The control is built before it enters the list, so an unknown kind raises with the list
// unchanged. Names are not checked for duplicates. The returned pointer is valid until Clear.
TDCControl *TDCControlList::AddControl(qint32 kind, const QString &name, const QString &caption)
{
    auto control = std::make_unique<TDCControl>(kind, name, caption, m_parent);
    control->Position = TDCControlPosition::dccpNextLine;
    TDCControl *result = control.get();
    m_items.emplace_back(name, std::move(control));
    return result;
}

TDCControl *TDCControlList::AddMemo(const QString &name, const QString &caption)
{
    TDCControl *memo = AddControl(dcctMemo, name, caption);
    memo->SetHeight(50);
    return memo;
}

void TDCControlList::ApplyAnchors()
{
    for (auto &item : m_items)
        item.second->ApplyAnchors();
}

// Pops one by one because vector::clear promises no such order. Pointers obtained from AddControl
// or GetControl dangle afterwards.
void TDCControlList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}
