// The period lists of the parameter page: weeks, months and terms of a
// school year, the teachers and divisions of the lessons of a period, the
// rooms of the timetable, the persons of the learner/staff report and the
// organisation tree.
#include "xpEducationMainFormUnit.h"

#include "BuiltinReports.h"
#include "DateFormat.h"
#include "Format.h"
#include "Variants.h"
#include "Clock.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "Field.h"
#include "report_frames/ReportPeriodUnit.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <memory>

namespace {

// A hidden button counts as unticked even if it is still checked, so a choice left behind by
// another report cannot steer the period. isHidden() reads the button's own hidden state, so an
// invisible parent page does not change the answer. A missing button gives false.
bool periodTicked(const QRadioButton *R)
{
    return R && !R->isHidden() && R->isChecked();
}

// Lessons of a process of these summary groups are not teaching of the division.
const char *const LessonsOfTeaching =
    "FROM vw_schedule v CROSS JOIN LATERAL unnest(v.teacher_mid) AS tm(mid) LEFT JOIN eventtools et ON et.typeid = v.pair_type_id LEFT JOIN processes pr ON pr.pid = "
    "et.processtypeid WHERE v.lesson_date BETWEEN %0:s AND %1:s AND COALESCE(pr.summary_group, 0) NOT IN (2, 3, 6)";

} // namespace

