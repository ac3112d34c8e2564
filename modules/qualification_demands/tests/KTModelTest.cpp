// The KT tree in memory: block order, clones, tab swaps, the link registry,
// the dependents and the placeholders of queries.
#include "QStringPrintTo.h"
#include "kt/KTHelperUnit.h"

#include <gtest/gtest.h>

#include <memory>

namespace ktmodeltest {
namespace {

// A template with one tab, built without a database. A node attaches itself to the parent given to
// its constructor, which is why the tests create many of them with a bare new. The template is
// declared first because the tab's initialiser uses it.
struct Tree
{
    std::unique_ptr<KTMaket> maket = std::make_unique<KTMaket>(0);
    KTTab *tab = new KTTab(maket.get(), 0, 1);

    // Makes an unsaved paragraph (id 0) on the tab. The parameters after the order are the ones
    // that decide whether it provides a link or depends on one.
    KTParagraph *paragraph(int Order, int Kind = kvString, const QString &Link = {}, const QString &Query = {})
    {
        auto *p = new KTParagraph(tab, 0, 0, Order);
        p->value_type = Kind;
        p->link_name = Link;
        p->query = Query;
        return p;
    }
};

// Gives each block as P or T for paragraph or table, followed by its order, so a whole tab can be
// compared as one string such as "P3 P4 T1 T2".
QString orderText(const KTTab &Tab)
{
    QStringList out;
    for (int i = 0; i < Tab.BlockCount(); ++i)
        out << (dynamic_cast<KTParagraph *>(Tab.GetBlock(i)) ? QStringLiteral("P%1") : QStringLiteral("T%1"))
                   .arg(Tab.GetBlock(i)->order);
    return out.join(QLatin1Char(' '));
}

// The position in the list is the kind's stored code: 0 is a string, 2 a number, 6 a database
// field. Moving a caption would therefore relabel existing records.
TEST(KTModel, KindCaptionsInCodeOrder)
{
    EXPECT_EQ(KTValueKindCaptions(),
              (QStringList{QStringLiteral("Строка"), QStringLiteral("Текст"), QStringLiteral("Число"), QStringLiteral("Дата"),
                           QStringLiteral("Пополняемый список"), QStringLiteral("Фиксированый список"),
                           QStringLiteral("Поле БД"), QStringLiteral("Вычисляемое")}));
}

TEST(KTModel, SortBlocksPutsParagraphsFirstThenByOrder)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<bool, int>> blocks; // paragraph?, order
        const char *expected;
    };
    // In the first case the blocks are created as T2 P4 T1 P3. The kind decides before the order,
    // so the paragraphs come first although their orders 3 and 4 are higher than those of the
    // tables.
    const Case cases[] = {
        {"tables 1, 2 and paragraphs 3, 4", {{false, 2}, {true, 4}, {false, 1}, {true, 3}}, "P3 P4 T1 T2"},
        {"paragraphs only, reversed", {{true, 9}, {true, 2}, {true, 5}}, "P2 P5 P9"},
        {"equal orders keep their places", {{false, 1}, {true, 1}, {false, 1}}, "P1 T1 T1"},
    };
    for (const Case &c : cases) {
        Tree t;
        for (const auto &[isParagraph, order] : c.blocks) {
            if (isParagraph)
                new KTParagraph(t.tab, 0, 0, order);
            else
                new KTTable(t.tab, 0, 0, order);
        }
        t.tab->SortBlocks();
        EXPECT_EQ(orderText(*t.tab), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(KTModel, SortKeyBeatsKindWhenSet)
{
    Tree t;
    auto *table = new KTTable(t.tab, 0, 0, 1);
    auto *p = t.paragraph(2);
    // By kind the paragraph would lead. The table is the only block with a key, and that is enough
    // to put it in front.
    table->sortKey = QStringLiteral("a");
    t.tab->SortBlocks();
    EXPECT_EQ(t.tab->GetBlock(0), table);
    EXPECT_EQ(t.tab->GetBlock(1), p);
}

TEST(KTModel, CloneOfTheOnlyBlockGetsOrderTwoAndIdZero)
{
    Tree t;
    KTParagraph *p = t.paragraph(1, kvDatabase, QStringLiteral("spec"), QStringLiteral("select 1"));
    // The fields get distinct values that aren't defaults, to tell copied from reset ones: id 41
    // becomes 0 since the copy is a new block, while dataId 77 is carried over.
    p->id = 41;
    p->dataId = 77;
    p->ptext = QStringLiteral("Специальность");
    p->value = QStringLiteral("АСУ");
    p->value_id = 5;
    p->sign_visible = true;
    auto *copy = dynamic_cast<KTParagraph *>(p->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id, 0);
    EXPECT_EQ(copy->order, 2);
    EXPECT_EQ(copy->dataId, 77);
    EXPECT_EQ(copy->tab, t.tab);
    EXPECT_EQ(t.tab->BlockCount(), 2);
    EXPECT_EQ(copy->ptext, p->ptext);
    EXPECT_EQ(copy->query, p->query);
    EXPECT_EQ(copy->link_name, p->link_name);
    EXPECT_EQ(copy->value, p->value);
    EXPECT_EQ(copy->value_id, 5);
    EXPECT_TRUE(copy->sign_visible);

    // The tab holds orders 1 and 2 by now, so this table has 3 and its copy gets 4. Its column
    // starts with order 4 and id 9; in the copy the columns are numbered anew from 1 and have no
    // id.
    auto *table = new KTTable(t.tab, 50, 0, 3);
    auto *col = new KTColumnHeader(table, 9, 4);
    col->name = QStringLiteral("Кол");
    col->kind = kvNumber;
    new KTTableGroupDesc(1, table);
    table->rootGroupRow->AddRow();
    auto *tc = dynamic_cast<KTTable *>(table->Clone());
    ASSERT_TRUE(tc);
    EXPECT_EQ(tc->order, 4);
    ASSERT_EQ(tc->ColumnCount(), 1);
    EXPECT_EQ(tc->GetColumn(0)->order, 1);
    EXPECT_EQ(tc->GetColumn(0)->id, 0);
    EXPECT_EQ(tc->GetColumn(0)->name, col->name);
    // One level was added here; the other is level 0, which the table has from the start.
    EXPECT_EQ(tc->GroupLevelCount(), 2);
    EXPECT_TRUE(tc->rootGroupRow->rows.isEmpty()); // rows are not copied
}

TEST(KTModel, SwapTabsExchangesPlacesAndOrders)
{
    KTMaket m(0);
    auto *a = new KTTab(&m, 1, 1);
    auto *b = new KTTab(&m, 2, 2);
    // Position and order change together. If only one of them did, the tabs would come back in
    // another sequence once sorted by order.
    m.SwapTabs(a, b);
    EXPECT_EQ(m.GetTab(0), b);
    EXPECT_EQ(m.GetTab(1), a);
    EXPECT_EQ(a->order, 2);
    EXPECT_EQ(b->order, 1);
    // A tab that isn't in the template makes the swap do nothing at all: neither the position nor
    // either order may change.
    KTTab outside(nullptr, 3, 7);
    m.SwapTabs(a, &outside);
    EXPECT_EQ(m.GetTab(1), a);
    EXPECT_EQ(a->order, 2);
    EXPECT_EQ(outside.order, 7);
}

TEST(KTModel, RegisterLinksKeepsDuplicatesRegisterLinkKeepsTheFirst)
{
    Tree t;
    KTParagraph *first = t.paragraph(1, kvFixedList, QStringLiteral("spec"));
    KTParagraph *second = t.paragraph(2, kvDatabase, QStringLiteral("spec"));
    t.paragraph(3, kvString, QStringLiteral("text"));          // kind 0 provides no link
    t.paragraph(4, kvDatabase, QStringLiteral("gone"))->deleted = true;
    // Goes over the whole tree and records each provider, even two with the same name. Of the four
    // links here, "text" is left out for its kind and "gone" because its block is deleted.
    t.maket->RegisterLinks();
    ASSERT_EQ(t.maket->links.size(), 2);
    EXPECT_EQ(t.maket->links[0].second, first);
    EXPECT_EQ(t.maket->links[1].second, second);

    // Starting from an empty list, the single registration is tested by itself. Unlike the full
    // pass it refuses a name that is already there, and it too skips deleted blocks.
    t.maket->links.clear();
    t.maket->RegisterLink(QStringLiteral("spec"), first);
    t.maket->RegisterLink(QStringLiteral("spec"), second);
    KTParagraph *deleted = t.paragraph(5, kvDatabase, QStringLiteral("other"));
    deleted->deleted = true;
    t.maket->RegisterLink(QStringLiteral("other"), deleted);
    ASSERT_EQ(t.maket->links.size(), 1);
    EXPECT_EQ(t.maket->links[0].second, first);
}

TEST(KTModel, LinkChangeRunsDownTheDependentsIgnoringCase)
{
    Tree t;
    // The chain under test is Spec, then sub, then both calc and a table column. The names in the
    // queries are spelled in another case than the links, as {&SPEC} and {&Sub}, and must still
    // match.
    KTParagraph *spec = t.paragraph(1, kvDatabase, QStringLiteral("Spec"), QStringLiteral("select id, name from x"));
    KTParagraph *sub = t.paragraph(2, kvDatabase, QStringLiteral("sub"), QStringLiteral("select id from y where s={&SPEC}"));
    KTParagraph *calc = t.paragraph(3, kvComputed, QString(), QStringLiteral("select {&Sub}"));
    KTParagraph *plain = t.paragraph(4, kvString, QString(), QStringLiteral("{&spec}")); // kind 0 uses no link
    auto *table = new KTTable(t.tab, 0, 0, 5);
    auto *col = new KTColumnHeader(table, 0, 1);
    col->kind = kvDatabase;
    col->query = QStringLiteral("select id from z where s={&sub}");
    // A column's values live in the rows, so a change that reaches the column has to clear the
    // cells below it.
    KTRowValue *cell = table->rootGroupRow->AddRow()->GetValue(col);
    cell->value = QStringLiteral("Z");
    cell->id_ref_table = 3;
    for (KTParagraph *p : {sub, calc, plain}) {
        p->value = QStringLiteral("v");
        p->value_id = 9;
    }
    // Links come first, because dependents are found by matching the placeholders in the queries
    // with the registered names. The two dependents of sub are calc and the column.
    t.maket->RegisterLinks();
    t.maket->ResolveDependents();
    ASSERT_EQ(spec->dependents.size(), 1);
    EXPECT_EQ(spec->dependents[0], sub);
    ASSERT_EQ(sub->dependents.size(), 2);

    spec->value_id = 4;
    // The id is set directly, so the refresh is called by hand. It clears the text and the id of
    // sub and goes on to what depends on sub, but leaves the block it starts from alone.
    spec->RefreshDependents();
    EXPECT_EQ(sub->value, QString());
    EXPECT_EQ(sub->value_id, 0);
    EXPECT_EQ(calc->value, QString());
    EXPECT_EQ(calc->value_id, 0);
    EXPECT_EQ(cell->value, QString());
    EXPECT_EQ(cell->id_ref_table, 0);
    EXPECT_EQ(plain->value, QStringLiteral("v"));
    EXPECT_EQ(spec->value_id, 4);
}

TEST(KTModel, MergeArgumentsKeepsExactlyTheStoredArguments)
{
    struct Case
    {
        const char *query, *arguments;
        QStringList lines;
    };
    // The argument names decide which lines remain. With "b, c" the line a=5 is dropped, b keeps 7
    // and the unbound c becomes 0. Blanks around names are ignored, and of two lines for b the
    // last one wins. An empty argument list is the exception and leaves the bindings as they are.
    const Case cases[] = {
        {"a=5\r\nb=7", "b, c", {"b=7", "c=0"}},
        {"", " x ,y", {"x=0", "y=0"}},
        {"b=1\r\nb=2", "b", {"b=2"}},
        {"a=5", "", {"a=5"}},
    };
    for (const Case &c : cases) {
        const QString merged = KTBlock::MergeArguments(QString::fromUtf8(c.query), QString::fromUtf8(c.arguments));
        // Empty parts are skipped, so a line break at the end of the merged text makes no
        // difference.
        EXPECT_EQ(merged.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.lines) << c.query << " / " << c.arguments;
    }
}

TEST(KTModel, ExpandQueryFillsProfessionBindingsAndLinks)
{
    Tree t;
    t.maket->mpid = 14531;
    KTParagraph *spec = t.paragraph(1, kvDatabase, QStringLiteral("spec"));
    // A link is replaced by the provider's value_id and not by its text, so {&spec} turns into 12.
    spec->value_id = 12;
    t.maket->RegisterLinks();
    struct Case
    {
        const char *text, *bindings, *expected;
    };
    // Three sources fill the placeholders: the profession, whose name matches in any case, the
    // bindings, trimmed around the name, and the links, which must match exactly. A placeholder
    // found in none of them stays in the text. Note the contrast with finding dependents, where
    // case is ignored.
    const Case cases[] = {
        {"select {&MilProf}, {&milprof}", "", "select 14531, 14531"},
        {"where a={&a} and b={&b}", " a =5\r\nb=x", "where a=5 and b=x"},
        {"where s={&spec} and t={&none}", "", "where s=12 and t={&none}"},
        {"where s={&SPEC}", "", "where s={&SPEC}"}, // links keep their case
    };
    for (const Case &c : cases)
        EXPECT_EQ(spec->ExpandQuery(QString::fromUtf8(c.text), QString::fromUtf8(c.bindings)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(KTModel, CaptionsOfBlocks)
{
    Tree t;
    auto *table = new KTTable(t.tab, 812, 0, 1);
    // Caption writes into its argument. The text starts out non-empty, and is still filled from
    // the table when the untitled paragraph gets it, so both calls must overwrite it.
    QString text = QStringLiteral("x");
    table->Caption(text);
    EXPECT_EQ(text, QStringLiteral("Таблица 812"));
    t.paragraph(2)->Caption(text);
    EXPECT_EQ(text, QString());
}

// The bit is 1 shifted left by 28, that is 268435456, so id 5 becomes 268435461. An id of 0 means
// not stored yet and has to stay 0, or new nodes could no longer be told from stored ones.
TEST(KTModel, MarkProtectedSetsBit28OnStoredIdsOnly)
{
    KTMaket m(5);
    auto *tab = new KTTab(&m, 6, 1);
    auto *p = new KTParagraph(tab, 7, 0, 1);
    auto *fresh = new KTParagraph(tab, 0, 0, 2);
    auto *table = new KTTable(tab, 8, 0, 3);
    auto *col = new KTColumnHeader(table, 9, 1);
    auto *level = new KTTableGroupDesc(1, table);
    level->id = 10;
    table->rootGroupRow->id = 11;
    m.MarkProtected();
    EXPECT_EQ(m.id, 5 | KTProtectedBit);
    EXPECT_EQ(tab->id, 6 | KTProtectedBit);
    EXPECT_EQ(p->id, 7 | KTProtectedBit);
    EXPECT_EQ(fresh->id, 0);
    EXPECT_EQ(table->id, 8 | KTProtectedBit);
    EXPECT_EQ(col->id, 9 | KTProtectedBit);
    EXPECT_EQ(level->id, 10 | KTProtectedBit);
    // Level 0 has no stored id here, so it's left at 0 although its table is marked.
    EXPECT_EQ(table->GetGroupLevel(0)->id, 0);
    EXPECT_EQ(table->rootGroupRow->id, 11); // values hang on the profession's rows
    EXPECT_EQ(KTProtectedBit, 268435456);
}

} // namespace
} // namespace ktmodeltest
