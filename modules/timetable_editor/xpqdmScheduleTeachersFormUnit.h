#pragma once

#include "xpFormUnit.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class TAdvGlowButton;
class TAdvStringGrid;
class TcxComboBox;

// "Личное расписание преподавателя": one teacher's lessons of a study week
// day by day, a search over disciplines, groups and rooms, and the extract
// of the teacher's lessons over the week, a month or a study period.
class TxpqdmScheduleTeachersForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmScheduleTeachersForm(QObject *Owner = nullptr);

    QWidget *TopPanel = nullptr;
    QLabel *cxLabel4 = nullptr;
    TcxComboBox *cxcbxSchoolYears = nullptr;
    QLabel *cxLabel2 = nullptr;
    TcxComboBox *WeekEdit = nullptr;
    TAdvGlowButton *AdvGlowButton3 = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr;
    QLabel *cxLabel1 = nullptr;
    TcxComboBox *TeacherEdit = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *eFind = nullptr;
    TAdvGlowButton *sbFind = nullptr;
    QCheckBox *chkIndependentPrep = nullptr;
    TAdvStringGrid *AdvGrid = nullptr;
    QWidget *BottomPanel = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TcxComboBox *cbVypiska = nullptr;
    QLabel *lblFormat = nullptr;
    TcxComboBox *cbFormat = nullptr;

    // The index in cbVypiska of its last month item.
    int LastMonthIndex() const { return m_lastMonthIndex; }

    void LoadTimetable(bool Quiet);
    void FillTeachers();
    void FillExtractPeriods();
    // Colours the cells of the discipline, group and room columns that hold
    // eFind's text; true when one did.
    bool FindText(bool ReportNotFound);

    // --- handlers
    void FormShow() override;
    void cxcbxSchoolYearsPropertiesChange();
    void WeekEditPropertiesChange();
    void TeacherEditPropertiesChange() {}
    void AdvGlowButton3Click();
    void AdvGlowButton2Click();
    void RefreshButtonClick();
    void chkIndependentPrepClick();
    void eFindKeyUp();
    void sbFindClick() { FindText(true); }
    void AdvGridGetCellHint(QObject *Sender, int ACol, int ARow, QString &HintStr);
    void CancelButtonClick() { close(); }
    void PrintButtonClick();

    // The word after the number of pairs and of hours in the extract.
    static QString PairsWord(int Total);
    static QString HoursWord(int Hours);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    qint32 selectedKey(const TcxComboBox *Combo) const;
    int m_lastMonthIndex = 0;
};
