/*
 * Checks a style repository that finds styles by name and merges several into one. Merged styles
 * join the same collection and are reused for the same sources in the same order. The fixture's
 * two styles differ in color, text color and font, but b marks just its text color as assigned, so
 * a merge shows which source a value came from.
 */
#include "cxStyle.h"

#include <gtest/gtest.h>

namespace {

class StyleRepository : public ::testing::Test
{
protected:
    TcxStyleRepository repository;
    TcxStyle *a = nullptr;
    TcxStyle *b = nullptr;

    void SetUp() override
    {
        a = repository.Styles().Add();
        a->setName(QStringLiteral("Content"));
        a->setColor(0x00FFEEDD);
        a->setTextColor(0x00112233);
        a->setFont(QFont(QStringLiteral("DejaVu Serif"), 11));
        a->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor});
        b = repository.Styles().Add();
        b->setName(QStringLiteral("Header"));
        b->setColor(0x000000FF);
        b->setTextColor(0x00FF0000);
        b->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 20));
        // Color and font are filled in but not marked, so as a later source b passes on its text
        // color and nothing else.
        b->setAssignedValues({TcxStyleValue::svTextColor});
    }
};

TEST_F(StyleRepository, FindsByNameIgnoringAsciiCase)
{
    EXPECT_EQ(repository.Styles().FindByName(QStringLiteral("CONTENT")), a);
    EXPECT_EQ(repository.Styles().FindByName(QStringLiteral("header")), b);
    EXPECT_EQ(repository.Styles().FindByName(QStringLiteral("Footer")), nullptr);

    TcxStyle *cyrillic = repository.Styles().Add();
    cyrillic->setName(QStringLiteral("Шапка"));
    EXPECT_EQ(repository.Styles().FindByName(QStringLiteral("Шапка")), cyrillic);
    EXPECT_EQ(repository.Styles().FindByName(QStringLiteral("ШАПКА")), nullptr) << "only ASCII letters fold";
}

TEST_F(StyleRepository, MergedStyleTakesTheFirstThenWhatLaterOnesAssign)
{
    // The merge starts from a, whatever a has marked, and b then replaces the text color:
    // 0x00FFEEDD stays as color and 0x00FF0000 becomes the text color.
    TcxStyle *merged = repository.GetMergedStyle({a, b});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->Color(), a->Color());
    EXPECT_EQ(merged->Font(), a->Font());
    EXPECT_EQ(merged->TextColor(), b->TextColor());
    EXPECT_EQ(merged->Sources(), (QList<TcxStyle *>{a, b}));
}

TEST_F(StyleRepository, MergedStyleIsMadeOncePerList)
{
    const int before = repository.Styles().Count();
    TcxStyle *first = repository.GetMergedStyle({a, b});
    EXPECT_EQ(repository.Styles().Count(), before + 1);
    EXPECT_EQ(repository.GetMergedStyle({a, b}), first);
    EXPECT_EQ(repository.Styles().Count(), before + 1) << "no style added";

    // In reverse order a comes last and has all three values marked, so it overrides everything
    // taken from b.
    TcxStyle *other = repository.GetMergedStyle({b, a});
    EXPECT_NE(other, first) << "order matters";
    EXPECT_EQ(other->Color(), a->Color()) << "a assigns everything";

    TcxStyle *empty = repository.Styles().Add();
    // The empty style assigns nothing, so the result equals b, including the color and font that b
    // does not mark. The marks count from the second source on.
    TcxStyle *bOnly = repository.GetMergedStyle({b, empty});
    EXPECT_EQ(bOnly->Color(), b->Color()) << "the first source gives all its values";
    EXPECT_EQ(bOnly->Font(), b->Font());
    EXPECT_EQ(bOnly->TextColor(), b->TextColor());
    // No sources give no style, so a caller has to be ready for a null pointer.
    EXPECT_EQ(repository.GetMergedStyle({}), nullptr);
}

TEST_F(StyleRepository, RecombineFollowsChangedSources)
{
    TcxStyle *merged = repository.GetMergedStyle({a, b});
    b->setTextColor(0x00ABCDEF);
    a->setColor(0x00010101);
    // Recombine() reads the sources again by the same rule: the new color comes from a and the new
    // text color from b, while the merged style stays the same object.
    merged->Recombine();
    EXPECT_EQ(merged->TextColor(), 0x00ABCDEF);
    EXPECT_EQ(merged->Color(), 0x00010101);
}

TEST_F(StyleRepository, AssignCopiesValuesButNotSources)
{
    TcxStyle *merged = repository.GetMergedStyle({a, b});
    merged->setTag(42);
    TcxStyle copy;
    copy.Assign(*merged);
    EXPECT_EQ(copy.Color(), merged->Color());
    EXPECT_EQ(copy.TextColor(), merged->TextColor());
    EXPECT_EQ(copy.Font(), merged->Font());
    EXPECT_EQ(copy.Tag(), 42);
    // The copy takes the merged values and the tag but not the links to a and b, so it stands as a
    // style of its own.
    EXPECT_TRUE(copy.Sources().isEmpty());
    // Without a name the class name is displayed instead.
    EXPECT_EQ(copy.GetDisplayName(), QStringLiteral("TcxStyle"));
    copy.setName(QStringLiteral("Selection"));
    EXPECT_EQ(copy.GetDisplayName(), QStringLiteral("Selection"));
}

TEST_F(StyleRepository, NewStyleStartsEmptyAndLoadedFiresOnLoaded)
{
    TcxStyle fresh;
    EXPECT_EQ(fresh.Color(), 0);
    EXPECT_EQ(fresh.TextColor(), 0);
    EXPECT_TRUE(fresh.AssignedValues().isEmpty());
    QObject *sender = nullptr;
    repository.setOnLoaded([&](QObject *s) { sender = s; });
    // The callback gets the repository itself as sender, not one of its styles.
    repository.loaded();
    EXPECT_EQ(sender, &repository);
}

} // namespace
