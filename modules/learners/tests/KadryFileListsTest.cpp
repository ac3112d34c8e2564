// The learner's own lists over the chain of his person rows, against the
// real data service.
#include "KadryFileFixture.h"

#include "Clock.h"
#include "cxTreeList.h"
#include "AdvGlowButton.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "personnel/xpPenatlyEditFormUnit.h"
#include "LookupChoice.h"
#include "TypeText.h"
#include "Clock.h"

#include <QDate>
#include <QTabWidget>
#include <QTest>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using kadryfile::KadryFileTest;

// The helper and the tests sit on top of KadryFileTest, which supplies the database, the form and
// the box driver. A file and its person have different numbers: open(9631) shows person 9531 and
// open(9632) shows 9532, so rows are inserted with the 95xx numbers.
class FileLists : public KadryFileTest
{
protected:
    // Reads one column from top to bottom as strings. The walk goes by siblings, so only top-level
    // nodes are read, and it takes stored values, not the text the cell displays. Name is the
    // column's object name, not its caption.
    static QStringList column(TcxTreeList *Grid, const char *Name)
    {
        QStringList out;
        TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Name));
        // A marker instead of an empty list: a missing column would otherwise equal an expected
        // empty list. It also keeps at(0) in range, so the test fails with a readable mismatch.
        if (!c)
            return {QStringLiteral("<no column>")};
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            out << n->getValue(c->ItemIndex()).toString();
        return out;
    }
};

// 9531 was created from 9535, which was created from 9536.
const char *const ChainFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, old_mid) values"
    " (9536, 'Белов', 'Игорь', 'Сергеевич', 'belov_1', null),"
    " (9535, 'Белов', 'Игорь', 'Сергеевич', 'belov_2', 9536);"
    "update people set old_mid = 9535 where mid = 9531;";

TEST_F(FileLists, LinkedPersonsFollowThePredecessorsInOrderAndACycleEnds)
{
    // The fixture is a narrow literal with Cyrillic names, hence the decoding from UTF-8.
    const QString error = db().errorOf(QString::fromUtf8(ChainFixture));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The person's own row comes first, then each old_mid in turn: 9531 points to 9535, which
    // points to 9536, whose old_mid is null.
    EXPECT_EQ(f->GetLinkedMids(), QStringLiteral("9531,9535,9536"));
    // The oldest row made from the newest: the walk still ends.
    dm().ExecuteSQL(QStringLiteral("update people set old_mid = 9531 where mid = 9536"));
    // The links now run 9531, 9535, 9536 and back to 9531. The list must stop before the repeat,
    // with each number in it once.
    EXPECT_EQ(f->GetLinkedMids(), QStringLiteral("9531,9535,9536"));
    // A person without predecessors.
    TxpKadryEditForm *g = open(9632);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetLinkedMids(), QStringLiteral("9532"));
}

