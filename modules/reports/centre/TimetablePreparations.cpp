// The preparations of the reports on the timetable, the teaching load and
// the rooms: the load of teachers and rooms over a period, the volume of
// teaching work, the teachers' wishes and cancelled lessons, the match of
// the timetable with the curricula and the plans without materials.
#include "ReportRun.h"
#include "PreparationPage.h"
#include "ModuleSql.h"

#include "DateFormat.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"
#include "report_frames/ReportPeriodUnit.h"
#include "report_frames/ReportTeachingLoadUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QRadioButton>

namespace timetable_reports {
namespace {

using Form = TxpLumeraMainForm;

using report_prep::exec;
using report_prep::set;
using report_prep::TPreparationPage;
using xp::sqlText;

// Report 46's empty time grid, its rooms and what they serve, filled by the
// server function of the free rooms.
const char *const EmptyGridTables =
    "drop table if exists tmp_periods; "
    "create temporary table tmp_periods(week_id integer, week_nr integer, wstart_date date, wend_date date, "
    "day_of_week integer, day_of_week_name character varying, month_name character varying, date date, "
    "month_num integer, period_id integer, period_name character varying, period_start_time integer, "
    "period_nr integer); "
    "drop table if exists tmpRooms46; "
    "create temporary table tmpRooms46(rid integer, roomname character varying, faculty character varying, "
    "building character varying, room_type character varying, room_volume integer, room_gr_volume integer, "
    "room_range integer); "
    "drop table if exists tmpRooms46; "
    "create temporary table tmpRooms46(rid integer, roomname character varying, faculty character varying, "
    "building character varying, room_type character varying, room_volume integer, room_gr_volume integer, "
    "room_range integer); "
    "drop table if exists tmptable46; "
    "create temporary table tmptable46(rid integer, week_id integer, week_nr integer, wstart_date date, "
    "wend_date date, day_of_week integer, day_of_week_name character varying, month_name character varying, "
    "date date, month_num integer, period_id integer, period_name character varying, period_start_time integer, "
    "period_nr integer, cell character varying); "
    "drop table if exists tmp_room_streams; "
    "create temporary table tmp_room_streams(rid integer, streamname character varying); "
    "drop table if exists tmp_room_courses; "
    "create temporary table tmp_room_courses(rid integer, coursename character varying); "
    "drop table if exists tmp_room_groups; "
    "create temporary table tmp_room_groups(rid integer, grpname character varying); "
    "drop table if exists tmp_room_ktp; "
    "create temporary table tmp_room_ktp(rid integer, ktpname character varying); "
    "drop table if exists tmp_room_curs; "
    "create temporary table tmp_room_curs(rid integer, curriculumname character varying); ";

// Report 46 has two shapes, chosen by cbCommon_01. Ticked, it creates the empty time grid and
// calls xp_fill_report_46_free2; unticked, it creates tmp_free_rooms and calls
// xp_fill_report_46_2. The header variables are set the same way for both.
bool prepare46(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Факультет",
        sqlText(QStringLiteral(" SELECT name FROM vw_divisions WHERE id = ") + P.keyText("cbDivision")));
    set(Run, "УчГод", P.text("edtSchoolYear"));
    set(Run, "Аудитория", P.text("Room_cxComboBox"));
    // Read once, because the template's variable and the choice of tables and server function
    // further down have to agree.
    const bool unused = F.cbCommon_01->isChecked();
    set(Run, "unused", unused ? 1 : 0);

    // The mode and the value of its period: 0 the year, 1 the term, 2 the
    // month (1..12), 3 the week.
    int mode = -1, period = 0;
    // The ticked button settles three things together: the mode, the period value that belongs to
    // that mode, and the caption stored under "Семестр". For the year the period stays 0 and the
    // caption is the text of the school year.
    if (P.checked("rbSchoolYear")) {
        mode = 0;
        set(Run, "Семестр", P.text("edtSchoolYear"));
    } else if (P.checked("rbSemester")) {
        mode = 1;
        period = int(P.key("edtSemester"));
        set(Run, "Семестр", P.text("edtSemester"));
    } else if (P.checked("rbMonth")) {
        mode = 2;
        // The list position counts from 0 and the period from 1, so position 8 is sent as month 9.
        period = P.index("edtMonth") + 1;
        set(Run, "Семестр", P.text("edtMonth"));
    } else if (P.checked("rbWeek")) {
        mode = 3;
        period = int(P.key("edtWeek"));
        set(Run, "Семестр", P.text("edtWeek"));
    }
    // Mode -1 means that no button is ticked. time_mode is then not set and neither fill function
    // is called, but the temporary tables are still created below, so the report meets empty
    // tables rather than missing ones.
    if (mode >= 0)
        set(Run, "time_mode", mode);

