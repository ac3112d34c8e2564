#pragma once

// "Сравнение часов по РПД и в расписании": for one group, discipline and
// term, the hours by lesson type each approved work programme plans against
// the hours of the group's lessons of the discipline in the timetable (the
// editor's unsaved work table included), with the term's attestation.

#include "xpFormUnit.h"

#include <QString>
#include <QVector>

class QLabel;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;

class TxpCurriculumCourseScheduleForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumCourseScheduleForm(QObject *Owner = nullptr);

    // A work programme's hours of a row.
    struct TCell
    {
        qint32 Id = 0;
        double Hours = 0;
    };
    struct TNodeData
    {
        bool Section = false;
        bool Attestation = false;
        qint32 TypeId = 0;
        QString Name;
        double Schedule = 0;
        // By column index, grown on demand.
        QVector<TCell> Cells;
    };

    // --- inputs
    qint32 GroupId = 0;
    qint32 CourseId = 0;
    qint32 TermId = 0;
    // The term ordinal of the curriculum, found at show.
    qint32 TermOrdinal = 0;

    // --- components
    QLabel *lGroup = nullptr;
    QLabel *lYear = nullptr;
    QLabel *lTerm = nullptr;
    QLabel *lCurriculum = nullptr;
    QLabel *lCourse = nullptr;
    TVirtualStringTree *Grid = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    void FormShow() override;
    void FormClose();
    void CloseButtonClick();

    void ShowComparison();
    void FillHeader();
    void BuildTempTables();
    // False when no work programme gave a column.
    bool AddWorkProgrammeColumns();
    void BuildTree();
    void FillScheduleHours();
    void SumChildren();

    static TNodeData *NodeData(QTreeWidgetItem *Node);

protected:
    void done(int r) override;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *Parent, bool Section, const QString &Name);
    QTreeWidgetItem *findTypeNode(qint32 TypeId) const;
    int columnOf(qint32 WorkProgramme) const;
    void styleNode(QTreeWidgetItem *Node);
    void gridGetText(QTreeWidgetItem *Node, int Column, QString &Text) const;
    QString approvedDetails() const;
    QTreeWidgetItem *m_other = nullptr;
};
