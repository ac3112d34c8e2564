/*
 * Puts a grid, its data source and four editing buttons together in a frame that a host form can
 * embed. Init stores the host's settings and binds the source's events to the virtual methods
 * here, so a descendant can step in, and some of these pass the event on to callbacks set by the
 * host. AccessLevel decides whether the grid can be edited and the buttons pressed. Init has to
 * run before Refresh, because the table, key and query come from it.
 */
#include "xpLookFrameUnit.h"

#include "WrappingRowLayout.h"
#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "PoTranslator.h"
#include "LogCategories.h"
#include "cxlogger.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpMessageUnit.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

// The widgets are built first because the source is given DataGrid. Button clicks are not
// connected until Init, so the buttons do nothing before that.
TxpLookFrame::TxpLookFrame(QWidget *Owner) : QFrame(Owner)
{
    buildUi();
    m_source = std::make_unique<TxpGridEhDataSourse>(this, DataGrid);
    m_source->InitSource();
    m_source->SetOwner(this);
    RestoreLayout = true;
    DataGrid->setMultiSelect(true);
}

// The data is closed while the grid still exists: m_source is destroyed after this body, and the
// child widgets only later, by the QWidget base. Exceptions are logged and stopped here, since one
// leaving a destructor would end the program. UpdateButtons runs this class's version, as any
// descendant part is already gone.
TxpLookFrame::~TxpLookFrame()
{
    try {
        m_source->CloseData();
        UpdateButtons();
    } catch (const std::exception &e) {
        formsLog()->LogException(this, e, QStringLiteral("TxpLookFrame.Destroy"));
    }
}

// Name becomes the object name, from which Init builds the label of the click handler: "AddButton"
// gives "AddButtonClick". Auto-default is off so that Enter in a host dialog does not press a list
// button.
TAdvGlowButton *TxpLookFrame::makeButton(const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(BottomPanel);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    return b;
}

