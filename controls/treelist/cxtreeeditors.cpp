/*
 * Provides the widgets that edit one cell of a tree list, and a factory that picks one by editor
 * class and value kind. Each editor pairs a Qt input widget with TCellEditorBase, which holds the
 * grid, column and cell position and does the shared work: styles, popup menus, placement and key
 * navigation. A value comes in as a variant through SetValue, may be replaced by a typed key in
 * ApplyKey, and leaves through GetValue. Key presses go to NavigateGridKey first, and to the Qt
 * widget only if the grid has not used them. Column properties such as ranges and item lists have
 * to be applied before SetValue, because clamping and item lookup depend on them.
 */
#include "cxtreeeditors.h"

#include "Colors.h"
#include "DateFormat.h"
#include "FloatText.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Clock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <limits>

namespace {

// Tries three readings in order: a real Boolean, then a number, then the word "true" in any case.
// So "0" gives false, 2.5 gives true, "TRUE" gives true, and a text such as "yes" gives false.
bool boolValue(const QVariant &v)
{
    if (xp::varKind(v) == xp::TVarKind::Boolean)
        return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d != 0;
    return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The editors call this as ::valueText, because a member of the same name would hide it inside the
// class.
QString valueText(const QVariant &v)
{
    return xp::varIsEmptyOrNull(v) ? QString() : xp::varToStr(v);
}

// Accepts ASCII digits only. QChar::isDigit would also accept digits of other scripts, and
// subtracting '0' in applyValueKey would then give a wrong number.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Backspace empties the cell, a digit starts the value with it; either key is
// used up. The caret goes to the end of the text when an edit is given.
template <class SetValue>
void applyValueKey(QChar &key, SetValue &&setValue, QLineEdit *edit = nullptr)
{
    if (key == u'\b') {
        setValue(xp::varNull());
        key = QChar();
    } else if (isDigit(key)) {
        // The distance from '0' is the value: '7' (0x37) minus '0' (0x30) is 7. With the caret
        // behind it, a following 5 makes 75. Any other key is left as it was, so the caller can
        // tell that it was not used.
        setValue(QVariant(int(key.unicode() - u'0')));
        if (edit)
            edit->setCursorPosition(int(edit->text().size()));
        key = QChar();
    }
}

} // namespace

// --- the shared part ----------------------------------------------------------------

TCellEditorBase::TCellEditorBase(QWidget *self) : m_self(self) {}

void TCellEditorBase::setGrid(xp::StringGrid *grid)
{
    // A grid of another type gives null here. The shared methods test FGrid before using it, so
    // such an editor still works as a plain widget but does not navigate or report to a grid.
    FGrid = dynamic_cast<TcxCustomTreeList *>(grid);
}

void TCellEditorBase::SetColumn(TcxTreeListColumn *column)
{
    // The grid follows the column, while a null column clears FColumn only and keeps the grid set
    // before.
    FColumn = column;
    if (column)
        FGrid = column->TreeList();
}

void TCellEditorBase::ApplyStyle(TcxStyle *style)
{
    if (!style)
        return;
    // A colour is applied only when the style lists it as assigned and it is not clNone; the font
    // needs only the first condition. What is not assigned keeps its present look.
    const TcxStyleValues values = style->AssignedValues();
    if (style->Color() != clNone && values.contains(TcxStyleValue::svColor)) {
        // The background goes to colorTarget(), which may be an inner widget, while font and text
        // colour are set on the editor itself. The palette is copied, changed in one role and set
        // back, so its other roles survive.
        QWidget *target = colorTarget();
        QPalette p = target->palette();
        p.setColor(QPalette::Base, xp::tcolorToQColor(style->Color(), p));
        target->setPalette(p);
    }
    if (values.contains(TcxStyleValue::svFont))
        m_self->setFont(style->Font());
    if (style->TextColor() != clNone && values.contains(TcxStyleValue::svTextColor)) {
        QPalette p = m_self->palette();
        const QColor c = xp::tcolorToQColor(style->TextColor(), p);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::WindowText, c);
        m_self->setPalette(p);
    }
}

void TCellEditorBase::setPopupMenu(QMenu *menu)
{
    // Must be worked out before m_popupMenu changes, since it tells whether the signal still needs
    // connecting. The handler reads m_popupMenu when the menu is requested, so replacing one menu
    // by another needs no second connection.
    const bool first = !m_popupMenu && m_self->contextMenuPolicy() != Qt::CustomContextMenu;
    m_popupMenu = menu;
    m_self->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (first && menu)
        QObject::connect(m_self, &QWidget::customContextMenuRequested, m_self, [this](const QPoint &pos) {
            if (m_popupMenu)
                m_popupMenu->popup(m_self->mapToGlobal(pos));
        });
}

void TCellEditorBase::MergePopupMenu(QMenu *menu)
{
    if (!menu || m_popupMenu == menu)
        return;
    if (!m_popupMenu) {
        // The first menu is adopted as it is, not copied, so later merges add their separator and
        // actions to that same menu object.
        setPopupMenu(menu);
        return;
    }
    // The separator carries the merged menu's pointer as a mark. Merging the same menu again finds
    // the mark and stops, so its commands do not appear twice.
    const QVariant tag = QVariant::fromValue<QObject *>(menu);
    for (QAction *action : m_popupMenu->actions())
        if (action->isSeparator() && action->data() == tag)
            return;
    QAction *separator = m_popupMenu->addSeparator();
    separator->setText(QStringLiteral("-"));
    separator->setData(tag);
    // Qt actions may sit in several menus: the commands stay in their own
    // menu and appear here as well.
    m_popupMenu->addActions(menu->actions());
}

