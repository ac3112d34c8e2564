// The learner's study records on "Обучение": academic debts from the
// certification sheets, the term box and the final-rating controls.
#include "KadryFileFixture.h"

#include "cxComboBox.h"
#include "cxDBControls.h"
#include "xpDataModuleUnit.h"
#include "cxTreeList.h"

#include <QDate>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kadryfile::KadryFileTest;

class FileStudy : public KadryFileTest
{
protected:
    void load(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static QStringList items(QComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    static bool debtTabShown(TxpKadryEditForm *F)
    {
        return F->LerningPageControl->isTabVisible(F->LerningPageControl->indexOf(F->DebtPage));
    }
};

// Two sheets of group 9731: Тактика (meta course "Тактика общая") in the week
// of 12.01.2026 without a first day (Monday counts), Огневая подготовка in
// the week of 19.01.2026 starting on its day 0.
const char *const SheetsFixture =
    "insert into processes (pid, name, shortname) values (9601, 'Экзамен', 'экз');"
    "insert into eventtools (typeid, name, processtypeid) values (9602, 'Экзамен', 9601);"
    "insert into meta_course (id, name) values (9612, 'Тактика общая');"
    "insert into courses (cid, title, meta_course) values (9611, 'Тактика', 9612), (9613, 'Огневая подготовка', null);"
    "insert into qdm_weeks (week_id, wstart_date, wend_date, day_start) values"
    " (9621, '2026-01-12', '2026-01-18', null), (9622, '2026-01-19', '2026-01-25', 0),"
    " (9623, '2025-01-20', '2025-01-26', null), (9624, '2025-10-06', '2025-10-12', null);"
    "insert into qdm_schedule (sheid, day_of_week, gid, cid, teacher_mid, pair_type_id) values"
    " (9641, 3, 9731, 9611, '{9539,9533}', 9602), (9642, 2, 9731, 9613, '{9533}', 9602);"
    "insert into journalcertification (jcid, f_qdm_schedule, f_qdm_weeks, gid, cid) values"
    " (9651, 9641, 9621, 9731, 9611), (9652, 9642, 9622, 9731, 9613), (9653, 9641, 9623, 9731, 9611),"
    " (9654, 9641, 9624, 9999, 9611);"
    "insert into schedule_grades_values (valid, value, isgrade, positive_grade, absent_sign) values"
    " (9691, '2', -1, false, 0), (9692, '5', -1, true, 0), (9693, 'Н', 0, false, -1), (9694, 'зач.', -1, false, 0);";

TEST_F(FileStudy, AFailingGradeAndAnAbsenceAreDebtsWithTheLessonsDayAndItsTeachers)
{
    load(QString::fromUtf8(SheetsFixture) +
         QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9651, 9531, 9611, '2'),"
                        " (9652, 9531, 9613, 'Н'), (9651, 9531, 9611, '5'), (9652, 9531, 9613, 'зач.'),"
                        " (9651, 9532, 9611, '2');"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->EducationPage);
    QStringList rows;
    for (TcxTreeListNode *n = f->DebtGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        QStringList teachers = n->getValue(f->DebtTeacherColumn->ItemIndex()).toString().split(QStringLiteral(", "));
        teachers.sort();
        rows << n->getValue(f->DebtCourseColumn->ItemIndex()).toString() + u'|' +
                    n->getValue(f->DebtDateColumn->ItemIndex()).toDate().toString(Qt::ISODate) + u'|' +
                    n->getValue(f->DebtGradeColumn->ItemIndex()).toString() + u'|' + teachers.join(u';');
    }
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Огневая подготовка (экз)|2026-01-20|Н|Смирнова О.П."),
                                 QStringLiteral("Тактика общая (экз)|2026-01-14|2|Сидоров О.И.;Смирнова О.П.")}));
    EXPECT_TRUE(debtTabShown(f));
    EXPECT_EQ(f->DebtCourseColumn->Caption()->Text(), QStringLiteral("Дисциплина"));
    EXPECT_EQ(f->LerningPageControl->tabText(f->LerningPageControl->indexOf(f->DebtPage)),
              QStringLiteral("Академическая задолженность"));
}

TEST_F(FileStudy, TheDebtTabShowsOnlyWithDebtsAndIsLookedAtEachTimeTheTabIsShown)
{
    load(QString::fromUtf8(SheetsFixture) +
         QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9651, 9532, 9611, '5');"));
    TxpKadryEditForm *f = open(9632);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_FALSE(debtTabShown(f));
    EXPECT_EQ(f->DebtGrid->GetFirstNode(), nullptr);
    dm().ExecuteSQL(QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9652, 9532, 9613, '2')"));
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_TRUE(debtTabShown(f));
    dm().ExecuteSQL(QStringLiteral("delete from term_grades where mid = 9532 and grade = '2'"));
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_FALSE(debtTabShown(f));
}

