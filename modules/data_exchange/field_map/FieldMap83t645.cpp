/*
 * Builds the field map for the 83т645 exchange as parallel string lists, in one variant for staff
 * and learners and another for applicants. Both variants are driven by one static table of rows;
 * the applicant variant replaces sources, expressions, tags and marks by row position.
 * LoadClassifierMaps reads the classifier directories into SQL templates, and RegisterFields turns
 * these templates and the table into finished lists. LoadClassifierMaps therefore has to run
 * first, or the classifier columns come out as typed nulls. The sources keep a %0:d placeholder
 * for the person's key, so nothing here reads a person's data.
 */
#include "FieldMap83t645.h"

#include "Format.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <array>
#include <memory>

namespace {

// One row of the staff and learner map. Source: P people, F personal file,
// L and R the living and registration address, D the driving licence
// document, W the position, S the repeating section's own source. Ce: the
// classifier expression (1 to 3) put in place of the "%s" of the expression.
struct FieldRow
{
    // Empty for fields that stand outside a section. Otherwise the name is compared exactly with
    // the repeating tables below, and a match makes the row part of a repeating section.
    const char16_t *Section;
    const char16_t *Caption;
    // Besides being exported, this tag selects the column of an applicant's document rows in
    // applicantDocumentColumn, so renaming "series" or "expireDate" also changes the SQL of those
    // rows.
    const char16_t *ProtocolTag;
    const char16_t *ContractTag;
    // Consulted for the staff map only. For applicants the source follows from the row's position,
    // so changing this letter leaves their map as it was.
    char16_t Source;
    const char16_t *Expression;
    // 0 means the expression is used as written. A positive value is an index into the ce array of
    // RegisterFields, and the expression must then contain "%s".
    int Ce;
    // The staff map's interface mark; applicants take theirs from ApplicantMarks instead.
    bool Mark;
};

// Row order is part of the data: the applicant rules address these rows by 1-based position, for
// example 21 for the rank code and 83 for the vehicle category. Inserting, removing or moving a
// row shifts applicantSource, ApplicantExpressions, ApplicantMarks and the row tests in
// RegisterFields, which all have to be renumbered with it. The rows of one repeating section must
// also stay adjacent, because the section is registered each time a run of its rows begins.
const FieldRow StaffRows[] = {
    {u"", u"Фамилия", u"lastname", u"lastName", u'P', u"lastname", 0, true},
    {u"", u"Имя", u"firstname", u"firstName", u'P', u"firstname", 0, true},
    {u"", u"Отчество", u"patronymic", u"middleName", u'P', u"patronymic", 0, true},
    {u"", u"Дата рождения", u"birthDate", u"birthDate", u'F', u"birthday", 0, true},
    {u"", u"Место рождения", u"birthPlace", u"birthPlace", u'F', u"birthplace", 0, true},
    {u"", u"Пол", u"OKIN_01_Kod", u"genderCode", u'F', u"concat(case when lower(sex)='женский' then 2 when lower(sex)='мужской' then 1 else 0 end::character varying, '[',sex,']') as sex", 0, true},
    {u"", u"Личный номер военнослужащего", u"militaryPersonalNumber", u"militaryPersonalNumber", u'F', u"\"number\"", 0, true},
    {u"", u"ВИН код АС ПЭК", u"win", u"win", u'F', u"\"MIdN\"", 0, true},
    {u"", u"Номер контактного телефона", u"contactPhoneNumber", u"", u'F', u"\"Phone home\"", 0, true},
    {u"faceImage", u"Фотография", u"faceImage", u"faceImage", u'F', u"case  when photo is null then 'нет' else 'есть' end as photo", 0, true},
    {u"identity", u"СНИЛС", u"snils", u"snils", u'F', u"\"INILA\"", 0, true},
    {u"identity", u"ИНН", u"inn", u"inn", u'F', u"inn", 0, true},
    {u"identity", u"Дата выпуска ПЭК", u"pecIssueDate", u"pecIssueDate", u'F', u"\"PECIssueDate\"", 0, false},
    {u"identity", u"Семейное положение", u"OKIN_10_Kod", u"familyStatusCode", u'F', u"(select concat(o.code,' [',o.name,']') from okin o where o.name=familystatus) as familystatus", 0, true},
    {u"academicTitle", u"Ученое звание", u"TK_UCHZV_CODE/TK_UCHZV_CODE1", u"academicTitleName", u'F', u"concat(%s,' [',(select name from academictitle where atid=\"AcademicTitle\"),']') as \"AcademicTitle\"", 2, true},
    {u"academicTitle", u"Дата присвоения", u"academicTitleConfermentDate", u"academicTitleConfermentDate", u'F', u"\"AcademicTitleDate\"", 0, true},
    {u"academicDegree", u"Ученая степень", u"TK_UCHST_CODE/TK_UCHST_CODE1", u"academicDegreeName", u'F', u"concat(%s,' [', (select name from academicdegree where agid=\"AcademicDegree\"),']') as \"AcademicDegree\"", 1, true},
    {u"academicDegree", u"Дата присвоения", u"academicDegreeConfermentDate", u"academicDegreeConfermentDate", u'F', u"\"AcademicDegreeDate\"", 0, true},
    {u"draft", u"Наименование военного комиссариата, через который призван на военную службу", u"draftMilitaryOfficeName", u"draftMilitaryOfficeName", u'F', u"\"MilitaryOfficeName\"", 0, true},
    {u"draft", u"Дата поступления на военную службу", u"draftDate", u"draftDate", u'F', u"\"ConscriptDate\"", 0, false},
    {u"militaryRank", u"Код воинского звания", u"TK_VZV_CODE", u"militaryRankCode", u'S', u"concat(%s,' [',(select title from military_rank where id_mil_rank=\"MilitaryRank\"),']') as \"MilitaryRank\"", 3, true},
    {u"militaryRank", u"Дата присвоения воинского звания", u"assignmentMilitaryRankDate", u"", u'S', u"rank_assign_date", 0, false},
    {u"militaryRank", u"Номер приказа о присвоении воинского звания", u"militaryRankOrder", u"", u'S', u"rank_assign_order", 0, false},
    {u"militaryRank", u"Дата приказа о присвоении воинского звания", u"militaryRankOrderDate", u"militaryRankOrderDate", u'S', u"rank_order_date", 0, false},
    {u"militaryRank", u"Должность подписанта приказа о присвоении воинского звания", u"orderSignatoryPosition", u"militaryRankPosition", u'S', u"rank_signee_pos", 0, false},
    {u"militaryRank", u"ФИО подписанта приказа о присвоении воинского звания", u"orderSignatoryName", u"militaryRankName", u'S', u"rank_signee_name", 0, false},
    {u"TK_KLKVALIF_CODE", u"Присвоенная классная квалификация", u"TK_KLKVALIF_CODE", u"classQualificationCode", u'F', u"qualify_code", 0, false},
    {u"contract", u"Тип контракта", u"TK_VID_KONTR_CODE", u"contractType", u'S', u"contract_type_code", 0, false},
    {u"contract", u"Вид контракта", u"TK_VIDSR_KONTR_CODE", u"contractKind", u'S', u"contract_term_type", 0, false},
    {u"contract", u"Дата окончания действия контракта", u"contractExpireDate", u"contractExpireDate", u'S', u"contractexpiredate", 0, false},
    {u"contract", u"Номер приказа о заключения контракта", u"contractOrderNumber", u"contractNumber", u'S', u"contractsoldernumber", 0, true},
    {u"contract", u"Дата приказа о заключения контракта", u"contractOrderDate", u"contractOrderDate", u'S', u"contractsolderdate", 0, true},
    {u"livingAddress", u"Код страны", u"OKSM_Kod", u"kladrCode1", u'L', u"countrycode", 0, true},
    {u"livingAddress", u"Код субъекта Российской Федерации – региона", u"REGIONCODE", u"kladrCode2", u'L', u"regioncode", 0, true},
    {u"livingAddress", u"Код района", u"AREACODE", u"kladrCode3", u'L', u"areacode", 0, false},
    {u"livingAddress", u"Код города", u"CITYCODE", u"kladrCode5", u'L', u"citycode", 0, false},
    {u"livingAddress", u"Код населенного пункта", u"PLACECODE", u"kladrCode4", u'L', u"placecode", 0, false},
    {u"livingAddress", u"Код элемента планировочной структуры", u"PLANCODE", u"", u'L', u"plancode", 0, false},
    {u"livingAddress", u"Код улицы", u"STREETCODE", u"kladrCode6", u'L', u"streetcode", 0, false},
    {u"livingAddress", u"Уникальный идентификатор записи", u"AOID", u"", u'L', u"aoid", 0, false},
    {u"livingAddress", u"Почтовый Индекс", u"postCode", u"postCode", u'L', u"postcode", 0, true},
    {u"livingAddress", u"Номер дома, участка", u"houseNumber", u"houseNumber", u'L', u"housenumber", 0, false},
    {u"livingAddress", u"Корпус, строение, литера", u"buildingNumber", u"buildingNumber", u'L', u"buildingnumber", 0, false},
    {u"livingAddress", u"Номер квартиры, помещение", u"apartmentNumber", u"apartmentNumber", u'L', u"apartmentnumber", 0, false},
    {u"livingAddress", u"Адрес фактического проживания", u"livingAdressString", u"livingAddress", u'F', u"residingaddress", 0, true},
    {u"residenceAddress", u"Код страны", u"OKSM_Kod", u"kladrCode1", u'R', u"countrycode", 0, false},
    {u"residenceAddress", u"Код субъекта Российской Федерации – региона", u"REGIONCODE", u"kladrCode2", u'R', u"regioncode", 0, false},
    {u"residenceAddress", u"Код района", u"AREACODE", u"kladrCode3", u'R', u"areacode", 0, false},
    {u"residenceAddress", u"Код города", u"CITYCODE", u"kladrCode5", u'R', u"citycode", 0, false},
    {u"residenceAddress", u"Код населенного пункта", u"PLACECODE", u"kladrCode4", u'R', u"placecode", 0, false},
    {u"residenceAddress", u"Код элемента планировочной структуры", u"PLANCODE", u"", u'R', u"plancode", 0, false},
    {u"residenceAddress", u"Код улицы", u"STREETCODE", u"kladrCode6", u'R', u"streetcode", 0, false},
    {u"residenceAddress", u"Уникальный идентификатор записи", u"AOID", u"", u'R', u"aoid", 0, false},
    {u"residenceAddress", u"Почтовый Индекс", u"postCode", u"-", u'R', u"postcode", 0, false},
    {u"residenceAddress", u"Номер дома, участка", u"houseNumber", u"-", u'R', u"housenumber", 0, false},
    {u"residenceAddress", u"Корпус, строение, литера", u"buildingNumber", u"-", u'R', u"buildingnumber", 0, false},
    {u"residenceAddress", u"Номер квартиры, помещение", u"apartmentNumber", u"-", u'R', u"apartmentnumber", 0, false},
    {u"residenceAddress", u"Адрес по месту постоянной регистрации", u"residenceAddressString", u"residenceAddress", u'F', u"registrationaddress", 0, true},
    {u"civilPassport", u"Паспорт гражданина. Серия документа", u"series", u"-", u'F', u"documentseria", 0, true},
    {u"civilPassport", u"Паспорт гражданина. Номер документа", u"number", u"-", u'F', u"documentnumber", 0, true},
    {u"civilPassport", u"Паспорт гражданина. Дата выдачи документа", u"issueDate", u"-", u'F', u"documentwhengive", 0, true},
    {u"civilPassport", u"Паспорт гражданина. Наименование органа, выдавшего документ", u"entityName", u"-", u'F', u"documentwhogive", 0, true},
    {u"civilPassport", u"Паспорт гражданина. Код подразделения, выдавшего документ", u"issuerEntityCode", u"-", u'F', u"\"PassportIssuerEntityCode\"", 0, true},
    {u"internationalPassport", u"Загранпаспорт: серия", u"series", u"-", u'F', u"passportseria", 0, true},
    {u"internationalPassport", u"Загранпаспорт: номер", u"number", u"-", u'F', u"passportnumber", 0, true},
    {u"internationalPassport", u"Дата выдачи", u"issueDate", u"-", u'F', u"passportissuedate", 0, false},
    {u"internationalPassport", u"Орган, выдавший документ", u"issuerEntityName", u"-", u'F', u"passportissuer", 0, false},
    {u"internationalPassport", u"Конец срока действия", u"expireDate", u"-", u'F', u"passportdate", 0, true},
    {u"milDoc", u"Военный билет: серия", u"series", u"-", u'F', u"\"MilPersIdentitySeries\"", 0, true},
    {u"milDoc", u"Военный билет: номер", u"number", u"-", u'F', u"\"MilPersIdentityNumber\"", 0, true},
    {u"milDoc", u"Дата выдачи", u"issueDate", u"-", u'F', u"\"MilPersIdentityIssueDate\"", 0, true},
    {u"milDoc", u"Орган, выдавший документ", u"issuerEntityName", u"-", u'F', u"\"MilPersIdentityIssuerEntityName\"", 0, true},
    {u"servicePassport", u"Служебный паспорт серия", u"series", u"-", u'F', u"\"servicePassportSeries\"", 0, false},
    {u"servicePassport", u"Служебный паспорт: номер", u"number", u"-", u'F', u"\"servicePassportNumber\"", 0, false},
    {u"servicePassport", u"Дата выдачи", u"issueDate", u"-", u'F', u"\"servicePassportIssueDate\"", 0, false},
    {u"servicePassport", u"Орган, выдавший документ", u"issuerEntityName", u"-", u'F', u"\"servicePassportIssuer\"", 0, false},
    {u"servicePassport", u"Конец срока действия", u"expireDate", u"-", u'F', u"\"servicePassportDate\"", 0, false},
    {u"drivingLicense", u"Водительское удостоверение. Серия документа", u"series", u"-", u'F', u"\"DrivingLicenseSeries\"", 0, true},
    {u"drivingLicense", u"Водительское удостоверение. Номер документа", u"number", u"-", u'F', u"\"DrivingLicenseNumber\"", 0, true},
    {u"drivingLicense", u"Водительское удостоверение. Дата выдачи документа", u"issueDate", u"-", u'F', u"\"DrivingLicenseIssueDate\"", 0, true},
    {u"drivingLicense", u"Водительское удостоверение. Наименование органа, выдавшего документ", u"issuerEntityName", u"-", u'D', u"issuer", 0, true},
    {u"drivingLicense", u"Водительское удостоверение. Дата окончания срока действия документа", u"expireDate", u"-", u'F', u"\"DrivingLicenseExpireDate\"", 0, true},
    {u"drivingLicense", u"Водительское удостоверение. Категория транспортного средства", u"vehicleCategory", u"-", u'F', u"\"VehicleCategory\"", 0, true},
    {u"Position", u"Индекс части", u"organizationCode", u"troopsCommandNumber", u'F', u"\"organizationCode\"", 0, false},
    {u"Position", u"Условное наименование на мирное время – войсковая часть", u"troopsCommandNumber", u"-", u'F', u"\"TroopsCommandNum\"", 0, true},
    {u"Position", u"Код ВУС по занимаемой должности (офицеров)", u"TK_VUS_OF_CODE", u"militarySpecialityCode", u'W', u"vus_officer", 0, false},
    {u"Position", u"Код ВУС по занимаемой должности (солдат, матросов, сержантов, старшин, прапорщиков и мичманов)", u"TK_VUS_PSS_CODE", u"militarySpecialityCode", u'W', u"vus_pss", 0, false},
    {u"Position", u"Код занимаемой должности (офицеров)", u"TK_SHVDOF_OF_CODE", u"positionName", u'W', u"code_officer", 0, false},
    {u"Position", u"Код занимаемой должности (солдат, матросов, сержантов, старшин, прапорщиков и мичманов)", u"TK_SHVDPSS_CODE", u"positionName", u'W', u"code_pss", 0, false},
    {u"Position", u"Скобочное пояснение к наименованию должности", u"parenthesis", u"", u'W', u"parenthesis", 0, false},
    {u"Position", u"Код занимаемой совмещенной должности (офицеров)", u"TK_SHVDOF_OF_CODE1", u"PositionNameCode1", u'W', u"extra_code_officer", 0, false},
    {u"Position", u"Код занимаемой совмещенной должности (солдат, матросов, сержантов, старшин, прапорщиков и мичманов)", u"TK_SHVDPSS_CODE1", u"PositionNameCode1", u'W', u"extra_code_pss", 0, false},
    {u"Position", u"Скобочное пояснение к наименованию совмещенной должности", u"parenthesis1", u"PositionName1", u'W', u"extra_parenthesis", 0, false},
    {u"Position", u"Код воинского звания по штатной должности", u"positionMilitaryRank", u"", u'W', u"\"positionMilitaryRank\"", 0, false},
    {u"Position", u"Тарифный разряд", u"wageCategoryCode", u"-", u'W', u"\"wageCategoryCode\"", 0, false},
    {u"Position", u"Номер приказа о назначении на должность", u"PositionNameOrder", u"-", u'W', u"\"PositionNameOrder\"", 0, false},
    {u"Position", u"Дата приказа о назначении на должность", u"PositionNameOrderDate", u"-", u'W', u"\"PositionNameOrderDate\"", 0, false},
    {u"Position", u"Должность подписанта приказа о назначении на должность", u"PositionNameSignatoryPosition", u"-", u'W', u"\"PositionNameSignatoryPosition\"", 0, false},
    {u"Position", u"ФИО подписанта приказа о назначении на должность", u"PositionNameSignatoryName", u"-", u'W', u"\"PositionNameSignatoryName\"", 0, false},
    {u"Position", u"Дата приказа по строевой части", u"officeOrderDate", u"militaryServiceOrderDate", u'W', u"\"officeOrderDate\"", 0, false},
    {u"Position", u"Номер приказа по строевой части", u"officeOrderNumber", u"militaryServiceOrder", u'W', u"\"officeOrderNumber\"", 0, false},
    {u"dismissal", u"Основание увольнения военнослужащего с военной службы", u"dismissalGrounds", u"dismissalReason", u'S', u"\"dismissalGrounds\"", 0, true},
    {u"dismissal", u"Дата приказа", u"orderDate", u"", u'S', u"\"orderDate\"", 0, true},
    {u"dismissal", u"Номер приказа", u"orderNumber", u"", u'S', u"\"orderNumber\"", 0, true},
    {u"dismissal", u"Дата увольнения военнослужащего с военной службы (исключения из списков части)", u"dismissalDate", u"-", u'S', u"\"dismissalDate\"", 0, false},
    {u"dismissal", u"Наименование военного комиссариата для постановки на воинский учет", u"militaryCommissariat", u"", u'S', u"\"militaryCommissariatName\"", 0, false},
    {u"immediateFamily", u"Степень родства", u"OKIN_11_Kod", u"familyTypeCode", u'S', u"(select concat(o.code,' [',o.name,']') from okin o where o.name=relationship) as relationship", 0, true},
    {u"immediateFamily", u"Фамилия члена семьи", u"lastName", u"-", u'S', u"lastname", 0, true},
    {u"immediateFamily", u"Имя члена семьи", u"firstName", u"-", u'S', u"firstname", 0, true},
    {u"immediateFamily", u"Отчество члена семьи", u"middleName", u"middleName", u'S', u"patronymic", 0, true},
    {u"immediateFamily", u"Номер контактного телефона", u"contactPhoneNumber", u"-", u'S', u"cellular", 0, true},
    {u"education", u"Наименование образовательного учреждения", u"educationalOrganizationName", u"-", u'S', u"name", 0, true},
    {u"education", u"Образование", u"OKIN_30_Kod", u"educationTypeCode", u'S', u"(select concat(code,' [', name,']') from okin where idokin=obrokin) as obrokin", 0, true},
    {u"education", u"Специальность по образованию", u"SPECIALITYCODE", u"", u'S', u"concat(e.specnum,' [',e.specname,']') as  specnum", 0, true},
    {u"education", u"Специальность высшей научной квалификации", u"OKSVNK_CODE", u"", u'S', u"(select concat(code,' [',name,']') from science_specialization where sid=e.science_spec) as science_spec", 0, true},
    {u"education", u"Дата окончания образовательного учреждения", u"graduationDate", u"-", u'S', u"enddate", 0, true},
    {u"education", u"Дата начала обучения в образовательном учреждении", u"entranceDate", u"", u'S', u"startdate", 0, true},
    {u"job", u"Название организации по месту работы", u"employerName", u"-", u'S', u"name", 0, true},
    {u"job", u"Должность", u"officialCapacity", u"-", u'S', u"post", 0, true},
    {u"job", u"Дата начала периода работы", u"startDate", u"-", u'S', u"datebeginstag", 0, true},
    {u"job", u"Дата конца периода работы", u"endDate", u"-", u'S', u"dateendstag", 0, true},
    {u"awards", u"Группа наград", u"TK_NAGR_OKIN_GR", u"awardsCode", u'S', u"okin_group", 0, false},
    {u"awards", u"Код награды по реестру Администрации президента РФ", u"TK_NAGR_ADMP_CODE", u"", u'S', u"president_code", 0, false},
    {u"awards", u"Код награды по ОКИН", u"TK_NAGR_OKIN_CODE", u"", u'S', u"(select concat(code,' [', name,']') from okin o where o.idokin=a.idokin) as idokin", 0, true},
    {u"awards", u"Дата указа (приказа) о награждения", u"awardingDate", u"-", u'S', u"docdate", 0, true},
    {u"awards", u"Основание для награждения", u"awardingReasonText", u"awardingReason", u'S', u"reason", 0, true},
};

// Links a section name to the FROM text that yields its records. A section listed here gets one
// shared source, and its rows carry none of their own.
struct RepeatingRow
{
    const char16_t *Name;
    // The text after "from", including condition and sort order. Table aliases in it are used by
    // the row expressions: "e" by e.specnum and e.science_spec, "a" by a.idokin, so they cannot be
    // dropped or renamed alone.
    const char16_t *Source;
};

// Every section whose rows have source S must be listed here, since staffSource returns an empty
// string for S and the rows would otherwise have nowhere to read from.
const RepeatingRow StaffRepeating[] = {
    {u"militaryRank", u"xp_personal_file where mid=%0:d"},
    {u"contract", u"xp_personal_file where mid=%0:d"},
    {u"dismissal", u"personal_dismissal where directory=0 and mid=%0:d"},
    {u"immediateFamily", u"xp_personal_file_family where mid=%0:d order by lastname,firstname,patronymic"},
    {u"education", u"xp_teacher_edu_osn e where mid=%0:d order by enddate,startdate"},
    {u"job", u"xp_teacher_stag where mid=%0:d order by dateendstag,datebeginstag"},
    {u"awards", u"xp_teacher_awards a where mid=%0:d order by docdate"},
};

// Rank, contract and dismissal are absent on purpose of the lookup: for an applicant they are not
// repeating, so their rows get an ordinary source from applicantSource.
const RepeatingRow ApplicantRepeating[] = {
    {u"immediateFamily", u"xp_applicant_family where mid=%0:d order by lastname,firstname,patronymic"},
    {u"education", u"xp_applicant_edu_osn e where mid=%0:d order by enddate,startdate"},
    {u"job", u"xp_applicant_stag where mid=%0:d order by dateendstag,datebeginstag"},
    {u"awards", u"xp_applicant_awards a where mid=%0:d order by docdate"},
};

// Returns the FROM text for a staff row's source letter, with %0:d left in place for the person's
// key. Tables that also hold applicants are narrowed with directory=0; the applicant counterparts
// below use directory=1.
QString staffSource(char16_t Key)
{
    switch (Key) {
    case u'P': return QStringLiteral("people where mid=%0:d");
    case u'F': return QStringLiteral("xp_personal_file where mid=%0:d");
    case u'L': return QStringLiteral("xp_personal_address where mid=%0:d and address_type=1 and directory=0");
    case u'R': return QStringLiteral("xp_personal_address where mid=%0:d and address_type=2 and directory=0");
    case u'D': return QStringLiteral("xp_documents where mid=%0:d and directory=0 and doc_type=5");
    case u'W': return QStringLiteral("personal_position where directory=0 and mid=%0:d");
    // Reached by S. RegisterFields does not ask for the source of a repeating row, so the empty
    // string does not end up as the source of an ordinary field.
    default: return QString();
    }
}

// The applicant's source of a staff row outside the repeating sections.
QString applicantSource(int Row)
{
    // The scattered rows must be tested before the ranges, because the later tests check only an
    // upper bound. Row 60, a civil passport field, would otherwise pass "Row <= 68" and be read
    // from xp_documents, and row 84 would be taken for a position field. Rank and contract, rows
    // 21 to 32, also come from the applicant's own record.
    if (Row <= 32 || (Row >= 59 && Row <= 63) || Row == 84 || Row == 85)
        return QStringLiteral("xp_applicant where xp_key=%0:d");
    // Rows 33 to 45, the living address. Unlike in the staff map, this includes row 45, the full
    // address line, which staff read from the personal file.
    if (Row <= 45)
        return QStringLiteral("xp_personal_address where mid=%0:d and address_type=1 and directory=1");
    if (Row <= 58)
        return QStringLiteral("xp_personal_address where mid=%0:d and address_type=2 and directory=1");
    // Rows 64 to 68, the international passport. Each xp_documents range differs only in doc_type,
    // so the same columns serve them all.
    if (Row <= 68)
        return QStringLiteral("xp_documents where mid=%0:d and directory=1 and doc_type=2");
    if (Row <= 72)
        return QStringLiteral("xp_documents where mid=%0:d and directory=1 and doc_type=4");
    if (Row <= 77)
        return QStringLiteral("xp_documents where mid=%0:d and directory=1 and doc_type=3");
    if (Row <= 83)
        return QStringLiteral("xp_documents where mid=%0:d and directory=1 and doc_type=5");
    // Only rows 86 to 101 arrive here, as 84 and 85 were taken by the first test.
    if (Row <= 101)
        return QStringLiteral("personal_position where directory=1 and mid=%0:d");
    // In practice rows 102 to 106, the dismissal section. From row 107 on the sections are
    // repeating for applicants and this function is not called.
    return QStringLiteral("personal_dismissal where directory=1 and mid=%0:d");
}

// The applicant's value expressions that differ from the staff map's, by
// staff row (row 21 takes the rank's classifier expression).
const std::pair<int, const char16_t *> ApplicantExpressions[] = {
    {1, u"child_lastname"},
    {2, u"child_firstname"},
    {3, u"child_midname"},
    {4, u"child_birth"},
    {6, u"concat(case when lower(sex)='женский' then 2 when lower(sex)='мужской' then 1 else 0 end::character varying, "
        u"' [',sex,']') as sex"},
    {7, u"child_military_number"},
    {14, u"(select concat(o.code,' [',o.name,']') from okin o where o.idokin=i_familystatus) as familystatus"},
    {21, u"concat(%s,' [',(select title from military_rank where id_mil_rank=rank),']') as \"MilitaryRank\""},
    {29, u"contract_term_code"},
    {30, u"contract_expire"},
    {31, u"contract_number"},
    {32, u"contract_date"},
    {45, u"full_address"},
    {58, u"full_address"},
    {114, u"specnum"},
};

// Looks up the replacement expression for a 1-based staff row. Null is a normal result and means
// the applicant has no override, so the caller goes on to the document columns or keeps the staff
// expression.
const char16_t *applicantExpression(int Row)
{
    for (const auto &[row, expression] : ApplicantExpressions)
        if (row == Row)
            return expression;
    return nullptr;
}

// The document columns of the shared register, by protocol tag.
QString applicantDocumentColumn(const QString &ProtocolTag)
{
    // The staff map has a separate column per document type, such as "MilPersIdentitySeries",
    // while xp_documents has one set of columns for all types. The tag alone is therefore enough
    // to pick the column; the document type is fixed by the row's source.
    if (ProtocolTag == QLatin1String("series"))
        return QStringLiteral("seria");
    if (ProtocolTag == QLatin1String("number"))
        return QStringLiteral("\"number\"");
    if (ProtocolTag == QLatin1String("issueDate"))
        return QStringLiteral("\"issueDate\"");
    if (ProtocolTag == QLatin1String("issuerEntityName"))
        return QStringLiteral("issuer");
    if (ProtocolTag == QLatin1String("expireDate"))
        return QStringLiteral("\"expireDate\"");
    // Among rows 64 to 83, for which RegisterFields calls this, only vehicleCategory in row 83
    // matches none of the tags above.
    return QStringLiteral("extra");
}

// Names the map quotes that their owners created unquoted (so folded to
// lower case): written the way that reaches the stored column.
const std::array<const char16_t *, 4> StaffFoldedNames{u"AcademicTitleDate", u"AcademicDegreeDate",
                                                       u"MilitaryOfficeName", u"TroopsCommandNum"};
// Longer than the staff list because the applicant rows reuse many staff expressions against
// xp_applicant. "INILA", for example, stays quoted for staff but has to become inila here.
const std::array<const char16_t *, 12> ApplicantFoldedNames{
    u"MIdN", u"INILA", u"PECIssueDate", u"AcademicTitle", u"AcademicTitleDate", u"AcademicDegree",
    u"AcademicDegreeDate", u"MilitaryOfficeName", u"ConscriptDate", u"PassportIssuerEntityCode",
    u"organizationCode", u"TroopsCommandNum"};

// N is deduced from the array, so the staff list of 4 names and the applicant list of 12 share
// this code.
template <size_t N>
QString unquoteFolded(QString Expression, const std::array<const char16_t *, N> &Names)
{
    for (const char16_t *name : Names) {
        const QString n = QString::fromUtf16(name);
        // PostgreSQL matches a quoted name exactly and folds an unquoted one to lower case, so
        // "AcademicTitleDate" in quotes becomes academictitledate. The quotes belong to the search
        // text, which keeps the entry AcademicTitle from altering part of "AcademicTitleDate".
        // Every occurrence is replaced, including one used as a column alias.
        Expression.replace(u'"' + n + u'"', n.toLower());
    }
    return Expression;
}

// Staff row positions that are marked for applicants, replacing the Mark column entirely. Row 12,
// for instance, is marked for staff but not here, so the applicant map gives it "нет".
constexpr int ApplicantMarks[] = {1, 2, 3, 4, 7, 8, 10, 14, 19, 21, 33, 34, 41, 45, 58, 59, 60, 61, 62, 63,
                                  107, 108, 109, 110, 111, 115};

bool applicantMark(int Row)
{
    for (const int r : ApplicantMarks)
        if (r == Row)
            return true;
    return false;
}

} // namespace