void TCellEditorBase::EditingDone()
{
    if (FGrid)
        FGrid->EditingDone();
}

// Returns true when the key is used up; the editors then accept the event and skip their Qt
// handling. The editor's own handler is asked first, then the grid's, and only then the built-in
// moves that the flags in keys allow. So both handlers run even for an editor that asks for few
// moves.
bool TCellEditorBase::NavigateGridKey(int key, Qt::KeyboardModifiers shift, unsigned keys)
{
    TcxCustomTreeList *grid = FGrid;
    if (!grid)
        return false;
    if (m_onKeyDown) {
        // The handler works on a copy and swallows the key by setting it to 0. Changing it to
        // another key has no effect, because the code below goes on with the original.
        int k = key;
        m_onKeyDown(m_self, k, shift);
        if (k == 0)
            return true;
    }
    // The grid's key event sees the keys of its cell editors too.
    if (const TcxTreeListKeyEvent &onKey = grid->OnKeyDown()) {
        int k = key;
        onKey(grid, k, shift);
        if (k == 0)
            return true;
    }
    const bool tabs = grid->Options().contains(TGridOption::goTabs);
    // Drops other modifier bits, such as the one for the numeric keypad, so that the exact
    // comparisons with ShiftModifier and NoModifier below hold.
    shift &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (keys & navRows) {
        // The current row stays within FixedRows and RowCount - 1. With 1 fixed row and 5 rows, Up
        // works from row 2 on and Down up to row 3. At the edge the key is not used up, and the
        // editor gets it.
        if (key == Qt::Key_Up && grid->Row() > grid->FixedRows()) {
            grid->setRow(grid->Row() - 1);
            return true;
        }
        if (key == Qt::Key_Down && grid->Row() < grid->RowCount() - 1) {
            grid->setRow(grid->Row() + 1);
            return true;
        }
    }
    // Qt normally reports Shift+Tab as Key_Backtab, but Key_Tab with Shift is taken too. Ctrl+Tab
    // matches neither direction and stays with the editor.
    const bool back = key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift == Qt::ShiftModifier);
    const bool forward = key == Qt::Key_Tab && shift == Qt::NoModifier;
    if ((keys & navTabs) && tabs) {
        if (back && grid->Col() > grid->FixedCols()) {
            grid->setCol(grid->Col() - 1);
            return true;
        }
        if (forward && grid->Col() < grid->ColCount() - 1) {
            grid->setCol(grid->Col() + 1);
            return true;
        }
    }
    if (keys & navLeftRight) {
        if (key == Qt::Key_Left && grid->Col() > grid->FixedCols()) {
            grid->setCol(grid->Col() - 1);
            return true;
        }
        if (key == Qt::Key_Right && grid->Col() < grid->ColCount() - 1) {
            grid->setCol(grid->Col() + 1);
            return true;
        }
    }
    if ((keys & navEscape) && key == Qt::Key_Escape) {
        grid->setEditorMode(false);
        return true;
    }
    return false;
}

// With a grid, the rectangle comes from FCol and FRow, and the one passed in is ignored; the
// position must therefore be current before the editor is placed.
void TCellEditorBase::PlaceEditorInCell(const QRect &cell)
{
    QRect r = cell;
    if (FGrid)
        r = FGrid->InnerCellRect(FCol, FRow);
    m_self->setGeometry(r);
}

void TCellEditorBase::PlaceComboInCell(const QRect &cell)
{
    QRect r = cell;
    if (FGrid)
        r = FGrid->InnerCellRect(FCol, FRow);
    // The closed combo box fills the height of the cell.
    m_self->setGeometry(r.left(), r.top(), r.width(), std::max(1, r.height()));
}

// Reads what the node holds, not what the editor shows at the moment. The result is an invalid
// QVariant when there is no grid, or no node or column at the editor's position.
QVariant TCellEditorBase::CellValue() const
{
    if (!FGrid)
        return QVariant();
    TcxTreeListNode *node = FGrid->GetNodeByRow(FRow);
    TcxTreeListColumn *column = FGrid->GetColumnByCol(FCol);
    if (!node || !column)
        return QVariant();
    return node->getValue(column->ItemIndex());
}

// --- spin boxes ----------------------------------------------------------------------

TSpinEditEx::TSpinEditEx(QWidget *parent) : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QStringLiteral("0"));
    // textEdited is sent for the user's typing only, not for setText, so the text written by
    // setValue does not come back through this handler.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { textEdited(); });
}

// The limits count only while the minimum is below the maximum; equal limits mean no limit. With 0
// and 0 a value of 500 stays 500, with 0 and 100 it becomes 100.
qint64 TSpinEditEx::bounded(qint64 value) const
{
    return m_min < m_max ? std::clamp(value, m_min, m_max) : value;
}

