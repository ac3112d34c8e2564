// The admission of a sheet's learners (what is locked, the clicks, "всем",
// what saving stamps, closed and derived sheets) and the check of sheets
// against the curricula, on the demo institution.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"

#include "Clock.h"
#include "MemTable.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAdmissionFormUnit.h"
#include "xpAppUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpStringGrid.h"
#include "xpjournalCertCheckLookFormUnit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Fixture for both forms. The tests run with the fake access "Полный" and as user 7, and the
// application's own user is put back afterwards. The forms are kept in QPointers, which turn null
// if a form is destroyed earlier, so the deletes in TearDown cannot hit a dead object.
class AdmissionDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        m_mid = xpApp().GetUserInfo()->Mid;
        // The save test expects this 7 in mid_teacher, so the two values must change together.
        xpApp().GetUserInfo()->Mid = 7;
    }
    void TearDown() override
    {
        // The forms go first, while the access service, the user and the base fixture they were
        // opened with are still in place.
        delete m_form.data();
        delete m_check.data();
        xpApp().GetUserInfo()->Mid = m_mid;
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Sheet numbers contain Cyrillic letters, hence the conversion from UTF-8. Text that is not a
    // number converts to 0, so a test can assert a positive key to prove that the sheet exists.
    qint32 sheet(const char *Number)
    {
        return scalar(QStringLiteral("SELECT jcid FROM journalcertification WHERE jnumber = %1")
                          .arg(SqlStringLiteral(QString::fromUtf8(Number))))
            .toInt();
    }
    // Opens the form of the sheet answering the boxes it shows; their texts.
    QStringList open(qint32 Jcid, int Boxes = 0)
    {
        // The previous pointer is overwritten without a delete, so a test that opens several
        // sheets has to delete the form in between. Jcid is set before show because the form needs
        // to know its sheet by then.
        m_form = new TxpAdmissionForm(nullptr);
        m_form->Jcid = Jcid;
        xp::testing::ModalDriver driver;
        // The presses are queued before show, since a modal box holds up the code that opened it.
        // Boxes must equal the number of messages expected, for example 1 for a closed sheet.
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        m_form->show();
        QApplication::processEvents();
        QStringList texts;
        for (const xp::testing::ModalSeen &seen : driver.seen())
            texts << seen.text;
        return texts;
    }
    // Per data row: admission and lock, "1|1" style.
    QStringList cells() const
    {
        // Row 0 holds the headings, so data starts at row 1, and index i of the returned list
        // belongs to grid row i + 1.
        QStringList out;
        for (int r = 1; r < m_form->Grid->RowCount(); ++r)
            out << m_form->Grid->Cells(TxpAdmissionForm::colAdmission, r) + u'|' + m_form->Grid->Cells(TxpAdmissionForm::colCan, r);
        return out;
    }
    QColor painted(int Row)
    {
        // Reads the colour as actually drawn, two pixels in from the cell's corner to stay off its
        // edge.
        const QImage image = m_form->Grid->viewport()->grab().toImage();
        const QRect r = m_form->Grid->CellRect(TxpAdmissionForm::colAdmission, Row);
        return image.pixelColor(r.left() + 2, r.top() + 2);
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QPointer<TxpAdmissionForm> m_form;
    QPointer<TJournalCertCheckLookForm> m_check;
    qint32 m_mid = 0;
};

// Follows one open main sheet from loading through clicks and "всем" to the saved rows. The steps
// build on each other: the final check depends on the marks left by the clicks before it.
TEST_F(AdmissionDemo, AMainSheetLocksTheGradedAndSavesEveryLearner)
{
    const qint32 jcid = sheet("З-1");
    ASSERT_GT(jcid, 0);
    EXPECT_TRUE(open(jcid).isEmpty());
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Допуск"));
    EXPECT_EQ(m_form->eJnumber->text(), QStringLiteral("З-1"));
    EXPECT_EQ(m_form->eCertdate->text(),
              scalar(QStringLiteral("SELECT to_char(certdate, 'DD.MM.YYYY') FROM journalcertification WHERE jcid = %1").arg(jcid)));
    EXPECT_FALSE(m_form->eGroup->text().isEmpty());
    EXPECT_FALSE(m_form->eCourse->text().isEmpty());
    EXPECT_FALSE(m_form->eTeachers->text().isEmpty());
    EXPECT_FALSE(m_form->lCertType->isVisible());
    EXPECT_TRUE(m_form->SaveButton->isEnabled());
    EXPECT_EQ(m_form->Grid->Cells(1, 0), QString());
    EXPECT_EQ(m_form->Grid->Cells(3, 0), QStringLiteral("Допуск"));
    EXPECT_EQ(m_form->Grid->ColWidths(0), 32);
    EXPECT_EQ(m_form->Grid->ColWidths(1), 0);
    EXPECT_EQ(m_form->Grid->ColWidths(3), 60);
    EXPECT_EQ(m_form->Grid->ColWidths(4), 0);
    // Every learner but the last has the credit graded: locked, admitted;
    // the last is neither.
    const int learners =
        scalar(QStringLiteral("SELECT count(*) FROM groupuser WHERE gid = 4 AND coalesce(cid, -1) = -1")).toInt();
    // Two learners are the minimum that gives one locked and one open row to compare.
    ASSERT_GE(learners, 2);
    // With five learners this is four times "1|0"; the single "0|1" is taken out of the shown list
    // before the comparison, so its position does not matter.
    QStringList expected(learners - 1, QStringLiteral("1|0"));
    // Despite its name this is the number of the last data row, used below to check the numbering
    // in column 0. The row that can be changed is openRow.
    const int free = m_form->Grid->RowCount() - 1;
    QStringList shown = cells();
    ASSERT_EQ(shown.size(), learners);
    const int open = int(shown.indexOf(QStringLiteral("0|1")));
    ASSERT_GE(open, 0);
    shown.removeAt(open);
    EXPECT_EQ(shown, expected);
    const int openRow = open + 1;
    // Takes row 1 unless that is the open one, then row 2.
    const int lockedRow = openRow == 1 ? 2 : 1;
    EXPECT_EQ(m_form->Grid->Cells(0, free), QString::number(free));
    EXPECT_EQ(painted(lockedRow), QColor(238, 238, 238));
    EXPECT_EQ(painted(openRow), QColor(Qt::white));

    // Three clicks, three rules: a locked row keeps its 1, the open row goes from 0 to 1, and a
    // click in the name column changes nothing.
    m_form->GridMouseDown(TxpAdmissionForm::colAdmission, lockedRow);
    EXPECT_EQ(m_form->Grid->Cells(TxpAdmissionForm::colAdmission, lockedRow), QStringLiteral("1"));
    m_form->GridMouseDown(TxpAdmissionForm::colAdmission, openRow);
    EXPECT_EQ(m_form->Grid->Cells(TxpAdmissionForm::colAdmission, openRow), QStringLiteral("1"));
    m_form->GridMouseDown(TxpAdmissionForm::colName, openRow);
    EXPECT_EQ(m_form->Grid->Cells(TxpAdmissionForm::colAdmission, openRow), QStringLiteral("1"));

    // "всем": all admitted, then none, locked rows included.
    m_form->btnAll->click();
    EXPECT_EQ(cells().filter(QRegularExpression(QStringLiteral("^1\\|"))).size(), learners);
    // The picture number follows the state: 0 once everybody is admitted, 1 once nobody is.
    EXPECT_EQ(m_form->AllImage(), 0);
    m_form->btnAll->click();
    EXPECT_EQ(cells().filter(QRegularExpression(QStringLiteral("^0\\|"))).size(), learners);
    EXPECT_EQ(m_form->AllImage(), 1);
    // After the second "всем" all rows stand at 0, so this click leaves exactly one admitted
    // learner for the check of the saved data.
    m_form->GridMouseDown(TxpAdmissionForm::colAdmission, openRow);

    m_form->SaveButton->click();
    EXPECT_EQ(m_form->ModalResult(), mrOk);
    const QString mid = m_form->Grid->Cells(TxpAdmissionForm::colMid, openRow);
    // The aggregate reads total, admitted, teachers, dates and admitted keys. For five learners it
    // must be "5|1|7|today|mid", so refused and locked learners are stored too. DISTINCT would
    // reveal a mixed stamp, such as "3,7" for two teachers.
    EXPECT_EQ(scalar(xp::format(QStringLiteral("SELECT concat_ws('|', count(*), count(*) FILTER (WHERE grade = 'True'), "
                                               "string_agg(DISTINCT mid_teacher::text, ','), string_agg(DISTINCT \"date\"::date::text, "
                                               "','), string_agg(mid::text, ',') FILTER (WHERE grade = 'True')) FROM term_grades "
                                               "WHERE trmtid = 11 AND cid = %0:d AND trmid = %1:d AND mid IN (SELECT mid FROM "
                                               "groupuser WHERE gid = 4)"),
                                {m_form->Cid, m_form->Trmid})),
              QStringLiteral("%1|1|7|%2|%3").arg(learners).arg(xp::today().toString(Qt::ISODate), mid));
}

// Checks the lock from both sides: on the derived sheets themselves, and on the main sheet whose
// learners were moved to them.
TEST_F(AdmissionDemo, EarlyAndRetakeSheetsListTheirOwnLearnersAllLocked)
{
    const struct
    {
        const char *number;
        const char *kind;
    } sheets[] = {{"Э-2/1", "Пересдача"}, {"Э-2д", "Досрочная"}};
    for (const auto &s : sheets) {
        SCOPED_TRACE(s.number);
        // Both are closed.
        EXPECT_EQ(open(sheet(s.number), 1), QStringList{QStringLiteral("Ведомость закрыта, изменение допусков невозможно")});
        EXPECT_TRUE(m_form->lCertType->isVisible());
        EXPECT_EQ(m_form->lCertType->text(), QString::fromUtf8(s.kind));
        EXPECT_FALSE(m_form->SaveButton->isEnabled());
        // The list must match the sheet's own rows in jc_retake_students, not the whole group.
        EXPECT_EQ(cells().size(),
                  scalar(QStringLiteral("SELECT count(*) FROM jc_retake_students WHERE jcid = %1").arg(sheet(s.number))).toInt());
        // No entry may end in "|1", which means that each listed row is locked.
        EXPECT_EQ(cells().filter(QStringLiteral("|1")).size(), 0) << cells().join(u',').toStdString();
        // Frees the form before the next open replaces the pointer.
        delete m_form.data();
    }
    // On the main sheet, with the results taken away, only the learners
    // moved to its early and retake sheets stay locked.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM term_grades WHERE cid = 1 AND coalesce(trmtid, 0) <> 11 AND mid IN "
                                            "(SELECT mid FROM groupuser WHERE gid = 4)"))
                    .isEmpty());
    // The delete above spares the rows with trmtid 11 and removes the other results, so a grade
    // can no longer be the reason for a lock.
    EXPECT_TRUE(open(sheet("Э-2")).isEmpty());
    // A learner may stand on both the early and the retake sheet, so the keys are counted once
    // each. Both sheets lead to the main one through root_jcid.
    const int moved = scalar(QStringLiteral("SELECT count(DISTINCT r.mid) FROM jc_retake_students r JOIN journalcertification s ON "
                                            "s.jcid = r.jcid JOIN journalcertification m ON m.jcid = s.root_jcid WHERE m.jnumber = "
                                            "'Э-2'"))
                          .toInt();
    // With zero moved learners the next comparison would also pass for a form that locks nobody.
    ASSERT_GT(moved, 0);
    EXPECT_EQ(cells().filter(QStringLiteral("|0")).size(), moved) << cells().join(u',').toStdString();
    EXPECT_EQ(cells().filter(QStringLiteral("|1")).size(), cells().size() - moved);
}

