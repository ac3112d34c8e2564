#pragma once

// A reporting document of a research work and its phase: title, kind,
// numbers, date, the act flags and the attached PDF files of its folder.
// Opened with "S" and the work and phase in the global values
// "default_science_id" and "default_science_doc_phase", it is bound to them.

#include "xpEditFormUnit.h"

class QTabWidget;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;

// The stem of a document's file-store folder.
extern const QString OrderPhaseDocFolder;

class TxpOrderPhasesDocEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpOrderPhasesDocEditForm(QObject *Owner = nullptr);
    ~TxpOrderPhasesDocEditForm() override;

    static int MatchRecordPath(const QString &Path);

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsFiles = nullptr;
    // The work's id is its KeyValue (the Tag), 0 when none.
    TqdmButtonEdit *Order = nullptr;
    TcxComboBox *OrderPhase = nullptr;
    TcxDBTextEdit *Title = nullptr, *Number = nullptr, *RefNumber = nullptr;
    TcxDBCombobox *DocType = nullptr;
    TcxRxDBDateEdit *DocDate = nullptr;
    TcxDBCheckBox *cbAccept = nullptr, *cbRelease = nullptr;
    TcxTreeList *FileList = nullptr;
    TcxTreeListColumn *FileNameColumn = nullptr;
    TAdvGlowButton *btnAddFile = nullptr, *btnDeleteFile = nullptr, *btnSaveFile = nullptr, *btnViewFile = nullptr;

    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormShow() override;

    void LoadPhaseCombo();
    void PresetOrderPhase(int Work, int Phase);
    // The document's folder: "OrderPhaseDoc\<id>\".
    QString Folder() const;

    // --- handlers
    void OrderButtonClick();
    void cbAcceptChange();
    void cbReleaseChange();
    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnSaveFileClick();
    void btnViewFileClick();

protected:
    void DoClose() override;

private:
    void buildUi();
    void listFiles();
    QString focusedFile() const;
};
