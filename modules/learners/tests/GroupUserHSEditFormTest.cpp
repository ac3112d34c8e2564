// The higher-school study group card against the real data service: the
// lists at show and after a change, the group type, the additional-education
// fields and their checks, the countries written after the post, the
// members by type and the study periods that may not overlap.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "Field.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "PoTranslator.h"
#include "cxComboBox.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "cxDBControls.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpGroupUserHSEditFormUnit.h"
#include "xpGroupsUserHSLookFormUnit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

// Drives the study group card through a seeded database and compares its widgets, message boxes
// and stored rows with expected values. The fixture class loads the seed rows, registers the forms
// and keeps opened cards alive until teardown. Tests open a card by record number and level
// through open(), then act on widgets or call the card's handlers directly. A modal driver presses
// the buttons of message boxes, so each press has to be queued before the action that raises its
// box. open() replaces that driver, so the queued presses and the list of seen boxes belong to the
// newest card.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// 9602 is a closed faculty, 9612 a closed cathedra of the open faculty 9601;
// 9761 (level 3) names both; 9762 (level 1) has two rows whose first
// periods overlap; 9763 (level 4) holds a learner and a staff member.
const char *const HsFixture =
    "insert into faculty (idfaculty, faculty, state) values (9601, 'Факультет связи', 'Действующий'),"
    " (9602, 'Факультет старый', 'Закрыт'), (9603, 'Факультет управления', 'Действующий');"
    "insert into cathedras (idcathedra, cathedra, faculty, state, cathtype) values (9611, 'Кафедра А', 9603, 'Действующая', 0),"
    " (9612, 'Кафедра Б', 9601, 'Закрыта', 0), (9613, 'Кафедра В', 9601, 'Действующая', 0);"
    "insert into school_year (xp_key, name, begdate, enddate) values (9001, '2023/2024', '2023-09-01', '2024-08-31'),"
    " (9002, '2024/2025', '2024-09-01', '2025-08-31'), (9003, '2025/2026', '2025-09-01', '2026-08-31');"
    "insert into terms (trmid, title, year, term_begin, term_end) values (9101, 'Осень', 9001, '01.09.2023', '31.12.2023'),"
    " (9103, 'Весна', 9001, '01.01.2024', '30.06.2024'), (9102, 'Зима', 9002, '15.12.2023', '31.01.2024'),"
    " (9104, 'Лето', 9002, '01.02.2024', '30.06.2024'), (9105, 'I', 9003, '01.09.2025', '31.12.2025'),"
    " (9106, 'II', 9003, '01.01.2026', '30.06.2026');"
    "insert into studyyears (syid, number, name, school_year) values (9962, '2025', '2025 набор', 9003);"
    "insert into xp_countries (idcountry, name) values (9801, 'Ангола'), (9802, 'Вьетнам');"
    "insert into groupname (gid, cid, name, year, owner_gid, ideducationlevel, idfaculty, idcathedra, dpo_plan_number,"
    " foreigngroup) values (9761, -1, 'ДПО-1', 1, 0, 3, 9602, 9612, 0, 0), (9762, -1, '311', 1, 0, 1, 0, null, null, 0),"
    " (9763, -1, 'АТТ-1', 1, 0, 4, 0, null, null, 0), (9764, -1, '312', 1, 0, null, 0, null, null, 0);"
    "insert into group_history (gid, school_year, name, year, trmid, trmid2) values (9762, 9001, '311', 1, 9101, 9103),"
    " (9762, 9002, '411', 2, 9102, 9104), (9761, 9003, 'ДПО-1', 1, 9105, 9106), (9763, 9003, 'АТТ-1', 1, 9105, 9106),"
    " (9764, 9003, '312', 1, 9105, 9106);"
    "update groupname set syid = 9962, trmid = 9105 where gid = 9761;"
    "insert into people (mid, lastname, firstname, patronymic) values (9581, 'Аксёнов', 'Пётр', 'Ильич'),"
    " (9582, 'Борисов', 'Иван', 'Ильич');"
    "insert into students (mid) values (9581);"
    "insert into teachers (mid) values (9582);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (9581, -1, 7, '2024-09-01', 0, 9763), (9582, -1, 7, '2024-09-01', 0, 9763);";

