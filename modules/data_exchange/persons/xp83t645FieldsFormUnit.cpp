/*
 * Decides whether a person may be deleted, clears the rows that hang on the person, and builds the
 * queries for document sync, copy pickers and division trees. The delete checks walk a table of
 * possible references, join one count per entry into a union and turn the counts above 0 into
 * readable text; an empty text means nothing stands in the way. The questions use the same union
 * builder over a shorter table of personal data and end in a yes/no prompt. Removals are first
 * built as text, updates before deletes, so that a caller can run them here or send them inside
 * its own transaction. No transaction is opened in this code.
 */
#include "persons/xp83t645FieldsFormUnit.h"
#include "persons/PersonalDocumentsSync.h"

#include "Exception.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "Variants.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <exception>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// One place where a person may be referenced. Flags: 1 staff, 2 learners.
struct TPersonReference
{
    // The values are bits, so 3 marks a table where staff and learners may both appear.
    int Flags;
    // The names are put into the SQL exactly as written here, and only the pointers are kept, so
    // the texts have to be literals that outlive every call.
    const char16_t *TableName;
    // Compared with the person id: a column, a quoted column, or any(...)
    // over an array column.
    const char16_t *PersonColumn;
    // Over alias t: values that name the referencing records; may be null.
    const char16_t *DetailExpr;
    // Read only when DetailExpr is set; null then means that the referencing table t already holds
    // the value to show.
    const char16_t *DetailJoin;
    // The reason shown to the user. It is the one text of the entry that enters the SQL as a
    // quoted string literal.
    const char16_t *Description;
};

// Filters for the Flags bits; a filter of 0 takes every entry.
constexpr int PersonRefStaff = 1;
constexpr int PersonRefLearner = 2;

