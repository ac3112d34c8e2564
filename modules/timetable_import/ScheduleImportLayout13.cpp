// Layouts 13 and 14: the month grid with a column pair per group and the
// lesson list of one group. Both resolve their lessons the same way and
// write them into the variant of each lesson's week.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QRegularExpression>

#include "ScheduleImportCells.h"

namespace {

// Several statements below spell this table name out in full, while the shared SQL builders
// receive it through this constant, so a rename has to touch both.
const QString kMonthStaging = QStringLiteral("tmp_schedule");

// The cell as the layouts read it: a date as "dd.mm.yyyy", a number by its
// shortest digits, a merged cell through its range.
QString layoutText(const xp::Worksheet &Sheet, int Row, int Column)
{
    // The value goes through CellValue because a covered cell of a merged range must read like the
    // range itself. The grid parser relies on that when it compares the texts of neighbouring
    // rows.
    const QVariant v = TScheduleImportForm::CellValue(Sheet, Sheet.cell(Row, Column), Row, Column);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

bool isWeekday(const QString &Text)
{
    // The cell text is trimmed and lowered before the lookup, so the weekday list has to hold
    // lower-case names.
    return ScheduleImportWeekdays().contains(Text.trimmed().toLower());
}

// The row of the last existing cell of the column, a merged range counted
// to its end.
int lastRowOfColumn(const xp::Worksheet &Sheet, int Column)
{
    // A column without cells gives -1, and a loop that runs up to this row then never starts.
    int last = -1;
    for (int r = 0; r < Sheet.rowCount(); ++r)
        if (Sheet.cell(r, Column)) {
            // A weekday merged over its whole day block has to count down to the last row of the
            // block, or the lessons of the final day would lie beyond the limit.
            const std::optional<xp::CellRange> m = Sheet.mergedRangeAt(r, Column);
            last = std::max(last, m ? m->lastRow : r);
        }
    return last;
}

// The year the chosen school year begins in; 0 when unknown.
int schoolYearStart(int SchoolYear)
{
    // The text is read as a double and then cut to int, so a year delivered with a fraction part
    // still converts. An empty or unreadable answer becomes 0.
    return int(xp::sqlText(xp::format(QStringLiteral("SELECT EXTRACT(YEAR FROM begdate) FROM school_year WHERE xp_key = %d;"), {SchoolYear}))
                   .toDouble());
}

} // namespace

// Drops everything before the first letter, so "2) лк" gives "лк"; a text without letters gives an
// empty string.
QString TScheduleImportForm::TrimToFirstLetter(const QString &Text)
{
    // A letter is recognised by its upper and lower case being different. This covers Cyrillic and
    // Latin alike, and passes over digits, blanks and punctuation.
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text.at(i).toUpper() != Text.at(i).toLower())
            return Text.mid(i);
    return QString();
}

// Takes the line under a discipline apart. "т.3/2лк" loses "т." and becomes "3/2лк"; the digits
// after the slash end at "лк", which is the kind; what remains, "3/2", gives theme "3" and number
// "2". All three results are cleared first, so an empty text leaves nothing over from the lesson
// before.
void TScheduleImportForm::SplitLayout13Detail(const QString &Text, QString &Kind, QString &Theme, QString &Number)
{
    Kind.clear();
    Theme.clear();
    Number.clear();
    if (Text.isEmpty())
        return;
    // Without a slash there is no theme or number, and the whole text from its first letter on is
    // the kind.
    if (!Text.contains(u'/')) {
        Kind = TrimToFirstLetter(Text);
        return;
    }
    QString rest = Text;
    rest.remove(QStringLiteral("т."), Qt::CaseInsensitive);
    const qsizetype slash = rest.indexOf(u'/');
    qsizetype i = slash + 1;
    // Digits directly after the slash belong to the number; the first other character starts the
    // kind.
    while (i < rest.size() && rest.at(i).isDigit())
        ++i;
    Kind = i < rest.size() ? rest.mid(i) : rest.right(1);
    const qsizetype at = Kind.isEmpty() ? -1 : rest.indexOf(Kind);
    if (at >= 0)
        rest.remove(at, Kind.size());
    const qsizetype split = rest.indexOf(u'/');
    Theme = split < 0 ? rest : rest.left(split);
    Number = split < 0 ? QString() : rest.mid(split + 1);
    // The kind is trimmed only after it was cut out of the rest. In "3/2 лк" the blank leaves
    // together with the kind; trimmed earlier, it would stay behind and the number would be "2 "
    // instead of "2".
    Kind = TrimToFirstLetter(Kind);
}

