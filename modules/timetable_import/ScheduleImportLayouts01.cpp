// Layouts 0 and 1: the week-column workbook with its discipline legend and
// the one-lesson-per-row list; and the statements of the lesson protection,
// the variants of new weeks and the resolution that later layouts share.
#include "xpScheduleImportFormUnit.h"

#include "Exception.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xml_data_utils.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QDate>
#include <QRegularExpression>

namespace {

// The cell as text: a cell inside a merged range reads its top-left cell.
QString plainText(const xp::Worksheet &Sheet, int Row, int Column)
{
    return SheetCellTextMerged(Sheet, Row, Column);
}

// Without the characters up to the blank at either end.
QString trimmedText(const xp::Worksheet &Sheet, int Row, int Column)
{
    // A copy is taken so that both ends can be measured before anything is cut.
    QString t = plainText(Sheet, Row, Column);
    qsizetype b = 0, e = t.size();
    // Codes up to 32 cover the blank, the tab and line breaks; a no-break space is kept. "\t 12
    // \n" gives b = 2 and e = 4, hence "12".
    while (b < e && t[b].unicode() <= 32)
        ++b;
    // The test against b ends the loop for a text made of blanks alone, which then comes back
    // empty.
    while (e > b && t[e - 1].unicode() <= 32)
        --e;
    return t.mid(b, e - b);
}

// The day of a month in a year; 29 February is 28 in other years.
QDate calendarDate(int Year, int Month, int Day)
{
    if (Month == 2 && Day == 29 && !QDate::isLeapYear(Year))
        Day = 28;
    // QDate does not throw on an impossible day such as 31 April; it becomes invalid, and the next
    // test turns that into an error.
    const QDate d(Year, Month, Day);
    if (!d.isValid())
        throw EConvertError(xp::format(QStringLiteral("Неверная дата: %d.%d.%d"), {Day, Month, Year}));
    return d;
}

// The lines of the lesson list are appended to this text, so it has to end with a line break.
const QString kProtectedQuestion = QStringLiteral("В существующем расписании имеются занятия с оценками или планом проведения занятия.\r\n"
                                                  "Произвести очистку в расписании?\r\n");

} // namespace

// Shows an error through the program's dialog object when one is set and through the plain message
// box otherwise; text, title and button are the same either way.
void TScheduleImportForm::ImportErrorBox(const QString &Text)
{
    if (TUserDialogs *d = program_messages::Dialogs())
        d->ShowMessageBox(Text, QStringLiteral("Ошибка"), TMsgDlgType::mtCustom, mbOK);
    else
        ShowMessageBox(Text, QStringLiteral("Ошибка"), TMsgDlgType::mtCustom, mbOK);
}

// --- shared statements ----------------------------------------------------------------

QString TScheduleImportForm::LessonWorkExistsSql(bool WithHomework, bool WithSheets)
{
    // Builds a condition that is true when work hangs on the lesson of the row vs. The surrounding
    // statement must supply that alias with sheid and week_id. The parts are joined with OR, so a
    // caller that adds AND conditions has to put the result in brackets, as
    // ProtectedLessonsMarkSql does.
    QStringList kinds{QStringLiteral("EXISTS (SELECT 1 FROM qdm_sh_grades g WHERE g.sheid = vs.sheid AND g.week_id = vs.week_id)"),
                      QStringLiteral("EXISTS (SELECT 1 FROM qdm_schedule_modules m WHERE m.sheid = vs.sheid AND m.week_id = vs.week_id)")};
    if (WithHomework)
        kinds << QStringLiteral("EXISTS (SELECT 1 FROM qdm_homework hw WHERE hw.sheid = vs.sheid AND hw.week_id = vs.week_id)");
    if (WithSheets)
        kinds << QStringLiteral("EXISTS (SELECT 1 FROM journalcertification jc WHERE jc.f_qdm_schedule = vs.sheid)");
    kinds << QStringLiteral("EXISTS (SELECT 1 FROM qdm_sh_module_fact f WHERE f.sheid = vs.sheid AND f.week_id = vs.week_id)");
    return kinds.join(QStringLiteral(" OR "));
}

// Writes the key of a present lesson into the staged row at the same group, date and period, but
// only if grades, a lesson plan or a record of the lesson held exist. Date and Period are bare
// column names that get the prefix "h."; Group is a complete expression, such as "h.gid" or a
// number.
QString TScheduleImportForm::ProtectedLessonsMarkSql(const QString &Table, const QString &Date, const QString &Period, const QString &Group)
{
    return xp::format(QStringLiteral("UPDATE %s h SET sheid = vs.sheid FROM vw_schedule vs WHERE vs.main_gid = %s AND vs.lesson_date = "
                                     "h.%s AND vs.period = h.%s AND (%s);"),
                      {Table, Group, Date, Period, LessonWorkExistsSql(false, false)});
}

// Lists the lessons marked by ProtectedLessonsMarkSql. Group goes into the select list as it
// stands, so it must carry its own table alias where one is needed.
QString TScheduleImportForm::ProtectedLessonsListSql(const QString &Table, bool WithGroup, const QString &Group)
{
    return xp::format(QStringLiteral("SELECT vs.lesson_date, %sc.title FROM %s h JOIN vw_schedule vs ON vs.sheid = h.sheid JOIN courses c "
                                     "ON c.cid = vs.cid ORDER BY vs.lesson_date;"),
                      {WithGroup ? Group + QStringLiteral(", ") : QString(), Table});
}

