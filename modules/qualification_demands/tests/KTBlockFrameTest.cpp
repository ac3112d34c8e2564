// The block frame of the KT editor: the layout of its panels, the edit
// buttons and the query sources of its design editors.
#include "KTTestFixture.h"
#include "QStringPrintTo.h"
#include "kt/frmKTBlockUnit.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace ktframetest {
namespace {

// Builds a template in memory, gives its paragraphs edit frames and checks what a frame does to
// its block when it is laid out or its buttons are clicked. Page ties the parts together: block
// and frame point at each other, and the frames sit in a plain widget. SmallFrame fixes the height
// of the value panel, so the expected positions can be worked out by hand. The tests on
// KTBlockFrameDb also need database rows, for the projects that use a block and for the query
// sources. Tests that move blocks call SortBlocks() first.
class SmallFrame : public TKTBlockFrame
{
public:
    using TKTBlockFrame::TKTBlockFrame;
    int defaultHeight = 120;
    int GetDefaultHeight() override { return defaultHeight; }
};

struct Page
{
    std::unique_ptr<KTMaket> maket;
    KTTab *tab = nullptr;
    QWidget box;

    explicit Page(qint32 MaketId = 0) : maket(std::make_unique<KTMaket>(MaketId)), tab(new KTTab(maket.get(), 0, 1))
    {
        box.resize(600, 2000);
    }
    // The template goes while box and its frames still exist. Left to the default order, box,
    // declared last, would be destroyed first and take the frames with it.
    ~Page() { maket.reset(); }
    // Id 0 stands for a block that has no stored row. WithFrame = false leaves the block in the
    // tab with an empty frame pointer, a state the move buttons must step over.
    KTParagraph *paragraph(int Order, qint32 Id = 0, bool WithFrame = true)
    {
        auto *p = new KTParagraph(tab, Id, 0, Order);
        if (WithFrame) {
            auto *f = new SmallFrame(&box);
            f->block = p;
            f->resize(580, 50);
            p->frame = f;
        }
        return p;
    }
};

// Reads the order numbers in the sequence the tab holds its blocks, so a sorted tab gives rising
// numbers whichever blocks were swapped.
QString orders(const KTTab &Tab)
{
    QStringList out;
    for (const KTBlock *b : Tab.blocks)
        out << QString::number(b->order);
    return out.join(u' ');
}

TEST(KTBlockFrame, RearrangeStacksTheVisiblePanelsByTagAndSetsTheHeight)
{
    struct Case
    {
        const char *name;
        bool controls, header, footer;
        int valueHeight;
        int expected;
    };
    // The expected height is the sum of the shown panels plus 8, but not less than 24 with the
    // edit controls hidden or 148 with them shown. So 120 + 8 = 128 stands when they are hidden
    // and rises to 148 when they are shown; a value of 10 gives 18, which becomes 24.
    const Case cases[] = {
        {"all panels", false, true, true, 120, 24 + 120 + 24 + 8},
        {"value only, controls shown", true, false, false, 120, 148},
        {"value only, controls hidden", false, false, false, 120, 128},
        {"small value, controls hidden", false, false, false, 10, 24},
        {"small value with header, controls shown", true, true, false, 10, 148},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        KTParagraph *p = page.paragraph(1);
        auto *f = static_cast<SmallFrame *>(p->frame.data());
        f->defaultHeight = c.valueHeight;
        f->EditControlPanel->setVisible(c.controls);
        f->pnlHeader->setVisible(c.header);
        f->pnlFooter->setVisible(c.footer);
        // Rearrange() works only on a marked block and clears the mark when done, so the mark is
        // set after the panels have been shown or hidden.
        p->needsLayout = true;
        f->Rearrange();
        EXPECT_EQ(f->height(), c.expected);
        EXPECT_FALSE(p->needsLayout);
        EXPECT_EQ(f->pnlUser->height(), c.valueHeight);
        EXPECT_EQ(f->pnlUser->y(), c.header ? 24 : 0);
        if (c.footer)
            EXPECT_EQ(f->pnlFooter->y(), (c.header ? 24 : 0) + c.valueHeight);
    }
}

TEST(KTBlockFrame, RearrangeOrdersByTagNotByCreationAndRunsOnlyWhenMarked)
{
    Page page;
    KTParagraph *p = page.paragraph(1);
    TKTBlockFrame *f = p->frame;
    // A design panel made last but tagged between header and value.
    auto *design = new QWidget(f->BlockDataPanel);
    // Panels stack by this property: header at 0, design at 24, value at 24 + 40 = 64, footer at
    // 64 + 120 = 184. The frame ends at 184 + 24 + 8 = 216.
    design->setProperty("Tag", 1);
    design->resize(10, 40);
    p->needsLayout = false;
    f->Rearrange();
    EXPECT_EQ(design->y(), 0) << "not marked: nothing placed";
    p->needsLayout = true;
    f->Rearrange();
    EXPECT_EQ(f->pnlHeader->y(), 0);
    EXPECT_EQ(design->y(), 24);
    EXPECT_EQ(f->pnlUser->y(), 64);
    EXPECT_EQ(f->pnlFooter->y(), 184);
    EXPECT_EQ(f->height(), 216);
}

TEST(KTBlockFrame, ShowBlockAndEditControls)
{
    Page page;
    KTParagraph *p = page.paragraph(1);
    TKTBlockFrame *f = p->frame;
    p->ptext = QStringLiteral("Специальность");
    p->sign = QStringLiteral("подпись");
    p->ptext_visible = true;
    p->sign_visible = false;
    f->ShowBlock();
    EXPECT_EQ(f->lblHeader->text(), QStringLiteral("Специальность"));
    EXPECT_EQ(f->lblFooter->text(), QStringLiteral("подпись"));
    // The box is never shown, so isVisible() would be false for every panel. isHidden() tells only
    // whether the panel itself was switched off.
    EXPECT_FALSE(f->pnlHeader->isHidden());
    EXPECT_TRUE(f->pnlFooter->isHidden());

    f->ShowEditControls(true);
    EXPECT_FALSE(f->EditControlPanel->isHidden());
    // No mark is set by hand here: ShowEditControls() brings the layout up to date itself. The sum
    // of 152 lies above the minimum of 148, so the height is the same with and without the
    // controls.
    EXPECT_EQ(f->height(), 24 + 120 + 8);
    f->BtnDesignBlock->click();
    EXPECT_TRUE(f->design);
    EXPECT_TRUE(p->changed);
    // Leaving edit mode also ends design mode: the button is released and the flag falls with it,
    // so a frame cannot stay in design mode without its controls.
    f->ShowEditControls(false);
    EXPECT_TRUE(f->EditControlPanel->isHidden());
    EXPECT_FALSE(f->BtnDesignBlock->isChecked());
    EXPECT_FALSE(f->design);
    EXPECT_EQ(f->height(), 24 + 120 + 8);
}

// A move exchanges the order numbers of two blocks and leaves those between them alone. Block 1
// moved down passes the deleted block 2 and trades with block 3, giving 3 2 1 4 5. With no shown
// neighbour in that direction nothing changes.
TEST(KTBlockFrame, UpAndDownSwapWithTheNearestShownBlock)
{
    struct Case
    {
        const char *name;
        int pressed; // index of the block
        bool down;
        const char *expected; // order number of each block afterwards
    };
    // Blocks 1..5; block 2 is deleted, block 4 has no frame.
    const Case cases[] = {
        {"down skips deleted", 0, true, "3 2 1 4 5"},
        {"down skips frameless", 2, true, "1 2 5 4 3"},
        {"last down", 4, true, "1 2 3 4 5"},
        {"first up", 0, false, "1 2 3 4 5"},
        {"up skips frameless", 4, false, "1 2 5 4 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        QList<KTParagraph *> ps;
        for (int n = 1; n <= 5; ++n)
            ps << page.paragraph(n, 0, n != 4);
        ps[1]->deleted = true;
        page.tab->SortBlocks();
        TKTBlockFrame *f = ps[c.pressed]->frame;
        (c.down ? f->BtnDownBlock : f->BtnUpBlock)->click();
        QStringList byBlock;
        // ps keeps the order of creation while the tab sorts its own list again, so this loop
        // shows which block got which number. The tab's list alone would read 1 2 3 4 5 in every
        // case.
        for (const KTParagraph *p : ps)
            byBlock << QString::number(p->order);
        EXPECT_EQ(byBlock.join(u' '), QString::fromUtf8(c.expected));
        EXPECT_EQ(orders(*page.tab), QStringLiteral("1 2 3 4 5")) << "the tab keeps its blocks sorted";
    }
}

TEST(KTBlockFrame, MovedFrameStandsBelowItsNeighbour)
{
    Page page;
    KTParagraph *a = page.paragraph(1);
    KTParagraph *b = page.paragraph(2);
    page.tab->SortBlocks();
    a->frame->BtnDownBlock->click();
    EXPECT_EQ(page.tab->blocks.first(), b);
    EXPECT_EQ(b->frame->y(), 0);
    // Both frames start at the top of the box, so this holds only if the click placed them again
    // as well as swapping the numbers.
    EXPECT_EQ(a->frame->y(), b->frame->y() + b->frame->height());
    a->frame->BtnUpBlock->click();
    EXPECT_EQ(page.tab->blocks.first(), a);
    EXPECT_EQ(b->frame->y(), a->frame->y() + a->frame->height());
}

TEST(KTBlockFrame, CloneAddsTheSameKindWithTheNextOrderAndTheDesign)
{
    Page page;
    int changes = 0;
    // Set before the paragraphs are made: the final count of 1 also shows that building them and
    // writing to their fields raises no notice, only the clone does.
    page.maket->OnChange = [&changes](KTMaket *) { ++changes; };
    KTParagraph *p = page.paragraph(1);
    page.paragraph(2);
    p->ptext = QStringLiteral("Срок обучения");
    p->value_type = kvFixedList;
    p->query = QStringLiteral("a\r\nb");
    p->frame->BtnCloneBlock->click();
    ASSERT_EQ(page.tab->BlockCount(), 3);
    // The copy of block 1 goes to the end, after block 2, and takes order 3. It does not stand
    // next to its source.
    auto *copy = dynamic_cast<KTParagraph *>(page.tab->GetBlock(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, 0);
    EXPECT_EQ(copy->order, 3);
    EXPECT_EQ(copy->ptext, QStringLiteral("Срок обучения"));
    EXPECT_EQ(copy->value_type, int(kvFixedList));
    EXPECT_EQ(copy->query, QStringLiteral("a\r\nb"));
    EXPECT_TRUE(copy->changed);
    EXPECT_EQ(changes, 1);
}

class KTBlockFrameDb : public kttest::KTTest
{
};

TEST_F(KTBlockFrameDb, RemovingABlockWithProjectValuesAsksNamingTheProjects)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO militaryprofession (mpid, name) VALUES (14531, 'Применение АСУ'); "
                                            "INSERT INTO xp_kt_proekt (id, kt_maket, name, mpid) VALUES "
                                            "(15695, 15601, 'КТ АСУ', 14531), (15696, 15699, 'Чужой', 14531)"))
                    .isEmpty());
    // Only the first project is named, because the second one uses another template. The loop runs
    // "no" before "yes" with a new Page each time, and the rows stay in place, so the question is
    // the same in both passes.
    const QString question = QStringLiteral("Используется в следующих КТ: \r\nКТ АСУ\r\nУдалить?");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Page page(15601);
        KTParagraph *p = page.paragraph(1, 15621);
        // Recorded calls add up over the passes, so each check counts from here.
        const qsizetype before = m_dialogs.calls().size();
        m_dialogs.addAnswer(yes);
        p->frame->BtnRemoveBlock->click();
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ConfirmYesNo"));
        EXPECT_EQ(m_dialogs.calls().last().texts, QStringList{question});
        EXPECT_EQ(p->deleted, yes);
        // A confirmed removal marks the block as deleted and destroys its frame, which empties the
        // pointer. The block object stays in the tab.
        EXPECT_EQ(p->frame.isNull(), yes);
    }
    // No values held: removed without a question.
    Page page(15601);
    KTParagraph *p = page.paragraph(1, 15624);
    const qsizetype before = m_dialogs.calls().size();
    p->frame->BtnRemoveBlock->click();
    EXPECT_EQ(m_dialogs.calls().size(), before);
    EXPECT_TRUE(p->deleted);
    db().errorOf(QStringLiteral("DELETE FROM xp_kt_proekt WHERE id in (15695, 15696); DELETE FROM militaryprofession WHERE mpid=14531"));
}

