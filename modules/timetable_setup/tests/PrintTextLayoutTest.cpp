// The fixed-width text of a printed timetable cell.

#include "PrintTextLayoutUnit.h"

#include "QStringPrintTo.h"

#include <gtest/gtest.h>

namespace {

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

// The edge cases with their separators and side widths, and widths in code points.
struct LayoutCase
{
    const char *Name;
    const char *Text;
    char Separator;
    int SideWidth;
    const char *Expected;
};

const LayoutCase LayoutCases[] = {
    {"empty text", "", '$', 7, ""},
    {"only separators", "$$$", '$', 7, ""},
    {"one main of ten and one upper of three", "Лекция1234$#1 12а", '$', 7,
     "          |12а\r\nЛекция1234|---\r\n          |   \r\n"},
    {"only lower entries", "#2 ауд", '$', 12, "   \r\n---\r\nауд\r\n"},
    {"upper entries merged, lower, no main", "#1 1$#1 2$#2 ауд", '$', 7, "1/2\r\n---\r\nауд\r\n"},
    {"two main entries sharing the first line", "ЛК\nИВТ-11$ЛК\nИВТ-12", '$', 7,
     "     ЛК      \r\nИВТ-11/ИВТ-12\r\n"},
    {"later entries shorter and longer than the first", "#0 А\nБ\nВ$#0 А\nГ\nД$А$А\nЕ\nЖ\nЗ", '$', 7,
     "  А  \r\nБ/Г/Е\r\nВ/Д/Ж\r\n"},
    {"upper wider than the side width is wrapped and centred", "Тема$#1 ауд 101 корпус", '$', 7,
     "    |  ауд  \r\n    |  101  \r\nТема|корпус \r\n    |-------\r\n    |       \r\n"},
    {"a word longer than the side width stands alone", "М$#2 Лаборатория 5", '$', 7,
     " |       \r\nМ|-------\r\n | Лаборатория\r\n |   5   \r\n"},
    {"no markers, no separators", "Лекция\nИВТ", '$', 7, "Лекция\r\n ИВТ  \r\n"},
    {"CR LF and CR line ends", "Лекция\r\nИВТ$#1 1\r2", ';', 7, " Лекция \r\nИВТ$#1 1\r\n   2    \r\n"},
    {"main taller than the side column", "а\nб\nв\nг\nд$#1 1", '$', 7, "а| \r\nб|1\r\nв|-\r\nг| \r\nд| \r\n"},
    {"widths count code points", "\xF0\x9D\x94\xB8\xF0\x9D\x94\xB8$#1 1", '$', 7,
     "  |1\r\n\xF0\x9D\x94\xB8\xF0\x9D\x94\xB8|-\r\n  | \r\n"},
};

TEST(PrintTextLayout, GoldenTable)
{
    for (const LayoutCase &c : LayoutCases) {
        EXPECT_EQ(PrintTextLayout(QString::fromUtf8(c.Text), QLatin1Char(c.Separator), c.SideWidth),
                  QString::fromUtf8(c.Expected))
            << c.Name;
    }
}

} // namespace
