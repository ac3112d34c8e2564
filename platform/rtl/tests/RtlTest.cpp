/*
 * Pins down the behaviour of null and empty variants, day-number dates, exception copies and byte
 * streams by comparing results with fixed values. The tests share no state. Within a stream test
 * the calls build on each other, because a read or resize moves the position that the next check
 * relies on.
 */
#include "DateUtils.h"
#include "Exception.h"
#include "Variants.h"

#include <gtest/gtest.h>

TEST(Variants, NullIsNotEmptyAndNotANullString)
{
    EXPECT_TRUE(xp::varIsNull(xp::varNull()));
    EXPECT_FALSE(xp::varIsNull(QVariant()));
    EXPECT_FALSE(xp::varIsNull(QVariant(QString())));
    EXPECT_TRUE(xp::varIsEmpty(QVariant()));
    EXPECT_FALSE(xp::varIsEmpty(xp::varNull()));
}

TEST(DateUtils, DayNumbersRoundTrip)
{
    struct Case { QDateTime dt; double days; };
    // Day 0 is 1899-12-30, so noon on 1 January 1900, two and a half days later, is 2.5. Before
    // day 0 the fraction still counts forward from midnight: 1899-12-29 06:00 is day -1 with a
    // quarter added to its size, -1.25 and not -0.75.
    const Case cases[] = {
        {xp::naiveDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {xp::naiveDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {xp::naiveDateTime(QDate(2026, 12, 16), QTime(6, 0)), 46372.25},
        {xp::naiveDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(xp::dateTimeToDays(c.dt), c.days) << c.dt.toString().toStdString();
        EXPECT_EQ(xp::daysToDateTime(c.days), c.dt) << c.days;
    }
}

TEST(DateUtils, NaiveMillisecondsIgnoreTimeZone)
{
    const QDateTime dt = xp::naiveDateTime(QDate(1970, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(xp::naiveMSecsSinceEpoch(dt), (86400 + 3 * 3600 + 4 * 60 + 5) * 1000LL);
    EXPECT_EQ(xp::naiveFromMSecsSinceEpoch(xp::naiveMSecsSinceEpoch(dt)), dt);
}

TEST(Exception, CloneKeepsDynamicTypeAndMessage)
{
    try {
        throw ERangeError(QStringLiteral("только 32"));
    } catch (...) {
        auto copy = xp::currentException();
        EXPECT_EQ(copy->className(), QStringLiteral("ERangeError"));
        EXPECT_EQ(copy->message(), QStringLiteral("только 32"));
        EXPECT_FALSE(copy->stackFrames().empty());
        EXPECT_THROW(copy->raise(), ERangeError);
    }
}

#include "Streams.h"

TEST(Streams, MemoryStreamGrowsReadsAndFailsShortReads)
{
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.Size(), 6);
    s.SetSize(8); // growing fills with zeros
    EXPECT_EQ(s.Bytes(), QByteArray("abcdef\0\0", 8));
    s.SetPosition(4);
    char buf[8] = {};
    // Four of the eight bytes lie past position 4, so Read returns 4 and leaves the position at
    // the end. ReadBuffer then throws, as it cannot deliver its one byte in full.
    EXPECT_EQ(s.Read(buf, 8), 4);
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(s.Bytes(), QByteArray("ab"));

    const QByteArray src("xyz");
    TBytesStream in(src);
    TMemoryStream out;
    EXPECT_EQ(out.CopyFrom(in, 0), 3);
    EXPECT_EQ(out.Bytes(), src);
    EXPECT_THROW(in.WriteBuffer("q", 1), EWriteError);
}
