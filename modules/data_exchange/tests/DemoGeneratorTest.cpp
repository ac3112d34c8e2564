// The generation steps of the demonstration database against the real data
// service and PostgreSQL: a database without the demo institution plus a
// small fixture of what the steps read, a seeded random source, the tests'
// clock in 2026.

#include "xpPersonNumbers.h"
#include "DemoFormTestSupport.h"
#include "QStringPrintTo.h"
#include "TestLog.h"
#include "demo/DemoBaseFillFormUnit.h"
#include "demo/DemoGeneratorUnit.h"
#include "demo/DemoNameTables.h"

#include "Clock.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// What the steps read: positions, a discipline block, leaf specialities of
// the classifier, a programme level of 3 years, two lesson kinds, a teaching
// room type, six terms, a course of the database and a pool of working
// teachers (one of them an administrator, who stays out of the pool).
const char *const Prerequisites = R"SQL(
INSERT INTO positions (pid, name, civil_or_military, razdel) VALUES
  (9001, 'Начальник факультета', 0, 1), (9002, 'Заведующий кафедрой', 0, 1), (9003, 'Преподаватель', 0, 1),
  (9004, 'Доцент', 0, 1), (9005, 'Профессор', 0, 1), (9006, 'Ассистент', 0, 1), (9007, 'Лаборант', 0, 1),
  (9008, 'Доцент', 1, 2);
INSERT INTO discipline_blocks (id, index, name, block_type) VALUES (9011, 'Б2', 'Практики', 1), (9012, 'Б1', 'Дисциплины', 0);
INSERT INTO c_okso (id, version, code, title, qualification, id_group, level) VALUES
  (9021, 4, '09.00.00', 'Информатика и вычислительная техника', NULL, NULL, 1),
  (9022, 4, '09.05.01', 'Применение автоматизированных систем', 'Инженер', 9021, 2),
  (9023, 4, '11.05.02', 'Специальные радиотехнические системы', 'Инженер', 9021, 2),
  (9024, 4, '56.05.01', 'Тыловое обеспечение', 'Специалист', 9021, 2),
  (9025, 3, '230101', 'Вычислительные машины', 'Инженер', NULL, 3);
INSERT INTO preparation_structure (ps_id, name, period_year) VALUES (9031, 'Специалитет', '3');
INSERT INTO eventtools (typeid, typename, name, lessontype, processtypeid) VALUES
  (9041, 'Лекция', 'Лекция', 1, 2), (9042, 'Семинар', 'Семинар', 2, 2), (64, 'Самоподготовка', 'Самоподготовка', 3, 2);
INSERT INTO roomtypes (rtid, name, purpose) VALUES (9051, 'Класс', 'учебная'), (9052, 'Склад', 'складская');
INSERT INTO educationyears (eyid, name, number) VALUES (9061, '1 курс', 1), (9062, '2 курс', 2), (9063, '3 курс', 3);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (9071, 9061, '1 семестр', 1, '1'), (9072, 9061, '2 семестр', 2, '2'), (9073, 9062, '3 семестр', 3, '3'),
  (9074, 9062, '4 семестр', 4, '4'), (9075, 9063, '5 семестр', 5, '5'), (9076, 9063, '6 семестр', 6, '6');
INSERT INTO courses (cid, title, status) VALUES (9081, 'Военная история', 0), (9082, 'Архив', 1);
INSERT INTO people (mid, lastname, firstname, patronymic)
  SELECT 9100 + i, 'Пулов' || i, 'Петр', 'Петрович' FROM generate_series(1, 15) i;
INSERT INTO xp_personal_file (mid, workstatus) SELECT 9100 + i, 'Работает' FROM generate_series(1, 15) i;
INSERT INTO teachers (mid, cid) SELECT 9100 + i, 0 FROM generate_series(1, 15) i;
INSERT INTO people (mid, lastname, firstname) VALUES (9199, 'Админов', 'Андрей');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (9199, 'Работает');
INSERT INTO teachers (mid, cid) VALUES (9199, 0);
INSERT INTO permission2mid (pmid, mid) SELECT pmid, 9199 FROM permission_groups WHERE is_admin <> 0 LIMIT 1;
)SQL";

// Row counts of every table, to compare a database before and after.
const char *const TableCounts =
    "select string_agg(table_name || '=' || (xpath('/row/c/text()', query_to_xml(format('select count(*) as c from %I',"
    " table_name), false, true, '')))[1]::text, ',' order by table_name) from information_schema.tables"
    " where table_schema = 'public' and table_type = 'BASE TABLE'";

// Stops the run before the curricula: the organisation, rooms and people only.
class OrganisationOnly : public TDemoGenerator
{
public:
    using TDemoGenerator::TDemoGenerator;
    // Reached once the organisation, rooms and people are made. The flag ends the run as if the
    // break had been pressed, so no curricula, learners or timetable follow. The indicator is used
    // unchecked: this class works for a run started by the button, not for a step called with
    // nullptr.
    void GenerateCurricula(TxpFindIndicatorForm *Indicator) override { Indicator->BreakPressed = true; }
};

// Fixture for both ways of testing the steps: a whole run through the form's buttons, or single
// steps called through m_gen on a model built by hand. Each test starts from the same prerequisite
// rows and the same seed, and then adds the rows of its own case.
class DemoGenerator : public DemoFormTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the log folder, the short timers of the busy window and the
        // temporary folder have to be in place before a form is created or a step runs.
        DemoFormTest::SetUp();
        // A fixed seed makes the draws the same in each run. A test that compares single draws
        // seeds again right before them.
        DemoRandom().Seed(20261111);
        sql(QString::fromUtf8(Prerequisites));
    }
    // Builds a form whose steps the test can reach. Steps can be a class derived from
    // TDemoGenerator, which is how OrganisationOnly cuts a run short. A second call in the same
    // test points m_gen at the steps of the newer form.
    template <typename Steps = TDemoGenerator> std::unique_ptr<TDemoBaseFillForm> makeForm()
    {
        auto form = std::make_unique<TDemoBaseFillForm>();
        auto steps = std::make_unique<Steps>(*form);
        // Taken before the move, because afterwards the local pointer is empty and the form owns
        // the steps. m_gen may be used only while that form lives, so a test has to keep the
        // returned pointer.
        m_gen = steps.get();
        form->SetSteps(std::move(steps));
        return form;
    }
    // Runs statements for their effect and drops the result. The text may hold several statements
    // separated by semicolons, and they run in the order written, which the deletes below rely on.
    void sql(const QString &text) { db().scalar(text); }
    // Reads one value as text. The literals hold Cyrillic, hence the conversion from UTF-8.
    // Queries with several rows fold them into one string with string_agg, so that one comparison
    // covers the rows, their order and their number.
    QString q(const char *text) { return scalar(QString::fromUtf8(text)); }
    // The lines of the form's log from top to bottom. Steps report trouble there with a leading
    // "!!!", and the tests filter for that prefix.
    static QStringList logLines(const TDemoBaseFillForm &form)
    {
        QStringList lines;
        for (int i = 0; i < form.LogView->count(); ++i)
            lines << form.LogView->item(i)->text();
        return lines;
    }
    // Sets the spin boxes named by member pointers. A QSpinBox clamps a value outside its range
    // without an error, so a number beyond the limits of the form would make the test run with
    // another size than the one written.
    static void settings(TDemoBaseFillForm &f, std::initializer_list<std::pair<QSpinBox *TDemoBaseFillForm::*, int>> values)
    {
        for (const auto &[box, v] : values)
            (f.*box)->setValue(v);
    }
    // The run state the steps read when a test calls them one by one.
    static void state(TDemoBaseFillForm &f, int Years, int Weeks, int PerWeek)
    {
        // Fills what a step called alone would otherwise find unset. The account limit, the staff
        // count and the group count are not among these values; a test of the learners sets them
        // itself. The braced pairs are the bounds for disciplines and staff.
        f.FYears = Years;
        f.FWeeks = Weeks;
        f.FLessonsPerWeek = PerWeek;
        f.FTermDisciplines = {4, 10};
        f.FCathedraDisciplines = {3, 6};
        f.FFacultyStaff = {1, 3};
    }

    // Not owned: it points into the form made last by makeForm() and is null before that.
    TDemoGenerator *m_gen = nullptr;
};

// The one box of a finished run, in the "caption|text" form that click() returns. A run cut short
// by OrganisationOnly ends with the same box.
const QString done = QStringLiteral("Информация|Завершено");

