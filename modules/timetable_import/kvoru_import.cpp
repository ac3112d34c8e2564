/*
 * Turns sheets of day blocks into rows of the temporary table tmp_schedule and from there into
 * qdm_schedule, mostly by appending SQL to FScript. ReadFile walks the sheets, ReadSheet cuts them
 * into days, periods and groups, and AddLesson splits the text of one cell and writes its staging
 * row. Along the way distinct names are gathered for the checks that close ReadFile. Process then
 * queues the steps that work on the staged rows, and the load comes last because it joins on their
 * id columns.
 */
#include "kvoru_import.h"

#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpUtilUnit.h"

namespace {

// The order matters: ParseDayHeader takes the index plus one as the month number. The names are in
// the genitive, as they stand after a day number.
const QStringList &genitiveMonths()
{
    static const QStringList months{QStringLiteral("января"),  QStringLiteral("февраля"), QStringLiteral("марта"),
                                    QStringLiteral("апреля"),  QStringLiteral("мая"),     QStringLiteral("июня"),
                                    QStringLiteral("июля"),    QStringLiteral("августа"), QStringLiteral("сентября"),
                                    QStringLiteral("октября"), QStringLiteral("ноября"),  QStringLiteral("декабря")};
    return months;
}

} // namespace

// AddLesson fills the text columns, the date and the weekday. The id columns from week_id on stay
// null in its inserts, and the load later joins on several of them. Dropping the table first lets
// the script run again on the same connection.
void TKVORUImport::CreateStagingTable()
{
    FScript << QStringLiteral(
        "drop table if exists tmp_schedule; \r\ncreate temporary table tmp_schedule( \r\nlesson_group character varying, lesson_date "
        "date, day_of_week integer, \r\nlesson_pair character varying[], lesson_course character varying, lesson_theme character "
        "varying, lesson_num integer, lesson_type character varying, lesson_rooms character varying[], lesson_teachers character "
        "varying[], \r\nweek_id integer, sheid integer, pair_type_id integer, gid integer,  lid integer, extra_periods integer[], "
        "cid integer,oid integer, rid integer[], teacher_mid integer[] );");
}

bool TKVORUImport::ReadFile(TxpFindIndicatorForm *)
{
    // Has to come before the sheets, since ParseDayHeader picks the year from FYearBegin and
    // FYearEnd.
    LoadYearBounds();
    {
        // Only the first chosen file is read. The inner block destroys the workbook before the
        // name checks start.
        const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
        for (int i = 0; i < book.sheetCount(); ++i) {
            const xp::Worksheet &sheet = book.sheet(i);
            FScript << QStringLiteral("-- Лист ") + sheet.name();
            ReadSheet(sheet);
        }
    }
    // The checks wait until the last sheet is read, so each list already covers the whole
    // workbook.
    CheckPeriodNames(FPeriodNames);
    CheckLessonTypeNames(FLessonTypeNames, -1);
    CheckDisciplineNames(FDisciplineNames);
    CheckRoomNames(FRoomNames, 0);
    CheckTeacherNames(FTeacherNames, {9});
    return true;
}

