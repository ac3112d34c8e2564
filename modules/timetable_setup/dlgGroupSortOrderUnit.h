#pragma once

// The user's own order of the groups of a school year in the weekly
// timetable editor, course by course.

#include <QDialog>
#include <QString>

#include <vector>

class QListWidget;
class QPushButton;

class TdlgGroupSortOrder : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgGroupSortOrder(QWidget *Owner = nullptr);
    ~TdlgGroupSortOrder() override;

    // A course heading has GroupId 0.
    struct TItem
    {
        int Course = 0;
        int GroupId = 0;
        QString Text;
        int DefaultPos = 0;
        int CurrentPos = 0;
    };

    QListWidget *lstGroups = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnDown = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

    // CourseFilter 0: every course; else a course value + 1.
    void Load(int SchoolYearId, int CourseFilter);
    const std::vector<TItem> &Items() const { return m_items; }

    void lstGroupsClick();
    void btnUpClick();
    void btnDownClick();
    void btnSaveClick();
    void btnCancelClick();

private:
    void buildUi();
    void fillList(int Selected);
    void updateButtons();
    void moveSelected(int Delta);
    bool sameCourseGroup(int Index, int Course) const;

    std::vector<TItem> m_items;
    int m_schoolYear = 0;
    int m_courseFilter = 0;
};
