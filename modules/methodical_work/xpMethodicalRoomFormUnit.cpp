/*
 * Shows the methodical room of one division as a folder tree and a list of the chosen folder's
 * entries, and runs their commands. Choosing a division reloads the tree through LoadFolders. A
 * click on a folder fills the list through LoadEntries, which also deletes the rows of entries
 * whose stored file is gone. Both loaders put an access level from 0 to 2 into the node data, and
 * UpdateButtons turns focus and level into enabled buttons and menu items. Commands that change
 * data work on the database or the file store first and then refresh the views from it.
 */
#include "xpMethodicalRoomFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "StringList.h"
#include "TImageList.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMethodicalDirectoryEditFormUnit.h"
#include "xpRecordFormControls.h"
#include "xpFileDialogs.h"
#include "xpFileTransferProgress.h"
#include "ProgramMessages.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Images of the nodes.
enum : qint32 { imgFile = 0, imgFolder = 1, imgFileBelowFull = 2, imgFolderBelowFull = 3, imgLink = 4 };

// Gives the disabled look of a standard icon. buildUi uses it for the two images that mark entries
// below full control.
QPixmap dimmed(const QIcon &Icon)
{
    return Icon.pixmap(16, 16, QIcon::Disabled);
}

} // namespace

// The widgets and their connections are built before FinishCreate runs, so code that it starts can
// rely on them.
TxpMethodicalRoomForm::TxpMethodicalRoomForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// A virtual call in a destructor resolves to this class's own FormDestroy. That method just resets
// a unique_ptr, so running it a second time does no harm.
TxpMethodicalRoomForm::~TxpMethodicalRoomForm()
{
    FormDestroy();
}

// Each entry has a store folder of its own, named by its key: 57 gives "MethodicalFiles\57\". The
// trailing backslash lets callers append the stored name directly.
QString TxpMethodicalRoomForm::EntryFolder(qint32 Id)
{
    return xp::format(QStringLiteral("MethodicalFiles\\%d\\"), {Id});
}

// Passes null through as null, so handlers can write NodeData(Tree->FocusedNode()) and test a
// single result both for "nothing focused" and for the data.
TMethodicalRoomNode *TxpMethodicalRoomForm::NodeData(PVirtualNode Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TMethodicalRoomNode>(Node) : nullptr;
}

