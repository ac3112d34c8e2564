// The document model on the editor's pages: the tab sheets, the page editor,
// the block frames the model creates and frees, and adding blocks on a page.
#include "KTEditorFixture.h"
#include "QStringPrintTo.h"
#include "kt/frmKTPageUnit.h"
#include "kt/frmKTParagraphUnit.h"
#include "kt/frmKTTableUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kteditorbindingtest {
namespace {

// Adds to the shared fixture a reader of the frames' visible order and a page to edit on. The
// tests pass control between the model and the widgets both ways: the model builds and frees
// frames, and the buttons of those frames change the model.
class KTEditorBindingDb : public kteditortest::KTEditorTest
{
protected:
    // Sorted by the y position on the page and not by the order in Tab.blocks, so a comparison
    // with this list checks the layout as well as the names. Blocks without a frame are skipped,
    // which lets a deleted block show up as a shorter list.
    static QStringList FrameNames(const KTTab &Tab)
    {
        QList<const QWidget *> frames;
        for (const KTBlock *b : Tab.blocks)
            if (b->frame)
                frames << b->frame.data();
        std::sort(frames.begin(), frames.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
        QStringList out;
        for (const QWidget *w : frames)
            out << w->objectName();
        return out;
    }
    // The page the editor edits a tab on.
    QWidget *EditingPage()
    {
        // The tab widget takes the page over in addTab, so the page goes with pages and the tests
        // don't delete it.
        auto *page = new QWidget;
        page->resize(800, 1200);
        pages->addTab(page, QStringLiteral("Редактирование вкладки"));
        return page;
    }
};

TEST_F(KTEditorBindingDb, ShowPageMakesASheetPerTabWithItsFramesStacked)
{
    Open();
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Основное"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Таблицы"));
    KTTab *first = doc->GetTab(0);
    ASSERT_NE(first->pageFrame, nullptr);
    EXPECT_EQ(first->pageFrame->objectName(), QStringLiteral("PageEditor_15711"));
    // The page editor exists as soon as the sheet is shown but stays hidden; ShowEditor is what
    // brings it up.
    EXPECT_TRUE(first->pageFrame->isHidden());
    // A frame's name is built from the block's id and its order on the tab: paragraph 15723 with
    // order 3 gives BLOCK_15723_3.
    EXPECT_EQ(FrameNames(*first), (QStringList{QStringLiteral("BLOCK_15721_1"), QStringLiteral("BLOCK_15722_2"),
                                               QStringLiteral("BLOCK_15723_3"), QStringLiteral("BLOCK_15724_4"),
                                               QStringLiteral("BLOCK_15725_5")}));
    EXPECT_EQ(FrameNames(*doc->GetTab(1)), (QStringList{QStringLiteral("TABLE_15741_1"), QStringLiteral("TABLE_15742_2")}));
    // Top-aligned: each frame under the one before, none with edit controls.
    int top = 0;
    // The running sum of heights must equal each y exactly, so a gap or an overlap between two
    // frames fails here.
    for (const KTBlock *b : first->blocks) {
        EXPECT_EQ(b->frame->y(), top) << b->frame->objectName().toStdString();
        EXPECT_TRUE(b->frame->EditControlPanel->isHidden());
        EXPECT_FALSE(b->frame->design);
        top += b->frame->height();
    }
    // A frame that grows pushes the next one down.
    TKTBlockFrame *f = first->GetBlock(0)->frame;
    const int before = f->height();
    // The paragraph is stored as a database field (kind 6). The kind is written straight into the
    // model, so the test marks the layout as outdated by hand before it calls Rearrange; the text
    // kind then takes 70 pixels more.
    dynamic_cast<KTParagraph *>(first->GetBlock(0))->value_type = kvText;
    first->GetBlock(0)->needsLayout = true;
    f->Rearrange();
    EXPECT_EQ(f->height(), before + 70);
    // Rearrange was called on the first frame alone, yet the second one must already have moved.
    EXPECT_EQ(first->GetBlock(1)->frame->y(), f->y() + f->height());
}

TEST_F(KTEditorBindingDb, ShowEditorShowsThePageEditorAndTheEditControls)
{
    Open();
    KTTab *tab = doc->GetTab(0);
    // With false the page editor and the block frames go and the sheet is only hidden, so index 0
    // still exists. With true, at the end of this test, the sheet is dropped too.
    tab->FreePage(false);
    EXPECT_EQ(tab->pageFrame, nullptr);
    for (const KTBlock *b : tab->blocks)
        EXPECT_EQ(b->frame, nullptr);
    EXPECT_FALSE(pages->isTabVisible(0));

    QWidget *editing = EditingPage();
    tab->ShowEditor(editing);
    ASSERT_NE(tab->pageFrame, nullptr);
    EXPECT_FALSE(tab->pageFrame->isHidden());
    for (const KTBlock *b : tab->blocks) {
        ASSERT_NE(b->frame, nullptr);
        EXPECT_FALSE(b->frame->EditControlPanel->isHidden());
        EXPECT_GE(b->frame->height(), 148);
    }
    tab->FreePage(true);
    EXPECT_EQ(tab->sheet, nullptr);
}

