// The fixed-width text of a printed timetable cell.

#include "PrintTextLayoutUnit.h"

#include <gtest/gtest.h>

namespace {

// Each case passes entries separated by $ and a side width to PrintTextLayout and compares the
// exact text, padding and CRLF included. An entry marked #1 goes above a dashed rule to the right
// of the unmarked text. One marked #2 goes below the rule: "#2 112" alone gives a blank line, the
// rule and 112.
TEST(PrintTextLayout, Cases)
{
    const struct {
        const char *Name;
        const char *Text;
        int Side;
        const char *Expected;
    } cases[] = {
        {"empty", "", 7, ""},
        {"only separators", "$$$", 7, ""},
        {"one text, no marker", "ТАК", 7, "ТАК\r\n"},
        {"a main entry and an upper one", "Тактика 10$#1 301", 7,
         "          |301\r\nТактика 10|---\r\n          |   \r\n"},
        {"shared first line, different second lines", "ТАК\nКузнецов$ТАК\nЕршова", 7, "      ТАК      \r\nКузнецов/Ершова\r\n"},
        {"an upper text wrapped at the side width", "ТАК$#1 ауд 301 корп 2", 7,
         "   |  ауд  \r\n   |  301  \r\nТАК|корп 2 \r\n   |-------\r\n   |       \r\n"},
        {"only lower entries", "#2 112", 7, "   \r\n---\r\n112\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintTextLayout(QString::fromUtf8(c.Text), QLatin1Char('$'), c.Side), QString::fromUtf8(c.Expected)) << c.Name;
}

} // namespace
