#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QWidget;
class TAdvGlowButton;
class TColumnEh;
class TDBGridEh;
class TxpGridEhDataSourse;
class TxpMemParamManager;

// The base of every list form: a grid loaded by its grid data source from
// the SQL a descendant supplies, the buttons add, edit, delete, copy and
// close, a filter panel, the rights of its section, export to a spreadsheet
// and the report parameters of its printouts.
class TxpLookForm : public TxpForm
{
    Q_OBJECT
public:
    using TTranslateTitleEvent = std::function<void(QObject *Sender, TColumnEh *Column)>;
    using TAllowEvent = std::function<void(QObject *Sender, bool &Allow)>;

    explicit TxpLookForm(QObject *Owner = nullptr);
    ~TxpLookForm() override;

    // --- components
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;
    TAdvGlowButton *CloneButton = nullptr;
    TDBGridEh *DataGrid = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    QWidget *BottomPanel = nullptr;
    QLabel *ClientPanel = nullptr;
    QCheckBox *FieldFilter = nullptr;
    QWidget *FiltersPanel = nullptr;
    TColumnEh *IDColumn = nullptr;
    // The grid's row-detail panel (inactive until a descendant fills it).
    QFrame *RowDetailData = nullptr;

    // --- state
    QString TitleField;
    bool RestoreLayout = true;
    bool AutoRefresh = false;
    bool NoAccess = false;
    // Flag 3 (value 8) hides CloneButton when the form is shown.
    int HiddenButtons = 0;
    TTranslateTitleEvent OnTranslateTitle;
    TAllowEvent OnBeforeEditForm;
    bool OwnExport = false;
    // The rights object; empty lets the table decide.
    QString AccessObject;
    // Set by a form whose choice or data the user accepted; read after the
    // modal show.
    bool Accepted = false;
    TxpGridEhDataSourse *DataSource() const { return m_source.get(); }

    const QString &TableName() const { return m_tableName; }
    const QString &SQL() const { return m_sql; }
    const QString &KeyField() const { return m_keyField; }
    const QString &ParamText() const { return m_paramText; }
    void SetTableName(const QString &Text);
    void SetKeyField(const QString &Text);
    void SetSQL(const QString &Text);
    void SetParamText(const QString &Text);
    void SetTitleField(const QString &Text);
    // Read-only reference: the read-only sentinel as access object and the
    // editing buttons hidden.
    void SetReferenceMode();

    // --- virtual operations, in the order descendants know them
    virtual void BeforeDeleteRecord(QObject *Sender, qint32 Id, bool &Allow);
    virtual void EmptyOperation2() {}
    virtual void UpdateButtons();
    // The picker confirms on Enter; the base does nothing. True when handled.
    virtual bool GridEnterKey() { return false; }
    virtual void TranslateColumnTitle(QObject *Sender, TColumnEh *Column);
    virtual void PrepareExport(QObject *Sender);
    virtual void CheckAccess(QObject *Sender, bool &Allowed);
    virtual void LoadLayout(QObject *Sender, bool &Load);
    virtual void PopupItems(QObject *Sender, std::array<bool, 6> &Items, int High);
    virtual void Refresh();
    virtual void ReloadList();
    virtual void CloneRecord();
    virtual void GetSQL(QString &SQL);
    virtual void AllowOperation14(QObject *Sender, bool &Allow);
    virtual void BeforeEdit(QObject *Sender, bool &Allow);
    virtual void BeforeAdd(QObject *Sender, bool &Allow);
    virtual void BeforeDelete(QObject *Sender, bool &Allow);
    virtual void AllowOperation18(QObject *Sender, bool &Allow);
    virtual void EditFormCreated(QObject *Sender, TxpForm *Form);
    virtual void EditFormSaved(QObject *Sender, TxpForm *Form);
    virtual void KeyCondition(QString &Text, qint32 Id);
    // A new parameter manager; the caller owns it.
    virtual std::unique_ptr<TxpMemParamManager> GetPrintParams();
    virtual bool CanDeleteRecord(QObject *Sender, qint32 Id);
    virtual void ExportToSpreadsheet();

    void Reconnect() override;
    void OnDoShow() override;
    void SetAccess() override;

    // --- handlers
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void CloneButtonClick();
    void CloseButtonClick();
    void DataGridDblClick();
    void DataGridColumnMoved(int From, int To);
    void DataGridApplyFilter();
    void FieldFilterClick();
    void FormShow() override;
    void FormDestroy();

    // The save dialog of the export runs through this; tests replace it.
    // Returns the chosen file, empty when cancelled.
    using TSaveDialogRunner = std::function<QString(QFileDialog &Dialog)>;
    static void SetSaveDialogRunner(TSaveDialogRunner Runner);

protected:
    struct TDeferredLookCreate
    {
    };
    // Builds only; the most derived constructor calls FinishLookCreate.
    TxpLookForm(QObject *Owner, TDeferredLookCreate);
    void FinishLookCreate();
    // A command of the form's own on the bottom panel: before the stretch
    // that parts the standard buttons from the close button, right before
    // the close button, right after the copy button, or first in the row;
    // the handler (when given) runs guarded under "<Name>Click".
    enum class TCommandPlace { BeforeStretch, BeforeClose, AfterClone, First };
    TAdvGlowButton *AddCommandButton(const char *Name, const QString &Caption, std::function<void()> Handler,
                                     TCommandPlace Place = TCommandPlace::BeforeStretch);

    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Closing saves the column layout, while the form is still of its own
    // class (the layout key names it).
    void done(int r) override;
    // Hidden or disabled for read-only views.
    void ReadOnlyView();

    bool m_dblClickAttached = true;

private:
    void buildUi();
    void bindSource();
    TAdvGlowButton *makeButton(const char *Name, const QString &Caption, void (TxpLookForm::*Handler)());

    std::unique_ptr<TxpGridEhDataSourse> m_source;
    QString m_tableName;
    QString m_sql;
    QString m_keyField;
    QString m_paramText;
    bool m_destroyed = false;
    bool m_layoutSaved = false;
};

namespace xp {
// Disables the button for the time the work runs (a record form opened on it).
void runWithButtonDisabled(TAdvGlowButton *Button, const std::function<void()> &Work);
} // namespace xp

// A new list form of the table; not shown.
TxpLookForm *CreateLookForm(const QString &TableName, const QString &KeyField, QObject *Owner,
                            const QString &TitleField);
