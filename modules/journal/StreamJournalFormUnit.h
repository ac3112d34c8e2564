#pragma once

#include "JournalDisplay.h"
#include "xpFormUnit.h"

#include <QDate>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class IcxTreeColumnInterface;
class QAction;
class QLabel;
class QPainter;
class QWidget;
class TAdvGlowButton;
class TImageList;
class TJournalRangeLocks;
class TcxComboBox;
class TcxDateEdit;
class TcxPageControl;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListEditCellViewInfo;
class TcxTreeListHeaderCellViewInfo;
class TcxTreeListNode;
class TxpTreeList;

// The journal of one lesson a teacher gives to a stream of groups at the
// same time: one grade column per group, one lesson-fact row per group.
class TStreamJournalForm : public TxpForm
{
    Q_OBJECT
public:
    // What a lesson column of Grid stands for (the column's data).
    class TcxColumnInfo
    {
    public:
        qint32 GroupID = 0;
        TcxTreeListNode *GroupNode = nullptr;
        // The lesson the grades are written to.
        qint32 LessonID = 0;
        // "0", then ",sheid" for every lesson of the cell and every joined neighbour.
        QString LessonIDs = QStringLiteral("0");
        qint32 EventTypeID = 0;
        QString EventTypeName;
        qint32 ModuleID = 0;
        QString Subject;
        QString Homework;
        TcxTreeListNode *FactNode = nullptr;
    };

    // The record of a cxGridRightPart row (its data).
    class TqdmRigtPartJournalNodeInfo
    {
    public:
        qint32 FactID = 0;
        qint32 HomeworkFactID = 0;
        TcxTreeListColumn *Column = nullptr;
    };

    explicit TStreamJournalForm(QObject *Owner = nullptr);
    ~TStreamJournalForm() override;

    // --- filters
    QWidget *FilterPanel = nullptr;
    QLabel *Label1 = nullptr;
    TcxComboBox *cbYear = nullptr;
    QLabel *Label2 = nullptr;
    TcxDateEdit *edtDate = nullptr;
    QLabel *Label3 = nullptr;
    TcxComboBox *cbPair = nullptr;
    QLabel *cxLabel1 = nullptr;
    TcxComboBox *cbTeacher = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    // --- grades
    TcxPageControl *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QLabel *lbCourses = nullptr;
    TxpTreeList *Grid = nullptr;
    QMenu *GradesPopup = nullptr;
    // --- lesson facts
    QWidget *Panel1 = nullptr;
    QLabel *lbGroups = nullptr;
    TxpTreeList *cxGridRightPart = nullptr;
    TImageList *ImageList1 = nullptr;
    // The header style of the fact grid ("cxDZStyle").
    TcxStyleRepository *cxStyleRepository1 = nullptr;

    // Columns of Grid (GridLoaded).
    TcxTreeListColumn *IDColumn = nullptr;
    TcxTreeListColumn *NumColumn = nullptr;
    TcxTreeListColumn *StudentColumn = nullptr;
    TcxTreeListColumn *DopuskColumn = nullptr;
    // Columns of cxGridRightPart (cxGridRightPartLoaded).
    TcxTreeListColumn *RecordIDColumn = nullptr;
    TcxTreeListColumn *PassedColumn = nullptr;
    TcxTreeListColumn *GroupNameColumn = nullptr;
    TcxTreeListColumn *EvTypeColumn = nullptr;
    TcxTreeListColumn *ShModFactColumn = nullptr;
    TcxTreeListColumn *HWColumn = nullptr;
    TcxTreeListColumn *TeacherCommentColumn = nullptr;
    TcxTreeListColumn *EvTypeColumnIndex = nullptr;

    // --- form state
    // The local and the server range lock of the shown lessons.
    std::unique_ptr<TJournalRangeLocks> FLocks;
    bool FLockedByOthers = false;
    // 0 none, 1 read, 2 full.
    qint32 FSectionAccess = 0;
    qint32 FAdminAccess = 0;
    bool FReadOnlyLessons = false;
    bool FUniteLessons = false;
    qint32 FGradeBlockDays = 0;
    QDate FServerDate;
    // "dd.mm.yyyy".
    QString FPeriodEnd;
    bool FPeriodClosed = false;
    qint32 FWeekID = 0;
    qint32 FTermID = 0;
    QStringList FAbsenceSigns;
    qint64 FBlockMessageTick = 0;
    TcxStyle *FGrayStyle = nullptr;
    // The menu Grid shows on a right click: GradesPopup, or none for read-only lessons.
    QPointer<QMenu> FGridPopupMenu;

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void FormClose();
    void GridLoaded();
    void cxGridRightPartLoaded();
    void cxGrayHeaderStyleRepLoaded();
    void cbYearChange();
    void edtDateChange();
    void cbPairChange();
    void cbTeacherChange();
    void RefreshButtonClick();
    void GridCustomDrawHeaderCell(QPainter &Canvas, TcxTreeListHeaderCellViewInfo *ViewInfo, bool &Done);
    void GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void cxGridRightPartCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void cxGridRightPartClick();

    // --- TxpForm
    void SetAccess() override;
    void Reconnect() override;

