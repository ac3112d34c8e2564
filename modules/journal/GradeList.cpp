/*
 * Keeps the reference of journal values in memory and answers whether a typed journal text is made
 * of them. Load, or Add directly, fills m_items, and the lookups all go through IndexOf, so they
 * agree on which entry a text stands for. SplitGrades cuts a text into entries, and
 * IsValidGradeText judges the pieces by their flags. Pointers to flags that the methods hand out
 * belong to the list and end with Clear, which Load calls first.
 */
#include "GradeList.h"

#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <algorithm>

namespace {

// Characters, not UTF-16 units: a value outside the BMP counts once.
qsizetype charLength(const QString &s)
{
    return s.toUcs4().size();
}

// A missing column or a null counts as false. A value that is no real boolean is read as text:
// "0", "f", "false" and blank are false, anything else is true.
bool fieldBool(TBufDataset &ds, const char *name)
{
    TField *f = ds.FindField(QString::fromLatin1(name));
    if (!f || f->IsNull())
        return false;
    const QVariant v = f->AsVariant();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    return !(s.isEmpty() || s == u"0" || s == u"false" || s == u"f");
}

} // namespace

void TGradeList::Load()
{
    Clear();
    // Ordered by key so that values of equal length always split the same way.
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(QStringLiteral(
        "select value, isgrade, absent_sign, (positive_grade IS TRUE) AS positive_grade "
        "from schedule_grades_values order by valid"));
    for (q->First(); !q->Eof(); q->Next()) {
        TField *v = q->FindField(u"value");
        TGradeFlags flags;
        flags.IsGrade = fieldBool(*q, "isgrade");
        flags.AbsentSign = fieldBool(*q, "absent_sign");
        flags.PositiveGrade = fieldBool(*q, "positive_grade");
        Add(v && !v->IsNull() ? v->AsString() : QString(), flags);
    }
}

void TGradeList::Add(const QString &Value, const TGradeFlags &Flags)
{
    // The flags live on the heap, so pointers from GetGradeFlags stay valid while the vector
    // grows.
    m_items.emplace_back(Value, std::make_unique<TGradeFlags>(Flags));
}

void TGradeList::Clear()
{
    m_items.clear();
}

int TGradeList::IndexOf(const QString &Text) const
{
    // With duplicates the first entry wins, so its flags and spelling apply to all of them.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(Text, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TGradeFlags *TGradeList::GetGradeFlags(const QString &Value) const
{
    const int i = IndexOf(Value);
    return i < 0 ? nullptr : m_items[size_t(i)].second.get();
}

QString TGradeList::NormalizeValue(const QString &Text) const
{
    const int i = IndexOf(Text);
    return i < 0 ? QString() : m_items[size_t(i)].first;
}

// Out is appended to, not cleared, and holds the pieces found so far even when the result is
// false. Matching here respects letter case, unlike IndexOf.
bool TGradeList::SplitGrades(const QString &Text, std::vector<std::pair<QString, const TGradeFlags *>> &Out) const
{
    QStringList work;
    for (const auto &item : m_items)
        work << item.first;
    // Longest first; equal lengths keep the reference's order.
    std::stable_sort(work.begin(), work.end(),
                     [](const QString &a, const QString &b) { return charLength(a) > charLength(b); });
    QString rest = Text;
    if (work.isEmpty())
        return rest.isEmpty();
    // Taking a value out can join its neighbours into another one. With the values "ab" and "c",
    // the text "acb" loses "c" in the first pass and "ab" in the second. Another pass runs only if
    // the last value of the order was found, so each repeat follows a shortened text and the loop
    // ends.
    for (;;) {
        bool lastOccurred = false;
        for (qsizetype w = 0; w < work.size(); ++w) {
            const QString &v = work[w];
            bool occurred = false;
            // An empty value occurs everywhere and would never be used up.
            while (!v.isEmpty()) {
                const qsizetype at = rest.indexOf(v, 0, Qt::CaseSensitive);
                if (at < 0)
                    break;
                const int i = IndexOf(v);
                Out.emplace_back(m_items[size_t(i)].first, m_items[size_t(i)].second.get());
                rest.remove(at, v.size());
                occurred = true;
            }
            if (w == work.size() - 1)
                lastOccurred = occurred;
        }
        if (rest.isEmpty() || !lastOccurred)
            break;
    }
    return rest.isEmpty();
}

bool TGradeList::AllAreGrades(const std::vector<std::pair<QString, const TGradeFlags *>> &Values)
{
    // An empty list gives true.
    return std::all_of(Values.begin(), Values.end(),
                       [](const auto &v) { return v.second && v.second->IsGrade; });
}

bool TGradeList::IsValidGradeText(const QString &Text) const
{
    if (Text.isEmpty())
        return true;
    std::vector<std::pair<QString, const TGradeFlags *>> found;
    if (!SplitGrades(Text, found))
        return false;
    // A single value passes whatever its flags, so an absence mark may stand alone; two or more
    // must all be grades.
    if (found.size() == 1)
        return IndexOf(found.front().first) >= 0;
    return AllAreGrades(found);
}

bool TGradeList::SameAbsenceKind(const QString &OldText, const QString &NewText) const
{
    const TGradeFlags *o = GetGradeFlags(OldText);
    const TGradeFlags *n = GetGradeFlags(NewText);
    return (o && o->AbsentSign) == (n && n->AbsentSign);
}

bool TGradeList::IsPositiveGrade(const QString &Value) const
{
    const TGradeFlags *f = GetGradeFlags(Value);
    return f && f->IsGrade && f->PositiveGrade;
}
