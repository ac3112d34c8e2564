/*
 * Runs the common frame around one block: a column of edit buttons beside a data panel whose
 * children are stacked by their Tag. Layout is gated by block->needsLayout, so code that shows,
 * hides or resizes a panel sets that flag before calling Rearrange. SetDesign moves between the
 * two modes through LoadDesign and ApplyDesign, which derived frames extend, and then lays the
 * frame out again. When the focus leaves, FrameExit calls ApplyDesign in design mode and
 * StoreValues otherwise. The static query functions serve stored queries and dictionary datasets
 * through one key.
 */
#include "frmKTBlockUnit.h"

#include "KTHelperUnit.h"
#include "xpDataModuleUnit.h"
#include "messagesGUIunit.h"
#include "ProgramMessages.h"
#include "Format.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const ClientAlignedProperty = "ktClientAligned";

// One row per data-dictionary dataset usable as a list source: exactly one
// key field and at least one description field.
const char *const DictionarySourcesSQL =
    "select -d.dataset_id as id, d.dstranslate as name, "
    "'select '||k.fname||' as key_id, concat_ws('' '','||s.fields||') as values from '||d.dsname||' order by '||s.fields as query "
    "from qdm_datasets d "
    "join qdm_fields k on k.dataset_id=d.dataset_id and coalesce(k.fisidentity,0)<>0 "
    "join (select dataset_id, string_agg(fname, ',' order by field_id) as fields from qdm_fields "
    "where findescription group by dataset_id) s on s.dataset_id=d.dataset_id "
    "where coalesce(d.dstranslate,'')<>'' "
    "and (select count(*) from qdm_fields f where f.dataset_id=d.dataset_id and coalesce(f.fisidentity,0)<>0)=1";

// Within the frame across windows: the drop-down list of a control in the
// frame is a window of its own, yet the user is still editing the block.
bool ktWithinFrame(const QWidget *Frame, const QWidget *W)
{
    // A null W, which focusChanged passes when no widget has the focus, skips the loop and counts
    // as outside the frame.
    for (; W; W = W->parentWidget())
        if (W == Frame)
            return true;
    return false;
}

QToolButton *ktEditButton(QWidget *Parent, const QString &Text, const QString &Tip)
{
    auto *b = new QToolButton(Parent);
    b->setText(Text);
    b->setToolTip(Tip);
    b->setAutoRaise(true);
    return b;
}

// The row of a header or footer text: narrow margins, so that a line of
// text fits the panel's height.
QHBoxLayout *ktBlockTextRow(QWidget *Panel)
{
    auto *row = new QHBoxLayout(Panel);
    row->setContentsMargins(4, 2, 4, 2);
    return row;
}

} // namespace