// Shared set-up for the card tests. Cards are tracked twice: m_refs keeps the references that
// open() obtained, m_open holds weak pointers that tell which cards still exist at teardown.
class GroupHsCard : public xp::testing::ModuleTest
{
protected:
    // The base part runs first, then the seed rows, then the registration. A failed seed ends the
    // set-up at the ASSERT, and the test body is not run on half-filled tables.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // errorOf() gives back the error text, and an empty string means the statements went
        // through.
        const QString error = db().errorOf(QString::fromUtf8(HsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Cleared here and again in TearDown, so that form registrations do not pass from one test
        // to the next.
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
    }
    // The order matters: the driver goes first, then the cards close, their references are
    // released, pending deletions run, and the base part comes last.
    void TearDown() override
    {
        boxes.reset();
        // A QPointer turns null when its card is destroyed, so cards that went during the test are
        // skipped.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                // The driver is already gone here, so nobody could press a button if closing asked
                // about unsaved changes.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        EditFormRegistry().Clear();
        // Outside an event loop deleteLater() leaves objects waiting. Sending the deferred deletes
        // here destroys them before the base part takes its own state down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Opens a card and shows it. A Gid of 0 starts a new group, Owner is the form it is opened
    // from, and Boxes is how many "Ок" presses the card needs while it is being shown. Group 9762,
    // for example, reports its overlap at once and takes 1. The result is null when the form is of
    // another type, so callers assert on it.
    TxpGroupUserHSEditForm *open(qint32 Gid, const char *Level, QObject *Owner = nullptr, int Boxes = 0)
    {
        // Dropped before the new driver is made: with the assignment below alone, make_unique
        // would run first and two drivers would exist for a moment.
        boxes.reset();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("groupname"), QStringLiteral("gid"), Owner, QString::fromLatin1(Level), Gid);
        auto *f = qobject_cast<TxpGroupUserHSEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->Reusable = false;
        m_open.append(f);
        // The reference moves into the fixture, so the plain pointer returned from here does not
        // depend on a local that ends with this function.
        m_refs.push_back(std::move(ref));
        boxes = std::make_unique<xp::testing::ModalDriver>();
        boxes->passBusyWindows();
        // Queued before the show, because a box raised inside ShowIfUnlocked() holds that call
        // until it is answered.
        for (int i = 0; i < Boxes; ++i)
            boxes->press(QStringLiteral("Ок"));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Turns each entry into "key:text", such as "9613:Кафедра В", so one comparison covers the
    // keys, the texts and their order.
    static QStringList items(const TcxComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << QStringLiteral("%1:%2").arg(Box->itemData(i).toInt()).arg(Box->itemText(i));
        return out;
    }

    xp::TModuleRegistry m_modules;
    // Weak pointers to the cards opened by open(), used to close the ones that still exist.
    QList<QPointer<TxpEditForm>> m_open;
    std::vector<TxpEditFormRef> m_refs;
    // The driver for the newest card; it is null until the first open() and again once teardown
    // starts.
    std::unique_ptr<xp::testing::ModalDriver> boxes;
};

// Group 9761 names closed faculty 9602 and closed cathedra 9612. Both have to be listed at show,
// or the card could not display its own stored values. Once the faculty changes, the closed
// cathedra is no longer kept.
TEST_F(GroupHsCard, TheListsKeepTheRecordsClosedRowsAndFollowAFacultyChange)
{
    TxpGroupUserHSEditForm *f = open(9761, "3");
    ASSERT_TRUE(f);
    EXPECT_TRUE(items(f->edtFaculty).contains(QStringLiteral("9602:Факультет старый")));
    EXPECT_TRUE(items(f->edtFaculty).contains(QStringLiteral("0:Все")));
    EXPECT_EQ(f->edtFaculty->currentData().toInt(), 9602);
    EXPECT_TRUE(items(f->edtCathedras).contains(QStringLiteral("9612:Кафедра Б")));
    EXPECT_EQ(f->MentorLabel->text(), QStringLiteral("Курсовой офицер (наставник) "));
    EXPECT_TRUE(f->CuratorEdit->isHidden());
    EXPECT_TRUE(f->cxDBTextEdit2->isReadOnly());
    EXPECT_EQ(f->NameEdit->maxLength(), 255);
    EXPECT_FALSE(f->edtEducationLevel->isEnabled()) << "a set group type stays";
    // another faculty: only open cathedras, that faculty's first
    f->edtFaculty->setCurrentIndex(f->edtFaculty->findData(9601));
    // Called by hand after the index is set, so the expectation does not rest on how the change
    // signal is connected.
    f->edtFacultyPropertiesChange();
    // An exact comparison: 9612 is gone although it belongs to the chosen 9601, 9613 of that
    // faculty leads, and 9611 of faculty 9603 follows.
    EXPECT_EQ(items(f->edtCathedras), (QStringList{"9613:Кафедра В", "9611:Кафедра А"}));

    TxpGroupUserHSEditForm *open3 = f;
    EXPECT_FALSE(open3->eDPOPlanNumber->isHidden()) << "the additional-education fields for \"3\"";
    EXPECT_FALSE(open3->cxDPOBegin->isEnabled());
    // The stored level of 9764 is null. Opening it as "1" hides the additional-education fields,
    // but the group type can still be chosen, unlike in 9761, where level 3 is stored.
    TxpGroupUserHSEditForm *higher = open(9764, "1");
    ASSERT_TRUE(higher);
    EXPECT_TRUE(higher->eDPOPlanNumber->isHidden());
    EXPECT_TRUE(higher->edtEducationLevel->isEnabled()) << "no group type yet";
}

// The level comes from the list form that owns the card. The new record takes it at once, and the
// type box holds that single entry.
TEST_F(GroupHsCard, ANewGroupFromALevelListOffersThatLevelOnly)
{
    // A local, so it is destroyed before TearDown runs; the weak pointers there allow for a card
    // that went with its owner.
    TxpGroupsUserHSLookForm list;
    list.EducationLevel = 2;
    TxpGroupUserHSEditForm *f = open(0, "2", &list);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("ideducationlevel"))->AsInteger(), 2);
    ASSERT_EQ(f->edtEducationLevel->count(), 1);
    EXPECT_EQ(f->edtEducationLevel->itemData(0).toInt(), 2);
    // level 2: the members filter hidden on learners
    EXPECT_TRUE(f->cbMembersFilter->isHidden());
    // Index 1 is the learners' filter, as the member cases for group 9763 show.
    EXPECT_EQ(f->cbMembersFilter->currentIndex(), 1);
}

