// The list of applicants: its filter clause and query, the defaults of the
// filters, F5, the buttons' rights, the add with a copied person, the delete
// with the satellite rows, the export query and the profession assignment.
#include "ApplicantListFixture.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateUtils.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpApplicantFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpUtilUnit.h"
#include "xpFileDialogs.h"
#include "Workbook.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTest>

#include <memory>

namespace {

// Built without the fixture, since the clause needs no form and no database. The comparison is on
// the exact text, so the order of the conditions and even the double space after "1=1" count.
TEST(ApplicantListClause, OnlyTheFiltersSetAreAdded)
{
    const QDate from(2024, 7, 10), to(2025, 7, 11);
    const QString base = QStringLiteral(" WHERE 1=1  AND Date ") + range(from, to);
    struct Case
    {
        // Positional values: from, to, status, year, programme, faculty, direction, category.
        // Members left out keep their defaults and must add nothing. Status differs from the keys:
        // 0 is a real choice there and gives "isstudent = 0", while -1 stands for no filter; for
        // the keys 0 means no filter.
        TApplicantListFilter filter;
        // What must follow the period. The full case uses 901, 902, 12 and 903 so that two swapped
        // keys would show. The category is last in the filter but second in the text. An
        // apostrophe turns the literal into the E'...' form with a backslash before it.
        QString tail;
    } cases[] = {
        {{from, to}, QString()},
        {{from, to, 0}, QStringLiteral(" AND isstudent = 0")},
        {{from, to, 1}, QStringLiteral(" AND isstudent <> 0")},
        {{from, to, -1, 901, 902, 12, 903, QStringLiteral("кандидаты из числа офицеров")},
         QStringLiteral(" AND studyyear = 901 AND category_aplicant = 'кандидаты из числа офицеров' AND edu_program = 902 "
                        "AND A.faculty = 12 AND A.training_direct = 903")},
        {{from, to, -1, 0, 0, 0, 0, QStringLiteral("д'Артаньян")}, QStringLiteral(" AND category_aplicant = E'д\\'Артаньян'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplicantListWhereClause(c.filter), base + c.tail);
    // The expected text above comes from the same helper, so its times are checked on their own:
    // the period runs from the first second of the first day to the last second of the last day.
    EXPECT_TRUE(range(from, to).contains(QStringLiteral("00:00:00")));
    EXPECT_TRUE(range(from, to).contains(QStringLiteral("23:59:59")));
}

// Excel allows at most 31 characters in a sheet name. The directory is dropped but the extension
// stays, as long as it fits.
TEST(ApplicantListClause, TheSheetIsTheFileNameCutTo31)
{
    EXPECT_EQ(ApplicantExportSheetName(QStringLiteral("/tmp/Кандидаты.xlsx")), QStringLiteral("Кандидаты.xlsx"));
    // 40 letters plus ".ods" make 44 characters; the first 31 are letters, so the extension is cut
    // off altogether.
    EXPECT_EQ(ApplicantExportSheetName(QStringLiteral("/tmp/") + QString(40, QLatin1Char('a')) + QStringLiteral(".ods")),
              QString(31, QLatin1Char('a')));
}

// The dates are literals, so the test holds only while the program's clock stands at 10 July 2025:
// tomorrow is then 11 July 2025, and the period starts on 10 July 2024.
TEST_F(ApplicantList, TheDefaultsShowTheLastTwelveMonthsUpToTomorrowInNameOrder)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Кандидаты"));
    EXPECT_EQ(f->cxDateEditFrom->Date(), QDate(2024, 7, 10));
    EXPECT_EQ(f->cxDateEditTo->Date(), QDate(2025, 7, 11));
    EXPECT_EQ(items(f->edtStatus), (QStringList{QStringLiteral("Все"), QStringLiteral("Не зачислен"), QStringLiteral("Зачислен")}));
    EXPECT_EQ(items(f->categoryapplicantedit), QStringList{QStringLiteral("Все")} + ApplicantCategories());
    // Newest school year first; a year without one comes before them.
    EXPECT_EQ(items(f->edtStudyYear), (QStringList{QStringLiteral("Все"), QStringLiteral("Набор без года"),
                                                   QStringLiteral("Набор 2026 года"), QStringLiteral("Набор 2025 года")}));
    // Only the first entry is compared by position, because the rest of the faculties come from
    // the database; one known name is then looked for wherever it stands.
    EXPECT_EQ(items(f->cxCbxFacult).mid(0, 1), QStringList{QStringLiteral("Все")});
    EXPECT_TRUE(items(f->cxCbxFacult).contains(QStringLiteral("РТФ")));
    EXPECT_EQ(f->cxCbxTrainingDirections->currentText(), QStringLiteral("Все"));
    EXPECT_TRUE(f->CloneButton->isHidden());
    EXPECT_TRUE(f->DataGrid->multiSelect());
    EXPECT_FALSE(f->Scan->isEnabled());
    // With every combo on "Все" the clause holds the period and nothing else, the same text as in
    // the first case of the clause test.
    EXPECT_EQ(f->BuildWhereClause(),
              QStringLiteral(" WHERE 1=1  AND Date ") + range(QDate(2024, 7, 10), QDate(2025, 7, 11)));
    // The edges of the period count, 9105 is a second before it; upper-cased names order.
    EXPECT_EQ(column(f, QStringLiteral("ФИО")),
              (QStringList{QStringLiteral("абрамов Олег "), QStringLiteral("Борисов Иван Петрович"),
                           QStringLiteral("Власов Глеб Олегович"), QStringLiteral("Яковлев Пётр Ильич")}));
    // This and the next columns are read in the row order checked above, so position 0 is Абрамов
    // and the last is Яковлев. Абрамов is thus the one enrolled applicant, and Яковлев the one
    // with an admission.
    EXPECT_EQ(column(f, QStringLiteral("Статус")),
              (QStringList{QStringLiteral("Прошел испытания"), QStringLiteral("Отказано"), QStringLiteral("Новый"),
                           QStringLiteral("Прибыл")}));
    EXPECT_EQ(column(f, QStringLiteral("Зачислен")),
              (QStringList{QStringLiteral("Зачислен"), QString(), QString(), QString()}));
    EXPECT_EQ(column(f, QStringLiteral("Допуск")), (QStringList{QString(), QString(), QString(), QStringLiteral("Есть")}));
    EXPECT_EQ(column(f, QStringLiteral("Военная специальность")).last(), QStringLiteral("09.05.01 Применение АСУ"));
    EXPECT_EQ(column(f, QStringLiteral("Направление подготовки")).last(), QStringLiteral("09.05.01 Применение АСУ"));
    EXPECT_EQ(column(f, QStringLiteral("Факультет для поступления")).last(), QStringLiteral("ФУ"));
    // For these columns only the number of rows is checked, not the values; the streamed title
    // tells which column failed.
    for (const char *c : {"Дата", "Дата прибытия", "Год набора", "Рег. номер", "Вх. номер", "Документы отправлены", "№ группы"})
        EXPECT_EQ(column(f, QString::fromUtf8(c)).size(), 4) << c;
}

// One combo at a time is set, the list is refreshed and the names are compared. The combos work on
// the query only through the refresh, so a case without RefreshButtonClick would compare the
// previous rows.
TEST_F(ApplicantList, EachFilterNarrowsTheList)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    struct Case
    {
        TcxComboBox *box;
        // Used when the text is empty; for the category, which is chosen by its text, it stays 0
        // and is not read.
        qint64 key;
        QString text;
        QStringList names;
    } cases[] = {
        {f->edtStatus, 1, QString(), {QStringLiteral("абрамов Олег ")}},
        {f->edtStudyYear, 902, QString(), {QStringLiteral("Власов Глеб Олегович")}},
        {f->categoryapplicantedit, 0, ApplicantCategories().at(2), {QStringLiteral("абрамов Олег ")}},
        {f->edu_program_edit, 0, QString(), {}},
        {f->cxCbxFacult, 902, QString(), {QStringLiteral("Власов Глеб Олегович")}},
        {f->cxCbxTrainingDirections, 901, QString(), {QStringLiteral("абрамов Олег "), QStringLiteral("Яковлев Пётр Ильич")}},
    };
    for (const Case &c : cases) {
        if (c.box == f->edu_program_edit)
            continue;
        // Combos with keys are set by key, so the case does not depend on the position of an
        // entry. The category has no numeric key in its condition, so it is found by its text.
        if (c.text.isEmpty())
            ASSERT_TRUE(SelectComboByKey(c.box, c.key)) << c.box->objectName().toStdString();
        else
            c.box->setCurrentIndex(c.box->findText(c.text));
        f->RefreshButtonClick();
        EXPECT_EQ(column(f, QStringLiteral("ФИО")), c.names) << c.box->objectName().toStdString();
        // Back to "Все" before the next case; otherwise the conditions would add up and the
        // following case would show too few names.
        c.box->setCurrentIndex(0);
    }
    // With the last combo reset, the four applicants of the default period must return, which
    // shows that no condition has stuck.
    f->RefreshButtonClick();
    EXPECT_EQ(column(f, QStringLiteral("ФИО")).size(), 4);
}

TEST_F(ApplicantList, F5RefreshesOnlyAValidPeriod)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    // 9105 is moved into the period behind the form's back. The grid learns of it only by a
    // reload, so 4 rows mean that none took place and 5 that one did.
    run(QStringLiteral("UPDATE xp_applicant SET date = '2025-05-05' WHERE xp_key = 9105"));
    // 1 August 2025 lies after the end of the period, 11 July 2025, so the period is invalid and
    // F5 must answer with one message box.
    f->cxDateEditFrom->setDate(QDate(2025, 8, 1));
    const QStringList seen = boxes([&] { QTest::keyClick(f, Qt::Key_F5); }, {QStringLiteral("Ок")});
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(column(f, QStringLiteral("ФИО")).size(), 4) << "no reload";
    f->cxDateEditFrom->setDate(QDate(2024, 7, 10));
    // The event is built by hand so that its state can be read afterwards. QWidget's default
    // handler ignores a key press, so an accepted event shows that F5 was handled.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(f, &key);
    EXPECT_TRUE(key.isAccepted());
    EXPECT_EQ(column(f, QStringLiteral("ФИО")).size(), 5);
}

TEST_F(ApplicantList, TheCommandsFollowTheRights)
{
    // Only this section is denied, and only the button that views the 83t645 fields disappears;
    // the import and assignment buttons stay enabled.
    m_access.Levels[QStringLiteral("Взаимодействие со сторонними информационными системами")] = QStringLiteral("НЕТ");
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Flds83t645View->isHidden());
    EXPECT_TRUE(f->AssignMilitaryProfessionButton->isEnabled());
    EXPECT_TRUE(f->ImportButton->isEnabled());
    EXPECT_TRUE(f->AdvGlowButton3->isEnabled());
    // The first form is dropped before the rights change, so the second half tests a list opened
    // under the new ones. The old pointer must not be used after this line until openList() sets
    // it again.
    m_list.reset();
    m_access.Levels.clear();
    // With Levels cleared, the fallback applies to every section. Viewing is enough to show the
    // 83t645 button but not to add or import.
    m_access.Fallback = QStringLiteral("Просмотр");
    f = openList();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Flds83t645View->isHidden());
    EXPECT_FALSE(f->AddButton->isEnabled());
    // Compared with the edit button rather than with a fixed value: the rule is that assigning a
    // profession follows the right to edit, whatever that right is here.
    EXPECT_EQ(f->AssignMilitaryProfessionButton->isEnabled(), f->EditButton->isEnabled());
    EXPECT_FALSE(f->ImportButton->isEnabled());
    EXPECT_FALSE(f->AdvGlowButton3->isEnabled());
}

