/*
 * Holds the widgets, the loaded keys and the handlers of one plan form, with the grids serving as
 * the working copy between load and save. The scheme page leans on the rest of the form:
 * CollectHoursByTypeKinds supplies the lesson kinds that may be picked, and
 * GetScheduledHoursOfKind supplies the hour limit of each kind. Scheme items are loaded with the
 * stream's rows first and the plan's own rows among them, changed through ApplySchemeItem, and
 * written back from the grid by SaveSchemeItems. ProgrammeId, CourseId, CurriculumId and
 * StreamKinds are shared by these steps, so they must be current before the scheme is loaded or
 * edited.
 */
#pragma once

// The record form of the complex thematic plan of one group: the main page
// with its cascade and the lesson kinds taught to subgroups, the hours to
// schedule per lesson kind, the study scheme page, the proposals and the
// files. The save sends its statements one by one.

#include "ThematicPlanningShared.h"
#include "xpEditFormUnit.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TcxCheckComboBox;
class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpFilesFrame;

// The widget pointers start as null. Those of the scheme page are set in buildSchemePage, so none
// of the scheme methods may run before it.
class TxpComplexThematicPlanningEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpComplexThematicPlanningEditForm(QObject *Owner = nullptr);
    ~TxpComplexThematicPlanningEditForm() override;

    // --- pages
    QTabWidget *Pages = nullptr;
    QWidget *TabMain = nullptr;
    QWidget *TabByTypes = nullptr;
    QWidget *TabByThemes = nullptr;
    QWidget *TabNotes = nullptr;
    QWidget *TabFiles = nullptr;
    // main page
    QLineEdit *MainTitle = nullptr;
    TcxComboBox *MainSchoolYear = nullptr;
    TcxComboBox *MainTerm = nullptr;
    TcxComboBox *MainEducationYear = nullptr;
    TcxComboBox *MainEducationTerm = nullptr;
    TcxComboBox *MainCurriculum = nullptr;
    TcxComboBox *MainCathedra = nullptr;
    TcxComboBox *MainCourse = nullptr;
    TcxComboBox *MainCurrCourse = nullptr;
    TcxComboBox *MainThemes = nullptr;
    TcxComboBox *MainFaculty = nullptr;
    TcxComboBox *MainGroup = nullptr;
    TcxTreeList *GridMainGroupingType = nullptr;
    TcxTreeListColumn *ColMainGroupingTypeEventTypeId = nullptr;
    TcxTreeListColumn *ColMainGroupingTypeEventType = nullptr;
    TcxTreeListColumn *ColMainGroupingTypeGroupingTypeId = nullptr;
    TcxTreeListColumn *ColMainGroupingTypeGroupingType = nullptr;
    TAdvGlowButton *MainAddGroupingTypeButton = nullptr;
    TAdvGlowButton *MainDeleteGroupingTypeButton = nullptr;
    // "В расписание"
    TcxTreeList *GridByType = nullptr;
    TcxTreeListColumn *ColByTypeKind = nullptr;
    TcxTreeListColumn *ColByTypeFromPlan = nullptr;
    TcxTreeListColumn *ColByTypeType = nullptr;
    TcxTreeListColumn *ColByTypeHoursPlan = nullptr;
    TcxTreeListColumn *ColByTypeHoursScheduled = nullptr;
    TAdvGlowButton *ByTypeAddButton = nullptr;
    TAdvGlowButton *ByTypeDeleteButton = nullptr;
    TAdvGlowButton *ByTypeCopyButton = nullptr;
    // "Схема изучения (СЛС)": the start week and the lesson lengths; the
    // scheme's grids come with the scheme itself
    TcxComboBox *StartWeek = nullptr;
    // The item key is the length of one lesson in hours: 2, 4, 6 or 8. A key of 0 makes
    // ApplySchemeItem refuse the item.
    TcxComboBox *ByThemesOneLessonHours = nullptr;
    TAdvGlowButton *ByThemesUpButton = nullptr;
    TAdvGlowButton *ByThemesDownButton = nullptr;
    // Mixes read-only stream rows with the plan's own rows. The row order is data: SaveSchemeItems
    // derives each own item's position and its stream anchor from it.
    TcxTreeList *GridByThemesItems = nullptr;
    TcxTreeListColumn *ColByThemesItemsCode = nullptr;
    TcxTreeListColumn *ColByThemesItemsTitle = nullptr;
    TcxTreeListColumn *ColByThemesItemsEventTools = nullptr;
    TcxTreeListColumn *ColByThemesItemsGroup = nullptr;
    TcxTreeListColumn *ColByThemesItemsHours = nullptr;
    TcxTreeListColumn *ColByThemesItemsOneLessonHours = nullptr;
    TcxTreeListColumn *ColByThemesItemsTeachers = nullptr;
    TcxTreeListColumn *ColByThemesItemsRooms = nullptr;
    TcxTreeListColumn *ColByThemesItemsWorks = nullptr;
    TcxTreeListColumn *ColByThemesItemsChecked = nullptr;
    // From here on the columns are hidden and carry the keys. Loading, the hour checks and the
    // save work with these, while the visible group, teacher and room columns carry display text.
    TcxTreeListColumn *ColByThemesItemsKind = nullptr;
    TcxTreeListColumn *ColByThemesItemsGroupId = nullptr;
    // A topic key when 1 or more, a final control when negative, and 0 when the item has no topic.
    TcxTreeListColumn *ColByThemesItemsOid = nullptr;
    TcxTreeListColumn *ColByThemesItemsLesson = nullptr;
    // A value above 0 marks a row that belongs to the stream; blank or 0 marks an own row of the
    // plan.
    TcxTreeListColumn *ColByThemesItemsStreamItem = nullptr;
    // Comma-separated keys, for example "5,7". The visible teacher column is built from them by
    // TeacherNamesOf.
    TcxTreeListColumn *ColByThemesItemsTeacherIds = nullptr;
    TcxTreeListColumn *ColByThemesItemsRoomIds = nullptr;
    QWidget *Panel3Top = nullptr;
    TcxComboBox *ByThemesEventTools = nullptr;
    TcxComboBox *ByThemesEditGroup = nullptr;
    TcxCheckComboBox *ByThemesTeachers = nullptr;
    TcxCheckComboBox *ByThemesRooms = nullptr;
    TAdvGlowButton *ByThemesTeacherShowAllButton = nullptr;
    TAdvGlowButton *ByThemesRoomShowAllButton = nullptr;
    TAdvGlowButton *ReplaceTeachers = nullptr;
    TAdvGlowButton *ReplaceRooms = nullptr;
    TcxComboBox *ByThemesTheme = nullptr;
    TAdvGlowButton *ByThemesSelectThemeButton = nullptr;
    QSpinBox *ByThemesHours = nullptr;
    QSpinBox *ByThemesWorks = nullptr;
    QCheckBox *ByThemesCheckedWork = nullptr;
    TAdvGlowButton *ByThemesAddButton = nullptr;
    TAdvGlowButton *ByThemesChangeButton = nullptr;
    TAdvGlowButton *ByThemesDeleteButton = nullptr;
    TcxTreeList *GridByThemesPlan = nullptr;
    // Its meaning depends on the row: the semester key on the root, the topic or final control key
    // below it, and the lesson key on the third level.
    TcxTreeListColumn *ColByThemesPlanKey = nullptr;
    // Holds -1 on the semester row, 0 on a topic, 1 on a final control and 2 on a lesson.
    TcxTreeListColumn *ColByThemesPlanType = nullptr;
    TcxTreeListColumn *ColByThemesPlanCode = nullptr;
    TcxTreeListColumn *ColByThemesPlanTitle = nullptr;
    TcxTreeListColumn *ColByThemesPlanCredit = nullptr;
    TcxTreeListColumn *ColByThemesPlanSession = nullptr;
    TcxTreeListColumn *ColByThemesPlanSelfStudy = nullptr;
    // Owned by the plan grid and replaced on each BuildLessonKindColumns call, so a pointer taken
    // from here must not be kept across a reload. Each column's tag is its lesson kind.
    QList<TcxTreeListColumn *> LessonKindColumns;
    // proposals
    TcxTreeList *GridNotes = nullptr;
    TcxTreeListColumn *ColNotesId = nullptr;
    TcxTreeListColumn *ColNotesMid = nullptr;
    TcxTreeListColumn *ColNotesChanged = nullptr;
    TcxTreeListColumn *ColNotesTeacher = nullptr;
    TcxTreeListColumn *ColNotesDate = nullptr;
    TcxTreeListColumn *ColNotesText = nullptr;
    QWidget *NotesPanel = nullptr;
    TAdvGlowButton *NotesAddButton = nullptr;
    TAdvGlowButton *NotesEditButton = nullptr;
    TAdvGlowButton *NotesDeleteButton = nullptr;
    TxpFilesFrame *Files = nullptr;
    // bottom panel
    TcxComboBox *cbStatus = nullptr;
    TAdvGlowButton *SaveAndKeepButton = nullptr;
    // styles
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *StyleHeader = nullptr;
    TcxStyle *StyleRO = nullptr;
    TcxStyle *StyleGroup = nullptr;
    TcxStyle *StyleExam = nullptr;
    TcxStyle *StyleTema = nullptr;
    TcxStyle *StyleStream = nullptr;

    // --- state
    qint32 ProgrammeId = 0;
    qint32 ProgrammeVersion = 0;
    qint32 CourseId = 0;
    qint32 CurriculumId = 0;
    // Lesson kinds taught to the whole stream for this group, term and programme. LoadStreamItems
    // fills it; the editor is kept closed for these kinds because their items are not the plan's
    // own.
    QList<int> StreamKinds;
    // Comma-joined teacher keys taken from own items. LoadSchemeTeachers offers them even when
    // they are not attached to the course, so a teacher already in use does not drop out of the
    // list.
    QString ExtraTeachers;
    QString ExtraRooms;

    // --- record form
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormShow() override;

    qint32 PlanId() const;
    static QString FilesFolder(qint32 Plan);

    // --- main page
    void FillDictionaryCombos(bool BaseOnly);
    void FillPlanCombo(TcxComboBox *Combo, const QString &Sql, bool WithAll);
    QString CurriculaQuery() const;
    QString CathedrasQuery() const;
    QString CoursesQuery(bool Restricted);
    void LoadPlanGroups();
    void LoadThematicPlanChoices();
    void SelectSemesterByTerm();
    void SetMainPageEnabled(bool ReadOnlyFlag);
    void MainSchoolYearChange();
    void MainEducationYearChange();
    void MainTermChange();
    void MainEducationTermChange();
    void MainCurriculumChange();
    void MainCathedraChange();
    void MainCourseChange();
    void MainCurrCourseChange();
    void MainThemesChange();
    void MainFacultyChange();
    void MainGroupChange();
    // The grouping grid.
    void MainAddGroupingTypeButtonClick();
    void MainDeleteGroupingTypeButtonClick();
    // The edited kind cell: an error text when the kind is in another row.
    QString ValidateGroupingKind(TcxTreeListNode *Row, const QString &Text);
    void GroupingCellEdited(TcxTreeListNode *Row, TcxTreeListColumn *Column);
    void LoadGroupingTypes();
    void SaveGroupingTypes();

    // --- "В расписание"
    void LoadHoursByType(int Version);
    TcxTreeListNode *AddHoursByTypeRow(int Kind, const QString &Name, bool FromPlan, const QVariant &Planned, const QVariant &Scheduled);
    void UpdateHoursTotal();
    void ByTypeAddButtonClick();
    void ByTypeDeleteButtonClick();
    void ByTypeCopyButtonClick();
    void SaveScheduledHours();
    QList<int> CollectHoursByTypeKinds() const;
    double GetScheduledHoursOfKind(int Kind) const;
    TcxStyle *ByTypeRowStyle(TcxTreeListNode *Row) const;

    // --- the study scheme
    void buildSchemePage();
    // Call it after the credit column's visibility is set, since that column counts in the width
    // calculation.
    void BuildLessonKindColumns(int Version);
    TcxTreeListColumn *FindLessonKindColumn(int Kind) const;
    TcxStyle *PlanRowStyle(TcxTreeListNode *Row, TcxTreeListColumn *Column) const;
    TcxStyle *ItemRowStyle(TcxTreeListNode *Row) const;
    // Appends to the grid without clearing it; LoadSchemeItems clears first and then calls this
    // before LoadOwnItems, which looks for the stream rows.
    void LoadStreamItems(int Term, int Group, int Programme);
    void LoadOwnItems();
    void LoadSchemeRooms(bool All, const QString &Ticked);
    void ByThemesEventToolsChanged();
    // Gives -1 for both when no topic is chosen, and lesson 0 when a whole topic is chosen.
    void GetSelectedTheme(int &Theme, int &Lesson);
    double GetPlannedThemeHours(int Kind, int Theme, int Lesson) const;
    // Except leaves one row out of the sum, so a changed item is not counted with both its old and
    // its new hours. Theme and Lesson matter only when ThemeToo is set.
    double SumSchemeHours(int Kind, int Group, int Theme, int Lesson, bool ThemeToo, TcxTreeListNode *Except) const;
    static bool IsStreamItem(TcxTreeListNode *Row, TcxTreeListColumn *StreamColumn);
    bool IsFinalControlItem(TcxTreeListNode *Row) const;
    // A null Row adds an item, any other Row is overwritten. Returns false, with the grid
    // untouched, when a check fails.
    bool ApplySchemeItem(TcxTreeListNode *Row);
    QString TeacherNamesOf(const QString &Keys);
    QString RoomNamesOf(const QString &Keys);
    QString ThemeTitleOf(int Theme, int Lesson);
    QString ThemeCodeOf(int Theme, int Lesson);
    void CollectExtraTeachersAndRooms();
    void GridByThemesPlanClick();
    void ShowFocusedSchemeItem();
    void ByThemesAddButtonClick();
    void ByThemesChangeButtonClick();
    void ByThemesDeleteButtonClick();
    void ByThemesUpButtonClick();
    void ByThemesDownButtonClick();
    void ByThemesSelectThemeButtonClick();
    bool IsKindInScheme(int Kind);
    void LoadSchemeLessonKinds();
    void LoadSchemeTeachers(bool All, const QString &Ticked);
    void LoadSchemeThemes(int Theme, int Lesson);
    void LoadSchemeItems();
    void LoadThemesPlan(int Version);
    void SaveSchemeItems();

    // --- proposals
    void LoadPlanNotes();
    tp::TProposalGrid Notes() const;
    bool EditPlanNote(tp::TProposal &Note);
    void NotesAddButtonClick();
    void NotesEditButtonClick();
    void NotesDeleteButtonClick();
    void DetermineGridNotesButtonsState(TcxTreeListNode *Node);
    void GridNotesFocusTopNode();
    // The notes' new keys go into their rows after the save's commit.
    void SavePlanNotes(QList<QPair<TcxTreeListNode *, qint32>> &NewIds);

    void SaveAndKeepButtonClick();

    static QList<TcxTreeListNode *> GridRows(TcxTreeList *Grid) { return tp::topRows(Grid); }
    static QVariant Cell(TcxTreeListNode *Row, TcxTreeListColumn *Column) { return tp::cell(Row, Column); }

private:
    void buildUi();
    qint32 key(const TcxComboBox *Combo) const;
    qint32 field(const char *Name) const;
    void markAgainst(const char *Field, qint32 Key);
    bool m_loading = false;
};
