#pragma once

#include "xpFormUnit.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class QWidget;
class TAdvGlowButton;
class TImageList;
class TJournalRangeLocks;
class TPECReader;
class TcxComboBox;
class TcxDateEdit;
class TcxPageControl;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmQuery;
class TxpFindIndicatorForm;
class TxpTreeList;
class TGradeList;
class QAction;
class QPainter;
class TcxCustomTreeList;
class TcxTreeListEditCellViewInfo;
class TcxTreeListHeaderCellViewInfo;

// What a lesson column of the grade grid stands for; fixed columns have none.
struct TColumnInfo
{
    // 666 for lesson columns; above 665 is freed on reload.
    qint32 Kind = 0;
    bool TeacherEdit = false;
    bool Confirmed = false;
    qint32 Gid = 0;
    QString GroupTitle;
    qint32 Sheid = 0;
    qint32 Instance = 0;
    QDate LessonDate;
    qint32 LessonType = 0;
    qint32 ProcessType = 0;
    QString Homework;
    QString ExtraSheids;
    bool IsControlColumn = false;
    bool IsControlLesson = false;
};

// One cell of a grade-grid row, at (column index - 1).
struct TqdmJournalCellInfo
{
    bool Editable = false;
    bool ChangeComment = false;
    bool Out = false;
    bool HolidayNoCarry = false;
    bool HolidayWithCarry = false;
    QDate LessonDate;
    qint32 GradeAuthor = 0;
    QDateTime GradeDate;
    QString Comment;
    qint16 Activity = 0;
};

// The record of a grade-grid row.
class TqdmJournalNodeInfo
{
public:
    TqdmJournalNodeInfo() = default;
    ~TqdmJournalNodeInfo() = default;

    qint32 Key = 0;
    qint32 KeyCopy = 0;
    QString TransferCause;
    // 1913-01-01 for the service rows.
    QDate TransferDate;
    bool Editable = false;
    QString Card;
    QString RegisteredCard;

    // A learner whose transfer date is a real one (1914 or later).
    bool HasTransferDate() const;
    // nullptr outside 0 .. CellCount() - 1.
    TqdmJournalCellInfo *GetCell(int Index);
    int CellCount() const { return int(m_cells.size()); }
    // Appends zeroed records or drops records from the end.
    void SetCellCount(int Count);

private:
    std::vector<TqdmJournalCellInfo> m_cells;
};

// The record of a row of the lesson facts (the right part).
struct TqdmRigtPartJournalNodeInfo
{
    qint32 Sheid = 0;
    qint32 WeekId = 0;
    qint32 GroupId = 0;
    QDate LessonDate;
    qint32 FactID = 0;
    qint32 PlanEventType = 0;
    qint32 ProcessType = 0;
    qint32 PlanModuleID = 0;
    qint32 EventType = 0;
    qint32 ModuleID = 0;
    qint32 WorkCount = 0;
    QString PlanHomework;
    bool Editable = false;
    QString HolidayName;
    qint32 HomeworkFactID = 0;
    qint32 LessonNumber = 0;
};

