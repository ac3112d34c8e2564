#include "Exceptions.h"

namespace {

#ifdef Q_OS_WIN
const QString LineEnd = QStringLiteral("\r\n");
#else
const QString LineEnd = QStringLiteral("\n");
#endif

} // namespace

// CommandException

CommandException::CommandException(std::shared_ptr<Exception> origin, qint32 code, const QString &message)
    : Exception(message), Code(code), Origin(std::move(origin))
{
}

QString CommandException::ToString() const
{
    if (Origin)
        return QStringLiteral("Class: %1, Code: %2, Message: %3 origin(%4: %5)")
            .arg(className(), QString::number(Code), message(), Origin->className(), Origin->message());
    return QStringLiteral("Class: %1, Code: %2, Message: %3").arg(className(), QString::number(Code), message());
}

std::unique_ptr<CommandException> CommandException::CopyWithDetail(const QString &detail) const
{
    return std::make_unique<CommandException>(nullptr, Code, message() + LineEnd + detail);
}

void CommandException::RaiseCommandError(std::shared_ptr<Exception> origin, qint32 code, const QString &text)
{
    switch (code) {
    case 0:
        return;
    case -1:
        throw DisconnectedException();
    case -2:
        throw TimeoutException();
    case -3:
        throw CancelledException();
    case -4:
        throw BusyException();
    case 1:
        throw GenericException(text);
    case 2:
        throw DataCRCException();
    case 3:
        throw CommandNotFoundException();
    case 4:
        throw MessageTypeException();
    case 5:
        throw AnswerNotValidException();
    case 100:
        throw DatabaseNotFoundException();
    case 104:
        throw DatabaseException(text);
    case 105:
        throw ReconnectToDatabaseException(text);
    case 200:
        throw DataFormatException(std::move(origin));
    case 201:
        throw DeserializationException(std::move(origin));
    case 202:
        throw SerializationException(std::move(origin));
    case 303:
        throw ParameterException(text);
    default:
        throw CommandException(std::move(origin), code, text);
    }
}

std::unique_ptr<CommandException> CommandException::CommandErrorForCode(qint32 code)
{
    switch (code) {
    case 0:
        return nullptr;
    case -1:
        return std::make_unique<DisconnectedException>();
    case -2:
        return std::make_unique<TimeoutException>();
    case -3:
        return std::make_unique<CancelledException>();
    case -4:
        return std::make_unique<BusyException>();
    case 1:
        return std::make_unique<GenericException>(QString());
    case 2:
        return std::make_unique<DataCRCException>();
    case 3:
        return std::make_unique<CommandNotFoundException>();
    case 4:
        return std::make_unique<MessageTypeException>();
    case 5:
        return std::make_unique<AnswerNotValidException>();
    case 100:
        return std::make_unique<DatabaseNotFoundException>();
    case 105:
        return std::make_unique<ReconnectToDatabaseException>(QString());
    case 200:
        return std::make_unique<DataFormatException>(nullptr);
    case 201:
        return std::make_unique<DeserializationException>(nullptr);
    case 202:
        return std::make_unique<SerializationException>(nullptr);
    default:
        // 104 and 303 included: there is no text to build their messages from.
        return std::make_unique<CommandException>(nullptr, code, QString());
    }
}

// Descendants

DisconnectedException::DisconnectedException()
    : CommandException(nullptr, -1, QStringLiteral("Socket disconnected."))
{
}

TimeoutException::TimeoutException()
    : CommandException(nullptr, -2, QStringLiteral("Timeout."))
{
}

CancelledException::CancelledException()
    : CommandException(nullptr, -3, QStringLiteral("Cancelled by user."))
{
}

BusyException::BusyException()
    : CommandException(nullptr, -4, QStringLiteral("Socket is busy."))
{
}

GenericException::GenericException(const QString &text)
    : CommandException(nullptr, 1, text)
{
}

DataCRCException::DataCRCException()
    : CommandException(nullptr, 2, QStringLiteral("Wrong data CRC."))
{
}

CommandNotFoundException::CommandNotFoundException()
    : CommandException(nullptr, 3, QStringLiteral("Command not found."))
{
}

MessageTypeException::MessageTypeException()
    : CommandException(nullptr, 4, QStringLiteral("Wrong message type."))
{
}

AnswerNotValidException::AnswerNotValidException()
    : CommandException(nullptr, 5, QStringLiteral("Wrong answer."))
{
}

ConfigurationException::ConfigurationException()
    : CommandException(nullptr, 50, QStringLiteral("Invalid server configuration."))
{
}

IdentificationException::IdentificationException()
    : CommandException(nullptr, 51, QStringLiteral("Client not identified."))
{
}

DatabaseNotFoundException::DatabaseNotFoundException()
    : CommandException(nullptr, 100, QStringLiteral("Database not found."))
{
}

DatabaseConnectionException::DatabaseConnectionException()
    : CommandException(nullptr, 101, QStringLiteral("Failed to connect to database."))
{
}

DatabaseException::DatabaseException(const QString &text)
    : CommandException(nullptr, 104, QStringLiteral("SQL error: ") + text)
{
}

ReconnectToDatabaseException::ReconnectToDatabaseException(const QString &database)
    : CommandException(nullptr, 105, QStringLiteral("Reconnect to database [%1]").arg(database)), Database(database)
{
}

std::unique_ptr<CommandException> ReconnectToDatabaseException::CopyWithDetail(const QString &) const
{
    return std::make_unique<ReconnectToDatabaseException>(Database);
}

DataFormatException::DataFormatException(std::shared_ptr<Exception> origin)
    : CommandException(std::move(origin), 200, QStringLiteral("Data format not recognized."))
{
}

DeserializationException::DeserializationException(std::shared_ptr<Exception> origin)
    : CommandException(std::move(origin), 201, QStringLiteral("Failed to deserialize input data. "))
{
}

DeserializationException::DeserializationException(PlainMessage, const QString &message)
    : CommandException(nullptr, 0, message)
{
}

SerializationException::SerializationException(std::shared_ptr<Exception> origin)
    : CommandException(std::move(origin), 202, QStringLiteral("Failed to serialize output data."))
{
}

NoDatabaseConnectionException::NoDatabaseConnectionException()
    : CommandException(nullptr, 202, QStringLiteral("No database connection."))
{
}

ParameterException::ParameterException(const QString &text)
    : CommandException(nullptr, 303,
                       QStringLiteral("Invalid input parameters") + (text.isEmpty() ? QString() : QStringLiteral(": ") + text)
                           + QLatin1Char('.'))
{
}

// SocketException

SocketException::SocketException(qint32 code, const QString &message)
    : Exception(message), Code(code)
{
}
