// The person-usage operations on real rows: what they find, what they ask,
// what they remove, and how a failing read stops the caller.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TestLog.h"
#include "persons/xp83t645FieldsFormUnit.h"
#include "xpDataModuleUnit.h"

#include "DateUtils.h"

#include <QDate>

#include <functional>

namespace {

using xp::testing::ModalDriver;

// Button captions the tests hand to ModalDriver::press: Ok answers the failed-read boxes, Yes and
// No answer the delete questions. They have to match the captions on the boxes letter for letter.
const QString Ok = QStringLiteral("Ок");
const QString Yes = QStringLiteral("Да");
const QString No = QStringLiteral("Нет");

// Builds the TDateTime that CheckTransferTeacher takes from a plain calendar date. No time of day
// is passed, so the transfer cases compare whole days.
TDateTime days(int y, int m, int d)
{
    return xp::dateTimeToDays(xp::naiveDateTime(QDate(y, m, d)));
}

// Fixture for the database-backed tests here. People get their mid from the database through
// person(), while related rows use fixed numbers such as 9701, so a new test should pick numbers
// that the rows it needs do not already use.
class PersonUsage : public xp::testing::ModuleTest
{
protected:
    // The log folder is switched first, so the base set-up already runs with the test folder in
    // place.
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ModuleTest::SetUp();
    }
    // The text may hold several statements separated by semicolons, and the tests rely on that to
    // insert a whole scene in one call. Any result is dropped; use scalar or count when the value
    // matters.
    void sql(const QString &text) { db().scalar(text); }
    // Adds one person and hands back the generated key: "returning mid" makes the insert itself
    // yield the value that scalar reads. The last name is placed between single quotes as it
    // stands, so pass names without an apostrophe.
    int person(const QString &lastName)
    {
        return scalar(QStringLiteral("insert into people(lastname, firstname, patronymic) values ('%1', 'Иван', 'Петрович') "
                                     "returning mid")
                          .arg(lastName))
            .toInt();
    }
    int count(const QString &text) { return scalar(text).toInt(); }
    // Texts of the boxes shown so far, in the order they appeared, so a test can compare the whole
    // list or pick a box by its index.
    static QStringList texts(const ModalDriver &d)
    {
        QStringList out;
        for (const auto &s : d.seen())
            out.append(s.text);
        return out;
    }
};

// ---------------------------------------------------------------------------
// Reference checks: one referencing row per case, %1 the person.

struct CheckCase
{
    // Becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits and spaces; the spaces turn into underscores below.
    const char *name;
    // SQL that creates the reference, with %1 replaced by the mid. An empty string means that no
    // row is inserted.
    const char *rows;
    // Expected answer of checkDeleteTeacher: true means that no reference holds the delete.
    // peopleFree and allFree read the same way for the other two checks.
    bool teacherFree;
    // The exact text expected in details after the call, empty when the delete is free.
    const char *teacherDetails;
    bool peopleFree;
    const char *peopleDetails;
    // Expected answer of the check over both kinds. In this table it is true just where
    // teacherFree and peopleFree are both true, so a reference of either kind is enough to hold
    // the delete.
    bool allFree;
};

// The two grade rows use the same table through different columns: student_mid holds the learner
// delete and leaves the staff delete free, teacher_mid does the reverse. In "okr phase" the person
// stands second in array[7, %1], so a check that compared just the first element would miss the
// reference. The details are compared whole, closing bracket included.
const CheckCase checkCases[] = {
    {"nothing", "", true, "", true, "", true},
    // A learner-flagged reference does not hold a staff delete.
    {"learner grade", "insert into qdm_sh_grades(student_mid, grade) values (%1, '5');", true, "", false,
     "проставлены текущие оценки", false},
    {"teacher grade", "insert into qdm_sh_grades(teacher_mid, grade) values (%1, '4');", false,
     "преподавателем проставлены текущие оценки)", true, "", false},
    // A row of both kinds without samples: its description alone.
    {"event", "insert into news2(mid) values (%1);", false, "Мероприятия", false, "Мероприятия", false},
    // Samples over a join.
    {"cathedra staff",
     "insert into cathedras(idcathedra, cathedra) values (9701, 'Кафедра тактики');"
     "insert into cathedra_personnel(cid, mid) values (9701, %1);",
     false, "преподаватель является сотрудником кафедры: Кафедра тактики", true, "", false},
    // An array column.
    {"okr phase", "insert into order_okr_phases(id_order, mids) values (1, array[7, %1]);", false, "ОКР", false, "ОКР", false},
    {"quoted column", "insert into faculty(faculty, \"AssistantDean\") values ('Инженерный факультет', %1);", false,
     "преподаватель назначен зам. руководителя факультета: Инженерный факультет", true, "", false},
};

