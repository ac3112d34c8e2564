// The rules of the question bank: where a question is used, what goes with
// a deleted one, what a copy takes along, and the names of its pictures.

#include "EnrollQuestionsTableEvents.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "Streams.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// Checks the rules kept for rows of enroll_questions and the picture helpers of xp::questionbank,
// against a test database and its file store. The rows are loaded once for the suite, and a test
// then gets its rules by table name, calls them and reads the tables or the picture folder back to
// see what changed. Deleting goes in two steps, the question of whether it may go and then the
// statements that take it away. Copying is judged by running the same query on the source and on
// the copy.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// 8722 is in two sets and one work programme; 8723 is unused, with answers
// and two tasks with answers; 8724 is bare; 8725 has three tasks with
// answers and two pictures.
const char *const kFixture = R"(
INSERT INTO courses (cid, title, course_index, status) VALUES (8721, 'Тактика', 'Б1.О.09', 0);
INSERT INTO enroll_questions (id, cid, q_name, q_pos, question_type, q_num) VALUES
  (8722, 8721, 'Марш', '{AAAAAAAA-0000-0000-0000-000000008722}', 1, 1),
  (8723, 8721, 'Оборона', '{AAAAAAAA-0000-0000-0000-000000008723}', 5, 2),
  (8724, 8721, 'Без ответов', '{AAAAAAAA-0000-0000-0000-000000008724}', 1, 3),
  (8725, 8721, 'Наступление', '{AAAAAAAA-0000-0000-0000-000000008725}', 5, 4);
INSERT INTO enroll_questions (id, id_parent, q_name, q_pos, answer, q_num) VALUES
  (8731, 8723, 'Задача 1', '{BBBBBBBB-0000-0000-0000-000000008731}', 'а', 1),
  (8732, 8723, 'Задача 2', '{BBBBBBBB-0000-0000-0000-000000008732}', 'б', 2),
  (8733, 8725, 'Этап 1', '{BBBBBBBB-0000-0000-0000-000000008733}', 'в', 1),
  (8734, 8725, 'Этап 2', '{BBBBBBBB-0000-0000-0000-000000008734}', 'г', 2),
  (8735, 8725, 'Этап 3', '{BBBBBBBB-0000-0000-0000-000000008735}', 'д', 3);
INSERT INTO enroll_answers (question, answer_text, correct, answer_pos, answer_group) VALUES
  (8723, 'Общий', true, '{CCCCCCCC-0000-0000-0000-000000000001}', 1),
  (8731, 'Рубеж', true, '{CCCCCCCC-0000-0000-0000-000000000002}', 1),
  (8732, 'Огонь', false, '{CCCCCCCC-0000-0000-0000-000000000003}', 1),
  (8733, 'Разведка', true, '{CCCCCCCC-0000-0000-0000-000000000004}', 1),
  (8734, 'Атака', true, '{CCCCCCCC-0000-0000-0000-000000000005}', 1),
  (8734, 'Отход', false, '{CCCCCCCC-0000-0000-0000-000000000006}', 2),
  (8735, 'Закрепление', true, '{CCCCCCCC-0000-0000-0000-000000000007}', 1);
INSERT INTO questionset (id, cid, name) VALUES (8741, 8721, 'Тест 1'), (8742, 8721, 'Тест 2');
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES (8741, 8722, 1), (8742, 8722, 1);
INSERT INTO curriculum_course (id_curriculum_course, title) VALUES (8751, 'РПД Тактика');
INSERT INTO curriculum_course_enroll_questions (id_question, id_curriculum_course) VALUES (8722, 8751), (8722, 8751);
)";