// In this order: the row number goes into every query and keeps united rows
// with equal counts and descriptions apart.
const TPersonReference PersonReferenceTable[] = {
    {2, u"qdm_sh_grades", u"student_mid", nullptr, nullptr, u"проставлены текущие оценки"},
    {1, u"qdm_sh_grades", u"teacher_mid", nullptr, nullptr, u"преподавателем проставлены текущие оценки)"},
    {2, u"qdm_sh_grades_comments", u"student_mid", nullptr, nullptr, u"проставлен комментарий к оценкам"},
    {1, u"qdm_sh_grades_comments", u"creator_mid", nullptr, nullptr, u"преподавателем проставлен комментарий к оценкам"},
    {2, u"qdm_sh_grades_student", u"student_mid", nullptr, nullptr, u"проставлены текущие оценки в личном расписании"},
    {2, u"qdm_sh_presence", u"student_mid", nullptr, nullptr, u"есть данные по посещению занятий"},
    {1, u"qdm_sh_presence", u"teacher_mid", nullptr, nullptr, u"преподавателем проставлены данные по посещению занятий"},
    {2, u"qdm_do_sh_grades", u"student_mid", nullptr, nullptr, u"проставлены текущие оценки по ДО"},
    {1, u"qdm_do_sh_grades", u"teacher_mid", nullptr, nullptr, u"преподавателем проставлены текущие оценки по ДО"},
    {1, u"qdm_ind_sh_grades", u"teacher_mid", nullptr, nullptr, u"преподавателем проставлены текущие оценки в личном расписании"},
    {2, u"ind_term_grades", u"mid", nullptr, nullptr, u"проставлены оценки за семестр в личном расписании"},
    {1, u"ind_term_grades", u"teacher_mid", nullptr, nullptr, u"преподавателем проставлены оценки за семестр в личном расписании"},
    {2, u"qdm_ind_term_grades", u"mid", nullptr, nullptr, u"проставлены оценки за семестр в личном расписании"},
    {1, u"qdm_ind_term_grades", u"mid_teacher", nullptr, nullptr, u"преподавателем проставлены оценки за семестр в личном расписании"},
    {1, u"qdm_do_homework", u"teacher_mid", nullptr, nullptr, u"преподавателем задано ДЗ по ДО"},
    {1, u"qdm_homework", u"teacher_mid", nullptr, nullptr, u"преподавателем задано ДЗ"},
    {1, u"qdm_homework_fact", u"teacher_mid", nullptr, nullptr, u"преподавателем задано ДЗ"},
    {2, u"qdm_homework_result", u"mid", nullptr, nullptr, u"загружены результаты ДЗ"},
    {2, u"qdm_homework_student", u"student_mid", nullptr, nullptr, u"для обучающегося назначено персональное ДЗ"},
    {2, u"qdm_year_grades", u"mid", nullptr, nullptr, u"проставлены годовые оценки"},
    {1, u"qdm_year_grades", u"mid_teacher", nullptr, nullptr, u"преподавателем проставлены годовые оценки"},
    {1, u"qdm_schedule", u"any(teacher_mid)", nullptr, nullptr, u"преподаватель участвует в расписании"},
    {1, u"qdm_schedule_jump", u"mid", nullptr, nullptr, u"назначены переносы расписания"},
    {2, u"qdm_schedule_students", u"student_mid", nullptr, nullptr, u"обучающемуся назначено личное расписание"},
    {1, u"qdm_schedule_students", u"teacher1_mid", nullptr, nullptr, u"преподаватель учавствует в персональных занятиях"},
    {1, u"qdm_schedule_students", u"teacher2_mid", nullptr, nullptr, u"преподаватель учавствует в персональных занятиях"},
    {2, u"term_grades", u"mid", nullptr, nullptr, u"преподавалем проставлены семестровые оценки"},
    {1, u"term_grades", u"mid_teacher", u"concat_ws(' ',c.title,trm.title)", u"join terms trm on trm.trmid=t.trmid join courses c on c.cid=t.cid", u"проставлены оценки за семестр"},
    {2, u"xp_do_term_grades", u"mid", nullptr, nullptr, u"проставлены оценки за семестр по ДО"},
    {1, u"xp_do_term_grades", u"mid_teacher", nullptr, nullptr, u"преподавалем проставлены семестровые оценки по ДО"},
    {2, u"xp_group_structure", u"mid", nullptr, nullptr, u"включен в группу по ДО"},
    {2, u"xp_group_transfer", u"mid", nullptr, nullptr, u"есть переводы по ДО"},
    {1, u"groupname", u"class_teacher", u"name", nullptr, u"преподаватель назначен руководителем группы"},
    {1, u"groupname", u"class_teacher2", u"name", nullptr, u"преподаватель назначен помощником руководителя группы"},
    {2, u"groupuser", u"mid", nullptr, nullptr, u"обучающийся включен в состав группы"},
    {2, u"groupuser_transfer", u"mid", nullptr, nullptr, u"обучающийся участвует в переводах"},
    {1, u"groupuser_transfer", u"who", nullptr, nullptr, u"преподаватель производил переводы обучающихся"},
    {1, u"faculty", u"dean", u"faculty", nullptr, u"преподаватель назначен руководителем факультета"},
    {1, u"faculty", u"\"AssistantDean\"", u"faculty", nullptr, u"преподаватель назначен зам. руководителя факультета"},
    {1, u"faculty", u"\"EducationYearChief\"", u"faculty", nullptr, u"преподаватель назначен руководителем курса"},
    {1, u"faculty", u"\"EducationYearOfficer\"", u"faculty", nullptr, u"преподаватель назначен курсовым офицер"},
    {1, u"faculty_personnel", u"mid", u"f.faculty", u"join faculty f on f.idfaculty=t.facultyid", u"преподаватель является сотрудником факультета"},
    {1, u"cathedra_personnel", u"mid", u"c.cathedra", u"join cathedras c on c.idcathedra=t.cid", u"преподаватель является сотрудником кафедры"},
    {1, u"cathedras", u"\"Chief\"", u"cathedra", nullptr, u"преподаватель назначен руководителем кафедры"},
    {1, u"division_personnel", u"mid", u"d.divisionname", u"join struct_divisions d on d.sdid=t.sdid", u"преподаватель является сотрудником подразделения"},
    {1, u"struct_divisions", u"f_director_mid", u"divisionname", nullptr, u"преподаватель назначен руководителем подразделения"},
    {1, u"struct_divisions_mids", u"mid", nullptr, nullptr, u"преподаватель состоит в подразделении"},
    {1, u"complex_thematic_planning_items", u"any(mid)", u"ctp.title", u"join complex_thematic_planning ctp on ctp.id_ctp=t.id_ctp", u"участвует в КТП"},
    {1, u"complex_thematic_planning_notes", u"mid", nullptr, nullptr, u"участвует в КТП"},
    {1, u"complex_thematic_planning_stream_items_groups", u"any(mid)", nullptr, nullptr, u"участвует в КТП"},
    {1, u"departments", u"mid", u"name", nullptr, u"преподаватель привязан к учебной структуре"},
    {3, u"dissertations", u"mid", nullptr, nullptr, u"Диссертации"},
    {1, u"dop_sheduleteachers", u"teacher", nullptr, nullptr, u"преподаватель учавствует в расписании ДО"},
    {3, u"equipment", u"mid", u"inventnumber", nullptr, u"Оборудование"},
    {1, u"etest_request", u"create_mid", nullptr, nullptr, u"Электронное тестирование"},
    {2, u"etest_result", u"student_mid", nullptr, nullptr, u"Электронное тестирование"},
    {1, u"external_exchange_log", u"who_made", nullptr, nullptr, u"сотрудником осуществлялся обмен данными со сторонними системами"},
    {2, u"jc_retake_students", u"mid", nullptr, nullptr, u"обучающемуся были назначены пересдачи экзаменов"},
    {1, u"journal_monitoring", u"execmid", nullptr, nullptr, u"Замечания по ведению журнала"},
    {1, u"journalcertification", u"whocreate", nullptr, nullptr, u"обучающийся включен в экзаменационные ведомости"},
    {1, u"journalcertificationmembers", u"mid", nullptr, nullptr, u"преподаватель включен в экзаменационную комиссию"},
    {1, u"l_order_signatures", u"f_people", nullptr, nullptr, u"существуют подписанные приказы"},
    {3, u"mater_group2people", u"mid", nullptr, nullptr, u"Материальная ответственность"},
    {3, u"material_values", u"responsible", u"name", nullptr, u"назначена материальная ответственность"},
    {3, u"med_visites", u"mid", nullptr, nullptr, u"Визиты к врачу"},
    {3, u"messages_chats", u"\"from\"", nullptr, nullptr, u"Переписка (от)"},
    {3, u"messages_chats", u"\"to\"", nullptr, nullptr, u"Переписка (для)"},
    {3, u"messages_messages", u"\"from\"", nullptr, nullptr, u"Сообщения (от)"},
    {1, u"method_assoc", u"f_director_mid", nullptr, nullptr, u"является руководителем методической ассоциации"},
    {3, u"method_assoc_mids", u"mid", nullptr, nullptr, u"является членом методической ассоциации"},
    {3, u"method_imp_people", u"mid", nullptr, nullptr, u"Методические"},
    {3, u"method_plan", u"resp_mid", nullptr, nullptr, u"Методический план"},
    {3, u"methodical_room", u"mid", u"mr_name", nullptr, u"Методический кабинет"},
    {1, u"methodical_work_accounting", u"mid", u"concat_ws(' ',sy.name, c.title)", u"join school_year sy on sy.xp_key=t.school_year join courses c on c.cid=t.cid", u"Учет методической работы"},
    {3, u"news2", u"mid", nullptr, nullptr, u"Мероприятия"},
    {3, u"newsmembers", u"mid", nullptr, nullptr, u"является участником мероприятий"},
    {1, u"newsteachers", u"mid", nullptr, nullptr, u"является ответственным за мероприятия"},
    {3, u"qdm_review", u"mid", nullptr, nullptr, u"Обзоры"},
    {1, u"qdm_webinars", u"w_teacher_mid", nullptr, nullptr, u"Вебинары"},
    {3, u"order_okr_phases", u"any(mids)", nullptr, nullptr, u"ОКР"},
    {1, u"order_okr_phases_councils", u"any(mids)", nullptr, nullptr, u"ОКР (советы)"},
    {3, u"order_people", u"mid", nullptr, nullptr, u"Приказы"},
    {3, u"order_spec", u"mid", nullptr, nullptr, u"Приказы на зачисление"},
    {2, u"order_spec2mid", u"mid", nullptr, nullptr, u"Приказы на зачисление"},
    {1, u"organizations", u"__teacher_mid", u"c.title", u"join courses c on c.cid=t.cid", u"разработан список тем"},
    {3, u"posts3", u"mid", nullptr, nullptr, u"опубликованы объявления"},
    {3, u"publication_mids", u"mid", nullptr, nullptr, u"является автором публикаций"},
    {1, u"rooms", u"mid", u"coalesce(nullif(t.short_name,''),name)", nullptr, u"ответственен за кабинеты"},
    {1, u"science_assoc", u"chief", u"assocname", nullptr, u"является руководителем научного объединения"},
    {1, u"science_assoc", u"secretary", u"assocname", nullptr, u"является секретарем научного объединения"},
    {1, u"science_assoc", u"subchief", u"assocname", nullptr, u"является зам. руководителя научного объединения"},
    {3, u"science_assoc_mids", u"mid", nullptr, nullptr, u"состоит в научном объединении"},
    {3, u"science_plan", u"resp_mid", nullptr, nullptr, u"имеет научные планы"},
    {3, u"science_report", u"responsible", nullptr, nullptr, u"Научный отчет"},
    {3, u"science_work", u"mid", nullptr, nullptr, u"участвует в научной работе"},
    {3, u"security_log", u"mid", nullptr, nullptr, u"см. Администрирование-Безопасность-Журнал безопасности"},
    {1, u"teaching_kits", u"mid", nullptr, nullptr, u"является автором учебных комплектов"},
    {1, u"training_facilites_objects", u"teacher_mid", u"short_title", nullptr, u"Объекты УМБ (ответственный)"},
    {3, u"vkr_people", u"mid", nullptr, nullptr, u"ВКР"},
    {1, u"xp_do_organizations", u"teacher_mid", nullptr, nullptr, u"разработан список тем ДО"},
    {3, u"xp_login_register", u"mid", nullptr, nullptr, u"Входы в систему"},
    {3, u"xp_portfolio_view_log", u"mid", nullptr, nullptr, u"Просмотры портфолио"},
    {2, u"xp_student_project", u"student", nullptr, nullptr, u"Студенческие проекты"},
    {1, u"xp_student_project", u"teacher", nullptr, nullptr, u"Студенческие проекты (преподаватель)"},
    {3, u"xp_student_project_review", u"mid", nullptr, nullptr, u"Студенческие проекты (рецензент)"},
};

