/*
 * Drives the bar that adds blocks to a tab and closes its editing. Choosing a block type fills the
 * sample list with blocks of that type, and the add button then creates either an empty block or
 * one loaded from the chosen sample. The new block gets its frame in scrollBox and opens in design
 * mode at once, so scrollBox must be set before a block is added. Closing goes through OnHideView,
 * after a check that no table is left without columns.
 */
#include "frmKTPageUnit.h"

#include "KTHelperUnit.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

TKTPageEditFrame::TKTPageEditFrame(KTTab *Tab, QWidget *Parent) : QWidget(Parent), tab(Tab)
{
    btnAddBlock = new QPushButton(QStringLiteral("Добавить"), this);
    cbBlockType = new QComboBox(this);
    cbBlockType->addItems({QStringLiteral("Поле"), QStringLiteral("Таблица")});
    // No type is chosen at first, and until one is, btnAddBlockClick adds nothing.
    cbBlockType->setCurrentIndex(-1);
    auto *sample = new QGroupBox(QStringLiteral("по образцу"), this);
    edtBlockName = new QComboBox(sample);
    edtBlockName->setEditable(true);
    (new QHBoxLayout(sample))->addWidget(edtBlockName);
    btnApplyPage = new QPushButton(QStringLiteral("Готово"), this);
    auto *row = new QHBoxLayout(this);
    row->addWidget(btnAddBlock);
    row->addWidget(cbBlockType);
    row->addWidget(sample, 1);
    row->addWidget(btnApplyPage);

    connect(btnAddBlock, &QPushButton::clicked, this, [this] { btnAddBlockClick(); });
    connect(btnApplyPage, &QPushButton::clicked, this, [this] { btnApplyPageClick(); });
    // activated fires for choices of the user only, so setting the index in code does not reload
    // the samples.
    connect(cbBlockType, &QComboBox::activated, this, [this] { cbBlockTypeSelect(); });
}

void TKTPageEditFrame::cbBlockTypeSelect()
{
    const bool tables = cbBlockType->currentIndex() == 1;
    // The leading 0 keeps the "not in" list valid when nothing is excluded. With saved blocks 7
    // and 9 it becomes 0,7,9.
    QStringList excluded{QStringLiteral("0")};
    for (const KTBlock *b : std::as_const(tab->blocks))
        if (b->id > 0 && (dynamic_cast<const KTTable *>(b) != nullptr) == tables)
            excluded << QString::number(b->id);
    const QString sql =
        tables ? QStringLiteral("select p.id,concat_ws('/',p.name,t.name,m.name) from xp_kt_table p  join xp_kt_tab t on "
                                "t.id=p.id_xp_kt_tab   join xp_kt_maket m on m.id=t.id_xp_kt_maket where p.id not in (%s) "
                                "and p.name<>'' order by p.name,t.name,m.name ")
               : QStringLiteral("select p.id,concat_ws('/',p.ptext,t.name,m.name) from xp_kt_paragraph p  join xp_kt_tab t "
                                "on t.id=p.id_xp_kt_tab   join xp_kt_maket m on m.id=t.id_xp_kt_maket where p.id not in (%s) "
                                "and p.ptext<>'' order by p.ptext,t.name,m.name ");
    xpDataModule()->FillComboFromSQL(edtBlockName, xp::format(sql, {excluded.join(u',')}), false, false);
    // Filling may select the first row. Clearing it keeps a sample from being used that the user
    // did not pick.
    edtBlockName->setCurrentIndex(-1);
    edtBlockName->setEditText(QString());
}

KTBlock *TKTPageEditFrame::btnAddBlockClick()
{
    // Key 0 means no sample. Text typed into the box without a selected row does not count.
    const qint32 sampleKey = edtBlockName->currentIndex() >= 0 ? qint32(GetSelectedKey(edtBlockName, 0)) : 0;
    int top = 100;
    for (const KTBlock *b : std::as_const(tab->blocks))
        if (!b->deleted && b->frame)
            top = b->frame->y() + 100;
    KTBlock *block = nullptr;
    const int order = tab->BlockCount() + 1;
    if (cbBlockType->currentIndex() == 0)
        block = new KTParagraph(tab, sampleKey, 0, order);
    else if (cbBlockType->currentIndex() == 1)
        block = new KTTable(tab, sampleKey, tab->Mpid(), order);
    else
        return nullptr;
    if (sampleKey != 0) {
        // The sample itself, shown on this tab as well.
        block->Load();
        if (auto *t = dynamic_cast<KTTable *>(block)) {
            t->LoadColumns();
            t->LoadGroupLevels();
        }
        block->foreign = true;
    }
    block->CreateFrame(scrollBox, top);
    block->MarkChanged();
    if (TKTBlockFrame *f = block->frame) {
        f->ShowEditControls(true);
        f->BtnDesignBlock->setChecked(true);
        f->SetDesign(true);
    }
    if (tab->maket)
        tab->maket->Changed();
    // SetDesign ended with Rearrange, which cleared the flag, so it is set again for Relayout.
    block->needsLayout = true;
    block->Relayout(this);
    return block;
}

void TKTPageEditFrame::btnApplyPageClick()
{
    for (const KTBlock *b : std::as_const(tab->blocks))
        if (const auto *t = dynamic_cast<const KTTable *>(b); t && !t->deleted && t->columns.isEmpty()) {
            program_messages::Warning(QStringLiteral("В таблице должно быть не менее одной колонки."));
            return;
        }
    // Calling an empty std::function throws, hence the test.
    if (OnHideView)
        OnHideView();
}
