// Rules of the organisation structure, staff and personal files, military
// ranks and specialties, roles, orders, reports and data sets, and of the
// small dictionaries of health, meals, music and material groups.

#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "PoTranslator.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

std::shared_ptr<const TxpTableRules> FacultyRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("idfaculty");
        r.UsageChecks = {
            Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM cathedras WHERE faculty = "), QStringLiteral(") AS F;")),
                QStringLiteral("Нельзя удалить факультет %s. Он уже используется.")),
            Use(F(QStringLiteral("select count(*) from faculty_personnel where facultyid=%d and mid>0")),
                QStringLiteral("Нельзя удалить факультет %s. Есть сотрудники.")),
        };
        // Units whose owner is the faculty, its key as it is.
        r.ListChecks = {Use(F(QStringLiteral("SELECT string_agg(name,',') from vw_divisions where owner_dep = %0:d")),
                            QStringLiteral("Нельзя удалить факультет %s. Есть подчиненные подразделения: "))};
        r.DeleteBefore = {P(QStringLiteral("DELETE FROM faculty_personnel WHERE facultyid = "))};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

std::shared_ptr<const TxpTableRules> CathedrasRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("idcathedra");
        r.UsageChecks = {
            Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM groupname WHERE idcathedra = "), QStringLiteral(") AS F;")),
                QStringLiteral("Нельзя удалить кафедру %s. Она уже используется (группы).")),
            Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM courses WHERE _idcathedra = "), QStringLiteral(") AS F;")),
                QStringLiteral("Нельзя удалить кафедру %s. Она уже используется (дисциплины).")),
            Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM l_cath_milprof WHERE f_cathedras = "),
                  QStringLiteral(") AS F;")),
                QStringLiteral("Нельзя удалить кафедру %s. Есть связанные военные специальности.")),
            Use(F(QStringLiteral("select count(*) from cathedra_personnel where cid=%d and mid>0")),
                QStringLiteral("Нельзя удалить кафедру %s. Есть сотрудники.")),
        };
        // A cathedra owns units under its key with bit 29 set.
        r.ListChecks = {Use(F(QStringLiteral("SELECT string_agg(name,',') from vw_divisions where owner_dep = %0:d | 536870912")),
                            QStringLiteral("Нельзя удалить кафедру %s. Есть подчиненные подразделения: "))};
        // Vacant posts only: posts with staff refuse the delete above.
        r.DeleteBefore = {F(QStringLiteral("delete from cathedra_personnel where cid=%d and coalesce(mid,0)=0; "))};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

std::shared_ptr<const TxpTableRules> StructDivisionsRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("sdid");
        r.UsageChecks = {
            Use(F(QStringLiteral("select count(*) from division_personnel where sdid=%d and mid>0")),
                QStringLiteral("Невозможно удалить подразделение %s, присутствуют сотрудники")),
        };
        // A structural division owns units under its key with bit 28 set.
        r.ListChecks = {Use(F(QStringLiteral("SELECT string_agg(name,',') from vw_divisions where owner_dep = %0:d | 268435456")),
                            QStringLiteral("Нельзя удалить подразделение %s. Есть подчиненные подразделения: "))};
        r.DeleteBefore = {F(QStringLiteral("delete from division_personnel where sdid=%d; "))};
        r.CopyNameColumn = QStringLiteral("divisionname");
        r.CopyNameUpdate = QStringLiteral("UPDATE struct_divisions SET divisionname = %s WHERE sdid = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

class TxpTableEvents_Positions : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("pid"); }
    bool CanDelete(int Id) override
    {
        const QString places = TextFor(QStringLiteral("SELECT STRING_AGG(struct_name, E'\\n') \r\n"
                                                      "FROM ( \r\n"
                                                      "  SELECT c.cathedra AS struct_name \r\n"
                                                      "  FROM cathedra_personnel cp \r\n"
                                                      "  JOIN cathedras c ON cp.cid = c.idcathedra \r\n"
                                                      "  WHERE cp.positionid = %0:d \r\n"
                                                      "  UNION ALL \r\n"
                                                      "  SELECT f.faculty AS struct_name \r\n"
                                                      "  FROM faculty_personnel fp \r\n"
                                                      "  JOIN faculty f ON fp.facultyid = f.idfaculty \r\n"
                                                      "  WHERE fp.positionid = %0:d \r\n"
                                                      "  UNION ALL \r\n"
                                                      "  SELECT sd.divisionname AS struct_name \r\n"
                                                      "  FROM division_personnel dp \r\n"
                                                      "  JOIN struct_divisions sd ON dp.sdid = sd.sdid \r\n"
                                                      "  WHERE dp.positionid = %0:d \r\n"
                                                      ") q "),
                                       Id);
        if (places.isEmpty())
            return true;
        ShowInformation(QStringLiteral("Чтобы удалить должность, сначала удалите её из штата подразделений: \r\n") + places);
        return false;
    }
};

