// The schedule of thesis defences: the terms of a year, the graduates of a
// faculty, the calendar of defence days, saving and reopening.

#include "AttestationTestSupport.h"
#include "ModuleTest.h"
#include "ModalDriver.h"
#include "FakeAccess.h"

#include "Clock.h"
#include "ModuleContract.h"
#include "Registry.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include "TxpVKRProtectionEditFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>


namespace {

// A school year with its terms written out of order, two faculties with
// their cathedras and groups, and learners who left the groups: graduates of
// the year (two of the first faculty, one of the second), a transfer that is
// no graduation, a graduate of an earlier year and a person who is no learner.
const char *const kVkrFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9781, '2026/2027', '2026-09-01', '2027-08-31'),
  (9782, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (9785, 'Весенний семестр', 9781, '01.02.2027', '30.06.2027'), (9784, 'Осенний семестр', 9781, '01.09.2026', '31.01.2027'),
  (9786, 'Весенний семестр', 9782, '01.02.2026', '30.06.2026');
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES (9721, 'Командный факультет', 'КФ', 'Действующий'),
  (9722, 'Инженерный факультет', 'ИФ', 'Действующий'), (9723, 'Заочный факультет', 'ЗФ', 'Расформирован');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, cathtype, state) VALUES
  (9731, 'Кафедра тактики', 'Тактики', 9721, 0, 'Действующая'), (9732, 'Кафедра топографии', 'Топографии', 9721, 0, 'Действующая'),
  (9733, 'Кафедра связи', 'Связи', 9722, 0, 'Действующая');
INSERT INTO groupname (gid, name, idcathedra, idfaculty) VALUES (9741, 'Т-51', 9731, 9721), (9742, 'Г-51', 9732, 9721),
  (9743, 'С-51', 9733, 9722);
INSERT INTO xp_status (xp_key, name, "Type") VALUES (9791, 'Выпуск из академии', 'Выпуск'), (9792, 'Перевод в группу', 'Перевод');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9801, 'Волков', 'Андрей', 'Петрович'), (9802, 'Белов', 'Игорь', 'Сергеевич'), (9803, 'Гусев', 'Олег', 'Иванович'),
  (9804, 'Дроздов', 'Павел', 'Юрьевич'), (9805, 'Егоров', 'Лев', 'Ильич'), (9806, 'Жаров', 'Ким', 'Львович');
INSERT INTO students (mid) VALUES (9801), (9802), (9803), (9804), (9805);
INSERT INTO groupuser_transfer (mid, xp_status, xp_date, group_from, group_to) VALUES
  (9801, 9791, '2027-06-25', 9741, 0), (9802, 9791, '2027-06-26', 9742, 0), (9803, 9791, '2027-06-25', 9743, 0),
  (9804, 9792, '2027-06-25', 9741, 9742), (9805, 9791, '2026-06-25', 9741, 0), (9806, 9791, '2027-06-25', 9741, 0);
)SQL";

