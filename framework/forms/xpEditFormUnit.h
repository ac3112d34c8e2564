#pragma once

#include "AdvGlowButton.h"
#include "xpFormUnit.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QFrame;
class QKeyEvent;
class QCloseEvent;
class QWidget;
class TAdvGlowButton;
class TBufDataset;
class TDataSource;
class TField;
class TcxTreeList;
class TcxTreeListNode;
class TqdmTable;
class TxpEditForm;

// --- the class reference of a record form --------------------------------

// What the registry keeps of a record-form class: its bare class name, how
// to make an instance, and its class-level record-path claim.
struct TxpEditFormClass
{
    using TFactory = std::function<TxpEditForm *(QObject *Owner)>;
    using TPathMatcher = std::function<int(const QString &Path)>;

    // The bare name ("TxpPeopleEditForm"), no namespace.
    QString ClassName;
    TFactory Create;
    // Empty: claims no path (0).
    TPathMatcher MatchRecordPath;

    bool IsValid() const { return !ClassName.isEmpty() && Create != nullptr; }
};

class TqdmConnection;

namespace xp {
// The warning for a record lock held by another client: "Запись
// редактируется пользователем - <name>, время: <time>." with the holder's
// name from the connection's clients, else the exception's own message.
QString lockHolderMessage(const std::exception &E, TqdmConnection *Connection);
// The class name without a namespace part.
QString bareClassName(const char *qualified);
} // namespace xp

// The class reference of T: its static meta-object's name without the
// namespace, a factory with an owner, and T::MatchRecordPath.
template <class T> TxpEditFormClass EditFormClassOf()
{
    TxpEditFormClass c;
    c.ClassName = xp::bareClassName(T::staticMetaObject.className());
    c.Create = [](QObject *Owner) -> TxpEditForm * { return new T(Owner); };
    c.MatchRecordPath = [](const QString &Path) { return T::MatchRecordPath(Path); };
    return c;
}

// --- the edit-form registry -----------------------------------------------

class TxpFormCollectionItem
{
public:
    TxpEditFormClass FormClass;
    QString TableName;
    QString ParamText;
};

// The registered record forms, in registration order.
class TxpFormCollection
{
public:
    int Count() const { return int(m_items.size()); }
    TxpFormCollectionItem *Item(int Index) const { return m_items.at(size_t(Index)).get(); }
    // The item that a registration of (TableName, ParamText) updates: same
    // table and parameter text, both ignoring case; nullptr when none.
    TxpFormCollectionItem *FindRegistration(const QString &TableName, const QString &ParamText) const;
    // The item CreateEditForm uses: an empty or "readonly" parameter text
    // looks for the table without parameter text, any other for both.
    TxpFormCollectionItem *FindForCreate(const QString &TableName, const QString &ParamText) const;
    TxpFormCollectionItem *Add();
    void Clear();

private:
    std::vector<std::unique_ptr<TxpFormCollectionItem>> m_items;
};

// The one registry, made on first use.
TxpFormCollection &EditFormRegistry();

// Registers (or re-registers: a later class replaces an earlier one under
// the same table and parameter text) a record-form class. Start-up calls it
// from explicit registration functions, never from static initialisers.
void RegisterEditForm(const TxpEditFormClass &FormClass, const QString &TableName,
                      const QString &ParamText = QString());
template <class T> void RegisterEditForm(const QString &TableName, const QString &ParamText = QString())
{
    RegisterEditForm(EditFormClassOf<T>(), TableName, ParamText);
}

// A record form handed out by CreateEditForm: the form, and whether this
// handle frees it. A form the caller did not create (a live instance of the
// class reused) is never freed through the handle; a form freed elsewhere
// reads as nullptr.
class TxpEditFormRef
{
public:
    TxpEditFormRef() = default;
    TxpEditFormRef(TxpEditForm *Form, bool Owned);
    ~TxpEditFormRef();
    TxpEditFormRef(TxpEditFormRef &&Other) noexcept;
    TxpEditFormRef &operator=(TxpEditFormRef &&Other) noexcept;
    TxpEditFormRef(const TxpEditFormRef &) = delete;
    TxpEditFormRef &operator=(const TxpEditFormRef &) = delete;

