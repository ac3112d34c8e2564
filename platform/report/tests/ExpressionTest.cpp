/*
 * Runs memo expressions end to end, then two of the pieces beneath them on their own. A table of
 * cases feeds a one-memo report over a one-row dataset: variables and memo settings go in, print()
 * is called, and either the printed text or the raised EReportExpressionError is checked. The
 * other tests call ReportVariables and foldExcept directly, to pin how variable text becomes a
 * value and which nodes survive folding. The table test replaces the shared clock, so it has to
 * put it back when it ends.
 */
#include "ReportTestSupport.h"

#include "Clock.h"
#include "Expression.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "Variants.h"

#include <gtest/gtest.h>

using namespace xp::report;

namespace {

// The cases that print [Date] and Now expect 05.03.2026 and 14:30, so a change of this moment
// changes their expected texts too.
QDateTime expressionNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(14, 30));
}

struct ExpressionCase
{
    const char *what;
    // Name and value text, both UTF-8. The value is in the report's variable notation: text in
    // apostrophes is a string, a bare 5 or 2.5 is a number, and other bare text is kept as typed.
    std::vector<std::pair<const char *, const char *>> variables;
    const char *text;
    const char *expected; // null: an error is expected
    // Needed whenever expected is null. A null here would become an empty string, which every
    // message contains, and the check would pass on any expression error.
    const char *errorPart = nullptr;
    DisplayFormat format = {};
    // Worded as a negative so that cases which leave it out run with expressions on.
    bool expressionsOff = false;
};

} // namespace

