// Layout 16: one sheet per company of a course year, two columns per
// platoon (pair, lesson sentence) against date rows; the groups are named
// after company and platoon.
#include "xpScheduleImportFormUnit.h"

#include "DateFormat.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QRegularExpression>

namespace {

// Returns the text of a cell that stores a string. A missing cell and one holding a number or a
// date both give an empty string, and ParseLayout16Sheet takes that as the end of the platoon
// headers or as a row without a lesson.
QString textValueAt(const xp::Worksheet &Sheet, int Row, int Column)
{
    const xp::Cell *c = Sheet.cell(Row, Column);
    return c && c->value.typeId() == QMetaType::QString ? c->value.toString() : QString();
}

// Builds a pattern that ignores case. With Whole set the pattern must cover the entire text,
// otherwise it may match anywhere in it. The literals hold Cyrillic letters, so they are decoded
// as UTF-8 before they reach the expression.
QRegularExpression caseless(const char *Pattern, bool Whole = false)
{
    const QString p = QString::fromUtf8(Pattern);
    return QRegularExpression(Whole ? QRegularExpression::anchoredPattern(p) : p, QRegularExpression::CaseInsensitiveOption);
}

// The teachers of a group's text: the parts at "," as they stand; none for
// an empty group.
QStringList teacherParts(const QString &Text)
{
    return Text.isEmpty() ? QStringList() : SplitByChar(Text, u',');
}

} // namespace

// Collects names for the checks at the end of ParseLayout16. Empty names are dropped and each name
// is kept once, in order of first appearance. The comparison is exact, so two spellings that
// differ in case stay two entries.
void TScheduleImportForm::AddCheckName(QStringList &List, const QString &Text)
{
    if (!Text.isEmpty() && !List.contains(Text))
        List << Text;
}

