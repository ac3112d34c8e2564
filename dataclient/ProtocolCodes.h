#pragma once

#include <QtGlobal>

// The numbers of the data-service protocol, named once for the client
// library and the stand-in. Packets carry them as 32-bit integers. Also the
// few words of error answers the client reads.

// Command codes of the requests, one per command class. Every request is a
// Query message but the test, a Test message with the code 1.
enum class TCommandCode : qint32 {
    Test = 1,
    Identify = 1,
    Databases = 2,
    Connect = 3,
    Disconnect = 4,
    Query = 5,
    Exec = 6,
    Clients = 7,
    ClientLocks = 8,
    AddLock = 9,
    RemoveLock = 10,
    DisconnectClient = 11,
    DirectoryListing = 12,
    GetFile = 13,
    SetFile = 14,
    RemoveFile = 15,
    ClearLocks = 16,
    RemoveDirectory = 17,
    Table = 18,
    TableInsertUpdate = 19,
    TableDelete = 20,
    Message = 21,
    SetUpdateInfo = 23,
    GetUpdate = 24,
    CreateBackup = 25,
    GetBackupSchedule = 26,
    SetBackupSchedule = 27,
    GetDatabaseInfo = 28,
    CopyFile = 30,
    UpdateClient = 32,
    GetFilePart = 33,
    GetFileInfo = 34,
    StartFile = 37,
    FilePart = 38,
    ClientInfo = 56,
    ServerLog = 58,
    UserName = 59,
    OptionRead = 60,
    ServerRun = 61,
    VersionInfo = 62,
    Login = 63,
};

// Result codes of an answer, each with its exception class on the client;
// the negative ones are the read loop's end states and never travel.
enum class TResultCode : qint32 {
    Ok = 0,
    Disconnected = -1,
    Timeout = -2,
    Cancelled = -3,
    Busy = -4,
    Generic = 1,
    DataCRC = 2,
    CommandNotFound = 3,
    MessageType = 4,
    AnswerNotValid = 5,
    Configuration = 50,
    Identification = 51,
    DatabaseNotFound = 100,
    DatabaseConnection = 101,
    Database = 104, // SQL error: the primary message of PostgreSQL
    ReconnectToDatabase = 105, // the message names the target database
    DataFormat = 200,
    Deserialization = 201,
    Serialization = 202,
    Parameter = 303,
    NoDatabase = 503,
    FileNotFound = 602,
};

// Feature bits of the service, learnt from the connect answer.
enum class TServerFeature : quint8 {
    Authentication = 1,     // the service checks logins itself
    OptionRead = 2,         // it offers the option-read command
    AddressWhiteList = 4,   // it checks the workstation's address
    ServerSecurityLog = 8,  // the security log goes through the server-log command
    FileOperationLog = 16,  // it records file operations itself
    ClientStatistics = 32,  // the client asks for its statistics after login
};

// Words of the service's error answers (code 104) that the client acts on.
namespace TServiceText {
// The database session broke before anything of the command reached it: the
// client reconnects and sends the command again.
inline constexpr const char *ConnectionBroken = "The Connection is broken.";
// It broke after the command had gone to the database: the command may have
// run, and sending it again could run it twice.
inline constexpr const char *OutcomeUnknown =
    "The database connection broke while the command ran; its outcome is unknown.";
} // namespace TServiceText

constexpr qint32 qint32Of(TCommandCode code)
{
    return qint32(code);
}

constexpr qint32 qint32Of(TResultCode code)
{
    return qint32(code);
}

constexpr bool hasFeature(quint8 features, TServerFeature feature)
{
    return (features & quint8(feature)) != 0;
}
