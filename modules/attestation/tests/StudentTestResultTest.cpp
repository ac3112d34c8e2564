// The learner's test result of a homework test: the verdicts of the
// server's check and the teacher's saved ones, totals and grades, the
// teacher's changes, saving, the answers of a question and its pictures.

#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "Streams.h"
#include "StudentTestResultFormUnit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

// Exercises the form in which a teacher reviews a learner's homework test, created through the
// module registry as the application would ask for it. The fixture rows are loaded once for the
// suite, while saved verdicts are cleared before each test. open() builds the form for one fixed
// learner, question set and lesson; the tests then call its handlers directly and compare its
// rows, labels and the question_result table. Saving and opening again shows how stored verdicts
// replace the computed ones.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// Lesson 8637 (Tue 05.03.2024, 1st period) of discipline 8635; learner 8638;
// the set 8661 (5 from 9 points, 4 from 7, 3 from 5) of a single-choice
// question (3 points, answered right), a multiple-choice one (2 points, one
// of the two right variants chosen) and a typed one (5 points, right).
const char *const kFixture = R"(
INSERT INTO school_year (xp_key, name) VALUES (8631, '2023-2024 (тесты)');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (8632, 'Весна (тесты)', 8631);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES (8633, '10 неделя', '2024-03-04', '2024-03-10', 8632);
INSERT INTO periods (lid, name, short_name, s_year_id) VALUES (8634, '1 пара', '1п', 8631);
INSERT INTO courses (cid, title, course_index) VALUES (8635, 'Военная топография', 'Б1.О.07');
INSERT INTO groupname (gid, name, year) VALUES (8636, '231', 1);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) VALUES (8637, 8632, 2, 8634, 8636, 8635);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (8638, 'Ершов', 'Денис', 'Олегович');
INSERT INTO enroll_questions (id, cid, q_name, question_text, score, question_type) VALUES
  (8641, 8635, 'Азимут', 'Что такое азимут? <b>', 3, 1),
  (8642, 8635, 'Знаки', 'Какие знаки масштабные?', 2, 2),
  (8643, 8635, 'Масштаб', '1:50000 — это?', 5, 3);
INSERT INTO enroll_answers (id, question, answer_text, correct, answer_group) VALUES
  (8651, 8641, 'Угол от севера', true, 1), (8652, 8641, 'Расстояние', false, 2),
  (8653, 8642, 'Озеро', true, 1), (8654, 8642, 'Лес', true, 2), (8655, 8642, 'Колодец', false, 3),
  (8656, 8643, '1 см — 500 м', true, 1);
INSERT INTO questionset (id, cid, name, ball5, ball4, ball3, description) VALUES
  (8661, 8635, 'Тест по топографии', 9, 7, 5, 'Итоговый тест темы');
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES (8661, 8641, 1), (8661, 8642, 2), (8661, 8643, 3);
INSERT INTO question_answers (question, questionset, mid, answer_id, answer_text, archive, received) VALUES
  (8641, 8661, 8638, 8651, NULL, 1, '2024-03-06 10:15:00'),
  (8642, 8661, 8638, 8653, NULL, 1, '2024-03-06 10:16:00'),
  (8643, 8661, 8638, NULL, ' 1 см — 500 м ', 1, '2024-03-06 10:17:00');
)";

class StudentTestResult : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The inserts return nothing, so the closing select gives scalar() a value to read. The
        // rows are shared by the whole suite, and a test that changed them would affect the ones
        // after it.
        db().scalar(QString::fromUtf8(kFixture) + QStringLiteral("select 1"));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Saved verdicts take precedence over the server's check. Rows left by the saving test
        // would turn the expected 1:1:3,2:0:0,3:1:5 into the teacher's version, as all tests open
        // the same learner, homework and set.
        db().scalar(QStringLiteral("delete from question_result; select 1"));
        registerAttestationModule(m_registry);
    }
    void TearDown() override
    {
        // The form goes before the base class takes its environment down; left to the member's
        // destructor, it would outlive that step.
        m_form.reset();
        ModuleTest::TearDown();
    }
    // Each call destroys the form of the call before, so a reference kept from an earlier open()
    // is dead afterwards. That is why the saving test goes over to m_form after it reopens.
    TStudentTestResultForm &open()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TStudentTestResultForm");
        r.PersonId = 8638;
        r.QuestionSet = 8661;
        r.LessonId = 8637;
        r.WeekId = 8633;
        // The fixture has no row with this homework key; it comes back as hwid in the saved
        // verdicts.
        r.HomeworkId = 8701;
        m_form.reset(qobject_cast<TStudentTestResultForm *>(m_registry.CreateForm(r)));
        EXPECT_TRUE(m_form);
        return *m_form;
    }
    QString verdicts()
    {
        // One "position:correct:score" group per row, so "2:0:0" is the second question, wrong,
        // with no points.
        QStringList out;
        for (const auto &r : m_form->Rows)
            out << QStringLiteral("%1:%2:%3").arg(r.pos).arg(r.correct ? 1 : 0).arg(r.score);
        return out.join(QLatin1Char(','));
    }

    xp::TModuleRegistry m_registry;
    std::unique_ptr<TStudentTestResultForm> m_form;
};

