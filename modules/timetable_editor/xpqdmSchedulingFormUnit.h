#pragma once

// The weekly timetable editor: the lessons of one week (or of the whole
// variant) for many groups, groups in columns by course, days and periods
// in rows, over the work table the server fills for the connection.

#include "xpCellInfoUnit.h"
#include "xpFormUnit.h"
#include "xpScheduleSpans.h"
#include "xpSchedulingTopicPicker.h"
#include "xpqdmLookupScheduleVarIDFormUnit.h"

#include "timetable_setup/xpqdmSchedulingEditFormUnit.h"

#include <QCursor>
#include <QDate>
#include <QPoint>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QSpinBox;
class QTimer;
class QWidget;
class TAdvGlowButton;
class TcxCheckComboBox;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmConnection;
class TTableApplication;
class TxpFindIndicatorForm;
class TxpLookForm;
class TxpTreeList;
class TxpqdmSchedulingForm;

// The record of one grid row.
class TxpShNodeInfo
{
public:
    qint16 Day = 0;
    QDate Date;
    QString PeriodName;
    QString DayCaption;
    qint32 Period = 0;
    qint32 StartTime = 0;
    qint32 StopTime = 0;
};

// The day cell of the first column, one per day, stored in every row of it.
class TWeekDayInfo : public TCellData
{
public:
    qint16 Day = 0;
    QDate Date;
    // 0 (invalid) without a chosen week.
    QDate WeekStart;

    QString GetText() const override;
    void PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected) override;
};

class TLessonDataScheduling : public TLessonData
{
public:
    explicit TLessonDataScheduling(const TxpqdmSchedulingForm *Form = nullptr) : Form(Form) {}

    const TxpqdmSchedulingForm *Form;
    qint32 PairTypeId = 0;
    qint32 TopicId = 0;
    qint32 PlanItemId = 0;
    qint32 LessonNum = 0;
    QString RoomNames;
    QString SubgroupName;
    QString CourseName;
    QString TopicCode;
    QString TopicName;
    QString PairTypeName;
    QString TeacherNames;
    QString RoomIdsCsv;
    QString TeacherIdsCsv;

    void Assign(const TLessonData &Source) override;
    void LoadFromDataSet(TBufDataset &DataSet) override;
    void ReloadSQL(QString &Text) const override;
    // The kind of lesson with its topic and number: "ПЗ (1.2/3)".
    QString KindText() const;
};

class TxpCellInfoSheduling : public TxpCellInfo
{
public:
    TxpCellInfoSheduling(TxpqdmSchedulingForm *Owner, TcxTreeListColumn *Column);

    QString RoomIdsAll;
    QString TeacherIdsAll;
    // The rows of the copy buffer only.
    std::unique_ptr<TBufDataset> CopyData;
    TcxTreeListColumn *Column = nullptr;

    std::unique_ptr<TLessonData> NewLesson() const override;
    void CheckLessonClass(const TLessonData &Lesson) const override;
    void PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                  qint32 &Color) const override;
    void Assign(const TxpCellInfo &Source) override;
    void PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected) override;

    TLessonDataScheduling *Lesson(int i) const { return static_cast<TLessonDataScheduling *>(GetLesson(i)); }
    bool IsEmpty() const { return ActiveLessonCount() == 0; }
    QString RoomIdsCsv() const;
    QString TeacherIdsCsv() const;

private:
    TxpqdmSchedulingForm *form() const;
};

// The keys (comma text) of lessons whose exam sheets go with their deletion:
// one list per run, shared by every timetable editor.
QString &RemovedSheetLessons();

// The one-week check of the timetable's errors (the timetable set-up's error
// form registers it): true when the variant has errors.
using TScheduleWeekCheck = std::function<bool(QWidget *Owner, qint32 VariantId)>;
void SetScheduleWeekCheck(TScheduleWeekCheck Check);
// The variant picker of "Сохранить как...": Variant 0 when nothing was chosen.
using TScheduleVariantPicker = std::function<SaveTarget(qint32 SchoolYear, const QString &Mode)>;
// Without one the editor shows ShowScheduleVariantPicker.
void SetScheduleVariantPicker(TScheduleVariantPicker Picker);

// Texts of statements a save places into its transaction: the deletion of the
// exam sheets of the given lessons (its lookup runs at once), and the
// commissions of exam sheets brought in line with their lessons' teachers.
QString DeleteExamSheetsOfLessons(const QString &Lessons);
QString SyncExamSheetCommissions();

