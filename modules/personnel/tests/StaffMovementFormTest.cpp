// The personnel movement form on the staff fixture: its rate texts, the
// set-up by action, the person picker with the first-position rule and the
// checks of "Сохранить".

#include "StaffFrameFixture.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpPersonnelEditFormUnit.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>

#include <tuple>

namespace {

using xp::testing::ModalDriver;

// The two dismissal reasons have keys and codes in opposite order (9971 has code 02, 9972 has code
// 01), so a list sorted by key differs from one sorted by code. The order takes its sub type from
// the row with code 21, the code expected for action 0, and its date 2030-02-20 is the middle of
// the date window that saving checks. Row 9405 gets a rank, a level, a speciality and half a rate,
// which feed the requirement text and the rate limit.
const char *const MovementFixture =
    "INSERT INTO c_fire_reason (id, code, shortname) VALUES (9971, '02', 'по собственному желанию'), "
    "(9972, '01', 'по истечении срока контракта');"
    "INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type) "
    "SELECT 9981, 'O', '15', '2030-02-20', 'Начальника института', 29, st.order_sub_type "
    "FROM order_sub_type st WHERE st.order_type_id = 29 AND st.code = '21';"
    "INSERT INTO military_rank (id_mil_rank, short_title, title) VALUES (9991, 'к-н', 'капитан');"
    "INSERT INTO c_officer_level (id, shortname) VALUES (9992, 'ВВС');"
    "UPDATE division_personnel SET military_rank = 9991, c_officer_level = 9992, vus = '021100', rate = 50 "
    "WHERE dpid = 9405;";

// The tests call the button handlers of the form directly and read the result from its public
// fields and widget tags. A ModalDriver has to be ready before any call that opens a window,
// because such a call does not return until the window is closed.
class StaffMovement : public StaffFrame
{
protected:
    // The base set-up comes first because it provides the database and the frame. The rows go in
    // before load(9301), so that the loaded unit already has the changed row 9405.
    void SetUp() override
    {
        StaffFrame::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(MovementFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        load(9301);
    }
    // Action, unit and slot are set before SetupAction, since the title, the panels and the rate
    // list depend on them. The caller owns the form, so a local one is gone at the end of the test
    // body, before the fixture is torn down.
    std::unique_ptr<TxpPersonnelEditForm> form(qint32 Action, qint32 Slot)
    {
        auto f = std::make_unique<TxpPersonnelEditForm>(m_frame.get());
        f->Action = Action;
        f->UnitKind = 0;
        f->UnitId = 9301;
        f->SlotId = Slot;
        f->SetupAction();
        return f;
    }
    // The texts come in the order in which the windows appeared. With no window the list is empty
    // and joins to an empty string, which is how the saving test writes "no refusal".
    QStringList boxes(const ModalDriver &Driver)
    {
        QStringList texts;
        for (const auto &seen : Driver.seen())
            texts << seen.text;
        return texts;
    }
};

// Rates are whole percents in code and comma decimals on screen. A full rate keeps both decimals,
// 100 giving 1,00, while a part rate loses its trailing zero: 50 gives 0,5 and 25 gives 0,25.
TEST_F(StaffMovement, RateTextsAndTheRateList)
{
    for (const auto &[percent, text] : {std::pair{100, "1,00"}, std::pair{50, "0,5"}, std::pair{25, "0,25"},
                                        std::pair{75, "0,75"}, std::pair{10, "0,1"}})
        EXPECT_EQ(TxpPersonnelEditForm::RateText(percent), QString::fromUtf8(text)) << percent;
    auto f = form(0, 9405);
    // Reads the box anew at each call, so the same lambda serves after both fills.
    auto items = [&f] {
        QStringList list;
        for (int i = 0; i < f->cxRate->count(); ++i)
            list << f->cxRate->itemText(i);
        return list;
    };
    // A limit that is not a whole tenth closes the list after the last tenth below it: 75 gives
    // 0,1 to 0,7 and then 0,75.
    f->FillRateItems(75);
    EXPECT_EQ(items(), (QStringList{"0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7", "0,75"}));
    // The second fill must replace the first list, not add to it. Here the limit is itself a tenth
    // and appears once, written 1,00.
    f->FillRateItems(100);
    EXPECT_EQ(items(), (QStringList{"0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7", "0,8", "0,9", "1,00"}));
}

TEST_F(StaffMovement, CreationFillsTheReasonsAndSetUpShowsTheActionsPanel)
{
    // Person 9202 holds row 9402, which actions 1 to 3 work on. The type of personnel has to be in
    // the database before the first form is set up.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE xp_personal_file SET perstype = 'Военнослужащие' WHERE mid = 9202"))
                    .isEmpty());
    auto f = form(0, 9405);
    EXPECT_TRUE(f->ClearOrder);
    EXPECT_EQ(f->edStructureUnitType->currentIndex(), 0);
    QStringList reasons;
    for (int i = 0; i < f->edReason->count(); ++i)
        reasons << f->edReason->itemText(i);
    // Key 9972 comes before 9971 here because the reasons are ordered by code. Each text is the
    // code in brackets followed by the short name.
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("(01) по истечении срока контракта"),
                                    QStringLiteral("(02) по собственному желанию")}));
    // Panel is a pointer to a member, not to a widget, because the table is built before the forms
    // of the loop exist. The same entry can then be applied to whichever form is being checked.
    struct Case
    {
        qint32 Action, Slot;
        const char *Title, *Codes;
        QFrame *TxpPersonnelEditForm::*Panel;
        bool Rate, OverlayOn;
        const char *To;
    };
    // The codes for a transfer carry their inner quotes: set between two quotes, the text reads as
    // the list '22', '21'. A single code needs nothing extra, so one string field serves both
    // cases.
    const Case cases[] = {
        {0, 9405, "Назначение на должность", "21", &TxpPersonnelEditForm::PnlHire, true, true, "Перевод в"},
        {1, 9402, "Увольнение сотрудника", "24", &TxpPersonnelEditForm::PnlFire, false, false, "Перевод в"},
        {2, 9402, "Перевод на должность", "22', '21", &TxpPersonnelEditForm::PnlTransfer, true, false, "Назначить в"},
        {3, 9402, "Перевод к новому месту службы", "25", &TxpPersonnelEditForm::PnlTransferOut, false, false,
         "Назначить в"},
    };
    // Each action gets a new form, so that no panel state of the previous action can hide a
    // mistake in the next one.
    for (const Case &c : cases) {
        auto m = form(c.Action, c.Slot);
        EXPECT_EQ(m->lblAction->text(), QString::fromUtf8(c.Title)) << c.Action;
        EXPECT_EQ(m->OrderCodes, QString::fromUtf8(c.Codes)) << c.Action;
        // All four panels are checked, so a panel left open beside the right one fails too.
        // isVisibleTo() is used because the form is never shown here and isVisible() would be
        // false for every widget.
        for (QFrame *TxpPersonnelEditForm::*p : {&TxpPersonnelEditForm::PnlHire, &TxpPersonnelEditForm::PnlFire,
                                                 &TxpPersonnelEditForm::PnlTransfer, &TxpPersonnelEditForm::PnlTransferOut})
            EXPECT_EQ((m.get()->*p)->isVisibleTo(m.get()), p == c.Panel) << c.Action << " " << (m.get()->*p)->objectName().toStdString();
        EXPECT_EQ(m->pRate->isVisibleTo(m.get()), c.Rate) << c.Action;
        // The transfer has the rate inside its own panel, so the set-up moves pRate there. For the
        // other actions it must have a different parent.
        EXPECT_EQ(m->pRate->parentWidget() == m->PnlTransfer, c.Action == 2) << c.Action;
        EXPECT_EQ(m->cxOverlay->isEnabled(), c.OverlayOn) << c.Action;
        EXPECT_EQ(m->lTo->text(), QString::fromUtf8(c.To)) << c.Action;
    }
    // A vacant row shows what it requires; a held one its holder.
    EXPECT_EQ(f->lbPosition->text(), QStringLiteral("Техник, ставка: 0.50, треб. звание: к-н, треб. уровень: ВВС, треб. ВУС: 021100"));
    // A label keeps the database key of what it shows in its tag: here the position, below the
    // dismissed person. Code that needs the key reads the tag, as the text alone does not identify
    // a row.
    EXPECT_EQ(TxpPersonnelEditForm::Tag(f->lbPosition), 9103);
    EXPECT_EQ(f->lbStructUnit->text(), QStringLiteral("Отдел кадров"));
    EXPECT_EQ(f->cxRate->currentText(), QStringLiteral("0,5"));
    // The limit stays in percent beside the displayed 0,5. The label above writes the same rate
    // with a point and two decimals, 0.50, so the two formats must not be mixed.
    EXPECT_EQ(f->SlotRate, 50);
    auto fire = form(1, 9402);
    EXPECT_EQ(fire->lbPersonFire->text(), QStringLiteral("Ершова Ольга Ивановна"));
    EXPECT_EQ(TxpPersonnelEditForm::Tag(fire->lbPersonFire), 9202);
    // A military position keeps a full rate.
    auto military = form(0, 9401);
    // Both the value and the lock are checked, since the user must not be able to lower the rate
    // of this row.
    EXPECT_EQ(military->cxRate->currentText(), QStringLiteral("1,00"));
    EXPECT_FALSE(military->cxRate->isEnabled());
}

