// The applicant record against the real database: creation lists, a new
// and a stored applicant, validation, the save sequence with its numbers,
// and the programme choice.
#include "ApplicantFixture.h"

#include "Clock.h"
#include "TabChangeWays.h"
#include "TypeText.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxMaskEdit.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpApplicantEditFormUnit.h"
#include "xpEditFormUnit.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Opens a blank record with record(0) and reads each list back from the form. Most order checks
// compare whole lists, so an added, missing or moved entry fails the test, while the district
// check compares positions only.
TEST_F(ApplicantEdit, CreationFillsTheListsInTheirOrder)
{
    // Adds an intake whose school year starts in 2026, so there are dated intakes of two different
    // years. The expected order then shows the newest first and the intake with no year in its
    // name last.
    run(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (902, '2026-2027', '2026-09-01', "
                       "'2027-07-31'); INSERT INTO studyyears (syid, number, name, school_year) VALUES (902, '2026', "
                       "'Набор 2026 года', 902)"));
    TxpApplicantEditForm *f = record(0);
    ASSERT_TRUE(f);
    QStringList years;
    // The database is a real one and may hold intakes of its own. Keeping keys of 900 and above
    // limits the comparison to the rows made for testing.
    for (f->qryStudyYears->First(); !f->qryStudyYears->Eof(); f->qryStudyYears->Next())
        if (f->qryStudyYears->Fields()[0]->AsInteger() >= 900)
            years << f->qryStudyYears->Fields()[1]->AsString();
    EXPECT_EQ(years, (QStringList{QStringLiteral("Набор 2026 года"), QStringLiteral("Набор 2025 года"),
                                  QStringLiteral("Набор без года")}));
    TBufDataset *countries = f->qryCountries.get();
    countries->First();
    EXPECT_EQ(countries->Fields()[1]->AsString(), QStringLiteral("Россия"));
    EXPECT_EQ(countries->Fields()[0]->AsInteger(), 1);
    // Both dictionaries must lead with key 0, "Нет", because a new applicant gets "0" in
    // right_to_enter and advantage_to_enter. Without that row the default would have nothing to
    // show.
    for (TBufDataset *d : {static_cast<TBufDataset *>(f->qryRightToEnter.get()),
                           static_cast<TBufDataset *>(f->qryAdvantageToEnter.get())}) {
        d->First();
        EXPECT_EQ(d->Fields()[0]->AsInteger(), 0);
        EXPECT_EQ(d->Fields()[1]->AsString(), QStringLiteral("Нет"));
    }
    f->qryCauseFailureEmpty->First();
    EXPECT_EQ(f->qryCauseFailureEmpty->Fields()[1]->AsString(), QString());
    // The failure causes exist twice: as they are, and with a blank row in front. One extra
    // record, and no more, shows that the blank row is the whole difference.
    EXPECT_EQ(f->qryCauseFailureEmpty->RecordCount(), f->qryCauseFailure->RecordCount() + 1);
    EXPECT_EQ(itemsOf(f->cbScanSize), (QStringList{QStringLiteral("По размеру"), QStringLiteral("25%"),
                                                   QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%")}));
    // The key of a scan size is its percentage: 0 stands for "По размеру" and 100 for the last
    // entry. Index and key differ, so code that uses the index as a percentage would read 4 for
    // full size.
    EXPECT_EQ(ItemKey(f->cbScanSize, 0), 0);
    EXPECT_EQ(ItemKey(f->cbScanSize, 4), 100);
    EXPECT_EQ(f->cbScanSize->currentIndex(), 0);
    EXPECT_EQ(itemsOf(f->EditProfCompetenceCategory),
              (QStringList{QString(), QStringLiteral("1 категория"), QStringLiteral("2 категория"),
                           QStringLiteral("3 категория"), QStringLiteral("4 категория")}));
    // Filling the list must leave the combo box with its events unlocked, or a later choice by the
    // user could go unnoticed.
    EXPECT_FALSE(f->EditProfCompetenceCategory->EventsLocked());
    // Both ends of the year range count: 2040 - 1970 + 1 = 71 entries, so index 70 is 2040 below.
    EXPECT_EQ(f->officer_level_year_from->count(), 71);
    EXPECT_EQ(f->army_year_from->itemText(0), QStringLiteral("1970"));
    EXPECT_EQ(f->army_year_from->itemText(70), QStringLiteral("2040"));
    // Districts, fleets, flotillas, the rest; nothing archived.
    const QStringList districts = itemsOf(f->cbFatherDistrict);
    ASSERT_FALSE(districts.isEmpty());
    EXPECT_EQ(districts.first(), QString());
    EXPECT_LT(districts.indexOf(QStringLiteral("Южный военный округ [03]")), districts.indexOf(QStringLiteral("Балтийский флот")));
    EXPECT_LT(districts.indexOf(QStringLiteral("Балтийский флот")), districts.indexOf(QStringLiteral("Амурская флотилия")));
    EXPECT_LT(districts.indexOf(QStringLiteral("Амурская флотилия")), districts.indexOf(QStringLiteral("Главное командование")));
    EXPECT_GE(districts.indexOf(QStringLiteral("Главное командование")), 0);
    // indexOf gives -1 for an entry that is not there, which is the wanted result for this
    // archived district.
    EXPECT_EQ(districts.indexOf(QStringLiteral("Уральский военный округ")), -1);
    EXPECT_EQ(itemsOf(f->cbEducationLevel),
              (QStringList{QStringLiteral("Среднее общее образование"), QStringLiteral("Среднее профессиональное образование"),
                           QStringLiteral("Бакалавриат"), QStringLiteral("Специалитет"), QStringLiteral("Магистратура"),
                           QStringLiteral("Подготовка кадров высшей квалификации"),
                           QStringLiteral("Дополнительное профессиональное образование")}));
    EXPECT_EQ(itemsOf(f->SexEdit), (QStringList{QStringLiteral("мужской"), QStringLiteral("женский")}));
    EXPECT_EQ(itemsOf(f->categoryapplicantedit), ApplicantCategories());
    // The space after the word belongs to the list entry. Trimming either side of the comparison
    // would break the match.
    EXPECT_EQ(itemsOf(f->stateEdit).at(1), QStringLiteral("Прибыл "));
}

// Key 0 asks for a new record. The defaults are read from the table's fields rather than from the
// controls, so the test sees what a save would write.
TEST_F(ApplicantEdit, ANewApplicantStartsWithTheDefaults)
{
    TxpApplicantEditForm *f = record(0);
    ASSERT_TRUE(f);
    auto text = [f](const char *n) { return f->Table->FieldByName(QString::fromLatin1(n))->AsString(); };
    EXPECT_FALSE(f->Table->FieldByName(u"mil_reserve")->AsBoolean());
    // The check above cannot tell an explicit false from a field that was left unset, so the null
    // state is checked separately.
    EXPECT_FALSE(f->Table->FieldByName(u"mil_reserve")->IsNull());
    EXPECT_EQ(text("right_to_enter"), QStringLiteral("0"));
    EXPECT_EQ(text("advantage_to_enter"), QStringLiteral("0"));
    // The form takes its time from the test clock, so the date can be compared exactly, without a
    // tolerance.
    EXPECT_EQ(f->Table->FieldByName(u"date")->AsDateTime(), applicantTestNow);
    EXPECT_EQ(text("Child_Class"), QStringLiteral("1"));
    EXPECT_EQ(text("Sex"), QStringLiteral("мужской"));
    EXPECT_EQ(text("Category"), QStringLiteral("Полные семьи"));
    EXPECT_EQ(text("idcountry"), QStringLiteral("1"));
    // The keys of the nationality and of the basis of learning are looked up by code and name,
    // since they belong to the database's own dictionaries and could differ from one database to
    // another.
    EXPECT_EQ(text("nationality"), scalar(QStringLiteral("SELECT idokin FROM okin WHERE code = '001' AND idrazdel = 3")));
    EXPECT_EQ(text("basis_of_learning"),
              scalar(QStringLiteral("SELECT id FROM svo_codes WHERE razdel_code = '790002' AND name = 'Бюджетная'")));
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsPrivileges)));
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsMedicine)));
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    // An index of -1 means nothing is selected: a new applicant has no programme yet from which a
    // preparation level could follow.
    EXPECT_EQ(f->cbPreparationLevel->currentIndex(), -1);
    // Without an owning list nothing is seeded: no year, and so all plans'
    // faculties of any year for the first fill.
    EXPECT_TRUE(f->Table->FieldByName(u"studyyear")->IsNull());
    EXPECT_EQ(itemsOf(f->cbFaculty),
              (QStringList{QStringLiteral("Радиотехнический факультет"), QStringLiteral("Факультет управления")}));
}

