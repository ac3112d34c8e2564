// The updater's form of the change-logging texts: golden texts, and the same
// function body as the client's.
#include "ChangeLogTriggers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds the updater's insert, update and delete trigger texts for one sample table and checks
// them in two ways. The first test compares whole texts with files read by goldenText. The second
// cuts out the function bodies with bodyOf and compares them with the client's, so the wrapping
// statements may differ but the body may not. Both tests share the Fields list.
QString goldenText(const char *name)
{
    QFile f(QStringLiteral(QOVA_UPDATER_TEST_DATA "/logtriggers/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What stands between the $BODY$ markers.
QString bodyOf(const QString &Text)
{
    const qsizetype from = Text.indexOf(QStringLiteral("$BODY$"));
    const qsizetype to = Text.indexOf(QStringLiteral("$BODY$"), from + 6);
    // The marker is 6 characters long, hence the offsets: for "a $BODY$ x $BODY$" from is 2 and to
    // is 11, so mid(8, 3) takes " x " and trimming leaves "x".
    return from < 0 || to < 0 ? QString() : Text.mid(from + 6, to - from - 6).trimmed();
}

const QStringList Fields = {QStringLiteral("name"), QStringLiteral("qty")};

TEST(LogTriggerTexts, TheUpdatersTextsAreTheGoldenOnes)
{
    struct Case
    {
        const char *file;
        QString text;
    };
    const Case cases[] = {
        {"insert.sql", xp::changelog::UpdaterInsertText(QStringLiteral("lt_items"), QStringLiteral("id"), Fields)},
        {"update.sql", xp::changelog::UpdaterUpdateText(QStringLiteral("lt_items"), QStringLiteral("id"), Fields)},
        {"delete.sql", xp::changelog::UpdaterDeleteText(QStringLiteral("lt_items"), QStringLiteral("id"))},
    };
    for (const Case &c : cases) {
        const QString golden = goldenText(c.file);
        // goldenText gives an empty string for a file it cannot open, so this stops the test there
        // and names the file.
        ASSERT_FALSE(golden.isEmpty()) << c.file;
        EXPECT_EQ(c.text.toStdString(), golden.toStdString()) << c.file;
    }
}

TEST(LogTriggerTexts, TheBodyIsTheClients)
{
    using namespace xp::changelog;
    const QString t = QStringLiteral("lt_items");
    const QString k = QStringLiteral("id");
    EXPECT_EQ(bodyOf(UpdaterInsertText(t, k, Fields)), bodyOf(InsertFunctionText(t, k, Fields)));
    EXPECT_EQ(bodyOf(UpdaterUpdateText(t, k, Fields)), bodyOf(UpdateFunctionText(t, k, Fields)));
    EXPECT_EQ(bodyOf(UpdaterDeleteText(t, k)), bodyOf(DeleteFunctionText(t, k)));
    // The limits of the texts: the description cut to 200, values to 255.
    const QString insert = UpdaterInsertText(t, k, Fields);
    EXPECT_TRUE(insert.contains(QStringLiteral("), 200)")));
    EXPECT_TRUE(insert.contains(QStringLiteral("left(NEW.\"qty\"::character varying, 255)")));
    // The line break belongs to the expected text: \r\n stands before the comma, not after it.
    EXPECT_TRUE(insert.contains(QStringLiteral("NULL, (new.\"name\"::character varying)\r\n, (new.\"qty\"::character varying)")));
    // Names unquoted, stored in lower case by the server.
    EXPECT_TRUE(insert.startsWith(QStringLiteral(" DROP TRIGGER IF EXISTS lt_items_insert_log ON lt_items CASCADE; ")));
    EXPECT_TRUE(insert.contains(QStringLiteral("CREATE OR REPLACE FUNCTION trigger_LOG_lt_items_insert()   RETURNS trigger AS \r\n$BODY$ \r\n")));
}

} // namespace
