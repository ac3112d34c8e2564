// The members tab of the study group card against the real data service:
// the members list, the actions and their school year, the target groups and
// orders, the movements each action writes, the rules that refuse a learner,
// the subgroup's enrolment and expulsion and the marks.
#include "GroupCards.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "Field.h"
#include "xpRoleAccessUnit.h"
#include "Format.h"
#include "xpDataModuleUnit.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "TestModuleShell.h"
#include "PoTranslator.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpGroupMembers.h"
#include "xpGroupUserEditFormUnit.h"
#include "xpLookupFormUnit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// The declaration is written out by hand, so its signature has to match the module's definition
// exactly or the test will not link.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// "Now" for the tests. The card's date field starts on this day, so the 2025-10-15 in the expected
// movements comes from here. It lies in 2025/2026, after the term limit of 15.09.2025; moving it
// changes the school years offered and which movements, grades and orders count as later or
// recent.
QDateTime membersTestClock()
{
    return QDateTime(QDate(2025, 10, 15), QTime(12, 0));
}

// Group 9731 (level 0, rows 2024/2025 and 2025/2026, the latter limited to
// 15.09.2025 in its first term) holds 9541-9543; 9541 is also in its
// subgroup 9733 (discipline 9801); 9732 (level 0) and 9734 (level 1) have a
// row in 2025/2026; 9544 is admitted only, 9545 has no movement at all.
const char *const MembersFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values (9001, '2024/2025', '2024-09-01', '2025-08-31'),"
    " (9002, '2025/2026', '2025-09-01', '2026-08-31'), (9003, '2026/2027', '2026-09-01', '2027-08-31');"
    "insert into terms (trmid, title, year, term_begin, term_end) values (9101, 'Осень 2025', 9002, '01.09.2025', '31.01.2026'),"
    " (9102, 'Весна 2026', 9002, '01.02.2026', '30.06.2026');"
    "insert into term_limits (id, trmid, period_start, period_finish) values (9201, 9101, '2025-09-15', '2026-01-20');"
    "insert into courses (cid, title) values (9801, 'Тактика');"
    "insert into groupname (gid, cid, name, year, liter, owner_gid, ideducationlevel) values"
    " (9731, -1, '231', 2, 'А', 0, 0), (9732, -1, '232', 2, 'Б', 0, 0), (9734, -1, '233', 2, 'В', 0, 1),"
    " (9733, 9801, '231/1', 2, 'А', 9731, 0);"
    "insert into group_history (gid, school_year, name, year, liter, trimid) values (9731, 9001, '131', 1, 'А', 0),"
    " (9731, 9002, '231', 2, 'А', 9201), (9732, 9002, '232', 2, 'Б', 0), (9734, 9002, '233', 2, 'В', 0);"
    "insert into people (mid, lastname, firstname, patronymic, login) values (9541, 'Алексеев', 'Артём', 'Игоревич', 'alekseev'),"
    " (9542, 'Белов', 'Борис', 'Игоревич', 'belov'), (9543, 'Волков', 'Виктор', 'Игоревич', 'volkov'),"
    " (9544, 'Голубев', 'Глеб', 'Игоревич', 'golubev'), (9545, 'Дроздов', 'Денис', 'Игоревич', 'drozdov');"
    "insert into students (mid) values (9541), (9542), (9543), (9544), (9545);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, transfer_year) values"
    " (9541, -1, 11, '2024-08-25', 0, 0, 9001), (9542, -1, 11, '2024-08-25', 0, 0, 9001),"
    " (9543, -1, 11, '2024-08-25', 0, 0, 9001), (9544, -1, 11, '2024-08-25', 0, 0, 9001),"
    " (9541, -1, 7, '2024-09-01', 0, 9731, 9001), (9542, -1, 7, '2024-09-01', 0, 9731, 9001),"
    " (9543, -1, 7, '2024-09-01', 0, 9731, 9001), (9541, 9801, 0, '2024-09-10', 0, 9733, 0);";