TEST_F(StaffMovement, TheFormIsAsHighAsItsVisiblePanels)
{
    // Order 76 and position 88 always; rate 96 with hire 48; dismissal 64;
    // transfer 132, with the rate moved into it 228 (counted once); transfer
    // out 68. The buttons stand under the panels. Dismissal after the
    // transfer: the rate stays in the transfer panel, which is hidden.
    struct Case
    {
        int Action;
        qint32 Slot;
        int Panels;
    };
    // Keeps the transfer form alive after its turn in the loop, because the last check needs a
    // form whose rate panel has already been moved.
    std::unique_ptr<TxpPersonnelEditForm> again;
    // The panel sums are 308, 228, 392 and 232. The 228 within the transfer case is 132 for the
    // panel plus 96 for the rate inside it.
    for (const Case &c : {Case{0, 9405, 76 + 88 + 96 + 48}, Case{1, 9402, 76 + 88 + 64},
                          Case{2, 9402, 76 + 88 + 228}, Case{3, 9402, 76 + 88 + 68}}) {
        auto m = form(c.Action, c.Slot);
        // A visible status bar would add a height that the sums do not contain, so the test stops
        // here if there is one.
        ASSERT_FALSE(m->StatusBar1 && m->StatusBar1->isVisibleTo(m.get()));
        // The button height is asked from the button, as it depends on the style and font of the
        // machine, while the panel heights are fixed numbers.
        EXPECT_EQ(m->height(), c.Panels + m->SaveButton->sizeHint().height()) << c.Action;
        if (c.Action == 2)
            again = std::move(m);
    }
    // Running the set-up a second time on the same form must shrink it from 392 to 228 plus the
    // button. Counting the rate by its own visibility flag instead of by its hidden parent would
    // leave 96 too much.
    again->Action = 1;
    again->SetupAction();
    EXPECT_EQ(again->height(), 76 + 88 + 64 + again->SaveButton->sizeHint().height());
}

