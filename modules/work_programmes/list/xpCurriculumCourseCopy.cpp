// What a copy of a work programme takes over once its new row exists: the
// content nodes, plan rows and hours by the term map of the copy dialog,
// homework, resources, control, requirements, attestation, thematic plans
// and the stored files.
#include "xpCurriculumCourseTableEvents.h"

#include "DialogCloneCurriculumCourseUnit.h"

#include "Format.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <memory>

namespace {

// Lets a one-value query be used inside an expression. Callers below pass it catalogue lookups and
// also INSERT ... RETURNING id statements, so a call may write data and must not be repeated or
// dropped as if it were a plain read.
QString copyText(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

// The detail a programme is read by: its main one first, then the others.
const char *const CopyParamsSQL =
    "SELECT cd.cid,cd.idcurriculum,cd.id_curr_detail FROM curriculum_course cc JOIN curriculum_detail cd ON ( "
    "cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and cd.id_curr_detail=any(cc.id_curr_details) ) "
    "WHERE cc.id_curriculum_course=%d ORDER BY cd.id_curr_detail<>cc.id_curr_detail, cd.id_curr_detail";

// A SELECT appended to this list must supply ten values in exactly this order. The eighth,
// __teacher_mid, receives the oid of the source node, and RETURNING hands it back as old_id.
const char *const NodeInsertSQL =
    "INSERT INTO organizations (title, cid, level, prev_ref, module, \"position\", __s_year_id, __teacher_mid, title_index, description)";

// The first target term of the copy dialog's map that two source terms
// were given: their names, then its own.
const char *const JoinedTermsSQL =
    "SELECT string_agg(f.name, '» и «' ORDER BY f.\"number\", f.tlid), tl.name FROM "
    "(SELECT DISTINCT from_term, to_term FROM tmp_termlist_convert) t "
    "JOIN termslist f ON f.tlid=t.from_term JOIN termslist tl ON tl.tlid=t.to_term "
    "GROUP BY tl.tlid, tl.name, tl.\"number\" HAVING count(*)>1 ORDER BY tl.\"number\", tl.tlid LIMIT 1";

} // namespace

// Fills the six Src and Dst members that the later steps read instead of taking parameters, so it
// has to run before any of them. A programme may be tied to several details; the first row of the
// query decides, and the main detail sorts first because false orders before true.
void TxpTableEvents_curriculum_course::ReadCopyParameters(int NewId, int OldId)
{
    // The three outputs are zeroed before the row is looked at, so a programme without a detail
    // ends with zeros rather than with values left from an earlier copy.
    const auto read = [](int Id, qint32 &Cid, qint32 &Curriculum, qint32 &Detail) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(CopyParamsSQL), {qint32(Id)}));
        Cid = Curriculum = Detail = 0;
        if (!q->Eof()) {
            Cid = q->Fields()[0]->AsInteger();
            Curriculum = q->Fields()[1]->AsInteger();
            Detail = q->Fields()[2]->AsInteger();
        }
    };
    read(OldId, SrcCid, SrcCurriculum, SrcDetail);
    read(NewId, DstCid, DstCurriculum, DstDetail);
}

// Pairs nodes for a copy that reuses the content the target discipline already has. The grouping
// gives a source node at most one pair: if node 10 has the same title as target nodes 55 and 60,
// the result is (10,55). Two source nodes with one title share a target, and a node without a
// namesake gets no row, which later joins see as a missing or null newid.
void TxpTableEvents_curriculum_course::MapContentByTitle(int FromCid, int ToCid)
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("INSERT INTO tmp_key_convert(oldid,newid) "
                                                      "SELECT o1.oid,min(o2.oid) FROM organizations o1 "
                                                      " JOIN organizations o2 ON o2.title=o1.title "
                                                      "WHERE o1.cid=%0:d AND o2.cid=%1:d "
                                                      "GROUP BY o1.oid; "),
                                       {qint32(FromCid), qint32(ToCid)}));
}