// The lesson edit form of the timetable set-up as the weekly editor sees it:
// bound to a cell and lesson, given its keys, shown without being modal; the
// editor waits until its window hides and then reads whether it saved.
class TScheduleLessonEditForm
{
public:
    virtual ~TScheduleLessonEditForm() = default;
    qint32 ID = 0;
    qint32 TermId = 0;
    qint32 OldTid = 0;
    qint32 WeekId = 0;
    qint32 KursId = 0;
    qint32 SchoolYearId = 0;
    qint32 FacultyId = 0;
    virtual QWidget *Window() = 0;
    virtual void ShowPeriods(TxpCellInfo *Cell, TLessonData *Lesson) = 0;
    virtual void SetParam(const QString &Name, qint32 Value) = 0;
    virtual void ShowIfUnlocked() = 0;
    // A field of the row being edited.
    virtual void SetField(const QString &Name, const QVariant &Value) = 0;
    // The group and period labels; the study state's first item.
    virtual void SetLabels(const QString &GroupName, const QString &PeriodName) = 0;
    // Read once the window hid; a saved form leaves in ID the row it wrote.
    virtual bool Saved() = 0;
};
using TScheduleLessonEditFormFactory = std::function<std::unique_ptr<TScheduleLessonEditForm>(TxpqdmSchedulingForm *Owner)>;
void SetScheduleLessonEditForm(TScheduleLessonEditFormFactory Factory);

// The timetable set-up's lesson edit form and week check behind the two
// connection points above; the module's registration installs them.
std::unique_ptr<TScheduleLessonEditForm> CreateSetupLessonEditForm(TxpqdmSchedulingForm *Owner);
// The same form for another editor; the owner is its IxpLessonEditOwner.
std::unique_ptr<TScheduleLessonEditForm> CreateSetupLessonEditFormFor(QObject *Owner);
bool RunSetupWeekCheck(QWidget *Owner, qint32 VariantId);
int RunSetupCourseReplace(QWidget *Owner, const QString &Courses, qint32 Demand, const QString &GroupCaption,
                          QString &ReplacementSQL);
void InstallScheduleSetupForms();

// The room occupancy of a week (Rooms, Variant, Week, SchoolYear, WorkTable),
// shown modally, and the timetable by teachers (Mode, Variant, Faculty): the
// forms that own them install them; without one the button opens nothing.
using TScheduleRoomBusyDialog = std::function<void(QWidget *Owner, const QString &Rooms, qint32 Variant, qint32 Week,
                                                   qint32 SchoolYear, const QString &WorkTable)>;
void SetScheduleRoomBusyDialog(TScheduleRoomBusyDialog Dialog);
const TScheduleRoomBusyDialog &scheduleRoomBusyDialog();
using TScheduleTeachersForm = std::function<void(QWidget *Owner, const QString &Mode, qint32 Variant, qint32 Faculty)>;
void SetScheduleTeachersForm(TScheduleTeachersForm Form);
const TScheduleTeachersForm &scheduleTeachersForm();

// The comparison of curriculum and timetable hours of a group (group, date,
// week start and end), shown modally.
using TScheduleCurriculumHours =
    std::function<void(QWidget *Owner, qint32 Group, const QDate &Date, const QDate &WeekStart, const QDate &WeekEnd)>;
void SetScheduleCurriculumHours(TScheduleCurriculumHours Form);
const TScheduleCurriculumHours &scheduleCurriculumHours();
// The replacement of disciplines by a curriculum: the disciplines (comma
// keys), the demand and the group caption; the modal result (1 confirmed, 5
// skipped, 3 or 2 broken off) and, when confirmed, the select of the chosen
// replacements.
using TScheduleCourseReplace = std::function<int(QWidget *Owner, const QString &Courses, qint32 Demand,
                                                 const QString &GroupCaption, QString &ReplacementSQL)>;
void SetScheduleCourseReplace(TScheduleCourseReplace Form);
const TScheduleCourseReplace &scheduleCourseReplace();

// The tables of a mode that hold what is bound to its lessons; empty where the
// mode keeps no such records (exam sheets only in the main timetable).
struct TScheduleBindingTables
{
    QString Grades;
    QString Homework;
    QString HomeworkFact;
    QString Topics;
    QString ModuleFact;
    bool ExamSheets = false;
};
TScheduleBindingTables ScheduleBindingTables(bool MainMode);

// Whether the lesson (its timetable key) may be removed: refuses with a
// message when it has grades, a topic or self-study tasks, asks about its
// exam sheet (Да puts the key into RemovedSheetLessons).
bool CheckLessonDeletable(qint32 Sheid, const TScheduleBindingTables &Tables);

// One undo step: the row versions it switched on, off, and off but kept.
struct TUndoHistory
{
    std::vector<qint32> NewRows;
    std::vector<qint32> OldRows;
    std::vector<qint32> KeptRows;
};