// Resolves the page's period choice into two dates and sets both on every path. A ticked school
// year or term goes to GetReportPeriod; otherwise the two date editors decide, and they must exist
// on the page. The year wins over the editors even when these hold dates.
void TxpLumeraMainForm::ReportPeriodBounds(QDate &Begin, QDate &End) const
{
    const bool year = periodTicked(ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear")));
    const bool term = periodTicked(ParamControlAs<QRadioButton>(QStringLiteral("rbSemester")));
    const qint64 termKey = ParamKey("edtSemester", 0);
    if (year || term) {
        TDateTime b = 0, e = 0;
        QString title;
        // The 1 that selects a term is passed only when the term button is ticked and a term is
        // chosen. Term ticked with key 7 passes 1; term ticked with key 0 passes 0, the same as
        // the school year, so an unchosen term falls back to the year.
        GetReportPeriod(b, e, title, int(ParamKey("edtSchoolYear", 0)), int(termKey), 0, term && termKey > 0 ? 1 : 0,
                        QString());
        Begin = xp::daysToDate(b);
        End = xp::daysToDate(e);
        return;
    }
    Begin = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date();
    End = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date();
}

// Returns the tail of a query, from FROM to the end of its WHERE, with the teacher as tm.mid; the
// caller supplies the SELECT and any closing bracket. A lesson with two teachers gives two rows,
// so callers need DISTINCT or IN. Both bounds are inclusive, and a lesson without a type or
// process counts as summary group 0 and stays in.
QString TxpLumeraMainForm::LessonsOfPeriod() const
{
    QDate b, e;
    ReportPeriodBounds(b, e);
    return xp::format(QString::fromUtf8(LessonsOfTeaching), {SqlDateLiteral(b), SqlDateLiteral(e)});
}

// Lists the weeks of the chosen school year and tries to select the one that holds today. The
// year's dates are read first because the week query is bounded by them.
void TxpLumeraMainForm::FillWeekList()
{
    QComboBox *week = ParamCombo("edtWeek");
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select begdate,enddate from school_year where xp_key=") + QString::number(ParamKey("edtSchoolYear", 0)));
    const QDate b = q->Eof() ? QDate() : q->FieldByName(u"begdate")->AsDateTime().date();
    const QDate e = q->Eof() ? QDate() : q->FieldByName(u"enddate")->AsDateTime().date();
    // Written as year, month, day without separators, PostgreSQL reads the date the same under any
    // day-month setting: 20240901 is 1 September 2024.
    const QString bs = SqlStringLiteral(b.toString(QStringLiteral("yyyyMMdd")));
    const QString es = SqlStringLiteral(e.toString(QStringLiteral("yyyyMMdd")));
    // The flag serves twice: it goes to the combo filler, and it decides below whether the first
    // entry may be selected when today's week is not in the list.
    const bool all = BuiltinReportHas(FReportNo, 75);
    {
        // Keeps the refill and the selection below from reaching the combo's change handlers;
        // signals return at the end of this block.
        const QSignalBlocker quiet(week);
        // Both ends of a week must lie inside the year. For a year beginning on 01.09 the week
        // 26.08 - 01.09 is left out, because its start falls before the year.
        dataModule().FillComboFromSQL(
            week,
            QStringLiteral(" SELECT week_id, (week_name || ' (' || to_char(wstart_date, 'DD.MM.YYYY') || ' - ' || "
                           "to_char(wend_date, 'DD.MM.YYYY') || ')') FROM qdm_weeks WHERE wstart_date BETWEEN ")
                + bs + QStringLiteral(" AND ") + es + QStringLiteral(" AND   wend_date   BETWEEN ") + bs
                + QStringLiteral(" AND ") + es + QStringLiteral(" ORDER BY wstart_date"),
            all, false);
        QVariant current;
        // COALESCE turns "no week holds today" into key 0, so a number comes back either way.
        // LIMIT 1 is needed because a scalar sub-select that returns two rows is an error, which
        // overlapping weeks would cause.
        dataModule().GetValueFromSQL(current, QStringLiteral("SELECT COALESCE((SELECT week_id FROM qdm_weeks WHERE ")
                                                  + SqlDateLiteral(xp::today())
                                                  + QStringLiteral(" BETWEEN wstart_date AND wend_date LIMIT 1),0)"));
        // The search fails when the chosen school year is not the current one, as today's week is
        // then not listed.
        if (!SelectComboByKey(week, current.toLongLong()) && all && week->count() > 0)
            week->setCurrentIndex(0);
    }
}

// Builds one list from two kinds of period and tells them apart by the sign of the key: 0 is
// everything, a positive key is the day number of a month's first day, a negative key is the
// negated day number of a term's last day. Code that reads edtPeriodAll must keep to this. Without
// a chosen year both lists stay as they were.
void TxpLumeraMainForm::FillSchoolYearPeriods()
{
    const qint64 year = ParamKey("edtSchoolYear", 0);
    if (year <= 0)
        return;
    QComboBox *periods = ParamCombo("edtPeriodAll");
    // Held to the end of the method, so clearing, filling and the final selection raise no change
    // signals from this combo.
    const QSignalBlocker quiet(periods);
    // 1.
    periods->clear();
    periods->addItem(ApplyVocabulary(QStringLiteral("Все")), qint64(0));
    // 2.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select begdate,enddate from school_year where xp_key=%d"), {year}));
    // A key without a school year record leaves only the first entry; the selection and the rating
    // schemas below are still done.
    if (!q->Eof()) {
        const QDate begin = q->FieldByName(u"begdate")->AsDateTime().date();
        const QDate end = q->FieldByName(u"enddate")->AsDateTime().date();
        // 3.
        QDate month(begin.year(), begin.month(), 1);
        // Only months whose first day lies in the year are listed. A year from 1 September starts
        // with September; one from 2 September starts with October, because 1 September is before
        // its beginning.
        if (month < begin)
            month = month.addMonths(1);
        // The end is exclusive for a month's first day: a year ending on 30 June still lists June,
        // one ending on 1 July does not list July.
        for (; month < end; month = month.addMonths(1))
            periods->addItem(xp::format(QStringLiteral("%s %d"), {MonthNameCase(month.month(), true, 0), month.year()}),
                             qint64(xp::dateToDays(month)));
        // 4. A running position: the terms keep their order.
        const std::unique_ptr<TqdmQuery> terms = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select to_date(t.term_end,'dd.mm.yyyy') as d, t.title from terms t  where t.year=%d "
                                      "order by 1 "),
                       {year}));
        // Position 0 holds the entry for everything, so the search starts behind it. The position
        // only moves forward, which works because the terms come sorted by their end date.
        int position = 1;
        for (terms->First(); !terms->Eof(); terms->Next()) {
            const QDate d = terms->FieldByName(u"d")->AsDateTime().date();
            // Steps over the months that begin on or before the term's end. A term ending 31
            // December passes 1 December and stops at 1 January, so its title lands right after
            // December. The test for a positive key comes first, so that a term's negated key is
            // not taken for a month's date.
            while (position < periods->count() && periods->itemData(position).toLongLong() > 0
                   && xp::daysToDate(TDateTime(periods->itemData(position).toLongLong())) <= d)
                ++position;
            periods->insertItem(position, terms->FieldByName(u"title")->AsString(), qint64(-xp::dateToDays(d)));
            // Steps past the title just inserted, so the next term starts at the following month
            // and two terms with the same end date keep the order of the query.
            ++position;
        }
    }
    // 5.
    periods->setCurrentIndex(0);
    // 6.
    QComboBox *schema = ParamCombo("edtSchema");
    // The schema list gets its own blocker, as the one above covers only the period combo.
    const QSignalBlocker quietSchema(schema);
    // school_year is an array column here: a schema is listed when the chosen year is among its
    // elements, so one schema can serve several years.
    dataModule().FillComboFromSQL(
        schema, xp::format(QStringLiteral("select id,title from rating_schema where %d=any(school_year) order by 2 "), {year}),
        false, false);
    // Index -1 leaves the combo without a selection when no schema covers the year.
    schema->setCurrentIndex(schema->count() > 0 ? 0 : -1);
}

