/*
 * Checks how terms from the xp_vocabulary table replace words in plain texts, in widget trees, in
 * forms and in translated properties. The fixture inserts rows and calls RefreshLocalInfo(), after
 * which ApplyVocabulary() answers from what was read then. One replacement, "Слушатель", is itself
 * a term, so a text that is wrongly processed twice ends up as "Обучаемый" and the test fails.
 */
#include "DataModuleFixture.h"

#include "PoTranslator.h"
#include "qdm_data_components.h"
#include "xpFormUnit.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace xp::ds::testing {
namespace {

class Vocabulary : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        // "Курсант" is entered twice on purpose: the tests expect the first row's "Слушатель", not
        // "Второй".
        sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Курсант', 'Слушатель'), "
                           "('Постоянный состав', 'Сотрудники'), ('Курсант', 'Второй'), ('Слушатель', 'Обучаемый')"));
        dm().RefreshLocalInfo();
    }

    void TearDown() override
    {
        // The translator is reached through a global function, so it is removed here and does not
        // carry over into the next test.
        RemovePoTranslator();
        DataModuleTest::TearDown();
    }
};

// A term without a mark is replaced only if it is the whole text; inside a longer text it needs a
// ~ before it. The replacement follows the upper or lower case of the text found. A mark before an
// unknown word is dropped and the word stays.
TEST_F(Vocabulary, TermsAndMarksAsTheRulesSay)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"Курсант", "Слушатель"},
        {"КУРСАНТ", "СЛУШАТЕЛЬ"},
        {"курсант", "слушатель"},
        {"Курсант группы", "Курсант группы"},
        {"Список ~Курсант", "Список Слушатель"},
        {"~ПОСТОЯННЫЙ СОСТАВ и ~прочие", "СОТРУДНИКИ и прочие"},
        // Replacements are not replaced again within one text.
        {"Слушатель", "Обучаемый"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplyVocabulary(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(Vocabulary, TheDatasetCursorStaysAndARefreshRereadsTheRows)
{
    TqdmQuery *q = dm().VocabularyQuery();
    q->First();
    // The cursor is moved off the first row so that a look-up which walks the dataset and fails to
    // return would show.
    q->Next();
    const QString atCursor = q->Fields()[1]->AsString();
    EXPECT_EQ(ApplyVocabulary(QStringLiteral("нет такого")), QStringLiteral("нет такого"));
    EXPECT_EQ(q->Fields()[1]->AsString(), atCursor);

    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Кафедра', 'Цикл')"));
    // The new row is in the table but not yet in use: only the refresh makes it count.
    EXPECT_EQ(ApplyVocabulary(QStringLiteral("Кафедра")), QStringLiteral("Кафедра"));
    dm().RefreshLocalInfo();
    EXPECT_EQ(ApplyVocabulary(QStringLiteral("Кафедра")), QStringLiteral("Цикл"));
    // With the query closed no term is found, yet the mark is still removed.
    q->Close();
    EXPECT_EQ(ApplyVocabulary(QStringLiteral("~Кафедра")), QStringLiteral("Кафедра"));
}

TEST_F(Vocabulary, TheTreePassTurnsEachCaptionOnce)
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("Курсант"));
    auto *label = new QLabel(QStringLiteral("Курсант"), &form);
    auto *button = new QPushButton(QStringLiteral("~Курсант: выбрать"), &form);
    button->setToolTip(QStringLiteral("курсант"));
    auto *group = new QGroupBox(QStringLiteral("Постоянный состав"), &form);
    auto *edit = new QLineEdit(&form);
    // What the user types is data and must stay as it is; the placeholder is a caption and is
    // turned.
    edit->setText(QStringLiteral("Курсант"));
    edit->setPlaceholderText(QStringLiteral("Курсант"));
    auto *tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, QStringLiteral("Курсант"));
    tabs->setTabToolTip(0, QStringLiteral("КУРСАНТ"));
    auto *action = new QAction(QStringLiteral("Курсант"), &form);
    form.addAction(action);

    xp::applyVocabularyToTree(&form);
    // A second pass would turn "Слушатель" into "Обучаемый".
    xp::applyVocabularyToTree(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Слушатель"));
    EXPECT_EQ(label->text(), QStringLiteral("Слушатель"));
    EXPECT_EQ(button->text(), QStringLiteral("Слушатель: выбрать"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("слушатель"));
    EXPECT_EQ(group->title(), QStringLiteral("Сотрудники"));
    EXPECT_EQ(edit->text(), QStringLiteral("Курсант"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Слушатель"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Слушатель"));
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("СЛУШАТЕЛЬ"));
    EXPECT_EQ(action->text(), QStringLiteral("Слушатель"));
}

