// The timetable set-up: the entry point the shell's fixed list calls at
// start-up. Its dialogs are opened by the weekly editor directly.
#include "ListFormEntry.h"
#include "ModuleContract.h"

#include "CathedraScheduleUnit.h"
#include "TimetableSetupTableEvents.h"
#include "xpAbsentTypeLookFormUnit.h"
#include "xpScheduleVarLookFormUnit.h"
#include "xpScheduleVariantsEditFormUnit.h"
#include "xpScheduleCalendarEditFormUnit.h"
#include "xpScheduleGroupEditFormUnit.h"
#include "xpScheduleRoomEditFormUnit.h"
#include "xpScheduleTeacherEditFormUnit.h"
#include "xpWeeksEditFormUnit.h"
#include "xpGeniralPrsAccHeadOfDepUnit.h"
#include "xpCathedrasAttScheduleFormUnit.h"
#include "xpScheduleCathedraRoomsFormUnit.h"
#include "xpScheduleCathedraRoomsTodayFormUnit.h"
#include "xpScheduleLabsAndTestsFormUnit.h"
#include "xpScheduleReplacedLessonsForm.h"

namespace {

// A list the main window opens under its class name with what its command hands over.
template <class T> void registerTimetableSetupList(xp::TModuleRegistry &Registry, const QString &Name)
{
    Registry.RegisterForm(Name, xp::ListFormEntry<T>([](const xp::TFormRequest &r) { return new T(r.Owner); }));
}

// A view the head-of-cathedra cabinet makes by its class name, with the
// cabinet as owner.
template <class T> void registerCathedraCabinetView(xp::TModuleRegistry &Registry, const QString &Name)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new T(r.Owner); };
    Registry.RegisterForm(Name, entry);
}

} // namespace

void registerTimetableSetupModule(xp::TModuleRegistry &Registry)
{
    registerTimetableSetupTableEvents(Registry);
    // One record form for both kinds of timetable variant.
    Registry.RegisterRecordForm<TxpScheduleVariantsEditForm>(QStringLiteral("qdm_schedule_variants"));
    Registry.RegisterRecordForm<TxpScheduleVariantsEditForm>(QStringLiteral("qdm_do_schedule_variants"));
    // The restriction forms the restriction lists open for add and edit.
    Registry.RegisterRecordForm<TxpScheduleTeacherEditForm>(QStringLiteral("schedule_teachers"));
    Registry.RegisterRecordForm<TxpScheduleRoomEditForm>(QStringLiteral("schedule_rooms"));
    Registry.RegisterRecordForm<TxpScheduleGroupEditForm>(QStringLiteral("schedule_groups"));
    // The calendar the main window's list of calendars opens for add and edit.
    Registry.RegisterRecordForm<TxpScheduleCalendarEditForm>(QStringLiteral("schedule_calendar"));
    // The weeks directory opens its add and edit here.
    Registry.RegisterRecordForm<TxpWeeksEditForm>(QStringLiteral("qdm_weeks"));
    registerTimetableSetupList<TxpScheduleVarLookFormUnit>(Registry, QStringLiteral("TxpScheduleVarLookFormUnit"));
    registerTimetableSetupList<TxpAbsentTypeLookForm>(Registry, QStringLiteral("TxpAbsentTypeLookForm"));
    // The cathedra's week timetable of the main window's menu.
    xp::TFormEntry cathedraWeek;
    cathedraWeek.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TCathedraSchedule(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TCathedraSchedule"), cathedraWeek);
    // The head-of-cathedra cabinet; it makes the views of other subsystems
    // through the shell by their class names.
    xp::TFormEntry cabinet;
    cabinet.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpGeniralPrsAccHeadOfDepForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpGeniralPrsAccHeadOfDepForm"), cabinet);
    // The cabinet's entries 3, 4, 7, 8 and 9.
    registerCathedraCabinetView<TxpCathedrasAttScheduleForm>(Registry, QStringLiteral("TxpCathedrasAttScheduleForm"));
    registerCathedraCabinetView<TxpScheduleReplacedLessons>(Registry, QStringLiteral("TxpScheduleReplacedLessons"));
    registerCathedraCabinetView<TxpScheduleCathedraRoomsForm>(Registry, QStringLiteral("TxpScheduleCathedraRoomsForm"));
    registerCathedraCabinetView<TxpScheduleCathedraRoomsTodayForm>(Registry, QStringLiteral("TxpScheduleCathedraRoomsTodayForm"));
    registerCathedraCabinetView<TxpScheduleLabsAndTestsForm>(Registry, QStringLiteral("TxpScheduleLabsAndTestsForm"));
}
