// The position assignment form on a division's work table: loading, the
// rate checks, the rate moved to and from the vacant slot of the group,
// the VUS checks and the copy of the codes across the slot group.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "PersonnelAssignmentFrameUnit.h"
#include "cxDBControls.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpPositionAssignmentEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QScopeGuard>
#include <QTest>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <memory>

// Declared by hand because no included header is relied on for it; both assignment fixtures call
// it right after clearing the edit form registry and before their first CreateEditForm.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// Division 9801. 9831 occupied with a stored rate 0; 9832 occupied, full,
// with a part 9840 of another person; 9834 at 0,5 with the vacant part 9835
// of 50; 9836 at 0,5 with a vacant part 9837 of only 25; 9838 an occupied
// military slot stored with rate 0; 9839 a vacant main row (main key 0) of
// another position.
const char *const AssignmentFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9811, 'Преподаватель', 0), "
    "(9812, 'Старший преподаватель', 0), (9813, 'Начальник курса', 1);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9821, 'Зайцев', 'Олег', 'Игоревич'), "
    "(9822, 'Белова', 'Нина', 'Павловна'), (9823, 'Гусев', 'Роман', 'Андреевич');"
    "INSERT INTO teachers (mid) VALUES (9821), (9822), (9823);"
    "INSERT INTO xp_personal_file (mid, vus) VALUES (9821, '101182'), (9822, NULL), (9823, NULL);"
    "INSERT INTO struct_divisions (sdid, divisionname, status) VALUES (9801, 'Учебный отдел', 0);"
    "INSERT INTO vus (code, name) VALUES ('461185', 'Связь');"
    "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, rate, pos_overlay, code, code2, vus) VALUES "
    "(9831, NULL, 9801, 9811, 9821, 0, false, '01', NULL, NULL), "
    "(9832, NULL, 9801, 9812, 9822, 100, false, '02', NULL, '100100'), "
    "(9840, 9832, 9801, 9812, 9823, 50, true, '02', NULL, '100100'), "
    "(9834, NULL, 9801, 9811, 9823, 50, false, NULL, NULL, NULL), "
    "(9835, 9834, 9801, 9811, NULL, 50, false, NULL, NULL, NULL), "
    "(9836, NULL, 9801, 9811, 9821, 50, true, NULL, NULL, NULL), "
    "(9837, 9836, 9801, 9811, 0, 25, true, NULL, NULL, NULL), "
    "(9838, NULL, 9801, 9813, 9822, 0, false, NULL, NULL, NULL), "
    "(9839, 0, 9801, 9812, 0, 100, false, NULL, NULL, NULL);"
    "SELECT setval('division_personnel_dpid_seq', 9900);";

