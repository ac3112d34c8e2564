#pragma once

// Workbooks of day sheets: one column per group, one block of rows per day
// (the day header merged over them in column 0), one row per period.

#include "scheduleImportBase.h"

#include <QDate>

class TKVORUImport : public TScheduleImportModule
{
public:
    using TScheduleImportModule::TScheduleImportModule;

    void CreateStagingTable() override;
    bool ReadFile(TxpFindIndicatorForm *Busy) override;
    bool Process(TxpFindIndicatorForm *Busy) override;

    void ReadSheet(const xp::Worksheet &Sheet);
    // "1 сентября [понедельник]": the date in the school year and its weekday
    // (Monday 1); False for a text that names no day.
    bool ParseDayHeader(const QString &Text, int &Weekday, QDate &Date) const;
    void AddLesson(const QDate &Date, int Weekday, const QString &Group, const QStringList &PeriodNames, const QString &Text);
    void AddMissingDisciplineErrors();
    void AddLoadStep();
};

class TKVORUImportClass : public TScheduleImportModuleClass
{
public:
    QString ClassName() const override { return QStringLiteral("TKVORUImport"); }
    std::unique_ptr<TScheduleImportModule> Create(const TScheduleImportParams &Params) const override
    {
        return std::make_unique<TKVORUImport>(Params);
    }
};
