#pragma once

// What the yearly signed documents of science share (the science report,
// the plans of patent-licensing and inventive work and their thematic
// plans): the date fields written NULL after the post, the staff pickers of
// the signature blocks, and the signed document in the record's folder.

#include <QString>
#include <QStringList>

class QWidget;
class TqdmTable;

namespace xp::science {

// The names of the dataset's date, date-time and time-stamp fields that are
// null now.
QStringList NullDateFields(TqdmTable *Table);

// "UPDATE <table> SET <field> = NULL WHERE <key> = <id>; " per field, joined
// by line breaks into one batch; nothing for an empty list.
void ClearNullDateFields(const QString &Table, const QString &KeyField, qint32 Id, const QStringList &Fields);

// A staff member picked by person and position. The two keys travel as two
// columns of the chosen row: packed into one integer they would not fit.
struct TStaffChoice
{
    qint32 Person = 0;
    qint32 Position = 0;
};

// "Выбор должности" over the positions held in the staff; Initial is
// preselected. 0 when nothing was chosen.
qint32 PickStaffPosition(QWidget *Owner, qint32 Initial);

// "Выбор отрудника" over one row per person and position of the staff,
// restricted to Position when it is not 0; false when nothing was chosen.
bool PickStaffPerson(QWidget *Owner, qint32 Position, qint32 Initial, TStaffChoice &Choice);

// The position's name.
QString PositionName(qint32 Position);

// The person's rank and name in the format of xp_f_get_mid_fio.
QString RankedName(qint32 Person, int Format);

// The only holder of the position and the name in that format: false (and
// nothing set) when none or several hold it.
bool SoleHolder(qint32 Position, int Format, qint32 &Person, QString &Name);

// The first file of a record's server folder, trimmed; empty for none.
QString FolderDocument(const QString &Folder);

// The open dialog for a new signed document: the question "Заменить файл
// на сервере?" first when Replacing, then the size check. The local path;
// empty when nothing was taken.
QString PickDocument(QWidget *Owner, bool Replacing);

// The save dialog for a stored document, preset with its name without
// extension; the chosen path with the document's extension, confirmed when
// the file exists. Empty when cancelled.
QString PickDownloadTarget(QWidget *Owner, const QString &Name);

// PickDownloadTarget, then the download; a file that cannot be created and
// any other failure as boxes.
void DownloadDocument(QWidget *Owner, const QString &Folder, const QString &Name);

// Uploads the local file into the folder first and only then removes the
// folder's other files, so a failed upload keeps the stored document. False
// when the file is too large (nothing is sent).
bool ReplaceDocument(const QString &Folder, const QString &Local);

// Removes every file of the folder.
void RemoveDocuments(const QString &Folder);

} // namespace xp::science
