#pragma once
// The full class journal of one group for a school year or a term: the page
// layout is computed here and left in ten temporary tables of the connection
// (tmp_journal_content, tmp_journal_pages, tmp_journal_rows, tmp_journal_cols,
// tmp_journal_dates, tmp_journal_absent, tmp_journal_grades,
// tmp_journal_transfer, tmp_journal_transfer_page, tmp_course_summary) that
// the stored template reads. No report variable is set here: the report
// centre sets them.
#include "DateUtils.h"

#include <QString>

class TJournalReport
{
public:
    TDateTime FStartDate = 0;
    TDateTime FEndDate = 0;
    int FTransferCount = 0;
    int FSchoolYear = 0;
    int FTermId = 0; // 0: the whole school year
    int FGroupId = 0;

    void Build();
    // Logs the script to "journal" and runs it; every changing statement goes here.
    void ExecScript(const QString &Script);
    void CreateTempTables();
    void FillTransfers();
    // Date pages of at most 22 columns: part 0 the lesson days, part 1 the
    // lessons of one course.
    void BuildDatePages(int Part, int CourseId);
    void FillTransferPages(int Part, int CourseId);
    // The results below are numbers of printed pages.
    int BuildPersonnelPages();
    int BuildCoursePages(int FirstPage);
    int BuildCourse(int CourseId);
    int BuildCourseGrades(int CourseId);
    void UpdateCourseAbsentCounts();
    void FillCourseSummary();

private:
    // The group filter of the timetable view with the named year column.
    QString scheduleFilter(const QString &Alias, const QString &YearColumn) const;
    int groupMoves(TDateTime From, TDateTime To) const;
    // Rows 1 to 30 of the page, with the learners of groupuser_period.
    QString pageRowsScript(int Part, int CourseId, int Page) const;
    void insertContent(int Part, int Num, int Level, const QString &Title, int PageStart, int PageEnd);
};

// Builds the journal tables for the school year, the term (0: the whole
// year) and the group. A failing statement raises to the caller; the tables
// filled before stay as they are.
void RunJournalReport(int SchoolYear, int TermId, int GroupId);
