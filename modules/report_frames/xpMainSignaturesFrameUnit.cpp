/*
 * Builds the approval block, the signer grid and the button rows of the signature editor, and
 * moves their values between the widgets and the report's stored signature blocks. The constructor
 * only creates and wires widgets. LoadSignatures then makes the four blocks for ReportID, points
 * them at the widgets and loads them, so the click handlers do nothing before that call.
 * SaveSignatures writes the blocks back and, when Params is set, hands the result on to the
 * report. The free functions at the top do the grid and button work without needing a frame, so
 * other signing forms can share them.
 */
#include "xpMainSignaturesFrameUnit.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDateEdit.h"
#include "xpMainSignaturesUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
qint32 mainSignatureFrameUserMid()
{
    // Without a logged-in user the blocks are made with user id 0.
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}
} // namespace

void SetupSignTree(TcxTreeList *Tree)
{
    TcxTreeListBand *band = Tree->Bands().Add();
    struct TDef
    {
        const char *name, *caption;
        bool visible;
    };
    // The names are the contract with FindSignTreeColumns: a column renamed here has to be renamed
    // there too. The hidden columns carry the ids and flags of a row, which the user does not see
    // but Save needs.
    static const TDef defs[] = {{"SignPostColumn", "Должность", true},
                                {"SignFIOColumn", "ФИО", true},
                                {"SignPostIDCol", "", false},
                                {"SignFIOIDCol", "", false},
                                {"SignRoleColumn", "Роль", false},
                                {"SignTypeColumn", "Приемная комиссия", false},
                                {"SignReadOnlyColumn", "", false}};
    for (const TDef &d : defs) {
        TcxTreeListColumn *c = Tree->CreateColumn(band);
        c->setName(QString::fromLatin1(d.name));
        c->Caption()->setText(QString::fromUtf8(d.caption));
        // Ids and flags are kept in text columns as well. They are read back with toInt() and
        // toBool(), and QVariant parses text in both, so "12" gives 12 and "0" or "false" gives
        // false.
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->setVisible(d.visible);
        c->setWidth(d.visible ? 220 : 40);
    }
    // The caller has to set its OnLoaded handler before calling this function; a handler set
    // afterwards would miss this call.
    Tree->loaded();
    for (const char *name : {"SignPostColumn", "SignFIOColumn"})
        Tree->ColumnByName(QString::fromLatin1(name))->Properties()->setColumnEditorClass(TColumnEditorClass::ceButtonEdit);
}

// Creates the buttons without connecting them: the caller gets the pointers through Add and Remove
// and wires them itself. The widgets belong to Parent and the row layout to Layout.
void AddSignerButtons(QWidget *Parent, QBoxLayout *Layout, TAdvGlowButton *&Add, TAdvGlowButton *&Remove)
{
    auto *buttons = new QHBoxLayout;
    Add = new TAdvGlowButton(Parent);
    Add->setObjectName(QStringLiteral("AddSignature"));
    Add->setText(QStringLiteral("Добавить подпись"));
    Add->setAutoDefault(false);
    Remove = new TAdvGlowButton(Parent);
    Remove->setObjectName(QStringLiteral("RemoveSignature"));
    Remove->setText(QStringLiteral("Удалить подпись"));
    Remove->setAutoDefault(false);
    buttons->addWidget(Add);
    buttons->addWidget(Remove);
    buttons->addStretch(1);
    Layout->addLayout(buttons);
}

