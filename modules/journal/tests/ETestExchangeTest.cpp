// The e-test exchange of a lesson occurrence against the real database and
// file store: the two request files, the trainer's result files with their
// checks and journal grades, the shooting range's results pages and the grid.

#include "ModuleTest.h"
#include "XmlText.h"
#include "lockinfounit.h"
#include "QStringPrintTo.h"

#include "Clock.h"
#include "ETestExchange.h"
#include "Exception.h"
#include "Streams.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Occurrence 8857 of week 8803: subgroup 8842 "111/1" of group 8841 "111",
// discipline 8871, the plan record with topic and kind, period 8891 (09:00).
// 8858 the same week with a discipline that has no row in courses, so the
// lesson query finds nothing. Learners 8851 (with a photo), 8852, 8853 with
// a personal file, 8854 without one; 8855 is no learner of the lesson.
const char *const Fixture = R"SQL(
INSERT INTO qdm_schedule_variants (sh_var_id, name) VALUES (8885, 'Весна');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (8803, '3 неделя', '2024-03-04', '2024-03-10', 8885);
INSERT INTO periods (lid, name, starttime, stoptime) VALUES (8891, '1 пара', 540, 630), (8892, '2 пара', 640, 730);
INSERT INTO groupname (gid, name, owner_gid) VALUES (8841, '111', 0), (8842, '111/1', 8841);
INSERT INTO courses (cid, title) VALUES (8871, 'Связь & радиодело');
INSERT INTO eventtools (typeid, typename) VALUES (8831, 'Лекция'), (8833, 'Практическое занятие');
INSERT INTO organizations (oid, cid, title) VALUES (8861, 8871, 'Тема 1. Радиостанции <Р-168>');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, pair_type_id) VALUES
  (8857, 8885, 1, 8891, 8842, 8871, 8831), (8858, 8885, 2, 8892, 8841, 8879, 8831);
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type) VALUES (8857, 8803, 8861, 8833);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (8851, 'Абрамов', 'Иван', 'Петрович'), (8852, 'Борисова', 'Анна', 'Сергеевна'),
  (8853, 'Д''Артаньян & сын', 'Олег', 'Игоревич'), (8854, 'Громов', 'Павел', 'Андреевич'),
  (8855, 'Петров', 'Пётр', 'Петрович');
INSERT INTO xp_personal_file (mid, sex, photo) VALUES
  (8851, 'мужской', '\xffd8ffe000104a46'::bytea), (8852, 'женский', NULL), (8853, 'мужской', ''::bytea),
  (8855, 'мужской', NULL);
)SQL";

// A file that cannot be opened gives an empty array instead of a failure, so a missing expected
// file shows up only when its content is compared.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The return type has to be void because ASSERT_TRUE leaves the function with a plain return. It
// leaves this helper only: a failed open marks the test as failed, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// 2024-03-04 is the Monday on which week 8803 starts, and 10:15:30 lies inside period 8891, which
// runs from minute 540 (09:00) to minute 630 (10:30). It is a plain function so that its address
// can be given to xp::setClock.
QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 3, 4), QTime(10, 15, 30));
}

