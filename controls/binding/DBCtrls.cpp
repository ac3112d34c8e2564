/*
 * Ties Qt widgets to a TFieldDataLink through callbacks: OnDataChange copies the field into the
 * widget, OnUpdateData copies the widget back. Key, wheel, popup and click handlers call
 * AcceptInput before the widget acts, because entering edit state reloads the field and would
 * otherwise overwrite the new input. The resulting change signal marks the link as modified, and
 * updateOnExit writes the value when the focus leaves; the check box and radio group write at once
 * instead. Several controls raise m_loading while they set their own state from the field.
 */
#include "DBCtrls.h"

#include "DateFormat.h"
#include "VarUtils.h"
#include "Variants.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRadioButton>
#include <QVBoxLayout>

namespace xp {

bool isEditingKey(const QKeyEvent *event)
{
    // Matched as shortcuts because their text does not count as printable: Ctrl+V typically gives
    // U+0016, which the test at the end turns down.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    // Arrows give an empty text, and Return (U+000D) and Tab lie below the space, so none of them
    // counts as editing here.
    return !text.isEmpty() && text[0] >= u' ' && text[0] != QChar(0x7F);
}

namespace {

// Without a data source the control stays writable. With one, CanModify decides and not Editing,
// since typing is what brings the dataset into edit state.
bool bindsReadOnly(const TFieldDataLink &link)
{
    return link.DataSource() && !link.CanModify();
}

// Writes the control's pending value when the dataset is being edited; a
// failure keeps the focus in the control and is raised on.
template <typename Widget>
void updateOnExit(Widget *control, TFieldDataLink &link)
{
    if (!link.Editing())
        return;
    try {
        link.UpdateRecord();
    } catch (...) {
        control->setFocus();
        throw;
    }
}

// Switching to another window or opening a popup, such as a context menu or the combo's own list,
// takes the focus only for a while; writing then would store a half-finished entry.
bool isLeaving(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// One of the texts of a ";" list, ignoring case.
bool matchesValueList(const QString &text, const QString &list)
{
    // Items are compared untrimmed, so "Y; N" holds " N" with its space. An empty list splits into
    // one empty item and therefore matches an empty text.
    const QStringList items = list.split(u';');
    for (const QString &item : items)
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString firstOfValueList(const QString &list)
{
    // "Y;Yes" gives "Y"; a list without a separator is returned whole.
    const qsizetype sep = list.indexOf(u';');
    return sep < 0 ? list : list.left(sep);
}

} // namespace

bool DBControlLink::AcceptInput(QObject *control)
{
    if (!m_dataLink.DataSource())
        return true;
    // Stays false when Edit raises, because the assignment is then never reached.
    bool ok = false;
    runGuarded(control, QStringLiteral("Edit"), QStringLiteral("forms"), [&] { ok = m_dataLink.Edit(); });
    return ok;
}

} // namespace xp

// --- TDBEdit

TDBEdit::TDBEdit(QWidget *parent) : TCustomMaskEdit(parent)
{
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
    m_dataLink.OnEditingChange = [this] { EditingChange(); };
    // Opening or closing the dataset can change what CanModify answers, so it refreshes the
    // read-only state just as a change of edit state does.
    m_dataLink.OnActiveChange = [this] { EditingChange(); };
    EditingChange();
}

TDBEdit::~TDBEdit()
{
    // The link sits in a base class and is destroyed after this destructor's body, so a late
    // notification would reach an object whose derived part is already gone.
    m_dataLink.OnDataChange = nullptr;
    m_dataLink.OnEditingChange = nullptr;
    m_dataLink.OnActiveChange = nullptr;
}

void TDBEdit::SetReadOnly(bool value)
{
    m_dataLink.SetReadOnly(value);
    EditingChange();
}

void TDBEdit::EditingChange()
{
    setReadOnly(xp::bindsReadOnly(m_dataLink));
}

void TDBEdit::DataChange()
{
    TField *field = Field();
    const QString value = field ? field->AsString() : QString();
    // An unchanged text is not set again, so that the caret and the
    // selection survive the reload that entering edit state makes.
    if (value != Text())
        SetText(value);
}

void TDBEdit::UpdateData()
{
    // The mask check comes first: when it raises, the field keeps its old value, and on leaving
    // the control the exception passes through updateOnExit, which brings the focus back.
    ValidateEdit();
    Field()->SetAsString(Text());
}

void TDBEdit::Change()
{
    // The link is told first, so code run by the base class's handling finds the change already
    // announced.
    m_dataLink.Modified();
    TCustomMaskEdit::Change();
}

void TDBEdit::DoExit()
{
    try {
        xp::updateOnExit(this, m_dataLink);
    } catch (...) {
        // The focus is already back here; selecting the text lets the next keystroke replace the
        // rejected entry. OnEditingDone is skipped, as the exception leaves the method.
        selectAll();
        throw;
    }
    SetTextChangedByUser(false);
    if (OnEditingDone())
        OnEditingDone()(this);
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape takes back the pending entry through the link. Accepting the event keeps it from
    // travelling on to a parent dialog, which would close on it; with an inactive link it goes to
    // the base class as usual.
    if (event->key() == Qt::Key_Escape && m_dataLink.Active()) {
        m_dataLink.Reset();
        selectAll();
        event->accept();
        return;
    }
    // Has to precede the base call: entering edit state reloads the field's text, and a character
    // inserted earlier would be lost.
    if (xp::isEditingKey(event) && !AcceptInput(this)) {
        event->accept();
        return;
    }
    TCustomMaskEdit::keyPressEvent(event);
}

// --- TDBMemo

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
    m_dataLink.OnEditingChange = [this] { EditingChange(); };
    m_dataLink.OnActiveChange = [this] { EditingChange(); };
    // textChanged is also emitted by setPlainText, so Change and OnChange run for texts loaded
    // from the field as well as for typing.
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this] { Change(); }); });
    EditingChange();
}

