/*
 * Declares a form over one f_doc_hs row whose public widget members are built in the constructor
 * and then shown, hidden or reworded as the document type and record state require. Its overrides
 * of the base form follow the life of a record, from opening through filling and checking to
 * saving. The remaining methods react to controls or keep the direction grid in step with the
 * database.
 */
#pragma once

// The record form of one of the institution's documents (licence, charter,
// instruction ...) with its scans and, for a licence, its training directions.

#include "xpEditFormUnit.h"

#include <memory>

class QLabel;
class QPainter;
class TcxTreeListEditCellViewInfo;
class QRadioButton;
class QTabWidget;
class TAdvGlowButton;
class TDataSource;
class TcxComboBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmQuery;
class TxpFilesFrame;

class TxpHSDocumentsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpHSDocumentsEditForm(QObject *Owner = nullptr);
    ~TxpHSDocumentsEditForm() override;

    // Static, so a path can be matched to a record without a form.
    static int MatchRecordPath(const QString &Path);

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsScans = nullptr;
    TcxDBLookupComboBox *TypeDocName_cxDBComboBox = nullptr;
    TcxDBTextEdit *NameEdit = nullptr, *NumEdit = nullptr, *NameOrgEdit = nullptr, *SeriaEdit = nullptr, *SerNEdit = nullptr;
    TcxRxDBDateEdit *DateEdit = nullptr, *DateEndEdit = nullptr;
    QLabel *NumLabel = nullptr, *DateLabel = nullptr, *EndLabel = nullptr, *ReasonLabel = nullptr, *DirLabel = nullptr,
           *DirHint = nullptr;
    QRadioButton *EndlessRadioButton = nullptr, *UntilRadioButton = nullptr;
    TcxComboBox *StatusCombo = nullptr;
    TcxDBMemo *ReasonMemo = nullptr;
    TcxTreeList *DirGrid = nullptr;
    // Found by name in DirGridLoaded; null until then.
    TcxTreeListColumn *id_Column = nullptr, *EducProgLevColumn = nullptr, *PrepDirectColumn = nullptr,
                      *UsingPeriodColumn = nullptr;
    TAdvGlowButton *DirAddButton = nullptr, *DirEditButton = nullptr, *DirDeleteButton = nullptr;
    TxpFilesFrame *Files = nullptr;
    // The document's key: reserved from the sequence for a new one.
    qint32 DocumentKey = 0;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void TypeDocName_cxDBComboBoxcxComboBoxPropertiesChange();
    void ApplyDocumentType();
    void EndlessRadioButtonChange();
    void UntilRadioButtonChange();
    void LoadDirections();
    void UpdateDirectionButtons();
    // Link is the key of an existing direction, or 0 to add one.
    void EditDirection(qint32 Link);
    void DirGridLoaded();
    // Runs on a change of the focused row, since the edit and delete buttons depend on it.
    void DirGridClick() { UpdateDirectionButtons(); }
    void DirGridDblClick();
    void DirGridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void DirAddButtonClick();
    void DirEditButtonClick();
    void DirDeleteButtonClick();
    bool IsLicence() const;

private:
    // List tells whether the files already in the folder are read as well.
    void setFolder(qint32 Key, bool List);
    // Feeds the type box, so it must live as long as that box uses it.
    std::unique_ptr<TqdmQuery> m_types;
};