// Covers the number rule alone, then the exit handlers of the two number fields, then the
// whole-card check, and last the stored row.
TEST_F(GroupHsCard, TheAdditionalEducationInputsAndChecks)
{
    // One text with the upper limit it is tested against; the lower limit is 1 in each case.
    struct Key {
        const char *text;
        qint32 max;
        bool accepted;
    };
    // The whole text has to be a number from 1 to max: "9999" passes at 9999, "10000" does not,
    // and "12a" is refused rather than read as 12. An empty text is refused here, while the card
    // check further down lets an empty group code through.
    const Key keys[] = {{"1", 9999, true}, {"9999", 9999, true}, {"10000", 9999, false}, {"0", 9999, false},
                        {"12a", 9999, false}, {"99999", 99999, true}, {"", 9999, false}};
    for (const Key &k : keys)
        EXPECT_EQ(TxpGroupUserHSEditForm::AcceptsNumber(QString::fromLatin1(k.text), k.max), k.accepted) << k.text;

    TxpGroupUserHSEditForm *f = open(9761, "3");
    ASSERT_TRUE(f);
    // setText() sends no key events, so text that the field would ignore when typed can be put in
    // to reach the exit check.
    f->eDPOPlanNumber->setText(QStringLiteral("12a"));
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->eDPOPlanNumberExit());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Должно быть число от 1 до 9999"));
    f->eDPOGroupCode->setText(QStringLiteral("100000"));
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->eDPOGroupCodeExit());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Должно быть число от 1 до 99999"));

    // One state of the four inputs. An invalid QDate leaves its picker empty, and a null refusal
    // means that the card accepts the state.
    struct Check {
        const char *plan, *code;
        QDate begin, end;
        const char *refusal;
    };
    // Each row passes the checks before the one it aims at: plan 5 lets the code check speak, and
    // an empty code then lets the date checks speak. The last row shows that a group may begin and
    // end on the same day.
    const Check checks[] = {
        {"0", "", {}, {}, "Значение поля \"№ в план-календаре учебного процесса\" должно быть от 1 до 9999"},
        {"x1", "", {}, {}, "Некорректное значение поля \"№ в план-календаре учебного процесса\""},
        {"5", "0", {}, {}, "Значение поля \"Код группы\" должно быть от 1 до 99999"},
        {"5", "", {}, QDate(2025, 9, 1), "Укажите дату начала обучения"},
        {"5", "", QDate(2025, 9, 1), QDate(2025, 8, 31), "Дата окончания обучения должна быть больше даты начала обучения"},
        {"5", "77", QDate(2025, 9, 1), QDate(2025, 9, 1), nullptr},
    };
    for (const Check &c : checks) {
        SCOPED_TRACE(c.refusal ? c.refusal : "accepted");
        f->eDPOPlanNumber->setText(QString::fromLatin1(c.plan));
        f->eDPOGroupCode->setText(QString::fromLatin1(c.code));
        // Emptied on each pass, as a row without dates would otherwise be tested with those of the
        // row before.
        f->cxDPOBegin->clear();
        f->cxDPOEnd->clear();
        if (c.begin.isValid())
            f->cxDPOBegin->setDate(c.begin);
        if (c.end.isValid())
            f->cxDPOEnd->setDate(c.end);
        // Boxes add up over the loop, so the count from before is needed to tell that this row
        // raised one box, or none when accepted.
        const qsizetype before = boxes->seen().size();
        // Queued for refusals alone, so that an accepted row leaves no unused press behind for a
        // later box.
        if (c.refusal)
            boxes->press(QStringLiteral("Ок"));
        EXPECT_EQ(f->ValidateData(), c.refusal == nullptr);
        ASSERT_EQ(boxes->seen().size() - before, c.refusal ? 1 : 0);
        if (c.refusal)
            EXPECT_EQ(boxes->seen().last().text, QString::fromUtf8(c.refusal));
    }
    // the pickers refuse an end before the begin, equal dates pass
    f->cxDPOBegin->setDate(QDate(2025, 9, 1));
    // The loop leaves plan 5 and code 77 in the card. With the end emptied, the end date which the
    // next check and the stored row expect comes from the call below.
    f->cxDPOEnd->clear();
    EXPECT_TRUE(f->cxDPOEndAcceptDate(QDate(2025, 9, 1)));
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->cxDPOBeginAcceptDate(QDate(2025, 9, 2)));
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Дата окончания обучения должна быть больше даты начала обучения"));
    // saved: the numbers, the dates, no countries
    f->SaveData();
    // concat_ws() skips nulls, so the country is turned into the word 'null' to stay visible. For
    // the same reason "{}" proves an empty array, as a null one would drop out of the text.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', dpo_plan_number, dpo_group_code, dpo_begin, dpo_end, array_country::text,"
                                    " coalesce(country::text, 'null')) from groupname where gid = 9761")),
              QStringLiteral("5/77/2025-09-01/2025-09-01/{}/null"));
}

