#pragma once

// The curricula dialogs the list of thematic plans uses: the copy dialog of
// a plan and the converters of an old-version plan; the stream plans use its
// proposal dialog. The curricula module
// installs them from its entry point; not installed, the list names the
// missing module and does nothing.

#include <QDateTime>
#include <QString>

#include <functional>

struct TTemaPlanCloneChoice
{
    bool CopyLessons = false;
    qint32 TargetCid = 0;
    qint32 TargetProgramme = 0;
    QString Name;
    // Rows (old_term, old_oid, new_term, new_oid, skip_types).
    QString MappingSql;
};
// Shows the copy dialog of the plan; true with the choice on OK.
using TTemaPlanCloneDialog = std::function<bool(qint32 Plan, TTemaPlanCloneChoice &Choice)>;
// Converts the plan to the current version; true when it was converted.
using TTemaPlanUpgrade = std::function<bool(qint32 Plan)>;

void SetTemaPlanCloneDialog(TTemaPlanCloneDialog Dialog);
// The converter with its form, and its automatic mapping without one.
void SetTemaPlanUpgrades(TTemaPlanUpgrade Upgrade, TTemaPlanUpgrade UpgradeQuiet);

// The proposal dialog of a record: the text, its author among the staff of
// the cathedra (0 none) and its date; true with the confirmed values. A
// read-only record's proposal is only shown.
struct TProposalData
{
    QString Text;
    qint32 Author = 0;
    QString AuthorName;
    QDateTime Date;
    bool ReadOnly = false;
};
using TProposalDialog = std::function<bool(const QString &Caption, qint32 Cathedra, TProposalData &Proposal)>;
void SetProposalDialog(TProposalDialog Dialog);
// Runs the installed one; without it the shell names the missing module.
bool RunProposalDialog(const QString &Caption, qint32 Cathedra, QString &Text, qint32 &Author, QString &AuthorName,
                       QDateTime &Date, bool ReadOnly = false);

// The discipline-structure picker of a curriculum and discipline for the
// study scheme's "Выбрать другую", shown modally; true when its select
// button closed it.
using TCourseStructurePicker = std::function<bool(qint32 Curriculum, qint32 Discipline)>;
void SetCourseStructurePicker(TCourseStructurePicker Picker);
// The one installed; empty when the curricula module is not in the build.
const TCourseStructurePicker &CourseStructurePicker();
