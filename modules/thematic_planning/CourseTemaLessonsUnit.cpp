/*
 * Turns the hours a programme plans per lesson kind into rows of course_tema_detail and renumbers
 * those rows later. ProgrammeRowsSQL builds the query both generators read; its hours column
 * carries "type=hours" lines, which hoursLines parses and the generators cut into lessons of the
 * requested length. Each generator deletes the old lessons and their file records first, inserts
 * the new rows next and fills their equipment last, because that step is an UPDATE on rows that
 * must exist by then. NumberLessons works from the lesson tree instead and updates both its nodes
 * and the table.
 */
#include "CourseTemaLessonsUnit.h"

#include "Field.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QLocale>

#include <cmath>
#include <map>

namespace xp::thematic {

namespace {

// The legacy hour columns and the lesson kinds they stand for, used only
// when a topic has no positive hours per kind.
const char *const LegacyHourColumns[][2] = {
    {"51", "lecturing"},         {"47", "seminar"},         {"75", "laboratory_works"}, {"45", "practical_training"},
    {"52", "group_exercises"},   {"76", "group_classes"},   {"70", "tactical_exercises"}, {"58", "war_games"},
    {"56", "course_work"},       {"46", "control_work"},
};

QString legacyHoursText()
{
    // A NULL column makes its whole '51=' || ... term NULL and concat_ws drops it, whereas a
    // column holding 0 stays as "51=0" and is passed over by the generators. trim_scale turns 4.00
    // into 4, which GenerateTopicLessons needs, as its toInt would reject "4.00".
    QStringList parts;
    for (const auto &c : LegacyHourColumns)
        parts << QStringLiteral("'%1=' || trim_scale(ccd.%2::numeric)").arg(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    return QStringLiteral("concat_ws(E'\\n', ") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// The lesson kind of an attestation row: the smallest kind of its class,
// else the fixed one.
QString attestationKindSQL(int Oid)
{
    // Trmtid selects the class in eventtools, and Fallback is the typeid used when min(typeid)
    // finds no row. Oid -3, for example, yields the smallest typeid with trmtid 9, or else 54.
    struct Kind
    {
        int Oid, Trmtid, Fallback;
    };
    for (const Kind k : {Kind{-1, 8, 49}, Kind{-2, 7, 74}, Kind{-3, 9, 54}, Kind{-4, 10, 104}})
        if (k.Oid == Oid)
            return xp::format(QStringLiteral("(select coalesce((select min(typeid) from eventtools where trmtid=%d),%d))"),
                              {k.Trmtid, k.Fallback});
    return QStringLiteral("NULL");
}

double numberOf(const QString &Text, bool *Ok)
{
    // The hours come with "." whatever the locale.
    return QLocale::c().toDouble(Text.trimmed(), Ok);
}

// Value stays text because the generators convert it differently: one rounds it through numberOf,
// the other uses toInt.
struct THoursLine
{
    int TypeId = 0;
    QString Value;
};

// The lines "type=hours" whose type is an integer: it is pasted into SQL.
std::vector<THoursLine> hoursLines(const QString &Text)
{
    // The text "51=4\n47=2" becomes {51, "4"} and {47, "2"}. A line without "=" or with a type
    // that is no integer is dropped silently.
    std::vector<THoursLine> lines;
    for (const QString &line : Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        bool ok = false;
        const int type = line.left(eq).trimmed().toInt(&ok);
        if (!ok)
            continue;
        lines.push_back({type, line.mid(eq + 1)});
    }
    return lines;
}

// The tuples in GeneratePlanLessons list their values by position in this column order, so a
// column added here needs a value in each of the three tuple formats there.
const QString PlanInsertHead = QStringLiteral(
    "INSERT INTO course_tema_detail(course_tema_plan,id_curriculum_course_details,num,tema_num,lt_num, hours,tema,"
    "eventtool,cid, hw_hours, in_session, whochange_mid, whenchange) VALUES ");

void flushTerm(QStringList &Values)
{
    // An empty list returns early because the head alone is no valid statement. Each tuple ends
    // with a comma, so the last one is cut off after joining.
    if (Values.isEmpty())
        return;
    QString text = Values.join(QString());
    text.chop(1);
    dataModule().ExecuteSQL(PlanInsertHead + text);
    Values.clear();
}

// Has to run while the lessons are still in the table, since the file deletions are built from
// their ids. The callers therefore put its text in front of their own DELETE.
QString lessonIdsOfPlanFilesSQL(const QString &Where)
{
    QString sql;
    auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("select id from course_tema_detail where ") + Where);
    while (!q->Eof()) {
        sql += LessonFilesDeleteSQL(q->FieldByName(u"id")->AsInteger());
        q->Next();
    }
    return sql;
}

} // namespace

QString ProgrammeRowsSQL(qint32 Programme, qint32 Term, qint32 Row)
{
    // A Term or Row of 0 leaves out that condition, so (Programme, 0, 0) reads the whole
    // programme.
    QString where = xp::format(QStringLiteral("ccd.id_curriculum_course = %d AND ccd.oid <> 0"), {Programme});
    if (Term != 0)
        where += xp::format(QStringLiteral(" AND ccd.tlid = %d"), {Term});
    if (Row != 0)
        where += xp::format(QStringLiteral(" AND ccd.id_curriculum_course_details = %d"), {Row});
    // The callers rely on the sorting: rows of one term stay together, and (ccd.oid < 0) puts
    // attestations after the topics of their term. With Gen_GOS '3++' and education_level 1 or
    // none, test is multiplied by intensity_unit_hrs, so 0.5 becomes 18 when the default of 36
    // applies. For a topic without positive hours string_agg gives NULL, and the coalesce falls
    // back to the legacy columns.
    return QStringLiteral(
               "SELECT ccd.id_curriculum_course_details, ccd.tlid, ccd.oid, "
               "CASE ccd.oid WHEN -1 THEN 'Зачет без оценки' WHEN -2 THEN 'Зачет с оценкой' WHEN -3 THEN 'Экзамен' "
               "WHEN -4 THEN 'Курс. работа' ELSE o.title END::text AS title, "
               "ccd.lecturing, ccd.seminar, ccd.laboratory_works, ccd.practical_training, ccd.group_exercises, "
               "ccd.group_classes, ccd.tactical_exercises, ccd.war_games, ccd.course_work, ccd.control_work, "
               "coalesce(ccd.independent_work, 0)::float8 AS independent_work, "
               "coalesce(ccd.interm_test, 0)::float8 AS interm_test, ccd.control_work AS control_work_hours, "
               "round(coalesce(ccd.test, 0) * CASE WHEN ed.\"Gen_GOS\" = '3++' AND coalesce(ps.education_level, 1) = 1 "
               "THEN coalesce(cur.intensity_unit_hrs, qd.intensity_unit_hrs, 36) ELSE 1 END)::integer AS test, "
               "coalesce((SELECT string_agg(h.typeid || '=' || trim_scale(h.hours), E'\\n' ORDER BY et.lessontype, h.typeid) "
               "FROM curriculum_course_detail_hours h LEFT JOIN eventtools et ON et.typeid = h.typeid "
               "WHERE h.id_curriculum_course_details = ccd.id_curriculum_course_details AND h.hours > 0), ")
           + legacyHoursText()
           + QStringLiteral(
               ")::text AS hours "
               "FROM curriculum_course_details ccd "
               "JOIN curriculum_course cc ON cc.id_curriculum_course = ccd.id_curriculum_course "
               "LEFT JOIN termslist tl ON tl.tlid = ccd.tlid "
               "LEFT JOIN organizations o ON o.oid = ccd.oid "
               "LEFT JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
               "LEFT JOIN curriculum cur ON cur.idcurriculum = cd.idcurriculum "
               "LEFT JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id "
               "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid "
               "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
               "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
               "WHERE ")
           + where
           + QStringLiteral(" ORDER BY tl.sorting, tl.tlid, (ccd.oid < 0), ccd.\"order\", ccd.id_curriculum_course_details");
}

int LessonLength(const QString &Text)
{
    bool ok = false;
    // Zero and negative numbers also give 2, so the generators can divide by the result: " 4 "
    // gives 4, "0" and "abc" give 2.
    const int v = Text.trimmed().toInt(&ok);
    return ok && v > 0 ? v : 2;
}

QString LessonFilesDeleteSQL(qint32 LessonId)
{
    // The backslash after the id ends the match, so lesson 12 does not take the files of lesson
    // 123. The search also catches subfolders such as lesson_detail\12\students\.
    return xp::format(QStringLiteral("DELETE FROM files WHERE POSITION('lesson_detail\\%0:d\\' IN file_path) > 0;"), {LessonId});
}

QString LessonNumText(int Num, int Hours, bool SingleNumber)
{
    QString text = QString::number(Num);
    // One number stands for two hours: Num 5 with 6 hours gives 5,6,7, while 2 or 3 hours give 5
    // alone.
    if (!SingleNumber && Hours / 2 >= 2)
        for (int n = Num + 1; n <= Num + Hours / 2 - 1; ++n)
            text += QLatin1Char(',') + QString::number(n);
    return text;
}

void GeneratePlanLessons(const TLessonContext &Ctx, int Length)
{
    TxpDataModule &dm = dataModule();
    const QString files = lessonIdsOfPlanFilesSQL(xp::format(QStringLiteral("course_tema_plan = %d;"), {Ctx.Plan}));
    dm.ExecuteSQL(files + xp::format(QStringLiteral("DELETE FROM course_tema_detail WHERE course_tema_plan = %d"), {Ctx.Plan}));

    // num runs through the whole plan across its terms, temaNum restarts with each programme row,
    // and the counters in the map run through the plan per list position.
    int num = 1;
    // Provisional lt_num per position in a topic's hours list; the numbering
    // that follows replaces it.
    std::map<int, int> positionCounter;
    QStringList values;
    qint32 lastTerm = 0;
    bool first = true;
    auto q = dm.CreateDataSetFromSQL(ProgrammeRowsSQL(Ctx.Programme, 0, 0));
    while (!q->Eof()) {
        const qint32 row = q->FieldByName(u"id_curriculum_course_details")->AsInteger();
        const qint32 term = q->FieldByName(u"tlid")->AsInteger();
        const int oid = q->FieldByName(u"oid")->AsInteger();
        if (!first && term != lastTerm)
            flushTerm(values);
        first = false;
        lastTerm = term;
        int temaNum = 1;
        // The query has removed oid 0, so this branch takes the attestation rows. Without
        // interm_test hours the row gets in_session 1, the test hours and no number. Otherwise it
        // is a numbered lesson with the interm_test hours that moves num by half of them, at least
        // by 1: with interm 4, num goes from 9 to 11.
        if (oid < 1) {
            const int interm = int(std::lround(q->FieldByName(u"interm_test")->AsFloat()));
            const QString kind = attestationKindSQL(oid);
            if (interm < 1) {
                values << xp::format(QStringLiteral("(%d, %d, NULL, NULL, NULL, %d, NULL, %s, %d, 0, 1, %d, NOW()),"),
                                     {Ctx.Plan, row, q->FieldByName(u"test")->AsInteger(), kind, Ctx.Cathedra, Ctx.User});
            } else {
                values << xp::format(QStringLiteral("(%d, %d, %d, NULL, NULL, %d, NULL, %s, %d, 0, 0, %d, NOW()),"),
                                     {Ctx.Plan, row, num, interm, kind, Ctx.Cathedra, Ctx.User});
                num += std::max(interm / 2, 1);
            }
        } else {
            const QString title = SqlStringLiteral(q->FieldByName(u"title")->AsString());
            const QString hw = FloatToSqlStr(q->FieldByName(u"independent_work")->AsFloat());
            int position = 0;
            for (const THoursLine &line : hoursLines(q->FieldByName(u"hours")->AsString())) {
                // The position advances before the zero check below, so a line without hours still
                // uses up its place in the list.
                int &counter = positionCounter.try_emplace(position++, 1).first->second;
                bool ok = false;
                const double hours = numberOf(line.Value, &ok);
                const int v = ok ? int(std::lround(hours)) : 0;
                if (v == 0)
                    continue;
                auto add = [&](int h, int step) {
                    values << xp::format(QStringLiteral("(%d, %d,  %d,%d,%d, %d,%s,%s, %d,%s, 0, %d, NOW()),"),
                                         {Ctx.Plan, row, num, temaNum, counter, h, title, QString::number(line.TypeId),
                                          Ctx.Cathedra, hw, Ctx.User});
                    num += step;
                    counter += step;
                    ++temaNum;
                };
                // With Length 4, 10 hours give two lessons of 4 and one of 2. num moves by 2, 2
                // and 1, because a number stands for two hours, while temaNum moves by 1 for each
                // lesson.
                for (int i = 0; i < v / Length; ++i)
                    add(Length, Length / 2);
                for (int i = 0; i < (v % Length) / 2; ++i)
                    add(2, 1);
            }
        }
        q->Next();
    }
    flushTerm(values);
    FillLessonsEquipment(Ctx.Plan);
}

QString GenerateTopicLessons(const TLessonContext &Ctx, qint32 Term, qint32 TopicRow, int Length)
{
    TxpDataModule &dm = dataModule();
    // The order of this list decides the order of the lessons and their lesson_type, which is the
    // index here; the typeid itself goes into eventtool.
    std::vector<int> types;
    {
        auto q = dm.CreateDataSetFromSQL(QStringLiteral("SELECT typeid\r\nFROM vw_curriculum_education_programms_eventtools\r\n"
                                                        "WHERE id_curriculum_course = ")
                                         + QString::number(Ctx.Programme) + QStringLiteral("\r\n")
                                         + QStringLiteral("ORDER by sorting;"));
        while (!q->Eof()) {
            types.push_back(q->FieldByName(u"typeid")->AsInteger());
            q->Next();
        }
    }
    QVariant before;
    dm.GetValueFromSQL(before, xp::format(QStringLiteral(
        "SELECT COALESCE((SELECT sum(h.hours) FROM curriculum_course_detail_hours h "
        "JOIN curriculum_course_details d ON d.id_curriculum_course_details = h.id_curriculum_course_details "
        "JOIN organizations o ON o.oid = d.oid "
        "WHERE d.id_curriculum_course = %d AND d.tlid = %d AND d.\"order\" < "
        "(SELECT \"order\" FROM curriculum_course_details WHERE id_curriculum_course_details = %d)), 0);"),
        {Ctx.Programme, Term, TopicRow}));
    // Numbers continue after the earlier topics of the term: 12 hours before this one at Length 2
    // give 6, and the first lesson takes 7 through ++num.
    int num = int(before.toDouble()) / Length;

    const QString where = xp::format(QStringLiteral("course_tema_plan = %d and id_curriculum_course_details = %d;"),
                                     {Ctx.Plan, TopicRow});
    // The old lessons go before the hours are read, so an empty result below leaves the topic
    // without lessons.
    dm.ExecuteSQL(lessonIdsOfPlanFilesSQL(where) + QStringLiteral("DELETE FROM course_tema_detail WHERE ") + where);

    std::map<int, int> hoursOfType;
    QString title;
    {
        auto q = dm.CreateDataSetFromSQL(ProgrammeRowsSQL(Ctx.Programme, Term, TopicRow));
        if (q->Eof())
            return QString();
        title = q->FieldByName(u"title")->AsString();
        for (const THoursLine &line : hoursLines(q->FieldByName(u"hours")->AsString())) {
            bool ok = false;
            const int h = line.Value.trimmed().toInt(&ok);
            // Text that is not a whole number counts as 0 and gives no lessons; if a type occurs
            // twice, its last line wins.
            hoursOfType[line.TypeId] = ok ? h : 0;
        }
    }
    QStringList values;
    const QString tema = SqlStringLiteral(title);
    for (int i = 0; i < int(types.size()); ++i) {
        const auto found = hoursOfType.find(types[size_t(i)]);
        const int h = found == hoursOfType.end() ? 0 : found->second;
        if (h <= 0)
            continue;
        // Full lessons come first, then steps of 2 and a last single hour: 7 hours at Length 4
        // give 4, 2 and 1.
        std::vector<int> lessons(size_t(h / Length), Length);
        int rest = h % Length;
        for (; rest >= 2; rest -= 2)
            lessons.push_back(2);
        if (rest == 1)
            lessons.push_back(1);
        for (const int hours : lessons)
            values << xp::format(QStringLiteral("(%d, %d, %d, %d, %d, %s, %d, %d, %d, NOW()),"),
                                 {Ctx.Plan, TopicRow, i, ++num, hours, tema, Ctx.Cathedra, types[size_t(i)], Ctx.User});
    }
    if (values.isEmpty())
        return QString();
    QString text = values.join(QString());
    text.chop(1);
    QString ids;
    // RETURNING inside the CTE inserts the lessons and hands back their ids in one call, already
    // joined in the form FillLessonsEquipment takes.
    dm.GetStringFromSQL(ids, QStringLiteral("WITH cte AS ( ")
                                 + QStringLiteral("INSERT INTO course_tema_detail(course_tema_plan, id_curriculum_course_details, "
                                                  "lesson_type,num, hours, tema, cid, eventtool, whochange_mid, whenchange)\r\nVALUES")
                                 + text + QStringLiteral(" RETURNING id) SELECT STRING_AGG(id::text, ',') FROM cte; "));
    // The check is needed because an empty Ids means the whole plan to FillLessonsEquipment.
    if (!ids.isEmpty())
        FillLessonsEquipment(Ctx.Plan, ids);
    return ids;
}

void DuplicateLesson(qint32 LessonId, qint32 User)
{
    // The copy shares the source's num until the plan is renumbered. tema_num, lt_num,
    // theme_number and tool_number are not carried over, nor are lesson parts and files.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO course_tema_detail (course_tema_plan, index, name, hours, tema, equipment, "
                       "audio_equipment, tech_equipment, homework,lesson_type, eventtool, num, id_curriculum_course_details, "
                       "hw_hours,cid,whochange_mid,whenchange) SELECT course_tema_plan, index, name, hours, tema, equipment, "
                       "audio_equipment, tech_equipment, homework, lesson_type, eventtool, num, id_curriculum_course_details, "
                       "hw_hours,cid,%1:d,NOW() FROM course_tema_detail WHERE id=%0:d; "),
        {LessonId, User}));
}

