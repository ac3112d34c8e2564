#pragma once

// The dialog that makes an early or retake sheet of a main sheet for chosen
// learners, and moves the date, periods, rooms and teachers of a sheet
// (remembering the first date before a move and its reason).

#include "xpFormUnit.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TcxCheckComboBox;
class TcxRxDateEdit;
class TVirtualStringTree;
class QTreeWidgetItem;

namespace attestation {

// A lesson period of the period grid.
struct TRetakePeriodRow
{
    // The lesson already in the period on the date; 0 when it is free.
    qint32 Sheid = 0;
    qint32 Lid = 0;
    QString Name;
    QString Start;
    QString Stop;
    // "Да" or "Нет".
    QString Study;
    qint32 Hours = 0;
};

} // namespace attestation

class TJournalCertRetakeEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TJournalCertRetakeEditForm(QObject *Owner = nullptr);
    ~TJournalCertRetakeEditForm() override;

    // The bounds of a date range that the opener leaves open; the lowest is
    // the floor of the date literal writer.
    static QDate LowestDate() { return QDate(1900, 1, 1); }
    static QDate HighestDate() { return QDate(9999, 12, 31); }

    // --- set by the opener before the show
    // -1 early sheet, 0 main sheet, 1 retake sheet.
    qint32 SheetKind = 0;
    // 0 for a new sheet.
    qint32 SheetKey = 0;
    // The main sheet of a new sheet; 0 when a sheet is changed.
    qint32 MainSheetKey = 0;
    // "0" and the chosen learners' keys, for a new sheet.
    QString Learners;
    QDate EarliestDate = LowestDate();
    QDate LatestDate = HighestDate();
    // The number of the main sheet.
    QString MainNumber;

    // --- read by the opener after the modal run: true only when written
    bool Saved = false;

    QLineEdit *eNumber = nullptr;
    QLineEdit *eCourse = nullptr;
    QLineEdit *eGroup = nullptr;
    QLineEdit *eEventType = nullptr;
    TcxRxDateEdit *eDate = nullptr;
    QLabel *cxLabel8 = nullptr;
    TcxCheckComboBox *cbRooms = nullptr;
    TcxCheckComboBox *cxTeachers = nullptr;
    QCheckBox *cxTeacherByCourse = nullptr;
    TVirtualStringTree *vtPeriods = nullptr;
    QWidget *pHistory = nullptr;
    QLineEdit *eHistoryDate = nullptr;
    QPlainTextEdit *mHistoryReason = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void FormShow() override;
    void SaveButtonClick();
    void CancelButtonClick();
    // A date picked in the calendar; false (with the message) when it breaks
    // the range of the kind.
    bool eDateAcceptDate(const QDate &Date);
    void eDateExit();
    void cbRoomsItemChange();
    void cxTeachersItemChange();
    void cxTeacherByCourseChange();
    // Whether the user may turn the row's check box to the new state.
    bool vtPeriodsChecking(QTreeWidgetItem *Node, bool NewChecked) const;

    bool NewMode() const { return FNewMode; }
    bool Loaded() const { return FLoaded; }
    qint32 RetakeNumber() const { return FRetakeNumber; }
    QString CheckedTeacherKeys() const { return FTeacherKeys; }
    QString CheckedRoomKeys() const { return FRoomKeys; }
    // The row of the period grid; nullptr outside it.
    const attestation::TRetakePeriodRow *PeriodRow(int Row) const;
    QTreeWidgetItem *PeriodNode(int Row) const;
    int PeriodCount() const;
    // The background of a period cell: silver for a busy row, else invalid.
    QColor PeriodCellColor(int Row) const;

    // The school year of the group's term that holds the date; 0 for none.
    qint32 GetSchoolYear(const QDate &Date) const;

private:
    void buildUi();
    void UpdateCaptions();
    void PrepareFromMainSheet();
    void LoadSheet();
    void LoadTeachers();
    void LoadRooms();
    void LoadPeriods();
    void CheckLessonPeriods(qint32 Period, const QString &ExtraPeriods);
    bool ValidateInput();
    void SaveSheet();
    void CreateSheet();
    qint32 InsertLesson(qint32 WeekId, qint32 Variant);
    bool UpdateSheet();
    void LoadHistory();
    // The history statements of a move, sent within the update's script.
    QStringList SaveHistory() const;
    QString FindLearnersOutsideGroup() const;
    // The one week row of the group's timetable holding the date.
    bool FindWeek(qint32 &WeekId, qint32 &Variant) const;
    // The checked periods in grid order: the first, the later ones, the hours.
    void CheckedPeriods(qint32 &Period, QList<int> &Extra, qint32 &Hours) const;
    QString DateRangeMessage(bool Validation) const;
    bool DateInRange(const QDate &Date) const;

    bool FNewMode = false;
    bool FLoaded = false;
    qint32 FGid = 0;
    qint32 FCid = 0;
    qint32 FEventType = 0;
    QString FEventAlias;
    qint32 FSheid = 0;
    qint32 FWeekId = 0;
    qint32 FToDiplom = 0;
    qint32 FTemplateZez = 0;
    qint32 FCathedra = 0;
    // The sheet whose lesson and members limit the teacher list.
    qint32 FReferenceSheet = 0;
    QString FTeacherKeys;
    QString FRoomKeys;
    QString FMainNumber;
    qint32 FRetakeNumber = 0;
    QDate FRememberedDate;
    QDate FShownDate;
};