// Puts the marked lessons to the user. Yes removes them with their work, No removes the staged
// rows instead, and any other answer returns false, on which the callers stop before deleting or
// inserting lessons. The rows must have been marked beforehand.
bool TScheduleImportForm::AskAboutProtectedLessons(const QString &Table, bool WithGroup, const QString &Group)
{
    TxpDataModule &dm = dataModule();
    QString lines;
    {
        auto q = dm.CreateDataSetFromSQL(ProtectedLessonsListSql(Table, WithGroup, Group));
        // The result column has no table prefix, so the part after the last dot is used: "x.name"
        // is read as "name". The array is kept in a variable because constData points into it
        // during the loop.
        const QByteArray groupField = Group.section(u'.', -1).toUtf8();
        for (; !q->Eof(); q->Next()) {
            const QString date = xp::fieldDate(*q, "lesson_date").toString(QStringLiteral("dd.MM.yyyy"));
            lines += (WithGroup ? xp::format(QStringLiteral("Дата: %s Группа: %s Дисциплина: %s"),
                                             {date, xp::fieldText(*q, groupField.constData()), xp::fieldText(*q, "title")})
                                : xp::format(QStringLiteral("Дата: %s Дисциплина: %s"), {date, xp::fieldText(*q, "title")}))
                     + QStringLiteral("\r\n");
        }
    }
    // Returns without a question when no marked lesson was found, which lets the import go on.
    if (lines.isEmpty())
        return true;
    const TModalResult answer = ShowMessageForm(kProtectedQuestion + lines, QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation,
                                                mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        ClearMarkedLessons(Table, false, false);
        return true;
    }
    // A staged row that is gone no longer matches in PresentLessonsDeleteSql, which joins the
    // staged table; this is what keeps the protected lesson in place.
    if (answer == mrNo) {
        dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM %s WHERE sheid is not null;"), {Table}));
        return true;
    }
    return false;
}

// Deletes the lessons whose keys stand in the staged table, with the records that hang on them.
// The records go first and the lessons last. Rows without sheid match nothing, so unmarked places
// are not touched.
void TScheduleImportForm::ClearMarkedLessons(const QString &Table, bool WithHomework, bool WithSheets)
{
    TxpDataModule &dm = dataModule();
    QStringList tables{QStringLiteral("qdm_sh_grades"), QStringLiteral("qdm_schedule_modules"), QStringLiteral("qdm_sh_module_fact")};
    if (WithHomework)
        tables << QStringLiteral("qdm_homework");
    // Records are removed by lesson and week together, so the staged rows need week_id as well as
    // sheid by this time.
    for (const QString &table : std::as_const(tables))
        dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM %s g USING %s h WHERE g.sheid = h.sheid AND g.week_id = h.week_id;"),
                                 {table, Table}));
    if (WithSheets)
        dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM journalcertification j USING %s h WHERE j.f_qdm_schedule = h.sheid AND "
                                                "j.f_qdm_weeks = h.week_id;"),
                                 {Table}));
    // The lesson itself is matched by its key alone, without the week.
    dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM qdm_schedule sh USING %s h WHERE sh.sheid = h.sheid;"), {Table}));
}

// Removes every lesson at a group, date and period that a staged row takes, so the insert that
// follows does not put a second one beside it. Lessons at places without a staged row stay. Run it
// after the question about protected lessons, since it makes no exception for work on them.
QString TScheduleImportForm::PresentLessonsDeleteSql(const QString &Table, const QString &Date, const QString &Period, const QString &Group)
{
    return xp::format(QStringLiteral("DELETE FROM qdm_schedule s USING vw_schedule vs JOIN %s h ON vs.lesson_date = h.%s AND vs.period = "
                                     "h.%s WHERE s.sheid = vs.sheid AND vs.main_gid = %s;"),
                      {Table, Date, Period, Group});
}

// Gives each staged week without a variant a new one, in three statements that must run in this
// order. For week 57 the first inserts a variant with master -57, the second finds the week by
// -(-57) = 57 and links it, and the third sets the negative master to null. Clearing the master
// earlier would lose the link.
QStringList TScheduleImportForm::WeekVariantsSql(const QString &Table, int SchoolYear, const QString &FileName, bool ZeroIsNone)
{
    // With ZeroIsNone a stored 0 counts as no variant, just like null. The same test guards the
    // linking statement, so a week that already has a variant keeps it.
    const QString none = ZeroIsNone ? QStringLiteral("nullif(w.sh_var_id,0) is null") : QStringLiteral("w.sh_var_id is null");
    // The new variant carries its week's key, negated, until the week is
    // linked to it.
    return {xp::format(QStringLiteral("insert into qdm_schedule_variants (sh_var_name, s_year_id, sh_var_comments, "
                                      "f_qdm_schedule_variants_master) select 'Расписание на ' || w.week_name, %d, %s, -w.week_id from "
                                      "qdm_weeks w where %s and w.week_id in (select week_id from %s); "),
                       {SchoolYear, SqlStringLiteral(QStringLiteral("Создано импортом из файла ") + FileName), none, Table}),
            xp::format(QStringLiteral("update qdm_weeks w set sh_var_id=v.sh_var_id  from qdm_schedule_variants v where %s and "
                                      "v.s_year_id=%d and w.week_id=-v.f_qdm_schedule_variants_master; "),
                       {none, SchoolYear}),
            QStringLiteral("update qdm_schedule_variants v set  f_qdm_schedule_variants_master=null where "
                           "f_qdm_schedule_variants_master<0; ")};
}

