// The applicant writer of the person import: every row of a workbook
// written here becomes a new applicant of the chosen recruitment year, its
// reference texts turned into ids.

#include "PersonImportTestSupport.h"
#include "QStringPrintTo.h"
#include "person_import/xpTeachersImportFormUnit.h"

#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMap>
#include <QTemporaryDir>

namespace applicant_import_test {

using Row = QMap<QString, QVariant>;

// Two recruitment years; a nationality; an advantage; districts (9703
// archived), regions, one commissariat and two of the same name; a rank, a
// faculty, a profession of status 2 and one of another status.
const char *const ApplicantFixture =
    "insert into studyyears (syid, number, name) values (9201, '2025', 'Набор 2025'), (9202, '2026', 'Набор 2026');"
    "insert into okin (idokin, code, name, idrazdel) values (9601, 'Н77', 'вепсы', 3);"
    "insert into nationality (id, code, name_male, name_female) values (9601, 'Н77', 'Вепс', 'Вепсянка');"
    "insert into advantage_to_enter (id_advantage, name_advantage, archive) values (9611, 'Сирота', 0),"
    " (9612, 'Архивное', 1);"
    "insert into militarydistrict (mdid, name, shortname, archive) values (9701, 'Западный военный округ', 'ЗВО', false),"
    " (9702, 'Южный военный округ', 'ЮВО', null), (9703, 'Старый округ', 'СО', true);"
    "insert into xp_subjects (idsubject, subject, militarydistrict) values (9711, 'Тверская область', 9701),"
    " (9712, 'Ростовская область', 9702);"
    "insert into militarycommissariat (mcid, name, region) values (9721, 'Военкомат Тверской области', 9711),"
    " (9722, 'Военкомат Ленинского района', 9711), (9723, 'Военкомат Ленинского района', 9712);"
    "insert into military_rank (id_mil_rank, title) values (9731, 'Рядовой');"
    "insert into faculty (idfaculty, faculty, \"ShortName\") values (9741, 'Инженерный факультет', 'ИФ');"
    "insert into militaryprofession (mpid, name, status) values (9751, 'Связист', 1), (9752, 'Связист', 2);";

// Row is a map keyed by these captions, so a test row names just the cells it fills. A key has to
// match its caption here letter for letter. "Номер телефона" and "Квартира" stand in the header
// without any row below filling them.
const QStringList Header{
    QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"), QStringLiteral("Дата рождения"),
    QStringLiteral("Номер личного дела"), QStringLiteral("Номер телефона"), QStringLiteral("Математика"),
    QStringLiteral("Паспорт серия"), QStringLiteral("Паспорт номер"), QStringLiteral("Когда выдан"),
    QStringLiteral("Статус"), QStringLiteral("Дата приезда"), QStringLiteral("Субъект РФ"), QStringLiteral("Район"),
    QStringLiteral("Населенный пункт"), QStringLiteral("Улица"), QStringLiteral("Дом"), QStringLiteral("Квартира"),
    QStringLiteral("Национальность"), QStringLiteral("Основание преимущественного права"),
    QStringLiteral("Военкомат.Военный округ"), QStringLiteral("Округ"), QStringLiteral("Воинское звание"),
    QStringLiteral("Факультет"), QStringLiteral("Военная специальность"), QStringLiteral("Включен в конкурсный список"),
    QStringLiteral("Оценка ППО"), QStringLiteral("Пол")};

// Each test follows the same path: read() puts rows into the applicant grid, closing of the
// expected boxes is queued, the import button's handler is called, and then the table, the box
// texts or the sent statements are compared. The form, the box driver and the query helper come
// from the base class.
class ApplicantImport : public person_import_test::WriterTest
{
protected:
    void SetUp() override
    {
        // ModuleTest is named directly, so a SetUp of WriterTest itself would not run here. The
        // fixture has to be given to open() together with kind 2, the applicants' kind.
        ModuleTest::SetUp();
        open(ApplicantFixture, 2);
    }
    void read(const QList<Row> &rows) { readNamed("applicants.xlsx", Header, rows); }
    // The applicants of that last name, one line each, oldest first.
    QString stored(const QString &last)
    {
        // concat_ws skips nulls, which would shift every later field, so the columns that may be
        // empty are turned into '∅' first. An empty string is not skipped and shows as two bars
        // side by side, as the address of "Павел" does. The last field compares the row's date
        // with today and prints as t. Ordering by xp_key ties the lines to the order of insertion.
        return scalar(
            QStringLiteral(
                "select string_agg(concat_ws('|', child_firstname, child_midname, coalesce(child_birth::text, '∅'), "
                "studyyear, coalesce(number_in, '∅'), coalesce(child_mark_math::text, '∅'), "
                "coalesce(documentseria, '∅'), coalesce(documenttype::text, '∅'), "
                "coalesce(documentwhengive::text, '∅'), state, coalesce(whenarrived::text, '∅'), "
                "coalesce(parents_addr, '∅'), coalesce(nationality::text, '∅'), advantage_to_enter, "
                "coalesce(commissariat::text, '∅'), coalesce(subject::text, '∅'), coalesce(district::text, '∅'), "
                "coalesce(rank::text, '∅'), coalesce(faculty::text, '∅'), coalesce(\"MilitaryProfession\"::text, '∅'), "
                "included_in_competition_list, gpp, coalesce(sex, '∅'), date = current_date), ';' order by xp_key) "
                "from xp_applicant where child_lastname = %1")
                .arg(SqlStringLiteral(last)));
    }

};

TEST_F(ApplicantImport, EveryRowBecomesAnApplicantOfTheChosenYear)
{
    // The three name parts alone make the base row. The shared last name is what stored() later
    // selects by, and the first name tells the five rows apart.
    const auto name = [](const char *last, const char *first) {
        return Row{{QStringLiteral("Фамилия"), QString::fromUtf8(last)}, {QStringLiteral("Имя"), QString::fromUtf8(first)},
                   {QStringLiteral("Отчество"), QStringLiteral("Ильич")}};
    };
    // This row fills nearly every reference and varies spaces and letter case on purpose of the
    // lookup: " вепс " gives 9601, "сирота" 9611, " рядовой" 9731 and the short name "иф" 9741.
    // "связист" exists twice and gives 9752, the one of status 2. The district column says "ЮВО"
    // (9702), yet 9701 is expected, because the commissariat 9721 lies in region 9711, which
    // belongs to 9701.
    Row full = name("Орлов", "Глеб");
    full.insert({{QStringLiteral("Дата рождения"), QDate(2008, 4, 1)},
                 {QStringLiteral("Номер личного дела"), QStringLiteral("ЛД-17")},
                 {QStringLiteral("Математика"), 78},
                 {QStringLiteral("Паспорт серия"), QStringLiteral("2810")},
                 {QStringLiteral("Паспорт номер"), QStringLiteral("123456")},
                 {QStringLiteral("Когда выдан"), QDate(2022, 5, 10)},
                 {QStringLiteral("Статус"), QStringLiteral("Прибыл")},
                 {QStringLiteral("Дата приезда"), QDate(2026, 7, 1)},
                 {QStringLiteral("Субъект РФ"), QStringLiteral("Тверская область")},
                 {QStringLiteral("Населенный пункт"), QStringLiteral("Тверь")},
                 {QStringLiteral("Улица"), QStringLiteral("Советская")},
                 {QStringLiteral("Дом"), 5},
                 {QStringLiteral("Национальность"), QStringLiteral(" вепс ")},
                 {QStringLiteral("Основание преимущественного права"), QStringLiteral("сирота")},
                 {QStringLiteral("Военкомат.Военный округ"), QStringLiteral("военкомат тверской области")},
                 {QStringLiteral("Округ"), QStringLiteral("ЮВО")},
                 {QStringLiteral("Воинское звание"), QStringLiteral(" рядовой")},
                 {QStringLiteral("Факультет"), QStringLiteral("иф")},
                 {QStringLiteral("Военная специальность"), QStringLiteral("связист")},
                 {QStringLiteral("Оценка ППО"), QStringLiteral("4")},
                 {QStringLiteral("Пол"), QStringLiteral("мужской")}});
    // Two commissariats bear this name, so neither the commissariat nor its region is filled, and
    // the district comes from its own column instead: " южный военный округ " gives 9702. The
    // archived advantage 9612 counts as none and is stored as 0. A passport series without a
    // number leaves the document type empty. The arrival date is expected empty beside state 0,
    // although the row carries one.
    Row twoOffices = name("Орлов", "Илья");
    twoOffices.insert({{QStringLiteral("Паспорт серия"), QStringLiteral("2811")},
                       {QStringLiteral("Статус"), QStringLiteral("прибыл")},
                       {QStringLiteral("Дата приезда"), QDate(2026, 7, 2)},
                       {QStringLiteral("Район"), QStringLiteral("Ленинский")},
                       {QStringLiteral("Военкомат.Военный округ"), QStringLiteral("Военкомат Ленинского района")},
                       {QStringLiteral("Округ"), QStringLiteral(" южный военный округ ")},
                       {QStringLiteral("Включен в конкурсный список"), QStringLiteral("0")},
                       {QStringLiteral("Основание преимущественного права"), QStringLiteral("Архивное")}});
    // State 1 is kept without an arrival date. "СО" is the short name of the archived district
    // 9703, so the district stays empty.
    Row arrivedNoDate = name("Орлов", "Павел");
    arrivedNoDate.insert({{QStringLiteral("Статус"), QStringLiteral("Прибыл")},
                          {QStringLiteral("Округ"), QStringLiteral("СО")},
                          {QStringLiteral("Включен в конкурсный список"), QStringLiteral("1")}});
    // This row and the next add the two remaining states: "Прошел испытания" is stored as 2 and
    // "Отказано" as 3. Both leave the competition list cell out, and the expected value is then 1.
    Row tested = name("Орлов", "Роман");
    tested.insert({{QStringLiteral("Статус"), QStringLiteral("Прошел испытания")}});
    Row refused = name("Орлов", "Семён");
    refused.insert({{QStringLiteral("Статус"), QStringLiteral("Отказано")}});
    read({full, twoOffices, arrivedNoDate, tested, refused});
    // The grid has to hold all five rows before the press, otherwise a mismatch further down could
    // come from the reading and not from the writer.
    ASSERT_EQ(form->Applicants->Root()->GetCount(), 5);
    ASSERT_GE(form->cxStudyyears->count(), 2);
    // The year is picked by its text and not by position, so other years in the list do not
    // matter. Its id 9201 must then appear in every stored line.
    form->cxStudyyears->setCurrentIndex(form->cxStudyyears->findText(QStringLiteral("Набор 2025")));

    // The answer is queued before the press, because the success box is modal and
    // ImportButtonClick returns only once it is closed.
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Выполнено.")});
    const QStringList expected{
        QStringLiteral("Глеб|Ильич|2008-04-01|9201|ЛД-17|78|2810|0|2022-05-10|1|2026-07-01|"
                       "Тверская область, Тверь, Советская, 5|9601|9611|9721|9711|9701|9731|9741|9752|1|4|мужской|t"),
        QStringLiteral("Илья|Ильич|∅|9201|∅|∅|2811|∅|∅|0|∅|Ленинский|∅|0|∅|∅|9702|∅|∅|∅|0|0|∅|t"),
        QStringLiteral("Павел|Ильич|∅|9201|∅|∅|∅|∅|∅|1|∅||∅|0|∅|∅|∅|∅|∅|∅|1|0|∅|t"),
        QStringLiteral("Роман|Ильич|∅|9201|∅|∅|∅|∅|∅|2|∅||∅|0|∅|∅|∅|∅|∅|∅|1|0|∅|t"),
        QStringLiteral("Семён|Ильич|∅|9201|∅|∅|∅|∅|∅|3|∅||∅|0|∅|∅|∅|∅|∅|∅|1|0|∅|t")};
    // Splitting at the semicolon gives one entry per applicant. The address joins region,
    // settlement, street and house with commas, so it stays within its field.
    EXPECT_EQ(stored(QStringLiteral("Орлов")).split(u';'), expected);
    EXPECT_EQ(form->ProgressBar->value(), 5);

    // The same file again: every applicant a second time.
    boxes->closeWindow();
    // The writer looks for no existing applicant: five rows pressed twice give ten.
    form->ImportButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_applicant where child_lastname = 'Орлов'")),
              QStringLiteral("10"));
}