// Each test gets a new object of this class and a database holding the rows above. The helpers
// turn grids, combo boxes and tables into strings, so one comparison covers content and order
// together.
class GroupMembers : public xp::testing::ModuleTest, protected GroupCards
{
protected:
    // The base set-up comes before the first use of db(), and the clock is set before a card can
    // read the date.
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&membersTestClock);
        // An empty error text means the whole script went in. When the assertion fails here,
        // googletest skips the test body but still runs TearDown, so closing the cards has to work
        // with no card opened.
        const QString error = db().errorOf(QString::fromUtf8(MembersFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The form registry is reached through a global function and can hold entries of an
        // earlier test, so it is emptied before the module registers.
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
    }
    // Cards close first, while the data module and the fixed clock they work with are still there.
    // The clock is a global setting, so leaving the function set would carry October 2025 into
    // later tests.
    void TearDown() override
    {
        closeCards();
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // Returns null when the card did not open, which is why callers assert the result before using
    // it.
    TxpGroupUserEditForm *open(qint32 Gid)
    {
        TxpGroupUserEditForm *f = openCard(Gid);
        if (!f)
            return nullptr;
        f->PageControl->setCurrentWidget(f->tsMembers);
        return f;
    }
    // The status is looked up by its item data, so the tests do not depend on the order of the
    // actions. A status that is not in the list gives index -1, which leaves nothing selected.
    static void chooseAction(TxpGroupUserEditForm *F, qint32 Status)
    {
        F->StatusEdit->setCurrentIndex(F->StatusEdit->findData(Status));
        // The handler is called directly because choosing the index that is already current sends
        // no change signal. Choosing action 1 a second time after adding a history row depends on
        // this.
        F->StatusEditPropertiesChange();
    }
    // Sets the mark of each top-level row, so learners not named lose theirs: with 9541 on the
    // card of 9731 the three rows become true, false, false. Cells are written directly, without
    // going through GridClick.
    static void mark(TxpGroupUserEditForm *F, std::initializer_list<qint32> Mids)
    {
        for (int i = 0; i < F->Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = F->Grid->Root()->getItem(i);
            const qint32 mid = n->getValue(F->IDColumn->ItemIndex()).toInt();
            n->setValue(F->CheckBoxColumn->ItemIndex(), std::find(Mids.begin(), Mids.end(), mid) != Mids.end());
        }
    }
    // One string per top-level row: learner, name, date and result, in grid order. The three texts
    // are put in by a single arg call, so a percent sign inside a name could not be taken for a
    // placeholder.
    static QStringList rows(TxpGroupUserEditForm *F)
    {
        QStringList out;
        for (int i = 0; i < F->Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = F->Grid->Root()->getItem(i);
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(n->getValue(F->IDColumn->ItemIndex()).toInt())
                       .arg(n->getValue(F->StudentColumn->ItemIndex()).toString(),
                            n->getValue(F->YearColumn->ItemIndex()).toDate().toString(Qt::ISODate),
                            n->getValue(F->ResultColumn->ItemIndex()).toString());
        }
        return out;
    }
    // Lists items as "data:text" in box order, so the place of the empty item is checked too. An
    // item without data reads as 0.
    static QStringList items(const TcxComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << QStringLiteral("%1:%2").arg(Box->itemData(i).toInt()).arg(Box->itemText(i));
        return out;
    }
    // The learner's movements of 2025 on (the fixture's are older), in order.
    QString movements(qint32 Mid)
    {
        // Sorting by key rather than date keeps movements of the same day in the order they were
        // written. concat_ws drops nulls, so a null column would shorten the row instead of
        // leaving a gap. Without matching rows string_agg gives null, which the tests expect to
        // read as an empty string.
        return scalar(xp::format(QStringLiteral("select string_agg(concat_ws('/', cid, xp_status, xp_date, group_from, group_to, "
                                                "transfer_year, order_id), ' ' order by xp_key) from groupuser_transfer where "
                                                "mid = %d and xp_date >= '2025-01-01'"),
                                 {Mid}));
    }
    // The tests insert into groupuser_transfer and leave groupuser alone, so this shows the
    // membership that the movements led to. The main group has cid -1 and therefore comes before
    // the subgroups, as in "9731/-1 9733/9801".
    QString memberships(qint32 Mid)
    {
        return scalar(xp::format(QStringLiteral("select string_agg(concat(gid, '/', cid), ' ' order by cid, gid) from groupuser where "
                                                "mid = %d"),
                                 {Mid}));
    }

    // Filled in SetUp and handed to the module shell by the test that opens a personal file.
    xp::TModuleRegistry m_modules;
};

// The steps share one open card and build on each other: the state at load is checked before the
// first action, and later cases rely on what the previous action left behind.
TEST_F(GroupMembers, TheMembersAndTheActionsOfAStudyGroup)
{
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    // The row shown for a learner is the enrolment of 01.09.2024, not the earlier admission. For
    // 9541 the subgroup movement of 10.09.2024 does not replace it either. 9544 is admitted but
    // belongs to no group, so he is absent.
    EXPECT_EQ(rows(f), (QStringList{"9541|Алексеев Артём Игоревич|2024-09-01|Зачислен на первый курс",
                                    "9542|Белов Борис Игоревич|2024-09-01|Зачислен на первый курс",
                                    "9543|Волков Виктор Игоревич|2024-09-01|Зачислен на первый курс"}));
    // Compared with the database function itself, so the test does not fix the format of the group
    // name.
    EXPECT_EQ(f->Grid->Root()->getItem(0)->getValue(f->ClassColumn->ItemIndex()).toString(),
              scalar(QStringLiteral("select coalesce(xp_fget_student_groupname(9541), '')")));
    EXPECT_TRUE(f->MarkedMids().isEmpty());
    // every status but admission, the empty item last and chosen
    EXPECT_EQ(f->StatusEdit->count(), 15);
    EXPECT_EQ(f->StatusEdit->findText(QStringLiteral("Зачислен в учебное заведение")), -1);
    EXPECT_EQ(f->StatusEdit->currentIndex(), f->StatusEdit->count() - 1);
    EXPECT_EQ(f->StatusEdit->currentText(), QString());
    EXPECT_EQ(f->DateEdit->Date(), QDate(2025, 10, 15));
    // 9731 has history rows for 9001 and 9002, so 2026/2027 is not offered although it exists in
    // school_year.
    EXPECT_EQ(items(f->cbSchoolYear), (QStringList{"9001:2024/2025", "9002:2025/2026"})) << "the history's years at load";

    // The three flags say whether the target group, the order field and the transfer button are
    // shown for the action.
    struct Case {
        qint32 status;
        const char *type;
        qint32 typeId;
        bool target, order, button;
        QStringList years;
    };
    // The order matters: the last case expects the type, fields and years left by the case before
    // it, with just the button gone. The next-course action shows an unknown year because 9731 has
    // no history row for 2026/2027 yet.
    const Case cases[] = {
        {2, "Перевод в другой класс", 4, true, true, true, {"9002:2025/2026"}},
        {14, "Архивная запись", -2, false, false, true, {"9002:2025/2026"}},
        {1, "Перевод на следующий курс", 1, false, true, true, {"0:неизвестен"}},
        // no action: the rest stays as the last one left it
        {0, "Перевод на следующий курс", 1, false, true, false, {"0:неизвестен"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // An order is filled in before the action changes, otherwise the check that the change
        // clears it would pass without proving anything.
        f->PrikazEdit->setText(QStringLiteral("№ 1"));
        f->PrikazEdit->setKeyValue(7);
        chooseAction(f, c.status);
        EXPECT_EQ(f->StatusType, QString::fromUtf8(c.type));
        EXPECT_EQ(f->StatusTypeId, c.typeId);
        // isHidden is used instead of isVisible, which would also be false when a parent widget is
        // not on screen.
        EXPECT_EQ(!f->ClassNameEdit->isHidden(), c.target);
        EXPECT_EQ(!f->ClassNameLabel->isHidden(), c.target);
        EXPECT_EQ(!f->PrikazEdit->isHidden(), c.order);
        EXPECT_EQ(!f->TransferButton->isHidden(), c.button);
        EXPECT_EQ(items(f->cbSchoolYear), c.years);
        if (c.status != 0)
            EXPECT_EQ(f->PrikazEdit->KeyValue(), 0) << "an action change clears the order";
    }
    // target groups of 2025/2026 at level 0, by their full names, the empty item last
    chooseAction(f, 2);
    // 9734 is missing because its level is 1, and 9733 because it has no history row for
    // 2025/2026. The learners' own group 9731 is offered.
    EXPECT_EQ(items(f->ClassNameEdit),
              (QStringList{"9731:" + scalar(QStringLiteral("select xp_fget_group_fullname(9731, 9002)")),
                           "9732:" + scalar(QStringLiteral("select xp_fget_group_fullname(9732, 9002)")), "0:"}));
    // a next-course action with a row for the following year
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into group_history (gid, school_year, name, year) values (9731, 9003, '331', 3)"))
                    .isEmpty());
    // The action is chosen again because the year list is rebuilt by the handler, not by the
    // insert. The new row for 2026/2027 makes a year available, and the year offered is 2025/2026,
    // the one the action belongs to.
    chooseAction(f, 1);
    EXPECT_EQ(items(f->cbSchoolYear), (QStringList{"9002:2025/2026"}));
}

// The three functions tested here are static, so no card is opened: one reads the years from the
// database, the other two work from their arguments alone.
TEST_F(GroupMembers, TheSchoolYearsOfAnActionDate)
{
    struct Case {
        QDate date;
        TActionYears expected;
    };
    // 2025/2026 studies from 15.09.2025 (the row's limit) to 30.06.2026
    const Case cases[] = {
        {QDate(2025, 9, 5), {9002, 0, 9001, 9002, 9002, 9002}},
        {QDate(2025, 10, 15), {9002, 9002, 9002, 9002, 9002, 9002}},
        {QDate(2026, 7, 15), {9002, 0, 9002, 9003, 9002, 9002}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // Outside the study period some of the six values leave 9002: 05.09.2025, before the
        // limit, brings in 0 and 9001, and 15.07.2026, after the last term, brings in 0 and 9003.
        const TActionYears y = TxpGroupMembers::ActionYears(dataModule(), 9731, c.date);
        // Laid out as lists in field order, so a failure prints all six values at once.
        EXPECT_EQ(QList<qint32>({y.y, y.y0, y.y1, y.y2, y.y3, y.y4}),
                  QList<qint32>({c.expected.y, c.expected.y0, c.expected.y1, c.expected.y2, c.expected.y3, c.expected.y4}));
    }
    // The values that are filled in differ from one another, so each result tells which one was
    // picked. 0 stands for no year, which is the answer for types 5 and -1.
    const TActionYears y{10, 0, 0, 12, 13, 14};
    const std::pair<qint32, qint32> choices[] = {{0, 10}, {1, 13}, {2, 13}, {3, 12}, {4, 10}, {5, 0}, {-1, 0}};
    for (const auto &[typeId, year] : choices)
        EXPECT_EQ(TxpGroupMembers::ChooseYear(y, typeId), year) << typeId;
    // The result is a comma-separated list of levels. Level 0 gives just itself, in line with 9734
    // not being offered as a target above. The lists are not symmetrical: 3 includes 2, 3 and 4,
    // while 4 leaves out 2.
    const std::pair<qint32, const char *> levels[] = {{0, "0"}, {1, "1"}, {2, "2,3"}, {3, "2,3,4"}, {4, "3,4"}};
    for (const auto &[level, list] : levels)
        EXPECT_EQ(TxpGroupMembers::LevelsFor(level), QString::fromLatin1(list));
}

TEST_F(GroupMembers, ATransferToAnotherGroupLeavesTheSubgroupsToo)
{
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    chooseAction(f, 2);
    mark(f, {9541});
    // without a target group
    boxes->press(QStringLiteral("Да"));
    // Answers are queued before the click, in the order the boxes appear, because the handler does
    // not return until its modal boxes are closed.
    boxes->press(QStringLiteral("Ок"));
    f->TransferButtonClick();
    ASSERT_EQ(boxes->seen().size(), 2);
    // The learners' word goes through ApplyVocabulary here as well, so the expected text follows
    // the vocabulary in force. The question quotes the status name, not the StatusType text
    // checked earlier.
    EXPECT_EQ(boxes->seen().first().text,
              QStringLiteral("Выполнить смену статуса на «Перевод в другую группу»\r\nдля выбранных ") +
                  ApplyVocabulary(QStringLiteral("обучающихся")) + QStringLiteral("?"));
    // The target group is checked after the confirmation, so both boxes appear, and the refusal
    // leaves no movement behind.
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Укажите группу"));
    EXPECT_EQ(movements(9541), QString());

    mark(f, {9541});
    f->ClassNameEdit->setCurrentIndex(f->ClassNameEdit->findData(9732));
    boxes->press(QStringLiteral("Да"));
    f->TransferButtonClick();
    // Two rows are written. The first moves the learner from 9731 to 9732 with status 2, year 9002
    // and no order; the second takes him out of subgroup 9733 of discipline 9801 on the same day,
    // with status 0, target 0 and no year.
    EXPECT_EQ(movements(9541), QStringLiteral("-1/2/2025-10-15/9731/9732/9002/0 9801/0/2025-10-15/9733/0/0/0"));
    // The row also keeps the group names as text, here the 2025/2026 names 231 and 232.
    EXPECT_EQ(scalar(QStringLiteral("select concat(group_from_text, '>', group_to_text) from groupuser_transfer where mid = 9541"
                                    " and xp_status = 2")),
              QStringLiteral("231>232"));
    EXPECT_EQ(memberships(9541), QStringLiteral("9732/-1"));
    EXPECT_EQ(rows(f).size(), 2) << "reloaded";
    EXPECT_EQ(f->StatusEdit->currentData().toInt(), 2) << "the action stays";
}

TEST_F(GroupMembers, AnExpulsionAndItsExitsStandOrFallTogether)
{
    // 9542 is put into a grouping and into the subgroup before the card opens, so that his
    // expulsion has three places to leave: the group, the subgroup and the grouping.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_group (xp_key, name) values (9481, 'Кружок');"
                                            "insert into xp_group_structure (xp_group, mid) values (9481, 9542);"
                                            "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to)"
                                            " values (9542, 9801, 0, '2024-09-10', 0, 9733);"))
                    .isEmpty());
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    chooseAction(f, 5);
    {
        // The trigger makes inserts into xp_group_transfer fail for as long as this object lives.
        // The inner block ends its life, so the second attempt below runs without it.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_group_transfer"), QStringLiteral("INSERT"),
                                            QStringLiteral("группировка недоступна"));
        mark(f, {9542});
        boxes->press(QStringLiteral("Да"));
        // The database error leaves the handler as an exception. The empty movements and the
        // unchanged memberships after it show that the group and subgroup exits are rolled back
        // together with the failed grouping exit.
        EXPECT_ANY_THROW(f->TransferButtonClick());
        EXPECT_EQ(movements(9542), QString()) << "nothing of the action stays";
        EXPECT_EQ(memberships(9542), QStringLiteral("9731/-1 9733/9801"));
    }
    mark(f, {9542});
    boxes->press(QStringLiteral("Да"));
    f->TransferButtonClick();
    EXPECT_EQ(movements(9542), QStringLiteral("-1/5/2025-10-15/9731/0/9002/0 9801/0/2025-10-15/9733/0/0/0"));
    EXPECT_EQ(memberships(9542), QString());
    // The grouping has its own movement table: the learner goes from 9481 to 0, that is to no
    // grouping, on the card's date.
    EXPECT_EQ(scalar(QStringLiteral("select concat(xp_group_from, '/', xp_group_to, '/', xp_date) from xp_group_transfer where mid = 9542")),
              QStringLiteral("9481/0/2025-10-15"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from dismissed_people where mid = 9542")), QStringLiteral("0"))
        << "this card gives no reason";
}

TEST_F(GroupMembers, RulesLeaveOutRefusedLearnersAndReportWhenNobodyPasses)
{
    // 9543 gets a movement dated 01.11.2025, after the card's 15.10.2025, so the later-date rule
    // refuses him and lets the other two through.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to)"
                                            " values (9543, -1, 10, '2025-11-01', 9731, 9731)"))
                    .isEmpty());
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    chooseAction(f, 10);
    mark(f, {9541, 9542, 9543});
    boxes->press(QStringLiteral("Да"));
    f->TransferButtonClick();
    // When at least one learner passes, those refused are left out without a message. 9543 keeps
    // just the row inserted above, recognisable by its year 0.
    EXPECT_EQ(boxes->seen().size(), 1) << "only the question";
    EXPECT_EQ(movements(9541), QStringLiteral("-1/10/2025-10-15/9731/9731/9002/0"));
    EXPECT_EQ(movements(9542), QStringLiteral("-1/10/2025-10-15/9731/9731/9002/0"));
    EXPECT_EQ(movements(9543), QStringLiteral("-1/10/2025-11-01/9731/9731/0/0"));

    mark(f, {9543});
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    f->TransferButtonClick();
    // The list of boxes keeps growing: one question from the first attempt, then a question and a
    // report from this one. The report appears because nobody was left to move.
    ASSERT_EQ(boxes->seen().size(), 3);
    EXPECT_EQ(boxes->seen().last().text,
              QStringLiteral("Невозможно выполнить смену статуса, так как найдены следующие ограничения: \r\n") +
                  scalar(QStringLiteral("select xp_f_get_mid_fio(9543, 0)")) +
                  QStringLiteral(" уже имеет статус с более поздней датой"));
    EXPECT_EQ(movements(9543), QStringLiteral("-1/10/2025-11-01/9731/9731/0/0"));

    // a current grade after the date stops an archive record, not a next-course transfer
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "insert into qdm_weeks (week_id, wstart_date, day_start) values (9901, '2025-10-20', 0);"
                    "insert into qdm_schedule (sheid, gid, cid, day_of_week) values (9911, 9733, 9801, 2);"
                    "insert into qdm_sh_grades (student_mid, sheid, week_id, grade) values (9541, 9911, 9901, '5');"))
                    .isEmpty());
    // The text starts non-empty because the rule then adds its reason after a line break instead
    // of showing a box at once.
    QString messages = QStringLiteral("x");
    // The week starts on 20.10.2025 and the lesson is on its day 2, so the grade falls on
    // 21.10.2025, after the card's 15.10.2025.
    EXPECT_FALSE(f->CheckLaterGrades(9541, messages));
    EXPECT_EQ(messages, QStringLiteral("x\r\n") + scalar(QStringLiteral("select xp_f_get_mid_fio(9541, 0)")) +
                            QStringLiteral(", существуют текущие оценки с более поздней датой (Тактика)"));
    f->DateEdit->setDate(QDate(2025, 10, 22));
    messages = QStringLiteral("x");
    EXPECT_TRUE(f->CheckLaterGrades(9541, messages)) << "the lesson of 21.10.2025 is before";
}