void TScheduleImportForm::AddLayout13Insert(const QString &Group, const QString &Discipline, const QString &Kind, const QString &Teacher,
                                            const QString &Room, const QString &Theme, const QString &Number, const QString &Pair,
                                            const QStringList &ExtraPairs)
{
    // The lesson's date is not a parameter but comes from FCurrentDate, which the parser must have
    // set before the call. Names are staged as text and get their ids later in
    // PostProcessMonthLessons. The extra pairs go into one comma-separated column, which is split
    // again at the commas there.
    FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_date,lesson_pair,lesson_group,lesson_room,lesson_teacher,lesson_course,"
                                         "lesson_type,lesson_theme,lesson_num,extra_period) values (%s,%s,%s,%s,%s,%s,%s,%s,%s,%s); "),
                          {SqlDateLiteral(FCurrentDate.date()), SqlStringLiteral(Pair), SqlStringLiteral(Group), SqlStringLiteral(Room),
                           SqlStringLiteral(Teacher), SqlStringLiteral(Discipline), SqlStringLiteral(Kind), SqlStringLiteral(Theme),
                           SqlStringLiteral(Number), SqlStringLiteral(ExtraPairs.join(u','))});
}

// Walks the grid one group at a time and from top to bottom within a group. A day block is one row
// with the date number followed by three rows per lesson: teacher, discipline, detail. The row
// counter stands on the discipline row whenever a lesson is read, so the steps of 2 and 3 below
// depend on exactly this block shape.
bool TScheduleImportForm::ParseLayout13(TxpFindIndicatorForm *Busy)
{
    static const QStringList months{QStringLiteral("ЯНВАРЬ"),  QStringLiteral("ФЕВРАЛЬ"), QStringLiteral("МАРТ"),
                                    QStringLiteral("АПРЕЛЬ"),  QStringLiteral("МАЙ"),     QStringLiteral("ИЮНЬ"),
                                    QStringLiteral("ИЮЛЬ"),    QStringLiteral("АВГУСТ"),  QStringLiteral("СЕНТЯБРЬ"),
                                    QStringLiteral("ОКТЯБРЬ"), QStringLiteral("НОЯБРЬ"),  QStringLiteral("ДЕКАБРЬ")};
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    // The sheet is a reference into the workbook, so the workbook has to stay alive as long as the
    // sheet and the text lambda are used.
    const xp::Worksheet &sheet = book.sheet(0);
    const auto text = [&sheet](int Row, int Column) { return layoutText(sheet, Row, Column); };
    QStringList groups, kinds, pairs, rooms;
    int header = -1, month = 0;
    for (int r = 0; r < sheet.rowCount() && header < 0; ++r) {
        if (!sheet.cell(r, 0) || !isWeekday(text(r, 0)))
            continue;
        header = r;
        // The month name stands four or three rows above the first weekday, in the third column.
        // Blanks are removed first, so a name written with spaced letters matches too. The index
        // plus one is the month number, and 0 means that neither row held a month.
        for (int above : {4, 3}) {
            QString name = text(r - above, 2);
            name.remove(QRegularExpression(QStringLiteral("\\s")));
            month = int(months.indexOf(name.toUpper())) + 1;
            if (month > 0)
                break;
        }
    }
    const int lastRow = lastRowOfColumn(sheet, 0);
    if (header < 0) {
        program_messages::Information(QStringLiteral("Не удалось определить расположение таблицы с расписанием."));
        return false;
    }
    if (month == 0) {
        program_messages::Information(QStringLiteral("Не удалось определить первый месяц."));
        return false;
    }
    const int start = schoolYearStart(SchoolYearKey());
    // The months before September belong to the second calendar year of the school year: with a
    // start in 2023, September begins on 01.09.2023 and February on 01.02.2024.
    const QDate first(month < 9 ? start + 1 : start, month, 1);
    // The width is measured on the first weekday row. Starting from 1 means that a row with
    // nothing in it leaves the group loop below without a pass.
    int lastColumn = 1;
    for (int c = 2; c < sheet.columnCount(); ++c)
        if (!text(header, c).isEmpty())
            lastColumn = c;
    for (int c = 2; c <= lastColumn; c += 2) {
        const QString group = text(header - 1, c);
        AddDistinctItem(groups, group);
        if (Busy)
            Busy->SetTitle(xp::format(QStringLiteral("Расписание группы %s"), {group}));
        // FCurrentDate still holds the last date of the group before, and AdvanceLessonDate is
        // given just a day number, so every group has to start again from the first of the month.
        FCurrentDate = QDateTime(first, QTime(0, 0));
        QString weekday;
        int r = header + 1;
        while (r <= lastRow) {
            const QString day = text(r, 0);
            if (!isWeekday(day)) {
                ++r;
                continue;
            }
            // A new day is usually noticed on the second row of its block, and the step back
            // reaches the row with the date. Say a block starts at row 10 and has one lesson: the
            // search starts at 11, steps back to 10 for the date, goes on to 12 for the discipline
            // and then to 15. The next block starts at 14, so 15 is again a second row and the
            // step back works the same way.
            if (day != weekday) {
                if (text(r - 1, 0) == day)
                    --r;
                weekday = day;
                const QString number = text(r, c).trimmed();
                if (!number.isEmpty())
                    AdvanceLessonDate(number);
                r += 2;
            }
            QString discipline = text(r, c);
            if (discipline.isEmpty()) {
                // An empty slot still takes up the three rows of a lesson.
                r += 3;
                continue;
            }
            QString kind, teacher, theme, number, room;
            QStringList extra;
            // Such an entry has no discipline, teacher, room or detail line. The text moves into
            // the kind and the empty discipline skips the block below, so it is staged with just
            // its date, group, pair and kind.
            if (discipline.trimmed().toUpper() == u"СР") {
                kind = discipline.trimmed();
                discipline.clear();
            }
            const QString pair = text(r, 1);
            AddDistinctItem(pairs, pair);
            if (!discipline.isEmpty()) {
                teacher = text(r - 1, c);
                // A discipline merged over several pairs repeats its text in the rows below. With
                // the discipline in rows 12 to 15, pair 1 beside rows 11 to 13 and pair 2 beside
                // rows 14 to 16, the loop collects pair 2 as extra and stops at row 15. The detail
                // line is then row 16, and the step of 3 leads to the next discipline row, 18.
                while (text(r + 1, c) == discipline) {
                    const QString further = text(r, 1);
                    if (further != pair && !extra.contains(further, Qt::CaseInsensitive))
                        extra << further;
                    ++r;
                }
                // The detail stands under the left edge of the merged discipline and the room
                // under its right edge. A lesson shared by two groups over columns 2 to 5
                // therefore gives the second group, at column 4, the same detail from column 2 and
                // the same room from column 5.
                const std::optional<xp::CellRange> m = sheet.mergedRangeAt(r, c);
                const int left = m ? m->firstColumn : c, right = m ? m->lastColumn : c;
                SplitLayout13Detail(text(r + 1, left), kind, theme, number);
                AddDistinctItem(kinds, kind);
                room = text(r + 1, right);
                AddDistinctItem(rooms, room);
            }
            AddLayout13Insert(group, discipline, kind, teacher, room, theme, number, pair, extra);
            r += 3;
        }
    }
    CheckGroups(groups);
    CheckLessonTypes(kinds, 0);
    CheckPeriods(pairs);
    CheckRooms(rooms, 0);
    // A grid that yields no statement counts as a failed import.
    return !FScript.isEmpty();
}

