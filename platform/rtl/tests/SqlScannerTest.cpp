#include "SqlScanner.h"

#include <gtest/gtest.h>

namespace {

using xp::TSqlPart;

// Each piece as a letter and its text: c code, l literal, e escape literal,
// i identifier, d dollar body, m comment; "!" marks a piece left open.
QString pieces(const QString &sql)
{
    QString out;
    for (const xp::TSqlSpan &span : xp::sqlSpans(sql)) {
        char kind = 'c';
        switch (span.part) {
        case TSqlPart::Code: kind = 'c'; break;
        case TSqlPart::Literal: kind = span.escapes ? 'e' : 'l'; break;
        case TSqlPart::Identifier: kind = 'i'; break;
        case TSqlPart::DollarQuoted: kind = 'd'; break;
        case TSqlPart::LineComment:
        case TSqlPart::BlockComment: kind = 'm'; break;
        }
        out += QLatin1Char(kind) + sql.mid(span.begin, span.end - span.begin) + (span.closed ? "|" : "!|");
    }
    return out;
}

TEST(SqlScanner, CutsTextIntoItsPieces)
{
    const std::pair<const char *, const char *> cases[] = {
        {"select 1", "cselect 1|"},
        {"a'b''c'd", "ca|l'b''c'|cd|"},
        {"E'x\\'y' e'z'", "cE|e'x\\'y'|c e|e'z'|"},
        {"name='x\\'", "cname=|l'x\\'|"},   // the E of a word does not make an escape literal
        {"'a\\'", "l'a\\'|"},               // a plain literal takes no escapes
        {"E'open\\'", "cE|e'open\\'!|"},
        {"\"it's\" x", "i\"it's\"|c x|"},
        {"$$ a';' $$;$t$ $$ $t$", "d$$ a';' $$|c;|d$t$ $$ $t$|"},
        {"$1 x$y$", "c$1 x$y$|"},           // a parameter, and a dollar inside a word
        {"$x$ open", "d$x$ open!|"},
        {"a -- it's\nb", "ca |m-- it's|c\nb|"},
        {"/* a /* ' */ b */c", "m/* a /* ' */ b */|cc|"},
        {"/* open", "m/* open!|"},
        {"", ""},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(pieces(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

TEST(SqlScanner, LiteralValues)
{
    const std::pair<const char *, const char *> cases[] = {
        {"'it''s'", "it's"},
        {"'a\\nb'", "a\\nb"},
        {"E'a\\nb\\tc\\\\d\\'e\\\"f'", "a\nb\tc\\d'e\"f"},
        {"E'\\x1A5\\x41\\xZ'", "\x1A" "5AxZ"},
        {"E'\\b\\r\\Z\\q'", "\b\r\x1Aq"},
        {"'Ёлка 🎄'", "Ёлка 🎄"},
        {"''", ""},
    };
    for (const auto &[sql, expected] : cases) {
        const QString text = QString::fromUtf8(sql);
        const int at = text.startsWith(u'E') ? 1 : 0;
        EXPECT_EQ(xp::sqlLiteralValue(text, xp::sqlSpanAt(text, at)), QString::fromUtf8(expected)) << sql;
    }
}

TEST(SqlScanner, SemicolonsInLiteralsAreSplicedOut)
{
    const std::pair<const char *, const char *> cases[] = {
        {"select 'a;b'", "select 'a'||CHR(59)||'b'"},
        {"select E'a;\\'b'", "select E'a'||CHR(59)||E'\\'b'"},
        {"select E'a\\;b'", "select E'a'||CHR(59)||E'b'"},
        {"select \"x;y\", $$;$$ -- ';'\n; 'c'", "select \"x;y\", $$;$$ -- ';'\n; 'c'"},
        {"select 1; select 2", "select 1; select 2"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(xp::escapeSemicolonsInLiterals(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

} // namespace

namespace {

TEST(SqlScanner, AnAliasTheServerCutIsFoundWhole)
{
    const QString longAlias = QStringLiteral("Число действующих образовательных программ");
    // 63 bytes of UTF-8 hold 31 Cyrillic characters and the blank before the 32nd.
    const QString cut = longAlias.left(32);
    ASSERT_EQ(cut.toUtf8().size(), 62);
    const QString sql = QStringLiteral("SELECT ps_id, count(*) AS \"%1\", 'x \"%2\"' AS t FROM preparation_structure").arg(longAlias, cut);
    struct Case
    {
        const char *what;
        QString name, expected;
    };
    const Case cases[] = {
        {"the cut name", cut, longAlias},
        {"a shorter prefix is a name of its own", longAlias.left(20), longAlias.left(20)},
        {"a name the text does not quote", QStringLiteral("t"), QStringLiteral("t")},
        {"an alias inside a literal is no alias", QStringLiteral("x"), QStringLiteral("x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xp::sqlUncutIdentifier(sql, c.name), c.expected) << c.what;

    // Two aliases the server cuts to one name: neither is taken for it; one
    // alias named twice (a subquery and the outer list) still is.
    const QString other = cut + QStringLiteral("учебных программ");
    const struct
    {
        const char *what;
        QString sql, expected;
    } texts[] = {
        {"two aliases alike up to the limit",
         QStringLiteral("SELECT 1 AS \"%1\", 2 AS \"%2\"").arg(longAlias, other), cut},
        {"one alias named twice",
         QStringLiteral("SELECT t.\"%1\" AS \"%1\" FROM (SELECT 1 AS \"%1\") t").arg(longAlias), longAlias},
    };
    for (const auto &t : texts)
        EXPECT_EQ(xp::sqlUncutIdentifier(t.sql, cut), t.expected) << t.what;
}

} // namespace