// Pins a few rows by position and then checks the tables whole. With a fixed seed a draw picks a
// row by its index, so moving rows changes the generated data although the set of names stays the
// same.
TEST_F(DemoGenerator, TheNameTablesHaveTheirShapesAndFirstRows)
{
    using namespace demo_names;
    EXPECT_STREQ(Surnames[0].Male, "Иванов");
    EXPECT_STREQ(Surnames[0].Female, "Иванова");
    EXPECT_STREQ(Surnames[2].Female, "Кузнецова");
    EXPECT_STREQ(FemaleFirstNames[0], "Августа");
    EXPECT_STREQ(FemaleFirstNames[2], "Аврора");
    EXPECT_STREQ(MaleFirstNames[0].Name, "Александр");
    EXPECT_STREQ(MaleFirstNames[0].FemalePatronymic, "Александровна");
    EXPECT_STREQ(Cities[1], "Санкт-Петербург");
    EXPECT_STREQ(Streets[1], "Молодежная, ул.");
    EXPECT_STREQ(OtherPositions[14], "Инженер-программист");
    EXPECT_STREQ(DisciplinesA[1].Title, "Безопасность жизнедеятельности");
    EXPECT_STREQ(DisciplinesB[1], "Городское планирование");
    EXPECT_STREQ(Specialities[0], "Эксплуатация и ремонт инженерных машин");
    // Every row is filled and none is there twice: the draws index them by count.
    const auto check = [](const char *table, int count, const auto &text) {
        // A new set for each table, so the same word may stand in two tables but not twice in one.
        // The checks are EXPECT and not ASSERT, so one pass lists all the bad rows of a table.
        QSet<QString> seen;
        for (int i = 0; i < count; ++i) {
            const QString s = QString::fromUtf8(text(i));
            EXPECT_FALSE(s.isEmpty()) << table << " " << i;
            EXPECT_FALSE(seen.contains(s)) << table << " " << s.toStdString();
            seen.insert(s);
        }
    };
    check("surnames", SurnameCount, [](int i) { return Surnames[i].Male; });
    // The female forms are checked on their own: distinct male surnames do not prove that the
    // second column is filled and distinct as well.
    check("female surnames", SurnameCount, [](int i) { return Surnames[i].Female; });
    check("female names", FemaleNameCount, [](int i) { return FemaleFirstNames[i]; });
    // Male names are compared by the patronymic made from them, which proves that column filled
    // and free of repeats.
    check("male names", MaleNameCount, [](int i) { return MaleFirstNames[i].MalePatronymic; });
    check("cities", CityCount, [](int i) { return Cities[i]; });
    check("streets", StreetCount, [](int i) { return Streets[i]; });
    check("disciplines A", DisciplineACount, [](int i) { return DisciplinesA[i].Title; });
    check("disciplines B", DisciplineBCount, [](int i) { return DisciplinesB[i]; });
    check("specialities", SpecialityCount, [](int i) { return Specialities[i]; });
}

// Generates one employee, then seeds the source again and repeats the draws by hand. The random
// source is one shared sequence, so an added, dropped or moved draw in GeneratePeople shifts each
// value after it and the comparison fails. Whoever changes the order of draws there has to change
// it here too.
TEST_F(DemoGenerator, PeopleGetTheirDrawsInOrderAnAccountAndTheSexOfTheSlider)
{
    auto form = makeForm();
    // The slider counts fifths of women: a draw of 0 to 4 gives a man when it is not below the
    // slider. At 1 only a 0 gives a woman; at 0 everyone is a man, at 5 everyone is a woman.
    form->Female->setValue(1);
    DemoRandom().Seed(77);
    // The keys come back as one comma-separated text. With a single person it is a plain number;
    // an empty text would turn into 0 and stop the test at the next check.
    const QString key = m_gen->GeneratePeople(1, true);
    const int mid = key.toInt();
    ASSERT_GT(mid, 0);
    EXPECT_EQ(form->FStaffCount, 1);
    // The same seed drawn by hand in the order of the person record.
    DemoRandom().Seed(77);
    const auto r = [](int n) { return DemoRandom().Random(n); };
    // The sex is drawn first, since the name drawn much later depends on it.
    const bool male = r(5) >= 1;
    // The offset runs from 0 to 13139 days, so staff are born between 1960-01-01 and 1995-12-22.
    const QDate birth = QDate(1960, 1, 1).addDays(r(13140));
    // Each draw has its own declarator because these are evaluated from left to right. Drawn
    // inside the arguments of one call, their order would not be certain and the sequence could
    // come apart.
    const int m1 = 900 + r(100), m2 = 100 + r(900), m3 = r(100), m4 = r(100);
    // The last two groups are padded to two digits: a draw of 7 is written as 07. The first two
    // need no padding, as they start at 900 and 100.
    const QString mobile = QStringLiteral("+7 (%1) %2-%3-%4").arg(m1).arg(m2).arg(m3, 2, 10, QLatin1Char('0')).arg(m4, 2, 10, QLatin1Char('0'));
    // Ten digits: three from 100 to 999, two padded groups of three and one more. Draws of 23, 45,
    // 678 and 239 give 123, 045, 678 and 9, which is 1230456789. The check digits then make it
    // twelve.
    QString ten = QString::number(100 + r(900));
    for (int i = 0; i < 2; ++i)
        ten += QStringLiteral("%1").arg(r(1000), 3, 10, QLatin1Char('0'));
    // The draw is out of 1000 and then cut to its last digit. Drawing out of 10 instead would take
    // another value from the source.
    ten += QString::number(r(1000) % 10);
    const QString inn = xp::innWithCheckDigits(ten);
    QStringList nine;
    for (int i = 0; i < 3; ++i)
        nine << QStringLiteral("%1").arg(r(1000), 3, 10, QLatin1Char('0'));
    // A draw whose value goes nowhere. It still has to be made, because GeneratePeople takes one
    // at this place and the phone, the document and the names after it would shift otherwise.
    r(100);
    // The check number is computed over the nine digits without hyphens, while the stored text has
    // them: three groups joined by hyphens, a space and two padded digits.
    const QString inila = nine.join(u'-') + QStringLiteral(" %1").arg(xp::snilsCheckNumber(nine.join(QString())), 2, 10,
                                                                      QLatin1Char('0'));
    const int p1 = 100 + r(700), p2 = 100 + r(900), p3 = r(100), p4 = r(100);
    const QString regPhone = QStringLiteral("+7 (%1) %2-%3-%4").arg(p1).arg(p2).arg(p3, 2, 10, QLatin1Char('0')).arg(p4, 2, 10, QLatin1Char('0'));
    // Both document numbers start at a power of ten, so they have four and six digits without
    // padding: 1000 to 6999 and 100000 to 999999.
    const QString seria = QString::number(1000 + r(6000));
    const QString number = QString::number(100000 + r(900000));
    QString full, last, first, middle;
    // Called on the generator itself, which draws from the same shared source. Its place between
    // the document number and the issue date is therefore part of the order under test.
    m_gen->RandomFullName(male, full, last, first, middle);
    // At most 7299 days after the start, so the issue dates end on 2021-05-26.
    const QDate issued = QDate(2001, 6, 1).addDays(r(7300));
    const QString address = m_gen->RandomAddress();
    // The fields stand in the order of the select below. The password is the hash of the key
    // followed by day and month of birth: key 9200, born on 5 March, gives the text 92000503. The
    // closing 0 is the person's single row in teachers, the row that belongs to no course.
    const QString expected =
        QStringList{last, first, middle, birth.toString(Qt::ISODate), mobile, QStringLiteral("***"),
                    QStringLiteral("a%1").arg(mid), PasswordHash(QString::number(mid) + birth.toString(QStringLiteral("ddMM"))),
                    birth.toString(Qt::ISODate), mobile, male ? QStringLiteral("мужской") : QStringLiteral("женский"),
                    QStringLiteral("паспорт"), seria, number, issued.toString(Qt::ISODate), QStringLiteral("1"), inn, inila,
                    regPhone, address, QStringLiteral("0")}
            .join(QLatin1Char('|'));
    // concat_ws leaves out a null column together with its separator. A field that was never
    // filled therefore shortens the text and shows up as a difference.
    EXPECT_EQ(scalar(QStringLiteral(
                  "select concat_ws('|', p.lastname, p.firstname, p.patronymic, p.birthdate, p.cellularnumber, p.information,"
                  " p.login, p.password, f.birthday, f.\"Phone cell\", f.sex, f.documenttype, f.documentseria,"
                  " f.documentnumber, f.documentwhengive, f.residingcountry, f.inn, f.\"INILA\", f.residenceregphone,"
                  " f.residingaddress, (select string_agg(cid::text, ',') from teachers t where t.mid = p.mid))"
                  " from people p join xp_personal_file f on f.mid = p.mid where p.mid = %1")
                  .arg(mid)),
              expected);
    // The fixture's own personal files have neither a creation time nor a creator, so the count of
    // 1 is the new person alone.
    EXPECT_EQ(q("select count(*) from xp_personal_file where whencreate is not null and whocreate_mid is not null"),
              QStringLiteral("1"));
    // List 8 remembers generated staff; learners go to list 9. The size is asserted because the
    // entry is read right after.
    ASSERT_EQ(form->FIdLists[8].size(), 1u);
    EXPECT_EQ(form->FIdLists[8][0].Name, full);
    EXPECT_EQ(full, last + QLatin1Char(' ') + first + QLatin1Char(' ') + middle);
    // Numbers the learner file takes: twelve digits and the insurance
    // number's form, with their check digits.
    EXPECT_EQ(inn.size(), 12);
    EXPECT_TRUE(xp::innValid(inn)) << inn.toStdString();
    EXPECT_TRUE(xp::snilsValid(inila)) << inila.toStdString();

    // The slider's ends: everyone of one sex; learners get the prefix "u".
    const struct
    {
        // The two ends of the slider leave nothing to chance, so all twelve people of a case can
        // be checked whatever the seed gives.
        int slider;
        const char *sex;
        const char *patronymicEnd;
    } cases[] = {{0, "мужской", "ич"}, {5, "женский", "на"}};
    for (const auto &c : cases) {
        // The rows of the case before go first. The files and teacher rows find their people
        // through a subquery on people, so people has to be emptied last. The pool of the fixture
        // lacks the marker in information and stays.
        sql(QStringLiteral("delete from students; delete from xp_personal_file where mid in (select mid from people"
                           " where information = '***'); delete from teachers where mid in (select mid from people"
                           " where information = '***'); delete from people where information = '***'"));
        form->Female->setValue(c.slider);
        const QStringList keys = m_gen->GeneratePeople(12, false).split(QLatin1Char(','));
        EXPECT_EQ(keys.size(), 12);
        // string_agg passes over nulls, so the fixture's files, which have no sex, do not add to
        // the list.
        EXPECT_EQ(q("select string_agg(distinct sex, ',') from xp_personal_file"), QString::fromUtf8(c.sex));
        // The patronymic must follow the drawn sex too, not just the text in the personal file.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where information = '***' and patronymic like %1")
                             .arg(SqlStringLiteral(u'%' + QString::fromUtf8(c.patronymicEnd)))),
                  QStringLiteral("12"));
        // Learners have another range of birth dates than staff. The login is compared with the
        // person's own key, so a prefix joined to a wrong number is not counted.
        EXPECT_EQ(q("select count(*) from people where login = 'u' || mid and birthdate between '1997-01-01' and"
                    " '2002-12-31'"),
                  QStringLiteral("12"));
        EXPECT_EQ(q("select count(*) from students"), QStringLiteral("12"));
    }
    // Still 1 after two rounds of twelve learners: only staff raises this counter, and the share
    // of accounts left for learners is worked out from it.
    EXPECT_EQ(form->FStaffCount, 1);
}