// Duplicates the source discipline's nodes under the target discipline, starting from the roots
// (prev_ref=-1) and going down. Needs tmp_key_convert to exist and be empty, since it serves both
// as the result and as the record of what is already copied. A node that cannot be reached from a
// root is not copied.
void TxpTableEvents_curriculum_course::CopyContentTree(int FromCid, int ToCid)
{
    // The copies carry their source's key in __teacher_mid, which pairs them
    // with it; one level of the tree per call.
    QString sql = QString::fromUtf8(NodeInsertSQL)
                  + xp::format(QStringLiteral(" SELECT title, %1:d, 0, -1, module, \"position\", __s_year_id, oid, title_index, description "
                                              "FROM organizations WHERE cid=%0:d AND prev_ref=-1 ORDER BY oid "
                                              "RETURNING oid as new_id, __teacher_mid as old_id"),
                               {qint32(FromCid), qint32(ToCid)});
    // One pass inserts one level. With root 5 and its child 7, the first pass creates 100 and
    // records (5,100); the second finds 7 through prev_ref=5 and inserts its copy with
    // prev_ref=100.
    for (;;) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
        // The dataset is the INSERT's own RETURNING output: field 0 is the new key and field 1 the
        // source key, so they are swapped when written as (oldid,newid).
        QString batch;
        for (; !q->Eof(); q->Next())
            batch += xp::format(QStringLiteral("INSERT INTO tmp_key_convert(oldid,newid) VALUES (%d,%d); "),
                                {q->Fields()[1]->AsInteger(), q->Fields()[0]->AsInteger()});
        // No returned rows means the last level has no children left, which is what ends the loop.
        if (batch.isEmpty())
            break;
        // The pairs must be stored before the next statement runs, because it finds the new
        // parents through this table.
        dataModule().ExecuteSQL(batch);
        // The join translates the parent's key to its copy. The NOT IN leaves out nodes copied by
        // earlier passes; without it the same children would be inserted again on every pass and
        // the loop would not end.
        sql = QString::fromUtf8(NodeInsertSQL)
              + xp::format(QStringLiteral(" SELECT o.title, %1:d, o.level, k.newid as prev_ref, o.module, o.\"position\", o.__s_year_id, o.oid, "
                                          "o.title_index, o.description FROM organizations o "
                                          "JOIN tmp_key_convert k ON k.oldid=o.prev_ref "
                                          "WHERE o.cid=%0:d AND o.oid NOT IN (SELECT oldid FROM tmp_key_convert) ORDER BY o.oid "
                                          "RETURNING oid as new_id, __teacher_mid as old_id"),
                           {qint32(FromCid), qint32(ToCid)});
    }
}

// Creates the copy's plan rows in the target terms. The inner join on the term map drops rows
// whose term was not mapped. With 3 mapped to 5 and node 7 mapped to 100, a row (term 3, node 7)
// becomes (term 5, node 100). The columns test and interm_test are not carried here; AfterCopy
// fills them in its attestation step.
void TxpTableEvents_curriculum_course::CopyPlanRows(int NewId, int OldId)
{
    // Within one discipline the nodes are shared, so oid is kept. Across disciplines a positive
    // oid goes through tmp_key_convert and becomes null if it has no pair, while zero and negative
    // values are kept, as they are not translated.
    const bool differ = SrcCid != DstCid;
    // CellFilter is a subquery that must yield typeid and tlid, the latter being the source term.
    // EXISTS is used rather than a join so that a plan row with hours in two chosen cells is still
    // inserted once.
    const QString cells =
        CellFilter.isEmpty()
            ? QString()
            : QStringLiteral("and exists( SELECT 1 FROM (") + CellFilter
                  + QStringLiteral(") filter join curriculum_course_detail_hours h ON  h.id_curriculum_course_details=ccd.id_curriculum_course_details "
                                   "where h.typeid=filter.typeid and ccd.tlid=filter.tlid )");
    // The LEFT JOIN on tmp_key_convert keeps rows that have no pair. It also lets the same
    // statement serve a copy within one discipline, where that table is empty.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO curriculum_course_details (id_curriculum_course, tlid, eyid, oid, ind_with_lecturer, independent_work, "
                       "\"order\", files) "
                       "SELECT %0:d, tl.tlid, tl.eyid, %2:s, ccd.ind_with_lecturer, ccd.independent_work, ccd.\"order\", ccd.files "
                       "FROM curriculum_course_details ccd "
                       "JOIN tmp_termlist_convert t ON t.from_term=ccd.tlid "
                       "JOIN termslist tl ON tl.tlid=t.to_term "
                       "LEFT JOIN tmp_key_convert k ON k.oldid=ccd.oid "
                       "WHERE ccd.id_curriculum_course=%1:d %3:s "
                       "ORDER BY ccd.id_curriculum_course_details; "),
        {qint32(NewId), qint32(OldId), differ ? QStringLiteral("IF(ccd.oid<=0,ccd.oid,k.newid)") : QStringLiteral("ccd.oid"), cells}));
}

