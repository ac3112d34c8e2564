// The applicants of a desktop database file: the SQLite ODBC driver stands in
// for the desktop database's driver under its name, over a file with the
// table КАНДИДАТЫ; the rows go into the real database through the data
// service.

#include "OdbcReader.h"
#include "OdbcTestSetup.h"
#include "QStringPrintTo.h"
#include "StatementRecorder.h"
#include "person_import/xpImportCandidatesFromAccessFormUnit.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "LayoutCheck.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using xp::odbc::testing::OdbcTestSetup;

// Both names have to match the connection string the form builds, DSN=myodbcfiles with this driver
// in braces. makeSource() sets the SQLite driver up under them, so the form's own connection opens
// the test file without any change to the form.
const QString AccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
const QString AccessSource = QStringLiteral("myodbcfiles");

// The column names are part of the contract with the form, whose query asks for them by name.
// "Прочее" is an extra column that the grid does not show. There is none for the military
// specialty, so that grid column stays empty.
const char *const CandidatesTable =
    "create table КАНДИДАТЫ (\"Фамилия\" text, \"Имя\" text, \"Отчество\" text, \"Дата рождения\" text,"
    " \"Паспорт\" text, \"Образование\" text, \"№ личного дела\" text, \"Состав семьи\" text,"
    " \"Женский пол\" integer, \"Прочее\" text);";

// Two importable rows; one without a last name, one without a birth date.
const char *const CandidateRows =
    "insert into КАНДИДАТЫ values"
    " ('Ласточкин', 'Пётр', 'Ильич', '01.02.2005', '1234 567890', 'среднее проф.', '101', 'полная', 0, 'x'),"
    " ('Ласточкина', 'Анна', 'Сергеевна', '03.04.2006', '1234567890', 'начальное', '102', 'иная', 1, null),"
    " ('', 'Без', 'Фамилии', '05.05.2005', null, null, null, null, 0, null),"
    " ('Ласточкин', 'Без', 'Даты', null, null, null, null, null, 0, null);";

TEST(CandidateMappings, PassportEducationFamily)
{
    struct PassportCase {
        QString text, seria, number;
    };
    // The split needs more than ten bytes: ten digits give nothing, while the eleven characters of
    // "1234 567890" give the first four as series and the rest as number, space included. The
    // number takes at most seven characters, so "12345678901234" gives 1234 and 5678901 and the
    // last three digits are dropped.
    for (const PassportCase &c : QList<PassportCase>{{u"1234 567890"_qs, u"1234"_qs, u" 567890"_qs},
                                                      {u"1234567890"_qs, QString(), QString()},
                                                      {u"12345678901234"_qs, u"1234"_qs, u"5678901"_qs},
                                                      // Bytes count: 6 Cyrillic letters are 12 bytes.
                                                      {u"АБВГДЕ"_qs, u"АБВГ"_qs, u"ДЕ"_qs},
                                                      {QString(), QString(), QString()}}) {
        const TCandidatePassport p = CandidatePassport(c.text);
        EXPECT_EQ(p.Seria, c.seria) << c.text.toStdString();
        EXPECT_EQ(p.Number, c.number) << c.text.toStdString();
    }
    // The match is exact, including case: "Высшее" with a capital letter is unknown, and an
    // unknown level gives an empty string.
    const QList<QPair<QString, QString>> education{
        {u"высшее"_qs, u"высшее образование - специалитет"_qs},
        {u"основное общее"_qs, u"основное общее образование"_qs},
        {u"среднее общее"_qs, u"среднее (полное) общее образование"_qs},
        {u"среднее проф."_qs, u"среднее профессиональное образование"_qs},
        {u"начальное"_qs, QString()},
        {u"Высшее"_qs, QString()}};
    for (const auto &e : education)
        EXPECT_EQ(CandidateEducationLevel(e.first), e.second) << e.first.toStdString();
    // Unlike the education level, an unknown family value is passed through unchanged.
    const QList<QPair<QString, QString>> family{{u"полная"_qs, u"Полные семьи"_qs},
                                                {u"неполная"_qs, u"Неполные семьи"_qs},
                                                {u"иная"_qs, u"иная"_qs},
                                                {QString(), QString()}};
    for (const auto &f : family)
        EXPECT_EQ(CandidateFamilyCategory(f.first), f.second) << f.first.toStdString();
}

