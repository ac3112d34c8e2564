// The learner's education history on "Обучение": the two history lists, the
// checks before a deletion, the current group's fields, the buttons' rights
// and the snapshot, against the real data service.
#include "KadryFileFixture.h"
#include "xpGroupUserTransfer2EditFormUnit.h"
#include "xpGroupUserTransferEditFormUnit.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "cxComboBox.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "TabChangeWays.h"

#include <QTest>
#include <QTabBar>
#include <QCoreApplication>
#include <QScopeGuard>

#include <QDate>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using kadryfile::KadryFileTest;

// Learner 9531: admitted (2024-09-01), enrolled into 131 (9732, first year
// 2024/2025), on leave inside it, moved on to 231 (9731, 2025/2026). The
// groups' histories name their course per year; a subgroup 9741 of 231 in
// tactics.
const char *const FileHistoryFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (9661, '2025/2026', '2025-09-01', '2026-08-31'), (9662, '2024/2025', '2024-09-01', '2025-08-31');"
    "insert into groupname (gid, cid, name, year, owner_gid) values (9732, -1, '131', 1, 0), (9741, 9611, '231/1', 2, 9731);"
    "insert into group_history (gid, school_year, name, year) values (9731, 9661, '231', 2), (9732, 9662, '131', 1);"
    "insert into courses (cid, title) values (9611, 'Тактика');"
    "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, transfer_year, prikaz)"
    " values (9871, 9531, -1, 11, '2024-09-01', 0, 0, 0, null),"
    " (9872, 9531, -1, 7, '2024-09-02', 0, 9732, 9662, '12-к'),"
    " (9873, 9531, -1, 10, '2025-02-01', 0, 0, 0, '40-к'),"
    " (9874, 9531, -1, 1, '2025-09-01', 9732, 9731, 9661, '77-к'),"
    " (9875, 9531, 9611, 0, '2025-10-01', 0, 9741, 0, null);"
    "insert into qdm_weeks (week_id, wstart_date, wend_date, day_start) values (9621, '2025-10-06', '2025-10-12', null);"
    "insert into qdm_schedule (sheid, day_of_week, gid, cid) values (9641, 3, 9741, 9611);";

