// The term-limit variant record form against the real data service: the
// term's dates for a new variant, the two checks and the weeks the save
// brings in line.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "misc/indTermEditFormUnit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

// Opens the edit form for term_limits records, writes dates into its dataset, presses the save
// button and reads the outcome from the database. A save goes through two checks, for a duplicate
// and for overlap with the term, and then updates the weeks of the variant in ind_term_weeks and
// those of the term in term_weeks. The fixture keeps one form at a time: open() closes the
// previous one first. Because the tests save real rows, TearDown puts the seeded rows back after
// each test.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// The autumn term 2401 with its variant 2421 over weeks 2411–2413; week 2414
// lies after the term.
const char *const kTermsSql = R"SQL(
INSERT INTO terms (trmid, title, term_begin, term_end) VALUES (2401, 'Осенний семестр 2025', '01.09.2025', '31.12.2025'),
  (2402, 'Весенний семестр 2026', '12.01.2026', '30.06.2026');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date) VALUES
  (2411, '1', '2025-09-01', '2025-09-07'), (2412, '2', '2025-09-08', '2025-09-14'), (2413, '17', '2025-12-22', '2025-12-28'),
  (2414, '18', '2026-01-05', '2026-01-11');
INSERT INTO term_limits (id, trmid, period_start, period_finish) VALUES (2421, 2401, '2025-09-01', '2025-12-28');
INSERT INTO ind_term_weeks (trimid, week_id) VALUES (2421, 2411), (2421, 2412), (2421, 2413);
INSERT INTO term_weeks (trmid, week_id) VALUES (2401, 2411), (2401, 2413);
)SQL";

class IndTermEdit : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kTermsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry is shared beyond this fixture, so it is emptied first to make sure the form
        // found is the one registered here.
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form goes before the rows are reset and the access service is withdrawn, so no open
        // form is left working on either.
        close();
        // Restores the tables a save can change. Later tests depend on it: the duplicate case
        // needs variant 2421 with its first dates, and the refusal test expects exactly one row in
        // term_limits.
        db().errorOf(QStringLiteral("DELETE FROM term_limits WHERE id <> 2421; UPDATE term_limits SET period_start = '2025-09-01', "
                                    "period_finish = '2025-12-28' WHERE id = 2421; DELETE FROM ind_term_weeks; "
                                    "INSERT INTO ind_term_weeks (trimid, week_id) VALUES (2421, 2411), (2421, 2412), (2421, 2413); "
                                    "DELETE FROM term_weeks; INSERT INTO term_weeks (trmid, week_id) VALUES (2401, 2411), (2401, 2413)"));
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    void close()
    {
        if (m_form) {
            // Set before close() so that unsaved edits do not bring up a question box, which would
            // block a test that has no handler for it.
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // Deferred deletes normally wait for the event loop; sending them here destroys the old
        // form now, before another is opened or the fixture ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Id 0 opens a new record. A non-zero Term is passed as the trmid parameter, which has to
    // happen before the form is shown because the form takes the term's dates from it.
    TIndTermEditForm *open(qint32 Id, qint32 Term = 0)
    {
        close();
        m_ref = CreateEditForm(QStringLiteral("term_limits"), QStringLiteral("id"), nullptr, QString(), Id);
        m_form = qobject_cast<TIndTermEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        if (Term)
            m_form->setParam(QStringLiteral("trmid"), Term);
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        return m_form;
    }
    // Writes to the dataset fields instead of typing into the controls. The empty time stands for
    // midnight, so only the dates matter.
    void setPeriod(const QString &From, const QString &To)
    {
        m_form->Table->FieldByName(QStringLiteral("period_start"))->SetAsDateTime(QDateTime(QDate::fromString(From, Qt::ISODate), {}));
        m_form->Table->FieldByName(QStringLiteral("period_finish"))->SetAsDateTime(QDateTime(QDate::fromString(To, Qt::ISODate), {}));
    }
    // Saves; any box fails the test.
    void save()
    {
        xp::testing::ModalDriver none;
        m_form->SaveButton->click();
    }
    // Saves expecting a refusal; the warning's text.
    QString refused()
    {
        xp::testing::ModalDriver driver;
        QString warning;
        // The handler is queued before the click, because a modal box holds up the click until it
        // is closed. If no box appears the text stays empty and does not match the expected
        // warning.
        driver.then([&warning](QWidget *w) {
            warning = xp::testing::ModalDriver::describe(w).text;
            w->close();
        });
        m_form->SaveButton->click();
        return warning;
    }
    // Sorted by week_id, so the text does not depend on the order in which a save inserted the
    // rows.
    QString weeks(const char *Table, const char *Key, int Id)
    {
        return scalar(QStringLiteral("SELECT string_agg(week_id::text, ',' ORDER BY week_id) FROM %1 WHERE %2 = %3")
                          .arg(QString::fromLatin1(Table), QString::fromLatin1(Key))
                          .arg(Id));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // Becomes null by itself when the form is destroyed, which is what lets close() be called at
    // any time, even before the first open().
    QPointer<TIndTermEditForm> m_form;
};

TEST_F(IndTermEdit, ANewVariantOfTheGivenTermTakesItsDatesAndItsWeeks)
{
    TIndTermEditForm *f = open(0, 2401);
    ASSERT_TRUE(f);
    // The term was given by the caller, so the user may not change it.
    EXPECT_FALSE(f->cbTerm->isEnabled());
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("trmid"))->AsInteger(), 2401);
    // The term stores its dates as text, '01.09.2025' and '31.12.2025'; the new record must hold
    // them as real dates.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("period_start"))->AsDateTime().date(), QDate(2025, 9, 1));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("period_finish"))->AsDateTime().date(), QDate(2025, 12, 31));
    // The same dates as variant 2421 but the end: no duplicate.
    setPeriod(QStringLiteral("2025-09-08"), QStringLiteral("2026-01-06"));
    save();
    // Only 2421 existed for this term before, so the other row is the one just saved.
    const QString id = scalar(QStringLiteral("SELECT id FROM term_limits WHERE trmid = 2401 AND id <> 2421"));
    ASSERT_FALSE(id.isEmpty());
    // A week counts as soon as it overlaps the period of 8 September to 6 January. Week 2411 ended
    // on 7 September and is out; week 2414 starts on 5 January and is in, although it ends after
    // the period.
    EXPECT_EQ(weeks("ind_term_weeks", "trimid", id.toInt()), QStringLiteral("2412,2413,2414"));
    // The term had weeks 2411 and 2413. It gains 2412 and 2414 from the variant and keeps 2411,
    // which the variant does not use.
    EXPECT_EQ(weeks("term_weeks", "trmid", 2401), QStringLiteral("2411,2412,2413,2414"));
}