void TKVORUImport::ReadSheet(const xp::Worksheet &Sheet)
{
    QHash<int, QString> groups;
    // Starting at 1 leaves the column loop below, which runs from 2 to lastGroup, empty when no
    // group is found.
    int lastGroup = 1;
    // The row of group names has no fixed width: the first absent cell, or one holding neither
    // number nor text, ends it, and columns to the right of such a gap are not read.
    for (int c = 2;; ++c) {
        const xp::Cell *cell = Sheet.cell(0, c);
        if (!cell)
            break;
        const QVariant &v = cell->value;
        const QMetaType::Type t = QMetaType::Type(v.typeId());
        // A number cell may arrive as 101.0; going through qlonglong gives "101", without a
        // fraction.
        if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double)
            groups.insert(c, QString::number(qlonglong(v.toDouble())));
        else if (t == QMetaType::QString)
            groups.insert(c, v.toString().trimmed());
        else
            break;
        // A heading of blanks still counts as a column here. Its group name is empty, so no lesson
        // is added for it, but the groups after it are reached.
        lastGroup = c;
    }
    const int rows = Sheet.rowCount();
    const auto isText = [&Sheet](int Row, int Column) {
        const xp::Cell *cell = Sheet.cell(Row, Column);
        return cell && cell->value.typeId() == QMetaType::QString;
    };
    for (int r = 1; r < rows; ++r)
        if (isText(r, 1))
            AddDistinctItem(FPeriodNames, SanitizeText(Sheet.value(r, 1).toString()));
    for (int r = 1; r < rows; ++r) {
        if (!isText(r, 0))
            continue;
        // A header outside a merged range covers its own row.
        const xp::CellRange day = Sheet.mergedRangeAt(r, 0).value_or(xp::CellRange{r, 0, r, 0});
        // Skips cells inside a merged block below its first row, and ranges that spread beyond
        // column 0, such as a title across the sheet, which are not day headers.
        if (day.firstRow != r || day.lastColumn > 0)
            continue;
        const QString header = SanitizeText(Sheet.value(r, 0).toString());
        int weekday = 0;
        QDate date;
        const bool known = ParseDayHeader(header, weekday, date);
        FScript << QStringLiteral("-- ") + header;
        if (!known) {
            // Never the date of another day: the lessons of this one wait.
            FLog->Add(QStringLiteral("Не удалось определить дату дня \"") + header.trimmed() + QStringLiteral("\", его занятия пропущены."));
            continue;
        }
        for (int row = day.firstRow; row <= day.lastRow; ++row)
            for (int col = 2; col <= lastGroup; ++col) {
                // A merged lesson is handled once, at its top left cell; the other cells of the
                // range are passed over.
                const std::optional<xp::CellRange> merged = Sheet.mergedRangeAt(row, col);
                if ((merged && (merged->firstRow != row || merged->firstColumn != col)) || !isText(row, col))
                    continue;
                const xp::CellRange range = merged.value_or(xp::CellRange{row, col, row, col});
                QStringList periods;
                // A cell merged downwards is one lesson with several periods: over rows 5 and 6 it
                // collects the names from column 1 of both rows.
                for (int pr = range.firstRow; pr <= range.lastRow; ++pr) {
                    const QString name = CollapseWhitespace(SanitizeText(SheetCellText(Sheet, pr, 1)));
                    if (!name.isEmpty())
                        periods << name;
                }
                const QString text = Sheet.value(row, col).toString();
                // A cell merged sideways is a lesson shared by groups: over columns 2 to 4 it
                // gives three staging rows with the same text and periods.
                for (int gc = range.firstColumn; gc <= range.lastColumn; ++gc) {
                    const QString group = groups.value(gc);
                    if (!group.isEmpty())
                        AddLesson(date, weekday, group, periods, text);
                }
            }
        // Jumps to the end of the block, and the loop's own increment moves on: a day in rows 1 to
        // 6 leaves r at 6, and the next header is looked for from row 7.
        r = day.lastRow;
    }
}

// On False the outputs must not be used: Date may already hold an invalid date, while Weekday is
// set only on success.
bool TKVORUImport::ParseDayHeader(const QString &Text, int &Weekday, QDate &Date) const
{
    const QStringList words = Text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    bool ok = false;
    const int day = words[0].toInt(&ok);
    if (!ok || day < 1 || day > 31)
        return false;
    // An unknown word gives index -1 and so month 0, which is rejected below.
    const int month = int(genitiveMonths().indexOf(words[1].toLower())) + 1;
    if (month == 0)
        return false;
    // Months before the one the school year starts in belong to its second calendar year. With a
    // start in September 2024 and an end in 2025, October (10) falls in 2024 and January (1) in
    // 2025.
    const int year = month < FYearBegin.date().month() ? FYearEnd.date().year() : FYearBegin.date().year();
    Date = QDate(year, month, day);
    // Catches days that pass the 1 to 31 test but are not in the month, such as 30 February.
    if (!Date.isValid())
        return false;
    // A weekday written in the header wins over the calendar, even if the two differ. Without one,
    // or with an unknown word, the weekday comes from the date.
    const int named = words.size() > 2 ? int(ScheduleImportWeekdays().indexOf(words[2].toLower())) + 1 : 0;
    Weekday = named > 0 ? named : Date.dayOfWeek();
    return true;
}