std::shared_ptr<const TxpTableRules> VusRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("id");
        r.Dependents = {
            {QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"),
             QStringLiteral("select xp_pf_id, xp_f_get_mid_fio(mid,0) from  xp_personal_file where vus='%d' order by 2")},
            {QStringLiteral("faculty_personnel"), QStringLiteral("fpid"),
             QStringLiteral("select fp.fpid, concat_ws('/',f.faculty,p.name) from faculty_personnel fp join faculty f on "
                            "f.idfaculty=fp.facultyid join positions p on p.pid=fp.positionid where fp.vus='%d' order by 2")},
            {QStringLiteral("cathedra_personnel"), QStringLiteral("cpid"),
             QStringLiteral("select cp.cpid, concat_ws('/',c.cathedra,p.name) from cathedra_personnel cp join cathedras c on "
                            "c.idcathedra=cp.cid join positions p on p.pid=cp.positionid where cp.vus='%d' order by 2")},
            {QStringLiteral("division_personnel"), QStringLiteral("dpid"),
             QStringLiteral("select dp.dpid, concat_ws('/',d.divisionname,p.name) from division_personnel dp join "
                            "struct_divisions d on d.sdid=dp.sdid join positions p on p.pid=dp.positionid where "
                            "dp.vus='%d' order by 2")},
        };
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// Military accounting specialties: a specialty that staff rows or personal
// files name can be neither deleted nor changed.
class TxpTableEvents_vus : public TxpCatalogueRules<VusRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool CanDelete(int Id) override
    {
        return CheckUses(Id, QStringLiteral("Данную запись нельзя удалить. Она используется в режимах\r\n"));
    }
    bool CanEdit(int Id) override
    {
        return CheckUses(Id, QStringLiteral("Данную запись нельзя изменять. Она используется в режимах\r\n"));
    }

private:
    bool CheckUses(int Id, const QString &Message)
    {
        struct Lookup
        {
            const char16_t *sql;
            const char16_t *column;
            const char16_t *heading;
        };
        static const Lookup lookups[] = {
            {u"select distinct c.cathedra from cathedra_personnel cp left join cathedras c on cp.cid = c.idcathedra "
             u"where cp.vus = '%d';",
             u"cathedra", u"Кафедры"},
            {u"select distinct f.faculty from faculty_personnel fp left join faculty f on fp.facultyid = f.idfaculty "
             u"where fp.vus = '%d';",
             u"faculty", u"Факультеты"},
            {u"select distinct sd.divisionname from division_personnel dp left join struct_divisions sd on sd.sdid = "
             u"dp.sdid where dp.vus = '%d';",
             u"divisionname", u"Структурные подразделения"},
            {u"select xp_f_get_mid_fio(mid, 0) fio from xp_personal_file where vus = '%d';", u"fio",
             u"Постоянный состав"},
        };
        QStringList lines;
        for (const Lookup &l : lookups) {
            const std::unique_ptr<TqdmQuery> q =
                xpDataModule()->CreateDataSetFromSQL(xp::format(QString::fromUtf16(l.sql), {Id}));
            if (q->IsEmpty())
                continue;
            lines.append(ApplyVocabulary(QString::fromUtf16(l.heading)) + QLatin1Char(':'));
            TField *field = q->FieldByName(QString::fromUtf16(l.column));
            for (q->First(); !q->Eof(); q->Next())
                lines.append(QStringLiteral("    ") + field->AsString());
        }
        if (lines.isEmpty())
            return true;
        QString text = Message;
        for (const QString &line : lines)
            text += line + CRLF;
        ShowWarning(text);
        return false;
    }
};

