// The deputies of staff slots: the deputy dialog's checks and lesson
// hand-over, and the staff frame's assign and end of a deputy (their save
// by the unit forms is in the unit forms' tests).

#include "StaffFrameFixture.h"
#include "StaffFixtures.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpDeputy2EditFormUnit.h"
#include "xpDeputyEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpEditFormUnit.h"
#include "Clock.h"

#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QCoreApplication>

#include <functional>

// Exercises how a deputy is appointed to a staff slot and how that deputyship ends, driving real
// forms over a test database and answering their modal windows with steps queued in advance.
// StaffDeputy tests seed stored rows, call load() to bring a unit into the frame's work tables,
// and then read edits back from tmpCPdep. StaffDeputyForm tests work without the frame's tree: a
// form made by the registry opens one division_personnel row, and its save is read back from that
// row and from deputy_history. Seeding has to come before load() or open(), and a driver has to
// exist before the call that raises a window.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

class StaffDeputy : public StaffFrame
{
protected:
    void SetUp() override
    {
        // The base stores the divisions, positions and people before this suite adds its lessons
        // and orders. A failed ASSERT in SetUp makes GoogleTest skip the test body, so a broken
        // seed is reported once, here.
        StaffFrame::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(xp::testing::DeputyWeekAndOrders));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    QString deputyRows()
    {
        // Reads through work(), since tmpCPdep belongs to the frame's session. concat_ws drops
        // nulls, hence the '-' for an open end date. An empty lesson array still gives an empty
        // part, as in "9981::9202", while a null array would leave a single colon. With no rows
        // the aggregate is null, which comes back as "".
        return work(QStringLiteral("SELECT string_agg(concat_ws(':', id, \"mode\", deputy_mid, deputy_type, deputy_date_start, "
                                   "coalesce(deputy_date_end::text, '-'), deputy_orderid, array_to_string(sheids, '/'), "
                                   "original_mid), ',' ORDER BY id) FROM tmpCPdep"));
    }
    QString history()
    {
        // ARRAY over unnest turns both a null and an empty lesson list into an empty array, so
        // each entry ends with a colon when there are no lessons. Rows starting on the same date
        // are ordered by slot, so 9401 comes before 9402.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', id_position, dep_type, mid, date_start, "
                                     "coalesce(date_end::text, '-'), orderid, deputy_type, "
                                     "array_to_string(ARRAY(SELECT unnest(sheids) ORDER BY 1), '/')), "
                                     "',' ORDER BY date_start, id_position) FROM deputy_history"));
    }
};

TxpDeputy2EditForm *deputyDialog(QWidget *W)
{
    // A window of another class is reported with its class name and gives null. The failure is not
    // fatal, so callers test the pointer before using it.
    auto *f = qobject_cast<TxpDeputy2EditForm *>(W);
    EXPECT_TRUE(f) << (W ? W->metaObject()->className() : "none");
    return f;
}

// Fills a start dialog: type, deputy, period and order.
void fillStart(TxpDeputy2EditForm *F, qint32 Deputy, const QDate &Start, const QDate &End, qint32 Order)
{
    // The deputy and the order are set as bare ids, without going through their pickers. The
    // dialog has to find the names itself, and the lesson question that names the deputy proves
    // that it does.
    F->cbDeputyType->setCurrentIndex(0);
    F->DeputyMid = Deputy;
    F->eDateStart->setDate(Start);
    F->eDateEnd->setDate(End);
    F->OrderId = Order;
}

QStringList boxTexts(const ModalDriver &Driver)
{
    // Leaves out the deputy dialog itself, so that the texts can be compared with the message
    // boxes alone, in the order they appeared.
    QStringList texts;
    for (const auto &seen : Driver.seen())
        if (seen.className != QLatin1String("TxpDeputy2EditForm"))
            texts << seen.text;
    return texts;
}

