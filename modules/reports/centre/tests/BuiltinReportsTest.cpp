// The built-in report table: its rows, pages and element sets, and its
// agreement with the stored report rows of db/demo/reports/seed.json.
#include "BuiltinReports.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <map>

namespace {

QString name(int No)
{
    return BuiltinReportName(No);
}

// The element numbers that a row's set contains, in ascending order. The scan runs eight numbers
// past ElementCount, so a stray element accepted there would show up in the comparison.
std::vector<int> elements(int No)
{
    std::vector<int> out;
    for (int e = 0; e < TReportParamSet::ElementCount + 8; ++e)
        if (BuiltinReports[std::size_t(No)].Params.Contains(e))
            out.push_back(e);
    return out;
}

TEST(BuiltinReports, HoldsUniqueNamesAlsoUpperCased)
{
    // An assertion that stops the test, because the loops below index the table by number.
    ASSERT_EQ(BuiltinReports.size(), 161u);
    QSet<QString> names, upper;
    for (int i = 0; i < BuiltinReportCount; ++i) {
        EXPECT_FALSE(name(i).isEmpty()) << i;
        names.insert(name(i));
        // Uniqueness after upper-casing matters to the seed test below, which finds the stored
        // rows by upper-cased name.
        upper.insert(name(i).toUpper());
    }
    EXPECT_EQ(names.size(), 161);
    EXPECT_EQ(upper.size(), 161);
    EXPECT_EQ(name(0), QStringLiteral("Отчет по группе, текущая успеваемость"));
    EXPECT_EQ(name(120), QStringLiteral("Контроль количества посещений СПО \"Люмера\" (постоянный состав)"));
    EXPECT_EQ(name(160), QStringLiteral("Академическая задолженность"));
    EXPECT_TRUE(name(-1).isEmpty());
    EXPECT_TRUE(name(161).isEmpty());
}

TEST(BuiltinReports, PagesFollowTheirRows)
{
    // Rows that are not listed here are expected on page 1. The totals after the loop, 13 for page
    // 4 and 10 for page 6, also guard this list against a slip.
    const std::map<int, int> special{{63, 3}, {72, 4}, {73, 4}, {74, 4}, {75, 4}, {76, 4}, {78, 4}, {79, 4},
                                     {80, 4}, {82, 4}, {84, 4}, {85, 4}, {87, 4}, {101, 4}, {99, 5}, {6, 6},
                                     {20, 6}, {83, 6}, {105, 6}, {107, 6}, {111, 6}, {121, 6}, {126, 6}, {158, 6},
                                     {159, 6}};
    int page4 = 0, page6 = 0;
    for (int i = 0; i < BuiltinReportCount; ++i) {
        const auto it = special.find(i);
        EXPECT_EQ(BuiltinReports[std::size_t(i)].Page, it == special.end() ? 1 : it->second) << i;
        page4 += BuiltinReports[std::size_t(i)].Page == 4;
        page6 += BuiltinReports[std::size_t(i)].Page == 6;
    }
    EXPECT_EQ(page4, 13);
    EXPECT_EQ(page6, 10);
}

TEST(BuiltinReports, ElementSetsOfSampleRows)
{
    // Row 25 stands for the empty set. Row 111 also checks the storage: 109 and 110 both fall into
    // byte 13, as bits 5 and 6, which gives 96.
    const std::map<int, std::vector<int>> cases{
        {0, {1, 9, 14, 17, 21, 23}},
        {12, {1, 6, 7, 10, 11, 14, 17, 18, 24, 25, 62, 63, 64}},
        {25, {}},
        {111, {109, 110}},
        {147, {1, 5, 6, 9, 11, 15, 16, 17, 20, 21, 23, 24, 64, 65}},
        {160, {5, 6, 9, 16, 17, 26, 27}},
    };
    for (const auto &[no, want] : cases)
        EXPECT_EQ(elements(no), want) << no;
    // Bit n of byte n div 8.
    EXPECT_EQ(BuiltinReports[111].Params.Bytes[13], std::uint8_t(1u << 5 | 1u << 6));
    EXPECT_TRUE(BuiltinReports[25].Params.IsEmpty());
    // A report number outside the table yields false instead of reading past it.
    EXPECT_FALSE(BuiltinReportHas(-1, 1));
    EXPECT_TRUE(BuiltinReportHas(63, 92));
}

// The search respects case and finds nothing for an empty name; -1 means not found.
TEST(BuiltinReports, TheNumberOfANameIsFoundExactly)
{
    EXPECT_EQ(FindBuiltinReport(QStringLiteral("Рапорт на отчисление")), 63);
    EXPECT_EQ(FindBuiltinReport(QStringLiteral("РАПОРТ НА ОТЧИСЛЕНИЕ")), -1);
    EXPECT_EQ(FindBuiltinReport(QString()), -1);
    // The same words apart from the leading mark are two reports.
    EXPECT_EQ(FindBuiltinReport(name(24)), 24);
    // Name 24 ends with the whole of name 95, so a search by part of the name would confuse the
    // two.
    EXPECT_EQ(FindBuiltinReport(name(95)), 95);
    EXPECT_EQ(name(24), QStringLiteral("УСТРАНЁН. ") + name(95));
}

TEST(BuiltinReports, EveryNameIsStoredOnceInTheSeed)
{
    QFile f(QStringLiteral(QOVA_SOURCE_ROOT "/db/demo/reports/seed.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<QString, QJsonObject> seeded;
    std::map<QString, int> count;
    // A repeated name overwrites its object in the first map, so the second map counts the
    // occurrences; otherwise a duplicate would go unnoticed.
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        seeded[o.value(QStringLiteral("name")).toString().toUpper()] = o;
        ++count[o.value(QStringLiteral("name")).toString().toUpper()];
    }
    for (int i = 0; i < BuiltinReportCount; ++i) {
        const auto it = seeded.find(name(i).toUpper());
        ASSERT_TRUE(it != seeded.end()) << name(i).toStdString();
        EXPECT_EQ(count[name(i).toUpper()], 1) << name(i).toStdString();
        // The row was found regardless of case; here its spelling must match exactly.
        EXPECT_EQ(it->second.value(QStringLiteral("name")).toString(), name(i));
        EXPECT_FALSE(it->second.value(QStringLiteral("category")).toString().isEmpty()) << i;
    }
    EXPECT_EQ(seeded[name(32).toUpper()].value(QStringLiteral("file")).toString(), QStringLiteral("structure.xml"));
    EXPECT_EQ(seeded[name(160).toUpper()].value(QStringLiteral("file")).toString(), QStringLiteral("academic_debts.xml"));
}

} // namespace
