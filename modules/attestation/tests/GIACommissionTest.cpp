// The state attestation commissions: the list by year or of all years, a new
// commission for the chosen year, the members from staff with their
// positions or from outside, the checks and what a save stores.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "TypeText.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "GIACommissionEditFormUnit.h"
#include "GIACommissionLookFormUnit.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QInputDialog>
#include <QScopeGuard>

namespace {

// Two years, three commissions (one member each); staff without a position,
// with one (a cathedra's) and with two (a cathedra's and a faculty's); one
// who has left.
const char *const kCommissionFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9491, '2026/2027', '2026-09-01', '2027-08-31'),
  (9492, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO positions (pid, name) VALUES (9461, 'Профессор'), (9462, 'Доцент'), (9463, 'Декан');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9481, 'Андреев', 'Иван', 'Ильич'),
  (9482, 'Борисов', 'Пётр', 'Львович'), (9483, 'Васильев', 'Олег', 'Юрьевич'), (9484, 'Голубев', 'Яков', 'Ильич');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (9481, 'Работает'), (9482, 'Внешний совместитель'),
  (9483, 'Работает'), (9484, 'Уволен');
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (1, 9461, 9482), (1, 9462, 9483);
INSERT INTO faculty_personnel (facultyid, positionid, mid) VALUES (1, 9463, 9483);
INSERT INTO gia_commissions (id, commission_number, school_year_id) VALUES (9471, '2', 9491), (9472, '1', 9491),
  (9473, '1', 9492);
INSERT INTO gia_commission_members (commission_id, mid, fio, position) VALUES (9471, 9481, 'Андреев Иван Ильич', NULL),
  (9472, NULL, 'Белов Сергей Петрович', 'Председатель'), (9473, 9482, 'Борисов Пётр Львович', 'Профессор');
)SQL";

