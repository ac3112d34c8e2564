// The status movement form against the real data service: the statuses
// offered, the groups and school year by status class and date, the checks
// before saving, the save with its closing rows and expulsion reason, the
// order picker, and a failed save that stores nothing.
#include "MovementsFixture.h"

#include "ModuleSql.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "MemTable.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpGroupUserTransferEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "TypeText.h"
#include "PickerChoice.h"
#include "LookupChoice.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

using namespace movements_testing;

namespace {

const QString StatusForm = QStringLiteral("TxpGroupUserTransferEditForm");

// Orders of the sub-kinds the fixture has none of, one for each.
const char *const MoreOrders =
    "insert into orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_sub_type)"
    " select v.id, 'O', v.num, v.day::date, 3, st.order_sub_type"
    " from (values (9611, 'О-1', '2025-11-05', 'об отчислении'), (9612, 'К-1', '2025-11-06', 'о переводе на следующий курс'),"
    " (9613, 'В-1', '2025-11-04', 'о восстановлении'), (9614, 'Вп-1', '2025-11-03', 'о выпуске')) v(id, num, day, sub)"
    " join order_sub_type st on st.name = v.sub and st.order_type_id = 3;";

// The date typed over the date editor's mask from its first position.
void typeDate(QWidget *Edit, const QDate &D)
{
    // The click gives the editor focus and Home puts the caret at the first position. Only digits
    // are typed, as the mask holds the dots: 5 September 2025 goes in as 05092025 and reads
    // 05.09.2025.
    QTest::mouseClick(Edit, Qt::LeftButton);
    QTest::keyClick(Edit, Qt::Key_Home);
    xp::testing::typeText(Edit, D.toString(QStringLiteral("ddMMyyyy")));
}

// Drives the form with mouse and keys. The helpers build on each other: choose() sets the status,
// enter() needs the group list that the status fills, order() reads the chosen status to know
// which order to take, and save() comes last.
class StatusMovement : public MovementsTest
{
protected:
    void SetUp() override
    {
        // The fixture's data comes first: MoreOrders joins order_sub_type by name, and without
        // those rows it would insert nothing. errorOf gives an empty string on success, and a
        // fatal failure here keeps the test body from running.
        MovementsTest::SetUp();
        ASSERT_EQ(db().errorOf(QString::fromUtf8(MoreOrders)), QString());
    }
    // The defaults describe a caller that lets a movement through: no demand that an admission
    // comes first, and an earliest date of 01.01.2000, well before the dates used here. An Id of 0
    // opens a new record.
    TxpGroupUserTransferEditForm *open(qint32 Mid, qint32 Id = 0, bool EnrolmentFirst = false,
                                       const QDate &MinDate = QDate(2000, 1, 1))
    {
        TxpGroupUserTransferEditForm *f =
            MovementsTest::open<TxpGroupUserTransferEditForm>(StatusForm, Mid, Id, EnrolmentFirst, MinDate);
        // The order picker may show the list's busy window while it reads.
        boxes->passBusyWindows();
        return f;
    }
    static void choose(TxpGroupUserTransferEditForm *F, qint32 Status)
    {
        // The status is found by its key but then clicked in the list by its text, so the form
        // reacts as it does to a user. A key that is not offered fails here; the ASSERT leaves the
        // helper only, and the calling test continues.
        const int i = F->StatusEdit->findData(qint64(Status));
        ASSERT_GE(i, 0) << "status " << Status << " not offered";
        xp::testing::clickInList(F->StatusEdit, F->StatusEdit->itemText(i));
    }
    // The group entered chosen from its list; its close-up recomputes the
    // year of the row the user took.
    static void enter(TxpGroupUserTransferEditForm *F, const QString &Group) { xp::testing::clickInList(F->GroupToEdit, Group); }
    // The order of the status's kind as the user picks it: "Все" opens the
    // picker of every such order, a click on its row, "Выбрать".
    void order(TxpGroupUserTransferEditForm *F)
    {
        // The kind of order follows from the status in the editor, so choose() has to run first.
        // With no status, or with the archive status 14, orderOf gives an empty string and the
        // helper fails before it opens the picker.
        const qint64 status = GetSelectedKey(F->StatusEdit, 0);
        const QString number = orderOf(status);
        ASSERT_FALSE(number.isEmpty()) << "no order for status " << status;
        // The picker is modal and the click below returns only after it closes, so the handler
        // that picks the row is queued beforehand.
        boxes->then([number](QWidget *w) { xp::testing::chooseInPicker(w, number); });
        QTest::mouseClick(F->Button1, Qt::LeftButton);
        // The editor shows number and date together, for example "П-1 от 05.11.25". Only the
        // number with its " от " is compared, which also keeps "П-1" from matching a longer
        // number.
        EXPECT_TRUE(F->PrikazEdit->Text().startsWith(number + QStringLiteral(" от "))) << F->PrikazEdit->Text().toStdString();
    }
    // The fixture's order of the status's sub-kind.
    static QString orderOf(qint64 Status)
    {
        // Several statuses share one kind of order: 5, 6 and 8 all take the expulsion order О-1,
        // while 1 and 12 take К-1 for the next course. A status added to a test needs its entry
        // here, or order() stops at its check.
        switch (Status) {
        case 1:
        case 12:
            return QStringLiteral("К-1");
        case 2:
        case 9:
            return QStringLiteral("П-1");
        case 3:
            return QStringLiteral("В-1");
        case 4:
            return QStringLiteral("Вп-1");
        case 5:
        case 6:
        case 8:
            return QStringLiteral("О-1");
        case 7:
        case 11:
        case 13:
            return QStringLiteral("Пр-9");
        // Status 14, the archive record, ends up here: it is saved without an order.
        default:
            return QString();
        }
    }
    bool save(TxpGroupUserTransferEditForm *F)
    {
        // A real click, so a disabled button or a handler that is not connected shows up as a
        // failed save.
        QTest::mouseClick(F->SaveButton, Qt::LeftButton);
        return F->LastSaveOK;
    }
    // The message boxes met, without the pickers and the lists' busy windows.
    QList<xp::testing::ModalSeen> met() const
    {
        QList<xp::testing::ModalSeen> out;
        // The driver records every modal window, also the picker that order() opens. Those without
        // a message icon carry a negative value and are left out, so a count of one in the tests
        // means one message.
        for (const xp::testing::ModalSeen &s : boxes->seen())
            if (s.icon >= 0)
                out << s;
        return out;
    }
    QStringList shown() const
    {
        // Texts of the boxes met() keeps, in the order they appeared.
        QStringList out;
        for (const xp::testing::ModalSeen &s : met())
            out << s.text;
        return out;
    }
    // The rows a case stored, gone again: the memberships follow by the trigger.
    void dropNewRows()
    {
        // Generated keys lie below 9000 and the fixture's movements above, so the history of the
        // learners is as before. The table of expulsion reasons is emptied completely.
        ASSERT_EQ(db().errorOf(QStringLiteral("delete from groupuser_transfer where xp_key < 9000; delete from dismissed_people")),
                  QString());
    }
};

TEST_F(StatusMovement, TheStatusesOfferedFollowTheLatestRow)
{
    struct Case
    {
        qint32 mid;
        // The status keys in list order, joined by commas, so the comparison covers the sorting as
        // well as the choice.
        const char *offered;
    };
    // 9503's latest row is status 12; 9506's is a subgroup row (status 0)
    // on the same date as a transfer, with the higher key.
    const Case cases[] = {{9501, "14,11,9,3,7,13"}, {9503, "14,1,12,4,5,6,8,2"}, {9506, "14,11,9,3,7,13"},
                          {9502, "14,1,12,4,5,6,8,2"}};
    // Two lists occur. A learner in a group is offered the ways on and out: 1, 12, 4, 5, 6, 8 and
    // 2. One without movements, like 9501, is offered the ways in: 11, 9, 3, 7 and 13. Status 14
    // is in both. For 9506 the subgroup row counts as the latest, since on equal dates the higher
    // key wins, and it leads to the second list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mid);
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        EXPECT_EQ(keys(f->StatusEdit).join(u','), QString::fromLatin1(c.offered));
        EXPECT_EQ(f->StatusEdit->currentIndex(), -1);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    }
    // The seed's order: type_id, then name.
    TxpGroupUserTransferEditForm *f = open(9501);
    EXPECT_EQ(items(f->StatusEdit).mid(0, 3), (QStringList{QStringLiteral("Архивная запись"),
                                                          QStringLiteral("Зачислен в учебное заведение"),
                                                          QStringLiteral("Восстановлен в группе")}));
    // An existing row lists every status, its own chosen.
    TxpGroupUserTransferEditForm *e = open(9502, 9802);
    ASSERT_TRUE(e);
    // A new record offers six or eight statuses; a stored one has to show its own whatever the
    // history allows now, so nothing is filtered.
    EXPECT_EQ(e->StatusEdit->count(), 15);
    EXPECT_EQ(e->StatusEdit->currentText(), QStringLiteral("Зачислен на первый курс"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Изменение"));
    EXPECT_EQ(e->StatusType, QStringLiteral("Зачисление"));
    EXPECT_EQ(e->StatusTypeId, 3);
    // The status of a stored movement is fixed, while its order can still be replaced.
    EXPECT_FALSE(e->StatusEdit->isEnabled());
    EXPECT_TRUE(e->PrikazEdit->isEnabled());
    // The same value is readable by name as a Qt property, for callers that do not know the form's
    // class.
    EXPECT_EQ(e->property("StatusType").toString(), QStringLiteral("Зачисление"));
}

TEST_F(StatusMovement, GroupsAndSchoolYearByStatusClass)
{
    struct Case
    {
        qint32 mid, status;
        // The class given to the status for the case; 99 keeps the seed's.
        qint32 typeId;
        bool fromShown, toShown, toEnabled, yearShown;
        // Lists are written as their items joined by "|", and the Chosen fields hold the text of
        // the current item, empty when none is chosen.
        const char *year, *from, *fromChosen, *to, *toChosen;
    };
    // The two lists differ by group 101: a learner can be shown as having left it, but it is not
    // offered as a group to enter.
    const char *const all = "101 (5 курс)|113 (1 курс)|211 (2 курс)|212 (2 курс)";
    const char *const notGraduated = "113 (1 курс)|211 (2 курс)|212 (2 курс)";
    const Case cases[] = {
        // Next course: only the group left, named for the next year.
        {9502, 1, 99, true, true, false, true, "2025/2026", all, "211 (2 курс)", "Перевод невозможен (3 курс)",
         "Перевод невозможен (3 курс)"},
        {9503, 12, 99, true, true, false, true, "2025/2026", all, "212 (2 курс)", "312 (3 курс)", "312 (3 курс)"},
        // Leaving: the group left only.
        {9502, 5, 99, true, false, false, true, "2025/2026", all, "211 (2 курс)", notGraduated, ""},
        // Into a group: every group not graduated.
        {9501, 3, 99, false, true, true, true, "2025/2026", all, "", notGraduated, ""},
        // Another group of the same course.
        {9502, 2, 99, true, true, true, true, "2025/2026", all, "211 (2 курс)", "212 (2 курс)", ""},
        // Admission and archive: no groups, no school year.
        {9501, 11, 99, false, false, false, false, "", "", "", "", ""},
        {9501, 14, 99, false, false, false, false, "", "", "", "", ""},
        // Within a group, and the classes the form does not know.
        {9501, 13, 0, false, false, false, true, "2025/2026", all, "", notGraduated, ""},
        {9501, 13, 5, false, false, false, true, "неизвестен", "101 (5 курс)|113 (1 курс)|211 (2 курс)|212 (2 курс)", "",
         "113 (1 курс)|211 (2 курс)|212 (2 курс)", ""},
        {9501, 13, -3, false, false, false, true, "неизвестен", "101 (5 курс)|113 (1 курс)|211 (2 курс)|212 (2 курс)",
         "", "113 (1 курс)|211 (2 курс)|212 (2 курс)", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mid).arg(c.status).arg(c.typeId).toStdString());
        // The class is changed before the form opens and put back right after the status is
        // chosen. The second update writes a plain 3 instead of the former value, so a case may
        // change only a status whose class is 3, as 13 is.
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = %1 where xp_key = %2").arg(c.typeId).arg(c.status));
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        choose(f, c.status);
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = 3 where xp_key = %1").arg(c.status));
        EXPECT_EQ(visible(f->GroupFromEdit), c.fromShown);
        EXPECT_FALSE(f->GroupFromEdit->isEnabled());
        EXPECT_EQ(visible(f->GroupToEdit), c.toShown);
        EXPECT_EQ(f->GroupToEdit->isEnabled(), c.toEnabled);
        EXPECT_FALSE(visible(f->GroupFromTextEdit));
        EXPECT_FALSE(visible(f->GroupToTextEdit));
        EXPECT_EQ(visible(f->cbSchoolYear), c.yearShown);
        EXPECT_EQ(f->cbSchoolYear->currentText(), QString::fromUtf8(c.year));
        // The lists are compared even when their editors are hidden. Status 5, for example, does
        // not show the group entered, yet its list holds the groups not graduated.
        EXPECT_EQ(items(f->GroupFromEdit).join(u'|'), QString::fromUtf8(c.from));
        EXPECT_EQ(f->GroupFromEdit->currentText(), QString::fromUtf8(c.fromChosen));
        EXPECT_EQ(items(f->GroupToEdit).join(u'|'), QString::fromUtf8(c.to));
        EXPECT_EQ(f->GroupToEdit->currentText(), QString::fromUtf8(c.toChosen));
        // Enabled says nothing about shown: the order editor and its button stay enabled for the
        // archive status too, where they are hidden.
        EXPECT_TRUE(f->PrikazEdit->isEnabled());
        EXPECT_TRUE(f->Button1->isEnabled());
    }
}

TEST_F(StatusMovement, TheSchoolYearByClassDateAndTermLimits)
{
    struct Case
    {
        qint32 mid, status;
        const char *date;
        // A status chosen first; its group entered stays selected for the next.
        qint32 before;
        const char *year;
        // The class given to the status for the case; 99 keeps the seed's.
        qint32 typeId = 99;
    };
    // On 15.07.2025 no school year is running, and the direction decides. Entering with status 3
    // takes the first year still to end, 2025/2026. Leaving with status 5 takes the last one
    // begun, 2024/2025. Moving between groups with status 2 finds no running year and shows
    // "неизвестен".
    const Case cases[] = {
        // Within a group: the calendar year only, not the study period.
        {9501, 13, "2026-07-10", 0, "неизвестен", 0},
        {9501, 13, "2026-06-10", 0, "2025/2026", 0},
        // Between two years: no calendar year, the last begun, the first to end.
        {9501, 3, "2025-07-15", 0, "2025/2026"},
        {9502, 5, "2025-07-15", 0, "2024/2025"},
        {9502, 2, "2025-07-15", 0, "неизвестен"},
        // The last term of 902 runs past its calendar end.
        {9502, 2, "2026-07-10", 0, "2025/2026"},
        // 9701's first term of 902 begins on 15.09 by its term limit: for
        // the group (the next course's group entered, 9701) the study year
        // 902 has not begun on 05.09.
        {9502, 6, "2025-09-05", 0, "2025/2026"},
        {9502, 6, "2025-09-05", 1, "2024/2025"},
        // A transfer of the same school year exists: by its school year
        // (9507), by its date moved by two months (9503, no school year).
        {9507, 6, "2025-11-10", 0, "неизвестен"},
        {9503, 1, "2025-07-15", 0, "неизвестен"},
        {9503, 1, "2025-11-10", 0, "2025/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mid).arg(c.status).arg(QString::fromLatin1(c.date)).toStdString());
        // The clock is set before the form opens, because a new movement is dated today and the
        // school year is computed from that date.
        clockDate() = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = %1 where xp_key = %2").arg(c.typeId).arg(c.status));
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        // The choice made first fills and selects the group entered, and the next status is then
        // computed with that group's own study period. This is how the two cases of 05.09.2025
        // give different years.
        if (c.before)
            choose(f, c.before);
        choose(f, c.status);
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = 3 where xp_key = %1").arg(c.status));
        EXPECT_EQ(f->cbSchoolYear->currentText(), QString::fromUtf8(c.year));
        // The box holds just the computed year. It shows a result and offers no choice,
        // "неизвестен" included.
        EXPECT_EQ(f->cbSchoolYear->count(), 1);
    }
}

TEST_F(StatusMovement, ANextCourseWithoutTheGroupsNextYearLosesItsYearWhenRecomputed)
{
    // First choice: the list of the group entered is still empty, the year stays.
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 1);
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("2025/2026"));
    EXPECT_EQ(f->GroupToEdit->currentText(), QStringLiteral("Перевод невозможен (3 курс)"));
    // Chosen again with the group entered selected: the year is dropped.
    choose(f, 12);
    // Statuses 1 and 12 both lead to the next course, so the different result comes from the
    // selected group and not from the status. With no year to name it for, the group goes back to
    // its present name, "211 (2 курс)".
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("неизвестен"));
    EXPECT_EQ(f->GroupToEdit->currentText(), QStringLiteral("211 (2 курс)"));
    // The order is filled in so that the missing school year is the only reason left to refuse the
    // save.
    order(f);
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(save(f));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Не выбран учебный год.")});
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9502 and xp_key < 9000")), QStringLiteral("0"));
    // A group with its next year keeps it.
    TxpGroupUserTransferEditForm *h = open(9503);
    // The same two choices for a learner of 212, which does have a following year: the
    // recomputation keeps 2025/2026.
    choose(h, 1);
    choose(h, 12);
    EXPECT_EQ(h->cbSchoolYear->currentText(), QStringLiteral("2025/2026"));
}