class TxpqdmSchedulingForm : public TxpForm, public TScheduleSpanGrid, public IxpLessonEditOwner
{
    Q_OBJECT
public:
    explicit TxpqdmSchedulingForm(QObject *Owner = nullptr, const QString &ModeText = QStringLiteral("Main"));
    ~TxpqdmSchedulingForm() override;

    // --- mode and its names
    QString ModeText;
    bool MainMode() const { return ModeText == QLatin1String("Main"); }
    QString ScheduleTable;
    QString HomeworkTable;
    QString LessonTopicTable;
    QString VariantsTable;
    QString GradesTable;
    QString FillFunction;
    QString WorkTable;
    QString VariantKey;

    // --- components
    QWidget *TopPanel = nullptr;
    QLabel *lbSchoolYear = nullptr;
    TcxComboBox *cxcbxSchoolYears = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *bUndo = nullptr;
    TAdvGlowButton *bRedo = nullptr;
    QLabel *cxLabel1 = nullptr;
    TcxComboBox *cxCbxFacult = nullptr;
    QLabel *cxLbShVar = nullptr;
    TcxComboBox *cxcbxScheduleVariants = nullptr;
    QLabel *cxLabel2 = nullptr;
    TcxComboBox *cbKurs = nullptr;
    QLabel *cxLabel3 = nullptr;
    TcxCheckComboBox *cbGroup = nullptr;
    QCheckBox *cbAllGroups = nullptr;
    QCheckBox *ColorSelect_cxCheckBox = nullptr;
    QLabel *cxLabel4 = nullptr;
    QLineEdit *LookFor_cxTextEdit = nullptr;
    QLabel *cxLabel5 = nullptr;
    TcxComboBox *cbWeek = nullptr;
    QCheckBox *cbStatus0 = nullptr;
    TAdvGlowButton *btnGroupSort = nullptr;

    QWidget *BottomPanel = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *OkButton = nullptr;
    TAdvGlowButton *ErrorButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *TeacherButton = nullptr;
    TAdvGlowButton *SaveAsButton = nullptr;
    TAdvGlowButton *FixRUP = nullptr;
    TAdvGlowButton *AddTheme = nullptr;
    TAdvGlowButton *btnAddHours = nullptr;
    TAdvGlowButton *btnDelHours = nullptr;
    TAdvGlowButton *CheckButton = nullptr;
    TAdvGlowButton *btnCheckRoomBusy = nullptr;

    TxpTreeList *Grid = nullptr;
    TcxTreeListColumn *NameColumn = nullptr;
    TcxTreeListColumn *Name2Column = nullptr;

    QWidget *Panel1 = nullptr;
    TAdvGlowButton *XLSImport = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr;
    QSpinBox *SkipRows = nullptr;
    QSpinBox *SkipCols = nullptr;
    QLineEdit *SheetName = nullptr;
    QCheckBox *StopImportOnError = nullptr;
    QCheckBox *ByPlan = nullptr;
    QCheckBox *cbXls1Cell = nullptr;
    QListWidget *CellView = nullptr;
    TcxComboBox *cbImportFormat = nullptr;
    TAdvGlowButton *CellPartUp = nullptr;
    TAdvGlowButton *CellPartDown = nullptr;

    QWidget *RegPanel = nullptr;
    QLineEdit *RegCheck = nullptr;
    QLineEdit *RegString = nullptr;
    QListWidget *RegOpt = nullptr;

    QMenu *PopupMenu = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QAction *N3 = nullptr;
    QAction *miClearGroup = nullptr;
    QAction *miClearDay = nullptr;
    QAction *miClearWeek = nullptr;
    QMenu *miMoveDay = nullptr;
    QAction *CopyCellMenuItem = nullptr;
    QAction *PasteCellMenuItem = nullptr;
    QAction *Add2Hours = nullptr;
    QAction *Del2Hours = nullptr;
    QAction *ntCombineCell = nullptr;
    QAction *mntCombineAll = nullptr;
    QAction *mntSplitCell = nullptr;
    QAction *mntSplitAll = nullptr;
    QAction *mntSplitGroups = nullptr;

    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *StyleFound = nullptr;
    TcxStyle *StyleOdd = nullptr;
    TcxStyle *StyleEven = nullptr;
    QTimer *Timer1 = nullptr;