void TSpinEditEx::setValue(qint64 value)
{
    m_value = bounded(value);
    lineEdit()->setText(QString::number(m_value));
}

// Only stores the limit. A value already held is not clamped until the next setValue, step or
// edit.
void TSpinEditEx::setMinValue(qint64 value)
{
    m_min = value;
}

void TSpinEditEx::setMaxValue(qint64 value)
{
    m_max = value;
}

void TSpinEditEx::stepBy(int steps)
{
    setValue(m_value + steps);
}

// Both directions stay enabled at the limits too; stepBy goes through setValue, which clamps the
// result.
QAbstractSpinBox::StepEnabled TSpinEditEx::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

// An empty text or a lone minus is Intermediate, otherwise a negative number could not be typed
// and the text could not be emptied. Letters and numbers too large for 64 bits are refused. The
// range is not checked here but in textEdited.
QValidator::State TSpinEditEx::validate(QString &input, int &) const
{
    if (input.isEmpty() || input == QLatin1String("-"))
        return QValidator::Intermediate;
    bool ok = false;
    input.toLongLong(&ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

// Qt calls this to repair a text that is not acceptable. A lone "-" becomes "0", since typing it
// has already set m_value to 0. An empty text is left alone, because TIntCellEditor reads it as
// Null.
void TSpinEditEx::fixup(QString &input) const
{
    bool ok = false;
    input.toLongLong(&ok);
    if (!ok && !input.isEmpty())
        input = QString::number(m_value);
}

// Keeps m_value in step with the typing but does not rewrite the text, so the user can finish a
// number. With limits 0 and 100, typing 500 holds 100 while the edit still shows 500.
void TSpinEditEx::textEdited()
{
    bool ok = false;
    const qint64 v = lineEdit()->text().toLongLong(&ok);
    m_value = ok ? bounded(v) : 0;
}

TFloatSpinEditEx::TFloatSpinEditEx(QWidget *parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    applyRange();
}

// QDoubleSpinBox always has a range, 0 to 99.99 unless set, so "no limit" has to be written as a
// very wide one. That is also why the constructor calls this. While only one limit has been set
// and the pair is not yet in order, the wide range applies.
void TFloatSpinEditEx::applyRange()
{
    if (m_min < m_max)
        setRange(m_min, m_max);
    else
        setRange(-1e15, 1e15);
}

void TFloatSpinEditEx::setMinValue(double value)
{
    m_min = value;
    applyRange();
}

void TFloatSpinEditEx::setMaxValue(double value)
{
    m_max = value;
    applyRange();
}

// Together with valueFromText and validate this replaces the widget's own locale conversion by the
// xp functions. The three must agree on the decimal separator, or the box could not read back the
// text it wrote.
QString TFloatSpinEditEx::textFromValue(double value) const
{
    return xp::floatToStrF(value, xp::TFloatFormat::ffFixed, 15, decimals());
}

double TFloatSpinEditEx::valueFromText(const QString &text) const
{
    double v = 0;
    return xp::tryStrToFloat(text.trimmed(), v) ? v : 0;
}

// A text that ends in the decimal separator counts as unfinished, so that the digits after it can
// still be typed. This test has to come before the parse, which might refuse such a text.
QValidator::State TFloatSpinEditEx::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t.endsWith(xp::formatSettings().decimalSeparator))
        return QValidator::Intermediate;
    double v = 0;
    return xp::tryStrToFloat(t, v) ? QValidator::Acceptable : QValidator::Invalid;
}

// --- date and time ----------------------------------------------------------------------

TDateCellEditor::TDateCellEditor(QWidget *parent) : TcxRxDateEdit(parent), TCellEditorBase(this)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { EditingDone(); });
    connect(this, &QLineEdit::textChanged, this, [this] {
        // What the user typed or picked replaces the held date (no time).
        const QDate d = Date();
        // Runs for changes made in code too. The held number is replaced only when the day
        // differs, so a time of day that belongs to the same date is not lost. An incomplete or
        // empty date resets it to 0.
        if (d.isValid()) {
            if (xp::daysToDate(m_dateTime) != d)
                m_dateTime = xp::dateToDays(d);
        } else {
            m_dateTime = 0;
        }
    });
}

void TDateCellEditor::setDateTimeValue(double value)
{
    const QDate d = xp::daysToDate(value);
    setDate(d);
    // Has to follow setDate, whose text change may store the bare day in m_dateTime. For 45000.75
    // the handler can leave 45000, and this line brings back the .75.
    m_dateTime = value;
}

// An empty text stands for the current date and time here; the way to empty the editor is SetValue
// with Null.
void TDateCellEditor::setValueText(const QString &text)
{
    if (text.isEmpty())
        setDateTimeValue(xp::dateTimeToDays(xp::now()));
    else
        setDateTimeValue(xp::strToDate(text));
}

QString TDateCellEditor::valueText() const
{
    return m_dateTime == 0 && !Date().isValid() ? QString() : xp::dateToStr(m_dateTime);
}

void TDateCellEditor::GetValue(QVariant &value)
{
    // A held number up to and including 1 counts as no date: 0, the mark for an empty editor, is
    // returned as Null, and so is 0.5.
    value = m_dateTime > 1 ? xp::varFromDateTime(m_dateTime) : xp::varNull();
}

