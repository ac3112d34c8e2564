// KT tables: columns, group levels, group rows, rows and values read and
// written, their encodings, widths, links, computed and list values.
#include "KTTestFixture.h"

#include "QStringPrintTo.h"
#include "StringList.h"

#include "cxTreeList.h"
#include "xpDataModuleUnit.h"

#include <QDate>
#include <QDateTime>

namespace kttablestest {
namespace {

using kttest::KTTest;

// Tests that read or write the database run on this fixture, even when their table is a MemTable.
// Those that work purely in memory are plain TESTs.
class KTTables : public KTTest
{
protected:
    // The cast gives null when the block is not a table, so callers assert the result before using
    // it.
    KTTable *table(KTMaket &M) { return dynamic_cast<KTTable *>(M.GetTab(0)->GetBlock(3)); }
};

// A table in memory: columns of the given kinds, one group level per entry
// of Levels, one row under the deepest group row.
struct MemTable
{
    // Members are initialised in declaration order: tab is built from maket.get() and table from
    // tab, so these three must stay in this sequence.
    std::unique_ptr<KTMaket> maket = std::make_unique<KTMaket>(0);
    KTTab *tab = new KTTab(maket.get(), 0, 1);
    KTTable *table = new KTTable(tab, 0, 0, 1);
    // Order numbers start at 1 and are worked out before the column exists: on an empty table the
    // count is 0 and the column gets 1, the next gets 2.
    KTColumnHeader *column(int Kind, const QString &Link = {}, const QString &Query = {}, const QString &Name = {})
    {
        auto *c = new KTColumnHeader(table, 0, table->ColumnCount() + 1);
        c->kind = Kind;
        c->link_name = Link;
        c->query = Query;
        c->name = Name;
        return c;
    }
    // The level number is the current count, without adding one, because level 0 belongs to the
    // root group row. The first call therefore makes level 1.
    KTTableGroupDesc *level(int Kind, const QString &Link = {}, const QString &Query = {})
    {
        auto *g = new KTTableGroupDesc(table->GroupLevelCount(), table);
        g->kind = Kind;
        g->link_name = Link;
        g->query = Query;
        // The count includes level 0, so one grouping level gives 2 - 1 = 1. The value is set by
        // hand here because code such as the width calculation reads depth directly.
        table->depth = table->GroupLevelCount() - 1;
        return g;
    }
};

TEST_F(KTTables, LoadAttachesValuesByColumnOrderNumber)
{
    KTProekt m(15601);
    // Group rows are stored per mpid, so it has to be set before Load for the group row 15662 to
    // be found.
    m.mpid = 14531;
    m.Load();
    KTTable *t = table(m);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->ColumnCount(), 3);
    const QStringList names{QStringLiteral("Дисциплина"), QStringLiteral("Часы"), QStringLiteral("Форма контроля")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t->GetColumn(i)->order, i + 1);
        EXPECT_EQ(t->GetColumn(i)->name, names[i]);
    }
    EXPECT_EQ(t->GetColumn(0)->link_name, QStringLiteral("disc"));
    EXPECT_EQ(t->GetColumn(1)->width, 80);
    // Two levels for one real grouping: index 0 is the root's level and "Семестр" is index 1.
    ASSERT_EQ(t->GroupLevelCount(), 2);
    EXPECT_EQ(t->GetGroupLevel(1)->id, 15656);
    EXPECT_EQ(t->GetGroupLevel(1)->name, QStringLiteral("Семестр"));
    ASSERT_EQ(t->rootGroupRow->children.size(), 1);
    KTTableGroupRow *g = t->rootGroupRow->children[0];
    EXPECT_EQ(g->id, 15662);
    EXPECT_EQ(g->name, QStringLiteral("1 семестр"));
    // This compares pointers: a group row refers to the table's own level object, not to a copy
    // with equal fields.
    EXPECT_EQ(g->level, t->GetGroupLevel(1));
    EXPECT_EQ(g->levelNumber, 1);
    ASSERT_EQ(g->rows.size(), 1);
    KTRow *r = g->rows[0];
    EXPECT_EQ(r->GetValue(t->GetColumn(0))->value, QStringLiteral("Тактика"));
    EXPECT_EQ(r->GetValue(t->GetColumn(0))->id_ref_table, 501);
    EXPECT_DOUBLE_EQ(r->GetValue(t->GetColumn(1))->Number(), 12.5);
    // Stored d_order 30 for the column, 3 for its value: found by 3.
    EXPECT_EQ(r->GetValue(t->ColumnByOrder(3))->id, 15683);
    EXPECT_EQ(r->values.size(), 3);
    // The kind-4 column offers what was entered in the column, every profession.
    EXPECT_EQ(t->GetColumn(2)->listValues, (QStringList{QStringLiteral("Зачёт"), QStringLiteral("Экзамен")}));
}

