#pragma once

// The study group's history by school years, apart from the card's grid:
// the row objects, their chain in time, the period states, the load query
// and the one-transaction write. The card owns one TxpGroupHistory and puts
// the cells of its grid beside the rows it loads.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TxpDataModule;

// One history row (a grid node's data); every number 0 and no links at first.
struct THistoryData
{
    qint32 SchoolYear = 0;
    QDate BegDate;
    QDate EndDate;
    qint32 Term1 = 0;
    qint32 Term2 = 0;
    qint32 Limit1 = 0;
    qint32 Limit2 = 0;
    QDate Start1;
    QDate Start2;
    QDate Finish1;
    QDate Finish2;
    // 0 gap (or nothing to compare), 1 adjoins, 2 overlaps
    qint32 State1 = 0;
    qint32 State2 = 0;
    THistoryData *Prev = nullptr;
    THistoryData *Next = nullptr;
};

// The cells of a loaded row, for the grid.
struct THistoryRowValues
{
    THistoryData *Data = nullptr;
    QVariant SchoolYearName;
    QVariant Name;
    QVariant Year;
    QVariant Liter;
    QVariant TermTypeId;
    QVariant TermTypeName;
    QString TermName1;
    QString TermName2;
};

// What the write takes for one grid row: its cells and its row object.
struct THistoryWriteRow
{
    const THistoryData *Data = nullptr;
    QVariant Name;
    QVariant Year;
    QVariant Liter;
};

// What "Добавить" would append: a refusal, or the row's school year and course.
struct THistoryRowPlan
{
    QString Refusal;
    qint32 SchoolYear = 0;
    QString SchoolYearName;
    qint32 Course = 0;
};

class TxpGroupHistory
{
public:
    // The rows' objects; those of deleted rows stay until the next load.
    std::vector<std::unique_ptr<THistoryData>> HistoryItems;

    // Frees the old rows and reads the group's rows in time order, each
    // linked to the one before it; the states are computed.
    QList<THistoryRowValues> Load(TxpDataModule &Dm, qint32 Gid);
    static QString LoadSQL(qint32 Gid);
    // The first two terms of the group's active study plan (of its intake
    // year Syid and specialty) in a school year: trmid, trimid, start,
    // finish and term_name, none without such a plan.
    static QString PlanPeriodsSQL(qint32 Gid, qint32 Syid, qint32 MilitaryProfession, qint32 SchoolYear);

    // A new row object owned by the history, linked after Prev when given.
    THistoryData *Append(THistoryData *Prev);
    // Takes the row out of the chain; the object stays in HistoryItems.
    static void Unlink(THistoryData &Row);

    // Both states of every row given (the rows with data, in grid order).
    static void UpdatePeriodStates(const QList<THistoryData *> &Rows);
    static void UpdatePeriodStates(THistoryData &Row);

    // The course limit of the specialty's programme: its years, one more
    // with months or weeks besides; 0 without a programme.
    static qint32 CourseLimit(TxpDataModule &Dm, qint32 MilitaryProfession);
    // The next row after Last (course LastCourse), or the intake's first row
    // (Syid, the chosen course) when there is no row; UsedSchoolYears are the
    // grid's rows.
    static THistoryRowPlan PlanNewRow(TxpDataModule &Dm, qint32 MilitaryProfession, qint32 RowCount,
                                      const THistoryData *Last, qint32 LastCourse, qint32 Syid, bool CourseChosen,
                                      qint32 ChosenCourse, const QList<qint32> &UsedSchoolYears);
    // Why the row may not be deleted; empty when it may.
    static QString DeleteRefusal(TxpDataModule &Dm, qint32 Gid, bool IsLastRow, qint32 SchoolYear);
    // The intake's first school year when no row holds it or a part of it; else 0.
    static qint32 MissingIntakeYear(TxpDataModule &Dm, qint32 Syid, const QList<qint32> &UsedSchoolYears);
    // Another group already has this name in the school year.
    static bool NameTakenInYear(TxpDataModule &Dm, qint32 SchoolYear, qint32 Gid, const QString &Name);
    // The warning when the school year named differs from StoredKey and has
    // approved calendars; empty otherwise.
    static QString ApprovedCalendarsWarning(TxpDataModule &Dm, const QString &SchoolYearName, qint32 StoredKey);

    // The school year of the row a card opened for ViewSchoolYear shows: the
    // smallest of the rows' years that is that year or a part of it; 0 for none.
    static qint32 ViewYearRow(TxpDataModule &Dm, qint32 ViewSchoolYear, const QList<qint32> &UsedSchoolYears);
    // "на " + the year's names + " учебный год".
    static QString ViewYearLabel(TxpDataModule &Dm, qint32 SchoolYear);
    // The stored history of the group has a row for the school year or a part of it.
    static bool GroupHoldsSchoolYear(TxpDataModule &Dm, qint32 Gid, qint32 SchoolYear);

    // The statements of the write: the delete of the rows no longer kept,
    // then per row with a school year the insert of a missing row and the update.
    static QStringList WriteStatements(qint32 Gid, const QList<THistoryWriteRow> &Rows);
    // One transaction; a failure is rolled back and raised with the
    // "Ошибка при переходе на новый учебный год" text.
    static void Write(TxpDataModule &Dm, qint32 Gid, const QList<THistoryWriteRow> &Rows);
};
