// Layout 4: the month-block workbook of one group; each week block of four
// rows holds, per day, a narrow day-number column and two columns per pair.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QDate>

namespace {

const char *const kMonthNames[12] = {"ЯНВАРЬ", "ФЕВРАЛЬ", "МАРТ",     "АПРЕЛЬ",  "МАЙ",    "ИЮНЬ",
                                     "ИЮЛЬ",   "АВГУСТ",  "СЕНТЯБРЬ", "ОКТЯБРЬ", "НОЯБРЬ", "ДЕКАБРЬ"};

int monthNumber(const QString &Text)
{
    for (int m = 0; m < 12; ++m)
        if (Text.compare(QString::fromUtf8(kMonthNames[m]), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

} // namespace

bool TScheduleImportForm::ParseLayout4(TxpFindIndicatorForm *Busy)
{
    const int y0 = xp::sqlInt(
        xp::format(QStringLiteral("select extract(YEAR FROM begdate)::integer from school_year where xp_key=%d"), {SchoolYearKey()}));
    FLastMonth = 0;
    const xp::Workbook book = xp::readXlsx(FFiles.value(0));
    if (book.sheetCount() == 0)
        return false;
    const xp::Worksheet &sheet = book.sheet(0);
    if (Busy)
        Busy->IncMax((sheet.rowCount() - 2) / 4 + 5);
    const auto text = [&sheet](int Row, int Column) { return SheetCellText(sheet, Row, Column); };
    QStringList pairs, courses, rooms, kinds, themes, teachers;
    std::vector<TLayout4Cell> block;
    const auto clearMonthBlock = [&block] { block.clear(); };
    const auto flushMonthBlock = [&] {
        std::vector<int> firstDays;
        for (size_t i = 0; i < block.size(); ++i) {
            if (i == 0 || block[i].Day < block[i - 1].Day)
                firstDays.push_back(block[i].Day);
            block[i].DayGroup = int(firstDays.size());
        }
        const size_t groups = firstDays.size();
        for (TLayout4Cell &cell : block) {
            if (groups == 3 && cell.DayGroup == 1)
                --cell.Month;
            else if (groups == 3 && cell.DayGroup == 3)
                ++cell.Month;
            else if (groups == 2 && cell.DayGroup == 1 && firstDays[1] < firstDays[0] && firstDays[0] > 22)
                --cell.Month;
            else if (groups == 2 && cell.DayGroup == 2 && firstDays[0] < firstDays[1] && firstDays[1] < 7)
                ++cell.Month;
            if (cell.Month == 0) {
                cell.Month = 12;
                --cell.Year;
            } else if (cell.Month == 13) {
                cell.Month = 1;
                ++cell.Year;
            }
        }
        for (const TLayout4Cell &cell : block) {
            if (cell.Incomplete)
                continue;
            const int day = cell.Month == 2 && cell.Day == 29 && !QDate::isLeapYear(cell.Year) ? 28 : cell.Day;
            const QDate date(cell.Year, cell.Month, day);
            if (!date.isValid()) {
                program_messages::Information(xp::format(QStringLiteral("Не удается преобразовать дату %d.%d.%d"), {cell.Day, cell.Month, cell.Year}));
                return;
            }
            AddDistinctItem(pairs, cell.Pair);
            AddDistinctItem(courses, cell.Course);
            AddDistinctItem(rooms, cell.Room);
            AddDistinctItem(kinds, cell.Kind);
            if (!cell.Theme.isEmpty())
                AddDistinctItem(themes, cell.Theme + QStringLiteral("###") + cell.Course + QStringLiteral("###") + cell.Teacher1);
            AddDistinctItem(teachers, cell.Teacher1);
            AddDistinctItem(teachers, cell.Teacher2);
            FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_date,lesson_pair, lesson_course,lesson_type,lesson_theme, "
                                                 "lesson_room, lesson_teacher1,lesson_teacher2) values(%s::date,%s, %s,%s,%s, %s, %s,%s); "),
                                  {SqlDateLiteral(date), SqlStringLiteral(cell.Pair), SqlStringLiteral(cell.Course),
                                   SqlStringLiteral(cell.Kind), SqlStringLiteral(cell.Theme), SqlStringLiteral(cell.Room),
                                   SqlStringLiteral(cell.Teacher1), SqlStringLiteral(cell.Teacher2)});
        }
    };
    int year = y0;
    QString monthText;
    for (int r = 5; r < sheet.rowCount(); r += 4) {
        if (Busy)
            Busy->StepBy(1);
        if (!sheet.cell(r, 0))
            continue;
        const QString t = CollapseWhitespace(text(r, 0));
        if (t != monthText) {
            flushMonthBlock();
            clearMonthBlock();
            monthText = t;
        }
        const int m = monthNumber(t);
        if (r == 5 && m > 0 && m < 6)
            year = y0 + 1;
        if (m == 0)
            break;
        if (m < FLastMonth)
            ++year;
        FLastMonth = m;
        QString dayKey;
        int day = 0;
        for (int c = 2; c < sheet.columnCount(); c += 2) {
            if (!sheet.cell(3, c))
                continue;
            const QString key = CollapseWhitespace(text(3, c));
            if (key.isEmpty()) {
                // The day-number column of the next day: its pairs start one
                // column later.
                --c;
                dayKey.clear();
                continue;
            }
            if (key != dayKey) {
                if (!sheet.cell(r, c - 1))
                    continue;
                day = text(r, c - 1).trimmed().toInt();
                if (day == 0)
                    break;
                dayKey = key;
            }
            TLayout4Cell cell;
            cell.MonthText = t;
            cell.DayKey = key;
            cell.Pair = text(4, c);
            cell.Day = day;
            cell.Month = m;
            cell.Year = year;
            cell.Course = text(r, c);
            if (!cell.Course.isEmpty()) {
                cell.Theme = text(r, c + 1);
                cell.Kind = text(r + 1, c + 1);
                cell.Room = text(r + 2, c + 1);
                cell.Teacher1 = text(r + 2, c);
                cell.Teacher2 = text(r + 3, c);
                cell.Incomplete = false;
            }
            block.push_back(cell);
        }
    }
    flushMonthBlock();
    clearMonthBlock();
    if (Busy)
        Busy->SetTitle(QStringLiteral("Проверка данных"));
    const std::function<void()> checks[] = {[&] { CheckPeriods(pairs); },
                                            [&] { CheckDisciplines(courses, GroupKey()); },
                                            [&] { CheckLessonTypes(kinds, 0); },
                                            [&] { CheckTeachers(teachers, -1); },
                                            [&] { CheckRooms(rooms, 0); },
                                            [&] { InsertImportedThemes(themes, 2, Busy); }};
    for (const auto &check : checks) {
        check();
        if (Busy)
            Busy->StepBy(1);
    }
    return !FScript.isEmpty();
}

void TScheduleImportForm::CreateStagingLayout4()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( lesson_date date,lesson_pair character varying, "
        "lesson_course character varying,lesson_type character varying,lesson_theme character varying, lesson_room character varying, "
        "lesson_teacher1 character varying,lesson_teacher2 character varying, week_id integer, day_of_week integer, cid integer, "
        "pair_type integer, lid integer, sheid integer ); "));
}

