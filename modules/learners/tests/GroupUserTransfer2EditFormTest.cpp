// The move between the subgroups of a discipline against the real data
// service: the disciplines and subgroups offered, the checks before saving
// and the row the save writes, with the memberships the database derives.
#include "MovementsFixture.h"

#include "ModuleSql.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "xpGroupUserTransfer2EditFormUnit.h"

#include <QLabel>

using namespace movements_testing;

namespace {

const QString MoveForm = QStringLiteral("TxpGroupUserTransfer2EditForm");

// The helpers choose in the form's own combo boxes instead of setting its fields, so the form
// reacts as it would to a user: CourseId, for one, holds the new discipline right after course().
class SubgroupMove : public MovementsTest
{
protected:
    // Hides the fixture's template of the same name and fixes the form's type and name. An Id of 0
    // opens a new record; a nonzero Id is the xp_key of a stored move.
    TxpGroupUserTransfer2EditForm *open(qint32 Mid, qint32 Id = 0)
    {
        return MovementsTest::open<TxpGroupUserTransfer2EditForm>(MoveForm, Mid, Id);
    }
    // Picks a discipline by its key. A failed ASSERT leaves only this helper, not the test that
    // called it: the failure is recorded and the test runs on.
    static void course(TxpGroupUserTransfer2EditForm *F, qint32 Cid) { ASSERT_TRUE(SelectComboByKey(F->CourseEdit, Cid)); }
    static void to(TxpGroupUserTransfer2EditForm *F, const QString &Text)
    {
        // The target is found by its visible text, "<нет>" included. findText gives -1 for a text
        // not listed, and setting that index would just clear the choice, so it is checked first.
        const int i = F->GroupToEdit->findText(Text);
        ASSERT_GE(i, 0) << Text.toStdString();
        F->GroupToEdit->setCurrentIndex(i);
    }
    QString memberships(qint32 Mid)
    {
        // Pairs of gid:cid sorted by discipline, so the main group with its cid of -1 comes first,
        // as in "9701:-1,9712:8801". string_agg over no rows is null, which coalesce turns into an
        // empty string.
        return q(QStringLiteral("select coalesce(string_agg(gid || ':' || cid, ',' order by cid, gid), '') from groupuser "
                                "where mid = %1")
                     .arg(Mid));
    }
};

TEST_F(SubgroupMove, TheDisciplinesAndSubgroupsOfTheLearnersGroupOnTheDate)
{
    TxpGroupUserTransfer2EditForm *f = open(9502);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    EXPECT_EQ(f->LearnerGroup, 9701);
    EXPECT_EQ(f->SchoolYear, 902);
    // The subgroups owned by 211 and the electives; not those of 212.
    EXPECT_EQ(items(f->CourseEdit),
              (QStringList{QStringLiteral("Иностранный язык"), QStringLiteral("Огневая подготовка"), QStringLiteral("Тактика")}));
    // Nothing is chosen for the user, which is what makes the "Выберите дисциплину" check
    // reachable.
    EXPECT_EQ(f->CourseEdit->currentIndex(), -1);
    struct Case
    {
        qint32 cid;
        bool from;
        const char *fromChosen, *offered;
    };
    const Case cases[] = {
        // In 211/1: from there, to the other subgroup or out of them.
        {8801, true, "211/1", "211/2|<нет>"},
        // No subgroup of the elective's discipline yet: no "Откуда", no "<нет>".
        {8803, false, "", "Факультатив"},
        {8802, true, "211/т", "<нет>"},
    };
    // One form serves all three cases, so every choice has to replace what the last one left. 8803
    // must hide "Откуда" after 8801 showed it, and 8802 must bring it back.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cid);
        course(f, c.cid);
        EXPECT_EQ(f->CourseId, c.cid);
        EXPECT_EQ(visible(f->GroupFromEdit), c.from);
        EXPECT_EQ(visible(f->Label3), c.from);
        // The subgroup left comes from the learner's membership and is only shown: the editor
        // stays disabled even where it is visible.
        EXPECT_FALSE(f->GroupFromEdit->isEnabled());
        EXPECT_EQ(f->GroupFromEdit->currentText(), QString::fromUtf8(c.fromChosen));
        EXPECT_EQ(items(f->GroupToEdit).join(u'|'), QString::fromUtf8(c.offered));
        // Not even a single offered target, such as "<нет>" for 8802, is chosen in advance.
        EXPECT_EQ(f->GroupToEdit->currentIndex(), -1);
    }
    // Another date without a group: the disciplines of the electives only.
    set(f->Table, "xp_date", QDate(2024, 8, 1).startOfDay());
    // The date was written into the row, not typed, so the editor's change handler is called by
    // hand to look up the group and year and rebuild the list. Zero then stands for no group and
    // no school year on that date.
    f->DateEditPropertiesEditValueChanged();
    EXPECT_EQ(f->LearnerGroup, 0);
    EXPECT_EQ(f->SchoolYear, 0);
    EXPECT_EQ(items(f->CourseEdit), QStringList{QStringLiteral("Иностранный язык")});
}

