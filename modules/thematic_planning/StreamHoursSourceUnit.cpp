/*
 * Builds the table expression from which queries read a programme's hours per lesson kind, giving
 * both storage layouts the same three columns.
 */
#include "StreamHoursSourceUnit.h"

#include "Format.h"
#include "xpDataModuleUnit.h"

#include <QVariant>

const THourColumnKind HourColumnKinds[9] = {
    {"lecturing", 51},          {"seminar", 47},        {"laboratory_works", 75},
    {"practical_training", 45}, {"group_exercises", 77}, {"group_classes", 76},
    {"tactical_exercises", 48}, {"war_games", 58},      {"course_work", 56},
};

QString StreamHoursSource(int Version, int Programme)
{
    // The plain table name carries no programme filter; Programme narrows only the union built
    // below.
    if (Version != 0 && Version != 1)
        return QStringLiteral("curriculum_course_detail_hours");
    // The leading row never matches a real detail row; it keeps the union
    // valid when every column is empty.
    QString sql = QStringLiteral("(select 0 as id_curriculum_course_details, 0 as typeid, 0 as hours ");
    // A detail row with lecturing 4 and seminar 2 gives two rows, of kinds 51 and 47; zero or null
    // hours give none.
    for (const THourColumnKind &c : HourColumnKinds)
        sql += xp::format(QStringLiteral("\r\nunion select id_curriculum_course_details, %0:d as typeid, %1:s as hours "
                                         "from curriculum_course_details where id_curriculum_course=%2:d and %1:s>0 "),
                          {c.Kind, QString::fromLatin1(c.Column), Programme});
    return sql + QStringLiteral(")");
}

QString StreamHoursSourceFor(int Programme)
{
    QVariant version;
    dataModule().GetValueFromSQL(
        version, QStringLiteral("select coalesce(version,0) from curriculum_course where id_curriculum_course=") + QString::number(Programme));
    // A null result counts as version 0 and so selects the old hour columns.
    return StreamHoursSource(version.isNull() ? 0 : version.toInt(), Programme);
}