TEST_F(KTTables, ListValuesOfATableWithoutGroupLevels)
{
    // The root group row carries mpid 0 and the maket below is loaded without setting mpid. With
    // depth 0 there are no child group rows, so the three rows hang directly from the root.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO xp_kt_table (id, id_xp_kt_tab, d_order, name, count_columns, depth) VALUES (15642, 15612, 2, 'Без групп', 1, 0);"
        "INSERT INTO xp_kt_column_header (id, id_xp_kt_table, name, d_order, field_type) VALUES (15654, 15642, 'Вид', 1, 4);"
        "INSERT INTO xp_kt_table_group_row (id, kt_table, mpid, is_root, id_parent, d_order) VALUES (15665, 15642, 0, true, NULL, 0);"
        "INSERT INTO xp_kt_tablerow (id, id_xp_kt_table_group_row, d_order) VALUES (15674, 15665, 1), (15675, 15665, 2), (15676, 15665, 3);"
        "INSERT INTO xp_kt_tablerow_value (id_xp_tablerow, d_order, value) VALUES (15674, 1, 'Полевой'), (15675, 1, 'Зимний'), (15676, 1, 'Полевой');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    KTMaket m(15601);
    m.Load();
    auto *t = dynamic_cast<KTTable *>(m.GetTab(1)->GetBlock(2));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->ColumnCount(), 1);
    // Three stored values give two entries: the repeated "Полевой" is merged, and the result is
    // sorted rather than kept in row order, which would put "Полевой" first.
    EXPECT_EQ(t->GetColumn(0)->listValues, (QStringList{QStringLiteral("Зимний"), QStringLiteral("Полевой")}));
    EXPECT_EQ(t->rootGroupRow->rows.size(), 3);
}

TEST_F(KTTables, ValueEncodingsAreWrittenAndReadBack)
{
    KTProekt m(15601);
    m.mpid = 14531;
    m.Load();
    KTTable *t = table(m);
    ASSERT_TRUE(t);
    // The group already holds one loaded row, so this becomes the second, which is why the
    // reloaded copy below is looked up at index 1 and has order 2.
    KTRow *r = t->rootGroupRow->children[0]->AddRow();
    KTRowValue *number = r->GetValue(t->GetColumn(1));
    number->SetNumber(12.5);
    // Numbers are kept as integers scaled by 10000: 12.5 * 10000 = 125000. Number() divides back,
    // so four decimal places survive.
    EXPECT_EQ(number->id_ref_table, 125000);
    KTRowValue *list = r->GetValue(t->GetColumn(0));
    list->value = QStringLiteral("Связь");
    // Zero and a null string mean "no reference" in memory and must reach the database as NULL, as
    // the first triple of the query below shows.
    list->id_ref_table = 0;
    list->id_ref_list = QString();
    KTRowValue *date = r->GetValue(t->GetColumn(2));
    date->SetDate(QDate(2024, 1, 1));
    // Dates share the same integer field as a count of days from 1899-12-30, which makes
    // 2024-01-01 day 45292. The column's kind is what tells a date from a scaled number or a key.
    EXPECT_EQ(date->id_ref_table, 45292);
    TStringList log;
    m.Save(&log);
    ASSERT_GT(r->id, 0);
    // Each value is printed as order:id_ref_table:id_ref_list. The coalesce calls are needed
    // because joining with NULL yields NULL, and string_agg would then silently drop that value.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(d_order||':'||coalesce(id_ref_table::text,'NULL')||':'||coalesce(id_ref_list,'NULL'), ',' "
                                    "order by d_order) from xp_kt_tablerow_value where id_xp_tablerow=%1").arg(r->id)),
              QStringLiteral("1:NULL:NULL,2:125000:NULL,3:45292:NULL"));

    // A second object is loaded so that the checks see what the database holds, not what the first
    // object still has in memory.
    KTProekt again(15601);
    again.mpid = 14531;
    again.Load();
    KTTable *t2 = table(again);
    ASSERT_TRUE(t2);
    ASSERT_EQ(t2->rootGroupRow->children[0]->rows.size(), 2);
    KTRow *r2 = t2->rootGroupRow->children[0]->rows[1];
    EXPECT_EQ(r2->order, 2);
    EXPECT_DOUBLE_EQ(r2->GetValue(t2->GetColumn(1))->Number(), 12.5);
    EXPECT_EQ(r2->GetValue(t2->GetColumn(2))->Date(), QDate(2024, 1, 1));
    EXPECT_EQ(r2->GetValue(t2->GetColumn(0))->value, QStringLiteral("Связь"));
}

