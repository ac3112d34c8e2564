#pragma once

// The options of the group timetable print: year, term, faculty and groups,
// the period, the title and the two signature blocks, written to the
// session's table tmp_sign before the dialog closes with OK.

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class TcxComboBox;
class TqdmButtonEdit;

class TxpPrintGroupScheduleForm : public QDialog
{
    Q_OBJECT
public:
    explicit TxpPrintGroupScheduleForm(QWidget *Owner = nullptr);
    ~TxpPrintGroupScheduleForm() override;

    TcxComboBox *cxcbxSchoolYears = nullptr;
    TcxComboBox *TrimestrEdit = nullptr;
    TcxComboBox *cxCbxFacult = nullptr;
    QListWidget *clbGroup = nullptr;
    QRadioButton *rbMonth = nullptr;
    TcxComboBox *cxCbxMonth = nullptr;
    QRadioButton *rbWeeks = nullptr;
    TcxComboBox *cbWeeks = nullptr;
    QRadioButton *rbDateToDate = nullptr;
    QDateEdit *edtDateFrom = nullptr;
    QDateEdit *edtDateTo = nullptr;
    QCheckBox *cbRename = nullptr;
    QLineEdit *edtTitle = nullptr;
    QCheckBox *cbBoss = nullptr;
    TqdmButtonEdit *edtBossFio = nullptr;
    QLineEdit *edtBossPos = nullptr;
    QDateEdit *edtBossDateApprove = nullptr;
    QCheckBox *cbSign = nullptr;
    TqdmButtonEdit *edtSignFIO = nullptr;
    TqdmButtonEdit *edtSignPos = nullptr;
    QDateEdit *edtSignDateApprove = nullptr;
    QCheckBox *chkShortName = nullptr;
    QCheckBox *chkRepeatTitle = nullptr;
    QLabel *lbExtra = nullptr;
    QComboBox *cbExtra = nullptr;
    QPushButton *btPrint = nullptr;
    QPushButton *CancelButton = nullptr;

    // Presets.
    int SchoolYear = 0;
    int Term = 0;
    int Faculty = 0;
    int EducationLevel = 0;
    int Month = 0;
    int Course = 0;
    int Week = 0;
    // The preset groups as a comma list of integers, "0" for none.
    QString GroupList = QStringLiteral("0");
    bool TitleAllowed = false;

    void FillYearsAndFaculties();
    void SchoolYearChange();
    void TermChange();
    void FacultyChange();
    void FillGroups();
    void BuildTitle();
    void RebuildTitle();
    void cbRenameClick();
    void clbGroupClickCheck(QListWidgetItem *Item);
    void edtBossFioButtonClick();
    void edtSignFIOButtonClick();
    void edtSignPosButtonClick();
    void btPrintClick();
    // Empty when "Все" is checked, else the checked groups joined by ", ".
    QString CheckedGroups() const;
    // Takes the caller's comma list; anything but integers is dropped.
    void SetPresetGroups(const QString &GroupIds);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void buildUi();
    void presetBoss();
    bool m_fillingGroups = false;
};

bool PrintGroupScheduleByGroup(const QString &ExtraLabel, const QStringList &ExtraItems, int EducationLevel, int Course,
                               int &SchoolYear, int &Term, int &Month, int &Faculty, int &ExtraIndex, int &Week,
                               QString &GroupIds, QString &Title, QDate &DateFrom, QDate &DateTo);

bool PrintGroupScheduleByCourse(const QString &ExtraLabel, const QStringList &ExtraItems, int EducationLevel,
                                int Course, int &SchoolYear, int &Term, int &Month, int &Faculty, int &ExtraIndex,
                                int &Week, QString &GroupIds, QString &Title, QDate &DateFrom, QDate &DateTo,
                                bool &RepeatTitles, bool &ShortNames);
