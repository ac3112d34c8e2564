/*
 * Checks database functions by calling them as SQL and comparing the answers as text: name
 * formatting, the teacher group table of the logged-in user, period overlap, options and the
 * department tree. The tests share one database and one session, so a test picks ids of its own or
 * deletes its rows to stay out of the others' way. Functions that fill a table are run several
 * times with changed data in between, to show what is replaced and what is kept. A second
 * connection shows which results belong to one session alone.
 */
#include "PgTestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <stdexcept>

using xp::testing::PgTestDatabase;

namespace {

// Made once for the suite; rows and temporary tables left by one test are there for the next.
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

// The last argument picks the form. Null in all three parts means "no person" and reads "Нет" in
// forms 0 and 1, while three empty texts give an empty text. Blanks around a part are cut, and a
// missing part leaves neither a stray blank nor a dot.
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
        // The signature of military papers: the first initial, no blank.
        {"select xp_format_fio('Иванов', 'Иван', 'Иванович', 7)", "И.Иванов"},
        {"select xp_format_fio('Сидоров', '', null, 7)", "Сидоров"},
        // The staff lists' full name: nobody reads empty, not "Нет".
        {"select xp_format_fio('Иванов', 'Иван', 'Иванович', 2)", "Иванов Иван Иванович"},
        {"select xp_format_fio(null, null, null, 2)", ""},
        {"select coalesce(xp_f_get_mid_fio(null, 2), '-')", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db->scalar(QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
    // An unknown form raises an error instead of falling back to another; errorOf() gives an empty
    // text when the statement succeeds.
    EXPECT_NE(db->errorOf(QStringLiteral("select xp_format_fio('a', 'b', 'c', 99)")), QString());
}


// The temporary table LocalInfo as the client writes it after the login.
QString localInfoFor(const char *login)
{
    // The table is temporary and thus belongs to the session that runs this. Dropping it first
    // lets a test switch users on the same connection, as a new login would.
    return QStringLiteral("drop table if exists LocalInfo;\r\ncreate temporary table LocalInfo (HostName varchar(100), "
                          "HostIP varchar(23), UserLogin varchar(50), MacAddress varchar(50));\r\n"
                          "insert into LocalInfo (HostName, HostIP, UserLogin, MacAddress)\r\n"
                          "select 'user@ws', '127.0.0.1:5000', '%1', '00:11:22:33:44:55';")
        .arg(QString::fromUtf8(login));
}

// Folds the table into one text with a fixed order, in the form mid/gid/cid/trmid/hours.
// string_agg over no rows is null, so coalesce makes an empty table read as ''. The name carries
// no schema, so each session reads the table it sees under that name.
const char *const TeacherGroupRows =
    "select coalesce(string_agg(concat_ws('/', mid, gid, cid, trmid, hours), ' ' order by mid, gid, cid, trmid), '')"
    " from teachergroup";

// A second session on the same database, to show what stays in the first.
class OtherSession
{
public:
    // PQconnectdb hands back an object even when the connection fails, so success shows in the
    // status alone.
    explicit OtherSession(const QString &connInfo) : m_conn(PQconnectdb(connInfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }
    // Closing the connection also makes the server drop this session's temporary tables.
    ~OtherSession() { PQfinish(m_conn); }
    // Gives the first column of the first row. No rows, a null and a statement without a result
    // set all come back as an empty text, while an error is thrown and so cannot be mistaken for
    // an empty answer.
    QString scalar(const char *sql)
    {
        PGresult *r = PQexec(m_conn, sql);
        const ExecStatusType st = PQresultStatus(r);
        QString out;
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        // The message belongs to the result and is gone after PQclear, so it is copied first; the
        // value above was copied by fromUtf8 for the same need.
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
    // Person 503 has hours but no row in people, so no login leads to them. The login of 502 is
    // stored with a capital letter and is looked up in small letters below.
    db->scalar(QStringLiteral(
        "insert into people (mid, lastname, login) values (501, 'Иванов', 'ivanov'), (502, 'Петров', 'Petrov');"
        "insert into xp_teacher_group_course (mid, cid, gid, hours, trmid) values"
        " (501, 11, 101, 36, 7), (501, 12, 102, 4.5, 7), (502, 11, 103, 10, 8), (503, 11, 101, 2, 7);"));

    // A connection before the login: the call works and prepares an empty table.
    OtherSession before(db->connInfo());
    // This session has no LocalInfo. The call must neither fail nor leave the table missing,
    // because the next query would then throw.
    EXPECT_EQ(before.scalar("select xp_fill_teachergroup()"), QString());
    EXPECT_EQ(before.scalar(TeacherGroupRows), QString());

    // The login as LocalInfo holds it, in other letter case than people.login.
    db->scalar(localInfoFor("IVANOV"));
    db->scalar(QStringLiteral("SELECT xp_fill_teachergroup();"));
    // Two of the four course rows belong to 501; the order is by mid and then gid, and the hours
    // keep their fraction.
    EXPECT_EQ(db->scalar(QString::fromLatin1(TeacherGroupRows)), QStringLiteral("501/101/11/7/36 501/102/12/7/4.5"));

    // Another user on the same connection: the table is filled anew.
    db->scalar(localInfoFor("petrov"));
    db->scalar(QStringLiteral("SELECT xp_fill_teachergroup();"));
    // The rows of 501 are gone, so the second call empties the table before it fills it.
    EXPECT_EQ(db->scalar(QString::fromLatin1(TeacherGroupRows)), QStringLiteral("502/103/11/8/10"));

    // The other connection still has its own empty table, even after a call.
    EXPECT_EQ(before.scalar("select xp_fill_teachergroup()"), QString());
    // LocalInfo and teachergroup on the first connection are not visible here, although the course
    // rows themselves are shared by both.
    EXPECT_EQ(before.scalar(TeacherGroupRows), QString());

    // A login no person has leaves the table empty.
    db->scalar(localInfoFor("nobody"));
    db->scalar(QStringLiteral("SELECT xp_fill_teachergroup();"));
    EXPECT_EQ(db->scalar(QString::fromLatin1(TeacherGroupRows)), QString());
}

// Two periods that include their end days overlap when each begins no later than the other ends.
// 01.09. to 31.12.2026 and 01.01. to 31.01.2027 miss each other by one day and give 0. A null, an
// empty text or a day that does not exist also gives 0, not null or an error.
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
    // A null pointer becomes the bare word null, without quotes; an empty C string becomes '' and
    // is a case of its own.
    auto text = [](const char *v) {
        return v ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("null");
    };
    for (const auto &c : cases) {
        // Passing the four texts in one arg() call replaces the markers in a single pass, so a
        // percent sign inside a value would not be taken for a marker.
        const QString call = QStringLiteral("select PeriodDateOk(%1, %2, %3, %4)")
                                 .arg(text(c.b1), text(c.e1), text(c.b2), text(c.e2));
        EXPECT_EQ(db->scalar(call).toStdString(), c.expected) << call.toStdString();
    }
}

TEST_F(Functions, ReadOptionGivesTheTextOrNull)
{
    // The value column holds bytes, hence convert_to; read_option has to turn them back into text.
    // The upsert lets the test run over a row that is already there.
    db->scalar(QStringLiteral("insert into options (name, value) values ('test_read_option', convert_to('Поток 1', 'UTF8')) "
                              "on conflict (name) do update set value = excluded.value"));
    // Null is made visible through coalesce, since an option that is not there must differ from
    // one with an empty value.
    const struct
    {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select read_option('test_read_option')", "Поток 1"},
        {"select coalesce(read_option('test_no_such_option'), '<null>')", "<null>"},
        {"select coalesce(read_option('unite_lessons_in_journal'),'0') ", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db->scalar(QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
    // The database is shared by the suite, so the option is taken out again.
    db->scalar(QStringLiteral("delete from options where name = 'test_read_option'"));
}

// The organisation tree from the units and their staff: coded ids, owners,
// position rows under their units; a second run keeps the set order and
// the description of the rows that stay, marks only new rows, and drops the
// rows (and links) of units gone.
TEST_F(Functions, FillDepartmentsCodesUnitsAndSlotsAndKeepsWhatStays)
{
    // The owner 268435547 in the faculty row is already a coded id, 2^28 + 91, and names division
    // 91. Faculty, division and cathedra share the number 91 on purpose: just the coding keeps
    // them apart.
    const QString fixture = QStringLiteral(
        "insert into people (mid, lastname, firstname, patronymic) values (9101, 'Гусев', 'Олег', 'Ильич');"
        "insert into positions (pid, name) values (9101, 'Начальник факультета'), (9102, 'Преподаватель');"
        "insert into faculty (idfaculty, faculty, f_owner, dean, subdivision_code) values (91, 'Ф-91', 268435547, 9101, 'F91');"
        "insert into struct_divisions (sdid, divisionname, f_owner, code) values (91, 'Отдел 91', 0, 'D91');"
        "insert into cathedras (idcathedra, cathedra, faculty, subdivision_code) values (91, 'Каф-91', 91, 'C91'),"
        " (92, 'Каф-фикт', 91, 'C92');"
        "update cathedras set fictive = true where idcathedra = 92;"
        "insert into faculty_personnel (fpid, facultyid, positionid, mid, rate) values (9101, 91, 9101, 9101, 100);"
        "insert into cathedra_personnel (cpid, cid, positionid, mid, rate) values (9102, 91, 9102, null, 50);"
        "insert into courses (cid, title) values (9101, 'Тактика');"
        "insert into teachers (mid, cid) values (9101, 9101), (9101, -1);");
    // errorOf() runs the whole batch; an empty text means that the inserts went through.
    ASSERT_EQ(db->errorOf(fixture), QString());
    // One text per row, in the order of did. Nulls are written as '-' because concat_ws would skip
    // them and shift the fields.
    const QString rows = QStringLiteral(
        "select string_agg(concat_ws('/', did, coalesce(owner_did::text, '-'), name, kind, is_position,"
        " coalesce(mid::text, '-'), coalesce(rate::text, '-'), coalesce(unchecked, '-'), coalesce(sortorder, 0)),"
        " ' ' order by did) from departments");
    // Three units and two staff slots. The cathedra marked fictive gets no row.
    EXPECT_EQ(db->scalar(QStringLiteral("select xp_fill_departments(true, true)")), QStringLiteral("5"));
    // The id adds a kind base to the source id: 0 for a faculty, 2^28 for a division, 2^29 for a
    // cathedra, and 2^27 more for a position. So faculty slot 9101 is 134217728 + 9101 =
    // 134226829, and cathedra slot 9102 is 536870912 + 134217728 + 9102 = 671097742.
    EXPECT_EQ(db->scalar(rows),
              QStringLiteral("91/268435547/Ф-91/2/0/9101/-/1/0 "
                             "134226829/91/Начальник факультета/2/1/9101/100/1/0 "
                             "268435547/0/Отдел 91/0/0/-/-/1/0 "
                             "536871003/91/Каф-91/1/0/-/-/1/0 "
                             "671097742/536871003/Преподаватель/1/1/-/50/1/0"));
    // The course is tied to the position row of the teacher, not to the unit, and the teachers row
    // with course -1 yields no link.
    EXPECT_EQ(db->scalar(QStringLiteral("select string_agg(did || ':' || cid, ' ') from departments_courses")),
              QStringLiteral("134226829:9101"));

    // Sets up the three outcomes for the second run: row 91 stays and carries edits, slot 9102
    // goes together with a group link, and slot 9103 is new.
    ASSERT_EQ(db->errorOf(QStringLiteral(
                  "update departments set sortorder = 4, info = 'описание', unchecked = null where did = 91;"
                  "delete from cathedra_personnel where cpid = 9102;"
                  "insert into departments_groups (did, gid) values (671097742, 1);"
                  "insert into division_personnel (dpid, sdid, positionid, mid, rate) values (9103, 91, 9102, 0, null);")),
              QString());
    // Five again, since one slot left and another came.
    EXPECT_EQ(db->scalar(QStringLiteral("select xp_fill_departments(true, false)")), QStringLiteral("5"));
    // The '-' shows that unchecked was not set again on a row that stayed.
    EXPECT_EQ(db->scalar(QStringLiteral("select concat_ws('/', sortorder, info, coalesce(unchecked, '-')) "
                                        "from departments where did = 91")),
              QStringLiteral("4/описание/-"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from departments where did = 671097742")), QStringLiteral("0"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from departments_groups")), QStringLiteral("0"));
    // 402662287 is 2^28 + 2^27 + 9103, a position in a division. The person id 0 of the source
    // comes out as null, and the new row is marked with 1.
    EXPECT_EQ(db->scalar(QStringLiteral("select concat_ws('/', owner_did, is_position, coalesce(mid::text, '-'), "
                                        "coalesce(unchecked, '-')) from departments where did = 402662287")),
              QStringLiteral("268435547/1/-/1"));
    // Without positions only the units stay.
    EXPECT_EQ(db->scalar(QStringLiteral("select xp_fill_departments(false, false)")), QStringLiteral("3"));
    // Clears what later tests on this database could trip over. Staff rows go before their units,
    // and the cathedras before the faculty they name.
    ASSERT_EQ(db->errorOf(QStringLiteral("delete from departments; delete from departments_courses;"
                                         "delete from faculty_personnel where fpid = 9101;"
                                         "delete from division_personnel where dpid = 9103;"
                                         "delete from cathedras where idcathedra in (91, 92);"
                                         "delete from faculty where idfaculty = 91;"
                                         "delete from struct_divisions where sdid = 91;")),
              QString());
}

} // namespace