TEST_F(StaffMovement, APresetOrderStaysAndAClearedOneGoes)
{
    // The form is built by hand because form() would run SetupAction before the order and date are
    // filled in. ClearOrder is set before ShowModal, and the result is read after it returns.
    for (bool clear : {true, false}) {
        TxpPersonnelEditForm f(m_frame.get());
        f.Action = 0;
        f.SlotId = 9405;
        f.UnitId = 9301;
        f.ClearOrder = clear;
        f.edOrder->setText(QStringLiteral("Начальника института"));
        TxpPersonnelEditForm::SetTag(f.edOrder, 9981);
        f.edOrderDate->setDate(QDate(2030, 2, 21));
        ModalDriver driver;
        // Queued before ShowModal, which blocks until the window closes. Closing without saving is
        // enough, as the clearing belongs to opening the form.
        driver.then([](QWidget *w) { w->close(); });
        f.ShowModal();
        // A cleared order has the tag 0 and a null date. Zero is also what the saving check takes
        // as "no order chosen".
        EXPECT_EQ(TxpPersonnelEditForm::Tag(f.edOrder), clear ? 0 : 9981) << clear;
        EXPECT_EQ(f.edOrderDate->Date(), clear ? QDate() : QDate(2030, 2, 21)) << clear;
    }
}