// Each test gets a fresh tab bound to occurrence 8857 of week 8803. Dialogs are not shown: the
// base class records them in m_dialogs, and file dialogs are answered by the runner a test
// installs. A test therefore checks three things: the recorded messages, the database rows and the
// grid.
class ETestExchange : public xp::testing::ModuleTest
{
protected:
    // The base set-up comes first, then the rows, the user and the clock, and the tab last, so
    // that the tab is created in a complete environment.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // What the module's entry point does at start: the windows-1251 decoder of the XML reader.
        LockInfoUnitInitialize();
        // The fixture holds Cyrillic text, so it is converted explicitly from UTF-8. Its raw
        // string keeps the backslash of the photo's hex value for PostgreSQL to read;
        // RequestFilesOfBothStations expects the same eight bytes back from the file store.
        db().scalar(QString::fromUtf8(Fixture));
        // This id comes back as create_mid of new requests and as the teacher of journal grades.
        // It differs from the create_mid of 1 that some tests insert by hand, so the two sources
        // can be told apart.
        if (xpApp().UserInfo)
            xpApp().UserInfo->Mid = 8859;
        // The expected files are fixed on disk, so a time taken from the program's clock must be
        // the same on each run.
        xp::setClock(&fixedNow);
        m_tab = std::make_unique<TETestExchange>();
        // These two values select the occurrence for requests and loads. They are plain fields,
        // and a test may change Sheid between calls on the same tab.
        m_tab->Sheid = 8857;
        m_tab->WeekId = 8803;
        // In the editor's order, not by name.
        m_tab->Students.AddObject(QStringLiteral("Д'Артаньян & сын О.И."), 8853);
        // The text is the short name shown in the grid and the number is the learner's mid. The
        // list decides who belongs to the lesson: 8855 is in people but not here, and his results
        // are refused.
        m_tab->Students.AddObject(QStringLiteral("Громов П.А."), 8854);
        m_tab->Students.AddObject(QStringLiteral("Борисова А.С."), 8852);
        m_tab->Students.AddObject(QStringLiteral("Абрамов И.П."), 8851);
    }
    // The tab goes first, while the database and the hooks it may use are still there. The
    // decoder, the dialog runner and the clock are set for the whole program, so leaving them in
    // place would carry them over into later tests. The base class closes down last.
    void TearDown() override
    {
        m_tab.reset();
        UnregisterXmlDecoder(&Cp1251DecoderLookup);
        xp::setFileDialogRunner(nullptr);
        xp::setClock(nullptr);
        if (xpApp().UserInfo)
            xpApp().UserInfo->Mid = 0;
        ModuleTest::TearDown();
    }

    // Reads a file back from the server's store into memory, without a local copy. The tests pass
    // paths with a backslash as well as with a slash, so both forms have to reach the same folder.
    QByteArray stored(const QString &path)
    {
        TMemoryStream stream;
        dm().qdmConnection()->DownloadFileDB(path, stream);
        return stream.Bytes();
    }
    // Installs a runner that answers file and folder dialogs with this path until another one is
    // set or TearDown removes it. The path is captured by value, so a temporary string may be
    // passed. An empty path stands for a cancelled dialog.
    void answer(const QString &path)
    {
        xp::setFileDialogRunner([path](QFileDialog &) { return path; });
    }
    // ETEST_TEST_DATA has to be a string literal defined by the build, since it is joined with the
    // slash at compile time.
    static QString data(const QString &name) { return QStringLiteral(ETEST_TEST_DATA "/") + name; }
    // The list grows over the whole test and is not emptied by reading it. Later checks therefore
    // pick a message by its position or skip those already seen.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QStringLiteral(": ") + c.texts.join(u'|');
        return out;
    }
    // The stored results of a request as "mid|grade|comment" lines.
    QString results(const QString &testType)
    {
        // The argument is an SQL condition placed in the query as it stands, using the alias q for
        // the request; "true" takes both stations. concat_ws leaves out NULL values, so a line
        // ending in a bar, such as "8852|0|", also shows that the comment is stored as an empty
        // string and not as NULL.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', a.student_mid, a.grade, a.comment), E'\\n' "
                                     "ORDER BY a.student_mid) FROM etest_result a JOIN etest_request q ON "
                                     "q.id = a.request WHERE q.sheid = 8857 AND q.week_id = 8803 AND %1")
                          .arg(testType));
    }
    // The latest lesson grade of each learner as "mid|grade|comment|teacher".
    QString grades()
    {
        // DISTINCT ON keeps the first row of each learner, and the descending id makes that the
        // newest one. The coalesce calls keep the places of empty values: "8852|||8859" would
        // shrink to "8852|8859" without them, because concat_ws drops NULLs.
        return scalar(QStringLiteral(
            "SELECT string_agg(concat_ws('|', g.student_mid, coalesce(g.grade, ''), coalesce(g.gradecomment, ''), g.teacher_mid), E'\\n' "
            "ORDER BY g.student_mid) FROM (SELECT DISTINCT ON (student_mid) * FROM qdm_sh_grades "
            "WHERE sheid = 8857 AND week_id = 8803 AND grade_type = 0 ORDER BY student_mid, id_sh_grade DESC) g"));
    }
    // The grid as "mid|fio|grade|comment" lines.
    QString grid() const
    {
        // Rows are taken in the order the grid holds them, so comparing the text checks the
        // sorting too. Cells are found through each column's ItemIndex, which also works for the
        // hidden mid column.
        QStringList lines;
        TxpTreeList *g = m_tab->eTestGrid;
        for (int i = 0; i < g->GetRowsCount(); ++i) {
            TcxTreeListNode *n = g->getItem(i);
            // The four values go into one arg call, which replaces all places in a single pass.
            // With chained calls a percent sign and digit inside a name or comment could be taken
            // for a place.
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(n->getValue(m_tab->eTestMidColumn->ItemIndex()).toString(),
                              n->getValue(m_tab->eTestFIOColumn->ItemIndex()).toString(),
                              n->getValue(m_tab->eTestGradeColumn->ItemIndex()).toString(),
                              n->getValue(m_tab->eTestInfoColumn->ItemIndex()).toString());
        }
        return lines.join(u'\n');
    }

    // Created in SetUp and released in TearDown, before the base class closes down.
    std::unique_ptr<TETestExchange> m_tab;
};

// One trainer result file.
QByteArray resultFile(const QString &fields, const QString &root = QStringLiteral("WXE_eResult"))
{
    // The fields are inserted as raw XML, so the caller has to escape them, as in "Хорошо &amp;
    // быстро". Another root name gives a file of the wrong format; "wxe_eresult" is used for that
    // and shows that the case of the root counts.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<%1>%2</%1>\n").arg(root, fields).toUtf8();
}