void TDateCellEditor::SetValue(const QVariant &value)
{
    if (xp::varIsEmptyOrNull(value)) {
        // The date is cleared first, since that may run the text handler, and the held number is
        // then zeroed in any case.
        setDate(QDate());
        m_dateTime = 0;
        return;
    }
    setDateTimeValue(xp::varToDateTime(value));
}

void TDateCellEditor::ApplyKey(const QVariant &, QChar &key)
{
    applyValueKey(key, [this](const QVariant &v) { SetValue(v); });
}

void TDateCellEditor::keyPressEvent(QKeyEvent *event)
{
    if (NavigateGridKey(event->key(), event->modifiers(), navAll)) {
        event->accept();
        return;
    }
    // The mask holds back Return while it is blank: an emptied date is
    // still a value the user confirms.
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (confirm && IsEmpty() && !hasAcceptableInput()) {
        event->accept();
        EditingDone();
        return;
    }
    TcxRxDateEdit::keyPressEvent(event);
    event->accept();
}

TTimeCellEditor::TTimeCellEditor(QWidget *parent) : QTimeEdit(parent), TCellEditorBase(this)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { EditingDone(); });
}

void TTimeCellEditor::setValueText(const QString &text)
{
    if (text.isEmpty())
        setTime(xp::now().time());
    else
        setTime(xp::daysToDateTime(xp::strToTime(text)).time());
}

QString TTimeCellEditor::valueText() const
{
    return xp::timeToStr(xp::dateTimeToDays(QDateTime(xp::dayZero().date(), time())));
}

void TTimeCellEditor::GetValue(QVariant &value)
{
    // A variant needs a date as well, so the time is put on the fixed day from xp::dayZero(). A
    // date that came in with SetValue is not kept, because only its time part was taken over.
    value = xp::varFromDateTime(xp::dateTimeToDays(QDateTime(xp::dayZero().date(), time())));
}

void TTimeCellEditor::SetValue(const QVariant &value)
{
    if (xp::varIsEmptyOrNull(value))
        return;
    setTime(xp::daysToDateTime(xp::varToDateTime(value)).time());
}

void TTimeCellEditor::ApplyKey(const QVariant &, QChar &key)
{
    if (key == u'\b') {
        SetValue(xp::varNull());
        key = QChar();
    }
}

void TTimeCellEditor::keyPressEvent(QKeyEvent *event)
{
    if (NavigateGridKey(event->key(), event->modifiers(), navAll)) {
        event->accept();
        return;
    }
    QTimeEdit::keyPressEvent(event);
    event->accept();
}

// --- numbers ----------------------------------------------------------------------------

TIntCellEditor::TIntCellEditor(QWidget *parent) : TSpinEditEx(parent), TCellEditorBase(this)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { EditingDone(); });
}

// A text that is no whole number counts as 0, and setValue then clamps it: with limits 1 and 10,
// "abc" ends up as 1. The caret goes behind the text so that typing continues it.
void TIntCellEditor::setValueText(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    setValue(ok ? v : 0);
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
}

QString TIntCellEditor::valueText() const
{
    return QString::number(Value());
}

void TIntCellEditor::ApplyProperties(TcxColumnProperties *properties)
{
    if (!properties)
        return;
    // The limits are stored as floating point and rounded to whole numbers here. In the default
    // rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    setMinValue(qint64(std::nearbyint(double(properties->MinValue()))));
    setMaxValue(qint64(std::nearbyint(double(properties->MaxValue()))));
}

void TIntCellEditor::GetValue(QVariant &value)
{
    // An empty text is the Null the editor was given: it stays Null.
    if (lineEdit()->text().trimmed().isEmpty())
        value = xp::varNull();
    else
        value = qint64(Value());
}

void TIntCellEditor::SetValue(const QVariant &value)
{
    if (xp::varIsEmptyOrNull(value)) {
        // The order matters: setValue writes a number into the edit, and clear then removes it.
        // The other way round the cell would show 0, and GetValue would return a number instead of
        // Null.
        setValue(0);
        lineEdit()->clear();
        return;
    }
    setValue(xp::varToInt64(value));
}

void TIntCellEditor::ApplyKey(const QVariant &, QChar &key)
{
    applyValueKey(key, [this](const QVariant &v) { SetValue(v); }, lineEdit());
}

void TIntCellEditor::PrepareEdit()
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

void TIntCellEditor::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // navLeftRight is asked for as well, so Left and Right change the column instead of moving the
    // caret. At the first or last column they still reach the edit.
    if (NavigateGridKey(key, event->modifiers(), navAll | navLeftRight)) {
        event->accept();
        return;
    }
    // The inner edit's own handling: no stepping by the arrow keys.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        // Reached for Up and Down when the grid did not move, for example Up at the first row that
        // is not fixed. Without this the spin box would change the value.
        event->accept();
        return;
    }
    TSpinEditEx::keyPressEvent(event);
    event->accept();
}

TFloatCellEditor::TFloatCellEditor(QWidget *parent) : TFloatSpinEditEx(parent), TCellEditorBase(this)
{
    setIncrement(0.25);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { EditingDone(); });
}

void TFloatCellEditor::setValueText(const QString &text)
{
    double v = 0;
    if (!xp::tryStrToFloat(text.trimmed(), v))
        v = 0;
    setValue(v);
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
}

