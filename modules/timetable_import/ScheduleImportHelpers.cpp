// The operations the built-in layouts share: the combo fills, the reading
// of cells and dates, the checks of the file's names against the database,
// the shared write steps, the error list, the report and the script runner.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "genmessagesunit.h"
#include "ScheduleImportCells.h"
#include "Variants.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "cxlogger.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {

// The lines of Items in slices of at most Size.
QList<QStringList> importBatches(const QStringList &Items, int Size)
{
    // The last slice is simply shorter: 250 items at 100 give 100, 100 and 50. An empty list gives
    // no slice, so the callers then send no statement. Size must be above zero, or the loop would
    // not advance.
    QList<QStringList> batches;
    for (int i = 0; i < Items.size(); i += Size)
        batches << Items.mid(i, Size);
    return batches;
}

} // namespace

// --- combo filling --------------------------------------------------------------------

void TScheduleImportForm::FillTerms()
{
    // Without a school year in the combo there is no key to filter the terms by, so the term list
    // stays as it is.
    if (cxcbxSchoolYears->count() == 0)
        return;
    // Holds back the combo's signals until the method ends, during the fill and the selection of
    // the first item alike.
    const QSignalBlocker quiet(TrimestrEdit);
    // The term dates are stored as text, so the order goes through str_to_date; as plain text
    // "01.09.2024" would come before "15.01.2024". The statement is joined by hand, which lets
    // "%d.%m.%Y" reach the database unchanged, whereas xp::format treats %d as a placeholder.
    dataModule().FillComboFromSQL(TrimestrEdit,
                                  QStringLiteral("select trmid, concat(title, ' (', term_begin, ' - ', term_end, ')') as F from terms\r\n"
                                                 "where year = ")
                                      + QString::number(SchoolYearKey())
                                      + QStringLiteral("\r\norder by term_type_id, str_to_date(term_begin, '%d.%m.%Y');"),
                                  false, false);
    if (TrimestrEdit->count() > 0)
        TrimestrEdit->setCurrentIndex(0);
}

void TScheduleImportForm::FillCathedras()
{
    const int k = FacultyKey();
    // With key -1 there is no faculty to list for: the combo is emptied outside the signal blocker
    // and the method leaves without calling FillGroups itself.
    if (k == -1) {
        cxCbxCath->clear();
        return;
    }
    {
        // The inner block limits the blocker to the fill, so the combo sends its signals again
        // before the groups are loaded.
        const QSignalBlocker quiet(cxCbxCath);
        // Key 5 keeps the cathedras of faculty 5, while key 0 stands for all faculties and keeps
        // every cathedra that has a nonzero one.
        FillDivisionsComboBox(cxCbxCath, QStringLiteral("cathedras"), QStringLiteral("cathedra"),
                              xp::format(QStringLiteral("(faculty = %0:d AND %0:d <> 0) OR (%0:d = 0 AND faculty <> 0)"), {k}), 0,
                              true, xpApp().ShowHidenDivisions);
    }
    // The fill selected the first item already: the groups follow it once.
    if (cxCbxCath->count() > 0)
        FillGroups();
}

void TScheduleImportForm::FillGroups()
{
    const QSignalBlocker quiet(ClassNameEdit);
    // A faculty or cathedra key of 0 switches its condition off. The name comes from the group's
    // history for the chosen school year, so a group without an entry for that year is not listed.
    // A group without a faculty of its own takes the one of its cathedra, and the outer joins keep
    // groups that have neither as long as both keys are 0.
    dataModule().FillComboFromSQL(
        ClassNameEdit,
        xp::format(QStringLiteral("select g.gid, gh.name from groupname g\r\n join group_history gh on gh.gid=g.gid and "
                                  "gh.school_year=%0:d \r\nleft outer join cathedras c on (g.idcathedra = c.idcathedra) \r\nleft "
                                  "outer join faculty f on f.idfaculty=coalesce(g.idfaculty,c.faculty) \r\nwhere xp_is_main_group(owner_gid)  "
                                  "and (f.idfaculty=%1:d or %1:d=0)  and (c.idcathedra=%2:d or %2:d=0) \r\norder by gh.name"),
                   {SchoolYearKey(), FacultyKey(), CathedraKey()}),
        true, false);
    if (ClassNameEdit->count() > 0)
        ClassNameEdit->setCurrentIndex(0);
}

// --- cells and dates ------------------------------------------------------------------

