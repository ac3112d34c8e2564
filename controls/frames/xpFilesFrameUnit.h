#pragma once

#include "EditFrameUnit.h"
#include "xpComponent.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class TStream;
class TqdmConnection;

namespace xp {

// The two dialogs of the form framework the frame shows; start-up installs
// the framework's InputFields and ShowImageForm. Without them adding a link
// does nothing and pictures are not shown.
using InputFieldsDialog = std::function<bool(const QString &Caption, const QStringList &Captions, QStringList &Values)>;
using ImageFormDialog = std::function<void(const QString &Caption, TStream &Picture, QWidget *Owner)>;
void setFilesFrameDialogs(InputFieldsDialog InputFields, ImageFormDialog ImageForm);

// A server file name as a local one: no folder part, no "..", no separators;
// empty when nothing safe is left.
QString safeLocalFileName(const QString &ServerName);

} // namespace xp

// "21 лет", "3 года", "1 год": the word by the number itself (1; 2 to 4; other).
QString YearsToText(int Value);
QString MonthsToText(int Value);
QString WeeksToText(int Value);

// The attached files of a record: the files of one or more server folders of
// the file store, uploads into the default folder, links to outside
// resources (small ".$link" files), download, view, delete and a picture
// preview. GUI thread.
class TxpFilesFrame : public TEditFrame
{
    Q_OBJECT
public:
    using TCheckFileEvent = std::function<bool(QObject *Sender, const QString &FilePath)>;

    static constexpr int LinkFlag = 256;
    static constexpr const char *LinkSuffix = ".$link";

    explicit TxpFilesFrame(QWidget *parent = nullptr);
    ~TxpFilesFrame() override;

    // --- components
    QFrame *pnlDoc = nullptr;
    QListWidget *lbFiles = nullptr;
    QFrame *ScanPanel = nullptr;
    QPushButton *btnScan = nullptr;
    QLabel *Label40 = nullptr;
    QComboBox *edtScanner = nullptr;
    QLabel *lbScanState = nullptr;
    QFrame *ButtonPanel = nullptr;
    QPushButton *btnAddFile = nullptr;
    QComboBox *AppendMode = nullptr;
    QPushButton *btnDeleteFile = nullptr;
    QPushButton *btnGetFile = nullptr;
    QPushButton *btnViewFile = nullptr;
    QSplitter *DocSplitter = nullptr;
    QFrame *pnlDocImage = nullptr;
    QLabel *imgDoc = nullptr;
    QFileDialog *OpenDialog = nullptr;
    QFileDialog *SaveDialog = nullptr;

    TNotifyEvent OnChange;
    TCheckFileEvent OnCheckFile;

    // --- interface
    // Forgets the folders (with their colours, masks and the default) and
    // sets the connection (not owned).
    void SetConnection(TqdmConnection *Connection);
    TqdmConnection *Connection() const { return m_connection; }
    // Ignored for an empty path or options 0.
    void AddFolder(const QString &Path, bool IsDefault, TColor Colour, int Options);
    // Empties the pending list, the folders and the list; editable again.
    void Clear();
    // Lists every registered folder (the pending list starts anew with it).
    void LoadData();
    // Uploads the files chosen before the default folder existed.
    void UploadPending();
    void SetEditable(bool Value);
    void SetOptions(quint8 Bits);
    void SetCompactLayout(bool Compact);
    void DeleteSelected(bool Confirm);
    void UploadFiles();
    void AddLink();
    void GetFiles();
    void ViewFile();

    // Folder options of item i with the link bit; 15 (and the bit) for a
    // folder without a mask.
    int ItemOptions(int Index) const;
    // The item's server folder: empty for a pending item or an unknown folder.
    QString FolderOf(int Index) const;
    // The item's value: folder index, and LinkFlag for a link.
    int ItemValue(int Index) const;
    bool IsLink(int Index) const { return (ItemValue(Index) & LinkFlag) != 0; }
    const QStringList &Pending() const { return m_pending; }
    const QStringList &Folders() const { return m_folders; }
    QString DefaultFolder() const { return m_defaultFolder; }
    int DefaultFolderIndex() const { return m_defaultIndex; }
    bool Editable() const { return m_editable; }
    quint8 Options() const { return m_options; }
    bool CompactLayout() const { return m_compact; }

    // --- handlers
    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnGetFileClick();
    void btnViewFileClick();
    void lbFilesDblClick();
    void lbFilesClick();
    void btnScanClick();

protected:
    void ReadOnlyChanged(bool ReadOnly) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildUi();
    void arrangeDocPanel();
    void addItem(const QString &Text, int Value, const QString &PendingFolder);
    int findItem(int Value, const QString &Name) const;
    QList<int> selectedRows() const;
    void fireChange();
    // The item's local file: pending folder and name; empty when not pending.
    QString pendingFile(int Index) const;
    bool uploadOne(const QString &LocalFile, const QString &Name);
    // False when nothing came (the user was told).
    bool downloadTo(int Index, const QString &Target);
    bool loadPicture(int Index, TStream &Stream, bool WithProgress);
    void openTarget(const QString &Target);

    TqdmConnection *m_connection = nullptr;
    QStringList m_folders;
    std::vector<TColor> m_colours;
    std::vector<int> m_masks;
    QString m_defaultFolder;
    int m_defaultIndex = -1;
    QStringList m_pending;
    bool m_editable = true;
    quint8 m_options = 6;
    bool m_compact = false;
};