class QuestionBankRules : public xp::testing::ModuleTest
{
protected:
    // Runs once for the whole suite, so the fixture ids are inserted a single time. The base class
    // goes first because the rows are sent through db().
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The trailing select gives the insert script a value for scalar to return. The literal
        // holds Cyrillic in a narrow string, hence fromUtf8.
        db().scalar(QString::fromUtf8(kFixture) + QStringLiteral("select 1"));
    }
    // GoogleTest builds a new fixture object for each test, so m_registry starts empty and the
    // module has to be registered again here.
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerAttestationModule(m_registry);
    }
    // Asks for the rules by table and key name instead of constructing the class, so the tests
    // also cover the lookup. The caller owns the result.
    std::unique_ptr<TxpTableEvents> rules()
    {
        return CreateTableEventsFor(nullptr, QStringLiteral("enroll_questions"), QStringLiteral("id"), QString());
    }
    // Name is appended to the folder as it stands, so the caller gives the stored form with its
    // position, such as 0_карта.png. PictureFolder already ends in a backslash.
    void upload(int Question, const QString &Name, const QByteArray &Bytes)
    {
        TMemoryStream stream(Bytes);
        dm().qdmConnection()->UploadStream(stream, xp::questionbank::PictureFolder(Question) + Name, false);
    }
    // Removes the listed files one by one; an empty folder leaves the loop with nothing to do, so
    // it can be called before and after a test.
    void clearFolder(int Question)
    {
        for (const QString &name : xp::questionbank::SortedPictureNames(Question))
            dm().qdmConnection()->RemoveFile(xp::questionbank::PictureFolder(Question) + name);
    }
    xp::TModuleRegistry m_registry;
};

TEST_F(QuestionBankRules, AreRegisteredForTheTableWithItsTitleField)
{
    const int at = TableEventCollection().IndexOf(QStringLiteral("enroll_questions"));
    // Fatal, because Items(at) on the next line needs a valid index.
    ASSERT_GE(at, 0);
    EXPECT_EQ(TableEventCollection().Items(at).TitleField, QStringLiteral("q_name"));
    const auto r = rules();
    // The factory returns the base type; the cast shows that it picked the class registered for
    // this table.
    EXPECT_NE(dynamic_cast<TxpTableEvents_enroll_questions *>(r.get()), nullptr);
    EXPECT_EQ(r->GetKeyField(), QStringLiteral("id"));
}