// The text columns are filled by the parser's inserts. The id columns start as null and are set
// during post-processing, where a null week, group or period means that the row could not be
// resolved. The drop comes first because layout 14 uses the same table name with fewer columns.
void TScheduleImportForm::CreateStagingLayout13()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( lesson_date date, lesson_pair character varying, "
        "lesson_group character varying, lesson_room character varying, lesson_teacher character varying, lesson_course character "
        "varying, lesson_type character varying, lesson_theme character varying, lesson_num character varying, extra_period character "
        "varying, week_id integer, teacher_mid integer[], cid integer, gid integer, period integer, extra_periods integer[], "
        "lesson_type_id integer, day_of_week integer, sheid integer );"));
}

bool TScheduleImportForm::PostProcessLayout13(TxpFindIndicatorForm *Busy)
{
    // True means that each row carries its own group, read from the file.
    return PostProcessMonthLessons(true, Busy);
}

// Reads "05.09" or "05.09.2024" as day 5 and month 9; anything after the second part is ignored.
// Ranges are not checked here, so the caller has to test the resulting date.
bool TScheduleImportForm::ParseDayMonth(const QString &Text, int &Day, int &Month)
{
    QStringList parts;
    SplitByChars(Text, QStringLiteral("."), parts);
    bool dayOk = false, monthOk = false;
    if (parts.size() >= 2) {
        Day = parts[0].toInt(&dayOk);
        Month = parts[1].toInt(&monthOk);
    }
    return dayOk && monthOk;
}

