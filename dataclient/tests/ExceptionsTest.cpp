/*
 * Checks the exception classes from Exceptions.h: their codes, texts, origins, copying, cloning
 * and inheritance. The largest test runs a table of codes through RaiseCommandError, which throws,
 * and CommandErrorForCode, which returns an object, and passes both results to one shared checker.
 * The remaining tests build exceptions directly and look at ToString, CopyWithDetail, clone with
 * raise, and the client-side hierarchy. The tests share no mutable state, so they can run in any
 * order.
 */
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <typeindex>

namespace {

// What one exception object must look like. Strings are UTF-8 literals that the checker converts
// to QString before comparing.
struct Expected
{
    // std::type_info cannot be copied, whereas std::type_index can, which lets the expected type
    // sit in a table row.
    std::type_index type;
    const char *className;
    const char *message;
    // False is a strict demand that Origin be null, not a sign that the origin is left unchecked.
    bool hasOrigin;
};

// One code with separate expectations for each direction, because the two can differ. Code 104 is
// raised as DatabaseException with the text "SQL error: t", but comes back from
// CommandErrorForCode as a plain CommandException with an empty message.
struct CodeCase
{
    qint32 code;
    Expected raised;   // RaiseCommandError(origin, code, "t")
    Expected returned; // CommandErrorForCode(code)
};

// The origin argument is compared only when x.hasOrigin is set. The comparison is by address, so
// an equal copy of the origin would not pass.
void checkException(const CommandException &e, qint32 code, const Expected &x, const Exception *origin)
{
    // typeid on a polymorphic reference yields the dynamic type, so this is an exact match: a
    // derived class does not pass where the base is expected, nor the reverse.
    EXPECT_EQ(std::type_index(typeid(e)), x.type);
    EXPECT_EQ(e.className(), QString::fromUtf8(x.className));
    EXPECT_EQ(e.Code, code);
    EXPECT_EQ(e.message(), QString::fromUtf8(x.message));
    if (x.hasOrigin) {
        EXPECT_EQ(e.Origin.get(), origin);
    } else {
        EXPECT_EQ(e.Origin, nullptr);
    }
}

} // namespace

TEST(CommandException, EveryCodeMapsInBothDirections)
{
    using T = std::type_index;
    // Expected type for codes that give the base class itself. That covers unlisted codes such as
    // 777 and -5, and also 50, 51 and 101, although classes carrying those codes exist.
    const T plain = typeid(CommandException);
    const CodeCase cases[] = {
        {-1, {typeid(DisconnectedException), "DisconnectedException", "Socket disconnected.", false},
         {typeid(DisconnectedException), "DisconnectedException", "Socket disconnected.", false}},
        {-2, {typeid(TimeoutException), "TimeoutException", "Timeout.", false},
         {typeid(TimeoutException), "TimeoutException", "Timeout.", false}},
        {-3, {typeid(CancelledException), "CancelledException", "Cancelled by user.", false},
         {typeid(CancelledException), "CancelledException", "Cancelled by user.", false}},
        {-4, {typeid(BusyException), "BusyException", "Socket is busy.", false},
         {typeid(BusyException), "BusyException", "Socket is busy.", false}},
        {1, {typeid(GenericException), "GenericException", "t", false},
         {typeid(GenericException), "GenericException", "", false}},
        {2, {typeid(DataCRCException), "DataCRCException", "Wrong data CRC.", false},
         {typeid(DataCRCException), "DataCRCException", "Wrong data CRC.", false}},
        {3, {typeid(CommandNotFoundException), "CommandNotFoundException", "Command not found.", false},
         {typeid(CommandNotFoundException), "CommandNotFoundException", "Command not found.", false}},
        {4, {typeid(MessageTypeException), "MessageTypeException", "Wrong message type.", false},
         {typeid(MessageTypeException), "MessageTypeException", "Wrong message type.", false}},
        {5, {typeid(AnswerNotValidException), "AnswerNotValidException", "Wrong answer.", false},
         {typeid(AnswerNotValidException), "AnswerNotValidException", "Wrong answer.", false}},
        {50, {plain, "CommandException", "t", true}, {plain, "CommandException", "", false}},
        {51, {plain, "CommandException", "t", true}, {plain, "CommandException", "", false}},
        {100, {typeid(DatabaseNotFoundException), "DatabaseNotFoundException", "Database not found.", false},
         {typeid(DatabaseNotFoundException), "DatabaseNotFoundException", "Database not found.", false}},
        {101, {plain, "CommandException", "t", true}, {plain, "CommandException", "", false}},
        {104, {typeid(DatabaseException), "DatabaseException", "SQL error: t", false},
         {plain, "CommandException", "", false}},
        {105, {typeid(ReconnectToDatabaseException), "ReconnectToDatabaseException", "Reconnect to database [t]", false},
         {typeid(ReconnectToDatabaseException), "ReconnectToDatabaseException", "Reconnect to database []", false}},
        {200, {typeid(DataFormatException), "DataFormatException", "Data format not recognized.", true},
         {typeid(DataFormatException), "DataFormatException", "Data format not recognized.", false}},
        {201, {typeid(DeserializationException), "DeserializationException", "Failed to deserialize input data. ", true},
         {typeid(DeserializationException), "DeserializationException", "Failed to deserialize input data. ", false}},
        {202, {typeid(SerializationException), "SerializationException", "Failed to serialize output data.", true},
         {typeid(SerializationException), "SerializationException", "Failed to serialize output data.", false}},
        {303, {typeid(ParameterException), "ParameterException", "Invalid input parameters: t.", false},
         {plain, "CommandException", "", false}},
        {777, {plain, "CommandException", "t", true}, {plain, "CommandException", "", false}},
        {-5, {plain, "CommandException", "t", true}, {plain, "CommandException", "", false}},
    };

    const auto origin = std::make_shared<Exception>(QStringLiteral("cause"));
    for (const auto &c : cases) {
        // Adds the current code to failure messages, since the rows all run through the same
        // assertions.
        SCOPED_TRACE(c.code);
        // Without this flag, a call that returned normally would skip the handler and its checks,
        // and the row would pass unnoticed.
        bool thrown = false;
        try {
            CommandException::RaiseCommandError(origin, c.code, QStringLiteral("t"));
        } catch (const CommandException &e) {
            thrown = true;
            checkException(e, c.code, c.raised, origin.get());
        }
        EXPECT_TRUE(thrown);

        std::unique_ptr<CommandException> made;
        ASSERT_NO_THROW(made = CommandException::CommandErrorForCode(c.code));
        // Fatal on purpose: the next check dereferences the pointer. Null is the result expected
        // for code 0, which is therefore tested outside the table.
        ASSERT_NE(made, nullptr);
        checkException(*made, c.code, c.returned, nullptr);
        // Database is declared on the derived class, hence the downcast. With no text to take a
        // name from, it must be empty, matching the "[]" in the expected message.
        if (c.code == 105) {
            EXPECT_EQ(static_cast<ReconnectToDatabaseException &>(*made).Database, QString());
        }
    }

    // Code 0 is success in both directions, whatever the text.
    EXPECT_NO_THROW(CommandException::RaiseCommandError(origin, 0, QStringLiteral("ignored")));
    // Success is reported as a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(CommandException::CommandErrorForCode(0), nullptr);
}

