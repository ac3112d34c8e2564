#pragma once

// The built-in name tables the demonstration generator draws from. Their
// sizes are part of the seeded draws: Random(SurnameCount) and the like.

namespace demo_names {

struct TDemoSurname
{
    const char *Male;
    const char *Female;
};

struct TDemoMaleName
{
    const char *Name;
    const char *MalePatronymic;
    const char *FemalePatronymic;
};

struct TDemoDisciplineName
{
    const char *Title;
    // Kept with the title; the generator makes its own abbreviation.
    const char *Abbreviation;
};

constexpr int SurnameCount = 503;
constexpr int FemaleNameCount = 90;
constexpr int MaleNameCount = 71;
constexpr int CityCount = 168;
// A "#" in a street stands for a random digit.
constexpr int StreetCount = 471;
constexpr int TeacherPositionCount = 3;
constexpr int OtherPositionCount = 15;
constexpr int DisciplineACount = 583;
constexpr int DisciplineBCount = 495;
constexpr int SpecialityCount = 363;

extern const TDemoSurname Surnames[SurnameCount];
extern const char *const FemaleFirstNames[FemaleNameCount];
extern const TDemoMaleName MaleFirstNames[MaleNameCount];
extern const char *const Cities[CityCount];
extern const char *const Streets[StreetCount];
extern const char *const TeacherPositions[TeacherPositionCount];
extern const char *const OtherPositions[OtherPositionCount];
extern const TDemoDisciplineName DisciplinesA[DisciplineACount];
extern const char *const DisciplinesB[DisciplineBCount];
extern const char *const Specialities[SpecialityCount];

} // namespace demo_names
