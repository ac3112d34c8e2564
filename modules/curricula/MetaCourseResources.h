#pragma once

// The register of teaching resources: a file, link or text is stored once
// in "resources" and found again by its content; meta-course resources refer
// to it and keep its reference count.

#include <QString>
#include <QStringList>

// The resource of the file's content, registered and uploaded when new.
int GetFileResourceId(const QString &FileName);
int FindOrAddFileResource(const QString &FileName);
int GetOrAddUrlResource(const QString &Url);
int GetOrAddTextResource(const QString &Text);
// Always a new resource for the room entry.
int AddMethodicalRoomResource(int MethodicalRoomId);
// Recounts the meta-course resources of the resource, stores and returns it.
int GetResourceRefCount(int ResourceId);

namespace xp {
// The MD5 of the file's content, 32 lower-case hex digits, read in blocks.
QString resourceFileHash(const QString &FileName);
// The file store path of a stored resource file.
QString resourceStorePath(const QString &Uuid);

// The kit copies of a meta-course's shared resources (umk_links with mcrlid
// = -mcrid), as one script's statements: update them from their resources,
// add the missing ones (one per discipline, in its first kit), remove those
// of resources no longer shared. The resource form's own pass also copies a
// methodical resource's room entry and removes the copies of every resource
// not approved; the kits' pass those of resources with status 0.
struct TKitShareOptions
{
    bool RoomKey = false;
    bool ApprovedOnly = false;
};
QStringList kitSharedResourceStatements(qint32 MetaCourse, const TKitShareOptions &Options = {});
} // namespace xp