// Each test starts from the rows above, copied by a frame into tmp_division_personnel. The forms
// are opened on that work table and the helpers read it back, so a save is checked there and not
// in division_personnel.
class PositionAssignment : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // errorOf hands back the error text, empty on success. A failed insert ends SetUp here,
        // before a frame or form exists, which is why TearDown copes with an empty m_ref and
        // m_frame.
        const QString error = db().errorOf(QString::fromUtf8(AssignmentFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is shared by the whole process, so it is emptied before registering and
        // again in TearDown; otherwise entries of one test would still be there in the next.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
        m_frame = std::make_unique<TPersonnelAssignmentFrame>();
        m_frame->Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                       QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"),
                       268435456, 0);
        // Has to come after the inserts: the tests find the rows of division 9801 in the work
        // table under the same dpid values.
        m_frame->PrepareWorkTables(9801);
    }
    // The order matters: the form goes first, then the frame that prepared its table, then the
    // access service and the registry both were using, and the base class, which owns the database
    // side, last.
    void TearDown() override
    {
        close();
        m_frame.reset();
        // CheckVus sits on the application-wide object. CodeAndVusChecks switches it on, and a
        // failed ASSERT there returns early, so it is put back here for the tests that follow.
        xpApp().CheckVus = false;
        // m_access is a member of the fixture and dies with it; the global pointer to it must be
        // dropped before that.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Objects released with deleteLater wait for an event loop, and none runs between tests.
        // Sending the DeferredDelete events by hand destroys them while the base fixture is still
        // set up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Does nothing but reset when no form is held, so open() and TearDown can call it at any time.
    void close()
    {
        if (m_ref) {
            // Several tests leave a form with a refused, unsaved edit, such as the rate text "0".
            // The flag is set before close() so that no question stops the test.
            m_ref->CloseWithoutQuestion = true;
            m_ref->close();
        }
        m_ref.reset();
    }
    // Opens one form at a time: the previous one is closed and released first, so a pointer from
    // an earlier call must not be used afterwards. The result is held by m_ref and may be null,
    // which callers check with ASSERT_TRUE.
    TxpPositionAssignmentEditForm *open(qint32 Id)
    {
        close();
        // The form is asked for by the name of the work table and its key column, not by class;
        // the cast below proves that the expected class came back.
        m_ref = CreateEditForm(QStringLiteral("tmp_division_personnel"), QStringLiteral("dpid"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpPositionAssignmentEditForm *>(m_ref.get());
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // helper has to return a pointer.
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets the events posted while showing the form run before a test looks at its widgets or
        // focus.
        QCoreApplication::processEvents();
        return f;
    }
    // The texts of the message boxes the save showed; Boxes is how many
    // the case expects (each one is answered "Ок").
    QStringList save(TxpPositionAssignmentEditForm *f, int Boxes = 0)
    {
        // The answers have to be queued before the save starts, since a modal box blocks inside
        // SaveButtonClick and the lines after it cannot run until the box is gone.
        xp::testing::ModalDriver driver;
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        f->SaveButtonClick();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.text;
        return out;
    }
    // The work tables live on the data module's connection.
    QString work(const QString &Sql)
    {
        // NULL and an empty string both come back as an empty QString. A test that has to tell
        // them apart does so in its SQL, as the copy test does with coalesce(vus, 'null').
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        return v.isNull() ? QString() : v.toString();
    }
    // key:main:person:rate of every row of the work table, by key.
    QString rows()
    {
        // concat_ws skips NULL arguments, which would shift the fields, so NULL keys are written
        // as -1. A stored 0 stays 0: row 9835 reads 9835:9834:-1:50 and row 9837 reads
        // 9837:9836:0:25.
        return work(QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), coalesce(mid, -1), "
                                     "rate), ',' ORDER BY dpid) FROM tmp_division_personnel"));
    }
    // Columns is a piece of SQL put into the query as it is, so expressions work too. Values are
    // joined with '|', and a NULL column leaves no field at all: a lone NULL vus reads as an empty
    // string.
    QString one(qint32 Id, const QString &Columns)
    {
        return work(QStringLiteral("SELECT concat_ws('|', %1) FROM tmp_division_personnel WHERE dpid = %2").arg(Columns).arg(Id));
    }

    xp::TModuleRegistry m_modules;
    // The level given here is the general one; a test overrides a single right through Levels,
    // before it opens the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TPersonnelAssignmentFrame> m_frame;
    // Declared after the frame and the access service, so even without TearDown it would be
    // destroyed before them.
    TxpEditFormRef m_ref;
};

// The rate is kept in whole hundredths, and -1 stands for a text that is not a rate. The range is
// not judged here: 1,01 gives 101, and it is the form that refuses it.
TEST(AssignmentRate, TextIsReadExactly)
{
    // 0,29, 0,57 and 0,58 are the telling cases: as doubles, 0.29 * 100 is 28.999..., which would
    // be cut to 28. Further digits are dropped, not rounded, so 0,255 gives 25. Comma and dot both
    // separate, outer spaces are ignored, and a trailing letter spoils the whole text.
    for (const auto &[text, percent] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("1,00"), 100}, {QStringLiteral("0,5"), 50}, {QStringLiteral("0.01"), 1},
             {QStringLiteral("0,29"), 29}, {QStringLiteral("0,57"), 57}, {QStringLiteral("0,58"), 58},
             {QStringLiteral("0,255"), 25}, {QStringLiteral("1,01"), 101}, {QStringLiteral("0"), 0},
             {QStringLiteral(" 1 "), 100}, {QString(), -1}, {QStringLiteral("-0,5"), -1}, {QStringLiteral("0,5а"), -1},
             {QStringLiteral(","), -1}})
        EXPECT_EQ(xp::AssignmentRatePercent(text), percent) << text.toStdString();
}

