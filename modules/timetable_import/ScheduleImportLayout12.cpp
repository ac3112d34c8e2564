// Layout 12: a lesson list on any number of sheets, each table found by its
// header words. Rows are staged raw, merged into lessons in SQL, and every
// name that cannot be resolved is recorded in the error table; the lessons
// go into the existing variant of each week.
#include "xpScheduleImportFormUnit.h"

#include "DateFormat.h"
#include "Exception.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Indexes both Layout12HeaderWords and the column array filled by FindLayout12Header. The values
// must keep the order of the words: cTheme, for example, is 5 and stands for the sixth word,
// "номер занятия".
enum TLayout12Column { cDate, cPair, cAlias, cCourse, cType, cTheme, cGroup, cRoom, cTeacher };

// A step of the resolution: the statement that resolves (if any), the
// errors it leaves (one text per row of Errors) and the rows it drops.
QStringList resolved(const QString &Update, const QString &Errors, const QString &Drop = QString())
{
    // The order matters. The error query finds its rows by the key the update left null, so it
    // must run after the update and before the drop, which would remove those very rows. Without a
    // Drop, the unresolved lessons stay in the staging table and only the message is recorded.
    QStringList sql;
    if (!Update.isEmpty())
        sql << Update;
    sql << QStringLiteral("insert into tmp_import_errors(error) ") + Errors + QStringLiteral("; ");
    if (!Drop.isEmpty())
        sql << Drop;
    return sql;
}

// The group's demand courses (through its profession and study year).
const char *const kGroupDemand = "select 1 from groupname g join qualif_demands q on q.mpid = g.f_militaryprofession join curriculum clm on "
                                 "clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c on s2c.idcurriculum = clm.idcurriculum "
                                 "and s2c.syid = g.syid";

} // namespace

// The words are lower case because MatchHeaderColumn compares them as they are with lowered cell
// text. A new word needs a place in TLayout12Column and a larger column array.
const QStringList &TScheduleImportForm::Layout12HeaderWords()
{
    static const QStringList words{QStringLiteral("дата"),         QStringLiteral("пара"),         QStringLiteral("сокращение"),
                                   QStringLiteral("дисциплина"),   QStringLiteral("вид занятия"),  QStringLiteral("номер занятия"),
                                   QStringLiteral("группа"),       QStringLiteral("аудитория"),    QStringLiteral("преподаватель")};
    return words;
}

