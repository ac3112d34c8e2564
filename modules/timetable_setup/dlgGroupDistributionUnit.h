#pragma once

// "Распределение занятия по подгруппам": the subgroups of a lesson's group
// for its discipline, each to be given one of the lesson's teachers and one
// of its rooms; the caller reads the ticked rows one after the other.

#include "VirtualStringTree.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QPushButton;

class TdlgGroupDistribution : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgGroupDistribution(QWidget *Owner = nullptr);
    ~TdlgGroupDistribution() override;

    struct TChoice
    {
        QString Text;
        qint32 Id = 0;
    };
    // One subgroup of the grid.
    struct TRow
    {
        qint32 Gid = 0;
        QString Name;
        qint32 Mid = 0;
        QString TeacherName;
        qint32 Rid = 0;
        QString RoomName;
        QString OwnTeachers;
        QString OwnRooms;
        std::vector<TChoice> Teachers;
        std::vector<TChoice> Rooms;
        bool Checked = false;
        QTreeWidgetItem *Item = nullptr;
    };

    // Set by the caller before Prepare.
    qint32 SchoolYearId = 0;
    qint32 OwnerGroupId = 0;
    qint32 CourseId = 0;

    TVirtualStringTree *Grid = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // Count: how many rows are to be ticked (the lesson's teachers); the
    // lesson's teacher and room ids as comma texts.
    void Prepare(int Count, const QString &Teachers, const QString &Rooms);
    // The next ticked row; false (texts emptied) after the last one.
    bool NextChecked(qint32 &SubgroupId, qint32 &TeacherId, qint32 &RoomId, QString &SubgroupName, QString &TeacherName,
                     QString &RoomName);

    int RowCount() const { return int(m_rows.size()); }
    const TRow &Row(int i) const { return *m_rows.at(size_t(i)); }
    int CheckedCount() const { return m_checked; }
    // The row's teacher (column 1) or room (column 2) becomes the choice at
    // Index of its list; -1 chooses none.
    void AcceptChoice(int RowIndex, int Column, int Index);

    QString GridGetText(int RowIndex, int Column) const;
    void GridFocusChanged(QTreeWidgetItem *Item, int Column);
    // Whether the row may take the new state.
    bool GridChecking(int RowIndex, bool Checked) const;
    void GridChecked(int RowIndex);
    void BitBtn1Click();

    void reject() override;

private:
    void buildUi();
    int rowOf(const QTreeWidgetItem *Item) const;
    void showRow(int RowIndex);

    std::vector<std::unique_ptr<TRow>> m_rows;
    int m_toTick = 0;
    int m_checked = 0;
    size_t m_next = 0;
};
