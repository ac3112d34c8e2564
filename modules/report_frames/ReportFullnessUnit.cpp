/*
 * Composes SQL text that scores personal files in percent and lists the words of their empty
 * fields. Constant field tables feed two templates, one summing the filled fields and one joining
 * the words of the empty ones, and both rest on the same test of a filled field. The builders put
 * the results into a statement that creates tmp_fullness. Both reports use that table name, so on
 * one connection the script run later replaces the rows of the earlier one.
 */
#include "ReportFullnessUnit.h"

#include "Format.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "xpAppUnit.h"
#include "xpUtilUnit.h"

namespace {

// A counted field of a personal file: its column, how an empty value looks,
// its word in the missing-field list, and the condition under which it is
// counted at all (empty: always).
enum class TFieldKind { Text, Key, Date, Picture };

// One row yields both the counted term and the missing word, so the two cannot disagree about a
// field. The divisors in the builders are written by hand, however: a row added to or removed from
// a table needs the matching number there changed too, or a full file no longer comes to 100.
struct TFullnessField
{
    // SQL text with its table alias, and with quotes where the name has capitals. The alias must
    // exist in the query that uses the table: psc is joined for report 124 only. It is read as
    // Latin-1, so it has to stay plain ASCII.
    const char *column;
    TFieldKind kind;
    const char *word;
    const char *when = "";
};

// Staff and learners carry different perstype values, so the two military conditions are not
// interchangeable.
constexpr const char *kMilitaryStaff = "pf.perstype = 'Военнослужащие'";
constexpr const char *kMilitaryListener = "pf.perstype = 'Военный'";
// The foreign and citizen conditions are exact opposites because both turn NULL into 0. A file
// with no value there counts as a citizen's, and no file falls between the two.
constexpr const char *kForeign = "COALESCE(pf.foreigncitizen, 0) <> 0";
constexpr const char *kCitizen = "COALESCE(pf.foreigncitizen, 0) = 0";

// The staff fields in the order of the missing-field list.
const TFullnessField kStaffFields[] = {
    {"pe.lastname", TFieldKind::Text, "фамилия"},
    {"pe.firstname", TFieldKind::Text, "имя"},
    {"pf.sex", TFieldKind::Text, "пол"},
    {"pf.birthday", TFieldKind::Date, "дата рождения"},
    {"pf.documenttype", TFieldKind::Text, "тип документа"},
    {"pf.documentseria", TFieldKind::Text, "серия документа"},
    {"pf.documentnumber", TFieldKind::Text, "номер документа"},
    {"pf.documentwhengive", TFieldKind::Date, "дата выдачи документа"},
    {"pf.documentwhogive", TFieldKind::Text, "кем выдан документ"},
    {"pf.\"PassportIssuerEntityCode\"", TFieldKind::Text, "код подразделения выдавшего документ"},
    {"pf.persstate", TFieldKind::Text, "характер работы"},
    {"pf.perstype", TFieldKind::Text, "тип"},
    {"pf.\"MilitaryRank\"", TFieldKind::Key, "текущее воинское звание", kMilitaryStaff},
    {"pf.svorank", TFieldKind::Key, "категория"},
    {"pf.\"EducationLevel\"", TFieldKind::Text, "уровень образования"},
    {"pf.\"EducationalInstitutionName\"", TFieldKind::Text, "образовательная организация"},
    {"pf.\"GraduationDate\"", TFieldKind::Date, "дата окончания образования"},
    {"pf.\"GraduationCertificateNumber\"", TFieldKind::Text, "номер документа об образовании"},
};

// Learners of further training: six fields, two more for the military, the
// country for a foreign citizen, else the six of the identity document.
const TFullnessField kListenerFields[] = {
    {"psc.name", TFieldKind::Text, "категория обучающегося"},
    {"pe.lastname", TFieldKind::Text, "фамилия"},
    {"pe.firstname", TFieldKind::Text, "имя"},
    {"pf.birthday", TFieldKind::Date, "дата рождения"},
    {"pf.sex", TFieldKind::Text, "пол"},
    {"pf.svorank", TFieldKind::Key, "категория"},
    {"pf.\"MilitaryRank\"", TFieldKind::Key, "текущее воинское звание", kMilitaryListener},
    {"pf.number", TFieldKind::Text, "личный номер", kMilitaryListener},
    {"pf.residingcountry", TFieldKind::Key, "страна", kForeign},
    {"pf.documentwhogive", TFieldKind::Text, "кем выдан документ", kCitizen},
    {"pf.documentwhengive", TFieldKind::Date, "дата выдачи документа", kCitizen},
    {"pf.documenttype", TFieldKind::Text, "тип документа", kCitizen},
    {"pf.documentnumber", TFieldKind::Text, "номер документа", kCitizen},
    {"pf.documentseria", TFieldKind::Text, "серия документа", kCitizen},
    {"pf.\"PassportIssuerEntityCode\"", TFieldKind::Text, "код подразделения", kCitizen},
};

// No row here has a condition, so the divisor is the plain number of rows, 29.
const TFullnessField kCitizenFields[] = {
    {"psc.name", TFieldKind::Text, "категория обучающегося"},
    {"pe.lastname", TFieldKind::Text, "фамилия"},
    {"pe.firstname", TFieldKind::Text, "имя"},
    {"pf.number", TFieldKind::Text, "личный номер"},
    {"pf.birthday", TFieldKind::Date, "дата рождения"},
    {"pf.sex", TFieldKind::Text, "пол"},
    {"pf.residingcountry", TFieldKind::Key, "страна"},
    {"pf.residingsubject", TFieldKind::Key, "субъект РФ"},
    {"pf.residingindex", TFieldKind::Text, "индекс"},
    {"pf.residingaddress", TFieldKind::Text, "адрес фактического проживания"},
    {"pf.residingtown", TFieldKind::Text, "населенный пункт"},
    {"pf.nationality", TFieldKind::Key, "национальность"},
    {"pf.familystatus", TFieldKind::Text, "семейное положение"},
    {"pf.registrationaddress", TFieldKind::Text, "адрес по месту постоянной регистрации"},
    {"pf.\"MilitaryRank\"", TFieldKind::Key, "текущее воинское звание"},
    {"pf.svorank", TFieldKind::Key, "категория СВО"},
    {"pf.category", TFieldKind::Key, "Категория обучающегося"},
    {"pf.\"EducationLevel\"", TFieldKind::Text, "уровень образования"},
    {"pf.\"GraduationDate\"", TFieldKind::Date, "дата окончания образования"},
    {"pf.\"EducationalInstitutionName\"", TFieldKind::Text, "образовательная организация, в которой получено образование"},
    {"pf.\"GraduationCertificateNumber\"", TFieldKind::Text, "номер документа об образовании"},
    {"pf.\"SocialSostav\"", TFieldKind::Text, "социальный состав"},
    {"pf.\"SocialStatusID\"", TFieldKind::Key, "социальный статус"},
    {"pf.documentwhogive", TFieldKind::Text, "кем выдан документ"},
    {"pf.documentwhengive", TFieldKind::Date, "дата выдачи документа"},
    {"pf.documenttype", TFieldKind::Text, "Тип документа"},
    {"pf.documentnumber", TFieldKind::Text, "номер документа"},
    {"pf.documentseria", TFieldKind::Text, "серия документа"},
    {"pf.\"PassportIssuerEntityCode\"", TFieldKind::Text, "код подразделения выдавшего документа"},
};

// Ten unconditional rows, hence the divisor 10. The photo is counted in this table alone.
const TFullnessField kForeignFields[] = {
    {"pe.lastname", TFieldKind::Text, "фамилия"},
    {"pe.firstname", TFieldKind::Text, "имя"},
    {"pf.birthday", TFieldKind::Date, "дата рождения"},
    {"pf.sex", TFieldKind::Text, "пол"},
    {"pf.residingcountry", TFieldKind::Key, "страна"},
    {"pf.nationality", TFieldKind::Key, "национальность"},
    {"pf.\"MilitaryRank\"", TFieldKind::Key, "текущее воинское звание"},
    {"pf.category", TFieldKind::Key, "Категория обучающегося"},
    {"pf.svorank", TFieldKind::Key, "категория СВО"},
    {"pf.photo", TFieldKind::Picture, "Фото"},
};

// The SQL test for one filled field. Each form wraps its column in COALESCE so that the result is
// true or false and never NULL: the missing list negates it, and NOT NULL would be NULL again,
// which would silently leave the word of an empty field out.
QString filledTest(const TFullnessField &Field)
{
    const QString column = QLatin1String(Field.column);
    switch (Field.kind) {
    case TFieldKind::Text:
        return xp::format(QStringLiteral("COALESCE(CAST(%0:s AS text), '') <> ''"), {column});
    case TFieldKind::Key:
        return xp::format(QStringLiteral("COALESCE(%0:s, 0) <> 0"), {column});
    case TFieldKind::Date:
        // A date before 1900 counts as empty, just as NULL does.
        return xp::format(QStringLiteral("COALESCE(%0:s >= DATE '1900-01-01', false)"), {column});
    case TFieldKind::Picture:
        return xp::format(QStringLiteral("COALESCE(length(%0:s), 0) <> 0"), {column});
    }
    return QString();
}

// One CASE of 1 or 0 per field, added up. The outer parentheses matter because the builders write
// "100.0 *" in front; without them only the first term would be multiplied. A field whose
// condition is false or NULL adds 0.
template <size_t N> QString filledCount(const TFullnessField (&Fields)[N])
{
    QStringList terms;
    for (const TFullnessField &f : Fields) {
        const QString when = QString::fromUtf8(f.when);
        terms << xp::format(QStringLiteral("CASE WHEN %0:s%1:s THEN 1 ELSE 0 END"),
                            {when.isEmpty() ? QString() : when + QStringLiteral(" AND "), filledTest(f)});
    }
    return u'(' + terms.join(QStringLiteral(" + ")) + u')';
}

// A CASE without ELSE gives NULL for a filled or uncounted field, and concat_ws skips NULLs, so no
// stray separators appear and a full file gets an empty string. One citizen word contains a comma
// itself, so splitting the result at ", " does not always give the words back.
template <size_t N> QString missingList(const TFullnessField (&Fields)[N])
{
    QStringList words;
    for (const TFullnessField &f : Fields) {
        const QString when = QString::fromUtf8(f.when);
        words << xp::format(QStringLiteral("CASE WHEN %0:sNOT (%1:s) THEN %2:s END"),
                            {when.isEmpty() ? QString() : when + QStringLiteral(" AND "), filledTest(f),
                             SqlStringLiteral(QString::fromUtf8(f.word))});
    }
    return QStringLiteral("concat_ws(', ', ") + words.join(QStringLiteral(", ")) + u')';
}

// Takes the words whatever their condition, so the list can be longer than the number of fields
// counted for one person.
template <size_t N> QStringList wordsOf(const TFullnessField (&Fields)[N])
{
    QStringList words;
    for (const TFullnessField &f : Fields)
        words << QString::fromUtf8(f.word);
    return words;
}

// Equality with 100 works on the rounded value because the tables are short: one gap among 29
// fields gives 96.6, rounded to 97. From 200 fields on, a single gap would round up to 100. The
// text has no closing semicolon, so it must stay the last statement of a script.
const char *const kOnlyIncomplete = " delete from tmp_fullness where fullness = 100 ";

} // namespace