void TxpLookFrame::buildUi()
{
    setObjectName(QStringLiteral("xpLookFrame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    DataGrid = new TDBGridEh(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    SetupListGrid(DataGrid);
    RowDetailData = DataGrid->RowDetailPanelControl();
    // Stretch 1 gives the grid all spare height; the button panel keeps its own.
    root->addWidget(DataGrid, 1);
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    // Many buttons go on in a second line rather than widen the frame.
    auto *row = new xp::WrappingRowLayout(BottomPanel);
    row->setContentsMargins(4, 4, 4, 4);
    AddButton = makeButton("AddButton", QStringLiteral("Добавить"));
    EditButton = makeButton("EditButton", QStringLiteral("Изменить"));
    DeleteButton = makeButton("DeleteButton", QStringLiteral("Удалить"));
    CloneButton = makeButton("CloneButton", QStringLiteral("Копировать"));
    for (QWidget *b : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(CloneButton)})
        row->addWidget(b);
    row->addStretch(1);
    root->addWidget(BottomPanel);

    // The flag is down while an edit form opened by a double click is running, so a further double
    // click is dropped here.
    connect(DataGrid, &TDBGridEh::DblClick, this, [this] {
        if (m_dblClickAttached)
            guard(QStringLiteral("DataGridDblClick"), [this] { DataGridDblClick(); });
    });
    connect(DataGrid, &TDBGridEh::ColumnMoved, this, [this](int from, int to) {
        guard(xp::format(QStringLiteral("TxpLookForm.DataGridColumnMoved(%d->%d)"), {qint64(from), qint64(to)}),
              [this, from, to] { DataGridColumnMoved(from, to); });
    });
    // Rebuilt columns get their titles translated again, one by one.
    connect(DataGrid, &TDBGridEh::ColumnsRebuilt, this, [this] {
        guard(QStringLiteral("TranslateColumnTitle"), [this] {
            for (TColumnEh *c : DataGrid->Columns())
                TranslateColumnTitle(DataGrid, c);
        });
    });
}

void TxpLookFrame::guard(const QString &Label, const std::function<void()> &Handler)
{
    xp::runGuarded(this, Label, QStringLiteral("forms"), Handler);
}

// Stores the settings before anything is bound, because the callbacks read these members when they
// run. It loads no data. It can be called again with other settings: the callbacks are replaced
// and the clicks stay connected once.
void TxpLookFrame::Init(const QString &TableName_, const QString &KeyField_, const QString &AccessObject_,
                        const QString &ParamText_, qint32 AccessLevel_, const QString &SQL_,
                        const TGetSQLTextEvent &OnGetSQLText_)
{
    try {
        TableName = TableName_;
        KeyField = KeyField_;
        AccessObject = AccessObject_;
        ParamText = ParamText_;
        AccessLevel = AccessLevel_;
        SQL = SQL_;
        OnGetSQLText = OnGetSQLText_;
        m_source->ParamText = ParamText;
        m_source->setTableName(TableName);
        m_source->SetKeyField(KeyField);
        // The lambdas call virtual methods, so a descendant's override takes effect without
        // binding anything itself. Capturing this is sound because the frame owns the source.
        TxpGridEhDataSourse &s = *m_source;
        s.OnDeleteRecord = [this](QObject *Sender, qint32 Id, bool &Allow) { BeforeDeleteRecord(Sender, Id, Allow); };
        s.OnBeforeEdit = [this](QObject *Sender, bool &Allow) { BeforeEdit(Sender, Allow); };
        s.OnBeforeAdd = [this](QObject *Sender, bool &Allow) { BeforeAdd(Sender, Allow); };
        s.OnBeforeDelete = [this](QObject *Sender, bool &Allow) { BeforeDelete(Sender, Allow); };
        s.OnCanDelete = [this](QObject *Sender, qint32 Id) { return CanDeleteRecord(Sender, Id); };
        s.OnEditFormCreated = [this](QObject *Sender, TxpForm *Form) { EditFormCreated(Sender, Form); };
        s.OnAfterEdit = [this](QObject *Sender, TxpForm *Form) { EditFormSaved(Sender, Form); };
        s.OnGetSQL = [this](QObject *, QString &Text) { GetSQL(Text); };
        s.OnCheckAccess = [this](QObject *Sender, bool &Allowed) { CheckAccess(Sender, Allowed); };
        s.OnLoadLayout = [this](QObject *Sender, bool &Load) { LoadLayout(Sender, Load); };
        s.OnPopupItems = [this](QObject *Sender, std::array<bool, 6> &Items, int High) {
            PopupItems(Sender, Items, High);
        };
        // Level 0 or 1 makes the grid read only, level 2 and up lets it be edited, the same limit
        // as in UpdateButtons.
        DataGrid->setReadOnly(AccessLevel < 2);
        // Without this flag a second Init would connect each button again, and one click would
        // open two forms in turn.
        if (!m_buttonsBound) {
            m_buttonsBound = true;
            const std::pair<TAdvGlowButton *, void (TxpLookFrame::*)()> handlers[] = {
                {AddButton, &TxpLookFrame::AddButtonClick},
                {EditButton, &TxpLookFrame::EditButtonClick},
                {DeleteButton, &TxpLookFrame::DeleteButtonClick},
                {CloneButton, &TxpLookFrame::CloneButtonClick}};
            // The init captures copy the button and the method pointer, so the lambda does not
            // depend on the loop variables or the local array.
            for (const auto &[button, handler] : handlers)
                connect(button, &QPushButton::clicked, this, [this, button = button, handler = handler] {
                    guard(button->objectName() + QStringLiteral("Click"), [this, handler] { (this->*handler)(); });
                });
        }
        UpdateButtons();
    } catch (const std::exception &e) {
        formsLog()->LogException(this, e, QStringLiteral("Init "));
        // The error is logged and passed on, so the host does not go on with a half-bound frame
        // unaware.
        throw;
    }
}

void TxpLookFrame::BeforeDeleteRecord(QObject *, qint32, bool &Allow)
{
    Allow = true;
}

void TxpLookFrame::UpdateButtons()
{
    const bool full = AccessLevel > 1;
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton})
        b->setEnabled(full);
}

// The host's callback goes first and may change the title; the vocabulary is then applied to
// whatever title it left. The callback can receive a null Column, which is tested only for the
// step after it.
void TxpLookFrame::TranslateColumnTitle(QObject *Sender, TColumnEh *Column)
{
    if (OnTranslateTitle)
        OnTranslateTitle(Sender, Column);
    if (Column)
        Column->SetTitle(ApplyVocabulary(Column->Title()));
}

