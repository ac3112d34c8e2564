// A new applicant seeded from a person's personal file, and the person's
// records copied to the applicant after the first save.
#include "xpApplicantEditFormUnit.h"

#include "TextUtils.h"
#include "cxCheckComboBox.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QHash>

#include <cmath>

namespace {
// The person read under the applicant's column names. Mother and father map
// like to like (surname into the surname column), not crosswise: the family
// rows keep the surname in lastname, as their own form and the enrolment
// read them back, so a crosswise copy would swap each parent's names on the
// way to the applicant and again on the way back to a personal file.
const QString ApplicantPersonSQL = QStringLiteral(
    "select p.lastname as child_lastname, p.firstname as child_firstname, p.patronymic as child_midname, "
    "pf.birthday as child_birth, coalesce(nullif(pf.registrationaddress, ''), pf.residingaddress)::varchar(500) as post_addr, "
    "pf.\"Phone home\" as tel_home, pf.\"Phone cell\" as tel_mobile, "
    "pf.\"EducationalInstitutionName\" as child_edu, pf.\"EducationLevel\" as edu_level, "
    "pf.f_commissariat as commissariat, pf.f_militarydistrictarrival as district, "
    "pf.number as child_military_number, pf.\"MilitaryRank\" as rank, pf.residingsubject as subject, "
    "pf.contractexpiredate as contract_expire, pf.contract_term_type as contract_term_code, "
    "pf.documenttype, pf.documentseria, pf.documentnumber, pf.documentwhengive, pf.documentwhogive, "
    "pf.\"PassportIssuerEntityCode\", pf.olddocumenttype, pf.olddocumentseria, pf.olddocumentnumber, "
    "pf.olddocumentwhengive, pf.olddocumentwhogive, pf.olddocumentcodeofunit, "
    "pf.photo, pf.inn, pf.\"INILA\", pf.category, pf.nationality, pf.sex, pf.\"MIdN\", pf.birthplace, "
    "pf.rank_assign_date, pf.rank_assign_order, pf.rank_order_date, pf.rank_signee_pos, pf.rank_signee_name, "
    "pf.contract_type_code, "
    "m.lastname as mother_lastname, m.firstname as mother_firstname, m.patronymic as mother_midname, "
    "m.workplace as mother_work, m.militarydistrict as mother_military_district, m.militarybranch as mother_arm, "
    "m.militaryrank as mother_military_rank, m.speciality as mother_military_pos, m.vysluga as mother_military_long, "
    "m.militaryunitnumber as mother_military_number, m.subjectfederation as mother_subject, "
    "m.birthday as mother_birthdate, "
    "f.lastname as father_lastname, f.firstname as father_firstname, f.patronymic as father_midname, "
    "f.workplace as father_work, f.militarydistrict as father_military_district, f.militarybranch as father_arm, "
    "f.militaryrank as father_military_rank, f.speciality as father_military_pos, f.vysluga as father_military_long, "
    "f.militaryunitnumber as father_military_number, f.subjectfederation as father_subject, "
    "f.birthday as father_birthdate "
    "from people p join xp_personal_file pf on pf.mid = p.mid "
    "left join xp_personal_file_family m on m.mid = p.mid and lower(m.relationship) = 'мать' "
    "left join xp_personal_file_family f on f.mid = p.mid and lower(f.relationship) = 'отец' "
    "where p.mid = %d order by m.xp_fm_id, f.xp_fm_id limit 1");

// A NULL, an empty text, a zero or a false is no value to copy.
bool applicantCopyHasValue(const TField *F)
{
    if (F->IsNull())
        return false;
    switch (F->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
        return F->AsLargeInt() != 0;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return std::abs(F->AsFloat()) >= 1e-12;
    case ftBoolean:
        return F->AsBoolean();
    default:
        return !F->AsString().isEmpty();
    }
}

QString applicantCopyStatement(const QString &Target, const QString &Source, const QString &Columns,
                               const QString &Fixed, const QString &FixedValues, const QString &Where)
{
    return QStringLiteral("INSERT INTO ") + Target + QStringLiteral(" (") + Fixed + QStringLiteral(", ") + Columns +
           QStringLiteral(")\r\nSELECT ") + FixedValues + QStringLiteral(", ") + Columns + QStringLiteral(" FROM ") +
           Source + QStringLiteral(" WHERE ") + Where + QStringLiteral(";\r\n");
}
} // namespace