TEST_F(KTTables, UpdateStoresDepthAndGroupingInsertDoesNot)
{
    struct Case
    {
        int levels;
        const char *afterInsert, *afterUpdate;
    };
    // The strings read depth:have_group:use_maket. With two levels the insert already writes depth
    // 2 but leaves have_group false, and the update then turns it true. With no levels the update
    // leaves it false.
    const Case cases[] = {{2, "2:f:t", "2:t:t"}, {0, "0:f:t", "0:f:t"}};
    for (const Case &c : cases) {
        KTMaket m(15601);
        m.Load();
        auto *t = new KTTable(m.GetTab(0), 0, 0, 9);
        t->ptext = QStringLiteral("Новая");
        // Numbering starts at 1 because a new table already has its level 0. That level has no
        // stored description, so the row count checked below equals the number of levels made
        // here.
        for (int l = 1; l <= c.levels; ++l)
            new KTTableGroupDesc(l, t);
        t->depth = c.levels;
        new KTColumnHeader(t, 0, 1);
        m.Save();
        ASSERT_GT(t->id, 0);
        // have_group and use_maket keep their defaults on insert.
        const QString sql = QStringLiteral("select depth||':'||case when have_group then 't' else 'f' end||':'||"
                                           "case when use_maket then 't' else 'f' end from xp_kt_table where id=%1").arg(t->id);
        EXPECT_EQ(scalar(sql), QString::fromLatin1(c.afterInsert)) << c.levels;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_kt_table_group_desc where id_kt_table=%1").arg(t->id)),
                  QString::number(c.levels));
        // Nothing in the table is altered between the two saves, so it is marked by hand to make
        // the second Save issue an update.
        t->MarkChanged();
        m.Save();
        EXPECT_EQ(scalar(sql), QString::fromLatin1(c.afterUpdate)) << c.levels;
    }
}

TEST_F(KTTables, DeletingAGroupLevelDeletesItsRowsAndTheLevelRow)
{
    KTProekt m(15601);
    m.mpid = 14531;
    m.Load();
    KTTable *t = table(m);
    ASSERT_TRUE(t);
    t->GetGroupLevel(1)->Delete();
    // Delete cascades at once in memory but only sets flags: the group row and its row stay in
    // their lists, still reachable, until Save removes their records.
    EXPECT_TRUE(t->rootGroupRow->children[0]->deleted);
    EXPECT_TRUE(t->rootGroupRow->children[0]->rows[0]->deleted);
    t->MarkChanged();
    m.Save();
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_desc where id=15656"), "0");
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_row where id=15662"), "0");
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow where id=15671"), "0");
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow_value where id_xp_tablerow=15671"), "0");
    // Deleting the sole grouping level brings depth back to 0 and clears have_group. PostgreSQL
    // spells a boolean joined to text as "false", unlike the t and f made by the CASE expressions
    // in the previous test.
    EXPECT_EQ(scalar("select depth||':'||have_group from xp_kt_table where id=15641"), "0:false");
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_row where id=15664"), "1"); // the template's own rows
}