// Writes all five identifying fields, so the tests for a missing field build their XML by hand.
// The extra elements are raw XML and are filled in last, which keeps a percent sign in them from
// being replaced by a later arg call.
QString fields(int sheid, int week, int cid, int gid, int mid, const QString &more = QString())
{
    return QStringLiteral("<sheid>%1</sheid><week_id>%2</week_id><cid>%3</cid><gid>%4</gid><mid>%5</mid>%6")
        .arg(sheid)
        .arg(week)
        .arg(cid)
        .arg(gid)
        .arg(mid)
        .arg(more);
}

// TrainerGrade is static, so this test needs neither the fixture nor the database.
TEST(ETestTrainerGrade, RatingsOnTheTenPointScale)
{
    struct Case
    {
        QString rating;
        QString grade;
        int value;
    };
    // The value is ten times the rating, cut off and not rounded: 7.95 gives 79.5, then 79 and
    // grade 3, where rounding would give 80 and grade 4. The grades change at 70, 80 and 90. Text
    // that is no number counts as 0 with grade 2, while an empty or blank rating gives no grade at
    // all. Blanks around a number are ignored.
    const Case cases[] = {
        {QStringLiteral("6.99"), QStringLiteral("2"), 69}, {QStringLiteral("7.0"), QStringLiteral("3"), 70},
        {QStringLiteral("7.95"), QStringLiteral("3"), 79}, {QStringLiteral("8.0"), QStringLiteral("4"), 80},
        {QStringLiteral("8.99"), QStringLiteral("4"), 89}, {QStringLiteral("9.0"), QStringLiteral("5"), 90},
        {QStringLiteral(" 2.3 "), QStringLiteral("2"), 23}, {QStringLiteral("10"), QStringLiteral("5"), 100},
        {QStringLiteral("отлично"), QStringLiteral("2"), 0}, {QStringLiteral("  "), QString(), 0},
        {QString(), QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rating.toStdString());
        // Starting from -1 shows that the function sets the value in every case, also where the
        // expected result is 0.
        int value = -1;
        EXPECT_EQ(TETestExchange::TrainerGrade(c.rating, value), c.grade);
        EXPECT_EQ(value, c.value);
    }
}

// The steps build on each other: the request rows and stored files of one step are the starting
// state of the next, so their order matters.
TEST_F(ETestExchange, RequestFilesOfBothStations)
{
    // A range request first, through the buttons: the trainer still gets its own row.
    m_tab->eTestType->SetItemIndex(1);
    m_tab->ETestAskButton->click();
    // The query has no condition, so it also proves that this is the only row in the table. A
    // range request is marked by test_type 1, a trainer request by NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', test_type, sheid, week_id, create_mid), ',') "
                                    "FROM etest_request")),
              QStringLiteral("1|8857|8803|8859"));

    // The trainer's request with the lesson query's row.
    m_tab->eTestType->SetItemIndex(0);
    m_tab->ETestAskButton->click();
    // The file is compared byte by byte, so a change in layout, line ends or encoding fails here
    // as well as a change in content.
    EXPECT_EQ(stored(QStringLiteral("VR\\students.xml")), readFile(data(QStringLiteral("students_lesson.xml"))));
    // Learner 8851 has a photo, which is stored under his mid. The photo of 8853 is present but
    // zero bytes long, and no file may be made from it.
    EXPECT_EQ(stored(QStringLiteral("VR/photo8851.jpeg")), QByteArray::fromHex("ffd8ffe000104a46"));
    EXPECT_FALSE(dm().qdmConnection()->ServerFileExists(QStringLiteral("VR\\photo8853.jpeg")));
    // Two equal messages, one for each click.
    EXPECT_EQ(messages(), QStringList(2, QStringLiteral("ShowInformation: Запрос сформирован.")));
    // The id is part of the remembered text, so the comparison below notices a row that was
    // deleted and inserted again.
    const QString first = scalar(QStringLiteral(
        "SELECT concat_ws('|', id, create_mid, createtime IS NOT NULL) FROM etest_request WHERE sheid = 8857 "
        "AND week_id = 8803 AND test_type IS NULL"));
    EXPECT_TRUE(first.endsWith(QStringLiteral("|8859|t"))) << first.toStdString();

    // A second request keeps the row and writes the file again.
    dm().qdmConnection()->RemoveFile(QStringLiteral("VR\\students.xml"));
    m_tab->WriteTrainerRequest();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', id, create_mid, createtime IS NOT NULL), ',') "
                                    "FROM etest_request WHERE sheid = 8857 AND week_id = 8803 AND test_type IS NULL")),
              first);
    EXPECT_EQ(stored(QStringLiteral("VR\\students.xml")), readFile(data(QStringLiteral("students_lesson.xml"))));

    // Without the lesson query's row the six lesson lines are left out.
    m_tab->Sheid = 8858;
    // Sheid is read when the request is written, so the same tab serves the other occurrence.
    m_tab->WriteTrainerRequest();
    EXPECT_EQ(stored(QStringLiteral("VR\\students.xml")), readFile(data(QStringLiteral("students_no_lesson.xml"))));

    // The range: only learners with a personal file, by full name, CR LF.
    m_tab->Sheid = 8857;
    m_tab->WriteShootingRequest();
    // One message for each request so far: two clicks, two direct trainer requests and this range
    // request.
    EXPECT_EQ(m_dialogs.calls().size(), 5);
    // Громов has no personal file and is missing. The order is by full name and not that of the
    // Students list, and the last line ends with CR LF too.
    EXPECT_EQ(stored(QStringLiteral("VR\\students.txt")),
              QStringLiteral("Абрамов Иван Петрович\r\nБорисова Анна Сергеевна\r\nД'Артаньян & сын Олег Игоревич\r\n")
                  .toUtf8());
    // The range row comes first because it was created first. The direct range request added no
    // second row, and the coalesce turns the trainer's NULL into a visible 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', coalesce(test_type, 0), create_mid), ',' "
                                    "ORDER BY id) FROM etest_request WHERE sheid = 8857 AND week_id = 8803")),
              QStringLiteral("1|8859,0|8859"));
}

