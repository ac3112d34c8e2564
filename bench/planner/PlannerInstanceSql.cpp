/*
 * Turns an instance into one PostgreSQL script: a transaction with one INSERT per table, followed
 * by the moving of the sequences past the keys used. plannerInstanceSql walks the instance and
 * hands ready SQL values to Rows, which groups them by table and writes the tables in the order in
 * which they were first added. That makes the first add of a table decide its place in the script,
 * so parents are added before the rows that refer to them. Keys are written explicitly and often
 * derived from an instance id, which lets later rows name earlier ones without a lookup.
 */
#include "PlannerInstanceSql.h"

#include "Exception.h"
#include "SqlText.h"

#include <QFile>
#include <QStringList>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace planner_instance_keys;

// Rows joins its values as they are, without quoting, so a string from the instance has to pass
// through here before it is added.
QString text(const QString &Value)
{
    return qdmDataSet::SqlStringLiteral(Value);
}

QString num(int Value)
{
    return QString::number(Value);
}

// The ISO form with a cast is read the same way whatever date style the server is set to.
QString date(const QDate &Value)
{
    return text(Value.toString(Qt::ISODate)) + QStringLiteral("::date");
}

// {4, 7} becomes ARRAY[4,7]::integer[]. The cast also matters for an empty list, since PostgreSQL
// cannot tell the type of a bare ARRAY[].
QString intArray(const std::vector<int> &Values)
{
    QStringList parts;
    for (const int v : Values)
        parts << num(v);
    return QStringLiteral("ARRAY[") + parts.join(QLatin1Char(',')) + QStringLiteral("]::integer[]");
}

// Collects rows per table and writes one INSERT per table.
class Rows
{
public:
    // Values must be finished SQL in the order of Columns. Only the Columns of a table's first
    // call are kept, and they serve for all its rows, so calls for the same table within one
    // script must pass the same list.
    void add(const char *Table, const char *Columns, const QStringList &Values)
    {
        Entry &entry = m_tables[Table];
        // Empty columns mark an entry that operator[] has just created, so each table enters
        // m_order once.
        if (entry.columns.isEmpty()) {
            entry.columns = QString::fromLatin1(Columns);
            m_order.push_back(Table);
        }
        entry.rows << QStringLiteral("(") + Values.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    QString sql() const
    {
        QString out;
        // Goes by m_order because the map would sort the tables by name and lose the order of
        // insertion. A table without rows was never added, so no INSERT is left with an empty
        // VALUES list.
        for (const char *table : m_order) {
            const Entry &entry = m_tables.at(table);
            out += QStringLiteral("INSERT INTO %1 (%2) VALUES\n  ").arg(QString::fromLatin1(table), entry.columns);
            // The rows are appended and not passed through arg(), so a percent sign with a digit
            // in a name stays as it is.
            out += entry.rows.join(QStringLiteral(",\n  "));
            out += QStringLiteral(";\n");
        }
        return out;
    }

private:
    struct Entry
    {
        QString columns;
        QStringList rows;
    };
    // Keyed by std::string because const char pointers would be compared by address, and equal
    // literals need not share one.
    std::map<std::string, Entry> m_tables;
    // Holds bare pointers, so the table names passed to add must outlive this object; string
    // literals do.
    std::vector<const char *> m_order;
};

} // namespace

