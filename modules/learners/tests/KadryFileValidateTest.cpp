// The learner file's checks before a save, case by case: the first failure
// shows its page and text and keeps the form open; what passes shows nothing.
#include "KadryFileFixture.h"

#include "Clock.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"
#include "TabChangeWays.h"
#include "TypeText.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>

namespace kadryfile {
namespace {

// One row of the parameterised test. Arrange gets the already open form and changes it before
// ValidateData runs. The last two members have defaults, so a row that expects a pass can stop
// after its empty Message.
struct TCheckCase
{
    const char *Name;
    std::function<void(TxpKadryEditForm *)> Arrange;
    // Empty: the check passes without a word.
    QString Message;
    // The page shown on failure (by object name).
    const char *Page = nullptr;
    // Answers to questions, in order.
    QStringList Answers = {};
};

// Reads the clock at the moment of the call, so it has to be called from inside an Arrange, not
// while the table is built. A negative Days moves further into the past: yearsAgo(16, -30) is the
// birthday of someone who turned 16 thirty days ago, clear of the birthday itself.
QDate yearsAgo(int Years, int Days = 0)
{
    return xp::now().date().addYears(-Years).addDays(Days);
}

// Goes straight to the dataset instead of typing into a box. Edit() is called only from the browse
// state, so several calls in one Arrange add up in the same edit. An invalid QDate clears the
// field; a valid one is stored at midnight, which Qt uses when the time is null.
void setDate(TxpKadryEditForm *F, const char *Field, const QDate &D)
{
    TBufDataset *t = F->Table;
    if (t->State() == dsBrowse)
        t->Edit();
    TField *f = t->FieldByName(QString::fromLatin1(Field));
    if (D.isValid())
        f->SetAsDateTime(QDateTime(D, QTime()));
    else
        f->Clear();
}

// Takes the dataset as a parameter because the login is set in PeopleTable and the other fields in
// Table. Like setDate, it enters the edit state only when the dataset is still browsing.
void setText(TBufDataset *T, const char *Field, const QString &V)
{
    if (T->State() == dsBrowse)
        T->Edit();
    T->FieldByName(QString::fromLatin1(Field))->SetAsString(V);
}

// The cases are made before the test clock is set: "{year}" and "{next}"
// in an expected text stand for this year and the next, read in the case.
QString sportYearMessage(const QString &Text)
{
    // Text is inserted as given and may itself be a placeholder. SportYearNext passes "{next}", so
    // its message holds two placeholders that withYears fills in later.
    return QStringLiteral("Год выполнения спортивного разряда не может быть равен «") + Text
           + QStringLiteral("»,\r\nтак как допустимый год выражается целым числом от 1900\r\nдо текущего года ({year}) "
                            "включительно.");
}

// Works on its own copy, since replace changes the string in place. A text without placeholders
// comes back unchanged, so the test can pass every expected message through here. With the clock
// in 2025, "{next}" becomes "2026".
QString withYears(QString Text)
{
    return Text.replace(QStringLiteral("{year}"), QString::number(xp::today().year()))
        .replace(QStringLiteral("{next}"), QString::number(xp::today().year() + 1));
}

// Whatever depends on the form or the clock has to stay inside a lambda, which runs during the
// case. The expected texts are plain strings built in advance and can carry the year only as a
// placeholder.
std::vector<TCheckCase> checkCases()
{
    // The Fixture row changes nothing and must pass; it is the baseline that lets a failure in
    // another row be put down to its Arrange. Limits are tested from both sides where possible: 15
    // and 16 years, 70 and 71 years, 11 and 12 digits, 150 and 151 points.
    return {
        {"Fixture", [](TxpKadryEditForm *) {}, QString()},
        {"Age15", [](TxpKadryEditForm *f) { setDate(f, "Birthday", yearsAgo(15, -30)); },
         QStringLiteral("Возраст обучающегося менее 16 лет"), "MainPage"},
        {"Age16", [](TxpKadryEditForm *f) { setDate(f, "Birthday", yearsAgo(16, -30)); }, QString()},
        {"Age70", [](TxpKadryEditForm *f) { setDate(f, "Birthday", yearsAgo(70, -30)); }, QString()},
        {"Age71Declined", [](TxpKadryEditForm *f) { setDate(f, "Birthday", yearsAgo(71, -30)); },
         QStringLiteral("Возраст обучающегося более 70 лет. Продолжить?"), "MainPage", {QStringLiteral("Нет")}},
        {"SportYearNow", [](TxpKadryEditForm *f) { setText(f->Table, "sport_rank_year", withYears(QStringLiteral("{year}"))); },
         QString()},
        {"SportYearNext",
         [](TxpKadryEditForm *f) { setText(f->Table, "sport_rank_year", withYears(QStringLiteral("{next}"))); },
         sportYearMessage(QStringLiteral("{next}")), "SportResultPage"},
        {"SportYear1899", [](TxpKadryEditForm *f) { setText(f->Table, "sport_rank_year", QStringLiteral("1899")); },
         sportYearMessage(QStringLiteral("1899")), "SportResultPage"},
        {"SportYearLetter", [](TxpKadryEditForm *f) { setText(f->Table, "sport_rank_year", QStringLiteral("19a0")); },
         sportYearMessage(QStringLiteral("19a0")), "SportResultPage"},
        {"SportYearBeforeBirth", [](TxpKadryEditForm *f) { setText(f->Table, "sport_rank_year", QStringLiteral("2003")); },
         QStringLiteral("Год выполнения спортивного разряда не может быть ранее даты рождения"), "SportResultPage"},
        {"SportYearAtFive",
         [](TxpKadryEditForm *f) {
             // The birthday is fixed here so that the sum does not depend on the stored file: 2009
             // - 2004 = 5, one year too early.
             setDate(f, "Birthday", QDate(2004, 1, 1));
             setText(f->Table, "sport_rank_year", QStringLiteral("2009"));
         },
         QStringLiteral("Спортивные разряды присваиваются с 6 лет"), "SportResultPage"},
        {"SportYearAtSix",
         [](TxpKadryEditForm *f) {
             // Same birthday as the case above, one year later: 2010 - 2004 = 6, the first year
             // accepted.
             setDate(f, "Birthday", QDate(2004, 1, 1));
             setText(f->Table, "sport_rank_year", QStringLiteral("2010"));
         },
         QString()},
        {"BlankDateMask", [](TxpKadryEditForm *f) { f->DocumentWhenGiveEdit->setText(QString()); }, QString()},
        {"ImpossibleDateShownTab",
         [](TxpKadryEditForm *f) { f->DocumentWhenGiveEdit->setText(QStringLiteral("31.02.2020")); },
         QStringLiteral("Установите корректную дату"), "DocPage"},
        {"ImpossibleDateHiddenTab",
         [](TxpKadryEditForm *f) {
             // The same impossible date as in the case above, but with the page's tab hidden
             // first. The expected silence shows that a box on a hidden tab does not stop the
             // save.
             f->PageControl->setTabVisible(f->PageControl->indexOf(f->DocPage), false);
             f->DocumentWhenGiveEdit->setText(QStringLiteral("31.02.2020"));
         },
         QString()},
        {"DateBeforeBirth", [](TxpKadryEditForm *f) { setDate(f, "registry_date", QDate(2003, 5, 1)); },
         QStringLiteral("Указанная дата не может быть меньше даты рождения"), "cxTabSheet1"},
        {"DateBeforeBirthDisabled",
         [](TxpKadryEditForm *f) {
             setDate(f, "registry_date", QDate(2003, 5, 1));
             // The date alone is refused in DateBeforeBirth; disabling its box is the one
             // difference that turns the result into a pass.
             f->edtRegistryDate->setEnabled(false);
         },
         QString()},
        {"LoginWithBlank", [](TxpKadryEditForm *f) { setText(f->PeopleTable.get(), "Login", QStringLiteral("bel ov")); },
         QStringLiteral("Логин не должен содержать пробелов."), "MainPage"},
        {"LoginAutoNotChecked",
         [](TxpKadryEditForm *f) {
             // Another person's login is "<Авто>" too: no uniqueness check.
             dataModule().ExecuteSQL(QStringLiteral("UPDATE people SET login = '<Авто>' WHERE mid = 9532"));
             setText(f->PeopleTable.get(), "Login", QStringLiteral("<Авто>"));
         },
         QString()},
        {"LoginOfAnother", [](TxpKadryEditForm *f) { setText(f->PeopleTable.get(), "Login", QStringLiteral("orlova")); },
         QStringLiteral("*"), "MainPage"},
        {"UnknownSex", [](TxpKadryEditForm *f) { setText(f->Table, "Sex", QStringLiteral("неизвестно")); },
         QStringLiteral("Некорректно указан пол"), "MainPage"},
        {"OldPassportAfterCurrent",
         [](TxpKadryEditForm *f) {
             setDate(f, "DocumentWhenGive", QDate(2019, 6, 1));
             // The earlier passport is dated a year after the current one, so the pair is in the
             // wrong order although either date is possible by itself.
             setDate(f, "olddocumentwhengive", QDate(2020, 6, 1));
         },
         QStringLiteral("Дата выдачи ранее выданного паспорта должна быть меньше даты выдачи текущего"), "DocPage"},
        {"DrivingLicenseAfterExpiry",
         [](TxpKadryEditForm *f) {
             setDate(f, "DrivingLicenseIssueDate", QDate(2024, 6, 1));
             setDate(f, "DrivingLicenseExpireDate", QDate(2023, 6, 1));
         },
         QStringLiteral("Дата выдачи водительского удостоверения должна быть меньше даты окончания срока действия"),
         "DocPage"},
        {"EntranceAfterLeaving",
         [](TxpKadryEditForm *f) {
             setDate(f, "entrancedate", QDate(2024, 9, 1));
             setDate(f, "DateLeavePansion", QDate(2023, 6, 1));
         },
         QStringLiteral("Дата начала образования должна быть меньше даты выбытия"), "EducationPage"},
        {"PersonalNumber11", [](TxpKadryEditForm *f) { setText(f->Table, "MIdN", QStringLiteral("12345678901")); },
         QStringLiteral("Некорректный ВИН"), "MainPage"},
        {"PersonalNumber12", [](TxpKadryEditForm *f) { setText(f->Table, "MIdN", QStringLiteral("123456789012")); },
         QString()},
        {"CardOfAnotherFile", [](TxpKadryEditForm *f) { setText(f->Table, "rfidid", QStringLiteral("CARD-9532")); },
         QStringLiteral("Пользователь с таким номером карты уже существует"), "MainPage"},
        {"OwnCard", [](TxpKadryEditForm *f) { setText(f->Table, "rfidid", QStringLiteral(" CARD-9531 ")); }, QString()},
        {"Score0", [](TxpKadryEditForm *f) { f->EgeMathemEdit->setText(QStringLiteral("0")); },
         QStringLiteral("Значение должно быть от 1 до 150 или пустым"), "cxTabSheet1"},
        {"Score151", [](TxpKadryEditForm *f) { f->EgeGrade4->setText(QStringLiteral("151")); },
         QStringLiteral("Значение должно быть от 1 до 150 или пустым"), "cxTabSheet1"},
        {"Score150", [](TxpKadryEditForm *f) {
             // Both ends of the allowed range in one case, in two different boxes: 150 and 1 pass,
             // while 151 and 0 are refused in the rows above.
             f->EgeMathemEdit->setText(QStringLiteral("150"));
             f->EgeGrade4->setText(QStringLiteral("1"));
         },
         QString()},
        {"TacticsTooLarge", [](TxpKadryEditForm *f) { f->cxTactPractice->setText(QStringLiteral("100001")); },
         QStringLiteral("Некорректное значение"), "cxTabSheet1"},
    };
}

// Joins the form fixture with the table row. GoogleTest builds a new fixture object for each row,
// so queued answers and shown texts kept in it do not carry over to the next.
class FileChecks : public KadryFileTest, public ::testing::WithParamInterface<TCheckCase>
{
};

TEST_P(FileChecks, TheFirstFailureShowsItsPageAndTextAndKeepsTheData)
{
    const TCheckCase &c = GetParam();
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    c.Arrange(f);
    // Answers are queued before the check starts, because the boxes come up while ValidateData is
    // still running and the test gets no turn in between.
    for (const QString &a : c.Answers)
        boxes->press(a);
    // A row with a message but no answers of its own expects a plain notice, which is closed with
    // its one button. A passing row queues nothing.
    if (!c.Message.isEmpty() && c.Answers.isEmpty())
        boxes->press(QStringLiteral("Ок"));
    // No row expects OtherPage, so the page found after a failure must have been brought up by
    // ValidateData and was not simply left open.
    f->PageControl->setCurrentWidget(f->OtherPage);
    const bool ok = f->ValidateData();
    // A pass must also be silent: a true result with a box shown on the way counts as a failure.
    // Returning here also keeps the null Page of these rows from being read below.
    if (c.Message.isEmpty()) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
        return;
    }
    EXPECT_FALSE(ok);
    // Has to be an ASSERT: constFirst below must not be called on an empty list.
    ASSERT_FALSE(shown().isEmpty());
    // "*" stands for a message whose wording is not compared. Such a row still needs some text
    // shown, the right page and a false result.
    if (c.Message != QLatin1String("*"))
        EXPECT_EQ(shown().constFirst(), withYears(c.Message));
    EXPECT_EQ(f->PageControl->currentWidget()->objectName(), QString::fromLatin1(c.Page));
    EXPECT_TRUE(f->isVisible());
}

// The row's Name becomes part of the test name, so it must be unique and consist of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, FileChecks, ::testing::ValuesIn(checkCases()),
                         [](const ::testing::TestParamInfo<TCheckCase> &i) { return std::string(i.param.Name); });

