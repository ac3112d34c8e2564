/*
 * Runs splitSqlScript over a table of scripts, each with its delimiter and the pieces expected, to
 * pin down where a delimiter cuts and where it is plain text.
 */
#include "SqlScript.h"

#include <gtest/gtest.h>

namespace xp::ds {
namespace {

TEST(SqlScript, SplitsOnlyOutsideQuotesDollarBodiesAndComments)
{
    struct Case
    {
        QString sql, delimiter;
        QStringList expected;
    };
    // Pieces come back trimmed and empty ones are dropped: "a^b^^ c ^" gives a, b, c. Block
    // comments nest, an unclosed quote runs to the end, and an empty delimiter never cuts.
    const Case cases[] = {
        {"a^b^^ c ^", "^", {"a", "b", "c"}},
        {"select 'x^y'^select 2", "^", {"select 'x^y'", "select 2"}},
        {"select 'it''s^'^2", "^", {"select 'it''s^'", "2"}},
        {"select E'\\'^'^2", "^", {"select E'\\'^'", "2"}},
        {"select '\\'^2'", "^", {"select '\\'", "2'"}}, // no E: the backslash is plain
        {"select \"a^b\" from t^2", "^", {"select \"a^b\" from t", "2"}},
        {"do $$ begin x^y; end $$^2", "^", {"do $$ begin x^y; end $$", "2"}},
        {"do $f$ a $$^$$ b $f$^2", "^", {"do $f$ a $$^$$ b $f$", "2"}},
        {"select $1^2", "^", {"select $1", "2"}},
        {"a -- c^d\n^b", "^", {"a -- c^d", "b"}},
        {"a /* x /* ^ */ ^ */^b", "^", {"a /* x /* ^ */ ^ */", "b"}},
        {"create table go_on (x int)\nGO\nselect 1 GO", "GO", {"create table go_on (x int)", "select 1"}},
        {"a;;b", ";;", {"a", "b"}},
        {"  whole; text  ", "", {"whole; text"}},
        {"unterminated 'quote ^ x", "^", {"unterminated 'quote ^ x"}},
        {"", "^", {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(splitSqlScript(k.sql, k.delimiter), k.expected) << k.sql.toStdString();
}

} // namespace
} // namespace xp::ds