// Level 1 passes here although UpdateButtons disables the buttons: the list may be read but not
// changed.
void TxpLookFrame::CheckAccess(QObject *, bool &Allowed)
{
    Allowed = AccessLevel > 0;
}

void TxpLookFrame::LoadLayout(QObject *, bool &Load)
{
    Load = RestoreLayout;
}

void TxpLookFrame::PopupItems(QObject *, std::array<bool, 6> &Items, int)
{
    // isHidden reports an explicit hide, while isVisible would also be false whenever a parent is
    // not shown.
    Items[4] = !CloneButton->isHidden();
}

// Drops the user's grid filter with each reload and sets the buttons again from the current
// AccessLevel.
void TxpLookFrame::Refresh()
{
    DataGrid->setVisible(true);
    DataGrid->ClearFilter();
    m_source->Refresh();
    UpdateButtons();
    DataGrid->viewport()->update();
}

void TxpLookFrame::RefreshAndLocate(qint32 Id)
{
    Refresh();
    // The record is looked up after the reload, so one that has just been added can be found.
    m_source->LocateID(Id);
}

void TxpLookFrame::CloneRecord()
{
    const qint32 id = m_source->CopyRecord();
    // An id of zero or less means there is no copy to go to, and the list is left as it is.
    if (id > 0) {
        Refresh();
        m_source->LocateID(id);
    }
}

// Starts from the stored SQL on each call, so changes made by the callback do not pile up from one
// refresh to the next.
void TxpLookFrame::GetSQL(QString &Text)
{
    Text = SQL;
    if (OnGetSQLText)
        OnGetSQLText(this, Text);
}

void TxpLookFrame::AllowOperation11(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookFrame::BeforeEdit(QObject *Sender, bool &Allow)
{
    // Allow is true beforehand, so the callback only has to act when it wants to refuse.
    Allow = true;
    if (OnBeforeEditForm)
        OnBeforeEditForm(Sender, Allow);
}

void TxpLookFrame::BeforeAdd(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookFrame::BeforeDelete(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookFrame::AllowOperation15(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookFrame::EditFormCreated(QObject *Sender, TxpForm *Form)
{
    if (OnEditFormCreated)
        OnEditFormCreated(Sender, Form);
}

void TxpLookFrame::EditFormSaved(QObject *, TxpForm *) {}

bool TxpLookFrame::CanDeleteRecord(QObject *, qint32)
{
    return true;
}

// The handler is public and can be called without a click, so it checks the enabled state itself.
// The button stays disabled while the add form runs, which keeps a second click from starting
// another.
void TxpLookFrame::AddButtonClick()
{
    if (!AddButton->isEnabled())
        return;
    xp::runWithButtonDisabled(AddButton, [this] { m_source->CallAddForm(); });
}

void TxpLookFrame::EditButtonClick()
{
    if (!EditButton->isEnabled())
        return;
    if (m_source->CurrentID() > 0)
        xp::runWithButtonDisabled(EditButton, [this] { m_source->CallEditForm(); });
}

void TxpLookFrame::DeleteButtonClick()
{
    if (m_source->CurrentID() > 0)
        m_source->CallDeleteForm();
}

void TxpLookFrame::CloneButtonClick()
{
    // The tests run left to right, so the question is asked only when there is a current record to
    // copy.
    if (DataGrid->hasDataRows() && m_source->CurrentID() > 0
        && ConfirmYesNo(QStringLiteral("Создать точную копию записи?")))
        CloneRecord();
}

void TxpLookFrame::DataGridDblClick()
{
    m_dblClickAttached = false;
    // The scope guard raises the flag again even when CallEditForm throws; otherwise double clicks
    // would stay dead for the life of the frame.
    const auto attach = qScopeGuard([this] { m_dblClickAttached = true; });
    m_source->CallEditForm();
}

void TxpLookFrame::DataGridColumnMoved(int, int)
{
    // The record count belongs to the first visible column, which may be another one after a move,
    // whatever the two positions were.
    DataGrid->SetRecordCountColumn(DataGrid->FirstVisibleColumn());
}

void TxpLookFrame::DataGridFillSTFilterListValues()
{
    DataGrid->ClearFilter();
}
