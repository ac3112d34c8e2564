#pragma once

// The program's filter-filling object of the report frames. It has no fields
// of its own; the program keeps exactly one (UniversalFilters()).
class TUniversalFilters
{
public:
    TUniversalFilters() = default;
    TUniversalFilters(const TUniversalFilters &) = delete;
    TUniversalFilters &operator=(const TUniversalFilters &) = delete;
};
