#include "DemoGeneratorUnit.h"

#include "DemoNameTables.h"

#include "Clock.h"
#include "DateFormat.h"
#include "Format.h"
#include "FormatSettings.h"
#include "StringList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpPersonNumbers.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include <cmath>

namespace {

int rnd(int N)
{
    return DemoRandom().Random(N);
}

QString dfmt(const char *Format, const QVariantList &Args)
{
    return xp::format(QString::fromUtf8(Format), Args);
}

QString utf(const char *Text)
{
    return QString::fromUtf8(Text);
}

QString sqlLit(const QString &Text)
{
    return SqlStringLiteral(Text);
}

QString sqlDate(const QDate &Date)
{
    return SqlDateLiteral(Date);
}

QString num(int Value)
{
    return QString::number(Value);
}

QString shortDateText(const QDate &Date)
{
    return xp::dateToStr(xp::dateToDays(Date));
}

bool breakSet(const TxpFindIndicatorForm *Indicator)
{
    return Indicator && Indicator->BreakPressed;
}

void showDetail(TxpFindIndicatorForm *Indicator, const QString &Text)
{
    if (Indicator)
        Indicator->SetDetail(Text);
}

void showTitle(TxpFindIndicatorForm *Indicator, const QString &Text)
{
    if (Indicator)
        Indicator->SetTitle(Text);
}

void stepOn(TxpFindIndicatorForm *Indicator)
{
    if (Indicator)
        Indicator->MoveBy(1);
}

int ceilQuotient(double A, double B)
{
    return B == 0 ? 0 : int(std::ceil(A / B));
}

QDate dateValue(const QVariant &Value)
{
    return Value.toDateTime().date().isValid() ? Value.toDateTime().date() : Value.toDate();
}

// The lesson kinds of the plans, or none.
const char *const LessonKindsSql =
    "select typeid,typename from eventtools where processtypeid=2 and lessontype>0 and typeid not in (64,110) ";

} // namespace

TDemoGenerator::TDemoGenerator(TDemoBaseFillForm &Form) : m_form(Form) {}

std::unique_ptr<TDemoSteps> MakeDemoGenerator(TDemoBaseFillForm &Form)
{
    return std::make_unique<TDemoGenerator>(Form);
}

// --- statements

std::vector<TDemoGenerator::TRow> TDemoGenerator::rows(const QString &Sql) const
{
    std::vector<TRow> result;
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(Sql));
    for (q->First(); !q->Eof(); q->Next()) {
        TRow row;
        for (int i = 0; i < q->FieldCount(); ++i)
            row.push_back(q->Fields()[i]->IsNull() ? QVariant() : q->Fields()[i]->AsVariant());
        result.push_back(std::move(row));
    }
    return result;
}

int TDemoGenerator::value(const QString &Sql)
{
    return m_form.SqlValue(Sql).toInt();
}

void TDemoGenerator::exec(const QString &Sql)
{
    m_form.ExecSql(Sql);
}

void TDemoGenerator::log(const QString &Text)
{
    m_form.LogStep(Text);
}

TDemoNamedIds TDemoGenerator::namedIds(const QString &Sql) const
{
    TStringList items;
    dataModule().SetItemsFromSQL(&items, Sql, false, false);
    TDemoNamedIds result;
    for (int i = 0; i < items.Count(); ++i)
        result.push_back({items.Strings(i), items.Objects(i).toInt()});
    return result;
}

int TDemoGenerator::currentYear() const
{
    return xp::today().year();
}

int TDemoGenerator::yearOrder(int Year, bool Admission) const
{
    const int k = currentYear() - Year;
    if (k < 0 || k >= TDemoBaseFillForm::YearOrderCount)
        return 0;
    const TDemoYearOrders &orders = m_form.FYearOrders[size_t(k)];
    if (orders.Year != Year)
        return 0;
    return Admission ? orders.AdmissionOrderId : orders.TransferOrderId;
}

// --- people

void TDemoGenerator::RandomFullName(bool Male, QString &FullName, QString &LastName, QString &FirstName,
                                    QString &MiddleName)
{
    using namespace demo_names;
    const TDemoSurname &surname = Surnames[rnd(SurnameCount)];
    LastName = utf(Male ? surname.Male : surname.Female);
    FirstName = Male ? utf(MaleFirstNames[rnd(MaleNameCount)].Name) : utf(FemaleFirstNames[rnd(FemaleNameCount)]);
    const TDemoMaleName &father = MaleFirstNames[rnd(MaleNameCount)];
    MiddleName = utf(Male ? father.MalePatronymic : father.FemalePatronymic);
    FullName = LastName + QLatin1Char(' ') + FirstName + QLatin1Char(' ') + MiddleName;
}

QString TDemoGenerator::RandomAddress()
{
    using namespace demo_names;
    const QString city = utf(Cities[rnd(CityCount)]);
    QString street = utf(Streets[rnd(StreetCount)]);
    for (qsizetype i = 0; i < street.size(); ++i)
        if (street.at(i) == QLatin1Char('#'))
            street[i] = QChar(u'1' + rnd(9));
    QString text = city + QStringLiteral(", ") + street + QStringLiteral(", д. ") + num(rnd(250) + 1);
    if (rnd(3) > 1)
        text += QStringLiteral(", корп. ") + num(rnd(10) + 1);
    if (rnd(5) > 3)
        text += QStringLiteral(", стр. ") + num(rnd(10) + 1);
    if (rnd(10) > 0)
        text += QStringLiteral(", кв. ") + num(rnd(1000) + 1);
    return text;
}

QString TDemoGenerator::GeneratePeople(int Count, bool Staff)
{
    m_form.AppendSqlLog(dfmt(Staff ? "-- Сотрудники %d" : "-- Курсанты %d", {Count}));
    if (Staff)
        m_form.FStaffCount += Count;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    const int creator = user ? user->Mid : 0;
    QStringList keys;
    for (int i = 0; i < Count; ++i) {
        const bool male = rnd(5) >= m_form.Female->value();
        const QDate birth = Staff ? QDate(1960, 1, 1).addDays(rnd(13140)) : QDate(1997, 1, 1).addDays(rnd(2190));
        const int m1 = 900 + rnd(100), m2 = 100 + rnd(900), m3 = rnd(100), m4 = rnd(100);
        const QString mobile = dfmt("+7 (%.3d) %d-%.2d-%.2d", {m1, m2, m3, m4});
        // A person's tax number and an insurance number in the learner file's
        // form, both with their check digits, so that the file saves.
        const int n1 = 100 + rnd(900), n2 = rnd(1000), n3 = rnd(1000), n4 = rnd(1000);
        const QString inn = xp::innWithCheckDigits(dfmt("%.3d%.3d%.3d%d", {n1, n2, n3, n4 % 10}));
        const int i1 = rnd(1000), i2 = rnd(1000), i3 = rnd(1000);
        rnd(100); // unused, so that the draws after it stay as they were
        const QString inila =
            dfmt("%.3d-%.3d-%.3d %.2d", {i1, i2, i3, xp::snilsCheckNumber(dfmt("%.3d%.3d%.3d", {i1, i2, i3}))});
        const int r1 = 100 + rnd(700), r2 = 100 + rnd(900), r3 = rnd(100), r4 = rnd(100);
        const QString regPhone = dfmt("+7 (%.3d) %d-%.2d-%.2d", {r1, r2, r3, r4});
        const QString seria = num(1000 + rnd(6000));
        const QString number = num(100000 + rnd(900000));
        QString full, last, first, middle;
        RandomFullName(male, full, last, first, middle);
        const int mid = value(dfmt("insert into people(lastname,firstname,patronymic, birthdate,cellularnumber, information) "
                                "values (%s,%s,%s, %s,%s, '***') returning mid; ",
                                {sqlLit(last), sqlLit(first), sqlLit(middle), sqlDate(birth), sqlLit(mobile)}));
        exec(dfmt("update people set login=NewLogin(%1:s,mid), password=%2:s where mid=%0:d; ",
               {mid, sqlLit(Staff ? QStringLiteral("a") : QStringLiteral("u")),
                sqlLit(PasswordHash(num(mid) + birth.toString(QStringLiteral("ddMM"))))}));
        const QDate issued = QDate(2001, 6, 1).addDays(rnd(7300));
        const QString address = RandomAddress();
        exec(dfmt("insert into xp_personal_file(mid,birthday,\"Phone cell\",sex,documenttype,documentseria,documentnumber,"
               "documentwhengive,residingcountry,inn,\"INILA\",ResidenceRegPhone,residingaddress,whocreate_mid,whencreate) "
               "values (%d,%s,%s,%s,'паспорт',%s,%s,%s,1,%s,%s,%s,%s,%d,now()); ",
               {mid, sqlDate(birth), sqlLit(mobile), sqlLit(male ? QStringLiteral("мужской") : QStringLiteral("женский")),
                sqlLit(seria), sqlLit(number), sqlDate(issued), sqlLit(inn), sqlLit(inila), sqlLit(regPhone), sqlLit(address), creator}));
        exec(Staff ? dfmt("insert into teachers(mid,cid) values (%d,0); ", {mid})
                   : dfmt("insert into students(mid) values (%d); ", {mid}));
        m_form.RememberId(Staff ? 8 : 9, mid, full);
        keys << num(mid);
    }
    return keys.join(QLatin1Char(','));
}