// Runs the form up to the curricula with sizes that do not divide evenly, then checks numbering,
// shares and posts. Ten cathedras over three faculties give 4, 3 and 3: the remainder goes to the
// first faculties.
TEST_F(DemoGenerator, OrganisationRoomsAndStaffFollowTheSizes)
{
    auto form = makeForm<OrganisationOnly>();
    settings(*form, {{&TDemoBaseFillForm::edtYears, 1},
                     {&TDemoBaseFillForm::nFaculties, 3},
                     {&TDemoBaseFillForm::nCathedras, 10},
                     {&TDemoBaseFillForm::edtFGOS, 2},
                     {&TDemoBaseFillForm::edtMilitary, 10},
                     {&TDemoBaseFillForm::nBuilding, 3},
                     {&TDemoBaseFillForm::nRoom, 300},
                     {&TDemoBaseFillForm::nHours1, 6},
                     {&TDemoBaseFillForm::nWeeks, 1},
                     {&TDemoBaseFillForm::nHours, 60},
                     {&TDemoBaseFillForm::nLogins, 10}});
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done});
    // Generated faculties carry a negative code, the number times minus 1000. The clearing test
    // below uses a negative code for a generated cathedra as well.
    EXPECT_EQ(q("select string_agg(concat_ws('|', faculty, \"ShortName\", subdivision_code, state), ',' order by idfaculty)"
                " from faculty"),
              QStringLiteral("1-й факультет|1|-1000|Действующий,2-й факультет|2|-2000|Действующий,"
                             "3-й факультет|3|-3000|Действующий"));
    // Cathedras count from 2 within their faculty, and the code is the joined number times minus
    // 100: the first cathedra of faculty 1 is 12 with the code -1200, its fourth is 15 with -1500.
    EXPECT_EQ(q("select string_agg(x, ';' order by x) from (select f.\"ShortName\" || ':' || string_agg(c.\"ShortName\""
                " || '/' || c.subdivision_code, ',' order by c.idcathedra) as x from cathedras c join faculty f on"
                " f.idfaculty = c.faculty group by f.\"ShortName\") s"),
              QStringLiteral("1:12/-1200,13/-1300,14/-1400,15/-1500;2:22/-2200,23/-2300,24/-2400;3:32/-3200,33/-3300,34/-3400"));
    // 300 rooms over three buildings are 100 each, and the numbers start at 2, so the last room of
    // the first building is 1-101.
    QStringList rooms;
    for (int k = 2; k <= 101; ++k)
        rooms << QStringLiteral("Кабинет 1-%1").arg(k);
    EXPECT_EQ(q("select string_agg(r.name, ',' order by r.rid) from rooms r join training_facilites_objects t on"
                " t.tfoid = r.tfoid where t.full_title = '1-й корпус'"),
              rooms.join(QLatin1Char(',')));
    // Type 9051 is the teaching type of the fixture. A room given the storage type 9052 would be
    // missing from the count of its building.
    EXPECT_EQ(q("select string_agg(distinct t.full_title || '=' || (select count(*) from rooms r where r.tfoid = t.tfoid"
                " and r.type = 9051 and r.extra_info = '***'), ',') from training_facilites_objects t"),
              QStringLiteral("1-й корпус=100,2-й корпус=100,3-й корпус=100"));
    // Ten groups of course 1, one per programme; the existing course went to the first cathedra.
    EXPECT_EQ(q("select count(*) from groupname where liter = '*' and year = 1"), QStringLiteral("10"));
    // The database's own course had no cathedra before. Its link shows that existing courses are
    // taken into the new organisation and not left aside.
    EXPECT_EQ(q("select c.\"ShortName\" from course2cathedra cc join cathedras c on c.idcathedra = cc.cathedraid"
                " where cc.cid = 9081"),
              QStringLiteral("12"));
    // The pool (not its administrator) is used first, each once, then staff is generated.
    const int heads = q("select count(*) from faculty_personnel").toInt() + q("select count(*) from cathedra_personnel").toInt();
    // The fifteen pool teachers fill posts first, so the people generated are the posts minus 15:
    // with 25 posts, 10 new people. A pool teacher given two posts would break this sum and the
    // distinct count below.
    EXPECT_EQ(q("select count(*) from people where information = '***'").toInt(), heads - 15);
    EXPECT_EQ(form->FStaffCount, heads - 15);
    EXPECT_EQ(q("select count(distinct mid) from (select mid from faculty_personnel union all select mid from"
                " cathedra_personnel) s where mid between 9101 and 9115"),
              QStringLiteral("15"));
    // The administrator is working and has a teacher row like the others. The permission alone
    // keeps this person out of the posts.
    EXPECT_EQ(q("select count(*) from (select mid from faculty_personnel union all select mid from cathedra_personnel) s"
                " where mid = 9199"),
              QStringLiteral("0"));
    // Deans are appointed while the pool still has people, so none comes from outside it. With no
    // row found string_agg gives null, which reads as an empty string.
    EXPECT_EQ(q("select string_agg(distinct f.dean::text, ',') from faculty f where f.dean not between 9101 and 9115"),
              QString());
    // Heads get the head positions and the code 010, other employees one of the others.
    EXPECT_EQ(q("select string_agg(distinct positionid || '/' || coalesce(code, '-'), ',') from faculty_personnel"
                " where mid in (select dean from faculty)"),
              QStringLiteral("9001/010"));
    // All posts at the cathedras are heads here, since the run ended before the step that hires
    // teachers.
    EXPECT_EQ(q("select string_agg(distinct positionid || '/' || coalesce(code, '-'), ',') from cathedra_personnel"),
              QStringLiteral("9002/010"));
    // Employees other than the dean must have no code. The position is 9006, 9007 or 0, so the
    // head and teaching positions of the fixture are ruled out.
    EXPECT_EQ(q("select count(*) from faculty_personnel where mid not in (select dean from faculty)"
                " and (positionid not in (0, 9006, 9007) or code is not null)"),
              QStringLiteral("0"));
    // The appointment is written to the personal file too, for pool people as for generated ones:
    // ten cathedras, ten files with the head's position.
    EXPECT_EQ(q("select count(*) from xp_personal_file where \"Position\" = 9002 and workstatus = 'Работает'"),
              QStringLiteral("10"));
    // The order number joins the faculty and a running number, so the appointment of the heads is
    // the first order of faculty 1 and that of the employees the second.
    EXPECT_EQ(q("select string_agg(ordernum || ' ' || nir_name, ',' order by idorder) from orders o where"
                " idfaculty = (select idfaculty from faculty where \"ShortName\" = '1') and order_type_id = 29"
                " and ordernum like 'Ф%'"),
              QStringLiteral("Ф1.1 о назначении руководства 1-го факультета,Ф1.2 о назначении сотрудников 1-го факультета"));
    // Each of these orders has a division link. Equal totals are enough here, because the run has
    // made no other orders with the marker yet.
    EXPECT_EQ(q("select count(*) from l_order_division l join orders o on o.idorder = l.f_order where o.okr_code = '***'"),
              q("select count(*) from orders where order_type_id = 29"));
}

