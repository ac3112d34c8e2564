/*
 * Guards and carries out the change of a week's timetable variant, and drives the editor of one
 * qdm_weeks row. The free functions split the change in two: the Prepare functions look for
 * records that would lose their lesson and ask the user, while RunWeekVariantCarryOver has the
 * database move the records. The form keeps the same split: ValidateData asks and notes the agreed
 * changes in m_carryOvers, then SaveData replays them in one transaction with the row and its term
 * bindings. FWeekYear ties the form together: it picks the variants offered and the year node of
 * the Periods tree that follows the week's main variant.
 */
#include "xpWeeksEditFormUnit.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "DataSource.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "UnsavedRecordUnit.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxDBControls.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

namespace {

// A null result reads as 0, so "no row matched" and a real zero look alike. That suits the counts
// and the key lookups below, where 0 stands for "no such school year".
qint32 weeksEditInt(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, Sql);
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// Null becomes an empty string, which callers take as "nothing found": the overlap and duplicate
// checks in ValidateData test the result with isEmpty alone.
QString weeksEditText(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, Sql);
    return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
}

// A result list over a temporary table: read-only, nothing to add, edit,
// delete or copy; the caller waits until it is closed.
void weeksEditShowList(const QString &Table, const QString &Key, const QString &Caption, const QString &Sql)
{
    // The list reads its temporary table while it is open, so callers drop the table only after
    // this function has returned; ShowModal holds them until then.
    std::unique_ptr<TxpLookForm> list(CreateLookForm(Table, Key, nullptr, QString()));
    list->setWindowTitle(Caption);
    list->SetKeyField(Key);
    list->SetSQL(Sql);
    list->AutoRefresh = true;
    list->SetReferenceMode();
    list->HiddenButtons |= 8;
    list->ShowModal();
}

// The tables of one timetable kind.
struct TWeekVariantTables
{
    // Each member is a piece of SQL that weekVariantSql pastes into a statement as it stands,
    // without quoting. Keep them constants in the source and let no user input reach them.
    const char *Lessons;
    const char *Grades;
    const char *Homework;
    const char *Topics;
    const char *Courses;
    // The two kinds key their courses differently: s1.cid is joined to courses.cid for the main
    // timetable and to xp_courses.xp_key for the other. CourseName and GroupKey differ for the
    // same reason.
    const char *CourseKey;
    const char *CourseName;
    const char *Groups;
    const char *GroupKey;
    const char *Themes;
    // The join condition that decides whether a lesson has a twin. It relies on the aliases s1 for
    // the old lesson and s2 for the new one, so a query that uses it must name its tables that
    // way.
    const char *Match;
    // The selects alias this column as hwid, and HomeworkText as text, so one list query over
    // tmp_homeworks serves both kinds although the source columns have different names.
    const char *HomeworkKey;
    const char *HomeworkText;
};

// "s2" matches "s1" in the new variant.
const TWeekVariantTables WeekVariantMain = {
    "qdm_schedule", "qdm_sh_grades", "qdm_homework", "qdm_schedule_modules", "courses", "cid", "title",
    "groupname", "gid", "organizations",
    "s2.day_of_week = s1.day_of_week and s2.period = s1.period and s2.gid = s1.gid and s2.cid = s1.cid "
    "and coalesce(s2.xp_part, 0) = coalesce(s1.xp_part, 0)",
    "hwid", "text"};
// Filled by position, so the values must keep the order of the struct. The match here has no
// xp_part term: two lessons with the same day, period, group and course are twins whatever else
// differs.
const TWeekVariantTables WeekVariantDo = {
    "qdm_do_schedule", "qdm_do_sh_grades", "qdm_do_homework", "qdm_do_schedule_modules", "xp_courses", "xp_key", "name",
    "xp_group", "xp_key", "xp_do_organizations",
    "s2.day_of_week = s1.day_of_week and s2.period = s1.period and s2.gid = s1.gid and s2.cid = s1.cid",
    "id", "task"};

// Calendar date of a lesson, for queries that alias qdm_weeks as w and the lesson as s1. With
// day_start 0 a lesson of day_of_week 3 falls 3 - 1 - 0 = 2 days after wstart_date; in a short
// week with day_start 2 it falls on 3 - 1 - 2 = 0 days after, the first day. A week with no
// day_start stored takes it from its start date. Where s1 found no row the date is null.
const char *const WeekLessonDate =
    "w.wstart_date + (s1.day_of_week - 1 - coalesce(w.day_start, weekday(w.wstart_date)))";

// Builds a statement in two passes: the names in braces are replaced first, then the numbers are
// formatted in. For the second kind "{lessons} s1" turns into "qdm_do_schedule s1". A new
// placeholder needs both a member in TWeekVariantTables and a replace line here, otherwise the
// braces reach the database.
QString weekVariantSql(const char *Text, const TWeekVariantTables &T, qint32 Week, qint32 Old, qint32 New)
{
    QString s = QString::fromUtf8(Text);
    s.replace(QStringLiteral("{lessons}"), QString::fromLatin1(T.Lessons));
    s.replace(QStringLiteral("{grades}"), QString::fromLatin1(T.Grades));
    s.replace(QStringLiteral("{homework}"), QString::fromLatin1(T.Homework));
    s.replace(QStringLiteral("{hwkey}"), QString::fromLatin1(T.HomeworkKey));
    s.replace(QStringLiteral("{hwtext}"), QString::fromLatin1(T.HomeworkText));
    s.replace(QStringLiteral("{topics}"), QString::fromLatin1(T.Topics));
    s.replace(QStringLiteral("{courses}"), QString::fromLatin1(T.Courses));
    s.replace(QStringLiteral("{ckey}"), QString::fromLatin1(T.CourseKey));
    s.replace(QStringLiteral("{cname}"), QString::fromLatin1(T.CourseName));
    s.replace(QStringLiteral("{groups}"), QString::fromLatin1(T.Groups));
    s.replace(QStringLiteral("{gkey}"), QString::fromLatin1(T.GroupKey));
    s.replace(QStringLiteral("{themes}"), QString::fromLatin1(T.Themes));
    s.replace(QStringLiteral("{match}"), QString::fromLatin1(T.Match));
    s.replace(QStringLiteral("{date}"), QString::fromLatin1(WeekLessonDate));
    // The arguments are addressed by index because the texts repeat them: %0:d is the week, %1:d
    // the old variant, %2:d the new one. Changing this order would silently swap the variants in
    // each query.
    return xp::format(s, {Week, Old, New});
}

// Shared by the group and the individual check. It is a plain char constant with Cyrillic text, so
// users convert it with fromUtf8; fromLatin1 would garble it.
const char *const WeekGradeWarning = "По несовпадающим занятиям есть оценки.";