TEST_F(KTTables, RecalculateFillsAComputedColumnFromItsStoredQuery)
{
    MemTable mt;
    mt.maket->mpid = 7;
    KTColumnHeader *key = mt.column(kvDatabase, QStringLiteral("k"));
    // For a computed column, query holds the arguments as name=value, while the SQL itself is in
    // query_text.
    KTColumnHeader *computed = mt.column(kvComputed, QString(), QStringLiteral("arg=3"));
    // The names come from four places: k from the row's own key value, arg from the column's
    // query, g from the group row's value_id and milprof from the maket's mpid. The result is cast
    // to text because it is stored as the value's string.
    computed->query_text = QStringLiteral("select ({&k}*10 + {&arg} + {&g} + {&milprof})::text");
    mt.level(kvDatabase, QStringLiteral("g"));
    KTTableGroupRow *g = mt.table->rootGroupRow->AddChild();
    g->value_id = 100;
    KTRow *r = g->AddRow();
    r->GetValue(key)->id_ref_table = 4;
    KTRow *other = g->AddRow();
    other->GetValue(key)->id_ref_table = 1;
    mt.table->rootGroupRow->Recalculate(computed);
    // First row: 4*10 + 3 + 100 + 7 = 150. Second row: 1*10 + 3 + 100 + 7 = 120. The call was made
    // on the root, so it also reaches rows of child group rows.
    EXPECT_EQ(r->GetValue(computed)->value, QStringLiteral("150"));
    EXPECT_EQ(other->GetValue(computed)->value, QStringLiteral("120"));

    // Only kind 7 is recalculated.
    KTColumnHeader *plain = mt.column(kvString, QString(), QString());
    // The same SQL is given to a string column, so the column's kind alone accounts for its value
    // staying empty.
    plain->query_text = computed->query_text;
    mt.table->rootGroupRow->Recalculate(plain);
    EXPECT_EQ(r->GetValue(plain)->value, QString());
}

