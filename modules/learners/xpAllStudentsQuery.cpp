#include "xpAllStudentsQuery.h"

#include "xpUtilUnit.h"

#include <QStringList>

namespace xp::all_students {

namespace {

QString filledText(const QString &Field)
{
    return QStringLiteral("(case when %1 is not null and %1 <> '' then 1 else 0 end)").arg(Field);
}

QString filledNumber(const QString &Field)
{
    return QStringLiteral("(case when %1 is not null and %1 <> 0 then 1 else 0 end)").arg(Field);
}

QString filledDate(const QString &Field)
{
    return QStringLiteral("(case when %1 is not null and %1 >= DATE '1900-01-01' then 1 else 0 end)").arg(Field);
}

// The six fields of the identity document.
QStringList documentFields()
{
    return {filledText(QStringLiteral("pf.documentwhogive")), filledDate(QStringLiteral("pf.documentwhengive")),
            filledText(QStringLiteral("pf.documenttype")), filledText(QStringLiteral("pf.documentnumber")),
            filledText(QStringLiteral("pf.documentseria")), filledText(QStringLiteral("pf.\"PassportIssuerEntityCode\""))};
}

QString share(const QStringList &Fields, const QString &Divisor)
{
    return QStringLiteral("(%1)::numeric / (%2) * 100").arg(Fields.join(QStringLiteral(" + ")), Divisor);
}

} // namespace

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

QString BaseCondition(const QString &Category)
{
    if (Category.isEmpty())
        return QStringLiteral("WHERE p.mid in (select mid from students) ");
    return QStringLiteral("WHERE psc.name = ") + SqlStringLiteral(Category);
}

QString CurrentStatusJoin()
{
    return QStringLiteral("left join xp_status st on st.xp_key = (select t.xp_status from groupuser_transfer t"
                          " where t.mid = p.mid order by t.xp_date desc, t.xp_key desc limit 1)");
}

QString StatusCondition(const QString &Status, const QString &GroupKeys, int YearKey, bool IsAdministrator,
                        int UserMid)
{
    const QString type = QStringLiteral("COALESCE(st.\"Type\", '')");
    // The newest movement of any kind inside the chosen school year.
    const auto inYear = [&]() -> QString {
        if (YearKey < 1)
            return QString();
        return QStringLiteral(" and (select t.xp_date from groupuser_transfer t where t.mid = p.mid"
                              " order by t.xp_date desc, t.xp_key desc limit 1)"
                              " between (select begdate from school_year where xp_key = %1)"
                              " and (select enddate from school_year where xp_key = %1)")
            .arg(YearKey);
    };
    if (Status == QStringLiteral("Текущие"))
        return QStringLiteral("\n and gn.gid in (%1) and %2 NOT IN ('Отчисление', 'Выпуск', 'Архивная запись')")
            .arg(GroupKeys.isEmpty() ? QStringLiteral("0") : GroupKeys, type);
    if (Status == QStringLiteral("Отчислены"))
        return QStringLiteral("\n and %1 = 'Отчисление'").arg(type) + inYear();
    if (Status == QStringLiteral("Выпускники"))
        return QStringLiteral("\n and %1 = 'Выпуск'").arg(type) + inYear();
    if (Status == QStringLiteral("Архивная запись"))
        return QStringLiteral("\n and %1 = 'Архивная запись'").arg(type);
    if (Status == QStringLiteral("Новый")) {
        QString text = QStringLiteral("\n and %1 IN ('', 'Поступление') and gn.\"name\" IS NULL").arg(type);
        if (!IsAdministrator) {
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
    return QString();
}

QString CompletenessSql()
{
    const QString military = QStringLiteral("coalesce(pf.perstype, '') = 'Военный'");
    const QString foreign = QStringLiteral("coalesce(pf.foreigncitizen, 0) <> 0");

    // Further education: six fields, the rank and the number for the
    // military, the country for a foreigner or else the document.
    QStringList dpo{filledText(QStringLiteral("psc.name")), filledText(QStringLiteral("p.lastname")),
                    filledText(QStringLiteral("p.firstname")), filledDate(QStringLiteral("pf.birthday")),
                    filledText(QStringLiteral("pf.sex")), filledNumber(QStringLiteral("pf.svorank"))};
    dpo << QStringLiteral("(case when %1 then %2 + %3 else 0 end)")
               .arg(military, filledNumber(QStringLiteral("pf.\"MilitaryRank\"")), filledText(QStringLiteral("pf.\"number\"")));
    dpo << QStringLiteral("(case when %1 then %2 else %3 end)")
               .arg(foreign, filledNumber(QStringLiteral("pf.residingcountry")), documentFields().join(QStringLiteral(" + ")));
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
    native << documentFields();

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

    return QStringLiteral("round(case when psc.name = 'Слушатель ДПО' then %1 when not (%2) then %3 else %4 end)")
        .arg(share(dpo, dpoDivisor), foreign, share(native, QString::number(native.size())),
             share(foreigner, QString::number(foreigner.size())));
}

} // namespace xp::all_students
