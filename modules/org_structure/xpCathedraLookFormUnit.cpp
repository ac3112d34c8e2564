/*
 * Builds the query of the cathedra list around the base class's StateCondition(), ordered by the
 * sort form of the name and then by the name itself.
 */
#include "xpCathedraLookFormUnit.h"

TxpCathedraLookForm::TxpCathedraLookForm(QObject *Owner)
    : TxpOrgUnitStatusLookForm(Owner, QStringLiteral("cathedras"), QStringLiteral("idcathedra"),
                               {QStringLiteral("Все"), QStringLiteral("Действующая"), QStringLiteral("Закрыта")})
{
    setObjectName(QStringLiteral("xpCathedraLookForm"));
    setWindowTitle(QStringLiteral("Кафедры"));
}

// c.faculty shows the kind of superior by a flag bit: division 5 is held as 268435461 (5 |
// 268435456), cathedra 5 as 536870917, a faculty as its plain id. The left joins keep a cathedra
// without a match. Counting distinct mid above 0 counts a person with two rows once.
void TxpCathedraLookForm::GetSQL(QString &SQL)
{
    // The condition goes into the inner selection, where "state" is the
    // cathedra's own.
    SQL = QStringLiteral("SELECT c.idcathedra, c.cathedra AS \"Полное название кафедры\", "
                         "for_sorted_with_numder6(c.cathedra) AS \"index_Полное название кафедры\", "
                         "COALESCE(own_d.divisionname, own_c.cathedra, own_f.faculty) AS \"Вышестоящее подразделение\", "
                         "(SELECT count(DISTINCT p.mid) FROM cathedra_personnel p WHERE p.cid = c.idcathedra AND p.mid > 0) "
                         "AS \"Кол-во сотрудников\", c.state AS \"Статус\" "
                         "FROM (SELECT * FROM cathedras ")
          + StateCondition()
          + QStringLiteral(") c "
                           "LEFT JOIN struct_divisions own_d ON (own_d.sdid | 268435456) = c.faculty "
                           "LEFT JOIN cathedras own_c ON (own_c.idcathedra | 536870912) = c.faculty "
                           "LEFT JOIN faculty own_f ON own_f.idfaculty = c.faculty "
                           "ORDER BY 3, 2");
}