// Drives the defence schedule form on the rows of kVkrFixture. A new schedule takes its year,
// term, faculty and period, then one button fetches the graduates and builds the calendar; the
// tests edit both grids, save, and compare the tables or the reopened form. The helpers turn grid
// rows into strings, so a comparison checks content and order together, and they call the grids'
// handlers directly where a real mouse or editor would.
class VKRProtection
    : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kVkrFixture>>
{
protected:
    void cleanUpRows() override
    {
        // Rows that refer to a schedule go before the schedule itself. Graduate rows tied to no
        // schedule are kept. The fixture's own rows are not touched, so the tests can go on
        // sharing them.
        db().errorOf(QStringLiteral("DELETE FROM vkr_schedule; DELETE FROM vkr_people WHERE vkr_protection_id IS NOT NULL; "
                                    "DELETE FROM vkr_protection;"));
    }
    // An Id of 0 opens a new schedule, any other the stored one. The result can be null, so
    // callers check it before use.
    TTxpVKRProtectionEditForm *open(qint32 Id)
    {
        return attestation_testing::OpenRecordForm<TTxpVKRProtectionEditForm>(m_ref, QStringLiteral("vkr_protection"), QStringLiteral("id"), Id);
    }
    // A new schedule of the faculty over the period, its graduates fetched.
    TTxpVKRProtectionEditForm *fresh(const QDate &From, const QDate &To, qint32 Faculty = 9721)
    {
        TTxpVKRProtectionEditForm *f = open(0);
        if (!f)
            return nullptr;
        // The year goes first because it decides which terms the next box offers. The boxes are
        // set by key through findData, which gives -1 for a missing key and so leaves nothing
        // selected.
        f->cbSchoolYear->setCurrentIndex(f->cbSchoolYear->findData(9781));
        f->cbTerms->setCurrentIndex(f->cbTerms->findData(9785));
        f->cbFaculty->setCurrentIndex(f->cbFaculty->findData(Faculty));
        f->edtDateFrom->setDate(From);
        f->edtDateTo->setDate(To);
        // Comes last, since the fetch works from the values set above and then locks them.
        f->btnCreatePeopleAndSchedule->click();
        return f;
    }
    static QStringList graduates(TTxpVKRProtectionEditForm *f)
    {
        // Each graduate becomes key|name|cathedra|average|date|protocol|cathedra key. In
        // "9801|Волков Андрей Петрович|Тактики|0||0|9731" the gap between the zeros is the empty
        // date.
        QStringList out;
        for (TcxTreeListNode *n = f->PeopleGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
            QStringList cells;
            for (TcxTreeListColumn *c : {f->PeopleMidColumn, f->PeopleFioColumn, f->PeopleCathedraColumn, f->PeopleAvgColumn,
                                         f->PeopleDateColumn, f->PeopleProtocolColumn, f->PeopleIdCathedra})
                cells << n->getValue(c->GetItemIndex()).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList days(TTxpVKRProtectionEditForm *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->scheduleGrid->GetFirstNode(); n; n = n->GetNextSibling())
            out << n->getValue(f->shDateColumn->GetItemIndex()).toString();
        return out;
    }
    static TcxTreeListNode *dayRow(TTxpVKRProtectionEditForm *f, const QString &Day)
    {
        for (TcxTreeListNode *n = f->scheduleGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(f->shDateColumn->GetItemIndex()).toString() == Day)
                return n;
        // Null when the day lies outside the period; the text must match the grid's dd.MM.yyyy
        // form exactly.
        return nullptr;
    }
    static TcxTreeListColumn *cathedraColumn(TTxpVKRProtectionEditForm *f, qint64 Cathedra)
    {
        // A cathedra column carries its cathedra's key in Tag, so the lookup does not depend on
        // captions or column order. A cathedra of another faculty has no column and gives null.
        for (TcxTreeListColumn *c : f->FCathedraColumns)
            if (c->Tag() == Cathedra)
                return c;
        return nullptr;
    }
    // A double click on the cell of the day and the column.
    static void doubleClick(TTxpVKRProtectionEditForm *f, const QString &Day, TcxTreeListColumn *Column)
    {
        // The handler takes no arguments and works on the focused cell, so node and column must
        // both be set before it is called.
        f->scheduleGrid->SetFocusedNode(dayRow(f, Day));
        f->scheduleGrid->SetFocusedColumn(Column);
        f->scheduleGridDblClick();
    }
    static bool green(TTxpVKRProtectionEditForm *f, const QString &Day, qint64 Cathedra)
    {
        // The exact colour is compared; an unmarked cell with no valid colour counts as not green.
        return f->ScheduleCellColor(dayRow(f, Day), cathedraColumn(f, Cathedra)) == QColor(0x00, 0x80, 0x00);
    }
    // Types a cell of the graduate as the grid's editor would leave it.
    static void type(TTxpVKRProtectionEditForm *f, int Row, TcxTreeListColumn *Column, const QString &Text)
    {
        // Row is the position in the grid, which is ordered by name: 0 is Белов and 1 is Волков
        // when both are listed.
        TcxTreeListNode *n = f->PeopleGrid->getItem(Row);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(n, nullptr);
        // The handler is told only the column, so the new text and the focused row have to be in
        // place before it runs.
        n->setValue(Column->GetItemIndex(), Text);
        f->PeopleGrid->SetFocusedNode(n);
        f->PeopleGridEdited(Column);
    }

};

TEST_F(VKRProtection, TheTermsOfAYearComeByTheirStart)
{
    TTxpVKRProtectionEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    f->cbSchoolYear->setCurrentIndex(f->cbSchoolYear->findData(9781));
    QStringList terms;
    for (int i = 0; i < f->cbTerms->count(); ++i)
        terms << f->cbTerms->itemText(i);
    // The fixture stores the dates as text and the spring term first. Compared as text,
    // "01.02.2027" would come before "01.09.2026"; the autumn term leads only if they are ordered
    // as dates. The term of the other year is left out.
    EXPECT_EQ(terms, (QStringList{"Осенний семестр (01.09.2026-31.01.2027)", "Весенний семестр (01.02.2027-30.06.2027)"}));
    // The active faculties only, by short name.
    QStringList faculties;
    for (int i = 0; i < f->cbFaculty->count(); ++i)
        faculties << f->cbFaculty->itemText(i);
    EXPECT_EQ(faculties, (QStringList{"ИФ", "КФ"}));
    // Both pages wait for the graduates.
    EXPECT_FALSE(f->Pages->isVisibleTo(f));
}

TEST_F(VKRProtection, TheGraduatesOfTheFacultyAndACalendarRowPerDay)
{
    TTxpVKRProtectionEditForm *f = fresh(QDate(2027, 6, 28), QDate(2027, 6, 30));
    ASSERT_NE(f, nullptr);
    // The same button fetches and cancels; its caption tells which of the two the next click does.
    EXPECT_EQ(f->btnCreatePeopleAndSchedule->text(), QStringLiteral("Отмена"));
    for (QWidget *w : std::initializer_list<QWidget *>{f->cbSchoolYear, f->cbTerms, f->cbFaculty, f->edtDateFrom, f->edtDateTo})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->Pages->isVisibleTo(f));
    // Not the transfer that is no graduation, the earlier year, the other
    // faculty's graduate or a person who is no learner.
    EXPECT_EQ(graduates(f), (QStringList{"9802|Белов Игорь Сергеевич|Топографии|0||0|9732",
                                         "9801|Волков Андрей Петрович|Тактики|0||0|9731"}));
    EXPECT_EQ(days(f), (QStringList{"28.06.2027", "29.06.2027", "30.06.2027"}));
    QStringList columns;
    for (TcxTreeListColumn *c : f->FCathedraColumns)
        columns << c->Caption()->Text() + u'=' + QString::number(c->Tag());
    // One column for each cathedra of the chosen faculty; 9733 belongs to the other one and gets
    // none.
    EXPECT_EQ(columns, (QStringList{"Тактики=9731", "Топографии=9732"}));
    // "Отмена" gives the parameters back without clearing the lists.
    f->btnCreatePeopleAndSchedule->click();
    EXPECT_EQ(f->btnCreatePeopleAndSchedule->text(), QStringLiteral("Получить состав выпускников"));
    EXPECT_TRUE(f->cbFaculty->isEnabled());
    EXPECT_FALSE(f->Pages->isVisibleTo(f));
    EXPECT_EQ(graduates(f).size(), 2);
    // One day gives one row, a reversed period none.
    struct Case
    {
        QDate from, to;
        int rows;
    };
    // Both ends of the period count, so 28 to 28 June is one day. The reversed period must end the
    // walk over the days at once instead of running on.
    for (const Case &c : {Case{QDate(2027, 6, 28), QDate(2027, 6, 28), 1}, Case{QDate(2027, 6, 30), QDate(2027, 6, 28), 0}}) {
        f->edtDateFrom->setDate(c.from);
        f->edtDateTo->setDate(c.to);
        f->btnCreatePeopleAndSchedule->click();
        EXPECT_EQ(days(f).size(), c.rows);
        // Back to the unlocked state, so that the next pass can set its dates and its first click
        // fetches again.
        f->btnCreatePeopleAndSchedule->click();
    }
    // The other faculty's graduate.
    f->cbFaculty->setCurrentIndex(f->cbFaculty->findData(9722));
    // The period is still the reversed one from the last case: the graduates come from the year
    // and the faculty and do not need a calendar.
    f->btnCreatePeopleAndSchedule->click();
    EXPECT_EQ(graduates(f), QStringList{"9803|Гусев Олег Иванович|Связи|0||0|9733"});
}

