// The division tree as the division pickers list it.

#include "PersonalDocumentsSync.h"

#include "Format.h"

void DivisionTreeListSQL(QString &Result, int Division, const QString &Condition)
{
    // A root may hold owner_dep as null or 0, and nullif folds both into null. Otherwise the walk
    // starts at the given division, which then has level 0.
    const QString start = Division == 0
        ? QStringLiteral("nullif(owner_dep,0) is null")
        : xp::format(QStringLiteral("id=%d"), {qint64(Division)});
    // Condition filters only the final select, so a rejected division still passes its descendants
    // on, indented as before.
    Result = xp::format(
        QStringLiteral("with recursive r as ( \r\nselect id,owner_dep,0 as level,name, array[name]::character varying[] as "
                       "path from vw_divisions where %0:s \r\nunion select d.id,d.owner_dep,r.level+1 ,d.name, cast(r.path || "
                       "d.name as character varying(255)[]) as path from vw_divisions d   join r on d.owner_dep=r.id \r\n) "
                       "select d.id,repeat(' ',r.level) || d.name as name from r join vw_divisions d on d.id=r.id where true "
                       "%1:s order by path ; \r\n"),
        {start, Condition});
}
