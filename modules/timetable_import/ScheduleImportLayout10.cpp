// Layout 10: the sheet of one group laid out sideways, one lesson per
// column under labelled weekday, date and time rows; the period is found by
// its start and end time.
#include "xpScheduleImportFormUnit.h"

#include "DateFormat.h"
#include "Exception.h"
#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <cmath>

namespace {

// The type and room of a second lesson row naming an internship or an
// exercise: the text up to the word and one character more, and the rest.
bool splitAtActivity(const QString &Text, QString &Type, QString &Room)
{
    for (const QString &word : {QStringLiteral("стажировка"), QStringLiteral("учения")}) {
        const qsizetype at = Text.indexOf(word);
        if (at < 0)
            continue;
        // The character after the word stays with the type, so a closing bracket or a separating
        // blank does not end up at the start of the room. "учения 12" gives end 7, type "учения"
        // and room "12"; a word at the very end of the text leaves the room empty.
        const qsizetype end = at + word.size() + 1;
        Type = Text.left(end).trimmed();
        Room = Text.mid(end).trimmed();
        return true;
    }
    return false;
}

} // namespace

// Returns minutes since midnight. Dots are read as colons, so "9.30" and "9:30" both give 570. The
// parsed time is a fraction of a day, and it is rounded because a product a hair below 570 would
// otherwise be cut to 569 and match no period.
int TScheduleImportForm::MinutesOfTime(const QString &Text)
{
    xp::FormatSettings fs = xp::formatSettings();
    fs.timeSeparator = u':';
    const double day = xp::strToTime(QString(Text).replace(u'.', u':'), fs);
    return int(std::lround(day * 24 * 60));
}

// Walks down column 0 and remembers the rows of the three labels. Once all are known, readBlock
// turns the columns below them into insert statements. Only names and times are staged here;
// PostProcessLayout10 finds the keys.
bool TScheduleImportForm::ParseLayout10(TxpFindIndicatorForm *)
{
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    const int group = GroupKey();
    QStringList disciplines, teachers, rooms, types;
    // The position in this list is the index into labelRows, and readBlock reads 0 as weekday, 1
    // as date and 2 as time, so the order of the two must stay the same.
    const QStringList labels{QStringLiteral("день недели"), QStringLiteral("дата"), QStringLiteral("время")};
    int labelRows[3] = {-1, -1, -1};
    // A cell of the column that exists itself or as part of a merged range.
    const auto present = [&sheet](int Row, int Column) { return sheet.cell(Row, Column) || sheet.mergedRangeAt(Row, Column); };
    // Lessons is the first of three rows: discipline with theme and number, then type with room,
    // then teacher.
    const auto readBlock = [&](int Lessons) {
        const int dayRow = labelRows[0], dateRow = labelRows[1], timeRow = labelRows[2];
        // The time row sets the width of the block: the first column without a cell there ends it,
        // while a column that fails the checks below is only passed over.
        for (int a = 1; sheet.cell(timeRow, a); ++a) {
            // A column without its weekday, date or lesson cells is no lesson.
            if (!present(dayRow, a) || !present(dateRow, a) || !present(Lessons, a) || !present(Lessons + 1, a)
                || !present(Lessons + 2, a))
                continue;
            const QVariant date = CellValue(sheet, sheet.cell(dateRow, a), dateRow, a);
            if (date.typeId() != QMetaType::QDateTime)
                continue;
            // Counts from 1 by the place in the weekday list; a text that is not in the list gives
            // 0, and the lesson is still staged.
            const int weekday = int(ScheduleImportWeekdays().indexOf(SheetCellTextMerged(sheet, dayRow, a).trimmed().toLower())) + 1;
            const QString time = SheetCellTextMerged(sheet, timeRow, a);
            // "9.00-10.30" gives 540 and 630.
            const qsizetype dash = time.indexOf(u'-');
            const int begin = MinutesOfTime(dash < 0 ? QString() : time.left(dash));
            const int end = MinutesOfTime(dash < 0 ? QString() : time.mid(dash + 1));
            const QString first = SheetCellTextMerged(sheet, Lessons, a).trimmed();
            QString discipline = first, theme, number;
            // The discipline ends at the first blank, so it must be written as one word. "История
            // 3/2" gives discipline "История", theme "3" and number "2"; without a slash the whole
            // rest is the theme.
            if (const qsizetype blank = first.indexOf(u' '); blank >= 0) {
                discipline = first.left(blank);
                const QString rest = first.mid(blank + 1);
                const qsizetype slash = rest.indexOf(u'/');
                theme = slash < 0 ? rest : rest.left(slash);
                number = slash < 0 ? QString() : rest.mid(slash + 1);
            }
            const QString second = SheetCellTextMerged(sheet, Lessons + 1, a).trimmed();
            QString type = second, room;
            if (!splitAtActivity(second, type, room)) {
                // An ordinary row splits at its first blank: "Л 214" is type "Л" in room "214".
                // Only a room found this way joins the list for CheckRooms; one split off by
                // splitAtActivity does not.
                if (const qsizetype blank = second.indexOf(u' '); blank >= 0) {
                    type = second.left(blank);
                    room = second.mid(blank + 1);
                    AddDistinctItem(rooms, room);
                }
            }
            AddDistinctItem(types, type);
            const QString teacher = SheetCellTextMerged(sheet, Lessons + 2, a).trimmed();
            AddDistinctItem(teachers, teacher);
            AddDistinctItem(disciplines, discipline);
            // The theme and number stay text at this stage, while begin and end go in as minutes,
            // the form in which they are later compared with the periods.
            FScript << xp::format(QStringLiteral("insert into tmp_schedule (gid,lesson_date,day_of_week,lesson_room,lesson_teacher, "
                                                 "lesson_course,lesson_type,lesson_theme,lesson_num,begPer,endPer) values "
                                                 "(%d,%s,%d,%s,%s,%s,%s,%s,%s,%d,%d);"),
                                  {group, SqlDateLiteral(date.toDateTime().date()), weekday, SqlStringLiteral(room),
                                   SqlStringLiteral(teacher), SqlStringLiteral(discipline), SqlStringLiteral(type),
                                   SqlStringLiteral(theme), SqlStringLiteral(number), begin, end});
        }
    };
    for (int l = 0; sheet.cell(l, 0);) {
        const qsizetype label = labels.indexOf(SheetCellTextMerged(sheet, l, 0).trimmed().toLower());
        if (label >= 0)
            labelRows[label] = l;
        // Advanced before the test, so that l is already the row below the last label found:
        // labels in rows 4, 5 and 6 lead to readBlock(7).
        ++l;
        if (labelRows[0] >= 1 && labelRows[1] >= 1 && labelRows[2] >= 1) {
            readBlock(l);
            // Forgetting the rows lets another labelled block further down be read with its own
            // dates and times instead of these.
            labelRows[0] = labelRows[1] = labelRows[2] = -1;
        }
    }
    CheckDisciplines(disciplines, group);
    CheckTeachers(teachers, 4);
    CheckRooms(rooms, 0);
    CheckLessonTypes(types, 0);
    return !FScript.isEmpty();
}