// The statements of the rate and copy steps as the system writes them, on a
// cathedra row 77 whose main row is 70.
TEST(AssignmentStatements, TheRateAndCopyStepsKeepTheirTexts)
{
    // The 25 passed in appears nowhere in the text: the statement finds the vacant row of the
    // group, or inserts one with rate 0, and selects its id. The lowered part has to be added to
    // that row by a separate step. COALESCE(main_cpid, cpid) hangs the new row under the main row,
    // or under row 77 if that is itself the main one.
    EXPECT_EQ(TxpPositionAssignmentEditForm::DecreaseSQL(QStringLiteral("tmp_cathedra_personnel"), QStringLiteral("cpid"),
                                                         QStringLiteral("main_cpid"), 77, 25, QStringLiteral("cid")),
              QString::fromUtf8(
    "-- Уменьшение ставки \r\n"
    "WITH  \r\n"
    "  exists_free_rate AS ( \r\n"
    "   -- Ищем свободную ставку (может быть только одна) \r\n"
    "\t  SELECT cpid AS cpid  \r\n"
    "\t  FROM tmp_cathedra_personnel  \r\n"
    "\t  WHERE main_cpid = 77 \r\n"
    "\t    AND COALESCE(mid, 0) = 0  \r\n"
    "  ),  \r\n"
    "  inserting AS (  \r\n"
    "    -- Создаем свободную ставку, если не существует свободная \r\n"
    "    INSERT INTO tmp_cathedra_personnel  \r\n"
    "      (cid, positionid, mid, \"date\", orderid, rate, pos_overlay, military_rank, vus, tariff, c_officer_level, code,  \r\n"
    "      deputy_type, deputy_mid, deputy_date_start, deputy_orderid, deputy_date_end, code2, code3,  \r\n"
    "      is_manager, is_teacher, subcode, pos_overlay_type, code4, main_cpid)  \r\n"
    "    SELECT cid, positionid, NULL, NULL, NULL, 0, pos_overlay, military_rank, vus, tariff, c_officer_level, code,  \r\n"
    "      NULL, NULL, NULL, NULL, NULL, code2, code3,  \r\n"
    "      is_manager, is_teacher, subcode, pos_overlay_type, code4, COALESCE(main_cpid, cpid) \r\n"
    "    FROM tmp_cathedra_personnel  \r\n"
    "    WHERE cpid = 77  \r\n"
    "      AND NOT EXISTS (SELECT 1 FROM exists_free_rate)  \r\n"
    "    RETURNING cpid  \r\n"
    "  ), \r\n"
    "  free_rate AS ( \r\n"
    "    -- Получаем id свободной вставки (либо существующей, либо добавленной) \r\n"
    "    SELECT cpid AS id FROM exists_free_rate  \r\n"
    "    UNION  \r\n"
    "    SELECT cpid AS id FROM inserting \r\n"
    "  )   \r\n"
    "-- Получаем id строки со свободной ставкой \r\n"
    "SELECT id FROM free_rate; "));
    // The zero-rate rows removed are the vacant ones of the slot group.
    EXPECT_EQ(TxpPositionAssignmentEditForm::IncreaseSQL(QStringLiteral("tmp_cathedra_personnel"), QStringLiteral("cpid"),
                                                         QStringLiteral("main_cpid"), 77, 25, QStringLiteral("cid"), 70),
              QString::fromUtf8(
    "UPDATE tmp_cathedra_personnel \r\n"
    "SET rate = rate - 25 \r\n"
    "WHERE (cpid IN(77, 70) OR main_cpid IN (77, 70)) \r\n"
    "  AND COALESCE(mid, 0) = 0; \r\n"
    "DELETE FROM tmp_cathedra_personnel \r\n"
    "WHERE (cpid IN(77, 70) OR main_cpid IN (77, 70)) \r\n"
    "  AND COALESCE(mid, 0) = 0 \r\n"
    "  AND cid = (SELECT cid FROM tmp_cathedra_personnel WHERE cpid = 77) \r\n"
    "  AND rate = 0; "));
    // Three kinds of rows receive the codes: the main row of 77, the parts under 77, and its
    // sister parts with the same main key. The COALESCE test keeps main key 0 from joining
    // unrelated rows into one group, and the last condition leaves out the source row. For 9832 in
    // the fixture, whose main key is NULL, this reaches 9840 alone.
    EXPECT_EQ(TxpPositionAssignmentEditForm::CopySQL(QStringLiteral("tmp_cathedra_personnel"), QStringLiteral("cpid"), 77),
              QString::fromUtf8(
    "UPDATE tmp_cathedra_personnel t \r\n"
    "SET \r\n"
    "  code3 = r.code3, \r\n"
    "  code2 = r.code2, \r\n"
    "  code = r.code, \r\n"
    "  tariff = r.tariff, \r\n"
    "  c_officer_level = r.c_officer_level, \r\n"
    "  military_rank = r.military_rank, \r\n"
    "  vus = r.vus \r\n"
    "FROM (SELECT main_cpid, code3, code2, code, tariff, c_officer_level, military_rank, vus FROM tmp_cathedra_personnel WHERE cpid = 77) r \r\n"
    "WHERE (t.cpid = r.main_cpid OR t.main_cpid = 77 OR (t.main_cpid = r.main_cpid AND COALESCE(r.main_cpid, 0) <> 0)) \r\n"
    "  AND (t.cpid <> 77); "));
}