// Appends one line per directory of the 83т645 system in the form CODE=expression. The expression
// is a template that still holds %0:s where ClassifierExpr later puts the column to translate.
void T83t645FieldMap::LoadClassifierMaps()
{
    const std::unique_ptr<TqdmQuery> ds = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "select id,directory_code,directory,external_key,external_key2 from exchange_directory where system='83т645' "
        "order by directory_code"));
    while (!ds->Eof()) {
        // Index 0 is the directory code and index 1 the id; the templates below pick the id with
        // %1:d.
        const QVariantList args{xp::fieldText(*ds, "directory_code"), xp::fieldInt(*ds, "id")};
        // The doubled percent sign survives this formatting as a single one: for id 12 the text
        // becomes "d.id=12 and internal_id=%0:s", ready for the second formatting in
        // ClassifierExpr. The max keeps the subquery to one value when several entries share an
        // internal id, and gives null when there is none. The cast cuts the code to 8 characters.
        QString code = xp::format(QStringLiteral("(select max(code) from ex_dir_content c  join exchange_directory d on "
                                                 "d.id=c.directory where d.id=%1:d and internal_id=%%0:s )::character "
                                                 "varying(8) "),
                                  args);
        // A directory with a second external key has two-part codes. The leading comma makes this
        // subquery a further argument of the concat_ws built below.
        if (!xp::fieldText(*ds, "external_key2").isEmpty())
            code += xp::format(QStringLiteral(", (select max(code2) from ex_dir_content c  join exchange_directory d on "
                                              "d.id=c.directory where d.id=%1:d and internal_id=%%0:s )::character "
                                              "varying(8) "),
                               args);
        // concat_ws puts the slash between non-null parts only: code 05 with second code 2 gives
        // "05/2", and without a second code just "05". The subqueries go in as an argument, not as
        // part of the format string, so their %0:s is still there afterwards.
        FClassifierMaps.append(xp::format(QStringLiteral("%s=concat_ws('/',%s)"), {args.at(0), code}));
        ds->Next();
    }
}

