// Transfers on the division's page "Штат" through the movement form: inside
// the unit, to another division, faculty or cathedra, and to a new place of
// service, stored by the division's "Сохранить".

#include "StaffMovesFixture.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"

#include <QTest>

#include <functional>

namespace {

using xp::testing::ModalDriver;

// Two orders "15" of 20 February 2030, 9981 of transfer and 9985 of transfer
// to a new place of service (the movement form offers each only for its
// move); a vacant full-rate engineer row 9408 here and
// a vacant technician row 9409 in the other division; a faculty whose vacant
// engineer row keeps person 0, a cathedra whose vacant technician row has a
// null person; an outside organisation whose name holds quotes.
const char *const TransferFixture =
    "INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type) "
    "SELECT v.id, 'O', '15', '2030-02-20', 'Начальника института', 29, st.order_sub_type "
    "FROM (VALUES (9981, '22'), (9985, '25')) v(id, code) "
    "JOIN order_sub_type st ON st.order_type_id = 29 AND st.code = v.code;"
    "INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay) VALUES "
    "(9408, 9301, 9102, NULL, 100, false), (9409, 9302, 9103, NULL, 100, false);"
    "INSERT INTO faculty (idfaculty, faculty) VALUES (9311, 'Факультет связи');"
    "INSERT INTO faculty_personnel (fpid, facultyid, positionid, mid, rate, pos_overlay) VALUES (9601, 9311, 9102, 0, 100, false);"
    "INSERT INTO cathedras (idcathedra, cathedra) VALUES (9321, 'Кафедра тактики');"
    "INSERT INTO cathedra_personnel (cpid, cid, positionid, mid, rate, pos_overlay) VALUES (9701, 9321, 9103, NULL, 100, false);"
    "INSERT INTO xp_clients (idclient, shortname, name) VALUES (9951, 'Вектор', 'ООО \"Вектор\" д''Арк');";

// Each test runs against a freshly opened division 9301. A move drives the movement form and
// changes the form's work tables and its list of pending statements. saveDivision then stores
// them, so the tests check work tables and frame before the save and the real tables after it. The
// fixture's m_form is replaced by every openDivision, so frame() must be asked anew after it. A
// test that changes staff rows in the database after SetUp reopens the division before moving
// anyone.
class StaffTransfer : public org_form_tests::StaffMoves
{
protected:
    // The order matters: the base prepares the divisions and posts that the transfer rows refer
    // to, and the form is opened last so that it loads those rows too. A failed assertion here
    // makes GoogleTest skip the test body, so no test runs without a form.
    void SetUp() override
    {
        StaffMoves::SetUp();
        sql(QString::fromUtf8(TransferFixture));
        ASSERT_TRUE(openDivision());
    }
    // Every stored staff row of both divisions but the given ones, in full.
    QString storedRowsBut(const QList<qint32> &Left)
    {
        // The coalesce calls below matter because concat_ws leaves out nulls: without them a row
        // with no person would shift its later fields and could look equal to a different row.
        // Left must hold at least one key, since an empty list gives NOT IN (), which PostgreSQL
        // rejects.
        QStringList keys;
        for (qint32 k : Left)
            keys << QString::number(k);
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), sdid, positionid, "
                                     "coalesce(mid, 0), coalesce(rate, -1), pos_overlay, coalesce(date::text, '-'), "
                                     "coalesce(orderid, 0), coalesce(deputy_mid, 0), coalesce(deputy_date_end::text, '-')), "
                                     "',' ORDER BY dpid) FROM division_personnel WHERE dpid NOT IN (%1)")
                          .arg(keys.join(u',')));
    }
    // Fills the target of a transfer out. pick sets just the key in the field's tag, so the
    // visible text has to be set separately.
    static void outTo(QWidget *f)
    {
        pick(f, "edStructureOutUnit", 9951);
        field<TqdmButtonEdit>(f, "edStructureOutUnit")->setText(QStringLiteral("Вектор"));
    }
    // Builds the Fill step for a move to a unit: Kind 0 is a division, 1 a faculty, 2 a cathedra.
    // Row is the key of the staff row to take there (dpid, fpid or cpid), not the position's id.
    // Rate is the text of the combo with a decimal comma, so "0,5" ends up stored as 50 and "1,00"
    // as 100.
    static std::function<void(QWidget *)> to(int Kind, qint32 Unit, qint32 Row, const char *Rate)
    {
        // Captured by value because the function runs later, inside the modal form, when the
        // arguments of to() are gone. Rate is copied as a pointer, so it must point to text that
        // outlives the move, such as a literal.
        return [=](QWidget *f) {
            combo(f, "edStructureUnitType")->setCurrentIndex(Kind);
            pick(f, "edStructureUnit", Unit);
            pick(f, "edPosition", Row);
            combo(f, "cxRate")->setCurrentText(QString::fromUtf8(Rate));
        };
    }
};