TKTBlockFrame::TKTBlockFrame(QWidget *Parent) : QWidget(Parent)
{
    EditControlPanel = new QFrame(this);
    EditControlPanel->setObjectName(QStringLiteral("EditControlPanel"));
    auto *buttons = new QVBoxLayout(EditControlPanel);
    buttons->setContentsMargins(2, 2, 2, 2);
    BtnDesignBlock = ktEditButton(EditControlPanel, QStringLiteral("✎"), QStringLiteral("Конструктор"));
    BtnDesignBlock->setCheckable(true);
    BtnUpBlock = ktEditButton(EditControlPanel, QStringLiteral("▲"), QStringLiteral("Выше"));
    BtnDownBlock = ktEditButton(EditControlPanel, QStringLiteral("▼"), QStringLiteral("Ниже"));
    BtnRemoveBlock = ktEditButton(EditControlPanel, QStringLiteral("✕"), QStringLiteral("Удалить"));
    BtnCloneBlock = ktEditButton(EditControlPanel, QStringLiteral("⧉"), QStringLiteral("Копировать"));
    for (QToolButton *b : {BtnDesignBlock, BtnUpBlock, BtnDownBlock, BtnRemoveBlock, BtnCloneBlock})
        buttons->addWidget(b);
    buttons->addStretch();
    EditControlPanel->hide();

    // The data panel places its children itself (Rearrange), by Tag.
    BlockDataPanel = new QWidget(this);
    BlockDataPanel->setObjectName(QStringLiteral("BlockDataPanel"));
    pnlHeader = new QWidget(BlockDataPanel);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    // Tags run from 0 for the header through 200 for the value panel to 10000 for the footer. The
    // gaps let a derived frame slot its own panels in between.
    pnlHeader->setProperty("Tag", 0);
    lblHeader = new QLabel(pnlHeader);
    lblHeader->setWordWrap(true);
    ktBlockTextRow(pnlHeader)->addWidget(lblHeader);
    // BlockDataPanel has no layout, so this height of 24 stays in force and is the least that
    // Rearrange gives the header.
    pnlHeader->resize(pnlHeader->width(), 24);
    pnlUser = new QWidget(BlockDataPanel);
    pnlUser->setObjectName(QStringLiteral("pnlUser"));
    pnlUser->setProperty("Tag", 200);
    MarkClientAligned(pnlUser);
    pnlFooter = new QWidget(BlockDataPanel);
    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    pnlFooter->setProperty("Tag", 10000);
    lblFooter = new QLabel(pnlFooter);
    lblFooter->setWordWrap(true);
    ktBlockTextRow(pnlFooter)->addWidget(lblFooter);
    pnlFooter->resize(pnlFooter->width(), 24);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(EditControlPanel);
    row->addWidget(BlockDataPanel, 1);

    connect(BtnDesignBlock, &QToolButton::clicked, this, [this] { BtnDesignBlockClick(); });
    connect(BtnUpBlock, &QToolButton::clicked, this, [this] { BtnUpBlockClick(); });
    connect(BtnDownBlock, &QToolButton::clicked, this, [this] { BtnDownBlockClick(); });
    connect(BtnRemoveBlock, &QToolButton::clicked, this, [this] { BtnRemoveBlockClick(); });
    connect(BtnCloneBlock, &QToolButton::clicked, this, [this] { BtnCloneBlockClick(); });
    // The frame takes its edits over when the focus leaves it.
    m_exitBinding = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        if (ktWithinFrame(this, Old) && !ktWithinFrame(this, Now))
            FrameExit();
    });
}

// The children lose the focus while they are destroyed: no exit then.
TKTBlockFrame::~TKTBlockFrame() { disconnect(m_exitBinding); }

// The destructor disconnects the same handle again, which Qt treats as a call without effect.
void TKTBlockFrame::UnbindFrameExit() { disconnect(m_exitBinding); }

void TKTBlockFrame::MarkClientAligned(QWidget *Child) { Child->setProperty(ClientAlignedProperty, true); }

// Stacks the children that are not hidden from top to bottom and fits the frame to them. The call
// does nothing unless needsLayout is set, and it clears the flag at the end, so a second change
// needs the flag set again.
void TKTBlockFrame::Rearrange()
{
    if (!block || !block->needsLayout)
        return;
    QList<QWidget *> children;
    // isHidden is tested rather than isVisible, because children of a window not yet shown are not
    // visible but still need their place.
    for (QObject *o : BlockDataPanel->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
            children.append(w);
    // The stable sort keeps children with equal Tags in their creation order.
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->property("Tag").toInt() < b->property("Tag").toInt();
    });
    int y = 0;
    for (QWidget *w : std::as_const(children)) {
        int h = w->property(ClientAlignedProperty).toBool() ? GetDefaultHeight() : w->height();
        // A header or footer as high as its text takes at the block's width.
        if (!w->property(ClientAlignedProperty).toBool() && w->hasHeightForWidth())
            h = std::max(h, w->heightForWidth(BlockDataPanel->width()));
        w->setGeometry(0, y, BlockDataPanel->width(), h);
        y += h;
    }
    // The frame stays at least 148 high while the edit buttons show, so that the column of five
    // fits. With a header of 24 and a value panel of 30 the sum is 54 + 8 = 62: the frame gets 62
    // without the buttons and 148 with them.
    const int least = EditControlPanel->isHidden() ? 24 : 148;
    const int height = std::max(y + 8, least);
    setMinimumHeight(height);
    resize(width(), height);
    block->needsLayout = false;
    // The frames under this one follow (the tab's frame stack lays them out).
    if (QWidget *p = parentWidget()) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(p, &relayout);
    }
}

