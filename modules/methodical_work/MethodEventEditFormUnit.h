#pragma once

#include "xpEditFormUnit.h"

#include <QString>

class QCheckBox;
class QWidget;
class TAdvGlowButton;
class TVirtualStringTree;
class TcxCheckListBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBMemo;

// One event of a methodical plan: its section, group and level, its title,
// its planned period, its responsibles and participants per month, the done
// mark, and its entry in the institution's calendar of main events.
class TMethodEventEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TMethodEventEditForm(QObject *Owner = nullptr);

    // What the plan form opens the record with.
    struct TOpenValues
    {
        qint32 ID = 0;
        qint32 PlanID = 0;
        qint32 SchoolYearID = 0;
        qint32 EventType = 0;
        qint32 CurrentEventID = 0;
        qint32 SecondID = 0;
        qint32 CodeSection = 0;
        qint32 CodeGroup = 0;
        qint32 CodeVuz = 0;
        qint32 CodeFaculty = 0;
        qint32 DivisionID = 0;
    };
    // Shows the record modally; true when it was saved, SavedID its key.
    static bool Execute(QWidget *Owner, const TOpenValues &Values, qint32 &SavedID);
    void SetOpenValues(const TOpenValues &Values);

    // --- the opener's values
    qint32 PlanID = 0;
    qint32 SchoolYearID = 0;
    qint32 EventType = 0;
    qint32 CurrentEventID = 0;
    qint32 DivisionID = 0;
    // Handed over by the plan form and kept; the record does not use them.
    qint32 SecondID = 0;
    qint32 CodeSection = 0;
    qint32 CodeGroup = 0;
    qint32 CodeVuz = 0;
    qint32 CodeFaculty = 0;

    // --- components
    QWidget *pLeft = nullptr;
    TcxComboBox *cbSection = nullptr;
    TAdvGlowButton *sbSection = nullptr;
    TcxComboBox *cbGroup = nullptr;
    TAdvGlowButton *sbGroup = nullptr;
    TcxComboBox *cbLevel = nullptr;
    TcxDBMemo *mTitle = nullptr;
    TcxComboBox *cbFromDay = nullptr;
    TcxComboBox *cbFromMonth = nullptr;
    TcxComboBox *cbFromYear = nullptr;
    TcxComboBox *cbToDay = nullptr;
    TcxComboBox *cbToMonth = nullptr;
    TcxComboBox *cbToYear = nullptr;
    TAdvGlowButton *SpeedButton2 = nullptr;
    TVirtualStringTree *vtResponsibles = nullptr;
    TAdvGlowButton *sbResponsibles = nullptr;
    TVirtualStringTree *vtMembers = nullptr;
    TAdvGlowButton *sbMembers = nullptr;
    TcxDBCheckBox *cbIsDone = nullptr;
    QCheckBox *cbToCalendar = nullptr;
    QWidget *Panel1 = nullptr;
    TcxCheckListBox *lbDivisions = nullptr;
    TcxComboBox *cbDivisionFilter = nullptr;
    TAdvGlowButton *bCheckAll = nullptr;
    TAdvGlowButton *bUncheckAll = nullptr;

    // --- state
    bool Shown = false;
    bool SectionChanged = false;
    bool GroupChanged = false;
    bool LevelChanged = false;

    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    bool CheckPeriod();
    void LoadResponsibles();
    void LoadMembers();
    void SaveResponsibles();
    void SaveMembers();
    void SaveCalendarDivisions();
    void ExportToCalendar();
    void FillDivisions();
    void UpdateCalendarCheck();

    void cbSectionChange(TcxComboBox *Box);
    void cbFromYearChange();
    void cbFromMonthChange();
    void cbToYearChange();
    void cbToMonthChange();
    void sbSectionClick();
    void sbGroupClick();
    void sbResponsiblesClick();
    void sbMembersClick();
    void SpeedButton2Click();
    void cbDivisionFilterChange();
    void bCheckAllClick();
    void bUncheckAllClick();

private:
    void buildUi();
    void fillDictionaries();
    void editDictionary(const QString &Table, const QString &Caption, const QString &InUse);
    void loadMonthTree(TVirtualStringTree *Tree, const char *Table, const char *Prefix);
    void saveMonthTree(TVirtualStringTree *Tree, const char *Table, const char *Prefix);
    void pickPeople(TVirtualStringTree *Tree);
    void numberEvent();
    qint32 key(const TcxComboBox *Box) const;
    qint32 storedInt(const char *Field) const;

    qint32 m_section = 0;
    qint32 m_group = 0;
    qint32 m_level = 0;
};
