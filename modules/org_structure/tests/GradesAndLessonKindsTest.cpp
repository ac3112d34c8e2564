// The record forms of grade values and kinds of lessons against the real
// data service.

#include "OrgFormFixture.h"

#include "Field.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpEventToolsEditFormUnit.h"
#include "xpGradesValuesEditFormUnit.h"

#include <QImage>
#include <QLabel>

namespace {

// Grade texts: "5-" and "4" in lessons, "н" in a term grade.
const char *const GradesFixture =
    "INSERT INTO absent_type (atid, title, sort) VALUES (9002, 'По болезни', 2);"
    "INSERT INTO schedule_grades_values (valid, value, text, isgrade, positive_grade, absent_sign, good_reason, atid) VALUES "
    "(9601, '5', 'Отлично', -1, true, 0, 0, NULL), (9602, '5-', 'Отлично с минусом', -1, true, 0, 0, NULL),"
    "(9603, '4', 'Хорошо', -1, true, 0, 0, NULL), (9604, 'н', 'Отсутствовал', 0, false, -1, 0, 1),"
    "(9605, '%', 'Процент', 0, false, 0, 0, NULL), (9606, '3', 'Удовлетворительно', -1, true, 0, 0, NULL);"
    "INSERT INTO qdm_sh_grades (id_sh_grade, sheid, student_mid, grade) VALUES (9611, 1, 1, '5-'), (9612, 1, 2, '4');"
    "INSERT INTO term_grades (id_term_grades, mid, grade) VALUES (9613, 3, 'н');"
    "INSERT INTO processes (pid, name, summary_group) VALUES "
    "(9701, 'Теоретическое обучение', 0), (9702, 'Сессия', 2), (9703, 'Государственная итоговая аттестация', 3);"
    "INSERT INTO qdm_FinalCert (id, index, Name) VALUES (9711, 'ГИА.01', 'Государственный экзамен');"
    "INSERT INTO roomtypes (rtid, number, name) VALUES (9721, '1', 'Лекционная аудитория');"
    "INSERT INTO eventtools_system_type (id, name, sort) VALUES (9731, 'Лекция', 1);"
    "INSERT INTO eventtools (typeid, alias, typename, processtypeid, trmtid, lessontype) VALUES "
    "(9741, 'ДЗ', 'Дифференцированный зачет', 9702, 7, 2), (9742, 'ИО', 'Итоговая оценка', 9702, 5, 2);";

// The fixture's save() gives back each box as "title: text", so an expected message starts with
// the title of its box. Comparing the whole string checks title and text together.
const QString GrInfo = QStringLiteral("Информация: ");

// Both helpers pass a key to the fixture's open(): the id of a fixture row opens that row, 0 opens
// a new record. A helper returns null when no form is made or it has another class, so each test
// asserts the pointer before using it. A form that does not show is reported there too, but its
// pointer is still returned.
class GradesAndLessonKinds : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        // This has to come before prepare(), which sends the fixture rows to the database at once.
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(GradesFixture));
    }
    TxpGradesValuesEditForm *grade(qint32 id)
    {
        return open<TxpGradesValuesEditForm>(QStringLiteral("schedule_grades_values"), QStringLiteral("ValID"), id);
    }
    TxpEventToolsEditForm *lessonKind(qint32 id)
    {
        return open<TxpEventToolsEditForm>(QStringLiteral("EventTools"), QStringLiteral("typeid"), id);
    }
};

// --- grade values

TEST_F(GradesAndLessonKinds, AValueHeldByJournalGradesCannotBeRetypedButItsOtherFieldsCan)
{
    // The grades held are "5-" (row 9611), "4" (9612) and the term grade "н" (9613), which makes
    // 9602, 9603 and 9604 used. The value "5" of 9601 stays free although "5-" begins with it,
    // because "5-" is a value of its own here.
    const struct
    {
        qint32 id;
        bool used;
    } cases[] = {{9601, false}, {9602, true}, {9603, true}, {9604, true}, {9605, false}, {9606, false}};
    for (const auto &c : cases) {
        auto *f = grade(c.id);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ValueInUse, c.used) << c.id;
        EXPECT_EQ(f->edtValue->ReadOnly(), c.used) << c.id;
        // Without this the next case could get the same form again, still read-only from a used
        // value.
        dropForms();
    }
    // Without the value "5-" the grade text 5- is a use of "5".
    sql(QStringLiteral("delete from schedule_grades_values where valid = 9602"));
    // The same row was free in the first case above. The form is opened after the delete, so that
    // it meets the changed list of values.
    auto *f = grade(9601);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ValueInUse);
    f->edtText->setText(QStringLiteral("Отлично!"));
    // An empty list means that the save met no box at all; a used value blocks the retyping, not
    // the save.
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select value || '|' || text from schedule_grades_values where valid = 9601")),
              QStringLiteral("5|Отлично!"));
}

