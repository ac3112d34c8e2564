// Undoing an appointment or a transfer on the staff frame, and restoring a
// dismissed person to a vacant row.

#include "StaffFrameFixture.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpPersonnelEditFormUnit.h"
#include "Clock.h"

#include <QDialog>

#include <functional>

namespace {

using xp::testing::ModalDriver;

// The bit 268435456 is 2^28 and 9301 does not contain it, so the OR equals a sum: 268444757, the
// sdid that the history rows carry for division 9301. In the same way 9302 becomes 268444758.
constexpr qint64 OfficeCode = 9301 | 268435456;
constexpr qint64 SignalsCode = 9302 | 268435456;

// An order of 20 February 2030 on the engineer row 9402 of Ершова (9202),
// whose appointment two days ago is her only history (the transfer kept for
// the undo is dated after the order); a vacant head row 9410
// in the other division; a vacant engineer row 9408 here.
const char *const UndoFixture =
    "INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type) "
    "SELECT 9981, 'O', '15', '2030-02-20', 'Начальника института', 29, st.order_sub_type "
    "FROM order_sub_type st WHERE st.order_type_id = 29 AND st.code = '21';"
    "UPDATE division_personnel SET orderid = 9981 WHERE dpid = 9402;"
    "INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay) VALUES "
    "(9408, 9301, 9102, NULL, 100, false), (9410, 9302, 9101, NULL, 100, false);"
    "UPDATE xp_personal_file SET \"Position\" = 9102 WHERE mid = 9202;"
    "INSERT INTO xp_teacher_stag (xp_key, name, osnovanie, mid, datebeginstag, post, structpodr, sdid, positionid, idorder, "
    "is_overlay) VALUES (9801, 'Назначение на должность', '№ 15 от 20.02.2030', 9202, current_date - 2, 'Инженер', "
    "'Отдел кадров', 268444757, 9102, 9981, false);"
    "SELECT setval('xp_teacher_stag_xp_key_seq', 9900);";

// The tests change stored rows with exec, press a button of the frame with click, and compare the
// texts of the boxes with the state left behind. They read tmpCP and tmpPF through work() and the
// stored tables through scalar(), so prepared work and saved result are checked apart.
class StaffUndo : public StaffFrame
{
protected:
    void SetUp() override
    {
        // The SQL below only updates rows 9402 and 9202, and an UPDATE that meets no row raises no
        // error. The base has to run first, or the tests would go on without their order and
        // position.
        StaffFrame::SetUp();
        const QString error = db().errorOf(clientDated(QString::fromUtf8(UndoFixture)));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        load(9301);
    }
    // The rows' dates count from the client's today, which the "too long ago"
    // checks read, not from the server's.
    static QString clientDated(QString Sql)
    {
        // QString::replace changes its object in place, so the text is taken by value. With a
        // client date of 2030-03-05, current_date - 2 turns into DATE '2030-03-05' - 2, which
        // PostgreSQL evaluates to 2030-03-03.
        return Sql.replace(QStringLiteral("current_date"), QStringLiteral("DATE '%1'").arg(xp::today().toString(Qt::ISODate)));
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on and is still
    // reported as failed. ASSERT also needs a function that returns void.
    void exec(const QString &Sql)
    {
        const QString error = db().errorOf(clientDated(Sql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Clicks the button on the row; the texts of the boxes, answered in turn.
    QStringList click(TAdvGlowButton *Button, qint32 Row, const QStringList &Answers = {QStringLiteral("Ок")})
    {
        m_frame->SelectNode(m_frame->FindNodeById(Row));
        // The answers are queued before the click because a modal box runs its own event loop:
        // click() does not return until the boxes are closed.
        ModalDriver driver;
        for (const QString &a : Answers)
            driver.press(a);
        Button->click();
        QStringList texts;
        for (const auto &seen : driver.seen())
            texts << seen.text;
        return texts;
    }
    // Counts from the same xp::today() as clientDated, so a date stored as current_date - 8 and
    // the text day(8) name one day: for a today of 2030-03-10 both mean 02.03.2030.
    static QString day(int DaysAgo)
    {
        return xp::today().addDays(-DaysAgo).toString(QStringLiteral("dd.MM.yyyy"));
    }
};

// Each case alters history record 9801 in one respect and expects exactly one box. The undo has to
// stop before it prepares any work, so the pending list and tmpCP must both be empty afterwards.
TEST_F(StaffUndo, AnAppointmentIsNotUndoneWhenItsHistoryDoesNotEndWithIt)
{
    struct Case
    {
        const char *Change;
        QString Text;
        QStringList Answers;
    };
    const QString order = QStringLiteral("№ 15 от 20.02.2030");
    // Where a message names two values, the one of the selected row comes first and the one of the
    // history record second: № 15 is the order of row 9402, № 16 the number the case writes into
    // the record.
    const Case cases[] = {
        {"UPDATE xp_teacher_stag SET positionid = 9103, post = 'Техник' WHERE xp_key = 9801",
         QStringLiteral("Запись о назначении не последняя в истории (должность): Инженер и Техник, приказ ") + order,
         {QStringLiteral("Ок")}},
        {"UPDATE xp_teacher_stag SET name = 'Перевод' WHERE xp_key = 9801", QStringLiteral("Невозможно отменить Перевод"),
         {QStringLiteral("Ок")}},
        {"UPDATE xp_teacher_stag SET sdid = 268444758 WHERE xp_key = 9801",
         QStringLiteral("Запись о назначении не последняя в истории (подразделение): Отдел кадров и Отдел связи "),
         {QStringLiteral("Ок")}},
        {"UPDATE xp_teacher_stag SET osnovanie = '№ 16 от 20.02.2030' WHERE xp_key = 9801",
         QStringLiteral("Номера приказов не совпадают: № 15 от 20.02.2030 и № 16 от 20.02.2030 "), {QStringLiteral("Ок")}},
        {"UPDATE xp_teacher_stag SET datebeginstag = current_date - 8 WHERE xp_key = 9801",
         QStringLiteral("Назначение сделано СЛИШКОМ ДАВНО: ") + day(8) + QStringLiteral("\r\n\r\nВсё равно отменить?"),
         {QStringLiteral("Нет")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Change);
        exec(QStringLiteral("BEGIN; ") + QString::fromUtf8(c.Change) + QStringLiteral("; COMMIT;"));
        const QStringList texts = click(m_frame->btnCancelAppointment, 9402, c.Answers);
        EXPECT_EQ(texts, QStringList{c.Text});
        EXPECT_TRUE(m_frame->Pending().isEmpty());
        EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM tmpCP")), QStringLiteral("0"));
        // The record is deleted and stored anew with the fixture's values, whichever columns the
        // case changed, so the next case starts from a matching history.
        exec(QStringLiteral("DELETE FROM xp_teacher_stag; INSERT INTO xp_teacher_stag (xp_key, name, osnovanie, mid, "
                            "datebeginstag, post, structpodr, sdid, positionid, idorder, is_overlay) VALUES (9801, "
                            "'Назначение на должность', '№ 15 от 20.02.2030', 9202, current_date - 2, 'Инженер', "
                            "'Отдел кадров', 268444757, 9102, 9981, false)"));
    }
    // An SQL comment counts as a pending change but would do nothing if run. This check comes last
    // because the text stays pending, while the loop above expects an empty list.
    m_frame->AddPending(QStringLiteral("-- position added "));
    EXPECT_EQ(click(m_frame->btnCancelAppointment, 9402),
              QStringList{QStringLiteral("Перед отменой назначения сохраните или отмените все остальные изменения")});
}

TEST_F(StaffUndo, AnUndoneAppointmentLeavesTheRowVacantAndDeletesItsHistoryRowWhenThereIsOne)
{
    for (const bool withHistory : {true, false}) {
        SCOPED_TRACE(withHistory);
        // Saving the first round empties row 9402 and the person's position, so both are set
        // again. Record 9801 joins the same VALUES list when wanted and is dated today, which
        // raises no question about age. Without it the record left is 30 days old, and still no
        // question is expected.
        exec(QStringLiteral("UPDATE division_personnel SET mid = 9202 WHERE dpid = 9402; "
                            "UPDATE xp_personal_file SET \"Position\" = 9102 WHERE mid = 9202; DELETE FROM xp_teacher_stag; "
                            "INSERT INTO xp_teacher_stag (xp_key, name, osnovanie, mid, datebeginstag, post, structpodr, sdid, "
                            "positionid, idorder, is_overlay) VALUES (9800, 'Прием', 'x', 9202, current_date - 30, 'Инженер', "
                            "'Отдел кадров', 268444757, 9102, NULL, true)") +
             (withHistory ? QStringLiteral(", (9801, 'Назначение на должность', '№ 15 от 20.02.2030', 9202, current_date, "
                                           "'Инженер', 'Отдел кадров', 268444757, 9102, 9981, false)")
                          : QString()));
        load(9301);
        EXPECT_EQ(click(m_frame->btnCancelAppointment, 9402), QStringList{QStringLiteral("Назначение отменено")});
        // concat_ws leaves out nulls, so an emptied mid is turned into 0 to keep its place: mode 0
        // with no person reads 0:0.
        EXPECT_EQ(work(QStringLiteral("SELECT concat_ws(':', mode, coalesce(mid, 0)) FROM tmpCP WHERE id = 9402")),
                  QStringLiteral("0:0"));
        EXPECT_EQ(work(QStringLiteral("SELECT concat_ws(':', pid, mid) FROM tmpPF")), QStringLiteral("0:9202"));
        m_frame->ApplyChanges();
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(mid, 0) || ':' || coalesce(date::text, '-') FROM division_personnel "
                                        "WHERE dpid = 9402")),
                  QStringLiteral("0:-"));
        // The combined-post record of another flag stays in either case.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(xp_key::text, ',' ORDER BY xp_key) FROM xp_teacher_stag")),
                  QStringLiteral("9800"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"Position\" FROM xp_personal_file WHERE mid = 9202")), QStringLiteral("0"));
    }
}

TEST_F(StaffUndo, AFailingStatementOfTheUndoIsShownAndRolledBack)
{
    ASSERT_NO_THROW(dm().ExecuteSQL(QStringLiteral("DROP TABLE tmpPF;")));
    // While the box is up a timer may query: the failed work is undone by then.
    m_frame->SelectNode(m_frame->FindNodeById(9402));
    ModalDriver driver;
    QString during;
    // This step runs inside the box's event loop, just as a timer's query would. PostgreSQL
    // refuses further queries in a failed transaction until it is rolled back, so SELECT 1
    // succeeds only if the rollback came before the box.
    driver.then([&](QWidget *modal) {
        // An exception must not leave a handler called from Qt's event loop. Its text goes into
        // during, so a failed comparison prints the reason in place of 1.
        try {
            QVariant one;
            dm().GetValueFromSQL(one, QStringLiteral("SELECT 1"));
            during = one.toString();
        } catch (const std::exception &e) {
            during = xp::exceptionMessage(e);
        }
        if (auto *box = qobject_cast<QDialog *>(modal))
            box->accept();
    });
    m_frame->btnCancelAppointment->click();
    EXPECT_EQ(during, QStringLiteral("1"));
    QStringList texts;
    for (const auto &seen : driver.seen())
        texts << seen.text;
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Ошибка (CommandException): "))) << texts[0].toStdString();
    // PostgreSQL folds unquoted names to lower case, so the error says tmppf although the table
    // was written tmpPF.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("tmppf"))) << texts[0].toStdString();
    // Rows that the undo had put into tmpCP before the failing statement would still be counted
    // here without the rollback.
    EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM tmpCP")), QStringLiteral("0"));
    EXPECT_TRUE(m_frame->Pending().isEmpty());
}

// Ершова came to the engineer row by a transfer from the head row of the
// other division; the undo takes her back there.
class StaffUndoTransfer : public StaffUndo
{
protected:
    void SetUp() override
    {
        StaffUndo::SetUp();
        // The records are replaced after the base has loaded the frame, and no second load
        // follows: the click reads the history anew, as the refusal cases rely on too. The fixed
        // date of record 9802 must count as recent by xp::today(), because a plain undo queues no
        // answer for the question about age.
        exec(QStringLiteral("DELETE FROM xp_teacher_stag; INSERT INTO xp_teacher_stag (xp_key, name, osnovanie, mid, "
                            "datebeginstag, post, structpodr, sdid, positionid, idorder, is_overlay) VALUES "
                            "(9801, 'Назначение на должность', 'a', 9202, '2029-01-10', 'Начальник отдела', 'Отдел связи', "
                            "268444758, 9101, NULL, false), "
                            "(9802, 'Перевод', '№ 15 от 20.02.2030', 9202, '2030-03-01', 'Инженер', 'Отдел кадров', "
                            "268444757, 9102, 9981, false)"));
    }
    // The return in the movement form to row Row of division Unit; what the form showed.
    QStringList undo(qint32 Unit, qint32 Row, const QString &RowText, const QStringList &Answers = {},
                     QString *Preset = nullptr)
    {
        m_frame->SelectNode(m_frame->FindNodeById(9402));
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpPersonnelEditForm *>(w);
            ASSERT_TRUE(f) << w->metaObject()->className();
            // Read before the fields are changed, so it holds what the form was opened with:
            // action, order key, order text, order date, 1 if both order fields are hidden, and
            // ClearOrder.
            if (Preset)
                *Preset = QStringLiteral("%1:%2:%3:%4:%5:%6")
                              .arg(f->Action)
                              .arg(TxpPersonnelEditForm::Tag(f->edOrder))
                              .arg(f->edOrder->Text(), f->edOrderDate->Date().toString(Qt::ISODate))
                              .arg(f->edOrder->isHidden() && f->edOrderDate->isHidden())
                              .arg(f->ClearOrder);
            f->edStructureUnitType->setCurrentIndex(0);
            // Unit and row are set by their keys in the tags. The row's text is passed separately,
            // which lets a test keep the row and vary the text that the check of the earlier
            // record looks at.
            TxpPersonnelEditForm::SetTag(f->edStructureUnit, Unit);
            TxpPersonnelEditForm::SetTag(f->edPosition, Row);
            f->edPosition->setText(RowText);
            f->SaveButtonClick();
        });
        for (const QString &a : Answers)
            driver.press(a);
        m_frame->btnCancelTransfer->click();
        QStringList texts;
        // The form itself is among the windows seen. It is left out, so an empty result means that
        // no box was shown.
        for (const auto &seen : driver.seen())
            if (seen.className != QLatin1String("TxpPersonnelEditForm"))
                texts << seen.text;
        return texts;
    }
};

