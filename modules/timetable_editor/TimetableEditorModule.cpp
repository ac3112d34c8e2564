// The timetable editor: the entry point the shell's fixed list calls at
// start-up. The settings form is opened through the module's public header
// by the room form; the weekly editor through the main window's command.
#include "ModuleContract.h"
#include "xpSchedulingOptionsFormUnit.h"
#include "xpExamScheduleLookFormUnit.h"
#include "xpScheduleRestrictionLookForms.h"
#include "xpSchedulingGroupFormUnit.h"
#include "xpWeekDaysFormUnit.h"
#include "xpqdmScheduleTeachersFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

namespace {

template <class TForm> void registerView(xp::TModuleRegistry &Registry, const QString &Name)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TForm(Request.Owner); };
    entry.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(Name, entry);
}

// The restriction lists, the exam timetable and the personal timetable of
// the main window's commands.
void registerTimetableViewForms(xp::TModuleRegistry &Registry)
{
    registerView<TxpScheduleTeacherLookForm>(Registry, QStringLiteral("TxpScheduleTeacherLookForm"));
    registerView<TxpScheduleRoomLookForm>(Registry, QStringLiteral("TxpScheduleRoomLookForm"));
    registerView<TxpScheduleGroupLookForm>(Registry, QStringLiteral("TxpScheduleGroupLookForm"));
    registerView<TExamScheduleLookForm>(Registry, QStringLiteral("TExamScheduleLookForm"));
    xp::TFormEntry personal;
    personal.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpqdmScheduleTeachersForm(Request.Owner);
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmScheduleTeachersForm"), personal);
}

} // namespace

void registerTimetableEditorModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry weekly;
    weekly.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpqdmSchedulingForm(Request.Owner, Request.ModeText);
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmSchedulingForm"), weekly);
    // The group term editor of "Редактирование расписания группы на семестр".
    xp::TFormEntry groupTerm;
    groupTerm.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpSchedulingGroupForm(Request.Owner);
    };
    Registry.RegisterForm(QStringLiteral("TxpSchedulingGroupForm"), groupTerm);
    // The weekly editor's lesson edit form and week check are the set-up's.
    InstallScheduleSetupForms();

    // The weeks directory of the main window's "Недели".
    xp::TFormEntry weeks;
    weeks.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        TxpWeekDaysForm *f = CreateWeekDaysForm(Request.TableName, Request.KeyField, Request.Owner);
        if (!Request.AccessGroup.isEmpty())
            f->AccessGroup = Request.AccessGroup;
        if (!Request.AccessSection.isEmpty())
            f->AccessObject = Request.AccessSection;
        return f;
    };
    weeks.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpWeekDaysForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateWeekDaysForm"), weeks);
    // The timetable settings of a room: the room form passes the mode
    // ("Courses", "Teachers") and the room's rid.
    xp::TFormEntry settings;
    settings.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpSchedulingOptionsForm(Request.Owner);
        f->Mode = Request.ModeText;
        f->RoomId = Request.KeyValue.toInt();
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpSchedulingOptionsForm"), settings);

    Registry.RegisterTableRules<TxpTableEvents_qdm_weeks>(QStringLiteral("qdm_weeks"), QStringLiteral("week_name"));

    registerTimetableViewForms(Registry);
}
