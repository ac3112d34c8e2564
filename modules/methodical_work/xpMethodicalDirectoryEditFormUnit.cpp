/*
 * Edits one entry of the methodical room: a folder, an uploaded file or a link. The entry is a row
 * of methodical_room, and a file or link also has a file in a server folder named by the row's
 * key. LoadData fills Kind, ParentId and the stored name and address, then SetAccess arranges the
 * page for that kind. FormShow fills the two rights grids, whose nodes hold the level shown beside
 * the level loaded. SaveData compares present values with loaded ones and writes the differences
 * to the store and to methodical_access.
 */
#include "xpMethodicalDirectoryEditFormUnit.h"

#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "TImageList.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFileTransferProgress.h"
#include "ProgramMessages.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"
#include "xpVSTComboBox.h"
#include "xpWaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Id 15 gives "MethodicalFiles\15" with no closing backslash, so a caller that needs a file path
// adds the backslash and the name itself.
QString storeFolder(qint32 Id)
{
    return xp::format(QStringLiteral("MethodicalFiles\\%d"), {qint64(Id)});
}

// A store name stays inside its entry's folder.
bool nameLeavesFolder(const QString &Name)
{
    // The dot names are compared after trimming, so " .. " is refused like "..", while dots inside
    // a longer name, as in "plan..doc", pass.
    const QString n = Name.trimmed();
    return Name.contains(QLatin1Char('\\')) || Name.contains(QLatin1Char('/')) || n == QLatin1String("..") || n == QLatin1String(".");
}

} // namespace

// Creation is split in two: the base gets the deferred tag, the table name, key field and controls
// are set up, and FinishCreate comes last. FormCreate uses PageControl, so buildUi has to run
// before it.
TxpMethodicalDirectoryEditForm::TxpMethodicalDirectoryEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpMethodicalDirectoryEditForm"));
    setWindowTitle(QStringLiteral("Методический кабинет"));
    Table->SetTableName(QStringLiteral("methodical_room"));
    Table->KeyField = QStringLiteral("mrid");
    buildUi();
    FinishCreate();
}

TxpMethodicalDirectoryEditForm::~TxpMethodicalDirectoryEditForm() = default;

// The pattern wants the closing backslash that storeFolder leaves out: "MethodicalFiles\15\"
// matches and captures 15, while a path to a file inside that folder does not match.
int TxpMethodicalDirectoryEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^MethodicalFiles\\\\(\\d+)\\\\$"), Path);
}

// These captions are also the values kept in the grid nodes. The editor lists in buildUi, the
// learner menu handlers and SaveLearnerRights spell them out again, so a changed caption has to
// change in those places and in AccessLevelFromText together. A number other than 1 or 2 reads as
// no access.
QString TxpMethodicalDirectoryEditForm::AccessLevelText(qint32 Level)
{
    switch (Level) {
    case 1:
        return QStringLiteral("Чтение");
    case 2:
        return QStringLiteral("Полный");
    default:
        return QStringLiteral("Нет");
    }
}

