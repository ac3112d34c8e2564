// Number words: every result compared with its blanks.
#include "NumberWords.h"

#include <gtest/gtest.h>

namespace {

// One row of either table: the three arguments and the exact text they have to give.
struct NumberWordsCase
{
    // Gender is 0 masculine, 1 feminine, 2 neuter. Declension runs from 0 to 5: nominative,
    // genitive, dative, accusative, instrumental, prepositional. Some rows go outside these ranges
    // on purpose.
    qint64 number, gender, declension;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberWordsCase. A failing row then shows as "2,1,0" instead of a dump of its bytes.
void PrintTo(const NumberWordsCase &c, std::ostream *os)
{
    *os << c.number << "," << c.gender << "," << c.declension;
}

// Cardinal and Ordinal are separate fixtures without content of their own, so that each table
// feeds only the function it was written for.
class Cardinal : public ::testing::TestWithParam<NumberWordsCase>
{
};
class Ordinal : public ::testing::TestWithParam<NumberWordsCase>
{
};

TEST_P(Cardinal, WordsStandWithTheirBlanks)
{
    const NumberWordsCase &c = GetParam();
    // An exact comparison in UTF-8: a missing or additional blank fails the row just as a wrong
    // word does.
    EXPECT_EQ(NumberInWords(c.number, c.gender, c.declension).toStdString(), std::string(c.expected));
}

TEST_P(Ordinal, WordsStandWithTheirBlanks)
{
    const NumberWordsCase &c = GetParam();
    EXPECT_EQ(OrdinalInWords(c.number, c.gender, c.declension).toStdString(), std::string(c.expected));
}

// The blanks follow from the parts: the hundreds word, a blank, the tens word with a blank of its
// own, then the units word. So 5 gives " пять", 20 gives " двадцать ", 100 gives "сто " and 0 a
// single blank. The numbers 11 to 19 are one word without a blank after it, while 10 is treated as
// a tens word and has one. With 1234 only the last two digits are expected as words. A part
// without a word still leaves its blank, as 125 with declension 6 shows: two blanks and nothing
// else.
INSTANTIATE_TEST_SUITE_P(NumberWords, Cardinal,
                         ::testing::Values(NumberWordsCase{2, 1, 0, " две"}, NumberWordsCase{2, 0, 3, " двух"},
                                           NumberWordsCase{3, 0, 3, " три"}, NumberWordsCase{101, 2, 4, "ста одним"},
                                           NumberWordsCase{340, 0, 1, "трехсот сорока "},
                                           NumberWordsCase{5, 0, 0, " пять"}, NumberWordsCase{25, 0, 0, " двадцать пять"},
                                           NumberWordsCase{20, 0, 0, " двадцать "}, NumberWordsCase{100, 0, 0, "сто "},
                                           NumberWordsCase{1234, 0, 0, " тридцать четыре"},
                                           NumberWordsCase{0, 0, 0, " "}, NumberWordsCase{-5, 0, 0, "  "},
                                           NumberWordsCase{-123, 0, 0, "  "},
                                           // ten and the numbers ending in it keep their word
                                           NumberWordsCase{10, 0, 0, " десять "},
                                           NumberWordsCase{10, 0, 4, " десятью "},
                                           NumberWordsCase{110, 0, 0, "сто десять "},
                                           NumberWordsCase{110, 0, 1, "ста десяти "},
                                           NumberWordsCase{17, 0, 0, " семнадцать"},
                                           NumberWordsCase{18, 0, 1, " восемнадцати"},
                                           NumberWordsCase{117, 0, 4, "ста семнадцатью"},
                                           NumberWordsCase{12, 1, 0, " двенадцать"},
                                           NumberWordsCase{999, 0, 5, "девятистах девяноста девяти"},
                                           NumberWordsCase{481, 1, 3, "четыреста восемьдесят одну"},
                                           NumberWordsCase{252, 1, 2, "двумстам пятидесяти двум"},
                                           // codes out of range: blanks where the words depend on them
                                           NumberWordsCase{1, 3, 0, " "}, NumberWordsCase{22, 3, 0, " двадцать "},
                                           NumberWordsCase{5, 3, 0, " пять"}, NumberWordsCase{5, -1, 0, " пять"},
                                           NumberWordsCase{125, 0, 6, "  "}, NumberWordsCase{15, 0, 6, " "},
                                           NumberWordsCase{3, 0, -1, " "}));

// Only the last part that is not zero takes the ordinal form; the parts before it stay cardinals
// in the nominative, as in "сто двадцать пятой" for 125. An ordinal ends the text, so round
// numbers have no blank after them: 300 gives "трехсотом", where the cardinal 100 gives "сто ". An
// unknown gender loses only the ordinal word: 147 with gender 3 keeps "сто сорок ". For 1000 the
// result is empty, without even a blank.
INSTANTIATE_TEST_SUITE_P(NumberWords, Ordinal,
                         ::testing::Values(NumberWordsCase{3, 1, 3, " третью"}, NumberWordsCase{23, 0, 1, " двадцать третьего"},
                                           NumberWordsCase{70, 0, 0, " семидесятый"},
                                           NumberWordsCase{300, 2, 5, "трехсотом"},
                                           NumberWordsCase{125, 1, 1, "сто двадцать пятой"},
                                           NumberWordsCase{21, 0, 0, " двадцать первый"},
                                           NumberWordsCase{200, 0, 0, "двухсотый"}, NumberWordsCase{40, 0, 0, " сороковой"},
                                           NumberWordsCase{100, 1, 0, "сотая"}, NumberWordsCase{2, 0, 0, " второй"},
                                           NumberWordsCase{2, 1, 0, " вторая"}, NumberWordsCase{6, 2, 4, " шестым"},
                                           // the feminine of third
                                           NumberWordsCase{3, 1, 0, " третья"}, NumberWordsCase{3, 1, 1, " третьей"},
                                           NumberWordsCase{3, 1, 4, " третьей"}, NumberWordsCase{3, 2, 0, " третье"},
                                           NumberWordsCase{3, 0, 0, " третий"},
                                           NumberWordsCase{10, 0, 0, " десятый"}, NumberWordsCase{10, 1, 3, " десятую"},
                                           NumberWordsCase{110, 0, 0, "сто десятый"},
                                           NumberWordsCase{17, 0, 0, " семнадцатый"},
                                           NumberWordsCase{18, 0, 0, " восемнадцатый"},
                                           NumberWordsCase{117, 1, 1, "сто семнадцатой"},
                                           NumberWordsCase{1234, 0, 0, " тридцать четвертый"},
                                           NumberWordsCase{1000, 0, 0, ""}, NumberWordsCase{-7, 0, 0, "  "},
                                           NumberWordsCase{7, 3, 0, " "}, NumberWordsCase{40, 0, 6, " "},
                                           NumberWordsCase{147, 3, 0, "сто сорок "}));

} // namespace