TEST_F(QuestionBankRules, AUsedQuestionIsRefusedWithItsSetsAndProgrammes)
{
    const auto r = rules();
    QString shown;
    ModalDriver driver;
    // CanDelete does not return while its window is open, so the handler is queued before the call
    // and has to close the window itself.
    driver.then([&](QWidget *Modal) {
        if (auto *memo = Modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo")))
            shown = memo->toPlainText();
        // The long information window has its one button.
        const QList<QPushButton *> buttons = Modal->findChildren<QPushButton *>();
        EXPECT_EQ(buttons.size(), 1);
        // With no button to press the window is closed directly, so the test fails on the count
        // above instead of hanging.
        if (buttons.isEmpty())
            Modal->close();
        else
            buttons.first()->click();
    });
    EXPECT_FALSE(r->CanDelete(8722));
    // Nothing pending means that the window did open and used the handler. The size check then
    // guards at(0).
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Информация"));
    // The two sets are joined by a comma. Programme 8751 is linked to 8722 by two equal rows in
    // the fixture, yet its title is expected once.
    const QString expected = QStringLiteral("Вопрос используется в тестовых заданиях: Тест 1, Тест 2\r\n"
                                            "Вопрос используется в рабочих программах: РПД Тактика");
    EXPECT_EQ(TxpTableEvents_enroll_questions::WhereUsed(8722), expected);
    // The memo shows the line break as a new line.
    EXPECT_EQ(shown.remove(QLatin1Char('\r')), QString(expected).remove(QLatin1Char('\r')));
    // A refusal must leave the row where it was.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from enroll_questions where id=8722")), QStringLiteral("1"));
}

TEST_F(QuestionBankRules, TheMessageNamesOnlyWhatUsesTheQuestion)
{
    struct Case
    {
        const char *sql;
        QString message;
    };
    // The cases run in order and build on each other: no use, one set, the set swapped for a
    // programme, then no use again. The expected texts also show that the line break belongs to
    // the line about sets, since it ends that line even when no programme follows, while the
    // programme line has none.
    const Case cases[] = {
        {"select 1", QString()},
        {"insert into questionset_content (id_set, id_question) values (8741, 8724); select 1",
         QStringLiteral("Вопрос используется в тестовых заданиях: Тест 1\r\n")},
        {"delete from questionset_content where id_question=8724; insert into curriculum_course_enroll_questions "
         "(id_question, id_curriculum_course) values (8724, 8751); select 1",
         QStringLiteral("Вопрос используется в рабочих программах: РПД Тактика")},
        {"delete from curriculum_course_enroll_questions where id_question=8724; select 1", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        scalar(QString::fromUtf8(c.sql));
        EXPECT_EQ(TxpTableEvents_enroll_questions::WhereUsed(8724), c.message);
    }
}

TEST_F(QuestionBankRules, AnUnusedQuestionGoesWithItsAnswersTasksAndTheirAnswers)
{
    const auto r = rules();
    // The order matters. Answers of tasks are found through id_parent of the tasks, so they go
    // first; with the tasks deleted earlier the subquery would find nothing for 8731 and 8732. The
    // text is compared exactly, double spaces included.
    EXPECT_EQ(r->DeleteSQLAfter(8723),
              QStringLiteral("delete  from  enroll_answers a where a.question in (select id from enroll_questions "
                             "where id_parent=8723); \r\ndelete from  enroll_answers  where question=8723; delete "
                             "from  enroll_questions  where id_parent=8723; "));
    QStringList statements;
    TxpDependentList whereUsed;
    // Collecting only fills the list, and nothing is deleted until ExecuteSQL. A failed collection
    // stops the test before a partial list is run.
    ASSERT_TRUE(r->CollectCascade(8723, statements, whereUsed));
    // The statements are joined with nothing between them, so one that is followed by another must
    // carry its own semicolon.
    dm().ExecuteSQL(statements.join(QString()));
    // The question itself is counted along with its two tasks, although DeleteSQLAfter does not
    // name its row; the collected list has to cover it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from enroll_questions where id in (8723, 8731, 8732)")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from enroll_answers where question in (8723, 8731, 8732)")),
              QStringLiteral("0"));
    // Nothing of the other questions went.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from enroll_answers where question in (8733, 8734, 8735)")),
              QStringLiteral("4"));
}

TEST_F(QuestionBankRules, ACopyTakesPicturesAnswersAndTasksAlong)
{
    clearFolder(8725);
    upload(8725, QStringLiteral("0_карта.png"), QByteArray("png-bytes"));
    upload(8725, QStringLiteral("1_схема_2.jpg"), QByteArray("jpg-bytes"));
    // The fixture gives 8725 no answer of its own. This one fills the optional columns with
    // distinct values, so a column left out of the copy changes the joined text below.
    scalar(QStringLiteral("insert into enroll_answers (question, answer_text, correct, answer_pos, answer_group, "
                          "value_num, answer_length, answer_html, sel_start, sel_len) values (8725, 'Вперёд', true, "
                          "'{CCCCCCCC-0000-0000-0000-000000000008}', 3, 7, 12, '<b>В</b>', 1, 2); select 1"));
    const auto r = rules();
    const int copy = r->CopyRecord(8725, true);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(xp::questionbank::SortedPictureNames(copy),
              (QStringList{QStringLiteral("0_карта.png"), QStringLiteral("1_схема_2.jpg")}));
    EXPECT_EQ(xp::questionbank::DownloadPicture(copy, QStringLiteral("1_схема_2.jpg")), QByteArray("jpg-bytes"));
    // One expression serves both sides. concat_ws skips nulls, so a null column leaves no empty
    // place between the bars.
    const QString answerCols =
        QStringLiteral("string_agg(concat_ws('|', answer_text, correct, answer_pos, answer_group, value_num, "
                       "answer_length, answer_html, sel_start, sel_len), ';' order by answer_group)");
    EXPECT_EQ(scalar(xp::format(QStringLiteral("select %s from enroll_answers where question=%d"), {answerCols, copy})),
              scalar(QStringLiteral("select ") + answerCols + QStringLiteral(" from enroll_answers where question=8725")));
    // The copy keeps the q_pos of its source instead of getting a new one.
    EXPECT_EQ(scalar(xp::format(QStringLiteral("select q_pos from enroll_questions where id=%d"), {copy})),
              QStringLiteral("{AAAAAAAA-0000-0000-0000-000000008725}"));
    // Each task with the answers of the task it came from.
    const QString tasks = QStringLiteral(
        "select string_agg(concat_ws('|', t.q_name, t.q_pos, t.answer, t.q_num, (select string_agg(a.answer_text || "
        "a.answer_pos, ',' order by a.answer_group) from enroll_answers a where a.question=t.id)), ';' order by "
        "t.q_num) from enroll_questions t where t.id_parent=%d");
    // The inner aggregate ties answers to their own task: for Этап 2 it joins Атака and Отход, so
    // answers hung on the wrong task would show.
    EXPECT_EQ(scalar(xp::format(tasks, {copy})), scalar(xp::format(tasks, {8725})));
    // Comparing texts would also pass if both sides were empty; the count fixes the three tasks.
    EXPECT_EQ(scalar(xp::format(QStringLiteral("select count(*) from enroll_questions where id_parent=%d"), {copy})),
              QStringLiteral("3"));
    clearFolder(8725);
    // The copy has a folder of its own under its new id, so both are emptied.
    clearFolder(copy);
}