void TxpMethodicalRoomForm::buildUi()
{
    setObjectName(QStringLiteral("xpMethodicalRoomForm"));
    setWindowTitle(QStringLiteral("Электронный методический кабинет"));
    resize(780, 600);
    UnitName = QStringLiteral("xpMethodicalRoomFormUnit");

    ImageList = new TImageList(this);
    QStyle *st = QApplication::style();
    // The order of these five Add calls must match the enum of image numbers above, because the
    // loaders use those numbers as indexes into this list.
    ImageList->Add(st->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    ImageList->Add(st->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
    ImageList->Add(dimmed(st->standardIcon(QStyle::SP_FileIcon)));
    ImageList->Add(dimmed(st->standardIcon(QStyle::SP_DirIcon)));
    ImageList->Add(st->standardIcon(QStyle::SP_FileLinkIcon).pixmap(16, 16));

    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    lblFaculty = new QLabel(QStringLiteral("Подразделение"), ClientArea());
    edtFaculty = new TcxComboBox(ClientArea());
    edtFaculty->setObjectName(QStringLiteral("edtFaculty"));
    edtFaculty->setStyle(TComboBoxStyle::csDropDownList);
    edtFaculty->setMinimumWidth(360);
    edtFaculty->loaded();
    lblFaculty->setBuddy(edtFaculty);
    top->addWidget(lblFaculty);
    top->addWidget(edtFaculty, 1);
    root->addLayout(top);

    auto *split = new QSplitter(Qt::Horizontal, ClientArea());
    root->addWidget(split, 1);
    auto *left = new QWidget(split);
    auto *right = new QWidget(split);
    auto *leftBox = new QVBoxLayout(left);
    auto *rightBox = new QVBoxLayout(right);
    leftBox->setContentsMargins(0, 0, 0, 0);
    rightBox->setContentsMargins(0, 0, 0, 0);
    auto *treeButtons = new QHBoxLayout;
    // The pane's six buttons in two rows, so that the room fits a small screen.
    auto *listButtons = new QHBoxLayout;
    auto *listButtons2 = new QHBoxLayout;
    leftBox->addLayout(treeButtons);
    rightBox->addLayout(listButtons);
    rightBox->addLayout(listButtons2);
    const auto button = xp::record_form::RowButton;
    btnCreateFolderTree = button(left, treeButtons, "btnCreateFolderTree", QStringLiteral("Создать папку"));
    btnDeleteTree = button(left, treeButtons, "btnDeleteTree", QStringLiteral("Удалить"));
    btnPropertyTree = button(left, treeButtons, "btnPropertyTree", QStringLiteral("Свойства"));
    btnUp = button(left, treeButtons, "btnUp", QString());
    btnUp->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
    btnUp->setToolTip(QStringLiteral("Переместить вверх"));
    btnDown = button(left, treeButtons, "btnDown", QString());
    btnDown->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    btnDown->setToolTip(QStringLiteral("Переместить вниз"));
    treeButtons->addStretch(1);
    btnAddFile = button(right, listButtons, "btnAddFile", QStringLiteral("Добавить файл"));
    btnCreateFolderList = button(right, listButtons, "btnCreateFolderList", QStringLiteral("Создать папку"));
    btnSaveFile = button(right, listButtons, "btnSaveFile", QStringLiteral("Сохранить"));
    listButtons->addStretch(1);
    btnViewFile = button(right, listButtons2, "btnViewFile", QStringLiteral("Просмотр"));
    btnDeleteList = button(right, listButtons2, "btnDeleteList", QStringLiteral("Удалить"));
    btnPropertyList = button(right, listButtons2, "btnPropertyList", QStringLiteral("Свойства"));
    listButtons2->addStretch(1);

    auto tree = [](QWidget *Parent, const char *Name) {
        auto *t = new TVirtualStringTree(Parent);
        t->setObjectName(QString::fromLatin1(Name));
        t->setColumnCount(1);
        t->setHeaderHidden(true);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        return t;
    };
    // Both views are made by the same helper with one column, no header and no in-place editing,
    // so names are changed through the properties dialog.
    Tree = tree(left, "Tree");
    List = tree(right, "List");
    List->setRootIsDecorated(false);
    leftBox->addWidget(Tree, 1);
    rightBox->addWidget(List, 1);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    // The views ask for their text here, so the Name in the node data is what is shown. Code that
    // changes Name later has to notify the node, as refreshName does.
    const auto nodeText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
        if (const TMethodicalRoomNode *d = NodeData(Node))
            Text = d->Name;
    };
    Tree->OnGetText = nodeText;
    List->OnGetText = nodeText;
    // Subfolders are loaded when a branch is first opened. TreeExpanding may also turn Allowed off
    // when the branch proves empty.
    Tree->OnExpanding = [this](TVirtualStringTree *, PVirtualNode Node, bool &Allowed) {
        Guard(QStringLiteral("TreeExpanding"), [&] { TreeExpanding(Node, Allowed); });
    };

    // Each item runs its button's handler and follows its enabled state.
    auto item = [](QMenu *Menu, QWidget *Host, const char *Name, const QString &Caption, Qt::Key Key,
                       TAdvGlowButton *Button) {
        auto *a = new QAction(Caption, Menu);
        a->setObjectName(QString::fromLatin1(Name));
        a->setShortcut(QKeySequence(Key));
        // F7, F8 and F9 are each given to an item of both menus. Limiting a shortcut to its host
        // view and that view's children keeps the pairs apart: the view holding the focus decides
        // which item runs.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Menu->addAction(a);
        // A shortcut with a widget context works through the widget that holds the action. Adding
        // the action to the menu alone would not make the key work while the view has the focus.
        Host->addAction(a);
        // The item clicks the button instead of calling the handler, so menu, key and button share
        // one path, including the Guard wrapper set up by bind.
        connect(a, &QAction::triggered, Button, [Button] {
            if (Button->isEnabled())
                Button->click();
        });
        return a;
    };
    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    mnuAddFile = item(pmList, List, "mnuAddFile", QStringLiteral("Добавить файл"), Qt::Key_F6, btnAddFile);
    mnuCreateFolderList =
        item(pmList, List, "mnuCreateFolderList", QStringLiteral("Создать папку"), Qt::Key_F7, btnCreateFolderList);
    mnuSaveFile = item(pmList, List, "mnuSaveFile", QStringLiteral("Сохранить файл"), Qt::Key_F2, btnSaveFile);
    mnuViewFile = item(pmList, List, "mnuViewFile", QStringLiteral("Просмотр файла"), Qt::Key_F3, btnViewFile);
    mnuDeleteList = item(pmList, List, "mnuDeleteList", QStringLiteral("Удалить"), Qt::Key_F8, btnDeleteList);
    mnuPropertyList = item(pmList, List, "mnuPropertyList", QStringLiteral("Свойства"), Qt::Key_F9, btnPropertyList);
    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    mnuCreateFolderTree =
        item(pmTree, Tree, "mnuCreateFolderTree", QStringLiteral("Создать папку"), Qt::Key_F7, btnCreateFolderTree);
    mnuDeleteTree = item(pmTree, Tree, "mnuDeleteTree", QStringLiteral("Удалить"), Qt::Key_F8, btnDeleteTree);
    mnuPropertyTree = item(pmTree, Tree, "mnuPropertyTree", QStringLiteral("Свойства"), Qt::Key_F9, btnPropertyTree);
    connect(List, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) { pmList->popup(List->viewport()->mapToGlobal(At)); });
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) { pmTree->popup(Tree->viewport()->mapToGlobal(At)); });

    // Ties a button to a member function, run inside Guard together with the name given as Label.
    const auto bind = [this](TAdvGlowButton *Button, const char *Label, void (TxpMethodicalRoomForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this,
                [this, Label, Handler] { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    bind(btnAddFile, "btnAddFileClick", &TxpMethodicalRoomForm::btnAddFileClick);
    bind(btnCreateFolderList, "btnCreateFolderListClick", &TxpMethodicalRoomForm::btnCreateFolderListClick);
    bind(btnCreateFolderTree, "btnCreateFolderTreeClick", &TxpMethodicalRoomForm::btnCreateFolderTreeClick);
    bind(btnSaveFile, "btnSaveFileClick", &TxpMethodicalRoomForm::btnSaveFileClick);
    bind(btnViewFile, "btnViewFileClick", &TxpMethodicalRoomForm::btnViewFileClick);
    bind(btnDeleteList, "btnDeleteListClick", &TxpMethodicalRoomForm::btnDeleteListClick);
    bind(btnDeleteTree, "btnDeleteTreeClick", &TxpMethodicalRoomForm::btnDeleteTreeClick);
    bind(btnPropertyList, "btnPropertyListClick", &TxpMethodicalRoomForm::btnPropertyListClick);
    bind(btnPropertyTree, "btnPropertyTreeClick", &TxpMethodicalRoomForm::btnPropertyTreeClick);
    bind(btnUp, "btnUpClick", &TxpMethodicalRoomForm::btnUpClick);
    bind(btnDown, "btnDownClick", &TxpMethodicalRoomForm::btnDownClick);
    // This also fires when code changes the index, not just on a user's choice. FormShow blocks
    // the signal while it fills the box for that reason.
    connect(edtFaculty, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("edtFacultyPropertiesChange"), [this] { edtFacultyPropertiesChange(); }); });
    // itemClicked comes from the mouse, not from SetFocusedNode. Code that moves the focus in the
    // tree must therefore fill or clear the list itself.
    connect(Tree, &QTreeWidget::itemClicked, this, [this] { Guard(QStringLiteral("TreeClick"), [this] { TreeClick(); }); });
    connect(List, &QTreeWidget::itemClicked, this, [this] { Guard(QStringLiteral("ListClick"), [this] { ListClick(); }); });
    // Moves with the arrow keys change the current entry without a click, so the buttons follow
    // this signal too. It can also fire while LoadEntries is rebuilding the list, which is why
    // UpdateButtons has to cope with a missing node.
    connect(List, &QTreeWidget::currentItemChanged, this,
            [this] { Guard(QStringLiteral("ListSelectionChanged"), [this] { UpdateButtons(); }); });
    connect(List, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("ListDblClick"), [this] { ListDblClick(); }); });
}

