#pragma once

#include "TableEvents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class TDataSource;
class TqdmQuery;

// The picture store of a question: the folder "Questions\<id>\" of the data
// service holds one file per picture, named by its position in the picture
// list, an underscore and the picture's own name.
namespace xp::questionbank {

// "Questions\<id>\".
QString PictureFolder(int QuestionId);
// "Questions\<id>\<position>_<name>".
QString PicturePath(int QuestionId, int Position, const QString &OwnName);
// "<position>_<name>".
QString StoredPictureName(int Position, const QString &OwnName);
// Everything after the first underscore; the whole name without one.
QString OwnPictureName(const QString &StoredName);
// The folder's file names sorted as text (so "10_" comes before "2_").
QStringList SortedPictureNames(int QuestionId);
// The bytes of one stored picture.
QByteArray DownloadPicture(int QuestionId, const QString &StoredName);
// The picture marker of the question text: "[*<name>*]".
QString PictureMarker(const QString &OwnName);

// The forms of the bank: a read-only lookup query (its SQL when given) with
// its data source, owned by Owner.
void MakeLookup(QObject *Owner, std::unique_ptr<TqdmQuery> &Query, TDataSource *&Source, const QString &SQL);
// Numbers, points and times: control characters and the digits 0 to 9 pass,
// every other character is dropped.
void DigitsOnlyKeyPress(QChar &Key);

} // namespace xp::questionbank

// The rules of the question bank: a question used in a set or in a work
// programme is not deleted; its answers, tasks and their answers go with it;
// a copy takes its pictures, answers and tasks along.
class TxpTableEvents_enroll_questions : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    QString DeleteSQLAfter(int Id) override;
    void AfterCopy(int NewId, int OldId) override;

    // The where-used text; empty when the question is used nowhere.
    static QString WhereUsed(int Id);
};