QStringList StaffMissingFieldWords()
{
    return wordsOf(kStaffFields);
}

// Case 0 is the listeners and 1 the citizens; any other number gives the foreign list. The order
// follows the CASE branches of report 124.
QStringList LearnerMissingFieldWords(int Case)
{
    return Case == 0 ? wordsOf(kListenerFields) : Case == 1 ? wordsOf(kCitizenFields) : wordsOf(kForeignFields);
}

// Replaces whatever Script held. The divisions table comes first, then the fullness table, then
// the optional delete, which needs the rows already there.
void BuildReport123Data(QString &Script, int DivisionKey, bool IncludeSubdivisions, bool OnlyIncomplete)
{
    QString ids;
    Script = QStringLiteral("drop table if exists tmp_divisions; create temporary table tmp_divisions as ");
    if (IncludeSubdivisions) {
        QString tree;
        // The tree text is appended as it comes and another statement follows it, so it has to end
        // with its own semicolon.
        DivisionTreeSQL(tree, DivisionKey);
        Script += tree;
        DivisionIdList(ids, DivisionKey, 0);
        // An empty list would leave "in ()", which is a syntax error; 0 keeps the statement valid.
        if (ids.isEmpty())
            ids = QStringLiteral("0");
    } else {
        // The union adds a row with id 0 that bears the organisation's name, so the table has a
        // row even when the key matches no division.
        Script += xp::format(QStringLiteral("select id,name, 1 as dNum from vw_divisions where id=%0:d union select 0 "
                                            "as id , %1:s as name, 1 as dNum; "),
                             {DivisionKey, SqlStringLiteral(xpApp().GOUName)});
        ids = QString::number(DivisionKey);
    }
    // Seventeen staff fields count for everyone and the rank only for the military: 16 filled of
    // 17 gives round(94.1) = 94. The joins are inner, so a staff member without a working personal
    // file for the same position is left out rather than shown as 0.
    Script += QStringLiteral("drop table if exists tmp_fullness; create temporary table tmp_fullness as ")
              + xp::format(QStringLiteral(
                               "select d.name as department, s.depid, p.name as position, xp_format_fio(pe.lastname, "
                               "pe.firstname, pe.patronymic, 1) as fio, pe.mid, round(100.0 * %0:s / (17 + CASE WHEN "
                               "%1:s THEN 1 ELSE 0 END)) as fullness, %2:s as missed_fields from vw_staff s join "
                               "vw_divisions d on d.id = s.depid join positions p on p.pid = s.positionid join people pe "
                               "on pe.mid = s.mid join xp_personal_file pf on pf.mid = s.mid and pf.workstatus = "
                               "'Работает' and pf.\"Position\" = s.positionid where s.depid in (%3:s); "),
                           {filledCount(kStaffFields), QString::fromUtf8(kMilitaryStaff), missingList(kStaffFields), ids});
    if (OnlyIncomplete)
        Script += QLatin1String(kOnlyIncomplete);
}

