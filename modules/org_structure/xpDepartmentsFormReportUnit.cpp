/*
 * Reads what a structure report needs to know about the units into lists kept in memory. The Load
 * methods build SQL texts, add the object's filter where one applies and pass them to LoadNameList
 * or LoadDetailList, which run the query and copy its rows. TStructReportData owns the four data
 * objects and turns a list's text name into a pointer to the list inside them. Lookups therefore
 * find values only after LoadStructReportData, and the pointers they hand out are good until the
 * next load or FreeStructReportData.
 */
#include "xpDepartmentsFormReportUnit.h"

#include "Field.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <array>

namespace {

// A unit's person as "Фамилия И.О."; empty without one, so the report
// shows an empty value rather than the staff frame's "Нет".
QString structHeadQuery(const char *Table, const char *Alias, const char *Column, const char *IdColumn)
{
    // The left join keeps a unit whose person column is null, so its id still gets an entry. A
    // column name with capitals has to come with its own double quotes, because PostgreSQL folds
    // unquoted names to lower case: "dean" is passed bare, "\"Chief\"" quoted.
    return QStringLiteral("select case when p.mid is null then '' "
                          "else xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) end as name, %2.%4 as id "
                          " from %1 %2 left outer join people p on p.mid = %2.%3 where 1=1 ")
        .arg(QLatin1String(Table), QLatin1String(Alias), QString::fromUtf8(Column), QLatin1String(IdColumn));
}

// The staff rows of one kind of unit: row id, position, full name, rate,
// rate of a combined holding, tariff, rank code, unit id. The position goes
// under its own name: a name list reads the column "name", the holder's.
QString structStaffQuery(const char *Table, const char *Alias, const char *StaffTable, const char *StaffAlias,
                         const char *StaffKey, const char *Join, const char *NameAlias, const char *IdColumn)
{
    const QString s = QLatin1String(StaffAlias);
    // The inner joins drop units without staff rows, while the left joins keep a staff row that
    // has no person, personal file or rank. A stored rate of 50 comes out as 0.5 in the column
    // rate, or as 0 there when pos_overlay is set. The text ends in a where clause so that a
    // filter can follow as a further condition.
    return QStringLiteral("select %1.%2, pos.name as position_name, xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) as %3, "
                          "CASE WHEN not %1.pos_overlay THEN %1.rate::numeric/100 ELSE 0 END as rate, "
                          "IF(%1.pos_overlay,%1.rate,0) as rate_overlay, %1.tariff, mil.kcode milKode, %4 "
                          " from %5 %6 "
                          " join %7 %1 on %8 "
                          " join positions pos on pos.pid = %1.positionid "
                          " left outer join people p on p.mid = %1.mid "
                          " left outer join xp_personal_file pf on pf.mid=p.mid "
                          " left outer join military_rank mil on mil.id_mil_rank = pf.\"MilitaryRank\" where 1=1 ")
        .arg(s, QLatin1String(StaffKey), QLatin1String(NameAlias), QLatin1String(IdColumn), QLatin1String(Table),
             QLatin1String(Alias), QLatin1String(StaffTable), QLatin1String(Join));
}

// The staff rows in key order; otherwise they come in whatever order the
// plan of the joins gives.
const QString StructStaffOrder = QStringLiteral(" ORDER BY 1");

} // namespace

// List is not cleared first: rows are added to what it holds, and a repeated id replaces the
// earlier name. The query must have columns called id and name.
void LoadNameList(TStructNameList &List, const QString &SQL, const QString &Filter)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL + Filter);
    // The fields are looked up once and then give the values of whichever row the query stands on,
    // so they may be used only while q lives.
    TField *id = q->FieldByName(QStringLiteral("id"));
    TField *name = q->FieldByName(QStringLiteral("name"));
    for (q->First(); !q->Eof(); q->Next())
        List.insert(id->AsString(), name->AsString());
}

// The values keep the column order of the select, id column included. For a staff query values[0]
// is the staff key, values[1] the position, values[2] the full name, values[3] the rate and
// values[7] the unit id, so reordering the select shifts what readers get by index.
void LoadDetailList(TStructDetailList &List, const QString &SQL, const QString &Filter)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL + Filter);
    TField *id = q->FieldByName(QStringLiteral("id"));
    for (q->First(); !q->Eof(); q->Next()) {
        TSutomStruct item;
        item.id = id->AsInteger();
        for (int i = 0; i < q->FieldCount(); ++i)
            item.values << q->Fields()[i]->AsString();
        List.push_back(std::move(item));
    }
}