TEST_F(FileStudy, TheMidGradesTableTakesANegatedKeyForTheSameLearner)
{
    load(QString::fromUtf8(SheetsFixture) +
         QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9651, 9531, 9611, '2'),"
                        " (9652, 9531, 9613, 'Н'), (9651, 9532, 9611, '5');"));
    const QString rows = QStringLiteral(
        "select string_agg(concat_ws('/', cid, grade, mc_name, jcid, processtypeid, isgrade, positive_grade, "
        "absent_sign), ';' order by id) from tmp_mid_grades");
    // The table lives on the form's connection: read it there.
    const auto read = [&] {
        QString text;
        dm().GetStringFromSQL(text, rows);
        return text;
    };
    dm().ExecuteSQL(QStringLiteral("select xp_mid_grades_table(9531)"));
    const QString positive = read();
    EXPECT_EQ(positive, QStringLiteral("9611/2/Тактика общая/9651/9601/1/0/0;9613/Н/Огневая подготовка/9652/9601/0/0/1"));
    dm().ExecuteSQL(QStringLiteral("select xp_mid_grades_table(-9531)"));
    EXPECT_EQ(read(), positive);
}

// Terms of group 9731's years: the spring term 2026 and the spring term
// 2025 have sheets of the group; the autumn term has none, the summer term
// only a sheet of another group.
const char *const TermsFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (9661, '2025/2026', '2025-09-01', '2026-08-31'), (9662, '2024/2025', '2024-09-01', '2025-08-31'),"
    " (9663, 'Подчинённый', '2026-01-01', '2026-02-01');"
    "update school_year set main = 9661 where xp_key = 9663;"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9672, 'Весенний семестр', 9661, '12.01.2026', '30.06.2026'),"
    " (9671, 'Осенний семестр', 9661, '01.09.2025', '31.12.2025'),"
    " (9673, 'Весенний семестр 2025', 9662, '13.01.2025', '30.06.2025'),"
    " (9674, 'Летний семестр', 9661, '01.07.2026', '31.08.2026');"
    "insert into group_history (gid, school_year, name, year) values (9731, 9661, '231', 2), (9731, 9662, '131', 1);"
    "insert into term_weeks (week_id, trmid) values (9621, 9672), (9622, 9672), (9623, 9673), (9624, 9674);";

TEST_F(FileStudy, TheTermBoxListsTheLearnersTermsWithSheetsNewestFirst)
{
    load(QString::fromUtf8(SheetsFixture) + QString::fromUtf8(TermsFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    EXPECT_EQ(items(f->cbTrimester), (QStringList{QStringLiteral("Весенний семестр"), QStringLiteral("Весенний семестр 2025")}));
    EXPECT_EQ(f->cbTrimester->currentIndex(), 0);
    EXPECT_EQ(f->cbTrimester->currentData().toInt(), 9672);
    EXPECT_FALSE(f->cbTrimester->isHidden());
}

TEST_F(FileStudy, TheFinalRatingEndsOnTheLatestYearAndItsLastTerm)
{
    load(QString::fromUtf8(TermsFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    for (QWidget *w : f->FinalRatingControls())
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(f->FinalRatingControls().size(), 9);
    EXPECT_EQ(f->cxLabel93->text(), QStringLiteral("Итоговый рейтинг"));
    EXPECT_TRUE(f->rbRatingYear->isChecked());
    EXPECT_EQ(f->edRaitnigFacult->text(), QStringLiteral("Рейтинг по факультету:"));
    // A subordinate year is not a year of the box.
    EXPECT_EQ(items(f->cbRaitingYear), (QStringList{QStringLiteral("2024/2025"), QStringLiteral("2025/2026")}));
    EXPECT_EQ(f->cbRaitingYear->currentIndex(), 1);
    // By the begin date read as a date, the last chosen.
    EXPECT_EQ(items(f->cxRaitingPeriod),
              (QStringList{QStringLiteral("Осенний семестр (01.09.2025 - 31.12.2025)"),
                           QStringLiteral("Весенний семестр (12.01.2026 - 30.06.2026)"),
                           QStringLiteral("Летний семестр (01.07.2026 - 31.08.2026)")}));
    EXPECT_EQ(f->cxRaitingPeriod->currentData().toInt(), 9674);
    // Another year: its terms.
    f->cbRaitingYear->setCurrentIndex(0);
    EXPECT_EQ(items(f->cxRaitingPeriod), (QStringList{QStringLiteral("Весенний семестр 2025 (13.01.2025 - 30.06.2025)")}));
    EXPECT_EQ(f->cxRaitingPeriod->currentIndex(), 0);
}

TEST_F(FileStudy, TheHistoryListsCarryTheirColumnsAndTheNote)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->TransYearColumn && f->ClassToColumn2);
    EXPECT_EQ(f->TransYearColumn->Caption()->Text(), QStringLiteral("Уч. год"));
    EXPECT_EQ(f->PrikazColumn->Caption()->Text(), QStringLiteral("№ приказа"));
    EXPECT_FALSE(f->LerningIDColumn->Visible());
    EXPECT_EQ(f->CourseColumn2->Caption()->Text(), QStringLiteral("Предмет"));
    EXPECT_FALSE(f->GroupToIDColumn2->Visible());
    for (QWidget *page : {f->ClassPage, f->SubGroupPage}) {
        const QList<QLabel *> labels = page->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->text() == QStringLiteral(
                                    "Изменения, внесенные в сведения об обучении, применяются автоматически после добавления записи.");
        })) << page->objectName().toStdString();
    }
    EXPECT_EQ(f->edtGradeBook->maxLength(), 15);
}

} // namespace
