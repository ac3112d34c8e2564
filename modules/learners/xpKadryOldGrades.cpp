// The learner's old grade matrix: final grades of the closed sheets and his
// grades outside them, per course and semester; grades can be typed only
// for the courses before the first course with a final grade.
#include "xpKadryEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QPainter>

#include <algorithm>

namespace {

// The fourteen semester columns: (course, semester) in order.
QList<std::pair<int, int>> oldGradeSemesters()
{
    QList<std::pair<int, int>> out;
    // Course 0 has its own semesters 1 and 2, and course 1 starts again at 1: course 2 gives 3 and
    // 4, course 6 gives 11 and 12. A semester number alone is therefore ambiguous, and the course
    // must always go with it.
    for (int course = 0; course <= 6; ++course)
        for (int half = 1; half <= 2; ++half)
            out.append({course, course == 0 ? half : 2 * (course - 1) + half});
    return out;
}

// The key joins the query to the grid: course 2, semester 3 gives 02_03, used as the field o_02_03
// and the column c02_03_GradesGridColumn. Changing the format here means renaming the grid's
// columns too.
QString oldGradeKey(int Course, int Semester)
{
    return QStringLiteral("%1_%2").arg(Course, 2, 10, QLatin1Char('0')).arg(Semester, 2, 10, QLatin1Char('0'));
}

} // namespace