// Walks through one row of each kind, because what the form shows and lets be edited depends on
// whether the row is occupied, military, vacant or a part.
TEST_F(PositionAssignment, LoadsTheRowAndFixesTheRateWhereItCannotChange)
{
    TxpPositionAssignmentEditForm *f = open(9831);
    ASSERT_TRUE(f);
    // The stored rate is 0; an occupied row without a rate is shown as a full one.
    EXPECT_EQ(f->cbRate->currentText(), QStringLiteral("1,00"));
    EXPECT_TRUE(f->cbRate->isEnabled());
    EXPECT_EQ(f->cbPosition->text(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(f->edtOverlay->currentText(), QStringLiteral("Основное"));
    // The overlay type belongs to the choice "Другое", which is what pos_overlay = true loads as;
    // compare row 9836 below.
    EXPECT_FALSE(f->edtOverlayType->isVisibleTo(f));
    EXPECT_EQ(f->cbControl->currentText(), QStringLiteral("Не включать"));
    // Comes from the personal file of person 9821, not from the assignment row, whose own vus is
    // NULL.
    EXPECT_EQ(f->factVus->text(), QStringLiteral("101182"));
    // The position of an occupied row cannot be picked anew; the vacant main row 9839 below is the
    // one that allows it.
    EXPECT_FALSE(f->cbPositionButton->isEnabled());
    EXPECT_TRUE(f->edtCode->isEnabled());
    // A civil position: no requirements.
    EXPECT_FALSE(f->reqRank->isEnabled());
    // Saving without an edit stores the shown 1,00 as 100 in place of the 0. No free rate is asked
    // for, although the group of 9831 has no vacant part.
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(one(9831, QStringLiteral("rate")), QStringLiteral("100"));

    f = open(9836);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtOverlay->currentText(), QStringLiteral("Другое"));
    EXPECT_TRUE(f->edtOverlayType->isVisibleTo(f));

    // Same state as 9831, occupied with a stored 0, but on a military position: the rate is shown
    // as full and locked, and the requirement fields open up.
    f = open(9838);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbRate->currentText(), QStringLiteral("1,00"));
    EXPECT_FALSE(f->cbRate->isEnabled());
    EXPECT_TRUE(f->reqRank->isEnabled());
    EXPECT_TRUE(f->reqVUS->isEnabled());

    // Both main_dpid and mid are 0 here, not NULL, and the form has to read them as "no main row"
    // and "nobody".
    f = open(9839);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbPositionButton->isEnabled());
    // With nobody in the slot there is no personal rate or overlay to set, so the labels disappear
    // along with their fields.
    for (QWidget *w : std::initializer_list<QWidget *>{f->cbRate, f->edtOverlay, f->edtOverlayType, f->lblRate, f->lblOverlay})
        EXPECT_FALSE(w->isVisibleTo(f)) << w->objectName().toStdString();

    // A part row: codes and tariff belong to its main row.
    f = open(9840);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->edtCode->isEnabled());
    EXPECT_FALSE(f->edtTariff->isEnabled());
}