    TxpEditForm *get() const;
    TxpEditForm *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether the handle frees the form.
    bool Owned() const { return m_owned; }
    // Frees the form now when owned; the handle is empty afterwards.
    void reset();
    // Gives up ownership; the caller frees the form.
    TxpEditForm *release();

private:
    QPointer<TxpEditForm> m_form;
    bool m_owned = false;
};

// The record form registered for the table, unshown, with its table, key
// field, parameter text and ID set; empty (and nothing shown) when no form
// is registered. A live instance of the class is reused only when it is not
// shown (and then not owned by the result); otherwise a new one is made.
TxpEditFormRef CreateEditForm(const QString &TableName, const QString &KeyField, QObject *Owner,
                              const QString &ParamText, qint32 Id);
// The record form whose class claims the path ("People\12\"): a new,
// unowned-by-anyone-else instance with ID the claimed key; empty when no
// class claims it.
TxpEditFormRef CreateEditFormByPath(const QString &Path);

// One live record form.
struct TxpEditFormInstance
{
    QString ClassName;
    TxpEditForm *Form = nullptr;
};
// Every live record form, in creation order.
QList<TxpEditFormInstance> EditFormInstances();
// The first live instance of the class; nullptr when none.
TxpEditForm *FindEditFormInstance(const QString &ClassName);

// --- change tracking helpers ------------------------------------------------

// One bound field taking part in a change-log pass.
class TFldEditData
{
public:
    QVariant OldValue;
    QVariant NewValue;
    QString FieldName;
    qint32 FieldID = 0;
    bool Changed = false;
    qint32 ColumnIndex = -1;
};

// The list of controls whose change events the form watches. Kept for the
// form's interface: controls are never added, changes are tracked through
// the data source.
class TOnChangedList
{
public:
    TOnChangedList() = default;
    ~TOnChangedList();

    QList<QPointer<QWidget>> Controls;
    std::function<void(QObject *Sender)> OnChange;

    void AddControl(QWidget *Control);
    void RemoveControl(QWidget *Control);
};

// --- the base record form -------------------------------------------------