// This action takes its learners from a picker, so no row of the grid is marked beforehand.
TEST_F(GroupMembers, EnrolmentOffersTheAdmittedLearnersOnly)
{
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    chooseAction(f, 15);
    QStringList offered;
    // The function runs inside the click below, when the picker opens, so the list it captures by
    // reference must still exist then. A failed ASSERT in it leaves just this function, not the
    // test.
    boxes->then([&offered](QWidget *modal) {
        auto *picker = qobject_cast<TxpLookupForm *>(modal);
        ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0);
        picker->MarkKeys(QStringLiteral("9544"));
        picker->SelectButton->click();
    });
    boxes->press(QStringLiteral("Да"));
    f->TransferButtonClick();
    // 9541 to 9543 are already in the group and 9545 has no admission, which leaves 9544.
    EXPECT_EQ(offered, QStringList{QStringLiteral("9544")});
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Включить этих ") + ApplyVocabulary(QStringLiteral("обучающихся")) +
                                             QStringLiteral(" в состав группы?\r\n\r\nГолубев Глеб Игоревич"));
    EXPECT_EQ(movements(9544), QStringLiteral("-1/15/2025-10-15/0/9731/9002/0"));
    EXPECT_EQ(memberships(9544), QStringLiteral("9731/-1"));
    EXPECT_EQ(rows(f).size(), 4);
}

