// The study group card against the real data service: the registry, a new
// group and subgroup, a read-only owner, the mirrors of a stored group, the
// mentor lists, the checks before a save and what a save writes.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "Field.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpGroupUserEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSubGroupsLookFormUnit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

// Opens the study group card on rows inserted by SQL, works its widgets and handlers as a user or
// a list would, and compares fields, message texts and stored rows with the expected ones. The
// fixtures register the module in the global form registry before a case and clear it afterwards,
// so a card is created by table and key name, then given its parameters, then shown. Answers to
// message boxes are queued in a driver before the call that raises the box. Cases that save read
// the result back by SQL, so they test what reached the tables and not what the card holds.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// 9501 and 9503 work, 9502 no longer does; group 9701 (mentor 9502) has rows
// in 2024/2025 and 2025/2026; 9702 has no letter; 9703 no history.
const char *const CardFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (9001, '2024/2025', '2024-09-01', '2025-08-31'), (9002, '2025/2026', '2025-09-01', '2026-08-31'),"
    " (9003, '2026/2027', '2026-09-01', '2027-08-31');"
    "insert into studyyears (syid, number, name, school_year) values (9961, '2024', '2024 набор', 9001),"
    " (9962, '2026', '2026 набор', 9003);"
    "insert into educationyears (eyid, name, number) values (9951, '41 курс', 41), (9952, '42 курс', 42);"
    "insert into people (mid, lastname, firstname, patronymic) values (9501, 'Андреев', 'Олег', 'Петрович'),"
    " (9502, 'Борисов', 'Иван', 'Ильич'), (9503, 'Васильев', 'Пётр', 'Сергеевич');"
    "insert into teachers (mid) values (9501), (9502), (9503);"
    "insert into xp_personal_file (mid, workstatus) values (9501, 'Работает'), (9502, 'Уволен'), (9503, 'Работает');"
    "insert into groupname (gid, cid, name, year, liter, owner_gid, class_teacher, class_teacher2, syid) values"
    " (9701, -1, '211', 42, 'А', 0, 9502, 9501, 9961), (9702, -1, '212', 42, null, 0, 0, 0, 9961),"
    " (9703, -1, '213', 41, 'В', 0, 0, 0, 9961);"
    "insert into group_history (gid, school_year, name, year, liter) values"
    " (9701, 9001, '111', 41, 'А'), (9701, 9002, '211', 42, 'А');";