TEST_F(StaffUndoTransfer, RefusalsComeInOrderAndACombinedPostIsRefusedFirst)
{
    EXPECT_EQ(click(m_frame->btnCancelTransfer, 9403),
              QStringList{QStringLiteral("Невозможно отменить перевод, так как должность не основная")});
    struct Case
    {
        const char *Change;
        QString Text;
        const char *Answer;
    };
    // The case that deletes the history has to stay last: the reset at the end of the loop is an
    // UPDATE, which repairs changed columns but cannot bring a deleted record back.
    const Case cases[] = {
        {"UPDATE xp_teacher_stag SET name = 'Назначение на должность' WHERE xp_key = 9802",
         QStringLiteral("Последняя запись в стаже не о переводе. "), "Ок"},
        {"UPDATE xp_teacher_stag SET datebeginstag = current_date - 9 WHERE xp_key = 9802",
         QStringLiteral("Перевод сделан СЛИШКОМ ДАВНО: ") + day(9) + QStringLiteral("\r\n\r\nВсё равно отменить?"), "Нет"},
        {"UPDATE xp_teacher_stag SET sdid = 268444758 WHERE xp_key = 9802",
         QStringLiteral("Последняя запись в штате не относится к текущему подразделению. "), "Ок"},
        {"UPDATE xp_teacher_stag SET positionid = 9103 WHERE xp_key = 9802",
         QStringLiteral("Последняя запись в штате о должности Техник, а выделена Инженер"), "Ок"},
        {"DELETE FROM xp_teacher_stag", QStringLiteral("Не найдена запись в стаже о переводе. "), "Ок"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Change);
        exec(QString::fromUtf8(c.Change));
        EXPECT_EQ(click(m_frame->btnCancelTransfer, 9402, {QString::fromUtf8(c.Answer)}), QStringList{c.Text});
        EXPECT_TRUE(m_frame->Pending().isEmpty());
        exec(QStringLiteral("UPDATE xp_teacher_stag SET name = 'Перевод', datebeginstag = '2030-03-01', sdid = 268444757, "
                            "positionid = 9102 WHERE xp_key = 9802"));
    }
}