// Adds the history rows of learner 9531 on top of the base fixture, and helpers that read the
// grids by column and fill the movement dialog.
class FileHistory : public KadryFileTest
{
protected:
    void SetUp() override
    {
        KadryFileTest::SetUp();
        // These rows refer to learner 9531 and group 9731, so the base fixture must be in the
        // database first.
        const QString error = db().errorOf(QString::fromUtf8(FileHistoryFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Reads one column of the top-level rows from first to last, so one comparison checks both the
    // values and their order. A null column gives a marker text instead of a crash.
    static QStringList cells(TcxTreeList *Grid, TcxTreeListColumn *Column)
    {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            out << (Column ? n->getValue(Column->ItemIndex()).toString() : QStringLiteral("<no column>"));
        return out;
    }
    // Focuses the row whose key cell equals Value. The two assertions stop a test from acting on
    // whichever row was focused before if the key is not in the grid.
    static void focus(TcxTreeList *Grid, TcxTreeListColumn *Key, int Value)
    {
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(Key->ItemIndex()).toInt() == Value)
                Grid->SetFocusedNode(n);
        ASSERT_TRUE(Grid->GetFocusedNode());
        ASSERT_EQ(Grid->GetFocusedNode()->getValue(Key->ItemIndex()).toInt(), Value);
    }
    // Group 232 of the second year and the order П-9 of 9 February 2026.
    void addGroup232AndOrder()
    {
        const QString error = db().errorOf(QStringLiteral("insert into groupname (gid, cid, name, year, owner_gid) values (9733, -1, "
                                                          "'232', 2, 0);"
                                                          "insert into orders (idorder, ordernum, orderdate) values (9892, 'П-9', "
                                                          "'2026-02-09')"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The movement dialog filled as the user fills it for an entry
    // ("Зачислен в группу") into 232 on 10 February 2026 by that order.
    static void fillEntryInto232(TxpGroupUserTransferEditForm *d)
    {
        // Status 3 is the entry into a group; a key that is not on offer in the combo ends the
        // helper here.
        ASSERT_TRUE(SelectComboByKey(d->StatusEdit, 3));
        set(d->Table, "xp_date", QDate(2026, 2, 10).startOfDay());
        // The field was set through the dataset, so the handler of the date edit is called by
        // hand, before the group is looked up in the combo.
        d->DateEditChange();
        // The group is found by its displayed text, which includes the course.
        d->GroupToEdit->setCurrentIndex(d->GroupToEdit->findText(QStringLiteral("232 (2 курс)")));
        // The order is entered in three places that must agree: the visible text, the stored text
        // and the key 9892 of the order.
        d->PrikazEdit->setText(QStringLiteral("П-9 от 09.02.26"));
        set(d->Table, "prikaz", QStringLiteral("П-9 от 09.02.26"));
        set(d->Table, "order_id", 9892);
    }
    // The page has to be made current because its lists are loaded when it is shown.
    TxpKadryEditForm *openHistory()
    {
        TxpKadryEditForm *f = open(9631);
        if (f)
            f->PageControl->setCurrentWidget(f->EducationPage);
        return f;
    }
    // Gives text such as 9731/-1,9741/9611. Whole groups have cid -1, so the group sorts ahead of
    // the subgroups.
    QString memberships() { return q(QStringLiteral("select string_agg(gid || '/' || cid, ',' order by cid, gid) from groupuser where mid = 9531")); }
};

// The leave row 9873 stores no groups and no year, so the list has to derive them: on 2025-02-01
// the learner was in 131, and that date lies in 2024/2025.
TEST_F(FileHistory, TheGroupHistoryIsNewestFirstWithCoursesAndAStatusChangeShowsItsGroup)
{
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    EXPECT_EQ(cells(f->LerningGrid, f->LerningIDColumn),
              (QStringList{QStringLiteral("9874"), QStringLiteral("9873"), QStringLiteral("9872"), QStringLiteral("9871")}));
    EXPECT_EQ(cells(f->LerningGrid, f->ResultColumn),
              (QStringList{QStringLiteral("Перевод на следующий курс"), QStringLiteral("Академический отпуск"),
                           QStringLiteral("Зачислен на первый курс"), QStringLiteral("Зачислен в учебное заведение")}));
    // No school year for a status of a negative type.
    EXPECT_EQ(cells(f->LerningGrid, f->TransYearColumn),
              (QStringList{QStringLiteral("2025/2026"), QStringLiteral("2024/2025"), QStringLiteral("2024/2025"), QString()}));
    EXPECT_EQ(cells(f->LerningGrid, f->GroupToColumn),
              (QStringList{QStringLiteral("231(2-й курс)"), QStringLiteral("131(1-й курс)"), QStringLiteral("131(1-й курс)"),
                           QString()}));
    // The leave shows 131 on both sides, with its course. For the transfer 9874 the source group
    // is named without a course.
    EXPECT_EQ(cells(f->LerningGrid, f->GroupFromColumn),
              (QStringList{QStringLiteral("131"), QStringLiteral("131(1-й курс)"), QString(), QString()}));
    // The hidden key column follows the derived group too: 9732 for the leave, although its row
    // holds 0.
    EXPECT_EQ(cells(f->LerningGrid, f->GroupFromIDColumn),
              (QStringList{QStringLiteral("9732"), QStringLiteral("9732"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(cells(f->LerningGrid, f->PrikazColumn).at(0), QStringLiteral("77-к"));
    EXPECT_EQ(f->LerningGrid->GetFirstNode()->getValue(f->TransDateColumn->ItemIndex()).toDate(), QDate(2025, 9, 1));
    // The subgroups: the discipline, the subgroup and its group in the year of the date.
    EXPECT_EQ(cells(f->LerningGrid2, f->CourseColumn2), QStringList{QStringLiteral("Тактика")});
    EXPECT_EQ(cells(f->LerningGrid2, f->GroupToColumn2), QStringList{QStringLiteral("231/1")});
    // Subgroup 9741 belongs to group 9731, and 2025-10-01 falls in the year in which that group's
    // history calls it 231.
    EXPECT_EQ(cells(f->LerningGrid2, f->ClassToColumn2), QStringList{QStringLiteral("231")});
    // A grid whose Tag is set is not refilled.
    f->LerningGrid->setProperty("Tag", 1);
    // The status is renamed in the database only, so the old name in the grid proves that the load
    // was skipped and the new one that it ran.
    dm().ExecuteSQL(QStringLiteral("update xp_status set name = 'Отпуск' where xp_key = 10"));
    f->LoadGroupHistory();
    EXPECT_EQ(cells(f->LerningGrid, f->ResultColumn).at(1), QStringLiteral("Академический отпуск"));
    f->LerningGrid->setProperty("Tag", 0);
    f->LoadGroupHistory();
    EXPECT_EQ(cells(f->LerningGrid, f->ResultColumn).at(1), QStringLiteral("Отпуск"));
}

// The shown texts come through two chains from the group: department to faculty, and military
// profession to education direction, which leads to both the programme level and the training
// direction. One row is inserted for each link.
TEST_F(FileHistory, TheCurrentGroupFieldsFollowTheMembership)
{
    const QString error = db().errorOf(QStringLiteral(
        "insert into faculty (idfaculty, faculty, \"ShortName\") values (9752, 'Командный факультет', 'КФ');"
        "insert into cathedras (idcathedra, cathedra, \"ShortName\", faculty) values (9751, 'Кафедра тактики', 'ТСТ', 9752);"
        "insert into training_directions (training_direct_id, training_index, training_direct) values"
        " (9755, '56.05.04', 'Управление персоналом');"
        "insert into preparation_structure (ps_id, name) values (9754, 'Специалитет');"
        "insert into edu_direction (edu_direct_id, program_level, training_direct_id) values (9753, 9754, 9755);"
        "insert into militaryprofession (mpid, code, shortname, name, edu_direct_id) values"
        " (9701, '123', 'МСП', 'Применение мотострелковых подразделений', 9753);"
        "update groupname set idcathedra = 9751, f_militaryprofession = 9701 where gid = 9731;"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtCurGroup->text(), QStringLiteral("231"));
    EXPECT_EQ(f->edtCurCathedra->text(), QStringLiteral("ТСТ"));
    EXPECT_EQ(f->edtCurFaculty->text(), QStringLiteral("КФ"));
    // Code, short name and full name are joined by spaces.
    EXPECT_EQ(f->edtCurMilitaryProf->text(), QStringLiteral("123 МСП Применение мотострелковых подразделений"));
    EXPECT_EQ(f->edtCurEduProgram->text(), QStringLiteral("Специалитет"));
    EXPECT_EQ(f->edtCurTraining->text(), QStringLiteral("56.05.04 Управление персоналом"));
    // Without a group the fields stay empty.
    dm().ExecuteSQL(QStringLiteral("delete from groupuser_transfer where mid = 9531 and cid = -1"));
    // The form does not notice a change made behind it, so the fields are read again by an
    // explicit call.
    f->LoadCurrentGroupInfo();
    for (TcxTextEdit *e : f->CurrentGroupFields())
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
}

// Three refusals are met one after another, each removed before the next attempt: a later movement
// of the group kind, a later subgroup movement, and a grade. The deletion goes through after that.
TEST_F(FileHistory, OnlyTheNewestMovementIsDeletedAndOnlyWithoutLaterGrades)
{
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    // An older movement; the newest with a subgroup row after it.
    focus(f->LerningGrid, f->LerningIDColumn, 9872);
    // Two answers are queued, since the confirmation comes before the checks: Да to the question,
    // Ок to the refusal.
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    f->LerningDeleteButtonClick();
    // 9874 is the newest group movement, but the subgroup row 9875 of 2025-10-01 is later and lies
    // in a subgroup of the group it leads to.
    focus(f->LerningGrid, f->LerningIDColumn, 9874);
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    f->LerningDeleteButtonClick();
    // The subgroup row goes first; then a current grade in a subgroup of the group blocks.
    dm().ExecuteSQL(QStringLiteral("update groupuser_transfer set xp_date = '2025-08-01' where xp_key = 9875;"
                                   "insert into qdm_sh_grades (student_mid, sheid, week_id, grade) values (9531, 9641, 9621, '4')"));
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    f->LerningDeleteButtonClick();
    // Six boxes in pairs of question and refusal. The last refusal names the discipline of the
    // grade.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Удалить запись?"),
                                    QStringLiteral("Существуют записи с более поздней датой. Удалить можно только "
                                                   "запись с последней датой."),
                                    QStringLiteral("Удалить запись?"),
                                    QStringLiteral("Существуют записи по подгруппам по этой группе. Удалите сначала их."),
                                    QStringLiteral("Удалить запись?"),
                                    QStringLiteral("Удаление запрещено! Существуют текущие оценки по этой группе "
                                                   "(Тактика).")}));
    // All four group rows survived the three attempts.
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9531 and cid = -1")),
              QStringLiteral("4"));
    // Without the grade: deleted; the database derives the membership again.
    dm().ExecuteSQL(QStringLiteral("delete from qdm_sh_grades where student_mid = 9531"));
    // The new driver begins with an empty queue and an empty record of boxes.
    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    boxes->press(QStringLiteral("Да"));
    f->LerningDeleteButtonClick();
    EXPECT_EQ(cells(f->LerningGrid, f->LerningIDColumn),
              (QStringList{QStringLiteral("9873"), QStringLiteral("9872"), QStringLiteral("9871")}));
    // With the transfer gone, the latest movement that names a group is the enrolment into 131, so
    // the membership and the field fall back to it.
    EXPECT_EQ(memberships().section(u',', 0, 0), QStringLiteral("9732/-1"));
    EXPECT_EQ(f->edtCurGroup->text(), QStringLiteral("131"));
    // Нет changes nothing.
    boxes->press(QStringLiteral("Нет"));
    f->LerningDeleteButtonClick();
    EXPECT_EQ(cells(f->LerningGrid, f->LerningIDColumn).size(), 3);
}

// GroupMovementRefusal returns the text of the refusal, or an empty string when the row may go,
// and deletes nothing. So one form and one row serve all the cases without dialogs.
TEST_F(FileHistory, AnEnrolmentFromOutsideIsHeldByIndividualGradesAndAdditionalEducationATransferIsNot)
{
    // The enrolment 9872 (from outside) and the transfer 9874 each the newest in turn.
    ASSERT_TRUE(db().errorOf(QStringLiteral("delete from groupuser_transfer where xp_key in (9873, 9875);"
                                            "insert into terms (trmid, title, year, term_begin, term_end) values"
                                            " (9543, 'Осенний семестр', 9662, '01.09.2024', '31.12.2024')"))
                    .isEmpty());
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    // Rows is the SQL that sets up the case, Key the movement asked about, and Refusal the
    // expected text, empty where the deletion is allowed.
    struct TCase
    {
        const char *Rows;
        qint32 Key;
        QString Refusal;
    };
    // An individual lesson of tactics on Wednesday: in the week of 06.10.2025 (after the
    // enrolment) or of 26.08.2024 (before it).
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into qdm_weeks (week_id, wstart_date, wend_date, day_start) values"
                                            " (9622, '2024-08-26', '2024-09-01', null);"
                                            "insert into qdm_schedule_students (sheid, day_of_week, cid, student_mid)"
                                            " values (9642, 3, 9611, 9531)"))
                    .isEmpty());
    // The second case has both kinds of grade and gets the text for the lesson grade, so that
    // check comes first. The term of the fourth case starts on 01.09.2024, one day before the
    // enrolment, and ends on 31.12.2024, after it; its grade blocks. The last case has no rows and
    // allows the deletion.
    const TCase cases[] = {
        {"insert into qdm_ind_sh_grades (sheid, student_mid, grade, week_id) values (9642, 9531, '4', 9621)", 9872,
         QStringLiteral("Удаление запрещено! Существуют оценки по инд. расписанию по этой группе (Тактика).")},
        {"insert into qdm_ind_sh_grades (sheid, student_mid, grade, week_id) values (9642, 9531, '4', 9621);"
         "insert into qdm_ind_term_grades (mid, cid, grade, trmid) values (9531, 9611, '5', 9543)",
         9872, QStringLiteral("Удаление запрещено! Существуют оценки по инд. расписанию по этой группе (Тактика).")},
        {"insert into qdm_ind_sh_grades (sheid, student_mid, grade, week_id) values (9642, 9531, '4', 9622)", 9872,
         QString()},
        {"insert into qdm_ind_term_grades (mid, cid, grade, trmid) values (9531, 9611, '5', 9543)", 9872,
         QStringLiteral("Удаление запрещено! Существуют итоговые оценки по инд. расписанию по этой группе (Тактика).")},
        {"insert into xp_group_transfer (mid, xp_group, xp_date, xp_group_from, xp_group_to) values"
         " (9531, 9732, '2024-10-01', 0, 9732)",
         9872, QStringLiteral("Удаление запрещено! Существуют зачисления в группах по Доп. образованию")},
        {"", 9872, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Rows);
        // Each turn clears the rows of the turn before and removes 9874, so that 9872 is the
        // newest movement whenever it is asked about.
        ASSERT_TRUE(db().errorOf(QStringLiteral("delete from qdm_ind_term_grades where mid = 9531; delete from "
                                                "qdm_ind_sh_grades where student_mid = 9531; delete from "
                                                "xp_group_transfer where mid = 9531; delete from groupuser_transfer "
                                                "where xp_key = 9874;") + QString::fromUtf8(c.Rows))
                        .isEmpty());
        EXPECT_EQ(f->GroupMovementRefusal(c.Key), c.Refusal);
    }
    // A transfer (source group set) with both rows after its date: not held by them.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, "
                                            "group_from, group_to, transfer_year) values (9874, 9531, -1, 1, "
                                            "'2024-09-03', 9732, 9731, 9662);"
                                            "insert into qdm_ind_term_grades (mid, cid, grade, trmid) values (9531, 9611, '5', 9543);"
                                            "insert into qdm_ind_sh_grades (sheid, student_mid, grade, week_id) values"
                                            " (9642, 9531, '4', 9621);"
                                            "insert into xp_group_transfer (mid, xp_group, xp_date, xp_group_from, xp_group_to)"
                                            " values (9531, 9732, '2024-10-01', 0, 9732)"))
                    .isEmpty());
    EXPECT_EQ(f->GroupMovementRefusal(9874), QString());
    // The same rows would hold the enrolment, but the later transfer is reported first: the check
    // of dates precedes the check of grades.
    EXPECT_EQ(f->GroupMovementRefusal(9872),
              QStringLiteral("Существуют записи с более поздней датой. Удалить можно только запись с последней датой."));
}

