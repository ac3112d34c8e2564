#pragma once

// One entry of the electronic methodical room: a folder, a stored file or a
// link, with the rights of staff members and of military specialties.

#include "VirtualStringTree.h"
#include "xpEditFormUnit.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class TImageList;
class TcxDBCheckBox;
class TcxDBTextEdit;
class TqdmButtonEdit;

struct TStaffRightNode
{
    qint32 Mid = 0;
    QString Name;
    QString Level;
    QString Loaded;
};

struct TLearnerRightNode
{
    qint32 Mpid = 0;
    QString Title;
    qint32 ForeignMp = 0;
    qint32 Status = 0;
    QString Level;
    QString Loaded;
    qint32 Maid = 0;
};

class TxpMethodicalDirectoryEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpMethodicalDirectoryEditForm(QObject *Owner = nullptr);
    ~TxpMethodicalDirectoryEditForm() override;

    // "MethodicalFiles\<id>\".
    static int MatchRecordPath(const QString &Path);
    static QString AccessLevelText(qint32 Level);
    static qint32 AccessLevelFromText(const QString &Text);

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsName = nullptr, *tsStaff = nullptr, *tsLearners = nullptr;
    QLabel *lblName = nullptr, *lblType = nullptr, *lblLink = nullptr;
    TcxDBTextEdit *edtFolderName = nullptr;
    TqdmButtonEdit *edtFileName = nullptr;
    QComboBox *cbType = nullptr;
    QLineEdit *edtLink = nullptr;
    TcxDBCheckBox *cbxAccessStudents = nullptr, *cbxAccessTeachers = nullptr;
    TVirtualStringTree *AccessGrid = nullptr, *GridMP = nullptr;
    QMenu *PopupMenu = nullptr, *pmGridMP = nullptr;
    QAction *mnuAccessFull = nullptr, *mnuAccessRead = nullptr, *mnuAccessNone = nullptr, *MenuItem1 = nullptr,
            *MenuItem2 = nullptr;
    TImageList *ImageList1 = nullptr;

    // --- given by the opener
    qint32 ParentId = 0;
    // 0 folder, 1 file, 2 link.
    qint32 Kind = 0;
    qint32 Division = 0;

    // --- state
    QString StoredName;
    QString StoredLink;
    bool LoadedAccessStudents = false;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void LoadStaffRights();
    void LoadLearnerRights();
    void SaveLearnerRights();
    // Name page to front, focus on the chooser (a file) or the name edit,
    // the message as a warning.
    void RefuseInput(const QString &Message);

    // --- handlers
    void edtFileNameButtonClick();
    void cbTypeChange();
    void mnuAccessClick(QAction *Item);
    void MenuItem1Click();
    void MenuItem2Click();
    void PopupMenuPopup();

private:
    void buildUi();
    void layOut(qint32 LayoutKind);
    qint32 currentId() const;
    // The kind a new non-folder entry takes from the type selector.
    qint32 effectiveKind() const;
    QString fileNamePart() const;
    bool writeStoreFile(qint32 Id, qint32 EntryKind, const QString &Name);
    void setAllLevels(TVirtualStringTree *Grid, const QString &Level);
};