    const int year = int(P.key("edtSchoolYear"));
    const int division = int(P.key("cbDivision"));
    const int building = int(P.key("Building_cxComboBox"));
    if (unused) {
        // The grid tables must exist before the fill function is called, and they are created
        // whatever the mode.
        exec(QString::fromLatin1(EmptyGridTables));
        if (mode >= 0)
            exec(xp::format(QStringLiteral("SELECT xp_fill_report_46_free2(%d,%d,%d,%d,%d);"),
                            {year, mode, period, division, building}));
    } else {
        // The drop comes first because a temporary table lives as long as its database session;
        // without it a second run in the same session would fail at the create.
        exec(QStringLiteral("drop table if exists tmp_free_rooms; \r\ncreate temporary table tmp_free_rooms(  rid "
                            "integer,  roomname character varying,  department character varying,  building character "
                            "varying ); "));
        // This call takes the chosen room as a sixth argument, which the call for the unused rooms
        // does not.
        if (mode >= 0)
            exec(xp::format(QStringLiteral("SELECT xp_fill_report_46_2(%d,%d,%d,%d,%d,%d);"),
                            {year, mode, period, division, building, int(P.key("Room_cxComboBox"))}));
    }
    return true;
}

// Sends the key of the chosen semester to the server function and its text to the header. The
// function's number, 25, differs from the report's number, 8, so searching by report number will
// not find it.
bool prepare8(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    exec(QStringLiteral("SELECT xp_fill_report25(") + P.keyText("edtSemester") + QStringLiteral(");"));
    set(Run, "Period", QStringLiteral("Семестр: ") + P.text("edtSemester"));
    return true;
}

// The five keys are matched by position: school year, semester, faculty, cathedra, curriculum. A
// swap would still be valid SQL, since they are all integers.
bool prepare43(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Cathedra", P.text("edtCathedra"));
    exec(xp::format(QStringLiteral("select xp_fill_report43(%d,%d, %d,%d, %d)"),
                    {int(P.key("edtSchoolYear")), int(P.key("edtSemester")), int(P.key("edtFaculty")),
                     int(P.key("edtCathedra")), int(P.key("edtCurriculum"))}));
    return true;
}

// The school year goes into the header alone; the server function is narrowed by the semester key.
bool prepare44(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Period", P.text("edtSemester"));
    set(Run, "spYear", P.text("edtSchoolYear"));
    // The order here is curriculum, faculty, cathedra, group, semester, which is not the order
    // report 43 uses for its keys.
    exec(QStringLiteral("select xp_fill_report_44(") + P.keyText("edtCurriculum") + QStringLiteral(",")
         + P.keyText("edtFaculty") + QStringLiteral(",") + P.keyText("edtCathedra") + QStringLiteral(",")
         + P.keyText("edtGroup") + QStringLiteral(",") + P.keyText("edtSemester") + QStringLiteral(")"));
    return true;
}

// This report calls no server function here. BuildReport45Data receives the keys, the captions and
// the run's variables.
bool prepare45(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "УчГод", P.text("edtSchoolYear"));
    // The page always ticks one of the three; without any there is no
    // period to chart, and the report opens empty.
    const int kind = P.checked("rbSemester") ? 0 : P.checked("rbMonth") ? 1 : P.checked("rbWeek") ? 2 : -1;
    // True rather than false, so that the run goes on; false is how report 143 stops after its
    // message.
    if (kind < 0)
        return true;
    // The period keys and their captions stand in the same order as the values of kind: semester
    // 0, month 1, week 2. A new kind needs its place in both lists. The month is sent as position
    // plus 1.
    BuildReport45Data(kind, int(P.key("edtSchoolYear")),
                      {int(P.key("edtSemester")), P.index("edtMonth") + 1, int(P.key("edtWeek"))},
                      {P.text("edtSemester"), P.text("edtMonth"), P.text("edtWeek")}, int(P.key("edtFaculty")),
                      int(P.key("edtCathedra")), int(P.key("Lector_cxComboBox")), Run.Variables);
    return true;
}