TDBMemo::~TDBMemo()
{
    m_dataLink.OnDataChange = nullptr;
    m_dataLink.OnEditingChange = nullptr;
    m_dataLink.OnActiveChange = nullptr;
    // Qt drops this connection by itself only in the QObject destructor, which is too late: the
    // lambda uses members that are gone by then.
    disconnect(this, &QPlainTextEdit::textChanged, this, nullptr);
}

void TDBMemo::SetReadOnly(bool value)
{
    m_dataLink.SetReadOnly(value);
    EditingChange();
}

void TDBMemo::EditingChange()
{
    setReadOnly(xp::bindsReadOnly(m_dataLink));
}

void TDBMemo::DataChange()
{
    TField *field = Field();
    const QString text = field ? field->AsString() : QString();
    // setPlainText resets the caret and the undo history, so a reload with the same text must not
    // reach it.
    if (text != toPlainText())
        setPlainText(text);
}

void TDBMemo::UpdateData()
{
    Field()->SetAsString(toPlainText());
}

void TDBMemo::Change()
{
    m_dataLink.Modified();
    if (OnChange())
        OnChange()(this);
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dataLink.Active()) {
        m_dataLink.Reset();
        event->accept();
        return;
    }
    // Return and Enter insert a line here but are not editing keys for isEditingKey, hence the
    // separate test.
    if (xp::isEditingKey(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!AcceptInput(this)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // updateOnExit raises its failure on, and an exception must not travel through Qt's event
    // loop, so the write runs inside runGuarded.
    if (xp::isLeaving(event))
        xp::runGuarded(this, QStringLiteral("DoExit"), QStringLiteral("forms"),
                       [this] { xp::updateOnExit(this, m_dataLink); });
}

// --- TDBComboBox

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent), m_items(this)
{
    setEditable(true);
    // Otherwise pressing Enter would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // No editing callback is set, as QComboBox has no read-only state of its own; the key, wheel
    // and popup handlers refuse the input instead.
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
    connect(this, &QComboBox::currentTextChanged, this,
            [this] { xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this] { Change(); }); });
}

TDBComboBox::~TDBComboBox()
{
    m_dataLink.OnDataChange = nullptr;
    disconnect(this, &QComboBox::currentTextChanged, this, nullptr);
}

