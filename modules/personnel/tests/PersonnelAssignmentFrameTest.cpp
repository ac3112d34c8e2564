// The staff frame on its own against the real data service: the work
// tables, the tree and its totals, the ordering, the heads, the access
// modes, the saving script and the fractional-rate information.

#include "StaffFrameFixture.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "PersonnelAssignmentFrameUnit.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "ModuleContract.h"
#include "MemTable.h"
#include "cxDBControls.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpPositionAssignmentEditFormUnit.h"
#include "xpPositionSelectorUnit.h"

#include <QApplication>

#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>

// Declared by hand, with no header for it among the includes. The position-editing test calls it
// to fill the form registry. The parameter type has to match the definition, because a different
// one would declare another overload and fail at link time.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// A filled unit is loaded first, so the zeros below prove that load(0) clears what the previous
// owner left and are not just the state of a new frame.
TEST_F(StaffFrame, OwnerZeroHasEmptyWorkTablesAndADisabledPanel)
{
    load(9301);
    EXPECT_TRUE(m_frame->PanelPersonnelButtons->isEnabled());
    load(0);
    EXPECT_EQ(m_frame->GridPersonnel->topLevelItemCount(), 0);
    EXPECT_EQ(m_frame->OwnerId(), 0);
    // The six work tables are counted through the data module, since they are read on the
    // connection the frame works with. The table name is streamed on failure to show which one
    // kept rows.
    for (const char *table : {"tmp_division_personnel", "tmp_faculty_personnel", "tmp_cathedra_personnel", "tmpCP",
                              "tmpCPdep", "tmpPF"}) {
        QVariant count;
        dm().GetValueFromSQL(count, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        EXPECT_EQ(xp::varToInt64(count), 0) << table;
    }
    EXPECT_FALSE(m_frame->PanelPersonnelButtons->isEnabled());
    EXPECT_FALSE(m_frame->NumNewPos->isEnabled());
    EXPECT_EQ(m_frame->RateTotal(), 0);
    EXPECT_EQ(m_frame->PersonCount(), 0);
}

// Unit 9301 has six slots. Five stand at the top of the tree and 9403 hangs under 9402 as a part
// of its rate, so the top list has five ids while the totals count six rows.
TEST_F(StaffFrame, TreeShowsMainRowsWithTheirPartsAndCountsTheTotals)
{
    load(9301);
    // Main rows by position, then the parts; a part whose main row is not
    // in the unit stays at the top.
    EXPECT_EQ(topIds(), (QList<qint32>{9407, 9402, 9401, 9405, 9404}));
    QTreeWidgetItem *engineer = m_frame->FindNodeById(9402);
    // An assertion and not an expectation, because child(0) is read next and would be null in a
    // node without children.
    ASSERT_EQ(engineer->childCount(), 1);
    EXPECT_EQ(m_frame->RowOf(engineer->child(0))->id, 9403);

    EXPECT_EQ(cell(9401, 0), QStringLiteral("010"));
    EXPECT_EQ(cell(9401, 1), QStringLiteral("Начальник отдела"));
    EXPECT_EQ(cell(9401, 2), QStringLiteral("Военный"));
    EXPECT_EQ(cell(9401, 7), QStringLiteral("Основное"));
    EXPECT_EQ(cell(9401, 9), QStringLiteral("Морозов Андрей Петрович"));
    EXPECT_EQ(cell(9401, 10), QStringLiteral("01.09.2024"));
    EXPECT_EQ(cell(9401, 12), QStringLiteral("Да"));
    EXPECT_EQ(cell(9403, 7), QStringLiteral("Совмещение"));
    // Rates are kept in hundredths and shown with a decimal comma: 50 becomes 0,50. The box with
    // fractional rates formats the same numbers with a point.
    EXPECT_EQ(cell(9403, 8), QStringLiteral("0,50"));
    EXPECT_EQ(cell(9402, 2), QStringLiteral("Гражданский"));

    // A vacant slot: "Нет", no date, no kind of employment, a full rate.
    const TStaffRow *vacant = m_frame->RowOf(m_frame->FindNodeById(9405));
    EXPECT_TRUE(vacant->IsVacant());
    EXPECT_EQ(vacant->mid, 0);
    // The saving test lists this slot as 9405:0:0, yet the tree row gives it 100. An unfilled slot
    // therefore counts as a full rate in the totals, not as nothing.
    EXPECT_EQ(vacant->rate_percent, 100);
    EXPECT_EQ(cell(9405, 9), QStringLiteral("Нет"));
    EXPECT_EQ(cell(9405, 10), QString());
    EXPECT_EQ(cell(9405, 7), QString());
    EXPECT_EQ(cell(9405, 8), QStringLiteral("1,00"));
    EXPECT_FALSE(m_frame->RowOf(m_frame->FindNodeById(9402))->IsVacant());

    // 100 + 100 + 50 + 100 + 100 + 50 hundredths; the military positions hold 150.
    EXPECT_EQ(m_frame->RateTotal(), 500);
    // Slots 9401 and 9407 give 100 + 50 = 150. The civil share is the rest: 9402, 9403, 9404 and
    // 9405 give 100 + 50 + 100 + 100 = 350, and both shares add up to the 500 above.
    EXPECT_EQ(m_frame->MilitaryRate(), 150);
    EXPECT_EQ(m_frame->CivilRate(), 350);
    // Each person once, in the kind of the first slot met (9201 on 9407, military).
    EXPECT_EQ(m_frame->PersonCount(), 3);
    EXPECT_EQ(m_frame->MilitaryPersons(), 1);
    EXPECT_EQ(m_frame->CivilPersons(), 2);
    // The first node takes the focus.
    ASSERT_TRUE(m_frame->SelectedRow());
    EXPECT_EQ(m_frame->SelectedRow()->id, 9407);
}

// The right is inserted before load(), so the tree is built with it. The full code goes into the
// cell and column 0 becomes 105 wide, while short_code in the row stays 010 for code that compares
// it.
TEST_F(StaffFrame, FullCodesJoinTheCodeParts)
{
    m_access.Levels.insert(QStringLiteral("Полные коды должностей"), QStringLiteral("Чтение"));
    load(9301);
    EXPECT_EQ(cell(9401, 0), QStringLiteral("01.010"));
    EXPECT_EQ(m_frame->RowOf(m_frame->FindNodeById(9401))->short_code, QStringLiteral("010"));
    EXPECT_EQ(m_frame->GridPersonnel->columnWidth(0), 105);
}

TEST_F(StaffFrame, HeaderClicksOrderTheMainRowsAndToggleTheDirection)
{
    load(9301);
    // By the person (the two slots of Морозов in either order), the parts last.
    auto sortedPair = [](QList<qint32> Ids) {
        std::sort(Ids.begin(), Ids.end());
        return Ids;
    };
    // The first click on column 9 sorts upwards and a second click on the same column turns the
    // direction round. The direction is read from the tail of OrderBy(), trimmed because of blanks
    // around the clause.
    m_frame->GridPersonnelHeaderClick(9);
    EXPECT_EQ(m_frame->OrderBy().trimmed().right(3), QStringLiteral("ASC"));
    EXPECT_EQ(topIds().mid(0, 2), (QList<qint32>{9405, 9402}));
    EXPECT_EQ(sortedPair(topIds().mid(2, 2)), (QList<qint32>{9401, 9407}));
    // Slot 9404 is a part whose main row is elsewhere. It stays last in both directions, so the
    // direction applies to the main rows and does not carry the parts to the front.
    EXPECT_EQ(topIds().mid(4), (QList<qint32>{9404}));
    m_frame->GridPersonnelHeaderClick(9);
    EXPECT_EQ(m_frame->OrderBy().trimmed().right(4), QStringLiteral("DESC"));
    EXPECT_EQ(sortedPair(topIds().mid(0, 2)), (QList<qint32>{9401, 9407}));
    EXPECT_EQ(topIds().mid(2), (QList<qint32>{9402, 9405, 9404}));
    // The focused slot stays focused through the reload.
    m_frame->SelectNode(m_frame->FindNodeById(9403));
    m_frame->GridPersonnelHeaderClick(1);
    ASSERT_TRUE(m_frame->SelectedRow());
    EXPECT_EQ(m_frame->SelectedRow()->id, 9403);
}

// The head is found through the code of the slot, 010, and his other main slot then carries that
// code in the work table as well: 9407 goes from 040 to 010.
TEST_F(StaffFrame, HeadIsThePersonOnTheSlotCoded010AndGetsTheCodeOnHisMainSlots)
{
    load(9301);
    EXPECT_EQ(m_frame->GetHeadMid(), 9201);
    // The stored table is asked here and the work table below. The 040 still found in the stored
    // row shows that the code is changed in the work copy and waits there for a save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM division_personnel WHERE dpid = 9407 AND code = '040'")),
              QStringLiteral("1"));
    QVariant code;
    dm().GetValueFromSQL(code, QStringLiteral("SELECT string_agg(dpid || '=' || code, ',' ORDER BY dpid) "
                                              "FROM tmp_division_personnel WHERE mid = 9201"));
    EXPECT_EQ(code.toString(), QStringLiteral("9401=010,9407=010"));
    // No slot coded "020".
    EXPECT_EQ(m_frame->GetDeputyHeadMid(), 0);

    // The second unit has its own head, so a value kept from 9301 would show up here as 9201.
    load(9302);
    EXPECT_EQ(m_frame->GetHeadMid(), 9203);
}

