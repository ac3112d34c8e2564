#pragma once

#include "xpEditFormUnit.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QFileDialog;
class QFrame;
class QPainter;
class QRect;
class TAdvGlowButton;
class TAdvStringGrid;
class TcxCheckBox;
class TcxComboBox;
class TcxDBDateEdit;
class TcxDBTextEdit;
class TcxLabel;
class TqdmButtonEdit;

// A process the calendar can put into a day.
struct TxpScheduleCalendarProcessTypeItem
{
    qint32 Pid = 0;
    QString Name;
    // $00BBGGRR, as stored.
    qint32 Color = 0;
};

// One entry of the form's process dictionary.
struct TDictRec
{
    qint32 Pid = 0;
    TxpScheduleCalendarProcessTypeItem Item;
};

// What a day cell of a data row holds; owned by the form, the cell only
// refers to it.
struct TCellInfo
{
    qint32 TransferTerm = 0;
    qint32 ProcessId = 0;
};

// "График календарь": the header record of one term's calendar and its day
// grid, one row per study group and per calendar-group assignment, one
// column per day of the term, each day painted with its process.
class TxpScheduleCalendarEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpScheduleCalendarEditForm(QObject *Owner = nullptr);
    ~TxpScheduleCalendarEditForm() override;

    // The row kinds kept as the object of column 1.
    static constexpr qint32 GroupRowKind = 0;
    static constexpr qint32 CalendarGroupRowKind = 0x0F000000;
    static constexpr qint32 SundayProcess = 24;
    static constexpr qint32 HolidayProcess = 9;

    // --- header
    TcxDBTextEdit *Title = nullptr;
    TcxComboBox *Year = nullptr;
    TcxComboBox *Term = nullptr;
    TcxComboBox *Status = nullptr;
    TcxDBDateEdit *StatusDate = nullptr;
    TqdmButtonEdit *SignMid = nullptr;
    TqdmButtonEdit *ApproveMid = nullptr;
    TcxLabel *InSchedule = nullptr;
    // --- filters and the grid
    TcxLabel *GroupsCnt = nullptr;
    TcxComboBox *cxFaculty = nullptr;
    TcxComboBox *cxKurs = nullptr;
    TcxComboBox *cxEducationLevel = nullptr;
    TcxCheckBox *cbForeign = nullptr;
    TAdvGlowButton *Rebuild = nullptr;
    TAdvGlowButton *bRefresh = nullptr;
    QFrame *GridPanel = nullptr;
    TAdvStringGrid *Grid = nullptr;
    QFrame *PanelGridControls = nullptr;
    TcxComboBox *ProcessTypeSelect = nullptr;
    TAdvGlowButton *ProcessTypeSetButton = nullptr;
    TAdvGlowButton *ProcessTypeClearButton = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    TAdvGlowButton *btnOtherTerm = nullptr;
    // --- export
    TcxComboBox *Part2Month = nullptr;
    TAdvGlowButton *btnPrint = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;

    // --- the grid
    // Rebuilds the grid for the selected term and the filters.
    void LoadGrid();
    void AddGroupRows();
    void AddCalendarGroupRows();
    // The stored intervals of one kind of row: the table, its row key and the finder of the row.
    void LoadDates(const QString &Table, const QString &KeyColumn, int (TxpScheduleCalendarEditForm::*FindRow)(qint32) const);
    void SetCellRange(qint32 Process, int Row, int FirstCol, int LastCol, qint32 TransferTerm, const QString &Text);
    void SetCellProcess(qint32 Process, int Row, int FirstCol, int LastCol);
    void SetTransferTerm(int Row, int FirstCol, int LastCol, qint32 TermId, const QString &ShortName);
    // -1 when there is none or the id is 0.
    int FindGroupRow(qint32 Gid) const;
    int FindCalendarGroupRow(qint32 AssignId) const;
    // -1 outside the day columns.
    int FindDateColumn(const QDate &Date) const;
    // False when the dictionary lacks the pid.
    bool GetProcessType(qint32 Pid, QString &Name, qint32 &Color) const;
    bool IsKnownProcess(qint32 Pid) const;
    // Replaces the stored intervals of the rows shown, in one text.
    void SaveDates(qint32 Id);
    QString SaveGroupRow(qint32 Id, int Row) const;
    QString SaveCalendarGroupRow(qint32 Id, int Row) const;
    // Sundays 24 and holidays 9 on the days still at process 0.
    void FillWeekendsAndHolidays();

    // The record of a day cell; nullptr for none.
    TCellInfo *CellInfo(int Col, int Row) const;
    // The day of a day column; invalid when it has none.
    QDate ColumnDate(int Col) const;
    const QList<TDictRec> &ProcessDictionary() const { return m_dictionary; }
    int CellRecordCount() const { return int(m_cells.size()); }

    // --- handlers
    void FormCreate() override;
    void TableBeforeOpen();
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;
    void YearPropertiesEditValueChanged();
    void TermPropertiesEditValueChanged();
    void StatusPropertiesEditValueChanged();
    void ProcessTypeSetButtonClick();
    void ProcessTypeClearButtonClick();
    void AdvGlowButton1Click();
    void btnOtherTermClick();
    void RebuildClick();
    void bRefreshClick();
    void btnPrintClick();
    void ProcessTypeSelectPropertiesDrawItem(QPainter &Painter, int Index, const QRect &Rect);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void buildProcessDictionary();
    void addDictionaryEntry(qint32 Pid, const QString &Name, qint32 Color);
    bool isDataRow(int Row) const;
    // Clamps to the day columns; false when nothing is left to change.
    bool clampRange(int Row, int &FirstCol, int &LastCol) const;
    qint32 selectedTerm() const;
    bool termDates(QDate &First, QDate &Last) const;
    QString cellHint(int Col, int Row) const;
    void applyStatusLock();
    void refuse(const QString &Message, QWidget *Focus);

    QList<TDictRec> m_dictionary;
    std::vector<std::unique_ptr<TCellInfo>> m_cells;
    // The status lock of a calendar opened approved or archived.
    bool m_statusLocked = false;
};