// Runs the form between two databases: it reads applicants over ODBC from a file that
// OdbcTestSetup provides, and stores them in the real database, where db() and scalar() check the
// result. The usual order is makeSource(), Exec() with the table and its rows, openForm(), a click
// on FileButton to fill the grid, tick() for the chosen rows, and a click on ButtonImport.
// Messages are not shown to a user but collected by m_dialogs, from which informations() reads
// them.
class ImportCandidatesFromAccess : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The set-up script installs the driver: without it these cases fail.
        ASSERT_TRUE(OdbcTestSetup::DriverInstalled())
            << "the SQLite ODBC driver is not installed: " << xp::odbc::testing::SqliteOdbcDriverPath();
        // Removes applicants with the test's surname, since a stored one would be marked as a
        // duplicate and change the counts. The two admission years get fixed ids that the expected
        // rows refer to. The school years go in before the admission years that name them, and may
        // already be there.
        const QString error = db().errorOf(QStringLiteral(
            "delete from xp_applicant where child_lastname like 'Ласточкин%';"
            "delete from studyyears where syid in (9301, 9302);"
            "insert into school_year (xp_key, name, begdate, enddate) values"
            " (9301, '2025/2026', '2025-09-01', '2026-08-31'), (9302, '2026/2027', '2026-09-01', '2027-08-31')"
            " on conflict do nothing;"
            "insert into studyyears (syid, number, name, school_year) values"
            " (9301, '2025', 'Набор 2025', 9301), (9302, '2026', 'Набор 2026', 9302);"));
        // errorOf() returns the error text, which is empty when the statements succeeded.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The form goes before the ODBC set-up, because it holds the connection that uses the data
    // source.
    void TearDown() override
    {
        form.reset();
        odbc.reset();
        ModuleTest::TearDown();
    }
    // With false the driver is set up without the data source, which is what the missing source
    // test needs.
    void makeSource(bool WithSource = true)
    {
        odbc = std::make_unique<OdbcTestSetup>(AccessDriver, WithSource ? AccessSource : QString());
    }
    void openForm()
    {
        form = std::make_unique<TxpImportCandidatesFromAccessForm>();
        form->show();
    }
    int rows() const { return form->Grid->Root()->GetCount(); }
    // Row counts from zero among the top-level nodes. The column is passed as an object, so a
    // reordered grid does not break the tests.
    QVariant cell(int Row, TcxTreeListColumn *Column) const
    {
        return form->Grid->Root()->getItem(Row)->getValue(Column->ItemIndex());
    }
    // Sets the value of the node directly, without a mouse click on the cell.
    void tick(int Row, bool On) { form->Grid->Root()->getItem(Row)->setValue(form->GridColumnNeedImport->ItemIndex(), On); }
    // Gives each message as operation:text, so a test can tell an information box from a message
    // box. Other dialog operations are left out.
    QStringList informations() const
    {
        QStringList texts;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == u"ShowInformation" || c.operation == u"ShowMessageBox")
                texts << c.operation + u':' + c.texts.value(0);
        return texts;
    }
    // Joins the stored applicants of one surname into a single text, in key order. concat_ws drops
    // nulls without a trace, so the passport parts and the education level turn a null into '∅';
    // an empty string shows as two bars in a row. The last part is the date of entry, cut to the
    // day.
    QString stored(const QString &Last)
    {
        return scalar(QStringLiteral(
                          "select string_agg(concat_ws('|', child_firstname, child_midname, child_birth, studyyear, "
                          "documenttype, coalesce(documentseria, '∅'), coalesce(documentnumber, '∅'), pers_file_nr, "
                          "number_in, coalesce(edu_level, '∅'), idcountry, nationality, category, sex, "
                          "date::date), ';' order by xp_key) from xp_applicant where child_lastname = %1")
                          .arg(SqlStringLiteral(Last)));
    }

    static QString today() { return xp::today().toString(u"yyyy-MM-dd"_qs); }

    std::unique_ptr<OdbcTestSetup> odbc;
    // Declared after odbc, so it is also destroyed first if TearDown did not get to reset it.
    std::unique_ptr<TxpImportCandidatesFromAccessForm> form;
};

