// The new continuing-education groups of the school-year transition: the
// target years and terms after the date, the checks of the new names, and
// one statement that makes every checked group with its history.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"

#include "DateFormat.h"
#include "VirtualStringTree.h"
#include "dlgdporecreateformunit.h"
#include "messagesGUIunit.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Years 9291 (ends before the transition of 01.09.2026) and 9292; the terms
// of 9292, one over before the date; two groups of 9291, the second already
// named "ДПО-2н" in 9292.
const char *const kDpoFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9291, '2025/2026', '2025-09-01', '2026-08-31'),
  (9292, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO studyyears (syid, number, name, school_year) VALUES (9293, '1', '2025-2026 учебный год', 9291),
  (9294, '1', '2026-2027 учебный год', 9292);
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9295, 'Весна 2027', 9292, '01.02.2027', '30.06.2027'),
  (9296, 'Осень 2026', 9292, '01.09.2026', '31.12.2026'), (9297, 'Лето 2026', 9292, '01.06.2026', '31.08.2026');
INSERT INTO groupname (gid, cid, name, year, owner_gid, liter, idcathedra, ideducationlevel, foreigngroup, idfaculty, sdid,
                       array_country) VALUES
  (9281, -1, 'ДПО-1', 1, 0, NULL, 3, 3, 0, 1, 4, '{643}'), (9282, -1, 'ДПО-2', 1, 0, 'б', 3, 3, 0, 1, NULL, NULL);
INSERT INTO group_history (gid, school_year, name, year) VALUES (9281, 9291, 'ДПО-1', 1), (9282, 9291, 'ДПО-2', 1),
  (9282, 9292, 'ДПО-2н', 1);
)SQL";

// The tests share one path: open() makes and shows the dialog, checkRow() ticks rows and renames
// them, press() clicks a button and gathers the messages, and created() reads back what reached
// the database. The fixture owns the dialog, so the plain pointer a test gets from open() must not
// be deleted by the test.
class DPORecreate : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kDpoFixture>>
{
protected:
    void TearDown() override
    {
        // The dialog goes before the base class takes down what the dialog was built on; left to
        // the member's destructor, it would outlive that step.
        m_dialog.reset();
        WithAttestationForms::TearDown();
    }
    void cleanUpRows() override
    {
        // New groups get ids the test cannot know, so they are found as everything but the two
        // fixture ids. History goes first, while the groups it points to still exist. The name
        // pattern keeps the second delete to groups of this test.
        db().errorOf(QStringLiteral("DELETE FROM group_history WHERE gid NOT IN (9281, 9282); "
                                    "DELETE FROM groupname WHERE gid NOT IN (9281, 9282) AND name LIKE 'ДПО%'"));
    }
    // As the new-school-year form asks for it.
    TdlgDPOrecReateForm *open(const QDate &Date = QDate(2026, 9, 1), qint32 Year2 = 9292)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("ShowDPORecreateDialog");
        // Both source groups, with 9291 as the year they leave and 9292 as the year their new
        // names are checked in.
        request.Ids = QStringLiteral("9281,9282");
        request.KeyValue = 9291;
        request.Tag = Year2;
        // The date travels as a day number, not as a QDate. The default, 01.09.2026, is one day
        // after year 9291 ends.
        request.MinDate = xp::dateToDays(Date);
        const xp::TFormEntry *entry = m_registry.FindForm(request.Name);
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return nullptr;
        // Create runs before reset drops the former dialog, so after a second open() the pointer
        // from the first one is dead and must be replaced. An object of another class gives null
        // here, which the tests catch with ASSERT_TRUE.
        m_dialog.reset(qobject_cast<TdlgDPOrecReateForm *>(entry->Create(request)));
        if (m_dialog) {
            m_dialog->show();
            QApplication::processEvents();
        }
        return m_dialog.get();
    }
    static void checkRow(TdlgDPOrecReateForm *D, int Row, const QString &NewName = QString())
    {
        // Row counts from zero in the order of the grid, so 0 is ДПО-1 and 1 is ДПО-2.
        D->GroupGrid->SetCheckState(D->GroupNode(Row), TCheckState::csCheckedNormal);
        // Null, the default, leaves the offered name alone, while an empty but non-null string is
        // still passed on as an edit. Column 1 holds the new name; the handler is called directly,
        // without opening a cell editor.
        if (!NewName.isNull())
            D->GroupGridNewText(D->GroupNode(Row), 1, NewName);
    }
    static QStringList press(QPushButton *Button, const QStringList &Answers)
    {
        xp::testing::ModalDriver driver;
        // The answers have to be queued before the click, because a modal message holds click()
        // until it is closed.
        for (const QString &a : Answers)
            driver.press(a);
        Button->click();
        QApplication::processEvents();
        QStringList texts;
        for (const xp::testing::ModalSeen &s : driver.seen())
            texts << s.text;
        // One text for each message seen, in order; an empty list means that the button asked and
        // reported nothing.
        return texts;
    }
    QString created()
    {
        // Fields are joined by "|" and groups by ",". concat_ws drops NULL arguments, which would
        // shift the later fields, so the nullable group columns are spelled out as 'NULL'. The
        // inner join leaves out a group without history, so a missing history row shows up as a
        // missing group. With no new groups the aggregate is NULL, which the tests compare with an
        // empty QString.
        return scalar(QStringLiteral(
            "SELECT string_agg(concat_ws('|', g.name, g.cid, g.year, g.owner_gid, g.syid, g.trmid, coalesce(g.liter, 'NULL'), "
            "g.idcathedra, g.ideducationlevel, g.idfaculty, coalesce(g.sdid::text, 'NULL'), coalesce(g.array_country::text, "
            "'NULL'), h.school_year, h.name, h.liter, h.year), ',' ORDER BY g.name) FROM groupname g JOIN group_history h ON "
            "h.gid = g.gid WHERE g.gid NOT IN (9281, 9282) AND g.name LIKE 'ДПО%'"));
    }

    std::unique_ptr<TdlgDPOrecReateForm> m_dialog;
};

