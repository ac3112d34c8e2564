// The updater's SQL helpers: literals, names, the wrapped failures, the
// placeholders and the command table.
#include "DateUtils.h"
#include "Streams.h"
#include "UtilsUnit.h"
#include "VarUtils.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Midnight of the date as a TDateTime, so the range cases below pass whole days with no time part.
TDateTime day(int y, int m, int d)
{
    return xp::dateTimeToDays(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

TEST(UpdaterSqlLiterals, TextsNumbersDatesAndBytes)
{
    // Each row's helper has already run when the table is built, so a helper that throws ends the
    // test before any row is compared.
    struct Case
    {
        QString got;
        QString want;
    };
    // The first byte needs a leading zero in hex, and the second is negative where char is signed,
    // so 01AB shows two upper-case digits per byte without sign extension.
    const char ab[] = {'\x01', '\xAB'};
    // Text stays in plain quotes until it holds a quote, a double quote, a backslash or a control
    // character; then it becomes an E'' literal with backslash escapes, while Cyrillic alone does
    // not force that form. The input "a\x1A" "b" is split because the compiler would otherwise
    // read b as a further hex digit. The date 1899-12-30 and a zero range bound come out as
    // 1900-01-01, and two zero bounds give >= instead of BETWEEN.
    const Case cases[] = {
        {SqlStringLiteral(QString()), QStringLiteral("''")},
        {SqlStringLiteral(QStringLiteral("abc")), QStringLiteral("'abc'")},
        {SqlStringLiteral(QStringLiteral("O'Neil")), QStringLiteral("E'O\\'Neil'")},
        {SqlStringLiteral(QStringLiteral("C:\\")), QStringLiteral("E'C:\\\\'")},
        {SqlStringLiteral(QStringLiteral("a\"b")), QStringLiteral("E'a\\\"b'")},
        {SqlStringLiteral(QStringLiteral("Привет")), QStringLiteral("'Привет'")},
        {SqlStringLiteral(QStringLiteral("a\x1A" "b")), QStringLiteral("E'a\\x1Ab'")},
        {VariantAsSQL(QVariant()), QStringLiteral("NULL")},
        {VariantAsSQL(QVariant(true)), QStringLiteral("true")},
        {VariantAsSQL(QVariant(-5)), QStringLiteral("-5")},
        {VariantAsSQL(QVariant(QDate(1899, 12, 30))), QStringLiteral("'1900-01-01'")},
        {VariantAsSQL(QVariant(QStringLiteral("it's"))), QStringLiteral("E'it\\'s'")},
        {BufferToSqlBytea(ab, 2), QStringLiteral("E'\\\\x01AB'")},
        {BufferToSqlBytea(ab, 0), QStringLiteral("null")},
        {SqlDateTimeLiteral(xp::dateTimeToDays(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))),
         QStringLiteral("'2024-03-05 14:07:09'")},
        {SqlDateRangeCondition(0, 0), QStringLiteral(">='1900-01-01'")},
        {SqlDateRangeCondition(0, day(2024, 3, 5)), QStringLiteral("BETWEEN '1900-01-01' AND '2024-03-05'")},
        {SqlDateRangeCondition(day(2024, 3, 5), 0), QStringLiteral("BETWEEN '2024-03-05' AND '1900-01-01'")},
        {BoolToSqlStr(false), QStringLiteral("false")},
        {FloatToSqlStr(0.25), QStringLiteral("0.25")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(UpdaterSqlLiterals, AnUnsupportedVariantKindRaisesWithItsText)
{
    // FAIL returns from the test when nothing is thrown. Only the fixed start of the message is
    // compared; the whole text is printed on a mismatch.
    try {
        VariantAsSQL(QVariant(QVariantList{1, 2}));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("VariantAsSQL: Неверный тип "))) << e.message().toStdString();
    }
}

TEST(UpdaterSqlNames, QuotingByTheNamesRule)
{
    // Reserved words, upper-case letters and a leading digit call for quotes. A double quote
    // inside the name is doubled, so the text after it stays part of one identifier. Lower-case
    // names with digits, _ or $ stay bare, "users" shows that a reserved word counts only as the
    // whole name, and an empty name stays empty instead of becoming a pair of quotes.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("user"), QStringLiteral("\"user\"")},
        {QStringLiteral("User"), QStringLiteral("\"User\"")},
        {QStringLiteral("1col"), QStringLiteral("\"1col\"")},
        {QStringLiteral("Default"), QStringLiteral("\"Default\"")},
        {QStringLiteral("order"), QStringLiteral("\"order\"")},
        {QStringLiteral("a\"; drop table x; --"), QStringLiteral("\"a\"\"; drop table x; --\"")},
        {QStringLiteral("col_1$"), QStringLiteral("col_1$")},
        {QStringLiteral("_x"), QStringLiteral("_x")},
        {QStringLiteral("users"), QStringLiteral("users")},
        {QString(), QString()},
    };
    for (const auto &[name, want] : cases)
        EXPECT_EQ(QuoteSqlName(name), want) << name.toStdString();
}

TEST(UpdaterSqlNames, NamesInTexts)
{
    // Parentheses, comma and blank are kept as they were; only the reserved word gains quotes.
    EXPECT_EQ(QuoteParenNameList(QStringLiteral("(id, order)")), QStringLiteral("(id, \"order\")"));
    EXPECT_EQ(QuoteParenNameList(QStringLiteral("()")), QStringLiteral("()"));
    // Plain text replacement: inside longer words too.
    EXPECT_EQ(QuoteNameInText(QStringLiteral("user, username"), QStringLiteral("user")),
              QStringLiteral("\"user\", \"user\"name"));
    // Left to right, the last part as well.
    EXPECT_EQ(QuoteNameListInText(QStringLiteral("Ab, Cd"), QStringLiteral("(Ab, Cd)")),
              QStringLiteral("(\"Ab\", \"Cd\")"));
    // The list ends in a separator, so its last part is empty and must leave the text alone.
    EXPECT_EQ(QuoteNameListInText(QStringLiteral("Ab, "), QStringLiteral("(Ab)")), QStringLiteral("(\"Ab\")"));
}

TEST(UpdaterSqlHelpers, LooksLikeUtf8CountsTwoByteSequences)
{
    EXPECT_FALSE(LooksLikeUtf8(QStringLiteral("plain ascii")));
    EXPECT_TRUE(LooksLikeUtf8(QStringLiteral("Кириллица")));
    // The count is in letters, not bytes: two bytes of UTF-8 would take away only the last
    // Cyrillic letter.
    EXPECT_EQ(Utf8DropRight(QStringLiteral("Привет"), 2), QStringLiteral("Прив"));
    // The last argument chooses whether case is ignored: with true "б" matches "Б" at index 1,
    // with false the same search finds nothing.
    EXPECT_EQ(IndexOfText(QStringLiteral("б"), {QStringLiteral("А"), QStringLiteral("Б")}, true), 1);
    EXPECT_FALSE(TextInArray(QStringLiteral("б"), {QStringLiteral("А"), QStringLiteral("Б")}, false));
}

TEST(UpdaterException, WrappingKeepsTheFirstMessageAndRecordsTheTrail)
{
    // Both handlers catch by reference, which keeps the dynamic type. The second wrap sees a
    // std::exception that is really a TqdmException and has to carry its trail on, while message()
    // stays that of the innermost throw.
    try {
        try {
            try {
                throw Exception(QStringLiteral("нет таблицы"));
            } catch (const std::exception &e) {
                throw TqdmException(e, QStringLiteral("[OpenQuery]"));
            }
        } catch (const std::exception &e) {
            throw TqdmException(e, QStringLiteral("[Compare]"));
        }
    } catch (const TqdmException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("нет таблицы"));
        EXPECT_EQ(e.Context, QStringLiteral("[Compare]"));
        // An ASSERT, because the entries below are read by index. The newest earlier context comes
        // first and the original message last.
        ASSERT_EQ(e.TrailCount, 2);
        EXPECT_EQ(e.Trail[0], QStringLiteral("[OpenQuery]"));
        EXPECT_EQ(e.Trail[1], QStringLiteral("нет таблицы"));
        ASSERT_TRUE(e.InnerException);
        QStringList lines;
        // The star line holds the latest context and the message; after it the trail is written
        // from its last entry back to its first.
        e.WriteTrail([&](const QString &line) { lines << line; });
        EXPECT_EQ(lines, (QStringList{QStringLiteral("*[Compare] нет таблицы"), QStringLiteral(".нет таблицы"),
                                      QStringLiteral("[OpenQuery]")}));
    }
}