// The holder of 9402 takes half of the vacant full-rate row 9408 in the same division. The target
// keeps 50 and a new vacant row 9501 hangs under it with the other 50, while 9402 stays as a
// vacant row at 100.
TEST_F(StaffTransfer, InsideTheUnitTheTargetIsSplitTheRowLeftIsVacantAndTheDeputyEnds)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE division_personnel SET deputy_type = 'ВРИО', deputy_mid = 9203, "
                                            "deputy_date_start = '2020-01-10', deputy_orderid = 9981 WHERE dpid = 9402"))
                    .isEmpty());
    // SetUp opened the form before the deputy was written, so it is opened again to load him.
    ASSERT_TRUE(openDivision());
    const QStringList texts = move(frame()->PersonnelEditButton, 9402,
                                   [](QWidget *f) {
                                       // The usual target first, then both overlay combos at index
                                       // 1, which the work table shows below as pos_overlay t and
                                       // pos_overlay_type 1.
                                       to(0, 9301, 9408, "0,5")(f);
                                       combo(f, "cxOverlay")->setCurrentIndex(1);
                                       combo(f, "cxOverlayType")->setCurrentIndex(1);
                                   },
                                   {QStringLiteral("Ок")});
    // One box besides the movement form and its pickers: the warning about the deputy. The
    // assertion must stop the test, as texts[0] is read next.
    ASSERT_EQ(texts.size(), 1);
    expectHoldersDeputyEnded(texts[0]);
    // Fields are dpid, main_dpid, mid, rate, overlay, overlay type and date, with -1 or '-' for
    // null. So the row left has person 0 and the move's date, whereas the split-off row 9501 has a
    // null person and no date.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), coalesce(mid, -1), rate, "
                                  "pos_overlay, coalesce(pos_overlay_type, -1), coalesce(date::text, '-')), ',' ORDER BY dpid) "
                                  "FROM tmp_division_personnel WHERE dpid IN (9402, 9408) OR main_dpid = 9408")),
              QStringLiteral("9402:-1:0:100:f:-1:2030-03-01,9408:-1:9202:50:t:1:2030-03-01,9501:9408:-1:50:f:-1:-"));
    EXPECT_EQ(frame()->RowOf(frame()->FindNodeById(9408))->mid, 9202);
    EXPECT_TRUE(frame()->RowOf(frame()->FindNodeById(9402))->IsVacant());
    // 9501 is left out as well because the save adds it. Were it stored under another key, the
    // comparison after the save would fail.
    const QString others = storedRowsBut({9402, 9408, 9501});
    saveDivision();
    // The query matches both rows, ordered by dpid, and the expected value is that of the first,
    // 9402. Row 9408 is checked through stored() further down.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(mid, 0), rate) FROM division_personnel "
                                    "WHERE dpid IN (9402, 9408) ORDER BY dpid")),
              QStringLiteral("0:100"));
    EXPECT_EQ(storedRowsBut({9402, 9408, 9501}), others);
    EXPECT_EQ(stored(9301).contains(QStringLiteral("9408:50:9202")), true) << stored(9301).toStdString();
    // The history's sdid carries the kind of unit as a high bit: 9301 | 268435456 is 268444757 for
    // a division. is_overlay is f although the target row was taken with overlay t, so the flag
    // does not follow the target.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', name, osnovanie, datebeginstag, post, structpodr, sdid, positionid, "
                                    "idorder, is_overlay) FROM xp_teacher_stag WHERE mid = 9202")),
              QStringLiteral("Перевод:№ 15 от 20.02.2030:2030-03-01:Инженер:Отдел кадров:%1:9102:9981:f").arg(9301 | 268435456));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', \"Position\", workstatus) FROM xp_personal_file WHERE mid = 9202")),
              QStringLiteral("9102:Работает"));
}

