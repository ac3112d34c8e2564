#pragma once

// The rules of the new school year's group list that stand apart from its
// window: the new name a template gives, the date of the movements, and the
// marks of repeated new names and of old names that hold the course.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The name with, at the first position where the template has "#" and the
// name the old course's digit, the new course's digit; positions count UTF-8
// bytes, so only an ASCII digit is ever replaced.
QString ApplyGroupNameTemplate(const QString &Name, const QString &Template, int OldCourse, int NewCourse);

namespace xp::new_school_year {

// The day after a school year ending on EndDate the movements take:
// EndDate + 15 - its weekday (Monday 1 ... Sunday 7).
QDate MovementDate(const QDate &EndDate);
// For each name, whether an earlier or a later one equals it ignoring case.
QList<bool> RepeatedNames(const QStringList &Names);
// The old name holds the old course at the position of the template's first "#".
bool HoldsCourseDigit(const QString &OldName, const QString &Template, int OldCourse);

} // namespace xp::new_school_year