TEST(UpdaterException, ADeepTrailStaysWithinItsRoomAndKeepsTheMessageLast)
{
    // Wraps one error a hundred times. The contexts c0 to c98 and the message would need 100
    // entries, so once the room is full the message must keep the last slot and contexts between
    // it and the newest ones give way.
    TqdmException e(std::runtime_error("first"), QStringLiteral("c0"));
    for (int i = 1; i < 100; ++i)
        e = TqdmException(TqdmException(e), QStringLiteral("c%1").arg(i));
    EXPECT_EQ(e.message(), QStringLiteral("first"));
    EXPECT_EQ(e.Context, QStringLiteral("c99"));
    ASSERT_EQ(e.TrailCount, TqdmException::TrailSize);
    EXPECT_EQ(e.Trail[0], QStringLiteral("c98"));
    EXPECT_EQ(e.Trail[1], QStringLiteral("c97"));
    EXPECT_EQ(e.Trail[TqdmException::TrailSize - 1], QStringLiteral("first"));
}

struct Throwing
{
    // Static, because a unique_ptr holds its own deleter object and the count has to be common to
    // them. The test sets it to zero before use.
    static inline int freed = 0;
};
struct ThrowingDeleter
{
    // Deletes and counts before it throws, so the int is not leaked and the count is right even on
    // failure. The reset and the destructor of unique_ptr are noexcept, so an exception leaving
    // this deleter there would end the program; the helpers under test have to call it some other
    // way.
    void operator()(int *p) const
    {
        delete p;
        ++Throwing::freed;
        throw Exception(QStringLiteral("destructor failed"));
    }
};

