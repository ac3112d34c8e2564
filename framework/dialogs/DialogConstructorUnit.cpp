/*
 * Builds and runs a modal input dialog from named controls, and uses it to add or edit a row of a
 * tree list. The caller adds the controls, sets the checks and calls Execute; FormShow lays out
 * the rows as the window appears. OK runs Validate, and only a pass sets m_okResult, upon which
 * Execute copies the values into m_results. Execute then frees the controls, so the dialog has to
 * be filled again before the next run. The tree helpers make controls from columns and write the
 * results back by column name.
 */
#include "DialogConstructorUnit.h"

#include "AdvGlowButton.h"
#include "DCControlTypesInternalUnit.h"
#include "TImageList.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "cxlogger.h"
#include "genmessagesunit.h"
#include "xpComponent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// Not freed here. Pictures are taken when a button is made or the OK type is set, so a list
// registered later is not seen by buttons already made.
TImageList *g_buttonImages = nullptr;

QString constructorText(const QVariant &v)
{
    return xp::varIsEmptyOrNull(v) ? QString() : xp::varToStr(v);
}

} // namespace

namespace xp {

void setProgrammButtonImages(TImageList *images)
{
    g_buttonImages = images;
}

TImageList *programmButtonImages()
{
    return g_buttonImages;
}

} // namespace xp

// The dialog window: hands its show, resize and close to the constructor.
class TDialogConstructor::DialogForm : public QDialog
{
public:
    DialogForm(TDialogConstructor *dc, QWidget *parent) : QDialog(parent), m_dc(dc) {}

    // Cancel, Esc and the window's close button arrive here, since QDialog turns a close into a
    // reject. A no from FormCloseQuery keeps the dialog open. OK goes through accept and is not
    // asked.
    void reject() override
    {
        if (m_dc->FormCloseQuery())
            QDialog::reject();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // Spontaneous show events come from the window system, for instance when a minimised
        // window is restored. Arranging again at that point would undo the user's resizing.
        if (!event->spontaneous())
            xp::runGuarded(this, QStringLiteral("FormShow"), QStringLiteral("forms"), [this] { m_dc->FormShow(); });
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QDialog::resizeEvent(event);
        m_dc->layoutForm();
    }

private:
    TDialogConstructor *m_dc;
};

// An owner that is no widget gives a form without a parent. The controls are children of m_content
// and scroll with it, while the buttons sit in m_panel and stay in place.
TDialogConstructor::TDialogConstructor(QObject *owner) : QObject(owner)
{
    QWidget *parent = qobject_cast<QWidget *>(owner);
    m_form = new DialogForm(this, parent ? parent->window() : nullptr);
    // Closing must only hide the form: Execute still uses it after exec, and the destructor
    // deletes it.
    m_form->setAttribute(Qt::WA_DeleteOnClose, false);
    m_form->resize(320, 240);
    CreateButtons();
    m_scrollBox = new QScrollArea(m_form);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    // The content's size is computed by fitContent, so the scroll area must not set it.
    m_scrollBox->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->resize(320, 240 - ButtonPanelHeight);
    m_scrollBox->setWidget(m_content);
    m_scrollBox->move(0, 0);
    m_controls = std::make_unique<TDCControlList>(m_content);
    layoutForm();
}

QDialog *TDialogConstructor::Form() const
{
    return m_form;
}

TDialogConstructor::~TDialogConstructor()
{
    // The controls go first, while the form that holds their widgets still stands.
    m_controls.reset();
    m_results.clear();
    delete m_form;
}

TUserDialogs *TDialogConstructor::dialogs() const
{
    return xp::controlDialogs();
}

void TDialogConstructor::CreateButtons()
{
    m_panel = new QWidget(m_form);
    m_panel->setObjectName(QStringLiteral("ButtonPanel"));
    m_okButton = new TAdvGlowButton(m_panel);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->resize(90, 30);
    m_cancelButton = new TAdvGlowButton(m_panel);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->resize(90, 30);
    m_cancelButton->setCaption(QStringLiteral("Отменить"));
    if (g_buttonImages)
        m_cancelButton->setPicture(g_buttonImages->Image(1));
    // In a QDialog, Enter presses an auto-default button. With this off, Enter in an edit field
    // does not submit the dialog.
    m_okButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    setOkButtonType(TDCOkButtonType::dcokSave);
    connect(m_okButton, &QPushButton::clicked, this,
            [this] { xp::runGuarded(m_form, QStringLiteral("OkButtonClick"), QStringLiteral("forms"), [this] { OkClick(); }); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_form->reject(); });
}