// The list window that opens the record passes its filters through an owner object. Each case sets
// the filters, opens a new record and compares four seeded fields as one string, with an empty
// part where nothing was seeded.
TEST_F(ApplicantEdit, TheListsFiltersSeedANewApplicant)
{
    struct Case
    {
        // A zero in Year or Faculty means the list is not filtered by it. Year 0 still seeds a
        // year, worked out from the clock, while Faculty 0 leaves the field empty.
        int Year, Programme, Faculty;
        QString Category;
        QString Expected; // studyyear|edu_program|faculty|category
    };
    const QString third = ApplicantCategories().at(2);
    const Case cases[] = {
        {901, 902, 902, third, QStringLiteral("901|902|902|") + third},
        // All years: the year whose school year begins this calendar year;
        // no faculty chosen; "Все" is no category.
        {0, 901, 0, QStringLiteral("Все"), QStringLiteral("901|901||")},
    };
    for (const Case &c : cases) {
        ListOwner owner;
        owner.Year = c.Year;
        owner.Programme = c.Programme;
        owner.Faculty = c.Faculty;
        owner.Category = c.Category;
        TxpApplicantEditForm *f = record(0, &owner);
        ASSERT_TRUE(f);
        QStringList got;
        for (const char *n : {"studyyear", "edu_program", "faculty", "category_aplicant"})
            got << f->Table->FieldByName(QString::fromLatin1(n))->AsString();
        // In the second case the clock stands in 2025, so the year becomes 901 although the filter
        // gave 0. Faculty and category stay empty, which gives "901|901||".
        EXPECT_EQ(got.join(QLatin1Char('|')), c.Expected);
        // Lets go of the current form before the next one is opened. The pointer f must not be
        // used after this.
        m_ref.reset();
    }
    // A clock in a year without an intake leaves the year empty.
    applicantTestNow = QDateTime(QDate(2031, 3, 1), QTime(9, 0), Qt::UTC);
    // The owner keeps its default filters here, so the only possible source of a year is the
    // clock, now set to 2031.
    ListOwner owner;
    TxpApplicantEditForm *f = record(0, &owner);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Table->FieldByName(u"studyyear")->IsNull());
}

TEST_F(ApplicantEdit, AStoredApplicantLoadsIntoItsControls)
{
    // The last two arguments are pieces of an INSERT: extra columns and their values, each
    // beginning with a comma. Both must list the items in the same order, so here group_nr gets 7
    // and edu_program gets 903.
    const int key = applicant(QStringLiteral("Петров"), 18,
                              QStringLiteral(", inila, inn, grade_avg, right_to_enter, isstudent, faculty, "
                                             "training_direct, \"MilitaryProfession\", group_nr, edu_program"),
                              QStringLiteral(", '123-456-789 01', '540123456789', 4.5, 0, 1, 904, 904, 906, 7, 903"));
    // A personal file linked to the applicant is what locks the right-to-enter and student
    // controls below. The second half of the test deletes it and expects both to be enabled again.
    run(QStringLiteral("INSERT INTO xp_personal_file (mid, applicantid) VALUES (9999, %1)").arg(key));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->LastNameEdit->text(), QStringLiteral("Петров"));
    EXPECT_EQ(f->edINILA->text(), QStringLiteral("123-456-789 01"));
    EXPECT_EQ(f->edINN->text(), QStringLiteral("540123456789"));
    EXPECT_FALSE(f->edtRightToEnter->isEnabled());
    EXPECT_FALSE(f->chbIsStudent->isEnabled());
    // The stored 4.5 is shown with two decimals. The separator depends on the locale, so both the
    // comma and the full stop are accepted.
    EXPECT_TRUE(f->edGradeAvg->text() == QStringLiteral("4,50") || f->edGradeAvg->text() == QStringLiteral("4.50"))
        << f->edGradeAvg->text().toStdString();
    // Specialist level: the individual points, not the average grade.
    EXPECT_EQ(f->cbEducationLevel->currentText(), QStringLiteral("Специалитет"));
    EXPECT_FALSE(f->edIndividualProgress->isHidden());
    EXPECT_TRUE(f->edGradeAvg->isHidden());
    // Stored choices no plan offers any more still show and are selected.
    EXPECT_EQ(GetSelectedKey(f->cbFaculty, 0), 904);
    EXPECT_EQ(GetSelectedKey(f->cbTrainDir, 0), 904);
    EXPECT_EQ(GetSelectedKey(f->cbMilProf, 0), 906);
    EXPECT_EQ(f->edGroupNo->currentText(), QStringLiteral("7"));
    // Preparation level of programme 903.
    EXPECT_EQ(GetSelectedKey(f->cbPreparationLevel, -1), 2);
    // Loading a stored record sets many controls. That alone must not leave the flag raised, as
    // only a change made afterwards should count.
    EXPECT_FALSE(f->DisciplineRequery);
    m_ref.reset();

    // Changes two things at once for the reopened record: the personal file goes, which unlocks
    // the controls, and the level becomes 1676, which swaps the individual points for the average
    // grade. QString::arg replaces every %1, so one key serves both statements.
    run(QStringLiteral("DELETE FROM xp_personal_file WHERE applicantid = %1; UPDATE xp_applicant SET right_to_enter = 1, "
                       "education_level = 1676 WHERE xp_key = %1")
            .arg(key));
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtRightToEnter->isEnabled());
    EXPECT_TRUE(f->chbIsStudent->isEnabled());
    EXPECT_FALSE(f->edGradeAvg->isHidden());
    EXPECT_TRUE(f->edIndividualProgress->isHidden());
}

