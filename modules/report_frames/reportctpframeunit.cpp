/*
 * Lets the user pick a school year, term, faculty, group and reading cathedra, then builds a
 * temporary table that sets curriculum hours beside planned hours. A new year refills the terms, a
 * new faculty the groups, and a new group the curriculum name and the cathedras. Init does the
 * first filling behind the m_loading flag, which keeps the change handlers quiet meanwhile.
 * BuildBatch turns the chosen keys into one SQL text, and BuildData runs it when
 * TReportFrame::BuildReport calls it. A key of 0 for faculty, group or cathedra lifts that
 * restriction.
 */
#include "reportctpframeunit.h"

#include "Format.h"
#include "ReportGridFrameParts.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// The text is both the title on the frame and the caption the report is registered under.
// TReportSystem::SelectReport finds a report by that caption, so a change here also changes the
// name it is looked up by.
const char16_t *const kReportCTPCaption = u"Контроль списка КТП дисциплин на семестр";

// The plans of the term with their group, discipline, reading cathedra and
// the curriculum hours of the group's term: %0:d year, %1:d term, %2:d
// faculty, %3:d group, %4:d cathedra. A plan whose course lists several
// curriculum rows counts once, by the course's own row where it has one.
const char *const kCreateSql =
    "DROP TABLE IF EXISTS tmp_ctp_term; "
    "CREATE TEMPORARY TABLE tmp_ctp_term AS SELECT x.cid, x.group_id, x.faculty_name, x.group_name, x.course_name, "
    "x.reading_cathedra, x.term_name, x.HoursByPlan, x.HoursByKTP FROM ("
    "SELECT DISTINCT ON (ctp.id_ctp) c.cid, g.gid AS group_id, f.faculty AS faculty_name, "
    "coalesce(gh.name, g.name) AS group_name, coalesce(mc.name, c.title) AS course_name, "
    "coalesce(nullif(trim(cat.\"ShortName\"), ''), cat.cathedra) AS reading_cathedra, tl.name AS term_name, "
    "coalesce((SELECT sum(s.trim_time) FROM study_by_terms s WHERE s.id_curr_detail = cd.id_curr_detail "
    "AND s.tlid = tl.tlid AND s.tt_type = 't'), (SELECT sum(coalesce(clm.intensity_unit_hrs, 36) * s.trim_time) "
    "FROM study_by_terms s WHERE s.id_curr_detail = cd.id_curr_detail AND s.tlid = tl.tlid AND s.tt_type = 'i'), "
    "0) AS HoursByPlan, 0::numeric AS HoursByKTP "
    "FROM complex_thematic_planning ctp JOIN groupname g ON g.gid = ctp.gid "
    "LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %0:d "
    "LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra "
    "LEFT JOIN faculty f ON f.idfaculty = coalesce(g.idfaculty, gc.faculty) "
    "JOIN curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course "
    "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY (cc.id_curr_details) "
    "JOIN curriculum clm ON clm.idcurriculum = cd.idcurriculum JOIN courses c ON c.cid = cd.cid "
    "LEFT JOIN meta_course mc ON mc.id = c.meta_course "
    "LEFT JOIN LATERAL (SELECT c2c.cathedraid FROM course2cathedra c2c WHERE c2c.cid = c.cid AND c2c.is_main <> 0 "
    "ORDER BY c2c.c2cid LIMIT 1) mcat ON true LEFT JOIN cathedras cat ON cat.idcathedra = mcat.cathedraid "
    "LEFT JOIN termslist tl ON tl.tlid = get_group_semester_number(g.gid, ctp.id_term) "
    "WHERE ctp.id_term = %1:d AND (g.gid = %3:d OR %3:d = 0) AND (coalesce(g.idfaculty, gc.faculty) = %2:d OR %2:d = 0) "
    "AND (mcat.cathedraid = %4:d OR %4:d = 0) "
    "ORDER BY ctp.id_ctp, (cd.id_curr_detail = cc.id_curr_detail) DESC) x "
    "ORDER BY x.faculty_name, x.group_name, x.course_name, x.cid, x.group_id; ";

// The hours planned for the row's discipline in the term over every group of
// the restriction, group plans and stream plans: %0:d term, %1:d faculty,
// %2:d group.
const char *const kUpdateSql =
    "UPDATE tmp_ctp_term t SET HoursByKTP = coalesce((SELECT sum(i.hours) FROM complex_thematic_planning p "
    "JOIN complex_thematic_planning_items i ON i.id_ctp = p.id_ctp JOIN groupname g ON g.gid = p.gid "
    "LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra "
    "JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
    "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
    "WHERE p.id_term = %0:d AND cd.cid = t.cid AND (g.gid = %2:d OR %2:d = 0) "
    "AND (coalesce(g.idfaculty, gc.faculty) = %1:d OR %1:d = 0)), 0) + coalesce((SELECT sum(si.hours) "
    "FROM complex_thematic_planning_stream s JOIN complex_thematic_planning_stream_items si ON si.id_ctps = s.id_ctps "
    "WHERE s.id_term = %0:d AND EXISTS (SELECT 1 FROM complex_thematic_planning_stream_groups sg "
    "JOIN groupname g ON g.gid = sg.gid LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra "
    "JOIN curriculum_course cc ON cc.id_curriculum_course = sg.id_curriculum_course "
    "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail WHERE sg.id_ctps = s.id_ctps "
    "AND cd.cid = t.cid AND (g.gid = %2:d OR %2:d = 0) AND (coalesce(g.idfaculty, gc.faculty) = %1:d OR %1:d = 0))), "
    "0); ";

} // namespace

