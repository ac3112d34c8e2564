/*
 * Shows the parameter form of the practice report and hands the chosen keys to a stored procedure.
 * The lists depend on one another: the year decides the terms and faculties, year and faculty the
 * groups, term and group the practices. The change handlers read the keys with ChosenKey and pass
 * them to the fill methods, which build the queries. Refilling terms, groups or practices marks
 * the report as not ready, and choosing a practice marks it ready. CheckParams refuses a missing
 * group, term or practice, and BuildData sends all five keys in one call.
 */
#include "rptpracticeresultunit.h"

#include "Format.h"
#include "ProgramMessages.h"
#include "ReportGridFrameParts.h"
#include "xpDataModuleUnit.h"

#include <QGridLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Serves as the title on the form and as the registered name, so the two stay the same.
const char16_t *const kPracticeCaption = u"Результаты проведения практики (стажировки)";

// The groups of a school year whose curriculum (their intake's, their
// specialty's) plans a practice in a term of their course.
const char *const kPracticeGroupJoins =
    " join groupname g on g.gid = gh.gid left join cathedras cs on cs.idcathedra = g.idcathedra"
    " join educationyears ey on ey.number = gh.year join termslist tl on tl.eyid=ey.eyid"
    " join studyyears2curriculum s2c on s2c.syid=g.syid join curriculum clm on clm.idcurriculum = s2c.idcurriculum"
    " join qualif_demands q on q.q_demand_id = clm.q_demand_id and q.mpid=g.f_militaryprofession"
    " join q_demand_practice p on p.q_demand_id = q.q_demand_id and p.tlid = tl.tlid";

// Refills a list without running its change handler: a refill of the terms
// or faculties leaves the lists below them as they are.
void quietFill(TcxComboBox *Combo, const QString &Sql, bool WithAll)
{
    Combo->SetEventsLocked(true, false);
    // The guard lifts the lock on every way out, including an exception from the query; a lock
    // left on would keep the list silent for the user's own choices.
    const auto unlock = qScopeGuard([Combo] { Combo->SetEventsLocked(false, false); });
    dataModule().FillComboFromSQL(Combo, Sql, WithAll, false);
}

int selectedInt(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    // Empty or non-numeric text becomes 0, the value the callers' coalesce gives for no match, so
    // 0 reads as nothing found.
    return text.trimmed().toInt();
}

} // namespace

TrptPracticeResult::TrptPracticeResult(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    cxLabel1 = NewReportTitle(this, QString::fromUtf16(kPracticeCaption));
    QPalette navy = cxLabel1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    cxLabel1->setPalette(navy);
    layout->addWidget(cxLabel1);
    auto *form = new QGridLayout;
    cbSchoolYear = NewReportCombo(this, "cbSchoolYear", 200);
    cbSemester = NewReportCombo(this, "cbSemester", 260);
    cbFaculty = NewReportCombo(this, "cbFaculty", 320);
    cbGroup = NewReportCombo(this, "cbGroup", 160);
    cbCourse = NewReportCombo(this, "cbCourse", 320);
    int row = 0;
    // The order of the pairs is the order of the rows on the form.
    for (const auto &[caption, control] :
         std::initializer_list<std::pair<QString, QWidget *>>{{QStringLiteral("Учебный год"), cbSchoolYear},
                                                              {QStringLiteral("Учебный период"), cbSemester},
                                                              {QStringLiteral("Факультет"), cbFaculty},
                                                              {QStringLiteral("Группа"), cbGroup},
                                                              {QStringLiteral("Дисциплина"), cbCourse}}) {
        form->addWidget(NewReportCaption(this, caption, control), row, 0);
        form->addWidget(control, row, 1);
        ++row;
    }
    // The empty third column takes the spare width and the stretch below takes the spare height,
    // which keeps the lists at the top left.
    form->setColumnStretch(2, 1);
    layout->addLayout(form);
    layout->addStretch(1);

    // Connected once all five lists exist, because the handlers read and refill lists other than
    // their own.
    cbSchoolYear->Properties()->setOnChange([this](QObject *) { cbSchoolYearChange(); });
    cbFaculty->Properties()->setOnChange([this](QObject *) { cbFacultyChange(); });
    // Term and group share a handler, since the practices depend on both.
    cbSemester->Properties()->setOnChange([this](QObject *) { cbGroupChange(); });
    cbGroup->Properties()->setOnChange([this](QObject *) { cbGroupChange(); });
    cbCourse->Properties()->setOnChange([this](QObject *) { cbCourseChange(); });
}

