#pragma once

// The learners of the report centre's learner page: status, faculty,
// cathedra, course, group or school year filters over a grid of learners,
// and the keys of the ones to print for.

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TcxTreeList;
class TcxTreeListColumn;

class TReportStudentFiltersFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TReportStudentFiltersFrame(QWidget *Parent = nullptr);
    ~TReportStudentFiltersFrame() override;

    // The input panels of the reports go here (the learner page's frame).
    QGroupBox *Filters = nullptr;
    // 0 current learners, 1 expelled, 2 graduates.
    QComboBox *edtStatus = nullptr;
    QPushButton *btnUpdate = nullptr;
    QWidget *pAddedFilters = nullptr;
    QLabel *lblFacults = nullptr, *lblPulpit = nullptr, *lblCourse = nullptr, *lblGroup = nullptr,
           *lblStudyYear = nullptr;
    QComboBox *edtFacults = nullptr, *edtPulpit = nullptr, *edtCourse = nullptr, *edtGroup = nullptr,
              *edtStudyYear = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *colStudentId = nullptr, *colStudentFIO = nullptr, *colStudentGroup = nullptr,
                      *colStudentCourse = nullptr, *colStudentFaculty = nullptr, *colStudentPulpit = nullptr,
                      *colStudentOrder = nullptr;

    void edtStatusChange();
    void edtFacultsClick();
    void edtPulpitClick();
    void edtCourseClick();
    void btnUpdateClick();
    void GridLoaded();

    void LoadStudents();
    void BuildStudentSQL(QString &SQL, int Status);
    // The grid's learner keys, comma-joined; only the focused one with
    // OnlySelected. A failure tells "Не выбраны параметры!" and ends the
    // calling action silently (EAbort).
    void GetStudentIDs(QString &IDs, bool OnlySelected);
    bool HasSelection() const;
    bool HasRows() const;

    // The key of a filter's chosen item; 0 while "Все" (the first) is chosen.
    static qint64 FilterKey(const QComboBox *Filter);

private:
    void fillFilter(QComboBox *Filter, const QString &SQL);
    void fillCourses();
    void fillGroups();
    // The chosen cathedra, else the chosen faculty, as a condition.
    QString divisionCondition(const QString &FacultyField) const;
};
