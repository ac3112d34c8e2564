#pragma once

// The record form of an event of the calendar plan (news2): its title,
// place, description, span and rhythm (daily, weekly on chosen days or
// one-off), the level of the plan and the lookups of level, direction and
// form of the event.

#include "xpEditFormUnit.h"

#include <QDateTime>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TAdvGlowButton;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpTreeList;
class TcxCheckBox;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBTextEdit;
class TcxDateEdit;
class TcxMemo;
class TcxRadioButton;
class TcxTimeEdit;
class TqdmButtonEdit;

class TxpEventEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEventEditForm(QObject *Owner = nullptr);
    ~TxpEventEditForm() override;

    // Bits of news2.show.
    static constexpr int ShowShown = 1;
    static constexpr int ShowSport = 2;
    static constexpr int ShowDaily = 4;
    static constexpr int ShowWeekly = 8;
    static constexpr int ShowFavourite = 16;
    // Monday's bit; the following days the next ones.
    static constexpr int ShowFirstWeekdayBit = 5;

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *MainPage = nullptr;
    TcxMemo *NameEdit = nullptr;
    TcxDateEdit *edtDateFrom = nullptr;
    TcxDateEdit *edtDateTo = nullptr;
    TcxComboBox *cbMonthandYear = nullptr;
    TcxRadioButton *rbDaily = nullptr;
    TcxRadioButton *rbWeekly = nullptr;
    TcxRadioButton *rbUnique = nullptr;
    TcxCheckComboBox *cbWeekDays = nullptr;
    TcxTimeEdit *edtTimeFrom = nullptr;
    TcxTimeEdit *edtTimeTo = nullptr;
    TcxCheckBox *ShowEdit = nullptr;
    TcxCheckBox *cbSport = nullptr;
    TcxCheckBox *edtFavourite = nullptr;
    TcxComboBox *cbEventType = nullptr;
    TcxDBTextEdit *PlaceEdit = nullptr;
    TcxCheckBox *chkAdditionalProperties = nullptr;
    QLabel *lblNewsLevel = nullptr;
    QLabel *lblEducDir = nullptr;
    QLabel *lblNewsType = nullptr;
    TqdmButtonEdit *cxNewsLevel = nullptr;
    TqdmButtonEdit *cxEducDir = nullptr;
    TqdmButtonEdit *cxNewsType = nullptr;
    TcxMemo *EventEdit = nullptr;
    QWidget *ParticipantsPage = nullptr;
    QListWidget *ComboClasses = nullptr;
    TAdvGlowButton *btSelAllgroups = nullptr;
    TcxRadioButton *ParticipantsType[3] = {};
    TAdvGlowButton *btSelAllPlan = nullptr;
    TAdvGlowButton *btSelectAllFact = nullptr;
    TxpTreeList *MembersGrid = nullptr;
    TcxTreeListColumn *MidColumn = nullptr;
    TcxTreeListColumn *GIDColumn = nullptr;
    TcxTreeListColumn *FIOColumn = nullptr;
    TcxTreeListColumn *PlanColumn = nullptr;
    TcxTreeListColumn *FactColumn = nullptr;
    TcxTreeListColumn *PrizerColumn = nullptr;
    TcxTreeListColumn *WinnerColumn = nullptr;
    TcxTreeListColumn *CommentColumn = nullptr;
    TAdvGlowButton *InFactTransferButton = nullptr;
    TAdvGlowButton *AdvGlBtFilterMembers = nullptr;
    QWidget *ResponsiblesPage = nullptr;
    TcxRadioButton *ResponsibilityType[3] = {};
    QListWidget *TeachersCheckListBox = nullptr;

    // --- state
    // The level of the plan the opener shows (0 institution ... 3 division).
    int Level = 0;
    QString LoadedDescription;
    QDateTime MiddleDate;
    // ",3,17,": the keys of the ticked groups and units; empty for none.
    QString GroupsList;
    // The same for the ticked responsible positions, units or employees.
    QString ResponsiblesList;
    int PlanCount = 0;
    int FactCount = 0;

    // The list with the key added, or removed; a key matches only whole.
    static QString AddListKey(const QString &List, qint64 Key);
    static QString RemoveListKey(const QString &List, qint64 Key);
    // The keys without the outer commas: "3,17".
    static QString ListKeys(const QString &List);
    int ParticipantsTypeIndex() const;
    int ResponsibilityTypeIndex() const;
    void SetResponsibilityType(int Index);

    // --- overrides
    void OnDoShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void CancelEdit() override;
    void FormShow() override;

    // --- operations
    void SelectMonthOf(const QDateTime &Date);
    void SetShowFlags(int Show);
    int GetShowFlags() const;
    void ShowDateTimes();
    void WriteDates();
    void ShowAdditionalProperties();
    void LoadGroups();
    void CollectCheckedGroups();
    // From the stored participants, or from the grid's marks kept in the
    // working table.
    void LoadMembers(bool FromWorkTable);
    QString BuildCandidatesSQL(const QString &Table, const QString &Date, int Year, const QString &List) const;
    void UpdateMemberButtons();
    void LoadResponsibles();
    QString BuildResponsiblesSQL() const;
    void SaveLinks();

    // --- handlers
    void cbMonthandYearcxComboBoxPropertiesChange();
    void rbDailyClick();
    void rbWeeklyClick();
    void rbUniqueClick();
    void edtFavouriteClick();
    void chkAdditionalPropertiesChange();
    void ComboClassesItemClick(QListWidgetItem *Item);
    void btSelAllgroupsClick();
    void TeachersCheckListBoxItemClick(QListWidgetItem *Item);
    void ResponsibilityTypeClick();
    void MembersGridEditing(TcxTreeListColumn *Column, bool &Allow);
    // The mark rules of a cell the user changed.
    void MemberEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    void btSelAllPlanClick();
    void btSelectAllFactClick();
    void InFactTransferButtonClick();
    void AdvGlBtFilterMembersClick();

private:
    // The show value the weekday items were last checked from.
    int m_show = ShowShown | ShowDaily;
    bool m_filling = false;
    int m_groupCount = 0;
    bool mark(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    // The grid rows with a mark or a result as tuples of the working table.
    QString memberTuples(bool Working) const;
    void setAllMarks(TcxTreeListColumn *Column, bool Set);
};
