// The loaders of the training facilities and rooms, the structure of the
// disciplines, the equipment and the links of the methodical cabinets with
// their files.
#include "initial_import/InitialImportRun.h"

#include "initial_import/InitialImportFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

// The %0:s placeholder stands for a subquery that yields the sheet row as named text columns. The
// title is cut to 100 characters both when stored and when looked up, so a repeated title is not
// inserted again. An empty norm becomes NULL instead of failing the integer cast, and the second
// statement brings the norm of an existing type up to date.
constexpr char16_t facilitySqlObjectTypes[] =
    u"INSERT INTO training_facilites_object_types(title,norm_qty) \r\n"
    "SELECT left(t.title,100), nullif(t.norm_qty,'')::integer FROM (%0:s) t \r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM training_facilites_object_types WHERE title=left(t.title,100)) "
    " LIMIT 1; \r\n"
    "UPDATE training_facilites_object_types d SET  norm_qty=nullif(t.norm_qty,'')::integer FROM "
    "(%0:s) t WHERE d.title=t.title; ";
// The district may be given by its full or short name, and an unknown one leaves the base without
// a district. COALESCE to 0 is needed because NULL = NULL is not true in SQL: without it a base
// with no district would be inserted again on each run. The same title in two districts makes two
// bases.
constexpr char16_t facilitySqlObjectBases[] =
    u"INSERT INTO  training_facilites_object_bases(title,militarydistrict) \r\n"
    "SELECT left(t.title,100),d.mdid FROM (%0:s) t  LEFT JOIN militarydistrict d ON t.militarydistrict "
    "IN (d.name,d.shortname) \r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM training_facilites_object_bases WHERE title=left(t.title,100) "
    "AND COALESCE(militarydistrict,0)= COALESCE(d.mdid,0)) LIMIT 1; ";
// Adds a name that is not there yet, compared exactly, with a fixed purpose. The room statements
// below compare type names without regard to case.
constexpr char16_t facilitySqlRoomTypes[] =
    u"INSERT INTO roomtypes(name,purpose) SELECT t.name,'учебная' FROM (%0:s) t WHERE t.name NOT "
    "IN (SELECT name FROM roomtypes) LIMIT 1; ";
// Three statements in a needed order: the base and the type are added first, because the object is
// inserted through inner joins on both. Division and responsible person are left joins, so an
// unknown one is stored as NULL. Either may match several records, and min with GROUP BY keeps one
// of them, so one sheet row does not multiply.
constexpr char16_t facilitySqlObjectsInsert[] =
    u"INSERT INTO training_facilites_object_bases(title) \r\n"
    "SELECT left(t.base,100) FROM (%0:s) t \r\n"
    "WHERE left(t.base,100) NOT IN (SELECT title FROM training_facilites_object_bases) GROUP BY "
    "t.base; \r\n"
    "INSERT INTO training_facilites_object_types(title) \r\n"
    "SELECT left(t.type,100) FROM (%0:s) t \r\n"
    "WHERE left(t.type,100) NOT IN (SELECT title FROM training_facilites_object_types); \r\n"
    "INSERT INTO training_facilites_objects(short_title,full_title,address,baseid,typeid,faculty,teacher_mid) "
    "\r\n"
    "SELECT left(t.short_title,15),left(t.full_title,100),left(t.address,100),min(b.tfobid),min(ot.tfotid),min(dep.id),min(p.mid) "
    "FROM (%0:s) t  JOIN training_facilites_object_bases b ON b.title=t.base  JOIN training_facilites_object_types "
    "ot ON ot.title=t.type LEFT JOIN vw_divisions dep ON t.faculty IN (dep.code,dep.shortname,dep.name) "
    "LEFT JOIN people p ON t.teacher IN (xp_format_fio(p.lastname,p.firstname,p.patronymic,0),xp_format_fio(p.lastname,p.firstname,p.patronymic,1)) "
    "WHERE NOT EXISTS (SELECT 1 FROM training_facilites_objects WHERE short_title=left(t.short_title,15) "
    "AND full_title=left(t.full_title,100) AND baseid=b.tfobid AND typeid=ot.tfotid) GROUP BY t.short_title,t.full_title,t.address, "
    "t.base, t.type, t.faculty, t.teacher LIMIT 1; ";