// The personal data a delete takes along; every row concerns both kinds.
const TPersonReference PersonalDataTable[] = {
    {3, u"xp_portfolio", u"mid", nullptr, nullptr, u"заполнено портфолио"},
    {3, u"xp_personal_file_dl", u"mid", nullptr, nullptr, u"существуют доверенные лица"},
    {3, u"xp_personal_file_penalty", u"mid", nullptr, nullptr, u"назначены поощрения (наказания)"},
    {3, u"personal_info", u"mid", nullptr, nullptr, u"заполнен раздел специалистов"},
};

// Compared with xp_status.name letter by letter, so renaming the status in the database makes
// IsHumanJustEntered answer false.
const char16_t *const JustEnteredStatuses[] = {u"Зачислен в учебное заведение"};

// Null becomes an empty text, so an entry without a join fits the same SQL pattern as one with a
// join.
QString personsText(const char16_t *Text)
{
    return Text ? QString::fromUtf16(Text) : QString();
}

// The newest lesson of the teacher: what the timetable row shows as its details.
QString personsScheduleDetails(int Mid)
{
    // Weeks are sorted newest first and days within a week latest first. LIMIT 1 keeps this a
    // scalar subquery, which the details column of the union requires.
    return xp::format(
        QStringLiteral("(select CONCAT(c.title, ', ', g.name, ', ', w.week_name, ' (', to_char(w.wstart_date, 'dd.mm.yyyy'), '-', "
                       "to_char(w.wend_date, 'dd.mm.yyyy'), '), ', xp_weekdays(s.day_of_week)) "
                       "from vw_schedule v join qdm_schedule s on s.sheid=v.sheid join people p on p.mid = ANY(s.teacher_mid) "
                       "join qdm_weeks w on w.week_id=v.week_id join courses c on c.cid=s.cid join groupname g on g.gid=s.gid "
                       "where p.mid=%0:d order by w.wstart_date DESC, s.day_of_week DESC LIMIT 1) "),
        {Mid});
}

// The SQL expression for the details column of one entry. For the dean entry of faculty and Mid 15
// it selects faculty as check_value from faculty t where 15=dean, takes two rows at most and joins
// them with a comma.
QString personsDetails(const TPersonReference &Row, int Mid)
{
    const QString table = personsText(Row.TableName);
    // The timetable entry has no DetailExpr, so this test has to come before the null check below;
    // otherwise its lesson would be replaced by null.
    if (table == QLatin1String("qdm_schedule"))
        return personsScheduleDetails(Mid);
    // The literal null keeps the number of columns equal in every part of the union, and concat_ws
    // later skips it, so the description stands without a colon.
    if (!Row.DetailExpr)
        return QStringLiteral("null");
    // At most two samples.
    return xp::format(QStringLiteral("(select string_agg(t.check_value,',') from(select %3:s as check_value from %1:s t %4:s "
                                     "where %0:d=%2:s limit 2) t ) "),
                      {Mid, table, personsText(Row.PersonColumn), personsText(Row.DetailExpr), personsText(Row.DetailJoin)});
}

// The staff check names samples; the other checks and the questions count.
enum class TPersonsQuery { TeacherWithDetails, Counts, Questions };

// Builds one select per matching entry, each giving the entry's number, its count of rows for the
// person and its description. The result is only the inner query: the callers wrap it and keep the
// rows with cnt above 0.
template <std::size_t N>
QString personsUnion(const TPersonReference (&Rows)[N], int Mid, int Filter, TPersonsQuery Kind)
{
    // The seed row names the columns of the whole union and keeps the statement valid even if no
    // entry passes the filter. Its cnt of 0 drops it from the final text.
    QString sql = Kind == TPersonsQuery::TeacherWithDetails
                      ? QStringLiteral("select 0 as num, 0 as cnt, ''::character varying as description, null as details ")
                      : QStringLiteral("select 0 as num, 0 as cnt, ''::character varying as description ");
    for (std::size_t i = 0; i < N; ++i) {
        const TPersonReference &row = Rows[i];
        // Filter 1 takes entries with flags 1 and 3 and skips 2, because 2 & 1 is 0. Filter 0
        // skips this test and takes all of them.
        if (Filter && (row.Flags & Filter) != Filter)
            continue;
        // The number is the position in the whole table, not among the filtered entries, and
        // starts at 1 because the seed row uses 0. The description is quoted as a literal, while
        // the table and column must stay bare to work as identifiers.
        const QVariantList args{int(i + 1), Mid, personsText(row.TableName), personsText(row.PersonColumn),
                                SqlStringLiteral(personsText(row.Description))};
        // The count is a subquery of its own here so that the details can stand beside it without
        // grouping. In each form the person id is on the left of the comparison, since any(...)
        // over an array column is valid only on the right: 15=any(teacher_mid).
        if (Kind == TPersonsQuery::TeacherWithDetails)
            sql += xp::format(QStringLiteral("\r\nunion select %0:d,(select count(*) from %2:s where %1:d=%3:s), %4:s , %5:s "),
                              args + QVariantList{personsDetails(row, Mid)});
        else if (Kind == TPersonsQuery::Counts)
            sql += xp::format(QStringLiteral("\r\nunion select %0:d, count(*), %4:s from %2:s where %1:d=%3:s "), args);
        else
            sql += xp::format(QStringLiteral("\r\nunion select %0:d, count(*), %4:s from %2:s where %1:d=%3:s"), args);
    }
    return sql;
}

// Puts the descriptions of the entries that were found one below another. With none found
// string_agg gives null, and the checks count on that arriving as an empty text.
QString personsDescriptions(const QString &Union)
{
    return xp::format(QStringLiteral("select string_agg(description, E'\\n') from (%s) t where t.cnt>0 "), {Union});
}