QString TFloatCellEditor::valueText() const
{
    return xp::floatToStr(value());
}

void TFloatCellEditor::ApplyProperties(TcxColumnProperties *properties)
{
    if (!properties)
        return;
    setMinValue(properties->MinValue());
    setMaxValue(properties->MaxValue());
}

// The parameter hides the spin box's own value(), hence the explicit this-> in the second branch.
void TFloatCellEditor::GetValue(QVariant &value)
{
    // An empty text is the Null the editor was given: it stays Null.
    if (lineEdit()->text().trimmed().isEmpty())
        value = xp::varNull();
    else
        value = double(this->value());
}

void TFloatCellEditor::SetValue(const QVariant &value)
{
    if (xp::varIsEmptyOrNull(value)) {
        // As in TIntCellEditor, the number is set before the text is cleared, so that the empty
        // text remains as the sign for Null.
        setValue(0);
        lineEdit()->clear();
        return;
    }
    setValue(xp::varToDouble(value));
}

void TFloatCellEditor::ApplyKey(const QVariant &, QChar &key)
{
    applyValueKey(key, [this](const QVariant &v) { SetValue(v); }, lineEdit());
}

void TFloatCellEditor::PrepareEdit()
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

void TFloatCellEditor::keyPressEvent(QKeyEvent *event)
{
    if (NavigateGridKey(event->key(), event->modifiers(), navAll)) {
        event->accept();
        return;
    }
    TFloatSpinEditEx::keyPressEvent(event);
    event->accept();
}

// --- Boolean ----------------------------------------------------------------------------

TBooleanCellEditor::TBooleanCellEditor(QWidget *parent) : QCheckBox(parent), TCellEditorBase(this)
{
    setText(QString());
    // toggled is also sent when the state is changed in code. SetValue, setValueText and ApplyKey
    // therefore report the end of editing when they flip the box, and report nothing when it
    // already has the wanted state.
    connect(this, &QCheckBox::toggled, this, [this] { EditingDone(); });
}

void TBooleanCellEditor::setGrid(xp::StringGrid *grid)
{
    TCellEditorBase::setGrid(grid);
    setText(QString());
}

void TBooleanCellEditor::setCellBounds(const QRect &cell)
{
    QRect r = cell;
    if (FGrid)
        r = FGrid->InnerCellRect(FCol, FRow);
    const int h = height();
    setGeometry(r.left() + r.width() / 2 - 4, r.top() + (cell.height() - h) / 2, r.width(), h);
}

void TBooleanCellEditor::setValueText(const QString &text)
{
    // Compares with the text of the column's true value, so ApplyProperties has to come first.
    // With a true value of 1 the text "1" checks the box, and any other text clears it.
    setChecked(text == ::valueText(m_trueValue));
}

QString TBooleanCellEditor::valueText() const
{
    return ::valueText(CellValue());
}

void TBooleanCellEditor::ApplyProperties(TcxColumnProperties *properties)
{
    if (!properties)
        return;
    m_trueValue = properties->TrueValue();
    m_falseValue = properties->FalseValue();
}

void TBooleanCellEditor::GetValue(QVariant &value)
{
    value = isChecked();
}

void TBooleanCellEditor::SetValue(const QVariant &value)
{
    setChecked(!xp::varIsEmptyOrNull(value) && boolValue(value));
}

void TBooleanCellEditor::ApplyKey(const QVariant &value, QChar &key)
{
    static const QString falseKeys = QStringLiteral("\b-0FNfn");
    static const QString trueKeys = QStringLiteral("+1TYty");
    if (key.isNull())
        return;
    // The key sets a state directly or, for the space bar, reverses the value passed in rather
    // than the state of the box: Null becomes true, true becomes false. A key from none of these
    // groups returns early and is not marked as used.
    if (falseKeys.contains(key)) {
        SetValue(false);
    } else if (trueKeys.contains(key)) {
        SetValue(true);
    } else if (key == u' ') {
        SetValue(xp::varIsEmptyOrNull(value) ? true : !boolValue(value));
    } else {
        return;
    }
    key = QChar();
}

void TBooleanCellEditor::DrawCell(QPainter &canvas, const QRect &rect, int col, int row)
{
    if (!FGrid)
        return;
    // The cell being edited is skipped, because the live check box already stands there.
    if (col == FGrid->Col() && row == FGrid->Row() && FGrid->EditorVisible())
        return;
    resize(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth), height());
    TcxTreeListNode *node = FGrid->GetNodeByRow(row);
    TcxTreeListColumn *column = FGrid->GetColumnByCol(col);
    if (node && column)
        DrawCheckBox(canvas, rect, node->getValue(column->ItemIndex()));
}

QRect TBooleanCellEditor::CheckBoxRect(const QRect &cell)
{
    QStyle *style = QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight);
    // Centres the indicator in both directions. In a cell at 0, 0 that is 50 wide and 20 high, a
    // 16 by 16 indicator starts at x = 25 - 8 = 17 and y = (20 - 16) / 2 = 2.
    return QRect(cell.left() + cell.width() / 2 - w / 2, cell.top() + (cell.height() - h) / 2, w, h);
}

