#pragma once

// The electronic methodical room: the folder tree of a division beside the
// contents of the current folder, with the access levels of the entries,
// the file operations and the order of the folders.

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class TAdvGlowButton;
class TImageList;
class TStringList;
class TcxComboBox;

// One node of the tree and of the contents pane; key 0 is the placeholder
// child of folders whose subfolders are not loaded yet.
struct TMethodicalRoomNode
{
    qint32 Id = 0;
    QString Name;
    qint32 Level = 0;
    qint32 Kind = 0;
    qint32 ImageIndex = -1;
};

class TxpMethodicalRoomForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpMethodicalRoomForm(QObject *Owner = nullptr);
    ~TxpMethodicalRoomForm() override;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Методический кабинет"); }

    // --- components
    QLabel *lblFaculty = nullptr;
    TcxComboBox *edtFaculty = nullptr;
    TVirtualStringTree *Tree = nullptr;
    TVirtualStringTree *List = nullptr;
    TAdvGlowButton *btnAddFile = nullptr, *btnCreateFolderList = nullptr, *btnCreateFolderTree = nullptr,
                   *btnSaveFile = nullptr, *btnViewFile = nullptr, *btnDeleteList = nullptr, *btnDeleteTree = nullptr,
                   *btnPropertyList = nullptr, *btnPropertyTree = nullptr, *btnUp = nullptr, *btnDown = nullptr;
    QMenu *pmList = nullptr, *pmTree = nullptr;
    QAction *mnuAddFile = nullptr, *mnuCreateFolderList = nullptr, *mnuSaveFile = nullptr, *mnuViewFile = nullptr,
            *mnuDeleteList = nullptr, *mnuPropertyList = nullptr, *mnuCreateFolderTree = nullptr,
            *mnuDeleteTree = nullptr, *mnuPropertyTree = nullptr;
    TImageList *ImageList = nullptr;

    // --- state
    bool FullRights = false;
    // Keys of entries whose stored file was found missing, ','-delimited.
    std::unique_ptr<TStringList> PurgeQueue;

    // The store folder of an entry, "MethodicalFiles\<id>\".
    static QString EntryFolder(qint32 Id);
    static TMethodicalRoomNode *NodeData(PVirtualNode Node);

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void FormKeyDown(QKeyEvent *Key);

    // The entry form, modal; true with the saved entry's id.
    virtual bool EditEntry(qint32 &Id, qint32 Parent, qint32 Kind, bool ReadOnlyEntry);
    void LoadFolders(PVirtualNode Node);
    void LoadEntries(qint32 Folder, qint32 FocusId);
    void UpdateButtons();
    void SaveFolderOrder(PVirtualNode Node);
    // Whether the store folder lists the name (letter case ignored); false in
    // Answered when the service gave no listing.
    bool StoredFileExists(const QString &Folder, const QString &Name, bool *Answered = nullptr);
    void PurgeMissingEntries();
    qint32 SelectedDivision() const;
    PVirtualNode FindChild(PVirtualNode Parent, qint32 Id) const;

    // --- handlers
    void btnAddFileClick();
    void btnCreateFolderListClick();
    void btnCreateFolderTreeClick();
    void btnSaveFileClick();
    void btnViewFileClick();
    void btnDeleteListClick();
    void btnDeleteTreeClick();
    void btnPropertyListClick();
    void btnPropertyTreeClick();
    void btnUpClick();
    void btnDownClick();
    void edtFacultyPropertiesChange();
    void ListClick();
    void ListDblClick();
    void TreeClick();
    void TreeExpanding(PVirtualNode Node, bool &Allowed);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildUi();
    QString levelSql() const;
    void refreshName(PVirtualNode Node);
    void deleteEntryRows(qint32 Id);
    bool downloadTo(const TMethodicalRoomNode &Entry, const QString &LocalFile);
};