// Both cases move the same person from 9402 within one test, so the end of the loop must undo what
// the save stored before the next pass opens the division again.
TEST_F(StaffTransfer, ToAFacultyOrACathedraTheStoredVacantRowTakesThePersonWithHistoryAndPersonalFile)
{
    // Table, Key and Owner are put into the SQL as names, since the two kinds of unit keep their
    // staff in different tables. Code is the sdid expected in the history: the plain key for a
    // faculty, and for a cathedra the key with 0x20000000 set, 9321 giving 536880233.
    struct Case
    {
        int Kind;
        qint32 Unit, Row, Position;
        const char *Table, *Key, *Owner, *UnitName;
        qint64 Code;
    };
    for (const Case &c : {Case{1, 9311, 9601, 9102, "faculty_personnel", "fpid", "facultyid", "Факультет связи", 9311},
                          Case{2, 9321, 9701, 9103, "cathedra_personnel", "cpid", "cid", "Кафедра тактики",
                               9321 | 0x20000000}}) {
        // Names the table in a failure message, as both cases run through the same checks.
        SCOPED_TRACE(c.Table);
        ASSERT_TRUE(openDivision());
        // No answers are passed because this holder has no deputy to be warned about.
        move(frame()->PersonnelEditButton, 9402, to(c.Kind, c.Unit, c.Row, "1,00"));
        EXPECT_EQ(frame()->RowOf(frame()->FindNodeById(9402))->mid, 0);
        // Before the save only the cathedra move has a row in tmpPF; for the faculty the aggregate
        // over no rows is null, read as "". The personal file is nevertheless expected to be
        // updated in both cases after the save.
        EXPECT_EQ(work(QStringLiteral("SELECT string_agg(pid || ':' || mid, ',') FROM tmpPF")),
                  c.Kind == 2 ? QStringLiteral("9103:9202") : QString());
        saveDivision();
        // The row kept with person 0 (or null) is the one taken: no extra row.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', %2, mid, rate, date, orderid), ',') FROM %1 "
                                        "WHERE %3 = %4 AND mid = 9202")
                             .arg(QLatin1String(c.Table), QLatin1String(c.Key), QLatin1String(c.Owner))
                             .arg(c.Unit)),
                  QStringLiteral("%1:9202:100:2030-03-01:9981").arg(c.Row));
        // Read by person alone, so the table may hold just one entry for 9202. That is why the
        // loop clears xp_teacher_stag at its end. The first arg call fills %1 and %2 together, the
        // next two fill %3 and %4 in turn.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', name, osnovanie, datebeginstag, post, structpodr, sdid, "
                                        "positionid, idorder, is_overlay) FROM xp_teacher_stag WHERE mid = 9202")),
                      QStringLiteral("Перевод:№ 15 от 20.02.2030:2030-03-01:%1:%2:%3:%4:9981:f")
                          .arg(c.Kind == 1 ? QStringLiteral("Инженер") : QStringLiteral("Техник"),
                               QString::fromUtf8(c.UnitName))
                          .arg(c.Code)
                          .arg(c.Position));
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', \"Position\", workstatus) FROM xp_personal_file WHERE mid = 9202")),
                  QStringLiteral("%1:Работает").arg(c.Position));
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(mid, 0) FROM division_personnel WHERE dpid = 9402")),
                  QStringLiteral("0"));
        // Back for the next case.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE division_personnel SET mid = 9202 WHERE dpid = 9402;"
                                                "DELETE FROM xp_teacher_stag; UPDATE %1 SET mid = NULL WHERE %2 = %3")
                                     .arg(QLatin1String(c.Table), QLatin1String(c.Key))
                                     .arg(c.Row))
                        .isEmpty());
    }
}

