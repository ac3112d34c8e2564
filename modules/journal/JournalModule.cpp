// Class journals and grades: the class journal, opened by the main window's
// command (term mode) and by the lesson-control list (date mode, one
// inspected lesson); the record-range locks of the journals, their release
// when the main window goes, and the XML decoder the lock unit brings.
#include "DateFormat.h"
#include "HomeworkShared.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "RatingSchemaLookFormUnit.h"
#include "StreamJournalFormUnit.h"
#include "internallockunit.h"
#include "lockinfounit.h"
#include "xpHomeWorkGradesFormUnit.h"
#include "xpDiagnosticTestsLookFormUnit.h"
#include "xpKoefAchievementFormUnit.h"
#include "xpqdmJournalFormUnit.h"
#include "xpqdmJournalStudentFormUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QRadioButton>

void registerJournalModule(xp::TModuleRegistry &Registry)
{
    // The list exists before any form asks for it.
    InternalRangeLocks();
    LockInfoUnitInitialize();
    Registry.Provide<xp::TRangeLockRelease>(&RangeLockReleaseAll);

    xp::TFormEntry journal;
    journal.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpqdmJournalForm(Request.Owner);
        if (Request.DateMode || Request.OpenedFromMonitoring) {
            const QDate date = Request.CheckDate > 0 ? xp::daysToDate(Request.CheckDate) : QDate();
            if (Request.OpenedFromMonitoring) {
                form->OpenFromMonitoring(date, Request.CourseId, Request.GroupId);
            } else {
                form->JournalRadioButton1->setChecked(true);
                if (date.isValid())
                    form->FCheckDate = date;
                form->FCourseKey = Request.CourseId;
                form->FGroupKey = Request.GroupId;
            }
        }
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmJournalForm"), journal);
    registerRatingSchemaForms(Registry);
    registerKoefAchievementForm(Registry);
    registerDiagnosticTestsForms(Registry);
    registerJournalStudentForm(Registry);
    registerStreamJournalForm(Registry);
    registerHomeWorkGradesForm(Registry);
}