class TxpTableEvents_MilitaryRank : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("id_mil_rank"); }
    bool CanDelete(int Id) override
    {
        static const std::pair<const char16_t *, const char16_t *> checks[] = {
            {u"SELECT COUNT(xp_pf_id) FROM xp_personal_file xpf WHERE \"MilitaryRank\" = %d",
             u"В Личном деле постоянного или переменного состава есть ссылка на звание, удаление невозможно"},
            {u"SELECT COUNT(xp_key) FROM xp_applicant xpf WHERE rank = %d",
             u"В Личном деле кандидата есть ссылка на звание, удаление невозможно"},
            {u"SELECT COUNT(f_career) FROM f_career fc \r\n WHERE c_milrank = %d ",
             u"В данных карьерной траектории переменного состава есть ссылка на звание, удаление невозможно"},
            {u"SELECT COUNT(xp_fm_id) FROM xp_personal_file_family xpff \r\n JOIN military_rank mr ON mr.id_mil_rank = %d "
             u"\r\n WHERE upper(MilitaryRank) = upper(mr.title) ",
             u"В данных семьи переменного или постоянного состава есть ссылка на звание, удаление невозможно"},
        };
        for (const auto &[sql, message] : checks) {
            if (!IsNothing(Value(xp::format(QString::fromUtf16(sql), {Id})))) {
                ShowWarning(ApplyVocabulary(QString::fromUtf16(message)));
                return false;
            }
        }
        return true;
    }
};

std::shared_ptr<const TxpTableRules> MilitaryProfessionRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("mpid");
        r.UsageChecks = {
            Use(P(QStringLiteral("SELECT \r\n EXISTS(SELECT 1 FROM qualif_demands WHERE mpid = "), QStringLiteral(") AS F;")),
                QStringLiteral("Нельзя удалять специальность %s. Ссылка присутствует в квалификационных требованиях.")),
            Use(P(QStringLiteral("SELECT \r\n EXISTS(SELECT 1 FROM l_cath_milprof WHERE f_militaryprofession = "),
                  QStringLiteral(") AS F;")),
                QStringLiteral("Нельзя удалять специальность %s. Ссылка присутствует в кафедре.")),
        };
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

std::shared_ptr<const TxpTableRules> PeopleRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("mid");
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

    bool CanDelete(int Id) override
    {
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
        list.clear();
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
        const QString t2 = TextFor(QStringLiteral("SELECT xp_CheckTeacher2(%d);"), mid);
        if (t2.isEmpty())
            return true;
        return ConfirmYesNo(fio + QStringLiteral(" - существуют записи в разделах: ") + CRLF + t2 + CRLF
                            + QStringLiteral("Удалить личное дело, несмотря ни на что?"));
    }

    QString DeleteSQLBefore(int Id) override
    {
        IPersonDeleteServices &people = PersonDeleteServices();
        const int mid = PersonOf(Id);
        return Terminated(people.DeleteTeacherLinksSQL(mid)) + Terminated(people.DeletePersonLinksSQL(mid));
    }

