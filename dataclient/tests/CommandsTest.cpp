#include "BSON.h"
#include "BufDataset.h"
#include "Commands.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "ScriptedPeer.h"
#include "Serializers.h"
#include "Streams.h"
#include "Variants.h"
#include "xpadressutil.h"
#include "Clock.h"

#include <gtest/gtest.h>

#include <functional>

using xp::test::NodePayload;

namespace {

struct Var
{
    QString Name;
    QVariant Value; // its type is the type the request must carry
};

struct CommandCase
{
    std::function<std::unique_ptr<TCommand>()> Make;
    QString ClassName;
    qint32 Code;
    std::vector<Var> Vars; // in the order they are written
};

QVariant i32(qint32 v)
{
    return QVariant::fromValue<qint32>(v);
}

QVariant i64(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

QVariant text(const char *v)
{
    return QString::fromUtf8(v);
}

template <typename C, typename... A> std::function<std::unique_ptr<TCommand>()> make(A... args)
{
    return [=] { return std::unique_ptr<TCommand>(std::make_unique<C>(args...)); };
}

QString s(const char *v)
{
    return QString::fromUtf8(v);
}

std::vector<CommandCase> commandTable()
{
    const QDateTime schedule(QDate(2026, 3, 1), QTime(2, 30));
    return {
        {make<TIdentifyCommand>(s("qova"), s("1.2.3"), 1, 77, s("desk-7")), "TIdentifyCommand", 1,
         {{"ClientType", i32(1)}, {"ClientName", text("desk-7")}, {"ComputerName", TAddressUtils::GetComputerName()},
          {"ProgramName", text("qova")}, {"ProgramVersion", text("1.2.3")}, {"UserName", TAddressUtils::GetUserName()},
          {"MacAddr", TAddressUtils::GetMacAddress()}, {"ClientCode", i32(77)}}},
        {make<TDatabasesCommand>(), "TDatabasesCommand", 2, {}},
        {make<TConnectCommand>(s("edu")), "TConnectCommand", 3, {{"Database", text("edu")}}},
        {make<TDisconnectCommand>(), "TDisconnectCommand", 4, {}},
        {make<TQueryCommand>(s("select * from t")), "TQueryCommand", 5,
         {{"Prepare", false}, {"Query", text("select * from t")}}},
        {make<TExecCommand>(s("delete from t;"), s(";")), "TExecCommand", 6,
         {{"Prepare", false}, {"Query", text("delete from t;")}, {"Delimiter", text(";")}}},
        {make<TClientsCommand>(), "TClientsCommand", 7, {}},
        {make<TClientLocksCommand>(qint64(5000000000)), "TClientLocksCommand", 8, {{"ID", i64(5000000000)}}},
        {make<TAddLockCommand>(s("people"), s("mid"), qint64(0)), "TAddLockCommand", 9,
         {{"Table", text("people")}, {"KeyField", text("mid")}, {"KeyValue", i64(0)}}},
        {make<TRemoveLockCommand>(s("people"), s("mid"), qint64(12), qint64(3)), "TRemoveLockCommand", 10,
         {{"Table", text("people")}, {"KeyField", text("mid")}, {"KeyValue", i64(12)}, {"ID", i64(3)}}},
        {make<TDisconnectClientCommand>(qint64(4)), "TDisconnectClientCommand", 11, {{"ID", i64(4)}}},
        {make<TDirectoryListingCommand>(s("docs/")), "TDirectoryListingCommand", 12, {{"Path", text("docs/")}}},
        {make<TGetFileCommand>(s("docs/a.pdf")), "TGetFileCommand", 13, {{"Path", text("docs/a.pdf")}}},
        {make<TRemoveFileCommand>(s("docs/a.pdf")), "TRemoveFileCommand", 15, {{"Path", text("docs/a.pdf")}}},
        {make<TClearLocksCommand>(qint64(9)), "TClearLocksCommand", 16, {{"ID", i64(9)}}},
        {make<TRemoveDirectoryCommand>(s("old")), "TRemoveDirectoryCommand", 17, {{"Path", text("old")}}},
        {make<TTableCommand>(s("groups"), s("id"), qint64(8)), "TTableCommand", 18,
         {{"Prepare", false}, {"Table", text("groups")}, {"KeyField", text("id")}, {"KeyValue", i64(8)}}},
        {make<TTableInsertUpdateCommand>(s("groups"), s("id"), qint64(0)), "TTableInsertUpdateCommand", 19,
         {{"Prepare", false}, {"Table", text("groups")}, {"KeyField", text("id")}, {"KeyValue", i64(0)}}},
        {make<TTableDeleteCommand>(s("groups"), s("id"), qint64(8)), "TTableDeleteCommand", 20,
         {{"Prepare", false}, {"Table", text("groups")}, {"KeyField", text("id")}, {"KeyValue", i64(8)}}},
        {make<TMessageCommand>(s("Иванов"), s("Привет")), "TMessageCommand", 21,
         {{"Author", text("Иванов")}, {"Message", text("Привет")}}},
        {make<TSetUpdateInfoCommand>(s("client"), s("42")), "TSetUpdateInfoCommand", 23,
         {{"Name", text("client")}, {"Serial", text("42")}}},
        {make<TGetUpdateCommand>(s("client"), s("qova.exe")), "TGetUpdateCommand", 24,
         {{"Name", text("client")}, {"File", text("qova.exe")}}},
        {make<TCreateBackupCommand>(s("/backup/x"), true), "TCreateBackupCommand", 25,
         {{"Wait", i32(1)}, {"Path", text("/backup/x")}}},
        {make<TGetBackupSchedule>(), "TGetBackupSchedule", 26, {}},
        {make<TSetBackupSchedule>(QVariant(schedule), s("/backup")), "TSetBackupSchedule", 27,
         {{"Schedule", schedule}, {"Path", text("/backup")}}},
        {make<TGetDatabaseInfo>(), "TGetDatabaseInfo", 28, {}},
        {make<TCopyFileCommand>(s("a"), s("b")), "TCopyFileCommand", 30, {{"SrcFile", text("a")}, {"DstFile", text("b")}}},
        {make<TUpdateClientCommand>(1, 2, 2, QList<qint32>{100, 50}), "TUpdateClientCommand", 32,
         {{"Program", i32(1)}, {"Part", i32(2)}, {"Command", i32(2)}, {"Pos", i32(100)}, {"Length", i32(50)}}},
        {make<TGetFilePartCommand>(s("big.bin"), qint64(1) << 33, 65536), "TGetFilePartCommand", 33,
         {{"Path", text("big.bin")}, {"From", i64(qint64(1) << 33)}, {"Size", i32(65536)}}},
        {make<TGetFileInfoCommand>(s("big.bin")), "TGetFileInfoCommand", 34, {{"Path", text("big.bin")}}},
        {make<TStartFileCommand>(s("big.bin"), qint64(600) << 20), "TStartFileCommand", 37,
         {{"Path", text("big.bin")}, {"Size", i64(qint64(600) << 20)}}},
        {make<TClientInfoCommand>(), "TClientInfoCommand", 56, {}},
        {make<TServerLogCommand>(3, s("login"), s("ok")), "TServerLogCommand", 58,
         {{"Type", i32(3)}, {"LogType", text("login")}, {"LogMessage", text("ok")}}},
        {make<TUserNameCommand>(s("desk-8")), "TUserNameCommand", 59, {{"ClientName", text("desk-8")}}},
        {make<TOptionReadCommand>(s("version")), "TOptionReadCommand", 60, {{"Option", text("version")}}},
        {make<TServerRunCommand>(s("backup.sh"), s("-q"), true), "TServerRunCommand", 61,
         {{"Command", text("backup.sh")}, {"Arguments", text("-q")}, {"Async", QVariant::fromValue<qint8>(1)}}},
        {make<TVersionInfoCommand>(), "TVersionInfoCommand", 62, {}},
        {make<TLoginCommand>(1, 0, s("admin"), s("*ABC")), "TLoginCommand", 63,
         {{"Client", i32(1)}, {"Mode", i32(0)}, {"Login", text("admin")}, {"Password", text("*ABC")}}},
    };
}

std::vector<Var> varsOf(const TDataNode *node)
{
    std::vector<Var> vars;
    if (!node)
        return vars;
    for (qint32 i = 0; i < node->Vars.Count(); ++i)
        vars.push_back({node->Vars.GetName(i), node->Vars.GetValue(i)});
    return vars;
}

QByteArray answerWithVars(const std::vector<Var> &vars)
{
    TDataNode node;
    for (const Var &v : vars)
        node.Vars.Add(v.Name, v.Value);
    return NodePayload(node);
}

// A command as it comes back from the connection: answered with these bytes.
class AnsweredCommand : public ::testing::Test
{
protected:
    void Answer(TCommand &command, qint32 resultCode, const QByteArray &bytes)
    {
        command.FormatFactory = &factory;
        command.ResultCode = resultCode;
        command.InputBytes = bytes;
    }

    TDataFormatFactory factory{dfBSON};
};

TEST(Commands, EveryCommandCarriesItsCodeAndItsRequestVariablesInOrder)
{
    for (const CommandCase &c : commandTable()) {
        SCOPED_TRACE(c.ClassName.toStdString());
        const auto command = c.Make();
        EXPECT_EQ(command->ClassName(), c.ClassName);
        EXPECT_EQ(command->Code, c.Code);
        EXPECT_EQ(command->MessageType, qint32(TMessageType::Query));
        EXPECT_EQ(command->Variant, 1);
        EXPECT_EQ(command->Sequence, 0);
        EXPECT_EQ(command->PayloadSize, 0);
        EXPECT_FALSE(command->Failure);
        // Without values there is no node, and the request goes out empty.
        EXPECT_EQ(command->OutputData == nullptr, c.Vars.empty());
        const std::vector<Var> vars = varsOf(command->OutputData.get());
        ASSERT_EQ(vars.size(), c.Vars.size());
        for (size_t i = 0; i < vars.size(); ++i) {
            EXPECT_EQ(vars[i].Name, c.Vars[i].Name);
            EXPECT_EQ(vars[i].Value.metaType(), c.Vars[i].Value.metaType()) << vars[i].Name.toStdString();
            EXPECT_EQ(vars[i].Value, c.Vars[i].Value) << vars[i].Name.toStdString();
        }
    }
}

TEST(Commands, TestCommandIsTypeTestAndSendsTenthsOfASecondSinceDayZero)
{
    const qint64 before = TTestCommand::TestValue(xp::now());
    TTestCommand command;
    const qint64 after = TTestCommand::TestValue(xp::now());
    EXPECT_EQ(command.MessageType, qint32(TMessageType::Test));
    EXPECT_EQ(command.Code, 1);
    EXPECT_EQ(command.Variant, 1);
    const std::vector<Var> vars = varsOf(command.OutputData.get());
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].Name, QStringLiteral("when"));
    EXPECT_EQ(vars[0].Value.metaType(), QMetaType::fromType<qint64>());
    EXPECT_GE(vars[0].Value.toLongLong(), before);
    EXPECT_LE(vars[0].Value.toLongLong(), after);

