// Rules of the schedule calendar, the timetable variants, study groups and
// rooms, and the reference books of the training facilities.

#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

// Keeps the date rows that hang on a calendar in step with it: a delete takes the group dates
// along, and a copy receives its own set of calendar dates and group dates.
class TxpTableEvents_schedule_calendar : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("id_si"); }
    // So that copies get the "Копия " prefix although no title is registered.
    QString GetTitleField() const override { return QStringLiteral("title"); }
    QString DeleteSQLBefore(int Id) override
    {
        // The text is returned, not run here. It ends with a semicolon and a line break so that
        // another statement can follow it in the same batch.
        return QStringLiteral("DELETE FROM calendar_group_dates WHERE id_si = ") + QString::number(Id) + QStringLiteral(";\r\n");
    }
    void AfterCopy(int NewId, int OldId) override
    {
        // The first statement takes its arguments in order and the second by index, but in both
        // the new key comes first. With NewId 20 and OldId 7 each statement selects 20 as id_si
        // from the rows where id_si is 7. Swapping the pair would add the rows to the source
        // instead.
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

// Built-in records of the training-facility reference books (standard_type
// set) can be neither copied nor deleted.
class TxpStandardRecordRules : public TxpTableEvents
{
public:
    // The key, the queries and the message come after the five usual arguments. StandardQuery must
    // return the standard_type of the record; UseQuery returns the names of the records that use
    // it. Without a UseQuery the use check is skipped, and UseMessage is then not read.
    TxpStandardRecordRules(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
                           const QString &ParamText, QString Key, QString StandardQuery, QString UseQuery = QString(),
                           QString UseMessage = QString())
        : TxpTableEvents(Owner, TableName, KeyField, TitleField, ParamText)
        , m_key(std::move(Key))
        , m_standardQuery(std::move(StandardQuery))
        , m_useQuery(std::move(UseQuery))
        , m_useMessage(std::move(UseMessage))
    {
    }
    // Answers with the key given by the derived class, whatever KeyField the constructor received.
    QString GetKeyField() const override { return m_key; }
    bool CanCopy(int Id) override
    {
        // The inherited check goes first, so that its refusal is not followed by a second message
        // from here.
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        // The test is whether the text is empty; the value itself is not interpreted. A record
        // with an empty standard_type is an ordinary one and may be copied.
        if (TextFor(m_standardQuery, Id).isEmpty())
            return true;
        ShowInformation(QStringLiteral("Нельзя копировать эту запись"));
        return false;
    }
    bool CanDelete(int Id) override
    {
        // Comes before the use lookup: a built-in record is refused even when nothing uses it, and
        // the user then gets this message rather than the list of uses.
        if (!TextFor(m_standardQuery, Id).isEmpty()) {
            ShowInformation(QStringLiteral("Нельзя удалить эту запись"));
            return false;
        }
        if (m_useQuery.isEmpty())
            return true;
        // STRING_AGG over no rows yields null, which arrives here as empty text and lets the
        // delete go on. Otherwise the text is the list of users, one name per line.
        const QString uses = TextFor(m_useQuery, Id);
        if (uses.isEmpty())
            return true;
        // The list is appended directly, so the message has to end with its own line break.
        ShowInformationForm(m_useMessage + uses);
        return false;
    }

private:
    QString m_key;
    QString m_standardQuery;
    QString m_useQuery;
    QString m_useMessage;
};

// Shared by the object types and the object bases, since both are referred to from
// training_facilites_objects, through typeid and baseid respectively.
const QString FacilityObjectsUse =
    QStringLiteral("Невозможно удалить запись, так как она используется \r\nв справочнике \"Объекты учебно-материальной базы\" в "
                   "записях:\r\n");

// Registration names a class, not a set of texts, so each reference book needs a type of its own
// with the usual five-argument constructor. The variable part carries the key field, the
// standard_type query and, optionally, the use query with its message, in the order of the base
// constructor.
#define XP_STANDARD_RECORD_CLASS(ClassName, ...)                                                                    \
    class ClassName : public TxpStandardRecordRules                                                                 \
    {                                                                                                              \
    public:                                                                                                        \
        ClassName(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,    \
                  const QString &ParamText)                                                                        \
            : TxpStandardRecordRules(Owner, TableName, KeyField, TitleField, ParamText, __VA_ARGS__)               \
        {                                                                                                          \
        }                                                                                                          \
    };

// The queries are formats in which %0:d stands for the record's key. The doubled backslash leaves
// E'\n' in the SQL, a real line break between names. If rooms 101 and 102 have type 3, deleting
// type 3 is refused with 101 and 102 on separate lines under the message.
XP_STANDARD_RECORD_CLASS(TxpTableEvents_RoomTypes, QStringLiteral("rtid"),
                         QStringLiteral("SELECT standard_type FROM roomtypes WHERE rtid = %0:d"),
                         QStringLiteral("SELECT STRING_AGG(\"name\", E'\\n') FROM rooms WHERE \"type\" = %0:d"),
                         QStringLiteral("Невозможно удалить запись, так как она используется \r\nв списке \"Элементы УМБ / "
                                        "Аудиторный фонд\" в записях:\r\n"))
XP_STANDARD_RECORD_CLASS(TxpTableEvents_EquipType, QStringLiteral("id"),
                         QStringLiteral("SELECT standard_type FROM equip_type WHERE id = %0:d"))
XP_STANDARD_RECORD_CLASS(TxpTableEvents_TrainingFacilitesObjectTypes, QStringLiteral("tfotid"),
                         QStringLiteral("SELECT standard_type FROM training_facilites_object_types WHERE tfotid = %0:d"),
                         QStringLiteral("SELECT STRING_AGG(COALESCE(short_title, full_title), E'\\n') \r\n"
                                        "FROM training_facilites_objects WHERE typeid = %0:d"),
                         FacilityObjectsUse)
XP_STANDARD_RECORD_CLASS(TxpTableEvents_TrainingFacilitesObjectBases, QStringLiteral("tfobid"),
                         QStringLiteral("SELECT standard_type FROM training_facilites_object_bases WHERE tfobid = %0:d"),
                         QStringLiteral("SELECT STRING_AGG(COALESCE(short_title, full_title), E'\\n') \r\n"
                                        "FROM training_facilites_objects WHERE baseid = %0:d"),
                         FacilityObjectsUse)
#undef XP_STANDARD_RECORD_CLASS

TxpTableRules keyRules(const QString &Key)
{
    // Starts a rule set that has just its key field; the callers add checks and statements before
    // they register it.
    TxpTableRules r;
    r.KeyField = Key;
    return r;
}

} // namespace

