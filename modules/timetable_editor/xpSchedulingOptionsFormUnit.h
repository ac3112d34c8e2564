#pragma once

#include "xpFormUnit.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QTabWidget;
class TAdvGlowButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TcxComboBox;
class QPainter;
class TcxCustomTreeList;
class TcxTreeListEditCellViewInfo;
class TqdmQuery;
class TxpFindIndicatorForm;

// The timetable settings: the disciplines a room serves and the teachers a
// room belongs to, the difficulty of disciplines for groups, the teachers'
// wishes for pairs and their hours per group. With the mode "Courses" or
// "Teachers" it shows only that room page, without tabs. The opener sets
// Mode and RoomId, shows it modally and frees it.
class TxpSchedulingOptionsForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpSchedulingOptionsForm(QObject *Owner = nullptr);
    ~TxpSchedulingOptionsForm() override;

    QString Mode;
    qint32 RoomId = 0;
    qint32 LastTeacherIndex = -1;

    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet6 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet5 = nullptr;
    TcxTreeList *Grid1 = nullptr;
    TcxTreeList *Grid2 = nullptr;
    TcxTreeList *Grid6 = nullptr;
    TcxTreeList *Grid3 = nullptr;
    TcxTreeList *Grid4 = nullptr;
    TcxTreeList *Grid5 = nullptr;
    TAdvGlowButton *Ok1Button = nullptr;
    TAdvGlowButton *Ok2Button = nullptr;
    TAdvGlowButton *Ok6Button = nullptr;
    TAdvGlowButton *Ok3Button = nullptr;
    TAdvGlowButton *Ok4Button = nullptr;
    TAdvGlowButton *SaveButton5 = nullptr;
    std::unique_ptr<TqdmQuery> LinkQuery;
    // The filters of the hours and the teacher-discipline pages.
    TcxComboBox *TrimestrEdit = nullptr;
    TcxComboBox *PrepodEdit = nullptr;
    TcxComboBox *R1CicleEdit = nullptr;
    TAdvGlowButton *AdvGlowButton3 = nullptr;
    // The design columns of the four teacher and group pages (tag 0).
    TcxTreeListColumn *Name1Column = nullptr;
    TcxTreeListColumn *Name3Column = nullptr;
    TcxTreeListColumn *Name4Column = nullptr;
    TcxTreeListColumn *Kolvo4Column = nullptr;
    TcxTreeListColumn *CourseColumn = nullptr;
    // The tag of the columns a load adds to the teacher-discipline,
    // difficulty and wishes grids.
    static constexpr qint64 LoadedColumnTag = 666;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Аудиторный фонд"); }
    void SetAccess() override;
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool &CanClose);
    void PageControlChange();
    void Cancel1ButtonClick();
    void Ok2ButtonClick();
    void Ok6ButtonClick();

    void FillFilterLists();
    void Grid1Loaded();
    void Grid3Loaded();
    void Grid4Loaded();
    void Grid5Loaded();
    void R1CicleEditPropertiesChange();
    void Ok1ButtonClick();
    void Grid3Editing(TcxTreeListColumn *Column, bool &Allow);
    void Grid3EditValueChanged(TcxCustomTreeList *Sender, TcxTreeListColumn *Column);
    void Grid3KeyDown(QObject *Sender, int &Key);
    // The whole-number check of the difficulty and hours cells.
    void WholeNumberValidate(QVariant &Value, QString &ErrorText, bool &Error);
    void Ok3ButtonClick();
    void Grid4DblClick();
    void Grid4Editing(TcxTreeListColumn *Column, bool &Allow);
    void Grid4Validate(TcxTreeListColumn *Column, QVariant &Value, QString &ErrorText, bool &Error);
    void Grid4CustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void Ok4ButtonClickClick();
    void Grid5Editing(TcxTreeListColumn *Column, bool &Allow);
    void Grid5CustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void PrepodEditPropertiesChange();
    void AdvGlowButton3Click();
    void SaveButton5Click();

    void LoadTeacherCourses(TxpFindIndicatorForm *Indicator);
    void LoadGroupDifficulty(TxpFindIndicatorForm *Indicator);
    void LoadTeacherPairs(TxpFindIndicatorForm *Indicator);
    void LoadTeacherGroupHours(TxpFindIndicatorForm *Indicator);
    void SaveTeacherCourses();
    void SaveGroupDifficulty();
    void SaveTeacherPairs();
    void SaveTeacherGroupHours();

    // The row key of the wishes (mid) and hours (cid) grids.
    static qint32 NodeKey(const TcxTreeListNode *Node);
    // May the hours cell be edited: a link of the loaded set holds its pair.
    bool HoursCellEditable(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    // The hours page has edits not saved yet.
    bool HoursUnsaved() const { return m_hoursUnsaved; }
    // The term and teacher the shown hours were loaded for (0 before a load).
    qint32 LoadedTermId() const { return m_loadedTrmid; }
    qint32 LoadedTeacherId() const { return m_loadedMid; }

    // The change handlers of the ticks: the row is marked changed.
    void memRoomCourseslinkedChange(TcxTreeListNode *Node);
    void memRoomTeacherslinkedChange(TcxTreeListNode *Node);
    // Ticks or unticks a row of a room page as a click on its box does.
    void SetLinked(TcxTreeList *Grid, int Row, bool Linked);

    // "№ " number, a blank and the name in double quotes; empty for no room.
    QString RoomTitle() const;
    void LoadRoomCourses(TxpFindIndicatorForm *Indicator);
    void LoadRoomTeachers(TxpFindIndicatorForm *Indicator);
    void SaveRoomCourses();
    void SaveRoomTeachers();
    // A click on a column title of a room grid: the rows ordered by that
    // column, a second click on the same title reverses the order.
    void RoomGridTitleClick(TcxTreeList *Grid, TcxTreeListColumn *Column);

    // The columns of the two room grids, in order of their items.
    enum TCourseColumn { ccTitle, ccIndex, ccLinked, ccCid, ccRcid, ccChanged };
    enum TTeacherColumn { tcFio, tcDivision, tcLinked, tcKey, tcMid, tcChanged };

protected:
    void done(int r) override;

private:
    void buildUi();
    void runPageLoad(const std::function<void(TxpFindIndicatorForm *)> &Routine);
    void saveMarked(TcxTreeList *Grid, int LinkedColumn, int ChangedColumn,
                    const std::function<QString(TcxTreeListNode *, bool)> &Statement);
    TAdvGlowButton *activeSaveButton() const;
    void saveActivePage();
    void buildTeacherPages();
    // Loads the page the page control shows (the hours page excepted).
    void loadActivePage();
    // The rows and the load-time columns of a grid: those of tag 666, or
    // every tag above 0 on the hours grid.
    void clearGrid(TcxTreeList *Grid);
    TcxTreeListColumn *addLoadedColumn(TcxTreeList *Grid, const QString &Name, const QString &Caption, qint64 Tag,
                                       int Width);
    void finishGrid(TcxTreeList *Grid);
    // The term and teacher of the hours filters; false after the warning.
    bool hoursSelection(qint32 &Trmid, qint32 &Mid);
    bool askHoursUnsaved();

    // The title buttons of a room grid; the order is that of the last load
    // until a title is clicked.
    void setTitleButtons(TcxTreeList *Grid);
    struct TTitleSort
    {
        int Column = -1;
        bool Descending = false;
    };
    TTitleSort m_sort2, m_sort6;
    bool m_initialising = false;
    bool m_hoursUnsaved = false;
    bool m_restoringTeacher = false;
    qint32 m_loadedTrmid = 0;
    qint32 m_loadedMid = 0;
    // The (cid, gid) pairs of the loaded links of the hours page.
    QSet<QPair<qint32, qint32>> m_hoursLinks;
    TxpFindIndicatorForm *m_indicator = nullptr;
};
