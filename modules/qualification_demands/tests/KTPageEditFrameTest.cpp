// The tab page editor of the KT editor: the sample lists, adding blocks and
// closing the editing.
#include "KTTestFixture.h"
#include "QStringPrintTo.h"
#include "kt/frmKTPageUnit.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace ktpagetest {
namespace {

// Adds a second template beside the one of the base fixture, so that samples can come from another
// template than the one being edited.
class KTPageEditFrameDb : public kttest::KTTest
{
protected:
    void SetUp() override
    {
        KTTest::SetUp();
        // A second template with an untitled paragraph and a table of its own.
        ASSERT_TRUE(db().errorOf(QStringLiteral(R"SQL(
INSERT INTO xp_kt_maket (id, name, educationlevel) VALUES (15602, 'Второй макет', 1);
INSERT INTO xp_kt_tab (id, id_xp_kt_maket, name, d_order) VALUES (15613, 15602, 'Раздел', 10);
INSERT INTO xp_kt_paragraph (id, id_xp_kt_tab, d_order, ptext, value_type) VALUES
  (15625, 15613, 1, '', 0), (15626, 15613, 2, 'Звание', 0);
INSERT INTO xp_kt_table (id, id_xp_kt_tab, d_order, name) VALUES (15642, 15613, 1, 'Нормативы'), (15643, 15613, 2, '');
)SQL")).isEmpty());
    }
    void TearDown() override
    {
        // Done before the base is torn down, while the database connection is still in use by this
        // test.
        db().errorOf(QStringLiteral("DELETE FROM xp_kt_maket WHERE id=15602"));
        KTTest::TearDown();
    }
    // Returns the entries in the order shown, so comparisons check the sequence of the samples
    // too.
    static QStringList items(const QComboBox &Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo.count(); ++i)
            out << Combo.itemText(i);
        return out;
    }
};

TEST_F(KTPageEditFrameDb, SampleListsExcludeTheTabsSavedBlocksAndUntitledOnes)
{
    struct Case
    {
        int type;
        QStringList expected;
    };
    // The tab holds the saved paragraph 15621 and table 15641 and a new paragraph.
    const Case cases[] = {
        {0,
         {QStringLiteral("Звание/Раздел/Второй макет"), QStringLiteral("Примечание/Общие сведения/Макет КТ"),
          QStringLiteral("Срок обучения/Требования/Макет КТ"), QStringLiteral("Число/Общие сведения/Макет КТ")}},
        {1, {QStringLiteral("Нормативы/Раздел/Второй макет")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The template is put together in memory and not loaded. The samples come from the
        // database, and the ids on this tab decide which of them are left out.
        KTMaket maket(15601);
        auto *tab = new KTTab(&maket, 15611, 1);
        new KTParagraph(tab, 15621, 0, 1);
        // This paragraph has id 0, matches no stored row and so must not remove any sample.
        new KTParagraph(tab, 0, 0, 2);
        new KTTable(tab, 15641, 0, 3);
        TKTPageEditFrame page(tab);
        // Text typed earlier has to vanish when the kind is chosen; otherwise it would stand
        // beside a list it doesn't belong to.
        page.edtBlockName->setEditText(QStringLiteral("набранный текст"));
        page.cbBlockType->setCurrentIndex(c.type);
        page.cbBlockTypeSelect();
        EXPECT_EQ(items(*page.edtBlockName), c.expected);
        EXPECT_EQ(page.edtBlockName->currentText(), QString());
    }
}

TEST_F(KTPageEditFrameDb, AddingPlacesANewOrTheSampleBlockOnTheTab)
{
    KTMaket maket(15601);
    int changes = 0;
    // Counts the notifications to the template's listener. The check at the end asks for at least
    // two, one for each added block, and allows more.
    maket.OnChange = [&changes](KTMaket *) { ++changes; };
    auto *tab = new KTTab(&maket, 15612, 1);
    TKTPageEditFrame page(tab);
    // Without a chosen kind the call returns null and must leave the tab untouched.
    EXPECT_EQ(page.btnAddBlockClick(), nullptr) << "no type chosen";
    EXPECT_EQ(tab->BlockCount(), 0);

    page.cbBlockType->setCurrentIndex(0);
    page.cbBlockTypeSelect();
    // Paragraph 15626 has order 2 on its own tab but gets 1 here, because this tab is empty: the
    // order belongs to the place and not to the block. Its id is kept.
    page.edtBlockName->setCurrentIndex(page.edtBlockName->findText(QStringLiteral("Звание/Раздел/Второй макет")));
    auto *sample = dynamic_cast<KTParagraph *>(page.btnAddBlockClick());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->id, 15626);
    EXPECT_EQ(sample->ptext, QStringLiteral("Звание"));
    EXPECT_TRUE(sample->foreign) << "the same block, shown here as well";
    EXPECT_TRUE(sample->changed);
    EXPECT_EQ(sample->order, 1);

    page.cbBlockType->setCurrentIndex(1);
    // Choosing the kind again clears the sample's name, so the next call creates a new table with
    // id 0, which isn't foreign.
    page.cbBlockTypeSelect();
    auto *fresh = dynamic_cast<KTTable *>(page.btnAddBlockClick());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->id, 0);
    EXPECT_FALSE(fresh->foreign);
    EXPECT_EQ(fresh->order, 2);
    EXPECT_EQ(tab->BlockCount(), 2);
    EXPECT_GE(changes, 2);
}

TEST_F(KTPageEditFrameDb, DoneIsRefusedWhileATableHasNoColumn)
{
    KTMaket maket(15601);
    auto *tab = new KTTab(&maket, 15612, 1);
    auto *table = new KTTable(tab, 0, 0, 1);
    // Neither table has a column at first. This one is deleted, so once the other gets its column
    // nothing may hold back the closing.
    auto *gone = new KTTable(tab, 0, 0, 2);
    gone->deleted = true;
    TKTPageEditFrame page(tab);
    int hidden = 0;
    // Stands in for the owner of the view. It must not be called on a refusal and is called
    // exactly once when the editing really ends.
    page.OnHideView = [&hidden] { ++hidden; };
    const qsizetype before = m_dialogs.calls().size();
    page.btnApplyPage->click();
    ASSERT_EQ(m_dialogs.calls().size(), before + 1);
    EXPECT_EQ(m_dialogs.calls().last().texts, QStringList{QStringLiteral("В таблице должно быть не менее одной колонки.")});
    EXPECT_EQ(hidden, 0);

    // The constructor attaches the column to the table, which is enough to meet the condition for
    // closing.
    new KTColumnHeader(table, 0, 1);
    page.btnApplyPage->click();
    EXPECT_EQ(m_dialogs.calls().size(), before + 1) << "a deleted table without columns does not count";
    EXPECT_EQ(hidden, 1);
}

} // namespace
} // namespace ktpagetest
