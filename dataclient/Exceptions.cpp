#include "Exceptions.h"

#include "ProtocolCodes.h"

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
    switch (TResultCode(code)) {
    case TResultCode::Ok:
        return;
    case TResultCode::Disconnected:
        throw DisconnectedException();
    case TResultCode::Timeout:
        throw TimeoutException();
    case TResultCode::Cancelled:
        throw CancelledException();
    case TResultCode::Busy:
        throw BusyException();
    case TResultCode::Generic:
        throw GenericException(text);
    case TResultCode::DataCRC:
        throw DataCRCException();
    case TResultCode::CommandNotFound:
        throw CommandNotFoundException();
    case TResultCode::MessageType:
        throw MessageTypeException();
    case TResultCode::AnswerNotValid:
        throw AnswerNotValidException();
    case TResultCode::DatabaseNotFound:
        throw DatabaseNotFoundException();
    case TResultCode::Database:
        throw DatabaseException(text);
    case TResultCode::ReconnectToDatabase:
        throw ReconnectToDatabaseException(text);
    case TResultCode::DataFormat:
        throw DataFormatException(std::move(origin));
    case TResultCode::Deserialization:
        throw DeserializationException(std::move(origin));
    case TResultCode::Serialization:
        throw SerializationException(std::move(origin));
    case TResultCode::Parameter:
        throw ParameterException(text);
    default:
        throw CommandException(std::move(origin), code, text);
    }
}

std::unique_ptr<CommandException> CommandException::CommandErrorForCode(qint32 code)
{
    switch (TResultCode(code)) {
    case TResultCode::Ok:
        return nullptr;
    case TResultCode::Disconnected:
        return std::make_unique<DisconnectedException>();
    case TResultCode::Timeout:
        return std::make_unique<TimeoutException>();
    case TResultCode::Cancelled:
        return std::make_unique<CancelledException>();
    case TResultCode::Busy:
        return std::make_unique<BusyException>();
    case TResultCode::Generic:
        return std::make_unique<GenericException>(QString());
    case TResultCode::DataCRC:
        return std::make_unique<DataCRCException>();
    case TResultCode::CommandNotFound:
        return std::make_unique<CommandNotFoundException>();
    case TResultCode::MessageType:
        return std::make_unique<MessageTypeException>();
    case TResultCode::AnswerNotValid:
        return std::make_unique<AnswerNotValidException>();
    case TResultCode::DatabaseNotFound:
        return std::make_unique<DatabaseNotFoundException>();
    case TResultCode::ReconnectToDatabase:
        return std::make_unique<ReconnectToDatabaseException>(QString());
    case TResultCode::DataFormat:
        return std::make_unique<DataFormatException>(nullptr);
    case TResultCode::Deserialization:
        return std::make_unique<DeserializationException>(nullptr);
    case TResultCode::Serialization:
        return std::make_unique<SerializationException>(nullptr);
    default:
        // 104 and 303 included: there is no text to build their messages from.
        return std::make_unique<CommandException>(nullptr, code, QString());
    }
}

// Descendants

DisconnectedException::DisconnectedException()
    : CommandException(nullptr, qint32Of(TResultCode::Disconnected), QStringLiteral("Socket disconnected."))
{
}

TimeoutException::TimeoutException()
    : CommandException(nullptr, qint32Of(TResultCode::Timeout), QStringLiteral("Timeout."))
{
}

CancelledException::CancelledException()
    : CommandException(nullptr, qint32Of(TResultCode::Cancelled), QStringLiteral("Cancelled by user."))
{
}

BusyException::BusyException()
    : CommandException(nullptr, qint32Of(TResultCode::Busy), QStringLiteral("Socket is busy."))
{
}

GenericException::GenericException(const QString &text)
    : CommandException(nullptr, qint32Of(TResultCode::Generic), text)
{
}

DataCRCException::DataCRCException()
    : CommandException(nullptr, qint32Of(TResultCode::DataCRC), QStringLiteral("Wrong data CRC."))
{
}

CommandNotFoundException::CommandNotFoundException()
    : CommandException(nullptr, qint32Of(TResultCode::CommandNotFound), QStringLiteral("Command not found."))
{
}

MessageTypeException::MessageTypeException()
    : CommandException(nullptr, qint32Of(TResultCode::MessageType), QStringLiteral("Wrong message type."))
{
}

AnswerNotValidException::AnswerNotValidException()
    : CommandException(nullptr, qint32Of(TResultCode::AnswerNotValid), QStringLiteral("Wrong answer."))
{
}

ConfigurationException::ConfigurationException()
    : CommandException(nullptr, qint32Of(TResultCode::Configuration), QStringLiteral("Invalid server configuration."))
{
}

IdentificationException::IdentificationException()
    : CommandException(nullptr, qint32Of(TResultCode::Identification), QStringLiteral("Client not identified."))
{
}

DatabaseNotFoundException::DatabaseNotFoundException()
    : CommandException(nullptr, qint32Of(TResultCode::DatabaseNotFound), QStringLiteral("Database not found."))
{
}

DatabaseConnectionException::DatabaseConnectionException()
    : CommandException(nullptr, qint32Of(TResultCode::DatabaseConnection), QStringLiteral("Failed to connect to database."))
{
}

DatabaseException::DatabaseException(const QString &text)
    : CommandException(nullptr, qint32Of(TResultCode::Database), QStringLiteral("SQL error: ") + text)
{
}

ReconnectToDatabaseException::ReconnectToDatabaseException(const QString &database)
    : CommandException(nullptr, qint32Of(TResultCode::ReconnectToDatabase), QStringLiteral("Reconnect to database [%1]").arg(database)), Database(database)
{
}

std::unique_ptr<CommandException> ReconnectToDatabaseException::CopyWithDetail(const QString &) const
{
    return std::make_unique<ReconnectToDatabaseException>(Database);
}

DataFormatException::DataFormatException(std::shared_ptr<Exception> origin)
    : CommandException(std::move(origin), qint32Of(TResultCode::DataFormat), QStringLiteral("Data format not recognized."))
{
}

DeserializationException::DeserializationException(std::shared_ptr<Exception> origin)
    : CommandException(std::move(origin), qint32Of(TResultCode::Deserialization), QStringLiteral("Failed to deserialize input data. "))
{
}

DeserializationException::DeserializationException(PlainMessage, const QString &message)
    : CommandException(nullptr, 0, message)
{
}

SerializationException::SerializationException(std::shared_ptr<Exception> origin)
    : CommandException(std::move(origin), qint32Of(TResultCode::Serialization), QStringLiteral("Failed to serialize output data."))
{
}

// Declared with the number of SerializationException.
NoDatabaseConnectionException::NoDatabaseConnectionException()
    : CommandException(nullptr, qint32Of(TResultCode::Serialization), QStringLiteral("No database connection."))
{
}

ParameterException::ParameterException(const QString &text)
    : CommandException(nullptr, qint32Of(TResultCode::Parameter),
                       QStringLiteral("Invalid input parameters") + (text.isEmpty() ? QString() : QStringLiteral(": ") + text)
                           + QLatin1Char('.'))
{
}

// SocketException

SocketException::SocketException(qint32 code, const QString &message)
    : Exception(message), Code(code)
{
}
