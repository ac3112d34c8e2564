#pragma once

// The binding of RFID tags to learners: the learners of a group or of all
// groups, the tags read from the workstation's card reader or typed, checked
// for clashes and written into their personal files.

#include "xpFormUnit.h"

#include <functional>
#include <memory>

class QLabel;
class QTimer;
class TAdvGlowButton;
class TcxComboBox;
class TcxTreeList;
class TcxTreeListColumn;
class TPECReader;
class TxpFindIndicatorForm;

namespace xp {
class TModuleRegistry;
}

// The form's own card reader, made when a search starts (the program's is a
// TPECReader in polling mode; tests give one over a fake reader).
using TRfidReaderFactory = std::function<std::unique_ptr<TPECReader>()>;
void SetRfidReaderFactory(TRfidReaderFactory Factory);
// The first search after opening and the retries; 100 and 5000 ms in the program.
void SetRfidSearchIntervals(int FirstMs, int RetryMs);

class TxpRFIDStudentsForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpRFIDStudentsForm(QObject *Owner = nullptr);
    ~TxpRFIDStudentsForm() override;

    QLabel *lblClassName = nullptr;
    TcxComboBox *ClassNameEdit = nullptr;
    QLabel *InfoLabel = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TcxTreeList *FileGrid = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    QTimer *SearchReaderTimer = nullptr;
    TcxTreeListColumn *FileIDColumn = nullptr;
    TcxTreeListColumn *FileFIOColumn = nullptr;
    TcxTreeListColumn *FileClassColumn = nullptr;
    TcxTreeListColumn *RFIDColumn = nullptr;
    TxpFindIndicatorForm *ProgressForm = nullptr;

    bool SearchBusy = false;
    bool ReaderConnected = false;
    std::unique_ptr<TPECReader> CardReader;
    QString LastCardText;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    // False keeps the form open.
    bool FormCloseQuery();
    void FileGridLoaded();
    void FileGridEdited();
    void ClassNameEditPropertiesEditValueChanged();
    void RefreshButtonClick();
    void SearchReaderTimerTimer();
    void SaveButtonClick();
    void CancelButtonClick();

    void LoadGroups();
    void LoadLearners();
    void SearchCardReader(bool ConnectReader);
    void CardReadCallback(TPECReader *Reader);
    // The card text the reader delivered, in the GUI thread.
    void CardTextRead(const QString &Text);
    void SaveRfidBindings();
    void ShowReaderNotFound();

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    void buildUi();
    void showStatus(const QString &Text, const QColor &Color);
    void releaseReader();
    bool m_destroyed = false;
};

void registerRFIDStudentsForm(xp::TModuleRegistry &Registry);