// The cases go through the checks one refusal at a time, then through the limits that must still
// pass. The expected text is compared with all boxes joined, so a second box after the first
// refusal would fail as well.
TEST_F(StaffMovement, SavingChecksInOrderTheDateWindowAndTheRate)
{
    struct Case
    {
        const char *Name;
        qint32 Action, Slot;
        QDate Date;
        // These are the tags put on the order and person fields, where 0 means that nothing was
        // chosen.
        qint32 Order, Person;
        const char *Rate;
        // The refusal, or empty for OK.
        const char *Box;
        // In percent, and compared just for the cases that save.
        qint32 NewRate;
    };
    // Nine days after the order date 2030-02-20, so the date check passes and the case reaches the
    // rule it is about.
    const QDate inside(2030, 3, 1);
    // The window is counted in calendar months from 2030-02-20 and includes both ends: 2029-12-20
    // and 2030-04-20 pass, 2030-04-21 is refused. The rate is compared with the 50 percent of row
    // 9405, so 0,75 is too much. The value 0,29 guards the conversion: as a double, 0.29 * 100 is
    // slightly below 29, and cutting off the fraction would give 28.
    const Case cases[] = {
        {"no date", 0, 9405, QDate(), 9981, 9204, "0,5", "Укажите корректную дату", 0},
        {"no order", 0, 9405, inside, 0, 9204, "0,5", "Выберите приказ", 0},
        {"no person", 0, 9405, inside, 9981, 0, "0,5", "Выберите сотрудника", 0},
        {"no reason", 1, 9402, inside, 9981, 0, "", "Выберите причину увольнения", 0},
        {"a day too late", 0, 9405, QDate(2030, 4, 21), 9981, 9204, "0,5",
         "Дата назначения не может отличаться от даты приказа более чем на 2 месяца. \r\n"
         "Проверьте дату приказа и дату назначения",
         0},
        {"two months early", 0, 9405, QDate(2029, 12, 20), 9981, 9204, "0,5", "", 50},
        {"two months late", 0, 9405, QDate(2030, 4, 20), 9981, 9204, "0,5", "", 50},
        {"above the row's rate", 0, 9405, inside, 9981, 9204, "0,75", "Ставка должна быть не более 0,5", 0},
        {"zero", 0, 9405, inside, 9981, 9204, "0", "Ставка должна более 0", 0},
        {"negative", 0, 9405, inside, 9981, 9204, "-0,5", "Ставка должна более 0", 0},
        {"no number", 0, 9405, inside, 9981, 9204, "абв", "Некорректное значение ставки", 0},
        {"read exactly", 0, 9404, inside, 9981, 9204, "0,29", "", 29},
    };
    for (const Case &c : cases) {
        // A new form for each case, since ModalResult and NewRate would otherwise carry over from
        // the case before.
        auto f = form(c.Action, c.Slot);
        f->edOrderDate->setDate(c.Date);
        // The keys are put straight into the tags, so the checks run without opening the pickers.
        TxpPersonnelEditForm::SetTag(f->edOrder, c.Order);
        TxpPersonnelEditForm::SetTag(f->edPerson, c.Person);
        // Set as text, so that values outside the drop-down list, such as 0,29 or абв, reach the
        // check.
        f->cxRate->setCurrentText(QString::fromUtf8(c.Rate));
        ModalDriver driver;
        // An answer is queued just when a refusal is expected; a save that passes must not open
        // any box.
        if (*c.Box)
            driver.press(QStringLiteral("Ок"));
        f->SaveButtonClick();
        EXPECT_EQ(boxes(driver).join(QLatin1Char('|')), QString::fromUtf8(c.Box)) << c.Name;
        // The form may report mrOk exactly when no box appeared, otherwise the caller would carry
        // out a refused movement.
        EXPECT_EQ(f->ModalResult() == mrOk, !*c.Box) << c.Name;
        if (!*c.Box) {
            EXPECT_EQ(f->NewRate, c.NewRate) << c.Name;
            EXPECT_FALSE(f->IsOverlay) << c.Name;
            // No type is -1 and not 0, because 0 is a type of its own: the combined row of the
            // picker test is stored with pos_overlay_type = 0.
            EXPECT_EQ(f->OverlayType, -1) << c.Name;
        }
    }
}