TEST_F(StaffUndoTransfer, TheReturnIsStoredAtSavingAndTheLastTwoHistoryRowsGo)
{
    QString preset;
    // Record 9801 names division 9302 and Начальник отдела, the same unit and post as the target,
    // so no question is expected.
    EXPECT_TRUE(undo(9302, 9410, QStringLiteral("Начальник отдела"), {}, &preset).isEmpty());
    // The date 2030-03-01 is that of the transfer record, not the 2030-02-20 of order 9981. The 1
    // says that both order fields are hidden, the last 0 that ClearOrder is off.
    EXPECT_EQ(preset, QStringLiteral("2:9981:Начальника института:2030-03-01:1:0"));
    EXPECT_TRUE(m_frame->RowOf(m_frame->FindNodeById(9402))->IsVacant());
    m_frame->ApplyChanges();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', mid, date, orderid) FROM division_personnel "
                                    "WHERE dpid = 9410")),
              QStringLiteral("9202:2030-03-01:9981"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(mid, 0) FROM division_personnel WHERE dpid = 9402")), QStringLiteral("0"));
    // Record 9802 is gone and the return has left no record of its own, so the history ends with
    // appointment 9801 again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(xp_key::text, ',') FROM xp_teacher_stag WHERE mid = 9202")),
              QStringLiteral("9801"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', \"Position\", workstatus) FROM xp_personal_file WHERE mid = 9202")),
              QStringLiteral("9101:Работает"));
}