// Tells whether the change may go on, without touching permanent tables. Grades are a hard stop,
// homework and topics are left to the user. Graded is set to true only on the hard stop, which
// lets a caller tell that refusal from a "no" given in a dialog.
bool prepareMainOrDo(qint32 Week, qint32 Old, qint32 New, const TWeekVariantTables &T, bool *Graded)
{
    TxpDataModule &dm = dataModule();
    // 1. Graded lessons of the old variant without a twin in the new one.
    dm.ExecuteSQL(QStringLiteral("drop table if exists diff_sheids"));
    // The left join with "s2.sheid is null" keeps the old lessons that found no twin. Grouping by
    // course, group and date folds several lessons into one line: two graded periods of one course
    // and group on one day show once, under the larger sheid, which serves as the key of the list.
    // The table is dropped beforehand because a temporary table lives as long as the session and a
    // leftover would make the create fail.
    dm.ExecuteSQL(weekVariantSql(
        "create temporary table diff_sheids as \r\n"
        "select cast(max(s1.sheid) as integer) as sheid, \r\n"
        "cast(concat(c.{cname}, ', ', n.name) as varchar(255)) as Title, cast({date} as date) as JDate \r\n"
        "from {lessons} s1 \r\n"
        "join qdm_weeks w on w.week_id = %0:d \r\n"
        "left join {lessons} s2 on s2.sh_var_id = %2:d and {match} \r\n"
        "left join {courses} c on c.{ckey} = s1.cid \r\n"
        "left join {groups} n on n.{gkey} = s1.gid \r\n"
        "where s1.sh_var_id = %1:d and s2.sheid is null \r\n"
        "and exists (select 1 from {grades} g where g.sheid = s1.sheid and g.week_id = %0:d) \r\n"
        "group by c.{cname}, n.name, 3",
        T, Week, Old, New));
    // The table is counted first, so the usual case with no conflict shows no window. On a
    // conflict the list is for information only: closing it still refuses the change.
    if (weeksEditInt(QStringLiteral("select count(*) from diff_sheids")) > 0) {
        ShowWarning(QString::fromUtf8(WeekGradeWarning) + QStringLiteral("\r\n") + QStringLiteral("Невозможно изменить вариант расписания."));
        weeksEditShowList(QStringLiteral("diff_sheids"), QStringLiteral("sheid"), QStringLiteral("Имеются оценки"),
                          QStringLiteral("select sheid, Title as \"Предмет, группа\", JDate as \"Дата\" from diff_sheids"));
        dm.ExecuteSQL(QStringLiteral("drop table if exists diff_sheids"));
        // The pointer is optional; callers not interested in the reason pass none.
        if (Graded)
            *Graded = true;
        return false;
    }

    // 2. Homework of the week on lessons that have no twin; a lesson of
    // another variant than the old one counts as without a twin.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_homeworks"));
    // The query starts from the homework, not from the lessons, so homework whose lesson row is
    // gone is listed too, with empty title and date. The test of the old variant sits in the join
    // to s2: moved to the where clause it would drop the rows without a lesson or with a lesson of
    // another variant instead of reporting them.
    dm.ExecuteSQL(weekVariantSql(
        "create temporary table tmp_homeworks as \r\n"
        "select h.{hwkey} as hwid, cast(c.{cname} as varchar(255)) as Title, n.name as name, cast({date} as date) as HWDate, \r\n"
        "h.{hwtext} as text \r\n"
        "from {homework} h \r\n"
        "join qdm_weeks w on w.week_id = %0:d \r\n"
        "left join {lessons} s1 on s1.sheid = h.sheid \r\n"
        "left join {lessons} s2 on s2.sh_var_id = %2:d and s1.sh_var_id = %1:d and {match} \r\n"
        "left join {courses} c on c.{ckey} = s1.cid \r\n"
        "left join {groups} n on n.{gkey} = s1.gid \r\n"
        "where h.week_id = %0:d and s2.sheid is null",
        T, Week, Old, New));
    // Stays true when no homework is affected, so neither question is asked in that case.
    bool go = true;
    // Two separate questions: the first only decides whether the list is shown, and its answer
    // does not affect the result. The second decides whether the change goes on.
    if (weeksEditInt(QStringLiteral("select count(*) from tmp_homeworks")) > 0) {
        if (ConfirmYesNo(QStringLiteral("По занятиям, отсутствующим в новом расписании введены домашние задания. Показать список?")))
            weeksEditShowList(QStringLiteral("tmp_homeworks"), QStringLiteral("hwid"),
                              QStringLiteral("Занятия с ДЗ, отсутствующие в новом расписании"),
                              QStringLiteral("select hwid, Title as \"Предмет\", name as \"Группа/подгруппа\", "
                                             "HWDate as \"Дата\", text as \"Задание\" from tmp_homeworks"));
        go = ConfirmYesNo(QStringLiteral("Заменить расписание?"));
    }
    // Dropped before the answer is looked at, so both the "yes" and the "no" path leave no table
    // behind.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_homeworks"));
    if (!go)
        return false;

    // 3. Lesson topics, tested the same way.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_schedule_modules"));
    // Works like the homework query, but on the topics of the week. The theme title comes through
    // a left join on module_id, so a topic whose theme is not found still counts and shows with an
    // empty theme.
    dm.ExecuteSQL(weekVariantSql(
        "create temporary table tmp_schedule_modules as \r\n"
        "select m.sh_mod_id, cast(c.{cname} as varchar(255)) as Title, n.name as name, cast({date} as date) as SMDate, \r\n"
        "o.title as theme \r\n"
        "from {topics} m \r\n"
        "join qdm_weeks w on w.week_id = %0:d \r\n"
        "left join {lessons} s1 on s1.sheid = m.sheid \r\n"
        "left join {lessons} s2 on s2.sh_var_id = %2:d and s1.sh_var_id = %1:d and {match} \r\n"
        "left join {courses} c on c.{ckey} = s1.cid \r\n"
        "left join {groups} n on n.{gkey} = s1.gid \r\n"
        "left join {themes} o on o.oid = m.module_id \r\n"
        "where m.week_id = %0:d and s2.sheid is null",
        T, Week, Old, New));
    // Reached only with go still true, as an earlier "no" has returned already. A user with both
    // homework and topics at stake therefore confirms twice, and each "no" is final.
    if (weeksEditInt(QStringLiteral("select count(*) from tmp_schedule_modules")) > 0) {
        if (ConfirmYesNo(QStringLiteral("По занятиям, отсутствующим в новом расписании заполнены темы. Показать список?")))
            weeksEditShowList(QStringLiteral("tmp_schedule_modules"), QStringLiteral("sh_mod_id"),
                              QStringLiteral("Занятия с заполненными темами, отсутствующие в новом расписании"),
                              QStringLiteral("select sh_mod_id, Title as \"Предмет\", name as \"Группа/подгруппа\", "
                                             "SMDate as \"Дата\", theme as \"Тема\" from tmp_schedule_modules"));
        go = ConfirmYesNo(QStringLiteral("Заменить расписание?"));
    }
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_schedule_modules"));
    return go;
}

} // namespace

// Picks the table set by Mode and leaves the work to prepareMainOrDo. Nothing is written to the
// week or its records; a true result only means that RunWeekVariantCarryOver may follow.
bool PrepareWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode, bool *Graded)
{
    // Reset before any branch, so the flag is defined on each way out, including modes that run no
    // check.
    if (Graded)
        *Graded = false;
    if (Mode == QLatin1String("Main"))
        return prepareMainOrDo(WeekId, OldVariant, NewVariant, WeekVariantMain, Graded);
    if (Mode == QLatin1String("DO"))
        return prepareMainOrDo(WeekId, OldVariant, NewVariant, WeekVariantDo, Graded);
    // A mode other than "Main" and "DO" passes without a check. That includes "Ind", whose records
    // are tested by PrepareIndWeekVariantChange.
    return true;
}

// The counterpart of prepareMainOrDo for the lessons of single learners. It keeps the same order,
// with grades as a hard stop and then a question about homework; topics are not looked at here.
bool PrepareIndWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant)
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QStringLiteral("drop table if exists diff_ind_sheids"));
    // The query starts from the grades of the week, so a graded lesson that belongs to a variant
    // other than the old one is reported as well. A twin must agree on learner, course, day,
    // period, part and teacher. Teachers are compared with "is not distinct from", since a plain
    // "=" is not true for two nulls and would report lessons without a teacher as lost. The lesson
    // date goes in as text through %3:s.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("create temporary table diff_ind_sheids as \r\n"
                       "select cast(max(s1.sheid) as integer) as sheid, \r\n"
                       "cast(concat(c.title, ', ', xp_f_get_mid_fio(s1.student_mid, 0)) as varchar(255)) as Title, \r\n"
                       "cast(%3:s as date) as JDate \r\n"
                       "from qdm_ind_sh_grades g \r\n"
                       "join qdm_weeks w on w.week_id = %0:d \r\n"
                       "join qdm_schedule_students s1 on s1.sheid = g.sheid \r\n"
                       "left join qdm_schedule_students s2 on s2.sh_var_id = %2:d and s1.sh_var_id = %1:d \r\n"
                       "  and s2.day_of_week = s1.day_of_week and s2.period = s1.period and s2.student_mid = s1.student_mid \r\n"
                       "  and s2.teacher1_mid is not distinct from s1.teacher1_mid \r\n"
                       "  and coalesce(s2.xp_part, 0) = coalesce(s1.xp_part, 0) and s2.cid = s1.cid \r\n"
                       "left join courses c on c.cid = s1.cid \r\n"
                       "where g.week_id = %0:d and s2.sheid is null \r\n"
                       "group by 2, s1.student_mid, 3"),
        {WeekId, OldVariant, NewVariant, QString::fromLatin1(WeekLessonDate)}));
    if (weeksEditInt(QStringLiteral("select count(*) from diff_ind_sheids")) > 0) {
        ShowWarning(QString::fromUtf8(WeekGradeWarning) + QStringLiteral("\r\n")
                    + QStringLiteral("Невозможно изменить вариант индивидуального расписания."));
        weeksEditShowList(QStringLiteral("diff_ind_sheids"), QStringLiteral("sheid"), QStringLiteral("Имеются оценки"),
                          QStringLiteral("select sheid, Title as \"Предмет, группа\", JDate as \"Дата\" from diff_ind_sheids"));
        dm.ExecuteSQL(QStringLiteral("drop table if exists diff_ind_sheids"));
        return false;
    }

    // Homework follows a lesson of the same learner whoever teaches it.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_ind_homeworks"));
    // The learner is taken from the lesson and, where the lesson row is missing, from the homework
    // itself, so each line can still name somebody. The tests on s1 and s2 stand in the joins for
    // the same reason as in the group query: rows without a match must survive to be reported.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("create temporary table tmp_ind_homeworks as \r\n"
                       "select h.id as hwid, cast(c.title as varchar(255)) as Title, \r\n"
                       "xp_f_get_mid_fio(coalesce(s1.student_mid, h.student_mid), 1) as Student_FIO, \r\n"
                       "cast(%3:s as date) as HWDate, h.task as text \r\n"
                       "from qdm_ind_homework h \r\n"
                       "join qdm_weeks w on w.week_id = %0:d \r\n"
                       "left join qdm_schedule_students s1 on s1.sheid = h.sheid \r\n"
                       "left join qdm_schedule_students s2 on s2.sh_var_id = %2:d and s1.sh_var_id = %1:d \r\n"
                       "  and s2.day_of_week = s1.day_of_week and s2.period = s1.period and s2.cid = s1.cid \r\n"
                       "  and s2.student_mid = s1.student_mid and coalesce(s2.xp_part, 0) = coalesce(s1.xp_part, 0) \r\n"
                       "left join courses c on c.cid = s1.cid \r\n"
                       "where h.week_id = %0:d and s2.sheid is null"),
        {WeekId, OldVariant, NewVariant, QString::fromLatin1(WeekLessonDate)}));
    bool go = true;
    // As for group homework, the first answer only opens the list and the second one sets the
    // result. With an empty table the function returns true without a dialog.
    if (weeksEditInt(QStringLiteral("select count(*) from tmp_ind_homeworks")) > 0) {
        if (ConfirmYesNo(QStringLiteral("По индивидуальным занятиям, отсутствующим в новом расписании введены домашние "
                                        "задания. Показать список?")))
            weeksEditShowList(QStringLiteral("tmp_ind_homeworks"), QStringLiteral("hwid"),
                              QStringLiteral("Занятия с ДЗ, отсутствующие в новом расписании"),
                              QStringLiteral("select hwid, Title as \"Предмет\", Student_FIO as \"ФИО\", "
                                             "HWDate as \"Дата\", text as \"Задание\" from tmp_ind_homeworks"));
        go = ConfirmYesNo(QStringLiteral("Заменить расписание?"));
    }
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_ind_homeworks"));
    return go;
}