// The group entered, chosen from its list, recomputes the year by the
// group's own study period: 212's second term of 2025/2026 ends on 31.05 by
// its term limit, so on 10.06.2026 the year to enter it is 2026/2027.
TEST_F(StatusMovement, TheGroupEnteredRecomputesTheYearByItsStudyPeriod)
{
    // The limit is inserted before the group's history refers to it. It shortens the second term
    // for group 9702 alone, so the calendar year still runs on 10.06.2026 while the group's own
    // has ended.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into term_limits (id, trmid, period_start, period_finish) values "
                                          "(9352, 9304, '2026-01-12', '2026-05-31'); "
                                          "update group_history set trimid = 9352 where gid = 9702 and school_year = 902")),
              QString());
    clockDate() = QDate(2026, 6, 10);
    TxpGroupUserTransferEditForm *f = open(9501);
    ASSERT_TRUE(f);
    choose(f, 3);
    // Before a group is chosen only the calendar can decide, and 10.06.2026 still lies in
    // 2025/2026.
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("2025/2026"));
    enter(f, QStringLiteral("212 (2 курс)"));
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("2026/2027"));
    // The group's name follows the year: the same group 9702, picked as "212 (2 курс)", is listed
    // as it will be called in 2026/2027.
    EXPECT_EQ(f->GroupToEdit->currentText(), QStringLiteral("312 (3 курс)"));
    order(f);
    ASSERT_TRUE(save(f));
    // The row keeps the names of that moment: group_to is still 9702, but its text is "312 (3
    // курс)" and transfer_year is 903, the year after 902.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', xp_status, xp_date, group_to, group_to_text, transfer_year, prikaz) "
                               "from groupuser_transfer where mid = 9501")),
              QStringLiteral("3|2026-06-10|9702|312 (3 курс)|903|В-1 от 04.11.25"));
}

