/*
 * Shows the rows of one SQL text in a read-only grid and registers that form under
 * "CreateLookForm". The registry entry builds the form and fills in its settings from the
 * request's arguments, but loads no rows itself. Rows arrive through Refresh, which the button,
 * Reconnect, the entry's refresh hook and, with AutoRefresh, each show event call. They pass from
 * the query through a data source and a model into the grid; the form owns the query, while the
 * source only points at it.
 */
#include "xpQueryListFormUnit.h"

#include "DataSource.h"
#include "ModuleRegistry.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "qdmDataSet.h"
#include "xpDataModuleUnit.h"
#include "xpDataSetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TxpQueryListForm::TxpQueryListForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
{
    AccessGroup = QStringLiteral("Справочники");
    buildUi();
    // Comes last, after the access group is set and the controls exist, because the base
    // constructor was told to defer this part.
    FinishCreate();
}

// Members such as m_query are destroyed before the QObject children, so the source and the model
// outlive the query.
TxpQueryListForm::~TxpQueryListForm()
{
    // The model reads the dataset: detach before the query goes.
    if (m_source)
        m_source->SetDataSet(nullptr);
}

void TxpQueryListForm::buildUi()
{
    setObjectName(QStringLiteral("xpQueryListForm"));
    resize(800, 500);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    Grid = new QTableView(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Grid, 1);
    BottomPanel = new QWidget(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomLayout = new QHBoxLayout(BottomPanel);
    BottomLayout->setContentsMargins(0, 0, 0, 0);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), BottomPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    BottomLayout->addWidget(RefreshButton);
    BottomLayout->addStretch(1);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), BottomPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setProperty("cancel", true);
    BottomLayout->addWidget(CloseButton);
    layout->addWidget(BottomPanel);

    m_source = new TDataSource(this);
    m_model = new xp::DataSetModel(this);
    m_model->setDataSource(m_source);
    Grid->setModel(m_model);
    connect(RefreshButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { Refresh(); }); });
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::hide);
}

void TxpQueryListForm::Refresh()
{
    TxpDataModule *dm = xpDataModule();
    if (!dm || m_sql.isEmpty())
        return;
    // The new query is made before the old one is let go: if this throws, the grid keeps its
    // previous rows. The source is then emptied before the assignment frees the old query.
    std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(m_sql);
    m_source->SetDataSet(nullptr);
    m_query = std::move(q);
    m_source->SetDataSet(m_query.get());
    // The key field is there for the record forms, not for the eye.
    const int keyColumn = m_keyField.isEmpty() ? -1 : m_query->Fields().IndexOf(m_keyField);
    // Every column is set, shown or hidden, since an earlier query may have hidden another one.
    // Without a key field keyColumn is -1, which matches no column.
    for (int c = 0; c < m_model->columnCount(); ++c)
        Grid->setColumnHidden(c, c == keyColumn);
}

int TxpQueryListForm::RowCount() const
{
    return m_model->rowCount();
}

QStringList TxpQueryListForm::ColumnTitles() const
{
    QStringList out;
    for (int c = 0; c < m_model->columnCount(); ++c)
        out.append(m_model->headerData(c, Qt::Horizontal).toString());
    return out;
}

void TxpQueryListForm::Reconnect()
{
    TLogSystem::GetLogger(QStringLiteral("forms"))
        ->Log(0, QStringLiteral("%1.Reconnect(%2)").arg(objectName(), m_tableName));
    Refresh();
}

void TxpQueryListForm::showEvent(QShowEvent *e)
{
    TxpForm::showEvent(e);
    // Runs on every show event, so a list closed by its button, which only hides it, reloads when
    // it is shown again.
    if (AutoRefresh)
        Guard(QStringLiteral("AutoRefresh"), [this] { Refresh(); });
}

void xp::registerShellModules(ModuleRegistry &Registry)
{
    TModuleEntry list;
    list.Create = [](const TModuleRequest &r) -> QWidget * {
        auto *f = new TxpQueryListForm(r.Owner);
        const QVariantMap &a = r.Args;
        f->SetTableName(a.value(QStringLiteral("TableName")).toString());
        f->SetKeyField(a.value(QStringLiteral("KeyField")).toString());
        // Caption and AccessGroup replace the form's defaults only when the request has them;
        // other missing arguments give empty text, 0 or false.
        if (a.contains(QStringLiteral("Caption")))
            f->setWindowTitle(a.value(QStringLiteral("Caption")).toString());
        f->SetSQL(a.value(QStringLiteral("SQL")).toString());
        if (a.contains(QStringLiteral("AccessGroup")))
            f->AccessGroup = a.value(QStringLiteral("AccessGroup")).toString();
        f->SetAccessSection(a.value(QStringLiteral("AccessSection")).toString());
        f->SetParamText(a.value(QStringLiteral("ParamText")).toString());
        f->setProperty("Tag", a.value(QStringLiteral("Tag"), 0));
        f->AutoRefresh = a.value(QStringLiteral("AutoRefresh")).toBool();
        return f;
    };
    list.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpQueryListForm *>(w))
            f->Refresh();
    };
    Registry.Register(QStringLiteral("CreateLookForm"), list);
}