// Follows the countries through a save, a reload and a save without the tick.
TEST_F(GroupHsCard, AForeignGroupStoresItsCountriesAndAnUntickedOneNone)
{
    TxpGroupUserHSEditForm *f = open(9764, "1");
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->CountryArray->isEnabled());
    f->foreigncitizenEdit->setChecked(true);
    EXPECT_TRUE(f->CountryArray->isEnabled());
    // Set directly in place of the country picker; the ids are a comma-separated list, and the
    // array column shows the same list in braces.
    f->CountryIds = QStringLiteral("9801,9802");
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select concat(foreigngroup, ' ', array_country::text) from groupname where gid = 9764")),
              QStringLiteral("1 {9801,9802}"));
    // A second card on the same group shows that ids, names and tick are read back from the stored
    // row.
    TxpGroupUserHSEditForm *again = open(9764, "1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->CountryIds, QStringLiteral("9801,9802"));
    EXPECT_EQ(again->CountryArray->text(), QStringLiteral("Ангола; Вьетнам"));
    EXPECT_TRUE(again->foreigncitizenEdit->isChecked());
    // CountryIds is left filled on purpose: the stored "{}" then shows that the missing tick alone
    // decides that no countries are written.
    again->foreigncitizenEdit->setChecked(false);
    again->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select concat(foreigngroup, ' ', array_country::text) from groupname where gid = 9764")),
              QStringLiteral("0 {}"));
}

