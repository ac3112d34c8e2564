#pragma once

#include "xpEditFormUnit.h"

#include <QColor>
#include <QList>
#include <QString>

class QLabel;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;
class TVirtualStringTree;
class TcxComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxTextEdit;

// One node of the content tree: a section, a group of a section, or an event.
struct TMethodPlanEventNode
{
    quint8 IsSection = 0;
    quint8 IsGroup = 0;
    qint32 EventID = 0;
    qint32 CodeSection = 0;
    qint32 CodeGroup = 0;
    qint32 CodeVuz = 0;
    qint32 CodeFaculty = 0;
    qint32 CodeCathedra = 0;
    qint32 CodeDivision = 0;
    qint32 EventLevel = 0;
    qint32 EventSection = 0;
    qint32 EventGroup = 0;
    qint32 EventNumber = 0;
    // Columns 0 to 4: code, title, period, responsibles, members.
    QString Texts[5];
    qint32 IsDone = 0;
};

// One recorded change of the plan.
struct TMethodPlanChangeNode
{
    qint32 ID = 0;
    // change_number, punkt, before, after, doc.
    QString Texts[5];
};

// "План методической деятельности вуза на учебный год": the plan's header,
// goals, instructions, the signed copy in the file store, its changes and
// its content tree of sections, groups and events.
class TMethodPlanEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    using PNode = QTreeWidgetItem *;

    explicit TMethodPlanEditForm(QObject *Owner = nullptr);
    ~TMethodPlanEditForm() override;

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsGoals = nullptr;
    QWidget *tsUkaz = nullptr;
    QWidget *tsContent = nullptr;
    QWidget *tsChanges = nullptr;
    TcxComboBox *edtYear = nullptr;
    TcxComboBox *edtStatus = nullptr;
    TcxComboBox *edtStaff = nullptr;
    TcxComboBox *edtRespFIO = nullptr;
    TcxDBMemo *mShorts = nullptr;
    TcxDBMemo *mDescription = nullptr;
    TcxDBTextEdit *eGoal[6] = {};
    TcxDBMemo *mGoal[6] = {};
    TcxDBMemo *mUkaz = nullptr;
    QWidget *pApprove = nullptr;
    TcxTextEdit *edtApprove = nullptr;
    TAdvGlowButton *bApprove = nullptr;
    TAdvGlowButton *sbApproveView = nullptr;
    TAdvGlowButton *sbApproveDelete = nullptr;
    TVirtualStringTree *vtChanges = nullptr;
    TAdvGlowButton *bChangesAdd = nullptr;
    TAdvGlowButton *bChangesEdit = nullptr;
    TAdvGlowButton *bChangesDelete = nullptr;
    QTabBar *tcEventType = nullptr;
    QWidget *pDivisionFilter = nullptr;
    TcxComboBox *cbDivision = nullptr;
    TAdvGlowButton *bRefresh = nullptr;
    TVirtualStringTree *vtEvents = nullptr;
    TAdvGlowButton *bMethodEventAdd = nullptr;
    TAdvGlowButton *bMethodEventEdit = nullptr;
    TAdvGlowButton *bMethodEventDelete = nullptr;
    TAdvGlowButton *bMethodEventCopy = nullptr;
    TAdvGlowButton *bbtnUpLevel = nullptr;
    TAdvGlowButton *bbtnDownLevel = nullptr;
    TAdvGlowButton *PrintButtonPlan = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;
    TAdvGlowButton *FillPlanButton = nullptr;

    // --- state
    // The status as loaded, 0 for a new plan.
    qint32 LoadedStatus = 0;
    qint32 EventType = 0;
    QString StoreFolder;
    qint32 LastStaff = -1;
    // The author who no longer works, 0 for none.
    qint32 FormerAuthor = 0;
    // The plan whose events the next save copies into this one, 0 for none.
    qint32 FillSource = 0;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("План методической деятельности вуза на учебный год"); }
    // The plan of "methodplans\<id>\", else 0.
    static int MatchRecordPath(const QString &Path);
    static QString PlanFolder(qint32 Id);
    static const QStringList &StatusCaptions();
    static const QStringList &GoalTitles();

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void UpdateControls();
    void SetContainerEditable(QWidget *Container, bool Editable);
    bool CheckStatusChange();
    void LoadChanges();
    qint32 PlanID() const;
    qint32 SchoolYearID() const;

    // --- handlers
    void FormResize();
    void bApproveClick();
    void sbApproveViewClick();
    void sbApproveDeleteClick();
    void edtRespFIOClosePopup();
    void edtRespFIOPropertiesChange();
    bool cxLookupComboBoxPropertiesInitPopup(TcxComboBox *Sender);
    void edtStaffKeyDown(int Key);
    void edtStaffPropertiesChange();
    void edtStaffcxLookupComboBoxPropertiesEditValueChanged();
    void bChangesAddClick();
    void bChangesEditClick();
    void bChangesDeleteClick();
    void PrintButtonPlanClick();
    void ApplyButtonClick();
    void FillPlanButtonClick();

    // --- the content tree
    void tcEventTypeChange();
    void bRefreshClick();
    void vtEventsFocusChanged();
    void bMethodEventAddClick();
    void bMethodEventEditClick();
    void bMethodEventDeleteClick();
    void bMethodEventCopyClick();
    void bbtnUpLevelClick();
    void bbtnDownLevelClick();
    // Key -1 keeps the current event.
    void LoadEvents(qint32 FocusKey);
    PNode FindGroupNode(qint32 CodeSection, qint32 CodeGroup) const;
    void FocusEvent(qint32 Key);
    static TMethodPlanEventNode *EventNode(PNode Node);
    static QColor EventNodeColor(const TMethodPlanEventNode &Node);
    qint32 DivisionKey() const;
    void FillDivisionFilter();
    QString PersonListSQL(qint32 Position) const;

private:
    void buildUi();
    void fillPersons(qint32 Position);
    void setApproveFile(const QString &Name);
    void moveLevel(int Step);
    void loadStoredEvents(qint32 FocusKey);
    void setEventButtonsEnabled(bool Enabled);
    void setFieldValue(const char *Name, const QVariant &Value);
    qint32 fieldInt(const char *Name) const;
    bool m_loading = false;
};