TEST_F(KTTables, TemporaryReportTableHoldsARowPerRowWithItsGroups)
{
    MemTable mt;
    mt.table->id = 15699;
    KTTableGroupDesc *discipline = mt.level(kvDatabase, QStringLiteral("disc"));
    discipline->id = 901;
    KTTableGroupDesc *day = mt.level(kvDate);
    day->id = 902;
    KTColumnHeader *text = mt.column(kvString);
    KTColumnHeader *hours = mt.column(kvNumber);
    KTColumnHeader *date = mt.column(kvDate);
    KTColumnHeader *rank = mt.column(kvDatabase);
    int id = 911;
    // The ids become part of the temporary table's field names, for example kt_field911, so they
    // must be set before PrepareTempTable. The table's own id likewise gives tmp_kt_tab15699.
    for (KTColumnHeader *c : {text, hours, date, rank})
        c->id = id++;
    KTTableGroupRow *g1 = mt.table->rootGroupRow->AddChild();
    g1->name = QStringLiteral("Тактика");
    g1->value_id = 5;
    KTTableGroupRow *later = g1->AddChild();
    later->name = QStringLiteral("01.09.2024");
    KTTableGroupRow *earlier = g1->AddChild();
    earlier->name = QStringLiteral("01.02.2025");
    std::swap(later->order, earlier->order); // the second child is shown first
    auto fill = [&](KTTableGroupRow *G, const char *Text, double Hours, int Order) {
        KTRow *r = G->AddRow();
        // This replaces the order given by AddRow, so that the order of adding rows differs from
        // the order in which they should appear.
        r->order = Order;
        r->GetValue(text)->value = QString::fromUtf8(Text);
        r->GetValue(hours)->SetNumber(Hours);
        r->GetValue(date)->SetDate(QDate(2024, 1, 1));
        r->GetValue(rank)->value = QStringLiteral("Ротный");
        r->GetValue(rank)->id_ref_table = 7;
        return r;
    };
    // The apostrophe checks quoting in the generated insert, and 1234.5678 checks rounding to two
    // decimals, 1234.57.
    fill(later, "O'Neil", 1234.5678, 2);
    fill(later, "Б", 2, 1);
    fill(earlier, "В", 0.5, 1);
    fill(earlier, "удалена", 1, 2)->Delete();
    mt.table->PrepareTempTable();

    // The statement is only built here, not run. The row "x" is added after the table was filled,
    // so the query below must still find three rows.
    EXPECT_EQ(fill(later, "x", 1, 3)->TempInsertStatement().left(38), QStringLiteral("insert into tmp_kt_tab15699(kt_grp_fld"));
    QString rows;
    // concat_ws skips NULL fields, so a missing value would shorten its line and fail the
    // comparison rather than show as an empty place.
    dm().GetStringFromSQL(rows, QStringLiteral(
        "select string_agg(concat_ws('|', kt_grp_fld901, kt_grp_fld_id901, kt_grp_fld_order901, kt_grp_fld902, "
        "kt_grp_fld_order902, kt_field911, kt_field912, kt_field913, kt_field914, kt_field_id914, kt_tab_order15699), ';' "
        "order by kt_grp_fld_order901, kt_grp_fld_order902, kt_tab_order15699) from tmp_kt_tab15699"));
    // Group names under the date level turn into real dates: "01.02.2025" becomes 2025-02-01. It
    // comes first because its swapped order is 1, and inside the other group "Б" with order 1
    // precedes "O'Neil" with order 2. The deleted row is absent.
    EXPECT_EQ(rows.split(QLatin1Char(';')),
              (QStringList{QStringLiteral("Тактика|5|1|2025-02-01|1|В|0.50|2024-01-01|Ротный|7|1"),
                           QStringLiteral("Тактика|5|1|2024-09-01|2|Б|2.00|2024-01-01|Ротный|7|1"),
                           QStringLiteral("Тактика|5|1|2024-09-01|2|O'Neil|1234.57|2024-01-01|Ротный|7|2")}));
    // Made anew at every print.
    mt.table->PrepareTempTable();
    QString count;
    dm().GetStringFromSQL(count, QStringLiteral("select count(*) from tmp_kt_tab15699"));
    // Three earlier rows plus "x" make 4. Appending to the old contents instead of rebuilding them
    // would give 3 + 4 = 7.
    EXPECT_EQ(count, QStringLiteral("4"));
}

TEST(KTTableLinks, ResetDependentValuesRunsDownTheChainKeepingCase)
{
    MemTable mt;
    KTColumnHeader *a = mt.column(kvDatabase, QStringLiteral("a"));
    KTColumnHeader *b = mt.column(kvDatabase, QStringLiteral("b"), QStringLiteral("where a={&a}"));
    KTColumnHeader *c = mt.column(kvDatabase, QString(), QStringLiteral("where b={&b}"));
    KTColumnHeader *upper = mt.column(kvDatabase, QString(), QStringLiteral("where a={&A}"));
    KTColumnHeader *text = mt.column(kvString, QString(), QStringLiteral("where a={&a}"));
    KTRow *r = mt.table->rootGroupRow->AddRow();
    // All three parts of a value are filled in, since a reset has to clear the text, the key and
    // the list together. A key left behind would still feed the links of other columns.
    for (KTColumnHeader *col : {a, b, c, upper, text}) {
        KTRowValue *v = r->GetValue(col);
        v->value = QStringLiteral("x");
        v->id_ref_table = 5;
        v->id_ref_list = QStringLiteral("1,2");
    }
    r->ResetDependentValues(QStringLiteral("a"));
    struct Expect
    {
        KTColumnHeader *col;
        bool emptied;
    };
    // Changing a empties b, whose query names {&a}, and that in turn empties c through {&b}.
    // Column a keeps its own value, {&A} does not match because case counts here, and a string
    // column is left alone even though its query names the link.
    for (const Expect &e : {Expect{a, false}, Expect{b, true}, Expect{c, true}, Expect{upper, false}, Expect{text, false}}) {
        const KTRowValue *v = r->GetValue(e.col);
        EXPECT_EQ(v->value.isEmpty(), e.emptied) << e.col->order;
        EXPECT_EQ(v->id_ref_table == 0, e.emptied) << e.col->order;
        EXPECT_EQ(v->id_ref_list.isEmpty(), e.emptied) << e.col->order;
    }
}

