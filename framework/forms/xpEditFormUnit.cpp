/*
 * Takes record forms from lookup to close. Registered classes are found by table name and
 * parameter text, and the form created from one edits a single row. ShowModal and ShowIfUnlocked
 * take the record lock; OnDoShow loads the row before SetAccess and SetReadOnly settle whether it
 * can be edited. SaveButtonClick validates and calls SaveData, which posts the row, its change log
 * and the table rules in one transaction. done asks about unsaved edits, then DoClose gives the
 * lock back. Modified, LastSaveOK and the update count carry the state between these steps.
 */
#include "xpEditFormUnit.h"

#include "WrappingRowLayout.h"
#include "AdvGlowButton.h"
#include "DBCtrls.h"
#include "DataSource.h"
#include "DateFormat.h"
#include "Format.h"
#include "PoTranslator.h"
#include "RecordSaveRollback.h"
#include "TableEvents.h"
#include "UmkDescriptionCard.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

TLogger *logger(const char *name)
{
    return TLogSystem::GetLogger(QLatin1String(name));
}

// Raw pointers to the forms now alive, in creation order. The constructor appends and the
// destructor removes, so a listed pointer can be used; CreateEditForm looks here for a form to
// reuse.
QList<TxpEditForm *> &liveForms()
{
    static QList<TxpEditForm *> forms;
    return forms;
}

// The cursor override for the duration of a step.
class TWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so these may nest as long as every set meets its
    // restore, which the destructor sees to even when the step throws.
    TWaitCursor()
    {
        if (QCoreApplication::instance())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (QCoreApplication::instance())
            QApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Turns an access level's name into 0, 1 or 2, ignoring case: "Чтение" gives 1, "Полный" gives 2.
// A name that is not in the list counts as no access.
quint8 levelIndex(const QString &level)
{
    static const QString levels[] = {QStringLiteral("нет"), QStringLiteral("чтение"), QStringLiteral("полный")};
    for (quint8 i = 0; i < 3; ++i)
        if (sameText(level, levels[i]))
            return i;
    return 0;
}

// The field types whose whitespace SaveData collapses; a field of another type keeps its text as
// typed.
bool isStringField(const TField *f)
{
    return f->DataType() == ftString || f->DataType() == ftWideString || f->DataType() == ftFixedChar;
}

// Widgets below the root in creation order (the form's components).
QList<QWidget *> controlsOf(QWidget *root)
{
    return root->findChildren<QWidget *>();
}

} // namespace

// --- class names ---------------------------------------------------------------

QString xp::bareClassName(const char *qualified)
{
    const QString name = QString::fromLatin1(qualified);
    const int at = name.lastIndexOf(QLatin1String("::"));
    // Skips the two colons after the last qualifier: "a::b::TForm" becomes "TForm", and a name
    // without a qualifier is returned whole.
    return at < 0 ? name : name.mid(at + 2);
}

// --- registry --------------------------------------------------------------------

TxpFormCollectionItem *TxpFormCollection::FindRegistration(const QString &TableName, const QString &ParamText) const
{
    for (const auto &item : m_items) {
        if (!sameText(item->TableName, TableName))
            continue;
        // An empty ParamText finds only a registration without one; it is no wildcard. The first
        // match in order of registration is returned.
        if (ParamText.isEmpty() ? item->ParamText.isEmpty() : sameText(item->ParamText, ParamText))
            return item.get();
    }
    return nullptr;
}

TxpFormCollectionItem *TxpFormCollection::FindForCreate(const QString &TableName, const QString &ParamText) const
{
    // "readonly" is an opening mode and not a form variant, so it finds the plain registration;
    // SetAccess reads it later from the form's ParamText.
    const bool plain = ParamText.isEmpty() || ParamText == QLatin1String("readonly");
    return FindRegistration(TableName, plain ? QString() : ParamText);
}

TxpFormCollectionItem *TxpFormCollection::Add()
{
    // The list holds pointers, so the returned item stays where it is when later registrations
    // make the list grow. It lives until Clear.
    m_items.push_back(std::make_unique<TxpFormCollectionItem>());
    return m_items.back().get();
}

void TxpFormCollection::Clear()
{
    m_items.clear();
}

TxpFormCollection &EditFormRegistry()
{
    static TxpFormCollection registry;
    return registry;
}

void RegisterEditForm(const TxpEditFormClass &FormClass, const QString &TableName, const QString &ParamText)
{
    try {
        if (!FormClass.IsValid())
            throw Exception(QStringLiteral("Не задан класс формы для таблицы ") + TableName);
        TxpFormCollection &registry = EditFormRegistry();
        // Registering the same table and parameter text again replaces the class in the existing
        // item, so the last registration wins and lookups never meet two.
        TxpFormCollectionItem *item = registry.FindRegistration(TableName, ParamText);
        if (!item)
            item = registry.Add();
        item->FormClass = FormClass;
        item->TableName = TableName;
        item->ParamText = ParamText;
    } catch (const std::exception &e) {
        logger("qova")->LogExceptionAs(QString(), e, QStringLiteral("RegisterEditForm"));
        throw;
    }
}

// A reference that owns its form deletes it in reset. One that does not, such as for a reused live
// form, only points to it; a null form is never marked as owned.
TxpEditFormRef::TxpEditFormRef(TxpEditForm *Form, bool Owned) : m_form(Form), m_owned(Owned && Form)
{
}

TxpEditFormRef::~TxpEditFormRef()
{
    reset();
}

TxpEditFormRef::TxpEditFormRef(TxpEditFormRef &&Other) noexcept : m_form(Other.m_form), m_owned(Other.m_owned)
{
    // The source gives up both pointer and ownership, so only one reference deletes the form.
    Other.m_form.clear();
    Other.m_owned = false;
}

TxpEditFormRef &TxpEditFormRef::operator=(TxpEditFormRef &&Other) noexcept
{
    // Without this test, assigning a reference to itself would delete the form in reset before
    // taking it over.
    if (this != &Other) {
        reset();
        m_form = Other.m_form;
        m_owned = Other.m_owned;
        Other.m_form.clear();
        Other.m_owned = false;
    }
    return *this;
}

