#pragma once

// The group term editor: the timetable of one study group over one term,
// one column per week (bands by month), days and periods in rows, over the
// work table the server fills for the connection.

#include "xpCellInfoUnit.h"
#include "xpFormUnit.h"

#include "timetable_setup/xpqdmSchedulingEditFormUnit.h"

#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QLineEdit;
class QPushButton;
class QTimer;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpSchedulingGroupForm;
class TxpTreeList;
class TScheduleLessonEditForm;

// The record of one grid row.
class TScheduleNodeData
{
public:
    TScheduleNodeData(TcxTreeListNode *Node, qint32 Day, qint32 Period);
    ~TScheduleNodeData();
    TScheduleNodeData(const TScheduleNodeData &) = delete;
    TScheduleNodeData &operator=(const TScheduleNodeData &) = delete;

    TcxTreeListNode *Node = nullptr;
    qint32 Day = 0;
    qint32 Period = 0;
};

class TLessonDataGroup : public TLessonData
{
public:
    qint32 PairTypeId = 0;
    qint32 TopicId = 0;
    qint32 TopicDetailId = 0;
    qint32 LessonNum = 0;
    QString RoomName;
    QString GroupName;
    QString CourseName;
    QString LessonTopic;
    QString TopicCode;
    QString TopicName;
    QString PairType;
    QString Teacher;
    QString RoomIdsCsv;
    QString TeacherIdsCsv;

    void Assign(const TLessonData &Source) override;
    void LoadFromDataSet(TBufDataset &DataSet) override;
    void ReloadSQL(QString &Text) const override;
    void WriteBackSQL(QString &Text) const override;
    void CopyFromRowSQL(QString &Text, qint32 SourceTid) const override;
    void MoveToCellSQL(QString &Text, const TxpCellInfo &Cell) const override;
    // "ПЗ (3/1.2)": the kind with the lesson number and the topic.
    QString KindLine() const;
};

class TxpCellInfoGroup : public TxpCellInfo
{
public:
    TxpCellInfoGroup(TxpSchedulingGroupForm *Owner, const QDate &Date, int ColumnIndex);

    int ColumnIndex = 0;
    bool IsNonStudy = false;
    QDate Date;
    QString TeacherAll;
    QString TeacherIdsAllCsv;
    QString RoomIdsAllCsv;
    QString RoomIdsAllStreamCsv;
    QString WeekName;
    QString PeriodName;
    QString PeriodShortName;
    QString GroupName;
    QDate WeekStart;
    QDate WeekEnd;
    QDate TermBegin;
    QDate TermEnd;
    qint32 PeriodStartTime = 0;
    qint32 PeriodStopTime = 0;
    QDateTime PeriodStart;
    QDateTime PeriodStop;

    std::unique_ptr<TLessonData> NewLesson() const override;
    void CheckLessonClass(const TLessonData &Lesson) const override;
    void PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                  qint32 &Color) const override;
    void Assign(const TxpCellInfo &Source) override;

    TLessonDataGroup *Lesson(int i) const { return static_cast<TLessonDataGroup *>(GetLesson(i)); }

private:
    TxpSchedulingGroupForm *m_form = nullptr;
};

// A calendar mark: a period of the schedule calendar or a holiday.
struct TScheduleMark
{
    QDate From;
    QDate To;
    QString ShortName;
    qint32 Color = 0;
    bool IsStudy = false;
};

class TxpSchedulingGroupForm : public TxpForm, public IxpLessonEditOwner
{
    Q_OBJECT
public:
    using TLessonEditFormFactory = std::function<std::unique_ptr<TScheduleLessonEditForm>(TxpSchedulingGroupForm *Owner)>;
    // The lesson edit form of every editor made afterwards; the set-up's by default.
    static void SetLessonEditForm(TLessonEditFormFactory Factory);
    bool IsWeeklyLessonEditor() const override { return false; }
    qint32 LessonEditSchoolYear() const override;

    explicit TxpSchedulingGroupForm(QObject *Owner = nullptr);
    ~TxpSchedulingGroupForm() override;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Составление расписания"); }
    void FormCreate() override;
    void FormShow() override;

    // The lock confirmation interval of every editor made afterwards.
    static void SetLockConfirmInterval(int Ms);

