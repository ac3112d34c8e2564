/*
 * Shows and edits a paragraph block: one value with a header and a footer, plus design panels for
 * its settings. The value kind decides which editor is visible, how the list is filled and how
 * value and value_id are paired. ShowBlock moves the block's fields into the editors and
 * StoreValues moves them back; LoadDesign and ApplyDesign do the same for the settings. While
 * ShowBlock runs, m_showing keeps its own changes from being reported as edits. Lists and computed
 * values take their SQL from ExpandQuery and are filled only once its placeholders are gone.
 */
#include "frmKTParagraphUnit.h"

#include "KTHelperUnit.h"
#include "DateUtils.h"
#include "StringList.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// A number as it was typed: no fixed decimals, a point or a comma accepted.
class KTParNumberEdit : public QDoubleSpinBox
{
public:
    explicit KTParNumberEdit(QWidget *Parent) : QDoubleSpinBox(Parent)
    {
        setLocale(QLocale::c());
        // The spin box rounds its value to this many decimals, so 1.23456 becomes 1.2346.
        setDecimals(4);
        setRange(-1e9, 1e9);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    // The 'g' format drops trailing zeros: 2.5 shows as 2.5 and not as 2.5000.
    QString textFromValue(double Value) const override { return QString::number(Value, 'g', 15); }
    double valueFromText(const QString &Text) const override
    {
        QString t = Text.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t.toDouble();
    }
    QValidator::State validate(QString &Input, int &Pos) const override
    {
        Q_UNUSED(Pos)
        QString t = Input.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        // An empty line and a lone minus are stages of typing. Rejecting them would make it
        // impossible to clear the field or begin a negative number.
        if (t.isEmpty() || t == QLatin1String("-"))
            return QValidator::Intermediate;
        bool ok = false;
        t.toDouble(&ok);
        return ok ? QValidator::Acceptable : QValidator::Invalid;
    }
};

// Resizes of the editor line reach the frame's handler.
class KTParLineResizeFilter : public QObject
{
public:
    KTParLineResizeFilter(QObject *Parent, std::function<void()> OnResize) : QObject(Parent), m_onResize(std::move(OnResize)) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The widget already has its new size when the event arrives, so the handler can read
        // width().
        if (Event->type() == QEvent::Resize)
            m_onResize();
        // The base returns false, so the resize still reaches the widget itself.
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> m_onResize;
};

// Makes a design panel that starts hidden, which keeps it out of Rearrange until SetDesign shows
// it. Tag sets its place in the stack, and Height its least height there.
QWidget *ktParDesignPanel(QWidget *Parent, const char *Name, int Tag, int Height)
{
    auto *p = new QWidget(Parent);
    p->setObjectName(QString::fromLatin1(Name));
    p->setProperty("Tag", Tag);
    p->resize(p->width(), Height);
    p->hide();
    return p;
}

QStringList ktParLines(const QString &Text)
{
    TStringList lines;
    lines.SetText(Text);
    QStringList out;
    for (int i = 0; i < lines.Count(); ++i)
        out << lines.Strings(i);
    return out;
}

} // namespace

