// The timetable editor: the entry point the shell's fixed list calls at
// start-up. The settings form is opened through the module's public header
// by the room form; the weekly editor through the main window's command.
#include "ModuleContract.h"
#include "xpSchedulingOptionsFormUnit.h"
#include "xpWeekDaysFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

void registerTimetableEditorModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry weekly;
    weekly.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpqdmSchedulingForm(Request.Owner, Request.ModeText);
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmSchedulingForm"), weekly);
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

    RegisterTableEvents<TxpTableEvents_qdm_weeks>(QStringLiteral("qdm_weeks"), QStringLiteral("week_name"));
}