// The columns from week_id on are not filled by the parser's inserts and start as null; the steps
// after the import give them their values.
void TScheduleImportForm::CreateStagingLayout10()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( gid integer, lesson_date date, day_of_week integer, "
        "lesson_room character varying, lesson_teacher character varying, lesson_course character varying, lesson_type character "
        "varying, lesson_theme character varying, lesson_num character varying, begPer integer, endPer integer, week_id integer, "
        "teacher_mid integer, cid integer, period integer, sheid integer );"));
}

// Describes how this layout differs from the shared weekly pipeline and then runs it.
bool TScheduleImportForm::PostProcessLayout10(TxpFindIndicatorForm *Busy)
{
    TWeeklyVariantSteps steps;
    steps.Disciplines = TWeeklyVariantSteps::TDisciplineStep::First;
    steps.AliasFallback = true;
    // A period must match at both ends: 540 to 630 finds only a period with exactly these minutes,
    // and the lowest lid wins among equals. A lesson without one keeps a null period and is
    // dropped by the delete, which therefore has to come last. Among teachers of the same name,
    // the one linked to the lesson's course is preferred, which only works if cid is set by then.
    steps.PlaceRows << xp::format(QStringLiteral("update tmp_schedule s set period = (select min(p.lid) from periods p where "
                                                 "p.s_year_id=%d and s.begPer = p.starttime and s.endPer = p.stoptime); "),
                                  {SchoolYearKey()})
                    << QStringLiteral("update tmp_schedule s set teacher_mid = (select p.mid from people p   where "
                                      "upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 4)) = upper(s.lesson_teacher)   and "
                                      "p.mid in (select mid from teachers) order by (select count(*) from teachers where mid=p.mid and "
                                      "cid=s.cid) desc limit 1 ); ")
                    << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null or period is null; ");
    steps.PeriodLookup = TWeeklyVariantSteps::TPeriodLookup::None;
    steps.PeriodColumn = QStringLiteral("period");
    steps.CourseAndTypeRequired = false;
    // A lesson whose teacher was not found gets the array {0} and not an array holding null.
    steps.Teachers = QStringLiteral("array[coalesce(s.teacher_mid, 0)]");
    steps.FirstTeacherRequired = false;
    steps.LessonNumber = QStringLiteral("strtoint(s.lesson_num)");
    steps.FillReports = false;
    return RunWeeklyVariantPipeline(steps, Busy);
}