// An update that fails: the box names the fault, the press's transaction is
// rolled back once, nothing of it stays and no success is shown.
TEST_F(ApplicantImport, AFailingRowRollsThePressBackWithItsMessage)
{
    const auto row = [](const char *first, const QVariant &math) {
        return Row{{QStringLiteral("Фамилия"), QStringLiteral("Лебедев")},
                   {QStringLiteral("Имя"), QString::fromUtf8(first)},
                   {QStringLiteral("Математика"), math}};
    };
    // The first row is valid and the second holds a word where the column takes an integer.
    // "Антон" would remain in the table if the press were not one transaction.
    read({row("Антон", 60), row("Борис", QStringLiteral("пять"))});
    // The count is compared with its own earlier value, so applicants already in the table do not
    // disturb the check.
    const QString before = scalar(QStringLiteral("select count(*) from xp_applicant"));
    QStringList sent;
    // Rollback is matched in any letter case, so that a second one sent with another spelling
    // would lengthen the list and fail the comparison below. Other statements are ignored.
    SetStatementObserver([&sent](const QString &s) {
        if (s.compare(QStringLiteral("rollback"), Qt::CaseInsensitive) == 0 || s == u"Commit")
            sent << s;
    });
    boxes->closeWindow();
    form->ImportButtonClick();
    // The size is asserted and not merely expected, since the next check reads the first element.
    ASSERT_EQ(texts().size(), 1);
    // The fixed text followed directly by the server's message.
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("Не удалось выполнить импорт.SQL error: invalid input syntax for type integer")))
        << texts()[0].toStdString();
    EXPECT_EQ(sent, QStringList{QStringLiteral("Rollback")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_applicant")), before);
}

// A passport series longer than its column: that row alone is left out,
// named with its column and value, and the others are written.
TEST_F(ApplicantImport, ATooLongSeriesLeavesOutItsRowOnly)
{
    const auto row = [](const char *first, const char *seria) {
        return Row{{QStringLiteral("Фамилия"), QStringLiteral("Зайцев")},
                   {QStringLiteral("Имя"), QString::fromUtf8(first)},
                   {QStringLiteral("Паспорт серия"), QString::fromUtf8(seria)}};
    };
    // The three values cover a series that fits exactly (4 characters), one that is too long (8
    // with its spaces) and an empty one, which is expected to be stored as null and so prints as
    // '-'.
    read({row("Антон", "4510"), row("Борис", "45 10 12"), row("Виктор", "")});
    // Two boxes are met in this press: the list of rows left out and then the success message.
    boxes->closeWindow();
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(child_firstname || ':' || coalesce(documentseria, '-'), ',' order by "
                                    "xp_key) from xp_applicant where child_lastname = 'Зайцев'")),
              QStringLiteral("Антон:4510,Виктор:-"));
    // The number in the message counts data rows: "Борис" is row 2 of the grid, though the header
    // makes it the third row of the sheet.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Не импортированы строки:\r\nСтрока 2, столбец \"Паспорт серия\": \"45 10 "
                                                   "12\" длиннее 4 знаков."),
                                    QStringLiteral("Выполнено.")}));
}

} // namespace applicant_import_test