TEST_F(StaffFrame, AVacantHeadSlotGivesNoHead)
{
    // The vacancy is written to the stored row before load(), because the work tables are filled
    // from it. errorOf() gives an empty text when the statement went through.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE division_personnel SET mid = 0 WHERE dpid = 9406")).isEmpty());
    load(9302);
    EXPECT_EQ(m_frame->GetHeadMid(), 0);
    // With no unit loaded the answer is 0 too, so a caller sees one value for a vacant head slot
    // and for no unit.
    load(0);
    EXPECT_EQ(m_frame->GetHeadMid(), 0);
}

// Mode 2 edits, 1 reads and 0 gives nothing. The administrator's right works in any unit, as in
// the cases with 9302. The plain staff right works where the user holds a slot: full rights give 2
// in 9301 but 0 in 9302.
TEST_F(StaffFrame, AccessModesFollowTheRightsAndTheMembership)
{
    struct Case
    {
        const char *Admin;
        const char *Staff;
        qint32 Owner;
        int Mode;
    };
    // The user holds a slot of 9301, none of 9302.
    const Case cases[] = {
        {"Полный", "Нет", 9302, 2}, {"Нет", "Полный", 9301, 2}, {"Нет", "Полный", 9302, 0},
        {"Чтение", "Нет", 9302, 1}, {"Нет", "Чтение", 9301, 1}, {"Нет", "Нет", 9301, 0},
    };
    // Person 9201 is the one on slots 9401 and 9407, which is what makes 9301 his own unit in the
    // cases above.
    xpApp().UserInfo->Mid = 9201;
    for (const Case &c : cases) {
        m_access.Levels.insert(QStringLiteral("Штат. Администратор"), QString::fromUtf8(c.Admin));
        m_access.Levels.insert(QStringLiteral("Штат"), QString::fromUtf8(c.Staff));
        // A new frame for each case, built after the rights are set, so no mode or right worked
        // out for one case can reach the next.
        auto frame = std::make_unique<TPersonnelAssignmentFrame>();
        frame->Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                     QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"),
                     268435456, 0);
        frame->PrepareWorkTables(c.Owner);
        frame->LoadTree();
        const std::string label = std::string(c.Admin) + "/" + c.Staff + "/" + std::to_string(c.Owner);
        EXPECT_EQ(frame->SetOwnerAndAccess(c.Owner), c.Mode) << label;
        // Mode 0 counts as read-only as well: anything below 2 does.
        EXPECT_EQ(frame->ReadOnly(), c.Mode < 2) << label;
        EXPECT_EQ(frame->OwnerId(), c.Owner) << label;
    }
}