// Offers the divisions whose staff taught in the period. It does nothing while FDivisionFilter is
// off. The lesson fragment supplies the inner FROM and WHERE, and the two brackets after it close
// the two nested IN lists.
void TxpLumeraMainForm::FillTeacherDivisions()
{
    if (!FDivisionFilter)
        return;
    // Names that begin with a number sort by its value, so "2" comes before "10", which a text
    // sort would reverse. Names without leading digits give NULL and follow, in order of title.
    FillListKeepingChoice(ParamCombo("cbDivision"),
                          QStringLiteral("SELECT vd.id, COALESCE(vd.shortname, vd.name) AS title FROM vw_divisions vd WHERE "
                                         "vd.id IN (SELECT s.depid FROM vw_staff s WHERE s.mid IN (SELECT tm.mid ")
                              + LessonsOfPeriod()
                              + QStringLiteral(")) ORDER BY substring(COALESCE(vd.shortname, vd.name), '^[0-9]+')::bigint "
                                               "NULLS LAST, 2"),
                          false, false);
}

// Fills the checkable teacher list from the lessons of the period, narrowed to the ticked
// divisions. Report 152 is left out because its list is built by FillLectorsOfDivision, from the
// single division combo.
void TxpLumeraMainForm::FillLectorsByPeriod()
{
    if (!FDivisionFilter || FReportNo == 152)
        return;
    auto *divisions = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    // A hidden division list counts as nothing ticked. Splitting and joining again drops empty
    // parts, so ",5,,7" becomes "5, 7" and can stand inside an SQL IN list.
    const QString checked = !divisions->isHidden() ? CheckComboCheckedKeys(divisions).split(u',', Qt::SkipEmptyParts).join(QStringLiteral(", ")) : QString();
    QString narrowing;
    // With nothing ticked no condition is added and every teacher of the period is listed; an
    // empty IN () would be a syntax error.
    if (!(FReportNo == 125 && checked.isEmpty()) && !checked.isEmpty())
        narrowing = QStringLiteral(" AND t.mid IN (SELECT s.mid FROM vw_staff s WHERE s.depid IN (") + checked + QStringLiteral("))");
    auto *lectors = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    lectors->Clear();
    // The CTE reduces the lessons to one row per teacher before the names are formatted. Surnames
    // that begin with a digit are sorted behind the others.
    dataModule().SetCheckComboItemsFromSQL(
        lectors,
        QStringLiteral("WITH cte_sheids AS (SELECT DISTINCT tm.mid ") + LessonsOfPeriod()
            + QStringLiteral(") SELECT t.mid, xp_format_fio(p.LastName, p.FirstName, p.Patronymic, 0) as fio FROM cte_sheids t "
                             "JOIN people p ON p.mid = t.mid WHERE t.mid > 0")
            + narrowing + QStringLiteral(" ORDER BY CASE WHEN p.LastName ~ '^[0-9]' THEN 1 ELSE 0 END, fio "),
        false, false);
    CheckComboAllText(lectors, true);
}