// Row 9403 is a half-rate post held by combination, so moving its holder must leave the person's
// main record alone. The stored row 9409 is taken at 50 and its other half becomes a vacant row
// under it.
TEST_F(StaffTransfer, ACombinedHolderMovedToADivisionTakesTheStoredRowWithoutHistoryOrPersonalFile)
{
    move(frame()->PersonnelEditButton, 9403, to(0, 9302, 9409, "0,5"));
    // Looked at before the save, while the statements are still waiting: neither table may be
    // mentioned in them. The stored values are checked again at the end.
    for (const QString &p : frame()->Pending())
        EXPECT_FALSE(p.contains(QLatin1String("xp_personal_file")) || p.contains(QLatin1String("xp_teacher_stag")))
            << p.toStdString();
    saveDivision();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', mid, rate, date, orderid) FROM division_personnel WHERE dpid = 9409")),
              QStringLiteral("9203:50:2030-03-01:9981"));
    // The remainder of the split: 100 less the 50 taken, found through main_dpid since its own key
    // is not fixed here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(mid, 0), rate) FROM division_personnel WHERE main_dpid = 9409")),
              QStringLiteral("0:50"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_teacher_stag WHERE mid = 9203")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(\"Position\", 0) FROM xp_personal_file WHERE mid = 9203")),
              QStringLiteral("0"));
}

// Three refusals: a vacant row gives no window at all, while the holder with the security
// administrator role and the holder of a main post who also has a combined one each give a single
// message. None may leave a pending statement.
TEST_F(StaffTransfer, AVacantRowIsNotMovedAndTransfersOutAreRefusedForAnAdministratorOrAKeptPost)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO permission_groups (pmid, name, is_sec_admin) VALUES "
                                            "(9901, 'Администраторы безопасности', 1);"
                                            "INSERT INTO permission2mid (pmid, mid) VALUES (9901, 9203)"))
                    .isEmpty());
    {
        // A driver with no steps just records windows, so an empty seen() proves that neither
        // button opened one. The block ends its life before the next driver is created. The second
        // button needs no new click on the slot, as 9405 is still selected.
        ModalDriver none;
        press(frame()->PersonnelEditButton, 9405);
        QTest::mouseClick(frame()->PersonnelEditButton1, Qt::LeftButton);
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // The role was given to 9203, the holder of 9403, after the form had been opened. Its refusal
    // without reopening shows that roles are looked up when the button is pressed.
    for (const auto &[row, text] :
         {std::pair{9403, "Перевод пользователя с ролью \"Администратор безопасности информации\" невозможно. Сначала "
                          "необходимо исключить из роли"},
          std::pair{9401, "Невозможно перевести сотрудника с основной должности, так как он остаётся на должности по "
                          "совмещению \r\n\r\nДиспетчер (Отдел кадров)"}}) {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        press(frame()->PersonnelEditButton1, row);
        // Exactly one window means that the movement form did not open after the message. It also
        // guards the access to the first element.
        ASSERT_EQ(driver.seen().size(), 1) << row;
        EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8(text));
    }
    EXPECT_TRUE(frame()->Pending().isEmpty());
}