TEST_F(StaffMovement, ThePersonPickerOffersByTheKindOfPostAndAFirstPostMustBeMain)
{
    // Person 9204 gets a personal file but no staff row, which makes them the one candidate for a
    // first post.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO people (mid, lastname, firstname, patronymic) VALUES "
                                            "(9204, 'Белов', 'Илья', 'Олегович');"
                                            "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9204, 'Работает')"))
                    .isEmpty());
    // The returned step runs inside the open picker. Listed is held by reference, so the list must
    // live until the button handler returns. An ASSERT in here leaves the lambda but not the test.
    auto pick = [](qint32 Choice, QStringList &Listed) {
        return [Choice, &Listed](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            // The list is probed key by key: after LocateID the current key equals the wanted one
            // just when that person is offered. The result therefore has the order of the probes,
            // not of the grid.
            for (qint32 mid : {9201, 9202, 9203, 9204}) {
                picker->DataSource()->LocateID(mid);
                if (picker->DataSource()->CurrentID() == mid)
                    Listed << QString::number(mid);
            }
            // The probes have moved the current row, so the choice has to be located again before
            // the button takes it.
            picker->DataSource()->LocateID(Choice);
            picker->SelectButton->click();
        };
    };
    {
        // A main post: only who holds no row, the unsaved ones counted.
        dm().ExecuteSQL(TPersonnelAssignmentFrame::PersonOverrideSQL(9203, 9405, 0, QStringLiteral("NULL"),
                                                                     m_frame->WorkTable(), m_frame->KeyField()));
        // Person 0 empties row 9406 in the work table, while the call above puts 9203 on row 9405.
        // Person 9203 must count as a holder through that unsaved row and stay out of the list.
        dm().ExecuteSQL(TPersonnelAssignmentFrame::PersonOverrideSQL(0, 9406, 0, QStringLiteral("NULL"),
                                                                     m_frame->WorkTable(), m_frame->KeyField()));
        auto f = form(0, 9404);
        QStringList listed;
        ModalDriver driver;
        // Busy windows are let through so that they do not use up the queued steps. These then
        // meet the picker first and the message after it.
        driver.passBusyWindows();
        driver.then(pick(9204, listed));
        driver.press(QStringLiteral("Ок"));
        f->edPersonButtonClick();
        EXPECT_EQ(listed, QStringList{QStringLiteral("9204")});
        EXPECT_EQ(TxpPersonnelEditForm::Tag(f->edPerson), 9204);
        EXPECT_EQ(f->edPerson->Text(), QStringLiteral("Белов Илья Олегович"));
        // A first post must be a main one, so the overlay choice is closed for a person without
        // any post.
        EXPECT_FALSE(f->cxOverlay->isEnabled());
        const QStringList texts = boxes(driver);
        ASSERT_FALSE(texts.isEmpty());
        // The message is the last window seen; entries before it can belong to the picker.
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("Белов Илья Олегович будет назначен(а) на должность \r\n")))
            << texts.last().toStdString();
    }
    // A combined post: holders of a main row; a person without any post is refused.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE division_personnel SET pos_overlay = true, pos_overlay_type = 0 "
                                            "WHERE dpid = 9404"))
                    .isEmpty());
    // The UPDATE went to the database table, so the unit is loaded again for the forms to see row
    // 9404 as a combined post.
    load(9301);
    for (qint32 choice : {9204, 9201}) {
        auto f = form(0, 9404);
        QStringList listed;
        ModalDriver driver;
        driver.passBusyWindows();
        if (choice == 9204) {
            // The picker lists only holders: pick one through the first-post rule directly.
            driver.press(QStringLiteral("Ок"));
            // The rule itself shows the box and returns false. The person field must keep the tag
            // 0, so that a refused person cannot be saved.
            EXPECT_FALSE(f->CheckFirstPositionMain(9204));
            EXPECT_EQ(boxes(driver), QStringList{QStringLiteral("Первая должность сотрудника должна быть основной")});
            EXPECT_EQ(TxpPersonnelEditForm::Tag(f->edPerson), 0);
            continue;
        }
        driver.then(pick(choice, listed));
        driver.press(QStringLiteral("Ок"));
        f->edPersonButtonClick();
        EXPECT_EQ(listed, (QStringList{QStringLiteral("9201"), QStringLiteral("9202"), QStringLiteral("9203")}));
        EXPECT_EQ(TxpPersonnelEditForm::Tag(f->edPerson), 9201);
        const QStringList texts = boxes(driver);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.last().contains(QStringLiteral("Текущие должности сотрудника: \r\n")));
        // The line is built with the same function as in the form, so this checks that the post is
        // listed; the wording itself is fixed by the literal at the end of the test.
        EXPECT_TRUE(texts.last().contains(TxpPersonnelEditForm::FormatPositionLine(
            QStringLiteral("Начальник отдела"), false, QStringLiteral(" 1.00"), QStringLiteral("Отдел кадров"))))
            << texts.last().toStdString();
    }
    // The rate arrives with a leading blank and the pattern has one of its own, hence two blanks
    // before 0.50. Trimming either would change the expected text.
    EXPECT_EQ(TxpPersonnelEditForm::FormatPositionLine(QStringLiteral("Инженер"), true, QStringLiteral(" 0.50"),
                                                       QStringLiteral("Кафедра связи")),
              QStringLiteral("Инженер (cовмещение, ставка  0.50), Кафедра связи"));
}

