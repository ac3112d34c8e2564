// The preparations of the reports on the timetable, the teaching load and
// the rooms: the load of teachers and rooms over a period, the volume of
// teaching work, the teachers' wishes and cancelled lessons, the match of
// the timetable with the curricula and the plans without materials.
#include "ReportRun.h"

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

QComboBox *combo(const Form &F, const char *Name)
{
    return F.ParamControlAs<QComboBox>(QString::fromLatin1(Name));
}

int key(const Form &F, const char *Name)
{
    const QComboBox *c = combo(F, Name);
    return c ? int(GetSelectedKey(c, 0)) : 0;
}

QString keyText(const Form &F, const char *Name)
{
    return QString::number(key(F, Name));
}

QString text(const Form &F, const char *Name)
{
    const QComboBox *c = combo(F, Name);
    return c ? c->currentText() : QString();
}

int index(const Form &F, const char *Name)
{
    const QComboBox *c = combo(F, Name);
    return c ? c->currentIndex() : -1;
}

bool checked(const Form &F, const char *Name)
{
    QWidget *w = F.ParamControl(QString::fromLatin1(Name));
    if (auto *r = qobject_cast<QRadioButton *>(w))
        return r->isChecked();
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->isChecked();
    return false;
}

void exec(const QString &Sql)
{
    dataModule().ExecuteSQL(Sql);
}

QString value(const QString &Sql)
{
    QString v;
    dataModule().GetStringFromSQL(v, Sql);
    return v;
}

void set(TReportRun &Run, const char *Name, const QVariant &Value)
{
    Run.Variables.SetParam(QString::fromUtf8(Name), Value);
}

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

bool prepare46(Form &F, TReportRun &Run)
{
    set(Run, "Факультет", value(QStringLiteral(" SELECT name FROM vw_divisions WHERE id = ") + keyText(F, "cbDivision")));
    set(Run, "УчГод", text(F, "edtSchoolYear"));
    set(Run, "Аудитория", text(F, "Room_cxComboBox"));
    const bool unused = F.cbCommon_01->isChecked();
    set(Run, "unused", unused ? 1 : 0);

    // The mode and the value of its period: 0 the year, 1 the term, 2 the
    // month (1..12), 3 the week.
    int mode = -1, period = 0;
    if (checked(F, "rbSchoolYear")) {
        mode = 0;
        set(Run, "Семестр", text(F, "edtSchoolYear"));
    } else if (checked(F, "rbSemester")) {
        mode = 1;
        period = key(F, "edtSemester");
        set(Run, "Семестр", text(F, "edtSemester"));
    } else if (checked(F, "rbMonth")) {
        mode = 2;
        period = index(F, "edtMonth") + 1;
        set(Run, "Семестр", text(F, "edtMonth"));
    } else if (checked(F, "rbWeek")) {
        mode = 3;
        period = key(F, "edtWeek");
        set(Run, "Семестр", text(F, "edtWeek"));
    }
    if (mode >= 0)
        set(Run, "time_mode", mode);

    const int year = key(F, "edtSchoolYear");
    const int division = key(F, "cbDivision");
    const int building = key(F, "Building_cxComboBox");
    if (unused) {
        exec(QString::fromLatin1(EmptyGridTables));
        if (mode >= 0)
            exec(xp::format(QStringLiteral("SELECT xp_fill_report_46_free2(%d,%d,%d,%d,%d);"),
                            {year, mode, period, division, building}));
    } else {
        exec(QStringLiteral("drop table if exists tmp_free_rooms; \r\ncreate temporary table tmp_free_rooms(  rid "
                            "integer,  roomname character varying,  department character varying,  building character "
                            "varying ); "));
        if (mode >= 0)
            exec(xp::format(QStringLiteral("SELECT xp_fill_report_46_2(%d,%d,%d,%d,%d,%d);"),
                            {year, mode, period, division, building, key(F, "Room_cxComboBox")}));
    }
    return true;
}

