/*
 * Collects a period, scope filters and a report kind, and turns them into print variables plus one
 * SQL batch for report 121. The chosen item of cbReportType becomes m_kind, which both selects the
 * summary statement and goes to the print form as PageShow. CanShowReport checks the period
 * inputs, then BuildData sets the variables and runs the batch. The batch first calls a server
 * function with the bounds and filter keys, then builds tmp_rep_jc_added from tmp_rep_jc, so the
 * two steps cannot be swapped.
 */
#include "Report_JournalCertificationsFrameUnit.h"

#include "Clock.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "ReportGridFrameParts.h"
#include "ReportPeriodUnit.h"
#include "TUniversalFilters.h"
#include "xpDataModuleUnit.h"
#include "xpDateChecks.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char16_t *const kJournalCertificationsCaption = u"Список отчётов по итогам учёбы слушателей (курсантов)";

// The position of an entry in the array below is also its item index in cbReportType, so text and
// code move together when entries are reordered. Item 0 gives code 20 and item 7 gives code 12.
struct TReportKind
{
    const char16_t *text;
    int code;
};

// The items of cbReportType with their kind codes.
const TReportKind kReportKinds[] = {
    {u"Итоги учёбы слушателей академии по спискам", 20},
    {u"Итоги учёбы слушателей академии по группам", 19},
    {u"Итоги учебы слушателей по группам (рейтинг групп)", 18},
    {u"Итоги учёбы слушателей академии по спискам (алфавитка)", 17},
    {u"Итоги учёбы слушателей академии по факультетам (рейтинг фак.)", 16},
    {u"Итоги учёбы слушателей академии по курсам", 15},
    {u"Итоги учёбы слушателей академии по специальностям", 14},
    {u"Список слушателей академии, имеющих средний балл ниже 3,7", 12},
    {u"Список слушателей-кандидатов на получение диплома с отличием", 11},
    {u"Список слушателей-кандидатов на медаль Тирса", 10},
    {u"Сведения по слушателям, получившим неудовлетворительные оценки на зачётах и экзаменах", 8},
    {u"Сведения по слушателям, имеющим академические задолженности по уважительным причинам", 7},
    {u"Список неаттестованных слушателей - форма 1", 6},
    {u"Список неаттестованных слушателей - форма 2", 5},
    {u"Итоги учёбы слушателей академии по кафедрам и дисциплинам", 2},
};

// The grade statistics of the rows of a group (grades are texts; grade '1'
// counts in the average grade but not in avg).
const char *const kStatistics =
    "sum(CASE WHEN jc.grade IN ('5','4','3','2','1') THEN jc.grade::integer END) / "
    "nullif(count(*) FILTER (WHERE jc.grade IN ('5','4','3','2','1')), 0) AS average_grade, "
    "count(*) FILTER (WHERE jc.grade IN ('5','4','3','2','1')) AS gradescount, "
    "count(*) FILTER (WHERE jc.grade = '5') AS fivecount, count(*) FILTER (WHERE jc.grade = '4') AS fourcount, "
    "count(*) FILTER (WHERE jc.grade = '3') AS threecount, count(*) FILTER (WHERE jc.grade = '2') AS twocount, "
    "coalesce(sum(CASE WHEN jc.grade IN ('5','4','3','2') THEN jc.grade::numeric END) / "
    "nullif(count(*) FILTER (WHERE jc.grade IN ('5','4','3','2')), 0), 0) AS avg, "
    "count(*) FILTER (WHERE jc.grade = 'зач.') AS approvedcount, "
    "count(*) FILTER (WHERE jc.grade = 'незач.') AS notapprovedcount, "
    "count(*) FILTER (WHERE jc.grade = 'н') AS nopasscount";

// The learner's rank from his personal file.
const char *const kRankJoin =
    " LEFT JOIN LATERAL (SELECT mr.short_title FROM xp_personal_file pf JOIN military_rank mr ON "
    "mr.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = jc.mid ORDER BY pf.xp_pf_id LIMIT 1) rk ON true";

