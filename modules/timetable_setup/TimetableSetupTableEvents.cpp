// Rules of the timetable variants (main and additional) and of the schedule
// calendar.

#include "TimetableSetupTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

// Named so that the unity batches keep these rules apart from the other files'.
namespace timetable_setup_table_events {

using namespace xp::catalogue;

namespace {

// Rules for a calendar whose dates sit in other tables under its id_si, so a copy has to carry
// them over to the new id by code.
class TxpTableEvents_schedule_calendar : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("id_si"); }
    // So that copies get the "Копия " prefix although no title is registered.
    QString GetTitleField() const override { return QStringLiteral("title"); }
    // Returns the SQL as text and runs nothing itself; for Id 7 it ends in "WHERE id_si = 7;".
    QString DeleteSQLBefore(int Id) override
    {
        return QStringLiteral("DELETE FROM calendar_group_dates WHERE id_si = ") + QString::number(Id) + QStringLiteral(";\r\n");
    }
    void AfterCopy(int NewId, int OldId) override
    {
        // Both statements go to Exec as one text. The first takes its arguments in order, so NewId
        // must stand before OldId; the second picks them by index, %0:d being NewId and %1:d
        // OldId. With NewId 12 and OldId 7, the rows of 7 are read and written again under 12; a
        // calendar without dates adds none.
        Exec(xp::format(QStringLiteral("INSERT INTO schedule_calendar_dates(id_si,gid,date_from,date_to,process_id) SELECT %d, "
                                       "gid,date_from,date_to,process_id FROM schedule_calendar_dates WHERE id_si=%d; "),
                        {NewId, OldId})
             + CRLF
             + xp::format(QStringLiteral("INSERT INTO calendar_group_dates(cg_assign, date_from, date_to, process_id, id_si, "
                                         "transfer_term) \r\n"
                                         "SELECT cg_assign, date_from, date_to, process_id, %0:d, transfer_term \r\n"
                                         "FROM calendar_group_dates WHERE id_si = %1:d; "),
                          {NewId, OldId}));
    }
};

} // namespace

} // namespace timetable_setup_table_events

void registerTimetableSetupTableEvents(xp::TModuleRegistry &Registry)
{
    using namespace timetable_setup_table_events;
    TxpTableRules variants;
    variants.KeyField = QStringLiteral("sh_var_id");
    // The id belongs between the two texts, as in "sh_var_id = 5) as f;", so the second one has to
    // close the bracket of exists.
    variants.UsageChecks = {
        Use(P(QStringLiteral("select exists(select 1 from qdm_weeks where sh_var_id = "), QStringLiteral(") as f;")),
            QStringLiteral("Нельзя удалить вариант расписания %s, поскольку существует привязка к неделям."))};
    // Rows of qdm_schedule carry the variant's id and go with it.
    variants.DeleteAfter = {P(QStringLiteral("DELETE FROM qdm_schedule WHERE sh_var_id = "))};
    Registry.RegisterTableRules(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_name"), std::move(variants));

    TxpTableRules doVariants;
    doVariants.KeyField = QStringLiteral("sh_var_id");
    // Additional variants are bound to the same qdm_weeks, but through do_sh_var_id. Testing
    // sh_var_id here would look at the main variants instead.
    doVariants.UsageChecks = {
        Use(P(QStringLiteral("select exists(select 1 from qdm_weeks where do_sh_var_id = "), QStringLiteral(") as f;")),
            QStringLiteral("Нельзя удалить вариант доп. расписания %s, поскольку существует привязка к неделям."))};
    Registry.RegisterTableRules(QStringLiteral("qdm_do_schedule_variants"), QStringLiteral("sh_var_name"), std::move(doVariants));

    Registry.RegisterTableRules<TxpTableEvents_schedule_calendar>(QStringLiteral("schedule_calendar"), QString());
}
