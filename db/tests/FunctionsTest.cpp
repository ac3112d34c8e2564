#include "PgTestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <stdexcept>

using xp::testing::PgTestDatabase;

namespace {

class Functions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new PgTestDatabase; }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static PgTestDatabase *db;
};
PgTestDatabase *Functions::db = nullptr;

TEST_F(Functions, FormatFioFullNameAndInitials)
{
    const struct
    {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select xp_format_fio('Иванов', 'Иван', 'Иванович', 0)", "Иванов Иван Иванович"},
        {"select xp_format_fio('Иванов', 'Иван', 'Иванович', 1)", "Иванов И.И."},
        {"select xp_format_fio(' Петров ', 'Пётр', null, 1)", "Петров П."},
        {"select xp_format_fio('Сидоров', '', '', 0)", "Сидоров"},
        {"select xp_format_fio(null, 'Анна', 'Сергеевна', 0)", "Анна Сергеевна"},
        {"select xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) from (select 'Ким'::varchar(255) lastname, "
         "'Юрий'::varchar(255) firstname, 'Ли'::varchar(255) patronymic) p",
         "Ким Ю.Л."},
        // A vacant staff slot: the outer join gives no person.
        {"select xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) from (select null::varchar lastname, "
         "null::varchar firstname, null::varchar patronymic) p",
         "Нет"},
        {"select xp_format_fio(null, null, null, 1)", "Нет"},
        {"select xp_format_fio('', '', '', 0)", ""},
        // The signature form: initials before the last name.
        {"select xp_format_fio('Иванов', 'Иван', 'Иванович', 21)", "И.И. Иванов"},
        {"select xp_format_fio(' Ёлкин ', 'Пётр', null, 21)", "П. Ёлкин"},
        {"select xp_format_fio('Сидоров', '', '', 21)", "Сидоров"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db->scalar(QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
    EXPECT_NE(db->errorOf(QStringLiteral("select xp_format_fio('a', 'b', 'c', 99)")), QString());
}


// The temporary table LocalInfo as the client writes it after the login.
QString localInfoFor(const char *login)
{
    return QStringLiteral("drop table if exists LocalInfo;\r\ncreate temporary table LocalInfo (HostName varchar(100), "
                          "HostIP varchar(23), UserLogin varchar(50), MacAddress varchar(50));\r\n"
                          "insert into LocalInfo (HostName, HostIP, UserLogin, MacAddress)\r\n"
                          "select 'user@ws', '127.0.0.1:5000', '%1', '00:11:22:33:44:55';")
        .arg(QString::fromUtf8(login));
}

const char *const TeacherGroupRows =
    "select coalesce(string_agg(concat_ws('/', mid, gid, cid, trmid, hours), ' ' order by mid, gid, cid, trmid), '')"
    " from teachergroup";

// A second session on the same database, to show what stays in the first.
class OtherSession
{
public:
    explicit OtherSession(const QString &connInfo) : m_conn(PQconnectdb(connInfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }
    ~OtherSession() { PQfinish(m_conn); }
    QString scalar(const char *sql)
    {
        PGresult *r = PQexec(m_conn, sql);
        const ExecStatusType st = PQresultStatus(r);
        QString out;
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        const std::string why = PQresultErrorMessage(r);
        PQclear(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
            throw std::runtime_error(why);
        return out;
    }

private:
    PGconn *m_conn;
};

TEST_F(Functions, FillTeacherGroupTakesTheConnectionsUserFromLocalInfo)
{
    db->scalar(QStringLiteral(
        "insert into people (mid, lastname, login) values (501, 'Иванов', 'ivanov'), (502, 'Петров', 'Petrov');"
        "insert into xp_teacher_group_course (mid, cid, gid, hours, trmid) values"
        " (501, 11, 101, 36, 7), (501, 12, 102, 4.5, 7), (502, 11, 103, 10, 8), (503, 11, 101, 2, 7);"));

    // A connection before the login: the call works and prepares an empty table.
    OtherSession before(db->connInfo());
    EXPECT_EQ(before.scalar("select xp_fill_teachergroup()"), QString());
    EXPECT_EQ(before.scalar(TeacherGroupRows), QString());

    // The login as LocalInfo holds it, in other letter case than people.login.
    db->scalar(localInfoFor("IVANOV"));
    db->scalar(QStringLiteral("SELECT xp_fill_teachergroup();"));
    EXPECT_EQ(db->scalar(QString::fromLatin1(TeacherGroupRows)), QStringLiteral("501/101/11/7/36 501/102/12/7/4.5"));

    // Another user on the same connection: the table is filled anew.
    db->scalar(localInfoFor("petrov"));
    db->scalar(QStringLiteral("SELECT xp_fill_teachergroup();"));
    EXPECT_EQ(db->scalar(QString::fromLatin1(TeacherGroupRows)), QStringLiteral("502/103/11/8/10"));

    // The other connection still has its own empty table, even after a call.
    EXPECT_EQ(before.scalar("select xp_fill_teachergroup()"), QString());
    EXPECT_EQ(before.scalar(TeacherGroupRows), QString());

    // A login no person has leaves the table empty.
    db->scalar(localInfoFor("nobody"));
    db->scalar(QStringLiteral("SELECT xp_fill_teachergroup();"));
    EXPECT_EQ(db->scalar(QString::fromLatin1(TeacherGroupRows)), QString());
}

TEST_F(Functions, PeriodDateOkTellsWhetherTwoTextPeriodsShareADay)
{
    const struct
    {
        const char *b1, *e1, *b2, *e2;
        const char *expected;
    } cases[] = {
        {"01.09.2026", "31.12.2026", "15.12.2026", "31.01.2027", "1"},
        {"15.12.2026", "31.01.2027", "01.09.2026", "31.12.2026", "1"},
        // A shared first or last day is an overlap.
        {"01.09.2026", "31.12.2026", "31.12.2026", "31.01.2027", "1"},
        {"01.09.2026", "31.12.2026", "01.01.2027", "31.01.2027", "0"},
        {"01.02.2027", "30.06.2027", "01.09.2026", "31.12.2026", "0"},
        // One inside the other.
        {"01.09.2026", "30.06.2027", "01.11.2026", "30.11.2026", "1"},
        // Texts compared as dates, not as strings.
        {"05.01.2027", "20.01.2027", "10.12.2026", "10.01.2027", "1"},
        {nullptr, "31.12.2026", "01.09.2026", "31.12.2026", "0"},
        {"01.09.2026", "31.12.2026", "", "31.12.2026", "0"},
        {"31.02.2026", "31.12.2026", "01.09.2026", "31.12.2026", "0"},
    };
    auto text = [](const char *v) {
        return v ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("null");
    };
    for (const auto &c : cases) {
        const QString call = QStringLiteral("select PeriodDateOk(%1, %2, %3, %4)")
                                 .arg(text(c.b1), text(c.e1), text(c.b2), text(c.e2));
        EXPECT_EQ(db->scalar(call).toStdString(), c.expected) << call.toStdString();
    }
}

} // namespace