bool prepare8(Form &F, TReportRun &Run)
{
    exec(QStringLiteral("SELECT xp_fill_report25(") + keyText(F, "edtSemester") + QStringLiteral(");"));
    set(Run, "Period", QStringLiteral("Семестр: ") + text(F, "edtSemester"));
    return true;
}

bool prepare43(Form &F, TReportRun &Run)
{
    set(Run, "Cathedra", text(F, "edtCathedra"));
    exec(xp::format(QStringLiteral("select xp_fill_report43(%d,%d, %d,%d, %d)"),
                    {key(F, "edtSchoolYear"), key(F, "edtSemester"), key(F, "edtFaculty"), key(F, "edtCathedra"),
                     key(F, "edtCurriculum")}));
    return true;
}

bool prepare44(Form &F, TReportRun &Run)
{
    set(Run, "Period", text(F, "edtSemester"));
    set(Run, "spYear", text(F, "edtSchoolYear"));
    exec(QStringLiteral("select xp_fill_report_44(") + keyText(F, "edtCurriculum") + QStringLiteral(",")
         + keyText(F, "edtFaculty") + QStringLiteral(",") + keyText(F, "edtCathedra") + QStringLiteral(",")
         + keyText(F, "edtGroup") + QStringLiteral(",") + keyText(F, "edtSemester") + QStringLiteral(")"));
    return true;
}

bool prepare45(Form &F, TReportRun &Run)
{
    set(Run, "УчГод", text(F, "edtSchoolYear"));
    // The page always ticks one of the three; without any there is no
    // period to chart, and the report opens empty.
    const int kind = checked(F, "rbSemester") ? 0 : checked(F, "rbMonth") ? 1 : checked(F, "rbWeek") ? 2 : -1;
    if (kind < 0)
        return true;
    BuildReport45Data(kind, key(F, "edtSchoolYear"), {key(F, "edtSemester"), index(F, "edtMonth") + 1, key(F, "edtWeek")},
                      {text(F, "edtSemester"), text(F, "edtMonth"), text(F, "edtWeek")}, key(F, "edtFaculty"),
                      key(F, "edtCathedra"), key(F, "Lector_cxComboBox"), Run.Variables);
    return true;
}

// The header of reports 49 and 54.
void setVolumeVariables(Form &F, TReportRun &Run)
{
    set(Run, "Факультет", text(F, "edtFaculty"));
    set(Run, "Кафедра", text(F, "edtCathedra"));
    set(Run, "Курс", F.cbCommon_01->isChecked() ? text(F, "edtEducationYear") : QStringLiteral("Нет детализации по курсам"));
    set(Run, "Год", text(F, "edtSchoolYear"));
    set(Run, "Семестр",
        key(F, "edtSemester") == 0 ? QString() : QStringLiteral("(") + text(F, "edtSemester") + QStringLiteral(")"));
}

bool prepare49(Form &F, TReportRun &Run)
{
    setVolumeVariables(F, Run);
    exec(QStringLiteral("SELECT xp_fill_report_49_new(") + keyText(F, "edtSchoolYear") + QStringLiteral(", ")
         + keyText(F, "edtSemester") + QStringLiteral(", ") + keyText(F, "edtFaculty") + QStringLiteral(", ")
         + keyText(F, "edtCathedra") + QStringLiteral(", ") + keyText(F, "edtEducationYear") + QStringLiteral(", ")
         + (F.cbCommon_01->isChecked() ? QStringLiteral("1) ") : QStringLiteral("0) ")));
    return true;
}

bool prepare54(Form &F, TReportRun &Run)
{
    setVolumeVariables(F, Run);
    BuildReport54Data(Run.Variables, F.GetParamManager(), key(F, "edtSchoolYear"), key(F, "edtSemester"),
                      key(F, "edtFaculty"), key(F, "edtCathedra"), key(F, "edtEducationYear"),
                      key(F, "PrepStru_cxComboBox"), key(F, "MilProf_cxComboBox"), true);
    return true;
}