// Sets the course of each staged row and needs gid to be filled first. When a qualification demand
// is found for the group, the text may match a title or an alias, but the course must belong to
// that demand. Without one, only the title counts. Courses with a non-zero status are ignored, the
// lowest key wins, and a row without a match gets null.
QString TScheduleImportForm::DemandDisciplinesSql(const QString &Table)
{
    return xp::format(
        QStringLiteral("update %s s set cid = (select c.cid from courses c where coalesce(c.status, 0) = 0 and case when d.q_demand_id is "
                       "not null then upper(trim(s.lesson_course)) in (upper(trim(c.title)), upper(trim(c.alias))) and exists (select 1 "
                       "from q_demand_disciplines qd where qd.q_demand_id = d.q_demand_id and qd.cid = c.cid) else upper(trim(c.title)) = "
                       "upper(trim(s.lesson_course)) end order by c.cid limit 1) from (select g.gid, (select min(q.q_demand_id) from "
                       "qualif_demands q join curriculum clm on clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c on "
                       "s2c.idcurriculum = clm.idcurriculum and s2c.syid = g.syid where q.mpid = g.f_militaryprofession) as q_demand_id "
                       "from groupname g) d where d.gid = s.gid; "),
        {Table});
}

// The type text is compared with the full name and the alias, ignoring case and outer blanks. No
// match leaves the key null, which StagedLessonsInsertSql turns into 0.
QString TScheduleImportForm::LessonKindsSql(const QString &Table)
{
    return xp::format(QStringLiteral("update %s as s set pair_type_id = (select e.typeid from eventtools e where upper(trim(s.lesson_type)) "
                                     "in (upper(trim(e.typename)), upper(trim(e.alias))) limit 1);"),
                      {Table});
}

// --- layout 0 -------------------------------------------------------------------------

int TScheduleImportForm::FindTeacherMid(const QString &FirstInitial, const QString &LastName, const QString &PatronymicInitial,
                                        const QString &Discipline)
{
    // With nothing to search for, 0 is returned without a query, the same answer as for an unknown
    // teacher.
    if (FirstInitial.isEmpty() && LastName.isEmpty() && PatronymicInitial.isEmpty())
        return 0;
    // Namesakes in the order of their keys.
    return xp::sqlInt(xp::format(
        QStringLiteral("SELECT COALESCE((SELECT p.mid FROM people p join teachers t on t.mid = p.mid  WHERE UPPER(lastname) = "
                       "(UPPER(%0:s)) and upper(firstname) like upper(%1:s) || '%%' and upper(patronymic) like upper(%2:s) || '%%' "
                       "order by (select count(*) from teachers t2 join courses c on c.cid = t2.cid where t2.mid = p.mid and "
                       "(lower(c.title) = lower(%3:s) or lower(c.alias) = lower(%3:s))), p.mid limit 1), 0)"),
        {SqlStringLiteral(LastName), SqlStringLiteral(FirstInitial), SqlStringLiteral(PatronymicInitial), SqlStringLiteral(Discipline)}));
}

bool TScheduleImportForm::TeacherInitialsAt(const QString &Text, qsizetype I, QString &Last)
{
    // Both tests check the range themselves, so the caller may pass any position, including the
    // last ones of the text.
    const auto letter = [&Text](qsizetype i) { return i >= 0 && i < Text.size() && IsCyrillicLetter(Text.mid(i, 1)); };
    const auto dot = [&Text](qsizetype i) { return i >= 0 && i < Text.size() && Text[i] == u'.'; };
    if (!(letter(I) && dot(I + 1) && letter(I + 2) && dot(I + 3)))
        return false;
    // The name stands before the blank that precedes the initials.
    Last.clear();
    // The characters are met from right to left, so each is put in front. A blank or the start of
    // the text ends the name.
    for (qsizetype k = I - 2; k >= 0 && Text[k] != u' '; --k)
        Last.prepend(Text[k]);
    return true;
}

// Returns the first teacher named in the text as a list of one, or an empty list when there are no
// initials. Mid stays 0 when the name is not among the teachers, so a list with an entry does not
// yet mean a known person.
QList<TfullFIO> TScheduleImportForm::ParseTeacherInitials(const QString &Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        QString last;
        if (!TeacherInitialsAt(Text, i, last))
            continue;
        TfullFIO fio;
        fio.FirstInitial = Text.mid(i, 1);
        fio.LastName = last;
        fio.PatronymicInitial = Text.mid(i + 2, 1);
        // No discipline is handed over, as this method receives only the teacher's text.
        fio.Mid = FindTeacherMid(fio.FirstInitial, fio.LastName, fio.PatronymicInitial, QString());
        return {fio};
    }
    return {};
}

