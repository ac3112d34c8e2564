/*
 * Builds the PostgreSQL texts for the learner list and the filter combos beside it; nothing here
 * runs a query. ListSql joins the person, personal file, group and lookup tables, then appends
 * BaseCondition, which opens the WHERE clause, and StatusCondition, which continues it with "and".
 * Those fragments and CompletenessSql rely on the aliases that ListSql sets up (p, pf, psc, gn,
 * st), so an alias must change in all of them together. The combo queries narrow by the keys
 * already chosen and, for a user who is not an administrator, by the divisions of that user's
 * permission groups. No state is kept: everything arrives as a parameter.
 */
#include "xpAllStudentsQuery.h"

#include "xpUtilUnit.h"

#include <QStringList>

namespace xp::all_students {

namespace {

// Yields 1 or 0, so that fields can be summed. Field goes into the SQL as it stands and must be a
// text column: PostgreSQL refuses to compare an integer column with ''. A value of spaces counts
// as filled, as nothing is trimmed.
QString filledText(const QString &Field)
{
    return QStringLiteral("(case when %1 is not null and %1 <> '' then 1 else 0 end)").arg(Field);
}

// The numeric counterpart: zero counts as empty just like null, so a lookup key of 0 adds nothing
// to the sum.
QString filledNumber(const QString &Field)
{
    return QStringLiteral("(case when %1 is not null and %1 <> 0 then 1 else 0 end)").arg(Field);
}

// Dates before 1900 count as empty, so 1899-12-30 gives 0 and 1900-01-01 gives 1.
QString filledDate(const QString &Field)
{
    return QStringLiteral("(case when %1 is not null and %1 >= DATE '1900-01-01' then 1 else 0 end)").arg(Field);
}

// The six fields of the identity document.
QStringList documentFields()
{
    // CompletenessSql writes the count of this list as a literal 6 in its further-education
    // divisor, so a field added or removed here must be matched there.
    return {filledText(QStringLiteral("pf.documentwhogive")), filledDate(QStringLiteral("pf.documentwhengive")),
            filledText(QStringLiteral("pf.documenttype")), filledText(QStringLiteral("pf.documentnumber")),
            filledText(QStringLiteral("pf.documentseria")), filledText(QStringLiteral("pf.\"PassportIssuerEntityCode\""))};
}

// Percentage of filled fields. The cast to numeric is needed because integer division would turn 5
// / 10 into 0; the brackets round the divisor are needed because it may itself be a sum.
QString share(const QStringList &Fields, const QString &Divisor)
{
    return QStringLiteral("(%1)::numeric / (%2) * 100").arg(Fields.join(QStringLiteral(" + ")), Divisor);
}

} // namespace

// The match is exact, so an empty or unlisted category falls through to the general heading.
QString CategoryHeading(const QString &Category)
{
    static const struct {
        const char *category, *heading;
    } headings[] = {{"Докторант", "Докторанты"},
                    {"Курсант", "Курсанты"},
                    {"Адъюнкт", "Адъюнкты"},
                    {"Слушатель", "Слушатели"},
                    {"Слушатель ДПО", "Слушатели ДПО"}};
    for (const auto &h : headings)
        if (Category == QString::fromUtf8(h.category))
            return QString::fromUtf8(h.heading);
    return QStringLiteral("Переменный состав");
}

// The result always opens the WHERE clause, which lets StatusCondition start with "and". Without a
// category the people are those found in students; with one, the category name alone decides, and
// a person whose file has no category drops out because psc.name is null.
QString BaseCondition(const QString &Category)
{
    if (Category.isEmpty())
        return QStringLiteral("WHERE p.mid in (select mid from students) ");
    return QStringLiteral("WHERE psc.name = ") + SqlStringLiteral(Category);
}

// The current status is that of the person's latest movement; the key breaks ties between
// movements of one date. A person without movements keeps a row with st null. Inside the subquery
// t is the movement and hides the people alias t of ListSql.
QString CurrentStatusJoin()
{
    return QStringLiteral("left join xp_status st on st.xp_key = (select t.xp_status from groupuser_transfer t"
                          " where t.mid = p.mid order by t.xp_date desc, t.xp_key desc limit 1)");
}

QString StatusCondition(const QString &Status, const QString &GroupKeys, int YearKey, bool IsAdministrator,
                        int UserMid)
{
    // The empty string stands in for a missing status type. Without it NOT IN would yield null for
    // a person with no movements, and that person would vanish from the current learners.
    const QString type = QStringLiteral("COALESCE(st.\"Type\", '')");
    // The newest movement of any kind inside the chosen school year.
    const auto inYear = [&]() -> QString {
        if (YearKey < 1)
            return QString();
        // Both ends of the year are included. A key that matches no school year makes the bounds
        // null, and then no row passes.
        return QStringLiteral(" and (select t.xp_date from groupuser_transfer t where t.mid = p.mid"
                              " order by t.xp_date desc, t.xp_key desc limit 1)"
                              " between (select begdate from school_year where xp_key = %1)"
                              " and (select enddate from school_year where xp_key = %1)")
            .arg(YearKey);
    };
    // Current learners are picked by group and not by year. An empty key list becomes 0 because
    // "in ()" is a syntax error in PostgreSQL.
    if (Status == QStringLiteral("Текущие"))
        return QStringLiteral("\n and gn.gid in (%1) and %2 NOT IN ('Отчисление', 'Выпуск', 'Архивная запись')")
            .arg(GroupKeys.isEmpty() ? QStringLiteral("0") : GroupKeys, type);
    if (Status == QStringLiteral("Отчислены"))
        return QStringLiteral("\n and %1 = 'Отчисление'").arg(type) + inYear();
    if (Status == QStringLiteral("Выпускники"))
        return QStringLiteral("\n and %1 = 'Выпуск'").arg(type) + inYear();
    // The chosen year has no effect on archive records.
    if (Status == QStringLiteral("Архивная запись"))
        return QStringLiteral("\n and %1 = 'Архивная запись'").arg(type);
    // A new learner has no movement, or an admission as the latest one, and no main group yet: the
    // left joins in ListSql leave gn null in that case.
    if (Status == QStringLiteral("Новый")) {
        QString text = QStringLiteral("\n and %1 IN ('', 'Поступление') and gn.\"name\" IS NULL").arg(type);
        // Other users see a new file when they created it, when its creator shares a permission
        // group with them, or when both have the same list of divisions.
        if (!IsAdministrator) {
            // Mid is SQL text, either a number or a column, so one builder serves both the creator
            // and the user. The sort makes lists comparable as text: divisions 5 and 2 give '2,5'
            // in whatever order they are stored.
            const auto divisions = [](const QString &Mid) {
                return QStringLiteral("array_to_string(array(select d from permission2mid pm join permission_groups pg"
                                      " on pg.pmid = pm.pmid, unnest(pg.sdid) d where pm.mid = %1 order by d), ',')")
                    .arg(Mid);
            };
            const QString user = QString::number(UserMid);
            text += QStringLiteral(" and (pf.whocreate_mid = %1 or exists (select 1 from permission2mid c"
                                   " join permission2mid u on u.pmid = c.pmid where c.mid = pf.whocreate_mid and u.mid = %1)"
                                   " or %2 = %3)")
                        .arg(user, divisions(QStringLiteral("pf.whocreate_mid")), divisions(user));
        }
        return text;
    }
    // Any other status adds no condition, so the base condition alone selects the rows.
    return QString();
}

QString CompletenessSql()
{
    // Both conditions use coalesce so that they never yield null. A file with no foreigner mark is
    // therefore treated as native when the final case negates the condition.
    const QString military = QStringLiteral("coalesce(pf.perstype, '') = 'Военный'");
    const QString foreign = QStringLiteral("coalesce(pf.foreigncitizen, 0) <> 0");

    // Further education: six fields, the rank and the number for the
    // military, the country for a foreigner or else the document.
    QStringList dpo{filledText(QStringLiteral("psc.name")), filledText(QStringLiteral("p.lastname")),
                    filledText(QStringLiteral("p.firstname")), filledDate(QStringLiteral("pf.birthday")),
                    filledText(QStringLiteral("pf.sex")), filledNumber(QStringLiteral("pf.svorank"))};
    // A civilian gets 0 here and the divisor grows by 0, so the missing rank and number do not
    // lower the percentage.
    dpo << QStringLiteral("(case when %1 then %2 + %3 else 0 end)")
               .arg(military, filledNumber(QStringLiteral("pf.\"MilitaryRank\"")), filledText(QStringLiteral("pf.\"number\"")));
    dpo << QStringLiteral("(case when %1 then %2 else %3 end)")
               .arg(foreign, filledNumber(QStringLiteral("pf.residingcountry")), documentFields().join(QStringLiteral(" + ")));
    // Must follow the terms above: 6 common fields, 2 for the military, then 1 for a foreigner's
    // country or 6 for the document. A foreign serviceman has 6 + 2 + 1 = 9, a native civilian 6 +
    // 0 + 6 = 12; with 9 of those 12 filled the result is 75.
    const QString dpoDivisor =
        QStringLiteral("6 + (case when %1 then 2 else 0 end) + (case when %2 then 1 else 6 end)").arg(military, foreign);

    QStringList native{filledText(QStringLiteral("psc.name")),
                       filledText(QStringLiteral("p.lastname")),
                       filledText(QStringLiteral("p.firstname")),
                       filledText(QStringLiteral("pf.\"number\"")),
                       filledDate(QStringLiteral("pf.birthday")),
                       filledText(QStringLiteral("pf.sex")),
                       filledNumber(QStringLiteral("pf.residingcountry")),
                       filledNumber(QStringLiteral("pf.residingsubject")),
                       filledText(QStringLiteral("pf.residingindex")),
                       filledText(QStringLiteral("pf.residingaddress")),
                       filledText(QStringLiteral("pf.residingtown")),
                       filledNumber(QStringLiteral("pf.nationality")),
                       filledText(QStringLiteral("pf.familystatus")),
                       filledText(QStringLiteral("pf.registrationaddress")),
                       filledNumber(QStringLiteral("pf.\"MilitaryRank\"")),
                       filledNumber(QStringLiteral("pf.svorank")),
                       filledNumber(QStringLiteral("pf.category")),
                       filledText(QStringLiteral("pf.\"EducationLevel\"")),
                       filledDate(QStringLiteral("pf.\"GraduationDate\"")),
                       filledText(QStringLiteral("pf.\"EducationalInstitutionName\"")),
                       filledText(QStringLiteral("pf.\"GraduationCertificateNumber\"")),
                       filledText(QStringLiteral("pf.\"SocialSostav\"")),
                       filledNumber(QStringLiteral("pf.\"SocialStatusID\""))};
    // Has to come before the divisor is taken from the list's size: 23 fields and 6 of the
    // document make 29, so 20 filled fields give 68.97, rounded to 69.
    native << documentFields();

    // Ten fields, counted by size() below, so the list can change without touching the divisor.
    // The photo counts when it holds at least one byte.
    const QStringList foreigner{filledText(QStringLiteral("p.lastname")),
                                filledText(QStringLiteral("p.firstname")),
                                filledDate(QStringLiteral("pf.birthday")),
                                filledText(QStringLiteral("pf.sex")),
                                filledNumber(QStringLiteral("pf.residingcountry")),
                                filledNumber(QStringLiteral("pf.nationality")),
                                filledNumber(QStringLiteral("pf.\"MilitaryRank\"")),
                                filledNumber(QStringLiteral("pf.category")),
                                filledNumber(QStringLiteral("pf.svorank")),
                                QStringLiteral("(case when coalesce(length(pf.photo), 0) > 0 then 1 else 0 end)")};

    // The order of the cases matters: further education is tested first, so a foreigner of that
    // category is measured by the first formula. A file without a category fails that test and
    // goes on to the native or foreigner formula.
    return QStringLiteral("round(case when psc.name = 'Слушатель ДПО' then %1 when not (%2) then %3 else %4 end)")
        .arg(share(dpo, dpoDivisor), foreign, share(native, QString::number(native.size())),
             share(foreigner, QString::number(foreigner.size())));
}

} // namespace xp::all_students

