#pragma once

// The card of one study group or subgroup (a row of groupname): the main
// fields, the members' tab (its handlers come with the movements) and the
// history by school years, whose logic lives in TxpGroupHistory.

#include "xpEditFormUnit.h"
#include "xpGroupLevelSource.h"
#include "xpGroupHistory.h"

#include <QHash>
#include <QString>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxDBTextEdit;
class TcxRxDateEdit;
class TqdmButtonEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpTreeList;
class TqdmQuery;

class TxpGroupUserEditForm : public TxpEditForm
{
    Q_OBJECT
    // An order form made from the order picker takes it as its sub-type.
    Q_PROPERTY(int OrderSubType MEMBER OrderSubType)
public:
    explicit TxpGroupUserEditForm(QObject *Owner = nullptr);
    ~TxpGroupUserEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsMembers = nullptr, *tsHistory = nullptr;
    // main tab
    TcxDBTextEdit *NameEdit = nullptr, *cxDBTextEdit2 = nullptr;
    TcxComboBox *edtYear = nullptr, *SyidEdit = nullptr, *MentorEdit = nullptr, *CuratorEdit = nullptr,
                *YearGraduationEdit = nullptr;
    QLabel *NameLabel = nullptr, *LiterLabel = nullptr, *YearLabel = nullptr, *SyidLabel = nullptr,
           *MentorLabel = nullptr, *CuratorLabel = nullptr, *YearGraduationLabel = nullptr, *ViewYearLabel = nullptr;
    QLineEdit *edtHistName = nullptr, *edtHistYear = nullptr, *edtHistLiter = nullptr;
    QLabel *ElectiveYearsLabel = nullptr;
    QListWidget *ElectiveYearsEdit = nullptr;
    // members tab (bound by the movements' handlers)
    TcxComboBox *StatusEdit = nullptr, *cbSchoolYear = nullptr, *ClassNameEdit = nullptr;
    QLabel *StatusLabel = nullptr, *DateLabel = nullptr, *PrikazLabel = nullptr, *SchoolYearLabel = nullptr,
           *ClassNameLabel = nullptr;
    TcxRxDateEdit *DateEdit = nullptr;
    TqdmButtonEdit *PrikazEdit = nullptr;
    QLineEdit *ClassNameTextEdit = nullptr;
    TAdvGlowButton *TransferButton = nullptr, *TransferInButton = nullptr, *TransferOutButton = nullptr,
                   *bCheckAll = nullptr;
    TxpTreeList *Grid = nullptr;
    TcxTreeListColumn *IDColumn = nullptr, *StudentColumn = nullptr, *YearColumn = nullptr, *ResultColumn = nullptr,
                      *ClassColumn = nullptr, *CheckBoxColumn = nullptr;
    // subgroup's teachers and rooms
    QWidget *TeachersRoomsPanel = nullptr;
    QListWidget *TeachersList = nullptr, *RoomsList = nullptr;
    // history tab
    TxpTreeList *HistoryGrid = nullptr;
    TAdvGlowButton *btAddHistory = nullptr, *btDelHistory = nullptr;
    TAdvGlowButton *AddTeacherButton = nullptr, *AddRoomButton = nullptr;
    TcxTreeListColumn *hSchoolYearNameColumn = nullptr, *hSchoolYearIDColumn = nullptr, *hNameColumn = nullptr,
                      *hYearColumn = nullptr, *hLiterColumn = nullptr, *hTermTypeNameColumn = nullptr,
                      *hTermTypeIDColumn = nullptr, *hTermnameColumn = nullptr, *hTerm2nameColumn = nullptr,
                      *hTermIDColumn = nullptr, *hTerm2IDColumn = nullptr;
    // "GrayHeader" for the grid's header and the two period styles.
    TcxStyleRepository *cxGrayHeaderStyleRep = nullptr;
    TcxStyle *GrayHeader = nullptr, *StylePeriod = nullptr, *StylePeriodWrong = nullptr;

    // form state
    qint32 ViewSchoolYear = 0;
    bool NameTypedByHand = false;
    bool CourseTouched = false;
    qint32 OrderSubType = 0;
    QString StatusType;
    qint32 StatusTypeId = 0;
    QString DismissalReason;
    // The history-modified flag (the grid's Tag): a new card writes its history.
    int HistoryTag = 1;
    TxpGroupHistory History;

    // The access object: the subgroups' one for a subgroup.
    QString AccessObject = QStringLiteral("xpGroupUserEditFormUnit");

    QString GetAccessGroup() const override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void CancelEdit() override;
    bool ValidateData() override;
    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;