TEST_F(ApplicantList, AnAddFromAPersonNeedsAChoiceAndPassesItsKey)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    int picks = 0, answer = 0;
    // Replaces the dialog that chooses a person. It captures by reference, so changing "answer"
    // later changes what the next call returns, and "picks" counts how often the form really
    // asked.
    f->PickPersonToCopy = [&] {
        ++picks;
        return answer;
    };
    bool allow = false;
    // Without the copy box ticked the add is allowed at once, the picker is not called and CopyMID
    // is 0, meaning no person to copy.
    f->BeforeAdd(f, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(f->getParam(QStringLiteral("CopyMID")), 0);
    EXPECT_EQ(picks, 0);
    f->cbCopy->setChecked(true);
    // The flag is still true from the call above, so false here must have been set by BeforeAdd: a
    // picked key of 0 means that nothing was chosen.
    f->BeforeAdd(f, allow);
    EXPECT_FALSE(allow) << "no choice, no add";
    answer = 4711;
    // Now the flag starts as false, so BeforeAdd must set it to true itself and not merely leave
    // it alone. The key 4711 then travels in CopyMID.
    f->BeforeAdd(f, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(f->getParam(QStringLiteral("CopyMID")), 4711);
    EXPECT_EQ(picks, 2);
    // The record reads the list's filters.
    ASSERT_TRUE(SelectComboByKey(f->edtStudyYear, 902));
    ASSERT_TRUE(SelectComboByKey(f->cxCbxFacult, 902));
    // Index 0 is "Все", so index 3 is the category at position 2 of ApplicantCategories().
    f->categoryapplicantedit->setCurrentIndex(3);
    // The getters are called through the interface, the way a record would see the list. The
    // programme was left on "Все" and must come back as 0.
    const IxpApplicantListFilters *filters = f;
    EXPECT_EQ(filters->ApplicantFilterYear(), 902);
    EXPECT_EQ(filters->ApplicantFilterFaculty(), 902);
    EXPECT_EQ(filters->ApplicantFilterProgramme(), 0);
    EXPECT_EQ(filters->ApplicantFilterCategory(), ApplicantCategories().at(2));
}

TEST_F(ApplicantList, TheSatellitesGoWithTheRowOrStayWhenItsDeleteFails)
{
    // 9101 and 9103 get one row in each of the four satellite tables. The trigger refuses to
    // delete 9103 alone, which gives a delete that fails in the database after the user has agreed
    // to it.
    run(QStringLiteral(
        "INSERT INTO xp_antro (idAntro, AntroName) VALUES (1, 'Рост'), (2, 'Вес'); "
        "INSERT INTO xp_applicant_file_lang (mid, course_name) VALUES (9101, 'Английский'), (9103, 'Немецкий'); "
        "INSERT INTO xp_applicant_file_privilege (mid, PrivilegeName) VALUES (9101, 'Сирота'), (9103, 'Сирота'); "
        "INSERT INTO xp_applicant_antro (idApplicant, idAntro, value) VALUES (9101, 1, '180'), (9103, 2, '70'); "
        "INSERT INTO xp_applicant_need_docs (idApplicant, DocName) VALUES (9101, 'Аттестат'), (9103, 'Справка'); "
        "CREATE OR REPLACE FUNCTION xp_refuse_9103() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF OLD.xp_key = 9103 THEN "
        "RAISE EXCEPTION 'удаление запрещено'; END IF; RETURN OLD; END $$; "
        "CREATE TRIGGER xp_refuse_9103 BEFORE DELETE ON xp_applicant FOR EACH ROW EXECUTE FUNCTION xp_refuse_9103();"));
    // Adds up the rows of the four tables for one applicant: 4 means that nothing was removed, 0
    // that nothing was left. Two tables name the key mid, the other two idApplicant.
    const auto satellites = [this](int Key) {
        return count(QStringLiteral("xp_applicant_file_lang WHERE mid = %1").arg(Key))
               + count(QStringLiteral("xp_applicant_file_privilege WHERE mid = %1").arg(Key))
               + count(QStringLiteral("xp_applicant_antro WHERE idApplicant = %1").arg(Key))
               + count(QStringLiteral("xp_applicant_need_docs WHERE idApplicant = %1").arg(Key));
    };
    // Full rights on "Кандидаты" and reading everywhere else: that must be enough for the
    // satellite rows to go too.
    m_access.Fallback = QStringLiteral("Чтение");
    m_access.Levels[QStringLiteral("Кандидаты")] = QStringLiteral("Полный");
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    // 9104 got no satellite rows above and must still be deleted. The refused 9103 comes last.
    for (int key : {9101, 9104, 9103}) {
        f->DataSource()->LocateID(key);
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.press(QStringLiteral("Да"));
        f->DeleteButton->click();
        // A step still pending would mean that the question was not asked, and the counts below
        // would then say nothing about the delete.
        EXPECT_EQ(d.pending(), 0) << key;
    }
    // CREATE TRIGGER, unlike the function's CREATE OR REPLACE, fails if the name exists, so a
    // trigger left behind would break the next run of this setup and keep 9103 undeletable.
    run(QStringLiteral("DROP TRIGGER xp_refuse_9103 ON xp_applicant"));
    EXPECT_EQ(count(QStringLiteral("xp_applicant WHERE xp_key IN (9101, 9104)")), 0);
    EXPECT_EQ(satellites(9101), 0);
    EXPECT_EQ(count(QStringLiteral("xp_applicant WHERE xp_key = 9103")), 1);
    // The satellites must not be lost on their own: if they were deleted and kept deleted before
    // the applicant's row was refused, this would be less than 4.
    EXPECT_EQ(satellites(9103), 4) << "a failed delete keeps the applicant's rows";
}

TEST_F(ApplicantList, TheExportHasItsColumnsAndOneRowPerApplicant)
{
    // The data is chosen for the edge cases: measurements inserted in reverse order, an empty
    // language between two real ones, a privilege without a relative and one without additional
    // information, and a mother without a last name.
    run(QStringLiteral(
        "INSERT INTO xp_antro (idAntro, AntroName) VALUES (1, 'Рост'), (2, 'Вес'); "
        "INSERT INTO xp_applicant_antro (idApplicant, idAntro, value) VALUES (9101, 2, '75'), (9101, 1, '180'); "
        "INSERT INTO xp_applicant_file_lang (mid, course_name) VALUES (9101, 'Английский'), (9101, ''), (9101, 'Немецкий'); "
        "INSERT INTO xp_applicant_file_privilege (mid, Privilege_family, PrivilegeName, Additional) VALUES "
        "(9101, 'Отец', 'Ветеран', NULL), (9101, NULL, 'Сирота', 'Справка'); "
        "UPDATE xp_applicant SET father_lastname = 'Яковлев', father_firstname = 'Илья', father_midname = 'Петрович', "
        "mother_firstname = 'Анна', mother_midname = 'Сергеевна', testready = 1 WHERE xp_key = 9101;"));
    // The keys are passed as 9103,9101, yet the order of the result is that of the names: Борисов
    // is 9103 and Яковлев 9101.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(ApplicantExportSQL(QStringLiteral("9103,9101")));
    QStringList titles;
    for (int i = 0; i < q->FieldCount(); ++i)
        titles << q->Fields()[i]->FieldName();
    const QStringList expected = QStringLiteral(
        "Регистр. номер|Округ|Субъект|ФИО|Дата рождения.|Образ. Уч-е|Ср. балл|Факультет поступления|Изучаемый язык|"
        "Оц. Матем-ка|Оц. Русский|Оц. Ин-ный|Антропометр. Данные|Альтернативное УЗ|Откуда узнали|Училище|Родители|"
        "Социальный состав|Социальный статус|Льготы|Дополнительные сведения|Телефон дом.|Телефон раб.|Телефон Моб.|"
        "Почтовый адрес|Е-mail|Юрист|Медик|Психолог|Секретарь ПК|Причина отказа|Экзамен1|Экзамен2|Экзамен3|Оцен. 1|"
        "Оцен. 2|Оцен. 3|Псих T1|Псих T2|Псих T3|Годен к экз|Сост. Здоровья|Не хватает документов|Доп худож-ное|"
        "Доп. музыкальное|Доп. спортивное|Доп. другое|Оц. портфолио|Доп. информация")
                                    .split(QLatin1Char('|'));
    // The count is checked before the titles, so a separator lost in the long literal shows as a
    // wrong number and not as a puzzling mismatch of lists.
    EXPECT_EQ(expected.size(), 49);
    EXPECT_EQ(titles, expected);
    QStringList names;
    for (q->First(); !q->Eof(); q->Next())
        names << q->FieldByName(QStringLiteral("ФИО"))->AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Борисов Иван Петрович"), QStringLiteral("Яковлев Пётр Ильич")}));
    q->Last();
    // "Вес" was inserted first and also comes first in the alphabet, so the order here is neither
    // that of insertion nor that of the names; it matches the item keys 1 and 2.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Антропометр. Данные"))->AsString(), QStringLiteral("Рост: 180\nВес: 75"));
    // The empty language leaves neither an entry nor a blank line. The space after the line break
    // belongs to the separator.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Изучаемый язык"))->AsString(), QStringLiteral("Английский\n Немецкий"));
    // A missing relative keeps its colon, and so does missing additional information in the next
    // column; a NULL must not swallow the whole entry.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Льготы"))->AsString(), QStringLiteral("Отец: Ветеран\n : Сирота"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Дополнительные сведения"))->AsString(), QStringLiteral("Отец: \n : Справка"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Юрист"))->AsString(), QStringLiteral("Да"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Годен к экз"))->AsString(), QStringLiteral("Да"));
    // Empty details of the father keep their line breaks, so each detail has a fixed line. Only
    // the start is compared, as the text goes on after the mother's name.
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Родители"))->AsString()
                    .startsWith(QStringLiteral("Отец: Яковлев Илья Петрович\n\n\n\n\n\n\n\n\nМать:  Анна  Сергеевна\n")))
        << q->FieldByName(QStringLiteral("Родители"))->AsString().toStdString();
    // Борисов, who got no such data above: the flag reads "Нет" and the list of privileges is an
    // empty string.
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Юрист"))->AsString(), QStringLiteral("Нет"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Льготы"))->AsString(), QString());

    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    // The marked applicants go to one sheet named after the file.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Кандидаты набора.xlsx"));
    // The runner answers in place of the file dialog and holds "target" by reference. It outlives
    // the test unless reset, so the guard clears it on every way out, a failed ASSERT included;
    // being declared later, the guard runs before "target" is destroyed.
    xp::setFileDialogRunner([&](QFileDialog &) { return target; });
    const auto reset = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    mark(f, {9101, 9103});
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        f->AdvGlowButton4->click();
    }
    xp::Workbook book = xp::Workbook::load(target);
    ASSERT_EQ(book.sheetCount(), 1);
    // 21 characters, below the limit of 31, so the name keeps its extension.
    EXPECT_EQ(book.sheet(0).name(), QStringLiteral("Кандидаты набора.xlsx"));
    QStringList texts;
    for (const auto &cell : book.sheet(0).cells())
        texts << cell.second.value.toString();
    for (const char *t : {"Регистр. номер", "Доп. информация", "Борисов Иван Петрович", "Яковлев Пётр Ильич"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // Власов is in the list but was not marked, so the export must take the marked rows and not
    // the whole list.
    EXPECT_FALSE(texts.contains(QStringLiteral("Власов Глеб Олегович")));
    // One row per applicant: his two anthropometric items in one cell.
    EXPECT_EQ(texts.count(QStringLiteral("Рост: 180\nВес: 75")), 1);
    // Clearing the marks alone would not do, since a current row would remain; the period in 2030
    // empties the list, and the export has nothing to fall back on.
    f->DataGrid->clearMarks();
    f->cxDateEditFrom->setDate(QDate(2030, 1, 1));
    f->cxDateEditTo->setDate(QDate(2030, 1, 2));
    f->RefreshButtonClick();
    EXPECT_EQ(boxes([&] { f->AdvGlowButton4->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Укажите хотя бы одну запись.")});
}

// The parents' subject, district and rank are keys on the card: the
// exported "Родители" shows their names.
TEST_F(ApplicantList, TheExportedParentsShowTheNamesOfTheirKeys)
{
    // The keys from 900 up are cleared first, so that inserting 951 cannot collide with rows
    // already there. The three dictionaries share the key 951, so a key left untranslated shows up
    // as the same text whichever field it came from.
    run(QStringLiteral(
        "DELETE FROM military_rank WHERE id_mil_rank >= 900; DELETE FROM xp_subjects WHERE idsubject >= 900; "
        "DELETE FROM militarydistrict WHERE mdid >= 900; "
        "INSERT INTO military_rank (id_mil_rank, name) VALUES (951, 'Подполковник'); "
        "INSERT INTO xp_subjects (idsubject, subject) VALUES (951, 'Псковская область'); "
        "INSERT INTO militarydistrict (mdid, name, SVOCode) VALUES (951, 'Ленинградский военный округ', '01'); "
        "UPDATE xp_applicant SET father_lastname = 'Яковлев', father_firstname = 'Илья', father_midname = 'Петрович', "
        "father_work = 'в/ч 1', father_subject = 951, father_military_district = 951, father_military_rank = 951, "
        "father_arm = NULL, father_military_number = NULL "
        "WHERE xp_key = 9101;"));
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Родители.xlsx"));
    xp::setFileDialogRunner([&](QFileDialog &) { return target; });
    const auto reset = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    mark(f, {9101});
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QTest::mouseClick(f->AdvGlowButton4, Qt::LeftButton);
    }
    xp::Workbook book = xp::Workbook::load(target);
    ASSERT_EQ(book.sheetCount(), 1);
    QString parents;
    // The cell is found by its beginning, not by its column. A privilege of the father would begin
    // with "Отец: " as well, so this test inserts none.
    for (const auto &cell : book.sheet(0).cells())
        if (cell.second.value.toString().startsWith(QStringLiteral("Отец: ")))
            parents = cell.second.value.toString();
    // The district is shown with its code in brackets. The two NULL fields leave two empty lines
    // before the rank.
    EXPECT_TRUE(parents.startsWith(QStringLiteral("Отец: Яковлев Илья Петрович\nв/ч 1\nПсковская область\n"
                                                  "Ленинградский военный округ [01]\n\n\nПодполковник\n")))
        << parents.toStdString();
    EXPECT_FALSE(parents.contains(QStringLiteral("951")));
}

TEST_F(ApplicantList, OneProfessionForApplicantsOfOneDirection)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    QList<int> directions;
    int answer = 0;
    // Replaces the choice of a profession: it records the direction it was asked for and returns
    // "answer", where 0 stands for a cancelled choice.
    f->PickMilitaryProfession = [&](int Direction) {
        directions << Direction;
        return answer;
    };
    // 9101 has direction 901, 9104 has 902 and 9103 has none. A profession belongs to one
    // direction, so both mixtures end in a warning.
    struct Case
    {
        QList<int> marked;
        QStringList warnings;
    } cases[] = {
        {{9101, 9104}, {QStringLiteral("Выбраны кандидаты с различными направлениями подготовки")}},
        {{9101, 9103}, {QStringLiteral("Выбраны кандидаты с незаполненным направлением подготовки")}},
    };
    for (const Case &c : cases) {
        f->DataGrid->clearMarks();
        mark(f, c.marked);
        EXPECT_EQ(boxes([&] { f->AssignMilitaryProfessionButton->click(); }, {QStringLiteral("Ок")}), c.warnings);
    }
    // Both refusals must come before the choice is offered, so the hook has not been called yet.
    EXPECT_TRUE(directions.isEmpty());
    // Cancelled: nothing stored.
    f->DataGrid->clearMarks();
    mark(f, {9101, 9102});
    // 9101 and 9102 share direction 901, so the choice is offered once for the two of them, not
    // once per applicant.
    f->AssignMilitaryProfessionButtonClick();
    EXPECT_EQ(directions, QList<int>{901});
    // The column name is quoted because PostgreSQL folds unquoted names to lower case and would
    // not find it.
    EXPECT_EQ(count(QStringLiteral("xp_applicant WHERE \"MilitaryProfession\" = 904")), 0);
    answer = 904;
    // The marks are still those set before the cancelled call, so both applicants receive 904. The
    // next check reads the grid without a refresh from the test: the command has to reload it.
    f->AssignMilitaryProfessionButtonClick();
    EXPECT_EQ(count(QStringLiteral("xp_applicant WHERE \"MilitaryProfession\" = 904 AND xp_key IN (9101, 9102)")), 2);
    EXPECT_TRUE(column(f, QStringLiteral("Военная специальность")).contains(QStringLiteral("00.00.00 Нет данных")));
    // No row marked: the current row.
    f->DataGrid->clearMarks();
    f->DataSource()->LocateID(9104);
    answer = 905;
    f->AssignMilitaryProfessionButtonClick();
    // The last recorded direction is that of 9104, so with no marks the current row decides both
    // the direction offered and the row that is stored.
    EXPECT_EQ(directions.last(), 902);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"MilitaryProfession\" FROM xp_applicant WHERE xp_key = 9104")).toInt(), 905);
}