// The longest path: one run with small sizes, checks of what each step left behind, and then the
// clear button. The later checks build on the earlier ones, and the counts taken before the run
// decide whether clearing was complete.
TEST_F(DemoGenerator, AFullRunMakesACalendarAClashFreeTimetableAndClearingRemovesIt)
{
    // Taken after the prerequisites are in, so the fixture's rows count as the database's own data
    // and must outlive the clearing.
    const QString before = q(TableCounts);
    auto form = makeForm();
    settings(*form, {{&TDemoBaseFillForm::edtYears, 3},
                     {&TDemoBaseFillForm::nFaculties, 2},
                     {&TDemoBaseFillForm::nCathedras, 3},
                     {&TDemoBaseFillForm::edtFGOS, 2},
                     {&TDemoBaseFillForm::edtMilitary, 3},
                     {&TDemoBaseFillForm::nBuilding, 2},
                     {&TDemoBaseFillForm::nRoom, 12},
                     {&TDemoBaseFillForm::nHours1, 6},
                     {&TDemoBaseFillForm::nWeeks, 2},
                     {&TDemoBaseFillForm::nHours, 108},
                     {&TDemoBaseFillForm::nLogins, 40}});
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done});
    // A run that meets an exception logs it and can still end with the usual box, so the log has
    // to be read as well. Other "!!!" lines, such as lessons that found no place, are allowed and
    // are printed only if the check fails.
    const QStringList log = logLines(*form);
    EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("^!!! \\w*Exception"))).isEmpty())
        << log.filter(QStringLiteral("!!!")).join(QLatin1Char('\n')).toStdString();
    // Three years counted back from the current one, each from 1 August to 31 July. The two
    // exclamation marks in front of the name set created years apart from existing ones.
    EXPECT_EQ(q("select string_agg(name || ' ' || begdate || ' ' || enddate, ',' order by begdate) from school_year"),
              QStringLiteral("!!2024-2025 2024-08-01 2025-07-31,!!2025-2026 2025-08-01 2026-07-31,"
                             "!!2026-2027 2026-08-01 2027-07-31"));
    // Term dates are stored as text with the day first, unlike the dates of the school year and
    // the weeks.
    EXPECT_EQ(q("select string_agg(t.title || ' ' || t.term_begin || '-' || t.term_end, ',' order by t.trmid) from terms t"
                " join school_year y on y.xp_key = t.year where y.name = '!!2026-2027' and t.school_year = '***'"),
              QStringLiteral("I СЕМЕСТР 01.09.2026-31.01.2027,II СЕМЕСТР 10.02.2027-30.06.2027"));
    // Four periods for each of the three years.
    EXPECT_EQ(q("select count(*) from periods where short_name like '*%'"), QStringLiteral("12"));
    // Weeks and variants only for the newest year; the second term numbers its weeks from 1 again.
    EXPECT_EQ(q("select string_agg(w.week_name || ' ' || w.wstart_date || '-' || w.wend_date || ' ' || v.sh_var_name,"
                " ',' order by w.wstart_date) from qdm_weeks w join qdm_schedule_variants v on v.sh_var_id = w.sh_var_id"
                " join school_year y on y.xp_key = v.s_year_id where y.name = '!!2026-2027'"),
              QStringLiteral("1 неделя 2026-09-01-2026-09-06 Расписание на 1 неделю,"
                             "2 неделя 2026-09-07-2026-09-13 Расписание на 2 неделю,"
                             "1 неделя 2027-02-10-2027-02-14 Расписание на 1 неделю,"
                             "2 неделя 2027-02-15-2027-02-21 Расписание на 2 неделю"));
    // Two weeks in each of two terms give four variants, all in the newest year; the older years
    // get none.
    EXPECT_EQ(q("select count(*) from qdm_schedule_variants"), QStringLiteral("4"));
    EXPECT_EQ(q("select count(*) from term_weeks"), QStringLiteral("4"));
    // A timetable in every variant, no room, teacher or group twice in one slot.
    EXPECT_EQ(q("select count(distinct sh_var_id) from qdm_schedule where title = '***'"), QStringLiteral("4"));
    // Rooms are an array, so it is unrolled before grouping. A 0 means that no room was assigned,
    // and many lessons may share that, hence only numbers above 0 count as a clash. The check
    // means something because each variant was shown to hold lessons.
    EXPECT_EQ(q("select count(*) from (select sh_var_id, day_of_week, period, r from qdm_schedule, unnest(rid) r"
                " where r > 0 group by 1, 2, 3, 4 having count(*) > 1) s"),
              QStringLiteral("0"));
    // The same for teachers, where 0 again means nobody.
    EXPECT_EQ(q("select count(*) from (select sh_var_id, day_of_week, period, t from qdm_schedule, unnest(teacher_mid) t"
                " where t > 0 group by 1, 2, 3, 4 having count(*) > 1) s"),
              QStringLiteral("0"));
    // A lesson always has a group, so nothing is filtered out here: two rows for one group in one
    // slot are a clash even if neither has a room.
    EXPECT_EQ(q("select count(*) from (select sh_var_id, day_of_week, period, gid from qdm_schedule"
                " group by 1, 2, 3, 4 having count(*) > 1) s"),
              QStringLiteral("0"));
    // Days run from 1 to 6. The self-study kind 64 is in the fixture too, and it must not reach
    // the timetable.
    EXPECT_EQ(q("select count(*) from qdm_schedule where day_of_week not between 1 and 6 or pair_type_id not in (9041, 9042)"),
              QStringLiteral("0"));
    // Standards, programmes and specialities; every speciality a demand and a curriculum.
    EXPECT_EQ(q("select count(*) from training_directions where parentgroupname = '***' and okso in (9022, 9023, 9024)"),
              QStringLiteral("2"));
    // The programme level decides the length: the fixture's only level has three years, so the
    // pair is the same for all directions.
    EXPECT_EQ(q("select string_agg(distinct p_mastering_y || '/' || program_level, ',') from edu_direction"),
              QStringLiteral("3/9031"));
    // The joins are inner, so a speciality without a demand or without a curriculum would drop out
    // of the list. The names show the chain, each made from the short name of the speciality.
    EXPECT_EQ(q("select string_agg(m.shortname || '>' || d.d_num || '>' || c.cname, ',' order by m.mpid)"
                " from militaryprofession m join qualif_demands d on d.mpid = m.mpid join curriculum c on"
                " c.q_demand_id = d.q_demand_id"),
              QStringLiteral("*1>Д.РУП-*1>Д.УП-*1,*2>Д.РУП-*2>Д.УП-*2,*3>Д.РУП-*3>Д.УП-*3"));
    // Three years have six terms. A later one would mean that a plan was spread beyond the years
    // of the programme.
    EXPECT_EQ(q("select count(*) from study_by_terms s join termslist t on t.tlid = s.tlid where t.\"number\"::int > 6"),
              QStringLiteral("0"));
    // Groups: three per course; a group of course 3 has its three years.
    EXPECT_EQ(q("select string_agg(year || ':' || n, ',' order by year) from (select year, count(*) n from groupname"
                " where liter = '*' group by year) s"),
              QStringLiteral("1:3,2:3,3:3"));
    const QString third = q("select min(gid) from groupname where liter = '*' and year = 3");
    // A group name starts with the digit of its course. Cutting it off leaves the part that stays
    // the same over the years: 312 becomes 12.
    const QString base = scalar(QStringLiteral("select substr(name, 2) from groupname where gid = %1").arg(third));
    // The group is followed back through the school years: base 12 was 112 in 2024-2025 and 212 in
    // 2025-2026, and is 312 now. The years have to exist before the groups, since the history
    // points to them by key.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(h.year || ' ' || h.name || ' ' || y.name, ',' order by y.begdate)"
                                    " from group_history h join school_year y on y.xp_key = h.school_year where h.gid = %1")
                         .arg(third)),
              QStringLiteral("1 1%1 !!2024-2025,2 2%1 !!2025-2026,3 3%1 !!2026-2027").arg(base));
    // Learners: the accounts left after the staff, their moves through the courses.
    const int total = 40 - form->FStaffCount;
    // Nine groups share the accounts left after the staff, with at least four learners each, and
    // the remainder of the division comes on top. With 20 accounts left a ninth is 2, so four are
    // taken: 4 * 9 + 20 % 9 = 38 learners. With none left it is 36.
    const int per = total >= 1 ? std::max(4, total / 9) : 4;
    EXPECT_EQ(q("select count(*) from students").toInt(), per * 9 + (total >= 1 ? total % 9 : 0));
    const QString first = q("select min(gid) from groupname where liter = '*' and year = 1");
    // A learner of the first course has been admitted (11) and put into a group (7) but never
    // moved on (1). The numbers are sorted as text, so 11 stands before 7.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(distinct xp_status::text, ',') from groupuser_transfer where mid in"
                                    " (select mid from groupuser_transfer where group_to = %1)")
                         .arg(first)),
              QStringLiteral("11,7"));
    // In the third course the admission is two years back: both admission rows point to the order
    // of 2024, and the two moves to the transfer orders of 2025 and 2026. One learner stands for
    // the whole group.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(s || ' ' || o.ordernum, ',' order by s, o.ordernum) from (select"
                                    " distinct xp_status::text s, order_id from groupuser_transfer where mid = (select min(mid)"
                                    " from groupuser_transfer where group_to = %1)) t join orders o on o.idorder = t.order_id")
                         .arg(third)),
              QStringLiteral("1 П2025,1 П2026,11 З2024,7 З2024"));
    // Membership and history are written separately, so their numbers are compared: each member of
    // the group has one row that put them into it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser where gid = %1").arg(first)),
              scalar(QStringLiteral("select count(*) from groupuser_transfer where xp_status = 7 and group_to = %1").arg(first)));
    // Every generated account: its prefix and key, its password from the key and the birth date.
    const QString accounts = q("select string_agg(p.mid || '|' || p.login || '|' || to_char(p.birthdate, 'DDMM') || '|'"
                               " || p.password || '|' || (exists(select 1 from students s where s.mid = p.mid))::text, ';')"
                               " from people p where information = '***'");
    const QStringList people = accounts.split(QLatin1Char(';'));
    // Guards the loop below. An empty answer would split into a single empty text, not into no
    // texts at all.
    ASSERT_GT(people.size(), 30);
    for (const QString &person : people) {
        const QStringList v = person.split(QLatin1Char('|'));
        ASSERT_EQ(v.size(), 5);
        // The prefix follows from a row in students, not from the login itself, so an employee
        // with a learner's prefix would be found out.
        EXPECT_EQ(v[1], (v[4] == QLatin1String("true") ? QStringLiteral("u") : QStringLiteral("a")) + v[0]);
        EXPECT_EQ(v[3], PasswordHash(v[0] + v[2])) << person.toStdString();
    }
    // Teachers of the generated courses: some of them from the pool.
    EXPECT_GT(q("select count(*) from teachers t join courses c on c.cid = t.cid where c.createby = '***'"
                " and t.mid between 9101 and 9115").toInt(), 0);
    // The existing course got its cathedra once, although the run used it in its plans.
    EXPECT_EQ(q("select count(*) from course2cathedra where cid = 9081"), QStringLiteral("1"));

    // Clearing: every table as before the fill, but for the teacher rows that
    // link pool staff to the database's own course (no marker tells them from
    // rows that were there before; both ends stay, so nothing dangles).
    const int kept = q("select count(*) from teachers where cid = 9081 and mid between 9101 and 9115").toInt();
    // The course had no teachers before the run, so all its rows must belong to pool people. If a
    // generated person were among them, the sum used below would not add up after clearing.
    EXPECT_EQ(q("select count(*) from teachers where cid = 9081").toInt(), kept);
    // Clearing raises no box: click() is told to expect none and returns an empty list.
    EXPECT_TRUE(click(form->btnClear, 0).isEmpty());
    QString after = q(TableCounts);
    // Brings the one allowed difference back to the number before the run: 15 pool teachers and
    // the administrator. With three kept rows ",teachers=19," becomes ",teachers=16,". The commas
    // stop a match inside a longer table name, and any other count is left as it is and fails the
    // comparison.
    after.replace(QStringLiteral(",teachers=%1,").arg(16 + kept), QStringLiteral(",teachers=16,"));
    // Both texts list the tables by name and clearing drops no table, so the entries match by
    // position. Only the changed ones are printed, as the full list would be hard to read.
    if (after != before) {
        const QStringList a = after.split(QLatin1Char(',')), b = before.split(QLatin1Char(','));
        QStringList changed;
        for (int i = 0; i < int(a.size()) && i < int(b.size()); ++i)
            if (a[i] != b[i])
                changed << b[i] + QStringLiteral(" -> ") + a[i];
        ADD_FAILURE() << changed.join(QLatin1Char(' ')).toStdString();
    }
}

