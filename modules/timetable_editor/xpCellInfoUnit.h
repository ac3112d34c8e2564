#pragma once

// The timetable cell model every timetable grid builds on: one lesson of a
// cell (a work-table row) and the cell of one group, day and period, split
// into the whole pair and its two hours. The weekly editor, the group term
// editor and the lesson-inspection week view derive from these two.

#include "varcellunit.h"

#include <QString>

#include <memory>
#include <vector>

class QObject;
class TBufDataset;
class TxpCellInfo;

// "No colour of its own" as a part colour.
constexpr qint32 CellPartNoColor = 0x1FFFFFFF;

class TLessonData
{
public:
    TLessonData() = default;
    virtual ~TLessonData() = default;
    TLessonData(const TLessonData &) = delete;
    TLessonData &operator=(const TLessonData &) = delete;

    qint32 Tid = 0;
    qint32 Sheid = 0;
    qint32 Period = 0;
    qint32 Part = 0;
    qint32 StateId = 0;
    qint32 StateColor = 0;
    qint32 Hours = 0;
    qint32 SubgroupId = 0;
    qint32 CourseId = 0;
    // A slot row: kept in the cell, never shown, drawn or counted as active.
    bool IsPlaceholder = true;

    // Keeps Tid, Sheid 0: a copy is never in the timetable yet.
    virtual void Assign(const TLessonData &Source);
    // Tid is set by the cell, never read here.
    virtual void LoadFromDataSet(TBufDataset &DataSet) = 0;
    virtual void ReloadSQL(QString &Text) const = 0;
    // Only the group term editor's lessons write themselves back.
    virtual void WriteBackSQL(QString &Text) const;
    virtual void CopyFromRowSQL(QString &Text, qint32 SourceTid) const;
    virtual void MoveToCellSQL(QString &Text, const TxpCellInfo &Cell) const;

    // ReloadSQL through the data module, then LoadFromDataSet.
    void Reload();
};

using TLessonList = std::vector<TLessonData *>;

class TxpCellInfo : public TCellData
{
public:
    explicit TxpCellInfo(QObject *Owner);
    ~TxpCellInfo() override;
    TxpCellInfo(const TxpCellInfo &) = delete;
    TxpCellInfo &operator=(const TxpCellInfo &) = delete;

    // Owned lessons, in load order.
    std::vector<std::unique_ptr<TLessonData>> Lessons;
    // Lessons of the cells this one absorbed.
    std::vector<std::unique_ptr<TLessonData>> HeldLessons;
    qint32 Hours = 2;
    QObject *Owner = nullptr;
    qint32 GroupId = 0;
    qint32 WeekId = 0;
    qint32 VariantId = 0;
    qint32 DayOfWeek = 0;
    qint32 Period = 0;
    // Stack of the periods absorbed, in absorption order.
    std::vector<qint32> ExtraPeriods;

    QString GetText() const override;
    void Draw(QPainter &canvas, const QRect &rect) override;
    std::pair<qint32, qint32> GetSize() const override;

    // A new lesson of the cell's own class.
    virtual std::unique_ptr<TLessonData> NewLesson() const = 0;
    // Throws EInvalidCast when the lesson is not of the cell's class.
    virtual void CheckLessonClass(const TLessonData &Lesson) const;
    // Text, width (characters of the widest counted line), line count and
    // colour (CellPartNoColor: none) of one part.
    virtual void PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                          qint32 &Color) const = 0;
    virtual void Assign(const TxpCellInfo &Source);

    void Clear();
    int LessonCount() const { return int(Lessons.size()); }
    int ActiveLessonCount() const;
    TLessonData *GetLesson(int i) const;
    void SetHours(qint32 N) { Hours = N; }
    qint32 FirstLessonKey() const;
    TLessonData *FirstPlaceholderLesson() const;
    TLessonData *FindLesson(qint32 Tid) const;
    bool HasSheid(qint32 Sheid) const;
    TLessonData *GetOrAddLesson(qint32 Tid);
    TLessonData *LoadLesson(qint32 Tid, TBufDataset &DataSet);
    TLessonData *CopyLesson(qint32 Tid, const TLessonData &Source);
    // nullptr when OldTid was not in the cell (then NewTid is loaded as new).
    TLessonData *ReloadLesson(qint32 NewTid, qint32 OldTid, TBufDataset &DataSet);
    void InsertLessonCopy(qint32 Tid, int i);
    void SetLessonKey(int i, qint32 Tid);
    void DeleteLesson(int i);
    void DeleteLessonByKey(qint32 Tid);
    std::vector<qint32> GetLessonKeys() const;
    QString KeysCsv() const;
    QString ActiveKeysCsv() const;
    // Appends the active lessons to Lists[Part].
    void SplitByPart(TLessonList (&Lists)[3]) const;
    // Takes over Other's lessons (ownership moves); Other is left empty.
    void AbsorbCell(TxpCellInfo &Other);
    std::unique_ptr<TLessonData> TakeHeldLesson(qint32 Period);
    void ReleaseHeldLesson(TxpCellInfo &Target, qint32 Period);
    void PushExtraPeriod(qint32 Period) { ExtraPeriods.push_back(Period); }
    void PopExtraPeriod();

private:
    void measurePart(const TLessonList &lessons, qint32 &width, qint32 &lines, qint32 *color, QString *text) const;
};
