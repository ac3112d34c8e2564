// The weekly editor's import: one lesson read from a spreadsheet becomes a
// lesson of the work table (discipline, lesson type, rooms, teachers and topic
// resolved against the database), refused when the cell's first lesson
// already carries grades, a plan, tasks, an exam sheet or a control entry.

#include "xpqdmSchedulingFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include "timetable_setup/xpShedThemeImportUnit.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>

#include <memory>
#include <utility>
#include <vector>

namespace {

// An empty or null value becomes 0, which the callers read as "not found". This also covers min()
// over no rows, which SQL returns as null.
qint32 importInt(const QString &sql)
{
    const QVariant v = xp::sqlValue(sql);
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// A null becomes an empty string, so the result can be put into messages and literals without a
// further test.
QString importText(const QString &sql)
{
    const QVariant v = xp::sqlValue(sql);
    return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
}

// The result already carries its quotes, so the SQL templates here place it with a plain %s and
// add none of their own.
QString lit(const QString &text)
{
    return SqlStringLiteral(text);
}

// The trimmed upper-case form names are compared in.
QString upperLit(const QString &text)
{
    return lit(text.trimmed().toUpper());
}

// The cast matters for an empty list: PostgreSQL cannot tell the type of a bare array[]. Zeros are
// kept, so {5, 0, 7} becomes array[5,0,7]::integer[].
QString intArray(const std::vector<qint32> &ids)
{
    QStringList out;
    for (qint32 id : ids)
        out << QString::number(id);
    return QStringLiteral("array[") + out.join(QLatin1Char(',')) + QStringLiteral("]::integer[]");
}

// Split at the first of the separators the text holds.
QStringList splitAtFirstOf(const QString &text, const QList<QString> &separators)
{
    // The order of the list decides, not the position in the text: "A,B;C" with ";" listed before
    // "," splits into "A,B" and "C".
    for (const QString &s : separators)
        if (text.contains(s))
            return text.split(s);
    // Text without a separator, even empty text, comes back as one item, so callers get at least
    // one part.
    return {text};
}

// "Фамилия И.О." and the other name forms a teacher may be written in.
QString nameFormsCondition(const QString &upperText)
{
    // The argument is an SQL expression, not plain text: callers pass a literal wrapped in
    // upper(), which is compared with each name form in upper case.
    QStringList forms;
    for (int form : {0, 1, 5, 147, 199, 211})
        forms << xp::format(QStringLiteral("upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, %d))"), {form});
    // The bare last name is accepted too, so several people can match one text; the calling query
    // has to order them and take one.
    forms << QStringLiteral("upper(btrim(p.lastname))");
    return upperText + QStringLiteral(" IN (") + forms.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// The list is a function static built on the first call, so the returned reference stays valid for
// the rest of the run.
const QStringList &TxpqdmSchedulingForm::ImportListTitles()
{
    static const QStringList titles{QStringLiteral("Не найдены группы"),      QStringLiteral("Не найдены учебные периоды"),
                                    QStringLiteral("Не найдены дисциплины"),  QStringLiteral("Не найдены виды занятий"),
                                    QStringLiteral("Не найдены аудитории"),   QStringLiteral("Не найдены преподаватели"),
                                    QStringLiteral("Не найдены темы"),        QStringLiteral("Не найдены занятия"),
                                    QStringLiteral("Созданы темы")};
    return titles;
}

// Empties each list but keeps the lists themselves, because the import addresses them by the il...
// indexes.
void TxpqdmSchedulingForm::ClearImportMessages()
{
    for (QStringList &l : ImportMessages)
        l.clear();
}

// The table remembers which discipline the user chose for an unknown name. It must exist before
// ApplyImportedLesson handles a discipline, since those queries read it. A second call keeps the
// choices already made, and the primary key is what the ON CONFLICT clause in
// PickDisciplineForImport relies on.
void TxpqdmSchedulingForm::CreateImportNameTable()
{
    xpDataModule()->ExecuteSQL(QStringLiteral(
        "CREATE TEMPORARY TABLE IF NOT EXISTS tmp_name_convert (part integer NOT NULL, gid integer NOT NULL, "
        "name_from text NOT NULL, record_id integer, PRIMARY KEY (part, gid, name_from))"));
}

// The remembered choices go with the table, so after this an unknown discipline name is asked
// about again. The table is temporary and would otherwise last until the database session ends.
void TxpqdmSchedulingForm::DropImportNameTable()
{
    xpDataModule()->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_name_convert"));
}

QString TxpqdmSchedulingForm::FormatImportMessage(const QString &Text, const QString &GroupCaption, const QString &PeriodName,
                                                  const QDate &Date)
{
    const QString group = GroupCaption.isEmpty() ? QStringLiteral("Группа не найдена") : GroupCaption;
    const QString period = PeriodName.isEmpty() ? QStringLiteral("Номер занятия не найден") : PeriodName;
    // 30.12.1899 is day zero of the TDateTime calendar and counts as "no date"; it and anything
    // earlier or invalid print as 01.01.1900.
    const QString date = Date.isValid() && Date > QDate(1899, 12, 30) ? Date.toString(QStringLiteral("dd.MM.yyyy"))
                                                                      : QStringLiteral("01.01.1900");
    return xp::format(QStringLiteral("%s (%s, %s, %s)"), {Text, group, date, period});
}

// Lists the active disciplines with the likeliest first, lets the user choose one and remembers
// the answer. Returns the chosen cid, or 0 when nothing usable was chosen; ApplyImportedLesson
// then refuses the lesson.
qint32 TxpqdmSchedulingForm::PickDisciplineForImport(qint32 GroupId, const QString &Caption, const QString &Text)
{
    const bool byPlan = ByPlan->isChecked();
    const QString t = lit(Text);
    // A lower number means a closer match, and the first true branch wins. For the text "Высшая
    // математика" the title "Математика" is contained but not at the start, so it gets 4 unless
    // its m.name scores better. The score only sorts: disciplines with 100 stay in the list, so
    // the user can still pick them.
    const QString likeness = xp::format(
        QStringLiteral("CASE WHEN position(upper(c.title) in upper(%0:s)) = 1 THEN 0 "
                       "WHEN position(upper(m.name) in upper(%0:s)) = 1 THEN 1 "
                       "WHEN left(upper(c.title), 10) = left(upper(%0:s), 10) THEN 2 "
                       "WHEN left(upper(m.name), 10) = left(upper(%0:s), 10) THEN 3 "
                       "WHEN position(upper(c.title) in upper(%0:s)) > 0 THEN 4 "
                       "WHEN position(upper(m.name) in upper(%0:s)) > 0 THEN 5 "
                       "WHEN left(upper(c.title), 6) = left(upper(%0:s), 6) THEN 6 "
                       "WHEN left(upper(m.name), 6) = left(upper(%0:s), 6) THEN 7 "
                       "WHEN left(upper(c.title), 3) = left(upper(%0:s), 3) THEN 8 "
                       "WHEN left(upper(c.title), 1) = left(upper(%0:s), 1) THEN 9 ELSE 100 END"),
        {t});
    QString from;
    // With the plan switched on, the choice narrows to disciplines of the curriculum of the
    // group's profession and study year. Both variants end in an open WHERE or AND, because the
    // next statement appends its conditions straight after them.
    if (byPlan)
        from = xp::format(QStringLiteral("FROM groupname g "
                                         "JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession "
                                         "JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id "
                                         "JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid "
                                         "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id "
                                         "JOIN courses c ON c.cid = qdd.cid "
                                         "LEFT JOIN meta_course m ON m.id = c.meta_course "
                                         "WHERE g.gid = %d AND "),
                          {GroupId});
    else
        from = QStringLiteral("FROM courses c LEFT JOIN meta_course m ON m.id = c.meta_course WHERE ");
    // The plan joins can return a course several times, hence DISTINCT. PostgreSQL then demands
    // that each ORDER BY expression is also selected, which is why the title, index and name are
    // listed although the loop below reads just cid and text.
    const QString sql = xp::format(
        QStringLiteral("SELECT DISTINCT c.cid, btrim(concat_ws(' ', c.title, c.course_index, m.shortname)) AS text, %0:s AS likeness, "
                       "c.title, c.course_index, m.name %1:s"
                       "c.status = 0 AND coalesce(m.status, 0) = 0 "
                       "AND NOT EXISTS (SELECT 1 FROM tmp_name_convert t WHERE t.part = 1 AND t.gid = %2:d AND t.name_from = %3:s) "
                       "ORDER BY likeness, c.title, c.course_index, m.name"),
        {likeness, from, byPlan ? GroupId : 0, t});
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    // Keys and items are filled in step, so the index the user picks in one is valid in the other.
    std::vector<qint32> keys;
    QStringList items;
    for (q->First(); !q->Eof(); q->Next()) {
        keys.push_back(q->FindField(QStringLiteral("cid"))->AsInteger());
        items << q->FindField(QStringLiteral("text"))->AsString();
    }
    const int i = InputComboIndex(QStringLiteral("Ошибка загрузки"),
                                  xp::format(QStringLiteral(" %s - не найдена дисциплина:\r\n%s \r\nвыберите из существующих"),
                                             {Caption, Text}),
                                  items, -1);
    // Nothing is stored on this path, so the next lesson with the same text asks again.
    if (i < 0 || i >= int(keys.size()) || keys[size_t(i)] <= 0)
        return 0;
    const qint32 key = keys[size_t(i)];
    // The name is stored trimmed and in upper case because ApplyImportedLesson looks it up in that
    // form. Without the plan the choice goes under gid 0 instead of a group's key. Choosing again
    // for the same name replaces the earlier answer.
    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("INSERT INTO tmp_name_convert (part, gid, name_from, record_id) "
                                                         "VALUES (1, %d, %s, %d) ON CONFLICT (part, gid, name_from) "
                                                         "DO UPDATE SET record_id = excluded.record_id"),
                                          {byPlan ? GroupId : 0, upperLit(Text), key}));
    return key;
}

// Resolves a comma-separated list in which a name may be followed by its cathedra in brackets.
// Returns the number of names not found, or -1 for empty text, with both lists cleared. Each part
// adds one entry to both lists, so they can be read by the same index.
int TxpqdmSchedulingForm::ResolveTeachersWithCathedra(const QString &Text, qint32 DisciplineId, std::vector<qint32> &TeacherIds,
                                                     QStringList &Texts)
{
    TeacherIds.clear();
    Texts.clear();
    if (Text.isEmpty())
        return -1;
    int missing = 0;
    for (const QString &raw : Text.split(QLatin1Char(','))) {
        const QString part = CollapseWhitespace(raw).trimmed();
        QString name = part, cathedra;
        // For "Петров (ФХ)" the length is 11 and the bracket is at 7, so the name is the first 7
        // characters trimmed, "Петров", and the cathedra is the 11 - 7 - 2 = 2 characters from
        // position 8, "ФХ".
        if (part.endsWith(QLatin1Char(')')) && part.contains(QLatin1Char('('))) {
            const int open = int(part.indexOf(QLatin1Char('(')));
            name = part.left(open).trimmed();
            cathedra = part.mid(open + 1, part.size() - open - 2).trimmed();
        }
        // This is a piece of the ORDER BY, with its own trailing comma, and is left empty when no
        // cathedra was written. It expresses a preference, not a filter: a namesake from another
        // cathedra is still accepted if nobody fits better.
        const QString ofCathedra =
            cathedra.isEmpty()
                ? QString()
                : xp::format(QStringLiteral("EXISTS (SELECT 1 FROM cathedra_personnel cp JOIN cathedras k ON k.idcathedra = cp.cid "
                                            "WHERE cp.mid = p.mid AND (k.cathedra = %0:s OR k.\"ShortName\" = %0:s)) DESC, "),
                             {lit(cathedra)});
        const QString n = lit(name);
        // Among people who match, an exact "ShedulingName" comes first, then a teacher of this
        // discipline, then one of the named cathedra, then the lowest mid. The coalesce is needed
        // because PostgreSQL puts nulls first in a descending sort, which would favour people
        // without a "ShedulingName".
        const qint32 id = importInt(xp::format(
            QStringLiteral("SELECT p.mid FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid "
                           "WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) AND pf.workstatus = 'Работает' "
                           "AND (upper(pf.\"ShedulingName\") = upper(%0:s) OR %1:s) "
                           "ORDER BY coalesce(upper(pf.\"ShedulingName\") = upper(%0:s), false) DESC, "
                           "EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid AND t.cid = %2:d) DESC, %3:sp.mid LIMIT 1"),
            {n, nameFormsCondition(QStringLiteral("upper(") + n + QLatin1Char(')')), DisciplineId, ofCathedra}));
        // A 0 is stored for an unknown name too, which keeps the ids in line with the texts.
        TeacherIds.push_back(id);
        if (id > 0) {
            Texts << part;
        } else {
            Texts << QStringLiteral("не найден: ") + name;
            ++missing;
        }
    }
    return missing;
}

// Adds a topic at the end of the discipline's list and returns its oid. The position is the
// current maximum plus one, so the first topic of a discipline gets 1. A teacher key of 0 or less
// is stored as null, and the index text is cut to 100 characters.
qint32 TxpqdmSchedulingForm::CreateImportedTopic(qint32 DisciplineId, qint32 TeacherId, const QString &TitleIndex,
                                                 const QString &Title)
{
    return importInt(xp::format(
        QStringLiteral("INSERT INTO organizations (level, prev_ref, module, cid, __s_year_id, __teacher_mid, title, title_index, "
                       "description, position) VALUES (0, -1, 0, %0:d, %1:d, %2:s, %3:s, %4:s, 'Создано при импорте расписания', "
                       "(SELECT coalesce(max(position), 0) + 1 FROM organizations WHERE cid = %0:d)) RETURNING oid"),
        {DisciplineId, SchoolYearId, TeacherId > 0 ? QString::number(TeacherId) : QStringLiteral("null"), lit(Title),
         lit(TitleIndex.left(100))}));
}

// Asks for all the obstacles in one query and returns their descriptions joined by commas; an
// empty string means the lesson may be overwritten. The user thus sees each reason at once, not
// just the first.
QString TxpqdmSchedulingForm::ImportRefusalReasons(qint32 Sheid) const
{
    // The table names depend on the timetable mode, and ExamSheets also tells whether exam sheets
    // and term grades apply at all. Where they do not, those conditions become a constant false or
    // are left out of the SQL.
    const TScheduleBindingTables tables = BindingTables();
    const qint32 s = Sheid;
    // The control schedule and the exam sheets hold main-timetable keys only:
    // a lesson of the other mode with the same key is not theirs.
    const QString control =
        MainMode()
            ? xp::format(
                  QStringLiteral(
                      "coalesce((SELECT bool_or(EXISTS (SELECT 1 FROM f_stdyctrlgraph c WHERE c.sheid = vs.sheid AND c.f_people_tchr = t.mid)) "
                      "FROM %1:s w JOIN qdm_schedule q ON q.sheid = w.sheid JOIN vw_schedule vs ON vs.sheid = q.sheid "
                      "CROSS JOIN LATERAL unnest(vs.teacher_mid) t(mid) "
                      "WHERE w.sheid = %0:d AND EXISTS (SELECT 1 FROM vw_staff st WHERE st.mid = t.mid AND st.is_main "
                      "AND (st.is_manager OR st.is_teacher))), false)"),
                  {s, WorkTable})
            : QStringLiteral("false");
    const QString sql = xp::format(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1:s WHERE sheid = %0:d)%2:s AS is_grades, "
                       "EXISTS (SELECT 1 FROM %3:s WHERE sheid = %0:d) AS is_mod, "
                       "EXISTS (SELECT 1 FROM %4:s WHERE sheid = %0:d) AS is_homework, "
                       "%5:s AS is_journal, %6:s AS is_control"),
        {s, tables.Grades,
         tables.ExamSheets ? xp::format(QStringLiteral(" OR EXISTS (SELECT 1 FROM term_grades tg JOIN journalcertification jc "
                                                       "ON jc.jcid = tg.jcid WHERE jc.f_qdm_schedule = %d)"),
                                        {s})
                           : QString(),
         tables.Topics, tables.Homework,
         tables.ExamSheets ? xp::format(QStringLiteral("EXISTS (SELECT 1 FROM journalcertification WHERE f_qdm_schedule = %d)"), {s})
                           : QStringLiteral("false"),
         control});
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    // The first strings must match the column aliases of the query above, and their order is the
    // order of the reasons in the message. The Russian texts are read as UTF-8, so this source has
    // to stay in that encoding.
    static const std::pair<const char *, const char *> reasons[] = {{"is_grades", "есть выставленные оценки"},
                                                                    {"is_mod", "заполнен план проведения"},
                                                                    {"is_homework", "заполнено задание на СР"},
                                                                    {"is_journal", "есть экзаменационная ведомость"},
                                                                    {"is_control", "занятие включено в график контроля"}};
    QStringList found;
    if (!q->Eof())
        for (const auto &[field, reason] : reasons)
            if (q->FindField(QString::fromLatin1(field))->AsBoolean())
                found << QString::fromUtf8(reason);
    return found.join(QStringLiteral(", "));
}