// LogText holds one %s that receives the statement, so the log shows the exact SQL that failed.
// Without a "data" logger the failure goes unlogged.
void personsLog(const std::exception &e, const QString &LogText, const QString &Sql)
{
    if (TLogger *log = TLogSystem::GetLogger(QStringLiteral("data")))
        log->LogException(nullptr, e, xp::format(LogText, {Sql}));
}

// Exceptions pass through; personsRead and IsHumanJustEntered catch them and decide what the user
// sees.
QString personsString(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

// The text the statement reads; a failure is logged, shown when ShowBox,
// and answers false.
bool personsRead(const QString &Sql, const QString &LogText, bool ShowBox, QString &Text)
{
    // Text is assigned only after the read has succeeded, so on failure it keeps what the caller
    // had in it.
    try {
        Text = personsString(Sql);
        return true;
    } catch (const std::exception &e) {
        personsLog(e, LogText, Sql);
        if (ShowBox)
            ShowErrorReport(QStringLiteral("Невозможно удалить запись:\r\n") + xp::exceptionMessage(e));
        return false;
    }
}

// A failed read answers False with "ошибка чтения"; the learner variants
// also show why.
bool personsCheck(const QString &Sql, const QString &LogText, bool ShowBox, QString &Details)
{
    // An empty text means that no reference was found, which is the answer true: the person may be
    // deleted.
    if (personsRead(Sql, LogText, ShowBox, Details))
        return Details.isEmpty();
    // A failed read must not look like an empty answer, because that would permit the delete. The
    // text takes the place of the list of reasons.
    Details = QStringLiteral("ошибка чтения");
    return false;
}

// True means the delete may go on. The user is asked only when personal data exists; a failed read
// is reported and counts as a refusal.
bool personsAsk(int Mid, int Filter, const QString &LogText)
{
    QString text;
    // Every entry of PersonalDataTable has flags 3, so filters 1, 2 and 0 currently lead to the
    // same question. The filter starts to matter once an entry for one kind only is added.
    if (!personsRead(personsDescriptions(personsUnion(PersonalDataTable, Mid, Filter, TPersonsQuery::Questions)), LogText, true,
                     text))
        return false;
    // Nothing would be lost with the person, so no question is needed.
    if (text.isEmpty())
        return true;
    return ConfirmYesNo(xp::format(QStringLiteral("%s\r\nУдалить?"), {text}));
}

// True when the count is above 0. Unlike the checks above it catches nothing, so a failed query
// reaches the caller as an exception and is not mistaken for "no".
bool personsCount(const QString &Sql)
{
    QVariant value;
    dataModule().GetValueFromSQL(value, Sql);
    return !xp::varIsNull(value) && value.isValid() && value.toLongLong() > 0;
}

// Runs the batches in order. An exception stops the loop and skips the later batches, so a caller
// that needs all or nothing has to hold a transaction around the call.
void personsRun(const QStringList &Batches)
{
    TxpDataModule &dm = dataModule();
    for (const QString &batch : Batches)
        dm.ExecuteSQL(batch);
}

// "update <table>\tset <column>=null where <column>=<mid>; " for each signer
// and creator column.
QString personsClearedReferences(int Mid)
{
    // These rows belong to documents and settings that outlive the person, so only the reference
    // is emptied and the row stays. A table with several such columns has one entry for each,
    // because each column is tested by itself: a calendar signed by 15 and approved by 20 loses
    // only sign_mid when 15 goes.
    static const char16_t *const columns[][2] = {
        {u"course_tema_detail", u"sign_mid"},      {u"curriculum", u"sign_mid"},
        {u"document_signing", u"sign_mid"},        {u"etest_request", u"create_mid"},
        {u"external_exchange_log", u"who_made"},   {u"journalcertification", u"whocreate"},
        {u"schedule_calendar", u"sign_mid"},       {u"schedule_calendar", u"approve_mid"},
        {u"xp_report_sign_settings", u"signmid"},  {u"xp_report_sign_settings", u"acceptmid"},
        {u"xp_report_sign_settings", u"sign_statement_mid"}, {u"xp_report_signatures", u"signmid"},
        {u"xp_report_signatures_new", u"user_mid"},
    };
    QString sql;
    for (const auto &c : columns)
        sql += xp::format(QStringLiteral("update %1:s\tset %2:s=null where %2:s=%0:d; "),
                          {Mid, personsText(c[0]), personsText(c[1])});
    return sql;
}

// A table and the column that ties its rows to the person; the matching rows are deleted whole. A
// table appears once for each column in which the person may stand.
struct TPersonRows
{
    const char16_t *Table;
    const char16_t *Column;
    // Also "and directory=0": only the rows of a person, not of an applicant.
    bool PersonDirectory = false;
};

// One delete per entry, in the order of the array, each closed with a semicolon so that the texts
// can be joined. For personal_position and Mid 15 it gives: delete from personal_position where
// mid=15 and directory=0;
template <std::size_t N>
QString personsDeletes(const TPersonRows (&Rows)[N], int Mid)
{
    QString sql;
    for (const TPersonRows &r : Rows)
        sql += xp::format(r.PersonDirectory ? QStringLiteral("delete from %1:s where %2:s=%0:d and directory=0; ")
                                            : QStringLiteral("delete from %1:s where %2:s=%0:d; "),
                          {Mid, personsText(r.Table), personsText(r.Column)});
    return sql;
}

// What goes when a person stops being staff. Neither people nor students is listed, so the person
// and a learner role remain. muz_student_nagruzka stands twice because the person may be the first
// or the second teacher of a row.
const TPersonRows TeacherOnlyRows[] = {
    {u"dop_teachers", u"mid"},          {u"methodical_access", u"mid"}, {u"muz_student_nagruzka", u"teacher1_mid"},
    {u"muz_student_nagruzka", u"teacher2_mid"}, {u"schedule_teachers", u"mid"}, {u"teachers", u"mid"},
    {u"permission2mid", u"mid"},
};

// The counterpart for the learner role: people and teachers are not listed, so the person and a
// staff role remain.
const TPersonRows StudentOnlyRows[] = {
    {u"muz_student_nagruzka", u"student_mid"},
    {u"notify_events_grades", u"mid"},
    {u"notify_messages_grades", u"mid"},
    {u"students", u"mid"},
};

// What goes with the whole person, including the people row itself. Both shorter lists are
// contained here in full, and so are the four tables of PersonalDataTable that the user is asked
// about. DeletePersonLinksBatches reads only this list, so a table added to one of the others has
// to be added here as well. xp_personal_file is not listed, so its rows are not removed by these
// statements.
const TPersonRows PersonRows[] = {
    {u"dop_teachers", u"mid"},
    {u"f_career", u"f_people"},
    {u"f_medical_info", u"mid"},
    {u"gridfiltercolumn", u"mid"},
    {u"ip_white_list", u"mid"},
    {u"methodical_access", u"mid"},
    {u"muz_student_nagruzka", u"student_mid"},
    {u"muz_student_nagruzka", u"teacher1_mid"},
    {u"muz_student_nagruzka", u"teacher2_mid"},
    {u"notify_events_grades", u"mid"},
    {u"notify_messages_grades", u"mid"},
    {u"personal_dismissal", u"mid", true},
    {u"personal_info", u"mid"},
    {u"personal_info", u"author"},
    {u"personal_position", u"mid", true},
    {u"portfolio_preveducation", u"mid"},
    {u"portfolio_scientific", u"mid"},
    {u"portfolio_sociallife", u"mid"},
    {u"portfolio_sport", u"mid"},
    {u"schedule_teachers", u"mid"},
    {u"sport_results", u"mid"},
    {u"xp_login_register", u"mid"},
    {u"xp_personal_address", u"mid", true},
    {u"xp_personal_file_dl", u"mid"},
    {u"xp_personal_file_ege", u"mid"},
    {u"xp_personal_file_family", u"mid"},
    {u"xp_personal_file_grades", u"mid"},
    {u"xp_personal_file_lang", u"mid"},
    {u"xp_personal_file_penalty", u"mid"},
    {u"xp_personal_file_privilege", u"mid"},
    {u"xp_personal_file_vacation", u"mid"},
    {u"xp_portfolio", u"mid"},
    {u"xp_portfolio_view_log", u"mid"},
    {u"xp_teacher_awards", u"mid"},
    {u"xp_teacher_certification", u"mid"},
    {u"xp_teacher_edu", u"mid"},
    {u"xp_teacher_edu_osn", u"mid"},
    {u"xp_teacher_group_course", u"mid"},
    {u"xp_teacher_inyaz", u"mid"},
    {u"xp_teacher_otpusk", u"mid"},
    {u"xp_teacher_privelege", u"mid"},
    {u"xp_teacher_room", u"teacher"},
    {u"xp_teacher_stag", u"mid"},
    {u"xp_teachers2time", u"mid"},
    {u"xp_visible_itog", u"mid"},
    {u"permission2mid", u"mid"},
    {u"teachers", u"mid"},
    {u"students", u"mid"},
    {u"groupuser_transfer", u"mid"},
    {u"people", u"mid"},
    {u"personnel_rating_values", u"mid"},
};

} // namespace