// Puts one file for each reason of refusal next to good files in a single folder. One bad file
// must not stop the others, and the errors are gathered into one message.
TEST_F(ETestExchange, TrainerResultsWithEveryFailureAndTheLaterFileWinning)
{
    // Learner 8852 already has a result. File k has no rating and no note for him, and it must
    // replace the old values instead of adding a second row or keeping the old grade.
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, sheid, week_id, create_mid) VALUES (8801, 8857, 8803, 1);"
                               "INSERT INTO etest_result (request, student_mid, grade, comment) "
                               "VALUES (8801, 8852, '5', 'старый')"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each refused file breaks one rule and passes the checks before it. File h names an
    // occurrence that is in the timetable but is not the tab's, so it gets past the timetable
    // check and fails as another lesson. The last two entries hold good data for 8854 under names
    // that do not fit, so a result for 8854 would mean they had been read.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {
        // Written out of name order: the listing's order must not matter.
        {"2024-03-04_11-00-02_mid8853.xml",
         resultFile(fields(8857, 8803, 8871, 8842, 8853, QStringLiteral("<rating>9.0</rating><note>Отлично</note>")))},
        {"2024-03-04_11-00-01_mid8853.xml",
         resultFile(fields(8857, 8803, 8871, 8842, 8853, QStringLiteral("<rating>6.99</rating><note>Слабо</note>")))},
        {"2024-03-04_10-00-01_a.xml", resultFile(fields(8857, 8803, 8871, 8842, 8851), QStringLiteral("wxe_eresult"))},
        {"2024-03-04_10-00-02_b.xml",
         resultFile(QStringLiteral("<sheid></sheid><week_id>8803</week_id><cid>8871</cid><gid>8842</gid><mid>8851</mid>"))},
        {"2024-03-04_10-00-03_c.xml",
         resultFile(QStringLiteral("<sheid>8857</sheid><week_id>3-я</week_id><cid>8871</cid><gid>8842</gid>"))},
        {"2024-03-04_10-00-04_d.xml",
         resultFile(QStringLiteral("<sheid>8857</sheid><week_id>8803</week_id><gid>8842</gid><mid>8851</mid>"))},
        {"2024-03-04_10-00-05_e.xml",
         resultFile(QStringLiteral("<sheid>8857</sheid><week_id>8803</week_id><cid>8871</cid><mid>8851</mid>"))},
        {"2024-03-04_10-00-06_f.xml",
         resultFile(QStringLiteral("<sheid>8857</sheid><week_id>8803</week_id><cid>8871</cid><gid>8842</gid>"
                                   "<unknown>1</unknown>"))},
        // The timetable check takes the file's gid as the main group.
        {"2024-03-04_10-00-07_g.xml", resultFile(fields(8857, 8803, 8871, 8841, 8851))},
        {"2024-03-04_10-00-08_h.xml", resultFile(fields(8858, 8803, 8879, 8841, 8851))},
        {"2024-03-04_10-00-09_i.xml", resultFile(fields(8857, 8803, 8871, 8842, 8855))},
        {"2024-03-04_10-00-10_j.xml",
         resultFile(fields(8857, 8803, 8871, 8842, 8851,
                           QStringLiteral("<rating>7.95</rating><note>Хорошо &amp; быстро</note>"
                                          "<timeinterval>00:12:00</timeinterval>")))},
        {"2024-03-04_10-00-11_k.xml", resultFile(fields(8857, 8803, 8871, 8842, 8852))},
        {"readme.xml", resultFile(fields(8857, 8803, 8871, 8842, 8854))},
        {"2024-03-04_10-00-12_l.txt", resultFile(fields(8857, 8803, 8871, 8842, 8854))},
    };
    for (const auto &f : files)
        writeFile(dir.filePath(QString::fromLatin1(f.name)), f.bytes);
    // A folder whose name matches is no file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("2024-03-04_09-00-00_folder.xml")));

    answer(dir.path());
    m_tab->LoadTrainerResults();
    // The dialog count is asserted first, because messages().first() needs at least one entry.
    ASSERT_EQ(m_dialogs.calls().size(), 1) << messages().join(u'\n').toStdString();
    // The errors follow the file names, although the folder was filled in another order. The count
    // is of files, not learners: j, k and both files of 8853 make 4.
    EXPECT_EQ(messages().first(),
              QStringLiteral("ShowWarning: При загрузке возникли ошибки: "
                             "2024-03-04_10-00-01_a.xml - неверный формат файла\r\n"
                             "2024-03-04_10-00-02_b.xml - не заполнено поле sheid\r\n"
                             "2024-03-04_10-00-03_c.xml - не заполнено поле week_id\r\n"
                             "2024-03-04_10-00-04_d.xml - не заполнено поле cid\r\n"
                             "2024-03-04_10-00-05_e.xml - не заполнено поле gid\r\n"
                             "2024-03-04_10-00-06_f.xml - не заполнено поле mid\r\n"
                             "2024-03-04_10-00-07_g.xml - не найдено расписание\r\n"
                             "2024-03-04_10-00-08_h.xml - результаты по другому занятию\r\n"
                             "2024-03-04_10-00-09_i.xml - курсант отсутствует\r\n"
                             " Загружено 4 результатов."));
    // The stored grade is the cut value divided by ten, so 7.95 becomes 79 and then 7.9. A missing
    // rating is stored as 0. For 8853 the file of 11-00-02 replaces the 6.99 of 11-00-01.
    EXPECT_EQ(results(QStringLiteral("coalesce(q.test_type, 0) = 0")),
              QStringLiteral("8851|7.9|Хорошо & быстро\n8852|0|\n8853|9|Отлично"));
    // The journal gets the five-point grade: 7.95 gives 3 and 9.0 gives 5. Learner 8852 has no
    // rating, so his row is written with an empty grade.
    EXPECT_EQ(grades(), QStringLiteral("8851|3|Хорошо & быстро|8859\n8852|||8859\n8853|5|Отлично|8859"));
    // Neither the refused files h and i nor the two files with unfitting names may leave a trace
    // in the journal.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_grades WHERE sheid = 8858 OR student_mid IN "
                                    "(8854, 8855)")),
              QStringLiteral("0"));
    // The grid is refilled: learners without a personal file first (their
    // sex is unknown), then men, then women, by name.
    EXPECT_EQ(grid(), QStringLiteral("8854|Громов П.А.||\n"
                                     "8851|Абрамов И.П.|7.9|Хорошо & быстро\n"
                                     "8853|Д'Артаньян & сын О.И.|9|Отлично\n"
                                     "8852|Борисова А.С.|0|"));
}