TKTParFrame::TKTParFrame(QWidget *Parent) : TKTBlockFrame(Parent)
{
    // The paragraph takes its values over when the block is saved and its
    // design when design mode ends, not when the focus leaves it.
    UnbindFrameExit();

    auto *user = new QVBoxLayout(pnlUser);
    user->setContentsMargins(4, 2, 4, 2);
    edtMemo = new QPlainTextEdit(pnlUser);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    user->addWidget(edtMemo);
    // LineEditors has no layout of its own. LineEditorsResize places the inline header and the
    // editors in it, and the filter below calls that on each resize.
    LineEditors = new QWidget(pnlUser);
    LineEditors->setObjectName(QStringLiteral("LineEditors"));
    LineEditors->setMinimumHeight(24);
    user->addWidget(LineEditors);
    lblInlineHeader = new QLabel(LineEditors);
    lblInlineHeader->setObjectName(QStringLiteral("lblInlineHeader"));
    EditText = new QComboBox(LineEditors);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditNum = new KTParNumberEdit(LineEditors);
    EditNum->setObjectName(QStringLiteral("EditNum"));
    EditDate = new xp::DateEdit(LineEditors);
    EditDate->setObjectName(QStringLiteral("EditDate"));
    LineEditors->installEventFilter(new KTParLineResizeFilter(this, [this] { LineEditorsResize(); }));

    // Tag 1 puts this panel right behind pnlHeader at 0. The other two follow the same scheme,
    // with 201 behind pnlUser and 9000 ahead of pnlFooter.
    PnlEditHeader = ktParDesignPanel(BlockDataPanel, "PnlEditHeader", 1, 90);
    {
        auto *l = new QVBoxLayout(PnlEditHeader);
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Заголовок поля"), PnlEditHeader));
        cbInline = new QCheckBox(QStringLiteral("В строку"), PnlEditHeader);
        cbInline->setObjectName(QStringLiteral("cbInline"));
        top->addWidget(cbInline);
        cbShowHeader = new QCheckBox(QStringLiteral("Заголовок"), PnlEditHeader);
        cbShowHeader->hide();
        top->addWidget(cbShowHeader);
        top->addStretch();
        l->addLayout(top);
        EdtHeader = new QPlainTextEdit(PnlEditHeader);
        EdtHeader->setObjectName(QStringLiteral("EdtHeader"));
        l->addWidget(EdtHeader);
    }
    PnlEditUser = ktParDesignPanel(BlockDataPanel, "PnlEditUser", 201, 170);
    {
        auto *l = new QVBoxLayout(PnlEditUser);
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Тип"), PnlEditUser));
        ValueKind = new QComboBox(PnlEditUser);
        ValueKind->setObjectName(QStringLiteral("ValueKind"));
        ValueKind->addItems(KTValueKindCaptions());
        top->addWidget(ValueKind);
        top->addWidget(new QLabel(QStringLiteral("Имя поля"), PnlEditUser));
        edtField = new QLineEdit(PnlEditUser);
        edtField->setObjectName(QStringLiteral("edtField"));
        top->addWidget(edtField);
        cbShowValue = new QCheckBox(QStringLiteral("Значение"), PnlEditUser);
        cbShowValue->hide();
        top->addWidget(cbShowValue);
        l->addLayout(top);
        auto *q = new QHBoxLayout;
        q->addWidget(new QLabel(QStringLiteral("Запрос (перечень значений)"), PnlEditUser));
        cbQuery = new QComboBox(PnlEditUser);
        cbQuery->setObjectName(QStringLiteral("cbQuery"));
        q->addWidget(cbQuery, 1);
        l->addLayout(q);
        edtQuery = new QPlainTextEdit(PnlEditUser);
        edtQuery->setObjectName(QStringLiteral("edtQuery"));
        l->addWidget(edtQuery);
    }
    PnlEditFooter = ktParDesignPanel(BlockDataPanel, "PnlEditFooter", 9000, 80);
    {
        auto *l = new QVBoxLayout(PnlEditFooter);
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Комментарий к полю"), PnlEditFooter));
        cbShowFooter = new QCheckBox(QStringLiteral("Подпись"), PnlEditFooter);
        cbShowFooter->hide();
        top->addWidget(cbShowFooter);
        top->addStretch();
        l->addLayout(top);
        EdtFooter = new QPlainTextEdit(PnlEditFooter);
        EdtFooter->setObjectName(QStringLiteral("EdtFooter"));
        l->addWidget(EdtFooter);
    }

    // Slots run in the order of connection, so on activated the choice is stored by EditTextClick
    // before ValueEdited reports the change.
    connect(EditText, &QComboBox::activated, this, [this] { EditTextClick(); });
    connect(ValueKind, &QComboBox::activated, this, [this] { ValueKindSelect(); });
    connect(cbQuery, &QComboBox::activated, this, [this] { cbQuerySelect(); });
    // A value the user changes: the record form asks before it is lost.
    connect(EditText, &QComboBox::editTextChanged, this, [this] { ValueEdited(); });
    // A combo that is not editable has no line edit and sends no editTextChanged, so the fixed and
    // database lists need this signal.
    connect(EditText, &QComboBox::activated, this, [this] { ValueEdited(); });
    connect(edtMemo, &QPlainTextEdit::textChanged, this, [this] { ValueEdited(); });
    connect(EditNum, &QDoubleSpinBox::valueChanged, this, [this] { ValueEdited(); });
    connect(EditDate, &QLineEdit::textChanged, this, [this] { ValueEdited(); });
}

