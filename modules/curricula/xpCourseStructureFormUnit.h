/*
 * Declares the form that shows and edits the structure of one discipline as a tree, and the node
 * type behind its rows. Each node carries its own record, and the tree reads and writes cell texts
 * through the node's data and setData overrides. The form keeps the chosen curriculum, discipline
 * and module together with its modified, access and selector flags, and its methods for loading,
 * locking, saving and copying are members beside that state. As a picker it is set up through
 * SetupAsSelector, which takes the ids and the callbacks of the host.
 */
#pragma once

// The structure of a discipline: sections and themes (rows of organizations)
// per discipline and module, kept as one depth-first chain per top-level
// element. The editor of the main window and the picker of other modules.

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TxpFindIndicatorForm;

// A plain value: copying it copies the whole record and ties nothing to the tree. The numeric keys
// start at 0 and changed at false, so a fresh record reads as untouched.
struct TStructureNodeData
{
    QString title;
    qint32 oid = 0;
    qint32 cid = 0;
    qint32 module = 0;
    QString title_index;
    QString description;
    bool changed = false;
    // 0 element, 5 the group node of one module.
    qint32 kind = 0;
    qint32 archive = 0;
};

// A grid node with its record; the texts of the columns are the record's.
class TStructureNode : public QTreeWidgetItem
{
public:
    TStructureNode() = default;
    // Public, so code can write the record directly. Such a write bypasses setData, and Qt is not
    // told that the cell has to be redrawn.
    TStructureNodeData Data;
    // Qt asks here for each role of each cell it draws, so the answer must stay cheap and must not
    // change the record.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;
};

// The handlers below are plain members, not declared as slots, so they can be connected by member
// pointer or lambda but not by the string form of connect.
class TxpCourseStructureForm : public TxpForm
{
    Q_OBJECT
public:
    using TNotifyHandler = std::function<void(QObject *Sender)>;

    explicit TxpCourseStructureForm(QObject *Owner = nullptr);
    ~TxpCourseStructureForm() override;

    // --- form state
    QString FTableName;
    QString FKeyField;
    qint32 FCurriculumId = 0;
    qint32 FDisciplineId = 0;
    qint32 FModuleId = 0;
    qint32 FLockedDisciplineId = 0;
    bool FModified = false;
    bool FFullAccess = false;
    bool FSelectorMode = false;

    // --- components
    TcxComboBox *CurriculumEdit = nullptr;
    // The component pointers start as null, so nothing may use them before they have been
    // assigned.
    TcxComboBox *cbCourse = nullptr;
    QCheckBox *cbModul = nullptr;
    TcxComboBox *cbCourseModule = nullptr;
    TAdvGlowButton *NextButton = nullptr;
    QCheckBox *cbArchive = nullptr;
    TAdvGlowButton *btnArchive = nullptr;
    QLabel *CodeLbl = nullptr;
    QLineEdit *TextCodeEdt = nullptr;
    QLineEdit *NumCodeEdt = nullptr;
    TAdvGlowButton *FillCodeBtn = nullptr;
    TVirtualStringTree *Grid = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *Panel5 = nullptr;
    QLabel *lblDesc = nullptr;
    QPlainTextEdit *edtDesc = nullptr;
    QWidget *BottomPanel = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *AddPredmetButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *UpButton = nullptr;
    TAdvGlowButton *DownButton = nullptr;
    TAdvGlowButton *LeftButton = nullptr;
    TAdvGlowButton *RightButton = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *ImportButton = nullptr;
    TAdvGlowButton *ExportButton = nullptr;
    TAdvGlowButton *btSaveAs = nullptr;
    TAdvGlowButton *bPaste = nullptr;
    TAdvGlowButton *bPasteAsChildes = nullptr;
    QFileDialog *Exceldlg = nullptr;

    // --- the picker contract
    void SetupAsSelector(qint32 CurriculumId, qint32 DisciplineId, TNotifyHandler OnSelect, TNotifyHandler OnDblClick,
                         TNotifyHandler OnFocusChanged);
    bool NodeChainHasId(PVirtualNode Node, qint32 Id) const;
    void UpdateEditControls(bool Enable);
    // The result comes back through Ok and not as a return value, so a caller must pass a variable
    // and read it after the call.
    void SaveStructure(bool &Ok);