// The inverse of AccessLevelText, ignoring letter case. Unknown or empty text gives 0, which
// SaveData treats as "remove the right".
qint32 TxpMethodicalDirectoryEditForm::AccessLevelFromText(const QString &Text)
{
    if (Text.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0)
        return 1;
    if (Text.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

void TxpMethodicalDirectoryEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(640, 520);
    ImageList1 = new TImageList(this);
    // The order of the two Add calls matters: the paint handler of GridMP draws image 0 for an
    // ordinary specialty and image 1 for a foreign one.
    ImageList1->Add(QApplication::style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(16, 16));
    ImageList1->Add(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));

    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(4, 4, 4, 4);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    tsName = AddPage(PageControl, "tsName", QStringLiteral("Общие"));
    tsStaff = AddPage(PageControl, "tsStaff", QStringLiteral("Доступы сотрудников"));
    tsLearners = AddPage(PageControl, "tsLearners", QStringLiteral("Доступы обучающихся"));

    auto *page = new QVBoxLayout(tsName);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    page->addLayout(grid);
    lblType = Label(tsName, "lblType", QStringLiteral("Тип"));
    cbType = new QComboBox(tsName);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({QStringLiteral("файл"), QStringLiteral("ссылка")});
    lblType->setBuddy(cbType);
    grid->addWidget(lblType, 0, 0);
    grid->addWidget(cbType, 0, 1);
    lblName = Label(tsName, "lblName", QStringLiteral("Название папки"));
    edtFolderName = DBText(tsName, nullptr, "edtFolderName", "mr_name", 255);
    edtFolderName->setMinimumWidth(380);
    edtFileName = new TqdmButtonEdit(tsName);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setMinimumWidth(380);
    edtFileName->InnerEdit()->setReadOnly(true);
    // Both name editors share one grid cell. layOut shows the read-only picker for a file and the
    // bound text box for a folder or link, so one of them is visible at a time.
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->addWidget(edtFolderName);
    names->addWidget(edtFileName);
    lblName->setBuddy(edtFolderName);
    grid->addWidget(lblName, 1, 0);
    grid->addLayout(names, 1, 1);
    lblLink = Label(tsName, "lblLink", QStringLiteral("Адрес"));
    edtLink = new QLineEdit(tsName);
    edtLink->setObjectName(QStringLiteral("edtLink"));
    lblLink->setBuddy(edtLink);
    grid->addWidget(lblLink, 2, 0);
    grid->addWidget(edtLink, 2, 1);
    // The checked and unchecked values are the strings "1" and "0", matching the integers that
    // NewData and SaveData put into the access columns.
    const auto mark = [this](const char *Name, const QString &Caption, const char *Field) {
        auto *box = new TcxDBCheckBox(tsName);
        box->setObjectName(QString::fromLatin1(Name));
        box->setText(Caption);
        box->SetValueChecked(QStringLiteral("1"));
        box->SetValueUnchecked(QStringLiteral("0"));
        box->SetDataSource(DataSource);
        box->SetDataField(QString::fromLatin1(Field));
        return box;
    };
    cbxAccessStudents = mark("cbxAccessStudents", QStringLiteral("Доступно для всех обучающихся"), "access_students");
    cbxAccessTeachers = mark("cbxAccessTeachers", QStringLiteral("Доступно для всех сотрудников"), "access_teachers");
    grid->addWidget(cbxAccessStudents, 3, 1);
    grid->addWidget(cbxAccessTeachers, 4, 1);
    page->addStretch(1);

    const auto rightsGrid = [](QWidget *Parent, const char *Name, const QStringList &Captions) {
        auto *box = new QVBoxLayout(Parent);
        auto *g = new TVirtualStringTree(Parent);
        g->setObjectName(QString::fromLatin1(Name));
        g->setColumnCount(int(Captions.size()));
        g->setHeaderLabels(Captions);
        g->setRootIsDecorated(false);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        box->addWidget(g);
        return g;
    };
    AccessGrid = rightsGrid(tsStaff, "AccessGrid", {QStringLiteral("Сотрудник"), QStringLiteral("Доступ")});
    AccessGrid->header()->resizeSection(0, 380);
    GridMP = rightsGrid(tsLearners, "GridMP", {QStringLiteral("Специальность"), QString(), QStringLiteral("Доступ")});
    GridMP->header()->resizeSection(0, 360);
    GridMP->header()->resizeSection(1, 24);

    AccessGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const auto *d = TVirtualStringTree::GetNodeData<TStaffRightNode>(Node))
            Text = Column == 0 ? d->Name : d->Level;
    };
    // Column 1 returns empty text because the paint handler below draws an icon there.
    GridMP->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const auto *d = TVirtualStringTree::GetNodeData<TLearnerRightNode>(Node))
            Text = Column == 0 ? d->Title : Column == 2 ? d->Level : QString();
    };
    // Builds the editor factory for one grid. Items and Editable are captured by value, since the
    // returned lambda outlives this call. A null result means the cell can't be edited, which
    // covers the other columns and the read-only form. Text missing from Items gives index -1,
    // which max turns into 0, the "Нет" item.
    const auto editor = [this](const QStringList &Items, TColumnIndex Editable) {
        return [this, Items, Editable](TVirtualStringTree *Grid, PVirtualNode Node,
                                       TColumnIndex Column) -> std::shared_ptr<IVTEditLink> {
            if (Column != Editable || ReadOnly)
                return nullptr;
            auto *combo = new QComboBox;
            combo->addItems(Items);
            combo->setCurrentIndex(std::max(0, int(Items.indexOf(Grid->Text(Node, Column)))));
            return std::make_shared<TStringEditLink>(combo, nullptr);
        };
    };
    AccessGrid->OnCreateEditor = editor({QStringLiteral("Нет"), QStringLiteral("Чтение"), QStringLiteral("Полный")}, 1);
    // Learners get no "Полный" choice, in line with SaveLearnerRights, which inserts access_id 1
    // for a granted right.
    GridMP->OnCreateEditor = editor({QStringLiteral("Нет"), QStringLiteral("Чтение")}, 2);
    // An edit changes Level and leaves Loaded alone; the difference between the two is what tells
    // SaveData which rights to write.
    AccessGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        if (auto *d = TVirtualStringTree::GetNodeData<TStaffRightNode>(Node); d && Column == 1) {
            d->Level = Text;
            MarkChanged();
        }
    };
    GridMP->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        if (auto *d = TVirtualStringTree::GetNodeData<TLearnerRightNode>(Node); d && Column == 2) {
            d->Level = Text;
            MarkChanged();
        }
    };
    // Moving the focus into the level column opens its editor at once, without a separate edit
    // command.
    AccessGrid->OnFocusChanged = [this](TVirtualStringTree *Grid, PVirtualNode Node, TColumnIndex Column) {
        if (Node && Column == 1 && !ReadOnly)
            Grid->EditNode(Node, Column);
    };
    GridMP->OnFocusChanged = [this](TVirtualStringTree *Grid, PVirtualNode Node, TColumnIndex Column) {
        if (Node && Column == 2 && !ReadOnly)
            Grid->EditNode(Node, Column);
    };
    // A foreign specialty's mark; the statuses other than 2 in silver.
    GridMP->OnBeforeCellPaint = [this](TVirtualStringTree *, QPainter *Canvas, PVirtualNode Node, TColumnIndex Column,
                                       TVTCellPaintMode Mode, const QRect &Cell, QRect &) {
        const auto *d = TVirtualStringTree::GetNodeData<TLearnerRightNode>(Node);
        if (!d || Column != 1 || Mode != TVTCellPaintMode::cpmPaint)
            return;
        // Centres the 16-pixel image in the cell: a cell 24 wide and 20 high gets offsets of 4 and
        // 2.
        ImageList1->Draw(*Canvas, Cell.left() + (Cell.width() - 16) / 2, Cell.top() + (Cell.height() - 16) / 2,
                         d->ForeignMp != 0 ? 1 : 0);
    };

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // The action's data holds the numeric access level, which mnuAccessClick turns back into the
    // caption through AccessLevelText. One handler can thus serve the three items.
    const auto levelItem = [this](const char *Name, const QString &Caption, int Tag) {
        auto *a = PopupMenu->addAction(Caption);
        a->setObjectName(QString::fromLatin1(Name));
        a->setData(Tag);
        connect(a, &QAction::triggered, this, [this, a] { Guard(QStringLiteral("mnuAccessClick"), [this, a] { mnuAccessClick(a); }); });
        return a;
    };
    mnuAccessFull = levelItem("mnuAccessFull", QStringLiteral("Всем - Полный"), 2);
    mnuAccessRead = levelItem("mnuAccessRead", QStringLiteral("Всем - Чтение"), 1);
    mnuAccessNone = levelItem("mnuAccessNone", QStringLiteral("Всем - Нет"), 0);
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { Guard(QStringLiteral("PopupMenuPopup"), [this] { PopupMenuPopup(); }); });
    pmGridMP = new QMenu(this);
    pmGridMP->setObjectName(QStringLiteral("pmGridMP"));
    MenuItem1 = pmGridMP->addAction(QStringLiteral("Всем - Чтение"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2 = pmGridMP->addAction(QStringLiteral("Всем - Нет"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    connect(MenuItem1, &QAction::triggered, this, [this] { Guard(QStringLiteral("MenuItem1Click"), [this] { MenuItem1Click(); }); });
    connect(MenuItem2, &QAction::triggered, this, [this] { Guard(QStringLiteral("MenuItem2Click"), [this] { MenuItem2Click(); }); });
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport; mapping from the grid itself would shift the menu by the header and frame.
    connect(AccessGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { PopupMenu->popup(AccessGrid->viewport()->mapToGlobal(At)); });
    connect(GridMP, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { pmGridMP->popup(GridMP->viewport()->mapToGlobal(At)); });

    edtFileName->setOnButtonClick([this](QObject *) { Guard(QStringLiteral("edtFileNameButtonClick"), [this] { edtFileNameButtonClick(); }); });
    // activated fires on a user's choice and not on setCurrentIndex, so layOut can set the combo
    // box without calling cbTypeChange again.
    connect(cbType, qOverload<int>(&QComboBox::activated), this, [this] { Guard(QStringLiteral("cbTypeChange"), [this] { cbTypeChange(); }); });
}

void TxpMethodicalDirectoryEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentWidget(tsName);
}

// Zero stands for an entry that has no row yet. The kind, the checks and the saving steps all
// branch on it.
qint32 TxpMethodicalDirectoryEditForm::currentId() const
{
    return qint32(xp::varIsEmptyOrNull(ID) ? 0 : xp::varToInt64(ID));
}

// The combo box decides only while the entry is new and is not a folder: index 0 gives 1 (file),
// index 1 gives 2 (link). A folder stays 0, and a stored entry keeps the Kind it was loaded with,
// whatever the combo box shows.
qint32 TxpMethodicalDirectoryEditForm::effectiveKind() const
{
    if (Kind != 0 && currentId() == 0)
        return 1 + std::max(0, cbType->currentIndex());
    return Kind;
}

// Backslashes become slashes first, because QFileInfo splits on them only on Windows:
// "C:\docs\plan.pdf" gives "plan.pdf" on any platform. A loaded entry shows a bare name, which
// comes back unchanged.
QString TxpMethodicalDirectoryEditForm::fileNamePart() const
{
    QString path = edtFileName->Text();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(path).fileName();
}

// Arranges the page for a kind without storing it in Kind, so the user can switch between file and
// link before saving. Kind 0 hides the type row and the address, 1 shows the file picker, and 2
// shows the text box and the address.
void TxpMethodicalDirectoryEditForm::layOut(qint32 LayoutKind)
{
    lblName->setText(LayoutKind == 0 ? QStringLiteral("Название папки")
                     : LayoutKind == 1 ? QStringLiteral("Название файла")
                                       : QStringLiteral("Название ресурса"));
    edtFileName->setVisible(LayoutKind == 1);
    edtFolderName->setVisible(LayoutKind != 1);
    lblName->setBuddy(LayoutKind == 1 ? static_cast<QWidget *>(edtFileName) : edtFolderName);
    lblType->setVisible(LayoutKind != 0);
    cbType->setVisible(LayoutKind != 0);
    // The combo box has no folder item, hence the shift by one: kind 1 is index 0 and kind 2 is
    // index 1.
    if (LayoutKind != 0)
        cbType->setCurrentIndex(LayoutKind - 1);
    // The kind of a stored entry stays.
    cbType->setEnabled(currentId() == 0 && !ReadOnly);
    lblLink->setVisible(LayoutKind == 2);
    edtLink->setVisible(LayoutKind == 2);
    edtFileName->setEnabled(!ReadOnly);
    edtLink->setReadOnly(ReadOnly);
}

void TxpMethodicalDirectoryEditForm::cbTypeChange()
{
    layOut(1 + std::max(0, cbType->currentIndex()));
}

// Depends on Kind and ParentId, so LoadData calls it again once both have been read from the row.
void TxpMethodicalDirectoryEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    layOut(Kind);
    edtFolderName->SetDataSource(DataSource);
    // Reads one access flag of the parent folder. The inner SELECT gives NULL when there is no
    // parent row or the flag is empty, and coalesce turns that into 1, so an entry without a
    // stored parent is not restricted. A parent with 0 disables the matching box on its child.
    const auto parentFlag = [this](const char *Column) {
        return xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce((SELECT %s FROM methodical_room WHERE mrid = %d), 1) AS F;"),
                                     {QString::fromLatin1(Column), qint64(ParentId)}),
                          1);
    };
    if (!ReadOnly)
        cbxAccessStudents->setEnabled(parentFlag("access_students") != 0);
    cbxAccessTeachers->setEnabled(parentFlag("access_teachers") != 0);
    for (QAction *a : PopupMenu->actions())
        a->setEnabled(!ReadOnly);
}