// Reports a change of the value to the template. Filling by ShowBlock, design mode and a frame
// without a block are left out.
void TKTParFrame::ValueEdited()
{
    if (m_showing || design || !block)
        return;
    if (KTMaket *m = block->Maket())
        m->Changed();
}

// The result is null without a block and for a block of another type, so callers test it.
KTParagraph *TKTParFrame::Paragraph() const { return dynamic_cast<KTParagraph *>(block); }

// Rearrange gives this height to pnlUser: 100 for the multi-line memo, 30 for the editors of a
// single line.
int TKTParFrame::GetDefaultHeight()
{
    const KTParagraph *p = Paragraph();
    return p && p->value_type == kvText ? 100 : 30;
}

// Shows exactly one editor for the kind. The memo replaces the whole of LineEditors, while number,
// date and combo take turns inside it, the combo serving the remaining kinds.
void TKTParFrame::ShowKindEditor(int Kind)
{
    edtMemo->setVisible(Kind == kvText);
    LineEditors->setVisible(Kind != kvText);
    EditNum->setVisible(Kind == kvNumber);
    EditDate->setVisible(Kind == kvDate);
    EditText->setVisible(Kind != kvNumber && Kind != kvDate && Kind != kvText);
    // The number and the date stand where the combo does.
    EditNum->move(EditText->x(), EditText->y());
    EditDate->move(EditText->x(), EditText->y());
}

void TKTParFrame::ShowBlock()
{
    KTParagraph *p = Paragraph();
    if (!p)
        return;
    // Filling the editors is no edit.
    const bool showing = m_showing;
    m_showing = true;
    const auto restore = qScopeGuard([this, showing] { m_showing = showing; });
    TKTBlockFrame::ShowBlock();
    PnlEditHeader->hide();
    PnlEditUser->hide();
    PnlEditFooter->hide();
    const int kind = p->value_type;
    ShowKindEditor(kind);
    // A dictionary source is not stored with the block: its text is made
    // from the dictionary again.
    if ((kind == kvDatabase || kind == kvComputed) && p->query_id < 0 && p->query_text.isEmpty())
        p->query_text = QuerySourceText(p->query_id);

    QString header = p->ptext;
    // With new_line the last header line stands beside the editor and the rest stays above. "A"
    // and "B" on two lines give B inline and A in pnlHeader; a single line leaves pnlHeader empty
    // and hidden.
    if (p->new_line) {
        QStringList lines = ktParLines(header);
        const QString last = lines.isEmpty() ? QString() : lines.takeLast();
        lblInlineHeader->setText(last);
        // LineEditorsResize reads the label's width, so the label must have its final size before
        // that call.
        lblInlineHeader->adjustSize();
        lblInlineHeader->show();
        header = lines.join(QStringLiteral("\r\n"));
    } else {
        lblInlineHeader->clear();
        lblInlineHeader->hide();
    }
    if (header.isEmpty()) {
        pnlHeader->hide();
    } else {
        // The panel's row gives the text the block's width.
        lblHeader->setText(header);
        pnlHeader->show();
    }
    pnlUser->setVisible(p->value_visible);
    // A changed inline header moves the editors without resizing LineEditors, so the event filter
    // would not notice it.
    LineEditorsResize();

    EditText->setEnabled(true);
    EditText->clear();
    // The combo may still be read-only or disabled from an earlier kind, and setEditText has no
    // effect on a combo that is not editable.
    EditText->setEditable(true);
    EditText->setEditText(p->value);
    EditText->setProperty("Tag", p->value_id);
    edtMemo->setPlainText(p->value);

    switch (kind) {
    case kvString:
        // Lines in the block's query take precedence over the collected items.
        EditText->addItems(p->query.isEmpty() ? p->items : ktParLines(p->query));
        // Adding items to an empty combo selects the first one and overwrites the text, so the
        // selection is dropped and the stored value put back.
        EditText->setCurrentIndex(-1);
        EditText->setEditText(p->value);
        break;
    case kvNumber:
        // The number comes from value_id, which holds it times 10000, and not from the text: 30000
        // shows as 3.
        EditNum->setValue(p->value_id / 10000.0);
        break;
    case kvDate:
        // A value_id of 0 stands for no date, which matches what StoreValues writes for an invalid
        // one.
        EditDate->setDate(p->value_id != 0 ? xp::daysToDateTime(p->value_id).date() : QDate());
        break;
    case kvEditableList:
        EditText->addItems(p->items);
        EditText->setCurrentIndex(-1);
        EditText->setEditText(p->value);
        break;
    case kvFixedList:
        EditText->setEditable(false);
        EditText->addItems(ktParLines(p->query));
        // value_id counts from 1 here: 2 selects index 1, and 0 selects nothing. A number beyond
        // the list, such as 5 with three items, selects nothing either.
        EditText->setCurrentIndex(p->value_id - 1 < EditText->count() ? p->value_id - 1 : -1);
        break;
    case kvDatabase: {
        EditText->setEditable(false);
        const QString sql = p->ExpandQuery(p->query_text, p->query);
        // A brace left after ExpandQuery means the SQL still has an open placeholder. It is not
        // run then, and the list stays empty.
        if (!sql.isEmpty() && !sql.contains(QLatin1Char('{')))
            xpDataModule()->FillComboFromSQL(EditText, sql, false, false);
        else
            EditText->clear();
        SelectComboByKey(EditText, p->value_id);
        if (KTMaket *m = p->Maket())
            m->AddEditor(EditText);
        break;
    }
    case kvComputed: {
        const QString sql = p->ExpandQuery(p->query_text, p->query);
        // Only "{&" holds a computed value back, while the database list above stops at any
        // opening brace.
        if (!sql.isEmpty() && !sql.contains(QStringLiteral("{&"))) {
            QString first;
            xpDataModule()->GetStringFromSQL(first, sql);
            // The result replaces the stored value in the block itself, so showing a computed
            // block also updates it.
            p->value = first;
        } else {
            p->value.clear();
        }
        EditText->setEditText(p->value);
        EditText->setEnabled(false);
        break;
    }
    default:
        break;
    }
}