TEST(KTTableLinks, SubstitutionOfRowAndGroupLinks)
{
    MemTable mt;
    KTColumnHeader *disc = mt.column(kvDatabase, QStringLiteral("disc"));
    KTColumnHeader *name = mt.column(kvString, QStringLiteral("name"));
    KTTableGroupDesc *level = mt.level(kvFixedList, QStringLiteral("term"));
    mt.level(kvString, QStringLiteral("ignored"));
    KTTableGroupRow *g1 = mt.table->rootGroupRow->AddChild();
    g1->value_id = 3;
    KTTableGroupRow *g2 = g1->AddChild();
    g2->value_id = 8;
    KTRow *r = g2->AddRow();
    r->GetValue(disc)->id_ref_table = 42;
    r->GetValue(name)->value = QStringLiteral("O'Neil");
    // A database column supplies its key as a bare number, while a string column supplies its text
    // as an escaped E'...' literal. Every occurrence is replaced, as the repeated {&disc} shows.
    EXPECT_EQ(r->SubstituteRowLinks(QStringLiteral("d={&disc} and n={&name} and {&disc}")),
              QStringLiteral("d=42 and n=E'O\\'Neil' and 42"));
    // Collecting starts at the given group row and climbs through its parents, so g1's 3 is found
    // from g2. The 8 of g2 is left out because its level is of string kind. This must run before
    // SubstituteGroupLinks, which reads linkValues.
    mt.table->CollectGroupLinks(g2);
    ASSERT_EQ(mt.table->linkValues.size(), 1);
    EXPECT_EQ(mt.table->linkValues[0].first, level->link_name);
    // A name with no collected value, or with different case, stays in the text unchanged instead
    // of becoming empty.
    EXPECT_EQ(mt.table->SubstituteGroupLinks(QStringLiteral("t={&term}, T={&TERM}, i={&ignored}")),
              QStringLiteral("t=3, T={&TERM}, i={&ignored}"));
}

TEST(KTTableLinks, ChoosingAnUpperKind6LevelDeletesTheDependentLevelsRows)
{
    MemTable mt;
    mt.level(kvDatabase, QStringLiteral("disc"));
    // The placeholder is upper case while the link is "disc", and they are meant to match:
    // UsesLink and LinkChanged ignore case for levels, unlike ResetDependentValues and the
    // substitutions above.
    mt.level(kvDatabase, QString(), QStringLiteral("select id, name from themes where disc={&DISC}"));
    KTTableGroupRow *upper = mt.table->rootGroupRow->AddChild();
    KTTableGroupRow *lower = upper->AddChild();
    KTRow *row = lower->AddRow();
    KTTableGroupRow *second = upper->AddChild();
    EXPECT_TRUE(mt.table->UsesLink(QStringLiteral("disc")));
    // The level that owns the link keeps its group row. All group rows of the dependent level go,
    // together with the rows beneath them, since they were chosen for the former value.
    mt.table->LinkChanged(QStringLiteral("disc"));
    EXPECT_FALSE(upper->deleted);
    EXPECT_TRUE(lower->deleted);
    EXPECT_TRUE(second->deleted);
    EXPECT_TRUE(row->deleted);
}