namespace xp {

// Each found entry becomes "description: samples", or the description alone when its details are
// null, with a comma and a line break between entries. This is the only check that names samples.
QString checkDeleteTeacherSQL(int Mid)
{
    return xp::format(QStringLiteral("select string_agg(concat_ws(': ',description,details),E',\\n') from (%s) t where cnt>0 "),
                      {personsUnion(PersonReferenceTable, Mid, PersonRefStaff, TPersonsQuery::TeacherWithDetails)});
}

// Takes the entries with flags 2 and 3 and lists descriptions without samples.
QString checkDeletePeopleSQL(int Mid)
{
    return personsDescriptions(personsUnion(PersonReferenceTable, Mid, PersonRefLearner, TPersonsQuery::Counts));
}

// Filter 0 checks staff and learner entries together, for a person who is to disappear in both
// roles.
QString checkDeletePersonAllSQL(int Mid)
{
    return personsDescriptions(personsUnion(PersonReferenceTable, Mid, 0, TPersonsQuery::Counts));
}

// Two batches: first the references are emptied, then the staff rows are deleted. Every statement
// ends with a semicolon and a blank, so the batches may also be joined into one text, as the
// delete services do.
QStringList DeleteTeacherLinksBatches(int Mid)
{
    return {personsClearedReferences(Mid), personsDeletes(TeacherOnlyRows, Mid)};
}

// A single batch. The applicant's row is kept and only loses its tie to the person: a row with id
// 15 gets id 0 and isstudent 0. The learner rows are deleted after that.
QStringList DeleteStudentLinksBatches(int Mid)
{
    return {xp::format(QStringLiteral("update xp_applicant set isstudent=0, id=0 where id=%0:d; "), {Mid})
            + personsDeletes(StudentOnlyRows, Mid)};
}

// Has the same shape as the staff batches but uses the full list, so it need not be combined with
// the staff or learner deletes.
QStringList DeletePersonLinksBatches(int Mid)
{
    return {personsClearedReferences(Mid), personsDeletes(PersonRows, Mid)};
}

} // namespace xp

// True when no staff reference was found. A read failure is only logged here, without a message
// box, and the caller learns of it through Details.
bool checkDeleteTeacher(int Mid, QString &Details)
{
    return personsCheck(xp::checkDeleteTeacherSQL(Mid), QStringLiteral("checkDeleteTeacher( %s )"), false, Details);
}

// Works like the staff check, but a read failure is also shown to the user.
bool checkDeletePeople(int Mid, QString &Details)
{
    return personsCheck(xp::checkDeletePeopleSQL(Mid), QStringLiteral("checkDeletePeople( %s )"), true, Details);
}

bool checkDeletePersonAll(int Mid, QString &Details)
{
    return personsCheck(xp::checkDeletePersonAllSQL(Mid), QStringLiteral("checkDeletePeople( %s )"), true, Details);
}

// Looks only at the latest transfer record of the person; xp_key decides between records of the
// same date. Without any transfer the status stays empty and the answer is false.
bool IsHumanJustEntered(int Mid)
{
    const QString sql = xp::format(QStringLiteral("SELECT xs.name \r\n  FROM groupuser_transfer gt \r\n       JOIN xp_status xs ON "
                                                  "gt.xp_status = xs.xp_key \r\n WHERE gt.mid = %d \r\n ORDER BY gt.xp_date DESC, "
                                                  "gt.xp_key DESC \r\n LIMIT 1 "),
                                   {Mid});
    QString status;
    try {
        status = personsString(sql);
    } catch (const std::exception &e) {
        // A failed read is logged and shown and then counts as "not just entered", so a caller
        // cannot tell the two apart by the result alone.
        personsLog(e, QStringLiteral("IsHumanJustEntered( %s )"), sql);
        ShowErrorReport(QStringLiteral("Невозможно установить статус человека:\r\n") + xp::exceptionMessage(e));
        return false;
    }
    for (const char16_t *name : JustEnteredStatuses)
        if (status == QString::fromUtf16(name))
            return true;
    return false;
}

bool askDeleteTeacher(int Mid)
{
    return personsAsk(Mid, PersonRefStaff, QStringLiteral("askDeleteTeacher( %s )"));
}

bool askDeleteStudent(int Mid)
{
    return personsAsk(Mid, PersonRefLearner, QStringLiteral("askDeleteStudent( %s )"));
}

bool askDeletePersonAll(int Mid)
{
    return personsAsk(Mid, 0, QStringLiteral("askDeleteStudent( %s )"));
}