TEST_F(DPORecreate, TheYearsAndTermsAfterTheDateAndTheGroupsOfTheFirstYear)
{
    TdlgDPOrecReateForm *d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Создать группы ДПО"));
    // Year 9291 ends on 31.08.2026, before the date, so only 9292 is offered.
    ASSERT_EQ(d->cbYear->count(), 1);
    EXPECT_EQ(d->cbYear->itemText(0), QStringLiteral("2026-2027 учебный год"));
    QStringList terms;
    for (int i = 0; i < d->cbTerm->count(); ++i)
        terms << d->cbTerm->itemText(i);
    // Summer ends on 31.08.2026 and drops out. Autumn must come first by its begin date: the ids,
    // the titles and the dates compared as text would all put spring first.
    EXPECT_EQ(terms, (QStringList{QStringLiteral("Осень 2026"), QStringLiteral("Весна 2027")}));
    EXPECT_EQ(d->cbTerm->currentIndex(), 0);
    ASSERT_EQ(d->GroupGrid->topLevelItemCount(), 2);
    EXPECT_EQ(d->GroupRow(0)->Name, QStringLiteral("ДПО-1"));
    // The new name starts as the name the group has now, not as the "ДПО-2н" it already has in
    // 9292.
    EXPECT_EQ(d->GroupRow(1)->NewName, QStringLiteral("ДПО-2"));
    EXPECT_FALSE(d->GroupGrid->Checked(d->GroupNode(0)));
    EXPECT_EQ(d->GroupGrid->Text(d->GroupNode(1), 1), QStringLiteral("ДПО-2"));
}