// Finds the teacher for a lesson in the legend that ParseLayout0 has read. The first entry with
// the same code decides, even if it yields no teacher, and 0 means none. The comparison ignores
// blanks at the ends but not case.
int TScheduleImportForm::LegendTeacherMid(const QString &Code, const QString &Kind) const
{
    const QString code = Code.trimmed();
    for (const TDiscToTeachers &e : FDiscTeachers) {
        if (e.Discipline.trimmed() != code)
            continue;
        // A kind that begins with a capital "Л" uses the lecture list; any other kind, an empty
        // one included, uses the second list.
        const bool lecture = Kind.trimmed().startsWith(u'Л');
        // The pointer is null when the legend had no such column, so it is tested before the list
        // is read.
        const QList<TfullFIO> *list = lecture ? e.LectureTeachers.get() : e.OtherTeachers.get();
        return list && !list->isEmpty() ? list->first().Mid : 0;
    }
    return 0;
}

// Stages one lesson from the three texts of a timetable slot. Only the first slash divides kind
// and title, so "Л/a/b" gives "Л" and "a/b". Without a slash both stay empty, and
// PostProcessHtmlSchedule later moves the course code into the type.
void TScheduleImportForm::AddHtmlScheduleInsert(const QString &KindAndTitle, const QString &Code, const QString &Room, int PairNumber)
{
    QString kind, title;
    if (KindAndTitle.contains(u'/')) {
        kind = KindAndTitle.section(u'/', 0, 0);
        title = KindAndTitle.section(u'/', 1);
        // Up to six characters are kept as written: "Лекция" stays, while "практика" with eight
        // becomes "П".
        if (kind.size() > 6)
            kind = kind.left(1).toUpper();
    }
    // A slot without a code holds no lesson; the caller still counts its pair number.
    if (Code.isEmpty())
        return;
    FScript << xp::format(QStringLiteral("insert into HTML_Schedule(sh_cell_date, pair_num, pair_type, title, course, room, teacherMid) "
                                         "values (to_date('%s', 'DD.MM.YYYY'), %d, %s, %s, %s, %s, ARRAY[%d])"),
                          {FCurrentDate.date().toString(QStringLiteral("dd.MM.yyyy")), PairNumber, SqlStringLiteral(kind),
                           SqlStringLiteral(title), SqlStringLiteral(Code), SqlStringLiteral(Room), LegendTeacherMid(Code, kind)});
}