// A type other than dcokSave gets the print caption and picture.
void TDialogConstructor::setOkButtonType(TDCOkButtonType type)
{
    m_okButtonType = type;
    const bool save = type == TDCOkButtonType::dcokSave;
    m_okButton->setCaption(save ? QStringLiteral("Сохранить") : QStringLiteral("Печать"));
    if (g_buttonImages)
        m_okButton->setPicture(g_buttonImages->Image(save ? 22 : 2));
}

// Locks only the OK button. The controls are locked in Execute, once they have been added.
void TDialogConstructor::setReadOnly(bool value)
{
    m_readOnly = value;
    if (value)
        m_okButton->setEnabled(false);
}

int TDialogConstructor::DialogWidth() const
{
    return m_form->width();
}

void TDialogConstructor::setDialogWidth(int width)
{
    m_form->resize(width, m_form->height());
    // Keeps ArrangeLine from widening the form to fit a row.
    m_widthFixed = true;
}

void TDialogConstructor::layoutForm()
{
    // A resize can arrive before the constructor has made both parts.
    if (!m_panel || !m_scrollBox)
        return;
    const int w = m_form->width();
    const int h = m_form->height();
    m_panel->setGeometry(0, h - ButtonPanelHeight, w, ButtonPanelHeight);
    const int top = (ButtonPanelHeight - 30) / 2;
    // Both buttons are 90 wide, with 8 between them and 8 to the right edge: in a form 320 wide OK
    // starts at 124 and Cancel at 222.
    m_okButton->move(w - 2 * 90 - 16, top);
    m_cancelButton->move(w - 90 - 8, top);
    m_scrollBox->setGeometry(0, 0, w, std::max(0, h - ButtonPanelHeight));
    fitContent();
}

// Sizes the scrolled area to the controls, at least filling the view, and then passes the new
// width to the anchored controls.
void TDialogConstructor::fitContent()
{
    if (!m_content)
        return;
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < m_controls->Count(); ++i) {
        TDCControl *c = m_controls->GetControl(i);
        if (!c || !c->Control())
            continue;
        // A stretching control follows the content's width; counting it would keep the content
        // from getting narrower again. QRect::right() is left + width - 1, hence the + 1, and 8 is
        // the margin.
        if (!c->Stretch)
            right = std::max(right, c->Control()->geometry().right() + 1 + 8);
        bottom = std::max(bottom, c->Control()->geometry().bottom() + 1 + 8);
        if (c->CaptionLabel())
            bottom = std::max(bottom, c->CaptionLabel()->geometry().bottom() + 1 + 8);
    }
    const QSize view = m_scrollBox->size();
    const int scroll = m_scrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int height = std::max(bottom, view.height());
    // Rows taller than the view bring up the vertical bar, which takes its width from the view.
    // Without this the content would be too wide and a horizontal bar would appear as well.
    const int viewWidth = bottom > view.height() ? view.width() - scroll : view.width();
    const int width = std::max(right, viewWidth);
    m_content->resize(width, height);
    for (int i = 0; i < m_controls->Count(); ++i)
        if (TDCControl *c = m_controls->GetControl(i))
            c->FollowParentWidth(width);
}

// The common way in for the kinds with a text and a label. A date keeps its own width. SetValue
// works with change reports held back, so an initial text does not mark the control as modified.
TDCControl *TDialogConstructor::addTextControl(qint32 kind, const QString &name, const QString &caption,
                                               const QString &initialText, TDCControlPosition position,
                                               TDCLabelPosition labelPosition)
{
    TDCControl *c = kind == dcctMemo ? m_controls->AddMemo(name, caption) : m_controls->AddControl(kind, name, caption);
    c->Position = position;
    c->LabelPosition = labelPosition;
    if (kind != dcctDate)
        c->Stretch = true;
    c->SetValue(initialText);
    return c;
}

TDCControl *TDialogConstructor::AddEdit(const QString &name, const QString &caption, const QString &initialText,
                                        TDCControlPosition position, TDCLabelPosition labelPosition)
{
    return addTextControl(dcctEdit, name, caption, initialText, position, labelPosition);
}