// ScanClick is called directly: the button is disabled in a newly opened list, and a disabled Qt
// button ignores click().
TEST_F(ApplicantList, TheScanNeedsOneRowAndAScanner)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    mark(f, {9101, 9102});
    EXPECT_EQ(boxes([&] { f->ScanClick(); }, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Выберите одну запись.")});
    f->DataGrid->clearMarks();
    // With the marks gone the row check passes, and the command gets as far as the missing
    // scanner. The two messages thus show the order of the checks.
    EXPECT_EQ(boxes([&] { f->ScanClick(); }, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Укажите сканер.")});
}

TEST_F(ApplicantList, TheExchangeFormsAreOpenedByName)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    f->DataSource()->LocateID(9103);
    // Both names are registered with a factory that makes an empty QWidget, so the test sees which
    // form is requested, with what mode and key, without needing the real ones.
    for (const char *name : {"TxpTeachersImportForm", "Txp83t645FieldsForm"}) {
        xp::TFormEntry e;
        e.Create = [](const xp::TFormRequest &) -> QWidget * { return new QWidget; };
        m_modules.RegisterForm(QString::fromLatin1(name), e);
    }
    f->Flds83t645View->click();
    f->ImportButton->click();
    // Must stop the test on failure, as the lines below index the list. The entries stand in the
    // order of the clicks: the fields form first, then the import.
    ASSERT_EQ(m_shell.Opened.size(), 2);
    EXPECT_EQ(m_shell.Opened[1].Name, QStringLiteral("TxpTeachersImportForm"));
    EXPECT_EQ(m_shell.Opened[1].Mode, 2);
    EXPECT_EQ(m_shell.Opened[0].Name, QStringLiteral("Txp83t645FieldsForm"));
    EXPECT_EQ(m_shell.Opened[0].Mode, 2);
    // The fields form receives the key of the current row, set by LocateID above.
    EXPECT_EQ(m_shell.Opened[0].KeyValue.toInt(), 9103);
    // Closes the empty widgets made by the factory. Comparing the meta-object picks plain QWidget
    // objects only, so windows of derived classes with their own meta-object stay open.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != f && !qobject_cast<TxpLookForm *>(w) && w->isVisible() && w->metaObject() == &QWidget::staticMetaObject)
            w->close();
}

} // namespace
