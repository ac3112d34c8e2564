#pragma once

// The report centre's learner page: the learner filters with the inputs a
// few reports ask for, the chosen learners' data in tmpr_rpt_GR10_temp and
// the page's report variables.

#include "ReportStudentFilters.h"

#include <QStringList>

class QFrame;
class QLineEdit;
class TxpMemParamManager;

namespace xp {
class DateEdit;
}

class TReportSectionStudentsFrame : public TReportStudentFiltersFrame
{
    Q_OBJECT
public:
    explicit TReportSectionStudentsFrame(QWidget *Parent = nullptr);
    ~TReportSectionStudentsFrame() override;

    // Report 72: who gave the personal number, in two lines, and the date.
    QFrame *Panel3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr, *Panel6 = nullptr, *Panel7 = nullptr,
           *Panel8 = nullptr;
    QLabel *lblOrederNum = nullptr, *cxLabel1 = nullptr, *cxLabel2 = nullptr, *lblReportDate = nullptr;
    QLineEdit *edtOrderNum_1 = nullptr, *edtOrderNum_2 = nullptr;
    xp::DateEdit *edtReportDate = nullptr;
    // Report 74.
    QFrame *Panel11 = nullptr;
    QLabel *lblOGDR = nullptr;
    xp::DateEdit *edtOGDR = nullptr;
    // Report 79: nine captions and lines, a panel each (Panel12 … Panel29).
    QList<QFrame *> Panels79;
    QList<QLabel *> Labels79;
    QList<QLineEdit *> Edits79;

    // The names of the components shown for the current report.
    QStringList VisibleNames;

    void SetupForReport(int ReportNumber);
    // False (nothing run) without rows, or with OnlySelected without a
    // focused row.
    bool PrepareStudents(int ReportNumber, bool OnlySelected);
    void SetReportVariables(int ReportNumber, TxpMemParamManager &Variables);

    // The statement that makes the table for these learners' keys.
    static QString StudentsTableSql(const QString &IDs);

private:
    QFrame *taggedPanel(int Tag, const QString &Name, int Height);
};