// Splits one lesson sentence into its fields. True means the fields are filled and the lesson is
// to be staged. False with Report set means the caller should log the text as not recognised, and
// false without Report means there is nothing to import, as on a day off. The outputs are cleared
// first, so nothing from the previous cell survives a failed match.
bool TScheduleImportForm::ParseLayout16LessonText(const QString &Text, QString &Kind, QString &Discipline, QString &Theme, QString &Number,
                                                  QString &Room, QStringList &Teachers, bool &Report)
{
    Kind.clear();
    Discipline.clear();
    Theme.clear();
    Number.clear();
    Room.clear();
    Teachers.clear();
    Report = false;
    if (Text.compare(QStringLiteral("ВЫХОДНОЙ ДЕНЬ"), Qt::CaseInsensitive) == 0)
        return false;
    // Preparation entries are left out of the schedule but are still reported, so the user sees
    // which cells were not taken over.
    if (Text.startsWith(QStringLiteral("Подг. к "), Qt::CaseInsensitive)) {
        Report = true;
        return false;
    }
    // Which group gives which result (0: none), kind and room when fixed.
    struct TPattern
    {
        // The numbers are capture groups of Re, and 0 leaves the field empty. A Fixed text takes
        // precedence over its group number, which lets a pattern supply words that the sentence
        // has only as a literal part.
        QRegularExpression Re;
        int Discipline, Theme, Number, Kind, Room, Teachers;
        const char *FixedDiscipline;
        const char *FixedKind;
        const char *FixedRoom;
    };
    // The order matters because the first match wins: the looser patterns at the end would also
    // accept sentences meant for the stricter ones above. "Тактика 3/2 лекция, 201, Иванов" fails
    // the first two and matches the third, giving discipline "Тактика", theme 3, number 2, kind
    // "лекция", room 201 and one teacher. The second takes a list such as "Тактика 3/2, 3/3
    // лекция, 201, Иванов" and keeps just its first pair, 3/2. The table is static, so the
    // expressions are built once.
    static const TPattern patterns[] = {
        {caseless("^Самостоятельная работа,\\s*класс взвода,\\s*(.+)$", true), 0, 0, 0, 0, 0, 1, nullptr, "Самостоятельная работа", "класс взвода"},
        {caseless("^([^,]+)\\s+(\\d+)(?:\\/(\\d+))?(?:,\\s*(?:\\d+)(?:\\/(?:\\d+))?)+,?\\s+([^,]+),\\s*([^,]+),\\s*(.+)$", true), 1, 2, 3, 4,
         5, 6, nullptr, nullptr, nullptr},
        {caseless("^([^,]+)\\s+(\\d+)\\/(\\d+),?\\s+([^,]+)\\s*,\\s*([^,]+),\\s*(.+)$", true), 1, 2, 3, 4, 5, 6, nullptr, nullptr, nullptr},
        {caseless("^Строевая подготовка,\\s+([^,]+),\\s*(.+)$", true), 0, 0, 0, 0, 1, 2, "Строевая подготовка", "Строевая подготовка", nullptr},
        {caseless("^([^,]+)\\s+([^,]+),\\s*([^,]+)\\s*,\\s*(.+)$", true), 1, 0, 0, 2, 3, 4, nullptr, nullptr, nullptr},
        {caseless("^([^,]+)\\s+(\\S+),\\s*([^,]+),\\s*(.+)$", true), 1, 0, 0, 2, 3, 4, nullptr, nullptr, nullptr},
        {caseless("^(.+)\\s+(?:([^\\/\\s]+)\\/(\\S+)\\s+)([^,]+),\\s*(?:([^,]+),)\\s*(.+)?$", true), 1, 2, 3, 4, 5, 6, nullptr, nullptr, nullptr},
        {caseless("^(.+)\\s+(?:([^\\/\\s]+)\\/(\\S+)\\s+)([^,]+),\\s*(?:(\\S+)\\s+)(.+)?$", true), 1, 2, 3, 4, 5, 6, nullptr, nullptr, nullptr},
        {caseless("^(.+)\\s+([^,]+),\\s*(?:([^,]+),)\\s*(.+)?$", true), 1, 0, 0, 2, 3, 4, nullptr, nullptr, nullptr},
    };
    for (const TPattern &p : patterns) {
        const QRegularExpressionMatch m = p.Re.match(Text);
        if (!m.hasMatch())
            continue;
        // Group 0 would be the whole match in Qt, so it is turned into an empty string here. An
        // optional group that took no part in the match is empty as well, which teacherParts turns
        // into an empty list.
        const auto group = [&m](int N) { return N > 0 ? m.captured(N) : QString(); };
        Discipline = p.FixedDiscipline ? QString::fromUtf8(p.FixedDiscipline) : group(p.Discipline);
        Theme = group(p.Theme);
        Number = group(p.Number);
        Kind = p.FixedKind ? QString::fromUtf8(p.FixedKind) : group(p.Kind);
        Room = p.FixedRoom ? QString::fromUtf8(p.FixedRoom) : group(p.Room);
        Teachers = teacherParts(group(p.Teachers));
        return true;
    }
    // A sentence without a comma has no room or teacher to separate, so the whole text becomes the
    // kind and the discipline stays empty. Such a row lasts through PostProcessLayout16 only if
    // its kind belongs to an independent process.
    if (!Text.contains(u',')) {
        Kind = Text;
        return true;
    }
    // There are commas, but no pattern fits, so the structure is unknown and the text goes to the
    // log instead of being guessed at.
    Report = true;
    return false;
}

// Logs, in one line, the names that match no teacher, and returns whether all were found. A name
// matches with or without the short rank title in front, ignoring case. Personal file and rank are
// left joined, so a teacher who has neither can still be matched by the plain name. NameFormat is
// handed to xp_format_fio in both spellings.
bool TScheduleImportForm::CheckRankedTeachers(const QStringList &List, int NameFormat)
{
    // The list becomes a row source inside the statement, which allows one query to check all
    // names. Blank entries are filtered out there, and string_agg yields null when nothing is
    // unmatched, which reads as empty text below.
    QString source;
    BuildArrayValuesQuery(List, source);
    const QString unmatched = xp::sqlText(xp::format(
        QStringLiteral("select string_agg(distinct t.value[1], ', ') as error  from (%0:s) t where coalesce(t.value[1], '') <> '' and not "
                       "exists (select 1 from teachers tc join people p on p.mid = tc.mid left join xp_personal_file pf on pf.mid = p.mid "
                       "left join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" where upper(trim(t.value[1])) in "
                       "(upper(mr.short_title || ' ' || xp_format_fio(p.lastname, p.firstname, p.patronymic, %1:d)), "
                       "upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, %1:d))))"),
        {source, NameFormat}));
    if (unmatched.isEmpty())
        return true;
    Log(QStringLiteral("Не найдены преподаватели: ") + unmatched);
    return false;
}