// Switches the mode once; a call with the current mode returns early. needsLayout is set first
// because the closing Rearrange would otherwise skip its work.
void TKTBlockFrame::SetDesign(bool On)
{
    if (On == design)
        return;
    if (block)
        block->needsLayout = true;
    design = On;
    if (On) {
        if (block)
            block->MarkChanged();
        LoadDesign();
    } else {
        ApplyDesign();
    }
    Rearrange();
    // Links are registered after ApplyDesign has run, since a derived frame may just have written
    // a new link name to the block. Dependents are resolved last, against the links as registered.
    if (!On && block)
        if (KTMaket *m = block->Maket()) {
            m->RegisterLinks();
            m->ResolveDependents();
        }
}

void TKTBlockFrame::ShowBlock()
{
    if (!block)
        return;
    lblHeader->setText(block->ptext);
    lblFooter->setText(block->sign);
    pnlHeader->setVisible(block->ptext_visible);
    pnlFooter->setVisible(block->sign_visible);
}

// The base version only reports the change to the template. A derived frame copies its editors
// into the block in addition.
void TKTBlockFrame::ApplyDesign()
{
    if (block)
        if (KTMaket *m = block->Maket())
            m->Changed();
}

void TKTBlockFrame::ShowEditControls(bool Visible)
{
    // Hiding the buttons also ends design mode, and that applies the design. setChecked does not
    // emit clicked, so SetDesign has to be called explicitly.
    EditControlPanel->setVisible(Visible);
    if (!Visible) {
        BtnDesignBlock->setChecked(false);
        SetDesign(false);
    }
    if (block)
        block->needsLayout = true;
    Rearrange();
}

// Stored queries and dictionary datasets share one list. Dataset ids are negated so that the two
// kinds cannot collide: the dataset with id 12 appears under key -12.
void TKTBlockFrame::FillQueryCombo(QComboBox *Combo, qint32 Key)
{
    xpDataModule()->FillComboFromSQL(
        Combo,
        QStringLiteral("select id, name from (select id, name from xp_kt_query union all select id, name from (%1) d) s "
                       "order by name, id")
            .arg(QString::fromUtf8(DictionarySourcesSQL)),
        false, false);
    SelectComboByKey(Combo, Key);
}

QString TKTBlockFrame::GetQueryText(const QComboBox *Combo)
{
    // With nothing selected there is no key to look up, and the result is an empty text.
    if (Combo->currentIndex() < 0)
        return {};
    return QuerySourceText(GetSelectedKey(Combo, 0));
}

// The sign of the key picks the source, and 0 gives an empty text. For a dataset the SQL is
// composed: with key field id, description fields code and name, and dsname prof, it reads select
// id as key_id, concat_ws(' ',code,name) as values from prof order by code,name.
QString TKTBlockFrame::QuerySourceText(qint64 Key)
{
    QString text;
    if (Key > 0)
        xpDataModule()->GetStringFromSQL(text, QStringLiteral("select query from xp_kt_query where id=%1").arg(Key));
    else if (Key < 0)
        xpDataModule()->GetStringFromSQL(text, QStringLiteral("select query from (%1) t where id=%2")
                                                   .arg(QString::fromUtf8(DictionarySourcesSQL))
                                                   .arg(Key));
    return text;
}

// Arguments are looked up in xp_kt_query alone, so the negative key of a dictionary source brings
// none from its dataset.
QString TKTBlockFrame::ApplyQueryArguments(const QComboBox *Combo, const QString &Lines)
{
    QString arguments;
    xpDataModule()->GetStringFromSQL(
        arguments, QStringLiteral("select arguments from xp_kt_query where id=%1").arg(GetSelectedKey(Combo, 0)));
    return KTBlock::MergeArguments(Lines, arguments);
}