// Attaches hours to the plan rows of the copy, so it must follow CopyPlanRows. It finds a new row
// by programme, node and target term, because no table links old plan rows to new ones. Where
// several source rows meet one new row, max() keeps a single figure per lesson type: 2 and 4 hours
// give 4, not 6, and no second row for that type.
void TxpTableEvents_curriculum_course::CopyLessonHours(int NewId, int OldId, bool CoursesDiffer)
{
    // Here the filter can be joined directly: the GROUP BY below folds any repeated matches into
    // one row.
    const QString cells = CellFilter.isEmpty()
                              ? QString()
                              : QStringLiteral("JOIN (") + CellFilter + QStringLiteral(") filter ON filter.typeid=ccdh.typeid and filter.tlid=vwth.tlid ");
    // An inner join, unlike the one in CopyPlanRows: hours are taken over only for nodes that have
    // a pair in the map.
    const QString nodes = CoursesDiffer ? QStringLiteral("JOIN tmp_key_convert tmpk ON tmpk.oldid=vwth.oid ") : QString();
    const QString newNode = CoursesDiffer ? QStringLiteral("new_vwth.oid = tmpk.newid") : QStringLiteral("new_vwth.oid = vwth.oid");
    // An empty LessonTypes is replaced by "0" because IN () is a syntax error in PostgreSQL.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) "
                       "SELECT new_vwth.id_curriculum_course_details, ccdh.typeid, max(ccdh.hours) "
                       "FROM vw_curriculum_terms_hours vwth "
                       "JOIN curriculum_course_detail_hours ccdh ON ccdh.id_curriculum_course_details=vwth.id_curriculum_course_details "
                       "JOIN tmp_termlist_convert t ON t.from_term=vwth.tlid "
                       "JOIN termslist tl ON tl.tlid=t.to_term "
                       "%3:s%4:s"
                       "JOIN vw_curriculum_terms_hours new_vwth ON new_vwth.id_curriculum_course=%0:d AND %5:s AND new_vwth.tlid=tl.tlid "
                       "WHERE vwth.id_curriculum_course=%1:d AND ccdh.typeid IN (%2:s) "
                       "GROUP BY new_vwth.id_curriculum_course_details, ccdh.typeid; "),
        {qint32(NewId), qint32(OldId), LessonTypes.isEmpty() ? QStringLiteral("0") : LessonTypes, nodes, cells, newNode}));
}

// Gives the copy its own homework nodes, so editing one programme's homework node does not change
// the other's. Sources 4 and 9 with new keys 101 and 102 give the pairs (4,101) and (9,102). A
// node used by several homework rows is duplicated once and its copy is shared. A row whose oid
// has no node keeps its value through COALESCE. The oid_mapping table must survive this method,
// since CopyProgrammeFiles reads it to build folder names.
void TxpTableEvents_curriculum_course::CopyHomeworkRows(int NewId, int OldId)
{
    // The duplicates are inserted in ascending order of their sources, so
    // numbering both sides by key pairs each with its own source (the rows
    // an INSERT returns come in no promised order).
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS oid_mapping; "
                       "CREATE TEMP TABLE oid_mapping ( old_oid int4, new_oid int4 ); "
                       "WITH src AS (SELECT o.* FROM organizations o WHERE o.oid IN (SELECT cchd.oid FROM curriculum_course_homework_details cchd "
                       "  WHERE cchd.id_curriculum_course=%1:d AND cchd.oid IS NOT NULL)), "
                       "ins AS (INSERT INTO organizations (title, cid, level, prev_ref, module, \"position\", __s_year_id, __teacher_mid, "
                       "  title_index, termlist_id, description, archive) "
                       "  SELECT title, cid, level, prev_ref, module, \"position\", __s_year_id, __teacher_mid, title_index, termlist_id, "
                       "  description, archive FROM src ORDER BY oid RETURNING oid) "
                       "INSERT INTO oid_mapping(old_oid, new_oid) SELECT s.oid, i.oid FROM "
                       "  (SELECT oid, row_number() OVER (ORDER BY oid) AS n FROM src) s "
                       "  JOIN (SELECT oid, row_number() OVER (ORDER BY oid) AS n FROM ins) i ON i.n=s.n; "
                       "INSERT INTO curriculum_course_homework_details (id_curriculum_course, oid, \"order\", files) "
                       "SELECT %0:d, COALESCE(om.new_oid, cchd.oid), cchd.\"order\", cchd.files FROM curriculum_course_homework_details cchd "
                       "LEFT JOIN oid_mapping om ON om.old_oid=cchd.oid WHERE cchd.id_curriculum_course=%1:d ORDER BY cchd.id; "),
        {qint32(NewId), qint32(OldId)}));
}