void TBooleanCellEditor::DrawCheckBox(QPainter &canvas, const QRect &cell, const QVariant &value)
{
    // Only real Booleans get a box. Null leaves the cell without one, and so does the number 1,
    // although SetValue would read it as checked.
    if (xp::varKind(value) != xp::TVarKind::Boolean)
        return;
    QStyleOptionButton option;
    option.rect = CheckBoxRect(cell);
    option.state = QStyle::State_Enabled | (value.toBool() ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &canvas);
}

// --- text ------------------------------------------------------------------------------

TStringCellEditor::TStringCellEditor(QWidget *parent) : QLineEdit(parent), TCellEditorBase(this)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { EditingDone(); });
}

void TStringCellEditor::setValueText(const QString &text)
{
    setText(text);
    setCursorPosition(int(text.size()));
}

// A maximum length of 0 or less means no limit of the column's own; 32767 is the default of
// QLineEdit. Setting it each time also removes the limit of a column edited before.
void TStringCellEditor::ApplyProperties(TcxColumnProperties *properties)
{
    if (properties)
        setMaxLength(properties->MaxLength() > 0 ? properties->MaxLength() : 32767);
}

void TStringCellEditor::GetValue(QVariant &value)
{
    // An emptied text is stored as Null, so an empty string in the cell turns into Null once its
    // value has been read from here.
    value = text().isEmpty() ? xp::varNull() : QVariant(text());
}

void TStringCellEditor::SetValue(const QVariant &value)
{
    setValueText(::valueText(value));
}

// The key replaces the whole content: "a" on a cell with "Smith" leaves "a" with the caret behind
// it, ready for more. Backspace empties the text.
void TStringCellEditor::ApplyKey(const QVariant &, QChar &key)
{
    if (key.isNull())
        return;
    if (key == u'\b')
        clear();
    else
        setValueText(QString(key));
    key = QChar();
}

// Paints nothing. It fits the editor's height and font to the row, using the default height for a
// row number outside the grid.
void TStringCellEditor::DrawCell(QPainter &, const QRect &, int, int row)
{
    if (!FGrid)
        return;
    const int h = row >= 0 && row < FGrid->RowCount() ? FGrid->RowHeights(row) : FGrid->DefaultRowHeight();
    resize(width(), h);
    setFont(FGrid->font());
}

void TStringCellEditor::keyPressEvent(QKeyEvent *event)
{
    if (NavigateGridKey(event->key(), event->modifiers(), navAll)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // The grid must not see the keys its editor handled (Enter included).
    event->accept();
}

void TStringCellEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    // The editor covers its cell, so the double click lands here; it is passed on to the grid's
    // handler after the edit has done its own selection.
    if (FGrid && FGrid->OnDblClick())
        FGrid->OnDblClick()(FGrid);
}

TTextButtonCellEditor::TTextButtonCellEditor(QWidget *parent) : QLineEdit(parent), TCellEditorBase(this)
{
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the icon; a pixmap
        // should not be copied while it is being painted on. The dots take the text colour of this
        // moment and do not follow a later palette change.
        QPainter p(&dots);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("..."));
    }
    m_button = addAction(QIcon(dots), QLineEdit::TrailingPosition);
    connect(m_button, &QAction::triggered, this, [this] {
        if (m_OnButtonClick)
            m_OnButtonClick(this);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { EditingDone(); });
}

bool TTextButtonCellEditor::ButtonVisible() const
{
    return m_button->isVisible();
}

void TTextButtonCellEditor::setButtonVisible(bool visible)
{
    m_button->setVisible(visible);
}

void TTextButtonCellEditor::setValueText(const QString &text)
{
    setText(text);
    setCursorPosition(int(text.size()));
}

void TTextButtonCellEditor::ApplyProperties(TcxColumnProperties *properties)
{
    if (properties)
        setOnButtonClick(properties->OnButtonClick());
}

void TTextButtonCellEditor::GetValue(QVariant &value)
{
    // Unlike TStringCellEditor, this returns an emptied text as an empty string and not as Null.
    value = text();
}

void TTextButtonCellEditor::SetValue(const QVariant &value)
{
    setText(::valueText(value));
}

void TTextButtonCellEditor::ApplyKey(const QVariant &, QChar &key)
{
    if (key.isNull())
        return;
    if (key == u'\b')
        clear();
    else
        setText(QString(key));
    key = QChar();
}

void TTextButtonCellEditor::keyPressEvent(QKeyEvent *event)
{
    // Only the Tab moves are asked for, so the arrow keys and Escape go to the edit unless one of
    // the key handlers swallows them.
    if (NavigateGridKey(event->key(), event->modifiers(), navTabs)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // The grid must not see the keys its editor handled (Enter included).
    event->accept();
}

// --- combo boxes ---------------------------------------------------------------------------

TComboCellEditor::TComboCellEditor(bool editable, QWidget *parent) : QComboBox(parent), TCellEditorBase(this)
{
    setEditable(editable);
    // Without this, Enter in an editable box would add the typed text to the list. The edit exists
    // only once setEditable(true) has run, so the connection below has to come after it.
    setInsertPolicy(QComboBox::NoInsert);
    if (editable)
        connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
            // Opening the list takes the focus from the edit: no end of editing.
            if (!m_listOpen)
                EditingDone();
        });
    // activated is sent for a choice by the user, not for setCurrentIndex, so loading a value does
    // not end the editing. An editable box waits for its edit to finish instead.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (!isEditable())
            EditingDone();
    });
}