// The queue of keys to purge must exist before the first LoadEntries. The comma delimiter matters
// because PurgeMissingEntries puts the joined text straight into an SQL "in (...)" list.
void TxpMethodicalRoomForm::FormCreate()
{
    TxpForm::FormCreate();
    PurgeQueue = std::make_unique<TStringList>();
    PurgeQueue->SetDelimiter(QLatin1Char(','));
    PurgeQueue->SetStrictDelimiter(true);
}

void TxpMethodicalRoomForm::FormDestroy()
{
    PurgeQueue.reset();
}

// Rights are settled first, since they select the divisions offered and then the level of each
// loaded node. With full rights the box offers the active divisions that allow this room;
// otherwise these are narrowed to the ones where vw_personnel lists the current user.
void TxpMethodicalRoomForm::FormShow()
{
    TxpForm::FormShow();
    FullRights = GetAccess(GetAccessGroup(), GetAccessSection()).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
    const QString condition =
        FullRights ? QStringLiteral(" and d.active and d.allow_umk ")
                   : xp::format(QStringLiteral(" and d.active and d.allow_umk and d.id in (select depid from vw_personnel where mid=%d) "),
                                {qint64(xpApp().GetUserInfo()->Mid)});
    QString sql;
    DivisionTreeListSQL(sql, 0, condition);
    {
        // Clearing and filling the box would otherwise run edtFacultyPropertiesChange in between,
        // on a half-filled box. The signals are blocked for this scope, and the handler is called
        // once by hand after it.
        const QSignalBlocker block(edtFaculty);
        edtFaculty->clear();
        dataModule().FillComboFromSQL(edtFaculty, sql, true, false);
        // With no division to offer the index becomes -1, SelectedDivision returns 0, and the
        // folder query asks for idfaculty = 0.
        edtFaculty->setCurrentIndex(edtFaculty->count() > 0 ? 0 : -1);
    }
    edtFacultyPropertiesChange();
}

// FormKeyDown reports through the accepted flag whether it used the key. The base class sees just
// the keys left unaccepted.
void TxpMethodicalRoomForm::keyPressEvent(QKeyEvent *e)
{
    FormKeyDown(e);
    if (!e->isAccepted())
        TxpForm::keyPressEvent(e);
}

