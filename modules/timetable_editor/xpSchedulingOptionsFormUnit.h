#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <functional>
#include <memory>

class QTabWidget;
class TAdvGlowButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmQuery;
class TxpFindIndicatorForm;

// The timetable settings: the disciplines a room serves and the teachers a
// room belongs to. With the mode "Courses" or "Teachers" it shows only
// that room page, without tabs. The opener sets Mode and RoomId, shows it
// modally and frees it.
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
    TxpFindIndicatorForm *m_indicator = nullptr;
};