    // --- the record of a node (nullptr for none)
    static TStructureNodeData *NodeData(PVirtualNode Node);

    // --- access
    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override;
    void SetAccess() override;
    void UpdateAccess() override;

    // --- loading
    void LoadDisciplineList();
    void PrepareStructureWorkTable();
    void LoadStructure();
    void GroupStructureByModule();
    void ClearStructure();

    // --- deletion check, lock, save question
    bool CanDeleteElement(PVirtualNode Node);
    QString CollectElementIds(PVirtualNode Node) const;
    void SetStructureModified(bool Value);
    bool LockStructure();
    void UnlockStructure();
    // 1 nothing to ask, 6 saved, 7 dropped, 2 stop.
    int AskSaveStructure();

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery();
    void CurriculumEditPropertiesChange();
    void cbCoursePropertiesChange();
    void cbCourseModulePropertiesChange();
    void cbModulClick();
    void NextButtonClick();
    void AddButtonClick();
    void AddPredmetButtonClick();
    void DeleteButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void LeftButtonClick();
    void RightButtonClick();
    void SaveButtonClick();
    void CancelButtonClick();
    void btnArchiveClick();
    void FillCodeBtnClick();
    void edtDescExit();
    void Panel5Resize();
    void GridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);
    bool GridEditing(PVirtualNode Node, TColumnIndex Column) const;
    // Ownership is shared: the editor link lives as long as somebody holds the returned pointer.
    std::shared_ptr<IVTEditLink> GridCreateEditor(PVirtualNode Node, TColumnIndex Column);
    void GridFocusChanged(PVirtualNode Node);
    void GridFocusChanging(PVirtualNode OldNode);
    void GridNodeClick(PVirtualNode Node, TColumnIndex Column);
    void GridColumnResize(TColumnIndex Column);

    // --- exchange
    void ExportButtonClick();
    void ImportButtonClick();
    void bPasteClick();
    void bPasteAsChildesClick();
    void btSaveAsClick();
    bool WriteStructureWorkbook(const QString &FileName);
    void ImportStructureFile(const QString &FileName);
    void PasteStructureLines(bool AsChild);
    void AddElementFromText(const QString &Text);
    void CopyStructureTo(qint32 Discipline, qint32 Module);
    // PrevRef is taken by reference, so a value set while one node is handled is seen by the
    // caller and can be handed to the next node.
    void CopyStructureNode(PVirtualNode Node, qint32 Discipline, qint32 Module, int Depth, qint32 &PrevRef);
    // Ctrl+V: plain lines as top-level elements.
    void PasteClipboardPieces();

    // --- tree helpers
    // Every node in depth-first order, hidden ones included.
    QList<PVirtualNode> AllNodes() const;
    static int NodeLevel(PVirtualNode Node);
    int TopLevelCount() const;
    TStructureNode *NewNode(PVirtualNode Parent, int Index);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void selectDisciplineAgain(qint32 Key);
    void moveNode(PVirtualNode Node, PVirtualNode NewParent, int Index);
    void setArchive(PVirtualNode Node, int Value, bool Subtree);
    void showRefusalList(int Answer, const QString &Ids);
    void focusNode(PVirtualNode Node);
    // Maps the module choice -1 to key 0 and leaves other keys alone: -1 gives 0, 12 gives 12.
    qint32 savedModule() const { return FModuleId == -1 ? 0 : FModuleId; }
    bool m_closing = false;
    bool m_selectorFocusInstalled = false;
    // A bare pointer that keeps no node alive. Code that deletes nodes has to clear or replace it
    // before it is used again.
    PVirtualNode m_lastFocused = nullptr;
    qint32 m_prevCourseKey = 0;
    qint32 m_prevModuleKey = 0;
    // Both callbacks are empty until set, and calling an empty std::function throws, so test them
    // before the call.
    TNotifyHandler m_onFocusChanged;
    TNotifyHandler m_onDblClick;
};
