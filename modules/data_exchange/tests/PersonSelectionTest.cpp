// The person ids of selected personal files in name order, and the list of
// former learners a new staff file can be copied from.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "persons/PersonalDocumentsSync.h"

#include "qdm_data_components.h"
#include "ModuleSql.h"
#include "Field.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

namespace {

// 9501/9502 share the last name; 9503's file has no people row; 9504-9506
// are learners: 9504 graduated, 9505 still studies (the newer row counts),
// 9506 graduated but was copied already; 9507 left and is staff now.
const char *const PersonSelectionFixture =
    "insert into people (mid, lastname, firstname, patronymic, old_mid) values"
    " (9501, 'Орлов', 'Пётр', 'Ильич', null), (9502, 'Орлов', 'Антон', 'Ильич', null),"
    " (9504, 'Белова', 'Анна', 'Игоревна', null), (9505, 'Громов', 'Илья', 'Олегович', null),"
    " (9506, 'Данилов', 'Роман', 'Юрьевич', null), (9507, 'Ежов', 'Семён', 'Петрович', null),"
    " (9508, 'Данилов', 'Роман', 'Юрьевич', 9506);"
    "insert into xp_personal_file (xp_pf_id, mid, birthday, inn) values (9601, 9501, '1990-01-01', null),"
    " (9602, 9502, null, null), (9603, 9503, null, null), (9604, 9504, '2001-05-05', '770011223344');"
    "insert into students (mid) values (9504), (9505), (9506), (9507);"
    "insert into teachers (mid, cid) values (9507, -1);"
    "insert into xp_status (xp_key, name, \"Type\") values (9701, 'Выпущен', 'Выпуск'), (9702, 'Обучается', 'Обучение');"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, xp_key) values"
    " (9504, -1, 9702, '2019-09-01', 9801), (9504, -1, 9701, '2024-06-28', 9802),"
    " (9505, -1, 9701, '2023-06-28', 9803), (9505, -1, 9702, '2023-09-01', 9804),"
    " (9506, -1, 9701, '2024-06-28', 9805), (9507, -1, 9701, '2022-06-28', 9806);";

class PersonSelection : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base set-up must run first, as the next line already uses db().
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PersonSelectionFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

// 9501 and 9502 share a last name, so the first name decides: Антон (9502) comes before Пётр
// (9501). 9503 has no name to sort by and goes to the end.
TEST_F(PersonSelection, SortedMidListOrdersByNameAndPutsAFileWithoutPersonLast)
{
    struct Case
    {
        const char *Ids;
        const char *Mids;
    };
    // The second case gives the ids in reverse and with a space, and the result still follows the
    // names. In the third only the number counts: 9601 gives 9501 and the text after the comma is
    // dropped. An id without a file and an empty list both give an empty string.
    for (const Case &c : {Case{"9601,9602,9603", "9502,9501,9503"}, Case{"9603, 9601", "9501,9503"},
                          Case{"9601,x;drop table people", "9501"}, Case{"0", ""}, Case{"", ""}}) {
        // The result starts with a leftover value to show that it is overwritten, also when there
        // is nothing to list.
        QString result = QStringLiteral("stale");
        SortedMidList(result, QString::fromUtf8(c.Ids));
        EXPECT_EQ(result, QString::fromUtf8(c.Mids)) << c.Ids;
    }
}

TEST_F(PersonSelection, TheFormerLearnersAreThoseWhoLeftAndWereNotCopied)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::SelectFormerStudentToCopySQL(QStringLiteral("people")));
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << q->Fields()[0]->AsString() + QLatin1Char('|') + q->FieldByName(u"Фамилия Имя Отчество")->AsString() + QLatin1Char('|')
                    + q->FieldByName(u"ИНН")->AsString() + QLatin1Char('|') + q->FieldByName(u"Статус")->AsString();
    // Only 9504 remains. The newest status of 9505 is "Обучается" of 2023-09-01, after the
    // graduation. 9506 is named in old_mid of 9508, and 9507 has a teachers row. The status column
    // joins the name of the newest status with its date.
    EXPECT_EQ(rows, QStringList{QStringLiteral("9504|Белова Анна Игоревна|770011223344|Выпущен 28.06.2024")});
}

