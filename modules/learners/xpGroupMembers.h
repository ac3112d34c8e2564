#pragma once

// The members of a study group and their movements, apart from the card:
// the statement texts of the members tab (the list, the school year of an
// action, the target groups, the orders, the movements and the rules'
// queries). The card sends them; each is a function a test can call.

#include <QDate>
#include <QList>
#include <QString>

class TxpDataModule;

// The six school years an action date falls in (0 for none).
struct TActionYears
{
    qint32 y = 0, y0 = 0, y1 = 0, y2 = 0, y3 = 0, y4 = 0;
};

// One batch of movement rows: what every row of it shares.
struct TMovementRows
{
    QList<qint32> Mids;
    qint32 GroupFrom = 0;
    // SQL expressions (literals or calls), not plain text
    QString GroupFromText = QStringLiteral("''");
    qint32 GroupTo = 0;
    QString GroupToText = QStringLiteral("''");
    QDate Date;
    qint32 Status = 0;
    QString Prikaz;
    qint32 OrderId = 0;
    qint32 Cid = -1;
    qint32 Who = 0;
    qint32 TransferYear = 0;
};

class TxpGroupMembers
{
public:
    static QString LoadSQL(qint32 Gid, qint32 Cid);
    static QString KeyList(const QList<qint32> &Keys);

    static TActionYears ActionYears(TxpDataModule &Dm, qint32 Gid, const QDate &Date);
    // The year an action of that type id takes; 0 for none.
    static qint32 ChooseYear(const TActionYears &Years, qint32 StatusTypeId);
    // The group has a history row for the school year after Year.
    static bool HasFollowingYearRow(TxpDataModule &Dm, qint32 Gid, qint32 Year);

    // "0", "1", "2,3", "2,3,4", "3,4" for the owner's level.
    static QString LevelsFor(qint32 OwnerLevel);
    static QString TargetGroupsSQL(qint32 SchoolYear, qint32 OwnerLevel);

    // The order sub-type name of a status key; empty for none.
    static QString OrderSubTypeName(qint32 StatusKey);
    static QString OrderPickerSQL(qint32 OrderSubType, const QDate &Date);

    // "select coalesce((select xp_fget_group_name(...)..."
    static QString GroupTextSQL(qint32 Gid, qint32 SchoolYear);

    // One insert of a row per learner.
    static QString InsertSQL(const TMovementRows &Rows);
    // The learners leave every subgroup of the study group Gid.
    static QString SubgroupExitsSQL(const QList<qint32> &Mids, qint32 Gid, const QDate &Date, qint32 Who);
    // Their rows of the second grouping copied into its transfers.
    static QString SecondGroupingExitsSQL(const QList<qint32> &Mids, const QDate &Date);
    static QString DismissedSQL(const QList<qint32> &Mids, const QString &Reason, qint32 Gid);
    // Re-enrolment into a subgroup: the later rows of its discipline go first.
    static QString SubgroupEnrolSQL(const QList<qint32> &Mids, qint32 Gid, qint32 Cid, const QDate &Date, qint32 Who);
};
