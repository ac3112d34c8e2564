/*
 * Checks access levels for a user on a real database connection, then the loading of parameters
 * from several sub-queries sent as one request. Rights are asked in two ways: GetAccess goes
 * through a query that keeps the user id it was prepared with, while AccessObjecLocal reads a
 * cache that is filled at its first use and then stays until reloaded. Both depend on
 * application-wide state (user id, organisation mode, access service), so a test that changes it
 * must prepare or load again before the change shows. The parameter tests end with one table of
 * awkward literals, run through every SQL reader used here.
 */
#include "DataModuleFixture.h"

#include "Exception.h"
#include "FilterExpression.h"
#include "SqlScanner.h"
#include "SqlScript.h"
#include "qdmDataSet.h"
#include "IniFile.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

namespace xp::ds::testing {
namespace {

// Sections, reports and organisations with grants to the user through two
// roles.
class Rights : public DataModuleTest
{
protected:
    // The order matters: grants are written first, then the mode and the user id are set, and the
    // query is prepared last, because it takes the user id at that moment. A test that changes
    // either value later has to call PrepareAccessQuery itself.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        m_mid = addPerson(QStringLiteral("rights"), QStringLiteral("Правов"));
        m_other = addPerson(QStringLiteral("other"), QStringLiteral("Другов"));
        m_reader = role(QStringLiteral("Читатели"));
        m_writer = role(QStringLiteral("Писатели"));
        // Each arg call fills the lowest placeholder number left, in every place it occurs, so one
        // m_mid serves both rows through %3.
        sql(QStringLiteral("insert into permission2mid (pmid, mid) values (%1, %3), (%2, %3)")
                .arg(m_reader)
                .arg(m_writer)
                .arg(m_mid));
        // The sections are the test's own, in place of the seeded catalogue.
        sql(QStringLiteral("delete from xp_access_rasdel"));
        // A parent of 0 marks a top section. Section 15 has parent 2 instead, so it is not a top
        // section, and object 16 below it must stay unlisted even with a full grant.
        sql(QStringLiteral("insert into xp_access_rasdel (xp_key, name, parent) values (10, 'Справочники', 0), "
                           "(11, 'Факультеты', 10), (12, 'Кафедры', 10), (13, 'Режимы', 0), (14, 'Очистка БД', 13), "
                           "(15, 'Скрытый', 2), (16, 'Вложенный', 15), "
                           "(21, 'Отчеты', 0), (207, 'Организации', 0), (208, 'Орг-1', 207)"));
        // Both roles on one object: the higher level wins.
        grant(m_reader, 11, QStringLiteral("Чтение"));
        grant(m_writer, 11, QStringLiteral("Полный"));
        grant(m_reader, 12, QStringLiteral("Чтение"));
        // An explicit "Нет" is still a grant row: it answers the same as no grant, but it takes a
        // place in the cache and counts towards its size.
        grant(m_writer, 14, QStringLiteral("Нет"));
        // Objects below a section that is not a top section are not listed.
        grant(m_writer, 16, QStringLiteral("Полный"));
        // Another person's grants stay his.
        sql(QStringLiteral("insert into permission2mid (pmid, mid) values (%1, %2)").arg(role(QStringLiteral("Чужие"))).arg(m_other));
        grant(scalar(QStringLiteral("select pmid from permission_groups where name = 'Чужие'")).toInt(), 12,
              QStringLiteral("Полный"));
        m_report = scalar(QStringLiteral("insert into xp_report (name) values ('Ведомость') returning xp_rpt_id")).toInt();
        // A report grant names section 21 and carries the report's key. The object name then comes
        // from xp_report, so "Ведомость" needs no row of its own in xp_access_rasdel.
        sql(QStringLiteral("insert into xp_access (role, rasdel, value, report_id) values (%1, 21, 'Чтение', %2)")
                .arg(m_writer)
                .arg(m_report));
        const int org = scalar(QStringLiteral("insert into xp_organizations (orgname, orgdbname) values ('Орг-1', 'db1') "
                                              "returning idorganization"))
                            .toInt();
        // In organisation-rights mode the object "Орг-1" of section 207 and the
        // organisation "Орг-1" give two rows for one pair.
        grant(m_writer, 208, QStringLiteral("Полный"));
        // This grant hangs on the section itself and names the organisation by org_id. With
        // organisation mode off it has no effect, which leaves the full level from object 208 as
        // the answer.
        sql(QStringLiteral("insert into xp_access (role, rasdel, value, org_id) values (%1, 207, 'Чтение', %2)")
                .arg(m_reader)
                .arg(org));