// Each case takes the same valid stored applicant and spoils a single value, so the expected
// warning can have only one cause. Nothing is saved, and the row stays valid for the next case.
TEST_F(ApplicantEdit, ValidationStopsAtTheFirstFailure)
{
    struct Case
    {
        const char *Name;
        // Spoils one value on the open form. Some cases write the field and others clear the combo
        // box's selection, so validation has to notice both ways of leaving a value out.
        std::function<void(TxpApplicantEditForm *)> Change;
        QString Warning;
    };
    const Case cases[] = {
        {"surname", [](TxpApplicantEditForm *f) { set(f, "Child_LastName", QStringLiteral("   ")); },
         QStringLiteral("Укажите фамилию.")},
        {"year", [](TxpApplicantEditForm *f) { set(f, "studyyear", QVariant()); }, QStringLiteral("Укажите год набора.")},
        {"category", [](TxpApplicantEditForm *f) { f->categoryapplicantedit->setCurrentIndex(-1); },
         QStringLiteral("Укажите категорию кандидата.")},
        {"level", [](TxpApplicantEditForm *f) { f->cbEducationLevel->setCurrentIndex(-1); },
         QStringLiteral("Укажите уровень образования")},
        {"sex", [](TxpApplicantEditForm *f) { f->SexEdit->setCurrentIndex(-1); }, QStringLiteral("Укажите пол кандидата.")},
        {"birth", [](TxpApplicantEditForm *f) { set(f, "Child_Birth", QVariant()); },
         QStringLiteral("Укажите дату рождения.")},
        {"young", [](TxpApplicantEditForm *f) { set(f, "Child_Birth", applicantTestNow.date().addYears(-15)); },
         QStringLiteral("Возраст курсанта менее 16 лет")},
        {"old", [](TxpApplicantEditForm *f) { set(f, "Child_Birth", applicantTestNow.date().addYears(-51)); },
         QStringLiteral("Возраст курсанта более 50 лет")},
    };
    const int key = applicant(QStringLiteral("Сидоров"), 18);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        // Starts on another page on purpose. The check that the main page is current afterwards
        // then proves that validation itself moved there, to the field at fault.
        f->PageControl->setCurrentWidget(f->tsParents);
        c.Change(f);
        // boxes() runs the action, answers the message boxes with the given buttons and returns
        // their texts. A list of exactly one text shows that validation stopped at the first
        // failure instead of going on to the next check.
        EXPECT_EQ(boxes([&] { EXPECT_FALSE(f->ValidateData()); }, {QStringLiteral("Ок")}), QStringList{c.Warning});
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
        m_ref.reset();
    }
    // 16 and 50 pass.
    for (int age : {16, 50}) {
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        set(f, "Child_Birth", applicantTestNow.date().addYears(-age));
        set(f, "category_aplicant", ApplicantCategories().at(4));
        // The fifth category is used so that an age of 50 brings up no message. An empty list then
        // means both bounds are inclusive: 16 and 50 pass, while 15 and 51 were refused above.
        EXPECT_TRUE(boxes([&] { EXPECT_TRUE(f->ValidateData()); }).isEmpty()) << age;
        m_ref.reset();
    }
}

// Checks the age rule first as a plain function, then through a save on the form. The limit
// belongs to the category and is the last age that passes without a question.
TEST_F(ApplicantEdit, AgeQuestionsFollowTheCategoryTable)
{
    const QString q22 = QStringLiteral("Возраст кандидата более 22 лет\n\rПродолжить сохранение?");
    // The limit of the first category is 22, and the question comes only above it: 22 gives an
    // empty text, 23 gives the question.
    EXPECT_EQ(ApplicantAgeQuestion(22, ApplicantCategories().at(0)), QString());
    EXPECT_EQ(ApplicantAgeQuestion(23, ApplicantCategories().at(0)), q22);
    EXPECT_EQ(ApplicantAgeQuestion(25, ApplicantCategories().at(1)),
              QStringLiteral("Возраст кандидата более 24 лет\n\rПродолжить сохранение?"));
    // The list's 27-year text is never asked about; the table's 25-year one is.
    EXPECT_EQ(ApplicantAgeQuestion(40, ApplicantCategories().at(2)), QString());
    // The limit is found by the category's text. The table's third text differs from the one in
    // the selection list, so the table's own text has to be passed in to get this question at 26.
    EXPECT_EQ(ApplicantAgeQuestion(26, ApplicantAgeLimits()[2].Category),
              QStringLiteral("Возраст кандидата более 25 лет\n\rПродолжить сохранение?"));
    EXPECT_EQ(ApplicantAgeQuestion(31, ApplicantCategories().at(3)),
              QStringLiteral("Возраст кандидата более 30 лет\n\rПродолжить сохранение?"));
    EXPECT_TRUE(ApplicantAgeLimits()[2].Category.endsWith(QStringLiteral("возраста 25 лет")));
    // Whole years by 365.25 days: the day before the 16th birthday is 15.
    EXPECT_EQ(ApplicantAgeYears(QDate(2009, 7, 11), applicantTestNow), 15);
    // From 9 July 2009 to 10 July 2025 is 5845 days, and 5845 / 365.25 is just over 16. From 11
    // July it is 5843 days, which gives 15.99 and is cut down to 15.
    EXPECT_EQ(ApplicantAgeYears(QDate(2009, 7, 9), applicantTestNow), 16);

    // On the form: "Нет" keeps it open and writes nothing.
    const int key = applicant(QStringLiteral("Кузнецов"), 23);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    set(f, "Child_FirstName", QStringLiteral("Олег"));
    // An applicant of 23 is over the limit of 22, so the save asks. The answer "Нет" must leave
    // the stored first name as it was and LastSaveOK false.
    EXPECT_EQ(save(f, {QStringLiteral("Нет")}), QStringList{q22});
    EXPECT_EQ(stored(key, QStringLiteral("child_firstname")), QStringLiteral("Иван"));
    EXPECT_FALSE(f->LastSaveOK);
    // The same form is saved again without reopening it. The refused save must therefore have kept
    // the edited name and left the form able to save.
    EXPECT_EQ(save(f, {QStringLiteral("Да")}), QStringList{q22});
    EXPECT_EQ(stored(key, QStringLiteral("child_firstname")), QStringLiteral("Олег"));
    m_ref.reset();

    // The third category saves at 26 without a question.
    const int other = applicant(QStringLiteral("Морозов"), 26);
    // The category is replaced by the third entry of the selection list, the one for which the age
    // function gave no question even at 40.
    run(QStringLiteral("UPDATE xp_applicant SET category_aplicant = '%1' WHERE xp_key = %2")
            .arg(ApplicantCategories().at(2))
            .arg(other));
    f = record(other);
    ASSERT_TRUE(f);
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_TRUE(f->LastSaveOK);
}

// Finds the exact size limit by building a picture whose file length can be set to the byte.
// Picture sizes just at the limit and one byte above it then show on which side the refusal
// begins.
TEST_F(ApplicantEdit, APhotoIsMeasuredAsWrittenInItsOwnFormat)
{
    // A grey picture one pixel high: its PGM text grows by one byte a pixel.
    auto picture = [](int Width) {
        // Format_Grayscale8 holds one byte a pixel and the picture has a single row, so the width
        // alone decides the length of the pixel data.
        QImage i(Width, 1, QImage::Format_Grayscale8);
        i.fill(128);
        return i;
    };
    const qint64 base = ApplicantPhotoSize(picture(524000), "pgm");
    // The header holds the width as text, so its length stays the same only while the number of
    // digits does. Measuring at 524000 and adding the missing bytes as pixels keeps six digits: a
    // base 200 bytes short would give a width of 524200.
    const int width = int(524000 + (ApplicantPhotoLimit - base));
    // These two checks guard the arithmetic above. If the header had changed its length, the test
    // would stop here rather than blame the form.
    ASSERT_EQ(ApplicantPhotoSize(picture(width), "pgm"), ApplicantPhotoLimit);
    ASSERT_EQ(ApplicantPhotoSize(picture(width + 1), "pgm"), ApplicantPhotoLimit + 1);

    const int key = applicant(QStringLiteral("Волков"), 20);
    for (int extra : {0, 1}) {
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        // The picture is handed over together with its format name, because the size check has to
        // measure it in that format. Another encoding would give a different length and move the
        // boundary.
        ASSERT_TRUE(f->Photo->SetPicture(picture(width + extra), "pgm"));
        // At the limit no box is expected, so no answer is prepared. One byte more brings up one
        // box, closed with "Ок". The result of ValidateData is not looked at, only the messages.
        const QStringList shown = boxes([&] { f->ValidateData(); }, extra ? QStringList{QStringLiteral("Ок")} : QStringList{});
        EXPECT_EQ(shown, extra ? QStringList{QStringLiteral("Размер изображения слишком большой.")} : QStringList{});
        m_ref.reset();
    }
}