int TDemoGenerator::StaffPerson()
{
    const int pooled = m_form.NextId(8);
    if (pooled)
        return pooled;
    GeneratePeople(1, true);
    // Taken as well, so that the next call does not hand out the same person.
    return m_form.NextId(8);
}

void TDemoGenerator::LoadStaffPool(TxpFindIndicatorForm *)
{
    m_form.FIdLists[8] = namedIds(QStringLiteral(
        "select p.mid,xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as fio from people p join xp_personal_file pf "
        "on pf.mid=p.mid and pf.workstatus='Работает' where p.mid in (select mid from teachers)  and p.mid not in "
        "(select mid from permission2mid p2m join permission_groups g on g.pmid=p2m.pmid where g.is_admin<>0) "));
    m_form.FIdCursors[8] = 0;
}

void TDemoGenerator::LoadPositions(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Должности"));
    log(QStringLiteral("Должности"));
    const auto lookup = [this](const QString &Name) {
        return value(dfmt("Select coalesce((select min(pid) from positions where razdel=1  and civil_or_military=0  "
                       "and name=%s),0); ",
                       {sqlLit(Name)}));
    };
    m_form.FDeanPositionId = lookup(QStringLiteral("Начальник факультета"));
    m_form.FChiefPositionId = lookup(QStringLiteral("Заведующий кафедрой"));
    for (auto &list : m_form.FPositionLists)
        list.clear();
    for (const char *name : demo_names::TeacherPositions)
        m_form.FPositionLists[0].push_back({utf(name), lookup(utf(name))});
    for (const char *name : demo_names::OtherPositions)
        m_form.FPositionLists[1].push_back({utf(name), lookup(utf(name))});
}

void TDemoGenerator::PrepareDisciplineNames(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Дисциплины"));
    log(QStringLiteral("Формирование дисциплин"));
    TDemoNamedIds &names = m_form.FDisciplineNames;
    names = namedIds(QStringLiteral("select cid,title from courses where status=0"));
    const int a = int(names.size());
    for (const auto &entry : demo_names::DisciplinesA)
        names.push_back({utf(entry.Title), 0});
    for (const char *title : demo_names::DisciplinesB)
        names.push_back({utf(title), 0});
    for (int k = a; k < int(names.size()); ++k) {
        const int b = rnd(k - a + 1);
        if (a + b < k)
            std::swap(names[size_t(k)], names[size_t(a + b)]);
    }
    m_form.FDisciplineNameCursor = 0;
    m_form.FDisciplineBlockId =
        value(QStringLiteral("select coalesce((select min(id) from discipline_blocks where block_type=0),0);"));
}

void TDemoGenerator::PrepareSpecialityNames(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Военные специальности"));
    log(QStringLiteral("Формирование военных специальностей"));
    TDemoNamedIds &names = m_form.FSpecialityNames;
    names = namedIds(QStringLiteral("select mpid,name from militaryprofession"));
    const int a = int(names.size());
    for (const char *name : demo_names::Specialities)
        names.push_back({utf(name), 0});
    for (int j = a; j < int(names.size()); ++j) {
        const int r = a + rnd(j + 1);
        if (r < j)
            std::swap(names[size_t(j)], names[size_t(r)]);
    }
    m_form.FSpecialityNameCursor = 0;
}

int TDemoGenerator::NewDiscipline(int GroupId, QString &Name)
{
    const TDemoNamedIds &names = m_form.FDisciplineNames;
    int &cursor = m_form.FDisciplineNameCursor;
    int key = 0;
    if (cursor < int(names.size())) {
        Name = names[size_t(cursor)].Name;
        key = names[size_t(cursor)].Id;
    } else {
        Name = dfmt("учебная дисциплина %d", {cursor - int(names.size()) + 1});
    }
    ++cursor;
    if (key == 0)
        key = value(dfmt("insert into courses (dis_group_id,title,alias,createby,createdate,xp_split,course_index,status) "
                      "values (%0:d,%1:s,%2:s,'***',now(),'',%3:s,0) returning cid; ",
                      {GroupId, sqlLit(Name), sqlLit(MakeAbbreviation(Name)), sqlLit(QStringLiteral("F.") + num(cursor))}));
    m_form.RememberId(4, key, Name);
    return key;
}

int TDemoGenerator::NewSpeciality(int DirectionId, QString &Text)
{
    const TDemoNamedIds &names = m_form.FSpecialityNames;
    int &cursor = m_form.FSpecialityNameCursor;
    QString name;
    int key = 0;
    if (cursor < int(names.size())) {
        name = names[size_t(cursor)].Name;
        key = names[size_t(cursor)].Id;
    } else {
        const int number = cursor - int(names.size()) + 1;
        name = dfmt("Специальность-%d.%.4d", {number, rnd(10000)});
    }
    ++cursor;
    Text.clear();
    if (key == 0) {
        Text = dfmt("*%d", {cursor});
        key = value(dfmt("insert into militaryprofession(edu_direct_id,name,shortname,code) values (%d, %s,%s,'***') "
                      "returning mpid; ",
                      {DirectionId, sqlLit(name), sqlLit(Text)}));
    }
    m_form.RememberId(6, key, Text);
    return key;
}

// --- organisation

int TDemoGenerator::GenerateDivisionOrder(const QString &Number, const QString &Title, int Faculty, int Division,
                                          const QDate &Date)
{
    log(dfmt("Приказ %s (%s) от %s)", {Number, Title, shortDateText(Date)}));
    const int key = value(dfmt("insert into orders(doc_type,orderdate,ordernum,nir_name,order_type_id,order_sub_type,"
                            "idfaculty,okr_code) values ('O',%s,%s,%s,29,5,%d,'***') returning idorder; ",
                            {sqlDate(Date), sqlLit(Number), sqlLit(Title), Faculty}));
    m_form.RememberId(10, key, Number + QLatin1Char(' ') + Title);
    exec(dfmt("insert into l_order_division(f_order,f_sdid) values(%d,%d); ", {key, Division}));
    return key;
}

int TDemoGenerator::positionFor(int Kind, int HeadPosition)
{
    if (Kind == 0)
        return HeadPosition;
    if (Kind != 1 && Kind != 2)
        return 0;
    const TDemoNamedIds &list = m_form.FPositionLists[size_t(Kind - 1)];
    if (list.empty())
        return 0;
    return list[size_t(rnd(int(list.size())))].Id;
}