// A form that builds a control as it shows: the control takes the vocabulary
// too, once, and what the constructor's pass turned stays as it was.
class TShowBuiltForm : public TxpForm
{
public:
    TShowBuiltForm() : TxpForm(nullptr, TDeferredCreate{})
    {
        // Early has to exist before FinishCreate(), so that it is there when the captions are
        // turned during construction.
        Early = new QLabel(QStringLiteral("Курсант"), ClientArea());
        FinishCreate();
    }
    void FormShow() override
    {
        TxpForm::FormShow();
        // The form is shown twice in the test, so without this check a second label would replace
        // the first in Late.
        if (!Late)
            Late = new QLabel(QStringLiteral("~Курсант на занятии"), ClientArea());
    }
    QLabel *Early = nullptr;
    QLabel *Late = nullptr;
};

TEST_F(Vocabulary, ControlsBuiltAsTheFormShowsTakeItOnce)
{
    TShowBuiltForm form;
    EXPECT_EQ(form.Early->text(), QStringLiteral("Слушатель"));
    form.show();
    ASSERT_TRUE(form.Late);
    EXPECT_EQ(form.Late->text(), QStringLiteral("Слушатель на занятии"));
    // Shown again: neither is turned a second time ("Слушатель" is a term too).
    form.hide();
    form.show();
    EXPECT_EQ(form.Early->text(), QStringLiteral("Слушатель"));
    EXPECT_EQ(form.Late->text(), QStringLiteral("Слушатель на занятии"));
}

TEST_F(Vocabulary, TranslatorKeepsItsCatalogueAndTurnsOnlyTranslatableTexts)
{
    QTemporaryDir dir;
    const QString po = dir.path() + QStringLiteral("/Lumera.pot");
    QFile f(po);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second entry tests an escaped quote in msgid and a msgstr whose text comes on a
    // continuation line.
    f.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
            "#: form.caption\nmsgid \"Курсант\"\nmsgstr \"Cadet\"\n\nmsgid \"a\\\"b\"\nmsgstr \"\"\n\"c\"\n");
    f.close();
    InstallPoTranslator(po);
    ASSERT_NE(PoTranslator(), nullptr);
    EXPECT_EQ(PoTranslator()->Catalogue().value(QStringLiteral("Курсант")), QStringLiteral("Cadet"));
    EXPECT_EQ(PoTranslator()->Catalogue().value(QStringLiteral("a\"b")), QStringLiteral("c"));
    QString value = QStringLiteral("Курсант");
    // The type name decides: TTranslateString is turned, AnsiString is left alone. The new text
    // comes from the vocabulary, not from the catalogue, which has "Cadet".
    PoTranslator()->TranslateStringProperty(nullptr, nullptr, QStringLiteral("TTranslateString"), value);
    EXPECT_EQ(value, QStringLiteral("Слушатель"));
    value = QStringLiteral("Курсант");
    PoTranslator()->TranslateStringProperty(nullptr, nullptr, QStringLiteral("AnsiString"), value);
    EXPECT_EQ(value, QStringLiteral("Курсант"));

    // A missing file is no error: an empty catalogue.
    InstallPoTranslator(dir.path() + QStringLiteral("/none.pot"));
    ASSERT_NE(PoTranslator(), nullptr);
    EXPECT_TRUE(PoTranslator()->Catalogue().isEmpty());
    // The root of the tree is turned too, and the vocabulary works without any catalogue entries.
    QLabel label(QStringLiteral("КУРСАНТ"));
    xp::applyVocabularyToTree(&label);
    EXPECT_EQ(label.text(), QStringLiteral("СЛУШАТЕЛЬ"));
}

} // namespace
} // namespace xp::ds::testing