// A registration number is the two-digit code of the surname's first letter followed by a
// three-digit count. The count covers the numbered applicants of the year whose letters share that
// code.
TEST_F(ApplicantEdit, RegistrationNumbersCountTheLettersOfOneCode)
{
    // Three numbered applicants of the year whose surnames map to the code of "И".
    applicant(QStringLiteral("Ильин"), 18, QStringLiteral(", pers_file_nr"), QStringLiteral(", '09001'"));
    applicant(QStringLiteral("Йотов"), 18, QStringLiteral(", pers_file_nr"), QStringLiteral(", '09002'"));
    // The leading space and the small letter are deliberate: this surname must still be counted
    // under the code of "И".
    applicant(QStringLiteral(" игнатьев"), 18, QStringLiteral(", pers_file_nr"), QStringLiteral(", '09003'"));
    // This applicant has no number and must not be counted. If it were, the next number would be
    // 09005 instead of 09004.
    applicant(QStringLiteral("Исаев"), 18);
    // The expected numbers rest on the database's own letter table, so it is checked first: both
    // letters share a code, and that code is 9. PostgreSQL returns a true boolean as "t".
    EXPECT_EQ(scalar(QStringLiteral("SELECT letter2regnum('И') = letter2regnum('Й')")), QStringLiteral("t"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT letter2regnum('И')")), QStringLiteral("9"));

    TxpApplicantEditForm *f = record(0);
    ASSERT_TRUE(f);
    set(f, "Child_LastName", QStringLiteral("  Иванов "));
    set(f, "Child_FirstName", QStringLiteral("Пётр"));
    set(f, "studyyear", 901);
    set(f, "Child_Birth", QDate(2007, 1, 1));
    set(f, "category_aplicant", ApplicantCategories().at(0));
    // The level has to be chosen before a new record is saved, because validation refuses a record
    // without one.
    SelectComboByKey(f->cbEducationLevel, 2562);
    EXPECT_TRUE(save(f).isEmpty());
    ASSERT_TRUE(f->LastSaveOK);
    // The record was opened with key 0. After the first save ID holds the key of the inserted row,
    // which is needed to read the row back.
    const int key = f->ID.toInt();
    EXPECT_GT(key, 0);
    // Three numbered applicants share code 9, so the new one is the fourth: "09" and "004". The
    // surname was entered with spaces around it and is stored trimmed.
    EXPECT_EQ(stored(key, QStringLiteral("pers_file_nr, child_lastname")), QStringLiteral("09004|Иванов"));
    m_ref.reset();
    // A set number never changes.
    run(QStringLiteral("UPDATE xp_applicant SET pers_file_nr = '09001' WHERE child_lastname = 'Ильин'"));
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(stored(key, QStringLiteral("pers_file_nr")), QStringLiteral("09004"));
    m_ref.reset();

    // A letter without a code: no number, and the next save tries again.
    const int latin = applicant(QStringLiteral("Smith"), 20);
    f = record(latin);
    ASSERT_TRUE(f);
    EXPECT_TRUE(save(f).isEmpty());
    // Null is tested in SQL, so that an empty text in the column would not pass for a missing
    // number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT pers_file_nr IS NULL FROM xp_applicant WHERE xp_key = %1").arg(latin)),
              QStringLiteral("t"));
    m_ref.reset();
    run(QStringLiteral("UPDATE xp_applicant SET child_lastname = 'Смит' WHERE xp_key = %1").arg(latin));
    f = record(latin);
    ASSERT_TRUE(f);
    EXPECT_TRUE(save(f).isEmpty());
    // The surname now begins with "С", whose code is 17, and no other numbered applicant has it,
    // so the count starts at 001.
    EXPECT_EQ(stored(latin, QStringLiteral("pers_file_nr")), QStringLiteral("17001"));
}

// Saves a record that has a direction and a profession but no group, and reads back what the save
// filled in. The first applicant supplies the group that the server should find.
TEST_F(ApplicantEdit, SavingDerivesTheProgrammeAndTheEntranceGroup)
{
    applicant(QStringLiteral("Орлов"), 18, QStringLiteral(", group_nr, in_group_nr, training_direct, "
                                                          "\"MilitaryProfession\""),
              QStringLiteral(", 3, 5, 901, 901"));
    const int key = applicant(QStringLiteral("Белов"), 18, QStringLiteral(", inila"), QStringLiteral(", 'старый'"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    SelectComboByKey(f->cbTrainDir, 901);
    SelectComboByKey(f->cbMilProf, 901);
    // The last two digits are a valid check number: the nine digits times the weights 9 to 1 give
    // 24 + 30 + 18 = 72. The save checks a changed number, so one with a wrong ending would stop
    // it.
    f->edINILA->setText(QStringLiteral("111-222-333 72"));
    // The grade is typed with a comma and must reach the database as the number 4.25.
    f->edGradeAvg->setText(QStringLiteral("4,25"));
    EXPECT_TRUE(save(f).isEmpty());
    ASSERT_TRUE(f->LastSaveOK);
    // The server's group (3, the open one of the same direction and profession),
    // the next number in it, the programme level of the profession's direction.
    EXPECT_EQ(stored(key, QStringLiteral("training_direct, \"MilitaryProfession\", edu_program, group_nr, in_group_nr, "
                                         "inila, grade_avg")),
              QStringLiteral("901|901|901|3|6|111-222-333 72|4.25"));
    // A record without a date takes the clock's.
    EXPECT_EQ(stored(key, QStringLiteral("date")), QStringLiteral("2025-07-10 12:00:00"));
    m_ref.reset();

    // A typed group is kept and nothing is renumbered.
    f = record(key);
    ASSERT_TRUE(f);
    // The text of the box and the record's field are given the same group, so the result does not
    // depend on which of them the save reads.
    f->edGroupNo->setEditText(QStringLiteral("8"));
    set(f, "group_nr", 8);
    set(f, "in_group_nr", 2);
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(stored(key, QStringLiteral("group_nr, in_group_nr")), QStringLiteral("8|2"));
    m_ref.reset();

    // An average grade that is no number stops before anything is written.
    f = record(key);
    ASSERT_TRUE(f);
    set(f, "Child_FirstName", QStringLiteral("Новое"));
    f->edGradeAvg->setText(QStringLiteral("пять"));
    // SaveData is called directly so that the exception reaches the test. The first name, changed
    // before the call, must still be the old one in the database, which shows that the grade is
    // converted before the first write.
    EXPECT_THROW(f->SaveData(), std::exception);
    EXPECT_EQ(stored(key, QStringLiteral("child_firstname")), QStringLiteral("Иван"));
}

// Replaces the server's group function for the length of one save with one that finds no group,
// and checks how the form deals with the answer 0.
TEST_F(ApplicantEdit, NoGroupFromTheServerLeavesTheNumberEmpty)
{
    const int key = applicant(QStringLiteral("Зайцев"), 18);
    run(QStringLiteral("ALTER FUNCTION xp_f_get_new_applicant_group_nr(text, integer, integer, integer, date, integer) "
                       "RENAME TO xp_f_group_saved; "
                       "CREATE FUNCTION xp_f_get_new_applicant_group_nr(text, integer, integer, integer, date, integer) "
                       "RETURNS integer LANGUAGE sql AS 'SELECT 0';"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    SelectComboByKey(f->cbTrainDir, 901);
    EXPECT_TRUE(save(f).isEmpty());
    // The replacement is dropped first, since the real function cannot take its name back while
    // another with the same arguments holds it. This is done before the result is checked, so a
    // failed check does not leave the replacement behind.
    run(QStringLiteral("DROP FUNCTION xp_f_get_new_applicant_group_nr(text, integer, integer, integer, date, integer); "
                       "ALTER FUNCTION xp_f_group_saved(text, integer, integer, integer, date, integer) "
                       "RENAME TO xp_f_get_new_applicant_group_nr;"));
    // The 0 is stored as the group, but no place in the group is worked out from it. The -1 stands
    // for null and cannot be mistaken for a real place.
    EXPECT_EQ(stored(key, QStringLiteral("group_nr, coalesce(in_group_nr, -1)")), QStringLiteral("0|-1"));
}

// The faculty, direction and profession lists are all drawn from the admission plans. The test
// changes one condition at a time and sets it back before the next, so each difference has a
// single cause.
TEST_F(ApplicantEdit, TheProgrammeListsFollowThePlans)
{
    const int key = applicant(QStringLiteral("Смирнова"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // Puts the three lists into one string, entries parted by commas and lists by slashes, so that
    // one comparison covers them all. It reads the controls anew at each call.
    auto lists = [f] {
        return itemsOf(f->cbFaculty).join(QLatin1Char(',')) + QLatin1Char('/') +
               itemsOf(f->cbTrainDir).join(QLatin1Char(',')) + QLatin1Char('/') +
               itemsOf(f->cbMilProf).join(QLatin1Char(','));
    };
    EXPECT_EQ(lists(), QStringLiteral("Радиотехнический факультет,Факультет управления/09.05.01 Применение АСУ,"
                                      "11.05.02 Радиотехнические системы/09.05.01 Применение АСУ,11.05.02 Радиотехнические "
                                      "системы"));
    // Female: only plans with female places.
    f->SexEdit->setCurrentIndex(1);
    EXPECT_EQ(lists(), QStringLiteral("Радиотехнический факультет,Факультет управления/09.05.01 Применение АСУ/09.05.01 "
                                      "Применение АСУ"));
    // A foreign citizen: only plans with foreign places.
    f->SexEdit->setCurrentIndex(0);
    set(f, "idcountry", 2);
    // set() writes the field without touching a control, so no control event tells the form about
    // the new country. The handler is called by hand to refill the lists.
    f->edtStudyYearPropertiesEditValueChanged();
    EXPECT_EQ(lists(), QStringLiteral("Радиотехнический факультет/11.05.02 Радиотехнические системы/11.05.02 "
                                      "Радиотехнические системы"));
    set(f, "idcountry", 1);
    f->edtStudyYearPropertiesEditValueChanged();
    // A faculty narrows the lists below it; "Все факультеты" widens the list.
    SelectComboByKey(f->cbFaculty, 902);
    EXPECT_EQ(itemsOf(f->cbMilProf), (QStringList{QStringLiteral("09.05.01 Применение АСУ"),
                                                  QStringLiteral("11.05.02 Радиотехнические системы")}));
    SelectComboByKey(f->cbFaculty, 901);
    EXPECT_EQ(itemsOf(f->cbMilProf), (QStringList{QStringLiteral("09.05.01 Применение АСУ"),
                                                  QStringLiteral("38.03.01 Финансовое обеспечение")}));
    f->chbAllFaculties->setChecked(true);
    EXPECT_EQ(itemsOf(f->cbFaculty),
              (QStringList{QStringLiteral("Радиотехнический факультет"), QStringLiteral("Факультет подготовки офицеров запаса"),
                           QStringLiteral("Факультет управления")}));
    // Widening the list refills it, yet the faculty chosen before must stay selected.
    EXPECT_EQ(GetSelectedKey(f->cbFaculty, 0), 901);
    f->chbAllFaculties->setChecked(false);
    // The level narrows directions and shows the preparation level.
    SelectComboByKey(f->cbEducationLevel, 1677);
    // Level 1677 leaves only one direction for the chosen faculty and selects preparation level 2.
    // Level 1676 below takes that selection away and brings the average grade back in place of the
    // individual points.
    EXPECT_EQ(itemsOf(f->cbTrainDir), QStringList{QStringLiteral("38.03.01 Экономика")});
    EXPECT_EQ(GetSelectedKey(f->cbPreparationLevel, -1), 2);
    EXPECT_FALSE(f->edIndividualProgress->isHidden());
    SelectComboByKey(f->cbEducationLevel, 1676);
    EXPECT_FALSE(f->edGradeAvg->isHidden());
    EXPECT_EQ(f->cbPreparationLevel->currentIndex(), -1);
}

// On a record opened for reading, a level change must not refill the direction list or alter the
// preparation level, as it does on an editable one.
TEST_F(ApplicantEdit, AViewedRecordDoesNotRefillOnALevelChange)
{
    const int key = applicant(QStringLiteral("Егоров"), 18);
    // Ties the access section "Кандидаты" to the applicant table. Together with the two levels set
    // below it makes the record read-only, so all of this has to be in place before record() opens
    // the form.
    run(QStringLiteral("UPDATE xp_access_rasdel SET tablename = 'xp_applicant' WHERE parent = 2 AND name = 'Кандидаты'"));
    m_access.Levels.insert(QStringLiteral("Кандидаты"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Кандидаты. Администратор"), QStringLiteral("Нет"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // The rest of the test means nothing on an editable record, so it stops here if the access
    // setup did not take effect.
    ASSERT_TRUE(f->Table->ReadOnly);
    const QStringList before = itemsOf(f->cbTrainDir);
    const int preparation = f->cbPreparationLevel->currentIndex();
    SelectComboByKey(f->cbEducationLevel, 1677);
    EXPECT_EQ(itemsOf(f->cbTrainDir), before);
    EXPECT_EQ(f->cbPreparationLevel->currentIndex(), preparation);
    EXPECT_FALSE(f->btGetDataFromCard->isEnabled());
}

// Builds the plans so that military and civil ones are first equal in number and then not, and
// follows the effect on the group list. The later parts cover the proposed place in a group and
// the refusal of a group of another level.
TEST_F(ApplicantEdit, GroupListsAndTheLevelCheck)
{
    // Equal military and civil plans of the specialist level: no extra condition.
    run(QStringLiteral("UPDATE receiveplan SET edudirection = 902, militaryprofession = NULL WHERE planid = %1; "
                       "DELETE FROM receiveplan WHERE planid = %2")
            .arg(m_plan3)
            .arg(m_plan2));
    applicant(QStringLiteral("Фролов"), 18, QStringLiteral(", group_nr, training_direct, \"MilitaryProfession\""),
              QStringLiteral(", 11, 902, 902"));
    applicant(QStringLiteral("Фомин"), 18, QStringLiteral(", group_nr, training_direct, \"MilitaryProfession\""),
              QStringLiteral(", 12, 901, 901"));
    const int key = applicant(QStringLiteral("Фёдоров"), 18, QStringLiteral(", training_direct, \"MilitaryProfession\""),
                              QStringLiteral(", 901, 901"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // An invalid QVariant means that neither kind of plan outnumbers the other. The group list is
    // then not narrowed, and both 11 and 12 are offered.
    EXPECT_FALSE(f->PlanKindOfLevel(2562, 901, applicantTestNow).isValid());
    EXPECT_EQ(itemsOf(f->edGroupNo), (QStringList{QStringLiteral("11"), QStringLiteral("12")}));
    // More military plans: the profession's groups only.
    run(QStringLiteral("UPDATE receiveplan SET militaryprofession = 902 WHERE planid = %1").arg(m_plan3));
    EXPECT_EQ(f->PlanKindOfLevel(2562, 901, applicantTestNow), QVariant(true));
    // The plans were changed directly in the database, which the open form cannot notice, so the
    // list is filled again by hand. Group 11 belongs to profession 902 and drops out, as the
    // record has 901.
    f->FillGroupNumbers();
    EXPECT_EQ(itemsOf(f->edGroupNo), QStringList{QStringLiteral("12")});
    // Outside the plans' period nothing counts.
    EXPECT_FALSE(f->PlanKindOfLevel(2562, 901, QDateTime(QDate(2025, 9, 1), QTime(), Qt::UTC)).isValid());

    // The in-group proposal across the year's education level.
    run(QStringLiteral("UPDATE xp_applicant SET edu_program = 901, in_group_nr = 4 WHERE child_lastname = 'Фомин'; "
                       "UPDATE xp_applicant SET edu_program = 901 WHERE xp_key = %1")
            .arg(key));
    m_ref.reset();
    f = record(key);
    ASSERT_TRUE(f);
    f->edGroupNo->setEditText(QStringLiteral("11"));
    // The highest place at this level is 4, held in group 12, so the proposal is 4 + 1 = 5. Group
    // 11 gets the same number, because the count does not start again for each group.
    EXPECT_EQ(f->edNo->text(), QStringLiteral("5"));
    f->edGroupNo->setEditText(QStringLiteral("12"));
    EXPECT_EQ(f->edNo->text(), QStringLiteral("5"));

    // Group 12 holds an applicant of another education level.
    run(QStringLiteral("UPDATE xp_applicant SET edu_program = 902 WHERE child_lastname = 'Фомин'"));
    set(f, "group_nr", 12);
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(f->CheckGroupLevel()); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Группа 12 другого уровня подготовки: СПО")});
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsEnter);
    // Both an empty group and 0 mean that no group is set, so there is nothing to compare and the
    // check passes.
    for (const QVariant &g : {QVariant(), QVariant(0)}) {
        set(f, "group_nr", g);
        EXPECT_TRUE(f->CheckGroupLevel());
    }
    set(f, "group_nr", 11);
    EXPECT_TRUE(f->CheckGroupLevel());
}

// The filter works on single keys, so the text is sent as key presses; setting it from code would
// pass the filter by. The letter and the minus are dropped, and "1a2.-3" becomes "12.3".
TEST_F(ApplicantEdit, TheInGroupNumberTakesDigitsAndFullStopsOnly)
{
    const int key = applicant(QStringLiteral("Лебедев"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    f->edNo->setFocus();
    f->edNo->clear();
    QTest::keyClicks(f->edNo, QStringLiteral("1a2.-3"));
    EXPECT_EQ(f->edNo->text(), QStringLiteral("12.3"));
    QTest::keyClick(f->edNo, Qt::Key_Backspace);
    // Backspace must get past the filter although it is neither a digit nor a full stop. The text
    // left over may end in a full stop.
    EXPECT_EQ(f->edNo->text(), QStringLiteral("12."));
}

// The fields of the registration, the personal numbers, the parents and the
// institution: typed, chosen and ticked as the user does, saved with the
// button, stored in their columns and shown again on reopening.
TEST_F(ApplicantEdit, TheRegistrationNumbersParentsAndInstitutionAreTypedSavedAndShownAgain)
{
    // Old rows with these keys are deleted first, so the fixed keys can be inserted again on a
    // database that already holds them. The client marked isdu is the one expected in the
    // institution list.
    run(QStringLiteral("DELETE FROM military_rank WHERE id_mil_rank >= 900; DELETE FROM xp_subjects WHERE idsubject >= 900; "
                       "DELETE FROM xp_clients WHERE idclient >= 900; "
                       "INSERT INTO military_rank (id_mil_rank, name) VALUES (901, 'Капитан'), (902, 'Майор'); "
                       "INSERT INTO xp_subjects (idsubject, subject) VALUES (901, 'Рязанская область'); "
                       "INSERT INTO xp_clients (idclient, name, is_commisariat, isdu) VALUES "
                       "(901, 'Отдел военного комиссариата по г. Рязани', true, false), "
                       "(902, 'Средняя школа № 5 г. Рязани', false, true);"));
    const int key = applicant(QStringLiteral("Орлов"), 18);
    // The father's district is an archived one the list no longer offers.
    run(QStringLiteral("UPDATE xp_applicant SET father_military_district = 905 WHERE xp_key = %1").arg(key));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // The archived district has no entry, so nothing is selected. The save must nevertheless keep
    // 905 in the column, which is checked with the other stored values below.
    EXPECT_EQ(f->cbFatherDistrict->currentIndex(), -1);
    struct TText
    {
        // Control is the object name by which the box is found, Typed is what the user enters and
        // Column is where it must end up. The same rows later supply the expected values and the
        // check after reopening.
        const char *Control, *Typed, *Column;
    };
    const TText texts[] = {
        {"NumberInEdit", "ВХ-15/2025", "number_in"},
        {"NumberOutEdit", "ИСХ-7", "number_out"},
        {"MilitaryNumberEdit", "А-123456", "child_military_number"},
        {"MIdNEdit", "123456789012", "MIdN"},
        {"edMother_LastName", "Орлова", "Mother_LastName"},
        {"edMother_FirstName", "Анна", "Mother_FirstName"},
        {"edMother_MidName", "Петровна", "Mother_MidName"},
        {"edMother_Work", "ГБУЗ «Областная больница»", "Mother_Work"},
        {"edFather_LastName", "Орлов", "Father_LastName"},
        {"edFather_FirstName", "Сергей", "Father_FirstName"},
        {"edFather_Arm", "Воздушно-десантные войска", "Father_Arm"},
        {"edFather_Military_Number", "в/ч 41450", "Father_Military_Number"},
        {"edFather_Military_Pos", "командир роты", "Father_Military_Pos"},
        {"edFather_Military_Long", "15", "Father_Military_Long"},
        {"edTrustee_LastName", "Смирнов", "Trustee_LastName"},
    };
    for (const TText &t : texts) {
        auto *e = f->findChild<QLineEdit *>(QString::fromLatin1(t.Control));
        ASSERT_TRUE(e) << t.Control;
        e->setFocus();
        xp::testing::typeText(e, QString::fromUtf8(t.Typed));
    }
    struct TDate
    {
        // The dates are typed as bare digits, day first, and the box's mask supplies the
        // separators: 01022025 is stored as 2025-02-01.
        const char *Control, *Typed, *Column, *Stored;
    };
    const TDate dates[] = {{"DocSentDateEdit", "01022025", "doc_sent_date", "2025-02-01"},
                           {"edmother_birthdate", "03041980", "mother_birthdate", "1980-04-03"}};
    for (const TDate &d : dates) {
        auto *e = f->findChild<QLineEdit *>(QString::fromLatin1(d.Control));
        ASSERT_TRUE(e) << d.Control;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(d.Typed));
    }
    ASSERT_TRUE(f->chbDocsSent);
    // The click lands near the left edge at mid-height, on the box itself, since the empty space
    // beside a short caption might not react.
    QTest::mouseClick(f->chbDocsSent, Qt::LeftButton, {}, QPoint(4, f->chbDocsSent->height() / 2));
    // Lookups by the arrow key, to the wanted row.
    struct TLookup
    {
        const char *Control, *Key, *Column;
    };
    const TLookup lookups[] = {{"cmbRank", "902", "rank"},
                               {"edtDistrict", "902", "district"},
                               {"edtMilStruct", "901", "f_milstruct"},
                               {"edMother_Subject", "901", "Mother_Subject"},
                               {"edFather_Military_Rank", "901", "Father_Military_Rank"}};
    for (const TLookup &l : lookups) {
        auto *c = f->findChild<TcxDBLookupComboBox *>(QString::fromLatin1(l.Control));
        ASSERT_TRUE(c) << l.Control;
        c->setFocus();
        // Presses the arrow until the wanted key is reached. The cap of 50 ends the loop if the
        // row is missing, and the check after it then names the control.
        for (int i = 0; i < 50 && c->KeyValue() != QLatin1String(l.Key); ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->KeyValue(), QLatin1String(l.Key)) << l.Control;
    }
    // The parents' districts by keys as well; the institution typed.
    ASSERT_TRUE(f->cbMotherDistrict);
    f->cbMotherDistrict->setFocus();
    // Stops at the last row as well, so a missing district ends in a failed check and not in an
    // endless loop.
    while (GetSelectedKey(f->cbMotherDistrict, 0) != 903 &&
           f->cbMotherDistrict->currentIndex() < f->cbMotherDistrict->count() - 1)
        QTest::keyClick(f->cbMotherDistrict, Qt::Key_Down);
    ASSERT_EQ(GetSelectedKey(f->cbMotherDistrict, 0), 903);
    ASSERT_TRUE(f->edDU);
    EXPECT_TRUE(itemsOf(f->edDU).contains(QStringLiteral("Средняя школа № 5 г. Рязани")));
    f->edDU->setFocus();
    // The name typed is not one of the listed institutions: the box has to accept free text and
    // store it as it is.
    xp::testing::typeText(f->edDU->lineEdit(), QStringLiteral("Лицей № 1"));

    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
    // Column names and expected values are collected side by side. Both must be filled in the same
    // order, because the row is read back as one string with its values joined by "|".
    QStringList columns;
    QStringList expected;
    for (const TText &t : texts) {
        columns << QString::fromLatin1(t.Column).toLower();
        expected << QString::fromUtf8(t.Typed);
    }
    for (const TDate &d : dates) {
        columns << QString::fromLatin1(d.Column);
        expected << QString::fromLatin1(d.Stored);
    }
    for (const TLookup &l : lookups) {
        columns << QString::fromLatin1(l.Column).toLower();
        expected << QString::fromLatin1(l.Key);
    }
    columns << QStringLiteral("child_is_docs_sent") << QStringLiteral("mother_military_district")
            << QStringLiteral("father_military_district") << QStringLiteral("child_edu");
    expected << QStringLiteral("1") << QStringLiteral("903") << QStringLiteral("905") << QStringLiteral("Лицей № 1");
    EXPECT_EQ(stored(key, columns.join(u',')), expected.join(u'|'));

    m_ref.reset();
    f = record(key);
    ASSERT_TRUE(f);
    for (const TText &t : texts)
        EXPECT_EQ(f->findChild<QLineEdit *>(QString::fromLatin1(t.Control))->text(), QString::fromUtf8(t.Typed)) << t.Control;
    for (const TLookup &l : lookups)
        EXPECT_EQ(f->findChild<TcxDBLookupComboBox *>(QString::fromLatin1(l.Control))->KeyValue(), QLatin1String(l.Key))
            << l.Control;
    // The lookup stores the key 902 but must show the rank's name, so the text is checked in
    // addition to the key.
    EXPECT_EQ(f->cmbRank->DisplayText(), QStringLiteral("Майор"));
    EXPECT_TRUE(f->chbDocsSent->isChecked());
    EXPECT_EQ(GetSelectedKey(f->cbMotherDistrict, 0), 903);
    EXPECT_EQ(f->cbFatherDistrict->currentIndex(), -1);
    EXPECT_EQ(f->edDU->currentText(), QStringLiteral("Лицей № 1"));
}

// "Оц. портфолио" takes one digit from 0 to 4, typed into its box; an
// emptied box stores no grade.
TEST_F(ApplicantEdit, ThePortfolioGradeIsTypedFromZeroToFour)
{
    const int key = applicant(QStringLiteral("Гусев"), 18);
    const struct
    {
        // What is typed, what the box then shows and what is stored. In "48" the 4 is taken and
        // the 8 dropped. "0" is a grade and must not be confused with NULL. The empty case follows
        // a stored 4, so it proves that an emptied box clears the grade.
        const char *typed, *shown, *stored;
    } cases[] = {{"7", "", "NULL"}, {"5", "", "NULL"}, {"4", "4", "4"}, {"3", "3", "3"},
                 {"0", "0", "0"},   {"48", "4", "4"},  {"", "", "NULL"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        m_ref.reset();
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        auto *box = f->findChild<QLineEdit *>(QStringLiteral("edPortfolioGrade"));
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->isVisibleTo(f));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        xp::testing::typeText(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }), QStringList());
        EXPECT_TRUE(f->LastSaveOK);
        // The column is cast to text so that the word NULL can stand in for a missing grade in the
        // same expression.
        EXPECT_EQ(stored(key, QStringLiteral("coalesce(portfoliograde::text, 'NULL')")), QString::fromLatin1(c.stored));
        // Shown again on reopening.
        m_ref.reset();
        f = record(key);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("edPortfolioGrade"))->text(), QString::fromLatin1(c.shown));
    }
}

// "ВИН" takes what the learner's file accepts: twelve digits or nothing;
// anything else is refused on save with the file's message and nothing is
// stored.
TEST_F(ApplicantEdit, TheMilitaryNumberTakesWhatTheLearnersFileAccepts)
{
    const int key = applicant(QStringLiteral("Карпов"), 18);
    const struct
    {
        const char *typed, *shown;
        bool saved;
    } cases[] = {{"123456789012", "123456789012", true},
                 {"1234567890123", "1234567890123", false},
                 {"12345", "12345", false},
                 {"12345678901а", "12345678901а", false},
                 {"", "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts a known number back before each case, so a refused save that still wrote something
        // would show up below.
        run(QStringLiteral("UPDATE xp_applicant SET MIdN = '000000000001' WHERE xp_key = %1").arg(key));
        m_ref.reset();
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        f->MIdNEdit->setFocus();
        f->MIdNEdit->selectAll();
        QTest::keyClick(f->MIdNEdit, Qt::Key_Backspace);
        xp::testing::typeText(f->MIdNEdit, QString::fromUtf8(c.typed));
        // The box takes a wrong or overlong entry as typed; the refusal comes only with the save.
        EXPECT_EQ(f->MIdNEdit->text(), QString::fromUtf8(c.shown));
        const QStringList shown = boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); },
                                        c.saved ? QStringList() : QStringList{QStringLiteral("Ок")});
        EXPECT_EQ(shown, c.saved ? QStringList() : QStringList{QStringLiteral("Некорректный ВИН")});
        EXPECT_EQ(f->LastSaveOK, c.saved);
        // After a saved empty box an empty text is expected, not the word NULL, so the column
        // holds an empty string. After a refusal the number set at the top of the loop must still
        // be there.
        EXPECT_EQ(stored(key, QStringLiteral("coalesce(MIdN, 'NULL')")),
                  c.saved ? QString::fromUtf8(c.shown) : QStringLiteral("000000000001"));
        if (!c.saved) {
            // The user's input stays for the mend.
            EXPECT_EQ(f->MIdNEdit->text(), QString::fromUtf8(c.shown));
        }
    }
}

// "Учебное заведение" takes as much as the learner's file keeps: a longer
// name typed is shown whole and refused on save, on its page.
TEST_F(ApplicantEdit, TheInstitutionTakesWhatTheEnrolmentStores)
{
    const int key = applicant(QStringLiteral("Лапин"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // The beginning has 34 characters, so the whole name is 334 long, 79 more than the limit of
    // 255.
    const QString name = QStringLiteral("Средняя общеобразовательная школа ") + QString(300, QChar(u'я'));
    xp::testing::showPageOf(f->edDU);
    QTest::mouseClick(f->edDU->lineEdit(), Qt::LeftButton);
    xp::testing::typeText(f->edDU->lineEdit(), name);
    EXPECT_EQ(f->edDU->currentText(), name);
    // Moves to another page before saving. The box can be visible afterwards only if the refused
    // save has brought its page back.
    xp::testing::showPageOf(f->MIdNEdit);
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Наименование учебного заведения длиннее 255 символов")});
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->edDU->isVisible());
    EXPECT_EQ(f->edDU->currentText(), name);
    EXPECT_EQ(stored(key, QStringLiteral("coalesce(child_edu, 'NULL')")), QStringLiteral("NULL"));
    // Shortened to what the file keeps, it is stored.
    QTest::keyClick(f->edDU->lineEdit(), Qt::Key_End);
    // One press for each character over the limit, 334 - 255 = 79, taken from the end. What
    // remains is the first 255 characters.
    for (qsizetype i = 255; i < name.size(); ++i)
        QTest::keyClick(f->edDU->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }), QStringList());
    EXPECT_EQ(stored(key, QStringLiteral("child_edu")), name.left(255));
    // Ties the limit to the column that holds the name in the personal file. If that column is
    // resized, this check fails and shows that the form's limit has to follow.
    EXPECT_EQ(scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE table_name = "
                                    "'xp_personal_file' AND column_name = 'EducationalInstitutionName'")),
              QStringLiteral("255"));
}

// An applicant stored before the card's limits: the ВИН and the institution
// shown whole, not cut, each marked with the message its save gives; the
// save refused until the ВИН is mended.
TEST_F(ApplicantEdit, AStoredValueTheEnrolmentCannotKeepIsShownWholeAndMarked)
{
    const QString school = QString(300, QChar(u'ш'));
    // The values go straight into the table, past the form's checks: thirteen digits for the
    // number and 300 characters for the institution.
    const int key = applicant(QStringLiteral("Логинов"), 18, QStringLiteral(", MIdN, child_edu"),
                              QStringLiteral(", '1234567890123', '%1'").arg(school));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->MIdNEdit->text(), QStringLiteral("1234567890123"));
    EXPECT_EQ(f->MIdNEdit->toolTip(), QStringLiteral("Некорректный ВИН"));
    EXPECT_EQ(f->edDU->currentText(), school);
    EXPECT_EQ(f->edDU->toolTip(), QStringLiteral("Наименование учебного заведения длиннее 255 символов"));
    // A box without a faulty value must carry no message, which shows that the marks are set for
    // each field on its own.
    EXPECT_TRUE(f->edINN->toolTip().isEmpty());
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Некорректный ВИН")});
    EXPECT_FALSE(f->LastSaveOK);
    xp::testing::showPageOf(f->MIdNEdit);
    QTest::mouseClick(f->MIdNEdit, Qt::LeftButton);
    QTest::keyClick(f->MIdNEdit, Qt::Key_End);
    QTest::keyClick(f->MIdNEdit, Qt::Key_Backspace);
    // Twelve digits remain, so the number passes and the next check reports the institution. An
    // unchanged stored name is refused too, unlike a wrong tax or insurance number.
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Наименование учебного заведения длиннее 255 символов")});
    // The mended number is not written by itself: as long as one check fails, the row keeps its
    // old thirteen digits.
    EXPECT_EQ(stored(key, QStringLiteral("MIdN")), QStringLiteral("1234567890123"));
}

// ИНН and СНИЛС typed on the card are checked on save as the learner's file
// checks them; a stored wrong one is marked and stops only once changed.
TEST_F(ApplicantEdit, TheTaxAndInsuranceNumbersAreCheckedAsTheLearnersFileDoes)
{
    const int key = applicant(QStringLiteral("Мишин"), 18);
    // The last digits of a tax number are check digits. For 7701234567 the first weighted sum is
    // 242, and 242 mod 11 = 0; the second is 234, and 234 mod 11 = 3. So 770123456703 is accepted
    // and 770123456789 refused. The ten-digit 7701234560 has a single check digit: 176 mod 11 = 0.
    const struct
    {
        // The insurance number ends in a two-digit check number. The digits 123456789 times the
        // weights 9 to 1 give 165, and 165 mod 101 = 64, so the ending 64 passes and 01 does not.
        // A null in stored marks a case that is refused and has nothing to compare.
        const char *inn, *snils, *message, *stored;
    } cases[] = {
        {"12345", "", "ИНН указан неправильно", nullptr},
        {"770123456789", "", "ИНН указан неправильно", nullptr},
        {"770123456703", "1234567896", "СНИЛС указан неправильно", nullptr},
        {"770123456703", "12345678901", "СНИЛС указан неправильно", nullptr},
        {"770123456703", "12345678964", "", "770123456703|123-456-789 64"},
        {"7701234560 ", "", "", "7701234560|"},
        {"", "", "", "|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.inn) + " / " + c.snils);
        // The word is not a valid number in either column, so whatever is typed counts as a change
        // and gets checked. It also shows afterwards whether a refused save has written anything.
        run(QStringLiteral("UPDATE xp_applicant SET inn = 'было', INILA = 'было' WHERE xp_key = %1").arg(key));
        m_ref.reset();
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        for (TcxMaskEdit *box : {f->edINN, f->edINILA}) {
            xp::testing::showPageOf(box);
            QTest::mouseClick(box, Qt::LeftButton);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, QString::fromLatin1(box == f->edINN ? c.inn : c.snils));
        }
        // An empty message marks a case that must pass; its first character is then the
        // terminating zero, and no answer is prepared for a box.
        const QStringList shown = boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); },
                                        *c.message ? QStringList{QStringLiteral("Ок")} : QStringList());
        if (*c.message) {
            EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)});
            EXPECT_FALSE(f->LastSaveOK);
            EXPECT_EQ(stored(key, QStringLiteral("inn, INILA")), QStringLiteral("было|было"));
        } else {
            EXPECT_EQ(shown, QStringList());
            EXPECT_TRUE(f->LastSaveOK);
            // The insurance number was typed as bare digits and is stored with its separators,
            // while the space typed after the ten-digit tax number is gone. Two emptied boxes read
            // back as a lone "|".
            EXPECT_EQ(stored(key, QStringLiteral("inn, INILA")), QString::fromLatin1(c.stored));
        }
    }
    // Stored wrong and left as it is: marked, the save goes through.
    run(QStringLiteral("UPDATE xp_applicant SET inn = '12345', INILA = '123-456-789 01' WHERE xp_key = %1").arg(key));
    m_ref.reset();
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edINN->toolTip(), QStringLiteral("ИНН указан неправильно"));
    EXPECT_EQ(f->edINILA->toolTip(), QStringLiteral("СНИЛС указан неправильно"));
    // Neither box was touched, so the wrong values do not stop the save, although both are marked.
    // Both must also come back from the save unaltered.
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }), QStringList());
    EXPECT_EQ(stored(key, QStringLiteral("inn, INILA")), QStringLiteral("12345|123-456-789 01"));
}

} // namespace
