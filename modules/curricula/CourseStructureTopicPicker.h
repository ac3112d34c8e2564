#pragma once

// Gives the weekly timetable editor the discipline structure form as the
// picker of a lesson's topic.
void registerCourseStructureTopicPicker();