TEST_F(GroupMembers, NobodyChosenIsWarnedAndMarksToggle)
{
    // 9732 has no learners, so there is neither a mark nor a focused row to fall back on. The
    // warning comes straight away, without the confirmation.
    TxpGroupUserEditForm *empty = open(9732);
    ASSERT_TRUE(empty);
    chooseAction(empty, 10);
    boxes->press(QStringLiteral("Ок"));
    empty->TransferButtonClick();
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Укажите ") + ApplyVocabulary(QStringLiteral("обучающихся")));

    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->bCheckAll->text(), QStringLiteral("Выделить всех"));
    f->bCheckAllClick();
    EXPECT_EQ(f->MarkedMids(), (QList<qint32>{9541, 9542, 9543}));
    EXPECT_EQ(f->bCheckAll->text(), QStringLiteral("Снять отметки"));
    f->bCheckAllClick();
    EXPECT_TRUE(f->MarkedMids().isEmpty());
    // a click in the mark column toggles the focused row
    f->Grid->FocusCell(f->CheckBoxColumn->GridCol(), f->Grid->Root()->getItem(1)->Row());
    // GridClick acts on the focused cell, so the mark column has to be focused first. Row 1 is
    // 9542.
    f->GridClick();
    EXPECT_EQ(f->MarkedMids(), QList<qint32>{9542});
    // a focused row without marks is moved alone
    f->bCheckAllClick();
    // With one row marked, the first click marks everybody and the second clears them, while the
    // focus stays on 9542. A single click would leave all three marked and move them all.
    f->bCheckAllClick();
    chooseAction(f, 10);
    boxes->press(QStringLiteral("Да"));
    f->TransferButtonClick();
    EXPECT_EQ(movements(9542), QStringLiteral("-1/10/2025-10-15/9731/9731/9002/0"));
    EXPECT_EQ(movements(9541), QString());
}