// An object is recognised by short title, full title, base and type together; a change in one of
// these makes it another object. The address, division and person are overwritten from the sheet,
// so a division that is not found sets the stored one to NULL.
constexpr char16_t facilitySqlObjectsUpdate[] =
    u"UPDATE training_facilites_objects o SET  address=left(t.address,100),  faculty= (SELECT min(dep.id) "
    "FROM vw_divisions dep WHERE t.faculty IN (dep.code,dep.shortname,dep.name)),   teacher_mid= "
    "(SELECT mid FROM people p WHERE t.teacher IN (xp_format_fio(p.lastname,p.firstname,p.patronymic,0),xp_format_fio(p.lastname,p.firstname,p.patronymic,1))) "
    "FROM (%0:s) t  JOIN training_facilites_object_bases b ON b.title=t.base  JOIN training_facilites_object_types "
    "ot ON ot.title=t.type WHERE  o.short_title=left(t.short_title,15) AND o.full_title=left(t.full_title,100) "
    "AND o.baseid=b.tfobid AND o.typeid=ot.tfotid; ";
// Numbers arrive as text: an empty one becomes NULL, and a decimal comma is turned into a point,
// so "12,5" is stored as 12.5. The capacity text maps to 0, 1 or 2, and an unknown text counts as
// 0. A room whose object is not found gets object 0, and the existence check treats NULL and 0
// alike for the same reason.
constexpr char16_t facilitySqlRoomsInsert[] =
    u"INSERT INTO rooms(status,name,short_name,floor,tfoid,div_id,type,mid,volume,volume_groups,area,volume_m3,capacity_range) "
    "\r\n"
    "SELECT 1,t.name,t.short_name,nullif(t.floor,'')::integer, coalesce(min(o.tfoid),0), min(dep.id), "
    "min(rt.rtid), min(p.mid),  nullif(t.volume,'')::integer, nullif(t.volume_groups,'')::integer, "
    "nullif(replace(t.area,',','.'),'')::numeric,nullif(replace(t.volume_m3,',','.'),'')::numeric, "
    " CASE t.capacity WHEN 'до 40' THEN 0 WHEN '40-100' THEN 1 WHEN 'свыше 100' THEN 2 ELSE 0 END "
    "FROM (%0:s) t  LEFT JOIN training_facilites_objects o ON t.tfo IN (o.short_title,o.full_title) "
    " LEFT JOIN roomtypes rt ON upper(rt.name)=upper(t.type)  LEFT JOIN vw_divisions dep ON t.division "
    "IN (dep.name,dep.shortname,dep.code)  LEFT JOIN people p ON t.teacher IN (xp_format_fio(p.lastname,p.firstname,p.patronymic,0),xp_format_fio(p.lastname,p.firstname,p.patronymic,1)) "
    "\r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM rooms WHERE COALESCE(tfoid,0)=COALESCE(o.tfoid,0) AND name=t.name "
    "AND short_name=t.short_name) GROUP BY t.name,t.short_name, t.floor, t.volume,t.volume_groups,t.area, "
    "t.volume_m3,t.capacity, t.tfo, t.type, t.division, t.teacher LIMIT 1; ";
