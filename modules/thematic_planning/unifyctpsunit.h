#pragma once

// The study schemes of two stream plans as the unification compares and
// folds them: lessons by position, their group rows and their theme links.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class TLessons;

class TSubLesson
{
public:
    int Id = 0;
    QString Groups;
    QVector<int> Rooms;
    QVector<int> Teachers;
    TSubLesson *Partner = nullptr;

    QString TeachersText() const;
    QString RoomsText() const;
};

class TThemeLink
{
public:
    int Id = 0;
    int Course = 0;
    int Cid = 0;
    int Theme = 0;
    int Lesson = 0;
    TThemeLink *Partner = nullptr;
};

class TLesson
{
public:
    explicit TLesson(TLessons *Owner) : Owner(Owner) {}

    std::vector<std::unique_ptr<TSubLesson>> SubLessons;
    std::vector<std::unique_ptr<TThemeLink>> ThemeLinks;
    TLessons *Owner = nullptr;
    TLesson *Partner = nullptr;
    int Id = 0;
    int Kind = 0;
    int Group = 0;
    float Hours = 0;
    float LessonHours = 0;
    int Works = 0;
    bool CheckedWork = false;

    // Reads the group rows and the theme links of the item.
    void Load();
    // Compares the merged lesson Other with this kept one (tmp_themes holds
    // the theme pairs met so far); true with the partners recorded.
    bool Match(TLesson &Other, QString &Reason);
    // The statements that fold Other into this lesson.
    void AddMergeStatements(const TLesson &Other, QStringList &Statements) const;
};

class TLessons
{
public:
    int Plan = 0;
    int Cid = 0;
    std::vector<std::unique_ptr<TLesson>> Lessons;

    void LoadFromPlan(int Plan);
    bool IsCompatible(TLessons &Other, QString &Reason);
};