// Finds the legend and the timetable by captions in column 0, loads the teachers, then goes
// through the week columns and stages each weekday's slots. The order matters:
// AddHtmlScheduleInsert looks teachers up in the legend and takes the date from FCurrentDate, so
// both must be set before the first slot.
bool TScheduleImportForm::ParseLayout0(TxpFindIndicatorForm *)
{
    FSkipPreviousMonth = CheckBox1->isChecked();
    FDiscTeachers.clear();
    // The destructor empties the legend on every way out, the early returns and exceptions
    // included, so its entries do not outlive the reading.
    const struct TFreeLegend
    {
        std::vector<TDiscToTeachers> &Legend;
        ~TFreeLegend() { Legend.clear(); }
    } freeLegend{FDiscTeachers};
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    Log(QStringLiteral("Считывание таблиц."));
    const int rows = sheet.rowCount();
    int legendRow = 0, moreLegendRows = 0, headerRow = 0, lastRow = 0;
    for (int r = 0; r < rows; ++r) {
        if (!sheet.cell(r, 0))
            continue;
        const QString t = plainText(sheet, r, 0);
        // The first legend caption fixes the row; further ones are only counted and move the start
        // of the legend down.
        if (t.contains(QStringLiteral("Обозн"))) {
            if (legendRow == 0)
                legendRow = r;
            else
                ++moreLegendRows;
        }
        if (t.contains(QStringLiteral("День недели")) || t.contains(QStringLiteral("Уч.недели")))
            headerRow = r;
        // The lowest row with a weekend name is kept as the bottom limit of the timetable.
        for (const char *last : {"Сб", "СУББОТА", "Вс", "ВОСКРЕСЕНЬЕ"})
            if (t.contains(QString::fromUtf8(last)))
                lastRow = r;
    }
    // Row 0 doubles as "not found" for these variables. Without the legend the import can go on,
    // but without these two rows it cannot.
    if (headerRow == 0 || lastRow == 0) {
        Log(QStringLiteral("Не удалось найти таблицу расписания."));
        return false;
    }
    int lectureColumn = 0, otherColumn = 0;
    // The first column that fits is kept for each kind; 0 means that the legend has no such
    // column.
    for (int c = 1; legendRow > 0 && c < sheet.columnCount(); ++c) {
        const QString t = plainText(sheet, legendRow, c);
        if (lectureColumn == 0 && t.contains(QStringLiteral("Лект")))
            lectureColumn = c;
        if (otherColumn == 0 && t.contains(QStringLiteral("Друг")))
            otherColumn = c;
    }
    if (legendRow == 0)
        Log(QStringLiteral("Не удалось найти таблицу преподавателей."));
    for (int r = legendRow + moreLegendRows;; ++r) {
        const QString code = plainText(sheet, r, 0);
        // The loop has no row limit of its own, so the first empty code is what ends it.
        if (code.isEmpty())
            break;
        TDiscToTeachers entry;
        entry.Discipline = code;
        // The list is created only if its column exists; otherwise the pointer stays null, which
        // LegendTeacherMid allows for.
        if (lectureColumn > 0)
            entry.LectureTeachers = std::make_unique<QList<TfullFIO>>(ParseTeacherInitials(plainText(sheet, r, lectureColumn)));
        if (otherColumn > 0)
            entry.OtherTeachers = std::make_unique<QList<TfullFIO>>(ParseTeacherInitials(plainText(sheet, r, otherColumn)));
        // The entry owns its lists through unique pointers and cannot be copied, hence the move.
        FDiscTeachers.push_back(std::move(entry));
    }
    static const char *days[7][2] = {{"ПН", "ПОНЕДЕЛЬНИК"}, {"ВТ", "ВТОРНИК"}, {"СР", "СРЕДА"},       {"ЧТ", "ЧЕТВЕРГ"},
                                     {"ПТ", "ПЯТНИЦА"},     {"СБ", "СУББОТА"}, {"ВС", "ВОСКРЕСЕНЬЕ"}};
    // The value 9999 marks a weekday without a row. The test for it below also keeps the first row
    // found when a name occurs again.
    FDayStartRows.fill(9999);
    for (int r = headerRow; r <= lastRow; ++r) {
        const QString t = plainText(sheet, r, 0);
        for (int d = 0; d < 7; ++d)
            if (FDayStartRows[size_t(d)] == 9999 && (t == QString::fromUtf8(days[d][0]) || t == QString::fromUtf8(days[d][1])))
                FDayStartRows[size_t(d)] = r;
    }
    // If no week column is found this stays 0, and the reading loop further down does not start.
    int firstWeek = 0;
    for (int c = 1; c < sheet.columnCount(); ++c) {
        if (!sheet.cell(headerRow, c))
            continue;
        const QString t = plainText(sheet, headerRow, c);
        if (!t.contains(QStringLiteral("День недели")) && !t.contains(QStringLiteral("Уч. недели"))) {
            firstWeek = c;
            break;
        }
    }
    bool ok = false;
    // The first four characters of the cell in row 2 give the year, so "2024/2025" is read as
    // 2024.
    int year = trimmedText(sheet, 2, 0).left(4).toInt(&ok);
    if (!ok)
        year = 2013;
    // 2013 also serves as the mark for an unreadable year, so the start of the selected school
    // year is then asked from the database.
    if (year == 2013)
        year = xp::sqlInt(xp::format(QStringLiteral("select EXTRACT(YEAR FROM begdate) from school_year where xp_key = %d"),
                                     {int(GetSelectedKey(cxcbxSchoolYears, 0))}),
                          2013);
    const int month = MonthFromAbbreviation(plainText(sheet, headerRow + 1, 3));
    // Without a month no lesson date can be formed, so reading stops here with the text that was
    // not understood.
    if (month == 0)
        throw EConvertError(QStringLiteral("Неверная дата: не распознан месяц ") + plainText(sheet, headerRow + 1, 3));
    // The school year runs over two calendar years: with year 2024, month 9 stays in 2024 and
    // month 2 falls in 2025. The date starts on the 1st and is moved on by AdvanceLessonDate.
    FCurrentDate = QDateTime(calendarDate(month < 9 ? year + 1 : year, month, 1), QTime(0, 0));
    for (int c = firstWeek; firstWeek > 0 && c < sheet.columnCount(); ++c) {
        if (!sheet.cell(headerRow + 1, c))
            continue;
        for (int d = 0; d < 7; ++d) {
            const int start = FDayStartRows[size_t(d)];
            if (start == 9999)
                continue;
            // A weekday reaches to the row where the next one starts, or to lastRow when the next
            // one is absent or there is none after Sunday.
            const int next = d < 6 ? FDayStartRows[size_t(d + 1)] : 9999;
            const int end = next == 9999 ? lastRow : std::min(next, lastRow);
            // The day number stands in the row above the weekday's first slot.
            const QString dayText = plainText(sheet, start - 1, c);
            bool isDay = false;
            const int day = dayText.trimmed().toInt(&isDay);
            const QDate current = FCurrentDate.date();
            // A cell that is no number, or a day the current month lacks, such as 31 in a month of
            // 30 days, is passed over before the date is moved.
            if (!isDay || !QDate::isValid(current.year(), current.month(), day))
                continue;
            // A refusal ends the whole reading, not just this column, since later dates build on
            // this one.
            if (!AdvanceLessonDate(dayText))
                return false;
            int pair = 1;
            // A slot takes three rows: kind with title, code, room. With start 10 and end 22 the
            // slots begin at 10, 13, 16 and 19 and get pairs 1 to 4. Empty slots count too, so a
            // free pair does not shift the later ones.
            for (int r = start; r + 2 <= end; r += 3, ++pair)
                AddHtmlScheduleInsert(trimmedText(sheet, r, c), trimmedText(sheet, r + 1, c), trimmedText(sheet, r + 2, c), pair);
        }
    }
    return !FScript.isEmpty();
}