// Runs the stored procedure of the mode and returns its complaints; an empty list means success.
// It opens no transaction of its own, so a caller that gets lines back has to leave its
// transaction uncommitted. An unknown mode returns an empty list without a call, which reads as
// success.
QStringList RunWeekVariantCarryOver(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode)
{
    QString routine;
    if (Mode == QLatin1String("Main"))
        routine = QStringLiteral("xp_upshift_week_schedule");
    else if (Mode == QLatin1String("DO"))
        routine = QStringLiteral("xp_upshift_do_week_schedule");
    else if (Mode == QLatin1String("Ind"))
        routine = QStringLiteral("xp_upshift_ind_week_schedule");
    else
        return {};
    TxpDataModule &dm = dataModule();
    // The arguments are positional for the procedure: week, old variant, new variant.
    dm.ExecuteSQL(xp::format(QStringLiteral("call %s(%d, %d, %d)"), {routine, WeekId, OldVariant, NewVariant}));
    QStringList lines;
    // Read only after the call, over the same data module: each row of ErrMsg becomes one line of
    // the result.
    std::unique_ptr<TqdmQuery> errors = dm.CreateDataSetFromSQL(QStringLiteral("select ErrMessage from ErrMsg"));
    for (errors->First(); !errors->Eof(); errors->Next())
        lines << errors->FieldByName(QStringLiteral("ErrMessage"))->AsString();
    return lines;
}

// Carries the records over and runs the caller's own statement in one transaction, so the two take
// effect together. The result is empty on success; otherwise it holds the lines for
// ShowWeekVariantCarryOverErrors. No question is asked here, so the matching Prepare function
// should have returned true before.
QStringList ChangeWeekVariant(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode,
                              const QString &Apply)
{
    TxpDataModule &dm = dataModule();
    TxpTransaction transaction(dm);
    const QStringList lines = RunWeekVariantCarryOver(WeekId, OldVariant, NewVariant, Mode);
    // Leaves before Commit: the transaction object goes out of scope uncommitted and Apply is not
    // run.
    if (!lines.isEmpty())
        return lines;
    // A blank Apply means there is nothing to add to the carry-over. The two Check functions below
    // use it that way.
    if (!Apply.trimmed().isEmpty())
        dm.ExecuteSQL(Apply);
    transaction.Commit();
    return {};
}

// Puts the heading and the messages into one report, one message per line, so two errors make a
// text of three lines. Meant for a non-empty list; an empty one would show the heading alone.
void ShowWeekVariantCarryOverErrors(const QStringList &Lines)
{
    QString text = QStringLiteral("Не удалось заменить расписание:");
    for (const QString &line : Lines)
        text += QStringLiteral("\r\n") + line;
    ShowErrorReport(text);
}

// The whole change in one call, with its own dialogs: questions first, then the carry-over, which
// is committed before the function returns. A false result covers both a refusal and a failed
// procedure, and the user has been told in either case. For other modes it returns true and does
// nothing.
bool CheckWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode)
{
    if (Mode != QLatin1String("Main") && Mode != QLatin1String("DO"))
        return true;
    if (!PrepareWeekVariantChange(WeekId, OldVariant, NewVariant, Mode))
        return false;
    // Apply is empty, so the transaction holds just the carry-over and is closed on return. A
    // caller that must store something together with it should use ChangeWeekVariant with a
    // statement instead.
    const QStringList errors = ChangeWeekVariant(WeekId, OldVariant, NewVariant, Mode, QString());
    if (errors.isEmpty())
        return true;
    ShowWeekVariantCarryOverErrors(errors);
    return false;
}

// The same sequence for individual lessons. It has its own function because its check compares
// learners and teachers rather than groups; from ChangeWeekVariant on the path is shared.
bool CheckIndWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant)
{
    if (!PrepareIndWeekVariantChange(WeekId, OldVariant, NewVariant))
        return false;
    const QStringList errors = ChangeWeekVariant(WeekId, OldVariant, NewVariant, QStringLiteral("Ind"), QString());
    if (errors.isEmpty())
        return true;
    ShowWeekVariantCarryOverErrors(errors);
    return false;
}

// --- the weeks editor

namespace {

// Day counts below 100 from 30.12.1899 are no date the user entered.
bool weeksEditDateSet(const QDate &D)
{
    // An empty date held as a number near zero shows up as a day close to 30.12.1899. The first
    // date accepted is 09.04.1900, exactly 100 days later; 08.04.1900 still counts as empty.
    return D.isValid() && QDate(1899, 12, 30).daysTo(D) >= 100;
}

// Null becomes an invalid QDate. Two invalid dates compare equal, so ConstraintMessage does not
// see a change where the stored and the edited date are both empty.
QDate weeksEditQueryDate(TqdmQuery &Q, const QString &Name)
{
    TField *f = Q.FieldByName(Name);
    return f->IsNull() ? QDate() : f->AsDateTime().date();
}

} // namespace

// The base is constructed in its deferred form and completed by FinishCreate only after buildUi.
// The order matters: the overrides of this class use Periods, Button1 and the lookup, which do not
// exist until buildUi has run.
TxpWeeksEditForm::TxpWeeksEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpWeeksEditForm::~TxpWeeksEditForm()
{
    // The data source is a child of the form and is deleted by the QObject base, after the members
    // are gone. The query is owned by a member pointer and dies earlier, so the link is cut first;
    // otherwise the source would hold a dangling dataset.
    if (dsShVar)
        dsShVar->SetDataSet(nullptr);
    // The tree's records go with it; no event may reach a half-gone form.
    if (Periods) {
        Periods->OnGetText = nullptr;
        Periods->OnNewText = nullptr;
        Periods->OnEditing = nullptr;
        Periods->OnCreateEditor = nullptr;
    }
}

void TxpWeeksEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpWeeksEditForm"));
    setWindowTitle(QStringLiteral("Недели"));
    Table->SetTableName(QStringLiteral("qdm_weeks"));
    Table->KeyField = QStringLiteral("week_id");

    // FillVariants replaces the element with index 4, the where line, each time the year changes.
    // Lines added or removed above it would shift that index and overwrite another part of the
    // query. The union adds a row with a null key for "not set"; its date of 1913 sorts it ahead
    // of later years.
    m_shVarLines = QStringList{
        QStringLiteral("select v.sh_var_id, cast(left(concat(v.sh_var_name, ' (', y.name, ') ', m.gen_timestamp::text), 250) "
                       "as varchar(250)) as sh_var_name, y.begdate, m.gen_timestamp"),
        QStringLiteral("from qdm_schedule_variants v"),
        QStringLiteral("left join school_year y on y.xp_key = v.s_year_id"),
        QStringLiteral("left join qdm_schedule_variants_master m on m.f_qdm_schedule_variants_master = "
                       "v.f_qdm_schedule_variants_master"),
        QStringLiteral("where y.xp_key = 0"),
        QStringLiteral("union all"),
        QStringLiteral("select null, cast('<Не задан>' as varchar(250)), cast('1913-01-01' as date), null"),
        QStringLiteral("order by 3, 4, 2")};
    // Created without a connection and left closed; FillVariants assigns the connection and opens
    // it. Nothing is written through it, the lookup only reads its key and name.
    qdmqryShVar = std::make_unique<TqdmQuery>();
    qdmqryShVar->ReadOnly = true;
    dsShVar = new TDataSource(this);
    dsShVar->SetDataSet(qdmqryShVar.get());

    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    // The helpers capture row and grid by reference, which is fine because they are used only
    // inside this method. Each call takes the next grid row, so the order of the calls below is
    // the order on screen.
    auto add = [&](const QString &Caption, QWidget *Editor) {
        grid->addWidget(new QLabel(Caption, ClientPanel), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(Editor, row, 1);
        ++row;
    };
    auto text = [&](TcxDBTextEdit *&Edit, const char *Name, const char *Field, const QString &Caption) {
        Edit = new TcxDBTextEdit(ClientPanel);
        Edit->setObjectName(QString::fromLatin1(Name));
        Edit->SetDataSource(DataSource);
        Edit->SetDataField(QString::fromLatin1(Field));
        add(Caption, Edit);
    };
    auto date = [&](TcxDBDateEdit *&Edit, const char *Name, const char *Field, const QString &Caption) {
        Edit = new TcxDBDateEdit(ClientPanel);
        Edit->setObjectName(QString::fromLatin1(Name));
        Edit->SetDataSource(DataSource);
        Edit->SetDataField(QString::fromLatin1(Field));
        // The dates come from the weeks directory's generation: shown only.
        Edit->setEnabled(false);
        // Both date editors share one handler, named after the start date. A change of the end
        // date therefore also recomputes the end, the year and the tree from the start date.
        Edit->Properties()->setOnChange([this](QObject *) {
            Guard(QStringLiteral("cxdbdateStartPropertiesChange"), [this] { cxdbdateStartPropertiesChange(); });
        });
        add(Caption, Edit);
    };
    text(cxdbedtWeekName, "cxdbedtWeekName", "week_name", QStringLiteral("Неделя"));
    date(cxdbdateStart, "cxdbdateStart", "wstart_date", QStringLiteral("Начало недели"));
    date(cxdbdateEnd, "cxdbdateEnd", "wend_date", QStringLiteral("Конец недели"));
    text(edtNum, "edtNum", "calendar_name", QStringLiteral("Календарная неделя"));
    text(cxdbedtWeekComment, "cxdbedtWeekComment", "week_comment", QStringLiteral("Примечание"));
    cxdblookupShVar = new TcxDBLookupComboBox(ClientPanel);
    cxdblookupShVar->setObjectName(QStringLiteral("cxdblookupShVar"));
    cxdblookupShVar->SetDataSource(DataSource);
    cxdblookupShVar->SetDataField(QStringLiteral("sh_var_id"));
    cxdblookupShVar->SetLookupSource(dsShVar);
    cxdblookupShVar->setKeyField(QStringLiteral("sh_var_id"));
    cxdblookupShVar->setListField(QStringLiteral("sh_var_name"));
    // A new main variant is copied into the tree at once, because the week's own year shows the
    // same value there and cannot be edited in its cell.
    cxdblookupShVar->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cxdblookupShVarChange"), [this] { cxdblookupShVarChange(); });
    });
    add(QStringLiteral("Вар-т расписания"), cxdblookupShVar);

    grid->addWidget(new QLabel(QStringLiteral("Уч. периоды:"), ClientPanel), row++, 0, 1, 2);
    Periods = new TVirtualStringTree(ClientPanel);
    Periods->setObjectName(QStringLiteral("Periods"));
    Periods->setColumnCount(3);
    Periods->setHeaderLabels({QStringLiteral("Уч. период"), QStringLiteral("Вариант расписания"), QStringLiteral("№ в году")});
    Periods->setColumnWidth(0, 150);
    Periods->setColumnWidth(1, 200);
    Periods->setColumnWidth(2, 80);
    Periods->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::DoubleClicked);
    // Off until there are dates to build from: LoadData turns it on for a stored week, the date
    // handler for a new one.
    Periods->setEnabled(false);
    Periods->OnGetText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) { PeriodsGetText(n, c, t); };
    Periods->OnNewText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, const QString &t) {
        Guard(QStringLiteral("PeriodsNewText"), [&] { PeriodsNewText(n, c, t); });
    };
    Periods->OnEditing = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, bool &a) { PeriodsEditing(n, c, a); };
    // Supplies a combo box for the variant column only. Its list is read anew for each edit,
    // limited to the variants of the year whose node is edited. node->Id is a year key here
    // because PeriodsEditing admits year nodes alone; on a term node the same field holds a term
    // key.
    Periods->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c) -> std::shared_ptr<IVTEditLink> {
        if (c != 1)
            return nullptr;
        auto *node = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(n);
        // Shared with the callback below, which captures it by value. The list must live as long
        // as the editor link, since the chosen position is translated back into a variant key
        // through it after this function has returned.
        auto items = std::make_shared<TStringList>();
        dataModule().SetItemsFromSQL(items.get(),
                                      xp::format(QStringLiteral("select sh_var_id, sh_var_name from qdm_schedule_variants "
                                                                "where s_year_id = %d order by sh_var_name"),
                                                 {node->Id}),
                                      false, false);
        auto link = TVirtualEditComboLink::CreateFromList(
            *items,
            [this, items](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QWidget *Editor) {
                auto *combo = qobject_cast<QComboBox *>(Editor);
                auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(Node);
                // The combo position doubles as the position in items. A missing combo or no
                // selection gives -1, which stores variant 0 and an empty name; 0 in the bindings
                // later reads back as "use the main variant of the week".
                const int i = combo ? combo->currentIndex() : -1;
                d->VariantId = i >= 0 && i < items->Count() ? qint32(xp::objectToInt(items->Objects(i))) : 0;
                d->VariantName = i >= 0 && i < items->Count() ? items->Strings(i) : QString();
                // The tree is not bound to a table field, so the form learns of the edit only
                // through this call.
                MarkChanged();
            },
            true);
        if (link->Combo())
            link->Combo()->setMaxVisibleItems(500);
        return link;
    };
    grid->addWidget(Periods, row++, 0, 1, 2);

    Button1 = new TAdvGlowButton(ClientPanel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("Очиcтить"));
    // In a dialog Qt may let the Enter key press an auto-default button. This one deletes records,
    // so it reacts only when it is pressed itself.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button1Click"), [this] { Button1Click(); }); });
    grid->addWidget(Button1, row++, 0, 1, 2, Qt::AlignLeft);
    resize(520, 520);
}

// An unsaved week answers 0. The checks in ValidateData use "week_id <> 0" with it, which excludes
// no stored week, so a new week is compared with all of them.
qint32 TxpWeeksEditForm::weekKey() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

// A closed table, an unknown field and a null value all give an empty variant. Callers need only
// one test, but a misspelt field name shows up as "no value" rather than as an error.
QVariant TxpWeeksEditForm::fieldValue(const char *Name) const
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return !f || f->IsNull() ? QVariant() : f->AsVariant();
}

// As fieldValue, with an invalid QDate for "no value"; BuildTree and ValidateData test for exactly
// that.
QDate TxpWeeksEditForm::fieldDate(const char *Name) const
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return !f || f->IsNull() ? QDate() : f->AsDateTime().date();
}