// Column is -1 for a heading the table lacks. Such a field reads as empty text, so callers need no
// test of their own for optional columns.
QString TScheduleImportForm::Layout12CellText(const xp::Worksheet &Sheet, int Row, int Column)
{
    if (Column < 0)
        return QString();
    const xp::Cell *c = Sheet.cell(Row, Column);
    if (!c || !c->value.isValid() || c->value.isNull())
        return QString();
    QString text;
    const QVariant &v = c->value;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        const double d = v.toDouble();
        // Whole numbers lose their fraction, so a pair or room typed as a number, say 214, becomes
        // "214" and can be compared with names.
        text = d == std::floor(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    } else {
        text = SheetCellText(Sheet, Row, Column);
    }
    // Line breaks and repeated blanks become one blank. A heading wrapped inside its cell, "вид"
    // above "занятия", therefore still contains "вид занятия".
    static const QRegularExpression blanks(QStringLiteral("[ \t\r\n]+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// The first column containing the word wins, and later ones do not replace it. One column may
// serve several words, since each word is matched on its own.
void TScheduleImportForm::MatchHeaderColumn(const QString &Text, const QString &Word, int C, int &Column)
{
    if (Column == -1 && Text.contains(Word))
        Column = C;
}

// Looks for the heading in the first 31 rows at most. Row is set only on success; Columns is
// overwritten with each row tried, so it means something only when the result is true.
bool TScheduleImportForm::FindLayout12Header(const xp::Worksheet &Sheet, int &Row, std::array<int, 9> &Columns)
{
    const QStringList &words = Layout12HeaderWords();
    for (int r = 0; r <= std::min(Sheet.rowCount() - 1, 30); ++r) {
        // Reset for every row, so that words scattered over several rows cannot add up to a
        // heading.
        Columns.fill(-1);
        for (int c = 0; c < Sheet.columnCount(); ++c) {
            const QString text = Layout12CellText(Sheet, r, c).toLower();
            if (text.isEmpty())
                continue;
            for (int w = 0; w < int(words.size()); ++w)
                MatchHeaderColumn(text, words[w], c, Columns[size_t(w)]);
        }
        // Date, pair and group are enough for a heading, as a lesson cannot be placed without
        // them. The other columns may stay -1 and are then staged as null.
        if (Columns[cDate] >= 0 && Columns[cPair] >= 0 && Columns[cGroup] >= 0) {
            Row = r;
            return true;
        }
    }
    return false;
}

// Accepts a date cell or a text with day, month and year between dots. False means that the row is
// not a lesson, and ParseLayout12 passes over it.
bool TScheduleImportForm::ParseRowDate(const xp::Worksheet &Sheet, int Row, int Column, QDate &Date)
{
    const QVariant v = CellValue(Sheet, Sheet.cell(Row, Column), Row, Column);
    if (v.typeId() == QMetaType::QDateTime) {
        Date = v.toDateTime().date();
        return xp::dateToDays(Date) > 0;
    }
    QString text = Layout12CellText(Sheet, Row, Column);
    // Drops a weekday written before the date: "пн, 05.09.24" leaves " 05.09.24", which gives 5, 9
    // and 24.
    if (const qsizetype comma = text.lastIndexOf(u','); comma >= 0)
        text = text.mid(comma + 1);
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() < 3)
        return false;
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay), month = parts[1].trimmed().toInt(&okMonth);
    int year = parts[2].trimmed().toInt(&okYear);
    if (!okDay || !okMonth || !okYear || day < 1 || day > 31 || month < 1 || month > 12 || year <= 0)
        return false;
    // Two-digit years belong to this century: 24 becomes 2024.
    if (year < 100)
        year += 2000;
    // A day the month lacks is no skipped row: it stops the import.
    Date = xp::daysToDate(xp::encodeDate(year, month, day));
    return true;
}

// A slash takes precedence over a dash, so a theme may itself contain dashes: "2-1/3" is theme
// "2-1" with number 3, while "4-2" is theme "4" with number 2. A missing or unreadable number
// gives 0, which the staging insert turns into null.
void TScheduleImportForm::SplitThemeNumber(const QString &Text, QString &Theme, int &Number)
{
    const QString t = Text.trimmed();
    qsizetype at = t.indexOf(u'/');
    if (at < 0)
        at = t.indexOf(u'-');
    if (at < 0) {
        Theme = t;
        Number = 0;
        return;
    }
    Theme = t.left(at).trimmed();
    Number = t.mid(at + 1).trimmed().toInt();
}

// Empty fields are staged as null and not as '', so the merge treats them alike and the coalesce
// calls in the later SQL can fall back to another column.
QString TScheduleImportForm::QuotedOrNull(const QString &Text)
{
    const QString t = Text.trimmed();
    return t.isEmpty() ? QStringLiteral("null") : SqlStringLiteral(t);
}

// Stages each usable row as it stands and collects the distinct names for the checks at the end.
// Joining rows into lessons is left to PostProcessLayout12. A sheet without a heading is skipped;
// the import fails only if no sheet has one or no row could be used.
bool TScheduleImportForm::ParseLayout12(TxpFindIndicatorForm *Busy)
{
    if (Busy)
        Busy->SetTitle(QStringLiteral("Загрузка файла ") + FFiles.value(0));
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    bool headerFound = false;
    int rows = 0;
    QStringList pairs, groups, disciplines, types, rooms, teachers;
    for (int n = 0; n < book.sheetCount(); ++n) {
        const xp::Worksheet &sheet = book.sheet(n);
        int header = -1;
        std::array<int, 9> col{};
        if (!FindLayout12Header(sheet, header, col))
            continue;
        headerFound = true;
        if (Busy)
            Busy->SetDetail(sheet.name());
        FScript << QStringLiteral("-- Лист ") + sheet.name();
        const auto text = [&](int Row, TLayout12Column C) { return Layout12CellText(sheet, Row, col[C]); };
        // Rows without a date, a pair or a group are passed over and do not end the table, so
        // blank lines and subheadings between lessons do no harm.
        for (int r = header + 1; r < sheet.rowCount(); ++r) {
            QDate date;
            if (!ParseRowDate(sheet, r, col[cDate], date))
                continue;
            const QString pair = text(r, cPair), group = text(r, cGroup);
            if (pair.isEmpty() || group.isEmpty())
                continue;
            const QString alias = text(r, cAlias), course = text(r, cCourse), type = text(r, cType), room = text(r, cRoom),
                          teacher = text(r, cTeacher);
            QString theme;
            int number = 0;
            SplitThemeNumber(text(r, cTheme), theme, number);
            // Counts on across the sheets and becomes row_no, so a row on a later sheet counts as
            // later in the file when two lessons compete for the same place.
            ++rows;
            FScript << xp::format(QStringLiteral("insert into tmp_schedule_raw(row_no,lesson_date,lesson_pair,lesson_group,lesson_alias,"
                                                 "lesson_course,lesson_type,lesson_theme,lesson_num,lesson_room,lesson_teacher) values "
                                                 "(%d,%s,%s,%s,%s,%s,%s,%s,nullif(%d,0),%s,%s); "),
                                  {rows, SqlDateLiteral(date), QuotedOrNull(pair), QuotedOrNull(group), QuotedOrNull(alias),
                                   QuotedOrNull(course), QuotedOrNull(type), QuotedOrNull(theme), number, QuotedOrNull(room),
                                   QuotedOrNull(teacher)});
            AddDistinctItem(pairs, pair);
            AddDistinctItem(groups, group);
            AddDistinctItem(disciplines, course);
            AddDistinctItem(types, type);
            AddDistinctItem(rooms, room);
            AddDistinctItem(teachers, teacher);
        }
    }
    if (!headerFound) {
        program_messages::Information(QStringLiteral("Не удалось определить расположение таблицы с расписанием."));
        return false;
    }
    // The script cannot answer this question: it already holds a comment line for every sheet with
    // a heading, so it is not empty even when no row was staged.
    if (rows == 0) {
        program_messages::Information(QStringLiteral("В файле не найдено ни одной строки расписания."));
        return false;
    }
    CheckGroups(groups);
    CheckPeriods(pairs);
    CheckDisciplinesByTitleOrAlias(disciplines);
    CheckLessonTypes(types, -1);
    CheckTeachers(teachers, 1);
    CheckRooms(rooms, 0);
    return !FScript.isEmpty();
}

// Two stages: tmp_schedule_raw keeps one row per line of the sheet, and tmp_schedule one row per
// lesson, with rooms and teachers gathered into arrays. The columns from gid on hold the keys
// found during post-processing.
void TScheduleImportForm::CreateStagingLayout12()
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule_raw; create temporary table tmp_schedule_raw( row_no integer, lesson_date date, lesson_pair "
        "character varying, lesson_group character varying, lesson_alias character varying, lesson_course character varying, "
        "lesson_type character varying, lesson_theme character varying, lesson_num integer, lesson_room character varying, "
        "lesson_teacher character varying );"));
    dm.ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( row_no integer, lesson_date date, day_of_week integer, "
        "lesson_pair character varying, lesson_group character varying, lesson_alias character varying, lesson_course character "
        "varying, lesson_type character varying, lesson_theme character varying, lesson_num integer, lesson_rooms character "
        "varying[], lesson_teachers character varying[], gid integer, lid integer, week_id integer, cid integer, oid integer, "
        "pair_type_id integer, rid integer[], teacher_mid integer[], sheid integer );"));
}