    // --- lists and loading
    void LoadYears();
    void LoadPeriods(qint32 Year, const QDate &Date);
    void LoadTeachers(qint32 Year, qint32 Period, const QDate &Date);
    QString LessonTeacherFilter() const;
    QString TeacherListFilter() const;
    void LoadJournalOptions();
    // FWeekID, FTermID and FPeriodClosed for a date of a year.
    void ComputeDateState(qint32 Year, const QDate &Date);
    void LoadJournal(qint32 Year, qint32 Period, qint32 Teacher, const QDate &Date);
    // The stream's groups: key and name, in load order.
    struct TStreamGroup
    {
        qint32 Gid = 0;
        QString Name;
    };
    std::vector<TStreamGroup> LoadStreamGroups(qint32 Year, qint32 Period, qint32 Teacher, const QDate &Date);
    void LoadBandEventType(TcxTreeListBand *Band, qint32 Year, qint32 Period, qint32 Group, qint32 Teacher,
                           const QDate &Date);
    TcxTreeListNode *LoadGroupLearners(qint32 Group, const QString &GroupName, const QDate &Date);
    // Fills the lesson part of Info and the range locks.
    void LoadGroupLessons(TcxColumnInfo &Info, qint32 Year, qint32 Period, qint32 Group, qint32 Teacher,
                          const QDate &Date);
    void AddFactRow(TcxTreeListColumn *Column, const QString &GroupName);
    void LoadGrades(TcxTreeListColumn *Column, qint32 Year, const QDate &Date);
    // The lesson type's picture in Size x Size; the resource "et0" without a stored one.
    QPixmap LoadEventTypeIcon(int Size, qint32 EventType);
    // The stream's learners of the group of a column, name and key, in row order.
    QList<QPair<QString, qint32>> ColumnLearners(const TcxColumnInfo &Info) const;

    // 1 + the index of the text in ("чтение", "полный"), letter case ignored; else 0.
    static qint32 AccessLevel(const QString &Access);
    QString PeriodsSQL(qint32 Year, const QDate &Date) const;
    QString TeachersSQL(qint32 Year, qint32 Period, const QDate &Date) const;
    // The lesson type's process of the timetable row alias, joined.
    static QString ProcessJoinSQL(const char *Lesson);
    // The lesson of another period that continues the lesson; 0 when none.
    static qint32 NeighbourLesson(qint32 Sheid, qint32 Period, qint32 Teacher);
    // The values of a fact row: from the timetable row with a default type
    // (the load), or from the lesson's occurrence with its own type.
    static QString FactRowSQL(qint32 Sheid, qint32 Week, qint32 DefaultType);
    static QString TimetableFactRowSQL(qint32 Sheid, qint32 Week);
    // A cell of a lesson column on a group row or a learner of another group.
    bool IsGrayCell(const TcxTreeListColumn *Column, const TcxTreeListNode *Node) const;

    TcxColumnInfo *ColumnInfo(const TcxTreeListColumn *Column) const;
    static TqdmRigtPartJournalNodeInfo *RightPartInfo(const TcxTreeListNode *Node);
    void ClearJournal();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    static QString FactRowSQL(const QString &LessonSQL, qint32 Sheid, qint32 Week, const QString &DefaultType);

    std::vector<std::unique_ptr<TcxColumnInfo>> m_columnInfos;
    std::vector<std::unique_ptr<TqdmRigtPartJournalNodeInfo>> m_factInfos;
    bool m_destroyed = false;

public:
    // Grades, lesson facts and the editors (StreamJournalEditsUnit.cpp)
    void BuildGradesPopup();
    void GradeColumnValidate(TcxTreeListColumn *Column, QWidget *Editor, QVariant &DisplayValue, QString &ErrorText,
                             bool &Error);
    // Valid text (an empty one, a reference value in its reference spelling,
    // digits 1 to 5); replaces Text by the reference spelling.
    bool CheckGradeText(QString &Text) const;
    void GradeEditorInit(TcxTreeListNode *Node, TcxTreeListColumn *Column, IcxTreeColumnInterface *Editor);
    void GradeMenuItemClick(QAction *Item);
    void SaveGrade(qint32 LessonID, qint32 WeekID, qint32 StudentID, const QString &Grade, const QString &Comment,
                   qint32 Kind);
    void SetLessonPassed(TcxTreeListNode *Node);
    void DeleteFactFiles(const TcxColumnInfo &Info);
    void RefreshFactRow(TcxTreeListNode *Node);
    void LessonHeaderClick(TcxTreeListColumn *Column);
    void OpenPlanTopic(TcxTreeListColumn *Column);
    void ApplyPlanToSchedule(const TcxColumnInfo &Info);
    void OpenPlanHomework(TcxTreeListColumn *Column);
    void GridEditing(TcxTreeListColumn *Column, bool &Allow);
    void GridEditValueChanged(TcxTreeListColumn *Column);
    void GradesPopupPopup();
    void cxGridRightPartEditing(TcxTreeListColumn *Column, bool &Allow);
    void cxGridRightPartEditValueChanged(TcxTreeListColumn *Column);
    void cxGridRightPartDblClick();
    // The lesson date lies beyond the server's date plus FGradeBlockDays - 1.
    bool DateLocked() const;
};

namespace stream_journal {

constexpr TColor kFactBackground = 0xF0FAFF;
// A cell of the fact grid: the focused row but its focused cell on blue.
journal_display::TCanvasColors FactCellColors(bool FocusedRow, bool FocusedCell);

} // namespace stream_journal

// Registers the form under its class name.
namespace xp {
class TModuleRegistry;
}
void registerStreamJournalForm(xp::TModuleRegistry &Registry);
