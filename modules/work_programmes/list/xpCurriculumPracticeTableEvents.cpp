// The delete and copy rules of practice programmes: the child rows and
// stored files that go with one, the columns a copy changes and what the
// copy takes over.
#include "xpCurriculumCourseTableEvents.h"

#include "curricula/DialogCloneCurriculumPracticeUnit.h"
#include "Exception.h"
#include "Format.h"
#include "Clock.h"
#include "SqlText.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <memory>

namespace {

// Shared by DeleteSQLAfter and DeleteOrphans, so a table added here is covered by both; it must
// have an id_curriculum_practice column.
const char *const PracticeChildTables[] = {
    "curriculum_practice_competences", "curriculum_practice_details", "curriculum_practice_attestation_questions",
    "curriculum_practice_attestation_tasks", "curriculum_practice_books", "curriculum_practice_places", "curriculum_practice_equipment",
};

QString practiceText(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

// Hands the row copying to a database function, naming the table, its key column, the linking
// column, and the old and new programme. For books from 5 to 9 the call is
// duplicate_record_by_foreign('curriculum_practice_books', 'id', 'id_curriculum_practice', 5, 9).
void duplicatePracticeRows(const char *Table, const char *Key, int OldId, int NewId)
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT duplicate_record_by_foreign('%s', '%s', 'id_curriculum_practice', %d, %d); "),
                                       {QString::fromLatin1(Table), QString::fromLatin1(Key), qint32(OldId), qint32(NewId)}));
}

} // namespace

QString TxpTableEvents_curriculum_practice::GetKeyField() const
{
    return QStringLiteral("id_curriculum_practice");
}

QString TxpTableEvents_curriculum_practice::GetTitleField() const
{
    return QStringLiteral("title");
}

// Only builds the SQL and notes the files; nothing is deleted here. The returned text holds one
// DELETE per child table, and AfterDelete later works through the noted files.
QString TxpTableEvents_curriculum_practice::DeleteSQLAfter(int Id)
{
    QString sql;
    for (const char *table : PracticeChildTables)
        sql += xp::format(QStringLiteral("DELETE FROM %s WHERE id_curriculum_practice = %d; "), {QString::fromLatin1(table), qint32(Id)});
    // Names left from a delete that never got as far as AfterDelete must not be removed together
    // with this programme's files.
    PendingFileRemovals.clear();
    const QString folder = xp::format(QStringLiteral("curriculum-practice\\%d\\files\\"), {qint32(Id)});
    TStringList files;
    dataModule().qdmConnection()->GetDirectoryListing(folder, files);
    for (int i = 0; i < files.Count(); ++i)
        PendingFileRemovals << folder + files.Strings(i);
    return sql;
}

void TxpTableEvents_curriculum_practice::AfterDelete(int)
{
    const QStringList files = PendingFileRemovals;
    // Cleared before the removals start, so the same names cannot be taken up again by a later
    // call.
    PendingFileRemovals.clear();
    QString error;
    // A file that cannot be removed does not stop the loop. Only the first error text is kept and
    // shown once at the end, so ten failures give one warning rather than ten.
    for (const QString &file : files) {
        try {
            dataModule().qdmConnection()->RemoveFile(file);
        } catch (const std::exception &e) {
            if (error.isEmpty()) {
                error = xp::exceptionMessage(e);
            }
        }
    }
    if (!error.isEmpty())
        ShowWarning(error);
}

// The answers stored here steer both CopySelectList and AfterCopy, so this has to run before them.
// Cancelling returns before any field is touched.
bool TxpTableEvents_curriculum_practice::CanCopy(int Id)
{
    TCloneParams params;
    if (!ShowCloneCurriculumPracticeDialog(Id, params))
        return false;
    NewTitle = params.Title;
    CopyDetail = params.CopyDetail;
    CopyOrg = params.CopyOrg;
    TargetCurriculum = params.CurriculumId;
    TargetCourse = params.CourseId;
    return true;
}

QString TxpTableEvents_curriculum_practice::CopySelectList(int, const TCopyFields &Fields)
{
    TxpUserInfo *user = xpApp().GetUserInfo();
    // Names and values are paired by position and must stay the same length. A target of 0 leaves
    // the column name in place, so the source's curriculum or course is carried over: with
    // TargetCurriculum 7 and TargetCourse 0 the select list gets 7 and cid. The copy starts with
    // status 0 and without confirmation or signature.
    return FieldListWithOverrides(
        FieldNames(Fields),
        {QStringLiteral("title"), QStringLiteral("status"), QStringLiteral("idcurriculum"), QStringLiteral("cid"),
         QStringLiteral("whochange_mid"), QStringLiteral("whenchange"), QStringLiteral("confirm_mid"), QStringLiteral("confirm_date"),
         QStringLiteral("sign_mid")},
        {NewTitle.isEmpty() ? QStringLiteral("title") : SqlStringLiteral(NewTitle), QStringLiteral("0"),
         TargetCurriculum > 0 ? QString::number(TargetCurriculum) : QStringLiteral("idcurriculum"),
         TargetCourse > 0 ? QString::number(TargetCourse) : QStringLiteral("cid"),
         SqlStringLiteral(QString::number(user ? user->Mid : 0)), SqlDateTimeLiteral(xp::now()), QStringLiteral("null"),
         QStringLiteral("null"), QStringLiteral("null")});
}

