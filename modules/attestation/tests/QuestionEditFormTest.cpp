// The question editor: a new question, a stored one with and without
// learners' answers, the kinds, the answers and the pictures it saves.

#include "EnrollQuestionsTableEvents.h"
#include "Field.h"
#include "genmessagesunit.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "QuestionEditFormUnit.h"
#include "Streams.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QBuffer>
#include <QImage>
#include <QInputDialog>
#include <QPlainTextEdit>

#include <functional>

#include <gtest/gtest.h>

void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// 8761 single choice with two answers (one with a broken link id); 8762
// answered by a learner and in a set; 8763 made of tasks; 8764 bound to a
// work programme.
const char *const kEditFixture = R"(
INSERT INTO courses (cid, title, course_index, status) VALUES (8771, 'Связь', 'Б1.О.11', 0);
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
        db().scalar(QString::fromUtf8(kEditFixture) + QStringLiteral("select 1"));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerAttestationModule(m_registry);
    }
    void TearDown() override
    {
        m_ref.reset();
        ModuleTest::TearDown();
    }
    TQuestionEditForm &open(qint32 Id, qint32 Cid = 0)
    {
        m_ref = CreateEditForm(QStringLiteral("enroll_questions"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TQuestionEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        f->CloseWithoutQuestion = true;
        if (Cid > 0)
            f->setParam(QStringLiteral("cid"), Cid);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return *f;
    }
    static QString ok() { return GetButtonCaptions(mbOK).value(0); }
    static QString no() { return GetButtonCaptions(mbNo).value(0); }
    // Runs Action, pressing the buttons in turn; "title:text" of each window.
    static QStringList boxes(const std::function<void()> &Action, const QStringList &Presses = {})
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (const QString &p : Presses)
            driver.press(p);
        Action();
        EXPECT_EQ(driver.pending(), 0);
        QStringList out;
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
                Modal->close();
                return;
            }
            EXPECT_EQ(box->labelText(), QStringLiteral("Введите вариант ответа"));
            box->setTextValue(Text);
            box->accept();
        });
        for (const QString &p : Presses)
            driver.press(p);
        Action();
        EXPECT_EQ(driver.pending(), 0);
        QStringList out;
        for (const xp::testing::ModalSeen &seen : driver.seen().mid(1))
            out << seen.title + QLatin1Char(':') + seen.text;
        return out;
    }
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
    QString field(TQuestionEditForm &F, const char *Name)
    {
        return F.Table->FieldByName(QString::fromLatin1(Name))->AsString();
    }
    void upload(int Question, const QString &Name)
    {
        TMemoryStream stream(png());
        dm().qdmConnection()->UploadStream(stream, xp::questionbank::PictureFolder(Question) + Name, false);
    }
    void clearFolder(int Question)
    {
        for (const QString &name : xp::questionbank::SortedPictureNames(Question))
            dm().qdmConnection()->RemoveFile(xp::questionbank::PictureFolder(Question) + name);
    }
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
};

TEST_F(QuestionEditForm, ANewQuestionTakesItsDefaultsAndTheProgramme)
{
    TQuestionEditForm &f = open(0, 8771);
    const QString guid = field(f, "q_pos");
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith(QLatin1Char('{')) && guid.endsWith(QLatin1Char('}')));
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_EQ(field(f, "weight"), QStringLiteral("1"));
    EXPECT_EQ(field(f, "cid"), QStringLiteral("8771"));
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
    const Case cases[] = {{2, QStringLiteral("Не перемешивать варианты"), QStringLiteral("Вариант ответа"), false},
                          {3, QStringLiteral("Перемешивать варианты"), QStringLiteral("Вариант"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        TQuestionEditForm &f = open(0, 8771);
        f.edtQType->setCurrentIndex(c.type);
        EXPECT_EQ(f.EdtShufflemode->currentText(), c.shuffle);
        EXPECT_FALSE(f.EdtShufflemode->isEnabled());
        EXPECT_EQ(f.AGrid->headerItem()->text(0), c.column);
        EXPECT_EQ(!f.SeqUp->isHidden(), c.orderButtons);
        typing(QStringLiteral("Первый"), [&] { f.AddAnswerClick(); });
        ASSERT_EQ(f.Answers.size(), 1u);
        EXPECT_TRUE(f.Answers.at(0).Correct);
        EXPECT_FALSE(f.edtQType->isEnabled());
        f.AGrid->SetFocusedNode(f.AGrid->topLevelItem(0));
        f.RemoveAnswerClick();
        EXPECT_TRUE(f.edtQType->isEnabled());
        m_ref.reset();
    }
}

TEST_F(QuestionEditForm, AStoredQuestionLoadsItsAnswersTextAndKind)
{
    TQuestionEditForm &f = open(8761);
    EXPECT_EQ(f.QuestionType, 0);
    EXPECT_EQ(f.MDSOurce->toPlainText(), QStringLiteral("Какая частота?"));
    ASSERT_EQ(f.Answers.size(), 2u);
    EXPECT_EQ(f.Answers.at(0).Guid, QStringLiteral("{EEEEEEEE-0000-0000-0000-000000008781}"));
    // A link id that is no GUID gets a new one.
    EXPECT_EQ(f.Answers.at(1).Guid.size(), 38);
    EXPECT_NE(f.Answers.at(1).Guid, QStringLiteral("битый"));
    EXPECT_TRUE(f.AGrid->Checked(f.AGrid->topLevelItem(0)));
    EXPECT_TRUE(f.cbCourse->isEnabled());
    EXPECT_TRUE(f.cbTerm->isEnabled());
}

TEST_F(QuestionEditForm, AnsweredQuestionIsLockedButItsNameIsSaved)
{
    TQuestionEditForm *opened = nullptr;
    EXPECT_EQ(boxes([&] { opened = &open(8762); }, {ok()}),
              QStringList{QStringLiteral("Информация:Изменение вопроса невозможно, так как по нему уже имеются ответы "
                                         "обучающихся.")});
    TQuestionEditForm &f = *opened;
    EXPECT_TRUE(f.MDSOurce->isReadOnly());
    for (QWidget *w : std::initializer_list<QWidget *>{f.AGrid, f.AddAnswer, f.RemoveAnswer, f.imgAdd, f.ImgPaste,
                                                       f.btnImmageLeft, f.edtQType})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // In a set: no term, topic or programme change.
    EXPECT_FALSE(f.cbTerm->isEnabled());
    EXPECT_FALSE(f.cbTema->isEnabled());
    EXPECT_FALSE(f.cbCourse->isEnabled());
    EXPECT_TRUE(f.edtQName->isEnabled());
    f.edtQName->setText(QStringLiteral("Антенны и мачты"));
    f.cbStatus->setCurrentIndex(2);
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', q_name, status, question_type) from enroll_questions where "
                                    "id=8762")),
              QStringLiteral("Антенны и мачты|2|2"));
}

