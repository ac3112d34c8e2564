// The decode of a large answer while its bytes arrive against the decode of
// the whole payload at the end: the same node, or it gives up where the
// usual decode refuses; and through a connection, with the bytes coming in
// pieces.
#include "BSON.h"
#include "BufDataset.h"
#include "ClientConnection.h"
#include "Commands.h"
#include "Exceptions.h"
#include "ScriptedPeer.h"
#include "Serializers.h"
#include "SimpleEvent.h"
#include "TestLog.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using xp::test::AnswerHeader;
using xp::test::PacketImage;
using xp::test::PeerLink;
using xp::test::ScriptedPeer;

// How the test payload is made, and what is wrong with it.
struct Shape
{
    const char *name;
    int rows = 3000;
    bool dataFirst = false;     // "Data" before "DataStruct"
    int unknownKindAt = -1;     // a row with an element of kind 6
    int tooDeepAt = -1;         // a row with an element nested 120 levels deep
    int textInIntAt = -1;       // a row whose integer column holds a text
    int zeroLengthTextAt = -1;  // a row with a text of declared length 0
    int lyingLengthAt = -1;     // a row document whose declared length is wrong
    bool noEnd = false;         // the top document's closing zero is missing
    bool badUtf8 = false;       // texts that are not UTF-8
    bool decodes = true;        // what the usual decode does with it
    bool early = true;          // whether the early decode gives the node
};

namespace {

constexpr const char *Marker = "MARKTEXT";

void appendColumn(xp::BsonBuilder &b, quint32 i, const char *name, qint32 type, qint32 size)
{
    b.beginDocument(xp::BsonBuilder::Index(i));
    b.appendString("Name", std::string_view(name));
    b.appendInt32("Type", type);
    b.appendInt32("Size", size);
    b.end();
}

QByteArray build(const Shape &s)
{
    xp::BsonBuilder b(1 << 16);
    qsizetype lyingAt = -1;
    auto structure = [&] {
        b.beginArray("DataStruct");
        appendColumn(b, 0, "id", etInt32, 4);
        appendColumn(b, 1, "big", etInt64, 8);
        appendColumn(b, 2, "name", etString, 60);
        appendColumn(b, 3, "note", etString, -1);
        appendColumn(b, 4, "born", etDateTime, 8);
        appendColumn(b, 5, "score", etFloat, 8);
        appendColumn(b, 6, "flag", etBoolean, 1);
        appendColumn(b, 7, "blob", etBinary, -1);
        b.end();
    };
    auto data = [&] {
        b.beginArray("Data");
        for (int r = 0; r < s.rows; ++r) {
            if (r == s.lyingLengthAt)
                lyingAt = b.size() + 1 + qsizetype(std::to_string(r).size()) + 1;
            b.beginDocument(xp::BsonBuilder::Index(quint32(r)));
            if (r == s.textInIntAt)
                b.appendString("id", std::string_view("abc"));
            else
                b.appendInt32("id", r);
            b.appendInt64("big", 100000000000LL + r);
            std::string name = "Иванов-" + std::to_string(r);
            if (s.badUtf8 && r % 3 == 0)
                name += "\xFF\xFE\xC3";
            b.appendString("name", std::string_view(name));
            if (r % 7 == 0)
                b.appendNull("note");
            else
                b.appendString("note", std::string_view("примечание к записи " + std::to_string(r)));
            b.appendDateTime("born", 788918400000LL + qint64(r % 4000) * 86400000LL);
            b.appendDouble("score", r / 100.0);
            b.appendBoolean("flag", r % 2 == 1);
            if (r % 50 == 0) {
                const char bytes[3] = {char(r), 0, char(0xFF)};
                b.appendBinary("blob", bytes, 3);
            } else {
                b.appendNull("blob");
            }
            if (r == s.zeroLengthTextAt)
                b.appendString("extra", std::string_view(Marker));
            if (r == s.unknownKindAt)
                b.appendInt32("kind6", 0); // its kind byte is changed below
            if (r == s.tooDeepAt) {
                for (int d = 0; d < 120; ++d)
                    b.beginDocument("x");
                for (int d = 0; d < 120; ++d)
                    b.end();
            }
            b.end();
        }
        b.end();
    };
    b.beginDocument("Vars");
    b.appendInt32("n", s.rows);
    b.appendString("title", std::string_view("Список слушателей"));
    b.end();
    if (s.dataFirst) {
        data();
        structure();
    } else {
        structure();
        data();
    }
    QByteArray bytes = b.finish();
    if (s.zeroLengthTextAt >= 0) {
        const qsizetype at = bytes.indexOf(Marker);
        std::memset(bytes.data() + at - 4, 0, 4);
    }
    if (s.unknownKindAt >= 0) {
        const qsizetype at = bytes.indexOf(QByteArray("\x10kind6", 6));
        bytes[at] = char(6);
    }
    if (lyingAt >= 0) {
        const qint32 wrong = 7;
        std::memcpy(bytes.data() + lyingAt, &wrong, 4);
    }
    if (s.noEnd)
        bytes.chop(1);
    return bytes;
}

QString valueText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    QString text = QString::fromLatin1(v.typeName()) + QLatin1Char(':');
    if (v.typeId() == QMetaType::QByteArray)
        return text + QString::fromLatin1(v.toByteArray().toHex());
    if (v.typeId() == QMetaType::QDateTime)
        return text + v.toDateTime().toString(Qt::ISODateWithMs);
    return text + v.toString();
}