// The save takes the whole work table of the unit, not single differences. A changed row, a
// deleted row and a new row without a key are therefore enough to cover it, and the rows of 9302
// are compared to show that they stay out of it.
TEST_F(StaffFrame, ApplyChangesReplacesTheStoredRowsOfTheUnitByTheWorkTable)
{
    load(9301);
    // Taken before the save, to be compared with the same listing afterwards.
    const QString other = stored(9302);
    // What an action would do: change the work table and note it.
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_division_personnel SET rate = 75 WHERE dpid = 9403; "
                                   "DELETE FROM tmp_division_personnel WHERE dpid = 9404; "
                                   "INSERT INTO tmp_division_personnel (sdid, positionid, mid, rate) "
                                   "VALUES (9301, 9103, 9202, 25);"));
    // The noted text is an SQL comment and does nothing when run. It still has to be there, since
    // ApplyChanges() writes nothing while the list is empty.
    m_frame->AddPending(QStringLiteral("-- Новая должность"));
    {
        ModalDriver none;
        m_frame->ApplyChanges();
        EXPECT_TRUE(none.seen().isEmpty()) << none.seen().value(0).text.toStdString();
    }
    // The list is emptied after a successful save. Left filled, it would make the next save run
    // the same statements again.
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    const QString added = scalar(QStringLiteral("SELECT dpid FROM division_personnel WHERE sdid = 9301 AND rate = 25"));
    // The new slot took its key from the table's sequence.
    EXPECT_EQ(added, QStringLiteral("9501"));
    // Read as slot:rate:person. 9403 went from 50 to 75, 9404 is gone, and the new row of 25 has
    // its key. The vacant 9405 comes back as 0:0 although the tree shows it as a full rate.
    EXPECT_EQ(stored(9301), QStringLiteral("9401:100:9201,9402:100:9202,9403:75:9203,9405:0:0,9407:50:9201,"
                                           "9501:25:9202"));
    EXPECT_EQ(stored(9302), other);
}