// The row is held by 9203 and exists in the work table alone, so the refusal must come from its
// key and not from vacancy.
TEST_F(StaffTransfer, ARowOfANegativeKeyIsNeitherTransferredNorMovedOut)
{
    // A held row of the work table that was never stored.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay) "
                                   "VALUES (-7, 9301, 9103, 9203, 100, false)"));
    // The row was inserted behind the frame's back, so the tree has to be rebuilt before the slot
    // can be found and clicked.
    frame()->LoadTree();
    ASSERT_TRUE(frame()->FindNodeById(-7));
    // Rules out the vacant-row refusal, which would make the test pass for the wrong reason.
    ASSERT_FALSE(frame()->RowOf(frame()->FindNodeById(-7))->IsVacant());
    const QString before = xp::testing::workRows(dm());
    ModalDriver none;
    press(frame()->PersonnelEditButton, -7);
    QTest::mouseClick(frame()->PersonnelEditButton1, Qt::LeftButton);
    EXPECT_TRUE(none.seen().isEmpty());
    // Beyond opening no window, the two buttons must leave the work rows exactly as they were.
    EXPECT_EQ(xp::testing::workRows(dm()), before);
    EXPECT_TRUE(frame()->Pending().isEmpty());
}

// The row outlives its holder here, so the deputy stays on it with an end date instead of being
// erased. The vacated row is stored without a date of its own.
TEST_F(StaffTransfer, ATransferOutEndsTheHoldersDeputyOnTheTransferDate)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE division_personnel SET deputy_type = 'ВРИО', deputy_mid = 9203, "
                                            "deputy_date_start = '2020-01-10', deputy_orderid = 9981 WHERE dpid = 9402"))
                    .isEmpty());
    ASSERT_TRUE(openDivision());
    const QStringList texts = move(frame()->PersonnelEditButton1, 9402, outTo, {QStringLiteral("Ок")});
    ASSERT_EQ(texts.size(), 1);
    expectHoldersDeputyEnded(texts[0]);
    // Taken after the move and before the save, so the later comparison shows what the save does
    // to the other rows.
    const QString others = storedRowsBut({9402});
    saveDivision();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', deputy_mid, deputy_date_end) FROM division_personnel "
                                    "WHERE dpid = 9402")),
              QStringLiteral("9203:2030-03-01"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT workstatus FROM xp_personal_file WHERE mid = 9202")),
              QStringLiteral("Переведен к новому месту службы"));
    // The row left is vacant at its full rate; nobody else lost a post.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(mid, 0), rate, coalesce(date::text, '-')) "
                                    "FROM division_personnel WHERE dpid = 9402")),
              QStringLiteral("0:100:-"));
    EXPECT_EQ(storedRowsBut({9402}), others);
}

// Both halves under 9402 are vacant once the holder of 9403 leaves, so they become one row: 9410
// goes from 50 to 100 and 9403 disappears.
TEST_F(StaffTransfer, ATransferOutOfAPartsHolderWithADeputyMergesThatPartAndTouchesNoOtherRow)
{
    ASSERT_NO_FATAL_FAILURE(givePartADeputy());
    // Both parts are excluded, as one is removed and the other grows. Any other difference after
    // the save would mean that the merge reached a wrong row.
    const QString others = storedRowsBut({9403, 9410});
    const QStringList texts = move(frame()->PersonnelEditButton1, 9403, outTo, {QStringLiteral("Ок")});
    // An assertion inside a helper returns from that helper only; the wrapper is what stops the
    // test itself.
    ASSERT_NO_FATAL_FAILURE(expectDeputyEndWarned(texts));
    // In the work table already: the part left went into the vacant one.
    EXPECT_EQ(frame()->FindNodeById(9403), nullptr);
    // The node must exist before RowOf is dereferenced below.
    ASSERT_TRUE(frame()->FindNodeById(9410));
    EXPECT_EQ(frame()->RowOf(frame()->FindNodeById(9410))->rate_percent, 100);
    EXPECT_TRUE(frame()->RowOf(frame()->FindNodeById(9410))->IsVacant());
    saveDivision();
    // With 9403 deleted there is no staff row left to carry the deputy's end date, so it is looked
    // for in deputy_history under the old position key.
    expectPartMergedAndDeputyHistoryEnded();
    EXPECT_EQ(storedRowsBut({9403, 9410}), others);
    EXPECT_EQ(scalar(QStringLiteral("SELECT workstatus FROM xp_personal_file WHERE mid = 9203")),
              QStringLiteral("Переведен к новому месту службы"));
}