// Finds the nearest block in the direction of Step that is not deleted and has a frame. Deleted
// blocks can still be in the list, so for A, a deleted B and C the neighbour of A at step 1 is C.
KTBlock *TKTBlockFrame::Neighbour(int Step) const
{
    if (!block || !block->tab)
        return nullptr;
    const QList<KTBlock *> &blocks = block->tab->blocks;
    for (qsizetype i = blocks.indexOf(block) + Step; i >= 0 && i < blocks.size(); i += Step)
        if (!blocks[i]->deleted && blocks[i]->frame)
            return blocks[i];
    return nullptr;
}

void TKTBlockFrame::BtnDesignBlockClick()
{
    SetDesign(BtnDesignBlock->isChecked());
    // Leaving design may have changed texts, kind or query, so the block is shown again from its
    // fields.
    if (!design)
        ShowBlock();
}

void TKTBlockFrame::BtnDownBlockClick()
{
    KTBlock *other = Neighbour(1);
    if (!other)
        return;
    // Only the two order numbers trade places, and a deleted block between them keeps its own.
    // With orders 1, 2 (deleted) and 3, moving the first down gives 3, 2 and 1. SortBlocks then
    // brings the list in line, which the next Neighbour call relies on.
    std::swap(block->order, other->order);
    block->tab->SortBlocks();
    move(x(), other->frame->y() + other->frame->height());
}

void TKTBlockFrame::BtnUpBlockClick()
{
    KTBlock *other = Neighbour(-1);
    if (!other)
        return;
    std::swap(block->order, other->order);
    block->tab->SortBlocks();
    other->frame->move(other->frame->x(), y() + height());
}

void TKTBlockFrame::BtnRemoveBlockClick()
{
    if (!block)
        return;
    QString codes;
    // The question is asked only when the block has values and some project of this template uses
    // them. Answering no returns before anything has been touched.
    if (block->ValuedMpids(codes) && !codes.isEmpty()) {
        QString names;
        xpDataModule()->GetStringFromSQL(
            names, xp::format(QStringLiteral("select string_agg(p.name,', ') from militaryprofession mp  join xp_kt_proekt p "
                                             "on p.mpid=mp.mpid and p.kt_maket=%d  where mp.mpid in (%s)"),
                              {block->Maket() ? block->Maket()->id : 0, codes}));
        if (!names.isEmpty() &&
            !program_messages::ConfirmYesNo(xp::format(QStringLiteral("Используется в следующих КТ: \r\n%s\r\nУдалить?"), {names})))
            return;
    }
    // The frame goes with the block, but not while its own button is running.
    KTBlock *b = block;
    // Both pointers are cut before hide and Delete. A focus change caused by hide then finds no
    // block, and Delete cannot reach this frame through b. deleteLater destroys the frame once
    // control is back in the event loop.
    b->frame = nullptr;
    block = nullptr;
    hide();
    b->Delete();
    deleteLater();
}

void TKTBlockFrame::BtnCloneBlockClick()
{
    if (!block || !block->tab)
        return;
    KTBlock *copy = block->Clone();
    QWidget *parent = parentWidget();
    int bottom = 0;
    // The copy goes below the lowest frame still in use, not directly under its source.
    for (const KTBlock *b : std::as_const(block->tab->blocks))
        if (b->frame && !b->deleted)
            bottom = std::max(bottom, b->frame->y() + b->frame->height());
    copy->CreateFrame(parent, bottom);
    copy->MarkChanged();
    if (TKTBlockFrame *f = copy->frame) {
        f->ShowEditControls(true);
        // The button is checked by hand to match the mode, as SetDesign does not touch it.
        f->BtnDesignBlock->setChecked(true);
        f->SetDesign(true);
    }
    if (KTMaket *m = block->Maket())
        m->Changed();
}

// Design mode stays on here: the edits are applied, but the design panels remain open.
void TKTBlockFrame::FrameExit()
{
    if (design)
        ApplyDesign();
    else
        StoreValues();
}