// The work table is emptied on purpose. If the save ran without anything noted, it would replace
// the unit's rows with nothing, so the unchanged listing proves that the empty list stops it
// first.
TEST_F(StaffFrame, ApplyChangesWithoutCollectedStatementsWritesNothing)
{
    load(9301);
    const QString before = stored(9301);
    dm().ExecuteSQL(QStringLiteral("DELETE FROM tmp_division_personnel"));
    m_frame->ApplyChanges();
    EXPECT_EQ(stored(9301), before);
}

TEST_F(StaffFrame, AFailingStatementRollsBackShowsTheErrorAndLeavesTheConnectionUsable)
{
    load(9301);
    const QString before = stored(9301);
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_division_personnel SET rate = 10"));
    // A valid statement on a slot of another unit, placed before the failing one. Its effect could
    // not be hidden by the rewriting of 9301, so the rate of 100 found later can come from the
    // rollback alone.
    m_frame->AddPending(QStringLiteral("UPDATE division_personnel SET rate = 1 WHERE dpid = 9406"));
    m_frame->AddPending(QStringLiteral("UPDATE no_such_table SET x = 1"));
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // The box says it all; the owner's save stops without a second one.
    EXPECT_THROW(m_frame->ApplyChanges(), EAbort);
    ASSERT_EQ(boxes.seen().size(), 1);
    const QString report = boxes.seen()[0].text;
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(report.contains(QStringLiteral("Возникла ошибка ("))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral(") при движении персонального состава\r\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("no_such_table"))) << report.toStdString();
    // The changes wait for the next save.
    EXPECT_EQ(m_frame->Pending(), (QStringList{QStringLiteral("UPDATE division_personnel SET rate = 1 WHERE dpid = 9406"),
                                               QStringLiteral("UPDATE no_such_table SET x = 1")}));
    // Nothing of the script stayed, the statement before the failure included.
    EXPECT_EQ(stored(9301), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT rate FROM division_personnel WHERE dpid = 9406")), QStringLiteral("100"));
    // The work table keeps the edited state and the connection answers.
    QVariant rates;
    dm().GetValueFromSQL(rates, QStringLiteral("SELECT sum(rate) FROM tmp_division_personnel"));
    // Six rows at 10 each give 60. The rollback took back the stored rows but not the edits in the
    // work table, and the query also shows that the connection is not left in a failed
    // transaction.
    EXPECT_EQ(xp::varToInt64(rates), 60);
    m_frame->LoadTree();
    EXPECT_EQ(m_frame->RateTotal(), 60);
}

// Rates are summed by position, not by slot: 100 + 50 for one position is 150 and gets listed as
// 1.50, while two full rates make 200 and stay out of the box.
TEST_F(StaffFrame, FractionalRatesAreListedByPosition)
{
    load(9301);
    QStringList infos;
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        m_frame->CheckFractionalRates();
        for (const auto &b : boxes.seen())
            infos << b.text;
    }
    // Stops the test before infos[0] is read from an empty list.
    ASSERT_EQ(infos.size(), 1);
    // Диспетчер: 50; Инженер: 100 + 50; Техник: 100 + a full rate; Начальник отдела: 100.
    EXPECT_EQ(infos[0], QStringLiteral("Должности, сумма ставок которых не целые \r\n"
                                       "Диспетчер, сумма ставок  0.50 \r\nИнженер, сумма ставок  1.50 \r\n"));

    // The other unit has whole sums, and then no box appears at all, not even an empty one.
    load(9302);
    ModalDriver none;
    m_frame->CheckFractionalRates();
    EXPECT_TRUE(none.seen().isEmpty());
}

// Two guards work together. The key handler refuses a third digit while typing, and the change
// handler cuts text that came in another way.
TEST_F(StaffFrame, TheCopyFieldTakesAtMostTwoDigits)
{
    QChar digit(u'7');
    m_frame->NumNewPos->setValue(12);
    m_frame->NumNewPosKeyPress(digit);
    // The handler gets the character by reference and sets it to null to swallow the key. At 12
    // the field is full, so 7 is dropped; at 5 there is room, so 3 passes unchanged.
    EXPECT_TRUE(digit.isNull());
    m_frame->NumNewPos->setValue(5);
    QChar next(u'3');
    m_frame->NumNewPosKeyPress(next);
    EXPECT_EQ(next, QChar(u'3'));
    auto *edit = m_frame->NumNewPos->findChild<QLineEdit *>();
    {
        // A paste lands before the frame sees the text, the caret anywhere.
        const QSignalBlocker quiet(m_frame->NumNewPos);
        // While the blocker lives the spin box sends no signals, so the long text stays until the
        // handler is called by hand below.
        edit->setText(QStringLiteral("123"));
        edit->setCursorPosition(1);
    }
    m_frame->NumNewPosChange();
    // The first two digits stay and the caret goes to the end of what is left, from 1 to 2, so
    // typing goes on after the kept digits.
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(edit->cursorPosition(), 2);
}

// The calls run in the order the owner uses: work tables, tree, access, then a selected slot. The
// buttons are checked after the selection, because choosing a row must not switch them on again in
// a read-only frame.
TEST_F(StaffFrame, TheActionButtonsFollowTheAccessTheOwnerOpensTheFrameWith)
{
    struct Case
    {
        const char *Admin;
        int Mode;
    };
    for (const Case &c : {Case{"Полный", 2}, Case{"Чтение", 1}}) {
        SCOPED_TRACE(c.Admin);
        m_access.Levels.insert(QStringLiteral("Штат. Администратор"), QString::fromUtf8(c.Admin));
        m_access.Levels.insert(QStringLiteral("Штат"), QStringLiteral("Нет"));
        // As the unit's record form opens its record: the rows, then the access.
        auto frame = std::make_unique<TPersonnelAssignmentFrame>();
        frame->Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                     QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"),
                     268435456, 0);
        frame->PrepareWorkTables(9301);
        frame->LoadTree();
        ASSERT_EQ(frame->SetOwnerAndAccess(9301), c.Mode);
        frame->SelectNode(frame->FindNodeById(9401));
        const bool editable = c.Mode == 2;
        EXPECT_EQ(frame->ReadOnly(), !editable);
        for (TAdvGlowButton *b : {frame->PositionAddButton, frame->PositionDeleteButton, frame->CloneButton,
                                  frame->FamilyEditButton, frame->DeputyAddButton, frame->DeputyDeleteButton,
                                  frame->btnCancelDeputy, frame->PersonnelAddButton, frame->PersonnelDeleteButton,
                                  frame->PersonnelEditButton, frame->PersonnelEditButton1, frame->btnCancelAppointment,
                                  frame->btnCancelTransfer, frame->RestoreButton})
            EXPECT_EQ(b->isEnabled(), editable) << b->objectName().toStdString();
        // Checked for the editing mode; with read rights the test says nothing about the copy
        // field.
        if (editable)
            EXPECT_TRUE(frame->NumNewPos->isEnabled());
    }
}

// Three outcomes of one button: an occupied slot and a part of a split rate are refused with their
// own messages, a vacant whole slot goes without a question.
TEST_F(StaffFrame, DeletingAPositionKeepsOccupiedAndSplitSlots)
{
    load(9301);
    struct Case
    {
        qint32 Id;
        const char *Box;
        bool Deleted;
    };
    for (const Case &c : {Case{9401, "На должность назначен сотрудник, удаление невозможно.", false},
                          Case{9404, "Перераспределите ставки, и запись будет удалена автоматически", false},
                          Case{9405, "", true}}) {
        // Taken anew for each case, so a refusal is compared with the rows as they stood just
        // before the click.
        const QString before = workRows(dm());
        m_frame->SelectNode(m_frame->FindNodeById(c.Id));
        ModalDriver driver;
        // An empty text marks the case without a box, and then no press is prepared.
        if (*c.Box)
            driver.press(QStringLiteral("Ок"));
        m_frame->PositionDeleteButton->click();
        QStringList seen;
        for (const auto &box : driver.seen())
            seen << box.text;
        EXPECT_EQ(seen.join(QLatin1Char('|')), QString::fromUtf8(c.Box)) << c.Id;
        EXPECT_EQ(workRows(dm()).contains(QString::number(c.Id) + QLatin1Char(':')), !c.Deleted) << c.Id;
        if (!c.Deleted)
            EXPECT_EQ(workRows(dm()), before) << c.Id;
    }
    // One note after three clicks: the two refusals added nothing. The blank at the end belongs to
    // the noted text.
    EXPECT_EQ(m_frame->Pending(), QStringList{QStringLiteral("-- Position deleted ")});
    EXPECT_FALSE(m_frame->FindNodeById(9405));
}

// Slot 9407 holds 50 and is refused, slot 9402 holds 100 and is copied. The copy keeps what
// describes the position and drops the person, the date and the link to a main slot.
TEST_F(StaffFrame, OnlyAFullRateIsCopiedAsAVacantSlot)
{
    load(9301);
    m_frame->SelectNode(m_frame->FindNodeById(9407));
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        m_frame->CloneButton->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().front().text, QStringLiteral("Копировать можно только полные ставки "));
    }
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    // These two columns are filled first, so the copy can show that it carries them over.
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_division_personnel SET vus = '021100', tariff = '12' WHERE dpid = 9402"));
    m_frame->SelectNode(m_frame->FindNodeById(9402));
    m_frame->CloneButton->click();
    QVariant copy;
    // concat_ws leaves nulls out without a gap, which would shift the fields. The coalesce calls
    // keep the main slot, the person and the date in their places as -1, -1 and a dash.
    dm().GetValueFromSQL(copy, QStringLiteral("SELECT concat_ws(':', coalesce(main_dpid, -1), coalesce(mid, -1), sdid, positionid, "
                                              "rate, pos_overlay, vus, tariff, code, coalesce(date::text, '-')) "
                                              "FROM tmp_division_personnel WHERE dpid > 9500"));
    EXPECT_EQ(copy.toString(), QStringLiteral("-1:-1:9301:9102:100:f:021100:12:030:-"));
    EXPECT_EQ(m_frame->Pending(), QStringList{QStringLiteral("-- Position copied ")});
    // The row is looked up twice so that a missing node gives an empty text and a readable
    // failure, not a null access. Finding it also shows that the tree was rebuilt with the new key
    // 9501.
    EXPECT_EQ(m_frame->RowOf(m_frame->FindNodeById(9501)) ? m_frame->RowOf(m_frame->FindNodeById(9501))->position
                                                           : QString(),
              QStringLiteral("Инженер"));
}

