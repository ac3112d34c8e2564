// Layout 17: group rows against the date and pair columns of a "Дни"
// header; a lesson cell is merged over its pairs and the groups attending.
#include "xpScheduleImportFormUnit.h"

#include "DateFormat.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <cmath>

namespace {

// The stored text of a text cell, read through its merged range.
QString mergedTextValue(const xp::Worksheet &Sheet, int Row, int Column)
{
    // Only the top left cell of a merged range carries the value, so the position is moved there.
    // Without this a group name merged over several rows would be read for its first row only.
    if (const std::optional<xp::CellRange> m = Sheet.mergedRangeAt(Row, Column)) {
        Row = m->firstRow;
        Column = m->firstColumn;
    }
    const xp::Cell *c = Sheet.cell(Row, Column);
    return c && c->value.typeId() == QMetaType::QString ? c->value.toString() : QString();
}

} // namespace

// Finds the row that anchors the whole sheet: dates stand one row below it, pairs two rows below,
// and groups start at the third. Returns -1 if there is none, and ParseLayout17 then skips the
// sheet.
int TScheduleImportForm::FindLayout17HeaderRow(const xp::Worksheet &Sheet)
{
    for (int r = 0; r < Sheet.rowCount(); ++r) {
        const xp::Cell *c = Sheet.cell(r, 0);
        if (c && c->value.typeId() == QMetaType::QString && c->value.toString().trimmed().compare(QStringLiteral("Дни"), Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

QString TScheduleImportForm::Layout17CellText(const xp::Worksheet &Sheet, int Column, int Row)
{
    const xp::Cell *c = Sheet.cell(Row, Column);
    if (!c)
        return QString();
    switch (c->value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return QString::number(qint64(std::llround(c->value.toDouble())));
    case QMetaType::QString:
        return c->value.toString().trimmed();
    default:
        return QString();
    }
}

// Returns the date of a column, or an invalid date that makes the caller skip the column. A date
// is merged over its pairs, so the position first moves to the top left cell of the range. Date
// cells, "d.M.yyyy", "d.M.yy" and a day followed by a month abbreviation are understood.
QDate TScheduleImportForm::Layout17ColumnDate(const xp::Worksheet &Sheet, int Column, int Row, int BaseYear)
{
    if (const std::optional<xp::CellRange> m = Sheet.mergedRangeAt(Row, Column)) {
        Row = m->firstRow;
        Column = m->firstColumn;
    }
    const xp::Cell *c = Sheet.cell(Row, Column);
    // The school year starts in September, so months before it fall in the next calendar year:
    // with BaseYear 2024, 15 September becomes 15.09.2024 and 10 February becomes 10.02.2025.
    const auto inBaseYear = [BaseYear](int Day, int Month) { return QDate(Month < 9 ? BaseYear + 1 : BaseYear, Month, Day); };
    if (!c)
        return QDate();
    if (c->value.typeId() == QMetaType::QDate || c->value.typeId() == QMetaType::QDateTime) {
        // Day and month are taken from a real date cell, while its year is replaced by the one
        // that fits the school year. A date typed as text with a year keeps that year.
        const QDate d = c->value.toDate();
        return inBaseYear(d.day(), d.month());
    }
    if (c->value.typeId() != QMetaType::QString)
        return QDate();
    const QString text = c->value.toString().trimmed();
    if (text.isEmpty())
        return QDate();
    if (const QDate d = QDate::fromString(text, QStringLiteral("d.M.yyyy")); d.isValid())
        return d;
    // Qt reads a two-digit year into the 1900s.
    if (const QDate d = QDate::fromString(text, QStringLiteral("d.M.yy")); d.isValid())
        return d.addYears(100);
    const QStringList parts = text.split(u' ');
    if (parts.size() < 2)
        return QDate();
    // A first word that is no number converts to 0, and the check on the next line turns that into
    // an invalid date.
    const int day = parts[0].trimmed().toInt(), month = MonthFromAbbreviation(parts[1].trimmed());
    return day > 0 && month > 0 ? inBaseYear(day, month) : QDate();
}

// Takes the words of a lesson one at a time and joins surnames with the initial that follows. Only
// a word of exactly one character counts as an initial. "Иванов", "И", "Петров" gives "Иванов И"
// at the second word, while "Петров" waits for an initial, the next name or the final Flush.
void TScheduleImportForm::TLayout17Teachers::Feed(const QString &Word)
{
    const QString w = Word.trimmed();
    if (w.isEmpty())
        return;
    if (QString(w).remove(u' ').size() == 1) {
        // The initial is stored before Flush because Flush appends it to the waiting surname.
        Initial = w;
        if (!LastName.isEmpty())
            Flush();
        return;
    }
    // A new surname closes the one before it, which is then listed without an initial.
    Flush();
    LastName = w;
}

// Moves the waiting name to Names and clears both parts. Without a surname nothing is added, so
// repeated calls do no harm. It must be called once after the last word, or a surname without an
// initial would be lost.
void TScheduleImportForm::TLayout17Teachers::Flush()
{
    if (!LastName.isEmpty())
        Names << (Initial.isEmpty() ? LastName : LastName + u' ' + Initial);
    LastName.clear();
    Initial.clear();
}

// Splits a cell by position. The first line holds discipline, theme/number, kind and then
// teachers. With two lines the second is the room; with three or more the second holds further
// teachers and the third the room. "ТСП 3/2 Л Иванов И" above "201" gives "ТСП", theme 3, number
// 2, kind "Л", teacher "Иванов И" and room 201. An empty discipline tells the caller that there is
// no lesson.
void TScheduleImportForm::SplitLayout17LessonText(const QString &Text, QString &Discipline, QString &Theme, QString &Number, QString &Kind,
                                                  QString &Room, QStringList &Teachers)
{
    Discipline.clear();
    Theme.clear();
    Number.clear();
    Kind.clear();
    Room.clear();
    Teachers.clear();
    QStringList lines;
    for (QString line : Text.split(u'\n'))
        lines << line.remove(u'\r').trimmed();
    // The number of lines decides which one is the room, so blank lines at the end must not count.
    // Blank lines in between do.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;
    const auto words = [](const QString &Line) {
        QStringList list;
        for (const QString &w : Line.split(u' '))
            if (!w.trimmed().isEmpty())
                list << w.trimmed();
        return list;
    };
    const QStringList first = words(lines[0]);
    if (first.isEmpty())
        return;
    Discipline = first[0];
    if (first.size() > 1) {
        // "3/2" gives theme 3 and number 2. Without a slash the whole word is the theme and the
        // number stays empty.
        Theme = first[1].section(u'/', 0, 0).trimmed();
        Number = first[1].contains(u'/') ? first[1].section(u'/', 1, 1).trimmed() : QString();
    }
    if (first.size() > 2)
        Kind = first[2];
    TLayout17Teachers teachers;
    for (qsizetype i = 3; i < first.size(); ++i)
        teachers.Feed(first[i]);
    QString roomLine;
    if (lines.size() >= 3) {
        for (const QString &w : lines[1].split(u' '))
            teachers.Feed(w);
        roomLine = lines[2];
    } else if (lines.size() == 2) {
        roomLine = lines[1];
    }
    teachers.Flush();
    // Only the first room is kept: "201, 202" becomes "201". Without a room line the result is
    // empty.
    Room = words(roomLine.replace(u',', u' ').trimmed()).value(0);
    Teachers = teachers.Names;
}

// Walks each sheet by group row and column, reads every lesson at the top left cell of its range
// and queues one insert per attending group in FScript. Sheets without the header row are passed
// over. Returns whether any insert was queued, and the name checks at the end do not change that.
bool TScheduleImportForm::ParseLayout17(TxpFindIndicatorForm *Busy)
{
    bool yearOk = false;
    // The school year's caption is expected to begin with its first calendar year, so "2024/2025"
    // gives 2024. The fixed value is used only when the first four characters are no number.
    int baseYear = cxcbxSchoolYears->currentText().left(4).toInt(&yearOk);
    if (!yearOk)
        baseYear = 2024;
    xp::Workbook book;
    // An unreadable file ends the import with a message before any lesson is queued.
    try {
        book = xp::readWorkbook(FFiles.value(0));
    } catch (const std::exception &) {
        program_messages::Information(QStringLiteral("Не удается распознать файл.\r\nПересохраните файл импорта в формат ODS, через LibreOffice."));
        return false;
    }
    QStringList groups, pairs, disciplines;
    bool found = false;
    for (int s = 0; s < book.sheetCount(); ++s) {
        const xp::Worksheet &sheet = book.sheet(s);
        const int header = FindLayout17HeaderRow(sheet);
        if (header < 0)
            continue;
        if (Busy)
            Busy->SetDetail(sheet.name());
        for (int r = header + 3; r < sheet.rowCount(); ++r) {
            // The group name can be merged over several rows. Rows that repeat the day or hour
            // header further down the sheet are no groups and are skipped along with empty ones.
            const QString group = mergedTextValue(sheet, r, 0).trimmed();
            if (group.isEmpty() || group.startsWith(QStringLiteral("дни"), Qt::CaseInsensitive)
                || group.startsWith(QStringLiteral("часы"), Qt::CaseInsensitive))
                continue;
            AddDistinctItem(groups, group);
            for (int c = 1; c < sheet.columnCount(); ++c) {
                const QDate date = Layout17ColumnDate(sheet, c, header + 1, baseYear);
                if (!date.isValid())
                    continue;
                const QString pair = Layout17CellText(sheet, c, header + 2);
                if (pair.isEmpty())
                    continue;
                // Pairs are collected before the lesson cell is looked at, so CheckPeriods also
                // covers header pairs that have no lesson.
                AddDistinctItem(pairs, pair);
                const std::optional<xp::CellRange> merged = sheet.mergedRangeAt(r, c);
                const xp::Cell *cell = sheet.cell(r, c);
                // A merged lesson is handled once, at its first cell. The rest of its range is
                // skipped here, otherwise each further row would insert the same lesson for all
                // its groups again.
                if (!cell || (merged && (merged->firstRow != r || merged->firstColumn != c)))
                    continue;
                const QString text = CellValue(sheet, cell, r, c).toString().trimmed();
                if (text.isEmpty())
                    continue;
                const xp::CellRange range = merged.value_or(xp::CellRange{r, c, r, c});
                // The last pair stands two columns left of the range's end.
                const QString firstPair = Layout17CellText(sheet, range.firstColumn, header + 2);
                const QString lastPair = Layout17CellText(sheet, range.lastColumn - 2, header + 2);
                QStringList lessonGroups;
                // The rows that the lesson cell spans tell who attends: a cell over three group
                // rows gives three groups. Names are compared because one merged group name may
                // cover several of these rows.
                for (int g = range.firstRow; g <= range.lastRow; ++g) {
                    const QString name = mergedTextValue(sheet, g, 0).trimmed();
                    if (!name.isEmpty() && !lessonGroups.contains(name))
                        lessonGroups << name;
                }
                QString discipline, theme, number, kind, room;
                QStringList teachers;
                SplitLayout17LessonText(text, discipline, theme, number, kind, room, teachers);
                if (!discipline.isEmpty()) {
                    AddDistinctItem(disciplines, discipline);
                    for (const QString &name : std::as_const(lessonGroups)) {
                        AddDistinctItem(groups, name);
                        FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_date, lesson_pair_start, lesson_pair_end, "
                                                             "lesson_group, lesson_course, lesson_theme, lesson_num, lesson_type, "
                                                             "lesson_teacher, lesson_room) \r\nvalues (%s, %s, %s, %s, %s, %s, %s, %s, %s, %s); "),
                                              {SqlDateLiteral(date), SqlStringLiteral(firstPair), SqlStringLiteral(lastPair),
                                               SqlStringLiteral(name), SqlStringLiteral(discipline), SqlStringLiteral(theme),
                                               SqlStringLiteral(number), SqlStringLiteral(kind), StrArrayToSqlArray(teachers),
                                               SqlStringLiteral(room)});
                        found = true;
                    }
                }
                // Jumps to the end of the range, and the loop increment then moves to the column
                // after it.
                c = range.lastColumn;
            }
        }
    }
    // The checks run after the last sheet, on lists without repeats, so a name used on several
    // sheets is looked up once.
    CheckGroups(groups);
    CheckPeriods(pairs);
    CheckDisciplinesByTitleOrAlias(disciplines);
    return found;
}

// Differs from the table of layout 16 in the source columns: the group is a single name, and the
// first and last pair are separate texts, so no pair text has to be taken apart. The key columns
// at the end have the same names, which lets the shared SQL builders work on either table.
void TScheduleImportForm::CreateStagingLayout17()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; \r\ncreate temporary table tmp_schedule( \r\nlesson_date date, lesson_pair_start character "
        "varying, lesson_pair_end character varying, lesson_group character varying, lesson_room character varying, lesson_teacher "
        "character varying[], lesson_course character varying, lesson_type character varying, lesson_theme character varying, lesson_num "
        "character varying, period_start integer, period_finish integer, week_id integer, teacher_mid integer[], cid integer, oid "
        "integer, gid integer, sheid integer, extra_periods integer[], lesson_type_id integer, day_of_week integer );"));
}

