#pragma once

// Gives the weekly timetable editor and the study scheme of a group's
// thematic plan the discipline structure form as the picker of a topic.
void registerCourseStructureTopicPicker();
// The study scheme's picker alone.
void registerThematicPlanTopicPicker();