// Drives the commission list and edit forms against real rows and checks the outcome twice: in the
// grids on screen and by SQL in the tables. Buttons that open dialogs block until these close, so
// the helpers queue their answers in a ModalDriver first and click afterwards, then check that no
// answer is left over. SetUp puts a known person in the place of the current user, so that the
// author stored with each member row can be predicted. The tests share the fixture's three
// commissions, and cleanUpRows brings back the rows that a save adds or replaces.
class GIACommission : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kCommissionFixture>>
{
protected:
    void SetUp() override
    {
        WithAttestationForms::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // asked for here before the user is touched.
        if (HasFatalFailure())
            return;
        m_user = xpApp().GetUserInfo()->Mid;
        // This key comes back as whochange_mid in the member rows a save writes; the expected
        // strings rely on it.
        xpApp().GetUserInfo()->Mid = 9481;
    }
    void TearDown() override
    {
        // The list form is destroyed first, while everything the base class set up still exists.
        m_list.reset();
        xpApp().GetUserInfo()->Mid = m_user;
        WithAttestationForms::TearDown();
    }
    void cleanUpRows() override
    {
        // IS DISTINCT FROM treats a NULL mid as different from 9481, so members from outside are
        // deleted too; a plain <> would yield NULL for them and leave them in place. The insert
        // acts only when commission 9471 has lost its last member. The commission's number is not
        // restored here, so a test that changes it has to put it back itself.
        db().errorOf(QStringLiteral("DELETE FROM gia_commissions WHERE id NOT IN (9471, 9472, 9473); DELETE FROM "
                                    "gia_commission_members WHERE commission_id = 9471 AND mid IS DISTINCT FROM 9481; "
                                    "INSERT INTO gia_commission_members (commission_id, mid, fio) SELECT 9471, 9481, "
                                    "'Андреев Иван Ильич' WHERE NOT EXISTS (SELECT 1 FROM gia_commission_members WHERE "
                                    "commission_id = 9471)"));
    }
    // Id 0 gives the form of a new commission, a fixture id the stored one. Tests that open a
    // second time go on with the newly returned pointer.
    TGIACommissionEditForm *open(qint32 Id)
    {
        return attestation_testing::OpenRecordForm<TGIACommissionEditForm>(m_ref, QStringLiteral("gia_commissions"),
                                                                            QStringLiteral("id"), Id);
    }
    // Reads the texts of one column in the order of the memory table, without sorting, so a
    // comparison with a list checks the order of the rows as well as their content.
    static QStringList listed(TxpLookForm *F, const char16_t *Column)
    {
        QStringList out;
        const xp::MemTable *t = F->DataSource()->MemTable();
        const int c = F->DataSource()->IndexOfColumn(QString::fromUtf16(Column));
        // A column that is not found yields a text no test expects; an empty list would look like
        // a list without rows.
        if (c < 0)
            return {QStringLiteral("no column")};
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, c);
        return out;
    }
    // "№|ФИО|Должность|key" per data row.
    static QStringList members(TGIACommissionEditForm *F)
    {
        QStringList out;
        // Row 0 holds the headings. A new form already has a blank row 1, so the size of the
        // result counts grid rows, not named members; CountMembers() is the one to ask for those.
        for (int r = 1; r < F->MembersGrid->RowCount(); ++r)
            out << QStringList{F->MembersGrid->Cells(0, r), F->MembersGrid->Cells(1, r), F->MembersGrid->Cells(2, r),
                               QString::number(F->MemberMid(r))}
                       .join(u'|');
        return out;
    }
    // Picks the person (and, when asked, the position) in the pickers.
    static QStringList fromStaff(TGIACommissionEditForm *F, qint32 Mid, qint32 Pid = 0)
    {
        QStringList captions;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Key is copied because the inner function outlives this call; captions can be a reference
        // because the pickers run within the click below, before the function returns.
        const auto pick = [&captions](qint32 Key) {
            return [&captions, Key](QWidget *w) {
                auto *picker = qobject_cast<TxpLookupForm *>(w);
                ASSERT_TRUE(picker);
                captions << picker->windowTitle();
                // The button takes the current row, so the row has to be located before it is
                // pressed.
                picker->DataSource()->LocateID(Key);
                picker->SelectButtonClick();
            };
        };
        driver.then(pick(Mid));
        // The second picker appears only for a person with more than one position. Pid 0 says that
        // none is expected; an answer queued for it would stay pending and fail the check below.
        if (Pid != 0)
            driver.then(pick(Pid));
        F->btnAddFromStaff->click();
        EXPECT_EQ(driver.pending(), 0);
        // The window titles in the order of appearance tell the caller which pickers were really
        // shown.
        return captions;
    }
    // The two input boxes answered; an empty position cancels the second.
    static void outside(TGIACommissionEditForm *F, const QString &Name, const QString &Position)
    {
        xp::testing::ModalDriver driver;
        const auto answer = [](const QString &Text, const QString &Prompt) {
            return [Text, Prompt](QWidget *w) {
                auto *box = qobject_cast<QInputDialog *>(w);
                ASSERT_TRUE(box);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Сторонний член комиссии"));
                EXPECT_EQ(box->labelText(), Prompt);
                // Only a null QString cancels the box. Blank text such as "   " is typed and
                // accepted, which is how the refusal of a blank name gets tested.
                if (Text.isNull()) {
                    box->reject();
                    return;
                }
                box->setTextValue(Text);
                box->accept();
            };
        };
        driver.then(answer(Name, QStringLiteral("ФИО:")));
        // After a blank name the form does not ask for a position, so a second answer would never
        // be used and pending() would be 1.
        if (!Name.trimmed().isEmpty())
            driver.then(answer(Position, QStringLiteral("Должность:")));
        F->btnAddExternal->click();
        EXPECT_EQ(driver.pending(), 0);
    }
    // The warning a refused save shows; empty for a save that goes through.
    static QString saveMessage(TGIACommissionEditForm *F, bool Refused = true)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The button press is queued only when a warning is expected, and before the click, since
        // the warning holds the click until it is answered.
        if (Refused)
            driver.press(QStringLiteral("Ок"));
        F->SaveButton->click();
        QApplication::processEvents();
        // The last window seen is the one that counts, as others may have come before it.
        return driver.seen().isEmpty() ? QString() : driver.seen().last().text;
    }

    // Kept in the fixture and not in the test body, so that TearDown decides when it goes, even
    // after a failed assertion.
    std::unique_ptr<TGIACommissionLookForm> m_list;
    // The real user's key while a test runs as 9481.
    qint32 m_user = 0;
};