void TxpMethodicalRoomForm::FormKeyDown(QKeyEvent *Key)
{
    // Escape closes the form when pressed without Shift, Ctrl or Alt. Combinations with these go
    // on to the base class.
    if (Key->key() == Qt::Key_Escape && (Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        Key->accept();
        close();
        return;
    }
    // A key event normally arrives already accepted, so it must be ignored explicitly, or
    // keyPressEvent would take the key as used and not pass it on.
    Key->ignore();
}

// Returns 0 when nothing is chosen. LoadFolders, LoadEntries and EditEntry share this value, so
// the shown data and a newly made entry belong to the same division.
qint32 TxpMethodicalRoomForm::SelectedDivision() const
{
    return edtFaculty->currentIndex() >= 0 ? qint32(GetSelectedKey(edtFaculty, 0)) : 0;
}

// Supplies the end of a select list together with FROM and JOIN, so a caller puts its own columns
// before it and WHERE after it, using the alias R. The level is the higher of what teachers in
// general have and what this user has: with access_teachers 1 and a personal 2 the result is 2,
// with 0 and no access row it is 0, and for the owner the personal part is 2. The single argument
// is used twice through %0:d.
QString TxpMethodicalRoomForm::levelSql() const
{
    // The owner has full control; everyone reads what all staff may read.
    return xp::format(QStringLiteral("greatest(R.access_teachers, \"if\"(R.mid = %0:d, 2, coalesce(A.access_id, 0))) AS access \r\n"
                                     "FROM methodical_room R \r\n"
                                     "LEFT JOIN methodical_access A ON A.mrid = R.mrid AND A.mid = %0:d \r\n"),
                      {qint64(xpApp().GetUserInfo()->Mid)});
}

// The list is cleared first because its entries belong to the division just left. The first folder
// gets the focus without its contents being loaded; the list fills on a click.
void TxpMethodicalRoomForm::edtFacultyPropertiesChange()
{
    List->Clear();
    LoadFolders(nullptr);
    Tree->SetFocusedNode(Tree->GetFirst());
    UpdateButtons();
}

// Reloads the children of Node, or the whole tree when Node is null, which reads as parent key 0.
// Node itself survives, but pointers to its former children are dead afterwards. Folders with
// level 0 are loaded as well, with the dimmed image.
void TxpMethodicalRoomForm::LoadFolders(PVirtualNode Node)
{
    const TMethodicalRoomNode *parent = NodeData(Node);
    // The key is read before the nodes are touched. Root folders are the rows whose mr_parent is
    // 0.
    const qint32 parentId = parent ? parent->Id : 0;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT R.mrid, R.mr_name, \r\n"
                       "(SELECT Count(mrid) FROM methodical_room C WHERE C.mr_isfile = 0 AND C.mr_parent = R.mrid) AS \"HasChild\", \r\n")
        + levelSql()
        + xp::format(QStringLiteral("WHERE R.mr_isfile = 0 AND R.mr_parent = %d AND idfaculty = %d \r\nORDER BY R.sort_order, R.mr_name;"),
                     {qint64(parentId), qint64(SelectedDivision())}));
    Tree->BeginUpdate();
    if (Node)
        Tree->DeleteChildren(Node);
    else
        Tree->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode n = Tree->AddChild(Node);
        TMethodicalRoomNode *d = NodeData(n);
        d->Id = q->FieldByName(u"mrid")->AsInteger();
        d->Name = q->FieldByName(u"mr_name")->AsString();
        // With full rights the level from the query is replaced by 2, so later tests on Level
        // alone also hold for such a user.
        d->Level = FullRights ? 2 : q->FieldByName(u"access")->AsInteger();
        d->Kind = 0;
        d->ImageIndex = FullRights || d->Level > 1 ? imgFolder : imgFolderBelowFull;
        n->setIcon(0, QIcon(ImageList->Image(d->ImageIndex)));
        // HasChild counts subfolders, not files. An empty child is added as a placeholder so that
        // the branch can be opened; its Id stays 0, which is how TreeExpanding knows that the real
        // children are still to be loaded.
        if (q->FieldByName(u"HasChild")->AsInteger() > 0)
            Tree->AddChild(n);
    }
    Tree->EndUpdate();
}

// A first child with Id 0 is the placeholder from LoadFolders, and loading replaces it with the
// real subfolders. On later openings the first child has a real key and no query is run. If the
// subfolders have vanished meanwhile, no child remains and the opening is refused.
void TxpMethodicalRoomForm::TreeExpanding(PVirtualNode Node, bool &Allowed)
{
    PVirtualNode first = Tree->GetFirstChild(Node);
    if (first && NodeData(first)->Id == 0)
        LoadFolders(Node);
    Allowed = Tree->GetFirstChild(Node) != nullptr;
}

// Passing 0 as the key to focus makes LoadEntries choose the first entry.
void TxpMethodicalRoomForm::TreeClick()
{
    if (const TMethodicalRoomNode *d = NodeData(Tree->FocusedNode()))
        LoadEntries(d->Id, 0);
    else
        List->Clear();
    UpdateButtons();
}

void TxpMethodicalRoomForm::ListClick()
{
    UpdateButtons();
}