// Counterpart of FillLectorsByPeriod for one division taken from cbDivision. DISTINCT is needed
// because a teacher appears once per lesson and again for each matching staff row.
void TxpLumeraMainForm::FillLectorsOfDivision()
{
    if (!FDivisionFilter)
        return;
    auto *lectors = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    lectors->Clear();
    dataModule().SetCheckComboItemsFromSQL(
        lectors,
        QStringLiteral("SELECT DISTINCT q.mid, xp_f_get_mid_fio(q.mid, 1) AS fio FROM (SELECT tm.mid ")
            + LessonsOfPeriod()
            + xp::format(QStringLiteral(") q JOIN vw_staff s ON s.mid = q.mid WHERE s.depid = %d ORDER BY 2"),
                         {ParamKey("cbDivision", 0)}),
        true, false);
    // The first entry is both ticked and made current, since the tick state and the current index
    // are set separately. An empty list has no item 0 to tick.
    if (lectors->count() > 0) {
        lectors->SetChecked(0, true);
        lectors->setCurrentIndex(0);
    }
}

// Serves report 47 only. The category index picks the sources: 0, or no selection, takes learners
// and teachers, 1 learners alone, 2 teachers alone. At least one part is therefore present for the
// join at the end.
void TxpLumeraMainForm::FillPersonList()
{
    if (FReportNo != 47)
        return;
    // Gives "-1" for a missing combo, for no selection and for the first entry. The queries below
    // treat -1 as "do not filter", so the first entry of these combos means no restriction.
    const auto keyOf = [this](const char *Name) {
        QComboBox *c = ParamCombo(Name);
        return !c || c->currentIndex() <= 0 ? QStringLiteral("-1") : QString::number(GetSelectedKey(c, -1));
    };
    const int category = ParamCombo("StdLecCategory_cxComboBox")->currentIndex();
    const QString group = keyOf("edtGroup"), cathedra = keyOf("edtCathedra"), faculty = keyOf("edtFaculty");
    QStringList parts;
    // Learners are taken through their main group, and only if that group has a history row in the
    // school year that contains the start date. A group without its own faculty is matched by the
    // faculty of its cathedra.
    if (category < 2)
        parts << xp::format(
            QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) as fio FROM people p JOIN groupuser gu ON gu.mid = p.mid "
                           "AND gu.cid = -1 JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid) JOIN "
                           "group_history gh ON gh.gid = g.gid AND gh.school_year = (SELECT sy.xp_key FROM school_year sy "
                           "WHERE %3:s BETWEEN sy.begdate AND sy.enddate LIMIT 1) LEFT JOIN cathedras c ON c.idcathedra = "
                           "g.idcathedra WHERE (%0:s = -1 OR g.gid = %0:s) AND (%1:s = -1 OR g.idcathedra = %1:s) AND (%2:s "
                           "= -1 OR coalesce(g.idfaculty,c.faculty) = %2:s)"),
            {group, cathedra, faculty, SqlDateLiteral(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date())});
    // The group has no bearing on teachers, so only cathedra and faculty are passed and the
    // placeholders are numbered anew from 0.
    if (category != 1)
        parts << xp::format(QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) as fio FROM people p JOIN teachers t ON "
                                           "t.mid = p.mid AND t.cid = -1 LEFT JOIN cathedra_personnel cp ON cp.mid = p.mid "
                                           "LEFT JOIN cathedras c ON c.idcathedra = cp.cid WHERE (%0:s = -1 OR c.idcathedra = "
                                           "%0:s) AND (%1:s = -1 OR c.faculty = %1:s)"),
                            {cathedra, faculty});
    // The ORDER BY after the last part sorts the whole union, not just that part, so learners and
    // teachers are mixed by name. UNION ALL does not merge equal rows.
    FillComboAndSelectFirst(ParamCombo("edtStudent"), parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY fio"),
                            BuiltinReportHas(FReportNo, 44), false);
}