// The group and its countries are one save: the countries refused leave
// the group as stored and the card unsaved with the tick; the next save
// stores both.
TEST_F(GroupHsCard, RefusedCountriesLeaveTheGroupAsStoredAndTheNextSaveStoresBoth)
{
    const QString stored = QStringLiteral("select concat(foreigngroup, ' ', array_country::text) from groupname where gid = 9764");
    // The seed row has no level. It gets one before the card opens, because this test saves
    // through the button and not by calling SaveData().
    ASSERT_TRUE(db().errorOf(QStringLiteral("update groupname set ideducationlevel = 1 where gid = 9764")).isEmpty());
    const QString before = scalar(stored);
    TxpGroupUserHSEditForm *f = open(9764, "1");
    ASSERT_TRUE(f);
    f->foreigncitizenEdit->setFocus();
    // A key press follows the user's path and emits clicked(), which setChecked() would not; the
    // card is later expected to count as modified.
    QTest::keyClick(f->foreigncitizenEdit, Qt::Key_Space);
    ASSERT_TRUE(f->foreigncitizenEdit->isChecked());
    f->CountryIds = QStringLiteral("9801,9802");
    {
        // Only the countries' statement changes the array.
        ASSERT_TRUE(db().errorOf(QStringLiteral("create function hs_test_refuse() returns trigger language plpgsql as $$ begin "
                                                "if new.array_country is distinct from old.array_country then raise exception "
                                                "'страны не приняты'; end if; return new; end $$; create trigger hs_test_refuse "
                                                "before update on groupname for each row execute function hs_test_refuse()"))
                        .isEmpty());
        // Drops the trigger at the end of the block, ahead of the second save, which would
        // otherwise be refused like the first.
        const auto drop = qScopeGuard([] {
            db().errorOf(QStringLiteral("drop trigger hs_test_refuse on groupname; drop function hs_test_refuse()"));
        });
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_TRUE(f->foreigncitizenEdit->isChecked());
    // The query includes foreigngroup, so equality shows that the group's own change was undone
    // together with the refused countries.
    EXPECT_EQ(scalar(stored), before);
    // Nothing is entered again: the second save has to work from the tick and ids that the card
    // kept.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(stored), QStringLiteral("1 {9801,9802}"));
}

// Makes both choices by mouse and keyboard, since setting an index in code does not take the same
// path as a user's choice.
TEST_F(GroupHsCard, TheChosenDivisionAndPlacementAreSaved)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into struct_divisions (sdid, divisionname) values (9851, 'Учебный отдел'),"
                                            " (9852, 'Отдел кадров');"
                                            "update groupname set ideducationlevel = 1 where gid = 9764;"
                                            "insert into training_facilites_objects (tfoid, full_title, isactive) values"
                                            " (9861, 'Казарма № 1', 1), (9862, 'Казарма № 2', 1)"))
                    .isEmpty());
    TxpGroupUserHSEditForm *f = open(9764, "1");
    ASSERT_TRUE(f);
    // Chosen as the user does: the division with the mouse, the placement by keys.
    f->edtDivision->showPopup();
    QAbstractItemView *view = f->edtDivision->view();
    const QModelIndex division = view->model()->index(f->edtDivision->findText(QStringLiteral("Учебный отдел")), 0);
    ASSERT_TRUE(division.isValid());
    view->scrollTo(division);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(division).center());
    ASSERT_EQ(f->edtDivision->currentData().toInt(), 9851);
    f->edtPlacement->setFocus();
    // Starts on 9861 so that one Down key moves to 9862; the value to be saved is thus the one
    // chosen by key.
    f->edtPlacement->setCurrentIndex(f->edtPlacement->findData(9861));
    QTest::keyClick(f->edtPlacement, Qt::Key_Down);
    ASSERT_EQ(f->edtPlacement->currentData().toInt(), 9862);
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', sdid, tfoid) from groupname where gid = 9764")),
              QStringLiteral("9851:9862"));
    TxpGroupUserHSEditForm *again = open(9764, "1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->edtDivision->currentData().toInt(), 9851);
    EXPECT_EQ(again->edtPlacement->currentData().toInt(), 9862);
}

// Learner 9581 and staff member 9582 both belong to group 9763 through their transfer rows, so the
// filter alone decides who is listed.
TEST_F(GroupHsCard, MembersByTypeOfACertificationGroup)
{
    TxpGroupUserHSEditForm *f = open(9763, "4");
    ASSERT_TRUE(f);
    // Reads the ids from the top rows in display order, so the comparisons check the order as well
    // as the members.
    auto mids = [f] {
        QList<qint32> out;
        for (int i = 0; i < f->Grid->Root()->GetCount(); ++i)
            out << f->Grid->Root()->getItem(i)->getValue(f->IDColumn->ItemIndex()).toInt();
        return out;
    };
    EXPECT_EQ(f->cbMembersFilter->currentIndex(), 2) << "staff only";
    f->LoadMembers();
    EXPECT_EQ(mids(), QList<qint32>{9582});
    struct Case {
        int filter;
        QList<qint32> members;
    };
    // Filter 0 lists both, 1 the learners and 2 the staff. The card of this level 4 group starts
    // on 2.
    const Case cases[] = {{0, {9581, 9582}}, {1, {9581}}, {2, {9582}}};
    for (const Case &c : cases) {
        f->cbMembersFilter->setCurrentIndex(c.filter);
        f->cbMembersFilterPropertiesChange();
        EXPECT_EQ(mids(), c.members) << c.filter;
    }
    EXPECT_EQ(f->cxDPOGroupLeader->itemText(0), QStringLiteral("Не указан"));
    // The last case leaves staff only, so row 0 is 9582, whose seed transfer row has status 7.
    EXPECT_EQ(f->Grid->Root()->getItem(0)->getValue(f->ResultColumn->ItemIndex()).toString(), QStringLiteral("Зачислен на первый курс"));
}