// Looks for Name in the listing of the entry's folder, ignoring case. False alone can mean a
// missing file or a failed listing; Answered tells the two apart, and a caller that acts on
// absence must ask for it.
bool TxpMethodicalRoomForm::StoredFileExists(const QString &Folder, const QString &Name, bool *Answered)
{
    TStringList files;
    files.SetCaseSensitive(false);
    // Find does a binary search, so the list has to be sorted, and by the same case rule that the
    // search uses.
    files.SetSorted(true);
    const bool answered = dataModule().qdmConnection()->TryGetDirectoryListing(Folder, files);
    if (Answered)
        *Answered = answered;
    int index = -1;
    return files.Find(Name, index);
}

// Fills the list with the entries of one folder and focuses FocusId, or the first entry if that
// key is 0 or not found. Folders come first because mr_isfile is 0 for them. For a file or link
// with full control the store is asked for a listing, one request per entry, so large folders take
// longer.
void TxpMethodicalRoomForm::LoadEntries(qint32 Folder, qint32 FocusId)
{
    // Keys queued by a listing that failed half-way are not purged later.
    const auto dropQueue = qScopeGuard([this] { PurgeQueue->Clear(); });
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT R.mrid, R.mr_name, R.mr_isfile, \r\n") + levelSql()
        + xp::format(QStringLiteral("WHERE R.mr_parent = %d AND R.idfaculty = %d \r\nORDER BY R.mr_isfile, R.sort_order, R.mr_name;"),
                     {qint64(Folder), qint64(SelectedDivision())}));
    List->BeginUpdate();
    // The guard ends the update even when a listing or the query data raises; otherwise the list
    // would stay locked. It is declared after dropQueue and so runs before it.
    const auto endUpdate = qScopeGuard([this] { List->EndUpdate(); });
    List->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode n = List->AddChild(nullptr);
        TMethodicalRoomNode *d = NodeData(n);
        d->Id = q->FieldByName(u"mrid")->AsInteger();
        d->Name = q->FieldByName(u"mr_name")->AsString();
        d->Kind = q->FieldByName(u"mr_isfile")->AsInteger();
        d->Level = FullRights ? 2 : q->FieldByName(u"access")->AsInteger();
        // Just users with full control of an entry cause the check and thereby the purge. For
        // others a file and a link share one dimmed image.
        if (FullRights || d->Level > 1) {
            d->ImageIndex = d->Kind == 1 ? imgFile : d->Kind == 2 ? imgLink : imgFolder;
            if (d->Kind != 0) {
                // Only a listing the service really gave proves a file gone.
                bool answered = false;
                if (!StoredFileExists(EntryFolder(d->Id), d->Name, &answered) && answered) {
                    // The key is queued before the node is deleted, because d points into the
                    // node's data and is invalid after DeleteNode.
                    PurgeQueue->Add(QString::number(d->Id));
                    List->DeleteNode(n);
                    continue;
                }
            }
        } else {
            d->ImageIndex = d->Kind == 0 ? imgFolderBelowFull : imgFileBelowFull;
        }
        n->setIcon(0, QIcon(ImageList->Image(d->ImageIndex)));
    }
    PVirtualNode focus = FocusId > 0 ? FindChild(nullptr, FocusId) : nullptr;
    if (!focus)
        focus = List->GetFirst();
    List->SetFocusedNode(focus);
    // The rows are deleted after the loop, in one statement, when the query has been read to its
    // end.
    PurgeMissingEntries();
}

// Looks at direct children, not deeper. A null Parent means the top level of the list, not of the
// tree; that is why btnCreateFolderTreeClick searches the tree's top level with its own loop.
PVirtualNode TxpMethodicalRoomForm::FindChild(PVirtualNode Parent, qint32 Id) const
{
    TVirtualStringTree *view = Parent ? static_cast<TVirtualStringTree *>(Parent->treeWidget()) : List;
    for (PVirtualNode n : view->Children(Parent))
        if (const TMethodicalRoomNode *d = NodeData(n); d && d->Id == Id)
            return n;
    return nullptr;
}

void TxpMethodicalRoomForm::PurgeMissingEntries()
{
    if (PurgeQueue->Count() == 0)
        return;
    // The keys are taken out and the queue is emptied before the statement runs, so a failing
    // delete does not leave them for the next listing. Keys 12 and 15 give "in (12,15)"; the early
    // return above avoids an empty "in ()", which would be invalid SQL.
    const QString keys = PurgeQueue->DelimitedText();
    PurgeQueue->Clear();
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM methodical_room WHERE mrid in (%s);"), {keys}));
}