TEST_F(GradesAndLessonKinds, AnEmptyValueOrOneDifferingOnlyInCaseIsRefused)
{
    // Two spaces count as no value. The capital "Н" collides with the small "н" of row 9604, and
    // the message quotes the text as typed, not as stored.
    const struct
    {
        const char *value, *message;
    } cases[] = {{"  ", "Заполните поле \"Значение\"."}, {"Н", "Значение \"Н\" уже введено."}};
    for (const auto &c : cases) {
        auto *f = grade(0);
        ASSERT_TRUE(f);
        f->edtValue->setEditText(QString::fromUtf8(c.value));
        // The list must hold exactly one entry, so a second box after "Ок" would fail the check as
        // well.
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{GrInfo + QString::fromUtf8(c.message)});
        dropForms();
    }
    // Six is the number of values in the fixture, 9601 to 9606, so neither refused save left a row
    // behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schedule_grades_values")), QStringLiteral("6"));
}

TEST_F(GradesAndLessonKinds, AnAbsenceMarkExcludesTheGradeBoxesAndShowsItsKind)
{
    auto *f = grade(0);
    ASSERT_TRUE(f);
    // A new value starts as neither a grade nor an absence mark. Both boxes can be chosen, while
    // the boxes that depend on them are disabled or hidden.
    EXPECT_FALSE(f->IsGradeEdit->isChecked());
    EXPECT_FALSE(f->PositiveEdit->isEnabled());
    EXPECT_TRUE(f->IsAbsentLetter->isEnabled());
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents, so
    // the check does not depend on the window being on screen.
    EXPECT_TRUE(f->cbAbsentType->isHidden());
    EXPECT_FALSE(f->GoodReasonEdit->isEnabled());
    f->IsAbsentLetter->click();
    EXPECT_FALSE(f->IsGradeEdit->isEnabled());
    EXPECT_FALSE(f->PositiveEdit->isEnabled());
    EXPECT_FALSE(f->cbAbsentType->isHidden());
    EXPECT_TRUE(f->GoodReasonEdit->isEnabled());
    // The box is ticked before the absence mark is taken back, so that the check below proves the
    // tick is cleared and not merely disabled.
    f->GoodReasonEdit->click();
    f->IsAbsentLetter->click();
    EXPECT_TRUE(f->IsGradeEdit->isEnabled());
    EXPECT_FALSE(f->GoodReasonEdit->isChecked());
    EXPECT_FALSE(f->GoodReasonEdit->isEnabled());
    EXPECT_TRUE(f->cbAbsentType->isHidden());
    // A grade: the absence box goes.
    f->IsGradeEdit->click();
    EXPECT_FALSE(f->IsAbsentLetter->isEnabled());
    EXPECT_TRUE(f->PositiveEdit->isEnabled());
}

TEST_F(GradesAndLessonKinds, GradesAndAbsenceMarksAreStoredAsMinusOneAndZeroWithTheirKind)
{
    // The stored text reads isgrade|positive_grade|absent_sign|good_reason|atid. For "4+" both
    // grade boxes are clicked and give "-1|t|0|0|null". For "б" the absence and good reason boxes
    // give "0|f|-1|1|1": the absence sign is stored as -1, but the good reason as 1.
    const struct
    {
        const char *value;
        bool grade, positive, absent, excused;
        // With 0 the combo is left alone. A grade then stores no kind, whereas the absence mark
        // "б" stores kind 1 without a choice being made.
        qint32 kind;
        const char *stored;
    } cases[] = {
        {"2", true, false, false, false, 0, "-1|f|0|0|null"},
        {"4+", true, true, false, false, 0, "-1|t|0|0|null"},
        {"б", false, false, true, true, 0, "0|f|-1|1|1"},
        {"бл", false, false, true, false, 9002, "0|f|-1|0|9002"},
    };
    for (const auto &c : cases) {
        auto *f = grade(0);
        ASSERT_TRUE(f);
        f->edtValue->setEditText(QString::fromUtf8(c.value));
        // The order of the clicks matters: click() does nothing on a disabled button, the positive
        // box is enabled by the grade box, and the good reason box by the absence box.
        if (c.grade)
            f->IsGradeEdit->click();
        if (c.positive)
            f->PositiveEdit->click();
        if (c.absent)
            f->IsAbsentLetter->click();
        if (c.excused)
            f->GoodReasonEdit->click();
        // This comes after the click on the absence box, which brings the combo into view.
        if (c.kind) {
            ASSERT_TRUE(SelectComboByKey(f->cbAbsentType, c.kind));
        }
        EXPECT_EQ(save(f), QStringList()) << c.value;
        // concat_ws leaves out null arguments together with their separator, so a null atid is
        // turned into the word 'null' to keep the five places. A boolean comes out as t or f.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', isgrade, positive_grade, absent_sign, good_reason, "
                                        "coalesce(atid::text, 'null')) from schedule_grades_values where value = '%1'")
                             .arg(QString::fromUtf8(c.value))),
                  QString::fromUtf8(c.stored))
            << c.value;
        dropForms();
    }
}

