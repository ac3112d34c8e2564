/*
 * Supplies the statements that turn a planned lesson occurrence into its conducted fact, rebuild
 * it or take it back, plus a few helpers that work on the database and file store directly. The
 * SQL functions only return text; the caller runs it. Order matters: the key returned by InsertSQL
 * feeds PartsSQL, and the hwid returned by HomeworkFactInsertSQL feeds LearnerTasksCopySQL. On
 * removal LearnerTasksDeleteSQL must run before HomeworkFactDeleteSQL, because it finds the
 * learner rows through the homework facts.
 */
#include "LessonFactShared.h"

#include "Format.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "Variants.h"
#include "xpUtilUnit.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

namespace lesson_facts {

namespace {

// The plan values of an occurrence's fact, as the insert and the rebuild take them.
const char *const kFactValueJoins =
    "  FROM (select %0:d as sheid, %1:d as week_id) t\r\n"
    "  JOIN vw_schedule vs ON vs.sheid = t.sheid AND vs.week_id = t.week_id\r\n"
    "  JOIN qdm_schedule s ON s.sheid = vs.sheid AND s.sh_var_id = vs.sh_var_id\r\n"
    "  LEFT JOIN qdm_schedule_modules m ON m.sheid = t.sheid AND m.week_id = t.week_id\r\n"
    "  LEFT JOIN qdm_homework h ON h.sheid = t.sheid AND h.week_id = t.week_id\r\n"
    "  LEFT JOIN course_tema_detail ctd ON ctd.id = coalesce(m.course_tema_detail, s.course_tema_detail_id)\r\n"
    "  LEFT JOIN organizations o ON o.oid = coalesce(m.module_id, s.f_organizations)\r\n";

} // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const TxpTransaction::Texts &TransactionTexts()
{
    static const TxpTransaction::Texts texts{QStringLiteral("start transaction;"), QStringLiteral("commit;"),
                                             QStringLiteral("rollback;")};
    return texts;
}

// Most values are taken from the occurrence's own plan row (m), else from the thematic plan (ctd),
// and the event type at last from the timetable (s). With m.event_type null, ctd.eventtool 5 and
// s.pair_type_id 2 the fact gets 5. The flags such as iscontrol have no fallback and stay null
// without a plan row. If the occurrence already has a fact, nothing is inserted and no key is
// returned, so the caller must be ready for an empty result.
QString InsertSQL(int Sheid, int Week)
{
    return xp::format(
        QStringLiteral(
            "INSERT INTO qdm_sh_module_fact( sheid, week_id, event_type, module_type, module_id, work_count, hw_text,\r\n"
            "  iscontrol, issecret, lesson_number, isopen, isdiagnostic, course_tema_detail, goal, tema, books, equipment,\r\n"
            "  test_equipment, tema_num, additional_books, official_books, questions, methodical)\r\n"
            "SELECT DISTINCT t.sheid, t.week_id, coalesce(m.event_type, ctd.eventtool, s.pair_type_id), 'module', o.oid,\r\n"
            "  coalesce(m.work_count, 1), coalesce(h.text, ctd.homework), m.iscontrol, m.issecret,\r\n"
            "  coalesce(m.lesson_number, ctd.num), m.isopen, m.isdiagnostic, ctd.id, coalesce(m.goal, ctd.content),\r\n"
            "  coalesce(m.tema, ctd.tema), coalesce(m.books, ctd.books), coalesce(m.equipment, ctd.equipment),\r\n"
            "  coalesce(m.test_equipment, ctd.test_equipment), coalesce(m.tema_num, ctd.tema_num),\r\n"
            "  coalesce(m.additional_books, ctd.additional_books), coalesce(m.official_books, ctd.official_books),\r\n"
            "  coalesce(m.questions, ctd.questions), coalesce(m.methodical, ctd.methodical)\r\n")
            + QString::fromLatin1(kFactValueJoins)
            + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM qdm_sh_module_fact nf WHERE nf.sheid = t.sheid AND nf.week_id = t.week_id)\r\n"
                             "RETURNING sh_mod_fact_id"),
        {Sheid, Week});
}