TxpEditForm *TxpEditFormRef::get() const
{
    return m_form.data();
}

void TxpEditFormRef::reset()
{
    if (m_owned && m_form)
        delete m_form.data();
    m_form.clear();
    m_owned = false;
}

// Hands the form out without deleting it; from then on an owned form is the caller's to free.
TxpEditForm *TxpEditFormRef::release()
{
    TxpEditForm *f = m_form.data();
    m_form.clear();
    m_owned = false;
    return f;
}

// Returns an empty reference when no form is registered for the table, so callers must test the
// result. Otherwise the form comes back configured but not shown, with ID set: an Id of 0 makes it
// a new record, any other value the record with that key.
TxpEditFormRef CreateEditForm(const QString &TableName, const QString &KeyField, QObject *Owner,
                              const QString &ParamText, qint32 Id)
{
    try {
        TxpFormCollection &registry = EditFormRegistry();
        const bool plain = ParamText.isEmpty() || ParamText == QLatin1String("readonly");
        TxpFormCollectionItem *item = registry.FindForCreate(TableName, ParamText);
        if (!item)
            return {};
        std::unique_ptr<TxpFindIndicatorForm> busy = std::make_unique<TxpFindIndicatorForm>(Owner);
        busy->SetTitle(QStringLiteral("Подготовка данных"));
        busy->show();
        // Lets the busy window paint itself before the creation below keeps the event loop
        // waiting.
        QCoreApplication::processEvents();

        TxpEditFormRef result;
        if (plain) {
            // One live instance per class, but never one that is on screen:
            // it may be editing another record for another owner.
            // Forms that work unshown for their creator are never candidates.
            for (TxpEditForm *live : liveForms())
                if (live->ClassName() == item->FormClass.ClassName && live->Reusable) {
                    // The search ends at the first reusable form of the class whether or not it is
                    // hidden. A hidden one is returned unowned, as whoever created it still frees
                    // it; when it is on screen, a new form is created below.
                    if (!live->isVisible())
                        result = TxpEditFormRef(live, false);
                    break;
                }
        }
        if (!result)
            result = TxpEditFormRef(item->FormClass.Create(Owner), true);
        TxpEditForm *form = result.get();
        // Set again for a reused form too, since it may still carry the parameter text and the key
        // of its last use.
        form->Table->SetTableName(TableName);
        form->Table->KeyField = KeyField;
        form->TableName = TableName;
        form->SetParamText(ParamText);
        busy.reset();
        form->ID = QVariant(qint32(Id));
        return result;
    } catch (const std::exception &e) {
        logger("forms")->LogExceptionAs(QString(), e, QStringLiteral("CreateEditForm ") + TableName);
        throw;
    }
}

// Asks the registered classes in turn whether the path names one of their records. The first
// positive id decides and the later classes are not asked; an empty reference means that nobody
// claimed the path.
TxpEditFormRef CreateEditFormByPath(const QString &Path)
{
    TxpFormCollection &registry = EditFormRegistry();
    for (int i = 0; i < registry.Count(); ++i) {
        TxpFormCollectionItem *item = registry.Item(i);
        if (!item->FormClass.MatchRecordPath)
            continue;
        const int id = item->FormClass.MatchRecordPath(Path);
        if (id <= 0)
            continue;
        TxpEditFormRef result(item->FormClass.Create(nullptr), true);
        result->Table->SetTableName(item->TableName);
        result->TableName = item->TableName;
        result->SetParamText(item->ParamText);
        result->ID = QVariant(qint32(id));
        return result;
    }
    return {};
}

QList<TxpEditFormInstance> EditFormInstances()
{
    QList<TxpEditFormInstance> out;
    for (TxpEditForm *f : liveForms())
        out.append({f->ClassName(), f});
    return out;
}

TxpEditForm *FindEditFormInstance(const QString &ClassName)
{
    for (TxpEditForm *f : liveForms())
        if (f->ClassName() == ClassName)
            return f;
    return nullptr;
}

// --- TOnChangedList ----------------------------------------------------------------

TOnChangedList::~TOnChangedList()
{
    // RemoveControl takes one entry off on every pass, the last one or a dead one found before it,
    // so the loop ends.
    while (!Controls.isEmpty())
        RemoveControl(Controls.last());
}

void TOnChangedList::AddControl(QWidget *)
{
    // Changes are tracked through the data source; nothing is hooked.
}

void TOnChangedList::RemoveControl(QWidget *Control)
{
    try {
        for (qsizetype i = 0; i < Controls.size(); ++i)
            if (Controls.at(i) == Control || Controls.at(i).isNull()) {
                Controls.removeAt(i);
                return;
            }
    } catch (const std::exception &e) {
        logger("forms")->LogExceptionAs(QString(), e, QStringLiteral("TOnChangedList.RemoveControl"));
    }
}

// --- TxpEditForm -----------------------------------------------------------------------

TxpEditForm::TxpEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    FinishCreate();
}

// Derived forms use this variant to build their own widgets before they call FinishCreate
// themselves. ClientPanel, DataSource and Table already exist when it returns.
TxpEditForm::TxpEditForm(QObject *Owner, TDeferredCreate)
    : TxpForm(Owner, TDeferredCreate{})
    , ChangeList(std::make_unique<TOnChangedList>())
    , m_table(std::make_unique<TqdmTable>())
{
    ChangeList->OnChange = [](QObject *) {};
    liveForms().append(this);
    try {
        QCoreApplication::processEvents();
        buildEditUi();
        QCoreApplication::processEvents();
        if (TxpDataModule *dm = xpDataModule())
            Table->SetConnection(dm->qdmConnection());
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("Create"));
        // C++ runs no destructor for an object whose constructor threw, so the entry must leave
        // the list here or it would dangle.
        liveForms().removeOne(this);
        throw;
    }
}

TxpEditForm::~TxpEditForm()
{
    // Goes first, so that CreateEditForm and the instance searches can no longer find a form that
    // is being taken apart.
    liveForms().removeOne(this);
    ChangeList.reset();
    // The derived form is gone by now: the controls its handlers listen to
    // are refilled as the table detaches and must not call back into it.
    for (QWidget *child : findChildren<QWidget *>())
        child->blockSignals(true);
    // The data source goes with the widgets; detach the table first so that
    // no link outlives it.
    if (DataSource)
        DataSource->SetDataSet(nullptr);
    m_table.reset();
    Table = nullptr;
}