TEST_F(StatusMovement, ANewMovementIsDatedTodayAndAnUndatedOnlyRowTakesTheTypedDate)
{
    // A new movement: the date editor takes no keys, the row is dated today.
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->DateEdit->isEnabled());
    // Typing into the disabled editor must change nothing: the text stays at the fixture's today,
    // 10.11.2025, and the saved row carries the same date.
    typeDate(f->DateEdit, QDate(2025, 9, 5));
    EXPECT_EQ(f->DateEdit->text(), QStringLiteral("10.11.2025"));
    choose(f, 2);
    enter(f, QStringLiteral("212 (2 курс)"));
    order(f);
    ASSERT_TRUE(save(f));
    EXPECT_EQ(q(QStringLiteral("select xp_date from groupuser_transfer where mid = 9502 and xp_status = 2")),
              QStringLiteral("2025-11-10"));
    // The learner's only row without a date: the date typed is stored, and
    // the school year follows it as the row's own (none: "неизвестен").
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, "
                                          "group_to, transfer_year, who) values (9861, 9501, -1, 7, null, 0, 9701, 0, 9509)")),
              QString());
    TxpGroupUserTransferEditForm *e = open(9501, 9861);
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->DateEdit->isEnabled());
    EXPECT_TRUE(visible(e->cbSchoolYear));
    // Without a date there is nothing to compute or show, so the list of years starts empty. It is
    // filled as soon as a full date has been typed.
    EXPECT_EQ(items(e->cbSchoolYear), QStringList());
    typeDate(e->DateEdit, QDate(2025, 9, 5));
    EXPECT_EQ(e->DateEdit->text(), QStringLiteral("05.09.2025"));
    EXPECT_EQ(items(e->cbSchoolYear), QStringList{QStringLiteral("неизвестен")});
    order(e);
    ASSERT_TRUE(save(e));
    EXPECT_TRUE(met().isEmpty());
    // The typed date is stored, but transfer_year stays 0: for a stored row the form shows the
    // row's own year and does not work out a new one from the date.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', xp_date, xp_status, transfer_year, prikaz, order_id, who) "
                               "from groupuser_transfer where xp_key = 9861")),
              QStringLiteral("2025-09-05|7|0|Пр-9 от 07.11.25|9606|9509"));
}