// Looks for the earliest lesson on or after Date in which the person is one of the teachers. The
// group name is taken from group_history for the school year of the lesson, and the faculty from
// the group or, failing that, from its cathedra. The left joins keep a lesson whose group has
// neither, and CONCAT_WS then leaves the gap out.
bool CheckTransferTeacher(int Mid, TDateTime Date, QString &Text)
{
    // No lesson at all still gives one row: "-".
    const QString sql = xp::format(
        QStringLiteral("SELECT COALESCE((SELECT CONCAT_WS(',', faculty.\"ShortName\", to_char(v.lesson_date,'dd.mm.yyyy'), c.title, "
                       "gh.name) \r\n"
                       "  FROM vw_schedule v \r\n"
                       "  JOIN qdm_schedule s ON s.sheid=v.sheid \r\n"
                       "  JOIN courses c ON c.cid=s.cid \r\n"
                       "  JOIN groupname g ON g.gid=v.main_gid \r\n"
                       "  JOIN group_history gh ON gh.gid=g.gid AND gh.school_year=v.school_year \r\n"
                       "  JOIN people p ON p.mid = ANY(s.teacher_mid) \r\n"
                       "  LEFT JOIN cathedras cs ON g.idcathedra = cs.idcathedra \r\n"
                       "  LEFT JOIN faculty ON faculty.idfaculty=coalesce(g.idFaculty,cs.faculty) \r\n"
                       " WHERE p.mid = %0:d AND \r\n"
                       "       v.lesson_date >= %1:s \r\n"
                       " ORDER BY v.lesson_date \r\n"
                       " LIMIT 1), '-') "),
        {Mid, SqlDateLiteral(Date)});
    try {
        QVariant value;
        dataModule().GetValueFromSQL(value, sql);
        // Null becomes an empty text and not "-", so a missing answer is not taken for a free
        // timetable.
        Text = xp::varIsNull(value) || !value.isValid() ? QString() : value.toString();
    } catch (const std::exception &e) {
        personsLog(e, QStringLiteral("CheckTransferTeacher( %s )"), sql);
        // An unreadable timetable blocks the transfer, with this text as the reason.
        Text = QStringLiteral("Ошибка чтения");
        return false;
    }
    // On success Text is left as "-", so callers have to go by the result and not by whether Text
    // is empty.
    if (Text == QLatin1String("-"))
        return true;
    Text = QStringLiteral("Расписание. ") + Text;
    return false;
}

// A row in teachers makes the role, so the answer turns false once DeleteTeacherLinks has run for
// the person.
bool IsTeacher(int Mid)
{
    return personsCount(xp::format(QStringLiteral("select count(*) from teachers where mid=%d"), {Mid}));
}

// Takes the id of a personal file, not a person id like its neighbours, and reaches the person
// through xp_personal_file. Membership in one group with is_sec_admin set is enough.
bool IsSecurityAdministrator(int PersonalFileId)
{
    return personsCount(xp::format(QStringLiteral("select count(*) from permission_groups pg  join permission2mid p on "
                                                  "p.pmid=pg.pmid  join xp_personal_file pf on pf.mid=p.mid where "
                                                  "pf.xp_pf_id=%d and is_sec_admin<>0 "),
                                   {PersonalFileId}));
}

// Neither checks nor asks, so checkDeleteTeacher and askDeleteTeacher belong before the call. The
// same holds for the two functions below with their own checks and questions.
void DeleteTeacherLinks(int Mid)
{
    personsRun(xp::DeleteTeacherLinksBatches(Mid));
}

void DeleteStudentLinks(int Mid)
{
    personsRun(xp::DeleteStudentLinksBatches(Mid));
}

// Removes the people row as well, so anything that still has to be read about the person must be
// read before this call.
void DeletePersonLinks(int Mid)
{
    personsRun(xp::DeletePersonLinksBatches(Mid));
}

// --- the document register and addresses of a person -----------------------

namespace {

// One document of the personal file: its register type and the register
// columns with the personal-file columns they take.
struct TSyncDocument
{
    // Selects the register row: a person has one row per type in the own directory, and both the
    // update and the insert look for it by this value.
    int DocType;
    // Columns and Values are parallel lists: the n-th register column takes the n-th value, so
    // both need the same length and order. The values are written with the alias pf, which both
    // statements give to xp_personal_file.
    const char16_t *Columns;
    const char16_t *Values;
};

// The order here is the order of the statements. Register rows of a type that is not listed are
// left untouched.
const TSyncDocument SyncDocumentTable[] = {
    {1, u"seria, \"number\", \"issueDate\", issuer, \"issuerCode\"",
     u"pf.documentseria, pf.documentnumber, pf.documentwhengive, pf.documentwhogive, pf.\"PassportIssuerEntityCode\""},
    {2, u"seria, \"number\", \"expireDate\"", u"pf.passportseria, pf.passportnumber, pf.passportdate"},
    {3, u"seria, \"number\", \"issueDate\", \"expireDate\", issuer",
     u"pf.\"MilPersIdentitySeries\", pf.\"MilPersIdentityNumber\", pf.\"MilPersIdentityIssueDate\", "
     u"pf.\"MilPersIdentityExpireDate\", pf.\"MilPersIdentityIssuerEntityName\""},
    {5, u"seria, \"number\", \"issueDate\", \"expireDate\", extra",
     u"pf.\"DrivingLicenseSeries\", pf.\"DrivingLicenseNumber\", pf.\"DrivingLicenseIssueDate\", "
     u"pf.\"DrivingLicenseExpireDate\", pf.\"VehicleCategory\""},
};

} // namespace

