// Layout 7: the day grid with one column per group; a lesson cell holds the
// discipline, theme, kind, room and up to two teachers as words.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "ScheduleImportCells.h"
#include "StringList.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The day of month a column-0 cell names; nothing for a cell of another kind.
std::optional<QString> dayText(const xp::Worksheet &Sheet, int Row)
{
    const QVariant v = TScheduleImportForm::CellValue(Sheet, Sheet.cell(Row, 0), Row, 0);
    if (v.typeId() == QMetaType::QString) {
        // "2 сентября" gives "2". Text without a blank gives an empty string, which still counts
        // as a day cell: the caller keeps the row and its current date.
        const QString t = v.toString();
        const qsizetype blank = t.indexOf(u' ');
        return blank < 0 ? QString() : t.left(blank);
    }
    if (v.typeId() == QMetaType::QDateTime)
        return QString::number(v.toDateTime().date().day());
    // Any other value, such as a plain number, makes the caller skip the row.
    return std::nullopt;
}

QString withoutLineBreaks(QString Text, const QString &By)
{
    // The two-character break is replaced first; otherwise it would turn into By twice.
    return Text.replace(QStringLiteral("\r\n"), By).replace(u'\r', By).replace(u'\n', By);
}

} // namespace

// Column 0 holds the day, column 1 the period and each column from 2 on a group. Every group
// column is walked from top to bottom with its own restart of the date. An unknown group or an
// unreadable first day is logged and skips only that column.
bool TScheduleImportForm::ParseLayout7(TxpFindIndicatorForm *Busy)
{
    xp::Workbook book;
    try {
        book = xp::readWorkbook(FFiles.value(0));
    } catch (const std::exception &) {
        program_messages::Information(
            QStringLiteral("Не удается распознать файл.\r\nПересохраните файл импорта в формат ODS, через LibreOffice."));
        return false;
    }
    if (book.sheetCount() == 0)
        return false;
    const xp::Worksheet &sheet = book.sheet(0);
    if (Busy)
        Busy->IncMax(sheet.rowCount() + 1);
    FSkipPreviousMonth = false;
    bool yearOk = false;
    int y0 = cxcbxSchoolYears->currentText().left(4).toInt(&yearOk);
    if (!yearOk)
        y0 = 2013;
    // Period labels are gathered over all groups, without repeats, for the single check at the
    // end.
    QStringList periods;
    QHash<QString, int> found;
    QSet<QString> missing;
    // Each name is looked up once per file, and names not found are remembered as well. The key is
    // the name without the discipline, so where namesakes exist, the discipline of the first
    // occurrence decides for the rest of the file.
    const auto teacherId = [&](const QString &Last, const QString &Initials, const QString &Discipline) {
        const QString name = QString(Last + u' ' + Initials).remove(u',');
        if (const auto it = found.constFind(name); it != found.cend())
            return std::max(it.value(), 0);
        if (missing.contains(name))
            return 0;
        const int id = TeacherLookup(xp::format(
            QStringLiteral("SELECT COALESCE((SELECT p.mid FROM people p join teachers t on t.mid = p.mid WHERE UPPER(lastname) = "
                           "(UPPER(%0:s)) AND UPPER(LEFT(firstname,1)) = (UPPER(%1:s)) ORDER BY (SELECT COUNT(*) FROM teachers t  JOIN "
                           "courses c ON c.cid=t.cid  WHERE t.mid=p.mid   and lower(%2:s) in (lower(c.title),lower(c.alias)) ) DESC "
                           "LIMIT 1) , 0) "),
            {SqlStringLiteral(Last), SqlStringLiteral(QString(Initials).remove(u',')), SqlStringLiteral(Discipline)}));
        if (id != 0)
            found.insert(name, id);
        else
            missing.insert(name);
        // A negative result is cached but handed out as 0, both here and on later hits.
        return std::max(id, 0);
    };
    for (int c = 2; c < 2 + spGroupCount->value(); ++c) {
        const QString header = SheetCellTextMerged(sheet, 0, c);
        if (Busy) {
            Busy->SetTitle(xp::format(QStringLiteral("Загрузка данных. %s."), {header}));
            Busy->SetPosition(1);
        }
        const int item = ClassNameEdit->findText(header, Qt::MatchExactly);
        if (item < 0) {
            Log(xp::format(QStringLiteral("%s не найдена в базе. Пропуск."), {header}));
            continue;
        }
        const qint64 group = ItemKey(ClassNameEdit, item);
        // The first day: "2 сентября" or a date cell.
        const QVariant first = CellValue(sheet, sheet.cell(1, 0), 1, 0);
        if (first.typeId() == QMetaType::QString) {
            QString t = first.toString();
            t.replace(QStringLiteral("\r\n"), QStringLiteral(" "), Qt::CaseInsensitive)
                .replace(QStringLiteral("  "), QStringLiteral(" "), Qt::CaseInsensitive);
            const QStringList words = xp::splitDelimited(t, u',', u'"', false);
            if (words.size() >= 2) {
                const int month = MonthFromAbbreviation(words[1]);
                // A month that was not recognised is 0 and a day that is no number is 0. Both make
                // the date invalid, so one test covers them.
                const QDate d(month > 8 ? y0 : y0 + 1, month, words[0].toInt());
                if (!d.isValid()) {
                    Log(QStringLiteral("Не удалось определить первый день."));
                    continue;
                }
                FCurrentDate = QDateTime(d, QTime(0, 0));
            }
        } else if (first.typeId() == QMetaType::QDateTime) {
            const QDate v = first.toDateTime().date();
            // Only day and month are taken from the cell; the year comes from the selected school
            // year. The date must be checked again, as 29 February may not exist in that year.
            const QDate d(v.month() > 8 ? y0 : y0 + 1, v.month(), v.day());
            if (!d.isValid()) {
                Log(QStringLiteral("Не удалось определить первый день."));
                continue;
            }
            FCurrentDate = QDateTime(d, QTime(0, 0));
        } else {
            Log(QStringLiteral("Не удалось определить первый день."));
            continue;
        }
        for (int r = 1; r < sheet.rowCount(); ++r) {
            if (!sheet.cell(r, c))
                continue;
            const std::optional<QString> day = dayText(sheet, r);
            if (!day)
                continue;
            // A day that is no number leaves the date as it was.
            AdvanceLessonDate(*day);
            QString text = withoutLineBreaks(SheetCellTextMerged(sheet, r, c), QStringLiteral(" "));
            text.replace(QStringLiteral("  "), QStringLiteral(" "));
            // The date has already been advanced above, so a day off still moves the calendar
            // before its row is skipped.
            if (text.compare(QStringLiteral("Выходной день"), Qt::CaseInsensitive) == 0
                || text.compare(QStringLiteral("Праздник"), Qt::CaseInsensitive) == 0)
                continue;
            const QStringList words = text.isEmpty() ? QStringList() : SplitByChar(text, u' ');
            // A label broken over two lines, "1" and "2", becomes "1-2" and then "1-2 час".
            QString pair = withoutLineBreaks(SheetCellTextMerged(sheet, r, 1), QStringLiteral("-")).replace(u' ', u'-');
            if (pair.trimmed().isEmpty())
                continue;
            pair += QStringLiteral(" час");
            AddDistinctItem(periods, pair);
            const QString date = FCurrentDate.date().toString(QStringLiteral("dd.MM.yyyy"));
            if (words.isEmpty()) {
                Log(xp::format(QStringLiteral("Пропущено занятие %s на дату %s"), {pair, date}));
                continue;
            }
            // The words are, in order, discipline, theme, kind, room, and then two words for each
            // teacher. Missing ones are read with value(), which gives an empty string instead of
            // failing.
            const QString discipline = words.value(0);
            QString teachers;
            if (words.size() > 5)
                teachers = QString::number(teacherId(words[4], words[5], discipline));
            if (words.size() > 7) {
                const int second = teacherId(words[6], words[7], discipline);
                // Only a teacher who was found is added: 12 and 17 give "12,17", 0 and 17 give
                // "17", and 12 and 0 stay "12".
                if (second > 0)
                    teachers = teachers == u"0" ? QString::number(second) : teachers + u',' + QString::number(second);
            }
            // A cell with fewer than six words names no teacher and is stored with the single key
            // 0.
            if (teachers.isEmpty())
                teachers = QStringLiteral("0");
            FScript << xp::format(QStringLiteral("INSERT INTO tmp_schedule values (%s, %s, array[%s]::integer[], %s, %s, %s, %s, %s, %d); "),
                                  {QString::number(group), SqlDateLiteral(FCurrentDate.date()), teachers, SqlStringLiteral(discipline),
                                   SqlStringLiteral(words.value(2)), SqlStringLiteral(words.value(3)), SqlStringLiteral(words.value(1)),
                                   SqlStringLiteral(pair), DayOfWeek(FCurrentDate.date()) - 1});
            if (Busy)
                Busy->StepBy(1);
        }
    }
    CheckPeriods(periods);
    return !FScript.isEmpty();
}

// teacher_mid is an array in this layout because a cell can name two teachers. The first nine
// columns follow the order of the inserts in ParseLayout7.
void TScheduleImportForm::CreateStagingLayout7()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( gid integer, lesson_date date, teacher_mid integer[], "
        "lesson_course character varying, lesson_type character varying, lesson_room character varying, lesson_theme character "
        "varying, lesson_pair character varying, day_of_week integer, week_id integer, cid integer, lid integer, sheid integer );"));
}

bool TScheduleImportForm::PostProcessLayout7(TxpFindIndicatorForm *Busy)
{
    // This layout adds no steps of its own: default settings are passed to the shared pipeline,
    // whose result is returned unchanged.
    return RunWeeklyVariantPipeline(TWeeklyVariantSteps(), Busy);
}
