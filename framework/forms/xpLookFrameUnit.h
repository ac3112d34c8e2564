#pragma once

#include <QFrame>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class TAdvGlowButton;
class TColumnEh;
class TDBGridEh;
class TxpForm;
class TxpGridEhDataSourse;

// The list of a list form packed as a frame, so that a record form can show
// a dependent list with add, copy, edit and delete. It takes its settings in
// one call, Init, and its rights as a level: 0 none, 1 read only, 2 full.
class TxpLookFrame : public QFrame
{
    Q_OBJECT
public:
    using TGetSQLTextEvent = std::function<void(QObject *Sender, QString &SQL)>;
    using TFormEvent = std::function<void(QObject *Sender, TxpForm *Form)>;
    using TTranslateTitleEvent = std::function<void(QObject *Sender, TColumnEh *Column)>;
    using TAllowEvent = std::function<void(QObject *Sender, bool &Allow)>;

    explicit TxpLookFrame(QWidget *Owner = nullptr);
    ~TxpLookFrame() override;

    // --- components
    TAdvGlowButton *AddButton = nullptr;
    QWidget *BottomPanel = nullptr;
    TAdvGlowButton *CloneButton = nullptr;
    TDBGridEh *DataGrid = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    // The grid's row-detail panel (inactive until a descendant fills it).
    QFrame *RowDetailData = nullptr;

    // --- state
    TGetSQLTextEvent OnGetSQLText;
    qint32 AccessLevel = 0;
    QString AccessObject;
    bool RestoreLayout = true;
    QString TableName;
    QString SQL;
    QString KeyField;
    QString ParamText;
    TFormEvent OnEditFormCreated;
    TTranslateTitleEvent OnTranslateTitle;
    TAllowEvent OnBeforeEditForm;
    TxpGridEhDataSourse *DataSource() const { return m_source.get(); }

    // Stores the settings and binds the source; the host calls Refresh.
    void Init(const QString &TableName, const QString &KeyField, const QString &AccessObject, const QString &ParamText,
              qint32 AccessLevel, const QString &SQL, const TGetSQLTextEvent &OnGetSQLText);

    // --- virtual operations
    virtual void BeforeDeleteRecord(QObject *Sender, qint32 Id, bool &Allow);
    virtual void UpdateButtons();
    virtual void TranslateColumnTitle(QObject *Sender, TColumnEh *Column);
    virtual void CheckAccess(QObject *Sender, bool &Allowed);
    virtual void LoadLayout(QObject *Sender, bool &Load);
    virtual void PopupItems(QObject *Sender, std::array<bool, 6> &Items, int High);
    virtual void Refresh();
    virtual void RefreshAndLocate(qint32 Id);
    virtual void CloneRecord();
    virtual void GetSQL(QString &SQL);
    virtual void AllowOperation11(QObject *Sender, bool &Allow);
    virtual void BeforeEdit(QObject *Sender, bool &Allow);
    virtual void BeforeAdd(QObject *Sender, bool &Allow);
    virtual void BeforeDelete(QObject *Sender, bool &Allow);
    virtual void AllowOperation15(QObject *Sender, bool &Allow);
    virtual void EditFormCreated(QObject *Sender, TxpForm *Form);
    virtual void EditFormSaved(QObject *Sender, TxpForm *Form);
    virtual bool CanDeleteRecord(QObject *Sender, qint32 Id);

    // --- handlers
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void CloneButtonClick();
    void DataGridDblClick();
    void DataGridColumnMoved(int From, int To);
    void DataGridFillSTFilterListValues();

private:
    void buildUi();
    void guard(const QString &Label, const std::function<void()> &Handler);
    TAdvGlowButton *makeButton(const char *Name, const QString &Caption);

    std::unique_ptr<TxpGridEhDataSourse> m_source;
    bool m_buttonsBound = false;
    bool m_dblClickAttached = true;
};
