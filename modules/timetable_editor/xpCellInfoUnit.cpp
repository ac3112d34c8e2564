/*
 * Holds the lessons of one grid cell and turns them into text, a size and a painted picture.
 * Lessons are found or added by their key, filled from a dataset or another lesson, and owned by
 * the cell, which hands out plain pointers. Text, size and drawing share one path: the lessons
 * that are not placeholders are sorted into three parts, and each part's text and measures come
 * from PartText. A second list keeps lessons absorbed from other cells until they are taken back
 * by period.
 */
#include "xpCellInfoUnit.h"

#include "BufDataset.h"
#include "Colors.h"
#include "qdm_data_components.h"
#include "xpControlErrors.h"
#include "xpDataModuleUnit.h"
#include "TextUtils.h"

#include <QPainter>

#include <algorithm>

namespace {

// a * b div c, an even split when c is 0 (nothing to weigh the areas by).
int cellInfoSplit(int from, int span, int weight, int total)
{
    if (total == 0)
        return from + span / 2;
    // The product is taken in 64 bits so that a large span times a large weight can't overflow.
    // From 10, span 100, weight 1 of 4 gives 10 + 25 = 35.
    return from + int(qint64(span) * weight / total);
}

} // namespace

// --- TLessonData

void TLessonData::Assign(const TLessonData &Source)
{
    // The copy doesn't inherit the source's Sheid, so HasSheid won't find it under that key. Tid
    // is left alone too: the caller sets it.
    Sheid = 0;
    Period = Source.Period;
    Part = Source.Part;
    StateId = Source.StateId;
    StateColor = Source.StateColor;
    Hours = Source.Hours;
    SubgroupId = Source.SubgroupId;
    CourseId = Source.CourseId;
    IsPlaceholder = Source.IsPlaceholder;
}

void TLessonData::WriteBackSQL(QString &Text) const
{
    // The caller's string may still hold an earlier statement, so it is emptied rather than left
    // as it was.
    Text.clear();
}

void TLessonData::CopyFromRowSQL(QString &Text, qint32) const
{
    Text.clear();
}

void TLessonData::MoveToCellSQL(QString &Text, const TxpCellInfo &) const
{
    Text.clear();
}

void TLessonData::Reload()
{
    QString sql;
    ReloadSQL(sql);
    std::unique_ptr<TqdmQuery> query = xpDataModule()->CreateDataSetFromSQL(sql);
    LoadFromDataSet(*query);
}

// --- TxpCellInfo

TxpCellInfo::TxpCellInfo(QObject *Owner) : Owner(Owner)
{
}

TxpCellInfo::~TxpCellInfo()
{
    Clear();
    ExtraPeriods.clear();
}

// Accepts every lesson here; GetLesson calls it before handing a lesson out.
void TxpCellInfo::CheckLessonClass(const TLessonData &) const
{
}

void TxpCellInfo::Clear()
{
    Lessons.clear();
    HeldLessons.clear();
    // This is the floor for Hours: LoadLesson and CopyLesson only raise it. Lessons of 1 and 4
    // hours give 4, a single one of 1 hour leaves 2. ExtraPeriods is not touched, so it outlives a
    // Clear.
    Hours = 2;
}

int TxpCellInfo::ActiveLessonCount() const
{
    return int(std::count_if(Lessons.begin(), Lessons.end(), [](const auto &l) { return !l->IsPlaceholder; }));
}

TLessonData *TxpCellInfo::GetLesson(int i) const
{
    // An index out of range throws; a negative one becomes a huge size_t and throws as well.
    TLessonData *lesson = Lessons.at(size_t(i)).get();
    CheckLessonClass(*lesson);
    return lesson;
}

qint32 TxpCellInfo::FirstLessonKey() const
{
    return Lessons.empty() ? 0 : Lessons.front()->Tid;
}

TLessonData *TxpCellInfo::FirstPlaceholderLesson() const
{
    for (const auto &l : Lessons)
        if (l->IsPlaceholder)
            return l.get();
    return nullptr;
}

TLessonData *TxpCellInfo::FindLesson(qint32 Tid) const
{
    for (const auto &l : Lessons)
        if (l->Tid == Tid)
            return l.get();
    return nullptr;
}

bool TxpCellInfo::HasSheid(qint32 Sheid) const
{
    return std::any_of(Lessons.begin(), Lessons.end(), [Sheid](const auto &l) { return l->Sheid == Sheid; });
}

// Keeps one lesson per key on this path: a known Tid returns the existing object, to be
// overwritten by the caller. Lessons are held by pointer, so the returned address stays good when
// the list grows.
TLessonData *TxpCellInfo::GetOrAddLesson(qint32 Tid)
{
    if (TLessonData *found = FindLesson(Tid))
        return found;
    Lessons.push_back(NewLesson());
    Lessons.back()->Tid = Tid;
    return Lessons.back().get();
}

