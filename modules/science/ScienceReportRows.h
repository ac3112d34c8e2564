#pragma once

// The rows of the science report's table sections II, IV and V as the record
// form keeps them and their dialogs edit them. A key of 0 marks a row that
// is not yet in its table.

#include <QString>

struct TScienceReportResultRec
{
    qint32 Key = 0;
    qint32 num = 0;
    QString title, results, estimation, labor_plan, labor_fact;
};

struct TScienceReportForumRec
{
    qint32 Key = 0;
    qint32 num = 0;
    QString title, place, tema, goal, members, orators, results, labor_fact;
};

struct TScienceReportTrainingRec
{
    qint32 Key = 0;
    QString place, title, goal, results, members, period, labor_fact, description, estimation;
};