// Recomputes the fact with the same fallbacks as InsertSQL; a column added to one has to be added
// to the other. The teacher's comments are cleared, while sheid, week_id and module_type are left
// alone. Nothing ties FactId to the occurrence, so it must be the key of that very fact, or
// another lesson's fact would receive these values. An occurrence absent from vw_schedule changes
// nothing.
QString UpdateSQL(int Sheid, int Week, int FactId)
{
    // The shared joins address their arguments by index, so Sheid and Week must remain the first
    // two.
    return xp::format(
        QStringLiteral(
            "UPDATE qdm_sh_module_fact f SET event_type = x.event_type, module_id = x.module_id,\r\n"
            "  work_count = x.work_count, hw_text = x.hw_text, iscontrol = x.iscontrol, issecret = x.issecret,\r\n"
            "  lesson_number = x.lesson_number, isopen = x.isopen, isdiagnostic = x.isdiagnostic,\r\n"
            "  course_tema_detail = x.course_tema_detail, goal = x.goal, tema = x.tema, books = x.books,\r\n"
            "  equipment = x.equipment, test_equipment = x.test_equipment, tema_num = x.tema_num,\r\n"
            "  additional_books = x.additional_books, official_books = x.official_books, questions = x.questions,\r\n"
            "  methodical = x.methodical, teacher_comments = null\r\n"
            "  FROM (SELECT DISTINCT coalesce(m.event_type, ctd.eventtool, s.pair_type_id) AS event_type, o.oid AS module_id,\r\n"
            "  coalesce(m.work_count, 1) AS work_count, coalesce(h.text, ctd.homework) AS hw_text, m.iscontrol, m.issecret,\r\n"
            "  coalesce(m.lesson_number, ctd.num) AS lesson_number, m.isopen, m.isdiagnostic, ctd.id AS course_tema_detail,\r\n"
            "  coalesce(m.goal, ctd.content) AS goal, coalesce(m.tema, ctd.tema) AS tema, coalesce(m.books, ctd.books) AS books,\r\n"
            "  coalesce(m.equipment, ctd.equipment) AS equipment, coalesce(m.test_equipment, ctd.test_equipment) AS test_equipment,\r\n"
            "  coalesce(m.tema_num, ctd.tema_num) AS tema_num, coalesce(m.additional_books, ctd.additional_books) AS additional_books,\r\n"
            "  coalesce(m.official_books, ctd.official_books) AS official_books, coalesce(m.questions, ctd.questions) AS questions,\r\n"
            "  coalesce(m.methodical, ctd.methodical) AS methodical\r\n")
            + QString::fromLatin1(kFactValueJoins) + QStringLiteral(" ) x WHERE f.sh_mod_fact_id = %2:d"),
        {Sheid, Week, FactId});
}

// Copies the plan's parts to the fact, storing FactId in sh_mod_id and marking them isfact. With
// KeepBareRow a plan without parts still yields one row whose part columns are null; otherwise it
// yields none. Three parts give three rows either way, unless Distinct merges equal ones.
QString PartsSQL(int Sheid, int Week, int FactId, bool Distinct, bool KeepBareRow)
{
    // The isfact test belongs to the join condition: in a WHERE clause it could remove the row
    // that KeepBareRow is meant to keep when only fact parts match. A null isfact counts as a plan
    // part.
    return xp::format(QStringLiteral("INSERT INTO qdm_schedule_modules_parts(isfact,sh_mod_id, num,name,content,questions,"
                                     "part_time,part) SELECT ")
                          + (Distinct ? QStringLiteral("DISTINCT ") : QString())
                          + QStringLiteral("true, %2:d, p.num,p.name,p.content,p.questions,p.part_time,p.part FROM "
                                           "(select %0:d as sheid, %1:d as week_id) t "
                                           "LEFT JOIN qdm_schedule_modules m ON m.sheid = t.sheid AND m.week_id = t.week_id "
                                           "LEFT JOIN qdm_schedule_modules_parts p ON p.sh_mod_id = m.sh_mod_id "
                                           "AND NOT coalesce(p.isfact, false)")
                          + (KeepBareRow ? QString() : QStringLiteral(" WHERE p.id IS NOT NULL"))
                          + QStringLiteral("; "),
                      {Sheid, Week, FactId});
}