TEST(KTTableWidths, ComputeWidthByKind)
{
    struct Case
    {
        const char *what;
        int kind, depth;
        QString name, query;
        QStringList values;
        int expected;
    };
    const QString longValue(300, QLatin1Char('x'));
    // Widths are 6 per UTF-8 byte plus a margin of 25, with limits by kind. Text adds 12 per depth
    // level and counts from 3 to 250 bytes; strings stop at 100 and ignore depth. "Вид" is 6
    // bytes, hence 6*6 + 25 = 61. Numbers have no margin but a minimum of 45, so "Часы" gives 8*6
    // = 48. A fixed list takes its longest line, at most 30 bytes: "один" gives 8*6 + 25 = 73.
    const Case cases[] = {
        {"text, depth 2, 300 bytes", kvText, 2, QStringLiteral("Тема"), {}, {longValue}, 2 * 12 + 250 * 6 + 25},
        {"text, short name", kvText, 1, QStringLiteral("a"), {}, {}, 12 + 3 * 6 + 25},
        {"string, 300 bytes", kvString, 2, QStringLiteral("a"), {}, {longValue}, 100 * 6 + 25},
        {"string, Cyrillic name in bytes", kvEditableList, 0, QStringLiteral("Вид"), {}, {}, 6 * 6 + 25},
        {"number, short", kvNumber, 0, QStringLiteral("N"), {}, {}, 45},
        {"number, long", kvNumber, 0, QStringLiteral("Часы"), {}, {}, 8 * 6},
        {"date, short", kvDate, 0, QStringLiteral("D"), {}, {}, 62},
        {"fixed list, lines", kvFixedList, 3, QStringLiteral("a"), QStringLiteral("один\r\nx"), {}, 8 * 6 + 25},
        {"fixed list, long line", kvFixedList, 0, QStringLiteral("a"), QString(40, QLatin1Char('y')), {}, 30 * 6 + 25},
    };
    for (const Case &c : cases) {
        MemTable mt;
        // Depth is set without making any levels, which is enough because the width depends on the
        // number and not on the level objects.
        mt.table->depth = c.depth;
        KTColumnHeader *col = mt.column(c.kind, QString(), c.query, c.name);
        for (const QString &v : c.values)
            mt.table->rootGroupRow->AddRow()->GetValue(col)->value = v;
        EXPECT_EQ(col->ComputeWidth(), c.expected) << c.what;
    }
}