// The inserted sheet hangs on Э-2 but gets no rows in jc_retake_students, so its list is empty
// even though the group has learners. It is stored as not closed, which leaves the missing
// learners as the only message.
TEST_F(AdmissionDemo, ASheetWithoutLearnersSaysSo)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO journalcertification (jnumber, closed, cid, certdate, gid, root_jcid, "
                                            "retake, f_qdm_schedule) SELECT 'Э-2/9', 0, cid, certdate, gid, jcid, 8, f_qdm_schedule "
                                            "FROM journalcertification WHERE jnumber = 'Э-2'"))
                    .isEmpty());
    EXPECT_EQ(open(sheet("Э-2/9"), 1), QStringList{QStringLiteral("Обучающиеся не найдены")});
    // One row means that only the headings are left.
    EXPECT_EQ(m_form->Grid->RowCount(), 1);
    EXPECT_EQ(m_form->lCertType->text(), QStringLiteral("Пересдача"));
}

// The check list's rows as "term|group|discipline|marks|tag".
QStringList checkRows(TJournalCertCheckLookForm *f)
{
    xp::MemTable *t = f->DataSource()->MemTable();
    QStringList out;
    // Looks columns up by their visible caption, so their order in the table is free, but a
    // changed caption has to be changed here as well. An unknown caption gives -1.
    auto col = [t](const char16_t *Caption) {
        for (int c = 0; c < t->fieldCount(); ++c)
            if (t->column(c).Caption() == QString::fromUtf16(Caption))
                return c;
        return -1;
    };
    for (int r = 0; r < t->recordCount(); ++r)
        out << QStringList{t->text(r, col(u"Семестр")), t->text(r, col(u"Группа")), t->text(r, col(u"Дисциплина")),
                           t->text(r, col(u"Тип/Номер ведомости")), t->text(r, col(u"Признак"))}
                   .join(u'|');
    return out;
}