class PersonChecks : public PersonUsage, public ::testing::WithParamInterface<CheckCase>
{
};

// Runs the three checks one after another on the same mid and the same details variable. Because
// the variable is reused, each of the first two calls must set its own text rather than append to
// what the call before it left.
TEST_P(PersonChecks, FindTheReferences)
{
    const CheckCase &c = GetParam();
    const int mid = person(QStringLiteral("Смирнов"));
    // The second person gets an event and both kinds of grade. In the "nothing" case the checked
    // person must still come out free, which fails if a query forgets to filter by mid.
    const int other = person(QStringLiteral("Орлов"));
    // The "nothing" case has no SQL, so there is no placeholder to fill and nothing to run.
    if (*c.rows)
        sql(QString::fromUtf8(c.rows).arg(mid));
    // Another person's rows never count.
    sql(QStringLiteral("insert into news2(mid) values (%1); insert into qdm_sh_grades(student_mid, teacher_mid) values (%1, %1);")
            .arg(other));
    // No button press is prepared, because the checks must report through details alone; the last
    // line confirms that no box appeared.
    ModalDriver none;
    // Starts with stale text on purpose. For a free person the expected details are empty, so the
    // check has to clear what the caller passed in.
    QString details = QStringLiteral("старое");
    EXPECT_EQ(checkDeleteTeacher(mid, details), c.teacherFree);
    EXPECT_EQ(details, QString::fromUtf8(c.teacherDetails));
    EXPECT_EQ(checkDeletePeople(mid, details), c.peopleFree);
    EXPECT_EQ(details, QString::fromUtf8(c.peopleDetails));
    // Just the answer is compared here; the text that this call leaves in details is not pinned
    // down.
    EXPECT_EQ(checkDeletePersonAll(mid, details), c.allFree);
    EXPECT_TRUE(none.seen().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PersonChecks, ::testing::ValuesIn(checkCases),
                         [](const auto &info) {
                             // GoogleTest does not accept spaces in parameter names, so "okr
                             // phase" becomes "okr_phase" in the full test name.
                             QString n = QString::fromUtf8(info.param.name);
                             n.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return n.toStdString();
                         });

// Three led groups and one event give two reasons. The sample list is cut to two groups, yet the
// second reason must still be reported and not be crowded out.
TEST_F(PersonUsage, GroupLeaderShowsAtMostTwoGroupsAndEveryLine)
{
    const int mid = person(QStringLiteral("Козлов"));
    sql(QStringLiteral("insert into groupname(name, class_teacher) values ('Г-11', %1), ('Г-12', %1), ('Г-13', %1);"
                       "insert into news2(mid) values (%1);")
            .arg(mid));
    QString details;
    EXPECT_FALSE(checkDeleteTeacher(mid, details));
    // Reasons are joined by a comma and a line break, group names by a bare comma. Splitting on
    // the longer separator therefore keeps "Г-11,Г-12" together in one line.
    const QStringList lines = details.split(QStringLiteral(",\n"));
    ASSERT_EQ(lines.size(), 2) << details.toStdString();
    // The order of the two reasons is left open, so the line is found by its wording. value(0)
    // gives an empty string when nothing matches, and the startsWith assertion then fails instead
    // of an index running out of range.
    QString leader = lines.filter(QStringLiteral("руководителем группы")).value(0);
    EXPECT_TRUE(lines.contains(QStringLiteral("Мероприятия")));
    ASSERT_TRUE(leader.startsWith(QStringLiteral("преподаватель назначен руководителем группы: "))) << leader.toStdString();
    // Takes everything after the first ": " and splits it into names, for example "Г-11,Г-12" into
    // two entries.
    const QStringList groups = leader.section(QStringLiteral(": "), 1).split(QLatin1Char(','));
    // Which two of the three groups are shown is not fixed; the loop accepts any of the inserted
    // names.
    EXPECT_EQ(groups.size(), 2);
    for (const QString &g : groups)
        EXPECT_TRUE(g == QStringLiteral("Г-11") || g == QStringLiteral("Г-12") || g == QStringLiteral("Г-13"));
}

// Timetable fixture: two weeks of one variant, a lesson on Wednesday of
// group Г-31 in "Тактика", taught by mid.
void lessonRows(PersonUsage &, int mid, const std::function<void(const QString &)> &run)
{
    // The lesson is tied to the variant and to a weekday, not to a week, so the single
    // qdm_schedule row stands for a lesson in both weeks. With weeks starting on Monday 7 and 14
    // September 2026, day 3 falls on the 9th and the 16th. The statements go through the callback
    // because sql() is protected in the fixture and a free function cannot call it.
    run(QStringLiteral("insert into courses(cid, title) values (9711, 'Тактика');"
                       "insert into faculty(idfaculty, faculty, \"ShortName\") values (9712, 'Командный факультет', 'КФ');"
                       "insert into groupname(gid, name, idfaculty) values (9713, 'Г-31', 9712);"
                       "insert into qdm_schedule_variants(sh_var_id, s_year_id) values (9714, 9715);"
                       "insert into group_history(gid, school_year, name) values (9713, 9715, 'Г-31');"
                       "insert into qdm_weeks(sh_var_id, wstart_date, wend_date, week_name) values "
                       "(9714, '2026-09-07', '2026-09-13', 'Неделя 1'), (9714, '2026-09-14', '2026-09-20', 'Неделя 2');"
                       "insert into qdm_schedule(sh_var_id, day_of_week, period, gid, cid, teacher_mid) values "
                       "(9714, 3, 1, 9713, 9711, array[%1]);")
            .arg(mid));
}

// One schedule row covers two weeks, and the text must name the later one. It gives the subject,
// the group, the week with its dates and the weekday, in that order.
TEST_F(PersonUsage, TimetableReferenceNamesTheNewestLesson)
{
    const int mid = person(QStringLiteral("Егоров"));
    lessonRows(*this, mid, [this](const QString &s) { sql(s); });
    QString details;
    EXPECT_FALSE(checkDeleteTeacher(mid, details));
    EXPECT_EQ(details,
              QStringLiteral("преподаватель участвует в расписании: Тактика, Г-31, Неделя 2 (14.09.2026-20.09.2026), Среда"));
}

// Covers the boundary of the date: a lesson on the transfer day itself still blocks, and the block
// ends the day after the last lesson.
TEST_F(PersonUsage, TransferSeesALessonOnTheDateItself)
{
    const int mid = person(QStringLiteral("Зайцев"));
    lessonRows(*this, mid, [this](const QString &s) { sql(s); });
    // The lessons are on 09.09 and 16.09.
    const struct
    {
        // Day of September 2026 passed as the transfer date.
        int day;
        bool free;
        // The whole expected text. Unlike the delete check, the transfer check names the earliest
        // lesson on or after the date: day 9 gives 09.09, day 10 skips to 16.09, and day 17 finds
        // nothing and gives "-".
        const char *text;
    } cases[] = {{9, false, "Расписание. КФ,09.09.2026,Тактика,Г-31"},
                 {10, false, "Расписание. КФ,16.09.2026,Тактика,Г-31"},
                 {16, false, "Расписание. КФ,16.09.2026,Тактика,Г-31"},
                 {17, true, "-"}};
    for (const auto &c : cases) {
        // A fresh variable for each date, so a text left by the previous case cannot satisfy the
        // comparison.
        QString text;
        EXPECT_EQ(CheckTransferTeacher(mid, days(2026, 9, c.day), text), c.free) << c.day;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.day;
    }
}

// A read that fails answers False; only the learner variants show why.
TEST_F(PersonUsage, FailedReadsStopTheCaller)
{
    const int mid = person(QStringLiteral("Павлов"));
    // Renaming the tables makes the reads on them fail with a real database error, without
    // replacing any part of the code under test. Each function below needs at least one of the
    // three.
    sql(QStringLiteral("alter table news2 rename to news2_away; alter table xp_portfolio rename to xp_portfolio_away;"
                       "alter table qdm_schedule rename to qdm_schedule_away;"));
    ModalDriver boxes;
    QString details;
    // The staff check fails without showing anything: it answers false, sets the details text, and
    // the list of boxes is still empty afterwards.
    EXPECT_FALSE(checkDeleteTeacher(mid, details));
    EXPECT_EQ(details, QStringLiteral("ошибка чтения"));
    EXPECT_TRUE(boxes.seen().isEmpty());
    // The answer is prepared before the call, because the box opens inside checkDeletePeople and
    // has to be closed for the call to return.
    boxes.press(Ok);
    EXPECT_FALSE(checkDeletePeople(mid, details));
    EXPECT_EQ(details, QStringLiteral("ошибка чтения"));
    boxes.press(Ok);
    // The question functions also answer false on a failed read, so a caller that goes on only
    // after true does not delete.
    EXPECT_FALSE(askDeleteTeacher(mid));
    QString text;
    EXPECT_FALSE(CheckTransferTeacher(mid, days(2026, 9, 1), text));
    // The transfer check writes its failure text with a capital letter, unlike the "ошибка чтения"
    // of the delete checks.
    EXPECT_EQ(text, QStringLiteral("Ошибка чтения"));
    // The names are restored before the ASSERT below, which returns from the test when it fails;
    // later code then still finds the tables under their usual names.
    sql(QStringLiteral("alter table news2_away rename to news2; alter table xp_portfolio_away rename to xp_portfolio;"
                       "alter table qdm_schedule_away rename to qdm_schedule;"));
    // The two boxes come from checkDeletePeople and askDeleteTeacher, in that order. The count
    // must hold before texts(boxes)[1] is read, hence ASSERT.
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_TRUE(texts(boxes)[0].contains(QStringLiteral("Невозможно удалить запись:\r\n")));
    EXPECT_TRUE(texts(boxes)[1].contains(QStringLiteral("Невозможно удалить запись:\r\n")));
    // The second box has to carry the name of the table that could not be read, so the error
    // detail reaches the user.
    EXPECT_TRUE(texts(boxes)[1].contains(QStringLiteral("xp_portfolio")));
}

// ---------------------------------------------------------------------------
// Questions

TEST_F(PersonUsage, QuestionsListThePersonalDataAndTakeTheAnswer)
{
    // First nothing is recorded for the person and no question may appear; then one kind of
    // personal data exists and all three functions must ask the same question.
    const int mid = person(QStringLiteral("Волков"));
    const int other = person(QStringLiteral("Соколов"));
    // A portfolio of another person must not raise a question about this one.
    sql(QStringLiteral("insert into xp_portfolio(mid) values (%1);").arg(other));
    {
        // This driver lives in its own block, so it is gone before the second one starts answering
        // boxes. With no data to lose, each function answers true straight away.
        ModalDriver none;
        EXPECT_TRUE(askDeleteTeacher(mid));
        EXPECT_TRUE(askDeleteStudent(mid));
        EXPECT_TRUE(askDeletePersonAll(mid));
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // Two penalty rows, but the expected question names the kind of data once, so the text lists
    // kinds and not rows.
    sql(QStringLiteral("insert into xp_personal_file_penalty(mid) values (%1), (%1);").arg(mid));
    ModalDriver boxes;
    // "Нет" must come back as false and "Да" as true; each press is prepared just before the call
    // that needs it.
    boxes.press(No);
    EXPECT_FALSE(askDeleteTeacher(mid));
    boxes.press(Yes);
    EXPECT_TRUE(askDeleteStudent(mid));
    boxes.press(Yes);
    EXPECT_TRUE(askDeletePersonAll(mid));
    const QString question = QStringLiteral("назначены поощрения (наказания)\r\nУдалить?");
    EXPECT_EQ(texts(boxes), (QStringList{question, question, question}));
    // Guards first(), which must not be called on an empty list.
    ASSERT_FALSE(boxes.seen().isEmpty());
    EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Подтверждение"));
}

// ---------------------------------------------------------------------------
// Status, role and kind

struct StatusCase
{
    // Turned into the test name suffix, with the same limits as in CheckCase.
    const char *name;
    // Several names are separated by '|', and an empty string means that the person has no
    // transfers at all.
    const char *statuses; // oldest first, one per transfer
    bool justEntered;
};

// The rule is an exact match with the newest status. "other case" differs from "enrolled" in the
// case of the first letter alone and must not count; "moved on" has the right status, but a later
// one replaces it.
const StatusCase statusCases[] = {
    {"no transfers", "", false},
    {"enrolled", "Зачислен в учебное заведение", true},
    {"other case", "зачислен в учебное заведение", false},
    {"moved on", "Зачислен в учебное заведение|Переведен", false},
};

class JustEntered : public PersonUsage, public ::testing::WithParamInterface<StatusCase>
{
};

// Builds the transfer history from the list, one status row and one transfer per name, then asks
// about the newest.
TEST_P(JustEntered, ComparesTheNewestStatusExactly)
{
    const StatusCase &c = GetParam();
    const int mid = person(QStringLiteral("Новиков"));
    int day = 1;
    // SkipEmptyParts matters for "no transfers": splitting an empty string would otherwise give
    // one empty name and insert a transfer.
    for (const QString &name : QString::fromUtf8(c.statuses).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int status = scalar(QStringLiteral("insert into xp_status(name) values ('%1') returning xp_key").arg(name)).toInt();
        // Each transfer gets a later day, padded to two digits: the first is '2026-09-01', the
        // second '2026-09-02'. That makes the last name in the list the newest.
        sql(QStringLiteral("insert into groupuser_transfer(mid, xp_status, xp_date) values (%1, %2, '2026-09-%3');")
                .arg(mid)
                .arg(status)
                .arg(day++, 2, 10, QLatin1Char('0')));
    }
    ModalDriver none;
    EXPECT_EQ(IsHumanJustEntered(mid), c.justEntered);
    EXPECT_TRUE(none.seen().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, JustEntered, ::testing::ValuesIn(statusCases),
                         [](const auto &info) {
                             QString n = QString::fromUtf8(info.param.name);
                             n.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return n.toStdString();
                         });

// The two questions take different keys: IsSecurityAdministrator expects the personal file key,
// IsTeacher expects the mid.
TEST_F(PersonUsage, SecurityAdministratorAndTeacher)
{
    const int admin = person(QStringLiteral("Морозов"));
    const int plain = person(QStringLiteral("Лебедев"));
    // The file key is read back from the insert, since it is generated separately from the
    // person's mid.
    const int adminFile = scalar(QStringLiteral("insert into xp_personal_file(mid) values (%1) returning xp_pf_id").arg(admin)).toInt();
    const int plainFile = scalar(QStringLiteral("insert into xp_personal_file(mid) values (%1) returning xp_pf_id").arg(plain)).toInt();
    // Both people belong to a permission group, so membership alone must not make an
    // administrator; the is_sec_admin flag of the group decides. The teachers row is given to the
    // second person only, which separates the two roles.
    sql(QStringLiteral("insert into permission_groups(pmid, name, is_sec_admin) values (9721, 'Безопасность', 1), "
                       "(9722, 'Преподаватели', 0);"
                       "insert into permission2mid(pmid, mid) values (9721, %1), (9722, %2);"
                       "insert into teachers(mid) values (%2);")
            .arg(admin)
            .arg(plain));
    EXPECT_TRUE(IsSecurityAdministrator(adminFile));
    EXPECT_FALSE(IsSecurityAdministrator(plainFile));
    // A file key for which the test inserted nothing must simply give false.
    EXPECT_FALSE(IsSecurityAdministrator(987654));
    EXPECT_TRUE(IsTeacher(plain));
    // The administrator has no teachers row and so is not a teacher.
    EXPECT_FALSE(IsTeacher(admin));
}

// ---------------------------------------------------------------------------
// Link removal

TEST_F(PersonUsage, TeacherLinksClearSignersAndDropStaffRows)
{
    // Signer references are set to null and their rows kept, while rows that describe the person
    // as staff are deleted. The second person is mixed into the same tables to show that the
    // changes stay within one mid.
    const int mid = person(QStringLiteral("Федоров"));
    const int other = person(QStringLiteral("Громов"));
    // The settings row names the person in two columns and the other one in acceptmid, so each
    // column must be cleared on its own and not the row as a whole.
    sql(QStringLiteral("insert into curriculum(cname, sign_mid) values ('План', %1), ('Чужой', %2);"
                       "insert into xp_report_sign_settings(signmid, acceptmid, sign_statement_mid) values (%1, %2, %1);"
                       "insert into teachers(mid) values (%1), (%2); insert into students(mid) values (%1);"
                       "insert into muz_student_nagruzka(student_mid, teacher1_mid) values (%2, %1);"
                       "insert into permission2mid(pmid, mid) values (1, %1);")
            .arg(mid)
            .arg(other));
    DeleteTeacherLinks(mid);
    // string_agg skips nulls, so coalesce writes the word 'null' to make a cleared signer visible.
    // Sorted by cname, "План" comes first and is cleared, "Чужой" keeps its signer.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(coalesce(sign_mid::text, 'null'), ',' order by cname) from curriculum")),
              QStringLiteral("null,%1").arg(other));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(',', coalesce(signmid::text, 'null'), acceptmid, "
                                    "coalesce(sign_statement_mid::text, 'null')) from xp_report_sign_settings")),
              QStringLiteral("null,%1,null").arg(other));
    EXPECT_EQ(count(QStringLiteral("select count(*) from teachers where mid = %1").arg(mid)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from teachers where mid = %1").arg(other)), 1);
    // The row names the person as teacher and the other one as learner. It goes as a whole,
    // although another person is part of it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from muz_student_nagruzka")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from permission2mid where mid = %1").arg(mid)), 0);
    // Not staff rows: they stay.
    EXPECT_EQ(count(QStringLiteral("select count(*) from students where mid = %1").arg(mid)), 1);
    // The person record itself also survives; removing it is the task of DeletePersonLinks.
    EXPECT_EQ(count(QStringLiteral("select count(*) from people where mid = %1").arg(mid)), 1);
}

// The applicant row is kept but released: its id and isstudent go to 0, so it no longer points at
// the learner. The learner rows are deleted.
TEST_F(PersonUsage, StudentLinksFreeTheApplicantAndDropLearnerRows)
{
    const int mid = person(QStringLiteral("Белов"));
    sql(QStringLiteral("insert into xp_applicant(child_lastname, id, isstudent) values ('Белов', %1, 1), ('Жуков', 5, 1);"
                       "insert into students(mid) values (%1); insert into teachers(mid) values (%1);"
                       "insert into notify_events_grades(mid) values (%1); insert into notify_messages_grades(mid) values (%1);")
            .arg(mid));
    DeleteStudentLinks(mid);
    // "Белов:0:0" is the released applicant, and "Жуков:5:1" shows that an applicant linked to
    // another number is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', child_lastname, id, isstudent), ',' order by child_lastname) "
                                    "from xp_applicant")),
              QStringLiteral("Белов:0:0,Жуков:5:1"));
    // Adds up three counts, none of which can be negative, so the sum is 0 just when all three
    // tables are empty.
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from students) + (select count(*) from notify_events_grades) + "
                                   "(select count(*) from notify_messages_grades)")),
              0);
    // The same person may also be staff, and that row must outlive the removal of the learner
    // links.
    EXPECT_EQ(count(QStringLiteral("select count(*) from teachers where mid = %1").arg(mid)), 1);
}