TEST_F(StatusMovement, ANewRowFindsTheCurrentMainGroupAlsoWithoutAnOwner)
{
    // The data exchange stores a main group with a NULL owner: a transfer
    // shows the group left and stores it, as for an owner 0.
    for (const char *owner : {"0", "null"}) {
        SCOPED_TRACE(owner);
        ASSERT_EQ(db().errorOf(QStringLiteral("update groupname set owner_gid = %1 where gid = 9701").arg(QLatin1String(owner))),
                  QString());
        TxpGroupUserTransferEditForm *f = open(9502);
        ASSERT_TRUE(f);
        choose(f, 2);
        EXPECT_TRUE(visible(f->GroupFromEdit));
        EXPECT_EQ(f->GroupFromEdit->currentText(), QStringLiteral("211 (2 курс)"));
        // With the owner 0 the form is only looked at and then cancelled. A save would move the
        // learner to 9702, and the second pass could no longer find 9701 as the group left.
        if (QLatin1String(owner) == QLatin1String("0")) {
            QTest::mouseClick(f->CancelButton, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([f] { return !f->isVisible(); }, 60000));
            continue;
        }
        enter(f, QStringLiteral("212 (2 курс)"));
        order(f);
        ASSERT_TRUE(save(f));
        EXPECT_EQ(q(QStringLiteral("select concat_ws('|', group_from, group_to, group_from_text) from groupuser_transfer "
                                   "where mid = 9502 and cid = -1 and xp_status = 2")),
                  QStringLiteral("9701|9702|211 (2 курс)"));
        // The subgroups of 211 are gone as well: a single pair remains, the new main group.
        EXPECT_EQ(q(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid, gid) from groupuser where mid = 9502")),
                  QStringLiteral("9702:-1"));
    }
}

TEST_F(StatusMovement, LabelsAndReasonFollowTheStatus)
{
    struct Case
    {
        qint32 mid, status;
        bool from, to, reason, order;
        // Compared only where the reason is shown, so it is empty in the other cases.
        const char *reasonCaption;
    };
    // Only 5, 6 and 8 ask for a reason, and 6 has a caption of its own. The archive status 14
    // alone shows no order.
    const Case cases[] = {
        {9502, 2, true, true, false, true, ""},       {9502, 5, true, false, true, true, "Причина"},
        {9502, 6, true, false, true, true, "Причина отчисления"}, {9502, 8, true, false, true, true, "Причина"},
        {9502, 4, true, false, false, true, ""},     {9502, 1, true, true, false, true, ""},
        {9501, 11, false, false, false, true, ""},   {9501, 7, false, false, false, true, ""},
        {9501, 14, false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mid).arg(c.status).toStdString());
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        choose(f, c.status);
        EXPECT_EQ(visible(f->Label3), c.from);
        EXPECT_EQ(visible(f->Label4), c.to);
        EXPECT_EQ(visible(f->Label5), c.reason);
        EXPECT_EQ(visible(f->StatusDismiss), c.reason);
        if (c.reason) {
            EXPECT_EQ(f->Label5->text(), QString::fromUtf8(c.reasonCaption));
        }
        EXPECT_EQ(visible(f->PrikazEdit), c.order);
        EXPECT_EQ(visible(f->Button1), c.order);
        EXPECT_EQ(visible(f->Label1), c.order);
    }
}