// Opens a new record without a term, so the term box is enabled and the choice made in it has to
// fill the period.
TEST_F(IndTermEdit, ATermSteppedByKeysFillsItsPeriodAndAClosedListKeepsTypedDates)
{
    TIndTermEditForm *f = open(0);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cbTerm->isEnabled());
    auto period = [f] {
        return f->Table->FieldByName(QStringLiteral("period_start"))->AsDateTime().date().toString(Qt::ISODate) + u':'
               + f->Table->FieldByName(QStringLiteral("period_finish"))->AsDateTime().date().toString(Qt::ISODate);
    };
    // The terms in the list's order, each with its dates.
    auto term = [this](int row) {
        return scalar(QStringLiteral("SELECT concat_ws('|', trmid, to_date(term_begin,'dd.mm.yyyy'), to_date(term_end,'dd.mm.yyyy')) "
                                     "FROM terms ORDER BY to_date(term_begin,'dd.mm.yyyy') DESC OFFSET %1 LIMIT 1")
                          .arg(row))
            .split(u'|');
    };
    f->cbTerm->setFocus();
    // Each Down key moves one row. The list runs from the latest start, so the first press selects
    // term 2402, which begins on 12 January 2026, and the second selects 2401.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        QTest::keyClick(f->cbTerm, Qt::Key_Down);
        const QStringList t = term(row);
        // Guards the indexes below: concat_ws leaves out nulls, so a term without one of its dates
        // would give fewer than three parts.
        ASSERT_EQ(t.size(), 3);
        EXPECT_EQ(f->cbTerm->KeyValue(), t[0]);
        EXPECT_EQ(period(), t[1] + u':' + t[2]);
    }
    // Dates typed after the choice survive a look at the list.
    setPeriod(QStringLiteral("2025-10-01"), QStringLiteral("2025-11-30"));
    QTest::keyClick(f->cbTerm, Qt::Key_F4);
    ASSERT_TRUE(f->cbTerm->PopupVisible());
    QTest::keyClick(f->cbTerm->PopupGrid(), Qt::Key_Escape);
    EXPECT_FALSE(f->cbTerm->PopupVisible());
    // Opening the list and leaving it with Escape chooses nothing, so the term's own dates must
    // not overwrite the typed ones.
    EXPECT_EQ(period(), QStringLiteral("2025-10-01:2025-11-30"));
}

TEST_F(IndTermEdit, TheChecksRefuseADuplicateAndAPeriodOutsideTheTerm)
{
    struct Case
    {
        const char *name;
        QString from, to, warning;
    };
    // Each case can fail only one check. The first period lies inside the term but equals that of
    // variant 2421; the second is new but ends on 31 August, one day before the term starts.
    const Case cases[] = {
        {"the stored variant's dates", QStringLiteral("2025-09-01"), QStringLiteral("2025-12-28"),
         QStringLiteral("Такой вариант уже существует")},
        {"wholly before the term", QStringLiteral("2025-06-01"), QStringLiteral("2025-08-31"),
         QStringLiteral("Период должен пересекаться с основным")},
    };
    for (const Case &c : cases) {
        TIndTermEditForm *f = open(0, 2401);
        ASSERT_TRUE(f);
        setPeriod(c.from, c.to);
        EXPECT_EQ(refused(), c.warning) << c.name;
        // Only the seeded variant is there, so the refused save has inserted nothing.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM term_limits")), QStringLiteral("1")) << c.name;
    }
}

TEST_F(IndTermEdit, AStoredVariantSavedAsItIsPassesAndShorteningDropsOnlyItsOwnWeeks)
{
    TIndTermEditForm *f = open(2421);
    ASSERT_TRUE(f);
    // A stored variant keeps its term changeable only without one.
    EXPECT_FALSE(f->cbTerm->isEnabled());
    setPeriod(QStringLiteral("2025-09-01"), QStringLiteral("2025-09-10"));
    save();
    // The period now ends on 10 September. Week 2412 runs from 8 to 14 September and still
    // overlaps, while the December week 2413 is dropped.
    EXPECT_EQ(weeks("ind_term_weeks", "trimid", 2421), QStringLiteral("2411,2412"));
    // Week 2413 stays with the term although the variant has lost it, and 2412, which the term
    // lacked, is added.
    EXPECT_EQ(weeks("term_weeks", "trmid", 2401), QStringLiteral("2411,2412,2413"));
    // Its own row is no duplicate: saved unchanged, it stays as it is.
    TIndTermEditForm *g = open(2421);
    ASSERT_TRUE(g);
    save();
    EXPECT_FALSE(g->isVisible()) << "the save went through and closed the form";
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', period_start, period_finish) FROM term_limits WHERE id = 2421")),
              QStringLiteral("2025-09-01:2025-09-10"));
}

} // namespace