    // --- form state
    qint32 TermId = 0;
    qint32 TermOrdinal = 0;
    QDate WeekStart;
    qint32 MaxSheidAtLoad = 0;
    int LastVariantIndex = -1;
    qint32 CurrentWeekId = -1;
    qint32 SchoolYearId = 0;
    bool EditLocked = false;
    // The read-only flag the rights gave; the lock step restores it.
    bool RightsReadOnly = false;
    quint16 CellPartOrder = 15;
    std::vector<std::unique_ptr<TxpCellInfoSheduling>> Cells;
    std::vector<std::unique_ptr<TWeekDayInfo>> DayCells;
    std::vector<std::unique_ptr<TxpShNodeInfo>> RowRecords;
    std::vector<TUndoHistory> UndoHistory;
    // The cell buffer of copy and paste.
    std::unique_ptr<TxpCellInfoSheduling> CopyBuffer;
    qint32 LockId = 0;
    qint32 LockedVariantId = 0;
    QString LockedGroups = QStringLiteral("0");

    // --- access and creation
    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override;
    void UpdateAccess() override;
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();

    // --- selection
    bool HasUnsavedChanges() const;
    // The question of unsaved changes: false when the user cancelled.
    bool AskUnsavedChanges(bool ReloadAfterSave);
    void ClearSelectionState();
    void cxcbxSchoolYearsPropertiesChange();
    void cbWeekPropertiesChange();
    void cxcbxScheduleVariantsPropertiesChange();
    void cxCbxFacultPropertiesEditValueChanged();
    void cbKursPropertiesEditValueChanged();
    void cbGroupItemChange(int Index);
    void cbGroupChange();
    void FillGroupCombo(qint32 FacultyId, qint32 SchoolYear, qint32 CourseNumber);
    void FillVariantCombo();
    void FillWeekCombo();
    // The main term of the chosen week in the chosen year; 0 when the week's
    // terms disagree or there is none.
    qint32 WeekTermId(qint32 WeekId) const;
    QString SelectedGroups() const;
    QString LockGroups() const;