TEST_F(ImportCandidatesFromAccess, ShowsDefaultsAndReadsTheDesktopTable)
{
    makeSource();
    ASSERT_TRUE(odbc->Exec(QString::fromUtf8(CandidatesTable) + QString::fromUtf8(CandidateRows)));
    // A stored applicant with the four values of the second row.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_applicant (child_lastname, child_firstname, child_midname,"
                                            " child_birth) values ('Ласточкина', 'Анна', 'Сергеевна', '2006-04-03')"))
                    .isEmpty());
    openForm();
    EXPECT_EQ(form->windowTitle(), u"Импорт кандидатов"_qs);
    EXPECT_EQ(form->FileButton->text(), u"Файл Access"_qs);
    EXPECT_EQ(form->CheckBoxAll->text(), u"Выделить/снять все"_qs);
    EXPECT_EQ(form->cxLabel2->text(), u"Год набора"_qs);
    EXPECT_EQ(form->edtDate->Date(), xp::today());
    EXPECT_FALSE(form->ButtonImport->isEnabled());
    EXPECT_LE(form->frameGeometry().width(), 1366);
    EXPECT_LE(form->frameGeometry().height(), 768);
    EXPECT_EQ(xp::testing::layoutOffences(form.get()), QStringList());
    EXPECT_EQ(form->ODBCConnection1->ConnectionString(),
              u"DSN=myodbcfiles;DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};"_qs);
    // Latest year first, the last entry chosen.
    ASSERT_GE(form->edtStudyYear->count(), 2);
    // findText gives the position in the list, so a smaller index for 2026 means that the later
    // year is listed higher.
    EXPECT_LT(form->edtStudyYear->findText(u"Набор 2026"_qs), form->edtStudyYear->findText(u"Набор 2025"_qs));
    EXPECT_GE(form->edtStudyYear->findText(u"Набор 2026"_qs), 0);
    // With the latest year on top, the last entry is the earliest year. A test that needs another
    // one has to choose it.
    EXPECT_EQ(form->edtStudyYear->currentIndex(), form->edtStudyYear->count() - 1);
    // The visible captions in order.
    QStringList captions;
    // Hidden columns are skipped. Family and sex are read into the grid, as the cells below show,
    // but do not appear among the visible captions; the last visible column has an empty one.
    for (int i = 0; i < form->Grid->GetColumnCount(); ++i)
        if (form->Grid->Columns()[i]->Visible())
            captions << form->Grid->Columns()[i]->Caption()->Text();
    EXPECT_EQ(captions, (QStringList{u"Фамилия"_qs, u"Имя"_qs, u"Отчество"_qs, u"Дата рождения"_qs, u"Паспорт"_qs,
                                     u"Образование"_qs, u"Военная специальность"_qs, u"№ личного дела"_qs, QString()}));

    form->FileButton->click();
    EXPECT_TRUE(informations().isEmpty()) << informations().join(u'\n').toStdString();
    EXPECT_TRUE(form->ButtonImport->isEnabled());
    // Two of the four source rows are left: those without a last name or a birth date are not
    // taken over.
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, form->GridColumnLastName).toString(), u"Ласточкин"_qs);
    // The birth date stays the text of the source, day first, and is not converted in the grid.
    EXPECT_EQ(cell(0, form->GridColumnBirthday).toString(), u"01.02.2005"_qs);
    EXPECT_EQ(cell(0, form->GridColumnPasport).toString(), u"1234 567890"_qs);
    EXPECT_EQ(cell(0, form->GridColumnNumberOwn).toString(), u"101"_qs);
    EXPECT_EQ(cell(0, form->GridColumnConsistFamily).toString(), u"полная"_qs);
    EXPECT_TRUE(cell(0, form->GridColumnMilitaryProfession).toString().isEmpty());
    EXPECT_FALSE(cell(0, form->GridColumnSex).toBool());
    EXPECT_TRUE(cell(1, form->GridColumnSex).toBool());
    EXPECT_FALSE(cell(0, form->GridColumnExistSameCandidate).toBool());
    // The stored date 2006-04-03 and the source's 03.04.2006 are the same day, so the comparison
    // has to read the text day first.
    EXPECT_TRUE(cell(1, form->GridColumnExistSameCandidate).toBool());
    EXPECT_FALSE(cell(0, form->GridColumnNeedImport).toBool());

    // The red mark of the stored one.
    for (int r : {0, 1}) {
        // Calls the draw handler directly on a small image instead of painting the grid. The brush
        // starts white, so red afterwards can come only from the handler, and it is expected just
        // for row 1, the stored applicant.
        TcxTreeListEditCellViewInfo info;
        info.Node = form->Grid->Root()->getItem(r);
        info.Column = form->GridColumnLastName;
        QImage image(4, 4, QImage::Format_RGB32);
        QPainter p(&image);
        p.setBrush(Qt::white);
        bool done = false;
        form->GridCustomDrawDataCell(form->Grid, p, &info, done);
        EXPECT_EQ(p.brush().color() == QColor(255, 0, 0), r == 1) << r;
    }

    form->CheckBoxAll->click();
    EXPECT_TRUE(cell(0, form->GridColumnNeedImport).toBool() && cell(1, form->GridColumnNeedImport).toBool());
    form->CheckBoxAll->click();
    EXPECT_FALSE(cell(0, form->GridColumnNeedImport).toBool() || cell(1, form->GridColumnNeedImport).toBool());
}