void TScheduleImportForm::SplitThemeAndNumber(const QString &Text, QString &Theme, QString &Number)
{
    // Only the part before the first comma counts: "3/2, 4/1" gives theme "3" and number "2".
    // Without a slash the whole part is the theme and the number stays empty.
    const QString first = Text.section(u',', 0, 0);
    const qsizetype slash = first.indexOf(u'/');
    Theme = slash < 0 ? first : first.left(slash);
    Number = slash < 0 ? QString() : first.mid(slash + 1);
}

// No group is written, since the lessons of this layout all belong to the group chosen in the
// form. As in layout 13, the date comes from FCurrentDate.
void TScheduleImportForm::AddLayout14Insert(const QString &Pair, const QString &Discipline, const QString &Kind, const QString &Teacher,
                                            const QString &Room, const QString &ThemeAndNumber)
{
    QString theme, number;
    SplitThemeAndNumber(ThemeAndNumber, theme, number);
    FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_date,lesson_pair,lesson_room,lesson_teacher,lesson_course,lesson_type,"
                                         "lesson_theme,lesson_num) values (%s,%s,%s,%s,%s,%s,%s,%s); "),
                          {SqlDateLiteral(FCurrentDate.date()), SqlStringLiteral(Pair), SqlStringLiteral(Room), SqlStringLiteral(Teacher),
                           SqlStringLiteral(Discipline), SqlStringLiteral(Kind), SqlStringLiteral(theme), SqlStringLiteral(number)});
}

bool TScheduleImportForm::ParseLayout14(TxpFindIndicatorForm *)
{
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    const auto text = [&sheet](int Row, int Column) { return layoutText(sheet, Row, Column); };
    int header = -1;
    // The table is found by the heading "дата" in the first column, in any letter case; the
    // lessons follow below it.
    for (int r = 0; r < sheet.rowCount() && header < 0; ++r)
        if (sheet.cell(r, 0) && text(r, 0).trimmed().compare(QStringLiteral("дата"), Qt::CaseInsensitive) == 0)
            header = r;
    if (header < 0) {
        program_messages::Information(QStringLiteral("Не удалось определить расположение таблицы с расписанием."));
        return false;
    }
    const int start = schoolYearStart(SchoolYearKey());
    int day = 0, month = 0;
    // The row directly under the heading must hold a readable date, otherwise the import stops
    // with a message. The loop below reads this row again and overwrites both values.
    if (!ParseDayMonth(text(header + 1, 0), day, month)) {
        program_messages::Information(QStringLiteral("Не удалось определить первый месяц."));
        return false;
    }
    QStringList disciplines, pairs, kinds, teachers, rooms;
    for (int r = header + 1; r < sheet.rowCount(); ++r) {
        // Rows without a day and month, such as blank or heading rows, are passed over. A year in
        // the cell is not used: with a school year starting in 2023, "05.09" falls in 2023 and
        // "12.01" in 2024.
        if (!sheet.cell(r, 0) || !ParseDayMonth(text(r, 0), day, month))
            continue;
        // A day the month lacks is no date.
        const QDate date(month >= 9 ? start : start + 1, month, day);
        if (!date.isValid())
            continue;
        FCurrentDate = QDateTime(date, QTime(0, 0));
        const QString pair = text(r, 1);
        // A dated row without a pair is no lesson and adds nothing to the lists checked at the
        // end.
        if (pair.isEmpty())
            continue;
        AddDistinctItem(pairs, pair);
        const QString discipline = text(r, 2), kind = text(r, 4), teacher = text(r, 5), room = text(r, 6);
        AddDistinctItem(disciplines, discipline);
        AddDistinctItem(kinds, kind);
        AddDistinctItem(teachers, teacher);
        AddDistinctItem(rooms, room);
        // The fourth column goes in unsplit, because AddLayout14Insert separates theme and number
        // itself.
        AddLayout14Insert(pair, discipline, kind, teacher, room, text(r, 3));
    }
    CheckDisciplines(disciplines, GroupKey());
    CheckPeriods(pairs);
    CheckLessonTypes(kinds, 0);
    CheckTeachers(teachers, 7);
    CheckRooms(rooms, 1);
    return !FScript.isEmpty();
}