void TKTParFrame::StoreValues()
{
    KTParagraph *p = Paragraph();
    // With the value hidden the editors are not read, and the block keeps the value it has.
    if (!p || !p->value_visible)
        return;
    switch (p->value_type) {
    case kvText:
        p->value = edtMemo->toPlainText();
        p->value_id = 0;
        break;
    case kvNumber:
        p->value = EditNum->text();
        p->value_id = qint32(std::lround(EditNum->value())) * 10000;
        break;
    case kvDate:
        p->value = EditDate->text();
        // The day count is taken at midnight and rounded, so value_id holds whole days.
        p->value_id = EditDate->Date().isValid()
                          ? qint32(std::lround(xp::dateTimeToDays(QDateTime(EditDate->Date(), QTime(0, 0)))))
                          : 0;
        break;
    case kvFixedList:
        p->value = EditText->currentText();
        // The third item has index 2 and is stored as 3. No selection is index -1 and gives 0.
        p->value_id = EditText->currentIndex() + 1;
        break;
    case kvDatabase:
        p->value = EditText->currentText();
        p->value_id = EditText->currentIndex() >= 0 ? qint32(GetSelectedKey(EditText, 0)) : 0;
        break;
    default: // the line, the lists of earlier values and the computed value
        p->value = EditText->currentText();
        p->value_id = 0;
        break;
    }
}

// Takes a choice from a fixed or database list over at once instead of waiting for StoreValues,
// because other blocks may depend on it. The numbering is the same as in StoreValues.
void TKTParFrame::EditTextClick()
{
    KTParagraph *p = Paragraph();
    if (!p || (p->value_type != kvFixedList && p->value_type != kvDatabase))
        return;
    const qint32 number = p->value_type == kvFixedList
                              ? EditText->currentIndex() + 1
                              : (EditText->currentIndex() >= 0 ? qint32(GetSelectedKey(EditText, 0)) : 0);
    EditText->setProperty("Tag", number);
    p->value_id = number;
    p->value = EditText->currentText();
    // This comes last, so that dependents are refreshed with the new value and key already in the
    // block.
    p->RefreshDependents();
}

void TKTParFrame::LineEditorsResize()
{
    int left = 0;
    // isHidden gives the label's own state, even while the window is not shown yet.
    if (!lblInlineHeader->isHidden()) {
        lblInlineHeader->move(0, 4);
        left = lblInlineHeader->width() + 6;
    }
    EditText->move(left, 0);
    // With a label 80 wide in a line of 400, left is 86 and the combo gets 400 - 86 - 8 = 306. It
    // never gets narrower than 20.
    EditText->resize(std::max(20, LineEditors->width() - left - 8), 24);
    EditNum->setGeometry(left, 0, 140, 24);
    EditDate->setGeometry(left, 0, 140, 24);
}

