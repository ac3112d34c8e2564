#pragma once

// The caption lines over the views of one group's discipline in a term:
// group, year, term, curriculum and discipline, each its caption followed by
// the value once filled.

#include <QtGlobal>

class QLabel;
class QVBoxLayout;
class QWidget;

struct TGroupCourseHeader
{
    QLabel *Group = nullptr;
    QLabel *Year = nullptr;
    QLabel *Term = nullptr;
    QLabel *Curriculum = nullptr;
    QLabel *Course = nullptr;
};

// The five labels, one a line, into Root.
TGroupCourseHeader BuildGroupCourseHeader(QWidget *Parent, QVBoxLayout *Root);
// Appends the values; nothing when the group has no such term.
void FillGroupCourseHeader(const TGroupCourseHeader &Header, qint32 GroupId, qint32 TermId, qint32 CourseId);
