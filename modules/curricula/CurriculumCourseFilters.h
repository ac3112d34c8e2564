#pragma once

// The owner of a new curriculum module that hands over its curriculum and
// course filters (the list of discipline programmes implements it).

#include <QtGlobal>

class ICurriculumCourseFilters
{
public:
    virtual ~ICurriculumCourseFilters() = default;
    virtual qint32 CurriculumFilterKey() const = 0;
    virtual qint32 CourseFilterKey() const = 0;
};