int TScheduleImportForm::MonthFromAbbreviation(const QString &Text)
{
    static const QStringList months{QStringLiteral("ЯНВ"), QStringLiteral("ФЕВ"), QStringLiteral("МАР"), QStringLiteral("АПР"),
                                    QStringLiteral("МАЙ"), QStringLiteral("ИЮН"), QStringLiteral("ИЮЛ"), QStringLiteral("АВГ"),
                                    QStringLiteral("СЕН"), QStringLiteral("ОКТ"), QStringLiteral("НОЯ"), QStringLiteral("ДЕК")};
    // The place in the list plus one is the month: "сентябрь" is cut to "СЕН", found at index 8
    // and gives 9. Text that is not in the list gives -1 + 1 = 0, so 0 means no month.
    return int(months.indexOf(Text.trimmed().left(3).toUpper())) + 1;
}

// Derives a full date from a bare day number by moving FCurrentDate forward. Calls must follow the
// order of days in the file, because each one is judged against the date the previous one left.
// False means the user has been shown the refused text and FCurrentDate is unchanged.
bool TScheduleImportForm::AdvanceLessonDate(const QString &DayText)
{
    // Shows the message through the installed dialogs object when there is one and through the
    // ordinary box otherwise. The result is always false, so a caller can return it directly.
    const auto refuse = [](const QString &What) {
        const QString text = QStringLiteral("Некорректная дата: ") + What;
        if (TUserDialogs *d = program_messages::Dialogs())
            d->ShowMessageBox(text, QStringLiteral("Ошибка"), TMsgDlgType::mtCustom, mbOK);
        else
            ShowMessageBox(text, QStringLiteral("Ошибка"), TMsgDlgType::mtCustom, mbOK);
        return false;
    };
    bool ok = false;
    const int day = DayText.trimmed().toInt(&ok);
    if (!ok)
        return refuse(DayText);
    const QDate current = FCurrentDate.date();
    // While the file still shows days of the previous month, they are accepted without touching
    // the date. With 30, 31, 1 the first two calls stop here and the 1 ends the skipping.
    if (day != 1 && FSkipPreviousMonth)
        return true;
    // From the first day 1 on the flag stays off, so later days are dated normally. If skipping
    // was never asked for, this changes nothing.
    FSkipPreviousMonth = false;
    // A day not below the current one stays in the month: from the 28th, 30 gives the 30th. An
    // equal day keeps the date, so several columns or rows of one day may repeat it.
    if (day >= current.day()) {
        const QDate d(current.year(), current.month(), day);
        // Catches a day that the month lacks, such as 31 in September, before FCurrentDate is
        // overwritten.
        if (!d.isValid())
            return refuse(xp::format(QStringLiteral("\"%d.%d.%d\"."), {day, current.month(), current.year()}));
        FCurrentDate = QDateTime(d, FCurrentDate.time());
        return true;
    }
    // A smaller day means that the next month has begun. Going through the 1st keeps addMonths
    // from shortening the date, and the year rolls over with it: after 30 December, day 2 becomes
    // 2 January of the next year.
    const QDate next = QDate(current.year(), current.month(), 1).addMonths(1);
    const QDate d(next.year(), next.month(), day);
    if (!d.isValid())
        return refuse(DayText);
    FCurrentDate = QDateTime(d, FCurrentDate.time());
    return true;
}

// Keeps three cases apart: an invalid QVariant when there is neither a cell nor a merged range, an
// empty string when the place exists but holds nothing, and otherwise the value. Cell must be the
// sheet's cell at Row and Column, or null.
QVariant TScheduleImportForm::CellValue(const xp::Worksheet &Sheet, const xp::Cell *Cell, int Row, int Column)
{
    const std::optional<xp::CellRange> m = Sheet.mergedRangeAt(Row, Column);
    if (!Cell && !m)
        return QVariant();
    // Any place in a merged range other than its top-left corner is redirected to that corner. Row
    // and Column move too, because the formula branch below reads the text by them.
    if (m && (m->firstRow != Row || m->firstColumn != Column)) {
        Row = m->firstRow;
        Column = m->firstColumn;
        Cell = Sheet.cell(Row, Column);
        if (!Cell)
            return QString();
    }
    const QVariant &v = Cell->value;
    if (!v.isValid() || v.isNull())
        return QString();
    // A formula's result is returned as text whatever its type, so a calculated 12 comes back as
    // "12" and not as a number. This has to stay ahead of the type switch, which would turn it
    // into a double.
    if (Cell->formula)
        return CollapseWhitespace(SheetCellText(Sheet, Row, Column));
    // Numbers leave as double and dates as a date-time at midnight, which spares the callers
    // separate cases for whole numbers and pure dates.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default:
        return v;
    }
}

void TScheduleImportForm::AddDistinctItem(QStringList &List, const QString &Text)
{
    // The text is collapsed before the comparison, so "A  1" and "A 1" count as one item. Letter
    // case still separates items, and the list keeps the order of first appearance.
    const QString t = CollapseWhitespace(Text);
    if (!t.isEmpty() && !List.contains(t))
        List << t;
}

