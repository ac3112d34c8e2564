#pragma once

// "Сравнение часов по УП и в расписании": for one group and term, the hours
// the curriculum gives each discipline against the hours of its lessons in
// the timetable (the editor's unsaved work table included), and the
// disciplines of the timetable the curriculum lacks.

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

class QLineEdit;
class QRadioButton;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;

class TxpCurriculumScheduleForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumScheduleForm(QObject *Owner = nullptr);

    // A row of the tree: a discipline, or a section (kind 0, discipline 0,
    // hours -1).
    struct TNodeData
    {
        qint32 Cid = 0;
        QString Title;
        double CurriculumHours = -1;
        double ScheduleHours = -1;
        int Kind = 0;
    };
    static TNodeData *NodeData(QTreeWidgetItem *Node);

    // --- inputs
    qint32 GroupId = 0;
    QDate Date;
    QDate WeekStart;
    QDate WeekEnd;

    // --- components
    QLineEdit *cxGroup = nullptr;
    QLineEdit *cxSemester = nullptr;
    QLineEdit *cxCurriculum = nullptr;
    QRadioButton *rbSemester1 = nullptr;
    QRadioButton *rbSemester2 = nullptr;
    TVirtualStringTree *Grid = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *bRPD = nullptr;
    TAdvGlowButton *bTP = nullptr;

    void ShowGroupTerm();
    void LoadComparison();
    void RefreshButtonClick();
    void CancelButtonClick();
    void GridSelectionChanged();
    void bRPDClick();
    void bTPClick();
    // The group's term at the comparison date, 0 when none.
    qint32 ComparisonTerm() const;

    // The kind of a row (0 a section) and its discipline.
    static int RowKind(const QTreeWidgetItem *Item);
    static qint32 RowCourse(const QTreeWidgetItem *Item);

private:
    QString termName(const QDate &At) const;
    QDate comparisonDate() const;
    void addRow(int Kind, qint32 Course, const QString &Title, double Curriculum, double Schedule);
};