TEST_F(StatusMovement, EachCheckRefusesWithItsMessageInOrder)
{
    struct Case
    {
        const char *why;
        qint32 mid, status;
        // enrolmentFirst is passed to the form. minDate false hands over an invalid date, as from
        // a caller that gave none. chooseGroup enters 212, and withOrder picks the order of the
        // status.
        bool enrolmentFirst, minDate, chooseGroup, withOrder;
        const char *date; // "" the fixture's today
        const char *message; // "" accepted
        const char *title;
    };
    // Each refused case passes the checks before its own, so the cases also fix their order.
    // Learner 9502 has a movement on 01.09.2024: dated 25.08.2024 a new one is refused, but on
    // 01.09.2024 itself it gets as far as the missing group. The order comes last, and its message
    // is the only one titled "Информация".
    const Case cases[] = {
        {"no status", 9501, 0, false, true, false, false, "", "Укажите статус.", "Внимание"},
        {"no earliest date from the caller", 9501, 11, false, false, false, true, "", "Дата должна быть не ранее 01.01.3000",
         "Внимание"},
        {"a later status", 9502, 2, false, true, true, true, "2024-08-25",
         "Создание запрещено! Существуют статусы с более поздней датой!", "Внимание"},
        // Not later: the date passes, the next check speaks.
        {"a status on the same day", 9502, 2, false, true, false, true, "2024-09-01", "Укажите группу Куда.", "Внимание"},
        {"no group entered", 9501, 3, false, true, false, true, "", "Укажите группу Куда.", "Внимание"},
        {"no school year", 9501, 3, false, true, true, true, "2027-08-01", "Не выбран учебный год.", "Внимание"},
        {"after a graduation", 9504, 11, false, true, false, true, "",
         "Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать.", "Внимание"},
        {"after an expulsion", 9505, 3, false, true, true, true, "",
         "Последний статус \"Отчисление\". Вы можете добавить только статус с типом \"Зачислен\"", "Внимание"},
        {"admission after an expulsion", 9505, 11, false, true, false, true, "", "", ""},
        {"a second admission", 9506, 11, false, true, false, true, "",
         "Вы не можете добавлять статус с типом \"Поступление\", если есть уже статусы и последний статус не \"Отчисление\"",
         "Внимание"},
        {"the personal file's first movement", 9501, 3, true, true, true, true, "",
         "Первоначально Вы можете добавлять только статус с типом \"Поступление\"", "Внимание"},
        {"the staff file's first movement", 9501, 3, false, true, true, true, "", "", ""},
        {"the personal file's admission", 9501, 11, true, true, false, true, "", "", ""},
        {"no order", 9501, 11, false, true, false, false, "", "Выберите приказ", "Информация"},
        {"an archive record needs no order", 9501, 14, false, true, false, false, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The clock is set in both branches, because a date from the case before would otherwise
        // stay in force.
        if (QByteArray(c.date).size() > 1)
            clockDate() = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        else
            clockDate() = QDate(2025, 11, 10);
        TxpGroupUserTransferEditForm *f = open(c.mid, 0, c.enrolmentFirst, c.minDate ? QDate(2000, 1, 1) : QDate());
        ASSERT_TRUE(f);
        if (c.status)
            choose(f, c.status);
        if (c.chooseGroup)
            enter(f, QStringLiteral("212 (2 курс)"));
        if (c.withOrder)
            order(f);
        const bool refused = *c.message != 0;
        // Queued before the click on save, which returns only after the message box has been
        // answered.
        if (refused)
            boxes->press(QStringLiteral("Ок"));
        EXPECT_EQ(save(f), !refused);
        // The statuses of the rows stored by this case, joined by commas; coalesce makes it an
        // empty string when there are none.
        const QString stored = q(QStringLiteral("select coalesce(string_agg(xp_status::text, ','), '') from groupuser_transfer "
                                                "where mid = %1 and xp_key < 9000")
                                     .arg(c.mid));
        if (refused) {
            ASSERT_EQ(met().size(), 1);
            EXPECT_EQ(met().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(met().first().title, QString::fromUtf8(c.title));
            EXPECT_EQ(stored, QString());
            // After a refusal the form stays open with its input, so the user can correct it.
            EXPECT_TRUE(f->isVisible());
        } else {
            EXPECT_TRUE(met().isEmpty());
            // One status and no comma: exactly one row was written, without any closing rows for
            // subgroups.
            EXPECT_EQ(stored, QString::number(c.status));
            // The next cases depend on the fixture's history. Learner 9501, for one, must be
            // without movements again when the first admission is tested.
            dropNewRows();
        }
        if (QByteArray(c.why) == "no order") {
            // The order editor is made of parts, so the focus may be on the whole or on its inner
            // edit.
            EXPECT_TRUE(f->focusWidget() == f->PrikazEdit || f->focusWidget() == f->PrikazEdit->InnerEdit());
        }
    }
    // An existing record always passes, the graduate's too.
    TxpGroupUserTransferEditForm *e = open(9504, 9822, true, QDate());
    // Opened with an admission demanded first and without an earliest date, for a graduate: a new
    // record would be refused on each of these grounds. The save passes and renews who and "when".
    ASSERT_TRUE(e);
    EXPECT_TRUE(save(e));
    EXPECT_TRUE(met().isEmpty());
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', xp_status, who, \"when\") from groupuser_transfer where xp_key = 9822")),
              QStringLiteral("4|9509|2025-11-10 10:30:00"));
}

TEST_F(StatusMovement, LeavingAGroupClosesItsSubgroupsInTheSameSave)
{
    // The starting point, checked so that the two closing rows expected below have two subgroups
    // to come from.
    ASSERT_EQ(q(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid, gid) from groupuser where mid = 9502")),
              QStringLiteral("9701:-1,9711:8801,9713:8802"));
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 2);
    enter(f, QStringLiteral("212 (2 курс)"));
    order(f);
    ASSERT_TRUE(save(f));
    EXPECT_TRUE(f->Accepted);
    // One click on save writes three rows: the transfer itself under cid -1 and one row for each
    // subgroup, with status 0 and group_to 0. In the closing rows the texts and the order are
    // empty strings, not nulls, since a null would show as "-". Their time is only checked for
    // being there.
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws('|', cid, xp_status, group_from, group_to, xp_date, who, "
                               "transfer_year, coalesce(group_from_text, '-'), coalesce(group_to_text, '-'), "
                               "coalesce(prikaz, '-'), order_id, \"when\" is not null), ';' order by cid, xp_key) "
                               "from groupuser_transfer where mid = 9502 and xp_key < 9000")),
              QStringLiteral("-1|2|9701|9702|2025-11-10|9509|902|211 (2 курс)|212 (2 курс)|П-1 от 05.11.25|9601|t;"
                             "8801|0|9711|0|2025-11-10|9509|0||||0|t;"
                             "8802|0|9713|0|2025-11-10|9509|0||||0|t"));
    EXPECT_EQ(q(QStringLiteral("select \"when\" from groupuser_transfer where mid = 9502 and cid = -1 and xp_status = 2")),
              QStringLiteral("2025-11-10 10:30:00"));
    // The memberships follow: the new group, no subgroup of the old one.
    EXPECT_EQ(q(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid, gid) from groupuser where mid = 9502")),
              QStringLiteral("9702:-1"));
    // pg_tables covers the whole database, temporary tables of other sessions included, so no
    // working table may remain from the save.
    EXPECT_EQ(q(QStringLiteral("select count(*) from pg_tables where tablename = 'temp_groupuser_transfer'")), QStringLiteral("0"));
    // The form ends up on the key of the transfer, not on that of a closing row stored with it.
    EXPECT_EQ(f->ID.toInt(), q(QStringLiteral("select xp_key from groupuser_transfer where mid = 9502 and xp_status = 2")).toInt());
}