// The link tables carry no marker, so whether a row goes depends on its two ends. The rows mix
// generated and real ends to show that one generated end is enough.
TEST_F(DemoGenerator, ClearingRemovesTheLinksOfGeneratedCathedrasAndCourses)
{
    // Cathedra 9501 counts as generated by its negative code, course 9503 by its creator. The link
    // 9081 to 9501 goes because of the cathedra and 9503 to 9502 because of the course; the other
    // two links have real ends and stay.
    sql(QStringLiteral(
        "insert into cathedras (idcathedra, cathedra, subdivision_code) values (9501, 'Сгенерированная', '-1500'),"
        " (9502, 'Настоящая', '0150');"
        "insert into courses (cid, title, createby) values (9503, 'Сгенерированный', '***'), (9504, 'Настоящий', 'admin');"
        "insert into course2cathedra (cid, cathedraid) values (9081, 9501), (9081, 9502), (9503, 9502), (9504, 9502);"
        "insert into teachers (mid, cid) values (9101, 9503), (9101, 9504), (9102, 9081);"));
    auto form = makeForm();
    EXPECT_TRUE(click(form->btnClear, 0).isEmpty());
    EXPECT_EQ(q("select string_agg(cid || '>' || cathedraid, ',' order by cid, cathedraid) from course2cathedra"),
              QStringLiteral("9081>9502,9504>9502"));
    // Teacher 9101 loses the row of the generated course and keeps that of the real one, so rows
    // are deleted by course and not by person.
    EXPECT_EQ(q("select string_agg(mid || '>' || cid, ',' order by mid, cid) from teachers where cid <> 0"),
              QStringLiteral("9101>9504,9102>9081"));
    // The rows without a course match neither kind and have to stay, all sixteen.
    EXPECT_EQ(q("select count(*) from teachers where cid = 0"), QStringLiteral("16"));
}

// Three specialities in three states: 9201 with a demand and a curriculum, 9202 with a demand
// only, 9203 with neither. The step has to fill in just the missing part and to read the existing
// parts into the model.
TEST_F(DemoGenerator, CurriculaAreMadeOnlyWhereTheyAreMissing)
{
    sql(QStringLiteral(
        "insert into courses (cid, title, status) values (9301, 'Тактика', 0), (9302, 'Связь', 0);"
        "insert into militaryprofession (mpid, name, shortname) values (9201, 'С планом', 'П'), (9202, 'С РУП', 'Р'),"
        " (9203, 'Без всего', 'Н');"
        "insert into qualif_demands (q_demand_id, mpid, d_num) values (9211, 9201, 'РУП-1'), (9212, 9202, 'РУП-2');"
        "insert into q_demand_disciplines (q_demand_id, cid, hours) values (9212, 9301, 64), (9212, 9302, 32);"
        "insert into curriculum (idcurriculum, q_demand_id, cname) values (9221, 9211, 'УП-1');"
        "insert into curriculum_detail (id_curr_detail, idcurriculum, cid) values (9231, 9221, 9301);"
        "insert into curr_detail_assign (idcurriculum, cid, lesson_class, units) values (9221, 9301, 9042, 10);"
        "insert into study_by_terms (tt_type, id_curr_detail, tlid, trim_time) values ('t', 9231, 9072, 32);"));
    auto form = makeForm();
    // Two years make four terms. The 16 weeks are the divisor that turns the hours of a plan into
    // weekly lessons.
    state(*form, 2, 16, 6);
    // The step works on the model in memory, which the steps before it build in a run. Here it is
    // put together by hand, and its ids must match the rows inserted above.
    TFaculty *faculty = form->FSchedule->AddFaculty();
    TCathedra *cathedra = faculty->AddCathedra();
    cathedra->AddDiscipline(9301)->Name = QStringLiteral("Тактика");
    cathedra->AddDiscipline(9302)->Name = QStringLiteral("Связь");
    const char *names[] = {"П", "Р", "Н"};
    for (int i = 0; i < 3; ++i) {
        TProf *prof = cathedra->AddProf();
        prof->Id = 9201 + i;
        prof->Name = QString::fromUtf8(names[i]);
        prof->AddGroupPlan(0, QStringLiteral("1"), 1);
    }
    // Steps accept a null indicator when they are called outside a run; they then work without the
    // busy window.
    m_gen->GenerateCurricula(nullptr);
    // The left join keeps a demand that got no curriculum and shows a dash for it. The rank "***"
    // marks what the step made: 9201 stays untouched, 9202 keeps its own demand and gets a
    // curriculum, 9203 gets both.
    EXPECT_EQ(q("select string_agg(d.mpid || ':' || d.d_num || '>' || coalesce(c.cname, '-') || '/' ||"
                " coalesce(c.agree_rank, '-'), ',' order by d.mpid, c.idcurriculum) from qualif_demands d left join"
                " curriculum c on c.q_demand_id = d.q_demand_id"),
              QStringLiteral("9201:РУП-1>УП-1/-,9202:РУП-2>Д.УП-Р/***,9203:Д.РУП-Н>Д.УП-Н/***"));
    // The existing plan: 32 hours over 16 weeks in term 2, split only by the kinds of the plan.
    const TDisPlan *existing = cathedra->Profs[0]->FindPlan(form->FSchedule->FindDiscipline(9301));
    // Asserted before the pointer is used: the plan is missing if the step did not read the
    // existing curriculum into the model.
    ASSERT_TRUE(existing);
    // Lessons is indexed by the number of the term, counted from 1: the fixture gave the hours to
    // term row 9072, which is number 2.
    EXPECT_EQ(existing->Lessons[2], 2);
    // The existing plan names one lesson kind only, 9042. The step must not add the lecture kind
    // to it, although that kind is available.
    ASSERT_EQ(existing->Items.size(), 1u);
    EXPECT_EQ(existing->Items[0]->KindId, 9042);
    // The new demand: hours and intensity of every plan; 44 hours a weekly lesson in the curriculum.
    EXPECT_EQ(q("select count(*) from q_demand_disciplines qd join qualif_demands d on d.q_demand_id = qd.q_demand_id"
                " where d.mpid = 9203 and qd.hours > 0 and qd.hours % 32 = 0 and round(qd.labour_intensity * 18) = qd.hours / 2"),
              QString::number(cathedra->Profs[2]->Plans.size()));
    // Covers both generated curricula. A line with no hours with a lecturer would be a discipline
    // without lessons, so zero is counted as an error too.
    EXPECT_EQ(q("select count(*) from curriculum_detail cd join curriculum c on c.idcurriculum = cd.idcurriculum"
                " where c.cname like 'Д.УП-%' and (cd.with_lecturer % 44 <> 0 or cd.with_lecturer = 0)"),
              QStringLiteral("0"));
    // The same rows are counted with and without the condition, so the two numbers agree only if
    // each row meets it: full weekly lessons, and a term among the four of two years. Two weekly
    // lessons, for instance, are 88 hours.
    EXPECT_EQ(q("select count(*) from study_by_terms s join curriculum_detail cd on cd.id_curr_detail = s.id_curr_detail"
                " join curriculum c on c.idcurriculum = cd.idcurriculum where c.cname = 'Д.УП-Н' and s.trim_time % 44 = 0"
                " and s.tlid between 9071 and 9074"),
              q("select count(*) from study_by_terms s join curriculum_detail cd on cd.id_curr_detail = s.id_curr_detail"
                " join curriculum c on c.idcurriculum = cd.idcurriculum where c.cname = 'Д.УП-Н'"));
    // The fixture itself has put one row there, so the step must have added to it.
    EXPECT_GT(q("select count(*) from study_by_terms").toInt(), 1);
    EXPECT_GT(q("select count(*) from curr_detail_assign a join curriculum c on c.idcurriculum = a.idcurriculum"
                " where c.cname = 'Д.УП-Н' and a.lesson_class in (9041, 9042) and a.units % 44 = 0").toInt(), 0);
    // The self-study kind shares its process type with the two lesson kinds, yet no part of a plan
    // may use it.
    EXPECT_EQ(q("select count(*) from curr_detail_assign where lesson_class = 64"), QStringLiteral("0"));
}