// Tests the date rule alone, then the report at opening, the refused save, and the state after the
// dates are corrected.
TEST_F(GroupHsCard, OverlappingStudyPeriodsAreReportedAndBlockTheSave)
{
    struct Case {
        QDate b1, e1, b2, e2;
        bool overlap;
    };
    // Both ends count as part of a period: sharing just 31.12.2023 is an overlap, starting on
    // 01.01.2024 is not. The last row would overlap if its first begin date were set; with a date
    // missing there is no overlap.
    const Case cases[] = {
        {QDate(2023, 9, 1), QDate(2023, 12, 31), QDate(2023, 12, 15), QDate(2024, 1, 31), true},
        {QDate(2023, 9, 1), QDate(2023, 12, 31), QDate(2023, 12, 31), QDate(2024, 1, 31), true},
        {QDate(2023, 9, 1), QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 1, 31), false},
        {QDate(), QDate(2023, 12, 31), QDate(2023, 9, 1), QDate(2024, 1, 31), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TxpGroupUserHSEditForm::PeriodsOverlap(c.b1, c.e1, c.b2, c.e2), c.overlap);

    // the card reports them as soon as it opens
    TxpGroupUserHSEditForm *f = open(9762, "1", nullptr, 1);
    ASSERT_TRUE(f);
    ASSERT_EQ(boxes->seen().size(), 1);
    const QString text = boxes->seen().last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Обнаружены пересечения учебных периодов:\n\n  • I семестр (строка 1): "
                                               "01.09.2023-31.12.2023\n    пересекается с I семестром (строка 2): "
                                               "15.12.2023-31.01.2024\n\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Исправьте даты перед сохранением.")));
    // The records are read again after SyncHistoryPeriods(), so that call has to update them in
    // place; replacing them would leave these pointers dangling.
    auto *d1 = static_cast<THistoryData *>(f->HistoryRowNode(0)->Data());
    auto *d2 = static_cast<THistoryData *>(f->HistoryRowNode(1)->Data());
    // A state of 2 marks a period that meets another one, and it returns to 1 when the overlap is
    // gone.
    EXPECT_EQ(d1->State1, 2);
    EXPECT_EQ(d2->State1, 2);
    EXPECT_EQ(d1->State2, 2) << "01.01.2024-30.06.2024 meets row 2's first period";
    // saving is refused
    f->PageControl->setCurrentWidget(f->tsMain);
    boxes->press(QStringLiteral("Ок"));
    f->SaveButtonClick();
    EXPECT_FALSE(f->Accepted);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsHistory);
    // a changed cell text is taken within a tick: no overlap any more
    f->HistoryRowNode(1)->setValue(7, QStringLiteral("01.07.2024-31.12.2024"));
    f->HistoryRowNode(1)->setValue(8, QStringLiteral("01.01.2025-30.06.2025"));
    const qsizetype before = boxes->seen().size();
    // Called directly rather than waiting for the timer. It takes the dates from the changed cell
    // texts, and no press is queued because no box is expected.
    f->SyncHistoryPeriods();
    EXPECT_EQ(boxes->seen().size(), before) << "no overlap left";
    EXPECT_EQ(d2->Start1, QDate(2024, 7, 1));
    EXPECT_EQ(d1->State1, 1);
    EXPECT_EQ(f->HistoryTag, 1);
    // The kept signature has to match the present cells, or the next comparison would see a change
    // that was already handled.
    EXPECT_EQ(f->HistoryPeriodSignature, f->GetHistoryPeriodSignature());
}

} // namespace