TEST_F(StatusMovement, AnExpulsionKeepsItsReasonWhichTheRowShowsAgain)
{
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 5);
    xp::testing::clickInList(f->StatusDismiss, QStringLiteral("Неуспеваемость"));
    order(f);
    ASSERT_TRUE(save(f));
    EXPECT_EQ(f->StatusType, QStringLiteral("Отчисление"));
    // The reason is stored with the main group the learner left, 9701, although by then the
    // learner belongs to no group.
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws('|', mid, name, gid), ';') from dismissed_people")),
              QStringLiteral("9502|Неуспеваемость|9701"));
    // The subgroups 9711 and 9713 are closed by the same save.
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9502 and xp_status = 0 and xp_key < 9000")),
              QStringLiteral("2"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser where mid = 9502")), QStringLiteral("0"));
    const qint32 id = f->ID.toInt();
    EXPECT_EQ(q(QStringLiteral("select transfer_year from groupuser_transfer where xp_key = %1").arg(id)), QStringLiteral("902"));
    // Opened again by the key just saved, the form has to find the reason in dismissed_people, a
    // table apart from the movement's.
    TxpGroupUserTransferEditForm *e = open(9502, id);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->StatusEdit->currentText(), QStringLiteral("Отчислен за неуспеваемость"));
    EXPECT_TRUE(visible(e->StatusDismiss));
    EXPECT_FALSE(e->StatusDismiss->isEnabled());
    EXPECT_EQ(e->StatusDismiss->currentText(), QStringLiteral("Неуспеваемость"));
    EXPECT_EQ(e->Label5->text(), QStringLiteral("Причина"));
    EXPECT_EQ(e->PrikazEdit->Text(), QStringLiteral("О-1 от 05.11.25"));
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', prikaz, order_id) from groupuser_transfer where xp_key = %1").arg(id)),
              QStringLiteral("О-1 от 05.11.25|9611"));
    EXPECT_TRUE(visible(e->cbSchoolYear));
    // The year comes from the stored transfer_year of 902, which reads 2025/2026.
    EXPECT_EQ(items(e->cbSchoolYear), QStringList{QStringLiteral("2025/2026")});
    EXPECT_FALSE(e->cbSchoolYear->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(e->GroupFromEdit), static_cast<QWidget *>(e->GroupToEdit),
                       static_cast<QWidget *>(e->GroupFromTextEdit), static_cast<QWidget *>(e->GroupToTextEdit)}) {
        EXPECT_FALSE(visible(w));
        EXPECT_FALSE(w->isEnabled());
    }
}

TEST_F(StatusMovement, SavingAnExistingRowRewritesItsStampsAndRunsNoBatch)
{
    // The row gets values to tell apart what a save rewrites from what it keeps: who and the null
    // cid should change, to 9509 and -1, while status 7 and year 901 should stay.
    q(QStringLiteral("update groupuser_transfer set who = 1, cid = null, xp_status = 7, transfer_year = 901 where xp_key = 9831"));
    const QString before = q(QStringLiteral("select count(*) from groupuser_transfer"));
    TxpGroupUserTransferEditForm *e = open(9505, 9831);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->DateEdit->isHidden() == false && !e->DateEdit->isEnabled());
    order(e);
    ASSERT_TRUE(save(e));
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', cid, xp_status, who, transfer_year, \"when\", prikaz, order_id, group_to) "
                               "from groupuser_transfer where xp_key = 9831")),
              QStringLiteral("-1|7|9509|901|2025-11-10 10:30:00|Пр-9 от 07.11.25|9606|9701"));
    // The closing rows and the reason belong to new movements only: saving a stored row adds
    // nothing to either table.
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer")), before);
    EXPECT_EQ(q(QStringLiteral("select count(*) from dismissed_people")), QStringLiteral("0"));
}

TEST_F(StatusMovement, AFailureAfterThePostStoresNothingAndKeepsTheForm)
{
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 5);
    xp::testing::clickInList(f->StatusDismiss, QStringLiteral("Другое"));
    order(f);
    // With the table renamed, storing the reason fails after the movement has been posted, so the
    // test can tell whether the movement is taken back too.
    ASSERT_TRUE(db().errorOf(QStringLiteral("alter table dismissed_people rename to dismissed_people_gone")).isEmpty());
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // The name is restored before the checks, so that a failed one does not leave the database
    // without the table.
    ASSERT_TRUE(db().errorOf(QStringLiteral("alter table dismissed_people_gone rename to dismissed_people")).isEmpty());
    EXPECT_FALSE(f->Accepted);
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    // The form must still regard its record as new, or the next save would try to update a row
    // that was never stored.
    EXPECT_TRUE(f->IsNewRecord());
    // The error may arrive through the dialog service or as a message box; either will do, as long
    // as its text names the table.
    bool reported = false;
    for (const auto &call : m_dialogs.calls())
        reported = reported || call.texts.join(u' ').contains(QStringLiteral("dismissed_people"));
    for (const auto &b : boxes->seen())
        reported = reported || b.text.contains(QStringLiteral("dismissed_people"));
    EXPECT_TRUE(reported);
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9502 and xp_key < 9000")), QStringLiteral("0"));
    // Main group and both subgroups are as they were before the failed save.
    EXPECT_EQ(q(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid, gid) from groupuser where mid = 9502")),
              QStringLiteral("9701:-1,9711:8801,9713:8802"));
    // The input stays: the next save stores the movement once.
    EXPECT_EQ(f->StatusEdit->currentText(), QStringLiteral("Отчислен за неуспеваемость"));
    EXPECT_EQ(f->PrikazEdit->Text(), QStringLiteral("О-1 от 05.11.25"));
    EXPECT_EQ(xp::fieldText(*f->Table, "prikaz"), QStringLiteral("О-1 от 05.11.25"));
    // The second save goes through with nothing entered again, and leaves one movement and one
    // reason rather than two.
    ASSERT_TRUE(save(f));
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9502 and cid = -1 and xp_status = 5")),
              QStringLiteral("1"));
    EXPECT_EQ(q(QStringLiteral("select string_agg(name, ',') from dismissed_people")), QStringLiteral("Другое"));
}

