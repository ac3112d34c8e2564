// The server functions the document prints of the register call: dates and
// lengths of study in words, grades in words, the institution's options.

#include "ModuleTest.h"

#include <QString>

namespace {

// Each test here asks the server for one expression at a time and compares the text that comes
// back, so the functions are checked as SQL sees them and no form or report takes part. The
// fixture adds nothing to the shared module test; it only gives the suite its name.
class DocsPrintFunctions : public xp::testing::ModuleTest
{
};

// Both strings are UTF-8 literals and go through fromUtf8 before use, since the expressions and
// the answers hold Cyrillic.
struct DocsFunctionCase
{
    const char *expression;
    const char *expected;
};

TEST_F(DocsPrintFunctions, DatesAndLengthsOfStudyInWords)
{
    // With 1 as the second argument the date comes in digits; with 0 or no argument, in words. The
    // counts follow the Russian plural: 21 takes the form of 1, while 11 and 14 take the form of
    // 5, so a rule by last digit alone would fail. The coalesce turns NULL into a visible word.
    const DocsFunctionCase cases[] = {
        {"datetostr('2023-09-05'::date)", "5 сентября 2023"},
        {"datetostr('2000-12-31'::date, 0) || ' года'", "31 декабря 2000 года"},
        {"datetostr('2023-09-05'::date, 1)", "05.09.2023"},
        {"coalesce(datetostr(NULL::date, 0), 'нет')", "нет"},
        {"period_year_inflect(1)", "год"},
        {"period_year_inflect(4)", "года"},
        {"period_year_inflect(5)", "лет"},
        {"period_year_inflect(11)", "лет"},
        {"period_year_inflect(21)", "год"},
        {"period_year_inflect(0)", "лет"},
        {"period_month_inflect(1)", "месяц"},
        {"period_month_inflect(3)", "месяца"},
        {"period_month_inflect(10)", "месяцев"},
        {"period_month_inflect(12)", "месяцев"},
        {"period_week_inflect(1)", "неделя"},
        {"period_week_inflect(2)", "недели"},
        {"period_week_inflect(14)", "недель"},
        {"period_week_inflect(22)", "недели"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected))
            << c.expression;
}

TEST_F(DocsPrintFunctions, GradesInWords)
{
    // This row must exist before the cases run: '5+' is expected to come back as its text with a
    // small first letter.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO schedule_grades_values (value, text) VALUES ('5+', 'Отлично с плюсом')")),
              QString());
    // Blanks around a grade and its letter case do not matter, and a grade already in words stays
    // as it is. '-1', the empty string and NULL all give NULL, seen here through coalesce.
    const DocsFunctionCase cases[] = {
        {"xp_fget_grade_in_word('5')", "отлично"},
        {"xp_fget_grade_in_word(' 4 ')", "хорошо"},
        {"xp_fget_grade_in_word('3')", "удовлетворительно"},
        {"xp_fget_grade_in_word('2')", "неудовлетворительно"},
        {"xp_fget_grade_in_word('зач')", "зачтено"},
        {"xp_fget_grade_in_word('Зачтено')", "зачтено"},
        {"xp_fget_grade_in_word('незач')", "не зачтено"},
        {"xp_fget_grade_in_word('5+')", "отлично с плюсом"},
        {"xp_fget_grade_in_word('отлично')", "отлично"},
        {"coalesce(xp_fget_grade_in_word('-1'), 'нет')", "нет"},
        {"coalesce(xp_fget_grade_in_word(''), 'нет')", "нет"},
        {"coalesce(xp_fget_grade_in_word(NULL), 'нет')", "нет"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected))
            << c.expression;
}

TEST_F(DocsPrintFunctions, OptionsAsText)
{
    // The value is stored as UTF-8 bytes, so the function has to decode it. The second option is
    // removed to leave a name with no row.
    ASSERT_EQ(db().errorOf(QStringLiteral("DELETE FROM options WHERE name IN ('GOU_Name5', 'ResidingTown'); "
                                          "INSERT INTO options (name, value) VALUES ('GOU_Name5', "
                                          "convert_to('Военная академия связи', 'UTF8'))")),
              QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT options_get_string_value('GOU_Name5')")), QStringLiteral("Военная академия связи"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT options_get_string_value('ResidingTown', 'н/д')")), QStringLiteral("н/д"));
    // Without a default an absent option gives an empty string. A NULL would make this comparison
    // NULL and not 't'.
    EXPECT_EQ(scalar(QStringLiteral("SELECT options_get_string_value('ResidingTown') = ''")), QStringLiteral("t"));
}

} // namespace