// Tests the choices on the form from year to file and reports the first one that is missing. Each
// later test runs only if those before it passed, so the user sees one message at a time.
bool TScheduleImportForm::CheckImportParameters()
{
    QString refusal;
    if (cxcbxSchoolYears->currentIndex() < 0 || SchoolYearKey() <= 0)
        refusal = QStringLiteral("Не задан учебный год.");
    else if (TrimestrEdit->currentIndex() < 0 || TermKey() <= 0)
        refusal = QStringLiteral("Не задан семестр.");
    else if (GroupKey() <= 0)
        refusal = QStringLiteral("Не указана группа.");
    else if (FFiles.size() < FFileCount)
        refusal = QStringLiteral("Не указан файл html.");
    if (refusal.isEmpty())
        return true;
    ImportErrorBox(refusal);
    return false;
}

void TScheduleImportForm::CreateStagingLayout0()
{
    if (!CheckImportParameters()) {
        // The method returns nothing, so the refusal is passed on through this flag, and the table
        // is not created.
        FStagingRefused = true;
        return;
    }
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists HTML_Schedule; create temporary table HTML_Schedule (id serial NOT NULL, sh_cell_date date, pair_num "
        "integer, pair_type character varying(50), title character varying(255), course character varying(50), teacher character "
        "varying(200), room character varying(50), cid integer, rid integer[], week_id integer, period integer, pair_type_id integer, "
        "sh_var_id integer, teacherMid integer[], sheid integer, CONSTRAINT HTML_Schedule_pkey PRIMARY KEY (id));"));
}

bool TScheduleImportForm::PostProcessLayout0(TxpFindIndicatorForm *Busy)
{
    // The ending closes the argument list that PostProcessHtmlSchedule leaves open after year and
    // group.
    return PostProcessHtmlSchedule(Busy, QStringLiteral(");"));
}

// Cleans and places the staged rows, asks about protected lessons, deletes the others at the same
// places and lets the database function do the import. CallEnd completes the function call, so a
// caller can add arguments before the closing bracket. Returns false on a cancelled question, a
// failed call or a refused week.
bool TScheduleImportForm::PostProcessHtmlSchedule(TxpFindIndicatorForm *Busy, const QString &CallEnd)
{
    const int year = SchoolYearKey(), group = GroupKey();
    const QString table = QStringLiteral("HTML_Schedule");
    // Pairs are numbered among the periods in use: a break between two
    // pairs does not shift the numbers of the later ones.
    FScript << QStringLiteral("DELETE FROM HTML_Schedule WHERE course = ''; ")
            << QStringLiteral("UPDATE HTML_Schedule SET pair_type = course, course = null WHERE pair_type = ''; ")
            << QStringLiteral("UPDATE HTML_Schedule h SET week_id = w.week_id FROM qdm_weeks w WHERE h.sh_cell_date BETWEEN wstart_date "
                              "AND wend_date;")
            << xp::format(QStringLiteral("DROP TABLE IF EXISTS tmp_periods; CREATE TEMP TABLE tmp_periods as select p.lid as pair_id, "
                                         "(select count(*) from periods p2 where p2.s_year_id = %0:d and p2.status = 1 and p2.starttime <= p.starttime) as "
                                         "pair_num from periods p where p.s_year_id = %0:d and p.status = 1; UPDATE HTML_Schedule h SET "
                                         "period = p.pair_id FROM tmp_periods p WHERE h.pair_num = p.pair_num;"),
                          {year})
            << ProtectedLessonsMarkSql(table, QStringLiteral("sh_cell_date"), QStringLiteral("period"), QString::number(group));
    // The statements have to run before the question, because the last of them sets the sheid
    // marks that the question reads.
    BeforeScriptRun();
    RunImportScript(Busy, false);
    // A cancelled question leaves here, before any present lesson is deleted.
    if (!AskAboutProtectedLessons(table, false))
        return false;
    TxpDataModule &dm = dataModule();
    // Comes after the question: if the user chose to keep protected lessons, their staged rows are
    // gone and this deletion does not reach them.
    dm.ExecuteSQL(PresentLessonsDeleteSql(table, QStringLiteral("sh_cell_date"), QStringLiteral("period"), QString::number(group)));
    try {
        xp::sqlValue(xp::format(QStringLiteral("select qdm_import_HTML_Schedule(%d, %d"), {year, group}) + CallEnd);
    } catch (const std::exception &e) {
        Log(QStringLiteral("Ошибка при вызове процедуры импорта. ") + QString::fromUtf8(e.what()));
        Log(QStringLiteral("Импорт закончен."));
        return false;
    }
    // Each row of tmp_sh_weeks is a week that could not be imported, and one is enough to report
    // the import as failed.
    QStringList refused;
    {
        auto q = dm.CreateDataSetFromSQL(QStringLiteral("select week_name, err_descript from tmp_sh_weeks order by wstart_date;"));
        for (; !q->Eof(); q->Next())
            refused << xp::fieldText(*q, "week_name") + u' ' + xp::fieldText(*q, "err_descript");
    }
    if (refused.isEmpty())
        return true;
    Log(QStringLiteral("Импорт расписания невозможен:"));
    for (const QString &line : std::as_const(refused))
        Log(line);
    Log(QStringLiteral("Импорт не завершен. Ошибки. Нет недель."));
    return false;
}

// --- layout 1 -------------------------------------------------------------------------