void TDBComboBox::setStyle(TComboBoxStyle style)
{
    m_style = style;
    // These three styles offer only the listed items; any other style leaves the text free to
    // edit.
    const bool fixed = style == TComboBoxStyle::csDropDownList || style == TComboBoxStyle::csOwnerDrawFixed
                       || style == TComboBoxStyle::csOwnerDrawVariable;
    setEditable(!fixed);
    if (isEditable())
        setInsertPolicy(QComboBox::NoInsert);
}

void TDBComboBox::SetReadOnly(bool value)
{
    m_dataLink.SetReadOnly(value);
}

void TDBComboBox::SetComboText(const QString &text)
{
    // In a fixed list the first item of that text must be the current one too: with equal items at
    // 1 and 3, a selection at 3 moves to 1.
    if (text == currentText() && (isEditable() || findText(text) == currentIndex()))
        return;
    // Change still runs for the signals sent below; a derived class can recognise them by
    // Loading().
    ++m_loading;
    if (isEditable()) {
        const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index != currentIndex())
            setCurrentIndex(index);
        // Must follow setCurrentIndex, which replaces the edit text. With items A and B and the
        // text "C", index -1 empties the edit and this line then puts "C" in.
        setEditText(text);
    } else {
        // A text that is not in the list gives -1, so nothing is selected.
        setCurrentIndex(findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
    --m_loading;
}

void TDBComboBox::DataChange()
{
    TField *field = Field();
    SetComboText(field ? field->AsString() : QString());
}

void TDBComboBox::UpdateData()
{
    Field()->SetAsString(currentText());
}

void TDBComboBox::Change()
{
    m_dataLink.Modified();
    if (OnChange())
        OnChange()(this);
}

void TDBComboBox::DropDown()
{
    if (OnDropDown())
        OnDropDown()(this);
}

void TDBComboBox::showPopup()
{
    if (!AcceptInput(this))
        return;
    // Runs before the list is shown, so a handler can still fill or change the items.
    xp::runGuarded(this, QStringLiteral("DropDown"), QStringLiteral("forms"), [this] { DropDown(); });
    QComboBox::showPopup();
}

void TDBComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dataLink.Active()) {
        m_dataLink.Reset();
        event->accept();
        return;
    }
    const int key = event->key();
    // These keys can change the current item without producing any text, so isEditingKey does not
    // see them.
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                       || key == Qt::Key_Home || key == Qt::Key_End;
    if ((xp::isEditingKey(event) || moves) && !AcceptInput(this)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBComboBox::wheelEvent(QWheelEvent *event)
{
    if (!AcceptInput(this)) {
        // Accepting the refused event keeps the wheel from scrolling a parent instead.
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TDBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (xp::isLeaving(event))
        xp::runGuarded(this, QStringLiteral("DoExit"), QStringLiteral("forms"),
                       [this] { xp::updateOnExit(this, m_dataLink); });
}

// --- TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the list moves the index as well: clear() sets it to -1 and the first addItem
        // may select row 0. Without this check such moves would count as the user's choice.
        if (m_loading)
            return;
        xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this] {
            m_dataLink.Modified();
            if (OnChange())
                OnChange()(this);
        });
    });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    m_dataLink.OnDataChange = nullptr;
    // Left raised for good, so an index change while the box is torn down stops at the check in
    // the constructor's lambda.
    ++m_loading;
}

void TDBLookupComboBox::ListLink::ActiveChanged()
{
    TDataSourceLink::ActiveChanged();
    m_owner->FillList();
}

void TDBLookupComboBox::ListLink::DataSetChanged()
{
    m_owner->FillList();
}

// The changed field may be the key or the shown text of a row, so the whole list is rebuilt
// whichever field it was.
void TDBLookupComboBox::ListLink::RecordChanged(TField *)
{
    m_owner->FillList();
}

// Each of the list setters refills, so they can be called in any order; the box stays empty until
// the dataset is active and both fields are found.
void TDBLookupComboBox::SetKeyField(const QString &name)
{
    m_keyField = name;
    FillList();
}

void TDBLookupComboBox::SetListField(const QString &names)
{
    m_listField = names;
    FillList();
}

void TDBLookupComboBox::SetListFieldIndex(int index)
{
    m_listFieldIndex = index;
    FillList();
}

void TDBLookupComboBox::SetReadOnly(bool value)
{
    m_dataLink.SetReadOnly(value);
}

