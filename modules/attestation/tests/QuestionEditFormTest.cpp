// The question editor: a new question, a stored one with and without
// learners' answers, the kinds, the answers and the pictures it saves.

#include "EnrollQuestionsTableEvents.h"
#include "FakeAccess.h"
#include "Field.h"
#include "genmessagesunit.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "QuestionEditFormUnit.h"
#include "ReadOnlySaveTries.h"
#include "SqlText.h"
#include "Clock.h"
#include "Streams.h"
#include "TypeText.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpLookupFormUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

// Drives the question editor much as its user would and checks the form, the windows it opens and
// the rows and files it saves. open() builds the form through the edit form factory and m_ref owns
// it, so one form is alive at a time. A modal window blocks the call that opens it, so the helpers
// queue the replies first, run the action and return what was shown. Answers and pictures stay in
// lists of the form until a save writes them. The picture tests add a fixed clock, a replaced file
// dialog and a filled clipboard.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// 8761 single choice with two answers (one with a broken link id); 8762
// answered by a learner and in a set; 8763 made of tasks; 8764 bound to a
// work programme.
const char *const kEditFixture = R"(
INSERT INTO meta_course (id, name) VALUES (8773, 'Военная связь');
INSERT INTO courses (cid, title, course_index, status, meta_course) VALUES (8771, 'Связь', 'Б1.О.11', 0, 8773),
  (8772, 'Радиотехника', 'Б1.О.12', 0, 8773), (8774, 'Архивная связь', 'Б1.О.13', 1, 8773);
INSERT INTO enroll_questions (id, cid, q_name, q_pos, question_type, q_num, score, worktime, status, shuffle_mode,
  question_text) VALUES
  (8761, 8771, 'Частоты', '{DDDDDDDD-0000-0000-0000-000000008761}', 1, 1, 2, 3, 0, 0, '  Какая частота? '),
  (8762, 8771, 'Антенны', '{DDDDDDDD-0000-0000-0000-000000008762}', 2, 2, 2, 3, 1, 1, 'Выберите антенны'),
  (8763, 8771, 'Развёртывание', '{DDDDDDDD-0000-0000-0000-000000008763}', 5, 3, 4, 5, 0, 0, 'Из задач'),
  (8764, 8771, 'Позывные', '{DDDDDDDD-0000-0000-0000-000000008764}', 3, 4, 1, 1, 0, 0, '');
INSERT INTO enroll_answers (id, question, answer_text, correct, answer_pos, answer_group) VALUES
  (8781, 8761, 'КВ', true, '{EEEEEEEE-0000-0000-0000-000000008781}', 1),
  (8782, 8761, 'УКВ', false, 'битый', 2),
  (8783, 8762, 'Штыревая', true, '{EEEEEEEE-0000-0000-0000-000000008783}', 1);
INSERT INTO questionset (id, cid, name) VALUES (8791, 8771, 'Тест по связи');
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES (8791, 8762, 1);
INSERT INTO question_answers (question, questionset, mid, answer_id, archive) VALUES (8762, 8791, 1, 8783, 1);
INSERT INTO curriculum_course (id_curriculum_course, title) VALUES (8792, 'РПД Связь');
INSERT INTO curriculum_course_enroll_questions (id_question, id_curriculum_course) VALUES (8764, 8792);
)";

class QuestionEditForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The final select gives scalar a value to return after the inserts.
        db().scalar(QString::fromUtf8(kEditFixture) + QStringLiteral("select 1"));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerAttestationModule(m_registry);
    }
    // The form is released first, while what the base class set up for it still stands.
    void TearDown() override
    {
        m_ref.reset();
        ModuleTest::TearDown();
    }
    // Id 0 opens a new question. The returned reference is good until m_ref is reset or the next
    // open() replaces the form.
    TQuestionEditForm &open(qint32 Id, qint32 Cid = 0)
    {
        m_ref = CreateEditForm(QStringLiteral("enroll_questions"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TQuestionEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        // Tests drop forms with unsaved input; a question on closing would wait for a reply that
        // nobody queued.
        f->CloseWithoutQuestion = true;
        // Set before the form is shown, so that a new question can take its cid from it while
        // opening.
        if (Cid > 0)
            f->setParam(QStringLiteral("cid"), Cid);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return *f;
    }
    // Captions come from the program's own list, so a press matches the label really shown and no
    // wording is repeated here.
    static QString ok() { return GetButtonCaptions(mbOK).value(0); }
    static QString no() { return GetButtonCaptions(mbNo).value(0); }
    // Runs Action, pressing the buttons in turn; "title:text" of each window.
    static QStringList boxes(const std::function<void()> &Action, const QStringList &Presses = {})
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // All presses are queued ahead, because Action returns only when its windows are closed.
        for (const QString &p : Presses)
            driver.press(p);
        Action();
        // A press left over means that an expected window never came.
        EXPECT_EQ(driver.pending(), 0);
        QStringList out;
        // Windows whose class name contains FindIndicator carry no message for the user and are
        // left out of the result.
        for (const xp::testing::ModalSeen &seen : driver.seen())
            if (!seen.className.contains(QStringLiteral("FindIndicator")))
                out << seen.title + QLatin1Char(':') + seen.text;
        return out;
    }
    // Runs Action, typing Text into the input box it opens, then pressing
    // the buttons; "title:text" of the windows after the input box.
    static QStringList typing(const QString &Text, const std::function<void()> &Action,
                              const QStringList &Presses = {})
    {
        xp::testing::ModalDriver driver;
        driver.then([Text](QWidget *Modal) {
            auto *box = qobject_cast<QInputDialog *>(Modal);
            EXPECT_TRUE(box);
            if (!box) {
                // Another window than the input box is closed at once, so that Action can return
                // and the failure is reported.
                Modal->close();
                return;
            }
            EXPECT_EQ(box->labelText(), QStringLiteral("Введите вариант ответа"));
            box->setTextValue(Text);
            box->accept();
        });
        // These are queued behind the handler above, so they answer windows that follow the input
        // box.
        for (const QString &p : Presses)
            driver.press(p);
        Action();
        EXPECT_EQ(driver.pending(), 0);
        QStringList out;
        // The first window seen is the input box itself, already checked in the handler. mid(1) of
        // an empty list is empty, so a missing window does no harm here.
        for (const xp::testing::ModalSeen &seen : driver.seen().mid(1))
            out << seen.title + QLatin1Char(':') + seen.text;
        return out;
    }
    // Encodes the same tiny picture at each call, so tests can compare stored bytes with a fresh
    // call instead of keeping the first result.
    static QByteArray png()
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Reads the record held by the form, which may differ from the stored row until a save.
    QString field(TQuestionEditForm &F, const char *Name)
    {
        return F.Table->FieldByName(QString::fromLatin1(Name))->AsString();
    }
    // Name must carry its position prefix, as in 0_y.png. The contents are the bytes of png().
    void upload(int Question, const QString &Name)
    {
        TMemoryStream stream(png());
        dm().qdmConnection()->UploadStream(stream, xp::questionbank::PictureFolder(Question) + Name, false);
    }
    // Lists the stored names first and then removes them one at a time.
    void clearFolder(int Question)
    {
        for (const QString &name : xp::questionbank::SortedPictureNames(Question))
            dm().qdmConnection()->RemoveFile(xp::questionbank::PictureFolder(Question) + name);
    }
    xp::TModuleRegistry m_registry;
    // Owns the open form; resetting it destroys the form and ends the references that open() gave
    // out.
    TxpEditFormRef m_ref;
};