TEST_F(QuestionBankRules, ABareQuestionGivesABareCopy)
{
    // Files left in this folder would be copied along and the copy would not be bare.
    clearFolder(8724);
    const int copy = rules()->CopyRecord(8724, true);
    ASSERT_GT(copy, 0);
    EXPECT_TRUE(xp::questionbank::SortedPictureNames(copy).isEmpty());
    EXPECT_EQ(scalar(xp::format(QStringLiteral("select count(*) from enroll_answers where question=%d"), {copy})),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(xp::format(QStringLiteral("select count(*) from enroll_questions where id_parent=%d"), {copy})),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(xp::format(QStringLiteral("select q_name from enroll_questions where id=%d"), {copy})),
              QStringLiteral("Без ответов"));
}

// Plain TEST without the fixture: these helpers only build and cut strings, and need neither
// database nor store.
TEST(QuestionPictureNames, FollowTheStoreLayout)
{
    using namespace xp::questionbank;
    EXPECT_EQ(PictureFolder(12), QStringLiteral("Questions\\12\\"));
    EXPECT_EQ(PicturePath(12, 3, QStringLiteral("scan_1.png")), QStringLiteral("Questions\\12\\3_scan_1.png"));
    EXPECT_EQ(StoredPictureName(10, QStringLiteral("a.png")), QStringLiteral("10_a.png"));
    const struct
    {
        // The cut is made at the first underscore, so 3_scan_1.png keeps the second one and gives
        // scan_1.png. A name without an underscore comes back whole, and 12_ gives an empty name.
        QString stored, own;
    } cases[] = {{QStringLiteral("3_scan_1.png"), QStringLiteral("scan_1.png")},
                 {QStringLiteral("0_карта.png"), QStringLiteral("карта.png")},
                 {QStringLiteral("безпрефикса.png"), QStringLiteral("безпрефикса.png")},
                 {QStringLiteral("12_"), QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(OwnPictureName(c.stored), c.own) << c.stored.toStdString();
    EXPECT_EQ(PictureMarker(QStringLiteral("a.png")), QStringLiteral("[*a.png*]"));
}

TEST_F(QuestionBankRules, PicturesAreListedInTextOrder)
{
    clearFolder(8724);
    // Uploaded out of order, so the result cannot simply be the order of arrival.
    for (const char *name : {"2_b.png", "10_c.png", "0_a.png"})
        upload(8724, QString::fromUtf8(name), QByteArray(name));
    // Names compare character by character, so 10_c.png stands before 2_b.png because 1 sorts
    // before 2.
    EXPECT_EQ(xp::questionbank::SortedPictureNames(8724),
              (QStringList{QStringLiteral("0_a.png"), QStringLiteral("10_c.png"), QStringLiteral("2_b.png")}));
    clearFolder(8724);
}

} // namespace
