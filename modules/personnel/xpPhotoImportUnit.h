#pragma once

// The photo import of personal files: a folder of pictures matched to staff
// or learners by file name (the style of the folder's photo.ini), stored
// into xp_personal_file.photo, with the lists of stored and unmatched files.
// The learner list calls the same workers.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// One record of photo_config.txt.
struct TPhotoConfigEntry
{
    QString Login;
    QString FileName;
    QDate BirthDate;
};

// Appends the path of every file under the folder, recursively, as
// folder + "/" + name.
void ListPhotoFiles(const QString &Folder, QStringList &Files);
// FILENAMESTYLE of PARAMS in the folder's photo.ini; 0 without the file or the key.
int PhotoFileNameStyle(const QString &Folder);
// "%sQOVA" with the Documents folder, backslashes turned into "/", created
// when missing.
QString PhotoOutputFolder();
// Writes the lines into the file, one a line.
void SavePhotoList(const QStringList &Lines, const QString &FileName);
// The stored and the unmatched files of an import into
// <output folder>/<Kind>_photo_ok.txt and _photo_error.txt, each when it has
// lines; the user is told where the unmatched ones are.
void SavePhotoImportLists(const QStringList &Ok, const QStringList &Errors, const QString &Kind);

// The records of the table file after its header line, at most 5000; the
// number read. A birth date that is no date raises.
int ReadPhotoConfig(const QString &FileName, std::vector<TPhotoConfigEntry> &Records);
// The login text without its first character, as upper-case Cyrillic.
QString TranslitToCyrillic(const QString &Text);
// The picture turned by its EXIF orientation (JPEG), shrunk to 400 pixels
// wide at most, stored as JPEG 85; nothing for an id below 1 or a missing file.
void SavePersonPhoto(qint32 PersonId, const QString &FileName);

void ImportStaffPhotos(QWidget *Owner, int Style, const QStringList &Files, QStringList &Errors, QStringList &Ok,
                       const QString &PhotoJoin, const QString &StatusText, const QString &PersonFilter);
void ImportLearnerPhotos(QWidget *Owner, int Style, const QStringList &Files, QStringList &Errors, QStringList &Ok,
                         qint32 FacultyId, qint32 CathedraId, qint32 GroupId);
