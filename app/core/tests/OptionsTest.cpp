/*
 * Runs the helpers for options, lesson and term dates, column lengths and the registry, most of
 * them against a live database session. The Options fixture connects the data module; tests then
 * store rows by SQL or by SetOption, read them through the helpers and compare with direct
 * queries. Where the route matters, record() is called first and sqlOf() then tells which
 * statements were sent. Lessons adds temporary tables, which belong to the session and so must be
 * created after the connection is made.
 */
#include "DataModuleFixture.h"

#include "DateFormat.h"
#include "Registry.h"
#include "xpUtilUnit.h"

#include <QBuffer>
#include <QImage>

namespace xp::ds::testing {
namespace {

class Options : public DataModuleTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before the module can connect.
        DataModuleTest::SetUp();
        connectModule();
    }
    // The service without its option command.
    void withoutOptionCommand()
    {
        ServerConfig config = storeConfig();
        // Clears bit 2, which the check below looks at. Without that bit an option read has to go
        // through an ordinary query.
        config.features = 0x01;
        restartWith(config);
        connectModule();
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(dm().qdmConnection()->Features() & 2, 0);
    }
    void putBytes(const QString &name, const QByteArray &bytes)
    {
        // Deleting first keeps a single row for the name when it is put twice. Hex carries
        // arbitrary bytes, zeros included, through the text of the statement.
        sql(QStringLiteral("delete from options where name = '%1'").arg(name));
        sql(QStringLiteral("insert into options (name, value) values ('%1', decode('%2', 'hex'))")
                .arg(name, QString::fromLatin1(bytes.toHex())));
    }
};

TEST_F(Options, ReadThroughTheServiceAndThroughAQuery)
{
    // The values are chosen for conversion: "true" and "1" for booleans, "12a" and "12" for
    // numbers. Two names differ in case alone.
    sql(QStringLiteral("insert into options (name, value) values ('GOU_Name', convert_to('Военный институт', 'UTF8')), "
                       "('Flag', convert_to('true', 'UTF8')), ('One', convert_to('1', 'UTF8')), "
                       "('Num', convert_to('12a', 'UTF8')), ('Twelve', convert_to('12', 'UTF8')), ('gou_name', 'x')"));
    // Both passes must give the same answers: the first through the service's option command, the
    // second after it has been switched off.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            withoutOptionCommand();
        // Called after any restart, so the check at the end of the pass looks at its reads and not
        // at the setup.
        record();
        EXPECT_EQ(GetOption(QStringLiteral("GOU_Name"), QStringLiteral("d")), QStringLiteral("Военный институт"));
        EXPECT_EQ(GetOption(QStringLiteral("Absent"), QStringLiteral("d")), QStringLiteral("d"));
        // A stored "true" reads as false even though the default is true: the default serves an
        // absent row, and of the stored texts tried here "1" is the one that means true.
        EXPECT_FALSE(GetOptionBool(QStringLiteral("Flag"), true));
        EXPECT_TRUE(GetOptionBool(QStringLiteral("One"), false));
        EXPECT_TRUE(GetOptionBool(QStringLiteral("Absent"), true));
        // An integer behaves differently from a boolean here: the unreadable "12a" gives the
        // default, just as an absent row does.
        EXPECT_EQ(GetOptionInt(QStringLiteral("Num"), 3), 3);
        EXPECT_EQ(GetOptionInt(QStringLiteral("Twelve"), 3), 12);
        EXPECT_EQ(GetOptionInt(QStringLiteral("Absent"), 3), 3);
        // Names are compared exactly.
        EXPECT_EQ(GetOption(QStringLiteral("gou_name"), QString()), QStringLiteral("x"));
        // Proves the route: no query was sent in the first pass, at least one in the second.
        EXPECT_EQ(sqlOf(QueryCode).isEmpty(), pass == 0);
    }
    EXPECT_EQ(ReadOptionText(QStringLiteral("GOU_Name")), QStringLiteral("Военный институт"));
    EXPECT_EQ(ReadOptionText(QStringLiteral("Absent")), QString());
}