void BuildReport124Data(QString &Script, int FacultyKey, int Course, int SchoolYearKey, int GroupKey,
                        bool OnlyIncomplete)
{
    const QString listener = QStringLiteral("psc.name = 'Слушатель ДПО'");
    // The divisor follows the conditions of the listener rows: a military citizen has 6 + 2 + 6 =
    // 14 fields, a civilian foreigner 6 + 1 = 7.
    const QString listenerDivisor = xp::format(
        QStringLiteral("(6 + CASE WHEN %0:s THEN 2 ELSE 0 END + CASE WHEN %1:s THEN 1 ELSE 6 END)"),
        {QString::fromUtf8(kMilitaryListener), QString::fromUtf8(kForeign)});
    // The listener test comes first, so a foreign listener is scored by the listener table. A
    // learner without a category has a NULL psc.name, fails that test and goes on to the citizen
    // or foreign branch. The missing list below must keep the same branch order.
    const QString fullness = xp::format(
        QStringLiteral("round(CASE WHEN %0:s THEN 100.0 * %1:s / %2:s WHEN %3:s THEN 100.0 * %4:s / 29 ELSE 100.0 * "
                       "%5:s / 10 END)"),
        {listener, filledCount(kListenerFields), listenerDivisor, QString::fromUtf8(kCitizen),
         filledCount(kCitizenFields), filledCount(kForeignFields)});
    const QString missed = xp::format(QStringLiteral("CASE WHEN %0:s THEN %1:s WHEN %2:s THEN %3:s ELSE %4:s END"),
                                      {listener, missingList(kListenerFields), QString::fromUtf8(kCitizen),
                                       missingList(kCitizenFields), missingList(kForeignFields)});
    // The arguments are numbered in an order of their own, with group before faculty. Course,
    // group and faculty each pass everything when 0, but the school year has no such escape. A
    // group without a faculty takes that of its cathedra; if that is absent too, the row appears
    // only while FacultyKey is 0. Learners with a transfer of one of the three closing types are
    // excluded.
    Script = QStringLiteral("drop table if exists tmp_fullness; create temporary table tmp_fullness as ")
             + xp::format(
                 QStringLiteral(
                     "select f.faculty, f.idfaculty, gh.year, gh.name as class_name, g.gid, xp_format_fio(pe.lastname, "
                     "pe.firstname, pe.patronymic, 1) as fio, pe.mid, %0:s as fullness, %1:s as missed_fields "
                     "from groupuser gu join groupname g on g.gid = gu.gid and g.cid = -1 and xp_is_main_group(g.owner_gid) "
                     "join people pe on pe.mid = gu.mid join xp_personal_file pf on pf.mid = gu.mid left join "
                     "cathedras c on c.idcathedra = g.idcathedra left join faculty f on f.idfaculty = "
                     "COALESCE(g.idfaculty, c.faculty) join group_history gh on gh.gid = g.gid and gh.school_year = "
                     "%2:d and (gh.year = %3:d or %3:d = 0) join educationyears ey on ey.\"number\" = gh.year left join "
                     "prep_struc_category psc on psc.cid = pf.category where COALESCE(gu.cid, -1) = -1 and gu.mid in "
                     "(select st.mid from students st) and (g.gid = %4:d or %4:d = 0) and (f.idfaculty = %5:d or %5:d "
                     "= 0) and not exists (select 1 from groupuser_transfer t join xp_status x on x.xp_key = "
                     "t.xp_status where t.mid = gu.mid and t.cid = -1 and x.\"Type\" in ('Выпуск', 'Отчисление', "
                     "'Архивная запись')); "),
                 {fullness, missed, SchoolYearKey, Course, GroupKey, FacultyKey});
    if (OnlyIncomplete)
        Script += QLatin1String(kOnlyIncomplete);
}