int TDemoGenerator::addEmployee(bool Faculty, int Division, int Person, int Order, int Kind, const QDate &Date)
{
    m_form.AppendSqlLog(dfmt(Faculty ? "-- Сотрудники факультета(%d,%d,%d,%s)" : "-- Сотрудники кафедры (%d,%d,%d,%s)",
                             {Division, Person, Kind, shortDateText(Date)}));
    const int position = positionFor(Kind, Faculty ? m_form.FDeanPositionId : m_form.FChiefPositionId);
    const int key = value(dfmt(Faculty ? "insert into faculty_personnel(facultyid,mid,positionid,code,orderid,date,tariff) "
                                         "values (%0:d,%1:d, %2:d,case %3:d when 0 then '010' else null end,%4:d,%5:s,'***') "
                                         "returning fpid; "
                                       : "insert into cathedra_personnel(cid,mid,positionid,code,orderid,date,tariff) "
                                         "values (%0:d,%1:d, %2:d,case %3:d when 0 then '010' else null end,%4:d,%5:s,'***') "
                                         "returning cpid; ",
                               {Division, Person, position, Kind, Order, sqlDate(Date)}));
    exec(dfmt("Update xp_personal_file set workstatus='Работает', \"Position\"=%d where mid=%d; ", {position, Person}));
    return key;
}

int TDemoGenerator::AddFacultyEmployee(int Division, int Person, int Order, int Kind, const QDate &Date)
{
    return addEmployee(true, Division, Person, Order, Kind, Date);
}

int TDemoGenerator::AddCathedraEmployee(int Division, int Person, int Order, int Kind, const QDate &Date)
{
    return addEmployee(false, Division, Person, Order, Kind, Date);
}

void TDemoGenerator::AddCathedraEmployees(int Cathedra, const QString &Keys, int Order, int Kind, const QDate &Date)
{
    m_form.AppendSqlLog(dfmt("-- Сотрудники кафедры (%d,%s,%d,%s)", {Cathedra, Keys, Kind, shortDateText(Date)}));
    const int position = positionFor(Kind, m_form.FChiefPositionId);
    exec(dfmt("insert into cathedra_personnel(cid,mid,positionid,code,orderid,date,tariff) select %0:d,p.mid, %2:d,"
           "case %3:d when 0 then '010' else null end,%4:d,%5:s,'***' FROM people p where p.mid in (%1:s); ",
           {Cathedra, Keys, position, Kind, Order, sqlDate(Date)}));
    exec(dfmt("Update xp_personal_file set workstatus='Работает', \"Position\"=%d where mid in (%s); ", {position, Keys}));
}

void TDemoGenerator::GenerateFaculties(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Факультеты"));
    log(QStringLiteral("Факультеты"));
    for (int i = 1; i <= m_form.FFaculties && !breakSet(Indicator); ++i) {
        stepOn(Indicator);
        const QString name = num(i) + QStringLiteral("-й факультет");
        showDetail(Indicator, name);
        const int dean = StaffPerson();
        const QString shortName = num(i);
        const int key = value(dfmt("insert into faculty(faculty,state,\"ShortName\",dean,subdivision_code ) values "
                                "(%s,'Действующий',%s,%d, %s) returning idfaculty; ",
                                {sqlLit(name), sqlLit(shortName), dean, sqlLit(QStringLiteral("-") + num(i) + QStringLiteral("000"))}));
        m_form.RememberId(11, key, shortName);
        QDate d = QDate(2015, 3, 1).addDays(rnd(730));
        const QString leadTitle = dfmt("о назначении руководства %d-го факультета", {i});
        const int lead = GenerateDivisionOrder(QStringLiteral("Ф") + num(i) + QStringLiteral(".1"), leadTitle, key, key, d);
        AddFacultyEmployee(key, dean, lead, 0, d.addDays(1));
        d = d.addDays(7);
        const QString staffTitle = dfmt("о назначении сотрудников %d-го факультета", {i});
        const int staff = GenerateDivisionOrder(QStringLiteral("Ф") + num(i) + QStringLiteral(".2"), staffTitle, key, key, d);
        const int employees = PickFromRange(m_form.FFacultyStaff, true);
        for (int e = 0; e < employees; ++e)
            AddFacultyEmployee(key, StaffPerson(), staff, 2, d.addDays(1));
        TFaculty *faculty = m_form.FSchedule->AddFaculty();
        faculty->ShortName = shortName;
        faculty->Name = name;
        faculty->Id = key;
        faculty->Orders.push_back({leadTitle, lead});
        faculty->Orders.push_back({staffTitle, staff});
        faculty->CycleId = value(dfmt("insert into discipline_cycles(block, dis_cycle,dis_cycle_index) values(%d, %s,%s) "
                                   "returning dis_cycle_id; ",
                                   {m_form.FDisciplineBlockId, sqlLit(dfmt("Дисциплины %d-го факультета", {i})),
                                    sqlLit(QStringLiteral("*.") + num(i))}));
        GenerateCathedras(Indicator, faculty, TakeShare(m_form.FCathedrasPerFaculty));
    }
}

void TDemoGenerator::GenerateCathedras(TxpFindIndicatorForm *Indicator, TFaculty *Faculty, int Count)
{
    log(dfmt("Кафедры %s факультета", {Faculty->ShortName}));
    for (int k = 1; k <= Count && !breakSet(Indicator); ++k) {
        TCathedra *cathedra = Faculty->AddCathedra();
        const QString shortName = Faculty->ShortName + num(k + 1);
        cathedra->ShortName = shortName;
        const int chief = StaffPerson();
        cathedra->Id = value(dfmt("insert into cathedras(cathedra,state,faculty,\"Chief\",\"ShortName\",subdivision_code,"
                               "subdivision_code_orgstaff) values (%s,'Действующая',%d,%d,%s, %s,%s) returning idcathedra; ",
                               {sqlLit(shortName + QStringLiteral(" кафедра")), Faculty->Id, chief, sqlLit(shortName),
                                sqlLit(dfmt("-%s00", {shortName})), sqlLit(dfmt("-%s000", {Faculty->ShortName}))}));
        const QDate t = QDate(2017, 4, 1).addDays(rnd(365));
        cathedra->LeadOrderId = GenerateDivisionOrder(dfmt("К%s.1", {shortName}),
                                                      dfmt("о назначении руководства %s кафедры", {shortName}),
                                                      Faculty->Id, cathedra->Id, t);
        cathedra->LeadOrderDate = t.addDays(1);
        AddCathedraEmployee(cathedra->Id, chief, cathedra->LeadOrderId, 0, cathedra->LeadOrderDate);
        cathedra->StaffOrderId = GenerateDivisionOrder(dfmt("К%s.2", {shortName}),
                                                       dfmt("о назначении сотрудников %s кафедры", {shortName}),
                                                       Faculty->Id, cathedra->Id, t.addDays(3));
        cathedra->StaffDate = t.addDays(4);
        const int specialities = TakeShare(m_form.FProgrammesPerCathedra);
        log(QStringLiteral("Военные специальности - ") + num(specialities));
        for (int s = 0; s < specialities && !breakSet(Indicator); ++s) {
            QString text;
            const int id = m_form.NextIdText(6, text);
            exec(dfmt("insert into l_cath_milprof(f_cathedras,f_militaryprofession) values(%d,%d); ", {cathedra->Id, id}));
            TProf *prof = cathedra->AddProf();
            prof->Id = id;
            prof->Name = text;
            GenerateGroups(Indicator, cathedra, prof, TakeShare(m_form.FGroupsPerProgramme));
        }
        cathedra->GroupId = value(dfmt("insert into  discipline_groups(dis_cycle_id,discipline_group,discipline_index) "
                                    "values (%d,%s,%s) returning dis_group_id; ",
                                    {Faculty->CycleId, sqlLit(dfmt("Дисциплины %s кафедры", {shortName})),
                                     sqlLit(QStringLiteral("**.") + shortName)}));
        const int disciplines = PickFromRange(m_form.FCathedraDisciplines, true);
        for (int d = 0; d < disciplines && !breakSet(Indicator); ++d) {
            QString name;
            const int cid = NewDiscipline(cathedra->GroupId, name);
            exec(dfmt("insert into course2cathedra(cid,cathedraid) values(%d,%d); ", {cid, cathedra->Id}));
            cathedra->AddDiscipline(cid)->Name = name;
        }
    }
}