// The binocular is in a group of the learner and in one of his predecessor:
// it shows once.
TEST_F(FileLists, EquipmentOfTheWholeChainWithItsIssueStatus)
{
    // Taken once, so the dates inserted and the date expected further down come from the same day.
    const QDate today = xp::today();
    // Group 9881 belongs to the person's current row and 9882 to the oldest row, 9536. The middle
    // row 9535 has no group, so the items of 9882 appear only if the search goes through the whole
    // chain. Item 9875 belongs to another person. %1 is two years ago and is used twice; %2 is one
    // year ago.
    const QString error = db().errorOf(
        QString::fromUtf8(ChainFixture) +
        QStringLiteral(
            "insert into material_values (mvid, nr, name, period_using, norm, condition, date_given) values"
            " (9871, 'ИН-101', 'Бинокль', 1, '1 на человека', 'Под роспись', '%1'),"
            " (9872, 'ИН-102', 'Компас', 3, null, null, '%2'),"
            " (9873, 'ИН-103', 'Планшет', null, null, null, null),"
            " (9874, 'ИН-104', 'Фонарь', null, null, null, '%1'),"
            " (9875, 'ИН-105', 'Чужой', null, null, null, null);"
            "insert into mater_group2material_values (mgid, mvid) values (9881, 9871), (9881, 9873),"
            " (9882, 9871), (9882, 9872), (9882, 9874), (9883, 9875);"
            "insert into mater_group2people (mgid, mid) values (9881, 9531), (9882, 9536), (9883, 9532);")
            .arg(today.addYears(-2).toString(Qt::ISODate), today.addYears(-1).toString(Qt::ISODate)));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The second pass leaves the page and comes back. The list must be the same again, not
    // appended to the rows of the first showing.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        f->PageControl->setCurrentWidget(f->MainPage);
        f->PageControl->setCurrentWidget(f->EquipmentPage);
        // The two groups hold five links but four different items, since 9871 is in both; 9875
        // must not appear.
        EXPECT_EQ(column(f->EquipmentGrid, "EquipmentNameCol"),
                  (QStringList{QStringLiteral("Бинокль"), QStringLiteral("Компас"), QStringLiteral("Планшет"),
                               QStringLiteral("Фонарь")}));
        // Row by row: the first was given two years ago for a period of 1, so it has expired; the
        // second, given one year ago for 3, is still issued; the third has no date given, so it is
        // not issued; the fourth was given two years ago with no period, so it does not expire.
        EXPECT_EQ(column(f->EquipmentGrid, "EquipmentStatusCol"),
                  (QStringList{QStringLiteral("срок истек"), QStringLiteral("выдано"), QStringLiteral("не выдано"),
                               QStringLiteral("выдано")}));
    }
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentIDCol").at(0), QStringLiteral("9871"));
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentInvCol").at(0), QStringLiteral("ИН-101"));
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentYearsCol").at(0), QStringLiteral("1"));
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentNormCol").at(0), QStringLiteral("1 на человека"));
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentCondCol").at(0), QStringLiteral("Под роспись"));
    TcxTreeListColumn *date = f->EquipmentGrid->ColumnByName(QStringLiteral("EquipmentDateCol"));
    ASSERT_TRUE(date);
    // Compared as a date rather than through column(), so that no text format takes part in the
    // check.
    EXPECT_EQ(f->EquipmentGrid->GetFirstNode()->getValue(date->ItemIndex()).toDate(), today.addYears(-2));
    // The key column is hidden from the user, yet its values can still be read, as the check of
    // 9871 above does.
    EXPECT_FALSE(f->EquipmentGrid->ColumnByName(QStringLiteral("EquipmentIDCol"))->Visible());
    EXPECT_EQ(f->EquipmentGrid->ColumnByName(QStringLiteral("EquipmentStatusCol"))->Caption()->Text(),
              QStringLiteral("Статус состояния"));
}

TEST_F(FileLists, BelovsKitInTheDemoDatabaseIncludesHisEarlierRow)
{
    // Nothing is inserted here: the expected names and statuses rest on the demo data, and a
    // change to that data has to be matched in this test.
    TxpKadryEditForm *f = openDemoBelov();
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->EquipmentPage);
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentNameCol"),
              (QStringList{QStringLiteral("Компас Адрианова"), QStringLiteral("Спальный мешок"),
                           QStringLiteral("Сумка полевая курсантская"), QStringLiteral("Фляга алюминиевая")}));
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentStatusCol"),
              (QStringList{QStringLiteral("выдано"), QStringLiteral("не выдано"), QStringLiteral("выдано"),
                           QStringLiteral("срок истек")}));
}

