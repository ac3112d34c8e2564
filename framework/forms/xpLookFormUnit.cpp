#include "xpLookFormUnit.h"

#include "WrappingRowLayout.h"
#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Exception.h"
#include "Format.h"
#include "PoTranslator.h"
#include "ProgressIndicator.h"
#include "TableEvents.h"
#include "LogCategories.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "teegridexporthelperunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

TxpLookForm::TSaveDialogRunner &saveDialogRunner()
{
    static TxpLookForm::TSaveDialogRunner runner;
    return runner;
}

// The busy form as the export's progress target.
class IndicatorProgress : public xp::IProgressIndicator
{
public:
    explicit IndicatorProgress(TxpFindIndicatorForm *form) : m_form(form) {}
    void SetMax(int n) override { m_form->SetMax(n); }
    void StepBy(int delta) override { m_form->StepBy(delta); }

private:
    TxpFindIndicatorForm *m_form;
};

} // namespace

TxpLookForm::TxpLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    FinishLookCreate();
}

TxpLookForm::TxpLookForm(QObject *Owner, TDeferredLookCreate) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    m_source = std::make_unique<TxpGridEhDataSourse>(this, DataGrid);
    m_source->InitSource();
    m_source->SetOwner(this);
    // The busy form, the column dialog and new records belong to the list.
    m_source->IndicatorOwner = this;
    RestoreLayout = true;
    AutoRefresh = false;
    OnTranslateTitle = nullptr;
    AccessGroup = QStringLiteral("Справочники");
    m_paramText.clear();
    OwnExport = false;
    DataGrid->setMultiSelect(true);
    bindSource();
}

void TxpLookForm::FinishLookCreate()
{
    FinishCreate();
}

TxpLookForm::~TxpLookForm()
{
    try {
        FormDestroy();
    } catch (const std::exception &e) {
        formsLog()->LogException(this, e, QStringLiteral("TxpLookForm.FormDestroy"));
    }
}

TAdvGlowButton *TxpLookForm::makeButton(const char *Name, const QString &Caption, void (TxpLookForm::*Handler)())
{
    auto *b = new TAdvGlowButton(BottomPanel);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, Name, Handler] {
        Guard(QLatin1String(Name) + QStringLiteral("Click"), [this, Handler] { (this->*Handler)(); });
    });
    return b;
}

TAdvGlowButton *TxpLookForm::AddCommandButton(const char *Name, const QString &Caption, std::function<void()> Handler,
                                              TCommandPlace Place)
{
    auto *b = new TAdvGlowButton(BottomPanel);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    if (Handler)
        connect(b, &QPushButton::clicked, this, [this, Name, Handler = std::move(Handler)] {
            Guard(QLatin1String(Name) + QStringLiteral("Click"), Handler);
        });
    if (auto *row = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        int at = row->count() - 2;
        if (Place == TCommandPlace::First)
            at = 0;
        else if (Place == TCommandPlace::AfterClone)
            at = row->indexOf(CloneButton) + 1;
        else if (Place == TCommandPlace::BeforeClose)
            at = row->indexOf(CloseButton) >= 0 ? row->indexOf(CloseButton) : row->count() - 1;
        else
            // The last stretch: buttons put before the close button stay after it.
            for (int i = row->count() - 1; i >= 0; --i)
                if (row->itemAt(i)->spacerItem()) {
                    at = i;
                    break;
                }
        row->insertWidget(std::max(0, at), b);
    }
    return b;
}

void TxpLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpLookForm"));
    setWindowTitle(QStringLiteral("xpLookForm"));
    resize(760, 480);
    QWidget *client = ClientArea();
    auto *root = new QVBoxLayout(client);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *clientHost = new QWidget(client);
    auto *clientLayout = new QVBoxLayout(clientHost);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    ClientPanel = new QLabel(QStringLiteral("Для получения списка нажмите  клавишу F5 или кнопку \"Обновить\""), clientHost);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    ClientPanel->setAlignment(Qt::AlignCenter);
    DataGrid = new TDBGridEh(clientHost);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    SetupListGrid(DataGrid);
    RowDetailData = DataGrid->RowDetailPanelControl();
    clientLayout->addWidget(DataGrid, 1);
    clientLayout->addWidget(ClientPanel, 1);
    // The hint is seen only while the grid is hidden.
    ClientPanel->setVisible(false);
    FiltersPanel = new QWidget(clientHost);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto *filters = new QHBoxLayout(FiltersPanel);
    filters->setContentsMargins(4, 2, 4, 2);
    FieldFilter = new QCheckBox(FiltersPanel);
    FieldFilter->setObjectName(QStringLiteral("FieldFilter"));
    filters->addWidget(FieldFilter, 1);
    FiltersPanel->setVisible(false);
    clientLayout->addWidget(FiltersPanel);
    root->addWidget(clientHost, 1);

    BottomPanel = new QWidget(client);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    // Many buttons go on in a second line rather than widen the form.
    auto *buttons = new xp::WrappingRowLayout(BottomPanel);
    buttons->setContentsMargins(8, 4, 8, 4);
    AddButton = makeButton("AddButton", QStringLiteral("Добавить"), &TxpLookForm::AddButtonClick);
    EditButton = makeButton("EditButton", QStringLiteral("Изменить"), &TxpLookForm::EditButtonClick);
    DeleteButton = makeButton("DeleteButton", QStringLiteral("Удалить"), &TxpLookForm::DeleteButtonClick);
    CloneButton = makeButton("CloneButton", QStringLiteral("Копировать"), &TxpLookForm::CloneButtonClick);
    CloseButton = makeButton("CloseButton", QStringLiteral("Закрыть"), &TxpLookForm::CloseButtonClick);
    for (QWidget *b : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(CloneButton)})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    root->addWidget(BottomPanel);

    connect(FieldFilter, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("FieldFilterClick"), [this] { FieldFilterClick(); }); });
    connect(DataGrid, &TDBGridEh::DblClick, this, [this] {
        if (m_dblClickAttached)
            Guard(QStringLiteral("DataGridDblClick"), [this] { DataGridDblClick(); });
    });
    connect(DataGrid, &TDBGridEh::ColumnMoved, this, [this](int from, int to) {
        Guard(xp::format(QStringLiteral("TxpLookForm.DataGridColumnMoved(%d->%d)"), {qint64(from), qint64(to)}),
              [this, from, to] { DataGridColumnMoved(from, to); });
    });
    connect(DataGrid, &TDBGridEh::FilterApplied, this,
            [this] { Guard(QStringLiteral("DataGridApplyFilter"), [this] { DataGridApplyFilter(); }); });
    connect(DataGrid, &TDBGridEh::KeyDown, this, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_C && (e->modifiers() & Qt::ControlModifier)) {
            Guard(QStringLiteral("DataGridKeyDown"), [this] { m_source->CopyCellText(); });
            e->accept();
        } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            bool handled = false;
            Guard(QStringLiteral("DataGridKeyDown"), [&] { handled = GridEnterKey(); });
            if (handled)
                e->accept();
        }
    });
    connect(DataGrid, &TDBGridEh::ColumnsRebuilt, this, [this] {
        Guard(QStringLiteral("TranslateColumnTitle"), [this] {
            for (TColumnEh *c : DataGrid->Columns())
                TranslateColumnTitle(DataGrid, c);
        });
    });
}

void TxpLookForm::bindSource()
{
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
    s.OnPopupItems = [this](QObject *Sender, std::array<bool, 6> &Items, int High) { PopupItems(Sender, Items, High); };
    s.OnExport = [this](QObject *Sender, bool &Exported) {
        PrepareExport(Sender);
        Exported = OwnExport;
    };
}

// --- settings

void TxpLookForm::SetTableName(const QString &Text)
{
    m_tableName = Text;
    m_source->setTableName(Text);
}

void TxpLookForm::SetKeyField(const QString &Text)
{
    m_keyField = Text;
    m_source->SetKeyField(Text);
}

void TxpLookForm::SetSQL(const QString &Text)
{
    m_sql = Text;
    m_source->SQL = Text;
}

void TxpLookForm::SetParamText(const QString &Text)
{
    m_paramText = Text;
    m_source->ParamText = Text;
}

void TxpLookForm::SetTitleField(const QString &Text)
{
    TitleField = Text;
}

void TxpLookForm::SetReferenceMode()
{
    AccessObject = QStringLiteral("KiwoPalTems");
    AddButton->setVisible(false);
    EditButton->setVisible(false);
    DeleteButton->setVisible(false);
}

// --- virtual operations

void TxpLookForm::BeforeDeleteRecord(QObject *, qint32, bool &Allow)
{
    Allow = true;
}