namespace {

// Adds three more staff members, 9583 and 9584 foreign and 9585 not, and learner 9586, whose
// transfer row names no group. Who is offered then depends on the card's level, tick and
// countries.
TEST_F(GroupHsCard, EnrolmentCandidatesFollowTheGroupTypeAndNationality)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "insert into people (mid, lastname, firstname, patronymic) values (9583, 'Вега', 'Ана', 'Луис'),"
                    " (9584, 'Нгуен', 'Ван', 'Тхи'), (9585, 'Громов', 'Олег', 'Ильич'), (9586, 'Дьяков', 'Ян', 'Ильич');"
                    "insert into teachers (mid) values (9583), (9584), (9585);"
                    "insert into students (mid) values (9586);"
                    "insert into xp_personal_file (mid, workstatus, foreigncitizen, residingcountry) values"
                    " (9582, '1', 0, null), (9583, '1', 1, 9801), (9584, '1', 1, 9802), (9585, '1', 0, null), (9586, null, 0, null);"
                    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
                    " (9586, -1, 11, '2024-08-01', 0, 0);"))
                    .isEmpty());
    TxpGroupUserHSEditForm *f = open(9763, "4");
    ASSERT_TRUE(f);
    // Builds the query anew on each call, so it follows the tick and the country ids set just
    // before. The first column is the person's id.
    auto offered = [f] {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(f->CandidatesSQL(QDate(2025, 10, 1)));
        QList<qint32> out;
        for (; !q->Eof(); q->Next())
            out << q->Fields()[0]->AsInteger();
        return out;
    };
    struct Case {
        bool foreign;
        const char *countries;
        QList<qint32> mids;
    };
    // staff only, not yet in a study group (9582 is a member)
    const Case cases[] = {{false, "", {9585}}, {true, "9801", {9583}}, {true, "", {9583, 9584}}};
    // Without the tick only 9585 is offered. With it, 9801 narrows the list to 9583, while an
    // empty country list sets no limit and offers both foreign staff members.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.countries);
        f->foreigncitizenEdit->setChecked(c.foreign);
        f->CountryIds = QString::fromLatin1(c.countries);
        EXPECT_EQ(offered(), c.mids);
    }
    // a higher-education group offers the admitted learners
    TxpGroupUserHSEditForm *higher = open(9762, "1", nullptr, 1);
    ASSERT_TRUE(higher);
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(higher->CandidatesSQL(QDate(2025, 10, 1)));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->Fields()[0]->AsInteger(), 9586);
    // The expected word goes through ApplyVocabulary() as well, so the comparison holds under
    // whatever vocabulary is in force.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Тип"))->AsString(), ApplyVocabulary(QStringLiteral("Переменный состав")));
    q->Next();
    EXPECT_TRUE(q->Eof());
}

// Goes from the status choice through the two refusals to a confirmed action, then reads the
// dismissal and transfer rows it wrote.
TEST_F(GroupHsCard, AnExpulsionTakesTheChosenReasonAndTheActionNeedsItsOrderAndYear)
{
    TxpGroupUserHSEditForm *f = open(9763, "4");
    ASSERT_TRUE(f);
    // Selects a status by its key, not by its place in the list, and then runs the change handler
    // by hand.
    auto choose = [f](qint32 Status) {
        f->StatusEdit->setCurrentIndex(f->StatusEdit->findData(Status));
        f->StatusEditPropertiesChange();
    };
    choose(6);
    EXPECT_FALSE(f->StatusDismiss->isHidden());
    // The label is looked up by the same key "Причина" throughout, while its shown text changes
    // with the status.
    EXPECT_EQ(f->LabelOf(QStringLiteral("Причина"))->text(), QStringLiteral("Причина отчисления"));
    choose(5);
    EXPECT_EQ(f->LabelOf(QStringLiteral("Причина"))->text(), QStringLiteral("Причина"));
    choose(10);
    EXPECT_TRUE(f->StatusDismiss->isHidden());
    choose(5);
    // The missing order is reported first; the school year is tested only after an order has been
    // set.
    boxes->press(QStringLiteral("Ок"));
    f->TransferButtonClick();
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Выберите приказ."));
    // The id and the text are set separately because both are stored: 7 becomes order_id and
    // "12-у" becomes prikaz.
    f->PrikazEdit->setKeyValue(7);
    f->PrikazEdit->setText(QStringLiteral("12-у"));
    f->cbSchoolYear->clear();
    // An entry with key 0 counts as no school year, even though an entry is selected.
    f->cbSchoolYear->addItem(QStringLiteral("неизвестен"), 0);
    f->cbSchoolYear->setCurrentIndex(0);
    boxes->press(QStringLiteral("Ок"));
    f->TransferButtonClick();
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Укажите учебный год"));
    f->cbSchoolYear->clear();
    f->cbSchoolYear->addItem(QStringLiteral("2025/2026"), 9003);
    f->cbSchoolYear->setCurrentIndex(0);
    // a date change clears the order: chosen again after it
    f->DateEdit->setDate(QDate(2025, 10, 1));
    EXPECT_EQ(f->PrikazEdit->KeyValue(), 0);
    f->PrikazEdit->setKeyValue(7);
    f->PrikazEdit->setText(QStringLiteral("12-у"));
    f->cbSchoolYear->clear();
    f->cbSchoolYear->addItem(QStringLiteral("2025/2026"), 9003);
    f->cbSchoolYear->setCurrentIndex(0);
    f->StatusDismiss->setCurrentIndex(f->StatusDismiss->findText(QStringLiteral("Неуспеваемость")));
    // The card opened on staff only, and 9581 is a learner, so the filter is widened and the
    // members loaded again before the row can be ticked.
    f->cbMembersFilter->setCurrentIndex(0);
    f->LoadMembers();
    // Writes the tick in each row, true for 9581 and false for the rest, so no earlier tick can
    // add a person to the action.
    for (int i = 0; i < f->Grid->Root()->GetCount(); ++i)
        f->Grid->Root()->getItem(i)->setValue(f->CheckBoxColumn->ItemIndex(),
                                              f->Grid->Root()->getItem(i)->getValue(f->IDColumn->ItemIndex()).toInt() == 9581);
    // The action asks for confirmation before it writes anything, hence "Да" here and not "Ок".
    boxes->press(QStringLiteral("Да"));
    f->TransferButtonClick();
    EXPECT_EQ(f->DismissalReason, QStringLiteral("Неуспеваемость"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(name, '/', gid) from dismissed_people where mid = 9581")),
              QStringLiteral("Неуспеваемость/9763"));
    // The seed already holds a row with status 7 for 9581; the condition on status 5 picks the one
    // written by this action.
    EXPECT_EQ(scalar(QStringLiteral("select concat(xp_status, '/', prikaz, '/', order_id) from groupuser_transfer where mid = 9581"
                                    " and xp_status = 5")),
              QStringLiteral("5/12-у/7"));
}

} // namespace