// Builds directly the classes that the code mapping does not produce, or, for ParameterException,
// a variant it does not cover. Code 202 appears here for NoDatabaseConnectionException, while the
// mapping turns 202 into SerializationException, so a code alone does not identify a class.
TEST(CommandException, DeclaredOnlyClassesCarryTheirCodesAndTexts)
{
    struct Case { std::unique_ptr<CommandException> e; const char *className; qint32 code; const char *message; };
    // Each element owns a move-only pointer, so a std::vector filled from a braced list would not
    // compile here; a plain array does.
    Case cases[] = {
        {std::make_unique<ConfigurationException>(), "ConfigurationException", 50, "Invalid server configuration."},
        {std::make_unique<IdentificationException>(), "IdentificationException", 51, "Client not identified."},
        {std::make_unique<DatabaseConnectionException>(), "DatabaseConnectionException", 101, "Failed to connect to database."},
        {std::make_unique<NoDatabaseConnectionException>(), "NoDatabaseConnectionException", 202, "No database connection."},
        {std::make_unique<ParameterException>(QString()), "ParameterException", 303, "Invalid input parameters."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.e->className(), QString::fromUtf8(c.className));
        EXPECT_EQ(c.e->Code, c.code) << c.className;
        EXPECT_EQ(c.e->message(), QString::fromUtf8(c.message)) << c.className;
        EXPECT_EQ(c.e->Origin, nullptr) << c.className;
    }
}

TEST(CommandException, ToStringWithAndWithoutOrigin)
{
    EXPECT_EQ(TimeoutException().ToString(), QStringLiteral("Class: TimeoutException, Code: -2, Message: Timeout."));

    const DeserializationException e(std::make_shared<CommandException>(nullptr, 7, QStringLiteral("m")));
    // The two spaces before "origin" are intended: the message ends in one and the suffix starts
    // with another. The origin contributes its class name and message, but not its code 7.
    EXPECT_EQ(e.ToString(), QStringLiteral("Class: DeserializationException, Code: 201, "
                                           "Message: Failed to deserialize input data.  origin(CommandException: m)"));

    // Placeholders inside messages are not substituted again.
    EXPECT_EQ(DatabaseException(QStringLiteral("%1 %2")).ToString(),
              QStringLiteral("Class: DatabaseException, Code: 104, Message: SQL error: %1 %2"));
}