void TrptPracticeResult::Init(int AReportNumber)
{
    TReportFrame::Init(AReportNumber);
    SetReady(false);
    // Years come first: the next two calls read the key of the year selected here.
    FillYears();
    FillTerms(ChosenKey(cbSchoolYear));
    FillFaculties(ChosenKey(cbSchoolYear));
}

void TrptPracticeResult::FillYears()
{
    dataModule().FillComboFromSQL(cbSchoolYear, QStringLiteral("select xp_key,name from school_year order by begdate desc"),
                                  false, false);
    // min settles on one key if years overlap, and coalesce gives 0 when today falls in none.
    const int current = selectedInt(QStringLiteral(
        "select coalesce((select min(xp_key) from school_year where NOW() between begdate and enddate),0)"));
    // Without a current year the first entry is taken, which is the latest by begdate; an empty
    // list gets -1.
    const int index = current != 0 ? IndexOfItemId(*cbSchoolYear, current, -1) : (cbSchoolYear->count() > 0 ? 0 : -1);
    SetComboIndex(cbSchoolYear, index, true);
}

void TrptPracticeResult::FillTerms(int Year)
{
    quietFill(cbSemester, xp::format(QStringLiteral("select trmid,title from terms where year=%d order by title"), {Year}),
              false);
    // The term dates are text in day.month.year form, hence to_date; compared as text they would
    // sort by day first.
    const int current = selectedInt(
        xp::format(QStringLiteral("select coalesce((select min(trmid) from terms where year=%d and NOW() between "
                                  "to_date(term_begin,'dd.mm.yyyy') and to_date(term_end,'dd.mm.yyyy')),0)"),
                   {Year}));
    // In a past or future year no term holds today, so current is 0 and the first term by title is
    // taken.
    int index = current != 0 ? IndexOfItemId(*cbSemester, current, -1) : -1;
    if (index < 0 && cbSemester->count() > 0)
        index = 0;
    SetComboIndex(cbSemester, index, true);
    // The practice still shown may belong to another term, so the report waits for a new choice.
    SetReady(false);
}

// A group counts for its own faculty or, where that is null, for the faculty of its cathedras row.
// Only the specialty is matched here, without the intake's curriculum that FillGroups also
// requires, so a listed faculty can turn out to have no groups.
void TrptPracticeResult::FillFaculties(int Year)
{
    quietFill(
        cbFaculty,
        xp::format(QStringLiteral("select f.idFaculty, f.faculty from faculty f where f.idfaculty in (select "
                                  "coalesce(g.idfaculty, cs.faculty) from group_history gh join groupname g on g.gid = "
                                  "gh.gid left join cathedras cs on cs.idcathedra = g.idcathedra join educationyears ey "
                                  "on ey.number = gh.year join termslist tl on tl.eyid=ey.eyid join qualif_demands q on "
                                  "q.mpid = g.f_militaryprofession join q_demand_practice p on p.q_demand_id = "
                                  "q.q_demand_id and p.tlid = tl.tlid where gh.school_year=%d) order by f.faculty"),
                   {Year}),
        true);
    SetComboIndex(cbFaculty, cbFaculty->count() > 0 ? 0 : -1, true);
}

void TrptPracticeResult::FillGroups(int Faculty, int Year)
{
    // Faculty 0 makes the second condition true for every group. The joins can give a group
    // several rows, one for each planned practice, and group by reduces them to one. The joined
    // text passes through xp::format as well, so kPracticeGroupJoins must stay free of percent
    // signs, and the query has to keep the alias gh that the joins refer to.
    dataModule().FillComboFromSQL(
        cbGroup,
        xp::format(QStringLiteral("select gh.gid, gh.name from group_history gh") + QLatin1String(kPracticeGroupJoins)
                       + QStringLiteral(" where gh.school_year=%0:d and (coalesce(g.idfaculty,cs.faculty)=%1:d or "
                                        "%1:d=0) group by gh.gid, gh.name order by gh.name"),
                   {Year, Faculty}),
        false, false);
    SetReady(false);
}