void TxpMethodicalDirectoryEditForm::NewData()
{
    TxpEditForm::NewData();
    // The remembered values are cleared because SaveData compares against them; leftovers from an
    // earlier entry would distort that comparison.
    StoredName.clear();
    StoredLink.clear();
    edtLink->clear();
    LoadedAccessStudents = false;
    // Fields can be assigned only while the dataset is in an editing state, so the zeros are set
    // just when the base class has really started an insert.
    if (Table->Active() && Table->State() == dsInsert) {
        Table->FieldByName(QStringLiteral("access_students"))->SetAsInteger(0);
        Table->FieldByName(QStringLiteral("access_teachers"))->SetAsInteger(0);
    }
    PageControl->setCurrentWidget(tsName);
}

void TxpMethodicalDirectoryEditForm::LoadData()
{
    TxpEditForm::LoadData();
    StoredName = Table->FieldByName(QStringLiteral("mr_name"))->AsString();
    ParentId = Table->FieldByName(QStringLiteral("mr_parent"))->AsInteger();
    Kind = Table->FieldByName(QStringLiteral("mr_isfile"))->AsInteger();
    // The picker isn't bound to the dataset, so the name is put in by hand; edtFolderName takes
    // mr_name through its data source.
    if (Kind == 1)
        edtFileName->setText(StoredName);
    if (Kind == 2) {
        StoredLink.clear();
        try {
            dataModule().ReadServerLinkTarget(StoredLink, storeFolder(currentId()), StoredName);
        } catch (const std::exception &) {
            // A link whose file is gone shows no address; saving writes it again.
            StoredLink.clear();
        }
        // The editor and StoredLink start out equal, which lets SaveData see a changed address by
        // plain comparison. After a failed read both are empty, so a newly typed address counts as
        // a change.
        edtLink->setText(StoredLink);
    }
    // Remembers the students' flag as loaded. ValidateData and SaveData act on the nested entries
    // only when this was set and the box is now cleared.
    LoadedAccessStudents = Table->FieldByName(QStringLiteral("access_students"))->AsInteger() != 0;
    SetAccess();
}

