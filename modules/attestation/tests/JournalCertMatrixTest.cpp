// The grade matrix of a sheet with its early-exam and retake sheets, on the
// sheets' fixture: the server's tmp_grades, the columns, rows, totals,
// painting and the selection of learners who may sit again.

#include "JournalCertFixture.h"

#include "AdvStringGrid.h"
#include "xpqdmJournalCertEditFormUnit.h"

#include <QPalette>

namespace {

// The grades 3 to 5 pass; the second retake is dated a day after the first;
// a credit sheet of Т-11 without other sheets.
const char *const kMatrixFixture = R"SQL(
UPDATE schedule_grades_values SET positive_grade = value IN ('3', '4', '5'), good_reason = 0;
INSERT INTO schedule_grades_values (value, text, isgrade, positive_grade, absent_sign) VALUES ('зч', 'Зачтено', -1, true, 0);
UPDATE journalcertification SET certdate = '2026-12-12' WHERE jcid = 9604;
INSERT INTO journalcertification (jcid, jnumber, cid, certdate, gid, closed, f_qdm_schedule, f_qdm_weeks) VALUES
  (9608, 'З-9', 9751, '2026-12-10', 9741, 0, 9905, 9791);
)SQL";

class JournalCertMatrix : public JournalCert
{
protected:
    static void SetUpTestSuite()
    {
        JournalCert::SetUpTestSuite();
        if (fixtureError().isEmpty())
            fixtureError() = db().errorOf(QString::fromUtf8(kMatrixFixture));
    }
    void TearDown() override
    {
        m_form.reset();
        JournalCert::TearDown();
    }
    TxpqdmJournalCertEditForm *matrix(qint32 Jcid)
    {
        m_form = std::make_unique<TxpqdmJournalCertEditForm>(nullptr);
        m_form->FJcid = Jcid;
        m_form->LoadGrades();
        return m_form.get();
    }
    static QStringList row(TxpqdmJournalCertEditForm *f, int Row)
    {
        QStringList out;
        for (int c = 1; c < f->Grades->ColCount(); ++c)
            out << f->Grades->Cells(c, Row);
        return out;
    }
    static QStringList headers(TxpqdmJournalCertEditForm *f)
    {
        QStringList out;
        for (int c = 4; c < f->Grades->ColCount(); ++c)
            out << f->Grades->Cells(c, 0);
        return out;
    }
    static bool greyed(TxpqdmJournalCertEditForm *f, int Col, int Row)
    {
        QColor background, font;
        bool bold = false;
        Qt::Alignment align;
        f->GradesPrepareCanvas(Col, Row, background, font, bold, align);
        return background == QApplication::palette().color(QPalette::Button);
    }
    std::unique_ptr<TxpqdmJournalCertEditForm> m_form;
};

