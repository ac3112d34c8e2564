// Rules of staff and personal files, and of
// the small dictionary of groups.

#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "PoTranslator.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

// The set is built once, on the first call, and later calls share it. It is const, so a caller
// that needs to change or hand over a rule set takes a copy.
std::shared_ptr<const TxpTableRules> PeopleRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("mid");
        // teacher_mid is an array, so the key stands in the middle of that query and needs a
        // placeholder; the other two end with the key, which is simply appended.
        r.UsageChecks = {
            Use(F(QStringLiteral("SELECT count(*) FROM qdm_schedule sh WHERE %d = any(teacher_mid)")),
                QStringLiteral("Нельзя удалить преподавателя %s. В расписании у него есть занятия.")),
            Use(P(QStringLiteral("SELECT count(*) FROM groupname WHERE class_teacher = ")),
                QStringLiteral("Нельзя удалить преподавателя %s. Он является курсовым офицером.")),
            Use(P(QStringLiteral("SELECT count(*) FROM news2 WHERE mid = ")),
                QStringLiteral("Нельзя удалить преподавателя %s. Он ответственен за мероприятие.")),
        };
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// A staff member's personal file. The check only decides and asks; the
// removal of the person's linked rows is part of the delete's own batch, so
// that a later refusal or a failed delete leaves them in place.
class TxpTableEvents_xp_personal_file : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("xp_pf_id"); }

    // Works with two different keys: Id is the personal file, mid the person it belongs to. The
    // security role is checked by file, the remaining checks by person.
    bool CanDelete(int Id) override
    {
        // Raises if the service is not installed, before any question reaches the user.
        IPersonDeleteServices &people = PersonDeleteServices();
        const int mid = PersonOf(Id);
        if (people.IsSecurityAdministrator(Id)) {
            ShowWarning(ApplyVocabulary(QStringLiteral(
                "Удаление запрещено. Данный пользователь включен в роль Администратор безопасности информации.")));
            return false;
        }
        const QString fio =
            TextFor(QStringLiteral("select xp_format_fio(p.lastname,p.firstname,p.patronymic,1) from people p where mid = %d;"),
                    mid);
        QString list;
        if (!people.checkDeleteTeacher(mid, list)) {
            ShowWarning(xp::format(QStringLiteral("Невозможно удалить сотрудника %0:s, поскольку он включен в список: %1:s%2:s."),
                                   {fio, CRLF, list}));
            return false;
        }
        if (!people.askDeleteTeacher(mid))
            return false;
        // The same string receives the result of the next check, and text left from the first one
        // must not get into its message.
        list.clear();
        // A person who is still referred to passes if just entered; that question is put only
        // after the first check has failed.
        if (!people.checkDeletePeople(mid, list) && !people.IsHumanJustEntered(mid)) {
            ShowWarning(xp::format(QStringLiteral("Невозможно удалить сотрудника %s: %s"), {fio, list}));
            return false;
        }
        if (!people.askDeleteStudent(mid))
            return false;
        const QString t1 = TextFor(QStringLiteral("SELECT xp_CheckTeacher1(%d);"), mid);
        if (!t1.isEmpty()) {
            ShowWarning(t1);
            return true;
        }
        // The text lists the sections that still have records. Empty text means there is nothing
        // to ask about; otherwise the user decides.
        const QString t2 = TextFor(QStringLiteral("SELECT xp_CheckTeacher2(%d);"), mid);
        if (t2.isEmpty())
            return true;
        return ConfirmYesNo(fio + QStringLiteral(" - существуют записи в разделах: ") + CRLF + t2 + CRLF
                            + QStringLiteral("Удалить личное дело, несмотря ни на что?"));
    }

    QString DeleteSQLBefore(int Id) override
    {
        IPersonDeleteServices &people = PersonDeleteServices();
        // The person is looked up through the file's row, so this text has to be built before that
        // row is deleted.
        const int mid = PersonOf(Id);
        return Terminated(people.DeleteTeacherLinksSQL(mid)) + Terminated(people.DeletePersonLinksSQL(mid));
    }

private:
    // A file without a person gives 0, as IntOf turns null into 0.
    static int PersonOf(int Id)
    {
        return IntFromSQL(xp::format(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %d;"), {Id}));
    }
    // Pieces of one batch: each must end its statement.
    static QString Terminated(QString Sql)
    {
        // Trimming first lets the test see the real last character. "DELETE FROM a " becomes
        // "DELETE FROM a;" and a line break, text already ended keeps its one semicolon, and empty
        // text stays empty.
        Sql = Sql.trimmed();
        if (!Sql.isEmpty() && !Sql.endsWith(QLatin1Char(';')))
            Sql += QLatin1Char(';');
        return Sql.isEmpty() ? Sql : Sql + CRLF;
    }
};

struct SimpleEntry
{
    const char16_t *Table;
    const char16_t *TitleField; // nullptr: none
    TxpTableRules Rules;
};

// For tables that need rules but no class of their own; a further one takes one more row here.
QList<SimpleEntry> SimpleEntries()
{
    // For group 7 the check looks for rows in xp_group_structure with xp_group = 7 and in
    // qdm_do_schedule with gid = 7.
    return {
        {u"xp_group", nullptr,
         ExistsSum(QStringLiteral("xp_key"), QStringLiteral("xp_group_structure WHERE xp_group"),
                   QStringLiteral("qdm_do_schedule WHERE gid"), QStringLiteral("Нельзя удалить группу %s. Группа уже используется."))},
    };
}

} // namespace

void RegisterOrganisationTableEvents()
{
    // The title is an SQL expression rather than a column, so it must be valid wherever a title
    // field is put into a query.
    RegisterTableRules(QStringLiteral("people"), QStringLiteral("xp_format_fio(lastname,firstname,patronymic,0)"),
                       *PeopleRules());
    RegisterTableEvents<TxpTableEvents_xp_personal_file>(QStringLiteral("xp_personal_file"),
                                                         QStringLiteral("xp_f_get_mid_fio(mid,0)"));
    // The loop keeps the returned list alive until it ends, so the entries can be taken by
    // reference and their rules moved out.
    for (SimpleEntry &e : SimpleEntries())
        RegisterTableRules(QString::fromUtf16(e.Table), e.TitleField ? QString::fromUtf16(e.TitleField) : QString(),
                           std::move(e.Rules));
}