void TCathedra::Load()
{
    LoadNameList(CathedraFIOList, structHeadQuery("cathedras", "c", "\"Chief\"", "idcathedra"), m_filter);
    // A cathedra without a matching training facility stays in the list, with an empty name.
    LoadNameList(CathedraFacilitesList,
                 QStringLiteral("select  tfo.full_title as name, c.idcathedra as id  from cathedras c  left outer join "
                                "training_facilites_objects tfo on tfo.tfoid = c.tfoid where 1=1 "),
                 m_filter);
    // Inner joins give one row for each link between a cathedra and a profession, so a cathedra
    // with three professions has three items under one id and one without links has none.
    // concat_ws skips a null short name together with its separator.
    LoadDetailList(CathedraMilprofList,
                   QStringLiteral("select mp.mpid,  concat_ws(' ', mp.shortname, mp.name) as name, c.idcathedra as id  "
                                  "from cathedras c   join l_cath_milprof AS l on l.f_cathedras = c.idcathedra   join "
                                  "militaryprofession AS mp on mp.mpid = l.f_militaryprofession where 1=1 "),
                   m_filter);
    // The same text feeds a name list, which keeps one holder per cathedra, and a detail list,
    // which keeps all the rows. The alias must be "name" here because LoadNameList looks for that
    // column.
    const QString staff = structStaffQuery("cathedras", "c", "cathedra_personnel", "cp", "cpid",
                                           "cp.cid = c.idcathedra", "name", "c.idcathedra as id");
    LoadNameList(CathedraGroupList, staff, m_filter);
    LoadNameList(CathedraParamList,
                 QStringLiteral("select  cast(c.staff_num as varchar) as name, c.idcathedra as id from cathedras c "
                                "where 1=1 "),
                 m_filter);
    LoadDetailList(GroupCathedra, staff, m_filter + StructStaffOrder);
}

void TFaculty::Load()
{
    // The four heads of a faculty come from one query shape that differs just in the column
    // holding the person's id.
    LoadNameList(deanList, structHeadQuery("faculty", "f", "dean", "idfaculty"), m_filter);
    LoadNameList(assistantDeanList, structHeadQuery("faculty", "f", "\"AssistantDean\"", "idfaculty"), m_filter);
    LoadNameList(educationYearChiefList, structHeadQuery("faculty", "f", "\"EducationYearChief\"", "idfaculty"),
                 m_filter);
    LoadNameList(educationYearOfficerList, structHeadQuery("faculty", "f", "\"EducationYearOfficer\"", "idfaculty"),
                 m_filter);
    // These rows go to a detail list alone, so the holder's column can be called "fio" instead of
    // "name".
    LoadDetailList(groupList,
                   structStaffQuery("faculty", "f", "faculty_personnel", "fp", "fpid", "fp.facultyid = f.idfaculty",
                                    "fio", "f.idfaculty id"),
                   m_filter + StructStaffOrder);
    LoadNameList(facultyList,
                 QStringLiteral("select  cast(f.staff_num as varchar) as name,          f.idfaculty id  from faculty f "
                                "where 1=1 "),
                 m_filter);
}

void TStructDivision::Load()
{
    // The division's key sdid is the id here and in the two lists below, so one division id finds
    // its entries in all three.
    LoadNameList(nodeParamList, structHeadQuery("struct_divisions", "d", "f_director_mid", "sdid"), m_filter);
    LoadDetailList(nodeParamGroupList,
                   structStaffQuery("struct_divisions", "d", "division_personnel", "dp", "dpid", "dp.sdid = d.sdid",
                                    "name", "d.sdid as id"),
                   m_filter + StructStaffOrder);
    LoadNameList(paramList,
                 QStringLiteral("select  cast(d.org_count as varchar) as name, d.sdid as id  from struct_divisions d "
                                "where 1=1 "),
                 m_filter);
}

