#pragma once

// The format of the hours of a curriculum, a working programme and a
// thematic plan: a marker (curriculum.lazarus_version, curriculum_course.version,
// course_tema_plan.ver) equal to this keeps them by the lesson classes of the
// programme; NULL or another value marks the old thirteen lesson types.
constexpr int CurriculumFormatVersion = 2;

// The conversion of one object to the current format; the lists of working
// programmes and thematic plans call them. True when the object was converted
// (the quiet ones always, an error propagates).
bool UpgradeCurriculum(int CurriculumId);
bool UpgradeWorkProgram(int WorkProgramId);
bool UpgradeWorkProgramQuiet(int WorkProgramId);
bool UpgradeTemaPlan(int TemaPlanId);
bool UpgradeTemaPlanQuiet(int TemaPlanId);
