// The exam timetable view and its print.

#include "xpExamScheduleLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The joins of the list and of the print: %0:d the period, %1:d the type
// (0 both, 1 consultations, 2 forms of attestation), %2:d the faculty,
// %3:d the course (0 for all). A subgroup's lesson counts for its owner
// group.
const char *const ExamJoins =
    "from vw_schedule v \r\n"
    "join qdm_schedule s on s.sheid = v.sheid \r\n"
    "join eventtools e on e.typeid = s.pair_type_id \r\n"
    "  and ((%1:d = 2 and e.trmtid > 0) or (%1:d = 1 and e.typeid = 89) \r\n"
    "       or (%1:d = 0 and (e.trmtid > 0 or e.typeid = 89))) \r\n"
    "join periods p on p.lid = s.period \r\n"
    "join courses c on c.cid = s.cid \r\n"
    "join groupname g on g.gid = s.gid \r\n"
    "left join groupname og on og.gid = g.owner_gid \r\n"
    "join groupname g3 on g3.gid = coalesce(og.gid, g.gid) \r\n"
    "join group_history gh on gh.gid = g3.gid and gh.school_year = v.school_year \r\n"
    "  and (%3:d = 0 or gh.year = %3:d) \r\n"
    "left join cathedras cs on cs.idcathedra = g3.idcathedra \r\n"
    "left join faculty f on f.idfaculty = coalesce(g3.idfaculty, cs.faculty) \r\n";

// Unnest with ordinality numbers the array elements, so the names come out in the order the ids
// hold in teacher_mid and not in the order of the people table. The subquery reads alias s of
// ExamJoins, so it can only stand in a select over those joins. An id without a people row drops
// out; with no names at all the result is null.
const char *const ExamTeachers =
    "(select string_agg(xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 1), ', ' order by m.n) \r\n"
    "   from unnest(s.teacher_mid) with ordinality m(mid, n) join people pp on pp.mid = m.mid)";
// Built like the teacher list: room names in the order of the rid array, and null when the lesson
// has no room.
const char *const ExamRooms =
    "(select string_agg(r.short_name, ', ' order by m.n) \r\n"
    "   from unnest(s.rid) with ordinality m(rid, n) join rooms r on r.rid = m.rid)";
// A faculty of 0 switches its condition off, but the period has no such wildcard: 0 is compared
// like any other term id.
const char *const ExamWhere = "where v.trmid = %0:d and (%2:d = 0 or f.idfaculty = %2:d) \r\n";

// The combo belongs to Parent, but the caller still has to add it to the row, which is what sets
// its place on the screen.
TcxComboBox *examCombo(QWidget *Parent, const char *Name, int Width)
{
    auto *combo = new TcxComboBox(Parent);
    combo->setObjectName(QLatin1String(Name));
    combo->setMinimumWidth(Width);
    return combo;
}

} // namespace