// The class journal of a group, a discipline and a term or a date: the
// grade grid, the lesson facts, the filters that lead to one selection and
// the range locks of the shown lessons.
class TxpqdmJournalForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmJournalForm(QObject *Owner = nullptr);
    ~TxpqdmJournalForm() override;

    // --- filters (Panel3)
    QWidget *Panel3 = nullptr;
    TcxComboBox *cxCbxFacult = nullptr;
    TcxComboBox *cxCbxCath = nullptr;
    TcxComboBox *YearEdit = nullptr;
    TcxComboBox *TrimestrEdit = nullptr;
    TcxComboBox *MonthEdit = nullptr;
    TcxDateEdit *BegDateEdit = nullptr;
    QRadioButton *JournalRadioButton1 = nullptr;
    QRadioButton *JournalRadioButton2 = nullptr;
    TcxComboBox *ClassNameEdit = nullptr;
    TcxComboBox *PredmetEdit = nullptr;
    QLabel *lSubGroup = nullptr;
    TcxComboBox *cbSubGroup = nullptr;
    QLabel *lProcessType = nullptr;
    TcxComboBox *ProcessTypeEdit = nullptr;
    QCheckBox *cbOnlyTeacherLessons = nullptr;
    QCheckBox *IsControlEdit = nullptr;
    QCheckBox *fltSecret = nullptr;
    QCheckBox *fltOpen = nullptr;
    QCheckBox *cbCheckThemPlan = nullptr;
    TcxComboBox *cbFontChange = nullptr;
    // --- buttons (Panel2)
    QWidget *Panel2 = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *ConfirmAbsenceButton = nullptr;
    TAdvGlowButton *PECButton = nullptr;
    TAdvGlowButton *PECSetAbsent = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr;
    TAdvGlowButton *PenEditButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    // --- pages
    TcxPageControl *PageControl1 = nullptr;
    QWidget *GradesPage = nullptr;
    QWidget *MonitorPage = nullptr;
    QWidget *pnlGrid = nullptr;
    TxpTreeList *Grid = nullptr;
    QPlainTextEdit *lblTeachers = nullptr;
    QCheckBox *chkVisibleItog = nullptr;
    QWidget *pnlShModFact = nullptr;
    TxpTreeList *cxGridRightPart = nullptr;
    QSplitter *SplitterLeftRightPart = nullptr;
    TxpTreeList *Monitor_xpTreeList = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    TImageList *ImageList1 = nullptr;
    QFileDialog *SaveDialog = nullptr;
    std::unique_ptr<TqdmQuery> qryBmp;

    // Fixed columns of the grade grid, bound by name (GridLoaded).
    TcxTreeListColumn *NumColumn = nullptr;
    TcxTreeListColumn *ClassNameColumn = nullptr;
    TcxTreeListColumn *StudentColumn = nullptr;
    TcxTreeListColumn *AVGColumn = nullptr;
    TcxTreeListColumn *TrimestrColumns[4] = {};
    TcxTreeListColumn *ExamColumns[4] = {};
    TcxTreeListColumn *ItogColumns[4] = {};
    TcxTreeListColumn *YearColumn = nullptr;
    TcxTreeListColumn *YearExamColumn = nullptr;
    TcxTreeListColumn *YearTotalColumn = nullptr;
    TcxTreeListColumn *DopuskColumn = nullptr;
    // Columns of the right part.
    TcxTreeListColumn *PassedColumn = nullptr;
    TcxTreeListColumn *GroupNameColumn = nullptr;
    TcxTreeListColumn *EvTypeColumn = nullptr;
    TcxTreeListColumn *EvDateColumn = nullptr;
    TcxTreeListColumn *ShModFactColumn = nullptr;
    TcxTreeListColumn *HWColumn = nullptr;
    TcxTreeListColumn *TeacherCommentColumn = nullptr;
    TcxTreeListColumn *RecordIDColumn = nullptr;
    TcxTreeListColumn *EvTypeColumnIndex = nullptr;

    TcxStyle *FHomeworkStyle = nullptr;
    TcxStyle *FBandStyle = nullptr;
    TcxStyle *FVR1Style = nullptr;
    TcxStyle *FVR2Style = nullptr;
    TcxStyle *FGrayStyle = nullptr;
    TcxStyle *FFocusedCellStyle = nullptr;
    TcxStyle *FClosedStyle = nullptr;

    // Columns of the inspections page, bound by name (Monitor_xpTreeListLoaded).
    TcxTreeListColumn *arr_mids_cxTreeListColumn = nullptr;
    TcxTreeListColumn *jmid_cxTreeListColumn = nullptr;
    TcxTreeListColumn *DateLesson_cxTreeListColumn = nullptr;
    TcxTreeListColumn *Group_cxTreeListColumn = nullptr;
    TcxTreeListColumn *Teacher_cxTreeListColumn = nullptr;
    TcxTreeListColumn *Controller_cxTreeListColumn = nullptr;
    TcxTreeListColumn *IsDone_cxTreeListColumn = nullptr;
    TcxTreeListColumn *IsFamiliarize_cxTreeListColumn = nullptr;
    TcxTreeListColumn *FamiliarizeWho_cxTreeListColumn = nullptr;
    TcxTreeListColumn *FamiliarizeWhen_cxTreeListColumn = nullptr;
    TcxTreeListColumn *Notice_cxTreeListColumn = nullptr;

    // --- the inspections page
    void LoadMonitoring();
    QString MonitoringSQL() const;
    // One comma-separated item, trimmed, is the current user's key.
    bool MidInList(const QString &Mids) const;
    void RefreshMonitoringRow();
    void Monitor_xpTreeListLoaded();
    void Monitor_xpTreeListDblClick();
    void IsFamiliarize_cxTreeListColumnPropertiesEditValueChanged();
    void Monitor_xpTreeListEditing(TcxTreeListColumn *Column, bool &Allow);
    void Monitor_xpTreeListKeyDown(int &Key, Qt::KeyboardModifiers Shift);

    // --- display
    void cbFontChangecxComboBoxPropertiesChange();
    void FormResize();
    void LimitGradePanel();
    void cxStyleRepository1Loaded();
    void GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void cxGridRightPartcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                        TcxStyle *&Style);
    void GridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void GridCustomDrawHeaderCell(QPainter &Canvas, TcxTreeListHeaderCellViewInfo *ViewInfo, bool &Done);
    // The band, band-header and header cells of the other grids, and the
    // band cells of the grade grid: the grade grid's font size.
    void CanvasFontCustomDraw(QPainter &Canvas);
    void cxGridRightPartCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void GridGetCellHint(int ACol, int ARow, QString &HintStr);
    void GridCanSelectNode(TcxTreeListNode *Node, bool &Allow);
    void GridCanSelectColumn(TcxTreeListColumn *Column, bool &Allow);
    void GridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void cxGridRightPartKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void GridFocusedNodeChanged(TcxTreeListNode *PrevNode, TcxTreeListNode *Node);
    void GridClick();
    void PrintButtonClick();
    void AdvGlowButton2Click();
    void LayoutButtonBar(QWidget *Panel);
    void BestFitColumns(TcxCustomTreeList *Target);
    // Takes the focus back to a refused cell; true while one was pending.
    bool TakeBackRejectedFocus();
    // The statement texts of the print.
    static QString PrintFillSQL(const QString &TermKeyText, bool DateMode, const QString &DateLiteral,
                                const QString &CourseKeyText, const QString &GroupKeyText, bool Practice,
                                const QString &ControlMode);
    static QString ReportTableSQL(bool Practice);

    // --- state kept between loads
    QString FPeriodEnd;
    QString FAdminAccess;
    qint32 FTermKey = 0;
    QString FTermKeyText;
    qint32 FTermNumber = -1;
    // Term key -> number within its year, read once per load.
    QHash<qint32, int> FTermNumbers;
    QString FTermCaption;
    QString FDateLiteral;
    QString FCourseKeyText;
    QString FCourseTitle;
    QString FGroupKeyText;
    QString FGroupName;
    QString FControlMode = QStringLiteral("0");
    QDate FTermBegin;
    QDate FTermEnd;
    bool FClosedSheet = false;
    qint32 FFirstLessonColumn = -1;
    // The hint of each lesson band, in band order.
    QList<std::pair<TcxTreeListBand *, QString>> FBandHints;
    QStringList FMarkedCells;
    bool FLockedByOthers = false;
    std::unique_ptr<TJournalRangeLocks> FLocks;
    bool FOnlyOwnLessons = false;
    bool FOpenedFromMonitoring = false;
    qint32 FCourseKey = 0;
    qint32 FGroupKey = 0;
    QDate FCheckDate;
    QStringList FAbsenceSigns;
    qint32 FMaxGradeValueLength = 0;
    qint32 FGradeFieldLength = 0;
    qint32 FGradeBlockDays = 0;
    QDate FServerDate;
    qint32 FFocusedSheid = 0;
    bool FFilling = false;
    bool FStarting = false;
    qint64 FBlockMessageTick = 0;
    qint64 FAdmissionMessageTick = 0;

    // --- grade entry and saving
    std::unique_ptr<TGradeList> FGradeList;
    bool FSyncingFocus = false;
    TcxTreeListNode *FRejectedNode = nullptr;
    TcxTreeListColumn *FRejectedColumn = nullptr;
    quint8 FRejectState = 255;
    QChar FPopupMode = u'A';
    TcxTreeListNode *FPopupNode = nullptr;
    TcxTreeListColumn *FPopupColumn = nullptr;
    bool FLeftButtonDown = false;

    bool IsTotalsColumn(const TcxTreeListColumn *Column) const;
    bool IsNumOrStudentColumn(const TcxTreeListColumn *Column) const;
    bool CanEditTotalsCell(TcxTreeListColumn *Column, TcxTreeListNode *Node) const;
    bool CanEditCell(TcxTreeListColumn *Column, TcxTreeListNode *Node) const;
    bool CanEditFocusedCell(TcxTreeListColumn *Column) const;
    // One of FAbsenceSigns, Latin letters compared in upper case.
    bool IsAbsenceSign(const QString &Text) const;
    // The lock of lessons dated beyond the server's date plus the option's
    // days; shows its box at most once per 500 ms.
    bool GradeDateLocked(TcxTreeListColumn *Column);
    void GridEditing(TcxTreeListColumn *Column, bool &Allow);
    // Keys of the in-place editor: Enter, Tab and Right at the end of the
    // text go one column on, their shifted forms and Left at the start one back.
    void EditorKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void ValidateGradeCell(TcxTreeListColumn *Column, QWidget *Editor, QVariant &Value, QString &ErrorText,
                           bool &Error);
    void EndRejectionAccepted(const TcxTreeListColumn *Column, bool Error);
    void ValidateControlCell(TcxTreeListColumn *Column, QWidget *Editor, QVariant &Value, QString &ErrorText,
                             bool &Error);
    void SaveLessonGrade(qint32 Sheid, qint32 Week, qint32 Mid, QString Grade, const QString &Comment,
                         qint16 Activity, qint32 GradeType);
    void SaveTermGrade(const QString &Code, QString Grade, const QString &Mid, QString Comment);
    void SaveYearGrade(const QString &Code, QString Grade, const QString &Mid, QString Comment);
    QString TermGradeTypeCode(const TcxTreeListColumn *Column) const;
    QString YearGradeTypeCode(const TcxTreeListColumn *Column) const;
    void RecomputeRowAverage(TcxTreeListNode *Node);
    void RecomputeColumnStats(TcxTreeListColumn *Column);
    void GridEditValueChanged(TcxTreeListColumn *Column);
    void GridEdited(TcxTreeListColumn *Column);
    void AdvGlowButton1Click();
    void GradeMenuItemClick(QAction *Item);
    void PopupMenu1Popup();
    static QString IntToSqlOrNull(qint32 Value);
    void GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // The left release ends a drag; the right one marks cells.
    void GridMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GradeVariantsClick();
    void EditGradeComment();
    // Releases the grid's records, the lesson columns, the lists, the
    // reference and both range locks; run again it does nothing more.
    void FormDestroy();
    void SetTermColumnComment(TcxTreeListColumn *Base, const QString &Comment);
    void GridDblClick();
    // A row leaving the grid takes its record with it.
    void GridDeletion(TcxTreeListNode *Node);
    void PenEditButtonClick();
    TcxTreeListColumn *TermColumnByNumber(TcxTreeListColumn *Base, qint32 TermKey);
    // The statement texts of the saves.
    static QString LessonGradeSQL(qint32 Sheid, qint32 Week, qint32 Mid, const QString &Grade, const QString &Comment,
                                  qint16 Activity, qint32 GradeType, qint32 User);
    static QString TermGradeSQL(qint32 TermKey, const QString &Code, const QString &CourseKeyText,
                                const QString &Grade, const QString &Mid, qint32 User, const QString &Comment);
    static QString YearGradeSQL(const QString &Year, const QString &Code, const QString &CourseKeyText,
                                const QString &Grade, const QString &Mid, qint32 User, const QString &Comment);

    // --- lesson facts of the right part
    // The check box of the focused row: marks the lesson conducted, rebuilds
    // its fact from the plan or takes the mark back.
    void PassedColumnPropertiesChange();
    void RefreshLessonFactRow(TcxTreeListNode *Node);
    void CopyLessonFilesToFact();
    void DeleteLessonFactFiles();
    void cxGridRightPartEditing(TcxTreeListColumn *Column, bool &Allow);
    void cxGridRightPartEditValueChanged(TcxTreeListColumn *Column);
    void cxGridRightPartFocusedNodeChanged(TcxTreeListNode *PrevNode, TcxTreeListNode *Node);
    void cxGridRightPartDeletion(TcxTreeListNode *Node);
    void cxGridRightPartLoaded();
    // Over a holiday row the holiday's name in a window of its own; it goes
    // when the mouse leaves the holiday rows.
    void cxGridRightPartMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    QPointer<QLabel> FHolidayHint;
    // The learner keys of the grade grid's rows, service rows left out.
    QList<qint32> GradeGridLearners() const;
    // The editors opened from the right part and the lesson headers.
    void cxGridRightPartDblClick();
    // The band captions open the plan topic, the column captions the plan homework.
    void JournalHeaderClick(TcxTreeListColumn *Column);
    void OpenPlanTopic(TcxTreeListBand *Band);
    void OpenPlanHomework(TcxTreeListColumn *Column, TcxTreeListBand *Band);
    // The plan of the occurrence into the timetable rows of the lesson and
    // its further lessons, for a lesson with a single occurrence only.
    void ApplyPlanToSchedule(qint32 Sheid, qint32 Week, const QString &FurtherSheids);
    bool CanEditLessonPlan(const TColumnInfo &Info) const;

    // --- TxpForm
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    // The form's reload.
    void Reconnect() override;
    void UpdateAccess() override;
    void SetAccess() override;
    void FormCreate() override;
    void FormShow() override;

    // --- operations
    void LoadJournal();
    bool CheckSelection();
    void PrepareJournalParams();
    void LoadJournalGrid(TxpFindIndicatorForm *Progress);
    void BuildLessonColumns(const QString &LessonSQL);
    void LoadGradeRows(const QString &CellSQL);
    TcxTreeListNode *FindOrAddLearnerRow(qint32 Key, const QString &Name, const QString &TransferCause,
                                         const QString &Card, const QString &ClassName, const QDate &TransferDate);
    void AddServiceRows();
    TcxTreeListColumn *TermColumnOfRow(TcxTreeListColumn *Base, qint32 TermKey);
    QString MonthFilterSQL() const;
    void LoadLessonFacts();
    QPixmap DrawLessonTypeGlyph(int Size, bool Holiday, qint32 LessonType);
    void FreeGridNodeData();
    void FreeRightPartNodeData();
    TqdmJournalCellInfo *GetCellInfo(TcxTreeListNode *Node, int ColumnIndex) const;
    TColumnInfo *GetColumnInfo(const TcxTreeListColumn *Column) const;
    QString GetFocusedCellComment(qint32 TermKey) const;
    static TqdmJournalNodeInfo *NodeInfo(const TcxTreeListNode *Node);
    static TqdmRigtPartJournalNodeInfo *RightPartInfo(const TcxTreeListNode *Node);
    // The text with the program's decimal separator in place of "." or ",".
    static QString LocalizeDecimalSeparator(const QString &Value);
    void ApplyProcessTypeFilter();

    void InitTermMode();
    void InitDateMode();
    void FillCathedras();
    void FillGroups();
    void FillDisciplines();
    void FillTerms();
    void FillMonthList();
    void RetitleTerm(qint32 GroupKey, qint32 TermKey);
    void HideSubGroup();
    void SetOnlyOwnLessons(bool Value);
    void ShowLearnerCard();
    TcxTreeListNode *FindRowByKey(qint32 Key) const;
    bool AnyCellEditable(int CellIndex) const;
    // The opener of the lesson-control list: date mode on the check date,
    // loaded at once for the group and discipline when shown.
    void OpenFromMonitoring(const QDate &CheckDate, qint32 CourseKey, qint32 GroupKey);

    // The call points of the later parts of the journal, in load order.
    // The attestation columns after the fixed totals: one per form of control
    // of the discipline in the group's semester; none when no semester is found.
    void AddTermGradeColumns(qint32 Discipline, qint32 Group, qint32 Term);
    // The grades of the closed sheets, with their retakes, in those columns.
    void LoadTermGradeColumns();
    static QString SemesterSQL(qint32 Group, qint32 Term);
    static QString AttestationFormsSQL(qint32 Discipline, qint32 Group, qint32 Term, qint32 Semester);
    static QString AttestationGradesSQL(const QString &Discipline, const QString &Group, const QString &Term,
                                        qint32 EventTool);
    void ApplyVisibleTotals();
    void ApplyFontSize(int Size);
    void SetCardMode(bool On);

    // --- the personnel count and the card mode
    void ConfirmAbsenceButtonClick();
    // The journal's own reader while the card mode is on.
    std::unique_ptr<TPECReader> FCardReader;
    bool FCardReaderOwned = false;
    QString FLastCard;
    void PECButtonClick();
    void OnCardRead(TPECReader *Reader);
    // The notification's identifier, as OnCardRead hands it on.
    void CardNotified(const QString &CardId);
    void RegisterCard(const QString &CardId);
    void SaveCardPresence(qint32 Sheid, qint32 Week, qint32 Mid, QString CardId);
    void PECSetAbsentClick();
    // A focused lesson cell that is no holiday without carry.
    bool LessonCellChosen() const;
    void GridFocusedColumnChanged(TcxTreeListColumn *PrevColumn, TcxTreeListColumn *Column);
    static QString PresenceSQL(qint32 Sheid, qint32 Week, qint32 Mid, qint32 User, const QString &CardId);
    // The lesson's period in the accusative, date and discipline for the confirmation window.
    static QString ConfirmLessonSQL(qint32 Week, qint32 Sheid);

    // Tests hand in a reader over another PC/SC table and an instant wait;
    // nullptr restores the real ones.
    using TCardReaderFactory = std::function<std::unique_ptr<TPECReader>()>;
    static void SetCardReaderFactory(TCardReaderFactory Factory);
    using TCardSleeper = std::function<void(int Ms)>;
    static void SetCardSleeper(TCardSleeper Sleeper);
    void FillGradeMenu();
    void RemoveLessonColumns();

    // --- statement texts
    static QString FillJournalSQL(bool DateMode, const QString &TermKeyText, const QString &DateLiteral,
                                  const QString &CourseKeyText, const QString &GroupKeyText,
                                  const QString &ControlMode);
    static QString MonthConditionSQL(int Year, int Month);
    QString GroupsSQL() const;
    QString DisciplinesSQL() const;
    QString SubGroupsSQL() const;
    QString LessonsSQL() const;
    QString CellsSQL() const;
    QString ClosedSheetSQL() const;
    QString PeriodConditionSQL() const;
    bool RestrictedUser() const;
    bool DateMode() const;

    // --- handlers
    void RefreshButtonClick();
    void CancelButtonClick();
    void cxCbxFacultPropertiesChange();
    void cxCbxCathPropertiesChange();
    void YearEditPropertiesChange();
    void TrimestrEditPropertiesChange();
    void TrimestrEditChange();
    void MonthEditChange();
    void JournalRadioButton1Click();
    void JournalRadioButton2Click();
    void BegDateEditPropertiesChange();
    void ClassNameEditPropertiesChange();
    void PredmetEditPropertiesChange();
    void cbSubGroupcxComboBoxPropertiesChange();
    void cbOnlyTeacherLessonsChange();
    void ProcessTypeEditPropertiesEditValueChanged();
    void chkVisibleItogPropertiesClickCheck();
    void GridLoaded();
    void FormClose();

    // Month item k of MonthEdit (1 and up): its year and month.
    std::vector<std::pair<int, int>> FMonths;

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void MarkLessonConducted(TcxTreeListNode *Node, TqdmRigtPartJournalNodeInfo *Info);
    void RebuildLessonFact(TcxTreeListNode *Node, TqdmRigtPartJournalNodeInfo *Info);
    void RemoveLessonFact(TcxTreeListNode *Node, TqdmRigtPartJournalNodeInfo *Info);
    void RefreshAfterRollback(TcxTreeListNode *Node);
    void buildUi();
    void clearLessonColumns();
    void deliveredService(qint32 Key);
    void fillYears();
    void fillTermsOfYear(bool ByType);
    QString facultySQL(bool ShortNames) const;

    std::vector<std::unique_ptr<TColumnInfo>> m_columnInfos;
    bool m_serviceDelivered[3] = {false, false, false};
    bool m_closed = false;
};

// The registry key of the journal's settings of the current user.
QString JournalLocalSettingsKey();
