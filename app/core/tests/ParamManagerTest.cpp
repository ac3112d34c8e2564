/*
 * Exercises TxpMemParamManager through its public calls: the list tests fill fresh objects with
 * SetParam and read them back by name or position. They pin down case-blind names, text kept as
 * QString and pairwise copying; the last test needs no object and checks how semicolons inside SQL
 * literals are rewritten.
 */
#include "Exception.h"
#include "xpMemParamManagerUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamManager, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    TxpMemParamManager p;
    p.SetParam(QStringLiteral("id"), 1);
    p.SetParam(QStringLiteral("ID"), 2);
    p.SetParam(QStringLiteral("Имя"), QByteArray("текст"));
    p.SetParam(QStringLiteral("ИМЯ"), QStringLiteral("другой"));
    // Four calls leave two entries: a name differing only in case, Cyrillic included, replaces the
    // value and keeps the stored spelling.
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Name(0), QStringLiteral("id"));
    EXPECT_EQ(p.GetParam(QStringLiteral("Id")).toInt(), 2);
    EXPECT_EQ(p.GetParam(QStringLiteral("имя")).toString(), QStringLiteral("другой"));
    EXPECT_EQ(p.IndexOf(QStringLiteral("none")), -1);
    try {
        p.GetParam(QStringLiteral("mid"));
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не найден параметр mid"));
    }
}

TEST(ParamManager, TextValuesAreStoredAsText)
{
    TxpMemParamManager p;
    p.SetParam(QStringLiteral("a"), QByteArray("abc"));
    EXPECT_EQ(p.GetParam(QStringLiteral("a")).typeId(), QMetaType::QString);
    p.SetParam(QStringLiteral("b"), 2.5);
    EXPECT_EQ(p.GetParam(QStringLiteral("b")).typeId(), QMetaType::Double);
}

TEST(ParamManager, AssignSetsEveryPairInOrder)
{
    TxpMemParamManager from;
    from.SetParam(QStringLiteral("x"), 1);
    from.SetParam(QStringLiteral("Y"), 2);
    TxpMemParamManager to;
    to.SetParam(QStringLiteral("y"), 9);
    to.Assign(&from);
    // A null source must change nothing, so the checks below still see the first Assign.
    to.Assign(nullptr);
    EXPECT_EQ(to.Count(), 2);
    // "y" existed before the copy and keeps position 0 while its value goes from 9 to 2; "x" is
    // appended.
    EXPECT_EQ(to.Name(0), QStringLiteral("y"));
    EXPECT_EQ(to.GetParam(QStringLiteral("Y")).toInt(), 2);
    EXPECT_EQ(to.Name(1), QStringLiteral("x"));
}

TEST(ParamManager, SemicolonsInLiteralsSurviveTheSplit)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("select 'a;b'"), QStringLiteral("select 'a'||CHR(59)||'b'")},
        {QStringLiteral("select 'it''s;'; select 1"), QStringLiteral("select 'it''s'||CHR(59)||''; select 1")},
        {QStringLiteral("select 1; select 2"), QStringLiteral("select 1; select 2")},
    };
    // A doubled quote does not end a literal, so only the semicolon after 'it''s is rewritten, not
    // the one between statements.
    for (const auto &c : cases)
        EXPECT_EQ(TxpMemParamManager::EscapeSemicolonsInLiterals(c.in), c.out) << c.in.toStdString();
}

} // namespace