// The base is built in its deferred form, so the filters and the print button can be created first
// and FinishLookCreate called once they exist.
TExamScheduleLookForm::TExamScheduleLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("ExamScheduleLookForm"));
    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(8, 4, 8, 4);
    auto label = [this, row](const char *Name, const QString &Text) {
        auto *l = new QLabel(Text, Panel1);
        l->setObjectName(QLatin1String(Name));
        row->addWidget(l);
        return l;
    };
    cxLabel1 = label("cxLabel1", QStringLiteral("Уч. год"));
    cbYear = examCombo(Panel1, "cbYear", 120);
    row->addWidget(cbYear);
    cxLabel2 = label("cxLabel2", QStringLiteral("период"));
    cbPeriod = examCombo(Panel1, "cbPeriod", 160);
    row->addWidget(cbPeriod);
    cxLabel3 = label("cxLabel3", QStringLiteral("тип"));
    cbType = examCombo(Panel1, "cbType", 140);
    // The position of an item is the type code pasted into ExamJoins, so the order is fixed: 0
    // both, 1 consultations, 2 forms of attestation. Picking the third item gives 2 and keeps the
    // lessons whose event type has trmtid above 0.
    cbType->addItems({QStringLiteral("все"), QStringLiteral("консультации"), QStringLiteral("экзамены/зачеты")});
    cbType->setCurrentIndex(0);
    row->addWidget(cbType);
    cxLabel4 = label("cxLabel4", QStringLiteral("Факультет"));
    cbFaculty = examCombo(Panel1, "cbFaculty", 160);
    row->addWidget(cbFaculty);
    cxLabel5 = label("cxLabel5", QStringLiteral("курс"));
    cbKurs = examCombo(Panel1, "cbKurs", 60);
    // Here too the position is the value: "все" sits at 0 and course N at N, so choosing "3"
    // filters on gh.year = 3. An item put in between would shift the courses after it.
    cbKurs->addItem(QStringLiteral("все"));
    for (int i = 1; i <= 6; ++i)
        cbKurs->addItem(QString::number(i));
    cbKurs->setCurrentIndex(0);
    row->addWidget(cbKurs);
    row->addStretch(1);
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, Panel1);

    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); });

    // The faculty shares the handler of the year, so a change of faculty also refills the period
    // list and selects a period again.
    for (TcxComboBox *combo : {cbYear, cbFaculty})
        combo->Properties()->setOnEditValueChanged([this](QObject *) {
            Guard(QStringLiteral("cbYearPropertiesEditValueChanged"), [this] { cbYearPropertiesEditValueChanged(); });
        });
    // These three feed the statement directly and have no dependent lists, so their handler does
    // nothing but reload the grid.
    for (TcxComboBox *combo : {cbPeriod, cbType, cbKurs})
        combo->Properties()->setOnEditValueChanged([this](QObject *) {
            Guard(QStringLiteral("cbPeriodPropertiesEditValueChanged"), [this] { cbPeriodPropertiesEditValueChanged(); });
        });

    FinishLookCreate();
    SetTableName(QStringLiteral("qdm_schedule"));
    SetKeyField(QStringLiteral("sheid"));
    SetParamText(QStringLiteral("examschedule"));
    ReadOnly = true;
    setWindowTitle(QStringLiteral("Расписание промежуточной аттестации"));

    // The handlers are already attached at this point, but m_loaded is still false, so filling and
    // selecting here does not make the period handler reload the grid.
    FillSchoolYearCombo(cbYear, false);
    QVariant year;
    // Looks for the school year that contains today. When there is none, the year combo stays as
    // the fill above left it.
    dataModule().GetValueFromSQL(year, QStringLiteral("SELECT xp_key FROM school_year WHERE main is null and NOW() BETWEEN "
                                              "begdate AND enddate"));
    if (!xp::varIsEmptyOrNull(year))
        SelectComboByKey(cbYear, year.toLongLong());
    FillDivisionsComboBox(cbFaculty, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, true,
                          !xpApp().ShowHidenDivisions);
}

// The order is the contract with ExamJoins and ExamWhere: %0 period, %1 type, %2 faculty, %3
// course. A combo without a selection has index -1 and is passed as 0. Consultations of the third
// course for all faculties give {period, 1, 0, 3}.
QVariantList TExamScheduleLookForm::filterValues() const
{
    const qint64 period = cbPeriod->currentIndex() < 0 ? 0 : GetSelectedKey(cbPeriod, 0);
    const qint64 faculty = cbFaculty->currentIndex() < 0 ? 0 : GetSelectedKey(cbFaculty, 0);
    return {period, std::max(0, cbType->currentIndex()), faculty, std::max(0, cbKurs->currentIndex())};
}

// The pieces are joined first and formatted once, so the numbered placeholders inside the shared
// constants are filled from the same four values, however often each occurs. The journal tables
// are left joined: a lesson that was never moved keeps one row with an empty "Перенос". The sheid
// column has to stay, as it is the key field set in the constructor.
void TExamScheduleLookForm::GetSQL(QString &SQL)
{
    // One row per transfer row of the lesson's exam sheet.
    SQL = xp::format(QStringLiteral("select v.sheid, v.lesson_date as \"Дата экзамена\", \r\n"
                                    "to_char(make_interval(mins => p.starttime), 'HH24:MI') as \"Время экзамена\", \r\n"
                                    "e.typename as \"Вид контроля\", c.title as \"Дисциплина\", gh.name as \"Группа\", \r\n")
                         + QLatin1String(ExamTeachers) + QStringLiteral(" as \"Преподаватель\", \r\n")
                         + QLatin1String(ExamRooms)
                         + QStringLiteral(" as \"Аудитория\", jh.date as \"Перенос\" \r\n")
                         + QLatin1String(ExamJoins)
                         + QStringLiteral("left join journalcertification jc on jc.f_qdm_schedule = v.sheid "
                                          "and jc.f_qdm_weeks = v.week_id \r\n"
                                          "left join journalcertification_history jh on jh.jcid = jc.jcid \r\n")
                         + QLatin1String(ExamWhere) + QStringLiteral("order by v.lesson_date, p.starttime"),
                     filterValues());
}

