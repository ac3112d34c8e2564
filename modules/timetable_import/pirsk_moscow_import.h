#pragma once

// Lesson lists: every row of every sheet one lesson, the columns found by
// their header texts, times resolved to periods by the clock and teachers
// within the division the row names.

#include "scheduleImportBase.h"

class TPirskMoscowImport : public TScheduleImportModule
{
public:
    using TScheduleImportModule::TScheduleImportModule;

    bool Run(TxpFindIndicatorForm *Busy) override;
    void CreateStagingTable() override;
    bool ReadFile(TxpFindIndicatorForm *Busy) override;
    bool Process(TxpFindIndicatorForm *Busy) override;

    void ReadSheet(const xp::Worksheet &Sheet);
    // The first column whose header in row 0 is the text, ignoring case; -1.
    static int FindColumn(const xp::Worksheet &Sheet, const QString &Header);
    static bool IsTimeRangeValid(const QString &Text);
    // A valid range as "ЧЧ:ММ - ЧЧ:ММ", the way the period step splits it.
    static QString NormalizedTimeRange(const QString &Text);
    void AddPeriodsByTimeStep();
    void AddDisciplinesByPlanStep();
    void AddTeachersByDivisionStep();
    void AddMissingDisciplineErrors();
    void AddMissingTeacherErrors();
    void AddLoadStep();
};

class TPirskMoscowImportClass : public TScheduleImportModuleClass
{
public:
    QString ClassName() const override { return QStringLiteral("TPirskMoscowImport"); }
    std::unique_ptr<TScheduleImportModule> Create(const TScheduleImportParams &Params) const override
    {
        return std::make_unique<TPirskMoscowImport>(Params);
    }
    QString FileFilter(int Index, QString &Title) const override;
    bool CheckParams(int SchoolYear, int Term, int Faculty, int Cathedra, int Group, QString &Message) const override;
};