TEST_F(SubgroupMove, EachCheckRefusesWithItsMessageInOrder)
{
    // A lesson of 211/1 in fire training on 12.11.2025 with a grade of the
    // learner; a final grade of it in the first term of 902, whose period
    // for 211 ends on 20.12 by its term limit.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "insert into qdm_schedule_variants (sh_var_id, name, s_year_id) values (9401, 'Основной', 902);"
                                 "insert into qdm_weeks (week_id, wstart_date, wend_date, sh_var_id) values"
                                 " (9411, '2025-11-10', '2025-11-16', 9401);"
                                 "insert into qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) values"
                                 " (9421, 9401, 3, 1, 9711, 8801);"))
                    .isEmpty());
    struct Case
    {
        const char *why;
        qint32 cid;
        const char *to;   // "" none chosen
        const char *date; // "" today, "-" none
        const char *setup;
        const char *message; // "" accepted
    };
    // The current-grade dates follow from the week and the day: the week starts on Monday
    // 10.11.2025 and the lesson has day_of_week 3, so it falls on 12.11. A move on 10.11 is
    // refused for it and one on 13.11 passes. The move of the same day shows that an equal date is
    // refused too, not just an earlier one.
    const Case cases[] = {
        {"no discipline", 0, "", "", "", "Выберите дисциплину"},
        // Without a date there is no group: an elective stays listed.
        {"no date", 8803, "Факультатив", "-", "", "Укажите дату."},
        {"a move of the same day", 8801, "211/2", "",
         "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
         " (9502, 8801, 0, '2025-11-10', 9711, 9711)",
         "Вы можете создавать переводы по этому предмету только с более поздней датой 10.11.2025"},
        {"no subgroup chosen", 8801, "", "", "", "Укажите группу назначения."},
        {"a current grade on a later lesson", 8801, "211/2", "",
         "insert into qdm_sh_grades (student_mid, sheid, week_id, grade) values (9502, 9421, 9411, '5')",
         "Перевод запрещен! Существуют текущие оценки с более поздней датой (12.11.2025)."},
        {"the current grade lies before the date", 8801, "211/2", "2025-11-13",
         "insert into qdm_sh_grades (student_mid, sheid, week_id, grade) values (9502, 9421, 9411, '5')", ""},
        {"a final grade of the term", 8801, "211/2", "",
         "insert into term_grades (mid, cid, trmid, grade) values (9502, 8801, 9303, '4')",
         "Перевод запрещен! Существуют итоговые оценки (Огневая подготовка)."},
        {"the group's term limit ends before the date", 8801, "211/2", "2025-12-24",
         "insert into term_grades (mid, cid, trmid, grade) values (9502, 8801, 9303, '4')", ""},
        {"without a subgroup no grade check", 8803, "Факультатив", "",
         "insert into term_grades (mid, cid, trmid, grade) values (9502, 8803, 9303, '4')", ""},
        {"accepted", 8801, "<нет>", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        if (*c.setup) {
            ASSERT_TRUE(db().errorOf(QString::fromUtf8(c.setup)).isEmpty());
        }
        // Only a full date is longer than one character. Both "" and "-" therefore open the form
        // on 10.11.2025, and "-" has its date removed further down. The clock is set before the
        // form opens because a new row takes its date from it.
        clockDate() = QByteArray(c.date).size() > 1 ? QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate)
                                                    : QDate(2025, 11, 10);
        TxpGroupUserTransfer2EditForm *f = open(9502);
        ASSERT_TRUE(f);
        if (c.cid)
            course(f, c.cid);
        if (*c.to)
            to(f, QString::fromUtf8(c.to));
        // The date goes last, after discipline and subgroup are chosen, so that it is the only
        // thing left for the validation to refuse.
        if (QByteArray(c.date) == "-")
            set(f->Table, "xp_date", QVariant());
        const bool refused = *c.message != 0;
        // The answer is queued before ValidateData, since the message box is modal and the call
        // returns only once it is closed.
        if (refused)
            boxes->press(QStringLiteral("Ок"));
        EXPECT_EQ(f->ValidateData(), !refused);
        if (refused) {
            // Exactly one box: the first check that fails ends the validation, and the later ones
            // add no message.
            ASSERT_EQ(boxes->seen().size(), 1);
            EXPECT_EQ(boxes->seen().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes->seen().first().title, QStringLiteral("Внимание"));
        } else {
            EXPECT_TRUE(boxes->seen().isEmpty());
        }
        // Rows inserted without a key get one below 9000, while the fixture's moves lie above and
        // survive. Left in place, the move of 10.11.2025 would answer for the next case on 8801
        // before its own check was reached.
        db().errorOf(QStringLiteral("delete from qdm_sh_grades; delete from term_grades; "
                                    "delete from groupuser_transfer where xp_key < 9000"));
    }
}