// Drives the real dialog from inside the click on the add button, which does not return until the
// dialog has closed.
TEST_F(FileHistory, ASubgroupMovementAddedThroughItsDialogIsAppendedAndFocused)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into groupname (gid, cid, name, year, owner_gid) values (9742, 9611, "
                                            "'231/2', 2, 9731)"))
                    .isEmpty());
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    f->LerningPageControl->setCurrentWidget(f->SubGroupPage);
    // The handler decides which of the two histories the buttons work on, so it is run after the
    // page is set.
    f->LerningPageControlChange();
    bool saved = false;
    // The action is queued before the click and runs when the dialog appears. A failed assertion
    // inside leaves just the lambda, so saved stays false and the test stops at its own check.
    boxes->then([&saved](QWidget *Modal) {
        auto *d = qobject_cast<TxpGroupUserTransfer2EditForm *>(Modal);
        ASSERT_TRUE(d);
        set(d->Table, "xp_date", QDate(2025, 11, 3).startOfDay());
        // As the field is set through the dataset, the edit's handler is called by hand before the
        // course and the subgroup are chosen.
        d->DateEditPropertiesEditValueChanged();
        ASSERT_TRUE(SelectComboByKey(d->CourseEdit, 9611));
        d->GroupToEdit->setCurrentIndex(d->GroupToEdit->findText(QStringLiteral("231/2")));
        d->SaveButtonClick();
        // Read while the dialog still exists; it may be gone once the click returns.
        saved = d->Accepted;
    });
    f->LerningAddButton->click();
    ASSERT_TRUE(saved);
    const QString key = q(QStringLiteral("select xp_key from groupuser_transfer where mid = 9531 and group_to = 9742"));
    ASSERT_FALSE(key.isEmpty());
    // The new row stands after 231/1, unlike in the group history, where the newest row comes
    // first.
    EXPECT_EQ(cells(f->LerningGrid2, f->GroupToColumn2), (QStringList{QStringLiteral("231/1"), QStringLiteral("231/2")}));
    ASSERT_TRUE(f->LerningGrid2->GetFocusedNode());
    // The focus is compared with the key read from the database, not with a position in the grid.
    EXPECT_EQ(f->LerningGrid2->GetFocusedNode()->getValue(f->LerningIDColumn2->ItemIndex()).toString(), key);
}