TEST_F(Options, SetOptionInsertsOnceThenUpdatesAndKeepsTheTextExactly)
{
    // Holds characters that careless quoting or formatting would alter: backslashes single and
    // doubled, a backtick, both kinds of quotes, and the placeholders %1 and %s.
    const QString tricky = QStringLiteral("C:`Program Files`\\x\\\\y 'кавычки' \"и\" %1 %s");
    SetOption(QStringLiteral("HWSecurityPath"), QStringLiteral("первое"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from options where name = 'HWSecurityPath'")), QStringLiteral("1"));
    SetOption(QStringLiteral("HWSecurityPath"), tricky);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from options where name = 'HWSecurityPath'")), QStringLiteral("1"));
    // Stored as the UTF-8 bytes of the text.
    EXPECT_EQ(scalar(QStringLiteral("select convert_from(value, 'UTF8') from options where name = 'HWSecurityPath'")), tricky);
    EXPECT_EQ(GetOption(QStringLiteral("HWSecurityPath"), QString()), tricky);
    record();
    SetOption(QStringLiteral("it's"), QStringLiteral("v"));
    const QStringList sent = sqlOf(ExecCode);
    // One call sends one command with more than one statement in it; the INSERT stands after a
    // semicolon and a line break. The apostrophe in the name travels as a backslash escape inside
    // an E'' literal.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("E'it\\'s'"))) << sent[0].toStdString();
    EXPECT_TRUE(sent[0].contains(QStringLiteral(";\r\nINSERT INTO options")));
    EXPECT_EQ(GetOption(QStringLiteral("it's"), QString()), QStringLiteral("v"));
}

TEST_F(Options, PicturesFromOptions)
{
    // Width and height differ, so a swapped size would show.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    ASSERT_TRUE(image.save(&b, "JPEG"));
    QByteArray png;
    QBuffer p(&png);
    ASSERT_TRUE(image.save(&p, "PNG"));
    putBytes(QStringLiteral("GOU_Logo"), jpeg);
    putBytes(QStringLiteral("Dep_Logo"), png);
    putBytes(QStringLiteral("Junk"), QByteArray("not a picture"));

    // Starts with a picture of another size, so the checks prove that it was replaced.
    QImage out(1, 1, QImage::Format_RGB32);
    EXPECT_TRUE(LoadOptionJpeg(QStringLiteral("GOU_Logo"), out));
    EXPECT_EQ(out.size(), QSize(4, 3));
    EXPECT_TRUE(LoadOptionBlob(QStringLiteral("Dep_Logo"), out));
    // PNG loses nothing, so the exact colour can be compared; after JPEG compression it might
    // differ slightly.
    EXPECT_EQ(out.pixelColor(1, 1), QColor(Qt::red));
    // LoadOptionJpeg insists on JPEG and throws for PNG data, which LoadOptionBlob has just
    // accepted.
    EXPECT_THROW(LoadOptionJpeg(QStringLiteral("Dep_Logo"), out), EInvalidGraphic);
    EXPECT_THROW(LoadOptionBlob(QStringLiteral("Junk"), out), EInvalidGraphic);
    // A missing option is no error: the result is false and the picture is emptied, so the caller
    // never keeps the previous one.
    EXPECT_FALSE(LoadOptionBlob(QStringLiteral("Absent"), out));
    EXPECT_TRUE(out.isNull());
    sql(QStringLiteral("insert into options (name, value) values ('NullLogo', null)"));
    // Filled again so that the last check shows the clearing for a NULL value too.
    out = image;
    EXPECT_FALSE(LoadOptionJpeg(QStringLiteral("NullLogo"), out));
    EXPECT_TRUE(out.isNull());
}

// Adds a small timetable. A lesson's date is the week's start plus its day of the week less one:
// lesson 10 has day 3, so Monday 11 March plus 2 gives 13 March, and lesson 11 with day 5 falls on
// 15 March.
class Lessons : public Options
{
protected:
    void SetUp() override
    {
        // Must come first: temporary tables are visible only in the session that created them, and
        // this call opens it.
        Options::SetUp();
        // The timetable's tables come with their subsystem; the session's own
        // temporary ones stand in for them.
        dm().ExecuteSQL(QStringLiteral(
            "create temporary table qdm_schedule_variants (sh_var_id int);"
            "create temporary table qdm_weeks (week_id int, sh_var_id int, wstart_date date, day_start int);"
            "create temporary table qdm_schedule (sheid int, sh_var_id int, day_of_week int);"
            "create temporary table qdm_schedule_students (sheid int, sh_var_id int, day_of_week int);"
            "create temporary table term_weeks (week_id int, trmid int, sh_var_id int);"
            "insert into qdm_schedule_variants values (1);"
            // The week of Monday 2024-03-11; lesson 10 on its Wednesday, 11 on its Friday.
            "insert into qdm_weeks values (100, 1, '2024-03-11', null);"
            "insert into qdm_schedule values (10, 1, 3), (11, 1, 5);"
            "insert into qdm_schedule_students values (20, 1, 1);"));
    }
};

TEST_F(Lessons, ComparesWithTheClosedPeriodEnd)
{
    // No period end: 01.01.1913.
    EXPECT_TRUE(LessonDateAfterPeriodEnd(100, 10, QStringLiteral("S")));
    // The end itself still belongs to the closed period: 13 March against 13 March is not after,
    // 15 March is.
    SetOption(QStringLiteral("educ_periodend"), QStringLiteral("13.03.2024"));
    EXPECT_FALSE(LessonDateAfterPeriodEnd(100, 10, QStringLiteral("S"))); // the very day
    EXPECT_TRUE(LessonDateAfterPeriodEnd(100, 11, QStringLiteral("S")));
    // Kind "I": the learners' own timetable; Monday the 11th.
    EXPECT_FALSE(LessonDateAfterPeriodEnd(100, 20, QStringLiteral("I")));
    // The end moves to the day before lesson 20, so the same lesson now counts as after.
    SetOption(QStringLiteral("educ_periodend"), QStringLiteral("10.03.2024"));
    EXPECT_TRUE(LessonDateAfterPeriodEnd(100, 20, QStringLiteral("I")));
    // Unknown lesson or unreadable period end: after.
    EXPECT_TRUE(LessonDateAfterPeriodEnd(100, 999, QStringLiteral("S")));
    SetOption(QStringLiteral("educ_periodend"), QStringLiteral("когда-то"));
    EXPECT_TRUE(LessonDateAfterPeriodEnd(100, 10, QStringLiteral("S")));
}

// The week's study period on a variant of its own: the week's lessons are
// that variant's; a variant of 0 there is none, the week's own counts.
TEST_F(Lessons, TheWeekOfAStudyPeriodTakesThatPeriodsVariant)
{
    // Week 100 now lies in two study periods. Period 8 names the week's own variant 1 and period 7
    // another one, which has to prevail.
    dm().ExecuteSQL(QStringLiteral("insert into qdm_schedule_variants values (2);"
                                   "insert into qdm_schedule values (30, 2, 3);"
                                   "insert into term_weeks values (100, 7, 2), (100, 8, 1);"));
    SetOption(QStringLiteral("educ_periodend"), QStringLiteral("13.03.2024"));
    const struct
    {
        // Kept as text because it is pasted into the statement, where "null" must arrive as the
        // SQL keyword.
        const char *periodVariant;
        int lesson;
        bool after;
    } cases[] = {
        // Wednesday the 13th: not after the end. The week's own lesson of
        // that day is no lesson of the week: after, as an unknown one.
        {"2", 30, false},
        {"2", 10, true},
        {"0", 10, false},
        {"0", 30, true},
        {"null", 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.periodVariant) + " / " + std::to_string(c.lesson));
        // Runs through dm(), since the temporary table exists in that session alone.
        dm().ExecuteSQL(QStringLiteral("update term_weeks set sh_var_id = %1 where trmid = 7").arg(QLatin1String(c.periodVariant)));
        EXPECT_EQ(LessonDateAfterPeriodEnd(100, c.lesson, QStringLiteral("S")), c.after);
    }
}

TEST_F(Options, FindTermForDate)
{
    // The dates are text, and as text "31.12.2023" sorts after "30.06.2024". The expected answers
    // hold only when they are compared as dates.
    dm().ExecuteSQL(QStringLiteral(
        "create temporary table terms (trmid int, term_type_id int, year int, term_begin text, term_end text);"
        "insert into terms values (1, 1, 2023, '01.09.2023', '31.12.2023'), (2, 1, 2023, '15.01.2024', '30.06.2024'),"
        "(3, 2, 2023, '01.09.2023', '25.12.2023'), (4, 2, 2023, '10.01.2024', '30.06.2024'), "
        "(5, 1, 2024, '01.09.2024', '31.12.2024');"));
    const TDateTime inFirst = xp::dateToDays(QDate(2023, 10, 1));
    const TDateTime between = xp::dateToDays(QDate(2024, 1, 5));
    EXPECT_EQ(FindTermForDate(inFirst, 2023, 1), 1);
    EXPECT_EQ(FindTermForDate(inFirst, 2023, 2), 3);
    // Between the terms: the one that ended last among those begun.
    EXPECT_EQ(FindTermForDate(between, 2023, 1), 1);
    // Terms 1 and 3 have begun by 5 January. Term 1 ended later, on 31 December against 25
    // December, so it is returned although type 2 was asked for.
    EXPECT_EQ(FindTermForDate(between, 2023, 2), 1);
    // The latest end is that of two terms: the one of the asked type.
    EXPECT_EQ(FindTermForDate(xp::dateToDays(QDate(2024, 1, 12)), 2023, 1), 2);
    // For type 2 the day lies inside term 4. For type 1 above no term holds it: the latest end
    // among the begun terms is 30.06.2024, terms 2 and 4 share it, and the type picks term 2
    // although that begins on the 15th.
    EXPECT_EQ(FindTermForDate(xp::dateToDays(QDate(2024, 1, 12)), 2023, 2), 4);
    // No term of that year gives 0.
    EXPECT_EQ(FindTermForDate(inFirst, 2030, 1), 0);
}

TEST_F(Options, FieldLengthsAndNulling)
{
    // Table and column names are matched without regard to case. The result 0 stands both for a
    // column without a length limit and for an unknown column, so a caller cannot tell them apart.
    EXPECT_EQ(GetFieldMaxLength(QStringLiteral("PEOPLE"), QStringLiteral("Login")), 255);
    EXPECT_EQ(GetFieldMaxLength(QStringLiteral("people"), QStringLiteral("mid")), 0);
    EXPECT_EQ(GetFieldMaxLength(QStringLiteral("people"), QStringLiteral("no_such_column")), 0);
    const qint32 mid = addPerson(QStringLiteral("nulled"), QStringLiteral("Нулев"));
    // The order is table, key column, column to empty, key value.
    SetFieldToNull(QStringLiteral("people"), QStringLiteral("mid"), QStringLiteral("lastname"), mid);
    EXPECT_EQ(scalar(QStringLiteral("select lastname is null from people where mid = %1").arg(mid)), QStringLiteral("t"));
}

TEST_F(Options, RegistryHelpersOfTheCurrentUser)
{
    // The key has no root name; the check further down finds it under the current user.
    const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\xpPeopleForm");
    EXPECT_EQ(RegistryReadInteger(key, QStringLiteral("Width")), 0);
    RegistryWriteInteger(640, key, QStringLiteral("Width"));
    RegistryWriteString(QStringLiteral("abc"), key, QStringLiteral("Text"));
    EXPECT_EQ(RegistryReadInteger(key, QStringLiteral("Width")), 640);
    // A text value read as an integer gives 0, the same as an absent one, and does not throw.
    EXPECT_EQ(RegistryReadInteger(key, QStringLiteral("Text")), 0);
    EXPECT_EQ(RegistryReadInteger(key, QStringLiteral("Absent")), 0);
    EXPECT_TRUE(RegistryKeyExists(QStringLiteral("hkey_current_user\\Software\\xpLumera\\LookForms\\xpPeopleForm")));
    EXPECT_FALSE(RegistryKeyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\xpLumera")));
    EXPECT_FALSE(RegistryKeyExists(QString()));
    // Only the first level under the root has to exist, whatever its case; "nothing\below" need
    // not. A path that ends at that level gives false, even though the key is there.
    EXPECT_TRUE(RegistryTopKeyExists(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\nothing\\below")));
    EXPECT_FALSE(RegistryTopKeyExists(QStringLiteral("HKEY_CURRENT_USER\\Hardware\\x")));
    EXPECT_FALSE(RegistryTopKeyExists(QStringLiteral("HKEY_CURRENT_USER\\Software")));
    // A key without root is a machine key.
    TRegistry machine(xp::RootLocalMachine);
    // The second argument creates the key if it is absent.
    ASSERT_TRUE(machine.OpenKey(QStringLiteral("SOFTWARE\\Kaspersky\\AV"), true));
    EXPECT_TRUE(RegistryKeyExists(QStringLiteral("SOFTWARE\\Kaspersky\\AV")));
    EXPECT_TRUE(RegistryTopKeyExists(QStringLiteral("SOFTWARE\\Kaspersky\\AV")));
}

} // namespace
} // namespace xp::ds::testing
