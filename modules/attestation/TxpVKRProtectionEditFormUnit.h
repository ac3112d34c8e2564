#pragma once

// The record form of a schedule of thesis defences of a faculty in a term:
// the faculty's graduates of the school year with their average, defence
// date and protocol number, and the days each cathedra holds defences.

#include "xpEditFormUnit.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TcxRxDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

// One defence day of a cathedra; an entry is never removed, only made
// inactive.
class TVKRScheduleStruct
{
public:
    QDate Date;
    qint32 Cathedra = 0;
    bool Active = false;
};

class TTxpVKRProtectionEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TTxpVKRProtectionEditForm(QObject *Owner = nullptr);
    ~TTxpVKRProtectionEditForm() override;

    QComboBox *cbSchoolYear = nullptr;
    QComboBox *cbTerms = nullptr;
    QComboBox *cbFaculty = nullptr;
    TcxRxDateEdit *edtDateFrom = nullptr;
    TcxRxDateEdit *edtDateTo = nullptr;
    QSpinBox *edtProtectionCount = nullptr;
    QSpinBox *edtSelectPeoples = nullptr;
    QPushButton *btnCreatePeopleAndSchedule = nullptr;
    QTabWidget *Pages = nullptr;
    QWidget *PeoplePage = nullptr;
    QWidget *SchedulePage = nullptr;
    TcxTreeList *PeopleGrid = nullptr;
    TcxTreeListColumn *PeopleMidColumn = nullptr;
    TcxTreeListColumn *PeopleFioColumn = nullptr;
    TcxTreeListColumn *PeopleCathedraColumn = nullptr;
    TcxTreeListColumn *PeopleAvgColumn = nullptr;
    TcxTreeListColumn *PeopleDateColumn = nullptr;
    TcxTreeListColumn *PeopleProtocolColumn = nullptr;
    TcxTreeListColumn *PeopleIdCathedra = nullptr;
    QPushButton *btnPrintProtocol = nullptr;
    TcxTreeList *scheduleGrid = nullptr;
    TcxTreeListColumn *shDateColumn = nullptr;
    QLabel *lblScheduleHint = nullptr;

    // The defence days and the cathedras (key, name) of the graduates.
    QList<TVKRScheduleStruct> FDays;
    QList<QPair<qint32, QString>> FCathedras;
    QList<TcxTreeListColumn *> FCathedraColumns;
    bool FNewRecord = false;

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    // A schedule is saved with its term: without one it lists no graduates
    // when reopened.
    bool ValidateData() override;
    void FormCreate() override;
    void FormShow() override;

    void cbSchoolYearcxComboBoxPropertiesChange();
    void btnCreatePeopleAndScheduleClick();
    // A "Дата" typed for a graduate marks that day for the graduate's cathedra.
    void PeopleGridEdited(TcxTreeListColumn *Column);
    // The focused cell of a cathedra column switches its day.
    void scheduleGridDblClick();
    // The background of a cell of the calendar; invalid for a plain cell.
    QColor ScheduleCellColor(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;

    void LoadDefenceDays();
    void LoadGraduates();
    void LoadGraduateCathedras();
    void BuildScheduleGrid();
    bool IsDefenceDay(const QDate &Date, qint32 Cathedra) const;
    void ToggleDefenceDay(const QDate &Date, qint32 Cathedra);
    void MarkDefenceDay(const QDate &Date, qint32 Cathedra);
    void SaveGraduates();
    void SaveDefenceDays();

    // What the two editable columns take: a whole number 0 to 5, and a date
    // dd.mm.yyyy; both may be empty.
    static bool ValidAverage(const QString &Text);
    static bool ValidDefenceDate(const QString &Text);

private:
    void buildUi();
    void SetParametersEnabled(bool Enabled);
    void SetPagesVisible(bool Visible);
    qint32 ChosenYear() const;
    qint32 RecordFaculty() const;
    void FillFaculties(qint32 Selected);
    // The graduates' query of the record's faculty and the chosen year; a
    // saved schedule's joined with its rows.
    QString GraduatesSql(bool Cathedras) const;
};