// Makes a subquery with one text array per item, which the checks join as t. An item packs its
// parts with "###": "X###Y" gives value[1] = 'X' and value[2] = 'Y', and a part that is not there
// reads as null. Any former content of Sql is replaced.
void TScheduleImportForm::BuildArrayValuesQuery(const QStringList &List, QString &Sql)
{
    // The null row fixes the column type and keeps the statement valid for an empty list. Queries
    // built on it must filter it out, which they do with coalesce(t.value[1], '') <> ''. The plain
    // union also removes equal items.
    Sql = QStringLiteral("select null:: character varying[] as value ");
    for (const QString &item : List)
        if (!item.isEmpty())
            Sql += xp::format(QStringLiteral("\r\nunion select string_to_array(%s,'###') as value "), {SqlStringLiteral(item)});
}

// Gives one row per piece instead of one array per item. Delimiter is used as a regular
// expression, so special characters in it need escaping. Blanks around the pieces remain: "A, B"
// gives 'A' and ' B', which is why the callers trim the value.
void TScheduleImportForm::BuildSplitValuesQuery(const QStringList &List, const QString &Delimiter, QString &Sql)
{
    // The empty first row has the same role as the null row above and is likewise filtered out by
    // the callers.
    Sql = QStringLiteral("select '':: character varying as value ");
    for (const QString &item : List)
        if (!item.isEmpty())
            Sql += xp::format(QStringLiteral("\r\nunion select unnest(regexp_split_to_array(%s,%s)) as value "),
                              {SqlStringLiteral(item), SqlStringLiteral(Delimiter)});
}

// --- checks ---------------------------------------------------------------------------

bool TScheduleImportForm::ReportUnmatched(const QString &Sql, const QString &Prefix)
{
    // The queries passed in collect the names without a match into one comma-separated line, so an
    // empty answer means that everything was found. Otherwise the line goes to the import log
    // behind the prefix.
    const QString unmatched = xp::sqlText(Sql);
    if (unmatched.isEmpty())
        return true;
    Log(Prefix + unmatched);
    return false;
}

// Not a pure check: it first links known courses to the demand and then reports what is still
// missing. What counts as found depends on the case: the courses of the chosen demand, those of
// each group's own demand when Mode is below 1, or the courses tied to a cathedra. For the group
// case an item must read discipline###group.
bool TScheduleImportForm::CheckDisciplines(const QStringList &List, int Mode)
{
    // Has to run before the queries below, since a course linked here is then found among the
    // demand's disciplines and not reported.
    AddDemandDisciplines(List, Mode);
    QString source;
    BuildArrayValuesQuery(List, source);
    const QString prefix = QStringLiteral("Не найдены дисциплины: ");
    if (FQDemandId >= 1)
        return ReportUnmatched(
            xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' "
                                      "and not exists (select 1 from q_demand_disciplines qd join courses c on c.cid = qd.cid "
                                      "where qd.q_demand_id = %d and coalesce(c.status, 0) = 0 and (c.alias = t.value[1] or "
                                      "c.title = t.value[1]))"),
                       {source, FQDemandId}),
            prefix);
    // If the group's profession has no demand with a curriculum for its study year, the title of
    // any active course is enough. Otherwise the course must belong to such a demand, by alias or
    // title. Items whose group is unknown in this school year fall out of the join; CheckGroups is
    // the one to name those.
    if (Mode < 1)
        return ReportUnmatched(
            xp::format(
                QStringLiteral(
                    "select string_agg(distinct t.value[1] || ' - группа ' || t.value[2], ', ') from (%s) t "
                    "join group_history gh on gh.name = t.value[2] and gh.school_year = %d "
                    "join groupname g on g.gid = gh.gid "
                    "where coalesce(t.value[1], '') <> '' and case when not exists (select 1 from qualif_demands q "
                    "join curriculum clm on clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c on "
                    "s2c.idcurriculum = clm.idcurriculum and s2c.syid = g.syid where q.mpid = g.f_militaryprofession) "
                    "then not exists (select 1 from courses c where coalesce(c.status, 0) = 0 and c.title = t.value[1]) "
                    "else not exists (select 1 from qualif_demands q join curriculum clm on clm.q_demand_id = q.q_demand_id "
                    "join studyyears2curriculum s2c on s2c.idcurriculum = clm.idcurriculum and s2c.syid = g.syid "
                    "join q_demand_disciplines qd on qd.q_demand_id = q.q_demand_id join courses c on c.cid = qd.cid "
                    "where q.mpid = g.f_militaryprofession and coalesce(c.status, 0) = 0 and (c.alias = t.value[1] or "
                    "c.title = t.value[1])) end"),
                {source, SchoolYearKey()}),
            prefix);
    // Without a chosen demand and with Mode 1 or higher the match is by alias alone, and the
    // course must be assigned to at least one cathedra.
    return ReportUnmatched(
        xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' "
                                  "and not exists (select 1 from courses c join course2cathedra cc on cc.cid = c.cid where "
                                  "coalesce(c.status, 0) = 0 and c.alias = t.value[1])"),
                   {source}),
        prefix);
}