// Takes its input from the members set by ReadCopyParameters and, across disciplines, from
// tmp_key_convert, so the node map must be complete first. Rows with a null mode are read as mode
// 0, and the copies are written with 0.
void TxpTableEvents_curriculum_course::CopyRequirements()
{
    // %0 source curriculum, %1 target curriculum, %2 target and %3 source discipline.
    const QString head = QStringLiteral("INSERT INTO organization_requirements (idcurriculum, mode, cid, oid, req_cid, req_oid, module, req_module) "
                                        "SELECT %1:d, 0, ");
    const QString from = QStringLiteral(" FROM organization_requirements r ");
    const QString where = QStringLiteral("WHERE r.idcurriculum=%0:d AND coalesce(r.mode,0)=0 AND ");
    QString sql;
    if (SrcCid != DstCid) {
        // With another discipline in the same curriculum nothing is copied.
        if (SrcCurriculum == DstCurriculum)
            return;
        // Four inserts: node rows where the discipline stands on the cid side, node rows where it
        // stands on the req_cid side, then the same two sides for rows without any node. Only the
        // source discipline's side is rewritten. With 7 mapped to 100 and target discipline 4,
        // (3,7,9,12) becomes (4,100,9,12). Node rows without a pair drop out. The curricula differ
        // here, so no statement picks up rows inserted by the one before it.
        sql = head + QStringLiteral("%2:d, k.newid as oid, r.req_cid, r.req_oid, r.module, r.req_module") + from
              + QStringLiteral("JOIN tmp_key_convert k ON k.oldid=r.oid ") + where + QStringLiteral("r.cid=%3:d AND r.oid IS NOT NULL; ")
              + head + QStringLiteral("r.cid, r.oid, %2:d, k.newid as req_oid, r.module, r.req_module") + from
              + QStringLiteral("JOIN tmp_key_convert k ON k.oldid=r.req_oid ") + where
              + QStringLiteral("r.req_cid=%3:d AND r.req_oid IS NOT NULL; ")
              + head + QStringLiteral("%2:d, r.oid, r.req_cid, r.req_oid, r.module, r.req_module") + from + where
              + QStringLiteral("r.cid=%3:d AND r.oid IS NULL AND r.req_oid IS NULL; ")
              + head + QStringLiteral("r.cid, r.oid, %2:d, r.req_oid, r.module, r.req_module") + from + where
              + QStringLiteral("r.req_cid=%3:d AND r.oid IS NULL AND r.req_oid IS NULL; ");
    } else {
        const QString cols = QStringLiteral("r.cid, r.oid, r.req_cid, r.req_oid, r.module, r.req_module");
        sql = head + cols + from + where + QStringLiteral("r.cid=%3:d; ") + head + cols + from + where + QStringLiteral("r.req_cid=%3:d; ");
    }
    dataModule().ExecuteSQL(xp::format(sql, {SrcCurriculum, DstCurriculum, DstCid, SrcCid}));
}

// Only queues pairs of paths in PendingFileCopies; AfterCopy does the copying at its end. Note the
// parameter order: the old programme comes first here, while CopyPlanRows and CopyAttestation take
// the new one first, and the compiler cannot catch a swap of two ints.
void TxpTableEvents_curriculum_course::CopyProgrammeFiles(int OldId, int NewId)
{
    TqdmConnection *connection = dataModule().qdmConnection();
    // Paths are formed by plain concatenation, so both folder arguments must end with a backslash.
    const auto folder = [&](const QString &From, const QString &To) {
        TStringList files;
        connection->GetDirectoryListing(From, files);
        for (int i = 0; i < files.Count(); ++i)
            PendingFileCopies.append({From + files.Strings(i), To + files.Strings(i)});
    };
    // The node is translated by the same rule as in CopyPlanRows; the two must stay alike, or
    // files would land in folders that match no plan row.
    const bool differ = SrcCid != DstCid;
    {
        // Fields 0 to 2 are the source's eyid, term and node, and fields 3 to 5 the target's. The
        // target eyid comes from termslist, as it does for the inserted plan rows.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT ccd.eyid, ccd.tlid, ccd.oid, tl.eyid, tl.tlid, %1:s FROM curriculum_course_details ccd "
                           "JOIN tmp_termlist_convert t ON t.from_term=ccd.tlid JOIN termslist tl ON tl.tlid=t.to_term "
                           "LEFT JOIN tmp_key_convert k ON k.oldid=ccd.oid WHERE ccd.id_curriculum_course=%0:d"),
            {qint32(OldId), differ ? QStringLiteral("IF(ccd.oid<=0,ccd.oid,k.newid)") : QStringLiteral("ccd.oid")}));
        for (; !q->Eof(); q->Next()) {
            // A folder name needs a node on both sides. Field 5 is null when a positive node has
            // no pair in the map, and such files are not queued.
            if (q->Fields()[2]->IsNull() || q->Fields()[5]->IsNull())
                continue;
            const QString pattern = QStringLiteral("curriculum-course-details\\%d\\%d-%d\\%d\\");
            folder(xp::format(pattern, {qint32(OldId), q->Fields()[0]->AsInteger(), q->Fields()[1]->AsInteger(), q->Fields()[2]->AsInteger()}),
                   xp::format(pattern, {qint32(NewId), q->Fields()[3]->AsInteger(), q->Fields()[4]->AsInteger(), q->Fields()[5]->AsInteger()}));
        }
    }
    // The mapping of homework nodes is filled only when CopyDetail is set, so the folders can be
    // translated only then.
    if (CopyDetail) {
        // DISTINCT matters because homework rows may share a node; without it the folder's files
        // would be queued once per row.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT DISTINCT cchd.oid, IF(cchd.oid<=0, cchd.oid, m.new_oid) FROM curriculum_course_homework_details cchd "
                           "LEFT JOIN oid_mapping m ON m.old_oid=cchd.oid WHERE cchd.id_curriculum_course=%0:d AND cchd.oid IS NOT NULL"),
            {qint32(OldId)}));
        for (; !q->Eof(); q->Next()) {
            if (q->Fields()[1]->IsNull())
                continue;
            const QString pattern = QStringLiteral("curriculum-course-homework-details\\%d\\%d\\");
            folder(xp::format(pattern, {qint32(OldId), q->Fields()[0]->AsInteger()}),
                   xp::format(pattern, {qint32(NewId), q->Fields()[1]->AsInteger()}));
        }
    }
    // These two folders depend on the programme's id alone, so no term or node has to be
    // translated.
    folder(xp::format(QStringLiteral("curriculum-course\\%d\\methodical\\"), {qint32(OldId)}),
           xp::format(QStringLiteral("curriculum-course\\%d\\methodical\\"), {qint32(NewId)}));
    folder(xp::format(QStringLiteral("curriculum-course\\%d\\files\\"), {qint32(OldId)}),
           xp::format(QStringLiteral("curriculum-course\\%d\\files\\"), {qint32(NewId)}));
}