TEST_F(GroupMembers, TheOrderPickerListsTheRecentOrdersOfTheSubType)
{
    // Two orders should be offered: 9962 of June is too old and 9964 belongs to another sub type.
    // The sub types are looked up by name so that their keys are not fixed here.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "insert into orders (idorder, ordernum, orderdate, nir_name, doc_type, order_type_id, order_sub_type) values"
                    " (9961, '101', '2025-10-01', 'О переводе', 'O', 3, (select order_sub_type from order_sub_type where"
                    " order_type_id = 3 and name = 'о переводе в другую группу')),"
                    " (9962, '102', '2025-06-01', 'Старый', 'O', 3, (select order_sub_type from order_sub_type where"
                    " order_type_id = 3 and name = 'о переводе в другую группу')),"
                    " (9963, '103', '2025-09-20', 'Ещё один', 'O', 3, (select order_sub_type from order_sub_type where"
                    " order_type_id = 3 and name = 'о переводе в другую группу')),"
                    " (9964, '104', '2025-10-02', 'О выпуске', 'O', 3, (select order_sub_type from order_sub_type where"
                    " order_type_id = 3 and name = 'о выпуске'));"))
                    .isEmpty());
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    chooseAction(f, 2);
    QStringList offered;
    boxes->then([&offered](QWidget *modal) {
        auto *picker = qobject_cast<TxpLookupForm *>(modal);
        ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0);
        // An order is a single choice, so the record is located rather than marked as in the
        // learner pickers.
        picker->DataSource()->LocateID(9963);
        picker->SelectButton->click();
    });
    // the picker asks for the orders' rights
    xp::testing::FakeAccess rights(QStringLiteral("Полный"));
    // The access service is global and the substitute lives on this function's stack, so the
    // previous one is put back right after the click. Leaving it set would keep a pointer to a
    // destroyed object.
    TxpAccessService *before = AccessService();
    SetAccessService(&rights);
    f->PrikazEditPropertiesButtonClick();
    SetAccessService(before);
    EXPECT_TRUE(rights.Asked.contains(QStringLiteral("Режимы/Приказы")));
    EXPECT_EQ(offered, (QStringList{"9961", "9963"}));
    // The sub type follows from the chosen action, here the transfer to another group, and is
    // stored on the card by the picker's click.
    EXPECT_EQ(QString::number(f->OrderSubType),
              scalar(QStringLiteral("select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о переводе в "
                                    "другую группу'")));
    EXPECT_EQ(f->PrikazEdit->KeyValue(), 9963);
    EXPECT_EQ(f->PrikazEdit->Text(), QStringLiteral("103"));
    // a date change clears it
    f->DateEdit->setDate(QDate(2025, 10, 16));
    EXPECT_EQ(f->PrikazEdit->KeyValue(), 0);
    // Actions without an order sub type, such as 10, give an empty name.
    EXPECT_EQ(TxpGroupMembers::OrderSubTypeName(12), QStringLiteral("о переводе на следующий курс"));
    EXPECT_EQ(TxpGroupMembers::OrderSubTypeName(10), QString());
}