TEST_F(FileLists, PenaltiesInDateOrderAndADeleteOnlyAfterYes)
{
    // The later penalty has the smaller key: 9891 is of November, 9892 of October. Date order
    // therefore gives 9892, 9891, and sorting by key would fail. Row 9893 has the earliest date
    // but belongs to another person, so it would come first if it were let in.
    const QString error = db().errorOf(QStringLiteral(
        "insert into xp_personal_file_penalty (xp_pf_py, mid, ispenalty, datepenatly, reason_vid, reason, whocreate,"
        " whencreate) values"
        " (9891, 9531, '1', '2025-11-05', 'Выговор', 'Опоздание из увольнения', 'Сидоров О. И.', '2025-11-05 10:00'),"
        " (9892, 9531, '0', '2025-10-01', 'Благодарность', 'Отличная стрельба', 'Сидоров О. И.', '2025-10-01 09:00'),"
        " (9893, 9532, '1', '2025-09-01', 'Замечание', 'Чужая запись', null, null);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->PenaltyPage);
    EXPECT_EQ(column(f->PenGrid, "PenIDColumn"), (QStringList{QStringLiteral("9892"), QStringLiteral("9891")}));
    EXPECT_EQ(column(f->PenGrid, "PenReasonVidColumn"),
              (QStringList{QStringLiteral("Благодарность"), QStringLiteral("Выговор")}));
    EXPECT_EQ(column(f->PenGrid, "PenReasonColumn").at(1), QStringLiteral("Опоздание из увольнения"));
    EXPECT_EQ(column(f->PenGrid, "PenTypeColumn"), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(column(f->PenGrid, "PenWhoCreateColumn").at(0), QStringLiteral("Сидоров О. И."));
    EXPECT_FALSE(f->PenGrid->ColumnByName(QStringLiteral("PenIDColumn"))->Visible());

    // The deletion is aimed at the focused row, here 9892, the first by date.
    f->PenGrid->SetFocusedNode(f->PenGrid->GetFirstNode());
    // The answer is queued before the click, because the question is modal and the click does not
    // return until it is closed.
    boxes->press(QStringLiteral("Нет"));
    f->PenDeleteButton->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Удалить запись?")});
    // After a refusal both the table and the grid must still have two rows.
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_penalty where mid = 9531")), QStringLiteral("2"));
    EXPECT_EQ(column(f->PenGrid, "PenIDColumn").size(), 2);

    // The old driver is destroyed before the new one is built. With the assignment alone, the new
    // one would be constructed while the old one was still alive. The new driver also starts
    // without the boxes already seen.
    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    boxes->press(QStringLiteral("Да"));
    f->PenGrid->SetFocusedNode(f->PenGrid->GetFirstNode());
    ASSERT_EQ(f->PenGrid->GetFocusedNode(), f->PenGrid->GetFirstNode());
    f->PenDeleteButton->click();
    // Both persons are queried, so the result shows that 9892 alone has gone and that the other
    // person's 9893 is untouched.
    EXPECT_EQ(q(QStringLiteral("select string_agg(xp_pf_py::text, ',' order by xp_pf_py) from xp_personal_file_penalty "
                               "where mid in (9531, 9532)")),
              QStringLiteral("9891,9893"));
    EXPECT_EQ(column(f->PenGrid, "PenIDColumn"), QStringList{QStringLiteral("9891")});
}

} // namespace

namespace {

// Fills the penalty dialog and saves it.
xp::testing::ModalDriver::Action savePenalty(const QString &Kind, const QString &Reason)
{
    // Captured by value: the action runs later, inside the modal dialog, when the temporary
    // strings passed by the caller no longer exist.
    return [Kind, Reason](QWidget *Modal) {
        auto *d = qobject_cast<TxpPenatlyEditForm *>(Modal);
        // A null here means that some other window has opened. The assertion leaves only this
        // lambda, not the test that queued it.
        ASSERT_TRUE(d);
        d->ReasonVidEdit->setFocus();
        // A fatal failure inside the helper would return only from the helper; the wrapper stops
        // this action as well.
        ASSERT_NO_FATAL_FAILURE(xp::testing::chooseInList(d->ReasonVidEdit, Kind));
        // The text area receives its mouse events through the viewport, so the click goes there
        // and not to the widget itself.
        QTest::mouseClick(d->ReasonEdit->viewport(), Qt::LeftButton);
        // The old text is selected and deleted first, since in an edit the new reason would
        // otherwise be mixed with the stored one.
        QTest::keyClick(d->ReasonEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d->ReasonEdit, Qt::Key_Delete);
        xp::testing::typeText(d->ReasonEdit, Reason);
        // Checked before saving, so that lost keystrokes are reported here and not as a wrong row
        // in the database.
        ASSERT_EQ(d->ReasonEdit->toPlainText(), Reason);
        QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    };
}

TEST_F(FileLists, APenaltyNeedsTheBirthDateAndASavedOneIsListedAndFocused)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->activateWindow();
    // Keyboard focus needs an active window, and the steps below type into the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTabBar *tabs = f->PageControl->tabBar();
    // f and tabs are captured by reference, so the lambda goes on working after both are
    // reassigned for the reopened file.
    const auto showTab = [&](QWidget *Page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControl->indexOf(Page)).center());
        ASSERT_EQ(f->PageControl->currentWidget(), Page);
    };
    ASSERT_NO_FATAL_FAILURE(showTab(f->PenaltyPage));
    ASSERT_EQ(f->PenGrid->GetFirstNode(), nullptr);

    // The birth date emptied in its box: the penalties stay out of reach,
    // the box asks for the date, no dialog opens.
    ASSERT_NO_FATAL_FAILURE(showTab(f->MainPage));
    f->BirthdayEdit->setFocus();
    f->BirthdayEdit->selectAll();
    QTest::keyClick(f->BirthdayEdit, Qt::Key_Delete);
    // Tab moves the focus out of the box, and the assertion below checks that the emptied value
    // has reached the record before the page is changed.
    QTest::keyClick(f->BirthdayEdit, Qt::Key_Tab);
    ASSERT_TRUE(f->Table->FieldByName(QStringLiteral("Birthday"))->IsNull());
    boxes->press(QStringLiteral("Ок"));
    // Clicked directly and not through showTab, which asserts that the page has changed; here it
    // must not change.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControl->indexOf(f->PenaltyPage)).center());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Укажите дату рождения")});
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
    EXPECT_EQ(f->PenGrid->GetFirstNode(), nullptr);
    // The change given up: the file opened again has its birth date.
    f->CloseWithoutQuestion = true;
    // No answer is queued for this close; it relies on the flag set just above.
    f->close();
    f = open(9631);
    ASSERT_TRUE(f);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    tabs = f->PageControl->tabBar();
    ASSERT_NO_FATAL_FAILURE(showTab(f->PenaltyPage));

    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    boxes->then(savePenalty(QStringLiteral("выговор"), QStringLiteral("Нарушение формы одежды")));
    QTest::mouseClick(f->PenAddButton, Qt::LeftButton);
    // The new key is not known in advance. The person had no penalties before, so the largest key
    // is that of the row just saved.
    const QString key = q(QStringLiteral("select max(xp_pf_py) from xp_personal_file_penalty where mid = 9531"));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(column(f->PenGrid, "PenIDColumn"), QStringList{key});
    EXPECT_EQ(column(f->PenGrid, "PenReasonColumn"), QStringList{QStringLiteral("Нарушение формы одежды")});
    EXPECT_EQ(column(f->PenGrid, "PenReasonVidColumn"), QStringList{QStringLiteral("выговор")});
    // The edit below works on this focused row, without focusing it again.
    EXPECT_EQ(f->PenGrid->GetFocusedNode(), f->PenGrid->GetFirstNode());

    // An edit rewrites the focused row from the stored record.
    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    boxes->then(savePenalty(QStringLiteral("строгий выговор"), QStringLiteral("Опоздание на построение")));
    QTest::mouseClick(f->PenEditButton, Qt::LeftButton);
    // A count of 1 shows that the edit updated the row and did not add another. With a single row,
    // max() simply returns its value.
    EXPECT_EQ(q(QStringLiteral("select count(*) || ':' || max(reason) || ':' || max(reason_vid) from "
                               "xp_personal_file_penalty where mid = 9531")),
              QStringLiteral("1:Опоздание на построение:строгий выговор"));
    EXPECT_EQ(column(f->PenGrid, "PenIDColumn"), QStringList{key});
    EXPECT_EQ(column(f->PenGrid, "PenReasonColumn"), QStringList{QStringLiteral("Опоздание на построение")});
    EXPECT_EQ(column(f->PenGrid, "PenReasonVidColumn"), QStringList{QStringLiteral("строгий выговор")});

    // A read-only form opens no dialog for the focused row.
    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    f->Table->ReadOnly = true;
    // The handler is called directly, so the check does not depend on whether the button can be
    // clicked.
    f->PenEditButtonClick();
    EXPECT_TRUE(boxes->seen().isEmpty());
}