// Recomputes the state of every command from the two focused nodes and the rights. Handlers that
// reload or move nodes call it at the end, since focus, position and level may have changed.
void TxpMethodicalRoomForm::UpdateButtons()
{
    PVirtualNode folder = Tree->FocusedNode();
    const TMethodicalRoomNode *f = NodeData(folder);
    // The placeholder child is not a folder, so it counts as nothing focused.
    if (f && f->Id == 0)
        f = nullptr;
    const TMethodicalRoomNode *e = NodeData(List->FocusedNode());
    const auto enable = [](TAdvGlowButton *Button, QAction *Item, bool On) {
        Button->setEnabled(On);
        if (Item)
            Item->setEnabled(On);
    };
    enable(btnCreateFolderTree, mnuCreateFolderTree, FullRights);
    // Moving needs a neighbour on that side: index 0 has none above, and the last sibling has none
    // below.
    enable(btnUp, nullptr, FullRights && f && Tree->Children(Tree->NodeParent(folder)).indexOf(folder) > 0);
    enable(btnDown, nullptr, FullRights && f && Tree->GetNextSibling(folder));
    enable(btnDeleteTree, mnuDeleteTree, f && (FullRights || f->Level == 2));
    // Level 1 is enough to open the properties of a tree folder; btnPropertyTreeClick then opens
    // them read-only. The list's properties, further down, need level 2.
    enable(btnPropertyTree, mnuPropertyTree, f && f->Level > 0);
    const bool add = FullRights || (f && f->Level == 2);
    enable(btnAddFile, mnuAddFile, add);
    enable(btnCreateFolderList, mnuCreateFolderList, add);
    // Saving to disk applies to stored files alone, while viewing also covers links. Both need at
    // least read access.
    enable(btnSaveFile, mnuSaveFile, e && e->Kind == 1 && e->Level > 0);
    enable(btnViewFile, mnuViewFile, e && (e->Kind == 1 || e->Kind == 2) && e->Level > 0);
    const bool own = e && (FullRights || e->Level == 2);
    enable(btnDeleteList, mnuDeleteList, own);
    enable(btnPropertyList, mnuPropertyList, own);
}

// Opens the dialog for an existing entry, or for a new one when Id is 0. Id is both input and
// output: it is replaced by the dialog's key when the user accepts and stays untouched otherwise,
// so callers can use it to focus the new entry.
bool TxpMethodicalRoomForm::EditEntry(qint32 &Id, qint32 Parent, qint32 Kind, bool ReadOnlyEntry)
{
    auto form = std::make_unique<TxpMethodicalDirectoryEditForm>(this);
    if (ReadOnlyEntry)
        form->SetParamText(QStringLiteral("readonly"));
    form->ID = Id;
    form->ParentId = Parent;
    form->Kind = Kind;
    form->Division = SelectedDivision();
    // The record lock is taken by the modal show.
    form->ShowModal();
    if (!form->Accepted)
        return false;
    Id = qint32(xp::varToInt64(form->ID));
    return true;
}

void TxpMethodicalRoomForm::btnAddFileClick()
{
    const TMethodicalRoomNode *f = NodeData(Tree->FocusedNode());
    if (!f)
        return;
    // The key is copied before the dialog opens, so the later reload does not depend on the node's
    // data.
    const qint32 folder = f->Id;
    qint32 id = 0;
    // Kind 1 stands for an entry that is not a folder; inside the dialog the type selector can
    // still make it a link.
    if (EditEntry(id, folder, 1, false))
        LoadEntries(folder, id);
    UpdateButtons();
}

void TxpMethodicalRoomForm::btnCreateFolderListClick()
{
    PVirtualNode node = Tree->FocusedNode();
    const TMethodicalRoomNode *f = NodeData(node);
    if (!f)
        return;
    const qint32 folder = f->Id;
    qint32 id = 0;
    if (!EditEntry(id, folder, 0, false))
        return;
    // A new subfolder appears in both views. LoadFolders replaces the children of node but keeps
    // node itself, so the pointer can take the focus again before the list is loaded.
    LoadFolders(node);
    Tree->SetFocusedNode(node);
    LoadEntries(folder, id);
    UpdateButtons();
}

void TxpMethodicalRoomForm::btnCreateFolderTreeClick()
{
    qint32 id = 0;
    // Parent 0 makes a root folder, whichever folder is focused.
    if (!EditEntry(id, 0, 0, false))
        return;
    // The whole tree is rebuilt here, so earlier node pointers are dead and the new folder has to
    // be found by its key. Open branches are closed again.
    LoadFolders(nullptr);
    PVirtualNode made = nullptr;
    for (PVirtualNode n : Tree->Children(nullptr))
        if (NodeData(n)->Id == id)
            made = n;
    Tree->SetFocusedNode(made ? made : Tree->GetFirst());
    UpdateButtons();
}

// Reads back just the name, leaving level and image as they were. Node must carry data: it is not
// tested here, and both callers test it before they open the dialog.
void TxpMethodicalRoomForm::refreshName(PVirtualNode Node)
{
    TMethodicalRoomNode *d = NodeData(Node);
    d->Name = xp::sqlText(QStringLiteral("SELECT mr_name FROM methodical_room WHERE mrid = ") + QString::number(d->Id));
    static_cast<TVirtualNode *>(Node)->Changed();
}