    // 1899-12-31 12:00 is one and a half days after day zero.
    EXPECT_EQ(TTestCommand::TestValue(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1296000);
    EXPECT_EQ(TTestCommand::TestValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1, 250))), 12);
}

TEST(Commands, ConditionalVariablesAreLeftOutWhenTheirConditionFails)
{
    const auto names = [](const TCommand &c) {
        QStringList list;
        for (const Var &v : varsOf(c.OutputData.get()))
            list << v.Name;
        return list;
    };
    EXPECT_EQ(names(TIdentifyCommand(s("p"), s("v"), 1, 0, s("n"))).size(), 7);
    EXPECT_FALSE(names(TIdentifyCommand(s("p"), s("v"), 1, 0, s("n"))).contains(QStringLiteral("ClientCode")));
    EXPECT_EQ(names(TIdentifyCommand(s("p"), s("v"), 1, -5, s("n"))).size(), 8);

    TMemoryStream content(QByteArray("abc"));
    EXPECT_EQ(names(TSetFileCommand(s("f.txt"), QString(), content)), QStringList{QStringLiteral("Path")});
    EXPECT_EQ(names(TSetFileCommand(s("f.txt"), s("docs"), content)),
              (QStringList{QStringLiteral("Path"), QStringLiteral("Folder")}));

    EXPECT_EQ(names(TServerRunCommand(s("x"), s("y"), false)),
              (QStringList{QStringLiteral("Command"), QStringLiteral("Arguments")}));

    // Only Command 2 takes Pos and Length from the list.
    EXPECT_EQ(names(TUpdateClientCommand(1, 2, 1, {7, 8})),
              (QStringList{QStringLiteral("Program"), QStringLiteral("Part"), QStringLiteral("Command")}));
    EXPECT_EQ(names(TUpdateClientCommand(1, 2, 3, {})).size(), 3);
    EXPECT_THROW(TUpdateClientCommand(1, 2, 2, {7}), ERangeError);

    EXPECT_EQ(varsOf(TCreateBackupCommand(s("p"), false).OutputData.get())[0].Value, i32(0));
}