        xpApp().ConsMode = false;
        xpApp().GetUserInfo()->Mid = m_mid;
        SetAccessService(&RoleAccess());
        // Starts with no cache, so the first local lookup of a test loads it with the user and
        // mode that are current then.
        RoleAccess().ClearLocalRasdels();
        RoleAccess().PrepareAccessQuery();
    }

    // The service pointer, the cache and the mode flag outlive the test object, so they are put
    // back here, before the base class takes down its own part.
    void TearDown() override
    {
        SetAccessService(nullptr);
        RoleAccess().ClearLocalRasdels();
        xpApp().ConsMode = false;
        DataModuleTest::TearDown();
    }

    int role(const QString &name)
    {
        // The insert returns the new key itself, so no second query by name is needed. The name
        // goes into the text as it is and must hold no apostrophe.
        return scalar(QStringLiteral("insert into permission_groups (name) values ('%1') returning pmid").arg(name)).toInt();
    }
    void grant(int role, int rasdel, const QString &level)
    {
        sql(QStringLiteral("insert into xp_access (role, rasdel, value) values (%1, %2, '%3')").arg(role).arg(rasdel).arg(level));
    }

    // The user whose rights most checks ask for; he belongs to both m_reader and m_writer.
    int m_mid = 0;
    // Belongs only to the role "Чужие", with full access to "Кафедры" and nothing else, so his
    // answers differ from those of m_mid on both "Кафедры" and "Факультеты".
    int m_other = 0;
    int m_reader = 0;
    int m_writer = 0;
    int m_report = 0;
};

// One section and object pair with the level expected from each way of asking. The two levels are
// held apart because they differ for the pair of empty texts.
struct AccessCase
{
    const char16_t *section;
    const char16_t *object;
    const char16_t *server;
    const char16_t *local;
};

TEST_F(Rights, LevelsFromServerAndCacheAgree)
{
    const AccessCase cases[] = {
        {u"Справочники", u"Факультеты", u"Полный", u"Полный"},
        {u"Справочники", u"Кафедры", u"Чтение", u"Чтение"},
        {u"Режимы", u"Очистка БД", u"Нет", u"Нет"},
        {u"Справочники", u"Нет такого", u"Нет", u"Нет"},
        {u"Скрытый", u"Вложенный", u"Нет", u"Нет"},
        {u"Отчеты", u"Ведомость", u"Чтение", u"Чтение"},
        // Organisations only in organisation-rights mode; the child object of
        // section 207 is an ordinary object.
        {u"Организации", u"Орг-1", u"Полный", u"Полный"},
        // The sentinel of read-only lists, only in "Справочники".
        {u"Справочники", u"KiwoPalTems", u"Чтение", u"Чтение"},
        {u"Отчеты", u"KiwoPalTems", u"Нет", u"Нет"},
        // Two empty texts: everything through the server, nothing in the cache.
        {u"", u"", u"Полный", u"Нет"},
        // Names compare exactly.
        {u"справочники", u"Факультеты", u"Нет", u"Нет"},
    };
    for (const AccessCase &c : cases) {
        const QString section = QString::fromUtf16(c.section);
        const QString object = QString::fromUtf16(c.object);
        // The names are added to the message because all the cases share this line, and a failure
        // would not tell which pair it was.
        EXPECT_EQ(GetAccess(section, object), QString::fromUtf16(c.server)) << section.toStdString() << "/" << object.toStdString();
        EXPECT_EQ(AccessObjecLocal(section, object), QString::fromUtf16(c.local))
            << section.toStdString() << "/" << object.toStdString();
    }
    // The cache was loaded once, with one row per pair the user has a grant on.
    ASSERT_NE(RoleAccess().LocalRasdels(), nullptr);
    // Five pairs: "Факультеты" (two grants, one row), "Кафедры", "Очистка БД" with its explicit
    // "Нет", the report "Ведомость" and object "Орг-1". "Вложенный" is left out for its section,
    // and the organisation grant because the mode is off.
    EXPECT_EQ(RoleAccess().LocalRasdels()->size(), 5);
}

TEST_F(Rights, TheUserIdStaysInTheQueryUntilItIsPrepared)
{
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Кафедры")), QStringLiteral("Чтение"));
    xpApp().GetUserInfo()->Mid = m_other;
    // Still the level of m_mid: changing Mid alone does not reach the prepared query. After
    // PrepareAccessQuery the same question gives the "Полный" of m_other.
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Кафедры")), QStringLiteral("Чтение"));
    PrepareAccessQuery();
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Кафедры")), QStringLiteral("Полный"));
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
    // The cache is not refreshed until it is reloaded.
    xpApp().GetUserInfo()->Mid = m_mid;
    // This is the first local lookup, so it loads the cache, and it does so for the current Mid,
    // which is m_mid again. The server query is still prepared for m_other and would answer "Нет"
    // here.
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Полный"));
    xpApp().GetUserInfo()->Mid = m_other;
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Полный"));
    // Replaces the rows of m_mid by those of m_other, so "Факультеты" drops from "Полный" to
    // "Нет".
    LoadLocalRasdels();
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Кафедры")), QStringLiteral("Полный"));
}

TEST_F(Rights, OrganisationModeTakesTheHighestLevelOfAPair)
{
    xpApp().ConsMode = true;
    const QString query = BuildRightsQuery();
    EXPECT_TRUE(query.contains(QStringLiteral("xp_organizations.OrgName ObjectName")));
    // The query has three grouped parts, and each must be limited to the user. A part that lost
    // its condition would bring in other people's grants and lower this count.
    EXPECT_EQ(query.count(QStringLiteral("permission2mid.mid = %1 GROUP BY").arg(m_mid)), 3);
    PrepareAccessQuery();
    // "Полный" of the object and "Чтение" of the organisation: "Полный".
    EXPECT_EQ(GetAccess(QStringLiteral("Организации"), QStringLiteral("Орг-1")), QStringLiteral("Полный"));
    LoadLocalRasdels();
    // One more than the five rows outside this mode: the object and the organisation "Орг-1" stay
    // two separate rows in the cache instead of being merged.
    EXPECT_EQ(RoleAccess().LocalRasdels()->size(), 6);
    xpApp().ConsMode = false;
    // The text is built from the mode flag at each call, so switching the flag off is enough to
    // drop the organisations. A query already prepared is another matter.
    EXPECT_FALSE(BuildRightsQuery().contains(QStringLiteral("xp_organizations")));
}

TEST_F(Rights, OrganisationGrantAloneIsListedInOrganisationMode)
{
    // Takes away the ordinary object's grant and leaves the one tied to the organisation, which
    // gives only "Чтение".
    sql(QStringLiteral("delete from xp_access where rasdel = 208"));
    EXPECT_EQ(GetAccess(QStringLiteral("Организации"), QStringLiteral("Орг-1")), QStringLiteral("Нет"));
    xpApp().ConsMode = true;
    // The query from SetUp was built without organisations, so it has to be prepared again. The
    // cache needs no reload, as nothing has read it before the lookup below.
    PrepareAccessQuery();
    EXPECT_EQ(GetAccess(QStringLiteral("Организации"), QStringLiteral("Орг-1")), QStringLiteral("Чтение"));
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Организации"), QStringLiteral("Орг-1")), QStringLiteral("Чтение"));
}

TEST_F(Rights, FailuresAnswerNone)
{
    // Renaming the table makes each rights query fail while the connection stays open. Both
    // lookups must turn that failure into "Нет" and let no exception out.
    sql(QStringLiteral("alter table xp_access rename to xp_access_gone"));
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
    // Loading on request raises what it met.
    EXPECT_THROW(LoadLocalRasdels(), std::exception);
    // The sentinel needs no database.
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("KiwoPalTems")), QStringLiteral("Чтение"));
    // Puts the table back for whatever SQL follows. The checks above are EXPECT, not ASSERT, so a
    // failed one does not skip this line.
    sql(QStringLiteral("alter table xp_access_gone rename to xp_access"));
}