void TDemoGenerator::GenerateGroups(TxpFindIndicatorForm *Indicator, TCathedra *Cathedra, TProf *Speciality, int Groups)
{
    log(dfmt(" Учебные группы %s кафедры по специальности %s - %d", {Cathedra->ShortName, Speciality->Name, Groups}));
    const int year = currentYear();
    for (int c = 1; c <= m_form.FYears; ++c) {
        log(dfmt("  %d-й курс ", {c}));
        for (int j = 1; j <= Groups; ++j) {
            if (breakSet(Indicator))
                return;
            const QString base = dfmt("%s%d%d", {Cathedra->ShortName, 0, j + 1});
            const QString name = num(c) + base;
            ++m_form.FGroupCount;
            const int gid = value(dfmt("insert into groupname(ideducationlevel,liter,cid,name,year,owner_gid,idcathedra,"
                                    "idfaculty,f_militaryprofession) values (1,'*',-1,%s,%d,0,%d,%d,%d) returning gid; ",
                                    {sqlLit(name), c, Cathedra->Id, Cathedra->Faculty->Id, Speciality->Id}));
            exec(dfmt("update groupname set syid=(select min(syid) from studyyears y join school_year sy on "
                   "sy.xp_key=y.school_year where main is null and %1:s between sy.begdate and sy.enddate) where gid=%0:d;",
                   {gid, sqlDate(QDate(year - c + 1, 10, 1))}));
            Speciality->AddGroupPlan(gid, name, c);
            for (int k = 1; k <= c; ++k)
                exec(dfmt("insert into group_history (liter,gid,school_year,year,name)  select '*', %0:d,xp_key,%2:d,%4:s "
                       "from school_year where %1:d-extract(year from begdate)=%3:d-%2:d; ",
                       {gid, year, k, c, sqlLit(num(k) + base)}));
        }
    }
}

void TDemoGenerator::GenerateBuildings(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Здания"));
    log(QStringLiteral("Здания"));
    for (int i = 1; i <= m_form.FBuildings && !breakSet(Indicator); ++i) {
        const int key = value(dfmt("insert into training_facilites_objects (short_title,full_title,baseid,typeid,measurements) "
                                "values (%s,%s,0,0,'***') returning tfoid; ",
                                {sqlLit(num(i)), sqlLit(dfmt("%d-й корпус", {i}))}));
        log(dfmt("%d-й корпус", {i}));
        GenerateRooms(Indicator, key, i, TakeShare(m_form.FRoomsPerBuilding));
    }
}

void TDemoGenerator::GenerateRooms(TxpFindIndicatorForm *Indicator, int BuildingId, int Building, int Count)
{
    log(QStringLiteral("Создание кабинетов"));
    for (int k = 1; k <= Count && !breakSet(Indicator); ++k) {
        const QString name = dfmt("Кабинет %d-%d", {Building, k + 1});
        const QString shortName = dfmt("%d-%d", {Building, k + 1});
        const int rid = value(dfmt("insert into rooms(status, type,tfoid,name,short_name,extra_info) values (1,(select rtid "
                                "from roomtypes where purpose='учебная' order by random() limit 1),%d,%s,%s,'***') "
                                "returning rid; ",
                                {BuildingId, sqlLit(name), sqlLit(shortName)}));
        m_form.FSchedule->AddRoom(rid, name);
        m_form.RememberId(5, rid, shortName);
    }
}

// --- standards and curricula

void TDemoGenerator::GenerateStandards(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("ФГОС"));
    // The column is unquoted, as the table has it and the clearing finds it.
    exec(dfmt("insert into training_directions(\"Gen_GOS\", training_index,training_direct,qualification,okso,science_spec,"
           "parentGroupName) select '3++', left(replace(o.code,'.',''),8),o.title,left(o.qualification,100), o.id,0,'***' "
           "from c_okso o where version=4  and id not in (select coalesce(id_group,0) from c_okso) order by random() "
           "limit %d; ",
           {m_form.FStandards}));
    // The level's period is a text column: the years go to it as a text literal.
    exec(dfmt("insert into edu_direction(training_direct_id,dir_reg_num,p_mastering_y,\"Gen_GOS\",dir_state,program_level,"
           "program_name) SELECT training_direct_id, training_index,%0:d,'3++',true, (select min(ps_id) from "
           "preparation_structure where period_year=%1:s ), '***' FROM training_directions WHERE  parentGroupName IN "
           "('***','FAKE'); ",
           {m_form.FYears, sqlLit(num(m_form.FYears))}));
    for (const TRow &row : rows(QStringLiteral("select edu_direct_id from  edu_direction where  program_name IN ('***','FAKE') "))) {
        const int times = TakeShare(m_form.FProgrammesPerStandard);
        for (int i = 0; i < times; ++i) {
            QString text;
            NewSpeciality(row[0].toInt(), text);
        }
    }
}

void TDemoGenerator::GenerateCurricula(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Учебные планы"));
    showDetail(Indicator, QStringLiteral("Учебные планы"));
    TSchedule &schedule = *m_form.FSchedule;
    schedule.LessonKinds = namedIds(utf(LessonKindsSql));
    // Without kinds the plans get no lesson parts and the timetable places nothing for them.
    if (schedule.LessonKinds.empty())
        log(QStringLiteral("!!! нет видов занятий: занятия учебных планов не будут разбиты по видам"));
    schedule.DistributeDisciplines(2 * m_form.FYears);
    for (const auto &faculty : schedule.Faculties)
        for (const auto &cathedra : faculty->Cathedras)
            for (TProf *prof : cathedra->Profs) {
                if (breakSet(Indicator))
                    return;
                BuildSpecialityPlan(Indicator, prof);
            }
}