// The base of every single-record form: one TqdmTable on one record by its
// key, read-only or editable by the user's rights, unsaved-change tracking,
// validation and saving, the per-field change log with hints showing who
// changed a field last, and the question before closing with unsaved data.
//
// Descendants put their editors on ClientPanel, bind them to DataSource and
// set Table's TableName and KeyField (or get them from CreateEditForm). A
// descendant's SaveData copies its own controls into Table, sets Accepted
// and calls the base.
class TxpEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpEditForm(QObject *Owner = nullptr);
    ~TxpEditForm() override;

    // The bare class name the registry and EditFormInstances use.
    QString ClassName() const;

    // --- components
    QFrame *ClientPanel = nullptr;
    QFrame *BottomPanel = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TDataSource *DataSource = nullptr;
    // Owned by the form (m_table).
    TqdmTable *Table = nullptr;

    // --- state
    // "readonly" forces read-only.
    QString ParamText;
    // The registry name the form was created under.
    QString TableName;
    qint32 LockID = 0;
    bool LastSaveOK = false;
    bool ShownModal = false;
    std::unique_ptr<TOnChangedList> ChangeList;
    // 0 "нет", 1 "чтение", 2 "полный".
    quint8 SectionLevel = 0;
    quint8 AdminLevel = 0;
    bool Prepared = false;
    // The record's key; 0, Null or invalid mean a new record.
    QVariant ID = QVariant(qint32(0));
    bool ShowLockOwner = true;
    bool Modified = false;
    bool TrackChanges = false;
    qint32 UpdateCount = 0;
    bool Closing = false;
    // The opener reads it after the modal show: the user accepted the data.
    bool Accepted = false;
    // Close without the unsaved-data question.
    bool CloseWithoutQuestion = false;
    // CreateEditForm may hand a live hidden instance out again; off for a
    // form that works unshown for its creator (a report job).
    bool Reusable = true;

    // --- virtual operations
    virtual void MarkChanged();
    virtual QString GetTableName() const;
    // True for no tree list; else the first node that fails leaves its message.
    virtual bool TreeListIsValid(TcxTreeList *TreeList, QString &Message);
    virtual bool TreeListNodeIsValid(TcxTreeList *TreeList, TcxTreeListNode *Node, QString &Message);
    // A data-aware editor bound to a field: its dataset, field name and value.
    virtual bool isDBEditor(QWidget *Control, TBufDataset *&DataSet, QString &FieldName, QVariant &Value);
    virtual void SetParamText(const QString &Text);
    virtual void SetReadOnly();
    virtual void NewData();
    virtual void LoadData();
    virtual void SaveData();
    virtual void CancelEdit();
    virtual void getAccess(QString &Level);
    virtual bool ValidateData();
    // The class-level path claim: the record key, 0 when not claimed.
    static int MatchRecordPath(const QString &Path);

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    bool IsEditForm() const override { return true; }

    // --- operations
    bool IsNewRecord() const;
    bool IsUpdating() const { return UpdateCount > 0; }
    void BeginUpdate() { ++UpdateCount; }
    void EndUpdate() { --UpdateCount; }
    void MarkModified();
    void ReloadData();
    // SetTableLock, then the modal show; 0 without showing when the lock fails.
    int ShowModal();
    // SetTableLock, then the non-modal show.
    bool ShowIfUnlocked();
    bool SetTableLock();
    void PrepareDBControls(QWidget *Parent);
    void PrepareChangeInfoHints(TBufDataset *DataSet, const QString &TableName, const QVariant &ID);
    void GreyControls(QWidget *Parent);
    // Writes the change log of the bound fields of an existing record whose
    // stored value differs from the one in DataSet; nothing when Inserted.
    void FillChangeLog(bool Inserted, TBufDataset *DataSet, const QString &TableName, const QString &KeyField,
                       const QVariant &ID);
    // No other record of the table holds the value in the field; else a warning.
    bool CheckUnique(const QString &Caption, const QString &FieldName, const QString &ValueText);
    // The first parameters of the query's answer into Values (as many as it
    // holds), every further one into the field of Table of that name.
    void FillFromParamQuery(const QString &QueryText, QStringList &Values);
    // The first captured group of the expression in Path as an integer; 0
    // when there is no match or no number.
    static int ExtractID(const QString &RegExpr, const QString &Path);

    // The form's "Сохранить и продолжить": after its handler the unsaved
    // flag follows the save's outcome (see hookSaveAndContinue).
    void SetSaveAndContinueButton(QAbstractButton *Button);

    // --- handlers
    virtual void SaveButtonClick();
    void CancelButtonClick();
    void DataSourceDataChange(TField *Field);
    void FormCloseQuery(bool &CanClose);
    void TableAfterOpen();
    void TableBeforeClose();

    void FormShow() override;
    // NewData or LoadData, SetAccess, SetReadOnly, focus.
    void OnDoShow() override;

protected:
    // Builds the components only; the most derived constructor calls
    // FinishCreate (see TxpForm).
    TxpEditForm(QObject *Owner, TDeferredCreate);

    // The close that was not refused: legacy lock released; a form that
    // really closes keeps UpdateCount raised.
    virtual void DoClose();
    void DoShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;
    void closeEvent(QCloseEvent *e) override;

    // The old values of the change log, read before the post and written after it.
    std::vector<TFldEditData> ReadChangeLogEntries(TBufDataset *DataSet, const QString &TableName,
                                                   const QString &KeyField, const QVariant &ID);
    void WriteChangeLogEntries(const std::vector<TFldEditData> &Entries, const QVariant &ID);

private:
    void buildEditUi();
    void connectTable();
    void setCaption(const QString &Text);
    QString lockHolderMessage(const std::exception &E);
    // The table rules' after-insert or after-update hook.
    void RunTableRules(bool IsNew);
    // A form shown again after it closed takes saves again.
    void prepareReshow();
    // "Сохранить и продолжить": what the save's reload puts into the table
    // and the controls is no change of the user's.
    void hookSaveAndContinue();
    QList<QPointer<QAbstractButton>> m_saveAndContinue;

    std::unique_ptr<TqdmTable> m_table;
    bool m_inCloseQuery = false;
    // Records the base has written, counted.
    int m_saves = 0;
};