TDCControl *TDialogConstructor::AddInteger(const QString &name, const QString &caption, const QString &initialText,
                                           TDCControlPosition position, TDCLabelPosition labelPosition)
{
    return addTextControl(dcctInteger, name, caption, initialText, position, labelPosition);
}

TDCControl *TDialogConstructor::AddFloat(const QString &name, const QString &caption, const QString &initialText,
                                         TDCControlPosition position, TDCLabelPosition labelPosition)
{
    return addTextControl(dcctFloat, name, caption, initialText, position, labelPosition);
}

TDCControl *TDialogConstructor::AddDate(const QString &name, const QString &caption, const QString &initialText,
                                        TDCControlPosition position, TDCLabelPosition labelPosition)
{
    return addTextControl(dcctDate, name, caption, initialText, position, labelPosition);
}

TDCControl *TDialogConstructor::AddMemo(const QString &name, const QString &caption, const QString &initialText,
                                        TDCControlPosition position, TDCLabelPosition labelPosition)
{
    return addTextControl(dcctMemo, name, caption, initialText, position, labelPosition);
}

// Takes no label position, because the box draws its own caption.
TDCControl *TDialogConstructor::AddCheckBox(const QString &name, const QString &caption, bool checked,
                                            TDCControlPosition position)
{
    TDCControl *c = m_controls->AddCheckBox(name, caption);
    c->Position = position;
    c->SetValue(checked);
    return c;
}

// Starts without items or a value; the caller fills it through the returned control.
TDCControl *TDialogConstructor::AddComboBox(const QString &name, const QString &caption, TDCControlPosition position,
                                            TDCLabelPosition labelPosition)
{
    TDCControl *c = m_controls->AddComboBox(name, caption);
    c->Position = position;
    c->LabelPosition = labelPosition;
    c->Stretch = true;
    return c;
}

// If names repeat, the last one wins. No match gives -1, which GetControl turns into nullptr for
// ControlByName.
int TDialogConstructor::IndexOfControl(const QString &name) const
{
    int found = -1;
    for (int i = 0; i < m_controls->Count(); ++i)
        if (m_controls->GetControl(i)->Name() == name)
            found = i;
    return found;
}

TDCControl *TDialogConstructor::ControlByName(const QString &name) const
{
    return m_controls->GetControl(IndexOfControl(name));
}

QString TDialogConstructor::ResultText(const QString &name) const
{
    const TResultValue *r = Result(name);
    return r ? r->Text : QString();
}

// If names repeat, the control added first wins here, because Execute stores the results backwards
// and the last match counts. The pointer is valid until the next Execute clears the results.
const TResultValue *TDialogConstructor::Result(const QString &name) const
{
    const TResultValue *found = nullptr;
    for (const auto &r : m_results)
        if (r.first == name)
            found = &r.second;
    return found;
}

// True only after a confirmed OK; without controls it returns false and shows nothing. exec blocks
// until the form is accepted or rejected. The controls are freed in both cases, so pointers from
// the Add methods are dead afterwards.
bool TDialogConstructor::Execute()
{
    if (m_controls->Count() == 0)
        return false;
    m_results.clear();
    if (m_readOnly)
        for (int i = 0; i < m_controls->Count(); ++i)
            m_controls->GetControl(i)->SetReadOnly(true);
    m_form->setWindowTitle(m_caption);
    m_okResult = false;
    m_form->exec();
    const bool ok = m_okResult;
    if (ok)
        for (int i = m_controls->Count() - 1; i >= 0; --i) {
            // Value and text are both kept because they can differ: a combo box gives its index as
            // the value and the item as the text. They must be read before Clear destroys the
            // widgets.
            TDCControl *c = m_controls->GetControl(i);
            m_results.emplace_back(m_controls->Strings(i), TResultValue{c->GetValue(), c->GetText()});
        }
    m_controls->Clear();
    m_form->resize(m_form->width(), ButtonPanelHeight + 50);
    m_form->close();
    return ok;
}

// m_okResult is set only after the checks have passed. It tells Execute to collect the values and
// FormCloseQuery not to ask.
void TDialogConstructor::OkClick()
{
    if (!Validate())
        return;
    m_okResult = true;
    m_form->accept();
}

void TDialogConstructor::focusControl(const QString &name)
{
    // A name no control bears is skipped.
    if (TDCControl *c = ControlByName(name))
        c->SetFocus();
}