void TDemoGenerator::BuildSpecialityPlan(TxpFindIndicatorForm *Indicator, TProf *Speciality)
{
    showDetail(Indicator, QStringLiteral("Уч. план ") + Speciality->Name);
    stepOn(Indicator);
    TSchedule &schedule = *m_form.FSchedule;
    const int weeks = m_form.FWeeks;
    bool used = false;
    const auto plan = rows(dfmt(
        "select cd.cid, sbt.trim_time, tl.\"number\"::integer as term,  coalesce(  (select string_agg(lesson_class::"
        "character varying,','::character varying) from curr_detail_assign a where a.idcurriculum=clm.idcurriculum and "
        "a.cid=cd.cid and a.units>0),  (select string_agg(c.lesson_class::character varying,',')  from "
        "program_lesson_classes c  join edu_direction ed on ed.program_level=c.ps_id join militaryprofession mp on "
        "mp.edu_direct_id=ed.edu_direct_id where c.active and mp.mpid=q.mpid) ) as events from qualif_demands q  join "
        "curriculum clm on clm.q_demand_id=q.q_demand_id  join curriculum_detail cd on cd.idcurriculum=clm.idcurriculum  "
        "join study_by_terms sbt on sbt.id_curr_detail=cd.id_curr_detail and sbt.tt_type='t'  and sbt.cathedra is null  "
        "join termslist tl on tl.tlid=sbt.tlid where q.mpid=%0:d order by 3, 2 desc ",
        {Speciality->Id}));
    for (const TRow &row : plan) {
        TDiscipline *discipline = schedule.FindDiscipline(row[0].toInt());
        const int term = row[2].toInt();
        if (!discipline || term < 0 || term > 20)
            continue;
        TDisPlan *disPlan = Speciality->AddDisciplineLessons(discipline, term, ceilQuotient(row[1].toDouble(), weeks));
        const QString events = row[3].toString();
        TDemoNamedIds kinds = namedIds(
            events.isEmpty() ? QStringLiteral("select typeid,typename from eventtools where processtypeid=2 ")
                             : dfmt("select typeid,typename from eventtools where  processtypeid=2 and typeid in (%s)", {events}));
        if (disPlan)
            disPlan->SplitByKinds(term, kinds);
        used = true;
    }
    if (used)
        return;
    bool found = false;
    int demand = 0;
    for (const TRow &row : rows(dfmt("select d.q_demand_id, cid, coalesce(hours,Labour_intensity*36) as hours from "
                                  "qualif_demands d  join q_demand_disciplines qd on qd.q_demand_id=d.q_demand_id where "
                                  "d.mpid=%d order by 2 desc ",
                                  {Speciality->Id}))) {
        found = true;
        demand = row[0].toInt();
        if (TDiscipline *discipline = schedule.FindDiscipline(row[1].toInt()))
            Speciality->AddDisciplineLessons(discipline, 0, ceilQuotient(row[2].toDouble() * 0.5, weeks));
    }
    if (found) {
        Speciality->DistributeRandomly(2 * m_form.FYears, m_form.FLessonsPerWeek);
        for (const auto &p : Speciality->Plans)
            p->SplitByKinds(0, schedule.LessonKinds);
    } else {
        demand = GenerateQualificationDemand(Indicator, Speciality, m_form.FTermDisciplines.Max);
    }
    GenerateCurriculum(Indicator, Speciality, demand);
}

int TDemoGenerator::GenerateQualificationDemand(TxpFindIndicatorForm *Indicator, TProf *Speciality, int Reserve)
{
    showTitle(Indicator, QStringLiteral("РУП"));
    log(QStringLiteral("Заполнение РУП ") + Speciality->Name);
    const int key = value(dfmt("insert into qualif_demands(mpid,d_num)  values (%d,%s) returning q_demand_id; ",
                            {Speciality->Id, sqlLit(QStringLiteral("Д.РУП-") + Speciality->Name)}));
    TSchedule &schedule = *m_form.FSchedule;
    schedule.ShuffleTerms();
    schedule.SortTerms();
    Speciality->DistributeWeekly(&schedule, 2 * m_form.FYears, m_form.FLessonsPerWeek, Reserve);
    for (const auto &plan : Speciality->Plans)
        plan->SplitByKinds(0, schedule.LessonKinds);
    const int weeks = m_form.FWeeks;
    for (const auto &plan : Speciality->Plans) {
        showDetail(Indicator, dfmt("%s/%s", {Speciality->Name, plan->Discipline->Name}));
        log(dfmt("По дисциплине %s - %d часов", {plan->Discipline->Name, plan->Discipline->WeeklyGroupLessons() * weeks * 2}));
        exec(dfmt("insert into q_demand_disciplines(q_demand_id,cid,hours,labour_intensity) values (%d,%d,%d,%s);",
               {key, plan->Discipline->Id, plan->Total * weeks * 2, FloatToSqlStr(double(plan->Total) * weeks / 18.0)}));
    }
    return key;
}

int TDemoGenerator::GenerateCurriculum(TxpFindIndicatorForm *Indicator, TProf *Speciality, int Demand)
{
    showTitle(Indicator, QStringLiteral("Учебный план"));
    const int key = value(dfmt("insert into curriculum(lazarus_version,q_demand_id,intensity_unit_hrs,cName,agree_rank) "
                            "values (2,%d,36, %s,'***') returning idcurriculum; ",
                            {Demand, sqlLit(QStringLiteral("Д.УП-") + Speciality->Name)}));
    exec(dfmt("insert into studyyears2curriculum(syid,idcurriculum) select syid,%d from studyyears; ", {key}));
    for (const auto &plan : Speciality->Plans) {
        const TDiscipline *discipline = plan->Discipline;
        showDetail(Indicator, dfmt("%s/%s", {Speciality->Name, discipline->Name}));
        m_form.AppendSqlLog(dfmt("-- %s %d ", {discipline->Name, plan->Total * 44}));
        const int detailKey = value(dfmt("insert into curriculum_detail(idcurriculum,cid,with_lecturer) values ( %d,%d, %d) "
                                      "returning  id_curr_detail; ",
                                      {key, discipline->Id, plan->Total * 44}));
        TIntList kinds;
        plan->CollectKinds(kinds);
        QString assign;
        for (int kind : kinds.Items)
            assign += dfmt("insert into curr_detail_assign(idcurriculum,cid,lesson_class,units) values (%d,%d,%d,%d); ",
                        {key, discipline->Id, kind, plan->KindLessons(kind) * 44});
        if (!assign.isEmpty())
            exec(assign);
        QString terms;
        for (int t = 1; t <= 2 * m_form.FYears; ++t)
            if (plan->TermLessons(t) > 0)
                terms += dfmt("insert into study_by_terms(tt_type,id_curr_detail,tlid,eyid,trim_time) select 't',%0:d,"
                           "tl.tlid,tl.eyid,%2:d from termslist tl where tl.\"number\"::integer=%1:d;  ",
                           {detailKey, t, plan->TermLessons(t) * 44});
        if (!terms.isEmpty())
            exec(terms);
    }
    return key;
}

// --- teachers and learners

void TDemoGenerator::GenerateTeachers(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Преподаватели"));
    for (const auto &faculty : m_form.FSchedule->Faculties)
        for (const auto &cathedra : faculty->Cathedras) {
            if (breakSet(Indicator))
                return;
            stepOn(Indicator);
            for (TDiscipline *discipline : cathedra->Disciplines) {
                if (breakSet(Indicator))
                    return;
                const int e = discipline->WeeklyGroupLessons();
                if (e == 0)
                    continue;
                const int count = int(std::ceil(double(e) / m_form.FLessonsPerWeek * 2));
                showDetail(Indicator, dfmt("%s - %d часов %d преподавателей", {discipline->Name, e, count}));
                log(dfmt("Преподаватели %s кафедры по специальности %s - %d часов, %d чел",
                      {cathedra->ShortName, discipline->Name, e, count}));
                QString keys = QStringLiteral("0");
                for (int i = 0; i < count; ++i)
                    keys += QLatin1Char(',') + num(StaffPerson());
                AddCathedraEmployees(cathedra->Id, keys, cathedra->StaffOrderId, 1, cathedra->StaffDate);
                exec(dfmt("insert into teachers(cid,mid) select %0:d ,p.mid from people p where p.mid in (%1:s); ",
                       {discipline->Id, keys}));
                for (const TRow &row : rows(dfmt("select p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as fio "
                                              "from people p where p.mid in (%s)",
                                              {keys}))) {
                    TTeacher *teacher = cathedra->AddTeacher();
                    teacher->Id = row[0].toInt();
                    teacher->Name = row[1].toString();
                    discipline->Teachers.push_back(teacher);
                }
            }
        }
}

