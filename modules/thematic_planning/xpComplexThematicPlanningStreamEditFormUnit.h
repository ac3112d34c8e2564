#pragma once

// The record form of one stream thematic plan: the anchors of a new stream
// (school year, period, curriculum, discipline, programme, course year,
// semester, thematic plan), the lesson kinds held by the whole stream, the
// member groups with those of other curricula, the proposals and the files.
// Everything is written in one transaction.

#include "StreamHoursSourceUnit.h"
#include "ThematicPlanningShared.h"
#include "xpEditFormUnit.h"

#include "StringList.h"
#include "Variants.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

#include <map>
#include <QPair>
#include <QString>

class QCheckBox;
class QSpinBox;
class TVirtualStringTree;
class TVirtualNode;
class TcxStyle;
class TcxStyleRepository;
class QTreeWidgetItem;
using PVirtualNode = QTreeWidgetItem *;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpFilesFrame;

// The hours per lesson kind not yet given to items of a study scheme.
class TIntegerDictionary
{
public:
    void Add(int Key, const QVariant &Value);
    // Invalid when the key is absent.
    QVariant GetValue(int Key) const;
    // Present keys only: a number grows by Delta, an empty value becomes it.
    void AddTo(int Key, const QVariant &Delta);
    bool Contains(int Key) const { return m_entries.count(Key) > 0; }
    void Clear() { m_entries.clear(); }

private:
    std::map<int, QVariant> m_entries;
};

// One item of a stream's study scheme, or one group row of it (a child
// node: only the three lists are used).
struct TSchemeItem
{
    int Kind = 0;
    int Theme = 0;
    int Lesson = 0;
    QString Code;
    QString Title;
    QString KindName;
    QString Groups;
    double Hours = 0;
    int LessonHours = 0;
    QString Teachers;
    QString Rooms;
    int Works = 0;
    bool CheckedWork = false;
    // Read without any group row: saved back without one.
    bool NoGroupRows = false;
};

// One row of the group rows grid of the item editor.
struct TSchemeSubRow
{
    QString Groups;
    QString Teachers;
    QString Rooms;
};

class TxpComplexThematicPlanningStreamEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpComplexThematicPlanningStreamEditForm(QObject *Owner = nullptr);
    ~TxpComplexThematicPlanningStreamEditForm() override;

    // --- pages
    QTabWidget *Pages = nullptr;
    QWidget *TabMain = nullptr;
    QWidget *TabByThemes = nullptr;
    QWidget *tsProposal = nullptr;
    QWidget *tsFiles = nullptr;
    // main page
    QLineEdit *MainTitle = nullptr;
    TcxComboBox *MainSchoolYear = nullptr;
    TcxComboBox *MainTerm = nullptr;
    TcxComboBox *MainCurriculum = nullptr;
    TcxComboBox *MainCourse = nullptr;
    TcxComboBox *MainCurrCourse = nullptr;
    TcxComboBox *MainEducationYear = nullptr;
    TcxComboBox *MainEducationTerm = nullptr;
    TcxComboBox *MainWorkPlan = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxTreeList *GridMainStreamEventTypes = nullptr;
    TcxTreeListColumn *ColMainStreamEventTypesEventTypeId = nullptr;
    TcxTreeListColumn *ColMainStreamEventTypesEventType = nullptr;
    TcxTreeListColumn *ColMainStreamEventTypesGroupingType = nullptr;
    TcxTreeListColumn *ColMainStreamEventHours = nullptr;
    TAdvGlowButton *MainAddGroupingTypeButton = nullptr;
    TAdvGlowButton *MainDeleteGroupingTypeButton = nullptr;
    QGroupBox *TabGroups = nullptr;
    TcxTreeList *GridGroups = nullptr;
    TcxTreeListColumn *ColGroupsGroupId = nullptr;
    TcxTreeListColumn *ColGroupsGroup = nullptr;
    TcxTreeListColumn *ColGroupsCurriculumId = nullptr;
    TcxTreeListColumn *ColGroupsCurriculum = nullptr;
    TcxTreeListColumn *ColGroupsCourseId = nullptr;
    TcxTreeListColumn *ColGroupsCourse = nullptr;
    TcxTreeListColumn *ColGroupsCurriculumCourseId = nullptr;
    TcxTreeListColumn *ColGroupsCurriculumCourse = nullptr;
    TcxTreeListColumn *ColGroupsIsMain = nullptr;
    TcxTreeListColumn *ColThemesID = nullptr;
    TcxTreeListColumn *ColThemes = nullptr;
    TcxTreeListColumn *ColGroupIsNew = nullptr;
    TcxComboBox *MainFaculty = nullptr;
    QCheckBox *MainGroupsListShowAll = nullptr;
    TAdvGlowButton *AddGroup = nullptr;
    TAdvGlowButton *RemoveGroup = nullptr;
    // study scheme page: its grids come with the scheme itself
    TcxComboBox *StartWeek = nullptr;
    TAdvGlowButton *ByThemesUpButton = nullptr;
    TAdvGlowButton *ByThemesDownButton = nullptr;
    TAdvGlowButton *ByThemesAddButton = nullptr;
    TAdvGlowButton *ByThemesSubAddItemButton = nullptr;
    TAdvGlowButton *ByThemesSubDeleteItemButton = nullptr;
    // proposals
    TcxTreeList *GridNotes = nullptr;
    TcxTreeListColumn *ColNotesTableViewId = nullptr;
    TcxTreeListColumn *ColNotesTableViewMid = nullptr;
    TcxTreeListColumn *ColNotesTableViewChanged = nullptr;
    TcxTreeListColumn *ColNotesTableViewTeacher = nullptr;
    TcxTreeListColumn *ColNotesTableViewDate = nullptr;
    TcxTreeListColumn *ColNotesTableViewText = nullptr;
    QWidget *Panel5 = nullptr;
    TAdvGlowButton *NotesAddButton = nullptr;
    TAdvGlowButton *NotesEditButton = nullptr;
    TAdvGlowButton *NotesDeleteButton = nullptr;
    TxpFilesFrame *Files = nullptr;
    // bottom panel
    TAdvGlowButton *ApplyButton = nullptr;
    TAdvGlowButton *UnifyPlans = nullptr;

    // --- state
    qint32 StreamProgrammeId = 0;
    qint32 StreamPlanId = 0;
    qint32 ProgrammeVersion = 0;
    QString StreamKindIds = QStringLiteral("0");
    bool GroupsChanged = false;
    QList<QPair<QString, qint32>> RemovedGroups;
    // Member rows the group grid does not show (no curriculum row by the
    // programme's own detail, or no history row in the stream's year): they
    // stay as they are when the shown groups are saved.
    QList<qint32> HiddenGroupIds;
    bool NotesChanged = false;

    // --- record form
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;
    void FormShow() override;

    qint32 StreamId() const;
    static QString FilesFolder(qint32 Stream);

    // --- main combos
    void FillCombos();
    QString CoursesRestriction(const QString &Prefix);
    void FillTerms(qint32 Year, qint32 Term);
    void FillCurricula(qint32 Year, qint32 Curriculum);
    void FillCourses(qint32 Curriculum, qint32 Unused, qint32 Course);
    void FillEducationYears(qint32 Curriculum, qint32 Course, qint32 EducationYear);
    void FillEducationTerms(qint32 Curriculum, qint32 Course, qint32 EducationYear, qint32 Term, qint32 Semester);
    void FillProgrammes(qint32 Curriculum, qint32 Course, qint32 Programme);
    void FillPlans(qint32 Course, qint32 Programme, qint32 Plan);
    void MainSchoolYearPropertiesChange();
    void MainTermPropertiesChange();
    void MainCurriculumPropertiesChange();
    void MainCoursePropertiesChange();
    void MainEducationYearPropertiesChange();
    void MainEducationTermPropertiesChange();
    void MainCurrCoursePropertiesChange();
    void MainWorkPlancxComboBoxPropertiesChange();

    // --- lesson kinds
    void EnableKindsEditing(bool Enabled);
    void MainAddGroupingTypeButtonClick();
    void MainDeleteGroupingTypeButtonClick();
    void LoadStreamKinds();
    void SaveStreamKinds();

    // --- groups
    QString ListedGroups(bool WithHidden) const;
    QString BuildExistingGroupsTable() const;
    void AddGroupClick();
    void AutoFillGroupCourse(TcxTreeListNode *Row);
    void AutoFillGroupProgramme(TcxTreeListNode *Row);
    void AutoFillGroupPlan(TcxTreeListNode *Row);
    void GridGroupsEditing(TcxTreeListColumn *Column, bool &Allow);
    void GridGroupsEdited(TcxTreeListColumn *Column);
    void FillGroupCourseItems(TcxTreeListNode *Row);
    void FillGroupProgrammeItems(TcxTreeListNode *Row);
    void FillGroupPlanItems(TcxTreeListNode *Row);
    void GroupCellChosen(TcxTreeListColumn *Text, TcxTreeListColumn *Id);
    bool CanRemoveGroup(TcxTreeListNode *Row);
    void RemoveGroupClick();
    void MainGroupsListShowAllClick();
    void LoadGroups(bool Clear);
    void SaveGroups();

    // --- proposals
    tp::TProposalGrid Notes() const;
    bool EditProposal(tp::TProposal &Proposal);
    void LoadNotes();
    void NotesAddButtonClick();
    void NotesEditButtonClick();
    void NotesDeleteButtonClick();
    void UpdateNoteButtons();
    // Writes the proposals; the ids the rows get come back in NewIds
    // (row, id) and go into the grid once the save is committed.
    void SaveNotes(QList<QPair<TcxTreeListNode *, qint32>> &NewIds);

    // --- study scheme: the theme map
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *GrayStyle = nullptr;
    TcxStyle *StyleComplete = nullptr;
    TcxStyle *StyleTema = nullptr;
    TcxTreeList *GridByThemesPlan = nullptr;
    TcxTreeListColumn *ColByThemesPlanOid = nullptr;
    TcxTreeListColumn *ColByThemesPlanCode = nullptr;
    TcxTreeListColumn *ColByThemesPlanTitle = nullptr;
    TcxTreeListColumn *ColByThemesPlanHoursLeftCol = nullptr;
    TcxTreeListColumn *ColByThemesPlanType = nullptr;
    TcxTreeListColumn *ColByThemesPlanTestEventToolsId = nullptr;
    // The lesson-kind columns of band 2, with their kinds.
    QList<QPair<TcxTreeListColumn *, int>> KindColumns;
    // The link columns of band 1: (hidden id column, visible code column, course).
    struct TLinkColumns
    {
        TcxTreeListColumn *Id = nullptr;
        TcxTreeListColumn *Code = nullptr;
        int Course = 0;
    };
    QList<TLinkColumns> LinkColumns;
    TcxTreeListNode *SemesterRow = nullptr;
    TIntegerDictionary RemainingHours;

    void BuildThemeMap(int Version);
    TcxTreeListNode *FindPlanRow(int Theme, int Lesson) const;
    void AddHoursLeft(TcxTreeListNode *Row, double Hours);
    TcxTreeListColumn *FindKindColumn(int Kind) const;
    int KindOfColumn(const TcxTreeListColumn *Column) const;
    const TLinkColumns *FindLinkColumn(int Course) const;
    const TLinkColumns *LinkOfColumn(const TcxTreeListColumn *Column) const;
    void FitTitleColumn();
    TcxStyle *PlanRowStyle(TcxTreeListNode *Row) const;
    // The link candidates of the row for the link column's course.
    TStringList LinkCandidates(TcxTreeListNode *Row, const TLinkColumns &Link);
    void ChooseLink(TcxTreeListNode *Row, const TLinkColumns &Link, int Key);
    bool CheckThemeLinks();

    // --- study scheme: the items
    TVirtualStringTree *GridByThemesItems = nullptr;
    TVirtualStringTree *GridByThemesSub = nullptr;
    TcxComboBox *ByThemesEventTools = nullptr;
    TcxComboBox *ByThemesTheme = nullptr;
    QSpinBox *ByThemesHours = nullptr;
    TcxComboBox *ByThemesOneLessonHours = nullptr;
    QSpinBox *ByThemesWorks = nullptr;
    QCheckBox *ByThemesCheckedWork = nullptr;
    QCheckBox *ByThemesTeacherShowAll = nullptr;
    QCheckBox *ByThemesRoomShowAll = nullptr;
    TAdvGlowButton *ByThemesChangeButton = nullptr;
    TAdvGlowButton *ByThemesDeleteButton = nullptr;
    TStringList StreamGroupList;
    TStringList TeacherList;
    TStringList RoomList;
    QString UsedTeachers;
    QString UsedRooms;

    static TSchemeItem *Item(PVirtualNode Node);
    static TSchemeSubRow *SubRow(PVirtualNode Node);
    PVirtualNode TotalsNode() const;
    QList<PVirtualNode> SchemeItems() const;
    void LoadScheme();
    void LoadSchemeItems();
    void FillSchemeEventKinds();
    void FillSchemeThemes(int Theme, int Lesson);
    void DecodeSchemeTheme(int &Theme, int &Lesson);
    void ResetSubRows();
    QString AllStreamGroups();
    void FillStreamGroupList(const QString &Ids);
    void GridByThemesApplyChanges(PVirtualNode Row);
    void RefreshTeacherAndRoomLists(const QString &Teachers, const QString &Rooms);
    void RefreshTeacherList(const QString &Ids);
    void RefreshRoomList(const QString &Ids);
    static QString IdsToNames(const TStringList &List, const QString &Ids);
    QString ItemText(PVirtualNode Node, int Column) const;
    void GridByThemesItemsFocusChanged();
    void GridByThemesPlanClick(TcxTreeListNode *Row, TcxTreeListColumn *Column);
    bool ApplyItemEditor(PVirtualNode Node);
    double AvailableThemeHours(int Kind, int Theme, int Lesson) const;
    void ByThemesAddButtonClick();
    void ByThemesChangeButtonClick();
    void ByThemesDeleteButtonClick();
    void ByThemesUpButtonClick();
    void ByThemesDownButtonClick();
    void ByThemesSubAddItemButtonClick();
    void ByThemesSubDeleteItemButtonClick();
    // A click on a cell of the focused group row opens its editor.
    void GridByThemesSubNodeClick(PVirtualNode Node, int Column);
    void RecountSchemeTotals();
    void RefreshKindHeaders();
    int EnsureLinkGroup(int Group, int Course, int Theme, int Lesson);
    void SaveSchemeItems();
    void EnableSchemeButtons();

    // --- pages and saving
    void PagesChanging(bool &Allow);
    void ApplyButtonClick();
    // Folds another stream plan with the same lessons into this one.
    void UnifyPlansClick();
    // The unification is offered on a saved stream the user may change.
    void UpdateUnifyButton();

    // The grid's rows in order.
    static QList<TcxTreeListNode *> Rows(TcxTreeList *Grid) { return tp::topRows(Grid); }
    static qint32 CellInt(TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        const QVariant v = tp::cell(Row, Column);
        return v.isNull() ? 0 : VarToIntDef(v, 0);
    }
    static QString CellText(TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        const QVariant v = tp::cell(Row, Column);
        return v.isNull() ? QString() : v.toString();
    }

private:
    void buildUi();
    void buildSchemeUi();
    void selectLoneRow(TcxComboBox *Combo, const QString &Sql);
    void setAnchor(TcxComboBox *Combo, qint32 Key);
    qint32 key(const TcxComboBox *Combo) const;
    void fillItems(TcxTreeListColumn *Column, const QString &Sql);
    int m_lastPage = 0;
    bool m_loading = false;
};