// With the lesson kinds gone, the curricula are still made but cannot be divided into parts. The
// lack is logged once and the step goes on; it must not throw or stop.
TEST_F(DemoGenerator, WithoutLessonKindsThePlansGetNoPartsAndTheRunGoesOn)
{
    sql(QStringLiteral("delete from eventtools where processtypeid = 2;"
                       "insert into courses (cid, title, status) values (9301, 'Тактика', 0);"
                       "insert into militaryprofession (mpid, name, shortname) values (9203, 'Без всего', 'Н');"));
    auto form = makeForm();
    state(*form, 1, 16, 6);
    TFaculty *faculty = form->FSchedule->AddFaculty();
    TCathedra *cathedra = faculty->AddCathedra();
    cathedra->AddDiscipline(9301)->Name = QStringLiteral("Тактика");
    TProf *prof = cathedra->AddProf();
    prof->Id = 9203;
    prof->Name = QStringLiteral("Н");
    TGroupPlan *group = prof->AddGroupPlan(0, QStringLiteral("101"), 1);
    // The call returning normally is part of the check: a missing dictionary may cost the parts,
    // not the rest of the curriculum.
    m_gen->GenerateCurricula(nullptr);
    const QStringList kindsMissing = logLines(*form).filter(QRegularExpression(QStringLiteral("^!!! нет видов занятий")));
    EXPECT_EQ(kindsMissing.size(), 1);
    EXPECT_EQ(q("select count(*) from curriculum where cname = 'Д.УП-Н'"), QStringLiteral("1"));
    EXPECT_EQ(q("select count(*) from curr_detail_assign"), QStringLiteral("0"));
    // The next stage has to cope with plans that have no items: it builds no parts, so the placing
    // later has nothing to place.
    prof->BuildGroupPlans(1);
    EXPECT_TRUE(group->Parts.empty());
}

// Checks the sharing of the accounts with a remainder and with a limit below the staff. The
// learners of the first case are already known, so the step should only distribute them.
TEST_F(DemoGenerator, LearnersAreSharedOverTheGroups)
{
    const struct
    {
        // In the first case 2000 - 20 = 1980 accounts go to 300 groups: six each, with 180 left
        // over, so 180 groups get a seventh. In the second 10 - 20 is negative, and the least
        // number of four applies to all five groups. The sizes read "learners:groups".
        int logins, staff, groups, prefilled;
        const char *sizes;
    } cases[] = {
        {2000, 20, 300, 1980, "6:120,7:180"},
        // Fewer accounts than staff: four each.
        {10, 20, 5, 0, "4:5"},
    };
    for (const auto &c : cases) {
        // Group 29999 has the marker of a generated group but a course of its own where the others
        // have -1. It must be passed over, so the marker alone does not make a group a target.
        sql(QStringLiteral("delete from groupuser_transfer; delete from groupname;"
                           "insert into groupname (gid, name, year, cid, owner_gid, liter) select 20000 + i, i::text, 1,"
                           " -1, 0, '*' from generate_series(1, %1) i;"
                           "insert into groupname (gid, name, year, cid, owner_gid, liter) values (29999, 'чужая', 1, 5, 0, '*');"
                           "insert into people (mid, lastname) select 30000 + i, 'Готов' from generate_series(1, %2) i"
                           " on conflict do nothing;")
                .arg(c.groups)
                .arg(c.prefilled));
        // A new form for each case, because the remembered learners and the counters belong to the
        // form. m_gen moves on to the new form's steps with it.
        auto form = makeForm();
        state(*form, 1, 16, 6);
        form->FLogins = c.logins;
        form->FStaffCount = c.staff;
        form->FGroupCount = c.groups;
        // List 9 is the store of learners that the groups are filled from. Filling it beforehand
        // spares the first case the making of 1980 people.
        for (int i = 1; i <= c.prefilled; ++i)
            form->RememberId(9, 30000 + i, QString());
        m_gen->GenerateLearners(nullptr);
        // Status 7 is the row that puts a learner into a group. The inner query counts learners
        // per group, the outer one counts groups per size.
        EXPECT_EQ(q("select string_agg(n || ':' || g, ',' order by n) from (select n, count(*) g from (select group_to,"
                    " count(*) n from groupuser_transfer where xp_status = 7 group by 1) s group by n) t"),
                  QString::fromUtf8(c.sizes))
            << c.logins;
        EXPECT_EQ(q("select count(*) from groupuser_transfer where group_to = 29999"), QStringLiteral("0"));
    }
    // All twenty come from the second case, five groups of four. A larger number would mean that
    // the first case made new people although enough were remembered.
    EXPECT_EQ(q("select count(*) from people where information = '***' and login like 'u%'"), QStringLiteral("20"));
}

// Follows two learners, one in the first course and one in the third, through the history that
// FillGroup writes. Orders exist for 2026 alone, to show what happens to the years without one.
TEST_F(DemoGenerator, ALearnerMovesThroughTheCoursesWithTheOrdersOfItsYears)
{
    sql(QStringLiteral("insert into people (mid, lastname) values (9601, 'Первый'), (9602, 'Третий');"));
    auto form = makeForm();
    state(*form, 3, 16, 6);
    // Orders of this year only: the earlier years find none.
    m_gen->GenerateLearnerOrders(nullptr, 2026);
    const QString admission = q("select idorder from orders where ordernum = 'З2026'");
    const QString transfer = q("select idorder from orders where ordernum = 'П2026'");
    // The transfer order is made before the admission order, matching their dates: 25 July closes
    // one year, 14 August opens the next. Both have type 3 and differ in the subtype.
    EXPECT_EQ(q("select string_agg(ordernum || ' ' || orderdate || ' ' || order_type_id || '/' || order_sub_type || ' '"
                " || okr_code, ',' order by idorder) from orders"),
              QStringLiteral("П2026 2026-07-25 3/2 ***,З2026 2026-08-14 3/1 ***"));
    // FillGroup takes the remembered learners in the order of the list: 9601 goes to the first
    // group filled, 9602 to the second.
    form->RememberId(9, 9601, QString());
    form->RememberId(9, 9602, QString());
    // The name is passed without the digit of the course, which the step puts in front: 112 in
    // course 1 is written as 1112, and 312 in course 3 passes through 1312, 2312 and 3312. The
    // last argument is the number of learners to take.
    m_gen->FillGroup(nullptr, 9611, QStringLiteral("112"), 1, 1);
    m_gen->FillGroup(nullptr, 9613, QStringLiteral("312"), 3, 1);
    // Admission and placing fall on the same day, so the date alone would not fix their order; the
    // descending status puts 11 before 7.
    const QString rows = QStringLiteral(
        "select string_agg(concat_ws('|', xp_status, group_to, group_from_text, group_to_text, xp_date, prikaz, order_id),"
        " ',' order by xp_date, xp_status desc) from groupuser_transfer where mid = %1");
    // (concat_ws passes over the empty texts.)
    EXPECT_EQ(scalar(rows.arg(9601)), QStringLiteral("11|0|2026-08-16|З2026|%1,7|9611|1112|2026-08-16|З2026|%1").arg(admission));
    // The number of the order is written for each year, but its key only where an order was
    // recorded: 2024 and 2025 have the text and a 0, the move of 2026 has the real key. The rows
    // of the moves keep 0 as the group and name the groups in text.
    EXPECT_EQ(scalar(rows.arg(9602)),
              QStringLiteral("11|0|2024-08-16|З2024|0,7|9613|1312|2024-08-16|З2024|0,1|0|1312|2312|2025-07-27|П2025|0,"
                             "1|0|2312|3312|2026-07-27|П2026|%1")
                  .arg(transfer));
}

// Checks how many teachers a discipline gets and that each of them is recorded everywhere: in the
// database as a person, an employee and a teacher, and in the model at both the discipline and the
// cathedra.
TEST_F(DemoGenerator, TeachersPerDisciplineFollowItsWeeklyGroupLessons)
{
    // Empties the pool, so that all teachers here have to be generated. People go last, after the
    // rows that belong to them.
    sql(QStringLiteral("delete from teachers; delete from xp_personal_file; delete from people;"
                       "insert into courses (cid, title) values (9301, 'Тактика'), (9302, 'Пустая');"));
    auto form = makeForm();
    state(*form, 1, 16, 18);
    TFaculty *faculty = form->FSchedule->AddFaculty();
    TCathedra *cathedra = faculty->AddCathedra();
    cathedra->Id = 9401;
    cathedra->ShortName = QStringLiteral("12");
    // The order and the date of the cathedra are copied into the personnel row of each teacher
    // hired, so the values set here are looked for below.
    cathedra->StaffOrderId = 9402;
    cathedra->StaffDate = QDate(2017, 5, 1);
    TDiscipline *busy = cathedra->AddDiscipline(9301);
    busy->Name = QStringLiteral("Тактика");
    cathedra->AddDiscipline(9302)->Name = QStringLiteral("Пустая");
    TProf *prof = cathedra->AddProf();
    // Five groups of course 1 with nine weekly lessons each make 45 group lessons a week, and the
    // step meets them with five teachers. The sum is asserted first, since the expected number
    // rests on it.
    prof->GroupsPerCourse[1] = 5;
    prof->AddDisciplineLessons(busy, 1, 9);
    ASSERT_EQ(busy->WeeklyGroupLessons(), 45);
    // With a single position in the list the draw has no choice, which fixes the position expected
    // below.
    form->FPositionLists[0] = {{QStringLiteral("Преподаватель"), 9003}};
    m_gen->GenerateTeachers(nullptr);
    EXPECT_EQ(q("select count(*) from teachers where cid = 9301"), QStringLiteral("5"));
    // A discipline without lessons gets nobody.
    EXPECT_EQ(q("select count(*) from teachers where cid = 9302"), QStringLiteral("0"));
    // The distinct values and the row count stand in one text: a single group of values followed
    // by 5 means that all five rows are alike. The dash is a missing code, which only heads have.
    EXPECT_EQ(q("select string_agg(distinct concat_ws('|', cid, positionid, orderid, date, tariff, coalesce(code, '-')),"
                " ',') || ':' || count(*) from cathedra_personnel"),
              QStringLiteral("9401|9003|9402|2017-05-01|***|-:5"));
    EXPECT_EQ(q("select count(*) from xp_personal_file where workstatus = 'Работает' and \"Position\" = 9003"),
              QStringLiteral("5"));
    ASSERT_EQ(busy->Teachers.size(), 5u);
    EXPECT_EQ(cathedra->Teachers.size(), 5u);
    // The name in the model must be the short form the database itself makes from the person. The
    // marker in the condition also proves that the person was generated.
    for (const TTeacher *teacher : busy->Teachers)
        EXPECT_EQ(teacher->Name, scalar(QStringLiteral("select xp_format_fio(lastname, firstname, patronymic, 0) from"
                                                       " people where mid = %1 and information = '***'")
                                            .arg(teacher->Id)));
    EXPECT_EQ(form->FStaffCount, 5);
}

