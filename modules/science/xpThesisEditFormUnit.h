#pragma once

// A final qualification work record: the school year, the graduating group
// and its final-attestation discipline; its learners with their topics,
// supervisors and the grade reached in that discipline.

#include "xpEditFormUnit.h"

#include <QHash>

class QLineEdit;
class QTabWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class TxpThesisEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpThesisEditForm(QObject *Owner = nullptr);
    ~TxpThesisEditForm() override;

    // --- components
    QTabWidget *pcMain = nullptr;
    QWidget *tsMain = nullptr, *tsStudents = nullptr;
    TcxComboBox *cbSchoolYear = nullptr, *cbGroup = nullptr, *cbCourse = nullptr;
    QLineEdit *edtTrainDir = nullptr;
    TcxTreeList *StudentsThesesGrid = nullptr;
    TcxTreeListColumn *colCheck = nullptr, *colStudent = nullptr, *colTeacher = nullptr, *colTheme = nullptr,
                      *colGrade = nullptr, *colStudentID = nullptr, *colTeacherID = nullptr;
    TAdvGlowButton *btnAdd = nullptr, *btnEditTeacher = nullptr, *btnDelete = nullptr;

    void OnDoShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadGroups();
    void LoadCourses();
    void ShowTrainingDirection();
    // True when no other record holds the chosen group and year; else the
    // warning naming them.
    bool CheckThesisUnique();
    void LoadStudents();
    void SaveStudents();
    // The learner ids of the grid joined with ","; "0" when none.
    QString StudentIDList() const;
    void LoadGrades();

    // The grid row of a learner; nullptr when not listed.
    TcxTreeListNode *StudentRow(qint32 Mid) const { return m_index.value(QString::number(Mid), nullptr); }

    // --- handlers
    void StudentsThesesGridLoaded();
    void cbSchoolYearcxComboBoxPropertiesChange();
    void cbGroupcxComboBoxPropertiesChange();
    void cbCoursecxComboBoxPropertiesChange();
    void btnAddClick();
    void btnDeleteClick();
    void btnEditTeacherClick();

private:
    void buildUi();
    qint32 keyOf(const QComboBox *Combo) const;
    void deleteRow(TcxTreeListNode *Row);
    QList<TcxTreeListNode *> markedRows() const;

    // Learner id (as text) -> grid row; the grid owns the rows.
    QHash<QString, TcxTreeListNode *> m_index;
};