TEST_F(KTEditorBindingDb, DeletedBlocksGetNoFrameAndDeletingFreesIt)
{
    Open();
    KTTab *tab = doc->GetTab(0);
    // A QPointer turns null when its widget is destroyed, so this shows that Delete frees the
    // frame at once. The block itself stays in the list, marked as deleted, and keeps index 2 for
    // the calls below.
    QPointer<TKTBlockFrame> f = tab->GetBlock(2)->frame;
    tab->GetBlock(2)->Delete();
    EXPECT_EQ(f, nullptr);
    tab->FreePage(false);
    tab->ShowEditor(EditingPage());
    EXPECT_EQ(tab->GetBlock(2)->frame, nullptr);
    EXPECT_EQ(FrameNames(*tab).size(), 4);
    // Even a direct request for a frame must do nothing on a deleted block.
    tab->GetBlock(2)->CreateFrame(nullptr, 0);
    EXPECT_EQ(tab->GetBlock(2)->frame, nullptr);
}

TEST_F(KTEditorBindingDb, PageEditorAddsFramedBlocksInDesignAndDoneHidesTheView)
{
    Open();
    KTTab *tab = doc->GetTab(1);
    tab->FreePage(false);
    QWidget *editing = EditingPage();
    tab->ShowEditor(editing);
    auto *page = dynamic_cast<TKTPageEditFrame *>(tab->pageFrame.data());
    ASSERT_NE(page, nullptr);
    // Index 1 stands for a table, 0 for a paragraph. The selection handler is called by hand after
    // the index is set from code.
    page->cbBlockType->setCurrentIndex(1);
    page->cbBlockTypeSelect();
    // No sample is chosen, so a new table is made. It has no id yet and follows the tables with
    // orders 1 and 2, hence TABLE_0_3 below.
    auto *table = dynamic_cast<KTTable *>(page->btnAddBlockClick());
    ASSERT_NE(table, nullptr);
    auto *frame = dynamic_cast<TKTTableFrame *>(table->frame.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("TABLE_0_3"));
    EXPECT_TRUE(frame->design);
    EXPECT_FALSE(frame->EditControlPanel->isHidden());
    EXPECT_GT(frame->y(), tab->GetBlock(1)->frame->y()) << "below the last frame";

    // Dialogs are counted from here, so that only those raised by the button matter. The new table
    // has no column yet, and that blocks closing.
    const qsizetype before = m_dialogs.calls().size();
    page->btnApplyPage->click();
    ASSERT_EQ(m_dialogs.calls().size(), before + 1);
    EXPECT_EQ(m_dialogs.calls().last().texts, QStringList{QStringLiteral("В таблице должно быть не менее одной колонки.")});
    EXPECT_NE(tab->pageFrame, nullptr) << "the editing stays open";

    frame->btnAddColClick();
    // This time the editing closes and the frames are released, so page and frame aren't used
    // after the click. The table is part of the model and lives on, with its frame pointer null.
    page->btnApplyPage->click();
    EXPECT_EQ(m_dialogs.calls().size(), before + 1);
    EXPECT_EQ(tab->pageFrame, nullptr);
    EXPECT_EQ(table->frame, nullptr);
    EXPECT_TRUE(editing->findChildren<TKTBlockFrame *>().isEmpty());
}

TEST_F(KTEditorBindingDb, ASampleBlockIsTheSameBlockOnEveryTabThatHoldsIt)
{
    // Where a block stands is the template editor's.
    Open(true);
    KTTab *tables = doc->GetTab(1);
    tables->FreePage(false);
    tables->ShowEditor(EditingPage());
    auto *page = dynamic_cast<TKTPageEditFrame *>(tables->pageFrame.data());
    page->cbBlockType->setCurrentIndex(0);
    page->cbBlockTypeSelect();
    // An entry reads title/tab/template. The paragraph belongs to the first tab and is therefore
    // offered on the second. Were the text missing from the list, findText would give -1 and the
    // id check below would catch the wrong block.
    page->edtBlockName->setCurrentIndex(page->edtBlockName->findText(QStringLiteral("Форма обучения/Основное/Макет редактора")));
    auto *sample = dynamic_cast<KTParagraph *>(page->btnAddBlockClick());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->id, 15723);
    ASSERT_NE(dynamic_cast<TKTParFrame *>(sample->frame.data()), nullptr);
    // The 3 is the place on this tab, after its two tables; the block has the same order at home
    // only by coincidence.
    EXPECT_EQ(sample->frame->objectName(), QStringLiteral("BLOCK_15723_3"));
    doc->Save();
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab_content where kt_tab=15712 and block_id=15723 and block_type=1"),
              QStringLiteral("1"));

    // A design change on its home tab shows on the other tab after loading.
    Open(true);
    // Open built a new document, so the blocks are fetched again; pointers from before it are no
    // longer valid.
    auto *home = dynamic_cast<KTParagraph *>(doc->GetTab(0)->GetBlock(2));
    auto *f = dynamic_cast<TKTParFrame *>(home->frame.data());
    // The header is typed between entering and leaving design, and the document is saved only
    // after that.
    f->SetDesign(true);
    f->EdtHeader->setPlainText(QStringLiteral("Форма обучения (очная)"));
    f->SetDesign(false);
    doc->Save();
    Open();
    // The plain Open loads the project document, so the changed header must reach that as well as
    // the template. The block is looked up by id, which is what both tabs share.
    KTParagraph *shown = nullptr;
    for (KTBlock *b : doc->GetTab(1)->blocks)
        if (b->id == 15723)
            shown = dynamic_cast<KTParagraph *>(b);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ptext, QStringLiteral("Форма обучения (очная)"));
    ASSERT_NE(shown->frame, nullptr);
}

} // namespace
} // namespace kteditorbindingtest
