#pragma once

#include "xpFormUnit.h"
#include "xpSchedulePlannerDiagnosisUnit.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// The restrictions that clash, one line each, grouped by kind. It informs,
// asks whether to run the planner anyway, or whether to save the plan anyway.
class TxpSchedulePlannerClashReportForm : public TxpForm
{
    Q_OBJECT
public:
    enum class TMode { Inform, AskRun, AskSave };

    // The model must outlive the form; names are read here, one query per kind.
    TxpSchedulePlannerClashReportForm(QObject *Owner, const TxpSchedulePlannerInitial &Model,
                                      std::vector<TxpSchedulePlannerFinding> Findings, bool Streams, TMode Mode);

    QLabel *HeaderLabel = nullptr;
    QListWidget *FindingsList = nullptr;
    QPushButton *CopyButton = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The user chose to go on (run or save); Inform has only the close.
    bool Confirmed = false;

    QStringList Lines() const { return m_lines; }
    void CopyButtonClick();
    void OkButtonClick();
    void CancelButtonClick();

    // Shows the findings modally in the mode; true when the user chose to go on.
    static bool Ask(QObject *Owner, const TxpSchedulePlannerInitial &Model,
                    const std::vector<TxpSchedulePlannerFinding> &Findings, bool Streams, TMode Mode);

private:
    void buildUi();
    void readNames();
    void buildLines();
    QString taskText(int Row) const;
    QString courseText(int CourseId) const;
    QString workText(int Work) const;
    QString themeText(const TxpScedulePlannerInitialWorkTheme *Theme) const;
    QString slotText(int Slot) const;
    QString refusalText(const TxpSchedulePlannerRefusalCount &Count) const;

    const TxpSchedulePlannerInitial &m_model;
    std::vector<TxpSchedulePlannerFinding> m_findings;
    bool m_streams;
    TMode m_mode;
    QStringList m_lines;
    std::map<int, QString> m_groups, m_streamNames, m_teachers, m_rooms, m_courses, m_kinds;
};