using FileCheckSteps = KadryFileTest;

TEST_F(FileCheckSteps, ALargePhotoIsMadeSmallerAndNeverRefused)
{
    // Noise does not compress: a large JPEG.
    QImage big(1400, 1400, QImage::Format_RGB32);
    // A fixed seed gives the same picture, and so the same JPEG size, on every run.
    QRandomGenerator noise(7);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, noise.generate());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(big.save(&buffer, "jpg", 95));
    // Guards the test itself: unless the picture starts above 0x80000 (524288) bytes, the size
    // check at the end would hold without any shrinking.
    ASSERT_GT(jpeg.size(), 0x80000);
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    if (f->Table->State() == dsBrowse)
        f->Table->Edit();
    f->Table->FieldByName(QStringLiteral("Photo"))->SetAsBytes(jpeg);
    EXPECT_TRUE(f->ValidateData());
    const QByteArray stored = f->Table->FieldByName(QStringLiteral("Photo"))->AsBytes();
    // Three checks together: the photo fits the limit, was not just emptied to fit it, and still
    // decodes as an image.
    EXPECT_LE(stored.size(), 0x80000);
    EXPECT_GT(stored.size(), 0);
    EXPECT_FALSE(QImage::fromData(stored).isNull());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(FileCheckSteps, TheChecksRunInOrderAndTheFirstFailureWins)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Three faults: the login (step 8) comes before the personal number
    // (20) and the score (24).
    setText(f->PeopleTable.get(), "Login", QStringLiteral("a b"));
    setText(f->Table, "MIdN", QStringLiteral("1"));
    f->EgeMathemEdit->setText(QStringLiteral("0"));
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->ValidateData());
    // Comparing the whole list proves that exactly one box came up: the run stopped at the login
    // and did not go on to the other two faults.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Логин не должен содержать пробелов.")});
    setText(f->PeopleTable.get(), "Login", QStringLiteral("belov"));
    // The second run needs its own queued answer. With the login corrected, the number "1" is now
    // the first fault, and the score "0" behind it is still not reported.
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(shown().constLast(), QStringLiteral("Некорректный ВИН"));
    // The entered values stay.
    EXPECT_EQ(f->EgeMathemEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("MIdN"))->AsString(), QStringLiteral("1"));
}