namespace xp::all_students {

namespace {

// The division ids of the user's permission groups, as a set.
QString userDivisions(int UserMid)
{
    // The brackets make this a subquery for use after "in". unnest turns each group's array into
    // rows, so the divisions of several groups add up.
    return QStringLiteral("(select unnest(pg.sdid) from permission2mid pm join permission_groups pg on pg.pmid = pm.pmid"
                          " where pm.mid = %1)")
        .arg(UserMid);
}

QString stateCondition(const QString &Column, const QString &State, bool ShowHidden)
{
    // With ShowHidden true the bracket holds for each row, whatever its state. State is put
    // between quotes unescaped, so it must be a fixed word, as the callers pass.
    return QStringLiteral("(%1 = '%2' or %3)").arg(Column, State, BoolToSqlStr(ShowHidden));
}

// Takes the year itself and the years that name it as their main one: key 7 matches row 7 and rows
// whose main is 7. The query must have group_history under the alias gh.
QString yearCondition(int YearKey)
{
    return QStringLiteral(" and gh.school_year in (select xp_key from school_year where %1 in (xp_key, main))").arg(YearKey);
}

} // namespace

// A fragment beginning with " and", to be added to a query that has groupname as gn and already
// has a WHERE clause; empty for an administrator.
QString GroupRightsFilter(bool IsAdministrator, int UserMid)
{
    if (IsAdministrator)
        return QString();
    const QString mine = userDivisions(UserMid);
    // One list of divisions holds several kinds of id, told apart by an offset: faculty ids are
    // compared as they are, cathedra 12 as 536870924. A group with no faculty of its own, null or
    // 0, takes that of its cathedra. The group's two teachers see it whatever their divisions.
    return QStringLiteral(" and (coalesce(nullif(gn.idfaculty, 0), (select c.faculty from cathedras c"
                          " where c.idcathedra = gn.idcathedra)) in %1"
                          " or gn.idcathedra + 536870912 in %1 or gn.sdid + 268435456 in %1"
                          " or %2 in (gn.class_teacher, gn.class_teacher2))")
        .arg(mine)
        .arg(UserMid);
}

QString FacultiesSql(bool IsAdministrator, bool ShowHidden, int UserMid)
{
    QString sql = QStringLiteral("select f.idfaculty, f.faculty from faculty f where ") +
                  stateCondition(QStringLiteral("f.state"), QStringLiteral("Действующий"), ShowHidden);
    if (!IsAdministrator)
        sql += QStringLiteral(" and f.idfaculty in ") + userDivisions(UserMid);
    return sql + QStringLiteral(" order by For_Sorted_With_Numder4(f.faculty)");
}

QString CathedrasSql(bool IsAdministrator, bool ShowHidden, int UserMid, int FacultyKey)
{
    QString sql = QStringLiteral("select c.idcathedra, c.cathedra from cathedras c where ") +
                  stateCondition(QStringLiteral("c.state"), QStringLiteral("Действующая"), ShowHidden);
    if (FacultyKey > 0)
        sql += QStringLiteral(" and c.faculty = %1").arg(FacultyKey);
    // The offset must stay equal to the one in GroupRightsFilter, or the combo would offer
    // cathedras other than those whose groups the user may see.
    if (!IsAdministrator)
        sql += QStringLiteral(" and c.idcathedra + 536870912 in ") + userDivisions(UserMid);
    return sql + QStringLiteral(" order by For_Sorted_With_Numder4(c.cathedra)");
}

QString CoursesSql(bool IsAdministrator, int UserMid, int YearKey, int FacultyKey, int CathedraKey)
{
    // Groups bound to neither a cathedra nor a faculty contribute no courses. One course occurs in
    // many groups, hence distinct; PostgreSQL then requires the sort column ey.name to be among
    // the selected ones.
    QString sql = QStringLiteral("select distinct ey.number, ey.name from groupname gn"
                                 " join group_history gh on gh.gid = gn.gid"
                                 " join educationyears ey on ey.number = gh.\"year\""
                                 " where gn.cid = -1 and (coalesce(gn.idcathedra, 0) > 0 or coalesce(gn.idfaculty, 0) > 0)");
    if (YearKey > 0)
        sql += yearCondition(YearKey);
    if (FacultyKey > 0)
        sql += QStringLiteral(" and coalesce(nullif(gn.idfaculty, 0), (select c.faculty from cathedras c"
                              " where c.idcathedra = gn.idcathedra)) = %1")
                   .arg(FacultyKey);
    if (CathedraKey > 0)
        sql += QStringLiteral(" and gn.idcathedra = %1").arg(CathedraKey);
    return sql + GroupRightsFilter(IsAdministrator, UserMid) + QStringLiteral(" order by ey.name");
}

QString GroupsSql(bool IsAdministrator, int UserMid, bool YearChosen, int YearKey, int FacultyKey, int CathedraKey,
                  int CourseKey)
{
    // Without a chosen year a group appears once for each of its years and names, so the year's
    // name is appended to tell the rows apart. A missing year gives empty brackets, since null
    // would blank the whole text.
    const QString text = YearChosen ? QStringLiteral("gh.\"name\"")
                                    : QStringLiteral("gh.\"name\" || ' (' || coalesce(sy.name, '') || ')'");
    QString sql = QStringLiteral("select distinct gh.gid, %1 as text from group_history gh"
                                 " join groupname gn on gn.gid = gh.gid"
                                 " left join school_year sy on sy.xp_key = gh.school_year"
                                 " where gn.cid = -1")
                      .arg(text);
    // Applied in addition to the rights filter, so even a group's own teacher does not get a group
    // that has neither cathedra nor faculty. Administrators do see such groups.
    if (!IsAdministrator)
        sql += QStringLiteral(" and (coalesce(gn.idcathedra, 0) > 0 or coalesce(gn.idfaculty, 0) > 0)");
    if (YearChosen)
        sql += yearCondition(YearKey);
    if (FacultyKey > 0)
        sql += QStringLiteral(" and gn.idfaculty = %1").arg(FacultyKey);
    if (CathedraKey > 0)
        sql += QStringLiteral(" and gn.idcathedra = %1").arg(CathedraKey);
    if (CourseKey > 0)
        sql += QStringLiteral(" and gh.\"year\" = %1").arg(CourseKey);
    // Sorts by the second column, the displayed text, which satisfies distinct for both forms of
    // the text.
    return sql + GroupRightsFilter(IsAdministrator, UserMid) + QStringLiteral(" order by 2");
}

// Gives one row in any case: with no such group or no teacher the coalesce leaves the caption
// alone, trimmed. Column is inserted as an identifier of groupname, such as class_teacher, while
// Caption is quoted as a literal.
QString TeacherLabelSql(const QString &Caption, const QString &Column, int GroupKey)
{
    return QStringLiteral("select trim(%1 || coalesce((select trim(trim(coalesce(t.lastname, '')) || ' ' ||"
                          " trim(coalesce(t.firstname, '')) || ' ' || trim(coalesce(t.patronymic, '')))"
                          " from groupname g join people t on t.mid = g.%2 where g.gid = %3), ''))::varchar(255)")
        .arg(SqlStringLiteral(Caption), Column, QString::number(GroupKey));
}

QString ListSql(const TListFilter &Filter)
{
    // The flag adds both the extra columns and the joins they read from; the two blocks below must
    // stay in step, or the query names an unknown alias.
    const bool graduates = Filter.Status == QStringLiteral("Выпускники");
    QStringList select{
        QStringLiteral("pf.xp_pf_id"),
        QStringLiteral("xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)::varchar(100) as \"Фамилия Имя Отчество\""),
        QStringLiteral("mr.title as \"Воинское звание\""),
        QStringLiteral("coalesce(pf.sex, '')::varchar(10) as \"Пол\""),
        QStringLiteral("pf.birthday as \"Дата рождения\""),
        CompletenessSql() + QStringLiteral(" as \"% заполнения ЛД\""),
        // Leavers show the group they left from.
        QStringLiteral("case when coalesce(st.\"Type\", '') in ('Выпуск', 'Отчисление') then"
                       " (select coalesce(nullif(t.group_from_text, ''), g.name) from groupuser_transfer t"
                       " left join groupname g on g.gid = t.group_from where t.mid = p.mid"
                       " order by t.xp_date desc, t.xp_key desc limit 1)::varchar(50)"
                       " else gh.\"name\"::varchar(50) end as \"Группа\""),
        QStringLiteral("p.login as \"Логин\""),
        QStringLiteral("st.\"name\" as \"Статус\""),
        QStringLiteral("psc.name as \"Категория\""),
        QStringLiteral("p.lastname as \"Фамилия\""),
        QStringLiteral("p.firstname as \"Имя\""),
        QStringLiteral("p.patronymic as \"Отчество\""),
        QStringLiteral("co.\"name\" as \"Страна\""),
        QStringLiteral("xp_format_fio(t2.lastname, t2.firstname, t2.patronymic, 1)::varchar(254) as \"Наставник\""),
        QStringLiteral("xp_format_fio(t.lastname, t.firstname, t.patronymic, 1)::varchar(254) as \"Куратор\""),
        QStringLiteral("coalesce(length(pf.photo), 0) > 0 as \"Фото\""),
        QStringLiteral("(select string_agg(pr.privilegecode, '' order by pr.xp_pf_pp) from xp_personal_file_privilege pr"
                       " where pr.mid = p.mid and trim(coalesce(pr.privilegecode, '')) <> '') as \"Льготы\""),
        QStringLiteral("sub.subject as \"Субъект РФ\""),
        QStringLiteral("md.name || case when coalesce(md.svocode, '') <> '' then ' [' || md.svocode || ']' else '' end"
                       " as \"Военный округ прибытия\""),
        QStringLiteral("fa.militarybranch as \"Род войск (отец)\""),
        QStringLiteral("mo.militarybranch as \"Род войск (мать)\"")};
    // A graduate without a review row shows as not processed, because the missing value counts as
    // 0. An empty short name gives way to the full name.
    if (graduates)
        select << QStringLiteral("coalesce(nullif(cr.shortname, ''), cr.name) as \"Распределение\"")
               << QStringLiteral("coalesce(nullif(cb.shortname, ''), cb.name) as \"Вид и Род войск\"")
               << QStringLiteral("coalesce(rv.is_processed, 0) = 1 as \"Обработан\"")
               << QStringLiteral("tf.\"name\" as \"Войск. соединение\"");
    // With "Все" the group's row of its highest course.
    const QString historyYear =
        Filter.YearKey > 0 ? QString::number(Filter.YearKey)
                           : QStringLiteral("(select h.school_year from group_history h where h.gid = gn.gid"
                                            " order by h.\"year\" desc nulls last limit 1)");
    // The group conditions stand in the join and not in WHERE, so a person without a main group
    // stays in the list. Joins that use gn or gu must come after them. In the year subquery above,
    // "nulls last" matters because PostgreSQL puts nulls first in a descending sort.
    QStringList from{
        QStringLiteral("from people p"),
        QStringLiteral("join xp_personal_file pf on pf.mid = p.mid"),
        QStringLiteral("left join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\""),
        QStringLiteral("left join groupuser gu on gu.mid = p.mid"),
        QStringLiteral("left join groupname gn on gn.gid = gu.gid and gn.cid = -1 and xp_is_main_group(gn.owner_gid)"),
        QStringLiteral("left join group_history gh on gh.gid = gn.gid and gh.school_year = ") + historyYear,
        QStringLiteral("left join people t on t.mid = gn.class_teacher"),
        QStringLiteral("left join people t2 on t2.mid = gn.class_teacher2"),
        QStringLiteral("left join prep_struc_category psc on pf.category = psc.cid"),
        QStringLiteral("left join xp_countries co on co.idcountry = pf.residingcountry"),
        QStringLiteral("left join xp_subjects sub on sub.idsubject = pf.residingsubject"),
        QStringLiteral("left join xp_personal_file_family fa on fa.mid = p.mid and fa.relationship = 'Отец'"),
        QStringLiteral("left join xp_personal_file_family mo on mo.mid = p.mid and mo.relationship = 'Мать'"),
        QStringLiteral("left join militarydistrict md on md.mdid = pf.f_militarydistrictarrival")};
    if (graduates)
        from << QStringLiteral("left join cmilitarybranches cb on cb.cmilitarybranches = pf.dist_militarybranch")
             << QStringLiteral("left join cmilitaryregion cr on cr.cmilitaryregion = pf.dist_militaryregion")
             << QStringLiteral("left join qdm_review rv on rv.mid = p.mid")
             << QStringLiteral("left join xp_troop_formation tf on tf.id = rv.troop_formation_id");
    from << QStringLiteral("left join c_svo_category_personal svo on svo.id = pf.svorank") << CurrentStatusJoin();
    // The sort refers to the column alias in the select list, so renaming that heading means
    // changing it here as well.
    return QStringLiteral("select ") + select.join(QStringLiteral(",\n  ")) + QLatin1Char('\n') +
           from.join(QLatin1Char('\n')) + QLatin1Char('\n') + BaseCondition(Filter.Category) +
           StatusCondition(Filter.Status, Filter.GroupKeys, Filter.YearKey, Filter.IsAdministrator, Filter.UserMid) +
           QStringLiteral("\nORDER BY \"Фамилия Имя Отчество\"");
}

} // namespace xp::all_students