TEST_F(StudentTestResult, ShowsTheServersVerdictsTotalAndGrade)
{
    TStudentTestResultForm &f = open();
    EXPECT_EQ(f.Attempt, 1);
    // The multiple-choice question earns nothing for one of its two right variants: there is no
    // partial score. The total is 3 + 0 + 5 = 8, which misses 9 but reaches 7, hence grade 4.
    EXPECT_EQ(verdicts(), QStringLiteral("1:1:3,2:0:0,3:1:5"));
    EXPECT_EQ(f.BallsTotal->text(), QStringLiteral("8"));
    EXPECT_EQ(f.Grade->text(), QStringLiteral("4"));
    // The date is stored nowhere as such: the week starts on Monday 2024-03-04 and the lesson has
    // day_of_week 2, which gives 05.03.2024.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Военная топография: 05.03.2024, 1п"));
    // The expected name comes from the database function, so the test holds whatever format that
    // function uses.
    EXPECT_EQ(f.lbFIO->text(), scalar(QStringLiteral("select xp_format_fio('Ершов','Денис','Олегович',1)")));
    EXPECT_EQ(f.lbTest->text(), QStringLiteral("Тест по топографии"));
    EXPECT_EQ(f.TestDesc->text(), QStringLiteral("Итоговый тест темы"));
    EXPECT_EQ(f.Questions->topLevelItem(0)->text(TStudentTestResultForm::colReceived), QStringLiteral("06.03.2024 10:15:00"));
    EXPECT_EQ(f.Questions->topLevelItem(1)->checkState(TStudentTestResultForm::colCorrect), Qt::Unchecked);
}

TEST_F(StudentTestResult, TeachersChangesAndTheirSave)
{
    TStudentTestResultForm &f = open();
    // a wrong question's points cannot be edited
    EXPECT_FALSE(f.QuestionsEditing(1, TStudentTestResultForm::colScore));
    EXPECT_TRUE(f.QuestionsEditing(0, TStudentTestResultForm::colScore));
    // Rows count from 0 here. Unchecking the first question takes its 3 points away: 8 - 3 = 5.
    f.QuestionsChecked(0, false);
    EXPECT_EQ(f.Total, 5);
    f.QuestionsNewText(2, TStudentTestResultForm::colScore, QStringLiteral("4"));
    // Text that is no number is ignored and the 4 typed before it stays, so the total is 0 + 0 +
    // 4.
    f.QuestionsNewText(2, TStudentTestResultForm::colScore, QStringLiteral("четыре"));
    EXPECT_EQ(f.Total, 4);
    f.QuestionsChecked(2, false);
    f.QuestionsChecked(2, true);
    // checked again: the question's full points, not the typed ones
    EXPECT_EQ(verdicts(), QStringLiteral("1:0:0,2:0:0,3:1:5"));
    // Checking a question the server judged wrong grants its full 2 points: 0 + 2 + 5 = 7.
    f.QuestionsChecked(1, true);
    EXPECT_EQ(f.Total, 7);
    f.BitBtn1Click();
    // The question judged wrong is stored too, with 0 points and f. Without such a row the
    // reopened form could not tell a teacher's refusal from a question not yet reviewed.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', question, score, correct), ',' order by question) "
                                    "from question_result where mid = 8638 and hwid = 8701 and questionset = 8661")),
              QStringLiteral("8641:0:f,8642:2:t,8643:5:t"));
    // the saved verdicts win over the server's check
    open();
    EXPECT_EQ(verdicts(), QStringLiteral("1:0:0,2:1:2,3:1:5"));
    m_form->QuestionsChecked(0, true);
    m_form->BitBtn1Click();
    // No filter this time: three rows in the whole table show that the second save replaced the
    // first one's rows instead of adding to them.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', question, score, correct), ',' order by question) "
                                    "from question_result")),
              QStringLiteral("8641:3:t,8642:2:t,8643:5:t"));
}