TEST_F(StaffDeputy, TheTwoEntriesShowTheirCaptions)
{
    load(9301);
    for (bool start : {true, false}) {
        // Each entry gets a fresh dialog, so a mode or a Confirmed flag left by the first round
        // cannot influence the second.
        TxpDeputy2EditForm dialog(m_frame.get());
        ModalDriver driver;
        // The step is queued before ShowStart or ShowEnd because these block until the dialog
        // closes. Without it nothing would press Cancel and the test would hang.
        driver.then([](QWidget *w) {
            if (TxpDeputy2EditForm *f = deputyDialog(w))
                f->CancelButtonClick();
        });
        if (start)
            dialog.ShowStart();
        else
            dialog.ShowEnd();
        // value(0) gives an empty record when no window was seen, so a missing dialog fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(driver.seen().value(0).title,
                  start ? QStringLiteral("Назначить замещение") : QStringLiteral("Прекратить замещение"));
        EXPECT_FALSE(dialog.Confirmed);
    }
}

// The dialog is shown without its own modal loop, so that the boxes it
// raises are the only modal windows the driver meets.
TEST_F(StaffDeputy, TheStartChecksRunInOrderWithTheFocusOnTheField)
{
    load(9301);
    TxpDeputy2EditForm dialog(m_frame.get());
    dialog.SetMode(true);
    dialog.show();
    QList<QWidget *> focused;
    ModalDriver driver;
    // One step per expected box: five saves, each stopped by a different missing field.
    for (int i = 0; i < 5; ++i)
        driver.then([&](QWidget *box) {
            // Asks the dialog for its own focus widget, as the box holds the application's focus
            // at this moment. Reading it before the box closes also requires the dialog to have
            // moved the focus before showing the message.
            focused << dialog.focusWidget();
            box->close();
        });
    // The steps add up: each fills the field that the previous box asked for, so the next save
    // gets exactly one check further. The first does nothing and meets the check of the type;
    // after the last, the order is still missing.
    const std::function<void()> steps[] = {
        [] {},
        [&] { dialog.cbDeputyType->setCurrentIndex(1); },
        [&] { dialog.DeputyMid = 9201; },
        [&] { dialog.eDateStart->setDate(QDate(2030, 3, 5)); },
        [&] { dialog.eDateEnd->setDate(QDate(2030, 3, 7)); },
    };
    for (const auto &step : steps) {
        step();
        dialog.SaveButtonClick();
        // Even the fifth save is refused, because no step sets an order.
        EXPECT_FALSE(dialog.Confirmed);
    }
    EXPECT_EQ(boxTexts(driver), (QStringList{QStringLiteral("Укажите тип замещения"), QStringLiteral("Выберите сотрудника"),
                                             QStringLiteral("Укажите дату начала замещения"),
                                             QStringLiteral("Укажите дату окончания замещения"),
                                             QStringLiteral("Выберите приказ")}));
    const QList<QWidget *> fields{dialog.cbDeputyType, dialog.eDeputy, dialog.eDateStart, dialog.eDateEnd, dialog.eOrder};
    // Fatal on purpose: the loop below indexes both lists together and would run past the end of
    // focused if a box had failed to appear.
    ASSERT_EQ(focused.size(), fields.size());
    // An editor made of several widgets may give the focus to an inner one, so a descendant of the
    // expected field counts as well.
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_TRUE(focused[i] && (focused[i] == fields[i] || fields[i]->isAncestorOf(focused[i])))
            << fields[i]->objectName().toStdString();
    dialog.hide();
}