TEST_F(ImportCandidatesFromAccess, ImportsTheTickedRowsInOneStatement)
{
    makeSource();
    ASSERT_TRUE(odbc->Exec(QString::fromUtf8(CandidatesTable) + QString::fromUtf8(CandidateRows)));
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_applicant (child_lastname, child_firstname, child_midname,"
                                            " child_birth) values ('Ласточкина', 'Анна', 'Сергеевна', '2006-04-03')"))
                    .isEmpty());
    openForm();
    // Chosen by name, because the form would otherwise start with the last entry. Its id 9302 is
    // what the stored rows must show.
    form->edtStudyYear->setCurrentIndex(form->edtStudyYear->findText(u"Набор 2026"_qs));
    form->FileButton->click();
    ASSERT_EQ(rows(), 2);
    // Nothing ticked: no statement, no message, the table read again.
    ASSERT_TRUE(odbc->Exec(QStringLiteral("insert into КАНДИДАТЫ values ('Ласточкины', 'Ольга', 'Петровна',"
                                          " '07.08.2007', '', 'высшее', '103', 'неполная', 1, null);")));
    {
        // The inner block ends this recorder before the second one starts further down.
        xp::testing::StatementRecorder statements;
        form->ButtonImport->click();
        for (const QString &s : statements.texts())
            EXPECT_FALSE(s.contains(u"insert"_qs, Qt::CaseInsensitive)) << s.toStdString();
    }
    EXPECT_TRUE(informations().isEmpty());
    // The row added after the first read is here now, which proves that the click read the table
    // again.
    ASSERT_EQ(rows(), 3);

    // The first (passport, education) then the third (neither): nothing carries over.
    tick(0, true);
    // Row 1, the applicant already stored, is left out.
    tick(2, true);
    xp::testing::StatementRecorder statements;
    form->ButtonImport->click();
    EXPECT_EQ(informations(), QStringList{u"ShowMessageBox:Импортировано кандидатов: 2"_qs});
    QStringList inserts;
    for (const QString &s : statements.texts())
        if (s.contains(u"insert into xp_applicant"_qs))
            inserts << s;
    // Both rows travel in one statement text: a single recorded statement that contains the insert
    // twice.
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts[0].count(u"insert into xp_applicant (date, studyyear, Child_LastName, Child_FirstName, "
                               "Child_MidName, Child_Birth, documenttype, DocumentSeria, DocumentNumber, pers_file_nr, "
                               "number_in, edu_level, idcountry, nationality, category, sex ) values("_qs),
              2);
    // The birth date is sent as the source's text and the database turns it into 2005-02-01. The
    // personal file number 101 fills both pers_file_nr and number_in, and the passport number
    // keeps its leading space.
    EXPECT_TRUE(inserts[0].contains(u"'Ласточкин', 'Пётр', 'Ильич', '01.02.2005', 0, '1234', ' 567890', '101', '101', "
                                    "'среднее профессиональное образование', '1', '8', 'Полные семьи', 'мужской'); "_qs))
        << inserts[0].toStdString();
    EXPECT_EQ(stored(u"Ласточкин"_qs),
              u"Пётр|Ильич|2005-02-01|9302|0|1234| 567890|101|101|среднее профессиональное образование|1|8|"
              "Полные семьи|мужской|"_qs + today());
    // The empty passport is stored as two empty strings, not nulls, since a null would show as
    // '∅'. None of the first row's passport, education or sex may turn up here.
    EXPECT_EQ(stored(u"Ласточкины"_qs),
              u"Ольга|Петровна|2007-08-07|9302|0|||103|103|высшее образование - специалитет|1|8|Неполные семьи|"
              "женский|"_qs + today());
    // Re-read: ticks cleared, the imported rows red.
    ASSERT_EQ(rows(), 3);
    for (int r : {0, 1, 2}) {
        EXPECT_FALSE(cell(r, form->GridColumnNeedImport).toBool()) << r;
        EXPECT_TRUE(cell(r, form->GridColumnExistSameCandidate).toBool()) << r;
    }
}