private:
    static int PersonOf(int Id)
    {
        return IntFromSQL(xp::format(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %d;"), {Id}));
    }
    // Pieces of one batch: each must end its statement.
    static QString Terminated(QString Sql)
    {
        Sql = Sql.trimmed();
        if (!Sql.isEmpty() && !Sql.endsWith(QLatin1Char(';')))
            Sql += QLatin1Char(';');
        return Sql.isEmpty() ? Sql : Sql + CRLF;
    }
};

const QString ProtectedRoles[] = {QStringLiteral("Администратор безопасности информации"),
                                  QStringLiteral("Администраторы безопасности информации")};

// The protected name as listed, empty when Name is none of them.
QString ProtectedRole(const QString &Name)
{
    for (const QString &role : ProtectedRoles)
        if (Name.compare(role, Qt::CaseInsensitive) == 0)
            return role;
    return QString();
}

class TxpTableEvents_permission_groups : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("pmid"); }

    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        if (!ProtectedRole(RecordTitle).isEmpty()) {
            ShowWarning(QStringLiteral("Роль «") + RecordTitle + QStringLiteral("» запрещена к удалению."));
            return false;
        }
        return CheckUsage(Id, QStringLiteral("select exists(select mid from permission2mid where pmid = ") + QString::number(Id)
                                  + QStringLiteral(") as f;"),
                          QStringLiteral("Нельзя удалить роль %s, поскольку к ней привязаны пользователи."));
    }

    bool CanCopy(int Id) override
    {
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        QString name;
        qint32 secAdmin = 0, admin = 0;
        xpDataModule()->GetRowFromSQL(
            xp::format(QStringLiteral("SELECT name, is_sec_admin, is_admin FROM permission_groups WHERE pmid = %d"), {Id}),
            {&name, &secAdmin, &admin});
        const QString role = ProtectedRole(name);
        if (!role.isEmpty()) {
            ShowWarning(QStringLiteral("Роль «") + role + QStringLiteral("» запрещена к копированию."));
            return false;
        }
        if (secAdmin == 1) {
            ShowWarning(QStringLiteral("Роли администраторов безопасности запрещены к копированию!"));
            return false;
        }
        if (admin == 1) {
            ShowWarning(QStringLiteral("Роли администраторов запрещены к копированию!"));
            return false;
        }
        if (!MakeCopyName(QStringLiteral("permission_groups"), QStringLiteral("name"), QStringLiteral("pmid"), Id, CopyName)) {
            ShowInformation(CopyName);
            return false;
        }
        return true;
    }

    void AfterCopy(int NewId, int OldId) override
    {
        Exec(xp::format(QStringLiteral("UPDATE permission_groups SET name = %0:s WHERE pmid = %1:d"),
                        {SqlStringLiteral(CopyName), NewId}));
        Exec(xp::format(QStringLiteral("insert into xp_access (rasdel, \"role\", \"value\", report_id, syid)\r\n"
                                       "select x.rasdel, %0:d, x.value, x.report_id, x.syid\r\n"
                                       "from xp_access x\r\n"
                                       "where x.role = %1:d"),
                        {NewId, OldId}));
    }
};

std::shared_ptr<const TxpTableRules> OrdersRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("idorder");
        const QString used = QStringLiteral("Нельзя удалить приказ %s. Приказ уже используется.");
        r.UsageChecks = {
            Use(P(QStringLiteral("SELECT COUNT(1) FROM faculty_personnel WHERE orderid = ")), used),
            Use(P(QStringLiteral("SELECT COUNT(1) FROM cathedra_personnel WHERE orderid = ")), used),
            Use(P(QStringLiteral("SELECT COUNT(1) FROM division_personnel WHERE orderid = ")), used),
        };
        r.DeleteBefore = {P(QStringLiteral("DELETE FROM order_okr_phases WHERE id_order = "))};
        r.CopyNameColumn = QStringLiteral("ordernum");
        r.CopyNameUpdate = QStringLiteral("UPDATE orders SET ordernum = %s WHERE idorder = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// One orders table serves the orders list and the science list, each with
// its own section of rights.
class TxpTableEvents_orders : public TxpCatalogueRules<OrdersRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool GetAccessSection(QString &Group, QString &Section) override
    {
        Group = QStringLiteral("Режимы");
        if (ParamText == QLatin1String("O"))
            Section = QStringLiteral("Приказы");
        else if (ParamText == QLatin1String("S"))
            Section = QStringLiteral("Научные работы");
        else
            return false;
        return true;
    }
};

class TxpTableEvents_xp_report : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("xp_rpt_id"); }
    QString DeleteSQLAfter(int Id) override
    {
        return QStringLiteral("DELETE FROM xp_Access WHERE Report_id = ") + QString::number(Id) + QStringLiteral(";\r\n");
    }
    // The copied queries keep the negated key of their source until the
    // second statement points each at the copy of its source's parent.
    void AfterCopy(int NewId, int OldId) override
    {
        Exec(xp::format(QStringLiteral("insert into xp_report_query(xp_rpt_id,name,sql,description,link_field,parent_q_id) "
                                       "select %0:d, name,sql,description,link_field,-xp_rpt_q_id from xp_report_query "
                                       "where xp_rpt_id=%1:d "),
                        {NewId, OldId}));
        Exec(xp::format(QStringLiteral("UPDATE  xp_report_query q SET  parent_q_id = q3.xp_rpt_q_id FROM xp_report_query q1  "
                                       "join xp_report_query q2 on q2.xp_rpt_q_id=q1.parent_q_id   join  xp_report_query q3 on "
                                       "q2.xp_rpt_q_id=-q3.parent_q_id WHERE q.xp_rpt_id=%0:d and q1.xp_rpt_id=%1:d and "
                                       "q1.xp_rpt_q_id=-q.parent_q_id; "),
                        {NewId, OldId}));
    }
};