// The inner joins let the update act only when both the object and the room type are found. The
// room is then located by name, short name and object, while its type is not changed. The number
// and capacity conversions have to stay the same as in the insert.
constexpr char16_t facilitySqlRoomsUpdate[] =
    u"UPDATE rooms r SET  status=1, short_name=t.short_name, floor=nullif(t.floor,'')::integer, volume=nullif(t.volume,'')::integer,volume_groups=nullif(t.volume_groups,'')::integer, "
    "area=nullif(replace(t.area,',','.'),'')::numeric, volume_m3=nullif(replace(t.volume_m3,',','.'),'')::numeric, "
    " capacity_range=  CASE t.capacity WHEN 'до 40' THEN 0 WHEN '40-100' THEN 1 WHEN 'свыше 100' "
    "THEN 2 ELSE 0 END,  mid=(select min(p.mid) from people p where t.teacher IN (xp_format_fio(p.lastname,p.firstname,p.patronymic,0),xp_format_fio(p.lastname,p.firstname,p.patronymic,1))), "
    " div_id=(select min(dep.id) from vw_divisions dep where t.division IN (dep.name,dep.shortname,dep.code)) "
    " FROM (%0:s) t  JOIN training_facilites_objects o ON t.tfo IN (o.short_title,o.full_title) "
    "  JOIN roomtypes rt ON upper(rt.name)=upper(t.type) WHERE r.name=t.name and r.short_name=t.short_name "
    "AND r.tfoid=o.tfoid; ";
// Index and name together identify a block, so the same name under another index is a new one.
constexpr char16_t facilitySqlBlocks[] =
    u"INSERT INTO discipline_blocks(index,name) \r\n"
    "SELECT left(t.index,10), left(t.name,100) FROM (%0:s) t WHERE NOT EXISTS (SELECT 1 FROM discipline_blocks "
    "WHERE index=t.index AND name=t.name) LIMIT 1; ";
// As with the blocks, a cycle is looked up by the pair of index and name.
constexpr char16_t facilitySqlCycles[] =
    u"INSERT INTO  discipline_cycles(dis_cycle_index,dis_cycle) \r\n"
    "SELECT left(t.dis_cycle_index,10),left(t.dis_cycle,80) FROM (%0:s) t WHERE NOT EXISTS (SELECT "
    "1 FROM discipline_cycles WHERE dis_cycle_index=t.dis_cycle_index AND dis_cycle=t.dis_cycle) "
    "LIMIT 1; ";
// The group is attached to a cycle matched by both index and name; when no cycle has that pair, no
// group is inserted. The existence check works within the cycle, so the same index and group name
// may stand under two cycles.
constexpr char16_t facilitySqlDisciplineGroups[] =
    u"INSERT INTO discipline_cycles(dis_cycle) SELECT t.cycle FROM (%0:s) t WHERE t.cycle NOT IN "
    "(SELECT dis_cycle FROM discipline_cycles) GROUP BY t.cycle; INSERT INTO  discipline_groups(discipline_index,discipline_group,dis_cycle_id,discipline_group_plan_alias "
    ") \r\n"
    "SELECT left(t.discipline_index,10),left(t.discipline_group,255), c.dis_cycle_id,'' FROM (%0:s) "
    "t  JOIN discipline_cycles c ON c.dis_cycle_index=t.cycle_index AND c.dis_cycle=t.cycle WHERE "
    "NOT EXISTS (SELECT 1 FROM  discipline_groups WHERE dis_cycle_id=c.dis_cycle_id AND discipline_index=t.discipline_index "
    "AND discipline_group=t.discipline_group) LIMIT 1; ";
// The order matters: the last statement joins the discipline by name, so it has to exist by then.
// The department cell may hold a code or short name followed by other words, and its first word is
// compared: "0101 Кафедра" is looked up as "0101". The whole cell is also tried as the
// department's full name. The link is added only if that pair is not there yet.
constexpr char16_t facilitySqlDisciplines[] =
    u"INSERT INTO meta_course(name,shortname,code,status) \r\n"
    "SELECT t.name, left(t.shortname,50),left(t.index,15),0 FROM (%0:s) t WHERE NOT EXISTS (SELECT "
    "1 FROM  meta_course WHERE name=t.name); \r\n"
    "UPDATE meta_course m SET  shortname=left(t.shortname,50), code=left(t.index,15), status=0 FROM "
    "(%0:s) t WHERE m.name=t.name; \r\n"
    "INSERT INTO  l_mcourse_cathedra(meta_course,idcathedra) \r\n"
    "SELECT mc.id,cs.idcathedra FROM (%0:s) t JOIN meta_course mc ON mc.name=t.name JOIN cathedras "
    "cs ON (string_to_array(t.cathedra,' ')::character varying[])[1] IN (cs.subdivision_code, cs.\"ShortName\") "
    "or cs.cathedra=t.cathedra WHERE NOT EXISTS (SELECT  1 FROM  l_mcourse_cathedra WHERE meta_course=mc.id "
    "AND idcathedra=cs.idcathedra) LIMIT 1; ";