// Keeps all that must outlive one call to open(): the module registry, the opened cards, their
// references and the message box driver. A case may open several cards, and TearDown closes those
// that are still alive.
class GroupCard : public xp::testing::ModuleTest
{
protected:
    // The base set-up comes first because db() is used right after it. The form registry is
    // global, so it is emptied before the module registers and holds no entries from an earlier
    // case.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // errorOf() gives the error text of the script, and an empty text means that every row of
        // the fixture went in. Without this check a failed insert would show up later as a
        // puzzling card.
        const QString error = db().errorOf(QString::fromUtf8(CardFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
    }
    // The order matters: the box driver goes first, then the cards are closed while their
    // references still exist, then the references and the registry entries go. Deletions put off
    // by deleteLater() are carried out at once, before the base class takes down what the cards
    // may still use.
    void TearDown() override
    {
        boxes.reset();
        // A QPointer turns null when its card has been destroyed, so cards that a case has already
        // closed and deleted are skipped.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                // Set before close(), since the driver is already gone and nothing would answer a
                // question about unsaved changes.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // As a list opens it: created, told its parameters and year, shown.
    TxpGroupUserEditForm *open(qint32 Gid, const std::vector<std::pair<const char *, QVariant>> &Params = {},
                               qint32 ViewSchoolYear = 0, QObject *Owner = nullptr, int Boxes = 0)
    {
        // The driver of the previous card is dropped here and a new one is made just before
        // showing, so boxes->seen() holds only what this card has raised. A case must therefore
        // read the old list before it calls open() again.
        boxes.reset();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("groupname"), QStringLiteral("gid"), Owner, QString(), Gid);
        auto *f = qobject_cast<TxpGroupUserEditForm *>(ref.get());
        // ASSERT macros work only in functions returning void, so a wrong form type is recorded
        // here and nullptr goes back; the callers stop on it with ASSERT_TRUE(f).
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // each case gets a card of its own
        f->Reusable = false;
        m_open.append(f);
        // The reference is moved into the fixture, so it lives on after this function returns and
        // is released in TearDown. The raw pointer f was taken before the move and still points to
        // the same card.
        m_refs.push_back(std::move(ref));
        // The parameters must be in place before the card is shown. "tema_plan" goes through the
        // card's own setParam() as an integer, the others through its parameter manager as they
        // are.
        for (const auto &[name, value] : Params)
            if (QByteArray(name) == "tema_plan")
                f->setParam(QString::fromLatin1(name), value.toInt());
            else
                f->GetParamManager()->SetParam(QString::fromLatin1(name), value);
        // Picks the school year whose history row the card shows. With 0, group 9701 shows its
        // latest row, 2025/2026.
        f->ViewSchoolYear = ViewSchoolYear;
        // Boxes is the number of messages expected while the card opens, and one "Ок" is queued
        // for each. A group without a history row for the wanted year needs one, because its
        // message comes up inside ShowIfUnlocked().
        boxes = std::make_unique<xp::testing::ModalDriver>();
        for (int i = 0; i < Boxes; ++i)
            boxes->press(QStringLiteral("Ок"));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Writes each item as "key:text", so that one comparison covers both: 9501 gives "9501:Андреев
    // Олег Петрович" and the empty mentor item gives "-1:". An item without a key reads as 0.
    QStringList items(const TcxComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << QStringLiteral("%1:%2").arg(Box->itemData(i).toInt()).arg(Box->itemText(i));
        return out;
    }
    // A tab that is not in the control has index -1 and counts as not shown.
    bool tabShown(TxpGroupUserEditForm *F, QWidget *Tab) { return F->PageControl->isTabVisible(F->PageControl->indexOf(Tab)); }
    // Reads the value in the card's dataset, which may differ from the stored row until SaveData()
    // has run.
    QString field(TxpGroupUserEditForm *F, const char *Name)
    {
        return F->Table->FieldByName(QString::fromLatin1(Name))->AsString();
    }
    // Qt emits activated() only for a choice made by the user, so it is sent by hand after the
    // index is set; both the index and the activation handlers then run. A key that is not in the
    // list gives index -1 and clears the choice.
    void choose(TcxComboBox *Box, qint32 Key)
    {
        Box->setCurrentIndex(Box->findData(Key));
        emit Box->activated(Box->currentIndex());
    }

    xp::TModuleRegistry m_modules;
    // Watches the cards without owning them; the references below are held apart so that TearDown
    // can close first and release afterwards.
    QList<QPointer<TxpEditForm>> m_open;
    std::vector<TxpEditFormRef> m_refs;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
};

TEST_F(GroupCard, TheRegistryGivesTheCardOnlyWithoutAParameterText)
{
    for (const char *param : {"", "0", "1", "2", "3", "4"}) {
        SCOPED_TRACE(param);
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("groupname"), QStringLiteral("gid"), nullptr,
                                            QString::fromLatin1(param), 0);
        // the texts "0" to "4" are the lists by education level's: their own card
        ASSERT_TRUE(ref);
        // *param is the first character: for "" it is the terminating zero and the plain card is
        // expected. For "0" it is the digit character, which is not zero, so the other card is
        // expected.
        EXPECT_EQ(QString::fromLatin1(ref->metaObject()->className()),
                  *param == 0 ? QStringLiteral("TxpGroupUserEditForm") : QStringLiteral("TxpGroupUserHSEditForm"));
    }
}

TEST_F(GroupCard, ANewGroupIsNamedByCourseAndLetterUntilTheUserTypesAName)
{
    TxpGroupUserEditForm *f = open(0, {{"tema_plan", 77}});
    ASSERT_TRUE(f);
    // With no "cid" or "ownergid" given, the card fills in -1 and 0 itself, which makes the record
    // a study group and not a subgroup.
    EXPECT_EQ(field(f, "cid"), QStringLiteral("-1"));
    EXPECT_EQ(field(f, "owner_gid"), QStringLiteral("0"));
    EXPECT_EQ(field(f, "course_tema_plan"), QStringLiteral("77"));
    EXPECT_FALSE(tabShown(f, f->tsMembers));
    EXPECT_FALSE(tabShown(f, f->tsHistory));
    EXPECT_EQ(f->edtYear->currentIndex(), -1);
    EXPECT_FALSE(f->YearGraduationEdit->isVisibleTo(f));
    EXPECT_TRUE(f->MentorEdit->isVisibleTo(f));
    EXPECT_FALSE(f->TeachersRoomsPanel->isVisibleTo(f));

    // the letter alone names nothing; a course then does
    f->cxDBTextEdit2->setText(QStringLiteral(" Б "));
    EXPECT_EQ(field(f, "name"), QString());
    choose(f->edtYear, 41);
    EXPECT_EQ(field(f, "name"), QStringLiteral("41 курс Б"));
    // A name the card has made is still its own, so a second choice of course replaces it.
    choose(f->edtYear, 42);
    EXPECT_EQ(field(f, "name"), QStringLiteral("42 курс Б"));
    // a name typed by hand stays
    f->NameEdit->setFocus();
    f->NameEdit->selectAll();
    f->NameEdit->setText(QString());
    // setText() does not emit textEdited(), which Qt keeps for typing, so the signal is sent by
    // hand to set NameTypedByHand. From then on neither the letter nor the course may touch the
    // name.
    emit f->NameEdit->textEdited(QString());
    f->Table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("ВИ-11"));
    EXPECT_TRUE(f->NameTypedByHand);
    f->cxDBTextEdit2->setText(QStringLiteral("В"));
    choose(f->edtYear, 41);
    EXPECT_EQ(field(f, "name"), QStringLiteral("ВИ-11"));
}