std::shared_ptr<const TxpTableRules> DatasetsRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("dataset_id");
        r.UsageChecks = {
            Use(P(QStringLiteral("SELECT Count(*) FROM xp_log l inner join qdm_datasets d on (l.TableName = d.DSName and "
                                 "d.DSType = 't' and d.dataset_id = "),
                  QStringLiteral(")")),
                QStringLiteral("Нельзя удалить таблицу %s. Имеются данные в журнале событий.")),
            Use(P(QStringLiteral("SELECT Count(*)\r\nFROM INFORMATION_SCHEMA.TABLES t inner join qdm_datasets d on "
                                 "(t.TABLE_NAME = d.DSName\r\n"
                                 "and d.DSType = 't'\r\n"
                                 "and t.TABLE_SCHEMA = current_schema\r\n"
                                 "and t.table_catalog = current_database()\r\n"
                                 "and d.dataset_id = "),
                  QStringLiteral(")")),
                QStringLiteral("Нельзя удалить таблицу. Таблица присутствует в базе данных.")),
        };
        r.DeleteAfter = {P(QStringLiteral("DELETE FROM qdm_fields WHERE dataset_id = "))};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

std::shared_ptr<const TxpTableRules> DishRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("xp_key");
        r.DeleteBefore = {P(QStringLiteral("DELETE FROM xp_dish_period WHERE xp_dish = ")),
                          P(QStringLiteral("DELETE FROM xp_dish_link WHERE xp_dish = "))};
        r.Dependents = {{QStringLiteral("xp_dish_period"), QStringLiteral("xp_key"),
                         QStringLiteral("select xp_key, to_char(xp_date,'dd.mm.yyyy') from xp_dish_period where xp_dish=%d "
                                        "order by xp_date desc ")}};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// A dish on the menu may go with its menu days after the question.
class TxpTableEvents_xp_dish : public TxpCatalogueRules<DishRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool CanDelete(int Id) override
    {
        if (IsNothing(Value(QStringLiteral("SELECT count(*) FROM xp_dish_period WHERE xp_dish = ") + QString::number(Id))))
            return true;
        return ConfirmYesNo(QStringLiteral("Данное блюдо присутствует в меню и будет удалено из него. Удалить блюдо?"));
    }
};

// The two-part checks add their EXISTS answers as integers: PostgreSQL has
// no boolean addition.
TxpTableRules ExistsSum(const QString &Key, const QString &First, const QString &Second, const QString &Message)
{
    TxpTableRules r;
    r.KeyField = Key;
    r.UsageChecks = {Use(F(QStringLiteral("SELECT\r\n  (EXISTS(SELECT * FROM ") + First + QStringLiteral(" = %0:d))::int +\r\n"
                                          "  (EXISTS(SELECT * FROM ")
                           + Second + QStringLiteral(" = %0:d))::int AS F;")),
                         Message)};
    return r;
}

struct SimpleEntry
{
    const char16_t *Table;
    const char16_t *TitleField; // nullptr: none
    TxpTableRules Rules;
};