void TDemoGenerator::GenerateLearnerOrders(TxpFindIndicatorForm *, int Year)
{
    log(dfmt("Приказы по обучающимся за  %d год", {Year}));
    const QString transferNumber = QStringLiteral("П") + num(Year);
    const int transfer = value(dfmt("insert into orders(doc_type,orderdate,ordernum,order_type_id,order_sub_type,okr_code) "
                                 "values ('O',%s,%s,3,2,'***') returning idorder; ",
                                 {sqlDate(QDate(Year, 7, 25)), sqlLit(transferNumber)}));
    m_form.RememberId(10, transfer, transferNumber);
    const QString admissionNumber = QStringLiteral("З") + num(Year);
    const int admission = value(dfmt("insert into orders(doc_type,orderdate,ordernum,order_type_id,order_sub_type,okr_code) "
                                  "values ('O',%s,%s,3,1,'***') returning idorder; ",
                                  {sqlDate(QDate(Year, 8, 14)), sqlLit(admissionNumber)}));
    m_form.RememberId(10, admission, admissionNumber);
    const int k = currentYear() - Year;
    if (k >= 0 && k < TDemoBaseFillForm::YearOrderCount)
        m_form.FYearOrders[size_t(k)] = {Year, admission, transfer};
}

void TDemoGenerator::GenerateLearners(TxpFindIndicatorForm *Indicator)
{
    const int total = m_form.FLogins - m_form.FStaffCount;
    log(dfmt("%d курсантов всего", {total}));
    int per = 4, rest = 0;
    if (total >= 1 && m_form.FGroupCount > 0) {
        per = std::max(4, total / m_form.FGroupCount);
        rest = total % m_form.FGroupCount;
    }
    for (const TRow &row :
         rows(QStringLiteral("select gid,name,year from groupname where cid=-1 and xp_is_main_group(owner_gid) and liter='*' "))) {
        if (breakSet(Indicator))
            return;
        stepOn(Indicator);
        int count = per;
        if (rest > 0) {
            ++count;
            --rest;
        }
        showDetail(Indicator, dfmt("%s %d", {row[1].toString(), count}));
        FillGroup(Indicator, row[0].toInt(), row[1].toString(), row[2].toInt(), count);
    }
}

void TDemoGenerator::FillGroup(TxpFindIndicatorForm *, int Group, const QString &Name, int Course, int Learners)
{
    log(dfmt("Заполнение группы (%d%s) - %d обучающихся", {Course, Name, Learners}));
    QString keys = QStringLiteral("0");
    for (int i = 0; i < Learners; ++i) {
        int id = m_form.NextId(9);
        if (id == 0) {
            GeneratePeople(1, false);
            id = m_form.NextId(9);
        }
        keys += QLatin1Char(',') + num(id);
    }
    const int year = currentYear();
    const int admitted = year - Course + 1;
    exec(dfmt("insert into groupuser_transfer(cid,xp_status,mid,group_from,group_to,group_from_text,group_to_text,xp_date,"
           "prikaz,order_id) select -1,11,p.mid,0,0,null,null,%3:s,%4:s,%5:d from people p where mid in (%0:s); insert "
           "into groupuser_transfer(cid,xp_status,mid,group_from,group_to,group_from_text,group_to_text,xp_date,prikaz,"
           "order_id) select -1,7,p.mid,0,%1:d,null,%2:s,%3:s,%4:s,%5:d from people p where mid in (%0:s); ",
           {keys, Group, sqlLit(QStringLiteral("1") + Name), sqlDate(QDate(admitted, 8, 16)),
            sqlLit(QStringLiteral("З") + num(admitted)), yearOrder(admitted, true)}));
    for (int i = 2; i <= Course; ++i) {
        const int d = year + i - Course;
        exec(dfmt("insert into groupuser_transfer(cid,xp_status,mid,group_from,group_to,group_from_text,group_to_text,"
               "xp_date,prikaz,order_id) select -1,1,p.mid,0,0,%1:s,%2:s,%3:s,%4:s,%5:d from people p where mid in (%0:s); ",
               {keys, sqlLit(num(i - 1) + Name), sqlLit(num(i) + Name), sqlDate(QDate(d, 7, 27)), sqlLit(QStringLiteral("П") + num(d)),
                yearOrder(d, false)}));
    }
}

// --- school years, weeks and the timetable

void TDemoGenerator::GenerateSchoolYears(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Учебные года"));
    log(QStringLiteral("Уч. года"));
    m_form.FSchoolYearId = 0;
    int base = currentYear();
    const qint64 chosen = GetSelectedKey(m_form.cbYear, 0);
    if (chosen >= 1)
        base = value(dfmt("select extract(year from begdate) from school_year where xp_key=%d", {chosen}));
    const bool timetableOnly = m_form.cbSchedule->isChecked();
    for (int k = m_form.FYears; k >= 1 && !breakSet(Indicator); --k) {
        const int y = base - k + 1;
        if (!timetableOnly)
            GenerateLearnerOrders(Indicator, y);
        const QString yearText = dfmt("%d-%d", {y, y + 1});
        const QString yearName = QStringLiteral("!!") + yearText;
        int key = value(dfmt("select coalesce((select min(xp_key) from school_year where main is null and %0:s between "
                          "begdate and enddate),0) ",
                          {sqlDate(QDate(y, 10, 1))}));
        if (key == 0)
            key = value(dfmt("insert into school_year(name,begdate,enddate) values (%s,%s,%s) returning xp_key; ",
                          {sqlLit(yearName), sqlDate(QDate(y, 8, 1)), sqlDate(QDate(y + 1, 7, 31))}));
        m_form.FSchoolYearId = key;
        m_form.RememberId(0, key, yearText);
        if (value(dfmt("select count(*) from periods where s_year_id=%d", {key})) == 0)
            exec(dfmt("insert into periods (s_year_id,name,short_name,starttime,stoptime) values  (%0:d,'1-2','*1',540,635),  "
                   "(%0:d,'3-4','*2',655,750),  (%0:d,'5-6','*3',770,865),  (%0:d,'7-8','*4',980,1075); ",
                   {key}));
        int counter = 0;
        if (value(dfmt("select count(*) from terms where year=%d", {key})) == 0) {
            const struct
            {
                const char *title;
                const char *text;
                QDate first, last;
            } terms[] = {{"I СЕМЕСТР", "I", QDate(y, 9, 1), QDate(y + 1, 1, 31)},
                         {"II СЕМЕСТР", "II", QDate(y + 1, 2, 10), QDate(y + 1, 6, 30)}};
            for (const auto &term : terms) {
                const int trmid = value(dfmt("insert into terms (school_year,year,title,term_begin,term_end) values "
                                          "('***',%d,%s,to_char(%s::date,'dd.mm.yyyy'),to_char(%s::date,'dd.mm.yyyy')) "
                                          "returning trmid; ",
                                          {key, sqlLit(utf(term.title)), sqlDate(term.first), sqlDate(term.last)}));
                m_form.RememberId(2, trmid, utf(term.text));
                if (k == 1)
                    GenerateWeeks(Indicator, key, trmid, term.first, term.last, counter);
            }
            const int syid = value(dfmt("insert into studyyears(\"number\",name,school_year) values (%s,%s,%d) returning syid; ",
                                     {sqlLit(QStringLiteral("*") + num(k)), sqlLit(yearName), key}));
            m_form.RememberId(1, syid, yearText);
        } else {
            for (const TRow &row : rows(dfmt("select trmid,title,to_date(term_begin,'dd.mm.yyyy') as term_begin,"
                                          "to_date(term_end,'dd.mm.yyyy') as term_end from terms t where year=%d order by 3,4",
                                          {key}))) {
                m_form.RememberId(2, row[0].toInt(), row[1].toString());
                if (k == 1)
                    GenerateWeeks(Indicator, key, row[0].toInt(), dateValue(row[2]), dateValue(row[3]), counter);
            }
        }
    }
}