// Covers the three outcomes of the grade call in one load: 8851 raises a database error, 8852 gets
// a message through the ErrMsg table and 8853 succeeds. The replacement function empties ErrMsg on
// each call, so the message for 8852 does not stick to 8853.
TEST_F(ETestExchange, TrainerGradeErrorsAreListedOrShownAndNotCounted)
{
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, sheid, week_id) VALUES (8801, 8857, 8803)"));
    // The grade function refuses one learner with a message and fails for another.
    db().scalar(QStringLiteral(
        "CREATE OR REPLACE FUNCTION xp_upsave_journal_grade(p_sheid integer, p_week integer, p_grade "
        "character varying, p_date timestamp without time zone, p_mid integer, p_teacher integer, "
        "p_comment character varying, p_activity integer) RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
        "CREATE TEMPORARY TABLE IF NOT EXISTS ErrMsg (ErrMessage text); DELETE FROM pg_temp.ErrMsg; "
        "IF p_mid = 8852 THEN INSERT INTO pg_temp.ErrMsg VALUES ('Журнал закрыт'); END IF; "
        "IF p_mid = 8851 THEN RAISE EXCEPTION 'нет связи с журналом'; END IF; "
        "INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade) VALUES (p_mid, p_sheid, p_week, "
        "p_grade); END $$"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Subtracting 8850 gives the numbers 1 to 3, so the files sort in the order of the mids and
    // the failing call for 8851 comes first.
    for (int mid : {8851, 8852, 8853})
        writeFile(dir.filePath(QStringLiteral("2024-03-04_10-00-0%1_x.xml").arg(mid - 8850)),
                  resultFile(fields(8857, 8803, 8871, 8842, mid, QStringLiteral("<rating>8.5</rating>"))));
    answer(dir.path());
    m_tab->LoadTrainerResults();
    // The database error is shown at once in its own report, and the loop goes on to the next
    // file. The summary follows at the end.
    ASSERT_EQ(m_dialogs.calls().size(), 2) << messages().join(u'\n').toStdString();
    EXPECT_EQ(m_dialogs.calls().at(0).operation, QStringLiteral("ShowErrorReport"));
    // Only the start and the raised text are checked, since the database adds its own details
    // around the message.
    EXPECT_TRUE(m_dialogs.calls().at(0).texts.join(QString()).startsWith(
        QStringLiteral("Ошибка при сохранении оценки.\r\n")));
    EXPECT_TRUE(m_dialogs.calls().at(0).texts.join(QString()).contains(QStringLiteral("нет связи с журналом")));
    // The summary lists only the refusal of 8852, as the error of 8851 was already shown. Only
    // 8853 counts as loaded.
    EXPECT_EQ(messages().at(1), QStringLiteral("ShowWarning: При загрузке возникли ошибки: "
                                               "Ошибка при сохранении оценки.Журнал закрыт\r\n"
                                               " Загружено 1 результатов."));
    // The results themselves are stored before the grade call.
    EXPECT_EQ(results(QStringLiteral("true")), QStringLiteral("8851|8.5|\n8852|8.5|\n8853|8.5|"));
}

// Goes through the checks in the order the load makes them: the request, the folder, the file
// names, the fields and at last the XML itself.
TEST_F(ETestExchange, TrainerResultsRefusalsAndStops)
{
    // No trainer request (a range request only).
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, test_type, sheid, week_id) VALUES (8802, 1, 8857, 8803)"));
    // The path does not exist, yet the answer is about the missing request, so the request is
    // checked before any folder is read.
    answer(QStringLiteral("/nonexistent"));
    m_tab->LoadTrainerResults();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowWarning: Тестирование не проводилось")});

    db().scalar(QStringLiteral("INSERT INTO etest_request (id, sheid, week_id) VALUES (8801, 8857, 8803)"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The content is valid and only the name does not fit, so the message about no files comes
    // from the name filter.
    writeFile(dir.filePath(QStringLiteral("notes.xml")), resultFile(fields(8857, 8803, 8871, 8842, 8851)));
    answer(QString());
    m_tab->LoadTrainerResults();
    EXPECT_EQ(m_dialogs.calls().size(), 1) << "a cancelled folder dialog says nothing";
    answer(dir.path());
    m_tab->LoadTrainerResults();
    // value() gives an empty string for a missing entry, so a message that was not shown fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(messages().value(1), QStringLiteral("ShowWarning: Файлов для загрузки не найдено"));

    // Only failures and nothing loaded: the error list; no file with a learner: nothing loaded.
    writeFile(dir.filePath(QStringLiteral("2024-03-04_10-00-01_x.xml")), resultFile(QString()));
    // The second file has no XML declaration and an empty root element. Both files parse and fail
    // at sheid, the first field checked.
    writeFile(dir.filePath(QStringLiteral("2024-03-04_10-00-02_x.xml")), QByteArray("<WXE_eResult/>"));
    m_tab->LoadTrainerResults();
    EXPECT_EQ(messages().value(2), QStringLiteral("ShowWarning: При загрузке возникли ошибки: "
                                                  "2024-03-04_10-00-01_x.xml - не заполнено поле sheid\r\n"
                                                  "2024-03-04_10-00-02_x.xml - не заполнено поле sheid\r\n"
                                                  " Загружено 0 результатов."));

    // A file that is no XML stops the loop: earlier results stay, no summary.
    QTemporaryDir broken;
    writeFile(broken.filePath(QStringLiteral("2024-03-04_10-00-01_x.xml")),
              resultFile(fields(8857, 8803, 8871, 8842, 8851, QStringLiteral("<rating>8.0</rating>"))));
    writeFile(broken.filePath(QStringLiteral("2024-03-04_10-00-02_x.xml")), QByteArray("<WXE_eResult><mid>"));
    // This file is good but sorts after the broken one. A result for 8852 would show that the loop
    // had gone on.
    writeFile(broken.filePath(QStringLiteral("2024-03-04_10-00-03_x.xml")),
              resultFile(fields(8857, 8803, 8871, 8842, 8852, QStringLiteral("<rating>9.0</rating>"))));
    answer(broken.path());
    EXPECT_THROW(m_tab->LoadTrainerResults(), Exception);
    // Still the three messages from before: the exception leaves the load before a summary can be
    // shown.
    EXPECT_EQ(m_dialogs.calls().size(), 3);
    // Each file is stored as it is read, so the first one stays in both tables: rating 8.0 as
    // result 8 and as journal grade 4.
    EXPECT_EQ(results(QStringLiteral("coalesce(q.test_type, 0) = 0")), QStringLiteral("8851|8|"));
    EXPECT_EQ(grades(), QStringLiteral("8851|4||8859"));
}

// Loads two pages one after the other into the same request, which also shows what a second load
// replaces and what it keeps.
TEST_F(ETestExchange, RangeResultsPagesInTheirCharacterSets)
{
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, test_type, sheid, week_id) VALUES (8802, 1, 8857, 8803)"));

    answer(data(QStringLiteral("range_cp1251.html")));
    m_tab->LoadShootingResults();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowInformation: Загружено 2 результатов тестирования.")});
    // The grade is the range's own number and is not turned into a five-point one. The comment is
    // made of label and value pairs that differ by learner: 8852 has no distance and no mark.
    EXPECT_EQ(results(QStringLiteral("q.test_type = 1")),
              QStringLiteral("8851|87|Упражнение:УС-1 Дистанция:100 м Попаданий:9 Оценка:4\n"
                             "8852|70|Упражнение:УС-1 Попаданий:7 Время:1:30"));
    // The text is compared with its leading and doubled blanks and the line end, so trimming it
    // would fail here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT info FROM etest_request WHERE id = 8802")),
              QStringLiteral("  Результаты стрельбы  Упражнение 1 \n"));
    // Learners without a range result keep their rows with empty cells.
    EXPECT_EQ(grid(), QStringLiteral("8854|Громов П.А.||\n"
                                     "8851|Абрамов И.П.|87|Упражнение:УС-1 Дистанция:100 м Попаданий:9 Оценка:4\n"
                                     "8853|Д'Артаньян & сын О.И.||\n"
                                     "8852|Борисова А.С.|70|Упражнение:УС-1 Попаданий:7 Время:1:30"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_grades WHERE sheid = 8857")), QStringLiteral("0"))
        << "the range writes no journal grade";

    // A UTF-8 page: a name no learner of the lesson has is skipped silently.
    answer(data(QStringLiteral("range_utf8.html")));
    m_tab->LoadShootingResults();
    EXPECT_EQ(messages().value(1), QStringLiteral("ShowInformation: Загружено 1 результатов тестирования."));
    // 8853 had no result after the first page, so this row can only come from the second.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', grade, comment) FROM etest_result WHERE request = 8802 "
                                    "AND student_mid = 8853")),
              QStringLiteral("81|Упражнение:УС-2 Дистанция:25 м Попаданий:8 Время:0:50 Оценка:4"));
    // The new page's text replaces the earlier one and is not added to it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT info FROM etest_request WHERE id = 8802")), QStringLiteral("  Итоги \n"));
    // 8855 has a row in people and a personal file, but he is not in the Students list, so no
    // result may be stored for him.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM etest_result WHERE student_mid = 8855")), QStringLiteral("0"));
}