// The left joins let a programme in even when its discipline or group is unknown; those links then
// stay NULL. The discipline may be given by name, short name or code, the group by index or name.
constexpr char16_t facilitySqlDisciplineProgramsInsert[] =
    u"INSERT INTO courses(title,course_index,status,meta_course,dis_group_id,createby,createdate,alias,xp_split) "
    "\r\n"
    "SELECT t.title, left(t.index,12),0,m.id,g.dis_group_id,'',now(),'','' FROM (%0:s) t  LEFT JOIN "
    "meta_course m ON t.meta_course IN (m.name,m.shortname,m.code)  LEFT JOIN discipline_groups "
    "g ON  t.disgroup IN (g.discipline_index,g.discipline_group)  WHERE NOT EXISTS (SELECT 1 FROM "
    "courses WHERE title=t.title AND course_index=t.index) LIMIT 1; ";
// Inner joins, unlike in the insert: the two links change only when both sides are found, so an
// unknown name in the sheet does not wipe a stored link.
constexpr char16_t facilitySqlDisciplineProgramsUpdate[] =
    u"UPDATE courses c SET  status=0,meta_course=m.id,dis_group_id=g.dis_group_id FROM (%0:s) t  "
    " JOIN meta_course m ON t.meta_course IN (m.name,m.shortname,m.code)   JOIN discipline_groups "
    "g ON  t.disgroup IN (g.discipline_index,g.discipline_group)  WHERE c.title=t.title AND c.course_index=t.index; ";
// An absent or empty quantity is stored as 0. The row is added without a lookup of an earlier one.
constexpr char16_t facilitySqlEquipment[] =
    u"INSERT INTO equipment(inventnumber,description,equipname,edizm,quantity) SELECT t.inventnumber,t.description,t.equipname,t.edizm, "
    "case when ifnull(t.quantity, '') = '' then 0 else t.quantity::integer end FROM (%s) as t;";
// Gives the link text for a row of the file type, ignoring case and outer spaces. Text and URL
// rows return no record, which the loader takes as nothing to upload.
constexpr char16_t facilitySqlLinkFile[] =
    u"SELECT t.link FROM (%0:s) as t WHERE UPPER(TRIM(t.type)) = 'ФАЙЛ'";
// The subtype %0:d is used twice, as a stored value and in the existence check, and %1:s is the
// sheet row. The course is matched by title without case or outer spaces, and one title may lead
// to several umk records. RETURNING hands back the umk of each inserted link, so a link that
// already exists returns nothing and triggers no upload.
constexpr char16_t facilitySqlLinkInsert[] =
    u"INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel, code) "
    "\r\n"
    "SELECT u.id, \r\n"
    "       %0:d AS umk_subtype, \r\n"
    "       strtoint(t.sort) AS sorting, \r\n"
    "       t.link,\r\n"
    "       t.description,\r\n"
    "       CASE UPPER(TRIM(t.type)) \r\n"
    "            WHEN 'ТЕКСТ' THEN 3 \r\n"
    "            WHEN 'URL' THEN 0 \r\n"
    "            WHEN 'ФАЙЛ' THEN 1 END AS link_type, \r\n"
    "       t.razdel, \r\n"
    "       t.code \r\n"
    "FROM ( \r\n"
    "%1:s    \r\n"
    ") AS t \r\n"
    "JOIN courses c ON UPPER(TRIM(t.course_name)) = UPPER(TRIM(c.title)) \r\n"
    "JOIN umk u ON u.cid = c.cid \r\n"
    "WHERE NOT EXISTS \r\n"
    "\t    (SELECT 1 \r\n"
    "\t    FROM umk_links ul \r\n"
    "\t    WHERE ul.umk = u.id AND ul.description = t.description AND \r\n"
    "       ul.link_type = CASE UPPER(TRIM(t.type)) \r\n"
    "                    WHEN 'ТЕКСТ' THEN 3 \r\n"
    "                    WHEN 'URL' THEN 0 \r\n"
    "                    WHEN 'ФАЙЛ' THEN 1 END AND \r\n"
    "       ul.link = t.link AND %0:d = ul.umk_subtype) RETURNING umk";

} // namespace