// Returns SQL that translates the internal id in ColumnExpr into the external code of the given
// directory. ColumnExpr is inserted as SQL text, so a mixed-case column must arrive already
// quoted.
QString T83t645FieldMap::ClassifierExpr(const QString &DirectoryCode, const QString &ColumnExpr, const QString &SqlType) const
{
    for (const QString &line : FClassifierMaps) {
        // Only the first equals sign separates code from expression; the expression has more of
        // them, as in d.id=c.directory.
        const qsizetype eq = line.indexOf(u'=');
        if (line.left(eq).compare(DirectoryCode, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = line.mid(eq + 1);
        if (!value.isEmpty())
            return xp::format(value, {ColumnExpr});
        // The first line with a matching code decides, so an empty expression ends the search and
        // leads to the null below.
        break;
    }
    // An unknown directory still gives a valid expression, for example null::character varying, so
    // the column keeps its place and type in the query.
    return QStringLiteral("null::") + SqlType;
}

// Fills the lists for one kind of person: 0 and 1 take the staff map, 2 the applicant map. Entries
// are appended and nothing is cleared here, so a repeated call adds a second set after the first.
void T83t645FieldMap::RegisterFields(qint32 PersonKind)
{
    FPersonKind = PersonKind;
    const QString type = QStringLiteral("character varying");
    // The index is the row's Ce value, with entry 0 as a filler because Ce starts at 1. Entry 4
    // uses the same rank directory as entry 3 but reads the applicant's "rank" column. The
    // expressions are fixed at this point from the lines LoadClassifierMaps has gathered.
    const QString ce[] = {QString(),
                          ClassifierExpr(QStringLiteral("TK_UCHST"), QStringLiteral("\"AcademicDegree\""), type),
                          ClassifierExpr(QStringLiteral("TK_UCHZV"), QStringLiteral("\"AcademicTitle\""), type),
                          ClassifierExpr(QStringLiteral("TK_VZVVSL"), QStringLiteral("\"MilitaryRank\""), type),
                          ClassifierExpr(QStringLiteral("TK_VZVVSL"), QStringLiteral("\"rank\""), type)};
    // Any other kind leaves the field lists untouched, although FPersonKind has already taken the
    // new value.
    if (PersonKind < 0 || PersonKind > 2)
        return;
    const bool applicant = PersonKind == 2;
    // Gives the shared source of a repeating section, or an empty string for an ordinary one. The
    // answer depends on the kind: "contract" is repeating for staff and ordinary for applicants.
    const auto repeatingSource = [applicant](const QString &Section) -> QString {
        // Generic over the array type because the two tables differ in length, and the range loop
        // needs the real array with its size.
        const auto find = [&Section](const auto &Rows) -> QString {
            for (const RepeatingRow &r : Rows)
                if (Section == QString::fromUtf16(r.Name))
                    return QString::fromUtf16(r.Source);
            return QString();
        };
        return applicant ? find(ApplicantRepeating) : find(StaffRepeating);
    };
    QString lastRepeating;
    int row = 0;
    for (const FieldRow &f : StaffRows) {
        // Counted before any row is skipped, so the number stays the staff position that the
        // applicant rules expect.
        ++row;
        // The contact phone is not part of the applicant map. From here on an applicant's list
        // index is one lower than the staff one: counted from empty lists, row 10 lands at index 8
        // instead of 9.
        if (applicant && row == 9)
            continue;
        const QString section = QString::fromUtf16(f.Section);
        const QString protocol = applicant && row == 58 ? QStringLiteral("residenceAdressString")
                                                        : QString::fromUtf16(f.ProtocolTag);
        QString contract = QString::fromUtf16(f.ContractTag);
        // For applicants a contract tag that merely repeats the protocol tag is written as "-":
        // birthDate in row 4 becomes "-", while lastName in row 1 stays because the comparison is
        // case-sensitive and its protocol tag is lastname. The rows with a fixed tag are tested
        // first and bypass this rule.
        if (applicant) {
            if (row == 3)
                contract = QStringLiteral("mmidelName");
            else if (row == 23)
                contract = QStringLiteral("-");
            else if (row == 93)
                contract = QStringLiteral("PositionName 1");
            else if (contract == protocol)
                contract = QStringLiteral("-");
        }
        const QString repeating = repeatingSource(section);
        // Registers the section once, at the first of its adjacent rows. For staff, row 21 adds
        // militaryRank and rows 22 to 26 add nothing more. Both lists grow together, so a name and
        // its source share an index.
        if (!repeating.isEmpty() && section != lastRepeating) {
            FRepeatingNames.append(section);
            FRepeatingSources.append(repeating);
        }
        // An ordinary row resets the memory, so a repeating section that resumed after it would be
        // registered again.
        lastRepeating = repeating.isEmpty() ? QString() : section;

        QString expression = QString::fromUtf16(f.Expression);
        // Precedence for an applicant: a listed override, then the shared register's column for
        // rows 64 to 83, then the staff expression. Staff skip both branches.
        if (const char16_t *own = applicant ? applicantExpression(row) : nullptr)
            expression = QString::fromUtf16(own);
        else if (applicant && row >= 64 && row <= 83)
            expression = applicantDocumentColumn(protocol);
        // Runs after the override, since the applicant's rank expression in row 21 has its own
        // "%s". That row has Ce 3 and is switched to entry 4, because the applicant's rank is held
        // in a different column.
        if (f.Ce > 0)
            expression.replace(QStringLiteral("%s"), ce[applicant && f.Ce == 3 ? 4 : f.Ce]);
        // Has to follow the classifier substitution, which brings in quoted names of its own. In
        // applicant row 15 the "AcademicTitle" inside the inserted subquery must be folded along
        // with the one in the surrounding expression.
        expression = applicant ? unquoteFolded(expression, ApplicantFoldedNames) : unquoteFolded(expression, StaffFoldedNames);

        // From here each row adds exactly one entry to each of the seven lists, and a field is
        // identified by its shared index. An append skipped for some row would misalign all later
        // fields.
        FSections.append(section);
        FCaptions.append(applicant && row == 8 ? QStringLiteral("вин код АС ПЭК") : QString::fromUtf16(f.Caption));
        FProtocolTags.append(protocol);
        FContractTags.append(contract);
        // An empty source tells that the row belongs to a repeating section, whose source is in
        // FRepeatingSources. Row 28, the contract type, is empty for staff but reads from
        // xp_applicant for an applicant.
        FSources.append(!repeating.isEmpty() ? QString() : applicant ? applicantSource(row) : staffSource(f.Source));
        FExpressions.append(expression);
        FInterfaceMarks.append((applicant ? applicantMark(row) : f.Mark) ? QStringLiteral("да") : QStringLiteral("нет"));
    }
}