QWidget *TComboCellEditor::colorTarget() const
{
    // An editable combo box shows its text in an inner edit, which paints its own background; a
    // style colour set on the box alone might not show there.
    return isEditable() && lineEdit() ? static_cast<QWidget *>(lineEdit()) : widget();
}

// The comparison is exact, including case. Of several equal texts the first one wins, and -1,
// which selects nothing, stands for not found.
int TComboCellEditor::IndexOfText(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

void TComboCellEditor::setValueText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        lineEdit()->setCursorPosition(int(text.size()));
    } else {
        setCurrentIndex(IndexOfText(text));
    }
}

void TComboCellEditor::selectAll()
{
    if (isEditable())
        lineEdit()->selectAll();
}

void TComboCellEditor::ApplyProperties(TcxColumnProperties *properties)
{
    if (!properties)
        return;
    // clear() drops both the text and the selection, so they are saved first. An editable box gets
    // its text back; otherwise the old position is restored, or nothing if the new list is too
    // short: index 4 with 3 items gives -1. The position may now hold another text, so the value
    // should be set afterwards.
    const QString text = currentText();
    const int index = currentIndex();
    clear();
    const TStringList &items = properties->Items();
    // The object stored with each text becomes the item's data, which TLookupCellEditor reads as
    // the key.
    for (int i = 0; i < items.Count(); ++i)
        addItem(items.Strings(i), items.Objects(i));
    if (isEditable()) {
        lineEdit()->setMaxLength(properties->MaxLength() > 0 ? properties->MaxLength() : 32767);
        setEditText(text);
    } else {
        setCurrentIndex(index < count() ? index : -1);
    }
}

