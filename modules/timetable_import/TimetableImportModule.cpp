// The timetable import: the entry point the shell's fixed list calls at
// start-up. The window opens through the main window's command.
#include "ModuleContract.h"
#include "kvoru_import.h"
#include "pirsk_moscow_import.h"
#include "tlemo_import.h"
#include "xpScheduleImportFormUnit.h"

void RegisterScheduleImportModules()
{
    // The caption is the key: a second call of this function finds all three captions present and
    // adds nothing. On a match the lambda returns early, and the new Kind, which it owns by value,
    // is destroyed with its parameter.
    TScheduleImportModules &registry = TScheduleImportModules::Instance();
    const auto add = [&registry](const QString &Caption, std::unique_ptr<TScheduleImportModuleClass> Kind) {
        for (const auto &e : registry.Entries())
            if (e->Caption == Caption)
                return;
        registry.RegisterImportModule(Caption, std::move(Kind));
    };
    add(QStringLiteral("КВОРУ ods"), std::make_unique<TKVORUImportClass>());
    add(QStringLiteral("Список занятий по заголовкам столбцов (ods, xlsx, xls)"), std::make_unique<TPirskMoscowImportClass>());
    add(QStringLiteral("Месячная сетка одной группы (ods, xlsx, xls)"), std::make_unique<TTLEMOImportClass>());
}

void registerTimetableImportModule(xp::TModuleRegistry &Registry)
{
    RegisterScheduleImportModules();
    xp::TFormEntry entry;
    // Create runs once per form request, not at registration. It returns a raw pointer, and
    // Request.Owner is what the new form gets to work with.
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TScheduleImportForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TScheduleImportForm"), entry);
}