    virtual void UpdatePeriodStates();
    virtual void ApplyGroupKind(qint32 Cid, qint32 OwnerGid, qint32 IsElective);
    // Member rules and the members grid: bound with the movements.
    virtual bool CheckLaterStatus(qint32 Mid, QString &Messages, bool Strict);
    virtual bool CheckGraduated(qint32 Mid, QString &Messages);
    virtual bool CheckLaterSubgroupEnrolment(qint32 Mid, QString &Messages);
    virtual bool CheckLaterGrades(qint32 Mid, QString &Messages);
    virtual void GetCandidateFilter(QString &Filter);
    virtual bool CheckLaterTransfers(qint32 Mid, qint32 Cid, const QDate &Date);
    virtual bool CheckLaterCurrentGrades(qint32 Mid, qint32 Cid, const QDate &Date);
    virtual bool CheckLaterFinalGrades(qint32 Mid, qint32 Cid, const QDate &Date);
    virtual void LoadMembers();

    // handlers of the main tab
    void NameEditEditing();
    void edtYearPropertiesChange();
    void cxDBTextEdit2PropertiesChange();
    void YearGraduationEditPropertiesChange();
    void AddTeacherClick();
    void RemoveTeacherClick();
    void AddRoomClick();
    void RemoveRoomClick();
    void cxGrayHeaderStyleRepLoaded();
    // handlers of the members tab
    virtual void TransferButtonClick();
    void TransferInButtonClick();
    void TransferOutButtonClick();
    virtual void StatusEditPropertiesChange();
    void PrikazEditPropertiesButtonClick();
    void DateEditChange();
    void DateEditPropertiesEditValueChanged();
    void cbSchoolYearChange();
    void GridClick();
    virtual void GridDblClick();
    void GridLoaded();
    void GridSelectionChanged();
    void bCheckAllClick();
    // Status list, target groups and today's date, on every show.
    void PrepareActions();
    void FillTargetGroups();
    // The school year of the chosen action at the chosen date.
    void FillActionSchoolYear();
    void UpdateCheckAllButton();
    QList<qint32> MarkedMids() const;
    QDate ActionDate() const;
    // handlers of the history tab
    void HistoryGridLoaded();
    void HistoryGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                    TcxStyle *&Style);
    void HistoryGridFocusedNodeChanged(TcxTreeListNode *Node);
    void HistoryGridEdited(TcxTreeListColumn *Column);
    void HistoryGridEditValueChanged(TcxTreeListColumn *Column);
    void HistoryGridDataChanged();
    void HistoryYearChanged();
    void HistoryTermChanged(TcxTreeListColumn *Column);
    void SelectTerm(TcxTreeListColumn *Column);
    void hTermTypeNameColumnPropertiesChange();
    void btAddHistoryClick();
    virtual void btDelHistoryClick();
    // The candidates of the two pickers, the likely ones first.
    QString TeacherCandidatesSQL() const;
    QString RoomCandidatesSQL() const;

    // ElectiveYears into the check list, and the ticked items back.
    void ShowElectiveYears();
    void StoreElectiveYears();
    // The mentor and curator lists for the chosen (or stored) persons.
    void FillMentorLists();
    void FillGraduationList();
    // The owner's education level (0 for an owner that is no group list).
    qint32 OwnerEducationLevel() const;
    qint32 GetOwnerEducationLevel() const { return OwnerEducationLevel(); }
    qint32 ChosenKey(const TcxComboBox *Box) const;
    // An integer field of the record, 0 when NULL or missing.
    qint32 FieldInt(const char *Name) const;
    // The grid rows' school years in grid order.
    QList<qint32> HistorySchoolYears() const;
    TcxTreeListNode *HistoryRowNode(int Index) const;
    int HistoryRowCount() const;

protected:
    // For a descendant: the components only; its constructor calls FinishCreate.
    TxpGroupUserEditForm(QObject *Owner, TDeferredCreate);
    // Set by a descendant that has no course-change rule of its own.
    bool m_courseRules = true;

private:
    void buildUi();
    void AutoName();
    void LoadHistory();
    void FillMirrors();
    void UpdateIntakeAndCourse();
    bool CompleteAndTestHistory();
    void WriteHistory();
    void WriteTeachersRooms(qint32 Gid);
    void LoadTeachersRooms();
    void LoadHistoryPickLists();
    void FillTermPickLists(qint32 SchoolYear);
    bool TestRowCalendars(TcxTreeListNode *Node);
    void RunAction();
    void LoadActionSchoolYears();
    // A rule's reason: appended to Messages when it holds text, else shown.
    void ReportRule(qint32 Mid, QString &Messages, const QString &Appended, const QString &Shown);
    QString PickerPeopleSQL(const QString &Condition, bool WithClass) const;
    QList<qint32> PickPeople(const QString &Sql, bool AllowEdit);
    void AddPicked(QListWidget *List, const QString &Sql, const QString &Caption, const QString &Table,
                   const QString &Key);
    TcxTreeListNode *AppendHistoryRow(const THistoryRowPlan &Plan, const QVariant &Name, const QVariant &Liter,
                                      qint32 TermType);
    std::unique_ptr<TqdmQuery> m_electiveYears;
    bool m_settingName = false;
    // The school year each loaded row was stored with: a changed one is
    // tested against approved calendars.
    QHash<const THistoryData *, qint32> m_storedYears;
    qint32 m_savedCid = 0;
};
