#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// What a value of the grade reference is.
struct TGradeFlags
{
    bool IsGrade = false;
    bool AbsentSign = false;
    bool PositiveGrade = false;
};

// The grade reference (schedule_grades_values) in the order it was read,
// duplicates kept; lookups ignore letter case.
class TGradeList
{
public:
    // Empty; Load fills it from the reference table.
    TGradeList() = default;
    ~TGradeList() = default;
    TGradeList(const TGradeList &) = delete;
    TGradeList &operator=(const TGradeList &) = delete;

    // Reads every row of the reference through the data module.
    void Load();
    // Appends one value (the loader's and the tests' way in).
    void Add(const QString &Value, const TGradeFlags &Flags);
    void Clear();

    int Count() const { return int(m_items.size()); }
    const QString &Strings(int Index) const { return m_items[size_t(Index)].first; }
    // -1 when no value equals the text ignoring case.
    int IndexOf(const QString &Text) const;

    // nullptr when the text is no reference value.
    const TGradeFlags *GetGradeFlags(const QString &Value) const;
    // The stored text of the value equal to the text ignoring case, else "".
    QString NormalizeValue(const QString &Text) const;
    // Cuts the text into reference values, grouped by value (longest
    // values first); true when nothing of the text is left over.
    bool SplitGrades(const QString &Text, std::vector<std::pair<QString, const TGradeFlags *>> &Out) const;
    static bool AllAreGrades(const std::vector<std::pair<QString, const TGradeFlags *>> &Values);
    // One absence mark, or any number of grades written together.
    bool IsValidGradeText(const QString &Text) const;
    // Both texts absence marks, or neither (a text outside the reference is none).
    bool SameAbsenceKind(const QString &OldText, const QString &NewText) const;
    bool IsPositiveGrade(const QString &Value) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TGradeFlags>>> m_items;
};