// ИНН and СНИЛС typed into their boxes on the main page, another page's tab
// clicked and the file saved with its button: a wrong one brings its page
// back with its message, keeps the input and stores nothing; a right one,
// or none, is stored as it was checked.
TEST_F(FileCheckSteps, TheTaxAndInsuranceNumbersAreCheckedOnSave)
{
    const struct
    {
        // An empty message means the save must succeed, and then stored holds the expected
        // "inn|INILA" pair. Refused rows leave stored null, and it is not read for them. For
        // 123456789 the weighted sum 9·1 + 8·2 + ... + 1·9 is 165, and 165 mod 101 = 64, so the
        // ending 64 passes and 01 does not.
        const char *inn, *snils, *message, *stored;
    } cases[] = {
        {"12345", "", "ИНН указан неправильно", nullptr},
        {"12345678901", "", "ИНН указан неправильно", nullptr},
        {"7701234567ab", "", "ИНН указан неправильно", nullptr},
        {"770123456789", "", "ИНН указан неправильно", nullptr}, // its check digits wrong
        {"770123456703", "123456", "СНИЛС указан неправильно", nullptr},
        {"770123456703", "1234567896", "СНИЛС указан неправильно", nullptr}, // one digit short
        {"770123456703", "12345678901", "СНИЛС указан неправильно", nullptr}, // its check number wrong
        {"770123456703", "12345678964", "", "770123456703|123-456-789 64"},
        // Stored as checked, without the blanks around it (the no-break ones
        // of a number copied from a document too).
        {" 7701234560 ", "", "", "7701234560|"},
        {"\u00a07701234560\u00a0", "", "", "7701234560|"},
        {"", "", "", "|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.inn) + " / " + c.snils);
        // Both columns start with a marker that no row types. After a refused save it must still
        // be there, and after an accepted one it must be gone, even when the boxes were left
        // empty.
        ASSERT_EQ(db().errorOf(QStringLiteral("update xp_personal_file set inn = 'было', \"INILA\" = 'было' where "
                                              "xp_pf_id = 9631")),
                  QString());
        TxpKadryEditForm *f = open(9631);
        ASSERT_TRUE(f);
        for (const auto &[box, text] : {std::pair{f->INNMaskEdit, c.inn}, std::pair{f->INILA_cxDBMaskEdit, c.snils}}) {
            xp::testing::showPageOf(box);
            ASSERT_TRUE(box->isVisible());
            QTest::mouseClick(box, Qt::LeftButton);
            // The marker from the database is in the box at this point; it is removed first so
            // that the typed keys make up the whole text.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, QString::fromUtf8(text));
        }
        // Leaves the page with the two boxes, so that finding MainPage in front after a refusal
        // proves that the save brought it back.
        xp::testing::showPageOf(f->OtherPage);
        ASSERT_EQ(f->PageControl->currentWidget(), f->OtherPage);
        // Taken before the save, to compare with the box afterwards. The check below also shows
        // that the box accepted the keys as typed, blanks and letters included.
        const QString typedInn = f->INNMaskEdit->text();
        EXPECT_EQ(typedInn, QString::fromUtf8(c.inn));
        if (*c.message)
            boxes->press(QStringLiteral("Ок"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        // concat_ws skips NULLs, so the separator tells empty from NULL: the expected
        // "7701234560|" and "|" hold only if the blank numbers are stored as empty strings.
        const QString stored = q(QStringLiteral("select concat_ws('|', inn, \"INILA\") from xp_personal_file where "
                                                "xp_pf_id = 9631"));
        if (*c.message) {
            EXPECT_EQ(shown(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->INNMaskEdit->text(), typedInn);
            EXPECT_EQ(stored, QStringLiteral("было|было"));
        } else {
            EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
            EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        }
        // A refused save leaves the form open, and it has to go before the next row opens the same
        // file. The flag is set first because close() acts on it at once.
        if (f->isVisible()) {
            f->CloseWithoutQuestion = true;
            f->close();
        }
    }
}

// A stored number the file would not take (an enrolled applicant's, a
// generated one) is shown marked with its message and does not stop the save
// of anything else; once the user changes it, it is checked.
TEST_F(FileCheckSteps, AStoredWrongNumberIsMarkedAndStopsOnlyWhenChanged)
{
    // Written by SQL, past the form's checks: five digits are too few for the first number, and
    // the second ends in 01 where its digits give 64.
    ASSERT_EQ(db().errorOf(QStringLiteral("update xp_personal_file set inn = '12345', \"INILA\" = '123-456-789 01' "
                                          "where xp_pf_id = 9631")),
              QString());
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The marks are read straight after opening, before any edit or save. The untouched MIdNEdit
    // serves as the counterexample without a mark.
    EXPECT_EQ(f->INNMaskEdit->toolTip(), QStringLiteral("ИНН указан неправильно"));
    EXPECT_EQ(f->INILA_cxDBMaskEdit->toolTip(), QStringLiteral("СНИЛС указан неправильно"));
    EXPECT_TRUE(f->MIdNEdit->toolTip().isEmpty());
    xp::testing::showPageOf(f->BirthplaceEdit);
    QTest::mouseClick(f->BirthplaceEdit, Qt::LeftButton);
    f->BirthplaceEdit->selectAll();
    xp::testing::typeText(f->BirthplaceEdit, QStringLiteral("г. Тула"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // No answer was queued for this save, and none may be needed. The query below then shows the
    // new birthplace next to both wrong numbers, unchanged.
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', birthplace, inn, \"INILA\") from xp_personal_file where xp_pf_id = "
                               "9631")),
              QStringLiteral("г. Тула|12345|123-456-789 01"));
    if (f->isVisible()) {
        f->CloseWithoutQuestion = true;
        f->close();
    }

    f = open(9631);
    ASSERT_TRUE(f);
    xp::testing::showPageOf(f->INNMaskEdit);
    QTest::mouseClick(f->INNMaskEdit, Qt::LeftButton);
    // End puts the cursor behind the stored digits, so the key makes 123456: a changed number that
    // is still wrong, which is what brings the check into play.
    QTest::keyClick(f->INNMaskEdit, Qt::Key_End);
    QTest::keyClicks(f->INNMaskEdit, QStringLiteral("6"));
    boxes->press(QStringLiteral("Ок"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("ИНН указан неправильно")});
    // The refused save must leave the old value in the table, not the six digits now in the box.
    EXPECT_EQ(q(QStringLiteral("select inn from xp_personal_file where xp_pf_id = 9631")), QStringLiteral("12345"));
}

} // namespace
} // namespace kadryfile