// The first row would be accepted on its own. Both are sent together, so the failure of the second
// must keep the first out as well.
TEST_F(ImportCandidatesFromAccess, RejectedInsertStoresNothing)
{
    makeSource();
    // pers_file_nr holds five characters: the second row's number is too long.
    ASSERT_TRUE(odbc->Exec(QString::fromUtf8(CandidatesTable)
                           + QStringLiteral("insert into КАНДИДАТЫ values"
                                            " ('Ласточкин', 'Пётр', 'Ильич', '01.02.2005', '', '', '1', '', 0, null),"
                                            " ('Ласточкина', 'Анна', 'Ильинична', '01.02.2006', '', '', '123456', '',"
                                            " 1, null);")));
    openForm();
    form->FileButton->click();
    ASSERT_EQ(rows(), 2);
    // Both rows are ticked so that the rejected statement contains a good row and a bad one.
    tick(0, true);
    tick(1, true);
    form->ButtonImport->click();
    const QStringList shown = informations();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"ShowInformation:Файл не соответствует утвержденному формату\r\n"_qs)) << shown[0].toStdString();
    EXPECT_GT(shown[0].size(), 60);
    // The pattern covers both surnames, Ласточкин and Ласточкина, so zero means that neither row
    // was stored.
    EXPECT_EQ(scalar(u"select count(*) from xp_applicant where child_lastname like 'Ласточкин%'"_qs), u"0"_qs);
    // Not re-read: the ticks stay.
    EXPECT_TRUE(cell(0, form->GridColumnNeedImport).toBool());
}

