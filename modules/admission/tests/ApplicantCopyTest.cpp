// A new applicant made from a person's personal file: the fields copied on
// creation and the person's records copied by the first save.
#include "ApplicantFixture.h"
#include "QStringPrintTo.h"

#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"

#include <QScopeGuard>

namespace {

TEST(ApplicantCopyRecords, EightStatementsReadThePersonsRowsAndWriteTheApplicants)
{
    // The first argument is the applicant's new key, the second the person's key.
    const QString sql = ApplicantCopyRecordsSQL(12, 5);
    QStringList statements = sql.split(QStringLiteral(";\r\n"));
    // Each statement ends with the separator, the last one included, so the split leaves an empty
    // piece at the end. It is taken off before the eight are counted.
    ASSERT_EQ(statements.takeLast(), QString());
    ASSERT_EQ(statements.size(), 8);
    // One statement is checked in full. The constants 12 and 1 fill mid and directory, and the
    // other columns are listed in the same order on both sides, since INSERT ... SELECT matches
    // them by position and not by name.
    EXPECT_EQ(statements.at(0), QStringLiteral("INSERT INTO xp_documents (mid, directory, doc_type, seria, \"number\", "
                                               "\"issueDate\", \"expireDate\", issuer, \"issuerCode\", extra, doc_num)\r\n"
                                               "SELECT 12, 1, doc_type, seria, \"number\", \"issueDate\", \"expireDate\", "
                                               "issuer, \"issuerCode\", extra, doc_num FROM xp_documents WHERE mid = 5 AND "
                                               "directory = 0"));
    // Lists targets and sources in statement order. The first four tables are the same in both
    // lists: there the copy reads and writes one table, and only mid and directory tell the
    // person's rows from the applicant's.
    const QStringList targets{QStringLiteral("xp_documents"),        QStringLiteral("xp_personal_address"),
                              QStringLiteral("personal_position"),   QStringLiteral("personal_dismissal"),
                              QStringLiteral("xp_applicant_edu_osn"), QStringLiteral("xp_applicant_stag"),
                              QStringLiteral("xp_applicant_awards"), QStringLiteral("xp_applicant_family")};
    const QStringList sources{QStringLiteral("xp_documents"),       QStringLiteral("xp_personal_address"),
                              QStringLiteral("personal_position"),  QStringLiteral("personal_dismissal"),
                              QStringLiteral("xp_teacher_edu_osn"), QStringLiteral("xp_teacher_stag"),
                              QStringLiteral("xp_teacher_awards"),  QStringLiteral("xp_personal_file_family")};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(statements.at(i).startsWith(QStringLiteral("INSERT INTO ") + targets.at(i) + QStringLiteral(" (mid")))
            << i;
        EXPECT_TRUE(statements.at(i).contains(QStringLiteral(" FROM ") + sources.at(i) + QStringLiteral(" WHERE mid = 5")))
            << i;
        // A person's rows are directory 0, an applicant's 1, as enrolment
        // reads them back: 0 to 1 for all four shared tables.
        EXPECT_EQ(statements.at(i).contains(QStringLiteral("SELECT 12, 1, ")), i < 4) << i;
    }
    // Parents and guardians stay out of the family rows. The lower() call catches "Мать" and
    // "ОПЕКУН" as well. Without the coalesce() a row with no relationship would be lost, because
    // NULL NOT IN (...) is NULL and not true.
    EXPECT_TRUE(statements.at(7).endsWith(
        QStringLiteral(" AND lower(coalesce(relationship, '')) NOT IN ('мать', 'отец', 'опекун')")));
}