TEST_F(VKRProtection, DaysAreSwitchedByDoubleClickAndMarkedByADefenceDate)
{
    TTxpVKRProtectionEditForm *f = fresh(QDate(2027, 6, 28), QDate(2027, 6, 30));
    ASSERT_NE(f, nullptr);
    TcxTreeListColumn *tactics = cathedraColumn(f, 9731);
    ASSERT_NE(tactics, nullptr);
    EXPECT_FALSE(green(f, "28.06.2027", 9731));
    doubleClick(f, QStringLiteral("28.06.2027"), tactics);
    EXPECT_TRUE(green(f, "28.06.2027", 9731));
    // A mark belongs to one day and one cathedra; the neighbouring cell of the same day stays as
    // it was.
    EXPECT_FALSE(green(f, "28.06.2027", 9732));
    doubleClick(f, QStringLiteral("28.06.2027"), tactics);
    EXPECT_FALSE(green(f, "28.06.2027", 9731));
    // The day column does not react.
    doubleClick(f, QStringLiteral("29.06.2027"), f->shDateColumn);
    // No cathedra has key 0, so a click on the day column must not record a day under it either.
    EXPECT_FALSE(f->IsDefenceDay(QDate(2027, 6, 29), 0));
    EXPECT_FALSE(f->ScheduleCellColor(dayRow(f, QStringLiteral("29.06.2027")), f->shDateColumn).isValid());
    // Волков (Тактики) defends on the 28th, switched off before: marked again.
    type(f, 1, f->PeopleDateColumn, QStringLiteral("28.06.2027"));
    EXPECT_TRUE(green(f, "28.06.2027", 9731));
    type(f, 0, f->PeopleDateColumn, QStringLiteral("30.06.2027"));
    // The graduate's own cathedra picks the column: Белов belongs to 9732, so the mark lands there
    // and not under 9731.
    EXPECT_TRUE(green(f, "30.06.2027", 9732));
    EXPECT_FALSE(green(f, "30.06.2027", 9731));
    // Another column's edit marks nothing.
    type(f, 0, f->PeopleProtocolColumn, QStringLiteral("29.06.2027"));
    EXPECT_FALSE(green(f, "29.06.2027", 9732));
}