void TxpLookForm::UpdateButtons()
{
    const bool r = ReadOnly;
    AddButton->setEnabled(!r);
    DeleteButton->setEnabled(!r);
    CloneButton->setEnabled(!r);
    // A read-only list keeps "Просмотр" usable.
    EditButton->setEnabled(!r || EditButton->text() == QStringLiteral("Просмотр"));
}

void TxpLookForm::TranslateColumnTitle(QObject *Sender, TColumnEh *Column)
{
    if (OnTranslateTitle)
        OnTranslateTitle(Sender, Column);
    if (Column)
        Column->SetTitle(ApplyVocabulary(Column->Title()));
}

void TxpLookForm::PrepareExport(QObject *)
{
    if (OwnExport)
        ExportToSpreadsheet();
    else
        m_source->ExportFileName = windowTitle();
}

void TxpLookForm::CheckAccess(QObject *, bool &Allowed)
{
    Allowed = !NoAccess;
}

void TxpLookForm::LoadLayout(QObject *, bool &Load)
{
    Load = RestoreLayout;
}

void TxpLookForm::PopupItems(QObject *, std::array<bool, 6> &Items, int High)
{
    for (int i = 0; i <= High && i < int(Items.size()); ++i)
        Items[size_t(i)] = true;
    Items[4] = !CloneButton->isHidden() && CloneButton->isEnabled();
}

void TxpLookForm::Refresh()
{
    DataGrid->setVisible(true);
    ClientPanel->setVisible(false);
    FiltersPanel->setVisible(false);
    DataGrid->ClearFilter();
    m_source->Refresh();
    UpdateButtons();
    DataGrid->viewport()->update();
}

void TxpLookForm::ReloadList()
{
    Refresh();
}

void TxpLookForm::CloneRecord()
{
    const qint32 id = m_source->CopyRecord();
    if (id > 0) {
        Refresh();
        m_source->LocateID(id);
    }
}

void TxpLookForm::GetSQL(QString &Text)
{
    Text = m_sql;
}

