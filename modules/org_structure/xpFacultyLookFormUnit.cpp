/*
 * Builds the query behind a faculty list that can be narrowed by status. The constructor hands the
 * base class the table, the key field and the three status captions, and GetSQL writes the
 * complete select into its argument, with the filter text taken from StateCondition.
 */
#include "xpFacultyLookFormUnit.h"

#include "xpUtilUnit.h"
#include "xpAppUnit.h"

TxpFacultyLookForm::TxpFacultyLookForm(QObject *Owner)
    : TxpOrgUnitStatusLookForm(Owner, QStringLiteral("faculty"), QStringLiteral("idfaculty"),
                               {QStringLiteral("Все"), QStringLiteral("Действующий"), QStringLiteral("Закрыт")})
{
    setObjectName(QStringLiteral("xpFacultyLookForm"));
    setWindowTitle(QStringLiteral("Факультеты"));
}

// StateCondition goes inside the subselect, so it can name faculty columns without an alias. ORDER
// BY 3, 2 counts select columns: the index_ column first, then the name.
void TxpFacultyLookForm::GetSQL(QString &SQL)
{
    // A faculty without a unit above lies directly below the institution.
    SQL = QStringLiteral("SELECT f.idfaculty, f.faculty AS \"Полное название ~факультета\", "
                         "for_sorted_with_numder6(f.faculty) AS \"index_Полное название ~факультета\", "
                         "f.\"ShortName\" AS \"Сокращение\", COALESCE(d.name, ")
          + SqlStringLiteral(xpApp().GOUName)
          + QStringLiteral(") AS \"Вышестоящее подразделение\", "
                           "(SELECT count(DISTINCT p.mid) FROM faculty_personnel p WHERE p.facultyid = f.idfaculty AND "
                           "p.mid > 0) AS \"Кол-во сотрудников\", f.state AS \"Статус\", "
                           "xp_f_get_mid_fio(f.dean, 1) AS \"Начальник факультета\" "
                           "FROM (SELECT * FROM faculty ")
          + StateCondition()
          + QStringLiteral(") f LEFT JOIN vw_divisions d ON d.id = f.f_owner ORDER BY 3, 2");
}
