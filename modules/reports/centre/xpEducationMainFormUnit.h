#pragma once
// The report centre "Отчётность": a wizard over one page control. The user
// picks one of the built-in reports his rights allow in the report list,
// sets its parameters on the page its row names, adds signatures on the
// signing page and runs it.

#include "BuiltinReports.h"
#include "xpFormUnit.h"

#include <QHash>
#include <QList>

#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAdvGlowButton;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDateEdit;
class TcxLabel;
class TcxTreeList;
class TcxTreeListColumn;
class TReportSectionStudentsFrame;
class TSignaturesFrame;
class TxpFindIndicatorForm;
class TxpReportManager;
class TxpMemParamManager;
struct TReportPreparations;

// One report the user may build, in the order of the list query.
struct TReportListItem
{
    QString Name;
    QString Category;
    bool IsFavourite = false;
    // Set with IsFavourite; kept when the user removes the favourite, so the
    // entry stays under "Избранное" until the window is made anew.
    bool InFavouritesGroup = false;
    qint32 ReportId = 0;
};

// A node of the organisation-structure tree of the parameter page.
struct TOrgStructureNodeData
{
    QString Id;
    QString Name;
    bool Checked = false;
};

class TxpLumeraMainForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLumeraMainForm(QObject *Owner = nullptr);
    ~TxpLumeraMainForm() override;

    // --- bottom panel
    QWidget *BottomPanel = nullptr;
    TAdvGlowButton *PrintButton = nullptr, *PrevButton = nullptr, *NextButton = nullptr, *CloseButton = nullptr;
    // --- header
    QWidget *Panel1 = nullptr;
    QLabel *UserNameLabel = nullptr, *Label5 = nullptr, *Label6 = nullptr, *UserPositionLabel = nullptr;
    QLabel *LogoImage = nullptr, *Dep_Logo = nullptr, *Dep_Label = nullptr, *GOU_Label = nullptr;
    // --- pages, in the order of the built-in table's Page values
    QTabWidget *PageControl = nullptr;
    QWidget *ReportsPage = nullptr, *ParamsPage = nullptr, *PodpisPage = nullptr, *tshReport63 = nullptr,
            *tshStudentFilters = nullptr, *sportsPage = nullptr, *UniversalFramesPage = nullptr;
    // The report list.
    QLabel *lblSearch = nullptr;
    QLineEdit *rptSearch = nullptr;
    QTreeWidget *GridReports = nullptr;
    // The parameter page; its controls stand on Panel5.
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *Panel5 = nullptr;
    TcxLabel *lblPlaceCollect = nullptr, *lblPassage = nullptr, *lblArriveWhy = nullptr, *lblArriveWhere = nullptr;
    QLineEdit *edtPlaceCollect = nullptr, *edtPassage = nullptr, *edtArriveWhy = nullptr, *edtArriveWhere = nullptr;
    TcxLabel *lblDiscipline = nullptr;
    TcxComboBox *edtDiscipline = nullptr;
    TcxCheckComboBox *cbEducationYear = nullptr;
    QLabel *lblReportName = nullptr;
    QCheckBox *cbCommon_01 = nullptr, *cbCommon_02 = nullptr;
    // Report 12's range of terms.
    TcxComboBox *cbTermBegin = nullptr, *cbTermEnd = nullptr;
    // Every control of the element table by name.
    QHash<QString, QWidget *> ParamControlsByName;
    QWidget *ParamControl(const QString &Name) const;
    template <class T> T *ParamControlAs(const QString &Name) const { return qobject_cast<T *>(ParamControl(Name)); }
    QTreeWidget *OrganizationStructureGrid = nullptr;
    // The columns of the curricula table and of the candidates table, bound by name when the lists are made.
    TcxTreeListColumn *UP_id_Column = nullptr, *MilProf_Column = nullptr, *KT_Column = nullptr, *FGOS_Column = nullptr,
                      *UP_Column = nullptr;
    TcxTreeListColumn *Candidats_Id_column = nullptr, *Candidat_Check = nullptr, *Candidats_FIO_column = nullptr,
                      *Candidats_military_column = nullptr;
    // The signing page.
    TSignaturesFrame *SignaturesFrame = nullptr;
    QLabel *lblReportName1 = nullptr;
    // The report-63 page.
    QLabel *lblReportName2 = nullptr, *lblStudyYear1 = nullptr, *lblDateOut = nullptr;
    TcxComboBox *edtStudyYear1 = nullptr;
    TcxDateEdit *cxDateEdit1 = nullptr;
    TAdvGlowButton *btnUpdate = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *colStudentId = nullptr, *colStudentFIO = nullptr;
    // The learner page.
    TReportSectionStudentsFrame *ReportSectionStudentsFrame = nullptr;
    QLabel *lblReportName3 = nullptr;
    // The sports page.
    QLabel *lblSportStatement = nullptr, *cxLabel2 = nullptr, *lblDateSport = nullptr;
    TcxComboBox *edtSportStatement = nullptr;
    TcxDateEdit *edtDateSport = nullptr;

    // --- state
    // The current built-in report; -1 for none.
    int FReportNo = -1;
    std::unique_ptr<TxpReportManager> FReportManager;
    bool FFrameShown = false;
    TxpFindIndicatorForm *FIndicatorForm = nullptr;
    // "name=top height left width" per control of Panel5, as designed.
    QStringList FLayout;
    // The parameter page's state.
    bool FUnitRequired = false;
    int FLastShownReportNo = 0;
    int FShowCount = 0;
    bool FDivisionFilter = false;
    int FCurriculumSelectId = 0;
    // The day the summons names as the arrival; today at creation.
    QDate DateArrive;

    // --- the window
    void FormCreate() override;
    void FormDestroy();
    void FormShow() override;
    void CloseButtonClick();
    void NextButtonClick();
    void PrevButtonClick();
    void UpdateButtons();
    void PageControlChange();
    void PodpisPageShow();
    void sportsPageShow();
    void UniversalFramesPageShow();
    void ParamsPageShow();
    void btnUpdateClick();
    void SaveControlLayout();
    void RestoreControlLayout();
    // The parameter check before the signing page; the page's rules come
    // with its controls.
    bool ValidateParams(bool UnitRequired);
    // Fills the key combo and chooses its first item; an empty result runs
    // its change handler once so that its dependants empty themselves.
    void FillComboAndSelectFirst(QComboBox *Combo, const QString &SQL, bool WithAll = false, bool WithNone = false);
    bool ParamsMeet(const TReportParamSet &Mask) const;
    bool ShowIfMeets(QWidget *Control, const TReportParamSet &Mask);
    bool ShowPairIfMeets(QWidget *Label, QWidget *Editor, const TReportParamSet &Mask);
    bool ShowListIfMeets(const QList<QWidget *> &Controls, const TReportParamSet &Mask);
    bool ShowCheckBoxIfMeets(QCheckBox *Box, const QString &Caption, const TReportParamSet &Mask);
    void CheckFirstVisible(const QList<QRadioButton *> &Radios);
    void ApplyCommonCheckBox();
    bool CheckComboChosen(QComboBox *Combo, const QString &Message, bool Applies);
    // The grid of the visible controls of Panel5.
    void LayoutParamsPage();

    // --- the cascades of the parameter page
    void RefreshDependentCombo(QComboBox *Parent, QComboBox *Target, const QString &QueryFormat, const QString &Column,
                               bool WithAll, bool WithNone, QComboBox *Parent2 = nullptr, const QString &Column2 = {},
                               QComboBox *Parent3 = nullptr, const QString &Column3 = {});
    // The change handler of a combo of the page; none for the others.
    void RunChangeHandler(QComboBox *Combo);
    void edtFacultyPropertiesChange();
    void edtCathedraPropertiesChange();
    void edtGroupPropertiesChange();
    void edtSchoolYearPropertiesChange();
    void edtSemesterPropertiesChange();
    void edtEducationYearcxComboBoxPropertiesChange();
    void Building_cxComboBoxPropertiesChange();
    void edtSportStatementPropertiesChange();
    void edtGrafikSourcecxComboBoxPropertiesChange();
    void cbTrainingDirectionPropertiesChange();
    void cbFacultyCloseUp();
    // The picker "Выбор учебного плана" of report 154.
    void edtCurriculumSelectButtonClick();
    int SchoolYearForPeriod() const;
    QString GroupListQuery(int SchoolYear, QComboBox *Course) const;
    void FillYearCombo(QComboBox *Combo, int FirstYear, int LastYear);
    void FillYearCheckCombo(TcxCheckComboBox *Combo, int FirstYear, int LastYear);
    QString GetCheckedSchoolYearKeys() const;
    QString GetCheckedPreparationKeys(bool AllWhenNone) const;
    QString GetCheckedPreparationNames(bool AllWhenNone) const;
    // True when none or every programme of the page's list is ticked.
    bool EveryPreparationAsked() const;
    QString PeriodCondition(int Report) const;
    static QString ReportStatusCode(int Report);
    void edtSchoolYearListClickCheck();
    // The "Все" text of a check combo with nothing ticked.
    void CheckComboAllText(TcxCheckComboBox *Combo, bool Applies);
    void ccbLectorsChange();
    void ccbLectorsItemChange(int Index);
    void ccbDivisionsChange();
    void edtAvgGradeFromExit(QLineEdit *Edit);
    // False when the key is dropped.
    bool edtPhotoSizeKeyPress(QChar Key) const;
    void cxTextEdit1PropertiesChange();
    void cbCommon_02Click();
    void edtDateFromEditingDone();
    void edtDatedaysEditingDone();
    void edtDateToEditingDone();
    // What the period's dates decide, after either of them changed.
    void PeriodDatesChanged();
    void edtDateFromPropertiesEditValueChanged();
    void edtMonthcxComboBoxPropertiesChange();
    void edtStudyYearPropertiesChange();
    // The candidates of the year of admission with the report's condition, unchecked.
    void FillCandidates(const QString &Condition);
    void cxChEdtCommissariatPropertiesChange();
    void cxChEdtCommissariat1ItemChange();
    void edtCurriculumcxComboBoxPropertiesChange();
    void edtCoursescxComboBoxPropertiesChange();
    void edtEducationYearChange();
    void edtPreparationStructureListClickCheck();
    void cbEducationYearCloseUp();
    void Curriculum_cxTreeListLoaded();
    void Candidats_cxTreeListLoaded();

    // --- the list builders of the parameter page (ParamListBuilders.cpp)
    void FillApplicantGroups();
    void FillTermGroups(bool ShowCourse);
    void FillGroupsByTerms(bool WithCourses, bool WithAll = true);
    void FillCourseList();
    void FillSpecialitiesByLevel();
    void FillFacultiesByProgramLevels();
    void FillTrainingDirections();
    void FillGroupCourses();
    void FillFacultiesOfGroups(int SchoolYear);
    void FillCoursesOfGroups(int SchoolYear, int Faculty);
    void FillGroupsOfGroups(int SchoolYear, int Faculty, int Course);
    QString ReportNameOrEmpty(const QString &Name) const;
    void FillCurriculumList();
    QString CurriculumListQuery() const;
    void FillDisciplineList(int Report);
    void FillGroupsOfStructure();
    void FillSpecialityGroups(bool WithSpecialities);
    void cbCommon_01Click();
    void PrepStru_cxComboBoxPropertiesChange();
    void TrainDir_cxComboBoxPropertiesChange();
    void edtDatePropertiesEditValueChanged();
    void FillCurriculumTree();
    void MilProf_cxComboBoxPropertiesChange();
    void rbMilitarySpecialClick();
    void rbTrainingDirectionClick();
    // The statements the builders run, composed from the page's choices.
    QString TermGroupsQuery(bool ShowCourse) const;
    QString CourseListQuery() const;
    QString GroupsByTermsConditions(bool ForCourses) const;
    QString SchoolYearsForGroups() const;
    QString TermKeysForLists() const;
    QString ActiveGroupsQuery(const QString &Select, const QString &Further, const QString &Tail) const;
    QComboBox *ParamCombo(const char *Name) const;
    qint64 ParamKey(const char *Name, qint64 Default) const;
    // Fills the combo and chooses the item chosen before, else the first; then its change handler.
    void FillListKeepingChoice(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone);

    // --- the period lists of the parameter page (PeriodListBuilders.cpp)
    void ReportPeriodBounds(QDate &Begin, QDate &End) const;
    // The FROM and WHERE of the teaching lessons of that period.
    QString LessonsOfPeriod() const;
    void FillWeekList();
    void FillSchoolYearPeriods();
    void FillTeacherDivisions();
    void FillLectorsByPeriod();
    void FillLectorsOfDivision();
    void FillPersonList();
    void FillRoomsInTimetable();
    void FillLectorsOfTimetable();
    void FillLessonDivisions();
    QString LessonDivisionsQuery() const;
    void LoadOrganizationStructure();
    // The statements of a report's temporary table (mode 10) or its candidate list condition (mode 1);
    // empty when the report has none for the mode.
    QString BuildReportTableSQL(int Report, int Mode) const;
    // Stores the postal-index pictures of the first six digits as one row of tmp_PostFont.
    void InsertPostFontDigits(const QStringList &Digits);
    void cbDivisionPropertiesEditValueChanged();
    void TimeArriveChange(QLineEdit *Edit);
    // False when the key is dropped.
    bool TimeArriveKeyPress(QChar Key) const;

    // --- the report list
    std::vector<TReportListItem> ReportList;
    void LoadReportList();
    void AddReportListItem(const QString &Name, const QString &Category, int Favourite, qint32 ReportId);
    void FillReportTree(const QString &Filter);
    void ToggleFavourite(QTreeWidgetItem *Node);
    QTreeWidgetItem *FindFavouriteNode(int Entry) const;
    QTreeWidgetItem *FindCategoryNode(int Entry) const;
    QString GetSelectedReportName() const;
    // The SQL of the list for a user.
    static QString ReportListSql(qint32 Mid);
    void rptSearchPropertiesChange();
    // True when the key was taken.
    bool rptSearchKeyDown(int Key);
    void GridReportsDblClick();
    void GridReportsKeyDown(int Key);
    void GridReportsMouseDown(int X, int Y);
    void GridReportsChange();

    // --- saved texts of reports 60 and 64
    void LoadSavedReportTexts(int ReportNo);
    void SaveReportTextsFor(int ReportNo);
    void SaveReportTexts(const QString &ReportNo, const QStringList &Types, const QStringList &Values);

    // --- the run of "Предварительный просмотр" (ReportRun.cpp)
    void PrintButtonClick();
    void SetPageReportVariables(TxpMemParamManager &Variables);
    // The preparations by report number; nullptr: the program's table.
    const TReportPreparations *FPreparations = nullptr;

    // --- the learner and report-63 pages
    void tshStudentFiltersShow();
    void tshReport63Show();
    void LoadReport63Candidates();
    QString FocusedCandidateIds(bool OnlyFocused) const;
    QString BuildReport63Table() const;
    void GridLoaded();

    // --- the organisation-structure tree
    std::vector<std::unique_ptr<TOrgStructureNodeData>> OrgStructureNodes;
    TOrgStructureNodeData *OrganizationStructureGridGetNodeDataSize(QTreeWidgetItem *Node) const;
    void OrganizationStructureGridInitNode(QTreeWidgetItem *Node);
    QString OrganizationStructureGridGetText(QTreeWidgetItem *Node, int Column) const;
    void OrganizationStructureGridClick();
    void OrganizationStructureGridAfterCellPaint(QTreeWidgetItem *Node, int Column);
    bool OrganizationStructureGridCreateEditor() const { return false; }
    void OrganizationStructureGridFreeNode(QTreeWidgetItem *Node);
    // A node with its record, under Parent (a top-level node without one).
    QTreeWidgetItem *AddOrganizationNode(QTreeWidgetItem *Parent, const QString &Id, const QString &Name);

    // The images of the report nodes (0 plain, 1 favourite) and of NextButton.
    QIcon ReportImage(int Index) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    QWidget *buildReportsPage();
    QWidget *buildParamsPage();
    QWidget *buildReport63Page();
    QWidget *buildSportsPage();
    void setNextButton(const QString &Caption, int Image);
    QTreeWidgetItem *addReportNode(QTreeWidgetItem *Parent, int Entry, int Image, int Position = -1);
    void setNodeImage(QTreeWidgetItem *Node, int Image);
    static int nodeImage(const QTreeWidgetItem *Node);
    static int nodeEntry(const QTreeWidgetItem *Node);
    bool nodeInTree(const QTreeWidgetItem *Node) const;
    QList<QTreeWidgetItem *> allNodes() const;
    void fitGouLabelFont();
    void prepareSigningPage();
    QString selectedName() const;
    bool m_destroyed = false;
    // The handlers running now: none runs inside itself.
    QList<QComboBox *> m_handling;
};

// Registers "TxpLumeraMainForm" for the main window's "Отчётность".
namespace xp {
class TModuleRegistry;
}
void registerReportCentre(xp::TModuleRegistry &Registry);