QByteArray plannerInstanceSql(const PlannerInstance &In)
{
    Rows rows;
    // The terms table gets its limits as text in this form, while the other tables below get date
    // literals.
    const QString termBegin = In.TermStart.toString(QStringLiteral("dd.MM.yyyy"));
    const QString termEnd = In.TermEnd().toString(QStringLiteral("dd.MM.yyyy"));

    rows.add("processes", "pid, name, shortname, summary_group, out_schedule, on_calendar",
             {num(In.StudyProcessId), text(QStringLiteral("Теоретическое обучение")), text(QStringLiteral("Т")),
              num(1), QStringLiteral("false"), QStringLiteral("true")});
    if (In.Realistic())
        rows.add("processes", "pid, name, shortname, summary_group, out_schedule, on_calendar",
                 {num(In.ExamProcessId), text(QStringLiteral("Экзаменационная сессия")), text(QStringLiteral("Э")),
                  num(1), QStringLiteral("false"), QStringLiteral("true")});
    // Lesson kinds without a process; an exam or credit kind by its
    // final-control type, a step in days where the kind has one.
    for (const PlannerInstanceLessonKind &kind : In.LessonKinds)
        rows.add("eventtools", "typeid, alias, typename, name, processtypeid, trmtid, schedule_check, schedule_step_in_days",
                 {num(kind.Id), text(kind.Name.left(3)), text(kind.Name), text(kind.Name), QStringLiteral("NULL"),
                  kind.ExamType != 0 ? num(kind.ExamType) : QStringLiteral("NULL"), num(kind.StepInDays > 0 ? 1 : 0),
                  num(kind.StepInDays)});
    // For a term that starts in year Y the school year runs from 1 September of Y - 1 to 31 August
    // of Y. The term therefore has to start between January and August to lie inside it.
    rows.add("school_year", "xp_key, name, begdate, enddate",
             {num(SchoolYear), text(QStringLiteral("%1-%2").arg(In.TermStart.year() - 1).arg(In.TermStart.year())),
              date(QDate(In.TermStart.year() - 1, 9, 1)), date(QDate(In.TermStart.year(), 8, 31))});
    rows.add("terms", "trmid, title, year, term_begin, term_end, main, short_name, term_type_id",
             {num(In.TermId), text(QStringLiteral("Весенний семестр %1").arg(In.TermStart.year())), num(SchoolYear),
              text(termBegin), text(termEnd), num(1), text(QStringLiteral("В")), num(1)});
    // The pairs of the school year: 90 minutes from 9:00 with 10-minute breaks.
    std::vector<int> pairPeriods;
    for (int p = 1; p <= In.PairsPerDay; ++p) {
        // Minutes from midnight: pair 3 starts at 540 + 2 * 100 = 740, which is 12:20, and stops
        // at 830, which is 13:50.
        const int start = 540 + (p - 1) * 100;
        // Element p - 1 holds the period key of pair p; the busy pairs and preset lessons below
        // look their period up here.
        pairPeriods.push_back(FirstPeriod + p - 1);
        rows.add("periods", "lid, name, short_name, s_year_id, starttime, stoptime, status, count_hours, dopstatus",
                 {num(FirstPeriod + p - 1), text(QStringLiteral("%1 пара").arg(p)), text(num(p)), num(SchoolYear),
                  num(start), num(start + 90), num(1), num(2), num(0)});
    }

    // Many teachers share a department, and the set leaves one row for each, in ascending order of
    // id.
    std::set<int> cathedras;
    for (const PlannerInstanceTeacher &t : In.Teachers)
        cathedras.insert(t.CathedraId);
    // The number shown is the id less 300, so id 303 is named number 3.
    for (const int c : cathedras)
        rows.add("cathedras", "idcathedra, cathedra, \"ShortName\"",
                 {num(c), text(QStringLiteral("Кафедра № %1").arg(c - 300)), text(QStringLiteral("К%1").arg(c - 300))});
    for (const PlannerInstanceTeacher &t : In.Teachers) {
        rows.add("people", "mid, lastname, firstname, patronymic",
                 {num(t.Id), text(t.LastName), text(t.FirstName), text(t.MiddleName)});
        // With one row per teacher, the teacher's id can serve as the key of this table as well.
        rows.add("cathedra_personnel", "cpid, cid, mid, is_teacher", {num(t.Id), num(t.CathedraId), num(t.Id),
                                                                      QStringLiteral("true")});
    }
    for (const PlannerInstanceRoom &r : In.Rooms)
        rows.add("rooms", "rid, name, type, short_name, status", {num(r.Id), text(r.Name), num(r.TypeId), text(r.Name), num(1)});
    for (const PlannerInstanceGroup &g : In.Groups)
        rows.add("groupname", "gid, name", {num(g.Id), text(g.Name)});

    for (const PlannerInstanceDiscipline &d : In.Disciplines) {
        // The two column lists for courses never meet in one script, because the choice depends on
        // the profile alone and not on the discipline.
        if (In.Realistic())
            rows.add("courses", "cid, title, status, before_exam_space, before_test_space",
                     {num(d.Id), text(d.Name), num(1), num(In.ExamSpace), num(In.CreditSpace)});
        else
            rows.add("courses", "cid, title, status", {num(d.Id), text(d.Name), num(1)});
        // The key is the base plus the discipline's id, so the course rows below can work it out
        // from DisciplineId.
        rows.add("curriculum_detail", "id_curr_detail, idcurriculum, cid",
                 {num(CurriculumDetailBase + d.Id), num(Curriculum), num(d.Id)});
    }

    // Streams: one work each, its themes the stream's items.
    std::map<int, const PlannerInstanceStream *> streams;
    for (const PlannerInstanceStream &s : In.Streams)
        streams[s.Id] = &s;
    // Advances once per stream work and not per stream, in step with
    // addPlannerInstanceStreamGroups.
    int streamIndex = 0;
    for (const PlannerInstanceWork &w : In.Works) {
        if (w.StreamId == 0)
            continue;
        // A work that names an unknown stream raises std::out_of_range here.
        const PlannerInstanceStream &stream = *streams.at(w.StreamId);
        rows.add("complex_thematic_planning_stream", "id_ctps, title, id_term, status, start_from_week, step_in_weeks",
                 {num(stream.Id), text(stream.Name), num(In.TermId), num(1), num(0), num(w.StepInWeeks)});
        for (std::size_t m = 0; m < stream.GroupIds.size(); ++m) {
            // Each stream work has a block of 8 keys, one per group: index 2 and m = 3 give
            // StreamCourseBase + 19. A ninth group would run into the next block. The same number
            // is the key of the course, of the group row and of the organisation row.
            const int course = StreamCourseBase + streamIndex * 8 + int(m);
            rows.add("curriculum_course", "id_curriculum_course, title, id_curr_detail, status",
                     {num(course), text(QStringLiteral("Поток")), num(CurriculumDetailBase + w.DisciplineId), num(2)});
            // The first group in GroupIds is the main one, so the order of that list matters.
            rows.add("complex_thematic_planning_stream_groups", "id_ctpsg, id_ctps, gid, id_curriculum_course, is_main",
                     {num(course), num(stream.Id), num(stream.GroupIds[m]), num(course), num(m == 0 ? 1 : 0)});
            rows.add("complex_thematic_planning_stream_organizations", "id_ctpso, id_ctps, id_curriculum_course, ctpso_group",
                     {num(course), num(stream.Id), num(course), num(1)});
        }
        // A pair counts as two hours: a theme of 3 pairs taught one pair at a time has 6 hours and
        // 2 hours per lesson.
        for (const PlannerInstanceTheme &t : w.Themes) {
            rows.add("complex_thematic_planning_stream_items",
                     "id_ctpsi, id_ctps, event_tools_id, hours, \"order\", hours_per_lesson, ctpso_group",
                     {num(t.Id), num(stream.Id), num(w.LessonKindId), num(2 * t.Pairs), num(t.Number),
                      num(2 * w.PairsPerLesson), num(1)});
            // Each item has just one such row, which holds all the groups in an array, so the
            // item's id serves as its key too.
            rows.add("complex_thematic_planning_stream_items_groups", "id_ctpsig, id_ctpsi, gid, mid, rid",
                     {num(t.Id), num(t.Id), intArray(stream.GroupIds), intArray({w.TeacherId}), intArray({w.RoomId})});
        }
        ++streamIndex;
    }
    // The groups' plans: one curriculum course and one plan each; an exam
    // work adds its item to its plan, after the plan's own.
    std::map<int, int> itemsOfPlan;
    for (const PlannerInstanceWork &w : In.Works) {
        if (w.GroupId == 0)
            continue;
        // A plan with 5 themes has its count set to 5 below, so the first exam theme gets order 6;
        // the theme's own Number is not used. The exam work must come after its plan in Works,
        // since otherwise counting would start from 0 and clash with the plan's items.
        if (w.IsExam) {
            for (const PlannerInstanceTheme &t : w.Themes)
                rows.add("complex_thematic_planning_items",
                         "id_ctpi, id_ctp, event_tools_id, gid, mid, rid, hours, \"order\", hours_per_lesson",
                         {num(t.Id), num(w.Id), num(w.LessonKindId), num(w.GroupId), intArray({w.TeacherId}),
                          intArray({w.RoomId}), num(2 * t.Pairs), num(++itemsOfPlan[w.Id]), num(2 * w.PairsPerLesson)});
            continue;
        }
        itemsOfPlan[w.Id] = int(w.Themes.size());
        // The work's id is the key of both the course and the plan. These courses share their
        // table with those of the streams, so plan ids must stay clear of the range that begins at
        // StreamCourseBase.
        rows.add("curriculum_course", "id_curriculum_course, title, id_curr_detail, status",
                 {num(w.Id), text(QStringLiteral("План")), num(CurriculumDetailBase + w.DisciplineId), num(2)});
        rows.add("complex_thematic_planning", "id_ctp, title, gid, id_curriculum_course, id_term, start_from_week",
                 {num(w.Id), text(QStringLiteral("План %1").arg(w.Id)), num(w.GroupId), num(w.Id), num(In.TermId), num(0)});
        for (const PlannerInstanceTheme &t : w.Themes)
            rows.add("complex_thematic_planning_items",
                     "id_ctpi, id_ctp, event_tools_id, gid, mid, rid, hours, \"order\", hours_per_lesson",
                     {num(t.Id), num(w.Id), num(w.LessonKindId), num(w.GroupId), intArray({w.TeacherId}),
                      intArray({w.RoomId}), num(2 * t.Pairs), num(t.Number), num(2 * w.PairsPerLesson)});
    }

    // Weekly busy pairs for the whole term or their dates; the realistic
    // profile's preset lessons as the groups' rows of type 2.
    int busyId = 1;
    // Writes the six leading values that the three schedule tables have in common; Tail supplies
    // the rest, so Columns must begin with those six in this order. Day and period go in as arrays
    // of one element. Slot.Pair must lie within 1 to PairsPerDay, as it indexes pairPeriods
    // without a check.
    auto busy = [&](const char *Table, const char *Columns, const PlannerInstanceBusy &B, const QStringList &Tail) {
        QStringList values{num(busyId++), num(In.TermId), intArray({B.Slot.Day}),
                           intArray({pairPeriods[std::size_t(B.Slot.Pair - 1)]}), date(B.Dated() ? B.From : In.TermStart),
                           date(B.Dated() ? B.To : In.TermEnd())};
        values << Tail;
        rows.add(Table, Columns, values);
    };
    for (const PlannerInstanceBusy &b : In.TeacherBusy)
        busy("schedule_teachers", "id_st, term_id, day_of_week, period_id, begin_date, end_date, mid", b, {num(b.Id)});
    // Each schedule table has a key of its own, so the numbering begins again for each of them.
    busyId = 1;
    for (const PlannerInstanceBusy &b : In.RoomBusy)
        busy("schedule_rooms", "id_sr, term_id, day_of_week, period_id, begin_date, end_date, rid, gid", b,
             {num(b.Id), QStringLiteral("NULL")});
    busyId = 1;
    if (!In.Realistic()) {
        for (const PlannerInstanceBusy &b : In.GroupBusy)
            busy("schedule_groups", "id_sg, term_id, day_of_week, period_id, begin_date, end_date, gid, type", b,
                 {num(b.Id), num(0)});
    } else {
        // A preset row needs its plan and lesson kind, and a table has a single column list. The
        // busy rows of this profile therefore carry NULL in those two columns to have the same
        // width.
        const char *columns = "id_sg, term_id, day_of_week, period_id, begin_date, end_date, gid, type, id_ctp, "
                              "event_tools_id";
        for (const PlannerInstanceBusy &b : In.GroupBusy)
            busy("schedule_groups", columns, b, {num(b.Id), num(0), QStringLiteral("NULL"), QStringLiteral("NULL")});
        for (const PlannerInstanceWork &w : In.Works) {
            if (w.StreamId != 0)
                continue;
            // Stops at whichever is smaller, the preset count or the number of dated lessons, so a
            // count that is too large does no harm.
            for (int k = 0; k < w.PresetLessons && k < int(w.Lessons.size()); ++k) {
                const PlannerDatedLesson &lesson = w.Lessons[std::size_t(k)];
                // The lesson's date is both the begin and the end, which makes the row hold for
                // one day, and the weekday is taken from that date. busyId runs on from the busy
                // rows above, as both kinds share this table and its key.
                rows.add("schedule_groups", columns,
                         {num(busyId++), num(In.TermId), intArray({lesson.Date.dayOfWeek()}),
                          intArray({pairPeriods[std::size_t(lesson.Pair - 1)]}), date(lesson.Date), date(lesson.Date),
                          num(w.GroupId), num(2), num(w.Id), num(w.LessonKindId)});
            }
        }
    }

    // The study calendar: each group's periods (Monday to Saturday of each
    // week; in the realistic profile without the holidays, then the
    // examination period).
    rows.add("schedule_calendar", "id_si, title, term_id, status",
             {num(Calendar), text(QStringLiteral("Календарный учебный график")), num(In.TermId), num(1)});
    // Runs on across the groups: with 20 periods the second group's rows begin at 21.
    int dateId = 1;
    // Worked out once, since all groups have the same periods; buildPlannerInstanceModel takes its
    // calendar from the same call.
    const std::vector<PlannerInstancePeriod> periods = In.Periods();
    for (const PlannerInstanceGroup &g : In.Groups) {
        for (const PlannerInstancePeriod &period : periods)
            rows.add("schedule_calendar_dates", "id, id_si, gid, date_from, date_to, process_id",
                     {num(dateId++), num(Calendar), num(g.Id), date(period.From), date(period.To), num(period.ProcessId)});
    }

    // BEGIN here and COMMIT at the end make the rows one transaction, so a failing INSERT leaves
    // no part of the instance behind.
    QString out = QStringLiteral("-- Planner benchmark instance: seed %1, %2 groups%3.\nBEGIN;\n")
                      .arg(In.Seed)
                      .arg(In.Size)
                      .arg(In.Realistic() ? QStringLiteral(", realistic") : QString());
    out += rows.sql();
    // Sequences past the explicit keys, so that rows added later get new ones.
    static const char *const Keys[][2] = {
        {"school_year", "xp_key"}, {"processes", "pid"}, {"eventtools", "typeid"}, {"terms", "trmid"}, {"periods", "lid"},
        {"cathedras", "idcathedra"}, {"people", "mid"}, {"cathedra_personnel", "cpid"}, {"rooms", "rid"},
        {"groupname", "gid"}, {"courses", "cid"}, {"curriculum_detail", "id_curr_detail"},
        {"curriculum_course", "id_curriculum_course"}, {"complex_thematic_planning", "id_ctp"},
        {"complex_thematic_planning_items", "id_ctpi"}, {"complex_thematic_planning_stream", "id_ctps"},
        {"complex_thematic_planning_stream_items", "id_ctpsi"},
        {"complex_thematic_planning_stream_items_groups", "id_ctpsig"},
        {"complex_thematic_planning_stream_groups", "id_ctpsg"}, {"complex_thematic_planning_stream_organizations", "id_ctpso"},
        {"schedule_teachers", "id_st"}, {"schedule_rooms", "id_sr"}, {"schedule_groups", "id_sg"},
        {"schedule_calendar", "id_si"}, {"schedule_calendar_dates", "id"}};
    // After setval to the largest key the next generated one follows it: a maximum of 500 gives
    // 501. An empty table has no maximum, so coalesce supplies 1 and its next key is 2. A table
    // that gets explicit keys above has to be listed in Keys, or later inserts would start from
    // numbers already taken.
    for (const auto &key : Keys)
        out += QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), coalesce((SELECT max(%2) FROM %1), 1));\n")
                   .arg(QString::fromLatin1(key[0]), QString::fromLatin1(key[1]));
    out += QStringLiteral("COMMIT;\n");
    // The script contains Cyrillic text, so whoever loads it has to read it as UTF-8.
    return out.toUtf8();
}

void writeInstanceSql(const PlannerInstance &Instance, const QString &FileName)
{
    QFile file(FileName);
    // The script is built before the file is opened, so an exception during the build leaves an
    // existing file as it was.
    const QByteArray bytes = plannerInstanceSql(Instance);
    // Opening truncates the old content. A write that takes fewer bytes than the whole script is
    // treated as a failure, just like an open that does not succeed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Не удалось записать файл %1").arg(FileName));
}