// The target is compared with the record before the transfer, first by unit and then by post. A
// difference asks, and Нет leaves nothing pending; a missing record is only reported and the
// return goes ahead.
TEST_F(StaffUndoTransfer, ADifferentRecordBeforeAsksAndAnOnlyRecordInformsAndGoesOn)
{
    // Back into this division's vacant engineer row: another unit than the record before.
    EXPECT_EQ(undo(9301, 9408, QStringLiteral("Инженер"), {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Предпоследняя запись в стаже была о подразделении Отдел связи\r\n\r\nПродолжить? ")});
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    // Unit and row fit the earlier record here, but the text has 010 in front of the name, which
    // is enough to raise the question about the post.
    EXPECT_EQ(undo(9302, 9410, QStringLiteral("010 Начальник отдела"), {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Предпоследняя запись в стаже была о должности Начальник отдела\r\n\r\nПродолжить? ")});
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    exec(QStringLiteral("DELETE FROM xp_teacher_stag WHERE xp_key = 9801"));
    EXPECT_EQ(undo(9302, 9410, QStringLiteral("Начальник отдела"), {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Не найдена запись в стаже предшествующая отменяемому переводу. Стаж заполнен "
                                         "некорректно. ")});
    m_frame->ApplyChanges();
    EXPECT_EQ(scalar(QStringLiteral("SELECT mid FROM division_personnel WHERE dpid = 9410")), QStringLiteral("9202"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_teacher_stag WHERE mid = 9202")), QStringLiteral("0"));
}

// Белов (9204) was appointed to the engineer row and dismissed from it; the
// vacant engineer row 9408 takes him back.
class StaffRestore : public StaffUndo
{
protected:
    void SetUp() override
    {
        StaffUndo::SetUp();
        // Appointment 9811 has a begin date and no end, dismissal 9812 an end and no begin. A
        // restore therefore needs both: the dismissal is what gets picked, and the appointment
        // supplies the date for the row.
        exec(QStringLiteral("INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9204, 'Белов', 'Илья', 'Олегович');"
                            "INSERT INTO xp_personal_file (mid, workstatus, \"Position\") VALUES (9204, 'Уволен', 0);"
                            "INSERT INTO xp_teacher_stag (xp_key, name, mid, datebeginstag, dateendstag, post, sdid, positionid, "
                            "idorder, is_overlay) VALUES "
                            "(9811, 'Назначение на должность', 9204, '2029-05-10', NULL, 'Инженер', 268444757, 9102, 9981, false), "
                            "(9812, 'Увольнение с должности', 9204, NULL, '2030-01-15', 'Инженер', 268444757, 9102, 9981, false)"));
    }
    // The restore with the picker answered by Pick (0: closed); the texts of the other boxes.
    QStringList restore(qint32 Row, qint32 Pick, QStringList *Listed = nullptr, const QStringList &Answers = {QStringLiteral("Ок")})
    {
        m_frame->SelectNode(m_frame->FindNodeById(Row));
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            // LocateID cannot make a key current that the list does not hold, so comparing
            // CurrentID afterwards tells which of the three records the picker offers.
            if (Listed)
                for (qint32 id : {9801, 9811, 9812}) {
                    picker->DataSource()->LocateID(id);
                    if (picker->DataSource()->CurrentID() == id)
                        *Listed << QString::number(id);
                }
            if (Pick == 0) {
                picker->close();
                return;
            }
            // The probing above may have moved the current record, so the wanted one is located
            // again before it is selected.
            picker->DataSource()->LocateID(Pick);
            picker->SelectButton->click();
        });
        for (const QString &a : Answers)
            driver.press(a);
        m_frame->RestoreButton->click();
        QStringList texts;
        for (const auto &seen : driver.seen())
            if (seen.icon >= 0)
                texts << seen.text;
        return texts;
    }
};

TEST_F(StaffRestore, AnOccupiedRowOrPendingChangesAreRefused)
{
    EXPECT_EQ(click(m_frame->RestoreButton, 9402), QStringList{QStringLiteral("На должность назначен сотрудник")});
    m_frame->AddPending(QStringLiteral("-- position added "));
    EXPECT_EQ(click(m_frame->RestoreButton, 9408),
              QStringList{QStringLiteral("Перед восстановлением сохраните или отмените все прочие изменения.")});
}

TEST_F(StaffRestore, TheDismissedPersonIsBackOnTheStoredRowWithHisPersonalFileAndTeachersEntry)
{
    QStringList listed;
    EXPECT_EQ(restore(9408, 9812, &listed), QStringList{QStringLiteral("Сотрудник восстановлен на должности")});
    // Three keys were tried and one was found: the picker offers neither appointment 9811 nor the
    // other person's record 9801.
    EXPECT_EQ(listed, QStringList{QStringLiteral("9812")});
    // The date is the begin date of appointment 9811, since the picked dismissal has none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', mid, date, orderid) FROM division_personnel WHERE dpid = 9408")),
              QStringLiteral("9204:2029-05-10:9981"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', \"Position\", workstatus) FROM xp_personal_file WHERE mid = 9204")),
              QStringLiteral("9102:Работает"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM teachers WHERE mid = 9204")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(xp_key::text, ',') FROM xp_teacher_stag WHERE mid = 9204")),
              QStringLiteral("9811"));
    // This test does not call ApplyChanges: the restore writes to the stored tables at once and
    // leaves nothing to save.
    EXPECT_TRUE(m_frame->Pending().isEmpty());
}

TEST_F(StaffRestore, WithoutAnEarlierAppointmentOrWithAFailurePartWayNothingIsRestored)
{
    // The appointment now names position 9103 while the dismissal and row 9408 have 9102, so it no
    // longer counts as an earlier appointment to this post.
    exec(QStringLiteral("UPDATE xp_teacher_stag SET positionid = 9103 WHERE xp_key = 9811"));
    EXPECT_EQ(restore(9408, 9812), QStringList{QStringLiteral("Не удалось восстановить сотрудника на должности.")});
    // The appointment matches again, and the trigger now makes the restore fail where it deletes
    // the dismissal record. Whatever it wrote before that point must be rolled back.
    exec(QStringLiteral("UPDATE xp_teacher_stag SET positionid = 9102 WHERE xp_key = 9811;"
                        "CREATE FUNCTION test_keep_stag() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'история заперта'; END $$;"
                        "CREATE TRIGGER test_keep_stag BEFORE DELETE ON xp_teacher_stag FOR EACH ROW "
                        "EXECUTE FUNCTION test_keep_stag();"));
    const QStringList texts = restore(9408, 9812);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("история заперта"))) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QStringLiteral("восстановлен")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(mid, 0) FROM division_personnel WHERE dpid = 9408")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT workstatus FROM xp_personal_file WHERE mid = 9204")), QStringLiteral("Уволен"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM teachers WHERE mid = 9204")), QStringLiteral("0"));
    // The trigger goes before its function, because PostgreSQL does not drop a function that a
    // trigger depends on. Left in place, it would refuse later deletes from the history table.
    exec(QStringLiteral("DROP TRIGGER test_keep_stag ON xp_teacher_stag; DROP FUNCTION test_keep_stag();"));
}

} // namespace