// There are no columns for group, group id or extra periods here, so a later statement that names
// one of them must stay behind the GroupsFromFile condition.
void TScheduleImportForm::CreateStagingLayout14()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( lesson_date date, lesson_pair character varying, "
        "lesson_room character varying, lesson_teacher character varying, lesson_course character varying, lesson_type character "
        "varying, lesson_theme character varying, lesson_num character varying, week_id integer, teacher_mid integer[], cid integer, "
        "period integer, lesson_type_id integer, day_of_week integer, sheid integer );"));
}

bool TScheduleImportForm::PostProcessLayout14(TxpFindIndicatorForm *Busy)
{
    // False means that the group chosen in the form applies to all rows.
    return PostProcessMonthLessons(false, Busy);
}

// A cell "101, 102" counts as two rooms, while "Зал 1" and "зал1" are one, for which the first
// spelling in sort order is kept. The new room gets that spelling as short name and the same with
// " (импорт)" as name. The table name is pasted in as it is and must have a lesson_room column.
QString TScheduleImportForm::MissingRoomsInsertSql(const QString &Table)
{
    // A room is new when no short name is the same without blanks and
    // letter case (as the lessons look rooms up); parts are trimmed and
    // empty ones are none.
    return xp::format(QStringLiteral("insert into rooms(name, short_name)  select sh_r || ' (импорт)', sh_r  from (select distinct on "
                                     "(upper(replace(x.part, ' ', ''))) x.part as sh_r from (select trim(unnest(string_to_array(lesson_room, "
                                     "','))) as part from %s) x where x.part <> '' and not exists (select 1 from rooms r where "
                                     "upper(replace(r.short_name, ' ', '')) = upper(replace(x.part, ' ', ''))) order by upper(replace(x.part, "
                                     "' ', '')), x.part) n;"),
                      {Table});
}