namespace {

QString valueText(const QVariant &V)
{
    switch (V.typeId()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding and trailing zeros: 12.0 becomes "12",
        // and the sum of 0.1 and 0.2 becomes "0.3".
        return QString::number(V.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        // The time of day is dropped, so a date cell gives the same text whatever its time part.
        return V.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    default:
        return V.toString();
    }
}

// The title of "… №3. Title", or the whole text.
const char *const kThemeTitle = "trim(regexp_replace(%s, '^.*№\\s*\\d+\\.\\s*(.+)$', '\\1'))";

} // namespace

QString TScheduleImportForm::StagedWeeksSql(const QString &Table, int Term)
{
    // The week must belong to the chosen term and contain the date. A date outside the term leaves
    // week_id null, and PostProcessLayout1 deletes such rows. Where weeks overlap, the lowest key
    // is taken.
    return xp::format(QStringLiteral("update %s set week_id = (select min(w.week_id) from qdm_weeks w join term_weeks tw on "
                                     "tw.week_id=w.week_id  where tw.trmid=%d and lesson_date between wstart_date and wend_date), "
                                     "day_of_week = weekday(lesson_date)+1; "),
                      {Table, Term});
}

QString TScheduleImportForm::StagedGroupsSql(const QString &Table, int SchoolYear)
{
    // Group names are compared exactly, unlike the periods below; the school year picks the right
    // entry of the group's history.
    return xp::format(QStringLiteral("update %s s set gid=g.gid from group_history g where g.name=s.lesson_group and g.school_year=%d; "),
                      {Table, SchoolYear});
}

QString TScheduleImportForm::StagedPeriodsSql(const QString &Table, int SchoolYear)
{
    // The pair may be given by full or short name, regardless of case and outer blanks, among the
    // periods of the given year only.
    return xp::format(QStringLiteral("update %s s set lid = p.lid from periods p where upper(trim(s.lesson_pair)) in (upper(trim(p.name)), "
                                     "upper(trim(p.short_name))) and p.s_year_id =%d"),
                      {Table, SchoolYear});
}

QString TScheduleImportForm::NumberedThemesSql(const QString &Table)
{
    // "Тема №3. Введение" is stored as "Введение"; a text without that pattern is kept whole. New
    // themes go under course 0, where StagedLessonsInsertSql looks for them with the same title
    // expression, so the two must change together. Only rows with a course count, so the courses
    // have to be set first.
    const QString title = xp::format(QString::fromUtf8(kThemeTitle), {QStringLiteral("lesson_theme")});
    return xp::format(QStringLiteral("insert into organizations (cid, module, title) select distinct 0, 0, x.t from (select %s as t from %s "
                                     "where cid > 0 and trim(coalesce(lesson_theme, '')) <> '') x where x.t <> '' and not exists "
                                     "(select 1 from organizations o where o.cid = 0 and coalesce(o.archive, 0) = 0 and o.title = x.t); "),
                      {title, Table});
}

QString TScheduleImportForm::StagedLessonsInsertSql(const QString &Table)
{
    // Turns the staged rows into lessons. The joins to the week and its variant are inner ones, so
    // a row whose week has no variant is dropped; WeekVariantsSql must run first. Missing types or
    // courses do not drop a row. The lesson number comes from the theme: "№3." gives 3, while no
    // number or "№0." gives null.
    const QString title = xp::format(QString::fromUtf8(kThemeTitle), {QStringLiteral("s.lesson_theme")});
    // Rooms by their short name without blanks, one key per such name;
    // the teacher of the course first among namesakes.
    return xp::format(
        QStringLiteral(
            "insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, st_state_id, "
            "pair_type_id, f_organizations, lesson_num, idcathedra) select v.sh_var_id, concat_ws(' ', e.alias, c.title), "
            "coalesce(s.cid, 0), (select array_agg(x.rid order by x.rid) from (select min(r.rid) as rid from rooms r where "
            "find_in_set(upper(replace(r.short_name, ' ', '')), upper(replace(s.lesson_room, ' ', ''))) > 0 group by "
            "upper(replace(r.short_name, ' ', ''))) x), s.gid, 0, (select array[p.mid] from people p where exists (select 1 from "
            "teachers t where t.mid = p.mid) and upper(trim(p.lastname)) = upper(trim(s.lesson_teacher1)) and upper(trim(p.firstname)) "
            "= upper(trim(s.lesson_teacher2)) and upper(trim(p.patronymic)) = upper(trim(s.lesson_teacher3)) order by (select count(*) "
            "from teachers t2 where t2.mid = p.mid and t2.cid = s.cid) desc, p.mid limit 1), s.lid, s.day_of_week, 0, "
            "coalesce(s.pair_type_id, 0), (select min(o.oid) from organizations o where o.cid = 0 and coalesce(o.archive, 0) = 0 and "
            "o.title = %s), nullif(coalesce(substring(s.lesson_theme from '^.*№\\s*(\\d+)\\..*$')::integer, 0), 0), (select "
            "cc.cathedraid from course2cathedra cc where cc.cid = s.cid and cc.is_main <> 0 order by cc.cathedraid limit 1) from %s s "
            "join qdm_weeks w on w.week_id = s.week_id join qdm_schedule_variants v on v.sh_var_id = w.sh_var_id left join eventtools "
            "e on e.typeid = s.pair_type_id left join courses c on c.cid = s.cid; "),
        {title, Table});
}

bool TScheduleImportForm::ParseLayout1(TxpFindIndicatorForm *Busy)
{
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    // The extra six steps are for the six checks that follow the reading.
    if (Busy)
        Busy->IncMax(sheet.rowCount() + 6);
    QStringList dates, periods, groups, disciplines, kinds, rooms, teachers;
    QString date;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const xp::Cell *cell = sheet.cell(r, 0);
        // A missing date cell ends the list as an empty one does.
        const QVariant a = cell ? CellValue(sheet, cell, r, 0) : QVariant(QString());
        if (a.typeId() == QMetaType::QString)
            date = CollapseWhitespace(a.toString());
        else if (a.typeId() == QMetaType::QDateTime)
            date = valueText(a);
        AddDistinctItem(dates, date);
        // The first row without a date ends the list, even if filled rows follow.
        if (date.isEmpty())
            break;
        // texts[0] is column 1, so each index is one less than its column. With the date in front,
        // twelve values fill the first twelve columns of the table in order; lesson_status and the
        // keys stay null.
        QStringList texts;
        for (int c = 1; c <= 11; ++c)
            texts << valueText(CellValue(sheet, sheet.cell(r, c), r, c));
        AddDistinctItem(periods, texts[0]);
        AddDistinctItem(groups, texts[1]);
        // A cell may name several rooms: "101, 102" is checked as "101" and "102", while the
        // staged row keeps the whole text.
        for (const QString &room : texts[8].split(u','))
            AddDistinctItem(rooms, room.trimmed());
        AddDistinctItem(kinds, texts[7]);
        // The group is attached because the discipline is checked for that group; an empty
        // discipline is not checked.
        if (!texts[6].isEmpty())
            AddDistinctItem(disciplines, texts[6] + QStringLiteral("###") + texts[1]);
        AddDistinctItem(teachers, texts[3] + u' ' + texts[4] + u' ' + texts[5]);
        QStringList values{SqlStringLiteral(date)};
        for (const QString &t : std::as_const(texts))
            values << SqlStringLiteral(t);
        FScript << QStringLiteral("insert into tmp_schedule values (") + values.join(u',') + QStringLiteral("); ");
        if (Busy)
            Busy->StepBy(1);
    }
    if (Busy)
        Busy->SetTitle(QStringLiteral("Проверка данных"));
    // The checks are kept as calls in a list so that the progress can move on after each one.
    const std::function<bool()> checks[] = {[&] { return CheckPeriods(periods); },       [&] { return CheckGroups(groups); },
                                            [&] { return CheckRooms(rooms, 0); },        [&] { return CheckLessonTypes(kinds, 1); },
                                            [&] { return CheckDisciplines(disciplines, 0); }, [&] { return CheckTeachers(teachers, 0); }};
    for (const auto &check : checks) {
        // The result is not used, so one failed check does not keep the others from running.
        check();
        if (Busy)
            Busy->StepBy(1);
    }
    return !FScript.isEmpty();
}

