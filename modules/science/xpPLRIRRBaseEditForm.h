#pragma once

// The record of a yearly plan of patent-licensing and inventive work and of
// its thematic twin: the head (year, title, signing date, status, comment),
// three signature blocks kept as texts, the signed document in the record's
// folder, the status rules, and the numbered rows of each section edited in
// working copies (temporary tables of the connection named after the
// section only: one plan of a kind at a time per connection) and written
// back on Save. The two forms differ in their tables, tabs, texts and row
// dialogs.

#include "ScienceSignedRecord.h"
#include "xpEditFormUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TDBGridEh;
class TcxComboBox;
class TcxDBMemo;
class TcxDateEdit;
class TxpGridEhDataSourse;
class TxpMemParamManager;
class TxpPLRIRRRowEditForm;

// What one kind of plan names.
struct TPLRIRRScheme
{
    QString Table;         // "plrirr"
    QString KeyField;      // "plrirr_id"
    QString Folder;        // "plrirr\\%d\\"
    QString ItemKey;       // "piev_id"
    QString AccessSection; // "План ПЛР и ИРР"
    QString Caption;
    // The section tabs by tab index 1, 2 ...
    QStringList TabCaptions;
    // The working copy's name by section ("...tmp_%0:d").
    QString CopyName;
    // Format texts over the working copy: %0:d the plan (or row) key, %1:d
    // the section, %2:d the row's number.
    QString RenumberSQL, DeleteSQL, DoneSQL, UndoneSQL;
    // The grid's columns over the working copy: the key first.
    QString GridColumns;
    QString DeleteQuestion;
    // The thematic plan clears an unticked block's texts and date; the plan
    // keeps them.
    bool ClearUntickedBlocks = false;
    // A read-only thematic plan hides Save and "Вернуть"; the plan disables them.
    bool HideSaveWhenReadOnly = false;
};

class TxpPLRIRRBaseEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    // One signature block: 1 approve, 2 agree, 3 sign; its edits are
    // written to the record on save.
    using TSignBlock = xp::science::TSignBlock<QLineEdit>;

    ~TxpPLRIRRBaseEditForm() override;

    const TPLRIRRScheme &Scheme() const { return m_scheme; }

    // --- components
    QTabWidget *pcMain = nullptr;
    QWidget *tsMain = nullptr;
    QList<QWidget *> SectionTabs;
    QWidget *pTable = nullptr;
    TDBGridEh *DataGrid = nullptr;
    QLineEdit *cxYear = nullptr;
    QLineEdit *cxTitle = nullptr;
    QLabel *lDate = nullptr, *lScan = nullptr;
    TcxDateEdit *cxDate = nullptr;
    TcxComboBox *cxStatus = nullptr;
    QLineEdit *cxScan = nullptr;
    TAdvGlowButton *sbScanUpload = nullptr, *sbScanDownload = nullptr, *sbScanDelete = nullptr;
    QWidget *SignPanel = nullptr, *CommentPanel = nullptr, *HeadPanel = nullptr;
    TSignBlock Approve, Agree, Sign;
    TcxDBMemo *cxDBMemo1 = nullptr;
    TAdvGlowButton *CloseButton = nullptr, *PrintButton = nullptr;
    TAdvGlowButton *AddButton = nullptr, *EditButton = nullptr, *DeleteButton = nullptr, *CheckDoneButton = nullptr,
                   *UncheckDoneButton = nullptr, *UpButton = nullptr, *DownButton = nullptr;

    // --- state
    QString FolderName;
    QString DocumentName;
    bool DocumentChanged = false;
    QStringList NullDates;

    qint32 PlanKey() const;
    TxpGridEhDataSourse *Rows() const { return m_rows.get(); }
    // The section number of a tab index; 0 for the head.
    virtual int SectionOfPage(int Page) const;
    int ActiveSection() const { return SectionOfPage(pcMain->currentIndex()); }
    // The tab index of a section.
    int PageOfSection(int Section) const;
    QString CopyName(int Section) const;
    // The tab's section-changed flag (its Tag).
    int SectionChanged(int Page) const;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void SaveButtonClick() override;
    void FormCreate() override;
    void FormShow() override;

    TSignBlock &GetSignBlock(int Block);
    void UpdateSignBlock(int Block);
    void SelectSignPosition(int Block);
    void SelectSignPerson(int Block);
    void ShowSignChoice(TSignBlock &Block, const xp::science::TSignChoice &Choice);
    void SetApprovedLock(bool Locked);
    void CollectNullDates();
    void ClearNullDates();
    void UploadScan();
    void DownloadScan();

    // The working copies of every section, rebuilt from the stored rows.
    void BuildWorkingCopies();
    // The changed sections written back to the stored rows.
    void WriteBackSections();

    // --- handlers
    void FormResize();
    void pcMainChange();
    void CloseButtonClick();
    void PrintButtonClick();
    void cxDateChange();
    void cxApproveDateChange();
    void sbScanUploadClick();
    void sbScanDownloadClick();
    void sbScanDeleteClick();
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void CheckDoneButtonClick();
    void UncheckDoneButtonClick();
    void UpButtonClick();
    void DownButtonClick();

protected:
    TxpPLRIRRBaseEditForm(QObject *Owner, TPLRIRRScheme Scheme);
    void resizeEvent(QResizeEvent *Event) override;

    // The batch that rebuilds one section's working copy.
    virtual QString WorkingCopySQL(int Section) const = 0;
    // The batch that writes one section's working copy back.
    virtual QString WriteBackSQL(int Section) const = 0;
    // The row dialog of this kind.
    virtual std::unique_ptr<TxpPLRIRRRowEditForm> CreateRowDialog() = 0;
    // Runs the row dialog on the section's working copy (key 0 for a new
    // row); true when it saved.
    bool RunRowDialog(int Section, qint32 Key, bool ViewOnly);
    // The print routine of this kind.
    virtual void Print(qint32 Key) = 0;
    // The two rows' numbers swapped in one transaction.
    void MoveRow(bool Up);
    void MarkSectionChanged();
    void RefreshRows();

private:
    void buildUi();
    void buildHead();
    void buildSignBlock(int Block, const char *Prefix, const QString &Caption, class QGridLayout *Grid, int Row);
    void setDone(bool Done);
    bool failOn(QWidget *Focus, const QString &Message);
    int storedStatus() const;
    void setDateField(const QString &Field, const TcxDateEdit *Edit);
    void showDate(TcxDateEdit *Edit, const QString &Field);
    void guardedClick(TAdvGlowButton *Button, const char *Name, std::function<void()> Handler);

    TPLRIRRScheme m_scheme;
    std::unique_ptr<TxpGridEhDataSourse> m_rows;
    bool m_mirroring = false;
};

// What the print of a plan of either kind prepares: the section selector
// with Sections (caption and flag, all ticked) filling Flags, the variables
// of the stored row, and the report tables made by Tables (%0:d the key)
// from the saved rows. False when the user did not confirm.
bool PreparePLRIRRPrint(const QString &Table, const QString &KeyField, qint32 Key, const QList<QPair<QString, QString>> &Sections,
                        const QString &Tables, TxpMemParamManager &Flags, TxpMemParamManager &Variables);