// Turns a link cell into the full path of an existing file under BaseFolder, or into an empty
// string, which the caller takes as a row to skip.
QString UmkLinkLocalFile(const QString &BaseFolder, const QString &Link)
{
    if (BaseFolder.isEmpty() || Link.trimmed().isEmpty())
        return QString();
    QString relative = Link.trimmed();
    relative.replace(u'\\', u'/');
    // A link names a file beside the workbook: no absolute path, drive or
    // step up, and nothing that resolves outside the folder.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // The drive pattern is tested apart because "C:file" is relative in form, and Qt does not
    // treat a drive as absolute on every platform.
    if (relative.startsWith(u'/') || drive.match(relative).hasMatch() || QDir::isAbsolutePath(relative))
        return QString();
    // Compares whole path parts, so "a/../b.pdf" is refused while "plan..v2.pdf" is accepted.
    if (relative.split(u'/').contains(QStringLiteral("..")))
        return QString();
    // Both sides of the later prefix test have to be canonical, or a workbook folder reached
    // through a symbolic link would never match its own files.
    const QString base = QFileInfo(BaseFolder).canonicalFilePath();
    if (base.isEmpty())
        return QString();
    const QFileInfo local(QDir(base).filePath(relative));
    const QString canonical = local.canonicalFilePath();
    // The added slash keeps neighbouring folders apart: "/data/book2/a.pdf" begins with
    // "/data/book" but not with "/data/book/". A missing file has an empty canonical path, and a
    // directory fails isFile.
    if (canonical.isEmpty() || !local.isFile() || !canonical.startsWith(base + u'/'))
        return QString();
    return canonical;
}

void ImportObjectTypes(TInitialImportRun &Run)
{
    // The number is the 1-based position of the kind in ImportKindDefs, here and in the loaders
    // below. Its field names have to be the column names the statement reads.
    RunPerRowStatements(Run, 14, ImportStepNames(QStringLiteral("Типы УМБ"), QStringLiteral("Типы УМБ загружены")), 1,
                        {facilitySqlObjectTypes});
}

void ImportObjectBases(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 13, ImportStepNames(QStringLiteral("Базы УМБ"), QStringLiteral("Базы УМБ загружены")), 1,
                        {facilitySqlObjectBases});
}

void ImportRoomTypes(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 16,
                        ImportStepNames(QStringLiteral("Типы помещений"), QStringLiteral("Типы помещений загружены")), 1,
                        {facilitySqlRoomTypes});
}

void ImportObjects(TInitialImportRun &Run)
{
    // The insert comes first, so the update that follows finds the object whether it is new or
    // old.
    RunPerRowStatements(Run, 15, ImportStepNames(QStringLiteral("Объекты УМБ"), QStringLiteral("Объекты УМБ загружены")), 2,
                        {facilitySqlObjectsInsert, facilitySqlObjectsUpdate});
}

void ImportRooms(TInitialImportRun &Run)
{
    // Insert, then update: a room already present is not inserted, and the second statement
    // carries the sheet's values to it.
    RunPerRowStatements(Run, 17, ImportStepNames(QStringLiteral("Кабинеты"), QStringLiteral("Кабинеты загружены")), 2,
                        {facilitySqlRoomsInsert, facilitySqlRoomsUpdate});
}

void ImportDisciplineBlocks(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 22, ImportStepNames(QStringLiteral("Блоки дисциплин"), QStringLiteral("Блоки дисциплин загружены")), 1,
                        {facilitySqlBlocks});
}

void ImportDisciplineCycles(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 21, ImportStepNames(QStringLiteral("Циклы дисциплин"), QStringLiteral("Циклы дисциплин загружены")), 1,
                        {facilitySqlCycles});
}