// Adds one person with a personal file and rows in each of the eight source tables. In documents,
// addresses and positions the same mid also has a row with directory 1, such as "чужой адрес". A
// copy that filtered by mid alone would pick those up, and copiedRows() would show them.
class ApplicantCopy : public ApplicantEdit
{
protected:
    void SetUp() override
    {
        ApplicantEdit::SetUp();
        // The target tables are emptied as well as the sources, so whatever a test finds there was
        // written by the copy. The two okin rows are the languages that the personal file refers
        // to by key.
        run(QStringLiteral("DELETE FROM xp_documents; DELETE FROM xp_personal_address; DELETE FROM personal_position; "
                           "DELETE FROM personal_dismissal; DELETE FROM xp_applicant_edu_osn; DELETE FROM "
                           "xp_applicant_stag; DELETE FROM xp_applicant_awards; DELETE FROM xp_applicant_family; "
                           "DELETE FROM xp_applicant_file_lang; DELETE FROM okin WHERE idokin >= 9900; "
                           "INSERT INTO okin (idokin, code, name, idrazdel) VALUES (9901, '01', 'Английский язык', 4), "
                           "(9902, '77', 'Суахили', 4);"));
        // A second applicant who already has two languages stored. The person below shares only
        // "Английский язык" with him, so the form meets one known language, one that is new to its
        // list and one that must stay unticked.
        m_other = applicant(QStringLiteral("Носов"), 18);
        run(QStringLiteral("INSERT INTO xp_applicant_file_lang (mid, course_name) VALUES (%1, 'Английский язык'), "
                           "(%1, 'Французский язык');")
                .arg(m_other));
        // Counted from applicantTestNow, as the check of Child_Birth counts it again, so the two
        // agree whatever that date is.
        const QDate birth = applicantTestNow.date().addYears(-19);
        m_mid = scalar(QStringLiteral("INSERT INTO people (lastname, firstname, patronymic) VALUES ('Ершов', 'Кирилл', "
                                      "'Андреевич') RETURNING mid"))
                    .toInt();
        // Sex empty, nationality 0: neither is copied; the document type is text
        // here and an integer in the applicant's row.
        run(QStringLiteral("INSERT INTO xp_personal_file (mid, sex, birthday, registrationaddress, residingaddress, "
                           "\"Phone cell\", number, inn, nationality, documenttype, documentseria, documentnumber, "
                           "\"EducationLevel\", foreignlanguage1, foreignlanguage2) VALUES (%1, '', '%2', '', "
                           "'г. Тверь, ул. Советская, д. 5', '+7 910 123-45-67', 'Ж-123456', '690101234567', 0, '1', "
                           "'2819', '554433', 'Среднее общее', 9901, 9902);"
                           "INSERT INTO xp_personal_file_family (mid, lastname, firstname, patronymic, relationship, "
                           "workplace, militarydistrict, birthday) VALUES "
                           "(%1, 'Ершова', 'Наталья', 'Петровна', 'Мать', 'Школа № 4', 'Западный военный округ', "
                           "'1980-02-03'), "
                           "(%1, 'Ершов', 'Андрей', 'Ильич', 'отец', 'в/ч 12345', NULL, '1978-09-10'), "
                           "(%1, 'Ершов', 'Павел', 'Андреевич', 'брат', NULL, NULL, NULL), "
                           "(%1, 'Лисина', 'Анна', 'Ивановна', 'ОПЕКУН', NULL, NULL, NULL), "
                           "(%1, 'Ершова', 'Вера', NULL, NULL, NULL, NULL, NULL);"
                           "INSERT INTO xp_documents (mid, directory, doc_type, seria, \"number\", \"issueDate\", issuer) "
                           "VALUES (%1, 0, 2, '2819', '554433', '2019-03-01', 'УМВД России по Тверской обл.'), "
                           "(%1, 1, 2, '0000', '000000', NULL, 'чужой кандидат');"
                           "INSERT INTO xp_personal_address (mid, directory, address_type, full_address, housenumber) "
                           "VALUES (%1, 0, 1, 'г. Тверь, ул. Советская, д. 5', '5'), (%1, 1, 1, 'чужой адрес', '1');"
                           "INSERT INTO personal_position (mid, directory, vus_officer, \"officeOrderNumber\") VALUES "
                           "(%1, 0, '021100', '15'), (%1, 1, 'чужая', NULL);"
                           "INSERT INTO personal_dismissal (mid, directory, \"dismissalGrounds\", \"dismissalDate\") "
                           "VALUES (%1, 0, 'по окончании контракта', '2024-06-30');"
                           "INSERT INTO xp_teacher_edu_osn (mid, name, docnum) VALUES (%1, 'Тверской колледж', "
                           "'123'), (%1, 'Школа № 4', '456');"
                           "INSERT INTO xp_teacher_stag (mid, name, post) VALUES (%1, 'в/ч 54321', 'стрелок');"
                           "INSERT INTO xp_teacher_awards (mid, name, okin_group) VALUES (%1, 'Медаль «За воинскую "
                           "доблесть» II степени', '02');")
                .arg(m_mid)
                .arg(birth.toString(Qt::ISODate)));
    }
    // Opens the form for a new applicant with a person to copy from. The form belongs to m_ref, so
    // the returned pointer is good only until m_ref is reset or given another form. The checks are
    // EXPECT and not ASSERT because ASSERT can't be used in a function that returns a value; a
    // caller must test the result for null.
    TxpApplicantEditForm *copied(int Mid)
    {
        m_list.Year = 901;
        m_list.Category = ApplicantCategories().at(0);
        m_ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), &m_list, QString(), 0);
        auto *f = qobject_cast<TxpApplicantEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // The key is handed over before the form is shown. The tests find the person's values in
        // the row as soon as this function returns.
        f->setParam(QStringLiteral("CopyMID"), Mid);
        EXPECT_TRUE(f->ShowIfUnlocked());
        SelectComboByKey(f->cbEducationLevel, 2562);
        return f;
    }
    QString copiedRows(int Key)
    {
        // Puts the applicant's rows from all eight tables into one string, parts split by "|" and
        // rows by ",". Both concat_ws and string_agg skip NULL, so a table without rows drops out
        // together with its bar. A row with a NULL in either joined column would vanish too, which
        // is why a missing relationship is turned into "-". Where a table holds several rows they
        // are sorted, so the string doesn't depend on the order the database returns them in.
        return scalar(QStringLiteral(
                          "SELECT concat_ws('|', "
                          "(SELECT string_agg(seria || '/' || \"number\", ',') FROM xp_documents WHERE mid = %1 AND "
                          "directory = 1), "
                          "(SELECT string_agg(full_address || '/' || housenumber, ',') FROM xp_personal_address WHERE "
                          "mid = %1 AND directory = 1), "
                          "(SELECT string_agg(vus_officer || '/' || \"officeOrderNumber\", ',') FROM personal_position "
                          "WHERE mid = %1 AND directory = 1), "
                          "(SELECT string_agg(\"dismissalGrounds\" || '/' || \"dismissalDate\", ',') FROM "
                          "personal_dismissal WHERE mid = %1 AND directory = 1), "
                          "(SELECT string_agg(name || '/' || docnum, ',' ORDER BY docnum) FROM xp_applicant_edu_osn "
                          "WHERE mid = %1), "
                          "(SELECT string_agg(name || '/' || post, ',') FROM xp_applicant_stag WHERE mid = %1), "
                          "(SELECT string_agg(name || '/' || okin_group, ',') FROM xp_applicant_awards WHERE mid = %1), "
                          "(SELECT string_agg(firstname || '/' || coalesce(relationship, '-'), ',' ORDER BY firstname) "
                          "FROM xp_applicant_family WHERE mid = %1))")
                          .arg(Key));
    }
    // Rows the copy must never write: as a person's rows under the applicant's key.
    QString strayRows(int Key)
    {
        // Adds five counts, so the result is 0 only when each of them is 0. The first four look
        // under the applicant's key for rows that are not directory 1; the fifth looks under the
        // person's own key for documents with directory 10.
        return scalar(QStringLiteral("SELECT (SELECT count(*) FROM xp_documents WHERE mid = %1 AND directory <> 1) + "
                                     "(SELECT count(*) FROM xp_personal_address WHERE mid = %1 AND directory <> 1) + "
                                     "(SELECT count(*) FROM personal_position WHERE mid = %1 AND directory <> 1) + "
                                     "(SELECT count(*) FROM personal_dismissal WHERE mid = %1 AND directory <> 1) + "
                                     "(SELECT count(*) FROM xp_documents WHERE mid = %2 AND directory = 10)")
                          .arg(Key)
                          .arg(m_mid));
    }
    static QString text(TxpApplicantEditForm *F, const char *Field)
    {
        // A NULL field reads as the word "NULL", which keeps it apart from an empty string. Dates
        // are written in ISO form, so the expected values don't depend on the locale.
        const TField *f = F->Table->FieldByName(QString::fromLatin1(Field));
        if (f->IsNull())
            return QStringLiteral("NULL");
        return f->DataType() == ftDate || f->DataType() == ftDateTime || f->DataType() == ftTimeStamp ? f->AsDateTime().date().toString(Qt::ISODate) : f->AsString();
    }
    // The parts follow the order of copiedRows(). Of the five family rows only Вера and Павел
    // remain, sorted by first name; the mother, the father and the guardian are left out by the
    // copy.
    const QString Expected = QStringLiteral(
        "2819/554433|г. Тверь, ул. Советская, д. 5/5|021100/15|по окончании контракта/2024-06-30|Тверской "
        "колледж/123,Школа № 4/456|в/ч 54321/стрелок|Медаль «За воинскую доблесть» II степени/02|Вера/-,Павел/брат");

    ListOwner m_list;
    int m_mid = 0, m_other = 0;
};