// Checks the path from the dialog to the current group: the saved movement changes the membership
// in the database, and the form reads its list and its group fields again.
TEST_F(FileHistory, AGroupMovementAddedThroughItsDialogIsListedAndMakesTheCurrentGroup)
{
    ASSERT_NO_FATAL_FAILURE(addGroup232AndOrder());
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    f->LerningPageControl->setCurrentWidget(f->ClassPage);
    f->LerningPageControlChange();
    bool saved = false;
    boxes->then([&saved](QWidget *Modal) {
        auto *d = qobject_cast<TxpGroupUserTransferEditForm *>(Modal);
        ASSERT_TRUE(d);
        // The dialog receives the person's key, not the key of the file.
        EXPECT_EQ(d->Mid, 9531);
        // After his subgroup row only an entry is offered: into 232.
        ASSERT_NO_FATAL_FAILURE(fillEntryInto232(d));
        d->SaveButtonClick();
        saved = d->Accepted;
    });
    f->LerningAddButton->click();
    ASSERT_TRUE(saved) << shown().join(u';').toStdString();
    // No other movement of this learner has status 3, so the status is enough to find the new row.
    const QString key = q(QStringLiteral("select xp_key from groupuser_transfer where mid = 9531 and xp_status = 3"));
    ASSERT_FALSE(key.isEmpty());
    // Reloaded newest first: the entry above the four earlier rows.
    const QStringList keys = cells(f->LerningGrid, f->LerningIDColumn);
    ASSERT_EQ(keys.size(), 5);
    EXPECT_EQ(keys.first(), key);
    EXPECT_EQ(cells(f->LerningGrid, f->ResultColumn).first(), QStringLiteral("Зачислен в группу"));
    // The dialog held "П-9 от 09.02.26"; the list shows the number of the order without its date.
    EXPECT_EQ(cells(f->LerningGrid, f->PrikazColumn).first(), QStringLiteral("П-9"));
    EXPECT_EQ(f->edtCurGroup->text(), QStringLiteral("232"));
}