// --- kinds of lessons

TEST_F(GradesAndLessonKinds, AmongSessionKindsTheExamGradeTypesAreUnique)
{
    // The fixture already has 9702 with grade type 7 (row 9741) and 9702 with 5 (row 9742). A
    // second 9702 with 7 is refused, a second 9702 with 5 is stored, and 7 is free again under the
    // process 9701. So neither the process nor the grade type is unique by itself.
    const struct
    {
        qint32 process, gradeType;
        bool refused;
    } cases[] = {{9702, 7, true}, {9702, 5, false}, {9701, 7, false}, {9702, 9, false}};
    int n = 0;
    for (const auto &c : cases) {
        auto *f = lessonKind(0);
        ASSERT_TRUE(f);
        // The counter also rises for the refused case, so the names stored begin with "Вид 2".
        f->edtTypeName->setText(QStringLiteral("Вид %1").arg(++n));
        ASSERT_TRUE(SelectComboByKey(f->ProcessTypeEdit, c.process));
        // The grade type goes straight into the record's field, not through a control of the form.
        f->Table->FieldByName(u"trmtid")->SetAsInteger(c.gradeType);
        if (c.refused)
            EXPECT_EQ(save(f, {QStringLiteral("Ок")}),
                      QStringList{GrInfo + QStringLiteral("Вид занятия с видом процесса \"Сессия\" и типом оценки "
                                                          "\"Дифференцированный зачет\" уже существует.")});
        else
            EXPECT_EQ(save(f), QStringList()) << c.gradeType;
        dropForms();
    }
    // Leaving out the two fixture rows shows exactly what this test stored. "Вид 1" is missing, so
    // the refused save wrote nothing, and the order by typename makes the joined text stable.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(typename || ':' || processtypeid || ':' || trmtid, ' ' order by "
                                    "typename) from eventtools where typeid not in (9741, 9742)")),
              QStringLiteral("Вид 2:9702:5 Вид 3:9701:7 Вид 4:9702:9"));
}

TEST_F(GradesAndLessonKinds, AFinalAttestationKindIsRequiredOnlyForItsProcessesAndClearedOtherwise)
{
    auto *f = lessonKind(0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbFinalCert->isHidden());
    f->edtTypeName->setText(QStringLiteral("Государственный экзамен"));
    // Choosing the process is enough to bring up the field and its label; no save or reopening is
    // needed.
    ASSERT_TRUE(SelectComboByKey(f->ProcessTypeEdit, 9703));
    EXPECT_FALSE(f->cbFinalCert->isHidden());
    EXPECT_FALSE(f->lblFinalCert->isHidden());
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}),
              QStringList{GrInfo + QStringLiteral("Укажите вид итоговой государственной аттестации")});
    // The refused save left the form open with its input, so the same form is completed and saved
    // again.
    f->Table->FieldByName(u"finalcert_id")->SetAsInteger(9711);
    EXPECT_EQ(save(f), QStringList());
    // The key of the new row is not known beforehand, so it is looked up by name. It stays text
    // because it is appended to queries, and is turned into a number for opening the form.
    const QString key = scalar(QStringLiteral("select typeid from eventtools where typename = 'Государственный экзамен'"));
    EXPECT_EQ(scalar(QStringLiteral("select finalcert_id from eventtools where typeid = ") + key), QStringLiteral("9711"));
    dropForms();
    auto *g = lessonKind(key.toInt());
    ASSERT_TRUE(g);
    // The stored process makes the field visible on opening, before anything is chosen.
    EXPECT_FALSE(g->cbFinalCert->isHidden());
    ASSERT_TRUE(SelectComboByKey(g->ProcessTypeEdit, 9701));
    EXPECT_TRUE(g->cbFinalCert->isHidden());
    EXPECT_EQ(save(g), QStringList());
    // The row held 9711 until this save. The null shows that a change to the process 9701 removes
    // the stored kind and does not merely hide its combo.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(finalcert_id::text, 'null') || '|' || processtypeid from eventtools "
                                    "where typeid = ") + key),
              QStringLiteral("null|9701"));
}