// Reloads the variants offered for the main timetable. FWeekYear has to be set before the call, as
// it alone selects the rows; this is why LoadData builds the tree first.
void TxpWeeksEditForm::FillVariants()
{
    qdmqryShVar->Close();
    qdmqryShVar->SetConnection(dataModule().qdmConnection());
    // Index 4 is the where line laid down in buildUi. Without a year, at 0, the query normally
    // leaves just the "not set" row of the union.
    m_shVarLines[4] = QStringLiteral("where y.xp_key = ") + QString::number(FWeekYear);
    const QString sql = m_shVarLines.join(QStringLiteral("\r\n"));
    qdmqryShVar->SetSQL(sql);
    TLogSystem::GetLogger(QStringLiteral("data"))->Log(1, QStringLiteral("TxpWeeksEditForm.FillVariants: ") + QStringLiteral("\r\n") + sql);
    qdmqryShVar->Open();
    cxdblookupShVar->setEnabled(FParamYear == FWeekYear);
}

// The opener's school year; a form opened without one is an opener's fault.
qint32 TxpWeeksEditForm::yearParam() const
{
    const QString name = QStringLiteral("YearID");
    if (!hasParam(name))
        throw Exception(QStringLiteral("Не найден параметр ") + name);
    return getParam(name);
}

// No tree is built here, as a new record has no dates to find periods with. The lookup and the
// tree wait for cxdbdateStartPropertiesChange, which runs once a full start date is present.
void TxpWeeksEditForm::NewData()
{
    TxpEditForm::NewData();
    FParamYear = yearParam();
    cxdblookupShVar->setEnabled(false);
    Periods->setEnabled(false);
    FillVariants();
}

// For a stored week BuildTree also finds FWeekYear, and FillVariants needs it, so their order must
// stay. The tree is cleared rather than kept, since nodes of a previously shown week must not be
// mixed in.
void TxpWeeksEditForm::LoadData()
{
    TxpEditForm::LoadData();
    FParamYear = yearParam();
    BuildTree(false, fieldDate("wstart_date"), fieldDate("wend_date"), false);
    FillVariants();
    cxdblookupShVar->setEnabled(true);
    Periods->setEnabled(true);
}

void TxpWeeksEditForm::SetReadOnly()
{
    // The base goes first so that the state it settles is the one read here. Either read-only flag
    // is enough to block the button.
    TxpEditForm::SetReadOnly();
    // The clean-up deletes journal records of the whole database.
    Button1->setEnabled(!ReadOnly && !Table->ReadOnly);
}

// Derives everything that depends on the start date, in a fixed order: end date, school year,
// variant list, tree. The check for null editors is needed because the first editor is wired up in
// buildUi before the second exists.
void TxpWeeksEditForm::cxdbdateStartPropertiesChange()
{
    if (!cxdbdateStart || !cxdbdateEnd)
        return;
    const QString text = cxdbdateStart->text();
    const QDate start = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    // The text passes through incomplete values while it is typed. Only the full form of ten
    // characters starts the queries: "01.09.2025" passes, "1.9.2025" with its eight characters
    // does not.
    if (text.size() != 10 || !start.isValid())
        return;
    const QString literal = SqlDateLiteral(start);
    QVariant end;
    dataModule().GetValueFromSQL(end, QStringLiteral("select xp_fget_week_end(") + literal + QStringLiteral(")"));
    // The field is written only while the record is being edited or inserted, since a dataset in
    // browse state does not accept values. The database may return a date with or without a time,
    // and both forms are handled.
    if ((Table->State() == dsEdit || Table->State() == dsInsert) && !xp::varIsEmptyOrNull(end))
        Table->FieldByName(u"wend_date")->SetAsDateTime(end.toDateTime().isValid() ? end.toDateTime()
                                                                                  : QDateTime(end.toDate(), QTime()));
    // First choice is the school year whose span holds the date, else the year of a term that
    // does. Limits from term_limits take precedence over the term's own dates, and the outer
    // coalesce gives 0 if neither is found.
    FParamYear = weeksEditInt(
        QStringLiteral("select coalesce((select min(xp_key) from school_year where ") + literal
        + QStringLiteral(" between begdate and enddate), (select min(t.year) from vw_terms t left join term_limits l "
                         "on l.trmid = t.trmid where ")
        + literal + QStringLiteral(" between coalesce(l.period_start, t.term_begin) and coalesce(l.period_finish, t.term_end)), 0)"));
    const qint32 year = weeksEditInt(QStringLiteral("select min(xp_key) from school_year where ") + literal
                                     + QStringLiteral(" between begdate and enddate"));
    // With a matching school year both variables hold the same smallest key; without one FWeekYear
    // takes the term's year. If the date lies in no school year but in a term of year 12, both
    // become 12.
    FWeekYear = year ? year : FParamYear;
    FillVariants();
    cxdblookupShVar->setEnabled(true);
    Periods->setEnabled(true);
    // Keep is true, so variants and numbers already chosen in the year nodes survive a date change
    // while the terms below are rebuilt. The end date is read from the editor, which is why
    // wend_date had to be set above.
    BuildTree(true, cxdbdateStart->Date(), cxdbdateEnd->Date(), IsNewRecord());
}