// Gives four texts for the documents and two for the addresses. Of several personal files the one
// with the lowest xp_pf_id supplies the documents, in the update and the insert alike.
QStringList xp::SyncPersonalDocumentsStatements(int Mid)
{
    QStringList out;
    // Each text holds an update and an insert for one type. With a register row present the update
    // refreshes it and NOT EXISTS stops the insert; without one the update matches nothing and the
    // insert adds it. Running the pair again therefore adds no second row.
    for (const TSyncDocument &d : SyncDocumentTable) {
        const QString columns = QString::fromUtf16(d.Columns);
        // The update is guarded by EXISTS because its subselect gives no row for a person without
        // a personal file, and that would set all the listed columns to null.
        const QString values = QString::fromUtf16(d.Values);
        // The lists and the type are joined into the format pattern itself, and only Mid is passed
        // as an argument. A percent sign in one of the lists would be read as a placeholder.
        const QString type = QString::number(d.DocType);
        // The update and the insert address the same row: the person's one
        // row of this type in the own directory.
        out << xp::format(QStringLiteral("UPDATE xp_documents d SET (") + columns + QStringLiteral(") = (SELECT ")
                              + values
                              + QStringLiteral(" FROM xp_personal_file pf WHERE pf.mid = %0:d ORDER BY pf.xp_pf_id "
                                               "LIMIT 1) WHERE d.mid = %0:d AND d.directory = 0 AND d.doc_type = ")
                              + type + QStringLiteral(" AND EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.mid = "
                                                      "%0:d);\r\n")
                              + QStringLiteral("INSERT INTO xp_documents (mid, doc_type, doc_num, directory, ")
                              + columns + QStringLiteral(") SELECT pf.mid, ") + type + QStringLiteral(", 1, 0, ")
                              + values
                              + QStringLiteral(" FROM xp_personal_file pf WHERE pf.mid = %0:d AND NOT EXISTS "
                                               "(SELECT 1 FROM xp_documents x WHERE x.mid = %0:d AND x.directory = 0 "
                                               "AND x.doc_type = ")
                              + type + QStringLiteral(") ORDER BY pf.xp_pf_id LIMIT 1;"),
                          {Mid});
    }
    // Addresses are only updated: a person without an address row does not get one here. The text
    // is copied as it stands, so an address emptied in the file is emptied here too.
    out << xp::format(QStringLiteral("UPDATE xp_personal_address a SET full_address = pf.registrationaddress "
                                     "FROM xp_personal_file pf WHERE pf.mid = %0:d AND a.mid = %0:d "
                                     "AND a.directory = 0 AND a.address_type = 2;"),
                      {Mid});
    // The country and region codes are looked up from the ids in the file. When a lookup finds
    // nothing, coalesce keeps the code already stored, whereas the address text and the postcode
    // are overwritten even by null. The country code is cast to text to match the column it falls
    // back on.
    out << xp::format(
        QStringLiteral("UPDATE xp_personal_address a SET full_address = pf.residingaddress,\r\n"
                       "  countrycode = coalesce((SELECT c.code::text FROM xp_countries c "
                       "WHERE c.idcountry = pf.residingcountry), a.countrycode),\r\n"
                       "  regioncode = coalesce((SELECT s.fias_code FROM xp_subjects s "
                       "WHERE s.idsubject = pf.residingsubject), a.regioncode),\r\n"
                       "  postcode = pf.residingindex\r\n"
                       "FROM xp_personal_file pf WHERE pf.mid = %0:d AND a.mid = %0:d "
                       "AND a.directory = 0 AND a.address_type = 1;"),
        {Mid});
    return out;
}

void SyncPersonalDocuments(int Mid)
{
    for (const QString &statement : xp::SyncPersonalDocumentsStatements(Mid))
        dataModule().ExecuteSQL(statement);
}

// --- person selections ------------------------------------------------------

void SortedMidList(QString &Result, const QString &PersonalFileIds)
{
    // Emptied first, so that a failure below leaves no old list behind. PersonalFileIds must
    // therefore not be the same string object as Result.
    Result.clear();
    const QString ids = xp::SafeKeyList(PersonalFileIds);
    // The left join keeps a file whose person has no people row; such persons sort last, as null
    // names do. A person with two of the listed files appears twice.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select pf.mid from xp_personal_file pf\r\nleft join people ppl on (ppl.mid = pf.mid)\r\n"
                                  "where pf.xp_pf_id in (%s)\r\norder by ppl.lastname, ppl.firstname, ppl.patronymic, "
                                  "pf.mid;"),
                   {ids}));
    QString text;
    // Each id is added with a comma in front and the first comma is cut afterwards: ",5,9" becomes
    // "5,9". With no rows the text stays empty.
    for (q->First(); !q->Eof(); q->Next())
        text += QLatin1Char(',') + QString::number(q->Fields()[0]->AsInteger());
    Result = Utf8DropLeft(text, 1);
}

namespace {
// The copy pickers put the table name into their SQL: only the tables that
// carry old_mid for them may be named.
bool IsCopyTargetTable(const QString &TableName)
{
    // The comparison is exact, including case. A new target needs an old_mid column in its table
    // and an entry here, otherwise the pickers answer 0 without opening.
    return TableName == QLatin1String("people") || TableName == QLatin1String("xp_applicant");
}
} // namespace

// Lists persons who are learners and not staff and whose latest transfer has one of the three
// closing status types. A person without a matching transfer row drops out through the inner
// lateral join, while one without a personal file stays with blank columns. The test old_mid > 0
// also keeps nulls out of the list: a single null would make "not in" reject everyone.
QString xp::SelectFormerStudentToCopySQL(const QString &TableName)
{
    // The pickers test the name as well, but this function can be called by itself, and the name
    // goes into the SQL as an identifier.
    if (!IsCopyTargetTable(TableName))
        return QString();
    // The table name comes from the caller's code; the latest transfer row
    // of a person decides whether he left study.
    return xp::format(
        QStringLiteral(
            "select p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) as \"Фамилия Имя Отчество\", \r\n"
            "  pf.birthday as \"Дата рождения\", pf.birthplace as \"Место рождения\", pf.inn as \"ИНН\", \r\n"
            "  pf.\"INILA\" as \"СНИЛС\", pf.\"number\" as \"Личный номер\", \r\n"
            "  concat_ws(' ', st.name, to_char(t.xp_date, 'dd.mm.yyyy')) as \"Статус\" \r\n"
            "from people p \r\n"
            "join lateral (select g.xp_status, g.xp_date from groupuser_transfer g where g.mid = p.mid and g.cid = -1 \r\n"
            "  order by g.xp_date desc nulls last, g.xp_key desc limit 1) t on true \r\n"
            "join xp_status st on st.xp_key = t.xp_status \r\n"
            "left join lateral (select * from xp_personal_file f where f.mid = p.mid order by f.xp_pf_id limit 1) pf on true \r\n"
            "where p.mid in (select mid from students) and p.mid not in (select mid from teachers) \r\n"
            "  and st.\"Type\" in ('Выпуск', 'Отчисление', 'Архивная запись') \r\n"
            "  and p.mid not in (select x.old_mid from %0:s x where x.old_mid > 0) \r\n"
            "order by 2, 3"),
        {TableName});
}

QString xp::SelectPersonToCopySQL(const QString &TableName)
{
    // The former learners as in the learners' picker, united with the staff
    // who are no learners; the status of staff is the work status with the
    // divisions of the main posts.
    if (!IsCopyTargetTable(TableName))
        return QString();
    // The learner query forms the first half, so its eight columns and their order have to match
    // the staff select below. The halves do not overlap: one wants learners who are no staff, the
    // other staff who are no learners.
    QString learners = xp::SelectFormerStudentToCopySQL(TableName);
    // A union may be sorted only at its end, so the ordering of the first half is cut off. The
    // text must match the end of SelectFormerStudentToCopySQL exactly: if it were not found, the
    // position of -1 would empty the whole first half.
    learners.truncate(learners.lastIndexOf(QStringLiteral("order by 2, 3")));
    return learners
           + xp::format(
               QStringLiteral(
                   "union \r\n"
                   "select p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), \r\n"
                   "  pf.birthday, pf.birthplace, pf.inn, pf.\"INILA\", pf.\"number\", \r\n"
                   "  concat(pf.workstatus, ': ', (select string_agg(coalesce(nullif(d.shortname, ''), d.name), ',' "
                   "order by d.name) \r\n"
                   "    from vw_staff s join vw_divisions d on d.id = s.depid where s.mid = p.mid and s.is_main)) \r\n"
                   "from people p \r\n"
                   "left join lateral (select * from xp_personal_file f where f.mid = p.mid order by f.xp_pf_id limit 1) pf "
                   "on true \r\n"
                   "where p.mid in (select mid from teachers) and p.mid not in (select mid from students) \r\n"
                   "  and p.mid not in (select x.old_mid from %0:s x where x.old_mid > 0) \r\n"
                   "order by 2, 3"),
               {TableName});
}