QString TxpEditForm::ClassName() const
{
    return xp::bareClassName(metaObject()->className());
}

void TxpEditForm::buildEditUi()
{
    setObjectName(QStringLiteral("xpEditForm"));
    setWindowTitle(QStringLiteral("xpEditForm"));
    // Table is a plain alias of m_table, which owns the dataset; it is set first because the data
    // source and the events below use it.
    Table = m_table.get();

    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ClientPanel = new QFrame(ClientArea());
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    layout->addWidget(ClientPanel, 1);

    BottomPanel = new QFrame(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    // Many buttons go on in a second line rather than widen the form.
    auto *bottom = new xp::WrappingRowLayout(BottomPanel);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->addStretch(1);
    SaveButton = new TAdvGlowButton(BottomPanel);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Сохранить"));
    SaveButton->setAutoDefault(false);
    bottom->addWidget(SaveButton);
    CancelButton = new TAdvGlowButton(BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("Отмена"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    bottom->addWidget(CancelButton);
    layout->addWidget(BottomPanel);

    DataSource = new TDataSource(this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    DataSource->SetDataSet(Table);
    // These two handlers keep the bound controls disabled from the moment the table starts to
    // close until it is open again.
    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
    Table->BeforeClose = [this](TBufDataset &) { TableBeforeClose(); };

    connect(SaveButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    // The path by which an edit becomes Modified: the data source reports the field,
    // DataSourceDataChange passes real fields on to MarkChanged, and that obeys TrackChanges.
    connect(DataSource, &TDataSource::dataChange, this, [this](TField *field) {
        Guard(QStringLiteral("DataSourceDataChange"), [this, field] { DataSourceDataChange(field); });
    });
}

// --- virtual operations

void TxpEditForm::MarkChanged()
{
    if (TrackChanges)
        Modified = true;
}

QString TxpEditForm::GetTableName() const
{
    return Table->TableName();
}

// Stops at the first node that TreeListNodeIsValid refuses and leaves its text in Message. Without
// a tree there is nothing to refuse, and the base check accepts every node, so only forms that
// override it get a real validation.
bool TxpEditForm::TreeListIsValid(TcxTreeList *TreeList, QString &Message)
{
    if (!TreeList)
        return true;
    try {
        for (TcxTreeListNode *node = TreeList->GetFirstNode(); node; node = node->GetNext())
            if (!TreeListNodeIsValid(TreeList, node, Message))
                return false;
        return true;
    } catch (const std::exception &e) {
        logger("forms")->LogException(
            this, e, xp::format(QStringLiteral("TxpEditForm.TreeListIsValid %s"), {TreeList->objectName()}));
        throw;
    }
}

bool TxpEditForm::TreeListNodeIsValid(TcxTreeList *, TcxTreeListNode *, QString &Message)
{
    Message.clear();
    return true;
}

// Tells which dataset and field a control edits. Only the six control types tried below are
// recognised, and one without a data source or field name is no editor. The three outputs are
// emptied first and again after an error, so a false result leaves no stale values.
bool TxpEditForm::isDBEditor(QWidget *Control, TBufDataset *&DataSet, QString &FieldName, QVariant &Value)
{
    DataSet = nullptr;
    FieldName.clear();
    Value = QVariant();
    try {
        xp::DBControlLink *link = nullptr;
        if (auto *c = qobject_cast<TDBEdit *>(Control))
            link = c;
        else if (auto *c = qobject_cast<xp::DBDateEdit *>(Control))
            link = c;
        else if (auto *c = qobject_cast<TDBMemo *>(Control))
            link = c;
        else if (auto *c = qobject_cast<TDBComboBox *>(Control))
            link = c;
        else if (auto *c = qobject_cast<TDBLookupComboBox *>(Control))
            link = c;
        else if (auto *c = qobject_cast<TDBRadioGroup *>(Control))
            link = c;
        if (!link || !link->DataSource() || link->DataField().isEmpty())
            return false;
        DataSet = link->DataSource()->DataSet();
        FieldName = link->DataField();
        // With the dataset closed or the field absent the control still counts as an editor, and
        // only Value stays empty.
        if (DataSet && DataSet->Active())
            if (TField *f = DataSet->FindField(FieldName))
                Value = f->AsVariant();
        return true;
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e,
                                      xp::format(QStringLiteral("isDBEditor(%s)"), {Control->objectName()}));
        DataSet = nullptr;
        FieldName.clear();
        Value = QVariant();
        return false;
    }
}

void TxpEditForm::SetParamText(const QString &Text)
{
    if (ParamText != Text)
        ParamText = Text;
}

void TxpEditForm::setCaption(const QString &Text)
{
    setWindowTitle(ApplyVocabulary(Text));
}

// Carries the decision made by SetAccess over to the table, the Save button, the caption and the
// controls. OnDoShow calls it last for that reason. A failure is logged and not raised.
void TxpEditForm::SetReadOnly()
{
    try {
        Table->ReadOnly = ReadOnly;
        SaveButton->setVisible(!Table->ReadOnly);
        SaveButton->setEnabled(!Table->ReadOnly);
        // Tracking starts only here, after the row is loaded, so that from now on field changes
        // count as the user's.
        TrackChanges = true;
        if (Table->ReadOnly) {
            setCaption(QStringLiteral("Просмотр"));
            GreyControls(this);
        } else {
            setCaption(IsNewRecord() ? QStringLiteral("Новая запись") : QStringLiteral("Изменение"));
        }
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("TxpEditForm.SetReadOnly"));
    }
}

void TxpEditForm::NewData()
{
    try {
        setCaption(QStringLiteral("Новая запись"));
        Table->SetConnection(dataModule().qdmConnection());
        // IsNewRecord takes key 0 for a record not yet stored, so the table opens on no existing
        // row and Append supplies the empty one.
        Table->SetKeyFilter(QStringLiteral("0"));
        Table->Open();
        if (!Table->ReadOnly)
            Table->Append();
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("NewData"));
        throw;
    }
}

QString TxpEditForm::lockHolderMessage(const std::exception &E)
{
    return xp::lockHolderMessage(E, Table->Connection());
}

// Names the user who holds a record when the error is a lock error: the client id in the exception
// is looked up in the connection's client list. Any other error, a missing connection or a client
// not found gives the error's own message.
QString xp::lockHolderMessage(const std::exception &E, TqdmConnection *Connection)
{
    const auto *lock = dynamic_cast<const QdmDbClientLockException *>(&E);
    const auto *own = dynamic_cast<const Exception *>(&E);
    const QString message = own ? own->message() : QString::fromLocal8Bit(E.what());
    if (!lock)
        return message;
    QString holder;
    if (std::unique_ptr<TqdmIDDataSet> clients = Connection ? Connection->GetClients() : nullptr) {
        TField *id = clients->FindField(u"ID");
        TField *type = clients->FindField(u"ClientType");
        TField *name = clients->FindField(u"ClientName");
        if (id && type && name)
            for (clients->First(); !clients->Eof(); clients->Next())
                if (xp::varToInt64(id->AsVariant()) == lock->ID) {
                    // Only a client of type 1 supplies a name. The search ends at the matching id
                    // either way, and an empty holder falls back to the plain message.
                    if (type->AsInteger() == 1)
                        holder = name->AsString();
                    break;
                }
    }
    if (holder.isEmpty())
        return message;
    return xp::format(QStringLiteral("Запись редактируется пользователем - %s, время: %s."),
                      {holder, xp::dateTimeToStr(xp::dateTimeToDays(lock->Time))});
}

// Opens the table on the form's key and puts the row into edit mode at once, so a record held by
// somebody else is noticed on opening and not on saving. A failed Edit does not fail the load: the
// form goes on as read-only.
void TxpEditForm::LoadData()
{
    try {
        Table->SetConnection(dataModule().qdmConnection());
        Table->SetKeyFilter(xp::varIsEmptyOrNull(ID) ? QStringLiteral("0") : QString::number(xp::varToInt64(ID)));
        Table->Open();
        if (!Table->ReadOnly) {
            try {
                Table->Edit();
            } catch (const QdmDbClientLockException &e) {
                // Both flags are needed: SetAccess starts from Table->ReadOnly and would otherwise
                // make the form editable again by rights alone.
                Table->ReadOnly = true;
                ReadOnly = true;
                if (ShowLockOwner)
                    ShowWarning(lockHolderMessage(e));
            } catch (const std::exception &e) {
                Table->ReadOnly = true;
                ReadOnly = true;
                if (ShowLockOwner) {
                    const auto *own = dynamic_cast<const Exception *>(&e);
                    ShowWarning(own ? own->message() : QString::fromLocal8Bit(e.what()));
                }
            }
        }
        PrepareChangeInfoHints(Table, Table->TableName(), ID);
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("LoadData"));
        throw;
    }
}

// Writes the record in a fixed order: flush the editors, normalise the text, read the old values,
// post, log, run the rules, commit. Accepted must be set beforehand, or the call returns with
// nothing written. An error leaves by exception, with BeginUpdate balanced on that way too.
void TxpEditForm::SaveData()
{
    if (!Accepted)
        return;
    BeginUpdate();
    try {
        const bool isNew = IsNewRecord();
        const bool editing = Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert);
        // MarkModified can flag the form while the row itself is not being edited; Edit opens the
        // row so that it is posted with the rest.
        if (!editing && Modified && Table->Active())
            Table->Edit();
        if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert)) {
            Table->UpdateRecord();
            for (int i = 0; i < Table->FieldCount(); ++i) {
                TField *f = Table->Fields()[i];
                // Null stays null, and fields sized 255 or more keep their line breaks and
                // spacing. Only changed text is written back, so that untouched fields get no new
                // value.
                if (!isStringField(f) || f->IsNull() || f->Size() >= 255)
                    continue;
                const QString text = f->AsString();
                const QString collapsed = CollapseWhitespace(text);
                if (collapsed != text)
                    f->SetAsString(collapsed);
            }
        }
        // The stored values are read before the post and the log written
        // only after it succeeded, so that a failed post logs nothing.
        std::vector<TFldEditData> changes;
        if (!isNew)
            changes = ReadChangeLogEntries(Table, Table->TableName(), Table->KeyField, ID);
        // What the user typed, to be put back when the save is undone.
        const QVariantList values = Table->Active() ? xp::record_form::FieldValues(*Table) : QVariantList();
        const qint64 key = isNew ? 0 : xp::varToInt64(ID);
        // The record, its change log and the table rules stand or fall
        // together. Inside a transaction a caller holds (more rows of the
        // form, or what a list lets the form write until it saves) this save
        // is a savepoint of it: a failed attempt takes back only itself, and
        // the form can save again in the same transaction.
        const bool posting = Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert);
        // Declared outside the try, so it is still alive in the catch, where Rethrow needs it.
        const xp::record_form::TSaveScope scope(*this);
        try {
            // Declared inside the try, so it is destroyed, and an uncommitted transaction is left,
            // before the catch puts the form's values back.
            TxpTransaction transaction(dataModule());
            if (posting)
                Table->Post();
            if (!isNew)
                WriteChangeLogEntries(changes, ID);
            RunTableRules(isNew);
            if (UmkDescriptionCard *card = xp::umkDescriptionCard(this); card && card->UmkSavedWithCard())
                card->SaveUmkDescription();
            transaction.Commit();
        } catch (const std::exception &) {
            // Rolled back, nothing stayed: when the post went out (also when
            // its after-post event failed) the form takes back the user's
            // values and a new record stays new.
            if (posting && !(Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert)))
                xp::record_form::RestoreAfterFailedSave(*this, isNew, key, values);
            scope.Rethrow();
        }
        Modified = false;
        // Counted only after the commit; hookSaveAndContinue compares the counter to learn whether
        // a click really saved.
        ++m_saves;
        // The new key is adopted last. Had the save failed, ID would still be empty or 0, and the
        // next attempt would again be an insert.
        if (isNew)
            ID = QVariant(qint32(xp::varToInt64(Table->ReturnedKey())));
    } catch (const std::exception &e) {
        EndUpdate();
        logger("forms")->LogException(this, e, QStringLiteral("SaveData"));
        throw;
    }
    EndUpdate();
}