// The status with key 3 is not of the admission type, so the dialog refuses to save and stays
// open. The test then has to close it itself.
TEST_F(FileHistory, ALearnersFirstGroupMovementMustBeAnAdmission)
{
    // Орлова (9532, file 9632) has no movement yet.
    ASSERT_NO_FATAL_FAILURE(addGroup232AndOrder());
    TxpKadryEditForm *f = open(9632);
    ASSERT_TRUE(f);
    // The page and its sub-tab by their tabs, as the user gets there.
    QTabBar *pages = f->PageControl->tabBar();
    // A click in the middle of the tab raises the same signals as a user's click, so no handler is
    // called by hand here.
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(f->PageControl->indexOf(f->EducationPage)).center());
    ASSERT_EQ(f->PageControl->currentWidget(), f->EducationPage);
    QTabBar *sub = f->LerningPageControl->tabBar();
    // ClassPage may already be current, and a click on it would then change nothing; going through
    // the other sub-tab makes sure that the change handler runs.
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->tabRect(f->LerningPageControl->indexOf(f->SubGroupPage)).center());
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->tabRect(f->LerningPageControl->indexOf(f->ClassPage)).center());
    ASSERT_EQ(f->LerningPageControl->currentWidget(), f->ClassPage);
    // Three steps are queued for one click on the add button: fill and save, acknowledge the
    // refusal, and cancel the dialog, which is the active modal again after the refusal closes.
    boxes->then([](QWidget *Modal) {
        auto *d = qobject_cast<TxpGroupUserTransferEditForm *>(Modal);
        ASSERT_TRUE(d);
        // "Зачислен в группу": an entry, not an admission.
        ASSERT_NO_FATAL_FAILURE(fillEntryInto232(d));
        d->SaveButton->click();
    });
    boxes->press(QStringLiteral("Ок"));
    boxes->then([](QWidget *Modal) {
        auto *d = qobject_cast<TxpGroupUserTransferEditForm *>(Modal);
        ASSERT_TRUE(d);
        // Without this flag the filled dialog could ask about unsaved changes, and no answer is
        // queued for that.
        d->CloseWithoutQuestion = true;
        d->CancelButton->click();
    });
    f->LerningAddButton->click();
    EXPECT_TRUE(shown().contains(QStringLiteral("Первоначально Вы можете добавлять только статус с типом \"Поступление\"")))
        << shown().join(u';').toStdString();
    // The refusal came before anything was written.
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9532")), QStringLiteral("0"));
}