// Logs the platoons of the current sheet that have no group in the selected school year. It reads
// FLayout16Year, FLayout16Company and FLayout16Platoons, so ParseLayout16Sheet must have filled
// them. It only informs: the rows of an unknown group are staged all the same and deleted in
// PostProcessLayout16 when no gid is found.
void TScheduleImportForm::CheckLayout16Groups()
{
    // The first row of nulls fixes the column names and types and keeps the statement valid when
    // the sheet has no platoons. The condition "t.kurs is not null" removes it again. Plain union
    // also merges platoons that are listed twice.
    QString platoons = QStringLiteral("select null::integer as kurs, null::character varying as rota, null::character varying as vzvod \r\n");
    for (const QString &platoon : std::as_const(FLayout16Platoons))
        platoons += xp::format(QStringLiteral("union select %d as kurs, %s as rota, %s as vzvod \r\n"),
                               {FLayout16Year, SqlStringLiteral(FLayout16Company), SqlStringLiteral(platoon)});
    // A group may be stored under either of two names: company 3 and platoon 31 match "3/31" as
    // well as "3 рота/31 взвод". Year 0 stands for a title without a course year and accepts a
    // group of any year. PostProcessLayout16 uses the same rule to set gid, so the two conditions
    // have to be changed together.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select t.kurs, t.rota, t.vzvod from (%1:s) t  left join group_history gh on gh.school_year=%0:d   and "
                       "(gh.year=t.kurs or t.kurs=0 )  and (gh.name=concat_ws('/',t.rota, t.vzvod) or gh.name=concat_ws('/',t.rota || ' "
                       "рота', t.vzvod || ' взвод')) where t.kurs is not null and  gh.gid is null order by t.kurs, t.rota, t.vzvod "),
        {SchoolYearKey(), platoons}));
    for (; !q->Eof(); q->Next()) {
        const int year = xp::fieldText(*q, "kurs").toInt();
        const QString company = xp::fieldText(*q, "rota"), platoon = xp::fieldText(*q, "vzvod");
        // Without a known course year the message leaves the year out, as a 0 would tell the user
        // nothing.
        Log(year < 1 ? xp::format(QStringLiteral("Не найдена учебная группа : %0:s/%1:s (%0:s рота/%1:s взвод)"), {company, platoon})
                     : xp::format(QStringLiteral("Не найдена учебная группа %0:d курса : %1:s/%2:s (%1:s рота/%2:s взвод)"),
                                  {year, company, platoon}));
    }
}

