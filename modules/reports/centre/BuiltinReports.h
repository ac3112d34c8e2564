#pragma once
// The report centre's own reports: one constant row per report number, its
// name (the key of the report everywhere: xp_report, the rights of
// "Отчётность", the frames and the signing settings), the page that follows
// the report list, and the parameter elements the parameter page shows.

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

// Elements 0..111; element n is bit n mod 8 of byte n div 8.
struct TReportParamSet
{
    static constexpr int ElementCount = 112;
    std::array<std::uint8_t, ElementCount / 8> Bytes{};

    constexpr TReportParamSet() = default;
    constexpr TReportParamSet(std::initializer_list<int> Elements)
    {
        for (const int e : Elements)
            Bytes[std::size_t(e / 8)] |= std::uint8_t(1u << (e % 8));
    }
    constexpr bool Contains(int Element) const
    {
        return Element >= 0 && Element < ElementCount && (Bytes[std::size_t(Element / 8)] >> (Element % 8) & 1u) != 0;
    }
    constexpr bool IsEmpty() const
    {
        for (const std::uint8_t b : Bytes)
            if (b != 0)
                return false;
        return true;
    }
};

struct TBuiltinReport
{
    // UTF-8.
    const char *Name;
    std::int32_t Page;
    TReportParamSet Params;
};

inline constexpr int BuiltinReportCount = 161;
// Indexed by the report number.
extern const std::array<TBuiltinReport, BuiltinReportCount> BuiltinReports;

// The page indexes of the report centre's page control.
enum TReportCentrePage : int {
    ReportsPageIndex = 0,
    ParamsPageIndex = 1,
    PodpisPageIndex = 2,
    Report63PageIndex = 3,
    StudentFiltersPageIndex = 4,
    SportsPageIndex = 5,
    UniversalFramesPageIndex = 6,
};

// The name of a report number; empty outside 0..160.
QString BuiltinReportName(int ReportNo);
// The first row whose name equals Name exactly (letter case counts); -1 when none.
int FindBuiltinReport(const QString &Name);
// Whether the report's row has the element; false for no report.
bool BuiltinReportHas(int ReportNo, int Element);