// The cases share one learner and nothing is removed between them, so their order matters: each
// expected membership list includes the moves saved before it.
TEST_F(SubgroupMove, TheSaveWritesTheMoveAndTheMembershipsFollow)
{
    struct Case
    {
        qint32 cid;
        const char *to;
        // cid|from|to|from text|to text|status|who|when|order|year|order key
        const char *row;
        const char *memberships;
    };
    // In the expected row 0 stands for no subgroup and "-" for a null text. Leaving 211/т for
    // "<нет>" gives 9713|0|211/т|-, and the pair 9713:8802 disappears from the memberships.
    // Entering the elective gives 0|9714|-|Факультатив and adds 9714:8803.
    const Case cases[] = {
        {8801, "211/2", "8801|9711|9712|211/1|211/2|0|9509|2025-11-10 10:30:00|-|0|0", "9701:-1,9712:8801,9713:8802"},
        {8802, "<нет>", "8802|9713|0|211/т|-|0|9509|2025-11-10 10:30:00|-|0|0", "9701:-1,9712:8801"},
        {8803, "Факультатив", "8803|0|9714|-|Факультатив|0|9509|2025-11-10 10:30:00|-|0|0", "9701:-1,9712:8801,9714:8803"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cid);
        const QString before = q(QStringLiteral("select count(*) from groupuser_transfer"));
        TxpGroupUserTransfer2EditForm *f = open(9502);
        ASSERT_TRUE(f);
        course(f, c.cid);
        to(f, QString::fromUtf8(c.to));
        f->SaveButtonClick();
        // Fatal, because the queries below find the new row by f->ID, which holds its key only
        // after a successful save.
        ASSERT_TRUE(f->LastSaveOK);
        EXPECT_TRUE(f->Accepted);
        EXPECT_EQ(q(QStringLiteral("select concat_ws('|', cid, group_from, group_to, coalesce(group_from_text, '-'), "
                                   "coalesce(group_to_text, '-'), xp_status, who, \"when\", coalesce(prikaz, '-'), "
                                   "transfer_year, order_id) from groupuser_transfer where xp_key = %1")
                        .arg(f->ID.toInt())),
                  QString::fromUtf8(c.row));
        // A move between subgroups is one row; nothing else may be added to the table with it.
        EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer")).toInt(), before.toInt() + 1);
        EXPECT_EQ(memberships(9502), QString::fromUtf8(c.memberships));
    }
}

TEST_F(SubgroupMove, AnExistingMoveIsShownDisabledAndRefusedByItsOwnDate)
{
    TxpGroupUserTransfer2EditForm *e = open(9502, 9795);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Изменение"));
    EXPECT_EQ(e->CourseEdit->currentText(), QStringLiteral("Огневая подготовка"));
    EXPECT_EQ(e->CourseId, 8801);
    // Its own subgroup entered is not the current one to leave.
    EXPECT_FALSE(visible(e->GroupFromEdit));
    EXPECT_EQ(e->GroupToEdit->currentText(), QStringLiteral("211/1"));
    // A stored move is for viewing: neither its discipline, nor its subgroups, nor its date can be
    // changed in the form.
    for (QWidget *w : {static_cast<QWidget *>(e->CourseEdit), static_cast<QWidget *>(e->GroupFromEdit),
                       static_cast<QWidget *>(e->GroupToEdit), static_cast<QWidget *>(e->DateEdit)})
        EXPECT_FALSE(w->isEnabled());
    // ValidateData makes no exception for a stored row. The row itself counts as the latest move
    // of its discipline, and its date is not later than itself, so it is refused.
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(e->ValidateData());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Вы можете создавать переводы по этому предмету только с более поздней "
                                                  "датой 01.09.2024")});
    // A row of a discipline the group no longer has is still listed.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_to) "
                                            "values (9861, 9502, 8804, 0, '2025-10-01', 9721)"))
                    .isEmpty());
    TxpGroupUserTransfer2EditForm *g = open(9502, 9861);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->CourseEdit->currentText(), QStringLiteral("Физика"));
    // The three disciplines the learner's group offers plus "Физика", which is added only because
    // the opened row refers to it.
    EXPECT_EQ(items(g->CourseEdit).size(), 4);
}

} // namespace