bool prepare126(Form &F, TReportRun &)
{
    const QComboBox *plan = combo(F, "edtTemaPlan");
    const int planKey = key(F, "edtTemaPlan");
    const QString plans =
        planKey > 0 ? QString::number(planKey) : plan ? ComboKeysWithZero(plan, QStringLiteral(",")) : QStringLiteral("0");
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_126(array[%s]::int[], %d);"), {plans, key(F, "edtCurriculum")}));
    return true;
}

bool prepare131(Form &F, TReportRun &Run)
{
    TDateTime b = 0, e = 0;
    QString title;
    GetReportPeriod(b, e, title, key(F, "edtSchoolYear"), key(F, "edtSemester"), index(F, "edtMonth"), 2,
                    QStringLiteral(" "));
    set(Run, "cathedra_name", text(F, "edtCathedra"));
    set(Run, "period", text(F, "edtMonth") + QStringLiteral(" ") + QString::number(xp::daysToDate(b).year()));
    exec(QStringLiteral("SELECT xp_fill_report_131(") + SqlDateLiteral(b) + QStringLiteral(", ") + SqlDateLiteral(e)
         + QStringLiteral(", ") + keyText(F, "edtCathedra") + QStringLiteral("); "));
    return true;
}

bool prepare136(Form &F, TReportRun &Run)
{
    set(Run, "Schoolyear", text(F, "edtSchoolYear"));
    set(Run, "Semester", text(F, "edtSemester"));
    set(Run, "Cathedra", text(F, "edtCathedra"));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_136(%d, %d, %d); "),
                    {key(F, "edtSchoolYear"), key(F, "edtSemester"), key(F, "edtCathedra")}));
    return true;
}

bool prepare143(Form &F, TReportRun &Run)
{
    const int year = key(F, "edtSchoolYear");
    if (value(xp::format(QStringLiteral("SELECT 1 FROM periods WHERE s_year_id = %0:d AND status = 0 "), {year})).isEmpty()) {
        program_messages::Information(
            QStringLiteral("Отсутствует период самоподготовки в справочнике \"Учебный распорядок\""));
        return false;
    }
    set(Run, "schoolyear", value(xp::format(QStringLiteral("SELECT name FROM school_year WHERE xp_key = %0:d "), {year})));
    set(Run, "term",
        value(xp::format(QStringLiteral("SELECT title FROM terms WHERE trmid = %0:d "), {key(F, "edtSemester")})));
    set(Run, "faculty", text(F, "edtFaculty"));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_143(%0:d, %1:d, %2:d); "),
                    {key(F, "edtGroup"), key(F, "edtSemester"), key(F, "edtEducationYear")}));
    return true;
}

bool prepare144(Form &F, TReportRun &Run)
{
    set(Run, "CathedraName", key(F, "edtCathedra") > 0 ? text(F, "edtCathedra") : QString());
    exec(QStringLiteral("SELECT xp_fill_report_144(") + keyText(F, "edtCurriculum") + QStringLiteral(", ")
         + keyText(F, "edtCathedra") + QStringLiteral("); "));
    return true;
}

bool prepare157(Form &F, TReportRun &Run)
{
    const auto *curricula = F.ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbCurriculum"));
    const QString chosen = curricula ? CheckComboCheckedKeysText(curricula) : QString();
    const int cathedra = key(F, "edtCathedra");
    set(Run, "Curriculum", chosen.isEmpty() ? QStringLiteral("Все") : curricula->DisplayText());
    set(Run, "has_curriculum_param", !chosen.isEmpty());
    set(Run, "Cathedra", cathedra > 0 ? text(F, "edtCathedra") : QStringLiteral("Все"));
    set(Run, "has_cathedra_param", cathedra != 0);
    set(Run, "group_by_cathedra", F.cbCommon_02->isChecked());
    set(Run, "show_total", chosen.isEmpty() && cathedra == 0);
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_157(ARRAY[%0:s]::integer[], %1:d, %2:d)"),
                    {chosen, cathedra, F.cbCommon_02->isChecked() ? 1 : 0}));
    return true;
}

} // namespace
} // namespace timetable_reports

void AddTimetablePreparations(TReportPreparations &Table)
{
    using namespace timetable_reports;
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