// Stops at the first failure, going through the controls in the order they were added and then
// through the caller's two hooks. An empty integer field fails even without NotNull, while an
// empty float passes. An empty date passes IsValidDate and is caught by the NotNull branch, since
// GetText gives "" for it.
bool TDialogConstructor::Validate()
{
    // Without a dialogs object the text goes to the log, so that a refusal leaves a trace.
    auto inform = [this](const QString &text) {
        if (TUserDialogs *d = dialogs())
            d->ShowInformation(text);
        else
            TLogSystem::GetLogger(QStringLiteral("forms"))->Log(0, text);
    };
    const QChar q = u'"';
    for (int i = 0; i < m_controls->Count(); ++i) {
        TDCControl *c = m_controls->GetControl(i);
        const QString caption = q + c->GetCaption() + q;
        QString message;
        if (c->Kind() == dcctInteger && !c->IsValidInteger())
            message = QStringLiteral("В поле ") + caption + QStringLiteral(" некорректное значение целого");
        else if (c->Kind() == dcctFloat && !c->IsValidFloat() && !c->GetText().isEmpty())
            message = QStringLiteral("В поле ") + caption + QStringLiteral(" некорректное значение ") + q
                      + QStringLiteral("числа с запятой") + q;
        else if (c->Kind() == dcctDate && !c->IsValidDate())
            message = QStringLiteral("В поле ") + caption + QStringLiteral(" некорректное значение даты");
        else if ((c->Kind() == dcctEdit || c->Kind() == dcctDate || c->Kind() == dcctMemo
                  || c->Kind() == dcctComboBox)
                 && c->NotNull && c->GetText().isEmpty())
            message = QStringLiteral("Поле ") + caption + QStringLiteral(" должно быть заполнено");
        if (!message.isEmpty()) {
            c->SetFocus();
            inform(message);
            return false;
        }
    }
    // Runs after the checks above, so it finds integers and dates already well formed. It refuses
    // by clearing result and may name a control to focus; with an empty errorMsg the dialog just
    // stays open.
    if (m_onCheckData) {
        bool result = true;
        QString controlName;
        QString errorMsg;
        m_onCheckData(this, result, controlName, errorMsg);
        if (!result) {
            focusControl(controlName);
            if (!errorMsg.isEmpty())
                inform(errorMsg);
            return false;
        }
    }
    // The last step before the form is accepted; a refusal keeps the dialog open with its entries.
    if (m_onOkClose) {
        bool result = true;
        QString errorMsg;
        m_onOkClose(this, result, errorMsg);
        if (!result) {
            if (!errorMsg.isEmpty())
                inform(errorMsg);
            return false;
        }
    }
    return true;
}

// An accepted dialog, an unmodified one and one with m_silentClose close at once. Otherwise the
// user decides; with no dialogs object to ask, changed data keeps the window open.
bool TDialogConstructor::FormCloseQuery()
{
    if (m_okResult)
        return true;
    bool modified = false;
    for (int i = 0; i < m_controls->Count(); ++i)
        modified = modified || m_controls->GetControl(i)->Modified;
    if (!modified || m_silentClose)
        return true;
    TUserDialogs *d = dialogs();
    return d && d->ConfirmYesNo(QStringLiteral("Данные были изменены. Закрыть без сохранения?"));
}

// Finishes the row that ends at last and returns its height. Its first control is found by walking
// back while a control shares the line of the one before it; index 0 starts a row whatever its
// Position.
int TDialogConstructor::ArrangeLine(int top, int last)
{
    int first = last;
    while (first > 0) {
        const TDCControlPosition p = m_controls->GetControl(first)->Position;
        if (p != TDCControlPosition::dccpSameLine && p != TDCControlPosition::dccpRigt)
            break;
        --first;
    }
    // The deepest editor sets the common line of the row. If one editor has a label above it and
    // offset 20, and the next has offset 0, a is 20: their tops become top and top + 20, and both
    // editors stand at top + 20.
    int a = 0;
    for (int i = first; i <= last; ++i)
        a = std::max(a, m_controls->GetControl(i)->ControlVOffset);
    // Only the last control of a row may stretch; an earlier one would grow over its neighbour.
    for (int i = first; i <= last; ++i) {
        TDCControl *c = m_controls->GetControl(i);
        c->SetTop(top + a - c->ControlVOffset);
        if (i < last)
            c->Stretch = false;
    }
    // The greatest height from the common line downwards. An offset of 20 above it and 24 below
    // make a row 44 high.
    int b = 0;
    for (int i = first; i <= last; ++i) {
        TDCControl *c = m_controls->GetControl(i);
        b = std::max(b, c->CompositeHeight - c->ControlVOffset);
    }
    TDCControl *lastControl = m_controls->GetControl(last);
    if (!m_widthFixed) {
        // Leaves 11 pixels at the right edge, the same as the stretching below.
        const int needed = lastControl->CompositeLeft + lastControl->GetWidth() + 11;
        if (m_form->width() < needed)
            m_form->resize(needed, m_form->height());
    }
    if (lastControl->Stretch)
        lastControl->StretchTo(m_form->width() - 11);
    return a + b;
}

