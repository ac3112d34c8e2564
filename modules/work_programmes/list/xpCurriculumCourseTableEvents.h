#pragma once

// The delete and copy rules of work programmes (curriculum_course): who may
// delete one, what goes with it, and which columns a copy changes.

#include "TableEvents.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

class TxpTableEvents_curriculum_course : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    // What the copy dialog decides; until it runs the copy keeps the
    // source's title and curriculum detail.
    QString NewTitle;
    qint32 TargetDetail = 0;
    bool CopyOrg = false;
    bool CopyPlans = false;
    bool CopyDetail = false;
    QString LessonTypes = QStringLiteral("0");
    QString CellFilter;
    // Set once the copy dialog wrote tmp_termlist_convert; otherwise the
    // copy maps every term of the source onto itself.
    bool TermMapWritten = false;

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    // The child rows; the programme's stored files are only listed here and
    // removed after the delete was committed.
    QString DeleteSQLAfter(int Id) override;
    void AfterDelete(int Id) override;
    bool CollectDependents(int Id, TxpDependentList &Dependents) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void DeleteOrphans() override;
    // The copy dialog; false when it was cancelled.
    bool CanCopy(int Id) override;
    void AfterCopy(int NewId, int OldId) override;

    // Source and target of the copy under way, read from the two records.
    qint32 SrcCid = 0, SrcCurriculum = 0, SrcDetail = 0;
    qint32 DstCid = 0, DstCurriculum = 0, DstDetail = 0;

    void ReadCopyParameters(int NewId, int OldId);
    void MapContentByTitle(int FromCid, int ToCid);
    void CopyContentTree(int FromCid, int ToCid);
    void CopyPlanRows(int NewId, int OldId);
    void CopyLessonHours(int NewId, int OldId, bool CoursesDiffer);
    void CopyHomeworkRows(int NewId, int OldId);
    void CopyRequirements();
    // Lists the stored files to copy; they are copied after everything else.
    void CopyProgrammeFiles(int OldId, int NewId);
    void CopyAttestation(int NewId, int OldId);
    void CopyThematicPlans(int OldId, int NewId, int ToCid);
    void CopyPlanThemes(int NewId, int FromPlan, int ToPlan);

    // Source and target path of each stored file of the copy.
    QList<QPair<QString, QString>> PendingFileCopies;

    // The server files of the programme whose delete is under way.
    QStringList PendingFileRemovals;
};

namespace xp {
class TModuleRegistry;
}
void registerCurriculumCourseTableRules(xp::TModuleRegistry &Registry);

// The delete and copy rules of practice programmes (curriculum_practice).
class TxpTableEvents_curriculum_practice : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    // What the practice copy dialog decides.
    QString NewTitle;
    bool CopyDetail = false;
    bool CopyOrg = false;
    qint32 TargetCurriculum = 0;
    qint32 TargetCourse = 0;

    QString GetKeyField() const override;
    QString GetTitleField() const override;
    // The child rows; the stored files are removed after the commit.
    QString DeleteSQLAfter(int Id) override;
    void AfterDelete(int Id) override;
    bool CanCopy(int Id) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;
    void DeleteOrphans() override;
    // Copies a content node after its ancestors, each once per copy.
    qint32 CopyContentNode(qint32 Oid);

    QStringList PendingFileRemovals;
    // Source node -> its copy, while the content is copied.
    QHash<QString, qint32> NodeMap;
};