// Goes through the whole path from the typed text to the stored number, so an error in parsing, in
// the range check or in the rate step would show up here.
TEST_F(PositionAssignment, RateTextsAreCheckedAndStoredExactly)
{
    struct Case
    {
        const char *Text;
        const char *Message;
        // The rate expected in the row afterwards; for a refused text it is the 0 the case started
        // with.
        const char *Stored;
    };
    // 0 is a readable rate, yet it is refused like 1,01. The smallest step, 0,01, is accepted and
    // stored as 1.
    for (const Case &c : {Case{"0", "Значение ставки должно быть от 0 до 1,00", "0"},
                          Case{"1,01", "Значение ставки должно быть от 0 до 1,00", "0"},
                          Case{"0,29", "", "29"}, Case{"0,57", "", "57"}, Case{"0,01", "", "1"}}) {
        // Puts every case on the same start. A stored case can leave a vacant row behind, with a
        // key above 9900 because the fixture moved the sequence there, and it changes the rate of
        // 9831. This must run before open(), which loads the row.
        dm().ExecuteSQL(QStringLiteral("DELETE FROM tmp_division_personnel WHERE mid IS NULL AND dpid > 9900;"
                                       "UPDATE tmp_division_personnel SET rate = 0 WHERE dpid = 9831"));
        TxpPositionAssignmentEditForm *f = open(9831);
        ASSERT_TRUE(f);
        f->cbRate->setCurrentText(QString::fromUtf8(c.Text));
        // An empty Message means that no box is expected, so its first character decides whether
        // an answer is queued.
        const QStringList seen = save(f, *c.Message ? 1 : 0);
        EXPECT_EQ(seen.join(QLatin1Char('|')), QString::fromUtf8(c.Message)) << c.Text;
        EXPECT_EQ(one(9831, QStringLiteral("rate")), QString::fromUtf8(c.Stored)) << c.Text;
    }
}

// Row 9832 goes from 100 to 50. Its one part, 9840, is occupied and so cannot take the freed 50; a
// new row has to be inserted.
TEST_F(PositionAssignment, ALoweredRateGoesToANewVacantRowOfTheGroup)
{
    TxpPositionAssignmentEditForm *f = open(9832);
    ASSERT_TRUE(f);
    f->cbRate->setCurrentText(QStringLiteral("0,5"));
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(one(9832, QStringLiteral("rate")), QStringLiteral("50"));
    // Keys above 9900 can only come from the sequence, so this finds the inserted row: main row
    // 9832, nobody in it, the freed 50, and the position and code taken over from 9832.
    EXPECT_EQ(work(QStringLiteral("SELECT concat_ws('|', main_dpid, sdid, positionid, coalesce(mid, -1), rate, code) "
                                    "FROM tmp_division_personnel WHERE dpid > 9900")),
              QStringLiteral("9832|9801|9812|-1|50|02"));
}

TEST_F(PositionAssignment, ARaisedRateTakesTheVacantPartOfItsOwnGroupOnly)
{
    // The whole table is compared before and after, so that a change to any row outside the group
    // is noticed too.
    const QString before = rows();
    TxpPositionAssignmentEditForm *f = open(9834);
    ASSERT_TRUE(f);
    f->cbRate->setCurrentText(QStringLiteral("1,00"));
    EXPECT_TRUE(save(f).isEmpty());
    // 9835 reached 0 and is gone; the occupied zero-rate 9838, the vacant
    // main row 9839 of another position and the other groups stay.
    QString expected = before;
    // If either pattern were missing from the text, expected would stay too close to the old state
    // and the comparison below would fail, so a wrong pattern cannot pass unseen.
    expected.replace(QStringLiteral("9834:-1:9823:50"), QStringLiteral("9834:-1:9823:100"));
    expected.remove(QStringLiteral("9835:9834:-1:50,"));
    EXPECT_EQ(rows(), expected);

    // Not enough in the group (25 of 50): refused, nothing saved.
    f = open(9836);
    // Raising 50 to 100 needs 50 more, and the vacant part 9837 holds 25. The part is not used up
    // halfway: both rows keep their rates.
    ASSERT_TRUE(f);
    f->cbRate->setCurrentText(QStringLiteral("1,00"));
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Нет свободной ставки для увеличения текущей")});
    EXPECT_EQ(rows(), expected);
}