TEST_F(StaffDeputy, TheEndModeShowsTheInputsAndAsksOnlyForTheEndDate)
{
    load(9301);
    TxpDeputy2EditForm dialog(m_frame.get());
    // These members are the dialog's inputs. LoadInputs carries them into the editors, so they are
    // set before it, the start date as ISO text and the people and the order as ids.
    dialog.HolderMid = 9202;
    dialog.PositionName = QStringLiteral("Инженер");
    dialog.DeputyTypeText = QStringLiteral("ВРИД");
    dialog.DeputyMid = 9201;
    dialog.DateStartText = QStringLiteral("2030-04-01");
    dialog.OrderId = 9981;
    dialog.SetMode(false);
    dialog.LoadInputs();
    // The ids must come out as readable text: 9201 as a surname with initials, 9981 as the order's
    // number and date. The end date was not given, so its editor stays empty and the save has
    // something to ask for.
    EXPECT_EQ(dialog.cbDeputyType->currentText(), QStringLiteral("ВРИД"));
    EXPECT_EQ(dialog.eDeputy->Text(), QStringLiteral("Морозов А.П."));
    EXPECT_EQ(dialog.ePosition->text(), QStringLiteral("Инженер"));
    EXPECT_EQ(dialog.eDateStart->Date(), QDate(2030, 4, 1));
    EXPECT_TRUE(dialog.eDateEnd->IsEmpty());
    EXPECT_EQ(dialog.eOrder->Text(), QStringLiteral("15 от 20.02.2030"));
    // The casts give the braced list one element type; the loop cannot deduce one from different
    // widget classes.
    for (QWidget *off : {static_cast<QWidget *>(dialog.cbDeputyType), static_cast<QWidget *>(dialog.eDeputy),
                         static_cast<QWidget *>(dialog.eDateStart), static_cast<QWidget *>(dialog.ePosition),
                         static_cast<QWidget *>(dialog.eOrder)})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(dialog.eDateEnd->isEnabled());
    {
        // The driver lives only for the refused save. The second save, with the end date filled,
        // runs with no driver because it should raise no box.
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        dialog.SaveButtonClick();
        EXPECT_EQ(boxTexts(driver), QStringList{QStringLiteral("Укажите дату")});
    }
    EXPECT_FALSE(dialog.Confirmed);
    dialog.eDateEnd->setDate(QDate(2030, 4, 20));
    dialog.SaveButtonClick();
    ASSERT_TRUE(dialog.Confirmed);
    // After a confirmed save the results repeat the inputs, and the end date is the one value that
    // the user added. No lessons are handed over when a deputyship ends.
    EXPECT_EQ(dialog.DeputyType(), QStringLiteral("ВРИД"));
    EXPECT_EQ(dialog.Deputy(), 9201);
    EXPECT_EQ(dialog.Order(), 9981);
    // The SQL getters return a ready literal with its quotes, or the bare word NULL, so a caller
    // can put the result into a statement as it is.
    EXPECT_EQ(dialog.DateStartSQL(), QStringLiteral("'2030-04-01'"));
    EXPECT_EQ(dialog.DateEndSQL(), QStringLiteral("'2030-04-20'"));
    EXPECT_EQ(dialog.Lessons, QString());
    // An empty date text is no date.
    dialog.DateEndText.clear();
    // Loading again must also wipe the 20.04.2030 left in the editor; otherwise DateEndSQL would
    // still return that date.
    dialog.LoadInputs();
    EXPECT_EQ(dialog.DateEndSQL(), QStringLiteral("NULL"));
}