void TComboCellEditor::DrawCell(QPainter &canvas, const QRect &rect, int col, int row)
{
    canvas.fillRect(rect, canvas.brush());
    if (!FGrid)
        return;
    TcxTreeListNode *node = FGrid->GetNodeByRow(row);
    TcxTreeListColumn *column = FGrid->GetColumnByCol(col);
    if (!node || !column)
        return;
    const QVariant v = node->getValue(column->ItemIndex());
    if (xp::varIsEmptyOrNull(v))
        return;
    // The clip keeps a long text inside its cell; without the restore it would also cut off
    // whatever is painted next.
    canvas.save();
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.drawText(QRect(22, rect.top(), std::max(0, rect.right() - 22 + 1), rect.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, xp::varToStr(v));
    canvas.restore();
}

void TComboCellEditor::ApplyKey(const QVariant &, QChar &key)
{
    if (key.isNull())
        return;
    if (isEditable()) {
        if (key == u'\b')
            setEditText(QString());
        else
            setEditText(QString(key));
        lineEdit()->setCursorPosition(int(currentText().size()));
        key = QChar();
        return;
    }
    if (key == u'\b') {
        setCurrentIndex(-1);
        key = QChar();
        return;
    }
    // The key is one byte: only items that begin with an ASCII character can match.
    int found = -1;
    if (key.unicode() < 0x80) {
        const QChar lower = key.toLower();
        // Stops at the first match, so pressing the same letter again selects the same item and
        // does not step through the matches. If nothing matches, found stays -1 and the selection
        // is cleared.
        for (int i = 0; i < count() && found < 0; ++i) {
            const QString t = itemText(i);
            if (!t.isEmpty() && t.at(0).unicode() < 0x80 && t.at(0).toLower() == lower)
                found = i;
        }
    }
    setCurrentIndex(found);
    key = QChar();
}

void TComboCellEditor::showPopup()
{
    // The handler runs before the list opens, so items it changes are already in the list shown.
    if (m_OnDropDown)
        m_OnDropDown(this);
    // Has to be set before the list opens: the edit loses the focus during the call below, and its
    // handler checks this flag. hidePopup resets it only after the list has closed, for the same
    // reason.
    m_listOpen = true;
    QComboBox::showPopup();
}

void TComboCellEditor::hidePopup()
{
    QComboBox::hidePopup();
    m_listOpen = false;
}

void TListCellEditor::GetValue(QVariant &value)
{
    value = currentText();
}

void TListCellEditor::SetValue(const QVariant &value)
{
    const QString text = ::valueText(value);
    if (isEditable()) {
        setEditText(text);
        lineEdit()->setCursorPosition(int(text.size()));
    } else {
        setCurrentIndex(IndexOfText(text));
    }
}

void TListCellEditor::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    unsigned keys = navTabs | navEscape;
    // Up and Down change the grid row only when pressed without Shift, Ctrl or Alt and while the
    // list is closed. In the open list they must move the selection.
    if (plain && !ListOpen())
        keys |= navRows;
    if (NavigateGridKey(event->key(), event->modifiers(), keys)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
    event->accept();
}

void TLookupCellEditor::setValueText(const QString &text)
{
    setCurrentIndex(IndexOfText(text));
}

void TLookupCellEditor::GetValue(QVariant &value)
{
    // The cell stores the key from the item's data, not the text shown. With no item selected
    // there is no key, and the result is Null.
    if (currentIndex() < 0)
        value = xp::varNull();
    else
        value = qint64(xp::objectToInt(itemData(currentIndex())));
}

void TLookupCellEditor::SetValue(const QVariant &value)
{
    if (xp::varIsEmptyOrNull(value)) {
        setCurrentIndex(-1);
        return;
    }
    // Looks for the first item with this key. A key that is not in the list selects nothing, and
    // GetValue would then return Null, so the items must be loaded before the value is set.
    const qint64 key = xp::varToInt64(value);
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (xp::objectToInt(itemData(i)) == key)
            found = i;
    setCurrentIndex(found);
}

void TLookupCellEditor::PrepareEdit()
{
    if (count() == 0)
        return;
    int longest = 0;
    // Item 0 is the first candidate, which is why the empty list returned above. Length is counted
    // in characters: of "Ann", "Roberta" and "Bob" item 1 is measured. Its width in pixels plus 20
    // becomes the minimum width of the list, which may be wider than the cell.
    for (int i = 1; i < count(); ++i)
        if (itemText(i).size() > itemText(longest).size())
            longest = i;
    m_dropDownWidth = fontMetrics().horizontalAdvance(itemText(longest)) + 20;
    view()->setMinimumWidth(m_dropDownWidth);
}

void TCheckListCellEditor::GetValue(QVariant &value)
{
    value = currentText();
}

// Works by text, like TListCellEditor: an editable box shows any text, the other kind only one
// that is among its items.
void TCheckListCellEditor::SetValue(const QVariant &value)
{
    const QString text = ::valueText(value);
    if (isEditable()) {
        setEditText(text);
        lineEdit()->setCursorPosition(int(text.size()));
    } else {
        setCurrentIndex(IndexOfText(text));
    }
}

// --- the factory ------------------------------------------------------------------------

namespace xp {

// An explicit editor class decides alone; kind and hasItems matter only for ceDefault, and
// hasItems only for integers, where a list of items turns the number into a lookup key. An empty
// name means that no editor widget is made, as for Booleans and check boxes.
QString cellEditorClassName(TColumnEditorClass editorClass, TcxValueKind kind, bool hasItems)
{
    switch (editorClass) {
    case TColumnEditorClass::ceDefault:
        switch (kind) {
        case TcxValueKind::vkInteger:
            return hasItems ? QStringLiteral("TLookupCellEditor") : QStringLiteral("TIntCellEditor");
        case TcxValueKind::vkFloat: return QStringLiteral("TFloatCellEditor");
        case TcxValueKind::vkDateTime: return QStringLiteral("TDateCellEditor");
        case TcxValueKind::vkTime: return QStringLiteral("TTimeCellEditor");
        case TcxValueKind::vkBoolean: return QString();
        case TcxValueKind::vkString:
        case TcxValueKind::vkObject: return QStringLiteral("TStringCellEditor");
        }
        // Reached only for a kind outside the listed ones. The switches have no default label, so
        // a compiler can warn when a new enumerator is left without a case.
        return QString();
    case TColumnEditorClass::ceTextEdit:
    case TColumnEditorClass::ceMemo: return QStringLiteral("TStringCellEditor");
    case TColumnEditorClass::ceCheckBox: return QString();
    case TColumnEditorClass::ceComboBox: return QStringLiteral("TListCellEditor");
    case TColumnEditorClass::ceCheckListBox: return QStringLiteral("TCheckListCellEditor");
    case TColumnEditorClass::ceSpinEdit: return QStringLiteral("TIntCellEditor");
    case TColumnEditorClass::ceDatePicker: return QStringLiteral("TDateCellEditor");
    case TColumnEditorClass::ceButtonEdit: return QStringLiteral("TTextButtonCellEditor");
    case TColumnEditorClass::ceLookUp: return QStringLiteral("TLookupCellEditor");
    }
    return QString();
}

// The names compared here must match those from cellEditorClassName letter for letter; a new
// editor class needs an entry in both. Callers have to expect null, which is the result for
// Boolean and check box columns. With a parent, Qt deletes the editor along with it; without one
// the caller owns it.
QWidget *createCellEditor(TColumnEditorClass editorClass, TcxValueKind kind, bool hasItems, QWidget *parent)
{
    const QString name = cellEditorClassName(editorClass, kind, hasItems);
    if (name == QLatin1String("TStringCellEditor"))
        return new TStringCellEditor(parent);
    if (name == QLatin1String("TLookupCellEditor"))
        return new TLookupCellEditor(parent);
    if (name == QLatin1String("TIntCellEditor"))
        return new TIntCellEditor(parent);
    if (name == QLatin1String("TFloatCellEditor"))
        return new TFloatCellEditor(parent);
    if (name == QLatin1String("TDateCellEditor"))
        return new TDateCellEditor(parent);
    if (name == QLatin1String("TTimeCellEditor"))
        return new TTimeCellEditor(parent);
    if (name == QLatin1String("TListCellEditor"))
        return new TListCellEditor(parent);
    if (name == QLatin1String("TCheckListCellEditor"))
        return new TCheckListCellEditor(parent);
    if (name == QLatin1String("TTextButtonCellEditor"))
        return new TTextButtonCellEditor(parent);
    return nullptr;
}

} // namespace xp