// Rebuilds the tree of years, terms and periods that touch the week. One query returns the rows
// sorted by year, then term, and the loop opens a new node whenever the key changes. If either
// date is unset it returns at once, leaving the tree and FWeekYear as they were.
void TxpWeeksEditForm::BuildTree(bool Keep, const QDate &Start, const QDate &End, bool NewWeek)
{
    if (!weeksEditDateSet(Start) || !weeksEditDateSet(End))
        return;
    const QString s = SqlDateLiteral(Start);
    const QString e = SqlDateLiteral(End);
    QString sql;
    if (!NewWeek) {
        // Picks the main school year of a stored week: among the main years overlapping it, one
        // with a term in that week comes first, then the earliest. The query uses the dates stored
        // in qdm_weeks, not the Start and End passed in. No match gives 0.
        FWeekYear = weeksEditInt(xp::format(
            QStringLiteral("select y.xp_key from qdm_weeks w \r\n"
                           "join school_year y on y.main is null and periodoverlaps(y.begdate, y.enddate, w.wstart_date, w.wend_date) \r\n"
                           "where w.week_id = %d \r\n"
                           "order by (exists (select 1 from vw_terms t join school_year ty on ty.xp_key = t.year \r\n"
                           "  where coalesce(ty.main, ty.xp_key) = y.xp_key \r\n"
                           "  and periodoverlaps(t.term_begin, t.term_end, w.wstart_date, w.wend_date))) desc, y.begdate, y.xp_key \r\n"
                           "limit 1"),
            {weekKey()}));
        const QString mainVariant = VariantAsSQLOrNull(fieldValue("sh_var_id"));
        // Terms of a dependent year are shown under their main year through coalesce(ty.main,
        // ty.xp_key). The variant is the one stored for the term if it is not 0, else the week's
        // main one: stored 0 with main 7 shows 7, stored 9 shows 9. The join to term_limits gives
        // one row per limit, or a single row with a null trimid for a term without limits.
        sql = xp::format(
            QStringLiteral("select l.id as trimid, t.trmid, t.title, my.xp_key as idyear, my.name as yname, \r\n"
                           "coalesce(l.period_start, t.term_begin) as term_begin, coalesce(l.period_finish, t.term_end) as term_end, \r\n"
                           "coalesce(nullif(tw.sh_var_id, 0), %3:s) as sh_var_id, v.sh_var_name, tw.num \r\n"
                           "from vw_terms t \r\n"
                           "join school_year ty on ty.xp_key = t.year \r\n"
                           "join school_year my on my.xp_key = coalesce(ty.main, ty.xp_key) \r\n"
                           "left join term_limits l on l.trmid = t.trmid \r\n"
                           "left join term_weeks tw on tw.week_id = %0:d and tw.trmid = t.trmid \r\n"
                           "left join qdm_schedule_variants v on v.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), %3:s) \r\n"
                           "where periodoverlaps(t.term_begin, t.term_end, %1:s, %2:s) \r\n"
                           "or exists (select 1 from term_limits x where x.trmid = t.trmid \r\n"
                           "  and periodoverlaps(x.period_start, x.period_finish, %1:s, %2:s)) \r\n"
                           "order by my.begdate, my.enddate, my.xp_key, t.term_begin, t.term_end, t.title, t.trmid, 6, 7, 1"),
            {weekKey(), s, e, mainVariant});
    } else {
        // Returns the same column names as the query above so that one loop can read both. A new
        // week has no bindings yet, hence the null variant and number 0. Here a term stands under
        // its own year and is not moved to a main one.
        sql = xp::format(
            QStringLiteral("select l.id as trimid, t.trmid, t.title, ty.xp_key as idyear, ty.name as yname, \r\n"
                           "coalesce(l.period_start, t.term_begin) as term_begin, coalesce(l.period_finish, t.term_end) as term_end, \r\n"
                           "cast(null as integer) as sh_var_id, cast(null as varchar) as sh_var_name, 0 as num \r\n"
                           "from vw_terms t \r\n"
                           "join school_year ty on ty.xp_key = t.year \r\n"
                           "left join term_limits l on l.trmid = t.trmid \r\n"
                           "where periodoverlaps(t.term_begin, t.term_end, %0:s, %1:s) \r\n"
                           "or exists (select 1 from term_limits x where x.trmid = t.trmid \r\n"
                           "  and periodoverlaps(x.period_start, x.period_finish, %0:s, %1:s)) \r\n"
                           "order by ty.begdate, ty.enddate, ty.xp_key, t.term_begin, t.term_end, t.title, t.trmid, 6, 7, 1"),
            {s, e});
    }

    Periods->BeginUpdate();
    // Keeping removes only what lies under the year nodes. A year that no longer occurs stays as
    // an empty node; BindingBatch works through terms, so such a node writes nothing.
    if (Keep) {
        for (PVirtualNode y = Periods->GetFirstChild(nullptr); y; y = Periods->GetNextSibling(y))
            Periods->DeleteChildren(y);
    } else {
        Periods->Clear();
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    PVirtualNode yearNode = nullptr;
    PVirtualNode termNode = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 year = q->FieldByName(QStringLiteral("idyear"))->AsInteger();
        const qint32 term = q->FieldByName(QStringLiteral("trmid"))->AsInteger();
        // Comparing with the previous node is enough because the rows arrive sorted by year.
        // Without the "order by" a year could be opened several times.
        if (!yearNode || TVirtualStringTree::GetNodeData<TWeekPeriodNode>(yearNode)->Id != year) {
            yearNode = nullptr;
            // A kept year is looked up by key and reused as it is. Its variant and number are not
            // read from the row, which is how the user's edits outlast the rebuild.
            if (Keep)
                for (PVirtualNode y = Periods->GetFirstChild(nullptr); y; y = Periods->GetNextSibling(y))
                    if (TVirtualStringTree::GetNodeData<TWeekPeriodNode>(y)->Id == year) {
                        yearNode = y;
                        break;
                    }
            if (!yearNode) {
                yearNode = Periods->AddChild(nullptr);
                auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(yearNode);
                d->Kind = 0;
                d->Id = year;
                d->Caption = q->FieldByName(QStringLiteral("yname"))->AsString();
                // Taken from the first row of the year. The tree holds one variant and one number
                // per year, so later rows with other values do not change them, and saving writes
                // the year's values to each of its terms.
                d->VariantId = q->FieldByName(QStringLiteral("sh_var_id"))->AsInteger();
                d->VariantName = q->FieldByName(QStringLiteral("sh_var_name"))->AsString();
                d->Num = q->FieldByName(QStringLiteral("num"))->AsInteger();
            }
            // Forces a term node under the new year; otherwise the next period could be added
            // below the previous year's last term.
            termNode = nullptr;
        }
        if (!termNode || TVirtualStringTree::GetNodeData<TWeekPeriodNode>(termNode)->Id != term) {
            termNode = Periods->AddChild(yearNode);
            auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(termNode);
            d->Kind = 1;
            d->Id = term;
            d->Caption = q->FieldByName(QStringLiteral("title"))->AsString();
        }
        // Each row gives one period node. A term without limits gets one as well, with the term's
        // own dates and no limit key, and BindingBatch passes over periods whose Id is not above
        // 0.
        PVirtualNode period = Periods->AddChild(termNode);
        auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(period);
        d->Kind = 2;
        d->Id = q->FieldByName(QStringLiteral("trimid"))->AsInteger();
        d->Begin = weeksEditQueryDate(*q, QStringLiteral("term_begin"));
        d->End = weeksEditQueryDate(*q, QStringLiteral("term_end"));
        d->Caption = xp::format(QStringLiteral("%s - %s"), {d->Begin.toString(QStringLiteral("dd.MM.yyyy")),
                                                            d->End.toString(QStringLiteral("dd.MM.yyyy"))});
    }
    // Copies the computed texts into the items after the data is complete. Going through
    // PeriodsGetText keeps one rule for what a cell shows.
    for (PVirtualNode n = Periods->GetFirst(); n; n = Periods->GetNext(n)) {
        for (int c = 0; c < 3; ++c) {
            QString t;
            PeriodsGetText(n, c, t);
            n->setText(c, t);
        }
        Periods->SetExpanded(n, true);
    }
    Periods->EndUpdate();
}

// Variant and number belong to year nodes (Kind 0), so terms and periods leave these columns
// empty. A number of 0 means "not numbered" and shows as blank.
void TxpWeeksEditForm::PeriodsGetText(PVirtualNode Node, TColumnIndex Column, QString &Text)
{
    const auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(Node);
    if (!d)
        return;
    switch (Column) {
    case 0:
        Text = d->Caption;
        break;
    case 1:
        Text = d->Kind == 0 ? d->VariantName : QString();
        break;
    case 2:
        Text = d->Kind == 0 && d->Num > 0 ? QString::number(d->Num) : QString();
        break;
    default:
        Text.clear();
    }
}

void TxpWeeksEditForm::PeriodsEditing(PVirtualNode Node, TColumnIndex Column, bool &Allowed)
{
    const auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(Node);
    // In the week's own year the variant cell is locked, because that value is set through the
    // lookup above the tree. In other years it may be chosen freely; the number may be edited in
    // each year.
    Allowed = d && d->Kind == 0 && ((Column == 1 && d->Id != FWeekYear) || Column == 2);
}

void TxpWeeksEditForm::PeriodsNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(Node);
    if (!d)
        return;
    if (Column == 0) {
        d->Caption = Text;
    } else if (Column == 1) {
        // Only the name changes here. The key that is saved comes from the combo callback set up
        // in buildUi.
        d->VariantName = Text;
    } else if (Column == 2) {
        bool ok = false;
        const int n = Text.trimmed().toInt(&ok);
        // Text that is no number leaves the old value: "abc" typed over 5 keeps 5, while "0" is
        // accepted and shows as blank.
        if (ok)
            d->Num = n;
        const bool tracking = TrackChanges;
        TrackChanges = false;
        // Writes the cell back from the stored number, so rejected input disappears. TrackChanges
        // is off meanwhile, as this is a correction by the form and not an edit, and gets its
        // former value back afterwards.
        Node->setText(2, d->Num > 0 ? QString::number(d->Num) : QString());
        TrackChanges = tracking;
    }
    MarkChanged();
}

void TxpWeeksEditForm::cxdblookupShVarChange()
{
    // Loading a record also changes the lookup, and such changes must not overwrite the tree.
    // Periods is tested because buildUi creates the lookup before it.
    if (IsUpdating() || !Periods)
        return;
    const QVariant v = cxdblookupShVar->GetEditValue();
    for (PVirtualNode y = Periods->GetFirstChild(nullptr); y; y = Periods->GetNextSibling(y)) {
        auto *d = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(y);
        if (d->Id != FWeekYear)
            continue;
        // An emptied lookup is stored as variant 0, the same value the combo callback uses for
        // "none chosen".
        d->VariantId = xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
        d->VariantName = cxdblookupShVar->DisplayText();
        y->setText(1, d->VariantName);
        Periods->InvalidateNode(y);
    }
}

