/*
 * Holds the figures of a grid row and adds child rows into their parent. Each row owns a set of
 * hours built from the lesson type list, so rows built from the same list share positions, and the
 * adding relies on that. To rebuild a parent, ClearTotals runs first and AddTotals then runs once
 * per child.
 */
#pragma once

// The rows of the work programme's plan grid: one object per row, the
// hours of the row by lesson type in the order of the grid's columns.

#include "StringList.h"

#include <QList>
#include <QString>

#include <memory>

struct TLessonHour
{
    qint32 TypeId = 0;
    qint32 Hours = 0;
};

class TLessonTypeHours
{
public:
    // One entry per item of the list, its key from the item's object.
    explicit TLessonTypeHours(const TStringList &LessonTypes)
    {
        for (int i = 0; i < LessonTypes.Count(); ++i)
            FItems.append(TLessonHour{LessonTypes.Objects(i).toInt(), 0});
    }

    int Count() const { return int(FItems.size()); }
    // An index out of range gives 0, since QList::value returns a default entry.
    qint32 TypeAt(int Index) const { return FItems.value(Index).TypeId; }
    qint32 GetHours(qint32 TypeId) const
    {
        if (TypeId <= 0)
            return 0;
        for (const TLessonHour &h : FItems)
            if (h.TypeId == TypeId)
                return h.Hours;
        return 0;
    }
    // A type that is not in the list is ignored, not added, so the positions stay those set by the
    // constructor.
    void SetHours(qint32 TypeId, qint32 Hours)
    {
        if (TypeId <= 0)
            return;
        for (TLessonHour &h : FItems)
            if (h.TypeId == TypeId) {
                h.Hours = Hours;
                return;
            }
    }
    qint32 GetHoursAt(int Index) const { return FItems.value(Index).Hours; }
    void SetHoursAt(int Index, qint32 Hours)
    {
        if (Index >= 0 && Index < FItems.size())
            FItems[Index].Hours = Hours;
    }
    qint32 Sum() const
    {
        qint32 s = 0;
        for (const TLessonHour &h : FItems)
            s += h.Hours;
        return s;
    }
    // Drops the entries themselves, so later writes find nothing to change. To zero the hours and
    // keep the types, ClearTotals writes 0 at each position.
    void Clear() { FItems.clear(); }

private:
    QList<TLessonHour> FItems;
};

// Row kinds of the grid.
enum TContentRowKind : quint8 {
    crkTheme = 0,
    crkTotal = 1,
    crkTerm = 2,
    crkAttestation = 3,
    crkSection = 4,
    crkSelfStudy = 6,
};

class TContentTreeData
{
public:
    explicit TContentTreeData(const TStringList &LessonTypes) : Hours(std::make_unique<TLessonTypeHours>(LessonTypes)) {}

    QString Code;
    QString Title;
    double VolumeNoSession = 0;
    double HoursWithLecturer = 0;
    double PlanHoursWithLecturer = 0;
    quint8 RowType = crkTheme;
    qint32 Id = 0;
    qint32 Tlid = 0;
    qint32 Eyid = 0;
    bool Files = false;
    qint32 Oid = 0;
    double IntermTest = 0;
    double IndependentWork = 0;
    double PlanIndependentWork = 0;
    double ExamPeriod = 0;
    // Sole ownership of the hours makes a row movable but not copyable.
    std::unique_ptr<TLessonTypeHours> Hours;
    qint32 FileCount = 0;
    qint32 Order = 0;

    // The plan figures are kept, as they are not built up from child rows here.
    void ClearTotals()
    {
        IndependentWork = 0;
        VolumeNoSession = 0;
        HoursWithLecturer = 0;
        IntermTest = 0;
        ExamPeriod = 0;
        for (int i = 0; i < Hours->Count(); ++i)
            Hours->SetHoursAt(i, 0);
    }
    // Hours are matched by position, not by type, so both rows need the same lesson type list.
    // Children with 2 and 3 hours in a column bring a cleared parent to 5.
    void AddTotals(const TContentTreeData &Child)
    {
        IndependentWork += Child.IndependentWork;
        IntermTest += Child.IntermTest;
        ExamPeriod += Child.ExamPeriod;
        for (int i = 0; i < Hours->Count(); ++i)
            Hours->SetHoursAt(i, Hours->GetHoursAt(i) + Child.Hours->GetHoursAt(i));
    }
};