// Everything a decoded node holds, as text.
QString dump(TDataNode *node)
{
    if (!node)
        return QStringLiteral("none");
    QStringList out;
    for (int i = 0; i < node->Vars.Count(); ++i)
        out << node->Vars.GetName(i) + QLatin1Char('=') + valueText(node->Vars.GetValue(i));
    for (int i = 0; i < node->ElementTypes.Count(); ++i) {
        const TElementType &t = node->ElementTypes[i];
        out << QStringLiteral("type %1 %2 %3").arg(t.Name).arg(t.DataType).arg(t.Size);
    }
    TBufDataset &table = *node->DataSet();
    out << QStringLiteral("active %1").arg(table.Active());
    if (table.Active()) {
        for (int f = 0; f < table.FieldCount(); ++f) {
            const TField *field = table.Fields()[f];
            out << QStringLiteral("field %1 %2 %3").arg(field->FieldName()).arg(int(field->DataType())).arg(field->Size());
        }
        out << QStringLiteral("rows %1").arg(table.RecordCount());
        for (qsizetype r = 0; r < table.RecordCount(); ++r) {
            QStringList row;
            for (int f = 0; f < table.FieldCount(); ++f)
                row << valueText(table.RowValue(r, f));
            out << row.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

std::unique_ptr<TDataNode> usualDecode(const QByteArray &bytes, QString &error)
{
    try {
        return TDataFormatFactory(dfBSON).Deserialize(bytes, false);
    } catch (const Exception &e) {
        error = e.message();
        return nullptr;
    }
}

// Fills memory the decode reads in pieces of changing size, with pauses, as
// a socket would.
void feed(xp::IncomingPayload &decode, const QByteArray &bytes, char *target)
{
    static constexpr qsizetype Pieces[] = {1, 7, 300, 4096, 65536, 3};
    qsizetype at = 0;
    for (int k = 0; at < bytes.size(); ++k) {
        const qsizetype n = std::min(Pieces[k % 6], bytes.size() - at);
        std::memcpy(target + at, bytes.constData() + at, size_t(n));
        at += n;
        decode.arrived(at);
        if (k % 50 == 0)
            std::this_thread::sleep_for(200us);
    }
}

const Shape Shapes[] = {
    {"well formed"},
    {"one row", 1},
    {"no rows", 0},
    {"rows over many pieces", 5000},
    {"lengths that lie still read the same", 3000, false, -1, -1, -1, -1, 1500},
    {"texts that are not UTF-8 read the same", 3000, false, -1, -1, -1, -1, -1, false, true},
    {"data before the structure", 3000, true, -1, -1, -1, -1, -1, false, false, true, false},
    {"unknown element kind in a row", 3000, false, 2100, -1, -1, -1, -1, false, false, false, false},
    {"nested too deep in a row", 3000, false, -1, 1025, -1, -1, -1, false, false, false, false},
    {"text in an integer column", 3000, false, -1, -1, 2999, -1, -1, false, false, false, false},
    {"text of length zero", 3000, false, -1, -1, -1, 17, -1, false, false, false, false},
    {"top document not closed", 3000, false, -1, -1, -1, -1, -1, true, false, false, false},
};

} // namespace

class EarlyDecodeShapes : public ::testing::TestWithParam<Shape>
{
};

TEST_P(EarlyDecodeShapes, GivesTheUsualNodeOrGivesUpWhereTheUsualDecodeRefuses)
{
    const Shape &s = GetParam();
    const QByteArray bytes = build(s);
    QString error;
    const std::unique_ptr<TDataNode> usual = usualDecode(bytes, error);
    ASSERT_EQ(usual != nullptr, s.decodes) << error.toStdString();

    QByteArray memory(bytes.size(), '\x55');
    auto decode = xp::IncomingPayload::start(memory.constData(), memory.size());
    std::thread feeder([&] { feed(*decode, bytes, memory.data()); });
    feeder.join();
    decode->keep(memory);
    EXPECT_TRUE(decode->covers(memory));
    EXPECT_FALSE(decode->covers(bytes));
    const std::unique_ptr<TDataNode> early = decode->take();
    if (s.early) {
        ASSERT_TRUE(early);
        EXPECT_EQ(dump(early.get()), dump(usual.get()));
    } else {
        EXPECT_FALSE(early);
    }
}

INSTANTIATE_TEST_SUITE_P(IncomingPayload, EarlyDecodeShapes, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape> &info) {
                             std::string n = info.param.name;
                             std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(uchar(c)); }, '_');
                             return n;
                         });