TEST_F(StudentTestResult, GradeIsTheFirstThresholdTheTotalReaches)
{
    TStudentTestResultForm &f = open();
    struct Case
    {
        int thresholds[3];
        int total;
        const char *grade;
    };
    // Thresholds stand in the order of grades 5, 4, 3. With 18, 15, 12 a total of 15 misses 18 and
    // equals 15, so the bound is inclusive and gives 4; 11 reaches none and gives 2. When all are
    // 0, the first one is reached at once, so even a total of 0 gives 5.
    const Case cases[] = {{{18, 15, 12}, 15, "4"}, {{18, 15, 12}, 11, "2"}, {{18, 15, 12}, 18, "5"}, {{0, 0, 0}, 0, "5"},
                          {{0, 0, 0}, 7, "5"}};
    for (const Case &c : cases) {
        for (int i = 0; i < 3; ++i)
            f.Thresholds[i] = c.thresholds[i];
        // With a single correct row left, the sum is exactly the total of the case.
        f.Rows.resize(1);
        f.Rows[0].correct = true;
        f.Rows[0].score = c.total;
        f.UpdateTotals();
        EXPECT_EQ(f.Grade->text(), QString::fromLatin1(c.grade)) << c.total;
    }
    // a negative total keeps the grade
    f.Rows[0].score = -3;
    f.UpdateTotals();
    EXPECT_EQ(f.Grade->text(), QStringLiteral("5"));
}

TEST_F(StudentTestResult, AnswersOfAMultipleChoiceQuestion)
{
    TStudentTestResultForm &f = open();
    f.QuestionsFocusChanged(1);
    // The wrong variant that the learner did not choose is absent. Both right variants are listed,
    // and the third column tells whether the learner picked them.
    ASSERT_EQ(f.Answers->topLevelItemCount(), 2);
    EXPECT_EQ(f.Answers->topLevelItem(0)->text(1), QStringLiteral("Озеро"));
    EXPECT_EQ(f.Answers->topLevelItem(0)->text(2), QStringLiteral("True"));
    EXPECT_EQ(f.Answers->topLevelItem(1)->text(1), QStringLiteral("Лес"));
    EXPECT_EQ(f.Answers->topLevelItem(1)->text(2), QStringLiteral("False"));
    ASSERT_EQ(f.Correct->topLevelItemCount(), 2);
    EXPECT_EQ(f.Correct->topLevelItem(1)->text(1), QStringLiteral("Лес"));
}

TEST_F(StudentTestResult, PicturesAreLoadedOnceAndShownInTheText)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TMemoryStream stream(png);
    // The question's key is part of the path, which is how the picture belongs to question 8641.
    // The full file name, with its "0_", reappears as the alt text.
    dm().qdmConnection()->UploadStream(stream, QStringLiteral("Questions\\8641\\0_карта.png"), false);

    TStudentTestResultForm &f = open();
    f.QuestionsFocusChanged(0);
    ASSERT_EQ(f.Pictures.size(), 1u);
    EXPECT_TRUE(f.Html.contains(QStringLiteral("<img src=\"selvaro://image0\" alt=\"0_карта.png\">")));
    // The question's own markup is escaped, so <b> shows as text, while the img tag added by the
    // form stays real.
    EXPECT_TRUE(f.Html.contains(QStringLiteral("<div>Что такое азимут? &lt;b&gt;</div>")));
    EXPECT_FALSE(f.IpHtmlDataProvider1GetImage(QStringLiteral("selvaro://image0")).isNull());
    // The number in the address is an index into the question's pictures; with one picture, index
    // 1 yields a null image instead of an error.
    EXPECT_TRUE(f.IpHtmlDataProvider1GetImage(QStringLiteral("selvaro://image1")).isNull());
    f.QuestionsFocusChanged(1);
    // Pictures belongs to the focused question and empties on one without any, whereas ImageCache
    // outlives the change. Coming back to the first question refills Pictures and leaves the cache
    // at one entry, not two.
    EXPECT_TRUE(f.Pictures.empty());
    f.QuestionsFocusChanged(0);
    EXPECT_EQ(f.Pictures.size(), 1u);
    EXPECT_EQ(f.ImageCache.size(), 1u);
    dm().qdmConnection()->RemoveFile(QStringLiteral("Questions\\8641\\0_карта.png"));
}

} // namespace