// Lists the rooms that occur in the timetable of the chosen year. A chosen building outranks the
// division; without one the division filters, and division 0 lets every room through.
void TxpLumeraMainForm::FillRoomsInTimetable()
{
    const qint64 building = ParamKey("Building_cxComboBox", 0);
    const QString owner = building > 0 ? xp::format(QStringLiteral("r.tfoid = %d"), {building})
                                       : xp::format(QStringLiteral("(%0:d = 0 OR r.div_id = %0:d)"), {ParamKey("cbDivision", 0)});
    // The timetable is stored by variant, not by date. A term week's own variant wins if it is
    // neither null nor 0, otherwise the week's applies: 3 over 1 gives 3, 0 over 1 gives 1. Term 0
    // means all terms of the year.
    FillComboAndSelectFirst(
        ParamCombo("Room_cxComboBox"),
        xp::format(QStringLiteral("SELECT r.rid, r.short_name FROM rooms r WHERE %0:s AND r.rid IN (SELECT unnest(s.rid) FROM "
                                  "qdm_schedule s JOIN term_weeks t ON true JOIN qdm_weeks w ON w.week_id = t.week_id "
                                  "AND coalesce(nullif(t.sh_var_id, 0), w.sh_var_id) = s.sh_var_id "
                                  "JOIN terms tr ON tr.trmid = t.trmid WHERE (%1:d = 0 OR t.trmid = %1:d) AND tr.year = %2:d) "
                                  "ORDER BY r.short_name"),
                   {owner, ParamKey("edtSemester", 0), ParamKey("edtSchoolYear", 0)}),
        true, false);
}

// Each of term, cathedra and faculty is switched off by key 0 through its "= 0 OR" test. The
// school year has no such test and is compared in every case.
void TxpLumeraMainForm::FillLectorsOfTimetable()
{
    FillComboAndSelectFirst(
        ParamCombo("Lector_cxComboBox"),
        xp::format(QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS fio FROM people p WHERE p.mid IN (SELECT "
                                  "t.mid FROM teachers t) AND p.mid IN (SELECT unnest(v.teacher_mid) FROM vw_schedule v WHERE (%0:d = 0 "
                                  "OR v.trmid = %0:d) AND v.school_year = %1:d) AND (%2:d = 0 OR p.mid IN (SELECT cp.mid FROM "
                                  "cathedra_personnel cp WHERE cp.cid = %2:d)) AND (%3:d = 0 OR p.mid IN (SELECT cp.mid FROM "
                                  "cathedra_personnel cp JOIN cathedras c ON c.idcathedra = cp.cid WHERE c.faculty = %3:d)) "
                                  "ORDER BY 2"),
                   {ParamKey("edtSemester", 0), ParamKey("edtSchoolYear", 0), ParamKey("edtCathedra", 0),
                    ParamKey("edtFaculty", 0)}),
        BuiltinReportHas(FReportNo, 52), false);
}

// Rebuilds the organisation tree. The server function has to run before the select from
// tmp_organizations_structure, and the grid is emptied together with OrgStructureNodes so that
// neither keeps entries of the previous load.
void TxpLumeraMainForm::LoadOrganizationStructure()
{
    dataModule().ExecuteSQL(QStringLiteral("SELECT xp_fill_organizations_structure()"));
    OrganizationStructureGrid->clear();
    OrgStructureNodes.clear();
    // One row of the result, read into memory so that children can be found whatever order the
    // rows come in. Used marks a row already placed in the tree.
    struct Row
    {
        QString Id, Owner, Name;
        bool Used = false;
    };
    std::vector<Row> rows;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT * FROM tmp_organizations_structure d ORDER BY d.name, d.owner_did, d.sortorder, d.did >> 27 & "
                       "1 desc,  d.name, d.did;"));
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({q->FieldByName(u"did")->AsString(), q->FieldByName(u"owner_did")->AsString(),
                        q->FieldByName(u"name")->AsString()});
    // Adds every unused row owned by Owner and descends into each before going on to its next
    // sibling. With 5 under 0 and 8 under 5, the call for "0" adds 5, and the call for "5" then
    // adds 8. The vector must not grow meanwhile, as r refers into it.
    const std::function<void(QTreeWidgetItem *, const QString &)> add = [&](QTreeWidgetItem *Parent, const QString &Owner) {
        for (Row &r : rows) {
            if (r.Used || r.Owner != Owner)
                continue;
            // Marked before descending, so a row that leads back to itself is not entered again
            // and the recursion ends.
            r.Used = true;
            add(AddOrganizationNode(Parent, r.Id, r.Name), r.Id);
        }
    };
    // Roots are the rows owned by "0". A row whose chain of owners does not lead there is not
    // shown.
    add(nullptr, QStringLiteral("0"));
}