// The merge removes row 9403, so the deputy has to be ended on it first. The end date is therefore
// expected in tmpCPdep under 9403 even though the tree no longer has that node.
TEST_F(StaffTransfer, ATransferInsideOfAPartsHolderWithADeputyEndsTheDeputyBeforeThePartIsMerged)
{
    ASSERT_NO_FATAL_FAILURE(givePartADeputy());
    const QStringList texts =
        move(frame()->PersonnelEditButton, 9403, to(0, 9301, 9408, "0,5"), {QStringLiteral("Ок")});
    expectPartsDeputyEnded(texts);
    saveDivision();
    expectPartMergedAndDeputyHistoryEnded();
}

// Both persons get the new status, a cleared Position and a history entry. The login is blocked
// and the roles removed just for 9202, who has no other post; 9203 keeps both login and role.
TEST_F(StaffTransfer, ATransferOutBlocksTheLoginOnlyOfAPersonWhoHeldThisOneStoredPosition)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO permission_groups (pmid, name) VALUES (9902, 'Кадры');"
                                            "INSERT INTO permission2mid (pmid, mid) VALUES (9902, 9202), (9902, 9203);"
                                            "UPDATE struct_divisions SET f_director_mid = 9202 WHERE sdid = 9302;"
                                            "UPDATE xp_personal_file SET \"Position\" = 9102 WHERE mid = 9202;"
                                            "UPDATE xp_personal_file SET \"Position\" = 9101 WHERE mid = 9203"))
                    .isEmpty());
    // The current user, expected below as block_mid. It lives in the application object and
    // outlasts the test, so TearDown sets it back to 0.
    xpApp().UserInfo->Mid = 9201;
    // 9202 holds only the engineer row; 9203 keeps his head post in the other division.
    struct Case
    {
        // Blocked is the text of blocked, block_mid and the date check. For 9203 it is a bare "0",
        // because concat_ws drops the null block_mid and the null comparison.
        qint32 Row, Person;
        const char *Overlay, *Blocked, *Roles, *Position;
    };
    for (const Case &c : {Case{9402, 9202, "f", "1:9201:t", "0", "0"}, Case{9403, 9203, "t", "0", "1", "0"}}) {
        SCOPED_TRACE(c.Row);
        ASSERT_TRUE(openDivision());
        move(frame()->PersonnelEditButton1, c.Row,
             [](QWidget *f) { pick(f, "edStructureOutUnit", 9951);
                                           // The name holds double quotes and an apostrophe, so
                                           // the history check below also proves that it reaches
                                           // the database unbroken.
                                           field<TqdmButtonEdit>(f, "edStructureOutUnit")->setText(QStringLiteral("ООО \"Вектор\" д'Арк")); });
        // Either outcome counts as left: the row may stay as a vacant one, or be merged into
        // another vacant part and vanish from the tree.
        EXPECT_TRUE(frame()->RowOf(frame()->FindNodeById(c.Row)) == nullptr ||
                    frame()->RowOf(frame()->FindNodeById(c.Row))->IsVacant());
        saveDivision();
        // The end date is compared here, not the start date as for transfers inside. An outside
        // organisation has no sdid, hence -1. Both orders read "15", so idorder 9985 shows that
        // the one meant for transfers out was chosen.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', name, osnovanie, dateendstag, post, structpodr, "
                                        "coalesce(sdid, -1), idorder, is_overlay) FROM xp_teacher_stag WHERE mid = %1")
                             .arg(c.Person)),
                  QStringLiteral("Перевод к новому месту службы:№ 15 от 20.02.2030:2030-03-01:%1:ООО \"Вектор\" д'Арк:-1:9985:%2")
                      .arg(QStringLiteral("Инженер"), QLatin1String(c.Overlay)));
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', \"Position\", workstatus) FROM xp_personal_file WHERE mid = %1")
                             .arg(c.Person)),
                  QStringLiteral("%1:Переведен к новому месту службы").arg(QLatin1String(c.Position)));
        // The block's date is the client's today, not the server's.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(blocked, 0), block_mid, date_blocked = '%2'::date) "
                                        "FROM people WHERE mid = %1")
                             .arg(c.Person)
                             .arg(xp::today().toString(Qt::ISODate))),
                  QString::fromUtf8(c.Blocked));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM permission2mid WHERE mid = %1").arg(c.Person)),
                  QString::fromUtf8(c.Roles));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM division_personnel WHERE dpid = %1 AND coalesce(mid, 0) > 0")
                             .arg(c.Row)),
                  QStringLiteral("0"));
    }
    // 9202 was also set as director of division 9302, so leaving must clear that reference too, in
    // a division that was not the one opened.
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_director_mid FROM struct_divisions WHERE sdid = 9302")), QStringLiteral("0"));
}