void TxpMethodicalRoomForm::btnPropertyListClick()
{
    PVirtualNode node = List->FocusedNode();
    TMethodicalRoomNode *e = NodeData(node);
    const TMethodicalRoomNode *f = NodeData(Tree->FocusedNode());
    if (!e)
        return;
    qint32 id = e->Id;
    // Below level 2 the dialog opens read-only. With full rights the loaded level is 2, so it
    // opens for editing.
    if (EditEntry(id, f ? f->Id : 0, e->Kind, e->Level < 2))
        refreshName(node);
}

void TxpMethodicalRoomForm::btnPropertyTreeClick()
{
    PVirtualNode node = Tree->FocusedNode();
    TMethodicalRoomNode *f = NodeData(node);
    if (!f)
        return;
    const TMethodicalRoomNode *up = NodeData(Tree->NodeParent(node));
    qint32 id = f->Id;
    // A root folder has no parent node and passes 0, the same parent key that LoadFolders uses for
    // the top level.
    if (EditEntry(id, up ? up->Id : 0, 0, f->Level < 2))
        refreshName(node);
}

// Removes the rights of the entry and then the entry, both by the same key. It does not touch the
// file store or look for children, so callers must do that first.
void TxpMethodicalRoomForm::deleteEntryRows(qint32 Id)
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM methodical_access WHERE mrid = %0:d;\r\n"
                                                      "DELETE FROM methodical_room WHERE mrid = %0:d;"),
                                       {qint64(Id)}));
}