// The edit button opens the dialog on the focused row, and saving updates that row in the database
// and in the grid.
TEST_F(FileHistory, ASubgroupMovementEditedThroughItsDialogRewritesTheFocusedRow)
{
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    // Brings forward the page that holds the grid, so that the edit button applies to the
    // subgroups.
    xp::testing::showPageOf(f->LerningGrid2);
    ASSERT_EQ(f->LerningPageControl->currentWidget(), f->SubGroupPage);
    focus(f->LerningGrid2, f->LerningIDColumn2, 9875);
    bool saved = false;
    boxes->then([&saved](QWidget *Modal) {
        auto *d = qobject_cast<TxpGroupUserTransfer2EditForm *>(Modal);
        ASSERT_TRUE(d);
        // The dialog must open on the focused movement, not on a new one.
        EXPECT_EQ(d->ID.toInt(), 9875);
        set(d->Table, "xp_date", QDate(2025, 10, 20).startOfDay());
        d->DateEditPropertiesEditValueChanged();
        QTest::mouseClick(d->SaveButton, Qt::LeftButton);
        saved = d->Accepted;
    });
    QTest::mouseClick(f->LerningEditButton, Qt::LeftButton);
    ASSERT_TRUE(saved) << shown().join(u';').toStdString();
    EXPECT_EQ(q(QStringLiteral("select xp_date::date from groupuser_transfer where xp_key = 9875")),
              QStringLiteral("2025-10-20"));
    // The same row rewritten, no second one.
    EXPECT_EQ(cells(f->LerningGrid2, f->LerningIDColumn2), QStringList{QStringLiteral("9875")});
    ASSERT_TRUE(f->LerningGrid2->GetFocusedNode());
    // YearColumn2 holds the full date of the movement, despite its name.
    EXPECT_EQ(f->LerningGrid2->GetFocusedNode()->getValue(f->YearColumn2->ItemIndex()).toDate(), QDate(2025, 10, 20));
    EXPECT_EQ(cells(f->LerningGrid2, f->GroupToColumn2), QStringList{QStringLiteral("231/1")});
}

// Dates are compared without regard to keys, so of two rows of the same day neither counts as
// later. Deleting a transfer between groups must also leave the subgroup membership as it is.
TEST_F(FileHistory, TwoMovementsOfOneDayGoInEitherOrderAndATransferBackKeepsTheSubgroups)
{
    dm().ExecuteSQL(QStringLiteral(
        "insert into groupname (gid, cid, name, year, owner_gid) values (9733, -1, '232', 2, 0);"
        "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to) values"
        " (9876, 9531, -1, 10, '2026-01-10', 0, 0), (9877, 9531, -1, 9, '2026-01-10', 0, 0),"
        " (9878, 9531, -1, 2, '2026-02-01', 9731, 9733)"));
    EXPECT_EQ(memberships(), QStringLiteral("9733/-1,9741/9611"));
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    // The transfer to another group (status 2): back in 231, the subgroup untouched.
    focus(f->LerningGrid, f->LerningIDColumn, 9878);
    boxes->press(QStringLiteral("Да"));
    f->LerningDeleteButtonClick();
    EXPECT_EQ(memberships(), QStringLiteral("9731/-1,9741/9611"));
    // The earlier-keyed of the two same-day rows first.
    focus(f->LerningGrid, f->LerningIDColumn, 9876);
    boxes->press(QStringLiteral("Да"));
    f->LerningDeleteButtonClick();
    EXPECT_EQ(q(QStringLiteral("select string_agg(xp_key::text, ',' order by xp_key) from groupuser_transfer where "
                               "xp_key in (9876, 9877, 9878)")),
              QStringLiteral("9877"));
    // One question for each deletion and no refusal in between.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Удалить запись?"), QStringLiteral("Удалить запись?")}));
    // The statements of a transfer's deletion, in order.
    EXPECT_EQ(f->GroupMovementDeletion(9874),
              (QStringList{QStringLiteral("DELETE FROM groupuser_transfer WHERE xp_key = 9874"),
                           QStringLiteral("DELETE FROM  dismissed_people WHERE mid = 9531")}));
}

// Two obstacles stand in the way of 9875 from the start: the exit from the subgroup on 2025-11-01
// and a grade of 2025-10-08, later than the row's own 2025-10-01. The movement is reported first
// and the grade after the movement is gone.
TEST_F(FileHistory, ASubgroupMovementGoesOnlyWithoutALaterOneOrAGradeInItsSubgroup)
{
    dm().ExecuteSQL(QStringLiteral(
        "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to) values"
        " (9879, 9531, 9611, 0, '2025-11-01', 9741, 0);"
        "insert into qdm_sh_grades (student_mid, sheid, week_id, grade) values (9531, 9641, 9621, '5')"));
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    // The delete button acts on the history of the current sub-tab, so the page is chosen before
    // the row.
    f->LerningPageControl->setCurrentWidget(f->SubGroupPage);
    focus(f->LerningGrid2, f->LerningIDColumn2, 9875);
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    f->LerningDeleteButtonClick();
    dm().ExecuteSQL(QStringLiteral("delete from groupuser_transfer where xp_key = 9879"));
    // The row was deleted behind the form, so the grid is loaded again; the reload rebuilds the
    // rows and the focus has to be set once more.
    f->LoadSubgroupHistory();
    focus(f->LerningGrid2, f->LerningIDColumn2, 9875);
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    f->LerningDeleteButtonClick();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Удалить запись?"),
                                    QStringLiteral("Существуют записи с более поздней датой по этой дисциплине. "
                                                   "Удалить можно только запись с последней датой."),
                                    QStringLiteral("Удалить запись?"),
                                    QStringLiteral("Удаление запрещено! Существуют текущие оценки с более поздней датой "
                                                   "(Тактика).")}));
    // The grade is the last obstacle; the next attempt asks its question and deletes.
    dm().ExecuteSQL(QStringLiteral("delete from qdm_sh_grades where student_mid = 9531"));
    boxes->press(QStringLiteral("Да"));
    f->LerningDeleteButtonClick();
    // 9875 was the learner's one remaining subgroup row, so the grid ends up empty.
    EXPECT_EQ(f->LerningGrid2->GetFirstNode(), nullptr);
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where xp_key = 9875")), QStringLiteral("0"));
}