// The applicants' picker adds the staff who are no learners: 9509 with two
// main posts and an overlay, 9510 copied already, 9507 (staff and learner) in neither part.
TEST_F(PersonSelection, ThePersonPickerAddsTheStaffNotYetCopied)
{
    const QString error = db().errorOf(QStringLiteral(
        "insert into people (mid, lastname, firstname, patronymic) values (9509, 'Антонов', 'Глеб', 'Ильич'),"
        " (9510, 'Яшин', 'Лев', 'Ильич');"
        "insert into xp_personal_file (xp_pf_id, mid, workstatus) values (9609, 9509, 'Работает');"
        "insert into teachers (mid, cid) values (9509, -1), (9510, -1);"
        "insert into struct_divisions (sdid, divisionname, shortname) values (9901, 'Учебный отдел', 'УО'),"
        " (9902, 'Отдел кадров', ''), (9903, 'Штаб', 'Ш');"
        "insert into division_personnel (sdid, mid, pos_overlay) values (9901, 9509, false), (9902, 9509, false),"
        " (9903, 9509, true);"
        "insert into xp_applicant (child_lastname, old_mid) values ('Яшин', 9510);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The table name also decides whose old_mid counts as "copied already". For xp_applicant the
    // row 9508 in people does not matter, so 9506, left out of the list for people above, is
    // offered here.
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::SelectPersonToCopySQL(QStringLiteral("xp_applicant")));
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << q->Fields()[0]->AsString() + QLatin1Char('|') + q->FieldByName(u"Фамилия Имя Отчество")->AsString()
                    + QLatin1Char('|') + q->FieldByName(u"Статус")->AsString();
    // A division shows its short name, or the full name if the short one is empty: 9901 gives УО,
    // 9902 gives Отдел кадров. The overlay post in 9903 is left out. Staff and learners are merged
    // into one order by name.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("9509|Антонов Глеб Ильич|Работает: Отдел кадров,УО"),
                                 QStringLiteral("9504|Белова Анна Игоревна|Выпущен 28.06.2024"),
                                 QStringLiteral("9506|Данилов Роман Юрьевич|Выпущен 28.06.2024")}));
}

// The pickers name the table in their SQL: a name other than the two tables
// that carry old_mid for them gives no query and no window.
TEST_F(PersonSelection, ThePickersRefuseATableTheyDoNotCopyInto)
{
    // The name has to match exactly: even "xp_applicant " with a trailing blank is refused.
    for (const char *name : {"students", "people x; delete from people", "xp_applicant ", ""}) {
        const QString table = QString::fromUtf8(name);
        EXPECT_EQ(xp::SelectFormerStudentToCopySQL(table), QString()) << name;
        EXPECT_EQ(xp::SelectPersonToCopySQL(table), QString()) << name;
        // A new driver for each name, so that seen() tells about this name only.
        xp::testing::ModalDriver driver;
        EXPECT_EQ(SelectPersonToCopy(table), 0) << name;
        EXPECT_EQ(SelectFormerStudentToCopy(table), 0) << name;
        EXPECT_TRUE(driver.seen().isEmpty()) << name;
    }
    // The seven people of the fixture are still there, so the delete inside the second name was
    // never run.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people")), QStringLiteral("7"));
    for (const char *name : {"people", "xp_applicant"})
        EXPECT_FALSE(xp::SelectPersonToCopySQL(QString::fromUtf8(name)).isEmpty()) << name;
}

TEST_F(PersonSelection, ThePickerAnswersTheChosenPerson)
{
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // The handlers are used up in the order they were queued: this one serves the first picker
    // called below, the next one the second. The row must be located before the button is pressed,
    // as the answer is the row the form stands on.
    driver.then([](QWidget *w) {
        auto *f = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(f);
        f->DataSource()->LocateID(9504);
        f->SelectButtonClick();
    });
    driver.then([](QWidget *w) {
        auto *f = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(f);
        f->CloseButtonClick();
    });
    EXPECT_EQ(SelectFormerStudentToCopy(QStringLiteral("people")), 9504);
    // Closing the window without a choice gives 0, the same answer as for a refused table.
    EXPECT_EQ(SelectPersonToCopy(QStringLiteral("people")), 0);
    // The driver is local to this test, so the check that both windows really came has to be made
    // here.
    EXPECT_EQ(driver.pending(), 0);
}

} // namespace
