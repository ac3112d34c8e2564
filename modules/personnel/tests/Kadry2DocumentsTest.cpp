// The documents of the staff personal file against the real data service:
// the input filters, moving the passport to the earlier one, the document
// register written on every save and the licence issuer read on load.
#include "Kadry2FormFixture.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <vector>


namespace {

// 9361 has a complete passport and register rows of types 1, 2 and 4 (the
// foreign passport's with an expiry date) and a licence issuer; 9362 has a
// passport without an issue date and only an earlier unit code.
const char *const DocumentsFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, password, haspatronymic) values"
    " (9361, 'Крылов', 'Антон', 'Юрьевич', 'krylov', 'old', 1),"
    " (9362, 'Лаптева', 'Вера', 'Ивановна', 'lapteva', 'old', 1),"
    " (9369, 'Сидоров', 'Олег', 'Ильич', 'sidorov', 'old', 1);"
    "insert into teachers (mid, cid) values (9361, -1), (9362, -1), (9369, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat, documenttype,"
    " documentseria, documentnumber, documentwhengive, documentwhogive, \"PassportIssuerEntityCode\","
    " olddocumentcodeofunit, passportseria, passportnumber) values"
    " (9461, 9361, 'Работает', 'мужской', '1980-04-12', 'Иной персонал', 'Паспорт гражданина Российской Федерации',"
    " '4510', '123456', '2010-05-06', 'ОВД Тверского района', '770-001', null, '71', '1234567'),"
    " (9462, 9362, 'Работает', 'женский', '1985-01-01', 'Иной персонал', 'Паспорт гражданина Российской Федерации',"
    " '4511', '654321', null, 'ОВД Арбат', '770-002', '770-009', null, null),"
    " (9469, 9369, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав', null, null, null, null, null, null,"
    " null, null, null);"
    "insert into xp_documents (mid, doc_type, doc_num, directory, seria, \"number\", \"issueDate\", \"expireDate\","
    " issuer, \"issuerCode\") values"
    " (9361, 1, 1, 0, 'old', 'old', '2001-01-01', null, 'старый', '000-000'),"
    " (9361, 2, 1, 0, '70', '7654321', null, '2030-12-31', null, null),"
    " (9361, 4, 1, 0, 'ЛВ', '112233', '2015-01-01', '2035-01-01', 'Военкомат', null),"
    " (9362, 5, 1, 0, '99', '000111', '2018-02-02', '2028-02-02', 'ГИБДД 7701', null);";

// Opens files as user 9369 and compares either the form's fields, through field(), or the stored
// register, through documents(). Several tests call a handler directly to check one step without a
// whole save.
class Kadry2Documents : public Kadry2FormTest
{
protected:
    Kadry2Documents() : Kadry2FormTest(DocumentsFixture, 9369) {}
    // Sends real key presses, because setText would go past the filters under test. sendEvent
    // delivers at once, so the editor's text can be read right after the call.
    static void type(QWidget *W, const QString &Text)
    {
        for (const QChar c : Text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(W, &press);
        }
    }
    static QString field(TBufDataset *D, const char *Name)
    {
        TField *f = D->FindField(QString::fromLatin1(Name));
        return !f ? QStringLiteral("<none>") : f->IsNull() ? QStringLiteral("-") : f->AsString();
    }
    // Gives a person's register as one text, rows in order of type and parted by semicolons.
    // concat_ws skips nulls, so each nullable column is turned into "-" to keep its place. Without
    // rows string_agg yields null, which the outer coalesce makes an empty text.
    QString documents(qint32 Mid)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', doc_type, doc_num, directory,"
                                     " coalesce(seria, '-'), coalesce(\"number\", '-'), coalesce(\"issueDate\"::text,"
                                     " '-'), coalesce(\"expireDate\"::text, '-'), coalesce(issuer, '-'),"
                                     " coalesce(\"issuerCode\", '-'), coalesce(extra, '-')), ';' order by doc_type), '')"
                                     " from xp_documents where mid = %1")
                          .arg(Mid));
    }

};

TEST_F(Kadry2Documents, TheFiltersDropWhatTheEditorsDoNotTake)
{
    TxpKadry2EditForm *f = open(9469);
    ASSERT_TRUE(f);
    struct Typed
    {
        QLineEdit *edit;
        const char *typed;
        const char *shown;
    };
    // The control character stands in a literal of its own because a hexadecimal escape takes
    // every hex digit that follows, and the 5 would become part of it. The licence type keeps its
    // Cyrillic letters and loses the signs; edtVus keeps the dot besides the digits.
    const Typed cases[] = {
        {f->DocumentNumberEdit, "12a3б", "123"},
        {f->DocumentSeriaEdit, "4\x16" "5", "45"},
        {f->PedExpEdit, "1x2", "12"},
        {f->DrivingLicenseTypeEdit, "В+С-", "ВС"},
        {f->edtVus, "1.2x", "1.2"},
    };
    for (const Typed &c : cases) {
        c.edit->clear();
        // The editor is emptied and focused first, so the result holds only what passed the
        // filter.
        c.edit->setFocus();
        type(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.shown)) << c.edit->objectName().toStdString();
    }
    // Without the menu, text cannot be pasted from there past the key filter.
    EXPECT_EQ(f->DrivingLicenseTypeEdit->contextMenuPolicy(), Qt::NoContextMenu);
}