// The caller still has to put the panel into a layout and connect Save and Cancel. Leading widgets
// change owner: they become children of the panel and are deleted with it. They appear from left
// to right in list order.
QFrame *CreateSigningButtonPanel(QWidget *Parent, QPushButton *&Save, QPushButton *&Cancel,
                                 const QList<QWidget *> &Leading)
{
    auto *panel = new QFrame(Parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(panel);
    for (QWidget *w : Leading) {
        w->setParent(panel);
        buttons->addWidget(w);
    }
    buttons->addStretch(1);
    Save = new QPushButton(QStringLiteral("Сохранить и составить"), panel);
    Save->setObjectName(QStringLiteral("SaveButton"));
    Cancel = new QPushButton(QStringLiteral("Отменить и выйти"), panel);
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    // In a QDialog push buttons are auto-default unless told otherwise, so Enter in an edit could
    // press one. With this off, finishing a field by Enter does not save or close the dialog.
    Save->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    buttons->addWidget(Save);
    buttons->addWidget(Cancel);
    return panel;
}

TSignTreeColumns FindSignTreeColumns(TcxTreeList *Tree)
{
    const auto find = [Tree](const char *Name) { return Tree->ColumnByName(QString::fromLatin1(Name)); };
    // Filled by position, so the order must match the fields of TSignTreeColumns: the members
    // share one type, and the compiler would accept two swapped columns without a word.
    return {find("SignPostColumn"), find("SignFIOColumn"), find("SignPostIDCol"), find("SignFIOIDCol"),
            find("SignRoleColumn"), find("SignTypeColumn"), find("SignReadOnlyColumn")};
}

// Must run before Body.Load or any row operation, because those go through these pointers. Body
// does not own the tree or the columns. The role and type columns are not handed over.
void BindSignTable(TSignTable &Body, TcxTreeList *Tree)
{
    const TSignTreeColumns c = FindSignTreeColumns(Tree);
    Body.Tree = Tree;
    Body.PostIDColumn = c.PostID;
    Body.FIOIDColumn = c.FIOID;
    Body.PostColumn = c.Post;
    Body.FIOColumn = c.FIO;
    Body.ReadOnlyColumn = c.ReadOnly;
}

TSignTableFrame::TSignTableFrame(QWidget *Parent) : QWidget(Parent) {}

// Defined here and not in the header, where TSignTable is only forward-declared: unique_ptr needs
// the full type to delete it. The blocks are destroyed before QWidget deletes the child widgets,
// so the pointers they hold stay valid to their end.
TSignTableFrame::~TSignTableFrame() = default;

void TSignTableFrame::CreateSignTable(QBoxLayout *Layout)
{
    SignTree = new TcxTreeList(this);
    SignTree->setObjectName(QStringLiteral("SignTree"));
    // Set before SetupSignTree, which triggers it. SignTreeLoaded fills the column pointers, and
    // the two button handlers below already dereference SignPostColumn and SignFIOColumn.
    SignTree->setOnLoaded([this](QObject *) { SignTreeLoaded(); });
    SetupSignTree(SignTree);
    SignPostColumn->Properties()->setOnButtonClick([this](QObject *) { SignPostColumnPropertiesButtonClick(); });
    SignFIOColumn->Properties()->setOnButtonClick([this](QObject *) { SignFIOColumnPropertiesButtonClick(); });
    Layout->addWidget(SignTree, 1);
    AddSignerButtons(this, Layout, AddSignature, RemoveSignature);
    connect(AddSignature, &QPushButton::clicked, this, [this] { AddSignatureClick(); });
    connect(RemoveSignature, &QPushButton::clicked, this, [this] { RemoveSignatureClick(); });
}

void TSignTableFrame::AddSignatureClick()
{
    // Body is null until the signatures are loaded; a click before that is ignored. The other grid
    // handlers keep the same check.
    if (Body)
        Body->AddRow();
}

void TSignTableFrame::RemoveSignatureClick()
{
    if (Body)
        Body->DeleteFocusedRow();
}

void TSignTableFrame::SignPostColumnPropertiesButtonClick()
{
    if (Body)
        Body->PickRowPost();
}

void TSignTableFrame::SignFIOColumnPropertiesButtonClick()
{
    if (Body)
        Body->PickRowPerson();
}

void TSignTableFrame::SignTreeLoaded()
{
    const TSignTreeColumns c = FindSignTreeColumns(SignTree);
    SignPostColumn = c.Post;
    SignFIOColumn = c.FIO;
    SignPostIDCol = c.PostID;
    SignFIOIDCol = c.FIOID;
    SignRoleColumn = c.Role;
    SignTypeColumn = c.Type;
    SignReadOnlyColumn = c.ReadOnly;
}

TMainSignatureFrame::TMainSignatureFrame(QWidget *Parent) : TSignTableFrame(Parent)
{
    setObjectName(QStringLiteral("MainSignatureFrame"));
    auto *root = new QVBoxLayout(this);
    auto *approve = new QGridLayout;
    cbReportAccept = new QCheckBox(QStringLiteral("Утверждает"), this);
    cbReportAccept->setObjectName(QStringLiteral("cbReportAccept"));
    approve->addWidget(cbReportAccept, 0, 0, 1, 3);
    cxLabel1 = new QLabel(QStringLiteral("Должность"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    edtReportAcceptPost = new TqdmButtonEdit(this);
    edtReportAcceptPost->setObjectName(QStringLiteral("edtReportAcceptPost"));
    approve->addWidget(cxLabel1, 1, 0);
    approve->addWidget(edtReportAcceptPost, 1, 1);
    cxLabel2 = new QLabel(QStringLiteral("ФИО"), this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    edtReportAcceptFIO = new TqdmButtonEdit(this);
    edtReportAcceptFIO->setObjectName(QStringLiteral("edtReportAcceptFIO"));
    approve->addWidget(cxLabel2, 2, 0);
    approve->addWidget(edtReportAcceptFIO, 2, 1);
    btnDelReportAccept = new TAdvGlowButton(this);
    btnDelReportAccept->setObjectName(QStringLiteral("btnDelReportAccept"));
    btnDelReportAccept->setText(QStringLiteral("X"));
    btnDelReportAccept->setToolTip(QStringLiteral("Удалить утверждающего"));
    btnDelReportAccept->setAutoDefault(false);
    approve->addWidget(btnDelReportAccept, 2, 2);
    lblReportSignDate1 = new QLabel(QStringLiteral("Дата утверждения"), this);
    lblReportSignDate1->setObjectName(QStringLiteral("lblReportSignDate1"));
    ReportSignDate1 = new xp::DateEdit(this);
    ReportSignDate1->setObjectName(QStringLiteral("ReportSignDate1"));
    approve->addWidget(lblReportSignDate1, 3, 0);
    approve->addWidget(ReportSignDate1, 3, 1);
    root->addLayout(approve);
    edtReportAcceptPost->setOnButtonClick([this](QObject *) { edtReportAcceptPostPropertiesButtonClick(); });
    edtReportAcceptFIO->setOnButtonClick([this](QObject *) { edtReportAcceptFIOPropertiesButtonClick(); });
    // editingFinished comes on Enter and on loss of focus, not on each keystroke, so the id is
    // dropped once the user is done with the field.
    connect(edtReportAcceptPost->InnerEdit(), &QLineEdit::editingFinished, this,
            [this] { edtReportAcceptPostEditingDone(); });
    connect(edtReportAcceptFIO->InnerEdit(), &QLineEdit::editingFinished, this,
            [this] { edtReportAcceptFIOEditingDone(); });
    connect(btnDelReportAccept, &QPushButton::clicked, this, [this] { btnDelReportAcceptClick(); });

    // Called after the approval grid went into root, which places the signer table below it.
    // SignTree is null before this call, so the edit handler can be set only afterwards.
    CreateSignTable(root);
    SignTree->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) { SignTreeEdited(Column); });

    auto *bottom = new QHBoxLayout;
    cxLabel3 = new QLabel(QStringLiteral("Дата подписи"), this);
    cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
    ReportSignDate = new xp::DateEdit(this);
    ReportSignDate->setObjectName(QStringLiteral("ReportSignDate"));
    bottom->addWidget(cxLabel3);
    bottom->addWidget(ReportSignDate);
    bottom->addStretch(1);
    root->addLayout(bottom);
    cbHideBuilder = new QCheckBox(QStringLiteral("Скрыть колонтитулы кто и когда создавал отчет"), this);
    cbHideBuilder->setObjectName(QStringLiteral("cbHideBuilder"));
    root->addWidget(cbHideBuilder);
    ExtraArea = new QWidget(this);
    ExtraArea->setObjectName(QStringLiteral("ExtraArea"));
    root->addWidget(ExtraArea);
}

TMainSignatureFrame::~TMainSignatureFrame() = default;

void TMainSignatureFrame::LoadSignatures()
{
    const qint32 mid = mainSignatureFrameUserMid();
    Boss = std::make_unique<TBoss>(ReportID, mid);
    // The widgets are attached before Load, because Load writes the stored values straight into
    // them; attached later, they would stay blank. The same order holds for the three blocks
    // below.
    Boss->FIOEdit = edtReportAcceptFIO;
    Boss->PostEdit = edtReportAcceptPost;
    Boss->CheckBox = cbReportAccept;
    Boss->DateEdit = ReportSignDate1;
    // The name is the key the block is stored under. SaveSignatures must use the same four names,
    // or the saved values would not be found on the next load.
    Boss->Load(QStringLiteral("Boss"));
    Footer = std::make_unique<TFooter>(ReportID, mid);
    Footer->DateEdit = ReportSignDate;
    Footer->Load(QStringLiteral("Footer"));
    Body = std::make_unique<TSignTable>(ReportID, mid);
    BindSignTable(*Body, SignTree);
    Body->Load(QStringLiteral("Body"));
    Hider = std::make_unique<THideSignInf>(ReportID, mid);
    Hider->CheckBox = cbHideBuilder;
    Hider->Load(QStringLiteral("Hider"));
}

void TMainSignatureFrame::SaveSignatures()
{
    // Nothing was loaded, so there is nothing to keep.
    if (!Boss)
        return;
    Boss->Save(QStringLiteral("Boss"));
    Footer->Save(QStringLiteral("Footer"));
    Body->Save(QStringLiteral("Body"));
    Hider->Save(QStringLiteral("Hider"));
    // Without Params the signatures are stored but nothing is passed to a report.
    if (!Params)
        return;
    // Has to follow the Save calls: Body->ToTemporaryTable reads the signer list back from the
    // store, not from the grid, so unsaved rows would not reach the report.
    Boss->ToReport(QStringLiteral("Boss"), *Params);
    Footer->ToReport(QStringLiteral("Footer"), *Params);
    Body->ToTemporaryTable(QStringLiteral("Body"), *Params);
    Hider->ToReport(QStringLiteral("Hider"), *Params);
}

void TMainSignatureFrame::edtReportAcceptFIOPropertiesButtonClick()
{
    if (Boss)
        Boss->PickPerson();
}

void TMainSignatureFrame::edtReportAcceptPostPropertiesButtonClick()
{
    if (Boss)
        Boss->PickPost();
}

void TMainSignatureFrame::btnDelReportAcceptClick()
{
    if (!Boss)
        return;
    // Clear resets only the two ids; UpdateTexts then replaces the texts to match. The tick and
    // the approval date stay as they are.
    Boss->Clear();
    Boss->UpdateTexts();
}

void TMainSignatureFrame::edtReportAcceptPostEditingDone()
{
    edtReportAcceptPost->setKeyValue(0);
}

void TMainSignatureFrame::edtReportAcceptFIOEditingDone()
{
    edtReportAcceptFIO->setKeyValue(0);
}

void TMainSignatureFrame::SignTreeEdited(TcxTreeListColumn *Column)
{
    // A typed post has no id.
    if (Column != SignPostColumn)
        return;
    // The row keeps its person. A row with post 7 and person 31 becomes 0 and 31 after typing, and
    // TSignTable::SelectPost then offers the unrestricted post list and takes a holder of the
    // chosen post as the new person.
    if (TcxTreeListNode *node = SignTree->GetFocusedNode())
        node->setValue(SignPostIDCol->GetItemIndex(), 0);
}