// Gives one row per learner within a group, course and faculty, so a learner with entries under
// two groups gets two rows. The number in sorting follows the name first, while the rows
// themselves come by course, faculty and group. good_grades is the rounded percentage of 5 and 4
// among the numeric grades: 5, 5, 4 and 3 give 3 * 100.0 / 4 = 75. Without numeric grades nullif
// turns the divisor into null, so the result is null instead of a division error.
QString learnerTemplate()
{
    return QStringLiteral("SELECT row_number() OVER (ORDER BY t.fio, t.course, t.facultyshortname, t.groupname) AS "
                          "sorting, t.* FROM (SELECT jc.mid, rk.short_title AS rank, jc.groupname, jc.course, "
                          "jc.facultyshortname, xp_f_get_mid_fio(jc.mid, 1) AS fio, ")
           + QString::fromUtf8(kStatistics)
           + QStringLiteral(", round(count(*) FILTER (WHERE jc.grade IN ('5','4')) * 100.0 / nullif(count(*) FILTER "
                            "(WHERE jc.grade IN ('5','4','3','2','1')), 0)) AS good_grades FROM tmp_rep_jc jc")
           + QLatin1String(kRankJoin)
           + QStringLiteral(" GROUP BY jc.mid, rk.short_title, jc.groupname, jc.course, jc.facultyshortname) t "
                            "ORDER BY t.course, t.facultyshortname, t.groupname, t.fio");
}

// Groups by studytime as well, so entries with different study times give separate rows for the
// same learner. The outer WHERE is applied before row_number, which keeps the numbers consecutive
// from 1 under the limit. Marks 4, 4, 3 average 3.67 and stay below 3.7, while 4, 4, 4, 3 average
// 3.75 and drop out. ORDER BY 1 refers to the first output column, sorting.
QString studyTimeTemplate(bool BelowLimit)
{
    return QStringLiteral("SELECT row_number() OVER (ORDER BY t.facultyshortname, t.course, t.avg DESC) AS sorting, t.* "
                          "FROM (SELECT jc.mid, rk.short_title AS rank, jc.groupname, jc.course, jc.facultyshortname, "
                          "xp_f_get_mid_fio(jc.mid, 1) AS fio, jc.studytime, ")
           + QString::fromUtf8(kStatistics) + QStringLiteral(" FROM tmp_rep_jc jc") + QLatin1String(kRankJoin)
           + QStringLiteral(" GROUP BY jc.mid, rk.short_title, jc.groupname, jc.course, jc.facultyshortname, "
                            "jc.studytime) t ")
           + (BelowLimit ? QStringLiteral("WHERE t.avg < 3.7 ") : QString()) + QStringLiteral("ORDER BY 1");
}

// Columns serves as both the select list and the GROUP BY list, so it must hold plain jc. columns
// without aliases. Sorting and Order are read outside the subquery and therefore use the t.
// prefix; an Order of "1" means the sorting column. Learners are counted with DISTINCT because one
// learner can have many entries in a group. Each arg call fills only its own literal: %1 is
// Sorting in the first one and Columns in the last.
QString groupedTemplate(const QString &Columns, const QString &Sorting, const QString &Order)
{
    return QStringLiteral("SELECT row_number() OVER (ORDER BY %1) AS sorting, t.* FROM (SELECT %2, count(DISTINCT "
                          "jc.mid) AS peoplecount, ")
               .arg(Sorting, Columns)
           + QString::fromUtf8(kStatistics) + QStringLiteral(" FROM tmp_rep_jc jc GROUP BY %1) t ORDER BY %2").arg(Columns, Order);
}