TEST_F(GroupMembers, ASubgroupEnrolsFromItsParentAndExpelsByDate)
{
    TxpGroupUserEditForm *f = open(9733);
    ASSERT_TRUE(f);
    EXPECT_EQ(rows(f).size(), 1);
    // For a subgroup the card shows the enrolment button in place of the list of actions.
    EXPECT_FALSE(f->TransferInButton->isHidden());
    EXPECT_TRUE(f->StatusEdit->isHidden());
    QStringList offered;
    boxes->then([&offered](QWidget *modal) {
        auto *picker = qobject_cast<TxpLookupForm *>(modal);
        ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0);
        picker->MarkKeys(QStringLiteral("9542"));
        picker->SelectButton->click();
    });
    f->TransferInButtonClick();
    // 9541 is already in 9733 and 9544 is not in the parent group 9731, so neither is offered.
    EXPECT_EQ(offered, (QStringList{"9542", "9543"})) << "in the parent, not yet in a subgroup of the discipline";
    EXPECT_EQ(movements(9542), QStringLiteral("9801/0/2025-10-15/0/9733/0/0"));
    EXPECT_EQ(memberships(9542), QStringLiteral("9731/-1 9733/9801"));

    // expelled the same day: the enrolment itself is a transfer on that date
    auto focus = [f](qint32 Mid) {
        // The row is searched by learner each time, because the list is loaded again after a
        // movement and a node kept from before could be gone. If nobody matches, the focus stays
        // where it was.
        for (int i = 0; i < f->Grid->Root()->GetCount(); ++i)
            if (f->Grid->Root()->getItem(i)->getValue(f->IDColumn->ItemIndex()).toInt() == Mid)
                f->Grid->SetFocusedNode(f->Grid->Root()->getItem(i));
    };
    focus(9542);
    // Makes sure the expulsion below does not hit 9541, who is in the same list.
    ASSERT_EQ(f->Grid->GetFocusedNode()->getValue(f->IDColumn->ItemIndex()).toInt(), 9542);
    boxes->press(QStringLiteral("Ок"));
    f->TransferOutButtonClick();
    // A movement on the chosen day itself counts as later, so the enrolment of 15.10.2025 blocks
    // an expulsion on the same date.
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Есть переводы с более поздней датой 15.10.2025"));
    f->DateEdit->setDate(QDate(2025, 10, 20));
    focus(9542);
    f->TransferOutButtonClick();
    EXPECT_EQ(movements(9542), QStringLiteral("9801/0/2025-10-15/0/9733/0/0 9801/0/2025-10-20/9733/0/0/0"));
    EXPECT_EQ(memberships(9542), QStringLiteral("9731/-1"));

    // enrolled again at an earlier date: the later rows of the discipline go first
    f->DateEdit->setDate(QDate(2025, 10, 1));
    boxes->then([](QWidget *modal) {
        auto *picker = qobject_cast<TxpLookupForm *>(modal);
        ASSERT_NE(picker, nullptr);
        picker->MarkKeys(QStringLiteral("9542"));
        picker->SelectButton->click();
    });
    f->TransferInButtonClick();
    // The enrolment of 15.10.2025 and the exit of 20.10.2025 are both later than 01.10.2025, so
    // they are removed and the new enrolment is the single row left.
    EXPECT_EQ(movements(9542), QStringLiteral("9801/0/2025-10-01/0/9733/0/0"));
}

} // namespace