namespace {

// Typed keys are judged by the text they would produce, unlike setText(), which puts in any text.
TEST_F(GroupHsCard, TheNumberFieldsIgnoreKeysThatWouldLeaveTheirRange)
{
    TxpGroupUserHSEditForm *f = open(9761, "3");
    ASSERT_TRUE(f);
    f->eDPOPlanNumber->clear();
    QTest::keyClicks(f->eDPOPlanNumber, QStringLiteral("a0999"));
    EXPECT_EQ(f->eDPOPlanNumber->text(), QStringLiteral("999")) << "a letter and a leading 0 are ignored";
    // The first 9 gives 9999; the second would give 99999, above the limit of 9999, and is
    // ignored.
    QTest::keyClicks(f->eDPOPlanNumber, QStringLiteral("99"));
    EXPECT_EQ(f->eDPOPlanNumber->text(), QStringLiteral("9999"));
    // Editing keys still have to work when the field is full.
    QTest::keyClick(f->eDPOPlanNumber, Qt::Key_Backspace);
    EXPECT_EQ(f->eDPOPlanNumber->text(), QStringLiteral("999"));
    f->eDPOGroupCode->clear();
    // The group code goes up to 99999, so five digits fit and the sixth is ignored.
    QTest::keyClicks(f->eDPOGroupCode, QStringLiteral("999999"));
    EXPECT_EQ(f->eDPOGroupCode->text(), QStringLiteral("99999"));
}

} // namespace

namespace {

// Covers the edit of a single cell, where the other period of the same row keeps its old dates.
TEST_F(GroupHsCard, AnEditedPeriodCellIsTakenAndTested)
{
    TxpGroupUserHSEditForm *f = open(9762, "1", nullptr, 1);
    ASSERT_TRUE(f);
    // Stopped so that the periodic watch cannot take the cells first; the check that Start2 is
    // unchanged depends on it.
    f->PeriodTimer->stop();
    // the row focused on a cell without an editor, which would write its own text back
    TcxTreeListNode *n = f->HistoryRowNode(1);
    f->HistoryGrid->FocusCell(f->hSchoolYearNameColumn->GridCol(), n->Row());
    ASSERT_EQ(f->HistoryGrid->GetFocusedNode(), n);
    n->setValue(f->hTermnameColumn->ItemIndex(), QStringLiteral("01.07.2024-31.12.2024"));
    // row 2's second period still meets row 1's
    boxes->press(QStringLiteral("Ок"));
    // The call names only the column, so the row has to be the focused one, which is why the focus
    // is asserted above.
    f->HistoryPeriodEdited(f->hTermnameColumn);
    auto *d = static_cast<THistoryData *>(n->Data());
    EXPECT_EQ(d->Start1, QDate(2024, 7, 1));
    EXPECT_EQ(d->Finish1, QDate(2024, 12, 31));
    EXPECT_EQ(d->Start2, QDate(2024, 2, 1)) << "the other cell waits for its own edit or the watch";
    // Row 2's first period now starts after row 1 ends, so its mark is cleared. Its second,
    // 01.02.2024-30.06.2024, still lies inside row 1's 01.01.2024-30.06.2024.
    EXPECT_EQ(d->State1, 1);
    EXPECT_EQ(d->State2, 2);
    EXPECT_EQ(f->HistoryTag, 1);
    // The first box was the report at opening; last() is the one raised by this edit.
    EXPECT_TRUE(boxes->seen().last().text.contains(QStringLiteral("  • II семестр (строка 1): 01.01.2024-30.06.2024\n"
                                                                  "    пересекается с II семестром (строка 2): 01.02.2024-30.06.2024")));
}

} // namespace