TEST_F(ETestExchange, RangeResultsPagesInOtherCharacterSetsOrDeclaredAsXml)
{
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, test_type, sheid, week_id) VALUES (8802, 1, 8857, 8803)"));
    const char *const pages[] = {"range_koi8r.html", "range_xml_cp1251.html"};
    for (const char *page : pages) {
        SCOPED_TRACE(page);
        // Clears what the previous page left, so that its results cannot pass for those of the
        // next one.
        db().scalar(QStringLiteral("DELETE FROM etest_result; UPDATE etest_request SET info = NULL; select 1"));
        // Dialog records pile up over the loop; this mark lets the check below look only at the
        // current page's messages.
        const qsizetype seen = m_dialogs.calls().size();
        answer(data(QString::fromLatin1(page)));
        m_tab->LoadShootingResults();
        EXPECT_EQ(messages().mid(seen), QStringList{QStringLiteral("ShowInformation: Загружено 2 результатов тестирования.")});
        // The same text as for the windows-1251 page: the character set and the kind of
        // declaration must make no difference to the result.
        EXPECT_EQ(results(QStringLiteral("q.test_type = 1")),
                  QStringLiteral("8851|87|Упражнение:УС-1 Дистанция:100 м Попаданий:9 Оценка:4\n"
                                 "8852|70|Упражнение:УС-1 Попаданий:7 Время:1:30"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT info FROM etest_request WHERE id = 8802")),
                  QStringLiteral("  Результаты стрельбы  Упражнение 1 \n"));
    }
}