// Reads one sheet in three steps: company and year from the title, platoons from the header row,
// then the lessons below, date by date. Lessons are added to FScript as insert statements and are
// not executed here. Returns true as soon as one cell pair held both a pair and a lesson text,
// even if that text could not be parsed.
bool TScheduleImportForm::ParseLayout16Sheet(const xp::Worksheet &Sheet)
{
    // The number has to be followed by white space, so in a title ending in "3 роты 2 курса" both
    // 3 and 2 are found, while digits at the very end of the trimmed title would not be.
    static const QRegularExpression number = caseless("(\\d+)\\s+");
    // Accepts the word with its letters spaced out, since headers are sometimes stretched that
    // way: both "31 взвод" and "31 в з в о д" give 31.
    static const QRegularExpression platoonNumber = caseless("(\\d+)\\s+в\\s?з\\s?в\\s?о\\s?д");
    static const QString prefix = QStringLiteral("занятий с курсантами ");
    // These three fields describe one sheet. They are reset here so that a sheet without a usable
    // title does not inherit the company, year or platoons of the sheet before it.
    FLayout16Year = 0;
    FLayout16Company.clear();
    FLayout16Platoons.clear();
    const QString title = textValueAt(Sheet, 2, 1);
    // The first number after the prefix is the company, the second the course year. If the title
    // does not start with the prefix, the company stays empty and the year stays 0.
    if (title.startsWith(prefix, Qt::CaseInsensitive)) {
        QRegularExpressionMatchIterator it = number.globalMatch(title.mid(prefix.size()).trimmed());
        if (it.hasNext())
            FLayout16Company = it.next().captured(1);
        if (it.hasNext())
            FLayout16Year = it.next().captured(1).toInt();
    }
    // Rows and columns count from 0. Headers stand in every second column because each platoon
    // owns two, and the first empty header ends the list. A header without a recognisable platoon
    // number is kept whole, so the position in FLayout16Platoons still tells the column.
    for (int c = 2; !textValueAt(Sheet, 6, c).isEmpty(); c += 2) {
        const QString header = textValueAt(Sheet, 6, c);
        const QRegularExpressionMatch m = platoonNumber.match(header);
        FLayout16Platoons << (m.hasMatch() ? m.captured(1) : header);
    }
    CheckLayout16Groups();
    bool found = false;
    for (int d = 8;;) {
        // The list of dates ends at the first cell in the date column that is neither a date nor
        // text.
        const xp::Cell *cell = Sheet.cell(d, 1);
        const bool isDate = cell && (cell->value.typeId() == QMetaType::QDate || cell->value.typeId() == QMetaType::QDateTime);
        if (!isDate && !(cell && cell->value.typeId() == QMetaType::QString))
            break;
        // A text that is no "dd.mm.yyyy" stops the import.
        const QDate date = isDate ? cell->value.toDate()
                                  : xp::daysToDate(xp::strToDate(cell->value.toString(), QStringLiteral("dd.mm.yyyy"), u'.'));
        const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
        FScript << QStringLiteral("--  ") + dateText;
        // A date cell is usually merged over all rows of its day, and that range tells which rows
        // belong to the date. An unmerged date covers just its own row.
        const xp::CellRange rows = Sheet.mergedRangeAt(d, 1).value_or(xp::CellRange{d, 1, d, 1});
        for (qsizetype p = 0; p < FLayout16Platoons.size(); ++p) {
            // Platoon p has its pair in column 2p + 2 and its lesson in the next one: platoon 0
            // uses columns 2 and 3, platoon 1 uses 4 and 5.
            const int pairColumn = int(2 * p + 2);
            for (int r = rows.firstRow; r <= rows.lastRow; ++r) {
                const QString pair = textValueAt(Sheet, r, pairColumn), lesson = textValueAt(Sheet, r, pairColumn + 1);
                if (pair.isEmpty() || lesson.isEmpty())
                    continue;
                found = true;
                QString kind, discipline, theme, lessonNumber, room;
                QStringList teachers;
                bool report = false;
                if (ParseLayout16LessonText(lesson, kind, discipline, theme, lessonNumber, room, teachers, report)) {
                    // Names are gathered only from sentences that were parsed, so the later checks
                    // do not complain about fragments of unrecognised text.
                    AddCheckName(FLayout16Kinds, kind);
                    AddCheckName(FLayout16Rooms, room);
                    for (const QString &teacher : std::as_const(teachers))
                        AddCheckName(FLayout16Teachers, teacher);
                    // The raw texts are staged as they are, and PostProcessLayout16 resolves them
                    // to keys. Each value passes through a literal helper, because sheet text may
                    // contain quotes.
                    FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_group_year,lesson_group_main, lesson_group,lesson_date,"
                                                         "lesson_pair, lesson_type,lesson_course,lesson_theme,lesson_num, lesson_teacher,"
                                                         "lesson_room) \r\nvalues (%d,%s,%s,%s,%s, %s,%s,%s,%s, %s,%s); "),
                                          {FLayout16Year, SqlStringLiteral(FLayout16Company), SqlStringLiteral(FLayout16Platoons[p]),
                                           SqlDateLiteral(date), SqlStringLiteral(pair), SqlStringLiteral(kind), SqlStringLiteral(discipline),
                                           SqlStringLiteral(theme), SqlStringLiteral(lessonNumber), StrArrayToSqlArray(teachers),
                                           SqlStringLiteral(room)});
                } else if (report) {
                    Log(xp::format(QStringLiteral("Лист %s, группа %s, занятие %s:%s текст не распознан (%s)"),
                                   {Sheet.name(), FLayout16Platoons[p], dateText, pair, lesson}));
                }
            }
        }
        // Continues below the merged date. The range includes row d, so the loop moves down at
        // least one row each time.
        d = rows.lastRow + 1;
    }
    return found;
}