// The parent is handed over as "ownergid" before the card is shown. Parent 9701 passes on "А" and
// course 42; 9702 has a null letter, and its subgroup gets a single space, not an empty text.
TEST_F(GroupCard, ANewSubgroupTakesItsParentsLetterAndCourse)
{
    struct Case
    {
        qint32 parent;
        const char *liter;
    };
    for (const Case &c : {Case{9701, "А"}, Case{9702, " "}}) {
        SCOPED_TRACE(c.parent);
        TxpGroupUserEditForm *f = open(0, {{"ownergid", c.parent}, {"cid", 8}});
        ASSERT_TRUE(f);
        EXPECT_EQ(field(f, "liter"), QString::fromUtf8(c.liter));
        EXPECT_EQ(f->cxDBTextEdit2->text(), QString::fromUtf8(c.liter));
        EXPECT_EQ(field(f, "year"), QStringLiteral("42"));
        EXPECT_EQ(field(f, "cid"), QStringLiteral("8"));
        // isHidden() looks at the widget's own state, so a widget on a tab that is not in front
        // still counts as shown. The list type is spelled out because the widgets are of different
        // classes.
        for (QWidget *w : std::initializer_list<QWidget *>{f->MentorEdit, f->CuratorEdit, f->YearGraduationEdit,
                                                           f->cxDBTextEdit2, f->edtYear, f->StatusEdit})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        for (QWidget *w : std::initializer_list<QWidget *>{f->DateEdit, f->TransferInButton, f->TransferOutButton,
                                                           f->TeachersRoomsPanel})
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    }
}

// The card takes ReadOnly from its owner form and passes it on to its table and buttons. Both
// values are run, so that controls disabled for another reason would be noticed.
TEST_F(GroupCard, AReadOnlyOwnerMakesTheCardReadOnlyAndCancelStillAsksForARefresh)
{
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        auto owner = std::make_unique<TxpForm>(nullptr);
        owner->ReadOnly = readOnly;
        TxpGroupUserEditForm *f = open(9703, {}, 0, owner.get(), 1); // no history: the information box
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ReadOnly, readOnly);
        EXPECT_EQ(f->Table->ReadOnly, readOnly);
        for (QWidget *w : std::initializer_list<QWidget *>{f->StatusEdit, f->TransferInButton, f->TransferOutButton,
                                                           f->btAddHistory, f->btDelHistory})
            EXPECT_EQ(w->isEnabled(), !readOnly) << w->objectName().toStdString();
        // The intake can be changed only while the group has no history row, and 9703 has none, so
        // here the owner alone decides.
        EXPECT_EQ(f->SyidEdit->isEnabled(), !readOnly); // no history yet
        // Cleared first, so that the true value below can only come from CancelEdit().
        f->Accepted = false;
        f->CancelEdit();
        EXPECT_TRUE(f->Accepted);
        f->CloseWithoutQuestion = true;
        f->close();
        // The owner is destroyed at the end of this pass. The card is closed and its delayed
        // deletion carried out before that, while the owner still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The row is looked up by group and school year: 9701 in 9001 gives "111" of course 41, while with