TEST_F(GIACommission, TheListShowsAYearOrAllYearsNewestFirst)
{
    m_list = std::make_unique<TGIACommissionLookForm>(nullptr);
    m_list->show();
    // Lets the work queued by show() finish; the rows are read right after.
    QApplication::processEvents();
    EXPECT_EQ(m_list->windowTitle(), QStringLiteral("Комиссии ГИА"));
    EXPECT_TRUE(m_list->ListReady);
    // The latest year begun by the tests' clock, by number.
    EXPECT_EQ(GetSelectedKey(m_list->cbYear, 0), 9491);
    // The fixture inserts number 2 before number 1, so this order can only come from sorting by
    // number.
    EXPECT_EQ(listed(m_list.get(), u"Номер комиссии"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    SelectComboByKey(m_list->cbYear, 9492);
    EXPECT_EQ(listed(m_list.get(), u"id"), QStringList{QStringLiteral("9473")});
    // Key 0 is the entry for all years.
    SelectComboByKey(m_list->cbYear, 0);
    // Year first, newest on top, then number: 9472 is number 1 and 9471 number 2 of 2026/2027, and
    // 9473 belongs to 2025/2026.
    EXPECT_EQ(listed(m_list.get(), u"id"),
              (QStringList{QStringLiteral("9472"), QStringLiteral("9471"), QStringLiteral("9473")}));
    EXPECT_EQ(listed(m_list.get(), u"Учебный год").last(), QStringLiteral("2025/2026"));
}

TEST_F(GIACommission, AddMakesACommissionOfTheChosenYear)
{
    m_list = std::make_unique<TGIACommissionLookForm>(nullptr);
    m_list->show();
    QApplication::processEvents();
    // Not the year the list starts with, so finding it in the edit form proves that the choice was
    // handed over.
    SelectComboByKey(m_list->cbYear, 9492);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Runs while the click on the add button below is still waiting for the edit form.
    driver.then([](QWidget *w) {
        auto *f = qobject_cast<TGIACommissionEditForm *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Комиссия ГИА"));
        EXPECT_EQ(GetSelectedKey(f->cbYear, 0), 9492);
        EXPECT_TRUE(f->cbYear->isEnabled());
        f->edNumber->setText(QStringLiteral("3"));
        // Puts the member straight into the grid, with key 0 for a person from outside. Without a
        // named member the save would be refused.
        f->AddMemberRow(0, QStringLiteral("Белов Сергей Петрович"), QStringLiteral("Председатель"));
        f->SaveButton->click();
    });
    m_list->AddButton->click();
    QApplication::processEvents();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT school_year_id FROM gia_commissions WHERE commission_number = '3'")),
              QStringLiteral("9492"));
    // Reloaded after the save.
    EXPECT_EQ(listed(m_list.get(), u"Номер комиссии"), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(GIACommission, MembersComeFromStaffWithTheirPositionOrFromOutside)
{
    TGIACommissionEditForm *f = open(0);
    ASSERT_TRUE(f);
    // The headings and one blank row, which the first member fills.
    EXPECT_EQ(f->MembersGrid->RowCount(), 2);
    EXPECT_EQ((QList<int>{f->MembersGrid->ColWidths(0), f->MembersGrid->ColWidths(1), f->MembersGrid->ColWidths(2)}),
              (QList<int>{30, 260, 200}));
    EXPECT_EQ(f->MembersGrid->Cells(1, 0), QStringLiteral("ФИО"));
    struct Case
    {
        qint32 mid;
        qint32 pid;
        QStringList pickers;
        QString row;
    };
    const QString name3 = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9483, 0)"));
    // The cases share one form and build on each other: the leading number of each expected row is
    // its place in the grid, so their order matters. The last person is a docent in a cathedra and
    // a dean in a faculty; choosing the dean shows that faculty positions are offered too.
    const Case cases[] = {
        // No position anywhere: an empty one; the empty first row is taken.
        {9481, 0, {QStringLiteral("Выбор сотрудника")}, QStringLiteral("1|%1||9481").arg(scalar(QStringLiteral(
                                                                                    "SELECT xp_f_get_mid_fio(9481, 0)")))},
        {9482, 0, {QStringLiteral("Выбор сотрудника")},
         QStringLiteral("2|%1|Профессор|9482").arg(scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9482, 0)")))},
        // Two positions: the second picker chooses.
        {9483, 9463, {QStringLiteral("Выбор сотрудника"), QStringLiteral("Выберите должность")},
         QStringLiteral("3|%1|Декан|9483").arg(name3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mid);
        EXPECT_EQ(fromStaff(f, c.mid, c.pid), c.pickers);
        EXPECT_EQ(members(f).last(), c.row);
    }
    EXPECT_EQ(members(f).size(), 3);
    // Blanks are no name; a cancelled position is an empty one.
    outside(f, QStringLiteral("   "), QString());
    EXPECT_EQ(members(f).size(), 3);
    // The name is stored without its outer blanks, and cancelling the position still adds the
    // member. Key 0 marks a person who is not on the staff.
    outside(f, QStringLiteral(" Белов Сергей Петрович "), QString());
    EXPECT_EQ(members(f).last(), QStringLiteral("4|Белов Сергей Петрович||0"));
    // The second row goes, the others are renumbered.
    f->MembersGrid->setRow(2);
    f->btnDeleteMember->click();
    EXPECT_EQ(members(f).size(), 3);
    // Index 1 is grid row 2: the former third row moved up and its number went from 3 to 2.
    EXPECT_EQ(members(f)[1], QStringLiteral("2|%1|Декан|9483").arg(name3));
    EXPECT_EQ(members(f)[2], QStringLiteral("3|Белов Сергей Петрович||0"));
}

TEST_F(GIACommission, TheOnlyMemberDeletedAndAnotherAddedIsNumberedOne)
{
    TGIACommissionEditForm *f = open(9472);
    ASSERT_TRUE(f);
    // The year can be chosen only while the commission is new; a stored one keeps its year.
    EXPECT_FALSE(f->cbYear->isEnabled());
    EXPECT_EQ(GetSelectedKey(f->cbYear, 0), 9491);
    EXPECT_EQ(members(f), QStringList{QStringLiteral("1|Белов Сергей Петрович|Председатель|0")});
    f->MembersGrid->setRow(1);
    f->btnDeleteMember->click();
    // Counts names, not rows, because the grid may keep a blank row after its last member is gone.
    EXPECT_EQ(f->CountMembers(), 0);
    outside(f, QStringLiteral("Жуков Илья Ильич"), QStringLiteral("Доцент"));
    // One row in all: the new member takes the blank row. Were it appended below, the list would
    // have two entries and the number would be 2.
    EXPECT_EQ(members(f), QStringList{QStringLiteral("1|Жуков Илья Ильич|Доцент|0")});
}

TEST_F(GIACommission, TheChecksBeforeSavingInTheirOrder)
{
    TGIACommissionEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Takes the year away while the members are missing too, so the message shows which check
    // comes first. Each correction that follows removes one complaint and lets the next one
    // through.
    f->cbYear->setCurrentIndex(-1);
    EXPECT_EQ(saveMessage(f), QStringLiteral("Укажите учебный год"));
    SelectComboByKey(f->cbYear, 9491);
    f->edNumber->setText(QStringLiteral("  "));
    EXPECT_EQ(saveMessage(f), QStringLiteral("Укажите номер комиссии"));
    f->edNumber->setText(QStringLiteral("5"));
    // A position without a name is no member.
    f->MembersGrid->setCells(2, 1, QStringLiteral("Доцент"));
    EXPECT_EQ(saveMessage(f), QStringLiteral("Состав комиссии должен содержать хотя бы одну запись"));
    // The refusals happen before anything is written, so not even the commission's own row exists.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM gia_commissions WHERE commission_number = '5'")),
              QStringLiteral("0"));
}

TEST_F(GIACommission, ASaveReplacesTheMembersInGridOrder)
{
    TGIACommissionEditForm *f = open(9471);
    ASSERT_TRUE(f);
    outside(f, QStringLiteral("Белов Сергей Петрович"), QStringLiteral("Председатель"));
    // A row with a position and no name stores nothing.
    f->MembersGrid->setRowCount(4);
    f->MembersGrid->setCells(2, 3, QStringLiteral("Доцент"));
    const auto stored = [this] {
        // concat_ws skips NULL but keeps empty strings. That is why mid goes through coalesce, and
        // why the doubled bar in the expected text shows an empty position where the fixture had
        // NULL. Ordering by id gives the order of insertion, which has to match the grid.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', coalesce(mid::text, 'NULL'), fio, position, "
                                     "whochange_mid, whenchange IS NOT NULL), ',' ORDER BY id) FROM gia_commission_members "
                                     "WHERE commission_id = 9471"));
    };
    EXPECT_EQ(saveMessage(f, false), QString());
    const QString expected = QStringLiteral("9481|Андреев Иван Ильич||9481|t,NULL|Белов Сергей Петрович|Председатель|9481|t");
    EXPECT_EQ(stored(), expected);
    // Again: the same members once.
    f = open(9471);
    ASSERT_TRUE(f);
    EXPECT_EQ(members(f), (QStringList{QStringLiteral("1|Андреев Иван Ильич||9481"),
                                       QStringLiteral("2|Белов Сергей Петрович|Председатель|0")}));
    // Nothing was edited after reopening, so the form is told that it has changes to store.
    f->MarkModified();
    EXPECT_EQ(saveMessage(f, false), QString());
    // Equal to the first result, so the old rows were replaced; an append would give four entries.
    EXPECT_EQ(stored(), expected);
}

// The commission and its members are one save: the members refused, the
// commission stays as stored and the form keeps the input; the next save
// stores both.
TEST_F(GIACommission, ARefusedMemberListLeavesTheCommissionAsStored)
{
    // Runs on every way out, including a failed assertion, because cleanUpRows leaves the number
    // alone.
    const auto restore = qScopeGuard(
        [] { db().errorOf(QStringLiteral("UPDATE gia_commissions SET commission_number = '2' WHERE id = 9471")); });
    const QString number = QStringLiteral("SELECT commission_number FROM gia_commissions WHERE id = 9471");
    const QString stored = QStringLiteral("SELECT string_agg(fio, ',' ORDER BY id) FROM gia_commission_members "
                                          "WHERE commission_id = 9471");
    TGIACommissionEditForm *f = open(9471);
    ASSERT_TRUE(f);
    f->edNumber->setFocus();
    // With the old text selected, the typed 5 replaces the 2 instead of joining it. Real key
    // presses also emit textEdited, which setText does not.
    f->edNumber->selectAll();
    xp::testing::typeText(f->edNumber, QStringLiteral("5"));
    outside(f, QStringLiteral("Белов Сергей Петрович"), QStringLiteral("Председатель"));
    {
        // Makes the database reject new member rows until the end of this block; the save after it
        // meets no such obstacle.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("gia_commission_members"), QStringLiteral("INSERT"),
                                            QStringLiteral("член комиссии не добавляется"));
        f->SaveButton->click();
        QApplication::processEvents();
    }
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->edNumber->text(), QStringLiteral("5"));
    EXPECT_EQ(scalar(number), QStringLiteral("2"));
    // The old member is still there as well, although a save replaces the whole list.
    EXPECT_EQ(scalar(stored), QStringLiteral("Андреев Иван Ильич"));
    // Same form, nothing retyped: the input kept after the refusal is enough to store both parts.
    EXPECT_EQ(saveMessage(f, false), QString());
    EXPECT_EQ(scalar(number), QStringLiteral("5"));
    EXPECT_EQ(scalar(stored), QStringLiteral("Андреев Иван Ильич,Белов Сергей Петрович"));
}

} // namespace