// One click adds as many slots as the copy field says, here 3. The position's code 7.45.012 is
// spread from its end: 012 to code, 45 to code2 and 7 to code3.
TEST_F(StaffFrame, AddedPositionsAreVacantFullRatesWithTheirCodesSplit)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE positions SET main_position_code = '7.45.012', "
                                            "part_time_position_code = '03', razdel = 1 WHERE pid = 9103"))
                    .isEmpty());
    load(9301);
    m_frame->NumNewPos->setValue(3);
    {
        ModalDriver driver;
        driver.leaveOpen();
        // Closing the selector without a choice must add no rows and note nothing, or the next
        // save would rewrite the unit for no reason.
        driver.closeWindow();
        m_frame->PositionAddButton->click();
    }
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    {
        ModalDriver driver;
        driver.leaveOpen();
        driver.then([](QWidget *) {
            TPositionSelector *f = nullptr;
            // The callback is handed a widget but looks for the selector itself among the visible
            // top windows, since another one may be open at that moment. The assertion leaves just
            // this lambda, not the whole test.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TPositionSelector *>(top); p && p->isVisible())
                    f = p;
            ASSERT_TRUE(f);
            f->DataSource()->LocateID(9103);
            f->SelectButton->click();
        });
        m_frame->PositionAddButton->click();
    }
    QVariant added;
    dm().GetValueFromSQL(added, QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), coalesce(mid, -1), "
                                               "positionid, rate, pos_overlay, code, code2, code3, code4), ',' ORDER BY dpid) "
                                               "FROM tmp_division_personnel WHERE dpid > 9500"));
    EXPECT_EQ(added.toString(), QStringLiteral("9501:-1:-1:9103:100:f:012:45:7:3,9502:-1:-1:9103:100:f:012:45:7:3,"
                                               "9503:-1:-1:9103:100:f:012:45:7:3"));
    // Three rows give a single note, as the note marks the work table as changed and does not
    // describe single rows.
    EXPECT_EQ(m_frame->Pending(), QStringList{QStringLiteral("-- position added ")});
    EXPECT_TRUE(m_frame->FindNodeById(9503));
}