QString TScheduleImportForm::UnmatchedDisciplinesSql(const QStringList &List)
{
    QString source;
    BuildArrayValuesQuery(List, source);
    // Titles and aliases are compared exactly, including letter case, and a course counts only
    // when its status is null or 0.
    return xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' "
                                     "and not exists (select 1 from courses c where coalesce(c.status, 0) = 0 and (c.title = "
                                     "t.value[1] or c.alias = t.value[1]))"),
                      {source});
}

// Unlike CheckDisciplines this writes nothing and accepts any active course, whatever its demand,
// group or cathedra.
bool TScheduleImportForm::CheckDisciplinesByTitleOrAlias(const QStringList &List)
{
    return ReportUnmatched(UnmatchedDisciplinesSql(List), QStringLiteral("Не найдены дисциплины: "));
}

// NameFormat selects how a name is compared: 7 splits comma-separated lists, -1 uses pf.liter, 0
// accepts any of three name forms, 999 takes the last name alone, and other numbers are handed on
// to xp_format_fio. A teacher must have rows in teachers, xp_personal_file and people to be found
// at all.
bool TScheduleImportForm::CheckTeachers(const QStringList &List, int NameFormat)
{
    const QString prefix = QStringLiteral("Не найдены преподаватели: ");
    // Ends with an open "where", so each branch has to add a condition before the text goes into
    // its "not exists".
    const QString staff = QStringLiteral("select 1 from teachers tc join xp_personal_file pf on pf.mid = tc.mid join people p on p.mid = "
                                         "tc.mid where ");
    QString source;
    // One item may name several teachers here, so "A, B" is checked as two names. This is also the
    // only branch that requires the work status 'Работает'.
    if (NameFormat == 7) {
        BuildSplitValuesQuery(List, QStringLiteral(","), source);
        return ReportUnmatched(
            xp::format(QStringLiteral("select string_agg(distinct trim(t.value), ', ') from (%s) t where trim(coalesce(t.value, '')) "
                                      "<> '' and not exists (%s pf.workstatus = 'Работает' and upper(xp_format_fio(p.lastname, "
                                      "p.firstname, p.patronymic, 7)) = upper(trim(t.value)))"),
                       {source, staff}),
            prefix);
    }
    BuildArrayValuesQuery(List, source);
    QString match;
    switch (NameFormat) {
    case -1:
        // The one comparison that respects letter case; the other forms put both sides in upper
        // case.
        match = QStringLiteral("trim(pf.liter) = t.value[1]");
        break;
    case 0:
        match = QStringLiteral("upper(t.value[1]) in (upper(xp_f_get_mid_fio(p.mid, 0)), upper(xp_f_get_mid_fio(p.mid, 1)), "
                               "upper(xp_f_get_mid_fio(p.mid, 4)))");
        break;
    case 999:
        match = QStringLiteral("upper(t.value[1]) = upper(p.lastname)");
        break;
    default:
        match = xp::format(QStringLiteral("upper(t.value[1]) = upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, %d))"),
                           {NameFormat});
        break;
    }
    return ReportUnmatched(xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where "
                                                     "coalesce(t.value[1], '') <> '' and not exists (%s %s)"),
                                      {source, staff, match}),
                           prefix);
}

// A Column from 0 to 3 restricts the search to that one column, so 1 compares with typename only.
// Any other number, such as -1, accepts a match in any of the four.
QString TScheduleImportForm::UnmatchedLessonTypesSql(const QStringList &List, int Column)
{
    static const char *columns[4] = {"alias", "typename", "alias_plan", "alias_shedule"};
    QStringList names;
    if (Column >= 0 && Column < 4)
        names << QString::fromLatin1(columns[Column]);
    else
        for (const char *c : columns)
            names << QString::fromLatin1(c);
    // Wraps each name for the SQL list: "alias" becomes "upper(e.alias)". The item is put in upper
    // case as well, so letter case does not matter.
    for (QString &n : names)
        n = QStringLiteral("upper(e.") + n + QStringLiteral(")");
    QString source;
    BuildArrayValuesQuery(List, source);
    return xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' "
                                     "and not exists (select 1 from eventtools e where upper(t.value[1]) in (%s))"),
                      {source, names.join(QStringLiteral(", "))});
}

bool TScheduleImportForm::CheckLessonTypes(const QStringList &List, int Column)
{
    return ReportUnmatched(UnmatchedLessonTypesSql(List, Column), QStringLiteral("Не найдены типы занятий: "));
}