TEST_F(VKRProtection, SavedAndReopenedWithItsGraduatesDaysAndNumbers)
{
    TTxpVKRProtectionEditForm *f = fresh(QDate(2027, 6, 28), QDate(2027, 6, 30));
    ASSERT_NE(f, nullptr);
    f->edtProtectionCount->setValue(12);
    f->edtSelectPeoples->setValue(4);
    type(f, 1, f->PeopleAvgColumn, QStringLiteral("5"));
    type(f, 1, f->PeopleProtocolColumn, QStringLiteral("17/2"));
    // The two marks of this schedule arise in different ways: this date marks 29 June for Волков's
    // cathedra, and the double click below marks 30 June for the other. Both must end up in
    // vkr_schedule.
    type(f, 1, f->PeopleDateColumn, QStringLiteral("29.06.2027"));
    doubleClick(f, QStringLiteral("30.06.2027"), cathedraColumn(f, 9732));
    f->SaveData();
    // The form opened with 0; after the save, ID holds the key of the new row, which the queries
    // below need.
    const qint32 id = f->ID.toInt();
    ASSERT_GT(id, 0);
    // The field names do not match the columns literally: edtProtectionCount (12) is stored as
    // graduatecount and edtSelectPeoples (4) as protocolcount.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', termid, idfaculty, begindate, enddate, graduatecount, protocolcount) "
                                    "FROM vkr_protection WHERE id = %1")
                         .arg(id)),
              QStringLiteral("9785|9721|2027-06-28|2027-06-30|12|4"));
    // Белов has no date: none is stored (not 1900-01-01).
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', mid, avg_grade, protocol_num, coalesce(protect_date::text, "
                                    "'null')), ',' ORDER BY mid) FROM vkr_people WHERE vkr_protection_id = %1")
                         .arg(id)),
              QStringLiteral("9801|5|17/2|2027-06-29,9802|0|0|null"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat(idcathedra, '@', sh_date), ',' ORDER BY sh_date, idcathedra) FROM "
                                    "vkr_schedule WHERE vkr_protection_id = %1")
                         .arg(id)),
              QStringLiteral("9731@2027-06-29,9732@2027-06-30"));
    f = open(id);
    ASSERT_NE(f, nullptr);
    // A stored schedule loads its lists by itself, so there is nothing to fetch and its parameters
    // stay locked.
    EXPECT_FALSE(f->btnCreatePeopleAndSchedule->isVisibleTo(f));
    EXPECT_FALSE(f->cbSchoolYear->isEnabled());
    EXPECT_FALSE(f->edtDateTo->isEnabled());
    EXPECT_EQ(f->cbSchoolYear->currentData().toInt(), 9781);
    EXPECT_EQ(f->cbTerms->currentData().toInt(), 9785);
    EXPECT_EQ(f->cbFaculty->currentData().toInt(), 9721);
    EXPECT_EQ(f->edtProtectionCount->value(), 12);
    EXPECT_EQ(f->edtSelectPeoples->value(), 4);
    EXPECT_EQ(graduates(f), (QStringList{"9802|Белов Игорь Сергеевич|Топографии|0||0|9732",
                                         "9801|Волков Андрей Петрович|Тактики|5|29.06.2027|17/2|9731"}));
    // The table holds marks for two days, yet three rows appear: the calendar is built from the
    // stored period, and the marks are laid over it.
    EXPECT_EQ(days(f), (QStringList{"28.06.2027", "29.06.2027", "30.06.2027"}));
    EXPECT_TRUE(green(f, "29.06.2027", 9731));
    EXPECT_TRUE(green(f, "30.06.2027", 9732));
    // Every day switched off: the schedule keeps none.
    doubleClick(f, QStringLiteral("29.06.2027"), cathedraColumn(f, 9731));
    doubleClick(f, QStringLiteral("30.06.2027"), cathedraColumn(f, 9732));
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM vkr_schedule WHERE vkr_protection_id = %1").arg(id)), QStringLiteral("0"));
    f = open(id);
    // Волков still has 29.06.2027 as his defence date. A date marks its day only when it is
    // edited, not on saving or loading, so a day switched off by hand stays off.
    EXPECT_FALSE(green(f, "29.06.2027", 9731));
}