void TxpMethodicalRoomForm::btnDeleteListClick()
{
    const TMethodicalRoomNode *e = NodeData(List->FocusedNode());
    if (!e)
        return;
    // A copy, because the question box and the reload that follows must not depend on the node.
    const TMethodicalRoomNode entry = *e;
    if (entry.Kind != 0) {
        if (!program_messages::ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить файл?")))
            return;
        // The stored file goes before the rows. If this call raises, the rows remain and the entry
        // can still be seen and deleted again.
        dataModule().qdmConnection()->RemoveFile(EntryFolder(entry.Id) + entry.Name);
    } else {
        // The count comes from the database and covers subfolders, files and links of any
        // division, as it filters by parent alone.
        if (xp::sqlInt(QStringLiteral("SELECT Count(mrid) AS F FROM methodical_room WHERE mr_parent = ") + QString::number(entry.Id)) != 0) {
            program_messages::Warning(QStringLiteral("Папку невозможно удалить, так как у нее есть вложения."));
            return;
        }
        if (!program_messages::ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить папку?")))
            return;
    }
    deleteEntryRows(entry.Id);
    PVirtualNode folder = Tree->FocusedNode();
    if (const TMethodicalRoomNode *f = NodeData(folder)) {
        const qint32 folderId = f->Id;
        // Both views are reloaded, since a deleted folder was shown as an entry in the list and as
        // a child in the tree.
        LoadFolders(folder);
        LoadEntries(folderId, 0);
    }
    UpdateButtons();
}

void TxpMethodicalRoomForm::btnDeleteTreeClick()
{
    PVirtualNode node = Tree->FocusedNode();
    const TMethodicalRoomNode *f = NodeData(node);
    if (!f)
        return;
    const qint32 id = f->Id;
    // The server decides, not the pane: it may show another folder.
    if (xp::sqlInt(QStringLiteral("SELECT Count(mrid) AS F FROM methodical_room WHERE mr_parent = ") + QString::number(id)) != 0) {
        program_messages::Warning(QStringLiteral("Папку невозможно удалить, так как у нее есть вложения."));
        return;
    }
    if (!program_messages::ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить папку?")))
        return;
    deleteEntryRows(id);
    // The parent must be read while the node still exists. It then takes the focus, or the first
    // root folder does.
    PVirtualNode parent = Tree->NodeParent(node);
    Tree->DeleteNode(node);
    Tree->SetFocusedNode(parent ? parent : Tree->GetFirst());
    // The list may show the contents of a folder that is no longer focused, so it is emptied until
    // the next click.
    List->Clear();
    UpdateButtons();
}

// Turns a failed download into false, so each caller can show its own warning. The server path is
// the entry's folder plus the stored name.
bool TxpMethodicalRoomForm::downloadTo(const TMethodicalRoomNode &Entry, const QString &LocalFile)
{
    try {
        // The connection's download raises on a missing file too (the data
        // module's own would only warn), so the room's message shows and
        // nothing stale is opened.
        dataModule().qdmConnection()->DownloadFileToDisk(EntryFolder(Entry.Id) + Entry.Name, LocalFile, &FileTransferProgress);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TxpMethodicalRoomForm::btnSaveFileClick()
{
    const TMethodicalRoomNode *e = NodeData(List->FocusedNode());
    if (!e || e->Kind != 1)
        return;
    // Copied before the modal dialog, so the download does not rely on the node after the dialog
    // closes.
    const TMethodicalRoomNode entry = *e;
    QFileDialog dialog(this, QStringLiteral("Сохранить файл"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    dialog.selectFile(entry.Name);
    // An empty path means that the user cancelled; the method then ends without a message.
    const QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return;
    if (!downloadTo(entry, target))
        program_messages::Warning(QStringLiteral("Ошибка чтения файла."));
}

void TxpMethodicalRoomForm::btnViewFileClick()
{
    const TMethodicalRoomNode *e = NodeData(List->FocusedNode());
    if (!e || e->Level < 1)
        return;
    const TMethodicalRoomNode entry = *e;
    if (entry.Kind == 1) {
        // Only the name part: a stored name never leaves the temporary
        // folder; a folder of this view's own.
        const QString name = QFileInfo(QString(entry.Name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        // For ".." the name part is again "..", which is no file name. It is turned into an empty
        // path and ends in the warning below.
        const QString local = name == QLatin1String("..") ? QString() : NewViewFilePath(name);
        if (local.isEmpty()) {
            program_messages::Warning(QStringLiteral("Ошибка чтения файла."));
            return;
        }
        // The order of the two tests matters: the document is opened only after the download has
        // succeeded.
        if (!downloadTo(entry, local) || !xp::openDocument(local))
            program_messages::Warning(QStringLiteral("Ошибка чтения файла."));
    } else if (entry.Kind == 2) {
        QString target;
        try {
            // A link is not downloaded; its target is read from the entry's folder on the server
            // and opened. The path is built here without the trailing backslash that EntryFolder
            // adds, since folder and name are separate arguments.
            dataModule().ReadServerLinkTarget(target, xp::format(QStringLiteral("MethodicalFiles\\%d"), {qint64(entry.Id)}), entry.Name);
        } catch (const std::exception &) {
            // Drops whatever a failed read may have left, so the empty test below covers a failure
            // as well as an empty link.
            target.clear();
        }
        if (target.trimmed().isEmpty() || !xp::openDocument(target.trimmed()))
            program_messages::Warning(QStringLiteral("Ошибка чтения файла"));
    }
}

void TxpMethodicalRoomForm::ListDblClick()
{
    const TMethodicalRoomNode *e = NodeData(List->FocusedNode());
    if (!e)
        return;
    if (e->Kind == 0) {
        PVirtualNode current = Tree->FocusedNode();
        if (!current)
            return;
        // Kept as a value, because LoadEntries clears the list that e points into.
        const qint32 id = e->Id;
        // The branch opens, so that its subfolders are loaded to look in.
        Tree->SetExpanded(current, true);
        // The double-clicked folder is a child of the focused tree folder, so one level is
        // searched. If it is not there, for example because it was removed meanwhile, the list
        // stays as it is.
        if (PVirtualNode found = FindChild(current, id)) {
            Tree->SetFocusedNode(found);
            Tree->ScrollIntoView(found);
            LoadEntries(id, 0);
        }
        UpdateButtons();
        return;
    }
    // The button's state carries the rules on kind and level, so a double click follows the same
    // conditions as the button.
    if (btnViewFile->isEnabled())
        btnViewFileClick();
}

void TxpMethodicalRoomForm::btnUpClick()
{
    PVirtualNode node = Tree->FocusedNode();
    if (!NodeData(node))
        return;
    PVirtualNode parent = Tree->NodeParent(node);
    const QList<PVirtualNode> siblings = Tree->Children(parent);
    const qsizetype at = siblings.indexOf(node);
    // Covers both the first sibling, at index 0, and a node not found, at -1.
    if (at <= 0)
        return;
    Tree->MoveTo(node, siblings.at(at - 1), TVTNodeAttachMode::amInsertBefore);
    Tree->SetFocusedNode(node);
    UpdateButtons();
    SaveFolderOrder(parent);
}

void TxpMethodicalRoomForm::btnDownClick()
{
    PVirtualNode node = Tree->FocusedNode();
    if (!NodeData(node))
        return;
    PVirtualNode next = Tree->GetNextSibling(node);
    if (!next)
        return;
    PVirtualNode parent = Tree->NodeParent(node);
    // The next sibling is moved in front of the focused folder, which has the same effect as
    // moving the folder down: with A, B, C and B focused, C goes before B and the order is A, C,
    // B. The focused branch itself is not moved.
    Tree->MoveTo(next, node, TVTNodeAttachMode::amInsertBefore);
    Tree->SetFocusedNode(node);
    UpdateButtons();
    SaveFolderOrder(parent);
}

// Renumbers the whole sibling group from 0 in its present order, so A, C, B are stored as 0, 1, 2.
// Writing the group and not just the swapped pair also settles equal numbers, which LoadFolders
// would otherwise order by name. A null Node means the root folders.
void TxpMethodicalRoomForm::SaveFolderOrder(PVirtualNode Node)
{
    QString script;
    int n = 0;
    for (PVirtualNode child : Tree->Children(Node)) {
        const TMethodicalRoomNode *d = NodeData(child);
        // A placeholder has no row to update and takes no number.
        if (!d || d->Id == 0)
            continue;
        script += xp::format(QStringLiteral("UPDATE methodical_room SET sort_order = %d WHERE mrid = %d;\r\n"),
                             {qint64(n++), qint64(d->Id)});
    }
    if (!script.isEmpty())
        dataModule().ExecuteSQL(script);
}