// Each refusal is checked three ways: the message, the field that gets the focus, and the stored
// value.
TEST_F(PositionAssignment, CodeAndVusChecks)
{
    TxpPositionAssignmentEditForm *f = open(9831);
    ASSERT_TRUE(f);
    f->edtCode->setText(QString());
    // The further code has no meaning without the main one: code2 filled and code empty is
    // refused, and the cursor goes to the empty field.
    f->edtCode2->setText(QStringLiteral("12"));
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Заполните код")});
    EXPECT_EQ(f->focusWidget(), f->edtCode);
    f->edtCode2->setText(QString());

    struct Case
    {
        // Value for the application's CheckVus switch; with it off, a code missing from the vus
        // table is stored as typed.
        bool Check;
        const char *Vus;
        const char *Message;
    };
    // The VUS of a military main row.
    for (const Case &c : {Case{true, "999999", "ВУС отсутствует в справочнике военно-учетных специальностей"},
                          Case{true, "461185", ""}, Case{false, "999999", ""}}) {
        // Nothing resets row 9838 between the cases, so the refused one has to come first: it
        // expects the vus still to be NULL, which a stored case before it would have changed.
        xpApp().CheckVus = c.Check;
        f = open(9838);
        ASSERT_TRUE(f);
        f->reqVUS->setText(QString::fromUtf8(c.Vus));
        EXPECT_EQ(save(f, *c.Message ? 1 : 0).join(QLatin1Char('|')), QString::fromUtf8(c.Message)) << c.Vus;
        if (*c.Message)
            EXPECT_EQ(f->focusWidget(), f->reqVUS) << f->focusWidget()->objectName().toStdString();
        EXPECT_EQ(one(9838, QStringLiteral("vus")), *c.Message ? QString() : QString::fromUtf8(c.Vus)) << c.Vus;
    }
}

// Starts from vus 100100 and code 02 on both 9832 and its part 9840, so each value found
// afterwards must come from this save.
TEST_F(PositionAssignment, CodesAndAnEmptyVusAreCopiedToTheSlotGroup)
{
    TxpPositionAssignmentEditForm *f = open(9832);
    ASSERT_TRUE(f);
    f->reqVUS->setText(QString());
    f->edtCode->setText(QStringLiteral("07"));
    EXPECT_TRUE(save(f).isEmpty());
    // Clearing the VUS needs a statement of its own that writes NULL and not an empty text. It
    // touches 9832 alone; 9840 gets the NULL through the copy step.
    EXPECT_EQ(f->NotedVusSQL, QStringLiteral("update tmp_division_personnel set vus = null where dpid = 9832;"));
    // The coalesce makes the NULL visible: without it concat_ws would drop the field and the row
    // would read just "07".
    for (qint32 id : {9832, 9840})
        EXPECT_EQ(one(id, QStringLiteral("coalesce(vus, 'null'), code")), QStringLiteral("null|07")) << id;
    // Another group keeps its code.
    EXPECT_EQ(one(9831, QStringLiteral("code")), QStringLiteral("01"));
}