// setText brings in values that typing would not allow, such as "abc", so the final check has to
// cope with them by itself.
TEST_F(Kadry2Documents, EndingAnEditKeepsAValidVusAndAtLeastZeroYears)
{
    TxpKadry2EditForm *f = open(9469);
    ASSERT_TRUE(f);
    // Zero and text that is no number are emptied, surrounding spaces are cut, and an empty value
    // stays empty.
    const char *const vus[][2] = {{"0", ""}, {"abc", ""}, {" 12 ", "12"}, {"", ""}};
    for (const auto &c : vus) {
        f->edtVus->setText(QString::fromUtf8(c[0]));
        f->edtVusEditingDone();
        EXPECT_EQ(f->edtVus->text(), QString::fromUtf8(c[1])) << c[0];
    }
    // Here the fallback is "0" and not an empty text, so the field always ends as a number.
    const char *const years[][2] = {{"", "0"}, {"x", "0"}, {"0", "0"}, {"7", "7"}};
    for (const auto &c : years) {
        f->AllExpEdit->setText(QString::fromUtf8(c[0]));
        // The editor is passed as an argument, so the handler works on the one it is given.
        f->cxDBTextEdit6EditingDone(f->AllExpEdit);
        EXPECT_EQ(f->AllExpEdit->text(), QString::fromUtf8(c[1])) << c[0];
    }
}

// Goes through the refusal, the declined question and the confirmed move on one person, changing
// the stored date in between.
TEST_F(Kadry2Documents, MovingThePassportNeedsACompleteOneAndAsksBeforeOverwriting)
{
    // No issue date: refused, nothing changes.
    TxpKadry2EditForm *g = open(9462);
    ASSERT_TRUE(g);
    // Queued ahead, as the handler does not return before its box is answered.
    boxes->press(QStringLiteral("Ок"));
    g->CopyDataToOldBtnClick();
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen().first().text,
              QStringLiteral("Данные о текущем паспорте не заполнены. Перенос данных невозможен."));
    EXPECT_EQ(field(g->Table, "documentseria"), QStringLiteral("4511"));

    // Only the earlier unit code filled: asked; No keeps, Yes moves and clears.
    scalar(QStringLiteral("update xp_personal_file set documentwhengive = '2012-01-01' where mid = 9362"));
    TxpKadry2EditForm *f = open(9462);
    ASSERT_TRUE(f);
    boxes->press(QStringLiteral("Нет"));
    f->CopyDataToOldBtnClick();
    // One again and not two: the count starts afresh with the reopened form.
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen().first().text,
              QStringLiteral("Данные о ранее выданном паспорте уже заполнены и будут перезаписаны. Продолжить?"));
    // This code is the only earlier passport value stored, and it alone is enough for the question
    // to be asked.
    EXPECT_EQ(field(f->Table, "olddocumentcodeofunit"), QStringLiteral("770-009"));
    boxes->press(QStringLiteral("Да"));
    f->CopyDataToOldBtnClick();
    QStringList moved;
    // The first six are the targets and the last six the sources, in the same order, so the
    // expected text reads as six moved values followed by six dashes for null.
    for (const char *name : {"olddocumenttype", "olddocumentseria", "olddocumentnumber", "olddocumentwhengive",
                             "olddocumentwhogive", "olddocumentcodeofunit", "documenttype", "documentseria",
                             "documentnumber", "documentwhengive", "documentwhogive", "PassportIssuerEntityCode"})
        moved << field(f->Table, name);
    // The date's text is taken from the field itself, so the comparison does not depend on its
    // format. The value is checked on its own below.
    EXPECT_EQ(moved.join(u'|'),
              QStringLiteral("Паспорт гражданина Российской Федерации|4511|654321|")
                  + f->Table->FieldByName(u"olddocumentwhengive")->AsString()
                  + QStringLiteral("|ОВД Арбат|770-002|-|-|-|-|-|-"));
    EXPECT_EQ(f->Table->FieldByName(u"olddocumentwhengive")->AsDateTime().date(), QDate(2012, 1, 1));
}