// Returns a row even for an occurrence without a fact: the key and Passed are then 0, FactTheme is
// null, and typename comes from the timetable's lesson type although event_type reads 0. The
// lesson number is the plan's, not the fact's. Several homework facts of one occurrence give
// several rows.
QString RowSQL(int Sheid, int Week)
{
    return xp::format(
        QStringLiteral(
            "SELECT ifnull(f.sh_mod_fact_id, 0) AS sh_mod_fact_id, if(f.sh_mod_fact_id IS NULL, 0, 1) AS Passed,\r\n"
            "       ifnull(f.event_type, 0) AS event_type, e.alias AS typename, f.module_id,\r\n"
            "       coalesce(f.tema, ctd.tema, o.title) AS FactTheme, hf.text AS hw_text, f.teacher_comments,\r\n"
            "       hf.hwid AS homefactid, sm.lesson_number\r\n"
            "  FROM vw_schedule s\r\n"
            "  JOIN qdm_schedule sh ON sh.sheid = s.sheid\r\n"
            "  LEFT JOIN qdm_sh_module_fact f ON f.sheid = s.sheid AND f.week_id = s.week_id\r\n"
            "  LEFT JOIN qdm_schedule_modules sm ON sm.sheid = s.sheid AND sm.week_id = s.week_id\r\n"
            "  LEFT JOIN qdm_homework_fact hf ON hf.sheid = s.sheid AND hf.week_id = s.week_id\r\n"
            "  LEFT JOIN eventtools e ON e.TypeID = coalesce(f.event_type, sh.pair_type_id)\r\n"
            "  LEFT JOIN organizations o ON o.oid = f.module_id\r\n"
            "  LEFT JOIN course_tema_detail ctd ON ctd.id = f.course_tema_detail\r\n"
            " WHERE s.sheid = %d AND s.week_id = %d"),
        {Sheid, Week});
}

// sh_mod_id holds a plan row's key or a fact's key depending on isfact. Without that test,
// deleting for fact 7 would also remove the parts of plan row 7.
QString FactPartsDeleteSQL(int FactId)
{
    return xp::format(QStringLiteral("DELETE FROM qdm_schedule_modules_parts WHERE isfact AND sh_mod_id=%d; "), {FactId});
}

// Returns one hwid for each row copied, and none when the occurrence has no planned homework.
QString HomeworkFactInsertSQL(int Sheid, int Week)
{
    return xp::format(QStringLiteral("INSERT INTO qdm_homework_fact(gid,text,sheid,week_id,teacher_mid,deadline,work_hours,"
                                     "questionset) SELECT DISTINCT gid,text,sheid,week_id,teacher_mid,deadline,work_hours,"
                                     "questionset FROM qdm_homework WHERE sheid=%d and week_id=%d returning hwid; "),
                      {Sheid, Week});
}

// Reads the planned tasks (type 2) and writes them as type 4 under the given homework fact. The
// source is found by occurrence, so tasks from all its planned homework rows end up under this one
// Hwid. The markers are filled in sequence, which is why Hwid comes first in the list.
QString LearnerTasksCopySQL(int Hwid, int Sheid, int Week)
{
    return xp::format(QStringLiteral("INSERT INTO  qdm_homework_student (hwid,type, student_mid,text,deadline,questionset) "
                                     "SELECT DISTINCT %d, 4, s.student_mid,s.text,s.deadline,s.questionset FROM  "
                                     "qdm_homework_student s  JOIN qdm_homework h ON h.hwid=s.hwid WHERE h.sheid=%d AND "
                                     "h.week_id=%d AND s.type=2; "),
                      {Hwid, Sheid, Week});
}