// Follows the same course as PostProcessLayout16: resolve the texts, ask about lessons with sheets
// or work, then replace. Unknown groups, dates, periods and disciplines are written to
// tmp_import_errors and their rows deleted. Returns false if the question is declined, before the
// delete and insert are queued.
bool TScheduleImportForm::PostProcessLayout17(TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey(), term = TermKey();
    // Sets one period column by the exact name of the period in the school year. A pair without a
    // match stays null, and the later statements report and delete it.
    const auto periodOf = [year](const char *Column, const char *Pair) {
        return xp::format(QStringLiteral("update tmp_schedule s \r\nset %s=p1.lid \r\nfrom (select p.lid, p.name as start \r\n      from "
                                         "periods p where p.s_year_id=%d) p1 \r\nwhere s.%s=p1.start; "),
                          {QString::fromLatin1(Column), year, QString::fromLatin1(Pair)});
    };
    // Group and week come first, then the periods, and only then extra_periods, which needs both
    // ends. Each error insert stands before the delete of the same rows. In the teacher lookup
    // "Иванов И" is compared by surname and by the first letter of the first name, while a name
    // without a space is compared by surname alone. Names without a match are left out of
    // teacher_mid.
    FScript << QStringLiteral("update tmp_schedule s set \r\nday_of_week = WeekDay(lesson_date)+1; ")
            << xp::format(QStringLiteral("update tmp_schedule s set \r\ngid = g.gid \r\nfrom group_history gh \r\n join groupname g on "
                                         "g.gid=gh.gid \r\nwhere gh.school_year=%d and upper(gh.name) = upper(s.lesson_group); "),
                          {year})
            << QStringLiteral("insert into tmp_import_errors(error) \r\nselect 'не найдена учебная группа ' || s.lesson_group \r\nfrom "
                              "tmp_schedule s \r\nwhere s.gid is null \r\ngroup by s.lesson_group; ")
            << QStringLiteral("delete from tmp_schedule where gid is null; ")
            << xp::format(QStringLiteral("update tmp_schedule set \r\nweek_id = (select min(w.week_id) from qdm_weeks w \r\n join term_weeks "
                                         "tw on tw.week_id = w.week_id \r\n join terms t on t.trmid=tw.trmid \r\n where t.year=%d and "
                                         "tw.trmid=%d and lesson_date between wstart_date and wend_date \r\n); "),
                          {year, term})
            << QStringLiteral("insert into tmp_import_errors(error) select 'дата не найдена в учебном периоде ' || to_char(d, 'DD.MM.YYYY') "
                              "from (select distinct lesson_date as d from tmp_schedule where week_id is null) x order by d; ")
            << QStringLiteral("delete from tmp_schedule where week_id is null; ") << periodOf("period_start", "lesson_pair_start")
            << periodOf("period_finish", "lesson_pair_end")
            << QStringLiteral("insert into tmp_import_errors(error) select 'период не найден ' || p from (select distinct lesson_pair_start "
                              "as p from tmp_schedule where period_start is null) x order by p; ")
            << QStringLiteral("insert into tmp_import_errors(error) select 'период не найден ' || p from (select distinct lesson_pair_end "
                              "as p from tmp_schedule where period_finish is null) x order by p; ")
            << QStringLiteral("delete from tmp_schedule where period_start is null or period_finish is null; ")
            << QStringLiteral("update tmp_schedule s set extra_periods=null where period_start=period_finish; ") << RangeExtraPeriodsSql(year)
            << MetaCourseDisciplinesSql() << UnresolvedDisciplineErrorsSql(year)
            << QStringLiteral("delete from tmp_schedule where cid is null and lesson_course<>''; ")
            // One person per name: of namesakes the one who teaches the
            // lesson's course most.
            << QStringLiteral("update tmp_schedule s set teacher_mid = (select array_agg(k.mid) from (select (select p.mid from people p join "
                              "xp_personal_file pf on pf.mid = p.mid and pf.workstatus in ('Работает', 'Внешний совместитель') where p.mid "
                              "in (select mid from teachers) and upper(p.lastname) = upper(split_part(x.name, ' ', 1)) and (position(' ' in "
                              "x.name) = 0 or upper(left(p.firstname, 1)) = upper(trim(substr(x.name, position(' ' in x.name) + 1)))) order "
                              "by (select count(*) from teachers t join courses c on c.cid = t.cid where t.mid = p.mid and "
                              "lower(s.lesson_course) in (lower(c.title), lower(c.alias))) desc, p.mid limit 1) as mid from "
                              "unnest(s.lesson_teacher) x(name)) k where k.mid is not null) where s.lesson_teacher is not null; ");
    // Runs the parsed inserts together with the statements above, so that the question below sees
    // resolved rows.
    RunScriptAndClear(Busy);
    if (!AskAboutSheetAndWorkLessons(QStringLiteral("period_start")))
        return false;
    // Empty lesson numbers become null before strtoint reads them. The old lessons of the same
    // group, date and first period are deleted ahead of the insert, so they are replaced and not
    // doubled. The kind is resolved only here, by alias and ignoring case, and becomes 0 if
    // unknown. A lesson over two periods has one extra period and so gets 2 * (1 + 1) = 4 hours.
    FScript << QStringLiteral("update tmp_schedule set lesson_num=null where lesson_num=''; ")
            << QStringLiteral("DELETE FROM qdm_schedule s \r\nUSING vw_schedule vs \r\nJOIN tmp_schedule h ON vs.lesson_date=h.lesson_date AND "
                              "vs.period=h.period_start \r\nWHERE s.sheid=vs.sheid AND vs.main_gid=h.gid; ")
            << xp::format(QStringLiteral(
                              "insert into qdm_schedule(sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, \r\n  period, extra_periods, "
                              "hours, day_of_week, st_state_id, pair_type_id, \r\n  f_organizations, lesson_num, idcathedra) select "
                              "v.sh_var_id, coalesce(c.title, s.lesson_course), coalesce(c.cid, 0), case when r.rid is not null then "
                              "array[r.rid] end, s.gid, 0, s.teacher_mid, p.lid, s.extra_periods, 2 * (coalesce(array_length(s.extra_periods, "
                              "1), 0) + 1), s.day_of_week, 0, coalesce(e.typeid, 0), s.oid, strtoint(s.lesson_num), (select cc.cathedraid "
                              "from course2cathedra cc where cc.cid = c.cid and cc.is_main <> 0 order by cc.cathedraid limit 1) from "
                              "tmp_schedule s join vw_week_group_variant v on v.week_id = s.week_id and v.gid = s.gid and v.school_year = %d "
                              "and v.trmid = %d join qdm_schedule_variants sv on sv.sh_var_id = v.sh_var_id join periods p on p.lid = "
                              "s.period_start join groupname g on g.gid = s.gid left join courses c on c.cid = s.cid and c.status = 0 left "
                              "join eventtools e on e.alias ilike s.lesson_type left join rooms r on r.status = 1 and s.lesson_room in "
                              "(r.name, r.short_name); "),
                          {year, term});
    RunScriptAndClear(Busy);
    return true;
}