QString TScheduleImportForm::UnmatchedRoomsSql(const QStringList &List, int Mode)
{
    // A template in which %1 stands for the room text. A room is known by its short name alone or
    // with its object in front, so both "101" and "B/101" find room 101 of object B. The outer
    // join keeps rooms without an object findable by short name.
    const QString known = QStringLiteral("not exists (select 1 from rooms r left join training_facilites_objects o on o.tfoid = r.tfoid "
                                         "where r.short_name = %1 or o.short_title || '/' || r.short_name = %1)");
    QString source;
    // In mode 1 an item may list several rooms, and "101, 102" is tested as 101 and 102. The %1 is
    // replaced before xp::format runs, so only %s is left for it to fill. Other modes take the
    // whole first part of the item as one room.
    if (Mode == 1) {
        BuildSplitValuesQuery(List, QStringLiteral(","), source);
        return xp::format(QStringLiteral("select string_agg(distinct trim(t.value), ', ') from (%s) t where trim(coalesce(t.value, '')) "
                                         "<> '' and ")
                              + QString(known).replace(QStringLiteral("%1"), QStringLiteral("trim(t.value)")),
                          {source});
    }
    BuildArrayValuesQuery(List, source);
    return xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' and ")
                          + QString(known).replace(QStringLiteral("%1"), QStringLiteral("t.value[1]")),
                      {source});
}

bool TScheduleImportForm::CheckRooms(const QStringList &List, int Mode)
{
    return ReportUnmatched(UnmatchedRoomsSql(List, Mode), QStringLiteral("Не найдены аудитории: "));
}

QString TScheduleImportForm::UnmatchedPeriodsSql(const QStringList &List, int SchoolYear)
{
    QString source;
    BuildArrayValuesQuery(List, source);
    // A period is known by its short or full name, but only within the given school year; the same
    // name in another year does not count.
    return xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' "
                                     "and not exists (select 1 from periods p where p.s_year_id = %d and (p.short_name = t.value[1] "
                                     "or p.name = t.value[1]))"),
                      {source, SchoolYear});
}

bool TScheduleImportForm::CheckPeriods(const QStringList &List)
{
    return ReportUnmatched(UnmatchedPeriodsSql(List, SchoolYearKey()), QStringLiteral("Не найдены учебные интервалы: "));
}

bool TScheduleImportForm::CheckGroups(const QStringList &List)
{
    QString source;
    BuildArrayValuesQuery(List, source);
    // Names are compared with the group history of the chosen year, so a group that bore the name
    // only in another year is reported as missing.
    return ReportUnmatched(
        xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' "
                                  "and not exists (select 1 from group_history gh where gh.school_year = %d and gh.name = "
                                  "t.value[1])"),
                   {source, SchoolYearKey()}),
        QStringLiteral("Не найдены учебные группы: "));
}

// --- shared write steps ---------------------------------------------------------------

void TScheduleImportForm::AddDemandDisciplines(const QStringList &List, int Mode)
{
    // Without a chosen demand the target can be found only through the group in the item's second
    // part, and that form belongs to mode 0. With a demand every mode goes on.
    if (FQDemandId <= 0 && Mode != 0)
        return;
    TxpDataModule &dm = dataModule();
    // A title held by two or more active courses names none of them.
    const QString onlyCourse = QStringLiteral("(select min(c.cid) from courses c where coalesce(c.status, 0) = 0 and c.title = "
                                              "t.value[1] having count(*) = 1)");
    // Slices of 100 keep a single statement from growing with the size of the file.
    for (const QStringList &batch : importBatches(List, 100)) {
        QString source;
        BuildArrayValuesQuery(batch, source);
        // All items go to the chosen demand. The "not exists" leaves out courses already linked,
        // so running the import again adds no second link.
        if (FQDemandId > 0)
            dm.ExecuteSQL(xp::format(
                QStringLiteral("insert into q_demand_disciplines (q_demand_id, cid) select distinct %d, k.cid from (select %s as cid "
                               "from (%s) t where coalesce(t.value[1], '') <> '') k where k.cid is not null and not exists "
                               "(select 1 from q_demand_disciplines x where x.q_demand_id = %d and x.cid = k.cid)"),
                {FQDemandId, onlyCourse, source, FQDemandId}));
        else
            dm.ExecuteSQL(xp::format(
                QStringLiteral("insert into q_demand_disciplines (q_demand_id, cid) select distinct k.q_demand_id, k.cid from ("
                               "select %s as cid, (select min(q.q_demand_id) from group_history gh join groupname g on g.gid = "
                               "gh.gid join qualif_demands q on q.mpid = g.f_militaryprofession and q.d_date is not null join "
                               "curriculum clm on clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c on "
                               "s2c.idcurriculum = clm.idcurriculum and s2c.syid = g.syid where gh.name = t.value[2] and "
                               "gh.school_year = %d) as q_demand_id from (%s) t where coalesce(t.value[1], '') <> '') k where "
                               "k.cid is not null and k.q_demand_id is not null and not exists (select 1 from "
                               "q_demand_disciplines x where x.q_demand_id = k.q_demand_id and x.cid = k.cid)"),
                {onlyCourse, SchoolYearKey(), source}));
    }
}