// Moves questions and tasks to their target terms through the term map; those in an unmapped term
// are left out. The file_name value is carried over unchanged.
void TxpTableEvents_curriculum_course::CopyAttestation(int NewId, int OldId)
{
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO curriculum_course_attestation_questions(id_curriculum_course,tlid,qnumber,qtext,file_name) "
                       "SELECT %0:d, tl.tlid, a.qnumber, a.qtext, a.file_name FROM curriculum_course_attestation_questions a "
                       "JOIN tmp_termlist_convert t ON t.from_term=a.tlid JOIN termslist tl ON tl.tlid=t.to_term "
                       "WHERE a.id_curriculum_course=%1:d ORDER BY a.id; "),
        {qint32(NewId), qint32(OldId)}));
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO curriculum_course_attestation_tasks(id_curriculum_course,tlid,tnumber,ttext,file_name) "
                       "SELECT %0:d, tl.tlid, a.tnumber, a.ttext, a.file_name FROM curriculum_course_attestation_tasks a "
                       "JOIN tmp_termlist_convert t ON t.from_term=a.tlid JOIN termslist tl ON tl.tlid=t.to_term "
                       "WHERE a.id_curriculum_course=%1:d ORDER BY a.id; "),
        {qint32(NewId), qint32(OldId)}));
}

// Copies the plan headers one by one, and the themes of each right after it. The column list is
// read from the database catalogue, so a column added to course_tema_plan is carried over without
// a change here, unless it needs a new value in the list of overrides.
void TxpTableEvents_curriculum_course::CopyThematicPlans(int OldId, int NewId, int ToCid)
{
    // The plan header copies every column it has; these take new values.
    const QString columns = copyText(QStringLiteral(
        "select string_agg(quote_ident(column_name), ',' order by ordinal_position) from information_schema.columns "
        "where table_schema = current_schema() and table_name = 'course_tema_plan' and column_name <> 'id'"));
    // quote_ident puts quotes around mixed-case names, so "dateApproved" arrives quoted and would
    // not match the override list. The quotes are stripped for the comparison only; the INSERT
    // keeps the quoted list.
    const QStringList fields = columns.split(u',', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString &f : fields)
        names << (f.startsWith(u'"') ? f.mid(1, f.size() - 2) : f);
    // The two lists pair by position, eight names with eight values, so an entry must be added to
    // or removed from both. The result has to follow the order of columns, because INSERT matches
    // values by position. The name override refers to p, the alias given to the table in the
    // statement below.
    const QString select = FieldListWithOverrides(
        names,
        {QStringLiteral("cid"), QStringLiteral("id_curriculum_course"), QStringLiteral("name"), QStringLiteral("status"),
         QStringLiteral("dateApproved"), QStringLiteral("isApproved"), QStringLiteral("whenchange"), QStringLiteral("old_status")},
        {QString::number(ToCid), QString::number(NewId), QStringLiteral("'Копия ' || p.name"), QStringLiteral("2"), QStringLiteral("null"),
         QStringLiteral("0"), QStringLiteral("now()"), QStringLiteral("2")});
    // All ids are gathered first, and the block ends the query before the inserts into the same
    // table begin.
    QList<qint32> plans;
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select id from course_tema_plan where id_curriculum_course=%d order by id"), {qint32(OldId)}));
        for (; !q->Eof(); q->Next())
            plans << q->Fields()[0]->AsInteger();
    }
    for (const qint32 plan : plans) {
        // One statement per plan, because the themes need the id of the very header they belong
        // to.
        const QString copy = copyText(QStringLiteral("INSERT INTO course_tema_plan (") + columns + QStringLiteral(") SELECT ") + select
                                      + QStringLiteral(" FROM course_tema_plan p WHERE p.id=") + QString::number(plan)
                                      + QStringLiteral(" RETURNING id"));
        CopyPlanThemes(NewId, plan, copy.toInt());
    }
}