// Returns the reason why a stored week may not be changed this way, or an empty text. The database
// functions deliver a text for each timetable kind; it counts only if the edit touches what it
// protects, namely a variant that was removed or dates that moved. The first hit is returned.
QString TxpWeeksEditForm::ConstraintMessage()
{
    const QDate start = fieldDate("wstart_date");
    const QDate end = fieldDate("wend_date");
    const QString s = SqlDateLiteral(start);
    const QString e = SqlDateLiteral(end);
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select wstart_date, wend_date, sh_var_id, pers_sh_var_id, do_sh_var_id, \r\n"
                       "xp_fis_week_constrained(week_id) as w_constr, xp_fis_ind_week_constrained(week_id) as w_ind_constr, \r\n"
                       "xp_fis_do_week_constrained(week_id) as w_do_constr, \r\n"
                       "xp_fis_week_constrained_date(week_id, %1:s, %2:s) as w_date_constr, \r\n"
                       "xp_fis_ind_week_constrained_date(week_id, %1:s, %2:s) as w_ind_date_constr, \r\n"
                       "xp_fis_do_week_constrained_date(week_id, %1:s, %2:s) as w_do_date_constr \r\n"
                       "from qdm_weeks where week_id = %0:d"),
        {weekKey(), s, e}));
    if (q->IsEmpty())
        return QString();
    auto text = [&](const char *Name) { return q->FieldByName(QString::fromLatin1(Name))->AsString(); };
    // True only if a stored variant has been emptied. Exchanging one variant for another is not
    // caught here; ValidateData handles that through the Prepare functions.
    auto lost = [&](const char *Name) {
        return !q->FieldByName(QString::fromLatin1(Name))->IsNull() && xp::varIsEmptyOrNull(fieldValue(Name));
    };
    // Compared with the stored row, so a date changed and then set back counts as unchanged.
    const bool datesChanged = weeksEditQueryDate(*q, QStringLiteral("wstart_date")) != start
                              || weeksEditQueryDate(*q, QStringLiteral("wend_date")) != end;
    const QString head = QStringLiteral("Невозможно корректировать неделю: ");
    if (!text("w_constr").isEmpty() && lost("sh_var_id"))
        return head + text("w_constr");
    if (!text("w_date_constr").isEmpty() && datesChanged)
        return head + text("w_date_constr");
    if (!text("w_ind_constr").isEmpty() && lost("pers_sh_var_id"))
        return head + text("w_ind_constr");
    if (!text("w_ind_date_constr").isEmpty() && datesChanged)
        return head + text("w_ind_date_constr");
    if (!text("w_do_constr").isEmpty() && lost("do_sh_var_id"))
        return head + text("w_do_constr");
    if (!text("w_do_date_constr").isEmpty() && datesChanged)
        return head + text("w_do_date_constr");
    return QString();
}

// Runs the cheap checks first, then those that question the user, and records in m_carryOvers what
// SaveData has to move. The list is emptied at the start because a save may be tried several
// times, and an entry left from an earlier attempt would be carried out again.
bool TxpWeeksEditForm::ValidateData()
{
    m_carryOvers.clear();
    if (!TxpEditForm::ValidateData())
        return false;
    // Always returns false, so that a failed check can warn, set the focus and leave in one
    // statement.
    auto refuse = [](const QString &Text, QWidget *Focus) {
        ShowWarning(Text);
        Focus->setFocus();
        return false;
    };
    if (cxdbedtWeekName->text().isEmpty())
        return refuse(QStringLiteral("Укажите название недели."), cxdbedtWeekName);
    const QDate start = fieldDate("wstart_date");
    const QDate end = fieldDate("wend_date");
    if (!start.isValid())
        return refuse(QStringLiteral("Укажите дату начала недели."), cxdbdateStart);
    if (!end.isValid())
        return refuse(QStringLiteral("Укажите дату конца недели."), cxdbdateEnd);
    // Equal dates are allowed: a week may consist of a single day.
    if (start > end)
        return refuse(QStringLiteral("Дата конца недели не м.б. меньше даты её начала."), cxdbdateEnd);
    // The numbers alone: a week over the turn of the year passes as its number does.
    if (cxdbdateStart->Date().weekNumber() != cxdbdateEnd->Date().weekNumber())
        return refuse(QStringLiteral("Учебная неделя должна укладываться в календарную неделю."), cxdbdateEnd);
    const QString s = SqlDateLiteral(start);
    const QString e = SqlDateLiteral(end);
    const qint32 id = weekKey();
    // Two weeks overlap if either one's start lies in the other. For a new week from the 1st to
    // the 7th, one from the 5th to the 11th is caught by its own start, and one from the 28th to
    // the 3rd because it holds the 1st. The second query repeats the test from the end dates. The
    // week itself is left out by its key.
    QString other = weeksEditText(xp::format(
        QStringLiteral("select min(week_name) from qdm_weeks where week_id <> %0:d and "
                       "(%1:s between wstart_date and wend_date or wstart_date between %1:s and %2:s)"),
        {id, s, e}));
    if (other.isEmpty())
        other = weeksEditText(xp::format(
            QStringLiteral("select min(week_name) from qdm_weeks where week_id <> %0:d and "
                           "(%2:s between wstart_date and wend_date or wend_date between %1:s and %2:s)"),
            {id, s, e}));
    if (!other.isEmpty())
        return refuse(QStringLiteral("Неделя пересекается с неделей ") + other + QStringLiteral("."), cxdbdateStart);

    // A new week has no stored variant and no records hanging on it, so both the constraints and
    // the carry-over apply to stored weeks only.
    if (id != 0) {
        const QString constraint = ConstraintMessage();
        if (!constraint.isEmpty()) {
            ShowWarning(constraint);
            return false;
        }
        // Only the questions here; the records move inside the save.
        std::unique_ptr<TqdmQuery> stored = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select sh_var_id, pers_sh_var_id, do_sh_var_id from qdm_weeks where week_id = %d"), {id}));
        // Reports a change only from one variant to a different one. Where the stored value is
        // null there is nothing to move, and a removed variant has been dealt with by
        // ConstraintMessage. Old and New are filled just before they are compared, so use them
        // only after a true result.
        auto changed = [&](const char *Name, qint32 &Old, qint32 &New) {
            if (stored->IsEmpty())
                return false;
            TField *f = stored->FieldByName(QString::fromLatin1(Name));
            const QVariant edited = fieldValue(Name);
            if (f->IsNull() || xp::varIsEmptyOrNull(edited))
                return false;
            Old = f->AsInteger();
            New = edited.toInt();
            return Old != New;
        };
        qint32 a = 0;
        qint32 b = 0;
        if (changed("sh_var_id", a, b)) {
            if (!PrepareWeekVariantChange(id, a, b, QStringLiteral("Main")))
                return false;
            m_carryOvers.push_back({QStringLiteral("Main"), a, b});
        }
        // Individual timetables take part only under this application setting. It is tested first,
        // so otherwise neither the field is compared nor a question asked.
        if (xpApp().SchoolTypeIsOne && changed("pers_sh_var_id", a, b)) {
            if (!PrepareIndWeekVariantChange(id, a, b))
                return false;
            m_carryOvers.push_back({QStringLiteral("Ind"), a, b});
        }
        if (changed("do_sh_var_id", a, b)) {
            if (!PrepareWeekVariantChange(id, a, b, QStringLiteral("DO")))
                return false;
            m_carryOvers.push_back({QStringLiteral("DO"), a, b});
        }
    }

    const QVariant variant = fieldValue("sh_var_id");
    if (!xp::varIsEmptyOrNull(variant)) {
        // Refuses a main variant that another week already uses, but only when it is newly
        // assigned: the "not exists" part silences the query if this week already stores it. Week
        // 12 keeping its variant 7 passes even if week 13 has 7 too; switching week 12 to 8 fails
        // while another week holds 8.
        const QString used = weeksEditText(xp::format(
            QStringLiteral("select string_agg(w.week_name, ', ' order by w.wstart_date, w.week_id) from qdm_weeks w "
                           "where w.week_id <> %0:d and w.sh_var_id = %1:d and not exists "
                           "(select 1 from qdm_weeks x where x.week_id = %0:d and x.sh_var_id = %1:d)"),
            {id, variant.toInt()}));
        if (!used.isEmpty()) {
            ShowWarning(QStringLiteral("Указанный вариант расписания уже используется для недели: ") + used);
            // The agreed changes are dropped together with the refused save, so none of them can
            // be run without a new round of questions.
            m_carryOvers.clear();
            return false;
        }
    }
    return true;
}