// One memo per case, printed in a master band of one row over a dataset
// "ds" with one row (name 'Петров', amount 2.5, born 2001-02-03).
TEST(Expressions, MemoTextsPrintAsTheirExpressionsAndValuesSay)
{
    xp::setClock(&expressionNow);
    // The guard resets the clock however the test body is left, an escaping exception included, so
    // the fixed time can't leak into later tests.
    const auto restore = qScopeGuard([] { xp::setClock(nullptr); });
    using K = DisplayFormat::Kind;
    // Numbers print with a decimal comma though variables are written with a point: 2.5 + 0.25
    // gives 2,75. Round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The
    // IIF case puts 1 / 0 in the branch not taken; it proves that branch isn't evaluated, as
    // dividing by zero is an error further down the table.
    const std::vector<ExpressionCase> cases = {
        {"string literal with doubled apostrophes", {{"Name", "'O''Brien'"}}, "[Name]", "O'Brien"},
        {"number variable sums as a number", {{"Count", "5"}}, "[Count + 1] [Count * 2]", "6 10"},
        {"decimal variable", {{"Rate", "2.5"}}, "[Rate * 2] [Rate + 0.25]", "5 2,75"},
        {"negative number variable", {{"Delta", "-3"}}, "[Delta + 1]", "-2"},
        {"raw variable text prints as given", {{"Raw", "просто  текст, без кавычек"}}, "<[Raw]>",
         "<просто  текст, без кавычек>"},
        {"raw text with apostrophes but no line break stays", {{"Raw", "it''s"}}, "[Raw]", "it''s"},
        {"raw text with a line break reads doubled apostrophes as one",
         {{"Raw", "строка ''один''\r\nстрока два"}}, "[Raw]", "строка 'один'\r\nстрока два"},
        {"a variable value never runs as an expression", {{"Typed", "[Other] + 1"}, {"Other", "7"}}, "[Typed]",
         "[Other] + 1"},
        {"a variable whose name is no identifier", {{"**ReportSubTitle", "'подзаголовок'"}}, "[**ReportSubTitle]",
         "подзаголовок"},
        {"variable names ignore case", {{"GOU_Name", "'Институт'"}}, "[gou_name]", "Институт"},
        {"string concatenation", {{"A", "'аб'"}}, "[A + 'в' + 1]", "абв1"},
        {"IIF takes one branch", {{"Count", "5"}}, "[IIF(Count > 3, 'много', 'мало')] [IIF(Count = 3, 1 / 0, 'без ошибки')]",
         "много без ошибки"},
        {"logic and comparison", {{"Count", "5"}}, "[(Count >= 5) and not (Count <> 5) or False]", "True"},
        {"integer division and remainder", {}, "[17 div 5] [17 mod 5] [7 / 2]", "3 2 3,5"},
        {"dataset field", {}, "[ds.\"name\"], [ds.\"amount\" * 2]", "Петров, 5"},
        {"dataset field with unquoted name", {}, "[ds.name]", "Петров"},
        {"string functions", {}, "[UpperCase('абв')] [LowerCase('ГДЕ')] [Length('абв')] [Copy('Привет', 2, 3)] [Pos('в', 'Привет')] [Trim('  x  ')]",
         "АБВ где 3 рив 4 x"},
        {"number functions", {}, "[Round(2.5)] [Round(3.5)] [Trunc(-2.7)] [Abs(-4)] [IntToStr(42)] [FloatToStr(1.5)]",
         "2 4 -2 4 42 1,5"},
        {"format functions", {{"Count", "5"}}, "[Format('%d шт. по %.2f', Count, ds.\"amount\")] [FormatDateTime('dd.mm.yyyy', ds.\"born\")]",
         "5 шт. по 2,50 03.02.2001"},
        {"date and line", {}, "[Date] [FormatDateTime('hh:nn', Now)] [Line]", "05.03.2026 14:30 1"},
        {"numeric display format", {}, "[ds.\"amount\"]", "2,50", nullptr, {K::Numeric, QStringLiteral("%2.2f")}},
        {"integer display format", {{"Count", "5"}}, "[Count]", "005", nullptr, {K::Numeric, QStringLiteral("%.3d")}},
        {"date display format", {}, "[ds.\"born\"]", "03 Февраль 2001", nullptr, {K::DateTime, QStringLiteral("dd mmmm yyyy")}},
        {"boolean display format", {{"Count", "5"}}, "[Count > 3]/[Count > 9]", "да/нет", nullptr, {K::Boolean, QStringLiteral("да;нет")}},
        {"null prints as nothing through a format", {}, "<[ds.\"empty\"]>", "<>", nullptr, {K::Numeric, QStringLiteral("%2.2f")}},
        {"double bracket prints a bracket", {{"Count", "5"}}, "[[Count] = [Count], a[[1]", "[Count] = 5, a[1]"},
        {"a bracket without its end is plain text", {}, "цена [руб", "цена [руб"},
        {"brackets inside a quoted string", {}, "[']' + '[']", "]["},
        {"expressions off print the text as typed", {{"x", "1"}}, "[x] и [[y]", "[x] и [[y]", nullptr, {}, true},
        {"runs of blanks and line breaks print as given", {}, "  а   б\r\n\r\n  в  ", "  а   б\r\n\r\n  в  "},
        {"unknown dataset", {}, "[Nope.\"f\"]", nullptr, "Nope"},
        {"unknown field", {}, "[ds.\"missing\"]", nullptr, "missing"},
        {"unknown variable", {}, "Итого: [Missing]", nullptr, "Missing"},
        {"division by zero", {{"Count", "5"}}, "[Count / 0]", nullptr, "Деление на ноль"},
        {"integer division by zero", {}, "[5 div 0]", nullptr, "Деление на ноль"},
        {"syntax error", {}, "[1 +]", nullptr, "ожидается значение"},
        {"unknown function", {}, "[Frobnicate(1)]", nullptr, "Frobnicate"},
        {"aggregate outside a footer", {}, "[SUM(ds.\"amount\")]", nullptr, "SUM"},
        {"text in arithmetic", {{"A", "'аб'"}}, "[A * 2]", nullptr, "аб"},
    };
    for (const ExpressionCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Report, rows and variables are built anew for each case, so a variable set by one case
        // can't satisfy a name that another expects to be unknown.
        reporttest::OneMemo one;
        TBufDataset rows;
        rows.FieldDefs().Add(QStringLiteral("name"), ftString, 50);
        rows.FieldDefs().Add(QStringLiteral("amount"), ftFloat);
        rows.FieldDefs().Add(QStringLiteral("born"), ftDate);
        rows.FieldDefs().Add(QStringLiteral("empty"), ftFloat);
        rows.CreateDataset();
        // The values follow the order in which the fields were defined. The last one is null and
        // feeds the case that prints nothing through a numeric format.
        rows.AppendRow({QStringLiteral("Петров"), 2.5, QDateTime(QDate(2001, 2, 3), QTime(0, 0), Qt::UTC), xp::varNull()});
        BufReportDataSet ds(&rows, QStringLiteral("ds"));
        one.report.addDataSet(&ds);
        for (const auto &[name, value] : c.variables)
            one.report.variables.setVariable(QString::fromUtf8(name), QString::fromUtf8(value));
        one.memo->text = QString::fromUtf8(c.text);
        one.memo->displayFormat = c.format;
        one.memo->allowExpressions = !c.expressionsOff;
        if (c.expected) {
            // An unexpected error is turned into a failure that shows its class and message, and
            // the loop then goes on to the remaining cases.
            try {
                EXPECT_EQ(one.print().toStdString(), std::string(c.expected));
            } catch (const Exception &e) {
                ADD_FAILURE() << e.className().toStdString() << ": " << e.message().toStdString();
            }
            continue;
        }
        // Only the expression error is caught. An exception of another type leaves the loop and
        // fails the test, so the error's type is checked along with its text.
        try {
            one.print();
            ADD_FAILURE() << "no error";
        } catch (const EReportExpressionError &e) {
            // The message names the memo, its band and page, and the expression.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.errorPart))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Memo1\""))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"MasterData1\""))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Page1\""))) << e.message().toStdString();
            // An error while the memo is evaluated must leave no half-finished pages behind.
            EXPECT_EQ(one.report.prepared().pageCount(), 0);
        }
        // The report stays usable: the same report prepares once the text is fixed.
        one.memo->text = QStringLiteral("исправлено");
        EXPECT_EQ(one.print(), QStringLiteral("исправлено"));
    }
}