QList<SimpleEntry> SimpleEntries()
{
    auto rules = [](const QString &key, QList<TUsageCheck> checks, QList<TKeyedSql> before = {},
                    QList<TKeyedSql> after = {}) {
        TxpTableRules r;
        r.KeyField = key;
        r.UsageChecks = std::move(checks);
        r.DeleteBefore = std::move(before);
        r.DeleteAfter = std::move(after);
        return r;
    };
    const QString exists = QStringLiteral(") AS F;");
    return {
        {u"schools", u"schoolname",
         ExistsSum(QStringLiteral("idschool"), QStringLiteral("xp_applicant WHERE idSchool"),
                   QStringLiteral("xp_personal_file WHERE idSchool"),
                   QStringLiteral("Нельзя удалить Учебное заведение %s. Учебное заведение уже используется."))},
        {u"xp_group", nullptr,
         ExistsSum(QStringLiteral("xp_key"), QStringLiteral("xp_group_structure WHERE xp_group"),
                   QStringLiteral("qdm_do_schedule WHERE gid"), QStringLiteral("Нельзя удалить группу %s. Группа уже используется."))},
        {u"xp_status", u"name",
         rules(QStringLiteral("xp_key"),
               {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM groupuser_transfer WHERE xp_status = "), exists),
                    QStringLiteral("Нельзя удалить учебный статус %s. Учебный статус уже используется."))})},
        {u"xp_eat_group", nullptr,
         rules(QStringLiteral("xp_key"),
               {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM xp_eat_period WHERE xp_eat_group = "), exists),
                    QStringLiteral("Нельзя удалить группу питания %s. Существуют связанные периоды питания."))})},
        {u"xp_export_fields", nullptr,
         rules(QStringLiteral("idexpfield"),
               {Use(P(QStringLiteral("select exists(select idExpField from xp_org_exp_fields where idExpField = "),
                      QStringLiteral(") as F;")),
                    QStringLiteral("Нельзя удалить поле %s из описания загрузки, поскольку оно используется."))})},
        {u"diagnoses", u"diagnosis",
         rules(QStringLiteral("iddiagnosis"), {Use(P(QStringLiteral("SELECT Count(*) FROM med_visites WHERE idDiagnosis = ")),
                                                   QStringLiteral("Нельзя удалить диагноз %s. Он уже используется."))})},
        {u"discharges", u"discharge",
         rules(QStringLiteral("iddischarge"), {Use(P(QStringLiteral("SELECT Count(*) FROM med_visites WHERE idDischarge = ")),
                                                   QStringLiteral("Нельзя удалить освобождение %s. Оно уже используется."))})},
        {u"muz_instrument", u"name",
         rules(QStringLiteral("xp_key"),
               {Use(P(QStringLiteral("SELECT Count(*) FROM muz_instruments2ansambl WHERE instrument = ")),
                    QStringLiteral("Нельзя удалить музыкальный инструмент %s. Он участвует в ансамбле."))})},
        {u"muz_ansambl", u"name",
         rules(QStringLiteral("xp_key"), {}, {},
               {P(QStringLiteral("DELETE FROM muz_instruments2ansambl WHERE ansambl = "))})},
        {u"mater_group", u"name",
         rules(QStringLiteral("mgid"), {},
               {P(QStringLiteral("DELETE FROM mater_group2material_values WHERE mgid = ")),
                P(QStringLiteral("DELETE FROM mater_group2people WHERE mgid = "))})},
    };
}

} // namespace

void RegisterOrganisationTableEvents()
{
    RegisterTableRules(QStringLiteral("faculty"), QStringLiteral("faculty"), *FacultyRules());
    RegisterTableRules(QStringLiteral("cathedras"), QStringLiteral("cathedra"), *CathedrasRules());
    RegisterTableRules(QStringLiteral("struct_divisions"), QStringLiteral("divisionname"), *StructDivisionsRules());
    RegisterTableEvents<TxpTableEvents_Positions>(QStringLiteral("positions"), QString());
    RegisterTableEvents<TxpTableEvents_vus>(QStringLiteral("vus"), QString());
    RegisterTableEvents<TxpTableEvents_MilitaryRank>(QStringLiteral("military_rank"), QString());
    RegisterTableRules(QStringLiteral("MilitaryProfession"), QStringLiteral("shortname"), *MilitaryProfessionRules());
    RegisterTableRules(QStringLiteral("people"), QStringLiteral("xp_format_fio(lastname,firstname,patronymic,0)"),
                       *PeopleRules());
    RegisterTableEvents<TxpTableEvents_xp_personal_file>(QStringLiteral("xp_personal_file"),
                                                         QStringLiteral("xp_f_get_mid_fio(mid,0)"));
    RegisterTableEvents<TxpTableEvents_permission_groups>(QStringLiteral("permission_groups"), QStringLiteral("name"));
    RegisterTableEvents<TxpTableEvents_orders>(QStringLiteral("orders"), QStringLiteral("ordernum"));
    RegisterTableEvents<TxpTableEvents_xp_report>(QStringLiteral("xp_report"), QStringLiteral("name"));
    RegisterTableRules(QStringLiteral("qdm_datasets"), QStringLiteral("dsname"), *DatasetsRules());
    RegisterTableEvents<TxpTableEvents_xp_dish>(QStringLiteral("xp_dish"), QString());
    for (SimpleEntry &e : SimpleEntries())
        RegisterTableRules(QString::fromUtf16(e.Table), e.TitleField ? QString::fromUtf16(e.TitleField) : QString(),
                           std::move(e.Rules));
}