void TxpMethodicalDirectoryEditForm::FormShow()
{
    TxpEditForm::FormShow();
    xp::TWaitCursor wait;
    LoadStaffRights();
    LoadLearnerRights();
}

// Lists working staff who are also teachers, whether or not they hold a right. The condition on A
// stands in the LEFT JOIN, so a person without a row stays in the list with access 0, shown as
// "Нет"; in WHERE it would drop people whose rows belong to other entries. DISTINCT keeps someone
// with several teachers rows from appearing more than once.
void TxpMethodicalDirectoryEditForm::LoadStaffRights()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT P.mid, concat(P.LastName, ' ', left(P.FirstName, 1), '.', left(P.Patronymic, 1), '.') AS username, \r\n"
                       "coalesce(A.access_id, 0) AS access \r\n"
                       "FROM people P \r\n"
                       "JOIN xp_personal_file PF ON PF.mid = P.mid AND PF.WorkStatus = 'Работает' \r\n"
                       "JOIN (SELECT DISTINCT mid FROM teachers) T ON T.mid = P.mid \r\n"
                       "LEFT JOIN methodical_access A ON COALESCE(A.mpid, 0) = 0 AND  A.mid = P.mid AND A.mrid = %d \r\n"
                       "WHERE coalesce(concat(p.LastName, p.FirstName, p.Patronymic), '') <> '' \r\n"
                       "ORDER BY username; "),
        {qint64(currentId())}));
    AccessGrid->BeginUpdate();
    AccessGrid->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        auto *d = TVirtualStringTree::GetNodeData<TStaffRightNode>(AccessGrid->AddChild(nullptr));
        d->Mid = q->FieldByName(u"mid")->AsInteger();
        d->Name = q->FieldByName(u"username")->AsString();
        d->Level = AccessLevelText(q->FieldByName(u"access")->AsInteger());
        // Level and Loaded start equal, so an untouched person adds nothing to the script in
        // SaveData.
        d->Loaded = d->Level;
    }
    AccessGrid->EndUpdate();
}