// Status 4 closes the history. The refusal appears in place of the dialog, so a single Ок is
// queued for each page.
TEST_F(FileHistory, AfterAGraduationNoMovementIsAdded)
{
    dm().ExecuteSQL(QStringLiteral("insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, "
                                   "group_to) values (9880, 9531, -1, 4, '2026-06-30', 9731, 0)"));
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    // A graduation is a movement of the whole group, yet it blocks new subgroup rows as well.
    for (QWidget *page : {f->ClassPage, f->SubGroupPage}) {
        f->LerningPageControl->setCurrentWidget(page);
        boxes->press(QStringLiteral("Ок"));
        f->LerningAddButtonClick();
    }
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать."),
                                    QStringLiteral("Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать.")}));
}

// The buttons are shared by the sub-tabs, and their state is worked out anew at each change from
// the right of the page and the state of the table.
TEST_F(FileHistory, TheButtonsFollowThePagesRightAndTheDebtPage)
{
    // The fake service answers with full access by default; this entry lowers one right to reading
    // and must be set before the form asks for it.
    m_access.Levels.insert(QStringLiteral("Распределение по подгруппам"), QStringLiteral("Чтение"));
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    struct TCase
    {
        QWidget *Page;
        bool Enabled;
    };
    // The debt page offers no editing even with full access, so its buttons are disabled for a
    // reason other than the right.
    for (const TCase &c : {TCase{f->ClassPage, true}, TCase{f->SubGroupPage, false}, TCase{f->DebtPage, false}}) {
        SCOPED_TRACE(c.Page->objectName().toStdString());
        // A hidden tab is shown first so that the page can be made current.
        f->LerningPageControl->setTabVisible(f->LerningPageControl->indexOf(c.Page), true);
        f->LerningPageControl->setCurrentWidget(c.Page);
        f->LerningPageControlChange();
        // The casts give the list one common element type.
        for (QWidget *b : {static_cast<QWidget *>(f->LerningAddButton), static_cast<QWidget *>(f->LerningEditButton),
                           static_cast<QWidget *>(f->LerningDeleteButton)})
            EXPECT_EQ(b->isEnabled(), c.Enabled) << b->objectName().toStdString();
    }
    f->LerningPageControl->setCurrentWidget(f->ClassPage);
    // A read-only file overrides the full right to the group page.
    f->Table->ReadOnly = true;
    f->LerningPageControlChange();
    EXPECT_FALSE(f->LerningAddButton->isEnabled());
}

// The snapshot copies the rows of the grid into a table of its own, replacing what was stored for
// the learner. The Tag that stops a reload is also the condition for writing.
TEST_F(FileHistory, TheSnapshotIsWrittenOnlyWithTheGridsTagSet)
{
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    f->SaveGroupHistorySnapshot();
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_perevod where mid = 9531")), QStringLiteral("0"));
    // An older snapshot row, which must be gone after the write instead of standing beside the new
    // ones.
    dm().ExecuteSQL(QStringLiteral("insert into xp_personal_file_perevod (mid, \"Result\") values (9531, 'старая')"));
    f->LerningGrid->setProperty("Tag", 1);
    f->SaveGroupHistorySnapshot();
    // concat_ws skips nulls but keeps empty strings, so the double slashes show that missing
    // groups and orders are stored as empty text. Klass takes the source group as the grid shows
    // it: 131 for the transfer, 131(1-й курс) for the leave.
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws('/', \"Year\", \"Result\", \"Klass\", \"Prikaz\"), ';' order "
                               "by \"Year\" desc nulls last) from xp_personal_file_perevod where mid = 9531")),
              QStringLiteral("2025-09-01/Перевод на следующий курс/131/77-к;2025-02-01/Академический отпуск/131(1-й "
                             "курс)/40-к;2024-09-02/Зачислен на первый курс//12-к;2024-09-01/Зачислен в учебное заведение//"));
}

} // namespace

