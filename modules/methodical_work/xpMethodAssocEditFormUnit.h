/*
 * Declares the form that edits a methodical association. Its overrides plug into the record cycle
 * of TxpEditForm, while the handlers serve the level button and the member grid. The control
 * pointers start as null.
 */
#pragma once

// A methodical association: its name, level, superior unit and head, its
// members with their states, and its files.

#include "xpEditFormUnit.h"

#include <memory>

class QTabWidget;
class TAdvGlowButton;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;
class TqdmQuery;
class TxpFilesFrame;

class TxpMethodAssocEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpMethodAssocEditForm(QObject *Owner = nullptr);
    // Declared here and to be defined where TqdmQuery is complete: the unique_ptr members delete
    // their queries during destruction, and this header only forward-declares that class.
    ~TxpMethodAssocEditForm() override;

    // "MethodAssoc\<id>\".
    static int MatchRecordPath(const QString &Path);

    // --- components
    QTabWidget *MainPage = nullptr;
    QWidget *tsMain = nullptr, *tsMembers = nullptr, *tsFiles = nullptr;
    TcxDBTextEdit *edtAssocName = nullptr;
    TqdmButtonEdit *edtBtnLevel = nullptr;
    TcxDBLookupComboBox *edtOwner = nullptr, *edtDirector = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *MidColumn = nullptr, *FIOColumn = nullptr, *StateColumn = nullptr;
    TAdvGlowButton *btnAddMids = nullptr, *btnDeleteMids = nullptr;
    TxpFilesFrame *Files = nullptr;
    // Owned by the form through unique_ptr, unlike the raw control pointers above, so these
    // queries go when the form is destroyed.
    std::unique_ptr<TqdmQuery> qryLevels, qryKadry, qryDivisions;

    void FormCreate() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    // The person keys of the grid joined with ", ".
    QString MemberIDList() const;

    // --- handlers
    void GridLoaded();
    void edtBtnLevelButtonClick();
    void StateColumnPropertiesChange();
    void btnAddMidsClick();
    void btnDeleteMidsClick();

private:
    void buildUi();
};
