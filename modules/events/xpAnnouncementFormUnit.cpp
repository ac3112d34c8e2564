#include "xpAnnouncementFormUnit.h"

#include "ModuleSql.h"
#include "StringList.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <memory>

namespace {

int postsReceiverUserMid()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

} // namespace

QString TxpTableEvents_postsreceiver::GetKeyField() const
{
    return QStringLiteral("postid");
}

bool TxpTableEvents_postsreceiver::CanDelete(int Id)
{
    // Announcements keep cid 0, null or -1: only their author deletes them.
    // The other kinds (articles, news, tasks, honour entries) go with the right.
    const QVariant found = xp::sqlValue(xp::format(QStringLiteral("SELECT 1 FROM posts3 \r\n"
                                                                  "WHERE postid = %0:d and (mid = %d OR coalesce(cid, 0) < -1); "),
                                                   {qint32(Id), qint32(postsReceiverUserMid())}));
    if (xp::varIsEmptyOrNull(found)) {
        ShowInformation(QStringLiteral("Нельзя удалить объявление другого пользователя"));
        return false;
    }
    return true;
}

void TxpTableEvents_postsreceiver::AfterCopy(int NewId, int OldId)
{
    TxpDataModule &dm = dataModule();
    const qint32 newId = NewId;
    const qint32 oldId = OldId;
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE posts3 SET sended = 0, mid = %1:d WHERE postid = %0:d"),
                             {newId, qint32(postsReceiverUserMid())}));
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO announcement_recipients (announcement, mid, gid, sended, readed) \r\n"
                                            "SELECT %0:d, r.mid, r.gid, 0, 0 FROM announcement_recipients r \r\n"
                                            "WHERE r.announcement = %1:d \r\n"
                                            "  AND NOT EXISTS (SELECT 1 FROM announcement_recipients n \r\n"
                                            "                   WHERE n.announcement = %0:d AND n.mid = r.mid \r\n"
                                            "                     AND coalesce(n.gid, -1) = coalesce(r.gid, -1)) \r\n"
                                            "ON CONFLICT DO NOTHING;"),
                             {newId, oldId}));
    TqdmConnection *c = dm.qdmConnection();
    TStringList listing;
    listing.SetCaseSensitive(true);
    c->GetDirectoryListing(xp::format(QStringLiteral("posts\\%d\\"), {oldId}), listing);
    dm.ExecuteSQL(xp::format(QStringLiteral("insert into post_parts(post,header,content,sorting) select -id as post,header,content,sorting "
                                            "from post_parts where post=%d; "),
                             {oldId}));
    const std::unique_ptr<TqdmQuery> pairs = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select p.id as oldid, pn.id as newid from  post_parts p join post_parts pn on pn.post=-p.id  where p.post=%d"),
        {oldId}));
    for (pairs->First(); !pairs->Eof(); pairs->Next()) {
        const qint32 oldPart = xp::fieldInt(*pairs, "oldid");
        const qint32 newPart = xp::fieldInt(*pairs, "newid");
        const QString name = xp::format(QStringLiteral("part_picture_%d.png"), {oldPart});
        const int at = listing.IndexOf(name);
        if (at < 0)
            continue;
        c->CopyServerFile(xp::format(QStringLiteral("posts\\%d\\part_picture_%d.png"), {oldId, oldPart}),
                          xp::format(QStringLiteral("posts\\%d\\part_picture_%d.png"), {newId, newPart}));
        listing.Delete(at);
    }
    for (int i = 0; i < listing.Count(); ++i)
        c->CopyServerFile(xp::format(QStringLiteral("posts\\%d\\%s"), {oldId, listing.Strings(i)}),
                          xp::format(QStringLiteral("posts\\%d\\%s"), {newId, listing.Strings(i)}));
    dm.ExecuteSQL(xp::format(QStringLiteral("update post_parts p set post =%d FROM post_parts p1 WHERE p.post=-p1.id AND p1.post=%d; "),
                             {newId, oldId}));
}