TEST_F(QuestionEditForm, ANewQuestionTakesItsDefaultsAndTheProgramme)
{
    TQuestionEditForm &f = open(0, 8771);
    const QString guid = field(f, "q_pos");
    // 38 is 32 hexadecimal digits, 4 hyphens and 2 braces.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith(QLatin1Char('{')) && guid.endsWith(QLatin1Char('}')));
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_EQ(field(f, "weight"), QStringLiteral("1"));
    EXPECT_EQ(field(f, "cid"), QStringLiteral("8771"));
    // The programme came in as a parameter, so the user may not pick another.
    EXPECT_FALSE(f.cbCourse->isEnabled());
    EXPECT_EQ(f.cbStatus->currentText(), QStringLiteral("действующий"));
    EXPECT_EQ(f.edtQType->currentIndex(), 0);
    EXPECT_EQ(f.EdtShufflemode->currentText(), QStringLiteral("Использовать настройку теста"));
    EXPECT_FALSE(f.AnswerPanel->isHidden());
}

TEST_F(QuestionEditForm, TypedAndOrderingQuestionsMakeEveryAnswerRight)
{
    struct Case
    {
        int type;
        QString shuffle;
        QString column;
        bool orderButtons;
    };
    // The numbers are positions in edtQType, which count from 0, while question_type is stored
    // from 1. Stored question 8764 with kind 3 matches the first case and shows the same shuffle
    // text.
    const Case cases[] = {{2, QStringLiteral("Не перемешивать варианты"), QStringLiteral("Вариант ответа"), false},
                          {3, QStringLiteral("Перемешивать варианты"), QStringLiteral("Вариант"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        TQuestionEditForm &f = open(0, 8771);
        f.edtQType->setCurrentIndex(c.type);
        EXPECT_EQ(f.EdtShufflemode->currentText(), c.shuffle);
        EXPECT_FALSE(f.EdtShufflemode->isEnabled());
        EXPECT_EQ(f.AGrid->headerItem()->text(0), c.column);
        // isHidden looks at the button's own state, not at whether its parents are on screen.
        EXPECT_EQ(!f.SeqUp->isHidden(), c.orderButtons);
        typing(QStringLiteral("Первый"), [&] { f.AddAnswerClick(); });
        ASSERT_EQ(f.Answers.size(), 1u);
        // Nobody ticked the answer; for these kinds adding it is enough to make it right.
        EXPECT_TRUE(f.Answers.at(0).Correct);
        // The kind is fixed as soon as there is an answer, and removing the last one below frees
        // it again.
        EXPECT_FALSE(f.edtQType->isEnabled());
        // RemoveAnswerClick works on the focused row, so a row has to be focused first.
        f.AGrid->SetFocusedNode(f.AGrid->topLevelItem(0));
        f.RemoveAnswerClick();
        EXPECT_TRUE(f.edtQType->isEnabled());
        // The form goes before the next case, which starts from a new question with no answers.
        m_ref.reset();
    }
}

TEST_F(QuestionEditForm, AStoredQuestionLoadsItsAnswersTextAndKind)
{
    TQuestionEditForm &f = open(8761);
    // Stored as kind 1 and shown as 0, since the form counts kinds from 0.
    EXPECT_EQ(f.QuestionType, 0);
    // The fixture stores the text with spaces around it, and loading trims them.
    EXPECT_EQ(f.MDSOurce->toPlainText(), QStringLiteral("Какая частота?"));
    ASSERT_EQ(f.Answers.size(), 2u);
    EXPECT_EQ(f.Answers.at(0).Guid, QStringLiteral("{EEEEEEEE-0000-0000-0000-000000008781}"));
    // A link id that is no GUID gets a new one.
    EXPECT_EQ(f.Answers.at(1).Guid.size(), 38);
    // The size alone would not say that the stored value was replaced, so it is compared as well.
    EXPECT_NE(f.Answers.at(1).Guid, QStringLiteral("битый"));
    EXPECT_TRUE(f.AGrid->Checked(f.AGrid->topLevelItem(0)));
    // 8761 is in no set and linked to no programme row, so neither rule that locks these boxes
    // applies.
    EXPECT_TRUE(f.cbCourse->isEnabled());
    EXPECT_TRUE(f.cbTerm->isEnabled());
}

TEST_F(QuestionEditForm, AnsweredQuestionIsLockedButItsNameIsSaved)
{
    TQuestionEditForm *opened = nullptr;
    // The window comes up while the form is opening, so open() itself is the action. The pointer
    // carries the form out of the lambda.
    EXPECT_EQ(boxes([&] { opened = &open(8762); }, {ok()}),
              QStringList{QStringLiteral("Информация:Изменение вопроса невозможно, так как по нему уже имеются ответы "
                                         "обучающихся.")});
    TQuestionEditForm &f = *opened;
    EXPECT_TRUE(f.MDSOurce->isReadOnly());
    // Everything that would change what learners have answered is off: the answers, the pictures
    // and the kind. The name and the status remain open.
    for (QWidget *w : std::initializer_list<QWidget *>{f.AGrid, f.AddAnswer, f.RemoveAnswer, f.imgAdd, f.ImgPaste,
                                                       f.btnImmageLeft, f.edtQType})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // In a set: no term, topic or programme change.
    EXPECT_FALSE(f.cbTerm->isEnabled());
    EXPECT_FALSE(f.cbTema->isEnabled());
    EXPECT_FALSE(f.cbCourse->isEnabled());
    EXPECT_TRUE(f.edtQName->isEnabled());
    f.edtQName->setText(QStringLiteral("Антенны и мачты"));
    // The position in the list is the stored status, so 2 is expected in the row below.
    f.cbStatus->setCurrentIndex(2);
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    // The kind is read back too, to show that saving a locked question leaves it at 2.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', q_name, status, question_type) from enroll_questions where "
                                    "id=8762")),
              QStringLiteral("Антенны и мачты|2|2"));
}