// Works like LoadStaffRights but for specialties, taking the access rows that have no person.
// Besides filling the grid on show it runs after each save of learner rights, to pick up new maid
// values.
void TxpMethodicalDirectoryEditForm::LoadLearnerRights()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT mp.mpid, coalesce(nullif(trim(mp.shortname), ''), mp.name) AS title, \r\n"
                       "coalesce(mp.foreign_mp, 0) AS foreign_mp, coalesce(mp.status, 0) AS status, \r\n"
                       "coalesce(ma.maid, 0) AS maid, coalesce(ma.access_id, 0) AS access_id \r\n"
                       "FROM militaryprofession mp \r\n"
                       "LEFT JOIN methodical_access ma ON COALESCE(ma.mid, 0) = 0 AND ma.mrid = %d AND ma.mpid = mp.mpid \r\n"
                       "WHERE COALESCE(mp.status, 0) > 0 \r\n"
                       "ORDER BY title; "),
        {qint64(currentId())}));
    GridMP->BeginUpdate();
    GridMP->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode n = GridMP->AddChild(nullptr);
        auto *d = TVirtualStringTree::GetNodeData<TLearnerRightNode>(n);
        d->Mpid = q->FieldByName(u"mpid")->AsInteger();
        d->Title = q->FieldByName(u"title")->AsString();
        d->ForeignMp = q->FieldByName(u"foreign_mp")->AsInteger();
        d->Status = q->FieldByName(u"status")->AsInteger();
        // The key of the access row, 0 when the specialty has none. SaveLearnerRights deletes by
        // this key.
        d->Maid = q->FieldByName(u"maid")->AsInteger();
        d->Level = AccessLevelText(q->FieldByName(u"access_id")->AsInteger());
        d->Loaded = d->Level;
        const QColor colour = d->Status == 2 ? QColor(Qt::black) : QColor(192, 192, 192);
        for (int c = 0; c < 3; ++c)
            n->setForeground(c, colour);
    }
    GridMP->EndUpdate();
}

// The two grids keep different node types, so the cast must follow the grid. Loaded stays
// untouched, and nodes that already had this level therefore cause no SQL later, although the form
// is marked as changed.
void TxpMethodicalDirectoryEditForm::setAllLevels(TVirtualStringTree *Grid, const QString &Level)
{
    for (PVirtualNode n : Grid->Children(nullptr)) {
        if (Grid == AccessGrid)
            TVirtualStringTree::GetNodeData<TStaffRightNode>(n)->Level = Level;
        else
            TVirtualStringTree::GetNodeData<TLearnerRightNode>(n)->Level = Level;
        static_cast<TVirtualNode *>(n)->Changed();
    }
    MarkChanged();
}

void TxpMethodicalDirectoryEditForm::mnuAccessClick(QAction *Item)
{
    setAllLevels(AccessGrid, AccessLevelText(Item->data().toInt()));
}