// The row and its slot group's copies of its codes are one save: the copy
// refused leaves both as stored and the form unsaved with the code typed;
// the next save stores both.
TEST_F(PositionAssignment, ARefusedCopyLeavesTheRowAsStoredAndTheNextSaveStoresBoth)
{
    // The work table lives on the data module's connection: so does the
    // trigger that refuses the copy to the group's other row.
    dm().ExecuteSQL(QStringLiteral("CREATE FUNCTION pg_temp.refuse_group_copy() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF NEW.dpid = 9840 THEN RAISE EXCEPTION 'копия не принята'; END IF; RETURN NEW; END $$; "
                                   "CREATE TRIGGER refuse_group_copy BEFORE UPDATE ON tmp_division_personnel FOR EACH ROW "
                                   "EXECUTE FUNCTION pg_temp.refuse_group_copy();"));
    const auto drop = [this] { dm().ExecuteSQL(QStringLiteral("DROP TRIGGER IF EXISTS refuse_group_copy ON tmp_division_personnel;")); };
    // Removes the trigger even when an ASSERT leaves the test early, since it sits on a table of
    // the shared data module connection.
    auto dropped = qScopeGuard(drop);
    // The trigger lets 9832 itself through and raises for 9840, so the row's own update succeeds
    // and the failure comes from the later copy.
    TxpPositionAssignmentEditForm *f = open(9832);
    ASSERT_TRUE(f);
    f->edtCode->setText(QStringLiteral("07"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->edtCode->text(), QStringLiteral("07"));
    // 9832 back at 02 is the point of the test: its update had already gone through when the copy
    // failed, so both must share one transaction.
    for (qint32 id : {9832, 9840})
        EXPECT_EQ(one(id, QStringLiteral("code")), QStringLiteral("02")) << id;
    drop();
    // The trigger has just been dropped by hand, so the guard need not do it a second time.
    dropped.dismiss();
    // The same form is saved again with nothing retyped, which works only if the failed attempt
    // kept both the text and the modified state.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    for (qint32 id : {9832, 9840})
        EXPECT_EQ(one(id, QStringLiteral("code")), QStringLiteral("07")) << id;
}

// Two separate effects are checked: without the right the codes are hidden behind password
// characters, with reading rights they are legible, and in both cases they cannot be edited.
TEST_F(PositionAssignment, FullCodesAreMaskedOrReadOnlyByTheUsersLevel)
{
    for (const auto &[level, echo] : std::vector<std::pair<QString, QLineEdit::EchoMode>>{
             {QStringLiteral("Нет"), QLineEdit::Password}, {QStringLiteral("чтение"), QLineEdit::Normal}}) {
        // Set before open(), because the echo mode and read-only state are looked at as soon as
        // the form is shown. The other rights stay at the general level of m_access.
        m_access.Levels.insert(QStringLiteral("Полные коды должностей"), level);
        TxpPositionAssignmentEditForm *f = open(9831);
        ASSERT_TRUE(f);
        for (QLineEdit *e : {static_cast<QLineEdit *>(f->edtCode2), static_cast<QLineEdit *>(f->edtCode3)}) {
            EXPECT_EQ(e->echoMode(), echo) << level.toStdString();
            EXPECT_TRUE(e->isReadOnly()) << level.toStdString();
        }
        // The restriction covers the two full codes; the plain code stays editable on the same
        // form.
        EXPECT_FALSE(f->edtCode->isReadOnly());
    }
}

// The demo staff of cathedra 1 and 2 as the run command shows it.
class PositionAssignmentDemo : public xp::testing::DemoModuleTest
{
protected:
    // No frame is made here: the tests use rows of different cathedras, and open() prepares the
    // work tables for the one it is given.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // Unlike the division fixture, several forms can still be open here; all are closed before
        // the frame and the services go.
        for (TxpEditFormRef &r : m_refs)
            if (r) {
                r->CloseWithoutQuestion = true;
                r->close();
            }
        m_refs.clear();
        m_frame.reset();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }
    // Earlier forms stay open and are kept in m_refs until TearDown, while the frame is replaced
    // on every call. The result may be null, so callers check it.
    TxpPositionAssignmentEditForm *open(qint32 Cathedra, qint32 Id)
    {
        m_frame = std::make_unique<TPersonnelAssignmentFrame>();
        // The staff table and the table of cathedras name the same key differently, cid and
        // idcathedra, so both names are passed; for divisions they are both sdid.
        m_frame->Setup(QStringLiteral("cathedra_personnel"), QStringLiteral("cpid"), QStringLiteral("cid"),
                       QStringLiteral("cathedra"), QStringLiteral("cathedras"), QStringLiteral("idcathedra"), 0, 2);
        m_frame->PrepareWorkTables(Cathedra);
        m_refs.push_back(CreateEditForm(QStringLiteral("tmp_cathedra_personnel"), QStringLiteral("cpid"), nullptr, QString(), Id));
        auto *f = qobject_cast<TxpPositionAssignmentEditForm *>(m_refs.back().get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TPersonnelAssignmentFrame> m_frame;
    std::vector<TxpEditFormRef> m_refs;
};

// Row 2 carries a military rank requirement and its rate is locked, as for 9838 in the division
// tests. Row 7 is a part-time post with an editable rate.
TEST_F(PositionAssignmentDemo, ALecturerAndACombinedPostShowTheirRequirementsAndRates)
{
    TxpPositionAssignmentEditForm *f = open(1, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbPosition->text(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(f->reqRank->currentText(), QStringLiteral("майор"));
    EXPECT_EQ(f->reqVUS->text(), QStringLiteral("021200"));
    EXPECT_EQ(f->cbControl->currentText(), QStringLiteral("Журнал контроля занятий кафедр, факультетов"));
    EXPECT_FALSE(f->cbRate->isEnabled());

    f = open(2, 7);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtOverlay->currentText(), QStringLiteral("Другое"));
    EXPECT_EQ(f->edtOverlayType->currentText(), QStringLiteral("Внутреннее совместительство"));
    // Rates are shown with two decimals, 50 as "0,50", although a typed "0,5" is read as the same
    // rate.
    EXPECT_EQ(f->cbRate->currentText(), QStringLiteral("0,50"));
    EXPECT_TRUE(f->cbRate->isEnabled());
}

} // namespace