void TDemoGenerator::GenerateWeeks(TxpFindIndicatorForm *Indicator, int SchoolYear, int Term, const QDate &First,
                                   const QDate &Last, int &Counter)
{
    log(dfmt("Недели (%s-%s)", {shortDateText(First), shortDateText(Last)}));
    int d = Counter;
    QDate c = First;
    while (c.isValid() && c <= Last) {
        if (breakSet(Indicator))
            return;
        ++d;
        // The counter keeps its value: the next term numbers its weeks from the same start.
        if (d - Counter > m_form.FWeeks)
            return;
        const int variant = value(dfmt("insert into qdm_schedule_variants (s_year_id,sh_var_name,sh_var_comments) values "
                                    "(%d,%s,'***') returning sh_var_id; ",
                                    {SchoolYear, sqlLit(QStringLiteral("Расписание на ") + num(d) + QStringLiteral(" неделю"))}));
        QDate e = c.addDays(7 - c.dayOfWeek());
        if (e > Last)
            e = Last;
        const QDate middle = c.addDays(c.daysTo(e) / 2);
        int week = value(dfmt("select coalesce((select min(week_id) from qdm_weeks where %0:s between wstart_date and "
                           "wend_date),0)",
                           {sqlDate(middle)}));
        if (week == 0) {
            week = value(dfmt("insert into qdm_weeks(sh_var_id,week_name,wstart_date,wend_date,week_comment) values "
                           "(%d,%s,%s,%s,'***') returning week_id; ",
                           {variant, sqlLit(dfmt("%d неделя", {d})), sqlDate(c), sqlDate(e)}));
            exec(dfmt("insert into term_weeks(trmid,week_id) values (%d,%d); ", {Term, week}));
        }
        m_form.RememberId(3, week, num(d));
        c = c.addDays(8 - c.dayOfWeek());
    }
    Counter = d;
}

void TDemoGenerator::GenerateTimetable(TxpFindIndicatorForm *Indicator)
{
    m_form.AppendSqlLog(QStringLiteral("-- Составление расписани"));
    const auto terms = rows(dfmt("select t.year,t.trmid,t.title from terms t  join school_year sy on sy.xp_key=t.year where "
                              "xp_key=%0:d order by to_date(t.term_begin, 'dd.mm.yyyy') ",
                              {m_form.FSchoolYearId}));
    int half = 0;
    for (const TRow &term : terms) {
        if (breakSet(Indicator))
            return;
        ++half;
        showTitle(Indicator, QStringLiteral("Расписание на ") + term[2].toString());
        log(dfmt("составление расписания на %s ", {term[2].toString()}));
        BuildWeekTimetable(Indicator, m_form.FSchoolYearId, term[1].toInt(), half);
    }
}

void TDemoGenerator::BuildWeekTimetable(TxpFindIndicatorForm *Indicator, int SchoolYear, int Term, int Half)
{
    std::vector<int> periods;
    for (const TRow &row : rows(dfmt("select lid from periods p where p.s_year_id=%d order by starttime", {SchoolYear})))
        if (periods.size() < 101)
            periods.push_back(row[0].toInt());
    TSchedule &schedule = *m_form.FSchedule;
    const int perWeek = m_form.FLessonsPerWeek;
    for (TDiscipline *discipline : schedule.TermDisciplines[0])
        discipline->ResetLoads(perWeek, perWeek);
    for (const auto &faculty : schedule.Faculties)
        for (const auto &cathedra : faculty->Cathedras)
            for (TProf *prof : cathedra->Profs)
                prof->BuildGroupPlans(Half);
    for (TDiscipline *discipline : schedule.TermDisciplines[0])
        discipline->AssignTeachersAndRooms();
    log(QStringLiteral("Недельная загрузка кабинетов"));
    for (const auto &room : schedule.Rooms)
        LogRoomLoad(*room);
    log(QStringLiteral("Недельная загрузка преподавателей"));
    for (const auto &teacher : schedule.Teachers)
        LogTeacherLoad(*teacher);
    const auto variants = rows(dfmt(
        "select v.sh_var_id, v.sh_var_name, coalesce(w.day_start,weekday(w.wstart_date)) as wstart,coalesce(w.day_end,"
        "weekday(w.wend_date)) as wend  from qdm_weeks w  join qdm_schedule_variants v on v.sh_var_id=w.sh_var_id where "
        "w.week_id in (select week_id from term_weeks where trmid=%d) order by w.wstart_date ",
        {Term}));
    for (const TRow &variant : variants) {
        if (breakSet(Indicator))
            return;
        stepOn(Indicator);
        log(dfmt("Формирование варианта расписания %s", {variant[1].toString()}));
        showTitle(Indicator, variant[1].toString());
        std::vector<TGroupPlan *> groups;
        for (const auto &prof : schedule.Profs)
            for (const auto &group : prof->GroupPlans)
                groups.push_back(group.get());
        ShuffleList(groups);
        for (TGroupPlan *group : groups) {
            if (breakSet(Indicator))
                return;
            PlaceGroupLessons(Indicator, variant[0].toInt(), group, periods);
            stepOn(Indicator);
        }
    }
}

void TDemoGenerator::PlaceGroupLessons(TxpFindIndicatorForm *Indicator, int Variant, TGroupPlan *Group,
                                       const std::vector<int> &Periods)
{
    log(dfmt("Формирование расписания по %s для %s  %d видов занятий",
          {Group->Prof ? Group->Prof->Name : QString(), Group->Name, int(Group->Parts.size())}));
    showDetail(Indicator, Group->Name);
    QString periods = QStringLiteral("0");
    for (int lid : Periods)
        periods += QLatin1Char(',') + num(lid);
    QString occupied = QStringLiteral("0");
    // Per attempt: which of the two teachers and rooms, 0 for none.
    static const int teacherOf[] = {1, 1, 2, 2, 1, 0, 2, 0, 0};
    static const int roomOf[] = {1, 2, 1, 2, 0, 1, 0, 2, 0};
    for (const auto &part : Group->Parts) {
        if (breakSet(Indicator))
            return;
        const TDiscipline *discipline = part->Discipline;
        const int cathedra = discipline->Cathedra ? discipline->Cathedra->Id : 0;
        int remaining = part->Lessons;
        log(dfmt("%s/%s %d занятий", {discipline->Name, part->KindName, part->Lessons}));
        for (int a = 0; a < 9 && remaining > 0; ++a) {
            const TTeacher *teacher = teacherOf[a] ? part->Teachers[size_t(teacherOf[a])] : nullptr;
            const TRoom *room = roomOf[a] ? part->Rooms[size_t(roomOf[a])] : nullptr;
            const int teacherKey = teacher ? teacher->Id : 0;
            const int roomKey = room ? room->Id : 0;
            log(dfmt("\tпреподаватель - %s, аудитория - %s",
                  {teacher ? teacher->Name : QStringLiteral("не назначен"), room ? room->Name : QStringLiteral("не назначена")}));
            const auto freeSlots = rows(dfmt(
                "select d.wday,p.lid, p.short_name from periods p cross join ( select 1 as wday union select 2 union select "
                "3 union select 4 union select 5 union select 6) d where p.lid in (%0:s)  and p.lid*10+d.wday not in (%1:s)  "
                "and not exists(select 1 from qdm_schedule where sh_var_id=%2:d and day_of_week=d.wday and period=p.lid and "
                "(%3:d=any(rid) and %3:d>0 or %4:d=any(teacher_mid) and %4:d>0)) order by random() limit %5:d ",
                {periods, occupied, Variant, roomKey, teacherKey, remaining}));
            for (const TRow &freeSlot : freeSlots) {
                const int day = freeSlot[0].toInt();
                const int period = freeSlot[1].toInt();
                log(dfmt("\t %s /%s", {xp::formatSettings().longDayNames[size_t(day % 7)], freeSlot[2].toString()}));
                value(dfmt("insert into qdm_schedule(title,sh_var_id, day_of_week,period,xp_part, cid,gid,pair_type_id,"
                        "idcathedra, rid,teacher_mid) values ('***',%d, %d,%d,%d, %d,%d,%d,%d, array[%d]::integer[],"
                        "array[%d]::integer[]) returning sheid; ",
                        {Variant, day, period, 1, discipline->Id, Group->GroupId, part->KindId, cathedra, roomKey,
                         teacherKey}));
                occupied += QLatin1Char(',') + num(period * 10 + day);
                --remaining;
            }
        }
        if (remaining > 0)
            log(dfmt("!!! ошибка размещения %s  %s/%s %d занятий", {Group->Name, discipline->Name, part->KindName, remaining}));
    }
}