// Turns the tree into one SQL batch that makes the stored bindings of the week equal to it; it
// runs nothing itself. WeekId must be the final key, so for a new week the call has to follow the
// insert.
QString TxpWeeksEditForm::BindingBatch(qint32 WeekId, const QString &WeekName, const QVariant &MainVariant)
{
    QStringList sql;
    // Both lists start with 0 so that "not in (...)" is valid SQL even for an empty tree. In that
    // case the deletes at the end remove all bindings of the week.
    QStringList terms{QStringLiteral("0")};
    QStringList periods{QStringLiteral("0")};
    const QString main = VariantAsSQLOrNull(MainVariant);
    const QString name = SqlStringLiteral(WeekName);
    for (PVirtualNode y = Periods->GetFirstChild(nullptr); y; y = Periods->GetNextSibling(y)) {
        const auto *year = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(y);
        for (PVirtualNode t = Periods->GetFirstChild(y); t; t = Periods->GetNextSibling(t)) {
            const auto *term = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(t);
            // A term with the same variant as the week is stored as null: nullif(7, 7) gives null,
            // nullif(9, 7) keeps 9. BuildTree turns null and 0 back into the main variant, so such
            // terms follow the week when its variant changes later.
            const QString variant = xp::format(QStringLiteral("nullif(%d, %s)"), {year->VariantId, main});
            // The insert acts only if the pair of week and term is missing, and the update after
            // it sets the values of a row that was there before. Running the batch twice gives the
            // same result.
            sql << xp::format(QStringLiteral("insert into term_weeks (week_id, trmid, sh_var_id, weekname, num) "
                                             "select %0:d, %1:d, %2:s, %3:s, %4:d where not exists "
                                             "(select 1 from term_weeks where week_id = %0:d and trmid = %1:d);"),
                              {WeekId, term->Id, variant, name, year->Num});
            sql << xp::format(QStringLiteral("update term_weeks set sh_var_id = %2:s, weekname = %3:s, num = %4:d "
                                             "where week_id = %0:d and trmid = %1:d;"),
                              {WeekId, term->Id, variant, name, year->Num});
            terms << QString::number(term->Id);
            for (PVirtualNode p = Periods->GetFirstChild(t); p; p = Periods->GetNextSibling(p)) {
                const auto *period = TVirtualStringTree::GetNodeData<TWeekPeriodNode>(p);
                // A node without a limit key only displays the term's dates and has nothing to be
                // bound to in ind_term_weeks.
                if (period->Id <= 0)
                    continue;
                sql << xp::format(QStringLiteral("insert into ind_term_weeks (week_id, trimid) select %0:d, %1:d "
                                                 "where not exists (select 1 from ind_term_weeks where week_id = %0:d "
                                                 "and trimid = %1:d);"),
                                  {WeekId, period->Id});
                periods << QString::number(period->Id);
            }
        }
    }
    // Removes bindings to terms that are no longer in the tree, for example after the dates of the
    // week have moved. The list is complete only now, so the deletes come last.
    sql << xp::format(QStringLiteral("delete from term_weeks where week_id = %d and trmid not in (%s);"),
                      {WeekId, terms.join(QStringLiteral(", "))});
    sql << xp::format(QStringLiteral("delete from ind_term_weeks where week_id = %d and trimid not in (%s);"),
                      {WeekId, periods.join(QStringLiteral(", "))});
    return sql.join(QStringLiteral("\r\n"));
}

// Saves the row, its term bindings and the agreed carry-overs in one transaction. Relies on
// ValidateData having filled m_carryOvers just before. On failure the unsaved edits are put back
// into the form and the exception goes on to the caller.
void TxpWeeksEditForm::SaveData()
{
    // An edit made only in the tree does not touch the table, which may then still be in browse
    // state and would have nothing to post.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Accepted = true;
    Modified = true;
    const QString weekName = Table->FieldByName(u"week_name")->AsString();
    const QVariant mainVariant = fieldValue("sh_var_id");
    // Noted before the save, because the base call gives a new record its key; the catch block
    // needs the earlier state to restore the form.
    const bool wasNew = IsNewRecord();
    const QVariant oldId = ID;
    // Pushes what is still in the editors into the fields, so that the copy taken next is
    // complete.
    Table->UpdateRecord();
    const QVariantMap values = UnsavedFieldValues(*this);
    QStringList carryErrors;
    try {
        // The records of the week move with its variant or not at all.
        TxpTransaction transaction(dataModule());
        // The records are moved while qdm_weeks still holds the old variant, before the row is
        // posted. The first procedure that reports errors ends the loop; the exception then undoes
        // the sequence by skipping Commit.
        for (const TCarryOver &c : m_carryOvers) {
            carryErrors = RunWeekVariantCarryOver(qint32(xp::varToInt64(oldId)), c.Old, c.New, c.Mode);
            if (!carryErrors.isEmpty())
                throw EAbort();
        }
        TxpEditForm::SaveData();
        // Read again after the base call, since a new week has its key only from here on.
        const qint32 id = qint32(xp::varToInt64(ID));
        // Keeps the stored weekdays in step with the dates. WeekLessonDate counts from day_start,
        // so an outdated value would shift the lesson dates shown in the conflict lists.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("update qdm_weeks set day_start = weekday(wstart_date), day_end = weekday(wend_date) where week_id = %d"),
            {id}));
        dataModule().ExecuteSQL(BindingBatch(id, weekName, mainVariant));
        transaction.Commit();
        m_carryOvers.clear();
    } catch (...) {
        // By now the transaction object has been destroyed by unwinding, so neither the restored
        // form nor the open message holds it. The carry-over errors are shown here because the
        // exception thrown for them carries no text; rethrowing keeps the caller from treating the
        // save as done.
        RestoreUnsavedRecord(*this, wasNew, oldId, values);
        if (!carryErrors.isEmpty())
            ShowWeekVariantCarryOverErrors(carryErrors);
        throw;
    }
}

// Returns the deletes for journal records whose lesson no longer exists, as separate statements in
// the order they must run. Only the group and individual timetables are covered; the qdm_do_
// tables are not among them.
QStringList TxpWeeksEditForm::CleanUpStatements()
{
    // %1 stands for the alias of the table being cleaned, so each statement has to declare the
    // alias it passes in.
    const QString noLesson = QStringLiteral("not exists (select 1 from qdm_schedule s where s.sheid = %1.sheid)");
    auto orphan = [&](const QString &Alias) { return noLesson.arg(Alias); };
    // Individual records hang on the lessons of the individual timetable.
    const QString noIndLesson = QStringLiteral("not exists (select 1 from qdm_schedule_students s where s.sheid = %1.sheid)");
    // Books reach the lesson in two steps, through their homework. They count as orphaned both
    // when the homework is gone and when the homework exists but its lesson does not.
    const QString noHomeworkLesson =
        QStringLiteral("not exists (select 1 from qdm_homework h join qdm_schedule s on s.sheid = h.sheid where h.hwid = %1)");
    // Rows that depend on others go first: books and learner rows before the homework, grades and
    // members before journalcertification, sheets before journal_monitoring. A new statement
    // should keep to that, so that parents are not removed ahead of their children.
    return {
        QStringLiteral("delete from qdm_sh_grades_comments c where ") + orphan(QStringLiteral("c")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_sh_grades g where ") + orphan(QStringLiteral("g")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_sh_grades_student g where ") + orphan(QStringLiteral("g")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_ind_sh_grades g where ") + noIndLesson.arg(QStringLiteral("g")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_schedule_modules m where ") + orphan(QStringLiteral("m")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_sh_module_fact f where ") + orphan(QStringLiteral("f")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_homework_books b where ") + noHomeworkLesson.arg(QStringLiteral("b.hwid")) + QLatin1Char(';'),
        // A learner row of type 2 hangs on a plan homework, of type 4 on a
        // homework given at the lesson: the two keys are of different tables.
        QStringLiteral("delete from qdm_homework_student x where not (x.type = 2 and exists (select 1 from qdm_homework h "
                       "join qdm_schedule s on s.sheid = h.sheid where h.hwid = x.hwid)) and not (x.type = 4 and exists "
                       "(select 1 from qdm_homework_fact f join qdm_schedule s on s.sheid = f.sheid where f.hwid = x.hwid));"),
        QStringLiteral("delete from qdm_homework_fact f where ") + orphan(QStringLiteral("f")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_ind_homework h where ") + noIndLesson.arg(QStringLiteral("h")) + QLatin1Char(';'),
        QStringLiteral("delete from qdm_homework h where ") + orphan(QStringLiteral("h")) + QLatin1Char(';'),
        QStringLiteral("delete from term_grades g where not exists (select 1 from journalcertification j "
                       "join qdm_schedule s on s.sheid = j.f_qdm_schedule where j.jcid = g.jcid);"),
        QStringLiteral("delete from journalcertificationmembers m where not exists (select 1 from journalcertification j "
                       "join qdm_schedule s on s.sheid = j.f_qdm_schedule where j.jcid = m.jcid);"),
        QStringLiteral("delete from journalcertification j where not exists (select 1 from qdm_schedule s "
                       "where s.sheid = j.f_qdm_schedule);"),
        QStringLiteral("delete from evaluation_sheet e where not exists (select 1 from journal_monitoring j "
                       "join qdm_schedule s on s.sheid = j.f_sheid where j.jmid = e.jmid);"),
        QStringLiteral("delete from journal_monitoring j where not exists (select 1 from qdm_schedule s "
                       "where s.sheid = j.f_sheid);")};
}

void TxpWeeksEditForm::Button1Click()
{
    // Repeats the condition from SetReadOnly, so the clean-up stays blocked even if the method is
    // reached by another way than the enabled button.
    if (ReadOnly || Table->ReadOnly)
        return;
    // The statements are sent as one text, each with its own semicolon. They do not depend on the
    // week shown in the form.
    dataModule().ExecuteSQL(CleanUpStatements().join(QStringLiteral("\r\n")));
}