void ImportDisciplineGroups(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 20, ImportStepNames(QStringLiteral("Группы дисциплин"), QStringLiteral("Группы дисциплин загружены")),
                        1, {facilitySqlDisciplineGroups});
}

void ImportDisciplines(TInitialImportRun &Run)
{
    // Column 4 of this kind is the department code. It is normalised before the statements run,
    // since they compare it with the stored subdivision codes.
    NormalizeCodeColumns(*Run.Form, PageOfKind(*Run.Form, 18), {4}, QString(), QStringLiteral(". -/"));
    RunPerRowStatements(Run, 18, ImportStepNames(QStringLiteral("Дисциплины"), QStringLiteral("Дисциплины загружены")), 1,
                        {facilitySqlDisciplines});
}

void ImportDisciplinePrograms(TInitialImportRun &Run)
{
    // The insert adds a missing programme, and the update then refreshes the links of one that was
    // there before.
    RunPerRowStatements(Run, 19, ImportStepNames(QStringLiteral("Дисциплины РПД"), QStringLiteral("Дисциплины РПД загружены")), 2,
                        {facilitySqlDisciplineProgramsInsert, facilitySqlDisciplineProgramsUpdate});
}

void ImportEquipment(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 25,
                        ImportStepNames(QStringLiteral("Материально-технические средства"),
                               QStringLiteral("Материально-технические средства загружены")),
                        1, {facilitySqlEquipment});
}

// Per row: find the link if the row names a file, locate the file, insert the link records, then
// upload. Without a workbook name the base is empty, so file rows are skipped while text and URL
// rows still load.
void LoadUmkLinksTab(TInitialImportRun &, const TImportKindSettings &Settings, int Subtype, const TGridRows &Rows)
{
    // Files lie beside the workbook the tab was read from.
    const QString base = Settings.FileName.isEmpty() ? QString() : QFileInfo(Settings.FileName).absolutePath();
    TqdmConnection &connection = *dataModule().qdmConnection();
    for (int i = 0; i < Rows.count(); ++i) {
        const QString &rowSql = Rows.Sql.at(i);
        QString link;
        dataModule().GetStringFromSQL(link, RowStatement(ImportSql(facilitySqlLinkFile), rowSql));
        QString local;
        if (!link.isEmpty()) {
            local = UmkLinkLocalFile(base, link);
            // Skipping before the insert keeps the database from getting a file link whose file
            // was not found.
            if (local.isEmpty())
                continue;
        }
        const std::unique_ptr<TqdmQuery> added =
            dataModule().CreateDataSetFromSQL(xp::format(ImportSql(facilitySqlLinkInsert), {Subtype, rowSql}));
        if (local.isEmpty())
            continue;
        // One link may be added to several umk records, and the file goes to the folder of each:
        // umk 12 with subtype 4 gives "UMK-LINKS\12\4\" and the link.
        for (added->First(); !added->Eof(); added->Next()) {
            const QString path = xp::format(QStringLiteral("UMK-LINKS\\%d\\%d"), {added->Fields()[0]->AsInteger(), Subtype})
                                 + u'\\' + link;
            // A file already on the server under that path is kept and not sent again.
            if (!connection.ServerFileExists(path))
                connection.UploadFile(local, path, false);
        }
    }
}

void ImportUmkLinks(TInitialImportRun &Run)
{
    // Settings are indexed from 0 and kinds from 1, hence the shift. The six kinds share one
    // loader and differ in the subtype, which buildUi put into the grid's Tag property.
    for (int kind = 32; kind <= 37; ++kind) {
        const TImportKindSettings &settings = Run.Form->Settings[size_t(kind - 1)];
        TGridRows rows;
        // A tab that yields no rows is passed over, and the next kind still runs.
        if (!ImportGridRowsSql(Run, settings.TabNo - 1, rows, 1))
            continue;
        LoadUmkLinksTab(Run, settings, settings.Grid->property("Tag").toInt(), rows);
    }
}