TEST_F(JournalCertMatrix, AMainSheetWithItsEarlyAndRetakeSheets)
{
    const QChar separator = xp::formatSettings().decimalSeparator;
    xp::formatSettings().decimalSeparator = u',';
    const auto restore = qScopeGuard([separator] { xp::formatSettings().decimalSeparator = separator; });
    TxpqdmJournalCertEditForm *f = matrix(9601);
    EXPECT_EQ(f->FTermId, 9711);
    EXPECT_EQ(f->FControlType, 9);
    // The early sheet first, by date; then the final column.
    EXPECT_EQ(headers(f), (QStringList{"№ Э-7д", "№ Э-7", "№ Э-7/1", "№ Э-7/2", "Итоговая"}));
    EXPECT_TRUE(f->FHasEarly);
    EXPECT_TRUE(f->FHasRetakes);
    EXPECT_EQ(f->FStudentCount, 4);
    EXPECT_EQ(f->FAllStudents, QStringLiteral("9801,9802,9803,9804"));
    EXPECT_EQ(row(f, 1), (QStringList{"1", "Андреев П.И.", "допуск", "", "5", "", "", "5"}));
    EXPECT_EQ(row(f, 2), (QStringList{"2", "Борисов И.П.", "допуск", "", "2", "2", "4", "4"}));
    EXPECT_EQ(row(f, 3), (QStringList{"3", "Васильев О.Ю.", "допуск", "5", "", "", "", "5"}));
    EXPECT_EQ(row(f, 4), (QStringList{"4", "Григорьев С.Л.", "н/д", "", "", "", "", ""}));
    EXPECT_EQ(row(f, 5), (QStringList{"", "Кол-во отсутствующих", "", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(row(f, 6), (QStringList{"", "Кол-во оценок", "", "1", "2", "1", "1", "3"}));
    EXPECT_EQ(row(f, 7), (QStringList{"", "Средний балл", "", "5,00", "3,50", "2,00", "4,00", "4,67"}));
    // Grey where the learner is not on the sheet, and the early learner on the main sheet.
    const struct {
        int col, row;
        bool grey;
    } cells[] = {{4, 1, true}, {4, 3, false}, {5, 1, false}, {5, 3, true}, {6, 1, true}, {6, 2, false}, {2, 1, false}, {5, 5, true}};
    for (const auto &c : cells)
        EXPECT_EQ(greyed(f, c.col, c.row), c.grey) << c.col << ":" << c.row;
    // Open sheets' headers red, the closed early sheet black.
    QColor background, font;
    bool bold = false;
    Qt::Alignment align;
    f->GradesPrepareCanvas(5, 0, background, font, bold, align);
    EXPECT_EQ(font, QColor(Qt::red));
    EXPECT_TRUE(bold);
    f->GradesPrepareCanvas(4, 0, background, font, bold, align);
    EXPECT_EQ(font, QColor(Qt::black));
    f->GradesPrepareCanvas(2, 1, background, font, bold, align);
    EXPECT_TRUE(align.testFlag(Qt::AlignLeft));
    // Who may sit again: Григорьев has no grade at all; the others passed.
    QStringList mayRetake;
    for (int r = 1; r <= 4; ++r)
        if (f->StudentOf(r)->CanRetake)
            mayRetake << f->Grades->Cells(2, r);
    EXPECT_EQ(mayRetake, QStringList{QStringLiteral("Григорьев С.Л.")});
    EXPECT_TRUE(f->StudentOf(3)->Early);
    f->GradesMouseDown(0, 4);
    EXPECT_TRUE(f->StudentOf(4)->Selected);
    f->GradesMouseDown(1, 4);
    EXPECT_TRUE(f->StudentOf(4)->Selected);
    f->GradesMouseDown(0, 4);
    EXPECT_FALSE(f->StudentOf(4)->Selected);
}

TEST_F(JournalCertMatrix, WhoMaySitAgainAndTheColumnTotals)
{
    const QChar separator = xp::formatSettings().decimalSeparator;
    xp::formatSettings().decimalSeparator = u',';
    const auto restore = qScopeGuard([separator] { xp::formatSettings().decimalSeparator = separator; });
    const char *const undo = "DELETE FROM term_grades WHERE jcid IN (9601, 9603, 9604) AND trmtid = 9;"
                             "INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES "
                             "(9601, 9801, 9751, 9711, 9, '5'), (9601, 9802, 9751, 9711, 9, '2'), "
                             "(9603, 9802, 9751, 9711, 9, '2'), (9604, 9802, 9751, 9711, 9, '4');";
    const struct {
        const char *setup;
        bool borisovMayRetake;
        const char *mainTotals;
    } cases[] = {
        // Two failures and no pass: once more.
        {"DELETE FROM term_grades WHERE jcid = 9604", true, "0|2|3,50"},
        // Three failures (an absence without a good reason counts).
        {"UPDATE term_grades SET grade = 'н' WHERE jcid = 9604", false, "0|2|3,50"},
        // 5, 4 and an absence on the main sheet; a final pass.
        {"UPDATE term_grades SET grade = '4' WHERE jcid = 9601 AND mid = 9802;"
         "INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES (9601, 9804, 9751, 9711, 9, 'н')",
         false, "1|2|4,50"},
        // A grade value that starts with no digit counts, but not in the average.
        {"UPDATE term_grades SET grade = 'зч' WHERE jcid = 9601 AND mid = 9801", false, "0|2|2,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setup);
        const auto back = qScopeGuard([undo] { db().errorOf(QString::fromUtf8(undo)); });
        ASSERT_EQ(db().errorOf(QString::fromUtf8(c.setup)), QString());
        TxpqdmJournalCertEditForm *f = matrix(9601);
        EXPECT_EQ(f->StudentOf(2)->CanRetake, c.borisovMayRetake);
        const int totals = f->TotalsRow();
        EXPECT_EQ(QStringList({f->Grades->Cells(5, totals), f->Grades->Cells(5, totals + 1), f->Grades->Cells(5, totals + 2)})
                      .join(u'|'),
                  QString::fromLatin1(c.mainTotals));
    }
}

TEST_F(JournalCertMatrix, ARetakeSheetAndASheetAlone)
{
    // A retake: its column and its listed learner only, nobody to mark.
    TxpqdmJournalCertEditForm *f = matrix(9603);
    EXPECT_EQ(headers(f), QStringList{QStringLiteral("№ Э-7/1")});
    EXPECT_EQ(f->FStudentCount, 1);
    EXPECT_EQ(row(f, 1), (QStringList{"1", "Борисов И.П.", "допуск", "2"}));
    EXPECT_FALSE(f->StudentOf(1)->CanRetake);
    EXPECT_EQ(f->FTermId, 9711);
    // A main sheet without others: one column, no final one.
    f = matrix(9608);
    EXPECT_EQ(headers(f), QStringList{QStringLiteral("№ З-9")});
    EXPECT_EQ(f->FStudentCount, 4);
    EXPECT_FALSE(f->FHasRetakes);
    EXPECT_FALSE(f->FHasEarly);
    // A sheet of a group without learners has no rows, and so no column.
    f = matrix(9606);
    EXPECT_TRUE(headers(f).isEmpty());
    EXPECT_EQ(f->FStudentCount, 0);
    EXPECT_EQ(f->Grades->RowCount(), 4);
    EXPECT_EQ(f->Grades->Cells(2, 1), QStringLiteral("Кол-во отсутствующих"));
}

TEST_F(JournalCertMatrix, TheValuesOfAGradeText)
{
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(g, '|') FROM parse_grades(' 5/4, н;3  2 ') g")), QStringLiteral("5|4|н|3|2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM parse_grades(NULL)")), QStringLiteral("0"));
}

} // namespace
