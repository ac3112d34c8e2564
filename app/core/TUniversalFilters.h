#pragma once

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
};