// Runs what the program attaches to an insert or update of this table. SaveData calls it before
// the commit, so an error raised by a rule takes the record back as well. Without a key field or
// without rules for the table nothing happens.
void TxpEditForm::RunTableRules(bool IsNew)
{
    if (Table->KeyField.isEmpty())
        return;
    const std::unique_ptr<TxpTableEvents> rules =
        TxpTableEvents::CreateFor(this, Table->TableName(), Table->KeyField, ParamText);
    if (!rules)
        return;
    if (IsNew) {
        rules->AfterInsert(int(xp::varToInt64(Table->ReturnedKey())));
    } else {
        TField *key = Table->Active() ? Table->FindField(Table->KeyField) : nullptr;
        // The key in the row itself is preferred; ID stands in when the table is closed or the
        // field is null.
        rules->AfterUpdate(key && !key->IsNull() ? key->AsInteger() : int(xp::varToInt64(ID)));
    }
}

// Nothing is undone here: closing leads through done, which asks about unsaved edits, and DoClose
// then cancels the open row.
void TxpEditForm::CancelEdit()
{
    Accepted = false;
    if (ShownModal)
        SetModalResult(mrCancel);
    else
        close();
}

// A table without an access section is open to everybody, hence the full level; SetAccess treats
// an empty section the same way.
void TxpEditForm::getAccess(QString &Level)
{
    try {
        const QString section = GetAccessSection();
        Level = section.isEmpty() ? QStringLiteral("Полный") : GetAccess(GetAccessGroup(), section);
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("getAccess"));
        throw;
    }
}

