// The thematic-plan tree model: building, showing and the pairing rules.
#include "QStringPrintTo.h"
#include "VirtualStringTree.h"
#include "tematreeunit.h"

#include <gtest/gtest.h>

namespace {

// Reads the record behind a tree node; Kind in it tells the level, and Source and Target link it
// to model items.
TTPNodeData *rec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TTPNodeData>(node);
}

// One lesson type of one term of one theme, flattened. Rows repeat the theme and term columns, and
// build groups neighbouring rows into a tree.
struct Row
{
    int oid;
    const char *tema;
    int tlid;
    const char *term;
    // Position of the term, which the pairing compares when ids do not settle it.
    int order;
    int type;
    const char *alias;
    int hours;
};

// The loaders' building order: a new theme when the theme id changes, a new
// term when the term id changes.
void build(TRPD &plan, const std::vector<Row> &rows)
{
    TTemaData *tema = nullptr;
    TSemesterInfo *term = nullptr;
    for (const Row &r : rows) {
        // Compared with the last theme only, with no search among earlier ones. The rows must
        // therefore arrive grouped, or an id that returns opens a second item.
        if (!tema || tema->Id != r.oid) {
            tema = plan.AddTema(r.oid, QString::fromUtf8(r.tema));
            // Without this reset a new theme starting with the same term id would add its lessons
            // to the previous theme. In the first test below, the 6 hours of theme 11 would land
            // in term 1 of theme 10.
            term = nullptr;
        }
        if (!term || term->Id != r.tlid)
            term = tema->AddSemester(r.tlid, QString::fromUtf8(r.term), r.order);
        // Every row adds a lesson type; equal types are not merged here.
        term->AddLessonType(r.type, QString::fromUtf8(r.alias), r.hours);
    }
}

TEST(TemaTree, ATermIdThatComesBackAfterAnotherGivesASecondTermItem)
{
    TRPD plan(1, QStringLiteral("План"));
    build(plan, {{10, "Тема 1", 1, "1 сем", 1, 1, "Л", 2},
                 {10, "Тема 1", 2, "2 сем", 2, 1, "Л", 2},
                 {10, "Тема 1", 1, "1 сем", 1, 2, "С", 4},
                 {11, "Тема 2", 1, "1 сем", 1, 1, "Л", 6}});
    ASSERT_EQ(plan.Count(), 2);
    // Two term ids but three items, because id 1 comes back after id 2.
    ASSERT_EQ(plan.Tema(0)->Count(), 3);
    EXPECT_EQ(plan.Tema(0)->Semester(0)->Id, 1);
    EXPECT_EQ(plan.Tema(0)->Semester(2)->Id, 1);
    EXPECT_EQ(plan.Tema(0)->Semester(2)->LessonType(0)->Hours, 4);

    TVirtualStringTree tree;
    plan.Tree = &tree;
    plan.ShowInTree(&tree);
    PVirtualNode root = tree.GetFirst();
    // Kinds are not numbered by depth: the root is 0, a theme 2, a term 1 and a lesson type 3.
    EXPECT_EQ(rec(root)->Kind, 0);
    // Theme 10 sums to 2 + 2 + 4 = 8 and theme 11 adds 6.
    EXPECT_EQ(rec(root)->Hours, 14);
    EXPECT_EQ(rec(root->child(0))->Kind, 2);
    EXPECT_EQ(rec(root->child(0))->Hours, 8);
    EXPECT_EQ(rec(root->child(0)->child(1))->Kind, 1);
    EXPECT_EQ(rec(root->child(0)->child(1)->child(0))->Kind, 3);
    EXPECT_EQ(rec(root->child(0)->child(1)->child(0))->Source, plan.Tema(0)->Semester(1)->LessonType(0));
    EXPECT_EQ(plan.Tema(0)->Hours, 8);
    // Showing alone leaves the root collapsed; a match expands it, as a later test checks.
    EXPECT_FALSE(tree.Expanded(root));
    // Freeing the model unlinks the nodes.
    plan.Clear();
    // The node itself outlives the model item, so its link has to be null and not left pointing at
    // freed memory.
    EXPECT_EQ(rec(root->child(0))->Source, nullptr);
}

