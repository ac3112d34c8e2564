#pragma once

#include "Exception.h"

#include <QString>
#include <QtGlobal>
#include <memory>

// A failure of the data-service protocol. Callers test Code, not the class.
class CommandException : public Exception
{
    XP_EXCEPTION_BODY(CommandException)
public:
    CommandException(std::shared_ptr<Exception> origin, qint32 code, const QString &message);

    // "Class: ..., Code: ..., Message: ..." plus the origin when there is one.
    virtual QString ToString() const;
    // A plain CommandException with the same code, no origin and Detail on a
    // new line after the message; owned by the caller, who raises it.
    virtual std::unique_ptr<CommandException> CopyWithDetail(const QString &detail) const;

    // Raises the exception that belongs to a result code; returns for 0.
    static void RaiseCommandError(std::shared_ptr<Exception> origin, qint32 code, const QString &text);
    // The exception for a code without raising it; nullptr for 0.
    static std::unique_ptr<CommandException> CommandErrorForCode(qint32 code);

    qint32 Code = 0;
    // Shared so that copies made by clone() keep the cause alive too.
    std::shared_ptr<Exception> Origin;
};

class DisconnectedException : public CommandException
{
    XP_EXCEPTION_BODY(DisconnectedException)
public:
    DisconnectedException();
};

class TimeoutException : public CommandException
{
    XP_EXCEPTION_BODY(TimeoutException)
public:
    TimeoutException();
};

class CancelledException : public CommandException
{
    XP_EXCEPTION_BODY(CancelledException)
public:
    CancelledException();
};

class BusyException : public CommandException
{
    XP_EXCEPTION_BODY(BusyException)
public:
    BusyException();
};

class GenericException : public CommandException
{
    XP_EXCEPTION_BODY(GenericException)
public:
    explicit GenericException(const QString &text);
};

class DataCRCException : public CommandException
{
    XP_EXCEPTION_BODY(DataCRCException)
public:
    DataCRCException();
};

class CommandNotFoundException : public CommandException
{
    XP_EXCEPTION_BODY(CommandNotFoundException)
public:
    CommandNotFoundException();
};

class MessageTypeException : public CommandException
{
    XP_EXCEPTION_BODY(MessageTypeException)
public:
    MessageTypeException();
};

class AnswerNotValidException : public CommandException
{
    XP_EXCEPTION_BODY(AnswerNotValidException)
public:
    AnswerNotValidException();
};

class ConfigurationException : public CommandException
{
    XP_EXCEPTION_BODY(ConfigurationException)
public:
    ConfigurationException();
};

class IdentificationException : public CommandException
{
    XP_EXCEPTION_BODY(IdentificationException)
public:
    IdentificationException();
};

class DatabaseNotFoundException : public CommandException
{
    XP_EXCEPTION_BODY(DatabaseNotFoundException)
public:
    DatabaseNotFoundException();
};

class DatabaseConnectionException : public CommandException
{
    XP_EXCEPTION_BODY(DatabaseConnectionException)
public:
    DatabaseConnectionException();
};

class DatabaseException : public CommandException
{
    XP_EXCEPTION_BODY(DatabaseException)
public:
    explicit DatabaseException(const QString &text);
};

class ReconnectToDatabaseException : public CommandException
{
    XP_EXCEPTION_BODY(ReconnectToDatabaseException)
public:
    explicit ReconnectToDatabaseException(const QString &database);

    // The copy names the same database; the detail is not used.
    std::unique_ptr<CommandException> CopyWithDetail(const QString &detail) const override;

    QString Database;
};

class DataFormatException : public CommandException
{
    XP_EXCEPTION_BODY(DataFormatException)
public:
    explicit DataFormatException(std::shared_ptr<Exception> origin);
};

class DeserializationException : public CommandException
{
    XP_EXCEPTION_BODY(DeserializationException)
public:
    explicit DeserializationException(std::shared_ptr<Exception> origin);
    // A plain message, code 0 and no origin: a value a payload column refused.
    struct PlainMessage {};
    DeserializationException(PlainMessage, const QString &message);
};

class SerializationException : public CommandException
{
    XP_EXCEPTION_BODY(SerializationException)
public:
    explicit SerializationException(std::shared_ptr<Exception> origin);
};

// Shares code 202 with SerializationException; no result code maps to it.
class NoDatabaseConnectionException : public CommandException
{
    XP_EXCEPTION_BODY(NoDatabaseConnectionException)
public:
    NoDatabaseConnectionException();
};

class ParameterException : public CommandException
{
    XP_EXCEPTION_BODY(ParameterException)
public:
    explicit ParameterException(const QString &text);
};

// Failures the connection component raises on the client's side.
XP_DECLARE_EXCEPTION(QdmDbClientException, Exception)
XP_DECLARE_EXCEPTION(QdmDbClientConnectionException, QdmDbClientException)
// The connection broke after a command that can change data had gone out and
// before its answer came: it may have run. Never sent again by the library.
XP_DECLARE_EXCEPTION(QdmDbClientOutcomeUnknownException, QdmDbClientConnectionException)
XP_DECLARE_EXCEPTION(QdmDbClientTimeoutException, QdmDbClientException)
XP_DECLARE_EXCEPTION(QdmDbClientCommandException, QdmDbClientException)
XP_DECLARE_EXCEPTION(QdmDbClientFileNotFoundException, QdmDbClientCommandException)
XP_DECLARE_EXCEPTION(QdmDBClientInvalidCommandException, QdmDbClientCommandException)

// The read loop's internal signal: code 0 means the connection is gone, any
// other code is a socket error the loop may survive.
class SocketException : public Exception
{
    XP_EXCEPTION_BODY(SocketException)
public:
    SocketException(qint32 code, const QString &message);

    qint32 Code = 0;
};