TEST(UpdaterSqlHelpers, SafeFreeAndNilSwallowsAndNulls)
{
    Throwing::freed = 0;
    std::unique_ptr<int, ThrowingDeleter> object(new int(3));
    EXPECT_NO_THROW(SafeFreeAndNil(object));
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(Throwing::freed, 1);

    using Items = std::vector<std::pair<QString, std::unique_ptr<int, ThrowingDeleter>>>;
    // Two objects with an empty entry between them. The count rises from 1 to 3, so the failure on
    // "a" does not keep "c" from being freed, and the null entry never reaches the deleter.
    auto list = std::make_unique<Items>();
    list->emplace_back(QStringLiteral("a"), new int(1));
    list->emplace_back(QStringLiteral("b"), nullptr);
    list->emplace_back(QStringLiteral("c"), new int(2));
    EXPECT_NO_THROW(FreeListObjects(list));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Throwing::freed, 3);
}

TEST(UpdaterVariables, PlaceholdersAreReplacedByTheRules)
{
    TVariables v;
    v.SetValue(QStringLiteral("A"), QStringLiteral("1"));
    QString out;
    // Substitute replaces what out held: the same string is reused below and shows only the newest
    // result.
    v.Substitute(out, QStringLiteral("x{A}y{A}"));
    EXPECT_EQ(out, QStringLiteral("x1y1"));
    // GetValue ignores case, whereas Substitute does not, as {name} in the next block stays
    // untouched. An unknown name gives an empty string.
    EXPECT_EQ(v.GetValue(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(v.GetValue(QStringLiteral("none")), QString());

    TVariables cased;
    cased.SetValue(QStringLiteral("Name"), QStringLiteral("N"));
    cased.Substitute(out, QStringLiteral("{Name}{name}"));
    EXPECT_EQ(out, QStringLiteral("N{name}"));
    // SetValue finds the existing entry without regard to case and overwrites it, so the count
    // stays 1.
    cased.SetValue(QStringLiteral("NAME"), QStringLiteral("M"));
    EXPECT_EQ(cased.Count(), 1);
    EXPECT_EQ(cased.GetValue(QStringLiteral("Name")), QStringLiteral("M"));

    // Earlier variables are not seen again; later ones are.
    TVariables chain;
    chain.SetValue(QStringLiteral("first"), QStringLiteral("[{second}]"));
    chain.SetValue(QStringLiteral("second"), QStringLiteral("<{first}>"));
    // First {first} becomes [{second}], then {second} becomes <{first}>. The variable first has
    // had its turn, so the new {first} remains as text.
    chain.Substitute(out, QStringLiteral("{first}"));
    EXPECT_EQ(out, QStringLiteral("[<{first}>]"));

    TVariables self;
    // A value that names its own variable is not expanded again, so the substitution ends after
    // one pass.
    self.SetValue(QStringLiteral("loop"), QStringLiteral("a{loop}b"));
    self.Substitute(out, QStringLiteral("{loop}-{loop}"));
    EXPECT_EQ(out, QStringLiteral("a{loop}b-a{loop}b"));
}

TEST(UpdaterCommands, LookupAndWrappedFailures)
{
    TCommands commands;
    QStringList calls;
    commands.AddCommand(QStringLiteral("Copy"), [&](const QString &a, const QString &b, const QString &c) {
        calls << a + b + c;
    });
    commands.AddCommand(QStringLiteral("Fail"), [](const QString &, const QString &, const QString &) {
        throw Exception(QStringLiteral("нет файла"));
    });
    // A command nobody registered is ignored without an error.
    EXPECT_NO_THROW(commands.ProcessCommand(QStringLiteral("unknown"), QStringLiteral("1"), {}, {}));
    commands.ProcessCommand(QStringLiteral("COPY"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("123")});
    // Differs from "Copy" only in case, so it replaces that handler and the count stays 2; the
    // next call records only its first argument.
    commands.AddCommand(QStringLiteral("copy"), [&](const QString &a, const QString &, const QString &) { calls << a; });
    EXPECT_EQ(commands.Count(), 2);
    commands.ProcessCommand(QStringLiteral("Copy"), QStringLiteral("x"), {}, {});
    EXPECT_EQ(calls.last(), QStringLiteral("x"));
    // A handler's exception arrives wrapped: the context lists the three arguments, while the
    // message is still the handler's own.
    try {
        commands.ProcessCommand(QStringLiteral("fail"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        FAIL() << "no exception";
    } catch (const TqdmException &e) {
        EXPECT_EQ(e.Context, QStringLiteral("ProcessCommand(a,b,c)"));
        EXPECT_EQ(e.message(), QStringLiteral("нет файла"));
    }
}

} // namespace