// Corrects the tens of the hours (position 0) and of the minutes (position 3) while a time is
// typed. A digit too large is replaced by the largest allowed one: "9 :7 " becomes "2 :5 ". Blanks
// are left alone, so a half-typed time stays editable.
void TxpLumeraMainForm::TimeArriveChange(QLineEdit *Edit)
{
    // The blanks of the mask as blanks: text() drops them, and an empty time reads as ":".
    QString text = Edit->displayText();
    bool changed = false;
    if (!text.isEmpty() && text[0] != u' ' && !(text[0] >= u'0' && text[0] <= u'2')) {
        text[0] = u'2';
        changed = true;
    }
    if (text.size() > 3 && text[3] != u' ' && !(text[3] >= u'0' && text[3] <= u'5')) {
        text[3] = u'5';
        changed = true;
    }
    // setText() moves the cursor to the end and signals a change, so it is called only after a
    // correction. If that signal leads back here, the corrected digits pass and nothing is written
    // again.
    if (changed)
        Edit->setText(text);
}

// Character 8 is the backspace; without it a typed digit could not be removed.
bool TxpLumeraMainForm::TimeArriveKeyPress(QChar Key) const
{
    return Key.isDigit() || Key == QChar(8);
}

// Builds the query for the divisions whose staff taught in the period. It returns key and name in
// that order for both list controls, but the text depends on the report: an indented tree for 125,
// a flat list otherwise.
QString TxpLumeraMainForm::LessonDivisionsQuery() const
{
    QDate b, e;
    ReportPeriodBounds(b, e);
    // Disciplines of block type 0 count in any case, type 1 only for report 134 with the box
    // ticked. In the query below date_trunc gives the week's Monday, so day_of_week 3 in the week
    // of 2 September 2024 is 2 + 3 - 1, Wednesday the 4th. The lateral LIMIT 1 takes one term per
    // week, so a week shared by two terms is not counted twice.
    const bool withType1 = FReportNo == 134 && cbCommon_01->isChecked();
    // The teachers of the lessons of the period on disciplines of the chosen blocks; the
    // lesson's day as the timetable view reckons it.
    const QString teachers = xp::format(
        QStringLiteral("SELECT DISTINCT unnest(s.teacher_mid) AS mid FROM qdm_weeks w LEFT JOIN LATERAL (SELECT t.sh_var_id "
                       "FROM term_weeks t WHERE t.week_id = w.week_id ORDER BY t.trmid LIMIT 1) tw ON true JOIN qdm_schedule s "
                       "ON s.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) "
                       "JOIN courses cr ON cr.cid = s.cid JOIN discipline_groups dg ON dg.dis_group_id = "
                       "cr.dis_group_id JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id JOIN discipline_blocks "
                       "db ON db.id = dc.block WHERE date_trunc('week', w.wstart_date)::date + s.day_of_week - 1 "
                       "BETWEEN %0:s AND %1:s AND (db.block_type = 0 OR (%2:s AND db.block_type = 1))"),
        {SqlDateLiteral(b), SqlDateLiteral(e), BoolToSqlStr(withType1)});
    // Refers to the division as d, so both queries below must use that alias.
    const QString withTeachers =
        QStringLiteral("d.id IN (SELECT st.depid FROM vw_staff st WHERE st.mid IN (") + teachers + QStringLiteral("))");
    // The path joins the ids from the root down, each padded to ten digits, so that sorting it as
    // text puts a child right behind its parent; unpadded, 10 would come before 9. The level limit
    // of 32 ends the recursion if divisions own each other. The teacher condition applies after
    // the tree is built, so a division keeps its indent even when its parent is filtered out.
    if (FReportNo == 125)
        return QStringLiteral("WITH RECURSIVE t AS (SELECT d.id, d.owner_dep, trim(d.name) AS name, 0 AS lvl, lpad(d.id::text, "
                              "10, '0') AS path FROM vw_divisions d WHERE coalesce(d.owner_dep, 0) = 0 UNION ALL SELECT d.id, "
                              "d.owner_dep, trim(d.name), t.lvl + 1, t.path || lpad(d.id::text, 10, '0') FROM vw_divisions d "
                              "JOIN t ON d.owner_dep = t.id WHERE t.lvl < 32) SELECT d.id, CASE WHEN d.lvl = 0 THEN d.name ELSE "
                              "repeat(' ', 2 * d.lvl - 1) || ' ' || d.name END AS name FROM t d WHERE ")
               + withTeachers + QStringLiteral(" ORDER BY d.path");
    return QStringLiteral("SELECT d.id AS did, d.name FROM vw_divisions d WHERE ") + withTeachers
           + QStringLiteral(" ORDER BY For_Sorted_With_Numder4(d.name)");
}