TEST(IncomingPayload, DamagedBytesNeverGiveANodeOtherThanTheUsualDecodes)
{
    Shape s{"small", 60};
    const QByteArray sound = build(s);
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int given = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = sound;
        for (int k = 0, n = 1 + int(next() % 4); k < n; ++k) {
            const qsizetype at = qsizetype(next() % quint32(bytes.size()));
            bytes[at] = char(next() & 0xFF);
        }
        QString error;
        const auto usual = usualDecode(bytes, error);
        QByteArray memory(bytes.size(), '\0');
        auto decode = xp::IncomingPayload::start(memory.constData(), memory.size());
        feed(*decode, bytes, memory.data());
        const auto early = decode->take();
        if (!early) {
            ++refused;
            continue;
        }
        ++given;
        ASSERT_TRUE(usual) << "round " << round << ": the usual decode refuses with " << error.toStdString();
        ASSERT_EQ(dump(early.get()), dump(usual.get())) << "round " << round;
    }
    // Both outcomes came up.
    EXPECT_GT(given, 0);
    EXPECT_GT(refused, 0);
}

TEST(IncomingPayload, StopsWhileBytesAreMissingAndGivesNothing)
{
    Shape s{"half"};
    const QByteArray bytes = build(s);
    QByteArray memory(bytes.size(), '\0');
    auto decode = xp::IncomingPayload::start(memory.constData(), memory.size());
    std::memcpy(memory.data(), bytes.constData(), size_t(bytes.size() / 2));
    decode->arrived(bytes.size() / 2);
    std::this_thread::sleep_for(20ms);
    const auto t0 = std::chrono::steady_clock::now();
    decode->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    EXPECT_FALSE(decode->take());
    // Nothing reads the memory after stop: it may go at once.
    memory = QByteArray();
    decode.reset();
}

// Through a connection: the answer written in pieces with pauses.
class SlowAnswer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ASSERT_NE(peer.Port(), 0);
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(peer.Port());
        ASSERT_TRUE(client.Connect(true));
        link = peer.Accept();
        ASSERT_TRUE(link);
    }

    void Prepare(TCommand &command)
    {
        command.FormatFactory = client.FormatFactory.get();
        command.OnFree = [this](TCommand *c) { client.ReleaseCommand(c); };
        command.OnEnd = [this](TCommand *) { ended.SetEvent(); };
    }

    // Sends the command and reads its request; the image of the answer
    // carrying payload, empty when the command did not get through.
    QByteArray Send(TCommand &command, const QByteArray &payload)
    {
        Prepare(command);
        ended.ResetEvent();
        if (!client.SendCommand(&command)) {
            ADD_FAILURE() << "the command was not sent";
            return {};
        }
        const auto request = link->ReadPacket();
        if (!request) {
            ADD_FAILURE() << "no request came";
            return {};
        }
        return PacketImage(AnswerHeader(request->Header), payload);
    }

    bool WriteSlowly(const QByteArray &image)
    {
        for (qsizetype at = 0; at < image.size();) {
            const qsizetype n = std::min<qsizetype>(at == 0 ? 100 : 48 * 1024, image.size() - at);
            if (!link->Write(image.mid(at, n)))
                return false;
            at += n;
            std::this_thread::sleep_for(300us);
        }
        return true;
    }

    ScriptedPeer peer;
    TClientConnection client;
    std::unique_ptr<PeerLink> link;
    xp::SimpleEvent ended;
};