TEST(KTTableGrid, GridColumnsTakeTheSmallestFreeNameAndTheKindsValueType)
{
    MemTable mt;
    // Locals are destroyed in reverse order, so the grid goes before mt. FreeFrame at the end of
    // the test drops the table's pointers into it while both still exist.
    TcxTreeList grid;
    TcxTreeListColumn *rowKey = grid.CreateColumn();
    rowKey->setName(QStringLiteral("col1"));
    // Taking col1 and col3 leaves a gap: the value columns must get col2, then col4 and col5.
    grid.CreateColumn()->setName(QStringLiteral("col3"));
    mt.table->grid = &grid;
    mt.table->rowKeyColumn = rowKey;
    KTColumnHeader *disc = mt.column(kvDatabase, QString(), QString(), QStringLiteral("Дисциплина"));
    // A multivalue column needs a hidden string column for its list of keys, besides the hidden
    // integer column for the single key. The number column below gets neither.
    disc->multivalue = true;
    KTColumnHeader *hours = mt.column(kvNumber, QString(), QString(), QStringLiteral("Часы"));
    hours->width = 70;
    KTColumnHeader *date = mt.column(kvDate, QString(), QString(), QStringLiteral("Дата"));
    KTColumnHeader *gone = mt.column(kvString, QString(), QString(), QStringLiteral("Удалена"));
    gone->Delete();
    for (KTColumnHeader *c : {disc, hours, date, gone})
        c->CreateGridColumns();

    EXPECT_EQ(gone->valueColumn, nullptr);
    ASSERT_TRUE(disc->keyColumn && disc->listColumn && disc->valueColumn && hours->valueColumn && date->valueColumn);
    EXPECT_EQ(hours->keyColumn, nullptr);
    EXPECT_FALSE(disc->keyColumn->Visible());
    EXPECT_EQ(disc->keyColumn->DataBinding()->ValueType(), QStringLiteral("integer"));
    EXPECT_FALSE(disc->listColumn->Visible());
    EXPECT_EQ(disc->listColumn->DataBinding()->ValueType(), QStringLiteral("string"));
    struct Expect
    {
        KTColumnHeader *col;
        const char *name, *type;
        int width;
    };
    // The widths come from two sources: hours keeps its preset 70, while disc and date have none
    // and get a computed one. "Дисциплина" is 20 bytes, so 20*6 + 25 = 145. The width used is also
    // written back to the header.
    for (const Expect &e : {Expect{disc, "col2", "String", 20 * 6 + 25}, Expect{hours, "col4", "Float", 70},
                            Expect{date, "col5", "DateTime", 62}}) {
        EXPECT_EQ(e.col->valueColumn->Name(), QString::fromLatin1(e.name));
        EXPECT_EQ(e.col->valueColumn->DataBinding()->ValueType(), QString::fromLatin1(e.type)) << e.name;
        EXPECT_EQ(e.col->valueColumn->Width(), e.width) << e.name;
        EXPECT_EQ(e.col->width, e.width) << e.name;
        EXPECT_EQ(e.col->valueColumn->Caption()->Text(), e.col->name);
        // The tag carries the header's address, which lets code holding just a grid column get
        // back to its KTColumnHeader. It is valid only while that header lives.
        EXPECT_EQ(e.col->valueColumn->Tag(), qint64(reinterpret_cast<quintptr>(e.col)));
    }
    // Group rows have no values of their own per column, so their name and value_id are shown in
    // these first columns, as checked on node gn below.
    EXPECT_EQ(mt.table->firstKeyColumn, disc->keyColumn);
    EXPECT_EQ(mt.table->firstValueColumn, disc->valueColumn);

    mt.level(kvDatabase);
    KTTableGroupRow *g = mt.table->rootGroupRow->AddChild();
    g->id = 31;
    g->name = QStringLiteral("1 семестр");
    g->value_id = 5;
    KTRow *r = g->AddRow();
    r->id = 41;
    KTRowValue *dv = r->GetValue(disc);
    dv->value = QStringLiteral("Тактика");
    dv->id_ref_table = 501;
    dv->id_ref_list = QStringLiteral("501,502");
    r->GetValue(hours)->SetNumber(12.5);
    r->GetValue(date)->SetDate(QDate(2024, 1, 1));
    mt.table->rootGroupRow->ShowInGrid(grid.Root());
    ASSERT_EQ(grid.Root()->GetCount(), 1);
    TcxTreeListNode *gn = grid.Root()->getItem(0);
    // The node holds the address of the TKTObservervable base, which in C++ may differ from that
    // of the derived object. Code reading it back should go through that base type before casting
    // down.
    EXPECT_EQ(gn->Data(), static_cast<TKTObservervable *>(g));
    EXPECT_EQ(gn->getValue(rowKey->ItemIndex()).toInt(), 31);
    EXPECT_EQ(gn->getValue(disc->valueColumn->ItemIndex()).toString(), QStringLiteral("1 семестр"));
    EXPECT_EQ(gn->getValue(disc->keyColumn->ItemIndex()).toInt(), 5);
    ASSERT_EQ(gn->GetCount(), 1);
    TcxTreeListNode *rn = gn->getItem(0);
    EXPECT_EQ(rn->Data(), static_cast<TKTObservervable *>(r));
    EXPECT_EQ(rn->getValue(rowKey->ItemIndex()).toInt(), 41);
    EXPECT_EQ(rn->getValue(disc->valueColumn->ItemIndex()).toString(), QStringLiteral("Тактика"));
    EXPECT_EQ(rn->getValue(disc->keyColumn->ItemIndex()).toInt(), 501);
    EXPECT_EQ(rn->getValue(disc->listColumn->ItemIndex()).toString(), QStringLiteral("501,502"));
    // Numbers and dates go into the grid as typed values, decoded from their integer form, and not
    // as 125000 or 45292.
    EXPECT_DOUBLE_EQ(rn->getValue(hours->valueColumn->ItemIndex()).toDouble(), 12.5);
    EXPECT_EQ(rn->getValue(date->valueColumn->ItemIndex()).toDateTime().date(), QDate(2024, 1, 1));

    // Deleting the row takes its node away.
    r->Delete();
    EXPECT_EQ(r->node, nullptr);
    EXPECT_EQ(gn->GetCount(), 0);
    mt.table->FreeFrame();
    EXPECT_EQ(mt.table->grid, nullptr);
    // FreeFrame clears the pointers in column headers and group rows too, so none of them refers
    // to a grid object afterwards.
    EXPECT_EQ(disc->valueColumn, nullptr);
    EXPECT_EQ(g->node, nullptr);
}

} // namespace
} // namespace kttablestest