TEST_F(FileLists, APenaltyIsCheckedAgainstTheBirthDateJustTyped)
{
    // Stored 2004-05-10; typed now, unsaved, as a date after today's penalty.
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Typed into the file's date box, then to the penalties by their tab.
    QTabBar *tabs = f->PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControl->indexOf(f->MainPage)).center());
    ASSERT_EQ(f->PageControl->currentWidget(), f->MainPage);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->BirthdayEdit->setFocus();
    f->BirthdayEdit->selectAll();
    // The digits are typed without separators, as 10052004 would be for 10 May 2004. Tomorrow is
    // chosen so that a penalty dated today comes before the birth.
    QTest::keyClicks(f->BirthdayEdit, xp::today().addDays(1).toString(QStringLiteral("ddMMyyyy")));
    // Left by Tab, as the user goes on.
    QTest::keyClick(f->BirthdayEdit, Qt::Key_Tab);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControl->indexOf(f->PenaltyPage)).center());
    ASSERT_EQ(f->PageControl->currentWidget(), f->PenaltyPage);
    // The typed date is already in the record, though the file has not been saved; this is the
    // value the dialog has to be checked against.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Birthday"))->AsDateTime().date(), xp::today().addDays(1));
    // Three steps are queued in the order they are needed: try to save, close the message about
    // the date, then cancel the dialog that the refused save leaves open.
    boxes->then(savePenalty(QStringLiteral("выговор"), QStringLiteral("Нарушение формы одежды")));
    boxes->press(QStringLiteral("Ок"));
    boxes->then([](QWidget *Modal) {
        auto *d = qobject_cast<TxpPenatlyEditForm *>(Modal);
        ASSERT_TRUE(d);
        d->CloseWithoutQuestion = true;
        d->CancelButton->click();
    });
    // Returns only when the queued steps have closed the dialog.
    f->PenAddButton->click();
    EXPECT_TRUE(shown().contains(QStringLiteral("Указана дата меньшая, чем дата рождения."))) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_penalty where mid = 9531")), QStringLiteral("0"));
}