TEST_F(DPORecreate, TheChecksInTheirOrderKeepTheDialogOpen)
{
    // Neither year ends after the date.
    TdlgDPOrecReateForm *d = open(QDate(2027, 9, 1));
    ASSERT_TRUE(d);
    // Year 9292 ends on 31.08.2027, one day too early, so the year list is empty and this message
    // comes before any other.
    EXPECT_EQ(press(d->Button1, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Задайте год набора")});
    d = open();
    ASSERT_TRUE(d);
    d->cbTerm->setCurrentIndex(-1);
    // No group is checked yet, but the term message comes instead of the question about an empty
    // choice, so the term is checked first.
    EXPECT_EQ(press(d->Button1, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Задайте семестр набора")});
    d->cbTerm->setCurrentIndex(0);
    checkRow(d, 0, QString(QStringLiteral("")));
    EXPECT_EQ(press(d->Button1, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Задайте название")});
    checkRow(d, 0, QStringLiteral("ДПО-1н"));
    checkRow(d, 1, QStringLiteral("ДПО-2н"));
    // "ДПО-1н" is free, but group 9282 already has "ДПО-2н" in its history for 9292, so the second
    // row is refused and gets the focus.
    EXPECT_EQ(press(d->Button1, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Группа с таким названием уже существует в выбранном учебном году")});
    EXPECT_EQ(d->GroupGrid->FocusedNode(), d->GroupNode(1));
    EXPECT_TRUE(d->isVisible());
    // The first row passed its check, yet it was not made either: one refused row stops them all.
    EXPECT_EQ(created(), QString());
    // Nothing checked: the question decides; "Нет" keeps it open.
    d = open();
    ASSERT_TRUE(d);
    const QString question = QStringLiteral("Группы не выбраны. Произвести выпуск без создания новых групп?");
    EXPECT_EQ(press(d->Button1, {QStringLiteral("Нет")}), QStringList{question});
    EXPECT_TRUE(d->isVisible());
    // The same dialog is asked again, this time agreeing; it closes as accepted without making a
    // group.
    EXPECT_EQ(press(d->Button1, {QStringLiteral("Да")}), QStringList{question});
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(created(), QString());
}

TEST_F(DPORecreate, TheCheckedGroupsAreCopiedUnderTheirNewNames)
{
    TdlgDPOrecReateForm *d = open();
    ASSERT_TRUE(d);
    // Index 1 is spring, which appears as term 9295 in the expected rows.
    d->cbTerm->setCurrentIndex(1);
    // The same new name twice: each is checked against its own group only.
    checkRow(d, 0, QStringLiteral("ДПО-3"));
    checkRow(d, 1, QStringLiteral("ДПО-3"));
    EXPECT_EQ(press(d->Button1, {}), QStringList());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Each copy keeps its source's values, takes study year 9294 and term 9295, and gets a history
    // row in 9292. For the group without a letter, the group row keeps NULL while the history row
    // holds an empty string: a NULL there would have been dropped, giving "ДПО-3|1" instead of
    // "ДПО-3||1".
    EXPECT_EQ(created(), QStringLiteral("ДПО-3|-1|1|0|9294|9295|NULL|3|3|1|4|{643}|9292|ДПО-3||1,"
                                        "ДПО-3|-1|1|0|9294|9295|б|3|3|1|NULL|NULL|9292|ДПО-3|б|1"));
}

TEST_F(DPORecreate, SkipMakesTheCheckedRowsWithoutAnyCheck)
{
    TdlgDPOrecReateForm *d = open();
    ASSERT_TRUE(d);
    // Button1 refuses this very name in the test of the checks, so its passing here shows that
    // Button3 does not look at the history.
    checkRow(d, 1, QStringLiteral("ДПО-2н"));
    EXPECT_EQ(press(d->Button3, {}), QStringList());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // A single name comes back, so the unchecked first row was not copied.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(name, ',') FROM groupname WHERE gid NOT IN (9281, 9282) AND name LIKE "
                                    "'ДПО%'")),
              QStringLiteral("ДПО-2н"));
    // Cancel: nothing, and a negative result.
    d = open();
    ASSERT_TRUE(d);
    checkRow(d, 0, QStringLiteral("ДПО-9"));
    d->Button2->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // No fixture row has this name, so any count above zero would come from the cancelled dialog.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM groupname WHERE name = 'ДПО-9'")), QStringLiteral("0"));
}

} // namespace