TEST_F(ETestExchange, TrainerResultsInWindows1251GoThroughTheProgramsDecoder)
{
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, sheid, week_id, create_mid) VALUES (8801, 8857, 8803, 1)"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The note in windows-1251 with the byte 0x98, which that decoder reads as a blank.
    QByteArray file = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<WXE_eResult>"
                      + fields(8857, 8803, 8871, 8842, 8851).toLatin1() + "<rating>9.5</rating><note>";
    // The bytes are given in hex because Cyrillic in a literal would reach the file in the
    // source's encoding and not in windows-1251. The parts built around it are plain ASCII, which
    // is the same in both.
    file += QByteArray::fromHex("cef2ebe8f7edee98e7e0f7f2e5edee");
    file += "</note></WXE_eResult>\n";
    writeFile(dir.filePath(QStringLiteral("2024-03-04_11-00-01_mid8851.xml")), file);
    answer(dir.path());
    m_tab->LoadTrainerResults();
    // Without errors the load ends with an information message, not with the warning that lists
    // failures.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowInformation: Загружено 1 результатов тестирования.")});
    EXPECT_EQ(results(QStringLiteral("coalesce(q.test_type, 0) = 0")), QStringLiteral("8851|9.5|Отлично зачтено"));
}

TEST_F(ETestExchange, RangeResultsRefusals)
{
    // The page is a valid one from the start, so the first refusal can only be due to the missing
    // range request.
    answer(data(QStringLiteral("range_utf8.html")));
    // Only a trainer request: the range was not asked.
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, sheid, week_id) VALUES (8801, 8857, 8803)"));
    m_tab->LoadShootingResults();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowWarning: Тестирование не проводилось")});

    // The old info text is there to show that a load without matches leaves it alone.
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, test_type, sheid, week_id, info) "
                               "VALUES (8802, 1, 8857, 8803, 'прежний')"));
    // Nothing matched: no learner of the list has these names.
    m_tab->Students.Clear();
    m_tab->Students.AddObject(QStringLiteral("Громов П.А."), 8854);
    m_tab->LoadShootingResults();
    EXPECT_EQ(messages().value(1), QStringLiteral("ShowWarning: Результатов для загрузки не обнаружено."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT info FROM etest_request WHERE id = 8802")), QStringLiteral("прежний"));

    // A non-breaking space entity is no XML entity: the page does not parse.
    m_tab->Students.AddObject(QStringLiteral("Абрамов И.П."), 8851);
    answer(data(QStringLiteral("range_nbsp.html")));
    EXPECT_THROW(m_tab->LoadShootingResults(), Exception);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM etest_result")), QStringLiteral("0"));

    // A cancelled dialog does nothing.
    answer(QString());
    m_tab->LoadShootingResults();
    // Only the two warnings from above: neither the exception nor the cancelled dialog adds a
    // message.
    EXPECT_EQ(m_dialogs.calls().size(), 2);
}

TEST_F(ETestExchange, ButtonsFollowTheStationAndTheReadOnlyState)
{
    EXPECT_EQ(m_tab->eTestType->ItemIndex(), -1);
    // The count is asserted before the texts are read. The positions matter, as 0 has to stay the
    // trainer and 1 the range for the buttons to pick the right station.
    ASSERT_EQ(m_tab->eTestType->count(), 2);
    EXPECT_EQ(m_tab->eTestType->itemText(0), QStringLiteral("Виртуальный тренажер"));
    EXPECT_EQ(m_tab->eTestType->itemText(1), QStringLiteral("Интерактивный тир"));
    EXPECT_EQ(m_tab->ETestAskButton->text(), QStringLiteral("Запрос"));
    EXPECT_EQ(m_tab->ETestLoadButton->text(), QStringLiteral("Результат"));
    EXPECT_EQ(m_tab->eTestFIOColumn->Caption()->Text(), QStringLiteral("Студент"));
    EXPECT_EQ(m_tab->eTestGradeColumn->Caption()->Text(), QStringLiteral("Баллы"));
    EXPECT_EQ(m_tab->eTestInfoColumn->Caption()->Text(), QStringLiteral("Комментарий"));
    // The mid column is hidden but filled; the grid() helper reads the learner's id from it.
    EXPECT_FALSE(m_tab->eTestMidColumn->Visible());
    EXPECT_FALSE(m_tab->eTestIDColumn->Visible());

    // No station chosen: nothing happens.
    m_tab->ETestAskButton->click();
    m_tab->ETestLoadButton->click();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM etest_request")), QStringLiteral("0"));

    // The loads by station: only the trainer has a request here.
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, sheid, week_id) VALUES (8801, 8857, 8803)"));
    QStringList asked;
    // Notes which dialog was opened and then cancels it, so the test sees the choice of station
    // without loading anything.
    xp::setFileDialogRunner([&asked](QFileDialog &d) {
        asked << d.objectName();
        return QString();
    });
    m_tab->eTestType->SetItemIndex(1);
    m_tab->ETestLoadButton->click();
    // The range has no request yet, so the warning comes before any dialog; the single entry in
    // asked further down confirms that none was opened.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowWarning: Тестирование не проводилось")});
    m_tab->eTestType->SetItemIndex(0);
    m_tab->ETestLoadButton->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("eTestFolder")});
    db().scalar(QStringLiteral("INSERT INTO etest_request (id, test_type, sheid, week_id) VALUES (8802, 1, 8857, 8803)"));
    m_tab->eTestType->SetItemIndex(1);
    m_tab->ETestLoadButton->click();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("eTestFolder"), QStringLiteral("eTestResultDialog")}));
    // The one message is the earlier warning, since both cancelled dialogs stay silent.
    EXPECT_EQ(m_dialogs.calls().size(), 1);

    // The state is switched both ways, so that the buttons are known to come back and not only to
    // be switched off.
    m_tab->SetReadOnly(true);
    EXPECT_FALSE(m_tab->ETestAskButton->isEnabled());
    EXPECT_FALSE(m_tab->ETestLoadButton->isEnabled());
    m_tab->SetReadOnly(false);
    EXPECT_TRUE(m_tab->ETestAskButton->isEnabled());
    EXPECT_TRUE(m_tab->ETestLoadButton->isEnabled());
}

} // namespace