namespace {

// 9531 was expelled from 231 on 01.03.2026 by order П-7.
const char *const ExpulsionFixture =
    "insert into orders (idorder, ordernum, orderdate) values (9891, 'П-7', '2026-02-27');"
    "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, transfer_year, prikaz,"
    " order_id) values (9881, 9531, -1, 5, '2026-03-01', 9731, 0, 9661, 'П-7', 9891);"
    "insert into dismissed_people (mid, name, gid) values (9531, 'Неуспеваемость', 9731);"
    "update xp_personal_file set \"EducationalInstitutionName\" = 'Рязанский лицей', educationalspeciality = 'Общее', "
    "\"GraduationCertificateNumber\" = 'А-123' where xp_pf_id = 9631;";

// Tests of what follows after an expulsion has been edited: the form asks whether to move the last
// place of study into the previous education.
class FileMovementEdit : public FileHistory
{
protected:
    // The expulsion's dialog saved as it stands.
    static xp::testing::ModalDriver::Action saveAsIs()
    {
        // The cast is to the common base of the edit forms, so the action works for whichever
        // movement dialog is opened.
        return [](QWidget *Modal) {
            auto *d = qobject_cast<TxpEditForm *>(Modal);
            ASSERT_TRUE(d);
            d->SaveButtonClick();
        };
    }
};

// The question has two ways to decline. Отмена leaves the grid row unread; Нет reads it again;
// neither touches the education fields or closes the file.
TEST_F(FileMovementEdit, TheLastPlaceOfStudyQuestionCancelledOrDeclinedMovesNothing)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(ExpulsionFixture)).isEmpty());
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    focus(f->LerningGrid, f->LerningIDColumn, 9881);
    // A marker written into the grid cell alone. It survives as long as the row is not read again,
    // which tells the two answers apart.
    f->LerningGrid->GetFocusedNode()->setValue(f->ResultColumn->ItemIndex(), QStringLiteral("x"));
    // Отмена: the row stays as it is, the file open.
    boxes->then(saveAsIs());
    // The first queued step handles the movement dialog, this one the question that follows the
    // save.
    boxes->press(QStringLiteral("Отмена"));
    f->EditGroupMovement(9881);
    ASSERT_GE(shown().size(), 2);
    // Entry 0 belongs to the movement dialog, so the question is at index 1.
    EXPECT_TRUE(shown().at(1).startsWith(QStringLiteral("Обновить информацию о последнем месте обучения?\r\n\r\nДля")));
    EXPECT_EQ(f->LerningGrid->GetFocusedNode()->getValue(f->ResultColumn->ItemIndex()).toString(), QStringLiteral("x"));
    EXPECT_TRUE(f->isVisible());
    // Нет: the row read again, the education stays.
    boxes.reset();
    // A new driver drops the record of the first round before the second one is queued.
    boxes = std::make_unique<xp::testing::ModalDriver>();
    boxes->then(saveAsIs());
    boxes->press(QStringLiteral("Нет"));
    f->EditGroupMovement(9881);
    // The marker has been replaced by the name of status 5, so the row was read again.
    EXPECT_EQ(f->LerningGrid->GetFocusedNode()->getValue(f->ResultColumn->ItemIndex()).toString(),
              QStringLiteral("Отчислен за неуспеваемость"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("EducationalInstitutionName"))->AsString(), QStringLiteral("Рязанский лицей"));
    EXPECT_TRUE(f->isVisible());
}

// The school data of the file become a row of previous education, the academy takes their place,
// and the file is saved and closed without a further question.
TEST_F(FileMovementEdit, YesMovesTheEducationIntoThePreviousOneAndSavesAndClosesTheFile)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(ExpulsionFixture)).isEmpty());
    TxpKadryEditForm *f = openHistory();
    ASSERT_TRUE(f);
    // The seed's education level of that name.
    const QString level = q(QStringLiteral("select o.idokin from okin o join okin_razdel r on r.idrazdel = o.idrazdel "
                                           "where r.code in ('30', '34') and o.name = 'Среднее общее образование'"));
    ASSERT_FALSE(level.isEmpty());
    // The level is added to the combo and selected as its last item, so that the move has a text
    // to find the key by.
    f->edtEducationLevel->addItem(QStringLiteral("Среднее общее образование"));
    f->edtEducationLevel->setCurrentIndex(f->edtEducationLevel->count() - 1);
    const QString gou = xpApp().GOUName;
    // The name of the institution is application-wide state; the guard puts the old one back even
    // when an assertion ends the test early.
    xpApp().GOUName = QStringLiteral("Военная академия");
    const auto restore = qScopeGuard([gou] { xpApp().GOUName = gou; });
    focus(f->LerningGrid, f->LerningIDColumn, 9881);
    // The count before the move is taken from the database, so the check does not assume that the
    // table starts empty.
    const int before = q(QStringLiteral("select count(*) from xp_teacher_edu_osn where mid = 9531")).toInt();
    boxes->then(saveAsIs());
    boxes->press(QStringLiteral("Да"));
    f->EditGroupMovement(9881);
    // Events posted during the save and the closing are handled before the results are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_teacher_edu_osn where mid = 9531")).toInt(), before + 1);
    // The new row carries the level's key, the school, the certificate number and the speciality
    // that the expulsion fixture wrote into the file.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('/', obrokin, name, docnum, specname) from xp_teacher_edu_osn where "
                               "mid = 9531 order by 1 desc limit 1")),
              level + QStringLiteral("/Рязанский лицей/А-123/Общее"));
    // The institution is now the academy. Speciality, certificate number and graduation date are
    // null, shown here as dashes, because they described the school.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('/', \"EducationalInstitutionName\", coalesce(educationalspeciality, "
                               "'-'), coalesce(\"GraduationCertificateNumber\", '-'), coalesce(\"GraduationDate\"::text, "
                               "'-')) from xp_personal_file where xp_pf_id = 9631")),
              QStringLiteral("Военная академия/-/-/-"));
    EXPECT_FALSE(f->isVisible());
}

} // namespace