TLessonData *TxpCellInfo::LoadLesson(qint32 Tid, TBufDataset &DataSet)
{
    TLessonData *lesson = GetOrAddLesson(Tid);
    lesson->LoadFromDataSet(DataSet);
    Hours = std::max(Hours, lesson->Hours);
    return lesson;
}

TLessonData *TxpCellInfo::CopyLesson(qint32 Tid, const TLessonData &Source)
{
    TLessonData *lesson = GetOrAddLesson(Tid);
    lesson->Assign(Source);
    Hours = std::max(Hours, lesson->Hours);
    return lesson;
}

// Returns the lesson only if OldTid was already in the cell, now rekeyed to NewTid. Null means it
// was missing and has been loaded under NewTid instead.
TLessonData *TxpCellInfo::ReloadLesson(qint32 NewTid, qint32 OldTid, TBufDataset &DataSet)
{
    TLessonData *lesson = FindLesson(OldTid);
    if (!lesson) {
        LoadLesson(NewTid, DataSet);
        return nullptr;
    }
    lesson->Tid = NewTid;
    lesson->LoadFromDataSet(DataSet);
    return lesson;
}

void TxpCellInfo::InsertLessonCopy(qint32 Tid, int i)
{
    const TLessonData *source = GetLesson(i);
    std::unique_ptr<TLessonData> copy = NewLesson();
    copy->Tid = Tid;
    copy->Assign(*source);
    Lessons.push_back(std::move(copy));
}

void TxpCellInfo::SetLessonKey(int i, qint32 Tid)
{
    Lessons.at(size_t(i))->Tid = Tid;
}

void TxpCellInfo::DeleteLesson(int i)
{
    // The index is not checked here, unlike in GetLesson: it must be within the list.
    Lessons.erase(Lessons.begin() + i);
}

void TxpCellInfo::DeleteLessonByKey(qint32 Tid)
{
    auto it = std::find_if(Lessons.begin(), Lessons.end(), [Tid](const auto &l) { return l->Tid == Tid; });
    if (it != Lessons.end())
        Lessons.erase(it);
}

std::vector<qint32> TxpCellInfo::GetLessonKeys() const
{
    std::vector<qint32> keys;
    keys.reserve(Lessons.size());
    for (const auto &l : Lessons)
        keys.push_back(l->Tid);
    return keys;
}

QString TxpCellInfo::KeysCsv() const
{
    // The leading 0 keeps the list from ever being empty: keys 5 and 7 give "0,5,7", an empty cell
    // gives "0".
    QString text = QStringLiteral("0");
    for (const auto &l : Lessons)
        text += QLatin1Char(',') + QString::number(l->Tid);
    return text;
}

QString TxpCellInfo::ActiveKeysCsv() const
{
    QString text = QStringLiteral("0");
    for (const auto &l : Lessons)
        if (!l->IsPlaceholder)
            text += QLatin1Char(',') + QString::number(l->Tid);
    return text;
}

// Appends to the lists without clearing them, so pass them in empty. The pointers are borrowed and
// last only while the cell keeps its lessons.
void TxpCellInfo::SplitByPart(TLessonList (&Lists)[3]) const
{
    for (const auto &l : Lessons)
        if (!l->IsPlaceholder && l->Part >= 0 && l->Part <= 2)
            Lists[l->Part].push_back(l.get());
}

void TxpCellInfo::AbsorbCell(TxpCellInfo &Other)
{
    for (auto &l : Other.Lessons)
        HeldLessons.push_back(std::move(l));
    for (auto &l : Other.HeldLessons)
        HeldLessons.push_back(std::move(l));
    // The moved-from entries are null, and the loops over lessons dereference every entry, so they
    // have to go.
    Other.Lessons.clear();
    Other.HeldLessons.clear();
}

std::unique_ptr<TLessonData> TxpCellInfo::TakeHeldLesson(qint32 Period)
{
    // Searched from the back, so the lesson held last wins when several share a period.
    for (auto it = HeldLessons.rbegin(); it != HeldLessons.rend(); ++it) {
        if ((*it)->Period == Period) {
            std::unique_ptr<TLessonData> lesson = std::move(*it);
            // The base of a reverse iterator lies one past its element, hence the extra step. For
            // a match at index 1, it.base() is index 2 and next(it).base() is index 1.
            HeldLessons.erase(std::next(it).base());
            return lesson;
        }
    }
    return nullptr;
}

