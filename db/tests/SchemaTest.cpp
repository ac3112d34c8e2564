#include "PgTestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

using xp::testing::PgTestDatabase;

namespace {

class Schema : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new PgTestDatabase; }
    static void TearDownTestSuite() { delete db; db = nullptr; }
    static PgTestDatabase *db;

    static std::string scalar(const char *sql) { return db->scalar(QString::fromUtf8(sql)).toStdString(); }
};
PgTestDatabase *Schema::db = nullptr;

TEST_F(Schema, ProtectedRolesAreSeeded)
{
    EXPECT_EQ(scalar("select string_agg(format('%s:%s%s%s:%s', name, enablelogon, is_sec_admin, is_admin, coalesce(type, '-')),"
                     " '|' order by pmid) from permission_groups"),
              "Администратор безопасности информации:110:adminb|"
              "Администраторы безопасности информации:110:adminb|"
              "Группа администрирования:101:-");
}

TEST_F(Schema, VersionRowIsSeeded)
{
    EXPECT_EQ(scalar("select count(*) || ' ' || (rdate is not null)::text from xp_version group by rdate"), "1 true");
    // Read as the data service does, with the comparison and fallback to an empty literal.
    EXPECT_EQ(scalar("SELECT convert_from(COALESCE((SELECT xml FROM xp_version WHERE xml<>'' LIMIT 1),''), 'WIN1251')"),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Updater><Version Number=\"1.1.97.2\">"
              "<Number>1.1.97.2</Number></Version></Updater>");
}

TEST_F(Schema, OptionsKeepUtf8TextAsBytes)
{
    struct Case
    {
        const char *name;
        const char *literal; // as the client's literal helper writes it
        const char *text;
    };
    const Case cases[] = {
        {"GOU_Name", "E'Военный институт «Связь»'", "Военный институт «Связь»"},
        {"HWSecurityPath", "E'HKEY_LOCAL_MACHINE`SOFTWARE`Kaspersky'", "HKEY_LOCAL_MACHINE`SOFTWARE`Kaspersky"},
        {"PFFolder", "E'C:\\\\Личные дела\\\\'", "C:\\Личные дела\\"},
        {"GOU_Short", "E'Д''Артаньян'", "Д'Артаньян"},
        {"educ_periodend", "E'31.12.2026'", "31.12.2026"},
    };
    for (const Case &c : cases) {
        // Written twice: the first text inserts the row, the second updates it.
        for (int pass = 0; pass < 2; ++pass) {
            const QString v = QStringLiteral("convert_to(%1,'UTF8')").arg(QString::fromUtf8(c.literal));
            const QString n = QStringLiteral("E'%1'").arg(QString::fromUtf8(c.name));
            db->scalar(QStringLiteral("UPDATE options SET value = %1 WHERE name = %2;\r\n"
                                      "INSERT INTO options (name, value) SELECT name, value FROM (SELECT %2 as name, %1::bytea as value) EEE"
                                      " WHERE NOT EXISTS(SELECT name FROM options WHERE name = %2);")
                           .arg(v, n));
        }
        const std::string read = "select convert_from(value,'UTF8') from options where name = '" + std::string(c.name) + "'";
        EXPECT_EQ(scalar(read.c_str()), c.text) << c.name;
    }
    // The five above, the seeded Need_password_PEK and the class journal's
    // seeded style and grade block days (its period end is among the five).
    EXPECT_EQ(scalar("select count(*) from options"), "8");
    EXPECT_EQ(scalar("select string_agg(name, ',' ORDER BY name COLLATE \"C\") from options"
                     " where name in ('Need_password_PEK', 'class_journal_style', 'JournalGradeBlockDays')"),
              "JournalGradeBlockDays,Need_password_PEK,class_journal_style");
    // Names are compared exactly: another case is another option.
    EXPECT_EQ(scalar("select count(*) from options where name = 'gou_name'"), "0");
    // The period end read back as text; a cast to char would give the hex form.
    EXPECT_EQ(scalar("select coalesce((select convert_from(value,'UTF8') from options where name='educ_periodend'),'01.01.1913')"),
              "31.12.2026");
    EXPECT_EQ(scalar("select CAST(value AS CHAR(10)) from options where name='educ_periodend'"), "\\x33312e31");
}