bool TxpEditForm::ValidateData()
{
    return true;
}

int TxpEditForm::MatchRecordPath(const QString &)
{
    return 0;
}

QString TxpEditForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

QString TxpEditForm::GetAccessSection() const
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return QString();
    QString section;
    // The section is found by GetTableName, so a form that overrides that method is judged by the
    // rights of the table it names.
    dm->GetStringFromSQL(section, QStringLiteral("SELECT name FROM xp_access_rasdel WHERE parent=2 and TableName = ")
                                      + SqlStringLiteral(GetTableName()));
    return section;
}

// Decides ReadOnly from three sources: a table already read-only (a lock met in LoadData), the
// "readonly" parameter, and the user's rights. The rights are not even looked up when one of the
// first two applies.
void TxpEditForm::SetAccess()
{
    try {
        bool readOnly = Table->ReadOnly || ParamText == QLatin1String("readonly");
        if (!readOnly) {
            const QString section = GetAccessSection();
            if (!section.isEmpty()) {
                const QString level = GetAccess(GetAccessGroup(), section);
                const QString admin = GetAccess(GetAccessGroup(), section + QStringLiteral(". Администратор"));
                SectionLevel = levelIndex(level);
                AdminLevel = levelIndex(admin);
                readOnly = sameText(level, QStringLiteral("Чтение")) || sameText(level, QStringLiteral("Нет"));
                // Full administrator rights outweigh a low section level: "Чтение" with
                // administrator "Полный" leaves the form editable, with SectionLevel 1 and
                // AdminLevel 2.
                if (readOnly && sameText(admin, QStringLiteral("Полный")))
                    readOnly = false;
            }
        }
        ReadOnly = readOnly;
        if (readOnly) {
            // LoadData has already opened the row for editing, so that edit is dropped before the
            // table turns read-only.
            if (Table->Active() && Table->State() != dsBrowse)
                Table->Cancel();
            Table->ReadOnly = true;
        }
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("SetAccess"));
        throw;
    }
}

// --- operations

bool TxpEditForm::IsNewRecord() const
{
    return xp::varIsEmptyOrNull(ID) || xp::varToInt64(ID) == 0;
}

void TxpEditForm::MarkModified()
{
    // A read-only form is never marked, so closing it asks no question.
    Modified = !ReadOnly;
}

void TxpEditForm::ReloadData()
{
    // Filling the fields again raises data changes that would pass through MarkChanged as if the
    // user had typed them.
    TrackChanges = false;
    LoadData();
    TrackChanges = true;
}

void TxpEditForm::prepareReshow()
{
    // DoClose leaves the update count raised on purpose so that a closed form ignores its Save
    // button. Showing the same form again has to clear this, or SaveButtonClick would return at
    // once.
    if (Closing) {
        Closing = false;
        UpdateCount = 0;
    }
}

int TxpEditForm::ShowModal()
{
    prepareReshow();
    // With the record locked by someone else the form is never shown, and the caller gets mrNone.
    if (!SetTableLock())
        return mrNone;
    ShownModal = true;
    return TxpForm::ShowModal();
}

bool TxpEditForm::ShowIfUnlocked()
{
    prepareReshow();
    if (!SetTableLock())
        return false;
    show();
    return true;
}

// Has to succeed before the form is shown. Takes the program's record lock for an existing row and
// tells the user who holds it when that fails; a new record has no key to lock. Prepared stays
// false unless every step went through.
bool TxpEditForm::SetTableLock()
{
    try {
        Prepared = false;
        TWaitCursor wait;
        if (!IsNewRecord()) {
            TxpLockList *locks = xpApp().GetLockList();
            LockID = locks->AddLock(TableName, ID);
            if (LockID == 0) {
                QString info;
                locks->GetLockInfo(info, LockID, TableName);
                ShowInformation(QStringLiteral("Запись заблокирована пользователем:\r\n") + info);
                return false;
            }
        }
        PrepareDBControls(this);
        // Comes after PrepareDBControls, because a zero date cleared there may count as a change.
        Modified = false;
        Prepared = true;
        return true;
    } catch (const std::exception &e) {
        logger("qova")->LogException(this, e, QStringLiteral("PrepareShow.SetTableLock"));
        throw;
    }
}

