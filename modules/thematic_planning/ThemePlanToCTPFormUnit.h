#pragma once

// The generation of complex thematic plans of groups (and of one stream
// plan) from the lessons of a thematic plan in one semester.

#include "xpFormUnit.h"

#include <QString>

#include <vector>

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TAdvGlowButton;
class TcxCheckComboBox;
class TcxComboBox;
class TVirtualStringTree;
using PVirtualNode = QTreeWidgetItem *;

// One row of the lesson-kind tree: a kind row, or a group row under it.
struct TCTPTypeRow
{
    int Key = 0;
    QString Name;
    // 1 studied in stream, 0 by groups, -1 a group row.
    int Mark = 0;
    int RoomType = 0;
    QString TeacherKeys;
    QString RoomKeys;
    QString TeacherNames;
    QString RoomNames;
};

// One entry of a run: entry 0 the stream plan, the others the ticked groups.
struct TCTPData
{
    int Id = 0;
    int Gid = 0;
    QString Name;
};

class TThemePlanToCTPForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TThemePlanToCTPForm(QObject *Owner = nullptr);
    ~TThemePlanToCTPForm() override;

    TcxComboBox *cbCurriculum = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TcxComboBox *cbCC = nullptr;
    TcxComboBox *cbPlan = nullptr;
    TcxComboBox *cbKurs = nullptr;
    TcxComboBox *cbTerm = nullptr;
    TcxComboBox *cbSchoolYear = nullptr;
    TcxComboBox *MainTerm = nullptr;
    TcxComboBox *MainFaculty = nullptr;
    QLineEdit *edtTitle = nullptr;
    QTreeWidget *GroupList = nullptr;
    TcxComboBox *cbStreams = nullptr;
    TAdvGlowButton *SpeedButton1 = nullptr;
    TAdvGlowButton *LoadTypesButton = nullptr;
    TAdvGlowButton *ProduceCTP = nullptr;
    TVirtualStringTree *GridTypes = nullptr;
    QWidget *Panel4 = nullptr;
    TcxCheckComboBox *cbTeachers = nullptr;
    TcxCheckComboBox *cbRooms = nullptr;
    QCheckBox *cbStream = nullptr;
    TAdvGlowButton *TeacherShowAllButton = nullptr;
    TAdvGlowButton *RoomShowAllButton = nullptr;

    void OpenForPlan(int Plan);

    // --- cascade
    void FillCurricula();
    void cbCurriculumChange();
    void cbCourseChange();
    void cbCCChange();
    void cbPlanChange();
    void FillKurs();
    void cbKursChange();
    void cbTermChange();
    void FillSchoolYears();
    void FillMainTerms();
    void MainTermChange();
    void MainFacultyChange();
    void ResetStreams();

    // --- tree and pickers
    void LoadLessonKinds(int Plan, int Semester);
    void LoadTypesButtonClick();
    void GroupListClickCheck();
    void FillTeachers(bool All, const QString &Ticked);
    void FillRooms(bool All, const QString &Ticked);
    void ShowRow(PVirtualNode Node);
    void StoreRow(PVirtualNode Node);
    void GridTypesFocusChanged(PVirtualNode Node);
    void cbTeachersCloseUp();
    void cbStreamClick();
    TCTPTypeRow *Row(PVirtualNode Node) const;
    PVirtualNode KindRow(int Kind) const;
    PVirtualNode GroupRow(PVirtualNode Kind, int Gid) const;

    // --- streams and the run
    void SpeedButton1Click();
    void ProduceCTPClick();
    bool ValidateGeneration(int Plan, int SchoolYear, int Programme, int Semester, int Period, QString &StreamKinds);
    bool CheckStreamGroups(int Plan, int SchoolYear, int Programme);
    void GenerateCTPs(int Plan, int SchoolYear, int Programme, int Semester, int Period, const QString &StreamKinds);

    // The ticked groups in list order (gid, name).
    std::vector<TCTPData> TickedGroups() const;
    QString TickedGidList() const;
    bool StreamsOnFirst() const;

private:
    int m_plan = 0;
    int m_course = 0;
    int m_themePlan = 0;
    PVirtualNode m_current = nullptr;
    bool m_quiet = false;
};
