#pragma once

// The delete and copy rules of work programmes (curriculum_course): who may
// delete one, what goes with it, and which columns a copy changes.

#include "TableEvents.h"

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

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    // The child rows; the programme's stored files are only listed here and
    // removed after the delete was committed.
    QString DeleteSQLAfter(int Id) override;
    void AfterDelete(int Id) override;
    bool CollectDependents(int Id, TxpDependentList &Dependents) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void DeleteOrphans() override;

    // The server files of the programme whose delete is under way.
    QStringList PendingFileRemovals;
};

namespace xp {
class TModuleRegistry;
}
void registerCurriculumCourseTableRules(xp::TModuleRegistry &Registry);
