// The attestation form on the run command's demo institution: group 111's
// exam with an early sheet and a retake, and its credit test with a learner
// not admitted.

#include "ModuleTest.h"
#include "FakeAccess.h"

#include "FormatSettings.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmJournalCertFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QScopeGuard>

namespace {

// Drives the form as a user would and then reads its grid. load() sets the filters and refreshes,
// rowOf() finds a row by learner or summary kind, sheet() finds a column by sheet number, and
// text() reads the cell where the two meet. One form serves a whole test: load() builds it on
// first use and TearDown() destroys it.
class JournalCertDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // The service is handed over as a pointer to a member, so TearDown() must take it back
        // before the fixture itself is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the base fixture it was built on are
        // still in place. If load() never ran the pointer is null, and deleting null does nothing.
        delete m_form.data();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // The form in term mode on group 111, the exam's term and a discipline.
    TxpqdmJournalCertForm *load(qint32 Discipline)
    {
        // The term is read through the lesson of sheet Э-2 whatever the discipline, so the credit
        // test is also loaded in the exam's term.
        const QString term = scalar(QStringLiteral(
            "SELECT v.trmid FROM journalcertification jc JOIN vw_schedule v ON v.sheid = jc.f_qdm_schedule "
            "AND v.week_id = jc.f_qdm_weeks WHERE jc.jnumber = 'Э-2'"));
        if (!m_form) {
            m_form = new TxpqdmJournalCertForm(nullptr);
            // Closing the form must not delete it, because TearDown() owns the deletion.
            m_form->setAttribute(Qt::WA_DeleteOnClose, false);
            // The mode and caption are set before show(), so whatever runs on showing already
            // finds them.
            m_form->FMode = 2;
            m_form->FCaptionBase = QStringLiteral("Промежуточная аттестация");
            m_form->show();
            QApplication::processEvents();
        }
        TxpqdmJournalCertForm *f = m_form;
        // The filters are set from the widest to the narrowest: year, term, faculty, cathedra,
        // group, discipline. Keep this order, so that a list that depends on an earlier choice is
        // not asked for its key too soon.
        SelectComboByKey(f->YearEdit, scalar(QStringLiteral("SELECT year FROM terms WHERE trmid = ") + term).toInt());
        SelectComboByKey(f->TrimestrEdit, term.toInt());
        SelectComboByKey(f->cxCbxFacult, scalar(QStringLiteral("SELECT c.faculty FROM groupname g JOIN cathedras c "
                                                               "ON c.idcathedra = g.idcathedra WHERE g.gid = 4"))
                                             .toInt());
        SelectComboByKey(f->cxCbxCath, scalar(QStringLiteral("SELECT idcathedra FROM groupname WHERE gid = 4")).toInt());
        SelectComboByKey(f->ClassNameEdit, 4);
        SelectComboByKey(f->PredmetEdit, Discipline);
        // Must be set before the refresh: the tests look for the retake Э-2/1 in a column of its
        // own.
        f->cbSeparateRetakes->setChecked(true);
        f->RefreshButton->click();
        return f;
    }
    // Kind is a learner's mid for an ordinary row and a negative number for a summary row, such as
    // -99999. Only top-level rows are walked, and a row without info is skipped.
    static TcxTreeListNode *rowOf(TxpqdmJournalCertForm *f, qint32 Kind)
    {
        for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (TxpqdmJournalCertForm::NodeInfo(n) && TxpqdmJournalCertForm::NodeInfo(n)->Kind == Kind)
                return n;
        return nullptr;
    }
    // The column of a sheet by its number.
    static TcxTreeListColumn *sheet(TxpqdmJournalCertForm *f, const QString &Number)
    {
        // The number stands between the first double space and the following " (", so a caption "x
        // Э-2 (y)" gives "Э-2". The match is exact, which keeps Э-2 apart from Э-2д and Э-2/1.
        for (TcxTreeListColumn *c : f->SheetColumns())
            if (c->Caption()->Text().section(QStringLiteral("  "), 1).section(QStringLiteral(" ("), 0, 0) == Number)
                return c;
        return nullptr;
    }
    static QString text(TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        return Row && Column ? Row->getValue(Column->GetItemIndex()).toString() : QStringLiteral("<none>");
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QPointer<TxpqdmJournalCertForm> m_form;
};

TEST_F(JournalCertDemo, TheExamShowsItsEarlySheetRetakeSummariesAndAverages)
{
    const QChar separator = xp::formatSettings().decimalSeparator;
    xp::formatSettings().decimalSeparator = u',';
    // The separator is global to the process. The guard puts it back even when an ASSERT leaves
    // the test early.
    const auto restore = qScopeGuard([separator] { xp::formatSettings().decimalSeparator = separator; });
    const qint32 early = scalar(QStringLiteral("SELECT r.mid FROM jc_retake_students r JOIN journalcertification e "
                                               "ON e.jcid = r.jcid WHERE e.jnumber = 'Э-2д'"))
                             .toInt();
    const qint32 retaker = scalar(QStringLiteral("SELECT r.mid FROM jc_retake_students r JOIN journalcertification e "
                                                 "ON e.jcid = r.jcid WHERE e.jnumber = 'Э-2/1'"))
                               .toInt();
    // Counts members whose cid is null or -1. At least two are needed, so that someone besides the
    // early learner remains for the main sheet.
    const qint32 learners = scalar(QStringLiteral("SELECT count(*) FROM groupuser WHERE gid = 4 AND coalesce(cid, -1) = -1")).toInt();
    ASSERT_GT(early, 0);
    ASSERT_GT(retaker, 0);
    ASSERT_GE(learners, 2);
    TxpqdmJournalCertForm *f = load(1);
    QStringList numbers;
    for (TcxTreeListColumn *c : f->SheetColumns())
        numbers << c->Caption()->Text().section(QStringLiteral("  "), 1).section(QStringLiteral(" ("), 0, 0);
    // The list checks order as well as presence: early sheet, main sheet, retake.
    EXPECT_EQ(numbers, (QStringList{"Э-2д", "Э-2", "Э-2/1"}));
    TcxTreeListColumn *main = sheet(f, QStringLiteral("Э-2"));
    // The early learner's grade is his early sheet's; the main sheet is blocked for him.
    EXPECT_EQ(text(rowOf(f, early), sheet(f, QStringLiteral("Э-2д"))), QStringLiteral("5"));
    EXPECT_EQ(text(rowOf(f, early), main), QString());
    EXPECT_EQ(f->CellStyleName(main, rowOf(f, early)), QStringLiteral("Blocked"));
    EXPECT_EQ(text(rowOf(f, early), f->Grid->ColumnByName(QStringLiteral("AVGColumn"))), QStringLiteral("5,00"));
    // Failed, then passed the retake: the retake counts.
    EXPECT_EQ(text(rowOf(f, retaker), main), QStringLiteral("2"));
    EXPECT_EQ(text(rowOf(f, retaker), sheet(f, QStringLiteral("Э-2/1"))), QStringLiteral("4"));
    EXPECT_EQ(text(rowOf(f, retaker), f->Grid->ColumnByName(QStringLiteral("AVGColumn"))), QStringLiteral("4,00"));
    // Every learner but the early one has a main-sheet grade.
    EXPECT_EQ(text(rowOf(f, -99999), main), QString::number(learners - 1));
    EXPECT_FALSE(text(rowOf(f, -999999), main).isEmpty());
}

TEST_F(JournalCertDemo, TheCreditTestShowsTheLearnerNotAdmitted)
{
    TxpqdmJournalCertForm *f = load(4);
    const QString trmid = scalar(QStringLiteral(
        "SELECT v.trmid FROM journalcertification jc JOIN vw_schedule v ON v.sheid = jc.f_qdm_schedule "
        "AND v.week_id = jc.f_qdm_weeks WHERE jc.jnumber = 'З-1'"));
    // The admission row holds 'False' for a learner who is not admitted. Finding no such row gives
    // 0, which the next assertion stops on.
    const qint32 barred = scalar(QStringLiteral("SELECT g.mid FROM term_grades g JOIN groupuser u ON u.mid = g.mid AND u.gid = 4 "
                                                "WHERE g.cid = 4 AND g.trmtid = 11 AND g.grade = 'False' AND g.trmid = ")
                                 + trmid)
                              .toInt();
    ASSERT_GT(barred, 0);
    TcxTreeListColumn *credit = sheet(f, QStringLiteral("З-1"));
    // text() accepts a null column, but the column also goes straight to CellStyleName(), so it is
    // checked here first.
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(text(rowOf(f, barred), credit), QStringLiteral("н/д"));
    EXPECT_EQ(f->CellStyleName(credit, rowOf(f, barred)), QStringLiteral("StyleNoAccess"));
}

} // namespace