void TDBLookupComboBox::FillList()
{
    ++m_loading;
    clear();
    TBufDataset *list = m_listLink.Active() ? m_listLink.DataSet() : nullptr;
    const QStringList names = m_listField.split(u';', Qt::SkipEmptyParts);
    TField *key = list && !m_keyField.isEmpty() ? list->FindField(m_keyField) : nullptr;
    TField *shown = nullptr;
    // The index is clamped to the names present: for "Code;Name", 5 picks "Name" and -1 picks
    // "Code".
    if (list && !names.isEmpty())
        shown = list->FindField(names.value(qBound(0, m_listFieldIndex, int(names.size()) - 1)).trimmed());
    // Each row shows the list field and carries its key as item data, which SelectKey and KeyValue
    // read back.
    if (key && shown)
        for (qsizetype row : list->AcceptedRows())
            addItem(list->RowText(row, shown->Index()), list->RowValue(row, key->Index()));
    --m_loading;
    // Clearing lost the selection, so the bound field's key is looked up again in the new rows.
    DataChange();
}

void TDBLookupComboBox::SelectKey(const QVariant &key)
{
    int index = -1;
    if (!xp::varIsEmptyOrNull(key)) {
        // Keys are compared as text, so an integer 7 in the field finds a row whose key is the
        // string "7". The first match wins; a null or unknown key leaves nothing selected.
        const QString wanted = xp::varToStr(key);
        for (int i = 0; i < count() && index < 0; ++i)
            if (xp::varToStr(itemData(i)) == wanted)
                index = i;
    }
    ++m_loading;
    setCurrentIndex(index);
    --m_loading;
}

QVariant TDBLookupComboBox::KeyValue() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()) : xp::varNull();
}

void TDBLookupComboBox::SetKeyValue(const QVariant &value)
{
    SelectKey(value);
}

void TDBLookupComboBox::DataChange()
{
    // An unbound box keeps the selection made by the user or SetKeyValue.
    if (m_dataLink.DataSource())
        SelectKey(Field() ? Field()->AsVariant() : xp::varNull());
}

void TDBLookupComboBox::UpdateData()
{
    const QVariant key = KeyValue();
    if (xp::varIsEmptyOrNull(key))
        Field()->Clear();
    else
        Field()->SetAsVariant(key);
}