// no year given it gives "211" of course 42. Year 9003 has no row for 9701, and 9703 has no rows,
// so both raise the message and leave the mirrors empty.
TEST_F(GroupCard, AStoredGroupShowsTheHistoryRowOfTheListsYear)
{
    struct Case
    {
        qint32 gid, viewYear;
        const char *name, *course, *liter, *label;
        bool box;
    };
    const Case cases[] = {
        {9701, 9001, "111", "41", "А", "на 2024/2025 учебный год", false},
        {9701, 0, "211", "42", "А", "на 2025/2026 учебный год", false},
        {9701, 9003, "", "", "", "", true},
        {9703, 0, "", "", "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.gid).arg(c.viewYear).toStdString());
        TxpGroupUserEditForm *f = open(c.gid, {}, c.viewYear, nullptr, c.box ? 1 : 0);
        ASSERT_TRUE(f);
        if (c.box) {
            ASSERT_EQ(boxes->seen().size(), 1);
            EXPECT_EQ(boxes->seen().first().text, QStringLiteral("Не найдена информация по группе за выбранный учебный год"));
        } else {
            EXPECT_TRUE(boxes->seen().isEmpty());
            EXPECT_EQ(f->ViewYearLabel->text(), QString::fromUtf8(c.label));
        }
        EXPECT_EQ(f->edtHistName->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(f->edtHistYear->text(), QString::fromUtf8(c.course));
        EXPECT_EQ(f->edtHistLiter->text(), QString::fromUtf8(c.liter));
        // A stored group shows its name and course through the history mirrors, and the direct
        // editors, which serve a new group, are hidden.
        EXPECT_FALSE(f->NameEdit->isVisibleTo(f));
        EXPECT_FALSE(f->edtYear->isVisibleTo(f));
        EXPECT_TRUE(f->edtHistName->isVisibleTo(f));
        EXPECT_EQ(f->SyidEdit->isEnabled(), c.gid == 9703);
        // Filling the history on opening does not count as a change. Adding rows raises this mark
        // to 1 and SaveData() puts it back to 0.
        EXPECT_EQ(f->HistoryTag, 0);
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// The lists hold teachers whose work status is current, plus those the group already names. So
// 9502, who no longer works, is missing for a new group but offered for 9701, where he is the
// mentor.
TEST_F(GroupCard, MentorListsHoldTheWorkingStaffAndTheChosenOnes)
{
    TxpGroupUserEditForm *f = open(0);
    ASSERT_TRUE(f);
    QStringList list = items(f->MentorEdit);
    EXPECT_TRUE(list.contains(QStringLiteral("9501:Андреев Олег Петрович")));
    EXPECT_FALSE(list.contains(QStringLiteral("9502:Борисов Иван Ильич")));
    EXPECT_EQ(list.last(), QStringLiteral("-1:"));
    // Index -1 means that nothing is selected; it is not the item with key -1, which closes the
    // list as the empty choice.
    EXPECT_EQ(f->MentorEdit->currentIndex(), -1);

    f = open(9701);
    ASSERT_TRUE(f);
    // Both lists get the people chosen in either field: 9502 is only the mentor, yet the curator
    // list has him too.
    for (TcxComboBox *b : {f->MentorEdit, f->CuratorEdit}) {
        list = items(b);
        EXPECT_TRUE(list.contains(QStringLiteral("9502:Борисов Иван Ильич")));
        EXPECT_TRUE(list.contains(QStringLiteral("9503:Васильев Пётр Сергеевич")));
        EXPECT_EQ(list.last(), QStringLiteral("-1:"));
    }
    EXPECT_EQ(f->MentorEdit->currentData().toInt(), 9502);
    EXPECT_EQ(f->CuratorEdit->currentData().toInt(), 9501);
    // graduation: the empty item first, then the years newest first
    list = items(f->YearGraduationEdit);
    ASSERT_GE(list.size(), 4);
    EXPECT_EQ(list[0], QStringLiteral("0:"));
    EXPECT_EQ(list.indexOf(QStringLiteral("9003:2026/2027")) < list.indexOf(QStringLiteral("9001:2024/2025")), true);
    EXPECT_EQ(f->YearGraduationEdit->currentIndex(), -1);
    // no mentor chosen: 0 is stored
    choose(f->MentorEdit, -1);
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', class_teacher, class_teacher2, yeargraduation) from groupname "
                                    "where gid = 9701")),
              QStringLiteral("0|9501|0"));
}

// Each case meets one more condition than the one before, which fixes the order: name, course,
// intake. A 0 leaves that choice unmade.
TEST_F(GroupCard, ChecksRefuseInOrderOnTheMainTab)
{
    struct Case
    {
        const char *name;
        qint32 course, syid;
        const char *message;
    };
    const Case cases[] = {
        {"", 0, 0, "Укажите название."},
        {"311", 0, 0, "Укажите курс."},
        {"311", 41, 0, "Укажите год набора."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TxpGroupUserEditForm *f = open(0);
        ASSERT_TRUE(f);
        f->Table->FieldByName(QStringLiteral("name"))->SetAsString(QString::fromUtf8(c.name));
        if (c.course)
            choose(f->edtYear, c.course);
        if (c.syid)
            choose(f->SyidEdit, c.syid);
        // Another tab is brought to the front first, so that ending on the main tab proves the
        // check moved there.
        f->PageControl->setCurrentWidget(f->tsHistory);
        boxes->press(QStringLiteral("Ок"));
        EXPECT_FALSE(f->ValidateData());
        // Exactly one message: the check stops at the first failure and does not go on to report
        // the rest.
        ASSERT_EQ(boxes->seen().size(), 1);
        EXPECT_EQ(boxes->seen().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    }
}

// Intake 9961 belongs to school year 9001, so the first history row is "9001|311|41|Г". In the
// second case group 9701 already has the name "111" in that year, so the check refuses and turns
// to the history tab.
TEST_F(GroupCard, ANewGroupSavedWithItsIntakeGetsTheFirstHistoryRow)
{
    struct Case
    {
        const char *name;
        const char *message;
        const char *history;
    };
    const Case cases[] = {
        {"311", "", "9001|311|41|Г"},
        // another group holds the name in that school year
        {"111", "В указанному учебном году уже существуют группы с таким названием", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TxpGroupUserEditForm *f = open(0);
        ASSERT_TRUE(f);
        choose(f->SyidEdit, 9961);
        choose(f->edtYear, 41);
        f->Table->FieldByName(QStringLiteral("liter"))->SetAsString(QStringLiteral("Г"));
        // The name is written last, because until one is typed by hand the choice of course makes
        // a name of its own.
        f->Table->FieldByName(QStringLiteral("name"))->SetAsString(QString::fromUtf8(c.name));
        if (*c.message)
            boxes->press(QStringLiteral("Ок"));
        const bool valid = f->ValidateData();
        EXPECT_EQ(valid, *c.message == 0);
        if (!valid) {
            ASSERT_EQ(boxes->seen().size(), 1);
            EXPECT_EQ(boxes->seen().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(f->PageControl->currentWidget(), f->tsHistory);
            continue;
        }
        f->SaveData();
        EXPECT_TRUE(f->Accepted);
        // The key of a new group is given on saving, so the row is found by its name.
        const QString gid = scalar(QStringLiteral("select gid from groupname where name = '311'"));
        ASSERT_FALSE(gid.isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', school_year, name, year, liter), ';') from "
                                        "group_history where gid = ") + gid),
                  QString::fromUtf8(c.history));
        // Mentor and curator are stored as 0 when nobody is chosen, but the teachers array as
        // null. coalesce() makes that null visible, since concat_ws() would drop it.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', year, syid, class_teacher, class_teacher2, "
                                        "coalesce(teachers::text, 'null')) from groupname where gid = ") + gid),
                  QStringLiteral("41|9961|0|0|null"));
    }
}