// Adds the themes that their courses do not have yet. The meaning of an item's parts depends on
// FQDemandId: with a demand they are theme, discipline and the teacher's pf.liter, and the group
// is the one chosen in the window; without one they are theme, discipline, group name and teacher
// name.
void TScheduleImportForm::InsertImportedThemes(const QStringList &List, int Mode, TxpFindIndicatorForm *Busy)
{
    // The maximum grows by the number of items and each batch steps by its own size, so the steps
    // of this method add up to exactly what it announced. Busy may be null.
    if (Busy)
        Busy->IncMax(int(List.size()));
    TxpDataModule &dm = dataModule();
    // Mode 2 writes the theme into title_index and the other modes write it into title.
    const QString column = Mode == 2 ? QStringLiteral("title_index") : QStringLiteral("title");
    QString same;
    // Decides when a theme counts as present. Mode 0 accepts a match in either column, so a theme
    // already stored under its index is not added again as a title.
    switch (Mode) {
    case 0:
        same = QStringLiteral("(o.title = k.theme or o.title_index = k.theme)");
        break;
    case 1:
        same = QStringLiteral("o.title = k.theme");
        break;
    default:
        same = QStringLiteral("o.title_index = k.theme");
        break;
    }
    // Names the first file of the import only; value(0) gives an empty text when the list is
    // empty, where an index would fail.
    const QString description = SqlStringLiteral(QStringLiteral("Получено импортом из ") + FFiles.value(0));
    for (const QStringList &batch : importBatches(List, 100)) {
        QString source;
        BuildArrayValuesQuery(batch, source);
        QString rows;
        // The theme ends at the first slash and is cut to 255 characters, so "T1/2" is stored as
        // "T1". Taking min(...) gives one id even if several courses or teachers match. The
        // teacher may stay null, but a term, a group of that year and its education year are
        // required for a row to appear.
        if (FQDemandId >= 1)
            rows = xp::format(
                QStringLiteral(
                    "select left(split_part(t.value[1], '/', 1), 255) as theme, (select min(c.cid) from q_demand_disciplines qd "
                    "join courses c on c.cid = qd.cid where qd.q_demand_id = %d and coalesce(c.status, 0) = 0 and (c.alias = "
                    "t.value[2] or c.title = t.value[2])) as cid, (select min(pf.mid) from xp_personal_file pf where "
                    "pf.liter = t.value[3]) as teacher, tr.year as s_year from (%s) t join terms tr on tr.trmid = %d join "
                    "group_history gh on gh.gid = %d and gh.school_year = tr.year join groupname g on g.gid = gh.gid "
                    "where coalesce(t.value[1], '') <> '' and exists (select 1 from educationyears ey where ey.eyid = "
                    "gh.year)"),
                {FQDemandId, source, TermKey(), GroupKey()});
        else
            rows = xp::format(
                QStringLiteral(
                    "select left(split_part(t.value[1], '/', 1), 255) as theme, (select min(c.cid) from qualif_demands q join "
                    "curriculum clm on clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c on s2c.idcurriculum = "
                    "clm.idcurriculum and s2c.syid = g.syid join q_demand_disciplines qd on qd.q_demand_id = q.q_demand_id join "
                    "courses c on c.cid = qd.cid where q.mpid = g.f_militaryprofession and coalesce(c.status, 0) = 0 and "
                    "(c.alias = t.value[2] or c.title = t.value[2])) as cid, (select min(p.mid) from teachers tc join people "
                    "p on p.mid = tc.mid where upper(t.value[4]) in (upper(xp_format_fio(p.lastname, p.firstname, "
                    "p.patronymic, 0)), upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)))) as teacher, tr.year "
                    "as s_year from (%s) t join terms tr on tr.trmid = %d join group_history gh on gh.name = t.value[3] and "
                    "gh.school_year = %d and gh.school_year = tr.year join groupname g on g.gid = gh.gid where "
                    "coalesce(t.value[1], '') <> '' and exists (select 1 from educationyears ey where ey.eyid = "
                    "gh.year)"),
                {source, TermKey(), SchoolYearKey()});
        // Rows without a course are dropped. "distinct" removes repeats within a batch and "not
        // exists" those stored earlier, including by the previous batch. Archived themes do not
        // count as present, so an archived one is added anew.
        dm.ExecuteSQL(xp::format(QStringLiteral("insert into organizations (level, prev_ref, module, \"position\", __s_year_id, "
                                                "__teacher_mid, cid, %s, description) select distinct 0, -1, 0, 0, k.s_year, "
                                                "k.teacher, k.cid, k.theme, %s from (%s) k where k.cid is not null and not exists "
                                                "(select 1 from organizations o where o.cid = k.cid and coalesce(o.archive, 0) = 0 "
                                                "and %s)"),
                                 {column, description, rows, same}));
        if (Busy)
            Busy->StepBy(int(batch.size()));
    }
}