TEST_F(SlowAnswer, LargeAnswerDecodedWhileItArrivesEqualsTheWholeDecode)
{
    Shape s{"large", 12000};
    const QByteArray payload = build(s);
    ASSERT_GT(payload.size(), xp::IncomingPayload::MinSize);
    QString error;
    const auto expected = usualDecode(payload, error);
    ASSERT_TRUE(expected) << error.toStdString();

    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        TQueryCommand command(QStringLiteral("select"));
        QByteArray image = Send(command, payload);
        ASSERT_FALSE(image.isEmpty());
        if (damaged)
            image[image.size() / 2] = char(image[image.size() / 2] ^ 0x01);
        ASSERT_TRUE(WriteSlowly(image));
        ASSERT_EQ(ended.WaitFor(60000), xp::SimpleEvent::WaitResult::Signaled);
        if (damaged) {
            EXPECT_FALSE(command.Incoming);
            EXPECT_THROW(command.CheckAnswer(), DataCRCException);
            continue;
        }
        // The decode begun while the bytes came is the one taken.
        ASSERT_TRUE(command.Incoming);
        command.CheckAnswer();
        EXPECT_FALSE(command.Incoming);
        ASSERT_TRUE(command.InputData);
        EXPECT_EQ(dump(command.InputData.get()), dump(expected.get()));
    }
}

TEST_F(SlowAnswer, MalformedLargeAnswerFailsAsBeforeAndTheNextCommandIsAnswered)
{
    Shape bad{"bad", 12000, false, 9000, -1, -1, -1, -1, false, false, false, false};
    const QByteArray payload = build(bad);
    QString error;
    ASSERT_FALSE(usualDecode(payload, error));

    TQueryCommand command(QStringLiteral("select"));
    const QByteArray image = Send(command, payload);
    ASSERT_FALSE(image.isEmpty());
    ASSERT_TRUE(WriteSlowly(image));
    ASSERT_EQ(ended.WaitFor(60000), xp::SimpleEvent::WaitResult::Signaled);
    try {
        command.CheckAnswer();
        ADD_FAILURE() << "a malformed answer passed";
    } catch (const DeserializationException &e) {
        EXPECT_EQ(e.message(), error);
    }

    TQueryCommand next(QStringLiteral("select 1"));
    const QByteArray small = Send(next, build(Shape{"small", 3}));
    ASSERT_FALSE(small.isEmpty());
    ASSERT_TRUE(link->Write(small));
    ASSERT_EQ(ended.WaitFor(60000), xp::SimpleEvent::WaitResult::Signaled);
    next.CheckAnswer();
    ASSERT_TRUE(next.InputData);
    EXPECT_EQ(next.InputData->DataSet()->RecordCount(), 3);
}

TEST_F(SlowAnswer, CommandReleasedWhileItsLargeAnswerArrivesIsNotTouched)
{
    const QByteArray payload = build(Shape{"large", 12000});
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "released");
        auto command = std::make_unique<TQueryCommand>(QStringLiteral("select"));
        const QByteArray image = Send(*command, payload);
        ASSERT_FALSE(image.isEmpty());
        // Part of the answer, then the command goes, then the rest.
        ASSERT_TRUE(link->Write(image.left(image.size() / 3)));
        std::this_thread::sleep_for(20ms);
        if (freed)
            command.reset();
        else
            client.ReleaseCommand(command.get());
        EXPECT_FALSE(client.HasPendingCommand());
        ASSERT_TRUE(link->Write(image.mid(image.size() / 3)));
        EXPECT_NE(ended.WaitFor(300), xp::SimpleEvent::WaitResult::Signaled);
        if (command) {
            EXPECT_FALSE(command->Incoming);
            EXPECT_TRUE(command->InputBytes.isEmpty());
        }
    }
    // The connection goes on.
    TQueryCommand next(QStringLiteral("select 1"));
    const QByteArray image = Send(next, payload);
    ASSERT_FALSE(image.isEmpty());
    ASSERT_TRUE(WriteSlowly(image));
    ASSERT_EQ(ended.WaitFor(60000), xp::SimpleEvent::WaitResult::Signaled);
    next.CheckAnswer();
    ASSERT_TRUE(next.InputData);
    EXPECT_EQ(next.InputData->DataSet()->RecordCount(), 12000);
}