TEST_F(StaffDeputy, TheHolderLessonsInThePeriodGoToTheDeputyAsAnswered)
{
    load(9301);
    struct Case
    {
        // Name labels the failures. The number of Answers is also the expected number of boxes,
        // and Lessons is the expected list in sorted order.
        const char *Name;
        qint32 Deputy;
        QDate Start, End;
        // The answers to the questions met, in order.
        QStringList Answers;
        bool Confirmed;
        const char *Lessons;
    };
    const QString yes = QStringLiteral("Да"), no = QStringLiteral("Нет"), cancel = QStringLiteral("Отмена");
    // Holder 9202 has lessons 9952 and 9953 on 5-7 March 2030 and none on 1-5 April. Deputy 9203
    // is free at both, so one question is enough. Deputy 9201 is busy at 9953, so a second
    // question follows: "yes" keeps 9952 and 9953, "no" keeps 9952. A "no" to the first question
    // still confirms, with no lessons, whereas cancelling either question leaves the dialog
    // unconfirmed with Lessons empty.
    const Case cases[] = {
        {"no lessons in the period", 9201, QDate(2030, 4, 1), QDate(2030, 4, 5), {}, true, ""},
        {"not handed over", 9201, QDate(2030, 3, 5), QDate(2030, 3, 7), {no}, true, ""},
        {"no clash", 9203, QDate(2030, 3, 5), QDate(2030, 3, 7), {yes}, true, "9952,9953"},
        {"clash, all", 9201, QDate(2030, 3, 5), QDate(2030, 3, 7), {yes, yes}, true, "9952,9953"},
        {"clash, only the free ones", 9201, QDate(2030, 3, 5), QDate(2030, 3, 7), {yes, no}, true, "9952"},
        {"cancelled at the first question", 9201, QDate(2030, 3, 5), QDate(2030, 3, 7), {cancel}, false, ""},
        {"cancelled at the clashes", 9201, QDate(2030, 3, 5), QDate(2030, 3, 7), {yes, cancel}, false, ""},
    };
    for (const Case &c : cases) {
        TxpDeputy2EditForm dialog(m_frame.get());
        dialog.HolderMid = 9202;
        dialog.SetMode(true);
        // Comes before fillStart, because it writes the still empty inputs into the editors and
        // would wipe the dates filled in.
        dialog.LoadInputs();
        fillStart(&dialog, c.Deputy, c.Start, c.End, 9981);
        ModalDriver driver;
        for (const QString &answer : c.Answers)
            driver.press(answer);
        dialog.SaveButtonClick();
        EXPECT_EQ(dialog.Confirmed, c.Confirmed) << c.Name;
        // Lessons is a comma-separated text. Sorting and removing repeats leaves its order and
        // duplicates out of the comparison, so only the set of lessons counts.
        QStringList lessons = dialog.Lessons.split(QLatin1Char(','), Qt::SkipEmptyParts);
        lessons.sort();
        lessons.removeDuplicates();
        EXPECT_EQ(lessons.join(QLatin1Char(',')), QString::fromUtf8(c.Lessons)) << c.Name;
        const QStringList texts = boxTexts(driver);
        // Catches a question too many as well as an answer that was queued but not needed.
        EXPECT_EQ(texts.size(), c.Answers.size()) << c.Name;
        // The question names the holder in full and the deputy with initials, which depends on the
        // case's deputy id.
        if (!c.Answers.isEmpty())
            EXPECT_EQ(texts.value(0), QStringLiteral("Ершова Ольга Ивановна в указанные даты присутствует в расписании. "
                                                     "Заменить его на %1? ")
                                          .arg(c.Deputy == 9201 ? QStringLiteral("Морозов А.П.")
                                                                : QStringLiteral("Титов П.С.")))
                << c.Name;
        // Two answers mean that the clash question was reached. The check looks for its opening
        // sentence and leaves the rest of the text open.
        if (c.Answers.size() == 2)
            EXPECT_TRUE(texts.value(1).contains(QStringLiteral("Найдены пересечения с уже назначенными занятиями. ")))
                << texts.value(1).toStdString();
    }
}