// Resolves the discipline, lesson type, rooms, teachers and topic in that order, then writes the
// row and reloads it into the cell. The order matters: teachers are ranked by the discipline, and
// the topic needs the discipline, the type and the first teacher. ResultText is filled by this
// method only for a protected lesson or an unknown discipline. An unknown type, room or teacher is
// logged in ImportMessages and the lesson is still written, with key 0 for it.
void TxpqdmSchedulingForm::ApplyImportedLesson(QString &ResultText, int NameFormat, TcxTreeListNode *Row,
                                               TcxTreeListColumn *Column, QString LessonType, QString Topic,
                                               QString Discipline, QString Rooms, QString Teachers, QStringList *Log)
{
    Q_UNUSED(Log);
    ResultText.clear();
    // A set hook takes over the whole import of the lesson and receives the texts exactly as they
    // were passed in, before any clean-up.
    if (ImportApplyHook) {
        ImportApplyHook(ResultText, NameFormat, Row, Column, {LessonType, Topic, Discipline, Rooms, Teachers});
        return;
    }
    // Spreadsheet text often contains no-break spaces; they would make names differ from the
    // database and hide separators such as ":: ".
    LessonType = ReplaceNbsp(LessonType);
    Topic = ReplaceNbsp(Topic);
    Discipline = ReplaceNbsp(Discipline);
    Rooms = ReplaceNbsp(Rooms);
    Teachers = ReplaceNbsp(Teachers);
    TxpCellInfoSheduling *cell = Row && Column ? GetCellInfo(Row, Column) : nullptr;
    TxpShNodeInfo *row = NodeInfo(Row);
    if (!cell || !row)
        return;
    const QString caption = Column->Caption()->Text();
    // The lambda holds references to the caption and to this row, so it may be used only within
    // this call.
    const auto message = [&](const QString &text) { return FormatImportMessage(text, caption, row->PeriodName, row->Date); };
    const qint32 group = cell->GroupId;
    const int layout = cbImportFormat->currentIndex();

    // Refusal: only the cell's first lesson is tested and replaced.
    TLessonDataScheduling *first = cell->LessonCount() > 0 ? cell->Lesson(0) : nullptr;
    // This runs before anything is looked up or written, so a refused lesson leaves both the
    // database and the cell as they were. An empty cell has nothing to protect and goes straight
    // on.
    if (first) {
        const QString found = ImportRefusalReasons(first->Sheid);
        if (!found.isEmpty()) {
            ResultText = xp::format(QStringLiteral("Группа %s (%s, %s); Невозможно перезаписать, потому что %s"),
                                    {caption, row->DayCaption, row->PeriodName, found});
            // The refusal is filed in the list for groups as well as returned to the caller.
            ImportMessages[ilGroups] << ResultText;
            return;
        }
    }

    // Discipline.
    qint32 course = 0, cathedra = 0;
    // An empty discipline is not an error: the course stays 0, the row is written with it, and the
    // topic lookup further down is skipped.
    if (!Discipline.isEmpty()) {
        const QString t = upperLit(Discipline);
        // The name shown is the first non-empty of alias, short name and title. Without nullif an
        // empty alias would win, since coalesce skips nulls only.
        const QString shown = QStringLiteral("coalesce(nullif(c.alias, ''), nullif(m.shortname, ''), c.title) AS name");
        // The cathedra is the one marked as main, the lowest key if several are, then the course's
        // own field, then 0.
        const QString cath = QStringLiteral("coalesce((SELECT x.cathedraid FROM course2cathedra x WHERE x.cid = c.cid AND x.is_main = 1 "
                                            "ORDER BY x.cathedraid LIMIT 1), c._idcathedra, 0) AS idcathedra");
        // Both queries compare in upper case and also accept a name the user has resolved before.
        // Without the plan one text can fit several courses, so they are ranked by a match in the
        // original letter case: title first, then index, alias, m.name, m.shortname and m.code. A
        // course that matched just by upper case or by a remembered choice gets 7 and comes last.
        QString sql;
        if (ByPlan->isChecked())
            sql = xp::format(
                QStringLiteral("SELECT c.cid, %1:s, %2:s FROM groupname g "
                               "JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession "
                               "JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id "
                               "JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid "
                               "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id "
                               "JOIN courses c ON c.cid = qdd.cid LEFT JOIN meta_course m ON m.id = c.meta_course "
                               "WHERE g.gid = %3:d AND c.status = 0 AND coalesce(m.status, 0) = 0 "
                               "AND (%0:s IN (upper(btrim(m.name)), upper(btrim(m.shortname)), upper(btrim(c.title)), upper(btrim(c.alias))) "
                               "OR EXISTS (SELECT 1 FROM tmp_name_convert t WHERE t.part = 1 AND t.gid = %3:d AND t.name_from = %0:s "
                               "AND t.record_id = c.cid)) LIMIT 1"),
                {t, cath, shown, group});
        else
            sql = xp::format(
                QStringLiteral("SELECT c.cid, %1:s, %2:s FROM courses c LEFT JOIN meta_course m ON m.id = c.meta_course "
                               "WHERE c.status = 0 AND coalesce(m.status, 0) = 0 "
                               "AND (%0:s IN (upper(btrim(c.title)), upper(btrim(c.alias)), upper(btrim(c.course_index)), "
                               "upper(btrim(m.name)), upper(btrim(m.shortname)), upper(btrim(m.code))) "
                               "OR EXISTS (SELECT 1 FROM tmp_name_convert t WHERE t.part = 1 AND t.name_from = %0:s "
                               "AND t.record_id = c.cid)) "
                               "ORDER BY CASE WHEN btrim(c.title) = btrim(%3:s) THEN 1 WHEN btrim(c.course_index) = btrim(%3:s) THEN 2 "
                               "WHEN btrim(c.alias) = btrim(%3:s) THEN 3 WHEN btrim(m.name) = btrim(%3:s) THEN 4 "
                               "WHEN btrim(m.shortname) = btrim(%3:s) THEN 5 WHEN btrim(m.code) = btrim(%3:s) THEN 6 ELSE 7 END, "
                               "c.cid LIMIT 1"),
                {t, cath, shown, lit(Discipline)});
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
        if (!q->Eof()) {
            course = q->FindField(QStringLiteral("cid"))->AsInteger();
            cathedra = q->FindField(QStringLiteral("idcathedra"))->AsInteger();
            // From here the database name replaces the text of the sheet, and it goes into the row
            // and into later messages.
            Discipline = q->FindField(QStringLiteral("name"))->AsString();
        } else {
            // The user is asked while the import waits; a choice made here is found by the query
            // above the next time the name turns up.
            course = PickDisciplineForImport(group, xp::format(QStringLiteral("Группа %s (%s, %s)"),
                                                               {caption, row->DayCaption, row->PeriodName}),
                                             Discipline);
            if (course > 0)
                Discipline = importText(xp::format(
                    QStringLiteral("SELECT coalesce(nullif(c.alias, ''), nullif(m.shortname, ''), c.title) FROM courses c "
                                   "LEFT JOIN meta_course m ON m.id = c.meta_course WHERE c.cid = %d"),
                    {course}));
        }
        // An unresolved discipline is the one unknown name that stops the lesson here, because the
        // teacher ranking and the topic search both depend on it.
        if (course <= 0) {
            ResultText = xp::format(QStringLiteral("Группа %s (%s, %s): %s - дисциплина не найдена."),
                                    {caption, row->DayCaption, row->PeriodName, Discipline});
            ImportMessages[ilDisciplines] << ResultText;
            return;
        }
    }

    // Lesson type.
    qint32 pairType = 0;
    QString pairLabel;
    if (!LessonType.isEmpty()) {
        // The text may be the alias, the full name or the beginning of the name: "Лек" finds
        // "Лекция", because the first 3 letters agree. A full name beats an alias and an alias
        // beats a beginning, so a short text does not take a longer name when an exact one exists.
        const QString t = lit(LessonType);
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT typeid, alias FROM eventtools WHERE upper(alias) = upper(%0:s) OR upper(typename) = upper(%0:s) "
                           "OR left(upper(typename), length(%0:s)) = upper(%0:s) "
                           "ORDER BY coalesce(upper(typename) = upper(%0:s), false) DESC, "
                           "coalesce(upper(alias) = upper(%0:s), false) DESC, typeid LIMIT 1"),
            {t}));
        if (!q->Eof() && !q->FindField(QStringLiteral("typeid"))->IsNull()) {
            pairType = q->FindField(QStringLiteral("typeid"))->AsInteger();
            pairLabel = q->FindField(QStringLiteral("alias"))->AsString();
        }
    }
    // The row is still written, with type 0 and the text marked as not found in place of the
    // label, so the gap can be seen in the timetable. Empty text takes this path as well.
    if (pairType == 0) {
        pairLabel = QStringLiteral("не найден: ") + LessonType;
        ImportMessages[ilLessonTypes] << message(LessonType);
    }

    // Rooms.
    QString facility;
    // The form of the text is chosen by the first rule that fits: square brackets, then ":: ",
    // then a semicolon, then a comma. The order matters, since a later separator may be part of a
    // name in an earlier form.
    QStringList roomParts;
    const QString trimmedRooms = Rooms.trimmed();
    if (trimmedRooms.startsWith(QLatin1Char('[')) && trimmedRooms.endsWith(QLatin1Char(']')) && trimmedRooms.size() >= 2) {
        // Brackets mark a single name that must not be split: "[101, 102]" is one room called
        // "101, 102".
        roomParts << trimmedRooms.mid(1, trimmedRooms.size() - 2);
    } else if (const int at = int(Rooms.indexOf(QStringLiteral(":: "))); at >= 0) {
        // The part before ":: " names the facility of all the rooms after it. "К1:: 101; 102"
        // gives the facility "К1" and the rooms "101" and "102"; at + 3 skips the two colons and
        // the space.
        facility = CollapseWhitespace(Rooms.left(at)).trimmed();
        roomParts = Rooms.mid(at + 3).split(QLatin1Char(';'));
    } else if (Rooms.contains(QLatin1Char(';'))) {
        roomParts = Rooms.split(QLatin1Char(';'));
    } else if (layout == 12 || !Rooms.contains(QLatin1Char(','))) {
        // In layout 12 a comma belongs to the room name, so the text is kept whole.
        roomParts << Rooms;
    } else {
        roomParts = Rooms.split(QLatin1Char(','));
    }
    std::vector<qint32> roomIds;
    QStringList roomTexts;
    for (const QString &raw : roomParts) {
        const QString room = CollapseWhitespace(raw).trimmed();
        qint32 rid = 0;
        if (!room.isEmpty()) {
            const QString r = lit(room);
            // With a facility, both short names must match exactly. Without one, three spellings
            // are tried in turn: "К1-101", then the bare short or full name, then "К1(101)". The
            // first that exists wins, and min() settles duplicates by the lowest rid. Rooms with a
            // status other than 1 are not considered.
            if (!facility.isEmpty())
                rid = importInt(xp::format(QStringLiteral("SELECT min(r.rid) FROM rooms r JOIN training_facilites_objects o "
                                                          "ON o.tfoid = r.tfoid WHERE r.status = 1 AND o.short_title = %s "
                                                          "AND r.short_name = %s"),
                                           {lit(facility), r}));
            else
                rid = importInt(xp::format(
                    QStringLiteral("SELECT coalesce((SELECT min(r.rid) FROM rooms r JOIN training_facilites_objects o ON o.tfoid = r.tfoid "
                                   "WHERE r.status = 1 AND o.short_title || '-' || r.short_name = %0:s), "
                                   "(SELECT min(r.rid) FROM rooms r WHERE r.status = 1 AND (r.short_name = %0:s OR r.name = %0:s)), "
                                   "(SELECT min(r.rid) FROM rooms r JOIN training_facilites_objects o ON o.tfoid = r.tfoid "
                                   "WHERE r.status = 1 AND o.short_title || '(' || r.short_name || ')' = %0:s), 0)"),
                    {r}));
            // An unknown room keeps its text in the row behind the "not found" mark, together with
            // the facility if one was given.
            if (rid == 0) {
                ImportMessages[ilRooms] << message(room);
                QStringList named;
                if (!facility.isEmpty())
                    named << facility;
                named << room;
                roomTexts << QStringLiteral("не найдена: ") + named.join(QStringLiteral(": "));
            } else {
                roomTexts << room;
            }
        }
        // An empty name adds a 0 here but no text, so roomIds and roomTexts can differ in length
        // and must not be read by a common index. Empty room text thus gives the array {0} and an
        // empty room name.
        roomIds.push_back(rid);
    }
    Rooms = roomTexts.join(QLatin1Char(','));

    // Teachers.
    std::vector<qint32> teacherIds;
    QStringList teacherTexts;
    // Format 1 is the form with the cathedra in brackets. Its missing names are recognised by the
    // mark the helper puts into the text, so the mark must read the same in both places.
    if (NameFormat == 1) {
        ResolveTeachersWithCathedra(Teachers, course, teacherIds, teacherTexts);
        for (const QString &t : teacherTexts)
            if (t.contains(QStringLiteral("не найден:")))
                ImportMessages[ilTeachers] << message(t);
    } else {
        // Format 0 also accepts one teacher per line. Just one kind of separator is used for the
        // whole text: if it holds a semicolon, commas stay inside the names.
        const QStringList parts = NameFormat == 0
                                      ? splitAtFirstOf(Teachers, {QStringLiteral(";"), QStringLiteral("\r\n"), QStringLiteral("\n"),
                                                                  QStringLiteral(",")})
                                      : splitAtFirstOf(Teachers, {QStringLiteral(";"), QStringLiteral(",")});
        // In layout 9 a lesson of type "СР" may name students of the group where teachers normally
        // stand. The comparison uses the text of the sheet, not the type found in the database,
        // and is case-sensitive.
        const bool learners = NameFormat == 0 && layout == 9 && LessonType == QStringLiteral("СР");
        for (const QString &raw : parts) {
            const QString part = CollapseWhitespace(raw).trimmed();
            qint32 mid = 0;
            if (!part.isEmpty()) {
                const QString t = lit(part);
                // This condition is used to rank the candidates, so a teacher not assigned to the
                // discipline can still be found.
                const QString teaches = xp::format(
                    QStringLiteral("EXISTS (SELECT 1 FROM teachers tc WHERE tc.mid = p.mid AND tc.cid = %d)"), {course});
                QString sql;
                if (NameFormat == 0) {
                    // Format 0 limits the search to teachers with one of the two listed work
                    // states; for the student case, members of this group are added whatever their
                    // work state.
                    const QString who =
                        learners
                            ? xp::format(QStringLiteral("(EXISTS (SELECT 1 FROM students s JOIN groupuser gu ON gu.mid = s.mid "
                                                        "WHERE s.mid = p.mid AND gu.gid = %d) OR (EXISTS (SELECT 1 FROM teachers tt "
                                                        "WHERE tt.mid = p.mid) AND pf.workstatus IN ('Работает', 'Внешний совместитель')))"),
                                         {group})
                            : QStringLiteral("(EXISTS (SELECT 1 FROM teachers tt WHERE tt.mid = p.mid) "
                                             "AND pf.workstatus IN ('Работает', 'Внешний совместитель'))");
                    sql = xp::format(QStringLiteral("SELECT p.mid FROM people p LEFT JOIN xp_personal_file pf ON pf.mid = p.mid "
                                                    "WHERE %0:s AND (upper(pf.\"ShedulingName\") = upper(%1:s) OR %2:s) "
                                                    "ORDER BY coalesce(upper(pf.\"ShedulingName\") = upper(%1:s), false), %3:s DESC, "
                                                    "p.mid LIMIT 1"),
                                     {who, t, nameFormsCondition(QStringLiteral("upper(") + t + QLatin1Char(')')), teaches});
                } else {
                    // Format 2 means both rank and title. Other formats are read as bits, 2 for
                    // the rank and 4 for the title: 6 expects both, 4 just the title.
                    const bool rank = NameFormat == 2 || (NameFormat & 2) != 0;
                    const bool title = NameFormat == 2 || (NameFormat & 4) != 0;
                    // Builds the name as it would be written with rank and title in front. Empty
                    // parts are turned into null because concat_ws skips nulls; an empty string
                    // would leave an extra space and spoil the comparison.
                    const auto full = [&](int form) {
                        return xp::format(QStringLiteral("upper(btrim(concat_ws(' ', %s%sxp_format_fio(p.lastname, p.firstname, "
                                                         "p.patronymic, %d))))"),
                                          {rank ? QStringLiteral("nullif(mr.short_title, ''), ") : QString(),
                                           title ? QStringLiteral("nullif(at.shortname, ''), ") : QString(), form});
                    };
                    // Each query carries a number that says how good its kind of match is, with 0
                    // for the "ShedulingName". One person may appear under several numbers; the
                    // final sort takes the best.
                    QStringList modes;
                    modes << QStringLiteral("SELECT 0, p.mid FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid WHERE upper(pf.\"ShedulingName\") = upper(")
                                 + t + QLatin1Char(')');
                    const QString from = QStringLiteral(
                        "FROM people p LEFT JOIN xp_personal_file pf ON pf.mid = p.mid "
                        "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" "
                        "LEFT JOIN AcademicTitle at ON at.atid = pf.\"AcademicTitle\" WHERE ");
                    if (NameFormat == 2) {
                        modes << QStringLiteral("SELECT 1, p.mid ") + from + full(1) + QStringLiteral(" = upper(") + t + QLatin1Char(')');
                    } else {
                        // Besides the forms with rank and title, modes 3 and 4 try the plain name,
                        // so a sheet that leaves out the rank still finds the person.
                        modes << QStringLiteral("SELECT 1, p.mid ") + from + full(1) + QStringLiteral(" = upper(") + t + QLatin1Char(')')
                              << QStringLiteral("SELECT 2, p.mid ") + from + full(199) + QStringLiteral(" = upper(") + t + QLatin1Char(')')
                              << QStringLiteral("SELECT 3, p.mid ") + from
                                     + QStringLiteral("upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)) = upper(") + t
                                     + QLatin1Char(')')
                              << QStringLiteral("SELECT 4, p.mid ") + from
                                     + QStringLiteral("upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 199)) = upper(") + t
                                     + QLatin1Char(')');
                    }
                    // Teaching the discipline outranks the kind of match: a teacher of the course
                    // found by mode 3 beats an outsider found by mode 0. The added row (10, 0) has
                    // no person behind it, so it sorts after each real match and yields 0 when
                    // there is none.
                    sql = QStringLiteral("SELECT x.mid FROM (SELECT m.mode, m.mid FROM (") + modes.join(QStringLiteral(" UNION ALL "))
                          + QStringLiteral(") m(mode, mid) WHERE EXISTS (SELECT 1 FROM teachers tt WHERE tt.mid = m.mid) "
                                           "UNION ALL SELECT 10, 0) x LEFT JOIN people p ON p.mid = x.mid ORDER BY ")
                          + teaches + QStringLiteral(" DESC, x.mode, x.mid LIMIT 1");
                }
                mid = importInt(sql);
                if (mid > 0) {
                    teacherTexts << part;
                } else {
                    ImportMessages[ilTeachers] << message(part);
                    teacherTexts << QStringLiteral("не найден: ") + part;
                }
            } else {
                teacherTexts << QString();
            }
            // Each part adds one id and one text, an empty part too, so the two lists stay in step
            // in these formats.
            teacherIds.push_back(mid);
        }
    }
    Teachers = teacherTexts.join(QStringLiteral(", "));
    // The first teacher found is recorded with a topic created further down; 0 means nobody was
    // found, and CreateImportedTopic stores null for it.
    qint32 firstTeacher = 0;
    for (qint32 id : teacherIds)
        if (id > 0) {
            firstTeacher = id;
            break;
        }

    // What the timetabling settings learn: the rooms of teachers and disciplines.
    for (qint32 rid : roomIds) {
        // Keys of 0 stand for names that were not found and must not reach the settings tables.
        // Two rooms and two teachers give four room and teacher pairs, and each room is also tied
        // to the course.
        if (rid <= 0)
            continue;
        for (qint32 mid : teacherIds)
            if (mid > 0)
                xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("INSERT INTO xp_teacher_room (room, teacher) SELECT %0:d, %1:d "
                                                                     "WHERE NOT EXISTS (SELECT 1 FROM xp_teacher_room "
                                                                     "WHERE room = %0:d AND teacher = %1:d)"),
                                                      {rid, mid}));
        if (course > 0)
            xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("INSERT INTO rooms2course (rid, cid) VALUES (%d, %d) "
                                                                 "ON CONFLICT DO NOTHING"),
                                                  {rid, course}));
    }

    // Topic and lesson number.
    const QString topicRead = Topic;
    // The text as read is kept in topicRead for the row's title, while these two hold its parts
    // and may still be changed by the dialog.
    QString topic = Topic, number;
    {
        // A slash takes precedence over a hyphen, and the first one found divides the text:
        // "2-1/3" is topic "2-1", number "3", while "4-2" is topic "4", number "2". Without either
        // the number stays empty.
        int at = int(Topic.indexOf(QLatin1Char('/')));
        if (at < 0)
            at = int(Topic.indexOf(QLatin1Char('-')));
        if (at >= 0) {
            topic = Topic.left(at).trimmed();
            number = Topic.mid(at + 1).trimmed();
        }
    }
    qint32 topicId = 0, planLesson = 0;
    // With no topic text or no discipline there is nothing to search for; both keys stay 0 and no
    // message is logged.
    if (!topic.isEmpty() && course > 0) {
        const QString t = lit(topic), n = lit(number);
        // Finds the topic by index, by title or by "index/number", and with it the matching lesson
        // of the group's plan for the school year. The plan part is a left join, so a topic
        // outside the plan is still found, with detail 0. A plan lesson of the same type is
        // preferred, then one of another type, then a topic that merely has a plan, then a match
        // by index over one by title.
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
            QStringLiteral(
                "SELECT o.oid, coalesce(d.id, 0) AS detail FROM organizations o "
                "LEFT JOIN LATERAL (SELECT td.id, td.eventtool, tp.id AS plan FROM groupname g "
                "JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %4:d "
                "JOIN educationyears ey ON ey.number = gh.year "
                "JOIN termslist tl ON tl.eyid = ey.eyid "
                "JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession "
                "JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id "
                "JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = %0:d "
                "JOIN curriculum_course cc ON cc.status = 2 AND (cc.id_curr_detail = cd.id_curr_detail "
                "OR cd.id_curr_detail = ANY (cc.id_curr_details)) "
                "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = cc.id_curriculum_course AND ccd.tlid = tl.tlid "
                "AND ccd.oid = o.oid "
                "LEFT JOIN course_tema_plan tp ON tp.id_curriculum_course = cc.id_curriculum_course AND tp.status = 0 "
                "LEFT JOIN course_tema_detail td ON td.course_tema_plan = tp.id "
                "AND td.id_curriculum_course_details = ccd.id_curriculum_course_details AND td.tema_num::text = %2:s "
                "WHERE g.gid = %3:d "
                "ORDER BY coalesce(td.eventtool = %5:d, false) DESC, (td.id IS NOT NULL) DESC, (tp.id IS NOT NULL) DESC LIMIT 1) d "
                "ON true "
                "WHERE o.cid = %0:d AND coalesce(o.archive, 0) = 0 "
                "AND (o.title_index = %1:s OR o.title = %1:s OR o.title_index = %1:s || '/' || %2:s) "
                "ORDER BY coalesce(d.eventtool = %5:d, false) DESC, (d.id IS NOT NULL) DESC, (d.plan IS NOT NULL) DESC, "
                "coalesce(o.title_index = %1:s OR o.title_index = %1:s || '/' || %2:s, false) DESC, "
                "coalesce(o.title = %1:s, false) DESC, o.oid LIMIT 1"),
            {course, t, n, group, SchoolYearId, pairType}));
        if (!q->Eof()) {
            topicId = q->FindField(QStringLiteral("oid"))->AsInteger();
            planLesson = q->FindField(QStringLiteral("detail"))->AsInteger();
        }
        // The topic and number are captured by reference, so the message shows their values at the
        // moment of the call, including changes taken from the dialog.
        const auto missingLesson = [&] {
            ImportMessages[ilLessons] << message(xp::format(QStringLiteral("Тема \"%s\", номер \"%s\" (дисциплина \"%s\")"),
                                                            {topic, number, Discipline}));
        };
        // Creates the topic in the database at once and stores its key for the row written below.
        const auto created = [&](const QString &index, const QString &title) {
            topicId = CreateImportedTopic(course, firstTeacher, index, title);
            ImportMessages[ilCreatedTopics] << message(index + QLatin1Char(' ') + title);
        };
        if (topicId == 0) {
            // TopicDecision outlives this call, so one answer can cover the rest of the import: 0
            // asks, 1 stops, 2 creates without asking, any other value goes on without creating.
            // It matters only when a topic was not found.
            switch (TopicDecision) {
            case 0: {
                auto dialog = std::make_unique<TxpShedThemeImportForm>(this);
                dialog->lblGroupVal->setText(caption);
                dialog->lblLessonTypeVal->setText(pairLabel);
                dialog->lblDisciplineVal->setText(Discipline);
                dialog->lblDateVal->setText(row->Date.toString(QStringLiteral("dd.MM.yyyy")));
                dialog->lblPairVal->setText(row->PeriodName);
                dialog->LessonDate = row->Date;
                dialog->SchoolYearId = SchoolYearId;
                dialog->GroupId = group;
                dialog->DisciplineId = course;
                dialog->LessonKindId = pairType;
                dialog->ThemeText = topic;
                dialog->NumberText = topic;
                // The state of the check box is carried from one dialog to the next through
                // CreateTopicsFlag.
                dialog->CreateThemeDefault = CreateTopicsFlag;
                dialog->SetThemeOid(0);
                dialog->ShowModal();
                const quint8 mode = dialog->ResultMode;
                // Must run after the dialog has closed, since it reads the keys and the check box
                // the user left there.
                const auto takeKeys = [&] {
                    planLesson = dialog->LessonId;
                    topicId = dialog->ThemeOid;
                    CreateTopicsFlag = dialog->chkCreateTheme->isChecked();
                };
                switch (mode) {
                // The answer holds for this lesson alone: TopicDecision stays 0 and the next
                // unknown topic brings the dialog up again. A topic is created only if the box is
                // ticked and none was selected.
                case TxpShedThemeImportForm::rmApply:
                    takeKeys();
                    topic = dialog->NumberText;
                    if (CreateTopicsFlag && topicId == 0)
                        created(dialog->NumberText, dialog->ThemeText);
                    if (topicId == 0)
                        ImportMessages[ilTopics] << message(topic);
                    if (planLesson == 0)
                        missingLesson();
                    break;
                // This lesson is not written. Later lessons with an unknown topic end silently at
                // case 1, while those whose topic is found are still imported.
                case TxpShedThemeImportForm::rmStop:
                    TopicDecision = 1;
                    ImportMessages[ilTopics] << message(topic);
                    missingLesson();
                    return;
                // From now on unknown topics are created without a question. If the user selected
                // an existing topic for this lesson, that one is used and nothing is created.
                case TxpShedThemeImportForm::rmContinueCreate:
                    TopicDecision = 2;
                    takeKeys();
                    number = dialog->NumberText;
                    if (topicId == 0)
                        created(dialog->NumberText, dialog->ThemeText);
                    if (planLesson == 0)
                        missingLesson();
                    break;
                // Later unknown topics are just logged, and their lessons are written without a
                // topic key.
                case TxpShedThemeImportForm::rmContinueNoCreate:
                    TopicDecision = 3;
                    takeKeys();
                    number = dialog->NumberText;
                    if (topicId == 0)
                        ImportMessages[ilTopics] << message(topic);
                    if (planLesson == 0)
                        missingLesson();
                    break;
                // Any other way of leaving the dialog discards the keys. The lesson is still
                // written with topic 0, and the next unknown topic asks again.
                default:
                    topicId = 0;
                    planLesson = 0;
                    ImportMessages[ilTopics] << message(topic);
                    missingLesson();
                    break;
                }
                break;
            }
            case 1:
                return;
            case 2:
                // With nobody asked, the one text serves as both index and title of the new topic.
                created(topic, topic);
                if (planLesson == 0)
                    missingLesson();
                break;
            default:
                ImportMessages[ilTopics] << message(topic);
                if (planLesson == 0)
                    missingLesson();
                break;
            }
        } else if (planLesson == 0) {
            // The topic exists but the plan has no matching lesson, so the row keeps the topic and
            // gets 0 as its plan lesson.
            missingLesson();
        }
    }

    // The row: a new version of the cell's first lesson, or a new row.
    if (group == 0)
        return;
    const QString title = xp::format(QStringLiteral("%s %s %s %s"), {topicRead, Discipline, Rooms, Teachers});
    QStringList topicParts;
    if (!topic.isEmpty())
        topicParts << topic;
    if (!number.isEmpty())
        topicParts << number;
    // Joined only from the parts that are present: topic "3" and number "2" give "3/2", a topic
    // alone gives "3" with no slash.
    const QString lessonTopic = topicParts.join(QLatin1Char('/'));
    bool numberOk = false;
    // The column takes whole numbers, so a text such as "2а", an empty one or a 0 is stored as
    // null; the text itself survives in lesson_topic.
    const int lessonNum = number.toInt(&numberOk);
    const QString lessonNumSql = numberOk && lessonNum != 0 ? QString::number(lessonNum) : QStringLiteral("null");
    qint32 newTid = 0, oldTid = 0;
    // An existing lesson is replaced through a new row version, and its old key is kept for undo.
    // Further lessons of the cell are not touched.
    if (first) {
        oldTid = first->Tid;
        newTid = NewRowVersion(oldTid);
        // Group, day, period and part are not in the list, so they stay as the row version has
        // them. The study state is cleared.
        xpDataModule()->ExecuteSQL(xp::format(
            QStringLiteral("UPDATE %0:s SET sh_cid = %1:d, coursename = %2:s, lesson_topic = %3:s, teacher = %4:s, teachermid = %5:s, "
                           "roomid = %6:s, roomname = %7:s, pair_type_id = %8:d, pair_type = %9:s, st_state_id = 0, study_state = null, "
                           "state_color = null, title = %10:s, f_organizations = %11:d, idcathedra = %12:d, "
                           "course_tema_detail_id = %13:d, lesson_num = %14:s, is_webinar = 0 WHERE tid = %15:d"),
            {WorkTable, course, lit(Discipline), lit(lessonTopic), lit(Teachers), intArray(teacherIds), intArray(roomIds), lit(Rooms),
             pairType, lit(pairLabel), lit(title), topicId, cathedra, planLesson, lessonNumSql, newTid}));
    } else {
        // The band's course key, so that the row shows in this column again.
        const qint32 kurs = Column && Column->Band() ? qint32(Column->Band()->Tag()) : 0;
        // The row is selected from groupname, so an unknown group inserts nothing, no tid is
        // returned and the method ends at the check below. The joins may give several rows for a
        // group, hence LIMIT 1. A group without an owner is stored as its own owner. The
        // placeholders are numbered by argument, so the last argument, kurs, can stand in the
        // middle of the SELECT.
        newTid = importInt(xp::format(
            QStringLiteral(
                "INSERT INTO %0:s (ActualState, sh_var_id, day_of_week, sheid, sh_cid, period, starttime, stoptime, gid1, name1, "
                "kursid, kursname, g_cid, gid, owner_gid, owner_name, groupname, groupyear, groupliter, periodfullname, periodname, "
                "coursename, lesson_topic, teacher, teachermid, roomid, roomname, part, pair_type_id, pair_type, st_state_id, "
                "study_state, state_color, title, f_organizations, course_tema_detail_id, lesson_num, idcathedra, is_webinar) "
                "SELECT 1, %1:d, %2:d, 0, %3:d, %4:d, %5:d, %6:d, g.gid, g.name, %23:d, ey.name, g.cid, "
                "coalesce(og.gid, g.gid), coalesce(og.gid, g.gid), coalesce(og.name, ''), gh.name, gh.year, gh.liter, %7:s, %7:s, "
                "%8:s, %9:s, %10:s, %11:s, %12:s, %13:s, 0, %14:d, %15:s, 0, null, null, %16:s, %17:d, %18:d, %19:s, %20:d, 0 "
                "FROM groupname g "
                "LEFT JOIN groupname og ON og.gid = g.owner_gid AND coalesce(g.owner_gid, 0) > 0 "
                "LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %21:d "
                "LEFT JOIN educationyears ey ON ey.number = coalesce(gh.year, g.year) "
                "WHERE g.gid = %22:d ORDER BY ey.eyid LIMIT 1 RETURNING tid"),
            {WorkTable, qint32(GetSelectedKey(cxcbxScheduleVariants, 0)), qint32(row->Day), course, row->Period, row->StartTime,
             row->StopTime, lit(row->PeriodName), lit(Discipline), lit(lessonTopic), lit(Teachers), intArray(teacherIds),
             intArray(roomIds), lit(Rooms), pairType, lit(pairLabel.left(6)), lit(title), topicId, planLesson, lessonNumSql,
             cathedra, SchoolYearId, group, kurs}));
    }
    if (newTid <= 0)
        return;
    // The lesson is read back from the database instead of being filled from the local values, so
    // the cell shows what was really stored.
    std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(lessonQuery(xp::format(QStringLiteral("s.tid = %d"), {newTid}), QString(), false));
    if (!q->Eof()) {
        // A replaced lesson is found in the cell by its old key and takes over the new one; a new
        // row is added. If the loader returns nothing, the lesson is looked up by its new key.
        TLessonData *lesson = first ? cell->ReloadLesson(newTid, oldTid, *q) : cell->LoadLesson(newTid, *q);
        if (!lesson)
            lesson = cell->FindLesson(newTid);
        // A placeholder does not count as an active lesson, so without this the +2 and -2 commands
        // would ignore the imported lesson.
        if (lesson)
            lesson->IsPlaceholder = false;
    }
    // For a new row the old key is 0, which tells the undo step that no earlier version exists.
    RecordUndoStep(newTid, oldTid, 0);
    // Comes last, because the cell has to hold the reloaded lesson before it is drawn.
    RefreshCell(Row, Column);
}