// Turns the staged names into ids, drops rows that cannot be placed, and replaces the present
// lessons by the staged ones. The work is split into several script runs because the listing and
// the question to the user need results of the statements before them. Returns false when the
// question about protected lessons ends the import.
bool TScheduleImportForm::PostProcessMonthLessons(bool GroupsFromFile, TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey(), term = TermKey();
    // The lessons' group: the file's, or the chosen one.
    const QString group = GroupsFromFile ? QStringLiteral("h.gid") : QString::number(GroupKey());
    // Both expressions mean the same group but suit different table aliases: h in the marking and
    // deleting statements, s where the staging table is read as s. For layout 14 both are simply
    // the chosen group's key.
    const QString rowGroup = GroupsFromFile ? QStringLiteral("s.gid") : group;
    if (GroupsFromFile)
        FScript << StagedGroupsSql(kMonthStaging, year);
    // Order matters: the period is looked up only for rows that already have a week, and in layout
    // 13 a group. Rows still lacking one of these are then deleted, so later steps can rely on
    // them being set.
    FScript << StagedWeeksSql(kMonthStaging, term)
            << xp::format(QStringLiteral("update tmp_schedule set period = (select lid from periods where s_year_id = %d and "
                                         "upper(trim(lesson_pair)) in (upper(trim(short_name)),upper(trim(name))) ) where %sweek_id is not "
                                         "null;"),
                          {year, GroupsFromFile ? QStringLiteral("gid is not null and ") : QString()})
            << (GroupsFromFile ? QStringLiteral("delete from tmp_schedule where week_id is null or gid is null or period is null; ")
                               : QStringLiteral("delete from tmp_schedule where week_id is null or period is null; "));
    // Extra pair names are matched by short or full name, and a name without a match is left out.
    // The lesson later counts 2 hours per period: two extra periods give 2 * (2 + 1) = 6, and none
    // gives 2. Missing rooms are added after the delete above, so rows dropped there create no
    // rooms.
    if (GroupsFromFile)
        FScript << xp::format(QStringLiteral("update tmp_schedule s set extra_periods = (select array_agg(distinct p.lid) from periods p where "
                                             "p.s_year_id = %d and exists (select 1 from unnest(string_to_array(s.extra_period, ',')) e(name) "
                                             "where upper(trim(e.name)) in (upper(trim(p.short_name)), upper(trim(p.name))))) where "
                                             "s.extra_period > ''; "),
                              {year})
                << MissingRoomsInsertSql(kMonthStaging);
    const QString kinds = QStringLiteral("UPDATE tmp_schedule AS s SET lesson_type_id = (     SELECT e.typeid FROM eventtools e WHERE "
                                         "upper(trim(s.lesson_type)) IN (upper(trim(e.alias)),upper(trim(e.typename))) LIMIT 1) WHERE "
                                         "trim(s.lesson_type) <> ''; ");
    const QString mark = ProtectedLessonsMarkSql(kMonthStaging, QStringLiteral("lesson_date"), QStringLiteral("period"), group);
    FScript << DemandDisciplinesSql(kMonthStaging, rowGroup);
    if (GroupsFromFile) {
        // The script has to run here because the listing reads the rows whose discipline stayed
        // unresolved, and the next statement deletes them.
        RunScriptAndClear(Busy);
        LogListing(QStringLiteral("Не найдены дисциплины РПД:"), QStringLiteral("  Группа: %s. Дисциплина: %s"),
                   QStringLiteral("select DISTINCT  s.lesson_group, s.lesson_course from tmp_schedule s where s.cid is null and "
                                  "upper(trim(s.lesson_type)) <> 'СР' and trim(s.lesson_course) > '' order by lesson_group, lesson_course;"),
                   {"lesson_group", "lesson_course"}, QByteArray());
        // Rows of kind 'СР' have no discipline by design and are kept. They reach the schedule
        // with course 0, the department of their group, and a title made of the kind's alias
        // alone, since concat_ws skips the null course title.
        FScript << QStringLiteral("DELETE FROM tmp_schedule WHERE cid is null AND lesson_type <> 'СР';");
    } else {
        FScript << QStringLiteral("DELETE FROM tmp_schedule WHERE cid is null;");
    }
    FScript << kinds << mark;
    // The marks must be in the table before the user is asked about them. A refusal returns before
    // the present lessons are deleted and the new ones inserted.
    RunScriptAndClear(Busy);
    if (!AskAboutProtectedLessons(kMonthStaging, true, QStringLiteral("vs.groupname")))
        return false;
    // This condition uses the aliases x, p and pf, which the teacher statement below has to
    // provide. Layout 13 also accepts the liter of the personal file as a name, while layout 14
    // also accepts external part-timers.
    const QString teacherMatch =
        GroupsFromFile ? QStringLiteral("pf.workstatus = 'Работает' and (upper(trim(x.name)) = upper(xp_format_fio(p.lastname, p.firstname, "
                                        "p.patronymic, 1)) or upper(trim(x.name)) = upper(trim(pf.liter)))")
                       : QStringLiteral("pf.workstatus in ('Работает', 'Внешний совместитель') and upper(trim(x.name)) = "
                                        "upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 7))");
    // Present lessons are deleted before the insert, so the new ones do not end up beside them.
    // Themes a course lacks are added to organizations next, because the lesson insert looks up
    // their oid. Teacher names without a match are left out, and the lesson stays without teachers
    // if none matches. The lesson insert takes the variant from the row's week and skips rows
    // whose lesson type was not found.
    FScript << PresentLessonsDeleteSql(kMonthStaging, QStringLiteral("lesson_date"), QStringLiteral("period"), group)
            // Every person of a name in the grid; the first of namesakes in
            // the list.
            << xp::format(QStringLiteral("update tmp_schedule s set teacher_mid = (select array_agg(distinct k.mid) from (select %s as mid "
                                         "from unnest(string_to_array(s.lesson_teacher, ',')) x(name) %s) k where k.mid is not null) "
                                         "where s.lesson_teacher > ''; "),
                          {GroupsFromFile ? QStringLiteral("p.mid") : QStringLiteral("(select min(p.mid) from people p join xp_personal_file pf on "
                                                                                    "pf.mid = p.mid where p.mid in (select mid from teachers) and ")
                                                                         + teacherMatch + QStringLiteral(")"),
                           GroupsFromFile ? QStringLiteral("join people p on p.mid in (select mid from teachers) join xp_personal_file pf on "
                                                           "pf.mid = p.mid and ")
                                                + teacherMatch
                                          : QString()})
            << xp::format(QStringLiteral("insert into organizations (cid, level, prev_ref, module, \"position\", __s_year_id, title, title_index) "
                                         "select s.cid, 0, -1, 0, 0, max(case when exists (select 1 from group_history gh where gh.gid = %0:s "
                                         "and gh.school_year = %1:d) and exists (select 1 from terms trm where trm.trmid = %2:d and trm.year = "
                                         "%1:d) then %1:d end), s.lesson_theme, s.lesson_theme from tmp_schedule s where s.cid is not null and "
                                         "trim(coalesce(s.lesson_theme, '')) <> '' and not exists (select 1 from organizations o where o.cid = "
                                         "s.cid and coalesce(o.archive, 0) = 0 and o.title_index = s.lesson_theme) group by s.cid, "
                                         "s.lesson_theme; "),
                          {rowGroup, year, term})
            << xp::format(QStringLiteral("insert into qdm_schedule(sh_var_id, title,idcathedra, cid,rid,gid,xp_part,teacher_mid,period,%shours,"
                                         "day_of_week, st_state_id, pair_type_id,f_organizations,lesson_num) select w.sh_var_id, concat_ws(' ', "
                                         "e.alias, c.title), case when s.lesson_type = 'СР' then g.idcathedra else (select min(cc.cathedraid) "
                                         "from course2cathedra cc where cc.cid = s.cid and cc.is_main <> 0) end, coalesce(s.cid, 0), %s, g.gid, "
                                         "0, s.teacher_mid, s.period, %s, s.day_of_week, 0, s.lesson_type_id, (select min(o.oid) from "
                                         "organizations o where o.cid = s.cid and coalesce(o.archive, 0) = 0 and o.title_index = "
                                         "s.lesson_theme), strtoint(s.lesson_num) from tmp_schedule s join qdm_weeks w on w.week_id = s.week_id "
                                         "join groupname g on g.gid = %s join eventtools e on e.typeid = s.lesson_type_id left join courses c "
                                         "on c.cid = s.cid where coalesce(s.lesson_type_id, 0) <> 0; "),
                          {GroupsFromFile ? QStringLiteral("extra_periods,") : QString(), NormalisedRoomsSql(QStringLiteral("s.lesson_room")),
                           GroupsFromFile ? QStringLiteral("s.extra_periods, 2 * (coalesce(array_length(s.extra_periods, 1), 0) + 1)")
                                          : QStringLiteral("2"),
                           rowGroup});
    // Queued last, so it runs in the same script after the themes and lessons have been inserted.
    AddThemeDetailLinkStatement();
    RunScriptAndClear(Busy);
    return true;
}