// Relies on the copy's plan rows being in place, since a theme is attached to one of them.
void TxpTableEvents_curriculum_course::CopyPlanThemes(int NewId, int FromPlan, int ToPlan)
{
    // The three excluded columns are the theme's own key, which the database assigns, and the two
    // links, which are supplied with the copy's values.
    const QString columns = copyText(QStringLiteral(
        "select string_agg('d.' || quote_ident(column_name), ',' order by ordinal_position) from information_schema.columns "
        "where table_schema = current_schema() and table_name = 'course_tema_detail' "
        "and column_name not in ('id', 'course_tema_plan', 'id_curriculum_course_details')"));
    // The INSERT column list may not carry the alias. The replacement is made on a copy of the
    // string, because replace() changes its object and the prefixed list is still needed for the
    // SELECT. It relies on no column name containing "d." itself.
    const QString plain = QString(columns).replace(QStringLiteral("d."), QString());
    // A null result, from a node without a pair, fails the equality with ccdn.oid, and the theme
    // is then skipped.
    const QString node = SrcCid != DstCid ? QStringLiteral("CASE WHEN ccd.oid<=0 THEN ccd.oid ELSE k.newid END") : QStringLiteral("ccd.oid");
    // A theme goes with the plan row of the copy that has its target term,
    // order and node; one without such a row is left out.
    const QString rows = xp::format(QStringLiteral("FROM course_tema_detail d "
                                                   "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course_details=d.id_curriculum_course_details "
                                                   "JOIN tmp_termlist_convert t ON t.from_term=ccd.tlid JOIN termslist tl ON tl.tlid=t.to_term "
                                                   "LEFT JOIN tmp_key_convert k ON k.oldid=ccd.oid "
                                                   "JOIN curriculum_course_details ccdn ON ccdn.id_curriculum_course=%0:d AND ccdn.tlid=tl.tlid "
                                                   "AND ccdn.eyid IS NOT DISTINCT FROM tl.eyid AND ccdn.\"order\" IS NOT DISTINCT FROM ccd.\"order\" "
                                                   "AND ccdn.oid=%2:s "
                                                   "WHERE d.course_tema_plan=%1:d "),
                                    {qint32(NewId), qint32(FromPlan), node});
    // The plan and plan row keys are appended last in both the column list and the SELECT list, so
    // the two must be changed together.
    const QString insert = QStringLiteral("INSERT INTO course_tema_detail (") + plain + QStringLiteral(", course_tema_plan, id_curriculum_course_details) SELECT ")
                           + columns + QStringLiteral(", ") + QString::number(ToPlan) + QStringLiteral(", ccdn.id_curriculum_course_details ");
    // Themes without lesson parts need no new key afterwards, so one statement handles them all.
    // The others follow one at a time.
    dataModule().ExecuteSQL(insert + rows + QStringLiteral("AND d.id NOT IN (select course_tema_detail from lesson_parts) ORDER BY d.id; "));
    QList<qint32> withParts;
    {
        // DISTINCT, because a theme that matches several plan rows of the copy would otherwise be
        // listed, and copied with its parts, more than once.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT DISTINCT d.id ") + rows + QStringLiteral("AND d.id IN (select course_tema_detail from lesson_parts) ORDER BY d.id"));
        for (; !q->Eof(); q->Next())
            withParts << q->Fields()[0]->AsInteger();
    }
    for (const qint32 id : withParts) {
        // LIMIT 1 yields a single new theme even when several plan rows match, so there is exactly
        // one id to hang the parts on.
        const QString copy = copyText(insert + rows + QStringLiteral("AND d.id=") + QString::number(id) + QStringLiteral(" LIMIT 1 RETURNING id"));
        dataModule().ExecuteSQL(xp::format(QStringLiteral("INSERT INTO lesson_parts(course_tema_detail, num, name, content, questions, part_time, part) "
                                                          "SELECT %0:d, num, name, content, questions, part_time, part FROM lesson_parts "
                                                          "WHERE course_tema_detail=%1:d ORDER BY id; "),
                                           {copy.toInt(), id}));
    }
}

bool TxpTableEvents_curriculum_course::CanCopy(int Id)
{
    // The dialog works on a local value, so TargetDetail keeps its old value when the user
    // cancels.
    int detail = TargetDetail;
    if (!ShowCloneCurriculumCourseDialog(Id, NewTitle, detail, CopyOrg, CopyDetail, CopyPlans, LessonTypes, CellFilter))
        return false;
    TargetDetail = detail;
    // Tells AfterCopy that tmp_termlist_convert already holds the user's choice and must not be
    // rebuilt.
    TermMapWritten = true;
    // Two source terms on one target would share its plan rows: whose
    // credits and attestation row win is arbitrary, so no copy is made.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QString::fromUtf8(JoinedTermsSQL));
    // Any row is a clash. A map of 1 to 5 and 2 to 5 is refused because target 5 has two sources;
    // 1 to 5 and 1 to 6 passes, as each target has one.
    if (!q->Eof()) {
        ShowWarning(xp::format(QStringLiteral("Семестры «%s» сопоставлены одному семестру «%s». Копирование невозможно."),
                               {q->Fields()[0]->AsString(), q->Fields()[1]->AsString()}));
        return false;
    }
    return true;
}