TEST_F(StaffDeputy, ARowWithoutAPersonRefusesBothButtonsAndEndingWithoutADeputyDoesNothing)
{
    load(9301);
    // Row 9405 is vacant. The add and end buttons share one refusal, so both are tried on the same
    // row.
    m_frame->SelectNode(m_frame->FindNodeById(9405));
    for (TAdvGlowButton *b : {m_frame->DeputyAddButton, m_frame->DeputyDeleteButton}) {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        b->click();
        // Fatal, because the next line reads the first seen window.
        ASSERT_EQ(driver.seen().size(), 1) << b->objectName().toStdString();
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Нельзя назначить замещение, когда никто не назначен на должность"));
    }
    // Row 9402 has a holder but no deputy yet, so ending gets past the refusal and then finds
    // nothing to end. The driver has no steps here and serves just to show that no window came up.
    m_frame->SelectNode(m_frame->FindNodeById(9402));
    {
        ModalDriver none;
        m_frame->DeputyDeleteButton->click();
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // Neither the refusals nor the empty ending may leave a trace, in the statements waiting for
    // the save or in the deputy work table.
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    EXPECT_EQ(deputyRows(), QString());
}

TEST_F(StaffDeputy, EndingWithADateSetsOnlyTheEndDateWithoutTheDialog)
{
    // The deputyship is stored before load(), since the frame works on the rows it prepares there.
    // The start lies in 2020 and there is no end date, so it is still running.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE division_personnel SET deputy_type = 'ВРИО', deputy_mid = 9203, "
                                 "deputy_date_start = '2020-02-01', deputy_orderid = 9981 WHERE dpid = 9402"))
                    .isEmpty());
    load(9301);
    m_frame->SelectNode(m_frame->FindNodeById(9401));
    {
        // No current deputy on this row: nothing happens.
        ModalDriver none;
        // The first argument false means ending. Given a date, EditDeputy has no need to ask for
        // one, so the driver must see no window.
        m_frame->EditDeputy(false, QDate(2030, 3, 1));
        EXPECT_TRUE(none.seen().isEmpty());
    }
    EXPECT_TRUE(m_frame->Pending().isEmpty());
    m_frame->SelectNode(m_frame->FindNodeById(9402));
    {
        ModalDriver none;
        // The row written to tmpCPdep keeps deputy 9203, the type, the start and the order as
        // stored, takes 2030-03-01 as its end, and records holder 9202 as original_mid.
        m_frame->EditDeputy(false, QDate(2030, 3, 1));
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // Stored by the unit's save (the unit forms' tests).
    EXPECT_EQ(deputyRows(), QStringLiteral("9402:0:9203:ВРИО:2020-02-01:2030-03-01:9981::9202"));
}

TEST_F(StaffDeputy, ThePickerOffersWorkingStaffAndLearnersWhoseLatestStatusIsATransfer)
{
    // All five people have a teachers row, so that table does not decide who is offered. 9201 and
    // 9202 work, 9203 is dismissed, and 9204 and 9205 are learners with a transfer on 2025-09-01.
    // 9205 also has a later status of 2026-01-10 that is no transfer, and the later one counts, so
    // 9205 is left out.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE xp_personal_file SET \"Position\" = 9102 WHERE mid IN (9201, 9202);"
                                 "UPDATE xp_personal_file SET workstatus = 'Уволен' WHERE mid = 9203;"
                                 "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES "
                                 "(9204, 'Белов', 'Илья', 'Олегович'), (9205, 'Орлов', 'Кирилл', 'Ильич');"
                                 "INSERT INTO xp_personal_file (mid, workstatus, category) VALUES (9204, 'Учится', 3), "
                                 "(9205, 'Учится', 3);"
                                 "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1), (9203, -1), (9204, -1), "
                                 "(9205, -1);"
                                 "INSERT INTO xp_status (xp_key, name) VALUES (9991, 'Перевод в другую группу'), "
                                 "(9992, 'Отчислен');"
                                 "INSERT INTO groupuser_transfer (mid, xp_status, xp_date) VALUES (9204, 9991, '2025-09-01'), "
                                 "(9205, 9991, '2025-09-01'), (9205, 9992, '2026-01-10');"))
                    .isEmpty());
    load(9301);
    TxpDeputy2EditForm dialog(m_frame.get());
    QStringList listed;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // An ASSERT in a lambda leaves the lambda alone. The picker would then stay without a
            // selection and the checks after the block fail too.
            ASSERT_TRUE(picker) << w->metaObject()->className();
            for (qint32 mid : {9201, 9202, 9203, 9204, 9205}) {
                // LocateID gives no result here, so an id counts as listed only if the current row
                // really is that id afterwards.
                picker->DataSource()->LocateID(mid);
                if (picker->DataSource()->CurrentID() == mid)
                    listed << QString::number(mid);
            }
            // The loop ends on 9205, which is not offered, so the cursor is put on the wanted row
            // again before selecting.
            picker->DataSource()->LocateID(9204);
            picker->SelectButton->click();
        });
        dialog.eDeputyButtonClick();
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("9201"), QStringLiteral("9202"), QStringLiteral("9204")}));
    EXPECT_EQ(dialog.Deputy(), 9204);
    EXPECT_EQ(dialog.eDeputy->Text(), QStringLiteral("Белов И.О."));

    // Without the frame's table the picker makes it again, empty.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE tmpPF"));
    ModalDriver again;
    again.passBusyWindows();
    again.then([](QWidget *w) { w->close(); });
    dialog.eDeputyButtonClick();
    // to_regclass gives null for a missing table instead of an error. The name is in lower case
    // because PostgreSQL folds unquoted names.
    EXPECT_EQ(work(QStringLiteral("SELECT to_regclass('pg_temp.tmppf')::text")), QStringLiteral("tmppf"));
    // Closing the picker without a choice keeps the deputy chosen earlier.
    EXPECT_EQ(dialog.Deputy(), 9204);
}

