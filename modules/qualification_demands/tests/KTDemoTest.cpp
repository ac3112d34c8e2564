// The demo template as the editor will show it: project 1's document with
// its linked paragraphs and its table of kinds of activity.
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "kt/KTHelperUnit.h"
#include "xpDataModuleUnit.h"

namespace ktdemotest {
namespace {

class KTDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(KTDemo, ProjectOneShowsAFilledDocument)
{
    ASSERT_EQ(scalar("select kt_maket||':'||mpid||':'||version||':'||status from xp_kt_proekt where id=1"), "1:1:0:1");
    KTProekt doc(1);
    doc.mpid = 1;
    doc.Load();
    doc.RegisterLinks();
    doc.ResolveDependents();
    ASSERT_EQ(doc.TabCount(), 2);
    EXPECT_EQ(doc.GetTab(0)->name, QStringLiteral("Общие положения"));
    ASSERT_EQ(doc.GetTab(0)->BlockCount(), 2);
    auto *spec = dynamic_cast<KTParagraph *>(doc.GetTab(0)->GetBlock(0));
    auto *code = dynamic_cast<KTParagraph *>(doc.GetTab(0)->GetBlock(1));
    ASSERT_TRUE(spec && code);
    EXPECT_EQ(spec->value_id, 1);
    EXPECT_EQ(code->value, QStringLiteral("09.05.01"));
    ASSERT_EQ(spec->dependents.size(), 1);
    EXPECT_EQ(spec->dependents[0], code);
    // The computed paragraph's stored query, expanded, gives its value.
    QString computed;
    xpDataModule()->GetStringFromSQL(computed, code->ExpandQuery(code->query_text, code->query));
    EXPECT_EQ(computed, code->value);

    KTTab *second = doc.GetTab(1);
    ASSERT_EQ(second->BlockCount(), 2);
    EXPECT_FALSE(dynamic_cast<KTParagraph *>(second->GetBlock(0))->value.isEmpty());
    auto *table = dynamic_cast<KTTable *>(second->GetBlock(1));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->ColumnCount(), 3);
    EXPECT_EQ(table->GroupLevelCount(), 2);
    ASSERT_EQ(table->rootGroupRow->children.size(), 2);
    KTTableGroupRow *first = table->rootGroupRow->children[0];
    EXPECT_EQ(first->name, QStringLiteral("Эксплуатационно-техническая"));
    ASSERT_EQ(first->rows.size(), 2);
    EXPECT_DOUBLE_EQ(first->rows[0]->GetValue(table->GetColumn(1))->Number(), 144.0);
    EXPECT_EQ(table->GetColumn(2)->listValues, (QStringList{QStringLiteral("Зачёт"), QStringLiteral("Экзамен")}));
}

} // namespace
} // namespace ktdemotest