    // --- components
    TcxComboBox *SchoolYear = nullptr;
    TcxComboBox *Facult = nullptr;
    TcxComboBox *Term = nullptr;
    TcxComboBox *Group = nullptr;
    QPushButton *RefreshButton = nullptr;
    QCheckBox *ColorSelect_cxCheckBox = nullptr;
    QLineEdit *LookFor_cxTextEdit = nullptr;
    QCheckBox *cbStreamsHighlightColor = nullptr;
    QCheckBox *cbHighlightFullColor = nullptr;
    QCheckBox *cbStatus0 = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *ErrorButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *FixRUP = nullptr;
    QPushButton *CheckButton = nullptr;
    TxpTreeList *Grid = nullptr;
    TcxTreeListColumn *WeekDayCol = nullptr;
    TcxTreeListColumn *PairCol = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *style1 = nullptr;
    TcxStyle *style2 = nullptr;
    TcxStyle *style3 = nullptr;
    TcxStyle *style4 = nullptr;
    TcxStyle *styleCourse = nullptr;
    TcxStyle *styleTeacher = nullptr;
    TcxStyle *styleRoom = nullptr;
    TcxStyle *styleTheme = nullptr;
    TcxStyle *styleStreamRoom = nullptr;
    TcxStyle *styleStreamTeacher = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *EditMenuItem = nullptr;
    QAction *AddMenuItem = nullptr;
    QAction *DeleteMenuItem = nullptr;
    QAction *CopyMenuItem = nullptr;
    QAction *PasteMenuItem = nullptr;
    QAction *PeriodAdd = nullptr;
    QAction *PeriodRemove = nullptr;
    QMenu *MenuItem4 = nullptr;
    QAction *MenuItem1 = nullptr;
    QAction *MenuItem2 = nullptr;
    QAction *MenuItem3 = nullptr;
    QAction *mntClearGroup = nullptr;
    QAction *mntClearWek = nullptr;
    QAction *mntClearDay = nullptr;

    // --- state
    qint32 LoadedTermId = -1;
    qint32 LoadedGroupId = -1;
    qint32 LastTermId = -1;
    qint32 LastGroupId = -1;
    qint32 FirstLoadMaxSheid = 0;
    bool EditLocked = false;
    bool RightsReadOnly = false;
    std::vector<TScheduleMark> Marks;
    std::vector<std::unique_ptr<TxpCellInfoGroup>> Cells;
    std::unique_ptr<TxpCellInfoGroup> Clipboard;
    qint32 LockId = 0;
    qint32 LockedGroupId = 0;
    bool SkipErrorButtonReset = false;
    TcxTreeListNode *DragSourceNode = nullptr;
    TcxTreeListColumn *DragSourceColumn = nullptr;
    // The grid's cursor before the drag; the drag cursors as the window
    // library numbers them: -12 move, -16 copy, -13 no drop.
    QCursor SavedCursor;
    int DragCursor = 0;
    bool InColourToggle = false;