int SelectPersonToCopy(const QString &TableName)
{
    // Stops before the picker opens, since the query for any other table is an empty text.
    if (!IsCopyTargetTable(TableName))
        return 0;
    QString chosen;
    if (!SelectValues(xp::SelectPersonToCopySQL(TableName), QStringLiteral("people"), QStringLiteral("mid"), nullptr,
                      QVariant(), chosen, QStringLiteral("copy"), QString(), false, false, 0, QString(), QString(),
                      QString(), false, false))
        return 0;
    // The choice comes back as text. Anything that is not one whole number, such as an empty text
    // or "5,7", gives 0, the same answer as a cancelled picker.
    bool ok = false;
    const int mid = chosen.trimmed().toInt(&ok);
    return ok ? mid : 0;
}

// Differs from SelectPersonToCopy only in its query, so a change to the picker's arguments or to
// the reading of the answer usually concerns both.
int SelectFormerStudentToCopy(const QString &TableName)
{
    if (!IsCopyTargetTable(TableName))
        return 0;
    QString chosen;
    if (!SelectValues(xp::SelectFormerStudentToCopySQL(TableName), QStringLiteral("people"), QStringLiteral("mid"),
                      nullptr, QVariant(), chosen, QStringLiteral("copy"), QString(), false, false, 0, QString(),
                      QString(), QString(), false, false))
        return 0;
    bool ok = false;
    const int mid = chosen.trimmed().toInt(&ok);
    return ok ? mid : 0;
}

// --- the division tree -------------------------------------------------------

namespace {
// The first select's condition of the tree walks: every root, or the division.
QString divisionWalkStart(int DivisionId)
{
    // A top division may store its owner as null or 0, and nullif treats both alike. An id that
    // does not exist matches nothing, so the walk and its result are empty.
    return DivisionId == 0 ? QStringLiteral("nullif(owner_dep,0) is null")
                           : xp::format(QStringLiteral("id=%d"), {DivisionId});
}
} // namespace

void DivisionIdList(QString &Result, int DivisionId, int LineLength)
{
    // The walk passes through fictive divisions; only the list leaves them out.
    QString text;
    // Plain union drops rows it has already produced, so each division enters the walk once. The
    // ids are joined without an order by, so callers cannot rely on their sequence.
    dataModule().GetStringFromSQL(
        text, xp::format(QStringLiteral("with recursive r as ( select id,owner_dep,fictive from vw_divisions where %s union "
                                        "select d.id,d.owner_dep,d.fictive from vw_divisions d   join r on "
                                        "d.owner_dep=r.id ) select string_agg(id::varchar,',') from r where not "
                                        "coalesce(fictive,false); "),
                         {divisionWalkStart(DivisionId)}));
    // Has to return before the loop, because a LineLength of 0 would be a division by zero in the
    // remainder below.
    if (LineLength < 1) {
        Result = text;
        return;
    }
    Result.clear();
    int commas = 0;
    for (const QChar c : std::as_const(text)) {
        Result += c;
        // Only commas are counted, so the break falls after a comma and an id is never split. With
        // LineLength 2, "1,2,3,4,5" becomes "1,2," then "3,4," then "5" on lines of their own.
        if (c == QLatin1Char(',') && ++commas % LineLength == 0)
            Result += QLatin1Char('\n');
    }
}

// path collects one "code. name" element a level, so sorting by it puts a division before its
// descendants and keeps each branch together. The elements compare as text, which places code 10
// before code 2. Since level and path change at every step, union cannot stop a ring here:
// owner_dep has to form a proper tree.
void DivisionTreeSQL(QString &Sql, int DivisionId)
{
    if (DivisionId == 0) {
        // Fictive divisions are removed before row_number counts, so dNum has no gaps. Their
        // descendants stay with the level they had in the walk, so levels may skip a step.
        Sql = QStringLiteral(
            "with recursive r as ( \r\nselect id,owner_dep,fictive,0 as level,name, array[concat_ws('. ',code,name)]::character "
            "varying[] as path from vw_divisions where nullif(owner_dep,0) is null \r\nunion select "
            "d.id,d.owner_dep,d.fictive,r.level+1, d.name, r.path || array[concat_ws('. ',d.code,d.name)]:: character "
            "varying[] as path from vw_divisions d   join r on d.owner_dep=r.id \r\n) select id,name,level, row_number() "
            "over (order by path) as dNum from r where not coalesce(r.fictive,false); \r\n");
        return;
    }
    // This form returns no level column, so dNum is the third column here and the fourth in the
    // form for all roots. Code that reads by position has to know which one it asked for.
    Sql = xp::format(
        QStringLiteral("with recursive r as ( \r\nselect id,owner_dep,fictive,0 as level, name, "
                       "array[concat_ws('. ',code,name)] :: character varying[] as path from vw_divisions where id=%d "
                       "\r\nunion select d.id,d.owner_dep,d.fictive, r.level+1, d.name, r.path || array[concat_ws('. "
                       "',d.code,d.name)]:: character varying[] as path from vw_divisions d   join r on d.owner_dep=r.id "
                       "\r\n) select id,name, row_number() over (order by path) as dNum from r where not "
                       "coalesce(r.fictive,false); \r\n"),
        {DivisionId});
}

// The walk carries only what it needs for order and indentation, and vw_divisions is joined again
// as d so that Condition can use any of its columns. Condition applies after the walk: a division
// it rejects disappears, but its descendants are still listed with their full indentation.
void DivisionTreeListSQL(QString &Result, int Division, const QString &Condition)
{
    // The condition comes from the callers' code (" and d.active and d.allow_umk ").
    Result = xp::format(
        QStringLiteral("with recursive r as ( \r\nselect id,owner_dep,0 as level,name, array[name]::character varying[] as "
                       "path from vw_divisions where %0:s \r\nunion select d.id,d.owner_dep,r.level+1 ,d.name, cast(r.path || "
                       "d.name as character varying(255)[]) as path from vw_divisions d   join r on d.owner_dep=r.id \r\n) "
                       "select d.id,repeat(' ',r.level) || d.name as name from r join vw_divisions d on d.id=r.id where true "
                       "%1:s order by path ; \r\n"),
        {divisionWalkStart(Division), Condition});
}