// Calls SaveDocuments twice on person 9361, who has rows of types 1, 2 and 4 but no licence row of
// type 5.
TEST_F(Kadry2Documents, TheRegisterIsWrittenWithoutOverwritingByEmptyValues)
{
    TxpKadry2EditForm *f = open(9461);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DrivingLicenceIssuerEdit->text(), QString());
    // The foreign passport's expiry left blank keeps the stored one; the
    // licence is entered for the first time.
    f->DrivingLicenseSeriesEdit->setText(QStringLiteral("77"));
    f->DrivingLicenseNumberEdit->setText(QStringLiteral("445566"));
    f->DrivingLicenceIssuerEdit->setText(QStringLiteral("ГИБДД 7705"));
    f->VehicleCategoryEdit->setText(QStringLiteral("B, C"));
    f->SaveDocuments();
    // Row 1 takes series, number, date, issuer and code from the file in place of its old values.
    // Row 2 gets 71 and 1234567 but keeps 2030-12-31. Row 4 has no part in this and stays. Row 5
    // is new, with the vehicle categories in extra.
    const QString written = QStringLiteral("1|1|0|4510|123456|2010-05-06|-|ОВД Тверского района|770-001|-;"
                                           "2|1|0|71|1234567|-|2030-12-31|-|-|-;"
                                           "4|1|0|ЛВ|112233|2015-01-01|2035-01-01|Военкомат|-|-;"
                                           "5|1|0|77|445566|-|-|ГИБДД 7705|-|B, C");
    EXPECT_EQ(documents(9361).toStdString(), written.toStdString());
    // Again with the licence and passport editors emptied: one licence row,
    // nothing overwritten.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{f->DrivingLicenseSeriesEdit, f->DrivingLicenseNumberEdit,
                                                           f->DrivingLicenceIssuerEdit, f->VehicleCategoryEdit,
                                                           f->DocumentSeriaEdit, f->DocumentWhoGiveEdit})
        e->clear();
    // The emptied editors must neither blank the stored values nor add a second row of type 5, so
    // the register has to match the first result exactly.
    f->SaveDocuments();
    EXPECT_EQ(documents(9361).toStdString(), written.toStdString());
}

// Takes the full way through the save button: the first save creates the licence row, reopening
// reads the issuer from it, and the second save has to find that row again.
TEST_F(Kadry2Documents, ASaveWritesTheLicenceRowOnceAndReadsItsIssuerBack)
{
    TxpKadry2EditForm *f = open(9461);
    ASSERT_TRUE(f);
    f->DrivingLicenceIssuerEdit->setText(QStringLiteral("ГИБДД 7705"));
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    TxpKadry2EditForm *g = open(9461);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->DrivingLicenceIssuerEdit->text(), QStringLiteral("ГИБДД 7705"));
    g->SaveButton->click();
    ASSERT_TRUE(g->LastSaveOK);
    // The aggregates put the count and the row's values into one text; with a count of 1, min
    // simply returns the single value.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', count(*), min(doc_num), min(directory), min(issuer)) from "
                                    "xp_documents where mid = 9361 and doc_type = 5")),
              QStringLiteral("1|1|0|ГИБДД 7705"));
}

// Person 9362 has a licence row in the register from the start, so the issuer can only come from
// loading.
TEST_F(Kadry2Documents, TheLicenceIssuerIsReadFromTheRegisterOnLoad)
{
    TxpKadry2EditForm *f = open(9462);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DrivingLicenceIssuerEdit->text(), QStringLiteral("ГИБДД 7701"));
    // Both dates are null for this file. An empty editor gives the bare word NULL, ready to stand
    // in a statement without quotes.
    EXPECT_EQ(TxpKadry2EditForm::DateEditToSQL(f->DocumentWhenGiveEdit), QStringLiteral("NULL"));
    EXPECT_EQ(TxpKadry2EditForm::DateEditToSQL(f->PassportDateEdit), QStringLiteral("NULL"));
}

// Saves a biography, reads it back and replaces it, each time through a newly opened form or its
// save button.
TEST_F(Kadry2Documents, TheBiographyIsKeptAsTypedAndAsHtmlInOneRow)
{
    TxpKadry2EditForm *f = open(9461);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->BiographyMemo->toPlainText(), QString());
    // The text holds a heading, bold type and apostrophes: the first two show the conversion, the
    // last must survive being written to the database.
    f->BiographyMemo->setPlainText(QStringLiteral("# Служба\n\n**2001** — выпуск из училища, 'с отличием'"));
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    // Exactly one row, changed by the signed-in user 9369 and with a time of change; bool_and
    // prints as "t".
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', count(*), min(document_type), min(doc_num), min(file_type),"
                                    " min(who_change), bool_and(when_change is not null)) from personal_files"
                                    " where mid = 9361")),
              QStringLiteral("1|0|0|1|9369|t"));
    const QString html = scalar(QStringLiteral("select html from personal_files where mid = 9361"));
    EXPECT_TRUE(html.contains(QStringLiteral("Служба")) && html.contains(QStringLiteral("<html")))
        << html.toStdString();
    // The heading must be converted, not copied with its mark into the HTML.
    EXPECT_FALSE(html.contains(QStringLiteral("# Служба")));
    TxpKadry2EditForm *g = open(9461);
    ASSERT_TRUE(g);
    // The editor shows the typed source again, line breaks and marks included, and not the HTML.
    EXPECT_EQ(g->BiographyMemo->toPlainText(), QStringLiteral("# Служба\n\n**2001** — выпуск из училища, 'с отличием'"));
    g->BiographyMemo->setPlainText(QStringLiteral("Кратко"));
    g->SaveButton->click();
    ASSERT_TRUE(g->LastSaveOK);
    // The second save replaces the text in the existing row, so the count remains 1.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', count(*), min(source)) from personal_files where mid = 9361")),
              QStringLiteral("1|Кратко"));
}

} // namespace