    // --- lessons of a cell
    TLessonDataScheduling *ChooseLesson(TxpCellInfoSheduling *Cell);
    void N1Click();
    void N2Click();
    void GridDblClick();
    void AddLesson();
    void EditLesson();
    void EditLessonInCell(TxpCellInfoSheduling *Cell, TLessonDataScheduling *Lesson);
    void RefreshCell(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    void GridContextPopup(const QPoint &Pos, bool &Handled);
    void AddThemeClick();
    void SetLessonTopic(qint32 Tid);
    void TopicPickerFocusChanged(TScheduleTopicPicker &Picker);
    void TopicPickerChoose(TScheduleTopicPicker &Picker);
    // The topic of the lesson being given one, and the topic chosen (0 none).
    qint32 CurrentTopicId = 0;
    qint32 ChosenTopicId = 0;
    void PopupMenuPopup(bool &Cancel);

    // --- saving
    void OkButtonClick();
    void SaveAsButtonClick();
    void FormCloseQuery(bool &CanClose);
    void SaveDisplayedVariant(bool Reload);
    void SaveIntoOtherVariant();
    void SaveSchedule(qint32 DisplayedVariant, const SaveTarget &Target, bool Reload);
    void WriteExtraPeriods();
    // 0 no errors, 1 errors found, 2 no variant selected.
    int CheckWeekBeforeSave();

    // --- what the lesson edit form asks of its owner
    bool IsWeeklyLessonEditor() const override { return true; }
    qint32 LessonEditSchoolYear() const override;
    bool CheckTargetVariantFree(qint32 Variant);
    QString BuildCopySelect(const SaveTarget &Target) const;
    // The variant the grid shows (its tag).
    qint32 DisplayedVariant() const;
    // Kept for the next load's error-button look.
    bool KeepErrorButtonLook = false;

    // --- loading
    void LoadWeekGrid(bool Full, const QString &ChangedTids);
    void RefreshChangedCells(const QString &ChangedTids);
    void RefreshButtonClick();
    void btnGroupSortClick();
    void ClearGrid();
    TcxTreeListNode *GetPeriodNode(qint32 Day, qint32 Period) const;
    TcxTreeListNode *GetDayNode(qint32 Day) const;
    TcxTreeListColumn *GetGroupColumn(qint32 Gid) const;
    int FindGroupColumnIndex(qint32 CourseId, qint32 Gid) const;
    static qint64 GroupColumnTag(qint32 FacultyId, qint32 Gid) { return (qint64(FacultyId) << 32) | quint32(Gid); }
    static qint32 TagGroupId(qint64 Tag) { return qint32(quint32(Tag & 0xFFFFFFFF)); }
    static qint32 TagFacultyId(qint64 Tag) { return qint32(Tag >> 32); }
    TxpShNodeInfo *NodeInfo(TcxTreeListNode *Node) const;
    void StoreCellPartOrder();
    // Fills the connection's work table for the week (0: the whole variant)
    // and the chosen faculty, course and groups; self-study pairs are
    // dropped unless kept; every row marked as loaded.
    void FillWorkTable(qint32 Week, qint32 Variant, const QString &Groups, bool KeepSelfStudy);

    // --- cells
    TxpCellInfoSheduling *GetCellInfo(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    TxpCellInfoSheduling *GetCellInfo(TcxTreeListNode *Node) const;
    TxpCellInfoSheduling *GetCellInfo(TcxTreeListColumn *Column) const;
    TxpCellInfoSheduling *GetCellInfo() const;
    void UpdateRoomBusyButton();
    static void *ListItemOrNil(const std::vector<void *> &List, int i);
    static void ListPutExtend(std::vector<void *> &List, int i, void *Item);
    TxpCellInfoSheduling *NewGridCell(TcxTreeListColumn *Column);

    // --- span grid over the tree list (rows are node indices)
    int RowCount() const override;
    int RowDay(int Row) const override;
    int RowPeriod(int Row) const override;
    TxpCellInfo *CellAt(int Row, int Column) const override;
    void ShowCell(int Row, int Column, TxpCellInfo *Cell) override;
    TxpCellInfo *NewCell(int Column) override;
    void FreeCell(TxpCellInfo *Cell) override;
    // The span operations by node and column.
    TcxTreeListNode *UnmergeSpan(TcxTreeListNode *Node, TcxTreeListColumn *Column, bool ClearAll);
    void UnmergeDaySpans(TcxTreeListNode *Node, TcxTreeListColumn *Column, bool ClearAll);
    void MergeDaySpans(TcxTreeListNode *Node, TcxTreeListColumn *Column);

    // --- row versions and undo
    qint32 NewRowVersion(qint32 Tid);
    void RecordUndoStep(qint32 NewTid, qint32 OldTid, qint32 KeptTid);
    void RecordUndoStepLists(const std::vector<qint32> &NewTids, const std::vector<qint32> &OldTids,
                             const std::vector<qint32> &KeptTids);
    int UndoPosition();
    void SetUndoPosition(int N);
    QString CurrentRowsCondition() const;
    void DiscardUndoStep(int N);
    void CommitUndoStep(int N, const QString &Table);
    void CommitOldestUndoStep();
    void UndoEdit();
    void RedoEdit();
    // The columns a new row version copies in the mode.
    QString RowVersionColumns() const;

    // --- lesson hours
    void btnAddHoursClick();
    void btnDelHoursClick();
    void ExtendLesson(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    void ShortenLesson(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    void FreeSpanRows(TcxTreeListNode *Node, TcxTreeListColumn *Column);

    // --- deletion guards and clearing
    TScheduleBindingTables BindingTables() const { return ScheduleBindingTables(MainMode()); }
    bool CheckLessonDeletable(qint32 Sheid) const;
    void DeleteLessonFromCell(TcxTreeListColumn *Column, TcxTreeListNode *Node);
    void N3Click();
    void miClearWeekClick();
    void miClearDayClick();
    void miClearGroupClick();
    void miMoveDayClick(QAction *Sender);
    bool ClearDayRows(int Day, bool Refresh);
    void MoveDayRows(int FromDay, int ToDay);
    static void MakeBindingListReadOnly(TxpLookForm *List);
    // The group captions of the week-clear question.
    static QString ClearWeekCaptions(const QStringList &Captions);

    // --- combining and splitting
    bool SameLessonCell(TxpCellInfoSheduling *A, TxpCellInfoSheduling *B);
    void CombineRun(int ColumnIndex, std::vector<TxpCellInfoSheduling *> &RunCells, std::vector<TcxTreeListNode *> &Rows,
                    QString &Refused, QString &Done);
    void SplitSpan(TcxTreeListColumn *Column, TxpCellInfoSheduling *Cell, std::vector<TcxTreeListNode *> &Rows);
    void ntCombineCellClick();
    void CombineAllClick();
    void mntSplitCellClick();
    void SplitAllCombinedClick();
    void mntSplitGroupsClick();

    // --- copy, paste, drag and drop
    // The drag in progress: its source row and column (none without a drag),
    // and the grid's cursor before it.
    TcxTreeListNode *DragNode = nullptr;
    TcxTreeListColumn *DragColumn = nullptr;
    QCursor SavedCursor;
    void CopyCellMenuItemClick();
    void PasteCellMenuItemClick();
    void CopyCellToBuffer();
    bool PasteLessons();
    qint32 InsertCopiedLessonRow(qint32 Tid, const QString &Rooms);
    // The rooms and teachers (comma texts) other groups take at that time.
    void BusyLists(qint32 Period, qint32 Day, qint32 Variant, qint32 Group, QString &Rooms, QString &Teachers) const;
    static QString IntersectIdLists(const QString &A, const QString &B);
    // 1 Да, 7 another room, 2 Отмена.
    int AskRoomBusy();
    QString ChooseReplacementRoom(const QString &Excluded);
    // The room and teacher questions of a paste or drop: false stops it;
    // Replacement gets the rooms chosen instead of busy ones.
    bool CheckPlacementClashes(const TxpShNodeInfo &Row, qint32 Group, const QString &RoomIds,
                               const QString &TeacherIds, const QString &TeacherNames, QString &Replacement);
    bool GroupHasCourse(qint32 Group, qint32 Course) const;
    // The discipline picker: -1 cancelled, 0 the lesson's own, else the index
    // of the chosen item with its key in Chosen.
    int ChooseGroupCourse(qint32 Group, qint32 Tid, qint32 Course, const QString &CourseName, qint32 &Chosen);
    QString CourseShownName(qint32 Course) const;
    static QString RoomNamesOf(const QString &Rooms);
    void GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GridMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void GridMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
    void GridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void GridKeyUp(int &Key, Qt::KeyboardModifiers Shift);
    void MoveLessonsByDrag(TcxTreeListNode *SourceNode, TcxTreeListNode *TargetNode, TcxTreeListColumn *SourceColumn,
                           TcxTreeListColumn *TargetColumn, bool Move);
    void btnCheckRoomBusyClick();
    void TeacherButtonClick();

    // --- checks and printing
    void CheckButtonClick();
    void FixRUPClick();
    // The update that puts the chosen curriculum disciplines (tmp_rup) into
    // the rows of Table, with their topic, name and cathedra; RowCondition
    // (may be empty) limits the rows, ExtraSet and Returning are appended.
    static QString CurriculumFixSql(const QString &Table, const QString &ExtraSet, const QString &RowCondition,
                                    const QString &Returning);
    void ErrorButtonClick();
    void PrintButtonClick();

    // --- locks
    bool LockCurrentSelection();
    bool AcquireVariantLock(qint32 VariantId, const QString &Groups);
    void ReleaseVariantLock();
    void ConfirmVariantLock();
    void LockConfirmTimerTimer();
    void ReleaseStaleVariantLocks();
    // Drops the variant lock rows of clients no longer connected; the group
    // term editor takes its locks the same way.
    static void DropGoneClientLocks(TqdmConnection *C);
    // The timer's interval (60000 ms); tests shorten it.
    static void SetLockConfirmInterval(int Ms);

    // --- small handlers
    void CancelButtonClick();
    void GridLoaded();
    void cxStyleRepository1Loaded();
    void GridSelectionChanged();
    void PopupMenuClose();
    void ColorSelect_cxCheckBoxClick();
    void LookFor_cxTextEditChange();
    void FormKeyUp(int Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QChar Key);

    // --- spreadsheet import: one imported lesson into the work table
    enum TImportList { ilGroups, ilPeriods, ilDisciplines, ilLessonTypes, ilRooms, ilTeachers, ilTopics, ilLessons,
                       ilCreatedTopics, ilCount };
    static const QStringList &ImportListTitles();
    QStringList ImportMessages[ilCount];
    // 0 ask, 1 stop the import, 2 go on creating missing topics, 3 go on without.
    quint8 TopicDecision = 0;
    bool CreateTopicsFlag = true;
    void ClearImportMessages();
    // tmp_name_convert: the discipline names the user matched by hand.
    static void CreateImportNameTable();
    static void DropImportNameTable();
    // Empty when the lesson was written or left out silently, else why not.
    void ApplyImportedLesson(QString &ResultText, int NameFormat, TcxTreeListNode *Row, TcxTreeListColumn *Column,
                             QString LessonType, QString Topic, QString Discipline, QString Rooms, QString Teachers,
                             QStringList *Log = nullptr);
    // Why the lesson may not be overwritten (the reasons joined by ", "), empty when it may.
    QString ImportRefusalReasons(qint32 Sheid) const;
    static QString FormatImportMessage(const QString &Text, const QString &GroupCaption, const QString &PeriodName,
                                       const QDate &Date);
    qint32 PickDisciplineForImport(qint32 GroupId, const QString &Caption, const QString &Text);
    int ResolveTeachersWithCathedra(const QString &Text, qint32 DisciplineId, std::vector<qint32> &TeacherIds,
                                    QStringList &Texts);
    qint32 CreateImportedTopic(qint32 DisciplineId, qint32 TeacherId, const QString &TitleIndex, const QString &Title);
    // The panel: the layout's first data row and column, the part order, the
    // summary of the readers' and the apply step's messages, the expression test.
    void cbImportFormatChange();
    void MoveCellPart(int Delta);
    void BuildImportSummary(QString &Text, const QStringList &Messages);
    void CheckRegExprButtonClick();
    // The grid into a spreadsheet file (the panel's export button).
    void AdvGlowButton1Click();
    // What the layout readers share: a block of cells (1-based) holding text;
    // the group column of a header text (blanks and hyphens removed, case
    // ignored; BlanksOnly keeps the hyphens; the last matching band wins); the
    // grid row from Start on whose day text holds Day and whose period is
    // Period; the question after errors ("Обнаружены ошибки:\r\n" or
    // "Обнаружена ошибка:\r\n" as Head): false ends the reader, Нет unchecks
    // StopImportOnError and asks no more.
    static bool AnyCellFilled(TTableApplication &Sheet, int Row, int Column, int RowCount, int ColumnCount);
    TcxTreeListColumn *FindImportGroupColumn(const QString &Text, bool BlanksOnly) const;
    TcxTreeListNode *FindImportPeriodRow(TcxTreeListNode *Start, const QString &Day, const QString &Period,
                                         bool PeriodCaseSensitive) const;
    bool AskImportQuestion(const QString &Head, const QString &Messages);
    // The sheet of the "Данные с" text (1-based): empty is sheet 1, a number
    // within the sheet count that sheet, else the first sheet of that name
    // (case ignored); 0 after "Лист %s не найден".
    static int ChooseImportSheet(TTableApplication &Book, const QString &Text);

    // --- spreadsheet import: the run and the layout readers
    void XLSImportClick();
    // Reads FileName with the reader of Layout into the work table; false
    // when nothing was read (no file, no sheet).
    bool RunSpreadsheetImport(const QString &FileName, int Layout);
    // The waits after opening a workbook (5000 ms) and before a header scan
    // (1000 ms); tests set both to 0.
    static void SetImportWaits(int OpenMs, int HeaderMs);
    // The reader of Layout (none outside 0 to 13).
    void RunImportReader(int Layout, TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    // Tests take the readers' lessons here (the five texts in the order
    // type, topic, discipline, rooms, teachers) instead of applying them.
    std::function<void(QString &ResultText, int NameFormat, TcxTreeListNode *Row, TcxTreeListColumn *Column,
                       const QStringList &Texts)>
        ImportApplyHook;
    static int ImportOpenWaitMs;
    static int ImportHeaderWaitMs;
    // The readers: the open workbook with its sheet selected, the readers'
    // message list, the progress window, the first data column and row.
    void ReadPartListLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    void ReadPairedColumnLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    void ReadThreeLineLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    void ReadRoomTagLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    void ReadFourWordLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    // The parts of a lesson cell by the checked items of CellView, in list order.
    void AssignCellParts(const QStringList &Parts, QString &Discipline, QString &LessonType, QString &Topic,
                         QString &Teacher, QString &Room) const;
    // "Л(2)" or "Л 2" into the type and the topic left in Text.
    static void SplitTypeAndTopic(QString &Text, QString &LessonType);
    // "Л(2) Физика 101 Иванов И.И." into its four parts in CellView order.
    void SplitOneLineCell(const QString &Text, QStringList &Parts) const;
    static QString CleanCellText(const QString &Text);
    static int ParseRoomTagCell(const QString &Text, QString &LessonType, QString &Discipline, QString &Room,
                                QString &Teacher, QString &Topic);
    static void SplitDisciplineAndType(const QString &Word, QString &Discipline, QString &LessonType);
    TcxTreeListNode *FindPeriodNode(const QString &Day, const QString &Period) const;
    // The group-block layouts. A cell parser reads the lesson block whose
    // top-left cell is Row, Column; Room comes in holding the group's
    // sub-header text; false when the block holds no lesson.
    using TImportCellParser = std::function<bool(TTableApplication &Sheet, const QStringList &Legend, int Row, int Column,
                                                 QString &LessonType, QString &Topic, QString &Discipline, QString &Room,
                                                 QString &Teacher)>;
    // Reads what lies below the table from FirstRow on.
    using TImportPrePass = std::function<void(TTableApplication &Sheet, int FirstRow, QStringList &Legend)>;
    // Offsets count back from R0 and C0; a SubRowOffset of 0: no sub-header row.
    void ReadBlockLayout(const TImportCellParser &Parser, const TImportPrePass &PrePass, TTableApplication &Sheet,
                         int GroupRowOffset, int SubRowOffset, int DayColumnOffset, int PeriodColumnOffset, int C0, int R0,
                         int ColumnsPerGroup, int RowsPerLesson, int Layout, QStringList &Messages, TxpFindIndicatorForm &Progress);
    static void ReadLegend(TTableApplication &Sheet, int FirstRow, QStringList &Legend);
    static bool ParseLegendCell(TTableApplication &Sheet, const QStringList &Legend, int Row, int Column, QString &LessonType,
                                QString &Topic, QString &Discipline, QString &Room, QString &Teacher);
    static bool ParseFourRowCell(TTableApplication &Sheet, const QStringList &Legend, int Row, int Column, QString &LessonType,
                                 QString &Topic, QString &Discipline, QString &Room, QString &Teacher);
    static bool ParseDatedRowCell(TTableApplication &Sheet, const QStringList &Legend, int Row, int Column, QString &LessonType,
                                  QString &Topic, QString &Discipline, QString &Room, QString &Teacher);
    static bool ParseAbbreviatedDayCell(TTableApplication &Sheet, const QStringList &Legend, int Row, int Column,
                                        QString &LessonType, QString &Topic, QString &Discipline, QString &Room,
                                        QString &Teacher);
    void ReadNineColumnLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    void ReadTimeRangeLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    // "ЛК1.2" into the type "ЛК" and the topic "1/2".
    static void SplitTypeAndNumber(QString &Text, QString &Topic);
    // One group, group rows and course blocks.
    void ReadSingleGroupLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    void ReadGroupRowLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    // Fixed positions; C0 and R0 are not used.
    void ReadCourseBlockLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0);
    // "Л Т-1 З-2": the other words, the topic word "Т-1" and the lesson word "2".
    static void ParseTopicLessonWords(const QString &Text, QString &Words, QString &TopicWord, QString &LessonWord);
    // "Физика - Т.3/2 - лекция" and the teachers on the lines below it.
    static bool ParseCourseBlockCell(const QString &Text, QString &Discipline, QString &TopicA, QString &TopicB,
                                     QString &LessonType, QString &Teacher);
    // The room lines of a course block as "facility:: room;room".
    static QString CleanRoomText(const QString &Text);
    TcxTreeListNode *FindPeriodNodeByTime(int Weekday, const QString &Period, const QString &Start, const QString &Stop) const;

    // The connection of the data module; tests give a second client its own.
    static TqdmConnection *connection();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void connectCellCommands();
    void connectCopyCommands();
    void connectCheckCommands();
    void connectImportCommands();
    // The cells of the rows and columns given, once per row; the lesson keys.
    void collectCells(const std::vector<TcxTreeListNode *> &Rows, const std::vector<TcxTreeListColumn *> &Columns,
                      std::vector<TxpCellInfoSheduling *> &Found, QStringList &Keys) const;
    // The list of bindings of the lessons of those work rows (all four kinds,
    // or the first three); empty when their rows have no lesson key.
    QString bindingListSQL(const QString &Tids, bool WithHeld, QString &Sheids) const;
    int bindingCount(const QString &ListSQL) const;
    void showBindingList(const QString &ListSQL, const QString &Sheids, const QString &Caption, bool Plain);
    // Empties the cells in one undo step; KeepState leaves the new rows on.
    std::vector<qint32> clearCells(const std::vector<TxpCellInfoSheduling *> &Found, bool KeepState);
    void refreshAfterClear(const std::vector<qint32> &NewTids);
    void showCombineMessages(const QStringList &Errors, const QStringList &Results);
    void setEditState(bool locked);
    void buildColumns(TxpFindIndicatorForm *busy);
    void buildRows();
    void buildEmptyCells();
    void loadDayLessons(int Day);
    void loadLongLessons(int Day);
    QString lessonQuery(const QString &Where, const QString &Join, bool Active) const;
    TcxTreeListNode *nodeOfRow(int Row) const;
    int columnIndexOf(TcxTreeListColumn *Column) const;
    void updateUndoButtons();
    void onValidateSelection(QObject *Sender, bool &Error);
    void setErrorButtonLook(bool Errors);
    void commitUndoHistory();
    void clearIfVariantChanged();
    void showGridMenu(const QPoint &Pos);
    // The keys of RemovedSheetLessons whose lessons this save deletes.
    QString removedSheetLessonsDeletedHere() const;
    void forgetRemovedSheetLessonsOfWorkTable();

    bool m_loading = false;
    bool m_keyCharHandled = false;
    bool m_restoringGroup = false;
    QString m_checkedGroupsBefore;
};

