#pragma once

// The hours per lesson kind of a stream's programme: the old hour columns of
// the programme's rows for versions 0 and 1, the table of hours per kind for
// every other version.

#include <QString>

struct THourColumnKind
{
    const char *Column;
    int Kind;
};

// The old hour columns of curriculum_course_details and the kind each counts.
extern const THourColumnKind HourColumnKinds[9];

// A table expression (id_curriculum_course_details, typeid, hours).
QString StreamHoursSource(int Version, int Programme);
// The same, reading the programme's version first.
QString StreamHoursSourceFor(int Programme);