// The group and its first history row must be stored together or not at all. The history insert is
// made to fail, then the same card is saved again without the obstacle.
TEST_F(GroupCard, AHistoryThatFailsStoresNoGroupAndTheNextSaveStoresBoth)
{
    TxpGroupUserEditForm *f = open(0);
    ASSERT_TRUE(f);
    choose(f->SyidEdit, 9961);
    choose(f->edtYear, 41);
    f->cxDBTextEdit2->setText(QStringLiteral("Г"));
    // The name typed over the one made of course and letter.
    f->NameEdit->setFocus();
    f->NameEdit->selectAll();
    // Real key events replace the selected text and emit textEdited(), so the typed name is marked
    // as the user's without further help.
    QTest::keyClicks(f->NameEdit, QStringLiteral("311"));
    ASSERT_TRUE(f->NameTypedByHand);
    const QString group = QStringLiteral("select count(*) from groupname where name = '311'");
    {
        // Refuses inserts into group_history as long as this block lasts. The save button is
        // clicked inside it, and the second click comes after the block has ended.
        const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("group_history"), QStringLiteral("INSERT"),
                                                  QStringLiteral("история не записана"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    // The message says the save was not made, and it was not: no group row.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    const QString error = m_dialogs.calls().first().texts.join(u'|');
    EXPECT_TRUE(error.contains(QStringLiteral("история не записана"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Сохранение не выполнено."))) << error.toStdString();
    EXPECT_EQ(scalar(group), QStringLiteral("0"));
    EXPECT_TRUE(f->isVisible());
    // The card must still count as new and changed after the failure; otherwise the next click
    // would update a row that does not exist or save nothing.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(field(f, "name"), QStringLiteral("311"));
    EXPECT_EQ(field(f, "liter"), QStringLiteral("Г"));

    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // Still the one dialog from the failed attempt, so the second save raised none. A count of
    // exactly one group shows that the first attempt left no row behind.
    EXPECT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(scalar(group), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', h.school_year, h.name, h.year, h.liter), ';') from "
                                    "group_history h join groupname g on g.gid = h.gid where g.name = '311'")),
              QStringLiteral("9001|311|41|Г"));
}

TEST_F(GroupCard, ASubgroupStoresItsTeachersAndRoomsInListOrder)
{
    const QString error = db().errorOf(QStringLiteral(
        "insert into groupname (gid, cid, name, year, owner_gid, teachers) values (9711, 8, '211/1', 42, 9701, "
        "array[9503,9501]);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpGroupUserEditForm *f = open(9711);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->TeachersList->count(), 2);
    // The array holds 9503 before 9501, yet the list begins with 9501, so the row numbers below
    // follow the list and not the stored order.
    EXPECT_EQ(f->TeachersList->item(0)->text(), QStringLiteral("Андреев О.П."));
    // removing needs a selected item
    f->TeachersList->setCurrentRow(-1);
    f->RemoveTeacherClick();
    EXPECT_EQ(f->TeachersList->count(), 2);
    f->TeachersList->setCurrentRow(0);
    f->RemoveTeacherClick();
    EXPECT_EQ(f->TeachersList->count(), 1);
    f->SaveData();
    // Removing the first row takes out 9501 and leaves {9503}. With no rooms listed the column is
    // null, and the course stays 42 although its editor is hidden for a subgroup.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', teachers::text, coalesce(rooms::text, 'null'), year) from "
                                    "groupname where gid = 9711")),
              QStringLiteral("{9503}|null|42"));
}

TEST_F(GroupCard, ElectiveYearsTickTheStoredYearsAndStoreTheTickedOnes)
{
    // Group 9706 has course 43, for which the fixture has no row in educationyears, and the
    // elective is expected to offer 43 as well.
    const QString error = db().errorOf(QStringLiteral(
        "insert into groupname (gid, cid, name, year, owner_gid) values (9706, -1, '313', 43, 0);"
        "insert into groupname (gid, cid, name, year, owner_gid, iselective, electiveyears) values"
        " (9721, 5, 'Факультатив', 0, 0, -1, '41,43');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    struct Case
    {
        QList<int> tick;
        const char *stored;
    };
    // The ticks are item positions, not courses: positions 0 and 2 are 41 and 43 and give "41,43",
    // position 1 gives "42". With nothing ticked null is stored, not an empty text.
    const Case cases[] = {{{}, "null"}, {{0, 2}, "41,43"}, {{1}, "42"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // The pass before has saved its own ticks to this row, so the starting value is put back
        // before the card is opened.
        db().errorOf(QStringLiteral("update groupname set electiveyears = '41,43' where gid = 9721"));
        TxpGroupUserEditForm *f = open(9721);
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->ElectiveYearsEdit->isHidden());
        QStringList shown;
        for (int i = 0; i < f->ElectiveYearsEdit->count(); ++i)
            shown << f->ElectiveYearsEdit->item(i)->text() +
                         (f->ElectiveYearsEdit->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
        EXPECT_EQ(shown, (QStringList{QStringLiteral("41+"), QStringLiteral("42"), QStringLiteral("43+")}));
        for (int i = 0; i < f->ElectiveYearsEdit->count(); ++i)
            f->ElectiveYearsEdit->item(i)->setCheckState(c.tick.contains(i) ? Qt::Checked : Qt::Unchecked);
        f->SaveData();
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(electiveyears, 'null') from groupname where gid = 9721")),
                  QString::fromUtf8(c.stored));
        f->CloseWithoutQuestion = true;
        f->close();
    }
    // a study group shows no elective years
    TxpGroupUserEditForm *f = open(9701);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ElectiveYearsEdit->isHidden());
}

// The chosen year is looked for in the group's history. 9701 has no row for 9003, so it warns on
// the choice and again on saving; 9002 has a row and 0 means no graduation year, so both stay
// silent. The year is stored in every case.
TEST_F(GroupCard, AGraduationYearWithoutHistoryWarnsAndStillSaves)
{
    struct Case
    {
        qint32 year;
        const char *changeWarning, *saveWarning;
    };
    const Case cases[] = {
        {9003, "Необходимо добавить информацию об учебном годе в раздел \"История\"!",
         "Необходимо добавить информацию об учебном годе в раздел \"История\" и статусы обучающимся!"},
        {9002, "", ""},
        {0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        TxpGroupUserEditForm *f = open(9701);
        ASSERT_TRUE(f);
        if (*c.changeWarning)
            boxes->press(QStringLiteral("Ок"));
        choose(f->YearGraduationEdit, c.year);
        QStringList seen;
        for (const auto &m : boxes->seen())
            seen << m.text;
        EXPECT_EQ(seen, *c.changeWarning ? QStringList{QString::fromUtf8(c.changeWarning)} : QStringList());
        if (*c.saveWarning)
            boxes->press(QStringLiteral("Ок"));
        f->SaveData();
        seen.clear();
        // The driver keeps the messages of both steps, so after a warned save the last one belongs
        // to the save. In the silent cases an empty list covers the choice and the save together.
        for (const auto &m : boxes->seen())
            seen << m.text;
        if (*c.saveWarning)
            EXPECT_EQ(seen.last(), QString::fromUtf8(c.saveWarning));
        else
            EXPECT_TRUE(seen.isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select yeargraduation from groupname where gid = 9701")), QString::number(c.year));
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// What counts is the course being left. Going from 41 to 42 warns for 9703, which has a member and
// no history row of course 41; 9701 has such a row and 9702 has no members.
TEST_F(GroupCard, ACourseChangeOfAGroupWithMembersAsksForItsHistory)
{
    const QString error = db().errorOf(QStringLiteral("insert into groupuser (mid, gid, cid) values (9501, 9701, -1), (9502, 9703, -1);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    struct Case
    {
        qint32 gid, course;
        bool touched, warned;
    };
    const Case cases[] = {
        {9703, 42, true, true},   // members, no row of course 41
        {9703, 42, false, false}, // not touched by the user
        {9701, 42, true, false},  // the row of course 41 is there
        {9702, 42, true, false},  // no members
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.gid).arg(c.touched).toStdString());
        TxpGroupUserEditForm *f = open(c.gid, {}, 0, nullptr, c.gid == 9701 ? 0 : 1);
        ASSERT_TRUE(f);
        // Groups without history have already raised one message on opening, so only the messages
        // after this point are counted.
        const qsizetype before = boxes->seen().size();
        f->CourseTouched = false;
        // Puts the card on course 41 with the touched mark off, so that this preparation cannot
        // warn. The index is set directly, without activated(), and the mark is then set by hand
        // as the case asks.
        f->edtYear->setCurrentIndex(f->edtYear->findData(41));
        f->CourseTouched = c.touched;
        if (c.warned)
            boxes->press(QStringLiteral("Ок"));
        f->edtYear->setCurrentIndex(f->edtYear->findData(c.course));
        ASSERT_EQ(boxes->seen().size() - before, c.warned ? 1 : 0);
        if (c.warned)
            EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Необходимо добавить информацию о группе в раздел \"История\"!"));
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

TEST_F(GroupCard, RowsAreAddedAfterTheLastAndOnlyTheLastIsDeleted)
{
    const QString error = db().errorOf(QStringLiteral(
        "insert into edu_direction (edu_direct_id, name, p_mastering_y, p_mastering_m, p_mastering_w) values"
        " (9871, 'Применение АСУ', 4, 0, 0);"
        "insert into militaryprofession (mpid, shortname, name, edu_direct_id) values (9881, 'АСУ', 'Применение АСУ', 9871);"
        "update groupname set f_militaryprofession = 9881 where gid = 9703;"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpGroupUserEditForm *f = open(9703, {}, 0, nullptr, 1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->HistoryTag, 0);
    f->PageControl->setCurrentWidget(f->tsHistory);
    // one row: the focused one is the last; "Нет" keeps it, "Да" deletes it
    f->btAddHistoryClick();
    ASSERT_EQ(f->HistoryRowCount(), 1);
    EXPECT_FALSE(f->SyidEdit->isEnabled());
    // "Нет" must leave the row in place: the second pass gets the same question only because there
    // is still a row to delete.
    for (const char *answer : {"Нет", "Да"}) {
        boxes->press(QString::fromUtf8(answer));
        f->btDelHistoryClick();
        EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Удалить запись?"));
    }
    EXPECT_EQ(f->HistoryRowCount(), 0);
    EXPECT_TRUE(f->SyidEdit->isEnabled());

    f->btAddHistoryClick();
    f->btAddHistoryClick();
    ASSERT_EQ(f->HistoryRowCount(), 2);
    // The first row takes the intake's school year 9001 and the next one the year after it, 9002.
    // The course goes up with it from 41 to 42, while name and letter are carried over.
    EXPECT_EQ(f->HistorySchoolYears(), (QList<qint32>{9001, 9002}));
    EXPECT_EQ(f->HistoryRowNode(0)->getValue(2).toString(), QStringLiteral("213"));
    EXPECT_EQ(f->HistoryRowNode(1)->getValue(3).toInt(), 42);
    EXPECT_EQ(f->HistoryRowNode(1)->getValue(4).toString(), QStringLiteral("В"));
    EXPECT_EQ(f->HistoryTag, 1);
    // The mirror on the main tab follows the newest row at once, before anything is saved.
    EXPECT_EQ(f->edtHistYear->text(), QStringLiteral("42"));
    // the focused first row is not the last
    ASSERT_EQ(f->HistoryGrid->GetFocusedNode(), f->HistoryRowNode(0));
    boxes->press(QStringLiteral("Ок"));
    f->btDelHistoryClick();
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Удаление разрешено только для последней записи истории"));
    EXPECT_EQ(f->HistoryRowCount(), 2);

    f->SaveData();
    // The order inside string_agg() makes the text independent of the order in which the rows are
    // read.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', school_year, name, year, liter), ';' order by "
                                    "school_year) from group_history where gid = 9703")),
              QStringLiteral("9001|213|41|В;9002|213|42|В"));
    EXPECT_EQ(f->HistoryTag, 0);
}

} // namespace

namespace {

// The demo institution: a current study group with its mentor, curator and history.
class GroupCardDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
    }
    // Follows the same order as the other fixture: close the card, release its reference, clear
    // the registry, carry out delayed deletions, then the base class.
    void TearDown() override
    {
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    TxpEditFormRef m_ref;
    QPointer<TxpGroupUserEditForm> m_form;
};

TEST_F(GroupCardDemo, TheFirstCourseGroupShowsItsMentorCuratorAndYear)
{
    m_ref = CreateEditForm(QStringLiteral("groupname"), QStringLiteral("gid"), nullptr, QString(), 1);
    m_form = qobject_cast<TxpGroupUserEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    // Nothing is queued, because a group with a history row for its year must open without a
    // message. The driver still has to exist before the card is shown, so that it can record one.
    xp::testing::ModalDriver boxes;
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_EQ(m_form->MentorEdit->currentText(), QStringLiteral("Морозов Виктор Николаевич"));
    EXPECT_EQ(m_form->CuratorEdit->currentText(), QStringLiteral("Ершова Галина Павловна"));
    EXPECT_EQ(m_form->edtHistName->text(), QStringLiteral("ВИ-11"));
    EXPECT_EQ(m_form->edtHistYear->text(), QStringLiteral("1"));
    EXPECT_GE(m_form->HistoryRowCount(), 1);
}

} // namespace

namespace {

// The level is read from the owner only if that is a subgroups list; another object or no owner
// gives 0. The cards are created but not shown, so the owner is all that differs between the
// cases.
TEST_F(GroupCard, TheOwnersEducationLevelComesFromAGroupListOnly)
{
    auto *list = new TxpSubGroupsLookForm(nullptr);
    list->EducationLevel = 3;
    QObject other;
    struct Case {
        const char *name;
        QObject *owner;
        qint32 level;
    };
    const Case cases[] = {{"subgroups list", list, 3}, {"another owner", &other, 0}, {"none", nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("groupname"), QStringLiteral("gid"), c.owner, QString(), 0);
        auto *f = qobject_cast<TxpGroupUserEditForm *>(ref.get());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->OwnerEducationLevel(), c.level);
    }
    // The list has no parent and is deleted by hand. Each card's reference ends with its pass, so
    // none is held here any more.
    delete list;
}

} // namespace
