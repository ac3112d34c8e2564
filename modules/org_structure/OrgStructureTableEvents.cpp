// Rules of the organisation structure (faculties, cathedras, divisions,
// positions), military specialties and ranks, the training facilities and
// rooms, grade values, kinds of lessons and the small dictionaries of
// schools, health, meals, music and material groups.

#include "OrgStructureTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "PoTranslator.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

// Named so that the unity batches keep these rules apart from the other files'.
namespace org_structure_table_events {

using namespace xp::catalogue;

namespace {

// Deleting a faculty is refused while a cathedra belongs to it, while a staff row holds a person
// (mid above 0), or while units name it as owner. string_agg over no rows gives null, so a faculty
// without units has no list to report. DeleteBefore removes the faculty's staff rows without
// looking at mid, so it relies on the staff check having refused occupied posts first.
std::shared_ptr<const TxpTableRules> FacultyRules()
{
    // The lambda runs once, on the first call, and later calls return the same constant record.
    // The other rule functions below work in the same way.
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

// A cathedra is refused while groups, disciplines, military specialties or staff refer to it, or
// while it owns units. Its owner key carries a marker bit: cathedra 5 is looked up as 5 |
// 536870912 = 536870917, so it is not confused with faculty 5, looked up as plain 5. In PostgreSQL
// | binds tighter than =, so the condition needs no brackets.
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

// A division is refused while a staff row holds a person or while it owns units; with its marker
// bit, division 7 is looked up as an owner under 268435463.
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
        // This delete has no mid condition, unlike the cathedra's: rows that hold a person must
        // already have been refused by the usage check above.
        r.DeleteBefore = {F(QStringLiteral("delete from division_personnel where sdid=%d; "))};
        r.CopyNameColumn = QStringLiteral("divisionname");
        // The name comes first and the key second. There are no quotes around %s, so the name has
        // to arrive as a finished SQL literal.
        r.CopyNameUpdate = QStringLiteral("UPDATE struct_divisions SET divisionname = %s WHERE sdid = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// A position cannot be deleted while it stands in the staff list of a cathedra, a faculty or a
// division. One query collects the unit names, so the user sees the places to clear in a single
// message.
class TxpTableEvents_Positions : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("pid"); }
    bool CanDelete(int Id) override
    {
        // %0:d puts the same key into the three branches. UNION ALL keeps duplicates, so a
        // cathedra with two such posts is named twice. With no staff rows STRING_AGG returns null,
        // which reads as empty text and lets the delete go on.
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

// Describes the four tables that refer to a specialty: for each, its key column and a query giving
// that key and a readable caption, sorted by the caption (order by 2). vus is compared with a
// quoted number, which PostgreSQL converts to the column's own type, be it text or a number.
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
    // Answers from CheckUses alone, without asking the base class. CanEdit runs the same search
    // and differs only in its message.
    bool CanDelete(int Id) override
    {
        return CheckUses(Id, QStringLiteral("Данную запись нельзя удалить. Она используется в режимах\r\n"));
    }
    bool CanEdit(int Id) override
    {
        return CheckUses(Id, QStringLiteral("Данную запись нельзя изменять. Она используется в режимах\r\n"));
    }

private:
    // Runs the four queries, gathers the names found under a heading for each kind of place, and
    // shows them in one warning. Returns true when nothing uses the specialty and false after the
    // warning. Two cathedras A and B give a heading line and two indented lines; a query without
    // rows adds no heading.
    bool CheckUses(int Id, const QString &Message)
    {
        struct Lookup
        {
            const char16_t *sql;
            // Has to match a column its query returns, since the field is fetched by this name.
            const char16_t *column;
            const char16_t *heading;
        };
        // The staff queries use distinct, so a unit with several posts of the specialty is named
        // once; the last query gives one line for each personal file.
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
            // The data set is owned here and freed at the end of each pass, so the field taken
            // from it must not outlive the pass.
            const std::unique_ptr<TqdmQuery> q =
                xpDataModule()->CreateDataSetFromSQL(xp::format(QString::fromUtf16(l.sql), {Id}));
            if (q->IsEmpty())
                continue;
            lines.append(ApplyVocabulary(QString::fromUtf16(l.heading)) + QLatin1Char(':'));
            // The field is looked up once and follows the data set's current row, so AsString
            // gives the new row's value after each Next.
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

// A military rank cannot be deleted while a personal file, an applicant, a career entry or a
// family member refers to it. The checks run in order and the first hit ends the search, so a rank
// used in several places reports one reason at a time.
class TxpTableEvents_MilitaryRank : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("id_mil_rank"); }
    bool CanDelete(int Id) override
    {
        // The first three queries match the rank by key. Family members hold it as text, so the
        // last one takes the title of the rank with this key and compares both in upper case:
        // "майор" matches "Майор". The quotes around MilitaryRank in the first query matter
        // because PostgreSQL folds unquoted names to lower case.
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
            // COUNT returns a row even when nothing matches, so it is the value 0 that has to read
            // as nothing here.
            if (!IsNothing(Value(xp::format(QString::fromUtf16(sql), {Id})))) {
                ShowWarning(ApplyVocabulary(QString::fromUtf16(message)));
                return false;
            }
        }
        return true;
    }
};

// A specialty is refused while qualification requirements or a cathedra link name it. The link
// table l_cath_milprof is checked from the cathedra's side too, so a link has to be removed before
// either end can be deleted.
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

// Deleting a dish first removes its menu days and its rows in xp_dish_link, so neither table is
// left pointing at a missing dish. The dependents query lists the menu days newest first, with the
// date as the caption.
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
    // A dish without menu days passes at once, and for one on the menu the user's answer decides.
    // This method deletes nothing itself: after a yes the menu days go through the DeleteBefore
    // statements of DishRules.
    bool CanDelete(int Id) override
    {
        if (IsNothing(Value(QStringLiteral("SELECT count(*) FROM xp_dish_period WHERE xp_dish = ") + QString::number(Id))))
            return true;
        return ConfirmYesNo(QStringLiteral("Данное блюдо присутствует в меню и будет удалено из него. Удалить блюдо?"));
    }
};

// Built-in records of the training-facility reference books (standard_type
// set) can be neither copied nor deleted.
class TxpStandardRecordRules : public TxpTableEvents
{
public:
    // The derived class supplies the key column as Key, and that is what GetKeyField reports;
    // KeyField is just passed on to the base. UseQuery and UseMessage go together: both may be
    // left out, and then a record that is not built in can be deleted without a search for uses.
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
    QString GetKeyField() const override { return m_key; }
    bool CanCopy(int Id) override
    {
        // The base class may refuse the copy for its own reasons, so it is asked first.
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        if (TextFor(m_standardQuery, Id).isEmpty())
            return true;
        ShowInformation(QStringLiteral("Нельзя копировать эту запись"));
        return false;
    }
    // The built-in check comes first, so such a record is refused even when nothing uses it. Then
    // the use query, if there is one, names the records that stand in the way. The base class is
    // not asked here.
    bool CanDelete(int Id) override
    {
        if (!TextFor(m_standardQuery, Id).isEmpty()) {
            ShowInformation(QStringLiteral("Нельзя удалить эту запись"));
            return false;
        }
        if (m_useQuery.isEmpty())
            return true;
        const QString uses = TextFor(m_useQuery, Id);
        if (uses.isEmpty())
            return true;
        ShowInformationForm(m_useMessage + uses);
        return false;
    }

private:
    QString m_key;
    QString m_standardQuery;
    QString m_useQuery;
    QString m_useMessage;
};

// Shared by the object types and the object bases, since both are used by the same table,
// training_facilites_objects, through typeid and baseid.
const QString FacilityObjectsUse =
    QStringLiteral("Невозможно удалить запись, так как она используется \r\nв справочнике \"Объекты учебно-материальной базы\" в "
                   "записях:\r\n");

// Declares a rule class whose constructor takes the five arguments that other rule classes inherit
// from TxpTableEvents, so it can be registered in the same way. What follows the class name goes
// on to the base constructor: the key column, the query of standard_type and, as a pair, the query
// and message for uses.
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

// Room types are searched for in rooms, object types and bases in training_facilites_objects.
// Equipment types give no use query, so for them standard_type alone decides. COALESCE takes the
// full title where an object has no short one.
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

class TxpTableEvents_EventTools : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("typeid"); }
    // The database function check_delete_eventtools decides: the text it returns holds the
    // reasons, and empty text permits the delete. A new reason therefore belongs in the database
    // function, not here.
    bool CanDelete(int Id) override
    {
        const QString reasons = TextFor(QStringLiteral("select check_delete_eventtools(%d);"), Id);
        if (reasons.isEmpty())
            return true;
        ShowInformation(QStringLiteral("Удаление запрещено\r\n") + reasons);
        return false;
    }
};