// A group in course 3 and a term with one finished term before it in the year give 2 * (3 - 1) + 1
// + 1 = 6, compared as text with the number in termslist. The formula counts two terms for each
// earlier course. The course comes from the group's history for the year of the chosen term, not
// from the year list, so a group without a row for that year gets no practices.
void TrptPracticeResult::FillPractices(int Term, int Group)
{
    // The group's term-list entry: its course's first, plus the terms of the
    // school year ended by the chosen term's start.
    dataModule().FillComboFromSQL(
        cbCourse,
        xp::format(QStringLiteral("select distinct crs.cid, crs.title from groupname g join terms t on true join "
                                  "group_history gh on gh.gid = g.gid and gh.school_year = t.year join "
                                  "studyyears2curriculum s2c on s2c.syid = g.syid join curriculum clm on "
                                  "clm.idcurriculum = s2c.idcurriculum join qualif_demands q on q.q_demand_id = "
                                  "clm.q_demand_id and q.mpid = g.f_militaryprofession join q_demand_practice p on "
                                  "p.q_demand_id = q.q_demand_id join termslist tl on tl.tlid = p.tlid join courses "
                                  "crs on crs.cid = p.cid where tl.\"number\" = (2 * (gh.year - 1) + 1 + (select "
                                  "count(*) from terms o where o.year = t.year and to_date(o.term_end,'dd.mm.yyyy') <= "
                                  "to_date(t.term_begin,'dd.mm.yyyy')))::text and t.trmid=%d and g.gid=%d order by "
                                  "crs.title, crs.cid"),
                   {Term, Group}),
        false, false);
    SetReady(false);
}

void TrptPracticeResult::cbSchoolYearChange()
{
    // The report also becomes not ready on a change of year, through FillTerms.
    const int year = ChosenKey(cbSchoolYear);
    FillTerms(year);
    FillFaculties(year);
}

void TrptPracticeResult::cbFacultyChange()
{
    FillGroups(ChosenKey(cbFaculty), ChosenKey(cbSchoolYear));
}

void TrptPracticeResult::cbGroupChange()
{
    FillPractices(ChosenKey(cbSemester), ChosenKey(cbGroup));
}

void TrptPracticeResult::cbCourseChange()
{
    // Passes the result both ways, so losing the selection switches the report off again.
    SetReady(ChosenKey(cbCourse) > 0);
}

bool TrptPracticeResult::CheckParams()
{
    if (!TReportFrame::CheckParams())
        return false;
    const auto fail = [](const QString &text) {
        program_messages::Warning(text);
        return false;
    };
    // The first missing choice ends the check, so one message appears at a time. The faculty is
    // not tested, because 0 is a valid choice there and stands for all groups in FillGroups.
    if (ChosenKey(cbGroup) <= 0)
        return fail(QStringLiteral("Выберите группу"));
    if (ChosenKey(cbSemester) <= 0)
        return fail(QStringLiteral("Выберите учебный период"));
    if (ChosenKey(cbCourse) <= 0)
        return fail(QStringLiteral("Выберите практику"));
    return true;
}

void TrptPracticeResult::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    // All five arguments are integers, so two swapped ones would raise no type error; keep the
    // order year, term, faculty, group, practice.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("call xp_fill_report_practice_result(%d,%d,%d,%d,%d);"),
                                       {ChosenKey(cbSchoolYear), ChosenKey(cbSemester), ChosenKey(cbFaculty),
                                        ChosenKey(cbGroup), ChosenKey(cbCourse)}));
}

void RegisterPracticeResultFrame()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kPracticeCaption), 7362,
                                  TReportFrameClass::of<TrptPracticeResult>());
}