// Goes through three states of the same form: one preselected term, the same term after a
// curriculum change, and all years with all terms. Most checks look for single rows, so other rows
// of the demo data do not disturb them.
TEST_F(AdmissionDemo, TheCheckListsMissingSheetsAndSheetsOutsideTheCurriculum)
{
    const QString term = QStringLiteral("Осенний семестр 2026/2027");
    const qint32 trmid = scalar(QStringLiteral("SELECT trmid FROM terms WHERE title = %1").arg(SqlStringLiteral(term))).toInt();
    const qint32 year = scalar(QStringLiteral("SELECT year FROM terms WHERE trmid = %1").arg(trmid)).toInt();
    m_check = new TJournalCertCheckLookForm(nullptr);
    EXPECT_EQ(m_check->windowTitle(),
              QStringLiteral("Список несформированных/ошибочно созданных экзаменационных ведомостей в соответствии с УП"));
    // The keys are set before show, and the combos must then stand on them.
    m_check->SchoolYearKey = year;
    m_check->TermKey = trmid;
    m_check->AutoRefresh = true;
    m_check->show();
    QApplication::processEvents();
    EXPECT_EQ(GetSelectedKey(m_check->cxSchoolYears, -1), year);
    EXPECT_EQ(m_check->cxTerm->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(GetSelectedKey(m_check->cxTerm, -1), trmid);
    EXPECT_FALSE(m_check->AddButton->isVisible());
    // These rows are there without a press of NextButton, because AutoRefresh was set before the
    // form was shown.
    QStringList rows = checkRows(m_check);
    // Group 111: the exam in philosophy, the course work in tactics and the
    // credit in physical training have no sheet; the history credit has.
    EXPECT_TRUE(rows.contains(term + QStringLiteral("|111|Философия|Э|Пропущена"))) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(term + QStringLiteral("|111|Тактика|КР|Пропущена"))) << rows.join(u'\n').toStdString();
    EXPECT_FALSE(rows.contains(term + QStringLiteral("|111|История|З|Пропущена"))) << rows.join(u'\n').toStdString();
    // The sheets of the demo week are of lesson kinds no curriculum control has.
    EXPECT_TRUE(rows.contains(term + QStringLiteral("|111|Тактика|Э-2|Нет в УП"))) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(term + QStringLiteral("|111|История|З-1|Нет в УП"))) << rows.join(u'\n').toStdString();

    // A credit beside the exam: both marks on one row.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum_detail SET fin_test = ARRAY[1] WHERE id_curr_detail = 4")).isEmpty());
    // The form does not follow the changed table by itself here; the button loads the list again.
    m_check->NextButton->click();
    rows = checkRows(m_check);
    EXPECT_TRUE(rows.contains(term + QStringLiteral("|111|Философия|З, Э|Пропущена"))) << rows.join(u'\n').toStdString();
    // Undone because the check over all terms below expects philosophy with "Э" alone again, not
    // "З, Э".
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum_detail SET fin_test = NULL WHERE id_curr_detail = 4")).isEmpty());

    // "Все" and "Все": every term of every year, in term order.
    SelectComboByKey(m_check->cxSchoolYears, 0);
    // Choosing "Все" for the year must also move the term to its "Все" entry, whose key is 0.
    EXPECT_EQ(GetSelectedKey(m_check->cxTerm, -1), 0);
    m_check->NextButton->click();
    const QStringList all = checkRows(m_check);
    EXPECT_TRUE(all.contains(term + QStringLiteral("|111|Философия|Э|Пропущена")));
    // Keeps each title at its first appearance: rows of terms A, A, B give A, B.
    QStringList terms;
    for (const QString &r : all)
        if (!terms.contains(r.section(u'|', 0, 0)))
            terms << r.section(u'|', 0, 0);
    // A single term would make the order check below meaningless.
    EXPECT_GT(terms.size(), 1) << all.join(u'\n').toStdString();
    QStringList quoted;
    for (const QString &t : terms)
        quoted << SqlStringLiteral(t);
    // The database sorts the same titles by their real start date. The dates are stored as text,
    // where 01.09.2026 would come before 09.02.2026.
    EXPECT_EQ(terms.join(u';'), scalar(QStringLiteral("SELECT string_agg(title, ';' ORDER BY to_date(term_begin, 'DD.MM.YYYY')) "
                                                      "FROM terms WHERE title IN (%1)")
                                           .arg(quoted.join(u','))));
}

} // namespace