void TKTParFrame::LoadDesign()
{
    TKTBlockFrame::LoadDesign();
    const KTParagraph *p = Paragraph();
    if (!p)
        return;
    cbInline->setChecked(p->new_line);
    cbShowHeader->setChecked(p->ptext_visible);
    cbShowFooter->setChecked(p->sign_visible);
    cbShowValue->setChecked(p->value_visible);
    // The index is used as the value type, so the captions must stay in the order of the kv
    // constants.
    ValueKind->setCurrentIndex(p->value_type);
    EdtHeader->setPlainText(p->ptext);
    EdtFooter->setPlainText(p->sign);
    edtField->setText(p->link_name);
    edtQuery->setPlainText(p->query);
    cbQuery->clear();
    // setCurrentIndex does not emit activated, so ValueKindSelect does not run here and the query
    // list is filled directly.
    if (p->value_type == kvDatabase || p->value_type == kvComputed)
        FillQueryCombo(cbQuery, p->query_id);
}

// Offers the query list for the two kinds that use it, with the block's stored query selected
// again. For the others the list stays empty, and ApplyDesign then stores query_id 0 and no query
// text.
void TKTParFrame::ValueKindSelect()
{
    const KTParagraph *p = Paragraph();
    const int kind = ValueKind->currentIndex();
    cbQuery->clear();
    if (kind == kvDatabase || kind == kvComputed)
        FillQueryCombo(cbQuery, p ? p->query_id : 0);
}

// The lines already in edtQuery go into the merge, so they are not simply replaced by the
// arguments of the newly chosen query.
void TKTParFrame::cbQuerySelect() { edtQuery->setPlainText(ApplyQueryArguments(cbQuery, edtQuery->toPlainText())); }

void TKTParFrame::ApplyDesign()
{
    TKTBlockFrame::ApplyDesign();
    KTParagraph *p = Paragraph();
    if (!p)
        return;
    const QString header = EdtHeader->toPlainText();
    // Whether header and footer show follows from their texts: emptying one hides it.
    p->ptext_visible = !header.isEmpty();
    // Inline when the header is one line; the check box only shows the flag.
    p->new_line = !header.contains(QLatin1Char('\n')) && !header.contains(QLatin1Char('\r'));
    p->sign_visible = !EdtFooter->toPlainText().isEmpty();
    p->value_visible = true;
    // With no kind selected the index is -1, and the type becomes 0.
    p->value_type = std::max(0, ValueKind->currentIndex());
    p->ptext = header;
    p->sign = EdtFooter->toPlainText();
    p->link_name = edtField->text();
    p->query = edtQuery->toPlainText();
    p->query_id = cbQuery->currentIndex() >= 0 ? qint32(GetSelectedKey(cbQuery, 0)) : 0;
    p->query_text = GetQueryText(cbQuery);
}

void TKTParFrame::SetDesign(bool On)
{
    if (On == design)
        return;
    // The design panels are switched before the base call, because the base ends with Rearrange
    // and lays out what is shown at that moment.
    PnlEditHeader->setVisible(On);
    PnlEditUser->setVisible(On);
    PnlEditFooter->setVisible(On);
    if (On) {
        pnlHeader->hide();
        pnlUser->hide();
        pnlFooter->hide();
    }
    // Leaving design applies it (base), so the labels show the applied texts.
    TKTBlockFrame::SetDesign(On);
    if (!On && block) {
        lblHeader->setText(block->ptext);
        lblFooter->setText(block->sign);
        pnlHeader->setVisible(!block->ptext.isEmpty());
        pnlFooter->setVisible(!block->sign.isEmpty());
        // The footer gets the height of its lines plus 8 for margins: three lines in a font 16
        // high give 56. An empty text still counts as one line.
        const int lines = std::max(1, int(ktParLines(block->sign).size()));
        pnlFooter->resize(pnlFooter->width(), lines * QFontMetrics(lblFooter->font()).height() + 8);
        pnlUser->show();
        // The kind may have changed in design mode, so the matching editor is chosen again.
        if (const KTParagraph *p = Paragraph())
            ShowKindEditor(p->value_type);
    }
    // The base call has already laid the frame out and cleared the flag. The panels changed after
    // that, so a second pass is needed.
    if (block)
        block->needsLayout = true;
    Rearrange();
}