// Places the rows, sizes the form, lines up the editors and anchors them, in that order. CalcSize
// goes over the controls first, because a place is computed from the size of the control before
// it.
void TDialogConstructor::Arrange()
{
    const int count = m_controls->Count();
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i)
        m_controls->GetControl(i)->CalcSize();
    QCoreApplication::processEvents();
    int rowTop = 8;
    for (int i = 0; i < count; ++i) {
        TDCControl *c = m_controls->GetControl(i);
        int left = 8;
        int top = 8;
        if (i > 0) {
            TDCControl *prev = m_controls->GetControl(i - 1);
            switch (c->Position) {
            case TDCControlPosition::dccpNextLine:
                // The height of the previous row is known only now that the row is complete. A
                // first row 44 high moves rowTop from 8 to 8 + 44 + 8 = 60.
                rowTop = rowTop + ArrangeLine(rowTop, i - 1) + 8;
                left = 8;
                top = rowTop;
                break;
            case TDCControlPosition::dccpSameLine:
                left = prev->CompositeLeft + prev->CompositeWidth + 16;
                // A provisional top; ArrangeLine shifts the row's controls to their common line
                // when the row is complete.
                top = prev->CompositeTop;
                break;
            default:
                // Keeps the place computed for the previous control.
                left = prev->CompositeLeft;
                top = prev->CompositeTop;
                break;
            }
        }
        c->SetLeft(left);
        c->SetTop(top);
    }
    // No next-line control follows the last row, so it is finished here.
    const int lastHeight = ArrangeLine(rowTop, count - 1);
    const int contentHeight = rowTop + lastHeight;
    // The form grows to at most 1000 by 600 here; taller content scrolls.
    int width = std::min(m_form->width(), 1000);
    const int height = std::min(contentHeight + ButtonPanelHeight + 32, 600);
    // A minimum left from an earlier run would keep the form from shrinking. The new minimum lets
    // the user enlarge the dialog but not make it smaller than arranged.
    m_form->setMinimumSize(0, 0);
    m_form->resize(width, height);
    m_form->setMinimumSize(width, height);

    // Editors whose left edges nearly line up are lined up.
    for (int pass = 0; pass < count * 10; ++pass) {
        // Editors at x 100 and 106 differ by 6, so the left one is indented to 106; its right edge
        // stays, which is why only stretching ones move. A near pair whose left editor cannot move
        // sets found in each pass, so the limit on passes is what ends the loop.
        bool found = false;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j) {
                TDCControl *a = m_controls->GetControl(i);
                TDCControl *b = m_controls->GetControl(j);
                const int diff = b->Control()->x() - a->Control()->x();
                if (diff >= 1 && diff <= 9) {
                    found = true;
                    if (a->Stretch)
                        a->Indent(diff);
                }
            }
        if (!found)
            break;
    }

    // A vertical scroll bar takes room from the editors that reach under it.
    const int viewHeight = height - ButtonPanelHeight;
    if (contentHeight + 8 > viewHeight) {
        const int bar = m_scrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int client = width - bar;
        for (int i = 0; i < count; ++i) {
            // In a form 600 wide with a bar of 16, an editor ending at 589 reaches past 584 and is
            // cut to end at 573.
            TDCControl *c = m_controls->GetControl(i);
            if (c->Control()->geometry().right() + 1 > client)
                c->Control()->resize(std::max(1, c->GetWidth() - bar), c->Control()->height());
        }
    }
    // The content must have its final width before ApplyAnchors measures the gaps to its right
    // edge; the other way round, later resizes would follow wrong gaps.
    layoutForm();
    m_controls->ApplyAnchors();
}

