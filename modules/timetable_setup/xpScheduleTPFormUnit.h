#pragma once

// "Выписка занятий из расписания по учебной группе и дисциплине": the items
// of each thematic plan of a group's discipline in a term with the lessons
// of the timetable that give them (the editor's open week included), and
// the lessons that match no item.

#include "xpFormUnit.h"

#include <QDate>
#include <QString>
#include <QVector>

class QLabel;
class QTabBar;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;

class TxpScheduleTPForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpScheduleTPForm(QObject *Owner = nullptr);

    struct TNodeData
    {
        bool Section = false;
        qint32 PlanId = 0;
        qint32 TypeId = 0;
        QString TitleIndex;
        QString Tema;
        qint32 Number = 0;
        QString TypeName;
        double PlanHours = 0;
        double ScheduleHours = 0;
        qint32 Oid = 0;
        QString Dates;
        QString Teachers;
        QString Rooms;
    };

    // --- inputs
    qint32 GroupId = 0;
    qint32 TermId = 0;
    qint32 CourseId = 0;
    QDate WeekStart;

    // Set by LoadPlans when the discipline has no thematic plan.
    bool NoPlan = false;
    // The plan of each tab, in tab order.
    QVector<qint32> PlanIds;

    // --- components
    QLabel *lGroup = nullptr;
    QLabel *lYear = nullptr;
    QLabel *lTerm = nullptr;
    QLabel *lCurriculum = nullptr;
    QLabel *lCourse = nullptr;
    QTabBar *tcTP = nullptr;
    TVirtualStringTree *Grid = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormClose();
    void CancelButtonClick();
    void tcTPChange();

    void LoadPlans();
    void LoadPlan(qint32 PlanId);
    void FillHeader();

    static TNodeData *NodeData(QTreeWidgetItem *Node);

protected:
    void done(int r) override;

private:
    QTreeWidgetItem *addSection(const QString &Caption);
    void gridGetText(QTreeWidgetItem *Node, int Column, QString &Text) const;
    bool m_loading = false;
};