TEST_F(Rights, WithoutConnectionBothAnswerNone)
{
    dm().qdmConnection()->Close();
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
    // A lookup without a connection leaves no cache behind, not even an empty one that would pass
    // for a loaded one.
    EXPECT_EQ(RoleAccess().LocalRasdels(), nullptr);
    // The pair of empty texts is answered without asking the database, so it stays "Полный" even
    // with the connection closed.
    EXPECT_EQ(GetAccess(QString(), QString()), QStringLiteral("Полный"));
    // Without a service nothing is granted.
    SetAccessService(nullptr);
    // Connected again, so that the two answers below test the missing service and not the closed
    // connection.
    connectModule();
    EXPECT_EQ(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
    EXPECT_EQ(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Факультеты")), QStringLiteral("Нет"));
}

TEST_F(Rights, DeveloperServersFromTheSettingsFile)
{
    {
        // The inner block ends the life of ini before the list of hosts is read from the same
        // file.
        TIniFile ini(settingsFile());
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("DeveloperServer1"), QStringLiteral("dev-a.local"));
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("DeveloperServer2"), QStringLiteral(" 127.0.0.1 "));
    }
    ResetDeveloperServerHosts();
    EXPECT_EQ(DeveloperServerHosts(), QStringList({QStringLiteral("dev-a.local"), QStringLiteral("127.0.0.1")}));
    // The service runs on 127.0.0.1.
    EXPECT_TRUE(IsDeveloperServer());
    SetDeveloperServerHosts({QStringLiteral("DEV-A.local"), QString()});
    EXPECT_FALSE(IsDeveloperServer());
    dm().qdmConnection()->Close();
    dm().qdmConnection()->SetRemoteHost(QStringLiteral(" dev-a.LOCAL "));
    // Only the configured host counts, as the connection is closed. Case and outer blanks are
    // ignored: " dev-a.LOCAL " matches "DEV-A.local".
    EXPECT_TRUE(IsDeveloperServer());
    dm().qdmConnection()->SetRemoteHost(QString());
    EXPECT_FALSE(IsDeveloperServer());
}