void TScheduleImportForm::CreateStagingLayout1()
{
    // The first twelve columns must keep the order in which ParseLayout1 writes its values,
    // because its inserts name no columns.
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule(lesson_date date, lesson_pair character varying, "
        "lesson_group character varying, lesson_group2 character varying, lesson_teacher1 character varying, lesson_teacher2 character "
        "varying, lesson_teacher3 character varying, lesson_course character varying, lesson_type character varying, lesson_room "
        "character varying, lesson_theme character varying, lesson_url character varying, lesson_status character varying, week_id "
        "integer, day_of_week integer, gid integer, cid integer, pair_type_id integer, sheid integer, lid integer);"));
}

// Works in two runs with the question between them. The first stages the rows, finds their places
// and marks protected lessons; the second deletes what stands there and inserts the new lessons. A
// cancelled question therefore leaves the present lessons as they are.
bool TScheduleImportForm::PostProcessLayout1(TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey();
    const QString table = QStringLiteral("tmp_schedule");
    // The marking compares group, date and period, so it comes after the lookups. Rows with no
    // week, group or period cannot be placed and are deleted before it.
    FScript << StagedWeeksSql(table, TermKey()) << StagedGroupsSql(table, year) << StagedPeriodsSql(table, year)
            << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null or lid is null; ")
            << ProtectedLessonsMarkSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"));
    BeforeScriptRun();
    RunImportScript(Busy, false);
    // The staged inserts have already run; left in the list, they would run a second time below.
    FScript.clear();
    if (!AskAboutProtectedLessons(table, true))
        return false;
    // The order is binding: old lessons go before new ones are inserted, variants must exist for
    // the insert's join, and courses must be set before the themes, which skip rows without one.
    // The insert comes last because it reads all of these.
    FScript << PresentLessonsDeleteSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"))
            << WeekVariantsSql(table, year, FFiles.value(0)) << DemandDisciplinesSql(table) << LessonKindsSql(table)
            << NumberedThemesSql(table) << StagedLessonsInsertSql(table);
    BeforeScriptRun();
    RunImportScript(Busy, false);
    return true;
}