TEST_F(FileLists, APenaltyDialogClosedWithoutSavingChangesNothing)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->PenaltyPage);
    boxes->then([](QWidget *Modal) {
        auto *d = qobject_cast<TxpPenatlyEditForm *>(Modal);
        ASSERT_TRUE(d);
        d->CancelButton->click();
    });
    f->PenAddButton->click();
    // One box means the dialog alone: cancelling it untouched brought up no further question.
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(f->PenGrid->GetFirstNode(), nullptr);
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_penalty where mid = 9531")), QStringLiteral("0"));
}

} // namespace

namespace {

TEST_F(FileLists, ADoubleClickPressesTheTabsEditButtonOnlyWhenItCanTakeTheFocus)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    struct Case
    {
        const char *Name;
        QWidget *Page;
        TAdvGlowButton *Button;
        // A std::function lets one loop run handlers that have different names.
        std::function<void()> DblClick;
    };
    const QList<Case> cases{{"notes", f->SpecPage, f->AdvGlowButton2, [f] { f->SpecGridDblClick(); }},
                            {"portfolio", f->portfolioPage, f->btnPortfolioEdit, [f] { f->GridPortfolioDblClick(); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        f->PageControl->setCurrentWidget(c.Page);
        int pressed = 0;
        // The connection is kept so that it can be removed at the end of the pass: the lambda
        // refers to pressed, which dies with the iteration, while the button lives on.
        const QMetaObject::Connection counting =
            QObject::connect(c.Button, &QAbstractButton::clicked, [&pressed] { ++pressed; });
        c.Button->setEnabled(true);
        c.DblClick();
        EXPECT_EQ(pressed, 1);
        // The count stays at 1 for a disabled button, and again below for an enabled button whose
        // page is not the current one.
        c.Button->setEnabled(false);
        c.DblClick();
        EXPECT_EQ(pressed, 1);
        c.Button->setEnabled(true);
        f->PageControl->setCurrentWidget(f->MainPage);
        c.DblClick();
        EXPECT_EQ(pressed, 1);
        QObject::disconnect(counting);
    }
}

} // namespace

namespace {

TEST_F(FileLists, AStoredZeroOnAdmissionShowsAsAnEmptyCellOfTheOldGradeGrid)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    TcxTreeList *g = f->GradesGrid;
    TcxTreeListColumn *onAdmission = g->ColumnByName(QStringLiteral("GradeValueColumn"));
    TcxTreeListColumn *course1 = g->ColumnByName(QStringLiteral("Grade1ValueColumn"));
    // Both columns are checked here because the cases below dereference them.
    ASSERT_TRUE(onAdmission && course1);
    EXPECT_EQ(onAdmission->Caption()->Text(), QStringLiteral("Оценка на момент пост."));
    EXPECT_FALSE(g->ColumnByName(QStringLiteral("Grade0ValueColumn"))->Visible());
    struct Case
    {
        TcxTreeListColumn *Column;
        QString Stored, Shown;
    };
    // Only a zero in the admission column is blanked. Other values there, words included, are
    // shown as stored, and a zero in the first course column stays "0".
    const QList<Case> cases{{onAdmission, QStringLiteral("0"), QString()},
                            {onAdmission, QStringLiteral("5"), QStringLiteral("5")},
                            {onAdmission, QStringLiteral("зачтено"), QStringLiteral("зачтено")},
                            {course1, QStringLiteral("0"), QStringLiteral("0")}};
    for (const Case &c : cases) {
        TcxTreeListNode *n = g->Add();
        n->setValue(c.Column->ItemIndex(), c.Stored);
        // Compares the displayed text, which column() would miss, as it reads the stored value.
        EXPECT_EQ(n->GetDisplayText(c.Column), c.Shown) << c.Column->Name().toStdString() << " " << c.Stored.toStdString();
    }
}

} // namespace
