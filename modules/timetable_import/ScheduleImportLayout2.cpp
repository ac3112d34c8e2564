// Layout 2: one row block per pair, one column per weekday, the lesson cell
// optionally opened by its date. Staged and written as layout 0 does.
#include "xpScheduleImportFormUnit.h"

#include "DateFormat.h"
#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QDate>

namespace {

// The stored text of a cell: a number, a date or a formula's number is no text.
QString storedText(const xp::Cell *Cell)
{
    return Cell && Cell->value.typeId() == QMetaType::QString ? Cell->value.toString() : QString();
}

// The pair number of the pair column: a number truncated, a text read as a number.
int pairNumber(const xp::Cell *Cell)
{
    if (!Cell)
        return 0;
    switch (Cell->value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return int(Cell->value.toDouble());
    case QMetaType::QString:
        return Cell->value.toString().trimmed().toInt();
    default:
        return 0;
    }
}

} // namespace

QString TScheduleImportForm::CleanLayout2Line(const QString &Text)
{
    if (Text.startsWith(QStringLiteral("|_")))
        return QString();
    if (Text.startsWith(u'|'))
        return Text.mid(1).trimmed();
    return Text;
}

bool TScheduleImportForm::TakeLeadingDate(QString &Text, int Year, QDate &Date)
{
    qsizetype i = 0;
    while (i < Text.size() && Text[i] == u' ')
        ++i;
    const auto digits = [&Text, &i] {
        const qsizetype from = i;
        while (i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9')
            ++i;
        return Text.mid(from, i - from);
    };
    const QString day = digits();
    if (day.isEmpty() || i >= Text.size() || Text[i] != u'.')
        return false;
    ++i;
    while (i < Text.size() && Text[i] == u' ')
        ++i;
    const QString month = digits();
    if (month.isEmpty() || i >= Text.size() || Text[i] != u' ')
        return false;
    const int d = day.toInt(), m = month.toInt();
    if (d < 1 || d > 31 || m < 1 || m > 12)
        return false;
    const int y = m <= 8 ? Year + 1 : Year;
    // 29 February of a year that has none is the 28th; a day the month
    // lacks is no date.
    const QDate date(y, m, m == 2 && d == 29 && !QDate::isLeapYear(y) ? 28 : d);
    if (!date.isValid())
        return false;
    Date = date;
    Text = Text.mid(i + 1).trimmed();
    return true;
}

void TScheduleImportForm::AddLayout2Insert(const QString &Text, double Date, int PairNumber)
{
    const QStringList lines = SplitByChar(Text, u'\n');
    const QString room = lines.value(0).trimmed();
    QString teacher = lines.value(1).trimmed();
    const qsizetype first = teacher.indexOf(u' ');
    if (first >= 2) {
        const qsizetype second = teacher.indexOf(u' ', first + 1);
        if (second > first)
            teacher = teacher.left(second);
    }
    const QStringList words = SplitByChar(lines.value(2), u' ');
    const QString course = words.value(0), kind = words.value(1);
    const QString title = words.mid(2).join(u' ').trimmed();
    FScript << xp::format(QStringLiteral("insert into HTML_Schedule(sh_cell_date, pair_num, pair_type,title,course,teacher,room) values "
                                         "(%s,%d, %s, %s,%s,%s,%s); "),
                          {SqlDateLiteral(Date), PairNumber, SqlStringLiteral(kind), SqlStringLiteral(title), SqlStringLiteral(course),
                           SqlStringLiteral(teacher), SqlStringLiteral(room)});
}

bool TScheduleImportForm::ParseLayout2(TxpFindIndicatorForm *)
{
    const int year = xp::sqlInt(xp::format(QStringLiteral("select coalesce((select extract(year from begdate)::integer from school_year "
                                                          "where xp_key=%d),0)"),
                                           {SchoolYearKey()}));
    if (year == 0)
        return false;
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    int header = -1;
    for (int r = 0; r <= 100 && header < 0; ++r)
        if (SheetCellText(sheet, r, 1).compare(QStringLiteral("пара"), Qt::CaseInsensitive) == 0)
            header = r;
    if (header < 0)
        return false;
    std::array<int, 7> columns;
    columns.fill(-1);
    for (int c = 2; c <= 8; ++c) {
        const qsizetype d = ScheduleImportWeekdays().indexOf(SheetCellText(sheet, header, c).toLower());
        if (d >= 0 && columns[size_t(d)] < 0)
            columns[size_t(d)] = c;
    }
    // The dates of the current week's days, 0 while unknown.
    std::array<TDateTime, 7> dates{};
    int added = 0;
    const auto processPairBlock = [&](int Pair, int FirstRow, int LastRow) {
        for (int d = 0; d < 7; ++d) {
            const int c = columns[size_t(d)];
            if (c <= 0)
                continue;
            QString text;
            bool filled = false;
            for (int r = FirstRow; r <= LastRow; ++r) {
                const xp::Cell *cell = sheet.cell(r, c);
                if (!cell)
                    continue;
                const QString line = CleanLayout2Line(storedText(cell));
                filled = filled || !line.isEmpty();
                text += line + u'\n';
            }
            QDate date;
            if (filled && TakeLeadingDate(text, year, date)) {
                dates[size_t(d)] = xp::dateToDays(date);
                for (int e = 0; e < d; ++e)
                    if (dates[size_t(e)] == 0)
                        dates[size_t(e)] = dates[size_t(d)] - (d - e);
            }
            text = text.trimmed();
            if (filled) {
                AddLayout2Insert(text, dates[size_t(d)], Pair);
                ++added;
            }
        }
    };
    int previous = 0, blockStart = 0, quiet = 0, r = header + 1;
    for (;; ++r) {
        const int n = pairNumber(sheet.cell(r, 1));
        if (n > 0) {
            if (previous > 0)
                processPairBlock(previous, blockStart, r - 1);
            if (previous > 0 && n <= previous)
                for (TDateTime &d : dates)
                    d += 7;
            previous = n;
            blockStart = r;
            quiet = 0;
        } else if (++quiet >= 11) {
            break;
        }
    }
    if (previous > 0)
        processPairBlock(previous, blockStart, r);
    return added > 0;
}

bool TScheduleImportForm::PostProcessLayout2(TxpFindIndicatorForm *Busy)
{
    Log(QStringLiteral("Ожидание ответа от базы данных."));
    // The teacher is the one the file names: format 1 of the teacher's name.
    FScript << QStringLiteral("update HTML_Schedule s SET teacherMid=array[p.mid]::integer[] from people p  join xp_personal_file pf on "
                              "pf.mid=p.mid where s.teachermid is null  and p.mid in (select mid from teachers)  and "
                              "upper(xp_format_fio(p.lastname,p.firstname,p.patronymic,1))=upper(s.teacher); \r\n");
    return PostProcessHtmlSchedule(Busy, QStringLiteral("); \r\n"));
}