// Arranges first, because centring needs the final size. The dialog is centred over its owner
// window, or on the primary screen without one.
void TDialogConstructor::FormShow()
{
    Arrange();
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    QWidget *owner = m_form->parentWidget();
    int left = (screen.width() - m_form->width()) / 2;
    int top = (screen.height() - m_form->height()) / 2;
    if (owner && owner->isWindow()) {
        const QRect o = owner->frameGeometry();
        left = o.left() + (o.width() - m_form->width()) / 2;
        top = o.top() + (o.height() - m_form->height()) / 2;
        const QRect desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry()
                                                               : QRect();
        // A dialog 600 wide at left 1400 would end beyond a desktop of 1920, so it moves to 1920 -
        // 600 - 30 = 1290.
        if (left + m_form->width() > desktop.width())
            left = desktop.width() - m_form->width() - 30;
        if (top + m_form->height() > desktop.height())
            top = desktop.height() - m_form->height() - 30;
    }
    m_form->move(left, top);
    if (TDCControl *first = m_controls->GetControl(0))
        first->SetFocus();
}

// The pointer must have been made from a TDialogConstructor pointer, as the cast checks nothing.
// This reads the live control, so it serves while the dialog is open; after Execute the controls
// are gone and it gives "".
QString DialogResultText(void *dialog, const QString &name)
{
    auto *dc = static_cast<TDialogConstructor *>(dialog);
    TDCControl *c = dc ? dc->ControlByName(name) : nullptr;
    return c ? c->GetText() : QString();
}

// --- tree-list helpers ------------------------------------------------------------------

namespace {

// Building, loading and writing back use this same choice of columns, so that the three agree.
std::vector<TcxTreeListColumn *> dialogColumns(TcxTreeList *tree)
{
    std::vector<TcxTreeListColumn *> columns;
    for (int i = 0; i < tree->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = tree->Columns().GetColumn(i);
        if (c->Properties()->DCShowInDialog())
            columns.push_back(c);
    }
    return columns;
}

// A check box result is the word TRUE or FALSE and is turned into the column's own true or false
// value. Other columns receive the plain text, whatever their value type.
void writeBack(TcxTreeList *tree, TcxTreeListNode *node, const TDialogConstructor &dc)
{
    for (TcxTreeListColumn *c : dialogColumns(tree)) {
        const QString text = dc.ResultText(c->Name());
        if (c->Properties()->ColumnEditorClass() == TColumnEditorClass::ceCheckBox)
            node->setValue(c->ItemIndex(), text == QLatin1String("TRUE") ? c->Properties()->TrueValue()
                                                                          : c->Properties()->FalseValue());
        else
            node->setValue(c->ItemIndex(), text);
    }
}

} // namespace