// The older form over a stored slot, opened as the registry hands it out.
class StaffDeputyForm : public StaffDeputy
{
protected:
    void SetUp() override
    {
        StaffDeputy::SetUp();
        // The registry is shared by the whole program. It is emptied before registering, so that
        // the form comes from this module, and again in TearDown, so that no registration reaches
        // the next test.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
    }
    void TearDown() override
    {
        EditFormRegistry().Clear();
        StaffDeputy::TearDown();
    }
    // Opens the slot with ModeDelete, runs the action on the shown form.
    void open(qint32 Id, int ModeDelete, const std::function<void(TxpDeputyEditForm *)> &Action)
    {
        // The "deputy" kind selects among the forms registered for the table, and the cast below
        // proves that the older form is the one handed out. The reference stays in scope until
        // open() returns, so the form outlives Action.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("division_personnel"), QStringLiteral("dpid"), nullptr,
                                            QStringLiteral("deputy"), Id);
        auto *f = qobject_cast<TxpDeputyEditForm *>(ref.get());
        ASSERT_TRUE(f);
        // Set before showing, so that Action meets the form already in its mode: 1 ends a
        // deputyship, 0 appoints.
        f->setParam(QStringLiteral("ModeDelete"), ModeDelete);
        ASSERT_TRUE(f->ShowIfUnlocked());
        QCoreApplication::processEvents();
        // The row must be editable once shown, or the saves in Action would have nothing to post.
        EXPECT_FALSE(f->Table->ReadOnly);
        Action(f);
        f->close();
    }
    QString slot(qint32 Id)
    {
        // Nulls are replaced by '-' and -1 because concat_ws would drop them and shift the later
        // parts. A running deputyship reads like "Врио:9201:2030-03-01:-:9982".
        return scalar(QStringLiteral("SELECT concat_ws(':', coalesce(deputy_type, '-'), coalesce(deputy_mid, -1), "
                                     "coalesce(deputy_date_start::text, '-'), coalesce(deputy_date_end::text, '-'), "
                                     "coalesce(deputy_orderid, -1)) FROM division_personnel WHERE dpid = %1")
                          .arg(Id));
    }
    xp::TModuleRegistry m_modules;
};