TEST(CommandException, CopyWithDetailAndThroughBasePointer)
{
    const DatabaseException db(QStringLiteral("syntax"));
    const CommandException &base = db;
    // The detail is appended after a newline and the code is kept, but the result is a plain
    // CommandException, so a handler for DatabaseException would no longer match it.
    const auto copy = base.CopyWithDetail(QStringLiteral("select 1"));
    const auto &copied = *copy;
    EXPECT_EQ(std::type_index(typeid(copied)), std::type_index(typeid(CommandException)));
    EXPECT_EQ(copy->Code, 104);
    EXPECT_EQ(copy->message(), QStringLiteral("SQL error: syntax\nselect 1"));
    EXPECT_EQ(copy->Origin, nullptr);

    const DataFormatException withOrigin(std::make_shared<Exception>(QStringLiteral("x")));
    // The copy drops the origin even when the source has one.
    EXPECT_EQ(withOrigin.CopyWithDetail(QStringLiteral("d"))->Origin, nullptr);

    const ReconnectToDatabaseException rc(QStringLiteral("b"));
    // Calling through the base reference shows that CopyWithDetail dispatches virtually.
    // ReconnectToDatabaseException ignores the detail and keeps its own type and database name.
    const CommandException &rcBase = rc;
    const auto rcCopy = rcBase.CopyWithDetail(QStringLiteral("ignored"));
    const auto &rcCopied = *rcCopy;
    // Fatal because the static_cast below is valid only if the object really has this type.
    ASSERT_EQ(std::type_index(typeid(rcCopied)), std::type_index(typeid(ReconnectToDatabaseException)));
    EXPECT_EQ(rcCopy->message(), QStringLiteral("Reconnect to database [b]"));
    EXPECT_EQ(static_cast<ReconnectToDatabaseException &>(*rcCopy).Database, QStringLiteral("b"));
    EXPECT_EQ(rcCopy->Code, 105);
}

TEST(CommandException, CloneAndRaiseKeepTypeAndOrigin)
{
    auto origin = std::make_shared<Exception>(QStringLiteral("cause"));
    std::unique_ptr<Exception> stored;
    {
        const SerializationException e(origin);
        // clone() hands over a raw owning pointer, which stored takes. The source exception is
        // destroyed at the end of this block, so the clone must stand on its own.
        stored.reset(e.clone());
    }
    // Gives up the test's own reference, leaving the clone's share to keep the origin alive until
    // it is read in the handler.
    origin.reset();
    try {
        // raise() is called through the base pointer yet must throw the full derived type. A
        // sliced exception would miss the handler below and escape the test.
        stored->raise();
        FAIL() << "raise() returned";
    } catch (const SerializationException &e) {
        EXPECT_EQ(e.Code, 202);
        ASSERT_NE(e.Origin, nullptr);
        EXPECT_EQ(e.Origin->message(), QStringLiteral("cause"));
    }
}

TEST(ClientExceptions, HierarchyAndNames)
{
    try {
        // Caught through its base class, while className() still reports the thrown class with its
        // exact spelling, "QdmDB" included.
        throw QdmDBClientInvalidCommandException(QStringLiteral("unknown"));
    } catch (const QdmDbClientCommandException &e) {
        EXPECT_EQ(e.className(), QStringLiteral("QdmDBClientInvalidCommandException"));
        EXPECT_EQ(e.message(), QStringLiteral("unknown"));
    }
    static_assert(std::is_base_of_v<QdmDbClientCommandException, QdmDbClientFileNotFoundException>);
    static_assert(std::is_base_of_v<QdmDbClientException, QdmDbClientConnectionException>);
    static_assert(std::is_base_of_v<QdmDbClientException, QdmDbClientTimeoutException>);
    // A handler for command errors must not swallow timeouts; the two meet only at
    // QdmDbClientException.
    static_assert(!std::is_base_of_v<QdmDbClientCommandException, QdmDbClientTimeoutException>);
    // SocketException has a Code as well, but a CommandException handler does not catch it.
    static_assert(!std::is_base_of_v<CommandException, SocketException>);
    EXPECT_EQ(QdmDbClientFileNotFoundException().className(), QStringLiteral("QdmDbClientFileNotFoundException"));
    EXPECT_EQ(QdmDbClientConnectionException().className(), QStringLiteral("QdmDbClientConnectionException"));
    EXPECT_EQ(QdmDbClientTimeoutException().className(), QStringLiteral("QdmDbClientTimeoutException"));

    const SocketException se(3, QStringLiteral("reset"));
    EXPECT_EQ(se.Code, 3);
    EXPECT_EQ(se.message(), QStringLiteral("reset"));
    EXPECT_EQ(se.className(), QStringLiteral("SocketException"));
}