struct SimpleEntry
{
    const char16_t *Table;
    const char16_t *TitleField; // nullptr: none
    TxpTableRules Rules;
};

// Builds a new list at each call, so the caller may move the rules out of it.
QList<SimpleEntry> SimpleEntries()
{
    // before and after become the statements run ahead of and behind the deletion of the row
    // itself; a table that needs neither leaves both lists empty.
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
    // In the grade query %% turns into a single % when formatted. Take the values 5 and 5+: the
    // grade "5+" contains 5 but also the longer value 5+, so it is no use of 5, while the grade
    // "5" does not contain 5+ and counts as one. The two EXISTS results are cast to integers and
    // added, so 0 means unused and 1 or 2 a use. An ensemble drops its instrument links after its
    // own row, a material group drops its links before.
    return {
        {u"schools", u"schoolname",
         ExistsSum(QStringLiteral("idschool"), QStringLiteral("xp_applicant WHERE idSchool"),
                   QStringLiteral("xp_personal_file WHERE idSchool"),
                   QStringLiteral("Нельзя удалить Учебное заведение %s. Учебное заведение уже используется."))},
        {u"xp_eat_group", nullptr,
         rules(QStringLiteral("xp_key"),
               {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM xp_eat_period WHERE xp_eat_group = "), exists),
                    QStringLiteral("Нельзя удалить группу питания %s. Существуют связанные периоды питания."))})},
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
        // A grade text uses the value when it contains it and no other value
        // that itself contains this one ("5" in "5+" is not a use of "5").
        {u"schedule_grades_values", u"value",
         rules(QStringLiteral("valid"),
               {Use(F(QStringLiteral(
                        "SELECT \r\n"
                        "  EXISTS(SELECT * FROM qdm_sh_grades T \r\n"
                        "         WHERE grade LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID = %0:d), "
                        "'%%') AND \r\n"
                        "           NOT EXISTS(SELECT * FROM schedule_grades_values \r\n"
                        "                      WHERE ValID <> %0:d AND T.grade LIKE CONCAT('%%', Value, '%%') AND \r\n"
                        "                        Value LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID "
                        "= %0:d), '%%')))::INTEGER + \r\n"
                        "  EXISTS(SELECT * FROM term_grades T \r\n"
                        "         WHERE grade LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID = %0:d), "
                        "'%%') AND \r\n"
                        "           NOT EXISTS(SELECT * FROM schedule_grades_values \r\n"
                        "                      WHERE ValID <> %0:d AND T.grade LIKE CONCAT('%%', Value, '%%') AND \r\n"
                        "                        Value LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID "
                        "= %0:d \r\n"
                        "), '%%')))::INTEGER AS F; ")),
                    QStringLiteral("Нельзя удалить значение оценки %s. Оценка уже используется."))})},
    };
}

} // namespace

} // namespace org_structure_table_events

