#pragma once

// A science association: name, level, parent division, number and code; for a
// scientific company its location, contacts and mode and a card per member,
// for a council its chairman, deputy and secretary; its members (staff,
// learners and external people) and its attached files.

#include "xpEditFormUnit.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TAdvGlowButton;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmQuery;
class TxpFilesFrame;

class TxpScienceAssocEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpScienceAssocEditForm(QObject *Owner = nullptr);
    ~TxpScienceAssocEditForm() override;

    // "ScienceAssoc\<id>\".
    static int MatchRecordPath(const QString &Path);

    // --- components
    QTabWidget *MainPage = nullptr;
    QWidget *tsMain = nullptr, *tsMembers = nullptr, *tsFiles = nullptr;
    TcxDBTextEdit *edtAssocName = nullptr, *edtAssocNum = nullptr, *cxDBTextEditCode = nullptr, *edtLocation = nullptr,
                  *edtContactInformation = nullptr, *edtOperationMode = nullptr;
    TcxDBLookupComboBox *edtLevel = nullptr, *cbFaculties = nullptr;
    QLineEdit *EditCodeReference = nullptr;
    QLabel *lblChief = nullptr;
    QComboBox *cbChief = nullptr, *cbSubchief = nullptr, *cbSecretary = nullptr;
    QWidget *PanelTypeLevel1 = nullptr, *PanelTypeLevel2 = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *MidColumn = nullptr, *isExternalMemberColumn = nullptr, *idColumn = nullptr,
                      *FIOColumn = nullptr, *StateColumn = nullptr;
    TAdvGlowButton *btnAddMids = nullptr, *btnDeleteMids = nullptr, *buttonAddExternalMembers = nullptr,
                   *ButtonCardLevelType1 = nullptr;
    TxpFilesFrame *Files = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    // The member ids of the grid joined with ", ": Mode -1 all rows, 0 the
    // people, 1 the external members; empty when none.
    QString MemberIDList(int Mode) const;
    void UpdateLevelPanels();
    void UpdateComboFromGrid(QComboBox *Box);
    void SetComboValue(QComboBox *Box, qint64 Key);

    // --- handlers
    void GridEditing(TcxTreeListColumn *Column, bool &Allow);
    void GridEditValueChanged();
    void StateColumnPropertiesEditValueChanged();
    void btnAddMidsClick();
    void btnDeleteMidsClick();
    void buttonAddExternalMembersClick();
    void ButtonCardLevelType1Click();

private:
    void buildUi();
    void addMemberRows(const QString &Sql, bool External);
    void refreshRoleBoxes();

    std::unique_ptr<TqdmQuery> m_levels, m_faculties;
    bool m_loading = false;
};