// The entries whose grade is a value of the grade list; ValueCondition
// restricts the value's row, EntryCondition the entry.
QString entryTemplate(const QString &ValueCondition, const QString &EntryCondition)
{
    // ValueCondition lands inside the EXISTS and EntryCondition after it, so a non-empty one must
    // begin with " AND". EXISTS keeps an entry single even if several rows of the grade list share
    // its value. The lateral join takes the earliest transfer after the certification date with
    // one of the three statuses, and ON true keeps entries that have none. last_grade falls back
    // to the original grade when there was no retake.
    return QStringLiteral("SELECT row_number() OVER (ORDER BY t.fio, t.course_name) AS sorting, t.* FROM (SELECT "
                          "xp_f_get_mid_fio(jc.mid, 1) AS fio, rk.short_title AS rank, jc.groupname, jc.course, "
                          "jc.grade, coalesce(mc.name, nullif(c.alias, ''), c.title) AS course_name, jc.typename, "
                          "coalesce(rj.jnumber, jc.jnumber) AS jnumber, jc.datereatke, coalesce(jc.graderetake, "
                          "jc.grade) AS last_grade, tr.prikaz AS ordernum, to_char(tr.xp_date, 'DD.MM.YYYY') AS "
                          "xp_date, to_char(jc.certdate, 'DD.MM.YYYY') AS certdate FROM tmp_rep_jc jc")
           + QLatin1String(kRankJoin)
           + QStringLiteral(" LEFT JOIN courses c ON c.cid = jc.cid LEFT JOIN meta_course mc ON mc.id = c.meta_course "
                            "LEFT JOIN journalcertification rj ON rj.jcid = jc.root_jcid LEFT JOIN LATERAL (SELECT "
                            "gt.prikaz, gt.xp_date FROM groupuser_transfer gt WHERE gt.mid = jc.mid AND gt.xp_date > "
                            "jc.certdate AND gt.xp_status IN (1, 4, 6) ORDER BY gt.xp_date, gt.xp_key LIMIT 1) tr ON "
                            "true WHERE EXISTS (SELECT 1 FROM schedule_grades_values v WHERE v.value = jc.grade")
           + ValueCondition + QStringLiteral(")") + EntryCondition + QStringLiteral(") t ORDER BY 1");
}

} // namespace

TReport_JournalCertificationsFrame::TReport_JournalCertificationsFrame(QWidget *Owner, int AReportNumber,
                                                                       int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewReportTitle(this, QString::fromUtf16(kJournalCertificationsCaption)));
    edtSchoolYear = NewReportCombo(this, "edtSchoolYear", 200);
    edtSemester = NewReportCombo(this, "edtSemester", 260);
    edtFaculty = NewReportCombo(this, "edtFaculty", 260);
    edtCathedra = NewReportCombo(this, "edtCathedra", 320);
    edtEducationYear = NewReportCombo(this, "edtEducationYear", 120);
    edtGroup = NewReportCombo(this, "edtGroup", 160);
    cbReportType = NewReportCombo(this, "cbReportType", 560);
    for (const TReportKind &kind : kReportKinds)
        cbReportType->addItem(QString::fromUtf16(kind.text));
    // Item 0 carries code 20, the initial value of m_kind, so the list and the field agree before
    // any handler is connected.
    cbReportType->SetItemIndex(0);
    edtDateFrom = new TcxDateEdit(this);
    edtDateFrom->setObjectName(QStringLiteral("edtDateFrom"));
    edtDateTo = new TcxDateEdit(this);
    edtDateTo->setObjectName(QStringLiteral("edtDateTo"));
    // The three buttons stand in for the captions of the period rows. They share one parent, so Qt
    // makes them mutually exclusive, and checking the first one below means a period mode is
    // chosen from the start.
    const auto radio = [this](const char *name, const QString &text) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    lblSchoolYearTitle = radio("lblSchoolYearTitle", QStringLiteral("Учебный год"));
    lblSchoolYearTitle->setChecked(true);
    lblSemester = radio("lblSemester", QStringLiteral("Семестр"));
    lblDateFrom = radio("lblDateFrom", QStringLiteral("Период с"));

    auto *form = new QGridLayout;
    form->addWidget(lblSchoolYearTitle, 0, 0);
    form->addWidget(edtSchoolYear, 0, 1, Qt::AlignLeft);
    form->addWidget(lblSemester, 1, 0);
    form->addWidget(edtSemester, 1, 1, Qt::AlignLeft);
    auto *dates = new QHBoxLayout;
    dates->addWidget(edtDateFrom);
    dates->addWidget(NewReportCaption(this, QStringLiteral("по"), edtDateTo));
    dates->addWidget(edtDateTo);
    dates->addStretch(1);
    form->addWidget(lblDateFrom, 2, 0);
    form->addLayout(dates, 2, 1);
    // Rows 0 to 2 hold the three period modes, so the remaining filters start at row 3.
    int row = 3;
    for (const auto &[caption, control] :
         std::initializer_list<std::pair<QString, QWidget *>>{{QStringLiteral("Факультет"), edtFaculty},
                                                              {QStringLiteral("Кафедра"), edtCathedra},
                                                              {QStringLiteral("Курс"), edtEducationYear},
                                                              {QStringLiteral("Группа"), edtGroup},
                                                              {QStringLiteral("Вид отчёта"), cbReportType}}) {
        form->addWidget(NewReportCaption(this, caption, control), row, 0);
        form->addWidget(control, row, 1, Qt::AlignLeft);
        ++row;
    }
    // The empty third column takes the spare width, which keeps the combos next to their captions.
    form->setColumnStretch(2, 1);
    layout->addLayout(form);
    layout->addStretch(1);

    // Connected after the items and the first index are set, so building the frame calls none of
    // these handlers; Init does the first fill of the dependent lists.
    cbReportType->Properties()->setOnChange([this](QObject *) { cbReportTypePropertiesChange(); });
    edtEducationYear->Properties()->setOnChange([this](QObject *) { edtEducationYearPropertiesChange(); });
    edtSchoolYear->Properties()->setOnChange([this](QObject *) { edtSchoolYearPropertiesChange(); });
}