TEST_F(QuestionEditForm, AProgrammeQuestionKeepsItsProgramme)
{
    TQuestionEditForm &f = open(8764);
    // The link row to curriculum_course locks the programme. The term stays open, because it is
    // membership in a set that locks it, and 8764 is in none.
    EXPECT_FALSE(f.cbCourse->isEnabled());
    EXPECT_TRUE(f.cbTerm->isEnabled());
    EXPECT_EQ(f.EdtShufflemode->currentText(), QStringLiteral("Не перемешивать варианты"));
    EXPECT_EQ(field(f, "req_solution"), QStringLiteral("True"));
}

TEST_F(QuestionEditForm, AQuestionOfTasksKeepsItsKind)
{
    TQuestionEditForm &f = open(8763);
    // Kind 5 has no entry in the list, so nothing is selected and the answers panel is hidden.
    EXPECT_EQ(f.edtQType->currentIndex(), -1);
    EXPECT_TRUE(f.AnswerPanel->isHidden());
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    // The stored kind must survive. Counting from the list would turn the missing selection into
    // -1 + 1 = 0 and lose the 5.
    EXPECT_EQ(scalar(QStringLiteral("select question_type from enroll_questions where id=8763")), QStringLiteral("5"));
}

TEST_F(QuestionEditForm, SavedAnswersKeepTheirIdsAndTakeTheirPositions)
{
    // Removes answers other than the two of the fixture, so the row numbers used below are known.
    scalar(QStringLiteral("delete from enroll_answers where question=8761 and id not in (8781, 8782); select 1"));
    TQuestionEditForm &f = open(8761);
    // The list is now КВ, УКВ, СВ. Removing row 0 leaves УКВ in row 0 and СВ in row 1.
    typing(QStringLiteral("СВ"), [&] { f.AddAnswerClick(); });
    f.AGrid->SetFocusedNode(f.AGrid->topLevelItem(0));
    f.RemoveAnswerClick();
    // A single choice: the radio button of the second row clears the first.
    ASSERT_EQ(f.AGrid->CheckType(f.AGrid->topLevelItem(1)), TCheckType::ctRadioButton);
    // Toggled through the grid, as a click would do, so that the single choice rule of the radio
    // buttons is at work.
    EXPECT_TRUE(f.AGrid->ToggleCheck(f.AGrid->topLevelItem(1)));
    f.MDSOurce->setPlainText(QStringLiteral(" Новая частота? "));
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    // УКВ keeps row 8782, moves from position 2 to 1 and has its broken link id replaced by one of
    // 38 characters. СВ is a new row in position 2 and the right one.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', case when id=8782 then 'old' else 'new' end, "
                                    "answer_text, correct, answer_group, length(answer_pos)), ';' order by "
                                    "answer_group) from enroll_answers where question=8761")),
              QStringLiteral("old|УКВ|f|1|38;new|СВ|t|2|38"));
    EXPECT_EQ(scalar(QStringLiteral("select question_text from enroll_questions where id=8761")),
              QStringLiteral("Новая частота?"));
}

