#include "CalendarReferenceBooks.h"

#include "CalendarTableEvents.h"
#include "ModuleContract.h"
#include "SportTestEditUnit.h"
#include "xpCalendarGroupEditFormUnit.h"
#include "xpEducationYearsEditFormUnit.h"
#include "xpHolidayEditFormUnit.h"
#include "xpPeriodEditFormUnit.h"
#include "xpPeriodsLookFormUnit.h"
#include "xpProcessesTypesEditFormUnit.h"
#include "xpSchoolYearEditFormUnit.h"
#include "xpStudyYearsEditFormUnit.h"
#include "xpTermsListEditFormUnit.h"
#include "xpTrimestrEditFormUnit.h"
#include "xpVocabularyEditFormUnit.h"

void registerCalendarReferenceBooks(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpSchoolYearEditForm>(QStringLiteral("school_year"));
    Registry.RegisterRecordForm<TxpTrimestrEditForm>(QStringLiteral("terms"));
    Registry.RegisterRecordForm<TxpPeriodEditForm>(QStringLiteral("periods"));
    Registry.RegisterRecordForm<TxpProcessesTypesEditForm>(QStringLiteral("processes"));
    Registry.RegisterRecordForm<TxpCalendarGroupEditForm>(QStringLiteral("calendar_groups"));
    Registry.RegisterRecordForm<TSportTestEdit>(QStringLiteral("sport_tests"));
    Registry.RegisterRecordForm<TxpHolidayEditForm>(QStringLiteral("holidays"));
    Registry.RegisterRecordForm<TxpVocabularyEditForm>(QStringLiteral("xp_vocabulary"));
    Registry.RegisterRecordForm<TxpEducationYearsEditForm>(QStringLiteral("EducationYears"));
    Registry.RegisterRecordForm<TxpTermsListEditForm>(QStringLiteral("TermsList"));
    Registry.RegisterRecordForm<TxpStudyYearsEditForm>(QStringLiteral("StudyYears"));

    // The daily routine's list, with the table and key the command names.
    xp::TFormEntry periods;
    periods.Create = [](const xp::TFormRequest &r) -> QWidget * {
        TxpPeriodsLookForm *f = CreatePeriodsLookForm(r.TableName, r.KeyField, r.Owner);
        f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        f->AccessObject = r.AccessSection;
        f->SetParamText(r.ParamText);
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    periods.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpPeriodsLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreatePeriodsLookForm"), periods);

    registerCalendarTableEvents(Registry);
}