// Registers rules in two forms: records of plain data, for tables where queries and messages are
// enough, and classes, for tables that need code of their own. The classes here get an empty title
// field.
void registerOrgStructureTableEvents(xp::TModuleRegistry &Registry)
{
    using namespace org_structure_table_events;
    Registry.RegisterTableRules(QStringLiteral("faculty"), QStringLiteral("faculty"), *FacultyRules());
    Registry.RegisterTableRules(QStringLiteral("cathedras"), QStringLiteral("cathedra"), *CathedrasRules());
    Registry.RegisterTableRules(QStringLiteral("struct_divisions"), QStringLiteral("divisionname"), *StructDivisionsRules());
    Registry.RegisterTableRules<TxpTableEvents_Positions>(QStringLiteral("positions"), QString());
    Registry.RegisterTableRules<TxpTableEvents_vus>(QStringLiteral("vus"), QString());
    Registry.RegisterTableRules<TxpTableEvents_MilitaryRank>(QStringLiteral("military_rank"), QString());
    Registry.RegisterTableRules(QStringLiteral("MilitaryProfession"), QStringLiteral("shortname"), *MilitaryProfessionRules());
    Registry.RegisterTableRules<TxpTableEvents_xp_dish>(QStringLiteral("xp_dish"), QString());
    // The temporary list lives until the loop ends, so each entry's rules can be moved out of it.
    // A null TitleField, as for xp_eat_group, becomes an empty string.
    for (SimpleEntry &e : SimpleEntries())
        Registry.RegisterTableRules(QString::fromUtf16(e.Table), e.TitleField ? QString::fromUtf16(e.TitleField) : QString(),
                                    std::move(e.Rules));

    // Rooms carry no queries here: the record has just the key column and the name of the check
    // function.
    TxpTableRules rooms;
    rooms.KeyField = QStringLiteral("rid");
    rooms.CheckFunction = QStringLiteral("xp_CheckRooms");
    Registry.RegisterTableRules(QStringLiteral("rooms"), QStringLiteral("name"), std::move(rooms));

    // The messages of these classes are complete texts without %s, so they need no title of the
    // record.
    Registry.RegisterTableRules<TxpTableEvents_RoomTypes>(QStringLiteral("roomtypes"), QString());
    Registry.RegisterTableRules<TxpTableEvents_EquipType>(QStringLiteral("equip_type"), QString());
    Registry.RegisterTableRules<TxpTableEvents_TrainingFacilitesObjectTypes>(QStringLiteral("training_facilites_object_types"),
                                                                             QString());
    Registry.RegisterTableRules<TxpTableEvents_TrainingFacilitesObjectBases>(QStringLiteral("training_facilites_object_bases"),
                                                                             QString());
    Registry.RegisterTableRules<TxpTableEvents_EventTools>(QStringLiteral("eventtools"), QString());
}