// The two grade sources are united, spread over one field per semester, then grouped to one row
// per course. The outer SELECT is needed because PostgreSQL does not accept an output alias inside
// an ORDER BY expression such as (o_00_01 IS NULL) at the level where it is defined.
QString TxpKadryEditForm::OldGradesSQL() const
{
    const QString person = QString::number(PersonId);
    QStringList columns, maxima, order;
    for (const auto &[course, semester] : oldGradeSemesters()) {
        const QString key = oldGradeKey(course, semester);
        // The pair must match what the sources deliver. For final grades in course 3, a term
        // beginning in the school year's first calendar year gives 2 * 3 - 1 = 5, any other gives
        // 6, which are the two semesters listed for that course.
        columns << xp::format(QStringLiteral("CASE WHEN u.klass = %d AND u.semestr = %d THEN u.grade END AS o_%s"),
                              {course, semester, key});
        // max skips the nulls of the other semesters. If a course has two grades in the same
        // semester, the greater text remains, so '5' wins over '4'.
        maxima << QStringLiteral("max(o_") + key + QStringLiteral(") AS o_") + key;
        // False sorts before true, so courses with a grade in the earliest semester come first,
        // then those starting in the next one, and so on; the title decides among equals.
        order << QStringLiteral("(o_") + key + QStringLiteral(" IS NULL)");
    }
    // Final grades: the course from the history of the group the learner last
    // entered in the term's year, the first semester of a course when the
    // term begins in the year the school year begins.
    const QString finals = QStringLiteral(
        "SELECT tg.cid, gh.year AS klass, CASE WHEN gh.year = 0 THEN CASE WHEN extract(isoyear FROM "
        "to_date(t.term_begin, 'dd.mm.yyyy')) = extract(isoyear FROM sy.begdate) THEN 1 ELSE 2 END ELSE 2 * gh.year - "
        "CASE WHEN extract(isoyear FROM to_date(t.term_begin, 'dd.mm.yyyy')) = extract(isoyear FROM sy.begdate) THEN 1 "
        "ELSE 0 END END AS semestr, coalesce((SELECT v.text FROM schedule_grades_values v WHERE v.value = tg.grade "
        "ORDER BY v.valid LIMIT 1), CASE tg.grade WHEN 'True' THEN 'Зачёт' WHEN 'False' THEN 'Незачёт' ELSE tg.grade "
        "END) AS grade, CASE WHEN coalesce(jc.to_diplom, 0) = 1 THEN coalesce((SELECT v.text FROM "
        "schedule_grades_values v WHERE v.value = tg.grade ORDER BY v.valid LIMIT 1), tg.grade) END AS diplom, gh.year "
        "AS min_klass FROM term_grades tg JOIN journalcertification jc ON jc.jcid = tg.jcid AND jc.closed = 1 JOIN "
        "qdm_schedule s ON s.sheid = jc.f_qdm_schedule JOIN eventtools e ON e.typeid = s.pair_type_id JOIN processes p "
        "ON p.pid = e.processtypeid AND p.summary_group IN (2, 3, 6) JOIN terms t ON t.trmid = tg.trmid JOIN "
        "school_year sy ON sy.xp_key = t.year JOIN LATERAL (SELECT coalesce(nullif(g.owner_gid, 0), g.gid) AS gid FROM "
        "groupuser_transfer gt JOIN groupname g ON g.gid = gt.group_to WHERE gt.mid = tg.mid AND gt.group_to > 0 AND "
        "gt.xp_date <= sy.enddate ORDER BY gt.xp_date DESC, gt.xp_key DESC LIMIT 1) lg ON true JOIN group_history gh "
        "ON gh.gid = lg.gid AND gh.school_year = t.year WHERE tg.mid = ") +
                           person + QStringLiteral(" AND tg.trmtid IN (7, 9)");
    // The fields must stand in the same order as in the final grades, because UNION ALL matches
    // them by position. The constant 7 lies beyond the last course, so these grades never lower
    // min_klass: a course that has nothing else reports 7 and closes no column.
    const QString own = QStringLiteral(
                            "SELECT pfg.cid, pfg.klass, pfg.semestr, pfg.grade, CASE WHEN pfg.to_diplom = 1 THEN pfg.grade "
                            "END AS diplom, 7 AS min_klass FROM xp_personal_file_grades pfg WHERE pfg.mid = ") +
                        person;
    // The labour of a discipline over the learner's curricula, from the
    // qualification demand and both direction demands (generation 2 keeps
    // hours, 3 units): units, and hours (the units for generation "2", units
    // times the curriculum's hours per unit from generation "3" on).
    const QString hours = QStringLiteral(
                              "SELECT d.cid, sum(coalesce(d.li, 0)) AS li, sum(CASE WHEN ed.\"Gen_GOS\" = '2' THEN "
                              "coalesce(d.li, 0) ELSE coalesce(d.li, 0) * coalesce(cu.intensity_unit_hrs, 36) END) AS hrs "
                              "FROM groupuser gu JOIN groupname g ON g.gid = gu.gid JOIN militaryprofession mp ON mp.mpid "
                              "= g.f_militaryprofession LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
                              "JOIN qualif_demands qd ON qd.mpid = mp.mpid JOIN curriculum cu ON cu.q_demand_id = "
                              "qd.q_demand_id JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cu.idcurriculum AND "
                              "s2c.syid = g.syid JOIN LATERAL (SELECT qdd.cid, qdd.labour_intensity::numeric AS li FROM "
                              "q_demand_disciplines qdd WHERE qdd.q_demand_id = qd.q_demand_id UNION ALL SELECT dd2.cid, "
                              "dd2.hours_total::numeric FROM direct_demand_2 dd2 WHERE dd2.edu_direct_id = mp.edu_direct_id "
                              "UNION ALL SELECT dd3.cid, dd3.labour_intensity::numeric FROM direct_demand_3 dd3 WHERE "
                              "dd3.edu_direct_id = mp.edu_direct_id) d ON true WHERE gu.mid = ") +
                          person + QStringLiteral(" GROUP BY d.cid");
    // The hours text is null when the learner's curricula do not give the course. From generation
    // "3" on, 4 units without an hourly rate of their own count 36 hours each and read "4 з.е. /
    // 144 а.ч.".
    return QStringLiteral("SELECT x.* FROM (SELECT c.cid, c.title AS predmet, ") + maxima.join(QStringLiteral(", ")) +
           QStringLiteral(", (SELECT h.li || ' з.е. / ' || h.hrs || ' а.ч.' FROM (") + hours +
           QStringLiteral(") h WHERE h.cid = c.cid) AS hours, max(diplom) AS o_diplom, min(min_klass) AS min_klass FROM "
                          "(SELECT u.cid, ") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(", u.diplom, u.min_klass FROM (") + finals +
           QStringLiteral(" UNION ALL ") + own +
           QStringLiteral(") u) r JOIN courses c ON c.cid = r.cid GROUP BY c.cid, c.title) x ORDER BY ") +
           order.join(QStringLiteral(", ")) + QStringLiteral(", x.predmet");
}

