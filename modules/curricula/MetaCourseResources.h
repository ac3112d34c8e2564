#pragma once

// The register of teaching resources: a file, link or text is stored once
// in "resources" and found again by its content; meta-course resources refer
// to it and keep its reference count.

#include <QString>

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
} // namespace xp