TEST_F(VKRProtection, AScheduleWithoutATermOrWithAnOldEmptyDateOpens)
{
    // errorOf returns the database's error text, so an empty string means the inserts went
    // through.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO vkr_protection (id, termid, idfaculty, begindate, enddate) VALUES "
                                            "(9771, NULL, 9721, '2027-06-28', '2027-06-28');"
                                            "INSERT INTO vkr_people (vkr_protection_id, mid, avg_grade, protocol_num, "
                                            "protect_date) VALUES (9771, 9801, 4, '3', '1900-01-01');"))
                    .isEmpty());
    TTxpVKRProtectionEditForm *f = open(9771);
    ASSERT_NE(f, nullptr);
    // The schedule stores a term and no year of its own, so without a term the year box has
    // nothing to show.
    EXPECT_EQ(f->cbSchoolYear->currentIndex(), -1);
    EXPECT_EQ(days(f), QStringList{"28.06.2027"});
    // No year chosen: no graduates of a year to join.
    EXPECT_TRUE(graduates(f).isEmpty());
    // The same record with a term: it leads to year 9781, and the stored graduate appears.
    db().errorOf(QStringLiteral("UPDATE vkr_protection SET termid = 9785 WHERE id = 9771"));
    f = open(9771);
    // The stored 1900-01-01 of an empty date shows empty.
    EXPECT_EQ(graduates(f), QStringList{"9801|Волков Андрей Петрович|Тактики|4||3|9731"});
}