TEST(Commands, FileCommandsCarryTheirBytesInOneBlobRow)
{
    struct Case
    {
        QString Name;
        std::function<std::unique_ptr<TCommand>()> Make;
        QString Column;
        QByteArray Bytes;
    };
    const QByteArray data = QByteArray("\x00\x01payload\xff", 10);
    std::vector<Case> cases = {
        {"set file", [&] {
             TMemoryStream content(data);
             content.SetPosition(4); // read from its start whatever the position
             return std::unique_ptr<TCommand>(std::make_unique<TSetFileCommand>(s("a"), QString(), content));
         }, "File", data},
        {"set empty file", [] {
             TMemoryStream empty;
             return std::unique_ptr<TCommand>(std::make_unique<TSetFileCommand>(s("a"), QString(), empty));
         }, "File", QByteArray()},
        {"file part", [&] {
             return std::unique_ptr<TCommand>(std::make_unique<TFilePartCommand>(s("id-1"), 2, 6, data.constData()));
         }, "Data", data.left(6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const auto command = c.Make();
        ASSERT_TRUE(command->OutputData);
        TBufDataset &rows = *command->OutputData->DataSet();
        ASSERT_TRUE(rows.Active());
        ASSERT_EQ(rows.FieldCount(), 1);
        EXPECT_EQ(rows.Fields()[0]->FieldName(), c.Column);
        EXPECT_EQ(rows.Fields()[0]->DataType(), ftBlob);
        ASSERT_EQ(rows.RecordCount(), 1);
        rows.First();
        EXPECT_EQ(rows.Fields()[0]->AsBytes(), c.Bytes);

        // And the payload carries that row.
        QByteArray payload;
        TDataFormatFactory(dfBSON).Serialize(payload, command->OutputData.get());
        auto doc = xp::test::ParseBson(payload);
        TBSONItem *data = doc->Values("Data");
        ASSERT_EQ(xp::test::ArrayCount(data), 1);
        EXPECT_EQ(data->GetItem(0)->GetValue(c.Column)->Kind(), 5); // binary
        EXPECT_EQ(data->GetItem(0)->GetValue(c.Column)->GetAsBinary(), c.Bytes);
    }
    TFilePartCommand part(s("id-1"), 2, 6, data.constData());
    const std::vector<Var> vars = varsOf(part.OutputData.get());
    ASSERT_EQ(vars.size(), 3u);
    EXPECT_EQ(vars[0].Value, text("id-1"));
    EXPECT_EQ(vars[1].Value, i32(2));
    EXPECT_EQ(vars[2].Value, i32(6));
}

TEST(Commands, PrepareIsTheFirstVariableOfQueryCommandsAndCanBeChanged)
{
    TQueryCommand query(s("select 1"));
    EXPECT_FALSE(query.Prepare());
    query.SetPrepare(true);
    EXPECT_TRUE(query.Prepare());
    const std::vector<Var> vars = varsOf(query.OutputData.get());
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0].Name, QStringLiteral("Prepare"));
    EXPECT_EQ(vars[0].Value, QVariant(true));
}