    // --- handlers
    void FormCloseQuery(bool &CanClose);
    void FormDestroy();
    void SchoolYearPropertiesChange();
    void FacultPropertiesEditValueChanged();
    void TermPropertiesEditValueChanged();
    void GroupPropertiesEditValueChanged();
    void RefreshButtonClick();
    void CancelButtonClick();
    void cxStyleRepository1Loaded();
    void GridLoaded();
    void ColorSelect_cxCheckBoxClick();
    void cbStreamsHighlightColorClick();
    void cbHighlightFullColorClick();
    void LockConfirmTimerTimer();
    void GridClick();
    void GridFocusedColumnChanged();
    void LookFor_cxTextEditPropertiesEditValueChanged();
    // The hint of a grid position: empty outside a week cell of a data row.
    QString GridShowHint(int X, int Y) const;
    TcxStyle *GridContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node) const;

    // --- lessons, copy and drag
    // false when the menu may not open there.
    bool PopupMenuPopup();
    void PopupMenuClose();
    void DeleteMenuItemClick() { DeleteChosenLesson(true); }
    void CopyMenuItemClick() { CopyCell(); }
    void PasteMenuItemClick() { PasteFromClipboard(); }
    void GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GridMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void GridMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void GridKeyUp(int &Key, Qt::KeyboardModifiers Shift);
    TLessonDataGroup *ChooseLesson(TxpCellInfoGroup *Cell);
    bool EditLessonInCell(TxpCellInfoGroup *Cell, bool New, TLessonDataGroup *Lesson);
    void EditLesson();
    void AddLesson();
    void GridDblClick();
    void DeleteChosenLesson(bool Check);
    void CopyCell();
    void PasteFromClipboard();
    void PasteCell(TcxTreeListNode *TargetNode, TxpCellInfoGroup *Target, TxpCellInfoGroup *Source, bool Move);
    void MoveLesson(TcxTreeListNode *FromNode, TcxTreeListColumn *FromColumn, TcxTreeListNode *ToNode,
                    TcxTreeListColumn *ToColumn, bool Move);
    void ClearRow(qint32 Tid);
    void ClearRows(const QString &TidsCsv);

    // --- length and clearing
    void PeriodAddClick();
    void PeriodRemoveClick();
    void mntClearDayClick();
    void mntClearWekClick();
    void mntClearGroupClick();
    void ClearRange(int FromColumn, int ToColumn, TcxTreeListNode *FirstNode, TcxTreeListNode *LastNode);
    // 0 discipline, 1 teacher, 2 room.
    void MassReplace(int Mode);
    void ApplyReplacement(const QString &ChangedTids);

    // --- print and curriculum
    void PrintButtonClick();
    void CheckButtonClick();
    // The disciplines of the work table outside the group's curriculum,
    // replaced demand by demand through the replacement dialog.
    void FixRUPClick();
    // The value the print shows for a report field.
    static QVariant PrintFieldValue(const QString &FieldName, const QVariant &Value);

    // --- save and checks
    void OkButtonClick();
    void ErrorButtonClick();
    // false when the save failed: the edits stay, unsaved.
    bool SaveGroupTimetable();
    bool SaveSchedule();
    void NormaliseHours();
    // 0 no errors, 1 errors, 2 no term loaded, 3 no group loaded.
    int CheckErrors(bool Show, qint32 MinSheid);
    void FocusLesson(qint32 Sheid);
    bool HasUnsavedChanges() const;

    // --- operations
    void LoadGrid();
    void ClearGrid();
    TxpCellInfoGroup *GetCellInfo(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    TxpCellInfoGroup *FocusedCellInfo() const;
    bool IsWeekColumn(TcxTreeListColumn *Column) const;
    QDate CellDate(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    // false when the date or the period has no place in the grid.
    bool FindCell(const QDate &Date, qint32 Period, TcxTreeListNode *&Node, TcxTreeListColumn *&Column) const;
    qint32 DuplicateRow(qint32 Tid);
    void ReloadLessonRow(TxpCellInfoGroup &Cell, TLessonData &Lesson);
    TScheduleNodeData *NodeData(TcxTreeListNode *Node) const;

    void LockVariants(const std::vector<qint32> &Variants);
    bool TryLock(const std::vector<qint32> &Variants, qint32 GroupId);
    void SetEditMode(bool Locked);
    void ReleaseLock();
    void ConfirmLock();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void fillGroups();
    void buildWeekColumns(const QDate &TermBegin, const QDate &TermEnd);
    void loadMarks();
    void buildRows();
    void putMarks();
    bool loadCells();
    void mergeExtended();
    void mergeNonStudy();
    void absorbInto(TxpCellInfoGroup *Cell, TcxTreeListNode *Node, TcxTreeListColumn *Column);
    void storeCell(TcxTreeListNode *Node, TcxTreeListColumn *Column, TxpCellInfoGroup *Cell);
    void freeCell(TxpCellInfoGroup *Cell);
    std::vector<qint32> termVariants() const;
    void refreshCells();
    void buildMenu();
    // The unsaved-changes question; false when the caller is to stop.
    bool askToSave(bool WithCancel);
    QString removedSheetsDeletedHere() const;
    // The filter keys the grid and the lists were last built for.
    qint64 m_shownYear = -1;
    qint64 m_shownFaculty = -1;
    qint64 m_shownTerm = -1;
    qint64 m_shownGroup = -1;
    void revertFilter(TcxComboBox *Combo, qint64 Key);
    void connectLessonCommands();
    void connectRangeCommands();
    void connectReplaceCommands();
    void showBindings(const QString &ListSQL, const QString &Table, const QString &KeyField, const QString &Lessons,
                      const QString &Caption);
    void updatePlace(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    bool dropAllowed(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    // The ids of List ("0" and integers) taken at the cell's date and period.
    QString clashingIds(const TxpCellInfoGroup &Target, qint32 Period, const QString &List, bool Rooms) const;

    std::vector<std::unique_ptr<TScheduleNodeData>> m_rows;
    std::vector<QDate> m_weekStarts;
};