// Parses every sheet of the first selected file and then checks the collected names. The lists are
// cleared once here and not per sheet, so a teacher who appears on several sheets is reported
// once. The results of the checks are not used: unknown names are logged, and the return value
// only says whether any lesson was found. Busy may be null.
bool TScheduleImportForm::ParseLayout16(TxpFindIndicatorForm *Busy)
{
    FLayout16Teachers.clear();
    FLayout16Rooms.clear();
    FLayout16Kinds.clear();
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    bool found = false;
    for (int s = 0; s < book.sheetCount(); ++s) {
        const xp::Worksheet &sheet = book.sheet(s);
        if (Busy)
            Busy->SetDetail(sheet.name());
        FScript << QStringLiteral("-- Лист ") + sheet.name();
        if (ParseLayout16Sheet(sheet))
            found = true;
    }
    CheckRooms(FLayout16Rooms, 0);
    CheckRankedTeachers(FLayout16Teachers, 1);
    CheckLessonTypes(FLayout16Kinds, 1);
    return found;
}

// Fills extra_periods for lessons longer than one period; both layouts use it. The first period is
// left out because its start lies before its own stop time, while the last one is included. With
// periods 1, 2 and 3 following each other, a lesson from 1 to 3 gets {2, 3}. It needs period_start
// and period_finish to be set already.
QString TScheduleImportForm::RangeExtraPeriodsSql(int SchoolYear)
{
    // Periods in use only: a break between the pairs is no lesson hour.
    return xp::format(QStringLiteral("update tmp_schedule s set extra_periods = (select array_agg(p.lid order by p.starttime) from periods p, "
                                     "periods ps, periods pf where ps.lid = s.period_start and pf.lid = s.period_finish and p.s_year_id = "
                                     "%d and p.status = 1 and p.starttime between ps.stoptime and pf.stoptime) where s.period_start <> "
                                     "s.period_finish; "),
                      {SchoolYear});
}

// Finds the course for each staged discipline, so gid must be resolved first. If the curriculum of
// the group's study year gives a demand for its military profession, only courses of that demand
// qualify, by alias, short name, title or meta course name. Otherwise the title alone decides. Of
// several candidates the lowest cid wins. Rows without a discipline are left alone and keep a null
// cid.
QString TScheduleImportForm::MetaCourseDisciplinesSql()
{
    return QStringLiteral("update tmp_schedule s set cid = (select c.cid from courses c left join meta_course m on m.id = c.meta_course "
                          "where case when d.q_demand_id is not null then exists (select 1 from q_demand_disciplines qd where "
                          "qd.q_demand_id = d.q_demand_id and qd.cid = c.cid) and (s.lesson_course in (c.alias, m.shortname) or "
                          "upper(s.lesson_course) in (upper(c.title), upper(m.name))) else upper(c.title) = upper(s.lesson_course) end "
                          "order by c.cid limit 1) from (select g.gid, (select min(q.q_demand_id) from qualif_demands q join curriculum "
                          "clm on clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c on s2c.idcurriculum = clm.idcurriculum "
                          "and s2c.syid = g.syid where q.mpid = g.f_militaryprofession) as q_demand_id from groupname g) d where d.gid = "
                          "s.gid and s.lesson_course <> ''; ");
}