TEST_F(QuestionEditForm, ValidationWarnsInItsOrder)
{
    struct Case
    {
        QStringList answers;
        QString score;
        QStringList expected;
    };
    // In the first two cases something later could also be complained of, such as the missing
    // points of the second. One window is expected in each, so the checks stop at the first
    // failure and the answers come before points and time.
    const Case cases[] = {
        {{QStringLiteral("Ответ"), QStringLiteral("ответ")}, QStringLiteral("2"),
         {QStringLiteral("Внимание:Повторный вариант")}},
        {{QString()}, QString(), {QStringLiteral("Внимание:Пустой вариант ответа")}},
        {{QStringLiteral("Да")}, QString(),
         {QStringLiteral("Подтверждение:Для вопроса не заполнено время и(или) баллы. Продолжить сохранение?")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers.join(u',').toStdString());
        TQuestionEditForm &f = open(0, 8771);
        f.edtQName->setText(QStringLiteral("Проверка"));
        f.edtQNum1->setText(QStringLiteral("2"));
        // The box is editable, and its text is set directly instead of choosing an entry. An empty
        // text stands for points not given.
        f.cxDBCombobox1->setEditText(c.score);
        // The list is filled directly, so the cases do not depend on what the input box lets
        // through.
        f.Answers.clear();
        for (const QString &a : c.answers)
            f.Answers.push_back({0, a, false, QStringLiteral("{00000000-0000-0000-0000-000000000000}")});
        // The last case asks whether to go on and is answered with No; the warnings have just OK.
        // Both ways must end in a refusal.
        const bool asks = c.expected.last().startsWith(QStringLiteral("Подтверждение"));
        // Starts true, so that false can only come from ValidateData.
        bool valid = true;
        EXPECT_EQ(boxes([&] { valid = f.ValidateData(); }, {asks ? no() : ok()}), c.expected);
        EXPECT_FALSE(valid);
        m_ref.reset();
    }
}

TEST_F(QuestionEditForm, TheAddCheckIsExact)
{
    TQuestionEditForm &f = open(0, 8771);
    typing(QStringLiteral("Ответ"), [&] { f.AddAnswerClick(); });
    // The add check tells Ответ from ответ and lets both in, whereas the check before a save,
    // tested above, ignores case and reports such a pair.
    typing(QStringLiteral("ответ"), [&] { f.AddAnswerClick(); });
    // The third text equals the first exactly and is refused, so the list stays at two.
    EXPECT_EQ(typing(QStringLiteral("Ответ"), [&] { f.AddAnswerClick(); }, {ok()}),
              QStringList{QStringLiteral("Информация:Вариант уже существует")});
    EXPECT_EQ(f.Answers.size(), 2u);
}

TEST_F(QuestionEditForm, PicturesAreSavedUnderTheirPositions)
{
    clearFolder(8761);
    for (const char *name : {"0_y.png", "1_x.png", "2_z.png"})
        upload(8761, QString::fromUtf8(name));
    TQuestionEditForm &f = open(8761);
    // Loaded in the order of the stored names, with the position cut off: 0_y.png becomes y.png.
    ASSERT_EQ(f.Pictures.size(), 3u);
    EXPECT_EQ(f.Pictures.at(0).Name, QStringLiteral("y.png"));
    // The order is now x, y, z, and index 2 makes z the current picture, the one that
    // ImgRemoveClick takes away.
    std::swap(f.Pictures[0], f.Pictures[1]);
    f.CurrentPicture = 2;
    // The marker stands twice on purpose. Removing the picture cuts out the first one and keeps
    // the second, which leaves two spaces between the letters.
    f.MDSOurce->setPlainText(QStringLiteral("а [*z.png*] б [*z.png*]"));
    f.ImgRemoveClick();
    EXPECT_EQ(f.MDSOurce->toPlainText(), QStringLiteral("а  б [*z.png*]"));
    // The label counts from 1. The last of three was removed, so the current picture is now the
    // last of two.
    EXPECT_EQ(f.lblImgCount->text(), QStringLiteral("2/2"));
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    // Positions come from the list at the time of saving: x moves from 1 to 0, y from 0 to 1, and
    // the file of z is gone.
    EXPECT_EQ(xp::questionbank::SortedPictureNames(8761),
              (QStringList{QStringLiteral("0_x.png"), QStringLiteral("1_y.png")}));
    EXPECT_EQ(xp::questionbank::DownloadPicture(8761, QStringLiteral("0_x.png")), png());
    clearFolder(8761);
}

TEST_F(QuestionEditForm, PictureNamesStayInTheQuestionsFolder)
{
    TQuestionEditForm &f = open(0, 8771);
    // A name becomes part of a path in the store, so a slash, a backslash or a leading pair of
    // dots is refused; the first of these would point into the folder of question 8761.
    for (const char *bad : {"..\\8761\\0_a.png", "a/b.png", "sub\\c.png", "..png"}) {
        bool added = true;
        EXPECT_EQ(boxes([&] { added = f.AddPicture(QString::fromUtf8(bad), png()); }, {ok()}).size(), 1);
        EXPECT_FALSE(added) << bad;
    }
    EXPECT_TRUE(f.Pictures.empty());
    EXPECT_TRUE(f.AddPicture(QStringLiteral("clipboard_20261111_101500.bmp"), png()));
    // The added picture becomes the current one, here the first, at index 0.
    EXPECT_EQ(f.CurrentPicture, 0);
    // The ending is compared without regard to case and needs its dot, so a file called just gif
    // is no image.
    for (const auto &[name, image] : {std::pair{"PHOTO.JPG", true}, std::pair{"x.tif", false},
                                      std::pair{"a.jpeg", true}, std::pair{"gif", false}})
        EXPECT_EQ(TQuestionEditForm::IsImageFile(QString::fromUtf8(name)), image) << name;
}

// One answer changed through the input box "Изменение".
QStringList changeAnswer(TQuestionEditForm &F, int Row, const QString &Text, const QStringList &Presses = {})
{
    // ChangeAnswerClick works on the focused row and takes no row number.
    F.AGrid->SetFocusedNode(F.AGrid->topLevelItem(Row));
    xp::testing::ModalDriver driver;
    QString shown;
    driver.then([&shown, Text](QWidget *Modal) {
        auto *box = qobject_cast<QInputDialog *>(Modal);
        ASSERT_TRUE(box);
        // Taken before the text is overwritten, so the first entry of the result shows the title
        // and the old answer, as in Изменение|КВ.
        shown = box->windowTitle() + QLatin1Char('|') + box->textValue();
        box->setTextValue(Text);
        box->accept();
    });
    for (const QString &p : Presses)
        driver.press(p);
    F.ChangeAnswerClick();
    EXPECT_EQ(driver.pending(), 0);
    QStringList out{shown};
    // Skips the input box, which is already in the result as its first entry.
    for (const xp::testing::ModalSeen &seen : driver.seen().mid(1))
        out << seen.title + QLatin1Char(':') + seen.text;
    return out;
}

TEST_F(QuestionEditForm, AChangedAnswerMayNotRepeatAnother)
{
    struct Case
    {
        QString typed;
        QStringList boxes;
        QString first;
        bool modified;
    };
    // ДВ is free and is taken. УКВ is the second answer, so it is refused and КВ stays. Retyping
    // КВ gives no warning, as an answer is not compared with itself, and does not count as a
    // change.
    const Case cases[] = {
        {QStringLiteral("ДВ"), {QStringLiteral("Изменение|КВ")}, QStringLiteral("ДВ"), true},
        {QStringLiteral("УКВ"), {QStringLiteral("Изменение|КВ"), QStringLiteral("Внимание:Вариант уже существует")},
         QStringLiteral("КВ"), false},
        {QStringLiteral("КВ"), {QStringLiteral("Изменение|КВ")}, QStringLiteral("КВ"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TQuestionEditForm &f = open(8761);
        // OK is queued only where a second window is expected; a press left over would fail the
        // helper's check.
        EXPECT_EQ(changeAnswer(f, 0, c.typed, c.boxes.size() > 1 ? QStringList{ok()} : QStringList{}), c.boxes);
        EXPECT_EQ(f.Answers.at(0).Text, c.first);
        // The list and the grid hold the text separately, so both are checked.
        EXPECT_EQ(f.AGrid->Text(f.AGrid->topLevelItem(0), 0), c.first);
        EXPECT_EQ(f.AnswersModified, c.modified);
        m_ref.reset();
    }
}

TEST_F(QuestionEditForm, AnAnswerEditedInPlaceIsSaved)
{
    // Brings answer 8782 to a known text, which the editor is expected to show before it is
    // changed.
    scalar(QStringLiteral("delete from enroll_answers where question=8761 and id not in (8781, 8782); "
                          "update enroll_answers set answer_text='УКВ' where id=8782; select 1"));
    TQuestionEditForm &f = open(8761);
    PVirtualNode node = f.AGrid->topLevelItem(1);
    ASSERT_TRUE(f.AGrid->EditNode(node, 0));
    // The grid makes its editor through the edit link, so the input field is reached from there
    // once editing has begun.
    auto *edit = qobject_cast<QLineEdit *>(f.AGrid->EditLink()->EditorWidget());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("УКВ"));
    edit->setText(QStringLiteral("ДКМВ"));
    // Ending the edit is what carries the text from the input field into the answers and marks
    // them as changed.
    EXPECT_TRUE(f.AGrid->EndEditNode());
    EXPECT_TRUE(f.AnswersModified);
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select answer_text from enroll_answers where id=8782")), QStringLiteral("ДКМВ"));
}

// The question, its text and its answers are one save: the answers
// refused, the question stays as stored and the form keeps the input and the
// changed answers; the next save stores both.
TEST_F(QuestionEditForm, RefusedAnswersLeaveTheQuestionAsStored)
{
    scalar(QStringLiteral("delete from enroll_answers where question=8761 and id not in (8781, 8782); "
                          "update enroll_answers set answer_text='УКВ' where id=8782; select 1"));
    const QString text = QStringLiteral("select question_text from enroll_questions where id=8761");
    const QString answer = QStringLiteral("select answer_text from enroll_answers where id=8782");
    const QString before = scalar(text);
    // Runs on any way out, a failed ASSERT included. The text was read before the form opened and
    // is captured by value; quoting it keeps the statement valid whatever it contains.
    const auto restore = qScopeGuard([this, before] {
        scalar(QStringLiteral("update enroll_questions set question_text=%1 where id=8761; select 1")
                   .arg(SqlStringLiteral(before)));
    });
    TQuestionEditForm &f = open(8761);
    PVirtualNode node = f.AGrid->topLevelItem(1);
    ASSERT_TRUE(f.AGrid->EditNode(node, 0));
    auto *edit = qobject_cast<QLineEdit *>(f.AGrid->EditLink()->EditorWidget());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("ДКМВ"));
    EXPECT_TRUE(f.AGrid->EndEditNode());
    f.MDSOurce->setPlainText(QStringLiteral("Какой диапазон?"));
    {
        // The trigger refuses updates of enroll_answers while this block lasts. It has to be gone
        // at the closing brace, because the second save below must get through.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("enroll_answers"), QStringLiteral("UPDATE"),
                                            QStringLiteral("ответ не меняется"));
        f.SaveButton->click();
    }
    EXPECT_FALSE(f.LastSaveOK);
    // Both marks must stay set after the failure, or the next save would take the form for
    // unchanged and skip the input.
    EXPECT_TRUE(f.Modified);
    EXPECT_TRUE(f.AnswersModified);
    // The new question text must not be stored without the answers, so the row still reads as
    // before.
    EXPECT_EQ(scalar(text), before);
    EXPECT_EQ(scalar(answer), QStringLiteral("УКВ"));
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(scalar(text), QStringLiteral("Какой диапазон?"));
    EXPECT_EQ(scalar(answer), QStringLiteral("ДКМВ"));
}