void TxpCellInfo::ReleaseHeldLesson(TxpCellInfo &Target, qint32 Period)
{
    if (std::unique_ptr<TLessonData> lesson = TakeHeldLesson(Period))
        Target.Lessons.push_back(std::move(lesson));
}

void TxpCellInfo::PopExtraPeriod()
{
    if (!ExtraPeriods.empty())
        ExtraPeriods.pop_back();
}

void TxpCellInfo::Assign(const TxpCellInfo &Source)
{
    Clear();
    // Hours is worked out again from the copied lessons; the source's held lessons are not taken
    // over.
    for (const auto &l : Source.Lessons)
        CopyLesson(l->Tid, *l);
}

void TxpCellInfo::measurePart(const TLessonList &lessons, qint32 &width, qint32 &lines, qint32 *color,
                              QString *text) const
{
    QString partText;
    qint32 partColor = CellPartNoColor;
    width = 0;
    // An empty part has no width but still counts as one line, so in Draw and GetSize an empty
    // half keeps its row.
    lines = 1;
    if (!lessons.empty())
        PartText(lessons, partText, width, lines, partColor);
    if (color)
        *color = partColor;
    if (text)
        *text = partText;
}

QString TxpCellInfo::GetText() const
{
    TLessonList parts[3];
    SplitByPart(parts);
    QString texts[3];
    for (int p = 0; p < 3; ++p) {
        qint32 width = 0, lines = 1, color = CellPartNoColor;
        PartText(parts[p], texts[p], width, lines, color);
    }
    // Only the ends are trimmed: if the middle text is empty between two others, its blank line
    // stays.
    return xp::trim(texts[0] + QStringLiteral("\r\n") + texts[1] + QStringLiteral("\r\n") + texts[2]);
}

void TxpCellInfo::Draw(QPainter &canvas, const QRect &rect)
{
    // Remembered before the loop below changes the brush; parts without a colour of their own are
    // filled with it.
    const QColor plain = canvas.brush().color();
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    if (ActiveLessonCount() == 0)
        return;

    TLessonList parts[3];
    SplitByPart(parts);
    QString texts[3];
    qint32 widths[3] = {0, 0, 0};
    qint32 lines[3] = {1, 1, 1};
    qint32 colors[3] = {CellPartNoColor, CellPartNoColor, CellPartNoColor};
    for (int p = 0; p < 3; ++p)
        measurePart(parts[p], widths[p], lines[p], &colors[p], &texts[p]);

    // Right and Bottom as the window library counts them: one past the edge.
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    // Halves share the height by their line counts: 1 and 3 lines in a height of 80 put the border
    // 20 below the top.
    const int y = cellInfoSplit(top, bottom - top, lines[1], lines[1] + lines[2]);

    std::vector<std::pair<int, QRect>> areas;
    const bool whole = !parts[0].empty();
    const bool halves = !parts[1].empty() || !parts[2].empty();
    if (whole && halves) {
        const int x = cellInfoSplit(left, right - left, widths[0], widths[0] + std::max(widths[1], widths[2]));
        // QRect takes its second corner as inclusive, so the 1 taken off makes neighbouring areas
        // meet without overlapping.
        areas.push_back({0, QRect(QPoint(left, top), QPoint(x - 1, bottom - 1))});
        areas.push_back({1, QRect(QPoint(x, top), QPoint(right - 1, y - 1))});
        areas.push_back({2, QRect(QPoint(x, y), QPoint(right - 1, bottom - 1))});
    } else if (whole) {
        areas.push_back({0, rect});
    } else {
        // Both halves are drawn even if one is empty, so a lone lesson still shows which half it
        // belongs to.
        areas.push_back({1, QRect(QPoint(left, top), QPoint(right - 1, y - 1))});
        areas.push_back({2, QRect(QPoint(left, y), QPoint(right - 1, bottom - 1))});
    }
    // The pen already carries the font colour.
    if (areas.size() > 1)
        for (const auto &area : areas)
            canvas.drawRect(area.second.adjusted(0, 0, -1, -1));
    for (const auto &[part, area] : areas) {
        canvas.setBrush(colors[part] == CellPartNoColor ? plain : xp::tcolorToQColor(colors[part]));
        DrawCellDataText(canvas, area, texts[part]);
    }
}

std::pair<qint32, qint32> TxpCellInfo::GetSize() const
{
    if (Lessons.empty())
        return {1, 0};
    TLessonList parts[3];
    SplitByPart(parts);
    qint32 widths[3] = {0, 0, 0};
    qint32 lines[3] = {1, 1, 1};
    for (int p = 0; p < 3; ++p)
        measurePart(parts[p], widths[p], lines[p], nullptr, nullptr);
    return {std::max(lines[0], lines[1] + lines[2]), widths[0] + std::max(widths[1], widths[2])};
}
