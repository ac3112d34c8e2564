#pragma once

#include <QString>

class QComboBox;
class TStringList;

// The program's filter-filling object of the report frames. It has no fields
// of its own; the program keeps exactly one (UniversalFilters()).
class TUniversalFilters
{
public:
    TUniversalFilters() = default;
    TUniversalFilters(const TUniversalFilters &) = delete;
    TUniversalFilters &operator=(const TUniversalFilters &) = delete;

    // The main school years, newest first, the key as each item's object;
    // AddAll puts "Все" (0) first, AddNone "Нет" (-1) last. A combo box gets
    // its first item chosen. False when the list could not be filled: the
    // error box has then told why.
    bool FillSchoolYears(QComboBox *Target, bool AddAll = false, bool AddNone = false);
    bool FillSchoolYears(TStringList *Target, bool AddAll = false, bool AddNone = false);

    // The main school year holding the server's present moment, else the
    // ended one begun last, else 0. A non-integer answer raises.
    int CurrentSchoolYear();

    // The terms of the school year ("title (begin-end)", the key as each
    // item's object), ordered by their begin date; every term for 0 or -1.
    // A combo box gets its first item chosen. False after a failure, as for
    // the school years.
    bool FillTerms(QComboBox *Target, int SchoolYear, bool AddAll = false, bool AddNone = false);
    bool FillTerms(TStringList *Target, int SchoolYear, bool AddAll = false, bool AddNone = false);

    // The query of FillTerms for the school year.
    static QString TermsSql(int SchoolYear);
};