// Calls the step for single terms to check three things: weeks that exist already, the limit on
// the number of weeks, and the week counter handed from one term to the next.
TEST_F(DemoGenerator, WeeksOfATermAndTheirVariants)
{
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values (9701, '2026-2027', '2026-08-01',"
                       " '2027-07-31');"
                       "insert into qdm_weeks (week_id, week_name, wstart_date, wend_date) values (9711, 'старая',"
                       " '2026-09-07', '2026-09-13');"));
    auto form = makeForm();
    state(*form, 1, 16, 6);
    // Goes through the links of the term and not through the weeks alone, so a week that exists
    // but is not linked stays out of the list.
    const QString weeks = QStringLiteral("select string_agg(w.week_name || ' ' || w.wstart_date || '-' || w.wend_date, ','"
                                         " order by w.wstart_date) from qdm_weeks w join term_weeks t on t.week_id ="
                                         " w.week_id where t.trmid = %1");
    // An existing week covering the middle day: kept, not linked, but given a variant.
    int counter = 0;
    // The counter goes in and comes out by reference. 1 September 2026 is a Tuesday, so the first
    // week is cut to six days; whole weeks follow up to the 20th, three in all.
    m_gen->GenerateWeeks(nullptr, 9701, 9721, QDate(2026, 9, 1), QDate(2026, 9, 20), counter);
    EXPECT_EQ(counter, 3);
    // Week 2 is missing from the term's list but was counted: the week after it is number 3, not
    // 2.
    EXPECT_EQ(scalar(weeks.arg(9721)), QStringLiteral("1 неделя 2026-09-01-2026-09-06,3 неделя 2026-09-14-2026-09-20"));
    EXPECT_EQ(q("select string_agg(sh_var_name, ',' order by sh_var_id) from qdm_schedule_variants where s_year_id = 9701"
                " and sh_var_comments = '***'"),
              QStringLiteral("Расписание на 1 неделю,Расписание на 2 неделю,Расписание на 3 неделю"));
    // List 3 pairs the key of a week with its number. The second entry must have the key of the
    // row that was there before, since its timetable is attached to that week.
    QStringList ids;
    for (const auto &entry : form->FIdLists[3])
        ids << QString::number(entry.Id) + QLatin1Char('/') + entry.Name;
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(ids.value(1), QStringLiteral("9711/2"));
    // A 22-week term with 16 weeks: 16 weeks, the counter stays for the next term.
    sql(QStringLiteral("delete from qdm_weeks; delete from term_weeks; delete from qdm_schedule_variants;"));
    counter = 0;
    // Week 1 ends on 6 September and fifteen whole weeks follow, so the sixteenth ends on 20
    // December, well before the term does. A term ended by this limit leaves the counter at 0, and
    // the next one starts from 1.
    m_gen->GenerateWeeks(nullptr, 9701, 9722, QDate(2026, 9, 1), QDate(2027, 1, 31), counter);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) || ' ' || max(w.wend_date) from qdm_weeks w join term_weeks t on"
                                    " t.week_id = w.week_id where t.trmid = 9722")),
              QStringLiteral("16 2026-12-20"));
    // Starting on a Wednesday: the first week runs to the Sunday; numbered from 1 again.
    m_gen->GenerateWeeks(nullptr, 9701, 9723, QDate(2027, 2, 10), QDate(2027, 2, 25), counter);
    // This term ends by its date before the limit is reached, so the counter keeps its number and
    // a further term would count on from 3.
    EXPECT_EQ(counter, 3);
    // The last week is cut at the end of the term, a Thursday, as the first one was cut at its
    // beginning.
    EXPECT_EQ(scalar(weeks.arg(9723)), QStringLiteral("1 неделя 2027-02-10-2027-02-14,2 неделя 2027-02-15-2027-02-21,"
                                                      "3 неделя 2027-02-22-2027-02-25"));
}

// The chosen year exists, the one before it does not. The step must create the missing year with
// everything that belongs to it, and use the existing one without changing its name, dates or
// terms.
TEST_F(DemoGenerator, SchoolYearsCountBackFromTheChosenYearAndKeepTheirTerms)
{
    // The spring term is put in first and has the lower key, so a step that took the terms by key
    // would number the weeks in the wrong order. The rows must be there before the form is made,
    // as it offers the years right after its creation.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values (9951, '2030-2031', '2030-09-01',"
                       " '2031-08-31');"
                       "insert into terms (trmid, year, title, term_begin, term_end) values (9952, 9951, 'Весна',"
                       " '09.02.2031', '22.02.2031'), (9953, 9951, 'Осень', '01.09.2030', '14.09.2030');"));
    auto form = makeForm();
    state(*form, 2, 16, 6);
    // A precondition: the year selected in the form is the one the step counts back from.
    ASSERT_EQ(form->cbYear->currentText(), QStringLiteral("2030-2031"));
    m_gen->GenerateSchoolYears(nullptr);
    EXPECT_EQ(form->FSchoolYearId, 9951);
    // Two years are asked for, so one is created before 2030. It has the prefix and begins on 1
    // August, while the existing year keeps its 1 September.
    EXPECT_EQ(q("select string_agg(name || ' ' || begdate, ',' order by begdate) from school_year"),
              QStringLiteral("!!2029-2030 2029-08-01,2030-2031 2030-09-01"));
    // The created year gets its terms and a study year; the chosen one keeps its own terms and gets weeks,
    // numbered on into the second term as both end by date within the 16 weeks.
    EXPECT_EQ(q("select string_agg(t.title || ' ' || t.term_begin || ' ' || t.school_year, ',' order by t.trmid) from"
                " terms t join school_year y on y.xp_key = t.year where y.name = '!!2029-2030'"),
              QStringLiteral("I СЕМЕСТР 01.09.2029 ***,II СЕМЕСТР 10.02.2030 ***"));
    // The study year is added with a created school year only; the existing one gets none.
    EXPECT_EQ(q("select string_agg(s.\"number\" || ' ' || s.name, ',') from studyyears s"), QStringLiteral("*2 !!2029-2030"));
    // 1 September 2030 and 9 February 2031 are both Sundays, so each term begins with a week of
    // one day. Autumn uses the numbers 1 to 3 and ends by date, so spring goes on with 4.
    EXPECT_EQ(q("select string_agg(t.trmid || ':' || w.week_name || ' ' || w.wstart_date, ',' order by w.wstart_date)"
                " from term_weeks t join qdm_weeks w on w.week_id = t.week_id"),
              QStringLiteral("9953:1 неделя 2030-09-01,9953:2 неделя 2030-09-02,9953:3 неделя 2030-09-09,"
                             "9952:4 неделя 2031-02-09,9952:5 неделя 2031-02-10,9952:6 неделя 2031-02-17"));
    EXPECT_EQ(q("select count(*) from periods where short_name like '*%' and s_year_id = 9951"), QStringLiteral("4"));
    QStringList terms;
    for (const auto &entry : form->FIdLists[2])
        terms << entry.Name;
    // The terms of the created year come first and those of the chosen year after them by date,
    // although their keys run the other way.
    EXPECT_EQ(terms, QStringList({QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("Осень"), QStringLiteral("Весна")}));
    // Learner orders for both years; neither is within ten years back of today, so none is recorded.
    EXPECT_EQ(q("select string_agg(ordernum, ',' order by idorder) from orders"), QStringLiteral("П2029,З2029,П2030,З2030"));
    // A year of 0 is an empty entry. The orders themselves are in the database, but their keys are
    // not kept for years ahead of the tests' clock.
    for (const auto &orders : form->FYearOrders)
        EXPECT_EQ(orders.Year, 0);
}

