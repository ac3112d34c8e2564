#pragma once
// The frame of report 83, the backs of photo cards: a checkable list of the
// learners of a school year or the applicants of an intake, filtered by
// group; the checked persons are printed at the chosen photo size.

#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "rptFrameUnit.h"

#include <QStringList>

class QTimer;

// One row of the list: learners carry mid and gid, applicants xp_key and
// the group number.
struct TReport83Row
{
    int Id = 0;
    int Group = 0;
    QString FullName;
    QString GroupName;
    QString Course;
};

class TReport83Frame : public TReportFrame
{
    Q_OBJECT
public:
    // The list's content.
    enum TMode { rmLearners = 0, rmApplicants = 1 };

    TReport83Frame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);

    TcxComboBox *cxMode = nullptr;
    TcxLabel *lYears = nullptr;
    TcxComboBox *cxYears = nullptr;
    TcxLabel *lGroups = nullptr;
    TcxComboBox *cxGroups = nullptr;
    TcxLabel *lSize = nullptr;
    TcxComboBox *cxSize = nullptr;
    TVirtualStringTree *Grid = nullptr;

    int CurrentSchoolYear = 0;
    int CurrentAdmissionYear = 0;
    QString SearchText;
    QStringList CheckedIds;
    // Created stopped; a test may shorten their intervals.
    QTimer *ModeTimer = nullptr;
    QTimer *YearTimer = nullptr;
    QTimer *SearchTimer = nullptr;

    void Init(int AReportNumber) override;
    void UpdateReadyState() override;
    // The variable "PhotoHeight" and xp_fill_report_83 for the checked rows.
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;
    bool CanShowReport() override;

    void cxModeChange();
    void cxYearsChange();
    void ModeTimerTimer();
    void YearTimerTimer();
    void SearchTimerTimer();
    void cxGroupsChange();
    void FillYears(int Mode);
    void FillGroups(int Mode, int Year);
    void LoadList(int Mode, int Year);
    void UpdateCourseColumn();
    void CollectCheckedIds();
    void GridHeaderClick(int Column);
    // Ctrl+A and the type-ahead search; true when the key was used.
    bool GridKeyPress(QKeyEvent *Event);

    int Mode() const;
    static TReport83Row *Row(PVirtualNode Node);
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortDirection() const { return m_sortOrder; }

private:
    void sortList();
    void typeAhead(const QString &Chars);
    int chosenYear() const;

    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

void RegisterReport83Frame();
