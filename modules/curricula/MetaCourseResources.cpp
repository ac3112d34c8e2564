/*
 * Turns a file, link, text or methodical room into the key of a row in the resources table. Files
 * are matched by the hash of their content, links and texts by their trimmed value: a match gives
 * the existing key, otherwise a row is inserted and its new key comes back. A room entry skips the
 * lookup and inserts directly. These calls run their SQL through the shared data module, while
 * kitSharedResourceStatements only composes the statements that mirror shared resources into
 * umk_links and leaves running them to its caller.
 */
#include "MetaCourseResources.h"

#include "DCPcrypt.h"
#include "Exception.h"
#include "TextUtils.h"
#include "Format.h"
#include "SqlText.h"
#include "TableEventsCatalogue.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Blanks and control characters off both ends, as the stored texts are kept.
QString resourceTrimmed(const QString &Text)
{
    // A text of blanks alone brings b up to e, so the second loop stops at once and the result is
    // empty.
    qsizetype b = 0, e = Text.size();
    while (b < e && Text.at(b).unicode() <= 32)
        ++b;
    while (e > b && Text.at(e - 1).unicode() <= 32)
        --e;
    return Text.mid(b, e - b);
}

int resourceIntOf(const QString &SQL, int Default)
{
    // An empty or non-numeric answer gives Default, so callers pass a value that is no key: 0 for
    // "not found", -1 for an insert that returned nothing.
    QString text;
    dataModule().GetStringFromSQL(text, SQL);
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : Default;
}

int resourceGetOrAdd(int Kind, const QString &LookupSQL, const QString &InsertSQL, const QString &Value)
{
    // Lookup and insert must share the trimmed text. With the raw one in the lookup, " x" would
    // never match the stored "x" and would be added again on each call.
    const QString t = resourceTrimmed(Value);
    int resid = resourceIntOf(xp::format(LookupSQL, {Kind, SqlStringLiteral(t)}), 0);
    if (resid < 1)
        resid = resourceIntOf(xp::format(InsertSQL, {Kind, SqlStringLiteral(t)}), -1);
    return resid;
}

} // namespace

namespace xp {

QString resourceFileHash(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\"").arg(FileName));
    TDCP_md5 md5;
    md5.Init();
    QByteArray block;
    // Reading by blocks keeps a large file out of memory. An empty file skips the loop and gets
    // the digest of no data.
    while (!(block = f.read(64 * 1024)).isEmpty())
        md5.Update(block);
    return QString::fromLatin1(md5.Final().toHex());
}

QString resourceStorePath(const QString &Uuid)
{
    // The first two characters pick a subfolder: a uuid starting with "3f" lands in folder "3f"
    // under its full uuid. The folder name must stay exactly as spelled, since uploaded files
    // already lie under it.
    return ConcatPaths({QStringLiteral("resourse_files"), Uuid.left(2), Uuid});
}

} // namespace xp

int FindOrAddFileResource(const QString &FileName)
{
    TxpDataModule &dm = dataModule();
    QString uuid;
    dm.GetStringFromSQL(uuid, QStringLiteral("SELECT gen_random_uuid()::text;"));
    const QString hash = xp::resourceFileHash(FileName);
    // Only the content counts: the same bytes under another file name find the existing row, which
    // keeps its first name, and nothing is uploaded.
    int resid = resourceIntOf(
        xp::format(QStringLiteral("SELECT resid FROM resources WHERE res_type = %0:d AND file_hash = %1:s "),
                   {1, SqlStringLiteral(hash)}),
        0);
    if (resid < 1) {
        const QString insert =
            xp::format(QStringLiteral("INSERT INTO resources (res_type, file_hash, file_name, file_uuid) \r\n"
                                      "VALUES (%0:d, %1:s, %2:s, %3:s) \r\nRETURNING resid; "),
                       {1, SqlStringLiteral(hash), SqlStringLiteral(QFileInfo(FileName).fileName()),
                        SqlStringLiteral(uuid)});
        // The upload goes first: a failing one leaves no row behind.
        dm.qdmConnection()->UploadFile(FileName, xp::resourceStorePath(uuid), false);
        resid = resourceIntOf(insert, -1);
    }
    return resid;
}

int GetFileResourceId(const QString &FileName)
{
    return FindOrAddFileResource(FileName);
}

int GetOrAddUrlResource(const QString &Url)
{
    // Links have res_type 0 and are compared by url.
    return resourceGetOrAdd(0, QStringLiteral("SELECT resid FROM resources WHERE res_type = %0:d AND url = %1:s "),
                            QStringLiteral("INSERT INTO resources (res_type, url) \r\nVALUES (%0:d, %1:s) \r\n"
                                           "RETURNING resid; "),
                            Url);
}

int GetOrAddTextResource(const QString &Text)
{
    return resourceGetOrAdd(3,
                            QStringLiteral("SELECT resid FROM resources WHERE res_type = %0:d AND data_text = %1:s "),
                            QStringLiteral("INSERT INTO resources (res_type, data_text) \r\nVALUES (%0:d, %1:s) \r\n"
                                           "RETURNING resid; "),
                            Text);
}