// An index outside the table, such as the -1 of a combo with nothing chosen, gives 0 instead of
// reading past the array.
int TReport_JournalCertificationsFrame::KindOfItem(int Item)
{
    return Item >= 0 && Item < int(std::size(kReportKinds)) ? kReportKinds[Item].code : 0;
}

// Several kinds share a statement and differ only in the PageShow value: 20 and 11, for instance,
// get identical SQL. Kinds 17 and 12 differ by the average limit alone. A code without a case
// gives an empty string.
QString TReport_JournalCertificationsFrame::KindTemplate(int Kind)
{
    switch (Kind) {
    case 20: case 11: case 10: case 6: case 5: case 2:
        return learnerTemplate();
    case 17: case 12:
        return studyTimeTemplate(Kind == 12);
    case 14:
        // The number ranks groups by average grade within a specialization, ascending, while the
        // rows are output by specialization, course, faculty and group, so the numbers need not
        // run in row order.
        return groupedTemplate(QStringLiteral("jc.groupname, jc.course, jc.facultyshortname, jc.milshortname, "
                                              "jc.specialization"),
                               QStringLiteral("t.milshortname, t.specialization, t.average_grade, t.course, "
                                              "t.facultyshortname, t.groupname"),
                               QStringLiteral("t.specialization, t.course, t.facultyshortname, t.groupname"));
    case 15:
        return groupedTemplate(QStringLiteral("jc.course, jc.facultyshortname"),
                               QStringLiteral("t.facultyshortname, t.average_grade, t.course"), QStringLiteral("1"));
    case 16:
        return groupedTemplate(QStringLiteral("jc.facultyshortname"), QStringLiteral("t.avg DESC"), QStringLiteral("1"));
    case 18:
        return groupedTemplate(QStringLiteral("jc.groupname, jc.course, jc.facultyshortname"), QStringLiteral("t.avg DESC"),
                               QStringLiteral("1"));
    case 19:
        // Unlike kind 18, the faculty is not part of the grouping, so groups with the same name
        // and course are summed into one row even across faculties.
        return groupedTemplate(QStringLiteral("jc.groupname, jc.course"), QStringLiteral("t.avg DESC"), QStringLiteral("1"));
    case 8:
        return entryTemplate(QString(), QStringLiteral(" AND jc.grade IN ('1', '2')"));
    case 7:
        // A null absent_sign counts as 0, so a grade value passes only when its sign is explicitly
        // non-zero and good_reason is 1.
        return entryTemplate(QStringLiteral(" AND v.good_reason = 1 AND coalesce(v.absent_sign, 0) <> 0"), QString());
    default:
        return QString();
    }
}