// Runs once the new programme row exists. The order of the stages matters: parameters, then the
// term and node maps, then plan rows, and only then what refers to them. The maps live in
// temporary tables of the connection, so the statements must all go through the same one.
void TxpTableEvents_curriculum_course::AfterCopy(int NewId, int OldId)
{
    TxpUserInfo *user = xpApp().GetUserInfo();
    auto progress = std::make_unique<TxpFindIndicatorForm>(Owner);
    progress->SetPosition(0);
    // Matches the steps reported below: 0+1+2+2+1+1+2+2 make 11, and the closing MoveBy adds the
    // twelfth. A new stage must be added to this total.
    progress->SetMax(12);
    progress->SetTitle(QStringLiteral("Копирование"));
    const auto stage = [&](const char *Text, int Steps) {
        progress->SetDetail(QString::fromUtf8(Text));
        progress->MoveBy(Steps);
    };
    // Drops pairs that a copy broken off by an exception may have left queued.
    PendingFileCopies.clear();
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE curriculum_course SET whochange_mid = %0:d, whenchange = NOW() WHERE "
                                                      "id_curriculum_course = %1:d;"),
                                       {user ? user->Mid : 0, qint32(NewId)}));
    stage("определение параметров", 0);
    progress->show();
    ReadCopyParameters(NewId, OldId);
    const bool differ = SrcCid != DstCid;
    // Without a map from the dialog the source's terms are mapped to themselves, for example
    // (8,8), so the later joins work the same in both cases.
    if (!TermMapWritten)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("drop table if exists tmp_termlist_convert; \r\n"
                                                          "create temporary table tmp_termlist_convert (from_term integer, to_term integer); \r\n"
                                                          "INSERT INTO tmp_termlist_convert(from_term,to_term) SELECT DISTINCT ccd.tlid,ccd.tlid "
                                                          "FROM curriculum_course_details ccd WHERE ccd.id_curriculum_course=%d AND ccd.tlid IS NOT NULL; "),
                                           {qint32(OldId)}));

    stage("темы", 1);
    // Created even when it stays empty, because later statements join it whether or not the
    // discipline changes.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_key_convert; CREATE TEMPORARY TABLE tmp_key_convert (oldid integer,newid integer); "));
    // Nodes are mapped only when the discipline changes: by title if CopyOrg is off, or by
    // duplicating the tree if both flags are on. With CopyOrg but without CopyDetail the map stays
    // empty.
    if (differ) {
        if (!CopyOrg)
            MapContentByTitle(SrcCid, DstCid);
        else if (CopyDetail)
            CopyContentTree(SrcCid, DstCid);
    }

    stage("часы занятий", 2);
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS oid_mapping; CREATE TEMP TABLE oid_mapping ( old_oid int4, new_oid int4 ); "));
    // Plan rows come first: the hours are attached by looking those rows up.
    if (CopyDetail) {
        CopyPlanRows(NewId, OldId);
        CopyLessonHours(NewId, OldId, differ);
        CopyHomeworkRows(NewId, OldId);
    }
    // An attestation row the distribution brought already (without its
    // credits) takes them; only a missing one is inserted, so none comes twice.
    // The distribution moved its rows to the mapped terms: they are matched
    // there. Without it the rows keep their own term.
    const QString termJoin =
        CopyDetail ? QStringLiteral("JOIN tmp_termlist_convert t ON t.from_term=ccd.tlid JOIN termslist tl ON tl.tlid=t.to_term ")
                   : QString();
    // These two expressions go with the join above: tl exists in the query only when CopyDetail is
    // set.
    const QString term = CopyDetail ? QStringLiteral("tl.tlid") : QStringLiteral("ccd.tlid");
    const QString year = CopyDetail ? QStringLiteral("tl.eyid") : QStringLiteral("ccd.eyid");
    // This text is formatted twice. The first pass fills in the join and the term expression and
    // turns %%1:d and %%2:d into %1:d and %2:d, which the statement below then fills with the old
    // programme and the target curriculum. It selects rows with a negative oid and a nonzero test
    // or interm_test whose term is in the target curriculum's plan.
    const QString attestationRows = xp::format(
        QStringLiteral("FROM curriculum_course_details ccd %0:s"
                       "JOIN curriculum_course cc ON cc.id_curriculum_course=ccd.id_curriculum_course "
                       "JOIN curriculum_detail cd ON cd.id_curr_detail=cc.id_curr_detail OR cc.id_curr_details IS NOT NULL AND "
                       "cd.id_curr_detail=ANY(cc.id_curr_details) "
                       "WHERE ccd.id_curriculum_course=%%1:d AND ccd.oid<0 AND (coalesce(ccd.test,0)<>0 OR coalesce(ccd.interm_test,0)<>0) "
                       "AND EXISTS (SELECT 1 FROM vw_plan p WHERE p.idcurriculum = %%2:d AND p.cid = cd.cid AND p.tlid = %1:s)"),
        {termJoin, term});
    // A source row in term 3, mapped to 5, with oid -1 and test 2: if the copy already has (5,-1),
    // the UPDATE sets its test to 2 and NOT EXISTS blocks the INSERT; otherwise the INSERT adds
    // the row.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE curriculum_course_details n SET test = s.test, interm_test = s.interm_test FROM "
                       "(SELECT DISTINCT ccd.test, ccd.interm_test, ")
            + term + QStringLiteral(" AS tlid, ccd.oid ")
            + attestationRows
            + QStringLiteral(") s WHERE n.id_curriculum_course = %0:d AND n.tlid = s.tlid AND n.oid = s.oid; "
                             "INSERT INTO curriculum_course_details(id_curriculum_course, test, interm_test, eyid, tlid, oid) "
                             "SELECT DISTINCT %0:d, ccd.test, ccd.interm_test, ")
            + year + QStringLiteral(", ") + term + QStringLiteral(", ccd.oid ")
            + attestationRows
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM curriculum_course_details n WHERE n.id_curriculum_course = %0:d "
                             "AND n.tlid = ") + term + QStringLiteral(" AND n.oid = ccd.oid); "),
        {qint32(NewId), qint32(OldId), DstCurriculum}));

    stage("учебные ресурсы", 2);
    // Columns are listed by hand here, so a new column in one of these tables is copied only after
    // it is added to both its INSERT and its SELECT list.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO curriculum_course_books(id_curriculum_course, bookid, part, num, razdel) "
                       "SELECT %0:d, bookid, part, num, razdel FROM curriculum_course_books WHERE id_curriculum_course=%1:d ORDER BY id; "
                       "INSERT INTO curriculum_course_competences(id_curriculum_course, compet_code_id, know, be_able, have, study_result) "
                       "SELECT %0:d, compet_code_id, know, be_able, have, study_result FROM curriculum_course_competences "
                       "WHERE id_curriculum_course=%1:d ORDER BY id; "
                       "INSERT INTO curriculum_course_equipment(id_curriculum_course, mvid, name) "
                       "SELECT %0:d, mvid, name FROM curriculum_course_equipment WHERE id_curriculum_course=%1:d ORDER BY id; "
                       "INSERT INTO curriculum_course_questions(id_curriculum_course, tlid, num, title, razdel) "
                       "SELECT %0:d, tlid, num, title, razdel FROM curriculum_course_questions WHERE id_curriculum_course=%1:d ORDER BY id; "
                       "INSERT INTO curriculum_course_rooms(id_curriculum_course, rid, name, rtid) "
                       "SELECT %0:d, rid, name, rtid FROM curriculum_course_rooms WHERE id_curriculum_course=%1:d ORDER BY id; "),
        {qint32(NewId), qint32(OldId)}));

    stage("контроль успеваемости", 1);
    // Across disciplines the control rows follow the node map, and those whose node has no pair
    // are left out; within one discipline they keep their node.
    dataModule().ExecuteSQL(xp::format(
        differ ? QStringLiteral("INSERT INTO curriculum_course_control(id_curriculum_course,oid,lesson_type,hours) "
                                "SELECT %0:d, k.newid, c.lesson_type, c.hours FROM curriculum_course_control c "
                                "JOIN tmp_key_convert k ON k.oldid=c.oid WHERE c.id_curriculum_course=%1:d ORDER BY c.id; ")
               : QStringLiteral("INSERT INTO curriculum_course_control(id_curriculum_course,oid,lesson_type,hours) "
                                "SELECT %0:d, c.oid, c.lesson_type, c.hours FROM curriculum_course_control c "
                                "WHERE c.id_curriculum_course=%1:d ORDER BY c.id; "),
        {qint32(NewId), qint32(OldId)}));

    stage("требования", 1);
    CopyRequirements();

    stage("файлы", 2);
    // Both conditions must hold: either plan rows were copied or the curriculum is the same, and
    // either the content was taken over or the discipline is the same. A copy that merely matches
    // nodes by title in another discipline therefore gets neither files nor attestation questions.
    if ((CopyDetail || SrcCurriculum == DstCurriculum) && (CopyOrg || !differ)) {
        CopyProgrammeFiles(OldId, NewId);
        CopyAttestation(NewId, OldId);
    }
    if (CopyPlans) {
        stage("тематические планы", 2);
        // Placed after the plan rows and the attestation rows, since themes are attached to the
        // plan rows the copy has by now.
        CopyThematicPlans(OldId, NewId, DstCid);
    }
    // The stored files go last: a failing statement above leaves none behind.
    TqdmConnection *connection = dataModule().qdmConnection();
    for (const auto &file : PendingFileCopies)
        connection->CopyServerFile(file.first, file.second);
    PendingFileCopies.clear();
    // Temporary tables last as long as the database session, so without this the maps would stay
    // on the connection after the copy.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_key_convert; DROP TABLE IF EXISTS tmp_termlist_convert; "
                                           "DROP TABLE IF EXISTS oid_mapping; "));
    // The dialog's map has just been dropped; with the flag still set, a later copy made without
    // the dialog would skip building its own and fail on the absent table.
    TermMapWritten = false;
    progress->MoveBy(1);
    progress->close();
}