// Goes through the whole widget tree by recursing into direct children, so each control is
// prepared once however deeply it is nested.
void TxpEditForm::PrepareDBControls(QWidget *Parent)
{
    try {
        for (QWidget *w : Parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            PrepareDBControls(w);
            if (auto *edit = qobject_cast<TDBEdit *>(w)) {
                TField *f = edit->Field();
                if (f && edit->MaxLength() == 0) {
                    // Nine digits fit any 32-bit integer (999999999 is below 2147483647) and four
                    // fit a 16-bit one (9999 is below 32767). An edit that already has a limit
                    // keeps it.
                    if (f->DataType() == ftInteger)
                        edit->SetMaxLength(9);
                    else if (f->DataType() == ftSmallint || f->DataType() == ftWord)
                        edit->SetMaxLength(4);
                }
            } else if (auto *date = qobject_cast<TDBDateEdit *>(w)) {
                TField *f = date->Field();
                TBufDataset *ds = date->DataSource() ? date->DataSource()->DataSet() : nullptr;
                // A stored day 0 means no date here, so it becomes null and the editor shows an
                // empty field. The row must be in edit or insert state for the field to be
                // changed.
                if (f && ds && f->DataType() == ftDateTime && (ds->State() == dsEdit || ds->State() == dsInsert)
                    && !f->IsNull() && xp::dateTimeToDays(f->AsDateTime()) == 0)
                    f->Clear();
            }
        }
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("PrepareDBControls"));
        throw;
    }
}

// Adds to each bound control who last changed its field and when, as recorded by
// WriteChangeLogEntries. Log rows are matched to controls by dataset and field name, ignoring
// case; a field shown in several controls gets the hint on all of them.
void TxpEditForm::PrepareChangeInfoHints(TBufDataset *DataSet, const QString &TableName, const QVariant &ID)
{
    if (xp::varIsEmptyOrNull(ID))
        return;
    try {
        const QList<QWidget *> controls = controlsOf(this);
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT   f.FName,   xp_f_get_mid_fio(who,1) as who,   changed FROM fill_log l   JOIN "
                           "qdm_fields f ON f.field_id=l.field_id    JOIN qdm_datasets d ON "
                           "d.dataset_id=f.dataset_id WHERE d.DSName = %s AND l.record_id = %d "),
            {SqlStringLiteral(TableName), xp::varToInt64(ID)}));
        for (q->First(); !q->Eof(); q->Next()) {
            const QString fname = q->Fields()[0]->AsString();
            const QString who = q->Fields()[1]->AsString();
            const QString changed = xp::dateTimeToStr(xp::dateTimeToDays(q->Fields()[2]->AsDateTime()));
            for (QWidget *w : controls) {
                TBufDataset *ds = nullptr;
                QString field;
                QVariant value;
                if (!isDBEditor(w, ds, field, value) || ds != DataSet || !sameText(field, fname))
                    continue;
                // Trimming removes the line break that leads the text when the control had no hint
                // of its own.
                w->setToolTip(
                    xp::format(QStringLiteral("%s\r\nИзменено %s в %s"), {w->toolTip(), who, changed}).trimmed());
                w->setAttribute(Qt::WA_AlwaysShowToolTips, true);
            }
        }
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("PrepareChangeInfoHints "));
        throw;
    }
}

// Only the look and the input widgets are handled here; that the row cannot be written comes from
// Table->ReadOnly. Recurses, so controls inside panels and pages are reached.
void TxpEditForm::GreyControls(QWidget *Parent)
{
    try {
        for (QWidget *w : Parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Tested before the general combo box: a lookup is set read-only, while other combo
            // boxes are disabled altogether.
            if (auto *lookup = qobject_cast<TcxDBLookupComboBox *>(w)) {
                lookup->SetReadOnly(true);
            } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
                combo->setEnabled(false);
            } else if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                // Views that draw themselves take the button face.
                QPalette p = area->palette();
                p.setColor(QPalette::Base, p.color(QPalette::Button));
                area->setPalette(p);
            }
            GreyControls(w);
        }
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("GreyControls "));
    }
}

// Builds the list of fields to log by comparing what the form holds with what the database still
// stores. It must therefore run after the editors are flushed and before the post, since
// afterwards both sides would be equal. Only fields shown in a bound control of this dataset take
// part.
std::vector<TFldEditData> TxpEditForm::ReadChangeLogEntries(TBufDataset *DataSet, const QString &TableName,
                                                            const QString &KeyField, const QVariant &ID)
{
    std::vector<TFldEditData> entries;
    if (xp::varIsEmptyOrNull(ID))
        return entries;
    for (QWidget *w : controlsOf(this)) {
        TBufDataset *ds = nullptr;
        TFldEditData entry;
        if (!isDBEditor(w, ds, entry.FieldName, entry.NewValue) || ds != DataSet)
            continue;
        entries.push_back(entry);
    }
    if (entries.empty())
        return entries;
    TxpDataModule &dm = dataModule();
    {
        // Fields that the dictionary lists as blobs or as part of the primary key get no FieldID
        // here and so are never logged.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT f.field_id,f.FName FROM  qdm_fields f    JOIN qdm_datasets t ON "
                                      "t.dataset_id=f.dataset_id WHERE f.fInPrimaryKey=0 AND f.FType<>'blob' AND "
                                      "t.DSName=%s"),
                       {SqlStringLiteral(TableName)}));
        for (q->First(); !q->Eof(); q->Next()) {
            const QString fname = q->Fields()[1]->AsString();
            for (TFldEditData &e : entries)
                if (sameText(e.FieldName, fname)) {
                    e.FieldID = q->Fields()[0]->AsInteger();
                    // Only the first entry gets the id, so a field shown by two controls is logged
                    // once.
                    break;
                }
        }
    }
    {
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM ") + TableName + QStringLiteral(" WHERE 1=2 "));
        // The names are quoted in the query below, and quoted names are case-sensitive in SQL, so
        // each entry takes the column's exact spelling from an empty result.
        for (int i = 0; i < q->FieldCount(); ++i) {
            const QString column = q->Fields()[i]->FieldName();
            for (TFldEditData &e : entries)
                if (sameText(e.FieldName, column))
                    e.FieldName = column;
        }
    }
    QString list;
    int column = 0;
    for (TFldEditData &e : entries)
        if (e.FieldID > 0) {
            // ColumnIndex ties an entry to its place in the select list. With ids found for the
            // first and third of three entries, they get 0 and 1, and the second is left out.
            e.ColumnIndex = column++;
            list += QLatin1Char('"') + e.FieldName + QStringLiteral("\",");
        }
    if (list.isEmpty())
        return entries;
    // Drops the comma behind the last name: "Name","Code", becomes "Name","Code".
    list.chop(1);
    const std::unique_ptr<TqdmQuery> q =
        dm.CreateDataSetFromSQL(QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + TableName
                                + QStringLiteral(" WHERE ") + KeyField + QStringLiteral(" = ")
                                + QString::number(xp::varToInt64(ID)) + QStringLiteral(" LIMIT 1"));
    if (q->IsEmpty())
        return entries;
    q->First();
    for (TFldEditData &e : entries)
        if (e.ColumnIndex >= 0 && e.ColumnIndex < q->FieldCount()) {
            e.OldValue = q->Fields()[e.ColumnIndex]->AsVariant();
            e.Changed = !TCustomQDMTable::ValuesEqual(e.OldValue, e.NewValue);
        }
    return entries;
}