TEST_F(GradesAndLessonKinds, WithoutAPictureTheKindStoresFileNotUsedAndTheCombosTheirKeys)
{
    auto *f = lessonKind(0);
    ASSERT_TRUE(f);
    // A new record starts with "Field not used", while the row stored below has "File not used".
    // The two texts differ in their first word, and both are compared literally.
    EXPECT_EQ(f->Table->FieldByName(u"icon")->AsString(), QStringLiteral("Field not used"));
    EXPECT_EQ(f->cbLessonType->currentText(), QStringLiteral("Группа (ок. 30 чел.)"));
    // The empty first entry stands for no system type; left as it is, it is stored as null.
    EXPECT_EQ(f->cbSystemType->itemText(0), QString());
    EXPECT_FALSE(f->seDays->isEnabled());
    f->edtTypeName->setText(QStringLiteral("Лекция"));
    // The list position is not the stored key: the entry at index 3 is saved as lessontype 4.
    f->cbLessonType->SetItemIndex(3);
    // The number is set although the box is disabled. The row still gets a step of 0, because the
    // schedule check is not ticked.
    f->seDays->setValue(5);
    EXPECT_EQ(save(f), QStringList());
    // The length of the picture and the system type are null here, and coalesce keeps their places
    // in the joined text. With no process chosen, processtypeid is stored as 0 and not as null.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', icon, coalesce(length(bmp)::text, 'null'), lessontype, "
                                    "schedule_step_in_days, coalesce(system_typeid::text, 'null'), processtypeid) from "
                                    "eventtools where typename = 'Лекция'")),
              QStringLiteral("File not used|null|4|0|null|0"));
    dropForms();
    auto *g = lessonKind(0);
    ASSERT_TRUE(g);
    g->edtTypeName->setText(QStringLiteral("Семинар"));
    ASSERT_TRUE(SelectComboByKey(g->cbSystemType, 9731));
    // The tick enables the number of days and lets it be stored: the 3 set below arrives in the
    // row, unlike the 5 above.
    g->cbschedule_check->click();
    EXPECT_TRUE(g->seDays->isEnabled());
    g->seDays->setValue(3);
    EXPECT_EQ(save(g), QStringList());
    // The lesson type was not touched in this form, so the final 2 is the key of the default
    // entry, the group of about 30.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', schedule_check, schedule_step_in_days, system_typeid, "
                                    "lessontype) from eventtools where typename = 'Семинар'")),
              QStringLiteral("1|3|9731|2"));
}

TEST_F(GradesAndLessonKinds, ALogoIsStoredAsPngAndShownAgainUnderTheAlias)
{
    auto *f = lessonKind(9741);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->imgLogo->HasPicture());
    // The sides differ, so a picture coming back with width and height exchanged would fail the
    // size check.
    QImage logo(4, 3, QImage::Format_ARGB32);
    logo.fill(QColor(200, 20, 20));
    f->imgLogo->setPicture(logo);
    // The picture is set from code, so the test itself marks the form as changed before the save.
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    // Hex gives two digits for a byte, so eight digits are the first four bytes of the stored
    // picture, the beginning of the PNG signature.
    EXPECT_EQ(scalar(QStringLiteral("select substr(encode(bmp, 'hex'), 1, 8) from eventtools where typeid = 9741")),
              QStringLiteral("89504e47"));
    dropForms();
    // The first form was freed, so this one has to get the picture from the stored row.
    auto *g = lessonKind(9741);
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->imgLogo->HasPicture());
    EXPECT_EQ(g->imgLogo->Picture().size(), QSize(4, 3));
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(g->imgLogo->Picture().pixelColor(1, 1), QColor(200, 20, 20));
    // The name is made of the row's alias "ДЗ" and the extension, as the test gave the picture no
    // name of its own.
    EXPECT_EQ(g->imgLogo->FileName(), QStringLiteral("ДЗ.png"));
}

} // namespace