TEST(TemaTree, CoveredByAsksEveryTypeWithEnoughHoursInTheLastOfItsId)
{
    TRPD a(1, {}), b(2, {});
    TSemesterInfo *s = a.AddTema(1, {})->AddSemester(1, {}, 1);
    s->AddLessonType(1, {}, 4);
    s->AddLessonType(2, {}, 2);
    TSemesterInfo *t = b.AddTema(1, {})->AddSemester(1, {}, 1);
    t->AddLessonType(2, {}, 2);
    t->AddLessonType(1, {}, 6);
    // The order of types does not matter: type 1 has 6 against 4, type 2 has 2 against 2.
    EXPECT_TRUE(s->CoveredBy(t));
    t->AddLessonType(1, {}, 3); // the last of id 1 now has too few
    // The earlier entry with 6 hours no longer helps, since 3 is below 4.
    EXPECT_FALSE(s->CoveredBy(t));
    TSemesterInfo *empty = b.Tema(0)->AddSemester(2, {}, 2);
    EXPECT_FALSE(s->CoveredBy(empty));
    // A term without lesson types asks for nothing, so any term covers it; the other way round
    // fails.
    EXPECT_TRUE(empty->CoveredBy(s));
}

TEST(TemaTree, LatinCaseFoldsCyrillicDoesNot)
{
    EXPECT_TRUE(SameThemeName(QStringLiteral("Тема ABC"), QStringLiteral("Тема abc")));
    EXPECT_FALSE(SameThemeName(QStringLiteral("Тема"), QStringLiteral("тема")));
    // Names are compared with their blanks, so trimming has to happen before this call.
    EXPECT_FALSE(SameThemeName(QStringLiteral("Тема 1"), QStringLiteral("Тема 1 ")));
}

// A source theme with the given terms against a target theme; returns which
// target term each source term got (0 when none).
struct PassCase
{
    const char *name;
    std::vector<Row> source; // all of theme 10
    std::vector<Row> target;
    // One entry per source term in tree order, 0 for a term left without a target.
    std::vector<int> expected; // target term id per source term
};

// Runs the same test body over each pairing case listed below.
class Passes : public ::testing::TestWithParam<PassCase>
{
};

TEST_P(Passes, PairTheTermsAsTheFourPassesSay)
{
    const PassCase &c = GetParam();
    TRPD source(1, QStringLiteral("s")), target(2, QStringLiteral("t"));
    build(source, c.source);
    build(target, c.target);
    TVirtualStringTree tree;
    source.Tree = &tree;
    source.ShowInTree(&tree);
    PVirtualNode theme = tree.GetFirst()->child(0);
    // Pairs the terms of one theme directly, with no matching of themes before it.
    source.Tema(0)->MatchSemesters(&tree, target.Tema(0));
    std::vector<int> got;
    // TargetId is read only where a target is set; otherwise 0 is recorded.
    for (PVirtualNode term : tree.Children(theme))
        got.push_back(rec(term)->Target ? rec(term)->TargetId : 0);
    EXPECT_EQ(got, c.expected) << c.name;
    // The theme counts as used once it is taken, even in the case where none of its terms found a
    // partner.
    EXPECT_TRUE(target.Tema(0)->Used);
}