void FillLessonsEquipment(qint32 Plan, const QString &Ids)
{
    const QString where = Ids.isEmpty() ? xp::format(QStringLiteral("WHERE ctd.course_tema_plan = %0:d "), {Plan})
                                        : xp::format(QStringLiteral("WHERE ctd.id IN (%0:s) "), {xp::SafeKeyList(Ids)});
    // Overwrites the equipment of each matched lesson, hand-typed text included, and sets it to
    // NULL when the programme has none, as string_agg over no rows is NULL.
    dataModule().ExecuteSQL(QStringLiteral(
                                "UPDATE course_tema_detail ctd SET equipment = (SELECT string_agg(e.name, E'\\n ' ORDER BY e.id) "
                                "FROM curriculum_course_equipment e JOIN course_tema_plan p "
                                "ON p.id_curriculum_course = e.id_curriculum_course WHERE p.id = ctd.course_tema_plan) ")
                            + where);
}

void NumberLessons(TVirtualStringTree *Tree, QTreeWidgetItem *Start, bool Clearing, const TNumbering &Options)
{
    if (Start && Tree->ChildCount(Start) == 0 && !Clearing)
        return;
    QTreeWidgetItem *end = nullptr;
    // Climbs from Start until a node has a next sibling, which is the first node behind the
    // subtree. If there is none, end stays null and the range runs to the last node.
    for (QTreeWidgetItem *n = Start; n && !end; n = Tree->NodeParent(n))
        end = Tree->GetNextSibling(n);

    bool inRange = Start == nullptr;
    bool startPending = true;
    int num = 1;
    int temaNum = 1;
    int topicNumber = 0;
    qint32 lastRow = -1;
    int lastOid = -1000;
    // Counters keyed by lesson type: any type id gets one.
    std::map<int, int> typeCounter;
    // Starts again with each topic and feeds ToolNumber, whereas typeCounter runs through the
    // whole tree and feeds lt_num.
    std::map<int, int> typesInTopic;
    QString sql;
    TxpDataModule &dm = dataModule();
    // The walk begins at the top even for a subtree, so the counters reach Start with what the
    // earlier lessons used. Lessons outside the range move the counters but are not written.
    for (QTreeWidgetItem *node = Tree->GetFirst(); node; node = Tree->GetNext(node)) {
        if (node == Start)
            inRange = true;
        if (node == end)
            inRange = false;
        TPlanNode *d = TVirtualStringTree::GetNodeData<TPlanNode>(node);
        if (d->Kind == PlanNodeTopic) {
            // A topic node with the same row or the same oid as the topic before it continues that
            // topic, so its number and its inner counters carry on.
            if (d->Id == lastRow)
                continue;
            lastRow = d->Id;
            QVariant oid;
            dm.GetValueFromSQL(oid, QStringLiteral("SELECT coalesce(oid,0) FROM curriculum_course_details "
                                                   "WHERE id_curriculum_course_details=")
                                        + QString::number(d->Id));
            if (oid.toInt() == lastOid)
                continue;
            lastOid = oid.toInt();
            temaNum = 1;
            typesInTopic.clear();
            bool ok = false;
            const int first = Options.StartThemeText.trimmed().toInt(&ok);
            // The first topic of the range takes the number typed by the user and later ones count
            // on from it: 5 gives 5, 6, 7. inRange is set above this branch so that Start itself
            // can be that topic.
            if (startPending && inRange && Start && ok) {
                topicNumber = first;
                startPending = false;
            } else {
                ++topicNumber;
            }
        } else if (d->Kind == PlanNodeLesson) {
            // Lessons in the session get no number and leave the counters as they are.
            if (d->LessonType == PlanLessonInSession)
                continue;
            const int tool = ++typesInTopic[d->LessonType];
            int &counter = typeCounter.try_emplace(d->LessonType, 1).first->second;
            if (inRange) {
                // Clearing zeroes the theme and tool numbers; num, tema_num and lt_num are still
                // written.
                d->ThemeNumber = Clearing ? 0 : topicNumber;
                d->ToolNumber = Clearing ? 0 : tool;
                d->Num = num;
                d->NumText = LessonNumText(num, d->Hours, Options.SingleNumber);
                // A 4-hour lesson at num 3 gets the text 3,4 and NumEnd 4, and the next one starts
                // at 5. With SingleNumber its text and NumEnd are 3, and the next one starts at 4.
                d->NumEnd = Options.SingleNumber ? num : num + std::max(d->Hours / 2 - 1, 0);
                Tree->InvalidateNode(node);
                sql += xp::format(QStringLiteral("UPDATE course_tema_detail SET \r\n  num = %1:d, \r\n  tema_num = %2:d, \r\n"
                                                 "  lt_num = %3:d, \r\n  theme_number = %5:d, \r\n  tool_number = %6:d, \r\n"
                                                 "  whochange_mid = %4:d, \r\n  whenchange = NOW() \r\nWHERE id=%0:d; "),
                                  {d->Id, num, temaNum, counter, Options.User, d->ThemeNumber, d->ToolNumber});
            }
            num += Options.SingleNumber ? 1 : std::max(d->Hours / 2, 1);
            counter += d->Hours / 2;
            ++temaNum;
        }
    }
    if (!sql.isEmpty())
        dm.ExecuteSQL(sql);
}

} // namespace xp::thematic