// What the order picker offered and its caption; the choice of Choose.
struct Picked
{
    // The second column of the picker, which holds the order number, for each row in the order
    // shown.
    QStringList offered;
    QString caption;
    bool editButtons = false;
};
// Runs Press, which must open the order picker, and reports what it showed. With a Choose of 0 the
// picker is closed without a choice; otherwise the row with that key is selected and taken.
Picked pick(const std::function<void()> &Press, qint32 Choose)
{
    Picked p;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Runs while Press waits in the modal picker, so the captured locals are still alive. The rows
    // are read before anything is chosen, because the picker is gone afterwards.
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        p.caption = picker->windowTitle();
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            p.offered << t->text(r, 1);
        p.editButtons = picker->AddButton->isVisible() && picker->EditButton->isVisible();
        if (Choose == 0) {
            picker->close();
            return;
        }
        picker->DataSource()->LocateID(Choose);
        QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
    });
    Press();
    return p;
}

TEST_F(StatusMovement, TheOrderPickerOffersTheStatusesSubTypeByAge)
{
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    // Without a status: nothing opens.
    boxes->press(QStringLiteral("Ок"));
    // The order's kind depends on the status, so without one there is nothing to list: a message
    // takes the place of the picker.
    QTest::mouseClick(f->PrikazEdit->Button(), Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Не выбран \"Статус\".")});
    EXPECT_EQ(boxes->seen().first().title, QStringLiteral("Информация"));
    // pick() brings a modal driver of its own, so the fixture's is given up first. open() sets one
    // up again, which is why it is dropped a second time below.
    boxes.reset();
    choose(f, 2);
    const Picked recent = pick([f] { QTest::mouseClick(f->PrikazEdit->Button(), Qt::LeftButton); }, 0);
    // The button in the editor leaves out П-4 and П-3, which appear only through Button1 further
    // down.
    EXPECT_EQ(recent.offered, (QStringList{QStringLiteral("П-1"), QStringLiteral("П-0"), QStringLiteral("П-2")}));
    EXPECT_EQ(recent.caption, QStringLiteral("Выбор приказа о переводе в другую группу"));
    EXPECT_TRUE(recent.editButtons);
    EXPECT_EQ(f->OrderSubType, q(QStringLiteral("select order_sub_type from order_sub_type where order_type_id = 3 and "
                                                 "name = 'о переводе в другую группу'")).toInt());
    // A query that finds no row would read as 0 and match a sub-type the form never set, so the
    // value must also be positive.
    EXPECT_GT(f->OrderSubType, 0);
    // Closing the picker without a choice leaves the movement's order empty.
    EXPECT_TRUE(xp::fieldText(*f->Table, "prikaz").isEmpty());
    const Picked every = pick([f] { QTest::mouseClick(f->Button1, Qt::LeftButton); }, 9602);
    EXPECT_EQ(every.offered, (QStringList{QStringLiteral("П-4"), QStringLiteral("П-1"), QStringLiteral("П-0"),
                                          QStringLiteral("П-2"), QStringLiteral("П-3")}));
    // The choice goes to three places: the editor's text, the prikaz field with the same text, and
    // order_id with the key 9602.
    EXPECT_EQ(f->PrikazEdit->Text(), QStringLiteral("П-2 от 11.10.25"));
    EXPECT_EQ(xp::fieldText(*f->Table, "prikaz"), QStringLiteral("П-2 от 11.10.25"));
    EXPECT_EQ(xp::fieldInt(*f->Table, "order_id"), 9602);
    // Admission orders for an admission.
    TxpGroupUserTransferEditForm *g = open(9501);
    choose(g, 11);
    boxes.reset();
    const Picked admission = pick([g] { QTest::mouseClick(g->PrikazEdit->Button(), Qt::LeftButton); }, 0);
    EXPECT_EQ(admission.offered, QStringList{QStringLiteral("Пр-9")});
    EXPECT_EQ(g->OrderSubType,
              q(QStringLiteral("select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о приеме'")).toInt());
    EXPECT_GT(g->OrderSubType, 0);
}

TEST_F(StatusMovement, TheRegistryHandsTheCallersValuesAndReadsTheResultsBack)
{
    xp::TFormRequest request;
    request.Name = StatusForm;
    request.KeyValue = 9822;
    request.PersonId = 9504;
    // The request carries the date as a number of days since 30.12.1899: 1 July 2004 is 38169.
    request.MinDate = double(QDate(1899, 12, 30).daysTo(QDate(2004, 7, 1)));
    request.EnrolmentFirst = true;
    request.ForeignCitizen = 1;
    request.StatusTypes = QStringLiteral("1,2,3");
    request.FromPersonalFile = true;
    // CreateForm hands back a bare pointer and nothing else here owns the form, so the test takes
    // it into a unique_ptr.
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TxpGroupUserTransferEditForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ID.toInt(), 9822);
    EXPECT_EQ(f->Mid, 9504);
    EXPECT_EQ(f->MinDate, QDate(2004, 7, 1));
    EXPECT_TRUE(f->EnrolmentFirst);
    // No record form of the table: the personal files make it by name.
    EXPECT_FALSE(CreateEditForm(QStringLiteral("groupuser_transfer"), QStringLiteral("xp_key"), nullptr, QString(), 0));
    request.MinDate = 0;
    request.EnrolmentFirst = false;
    std::unique_ptr<QWidget> v(m_modules.CreateForm(request));
    auto *g = qobject_cast<TxpGroupUserTransferEditForm *>(v.get());
    ASSERT_TRUE(g);
    // A 0 means that no date was given and not the day 30.12.1899. The form then takes 01.01.3000,
    // which refuses every new movement dated before it.
    EXPECT_EQ(g->MinDate, QDate(3000, 1, 1));
    EXPECT_FALSE(g->EnrolmentFirst);
    EXPECT_TRUE(xp::SetFormRequestValue(request, QStringLiteral("EnrolmentFirst"), true));
    EXPECT_TRUE(request.EnrolmentFirst);
    // An opener may set the values by name after making the form.
    EXPECT_TRUE(g->setProperty("EarliestDate", QDate(2003, 5, 6)));
    EXPECT_EQ(g->MinDate, QDate(2003, 5, 6));
    // An empty value is ignored: the date set before stays.
    g->setProperty("EarliestDate", QVariant());
    EXPECT_EQ(g->MinDate, QDate(2003, 5, 6));
    EXPECT_TRUE(g->setProperty("PersonId", 9501));
    EXPECT_EQ(g->Mid, 9501);
    EXPECT_TRUE(g->setProperty("EnrolmentFirst", true));
    EXPECT_TRUE(g->EnrolmentFirst);
    EXPECT_TRUE(g->setProperty("MinDate", QDate(2001, 1, 2)));
    EXPECT_EQ(g->property("MinDate").toDate(), QDate(2001, 1, 2));
}