TEST_F(StaffDeputyForm, EndingShowsOnlyTheCancelDateAndBringsTheOverlappingHistoryToIt)
{
    // The two running history rows differ in the slot alone, so an update by person and date would
    // wrongly hit 9401 too. The third row belongs to slot 9402 but ended in 2020, before the
    // stored start, so an update by slot alone would show up there.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE division_personnel SET deputy_type = 'Врио', deputy_mid = 9203, "
                                 "deputy_date_start = '2026-01-10', deputy_orderid = 9981 WHERE dpid = 9402;"
                                 "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, orderid, deputy_type) "
                                 "VALUES (9402, 0, 9203, '2026-01-10', 9981, 'Врио'), "
                                 "(9401, 0, 9203, '2026-01-10', 9981, 'Врио');"
                                 "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, date_end, orderid, "
                                 "deputy_type) VALUES (9402, 0, 9201, '2020-01-10', '2020-02-10', 9982, 'Врид')"))
                    .isEmpty());
    open(9402, 1, [](TxpDeputyEditForm *f) {
        EXPECT_FALSE(f->deputy_type->isEnabled());
        EXPECT_FALSE(f->edPeople->isEnabled());
        // isVisibleTo tells whether the editor is hidden within the form, whatever the state of
        // the form on the screen.
        EXPECT_FALSE(f->edOrder->isVisibleTo(f));
        EXPECT_EQ(f->lblDate->text(), QStringLiteral("Дата отмены"));
        // One date editor serves both modes. In this one it is bound to the end date, so it opens
        // empty although the slot has a start date.
        EXPECT_EQ(f->DateField(), QStringLiteral("deputy_date_end"));
        EXPECT_TRUE(f->edDate->IsEmpty());
        EXPECT_EQ(f->edPeople->Text(), QStringLiteral("Титов П.С."));
        EXPECT_EQ(f->edposition->text(), QStringLiteral("Инженер"));
        f->edDate->setDate(QDate(2026, 2, 20));
        f->SaveButtonClick();
    });
    // The deputy, start and order stay on the slot; ending fills in the end date and clears
    // nothing.
    EXPECT_EQ(slot(9402), QStringLiteral("Врио:9203:2026-01-10:2026-02-20:9981"));
    // The running row got the end; the older one of the slot and the other slot's stay.
    EXPECT_EQ(history(), QStringLiteral("9402:0:9201:2020-01-10:2020-02-10:9982:Врид:,9401:0:9203:2026-01-10:-:9981:Врио:,"
                                        "9402:0:9203:2026-01-10:2026-02-20:9981:Врио:"));
}

TEST_F(StaffDeputyForm, AppointingAfterAFinishedSubstitutionStartsAfreshAndAddsAHistoryRow)
{
    // The stored deputyship ended on 2020-02-10, so its values must not be offered again for the
    // new one.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE division_personnel SET deputy_type = 'Врид', deputy_mid = 9203, "
                                 "deputy_date_start = '2020-01-10', deputy_date_end = '2020-02-10', deputy_orderid = 9981 "
                                 "WHERE dpid = 9402;"
                                 "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, date_end, orderid, "
                                 "deputy_type) VALUES (9402, 0, 9203, '2020-01-10', '2020-02-10', 9981, 'Врид')"))
                    .isEmpty());
    open(9402, 0, [](TxpDeputyEditForm *f) {
        // The form starts blank although the slot still holds deputy 9203 and order 9981. The date
        // proposed is today by the program's clock, and the type falls back to "Врио" instead of
        // the stored "Врид".
        EXPECT_EQ(f->PeopleId, 0);
        EXPECT_EQ(f->OrderId, 0);
        EXPECT_EQ(f->edPeople->Text(), QString());
        EXPECT_EQ(f->edDate->Date(), xp::today());
        EXPECT_EQ(f->deputy_type->currentText(), QStringLiteral("Врио"));
        EXPECT_TRUE(f->edOrder->isVisibleTo(f));
        f->PeopleId = 9201;
        f->OrderId = 9982;
        f->edDate->setDate(QDate(2030, 3, 1));
        f->SaveButtonClick();
    });
    // The old end date 2020-02-10 must go from the slot as well; left in place it would lie before
    // the new start 2030-03-01.
    EXPECT_EQ(slot(9402), QStringLiteral("Врио:9201:2030-03-01:-:9982"));
    // The finished deputyship keeps its row unchanged and the new one is added beside it with an
    // open end.
    EXPECT_EQ(history(), QStringLiteral("9402:0:9203:2020-01-10:2020-02-10:9981:Врид:,"
                                        "9402:0:9201:2030-03-01:-:9982:Врио:"));
}