TEST(Expressions, VariablesKeepCategoriesOrderAndPlaces)
{
    ReportVariables v;
    v.addCategory(QStringLiteral("QOVA"));
    v.addVariable(QStringLiteral("QOVA"), QStringLiteral("test"), QStringLiteral("'aks;;s;spoik'"));
    v.addVariable(QStringLiteral("QOVA"), QStringLiteral("ReportTemplate"), QStringLiteral("Ведомость"));
    // The category Other doesn't exist yet; adding a variable to it creates it, which is why two
    // categories are expected below.
    v.addVariable(QStringLiteral("Other"), QStringLiteral("UserName"), QStringLiteral("'Иванов'"));
    // An existing name keeps its place (and category) and takes the value.
    v.addVariable(QStringLiteral("Other"), QStringLiteral("TEST"), QStringLiteral("1"));
    v.setVariable(QStringLiteral("reporttemplate"), QStringLiteral("Другой"));
    // A name not seen before, set without a category, is expected behind UserName in Other.
    v.setVariable(QStringLiteral("New"), QStringLiteral("2"));
    ASSERT_EQ(v.categories().size(), 2u);
    const auto &qova = v.categories()[0].variables;
    ASSERT_EQ(qova.size(), 2u);
    EXPECT_EQ(qova[0].name, QStringLiteral("test"));
    EXPECT_EQ(qova[0].value, QStringLiteral("1"));
    EXPECT_EQ(qova[1].value, QStringLiteral("Другой"));
    const auto &other = v.categories()[1].variables;
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[1].name, QStringLiteral("New"));
    // Six calls name a variable but only four variables exist: TEST and reporttemplate match
    // earlier names regardless of case and just replace their values.
    EXPECT_EQ(v.count(), 4);
    EXPECT_EQ(v.addCategory(QStringLiteral("qova")), 0);

    EXPECT_EQ(ReportVariables::readValue(QStringLiteral("'a''b'")), QVariant(QStringLiteral("a'b")));
    // The lone apostrophe inside isn't doubled, so this is no quoted string and the text stays
    // whole, outer apostrophes included.
    EXPECT_EQ(ReportVariables::readValue(QStringLiteral("'a'b'")), QVariant(QStringLiteral("'a'b'")));
    // The type is checked and not just the value, because QVariant compares numbers across integer
    // types and a plain int 42 would pass as equal.
    EXPECT_EQ(ReportVariables::readValue(QStringLiteral("42")).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(ReportVariables::readValue(QStringLiteral("2.5")), QVariant(2.5));
    EXPECT_EQ(ReportVariables::readValue(QStringLiteral("2,5")), QVariant(QStringLiteral("2,5")));
    EXPECT_EQ(ReportVariables::readValue(QString()), QVariant(QString()));
}

TEST(Expressions, FoldingLeavesOnlyTheLateNames)
{
    // The smallest context folding can work with: Count is 4, and other names, functions and
    // datasets are unknown. The found flag is what tells an unknown name from one whose value is
    // empty.
    struct NoContext : ExpressionContext
    {
        QVariant resolveName(const QString &name, bool &found) override
        {
            found = name == u"Count";
            return found ? QVariant(4) : QVariant();
        }
        bool isDataSet(const QString &) override { return false; }
        QVariant fieldValue(const QString &, const QString &) override { return QVariant(); }
        QVariant callFunction(const QString &, const QVariantList &, bool &found) override
        {
            found = false;
            return QVariant();
        }
        QVariant aggregate(const ExprNode &) override { return QVariant(); }
    } ctx;
    const ExprPtr e = parseExpression(QStringLiteral("Count * 10 + TotalPages"));
    // TotalPages is listed as late, so it stays a name node although the context can't resolve it.
    // Count * 10 becomes the literal 40, and the sum stays binary because its right side has no
    // value yet.
    const ExprPtr folded = foldExcept(e, {QStringLiteral("TotalPages")}, ctx);
    // Stops the test here if the root isn't binary, since the lines below index its two arguments.
    ASSERT_EQ(folded->kind, ExprNode::Kind::Binary);
    EXPECT_EQ(folded->args[0]->kind, ExprNode::Kind::Literal);
    EXPECT_EQ(folded->args[0]->value.toLongLong(), 40);
    EXPECT_EQ(folded->args[1]->kind, ExprNode::Kind::Name);
}