// Copies the ancestors first, because a new row needs the new oid of its parent for prev_ref. Say
// node 11 lies under root 10: copying 11 first copies 10, perhaps as 100, then writes 11 as 101
// with prev_ref 100. A later call for 12, also under 10, finds 100 in NodeMap and adds only
// itself.
qint32 TxpTableEvents_curriculum_practice::CopyContentNode(qint32 Oid)
{
    // -1 stands for no node and passes through unchanged; it is also the prev_ref given to a
    // copied root.
    if (Oid == -1)
        return -1;
    const QString key = QString::number(Oid);
    // Without this lookup, siblings would each get their own copy of the shared parent and the
    // tree would fall apart into separate branches.
    if (NodeMap.contains(key))
        return NodeMap.value(key);
    bool found = false;
    // An empty answer, as for a null prev_ref, fails the conversion and leaves found false, so the
    // node is treated as a root instead of as a child of node 0.
    const qint32 parent = practiceText(xp::format(QStringLiteral("SELECT prev_ref FROM organizations WHERE oid = %d"), {Oid})).toInt(&found);
    const qint32 parentCopy = found && parent >= 0 ? CopyContentNode(parent) : -1;
    const qint32 copy = practiceText(xp::format(QStringLiteral("INSERT INTO organizations (title, cid, level, prev_ref, module, \"position\", "
                                                               "__s_year_id, __teacher_mid, title_index, termlist_id, description, archive) "
                                                               "SELECT title, cid, level, %1:d, module, \"position\", __s_year_id, __teacher_mid, "
                                                               "title_index, termlist_id, description, archive FROM organizations WHERE oid = %0:d "
                                                               "RETURNING oid"),
                                                {Oid, parentCopy}))
                            .toInt();
    // Recorded only after the insert has returned the new oid, since that oid is what later
    // children and detail rows refer to.
    NodeMap.insert(key, copy);
    return copy;
}