TEST_F(StaffDeputyForm, ARefusedPostOfTheSlotLeavesItsHistoryAsItWas)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE division_personnel SET deputy_type = 'Врио', deputy_mid = 9203, "
                                 "deputy_date_start = '2026-01-10', deputy_orderid = 9981 WHERE dpid = 9402;"
                                 "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, orderid, deputy_type) "
                                 "VALUES (9402, 0, 9203, '2026-01-10', 9981, 'Врио')"))
                    .isEmpty());
    // Both snapshots are taken before the trigger exists, so they show the state that a refused
    // save must leave behind.
    const QString before = history();
    const QString row = slot(9402);
    {
        // The trigger rejects writes to the slot's table but not to deputy_history. A history
        // change made apart from the slot's post would therefore survive and be noticed. The block
        // limits how long the refusal lasts.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("division_personnel"), QStringLiteral("INSERT OR UPDATE"),
                                            QStringLiteral("отказано в записи"));
        open(9402, 1, [](TxpDeputyEditForm *f) {
            f->edDate->setDate(QDate(2026, 2, 20));
            f->SaveButton->click();
            EXPECT_FALSE(f->Accepted);
            // The form still holds the unsaved date. This lets the close at the end of open() pass
            // without asking about it.
            f->CloseWithoutQuestion = true;
        });
        // Fatal, because last() may not be called on an empty list.
        ASSERT_FALSE(m_dialogs.calls().isEmpty()) << "the refusal reaches the error box";
        EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("отказано в записи")));
    }
    EXPECT_EQ(history(), before);
    EXPECT_EQ(slot(9402), row);
    // Without the refusal the same save ends the substitution in both.
    open(9402, 1, [](TxpDeputyEditForm *f) {
        // The same edit now succeeds, which shows that the refusal alone stopped it and that the
        // failed try left nothing in the way.
        f->edDate->setDate(QDate(2026, 2, 20));
        f->SaveButtonClick();
    });
    EXPECT_EQ(slot(9402), QStringLiteral("Врио:9203:2026-01-10:2026-02-20:9981"));
    EXPECT_EQ(history(), QStringLiteral("9402:0:9203:2026-01-10:2026-02-20:9981:Врио:"));
}

TEST_F(StaffDeputy, AnOrderNamesItsUnitsOrNone)
{
    // An order without target rows gives null. coalesce makes that visible as a word, as opposed
    // to an empty text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(xp_get_order_target(9981), 'null')")), QStringLiteral("null"));
    // Unit ids are stored with 268435456 added by OR, so 9302 becomes 268444758. Order 9981 gets
    // two units and a 0 between them, with 9302 inserted first.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO l_order_division (f_order, f_sdid) VALUES "
                                            "(9981, 9302 | 268435456), (9981, 0), (9981, 9301 | 268435456), "
                                            "(9982, 0)"))
                    .isEmpty());
    // The 0 adds neither a name nor a stray comma, and the names do not follow the order of
    // insertion.
    EXPECT_EQ(scalar(QStringLiteral("SELECT xp_get_order_target(9981)")), QStringLiteral("Отдел кадров, Отдел связи"));
    // The institution as a whole names no unit.
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(xp_get_order_target(9982), 'null')")), QStringLiteral("null"));
}

} // namespace