void TDifferent::Load()
{
    // The names and codes of the tree are never filtered.
    LoadNameList(headerList, QStringLiteral("SELECT did id, only_name as name FROM departments"), QString());
    LoadNameList(codeList, QStringLiteral("SELECT did id, code as name FROM departments"), QString());
    // The work status is tested in the join and not in the where clause; there it would drop the
    // positions nobody currently holds. The id of these items is the position's pid, not a unit
    // id.
    LoadDetailList(position,
                   QStringLiteral("select pos.name as \"Должность\", mr.title as \"Звание\", "
                                  "xp_f_get_mid_fio(pf.mid,2) as \"ФИО\", pos.pid as id from positions pos "
                                  "left outer join xp_Personal_file pf on pf.\"Position\" = pos.pid and "
                                  "pf.WorkStatus='Работает' "
                                  "left outer join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" where 1=1 "),
                   m_filter);
}

TStructReportData::TStructReportData() = default;
TStructReportData::~TStructReportData() = default;

void TStructReportData::LoadStructReportData(const QString &CathedraFilter, const QString &FacultyFilter,
                                             const QString &DivisionFilter, const QString &PositionFilter)
{
    // The old lists go first, so a query that fails later cannot leave data of the previous run
    // beside the new.
    FreeStructReportData();
    // The object is stored before its Load runs. If that raises, Loaded() is already true and the
    // object holds the lists read up to then.
    m_cathedra = std::make_unique<TCathedra>(CathedraFilter);
    m_cathedra->Load();
    m_faculty = std::make_unique<TFaculty>(FacultyFilter);
    m_faculty->Load();
    m_different = std::make_unique<TDifferent>(PositionFilter);
    m_different->Load();
    m_division = std::make_unique<TStructDivision>(DivisionFilter);
    m_division->Load();
}

// Destroys the lists themselves, so pointers from GetStructList and FindStructItem must not be
// used afterwards. Calling it with nothing loaded does no harm.
void TStructReportData::FreeStructReportData()
{
    m_cathedra.reset();
    m_faculty.reset();
    m_different.reset();
    m_division.reset();
}

// The table is built on each call from the objects present at that moment. A known name whose
// object is not loaded gives nullptr, just like an unknown name. A new name list must be entered
// here to be found by name.
const TStructNameList *TStructReportData::nameList(const QString &ListName) const
{
    const struct
    {
        const char *Name;
        const TStructNameList *List;
    } lists[] = {
        {"deanList", m_faculty ? &m_faculty->deanList : nullptr},
        {"assistantDeanList", m_faculty ? &m_faculty->assistantDeanList : nullptr},
        {"educationYearChiefList", m_faculty ? &m_faculty->educationYearChiefList : nullptr},
        {"educationYearOfficerList", m_faculty ? &m_faculty->educationYearOfficerList : nullptr},
        {"facultyList", m_faculty ? &m_faculty->facultyList : nullptr},
        {"headerList", m_different ? &m_different->headerList : nullptr},
        {"codeList", m_different ? &m_different->codeList : nullptr},
        {"nodeParamList", m_division ? &m_division->nodeParamList : nullptr},
        {"paramList", m_division ? &m_division->paramList : nullptr},
        {"CathedraFIOList", m_cathedra ? &m_cathedra->CathedraFIOList : nullptr},
        {"CathedraFacilitesList", m_cathedra ? &m_cathedra->CathedraFacilitesList : nullptr},
        {"CathedraGroupList", m_cathedra ? &m_cathedra->CathedraGroupList : nullptr},
        {"CathedraParamList", m_cathedra ? &m_cathedra->CathedraParamList : nullptr},
    };
    for (const auto &l : lists)
        if (ListName == QLatin1String(l.Name))
            return l.List;
    return nullptr;
}

QString TStructReportData::GetStructValue(const QString &Id, const QString &ListName) const
{
    const TStructNameList *list = nameList(ListName);
    // QMap::value gives an empty string for an absent id without adding an entry to the map.
    return list ? list->value(Id) : QString();
}

QString TStructReportData::GetStructValueById(qint32 Id, const QString &ListName) const
{
    // The keys are the id column's text, so 15 is looked up as "15".
    return GetStructValue(QString::number(Id), ListName);
}

// Works like nameList, but for the detail lists; the two sets of names are separate, so "deanList"
// gives nullptr here.
const TStructDetailList *TStructReportData::GetStructList(const QString &ListName) const
{
    const struct
    {
        const char *Name;
        const TStructDetailList *List;
    } lists[] = {
        {"groupList", m_faculty ? &m_faculty->groupList : nullptr},
        {"position", m_different ? &m_different->position : nullptr},
        {"nodeParamGroupList", m_division ? &m_division->nodeParamGroupList : nullptr},
        {"GroupCathedra", m_cathedra ? &m_cathedra->GroupCathedra : nullptr},
        {"CathedraMilprofList", m_cathedra ? &m_cathedra->CathedraMilprofList : nullptr},
    };
    for (const auto &l : lists)
        if (ListName == QLatin1String(l.Name))
            return l.List;
    return nullptr;
}

const TSutomStruct *TStructReportData::FindStructItem(const QString &ListName, qint32 Id) const
{
    // Several items can share an id, since staff rows carry the unit's id. With items of ids 4, 4
    // and 7, asking for 4 returns the first of the two; use GetStructList to go through all of
    // them.
    if (const TStructDetailList *list = GetStructList(ListName))
        for (const TSutomStruct &item : *list)
            if (item.id == Id)
                return &item;
    return nullptr;
}