// The same button is used twice: the form is closed without saving, then saved. The note has to
// depend on the outcome of the form, not on its having been opened.
TEST_F(StaffFrame, EditingAPositionNotesItOnlyWhenTheFormSaved)
{
    xp::TModuleRegistry modules;
    // The registry outlives the test, so it is emptied before the module registers its forms and
    // again at the end.
    EditFormRegistry().Clear();
    registerPersonnelModule(modules);
    load(9301);
    m_frame->SelectNode(m_frame->FindNodeById(9402));
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.closeWindow();
        m_frame->FamilyEditButton->click();
    }
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) {
            auto *f = qobject_cast<TxpPositionAssignmentEditForm *>(w);
            ASSERT_TRUE(f) << w->metaObject()->className();
            f->edtTariff->setText(QStringLiteral("14"));
            // The form's own save handler is called, so the value goes the way a user's edit would
            // and reaches the work table, not the stored one.
            f->SaveButtonClick();
        });
        m_frame->FamilyEditButton->click();
    }
    EXPECT_EQ(m_frame->Pending(), QStringList{QStringLiteral("-- Position edited ")});
    QVariant tariff;
    dm().GetValueFromSQL(tariff, QStringLiteral("SELECT tariff FROM tmp_division_personnel WHERE dpid = 9402"));
    EXPECT_EQ(tariff.toString(), QStringLiteral("14"));
    // The comment line alone makes the save copy the work table back.
    m_frame->ApplyChanges();
    EXPECT_EQ(scalar(QStringLiteral("SELECT tariff FROM division_personnel WHERE dpid = 9402")), QStringLiteral("14"));
    EditFormRegistry().Clear();
}

} // namespace