void TxpKadryEditForm::LoadOldGrades()
{
    // A Tag other than 0 means the grid holds typed changes, set by SubjectAddButtonClick and
    // GradesGridEdited. Loading again would wipe them. A Tag that was never set reads as 0, so the
    // first load goes ahead.
    if (GradesGrid->property("Tag").toInt() != 0)
        return;
    TxpDataModule &dm = dataModule();
    SubjectEdit->clear();
    // A course can be reached through several groups or curricula of the learner, hence DISTINCT.
    // ORDER BY 2 sorts by title.
    dm.FillComboFromSQL(
        SubjectEdit,
        QStringLiteral("SELECT DISTINCT c.cid, c.title FROM groupuser gu JOIN groupname g ON g.gid = gu.gid JOIN "
                       "militaryprofession mp ON mp.mpid = g.f_militaryprofession JOIN qualif_demands qd ON qd.mpid = "
                       "mp.mpid JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id JOIN studyyears2curriculum s2c ON "
                       "s2c.idcurriculum = cu.idcurriculum AND s2c.syid = g.syid JOIN curriculum_detail cd ON "
                       "cd.idcurriculum = cu.idcurriculum JOIN courses c ON c.cid = cd.cid WHERE gu.mid = ") +
            QString::number(PersonId) + QStringLiteral(" ORDER BY 2"),
        false, false);
    GradesGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(OldGradesSQL());
    const QList<std::pair<int, int>> semesters = oldGradeSemesters();
    bool course0 = false, course6 = false;
    // One past the last course: without final grades it stays 7, and the columns of courses 0 to 6
    // are all open for typing.
    int first = 7;
    const auto cell = [](TcxTreeListNode *Node, TcxTreeListColumn *Column, const QVariant &Value) {
        if (Column)
            Node->setValue(Column->ItemIndex(), Value);
    };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = GradesGrid->Add();
        cell(node, GradeIDColumn, q->FieldByName(QStringLiteral("cid"))->AsVariant());
        cell(node, GradeNameColumn, q->FieldByName(QStringLiteral("predmet"))->AsVariant());
        for (const auto &[course, semester] : semesters) {
            const TField *f = q->FieldByName(QStringLiteral("o_") + oldGradeKey(course, semester));
            cell(node, GradesGrid->ColumnByName(QStringLiteral("c") + oldGradeKey(course, semester) +
                                                QStringLiteral("_GradesGridColumn")),
                 f->AsString());
            // One grade in course 0 or 6, in whatever row, is enough to bring that course into
            // view.
            if (!f->IsNull()) {
                course0 = course0 || course == 0;
                course6 = course6 || course == 6;
            }
        }
        cell(node, Hours_GradesGridColumn, q->FieldByName(QStringLiteral("hours"))->AsString());
        cell(node, Diplom_GradesGridColumn, q->FieldByName(QStringLiteral("o_diplom"))->AsString());
        // The lowest course over all rows counts, not one per subject: if one subject reports 3
        // and another 7, typing stops before course 3 for both.
        if (!q->FieldByName(QStringLiteral("min_klass"))->IsNull())
            first = std::min(first, q->FieldByName(QStringLiteral("min_klass"))->AsInteger());
    }
    for (int i = 0; i < GradesGrid->Bands().Count(); ++i) {
        TcxTreeListBand *band = GradesGrid->Bands()[i];
        // Bands are recognised by their caption, so renaming "0 курс" or "6 курс" in the form
        // would keep them from being shown. Nothing here hides a band again once it is visible.
        if (band->Caption()->Text() == QStringLiteral("0 курс") && course0)
            band->setVisible(true);
        if (band->Caption()->Text() == QStringLiteral("6 курс") && course6)
            band->setVisible(true);
    }
    for (const auto &[course, semester] : semesters)
        if (TcxTreeListColumn *c = GradesGrid->ColumnByName(QStringLiteral("c") + oldGradeKey(course, semester) +
                                                            QStringLiteral("_GradesGridColumn"))) {
            if ((course == 0 && course0) || (course == 6 && course6))
                c->setVisible(true);
            // Tags are compared as 100 plus the course. With first = 3 the limit is 103, so tags
            // 100 to 102 can be edited and those from 103 up cannot. The option is written both
            // ways, so a later load also closes columns opened before.
            c->setOptions(c->Tag() < 100 + first ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing}
                                                 : TcxTreeDataOptions{});
        }
    // Grades are typed only into a file the user may change.
    GradesGrid->setOptionsData(Table->ReadOnly ? TcxTreeDataOptions{}
                                               : TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // Widths are fitted last, when the texts and the visible columns are settled.
    GradesGrid->ApplyBestFit();
}