TEST_F(ImportCandidatesFromAccess, MissingColumnIsNoDriverFailure)
{
    makeSource();
    // The source opens and the table exists, but most of the columns the form asks for are
    // missing. The query fails with its own message, not the one about the driver, and that
    // message names a missing column.
    ASSERT_TRUE(odbc->Exec(QStringLiteral("create table КАНДИДАТЫ (\"Фамилия\" text, \"Имя\" text);"
                                          "insert into КАНДИДАТЫ values ('Ласточкин', 'Пётр');")));
    openForm();
    form->FileButton->click();
    const QString prefix = u"ShowInformation:Соединение не удалось установить!\r\n"_qs;
    ASSERT_EQ(informations().size(), 1);
    EXPECT_TRUE(informations()[0].startsWith(prefix)) << informations()[0].toStdString();
    EXPECT_TRUE(informations()[0].contains(u"Отчество"_qs)) << informations()[0].toStdString();
    // The button is enabled by a successful read, and there has been none yet.
    EXPECT_FALSE(form->ButtonImport->isEnabled());
    EXPECT_EQ(rows(), 0);
}

TEST_F(ImportCandidatesFromAccess, FailingSourceAfterAReadKeepsTheRows)
{
    makeSource();
    ASSERT_TRUE(odbc->Exec(QString::fromUtf8(CandidatesTable) + QString::fromUtf8(CandidateRows)));
    openForm();
    form->FileButton->click();
    ASSERT_EQ(rows(), 2);
    // The source itself still opens; dropping the table makes the next read fail after one that
    // worked.
    ASSERT_TRUE(odbc->Exec(QStringLiteral("drop table КАНДИДАТЫ;")));
    form->FileButton->click();
    EXPECT_EQ(informations(), QStringList{u"ShowInformation:ODBC драйвер не настроен или настроен не правильно!"_qs});
    // A failed read leaves the earlier result alone: the rows stay in the grid and the import
    // button stays enabled.
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(form->ButtonImport->isEnabled());
    // The re-read of "Импорт" fails the same way, with its own text.
    form->ButtonImport->click();
    // Nothing is ticked, so the click stores nothing and goes straight to the re-read. Its message
    // is the second in the list, after that of FileButton.
    EXPECT_EQ(informations().value(1), u"ShowInformation:Драйвер не настроен или настроен не правильно!"_qs);
}

TEST_F(ImportCandidatesFromAccess, OneAdmissionYearIsNotChosenAndStoresZero)
{
    // Leaves a single admission year, the case in which the form makes no choice.
    ASSERT_TRUE(db().errorOf(QStringLiteral("delete from studyyears where syid <> 9301;")).isEmpty());
    makeSource();
    ASSERT_TRUE(odbc->Exec(QString::fromUtf8(CandidatesTable) + QString::fromUtf8(CandidateRows)));
    openForm();
    EXPECT_EQ(form->edtStudyYear->count(), 1);
    // With one entry the list stays without a selection, unlike the longer list, which starts on
    // its last entry.
    EXPECT_EQ(form->edtStudyYear->currentIndex(), -1);
    form->FileButton->click();
    tick(0, true);
    form->ButtonImport->click();
    // The import is not refused without a chosen year: the row is stored with 0 in studyyear, not
    // with 9301 and not with a null.
    EXPECT_EQ(scalar(u"select string_agg(studyyear::text, ',') from xp_applicant where child_lastname = 'Ласточкин'"_qs),
              u"0"_qs);
}

// Last of the suite: the driver manager keeps the ini entries it looked up
// for the rest of the process, so a data source missing once stays missing.
TEST_F(ImportCandidatesFromAccess, ZMissingDataSource)
{
    makeSource(false);
    // Opening the form works without the data source; the single message expected below comes from
    // the click that reads.
    openForm();
    form->FileButton->click();
    EXPECT_EQ(informations(), QStringList{u"ShowInformation:ODBC драйвер не настроен или настроен не правильно!"_qs});
    EXPECT_FALSE(form->ButtonImport->isEnabled());
}

} // namespace