// Has to run after MetaCourseDisciplinesSql and before the delete of rows without a course,
// otherwise there is nothing left to report. Each pair of discipline and group gives one message,
// however many lessons it has.
QString TScheduleImportForm::UnresolvedDisciplineErrorsSql(int SchoolYear)
{
    return xp::format(QStringLiteral("insert into tmp_import_errors(error) select x.c || ' дисциплина не найдена, группа ' || x.g from "
                                     "(select distinct s.lesson_course as c, gh.name as g from tmp_schedule s left join group_history gh "
                                     "on gh.gid = s.gid and gh.school_year = %d where s.cid is null and s.lesson_course <> '') x order by "
                                     "x.g, x.c; "),
                      {SchoolYear});
}

// The columns starting with "lesson_" take the texts from the sheet, apart from lesson_pair_parts
// and lesson_type_id, which PostProcessLayout16 fills together with the key columns. The table
// must exist before the queued inserts run. Dropping it first lets an import be repeated on the
// same connection.
void TScheduleImportForm::CreateStagingLayout16()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; \r\ncreate temporary table tmp_schedule( \r\nlesson_date date, lesson_pair character varying, "
        "lesson_pair_parts character varying[], lesson_group_year integer, lesson_group_main character varying, lesson_group character "
        "varying, lesson_room character varying, lesson_teacher character varying[], lesson_course character varying, lesson_type "
        "character varying, lesson_theme character varying, lesson_num character varying, period_start integer, period_finish integer, "
        "week_id integer, teacher_mid integer[], cid integer, oid integer, gid integer, sheid integer, extra_periods integer[], "
        "lesson_type_id integer, day_of_week integer );"));
}

