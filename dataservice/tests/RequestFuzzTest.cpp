// Seeded random and mutated payloads through the request decoder: it either
// decodes or throws DecodeError, never anything else.
#include "CommandHandler.h"
#include "PayloadWriter.h"
#include "RequestDecoder.h"
#include "Variants.h"

#include <gtest/gtest.h>
#include <random>

namespace xp::ds {
namespace {

// The seed mixes value kinds and includes an empty blob and a null, so that edits can land in
// differently shaped fields.
QByteArray seedPayload()
{
    Answer a;
    a.setVar(QStringLiteral("Query"), QStringLiteral("select * from people where mid = 1"));
    a.setVar(QStringLiteral("KeyValue"), QVariant::fromValue<qlonglong>(42));
    a.setVar(QStringLiteral("Prepare"), false);
    a.setVar(QStringLiteral("When"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    a.addColumn(QStringLiteral("ID"), ElementType::Int32);
    a.addColumn(QStringLiteral("File"), ElementType::Binary);
    a.addColumn(QStringLiteral("Name"), ElementType::String, 40);
    a.addRow({5, QByteArray(40, 'x'), QStringLiteral("Иванов")});
    a.addRow({6, QByteArray(), xp::varNull()});
    return encodeAnswer(a);
}

// Decodes; a DecodeError is a fine outcome, anything else escapes and fails.
bool decodes(const QByteArray &bytes)
{
    try {
        const RequestData d = decodeRequest(bytes);
        // Each decoded row must hold exactly one value per declared column, even when the bytes
        // were damaged.
        for (const auto &row : d.rows)
            EXPECT_EQ(row.size(), d.columns.size());
        EXPECT_LE(int(d.vars.size()), MaxRequestVars);
        return true;
    } catch (const DecodeError &) {
        return false;
    }
}

TEST(RequestFuzz, TheSeedDecodes)
{
    // The mutation test needs a sound starting point: if the seed itself were refused, its
    // refusals would show nothing about the edits.
    const RequestData d = decodeRequest(seedPayload());
    EXPECT_EQ(d.vars.size(), 4u);
    EXPECT_EQ(d.rows.size(), 2u);
}

TEST(RequestFuzz, MutatedPayloads)
{
    const QByteArray seed = seedPayload();
    // The fixed seed makes a failing payload come back when the same build runs again.
    std::mt19937 rng(0xDA7A5E);
    int decoded = 0, refused = 0;
    for (int i = 0; i < 20000; ++i) {
        QByteArray b = seed;
        const int edits = 1 + int(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 6) {
            case 0:
                b[int(rng() % b.size())] = char(rng());
                break;
            case 1: // a length field anywhere becomes large or negative
                if (b.size() > 4) {
                    // The value is either any 32-bit pattern or a number from -99 to 0; memcpy
                    // writes it at an offset that need not be aligned.
                    const qint32 v = (rng() % 2) ? qint32(rng()) : -qint32(rng() % 100);
                    std::memcpy(b.data() + rng() % (b.size() - 4), &v, 4);
                }
                break;
            case 2:
                // The + 1 lets the new length be anything from 0 to the full size.
                b.truncate(int(rng() % (b.size() + 1)));
                break;
            case 3:
                b.insert(int(rng() % (b.size() + 1)), char(rng() % 20));
                break;
            case 4:
                if (b.size() > 1)
                    b.remove(int(rng() % b.size()), 1 + int(rng() % 8));
                break;
            default: // nesting bytes
                // The literal is split because "\x03a" would be read as one hex escape, and the
                // length 3 keeps the trailing zero byte.
                b.insert(int(rng() % (b.size() + 1)), QByteArray("\x03" "a\x00", 3));
                break;
            }
            // Later edits take a remainder by b.size(), so they must stop at zero. The empty
            // payload is still decoded below.
            if (b.isEmpty())
                break;
        }
        (decodes(b) ? decoded : refused)++;
    }
    // Both outcomes happen, so the mutations reach past the first check.
    EXPECT_GT(decoded, 100);
    EXPECT_GT(refused, 100);
}

TEST(RequestFuzz, RandomBytes)
{
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        QByteArray b(int(rng() % 200), Qt::Uninitialized);
        for (char &c : b)
            c = char(rng() % 24); // small values hit the element kinds
        if (b.size() >= 4) {
            // With its true size in front, a random payload can get past a check of the total
            // length.
            const qint32 len = qint32(b.size());
            std::memcpy(b.data(), &len, 4);
        }
        decodes(b);
    }
}

TEST(RequestFuzz, DeepNestingIsRefusedNotOverflowed)
{
    QByteArray b;
    // The explicit length 7 matters: taken as a C string, the literal would end at its first byte.
    for (int i = 0; i < 5000; ++i)
        b += QByteArray("\x00\x00\x00\x00\x03v\x00", 7);
    EXPECT_FALSE(decodes(b));
}

} // namespace
} // namespace xp::ds
