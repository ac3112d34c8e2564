// The learner's study records: the academic debts, the term box and the
// final-rating controls of "Обучение".
#include "xpKadryEditFormUnit.h"

#include "Format.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

// Fills the debt grid with the learner's failing grades and absences, and shows the tab only when
// there are some.
void TxpKadryEditForm::LoadDebts()
{
    // The query below names no person: it reads tmp_mid_grades, which this call prepares for
    // PersonId. The call must therefore come first.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_mid_grades_table(%0:d); "), {PersonId}));
    DebtGrid->Clear();
    // A row qualifies by a grade that counts as one, is not 'зач.' and is not positive, or by the
    // absence sign whatever the grade. The left joins keep entries without a schedule or week,
    // whose date and teacher are then empty. The lesson date is counted from the week's start: a
    // start on the 10th, day_start 2 and day_of_week 5 give 10 - 2 + 5 - 1, the 12th.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT \r\n  tmg.cid, \r\n  tmg.grade, \r\n  CONCAT(tmg.mc_name, ' (', pr.shortname, ')') AS predmet, \r\n  "
        "(w.wstart_date - coalesce(w.day_start,weekday(w.wstart_date)) + she.day_of_week - 1) AS lessondate, \r\n  ( "
        "\r\n    SELECT STRING_AGG(xp_f_get_mid_fio(p.mid, 1), ', ') \r\n    FROM people p \r\n    WHERE p.mid = "
        "ANY(she.teacher_mid) \r\n  ) AS teacher \r\nFROM tmp_mid_grades tmg \r\nLEFT JOIN journalcertification jc ON "
        "tmg.jcid = jc.jcid \r\nLEFT JOIN qdm_schedule she ON  jc.f_qdm_schedule = she.sheid \r\nLEFT JOIN qdm_weeks w "
        "ON w.week_id = jc.f_qdm_weeks \r\nLEFT JOIN processes pr ON tmg.processtypeid = pr.pid \r\nWHERE "
        "((tmg.isgrade = 1) AND \r\n       (tmg.grade <> 'зач.') AND \r\n       (tmg.positive_grade = 0)) OR \r\n      "
        "(tmg.absent_sign = 1) "));
    // A column pointer may be null, and its value is then left out.
    const auto set = [](TcxTreeListNode *Node, TcxTreeListColumn *Column, const QVariant &Value) {
        if (Column)
            Node->setValue(Column->ItemIndex(), Value);
    };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = DebtGrid->Add();
        set(node, DebtCourseColumn, q->FieldByName(QStringLiteral("predmet"))->AsVariant());
        set(node, DebtDateColumn, q->FieldByName(QStringLiteral("lessondate"))->AsVariant());
        set(node, DebtGradeColumn, q->FieldByName(QStringLiteral("grade"))->AsVariant());
        set(node, DebtTeacherColumn, q->FieldByName(QStringLiteral("teacher"))->AsVariant());
    }
    LerningPageControl->setTabVisible(LerningPageControl->indexOf(DebtPage), DebtGrid->GetFirstNode() != nullptr);
}

void TxpKadryEditForm::FillTermCombo()
{
    dataModule().FillComboFromSQL(
        cbTrimester,
        xp::format(QStringLiteral("SELECT DISTINCT  t.trmid,terms.title,t.term_begin as start_date FROM vw_group_terms t  "
                                  "jOIN terms ON terms.trmid=t.trmid   JOIN term_weeks tw ON tw.trmid = t.trmid    JOIN "
                                  "journalcertification jc ON jc.f_qdm_weeks = tw.week_id AND jc.gid=t.gid     LEFT "
                                  "JOIN term_grades tg ON tg.jcid = jc.jcid     LEFT JOIN groupuser gu ON gu.gid = "
                                  "jc.gid  WHERE  tg.mid = %0:d  OR  gu.mid = %0:d ORDER BY 3 DESC"),
                   {PersonId}),
        false, false);
    // The query sorts by the term's beginning in descending order, so item 0 is the first in that
    // order. An empty box keeps no selection.
    if (cbTrimester->count() > 0)
        cbTrimester->setCurrentIndex(0);
    cbTrimester->setVisible(true);
}

void TxpKadryEditForm::InitFinalRating()
{
    for (QWidget *w : FinalRatingControls())
        w->setVisible(true);
    dataModule().FillComboFromSQL(
        cbRaitingYear, QStringLiteral("SELECT xp_key, name FROM school_year where main is null ORDER BY begdate"), false,
        false);
    {
        // Signals are blocked while the last year in begdate order is selected, so no handler
        // reacts before the periods are filled; the rating is then calculated once, at the end.
        // With no years the index is -1, which means no selection.
        const QSignalBlocker quiet(cbRaitingYear);
        cbRaitingYear->setCurrentIndex(cbRaitingYear->count() - 1);
    }
    {
        const QSignalBlocker quiet(cxRaitingPeriod);
        FillRatingPeriods();
    }
    CalcRating();
}

// Depends on the year chosen in cbRaitingYear, so that has to be selected first; without a
// selection the year is 0. The dates are text, hence the parsing in the sort: as plain text
// "01.02.2025" would come before "01.09.2024". The last period by start date is selected.
void TxpKadryEditForm::FillRatingPeriods()
{
    // Concatenated: the date pattern's "%d", "%m" and "%Y" stay as they are.
    const QString sql = QStringLiteral("select trmid, concat(title, ' (', term_begin, ' - ', term_end, ')') as "
                                       "F\r\nfrom terms where year = ") +
                        QString::number(cbRaitingYear->currentData().toInt()) + QStringLiteral("\r\n") +
                        QStringLiteral(" order by str_to_date(term_begin, '%d.%m.%Y');");
    dataModule().FillComboFromSQL(cxRaitingPeriod, sql, false, false);
    cxRaitingPeriod->setCurrentIndex(cxRaitingPeriod->count() - 1);
}

QList<QWidget *> TxpKadryEditForm::FinalRatingControls() const
{
    return {cxLabel93,      rbRatingYear,   rbRatingPeriod,  cbRaitingYear,  cxRaitingPeriod,
            edRatingBall,   edRaitnigGroup, edRaitnigCourse, edRaitnigFacult};
}
