#pragma once

// The lesson plans: per thematic plan in work and semester studied in the
// chosen school year, its hours and how far its lessons are approved and
// given teachers in the timetable; read-only.

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

class TLessonPlanLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TLessonPlanLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbFaculty = nullptr;
    TcxComboBox *cbCurriculum = nullptr;
    TcxComboBox *cbKurs = nullptr;
    TcxComboBox *cbSemester = nullptr;
    TcxComboBox *cbMetaCourse = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *btnBrowseTemList = nullptr;
    QLabel *lblHourseTotal = nullptr;
    QLabel *lblHourseTotalValue = nullptr;

    // Read at show: the administrator level and the ordinary one.
    QString AdminLevel;
    QString Level;
    // The disciplines bound to the user, as an SQL text for an IN list;
    // empty when the rights do not restrict them.
    QString CourseRestriction;
    bool FiltersReady = false;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void UpdateButtons() override;
    void RefreshButtonClick();
    void btnBrowseTemListClick();

    void BuildRestriction();
    void FillCurricula();
    void FillCourseYears();
    void FillSemesters();
    void FillMetaCourses();
    void FillCourses();
    // The lessons of a plan in a semester, as the list of topics shows them.
    static QString TemListSQL(qint32 Plan, qint32 Term);

    // --- handlers
    void cbYearChange();
    void cbCurriculumChange();
    void cbKursChange();
    void cbSemesterChange();
    void cbMetaCourseChange();
    void cbCourseChange();

private:
    qint64 key(const TcxComboBox *Combo) const;
    bool restricted() const;
    QString curriculumPersonnelCondition() const;
    QString coursesSql(bool WithMetaCourse) const;
};