// Fills the new programme from the old one in stages, each moving the progress window one step.
// The new programme's own row must already exist, as its id is written into the child rows and the
// file folder. The choices stored by CanCopy decide the target curriculum and course and how the
// structure is copied.
void TxpTableEvents_curriculum_practice::AfterCopy(int NewId, int OldId)
{
    auto progress = std::make_unique<TxpFindIndicatorForm>(Owner);
    progress->SetPosition(0);
    progress->SetMax(10);
    progress->SetTitle(QStringLiteral("Копирование"));
    progress->show();
    const auto stage = [&](const char *Text) {
        progress->SetDetail(QString::fromUtf8(Text));
        progress->MoveBy(1);
    };
    const qint32 sourceCurriculum =
        practiceText(xp::format(QStringLiteral("SELECT idcurriculum FROM curriculum_practice WHERE id_curriculum_practice = %d"), {qint32(OldId)}))
            .toInt();
    const qint32 sourceCourse =
        practiceText(xp::format(QStringLiteral("SELECT cid FROM curriculum_practice WHERE id_curriculum_practice = %d"), {qint32(OldId)})).toInt();
    // A target of 0 means unchanged. With source curriculum 3 and course 20, and only TargetCourse
    // set to 25, the copy works with curriculum 3 and course 25.
    const qint32 curriculum = TargetCurriculum > 0 ? TargetCurriculum : sourceCurriculum;
    const qint32 course = TargetCourse > 0 ? TargetCourse : sourceCourse;

    stage("Перечень планируемых результатов");
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT duplicate_record_by_foreign('curriculum_practice_competences', 'id', "
                                                      "'id_curriculum_practice', %0:d, %1:d); "),
                                       {qint32(OldId), qint32(NewId)}));
    stage("Требования к дисциплине");
    // The first insert takes requirements of the course itself, the second those in which other
    // entries require it. NOT EXISTS sees the table as it was before its own statement, so either
    // all matching rows go over or, if the target curriculum already has one for that course,
    // none. When source and target curriculum are the same, the source rows themselves satisfy the
    // check and nothing is doubled.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO organization_requirements (cid, req_cid, req_oid, idcurriculum, oid, module, req_module, mode) "
                       "SELECT r.cid, r.req_cid, r.req_oid, %1:d, r.oid, r.module, r.req_module, r.mode FROM organization_requirements r "
                       "WHERE r.idcurriculum = %0:d AND r.mode = 1 AND r.cid = %2:d AND r.oid IS NULL AND r.req_oid IS NULL "
                       "AND NOT EXISTS (SELECT 1 FROM organization_requirements t WHERE t.idcurriculum = %1:d AND t.mode = 1 AND t.cid = r.cid); "
                       "INSERT INTO organization_requirements (cid, req_cid, req_oid, idcurriculum, oid, module, req_module, mode) "
                       "SELECT r.cid, r.req_cid, r.req_oid, %1:d, r.oid, r.module, r.req_module, r.mode FROM organization_requirements r "
                       "WHERE r.idcurriculum = %0:d AND r.mode = 1 AND r.req_cid = %2:d "
                       "AND NOT EXISTS (SELECT 1 FROM organization_requirements t WHERE t.idcurriculum = %1:d AND t.mode = 1 "
                       "AND t.req_cid = r.req_cid); "),
        {sourceCurriculum, curriculum, course}));
    stage("Структура");
    // CopyOrg takes precedence, so CopyDetail counts only when CopyOrg is off; with both off no
    // structure rows are copied.
    if (CopyDetail && !CopyOrg)
        duplicatePracticeRows("curriculum_practice_details", "id_curriculum_practice_details", OldId, NewId);
    if (CopyOrg) {
        // Within the same course the detail rows are duplicated by the plain helper. For another
        // course the content nodes are copied too, and each new detail row points to the copy of
        // its node.
        if (sourceCourse == course) {
            duplicatePracticeRows("curriculum_practice_details", "id_curriculum_practice_details", OldId, NewId);
        } else {
            progress->SetDetail(QStringLiteral("Содержание"));
            // The map holds for one copy only; entries from an earlier one would attach these rows
            // to that copy's nodes.
            NodeMap.clear();
            QList<QPair<qint32, qint32>> rows;
            {
                // The rows are collected first and the query is closed by the end of this block,
                // so the inserts below, which add to the same table, do not run while it is being
                // read. A null oid is noted as -1.
                std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
                    QStringLiteral("SELECT id_curriculum_practice_details, oid FROM curriculum_practice_details WHERE id_curriculum_practice = %0:d; "),
                    {qint32(OldId)}));
                for (; !q->Eof(); q->Next())
                    rows.append({q->Fields()[0]->AsInteger(), q->Fields()[1]->IsNull() ? -1 : q->Fields()[1]->AsInteger()});
            }
            // CopyContentNode runs while the arguments are being built, so the node exists before
            // the detail row that refers to it is inserted. The remaining columns are selected
            // from the source row by its own key.
            for (const auto &row : rows)
                dataModule().ExecuteSQL(xp::format(
                    QStringLiteral("INSERT INTO curriculum_practice_details (id_curriculum_practice, oid, work_type, control_form, \"order\", hours, tlid) "
                                   "SELECT %0:d, %1:d, work_type, control_form, \"order\", hours, tlid FROM curriculum_practice_details "
                                   "WHERE id_curriculum_practice_details = %2:d; "),
                    {qint32(NewId), CopyContentNode(row.second), row.first}));
            NodeMap.clear();
        }
    }
    stage("Фонд оценочных средств, теоретические вопросы");
    duplicatePracticeRows("curriculum_practice_attestation_questions", "cpaq_id", OldId, NewId);
    stage("Фонд оценочных средств, практические задания");
    duplicatePracticeRows("curriculum_practice_attestation_tasks", "cpat_id", OldId, NewId);
    stage("Методическое обеспечение");
    duplicatePracticeRows("curriculum_practice_books", "id", OldId, NewId);
    stage("Объекты учебно-материальной базы");
    duplicatePracticeRows("curriculum_practice_places", "id", OldId, NewId);
    stage("Материально-технические средства");
    duplicatePracticeRows("curriculum_practice_equipment", "id", OldId, NewId);
    stage("Файлы");
    const QString from = xp::format(QStringLiteral("curriculum-practice\\%d\\files\\"), {qint32(OldId)});
    const QString to = xp::format(QStringLiteral("curriculum-practice\\%d\\files\\"), {qint32(NewId)});
    TStringList files;
    dataModule().qdmConnection()->GetDirectoryListing(from, files);
    for (int i = 0; i < files.Count(); ++i)
        dataModule().qdmConnection()->CopyServerFile(from + files.Strings(i), to + files.Strings(i));
    progress->close();
}

// Builds one DELETE per child table and sends them together. Rows whose id_curriculum_practice is
// null stay, because NOT IN yields null for them rather than true as long as any programme exists.
void TxpTableEvents_curriculum_practice::DeleteOrphans()
{
    QString sql;
    for (const char *table : PracticeChildTables)
        sql += xp::format(QStringLiteral("DELETE FROM %s WHERE id_curriculum_practice NOT IN (%s); "),
                          {QString::fromLatin1(table), QStringLiteral("SELECT id_curriculum_practice FROM curriculum_practice")});
    dataModule().ExecuteSQL(sql);
}