void TExamScheduleLookForm::SetAccess()
{
    // No rights lookup: the view is read-only for everyone.
    ReadOnlyView();
    // A button may be null, so each one is tested before it is disabled and hidden.
    for (TAdvGlowButton *b : {AddButton, DeleteButton, EditButton, CloneButton}) {
        if (b) {
            b->setEnabled(false);
            b->setVisible(false);
        }
    }
    ReadOnly = true;
}

// The flag is raised only after the base has finished showing, so filter events that arrive before
// that do not start a reload of their own.
void TExamScheduleLookForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    m_loaded = true;
}

void TExamScheduleLookForm::cbYearPropertiesEditValueChanged()
{
    const qint64 year = cbYear->currentIndex() < 0 ? 0 : GetSelectedKey(cbYear, 0);
    // With events locked, the refill does not run the period handler on a half-built list.
    cbPeriod->SetEventsLocked(true, false);
    // The text passes through xp::format, so the date pattern is written with doubled percent
    // signs and reaches the database as '%d.%m.%Y'.
    dataModule().SetComboItemsFromSQL(
        cbPeriod,
        xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE year = %0:d order by str_to_date(term_begin, "
                                  "'%%d.%%m.%%Y')"),
                   {year}),
        false, false);
    // Unlocked before a period is picked, so the selection below can reach the period handler,
    // which reloads the grid once the form is loaded.
    cbPeriod->SetEventsLocked(false, false);
    QVariant current;
    dataModule().GetValueFromSQL(current, xp::format(QStringLiteral("SELECT trmid FROM terms WHERE year=%d AND NOW() BETWEEN "
                                                            "to_date(term_begin, 'dd.mm.yyyy') AND "
                                                            "to_date(term_end, 'dd.mm.yyyy')"),
                                             {year}));
    // A past or future year has no term containing today, so its first item is taken, which is the
    // term that begins earliest. A year without terms leaves the period unselected.
    if (xp::varIsEmptyOrNull(current)) {
        if (cbPeriod->count() > 0)
            cbPeriod->SetItemIndex(0);
    } else {
        SelectComboByKey(cbPeriod, current.toLongLong());
    }
}

void TExamScheduleLookForm::cbPeriodPropertiesEditValueChanged()
{
    if (m_loaded)
        Refresh();
}

void TExamScheduleLookForm::PrintButtonClick()
{
    // Taken from the same filters as the grid, so the print covers the same lessons. It leaves out
    // the journal joins, so a lesson moved twice is not repeated for its transfers.
    const QVariantList values = filterValues();
    const QString create =
        xp::format(QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_exams AS \r\n"
                                  "select v.sheid, v.lesson_date as examdate, \r\n"
                                  "to_char(make_interval(mins => p.starttime), 'HH24:MI') as examtime, \r\n"
                                  "coalesce(nullif(trim(c.alias), ''), c.title) as predmet, gh.name as classname, \r\n"
                                  "gh.year as kurs, f.faculty as faculty, \r\n")
                       + QLatin1String(ExamTeachers) + QStringLiteral(" as exam_teachers, \r\n")
                       + QLatin1String(ExamRooms)
                       + QStringLiteral(" as exam_rooms, e.typename, xp_weekdays(s.day_of_week) as wday \r\n")
                       + QLatin1String(ExamJoins) + QLatin1String(ExamWhere)
                       + QStringLiteral("order by v.lesson_date, p.starttime"),
                   values);
    // A temporary table outlives the print for as long as the database session does, so the one
    // from an earlier print is dropped first; otherwise the second print would fail on the
    // existing name.
    TxpTransaction::RunBatch(dataModule(), {QStringLiteral("DROP TABLE IF EXISTS tmp_rpt_exams"), create});

    TxpMemParamManager params;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    QString shortName;
    // Without a user the name stays empty, and both name parameters are still set.
    if (user)
        dataModule().GetStringFromSQL(shortName, xp::format(QStringLiteral("select xp_f_get_mid_fio(%d, 1)"), {user->Mid}));
    params.SetParam(QStringLiteral("UserName"), shortName);
    params.SetParam(QStringLiteral("PrepodName"), shortName);
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("Period"), cbPeriod->currentText());
    params.SetParam(QStringLiteral("Year"), cbYear->currentText());
    // Type 0, both kinds together, is printed under the heading for exams; only 1 gets the one for
    // consultations. With nothing selected (-1) EType is not set.
    const int type = cbType->currentIndex();
    if (type == 1)
        params.SetParam(QStringLiteral("EType"), QStringLiteral("КОНСУЛЬТАЦИЙ"));
    else if (type == 0 || type == 2)
        params.SetParam(QStringLiteral("EType"), QStringLiteral("ЭКЗАМЕНОВ"));
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Расписание экзаменов"), params, &second);
}