void TxpLookForm::AllowOperation14(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookForm::BeforeEdit(QObject *Sender, bool &Allow)
{
    Allow = true;
    if (OnBeforeEditForm)
        OnBeforeEditForm(Sender, Allow);
}

void TxpLookForm::BeforeAdd(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookForm::BeforeDelete(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookForm::AllowOperation18(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpLookForm::EditFormCreated(QObject *, TxpForm *) {}

void TxpLookForm::EditFormSaved(QObject *, TxpForm *) {}

void TxpLookForm::KeyCondition(QString &Text, qint32 Id)
{
    Text = m_tableName + QLatin1Char('.') + m_keyField + QStringLiteral(" = ") + QString::number(Id);
}

std::unique_ptr<TxpMemParamManager> TxpLookForm::GetPrintParams()
{
    auto params = std::make_unique<TxpMemParamManager>();
    const QString lineBreak = QStringLiteral("\r\n");
    TxpApp &app = xpApp();
    const QString fullName = app.GetUserInfo() ? app.GetUserInfo()->FullName : QString();
    auto oneLine = [](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    };
    params->SetParam(QStringLiteral("UserName"), fullName + lineBreak);
    params->SetParam(QStringLiteral("PrepodName"), fullName + lineBreak);
    params->SetParam(QStringLiteral("GOU_Name"), oneLine(app.GOUName) + lineBreak);
    params->SetParam(QStringLiteral("Dep_Name"), oneLine(app.DepName) + lineBreak);
    return params;
}

bool TxpLookForm::CanDeleteRecord(QObject *, qint32)
{
    return true;
}

void TxpLookForm::SetSaveDialogRunner(TSaveDialogRunner Runner)
{
    saveDialogRunner() = std::move(Runner);
}

void TxpLookForm::ExportToSpreadsheet()
{
    if (!m_source) {
        ShowWarning(QStringLiteral("Ошибка: xpGridDataSource = nil"));
        return;
    }
    TqdmQuery *sourceQuery = m_source->Query();
    auto q = std::make_unique<TqdmQuery>();
    q->SetConnection(sourceQuery ? sourceQuery->Connection() : xpDataModule()->qdmConnection());
    q->SetSQL(sourceQuery ? sourceQuery->SQL().Text() : m_source->SQL);
    bool opened = false;
    if (!q->SQL().Text().trimmed().isEmpty()) {
        q->Open();
        opened = q->Active();
    }
    if (opened) {
        const QList<TColumnEh *> columns = DataGrid->Columns();
        for (int i = 0; i < q->FieldCount() && i < columns.size(); ++i)
            q->Fields()[i]->SetFieldName(columns[i]->FieldName());
    }
    if (!opened || q->IsEmpty()) {
        ShowWarning(QStringLiteral("Нет данных для экспорта"));
        return;
    }
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(windowTitle());
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Эл. таблица(.xlsx)|*.xlsx|Эл. таблица(.xls)|*.xls")));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    QString fileName = saveDialogRunner() ? saveDialogRunner()(dialog) : xp::runFileDialog(dialog);
    if (fileName.isEmpty())
        return;
    TeeGridExportHelper helper(q.get());
    helper.KeyField = m_keyField;
    for (TColumnEh *c : DataGrid->Columns())
        helper.Captions.Add(c->FieldName() + QLatin1Char('=') + (c->Title().isEmpty() ? c->FieldName() : c->Title()));
    TxpFindIndicatorForm busy(this);
    busy.SetTitle(QStringLiteral("Выгрузка данных"));
    busy.show();
    IndicatorProgress progress(&busy);
    // The writer follows the file's extension, so the content matches it.
    helper.Export(windowTitle(), fileName, &progress);
}

void TxpLookForm::Reconnect()
{
    formsLog()->Log(1, xp::format(QStringLiteral("%s.Reconnect(%s)"),
                                  {QString::fromLatin1(metaObject()->className()), m_tableName}));
    ReloadList();
}

void TxpLookForm::OnDoShow()
{
    try {
        SetAccess();
        m_source->SetKeyField(m_keyField);
        if (AutoRefresh)
            Refresh();
        else
            UpdateButtons();
    } catch (const std::exception &e) {
        formsLog()->LogException(this, e, QStringLiteral("OnDoShow "));
        throw;
    }
}

void TxpLookForm::ReadOnlyView()
{
    ReadOnly = true;
    AddButton->setEnabled(false);
    DeleteButton->setEnabled(false);
    EditButton->setText(QStringLiteral("Просмотр"));
}

void TxpLookForm::SetAccess()
{
    try {
        ReadOnly = false;
        QString group = GetAccessGroup();
        QString section;
        if (!AccessObject.isEmpty()) {
            section = AccessObject;
        } else {
            QString rulesGroup, rulesSection;
            TxpTableEvents *rules = m_source->TableEvents();
            if (rules && rules->GetAccessSection(rulesGroup, rulesSection)) {
                group = rulesGroup;
                section = rulesSection;
            } else {
                TxpDataModule *dm = xpDataModule();
                if (dm)
                    dm->GetStringFromSQL(
                        section,
                        xp::format(QStringLiteral("SELECT COALESCE((SELECT r.Name FROM xp_access_rasdel r  JOIN "
                                                  "xp_access_rasdel p ON p.xp_key = r.parent  WHERE p.name=%0:s AND  "
                                                  "r.TableName = %1:s ORDER BY r.xp_key LIMIT 1), '') AS F"),
                                   {SqlStringLiteral(group), SqlStringLiteral(m_tableName)}));
            }
        }
        NoAccess = false;
        const bool readonlyParam = m_paramText == QLatin1String("readonly");
        if (!section.isEmpty()) {
            const QString level = GetAccess(group, section);
            const QString adminLevel = GetAccess(group, section + QStringLiteral(". Администратор"));
            const auto is = [](const QString &a, const char16_t *b) {
                return a.compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
            };
            if (is(level, u"Нет") && is(adminLevel, u"Нет")) {
                ReadOnly = true;
                AddButton->setEnabled(false);
                EditButton->setEnabled(false);
                DeleteButton->setEnabled(false);
                NoAccess = true;
            } else if (readonlyParam || (!is(level, u"Полный") && !is(adminLevel, u"Полный"))) {
                ReadOnlyView();
            }
        } else if (readonlyParam) {
            ReadOnlyView();
        }
    } catch (const std::exception &e) {
        formsLog()->LogException(this, e, QStringLiteral("SetAccess "));
        throw;
    }
}

// --- handlers

void xp::runWithButtonDisabled(TAdvGlowButton *Button, const std::function<void()> &Work)
{
    Button->setEnabled(false);
    const auto restore = qScopeGuard([b = QPointer<TAdvGlowButton>(Button)] {
        if (b)
            b->setEnabled(true);
    });
    Work();
}

void TxpLookForm::AddButtonClick()
{
    if (!AddButton->isEnabled())
        return;
    xp::runWithButtonDisabled(AddButton, [this] { m_source->CallAddForm(); });
}

void TxpLookForm::EditButtonClick()
{
    if (!EditButton->isEnabled())
        return;
    if (m_source->CurrentID() > 0)
        xp::runWithButtonDisabled(EditButton, [this] { m_source->CallEditForm(); });
}

void TxpLookForm::DeleteButtonClick()
{
    if (m_source->CurrentID() > 0)
        m_source->CallDeleteForm();
}

void TxpLookForm::CloneButtonClick()
{
    if (DataGrid->hasDataRows() && m_source->CurrentID() > 0)
        CloneRecord();
}

void TxpLookForm::CloseButtonClick()
{
    close();
}

void TxpLookForm::DataGridDblClick()
{
    // Only a double click below the titles opens the record.
    if (DataGrid->lastDoubleClickOnTitle())
        return;
    m_dblClickAttached = false;
    const auto attach = qScopeGuard([this] { m_dblClickAttached = true; });
    m_source->CallEditForm();
}

void TxpLookForm::DataGridColumnMoved(int, int)
{
    DataGrid->SetRecordCountColumn(DataGrid->FirstVisibleColumn());
}

void TxpLookForm::DataGridApplyFilter()
{
    QStringList titles;
    for (TColumnEh *c : DataGrid->ColumnsByPosition())
        if (c->Visible() && !c->Filter().Value.isEmpty())
            titles.append(c->Title());
    const QString text = titles.join(QStringLiteral(", "));
    if (!text.isEmpty()) {
        FieldFilter->setText(QStringLiteral("Фильтр: ") + text);
        FieldFilter->setChecked(true);
        FiltersPanel->setVisible(true);
    } else {
        FiltersPanel->setVisible(false);
    }
}

void TxpLookForm::FieldFilterClick()
{
    if (FieldFilter->isChecked())
        return;
    FieldFilter->setText(QString());
    DataGrid->ClearFilter();
    DataGridApplyFilter();
}

void TxpLookForm::FormShow()
{
    TxpForm::FormShow();
    setWindowTitle(ApplyVocabulary(windowTitle()));
    if (!CloneButton->isHidden() && (HiddenButtons & (1 << 3)))
        CloneButton->setVisible(false);
}

void TxpLookForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        Guard(QStringLiteral("FormKeyDown"), [this] { Refresh(); });
        e->accept();
        return;
    }
    TxpForm::keyPressEvent(e);
}

void TxpLookForm::closeEvent(QCloseEvent *e)
{
    try {
        DataGrid->ClearFilter();
    } catch (const std::exception &ex) {
        formsLog()->LogException(this, ex, QStringLiteral("TxpLookForm.FormClose"));
    }
    TxpForm::closeEvent(e);
}

void TxpLookForm::showEvent(QShowEvent *e)
{
    m_layoutSaved = false;
    TxpForm::showEvent(e);
}

void TxpLookForm::done(int r)
{
    if (!m_layoutSaved && m_source) {
        m_layoutSaved = true;
        try {
            m_source->CloseData();
        } catch (const std::exception &ex) {
            formsLog()->LogException(this, ex, QStringLiteral("TxpLookForm.FormClose"));
        }
    }
    TxpForm::done(r);
}

void TxpLookForm::FormDestroy()
{
    if (m_destroyed || !m_source)
        return;
    m_destroyed = true;
    if (!m_layoutSaved)
        m_source->CloseData();
    FiltersPanel->setVisible(false);
    UpdateButtons();
}

TxpLookForm *CreateLookForm(const QString &TableName, const QString &KeyField, QObject *Owner,
                            const QString &TitleField)
{
    try {
        auto *form = new TxpLookForm(Owner);
        form->SetTableName(TableName);
        form->SetKeyField(KeyField);
        form->SetTitleField(TitleField);
        return form;
    } catch (const std::exception &e) {
        formsLog()->LogException(nullptr, e, QStringLiteral("CreateLookForm ") + TableName);
        throw;
    }
}