// Asks for more lessons than the week has room for, with no teacher and with the room taken on one
// day. The step should place what fits, give up the room where it has to, and log the rest.
TEST_F(DemoGenerator, PlacingLessonsLogsAShortageAndRunsWithoutATeacher)
{
    // One period on six days gives the group six slots. The row already there takes the room on
    // day 1 for another group, so that slot is free for the group but not for the room.
    sql(QStringLiteral("insert into periods (lid, s_year_id, name, short_name, starttime) values (9801, 1, '1-2', '*1', 540);"
                       "insert into qdm_schedule (title, sh_var_id, day_of_week, period, gid, rid, teacher_mid) values"
                       " ('занято', 9802, 1, 9801, 1, array[9803], array[0]);"));
    auto form = makeForm();
    state(*form, 1, 16, 6);
    TFaculty *faculty = form->FSchedule->AddFaculty();
    TCathedra *cathedra = faculty->AddCathedra();
    cathedra->Id = 9804;
    TDiscipline *discipline = cathedra->AddDiscipline(9805);
    discipline->Name = QStringLiteral("Тактика");
    TProf *prof = cathedra->AddProf();
    prof->Name = QStringLiteral("*1");
    TGroupPlan *group = prof->AddGroupPlan(9806, QStringLiteral("1102"), 1);
    auto part = std::make_unique<TGroupPart>();
    part->Discipline = discipline;
    part->KindId = 9041;
    part->KindName = QStringLiteral("Лекция");
    // Thirty lessons for six slots: six are placed and 24 are reported as left over.
    part->Lessons = 30;
    part->GroupPlan = group;
    TRoom *room = form->FSchedule->AddRoom(9803, QStringLiteral("Кабинет 1-2"));
    // The part gets a room but no teacher, so both cases can be seen in the rows: an assigned
    // number, and the 0 that stands for nobody.
    part->Rooms[1] = room;
    // The group owns its parts from here on, and the local pointer is empty afterwards.
    group->Parts.push_back(std::move(part));
    m_gen->PlaceGroupLessons(nullptr, 9802, group, {9801});
    // The room is busy on Monday: attempt 0 gets five days, the attempts without the room the sixth.
    EXPECT_EQ(q("select string_agg(day_of_week || ':' || rid::text || ':' || teacher_mid::text, ',' order by day_of_week)"
                " from qdm_schedule where title = '***' and gid = 9806 and cid = 9805 and idcathedra = 9804"
                " and pair_type_id = 9041 and xp_part = 1"),
              QStringLiteral("1:{0}:{0},2:{9803}:{0},3:{9803}:{0},4:{9803}:{0},5:{9803}:{0},6:{9803}:{0}"));
    const QStringList log = logLines(*form);
    // A single line for the whole shortage, with the number of lessons left, and not one line for
    // each lesson.
    EXPECT_EQ(log.filter(QStringLiteral("!!! ошибка размещения")),
              QStringList{QStringLiteral("!!! ошибка размещения 1102  Тактика/Лекция 24 занятий")});
    // The log tells the two kinds of placing apart: with the room on five days and without it on
    // day 1. The teacher is missing in both.
    EXPECT_TRUE(log.contains(QStringLiteral("\tпреподаватель - не назначен, аудитория - Кабинет 1-2")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tпреподаватель - не назначен, аудитория - не назначена")));
}

// The mode that makes a timetable for an organisation already in the database. The model is read
// from the tables instead of being generated, so the test checks the model first and the lessons
// after it.
TEST_F(DemoGenerator, OnlyTheTimetableOfTheExistingOrganisation)
{
    // Cathedra 9904 belongs to no faculty, room 9910 has the storage type, and all pool teachers
    // but 9101 are dismissed. Each row stands for a case the reading has to sort out. The
    // fixture's own courses are removed, so just the two disciplines remain.
    sql(QStringLiteral(
        "insert into school_year (xp_key, name, begdate, enddate) values (9901, '2026-2027', '2026-08-01', '2027-07-31');"
        "insert into faculty (idfaculty, faculty, \"ShortName\", state) values (9902, 'Командный факультет', 'КФ',"
        " 'Действующий');"
        "insert into cathedras (idcathedra, cathedra, \"ShortName\", faculty, state) values (9903, 'Кафедра тактики', 'КТ',"
        " 9902, 'Действующая'), (9904, 'Кафедра языков', 'КЯ', 0, 'Действующая');"
        "insert into courses (cid, title, status) values (9905, 'Тактика', 0), (9906, 'Английский язык', 0);"
        "insert into course2cathedra (cid, cathedraid) values (9905, 9903), (9906, 9904);"
        "insert into militaryprofession (mpid, name, shortname) values (9907, 'Командир взвода', 'КВ');"
        "insert into l_cath_milprof (f_cathedras, f_militaryprofession) values (9903, 9907);"
        "insert into groupname (gid, name, year, idcathedra, f_militaryprofession) values (9908, '101', 1, 9903, 9907);"
        "insert into group_history (gid, school_year, year, name) values (9908, 9901, 1, '101');"
        "insert into rooms (rid, name, short_name, status, type) values (9909, 'Аудитория 101', '101', 1, 9051),"
        " (9910, 'Склад', 'С', 1, 9052);"
        "update xp_personal_file set workstatus = 'Уволен' where mid between 9102 and 9115;"
        "update teachers set cid = 9905 where mid = 9101;"
        "delete from courses where cid in (9081, 9082);"));
    // Made after the rows are in, so that the form finds the school year to choose.
    auto form = makeForm();
    form->cbSchedule->setChecked(true);
    settings(*form, {{&TDemoBaseFillForm::edtYears, 1}, {&TDemoBaseFillForm::nWeeks, 1}, {&TDemoBaseFillForm::nHours1, 6}});
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done});
    const QStringList log = logLines(*form);
    EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("^!!! \\w*Exception"))).isEmpty())
        << log.filter(QStringLiteral("!!!")).join(QLatin1Char('\n')).toStdString();
    // The existing year is used; no learner orders in this mode.
    EXPECT_EQ(q("select count(*) from school_year"), QStringLiteral("1"));
    // Learners are left alone in this mode, so neither admission nor transfer orders may appear.
    EXPECT_EQ(q("select count(*) from orders"), QStringLiteral("0"));
    const TSchedule &model = *form->FSchedule;
    // Two faculties although the table has one: cathedras without a faculty are gathered under an
    // added one that stands first. The sizes are asserted because the entries are read by index.
    ASSERT_EQ(model.Faculties.size(), 2u);
    EXPECT_EQ(model.Faculties[0]->Name, QStringLiteral("Для общеакадемических кафедр"));
    ASSERT_EQ(model.Faculties[0]->Cathedras.size(), 1u);
    EXPECT_EQ(model.Faculties[0]->Cathedras[0]->ShortName, QStringLiteral("КЯ"));
    ASSERT_EQ(model.Faculties[1]->Cathedras.size(), 1u);
    ASSERT_EQ(model.Faculties[1]->Cathedras[0]->Profs.size(), 1u);
    EXPECT_EQ(model.Faculties[1]->Cathedras[0]->Profs[0]->Name, QStringLiteral("КВ"));
    ASSERT_EQ(model.Faculties[1]->Cathedras[0]->Profs[0]->GroupPlans.size(), 1u);
    // One of the two inserted rooms, the one with the teaching type; the storage room stays out of
    // the model.
    EXPECT_EQ(model.Rooms.size(), 1u);
    // The group's lessons in both terms' single weeks, in the teaching room, with the teacher of its discipline.
    EXPECT_EQ(q("select count(distinct sh_var_id) from qdm_schedule where gid = 9908"), QStringLiteral("2"));
    // Any row outside these bounds is an error: another group, a foreign discipline, or a room
    // that is neither the teaching room nor the 0 for none.
    EXPECT_EQ(q("select count(*) from qdm_schedule where gid <> 9908 or cid not in (9905, 9906) or not (9909 = any(rid)"
                " or 0 = any(rid))"),
              QStringLiteral("0"));
    // The lessons of the discipline carry its teacher and its cathedra. Asking for more than zero
    // is enough, since the number of lessons depends on the draws.
    EXPECT_GT(q("select count(*) from qdm_schedule where cid = 9905 and 9101 = any(teacher_mid) and idcathedra = 9903").toInt(),
              0);
    // There is one group, so a slot used twice within a variant is a clash whatever the room or
    // teacher.
    EXPECT_EQ(q("select count(*) from (select sh_var_id, day_of_week, period from qdm_schedule group by 1, 2, 3"
                " having count(*) > 1) s"),
              QStringLiteral("0"));
}

// The steps first use up the names found in the database and then invent numbered ones. One entry
// in each list puts the change between the first and the second call.
TEST_F(DemoGenerator, NamesRunOutIntoNumberedDisciplinesAndSpecialities)
{
    auto form = makeForm();
    form->FDisciplineNames = {{QStringLiteral("Военная история"), 9081}};
    form->FDisciplineNameCursor = 0;
    QString name;
    // An existing course is handed out with its own key. The block passed as the first argument
    // plays no part here; it matters for the course that is created next.
    EXPECT_EQ(m_gen->NewDiscipline(7, name), 9081);
    EXPECT_EQ(name, QStringLiteral("Военная история"));
    const int made = m_gen->NewDiscipline(7, name);
    // The invented names have a count of their own, which starts at 1 although a discipline was
    // handed out before.
    EXPECT_EQ(name, QStringLiteral("учебная дисциплина 1"));
    // The text ends with a separator because the last column is empty and not null; concat_ws
    // would have dropped a null along with its separator.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', dis_group_id, title, createby, course_index, status, xp_split)"
                                    " from courses where cid = %1")
                         .arg(made)),
              QStringLiteral("7|учебная дисциплина 1|***|F.2|0|"));
    // Both are remembered in list 4, the existing course and the new one.
    ASSERT_EQ(form->FIdLists[4].size(), 2u);
    EXPECT_EQ(form->FIdLists[4][1].Id, made);

    form->FSpecialityNames = {{QStringLiteral("Связь"), 77}};
    form->FSpecialityNameCursor = 0;
    // Filled beforehand, so that the empty text after the call proves that the step cleared it. An
    // existing speciality reports no short name.
    QString text = QStringLiteral("x");
    EXPECT_EQ(m_gen->NewSpeciality(5, text), 77);
    EXPECT_TRUE(text.isEmpty());
    const int speciality = m_gen->NewSpeciality(5, text);
    // This number counts both specialities, so the first invented one is *2, whereas its long name
    // starts at 1.
    EXPECT_EQ(text, QStringLiteral("*2"));
    const QString row = scalar(QStringLiteral("select concat_ws('|', edu_direct_id, name, shortname, code) from"
                                              " militaryprofession where mpid = %1")
                                   .arg(speciality));
    // The last four digits of the name are drawn, so the pattern checks only their number. The
    // rest is fixed: the direction passed in, the short name and the marker.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^5\\|Специальность-1\\.\\d{4}\\|\\*2\\|\\*\\*\\*$")).match(row).hasMatch())
        << row.toStdString();
    // Only the invented speciality was written; handing out the existing one inserts nothing.
    EXPECT_EQ(q("select count(*) from militaryprofession"), QStringLiteral("1"));
    ASSERT_EQ(form->FIdLists[6].size(), 2u);
    EXPECT_EQ(form->FIdLists[6][0].Name, QString());
    EXPECT_EQ(form->FIdLists[6][1].Name, QStringLiteral("*2"));
}

} // namespace