// Each case isolates one pass. In the first, order alone would give 6, 5, but ids win with 5, 6.
// In the second no id agrees, so orders 1 and 2 pick 7 and 8. In the third neither agrees, and
// each target covers exactly one source term. In the last, term 5 pairs by id; terms 6 and 9 are
// then the only ones left and pair although 9 does not cover 6.
INSTANTIATE_TEST_SUITE_P(
    TemaTree, Passes,
    ::testing::Values(
        PassCase{"by id before order",
                 {{10, "т", 5, "a", 1, 1, "Л", 2}, {10, "т", 6, "b", 2, 1, "Л", 2}},
                 {{10, "т", 6, "x", 1, 1, "Л", 9}, {10, "т", 5, "y", 2, 1, "Л", 9}},
                 {5, 6}},
        PassCase{"by order",
                 {{10, "т", 5, "a", 1, 1, "Л", 2}, {10, "т", 6, "b", 2, 1, "Л", 2}},
                 {{10, "т", 8, "x", 2, 1, "Л", 9}, {10, "т", 7, "y", 1, 1, "Л", 9}},
                 {7, 8}},
        PassCase{"by unique cover",
                 {{10, "т", 5, "a", 1, 1, "Л", 2}, {10, "т", 6, "b", 2, 2, "С", 4}},
                 {{10, "т", 8, "x", 3, 2, "С", 4}, {10, "т", 7, "y", 4, 1, "Л", 2}},
                 {7, 8}},
        // Both source terms are covered by the one target term: the cover
        // pass pairs neither, and two stay unpaired for the last pass.
        PassCase{"two covered by one stay unpaired",
                 {{10, "т", 5, "a", 1, 1, "Л", 2}, {10, "т", 6, "b", 2, 1, "Л", 2}},
                 {{10, "т", 8, "x", 3, 1, "Л", 4}},
                 {0, 0}},
        // One source term left and one target term left: the last pass pairs.
        PassCase{"last pair",
                 {{10, "т", 5, "a", 1, 1, "Л", 2}, {10, "т", 6, "b", 2, 1, "Л", 8}},
                 {{10, "т", 5, "x", 3, 1, "Л", 4}, {10, "т", 9, "y", 4, 3, "П", 1}},
                 {5, 9}}));

TEST(TemaTree, ATypeWithMoreHoursThanTheTargetsIsPairedShowsTheTargetHoursAndGetsNoBox)
{
    TRPD source(1, QStringLiteral("s")), target(2, QStringLiteral("t"));
    // Both rows share theme and term, so they make one term with two types. Only the lecture, 6
    // against 4, exceeds its target.
    build(source, {{10, "Тема", 5, "1 сем", 1, 1, "Л", 6}, {10, "Тема", 5, "1 сем", 1, 2, "С", 2}});
    build(target, {{10, "Тема", 5, "1 сем", 1, 1, "Л", 4}, {10, "Тема", 5, "1 сем", 1, 2, "С", 2}});
    TVirtualStringTree tree;
    source.Tree = &tree;
    source.ShowInTree(&tree);
    // The last argument selects matching by id; false matches by name.
    EXPECT_TRUE(source.MatchThemes(&tree, &target, true));
    PVirtualNode root = tree.GetFirst(), theme = root->child(0), term = theme->child(0);
    PVirtualNode lecture = term->child(0), seminar = term->child(1);
    EXPECT_EQ(rec(lecture)->TargetName, QStringLiteral("Л"));
    // The target's hours are shown even though this type will not be copied.
    EXPECT_EQ(rec(lecture)->TargetHours, 4);
    EXPECT_EQ(tree.CheckType(lecture), TCheckType::ctNone);
    EXPECT_EQ(rec(seminar)->TargetHours, 2);
    EXPECT_TRUE(tree.Checked(seminar));
    EXPECT_TRUE(tree.Checked(term));
    EXPECT_TRUE(tree.Checked(theme));
    // Only checked types count: 2 from the seminar, not 4 + 2.
    EXPECT_EQ(rec(term)->TargetHours, 2);
    EXPECT_EQ(rec(root)->TargetHours, 2);
    EXPECT_EQ(rec(root)->Hours, 8);
    EXPECT_TRUE(tree.Expanded(root));
    EXPECT_TRUE(tree.Expanded(term));
}