// The header of reports 49 and 54.
void setVolumeVariables(Form &F, TReportRun &Run)
{
    // The course is named only when cbCommon_01 asks for the breakdown by course. Semester key 0
    // leaves the caption empty; otherwise the semester's text is put in brackets behind the year.
    const TPreparationPage P(F);
    set(Run, "Факультет", P.text("edtFaculty"));
    set(Run, "Кафедра", P.text("edtCathedra"));
    set(Run, "Курс",
        F.cbCommon_01->isChecked() ? P.text("edtEducationYear") : QStringLiteral("Нет детализации по курсам"));
    set(Run, "Год", P.text("edtSchoolYear"));
    set(Run, "Семестр",
        int(P.key("edtSemester")) == 0 ? QString() : QStringLiteral("(") + P.text("edtSemester") + QStringLiteral(")"));
}

bool prepare49(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    setVolumeVariables(F, Run);
    // The last argument is the same tick that chose the course caption in setVolumeVariables, sent
    // as 1 or 0. The two must keep reading one check box, or the header would contradict the rows.
    // The course key is sent in both cases.
    exec(QStringLiteral("SELECT xp_fill_report_49_new(") + P.keyText("edtSchoolYear") + QStringLiteral(", ")
         + P.keyText("edtSemester") + QStringLiteral(", ") + P.keyText("edtFaculty") + QStringLiteral(", ")
         + P.keyText("edtCathedra") + QStringLiteral(", ") + P.keyText("edtEducationYear") + QStringLiteral(", ")
         + (F.cbCommon_01->isChecked() ? QStringLiteral("1) ") : QStringLiteral("0) ")));
    return true;
}

// Shares its header with report 49, but the data come from BuildReport54Data, which also receives
// the run's variables and the form's parameter manager.
bool prepare54(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    setVolumeVariables(F, Run);
    BuildReport54Data(Run.Variables, F.GetParamManager(), int(P.key("edtSchoolYear")), int(P.key("edtSemester")),
                      int(P.key("edtFaculty")), int(P.key("edtCathedra")), int(P.key("edtEducationYear")),
                      int(P.key("PrepStru_cxComboBox")), int(P.key("MilProf_cxComboBox")), true);
    return true;
}

// The run parameter is unnamed because this report sets no variables; its whole result lies in
// what the server function fills.
bool prepare126(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    const QComboBox *plan = P.combo("edtTemaPlan");
    const int planKey = int(P.key("edtTemaPlan"));
    // Three cases for the plan list: a chosen plan is sent alone, so key 5 gives array[5]; without
    // a choice the keys of the combo are joined with commas; without the combo the list is the
    // single key 0.
    const QString plans =
        planKey > 0 ? QString::number(planKey) : plan ? ComboKeysWithZero(plan, QStringLiteral(",")) : QStringLiteral("0");
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_126(array[%s]::int[], %d);"),
                    {plans, int(P.key("edtCurriculum"))}));
    return true;
}

// The month is turned into a start and an end date first, because both the header and the server
// call depend on them.
bool prepare131(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    TDateTime b = 0, e = 0;
    QString title;
    // Fills b, e and title, of which only the two dates are used below. The month goes in as the
    // plain list position, without the plus 1 of reports 45 and 46. The header takes its year from
    // b because a school year spans two calendar years: September 2026 and February 2027 belong to
    // the same one.
    GetReportPeriod(b, e, title, int(P.key("edtSchoolYear")), int(P.key("edtSemester")), P.index("edtMonth"), 2,
                    QStringLiteral(" "));
    set(Run, "cathedra_name", P.text("edtCathedra"));
    set(Run, "period", P.text("edtMonth") + QStringLiteral(" ") + QString::number(xp::daysToDate(b).year()));
    exec(QStringLiteral("SELECT xp_fill_report_131(") + SqlDateLiteral(b) + QStringLiteral(", ") + SqlDateLiteral(e)
         + QStringLiteral(", ") + P.keyText("edtCathedra") + QStringLiteral("); "));
    return true;
}