namespace {

TEST_F(GroupMembers, TheStatusRulesOfALearner)
{
    // 9542 has a graduation movement, status 4. The sheet 9951 of 20.10.2025 holds two term grades
    // that differ in kind: 1 for 9543 and 11 for 9541.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
                    " (9542, -1, 4, '2024-12-20', 9731, 0);"
                    "insert into journalcertification (jcid, certdate) values (9951, '2025-10-20');"
                    "insert into term_grades (jcid, mid, cid, trmtid, grade) values (9951, 9543, 9801, 1, '4'),"
                    " (9951, 9541, 9801, 11, 'зач');"))
                    .isEmpty());
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    const QString fio41 = scalar(QStringLiteral("select xp_f_get_mid_fio(9541, 0)"));
    struct Case {
        bool strict;
        QDate date;
        qint32 year;
        const char *reason;
    };
    // 9541's movements are of 2024/2025, the last on 01.09.2024
    const Case cases[] = {
        {true, QDate(2024, 12, 1), 9001, nullptr},
        {false, QDate(2024, 12, 1), 9001, " уже имеет статус с более поздним годом"},
        {false, QDate(2024, 12, 1), 9002, nullptr},
        {true, QDate(2024, 9, 1), 9001, " уже имеет статус с более поздней датой"},
    };
    // In strict mode the date decides: 01.12.2024 passes and 01.09.2024, the day of the last
    // movement, is refused. Otherwise the school year decides, and an equal year is already
    // refused: 9001 fails and 9002 passes on the same date.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason ? c.reason : "passes");
        f->DateEdit->setDate(c.date);
        // The year list is replaced after the date is set, so whatever the date change does to it,
        // the rule reads the year of the case.
        f->cbSchoolYear->clear();
        f->cbSchoolYear->addItem(QStringLiteral("год"), c.year);
        f->cbSchoolYear->setCurrentIndex(0);
        QString messages = QStringLiteral("m");
        EXPECT_EQ(f->CheckLaterStatus(9541, messages, c.strict), c.reason == nullptr);
        EXPECT_EQ(messages, c.reason ? QStringLiteral("m\r\n") + fio41 + QString::fromUtf8(c.reason) : QStringLiteral("m"));
    }
    // with an empty text the reason is shown at once
    QString none;
    // CheckGraduated gets an empty text and therefore opens a box itself, so an answer has to be
    // waiting.
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->CheckGraduated(9542, none));
    EXPECT_EQ(boxes->seen().last().text, ApplyVocabulary(QStringLiteral("Обучающийся")) + QStringLiteral(" ") +
                                             scalar(QStringLiteral("select xp_f_get_mid_fio(9542, 0)")) +
                                             QStringLiteral(" уже имеет статус \"Выпуск\""));
    EXPECT_TRUE(f->CheckGraduated(9541, none));
    // term grades on a sheet after the date; the kind 11 does not count
    f->DateEdit->setDate(QDate(2025, 10, 15));
    QString messages = QStringLiteral("m");
    EXPECT_FALSE(f->CheckLaterGrades(9543, messages));
    EXPECT_EQ(messages, QStringLiteral("m\r\n") + scalar(QStringLiteral("select xp_f_get_mid_fio(9543, 0)")) +
                            QStringLiteral(", существуют промежуточные/итоговые оценки с более поздней датой (Тактика)"));
    EXPECT_TRUE(f->CheckLaterGrades(9541, messages));
    // A grade on the chosen day is not later, unlike a movement, which blocks its own day in
    // CheckLaterStatus.
    f->DateEdit->setDate(QDate(2025, 10, 20));
    EXPECT_TRUE(f->CheckLaterGrades(9543, messages)) << "on the sheet's day: not after";
}