// A question opened for a user who may only read it: "Сохранить" is hidden
// and off, and with a text typed neither its button nor the close ask or
// write anything, the question nor its text.
TEST_F(QuestionEditForm, AQuestionOnlyShownWritesNothing)
{
    scalar(QStringLiteral("insert into xp_access_rasdel (name, parent, tablename) values ('Тестовые вопросы', 2, "
                          "'enroll_questions'); select 1"));
    // Declared before the guard, so it is destroyed after the guard has run and the form never
    // outlives it.
    xp::testing::FakeAccess access{QStringLiteral("Чтение")};
    SetAccessService(&access);
    // The order counts: the form is released while the access service is still there, and the
    // service is unset afterwards. The row added above goes last.
    const auto restore = qScopeGuard([this] {
        SetStatementObserver({});
        m_ref.reset();
        SetAccessService(nullptr);
        scalar(QStringLiteral("delete from xp_access_rasdel where tablename = 'enroll_questions'; select 1"));
    });
    const QString text = QStringLiteral("select question_text from enroll_questions where id=8761");
    const QString before = scalar(text);
    TQuestionEditForm &f = open(8761);
    // Its close asks as it asks its user.
    f.CloseWithoutQuestion = false;
    ASSERT_TRUE(f.ReadOnly);
    EXPECT_FALSE(f.SaveButton->isVisible());
    EXPECT_FALSE(f.SaveButton->isEnabled());
    f.MDSOurce->setFocus();
    // Typed as keys, because setPlainText would change a read-only editor too and prove nothing
    // about the user.
    xp::testing::typeText(f.MDSOurce, QStringLiteral("Какой диапазон?"));
    const xp::testing::SaveTries tries = xp::testing::trySavingAsItsUser(f);
    // No question may come up on either way of leaving, as there is nothing that could be saved.
    EXPECT_EQ(tries.Boxes, QStringList());
    EXPECT_FALSE(f.isVisible());
    // Checks the statements sent, so a write that stored the same text again would also be
    // noticed; the row is compared after that.
    EXPECT_EQ(tries.Writes, QStringList());
    EXPECT_EQ(scalar(text), before);
}

