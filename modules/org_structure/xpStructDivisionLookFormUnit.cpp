/*
 * Supplies the query behind the list of structural divisions and gives the base form its table,
 * key and status captions. GetSQL turns the position of the status box into a condition and places
 * it between the joins and the ordering of one fixed SELECT.
 */
#include "xpStructDivisionLookFormUnit.h"

#include "cxComboBox.h"

TxpStructDivisionLookForm::TxpStructDivisionLookForm(QObject *Owner)
    : TxpOrgUnitStatusLookForm(Owner, QStringLiteral("struct_divisions"), QStringLiteral("sdid"),
                               {QStringLiteral("Все"), QStringLiteral("Действующее"), QStringLiteral("Закрыто")})
{
    setObjectName(QStringLiteral("xpStructDivisionLookForm"));
    setWindowTitle(QStringLiteral("Структурные подразделения"));
}

void TxpStructDivisionLookForm::GetSQL(QString &SQL)
{
    // A division's status is an index, not a text.
    QString condition;
    // Positions follow the captions passed by the constructor: 0 (or no choice) adds no condition,
    // 1 selects status 0, 2 selects the other values. A division with a null status satisfies
    // neither comparison, so it shows only in the unfiltered list.
    if (cbStatus->currentIndex() == 1)
        condition = QStringLiteral("WHERE ") + QStringLiteral(" A.status = 0 ");
    else if (cbStatus->currentIndex() >= 2)
        condition = QStringLiteral("WHERE ") + QStringLiteral(" A.status <> 0 ");
    // f_owner keeps units of three tables in one number: a faculty by its plain id, a division
    // with bit 268435456 set, a cathedra with bit 536870912. Division 5 is stored as 268435461, so
    // only own_d matches and COALESCE takes its name. The ordering counts columns, 3 being the
    // sort index and 2 the name, so a column inserted before them changes the order.
    SQL = QStringLiteral("SELECT A.sdid, A.divisionname AS \"Название\", "
                         "for_sorted_with_numder6(A.divisionname) AS \"index_Название\", l.levelname AS \"Уровень\", "
                         "COALESCE(own_d.DivisionName,own_c.Cathedra,own_f.faculty) AS \"Вышестоящее подразделение\", "
                         "(SELECT count(DISTINCT p.mid) FROM division_personnel p WHERE p.sdid = A.sdid AND p.mid > 0) "
                         "AS \"Кол-во сотрудников\" "
                         "FROM struct_divisions A LEFT JOIN struct_divisions_levels l ON l.sdlid = A.sdlid "
                         "LEFT JOIN struct_divisions own_d ON (own_d.sdid | 268435456) = A.f_owner "
                         "LEFT JOIN cathedras own_c ON (own_c.idcathedra | 536870912) = A.f_owner "
                         "LEFT JOIN faculty own_f ON own_f.idfaculty = A.f_owner ")
          + condition + QStringLiteral(" ORDER BY 3, 2");
}
