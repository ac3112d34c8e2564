#pragma once

#include "xpEditFormUnit.h"

class QCheckBox;
class TAdvGlowButton;
class TcxComboBox;
class TcxDateEdit;
class TcxTextEdit;
class TqdmButtonEdit;

// One transferred or initial final grade of a learner in the personal file's
// working copy of his grades (tmp_pfg of the opener's connection). The
// opener sets the learner, the record key and, for a new grade, the
// discipline and semester of the cell, then reads the grade back.
class TStartGradeEditForm : public TxpEditForm
{
    Q_OBJECT
    Q_PROPERTY(QString Grade READ Grade)
    Q_PROPERTY(bool ToDiplom READ ToDiplom)
    Q_PROPERTY(int Semester READ Semester)
    Q_PROPERTY(int CourseId READ CourseId)
public:
    explicit TStartGradeEditForm(QObject *Owner = nullptr);
    ~TStartGradeEditForm() override;

    // Set by the opener.
    qint32 PersonId = 0;
    qint32 AdmissionTerm = 0;
    qint32 InitialCourse = 0;
    qint32 InitialSemester = 0;

    // Kept up to date by the change handlers; the opener reads them.
    QString Grade() const { return m_grade; }
    bool ToDiplom() const { return m_toDiplom; }
    int Semester() const { return m_semester; }
    int CourseId() const { return m_course; }

    TcxComboBox *cxSemestr = nullptr, *cxCourse = nullptr, *cxFinTestType = nullptr, *cxGrade = nullptr;
    TcxDateEdit *cxCertDate = nullptr;
    TcxTextEdit *cxCertNumber = nullptr;
    TqdmButtonEdit *cxTeacher = nullptr;
    TAdvGlowButton *sbTeacher = nullptr;
    QCheckBox *cxDiplom = nullptr;

    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void LoadCourses();
    void LoadSemesters();
    void LoadControlTypes();
    void SelectSemesterByNumber(qint32 Number);
    qint32 SelectedSemesterNumber();
    void sbTeacherClick();
    void cxGradeChange();
    void cxDiplomChange();
    void cxSemestrChange();
    void cxCourseChange();
    void cxFinTestTypeChange() {}
    // The staff picker runs behind this; tests give the chosen key.
    std::function<bool(QString &Key)> TeacherPicker;

private:
    void buildUi();
    void setTeacher(qint32 Mid);
    QString m_grade;
    bool m_toDiplom = false;
    int m_semester = 0;
    int m_course = 0;
};