// Tags from 100 up mark the grade columns, which keeps the name, hours and similar columns out
// even if they allow editing. Only the column's own option is read here, not the grid's, so
// LoadOldGrades must have set it.
bool TxpKadryEditForm::OldGradeColumnEditable(const TcxTreeListColumn *Column)
{
    return Column && Column->Tag() >= 100 && Column->Options().contains(TcxTreeDataOption::tlEditing);
}

void TxpKadryEditForm::GradesGridCustomDrawDataCell(TcxCustomTreeList *, QPainter &Canvas,
                                                    TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    // Selected cells and closed columns keep their usual drawing; the tint shows where grades can
    // be typed.
    if (!ViewInfo || ViewInfo->Selected || !OldGradeColumnEditable(ViewInfo->Column))
        return;
    // In TColor byte order this is red FF, green FB and blue F0, a pale cream, so the text is set
    // to black explicitly.
    Canvas.setBrush(xp::tcolorToQColor(0xF0FBFF));
    Canvas.setPen(QColor(Qt::black));
}

bool TxpKadryEditForm::IsSubjectInGrid()
{
    // Without a selection the key would read as 0, so the caller checks the current index first.
    const qint32 key = SubjectEdit->currentData().toInt();
    for (TcxTreeListNode *n = GradesGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (GradeIDColumn && n->getValue(GradeIDColumn->ItemIndex()).toInt() == key)
            return true;
    return false;
}

void TxpKadryEditForm::SubjectAddButtonClick()
{
    // The query groups by course and so yields one row for each; refusing a course already present
    // keeps that rule for rows added by hand.
    if (SubjectEdit->currentIndex() < 0 || IsSubjectInGrid())
        return;
    const QList<std::pair<int, int>> semesters = oldGradeSemesters();
    // An empty grid has no final grade to set a limit, so every semester column found is opened.
    // Once there are rows, the limits set by LoadOldGrades stay in force.
    if (!GradesGrid->GetFirstNode())
        for (const auto &[course, semester] : semesters)
            if (TcxTreeListColumn *c = GradesGrid->ColumnByName(QStringLiteral("c") + oldGradeKey(course, semester) +
                                                                QStringLiteral("_GradesGridColumn")))
                c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TcxTreeListNode *node = GradesGrid->Add();
    if (GradeNameColumn)
        node->setValue(GradeNameColumn->ItemIndex(), SubjectEdit->currentText());
    if (GradeIDColumn)
        node->setValue(GradeIDColumn->ItemIndex(), SubjectEdit->currentData().toInt());
    // New cells start as empty strings, the same type that LoadOldGrades writes, rather than as
    // unset values.
    for (const auto &[course, semester] : semesters)
        if (TcxTreeListColumn *c = GradesGrid->ColumnByName(QStringLiteral("c") + oldGradeKey(course, semester) +
                                                            QStringLiteral("_GradesGridColumn")))
            node->setValue(c->ItemIndex(), QString());
    for (TcxTreeListColumn *c : {Hours_GradesGridColumn, Diplom_GradesGridColumn})
        if (c)
            node->setValue(c->ItemIndex(), QString());
    // From here on LoadOldGrades returns early, so the added row is not lost when the page is
    // loaded again.
    GradesGrid->setProperty("Tag", 1);
    MarkChanged();
}

void TxpKadryEditForm::GradesGridEdited()
{
    // A read-only file, the learner's own among them, offers no save.
    if (Table->ReadOnly)
        return;
    // Reached only for a file that may be changed. A read-only one keeps its Tag, so its grid can
    // still be reloaded from the database.
    GradesGrid->setProperty("Tag", 1);
    MarkChanged();
    SaveButton->setEnabled(true);
}