TEST_F(KTBlockFrameDb, QuerySourcesAreStoredQueriesAndSuitableDictionaryDatasets)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(R"SQL(
INSERT INTO xp_kt_query (id, name, query, arguments) VALUES (15692, 'Воинские звания', 'select 1', NULL);
INSERT INTO qdm_datasets (dataset_id, dsname, dstranslate) VALUES
  (15701, 'militaryprofession', 'Военные специальности'),
  (15702, 'militaryprofession', 'Два ключа'),
  (15703, 'militaryprofession', 'Без описания'),
  (15704, 'militaryprofession', '');
INSERT INTO qdm_fields (dataset_id, fname, fisidentity, findescription) VALUES
  (15701, 'mpid', 1, false), (15701, 'name', 0, true), (15701, 'mpid', 0, true),
  (15702, 'mpid', 1, false), (15702, 'name', 1, true),
  (15703, 'mpid', 1, false), (15703, 'name', 0, false),
  (15704, 'mpid', 1, false), (15704, 'name', 0, true);
)SQL"))
                    .isEmpty());
    QComboBox combo;
    // One combo holds two kinds of source: a negative key selects a dictionary dataset by its id,
    // a positive one a stored query. Of the four datasets only 15701 qualifies: 15702 has two key
    // fields, 15703 no description field and 15704 no translated name.
    TKTBlockFrame::FillQueryCombo(&combo, -15701);
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Военные специальности"), QStringLiteral("Воинские звания"),
                                  QStringLiteral("Число профессий")}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Военные специальности"));
    // The key field becomes key_id and the description fields are joined in their listed order.
    // mpid has a second row as a description, so it appears in both places.
    const QString generated = TKTBlockFrame::GetQueryText(&combo);
    EXPECT_EQ(generated, QStringLiteral("select mpid as key_id, concat_ws(' ',name,mpid) as values from militaryprofession "
                                        "order by name,mpid"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) = (select count(*) from militaryprofession) from (%1) g")
                         .arg(generated)),
              QStringLiteral("t"));
    EXPECT_EQ(TKTBlockFrame::ApplyQueryArguments(&combo, QStringLiteral("k=1")), QStringLiteral("k=1"))
        << "a dataset has no arguments: the lines stay";

    TKTBlockFrame::FillQueryCombo(&combo, 15691);
    EXPECT_EQ(TKTBlockFrame::GetQueryText(&combo),
              QStringLiteral("select count(*)::text from militaryprofession where mpid={&spec} and {&k}>0"));
    // The query decides which lines remain: old is dropped because the query has no such argument,
    // k keeps the user's 5 and m comes in with its default 0. The {&spec} mark gets no line.
    const QStringList merged =
        TKTBlockFrame::ApplyQueryArguments(&combo, QStringLiteral("old=4\r\nk=5")).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    EXPECT_EQ(merged, (QStringList{QStringLiteral("k=5"), QStringLiteral("m=0")}));

    combo.setCurrentIndex(-1);
    EXPECT_EQ(TKTBlockFrame::GetQueryText(&combo), QString());
    db().errorOf(QStringLiteral("DELETE FROM qdm_fields WHERE dataset_id between 15701 and 15704; "
                                "DELETE FROM qdm_datasets WHERE dataset_id between 15701 and 15704"));
}

} // namespace
} // namespace ktframetest