TEST(TemaTree, ThemesMatchByNameOnceOrByIdAgainAndAgain)
{
    TRPD source(1, QStringLiteral("s")), target(2, QStringLiteral("t"));
    build(source, {{10, "Тема A", 5, "1", 1, 1, "Л", 2},
                   {11, "Тема a", 5, "1", 1, 1, "Л", 2},
                   {12, "тема a", 5, "1", 1, 1, "Л", 2}});
    build(target, {{20, "Тема a", 5, "1", 1, 1, "Л", 6}, {21, "ТЕМА A", 5, "1", 1, 1, "Л", 6}});
    TVirtualStringTree tree;
    source.Tree = &tree;
    source.ShowInTree(&tree);
    // Themes are served in order. Theme 10 takes target 20 by Latin folding, so theme 11 comes too
    // late although its name equals that target exactly. Target 21 differs in Cyrillic case and
    // suits neither.
    source.MatchThemes(&tree, &target, false);
    PVirtualNode root = tree.GetFirst();
    EXPECT_EQ(rec(root->child(0))->TargetId, 20);
    // The only other Latin-folded equal is already used.
    EXPECT_EQ(rec(root->child(1))->Target, nullptr);
    EXPECT_EQ(rec(root->child(2))->Target, nullptr) << "Cyrillic case does not fold";

    // By id a used target theme is taken again.
    TRPD again(3, QStringLiteral("t2"));
    build(again, {{10, "x", 5, "1", 1, 1, "Л", 6}});
    // Set by hand, as if another theme had taken it already. The names "Тема" and "x" differ as
    // well, so only the id can make this match.
    again.Tema(0)->Used = true;
    TVirtualStringTree tree2;
    TRPD src2(1, QStringLiteral("s"));
    build(src2, {{10, "Тема", 5, "1", 1, 1, "Л", 2}, {10, "Тема", 6, "2", 2, 1, "Л", 2}});
    src2.Tree = &tree2;
    src2.ShowInTree(&tree2);
    src2.MatchThemes(&tree2, &again, true);
    EXPECT_EQ(rec(tree2.GetFirst()->child(0))->TargetId, 10);
}

TEST(TemaTree, ListsAndResetOfTheUsedFlags)
{
    TRPD target(2, QStringLiteral("t"));
    build(target, {{20, "Бета", 5, "1", 1, 1, "Л", 6},
                   {21, "альфа", 5, "1", 1, 1, "Л", 6},
                   {21, "альфа", 6, "2", 2, 1, "Л", 6},
                   {22, "Гамма", 5, "1", 1, 1, "Л", 6}});
    target.Tema(2)->Used = true;
    target.Tema(1)->Semester(0)->Used = true;
    // The entry already in the list shows that a plan appends to it: one kept plus two unused
    // themes makes three.
    TTPItemList list{{QStringLiteral("keep"), nullptr}};
    target.FillList(list);
    ASSERT_EQ(list.size(), 3);
    // By raw character codes the capital "Б" would precede the small "а"; the list puts "альфа"
    // first regardless of case.
    EXPECT_EQ(list[1].first, QStringLiteral("альфа"));
    EXPECT_EQ(list[2].second, target.Tema(0));
    EXPECT_EQ(target.UnusedCount(), 2);
    TTPItemList terms;
    target.Tema(1)->FillList(terms);
    // Of the two terms the first is marked used, so only the second is offered.
    ASSERT_EQ(terms.size(), 1);
    EXPECT_EQ(terms[0].second, target.Tema(1)->Semester(1));
    target.Tema(1)->Used = true;
    // Clears the flags of the themes and of their terms, which the two counts below confirm.
    target.ResetUsed();
    EXPECT_EQ(target.UnusedCount(), 3);
    EXPECT_EQ(target.Tema(1)->UnusedCount(), 2);
    TTPItemList none{{QStringLiteral("x"), nullptr}};
    // A term has nothing to offer for picking and empties the list, where a plan keeps what was
    // there.
    target.Tema(0)->Semester(0)->FillList(none);
    EXPECT_TRUE(none.isEmpty());
    target.Clear();
    EXPECT_EQ(target.Count(), 0);
}

} // namespace
