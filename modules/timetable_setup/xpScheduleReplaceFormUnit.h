#pragma once

#include "cxeditors.h"
#include "xpFormUnit.h"
#include "xpStringGrid.h"

#include <QDate>
#include <QString>

#include <functional>

class QFrame;
class QPushButton;
class QStackedWidget;
class TcxComboBox;
class TVirtualStringTree;

// The replacement grid: the form chooses its in-place editor and moves the
// texts and keys between the editor and the cells.
class TxpReplaceStringGrid : public xp::StringGrid
{
    Q_OBJECT
public:
    explicit TxpReplaceStringGrid(QWidget *parent = nullptr) : xp::StringGrid(parent) {}

    std::function<void(TxpReplaceStringGrid *Grid, int Col, int Row)> OnSelectEditor;
    std::function<void(TxpReplaceStringGrid *Grid, int Col, int Row)> OnGetEditText;
    std::function<void(TxpReplaceStringGrid *Grid, int Col, int Row)> OnSetEditText;
    std::function<void(TxpReplaceStringGrid *Grid)> OnResize;

protected:
    void SelectEditor() override;
    void EditorDoResetValue() override;
    void EditorDoGetValue() override;
    void resizeEvent(QResizeEvent *event) override;
};

// A date edit that may refuse the date picked in its calendar.
class TxpReplaceDateEdit : public TcxDateEdit
{
    Q_OBJECT
public:
    explicit TxpReplaceDateEdit(QWidget *parent = nullptr) : TcxDateEdit(parent) {}

    std::function<bool(const QDate &Date)> OnAcceptDate;
    void ShowCalendarPopup() override;

private:
    QDate m_before;
    bool m_hooked = false;
};

// One lesson of the list.
struct TxpReplaceLesson
{
    qint32 Tid = 0;
    QDate Date;
    QString Periods;
    QString Error;
    QString Warning;
};

// "Замена дисциплины", "Замена преподавателя", "Замена аудитории": the
// discipline (mode 0), teachers (1) or rooms (2) of the lessons of the
// editor's work table that carry those of one lesson, within a period.
// The dialog writes nothing: on "Применить" UpdateSQL holds the statements
// (one text, for one ExecuteSQL call) and MarkedTids the marked rows.
class TxpScheduleReplaceForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpScheduleReplaceForm(QObject *Owner = nullptr);
    ~TxpScheduleReplaceForm() override;

    qint32 Tid = 0;
    qint32 Mode = 0;
    QDate PeriodBegin;
    QDate PeriodEnd;
    TcxComboBox *Editor = nullptr;
    QString UpdateSQL;
    QString MarkedTids;

    QStackedWidget *pcType = nullptr;
    QWidget *tsCourse = nullptr;
    QWidget *tsTeacher = nullptr;
    QWidget *tsRoom = nullptr;
    TxpReplaceStringGrid *GridCourse = nullptr;
    TxpReplaceStringGrid *GridTeacher = nullptr;
    TxpReplaceStringGrid *GridRoom = nullptr;
    QPushButton *bExecute = nullptr;
    TxpReplaceDateEdit *dFrom = nullptr;
    TxpReplaceDateEdit *dTo = nullptr;
    TVirtualStringTree *Grid = nullptr;
    QPushButton *bSave = nullptr;
    QPushButton *bCancel = nullptr;

    // Prepares the mode and shows the dialog; true when the user applied.
    bool Execute(qint32 AMode, qint32 ATid, const QDate &APeriodBegin, const QDate &APeriodEnd);
    // The steps Execute runs before the modal show.
    void Prepare(qint32 AMode, qint32 ATid, const QDate &APeriodBegin, const QDate &APeriodEnd);

    void PrepareCourseGrid();
    void PrepareTeacherGrid();
    void PrepareRoomGrid();
    void BuildLessonList();
    bool CheckReplacements();
    QString BuildCourseUpdate() const;
    QString BuildTeacherUpdate() const;
    QString BuildRoomUpdate() const;
    // The grid of the mode.
    TxpReplaceStringGrid *ModeGrid() const;

    // --- handlers
    void bExecuteClick();
    void bSaveClick();
    void bCancelClick();
    bool dFromAcceptDate(const QDate &Date);
    bool dToAcceptDate(const QDate &Date);
    void GridSelectCell(TxpReplaceStringGrid *Sender, int Col, int Row, bool &CanSelect);
    void GridSelectEditor(TxpReplaceStringGrid *Sender, int Col, int Row);
    void GridGetEditText(TxpReplaceStringGrid *Sender, int Col, int Row);
    void GridSetEditText(TxpReplaceStringGrid *Sender, int Col, int Row);
    void GridResize(TxpReplaceStringGrid *Sender);

private:
    void buildUi();
    TxpReplaceStringGrid *makeGrid(QWidget *Page, const char *Name);
    void fillEditor(const QString &SQL);
    // The (current, replacement) keys of the grid's rows below its header.
    QList<QPair<qint32, qint32>> replacements() const;
};