void TDBLookupComboBox::showPopup()
{
    if (!AcceptInput(this))
        return;
    QComboBox::showPopup();
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Printable keys matter in a fixed list too, since typing a letter jumps to a matching row.
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                       || key == Qt::Key_Home || key == Qt::Key_End || xp::isEditingKey(event);
    if (moves && !AcceptInput(this)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBLookupComboBox::wheelEvent(QWheelEvent *event)
{
    if (!AcceptInput(this)) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TDBLookupComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (xp::isLeaving(event))
        xp::runGuarded(this, QStringLiteral("DoExit"), QStringLiteral("forms"),
                       [this] { xp::updateOnExit(this, m_dataLink); });
}

// --- TDBCheckBox

TDBCheckBox::TDBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
    connect(this, &QCheckBox::stateChanged, this, [this] {
        if (m_loading)
            return;
        xp::runGuarded(this, QStringLiteral("DoOnChange"), QStringLiteral("forms"), [this] { DoOnChange(); });
    });
}

TDBCheckBox::~TDBCheckBox()
{
    m_dataLink.OnDataChange = nullptr;
    ++m_loading;
}

void TDBCheckBox::SetAllowGrayed(bool value)
{
    m_allowGrayed = value;
    // Not switched off again for false: a null field still has to show grayed, and nextCheckState
    // keeps clicks out of that state.
    if (value)
        setTristate(true);
}

Qt::CheckState TDBCheckBox::GetFieldCheckState()
{
    TField *field = Field();
    if (!field)
        return Qt::Unchecked;
    // Tested before the texts, so a null field is not taken for an empty text that one of the
    // lists might hold.
    if (field->IsNull())
        return Qt::PartiallyChecked;
    if (field->DataType() == ftBoolean)
        return field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
    const QString text = field->AsString();
    // With ValueChecked "Y;Yes", a field holding "yes" is checked. A text found in both lists
    // counts as checked, because this one is tried first.
    if (xp::matchesValueList(text, m_valueChecked))
        return Qt::Checked;
    if (xp::matchesValueList(text, m_valueUnchecked))
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

void TDBCheckBox::SetStateFromField(Qt::CheckState state)
{
    ++m_loading;
    setCheckState(state);
    --m_loading;
}

void TDBCheckBox::DataChange()
{
    SetStateFromField(GetFieldCheckState());
}

void TDBCheckBox::UpdateData()
{
    TField *field = Field();
    // Only the first text of a list is written: with "Y;Yes", a field that held "Yes" holds "Y"
    // after being unchecked and checked again.
    if (checkState() == Qt::PartiallyChecked)
        field->Clear();
    else if (field->DataType() == ftBoolean)
        field->SetAsBoolean(checkState() == Qt::Checked);
    else
        field->SetAsString(xp::firstOfValueList(checkState() == Qt::Checked ? m_valueChecked : m_valueUnchecked));
}

void TDBCheckBox::nextCheckState()
{
    // Comes before checkState() is read, because entering edit state reloads the box and the next
    // state must follow from the reloaded one.
    if (!AcceptInput(this))
        return;
    Qt::CheckState next = Qt::Checked;
    switch (checkState()) {
    case Qt::Unchecked:
        next = Qt::Checked;
        break;
    case Qt::Checked:
        next = m_allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
        break;
    case Qt::PartiallyChecked:
        // Without AllowGrayed a click leaves grayed for checked and never returns to it; with it
        // the cycle is unchecked, checked, grayed.
        next = m_allowGrayed ? Qt::Unchecked : Qt::Checked;
        break;
    }
    // Emits stateChanged, which leads to DoOnChange, where the field is written.
    setCheckState(next);
}

void TDBCheckBox::DoOnChange()
{
    if (m_dataLink.DataSource()) {
        // Remembered because the reload overwrites it. If the field is False and code checks the
        // box, edit state puts it back to unchecked; the wanted state is then restored and True is
        // written.
        const Qt::CheckState wanted = checkState();
        // A change from code: entering edit state reloads the field's state.
        if (!m_dataLink.Editing()) {
            if (!AcceptInput(this)) {
                m_dataLink.Reset();
            } else if (checkState() != wanted) {
                // Set with m_loading raised, so the restored state does not start a nested
                // DoOnChange.
                SetStateFromField(wanted);
            }
        }
        // Asked again because AcceptInput may just have entered edit state; after a click
        // nextCheckState has already done so.
        if (m_dataLink.Editing()) {
            m_dataLink.Modified();
            m_dataLink.UpdateRecord();
        }
    }
    if (OnChange())
        OnChange()(this);
}

// --- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
    // idClicked is sent for clicks but not for setChecked, so selecting a button from the field
    // does not come back as input.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        xp::runGuarded(this, QStringLiteral("Change"), QStringLiteral("forms"), [this, id] { Clicked(id); });
    });
}

TDBRadioGroup::~TDBRadioGroup()
{
    m_dataLink.OnDataChange = nullptr;
}

void TDBRadioGroup::SetItems(const QStringList &items)
{
    // Deleting a button also takes it out of the group and the layout.
    for (QRadioButton *b : m_buttons)
        delete b;
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        button->installEventFilter(this);
        // The item's index serves as the id, so checkedId() is the item index itself, or -1 when
        // none is checked.
        m_group->addButton(button, i);
        layout()->addWidget(button);
        m_buttons.push_back(button);
    }
    DataChange();
}

void TDBRadioGroup::SetValues(const QStringList &values)
{
    m_values = values;
    DataChange();
}