int AddMethodicalRoomResource(int MethodicalRoomId)
{
    QString text;
    // The 2 is the methodical res_type. The room key goes into url, and
    // kitSharedResourceStatements casts it back to an integer for mrid.
    dataModule().GetStringFromSQL(
        text, xp::format(QStringLiteral("INSERT INTO resources (res_type, file_name, url) \r\nSELECT \r\n  %1:d, \r\n"
                                        "  mr_name, \r\n  %0:d \r\nFROM methodical_room mr \r\nWHERE mrid = %0:d \r\n"
                                        "RETURNING resid; "),
                         {MethodicalRoomId, 2}));
    // No room, no row: the empty answer is not a key.
    return xp::strToInt(text.trimmed());
}

int GetResourceRefCount(int ResourceId)
{
    // The count is taken afresh rather than stepped up or down, so repeated calls agree. The
    // SELECT stands last to supply the answer; an unknown resource updates no row and gives 0.
    return resourceIntOf(
        xp::format(QStringLiteral("UPDATE resources SET ref_count = \r\n"
                                  "  (SELECT count(*) FROM meta_course_resources WHERE resid = %0:d) \r\n"
                                  "WHERE resid = %0:d; \r\n"
                                  "SELECT ref_count FROM resources WHERE resid = %0:d; "),
                   {ResourceId}),
        0);
}

QStringList xp::kitSharedResourceStatements(qint32 MetaCourse, const TKitShareOptions &Options)
{
    // umk_links.link_type of a resource type: link 1, file 0, methodical 3.
    const QString linkType = QStringLiteral("CASE rs.res_type WHEN 0 THEN 1 WHEN 1 THEN 0 WHEN 2 THEN 3 ELSE rs.res_type END");
    // The room of a methodical resource is kept as text in its url.
    const QString roomColumn = Options.RoomKey ? QStringLiteral(", mrid") : QString();
    // roomColumn and roomValue are filled or empty together, so the INSERT's column list and its
    // SELECT keep the same length. For other types the CASE leaves mrid null and never casts their
    // url.
    const QString roomValue = Options.RoomKey ? QStringLiteral(", CASE WHEN rs.res_type = 2 THEN rs.url::integer END") : QString();
    // IS DISTINCT FROM also catches a null status, which the plain comparison with 0 leaves alone.
    const QString gone = Options.ApprovedOnly ? QStringLiteral("r.status IS DISTINCT FROM 2") : QStringLiteral("r.status = 0");
    // The negated key ties a copy to its source: mcrid 17 is copied with mcrlid -17, and all three
    // statements rely on that. The insert passes over a discipline without a kit, whose min(k.id)
    // would be null, and one where some kit already holds the same resid. The CASE and room
    // fragments enter as raw SQL, so they must stay fixed texts.
    return {xp::format(QStringLiteral("UPDATE umk_links u SET umk_subtype = r.res_section, link = r.title, description = r.descript, \r\n"
                                      "  link_type = %1:s, razdel = r.subsection, code = r.code \r\n"
                                      "FROM meta_course_resources r JOIN resources rs ON rs.resid = r.resid \r\n"
                                      "WHERE r.mcid = %0:d AND u.mcrlid = -r.mcrid"),
                       {MetaCourse, linkType}),
            // One copy per discipline, in its kit with the smallest id.
            xp::format(QStringLiteral("INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel, code, mcrlid, resid%2:s) \r\n"
                                      "SELECT (SELECT min(k.id) FROM umk k WHERE k.cid = c.cid), r.res_section, r.title, r.descript, \r\n"
                                      "  %1:s, r.subsection, r.code, -r.mcrid, r.resid%3:s \r\n"
                                      "FROM courses c JOIN meta_course_resources r ON r.mcid = c.meta_course \r\n"
                                      "JOIN resources rs ON rs.resid = r.resid \r\n"
                                      "WHERE c.meta_course = %0:d AND r.shared = 1 AND r.status = 2 \r\n"
                                      "  AND EXISTS (SELECT 1 FROM umk k WHERE k.cid = c.cid) \r\n"
                                      "  AND NOT EXISTS (SELECT 1 FROM umk_links x JOIN umk k ON k.id = x.umk \r\n"
                                      "    WHERE k.cid = c.cid AND (x.mcrlid = -r.mcrid OR x.resid = r.resid)) \r\n"
                                      "ORDER BY c.cid, r.mcrid"),
                       {MetaCourse, linkType, roomColumn, roomValue}),
            xp::format(QStringLiteral("DELETE FROM umk_links u USING meta_course_resources r \r\n"
                                      "WHERE r.mcid = %0:d AND u.mcrlid = -r.mcrid AND (coalesce(r.shared, 0) = 0 OR %1:s)"),
                       {MetaCourse, gone})};
}