// Reads the cell by word position. "Лекция, 3/2 Физика 101,102 ..." gives the kind "Лекция", theme
// 3, lesson 2, the discipline "Физика", rooms 101 and 102, and the remaining words as teachers
// separated by commas.
void TKVORUImport::AddLesson(const QDate &Date, int Weekday, const QString &Group, const QStringList &PeriodNames, const QString &Text)
{
    const QString text = SanitizeText(Text).trimmed();
    if (text.isEmpty())
        return;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    qsizetype kindEnd = -1;
    // The kind may have several words and ends at the first one with a trailing comma. The last
    // word is not tested, so a text without an earlier comma goes whole into the discipline, with
    // no kind, rooms or teachers.
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i].endsWith(u',')) {
            kindEnd = i;
            break;
        }
    QString kind, discipline;
    int theme = 0, number = 0;
    QStringList rooms, teachers;
    if (kindEnd < 0) {
        discipline = text;
    } else {
        QString k = words.mid(0, kindEnd + 1).join(u' ');
        k.chop(1);
        kind = k.trimmed();
        qsizetype i = kindEnd + 1;
        // Empty parts were dropped by the split, so front() has a character to read. "3" without a
        // slash leaves the number at 0, which the insert turns into NULL.
        if (i < words.size() && words[i].front().isDigit()) {
            const QStringList parts = words[i].split(u'/');
            theme = parts.value(0).toInt();
            number = parts.value(1).toInt();
            ++i;
        }
        // From here each field takes one word; value() yields an empty string when the words have
        // run out.
        discipline = words.value(i++);
        if (i < words.size())
            for (const QString &room : words[i++].split(u','))
                if (!room.trimmed().isEmpty())
                    rooms << CollapseWhitespace(room);
        for (QString teacher : words.mid(i).join(u' ').trimmed().split(u',', Qt::SkipEmptyParts)) {
            teacher = CollapseWhitespace(teacher);
            // Drops one closing dot, so a name written with and without it counts as the same
            // teacher.
            if (teacher.endsWith(u'.'))
                teacher.chop(1);
            if (!teacher.isEmpty())
                teachers << teacher;
        }
    }
    AddDistinctItem(FLessonTypeNames, kind);
    AddDistinctItem(FDisciplineNames, discipline);
    for (const QString &r : std::as_const(rooms))
        AddDistinctItem(FRoomNames, r);
    for (const QString &t : std::as_const(teachers))
        AddDistinctItem(FTeacherNames, t);
    FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_date,day_of_week,lesson_pair,lesson_group,lesson_type,lesson_course,"
                                         "lesson_theme,lesson_num,lesson_rooms,lesson_teachers) \r\nvalues "
                                         "(%s,%d,%s,%s,%s,%s,NULLIF(%d,0),NULLIF(%d,0),%s,%s); "),
                          {SqlDateLiteral(Date), Weekday, StrArrayToSqlArray(PeriodNames), SqlStringLiteral(Group),
                           SqlStringLiteral(CollapseWhitespace(kind)), SqlStringLiteral(CollapseWhitespace(discipline)), theme, number,
                           StrArrayToSqlArray(rooms), StrArrayToSqlArray(teachers)});
}

bool TKVORUImport::Process(TxpFindIndicatorForm *Busy)
{
    FScript << QStringLiteral("-- Обработка");
    AddPeriodsStep();
    AddWeeksStep();
    AddGroupsStep();
    // A false result leaves before any of the later steps, the load included, is queued.
    if (!Run(Busy))
        return false;
    AddLessonTypesStep(-1);
    AddDisciplinesStep();
    AddRoomsStep(true);
    AddTeachersStep({9});
    AddThemesStep(true);
    // Looks for rows whose cid is still null, so it has to follow the discipline step.
    AddMissingDisciplineErrors();
    AddLoadStep();
    RunScript(Busy);
    ListErrors();
    ReportUpdatedWeeks();
    return true;
}

// Grouping gives one message per group and discipline, however many lessons share them. Lessons
// with an empty discipline are not reported.
void TKVORUImport::AddMissingDisciplineErrors()
{
    FScript << QStringLiteral("insert into tmp_import_errors(error) select 'Группа ' || lesson_group || ' не найдена дисциплина ' || "
                              "lesson_course from tmp_schedule where cid is null and lesson_course<>'' group by lesson_group, "
                              "lesson_course order by lesson_group, lesson_course; ");
}

// The inner joins drop a row whose week, lesson kind or period has no match. A row with a named
// discipline but no cid is left out too, while one without a discipline is loaded with cid 0. A
// lesson of three periods has two extra ones and gets 2*(1+2) = 6 hours. The department is the
// main one with the lowest id, or null if the course has none.
void TKVORUImport::AddLoadStep()
{
    // One period without extra ones is a lesson of two hours.
    FScript << QStringLiteral("-- загрузка")
            << QStringLiteral("insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, extra_periods, "
                              "hours, day_of_week, st_state_id, pair_type_id, f_organizations, lesson_num, idcathedra) select "
                              "w.sh_var_id, concat_ws(' ', nullif(e.alias, ''), nullif(c.title, ''), nullif(s.lesson_course, '')), "
                              "coalesce(s.cid, 0), s.rid, s.gid, 1, s.teacher_mid, s.lid, s.extra_periods, 2*(1+coalesce("
                              "array_length(s.extra_periods,1), 0)), s.day_of_week, 0, s.pair_type_id, nullif(s.oid, 0), "
                              "nullif(s.lesson_num, 0), (select cc.cathedraid from course2cathedra cc where cc.cid = s.cid and "
                              "cc.is_main <> 0 order by cc.cathedraid limit 1) from tmp_schedule s join qdm_weeks w on w.week_id = "
                              "s.week_id join eventtools e on e.typeid = s.pair_type_id join periods p on p.lid = s.lid left join "
                              "courses c on c.cid = s.cid where s.cid is not null or coalesce(s.lesson_course, '') = '';");
}
