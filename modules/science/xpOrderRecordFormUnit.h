#pragma once

// What the order record and the research-work record share over one row of
// "orders": the pages, the common panel (kind, number, dates, divisions,
// status), the specification grid, the files group, the comment and the
// signatures page; the presets an opener publishes as Qt properties; the
// older flat files; the division and specification loaders and the
// rewrite of a work's link rows.

#include "xpEditFormUnit.h"

#include <functional>
#include <memory>

class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class TAdvGlowButton;
class TDataSource;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TqdmButtonEdit;
class TqdmQuery;
class TxpFilesFrame;

class TxpOrderRecordForm : public TxpEditForm
{
    Q_OBJECT
public:
    ~TxpOrderRecordForm() override;

    // Both records live in "orders\<id>\".
    static int MatchRecordPath(const QString &Path);

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsSign = nullptr, *tsOrder = nullptr, *tsPhases = nullptr;
    // The main page's panels, top to bottom, inside a scroll box.
    QVBoxLayout *MainLayout = nullptr;
    QWidget *pnlCommon = nullptr;
    QGridLayout *CommonGrid = nullptr;
    QLabel *lblDocType = nullptr, *lblOrderNum = nullptr, *lblTitle = nullptr, *lblOrderDate = nullptr,
           *lblActualDate = nullptr, *lblDivision = nullptr, *lblStatus = nullptr, *lblCloseDate = nullptr,
           *lblComment = nullptr;
    TcxDBLookupComboBox *cxDBLookupCBxDocType = nullptr, *edtOrderSubType = nullptr;
    TcxDBCombobox *cbxOrderNum = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    TcxRxDBDateEdit *deOrderDate = nullptr, *deActualDate = nullptr, *deCloseDate = nullptr;
    // Read-only; its button only where the form picks divisions.
    TqdmButtonEdit *edtDivision = nullptr;
    TcxComboBox *cxCbxStatus = nullptr;
    QWidget *pnlSpec = nullptr, *pnlSpecButtons = nullptr, *pnlComment = nullptr;
    TcxTreeList *GridSpec = nullptr;
    TAdvGlowButton *btnAddSpec = nullptr, *btnEditSpec = nullptr, *btnDelSpec = nullptr;
    QGroupBox *gbFile = nullptr;
    TxpFilesFrame *FilesFrame = nullptr;
    TcxDBMemo *memComment = nullptr;
    TqdmButtonEdit *Podpisant1Edit = nullptr, *Podpisant2Edit = nullptr, *Podpisant3Edit = nullptr;
    TcxTreeList *SignaturesList = nullptr;
    TAdvGlowButton *AddSignature = nullptr, *RemoveSignature = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;

    // --- state
    // The record's divisions as comma text of encoded ids.
    QString DivisionIds;
    // "O" for orders, "S" for research works.
    QString DocKind = QStringLiteral("O");
    bool NewDefaults = false;

    // The layout for a kind and sub-kind (names; empty without a choice).
    virtual void UpdateLayout(const QString &KindName, const QString &SubKindName) = 0;

    // The names the kind and sub-kind boxes show (empty without a choice).
    QString KindText() const;
    QString SubKindText() const;

    void LoadDivisions();
    void LoadSpecification();
    // The order's older flat files of Folder ("<id>_<name>") into its own folder.
    void MoveLegacyFiles(const QString &Folder = QStringLiteral("orders"));
    void OpenFileFolder();
    void UploadPendingFiles();
    // Rewrites the divisions when they differ from the stored ones.
    void SaveDivisions();
    // Only the kinds of learner and personnel orders keep specification lines.
    void DeleteSpecificationsUnlessCarried();

    // --- handlers
    void cxDBLookupCBxDocTypePropertiesChange();
    void edtOrderSubTypePropertiesChange();
    // A sub-kind chosen: the layout for it.
    void edtOrderSubTypePropertiesEditValueChanged();
    void cxCbxStatusPropertiesChange();

protected:
    explicit TxpOrderRecordForm(QObject *Owner);

    // Connects the kind and sub-kind queries, the kinds of DocKind.
    void OpenKindQueries();
    // A new record: no scanner in the files frame, active, no divisions, the
    // approval date today, the opener's presets, the plan and technical-task
    // flags set, the kind's sub-kinds.
    void NewRecordDefaults();
    // A loaded record: the status box, the older files moved, the folder.
    void LoadStatusAndFiles();
    // The checks of kind, sub-kind, number and divisions, in this order;
    // each failure shows its text on the main page.
    bool ValidateKindNumberDivision();
    bool RefuseOnMainPage(QWidget *Control, const QString &Text, bool Warning = false);
    // The status into the row (active: no closing date); true when active.
    bool ApplyStatusToRow();
    // The texts whose emptiness decides their NULL after the post.
    void KeepTexts();
    // The columns to write as NULL after the post: the closing date when
    // active, the kept texts that were empty (the content on its own).
    QStringList EmptiedColumns(bool Active, bool WithContent, bool WithTexts) const;
    // The kind, sub-kind, divisions and status an opener asks for: the
    // orders list that owns the form, or the form that owns the order picker.
    void PresetFromOwner();
    qint32 orderId() const;
    TqdmButtonEdit *signatoryEdit(int Index) const;
    void clearOrderFields(const QStringList &Columns);
    // Replaces link rows in one transaction: Delete, then Insert when not
    // empty. A failure shows "Ошибка (%s): %s" and is rolled back; false then.
    // Inside SaveInOneTransaction the rows go into the save's transaction and
    // a failure ends the whole save.
    bool ReplaceLinks(const QString &Delete, const QString &Insert);
    // The post and every statement after it (Body) stand or fall together: a
    // failure rolls them all back and leaves the form unsaved with what the
    // user typed (a new record without its key).
    void SaveInOneTransaction(const std::function<void()> &Body);
    // A person, division or organisation list typed into SQL: the integers
    // of the comma text only.
    static QString KeyList(const QString &Ids);

    std::unique_ptr<TqdmQuery> m_kinds, m_subKinds;
    TDataSource *m_kindsSource = nullptr, *m_subKindsSource = nullptr;

private:
    // Copies of the texts taken before the post.
    QString m_ordContent, m_nirCharacter, m_nirDirect, m_nirContent, m_nirResult, m_nirPhases;
    bool m_inSaveTransaction = false;
    void buildSharedUi();
};

// The two items of the status box.
inline QString OrderActiveText()
{
    return QStringLiteral("Действующий");
}
inline QString OrderClosedText()
{
    return QStringLiteral("Закрыт");
}

// The two kinds whose records carry a specification (any letter case).
bool OrderKindCarriesSpecification(const QString &KindName);

// The deadline years of a research work: 2010 to the current year + 20.
void FillDeadlineYears(TcxComboBox *Box);