// Saved without a term, a schedule would list no graduates when reopened, and
// its next save deleted them all: the term is asked for, and a save replaces
// only the graduates its grid lists.
TEST_F(VKRProtection, ASaveNeedsATermAndKeepsTheGraduatesItDidNotList)
{
    // The boxes the click shows, each answered "Ок".
    auto boxes = [](QWidget *Button, int Count) {
        // The answers have to be queued before the click, because a modal box holds up mouseClick
        // until it is closed. With a Count of 0 none is queued, for a save that should ask
        // nothing.
        xp::testing::ModalDriver d;
        for (int i = 0; i < Count; ++i)
            d.press(QStringLiteral("Ок"));
        QTest::mouseClick(Button, Qt::LeftButton);
        QStringList texts;
        for (const auto &seen : d.seen())
            texts << seen.text;
        return texts;
    };
    TTxpVKRProtectionEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    // Filled by hand instead of through fresh(), which would choose a term.
    f->cbSchoolYear->setCurrentIndex(f->cbSchoolYear->findData(9781));
    f->cbFaculty->setCurrentIndex(f->cbFaculty->findData(9721));
    f->edtDateFrom->setDate(QDate(2027, 6, 28));
    f->edtDateTo->setDate(QDate(2027, 6, 29));
    f->btnCreatePeopleAndSchedule->click();
    // The fetch does without a term, as year and faculty are enough for it, so the gap comes to
    // light only at the save.
    ASSERT_EQ(graduates(f).size(), 2);
    EXPECT_EQ(boxes(f->SaveButton, 1), QStringList{QStringLiteral("Укажите учебный период.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM vkr_protection")), QStringLiteral("0"));
    EXPECT_TRUE(f->isVisible()) << "the form stays open with its input";
    // A stored schedule whose graduate of an earlier year is no longer listed.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO vkr_protection (id, termid, idfaculty, begindate, enddate) VALUES "
                                            "(9772, 9785, 9721, '2027-06-28', '2027-06-29');"
                                            "INSERT INTO vkr_people (vkr_protection_id, mid, avg_grade, protocol_num, protect_date) VALUES "
                                            "(9772, 9801, 4, '3', '2027-06-28'), (9772, 9805, 5, '7', '2026-06-29');"))
                    .isEmpty());
    f = open(9772);
    ASSERT_NE(f, nullptr);
    // 9805 left in June 2026, outside the year of term 9785, so the grid lists one graduate while
    // the table holds two.
    ASSERT_EQ(graduates(f), QStringList{"9801|Волков Андрей Петрович|Тактики|4|28.06.2027|3|9731"});
    type(f, 0, f->PeopleAvgColumn, QStringLiteral("5"));
    EXPECT_TRUE(boxes(f->SaveButton, 0).isEmpty());
    // The listed graduate changes from 4 to 5. The unlisted one keeps average, protocol number and
    // date: deleting by schedule key alone would have lost that row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', mid, avg_grade, protocol_num, protect_date), ',' ORDER BY mid) "
                                    "FROM vkr_people WHERE vkr_protection_id = 9772")),
              QStringLiteral("9801|5|3|2027-06-28,9805|5|7|2026-06-29"));
}

// A schedule stored without a term, or with a term that was deleted, can be
// saved once the user picks a term; one with its term keeps the box locked.
TEST_F(VKRProtection, AScheduleWithoutItsTermGetsOneChosenAndSaved)
{
    // 9773 has no term at all, and 9774 points to 9799, which the fixture does not contain. The
    // form must treat both alike.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO vkr_protection (id, termid, idfaculty, begindate, enddate) VALUES "
                                            "(9773, NULL, 9721, '2027-06-28', '2027-06-28'),"
                                            "(9774, 9799, 9721, '2027-06-28', '2027-06-28');"))
                    .isEmpty());
    for (const qint32 id : {9773, 9774}) {
        TTxpVKRProtectionEditForm *f = open(id);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cbTerms->currentIndex(), -1) << id;
        // Only the missing value is opened for choice; the faculty, which is stored, stays locked.
        EXPECT_TRUE(f->cbTerms->isEnabled()) << id;
        EXPECT_FALSE(f->cbFaculty->isEnabled()) << id;
        // No year to narrow it: every term, the earliest first; the user takes it by keyboard.
        f->cbTerms->setFocus();
        // With nothing selected, the Down key takes the first entry. Term 9786 starts on
        // 01.02.2026, ahead of 01.09.2026 and 01.02.2027.
        QTest::keyClick(f->cbTerms, Qt::Key_Down);
        EXPECT_EQ(f->cbTerms->currentData().toInt(), 9786) << id;
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        // The save may show its progress window, but any other window fails the test and reports
        // its text.
        for (const auto &seen : d.seen())
            EXPECT_EQ(seen.className, QStringLiteral("TxpFindIndicatorForm")) << id << " " << seen.text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT termid FROM vkr_protection WHERE id = %1").arg(id)), QStringLiteral("9786"));
        f = open(id);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cbTerms->currentData().toInt(), 9786) << id;
        // Once the term is stored and found, the box locks again, as for any complete schedule.
        EXPECT_FALSE(f->cbTerms->isEnabled()) << id;
    }
}