void RegisterCalendarTableEvents()
{

    TxpTableRules variants = keyRules(QStringLiteral("sh_var_id"));
    // The key goes between the two pieces of the query: for variant 5 it reads "... where
    // sh_var_id = 5) as f;". The %s in the message takes the title of the record.
    variants.UsageChecks = {
        Use(P(QStringLiteral("select exists(select 1 from qdm_weeks where sh_var_id = "), QStringLiteral(") as f;")),
            QStringLiteral("Нельзя удалить вариант расписания %s, поскольку существует привязка к неделям."))};
    // With one piece the key is put at its end. The usage check above looks at weeks, not at
    // timetable entries, so the entries of a variant do not block its delete and are removed along
    // with it.
    variants.DeleteAfter = {P(QStringLiteral("DELETE FROM qdm_schedule WHERE sh_var_id = "))};
    RegisterTableRules(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_name"), std::move(variants));

    TxpTableRules doVariants = keyRules(QStringLiteral("sh_var_id"));
    // Both variant tables name their key sh_var_id, but qdm_weeks refers to the additional
    // variants through do_sh_var_id. Checking the other column would test an unrelated variant
    // that happens to have the same number.
    doVariants.UsageChecks = {
        Use(P(QStringLiteral("select exists(select 1 from qdm_weeks where do_sh_var_id = "), QStringLiteral(") as f;")),
            QStringLiteral("Нельзя удалить вариант доп. расписания %s, поскольку существует привязка к неделям."))};
    RegisterTableRules(QStringLiteral("qdm_do_schedule_variants"), QStringLiteral("sh_var_name"), std::move(doVariants));

    RegisterTableEvents<TxpTableEvents_schedule_calendar>(QStringLiteral("schedule_calendar"), QString());

    // The history rows belong to the group: they go when it is deleted, and in the copy statement
    // %0:d is the new key and %1:d the source's.
    TxpTableRules groups = keyRules(QStringLiteral("gid"));
    groups.CheckFunction = QStringLiteral("xp_CheckGroups");
    groups.DeleteAfter = {P(QStringLiteral("DELETE FROM group_history WHERE gid = "))};
    // The copy of a group gets the history of its source.
    groups.AfterCopySQL = {QStringLiteral("INSERT INTO group_history(gid, school_year,name,year,liter,term_type_id) SELECT %0:d, "
                                          "school_year,name,year,liter,term_type_id FROM group_history WHERE gid=%1:d; ")};
    RegisterTableRules(QStringLiteral("groupname"), QStringLiteral("name"), std::move(groups));

    TxpTableRules rooms = keyRules(QStringLiteral("rid"));
    rooms.CheckFunction = QStringLiteral("xp_CheckRooms");
    RegisterTableRules(QStringLiteral("rooms"), QStringLiteral("name"), std::move(rooms));

    // No title field is registered for these four; their key fields come from the classes
    // themselves.
    RegisterTableEvents<TxpTableEvents_RoomTypes>(QStringLiteral("roomtypes"), QString());
    RegisterTableEvents<TxpTableEvents_EquipType>(QStringLiteral("equip_type"), QString());
    RegisterTableEvents<TxpTableEvents_TrainingFacilitesObjectTypes>(QStringLiteral("training_facilites_object_types"),
                                                                      QString());
    RegisterTableEvents<TxpTableEvents_TrainingFacilitesObjectBases>(QStringLiteral("training_facilites_object_bases"),
                                                                      QString());
}