TEST_F(GroupMembers, TheSubgroupExpelRules)
{
    // The current grade falls on 22.10.2025, day 3 of the week starting 20.10.2025, and the final
    // one is on a sheet of 25.12.2025. The week and the lesson share sh_var_id 9990.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "insert into qdm_weeks (week_id, wstart_date, sh_var_id) values (9902, '2025-10-20', 9990);"
                    "insert into qdm_schedule (sheid, gid, cid, day_of_week, sh_var_id) values (9912, 9733, 9801, 3, 9990);"
                    "insert into qdm_sh_grades (student_mid, sheid, week_id, grade) values (9541, 9912, 9902, '4');"
                    "insert into journalcertification (jcid, certdate) values (9952, '2025-12-25');"
                    "insert into term_grades (jcid, mid, cid, trmtid, grade) values (9952, 9541, 9801, 2, 'доп');"))
                    .isEmpty());
    TxpGroupUserEditForm *f = open(9733);
    ASSERT_TRUE(f);
    struct Case {
        QDate date;
        int rule;
        const char *warning;
    };
    // The dates sit on both sides of each limit, and the limits differ. A transfer or a current
    // grade on the day itself still blocks: 22.10 fails and 23.10 passes. A final grade blocks
    // just the days before its sheet: 24.12 fails and 25.12 passes.
    const Case cases[] = {
        {QDate(2025, 10, 22), 1, "Перевод запрещен! Существуют текущие оценки с более поздней датой (22.10.2025)."},
        {QDate(2025, 10, 23), 1, nullptr},
        {QDate(2025, 12, 24), 2, "Перевод запрещен! Существуют итоговые оценки/допуск (Тактика)."},
        {QDate(2025, 12, 25), 2, nullptr},
        {QDate(2024, 9, 10), 0, "Есть переводы с более поздней датой 10.09.2024"},
        {QDate(2024, 9, 11), 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const qsizetype before = boxes->seen().size();
        // An answer is queued just for the cases that show a box; one left over would be used up
        // by a later case.
        if (c.warning)
            boxes->press(QStringLiteral("Ок"));
        const bool ok = c.rule == 0   ? f->CheckLaterTransfers(9541, 9801, c.date)
                        : c.rule == 1 ? f->CheckLaterCurrentGrades(9541, 9801, c.date)
                                      : f->CheckLaterFinalGrades(9541, 9801, c.date);
        EXPECT_EQ(ok, c.warning == nullptr);
        // The boxes of earlier cases stay in the list, so the difference is checked. It also
        // proves that a passing rule shows nothing.
        ASSERT_EQ(boxes->seen().size() - before, c.warning ? 1 : 0);
        if (c.warning)
            EXPECT_EQ(boxes->seen().last().text, QString::fromUtf8(c.warning));
    }
}

TEST_F(GroupMembers, AMemberOpensHisPersonalFileOrTheMissingModuleIsSaid)
{
    TxpGroupUserEditForm *f = open(9731);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->property("OrderSubType").toInt(), 0);
    EXPECT_EQ(f->StudentColumn->Caption()->Text(), ApplyVocabulary(QStringLiteral("Обучающийся")));
    xp::testing::TestModuleShell shell(&m_modules);
    f->Grid->SetFocusedNode(f->Grid->Root()->getItem(0));
    // Emptied after the card is open, so that the form for the personal file cannot be found on
    // the double click.
    EditFormRegistry().Clear();
    f->GridDblClick();
    // the shell says it through the data module's dialogs
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
    // The text names the form that was asked for, which also shows that the double click leads to
    // the personal file.
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), xp::moduleNotAvailableText(QStringLiteral("TxpKadryEditForm")));
}

} // namespace
