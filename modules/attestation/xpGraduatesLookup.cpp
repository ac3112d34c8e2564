/*
 * Builds the query behind a person picker: each person's full name, study group and course,
 * narrowed by a recipient category. GetSQL reads the public Category field at the moment it runs,
 * so the owner of the form has to set it before the list is loaded or refreshed. CategoryCondition
 * returns bare SQL text that leans on the aliases xpf and gu, which exist just in GetSQL's joins.
 */
#include "xpGraduatesLookup.h"

TxpGraduatesLookupForm::TxpGraduatesLookupForm(QObject *Owner) : TxpLookupForm(Owner)
{
    setObjectName(QStringLiteral("xpGraduatesLookupForm"));
    setWindowTitle(QStringLiteral("Выберите..."));
}

QString TxpGraduatesLookupForm::CategoryCondition(qint32 Category)
{
    // The argument and the stored category don't run in parallel: 4 selects stored 4, but 5
    // selects stored 3.
    switch (Category) {
    case 1: return QStringLiteral("xpf.category = 1 ");
    case 2: return QStringLiteral("xpf.workstatus = 'Работает' ");
    case 3: return QStringLiteral("xpf.category = 2 ");
    case 4: return QStringLiteral("xpf.category = 4 ");
    case 5: return QStringLiteral("xpf.category = 3 ");
    case 6: return QStringLiteral("xpf.category = 1 AND gu.foreigngroup <> 0");
    case 7: return QStringLiteral("xpf.category = 6 ");
    default: return QString();
    }
}

void TxpGraduatesLookupForm::GetSQL(QString &SQL)
{
    // The group: the target of the latest enrolment or transfer (statuses 7
    // and 2); without one the latest status's type stands for it.
    SQL = QStringLiteral(
        "SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS \"ФИО\", coalesce(gu.name, st.\"Type\") AS \"Группа\", ey.name AS \"Курс\" \r\n"
        "FROM people p \r\n"
        "LEFT JOIN LATERAL (SELECT t.xp_status FROM groupuser_transfer t WHERE t.mid = p.mid ORDER BY t.xp_key DESC LIMIT 1) lt "
        "ON true \r\n"
        "LEFT JOIN xp_status st ON st.xp_key = lt.xp_status \r\n"
        "LEFT JOIN LATERAL (SELECT t.group_to FROM groupuser_transfer t WHERE t.mid = p.mid AND t.xp_status IN (2, 7) AND "
        "t.group_to > 0 ORDER BY t.xp_key DESC LIMIT 1) gt ON true \r\n"
        "LEFT JOIN groupname gu ON gu.gid = gt.group_to \r\n"
        "LEFT JOIN educationyears ey ON ey.eyid = gu.year \r\n"
        "LEFT JOIN LATERAL (SELECT x.category, x.workstatus FROM xp_personal_file x WHERE x.mid = p.mid ORDER BY x.xp_pf_id DESC "
        "LIMIT 1) xpf ON true \r\n"
        "WHERE (coalesce(st.\"Type\", '') <> 'Поступление' OR gu.gid IS NOT NULL) ");
    const QString condition = CategoryCondition(Category);
    // With Category 3 the text ends in "AND xpf.category = 2"; with 0 nothing is added and the
    // WHERE above filters alone.
    if (!condition.isEmpty())
        SQL += QStringLiteral("AND ") + condition;
    SQL += QStringLiteral(" \r\nORDER BY 2, 1");
}

void TxpGraduatesLookupForm::Refresh()
{
    TxpLookupForm::Refresh();
}