void TxpMethodicalDirectoryEditForm::MenuItem1Click()
{
    setAllLevels(GridMP, QStringLiteral("Чтение"));
}

void TxpMethodicalDirectoryEditForm::MenuItem2Click()
{
    setAllLevels(GridMP, QStringLiteral("Нет"));
}

void TxpMethodicalDirectoryEditForm::PopupMenuPopup()
{
    mnuAccessFull->setVisible(PageControl->currentWidget() != tsLearners);
}

void TxpMethodicalDirectoryEditForm::edtFileNameButtonClick()
{
    QFileDialog dialog(this, QStringLiteral("Выберите файл"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    const QStringList files = xp::runFileDialogFiles(dialog);
    if (files.isEmpty())
        return;
    // One file that fails the size check cancels the whole choice and leaves the earlier name in
    // place.
    for (const QString &f : files)
        if (!CheckUploadFileSize(f))
            return;
    // Keeps the full local path, which the upload needs as its source; fileNamePart cuts out the
    // name for the table and the store.
    edtFileName->setText(files.first());
    MarkChanged();
}

// Brings the main page up first, so that the editor with the refused name is in view and focused
// when the warning opens. The checks of ValidateData call it before returning false.
void TxpMethodicalDirectoryEditForm::RefuseInput(const QString &Message)
{
    PageControl->setCurrentWidget(tsName);
    if (effectiveKind() == 1)
        edtFileName->setFocus();
    else
        edtFolderName->setFocus();
    program_messages::Warning(Message);
}

bool TxpMethodicalDirectoryEditForm::ValidateData()
{
    bool result = TxpEditForm::ValidateData();
    if (!result)
        return false;
    const qint32 id = currentId();
    const qint32 kind = effectiveKind();
    // Asks before a stored folder takes student access away from its contents. The question
    // appears only if a direct child still has the flag; answering no stops the save with nothing
    // written.
    if (id != 0 && Kind == 0 && LoadedAccessStudents && !cbxAccessStudents->isChecked()
        && xp::sqlInt(QStringLiteral("SELECT Count(mrid) AS F FROM methodical_room WHERE access_students <> 0 AND mr_parent = ")
                      + QString::number(id))
               != 0
        && !program_messages::ConfirmYesNo(QStringLiteral("Снять признак доступности обучающимся со всех вложенных папок и файлов?")))
        return false;
    // A stored entry would otherwise find its own row and be refused as a duplicate of itself.
    // With id 15 the count gets " AND mrid <> 15" added; a new entry needs no exclusion.
    const QString others = id != 0 ? QStringLiteral(" AND mrid <> ") + QString::number(id) : QString();
    // Names are compared within one parent and one division, so the same name may appear in
    // another folder. Op narrows the search by kind, "<> 0" for files and links or "= 0" for
    // folders.
    const auto taken = [&](const QString &Name, const char *Op) {
        return xp::sqlInt(xp::format(QStringLiteral("SELECT Count(mrid) AS F FROM methodical_room WHERE mr_parent = %d AND mr_name = %s "
                                                    "AND mr_isfile %s AND idfaculty = %d "),
                                     {qint64(ParentId), SqlStringLiteral(Name), QString::fromLatin1(Op), qint64(Division)})
                          + others)
               != 0;
    };
    if (kind == 1) {
        const QString name = fileNamePart();
        // A stored file with its name unchanged has no local path in the editor, only the bare
        // name, so there is nothing on disk to measure.
        if ((id == 0 || name != StoredName) && !CheckUploadFileSize(edtFileName->Text())) {
            PageControl->setCurrentWidget(tsName);
            edtFileName->setFocus();
            return false;
        }
        if (nameLeavesFolder(name)) {
            RefuseInput(QStringLiteral("Название файла не может содержать символы \"\\\" и \"/\" и быть \"..\"."));
            return false;
        }
        if (taken(name, "<> 0")) {
            RefuseInput(QStringLiteral("Файл с таким именем уже существует."));
            return false;
        }
        return true;
    }
    const QString text = edtFolderName->text();
    // Spaces alone count as empty, but the text itself is stored as typed, without trimming.
    if (text.trimmed().isEmpty()) {
        RefuseInput(QStringLiteral("Укажите название папки."));
        return false;
    }
    if (kind == 2 && nameLeavesFolder(text)) {
        RefuseInput(QStringLiteral("Название ресурса не может содержать символы \"\\\" и \"/\" и быть \"..\"."));
        return false;
    }
    if (taken(text, "= 0")) {
        RefuseInput(QStringLiteral("Папка с таким именем уже существует."));
        return false;
    }
    return true;
}

// Puts the file or link into the entry's store folder. For a file the source is the full path in
// the editor and Name is the bare target name. Exceptions derived from std::exception are reported
// here and become false, so SaveData can go on and keep the old name for a stored entry.
bool TxpMethodicalDirectoryEditForm::writeStoreFile(qint32 Id, qint32 EntryKind, const QString &Name)
{
    try {
        if (EntryKind == 1)
            dataModule().qdmConnection()->UploadFile(edtFileName->Text(), storeFolder(Id) + QStringLiteral("\\") + Name, false,
                                                     &FileTransferProgress);
        else
            dataModule().WriteServerLinkFile(storeFolder(Id), Name, edtLink->text(), QString());
        // The handlers below are tried in order, so the two specific ones must stay ahead of
        // std::exception, or their own message would not be shown.
        return true;
    } catch (const EFCreateError &) {
        program_messages::Warning(QStringLiteral("Файл занят другим процессом."));
    } catch (const EFOpenError &) {
        program_messages::Warning(QStringLiteral("Файл занят другим процессом."));
    } catch (const std::exception &e) {
        program_messages::ErrorReport(QStringLiteral("Неудалось загрузить файл \"") + Name + QStringLiteral("\".\r\n") + QString::fromUtf8(e.what()));
    }
    return false;
}

// The order of steps matters: close open editors, write the store file of a stored entry, save the
// row, write the file of a new entry, remove the old file, then save the rights. The rights rows
// need the key, which a new entry gets only with its row.
void TxpMethodicalDirectoryEditForm::SaveData()
{
    // An open cell editor may hold a choice that hasn't reached Level yet. It is closed before the
    // levels are compared, or that choice would be left out of the script.
    if (AccessGrid->IsEditing()) {
        PageControl->setCurrentWidget(tsStaff);
        AccessGrid->EndEditNode();
    }
    if (GridMP->IsEditing()) {
        PageControl->setCurrentWidget(tsLearners);
        GridMP->EndEditNode();
    }
    const qint32 oldId = currentId();
    const bool isNew = oldId == 0;
    // Fixed before the row is saved: once the entry has a key, effectiveKind stops looking at the
    // combo box and returns the old Kind.
    Kind = effectiveKind();
    // Field values can't be set in browse state; an insert already under way is left as it is.
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *name = Table->FieldByName(QStringLiteral("mr_name"));
    const QString newName = Kind == 1 ? fileNamePart() : edtFolderName->text();
    const bool renamed = newName != StoredName;
    const bool writeFile = Kind == 1 && (isNew || renamed);
    // A link is also rewritten when just its address changed, so a changed address under the same
    // name writes the same store file again.
    const bool writeLink = Kind == 2 && (isNew || renamed || edtLink->text() != StoredLink);
    // A stored entry gets its new store file before the old one goes: a
    // failed write keeps the old file and the stored name.
    bool written = false;
    if (!isNew && (writeFile || writeLink)) {
        written = writeStoreFile(oldId, Kind, newName);
        // After a failed write the field goes back to the stored name, so the row still points to
        // the file that exists. A folder reaches neither branch on this value, as it has no store
        // file and its name comes through the bound edtFolderName.
        name->SetAsString(written ? newName : StoredName);
    } else if (Kind != 0) {
        name->SetAsString(newName);
    }
    if (isNew) {
        Table->FieldByName(QStringLiteral("mr_isfile"))->SetAsInteger(Kind);
        Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(xpApp().GetUserInfo()->Mid);
        Table->FieldByName(QStringLiteral("mr_parent"))->SetAsInteger(ParentId);
        Table->FieldByName(QStringLiteral("idfaculty"))->SetAsInteger(Division);
        // Puts the new entry last among its siblings: orders 1, 2 and 5 give 6, and an empty
        // folder gives 0 + 1 = 1.
        Table->FieldByName(QStringLiteral("sort_order"))
            ->SetAsInteger(xp::sqlInt(xp::format(QStringLiteral("SELECT COALESCE((SELECT Max(sort_order) FROM methodical_room WHERE "
                                                                "mr_parent = %d AND idfaculty = %d), 0) + 1 AS F;"),
                                                 {qint64(ParentId), qint64(Division)})));
    }
    Accepted = true;
    TxpEditForm::SaveData();
    // Read again because oldId is 0 for a new entry; the store folder and the rights below need
    // the key assigned by the save.
    const qint32 id = currentId();
    if (isNew && (writeFile || writeLink))
        writeStoreFile(id, Kind, newName);
    // The old file goes only after the new one is written and the row saved. A change of letter
    // case alone, "Plan.doc" to "plan.doc", is skipped, because in a store that ignores case both
    // names mean the file just written.
    if (!isNew && written && renamed && newName.compare(StoredName, Qt::CaseInsensitive) != 0)
        dataModule().qdmConnection()->RemoveFile(storeFolder(id) + QStringLiteral("\\") + StoredName);
    // StoredName follows the new name only if the write succeeded or none was needed. After a
    // failed write it keeps naming the file still in the store, so the next save sees the rename
    // again.
    if (!isNew && (written || !(writeFile || writeLink)))
        StoredName = Kind == 0 ? newName : name->AsString();
    if (written || isNew)
        StoredLink = edtLink->text();

    QString script;
    for (PVirtualNode n : AccessGrid->Children(nullptr)) {
        const auto *d = TVirtualStringTree::GetNodeData<TStaffRightNode>(n);
        if (d->Level == d->Loaded)
            continue;
        const qint32 level = AccessLevelFromText(d->Level);
        if (level == 0) {
            // A new entry has no access rows yet, so "Нет" needs no DELETE.
            if (!isNew)
                script += xp::format(QStringLiteral("DELETE FROM methodical_access WHERE mrid = %d AND mid = %d;\r\n"),
                                     {qint64(id), qint64(d->Mid)});
            continue;
        }
        // Together the two statements work whether or not the person has a row. Raising person 7
        // to level 2 on entry 15 updates an existing row, and the INSERT then finds it and adds
        // nothing; with no row the UPDATE touches nothing and the INSERT adds (15, 2, 7).
        if (!isNew)
            script += xp::format(QStringLiteral("UPDATE methodical_access SET access_id = %d WHERE mrid = %d AND mid = %d;\r\n"),
                                 {qint64(level), qint64(id), qint64(d->Mid)});
        script += xp::format(QStringLiteral("INSERT INTO methodical_access (mrid, access_id, mid)\r\n"
                                            "SELECT V.mrid, V.access_id, V.mid FROM (SELECT %d AS mrid, %d AS access_id, %d AS mid) V\r\n"
                                            "WHERE NOT EXISTS (SELECT maid FROM methodical_access A WHERE A.mrid = V.mrid AND A.mid = V.mid);\r\n"),
                             {qint64(id), qint64(level), qint64(d->Mid)});
    }
    if (!script.isEmpty())
        dataModule().ExecuteSQL(script);
    // Done after the script has run: an exception there leaves Loaded as it was, so the next save
    // builds the same statements again. After success a repeated save writes nothing.
    for (PVirtualNode n : AccessGrid->Children(nullptr)) {
        auto *d = TVirtualStringTree::GetNodeData<TStaffRightNode>(n);
        d->Loaded = d->Level;
    }

    // Carries the cleared students' flag down the whole tree under a stored folder, after the user
    // has agreed in ValidateData.
    if (!isNew && Kind == 0 && LoadedAccessStudents && !cbxAccessStudents->isChecked()) {
        QStringList all;
        QString level = QString::number(id);
        // Walks down one level per pass, using the keys just found as the next parents. If folder
        // 5 holds 8 and 9, and 9 holds 12, the passes find "8,9", then "12", then nothing, which
        // ends the loop. The update below then covers 8, 9 and 12 in one statement.
        while (true) {
            QString keys;
            dataModule().GetDelimitedFromSQL(keys, QStringLiteral("SELECT mrid FROM methodical_room WHERE mr_parent IN (") + level
                                                       + QStringLiteral(");"),
                                             QLatin1Char(','));
            const QStringList found = keys.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (found.isEmpty())
                break;
            all << found;
            level = found.join(QStringLiteral(", "));
        }
        if (!all.isEmpty())
            dataModule().ExecuteSQL(QStringLiteral("UPDATE methodical_room SET access_students = 0 WHERE mrid IN (")
                                    + all.join(QStringLiteral(", ")) + QStringLiteral(");"));
    }
    // Moves the remembered flag to the saved state, so that a second save doesn't clear the nested
    // entries again.
    LoadedAccessStudents = cbxAccessStudents->isChecked();
    SaveLearnerRights();
}

// Writes the learner rights that differ from what was loaded: a granted right becomes an INSERT
// with access_id 1, a withdrawn one a DELETE by the key of its row.
void TxpMethodicalDirectoryEditForm::SaveLearnerRights()
{
    const qint32 id = currentId();
    QString script;
    for (PVirtualNode n : GridMP->Children(nullptr)) {
        const auto *d = TVirtualStringTree::GetNodeData<TLearnerRightNode>(n);
        if (d->Level == d->Loaded)
            continue;
        if (d->Level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) != 0)
            script += xp::format(QStringLiteral("DELETE FROM methodical_access WHERE maid = %d; "), {qint64(d->Maid)});
        else
            script += xp::format(QStringLiteral("INSERT INTO methodical_access(mrid, access_id, mpid) VALUES (%d, 1, %d); "),
                                 {qint64(id), qint64(d->Mpid)});
    }
    if (!script.isEmpty())
        dataModule().ExecuteSQL(script);
    // Reloading gives freshly inserted rights their maid and makes Loaded equal to Level. Without
    // it, withdrawing a right just granted would run the DELETE with maid 0 and miss the new row.
    LoadLearnerRights();
}