// Only builds the controls and binds the handlers; the lists stay empty until Init. The handlers
// come last, when the controls they read exist.
TReportCTPFrame::TReportCTPFrame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewReportTitle(this, QString::fromUtf16(kReportCTPCaption)));
    auto *form = new QGridLayout;
    cbYear = NewReportCombo(this, "cbYear", 200);
    fltTerm = NewReportCombo(this, "fltTerm", 260);
    cbFaculty = NewReportCombo(this, "cbFaculty", 320);
    fltGroup = NewReportCombo(this, "fltGroup", 160);
    fltCathedra = NewReportCombo(this, "fltCathedra", 320);
    lbPlan = new TcxLabel(this);
    lbPlan->setObjectName(QStringLiteral("lbPlan"));
    lbPlan->setWordWrap(true);
    cbNoKTP = new TcxCheckBox(this);
    cbNoKTP->setObjectName(QStringLiteral("cbNoKTP"));
    cbNoKTP->setText(QStringLiteral("Отсутствует КТП"));
    int row = 0;
    // Each pair takes one grid row. The counter is used again after the loop: six pairs leave it
    // at 6, the row of the check box, which carries its own text and needs no caption.
    for (const auto &[caption, control] :
         std::initializer_list<std::pair<QString, QWidget *>>{{QStringLiteral("Учебный год"), cbYear},
                                                              {QStringLiteral("Семестр"), fltTerm},
                                                              {QStringLiteral("Факультет"), cbFaculty},
                                                              {QStringLiteral("Группа"), fltGroup},
                                                              {QStringLiteral("Уч. план"), lbPlan},
                                                              {QStringLiteral("Читающая кафедра"), fltCathedra}}) {
        form->addWidget(NewReportCaption(this, caption, control), row, 0);
        form->addWidget(control, row, 1);
        ++row;
    }
    form->addWidget(cbNoKTP, row, 1);
    form->setColumnStretch(2, 1);
    layout->addLayout(form);
    layout->addStretch(1);

    // Term, cathedra and the check box get no handler, since no other control depends on them;
    // they are read when the report is built.
    cbYear->Properties()->setOnChange([this](QObject *) { cbYearChange(); });
    cbFaculty->Properties()->setOnChange([this](QObject *) { cbFacultyChange(); });
    fltGroup->Properties()->setOnChange([this](QObject *) { fltGroupChange(); });
}

// Fills the lists from the top down, because each query reads the key chosen in the list before
// it.
void TReportCTPFrame::Init(int AReportNumber)
{
    TReportFrame::Init(AReportNumber);
    // While the flag is set the change handlers return at once, so filling a combo here cannot
    // start a refill from half-filled lists.
    m_loading = true;
    FillSchoolYears(cbYear, true);
    FillTerms();
    // Sorts by the number that begins the short name, then by the rest. As numbers 2 comes before
    // 10, where plain text order would put 10 first; names without a leading number give null,
    // which PostgreSQL sorts last.
    dataModule().FillComboFromSQL(
        cbFaculty,
        QStringLiteral("SELECT idfaculty, \"faculty\" FROM faculty WHERE state = 'Действующий' ORDER BY "
                       "(substring(\"ShortName\", '^[0-9]+'))::bigint , substring(\"ShortName\", '[^0-9_].*$') ;"),
        true, false);
    SetComboIndex(cbFaculty, 0, true);
    // The flag must be down before the next call: cbFacultyChange would otherwise return at once
    // and leave groups, plan name and cathedras unfilled.
    m_loading = false;
    cbFacultyChange();
    SetReady(true);
}

// Any combination of choices can be built, so the frame is ready at all times.
void TReportCTPFrame::UpdateReadyState()
{
    SetReady(true);
}

// Lists the terms of the chosen year and preselects the one running today. The year combo must be
// filled before this is called.
void TReportCTPFrame::FillTerms()
{
    TxpDataModule &dm = dataModule();
    const int year = ChosenKey(cbYear);
    dm.FillComboFromSQL(fltTerm, xp::format(QStringLiteral("select trmid,title from terms where year=%d "), {year}), false,
                        false);
    // The term's bounds are stored as text in the form dd.mm.yyyy, hence the to_date calls. A year
    // that does not contain today finds no term, the key stays null and the index becomes -1
    // instead of falling back to the first term.
    QVariant key;
    dm.GetValueFromSQL(key, xp::format(QStringLiteral("select trmid from terms where year=%d and NOW() between "
                                                      "to_date(term_begin,'dd.mm.yyyy') and to_date(term_end,'dd.mm.yyyy') "),
                                       {year}));
    SetComboIndex(fltTerm, key.isNull() ? -1 : IndexOfItemId(*fltTerm, key, -1), true);
}

