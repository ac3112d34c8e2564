#pragma once

// One group's term on one sheet: months across with a column per date,
// a block of rows per weekday with a row per period. Disciplines come from
// the group's curriculum and lessons link to its thematic-plan items.

#include "scheduleImportBase.h"

#include <QDate>

class TTLEMOImport : public TScheduleImportModule
{
public:
    using TScheduleImportModule::TScheduleImportModule;

    // A month with its date columns.
    struct TMonthRange
    {
        int Month = 0;
        int FirstColumn = 0;
        int LastColumn = 0;
    };
    // What a lesson cell says; a rejected one carries the message.
    struct TLessonCell
    {
        QString Discipline;
        QString Kind;
        int Number = 0;
        QStringList Teachers;
        QStringList Rooms;
        bool OwnRoom = false;
        QString Error;
    };

    void CreateStagingTable() override;
    bool ReadFile(TxpFindIndicatorForm *Busy) override;
    bool Process(TxpFindIndicatorForm *Busy) override;

    static int FindTableStart(const xp::Worksheet &Sheet);
    static bool ReadMonthRanges(const xp::Worksheet &Sheet, int HeaderRow, QList<TMonthRange> &Ranges);
    static int MonthOfColumn(const QList<TMonthRange> &Ranges, int Column);
    void ReadWeekdayBlocks(const xp::Worksheet &Sheet, int FirstRow, int LastRow, const QList<TMonthRange> &Ranges);
    void ReadDayBlock(const xp::Worksheet &Sheet, int FirstRow, int LastRow, const QList<TMonthRange> &Ranges, int Weekday);
    static TLessonCell ParseLessonCell(const QString &Text);
    // Split at ",", a leading "К" of a room number dropped.
    static QStringList ParseRooms(const QString &Text);
    void AddLessonCell(const QDate &Date, int Weekday, const QStringList &PeriodNames, const QString &Text);
    bool LoadCurriculum();

    int FCurriculum = 0;
};

class TTLEMOImportClass : public TScheduleImportModuleClass
{
public:
    QString ClassName() const override { return QStringLiteral("TTLEMOImport"); }
    std::unique_ptr<TScheduleImportModule> Create(const TScheduleImportParams &Params) const override
    {
        return std::make_unique<TTLEMOImport>(Params);
    }
    QString FileFilter(int Index, QString &Title) const override;
    bool CheckParams(int SchoolYear, int Term, int Faculty, int Cathedra, int Group, QString &Message) const override;
};