TEST_F(QuestionEditForm, AProgrammeQuestionKeepsItsProgramme)
{
    TQuestionEditForm &f = open(8764);
    EXPECT_FALSE(f.cbCourse->isEnabled());
    EXPECT_TRUE(f.cbTerm->isEnabled());
    EXPECT_EQ(f.EdtShufflemode->currentText(), QStringLiteral("Не перемешивать варианты"));
    EXPECT_EQ(field(f, "req_solution"), QStringLiteral("True"));
}

TEST_F(QuestionEditForm, AQuestionOfTasksKeepsItsKind)
{
    TQuestionEditForm &f = open(8763);
    EXPECT_EQ(f.edtQType->currentIndex(), -1);
    EXPECT_TRUE(f.AnswerPanel->isHidden());
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select question_type from enroll_questions where id=8763")), QStringLiteral("5"));
}

TEST_F(QuestionEditForm, SavedAnswersKeepTheirIdsAndTakeTheirPositions)
{
    scalar(QStringLiteral("delete from enroll_answers where question=8761 and id not in (8781, 8782); select 1"));
    TQuestionEditForm &f = open(8761);
    typing(QStringLiteral("СВ"), [&] { f.AddAnswerClick(); });
    f.AGrid->SetFocusedNode(f.AGrid->topLevelItem(0));
    f.RemoveAnswerClick();
    f.AGridChecked(1, true);
    f.MDSOurce->setPlainText(QStringLiteral(" Новая частота? "));
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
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
        f.cxDBCombobox1->setEditText(c.score);
        f.Answers.clear();
        for (const QString &a : c.answers)
            f.Answers.push_back({0, a, false, QStringLiteral("{00000000-0000-0000-0000-000000000000}")});
        const bool asks = c.expected.last().startsWith(QStringLiteral("Подтверждение"));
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
    typing(QStringLiteral("ответ"), [&] { f.AddAnswerClick(); });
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
    ASSERT_EQ(f.Pictures.size(), 3u);
    EXPECT_EQ(f.Pictures.at(0).Name, QStringLiteral("y.png"));
    std::swap(f.Pictures[0], f.Pictures[1]);
    f.CurrentPicture = 2;
    f.MDSOurce->setPlainText(QStringLiteral("а [*z.png*] б [*z.png*]"));
    f.ImgRemoveClick();
    EXPECT_EQ(f.MDSOurce->toPlainText(), QStringLiteral("а  б [*z.png*]"));
    EXPECT_EQ(f.lblImgCount->text(), QStringLiteral("2/2"));
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(xp::questionbank::SortedPictureNames(8761),
              (QStringList{QStringLiteral("0_x.png"), QStringLiteral("1_y.png")}));
    EXPECT_EQ(xp::questionbank::DownloadPicture(8761, QStringLiteral("0_x.png")), png());
    clearFolder(8761);
}

TEST_F(QuestionEditForm, PictureNamesStayInTheQuestionsFolder)
{
    TQuestionEditForm &f = open(0, 8771);
    for (const char *bad : {"..\\8761\\0_a.png", "a/b.png", "sub\\c.png", "..png"}) {
        bool added = true;
        EXPECT_EQ(boxes([&] { added = f.AddPicture(QString::fromUtf8(bad), png()); }, {ok()}).size(), 1);
        EXPECT_FALSE(added) << bad;
    }
    EXPECT_TRUE(f.Pictures.empty());
    EXPECT_TRUE(f.AddPicture(QStringLiteral("clipboard_20261111_101500.bmp"), png()));
    EXPECT_EQ(f.CurrentPicture, 0);
    for (const auto &[name, image] : {std::pair{"PHOTO.JPG", true}, std::pair{"x.tif", false},
                                      std::pair{"a.jpeg", true}, std::pair{"gif", false}})
        EXPECT_EQ(TQuestionEditForm::IsImageFile(QString::fromUtf8(name)), image) << name;
}

} // namespace