TEST_F(QuestionEditForm, NumberPointsAndTimeTakeOnlyDigits)
{
    TQuestionEditForm &f = open(0, 8771);
    // The third is a combo box, so its inner line edit receives the keys.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(f.edtQNum), static_cast<QLineEdit *>(f.edtQNum1),
                            f.cxDBCombobox1->lineEdit()}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->clear();
        // Cyrillic has no key code: each character as the typed text.
        for (const QChar c : QStringLiteral("1а-2 ")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        // Of the five characters sent, the Cyrillic letter, the hyphen and the space are dropped,
        // which leaves 12.
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
    }
    // Control characters pass as well as digits; without that Backspace and the like would stop
    // working in these fields.
    for (const auto &[typed, kept] : {std::pair{u'7', true}, std::pair{u'\b', true}, std::pair{u'\x03', true},
                                      std::pair{u'x', false}, std::pair{u'.', false}}) {
        QChar key(typed);
        // The key is taken by reference, and a refused one is set to null.
        TQuestionEditForm::edtQNumKeyPress(key);
        EXPECT_EQ(!key.isNull(), kept) << int(typed);
    }
}

TEST_F(QuestionEditForm, TheProgrammePickerWritesTheChosenProgramme)
{
    TQuestionEditForm &f = open(8761);
    QStringList offered;
    QString title;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *Modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(Modal);
            ASSERT_TRUE(picker);
            title = picker->windowTitle();
            // The rows are read from the picker's table, not from the grid, and by column number,
            // so the captions are compared before that.
            xp::MemTable *t = picker->DataSource()->MemTable();
            QStringList fields;
            for (int i = 0; i < t->fieldCount(); ++i)
                fields << t->column(i).Caption();
            ASSERT_EQ(fields, (QStringList{QStringLiteral("cid"), QStringLiteral("Индекс"), QStringLiteral("Название"),
                                           QStringLiteral("Дисциплина")}));
            for (int r = 0; r < t->recordCount(); ++r) {
                // Skips programmes with smaller ids, which are not of this fixture. 8774 has a
                // larger id and status 1, so it would appear in the list if programmes out of
                // force were offered.
                if (t->value(r, 0).toInt() < 8771)
                    continue;
                offered << t->text(r, 1) + QLatin1Char('|') + t->text(r, 2) + QLatin1Char('|') + t->text(r, 3);
                // Picks 8772, which differs from the programme the question has now; otherwise the
                // write could not be seen.
                if (t->value(r, 0).toInt() == 8772)
                    picker->DataGrid->setCurrentRecord(r);
            }
            picker->SelectButton->click();
        });
        f.FindCourse->click();
    }
    EXPECT_EQ(title, QStringLiteral("Выберите дисциплину РПД"));
    // Programmes in force only, by their index.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Б1.О.11|Связь|Военная связь"),
                                    QStringLiteral("Б1.О.12|Радиотехника|Военная связь")}));
    // The choice is in the form's record at once, while the row changes with the save that
    // follows.
    EXPECT_EQ(field(f, "cid"), QStringLiteral("8772"));
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select cid from enroll_questions where id=8761")), QStringLiteral("8772"));
    // Puts the question back under its first programme.
    scalar(QStringLiteral("update enroll_questions set cid=8771 where id=8761; select 1"));
}