TEST_F(VKRProtection, TheAverageAndTheDateAreCheckedInTheirCells)
{
    struct Case
    {
        const char *text;
        bool average;
        bool date;
    };
    // An empty text passes both checks, so a cell can be cleared. An average is refused with a
    // decimal comma (4,5) or out of range (6, -1). A date must be a real day written dd.MM.yyyy:
    // 29.02.2024 exists in a leap year, while 32.01.2024 does not and 2024-01-01 has the wrong
    // form.
    const Case cases[] = {
        {"", true, true},          {"4", true, false},        {"4,5", false, false},      {"6", false, false},
        {"-1", false, false},      {"32.01.2024", false, false}, {"29.02.2024", false, true}, {"2024-01-01", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TTxpVKRProtectionEditForm::ValidAverage(QString::fromUtf8(c.text)), c.average);
        EXPECT_EQ(TTxpVKRProtectionEditForm::ValidDefenceDate(QString::fromUtf8(c.text)), c.date);
    }
    // The columns' checks are these, with the grid's message.
    TTxpVKRProtectionEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    for (auto [column, text, failing] :
         {std::tuple{f->PeopleAvgColumn, "4,5", true}, std::tuple{f->PeopleAvgColumn, "3", false},
          std::tuple{f->PeopleDateColumn, "32.01.2024", true}, std::tuple{f->PeopleDateColumn, "31.01.2024", false}}) {
        QVariant value = QString::fromUtf8(text);
        QString error;
        bool failed = false;
        // Checks that a handler is attached before it is called on the next line; an ASSERT,
        // because the call cannot go ahead without one.
        ASSERT_TRUE(bool(column->Properties()->OnValidate()));
        // Called as the grid would call it. The handler answers through error and failed, so both
        // start clean for each case, and error has to stay empty when the text is accepted.
        column->Properties()->OnValidate()(column, nullptr, value, error, failed);
        EXPECT_EQ(failed, failing) << text;
        EXPECT_EQ(error, failing ? QStringLiteral("Некорректные данные") : QString()) << text;
    }
}

} // namespace

namespace {

using VKRProtectionDemo = attestation_testing::WithAttestationForms<xp::testing::DemoModuleTest>;

TEST_F(VKRProtectionDemo, TheDemoScheduleOpensWithItsGraduatesOfTwoCathedrasAndTheirDays)
{
    // The key of the demo row is not fixed here; the lowest one is taken, and an empty table gives
    // 0 and stops at the check below.
    const qint32 id = scalar(QStringLiteral("SELECT min(id) FROM vkr_protection")).toInt();
    ASSERT_GT(id, 0);
    auto *f = attestation_testing::OpenRecordForm<TTxpVKRProtectionEditForm>(m_ref, QStringLiteral("vkr_protection"),
                                                                             QStringLiteral("id"), id);
    ASSERT_NE(f, nullptr);
    // Stops here if an earlier step recorded a failure without ending the test, as the comparisons
    // below would then only add noise.
    ASSERT_FALSE(HasFailure());
    QStringList people;
    for (TcxTreeListNode *n = f->PeopleGrid->GetFirstNode(); n; n = n->GetNextSibling())
        people << n->getValue(f->PeopleFioColumn->GetItemIndex()).toString() + u'|'
                      + n->getValue(f->PeopleAvgColumn->GetItemIndex()).toString() + u'|'
                      + n->getValue(f->PeopleProtocolColumn->GetItemIndex()).toString();
    EXPECT_EQ(people, (QStringList{"Кравцов Денис Олегович|3|3", "Лебедева Анна Викторовна|4|2",
                                   "Тарасов Георгий Николаевич|5|1"}));
    EXPECT_EQ(f->FCathedraColumns.size(), 2);
    int marked = 0;
    // Entries of FDays carry an Active flag, so the marked ones are counted rather than taking the
    // size of the list.
    for (const TVKRScheduleStruct &d : f->FDays)
        marked += d.Active ? 1 : 0;
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(f->edtProtectionCount->value(), 6);
}

} // namespace