// Resets the frame to its defaults. The school year, faculty and course lists are filled before
// the dependent ones, because the group list is chosen by the keys of all three.
void TReport_JournalCertificationsFrame::Init(int AReportNumber)
{
    TReportFrame::Init(AReportNumber);
    m_kind = 20;
    cbReportType->SetItemIndex(0);
    TUniversalFilters &filters = *UniversalFilters();
    filters.FillSchoolYears(edtSchoolYear);
    SetComboIndex(edtSchoolYear, IndexOfItemId(*edtSchoolYear, filters.CurrentSchoolYear(), 0), true);
    filters.FillFaculties(edtFaculty, true, false);
    filters.FillCathedras(edtCathedra, true, false);
    filters.FillCourses(edtEducationYear, true, false);
    // Called directly so that the groups and terms are filled for the chosen year even if setting
    // the index above raised no change.
    edtSchoolYearPropertiesChange();
    const QDate today = xp::today();
    // addMonths clamps to the last day of a shorter month, so on 31 March the period starts on the
    // last day of February.
    edtDateFrom->setDate(today.addMonths(-1));
    edtDateTo->setDate(today);
    SetReady(true);
}

void TReport_JournalCertificationsFrame::cbReportTypePropertiesChange()
{
    m_kind = KindOfItem(cbReportType->currentIndex());
}

void TReport_JournalCertificationsFrame::FillGroups()
{
    UniversalFilters()->FillGroups(edtGroup, ChosenKey(edtSchoolYear), ChosenKey(edtEducationYear),
                                   ChosenKey(edtFaculty), true, false);
}

void TReport_JournalCertificationsFrame::edtEducationYearPropertiesChange()
{
    FillGroups();
}

// Both lists depend on the school year: groups through FillGroups, terms by the year key alone. A
// change of course refills only the groups.
void TReport_JournalCertificationsFrame::edtSchoolYearPropertiesChange()
{
    FillGroups();
    UniversalFilters()->FillTerms(edtSemester, ChosenKey(edtSchoolYear));
}

bool TReport_JournalCertificationsFrame::CanShowReport()
{
    // Only the checked period mode is tested, so bad dates do not block a report by term or year.
    // isVisible is also false while a parent is hidden, so no warning is raised about inputs the
    // user cannot see.
    if (lblDateFrom->isChecked() && edtDateFrom->isVisible() && edtDateTo->isVisible()
        && !CheckPeriodEdits(edtDateFrom, edtDateTo, program_messages::Warning))
        return false;
    // An index below 0 means that no term is chosen; the focus moves to the combo so the user can
    // correct it at once.
    if (lblSemester->isChecked() && edtSemester->isVisible() && edtSemester->currentIndex() < 0) {
        program_messages::Warning(QStringLiteral("Выберите семестр."));
        edtSemester->setFocus();
        return false;
    }
    return true;
}

// The frame is ready whatever is chosen; missing or wrong input is caught later by CanShowReport.
void TReport_JournalCertificationsFrame::UpdateReadyState()
{
    SetReady(true);
}

// Builds the scope wording in two grammatical forms. A chosen group overrides everything else;
// otherwise the course comes first, followed by the cathedra, else the faculty, else the kind of
// institution. Index 0 or -1 in these combos counts as no restriction.
void TReport_JournalCertificationsFrame::GetScopeTexts(QString &Scope, QString &Scope2) const
{
    if (edtGroup->currentIndex() >= 1) {
        Scope = Scope2 = edtGroup->currentText();
        return;
    }
    Scope.clear();
    Scope2.clear();
    const bool course = edtEducationYear->currentIndex() > 0;
    if (course)
        Scope = Scope2 = edtEducationYear->currentText();
    const TcxComboBox *division = edtCathedra->currentIndex() > 0 ? edtCathedra
                                  : edtFaculty->currentIndex() > 0 ? edtFaculty
                                                                   : nullptr;
    if (division) {
        // The separating space is added even without a course, so Scope may start with one.
        Scope += u' ' + division->currentText();
        Scope2 = Scope;
        return;
    }
    // Category 0 is an academy, 1 an institute, and any other value a school. The two texts differ
    // only when no course is chosen: category 0 then gives " академии" in Scope and "академию" in
    // Scope2. With a course both hold the course followed by " академии".
    const int category = GetOptionInt(QStringLiteral("OrganizationCategory"), 0);
    Scope += category == 0 ? QStringLiteral(" академии") : category == 1 ? QStringLiteral(" института")
                                                                         : QStringLiteral(" училища");
    Scope2 = course ? Scope
                    : category == 0 ? QStringLiteral("академию")
                    : category == 1 ? QStringLiteral("институт")
                                    : QStringLiteral("училище");
}