// The lesson lies in the week of 4 to 10 March 2030, after the move's date of 1 March, and has two
// teachers, so that removing one can be told from emptying the list.
TEST_F(StaffTransfer, LessonsAfterTheDateAreClearedOnlyWithTheOwnersSaveOrKeptWithNo)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (9901, 'Основной', 9801);"
                                 "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES "
                                 "(9901, '10 неделя', '2030-03-04', '2030-03-10', 9901);"
                                 "INSERT INTO groupname (gid, name) VALUES (9961, 'СВ-21');"
                                 "INSERT INTO group_history (gid, school_year, name) VALUES (9961, 9801, 'СВ-21');"
                                 "INSERT INTO courses (cid, title) VALUES (9971, 'Тактика');"
                                 "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid) VALUES "
                                 "(9951, 9901, 2, 1, 9961, 9971, ARRAY[9202, 9201]);"))
                    .isEmpty());
    // Answering "Нет" must abandon the move completely: no pending statement, and 9202 still on
    // the row. This lets the same row be moved again below without reopening the division.
    const QStringList kept = move(frame()->PersonnelEditButton1, 9402, outTo, {QStringLiteral("Нет")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("Невозможно перевести сотрудника, поскольку он включен в список (")) &&
                kept[0].endsWith(QStringLiteral("). Очистить расписание?")))
        << kept[0].toStdString();
    EXPECT_TRUE(frame()->Pending().isEmpty());
    EXPECT_EQ(frame()->RowOf(frame()->FindNodeById(9402))->mid, 9202);

    move(frame()->PersonnelEditButton1, 9402, outTo, {QStringLiteral("Да")});
    // The owner not saved yet (or cancelled): the lessons are still hers.
    EXPECT_EQ(scalar(QStringLiteral("SELECT array_to_string(teacher_mid, '/') FROM qdm_schedule WHERE sheid = 9951")),
              QStringLiteral("9202/9201"));
    // The answer "Да" takes effect only now: 9202 is taken out of the teachers, while 9201 and the
    // lesson itself remain.
    saveDivision();
    EXPECT_EQ(scalar(QStringLiteral("SELECT array_to_string(teacher_mid, '/') FROM qdm_schedule WHERE sheid = 9951")),
              QStringLiteral("9201"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT workstatus FROM xp_personal_file WHERE mid = 9202")),
              QStringLiteral("Переведен к новому месту службы"));
}

} // namespace