// Fills whichever division control the report shows, the checkable list first and the plain combo
// otherwise. If both are hidden nothing is queried.
void TxpLumeraMainForm::FillLessonDivisions()
{
    if (!FDivisionFilter || (FReportNo != 125 && FReportNo != 134))
        return;
    auto *divisions = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    if (!divisions->isHidden()) {
        divisions->Clear();
        dataModule().SetCheckComboItemsFromSQL(divisions, LessonDivisionsQuery(), false, false);
        CheckComboAllText(divisions, true);
    } else if (QComboBox *division = ParamCombo("cbDivision"); !division->isHidden()) {
        // The refill must not look like a choice by the user, which would start the refresh of the
        // lists that depend on the division.
        const QSignalBlocker quiet(division);
        dataModule().FillComboFromSQL(division, LessonDivisionsQuery(), false, false);
    }
}

// Refreshes the lists that depend on the division. Report 152 refills its teachers and stops; 46,
// 90 and 92 refresh the buildings, and 46 and 92 the rooms before that. A hidden combo is ignored.
void TxpLumeraMainForm::cbDivisionPropertiesEditValueChanged()
{
    const int r = FReportNo;
    QComboBox *division = ParamCombo("cbDivision");
    if (division->isHidden())
        return;
    if (r == 152) {
        FillLectorsOfDivision();
        return;
    }
    // The two room queries differ in key 0: report 92 takes it as all divisions, report 46 looks
    // for rooms of division 0. A room "Lab" with short name "101" shows as "101 Lab", while "101
    // Lab" stays as it is.
    if (r != 46 && r != 90 && r != 92)
        return;
    // The rooms of the division: the name, with the short name before it unless the name begins with it.
    if (r == 46)
        FillComboAndSelectFirst(ParamCombo("Room_cxComboBox"),
                                xp::format(QStringLiteral("SELECT r.rid,  case strpos(r.name, r.short_name) when 1 then R.Name "
                                                          "else concat_ws(' ',r.short_name,r.name) end as name FROM rooms r "
                                                          "WHERE r.div_id=%d ORDER BY 2 "),
                                           {GetSelectedKey(division, 0)}),
                                true);
    else if (r == 92)
        FillComboAndSelectFirst(ParamCombo("Room_cxComboBox"),
                                xp::format(QStringLiteral("SELECT r.rid,  case strpos(r.name, r.short_name) when 1 then R.Name "
                                                          "else concat_ws(' ',r.short_name,r.name) end as name FROM rooms r "
                                                          "WHERE r.div_id=%0:d or %0:d = 0 ORDER BY 2 "),
                                           {GetSelectedKey(division, 0)}),
                                true);
    // The constant condition 1 = 1 keeps the WHERE valid whether or not a further AND condition
    // takes the place of %s.
    RefreshDependentCombo(division, ParamCombo("Building_cxComboBox"),
                          QStringLiteral(" SELECT        tfoid,        full_title  FROM        training_facilites_objects  "
                                         "WHERE        1 = 1        %s  ORDER BY        full_title "),
                          QStringLiteral(" AND faculty "), BuiltinReportHas(r, 55), false);
}