// The type test keeps rows of other types that carry the same hwid.
QString LearnerTasksDeleteSQL(int Sheid, int Week)
{
    return xp::format(QStringLiteral("DELETE FROM qdm_homework_student WHERE type=4 AND hwid IN (SELECT hwid "
                                     "FROM qdm_homework_fact WHERE sheid=%d AND week_id=%d); "),
                      {Sheid, Week});
}

QString HomeworkFactDeleteSQL(int Sheid, int Week)
{
    return xp::format(QStringLiteral("DELETE FROM qdm_homework_fact \r\nWHERE sheid = %0:d AND week_id = %1:d; "),
                      {Sheid, Week});
}

// For Sheid 12 and "7; 12,abc,9" the result is "12,7,9": the repeated 12 is skipped and abc is no
// number. A number too large for an int is dropped as well. The list is never empty, because Sheid
// always leads it, so it can stand inside an SQL IN clause.
QString PlanToScheduleSheids(int Sheid, const QString &FurtherSheids)
{
    // The lesson's own row first; the further lessons only as whole numbers.
    QStringList keys{QString::number(Sheid)};
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString &part : FurtherSheids.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int key = part.toInt(&ok);
        if (ok && !keys.contains(QString::number(key)))
            keys << QString::number(key);
    }
    return keys.join(u',');
}

// Gives every listed lesson the same values from the one plan row of Sheid and Week; without that
// row nothing changes. Null plan values are copied too.
QString ApplyPlanToScheduleSQL(int Sheid, int Week, const QString &FurtherSheids)
{
    // lesson_num is an integer, tema_num a text: only a whole number passes.
    return xp::format(QStringLiteral("update qdm_schedule s set  pair_type_id = m.event_type,  f_organizations = "
                                     "m.module_id,  course_tema_detail_id = m.course_tema_detail,  lesson_num = case "
                                     "when trim(m.tema_num) ~ '^[0-9]{1,9}$' then trim(m.tema_num)::integer end from "
                                     "qdm_schedule_modules m where s.sheid in (%2:s) and m.sheid=%0:d and "
                                     "m.week_id=%1:d; "),
                      {Sheid, Week, PlanToScheduleSheids(Sheid, FurtherSheids)});
}

// The timetable row belongs to the lesson as a whole, not to one week, so it is changed only when
// the lesson has exactly one occurrence. With two, the plan of one week would alter the other.
void ApplyPlanToSchedule(TxpDataModule &Dm, int Sheid, int Week, const QString &FurtherSheids)
{
    QVariant count;
    Dm.GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from vw_schedule s where s.sheid=%d"), {Sheid}));
    // A null count is read as 0 and ends the call as well.
    if (VarToIntDef(count, 0) != 1)
        return;
    Dm.ExecuteSQL(ApplyPlanToScheduleSQL(Sheid, Week, FurtherSheids));
}

// Copies the connection's listing into a Qt list, in the order received.
QStringList FolderFiles(TxpDataModule &Dm, const QString &Folder)
{
    TStringList list;
    Dm.qdmConnection()->GetDirectoryListing(Folder, list);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Strings(i);
    return names;
}

void RemoveFolderFiles(TxpDataModule &Dm, const QString &Folder)
{
    // The listing is complete before the first removal, so deleting cannot disturb the loop.
    // Folder must come without a trailing backslash, since one is added before each name.
    for (const QString &name : FolderFiles(Dm, Folder))
        Dm.qdmConnection()->RemoveFile(Folder + u'\\' + name);
}

} // namespace lesson_facts