TEST_F(ApplicantCopy, TheNewRowTakesSameNamedSameTypedValuesAndTheParentsLikeToLike)
{
    TxpApplicantEditForm *f = copied(m_mid);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->CopyMID, m_mid);
    struct Case
    {
        // The expected text is what text() returns, so "NULL" means a NULL field. An empty string
        // stands for the person's key, which is known only at run time; the loop below puts it in
        // for old_mid.
        const char *field, *expected;
    } cases[] = {
        {"Child_LastName", "Ершов"},
        {"Child_FirstName", "Кирилл"},
        {"Child_MidName", "Андреевич"},
        {"post_addr", "г. Тверь, ул. Советская, д. 5"},
        {"Tel_Mobile", "+7 910 123-45-67"},
        {"child_military_number", "Ж-123456"},
        {"INN", "690101234567"},
        {"DocumentSeria", "2819"},
        {"DocumentNumber", "554433"},
        {"old_mid", ""},
        // A text column of the person against an integer one: not copied.
        {"DocumentType", "NULL"},
        // The education level is text on both sides.
        {"edu_level", "Среднее общее"},
        {"Mother_Military_District", "NULL"},
        // Empty or zero: the defaults stay.
        {"Sex", "мужской"},
        // The surname into the surname column, not crosswise: the family
        // rows keep it in lastname, as their form and the enrolment read it.
        {"Mother_LastName", "Ершова"},
        {"Mother_FirstName", "Наталья"},
        {"Mother_MidName", "Петровна"},
        {"Mother_Work", "Школа № 4"},
        {"mother_birthdate", "1980-02-03"},
        {"Father_LastName", "Ершов"},
        {"Father_FirstName", "Андрей"},
        {"Father_Work", "в/ч 12345"},
        {"Trustee_LastName", "NULL"},
    };
    for (const Case &c : cases) {
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(text(f, c.field), expected.isEmpty() ? QString::number(m_mid) : expected) << c.field;
    }
    EXPECT_EQ(text(f, "Child_Birth"), applicantTestNow.date().addYears(-19).toString(Qt::ISODate));
    // The personal file holds nationality 0, so the form's default must remain. It is looked up by
    // its code, because its key isn't fixed by the test.
    EXPECT_EQ(text(f, "nationality"), scalar(QStringLiteral("SELECT idokin FROM okin WHERE code = '001' AND idrazdel = 3")));
    // The person's languages ticked; the unknown one added.
    QStringList ticked;
    // Checked by caption, since the position of an added language in the list is of no interest
    // here.
    for (int i = 0; i < f->cxCheckComboLanguages->Count(); ++i)
        if (f->cxCheckComboLanguages->Checked(i))
            ticked << f->cxCheckComboLanguages->ItemText(i);
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Английский язык"), QStringLiteral("Суахили")}));
    // The third item is "Французский язык" from the other applicant: offered, but not ticked.
    EXPECT_EQ(f->cxCheckComboLanguages->Count(), 3);

    // The first save copies the records once; the second copies nothing again.
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The key exists only after the save, so it is read back from the form.
    const int key = int(xp::varToInt64(f->ID));
    EXPECT_EQ(copiedRows(key), Expected);
    EXPECT_EQ(strayRows(key), QStringLiteral("0"));
    // CopyMID going back to 0 is what stops a later save from copying again. A repeated copy would
    // show in copiedRows() as doubled entries, for example "2819/554433,2819/554433".
    EXPECT_EQ(f->CopyMID, 0);
    // The link to the person and the parents' names must reach the stored row, not only the open
    // form.
    EXPECT_EQ(stored(key, QStringLiteral("old_mid, mother_lastname, father_firstname")),
              QString::number(m_mid) + QStringLiteral("|Ершова|Андрей"));
    // Only ticked languages are stored, the one added to the list among them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(course_name, ',' ORDER BY course_name) FROM xp_applicant_file_lang "
                                    "WHERE mid = %1")
                         .arg(key)),
              QStringLiteral("Английский язык,Суахили"));
    // Saved again later, the applicant keeps one copy.
    m_ref.reset();
    // A form opened on the stored applicant has no person to copy from, although old_mid still
    // names one.
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->CopyMID, 0);
    set(f, "Child_MidName", QStringLiteral("Андреевич"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(copiedRows(key), Expected);
}

TEST_F(ApplicantCopy, AFailedCopyStoresNoApplicantAndIsTriedAgainByTheNextSave)
{
    // "Вера" is copied by the family statement, the last of the eight. The other seven have
    // already run when this one fails, so the test shows that they are undone too. Adding the
    // constraint works because SetUp has emptied the table.
    run(QStringLiteral("ALTER TABLE xp_applicant_family ADD CONSTRAINT family_refused CHECK (firstname <> 'Вера');"));
    // Takes the constraint away if an ASSERT leaves the test early; otherwise it would stay on the
    // table for the tests that follow.
    auto drop = qScopeGuard(
        [this] { run(QStringLiteral("ALTER TABLE xp_applicant_family DROP CONSTRAINT IF EXISTS family_refused;")); });
    // Found by old_mid, because a failed save leaves no key to search by.
    const QString applicants = QStringLiteral("SELECT count(*) FROM xp_applicant WHERE old_mid = %1").arg(m_mid);
    TxpApplicantEditForm *f = copied(m_mid);
    ASSERT_TRUE(f);
    // The button's handler is called directly so that the exception reaches the test.
    EXPECT_THROW(f->SaveButtonClick(), std::exception);
    // Taken back with the copy: the applicant stays new and unsaved.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(scalar(applicants), QStringLiteral("0"));
    EXPECT_EQ(text(f, "Child_LastName"), QStringLiteral("Ершов"));
    // CopyMID must survive the failure. Were it cleared, the next save would store the applicant
    // without the person's records.
    EXPECT_EQ(f->CopyMID, m_mid);
    // The next statement drops the constraint itself, so the guard has nothing left to do.
    drop.dismiss();
    run(QStringLiteral("ALTER TABLE xp_applicant_family DROP CONSTRAINT family_refused;"));
    EXPECT_EQ(save(f), QStringList());
    const int key = int(xp::varToInt64(f->ID));
    ASSERT_GT(key, 0);
    // One applicant and not two: the failed attempt left no row behind, and the retry added a
    // single one.
    EXPECT_EQ(scalar(applicants), QStringLiteral("1"));
    EXPECT_EQ(stored(key, QStringLiteral("child_lastname, old_mid")), QStringLiteral("Ершов|") + QString::number(m_mid));
    // The full string shows that the seven statements undone with the first attempt ran again, and
    // that none of their rows is doubled.
    EXPECT_EQ(copiedRows(key), Expected);
    EXPECT_EQ(f->CopyMID, 0);
}

TEST_F(ApplicantCopy, APersonWithoutAPersonalFileLeavesTheDefaults)
{
    // This person has a row in people and nothing in xp_personal_file.
    const int lone = scalar(QStringLiteral("INSERT INTO people (lastname, firstname) VALUES ('Одинцов', 'Лев') RETURNING mid"))
                         .toInt();
    TxpApplicantEditForm *f = copied(lone);
    ASSERT_TRUE(f);
    // The surname exists in people, yet it isn't taken: without a personal file no value is
    // copied.
    EXPECT_EQ(text(f, "Child_LastName"), QStringLiteral("NULL"));
    EXPECT_EQ(text(f, "Sex"), QStringLiteral("мужской"));
    // The link to the person is kept even when there was nothing to copy.
    EXPECT_EQ(text(f, "old_mid"), QString::number(lone));
}

} // namespace