TEST(Commands, DescribeListsTheSizeThenAnswerThenRequestVariables)
{
    TClientsCommand bare;
    QString text;
    bare.Describe(text);
    EXPECT_EQ(text, QStringLiteral("TClientsCommand"));

    TAddLockCommand lock(s("people"), s("mid"), 42);
    lock.Describe(text);
    EXPECT_EQ(text, QStringLiteral("TAddLockCommand\r\nOUT Table=people\r\nOUT KeyField=mid\r\nOUT KeyValue=42"));

    TQueryCommand query(s("select 1"));
    query.PayloadSize = 57;
    TDataFormatFactory factory(dfBSON);
    query.FormatFactory = &factory;
    query.InputBytes = answerWithVars({{"rows", i32(3)}, {"done", true}});
    query.CheckAnswer();
    query.Describe(text);
    EXPECT_EQ(text, QStringLiteral("TQueryCommand PacketSize(57) \r\nIN rows=3\r\nIN done=True"
                                   "\r\nOUT Prepare=False\r\nOUT Query=select 1"));
}

TEST_F(AnsweredCommand, ResultCodesBecomeTheirExceptionsWithTheServicesMessage)
{
    struct Case
    {
        qint32 Code;
        QString ErrorMessage; // empty: the answer carries none
        QString ClassName;
        QString MessagePart;
    };
    const std::vector<Case> cases = {
        {104, "The Connection is broken.", "DatabaseException", "The Connection is broken."},
        {104, "relation \"x\" does not exist", "DatabaseException", "relation \"x\" does not exist"},
        {105, "edu_2026", "ReconnectToDatabaseException", "Reconnect to database [edu_2026]"},
        {303, "bad path", "ParameterException", "bad path"},
        {1, "generic", "GenericException", "generic"},
        {100, "", "DatabaseNotFoundException", "Database not found."},
        {602, "no such file", "CommandException", "no such file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Code);
        TTableCommand command(s("t"), s("id"), 1);
        Answer(command, c.Code,
               c.ErrorMessage.isEmpty() ? QByteArray() : answerWithVars({{"ErrorMessage", c.ErrorMessage}}));
        try {
            command.CheckAnswer();
            ADD_FAILURE() << "no exception";
        } catch (const CommandException &e) {
            EXPECT_EQ(e.Code, c.Code);
            EXPECT_EQ(e.className(), c.ClassName);
            EXPECT_TRUE(e.message().contains(c.MessagePart)) << e.message().toStdString();
        }
    }
    TTableCommand ok(s("t"), s("id"), 1);
    Answer(ok, 0, answerWithVars({{"ErrorMessage", text("ignored on success")}}));
    EXPECT_NO_THROW(ok.CheckAnswer());
    EXPECT_TRUE(ok.InputData);
}

TEST_F(AnsweredCommand, AnswerThatCannotBeDecodedRaisesDeserializationEvenWithAnErrorCode)
{
    for (qint32 code : {0, 104}) {
        TQueryCommand command(s("select 1"));
        Answer(command, code, QByteArray("\xff\xff\xff\x7fjunk"));
        try {
            command.CheckAnswer();
            ADD_FAILURE() << "no exception";
        } catch (const CommandException &e) {
            EXPECT_EQ(e.Code, 201);
            EXPECT_EQ(e.className(), QStringLiteral("DeserializationException"));
        }
        EXPECT_FALSE(command.InputData);
    }
}

TEST_F(AnsweredCommand, StoredFailureIsRaisedBeforeTheAnswerIsLookedAt)
{
    TQueryCommand command(s("select 1"));
    Answer(command, 0, answerWithVars({{"rows", i32(1)}}));
    command.Failure = std::make_unique<CancelledException>();
    EXPECT_THROW(command.CheckAnswer(), CancelledException);
    command.Failure = std::make_unique<DisconnectedException>();
    EXPECT_THROW(command.CheckAnswer(), DisconnectedException);
    command.Failure.reset();
    EXPECT_NO_THROW(command.CheckAnswer());
}

TEST_F(AnsweredCommand, TestAnswerMustCarryWhen)
{
    struct Case
    {
        QByteArray Bytes;
        QString Tail; // empty: valid
    };
    const QByteArray rowsOnly = xp::test::ServicePayload({}, {{QStringLiteral("x"), 6}}, {{1}});
    const std::vector<Case> cases = {
        {QByteArray(), " InputData is null"},
        {rowsOnly, " InputData Vars Count=0"},
        {answerWithVars({{"then", i64(1)}}), " InputData Vars when "},
        {answerWithVars({{"when", text("any value")}}), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Tail.toStdString());
        TTestCommand command;
        Answer(command, 0, c.Bytes);
        command.CheckAnswer();
        QString description;
        command.Describe(description);
        if (c.Tail.isEmpty()) {
            EXPECT_TRUE(command.IsValidAnswer());
            continue;
        }
        try {
            command.IsValidAnswer();
            ADD_FAILURE() << "accepted";
        } catch (const QdmDbClientCommandException &e) {
            EXPECT_EQ(e.message(), description + c.Tail);
        }
    }
    // Any other command takes any answer.
    TClientsCommand clients;
    EXPECT_TRUE(clients.IsValidAnswer());
}

TEST(Commands, DestructionCallsOnFreeFirst)
{
    bool outputAlive = false;
    auto command = std::make_unique<TQueryCommand>(s("select 1"));
    TCommand *raw = command.get();
    command->OnFree = [&](TCommand *sender) {
        EXPECT_EQ(sender, raw);
        outputAlive = sender->OutputData != nullptr;
    };
    command.reset();
    EXPECT_TRUE(outputAlive);
}

} // namespace