void TScheduleImportForm::AddThemeDetailLinkStatement()
{
    // This is only queued: it takes effect when the script runs, so it has to follow the
    // statements that write qdm_schedule, and tmp_schedule must still exist then. It touches rows
    // that have a lesson number and no theme detail yet, in the weeks and weekdays of the import.
    // For a subgroup the owner group's profession and study year decide. The closing semicolon is
    // added by the script runner.
    FScript << QStringLiteral(
        "update qdm_schedule s set course_tema_detail_id = d.id from qdm_schedule_variants v, qdm_weeks w, courses c, "
        "groupname g, group_history gh, qualif_demands q, curriculum clm, studyyears2curriculum s2c, curriculum_detail cd, "
        "curriculum_course cc, course_tema_plan p, course_tema_detail d, curriculum_course_details ccd "
        "where s.lesson_num is not null and s.course_tema_detail_id is null and v.sh_var_id = s.sh_var_id and "
        "w.sh_var_id = s.sh_var_id and exists (select 1 from tmp_schedule t where t.week_id = w.week_id and t.day_of_week = "
        "s.day_of_week) and c.cid = s.cid and coalesce(c.status, 0) = 0 and g.gid = (select case when coalesce(g0.owner_gid, 0) "
        "> 0 then g0.owner_gid else g0.gid end from groupname g0 where g0.gid = s.gid) and gh.gid = g.gid and gh.school_year = "
        "v.s_year_id and q.mpid = g.f_militaryprofession and clm.q_demand_id = q.q_demand_id and s2c.idcurriculum = "
        "clm.idcurriculum and s2c.syid = g.syid and cd.idcurriculum = clm.idcurriculum and cd.cid = c.cid and "
        "(cc.id_curr_detail = cd.id_curr_detail or (cc.id_curr_details is not null and cd.id_curr_detail = "
        "any(cc.id_curr_details))) and p.cid = c.cid and p.id_curriculum_course = cc.id_curriculum_course and "
        "coalesce(p.status, 0) = 0 and d.course_tema_plan = p.id and d.tema_num = s.lesson_num::text and d.eventtool = "
        "s.pair_type_id and ccd.id_curriculum_course_details = d.id_curriculum_course_details and ccd.id_curriculum_course = "
        "cc.id_curriculum_course and ccd.oid = s.f_organizations");
}

// --- errors and reports ---------------------------------------------------------------

void TScheduleImportForm::CreateImportErrorsTable()
{
    // Dropping first lets a second import in the same session start with an empty list. A
    // temporary table belongs to its connection, so the statements that fill it and
    // ListImportErrors must use this same one.
    dataModule().ExecuteSQL(
        QStringLiteral("DROP TABLE IF EXISTS tmp_import_errors; \r\nCREATE TEMPORARY TABLE tmp_import_errors(error text); "));
}

void TScheduleImportForm::ListImportErrors()
{
    // Copies the collected rows to the import log and leaves the table as it is, so a second call
    // would log them again.
    auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("select error from tmp_import_errors"));
    while (!q->Eof()) {
        Log(q->FieldByName(u"error")->AsString());
        q->Next();
    }
}

void TScheduleImportForm::ReportLoadedWeeks(const QString &TableName)
{
    // TableName goes into the statement unquoted and must name a table with a week_id column. The
    // inner joins leave out weeks without rows there, so a line is logged only for a week that
    // received something, with the number of its rows.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select w.week_name, v.sh_var_name,count(*) as rec_count from qdm_weeks w  join qdm_schedule_variants v on "
                       "v.sh_var_id=w.sh_var_id  join %s t on t.week_id=w.week_id group by w.week_id, w.week_name,v.sh_var_id, "
                       "v.sh_var_name order by w.wstart_date "),
        {TableName}));
    while (!q->Eof()) {
        Log(xp::format(QStringLiteral("Обновлен вариант расписания %s на  %s - %d записей"),
                       {q->FieldByName(u"sh_var_name")->AsString(), q->FieldByName(u"week_name")->AsString(),
                        q->FieldByName(u"rec_count")->AsInteger()}));
        q->Next();
    }
}