// Keeps one log row per field and record: a later change overwrites who and when. All statements
// go out as one batch, and no change means no call. SaveData runs it inside the record's
// transaction, so a failed save leaves no log.
void TxpEditForm::WriteChangeLogEntries(const std::vector<TFldEditData> &Entries, const QVariant &ID)
{
    if (xp::varIsEmptyOrNull(ID))
        return;
    const qint64 who = xpApp().GetUserInfo()->Mid;
    QString sql;
    for (const TFldEditData &e : Entries)
        if (e.Changed && e.FieldID > 0)
            sql += xp::format(QStringLiteral("INSERT INTO fill_log(field_id,record_id,who,changed) VALUES (%0:d, "
                                             "%1:d, %2:d, NOW()) ON CONFLICT (field_id, record_id) DO UPDATE SET "
                                             "who=EXCLUDED.who, changed=EXCLUDED.changed; "),
                              {qint64(e.FieldID), xp::varToInt64(ID), who});
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql, true);
}

// Reads and writes the log in one go, for callers that post by themselves. It has to be called
// while the database still holds the old values; an inserted record is not logged.
void TxpEditForm::FillChangeLog(bool Inserted, TBufDataset *DataSet, const QString &TableName,
                                const QString &KeyField, const QVariant &ID)
{
    if (Inserted || xp::varIsEmptyOrNull(ID))
        return;
    try {
        WriteChangeLogEntries(ReadChangeLogEntries(DataSet, TableName, KeyField, ID), ID);
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("FillChangeLog "));
        throw;
    }
}

bool TxpEditForm::CheckUnique(const QString &Caption, const QString &FieldName, const QString &ValueText)
{
    QVariant count;
    // The record's own key is left out of the count, so saving an unchanged value raises no
    // warning. A new record uses 0 and is compared with every stored row.
    dataModule().GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from %s where %s=%s and %s<>%d"),
                                                   {TableName, FieldName, SqlStringLiteral(ValueText),
                                                    Table->KeyField, IsNewRecord() ? qint64(0) : xp::varToInt64(ID)}));
    if (!xp::varIsEmptyOrNull(count) && xp::varToInt64(count) != 0) {
        ShowWarning(Caption + QStringLiteral(" не уникально"));
        return false;
    }
    return true;
}

void TxpEditForm::FillFromParamQuery(const QString &QueryText, QStringList &Values)
{
    TxpMemParamManager params;
    params.LoadFromQueries(QueryText);
    for (int i = 0; i < params.Count(); ++i) {
        // The first parameters fill Values by position, the others go to table fields by name.
        // With two entries in Values and five parameters, numbers 0 and 1 land in Values and 2 to
        // 4 in the fields of those names; a name without a field is passed over.
        if (i < Values.size()) {
            Values[i] = xp::varToStr(params.Value(i));
            continue;
        }
        if (Table->Active())
            if (TField *f = Table->FindField(params.Name(i)))
                f->SetAsVariant(params.Value(i));
    }
}

// Returns the number caught by the expression's first group. No match, a group that is not a
// number, one too large for int (99999999999) and an invalid expression all give 0, which
// CreateEditFormByPath takes for "not mine".
int TxpEditForm::ExtractID(const QString &RegExpr, const QString &Path)
{
    try {
        const QRegularExpression re(RegExpr);
        if (!re.isValid())
            throw Exception(re.errorString());
        const QRegularExpressionMatch m = re.match(Path);
        if (!m.hasMatch())
            return 0;
        bool ok = false;
        const int id = m.captured(1).toInt(&ok);
        return ok ? id : 0;
    } catch (const std::exception &e) {
        logger("forms")->LogExceptionAs(QString(), e,
                                        xp::format(QStringLiteral("TxpEditForm.ExtractID(%s) %s"), {RegExpr, Path}));
        return 0;
    }
}

// --- handlers

void TxpEditForm::SaveButtonClick()
{
    // Ignores a second click while a save runs, and any click on a form that DoClose has shut.
    if (IsUpdating())
        return;
    BeginUpdate();
    bool updating = true;
    // The update count must drop exactly once, either before the form closes or in the catch; the
    // flag guards against doing it twice when closing itself throws.
    auto endUpdate = [&] {
        if (updating) {
            updating = false;
            EndUpdate();
        }
    };
    TWaitCursor wait;
    LastSaveOK = false;
    // Moving the focus makes the editor in use lose it, so a value it hands over on leaving
    // arrives before the save.
    SaveButton->setFocus();
    SaveButton->setEnabled(false);
    try {
        // What an editor still holds goes into the record first.
        if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
            Table->UpdateRecord();
        // A refused validation is no error: the form stays open with its edits, and LastSaveOK
        // false tells FormCloseQuery to stop the close.
        LastSaveOK = ValidateData();
        if (LastSaveOK) {
            SaveData();
            Modified = false;
        }
        endUpdate();
        SaveButton->setEnabled(true);
        // Inside the close question the close that asked goes on by itself;
        // a modal form still ends with OK.
        if (LastSaveOK) {
            if (ShownModal)
                SetModalResult(mrOk);
            else if (!m_inCloseQuery)
                close();
        }
    } catch (const std::exception &e) {
        // The edits stay: the form keeps its changes and stays open.
        LastSaveOK = false;
        endUpdate();
        SaveButton->setEnabled(true);
        if (ShownModal)
            SetModalResult(mrNone);
        logger("forms")->LogException(this, e, QStringLiteral("TxpEditForm.SaveClick"));
        throw;
    }
}