class QuestionPictures : public QuestionEditForm
{
protected:
    void SetUp() override
    {
        QuestionEditForm::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(m_dir.isValid());
        // Pasted pictures are named by the clock; stopped at this moment it gives
        // clipboard_20261111_101530.bmp.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 15, 30)); });
    }
    // The dialog runner, the clock and the clipboard belong to the whole process, and the runner
    // holds a pointer to this fixture, so they are reset before it goes.
    void TearDown() override
    {
        xp::setFileDialogRunner(nullptr);
        xp::setClock(nullptr);
        QGuiApplication::clipboard()->clear();
        QuestionEditForm::TearDown();
    }
    // Returns the full path. The file is closed, and so flushed, when f goes out of scope, before
    // a test reads it.
    QString file(const QString &Name, const QByteArray &Bytes)
    {
        QFile f(m_dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return f.fileName();
    }
    // The dialog gives Path; its filters are kept.
    void choose(const QString &Path)
    {
        // Replaces the real dialog, which would wait for a user. An empty Path stands for a
        // cancelled one. The filters are copied because the dialog does not last beyond the call.
        xp::setFileDialogRunner([this, Path](QFileDialog &Dialog) {
            m_filters = Dialog.nameFilters();
            return Path;
        });
    }
    static void clipboard(const QStringList &Files, const QImage &Image)
    {
        // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &f : Files)
            urls << QUrl::fromLocalFile(f);
        // Addresses are set only when there are files, so a clipboard with a picture alone does
        // not also claim to hold a file list.
        if (!urls.isEmpty())
            data->setUrls(urls);
        if (!Image.isNull())
            data->setImageData(Image);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // 3 by 2, unlike the 2 by 2 of png(), so the size tells which picture was pasted.
    static QImage red()
    {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }
    QTemporaryDir m_dir;
    // Filters of the last dialog, kept for the test to look at.
    QStringList m_filters;
};

TEST_F(QuestionPictures, TheDialogAddsAndReplacesWithTheMarker)
{
    TQuestionEditForm &f = open(0, 8771);
    choose(file(QStringLiteral("a.png"), png()));
    f.imgAddClick();
    ASSERT_EQ(m_filters.size(), 6);
    EXPECT_TRUE(m_filters.at(0).startsWith(QStringLiteral("All Images (*gif,*.jpg,*.jpeg,*.png,*.bmp)")))
        << m_filters.at(0).toStdString();
    ASSERT_EQ(f.Pictures.size(), 1u);
    EXPECT_EQ(f.Pictures.at(0).Name, QStringLiteral("a.png"));
    EXPECT_EQ(f.Pictures.at(0).Data, png());
    EXPECT_EQ(f.lblImgCount->text(), QStringLiteral("1/1"));
    EXPECT_TRUE(f.ImgReplace->isEnabled());
    f.MDSOurce->setPlainText(QStringLiteral("[*a.png*] и [*a.png*]"));
    QByteArray other = png();
    // One more byte at the end makes the data differ from the first picture, so the test can tell
    // that the contents were replaced and not just the name.
    other.append('\0');
    choose(file(QStringLiteral("b.png"), other));
    f.ImgReplaceClick();
    ASSERT_EQ(f.Pictures.size(), 1u);
    EXPECT_EQ(f.Pictures.at(0).Name, QStringLiteral("b.png"));
    EXPECT_EQ(f.Pictures.at(0).Data, other);
    // Replacing through the dialog renames the first marker and leaves the second, as removing a
    // picture does.
    EXPECT_EQ(f.MDSOurce->toPlainText(), QStringLiteral("[*b.png*] и [*a.png*]"));
    // A cancelled dialog changes nothing.
    choose(QString());
    f.imgAddClick();
    f.ImgReplaceClick();
    EXPECT_EQ(f.Pictures.size(), 1u);
    EXPECT_EQ(f.Pictures.at(0).Name, QStringLiteral("b.png"));
}

TEST_F(QuestionPictures, PastingTakesTheImageFileOrTheClipboardsPicture)
{
    const QString photo = file(QStringLiteral("PHOTO.JPG"), png());
    const QString tif = file(QStringLiteral("x.tif"), QByteArrayLiteral("II*"));
    struct Case
    {
        QStringList files;
        QImage image;
        QString name; // empty: nothing pasted
        bool menu;
    };
    // An image file is preferred. A file of another kind falls back to the picture on the
    // clipboard, named by the clock; without one nothing is pasted and the menu entry is off.
    const Case cases[] = {
        {{photo}, QImage(), QStringLiteral("PHOTO.JPG"), true},
        {{tif}, red(), QStringLiteral("clipboard_20261111_101530.bmp"), true},
        {{tif}, QImage(), QString(), false},
        {{}, QImage(), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files.join(u',').toStdString() + (c.image.isNull() ? "" : " + picture"));
        TQuestionEditForm &f = open(0, 8771);
        clipboard(c.files, c.image);
        // The entries are worked out when the menu opens, so the clipboard is filled first, and
        // the menu is opened again below once there is a picture.
        f.ImgMenuPopup();
        EXPECT_EQ(f.miImgPaste->isEnabled(), c.menu);
        // There is no current picture yet that a paste could replace.
        EXPECT_FALSE(f.miImgPasteWithReplace->isEnabled());
        f.ImgPasteClick();
        if (c.name.isEmpty()) {
            EXPECT_TRUE(f.Pictures.empty());
        } else {
            ASSERT_EQ(f.Pictures.size(), 1u);
            EXPECT_EQ(f.Pictures.at(0).Name, c.name);
            QImage pasted;
            EXPECT_TRUE(pasted.loadFromData(f.Pictures.at(0).Data));
            if (!c.image.isNull()) {
                // BM opens a bitmap file, so the data really has the format that the name claims.
                EXPECT_EQ(f.Pictures.at(0).Data.left(2), QByteArrayLiteral("BM"));
                EXPECT_EQ(pasted.size(), c.image.size());
            } else {
                // A pasted file keeps its bytes as they are: this one is named JPG but holds the
                // PNG data written above, and no conversion takes place.
                EXPECT_EQ(f.Pictures.at(0).Data, png());
            }
            f.ImgMenuPopup();
            EXPECT_TRUE(f.miImgPasteWithReplace->isEnabled());
        }
        m_ref.reset();
    }
}

TEST_F(QuestionPictures, PasteWithReplaceLeavesTheText)
{
    TQuestionEditForm &f = open(0, 8771);
    ASSERT_TRUE(f.AddPicture(QStringLiteral("a.png"), png()));
    ASSERT_TRUE(f.AddPicture(QStringLiteral("b.png"), png()));
    // Adding made the second picture current, so one step to the left is needed to work on the
    // first.
    f.btnImmageLeftClick();
    EXPECT_EQ(f.lblImgCount->text(), QStringLiteral("1/2"));
    f.MDSOurce->setPlainText(QStringLiteral("[*a.png*]"));
    clipboard({}, red());
    f.ImgPasteWithReplaceClick();
    ASSERT_EQ(f.Pictures.size(), 2u);
    // The new picture takes the place of the old one, and b.png keeps its position.
    EXPECT_EQ(f.Pictures.at(0).Name, QStringLiteral("clipboard_20261111_101530.bmp"));
    EXPECT_EQ(f.Pictures.at(1).Name, QStringLiteral("b.png"));
    // Unlike ImgReplaceClick, this way leaves the marker with the old name.
    EXPECT_EQ(f.MDSOurce->toPlainText(), QStringLiteral("[*a.png*]"));
}

TEST_F(QuestionPictures, ThePasteKeysWorkOnlyOverThePictureOfAnOpenQuestion)
{
    struct Case
    {
        qint32 id;
        bool over;
        bool shift;
        QStringList names;
    };
    // With the mouse over the picture, Ctrl+V adds behind a.png and Ctrl+Shift+V replaces it. Away
    // from the picture the list stays as it was.
    const Case cases[] = {
        {0, true, false, {QStringLiteral("a.png"), QStringLiteral("clipboard_20261111_101530.bmp")}},
        {0, true, true, {QStringLiteral("clipboard_20261111_101530.bmp")}},
        {0, false, false, {QStringLiteral("a.png")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.over << c.shift);
        TQuestionEditForm &f = open(c.id, 8771);
        ASSERT_TRUE(f.AddPicture(QStringLiteral("a.png"), png()));
        clipboard({}, red());
        f.MDSOurce->setPlainText(QStringLiteral("текст"));
        // The event is sent by hand, so the result does not depend on where the real pointer is.
        QEvent move(c.over ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(f.ImgView, &move);
        EXPECT_EQ(f.MouseOverImage, c.over);
        // The key reaches the form before the focused text.
        QTest::keyClick(f.MDSOurce, Qt::Key_V, c.shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        QStringList names;
        for (const TQuestionEditForm::TPicture &p : f.Pictures)
            names << p.Name;
        EXPECT_EQ(names, c.names);
        // Holds in the third case too: the clipboard has a picture and no text, so the editor has
        // nothing to insert.
        EXPECT_EQ(f.MDSOurce->toPlainText(), QStringLiteral("текст"));
        m_ref.reset();
    }
    // A locked question pastes nothing.
    TQuestionEditForm *locked = nullptr;
    // Opening 8762 shows its notice first, so open() runs as the action and OK is queued for it.
    boxes([&] { locked = &open(8762); }, {ok()});
    clipboard({}, red());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(locked->ImgView, &enter);
    // False says that the key was not taken, even though the mouse counts as being over the
    // picture.
    EXPECT_FALSE(locked->FormKeyDown(Qt::Key_V, Qt::ControlModifier));
    EXPECT_TRUE(locked->Pictures.empty());
    EXPECT_FALSE(locked->ImgMenu->isEnabled());
}

} // namespace