QString ApplicantCopyRecordsSQL(int Applicant, int Person)
{
    const QString k = QString::number(Applicant), m = QString::number(Person);
    // The shared tables keep a person's rows under directory 0 and an
    // applicant's under directory 1 (mid then being the applicant's key), and
    // enrolment copies directory 1 back to 0. So the person's rows (0) become
    // the applicant's (1) for all four tables: reading directory 1 of the
    // person's mid would take another applicant's rows, and writing 0 or 10
    // would hand them to whichever person has the applicant key as mid.
    const QString shared = QStringLiteral("mid = ") + m + QStringLiteral(" AND directory = 0");
    const QString own = QStringLiteral("mid = ") + m;
    QString sql;
    sql += applicantCopyStatement(
        QStringLiteral("xp_documents"), QStringLiteral("xp_documents"),
        QStringLiteral("doc_type, seria, \"number\", \"issueDate\", \"expireDate\", issuer, \"issuerCode\", extra, doc_num"),
        QStringLiteral("mid, directory"), k + QStringLiteral(", 1"), shared);
    sql += applicantCopyStatement(
        QStringLiteral("xp_personal_address"), QStringLiteral("xp_personal_address"),
        QStringLiteral("areacode, citycode, placecode, plancode, streetcode, aoid, postcode, housenumber, buildingnumber, "
                       "apartmentnumber, address_type, full_address, countrycode, regioncode"),
        QStringLiteral("mid, directory"), k + QStringLiteral(", 1"), shared);
    sql += applicantCopyStatement(
        QStringLiteral("personal_position"), QStringLiteral("personal_position"),
        QStringLiteral("vus_officer, vus_pss, code_officer, code_pss, parenthesis, extra_code_officer, extra_code_pss, "
                       "extra_parenthesis, \"positionMilitaryRank\", \"wageCategoryCode\", \"PositionNameOrder\", "
                       "\"PositionNameOrderDate\", \"PositionNameSignatoryPosition\", \"PositionNameSignatoryName\", "
                       "\"orderSignatoryMilitaryRank\", \"takingOfficeDate\", \"officeOrderDate\", \"officeOrderNumber\""),
        QStringLiteral("mid, directory"), k + QStringLiteral(", 1"), shared);
    sql += applicantCopyStatement(
        QStringLiteral("personal_dismissal"), QStringLiteral("personal_dismissal"),
        QStringLiteral("\"dismissalGrounds\", \"orderSignatoryMilitaryRank\", \"orderDate\", \"orderNumber\", "
                       "\"orderSignatoryName\", \"dismissalDate\", \"officeOrderDate\", \"officeOrderNumber\", "
                       "\"militaryCommissariatName\", \"orderSignatoryPosition\""),
        QStringLiteral("mid, directory"), k + QStringLiteral(", 1"), shared);
    sql += applicantCopyStatement(
        QStringLiteral("xp_applicant_edu_osn"), QStringLiteral("xp_teacher_edu_osn"),
        QStringLiteral("obrokin, aftervuzokin, name, docname, docseries, docnum, docissuedate, enddate, specnum, "
                       "specname, profnum, profname, startdate, \"AcademicDegree\", \"AcademicDegreeDate\", okso, "
                       "science_spec"),
        QStringLiteral("mid"), k, own);
    sql += applicantCopyStatement(
        QStringLiteral("xp_applicant_stag"), QStringLiteral("xp_teacher_stag"),
        QStringLiteral("name, osnovanie, isped, ismo, datebeginstag, dateendstag, post, oklad, structpodr, fire_reason, "
                       "linked_move, sdid, positionid, idorder, is_overlay, isscience, ispedscience"),
        QStringLiteral("mid"), k, own);
    sql += applicantCopyStatement(
        QStringLiteral("xp_applicant_awards"), QStringLiteral("xp_teacher_awards"),
        QStringLiteral("name, docdate, docname, docnum, idokin, okin_group, president_code, reason, idawardkind"),
        QStringLiteral("mid"), k, own);
    // A relative without a relationship is none of the three either.
    sql += applicantCopyStatement(
        QStringLiteral("xp_applicant_family"), QStringLiteral("xp_personal_file_family"),
        QStringLiteral("firstname, lastname, patronymic, birthday, isdead, ethnicity, relationship, workplace, education, "
                       "speciality, isperish, militarydistrict, militarybranch, militaryunitnumber, militaryrank, "
                       "vysluga, subjectfederation, uvolen, socialstatus, cellular, homephone, workphone, "
                       "emailforevents, comments, militarydistrict2, idmarriage, nationality, maidenname, burialplace"),
        QStringLiteral("mid"), k,
        own + QStringLiteral(" AND lower(coalesce(relationship, '')) NOT IN ('мать', 'отец', 'опекун')"));
    return sql;
}

void TxpApplicantEditForm::CopyFromPersonalFile(int Mid)
{
    // 1.
    const auto person = dataModule().CreateDataSetFromSQL(xp::format(ApplicantPersonSQL, {Mid}));
    if (!person->Eof()) {
        // 2. Same name (any case), same type, a value.
        QHash<QString, TField *> source;
        for (int i = 0; i < person->FieldCount(); ++i)
            source.insert(person->Fields()[i]->FieldName().toLower(), person->Fields()[i]);
        for (int i = 0; i < Table->FieldCount(); ++i) {
            TField *target = Table->Fields()[i];
            const TField *from = source.value(target->FieldName().toLower());
            if (from && from->DataType() == target->DataType() && applicantCopyHasValue(from))
                target->SetAsVariant(from->AsVariant());
        }
    }
    // 3. The person's languages, added to the list when unknown.
    TStringList languages;
    dataModule().SetItemsFromSQL(
        &languages,
        xp::format(QStringLiteral("select o.idokin, o.name from xp_personal_file pf cross join lateral (values "
                                  "(1, pf.foreignlanguage1), (2, pf.foreignlanguage2), (3, pf.foreignlanguage3)) "
                                  "l(slot, idokin) join okin o on o.idokin = l.idokin and o.idrazdel = 4 where pf.mid "
                                  "= %d order by l.slot"),
                   {Mid}),
        false, false);
    for (int l = 0; l < languages.Count(); ++l) {
        const QString name = languages.Strings(l);
        int index = -1;
        for (int i = 0; i < cxCheckComboLanguages->Count() && index < 0; ++i)
            if (cxCheckComboLanguages->ItemText(i) == name)
                index = i;
        if (index < 0)
            index = cxCheckComboLanguages->AddItem(name, -1);
        cxCheckComboLanguages->SetChecked(index, true);
    }
}

void TxpApplicantEditForm::CopyPersonalRecords(int Mid)
{
    dataModule().ExecuteSQL(ApplicantCopyRecordsSQL(int(xp::varToInt64(ID)), Mid));
}