// ----- form parameters from several sub-queries in one request

class ParamQueries : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
    }
    // Loads into a new manager and gives back the refusal's message, or an empty text when loading
    // succeeds. An exception of another type passes through and fails the test.
    QString failure(const QString &text)
    {
        TxpMemParamManager p;
        try {
            p.LoadFromQueries(text);
        } catch (const Exception &e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(ParamQueries, OneRequestForAllSubQueries)
{
    TxpMemParamManager p;
    // Set beforehand in capitals to show that names match without regard to case: loading "a"
    // overwrites the 9 with 1, keeps the name "A" and adds no second entry, so the count ends at
    // 2.
    p.SetParam(QStringLiteral("A"), 9);
    // Recording starts only here, so the statements of SetUp are not among those counted.
    record();
    p.LoadFromQueries(QStringLiteral("select 1 as a; ; select 'x;y' as b"));
    const QStringList sent = sqlOf(QueryCode);
    ASSERT_EQ(sent.size(), 1);
    // The query component ends the text with a line break.
    EXPECT_EQ(sent.first().trimmed(), QStringLiteral("SELECT * FROM (SELECT 1) as dummy\r\n"
                                           "LEFT JOIN LATERAL (select 1 as a LIMIT 1) q1 ON TRUE\r\n"
                                           "LEFT JOIN LATERAL (select 'x'||CHR(59)||'y' as b LIMIT 1) q2 ON TRUE"));
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Name(0), QStringLiteral("A"));
    EXPECT_EQ(p.GetParam(QStringLiteral("a")).typeId(), QMetaType::Int);
    EXPECT_EQ(p.GetParam(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(p.GetParam(QStringLiteral("b")).toString(), QStringLiteral("x;y"));
}

TEST_F(ParamQueries, ValuesAreTypedByTheirFields)
{
    TxpMemParamManager p;
    p.LoadFromQueries(QStringLiteral("select 5::smallint as s, 7::bigint as l, true as f, 2.5::float8 as d, "
                                     "'2024-03-05'::date as day, null::integer as n, 'т' as t; "
                                     "select 12.75::numeric(10,2) as m"));
    // Integer fields of 2 and of 8 bytes both arrive as a plain int, so callers need not tell the
    // widths apart.
    EXPECT_EQ(p.GetParam(QStringLiteral("s")).typeId(), QMetaType::Int);
    EXPECT_EQ(p.GetParam(QStringLiteral("l")).typeId(), QMetaType::Int);
    EXPECT_EQ(p.GetParam(QStringLiteral("l")).toInt(), 7);
    EXPECT_EQ(p.GetParam(QStringLiteral("f")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(p.GetParam(QStringLiteral("f")).toBool());
    EXPECT_DOUBLE_EQ(p.GetParam(QStringLiteral("d")).toDouble(), 2.5);
    EXPECT_EQ(xp::varKind(p.GetParam(QStringLiteral("day"))), xp::TVarKind::Date);
    // A null integer reads as 0 through toInt.
    EXPECT_EQ(p.GetParam(QStringLiteral("n")).toInt(), 0);
    EXPECT_EQ(p.GetParam(QStringLiteral("t")).toString(), QStringLiteral("т"));
    EXPECT_NEAR(xp::varToDouble(p.GetParam(QStringLiteral("m"))), 12.75, 1e-9);
}

TEST_F(ParamQueries, Refusals)
{
    // Blank pieces are dropped before the check, so separators alone are refused just like an
    // empty text.
    EXPECT_EQ(failure(QStringLiteral(" ; ;")), QStringLiteral("Запрос параметров: список подзапросов пуст"));
    EXPECT_EQ(failure(QString()), QStringLiteral("Запрос параметров: список подзапросов пуст"));
    // An own limit is kept, so five rows come back.
    EXPECT_EQ(failure(QStringLiteral("select g as a from generate_series(1,5) g limit 5")),
              QStringLiteral("Запрос параметров: количество записей (5) "));
    // PostgreSQL folds the unquoted ID to lower case, so both columns are called id. One would
    // overwrite the other, hence the refusal.
    EXPECT_EQ(failure(QStringLiteral("select 1 as id; select 2 as ID")),
              QStringLiteral("Запрос параметров: дублирующееся имя поля: \"id\""));
    // A column whose name holds "limit" keeps the sub-query unlimited too.
    EXPECT_EQ(failure(QStringLiteral("select g as limit_x from generate_series(1,2) g")),
              QStringLiteral("Запрос параметров: количество записей (2) "));
}

TEST_F(ParamQueries, PlaceholdersInsideASubQueryStayAsTheyAre)
{
    TxpMemParamManager p;
    // Putting the sub-queries into the request with chained arg calls would break this: a %1
    // inside text already inserted would be taken for the next placeholder.
    p.LoadFromQueries(QStringLiteral("select 'a%1b' as x, 'c%2' as y; select '%1' as z"));
    EXPECT_EQ(p.GetParam(QStringLiteral("x")).toString(), QStringLiteral("a%1b"));
    EXPECT_EQ(p.GetParam(QStringLiteral("y")).toString(), QStringLiteral("c%2"));
    EXPECT_EQ(p.GetParam(QStringLiteral("z")).toString(), QStringLiteral("%1"));
}

// Values that trip SQL readers, each written as a literal: every reader of SQL
// text, on the client and in the stand-in, must see the same literal.
TEST_F(ParamQueries, NastyLiteralsReadAlikeByEveryReaderOfSql)
{
    struct Case
    {
        QString value;
        QString literal = {}; // empty: as SqlStringLiteral writes it
    };
    const Case cases[] = {
        {QStringLiteral("it's")},
        {QStringLiteral("C:\\dir\\")},
        {QStringLiteral("a;b;")},
        {QStringLiteral("E'x;y'")},
        {QStringLiteral("$$;$q$ x")},
        {QStringLiteral("-- not a comment; /* nor this */")},
        {QStringLiteral("\"quoted\" \\' '' ;")},
        {QStringLiteral("line\nbreak\ttab;\r")},
        {QStringLiteral("ctrl\x1Az;")},
        {QStringLiteral("Ёлка, «ёж»; Щ")},
        {QStringLiteral("🎄 emoji 👍🏽;")},
        {QStringLiteral("it's; -- x"), QStringLiteral("'it''s; -- x'")},
        {QStringLiteral("a;\\b"), QStringLiteral("E'a\\;\\\\b'")},
        {QStringLiteral("it's -- \"x\" 'y'"), QStringLiteral("$q$it's -- \"x\" 'y'$q$")},
    };
    const QString secret = u'*' + QString(40, u'A');
    // Gives the filter the field name and type only. No row is stored, as the values to test are
    // handed to Accepts.
    TBufDataset rowShape;
    rowShape.FieldDefs().Add(QStringLiteral("v"), ftString, 100);
    rowShape.CreateDataset();
    for (const Case &c : cases) {
        const QString literal = c.literal.isEmpty() ? qdmDataSet::SqlStringLiteral(c.value) : c.literal;
        const std::string label = literal.toStdString();
        const QString first = QStringLiteral("select ") + literal + QStringLiteral(" as v");
        // The second statement shows whether a reader found the end of the literal: one that stops
        // too late swallows it, one that stops too early cuts the first statement.
        const QString sql = first + QStringLiteral("; select 2 as w");

        // The scanner: one quoted piece, the literal, standing for the value.
        QList<TSqlSpan> quoted;
        for (const TSqlSpan &span : sqlSpans(sql))
            if (span.part != TSqlPart::Code)
                quoted.append(span);
        ASSERT_EQ(quoted.size(), 1) << label;
        const TSqlSpan span = quoted.first();
        const qsizetype at = sql.indexOf(literal);
        // The end lies one past the closing quote. For 'it''s; -- x', 13 characters starting at 7,
        // it must be 20.
        EXPECT_EQ(sql.mid(at, span.end - at), literal) << label;
        const bool dollar = span.part == TSqlPart::DollarQuoted;
        if (!dollar) {
            EXPECT_EQ(sqlLiteralValue(sql, span), c.value) << label;
        }

        // The stand-in's script splitter.
        EXPECT_EQ(splitSqlScript(sql, QStringLiteral(";")), QStringList({first, QStringLiteral("select 2 as w")}))
            << label;

        // The masking of logged statements.
        const QString withSecret = first + QStringLiteral(", '") + secret + QStringLiteral("' as p; select 2 as w");
        // Masking replaces the content and keeps the quoting: the E prefix and the $q$ tags
        // remain. The literal beside the secret is masked as well, while the number 2 stays.
        const QString maskedLiteral = dollar ? QStringLiteral("$q$***$q$")
                                             : (literal.startsWith(u'E') ? QStringLiteral("E'***'")
                                                                         : QStringLiteral("'***'"));
        EXPECT_EQ(xp::maskSecretLiterals(withSecret),
                  QStringLiteral("select ") + maskedLiteral + QStringLiteral(" as v, '***' as p; select 2 as w"))
            << label;

        // The dataset filter, for the two literal forms it reads.
        if (!dollar) {
            const TFilterExpression filter(QStringLiteral("[v] = ") + literal);
            EXPECT_TRUE(filter.Accepts(rowShape, {QVariant(c.value)}, {})) << label;
            // The same value with a dot added must be rejected, which shows that the filter
            // compares the decoded text and does not simply accept everything.
            EXPECT_FALSE(filter.Accepts(rowShape, {QVariant(c.value + u'.')}, {})) << label;
        }

        // The parameter manager: no ";" of the literal is left for the split,
        // and PostgreSQL gives the value back.
        const QString escaped = TxpMemParamManager::EscapeSemicolonsInLiterals(sql);
        // The escaped text is scanned afresh, since one literal may by now be several, joined by
        // CHR(59).
        for (const TSqlSpan &s : sqlSpans(escaped)) {
            if (s.part == TSqlPart::Literal) {
                EXPECT_FALSE(escaped.mid(s.begin, s.end - s.begin).contains(u';')) << label;
            }
        }
        TxpMemParamManager p;
        p.LoadFromQueries(sql);
        EXPECT_EQ(p.GetParam(QStringLiteral("v")).toString(), c.value) << label;
        // Getting 2 here proves that the split fell after the literal and that both sub-queries
        // were loaded.
        EXPECT_EQ(p.GetParam(QStringLiteral("w")).toInt(), 2) << label;
    }
}

} // namespace
} // namespace xp::ds::testing