QRadioButton *TDBRadioGroup::Button(int index) const
{
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

int TDBRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TDBRadioGroup::SetItemIndex(int index)
{
    ++m_loading;
    if (QRadioButton *b = Button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for a moment. This is how -1 or an index out of range clears the selection.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    --m_loading;
}

QString TDBRadioGroup::Value() const
{
    const int index = ItemIndex();
    if (index < 0)
        return QString();
    // With the items Open and Closed and the single value "O", index 0 gives "O" and index 1 falls
    // back to "Closed".
    return index < m_values.size() ? m_values[index] : m_items.value(index);
}

void TDBRadioGroup::SelectValue(const QString &value)
{
    int found = -1;
    // Reverses the rule of Value(), case-sensitively; the first match wins, and no match clears
    // the selection.
    for (int i = 0; i < m_items.size() && found < 0; ++i)
        if ((i < m_values.size() ? m_values[i] : m_items[i]) == value)
            found = i;
    SetItemIndex(found);
}

void TDBRadioGroup::DataChange()
{
    if (m_dataLink.DataSource())
        SelectValue(Field() ? Field()->AsString() : QString());
}

void TDBRadioGroup::UpdateData()
{
    Field()->SetAsString(Value());
}

void TDBRadioGroup::Clicked(int)
{
    if (m_loading)
        return;
    // eventFilter entered edit state before the click, so the choice is written at once and
    // OnChange already finds it in the field.
    if (m_dataLink.Editing()) {
        m_dataLink.Modified();
        m_dataLink.UpdateRecord();
    }
    if (OnChange())
        OnChange()(this);
}

bool TDBRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    // The press is caught rather than the release: the button is checked on release, after the
    // reload from the field, so the user's choice is the last to be set.
    bool input = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        input = key == Qt::Key_Space || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left
                || key == Qt::Key_Right;
    }
    // Returning true swallows the event, so the button never sees a refused press or key.
    if (input && !AcceptInput(this))
        return true;
    return QGroupBox::eventFilter(watched, event);
}

// --- xp::DBDateEdit

namespace xp {

DBDateEdit::DBDateEdit(QWidget *parent) : DateEdit(parent)
{
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnUpdateData = [this] { UpdateData(); };
    m_dataLink.OnEditingChange = [this] { EditingChange(); };
    m_dataLink.OnActiveChange = [this] { EditingChange(); };
    connect(this, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, QStringLiteral("EditChange"), QStringLiteral("forms"), [this] { EditChange(); }); });
    EditingChange();
}

DBDateEdit::~DBDateEdit()
{
    m_dataLink.OnDataChange = nullptr;
    m_dataLink.OnEditingChange = nullptr;
    m_dataLink.OnActiveChange = nullptr;
    disconnect(this, &QLineEdit::textChanged, this, nullptr);
}

void DBDateEdit::SetReadOnly(bool value)
{
    m_dataLink.SetReadOnly(value);
    EditingChange();
}

void DBDateEdit::EditingChange()
{
    setReadOnly(bindsReadOnly(m_dataLink));
}

void DBDateEdit::DataChange()
{
    TField *field = Field();
    const QDate date = !field || field->IsNull() ? QDate() : field->AsDateTime().date();
    // A date already shown is not set again, which keeps the caret in place during the reload on
    // entering edit state. Having no date is compared through IsEmpty().
    if (date.isValid() ? date == Date() : IsEmpty())
        return;
    ++m_loading;
    setDate(date);
    --m_loading;
}

void DBDateEdit::UpdateData()
{
    // Only a day is entered, so the field receives its midnight; a time of day it held before is
    // replaced.
    if (IsEmpty())
        Field()->Clear();
    else
        Field()->SetAsDateTime(QDateTime(daysToDate(strToDate(text())), QTime(0, 0)));
}

void DBDateEdit::EditChange()
{
    // The text also changes while a record is being loaded; outside edit state there is no entry
    // to announce.
    if (m_dataLink.Editing())
        m_dataLink.Modified();
}

void DBDateEdit::ShowCalendarPopup()
{
    // Asked before the calendar opens, so the reload happens before a day is picked and cannot
    // undo the choice.
    if (!AcceptInput(this))
        return;
    DateEdit::ShowCalendarPopup();
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dataLink.Active()) {
        m_dataLink.Reset();
        event->accept();
        return;
    }
    if (isEditingKey(event) && !AcceptInput(this)) {
        event->accept();
        return;
    }
    DateEdit::keyPressEvent(event);
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    DateEdit::focusOutEvent(event);
    if (isLeaving(event))
        runGuarded(this, QStringLiteral("DoExit"), QStringLiteral("forms"), [this] {
            try {
                updateOnExit(this, m_dataLink);
            } catch (...) {
                // As in TDBEdit, the rejected text is selected once the focus is back, ready to be
                // typed over.
                selectAll();
                throw;
            }
        });
}

} // namespace xp