// In the address and position tables, mid alone does not identify a person: directory 0 marks a
// person's rows, and directory 1 an applicant who may have the same number. The removal has to
// filter by both columns.
TEST_F(PersonUsage, PersonLinksRemoveThePersonButNotAnApplicantOfTheSameNumber)
{
    const int mid = person(QStringLiteral("Комаров"));
    const int other = person(QStringLiteral("Титов"));
    // Each address and position table gets a row in directory 1 with the same mid, and the second
    // person gets an address and an info row. These are what must remain.
    sql(QStringLiteral("insert into xp_personal_address(mid, directory, address) values (%1, 0, 'г. Москва'), "
                       "(%1, 1, 'анкета кандидата'), (%2, 0, 'г. Тула');"
                       "insert into personal_position(mid, directory) values (%1, 0), (%1, 1);"
                       "insert into personal_info(mid, author) values (%2, %2), (%1, %1);"
                       "insert into xp_portfolio(mid) values (%1); insert into xp_teacher_room(teacher) values (%1);"
                       "insert into f_career(f_people) values (%1);"
                       "insert into teachers(mid) values (%1); insert into students(mid) values (%1);"
                       "insert into groupuser_transfer(mid) values (%1);"
                       "insert into document_signing(sign_mid) values (%1);")
            .arg(mid)
            .arg(other));
    DeletePersonLinks(mid);
    EXPECT_EQ(count(QStringLiteral("select count(*) from people where mid = %1").arg(mid)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from people where mid = %1").arg(other)), 1);
    // The sorted list shows both survivors at once: the applicant's address under the same number
    // and the other person's address.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(address, ',' order by address) from xp_personal_address")),
              QStringLiteral("анкета кандидата,г. Тула"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from personal_position where directory = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from personal_info")), 1);
    const QString gone = QStringLiteral(
        "select (select count(*) from xp_portfolio) + (select count(*) from xp_teacher_room) + (select count(*) from f_career) + "
        "(select count(*) from teachers) + (select count(*) from students) + (select count(*) from groupuser_transfer)");
    // One sum over six tables, including teachers and students, so this call covers staff and
    // learner rows as well.
    EXPECT_EQ(count(gone), 0);
    // A signed document is kept with its signer set to null, not deleted with the person.
    EXPECT_EQ(count(QStringLiteral("select count(*) from document_signing where sign_mid is null")), 1);
}

// Every statement of the batches ends its statement, so the batches can go
// into one delete's transaction.
TEST(PersonBatches, EveryStatementIsEnded)
{
    // The batches are built as plain text, so no database is needed. 42 is an arbitrary mid that
    // makes the filled-in statements easy to compare.
    for (const QStringList &batches :
         {xp::DeleteTeacherLinksBatches(42), xp::DeleteStudentLinksBatches(42), xp::DeletePersonLinksBatches(42)}) {
        for (const QString &batch : batches) {
            // Batches are joined one after another, so a missing semicolon would fuse the last
            // statement with the next batch. trimmed() is needed because the texts end in a space
            // after the semicolon.
            EXPECT_TRUE(batch.trimmed().endsWith(QLatin1Char(';'))) << batch.toStdString();
            // A '%' left in the text would mean a placeholder that was not replaced by the mid.
            EXPECT_FALSE(batch.contains(QStringLiteral("%"))) << batch.toStdString();
        }
    }
    // The comparison is literal, down to the tab before "set" and the space after the semicolon.
    EXPECT_TRUE(xp::DeleteTeacherLinksBatches(42).first().startsWith(
        QStringLiteral("update course_tema_detail\tset sign_mid=null where sign_mid=42; ")));
    EXPECT_TRUE(xp::DeletePersonLinksBatches(42).last().endsWith(
        QStringLiteral("delete from people where mid=42; delete from personnel_rating_values where mid=42; ")));
}

} // namespace