// Works in two scripts with questions between them. The first merges the rows and finds the keys;
// the user then decides about existing lessons that the import would replace; the second deletes
// the old lessons and inserts the new ones. Returning false at a question leaves before the second
// script is built.
bool TScheduleImportForm::PostProcessLayout12(TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey(), term = TermKey();
    TxpDataModule &dm = dataModule();
    // True for a lesson that has a rival on the same date, pair and group from further down in the
    // file. It refers to the outer row as s, and it serves both the message and the delete, so the
    // two pick the same lessons.
    const QString later = QStringLiteral("exists (select 1 from tmp_schedule l where l.lesson_date = s.lesson_date and l.lesson_pair = "
                                         "s.lesson_pair and l.lesson_group = s.lesson_group and l.row_no > s.row_no)");
    const QString demand = QString::fromLatin1(kGroupDemand);
    // Needs a room r and a name x in the query around it. Sharing it keeps the lookup and the
    // error message to the same way of comparing names.
    const QString activeRoom = QStringLiteral("r.status = 1 and upper(trim(x)) in (upper(trim(r.name)), upper(trim(r.short_name)))");
    // Finds one person for the name x, preferring a teacher of the lesson's course. It reads
    // s.cid, so the disciplines must be resolved before the teachers.
    const QString teacherOf = QStringLiteral(
        "(select p.mid from people p join xp_personal_file pf on pf.mid = p.mid and pf.workstatus in ('Работает','Внешний совместитель') "
        "where p.mid in (select mid from teachers) and upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)) = upper(trim(x)) "
        "order by exists (select 1 from teachers t where t.mid = p.mid and t.cid = s.cid) desc, p.mid limit 1)");
    // Lines that differ only in room or teacher become one lesson. If rows 5 and 6 name rooms 101
    // and 102, the result is row_no 6 with both rooms; a different course in row 9 for the same
    // date, pair and group then replaces it with a message. Empty names are removed from the
    // arrays, which gives them cardinality 0. The groups come before the disciplines because a
    // course is chosen by the group's demand, and rows dropped in one step raise no further errors
    // in the next.
    FScript << QStringLiteral("-- Объединение строк в занятия")
            << QStringLiteral("insert into tmp_schedule (row_no, lesson_date, lesson_pair, lesson_group, lesson_alias, lesson_course, "
                              "lesson_type, lesson_theme, lesson_num, lesson_rooms, lesson_teachers) select max(row_no), lesson_date, "
                              "lesson_pair, lesson_group, lesson_alias, lesson_course, lesson_type, lesson_theme, lesson_num, "
                              "array_remove(array_agg(distinct nullif(trim(lesson_room), '')), null), "
                              "array_remove(array_agg(distinct nullif(trim(lesson_teacher), '')), null) from tmp_schedule_raw group by "
                              "lesson_date, lesson_pair, lesson_group, lesson_alias, lesson_course, lesson_type, lesson_theme, "
                              "lesson_num; ")
            << resolved(QString(),
                        QStringLiteral("select 'Занятие ' || to_char(s.lesson_date, 'DD.MM.YYYY') || ' пара ' || s.lesson_pair || ' "
                                       "группа ' || s.lesson_group || ' (' || coalesce(nullif(s.lesson_course, ''), s.lesson_alias, '') "
                                       "|| ') заменено более поздней строкой файла' from tmp_schedule s where ")
                            + later + QStringLiteral(" order by s.row_no"),
                        QStringLiteral("delete from tmp_schedule s where ") + later + QStringLiteral("; "))
            << QStringLiteral("-- День недели") << QStringLiteral("update tmp_schedule set day_of_week = WeekDay(lesson_date)+1; ")
            << QStringLiteral("-- Группы")
            << resolved(xp::format(QStringLiteral("update tmp_schedule s set gid = gh.gid \r\nfrom group_history gh \r\nwhere "
                                                  "gh.school_year=%d and upper(gh.name)=upper(s.lesson_group); "),
                                   {year}),
                        QStringLiteral("select 'Не найдена учебная группа ' || g from (select distinct lesson_group as g from "
                                       "tmp_schedule where gid is null) x order by g"),
                        QStringLiteral("delete from tmp_schedule where gid is null; "))
            << QStringLiteral("-- Недели")
            << resolved(xp::format(QStringLiteral("update tmp_schedule s set week_id = (select min(w.week_id) from qdm_weeks w join "
                                                  "term_weeks tw on tw.week_id = w.week_id where tw.trmid = %d and s.lesson_date between "
                                                  "w.wstart_date and w.wend_date); "),
                                   {term}),
                        QStringLiteral("select 'Дата занятия не входит в учебный период: ' || to_char(d, 'DD.MM.YYYY') from (select "
                                       "distinct lesson_date as d from tmp_schedule where week_id is null) x order by d"),
                        QStringLiteral("delete from tmp_schedule where week_id is null; "))
            << QStringLiteral("-- Распорядок")
            << resolved(xp::format(QStringLiteral("update tmp_schedule s set lid = (select min(p.lid) from periods p where p.s_year_id = "
                                                  "%d and trim(s.lesson_pair) in (trim(p.name), trim(p.short_name))); "),
                                   {year}),
                        QStringLiteral("select 'Не найден учебный интервал ' || p from (select distinct lesson_pair as p from tmp_schedule "
                                       "where lid is null) x order by p"),
                        QStringLiteral("delete from tmp_schedule where lid is null; "))
            << QStringLiteral("-- Дисциплины")
            // A course of the group's demand (any course for a group without
            // one) by its title or its meta course's name, or by the short
            // name as its alias or the meta course's short name.
            << resolved(xp::format(QStringLiteral("update tmp_schedule s set cid = (select c.cid from courses c left join meta_course mc on "
                                                  "mc.id = c.meta_course where coalesce(c.status, 0) = 0 and (not exists (%0:s where g.gid "
                                                  "= s.gid) or exists (%0:s join q_demand_disciplines qd on qd.q_demand_id = q.q_demand_id "
                                                  "where g.gid = s.gid and qd.cid = c.cid)) and ((coalesce(trim(s.lesson_course), '') <> '' "
                                                  "and upper(trim(s.lesson_course)) in (upper(c.title), upper(mc.name))) or "
                                                  "(coalesce(trim(s.lesson_alias), '') <> '' and upper(trim(s.lesson_alias)) in "
                                                  "(upper(c.alias), upper(mc.shortname)))) order by c.cid limit 1); "),
                                   {demand}),
                        QStringLiteral("select 'Не найдена дисциплина ' || d || ', группа ' || g from (select distinct "
                                       "coalesce(nullif(lesson_course, ''), lesson_alias, '') as d, lesson_group as g from tmp_schedule "
                                       "where cid is null) x order by g, d"),
                        QStringLiteral("delete from tmp_schedule where cid is null; "))
            << QStringLiteral("-- Виды занятий")
            << resolved(QStringLiteral("update tmp_schedule s set pair_type_id = (select e.typeid from eventtools e where "
                                       "upper(trim(s.lesson_type)) in (upper(trim(e.typename)), upper(trim(e.alias)), "
                                       "upper(trim(e.alias_plan)), upper(trim(e.alias_shedule))) order by e.typeid limit 1); "),
                        QStringLiteral("select 'Не найден вид занятия ' || t from (select distinct coalesce(lesson_type, '') as t from "
                                       "tmp_schedule where pair_type_id is null) x order by t"),
                        QStringLiteral("delete from tmp_schedule where pair_type_id is null; "))
            << QStringLiteral("-- Темы");
    // Run twice, before and after the missing themes are created. Filling only rows where oid is
    // null keeps the themes found in the first run. A lesson without a theme is left alone, as it
    // is no error.
    const QString themeKey = QStringLiteral("update tmp_schedule s set oid = (select min(o.oid) from organizations o where o.cid = s.cid and "
                                            "coalesce(o.archive, 0) = 0 and o.title_index = s.lesson_theme) where oid is null and "
                                            "nullif(trim(s.lesson_theme), '') is not null; ");
    // The first run finds existing themes, the insert creates those still missing, and the second
    // run picks up the new keys. Without the first, known themes would be created again; the
    // distinct makes one entry when several lessons share a course and a theme. Rooms and teachers
    // follow without a drop, so a lesson with an unknown room or teacher is still imported and the
    // name is only reported.
    FScript << themeKey
            << xp::format(QStringLiteral("insert into organizations(cid, level, prev_ref, module, \"position\", __s_year_id, title, "
                                         "title_index, description) \r\nselect distinct s.cid, 0, -1, 0, 0, %0:d, s.lesson_theme, "
                                         "s.lesson_theme, %1:s \r\nfrom tmp_schedule s \r\nwhere s.cid is not null and s.oid is null and "
                                         "nullif(trim(s.lesson_theme),'') is not null; "),
                          {year, SqlStringLiteral(QStringLiteral("Создано импортом"))})
            << themeKey << QStringLiteral("-- Аудитории")
            << resolved(QStringLiteral("update tmp_schedule s set rid = (select array_agg(distinct r.rid order by r.rid) from rooms r left "
                                       "join roomtypes rt on rt.rtid = r.type where (rt.rtid is null or rt.purpose = 'учебная') and "
                                       "exists (select 1 from unnest(s.lesson_rooms) x where ")
                            + activeRoom + QStringLiteral(")) where cardinality(s.lesson_rooms) > 0; "),
                        QStringLiteral("select 'Не найдена аудитория ' || x from (select distinct x from tmp_schedule s, "
                                       "unnest(s.lesson_rooms) x where not exists (select 1 from rooms r where ")
                            + activeRoom + QStringLiteral(")) y order by x"))
            << QStringLiteral("-- Преподаватели")
            << resolved(QStringLiteral("update tmp_schedule s set teacher_mid = (select array_agg(distinct t.mid order by t.mid) from "
                                       "(select ")
                            + teacherOf
                            + QStringLiteral(" as mid from unnest(s.lesson_teachers) x) t where t.mid is not null) where "
                                             "cardinality(s.lesson_teachers) > 0; "),
                        QStringLiteral("select 'Не найден преподаватель ' || x from (select distinct x from tmp_schedule s, "
                                       "unnest(s.lesson_teachers) x where ")
                            + teacherOf + QStringLiteral(" is null) y order by x"));
    BeforeScriptRun();
    // Has to run before the questions below, because they compare the existing timetable with the
    // groups, dates and periods it resolves.
    RunImportScript(Busy, false);
    // The script is used again for the second stage; left in place, the merge and the lookups
    // would run a second time.
    FScript.clear();
    // Lessons whose exam or credit sheets exist are not overwritten.
    const QString sheets = QStringLiteral("FROM tmp_schedule h JOIN vw_schedule vs ON vs.main_gid = h.gid AND vs.lesson_date = h.lesson_date "
                                          "AND vs.period = h.lid LEFT JOIN courses c ON c.cid = vs.cid WHERE EXISTS (SELECT 1 FROM "
                                          "journalcertification j WHERE j.f_qdm_schedule = vs.sheid AND j.f_qdm_weeks = vs.week_id)");
    // Makes one line of text for each lesson. The query must return lesson_date, groupname and
    // title. An empty result means that there is nothing to ask, and both callers then skip their
    // question.
    const auto listed = [&dm](const QString &Sql) {
        QString lines;
        auto q = dm.CreateDataSetFromSQL(Sql);
        for (; !q->Eof(); q->Next())
            lines += xp::format(QStringLiteral("Дата: %s  Группа: %s  Дисциплина: %s"),
                                {xp::fieldDate(*q, "lesson_date").toString(QStringLiteral("dd.MM.yyyy")), xp::fieldText(*q, "groupname"),
                                 xp::fieldText(*q, "title")})
                     + QStringLiteral("\r\n");
        return lines;
    };
    if (const QString lines = listed(QStringLiteral("SELECT DISTINCT vs.lesson_date, vs.groupname, c.title ") + sheets
                                     + QStringLiteral(" ORDER BY 1, 2, 3"));
        !lines.isEmpty()) {
        // Only Yes goes on; cancelling or closing the window ends the import.
        if (ShowMessageForm(QStringLiteral("Следующие занятия имеют сформированные ведомости и не могут быть перезаписаны:\r\n") + lines
                                + QStringLiteral("\r\nПропустить такие занятия (не импортировать их)?"),
                            QStringLiteral("Ограничение по ведомостям"), TMsgDlgType::mtConfirmation, mbYes | mbCancel)
            != mrYes)
            return false;
        // Removing the staged rows is enough to protect the existing lessons, because the later
        // delete reaches only places still present in tmp_schedule.
        dm.ExecuteSQL(QStringLiteral("DELETE FROM tmp_schedule x USING vw_schedule vs WHERE vs.main_gid = x.gid AND vs.lesson_date = "
                                     "x.lesson_date AND vs.period = x.lid AND EXISTS (SELECT 1 FROM journalcertification j WHERE "
                                     "j.f_qdm_schedule = vs.sheid AND j.f_qdm_weeks = vs.week_id); "));
    }
    // From here on a filled sheid marks a staged row that would replace a lesson with recorded
    // work. This runs after the lessons with certification sheets have been removed, so the user
    // is not asked about them twice.
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_schedule h SET sheid = vs.sheid FROM vw_schedule vs WHERE vs.main_gid = h.gid AND "
                                            "vs.lesson_date = h.lesson_date AND vs.period = h.lid AND (%s); "),
                             {LessonWorkExistsSql(true, false)}));
    if (const QString lines = listed(QStringLiteral("SELECT DISTINCT vs.lesson_date, vs.groupname, c.title FROM tmp_schedule h JOIN "
                                                    "vw_schedule vs ON vs.sheid = h.sheid LEFT JOIN courses c ON c.cid = vs.cid ORDER BY 1, 2, 3"));
        !lines.isEmpty()) {
        const TModalResult answer = ShowMessageForm(QStringLiteral("В существующем расписании имеются занятия с оценками, заданиями или планом "
                                                                   "проведения занятия.\r\nПроизвести очистку в расписании?\r\n")
                                                        + lines,
                                                    QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        // Yes clears the work of the lessons concerned and imports everything. No gives up only
        // the marked rows, so the existing lessons stay and the rest is imported. Any other answer
        // ends the import.
        if (answer == mrYes) {
            ClearMarkedLessons(QStringLiteral("tmp_schedule"), true, false);
        } else if (answer == mrNo) {
            dm.ExecuteSQL(QStringLiteral("DELETE FROM tmp_schedule WHERE sheid IS NOT NULL; "));
        } else {
            return false;
        }
    }
    // The variant of the row's own week and group, with a key of 0 treated as none. It is used in
    // the error message, in the choice of the key and in the filter of the insert, which must
    // agree: a lesson is either reported or inserted.
    const QString variant = xp::format(QStringLiteral("vw_week_group_variant v where v.week_id = s.week_id and v.gid = s.gid and "
                                                      "v.school_year = %d and v.trmid = %d and nullif(v.sh_var_id, 0) is not null"),
                                       {year, term});
    // The delete must come before the insert, since it matches by date, period and group and would
    // also hit lessons just added. Where a week has several variants, the lowest key is taken. The
    // title falls back from the course to the full and then the short name in the file.
    FScript << QStringLiteral("-- Удаляем занятия")
            << QStringLiteral("DELETE FROM qdm_schedule s \r\nUSING vw_schedule vs \r\nJOIN tmp_schedule h ON vs.lesson_date=h.lesson_date "
                              "AND vs.period=h.lid AND vs.main_gid=h.gid \r\nWHERE s.sheid=vs.sheid; ")
            << QStringLiteral("-- Заполнение расписания")
            << QStringLiteral("insert into tmp_import_errors(error) select 'Не найден вариант расписания: неделя ' || w || ', группа ' || g "
                              "from (select distinct w.week_name as w, w.wstart_date, s.lesson_group as g from tmp_schedule s join qdm_weeks "
                              "w on w.week_id = s.week_id where not exists (select 1 from ")
                   + variant + QStringLiteral(")) x order by x.wstart_date, g; ")
            << QStringLiteral("insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, hours, day_of_week, "
                              "st_state_id, pair_type_id, f_organizations, lesson_num, idcathedra) select (select min(v.sh_var_id) from ")
                   + variant
                   + QStringLiteral("), coalesce(c.title, s.lesson_course, s.lesson_alias), coalesce(c.cid, 0), s.rid, s.gid, 0, "
                                    "s.teacher_mid, s.lid, 2, s.day_of_week, 0, s.pair_type_id, nullif(s.oid, 0), s.lesson_num, (select "
                                    "cc.cathedraid from course2cathedra cc where cc.cid = c.cid and cc.is_main <> 0 order by cc.cathedraid "
                                    "limit 1) from tmp_schedule s left join courses c on c.cid = s.cid and coalesce(c.status, 0) = 0 where "
                                    "exists (select 1 from ")
                   + variant + QStringLiteral("); ");
    BeforeScriptRun();
    RunImportScript(Busy, false);
    // Leaves no statements behind for a later run of the form.
    FScript.clear();
    return true;
}