TEST_F(StatusMovement, ALearnersRoadThroughTheForms)
{
    struct Step
    {
        const char *date;
        qint32 status;
        const char *group; // the group entered, "" none
        const char *refusal;
        // The statuses offered to a further new record after the step, in list order; left empty
        // for a refused step, where it is not compared.
        const char *offeredAfter;
        const char *membershipAfter;
    };
    // The learner file's first movement is an admission; an enrolment puts
    // the learner into a group; after an expulsion only an admission passes.
    const Step steps[] = {
        {"2025-08-20", 7, "211 (2 курс)", "Первоначально Вы можете добавлять только статус с типом \"Поступление\"", "", ""},
        {"2025-08-20", 11, "", "", "14,11,9,3,7,13", ""},
        {"2025-09-01", 7, "211 (2 курс)", "", "14,1,12,4,5,6,8,2", "9701"},
        {"2025-11-10", 6, "", "", "14,11,9,3,7,13", ""},
        {"2025-11-12", 9, "212 (2 курс)",
         "Последний статус \"Отчисление\". Вы можете добавить только статус с типом \"Зачислен\"", "", ""},
        {"2025-11-12", 11, "", "", "14,11,9,3,7,13", ""},
        {"2025-11-13", 9, "212 (2 курс)", "", "14,1,12,4,5,6,8,2", "9702"},
    };
    // All steps belong to learner 9501 and nothing is cleaned up, so each one starts from the
    // history the steps before have stored. A refused step stores nothing, which lets the next one
    // repeat its date.
    for (const Step &s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(s.date)).arg(s.status).toStdString());
        clockDate() = QDate::fromString(QString::fromLatin1(s.date), Qt::ISODate);
        // The admission is demanded first, as from the personal file; that is what refuses the
        // enrolment of the first step.
        TxpGroupUserTransferEditForm *f = open(9501, 0, true, QDate(2000, 1, 1));
        ASSERT_TRUE(f);
        choose(f, s.status);
        if (*s.group)
            enter(f, QString::fromUtf8(s.group));
        // The reason, where the status asks for one.
        if (visible(f->StatusDismiss))
            xp::testing::clickInList(f->StatusDismiss, QStringLiteral("Нежелание учиться"));
        order(f);
        if (*s.refusal) {
            boxes->press(QStringLiteral("Ок"));
            EXPECT_FALSE(save(f));
            EXPECT_EQ(shown(), QStringList{QString::fromUtf8(s.refusal)});
            continue;
        }
        ASSERT_TRUE(save(f));
        // Only the main group counts here. It is empty after an admission, which makes a learner
        // without a group, and after the expulsion; the two enrolments give 9701 and then 9702.
        EXPECT_EQ(q(QStringLiteral("select coalesce(string_agg(gid::text, ',' order by gid), '') from groupuser "
                                   "where mid = 9501 and cid = -1")),
                  QString::fromLatin1(s.membershipAfter));
        TxpGroupUserTransferEditForm *next = open(9501, 0, true, QDate(2000, 1, 1));
        EXPECT_EQ(keys(next->StatusEdit).join(u','), QString::fromLatin1(s.offeredAfter));
    }
    // The road holds one expulsion, on 10.11.2025 from group 9701, so exactly one reason remains.
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws(':', mid, name, gid), ',') from dismissed_people")),
              QStringLiteral("9501:Нежелание учиться:9701"));
}

TEST_F(StatusMovement, AReadOnlyFormSavesNothingAndSaysSo)
{
    // The user's role reads the movements only: the section of their table
    // among the reference books, as the rights settings store it.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "insert into xp_access_rasdel (xp_key, name, parent, tablename) values (9591, 'Движение обучающихся', 2, 'groupuser_transfer');"
                  "insert into permission_groups (pmid, name, enablelogon) values (9592, 'Движение: чтение', 1);"
                  "insert into permission2mid (pmid, mid) values (9592, 9509);"
                  "insert into xp_access (rasdel, \"role\", \"value\") values (9591, 9592, 'Чтение');")),
              QString());
    // A guard, since a failed ASSERT returns from the test early and the restriction would
    // otherwise reach the tests after it. The service is taken away first, then the rows go in the
    // reverse order of their insertion.
    const auto rights = qScopeGuard([] {
        SetAccessService(nullptr);
        db().errorOf(QStringLiteral("delete from xp_access where rasdel = 9591; delete from permission2mid where pmid = 9592;"
                                    "delete from permission_groups where pmid = 9592; delete from xp_access_rasdel where xp_key = 9591"));
    });
    // Prepared after the rows of the role are in place and set before the form opens, because the
    // form is already read-only when open() returns.
    RoleAccess().PrepareAccessQuery();
    SetAccessService(&RoleAccess());
    // Opened as the learner's file opens a row of its history.
    TxpGroupUserTransferEditForm *f = open(9502, 9802);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Изменение невозможно! Для изменения удалите и заново создайте статус."));
    // A save renews who and "when" even if nothing else changed, so an unchanged row shows that no
    // save took place.
    const auto row = [this] {
        return q(QStringLiteral("select concat_ws('|', who, \"when\", prikaz, order_id) from groupuser_transfer where xp_key = 9802"));
    };
    const QString before = row();
    // The user presses the save button and its keys: the button takes no
    // click, the form stays, and closing it stores nothing either.
    EXPECT_FALSE(f->SaveButton->isEnabled());
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // Ctrl+Enter, the keyboard's way to save, must not get past the disabled button.
    QTest::keyClick(f, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_EQ(row(), before);
    // The order pickers would write the row: their buttons take no click and
    // open nothing (an unanswered picker fails the case).
    EXPECT_FALSE(f->Button1->isEnabled());
    EXPECT_FALSE(f->PrikazEdit->Button()->isEnabled());
    QTest::mouseClick(f->Button1, Qt::LeftButton);
    QTest::mouseClick(f->PrikazEdit->Button(), Qt::LeftButton);
    EXPECT_TRUE(boxes->seen().isEmpty());
    EXPECT_EQ(row(), before);
    QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([f] { return !f->isVisible(); }, 60000));
    EXPECT_EQ(row(), before);
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