// Makes one control for each column shown in dialogs and gives it the column's name, by which
// values are later loaded and written back. The width is fixed at 600, so rows do not widen the
// form.
void BuildDialogFromTreeColumns(TDialogConstructor *dc, TcxTreeList *tree)
{
    dc->setDialogWidth(600);
    for (TcxTreeListColumn *column : dialogColumns(tree)) {
        const TcxColumnProperties *p = column->Properties();
        qint32 kind = dcctEdit;
        switch (p->ColumnEditorClass()) {
        // A column without an editor of its own goes by its value type, compared in lower case;
        // types other than integer and float are edited as text.
        case TColumnEditorClass::ceDefault: {
            const QString type = column->DataBinding()->ValueType().toLower();
            kind = type == QLatin1String("integer") ? dcctInteger : type == QLatin1String("float") ? dcctFloat : dcctEdit;
            break;
        }
        case TColumnEditorClass::ceMemo: kind = dcctMemo; break;
        case TColumnEditorClass::ceCheckBox: kind = dcctCheckBox; break;
        case TColumnEditorClass::ceComboBox:
        case TColumnEditorClass::ceLookUp: kind = dcctComboBox; break;
        case TColumnEditorClass::ceDatePicker: kind = dcctDate; break;
        default: kind = dcctEdit; break;
        }
        TDCControlPosition position = p->DCControlPosition();
        if (position == TDCControlPosition::dccpDefault)
            position = TDCControlPosition::dccpNextLine;
        TDCLabelPosition labelPosition = p->DCLabelPosition();
        if (labelPosition == TDCLabelPosition::dclpDefault)
            labelPosition = TDCLabelPosition::dclpTop;
        // A dialog label takes precedence over the column header, which is used when the label is
        // blank.
        QString caption = p->DCLabel().trimmed();
        if (caption.isEmpty())
            caption = column->Caption()->Text();
        TDCControl *control = nullptr;
        switch (kind) {
        case dcctInteger: control = dc->AddInteger(column->Name(), caption, QString(), position, labelPosition); break;
        case dcctFloat: control = dc->AddFloat(column->Name(), caption, QString(), position, labelPosition); break;
        case dcctMemo: control = dc->AddMemo(column->Name(), caption, QString(), position, labelPosition); break;
        case dcctDate: control = dc->AddDate(column->Name(), caption, QString(), position, labelPosition); break;
        case dcctCheckBox: control = dc->AddCheckBox(column->Name(), caption, false, position); break;
        case dcctComboBox:
            control = dc->AddComboBox(column->Name(), caption, position, labelPosition);
            control->SetItems(p->Items());
            control->SetText(QString());
            // A lookup accepts only listed items, while a combo box column also accepts typed
            // text. The style is set before SetReadOnly because the combo box saves its editable
            // flag at the moment it is locked.
            if (p->ColumnEditorClass() == TColumnEditorClass::ceLookUp)
                control->SetStyle(TComboBoxStyle::csDropDownList);
            break;
        default: control = dc->AddEdit(column->Name(), caption, QString(), position, labelPosition); break;
        }
        control->SetReadOnly(p->DCReadOnly());
        control->NotNull = p->DCNotNull();
        control->SetMaxLength(p->MaxLength());
    }
}

// The node is added only after OK, so cancelling leaves the tree as it was.
bool AddTreeRowByDialog(TcxTreeList *tree, TDCControlCheckdataEvent onCheckData)
{
    TDialogConstructor dc(tree);
    dc.setCaption(QStringLiteral("Новая запись"));
    BuildDialogFromTreeColumns(&dc, tree);
    dc.setOnCheckData(std::move(onCheckData));
    if (!dc.Execute())
        return false;
    tree->BeginUpdate();
    TcxTreeListNode *node = tree->Add();
    writeBack(tree, node, dc);
    tree->EndUpdate();
    return true;
}

// Returns false without a focused node, after a cancel, and with readOnly, where OK is disabled.
// The results go to the node that had the focus before the dialog opened.
bool EditTreeRowByDialog(TcxTreeList *tree, TDCControlCheckdataEvent onCheckData, bool readOnly)
{
    TcxTreeListNode *node = tree->GetFocusedNode();
    if (!node)
        return false;
    TDialogConstructor dc(tree);
    dc.setCaption(QStringLiteral("Изменение"));
    BuildDialogFromTreeColumns(&dc, tree);
    dc.setReadOnly(readOnly);
    dc.setOnCheckData(std::move(onCheckData));
    for (TcxTreeListColumn *column : dialogColumns(tree)) {
        TDCControl *control = dc.ControlByName(column->Name());
        if (!control)
            continue;
        const QVariant value = node->getValue(column->ItemIndex());
        const TColumnEditorClass ec = column->Properties()->ColumnEditorClass();
        if (ec == TColumnEditorClass::ceComboBox) {
            control->SetText(constructorText(value));
        } else if (ec == TColumnEditorClass::ceCheckBox) {
            // Checked means equal to the column's own TrueValue, not merely non-zero; Null is
            // unchecked.
            control->SetValue(!xp::varIsEmptyOrNull(value) && xp::editValuesEqual(value, column->Properties()->TrueValue()));
        } else {
            control->SetValue(constructorText(value));
            // Concerns an integer column whose editor class leads to a plain text field. If it
            // must not be empty it starts at 0, so that the NotNull check does not stop a user who
            // left it alone.
            if (control->Kind() == dcctEdit && control->GetText().isEmpty()
                && column->DataBinding()->ValueType() == QLatin1String("Integer") && column->Properties()->DCNotNull())
                control->SetValue(QStringLiteral("0"));
        }
    }
    if (!dc.Execute())
        return false;
    tree->BeginUpdate();
    writeBack(tree, node, dc);
    tree->EndUpdate();
    return true;
}