TEST_F(Schema, StoredPasswordFormFitsPeople)
{
    const char *form = "'*'||upper(encode(digest(digest('secret','sha1'),'sha1'),'hex'))";
    EXPECT_EQ(scalar((std::string("select ") + form).c_str()), "*14E65567ABDB5135D0CFD9A70B3032C179A49EE7");
    db->scalar(QStringLiteral("insert into people (lastname, login, password) values ('Петров', 'Petrov', %1)")
                   .arg(QString::fromUtf8(form)));
    EXPECT_EQ(scalar("select password from people where upper(login) = upper('PETROV')"), "*14E65567ABDB5135D0CFD9A70B3032C179A49EE7");
    EXPECT_EQ(scalar("select blocked || '/' || need_change_password from people where login = 'Petrov'"), "0/0");
    // The column holds exactly the 41 characters of the form.
    EXPECT_NE(db->errorOf(QStringLiteral("update people set password = password || '0' where login = 'Petrov'")), QString());
}

TEST_F(Schema, SerialKeysKeepTheDefaultSequenceNames)
{
    // The updater's structure export calls a column serial by this name only.
    const char *keys[][2] = {
        {"people", "mid"},          {"xp_personal_file", "xp_pf_id"},  {"teachers", "pid"},
        {"permission_groups", "pmid"}, {"xp_access_rasdel", "xp_key"}, {"xp_login_register", "xp_key"},
        {"security_log", "id"},     {"user_action_log", "id"},         {"ip_white_list", "id"},
        {"security_check_register", "id"}, {"xp_report", "xp_rpt_id"}, {"xp_version", "id"},
        {"xp_vocabulary", "vocabulary_id"},
    };
    for (const auto &k : keys) {
        const std::string sql = std::string("select pg_get_serial_sequence('") + k[0] + "', '" + k[1] + "')";
        EXPECT_EQ(scalar(sql.c_str()), std::string("public.") + k[0] + "_" + k[1] + "_seq");
    }
}

// The run command's database: after the demo's hand-written keys every key
// sequence stands past its column's largest key, so a record a user adds
// gets a free key.
TEST(DemoSequences, EveryKeySequenceMovesPastTheDemoKeys)
{
    PgTestDatabase demo;
    ASSERT_EQ(demo.loadDemo().toStdString(), "");
    // Sequences behind the largest key of a column they fill.
    const QString behind = QStringLiteral(
        "CREATE TEMP TABLE seq_cols AS SELECT t.relname::text AS tab, a.attname::text AS col,"
        " substring(pg_get_expr(d.adbin, d.adrelid) FROM $re$nextval\\('([^']+)'$re$) AS seq"
        " FROM pg_attrdef d JOIN pg_class t ON t.oid = d.adrelid JOIN pg_namespace n ON n.oid = t.relnamespace"
        " JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.adnum"
        " WHERE t.relkind = 'r' AND n.nspname = 'public' AND pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%';"
        "CREATE FUNCTION pg_temp.behind() RETURNS text LANGUAGE plpgsql AS $f$"
        " DECLARE c record; top bigint; at bigint; out text := '';"
        " BEGIN FOR c IN SELECT * FROM seq_cols ORDER BY 1, 2 LOOP"
        "  EXECUTE format('SELECT max(%I)::bigint FROM %I', c.col, c.tab) INTO top;"
        "  EXECUTE format('SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %s', c.seq) INTO at;"
        "  IF top > at THEN out := out || c.tab || '.' || c.col || ' '; END IF;"
        " END LOOP; RETURN out; END $f$;"
        "SELECT pg_temp.behind()");
    const QString before = demo.scalar(behind);
    EXPECT_TRUE(before.contains(QLatin1String("people.mid"))) << before.toStdString();

    QFile file(QStringLiteral(QOVA_DEMO_SEQUENCES));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(demo.errorOf(QString::fromUtf8(file.readAll())).toStdString(), "");
    EXPECT_EQ(demo.scalar(QStringLiteral("SELECT pg_temp.behind()")).toStdString(), "");
    EXPECT_EQ(demo.scalar(QStringLiteral("SELECT nextval('people_mid_seq') > (SELECT max(mid) FROM people)")),
              QStringLiteral("t"));
}

} // namespace