// Turns the staged texts into keys, asks about lessons that already carry work, then replaces the
// schedule. Rows that cannot be resolved are removed on the way, most of them after an entry in
// tmp_import_errors. Returns false if the user declines; the delete and insert on qdm_schedule are
// queued only after that question.
bool TScheduleImportForm::PostProcessLayout16(TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey(), term = TermKey();
    const QString table = QStringLiteral("tmp_schedule");
    // The first and second number of a "9-10" period name.
    const auto rangePart = [year](const char *Column, int Part) {
        // For a pair "9-12" that is no period name itself, the start is the period whose name
        // begins with 9, such as "9-10", and the finish the one whose name ends with 12, such as
        // "11-12". Rows matched directly by name have no parts and are not touched.
        return xp::format(QStringLiteral("update tmp_schedule s set %s = (select min(p.lid) from periods p where p.s_year_id = %d and "
                                         "(regexp_match(p.name, '(\\d+)-(\\d+)'))[%d] = s.lesson_pair_parts[%d]) where s.lesson_pair_parts is "
                                         "not null; "),
                          {QString::fromLatin1(Column), year, Part, Part});
    };
    // The statements build on each other. The group comes first because week variant, course and
    // existing lessons depend on it, and each error insert must precede the delete that removes
    // the same rows. Rows without a course stay only if the discipline is empty and the kind
    // belongs to an independent process. Themes are looked up, missing ones are created, and the
    // lookup is repeated to pick up the new ones. Last, sheid marks an existing lesson of the same
    // group, date and period that has work attached.
    FScript << QStringLiteral("update tmp_schedule s set day_of_week = WeekDay(lesson_date)+1; ")
            << xp::format(QStringLiteral("update tmp_schedule s set gid = g.gid \r\nfrom group_history gh  join groupname g on g.gid=gh.gid \r\nwhere "
                                         "gh.school_year=%d and (gh.year=s.lesson_group_year or s.lesson_group_year=0) \r\n and "
                                         "(gh.name=concat_ws('/',s.lesson_group_main, s.lesson_group) or "
                                         "gh.name=concat_ws('/',s.lesson_group_main || ' рота', s.lesson_group || ' взвод')); "),
                          {year})
            << QStringLiteral("delete from tmp_schedule where gid is null; ")
            << xp::format(QStringLiteral("update tmp_schedule set week_id = (select min(w.week_id) from qdm_weeks w \r\n join term_weeks tw on "
                                         "tw.week_id = w.week_id  join terms t on t.trmid=tw.trmid   where t.year=%d and tw.trmid=%d and "
                                         "lesson_date between wstart_date and wend_date ); "),
                          {year, term})
            << QStringLiteral("insert into tmp_import_errors(error) select 'не найдена в учебном периоде ' || to_char(d, 'DD.MM.YYYY') from "
                              "(select distinct lesson_date as d from tmp_schedule where week_id is null) x order by d; ")
            << QStringLiteral("delete from tmp_schedule where week_id is null; ")
            << QStringLiteral("update tmp_schedule s set lesson_type_id = e.typeid \r\nfrom eventtools e where upper(s.lesson_type) in "
                              "(upper(e.typename),upper(e.alias),upper(alias_plan),upper(alias_shedule),upper(e.alias) || '.'); ")
            << xp::format(QStringLiteral("update tmp_schedule s set  period_start=p.lid, period_finish=p.lid \r\nfrom  periods p where "
                                         "p.s_year_id=%0:d   and s.lesson_pair in (p.name,p.short_name) ;"),
                          {year})
            // The one match of the pair's two hour numbers (a set-returning
            // function cannot stand in SET).
            << QStringLiteral("update tmp_schedule s set \r\nlesson_pair_parts = (regexp_match(s.lesson_pair, '(\\d+)-(\\d+)')) where "
                              "s.period_start is null; ")
            << QStringLiteral("insert into tmp_import_errors(error) select 'не корректный номер пары ' || p from (select distinct lesson_pair "
                              "as p from tmp_schedule where lesson_pair_parts[1]::integer > lesson_pair_parts[2]::integer) x order by p; ")
            << QStringLiteral("delete from tmp_schedule where lesson_pair_parts[1]::integer > lesson_pair_parts[2]::integer; ")
            << rangePart("period_start", 1) << rangePart("period_finish", 2)
            << QStringLiteral("insert into tmp_import_errors(error) select 'Период не найден ' || p from (select distinct lesson_pair as p from "
                              "tmp_schedule where period_start is null or period_finish is null) x order by p; ")
            << QStringLiteral("delete from tmp_schedule where period_start is null or period_finish is null; ")
            << QStringLiteral("update tmp_schedule s set extra_periods=null where period_start=period_finish; ")
            << RangeExtraPeriodsSql(year) << MetaCourseDisciplinesSql() << UnresolvedDisciplineErrorsSql(year)
            << QStringLiteral("delete from tmp_schedule where cid is null  and lesson_course<>''; ")
            << QStringLiteral("delete from tmp_schedule where cid is null  and coalesce(lesson_type_id,0) not in (select typeid from "
                              "eventtools e join processes p on p.pid=e.processtypeid where p.is_independent); ")
            << QStringLiteral("update tmp_schedule s set teacher_mid = (select array_agg(distinct p.mid) from people p join xp_personal_file "
                              "pf on pf.mid = p.mid and pf.workstatus = 'Работает' left join military_rank mr on mr.id_mil_rank = "
                              "pf.\"MilitaryRank\" cross join unnest(s.lesson_teacher) x(name) where p.mid in (select mid from teachers) and "
                              "upper(x.name) in (upper(pf.\"ShedulingName\"), upper(mr.short_title || ' ' || xp_format_fio(p.lastname, "
                              "p.firstname, p.patronymic, 1)), upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)))) where "
                              "s.lesson_teacher is not null; ")
            << QStringLiteral("update tmp_schedule s set \r\noid=o.oid from organizations o where coalesce(o.archive,0)=0 and o.cid=s.cid and "
                              "s.lesson_theme = o.title_index;")
            // A lesson without theme makes none.
            << xp::format(QStringLiteral("insert into organizations (cid, level, prev_ref, module, \"position\", __s_year_id, title, title_index, "
                                         "description) select distinct s.cid, 0, -1, 0, 0, %d, s.lesson_theme, s.lesson_theme, %s from "
                                         "tmp_schedule s where s.cid is not null and s.oid is null and trim(s.lesson_theme) <> ''; "),
                          {year, SqlStringLiteral(QStringLiteral("Создано импортом"))})
            << QStringLiteral("update tmp_schedule s set oid=o.oid \r\nfrom organizations o where coalesce(o.archive,0)=0 and o.cid=s.cid and "
                              "s.lesson_theme = o.title_index;")
            << QStringLiteral("update tmp_schedule s set lesson_num=null \r\nwhere s.oid is null or s.lesson_num='';")
            << xp::format(QStringLiteral("UPDATE tmp_schedule h SET sheid = vs.sheid FROM vw_schedule vs WHERE vs.main_gid = h.gid AND "
                                         "vs.lesson_date = h.lesson_date AND vs.period = h.period_start AND (%s OR EXISTS (SELECT 1 FROM "
                                         "journalcertification jc WHERE jc.f_qdm_schedule = vs.sheid AND jc.f_qdm_weeks = vs.week_id));"),
                          {LessonWorkExistsSql(true, false)});
    // The script has to run before the question, because the query behind it joins on the sheid
    // values set by the last statement.
    RunScriptAndClear(Busy);
    // Да also clears the homework that protected a lesson, so that none is
    // left without its lesson.
    if (!AskAboutMarkedLessons(table,
                               QStringLiteral("SELECT vs.lesson_date, vs.groupname, c.title FROM tmp_schedule h JOIN vw_schedule vs ON vs.sheid "
                                              "= h.sheid LEFT JOIN courses c ON c.cid = vs.cid ORDER BY vs.lesson_date;"),
                               QByteArrayLiteral("groupname"), [this, table] { ClearMarkedLessons(table, true, false); },
                               QStringLiteral("В существующем расписании имеются занятия с оценками, заданиями или планом проведения "
                                              "занятия.\r\nПроизвести очистку в расписании?\r\n")))
        return false;
    // Existing lessons of the same group, date and first period go first, so the insert does not
    // double them. Hours are 2 per period: extra_periods {2, 3} gives 2 * (2 + 1) = 6, and a null
    // array gives 2. The room text "класс взвода", which the self-study pattern sets, is replaced
    // by the group's own room for independent work. A row whose group has no variant for that week
    // and term drops out at the inner join.
    FScript << QStringLiteral("DELETE FROM qdm_schedule s USING vw_schedule vs \r\nJOIN tmp_schedule h ON vs.lesson_date = h.lesson_date AND "
                              "vs.period = h.period_start WHERE s.sheid = vs.sheid AND vs.main_gid = h.gid;")
            << xp::format(
                   QStringLiteral(
                       "insert into qdm_schedule(sh_var_id, title, cid,rid,gid,xp_part,teacher_mid,period,extra_periods,hours, day_of_week, "
                       "st_state_id, pair_type_id,f_organizations,lesson_num,idcathedra) \r\n%s; "),
                   {xp::format(QStringLiteral(
                                   "select v.sh_var_id, coalesce(c.title, nullif(s.lesson_course, ''), s.lesson_type), coalesce(c.cid, 0), "
                                   "case when r.rid is not null then array[r.rid] end, s.gid, 0, s.teacher_mid, p.lid, s.extra_periods, 2 * "
                                   "(coalesce(array_length(s.extra_periods, 1), 0) + 1), s.day_of_week, 0, coalesce(s.lesson_type_id, 0), "
                                   "s.oid, strtoint(s.lesson_num), (select cc.cathedraid from course2cathedra cc where cc.cid = c.cid and "
                                   "cc.is_main <> 0 order by cc.cathedraid limit 1) from tmp_schedule s join vw_week_group_variant v on "
                                   "v.week_id = s.week_id and v.gid = s.gid and v.school_year = %d and v.trmid = %d join "
                                   "qdm_schedule_variants sv on sv.sh_var_id = v.sh_var_id join periods p on p.lid = s.period_start join "
                                   "groupname g on g.gid = s.gid left join courses c on c.cid = s.cid and c.status = 0 left join rooms r on "
                                   "r.status = 1 and case when s.lesson_room = 'класс взвода' then r.rid = g.independent_work_rid else "
                                   "s.lesson_room in (r.name, r.short_name) end"),
                               {year, term})});
    RunScriptAndClear(Busy);
    return true;
}