// During Init the call is skipped, as Init fills the terms itself once the years are in.
void TReportCTPFrame::cbYearChange()
{
    if (!m_loading)
        FillTerms();
}

// Refills the groups for the chosen faculty. A group without a faculty of its own counts under its
// cathedra's faculty, and it is listed by its name in the chosen school year where the history has
// one, else by its present name.
void TReportCTPFrame::cbFacultyChange()
{
    if (m_loading)
        return;
    dataModule().FillComboFromSQL(
        fltGroup,
        xp::format(QStringLiteral("select g.gid, coalesce(gh.name,g.name) from groupname g  left join group_history gh on "
                                  "gh.gid=g.gid and gh.school_year=%0:d  left join cathedras c on g.idcathedra = "
                                  "c.idcathedra where coalesce(g.idfaculty,c.faculty) = %1:d OR %1:d=0 order by 2 "),
                   {ChosenKey(cbYear), ChosenKey(cbFaculty)}),
        true, false);
    SetComboIndex(fltGroup, 0, true);
    // The index above is set with events locked, so the group's handler does not run by itself;
    // without this call the plan name and cathedras would still belong to the former group.
    fltGroupChange();
}

// Shows the curriculum of the chosen group and lists the cathedras that teach the disciplines of
// such curricula.
void TReportCTPFrame::fltGroupChange()
{
    if (m_loading)
        return;
    // With key 0 no single group is chosen: the plan text stays empty, which also clears the name
    // shown for an earlier group, and the cathedra query below runs over all groups.
    const int group = ChosenKey(fltGroup);
    QString plan;
    if (group > 0)
        dataModule().GetStringFromSQL(
            plan, xp::format(QStringLiteral("select clm.cname from groupname g  join qualif_demands q on "
                                            "q.mpid=g.f_militaryprofession   join curriculum clm on "
                                            "clm.q_demand_id=q.q_demand_id join studyyears2curriculum s2c on "
                                            "s2c.idcurriculum=clm.idcurriculum and s2c.syid=g.syid where g.gid=%0:d "),
                             {group}));
    lbPlan->setText(plan);
    // The faculty key is no cathedra key: the reading cathedras are not
    // restricted by it.
    dataModule().FillComboFromSQL(
        fltCathedra,
        xp::format(QStringLiteral("select distinct c.idcathedra, c.cathedra from groupname g join qualif_demands q on "
                                  "q.mpid=g.f_militaryprofession join curriculum clm on clm.q_demand_id=q.q_demand_id "
                                  "join studyyears2curriculum s2c on s2c.idcurriculum=clm.idcurriculum and "
                                  "s2c.syid=g.syid join curriculum_detail cd on cd.idcurriculum=clm.idcurriculum join "
                                  "course2cathedra c2c on c2c.cid=cd.cid join cathedras c on "
                                  "c.idcathedra=c2c.cathedraid where (g.gid=%0:d OR %0:d=0) and (c2c.cathedraid=%1:d "
                                  "OR %1:d=0) order by 2 "),
                   {group, 0}),
        true, false);
    // The earlier cathedra choice is dropped with the refill, because the new list may not contain
    // it.
    SetComboIndex(fltCathedra, 0, true);
}

// The order of the statements matters: create the table, fill in the planned hours, then delete.
// HoursByKTP starts at 0 in each row, so a delete placed before the update would remove nothing.
QString TReportCTPFrame::BuildBatch() const
{
    const int term = ChosenKey(fltTerm);
    const int faculty = ChosenKey(cbFaculty);
    const int group = ChosenKey(fltGroup);
    // HoursByPlan takes the 't' hours of the term; without them it takes the 'i' amounts times the
    // curriculum's unit, 36 by default, so an amount of 2 gives 72. HoursByKTP is summed per
    // discipline, not per group: plans of 30 and 20 hours for two groups put 50 on both rows, and
    // a stream plan is added once however many of its groups match. The update needs no cathedra,
    // since the table holds only rows that passed that filter.
    QString batch = xp::format(QString::fromLatin1(kCreateSql), {ChosenKey(cbYear), term, faculty, group,
                                                                 ChosenKey(fltCathedra)})
                    + xp::format(QString::fromLatin1(kUpdateSql), {term, faculty, group});
    // Keeps the rows whose planned sum is 0: a row with 36 planned hours goes, a row with 0 stays.
    if (cbNoKTP->isChecked())
        batch += QStringLiteral("DELETE FROM tmp_ctp_term WHERE HoursByKTP <> 0;");
    return batch;
}

// Runs inside the transaction that BuildReport opens. The batch starts by dropping the table, so
// the report can be built again in the same session. If the SQL throws, term_name is not set and
// BuildReport logs the exception.
void TReportCTPFrame::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    dataModule().ExecuteSQL(BuildBatch());
    Variables.SetParam(QStringLiteral("term_name"), fltTerm->currentText());
}

// Has to run before the report can be selected. Each call adds another entry, so one call is
// enough.
void RegisterReportCTPFrame()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kReportCTPCaption), 107, TReportFrameClass::of<TReportCTPFrame>());
}