void TReport_JournalCertificationsFrame::SetVariables(TxpMemParamManager &Variables)
{
    Variables.SetParam(QStringLiteral("PageShow"), m_kind);
    QString period;
    if (lblSemester->isChecked())
        period = QStringLiteral("за ") + edtSemester->currentText();
    else if (lblDateFrom->isChecked())
        period = QStringLiteral("за период с ") + edtDateFrom->Date().toString(QStringLiteral("dd.MM.yyyy"))
                 + QStringLiteral(" по ") + edtDateTo->Date().toString(QStringLiteral("dd.MM.yyyy"));
    else
        period = QStringLiteral("за ") + edtSchoolYear->currentText() + QStringLiteral(" год");
    Variables.SetParam(QStringLiteral("Period"), period + QStringLiteral("\r\n"));
    QString scope;
    QString scope2;
    GetScopeTexts(scope, scope2);
    Variables.SetParam(QStringLiteral("Scope"), scope);
    Variables.SetParam(QStringLiteral("Scope2"), scope2);
}

// Takes the bounds from the date edits in the period mode, and otherwise from GetReportPeriod for
// the term or the whole school year.
QString TReport_JournalCertificationsFrame::FillDataBatch() const
{
    QString from;
    QString to;
    if (lblDateFrom->isChecked()) {
        from = SqlDateLiteral(edtDateFrom->Date());
        to = SqlDateLiteral(edtDateTo->Date());
    } else {
        TDateTime start = 0;
        TDateTime end = 0;
        QString title;
        const bool term = lblSemester->isChecked();
        // Mode 1 goes with the term key; a school year passes 0 for both. The title is an output
        // the call requires, but it is not used here.
        GetReportPeriod(start, end, title, ChosenKey(edtSchoolYear), term ? ChosenKey(edtSemester) : 0, 0, term ? 1 : 0,
                        QString());
        from = SqlDateLiteral(start);
        to = SqlDateLiteral(end);
    }
    // The date literals come ready-made from SqlDateLiteral and are inserted as they are. The keys
    // go in the order group, course, faculty, a fixed 0, cathedra, so the fixed 0 must keep its
    // place before the last one. DROP TABLE IF EXISTS lets the report be built again in the same
    // session, where the previous temporary table may still exist.
    return xp::format(QStringLiteral("SELECT xp_fill_report_journalcertification_complex(%0:s,%1:s,%2:d,%3:d,%4:d,0,%5:d);"),
                      {from, to, ChosenKey(edtGroup), ChosenKey(edtEducationYear), ChosenKey(edtFaculty),
                       ChosenKey(edtCathedra)})
           + QStringLiteral("\r\n DROP TABLE IF EXISTS tmp_rep_jc_added;  CREATE TEMPORARY TABLE tmp_rep_jc_added AS ")
           + KindTemplate(m_kind);
}

void TReport_JournalCertificationsFrame::FillData()
{
    dataModule().ExecuteSQL(FillDataBatch());
}

void TReport_JournalCertificationsFrame::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    SetVariables(Variables);
    // Other report numbers get the variables but run no SQL here. The number matches the one used
    // in RegisterReport_JournalCertificationsFrame.
    if (AReportNumber == 121)
        FillData();
    SetReady(true);
}

void RegisterReport_JournalCertificationsFrame()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kJournalCertificationsCaption), 121,
                                  TReportFrameClass::of<TReport_JournalCertificationsFrame>());
}