bool TScheduleImportForm::CheckSingleWeekPerVariant()
{
    // The innermost query gives one row per week however many lessons fall into it, the next
    // counts the weeks of each variant, and the largest count comes back. Lessons in two weeks
    // that share a variant give 2 and stop the import. With no matching week coalesce gives 0,
    // which passes.
    const int most = xp::sqlInt(QStringLiteral(
        "select coalesce( (select max(wc) from ( \r\nselect sh_var_id, count(*) as wc from ( \r\nselect w.week_id, w.sh_var_id "
        "from qdm_weeks w \r\n join tmp_schedule s on s.lesson_date between w.wstart_date and w.wend_date group by w.week_id, "
        "w.sh_var_id \r\n) t group by sh_var_id ) t), 0 )"));
    if (most <= 1)
        return true;
    program_messages::Warning(QStringLiteral("Вариант расписания назначен нескольким неделям. Импорт невозможен."));
    return false;
}

// --- the script runner ----------------------------------------------------------------

void TScheduleImportForm::RunBuffer(const QString &Buffer)
{
    // The buffered runner flushes at every marker line, often with nothing collected, so an empty
    // text is an ordinary case.
    if (Buffer.isEmpty())
        return;
    try {
        // Outside a transaction the text goes straight to the executor, and a failure reaches the
        // log through the catch below.
        if (!m_inTransaction) {
            ScriptExecutor(Buffer);
            return;
        }
        // Inside the import's transaction a failing statement would abort
        // the whole transaction (and the service rolls an aborted one back):
        // the text runs in a block of its own that gives its error back.
        const QString error = xp::sqlText(QStringLiteral("select pg_temp.xp_import_script_text(") + SqlStringLiteral(Buffer)
                                          + QStringLiteral(")"));
        // The script text is logged with the error so that the failing statement can be found. As
        // in the catch below, the error goes no further: the caller is not told and carries on
        // with the next buffer.
        if (!error.isEmpty())
            TLogSystem::GetLogger(QStringLiteral("error"))->Log(0, error + QStringLiteral("\r\n") + Buffer);
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("error"))->LogException(this, e, Buffer);
    }
}

void TScheduleImportForm::RunImportScript(TxpFindIndicatorForm *Busy, bool OneByOne)
{
    const int count = int(FScript.size());
    if (Busy)
        Busy->IncMax(count);
    // Must precede the first RunBuffer, which calls this function inside a transaction. It lives
    // in pg_temp and so disappears with the session, and "or replace" allows several runs in one
    // session.
    if (m_inTransaction)
        dataModule().ExecuteSQL(QStringLiteral(
            "create or replace function pg_temp.xp_import_script_text(script text) returns text language plpgsql as $f$ "
            "begin execute script; return ''; exception when others then return sqlerrm; end $f$;"));
    const auto step = [Busy](int N) {
        if (Busy && N > 0)
            Busy->StepBy(N);
    };
    // Each entry runs alone, so an error costs just that statement, at the price of one round trip
    // per entry. Marker lines get no special treatment here and are sent like the rest.
    if (OneByOne) {
        for (int i = 0; i < count; ++i) {
            RunBuffer(FScript[i]);
            if (Busy) {
                Busy->SetTitle(xp::format(QStringLiteral("Обновление БД. %d из %d"), {i + 1, count}));
                Busy->StepBy(1);
            }
        }
        return;
    }
    QString buffer;
    int n = 0;
    // Sends what has been collected, reports that many statements as progress and starts again
    // from empty. Both buffer and n must be reset together, since n decides when the next flush is
    // due.
    const auto flush = [&] {
        RunBuffer(buffer);
        step(n);
        buffer.clear();
        n = 0;
    };
    for (const QString &line : std::as_const(FScript)) {
        // The longer prefix is tested first because "-- #" also begins with "-- ". Both kinds of
        // marker close the current buffer, which keeps the statements on either side from being
        // undone together; only the second kind is shown to the user.
        if (line.startsWith(QStringLiteral("-- #"))) {
            flush();
        } else if (line.startsWith(QStringLiteral("-- "))) {
            if (Busy)
                Busy->SetDetail(line.mid(2));
            flush();
        } else {
            // Limits a buffer to 50 statements: 120 without a marker run as 50, 50 and 20. This
            // bounds both the length of the text and how much one error can undo.
            if (n >= 50)
                flush();
            // Entries are stored without a closing semicolon, and this is where it is added to
            // separate them within the buffer.
            buffer += line + QStringLiteral(";\r\n");
            ++n;
        }
    }
    // Sends the statements after the last marker or the last full fifty; without it the end of the
    // script would not run.
    flush();
}

void TScheduleImportForm::RunScriptAndClear(TxpFindIndicatorForm *Busy)
{
    // BeforeScriptRun comes first, ahead of any statement of the script. The list is emptied after
    // the run, so the statements of this import are not repeated by the next one that appends to
    // FScript.
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
}