void TxpEditForm::CancelButtonClick()
{
    CancelEdit();
}

void TxpEditForm::DataSourceDataChange(TField *Field)
{
    // A null field is a notice about the dataset as a whole, such as opening or moving, and no
    // edit.
    if (Field)
        MarkChanged();
}

// Settles whether the form may close. Yes saves through the same path as the button, No lets the
// edits go, and Cancel keeps the form open. LastSaveOK carries the outcome, so a save that failed
// or was refused by ValidateData also keeps the form open.
void TxpEditForm::FormCloseQuery(bool &CanClose)
{
    if (isVisible())
        CancelButton->setFocus();
    if (CloseWithoutQuestion) {
        CanClose = true;
        return;
    }
    if (!Modified || ReadOnly)
        return;
    const TModalResult answer = ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    if (answer == mrYes) {
        try {
            SaveButtonClick();
        } catch (const std::exception &e) {
            LastSaveOK = false;
            HandleApplicationException(this, e);
        }
    } else if (answer == mrNo) {
        // Nothing was saved; the flag only says that closing may go on. DoClose then cancels the
        // edits.
        LastSaveOK = true;
    } else {
        LastSaveOK = false;
    }
    if (!LastSaveOK) {
        CanClose = false;
        show();
    }
}

void TxpEditForm::TableAfterOpen()
{
    if (Table->ControlsDisabled())
        Table->EnableControls();
}

void TxpEditForm::TableBeforeClose()
{
    if (!Table->ControlsDisabled())
        Table->DisableControls();
}

void TxpEditForm::FormShow()
{
    TxpForm::FormShow();
    hookSaveAndContinue();
}

// Takes the buttons that save and leave the form open. The handlers are attached later by
// hookSaveAndContinue, and adding a button twice has no effect.
void TxpEditForm::SetSaveAndContinueButton(QAbstractButton *Button)
{
    if (Button && !m_saveAndContinue.contains(Button))
        m_saveAndContinue.append(Button);
}

void TxpEditForm::hookSaveAndContinue()
{
    static const char *const hooked = "xpSaveAndContinueHooked";
    for (const QPointer<QAbstractButton> &b : std::as_const(m_saveAndContinue)) {
        // Both FormShow and OnDoShow come here, so the property on the button keeps it from being
        // connected twice.
        if (!b || b->property(hooked).toBool())
            continue;
        b->setProperty(hooked, true);
        // Connected after the form's own handler, so it runs when the save
        // and the reload are done. A save that completed leaves nothing
        // unsaved (the reload's own changes are no edits of the user's); one
        // that failed or was refused keeps the flag; one that never ran (a
        // refused check) leaves it as it was.
        struct TPress
        {
            int Saves = 0;
            int Failures = 0;
            bool Modified = false;
        };
        auto press = std::make_shared<TPress>();
        const auto snapshot = [this, press] { *press = {m_saves, FailedHandlers(), Modified}; };
        snapshot();
        connect(b, &QAbstractButton::pressed, this, snapshot);
        connect(b, &QAbstractButton::clicked, this, [this, press, snapshot] {
            // If m_saves went from 3 to 4 and no handler failed, Modified is cleared. If it went
            // to 4 and a handler failed, for example in the reload after the save, the form counts
            // as modified again unless it is read-only.
            const bool saved = m_saves != press->Saves;
            if (FailedHandlers() != press->Failures) {
                if (saved || press->Modified)
                    Modified = !ReadOnly;
            } else if (saved) {
                Modified = false;
            }
            snapshot();
        });
    }
}

// The order matters: loading may find the row locked and turn the table read-only, SetAccess takes
// that into account, and SetReadOnly then applies the result to the controls.
void TxpEditForm::OnDoShow()
{
    try {
        if (IsNewRecord())
            NewData();
        else
            LoadData();
        SetAccess();
        SetReadOnly();
        setFocus();
        hookSaveAndContinue();
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("OnDoShow"));
        throw;
    }
}

void TxpEditForm::DoShow()
{
    TxpForm::DoShow();
    update();
}

void TxpEditForm::DoClose()
{
    // Not balanced here; the raised count blocks later saves until prepareReshow resets it.
    BeginUpdate();
    Closing = true;
    xpApp().GetLockList()->RemoveLock(LockID);
    // Edits the user declined go, and with them the record lock at the
    // service: a closed form may live on until its owner frees it.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->Cancel();
}

void TxpEditForm::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+Enter ends here, so the base dialog never gets to treat it as an ordinary Enter.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
        e->accept();
        return;
    }
    TxpForm::keyPressEvent(e);
}

// Every way of closing passes through here. FormCloseQuery may refuse; otherwise DoClose frees the
// lock and the open edit before the dialog ends.
void TxpEditForm::done(int r)
{
    // A save made from the close question may try to end the form itself; that nested call is
    // dropped, and the outer one finishes the close.
    if (m_inCloseQuery)
        return;
    bool canClose = true;
    m_inCloseQuery = true;
    try {
        FormCloseQuery(canClose);
    } catch (const std::exception &e) {
        canClose = false;
        logger("forms")->LogException(this, e, QStringLiteral("FormCloseQuery"));
        HandleApplicationException(this, e);
    }
    m_inCloseQuery = false;
    if (!canClose) {
        // The close was refused: the modal result goes back to none.
        SetModalResult(mrNone);
        return;
    }
    // An error while cleaning up is reported but does not keep the form open.
    try {
        DoClose();
    } catch (const std::exception &e) {
        logger("forms")->LogException(this, e, QStringLiteral("DoClose"));
        HandleApplicationException(this, e);
    }
    TxpForm::done(r);
}

void TxpEditForm::closeEvent(QCloseEvent *e)
{
    // QDialog's close goes through done(); a refused close stays visible.
    TxpForm::closeEvent(e);
}