bool TScheduleImportForm::PostProcessLayout4(TxpFindIndicatorForm *Busy)
{
    const int term = TermKey(), year = SchoolYearKey(), group = GroupKey(), demand = FQDemandId;
    const QString table = QStringLiteral("tmp_schedule");
    FScript << xp::format(QStringLiteral("update tmp_schedule set week_id = (select week_id from qdm_weeks w where w.week_id in (select "
                                         "week_id from term_weeks where trmid=%d )  and lesson_date between w.wstart_date and "
                                         "w.wend_date ), day_of_week = weekday(lesson_date)+1; "),
                          {term})
            << QStringLiteral("delete from tmp_schedule where week_id is null; ") << WeekVariantsSql(table, year, FFiles.value(0), true)
            << xp::format(QStringLiteral("update tmp_schedule s set lid = (select l.lid from periods l WHERE s.lesson_pair in (l.name, "
                                         "l.short_name) and l.s_year_id=%0:d);"),
                          {year})
            << ProtectedLessonsMarkSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QString::number(group));
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    if (!AskAboutProtectedLessons(table, false))
        return false;
    FScript << PresentLessonsDeleteSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QString::number(group));
    if (demand < 1)
        FScript << QStringLiteral("update tmp_schedule s set cid = (select c.cid from courses c where c.status=0 and c.title=s.lesson_course "
                                  "and c.cid in (select cid from course2cathedra) limit 1);");
    else
        FScript << xp::format(QStringLiteral("update tmp_schedule s set cid = (select min(c.cid) from courses c join q_demand_disciplines qd "
                                             "on qd.cid = c.cid where qd.q_demand_id = %d and coalesce(c.status, 0) = 0 and c.alias = "
                                             "s.lesson_course);"),
                              {demand});
    FScript << QStringLiteral("update tmp_schedule as s set pair_type = (select e.typeid from eventtools e where upper(s.lesson_type) in "
                              "(upper(e.alias),upper(e.typename)) limit 1);")
            << xp::format(
                   QStringLiteral(
                       "insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, "
                       "st_state_id, pair_type_id, f_organizations, lesson_num, idcathedra) select w.sh_var_id, concat_ws(' ', e.alias, "
                       "c.title), coalesce(s.cid, 0), (select array_agg(distinct r.rid) from rooms r left join "
                       "training_facilites_objects o on o.tfoid = r.tfoid where s.lesson_room in (r.short_name, o.short_title || '/' || "
                       "r.short_name)), %1:d, 0, (select array_agg(distinct t.mid) from teachers t join xp_personal_file pf on pf.mid = "
                       "t.mid where coalesce(pf.liter, '') <> '' and pf.liter in (s.lesson_teacher1, s.lesson_teacher2)), s.lid, "
                       "s.day_of_week, 0, coalesce(s.pair_type, 0), (select min(o.oid) from organizations o where o.cid = s.cid and "
                       "coalesce(o.archive, 0) = 0 and o.title_index = split_part(s.lesson_theme, '/', 1)), "
                       "strtoint(split_part(s.lesson_theme, '/', 2)), (select min(cc.cathedraid) from course2cathedra cc where cc.cid = "
                       "s.cid and cc.is_main <> 0) from tmp_schedule s join qdm_weeks w on w.week_id = s.week_id join terms trm on "
                       "trm.trmid = %0:d and s.lesson_date between to_date(trm.term_begin, 'dd.mm.yyyy') and to_date(trm.term_end, "
                       "'dd.mm.yyyy') %2:sleft join eventtools e on e.typeid = s.pair_type left join courses c on c.cid = s.cid; "),
                   {term, group,
                    demand >= 1 ? QStringLiteral("join qdm_schedule_variants v on v.sh_var_id = w.sh_var_id ") : QString()});
    AddThemeDetailLinkStatement();
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    return true;
}