TEST_F(StaffMovement, TheTransferPickersSetTheTargetUnitRowAndPlaceOfService)
{
    // Rows 9441 and 9442 agree in position, rate and code, and are vacant in the two possible
    // ways, with a NULL person and with person 0. Row 9443 differs and must form a group of its
    // own.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO faculty (idfaculty, faculty, subdivision_code) VALUES (9311, 'Факультет связи', '05');"
                                 "INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay, code) VALUES "
                                 "(9441, 9302, 9102, NULL, 100, false, '050'), (9442, 9302, 9102, 0, 100, false, '050'), "
                                 "(9443, 9302, 9104, NULL, 50, false, '060');"
                                 "INSERT INTO xp_clients (idclient, shortname, name) VALUES (9951, 'ВЧ 12345', "
                                 "'Войсковая часть 12345')"))
                    .isEmpty());
    auto f = form(2, 9402);
    // Pickers where just the choice matters leave out the list and the probes. Probe is copied
    // into the lambda because the temporary list passed by the caller is gone by the time the
    // window opens.
    auto pick = [](qint32 Key, QStringList *Listed = nullptr, const QList<qint32> &Probe = {}) {
        return [Key, Listed, Probe](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            for (qint32 id : Probe) {
                picker->DataSource()->LocateID(id);
                if (Listed && picker->DataSource()->CurrentID() == id)
                    *Listed << QString::number(id);
            }
            picker->DataSource()->LocateID(Key);
            picker->SelectButton->click();
        };
    };
    // A faculty, then back to the divisions: the unit and row are emptied.
    f->edStructureUnitType->setCurrentIndex(1);
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then(pick(9311));
        f->edStructureUnitButtonClick();
    }
    EXPECT_EQ(f->edStructureUnit->Text(), QStringLiteral("Факультет связи"));
    EXPECT_EQ(TxpPersonnelEditForm::Tag(f->edStructureUnit), 9311);
    // The row can be chosen once there is a unit to take it from.
    EXPECT_TRUE(f->edPosition->isEnabled());
    // Key 9311 belongs to the faculty table. Kept after the switch, it would be looked up among
    // the divisions, so the tag goes back to 0 and the row button is locked again.
    f->edStructureUnitType->setCurrentIndex(0);
    EXPECT_EQ(TxpPersonnelEditForm::Tag(f->edStructureUnit), 0);
    EXPECT_FALSE(f->edPosition->isEnabled());
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then(pick(9302));
        f->edStructureUnitButtonClick();
    }
    EXPECT_EQ(f->edStructureUnit->Text(), QStringLiteral("Отдел связи"));
    // The vacant rows of the target, one line per group under its smallest key.
    for (const auto &[row, text, rate, enabled] :
         {std::tuple{9441, "050 Инженер", "1,00", true}, std::tuple{9443, "060 Диспетчер", "1,00", false}}) {
        QStringList listed;
        ModalDriver driver;
        driver.passBusyWindows();
        // Key 9442 is probed to show that it is not offered separately: its group stands under
        // 9441, the smaller of the two keys.
        driver.then(pick(row, &listed, {9441, 9442, 9443, 9406}));
        f->edPositionButtonClick();
        EXPECT_EQ(listed, (QStringList{QStringLiteral("9441"), QStringLiteral("9443")})) << row;
        EXPECT_EQ(TxpPersonnelEditForm::Tag(f->edPosition), row);
        EXPECT_EQ(f->edPosition->Text(), QString::fromUtf8(text));
        // Row 9441 leaves the rate open to change. Row 9443 shows a locked 1,00 although the row
        // holds 50 percent, the same locked state as the military post in the set-up test.
        EXPECT_EQ(f->cxRate->currentText(), QString::fromUtf8(rate)) << row;
        EXPECT_EQ(f->cxRate->isEnabled(), enabled) << row;
        EXPECT_TRUE(f->pRate->isVisibleTo(f.get()));
    }
    // The last chosen row is 9443, and SlotRate keeps its own 50 whatever the box displays.
    EXPECT_EQ(f->SlotRate, 50);

    auto out = form(3, 9402);
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then(pick(9951));
        out->edStructureOutUnitButtonClick();
    }
    EXPECT_EQ(TxpPersonnelEditForm::Tag(out->edStructureOutUnit), 9951);
    // The field shows the full name of the place of service, not the short one, while the tag
    // holds its key.
    EXPECT_EQ(out->edStructureOutUnit->Text(), QStringLiteral("Войсковая часть 12345"));
}

} // namespace
