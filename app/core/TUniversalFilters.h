#pragma once

#include <QString>

class QObject;
class TStringList;

// What a filter fill writes into: a combo box, a check combo box, a string
// list, or an object of another class (left alone). The core does not link
// the controls, so a check combo box is told from a plain combo box by its
// Qt class name (TcxCheckComboBox and classes derived from it).
class TFillTarget
{
public:
    TFillTarget(QObject *Object)
        : m_object(Object)
    {
    }
    TFillTarget(TStringList *Items)
        : m_items(Items)
    {
    }

    QObject *Object() const { return m_object; }
    TStringList *Items() const { return m_items; }

private:
    QObject *m_object = nullptr;
    TStringList *m_items = nullptr;
};

// One fill request: the query's rows (key, text) into the target, "Все" (0)
// first with AddAll, "Нет" (-1) last with AddNone.
class TFillItemsMachine
{
public:
    TFillItemsMachine(const QString &SQL, const TFillTarget &Target, bool AddAll, bool AddNone);

    // Fills the target through the data module; a combo box gets its first
    // item chosen, also when the data module kept its items (same query).
    // A failure shows "Ошибка заполнения фильтра. " and its message and goes
    // no further; the answer is false then, and for a target of another class.
    bool Execute();

    QString SQL;
    TFillTarget Target;
    bool AddAll = false;
    bool AddNone = false;
};

// The program's filter-filling object of the report frames. It has no fields
// of its own; the program keeps exactly one (UniversalFilters()). Every
// builder answers true when the target was filled (see TFillItemsMachine).
class TUniversalFilters
{
public:
    TUniversalFilters() = default;
    TUniversalFilters(const TUniversalFilters &) = delete;
    TUniversalFilters &operator=(const TUniversalFilters &) = delete;

    // The main school years, newest first.
    bool FillSchoolYears(const TFillTarget &Target, bool AddAll = false, bool AddNone = false);

    // The main school year holding the server's present moment, else the
    // ended one begun last, else 0. A non-integer answer raises.
    int CurrentSchoolYear();

    // The terms of the school year ("title (begin-end)"), ordered by their
    // begin date; every term for 0 or -1.
    bool FillTerms(const TFillTarget &Target, int SchoolYear, bool AddAll = false, bool AddNone = false);
    // The courses (years of study) by number.
    bool FillCourses(const TFillTarget &Target, bool AddAll = false, bool AddNone = false);
    // The active faculties (all with the institution's showhidendivisions),
    // by their short name's leading number, then its rest.
    bool FillFaculties(const TFillTarget &Target, bool AddAll = false, bool AddNone = false);
    // The same for the cathedras.
    bool FillCathedras(const TFillTarget &Target, bool AddAll = false, bool AddNone = false);
    // The study groups of a faculty (-1 or 0: all): with a school year (> 0)
    // as they were named in it, of the course when Course > 0; without one
    // the current groups not graduated, whatever the course.
    bool FillGroups(const TFillTarget &Target, int SchoolYear, int Course, int Faculty, bool AddAll = false,
                    bool AddNone = false);

    // The queries of the builders.
    static QString TermsSql(int SchoolYear);
    static QString FacultiesSql(bool ShowHidden);
    static QString CathedrasSql(bool ShowHidden);
    static QString GroupsSql(int SchoolYear, int Course, int Faculty);
};