// --- the only-timetable mode's loaders

void TDemoGenerator::LoadFaculties(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Факультеты"));
    TSchedule &schedule = *m_form.FSchedule;
    TFaculty *common = schedule.AddFaculty();
    common->ShortName = QStringLiteral("***");
    common->Name = QStringLiteral("Для общеакадемических кафедр");
    common->Id = 0;
    LoadCathedras(common);
    for (const TRow &row : rows(QStringLiteral("select idfaculty,faculty,\"ShortName\" from faculty where state= "
                                               "'Действующий' order by 2"))) {
        TFaculty *faculty = schedule.AddFaculty();
        faculty->ShortName = row[2].toString();
        faculty->Name = row[1].toString();
        faculty->Id = row[0].toInt();
        LoadCathedras(faculty);
    }
}

void TDemoGenerator::LoadCathedras(TFaculty *Faculty)
{
    const QString sql =
        Faculty->Id == 0
            ? QStringLiteral("select idcathedra,cathedra,\"ShortName\" from cathedras cs where  state='Действующая'  and "
                             "faculty not in (select idfaculty from faculty) order by 2")
            : dfmt("select idcathedra,cathedra,\"ShortName\" from cathedras cs where faculty=%d and state='Действующая' "
                "order by 2",
                {Faculty->Id});
    for (const TRow &row : rows(sql)) {
        TCathedra *cathedra = Faculty->AddCathedra();
        cathedra->Id = row[0].toInt();
        cathedra->ShortName = row[2].toString();
        cathedra->Name = row[1].toString();
        LoadCathedraDisciplines(cathedra);
        LoadCathedraSpecialities(cathedra);
    }
}

void TDemoGenerator::LoadCathedraDisciplines(TCathedra *Cathedra)
{
    for (const TRow &row : rows(dfmt("select c.cid,c.course_index,c.title,c.alias from courses c  left join meta_course m on "
                                  "m.id=c.meta_course where c.cid in (select cid from course2cathedra where "
                                  "cathedraid=%0:d)   or  m.id in (select meta_course from l_mcourse_cathedra where "
                                  "idcathedra=%0:d) order by c.alias,c.course_index,c.title; ",
                                  {Cathedra->Id})))
        Cathedra->AddDiscipline(row[0].toInt())->Name = row[2].toString();
}

void TDemoGenerator::LoadFreeDisciplines(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Дисциплины"));
    for (const TRow &row : rows(QStringLiteral(
             "select c.cid,c.course_index,c.title,c.alias from courses c  left join meta_course m on m.id=c.meta_course "
             "where c.cid not in (select cid from course2cathedra)   and coalesce(m.id,0) not in (select meta_course from "
             "l_mcourse_cathedra) order by c.alias,c.course_index,c.title; "))) {
        m_form.FSchedule->GetDiscipline(row[0].toInt())->Name = row[2].toString();
        m_form.AppendSqlLog(dfmt("-- Свободная дисциплина %d %s", {row[0].toInt(), row[2].toString()}));
    }
}

void TDemoGenerator::LoadCathedraSpecialities(TCathedra *Cathedra)
{
    for (const TRow &row : rows(dfmt("select mp.mpid,mp.shortname,mp.name from militaryprofession mp where mp.mpid in "
                                  "(select f_militaryprofession from l_cath_milprof where f_cathedras=%0:d)  or   mp.mpid "
                                  "in (select f_militaryprofession from groupname where idcathedra=%0:d) order by "
                                  "mp.shortname,mp.name",
                                  {Cathedra->Id}))) {
        TProf *prof = Cathedra->AddProf();
        prof->Id = row[0].toInt();
        prof->Name = row[1].toString();
        LoadSpecialityGroups(Cathedra, prof);
    }
}

void TDemoGenerator::LoadSpecialityGroups(TCathedra *Cathedra, TProf *Speciality)
{
    for (const TRow &row : rows(dfmt("select g.gid,gh.year,gh.name from groupname g  join group_history gh on gh.gid=g.gid   "
                                  "join school_year sy on sy.xp_key=gh.school_year and now() between sy.begdate and "
                                  "sy.enddate where g.f_militaryprofession=%d and g.idcathedra=%d order by gh.year,gh.name",
                                  {Speciality->Id, Cathedra->Id})))
        Speciality->AddGroupPlan(row[0].toInt(), row[2].toString(), row[1].toInt());
}

void TDemoGenerator::LoadRooms(TxpFindIndicatorForm *Indicator)
{
    showDetail(Indicator, QStringLiteral("Кабинеты"));
    for (const TRow &row : rows(QStringLiteral("select rid,r.name,r.short_name from rooms r  join roomtypes rt on "
                                               "rt.rtid=r.type and rt.purpose='учебная' where r.status=1 order by 3,2 ")))
        m_form.FSchedule->AddRoom(row[0].toInt(), row[1].toString());
}

void TDemoGenerator::LoadDisciplineTeachers(TxpFindIndicatorForm *)
{
    TSchedule &schedule = *m_form.FSchedule;
    TTeacher *teacher = nullptr;
    for (const TRow &row : rows(QStringLiteral(
             "select p.mid,xp_format_fio(p.lastname,p.firstname,p.patronymic,1) as fio, c.cid, c.title from people p  join "
             "xp_personal_file pf on pf.mid=p.mid and pf.workstatus='Работает'  join teachers t on t.mid=p.mid   join "
             "courses c on c.cid=t.cid where p.mid in (select mid from teachers) order by 2,p.mid, c.title, c.cid "))) {
        if (!teacher || teacher->Id != row[0].toInt()) {
            teacher = schedule.AddTeacher(false);
            teacher->Id = row[0].toInt();
            teacher->Name = row[1].toString();
        }
        if (TDiscipline *discipline = schedule.FindDiscipline(row[2].toInt()))
            teacher->AttachDiscipline(discipline);
    }
    for (const TRow &row : rows(QStringLiteral(
             "select p.mid,xp_format_fio(p.lastname,p.firstname,p.patronymic,1) as fio from people p  join xp_personal_file "
             "pf on pf.mid=p.mid and pf.workstatus='Работает' where p.mid in (select mid from teachers)  and p.mid not in "
             "(select teachers.mid from teachers join courses on courses.cid=teachers.cid)  and p.mid not in (select mid "
             "from permission2mid p2m join permission_groups g on g.pmid=p2m.pmid where g.is_admin<>0) order by 2 "))) {
        TTeacher *idle = schedule.AddTeacher(true);
        idle->Id = row[0].toInt();
        idle->Name = row[1].toString();
    }
    TTeachersList idle;
    schedule.CollectIdleTeachers(idle);
    int total = 0;
    for (const TDiscipline *discipline : schedule.TermDisciplines[0])
        total += discipline->WeeklyGroupLessons();
    const int needed = ceilQuotient(total, m_form.FLessonsPerWeek);
    if (needed == 0)
        return;
    int used = 0;
    for (TDiscipline *discipline : schedule.TermDisciplines[0]) {
        if (needed - used <= 0)
            break;
        const float ratio = float(int(idle.size()) - used) / float(needed - used);
        const int k = int(std::nearbyint(float(discipline->WeeklyGroupLessons()) / float(m_form.FLessonsPerWeek) * ratio));
        for (int i = int(discipline->Teachers.size()); i < k && used < int(idle.size()); ++i)
            idle[size_t(used++)]->AttachDiscipline(discipline);
    }
}