// The three captions and the three keys come from the same controls, so the header describes the
// filter that was sent.
bool prepare136(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Schoolyear", P.text("edtSchoolYear"));
    set(Run, "Semester", P.text("edtSemester"));
    set(Run, "Cathedra", P.text("edtCathedra"));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_136(%d, %d, %d); "),
                    {int(P.key("edtSchoolYear")), int(P.key("edtSemester")), int(P.key("edtCathedra"))}));
    return true;
}

bool prepare143(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    const int year = int(P.key("edtSchoolYear"));
    // Checked before anything is set or filled: a school year without a period of status 0 ends
    // the preparation with a message, and false tells the caller not to go on.
    if (sqlText(xp::format(QStringLiteral("SELECT 1 FROM periods WHERE s_year_id = %0:d AND status = 0 "), {year}))
            .isEmpty()) {
        program_messages::Information(
            QStringLiteral("Отсутствует период самоподготовки в справочнике \"Учебный распорядок\""));
        return false;
    }
    set(Run, "schoolyear",
        sqlText(xp::format(QStringLiteral("SELECT name FROM school_year WHERE xp_key = %0:d "), {year})));
    set(Run, "term",
        sqlText(
            xp::format(QStringLiteral("SELECT title FROM terms WHERE trmid = %0:d "), {int(P.key("edtSemester"))})));
    set(Run, "faculty", P.text("edtFaculty"));
    // The school year is not passed on; it serves the check above and the header. The function
    // gets group, semester and course.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_143(%0:d, %1:d, %2:d); "),
                    {int(P.key("edtGroup")), int(P.key("edtSemester")), int(P.key("edtEducationYear"))}));
    return true;
}

// A cathedra key of 0 or less leaves the name empty in the header, while the key itself still goes
// to the server function unchanged.
bool prepare144(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "CathedraName", int(P.key("edtCathedra")) > 0 ? P.text("edtCathedra") : QString());
    exec(QStringLiteral("SELECT xp_fill_report_144(") + P.keyText("edtCurriculum") + QStringLiteral(", ")
         + P.keyText("edtCathedra") + QStringLiteral("); "));
    return true;
}

bool prepare157(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // The control may be missing, which counts as nothing chosen. DisplayText() further down is
    // reached only when chosen is not empty, and that implies a control, so the pointer needs no
    // second check.
    const auto *curricula = F.ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbCurriculum"));
    const QString chosen = curricula ? CheckComboCheckedKeysText(curricula) : QString();
    const int cathedra = int(P.key("edtCathedra"));
    set(Run, "Curriculum", chosen.isEmpty() ? QStringLiteral("Все") : curricula->DisplayText());
    set(Run, "has_curriculum_param", !chosen.isEmpty());
    set(Run, "Cathedra", cathedra > 0 ? P.text("edtCathedra") : QStringLiteral("Все"));
    set(Run, "has_cathedra_param", cathedra != 0);
    set(Run, "group_by_cathedra", F.cbCommon_02->isChecked());
    set(Run, "show_total", chosen.isEmpty() && cathedra == 0);
    // The cast is needed for an empty choice: PostgreSQL accepts ARRAY[]::integer[] but cannot
    // tell the type of a bare ARRAY[].
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_157(ARRAY[%0:s]::integer[], %1:d, %2:d)"),
                    {chosen, cathedra, F.cbCommon_02->isChecked() ? 1 : 0}));
    return true;
}

} // namespace
} // namespace timetable_reports

// Enters the preparations under their report numbers, which is where Find looks them up. A number
// entered twice would keep the later function, so the order of the calls matters only for
// duplicates.
void AddTimetablePreparations(TReportPreparations &Table)
{
    using namespace timetable_reports;
    // The number is used directly as an index into ByReport, so it must be one that the table has
    // room for.
    const auto add = [&Table](int Report, TReportPreparation Prepare) {
        Table.ByReport[std::size_t(Report)] = std::move(Prepare);
    };
    add(8, prepare8);
    add(43, prepare43);
    add(44, prepare44);
    add(45, prepare45);
    add(46, prepare46);
    add(49, prepare49);
    add(54, prepare54);
    add(126, prepare126);
    add(131, prepare131);
    add(136, prepare136);
    add(143, prepare143);
    add(144, prepare144);
    add(157, prepare157);
}
